#!/usr/bin/env python3
"""The pulse output wizard as a user runs it in the real program under Xvfb: Tools > Position
Control Wizard, the pulse outputs chosen on the introduction, Next to the output and the pulse mode
(the PLC type chosen when the wizard asks for one), the motor speeds typed, the ramp times, one
profile of two steps typed in the profile definition dialog and saved with Return, Next through
the V-memory page, Finish and Yes to the question; the project saved under a typed name then
holds the output's control subroutine. Screenshots of each step are saved as PNG files.

Usage: xvfb_pulse_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import sys
import time

from xvfb_driver import click, key, menu, run, screenshot, top_windows, type_text
from xvfb_wizard_steps import finish_wizard, save_and_exit, start_road


def shot(shots, name):
    screenshot(os.path.join(shots, "wizard-pulse-%s.png" % name))


def main():
    program, work, shots = sys.argv[1:4]
    process = start_road(program, work, shots)
    menu("t", "p", pause=0.6)
    time.sleep(2)
    # The introduction offers both kinds, the position module checked: a click on the pulse
    # outputs' button, in the wizard in the middle of the screen.
    click(359, 299)
    time.sleep(0.5)
    shot(shots, "introduction")
    # Next compiles the project and shows the output page, Next again the pulse mode.
    key("n", "Alt_L")
    time.sleep(4)
    shot(shots, "output")
    key("n", "Alt_L")
    time.sleep(1.5)
    shot(shots, "mode")
    windows = len(top_windows())
    key("n", "Alt_L")
    time.sleep(2)
    if len(top_windows()) > windows:
        # The controller has no linear pulse train output: Yes to the question opens the PLC
        # type dialog, whose list starts with the keyboard: End, CPU M4X, and Return.
        shot(shots, "plc-question")
        key("y", "Alt_L")
        time.sleep(2)
        key("End")
        time.sleep(0.5)
        key("Return")
        time.sleep(3)
        click(500, 200)
        time.sleep(0.5)
    shot(shots, "speeds")
    # The wizard stands in the middle of the screen: the maximum speed's field, then the start
    # speed's, each typed over.
    for x, y, text in ((406, 253, "20000"), (406, 315, "1000")):
        click(x, y)
        key("a", "Control_L")
        type_text(text)
        key("Tab")
    shot(shots, "speeds-typed")
    key("n", "Alt_L")
    time.sleep(1.5)
    shot(shots, "ramps")
    key("n", "Alt_L")
    time.sleep(2)
    shot(shots, "profiles")
    # New Profile, Yes; the speed field takes the keyboard, Tab the distance.
    key("n", "Alt_L")
    time.sleep(1)
    key("y", "Alt_L")
    time.sleep(1)
    # The dialog in the middle of the screen: its speed field, the distance field below it.
    for speed, distance, last in (("5000", "4000", False), ("12000", "20000", True)):
        click(620, 287)
        key("a", "Control_L")
        type_text(speed)
        click(620, 335)
        key("a", "Control_L")
        type_text(distance)
        key("Tab")
        if not last:
            key("w", "Alt_L")
            time.sleep(1)
            key("y", "Alt_L")
            time.sleep(1)
    shot(shots, "profile-typed")
    key("Return")
    time.sleep(2)
    shot(shots, "table")
    key("n", "Alt_L")
    time.sleep(1.5)
    shot(shots, "completion")
    finish_wizard(shots, "pulse")
    save_and_exit(process, os.path.join(work, "pulse.pdp"), "PTO0_CTRL", shots, "pulse output")


if __name__ == "__main__":
    run(main)
