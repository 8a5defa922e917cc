#!/usr/bin/env bash
# Installs a build tree under PREFIX, as `make install` does: the files, then the desktop's
# caches there (desktop-caches.sh). With DESTDIR set (a package build staging its files) the
# files go under DESTDIR/PREFIX and the caches are not touched: the machine's caches belong to
# the package manager, whose triggers update them when the package is installed.
#
# CMake writes one install_manifest.txt into the tree, which the next install overwrites; a copy
# of it is kept for each DESTDIR and PREFIX (install-manifests/ in the tree), so that
# `make uninstall` of one install finds its own list after another was made from the same tree.
#
#     [DESTDIR=STAGE] install.sh BUILD_TREE PREFIX
set -u
tree=${1:?usage: install.sh BUILD_TREE PREFIX}
prefix=${2:?usage: install.sh BUILD_TREE PREFIX}
here=$(dirname "$0")
cmake --install "$tree" --prefix "$prefix" || exit
"$here/install-manifest.sh" keep "$tree" "$prefix" || exit
if [ -n "${DESTDIR:-}" ]; then
    echo "make install: staged under $DESTDIR; the desktop's caches are left to the package's triggers"
    exit 0
fi
exec "$here/desktop-caches.sh" "$prefix"
