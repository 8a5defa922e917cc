#!/usr/bin/env python3
"""Writing a small machine program in the main program, as a new user does it, under Xvfb: the
real Plindora process is started and driven with key presses, pointer moves, clicks and drags
through the X test extension; every step saves the screen as a PNG file.

The road, step by step (each has a name; see STEPS):
  new          start without a project: the program editor shows the main unit in LAD
  contacts     by keyboard: F4 and the contact list, I0.0, then I0.1 in series
  coil         F6 and the coil list, Q0.0 at the end of the rung
  element      a rung element copied (the contact I0.0, Ctrl+C) and pasted (Ctrl+V) into network 2
  timer        a TON box dragged from the instruction tree into network 2 after the contact,
               T37 and PT 100 typed into it
  titles       the title and comment of network 1, the title of network 2
  save         Ctrl+S: a new project asks for a name, typed into the file dialog
  export       the main unit exported from the project tree's right-click menu; the file's
               statement list holds what was typed
  paste        network 1 selected by a double click on its number, copied (Ctrl+C) and pasted into
               the subroutine's tab; the subroutine exported
  menus        right click on a network and in the output window: each shows its menu
  error        a network after them left in error (ten contacts with no coil: an open rung)
  views        View > STL, View > FBD and View > LAD with that network in error; the first
               asks before it ends the undo list, and OK lets it go on
  undo         after the switches, ten contacts (twenty edits) in an empty network and twenty
               times Ctrl+Z: the network is empty again; one Ctrl+Z more finds nothing to take
               back (the switches compiled the unit, which empties its undo list) and changes
               nothing on the screen
  compile      PLC > Compile All reports the network in error; a double click on its line in the
               output window goes to the open end of the rung, F6 and the coil list close it;
               Compile All again says 0 errors (the output window's text, by its right-click
               Copy All)
  exit         File > Exit: a changed project asks whether to save, yes; the program ends with 0

Results are checked from outside the program: the exported statement list, the saved project
file, the clipboard's text. The screenshots are for the reviewer to look at.

Usage: xvfb_edit_road.py [--prefer PROGRAM] [--until STEP] [--skip STEP,...] [--keep-going] <Plindora> <work folder> <screenshot folder>
       The environment variable PLINDORA_ROAD_SKIP may list steps to skip as well.
"""
import argparse
import os
import re
import shutil
import sys
import time

import xvfb_driver as x


class StepFailed(Exception):
    """A step did not give what a user expects; the message says what the user saw."""


