#!/usr/bin/env python3
"""Reals typed, saved, downloaded and written back in a German locale, under Xvfb with real keys
and clicks, against the simulated controller the user starts (its own process on a
pseudo-terminal).

The program runs with LANG and LC_ALL de_DE.UTF-8, whose decimal separator is a comma; the
program's reals keep their point. Road: the online road's start and station search; in the
statement list MOVR 1.5, VD0 after LD SM0.0; in ladder a second network with a contact SM0.0 and
a MOVR box dragged from the instruction tree, its operands 2.25 and VD4 typed into it; the data
block line VD8 3.75; Save, Close and the project opened again from the recent-file list; Compile
All, download, RUN; the status chart: VD0, VD4, VD8 and VD12 with the new value 4.5, chart
status: the controller holds 1.5 in VD0, 2.25 in VD4 and 3.75 in VD8; Write All: it holds 4.5 in
VD12. What the controller holds is read from the peer (SIGUSR1: the first bytes of its V
memory).

Usage: xvfb_german_road.py [--prefer PROGRAM] --plcsim PEER <Plindora> <work folder> <screenshot folder>
"""
import os
import shutil
import struct
import subprocess

import xvfb_driver as x
import xvfb_edit_road
from xvfb_driver import key, run, type_text
from xvfb_road import run_online_road
from xvfb_status_road import StatusRoad

LOCALE = "de_DE.UTF-8"


def real_bytes(value):
    """A real as the controller keeps it in V memory (most significant byte first), written as
    the peer prints V memory ("3f c0 00 00")."""
    return " ".join("%02x" % b for b in struct.pack(">f", value))


def v_bytes(held, offset, count=4):
    """count bytes of V memory from offset as the peer printed them."""
    return held.get("v", "")[3 * offset:3 * (offset + count) - 1]


