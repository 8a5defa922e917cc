#!/usr/bin/env python3
"""Ctrl+V into a network's title and comment of the real program under Xvfb, with real keys, for
each clipboard a user meets there: the empty clipboard of a new desktop, what the program itself
leaves after Ctrl+C in an empty title, a network copied from the margin, and text. Each paste
pastes or comes back with a message box; the program never ends (a paste with no text on the
clipboard ended it with a segmentation fault). A network selected in the margin or by its number
and copied with Ctrl+C or Ctrl+Insert while another program holds the clipboard, and while
nobody does, takes the clipboard (after the margin's click the keys went to the title and copied
nothing). Every step saves the screen.

Usage: xvfb_paste_road.py [--prefer PROGRAM] <Plindora> <work folder> <screenshot folder>
"""
import argparse
import os
import shutil
import subprocess
import sys

import xvfb_driver as x
from xvfb_edit_road import Road, StepFailed

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT_TYPES = ["UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"]


def clipboard_owner():
    return x.X11.XGetSelectionOwner(x.DISPLAY, x.X11.XInternAtom(x.DISPLAY, b"CLIPBOARD", 0))


class PasteRoad(Road):
    def shot(self, what):
        name = "paste-road-%02d-%s-%s.png" % (self.number, self.step, what)
        return x.screenshot(os.path.join(self.shots, name))

    def to_title(self):
        """The caret into the first network's title: a click on its rung, then Up twice (the
        comment, the title)."""
        x.key("Home", "Control_L")
        x.settle()
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                "the first network is not shown")
        x.click(bars[1][0] + 45, bars[1][2] + 34)
        x.key("Up")
        x.key("Up")
        x.settle()

    def paste_and_answer(self, what):
        """Ctrl+V; a message box that comes up is looked at and closed with Return. Gives whether
        one came up."""
        before = x.settle()
        windows = x.window_ids()
        x.key("v", "Control_L")
        # The program's answer: a message box, or what was pasted on the screen.
        try:
            x.wait_until(lambda: self.process.poll() is not None or x.window_ids() - windows or
                         x.Screen().differs(before, self.EDITOR), x.WAIT, "")
        except RuntimeError:
            pass  # the check below says what the screen showed
        x.settle()
        self.alive("Ctrl+V " + what)
        boxes = x.window_ids() - windows
        boxed = self.box_up()
        self.shot("after-ctrl-v")
        if boxed:
            # Return goes to the box once it has the keyboard (else it goes to the window that
            # the box blocks, and is lost).
            if boxes:
                x.wait_until(lambda: x.keyboard_window() in boxes, x.WAIT, "the message box never had the keyboard")
            x.key("Return")
            x.wait_until(lambda: not x.window_ids() & boxes, x.WAIT, "the message box did not close on Return")
            x.settle()
        self.alive("closing the box after Ctrl+V " + what)
        self.expect(boxed or x.Screen().differs(before, self.EDITOR),
                    "Ctrl+V %s: neither a message nor a change on the screen" % what)
        return boxed

    def step_empty(self):
        self.to_title()
        self.expect(self.paste_and_answer("into the title with an empty clipboard"),
                    "Ctrl+V with an empty clipboard gave no message")

    def step_own_empty_copy(self):
        self.to_title()
        x.key("Home")
        x.key("End", "Shift_L")
        x.key("Delete")
        x.key("a", "Control_L")
        x.key("c", "Control_L")
        self.alive("Ctrl+C of the empty title")
        x.key("Down")
        self.expect(self.paste_and_answer("into the comment after Ctrl+C of the empty title"),
                    "Ctrl+V after copying the empty title gave no message")

    def step_network(self):
        x.key("Home", "Control_L")
        x.settle()
        bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                "the first network is not shown")
        x.double_click(bars[1][0] + 20, bars[1][1] - 12)
        x.key("c", "Control_L")
        self.alive("Ctrl+C of the network")
        self.dismiss_boxes("Ctrl+C of the selected network")
        self.to_title()
        self.paste_and_answer("into the title with a network on the clipboard")

    def other_program_holds(self, types):
        """Another program takes the clipboard: text of its own under the types, or (no types)
        it takes it and lets it go, so that nobody holds it. Gives the helper's process."""
        path = os.path.join(self.work, "other-clip.txt")
        with open(path, "wb") as out:
            out.write(b"other program's text")
        owner = subprocess.Popen([sys.executable, os.path.join(HERE, "xvfb_clip_owner.py"), path, *types],
                                 stdout=subprocess.PIPE, env=dict(os.environ))
        self.expect(b"ready" in owner.stdout.readline(), "the other program could not take the clipboard")
        if not types:
            owner.wait()
        return owner

    # The blue of selected networks, and the column it is looked for in (right of the rungs).
    SELECTED = (48, 140, 198)
    SELECTED_COLUMN = 1000
    # The comment bars of the networks as the first copy found them.
    network_bars = None

    def selected_band(self):
        """The rows of the network area shown selected, as (top, bottom), or None."""
        screen = x.Screen()
        rows = [y for y in range(self.EDITOR[1], self.EDITOR[3])
                if screen.pixel(self.SELECTED_COLUMN, y) == self.SELECTED]
        return (rows[0], rows[-1]) if rows else None

    def copy_network_over(self, keys, types, what, margin):
        owner = self.other_program_holds(types)
        way = "the margin" if margin else "its number"
        try:
            # The networks are where the first case found them, on a screen with none selected
            # (a selected network draws no grey comment bar: read from the screen of the case
            # before, on a busy machine, network 2's bar was taken for network 1's, and the
            # click selected network 2). Ctrl+Home keeps the view at its top.
            x.key("Home", "Control_L")
            x.settle()
            if self.network_bars is None:
                self.expect_soon(lambda: self.selected_band() is None, "networks are shown selected")
                self.network_bars = self.expect_soon(lambda: len(self.comment_bars()) >= 2 and self.comment_bars(),
                                                     "the first network is not shown")
            bars = self.network_bars
            at = bars[1][1] - 12
            if margin:
                x.click(bars[1][0] - 12, at)
            else:
                x.double_click(bars[1][0] + 20, at)
            # The key follows the click at once, as a quick hand's does: the program takes the
            # click's selection before the key, whether it has drawn it or not.
            x.key(*keys)
            self.alive("%s of the selected network over %s" % (keys[0], what))
            self.dismiss_boxes("%s of the selected network" % keys[0])
            self.shot("network-selected-%s-%s" % ("margin" if margin else "number", what))
            self.expect_soon(lambda: clipboard_owner() != 0 and owner.poll() is not None,
                             "%s of the network selected by %s left the clipboard to %s"
                             % ("+".join(reversed(keys)), way, what))
            band = self.expect_soon(self.selected_band, "no network is shown selected after the click on %s" % way)
            self.expect(band[0] <= at <= band[1],
                        "the click on %s of network 1 selected rows %d-%d of the screen" % (way, band[0], band[1]))
        finally:
            if owner.poll() is None:
                owner.terminate()
                owner.wait()

    def step_network_keys(self):
        for margin in (True, False):
            for keys in (("c", "Control_L"), ("Insert", "Control_L")):
                self.copy_network_over(keys, TEXT_TYPES, "another program", margin)
                self.copy_network_over(keys, [], "nobody", margin)
        x.key("Escape")
        x.settle()

    def step_text(self):
        self.to_title()
        x.type_text("Pump")
        x.key("Home")
        x.key("End", "Shift_L")
        x.key("c", "Control_L")
        x.key("Down")
        self.expect(not self.paste_and_answer("of text into the comment"), "Ctrl+V of text gave a message")

    def step_exit(self):
        self.alive("the end of the road")
        self.give_keyboard()
        x.exit_program()
        x.settle()
        if self.box_up():
            self.shot("exit-question")
            x.key("n")
        x.finish(self.process, "File > Exit")


STEP_NAMES = ["new", "empty", "own_empty_copy", "network", "network_keys", "text", "exit"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefer", default="")
    parser.add_argument("program")
    parser.add_argument("work")
    parser.add_argument("shots")
    options = parser.parse_args()
    program = options.program
    if options.prefer and os.access(options.prefer, os.X_OK):
        program = options.prefer
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(options.shots, exist_ok=True)
    road = PasteRoad(program, options.work, options.shots)
    for number, name in enumerate(STEP_NAMES, 1):
        road.number, road.step = number, name
        print("step %s" % name, flush=True)
        try:
            getattr(road, "step_" + name)()
        except (StepFailed, RuntimeError) as error:
            print("step %s: FAILED: %s" % (name, error), flush=True)
            try:
                road.shot("FAILED")
            except RuntimeError:
                pass
            if road.process is not None and road.process.poll() is None:
                road.process.kill()
                road.process.wait()
            return 1
        print("step %s: done" % name, flush=True)
    print("paste road done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
