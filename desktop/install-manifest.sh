#!/usr/bin/env bash
# The install manifests of a build tree, one for each DESTDIR and PREFIX it was installed to, in
# <tree>/install-manifests/: KEY.txt is the list of files CMake wrote (install_manifest.txt of
# that install), KEY.where names the DESTDIR and PREFIX. KEY is made of the two, so that an
# install to one place never replaces the list of another.
#
#     [DESTDIR=STAGE] install-manifest.sh keep TREE PREFIX    copies the tree's last manifest
#     [DESTDIR=STAGE] install-manifest.sh find TREE PREFIX    prints the manifest of that install
#     install-manifest.sh others TREE                         prints 'DESTDIR<TAB>PREFIX' of each
set -u
what=${1:?usage: install-manifest.sh keep|find|others TREE [PREFIX]}
tree=${2:?usage: install-manifest.sh keep|find|others TREE [PREFIX]}
folder="$tree/install-manifests"

key() {
    printf '%s\0%s' "${DESTDIR:-}" "$(realpath -m -- "$1")" | sha256sum | cut -c1-16
}

case "$what" in
keep)
    prefix=${3:?usage: install-manifest.sh keep TREE PREFIX}
    k=$(key "$prefix")
    mkdir -p -- "$folder" || exit
    cp -- "$tree/install_manifest.txt" "$folder/$k.txt.new" &&
        printf 'DESTDIR=%s\nPREFIX=%s\n' "${DESTDIR:-}" "$(realpath -m -- "$prefix")" >"$folder/$k.where.new" &&
        mv -f -- "$folder/$k.txt.new" "$folder/$k.txt" && mv -f -- "$folder/$k.where.new" "$folder/$k.where"
    ;;
find)
    prefix=${3:?usage: install-manifest.sh find TREE PREFIX}
    k=$(key "$prefix")
    [ -f "$folder/$k.txt" ] || exit 1
    printf '%s\n' "$folder/$k.txt"
    ;;
others)
    for where in "$folder"/*.where; do
        [ -f "$where" ] || continue
        d=$(sed -n 's/^DESTDIR=//p' "$where")
        p=$(sed -n 's/^PREFIX=//p' "$where")
        printf '%s\t%s\n' "$d" "$p"
    done
    ;;
*)
    echo "install-manifest.sh: keep, find or others" >&2
    exit 2
    ;;
esac
