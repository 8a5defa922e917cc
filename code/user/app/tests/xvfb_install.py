#!/usr/bin/env python3
"""The program installed as a user installs it: `cmake --install` of a build tree into a fresh
prefix, then the layout checked (programs in bin/, libraries and server modules in lib/, data,
texts and help in share/zelkor/, the launchers, file types and icons of the desktop), and the
installed program started under Xvfb with nothing pointing it at the build tree: its window shows
with its texts and the window class its launcher names, it loads only the installed libraries,
the class registry names the installed servers, the connection host it starts is the installed
one, F1 opens the installed help, and File > Exit ends it with 0. The programs answer --help and
--version without a display; the desktop knows the file types by name and by content (a project
copied without its extension) and opens them with the launchers; the install manifest lists
every installed file, and the uninstall removes them all with the desktop's caches.

Usage: xvfb_install.py [--prefer <build tree>] <build tree> <work folder> <screenshot folder>
The preferred tree (the release build, which `make install` installs) is taken when it holds a
built program.
"""
import ctypes
import os
import shlex
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

import xvfb_driver

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../.."))
from xvfb_driver import X11, DISPLAY, environment, exit_program, finish, key, run, screenshot, start, top_windows

X11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
X11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


X11.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]

PROGRAMS = ["Plindora", "Padwright", "Linkeighthost"]
SERVERS = ["libLinkeight.so", "libLinkseven.so", "libFeatserver.so", "libSignserver.so", "libBlockwright.so",
           "libTcplink.so", "libPlatformUi.so"]
DATA = ["texts/en.tsv", "help/zlk-pd3B/index.html", "help/zlk-pd3B/contexts.tsv", "zelkor.sig", "Features.dvp"]
MIME = {"application/x-zelkor-project": ["*.pdp"], "application/x-zelkor-library": ["*.pdl"],
        "application/x-zelkor-keypad": ["*.tq1", "*.tq3", "*.tq5"]}
MANUALS = ["Plindora.1", "Padwright.1", "Linkeighthost.1"]
LAUNCHERS = {"application/x-zelkor-project": "zelkor-plindora.desktop",
             "application/x-zelkor-library": "zelkor-plindora.desktop",
             "application/x-zelkor-keypad": "zelkor-padwright.desktop"}


def file_header(magic, version, *numbers):
    """The first bytes of a stored file: a NUL-ended magic, the version text and 32-bit numbers."""
    return magic + b"\0" + version.ljust(8, b"\0") + b"".join(n.to_bytes(4, "little") for n in numbers) + bytes(64)


# What the programs write at the start of their files (project: editor 5, project type 0;
# library: project type 1; keypad: its layout's tag and version).
SAMPLES = {"motor.pdp": (file_header(b"VTQ", b"R04.06", 5, 0), "application/x-zelkor-project"),
           "pumps.pdl": (file_header(b"VTQ", b"R04.06", 5, 1), "application/x-zelkor-library"),
           "small.tq1": (file_header(b"TQ1", b"R01.00"), "application/x-zelkor-keypad"),
           "panel.tq3": (file_header(b"TDP", b"R01.00"), "application/x-zelkor-keypad"),
           "large.tq5": (file_header(b"TQ5", b"R01.00"), "application/x-zelkor-keypad")}


def window_titles():
    return [title_of(window) for window in top_windows()]


def title_of(window):
    name = ctypes.c_char_p()
    if X11.XFetchName(DISPLAY, window[0], ctypes.byref(name)) and name.value is not None:
        return name.value.decode("latin-1")
    return ""


def main_window(caption):
    return [w for w in top_windows() if caption in title_of(w)][0]


def new_window(caption, *known):
    """A shown window that is neither the main window nor one of the known titles."""
    for window in top_windows():
        title = title_of(window)
        if caption not in title and title not in known and window[3] > 50 and window[4] > 50:
            return window
    return None


