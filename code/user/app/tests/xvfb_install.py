#!/usr/bin/env python3
"""The program installed as a user installs it: `make install` of a build tree into a fresh
prefix (desktop/install.sh), then the layout checked (desktop/tests/install_layout.py: the
programs a user starts in bin/, the private libraries and server modules in lib/zelkor/, the
connection host in libexec/zelkor/, data, texts and help in share/zelkor/, the launchers, file
types and icons of the desktop), and the installed program started under Xvfb with nothing
pointing it at the build tree: its window shows with its texts and the window class its launcher
names, it loads only the installed libraries, the class registry names the installed servers,
the connection host it starts is the installed one, F1 opens the installed help, and File > Exit
ends it with 0. Then the installed program goes online to the simulated controller on the serial
cable (the station found, a program typed, downloaded and RUN), and its terminal stays quiet: the
start, the online session and the exit (with its connection host's) print no line on standard
output or standard error. The programs answer --help and --version without a display; the
desktop knows the file types by name and by content (a project copied without its extension) and
opens them with the launchers; the install manifest lists every installed file, and the uninstall
removes them all with the desktop's caches.

Usage: xvfb_install.py [--prefer <build tree>] --plcsim PEER <build tree> <work folder> <screenshot folder>
The preferred tree (the release build, which `make install` installs) is taken when it holds a
built program, with the simulated controller beside it when it has one. The work folder is a
temporary folder of the run's own, made in the folder named and removed at the end.
"""
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

import xvfb_driver

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../.."))
sys.path.insert(0, os.path.join(SOURCE, "desktop/tests"))
import install_layout  # noqa: E402
from install_layout import SERVERS  # noqa: E402
from xvfb_driver import X11, DISPLAY, environment, exit_program, finish, key, run, screenshot, start, top_windows
from xvfb_road import OnlineRoad  # noqa: E402

X11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
X11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


X11.XGetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XClassHint)]

PROGRAMS = ["Plindora", "Padwright", "Linkeighthost"]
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

                # The keyboard given to the window until it stays there once the screen is at
                # rest: a window that closed just before may hand it to another of the
                # program's windows after this.
                def kept():
                    if xvfb_driver.keyboard_window() != window[0]:
                        X11.XSetInputFocus(DISPLAY, window[0], 2, 0)  # RevertToParent, CurrentTime
                        X11.XSync(DISPLAY, 0)
                        xvfb_driver.note_input()
                    xvfb_driver.settle()
                    return xvfb_driver.keyboard_window() == window[0]

                xvfb_driver.wait_until(kept, xvfb_driver.WAIT, "the keyboard did not stay in the window")
                return
    raise RuntimeError("the window is covered by others")


def wait_for(what, test, seconds=xvfb_driver.WAIT):
    try:
        return xvfb_driver.wait_until(test, seconds, what)
    except RuntimeError:
        raise RuntimeError("timed out waiting for %s (windows shown: %s)" % (what, window_titles()))


def text_of(prefix, number):
    with open(os.path.join(prefix, "share/zelkor/texts/en.tsv"), encoding="utf-8") as texts:
        for line in texts:
            if line.startswith("%d\t" % number):
                return line.rstrip("\n").split("\t", 1)[1]
    raise RuntimeError("the installed texts have no text %d" % number)


def window_class(window):
    hint = XClassHint()
    if not X11.XGetClassHint(DISPLAY, window[0], ctypes.byref(hint)):
        return None
    found = tuple(ctypes.string_at(part).decode() if part else "" for part in (hint.res_name, hint.res_class))
    for part in (hint.res_name, hint.res_class):
        if part:
            X11.XFree(part)
    return found


def installed_programs(prefix):
    """Every program installed to bin/ and libexec/zelkor/, by its path."""
    found = []
    for folder in ("bin", "libexec/zelkor"):
        for name in sorted(os.listdir(os.path.join(prefix, folder))):
            path = os.path.join(prefix, folder, name)
            if os.path.isfile(path) and os.access(path, os.X_OK):
                found.append(path)
    return found