class Road:
    def __init__(self, program, work, shots):
        self.program = program
        self.work = work
        self.shots = shots
        self.env = x.environment(work)
        self.process = None
        self.project = os.path.join(work, "machine.pdp")
        self.exported = None
        self.number = 0
        self.step = ""

    # Screens and checks.

    def shot(self, what):
        """Saves the screen as edit-road-<step number>-<step>-<what>.png and gives the reading."""
        name = "edit-road-%02d-%s-%s.png" % (self.number, self.step, what)
        return x.screenshot(os.path.join(self.shots, name))

    def alive(self, what):
        if self.process is None or self.process.poll() is not None:
            code = None if self.process is None else self.process.returncode
            raise StepFailed("%s: the program is gone (ended with %s)" % (what, code))

    def expect(self, condition, seen):
        if not condition:
            raise StepFailed(seen)

    def expect_soon(self, condition, seen):
        """Polls the condition (a function) until it holds: what a step must show comes later
        on a busy machine. Gives back what the condition gave; fails with what the user saw
        after x.WAIT seconds."""
        try:
            return x.wait_until(condition, x.WAIT, seen)
        except RuntimeError:
            raise StepFailed("%s (waited %d s)" % (seen, x.WAIT))

    def answered(self, what, *keys):
        """Presses keys and waits until the program answers them on the screen (see
        x.respond); the answer seen, a short rest tells that it is drawn."""
        try:
            return x.respond(what, *keys, quiet=0.3)
        except RuntimeError as error:
            raise StepFailed(str(error))

    def switched(self, before, seen):
        """Waits until the network area differs from the reading before, then until the screen
        is at rest."""
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR), seen)
        x.settle()

    def box_up(self):
        """A message box in the middle of the main window: the grey dialog face over the white
        network area."""
        return len(x.Screen().find((239, 239, 239), (420, 300, 1000, 420), step=8)) > 60

    # Layout. The screen is 1280x800; the driver gives the main window the whole screen (there
    # is no window manager to maximize it), and the program editor is maximized inside it in the
    # first step. What moves (networks scrolling, a highlighted tree row) is found by its colour.

    STATUS_BAR = (500, 789)        # a neutral place: a click there gives the window the keyboard
    EDITOR = (280, 210, 1260, 520)  # the program editor's network area, the editor maximized
    TREE = (0, 100, 245, 285)      # the project tree's rows
    OUTPUT = (4, 584, 1276, 774)   # the output window's list
    TABS_Y = 545                   # the unit tabs under the networks
    TAB_X = {"MAIN": 360, "SBR_0": 407}
    BAR = (202, 202, 202)          # the grey of the comment bars
    HIGHLIGHT = (48, 141, 200)     # a selected tree row

    def give_keyboard(self):
        """A click on the status bar: the keyboard comes back to the main window after a
        dialog (without a window manager nobody else gives it back)."""
        x.click(*self.STATUS_BAR)

    def menu(self, *mnemonics):
        self.give_keyboard()
        x.menu(*mnemonics)

    def comment_bars(self):
        """The grey comment bars in the network area, top to bottom, as (left, top, bottom)."""
        screen = x.Screen()
        bars = []
        column = 700
        y = self.EDITOR[1]
        while y < self.EDITOR[3]:
            if screen.pixel(column, y) == self.BAR:
                top = y
                while y < self.EDITOR[3] and screen.pixel(column, y) == self.BAR:
                    y += 1
                left = column
                while left > self.EDITOR[0] and screen.pixel(left - 1, top) == self.BAR:
                    left -= 1
                bars.append((left, top, y))
            y += 1
        return bars

    def rung_cell(self, column):
        """The middle of a cell of the first rung row under the lowest comment bar that has its rung
        row on the screen: the network the cursor was moved into."""
        bars = [b for b in self.comment_bars() if b[2] + 50 < self.EDITOR[3]]
        self.expect(bars, "no network with its rung row could be seen in the editor (the network area is painted blank)")
        left, _, bottom = bars[-1]
        return left + 45 + 100 * column, bottom + 34

    def tree_select(self, *path):
        """Selects a tree row by typing the names along its path (a letter search), opening each
        folder with Right; gives the middle of the highlighted row."""
        x.click(150, self.TREE[1] + 10)
        x.key("Home")
        # Each name is searched for once the tree has come to rest after the keys before, which
        # also ends the search of the name before (the tree begins a new search after a pause).
        for i, name in enumerate(path):
            x.type_text(name)
            x.settle()
            if i + 1 < len(path):
                x.key("Right")
                x.settle()
        # The row the last name leads to, highlighted and at rest (the search moves the
        # highlight along the way).
        self.expect_soon(lambda: x.Screen().bounds(self.HIGHLIGHT, self.TREE, tolerance=14),
                         "no highlighted row in the project tree after typing " + " > ".join(path))
        bounds = x.settle().bounds(self.HIGHLIGHT, self.TREE, tolerance=14)
        self.expect(bounds, "no highlighted row in the project tree after typing " + " > ".join(path))
        return 200, (bounds[1] + bounds[3]) // 2

    def menu_after(self, before, x0, y0):
        """Waits until a pop-up menu shows at a point (see menu_appeared)."""
        return self.expect_soon(lambda: self.menu_appeared(before, x0, y0), "no menu") and x.settle()

    @staticmethod
    def menu_appeared(before, x0, y0):
        """Whether a pop-up menu came up at a point: the area right below it changed in many
        places (the shot before the right click compared with now; a menu's face may be as
        white as what it covers, its frame and item texts are not: a short menu of three
        entries changes about one point in thirty)."""
        after = x.Screen()
        points = [(x0 + dx, y0 + dy) for dx in range(2, 120, 2) for dy in range(2, 120, 2)]
        changed = sum(1 for p in points if after.pixel(*p) != before.pixel(*p))
        return changed > len(points) // 40

    def place(self, fkey, down, operand, what, back=True):
        """A box of the F4/F6 list at the cursor, picked with Down and Enter; its operand typed.
        The cursor moves on to the next cell after an element, back=True goes back to it; an
        element that ends the rung (a coil) keeps the cursor."""
        x.key(fkey)
        # The list, or a message box in its place.
        try:
            self.expect_soon(lambda: x.Screen().bounds(self.HIGHLIGHT, self.EDITOR, tolerance=20, step=2) or self.box_up(),
                             "no list")
        except StepFailed:
            pass
        listed = x.settle().bounds(self.HIGHLIGHT, self.EDITOR, tolerance=20, step=2)
        if not listed:
            self.shot(fkey + "-no-list")
            self.dismiss_boxes("%s for %s (the instruction list expected)" % (fkey, what))
            raise StepFailed("%s for %s: no instruction list with a highlighted entry came up" % (fkey, what))
        for _ in range(down):
            x.key("Down")
        # The list closes and the box stands at the cursor; then the box's operand field opens.
        self.answered("Return on the list's entry: no %s placed" % what, "Return")
        if back:
            x.key("Left")
        self.answered("Return on the %s: no operand field opened" % what, "Return")
        x.type_text(operand)
        x.key("Return")
        x.settle()
        self.dismiss_boxes("%s typed for %s" % (operand, what))

    @staticmethod
    def replace_text(text):
        """Types over the text of a title or comment line (a new network's first title and
        comment hold the words "Network title" and "Network comment"): Home, Shift+End, the text."""
        x.key("Home")
        x.key("End", "Shift_L")
        x.type_text(text)

    def dismiss_boxes(self, what):
        """A message box the step did not ask for is a failure: its screen is kept, Return closes it."""
        # A message box without a window manager sits in the middle of its parent and has an OK
        # button; looked for as the grey dialog face over the white network area, once the
        # screen is at rest.
        x.settle()
        if self.box_up():
            self.shot("box")
            x.key("Return")
            raise StepFailed(what + ": a message box came up instead (see the screenshot ...-box.png)")

    def export(self, unit, name):
        """Exports a unit from the project tree's right-click menu (Export... by its mnemonic) to
        <work>/<name>.stl; gives the file's text."""
        path = os.path.join(self.work, name)
        if os.path.exists(path + ".stl"):
            os.remove(path + ".stl")
        row = self.tree_select("Program Block", unit)
        before = x.Screen()
        windows = x.window_ids()
        x.right_click(row[0] - 40, row[1])
        try:
            self.menu_after(before, row[0] - 40, row[1])
        finally:
            self.shot("tree-menu-" + unit)
        x.key("x")
        self.expect_soon(lambda: x.window_ids() - windows, "Export...: no file dialog came up")
        x.settle()
        dialog = next(iter(x.window_ids() - windows), None)
        x.type_file_name(path, dialog)
        x.key("Return")
        # The file written and the dialog gone, or a box that says why not.
        self.expect_soon(lambda: (os.path.exists(path + ".stl") and dialog not in x.window_ids()) or
                         any(w[4] < 250 for w in x.top_windows()),
                         "Export of %s: no file and no message" % unit)
        x.settle()
        self.shot("exported-" + unit)
        text = open(path + ".stl").read() if os.path.exists(path + ".stl") else ""
        if not text:
            x.key("Return")  # the box saying why
            self.give_keyboard()
            raise StepFailed("Export of %s wrote no statement list (an empty or no file): %s" %
                             (unit, "the compilation before the export found errors" if os.path.exists(path + ".stl")
                              else "no file"))
        return text

    @staticmethod
    def instructions(stl):
        """The instruction lines of a statement list, blanks squeezed, comments and headers left out."""
        lines = []
        for line in stl.splitlines():
            line = re.sub(r"//.*", "", line).strip()
            line = re.sub(r"\s+", " ", line)
            if not line or line.startswith(("NETWORK", "ORGANIZATION_BLOCK", "SUBROUTINE_BLOCK", "BEGIN", "END_",
                                             "TITLE", "INTERRUPT_BLOCK", "VAR", "END_VAR")):
                continue
            lines.append(line)
        return lines

    # The steps.

    def step_new(self):
        self.process = x.start(self.program, self.env)
        self.shot("started")
        # The program editor's window maximized in the main window: its maximize button, at the
        # right end of its title bar (the first row below the tool bars in the title's blue).
        screen = x.Screen()
        blue = lambda c: c[2] > 150 and c[0] < 120
        title = next((y for y in range(40, 320) if blue(screen.pixel(760, y))), 86)
        # The title bar's right end: its buttons close, maximize, minimize from the right.
        right = max((px for px in range(760, x.WIDTH) if blue(screen.pixel(px, title + 8))), default=1074)
        x.click(right - 34, title + 8)
        self.expect_soon(self.comment_bars, "the program editor shows no network after start")
        x.settle()
        self.alive("maximizing the editor")
        self.shot("editor")

    def step_contacts(self):
        # The first rung cell: on the first network's rung (under its comment bar).
        bars = self.comment_bars()
        self.expect(len(bars) >= 2, "no first network under the unit's comment")
        x.click(bars[1][0] + 45, bars[1][2] + 34)
        before = x.Screen()
        self.place("F4", 3, "I0.0", "the first contact")
        x.key("Right")
        self.place("F4", 3, "I0.1", "the second contact in series")
        self.alive("two contacts")
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR), "the network looks the same after two contacts")
        self.shot("two-contacts")

    def step_coil(self):
        x.key("Right")
        self.place("F6", 0, "Q0.0", "the coil at the end of the rung", back=False)
        self.shot("coil")
        self.alive("the coil")

    def step_element(self):
        # The cursor is on the coil: Home goes to the rung's first cell, the contact I0.0.
        x.key("Home")
        x.key("c", "Control_L")
        self.dismiss_boxes("Ctrl+C on the contact I0.0")
        # Down to the second network's rung: the rung's second row, the title, the comment, the rung.
        x.keys_at_rest(*["Down"] * 4)
        x.key("Home")
        before = x.settle()
        x.key("v", "Control_L")
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR) or self.box_up(),
                         "Ctrl+V in network 2 changed nothing on the screen")
        self.dismiss_boxes("Ctrl+V of the contact in network 2")
        self.shot("pasted-contact")
        self.alive("pasting the contact")

    def step_timer(self):
        target = self.rung_cell(1)
        source = self.tree_select("Instructions", "Timers", "TON")
        self.shot("ton-selected")
        before = x.Screen()
        x.drag(source[0], source[1], target[0], target[1])
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR) or self.box_up(),
                         "dragging TON from the instruction tree onto network 2 changed nothing there")
        self.dismiss_boxes("the TON dropped into network 2")
        self.shot("ton-dropped")
        self.alive("dropping the TON")
        # The box's operands: its number, then PT.
        x.click(*target)
        self.answered("Return on the TON: no operand field opened", "Return")
        x.type_text("T37")
        x.keys_at_rest("Tab")
        x.type_text("100")
        x.key("Return")
        x.settle()
        self.shot("ton-operands")
        self.dismiss_boxes("T37 and PT 100 typed into the TON")

    def step_titles(self):
        x.key("Home", "Control_L")
        x.settle()
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                "Ctrl+Home: the first network is not shown (the network area is painted blank)")
        x.click(bars[1][0] + 45, bars[1][2] + 34)
        # Up from the rung: the comment, then the title.
        x.key("Up")
        x.key("Up")
        self.replace_text("Start pump")
        x.key("Down")
        self.replace_text("Both start buttons pressed")
        # Down to the next network's title: its rung, the rung's second row, the title.
        x.keys_at_rest(*["Down"] * 3)
        self.replace_text("Pump delay")
        x.key("Down")
        x.settle()
        self.shot("titles")
        self.dismiss_boxes("typing the titles and the comment")

    def step_save(self):
        self.give_keyboard()
        failure = None
        try:
            x.save_under(self.project, lambda: x.key("s", "Control_L"))
        except RuntimeError as error:
            failure = error
        self.shot("saved")
        self.expect(failure is None, "Ctrl+S and a typed name: %s" % failure)

    def step_export(self):
        text = self.export("MAIN", "main")
        self.exported = self.instructions(text)
        for wanted in ("LD I0.0", "A I0.1", "= Q0.0", "TON T37, 100"):
            self.expect(wanted in self.exported, "the exported main unit has no '%s': %s" % (wanted, self.exported))
        for wanted in ("Start pump", "Both start buttons pressed", "Pump delay"):
            self.expect(wanted in text, "the exported main unit has no title or comment '%s'" % wanted)

    def step_paste(self):
        self.give_keyboard()
        x.click(self.TAB_X["MAIN"], self.TABS_Y)
        x.settle()
        x.key("Home", "Control_L")
        x.settle()
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                "the main unit's first network is not shown")
        # A double click on the network's number selects the network (a single click puts the
        # caret into its title).
        x.double_click(bars[1][0] + 20, bars[1][1] - 12)
        x.key("c", "Control_L")
        self.dismiss_boxes("Ctrl+C on the selected network 1")
        before = x.Screen()
        x.click(self.TAB_X["SBR_0"], self.TABS_Y)
        self.switched(before, "a click on the subroutine's tab did not show it")
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                "the subroutine's tab shows no network")
        x.double_click(bars[1][0] + 20, bars[1][1] - 12)
        before = x.Screen()
        x.key("v", "Control_L")
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR) or self.box_up(),
                         "Ctrl+V of network 1 into the subroutine changed nothing on the screen")
        x.settle()
        self.shot("pasted-network")
        self.dismiss_boxes("Ctrl+V of network 1 into the subroutine")
        text = self.export("SBR_0", "sbr0")
        for wanted in ("LD I0.0", "A I0.1", "= Q0.0"):
            self.expect(wanted in self.instructions(text), "the subroutine exported after the paste has no '%s'" % wanted)

    def step_menus(self):
        before = x.Screen()
        x.click(self.TAB_X["MAIN"], self.TABS_Y)
        self.switched(before, "a click on the main unit's tab did not show it")
        x.key("Home", "Control_L")
        x.settle()
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                "the main unit's first network is not shown")
        point = (bars[1][0] + 45, bars[1][2] + 34)
        before = x.Screen()
        x.right_click(*point)
        try:
            self.expect_soon(lambda: self.menu_appeared(before, *point), "right click on a contact of network 1: no menu")
            x.settle()
        finally:
            self.shot("network-menu")
        x.key("Escape")
        before = x.settle()
        x.right_click(self.OUTPUT[0] + 200, self.OUTPUT[1] + 60)
        try:
            self.expect_soon(lambda: self.menu_appeared(before, self.OUTPUT[0] + 200, self.OUTPUT[1] + 60),
                             "right click in the output window: no menu")
            x.settle()
        finally:
            self.shot("output-menu")
        x.key("Escape")
        x.settle()

    ERROR_CONTACTS = 6

    def step_error(self):
        # A network below the ones written (Ctrl+End, then down into the next rung): contacts in
        # series and no coil, an open rung the compiler refuses. A click on the first network's
        # rung brings the keyboard back from the output window. Six contacts leave the open end
        # of the rung on the screen for the coil that closes it in the compile step.
        x.click(*self.rung_cell(0))
        x.key("End", "Control_L")
        x.keys_at_rest(*["Down"] * 4)
        self.shot("network-below")
        for i in range(self.ERROR_CONTACTS):
            self.place("F4", 3, "I1.%d" % i if i < 8 else "I2.%d" % (i - 8), "a contact of the network in error")
            x.key("Right")
        self.shot("network-in-error")
        self.dismiss_boxes("the contacts of the network in error")

    def step_views(self):
        # The View menu shares its S with Network Symbol Information and its F with Frame: the
        # letter only marks the first entry of the two, Enter chooses it. L is Ladder's alone.
        for item, confirm, what in (("s", True, "STL"), ("f", True, "FBD"), ("l", False, "LAD")):
            before = x.settle()
            self.menu("v", item)
            if confirm:
                x.key("Return")
            if what == "STL":
                # The contacts of the network in error are steps to undo: the first switch asks
                # before it compiles them away, and OK (the default button) lets it go on.
                self.expect_soon(self.box_up, "View > STL with steps to undo: no question before the undo list ends")
                x.settle()
                self.shot("undo-question")
                x.key("Return")
            self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR) or self.box_up(),
                             "View > %s: the networks look the same" % what)
            self.dismiss_boxes("View > " + what + " with a network in error")
            self.shot(what)
            self.alive("View > " + what)

    UNDO_CONTACTS = 10

    def step_undo(self):
        # After the switches, in an empty network below the one in error: ten contacts, twenty
        # edits, then twenty times Ctrl+Z. The network is empty again. One Ctrl+Z more has
        # nothing to take back: the switches compiled the unit (a compile empties its undo list)
        # and showing it in another language is no edit; the screen stays as it is.
        x.click(*self.rung_cell(0))
        x.settle()
        self.shot("empty-network")
        for i in range(self.UNDO_CONTACTS):
            self.place("F4", 3, "I3.%d" % i if i < 8 else "I4.%d" % (i - 8), "a contact typed after the switches")
            x.key("Right")
        typed = x.settle()
        self.shot("typed")
        for i in range(2 * self.UNDO_CONTACTS):
            x.keys_at_rest(("z", "Control_L"))
            self.alive("Ctrl+Z number %d" % (i + 1))
        self.expect_soon(lambda: x.Screen().differs(typed, self.EDITOR), "twenty times Ctrl+Z changed nothing on the screen")
        self.dismiss_boxes("twenty times Ctrl+Z")
        # Every Ctrl+Z taken in: the screen at rest.
        undone = x.settle()
        self.shot("undone")
        x.key("z", "Control_L")
        # What is checked is that nothing changes: the screen at rest again after the key (a
        # change, had there been one, would have been drawn by then).
        x.settle()
        self.shot("nothing-more")
        self.dismiss_boxes("Ctrl+Z with nothing more to undo")
        self.alive("Ctrl+Z with nothing more to undo")
        self.expect(not x.Screen().differs(undone, self.EDITOR),
                    "Ctrl+Z after the undo list was used up changed the networks on the screen")

    def output_text(self):
        """The output window's text, by its right-click menu's Copy All (the menu's first entry)."""
        point = (self.OUTPUT[0] + 200, self.OUTPUT[1] + 60)
        before = x.settle()
        old = x.clipboard_text()
        x.right_click(*point)
        self.expect_soon(lambda: self.menu_appeared(before, *point), "right click in the output window: no menu")
        x.settle()
        x.key("Down")
        x.key("Return")
        text = self.expect_soon(lambda: (lambda now: now if now and now != old else None)(x.clipboard_text()),
                                "Copy All of the output window put no new text on the clipboard")
        self.dismiss_boxes("Copy All of the output window")
        return text.replace("\r", "")

    def compile_all(self):
        """PLC > Compile All; gives the output window's text and its total of errors."""
        x.click(self.OUTPUT[0] + 200, self.OUTPUT[1] + 60)
        self.menu("p", "a")
        # Compile All runs on the program's own thread: the right click of Copy All waits behind
        # it, and the output then holds the compile's total. Read again until it does.
        self.dismiss_boxes("Compile All")
        deadline = time.time() + x.WAIT
        while True:
            text = self.output_text()
            total = re.findall(r"Total errors:\s*(\d+)", text)
            if total or time.time() > deadline:
                break
            x.settle()
        print(text, flush=True)
        self.expect(total, "the output of Compile All has no total of errors: " + text.strip())
        return text, int(total[-1])

    def step_compile(self):
        # The network left in error is reported; a double click on its line in the output
        # window puts the cursor on the open end of the rung, where F6 and the coil list close
        # it. Compile All again: 0 errors.
        text, errors = self.compile_all()
        self.shot("compiled-with-error")
        lines = text.splitlines()
        wrong = [i for i, line in enumerate(lines) if re.match(r"Network \d+, row \d+, column \d+", line)]
        self.expect(errors == 1 and len(wrong) == 1,
                    "Compile All with one network in error: %d errors, the lines %s" % (errors, wrong))
        # The output window's lines, one text line each from the top of its list once Home has
        # scrolled it back to its first line (Compile All leaves it at its last).
        x.click(self.OUTPUT[0] + 100, self.OUTPUT[1] + 6)
        x.key("Home")
        x.settle()
        line_height = 14
        x.double_click(self.OUTPUT[0] + 100, self.OUTPUT[1] + 6 + line_height * wrong[0])
        x.settle()
        self.shot("error-line-chosen")
        self.dismiss_boxes("a double click on the error line")
        self.place("F6", 0, "Q0.1", "the coil that closes the rung in error", back=False)
        self.shot("rung-closed")
        text, errors = self.compile_all()
        self.shot("compiled")
        self.expect(errors == 0, "Compile All: Total errors: %d, not 0 (see ...-compiled.png): %s" % (errors, text.strip()))

    def step_exit(self):
        self.menu("f", "x")
        # A changed project asks whether to save: yes.
        self.expect_soon(lambda: self.process.poll() is not None or any(w[4] < 250 for w in x.top_windows()),
                         "File > Exit: the program neither asked to save the changed project nor ended")
        if self.process.poll() is None:
            x.settle()
            self.shot("exit-question")
            x.key("Return")
        x.finish(self.process, "File > Exit")