def point_at(window):
    """The pointer onto a part of a window that no other window covers, and the keyboard to that
    window, as a window manager gives it to the window a user clicks (there is none here, and a
    program that showed a window of its own keeps the keyboard otherwise)."""
    stack = top_windows()  # the top of the stack last
    ids = [w[0] for w in stack]
    others = stack[ids.index(window[0]) + 1:] if window[0] in ids else stack
    for y in range(window[2] + 40, window[2] + window[4] - 10, 20):
        for x in range(window[1] + 20, window[1] + window[3] - 10, 20):
            if not any(o[1] <= x < o[1] + o[3] and o[2] <= y < o[2] + o[4] for o in others):
                xvfb_driver.move(x, y)
                X11.XSetInputFocus(DISPLAY, window[0], 2, 0)  # RevertToParent, CurrentTime
                X11.XSync(DISPLAY, 0)
                time.sleep(0.5)
                return
    raise RuntimeError("the window is covered by others")


def wait_for(what, test, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.3)
    raise RuntimeError("timed out waiting for %s (windows shown: %s)" % (what, window_titles()))


def text_of(prefix, number):
    with open(os.path.join(prefix, "share/zelkor/texts/en.tsv"), encoding="utf-8") as texts:
        for line in texts:
            if line.startswith("%d\t" % number):
                return line.rstrip("\n").split("\t", 1)[1]
    raise RuntimeError("the installed texts have no text %d" % number)


def check_layout(prefix):
    for program in PROGRAMS:
        path = os.path.join(prefix, "bin", program)
        if not os.access(path, os.X_OK):
            raise RuntimeError("not installed: bin/" + program)
    strays = [name for name in os.listdir(os.path.join(prefix, "bin")) if name.endswith(".so")]
    if strays:
        raise RuntimeError("libraries in bin/: %s" % strays)
    for library in SERVERS:
        if not os.path.isfile(os.path.join(prefix, "lib", library)):
            raise RuntimeError("not installed: lib/" + library)
    for data in DATA:
        if not os.path.isfile(os.path.join(prefix, "share/zelkor", data)):
            raise RuntimeError("not installed: share/zelkor/" + data)
    # The launchers start the installed programs by their full path and show installed icons.
    icons = os.path.join(prefix, "share/icons/hicolor/scalable")
    for name, program, types in [("zelkor-plindora", "Plindora", ["application/x-zelkor-project"]),
                                 ("zelkor-padwright", "Padwright", ["application/x-zelkor-keypad"])]:
        entry = {}
        with open(os.path.join(prefix, "share/applications", name + ".desktop"), encoding="utf-8") as desktop:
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
        if not os.path.isfile(os.path.join(prefix, "share/man/man1", manual)):
            raise RuntimeError("not installed: share/man/man1/" + manual)
    # The file types: each with its globs and an installed icon.
    namespace = "{http://www.freedesktop.org/standards/shared-mime-info}"
    tree = ElementTree.parse(os.path.join(prefix, "share/mime/packages/zelkor.xml"))
    found = {}
    for kind in tree.getroot().findall(namespace + "mime-type"):
        found[kind.get("type")] = sorted(glob.get("pattern") for glob in kind.findall(namespace + "glob"))
        icon = kind.find(namespace + "icon").get("name")
        if not os.path.isfile(os.path.join(icons, "mimetypes", icon + ".svg")):
            raise RuntimeError("no icon for " + kind.get("type"))
    if found != {kind: sorted(globs) for kind, globs in MIME.items()}:
        raise RuntimeError("file types: %s" % found)


def window_class(window):
    hint = XClassHint()
    if not X11.XGetClassHint(DISPLAY, window[0], ctypes.byref(hint)):
        return None
    found = tuple(ctypes.string_at(part).decode() if part else "" for part in (hint.res_name, hint.res_class))
    for part in (hint.res_name, hint.res_class):
        if part:
            X11.XFree(part)
    return found


