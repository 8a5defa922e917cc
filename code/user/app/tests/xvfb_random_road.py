#!/usr/bin/env python3
"""Random input as a test: the real program under Xvfb driven, for a set time, with inputs drawn
from a seed, as a user who does the ordinary things in any order: keys and typed words, clicks,
double and right clicks and drags anywhere on the main window, pastes of each clipboard state
(no owner, an empty text, a short text, a huge text, binary bytes, another program's type, and
whatever the program copied itself), View > LAD/FBD/STL, undo, Compile All, the program's menus,
save and reopen. A dialog or menu that opens gets a few inputs of its own and then Escape or
Enter, so that the road goes on.

The run fails on:
  a crash        the program ends by a signal, with its fault exit code 3, or with any other
                 code but 0 (File > Exit, which the road may choose, ends with 0: started again)
  a sanitizer    a report of AddressSanitizer or UndefinedBehaviorSanitizer on its error output
  a hang         the main window does not draw itself again within HANG seconds of being
                 resized (no event processed), or the screen never comes to rest
  a reopen       the saved project does not open again: the program ends or shows a message
  a switch       the statement list a unit exports (what the compiler makes of it) differs
                 before and after a language switch

Each input is written, numbered, to <shots>/random-road-<seed>.log before it is sent, beside the
screenshots (every SHOT_EVERY inputs, and at a failure), so that a failure is replayed by giving
its seed again: the inputs are a function of the seed alone (what the road answers to a dialog
draws from a second generator of the same seed, so that a dialog more or less does not change the
inputs that follow).

Usage: xvfb_random_road.py [--seconds S] [--seed N ...] [--seeds-file F] [--date-seed] [--mix M]
                           [--go-on] [--as-user] [--prefer P] <Plindora> <work folder> <screenshot folder>
Each seed runs for S seconds of input in a fresh work folder, one after the other; a seed of the
seeds file for the seconds its line gives. The inputs that a seed gives depend on the mix of inputs
(WORDS, KEYS, the weights in one_input): a new kind of input comes as a new mix (MIXES), drawn only
where the mix is at least its number, so that a seed gives the same inputs under the mix it was
found with (--mix, or 'mix=N' on its line of the seeds file); a run without it takes the latest.
"""
import argparse
import ctypes
import faulthandler
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

import xvfb_driver as x
from xvfb_edit_road import Road, StepFailed

HERE = os.path.dirname(os.path.abspath(__file__))
# How long the program may take to draw itself again before it counts as hung: far above a
# compile or a save of a large project on a busy machine.
HANG = 150
SHOT_EVERY = 100
# The time limit of a listed seed that runs to its number of inputs: far above what they take
# on a busy machine (the 150 inputs of seed 13901 took 370 s of a loaded one).
REPLAY_SECONDS = 1200
FAULT_EXIT_CODE = 3
SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|ThreadSanitizer|"
                       r"AddressSanitizer:DEADLYSIGNAL")

# Words a user types into cells, fields and the statement list (no '/': a file dialog gets
# nothing typed that leaves the work folder).
WORDS = ["LD I0.0", "= Q0.0", "NETWORK", "LDN I0.1", "A M0.0", "O I0.2", "TON T37, 100", "CTU C0, 5",
         "MOVW 10, VW0", "EU", "JMP 0", "LBL 0", "CALL SBR_0", "S Q0.1, 1", "R Q0.1, 1", "I0.0", "Q0.0",
         "T37", "100", "VB100", "Motor", "ABC", "x", "0", "-1", "65536", "3.5", "#", "\"", "'", ";", "%",
         "(", ")", ",", "  ", "LSCR S0.1", "SCRE", "FIFO *VD40, VW0", "+I VW0, VW2", "END"]
KEYS = ["Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "Tab", "Return", "Delete", "BackSpace",
        "Escape", "Insert", "space", "F2", "F4", "F6", "F9", "F10", "F7", "F8"]
CONTROL_KEYS = ["c", "x", "v", "a", "z", "y", "Home", "End", "Return", "Delete", "Insert"]
# The mixes of inputs, by number: what each added to the one before. A seed found with one is
# replayed with it.
MIXES = {
    1: "keys, typed words, Ctrl keys, clicks, right clicks, drags, pastes of each clipboard state, undo, "
       "View > LAD/STL/FBD, Compile All, the menus, switch probes, save and reopen",
    2: "the places by their own routes (each component, find, replace, go to, each wizard, Edit > Insert, "
       "a unit's variable table), each with a few inputs of its own (Shift+keys among them); a window "
       "that Escape and Enter leave open is closed as a window manager's close button does",
    3: "a crowded project of 64 units imported at the start; the doors of a cell being edited (the Edit "
       "menu, Ctrl+Z and Ctrl+Y, a tool bar button, the context menu while a cell editor is open); copy and "
       "cut by each door (Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete, the Edit menu, the context menu) of "
       "a selection of each kind, pasted elsewhere; each wizard opened and ended (Finish, Cancel, "
       "Escape); statement-list lines drawn from the grammar typed into the STL view with the editing "
       "keys between them",
}
MIX = max(MIXES)
# The share of inputs, from mix 2 on, that go to a place by its route.
PLACE_SHARE = 0.08
# The places: the View > Component items by their letters, the editing dialogs by their keys,
# the wizards of the Tools menu by their letters, Edit > Insert > T (the trend chart, greyed while
# the program has none: then the inputs that follow go to the open menu), and a cell of the
# variable table above the networks of a unit (by its tab; the editor as the program first shows
# it).
COMPONENTS = {"program editor": "p", "symbol table": "s", "status chart": "c", "data block": "d",
              "cross reference": "r", "system block": "b"}
