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
import os
import shutil

import xvfb_driver as x
import xvfb_edit_road
from xvfb_driver import key, run
from xvfb_road import OnlineRoad, run_online_road

StepFailed = xvfb_edit_road.StepFailed


class StatusRoad(OnlineRoad):
    # Right of the power rail and the stub that leaves it, the editor maximized: the contacts,
    # coils and wires of the first networks.
    ELEMENTS = (330, 205, 1265, 520)

    def expect(self, condition, seen):
        if not condition:
            self.shot("failed")
            raise StepFailed(seen)

    def expect_soon(self, condition, seen):
        """Polls the condition until it holds, at most x.WAIT seconds; gives back what it gave."""
        result = None

        def holds():
            nonlocal result
            result = condition()
            return result

        try:
            x.wait_until(holds, x.WAIT, seen)
        except RuntimeError:
            self.shot("timeout")
            raise StepFailed("%s (waited %d s)" % (seen, x.WAIT))
        return result

    def dialog_up(self):
        """A window beside the main window (a dialog or a message box) is showing."""
        return any(w[3] < 1200 for w in x.top_windows())

    def view(self, mnemonic):
        """View > STL, Ladder or FBD (each mnemonic is shared with another item of the menu:
        Return chooses the one it lands on): waits until the editor shows the other language."""
        before = x.Screen()
        self.menu("v", mnemonic)
        key("Return")
        self.screen_shows(lambda screen: screen.differs(before, self.EDITOR), "View did not switch the editor")
        x.settle()

    def step_switch_languages(self):
        """View > STL, View > Ladder after the download: the code stays as it was."""
        self.view("s")
        self.shot("switched-to-stl")
        self.view("l")
        self.shot("switched-back-to-ladder")

    def status_in(self, view, mnemonic, ink, what):
        """Start Program Status in a language: waits until the editor shows at least that much
        blue (Screen.blue_ink: the power flow, or the values as text, however the machine's
        fonts smooth them), then stops status again and waits until the blue is gone."""
        if mnemonic:
            self.view(mnemonic)
        self.debug_item(self.START_PROGRAM_STATUS)
        shown = lambda screen: screen.blue_ink(self.EDITOR) >= ink
        screen = self.screen_shows(lambda screen: self.dialog_up() or shown(screen), what)
        if self.dialog_up():
            self.shot("status-%s-asked" % view)
            raise RuntimeError("Start Program Status in %s asked a question (time stamps?)" % view)
        # No wait for the screen at rest here: the timer's value goes on changing while status
        # runs.
        self.shot("default-status-%s" % view)
        self.debug_item(self.START_PROGRAM_STATUS)  # off again
        self.screen_shows(lambda screen: not shown(screen), "program status in %s did not stop" % view)
        return screen

    def step_default_status(self):
        """Program status with Use Execution Status ticked, as a new installation has it."""
        # The ladder's power flow: the contacts and wires of the first networks in the power-flow
        # colour (some 2,800 points' worth).
        self.status_in("ladder", None, 200, "program status in ladder shows no power flow")
        # The values of the statement list's status columns ("ON", "+100", "1") in blue text:
        # some 250 points' worth of blue, however the machine smooths its glyphs.
        self.status_in("stl", "s", 60, "program status in STL shows no values")
        # The function block diagram's power flow (some 400 points' worth).
        self.status_in("fbd", "f", 100, "program status in FBD shows no power flow")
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
        x.settle()
        self.click_navigation(self.NAV_PROGRAM_BLOCK)
        x.settle()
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
            self.exit_and_finish("exit after the status road")
        finally:
            self.end_all()
        print("status road done")


def main():
    run_online_road(StatusRoad)


if __name__ == "__main__":
    run(main)
