#!/usr/bin/env python3
"""The text display wizard as a user runs it in the real program under Xvfb: Tools > Text
Display Wizard, Next through the basic setup of a new TD Q3C (the project is compiled on the
first Next), the step completion, V-memory and components pages, Finish and Yes to the
question; the project saved under a typed name then holds the display's control subroutine.
Screenshots of each page and of the program afterwards are saved as PNG files.

Usage: xvfb_textdisplay_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import shutil
import sys
import time

from xvfb_driver import click, environment, exit_program, finish, key, menu, screenshot, start, type_text
from xvfb_wizard_road import project_texts


def main():
    program, work, shots = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    env = environment(work)
    project = os.path.join(work, "display.pdp")

    process = start(program, env)
    menu("t", "t", pause=0.6)
    time.sleep(2)
    screenshot(os.path.join(shots, "wizard-textdisplay-introduction.png"))
    for page in ["model", "options", "localisation", "keypad", "complete", "memory", "components"]:
        key("n", "Alt_L")
        time.sleep(5 if page == "model" else 1.5)
        screenshot(os.path.join(shots, "wizard-textdisplay-%s.png" % page))
    key("f", "Alt_L")
    time.sleep(1.5)
    key("y", "Alt_L")
    time.sleep(4)
    screenshot(os.path.join(shots, "wizard-textdisplay-finished.png"))

    click(640, 620)
    time.sleep(0.5)
    menu("f", "s", pause=0.6)
    time.sleep(2)
    key("a", "Control_L")
    type_text(project)
    key("Return")
    time.sleep(3)
    if not os.path.exists(project):
        screenshot(os.path.join(shots, "wizard-textdisplay-save-failed.png"))
        raise RuntimeError("the project was not saved")
    texts = project_texts(project)
    if b"TD_CTRL_0" not in texts and "TD_CTRL_0".encode("utf-16-le") not in texts:
        raise RuntimeError("the saved project has no display subroutine TD_CTRL_0")
    exit_program()
    finish(process, "exit after the text display wizard")
    print("text display wizard road done")


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        print("FAILED:", error)
        sys.exit(1)
