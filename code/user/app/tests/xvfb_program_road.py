#!/usr/bin/env python3
"""A small but whole machine program written from an empty project, under Xvfb with real keys
and clicks, then compiled, downloaded to the simulated controller the user starts (its own
process on a pseudo-terminal), run, watched in program status and compared with the controller.

Road, step by step:
  start, station  the online road's start and station search (Communications dialog)
  latch      in ladder, by keyboard only: network 1 is a self-holding rung, I0.0 with the coil's
             own contact Q0.0 below it (a vertical drawn with Ctrl+Up), then the stop button
             I0.1 as a normally closed contact and the coil Q0.0
  subroutine SBR_0's local variables typed into its table in ladder (IN Speed INT, OUT Twice
             INT); View > STL asks before it ends the undo list (the latch is a step to undo),
             OK; the subroutine's code: Twice = Speed + Speed
  main       the statement list of the main unit, network after network (Down from a network's
             last line goes on to the next): a timer that restarts itself (TON), a counter of its
             pulses (CTU), MOVW and +I, ATCH INT_0, 10 and ENI in the first scan, and a sequence
             step (LSCR S0.1 ... SCRE) set in the first scan, in which a compare moves 99 into
             VW6. (The main unit does not call the subroutine: a CALL SBR_0 with arguments
             compiles once and then no more.)
  compile    Save under a typed name, then PLC > Compile All: the output window's text (its Copy
             All) says 0 errors
  download, run   File > Download, PLC > RUN
  status     program status in the statement list: its values in blue; meanwhile the controller
             holds what the program computes (VW0 12 from the word moves, VW6 99 from the step
             and its compare); stopped again
  compare    PLC > Compare: program, data and system block the same as the controller's

What the controller holds is read from the peer (SIGUSR1: its blocks, mode and the first bytes of
V memory); the screenshots are for the reviewer to look at.

Usage: xvfb_program_road.py [--prefer PROGRAM] --plcsim PEER <Plindora> <work folder> <screenshot folder>
"""
import os
import shutil
import time

import xvfb_driver as x
import xvfb_edit_road
from xvfb_driver import key, run, type_text
from xvfb_road import run_online_road
from xvfb_status_road import StatusRoad

StepFailed = xvfb_edit_road.StepFailed


def v_word(held, offset):
    """The word at a V memory offset as the peer printed it ("00 2a" is 42)."""
    return held.get("v", "")[3 * offset:3 * (offset + 2) - 1]


