#!/usr/bin/env python3
"""The text display wizard as a user runs it in the real program under Xvfb: Tools > Text
Display Wizard, Next through the basic setup of a new TD Q3C (the project is compiled on the
first Next), the step completion, V-memory and components pages, Finish and Yes to the
question; the project saved under a typed name then holds the display's control subroutine.
Screenshots of each page and of the program afterwards are saved as PNG files.

Usage: xvfb_textdisplay_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import sys
import time

from xvfb_driver import key, menu, run, screenshot
from xvfb_wizard_steps import finish_wizard, save_and_exit, start_road


def main():
    program, work, shots = sys.argv[1:4]
    process = start_road(program, work, shots)
    menu("t", "t", pause=0.6)
    time.sleep(2)
    screenshot(os.path.join(shots, "wizard-textdisplay-introduction.png"))
    for page in ["model", "options", "localisation", "keypad", "complete", "memory", "components"]:
        key("n", "Alt_L")
        time.sleep(5 if page == "model" else 1.5)
        screenshot(os.path.join(shots, "wizard-textdisplay-%s.png" % page))
    finish_wizard(shots, "textdisplay")
    save_and_exit(process, os.path.join(work, "display.pdp"), "TD_CTRL_0", shots, "text display")


if __name__ == "__main__":
    run(main)
