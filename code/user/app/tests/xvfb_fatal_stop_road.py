#!/usr/bin/env python3
"""The bottling line online over the cable until its program stops the controller with a fatal
error, then the program ended and started again as its own process, under Xvfb with real keys
and clicks: chart status on the controller that left RUN with the fatal error.

  start, station      the simulated controller (its own process), the Communications dialog's
                      station search
  import ... run      the bottling line (xvfb_bottling_program.py) with two networks more: a jump
                      back to its label while V90.0 is on, which runs until the watchdog ends the
                      scan; its data block and chart, saved, compiled, downloaded and run
  chart_live          chart status shows the controller's values; AIW0, I0.3, I0.2 and I0.7
                      forced from the chart as on the bottling line's road
  fatal               V90.0 written from the chart (Write All): the controller stops with fatal
                      error 14; V90.0 written back to 0 in that STOP; chart status off
  restart             File > Exit; the program started again with the saved project
  chart_again         chart status: the question whether to start the controller is answered
                      RUN; the chart shows the controller's values and no message comes up
                      (twice: stopped and started again)

Usage: xvfb_fatal_stop_road.py [--as-user] [--prefer PROGRAM] [--plcsim PEER]
                               <Plindora> <work folder> <screenshot folder>
"""
import os

import xvfb_bottling_program as bottling
import xvfb_bottling_road
import xvfb_driver as x
from xvfb_driver import key, run
from xvfb_road import run_online_road

StepFailed = xvfb_bottling_road.StepFailed

# The jump back to its label while V90.0 is on.
TRIGGER = ("LBL 2\n", "LD V90.0\nJMP 2\n")


class FatalStopRoad(xvfb_bottling_road.BottlingRoad):
    # The chart's last row, typed again for the trigger.
    TRIGGER_ROW = 12
    # The status bar's fields of the controller's mode and of its fatal error (x, y, width,
    # height).
    MODE_FIELD = (1066, 781, 190, 17)

    def __init__(self, program, peer, work, shots):
        super().__init__(program, peer, work, shots, "cable")

    def shot(self, what):
        self.number += 1
        return x.screenshot(os.path.join(self.shots, "fatal-stop-%02d-%s.png" % (self.number, what)))

    def step_chart_live(self):
        self.chart_status_on()
        self.quiet("chart status")
        # The forces of the bottling line's road, which the controller keeps through its STOP
        # and the program's restart: the analog input, the bottle eye and its check, the skip.
        for row, address in ((0, "AIW0"), (4, "I0.3"), (3, "I0.2"), (8, "I0.7")):
            self.force_row(row, address)
        self.quiet("the forces")
        self.shot("chart-forced")

    def write_trigger(self, value):
        """V90.0's new value typed into the chart's last row, then Write All. (Where the chart's
        AIW0 row still holds its new value, Write All says that an analog input cannot be
        written and that Force is the way: that box is kept in a screenshot and answered.)"""
        self.chart_row(self.TRIGGER_ROW, "V90.0", "Bit", value)
        self.debug_item(self.WRITE_ALL)
        self.at_rest()
        if self.box_up():
            self.shot("write-all-box")
            key("Return")
            self.wait_for(lambda: not self.box_up(), x.WAIT, "the box of Write All did not close")

    def step_fatal(self):
        running = x.Screen(*self.MODE_FIELD)
        self.write_trigger("2#1")
        self.holds(lambda held: held.get("mode") == "STOP", "the controller did not stop with its fatal error")
        # The program's status bar shows the STOP it read from the controller.
        self.screen_shows(lambda screen: screen.differs(running), "the status bar did not show the STOP",
                          region=self.MODE_FIELD)
        self.quiet("the fatal STOP")
        self.shot("fatal-stop")
        self.write_trigger("2#0")
        self.quiet("V90.0 written back in the STOP")
        self.debug_item(self.START_CHART_STATUS)  # off
        self.live = False
        x.settle()
        self.quiet("chart status off")
        self.shot("chart-status-off")

    def step_restart(self):
        self.exit_and_finish("File > Exit after the fatal STOP")
        env = x.environment(self.work)
        env["ZEL_SERIAL_PORT_1"] = self.device
        self.process = x.start(self.program, env, self.first)
        x.settle()
        self.shot("started-again")
        self.quiet("the start with the saved project")

    def step_chart_again(self):
        self.click_navigation(self.NAV_STATUS_CHART)
        x.settle()
        self.maximize_editor()
        for round in (1, 2):
            typed = x.Screen(*self.CHART_VALUES)
            before = self.windows()
            self.debug_item(self.START_CHART_STATUS)
            if round == 1:
                self.wait_for(lambda: self.windows() > before, x.WAIT, "no question whether to start the controller")
                x.settle()
                self.shot("run-question")
                key("Return")  # RUN
                self.wait_for(lambda: self.windows() <= before, x.WAIT, "the question did not close")
                self.holds(lambda held: held.get("mode") == "RUN", "the controller is not in RUN after the question")
            self.live = True
            self.screen_shows(lambda screen: self.box_up() or screen.differs(typed), "chart status shows no values",
                              region=self.CHART_VALUES)
            self.quiet("chart status after the restart (round %d)" % round)
            self.shot("chart-status-again-%d" % round)
            self.debug_item(self.START_CHART_STATUS)  # off
            self.live = False
            x.settle()
            self.quiet("chart status off after the restart (round %d)" % round)

    def steps(self):
        return (self.step_start, self.step_find_station, self.step_import, self.step_data_block, self.step_chart,
                self.step_compile, self.step_download, self.step_run, self.step_chart_live, self.step_fatal,
                self.step_restart, self.step_chart_again)


def main():
    bottling.MAIN = bottling.MAIN + TRIGGER
    run_online_road(FatalStopRoad)


if __name__ == "__main__":
    run(main)
