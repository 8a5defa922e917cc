#!/usr/bin/env python3
"""The PID wizard as a user runs it in the real program under Xvfb: Tools > Instruction
Wizard, PID chosen, Next through every page with the proposed values, Finish and Yes to the
question; the project saved under a typed name then holds the loop's subroutine. Screenshots
of the chooser, of each page and of the program afterwards are saved as PNG files.

With --window-manager the road runs under a window manager (see run_road).

Usage: xvfb_wizard_road.py [--window-manager] <Plindora> <work folder> <screenshot folder>
"""
import os

from xvfb_driver import menu, new_window, next_page, run, screenshot, window_ids
from xvfb_wizard_steps import finish_wizard, run_road, save_and_exit, start_road

PAGES = ["loop", "setpoint", "input-output", "alarms", "loop-table", "program-units", "completion"]


def road(program, work, shots):
    process = start_road(program, work, shots)
    before = window_ids()
    menu("t", "i")
    new_window(before, "Tools > Instruction Wizard did not open")
    screenshot(os.path.join(shots, "wizard-chooser.png"))
    # PID is the first formula and selected: Next (the wizard compiles the project before its
    # first page).
    next_page("Next in the chooser showed no page of the PID wizard")
    for page in PAGES:
        screenshot(os.path.join(shots, "wizard-pid-%s.png" % page))
        if page != "completion":
            next_page("Next on the PID wizard's page %s showed no other page" % page)
    finish_wizard(shots, "pid")
    save_and_exit(process, os.path.join(work, "loop.pdp"), "PID0_INIT", shots, "pid")


if __name__ == "__main__":
    run(lambda: run_road(road))