STEP_NAMES = ["new", "contacts", "coil", "element", "timer", "titles", "save", "export", "paste", "menus",
              "error", "views", "undo", "compile", "exit"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--until", choices=STEP_NAMES, help="stop after this step")
    parser.add_argument("--skip", default="", help="steps to leave out, separated by commas")
    parser.add_argument("--prefer", default="",
                        help="program to run instead when it exists (the release build's)")
    parser.add_argument("--keep-going", action="store_true", help="go on after a failed step while the program runs")
    parser.add_argument("program")
    parser.add_argument("work")
    parser.add_argument("shots")
    options = parser.parse_args()
    skip = {s for s in (options.skip + "," + os.environ.get("PLINDORA_ROAD_SKIP", "")).split(",") if s}
    unknown = skip - set(STEP_NAMES)
    if unknown:
        sys.exit("unknown steps: " + ", ".join(sorted(unknown)))

    program = options.program
    if options.prefer and os.access(options.prefer, os.X_OK):
        program = options.prefer
    print("program:", program, time.strftime("(built %Y-%m-%d %H:%M)", time.localtime(os.path.getmtime(program))),
          flush=True)
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.shots, exist_ok=True)
    road = Road(program, options.work, options.shots)
    failures = []
    for number, name in enumerate(STEP_NAMES, 1):
        if name in skip:
            print("step %s: skipped" % name, flush=True)
            continue
        road.number, road.step = number, name
        print("step %s" % name, flush=True)
        try:
            getattr(road, "step_" + name)()
            print("step %s: done" % name, flush=True)
        except (StepFailed, RuntimeError) as error:
            failures.append(name)
            print("step %s: FAILED: %s" % (name, error), flush=True)
            try:
                road.shot("FAILED")
            except RuntimeError:
                pass
            running = road.process is not None and road.process.poll() is None
            if not options.keep_going or not running:
                break
        if name == options.until:
            break
    if road.process is not None and road.process.poll() is None:
        road.process.kill()
        road.process.wait()
    if failures:
        print("FAILED steps:", ", ".join(failures))
        return 1
    print("edit road done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
