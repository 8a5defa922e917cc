#!/bin/sh
# Where a fuzz target keeps the settings it writes as it starts: in the folder the caller names
# in ZEL_REGISTRY_DIR, else in a temporary folder of its own that is gone when it ends.
# Usage: registry_folder_test.sh <fuzz target of the test tree> <seed folder>
set -u
target=$1
seeds=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/given"

if ! env -u ZEL_REGISTRY_DIR TMPDIR="$work/tmp" "$target" "$seeds" > "$work/out" 2>&1; then
    cat "$work/out"
    echo "FAIL: the target failed without a registry folder given"
    exit 1
fi
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "FAIL: left behind in the temporary folder: $(ls -A "$work/tmp")"
    exit 1
fi

if ! ZEL_REGISTRY_DIR="$work/given" TMPDIR="$work/tmp" "$target" "$seeds" > "$work/out" 2>&1; then
    cat "$work/out"
    echo "FAIL: the target failed with a registry folder given"
    exit 1
fi
if [ -z "$(ls -A "$work/given")" ]; then
    echo "FAIL: nothing was written to the registry folder given in ZEL_REGISTRY_DIR"
    exit 1
fi
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "FAIL: a registry folder was made beside the one given: $(ls -A "$work/tmp")"
    exit 1
fi
echo "the registry folder given is used, and a temporary one is removed"
