#!/usr/bin/env python3
"""The Ethernet module wizard as a user runs it in the real program under Xvfb: Tools >
Ethernet Wizard, Next, the PLC type chosen when the wizard asks for one, the position page
(module 0), the module's IP address and command byte
typed, Next through the checksum and V-memory pages, Finish and Yes to the question; the project
saved under a typed name then holds the module's control subroutine. Screenshots of each page
and of the program afterwards are saved as PNG files.

Usage: xvfb_ethernet_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import sys

from xvfb_driver import (click, gone, key, menu, new_window, next_page, respond, run, screenshot, settle, type_text,
                         window_ids)
from xvfb_wizard_steps import finish_wizard, save_and_exit, start_road


def main():
    program, work, shots = sys.argv[1:4]
    process = start_road(program, work, shots)
    before = window_ids()
    menu("t", "e")
    new_window(before, "Tools > Ethernet Wizard did not open")
    screenshot(os.path.join(shots, "wizard-ethernet-introduction.png"))
    # Next compiles the project; the fresh project's controller takes no expansion module, so
    # the wizard asks for a PLC type: Yes opens the PLC type dialog, where the type is chosen
    # in its list and taken with Return; then the module position shows.
    before = window_ids()
    key("n", "Alt_L")
    new_window(before, "Next in the Ethernet wizard did not ask for a PLC type")
    screenshot(os.path.join(shots, "wizard-ethernet-plc-question.png"))
    before = window_ids()
    key("y", "Alt_L")
    types = new_window(before, "Yes did not open the PLC type dialog")
    # The list of types starts with the keyboard: End chooses its last type, CPU M4X.
    respond("End in the PLC type list changed nothing", "End")
    screenshot(os.path.join(shots, "wizard-ethernet-plc-type.png"))
    key("Return")
    gone(types, "the PLC type dialog did not close on Return")
    # A click on the wizard's page gives it the keyboard back after the PLC type dialog.
    click(500, 200)
    settle()
    screenshot(os.path.join(shots, "wizard-ethernet-position.png"))
    next_page("Next showed no address page")
    # The address page starts in the IP address field.
    type_text("192.168.1.10")
    settle()
    screenshot(os.path.join(shots, "wizard-ethernet-address.png"))
    next_page("Next showed no connection-count page")
    # The connection-count page starts in the command byte, its text selected.
    type_text("2")
    settle()
    screenshot(os.path.join(shots, "wizard-ethernet-connections.png"))
    for page in ["crc", "table", "completion"]:
        next_page("Next showed no Ethernet wizard page %s" % page)
        screenshot(os.path.join(shots, "wizard-ethernet-%s.png" % page))
    finish_wizard(shots, "ethernet")
    save_and_exit(process, os.path.join(work, "ethernet.pdp"), "ETH0_CTRL", shots, "ethernet")


if __name__ == "__main__":
    run(main)
