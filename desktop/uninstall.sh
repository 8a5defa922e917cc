#!/usr/bin/env bash
# Removes an installation made by `make install`: every file the build tree's install manifest
# lists under PREFIX, then the folders that became empty, then the desktop's caches are brought
# up to date (or removed when nothing of theirs is left). Files outside PREFIX are never touched.
# With DESTDIR set (a staged install of a package build) the files the install manifest lists
# under PREFIX are removed under DESTDIR/PREFIX, where they were staged, and the caches are left
# alone.
#
# MANIFEST is a manifest file, or a build tree: then the manifest of the install to this DESTDIR
# and PREFIX (install-manifest.sh keeps one for each), and where the tree has none, a message that
# names the installs it has and the command that removes each.
#
#     [DESTDIR=STAGE] uninstall.sh PREFIX MANIFEST|TREE
set -u
prefix=${1:?usage: uninstall.sh PREFIX MANIFEST|TREE}
manifest=${2:?usage: uninstall.sh PREFIX MANIFEST|TREE}
here=$(dirname "$0")

# How each install that a tree still lists is removed.
other_installs() {
    local tree=$1 d p
    while IFS=$'\t' read -r d p; do
        if [ -n "$d" ]; then
            echo "  DESTDIR=$d make uninstall PREFIX=$p"
        else
            echo "  make uninstall PREFIX=$p"
        fi
    done < <("$here/install-manifest.sh" others "$tree")
}

tree=""
if [ -d "$manifest" ]; then
    tree=$manifest
    if found=$("$here/install-manifest.sh" find "$tree" "$prefix"); then
        manifest=$found
    else
        where="${DESTDIR:+DESTDIR=$DESTDIR and }PREFIX=$prefix"
        others=$(other_installs "$tree")
        if [ -n "$others" ]; then
            echo "make uninstall: nothing was installed from this build tree with $where. It installed to:" >&2
            echo "$others" >&2
            exit 1
        fi
        # A tree installed before the lists were kept for each install has only CMake's own.
        manifest="$tree/install_manifest.txt"
        tree=""
    fi
fi
if [ ! -f "$manifest" ]; then
    echo "make uninstall: $manifest is missing: nothing was installed from this build tree" \
         "(make install PREFIX=... writes it)." >&2
    exit 1
fi
stage=${DESTDIR:-}
prefix=$(realpath -m -- "$stage$prefix")
removed=0
outside=0
folders=()
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    # The manifest of a staged install names the files where the package puts them (under
    # PREFIX), not where they were staged.
    if [ -n "$stage" ]; then
        case "$file" in
        "$prefix"/*) ;;
        *) file=$(realpath -m -- "$stage$file") ;;
        esac
    fi
    case "$file" in
    "$prefix"/*)
        if [ -e "$file" ] || [ -L "$file" ]; then
            rm -f -- "$file" && removed=$((removed + 1))
        fi
        folders+=("$(dirname -- "$file")")
        ;;
    *) outside=$((outside + 1)) ;;
    esac
done <"$manifest"

if [ "$removed" -eq 0 ] && [ "$outside" -gt 0 ]; then
    echo "make uninstall: $manifest lists files outside $prefix: it is the list of an install" \
         "to another PREFIX (or DESTDIR), so nothing was removed." >&2
    exit 1
fi
# The install is gone: so is its list.
if [ -n "$tree" ]; then
    rm -f -- "$manifest" "${manifest%.txt}.where"
fi

# The folders the files lay in, deepest first, as far up as they are empty (never PREFIX).
while IFS= read -r folder; do
    while [ "$folder" != "$prefix" ] && [ "${folder#"$prefix"/}" != "$folder" ]; do
        rmdir -- "$folder" 2>/dev/null || break
        folder=$(dirname -- "$folder")
    done
done < <(printf '%s\n' "${folders[@]}" | sort -u -r)

rc=0
if [ -z "$stage" ]; then
    "$here/desktop-caches.sh" "$prefix"
    rc=$?
fi
# The cache refresh may have emptied share/ and its parents in turn.
for folder in "$prefix/share/applications" "$prefix/share"; do
    [ -d "$folder" ] && rmdir -- "$folder" 2>/dev/null
done
echo "make uninstall: $removed files removed from $prefix"
exit $rc
