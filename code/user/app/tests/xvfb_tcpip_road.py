#!/usr/bin/env python3
"""The program reaching the simulated controller over TCP/IP from the program alone, as a user
does it under Xvfb with real keys and clicks: the simulated controller is started as the
README says and the program with the port it printed (ZEL_TCPIP_PORT), no serial port given.

Road: Set Dv/PC Interface from the navigation bar, the interface "TCP/IP" clicked in its list
and OK; the Communications dialog shows the TCP/IP fields, the IP address 127.0.0.1 typed and
OK; a program with a TON timer and a data block typed and saved; File > Download; PLC > RUN;
the status chart's Write All and Force while chart status runs; STOP; File > New and an upload
into the new project, which brings the program back and compares equal with the controller. What the controller behind the TCP/IP link
holds is read from the peer (SIGUSR2).

Usage: xvfb_tcpip_road.py [--prefer PROGRAM] --plcsim PEER <Plindora> <work folder> <screenshot folder>
"""
import os
import re
import shutil
import signal
import subprocess

import xvfb_driver as x
from xvfb_driver import environment, key, run, start, type_text
from xvfb_road import OnlineRoad, run_online_road


class TcpIpRoad(OnlineRoad):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.port = None

    def start_peer(self):
        if not self.peer or not os.path.exists(self.peer):
            raise RuntimeError("no simulated controller to start (%s)" % self.peer)
        self.sim = x.user_popen([self.peer, "--timeout", "900"], stdout=subprocess.PIPE, text=True)
        lines = []
        while len(lines) < 7:
            line = self.sim.stdout.readline()
            if not line:
                break
            lines.append(line)
            found = re.search(r"TCP/IP: address 127\.0\.0\.1 port (\d+)", line)
            if found:
                self.port = found.group(1)
        if not self.port:
            raise RuntimeError("the simulated controller printed no TCP/IP port:\n" + "".join(lines))
        print("simulated controller on TCP/IP port", self.port, flush=True)

    def blocks(self):
        """What the controller behind the TCP/IP link holds (the peer's SIGUSR2)."""
        self.sim.send_signal(signal.SIGUSR2)
        held = {}
        while True:
            line = self.sim.stdout.readline()
            if not line or line.startswith("end of blocks"):
                break
            found = re.match(r"block (\S) (\d+) size (\d+) digest (\S+)", line)
            if found:
                held["%s %s" % (found.group(1), found.group(2))] = (int(found.group(3)), found.group(4))
            elif line.startswith(("mode ", "forced ", "v ")):
                name, _, value = line.strip().partition(" ")
                held[name] = value
        return held

    def shot(self, what):
        self.number += 1
        return x.screenshot(os.path.join(self.shots, "tcpip-road-%02d-%s.png" % (self.number, what)))

    def dialog_up(self):
        """A window beside the main window (a dialog or a message box) is showing."""
        return any(w[3] < 1200 for w in x.top_windows())

    def step_start(self):
        self.start_peer()
        env = environment(self.work)
        env["ZEL_TCPIP_PORT"] = self.port
        env.pop("ZEL_SERIAL_PORT_1", None)
        self.process = start(self.program, env, *self.project_to_open())
        self.shot("started")

    # The navigation bar's View group, scrolled to its end: Set Dv/PC Interface is its last
    # entry; its scroll arrows.
    NAV_SET_INTERFACE = (58, 486)
    NAV_SCROLL_DOWN = (251, 517)
    NAV_SCROLL_UP = (251, 345)
    # Set Dv/PC Interface (relative to the dialog): the row "TCP/IP" of the interfaces under
    # the cable's, and OK.
    INTERFACE_TCPIP = (33, 120)
    INTERFACE_OK = (291, 307)
    # The Communications dialog in TCP/IP mode (relative to it): the remote IP address and OK.
    COMMS_ADDRESS = (164, 193)
    COMMS_OK = (484, 328)

    def dialog(self, what):
        """The dialog in front, as (window, x, y, width, height)."""
        found = [w for w in x.top_windows() if w[3] < 1200]
        if not found:
            self.shot("no-dialog")
            raise RuntimeError(what + " did not open")
        print(what, "at", found[-1][1:], flush=True)
        return found[-1]

    def scroll_navigation(self, arrow):
        """The navigation bar scrolled to its end (or its top): its arrow clicked twenty times in
        a row, as fast as a user clicks (a scroll arrow takes the toolkit's double click for two
        clicks: no pause is needed between them)."""
        x.move(*arrow)
        for _ in range(20):
            x.button(1, True)
            x.button(1, False)
        x.settle()

    def step_interface(self):
        """Set Dv/PC Interface from the navigation bar (scrolled to its last entry): the
        interface TCP/IP clicked in the list, then OK."""
        self.scroll_navigation(self.NAV_SCROLL_DOWN)
        windows = self.windows()
        x.click(*self.NAV_SET_INTERFACE)
        self.opened(windows, "Set Dv/PC Interface")
        _, left, top, _, _ = self.dialog("Set Dv/PC Interface")
        self.shot("set-interface")
        x.click(left + self.INTERFACE_TCPIP[0], top + self.INTERFACE_TCPIP[1])
        # The TCP/IP row is the selected one now, not the cable's.
        row = (left + 12, top + self.INTERFACE_TCPIP[1] - 5, left + 300, top + self.INTERFACE_TCPIP[1] + 5)
        self.screen_shows(lambda screen: screen.bounds(self.HIGHLIGHT, row, tolerance=14) is not None,
                          "the click did not select the interface TCP/IP")
        x.settle()
        self.shot("tcpip-chosen")
        x.click(left + self.INTERFACE_OK[0], top + self.INTERFACE_OK[1])
        self.closed(windows, "Set Dv/PC Interface after OK")
        self.scroll_navigation(self.NAV_SCROLL_UP)
        self.alive("Set Dv/PC Interface")

    def step_address(self):
        """The Communications dialog in TCP/IP mode: the IP address typed, then OK."""
        windows = self.windows()
        self.menu("t", "m")
        self.opened(windows, "the Communications dialog")
        _, left, top, _, _ = self.dialog("Communications")
        self.shot("communications")
        x.click(left + self.COMMS_ADDRESS[0], top + self.COMMS_ADDRESS[1])
        key("a", "Control_L")
        type_text("127.0.0.1")
        x.settle()
        self.shot("address-typed")
        x.click(left + self.COMMS_OK[0], top + self.COMMS_OK[1])
        self.closed(windows, "the Communications dialog after OK")

    def step_chart_off(self):
        """Chart status stopped from the Debug menu, with no message; the program editor is
        brought to the front."""
        self.debug_item(self.START_CHART_STATUS)
        x.settle()
        if self.dialog_up():
            self.shot("chart-stop-box")
            raise RuntimeError("stopping chart status brought up a message")
        # The program editor in front again, where the upload shows what it brings.
        self.click_navigation(self.NAV_PROGRAM_BLOCK)
        x.settle()

    def run(self):
        os.makedirs(self.shots, exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        try:
            for step in (self.step_start, self.step_interface, self.step_address, self.step_program,
                         self.step_download, self.step_run, self.step_chart_status, self.step_chart_off, self.step_stop,
                         self.step_upload, self.step_compare):
                print("step:", step.__name__, flush=True)
                step()
            self.exit_and_finish("exit after the TCP/IP road")
        finally:
            self.end_all()
        print("TCP/IP road done")


def main():
    run_online_road(TcpIpRoad)


if __name__ == "__main__":
    run(main)
