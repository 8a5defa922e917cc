#!/usr/bin/env python3
"""The main program as a user meets it, under Xvfb: the real Plindora process is started,
driven with key presses through the X test extension, and its screen saved as PNG files.

Road: start without a project, Save (a new project asks for a name: typed into the file
dialog), exit; start with that project's path, Compile All, screenshot, Save, Close, open it
again from the recent-file list, screenshot, exit. Every run of the program must end with 0.

Usage: xvfb_road.py <Plindora> <work folder> <screenshot folder>
"""
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
XTST = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XStringToKeysym.restype = ctypes.c_ulong
X11.XStringToKeysym.argtypes = [ctypes.c_char_p]
X11.XKeysymToKeycode.restype = ctypes.c_ubyte
X11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XKeycodeToKeysym.restype = ctypes.c_ulong
X11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
X11.XFlush.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
XTST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
XTST.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


X11.XGetImage.restype = ctypes.POINTER(XImage)
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]

DISPLAY = X11.XOpenDisplay(None)
if not DISPLAY:
    sys.exit("no X display")

SHIFTED = {"_": "underscore", "/": "slash", ".": "period", "-": "minus", " ": "space", ":": "colon"}


def key(name, *modifiers):
    """Presses and releases a key by its keysym name, holding the modifiers."""
    codes = [X11.XKeysymToKeycode(DISPLAY, X11.XStringToKeysym(m.encode())) for m in modifiers]
    keysym = X11.XStringToKeysym(name.encode())
    code = X11.XKeysymToKeycode(DISPLAY, keysym)
    if not code:
        raise RuntimeError("no key for " + name)
    # A symbol on the shifted level of its key needs Shift.
    if X11.XKeycodeToKeysym(DISPLAY, code, 0) != keysym and X11.XKeycodeToKeysym(DISPLAY, code, 1) == keysym:
        codes.append(X11.XKeysymToKeycode(DISPLAY, X11.XStringToKeysym(b"Shift_L")))
    for c in codes:
        XTST.XTestFakeKeyEvent(DISPLAY, c, 1, 0)
    XTST.XTestFakeKeyEvent(DISPLAY, code, 1, 0)
    XTST.XTestFakeKeyEvent(DISPLAY, code, 0, 0)
    for c in reversed(codes):
        XTST.XTestFakeKeyEvent(DISPLAY, c, 0, 0)
    X11.XSync(DISPLAY, 0)
    time.sleep(0.08)


def type_text(text):
    for ch in text:
        key(SHIFTED.get(ch, ch))


def screenshot(path):
    width = X11.XDisplayWidth(DISPLAY, 0)
    height = X11.XDisplayHeight(DISPLAY, 0)
    image = X11.XGetImage(DISPLAY, X11.XDefaultRootWindow(DISPLAY), 0, 0, width, height, 0xFFFFFFFF, 2)
    if not image:
        raise RuntimeError("XGetImage failed")
    img = image.contents
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    rows = bytearray()
    for y in range(img.height):
        row = data[y * img.bytes_per_line:y * img.bytes_per_line + img.width * 4]
        rgb = bytearray(img.width * 3)
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        rows += b"\x00" + rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", img.width, img.height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        out.write(chunk(b"IEND", b""))
    print("screenshot:", path)


def exit_program():
    """File > Exit by its mnemonics (there is no window manager for Alt+F4)."""
    key("f", "Alt_L")
    time.sleep(0.5)
    key("x")


def pixel(x, y):
    image = X11.XGetImage(DISPLAY, X11.XDefaultRootWindow(DISPLAY), x, y, 1, 1, 0xFFFFFFFF, 2)
    if not image:
        return 0
    return ctypes.string_at(image.contents.data, 4)[:3]


def start(program, env, *args):
    process = subprocess.Popen([program, *args], env=env)
    # The main window is up when the middle of the screen is no longer the bare black root
    # (a checked build with its servers takes a while); then the splash's 1.1 s pass.
    deadline = time.time() + 90
    while time.time() < deadline and process.poll() is None:
        if pixel(X11.XDisplayWidth(DISPLAY, 0) // 2, X11.XDisplayHeight(DISPLAY, 0) // 2) not in (0, b"\0\0\0"):
            break
        time.sleep(0.5)
    time.sleep(3)
    # Without a window manager the keyboard follows the pointer: put it on the window.
    XTST.XTestFakeMotionEvent(DISPLAY, -1, X11.XDisplayWidth(DISPLAY, 0) // 2, X11.XDisplayHeight(DISPLAY, 0) // 2, 0)
    X11.XSync(DISPLAY, 0)
    time.sleep(0.3)
    if process.poll() is not None:
        raise RuntimeError("Plindora ended at start with %d" % process.returncode)
    return process


def finish(process, what):
    try:
        code = process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        raise RuntimeError(what + ": Plindora did not end")
    if code != 0:
        raise RuntimeError("%s: Plindora ended with %d" % (what, code))


def main():
    program, work, shots = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ)
    env.update({"XDG_RUNTIME_DIR": os.path.join(work, "run"), "HOME": work,
                "XDG_DATA_HOME": os.path.join(work, "data"),
                "ZEL_REGISTRY_DIR": os.path.join(work, "registry"), "QT_QPA_PLATFORM": "xcb",
                # The program's own leaks are the unit tests' business; the toolkit's caches
                # at exit are not ours to judge here.
                "ASAN_OPTIONS": "detect_leaks=0"})
    project = os.path.join(work, "line3.pdp")

    # 1. A new project, saved under a typed name.
    process = start(program, env)
    key("s", "Control_L")
    time.sleep(2)
    key("a", "Control_L")
    type_text(project)
    key("Return")
    time.sleep(3)
    if not os.path.exists(project):
        screenshot(os.path.join(shots, "plindora-save-failed.png"))
        raise RuntimeError("the project was not saved")
    exit_program()
    finish(process, "exit after Save As")

    # 2. Start with the project's path; Compile All; Save; Close; reopen from the recent list.
    process = start(program, env, project)
    key("p", "Alt_L")
    time.sleep(0.5)
    key("a")
    time.sleep(4)
    screenshot(os.path.join(shots, "plindora-compile-all.png"))
    key("s", "Control_L")
    time.sleep(2)
    key("f", "Alt_L")
    time.sleep(0.5)
    key("c")
    time.sleep(2)
    screenshot(os.path.join(shots, "plindora-closed.png"))
    key("f", "Alt_L")
    time.sleep(0.5)
    key("1")
    time.sleep(3)
    screenshot(os.path.join(shots, "plindora-reopened.png"))
    exit_program()
    finish(process, "exit after reopening")
    print("road done")


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        print("FAILED:", error)
        sys.exit(1)
