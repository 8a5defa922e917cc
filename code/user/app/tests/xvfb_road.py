#!/usr/bin/env python3
"""The main program as a user meets it, under Xvfb: the real Plindora process is started,
driven with key presses through the X test extension, and its screen saved as PNG files.

Road: start without a project, Save (a new project asks for a name: typed into the file
dialog), exit; start with that project's path, Compile All, screenshot, Save, Close, open it
again from the recent-file list, screenshot, exit. Every run of the program must end with 0.

Online road (with --plcsim): the simulated controller is started as the README says (it
prints its pseudo-terminal) and the program with that device as its first serial port. The
Communications dialog finds the station; a program with a TON timer and a data block are
typed, saved and downloaded; the controller goes to RUN; program status shows the power flow
in the ladder network and the timer's value; chart status writes and forces values; STOP; an
upload into a new project compares equal with the controller; a second download of a changed
project is cancelled and the controller still holds the first; print preview shows pages;
Print writes the whole project to a PDF file in which the data block's lines stand on pages
of their own (pdftotext). The controller's blocks are read from the peer itself (SIGUSR1).

With --as-user (the driver running as root) the program, its connection host and the
simulated controller run as an ordinary user (nobody) with nothing made for them beforehand:
settings in the XDG folders of the work folder over a read-only machine settings folder; the
road checks that the files the program wrote are that user's.

Usage: xvfb_road.py [--prefer PROGRAM] [--plcsim PEER] [--only online] [--online-until STEP]
                    [--as-user] <Plindora> <work folder> <screenshot folder>
       --prefer runs PROGRAM (the release build) when it exists; the simulated controller beside
       it is then preferred to PEER too.
"""
import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import time

import xvfb_driver as x
from xvfb_driver import environment, exit_program, finish, key, run, save_under, screenshot, start, type_text


def files_road(program, work, shots):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    env = environment(work)
    project = os.path.join(work, "line3.pdp")

    # 1. A new project, saved under a typed name.
    process = start(program, env)
    try:
        save_under(project, lambda: key("s", "Control_L"))
    except RuntimeError:
        screenshot(os.path.join(shots, "plindora-save-failed.png"))
        raise
    exit_program()
    finish(process, "exit after Save As")

    # 2. Start with the project's path; Compile All; Save; Close; reopen from the recent list.
    # The keys go to the program in their order, each menu opened by the key before; the
    # screenshots wait for the screen at rest (nothing is checked on them: every run of the
    # program must end with 0).
    process = start(program, env, project)
    x.menu("p", "a")
    x.settle()
    screenshot(os.path.join(shots, "plindora-compile-all.png"))
    key("s", "Control_L")
    x.menu("f", "c")
    x.settle()
    screenshot(os.path.join(shots, "plindora-closed.png"))
    x.menu("f", "1")
    x.settle()
    screenshot(os.path.join(shots, "plindora-reopened.png"))
    exit_program()
    finish(process, "exit after reopening")
    print("files road done")