DIALOG_KEYS = {"find": "f", "replace": "h", "go to": "g"}
WIZARDS = "itpxeanrl"
UNIT_TABS = {"MAIN": (365, 539), "SBR_0": (413, 539), "INT_0": (461, 539)}
VARIABLE_CELLS = ((343, 423, 503, 583), (155, 175, 195, 215))
# From mix 3 on: the share of inputs that go to the doors of a kind (cell editors, copy and cut,
# wizards ended, statement-list lines).
DOOR_SHARE = 0.10
# The table components a cell of which is edited, and where their first rows' cells are, the
# program editor as the program first shows it (the grid's left columns, rows 20 points apart).
TABLE_COMPONENTS = ("symbol table", "status chart", "data block")
TABLE_CELLS = ((300, 380, 460, 560), (131, 151, 171, 191, 211))
# The tool bars' buttons (the two rows under the menu bar at the start of a project).
TOOL_BUTTONS = [(x0, 34) for x0 in (25, 49, 74, 106, 131, 173, 198, 229, 255, 280, 305, 330, 362, 387, 412, 437,
                                    469, 494)] + [(x0, 65) for x0 in (25, 49, 82, 107, 139, 164, 203, 229, 255)]
# The doors of copy and cut: keys, the Edit menu's items by their letters, the context menu.
COPY_DOORS = [("key", "c", ["Control_L"]), ("key", "Insert", ["Control_L"]), ("key", "x", ["Control_L"]),
              ("key", "Delete", ["Shift_L"]), ("menu", "c"), ("menu", "t"), ("context", None)]
# The selections that are copied: a network by its margin (the left edge of the network area), a
# run of networks (Shift+click on a second margin), an element of the grid, a text by Shift+End,
# a tree item, the rows of a table by their row header.
SELECTIONS = ("margin", "margins", "element", "text", "tree", "table-rows")
# Statement-list lines drawn from the scanner's grammar: keywords alone, keywords followed on their
# line by a statement, a comment or another keyword, statements of each operand form, blank lines.
STL_KEYWORDS = ["NETWORK", "NETWORK 3", "TITLE=Line title", "NETWORK TITLE=Net", "SBR 1", "INT 2", "RET", "RETI",
                "MEND", "END_SUBROUTINE_BLOCK", "END_INTERRUPT_BLOCK", "END_ORGANIZATION_BLOCK", "BEGIN",
                "SUBROUTINE_BLOCK SBR_1:SBR1", "INTERRUPT_BLOCK INT_1:INT1", "// a comment"]
STL_OPERANDS_BIT = ["I0.0", "Q0.1", "M1.2", "V10.3", "SM0.0", "S0.1", "L0.0", "T37", "C0", "#Start", "I0.9"]
STL_OPERANDS_WORD = ["VW0", "VB100", "VD4", "*VD40", "&VB100", "LW0", "AIW0", "AQW2", "AC0", "100", "16#FF",
                     "2#1010", "3.5", "'A'", "\"text\"", "-1", "65536", "#Speed"]
STL_STATEMENTS = ["LD {b}", "A {b}", "AN {b}", "O {b}", "ON {b}", "= {b}", "S {b}, 1", "R {b}, 2", "NOT", "EU",
                  "ED", "LPS", "LRD", "LPP", "ALD", "OLD", "MOVW {w}, {w}", "MOVB {w}, {w}", "MOVD {w}, {w}",
                  "+I {w}, {w}", "TON T37, {w}", "CTU C0, {w}", "LDW= {w}, {w}", "JMP 0", "LBL 0", "CALL SBR_0",
                  "END", "STOP", "FIFO {w}, {w}", "FND= {w}, {w}, {w}", "ITA {w}, {w}, 16#03", "LSCR S0.1",
                  "SCRT S0.2", "SCRE", "CSCRE", "FOR VW0, 1, 10", "NEXT", "WDR", "NOP 0", "XYZ Q0.0"]
