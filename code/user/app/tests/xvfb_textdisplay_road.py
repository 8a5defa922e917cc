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

from xvfb_driver import menu, new_window, next_page, run, screenshot, window_ids
from xvfb_wizard_steps import finish_wizard, save_and_exit, start_road


def main():
    program, work, shots = sys.argv[1:4]
    process = start_road(program, work, shots)
    before = window_ids()
    menu("t", "t")
    new_window(before, "Tools > Text Display Wizard did not open")
    screenshot(os.path.join(shots, "wizard-textdisplay-introduction.png"))
    for page in ["model", "options", "localisation", "keypad", "complete", "memory", "components"]:
        next_page("Next showed no text display wizard page %s" % page)
        screenshot(os.path.join(shots, "wizard-textdisplay-%s.png" % page))
    finish_wizard(shots, "textdisplay")
    save_and_exit(process, os.path.join(work, "display.pdp"), "TD_CTRL_0", shots, "text display")


if __name__ == "__main__":
    run(main)