def locale_available(name):
    """Whether the machine has the locale (locale -a writes de_DE.utf8 for de_DE.UTF-8)."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = name.lower().replace("utf-8", "utf8")
    return any(entry.lower().replace("utf-8", "utf8") == wanted for entry in listed)


# What the borrowed edit road steps raise when the screen does not show what a user expects.
StepFailed = xvfb_edit_road.StepFailed


class GermanRoad(StatusRoad):
    # The instruction tree's rows and its search (the edit road's): a row is found by typing the
    # names along its path.
    TREE = xvfb_edit_road.Road.TREE
    tree_select = xvfb_edit_road.Road.tree_select
    place = xvfb_edit_road.Road.place
    answered = xvfb_edit_road.Road.answered
    box_up = xvfb_edit_road.Road.box_up
    dismiss_boxes = xvfb_edit_road.Road.dismiss_boxes

    # The values typed, and where the controller keeps them.
    VALUES = ((0, 1.5), (4, 2.25), (8, 3.75))
    CHART_OFFSET, CHART_VALUE = 12, 4.5

    def __init__(self, *args):
        super().__init__(*args)
        self.first = os.path.join(self.work, "reals.pdp")

    def network_cell(self, column, network=None):
        """The middle of a ladder cell on the first rung row of a network: under its comment bar,
        whose left end is where the rung begins. The network is given by the place of its bar
        on the screen (the unit's comment is bar 0), or is the lowest whose rung row can be seen:
        the one the cursor is in after the editor scrolled to it."""
        bars = self.comment_bars()
        if network is None:
            bars = [bar for bar in bars if bar[1] + 50 < self.EDITOR[3]]
            self.expect(bars, "the ladder editor shows no network with its rung row")
            network = len(bars) - 1
        self.expect(len(bars) > network, "the ladder editor shows no network %d (%d comment bars)" % (network, len(bars)))
        screen = x.Screen()
        top, bottom = bars[network]
        left = 600
        while left > 0 and screen.pixel(left - 1, top) == self.BAR:
            left -= 1
        return left + 45 + 100 * column, bottom + 34

    def typed(self, before, what):
        """Waits until the editor shows what was typed (it differs from the reading before) and is
        at rest; a message box in its place is a failure."""
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR) or self.box_up(), what + " changed nothing")
        x.settle()
        self.dismiss_boxes(what)

    # The steps.

    def step_start(self):
        if not locale_available(LOCALE):
            raise RuntimeError("this machine lacks the locale %s (locale -a does not list it; 'make deps' generates "
                               "it): the German road cannot run" % LOCALE)
        # The program and the peer take the driver's environment (xvfb_driver.environment).
        os.environ.update({"LANG": LOCALE, "LC_ALL": LOCALE, "LANGUAGE": "de"})
        super().step_start()
        print("the program runs with LANG=LC_ALL=%s" % LOCALE, flush=True)

    def component_key(self, letter):
        """View's C, then a letter: the German View menu answers C with a submenu or with
        nothing (it has no item of that letter), and the letter then chooses its item; each
        key waits until the menu, if one came, has drawn itself."""
        self.give_keyboard()
        x.menu_key("v", "Alt_L")
        x.menu_key("c")
        key(letter)

    def step_program(self):
        """MOVR 1.5, VD0 in the statement list; in ladder a network with SM0.0 and a MOVR box
        with 2.25 and VD4; the data block's VD8 3.75; saved under a typed name."""
        self.view("s")
        self.maximize_editor()
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 3 and self.comment_bars(),
                                "the STL editor shows no networks")
        before = x.Screen()
        x.click(400, bars[1][1] + 20)
        type_text("LD SM0.0\nMOVR 1.5, VD0\n")
        self.typed(before, "MOVR 1.5, VD0 typed in the statement list")
        self.shot("stl-typed")

        self.view("l")
        x.click(*self.network_cell(0, network=2))
        self.place("F4", 3, "SM0.0", "the contact SM0.0 of network 2")
        target = self.network_cell(1)
        source = self.tree_select("Instructions", "Move", "MOVR")
        self.shot("movr-selected")
        before = x.Screen()
        x.drag(source[0], source[1], target[0], target[1])
        self.typed(before, "the MOVR box dragged from the instruction tree onto network 2")
        self.shot("movr-dropped")
        # The box's operands: IN, then OUT.
        before = x.Screen()
        x.click(*self.network_cell(1))
        key("Return")
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR), "Return on the MOVR box opened no operand")
        type_text("2.25")
        key("Tab")
        type_text("VD4")
        key("Return")
        self.typed(before, "2.25 and VD4 typed into the MOVR box")
        self.shot("ladder-typed")

        # The data block: one real under its heading comments.
        before = x.Screen()
        self.component_key("d")
        self.expect_soon(lambda: x.Screen().differs(before, self.EDITOR), "View > Component > Data Block showed nothing")
        x.settle()
        x.click(600, 300)
        key("End", "Control_L")
        before = x.Screen()
        type_text("\nVD8 3.75 //Sollwert\n")
        self.typed(before, "VD8 3.75 typed in the data block")
        self.shot("data-block-typed")
        self.component_key("p")
        x.settle()
        self.save_as(self.first, first=True)
        self.shot("saved")

    def step_reopen(self):
        """File > Close, then the project from File's recent-file list: the ladder shows again."""
        windows = self.windows()
        self.menu("f", "c")
        self.answer_boxes("n")
        closed = x.settle()
        self.wait_for(lambda: self.windows() <= windows, x.WAIT, "File > Close left a window up")
        self.shot("closed")
        self.menu("f", "1")
        self.screen_shows(lambda screen: screen.differs(closed, self.EDITOR), "File > 1 opened nothing")
        x.settle()
        self.answer_boxes("n")
        self.alive("reopening")
        self.shot("reopened")
        # The editor maximized as the road left it: a blue title bar of its own means it is not.
        screen = x.Screen()
        if any(screen.pixel(760, y)[2] > 150 and screen.pixel(760, y)[0] < 120 for y in range(40, 320)):
            self.maximize_editor()
        self.expect_soon(lambda: len(self.comment_bars()) >= 3, "the reopened project shows no networks")

    def step_compile(self):
        """PLC > Compile All: the output window reports and no message box comes up."""
        before = x.Screen()
        self.menu("p", "a")
        self.screen_shows(lambda screen: screen.differs(before), "Compile All changed nothing on the screen")
        x.settle()
        self.dismiss_boxes("Compile All")
        self.shot("compiled")

    def step_chart_real(self):
        """The status chart: VD12 with the new value 4.5, chart status, Write All."""
        self.click_navigation(self.NAV_STATUS_CHART)
        x.settle()
        rows = ["VD%d" % o for o, _ in self.VALUES] + ["VD%d" % self.CHART_OFFSET]
        for row, address in enumerate(rows):
            before = x.Screen(*self.CHART_VALUES)
            x.click(317, 131 + 20 * row)
            type_text(address + "\n")
            self.screen_shows(lambda screen: screen.differs(before), "%s typed in the chart changed nothing" % address,
                              region=self.CHART_VALUES)
        # Each row shown as Floating Point: Return on the Format cell steps on from Signed through
        # Unsigned, Hexadecimal and Binary.
        for row in range(len(rows)):
            x.click(472, 131 + 20 * row)
            x.settle()
            for _ in range(4):
                before = x.Screen(*self.CHART_VALUES)
                key("Return")
                self.screen_shows(lambda screen: screen.differs(before), "Return on the Format cell changed nothing",
                                  region=self.CHART_VALUES)
        x.settle()
        self.shot("chart-floating-point")
        before = x.Screen(*self.CHART_VALUES)
        x.click(747, 131 + 20 * (len(rows) - 1))
        type_text("%s\n" % self.CHART_VALUE)
        self.screen_shows(lambda screen: screen.differs(before), "the new value typed in the chart changed nothing",
                          region=self.CHART_VALUES)
        self.dismiss_boxes("the new value %s typed in the chart" % self.CHART_VALUE)
        x.settle()
        self.shot("chart-typed")
        typed = x.Screen(*self.CHART_VALUES)
        self.debug_item(self.START_CHART_STATUS)
        self.screen_shows(lambda screen: screen.differs(typed), "chart status shows no values", region=self.CHART_VALUES)
        x.settle()
        self.shot("chart-status")
        # In RUN the program's two MOVR put their reals into VD0 and VD4, and VD8 holds the data
        # block's: the simulated controller scans, and takes a downloaded data block into its V
        # memory, at its exchanges with the program, which chart status keeps going.
        held = self.holds(lambda held: all(v_bytes(held, o) == real_bytes(v) for o, v in self.VALUES),
                          "the controller does not hold %s" % ", ".join("VD%d = %s" % ov for ov in self.VALUES))
        print("controller in RUN:", held, flush=True)
        self.debug_item(self.WRITE_ALL)
        held = self.holds(lambda held: v_bytes(held, self.CHART_OFFSET) == real_bytes(self.CHART_VALUE),
                          "Write All did not put %s into VD%d" % (self.CHART_VALUE, self.CHART_OFFSET))
        print("controller after Write All:", held, flush=True)
        x.settle()
        self.shot("chart-written")
        if self.dialog_up():
            self.shot("chart-box")
            raise RuntimeError("Write All brought up a message")
        self.debug_item(self.START_CHART_STATUS)  # off
        x.settle()
        self.click_navigation(self.NAV_PROGRAM_BLOCK)
        x.settle()
        self.shot("chart-status-stopped")

    def run(self):
        os.makedirs(self.shots, exist_ok=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        try:
            for step in (self.step_start, self.step_find_station, self.step_program, self.step_reopen,
                         self.step_compile, self.step_download, self.step_run, self.step_chart_real):
                print("step:", step.__name__, flush=True)
                try:
                    step()
                except StepFailed as failure:
                    raise RuntimeError("%s: %s" % (step.__name__, failure))
            self.exit_and_finish("exit after the German road")
        finally:
            self.end_all()
        print("German road done")

    def shot(self, what):
        self.number += 1
        return x.screenshot(os.path.join(self.shots, "german-road-%02d-%s.png" % (self.number, what)))


def main():
    run_online_road(GermanRoad)


if __name__ == "__main__":
    run(main)
