#!/usr/bin/env python3
"""The PID wizard as a user runs it in the real program under Xvfb: Tools > Instruction
Wizard, PID chosen, Next through every page with the proposed values, Finish and Yes to the
question; the project saved under a typed name then holds the loop's subroutine. Screenshots
of the chooser, of each page and of the program afterwards are saved as PNG files.

Usage: xvfb_wizard_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import shutil
import sys
import time
import zlib

from xvfb_driver import click, environment, exit_program, finish, key, menu, screenshot, start, type_text

PAGES = ["loop", "setpoint", "input-output", "alarms", "loop-table", "program-units", "completion"]


def project_texts(path):
    """The project file's compressed parts, unpacked and joined."""
    data = open(path, "rb").read()
    texts = [data]
    at = data.find(b"x\x9c")
    while at >= 0:
        try:
            texts.append(zlib.decompressobj().decompress(data[at:]))
        except zlib.error:
            pass
        at = data.find(b"x\x9c", at + 1)
    return b"".join(texts)


def main():
    program, work, shots = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    env = environment(work)
    project = os.path.join(work, "loop.pdp")

    process = start(program, env)
    menu("t", "i", pause=0.6)
    time.sleep(2)
    screenshot(os.path.join(shots, "wizard-chooser.png"))
    # PID is the first formula and selected: Next.
    key("n", "Alt_L")
    # The wizard compiles the project before its first page.
    time.sleep(5)
    for page in PAGES:
        screenshot(os.path.join(shots, "wizard-pid-%s.png" % page))
        if page != "completion":
            key("n", "Alt_L")
            time.sleep(1.5)
    key("f", "Alt_L")
    time.sleep(1.5)
    key("y", "Alt_L")
    time.sleep(4)
    screenshot(os.path.join(shots, "wizard-pid-finished.png"))

    # A click in the output window gives the main window the keyboard back; then File > Save:
    # a new project asks for its name.
    click(640, 620)
    time.sleep(0.5)
    menu("f", "s", pause=0.6)
    time.sleep(2)
    key("a", "Control_L")
    type_text(project)
    key("Return")
    time.sleep(3)
    if not os.path.exists(project):
        screenshot(os.path.join(shots, "wizard-save-failed.png"))
        raise RuntimeError("the project was not saved")
    texts = project_texts(project)
    if b"PID0_INIT" not in texts and "PID0_INIT".encode("utf-16-le") not in texts:
        raise RuntimeError("the saved project has no loop subroutine PID0_INIT")
    exit_program()
    finish(process, "exit after the PID wizard")
    print("wizard road done")


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        print("FAILED:", error)
        sys.exit(1)
