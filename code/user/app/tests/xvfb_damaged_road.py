#!/usr/bin/env python3
"""A start with damaged settings as a user meets it in the real program under Xvfb: the program
is started once and left with File > Exit, so that its class registry, the user's and the
machine's settings are written; each of the three files is then replaced with random bytes and
the program started again. It comes up (no message box, the main window alone), its output
window names each file and the name it is kept under, the kept files hold the random bytes,
PLC > Compile All compiles, and File > Exit ends it with 0, each settings file sound again.
Screenshots of the start and of the compile are saved as PNG files.

Usage: xvfb_damaged_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import random
import sys

from xvfb_driver import (WAIT, click, environment, exit_program, finish, key, menu, run, screenshot, settle, start,
                         top_windows, wait_until, window_ids)
from xvfb_wizard_steps import start_road

HIVES = ("classes.reg", "user.reg", "machine.reg")


def kept_files(folder, hive):
    return sorted(name for name in os.listdir(folder) if name.startswith(hive + ".damaged-"))


def main():
    program, work, shots = sys.argv[1:4]
    process = start_road(program, work, shots)
    exit_program()
    finish(process, "the first start")
    registry = os.path.join(work, "registry")
    damaged = {}
    for hive in HIVES:
        path = os.path.join(registry, hive)
        if not os.path.isfile(path):
            raise RuntimeError("the first start left no " + hive)
        damaged[hive] = random.Random(hive).randbytes(2048)
        with open(path, "wb") as file:
            file.write(damaged[hive])

    process = start(program, environment(work))
    settle()
    screenshot(os.path.join(shots, "damaged-settings-start.png"))
    # The main window alone: no message box stops the start.
    small = [w for w in top_windows() if w[3] < 800 and w[4] < 600]
    if small:
        raise RuntimeError("the start showed a window besides the main one: %r" % small)
    for hive in HIVES:
        kept = kept_files(registry, hive)
        if len(kept) != 1:
            raise RuntimeError("%s is kept as %r, not under one name of its own" % (hive, kept))
        with open(os.path.join(registry, kept[0]), "rb") as file:
            if file.read() != damaged[hive]:
                raise RuntimeError(kept[0] + " does not hold the damaged bytes")
    # PLC > Compile All: the servers were registered again, so the program compiles.
    menu("p", "a")
    settle()
    screenshot(os.path.join(shots, "damaged-settings-compiled.png"))
    # A click in the output window gives the main window the keyboard back; the compiled new
    # project is not saved (No to the question when it asks).
    click(640, 620)
    settle()
    before = window_ids()
    exit_program()
    try:
        wait_until(lambda: process.poll() is not None or window_ids() - before, WAIT, "File > Exit did nothing")
    except RuntimeError:
        screenshot(os.path.join(shots, "damaged-settings-exit.png"))
        raise
    if process.poll() is None:
        settle()
        screenshot(os.path.join(shots, "damaged-settings-exit-question.png"))
        key("n", "Alt_L")
    finish(process, "the start with damaged settings")
    for hive in HIVES:
        with open(os.path.join(registry, hive), "rb") as file:
            head = file.read(17)
        if head != b"ZELKOR-REGISTRY 1":
            raise RuntimeError(hive + " was not written anew: " + repr(head))
    with open(os.path.join(registry, "classes.reg"), "rb") as file:
        if b"CommZelHost" not in file.read():
            raise RuntimeError("the class registry holds no connection host again")


if __name__ == "__main__":
    run(main)
