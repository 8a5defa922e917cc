#!/usr/bin/env python3
"""Program status and chart writes as a user meets them, under Xvfb with real keys and clicks,
against the simulated controller the user starts (its own process on a pseudo-terminal).

Road: the online road's start, station search, program, download and RUN; then View > STL and
View > Ladder (a switch that leaves the code as it was); the status chart: new values typed,
Start Chart Status, Write All and Force of the input typed as 2#1, and stopping chart status
asks for nothing; then Start Program Status with the settings a new installation has (Use
Execution Status ticked) in ladder, statement list and FBD, each looked at: the forced input
passes power. What the controller holds is
read from the peer (SIGUSR1).

Usage: xvfb_status_road.py [--prefer PROGRAM] --plcsim PEER <Plindora> <work folder> <screenshot folder>
"""
import argparse
import os
import shutil
import time

import xvfb_driver as x
from xvfb_driver import exit_program, finish, key, run, type_text
from xvfb_road import OnlineRoad


class StatusRoad(OnlineRoad):
    # Right of the power rail and the stub that leaves it, the editor maximized: the contacts,
    # coils and wires of the first networks.
    ELEMENTS = (330, 205, 1265, 520)

    def dialog_up(self):
        """A window beside the main window (a dialog or a message box) is showing."""
        return any(w[3] < 1200 for w in x.top_windows())

    def view(self, mnemonic):
        """View > STL, Ladder or FBD (each mnemonic is shared with another item of the menu:
        Return chooses the one it lands on)."""
        self.menu("v", mnemonic)
        key("Return")
        time.sleep(2.5)

    def step_switch_languages(self):
        """View > STL, View > Ladder after the download: the code stays as it was."""
        self.view("s")
        self.shot("switched-to-stl")
        self.view("l")
        self.shot("switched-back-to-ladder")

    def status_in(self, view, mnemonic):
        if mnemonic:
            self.view(mnemonic)
        self.debug_item(self.START_PROGRAM_STATUS)
        time.sleep(4)
        if self.dialog_up():
            self.shot("status-%s-asked" % view)
            raise RuntimeError("Start Program Status in %s asked a question (time stamps?)" % view)
        screen = self.shot("default-status-%s" % view)
        self.debug_item(self.START_PROGRAM_STATUS)  # off again
        time.sleep(1.5)
        return screen

    def step_default_status(self):
        """Program status with Use Execution Status ticked, as a new installation has it."""
        ladder = self.status_in("ladder", None)
        flow = ladder.find(self.FLOW, self.ELEMENTS, step=1)
        if len(flow) < 50:
            raise RuntimeError("program status in ladder shows no power flow (%d points)" % len(flow))
        stl = self.status_in("stl", "s")
        # The values are text: their glyphs are smoothed, and how many points keep the pure colour
        # depends on the monospace font the machine has, so near-blue points count too.
        values = stl.find((0, 0, 255), self.EDITOR, tolerance=40, step=1)
        if len(values) < 20:
            raise RuntimeError("program status in STL shows no values (%d points)" % len(values))
        fbd = self.status_in("fbd", "f")
        if len(fbd.find(self.FLOW, self.EDITOR, step=1)) < 20:
            raise RuntimeError("program status in FBD shows no power flow")
        self.view("l")

    def step_chart_writes(self):
        """The status chart: I0.0, T37 and VW2, new values 2#1 and 777; chart status, Write All,
        then Force on I0.0's row."""
        self.write_and_force_in_chart("2#1", ("chart-new-values", "chart-status-running",
                                               "chart-written-and-forced"))
        if self.dialog_up():
            self.shot("chart-box")
            raise RuntimeError("writing and forcing brought up a message")
        self.debug_item(self.START_CHART_STATUS)  # off
        time.sleep(2)
        self.click_navigation(self.NAV_PROGRAM_BLOCK)
        time.sleep(2)
        if self.dialog_up():
            self.shot("chart-stop-box")
            raise RuntimeError("stopping chart status brought up a message")
        self.shot("chart-status-stopped")

    def run(self):
        os.makedirs(self.shots, exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        try:
            for step in (self.step_start, self.step_find_station, self.step_program, self.step_download, self.step_run,
                         self.step_switch_languages, self.step_chart_writes, self.step_default_status):
                print("step:", step.__name__, flush=True)
                step()
            self.give_keyboard()
            exit_program()
            time.sleep(1.5)
            self.answer_boxes()
            finish(self.process, "exit after the status road")
        finally:
            if self.process and self.process.poll() is None:
                self.process.kill()
            self.stop_peer()
        print("status road done")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefer", default="")
    parser.add_argument("--plcsim", default="")
    parser.add_argument("program")
    parser.add_argument("work")
    parser.add_argument("shots")
    args = parser.parse_args()
    program = args.program
    if args.prefer and os.path.exists(args.prefer):
        program = args.prefer
    peer = args.plcsim
    beside = os.path.join(os.path.dirname(program), "PlcSimPeer")
    if os.path.exists(beside):
        peer = beside
    print("program:", program, "peer:", peer, flush=True)
    StatusRoad(program, peer, args.work, args.shots).run()


if __name__ == "__main__":
    run(main)