STL_KEYS = ["Return", "BackSpace", "Delete", "Home", "End", "Left", "Right", "Up", "Down"]
SHIFT_KEYS = ["Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "Tab"]
# View menu items by their letter (S and F lead to a first entry that Return chooses).
LANGUAGES = {"LAD": ("l", False), "STL": ("s", True), "FBD": ("f", True)}
# The menu bar's letters (File, Edit, View, PLC, Debug, Tools, Windows, Help): a random item
# of each is opened with its letter and a letter of the item, or Down/Return.
MENUS = "evpdtwfh"
# The clipboard states a paste meets, with the types under which they are offered.
TEXT_TYPES = ["UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"]


class _Operands(dict):
    """The operands a statement of STL_STATEMENTS names: {b} a bit's, {w} a word's, each drawn."""
    def __init__(self, rng):
        super().__init__()
        self.rng = rng

    def __missing__(self, key):
        return self.rng.choice(STL_OPERANDS_BIT if key == "b" else STL_OPERANDS_WORD)


def crowded_text(units=64):
    """A statement list of the main program, subroutines and interrupts, 64 units in all, for the
    program block's Import: a crowded project."""
    def networks(n, seed):
        body = []
        for i in range(4):
            body.append("Network %d\nLD I%d.%d\nA M%d.%d\n= Q%d.%d\nMOVW %d, VW%d\n" %
                        (i + 1, i % 2, seed % 8, seed % 30, i, i % 2, (seed + i) % 8, seed * 4 + i, 2 * ((seed * 4 + i) % 2000)))
        return "".join(body)
    text = "ORGANIZATION_BLOCK MAIN:OB1\nTITLE=Crowded\nBEGIN\n" + networks(4, 0) + "END_ORGANIZATION_BLOCK\n"
    subroutines = (units - 1) * 3 // 4
    for n in range(subroutines):
        text += "SUBROUTINE_BLOCK SBR_%d:SBR%d\nBEGIN\n%sEND_SUBROUTINE_BLOCK\n" % (n, n, networks(4, n + 1))
    for n in range(units - 1 - subroutines):
        text += "INTERRUPT_BLOCK INT_%d:INT%d\nBEGIN\n%sEND_INTERRUPT_BLOCK\n" % (n, n, networks(4, n + 50))
    return text


def clipboard_states(rng):
    return {
        "none": (b"", []),
        "empty-text": (b"", TEXT_TYPES),
        "text": (rng.choice(WORDS).encode(), TEXT_TYPES),
        "lines": ("\n".join(rng.choice(WORDS) for _ in range(20)).encode(), TEXT_TYPES),
        "huge": (("LD I0.0\n= Q0.0\nNETWORK\n" * 60000).encode(), TEXT_TYPES),
        "binary": (bytes(rng.getrandbits(8) for _ in range(4096)), TEXT_TYPES + ["application/octet-stream"]),
        "foreign": (bytes(rng.getrandbits(8) for _ in range(512)),
                    ["application/x-other-program-cells", "image/png", "text/uri-list"]),
    }


class Failure(Exception):
    pass


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


x.X11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
window_type = x.window_type


def close_window(window):
    """Asks a top-level window to close, as a window manager's close button does: the
    WM_DELETE_WINDOW message of the window manager protocol."""
    event = XClientMessageEvent(type=33, send_event=1, display=x.DISPLAY, window=window,
                                message_type=x.X11.XInternAtom(x.DISPLAY, b"WM_PROTOCOLS", 0), format=32)
    event.data[0] = x.X11.XInternAtom(x.DISPLAY, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    x.X11.XSendEvent(x.DISPLAY, window, 0, 0, ctypes.byref(event))
    x.X11.XSync(x.DISPLAY, 0)
    x.note_input()


class RandomRoad(Road):
    def __init__(self, program, work, shots, seed, seconds, go_on=False, inputs=None, mix=MIX):
        super().__init__(program, work, shots)
        self.seed = seed
        self.mix = mix
        self.seconds = seconds
        self.inputs = random.Random(seed)           # the inputs: a function of the seed alone
        self.answers = random.Random(seed * 7919 + 1)  # the answers to dialogs that open
        self.count = 0  # lines of the log (inputs, answers to dialogs, notes)
        self.sent = 0   # inputs drawn from the seed
        self.stderr_path = os.path.join(work, "stderr-%d.txt" % seed)
        self.stderr = None
        self.owner = None
        self.project = os.path.join(work, "random.pdp")
        self.saved = False
        self.log = open(os.path.join(shots, "random-road-%d.log" % seed), "w")
        self.main_window = None
        self.resident = set()  # windows that stay whatever they are answered (a floating dock)
        self.step = "random-%d" % seed
        self.found = []
        self.last_screen = None  # the screen at rest after the last input
        self.before_input = None  # and before it
        self.go_on = go_on
        self.max_inputs = inputs
        self.states = sorted(clipboard_states(random.Random(0)))
        self.stderr_seen = 0  # what the error output held when the program was last started

    # Recording.

    def record(self, kind, **what):
        self.count += 1
        entry = dict(n=self.count, seed_input=self.sent, t=round(time.time() - self.began, 2), input=kind, **what)
        self.log.write(json.dumps(entry) + "\n")
        self.log.flush()

    def shot(self, what):
        name = "random-road-%d-%05d-%s.png" % (self.seed, self.count, what)
        return x.screenshot(os.path.join(self.shots, name))

    # The program.

    def launch(self, *args):
        if self.stderr is None:
            self.stderr = open(self.stderr_path, "ab")
        # The process is kept before the wait for its window: a wait that fails leaves the road
        # with the program it started, not the one before it.
        self.process = x.spawn(self.program, self.env, *args, stderr=self.stderr)
        x.wait_up(self.process)
        windows = x.top_windows()
        self.main_window = max(windows, key=lambda w: w[3] * w[4])[0] if windows else None
        x.settle()

    def sanitizer_report(self):
        if self.stderr is None:
            return None
        self.stderr.flush()
        with open(self.stderr_path, "rb") as err:
            err.seek(self.stderr_seen)
            text = err.read().decode("utf-8", "replace")
        match = SANITIZER.search(text)
        return text[max(0, match.start() - 200):match.start() + 3000] if match else None

    def check(self, what):
        """The program still runs and has reported nothing; a clean exit (File > Exit chosen by
        the inputs) starts it again with the saved project."""
        report = self.sanitizer_report()
        if report:
            raise Failure("a sanitizer report after %s:\n%s" % (what, report))
        code = self.process.poll()
        if code is None:
            return
        if code == 0:
            self.record("restart", why="the program ended with 0 after " + what)
            self.launch(*([self.project] if self.saved else []))
            return
        if code < 0:
            raise Failure("the program ended by signal %d (%s) after %s" % (-code, signal.Signals(-code).name, what))
        if code == FAULT_EXIT_CODE:
            raise Failure("the program ended with its fault exit code 3 after %s" % what)
        raise Failure("the program ended with %d after %s" % (code, what))

    def alive_probe(self):
        """The main window resized by one point and back: the column it gave back stays black
        until the program draws it, which it does only while it processes events."""
        if self.main_window is None or self.main_window not in x.window_ids():
            return
        # The whole right column, not one point: a point of it may be black in what the program draws.
        column = [(x.WIDTH - 1, y) for y in range(60, x.HEIGHT - 20, 8)]
        X11 = x.X11
        X11.XMoveResizeWindow(x.DISPLAY, self.main_window, 0, 0, x.WIDTH - 1, x.HEIGHT)
        X11.XSync(x.DISPLAY, 0)
        x.note_input()
        # The server has made the window narrower (the column outside it is bare root, black)
        # before it is given its width back.
        x.wait_until(lambda: self.main_window not in x.window_ids() or
                     any(w[0] == self.main_window and w[3] == x.WIDTH - 1 for w in x.top_windows()), x.WAIT,
                     "the main window did not take the narrower size")
        X11.XMoveResizeWindow(x.DISPLAY, self.main_window, 0, 0, x.WIDTH, x.HEIGHT)
        X11.XSync(x.DISPLAY, 0)
        x.note_input()
        try:
            x.wait_until(lambda: self.process.poll() is not None or
                         not all(x.pixel(*point) == b"\0\0\0" for point in column), HANG, "")
        except RuntimeError:
            self.shot("hang")
            stacks = self.stacks()
            raise Failure("a hang: the main window did not draw itself within %d s (input %d)%s" %
                          (HANG, self.sent, "; the program's stacks: " + stacks if stacks else ""))

    def stacks(self):
        """The hung program's threads' stacks (by gdb, where it is installed), in a file beside
        the screenshots; gives the file's name."""
        if not shutil.which("gdb"):
            return ""
        path = os.path.join(self.shots, "random-road-%d-%05d-hang-stacks.txt" % (self.seed, self.count))
        try:
            with open(path, "w") as out:
                subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt 30"],
                               stdout=out, stderr=subprocess.STDOUT, timeout=120, check=False)
        except (OSError, subprocess.SubprocessError):
            return ""
        return path

    def rest(self):
        try:
            self.last_screen = x.settle(quiet=0.3, seconds=15)
        except RuntimeError:
            self.alive_probe()  # a blinking or animated screen is fine while the program answers

    def project_open(self):
        """Whether a project is open: without one the main window is the bare grey of its
        empty work area, under a menu bar of File and Help."""
        screen = x.Screen()
        bare = (159, 159, 159)
        return not all(screen.pixel(*p) == bare for p in ((150, 200), (600, 400), (1000, 600)))

    # Dialogs and menus that open: a few inputs inside, then Escape or Enter.

    def others(self):
        """The windows but the main one that the road answers: dialogs and message boxes, not
        the docks torn off the main window (those stay where the inputs left them)."""
        return [w for w in x.top_windows() if w[0] != self.main_window and w[0] not in self.resident and
                window_type(w[0]) != "UTILITY"]

    def answer_windows(self, force=False):
        for _ in range(12):
            popups, windows = x.popup_count(), self.others()
            if not popups and not windows:
                return
            if not force and self.answers.random() < 0.5:
                return  # the next inputs go to it
            if windows:
                w = windows[-1]
                x.move(w[1] + w[3] // 2, w[2] + min(w[4] // 2, 40))
            choice = "Escape" if (popups or self.answers.random() < 0.6) else "Return"
            # From mix 2 on an answer may also be another button than the default one (Yes of a
            # question whose default is No): Tab, or Shift+Tab, to it and Return.
            towards = []
            if self.mix >= 2 and choice == "Return" and self.answers.random() < 0.4:
                towards = self.answers.choice([["Tab"], ["Tab", "Tab"], ["Shift+Tab"]])
            self.record("answer", key=choice, windows=len(windows), popups=popups, **({"towards": towards} if towards else {}))
            for k in towards:
                if k == "Shift+Tab":
                    x.key("Tab", "Shift_L")
                else:
                    x.key(k)
            x.key(choice)
            self.rest()
            self.check("the answer " + choice)
        # Still open after twelve answers (a help window, say): from mix 2 on it is asked to close
        # as a window manager's close button asks (there is no window manager here), which a
        # user does to get at the main window again.
        if self.mix >= 2:
            for w in self.others():
                self.record("answer", close="%dx%d" % (w[3], w[4]))
                close_window(w[0])
                self.rest()
                self.check("the close of a window")
        # Still open (a window that refuses to close): the window stays, and the inputs go on
        # beside it.
        for w in self.others():
            self.resident.add(w[0])
            self.record("note", what="a window that Escape and Enter do not close stays: %dx%d" % (w[3], w[4]))

    def give_keyboard(self):
        x.click(*self.STATUS_BAR)

    # The inputs.

    def point(self, region=(0, 0, 1280, 800)):
        return self.inputs.randrange(region[0], region[2]), self.inputs.randrange(region[1], region[3])

    def set_clipboard(self, state):
        data, types = clipboard_states(self.inputs)[state]
        if self.owner is not None and self.owner.poll() is None:
            self.owner.terminate()
            self.owner.wait()
        path = os.path.join(self.work, "clip.bin")
        with open(path, "wb") as out:
            out.write(data)
        self.owner = subprocess.Popen([sys.executable, os.path.join(HERE, "xvfb_clip_owner.py"), path, *types],
                                      stdout=subprocess.PIPE, env=dict(os.environ))
        ready = self.owner.stdout.readline()
        if b"ready" not in ready:
            raise Failure("the clipboard could not be taken for the state " + state)
        if not types:
            self.owner.wait()

    def type_word(self):
        """A word of WORDS typed, then Return, Tab or nothing."""
        word = self.inputs.choice(WORDS)
        end = self.inputs.choice(["", "Return", "Tab"])
        self.record("type", text=word, then=end)
        x.type_text(word)
        if end:
            x.key(end)

    def one_input(self):
        self.before_input = self.last_screen
        self.sent += 1
        r = self.inputs.random()
        if self.mix >= 3:
            if r < DOOR_SHARE:
                self.door_input()
                return
            r = (r - DOOR_SHARE) / (1 - DOOR_SHARE)  # the rest as in mix 2
        if self.mix >= 2:
            if r < PLACE_SHARE:
                self.place_input()
                return
            r = (r - PLACE_SHARE) / (1 - PLACE_SHARE)  # the rest as in mix 1
        if r < 0.20:
            name = self.inputs.choice(KEYS)
            self.record("key", key=name)
            x.key(name)
        elif r < 0.32:
            self.type_word()
        elif r < 0.42:
            name = self.inputs.choice(CONTROL_KEYS)
            shift = self.inputs.random() < 0.15
            self.record("key", key=name, mods=["Control_L"] + (["Shift_L"] if shift else []))
            x.key(name, "Control_L", *(["Shift_L"] if shift else []))
        elif r < 0.56:
            # Half of them into the editor window (titles, comments, grids, cells, tables).
            px, py = self.point((268, 100, 1278, 560) if self.inputs.random() < 0.5 else (0, 0, 1280, 800))
            times = 2 if self.inputs.random() < 0.25 else 1
            self.record("click", x=px, y=py, times=times)
            x.click(px, py, times=times)
        elif r < 0.61:
            px, py = self.point()
            self.record("right-click", x=px, y=py)
            x.right_click(px, py)
        elif r < 0.67:
            # From the left pane (instructions, project tree) into the editors, or anywhere.
            if self.inputs.random() < 0.6:
                a, b = self.point((5, 100, 245, 580)), self.point((260, 120, 1270, 580))
            else:
                a, b = self.point(), self.point()
            self.record("drag", x0=a[0], y0=a[1], x1=b[0], y1=b[1])
            x.drag(a[0], a[1], b[0], b[1], steps=6)
        elif r < 0.77:
            state = self.inputs.choice(self.states)
            target = self.point() if self.inputs.random() < 0.5 else None
            self.record("paste", clipboard=state, click=target)
            self.set_clipboard(state)
            if target:
                x.click(*target)
            x.key("v", "Control_L")
        elif r < 0.81:
            self.record("undo")
            x.key("z", "Control_L")
        elif r < 0.85:
            language = self.inputs.choice(sorted(LANGUAGES))
            self.record("view", language=language)
            self.switch(language)
        elif r < 0.87:
            self.record("compile")
            self.give_keyboard()
            x.menu_key("p", "Alt_L")
            x.key("a")
        elif r < 0.955:
            letter = self.inputs.choice(MENUS)
            then = [self.inputs.choice(["Down", "Down", "Right", "Return"]) for _ in range(self.inputs.randrange(1, 5))]
            self.record("menu", letter=letter, then=then + ["Return"])
            self.give_keyboard()
            x.menu_key(letter, "Alt_L")
            for k in then:
                x.key(k)
            x.key("Return")
        elif r < 0.985:
            language = self.inputs.choice(sorted(LANGUAGES))
            self.record("switch-probe", language=language)
            self.structured(lambda: self.switch_probe(language))
        else:
            self.record("save-reopen")
            self.structured(self.save_reopen)

    def place_input(self):
        """A place by its own route, then a few inputs there (into the dialog, if one opened)."""
        kind = self.inputs.choice(["component", "component", "dialog", "wizard", "trend", "variables"])
        self.give_keyboard()
        if kind == "component":
            where = self.inputs.choice(sorted(COMPONENTS))
            self.record("place", where=where)
            x.menu_key("v", "Alt_L")
            x.menu_key("c")
            x.key(COMPONENTS[where])
        elif kind == "dialog":
            where = self.inputs.choice(sorted(DIALOG_KEYS))
            self.record("place", where=where)
            x.key(DIALOG_KEYS[where], "Control_L")
        elif kind == "wizard":
            letter = self.inputs.choice(WIZARDS)
            self.record("place", where="wizard", letter=letter)
            x.menu_key("t", "Alt_L")
            x.key(letter)
        elif kind == "trend":
            self.record("place", where="trend chart")
            x.menu_key("e", "Alt_L")
            x.menu_key("i")
            x.key("t")
            x.key("Return")
        else:
            unit = self.inputs.choice(sorted(UNIT_TABS))
            cell = self.inputs.choice(VARIABLE_CELLS[0]), self.inputs.choice(VARIABLE_CELLS[1])
            times = 2 if self.inputs.random() < 0.3 else 1
            self.record("place", where="variable table", unit=unit, x=cell[0], y=cell[1], times=times)
            x.click(*UNIT_TABS[unit])
            x.click(*cell, times=times)
        self.rest()
        for _ in range(self.inputs.randrange(1, 5)):
            self.local_input()

    # The doors of a kind (mix 3).

    def door_input(self):
        kind = self.inputs.choice(["cell", "cell", "copy", "copy", "wizard", "stl"])
        if kind == "cell":
            self.cell_door()
        elif kind == "copy":
            self.copy_door()
        elif kind == "wizard":
            self.wizard_ended()
        else:
            self.stl_lines()

    def component(self, where):
        self.give_keyboard()
        x.menu_key("v", "Alt_L")
        x.menu_key("c")
        x.key(COMPONENTS[where])
        self.rest()

    def cell_door(self):
        """A cell of a table (or of a unit's variable table) opened for editing and typed into,
        then a door while its editor is open: the Edit menu (one of its items), Ctrl+Z, Ctrl+Y, a
        tool bar button or the context menu (an item of it)."""
        where = self.inputs.choice(TABLE_COMPONENTS + ("variable table",))
        cell = self.inputs.choice(TABLE_CELLS[0]), self.inputs.choice(TABLE_CELLS[1])
        if where == "variable table":
            unit = self.inputs.choice(sorted(UNIT_TABS))
            cell = self.inputs.choice(VARIABLE_CELLS[0]), self.inputs.choice(VARIABLE_CELLS[1])
            x.click(*UNIT_TABS[unit])
        else:
            self.component(where)
        word = self.inputs.choice(WORDS)
        door = self.inputs.choice(["edit-menu", "undo-item", "ctrl-z", "ctrl-y", "tool", "context"])
        steps = [self.inputs.choice(["Down", "Down", "Up", "Return"]) for _ in range(self.inputs.randrange(1, 4))]
        tool = self.inputs.choice(TOOL_BUTTONS)
        self.record("cell-door", where=where, x=cell[0], y=cell[1], text=word, door=door,
                    **({"then": steps} if door in ("edit-menu", "context") else {}),
                    **({"tool": tool} if door == "tool" else {}))
        x.click(*cell, times=2)
        x.settle(0.3)  # the cell's editor open
        x.type_text(word)
        if door == "edit-menu":
            x.menu_key("e", "Alt_L")
            for k in steps:
                x.key(k)
            x.key("Return")
        elif door == "undo-item":
            x.menu_key("e", "Alt_L")
            x.key("u")
        elif door == "ctrl-z":
            x.key("z", "Control_L")
        elif door == "ctrl-y":
            x.key("y", "Control_L")
        elif door == "tool":
            x.click(*tool)
        else:
            self.context_item(cell, steps)
        self.rest()

    @staticmethod
    def context_item(point, steps):
        """The context menu at a point, an item of it by the keys, and Return."""
        x.menu_click(*point)
        for k in steps:
            x.key(k)
        x.key("Return")

    def select(self, what):
        """Makes a selection of a kind in the program editor, a table or the tree; gives a point
        in it (for the context menu)."""
        if what in ("margin", "margins"):
            first = (285, self.inputs.randrange(250, 500))
            x.click(*first)
            if what == "margins":
                x.shift_click(285, self.inputs.randrange(250, 500))
            return first
        if what == "element":
            point = self.point((300, 300, 900, 500))
            x.click(*point)
            return point
        if what == "text":
            point = self.point((300, 240, 900, 500))
            x.click(*point)
            x.key("Home")
            x.key("End", "Shift_L")
            return point
        if what == "tree":
            point = (self.inputs.randrange(60, 200), self.inputs.choice((128, 146, 164, 182, 200, 218)))
            x.click(*point)
            return point
        self.component(self.inputs.choice(TABLE_COMPONENTS))
        row = (298, self.inputs.choice(TABLE_CELLS[1]))
        x.click(*row)
        x.key("Down", "Shift_L")
        return row

    def copy_door(self):
        """A selection of a kind copied or cut by a door, then pasted elsewhere: another network,
        another unit, another table."""
        what = self.inputs.choice(SELECTIONS)
        door = self.inputs.choice(COPY_DOORS)
        owner = self.inputs.choice(["keep", "none", "foreign"])
        steps = [self.inputs.choice(["Down", "Down", "Up"]) for _ in range(self.inputs.randrange(0, 4))]
        target_unit = self.inputs.choice(sorted(UNIT_TABS))
        target = self.point((300, 240, 1200, 500))
        self.record("copy-door", selection=what, door=door[0], key=door[1], owner=owner, then=steps,
                    unit=target_unit, x=target[0], y=target[1])
        if owner != "keep":
            self.set_clipboard("none" if owner == "none" else "foreign")
        self.give_keyboard()
        self.rest()
        point = self.select(what)
        if door[0] == "key":
            x.key(door[1], *door[2])
        elif door[0] == "menu":
            x.menu_key("e", "Alt_L")
            x.key(door[1])
        else:
            self.context_item(point, steps)
        self.rest()
        self.check("the copy door %s" % door[0])
        self.answer_windows(force=True)
        x.click(*UNIT_TABS[target_unit])
        x.click(*target)
        x.key("v", "Control_L")
        self.rest()

    def wizard_ended(self):
        """A wizard of the Tools menu opened, walked a few pages with Next, and ended by Finish
        (Return until it closes), Cancel (Escape on a page then Return on the question) or
        Escape."""
        letter = self.inputs.choice(WIZARDS)
        pages = self.inputs.randrange(0, 6)
        end = self.inputs.choice(["finish", "cancel", "escape"])
        self.record("wizard-ended", letter=letter, pages=pages, end=end)
        self.give_keyboard()
        x.menu_key("t", "Alt_L")
        x.key(letter)
        self.rest()
        self.check("the wizard %s opened" % letter)
        for _ in range(pages):
            x.key("n", "Alt_L")
            self.rest()
        if end == "finish":
            for _ in range(12):
                if not self.others():
                    break
                x.key("Return")
                self.rest()
        elif end == "cancel":
            x.key("Escape")
            self.rest()
            x.key("Return")
        else:
            x.key("Escape")
        self.rest()
        self.check("the wizard %s ended by %s" % (letter, end))

    def stl_line(self):
        """A line drawn from the statement-list grammar."""
        def statement():
            return self.inputs.choice(STL_STATEMENTS).format_map(_Operands(self.inputs))
        r = self.inputs.random()
        if r < 0.1:
            return ""
        if r < 0.5:
            return statement()
        keyword = self.inputs.choice(STL_KEYWORDS)
        after = self.inputs.choice(["", "statement", "comment", "keyword"])
        if after == "statement":
            return keyword + " " + statement()
        if after == "comment":
            return keyword + " // note"
        if after == "keyword":
            return keyword + " " + self.inputs.choice(STL_KEYWORDS)
        return keyword

    def stl_lines(self):
        """Lines of the grammar typed into the STL view, with editing keys between them at the
        caret's places."""
        lines = [self.stl_line() for _ in range(self.inputs.randrange(1, 6))]
        keys = [[self.inputs.choice(STL_KEYS) for _ in range(self.inputs.randrange(0, 3))] for _ in lines]
        point = self.point((300, 240, 1200, 500))
        self.record("stl-lines", lines=lines, keys=keys, x=point[0], y=point[1])
        self.switch("STL")
        self.rest()
        self.answer_windows(force=True)
        x.click(*point)
        for line, between in zip(lines, keys):
            x.type_text(line)
            x.key("Return")
            for k in between:
                x.key(k)
        self.rest()

    def crowded_import(self):
        """A crowded project at the start: 64 units (the main program, subroutines, interrupts),
        each with networks of contacts, coils, moves, timers and calls, imported by Program
        Block's Import... in the project tree."""
        path = os.path.join(self.work, "crowded.stl")
        with open(path, "w") as out:
            out.write(crowded_text())
        self.calm()
        row = self.tree_select("Program Block")
        before = x.Screen()
        windows = x.window_ids()
        x.right_click(row[0] - 95, row[1])
        self.menu_after(before, row[0] - 95, row[1])
        x.click(row[0] - 42, row[1] + 102)  # Import...
        self.expect_soon(lambda: x.window_ids() - windows, "Import...: no file dialog came up")
        x.settle()
        dialog = next(iter(x.window_ids() - windows), None)
        x.type_file_name(path, dialog)
        # The first Return may only take the name the completer offers; the dialog then stays.
        for _ in range(3):
            x.key("Return")
            try:
                x.wait_until(lambda: dialog not in x.window_ids(), 10, "")
                break
            except RuntimeError:
                pass
        self.expect_soon(lambda: dialog not in x.window_ids(), "the file dialog of the import did not close")
        text = self.expect_soon(lambda: (lambda t: t if "Import finished" in t else None)(self.output_text()),
                                "the output window does not say that the import finished")
        self.rest()
        self.answer_windows(force=True)
        self.check("the import of the crowded project")
        self.record("note", what="imported the crowded project (64 units): " + text.strip()[-200:])

    def local_input(self):
        """One input where a place left the keyboard: a word, a key, Shift+key, a paste, undo, or
        a click into the editor window."""
        r = self.inputs.random()
        if r < 0.3:
            self.type_word()
        elif r < 0.5:
            name = self.inputs.choice(KEYS)
            self.record("key", key=name)
            x.key(name)
        elif r < 0.65:
            name = self.inputs.choice(SHIFT_KEYS)
            self.record("key", key=name, mods=["Shift_L"])
            x.key(name, "Shift_L")
        elif r < 0.77:
            state = self.inputs.choice(self.states)
            self.record("paste", clipboard=state, click=None)
            self.set_clipboard(state)
            x.key("v", "Control_L")
        elif r < 0.85:
            self.record("undo")
            x.key("z", "Control_L")
        else:
            px, py = self.point((268, 100, 1278, 560))
            self.record("click", x=px, y=py, times=1)
            x.click(px, py)
        self.rest()

    def structured(self, steps):
        """A check that needs the main window: where the program holds a window the road cannot
        close, or a step does not come (a menu that a dialog keeps shut), the check is left out,
        once the program is seen to answer."""
        try:
            steps()
        except (StepFailed, RuntimeError) as error:
            self.record("note", what="check left out: %s" % str(error)[:300])
            self.check("a check left out")
            self.alive_probe()
            self.calm()

    def switch(self, language):
        letter, confirm = LANGUAGES[language]
        self.give_keyboard()
        x.menu_key("v", "Alt_L")
        x.key(letter)
        if confirm:
            x.key("Return")

    # The checks that need a program at rest.

    def calm(self):
        """No dialog and no menu: the structured inputs start from the main window."""
        self.answer_windows(force=True)
        for _ in range(4):
            if not self.others() and not x.popup_count():
                break
            x.key("Escape")
            self.rest()
        self.give_keyboard()
        self.rest()

    def export_quiet(self, name):
        try:
            text = self.export("MAIN", name)
        except (StepFailed, RuntimeError) as error:
            self.record("note", what="export of MAIN not reached: %s" % str(error)[:200])
            self.calm()
            return None
        self.calm()
        return text

    def switch_probe(self, language):
        """MAIN exported, the view switched, MAIN exported again: the same instructions."""
        self.calm()
        before = self.export_quiet("probe-before")
        self.check("the export before a switch")
        if before is None:
            return
        self.switch(language)
        self.rest()
        self.answer_windows(force=True)  # the switch may ask (its undo list ends): OK / Return
        self.check("View > " + language)
        self.calm()
        after = self.export_quiet("probe-after")
        self.check("the export after a switch")
        if after is None:
            return
        a, b = self.instructions(before), self.instructions(after)
        if a != b:
            self.shot("switch-changed-code")
            raise Failure("View > %s changed the compiled code of MAIN:\nbefore: %s\nafter:  %s" % (language, a, b))
        self.record("note", what="MAIN's code unchanged through View > %s (%d lines)" % (language, len(a)))

    def save_reopen(self):
        self.calm()
        before = x.window_ids()
        self.menu("f", "s")
        if self.saved:
            self.rest()
        else:
            try:
                x.wait_until(lambda: x.window_ids() - before, 20, "")
            except RuntimeError:
                self.record("note", what="File > Save opened no file dialog")
                self.calm()
                return
            x.settle()
            dialog = next(iter(x.window_ids() - before), None)
            try:
                x.type_file_name(self.project, dialog)
            except RuntimeError as error:
                self.record("note", what="the file dialog took no name: %s" % error)
                self.calm()
                return
            x.key("Return")
            self.rest()
            self.answer_windows(force=True)  # replace the file: Enter or Escape
        self.check("File > Save")
        if not os.path.exists(self.project):
            self.record("note", what="no project saved")
            self.calm()
            return
        self.saved = True
        self.menu("f", "x")

        def ended():
            if self.process.poll() is None and self.others():
                # Save the changes: Alt+Y, or Return on the default.
                w = self.others()[-1]
                x.move(w[1] + w[3] // 2, w[2] + w[4] // 2)
                x.key("Return")
            return self.process.poll() is not None

        try:
            x.wait_until(ended, x.WAIT, "", every=0.5)
        except RuntimeError:
            pass
        if self.process.poll() is None:
            self.shot("exit")
            raise RuntimeError("File > Exit after a save: the program did not end")
        if self.process.returncode != 0:
            self.check("File > Exit after a save")  # fails with how it ended
        report = self.sanitizer_report()
        if report:
            raise Failure("a sanitizer report at exit:\n" + report)
        self.launch(self.project)
        # The project opens: the program runs and shows no message box (a window but the main
        # one) once at rest.
        x.settle(quiet=1.0)
        if self.process.poll() is not None:
            raise Failure("the saved project did not open again: the program ended with %d" % self.process.returncode)
        if [w for w in self.others() if window_type(w[0]) == "DIALOG"]:
            self.shot("reopen-message")
            raise Failure("the saved project did not open again: a message came up (see the screenshot)")
        self.record("note", what="reopened %s" % os.path.basename(self.project))

    def run(self):
        self.began = time.time()
        self.record("start", seed=self.seed, seconds=self.seconds, mix=self.mix)
        self.launch()
        self.shot("start")
        if self.mix >= 3:
            self.structured(self.crowded_import)
            self.shot("crowded")
        while True:
            why = self.run_until_failure()
            if why is None or not self.go_on or time.time() - self.began >= self.seconds:
                break
            # Each fault counts; the program is started again (a new project) for the rest of the time.
            self.found.append("input %d: %s" % (self.count, why.splitlines()[0]))
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            x.end_programs_of(self.work)
            self.stderr.flush()
            self.stderr_seen = os.path.getsize(self.stderr_path)
            self.saved = False
            self.resident = set()
            self.record("restart", why="after the fault (--go-on)")
            self.launch()
        if why is None and self.found:
            why = "%d faults:\n  %s" % (len(self.found), "\n  ".join(self.found))
        elif why is not None and self.found:
            self.found.append("input %d: %s" % (self.count, why.splitlines()[0]))
            why = "%d faults:\n  %s\n%s" % (len(self.found), "\n  ".join(self.found), why)
        if self.owner is not None and self.owner.poll() is None:
            self.owner.terminate()
            self.owner.wait()
        self.record("end", inputs=self.sent, faults=len(self.found) + (1 if why and not self.found else 0))
        self.shot("end")
        return why

    def run_until_failure(self):
        try:
            while time.time() - self.began < self.seconds and \
                    (self.max_inputs is None or self.sent < self.max_inputs):
                self.one_input()
                self.rest()
                self.check("input %d" % self.sent)
                self.answer_windows()
                if not self.others() and not x.popup_count() and not self.project_open():
                    # The inputs closed the project (File > Close): a new one, File > New.
                    self.record("new-project", key="n", mods=["Control_L"])
                    self.give_keyboard()
                    x.key("n", "Control_L")
                    self.rest()
                if self.count % 10 == 0:
                    self.alive_probe()
                    self.check("input %d" % self.sent)
                if self.count % SHOT_EVERY == 0:
                    self.shot("at")
        except (Failure, StepFailed, RuntimeError) as error:
            try:
                self.shot("FAILED")
                if self.before_input is not None:
                    self.before_input.save(os.path.join(
                        self.shots, "random-road-%d-%05d-before-FAILED.png" % (self.seed, self.count)))
            except RuntimeError:
                pass
            self.record("failed", why=str(error)[:2000])
            return str(error)
        return None

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        x.end_programs_of(self.work)
        self.log.close()


def listed_seeds(path):
    """The seeds of a seeds file as (seed, inputs or None, clipboard states or None, mix):
    'SEED [INPUTS] [clipboard=STATE,...] [mix=N]' a line, where the inputs are as many as the seed
    needs to reach its fault (however slow the machine), the clipboard states those of the run
    that found it (the states a paste draws from are part of what the seed gives), and the mix the
    mix of inputs it was found with (1, the mix before there were others, when the line has none)."""
    seeds = []
    with open(path) as listed:
        for line in listed:
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            named = dict(f.split("=", 1) for f in fields[1:] if "=" in f)
            counts = [f for f in fields[1:] if "=" not in f]
            mix = int(named.get("mix", 1))
            if mix not in MIXES:
                raise SystemExit("%s: seed %s: no mix of inputs %d" % (path, fields[0], mix))
            seeds.append((int(fields[0]), int(counts[0]) if counts else None, named.get("clipboard"), mix))
    return seeds


def main():
    # Where the road waits, on SIGUSR1 (a road that seems stuck can be asked).
    faulthandler.register(signal.SIGUSR1, all_threads=True)
    # What a check waits for before it is left out; the hang probe waits HANG seconds itself.
    x.WAIT = 45
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=60, help="seconds of input for each seed")
    parser.add_argument("--seed", type=int, action="append", default=[])
    parser.add_argument("--seeds-file", help="seeds to replay, one a line (# begins a note)")
    parser.add_argument("--date-seed", action="store_true", help="also a seed made of today's date (UTC)")
    parser.add_argument("--replay-seconds", type=float, default=None,
                        help="seconds of input for each seed of the seeds file (default: --seconds)")
    parser.add_argument("--prefer", default="")
    parser.add_argument("--as-user", action="store_true")
    parser.add_argument("--clipboard", default="",
                        help="the clipboard states a paste meets, separated by commas (by default all: %s);"
                             " fewer, to look past a fault that one of them meets" %
                             ",".join(sorted(clipboard_states(random.Random(0)))))
    parser.add_argument("--mix", type=int, choices=sorted(MIXES), default=MIX,
                        help="the mix of inputs of --seed and --date-seed (default: the latest, %d)" % MIX)
    parser.add_argument("--go-on", action="store_true",
                        help="after a fault, start the program again and go on to the end of the time (the run still fails)")
    parser.add_argument("program")
    parser.add_argument("work")
    parser.add_argument("shots")
    options = parser.parse_args()
    program = options.prefer if options.prefer and os.access(options.prefer, os.X_OK) else options.program
    x.run_as_user(options.as_user)
    os.makedirs(options.shots, exist_ok=True)
    failed = []
    runs = [(seed, options.seconds, None, None, options.mix) for seed in options.seed]
    if options.date_seed:
        runs.append((int(time.strftime("%Y%m%d", time.gmtime())), options.seconds, None, None, options.mix))
    if options.seeds_file:
        # A listed seed runs until its inputs are sent (within a time far above what they take).
        runs += [(seed, REPLAY_SECONDS if inputs else options.replay_seconds or options.seconds, inputs, states, mix)
                 for seed, inputs, states, mix in listed_seeds(options.seeds_file)]
    for seed, seconds, inputs, states, mix in runs or [(1, options.seconds, None, None, options.mix)]:
        work = os.path.join(options.work, str(seed))
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        print("seed %d: %d s of random input (mix %d) with %s" % (seed, seconds, mix, program), flush=True)
        road = RandomRoad(program, work, options.shots, seed, seconds, options.go_on, inputs, mix)
        if states or options.clipboard:
            road.states = sorted((states or options.clipboard).split(","))
        try:
            why = road.run()
        finally:
            road.close()
        if why:
            print("seed %d: FAILED at input %d: %s" % (seed, road.sent, why), flush=True)
            print("  its inputs: %s" % road.log.name, flush=True)
            failed.append(seed)
        else:
            print("seed %d: %d inputs, nothing found" % (seed, road.sent), flush=True)
    if failed:
        print("FAILED seeds:", " ".join(map(str, failed)))
        return 1
    print("random road done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
