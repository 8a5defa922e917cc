#!/usr/bin/env python3
"""The keypad editor as a user meets it, under Xvfb: the real Padwright process is started,
driven with keys, a pointer drag and a typed file name through the X test extension, and its
screen saved as PNG files.

Road: first start (the layout dialog: Enter takes TD Q3c), Tools > Draw Button, a drag over
the key grid, Save with a typed name, a second start that must hand over to the running editor
and end with 0, a second start given a copy of the file, which the running editor opens, exit;
the file must hold the keypad header and one button. The first run of the program must end
with 0.

Usage: xvfb_keypad_road.py <Padwright> <work folder> <screenshot folder>
"""
import ctypes
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "code", "user", "app",
                                "tests"))
from xvfb_driver import (DISPLAY, HEIGHT, WAIT, WIDTH, X11, click, drag, environment, finish, key, menu,  # noqa: E402
                         move, pixel, save_under, screenshot, settle, top_windows, wait_screen, wait_until)

X11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]


def window_titles():
    titles = []
    for window in top_windows():
        name = ctypes.c_char_p()
        if X11.XFetchName(DISPLAY, window[0], ctypes.byref(name)) and name.value is not None:
            titles.append(name.value.decode("latin-1"))
    return titles

# The TD Q3c view: the display window's top left and the key grid, in view pixels.
DISPLAY_WINDOW = (112, 60)
MARGIN, CELL_WIDTH, CELL_HEIGHT = 11, 47, 43


def cell_centre(origin, row, column):
    return (origin[0] + MARGIN + 1 + column * CELL_WIDTH + CELL_WIDTH // 2,
            origin[1] + MARGIN + 1 + row * CELL_HEIGHT + CELL_HEIGHT // 2)


def start_editor(program, env):
    """Starts the editor and waits until its first window shows in the middle of the screen,
    at the size it chose (the main program's starter stretches its window over the screen),
    then puts the pointer there: without a window manager the keyboard follows the pointer."""
    process = subprocess.Popen([program], env=env)
    wait_until(lambda: process.poll() is not None or pixel(WIDTH // 2, HEIGHT // 2) != b"\0\0\0", WAIT,
               "Padwright's first window did not show")
    if process.poll() is not None:
        raise RuntimeError("Padwright ended at start with %d" % process.returncode)
    settle()
    move(WIDTH // 2, HEIGHT // 2)
    return process


def main():
    program, work, shots = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    env = environment(work)
    keypad = os.path.join(work, "road.tq3")

    process = start_editor(program, env)
    # The first start asks for the layout; OK keeps TD Q3c.
    screenshot(os.path.join(shots, "padwright-first-start.png"))
    key("Return")
    # Coarsely over the screen, then exactly around the corners found.
    screen = wait_screen(lambda screen: screen.bounds((128, 255, 128), step=8) is not None,
                         "the keypad's display window did not show")
    screen = settle()
    coarse = screen.bounds((128, 255, 128), step=8)
    window = None
    if coarse is not None:
        window = screen.bounds((128, 255, 128), region=(coarse[0] - 9, coarse[1] - 9, coarse[2] + 9, coarse[3] + 9))
    if window is None:
        screenshot(os.path.join(shots, "padwright-no-display.png"))
        raise RuntimeError("the keypad's display window is not on the screen")
    origin = (window[0] - DISPLAY_WINDOW[0], window[1] - DISPLAY_WINDOW[1])
    # The main window came up under the pointer after the dialog: without a window manager it
    # gets the keyboard once the pointer enters it again, and a click on the panel makes it
    # active (with no tool chosen a click selects nothing).
    move(5, 5)
    click((window[0] + window[2]) // 2, (window[1] + window[3]) // 2)

    settle()
    menu("t", "d")
    settle()
    start_x, start_y = cell_centre(origin, 5, 1)
    end_x, end_y = cell_centre(origin, 5, 3)
    drag(start_x, start_y, end_x, end_y)
    # The face of a button is blue dithered with green.
    region = (start_x - 10, start_y - 10, end_x + 10, end_y + 10)
    try:
        wait_screen(lambda screen: screen.find((0, 0, 255), region=region), "no button face where the button was drawn")
    finally:
        screenshot(os.path.join(shots, "padwright-button-drawn.png"))

    save_under(keypad, lambda: key("s", "Control_L"))
    screenshot(os.path.join(shots, "padwright-saved.png"))
    # A second start hands over to the running editor and ends at once with 0.
    second = subprocess.run([program], env=env, timeout=WAIT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if second.returncode != 0:
        raise RuntimeError("a second start ended with %d instead of handing over" % second.returncode)
    if process.poll() is not None:
        raise RuntimeError("the running editor ended when a second one started")
    # Given a file (as the launcher gives it), the second start hands it over: the running
    # editor opens it and shows its name.
    copy = os.path.join(work, "handed over.tq3")
    shutil.copyfile(keypad, copy)
    second = subprocess.run([program, copy], env=env, timeout=WAIT, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    if second.returncode != 0:
        raise RuntimeError("a second start with a file ended with %d instead of handing it over" % second.returncode)
    try:
        wait_until(lambda: any("handed over.tq3" in t for t in window_titles()), WAIT,
                   "the running editor did not open the file handed over")
    except RuntimeError:
        screenshot(os.path.join(shots, "padwright-not-handed-over.png"))
        raise RuntimeError("the running editor did not open the file handed over: %s" % window_titles())
    settle()
    screenshot(os.path.join(shots, "padwright-handed-over.png"))
    menu("f", "x")
    finish(process, "exit after Save")

    if not os.path.exists(keypad):
        raise RuntimeError("the keypad was not saved")
    with open(keypad, "rb") as stream:
        data = stream.read()
    if data[:11] != b"TDP\0R01.00\0":
        raise RuntimeError("the keypad file does not start with the TD Q3c header")
    # Button list: marker, then 1 before the first button, whose id is 1.
    marker, follows, _, _, button_id = struct.unpack_from("<BiBBi", data, 11)
    if marker != 0 or follows != 1 or button_id != 1:
        raise RuntimeError("the keypad file holds no button 1")
    print("road done")


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        print("FAILED:", error)
        sys.exit(1)
