"""An installation of a build tree as `make install` makes it (desktop/install.sh), and the
layout it must have: the programs a user starts in bin/ and nothing else there, the private
libraries and server modules in lib/zelkor/ (none in lib/ itself, where the dynamic linker
indexes the machine's libraries), the connection host in libexec/zelkor/, every binary with a
run path from its own folder that finds all the project's libraries, the data in share/zelkor/,
the launchers, file types, icons and manual pages in share/.

The install runs under a lock on the build tree: `cmake --install` writes the tree's
install_manifest.txt (and the launchers it makes), and two test runs over one tree must not
read each other's. The manifest is copied into the run's own folder before the lock is left.
"""
import fcntl
import os
import shlex
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))

USER_PROGRAMS = ["Plindora", "Padwright"]
HOST = "Linkeighthost"
SERVERS = ["libLinkeight.so", "libLinkseven.so", "libFeatserver.so", "libSignserver.so", "libBlockwright.so",
           "libTcplink.so", "libPlatformUi.so"]
DATA = ["texts/en.tsv", "help/zlk-pd3B/index.html", "help/zlk-pd3B/contexts.tsv", "zelkor.sig", "Features.dvp"]
MIME = {"application/x-zelkor-project": ["*.pdp"], "application/x-zelkor-library": ["*.pdl"],
        "application/x-zelkor-keypad": ["*.tq1", "*.tq3", "*.tq5"]}
MANUALS = ["Plindora.1", "Padwright.1", "Linkeighthost.1"]
# The run path of each installed folder's binaries.
RUN_PATHS = {"bin": "$ORIGIN/../lib/zelkor", "lib/zelkor": "$ORIGIN", "libexec/zelkor": "$ORIGIN/../../lib/zelkor"}


