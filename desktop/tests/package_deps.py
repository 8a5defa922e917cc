#!/usr/bin/env python3
"""What each make target installs, in a build environment as a package build has it: the build
dependencies there and none of the tools that only the tests use (tshark, clang-format, openbox,
Xvfb, the test locales). `dpkg-query`, `locale`, `sudo`, `apt-get` and `locale-gen` are stand-ins
that note each call: `make deps-build` (what `make install` and the release build depend on) asks
for nothing, while `make deps` (what `make test` depends on) asks apt-get for exactly the missing
tools and generates the locales, so the stand-ins are seen to work. `make -n install` shows that
the install depends on the build dependencies alone.

Usage: package_deps.py
Runs in a temporary folder of its own, removed at the end.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_layout  # noqa: E402

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
# The tools of the tests that a package's build environment lacks.
ABSENT = ["tshark", "clang-format", "openbox", "xvfb", "locales", "libgtest-dev", "python3-pyftpdlib"]


def stand_ins(folder, log):
    os.makedirs(folder)
    scripts = {
        # Every package is installed but the absent ones.
        "dpkg-query": "for p; do last=$p; done\necho \"dpkg-query $last\" >> '%s'\n"
                      "case \" %s \" in *\" $last \"*) exit 1;; esac\nprintf 'install ok installed'\n"
                      % (log, " ".join(ABSENT)),
        "locale": "echo \"locale $*\" >> '%s'\necho C\necho C.utf8\necho POSIX\n" % log,
        "sudo": "echo \"sudo $*\" >> '%s'\n\"$@\"\n" % log,
        "apt-get": "echo \"apt-get $*\" >> '%s'\n" % log,
        "locale-gen": "echo \"locale-gen $*\" >> '%s'\n" % log,
        "tee": "echo \"tee $*\" >> '%s'\ncat > /dev/null\n" % log,
    }
    for name, body in scripts.items():
        path = os.path.join(folder, name)
        with open(path, "w") as script:
            script.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o755)


def calls(log, *names):
    if not os.path.exists(log):
        return []
    with open(log) as noted:
        return [line for line in noted.read().splitlines() if line.split(" ", 1)[0] in names]


def make(env, *args):
    return subprocess.run(["make", "--no-print-directory", "-C", SOURCE, *args], env=env, capture_output=True,
                          text=True, timeout=120)


def checks(work):
    log = os.path.join(work, "calls.log")
    tools = os.path.join(work, "tools")
    stand_ins(tools, log)
    env = dict(os.environ, PATH=tools + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
    for inherited in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "DESTDIR"):  # of a make that runs the tests
        env.pop(inherited, None)
    for target in ("deps-build", "deps-run"):
        done = make(env, target)
        asked = calls(log, "sudo", "apt-get", "locale-gen", "tee")
        if done.returncode != 0 or asked:
            raise RuntimeError("make %s in a build environment without the tests' tools (%d) asked for %s: %s"
                               % (target, done.returncode, asked, done.stderr))
    if not calls(log, "dpkg-query"):
        raise RuntimeError("make deps-build asked dpkg-query nothing: the stand-ins were not used")
    print("make deps-build and deps-run: nothing installed, no locale generated")

    done = make(env, "deps")
    installs = [line for line in calls(log, "apt-get") if " install " in line]
    missing = sorted(installs[0].split("--no-install-recommends", 1)[1].split()) if installs else []
    if done.returncode != 0 or missing != sorted(ABSENT) or not calls(log, "locale-gen"):
        raise RuntimeError("make deps (%d) installed %s, not the missing %s, and locale-gen ran %d times: %s"
                           % (done.returncode, missing, sorted(ABSENT), len(calls(log, "locale-gen")),
                              done.stderr))
    print("make deps: installs the missing tools of the tests %s and the locales" % " ".join(sorted(ABSENT)))

    done = make(env, "-n", "install", "PREFIX=/usr")
    if done.returncode != 0:
        raise RuntimeError("make -n install failed (%d): %s" % (done.returncode, done.stderr))
    wanted = [p for p in ABSENT if p in done.stdout] + (["locale-gen"] if "locale-gen" in done.stdout else [])
    if wanted:
        raise RuntimeError("make install would check or install the tests' %s:\n%s" % (wanted, done.stdout))
    print("make install: depends on the build dependencies alone")


def main():
    return install_layout.run_in_work_folder("zel-package-deps.", checks)


if __name__ == "__main__":
    sys.exit(main())
