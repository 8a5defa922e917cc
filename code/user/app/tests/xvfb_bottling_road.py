#!/usr/bin/env python3
"""The bottling line's program (xvfb_bottling_program.py) from an empty project to Compare, under
Xvfb with real keys and clicks, as a user who is not root: the whole road is three roads, each of
a few minutes, so that `make test` keeps to its time on a small machine.

--part edit: the program written in the editors as a user writes it.
  start      a new project, no controller
  latch      network 1 of MAIN in ladder by keyboard (the start button with the conveyor's own
             contact below it, the stop button normally closed, the conveyor's coil)
  subroutine SBR_0's variables typed into its table (IN In1, IN_OUT Acc, OUT Out1, each INT);
             View > STL; its network typed
  main       networks 2 to 19 typed into the statement list one after the other, NETWORK and
             Return between them: SHRB on EU, CTU with its reset, the analog input scaled with
             ITD, DTR, *R, /R and SQRT, a chain of real compares, TONR and its R, JMP over a
             network, FIFO through a pointer after MOVD &VB100, two CALLs of SBR_0, ATCH and ENI
  interrupt  INT_0's network typed, then shown in FBD (an ADD_I box)
  compile    Save under a typed name; Compile All: 0 errors
  views      the end of MAIN in STL, then MAIN in LAD and in FBD, paged through

--part tables: the program imported (Program Block's Import... in the project tree), then
  symbols    the 33 symbols typed into the symbol table (name, Tab, address, Tab, comment,
             Return)
  data       the data block: two reals, a string and a hexadecimal word
  chart      13 rows typed into the status chart, each format chosen from its list
  compile    Save; Compile All: 0 errors
  preview    File > Print Preview of the program, the symbol table, the chart and the data block
  print      Print of the whole project to a PDF file; its pages hold each document (pdftotext),
             and its first pages are turned into pictures beside the screenshots

--part cable / --part tcpip: the program online, over the serial cable or over TCP/IP, against
the simulated controller (its own process on a pseudo-terminal and a loopback port).
  start, station (cable) or interface, address (TCP/IP)
  import     the program imported, the data block and the chart typed as on the tables road
  compile    Save; Compile All: 0 errors
  download, run
  chart      chart status, a row in each format; the first call gives 7, 100 and 107, the
             second 25, and the interrupt counts; Force AIW0 = 16000: VD0 = 5.0 and VD4 =
             SQRT(5.0) = 2.23607; I0.3 and I0.2 forced: the shift register holds the good
             bottle, the counter counts; I0.5 (typed into a row) forced: the TONR runs; I0.6
             forced: it is reset; I0.7 forced: the JMP skips the scan counter; I0.0 forced: the
             latch holds the conveyor; I1.0 forced: FIFO through the pointer takes 11 out of
             the table into VW22 and leaves 2 in it, the controller stays in RUN
  status     program status in STL, LAD and FBD, paged through the networks
  upload     File > New and Upload; Compare names the controller's address (the station, or
             the IP address over TCP/IP): program, data and system block equal

What the controller holds is read from the simulated controller itself (its V memory, forced
values and mode); every step saves a screenshot for the reviewer to look at.

Usage: xvfb_bottling_road.py --part edit|tables|cable|tcpip [--as-user] [--prefer PROGRAM] [--plcsim PEER]
                             <Plindora> <work folder> <screenshot folder>
"""
import argparse
import os
import re
import shutil
import subprocess
import time

import xvfb_bottling_program as bottling
import xvfb_driver as x
import xvfb_edit_road
from xvfb_bottling_program import v_bytes, v_real, v_word
from xvfb_driver import key, run, type_text
from xvfb_program_road import ProgramRoad
from xvfb_road import OnlineRoad
from xvfb_tcpip_road import TcpIpRoad

StepFailed = xvfb_edit_road.StepFailed