def check_command_lines(prefix, env):
    """--help and --version answer on standard output without a display; an unknown option is
    refused with 2, named on standard error."""
    bare = {name: value for name, value in env.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for program, usage in [("Plindora", "Usage: Plindora"), ("Padwright", "Usage: Padwright"),
                           ("Linkeighthost", "usage: Linkeighthost")]:
        path = os.path.join(prefix, "bin", program)
        for option, wanted in [("--help", usage), ("--version", program + " ")]:
            if program == "Linkeighthost" and option == "--version":
                continue
            done = subprocess.run([path, option], env=bare, capture_output=True, text=True, timeout=120)
            if done.returncode != 0 or not done.stdout.startswith(wanted):
                raise RuntimeError("%s %s: rc %d, %r %r" % (program, option, done.returncode, done.stdout, done.stderr))
        if program != "Linkeighthost":
            done = subprocess.run([path, "--no-such-option"], env=bare, capture_output=True, text=True, timeout=120)
            if done.returncode != 2 or "--no-such-option" not in done.stderr:
                raise RuntimeError("%s --no-such-option: rc %d, %r" % (program, done.returncode, done.stderr))
            done = subprocess.run([path], env=bare, capture_output=True, text=True, timeout=120)
            if done.returncode != 2 or "DISPLAY" not in done.stderr:
                raise RuntimeError("%s without a display: rc %d, %r" % (program, done.returncode, done.stderr))
    print("command lines: --help, --version and the refusals answer without a display", flush=True)


def check_file_types(prefix, work, env):
    """The desktop's caches made as `make install` makes them, then each file type known by its
    name and, copied without its extension, by its first bytes, with its launcher as the
    default application (as a GNOME desktop asks through gio)."""
    subprocess.run([os.path.join(SOURCE, "desktop/desktop-caches.sh"), prefix], check=True)
    desktop = dict(env)
    desktop["XDG_DATA_HOME"] = os.path.join(work, "data-home")
    desktop["XDG_DATA_DIRS"] = os.path.join(prefix, "share") + ":/usr/share"
    desktop["XDG_CURRENT_DESKTOP"] = "GNOME"
    files = os.path.join(work, "files")
    os.makedirs(files, exist_ok=True)
    for name, (data, kind) in SAMPLES.items():
        for copy in (name, os.path.splitext(name)[0] + "-copy"):
            path = os.path.join(files, copy)
            with open(path, "wb") as out:
                out.write(data)
            done = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=desktop,
                                  capture_output=True, text=True, timeout=120)
            if ("standard::content-type: " + kind) not in done.stdout:
                raise RuntimeError("%s is not known as %s: %r %r" % (copy, kind, done.stdout, done.stderr))
        done = subprocess.run(["gio", "mime", kind], env=desktop, capture_output=True, text=True, timeout=120)
        if LAUNCHERS[kind] not in done.stdout.split("\n")[0]:
            raise RuntimeError("%s opens with %r" % (kind, done.stdout))
    print("file types: known by name and by content, opened by their launchers", flush=True)


def check_uninstall(tree, prefix):
    """Every installed file is in the install manifest, and the uninstall leaves nothing."""
    with open(os.path.join(tree, "install_manifest.txt"), encoding="utf-8") as listed:
        manifest = {line.rstrip("\n") for line in listed if line.strip()}
    made_by_caches = {os.path.join(prefix, "share/applications/mimeinfo.cache")}
    mime = os.path.join(prefix, "share/mime")
    installed = set()
    for folder, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(folder, name)
            if path in made_by_caches or (path.startswith(mime + "/") and not path.startswith(mime + "/packages/")):
                continue
            installed.add(path)
    missing = sorted(installed - manifest)
    if missing:
        raise RuntimeError("installed but not in the manifest: %s" % missing)
    subprocess.run([os.path.join(SOURCE, "desktop/uninstall.sh"), prefix, os.path.join(tree, "install_manifest.txt")],
                   check=True)
    left = [os.path.join(folder, name) for folder, dirs, names in os.walk(prefix) for name in names + dirs]
    if left:
        raise RuntimeError("left after the uninstall: %s" % sorted(left)[:20])
    print("uninstall: every installed file was in the manifest; nothing is left", flush=True)


def our_libraries(pid):
    """The shared objects of this project that a process has mapped."""
    names = set(SERVERS) | {"libPlatformAfx.so", "libSysbase.so", "libExecgate.so", "libPlatformTexts.so"}
    paths = set()
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split()
            if len(fields) >= 6 and os.path.basename(fields[5]) in names:
                paths.add(fields[5])
    return paths


