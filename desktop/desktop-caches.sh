#!/usr/bin/env bash
# Brings the desktop's caches under PREFIX/share up to date with the launchers and file types
# installed there: the file-type database (share/mime) and the launchers' type cache
# (share/applications/mimeinfo.cache). A cache whose sources are all gone is removed, so that an
# uninstall leaves nothing behind. Says what it cannot do instead of passing it over.
#
#     desktop-caches.sh PREFIX
set -u
prefix=${1:?usage: desktop-caches.sh PREFIX}
mime="$prefix/share/mime"
apps="$prefix/share/applications"
rc=0

if [ -d "$mime" ]; then
    if compgen -G "$mime/packages/*.xml" >/dev/null; then
        if command -v update-mime-database >/dev/null 2>&1; then
            update-mime-database "$mime" || rc=1
        else
            echo "The file types in $mime/packages are not known to the desktop yet:" \
                 "install shared-mime-info and run: update-mime-database $mime" >&2
            rc=1
        fi
    else
        # Everything in share/mime but packages/ is made from packages/: with none left, the
        # whole database goes.
        rm -rf -- "$mime"
    fi
fi

if [ -d "$apps" ]; then
    if compgen -G "$apps/*.desktop" >/dev/null; then
        if command -v update-desktop-database >/dev/null 2>&1; then
            update-desktop-database "$apps" || rc=1
        else
            echo "The launchers in $apps do not open their files by type yet:" \
                 "install desktop-file-utils and run: update-desktop-database $apps" >&2
            rc=1
        fi
    else
        rm -f -- "$apps/mimeinfo.cache"
    fi
fi
exit $rc