def check_command_lines(prefix, env):
    """Every installed program answers --help (its usage) and --version (its name and version) on
    standard output with 0 and nothing on standard error, without a display, and refuses an
    unknown option with 2, named on standard error; a window program started without a display
    says so and ends with 2."""
    bare = {name: value for name, value in env.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    programs = installed_programs(prefix)
    names = sorted(os.path.basename(path) for path in programs)
    if names != sorted(PROGRAMS):
        raise RuntimeError("installed programs %s, not %s" % (names, sorted(PROGRAMS)))
    for path in programs:
        program = os.path.basename(path)
        for option, wanted in [("--help", "usage: " + program), ("--version", program + " ")]:
            done = subprocess.run([path, option], env=bare, capture_output=True, text=True, timeout=120)
            if done.returncode != 0 or not done.stdout.lower().startswith(wanted.lower()) or done.stderr:
                raise RuntimeError("%s %s: rc %d, %r %r" % (program, option, done.returncode, done.stdout, done.stderr))
        done = subprocess.run([path, "--no-such-option"], env=bare, capture_output=True, text=True, timeout=120)
        if done.returncode != 2 or "--no-such-option" not in done.stderr:
            raise RuntimeError("%s --no-such-option: rc %d, %r" % (program, done.returncode, done.stderr))
        if program in install_layout.USER_PROGRAMS:
            done = subprocess.run([path], env=bare, capture_output=True, text=True, timeout=120)
            if done.returncode != 2 or "DISPLAY" not in done.stderr:
                raise RuntimeError("%s without a display: rc %d, %r" % (program, done.returncode, done.stderr))
        print("command line: %s answers --help and --version, refuses an unknown option" % program, flush=True)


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


def check_uninstall(manifest_file, prefix):
    """Every installed file is in the install manifest, and the uninstall leaves nothing."""
    with open(manifest_file, encoding="utf-8") as listed:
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
    subprocess.run([os.path.join(SOURCE, "desktop/uninstall.sh"), prefix, manifest_file], check=True)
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
    wanted = os.path.realpath(os.path.join(prefix, "libexec/zelkor", "Linkeighthost"))
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.path.realpath(os.readlink("/proc/%s/exe" % entry)) == wanted:
                    return int(entry)
            except OSError:
                continue
    return None


def installed_environment(work):
    """The environment of the installed program: nothing points it at the build tree or its
    data, and nothing asks for its debug output."""
    env = environment(work)
    for name in ["ZEL_DATA_DIR", "ZEL_SIGNATURE_DIR", "ZEL_FEATURES_DIR", "LD_LIBRARY_PATH", "ZEL_DEBUG_OUTPUT",
                 "ZEL_MODEL_TRACE"]:
        env.pop(name, None)
    env["PATH"] = "/usr/bin:/bin"
    return env


def programs_of(work):
    """The pids of the processes running with the work folder's runtime folder (the program and
    the connection host it started)."""
    runtime = ("XDG_RUNTIME_DIR=" + os.path.join(work, "run")).encode()
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid():
            try:
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    if runtime in environ.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                continue
    return found


def terminal_lines(output, work, what):
    """The lines the program and its connection host wrote on the terminal (both streams go to
    the file output), read once both have ended by themselves (the host some seconds after its
    last client)."""
    try:
        xvfb_driver.wait_until(lambda: not programs_of(work), 120, "")
    except RuntimeError:
        raise RuntimeError("%s: the connection host did not end by itself" % what)
    with open(output, encoding="utf-8", errors="replace") as written:
        lines = written.read().splitlines()
    print("terminal of %s: %d lines on standard output and standard error" % (what, len(lines)), flush=True)
    if lines:
        raise RuntimeError("%s printed %d lines on the terminal: %s" % (what, len(lines), lines[:10]))


class InstalledOnlineRoad(OnlineRoad):
    """The online road from the installed program: the simulated controller on the serial
    cable found, a program typed, downloaded and RUN, then File > Exit; the program's and its
    connection host's output goes to a file, whose lines are counted once both have ended."""

    def __init__(self, program, peer, work, shots, output):
        super().__init__(program, peer, work, shots, until="run")
        self.output = output

    def step_start(self):
        self.start_peer()
        env = installed_environment(self.work)
        env["ZEL_SERIAL_PORT_1"] = self.device
        with open(self.output, "wb") as out:
            self.process = start(self.program, env, stdout=out, stderr=out)
        self.shot("started")

    def end_all(self):
        if self.process and self.process.returncode == 0:
            terminal_lines(self.output, self.work, "a start, an online session and an exit")
        super().end_all()


def main():
    args = sys.argv[1:]
    preferred = peer = None
    while args[0].startswith("--"):
        if args[0] == "--prefer":
            preferred = args[1]
        elif args[0] == "--plcsim":
            peer = args[1]
        args = args[2:]
    tree, base, shots = args[:3]
    if preferred and os.access(os.path.join(preferred, "bin", "Plindora"), os.X_OK):
        tree = preferred
        if os.access(os.path.join(preferred, "bin", "PlcSimPeer"), os.X_OK):
            peer = os.path.join(preferred, "bin", "PlcSimPeer")
    os.makedirs(base, exist_ok=True)
    work = tempfile.mkdtemp(prefix="run.", dir=base)
    try:
        road(tree, peer, work, shots)
    finally:
        xvfb_driver.end_programs_of(work)
        shutil.rmtree(work, ignore_errors=True)


def road(tree, peer, work, shots):
    os.makedirs(shots, exist_ok=True)
    prefix = os.path.join(work, "prefix")
    manifest = os.path.join(work, "install_manifest.txt")
    done = install_layout.install(tree, prefix, manifest)
    if done.returncode != 0:
        raise RuntimeError("make install failed (%d): %s %s" % (done.returncode, done.stdout, done.stderr))
    install_layout.check_layout(prefix)
    print("layout: programs in bin/, libraries in lib/zelkor/, the host in libexec/zelkor/", flush=True)

    first = os.path.join(work, "first")
    os.makedirs(first)
    env = installed_environment(first)
    os.chdir(first)
    program = os.path.join(prefix, "bin", "Plindora")
    output = os.path.join(work, "first-start.out")
    with open(output, "wb") as out:
        process = start(program, env, stdout=out, stderr=out)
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
    lib = os.path.realpath(os.path.join(prefix, "lib/zelkor"))
    loaded = our_libraries(process.pid)
    if not loaded or any(os.path.dirname(os.path.realpath(path)) != lib for path in loaded):
        raise RuntimeError("libraries loaded from elsewhere: %s" % sorted(loaded))
    registry = os.path.join(first, "registry")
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
    print("connection host:", host, os.path.realpath("/proc/%d/exe" % host), flush=True)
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
    xvfb_driver.menu("v", "c", "b")
    dialog = wait_for("the system block sheet", lambda: new_window(caption, ladder))
    point_at(dialog)
    key("F1")
    wait_for("the dialog's help page", lambda: "The system block" in window_titles())
    screenshot(os.path.join(shots, "install-dialog-help.png"))
    help_window = [w for w in top_windows() if title_of(w) == "The system block"][0]
    X11.XMoveResizeWindow(DISPLAY, help_window[0], 0, 0, 400, 300)
    X11.XSync(DISPLAY, 0)
    xvfb_driver.note_input()
    wait_for("the help window moved aside",
             lambda: any(w[0] == help_window[0] and w[1:] == (0, 0, 400, 300) for w in top_windows()))
    xvfb_driver.settle()
    point_at(dialog)
    key("Escape")
    wait_for("the dialog and its help to close", lambda: "The system block" not in window_titles() and
             not new_window(caption, ladder))

    point_at(main_window(caption))
    exit_program()
    finish(process, "exit of the installed program")
    terminal_lines(output, first, "the first start and its exit")

    # Online from the installed program, with the settings of a user who starts it anew.
    if not peer or not os.access(peer, os.X_OK):
        raise RuntimeError("no simulated controller to go online to (%s)" % peer)
    online = InstalledOnlineRoad(program, peer, os.path.join(work, "online"), os.path.join(shots, "install-online"),
                                 os.path.join(work, "online.out"))
    online.run()

    check_command_lines(prefix, env)
    check_file_types(prefix, work, env)
    check_uninstall(manifest, prefix)

if __name__ == "__main__":
    run(main)
