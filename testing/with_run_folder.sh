#!/bin/sh
# Runs a test program in a folder of this run's own: every NAME=VALUE before the program is put
# in its environment with "@RUN@" in the value replaced by a new temporary folder, which is
# removed when the program ends (also when the run is stopped), and which ZEL_TEST_RUN_DIR names
# (testing/include/testing/RunFolder.h). Two runs of one build tree's tests, side by side, thus
# never share the settings or files one of them writes.
#
#     with_run_folder.sh [NAME=VALUE ...] PROGRAM [ARGUMENT ...]
run=$(mktemp -d "${TMPDIR:-/tmp}/zel-test.XXXXXX") || exit 1
child=
cleanup() {
    rm -rf -- "$run"
}
stop() {
    [ -n "$child" ] && kill -TERM "$child" 2>/dev/null && wait "$child"
    cleanup
    exit 143
}
trap stop TERM INT HUP
export ZEL_TEST_RUN_DIR="$run"
while [ $# -gt 0 ]; do
    case "$1" in
    [A-Za-z_]*=*)
        name=${1%%=*}
        value=${1#*=}
        while :; do
            case "$value" in
            *@RUN@*) value=${value%%@RUN@*}$run${value#*@RUN@} ;;
            *) break ;;
            esac
        done
        export "$name=$value"
        shift
        ;;
    *) break ;;
    esac
done
"$@" <&0 &
child=$!
wait "$child"
rc=$?
cleanup
exit $rc