def installed_host(prefix):
    """The pid of a running connection host started from the prefix, else None."""
    wanted = os.path.realpath(os.path.join(prefix, "bin", "Linkeighthost"))
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.realpath(os.readlink("/proc/%s/exe" % entry)) == wanted:
                    return int(entry)
            except OSError:
                continue
    return None


def main():
    args = sys.argv[1:]
    preferred = None
    if args[0] == "--prefer":
        preferred, args = args[1], args[2:]
    tree, work, shots = args[:3]
    if preferred and os.access(os.path.join(preferred, "bin", "Plindora"), os.X_OK):
        tree = preferred
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(shots, exist_ok=True)
    prefix = os.path.join(work, "prefix")
    subprocess.run(["cmake", "--install", tree, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    check_layout(prefix)

    env = environment(work)
    # Nothing points the installed program at the build tree or its data.
    for name in ["ZEL_DATA_DIR", "ZEL_SIGNATURE_DIR", "ZEL_FEATURES_DIR", "LD_LIBRARY_PATH"]:
        env.pop(name, None)
    env["PATH"] = "/usr/bin:/bin"
    os.chdir(work)
    program = os.path.join(prefix, "bin", "Plindora")
    process = start(program, env)
    caption = text_of(prefix, 126)
    titles = wait_for("the main window's caption", lambda: [t for t in window_titles() if caption in t])
    print("window:", titles[0], flush=True)
    found = window_class(main_window(caption))
    if found is None or found[1] != "Plindora":
        raise RuntimeError("the main window's class is %r, not the launcher's Plindora" % (found,))
    # A busy machine maps the window some time before it has drawn it.
    try:
        xvfb_driver.wait_screen(lambda screen: screen.find(b"\xff\xff\xff", step=7),
                                "the screen shows no window")
    finally:
        screenshot(os.path.join(shots, "install-started.png"))

    # Only the installed libraries are loaded, and the servers registered are the installed ones.
    lib = os.path.realpath(os.path.join(prefix, "lib"))
    loaded = our_libraries(process.pid)
    if not loaded or any(os.path.dirname(os.path.realpath(path)) != lib for path in loaded):
        raise RuntimeError("libraries loaded from elsewhere: %s" % sorted(loaded))
    registry = os.path.join(work, "registry")
    wanted = os.path.join(lib, "libLinkeight.so").encode()
    def registered():
        for folder, _, files in os.walk(registry):
            for name in files:
                with open(os.path.join(folder, name), "rb") as hive:
                    if wanted in hive.read():
                        return True
        return False
    wait_for("the installed connection server in the class registry", registered)
    host = wait_for("the installed connection host", lambda: installed_host(prefix), seconds=60)
    print("connection host:", host, flush=True)

    # F1 on the main window, where the new project's main program is open in LAD: the installed
    # book's page of the ladder editor in the help window.
    ladder = "Editing in ladder diagram (LAD)"
    key("F1")
    wait_for("the help window", lambda: ladder in window_titles())
    screenshot(os.path.join(shots, "install-help.png"))
    # F1 in a modal sheet (View > Component > System Block): its page, in a help window that the dialog does not
    # block. The help window is moved aside as a user would, and Escape closes the dialog with
    # its help.
    point_at(main_window(caption))
    xvfb_driver.menu("v", "c", "b", pause=1.0)
    dialog = wait_for("the system block sheet", lambda: new_window(caption, ladder))
    point_at(dialog)
    key("F1")
    wait_for("the dialog's help page", lambda: "The system block" in window_titles())
    screenshot(os.path.join(shots, "install-dialog-help.png"))
    help_window = [w for w in top_windows() if title_of(w) == "The system block"][0]
    X11.XMoveResizeWindow(DISPLAY, help_window[0], 0, 0, 400, 300)
    X11.XSync(DISPLAY, 0)
    time.sleep(0.5)
    point_at(dialog)
    key("Escape")
    wait_for("the dialog and its help to close", lambda: "The system block" not in window_titles() and
             not new_window(caption, ladder))

    point_at(main_window(caption))
    exit_program()
    finish(process, "exit of the installed program")

    check_command_lines(prefix, env)
    check_file_types(prefix, work, env)
    check_uninstall(tree, prefix)

if __name__ == "__main__":
    run(main)
