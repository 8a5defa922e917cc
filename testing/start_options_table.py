#!/usr/bin/env python3
"""Every program a user or a program starts answers the terminal's options before any window
and without a display: --help prints its usage and --version its name and version on standard
output with 0 and nothing on standard error, an unknown option is refused with 2 and named on
standard error. The window programs that take Qt's standard options (-style, -platform,
-display, ...) hand them to Qt instead of refusing them, and refuse one that lacks its value.

Usage: start_options_table.py NAME=PROGRAM ... [--qt NAME ...]
"""
import os
import subprocess
import sys


def run(program, *args):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([program, *args], env=env, capture_output=True, text=True, timeout=120)


def main():
    programs, qt = {}, set()
    args = sys.argv[1:]
    while args:
        if args[0] == "--qt":
            qt.add(args[1])
            args = args[2:]
        else:
            name, program = args[0].split("=", 1)
            programs[name] = program
            args = args[1:]
    failures = []
    for name, program in programs.items():
        cases = [(["--help"], 0, "out", "usage: " + name), (["--version"], 0, "out", name + " "),
                 (["--no-such-option"], 2, "err", "--no-such-option")]
        if name in qt:
            cases += [(["-style", "Fusion", "-platform", "offscreen", "--help"], 0, "out", "usage: " + name),
                      (["--display", ":0", "-reverse", "-style=Fusion", "--version"], 0, "out", name + " "),
                      (["--version", "-style"], 0, "out", name + " "),
                      (["-style"], 2, "err", "-style")]
        for arguments, code, stream, wanted in cases:
            done = run(program, *arguments)
            text = done.stdout if stream == "out" else done.stderr
            ok = done.returncode == code and wanted.lower() in text.lower()
            if stream == "out":
                ok = ok and text.lower().startswith(wanted.lower()) and not done.stderr
            print("%-4s %s %s: exit %d" % ("ok" if ok else "FAIL", name, " ".join(arguments), done.returncode))
            if not ok:
                failures.append("%s %s: exit %d, stdout %r, stderr %r" %
                                (name, " ".join(arguments), done.returncode, done.stdout, done.stderr))
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
