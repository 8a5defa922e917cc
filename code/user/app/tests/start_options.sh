#!/bin/sh
# The options a user types in a terminal, answered before any window (no display is needed):
# --help and --version print on standard output and end with 0; an unknown option is one line
# on standard error and ends with 2. Usage: start_options.sh <Plindora>
program="$1"
fail=0
check() {
    what="$1"; expected_rc="$2"; pattern="$3"; stream="$4"; shift 4
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>/tmp/start_options.$$)
    rc=$?
    err=$(cat /tmp/start_options.$$); rm -f /tmp/start_options.$$
    [ "$stream" = err ] && text="$err" || text="$out"
    if [ "$rc" -ne "$expected_rc" ] || ! printf '%s\n' "$text" | grep -q -- "$pattern"; then
        echo "FAIL $what: exit $rc (expected $expected_rc)"; echo "stdout: $out"; echo "stderr: $err"
        fail=1
    else
        echo "ok   $what"
    fi
}
check "--help" 0 "^Usage: Plindora" out --help
check "-h after a file" 0 "--version" out /p -h
check "--version" 0 "^Plindora [0-9][0-9.]*$" out --version
check "unknown option" 2 "unknown option --colour" err --colour
# --help prints nothing on standard error.
[ -z "$(env -u DISPLAY "$program" --help 2>&1 >/dev/null)" ] || { echo "FAIL --help wrote to standard error"; fail=1; }
exit $fail
