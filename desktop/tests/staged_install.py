#!/usr/bin/env python3
"""A staged install, as a distribution's package build runs it: `DESTDIR=<stage> make install
PREFIX=/usr` (desktop/install.sh, which the Makefile runs) puts every file under the stage with
the layout of an installation under /usr, and leaves the desktop's caches alone: the tools that
update them (update-mime-database, update-desktop-database) are stand-ins here that note every
call, and none may come. The staged uninstall (`DESTDIR=<stage> make uninstall PREFIX=/usr`)
removes every staged file, again without a cache tool. An install without DESTDIR, into a
prefix of the run's own, still brings that prefix's caches up to date.

Usage: staged_install.py <build tree>
Everything is made in a temporary folder of the run's own, removed at the end.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_layout  # noqa: E402

SOURCE = install_layout.SOURCE


def cache_tools(folder, log):
    """Stand-ins for the desktop's cache tools that note their calls in log."""
    os.makedirs(folder)
    for tool in ("update-mime-database", "update-desktop-database"):
        path = os.path.join(folder, tool)
        with open(path, "w") as script:
            script.write("#!/bin/sh\necho \"%s $*\" >> '%s'\n" % (tool, log))
        os.chmod(path, 0o755)


def calls(log):
    if not os.path.exists(log):
        return []
    with open(log) as noted:
        return noted.read().splitlines()


def staged_files(stage):
    return [os.path.join(folder, name) for folder, dirs, names in os.walk(stage) for name in names]


def checks(tree, work):
    log = os.path.join(work, "cache-tools.log")
    tools = os.path.join(work, "tools")
    cache_tools(tools, log)
    env = dict(os.environ)
    env["PATH"] = tools + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    stage = os.path.join(work, "stage")
    manifest = os.path.join(work, "install_manifest.txt")

    done = install_layout.install(tree, "/usr", manifest, destdir=stage, env=env)
    if done.returncode != 0:
        raise RuntimeError("the staged install failed (%d): %s %s" % (done.returncode, done.stdout, done.stderr))
    if calls(log):
        raise RuntimeError("the staged install ran the desktop's cache tools: %s" % calls(log))
    # The manifest names the files where the package puts them, each staged under DESTDIR.
    listed = open(manifest).read().splitlines()
    outside = [line for line in listed if not line.startswith("/usr/") or not os.path.isfile(stage + line)]
    if outside:
        raise RuntimeError("the install manifest lists files not staged under /usr: %s" % outside[:5])
    if sorted(os.listdir(stage)) != ["usr"]:
        raise RuntimeError("the stage holds %s beside usr/" % sorted(os.listdir(stage)))
    install_layout.check_layout(os.path.join(stage, "usr"), "/usr")
    print("find DESTDIR (the stage), the folders under share/zelkor/ summed up:")
    for line in install_layout.listing(stage):
        print("  " + line)

    done = subprocess.run([os.path.join(SOURCE, "desktop/uninstall.sh"), "/usr", manifest],
                          env=dict(env, DESTDIR=stage), capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise RuntimeError("the staged uninstall failed (%d): %s %s" % (done.returncode, done.stdout, done.stderr))
    if calls(log):
        raise RuntimeError("the staged uninstall ran the desktop's cache tools: %s" % calls(log))
    left = [os.path.join(folder, name) for folder, dirs, names in os.walk(stage) for name in names]
    if left:
        raise RuntimeError("left in the stage after the uninstall: %s" % sorted(left)[:10])
    print("staged install and uninstall: no cache tool ran; nothing is left in the stage")

    # Two installs from one tree, staged in two places: each uninstall finds its own list of
    # files (the tree keeps one for each DESTDIR and PREFIX), and one that names neither
    # says which installs there are and how each is removed.
    stages = [os.path.join(work, "stage-a"), os.path.join(work, "stage-b")]
    for place in stages:
        done = install_layout.install(tree, "/usr", manifest, destdir=place, env=env)
        if done.returncode != 0:
            raise RuntimeError("the staged install into %s failed: %s %s" % (place, done.stdout, done.stderr))
    uninstall = [os.path.join(SOURCE, "desktop/uninstall.sh"), "/usr", tree]
    done = subprocess.run(uninstall, env=dict(env, DESTDIR=stages[0]), capture_output=True, text=True,
                          timeout=300)
    if done.returncode != 0 or staged_files(stages[0]) or not staged_files(stages[1]):
        raise RuntimeError("the uninstall of the first of two staged installs (%d: %s %s) left %d files there"
                           " and %d in the second" % (done.returncode, done.stdout, done.stderr,
                                                     len(staged_files(stages[0])), len(staged_files(stages[1]))))
    env_without = dict(env)
    env_without.pop("DESTDIR", None)
    done = subprocess.run(uninstall, env=env_without, capture_output=True, text=True, timeout=300)
    hint = "DESTDIR=%s make uninstall PREFIX=/usr" % stages[1]
    if done.returncode == 0 or hint not in done.stderr:
        raise RuntimeError("an uninstall of an install this tree never made (%d) does not say how to remove "
                           "the one it made (%r): %s" % (done.returncode, hint, done.stderr))
    done = subprocess.run(uninstall, env=dict(env, DESTDIR=stages[1]), capture_output=True, text=True,
                          timeout=300)
    if done.returncode != 0 or staged_files(stages[1]):
        raise RuntimeError("the uninstall of the second staged install failed (%d): %s" % (done.returncode,
                                                                                           done.stderr))
    print("two staged installs: each uninstall removed its own; the one of neither named the other")

    # Without DESTDIR the prefix's own caches are brought up to date, as before.
    prefix = os.path.join(work, "prefix")
    done = install_layout.install(tree, prefix, manifest, env=env)
    if done.returncode != 0:
        raise RuntimeError("the install failed (%d): %s %s" % (done.returncode, done.stdout, done.stderr))
    wanted = ["update-mime-database %s/share/mime" % prefix,
              "update-desktop-database %s/share/applications" % prefix]
    if calls(log) != wanted:
        raise RuntimeError("the install into a prefix ran the cache tools %s, not %s" % (calls(log), wanted))
    print("install without DESTDIR: the prefix's caches were brought up to date")


def main():
    tree = os.path.abspath(sys.argv[1])
    return install_layout.run_in_work_folder("zel-staged-install.", lambda work: checks(tree, work))


if __name__ == "__main__":
    sys.exit(main())