def refused_folder_road(program, work, shots):
    """As the ordinary user whose runtime folder another user (root) made first: the program
    starts without its connection host, the output window names the folder and why it was
    refused, and PLC > Information's message says that the host cannot start (never an
    internal error). The debug output, asked for on stderr as a developer asks for it, keeps the
    host's trace line with the same reason."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    env = environment(work)
    env["ZEL_DEBUG_OUTPUT"] = "-"
    folder = os.path.join(work, "run", "zelkor")
    os.makedirs(folder)
    os.chmod(folder, 0o700)  # the driver's own, as root left it
    with open(os.path.join(work, "stderr.txt"), "w") as errors:
        process = start(program, env, stderr=errors)
        screenshot(os.path.join(shots, "refused-folder-started.png"))
        # The output window's Copy All (the first item of its right-click menu), read from the
        # clipboard once it holds the output window's text.
        before = x.Screen()
        x.right_click(300, 680)
        x.wait_screen(lambda screen: x.changed_points(screen, before) > 200, "right click in the output window: no menu")
        x.settle()
        key("Down")
        key("Return")
        copied = ""

        def named():
            nonlocal copied
            copied = x.clipboard_text() or ""
            return folder in copied and "another user" in copied

        try:
            x.wait_until(named, x.WAIT, "the output window names the refused runtime folder")
        except RuntimeError:
            raise RuntimeError("the output window does not name the refused runtime folder: %r" % copied)
        print("output window:", copied.strip(), flush=True)
        x.click(500, 789)
        x.settle()
        x.menu("p", "i")
        small = lambda: [w for w in x.top_windows() if w[4] < 250]
        try:
            x.wait_until(small, x.WAIT, "PLC > Information showed no message")
        finally:
            x.settle()
            screenshot(os.path.join(shots, "refused-folder-information.png"))
        # Each box closed with Return, until none is left.
        for _ in range(4):
            boxes = len(x.top_windows())
            if not small():
                break
            key("Return")
            x.wait_until(lambda: len(x.top_windows()) < boxes, x.WAIT, "the message box did not close on Return")
            x.settle()
        exit_program()
        finish(process, "exit with a refused runtime folder")
    with open(os.path.join(work, "stderr.txt")) as errors:
        trace = errors.read()
    if "0x80040F01" not in trace or folder not in trace:
        raise RuntimeError("the host's trace line does not give the reason:\n" + trace[-2000:])
    if "Throw!!!!" in trace:
        raise RuntimeError("the model's trace reached the terminal without being asked for")
    print("refused folder road done", flush=True)


class OnlineRoad:
    """The program against the simulated controller on the serial cable, at 1280x800 with the
    main window filling the screen (the driver gives it the screen: there is no window
    manager). Dialogs come up in the middle of the main window, where their buttons are
    clicked; what the program did is read from the peer and from the files it writes."""

    STATUS_BAR = (500, 789)
    EDITOR = (270, 205, 1265, 520)        # the program editor's networks, the editor maximized
    EDITOR_SCROLL_BAR = (1265, 205, 15, 317)  # its vertical scroll bar, as x, y, width, height
    BAR = (202, 202, 202)                 # the grey of the comment bars
    HIGHLIGHT = (48, 141, 200)            # a selected list row
    FLOW = (0, 0, 255)                    # the power-flow colour of program status
    DEBUG_MENU = (198, 8)                 # Debug on the menu bar, the editor maximized
    # Items of the Debug menu (its check items have no mnemonic of their own).
    START_PROGRAM_STATUS = (265, 73)
    START_CHART_STATUS = (265, 95)
    USE_EXECUTION_STATUS = (265, 139)
    WRITE_ALL = (228, 183)
    FORCE = (224, 205)
    PLC_MENU = (153, 8)
    # The Compare dialog: Begin, Close, the result lines of program, data and system block, and
    # the green of "No differences were found.".
    COMPARE_BEGIN = (754, 460)
    COMPARE_CLOSE = (840, 460)
    COMPARE_ROWS = (308, 336, 364)
    SAME_TEXT = (34, 188, 34)
    # Above the TON box of the first network, the editor maximized: the timer's value, with the
    # program's comment bar at the editor's top (y 284) or scrolled past it (y 253).
    TIMER_VALUE = (440, 240, 640, 292)
    # The status chart's first rows (x, y, width, height), the chart filling the editor's place.
    CHART_VALUES = (270, 120, 500, 100)
    # How much power-flow blue (Screen.blue_ink) program status shows at the least: a contact
    # and its wires in the power-flow colour, far above what the editor shows without status.
    FLOW_INK = 100
    # Entries of the navigation bar's View group, by their place in its list (Program Block
    # first); the list itself is found on the screen by its grey.
    NAV_PROGRAM_BLOCK = 0
    NAV_STATUS_CHART = 2
    NAV_GREY = (159, 159, 159)
    NAV_PITCH = 64                        # a large icon's row: its picture with its caption below

    def __init__(self, program, peer, work, shots, until=""):
        self.program, self.peer, self.work, self.shots = program, peer, work, shots
        self.until = until
        self.number = 0
        self.sim = None
        self.process = None
        self.device = None
        self.first = os.path.join(work, "pump.pdp")
        self.second = os.path.join(work, "pump2.pdp")
        self.pdf = os.path.join(work, "pump.pdf")
        self.timings = {}

    # The peer.

    def start_peer(self):
        if not self.peer or not os.path.exists(self.peer):
            raise RuntimeError("no simulated controller to start (%s)" % self.peer)
        # Each answer 30 ms late: a download takes long enough for its Cancel to be pressed.
        self.sim = x.user_popen([self.peer, "--timeout", "900", "--delay-ms", "30"], stdout=subprocess.PIPE,
                                text=True)
        lines = []
        while len(lines) < 7:
            line = self.sim.stdout.readline()
            if not line:
                break
            lines.append(line)
            found = re.search(r"Serial: device (/dev/\S+)", line)
            if found:
                self.device = found.group(1)
        if not self.device:
            raise RuntimeError("the simulated controller printed no device:\n" + "".join(lines))
        print("simulated controller on", self.device, flush=True)

    def blocks(self):
        """The blocks the controller holds, {"8 1": digest, ...}, and its mode under "mode"."""
        self.sim.send_signal(signal.SIGUSR1)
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

    def stop_peer(self):
        if self.sim and self.sim.poll() is None:
            self.sim.terminate()
            self.sim.wait(timeout=20)

    def holds(self, condition, what):
        """Reads the controller's blocks (SIGUSR1) until they meet the condition: what the program
        sent reaches the controller some time after the click, later on a busy machine. Gives
        back the last reading."""
        held = {}

        def read():
            held.clear()
            held.update(self.blocks())
            return condition(held)

        try:
            self.wait_for(read, x.WAIT, what)
        except RuntimeError:
            raise RuntimeError("%s: the controller holds %s" % (what, held))
        return held

    def end_all(self):
        """Ends what the road started and is still running: the program, and after a failure
        the connection host it started (which would otherwise outlive the road's X server and
        report the display gone), and the simulated controller."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        x.end_programs_of(self.work)
        self.stop_peer()

    # Screens and keys.

    def shot(self, what):
        self.number += 1
        return screenshot(os.path.join(self.shots, "online-road-%02d-%s.png" % (self.number, what)))

    def alive(self, what):
        if self.process.poll() is not None:
            raise RuntimeError("%s: the program is gone (ended with %d)" % (what, self.process.returncode))

    def give_keyboard(self):
        x.click(*self.STATUS_BAR)

    def menu(self, *mnemonics):
        self.give_keyboard()
        x.menu(*mnemonics)

    def debug_item(self, item):
        """Debug > an item, by clicks: the item is clicked once the menu shows (a click that
        comes before the menu is up lands on the window behind it and closes the menu), and the
        menu is waited for as it goes."""
        self.give_keyboard()
        top = (0, 0, x.WIDTH, 240)  # the menu bar and the menu under it, as x, y, width, height
        before = x.Screen(*top)
        x.click(*self.DEBUG_MENU)
        opened = self.screen_shows(lambda screen: x.changed_points(screen, before) > 200, "the Debug menu did not open",
                                   region=top)
        x.click(*item)
        self.screen_shows(lambda screen: x.changed_points(screen, opened) > 200,
                          "the Debug menu did not close after its item", region=top)

    def wait_for(self, condition, seconds, what):
        try:
            return x.wait_until(condition, seconds, what)
        except RuntimeError:
            self.shot("timeout")
            raise

    def windows(self):
        return len(x.top_windows())

    def opened(self, before, what):
        """Waits until a window more than before shows (a dialog or a message box), and until it
        has drawn itself."""
        self.wait_for(lambda: self.windows() > before, x.WAIT, what + " did not open")
        x.settle()

    def closed(self, before, what):
        """Waits until the windows that came after before are gone."""
        self.wait_for(lambda: self.windows() <= before, x.WAIT, what + " did not close")
        x.settle()

    def screen_shows(self, condition, what, region=None):
        """Reads the screen until it meets the condition; a screenshot when it does not."""
        try:
            return x.wait_screen(condition, what, region=region)
        except RuntimeError:
            self.shot("timeout")
            raise

    def confirm(self, answer="Return"):
        """Waits for the message box that the last command brings up, answers it with a key and
        waits until it is gone."""
        before = self.windows()
        self.wait_for(lambda: self.windows() > before or any(w[4] < 250 for w in x.top_windows()), x.WAIT,
                      "no message box to answer")
        x.settle()
        boxes = self.windows()
        key(answer)
        self.wait_for(lambda: self.windows() < boxes, x.WAIT, "the message box did not close")

    def comment_bars(self):
        """The grey comment bars of the editor, top to bottom, as (top, bottom)."""
        screen = x.Screen()
        bars = []
        y = self.EDITOR[1]
        while y < self.EDITOR[3]:
            if screen.pixel(600, y) == self.BAR:
                top = y
                while y < self.EDITOR[3] and screen.pixel(600, y) == self.BAR:
                    y += 1
                bars.append((top, y))
            y += 1
        return bars

    def save_as(self, path, first=False):
        """Save As with the name typed into the file dialog (a new project's Save asks for it)."""
        if first:
            self.give_keyboard()
        try:
            x.save_under(path, (lambda: key("s", "Control_L")) if first else (lambda: self.menu("f", "a")))
        except RuntimeError:
            self.shot("save-failed")
            raise

    def navigation_item(self, index):
        """The middle of an entry's picture in the navigation bar's open group: the bar's list
        is the grey column at the left whose top stands above the first entry; each entry takes
        one row of the large icons' grid (the list scrolled to its top, as it stays)."""
        screen = x.Screen(0, 0, 300, x.HEIGHT)
        top = None
        y = 60
        while y < x.HEIGHT - 100:
            if screen.pixel(150, y) == self.NAV_GREY and all(screen.pixel(150, y + d) == self.NAV_GREY
                                                              for d in range(0, 100, 10)):
                top = y
                break
            y += 1
        if top is None:
            self.shot("no-navigation-bar")
            raise RuntimeError("no navigation bar list to be seen at the left")
        return 40, top + 28 + self.NAV_PITCH * index

    def click_navigation(self, index):
        x.click(*self.navigation_item(index))

    def maximize_editor(self):
        """Maximizes the active editor window by its maximize button, the middle one of the
        three at the right end of its blue title bar (the first blue row below the tool bars)."""
        screen = x.Screen()
        blue = lambda c: c[2] > 150 and c[0] < 120
        title = next((y for y in range(40, 320) if blue(screen.pixel(760, y))), None)
        if title is None:
            self.shot("no-editor-title")
            raise RuntimeError("no editor window's title bar to maximize")
        right = max(px for px in range(760, x.WIDTH) if blue(screen.pixel(px, title + 8)))
        x.click(right - 34, title + 8)
        x.settle()

    # The steps.

    def project_to_open(self):
        """The command line's project of the road's start: none, a new project."""
        return ()

    def step_start(self):
        self.start_peer()
        env = environment(self.work)
        env["ZEL_SERIAL_PORT_1"] = self.device
        self.process = start(self.program, env, *self.project_to_open())
        self.shot("started")

    def step_find_station(self):
        before = self.windows()
        self.menu("t", "m")
        self.opened(before, "the Communications dialog")
        self.shot("communications")
        # The station list's last row, "Double-click to refresh", under the cable's row.
        x.double_click(720, 230)
        # The station found is selected while the search's progress dialog is still up (the
        # dialog is modal: a click on OK then is lost), so the list is read once that is gone.
        self.wait_for(lambda: self.windows() == before + 1 and
                      x.Screen().bounds(self.HIGHLIGHT, (655, 186, 930, 500), tolerance=14) is not None,
                      x.WAIT, "the station search selected no station in the list")
        x.settle()
        self.shot("station-found")
        self.press_ok(before, (804, 522), "the Communications dialog")
        self.alive("Communications")

    def press_ok(self, before, ok, what):
        """Clicks a dialog's OK and waits until the dialog is gone. A click that a busy machine
        loses (the dialog still the only window over the main window, long after the click) is
        given again; never while another window (a message box) stands over the dialog."""
        clicked = [0.0]

        def closed():
            if self.windows() <= before:
                return True
            if self.windows() == before + 1 and time.time() - clicked[0] > 30:
                x.click(*ok)
                clicked[0] = time.time()
            return False

        try:
            x.wait_until(closed, x.WAIT, "")
        except RuntimeError:
            self.shot("timeout")
            above = " (a message box stands over it)" if self.windows() > before + 1 else ""
            raise RuntimeError("waited %d s: %s did not close%s" % (x.WAIT, what, above))
        x.settle()

    def step_program(self):
        self.menu("v", "s")
        key("Return")
        x.settle()
        self.maximize_editor()
        bars = self.comment_bars()
        if len(bars) < 3:
            self.shot("no-networks")
            raise RuntimeError("the STL editor shows no networks (%d comment bars)" % len(bars))
        x.click(400, bars[1][1] + 20)
        type_text("LD I0.0\nTON T37, +100\n")
        x.settle()
        bars = self.comment_bars()
        x.click(400, bars[2][1] + 20)
        type_text("LD T37\n= Q0.0\n")
        x.settle()
        self.shot("program-typed")
        # The data block: two values, typed under its heading comments.
        self.menu("v", "c", "d")
        x.settle()
        x.click(600, 300)
        key("End", "Control_L")
        type_text("\nVB0 12 //Pump speed\nVW2 3456 //Pump delay\n")
        x.settle()
        self.shot("data-block-typed")
        self.menu("v", "c", "p")
        x.settle()
        self.menu("v", "l")
        key("Return")
        x.settle()
        self.save_as(self.first, first=True)
        self.shot("ladder-saved")

    def download(self, cancel=False):
        windows = self.windows()
        self.menu("f", "d")
        self.opened(windows, "the Download dialog")
        self.shot("download-dialog" + ("-to-cancel" if cancel else ""))
        started = time.time()
        x.click(701, 353)  # Download
        if cancel:
            # Cancel as soon as it is enabled (while the system block goes): pressed again and
            # again while the dialog is up, since a busy machine hands the program the clicks
            # late or all at once before the button is enabled.
            x.wait_until(lambda: self.windows() <= windows or x.click(787, 353), x.WAIT,
                         "the Download dialog did not close at its Cancel", every=0.05)
            self.closed(windows, "the cancelled Download dialog")
            self.shot("download-cancelled")
        else:
            # The dialog closes by itself once the download went through (its option "Close
            # the dialog on success").
            self.closed(windows, "the Download dialog")
            self.shot("downloaded")
        self.alive("download")
        return time.time() - started

    def step_download(self):
        self.download()
        held = self.holds(lambda held: "8 1" in held, "the controller holds no program after the download")
        print("controller after the download:", held, flush=True)
        self.downloaded = held
        if x.as_user:
            self.check_users_files()

    def check_users_files(self):
        """As the ordinary user: the project, the settings and the connection host's socket are
        that user's, the settings in the XDG config folder, and the machine's file untouched."""
        config = os.path.join(self.work, "config", "zelkor")
        # The host's socket is named after the settings it was started with (the serial port).
        sockets = glob.glob(os.path.join(self.work, "run", "zelkor", "l8-*.sock"))
        socket = sockets[0] if sockets else os.path.join(self.work, "run", "zelkor", "Linkeighthost.sock")
        for path in (self.first, os.path.join(config, "user.reg"), os.path.join(config, "machine.reg"),
                     os.path.join(config, "classes.reg"), socket):
            if not os.path.exists(path):
                raise RuntimeError("as the ordinary user the program wrote no %s" % path)
            if os.stat(path).st_uid != x.ORDINARY_USER[0]:
                raise RuntimeError("%s belongs to uid %d, not the ordinary user" % (path, os.stat(path).st_uid))
        system = os.path.join(self.work, "system", "machine.reg")
        with open(system) as hive:
            if hive.read() != "ZELKOR-REGISTRY 1\nkey \"\"\nend\n":
                raise RuntimeError("the machine's settings file was changed")
        print("as the ordinary user: project, settings (%s) and host socket are uid %d's" %
              (config, x.ORDINARY_USER[0]), flush=True)

    def step_run(self):
        self.menu("p", "r")
        self.confirm()  # Yes
        self.holds(lambda held: held.get("mode") == "RUN", "the controller is not in RUN after PLC > RUN")

    def write_and_force_in_chart(self, input_value, shots):
        """The status chart from the navigation bar: I0.0, T37 and VW2 read from the controller,
        the new values input_value for I0.0 and 777 for VW2; chart status, Write All, then Force
        on I0.0's row. Checks that the controller holds 777 in VW2 and a forced value; shots
        names the pictures of the typed chart, of status and of the written chart."""
        self.click_navigation(self.NAV_STATUS_CHART)
        x.settle()
        for row, address in enumerate(("I0.0", "T37", "VW2")):
            x.click(317, 131 + 20 * row)
            type_text(address + "\n")
            x.settle()
        # The new values, typed before status starts, in the New Value column (x 673 to 822: the
        # chart keeps its columns where they are when status starts and stops).
        for row, value in ((0, input_value), (2, "777")):
            x.click(747, 131 + 20 * row)
            type_text(value + "\n")
            x.settle()
        self.shot(shots[0])
        typed = x.Screen(*self.CHART_VALUES)
        self.debug_item(self.START_CHART_STATUS)
        # Chart status shows the controller's values in the Current Value column.
        self.screen_shows(lambda screen: screen.differs(typed), "chart status shows no values",
                          region=self.CHART_VALUES)
        x.settle()
        self.shot(shots[1])
        self.debug_item(self.WRITE_ALL)
        self.holds(lambda held: held.get("v", "")[6:11] == "03 09", "Write All did not put 777 into VW2")
        # I0.0's address cell (x = 330 lies in the address column at either width), then Force.
        x.click(330, 131)
        self.debug_item(self.FORCE)
        held = self.holds(lambda held: held.get("forced", "0") != "0",
                          "Force with %s left no value forced in the controller" % input_value)
        print("controller after write and force:", held, flush=True)
        x.settle()
        self.shot(shots[2])

    def step_chart_status(self):
        """VW2 written (Write All) and I0.0 forced on (Force) from the status chart."""
        self.write_and_force_in_chart("1", ("chart-typed", "chart-status", "chart-written-and-forced"))

    def step_program_status(self):
        """Program status in the ladder editor: the contact of the forced input I0.0 is drawn in
        the power-flow colour."""
        self.click_navigation(self.NAV_PROGRAM_BLOCK)
        x.settle()
        self.debug_item(self.USE_EXECUTION_STATUS)  # plain program status: the power flow of the last scan
        self.debug_item(self.START_PROGRAM_STATUS)
        self.screen_shows(lambda screen: screen.blue_ink(self.EDITOR) >= self.FLOW_INK,
                          "program status shows no power flow in the ladder network")
        screen = self.shot("program-status")
        # The timer's current value stands above the TON box ("+197=T37") and goes on rising.
        self.screen_shows(lambda later: later.differs(screen, self.TIMER_VALUE),
                          "program status shows no changing value above the timer box")
        self.shot("program-status-timer")
        self.debug_item(self.START_PROGRAM_STATUS)  # off again
        # Chart status runs on behind the program editor: stopped from the Debug menu (while it
        # runs, printing and the project's commands are off).
        self.debug_item(self.START_CHART_STATUS)

    def step_stop(self):
        self.menu("p", "s")
        self.confirm()  # Yes
        self.holds(lambda held: held.get("mode") == "STOP", "the controller is not in STOP after PLC > STOP")

    def exit_and_finish(self, what):
        """File > Exit, the box that asks to save the changes answered No whenever it shows, and
        the program ends with 0."""
        self.give_keyboard()
        exit_program()
        small = lambda: [w for w in x.top_windows() if w[4] < 150]

        def ended():
            boxes = small()
            if self.process.poll() is None and boxes:
                x.settle()
                self.shot("box")
                key("n")
                self.wait_for(lambda: self.process.poll() is not None or len(small()) < len(boxes), x.WAIT,
                              "the message box at the exit did not close")
            return self.process.poll() is not None

        try:
            x.wait_until(ended, x.WAIT, "")
        except RuntimeError:
            pass  # finish() says that the program did not end
        finish(self.process, what)

    def answer_boxes(self, answer="n"):
        """Answers the message boxes that are up (small windows beside the main window) with a
        key: "n" is No to "The project has changed. Do you want to save the changes?"."""
        answered = 0
        x.settle()
        for _ in range(5):
            boxes = [w for w in x.top_windows() if w[4] < 150]
            if not boxes:
                break
            self.shot("box")
            key(answer)
            answered += 1
            self.wait_for(lambda: len([w for w in x.top_windows() if w[4] < 150]) < len(boxes), x.WAIT,
                          "the message box did not close")
            x.settle()
        return answered

    def step_upload(self):
        """File > New (the changes not saved), File > Upload: the program comes back into the
        new project's editor."""
        self.give_keyboard()
        key("n", "Control_L")
        self.answer_boxes()
        empty = x.settle()
        windows = self.windows()
        self.menu("f", "u")
        self.opened(windows, "the Upload dialog")
        self.answer_boxes()
        self.shot("upload-dialog")
        x.click(701, 353)  # Upload
        # The dialog closes by itself once the upload went through.
        self.closed(windows, "the Upload dialog")
        self.answer_boxes()
        self.alive("upload")
        self.screen_shows(lambda screen: screen.differs(empty, self.EDITOR),
                          "the upload brought nothing into the new project's editor")
        self.shot("uploaded")

    def step_compare(self):
        """PLC > Compare with the uploaded project: program, data and system block are the
        controller's ("No differences were found." in green on each of the three rows)."""
        windows = self.windows()
        self.menu("p", "m")
        self.opened(windows, "the Compare dialog")
        self.shot("compare-dialog")
        self.compare_dialog_shown()
        x.click(*self.COMPARE_BEGIN)

        def green(screen, y):
            # The text in green, however smoothed: its green above red and blue, point by point.
            total = 0
            for px, py in ((px, py) for py in range(y - 8, y + 8) for px in range(512, 860)):
                r, g, b = screen.pixel(px, py)
                if g > r + 40 and g > b + 40:
                    total += g - max(r, b)
            return total / 255

        self.screen_shows(lambda screen: all(green(screen, y) >= 8 for y in self.COMPARE_ROWS),
                          "Compare did not find the uploaded project equal to the controller on its three rows")
        x.settle()
        self.shot("compared")
        x.click(*self.COMPARE_CLOSE)
        self.closed(windows, "the Compare dialog")
        self.alive("compare")

    def compare_dialog_shown(self):
        """What a road looks at in the Compare dialog before its Begin (nothing here)."""

    def step_cancel(self):
        """The uploaded project, saved under another name, downloaded and cancelled at once: the
        controller still holds the first download's blocks."""
        # The uploaded project compiles to the controller's own bytes: one more value in its
        # data block makes a download that went through visible.
        self.menu("v", "c", "d")
        x.settle()
        x.click(600, 300)
        key("End", "Control_L")
        type_text("\nVB10 7 //Second project\n")
        x.settle()
        self.shot("second-data-block")
        self.menu("v", "c", "p")
        x.settle()
        self.save_as(self.second)
        # The controller answers slowly while this download runs: the Cancel lands before the
        # first block has gone, however late a busy machine hands the program the click.
        self.sim.send_signal(signal.SIGWINCH)
        try:
            self.download(cancel=True)
        finally:
            self.sim.send_signal(signal.SIGWINCH)
        held = self.blocks()
        print("controller after the cancelled download:", held, flush=True)
        for block in ("8 1", "A 1", "B 0"):
            if held.get(block) != self.downloaded.get(block):
                raise RuntimeError("after the cancel the controller's block %s is %s, the first download's %s" %
                                   (block, held.get(block), self.downloaded.get(block)))

    def step_preview(self):
        windows = self.windows()
        self.menu("f", "v")
        # The page: white in the middle of the preview's grey.
        self.screen_shows(lambda screen: len(screen.find((255, 255, 255), (210, 50, 740, 740), step=8)) >= 400,
                          "print preview shows no page")
        x.settle()
        self.shot("print-preview")
        x.click(622, 12)  # the preview's Close button
        self.closed(windows, "the print preview")

    def step_print(self):
        self.give_keyboard()
        windows = self.windows()
        key("p", "Control_L")
        self.opened(windows, "the Print dialog")
        self.shot("print-dialog")
        # Print What: every component besides the program editor (Symbol Table, Status Chart,
        # Data Block, System Block; Wizards is off without wizards; Cross Reference), then OK.
        for y in (329, 343, 357, 371, 399):
            x.click(354, y)
        x.settle()
        self.shot("print-all-chosen")
        printing = x.window_ids()
        x.click(750, 547)
        # The Print dialog gives way to the file dialog for the PDF: a window of its own, which
        # the keys must wait for (the Print dialog may still show while it comes).
        self.wait_for(lambda: x.window_ids() - printing, x.WAIT, "no file dialog for the PDF")
        x.settle()
        self.shot("print-file")
        x.type_file_name(self.pdf, next(iter(x.window_ids() - printing), None))
        key("Return")
        # Written and closed: the dialogs gone, the program's print at its end.
        self.wait_for(lambda: os.path.exists(self.pdf) and self.windows() <= windows, x.WAIT, "Print wrote no PDF file")
        self.wait_for(lambda: subprocess.run(["pdftotext", self.pdf, "/dev/null"], capture_output=True).returncode == 0,
                      x.WAIT, "the PDF file is not whole")
        x.settle()
        self.shot("printed")
        pages = subprocess.run(["pdftotext", "-layout", self.pdf, "-"], capture_output=True, text=True).stdout.split("\f")
        data = [i for i, page in enumerate(pages) if "Pump speed" in page]
        if not data:
            raise RuntimeError("the data block's lines are on no page of the PDF (%d pages)" % len(pages))
        for i in data:
            if "Network" in pages[i] or "VW2" not in "".join(pages[j] for j in data):
                raise RuntimeError("the data block shares page %d with the program, or lost its second line" % (i + 1))
        print("PDF: %d pages, the data block on page(s) %s" % (len(pages), [i + 1 for i in data]), flush=True)

    def run(self):
        os.makedirs(self.shots, exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        try:
            steps = [self.step_start, self.step_find_station, self.step_program, self.step_download,
                     self.step_run, self.step_chart_status, self.step_program_status, self.step_stop,
                     self.step_preview, self.step_print, self.step_upload, self.step_compare, self.step_cancel]
            keep = os.environ.get("ROAD_UNTIL")  # working on the road: left running after this step
            for step in steps:
                print("step:", step.__name__, flush=True)
                step()
                if keep and step.__name__ == "step_" + keep:
                    self.process = self.sim = None
                    return
                if self.until and step.__name__ == "step_" + self.until:
                    break
            self.exit_and_finish("exit after the online road")  # the uploaded project's changes are not saved
        finally:
            self.end_all()
        print("online road done")


def run_online_road(road_class):
    """The main of an online road of its own: --as-user, --prefer PROGRAM, --plcsim PEER, then
    <Plindora> <work folder> <screenshot folder>; the simulated controller beside the program
    chosen is preferred to PEER."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--as-user", action="store_true")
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
    x.run_as_user(args.as_user)
    print("program:", program, "peer:", peer, "as the ordinary user" if x.as_user else "", flush=True)
    road_class(program, peer, args.work, args.shots).run()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefer", default="")
    parser.add_argument("--plcsim", default="")
    parser.add_argument("--only", default="")
    parser.add_argument("--online-until", default="", help="the last online step to run")
    parser.add_argument("--as-user", action="store_true",
                        help="run the program, its host and the simulated controller as an ordinary user")
    parser.add_argument("program")
    parser.add_argument("work")
    parser.add_argument("shots")
    args = parser.parse_args()
    program = args.program
    if args.prefer and os.path.exists(args.prefer):
        program = args.prefer
    print("program:", program, flush=True)
    x.run_as_user(args.as_user)
    if x.as_user:
        print("as the ordinary user %d, settings in the XDG folders" % x.ORDINARY_USER[0], flush=True)
    if x.as_user and args.only != "online":
        refused_folder_road(program, args.work + "-refused", args.shots)
    if args.only != "online":
        files_road(program, args.work, args.shots)
    if args.plcsim or args.only == "online":
        peer = args.plcsim
        beside = os.path.join(os.path.dirname(program), "PlcSimPeer")
        if os.path.exists(beside):
            peer = beside
        OnlineRoad(program, peer, args.work + "-online", args.shots, args.online_until).run()
    print("road done")


if __name__ == "__main__":
    run(main)