def install(tree, prefix, manifest_copy, destdir=None, env=None):
    """desktop/install.sh of the tree to PREFIX (staged under DESTDIR when given); the tree's
    manifest is copied to manifest_copy. Gives back the completed process."""
    run_env = dict(os.environ if env is None else env)
    run_env.pop("DESTDIR", None)
    if destdir:
        run_env["DESTDIR"] = destdir
    with open(os.path.join(tree, "install.lock"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        done = subprocess.run([os.path.join(SOURCE, "desktop/install.sh"), tree, prefix], env=run_env,
                              capture_output=True, text=True, timeout=600)
        if done.returncode == 0:
            with open(os.path.join(tree, "install_manifest.txt"), encoding="utf-8") as listed, \
                    open(manifest_copy, "w", encoding="utf-8") as copy:
                copy.write(listed.read())
    return done


def run_path(binary):
    """The RUNPATH (or RPATH) of an ELF file, or None."""
    done = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, timeout=60)
    for line in done.stdout.splitlines():
        if "(RUNPATH)" in line or "(RPATH)" in line:
            return line.split("[", 1)[1].rsplit("]", 1)[0]
    return None


def is_elf(path):
    with open(path, "rb") as head:
        return head.read(4) == b"\x7fELF"


def check_layout(root, prefix=None):
    """Checks the installation under root, whose files name prefix (root itself when the install
    was not staged) as their place; raises RuntimeError with what is wrong."""
    prefix = prefix or root
    bin_folder = os.path.join(root, "bin")
    found = sorted(os.listdir(bin_folder))
    if found != sorted(USER_PROGRAMS):
        raise RuntimeError("bin/ holds %s, not only the programs a user starts %s" % (found, USER_PROGRAMS))
    for program in USER_PROGRAMS:
        if not os.access(os.path.join(bin_folder, program), os.X_OK):
            raise RuntimeError("not a program: bin/" + program)
    if not os.access(os.path.join(root, "libexec/zelkor", HOST), os.X_OK):
        raise RuntimeError("not installed: libexec/zelkor/" + HOST)
    strays = [name for name in os.listdir(os.path.join(root, "lib")) if name != "zelkor"]
    if strays:
        raise RuntimeError("lib/ holds more than the private folder zelkor/: %s" % strays)
    private = os.path.join(root, "lib/zelkor")
    for library in SERVERS:
        if not os.path.isfile(os.path.join(private, library)):
            raise RuntimeError("not installed: lib/zelkor/" + library)
    # Every binary finds the project's libraries from its own folder, wherever the tree is put.
    for folder, wanted in RUN_PATHS.items():
        for name in sorted(os.listdir(os.path.join(root, folder))):
            path = os.path.join(root, folder, name)
            if not os.path.isfile(path) or not is_elf(path):
                continue
            if run_path(path) != wanted:
                raise RuntimeError("%s/%s has the run path %r, not %r" % (folder, name, run_path(path), wanted))
            env = {name: value for name, value in os.environ.items() if name != "LD_LIBRARY_PATH"}
            done = subprocess.run(["ldd", path], capture_output=True, text=True, env=env, timeout=60)
            missing = [line.strip() for line in done.stdout.splitlines() if "not found" in line]
            if missing:
                raise RuntimeError("%s/%s does not find %s" % (folder, name, missing))
    for data in DATA:
        if not os.path.isfile(os.path.join(root, "share/zelkor", data)):
            raise RuntimeError("not installed: share/zelkor/" + data)
    # The launchers start the installed programs by their full path and show installed icons.
    icons = os.path.join(root, "share/icons/hicolor/scalable")
    for name, program, types in [("zelkor-plindora", "Plindora", ["application/x-zelkor-project"]),
                                 ("zelkor-padwright", "Padwright", ["application/x-zelkor-keypad"])]:
        entry = {}
        with open(os.path.join(root, "share/applications", name + ".desktop"), encoding="utf-8") as desktop:
            lines = desktop.read().splitlines()
        if lines[0] != "[Desktop Entry]":
            raise RuntimeError(name + ".desktop does not start with its group")
        for line in lines[1:]:
            if "=" in line:
                field, value = line.split("=", 1)
                entry[field] = value
        command = shlex.split(entry.get("Exec", ""))
        if not command or command[0] != os.path.join(prefix, "bin", program) or command[1:] != ["%f"]:
            raise RuntimeError("%s.desktop runs %r" % (name, entry.get("Exec")))
        if entry.get("Type") != "Application" or not os.path.isfile(os.path.join(icons, "apps", entry["Icon"] + ".svg")):
            raise RuntimeError("%s.desktop: type %r, icon %r" % (name, entry.get("Type"), entry.get("Icon")))
        for kind in types:
            if kind not in entry.get("MimeType", "").split(";"):
                raise RuntimeError("%s.desktop does not open %s" % (name, kind))
        # A dock matches the program's window to its launcher by the window's class.
        if entry.get("StartupWMClass") != program:
            raise RuntimeError("%s.desktop: window class %r" % (name, entry.get("StartupWMClass")))
    for manual in MANUALS:
        if not os.path.isfile(os.path.join(root, "share/man/man1", manual)):
            raise RuntimeError("not installed: share/man/man1/" + manual)
    # The file types: each with its globs and an installed icon.
    namespace = "{http://www.freedesktop.org/standards/shared-mime-info}"
    tree = ElementTree.parse(os.path.join(root, "share/mime/packages/zelkor.xml"))
    found = {}
    for kind in tree.getroot().findall(namespace + "mime-type"):
        found[kind.get("type")] = sorted(glob.get("pattern") for glob in kind.findall(namespace + "glob"))
        icon = kind.find(namespace + "icon").get("name")
        if not os.path.isfile(os.path.join(icons, "mimetypes", icon + ".svg")):
            raise RuntimeError("no icon for " + kind.get("type"))
    if found != {kind: sorted(globs) for kind, globs in MIME.items()}:
        raise RuntimeError("file types: %s" % found)


def listing(root):
    """The installed tree as `find` lists it, each folder under share/zelkor/ (the help books,
    the texts) summed up in one line."""
    lines = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        relative = os.path.relpath(folder, root)
        if ("/" + relative).find("/share/zelkor/") >= 0:
            count = sum(len(files) for _, _, files in os.walk(folder))
            lines.append("%s/ (%d files)" % (relative, count))
            dirs[:] = []
            continue
        lines.append(relative + "/")
        lines.extend(os.path.join(relative, name) for name in sorted(names))
    return lines


def run_in_work_folder(prefix, checks):
    """Runs checks(work) in a temporary folder of the run's own, removed at the end; a
    RuntimeError it raises is the failure, printed. Gives the exit status: 0 or 1."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        checks(work)
    except RuntimeError as error:
        print("FAILED:", error)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0