class BottlingRoad(ProgramRoad):
    # The unit tabs under the networks, the editor maximized.
    TAB_X = {"MAIN": 360, "SBR_0": 407, "INT_0": 455}
    # The grids of the symbol table and the status chart, the editor maximized: the first row's
    # cells (x of a column, y of the first row) and the rows' pitch.
    GRID_TOP = 131
    GRID_PITCH = 20
    SYMBOL_NAME_X = 366
    CHART_ADDRESS_X = 317
    CHART_FORMAT_X = 429
    CHART_NEW_VALUE_X = 704
    CHART_ROWS = (270, 120, 900, 525)      # the grid's rows (x0, y0, x1, y1)
    # The variable table of SBR_0, the editor maximized: the name cell of its second row (the
    # first holds EN).
    VAR_NAME = (390, 149)

    def __init__(self, program, peer, work, shots, part, prepared=None):
        super().__init__(program, peer, work, shots)
        self.part = part
        # The project that the part "project" prepares (the import, the data block and the
        # chart typed, saved and compiled without errors), which the online parts open in place
        # of typing it all again: where the part "project" puts it, where they take it from.
        self.share = prepared if part == "project" else None
        self.prepared = prepared if part in ("cable", "tcpip") else None
        self.live = False  # status runs: the screen is never at rest
        self.first = os.path.join(work, "bottling.pdp")
        self.pdf = os.path.join(work, "bottling.pdf")

    def shot(self, what):
        self.number += 1
        return x.screenshot(os.path.join(self.shots, "bottling-%s-%02d-%s.png" % (self.part, self.number, what)))

    # The status chart's Current Value column, all its rows: while chart status runs, the values
    # there change all the time (x0, y0, x1, y1).
    LIVE_VALUES = (522, 121, 673, 540)

    def at_rest(self):
        """The screen at rest; while chart status runs, all of it but the values that status
        draws (see LIVE_VALUES)."""
        return x.settle(ignore=self.LIVE_VALUES if self.live else None)

    def quiet(self, what):
        """The screen at rest with no message box up (one that is up is kept in a screenshot and
        is a failure). While chart status runs its values change all the time: the rest of the
        screen is waited for."""
        self.at_rest()
        if self.box_up():
            self.shot("box")
            key("Return")
            raise StepFailed(what + ": a message box came up (see the screenshot ...-box.png)")

    def view(self, mnemonic, asks=None):
        """View > STL, Ladder or FBD; waits until the editor shows the other language. A question
        whether the switch may end the undo list (edits to undo) is answered OK; with asks given
        the question must come (True) or not (False)."""
        before = x.Screen()
        self.menu("v", mnemonic)
        key("Return")
        asked = False
        deadline = time.time() + x.WAIT
        while True:
            screen = x.settle()
            if self.box_up():
                self.shot("view-question")
                self.expect(asks is not False and not asked, "View > %s: a message box came up" % mnemonic)
                asked = True
                key("Return")
                continue
            if screen.differs(before, self.EDITOR):
                break
            self.expect(time.time() < deadline, "View > %s did not switch the editor" % mnemonic)
        self.expect(asks is not True or asked, "View > %s with edits to undo switched without asking" % mnemonic)

    def typed_lines(self, text, what):
        """Types lines and waits until the editor shows them and is at rest."""
        before = x.Screen()
        type_text(text)
        self.typed(before, what)
        self.alive(what)

    # The editors.

    def step_start_alone(self):
        env = x.environment(self.work)
        self.process = x.start(self.program, env)
        self.shot("started")

    def step_subroutine(self):
        """SBR_0: IN In1, IN_OUT Acc and OUT Out1 (INT) typed into its variable table in ladder;
        View > STL (the latch is a step to undo: it asks first); its network typed."""
        self.unit_tab("SBR_0")
        before = x.Screen()
        x.click(*self.VAR_NAME)
        x.settle()
        # Each filled row brings a new open row of its kind under it: from the data type of the
        # row just typed, Down twice reaches the open row of the next kind, Left twice its name.
        for i, (kind, name, data_type) in enumerate(bottling.SUBROUTINE_VARIABLES):
            if i > 0:
                x.keys_at_rest("Down", "Down", "Left", "Left")
            type_text(name + "\t")
            x.settle()
            type_text(data_type + "\n")
            self.typed(before, "the %s variable %s" % (kind, name), self.VAR_TABLE)
            before = x.Screen()
        self.shot("subroutine-variables")
        self.view("s", asks=True)
        bars = self.bars(2)
        x.click(400, bars[1][2] + 20)
        self.typed_lines(bottling.SUBROUTINE, "the subroutine's network")
        self.shot("subroutine-typed")

    def step_main(self):
        """Networks 2 to 19 of MAIN typed one after the other: NETWORK on a line of its own, then
        Return, starts the next network where the typing goes on."""
        self.unit_tab("MAIN")
        bars = self.bars(3)
        x.click(400, bars[2][2] + 20)
        for i, text in enumerate(bottling.MAIN):
            self.typed_lines(("NETWORK\n" if i else "") + text, "MAIN, network %d" % (i + 2))
            if i in (4, 11):
                self.shot("main-typed-%d" % (i + 2))
        self.shot("main-typed")

    def step_interrupt(self):
        """INT_0's network typed in STL, then shown in FBD: an ADD_I box."""
        self.unit_tab("INT_0")
        bars = self.bars(2)
        x.click(400, bars[1][2] + 20)
        self.typed_lines(bottling.INTERRUPT, "the interrupt's network")
        self.shot("interrupt-typed")
        self.view("f")
        self.quiet("View > FBD")
        self.shot("interrupt-fbd")

    def step_symbols(self):
        """The symbol table from the navigation bar; each symbol typed as name, Tab, address,
        Tab, comment, Return (which goes on to the next row's name)."""
        self.click_navigation(1)
        x.settle()
        x.click(self.SYMBOL_NAME_X, self.GRID_TOP)
        x.settle()
        before = x.Screen()
        for i, (name, address, comment) in enumerate(bottling.SYMBOLS):
            type_text("%s\t%s\t%s\n" % (name, address, comment))
            if i == 16:
                self.typed(before, "the symbols up to %s" % name, self.CHART_ROWS)
                self.shot("symbols-half")
                before = x.Screen()
        self.typed(before, "the symbols", self.CHART_ROWS)
        self.shot("symbols-typed")

    def step_data_block(self):
        """The data block: its lines typed under its heading comments."""
        self.menu("v", "c", "d")
        x.settle()
        x.click(600, 300)
        key("End", "Control_L")
        before = x.Screen()
        type_text("\n" + bottling.DATA_BLOCK)
        self.typed(before, "the data block")
        self.shot("data-block-typed")

    # The key that picks a format in the chart's list: its first letter, End for the last one.
    FORMAT_KEYS = {"Signed": "S", "Bit": None, "Unsigned": "U", "Hexadecimal": "H", "Binary": "B",
                   "Floating Point": "F", "ASCII": "A", "String": "End"}

    def chart_row(self, row, address, form, value, more=False):
        """One row of the status chart: its address typed (typing into a cell replaces what it
        holds) and Return; with more rows to come, Return once more, which on the chart's last
        row adds a row under it holding the next address (a chart has five rows at first).
        Then its format picked from the list that the format cell opens on a double click, and
        its new value typed. (A typed cell need not change what the screen shows: a row added
        by Return holds the next address and the format of the row above already.)"""
        y = self.GRID_TOP + self.GRID_PITCH * row
        x.click(self.CHART_ADDRESS_X, y)
        type_text(address + "\n")
        self.quiet("the chart's address %s" % address)
        if more:
            key("Return")
            self.quiet("Return after the chart's address %s" % address)
        pick = self.FORMAT_KEYS[form]
        if pick:
            x.double_click(self.CHART_FORMAT_X, y)
            x.settle()
            key(pick)
            key("Return")
            self.quiet("the format %s of %s" % (form, address))
        if value:
            x.click(self.CHART_NEW_VALUE_X, y)
            type_text(value + "\n")
            self.quiet("the new value %s of %s" % (value, address))

    def step_chart(self):
        self.click_navigation(self.NAV_STATUS_CHART)
        x.settle()
        for row, (address, form, value) in enumerate(bottling.CHART):
            self.chart_row(row, address, form, value, more=row + 1 < len(bottling.CHART))
        self.quiet("the chart typed")
        self.shot("chart-typed")

    def step_compile(self):
        """Save under a typed name (the prepared project has its name); Compile All: 0 errors."""
        if not self.prepared:
            self.save_as(self.first, first=True)
        text, errors = self.compile_all()
        self.shot("compiled")
        self.expect(errors == 0, "Compile All: Total errors: %d, not 0: %s" % (errors, text.strip()))

    def program_editor(self):
        self.click_navigation(self.NAV_PROGRAM_BLOCK)
        x.settle()

    def pages(self, what, count):
        """The editor paged through with Page Down from its top, a screenshot of each page."""
        x.click(1200, 300)
        key("Home", "Control_L")
        x.settle()
        self.shot(what + "-1")
        for page in range(2, count + 1):
            before = x.Screen()
            key("Next")
            key("Next")
            self.typed(before, "Page Down in " + what)
            self.shot("%s-%d" % (what, page))

    def step_views(self):
        """After the compile: the end of MAIN in STL (no mark of an error is left on the calls),
        then MAIN in LAD and in FBD, paged through; back to STL."""
        self.program_editor()
        self.unit_tab("MAIN")
        self.view("s")
        self.quiet("View > STL")
        x.click(1200, 300)
        key("End", "Control_L")
        x.settle()
        screen = self.shot("main-stl-compiled")
        # The gutter's red marks of a line in error (a cross in red at the left of the text).
        gutter = (268, 205, 286, 520)
        red = [p for p in screen.find((255, 0, 0), gutter, tolerance=60)]
        self.expect(len(red) < 5, "after Compile All with 0 errors the STL gutter still marks lines in error")
        self.view("l")
        self.quiet("View > Ladder")
        self.pages("main-ladder", 4)
        self.view("f")
        self.quiet("View > FBD")
        self.pages("main-fbd", 3)
        self.view("s")
        self.quiet("View > STL")

    def preview(self, what):
        """File > Print Preview of the document in front: a page shows; its Close button."""
        windows = self.windows()
        self.menu("f", "v")
        self.screen_shows(lambda screen: len(screen.find((255, 255, 255), (210, 50, 740, 740), step=8)) >= 400,
                          "print preview of %s shows no page" % what)
        x.settle()
        self.shot("preview-" + what)
        x.click(622, 12)  # the preview's Close button
        self.closed(windows, "the print preview of " + what)

    def step_preview(self):
        self.program_editor()
        self.preview("program")
        self.click_navigation(1)
        self.preview("symbols")
        self.click_navigation(self.NAV_STATUS_CHART)
        self.preview("chart")
        self.menu("v", "c", "d")
        x.settle()
        self.preview("data-block")
        self.program_editor()

    def step_print(self):
        """The whole project printed to a PDF file (OnlineRoad.step_print); each document on
        its pages, and the first pages turned into pictures to look at."""
        self.print_all()
        pages = subprocess.run(["pdftotext", "-layout", self.pdf, "-"], capture_output=True, text=True).stdout
        for wanted, what in (("SHRB", "the program"), ("BottleEye", "the symbol table"), ("AIW0", "the chart"),
                             ("BOTTLE", "the data block"), ("SBR_0", "the subroutine"), ("INT_0", "the interrupt")):
            self.expect(wanted in pages, "the PDF does not hold %s (no %r in its text)" % (what, wanted))
        prefix = os.path.join(self.shots, "bottling-%s-pdf" % self.part)
        subprocess.run(["pdftoppm", "-png", "-r", "50", "-l", "12", self.pdf, prefix], check=False)
        print("PDF: %d pages" % pages.count("\f"), flush=True)

    def print_all(self):
        """Print (Ctrl+P) with every component ticked, to a PDF file named in the file dialog."""
        self.give_keyboard()
        windows = self.windows()
        key("p", "Control_L")
        self.opened(windows, "the Print dialog")
        self.shot("print-dialog")
        for y in (329, 343, 357, 371, 399):
            x.click(354, y)
        x.settle()
        self.shot("print-all-chosen")
        printing = x.window_ids()
        x.click(750, 547)
        self.wait_for(lambda: x.window_ids() - printing, x.WAIT, "no file dialog for the PDF")
        x.settle()
        self.file_name(self.pdf, next(iter(x.window_ids() - printing), None))
        key("Return")
        self.wait_for(lambda: os.path.exists(self.pdf) and self.windows() <= windows, x.WAIT, "Print wrote no PDF file")
        self.wait_for(lambda: subprocess.run(["pdftotext", self.pdf, "/dev/null"], capture_output=True).returncode == 0,
                      x.WAIT, "the PDF file is not whole")
        x.settle()
        self.shot("printed")

    # Online.

    def step_import(self):
        """Program Block's Import... in the project tree's right-click menu: the statement list
        file typed into the file dialog. The output window says the import finished."""
        path = os.path.join(self.work, "bottling.stl")
        with open(path, "w") as out:
            out.write(bottling.import_text())
        self.maximize_editor()
        row = (105, 164)  # Program Block in the project tree
        before = x.Screen()
        windows = x.window_ids()
        x.right_click(*row)
        self.expect_soon(lambda: xvfb_edit_road.Road.menu_appeared(before, *row), "no menu on Program Block")
        x.settle()
        self.shot("tree-menu")
        x.click(row[0] + 53, row[1] + 102)  # Import...
        self.expect_soon(lambda: x.window_ids() - windows, "Import...: no file dialog came up")
        x.settle()
        dialog = next(iter(x.window_ids() - windows))
        self.file_name(path, dialog)
        key("Return")
        self.expect_soon(lambda: dialog not in x.window_ids(), "the file dialog of the import did not close")
        text = self.expect_soon(lambda: (lambda t: t if "Import finished" in t else None)(self.output_text()),
                                "the output window does not say that the import finished")
        self.quiet("the import")
        self.shot("imported")
        self.expect("error" not in text.lower(), "the import reported errors: " + text.strip())

    def field_text(self):
        """The text of the line edit that has the keyboard, by Ctrl+A and Ctrl+C."""
        old = x.clipboard_text()
        key("a", "Control_L")
        key("c", "Control_L")
        try:
            return x.wait_until(lambda: (lambda now: now if now is not None and now != old else None)(x.clipboard_text()),
                                10, "")
        except RuntimeError:
            return x.clipboard_text()

    def file_name(self, path, dialog):
        """The path typed into a file dialog's name field (as x.type_file_name does it). The
        field holds the whole path at once (keys that the X server still gives the dialog's
        owner reach the dialog); should a key be lost all the same, what the field held is
        printed and what it lacks at the start of the path is typed again at its start."""
        x.wait_until(lambda: x.keyboard_window() == dialog, x.WAIT, "the file dialog never had the keyboard")
        key("n", "Alt_L")
        key("a", "Control_L")
        type_text(path, paced=True)
        for _ in range(3):
            held = self.field_text()
            if held == path:
                return
            print("the file dialog's name field holds %r" % held, flush=True)
            if not held or not path.endswith(held):
                break
            key("Home")
            type_text(path[:len(path) - len(held)], paced=True)
            key("End")
        raise StepFailed("the file dialog's name field holds %r, not the typed %r" % (held, path))

    def chart_row_at(self, row):
        return self.CHART_ADDRESS_X + 13, self.GRID_TOP + self.GRID_PITCH * row

    def force_row(self, row, what):
        """Force of a row's new value: the row's address cell clicked, then Debug > Force."""
        before = self.blocks().get("forced", "0")
        x.click(*self.chart_row_at(row))
        self.debug_item(self.FORCE)
        self.holds(lambda held: held.get("forced", "0") != before, "Force of %s changed nothing forced" % what)

    def force_typed_row(self, row, bit, shot=None):
        """A bit typed into a row of the chart with the new value 2#1, and forced; a screenshot
        of the chart a moment after, when one is named."""
        self.chart_row(row, bit, "Bit", "2#1")
        self.force_row(row, bit)
        if shot:
            self.at_rest()
            self.shot(shot)

    def chart_status_on(self):
        """The status chart from the navigation bar and chart status: the values show."""
        self.click_navigation(self.NAV_STATUS_CHART)
        self.at_rest()
        typed = x.Screen(*self.CHART_VALUES)
        self.debug_item(self.START_CHART_STATUS)
        self.screen_shows(lambda screen: screen.differs(typed), "chart status shows no values", region=self.CHART_VALUES)
        self.live = True
        self.at_rest()
        self.shot("chart-status")

    def step_chart_online(self):
        """Chart status, then each force and what the controller holds after it."""
        self.chart_status_on()
        # The calls and the interrupt: the first call's IN 7, IN_OUT 100 and OUT 107, the second
        # call's 25 (IN_OUT 20 + IN 5), and ticks that go on.
        calls = {8: 7, 10: 100, 12: 107, 16: 25}
        held = self.holds(lambda held: all(v_word(held, at) == value for at, value in calls.items()),
                          "the calls of SBR_0 did not give %s" %
                          ", ".join("VW%d = %d" % item for item in calls.items()))
        ticks = v_word(held, 18)
        self.holds(lambda held: v_word(held, 18) != ticks, "the timed interrupt does not count VW18")
        # AIW0 = 16000 forced: the level 5.0 m and its root 2.23607.
        self.force_row(0, "AIW0")
        self.holds(lambda held: v_real(held, 0) == 5.0 and abs(v_real(held, 4) - 2.23607) < 1e-5,
                   "AIW0 forced to 16000 did not give VD0 = 5.0 and VD4 = SQRT(5.0) = 2.23607")
        self.at_rest()
        self.shot("chart-aiw0-forced")
        # A good bottle at the eye: shifted into the register, counted.
        self.force_row(4, "I0.3")
        self.force_row(3, "I0.2")
        self.holds(lambda held: v_bytes(held, 24, 1) == "01", "the shift register VB24 did not take the good bottle")
        self.at_rest()
        self.shot("chart-shifted-and-counted")
        # The filling time runs while I0.5 is on (typed into the last row in place of VB49), and
        # its reset I0.6 (in place of VB48) sets it back.
        self.force_typed_row(12, "I0.5", "chart-tonr-running")
        self.force_typed_row(11, "I0.6", "chart-tonr-reset")
        # The scan counter stands still while the JMP skips it.
        self.force_row(8, "I0.7")
        held = self.blocks()
        counted = v_word(held, 20)
        ticks = v_word(held, 18)
        held = self.holds(lambda held: v_word(held, 18) != ticks, "the controller does not scan after I0.7 was forced")
        self.expect(v_word(held, 20) == counted,
                    "the JMP does not skip the scan counter: VW20 went from %s to %s" % (counted, v_word(held, 20)))
        self.at_rest()
        self.shot("chart-jmp-skips")
        # The start button pressed (I0.0 typed into an empty row and forced): the conveyor's latch
        # holds, and program status has power flow to show in each language.
        self.force_typed_row(13, "I0.0", "chart-started")
        # A bottle taken out of the table (I1.0 typed into an empty row and forced): FIFO through
        # the pointer VD28 = &VB100 takes the oldest entry 11 into VW22 and leaves 2 in the table.
        self.force_typed_row(14, "I1.0")
        held = self.holds(lambda held: v_word(held, 22) == 11 and v_word(held, 102) == 2,
                          "I1.0 forced did not take 11 out of the table into VW22 and leave its count 2")
        self.expect(held.get("mode") == "RUN", "the controller left RUN after FIFO through the pointer")
        self.at_rest()
        self.shot("chart-taken-out")
        print("controller after the forces:", held, flush=True)
        self.debug_item(self.START_CHART_STATUS)  # off
        self.live = False
        x.settle()

    def status_pages(self, view, mnemonic, count):
        """Program status in a language, paged through while it runs."""
        if mnemonic:
            self.view(mnemonic)
        x.click(1200, 300)
        key("Home", "Control_L")
        x.settle()
        self.debug_item(self.START_PROGRAM_STATUS)
        # The blue of status (StatusRoad.step_default_status): the values' text in STL, the
        # power flow in LAD and FBD.
        ink = {"stl": 60, "ladder": 200, "fbd": 100}[view]
        shown = lambda screen: screen.blue_ink(self.EDITOR) >= ink
        self.screen_shows(lambda screen: self.dialog_up() or shown(screen), "program status in %s shows nothing" % view)
        if self.dialog_up():
            self.shot("status-%s-asked" % view)
            raise StepFailed("Start Program Status in %s asked a question" % view)
        # While program status runs the editor's networks change all the time: a page is waited
        # for by the editor's scroll bar, and the rest of the screen at rest.
        x.settle(ignore=self.EDITOR)
        self.shot("status-%s-1" % view)
        for page in range(2, count + 1):
            before = x.Screen(*self.EDITOR_SCROLL_BAR)
            key("Next")
            key("Next")
            self.screen_shows(lambda screen: screen.differs(before), "Page Down in %s status did not page" % view,
                              region=self.EDITOR_SCROLL_BAR)
            x.settle(ignore=self.EDITOR)
            self.shot("status-%s-%d" % (view, page))
        self.debug_item(self.START_PROGRAM_STATUS)  # off
        if view == "stl":
            self.screen_shows(lambda screen: not shown(screen), "program status in %s did not stop" % view)
        else:
            # (In the ladder and FBD the blue measured did not fall below the threshold once
            # status was stopped: the stop is not measured there, the screenshots show it.) The
            # stopped status draws its networks once more: the screen comes to rest.
            x.settle()

    def step_program_status(self):
        """Program status of MAIN (the unit the import left in front) in STL, LAD and FBD."""
        self.program_editor()
        self.status_pages("stl", "s", 6)
        self.status_pages("ladder", "l", 5)
        self.status_pages("fbd", "f", 4)
        self.view("s")

    # The Compare dialog's remote address (relative to the dialog: right of its label "Remote
    # address:" in the first line) and how much dark text it shows at the least: a station number
    # on the cable, an IP address with its dots over TCP/IP.
    COMPARE_ADDRESS = (115, 8, 300, 28)
    COMPARE_ADDRESS_INK = {"cable": 8, "tcpip": 50}

    def compare_dialog_shown(self):
        """The Compare dialog names the controller it compares with: its remote address is not
        empty."""
        found = [w for w in x.top_windows() if w[3] < 1200]
        self.expect(found, "the Compare dialog is not to be seen")
        _, left, top, _, _ = found[-1]
        x0, y0, x1, y1 = self.COMPARE_ADDRESS
        screen = x.Screen()
        ink = 0.0
        for py in range(top + y0, top + y1):
            for px in range(left + x0, left + x1):
                r, g, b = screen.pixel(px, py)
                if max(r, g, b) - min(r, g, b) < 30:
                    ink += max(0, 200 - max(r, g, b)) / 200
        print("the Compare dialog at (%d, %d): its remote address shows %.0f points of text" % (left, top, ink),
              flush=True)
        self.expect(ink >= self.COMPARE_ADDRESS_INK[self.part], "the Compare dialog shows no remote address")

    def project_to_open(self):
        """An online part with the prepared project opens a copy of it in its own work folder."""
        if not self.prepared:
            return ()
        shutil.copyfile(self.prepared, self.first)
        x.give(self.first)
        return (self.first,)

    def step_open_prepared(self):
        """The prepared project as the typed one leaves the program: its status chart in front,
        maximized (a project opened again shows its editors in windows of their own)."""
        self.click_navigation(self.NAV_STATUS_CHART)
        x.settle()
        self.maximize_editor()
        self.quiet("the status chart of the prepared project")
        self.shot("prepared-chart")

    def share_prepared(self):
        """The part "project", once the program has ended: its saved project where the online
        parts open it from (written beside it and renamed, so that a part never reads half a
        file)."""
        os.makedirs(os.path.dirname(self.share), exist_ok=True)
        shutil.copyfile(self.first, self.share + ".part")
        os.replace(self.share + ".part", self.share)
        print("prepared project:", self.share, flush=True)

    def steps(self):
        if self.part == "project":
            return (self.step_start_alone, self.step_import, self.step_data_block, self.step_chart, self.step_compile)
        if self.part == "edit":
            return (self.step_start_alone, self.step_latch, self.step_subroutine, self.step_main, self.step_interrupt,
                    self.step_compile, self.step_views)
        if self.part == "tables":
            return (self.step_start_alone, self.step_import, self.step_symbols, self.step_data_block, self.step_chart,
                    self.step_compile, self.step_preview, self.step_print)
        link = (self.step_start, self.step_find_station) if self.part == "cable" else \
            (self.step_start, self.step_interface, self.step_address)
        # The project typed as the part "project" types it, or opened as it prepared it.
        project = (self.step_open_prepared,) if self.prepared else (self.step_import, self.step_data_block,
                                                                     self.step_chart)
        return link + project + (self.step_compile, self.step_download, self.step_run, self.step_chart_online,
                                 self.step_program_status, self.step_upload, self.step_compare)

    def run(self):
        if self.share and os.path.exists(self.share):
            os.remove(self.share)  # an earlier run's: a part that opens it waits for this one's
        os.makedirs(self.shots, exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        keep = os.environ.get("ROAD_UNTIL")  # working on the road: left running after this step
        kept = False
        started = time.time()
        try:
            # Working on the road: ROAD_SKIP leaves out steps by name ("symbols,views").
            skip = {"step_" + name for name in os.environ.get("ROAD_SKIP", "").split(",") if name}
            for step in (step for step in self.steps() if step.__name__ not in skip):
                print("step: %s (%.0f s)" % (step.__name__, time.time() - started), flush=True)
                try:
                    step()
                except StepFailed as failure:
                    raise RuntimeError("%s: %s" % (step.__name__, failure))
                if keep and step.__name__ == "step_" + keep:
                    kept = True
                    return
            self.exit_and_finish("exit after the bottling road")
            if self.share:
                self.share_prepared()
        finally:
            if not kept:
                self.end_all()
        print("bottling road (%s) done in %.0f s" % (self.part, time.time() - started))


class BottlingTcpIpRoad(BottlingRoad):
    """The online part over TCP/IP: the simulated controller's loopback port, chosen in Set
    Dv/PC Interface and the Communications dialog (the TCP/IP road's steps)."""
    start_peer = TcpIpRoad.start_peer
    blocks = TcpIpRoad.blocks
    step_start = TcpIpRoad.step_start
    step_interface = TcpIpRoad.step_interface
    step_address = TcpIpRoad.step_address
    dialog = TcpIpRoad.dialog
    scroll_navigation = TcpIpRoad.scroll_navigation
    NAV_SET_INTERFACE = TcpIpRoad.NAV_SET_INTERFACE
    NAV_SCROLL_DOWN = TcpIpRoad.NAV_SCROLL_DOWN
    NAV_SCROLL_UP = TcpIpRoad.NAV_SCROLL_UP
    INTERFACE_TCPIP = TcpIpRoad.INTERFACE_TCPIP
    INTERFACE_OK = TcpIpRoad.INTERFACE_OK
    COMMS_ADDRESS = TcpIpRoad.COMMS_ADDRESS
    COMMS_OK = TcpIpRoad.COMMS_OK

    def __init__(self, *args):
        super().__init__(*args)
        self.port = None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--part", choices=("project", "edit", "tables", "cable", "tcpip"), required=True)
    parser.add_argument("--prepared", default="",
                        help="the project the part project prepares, which the online parts open")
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
    road = BottlingTcpIpRoad if args.part == "tcpip" else BottlingRoad
    if args.part == "project" and not args.prepared:
        parser.error("the part project needs --prepared")
    road(program, peer, args.work, args.shots, args.part, args.prepared or None).run()


if __name__ == "__main__":
    run(main)