class ProgramRoad(StatusRoad):
    # Borrowed from the edit road: the comment bars, the instruction lists of F4 and F6, the
    # unit tabs, the message boxes and the output window's text.
    OUTPUT = xvfb_edit_road.Road.OUTPUT
    HIGHLIGHT = xvfb_edit_road.Road.HIGHLIGHT
    TABS_Y = xvfb_edit_road.Road.TABS_Y
    TAB_X = xvfb_edit_road.Road.TAB_X
    comment_bars = xvfb_edit_road.Road.comment_bars
    place = xvfb_edit_road.Road.place
    answered = xvfb_edit_road.Road.answered
    dismiss_boxes = xvfb_edit_road.Road.dismiss_boxes
    menu_appeared = staticmethod(xvfb_edit_road.Road.menu_appeared)
    output_text = xvfb_edit_road.Road.output_text
    compile_all = xvfb_edit_road.Road.compile_all

    # The words the program leaves in V memory once it runs: offset, bytes as the peer prints
    # them.
    RESULTS = ((0, "00 0c"), (6, "00 63"))

    # Networks 2 to 8 of the main unit (network 1 is the latch).
    MAIN_STL = (
        # A pulse every second: the timer restarts itself.
        "LDN T37\nTON T37, +10\n",
        # Its pulses counted; the stop button resets the count.
        "LD T37\nLD I0.1\nCTU C0, +1000\n",
        # Word moves: VW0 = 7 + 5.
        "LD SM0.0\nMOVW +7, VW0\n+I +5, VW0\n",
        # In the first scan: the timed interrupt attached, interrupts enabled, and the sequence's
        # step set.
        "LD SM0.1\nMOVB 100, SMB34\nATCH INT_0, 10\nENI\nS S0.1, 1\n",
        # The step: while VW0 is 12 or more, VW6 = 99.
        "LSCR S0.1\n",
        "LDW>= VW0, +12\nMOVW +99, VW6\n",
        "SCRE\n",
    )
    SUBROUTINE_STL = "LD SM0.0\nMOVW #Speed, #Twice\n+I #Speed, #Twice\n"

    def __init__(self, *args):
        super().__init__(*args)
        self.first = os.path.join(self.work, "machine.pdp")

    def shot(self, what):
        self.number += 1
        return x.screenshot(os.path.join(self.shots, "program-road-%02d-%s.png" % (self.number, what)))

    def box_up(self):
        """A message box or a dialog is up: a window beside the main window (the grey of a box's
        face would be taken for the grey heads of the network symbol tables)."""
        return self.dialog_up()

    def typed(self, before, what, region=None):
        """Waits until the editor (or a region) shows what was typed and is at rest; a message
        box in its place is a failure."""
        region = region or self.EDITOR
        self.expect_soon(lambda: x.Screen().differs(before, region) or self.box_up(), what + " changed nothing")
        x.settle()
        self.dismiss_boxes(what)

    def bars(self, least=2):
        return self.expect_soon(lambda: len(self.comment_bars()) >= least and self.comment_bars(),
                                "the editor shows fewer than %d comment bars" % least)

    def unit_tab(self, unit):
        before = x.settle()
        x.click(self.TAB_X[unit], self.TABS_Y)
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR), "a click on the tab of %s did not show it" % unit)
        x.settle()

    def view(self, mnemonic, asks):
        """View > STL, Ladder or FBD (Return chooses the item the shared mnemonic lands on); waits
        until the editor shows the other language. With edits left to undo (asks) the switch
        first asks whether it may end the undo list, and OK (the default button) lets it go on;
        without them it must ask nothing."""
        before = x.Screen()
        self.menu("v", mnemonic)
        key("Return")
        asked = False
        deadline = time.time() + x.WAIT
        while True:
            screen = x.settle()
            if self.box_up():
                self.shot("undo-question" if asks else "box")
                self.expect(asks and not asked, "View > %s: a message box came up (see the screenshot)" % mnemonic)
                asked = True
                key("Return")
                continue
            if screen.differs(before, self.EDITOR):
                break
            self.expect(time.time() < deadline, "View > %s did not switch the editor (waited %d s)" % (mnemonic, x.WAIT))
        self.expect(asked or not asks, "View > %s with edits to undo switched without asking first" % mnemonic)

    def type_networks(self, texts, what):
        """Types statement-list texts into the networks one after the other, from the one whose
        text the caret is in: Down from a network's last line goes to the next network's title,
        its comment and its text."""
        for i, text in enumerate(texts):
            if i > 0:
                x.keys_at_rest(*["Down"] * 3)
            before = x.Screen()
            type_text(text)
            self.typed(before, "%s, network text %d" % (what, i + 1))
            self.alive(what)

    # The steps.

    def step_latch(self):
        """Network 1 in ladder by keyboard: I0.0 with Q0.0 below it, both into the normally closed
        I0.1 and the coil Q0.0."""
        self.maximize_editor()
        bars = self.bars(2)
        before = x.Screen()
        x.click(bars[1][0] + 45, bars[1][2] + 34)
        # The F4 list: the normally open contact is its fourth entry, the normally closed its
        # second; the F6 list's first entry is the plain coil.
        self.place("F4", 3, "I0.0", "the start button")
        key("Right")
        self.place("F4", 1, "I0.1", "the stop button, normally closed")
        key("Right")
        self.place("F6", 0, "Q0.0", "the coil", back=False)
        # The coil's own contact below the start button, joined to the rung by a vertical on its
        # right (Ctrl+Up from its cell).
        key("Home")
        key("Down")
        self.place("F4", 3, "Q0.0", "the holding contact")
        key("Up", "Control_L")
        self.typed(before, "the latch")
        self.shot("latch")

    # The subroutine's variable table, the editor maximized: the name cells of its rows (x, y of
    # the second row: the first holds EN).
    VAR_NAME = (390, 149)
    VAR_TABLE = (290, 105, 910, 200)

    def step_subroutine(self):
        """SBR_0: IN Speed INT and OUT Twice INT typed into its variable table (in ladder, where
        the table shows the open row of IN), then View > STL and its code."""
        self.unit_tab("SBR_0")
        # The open row of IN: the name, Tab to the data type, Return.
        before = x.Screen()
        x.click(*self.VAR_NAME)
        x.settle()
        type_text("Speed\t")
        x.settle()
        type_text("INT\n")
        self.typed(before, "the variable Speed", self.VAR_TABLE)
        # From its data type down to the open row of OUT (the new open row of IN and the one of
        # IN_OUT lie between), and left to its name.
        before = x.Screen()
        x.keys_at_rest("Down", "Down", "Down", "Left", "Left")
        type_text("Twice\t")
        x.settle()
        type_text("INT\n")
        self.typed(before, "the variable Twice", self.VAR_TABLE)
        self.shot("subroutine-variables")
        # The latch is a step to undo: the switch asks before it compiles it away.
        self.view("s", asks=True)
        bars = self.bars(3)
        x.click(400, bars[1][2] + 20)
        self.type_networks((self.SUBROUTINE_STL,), "the subroutine's code")
        self.shot("subroutine-typed")

    def step_main(self):
        """The statement list of the main unit, networks 2 to 8."""
        self.unit_tab("MAIN")
        bars = self.bars(3)
        x.click(400, bars[2][2] + 20)
        self.type_networks(self.MAIN_STL, "the main unit")
        self.shot("main-typed")

    def step_compile(self):
        """Save under a typed name; Compile All says 0 errors. (What the program does is read from
        the controller once it runs.)"""
        self.save_as(self.first, first=True)
        text, errors = self.compile_all()
        self.shot("compiled")
        self.expect(errors == 0, "Compile All: Total errors: %d, not 0: %s" % (errors, text.strip()))

    def step_status(self):
        """Program status in the statement list: the values of its status columns in blue (some
        250 points' worth however the machine smooths its glyphs). While it runs the controller
        scans (the simulated one scans at its exchanges with the program): it holds what the
        program computes. Status stopped again."""
        # The first networks in view: a click into the editor gives it the keyboard (the output
        # window has it after Compile All), Ctrl+Home goes to network 1.
        x.click(1000, 300)
        key("Home", "Control_L")
        x.settle()
        self.debug_item(self.START_PROGRAM_STATUS)
        shown = lambda screen: screen.blue_ink(self.EDITOR) >= 60
        self.screen_shows(lambda screen: self.dialog_up() or shown(screen),
                          "program status in the statement list shows no values")
        if self.dialog_up():
            self.shot("status-asked")
            raise StepFailed("Start Program Status asked a question (time stamps?)")
        self.shot("program-status")
        held = self.holds(lambda held: all(v_word(held, o) == w for o, w in self.RESULTS),
                          "the controller in RUN does not hold %s" %
                          ", ".join("VW%d = %s" % r for r in self.RESULTS))
        print("controller in RUN:", held, flush=True)
        self.debug_item(self.START_PROGRAM_STATUS)  # off again
        self.screen_shows(lambda screen: not shown(screen), "program status did not stop")
        self.shot("status-stopped")

    def run(self):
        os.makedirs(self.shots, exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        # Working on the road: the program, its host and the peer are left running after this step.
        keep = os.environ.get("ROAD_UNTIL")
        kept = False
        try:
            for step in (self.step_start, self.step_find_station, self.step_latch, self.step_subroutine,
                         self.step_main, self.step_compile, self.step_download, self.step_run, self.step_status,
                         self.step_compare):
                print("step:", step.__name__, flush=True)
                try:
                    step()
                except StepFailed as failure:
                    raise RuntimeError("%s: %s" % (step.__name__, failure))
                if keep and step.__name__ == "step_" + keep:
                    kept = True
                    return
            self.exit_and_finish("exit after the program road")
        finally:
            if not kept:
                self.end_all()
        print("program road done")


def main():
    run_online_road(ProgramRoad)


if __name__ == "__main__":
    run(main)
