#!/usr/bin/env python3
"""The pulse output wizard as a user runs it in the real program under Xvfb: Tools > Position
Control Wizard, the pulse outputs chosen on the introduction, Next to the output and the pulse mode
(the PLC type chosen when the wizard asks for one), the motor speeds typed, the ramp times, one
profile of two steps typed in the profile definition dialog and saved with Return, Next through
the V-memory page, Finish and Yes to the question; the project saved under a typed name then
holds the output's control subroutine. Screenshots of each step are saved as PNG files.

After Return closes the profile dialog, Alt+N must reach the wizard, and after Finish the main
window's mnemonics must work without a click. With --window-manager the road runs under a window
manager (see run_road).

Usage: xvfb_pulse_road.py [--window-manager] <Plindora> <work folder> <screenshot folder>
"""
import os

from xvfb_driver import (click, field_holds, gone, key, menu, new_window, next_page, respond, run, screenshot, settle,
                         top_windows, type_text, window_ids)
from xvfb_wizard_steps import finish_wizard, run_road, save_and_exit, start_road


def shot(shots, name):
    screenshot(os.path.join(shots, "wizard-pulse-%s.png" % name))


def text_fields(what, count):
    """The text fields of the top window, top to bottom, as the white insides of their frames
    (a page's picture or a text beside them moves them, so the road looks for them)."""
    _, x, y, width, height = top_windows()[-1]
    fields = settle().boxes((255, 255, 255), (x, y, x + width, y + height), min_width=50, min_height=12,
                            max_height=40)
    if len(fields) < count:
        raise RuntimeError("%s shows %d text fields, not the %d expected: %r" % (what, len(fields), count, fields))
    return fields


def one_above_the_other(upper, lower):
    """Whether two fields stand in one column (a focused field's frame is a point or two wider)."""
    return abs(upper[0] - lower[0]) <= 3 and abs(upper[2] - lower[2]) <= 3 and upper[3] < lower[1]


def type_over(field, text, what):
    """A click into a field, its text typed over and checked."""
    x0, y0, x1, y1 = field
    click((x0 + x1) // 2, (y0 + y1) // 2)
    key("a", "Control_L")
    type_text(text)
    field_holds(text, what)


def road(program, work, shots):
    process = start_road(program, work, shots)
    before = window_ids()
    menu("t", "p")
    new_window(before, "Tools > Pulse Output Wizard did not open")
    # The introduction offers both kinds: Alt+P checks the pulse outputs' button (its place
    # moves with the picture of the kind chosen).
    key("p", "Alt_L")
    settle()
    shot(shots, "introduction")
    # Next compiles the project and shows the output page, Next again the pulse mode.
    next_page("Next showed no output page")
    shot(shots, "output")
    next_page("Next showed no pulse mode page")
    shot(shots, "mode")
    before = window_ids()
    next_page("Next on the pulse mode page showed neither a question nor the speeds")
    if window_ids() - before:
        # The controller has no linear pulse train output: Yes to the question opens the PLC
        # type dialog, whose list starts with the keyboard: End, CPU M4X, and Return.
        shot(shots, "plc-question")
        before = window_ids()
        key("y", "Alt_L")
        types = new_window(before, "Yes did not open the PLC type dialog")
        respond("End in the PLC type list changed nothing", "End")
        key("Return")
        gone(types, "the PLC type dialog did not close on Return")
        click(500, 200)
        settle()
    shot(shots, "speeds")
    # The page's first field is the maximum speed, the one below it the start speed; each is
    # typed over.
    fields = text_fields("The motor speeds page", 2)
    if not one_above_the_other(fields[0], fields[1]):
        raise RuntimeError("the motor speeds page's first two fields are not one above the other: %r" % fields)
    for field, text, name in ((fields[0], "20000", "the maximum speed"), (fields[1], "1000", "the start speed")):
        type_over(field, text, name)
        key("Tab")
    settle()
    shot(shots, "speeds-typed")
    next_page("Next showed no ramps page")
    shot(shots, "ramps")
    next_page("Next showed no profiles page")
    shot(shots, "profiles")
    # New Profile, Yes; the speed field takes the keyboard, Tab the distance.
    respond("New Profile brought nothing up", ("n", "Alt_L"))
    respond("Yes brought no profile dialog", ("y", "Alt_L"))
    # The dialog's fields: the profile's name, then the step's speed and its distance below it.
    for speed, distance, last in (("5000", "4000", False), ("12000", "20000", True)):
        fields = text_fields("The profile dialog", 3)
        if not one_above_the_other(fields[1], fields[2]):
            raise RuntimeError("the profile dialog's speed and distance fields are not one above the other: %r" % fields)
        type_over(fields[1], speed, "the step's speed")
        type_over(fields[2], distance, "the step's distance")
        key("Tab")
        if not last:
            respond("Alt+W in the profile dialog changed nothing", ("w", "Alt_L"))
            respond("Yes in the profile dialog changed nothing", ("y", "Alt_L"))
    settle()
    shot(shots, "profile-typed")
    respond("Return did not close the profile dialog", "Return")
    shot(shots, "table")
    next_page("Next showed no completion page")
    shot(shots, "completion")
    finish_wizard(shots, "pulse")
    save_and_exit(process, os.path.join(work, "pulse.pdp"), "PTO0_CTRL", shots, "pulse output")


if __name__ == "__main__":
    run(lambda: run_road(road))
