#!/usr/bin/env python3
"""The driver's own waits and keys on an X server of their own (run under xvfb_session.py): what
settle() takes for a screen at rest, and the keys type_text() sends, read back from a window of
this test that has the keyboard.

Usage: xvfb_driver_test.py [unittest arguments]
"""
import ctypes
import time
import unittest

import xvfb_driver as x

X11 = x.X11
X11.XCreateSimpleWindow.restype = ctypes.c_ulong
X11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
X11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
X11.XPending.argtypes = [ctypes.c_void_p]
X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X11.XLookupString.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong),
                              ctypes.c_void_p]

KEY_PRESS, KEY_RELEASE, BUTTON_PRESS, MAP_NOTIFY = 2, 3, 4, 19
KEY_MASKS = (1 << 0) | (1 << 1)  # KeyPressMask | KeyReleaseMask
BUTTON_PRESS_MASK = 1 << 2
STRUCTURE_MASK = 1 << 17


class XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class XButtonEvent(ctypes.Structure):
    _fields_ = XKeyEvent._fields_[:-2] + [("button", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("key", XKeyEvent), ("pad", ctypes.c_long * 24)]


WHITE = (255, 255, 255)
SHIFT = X11.XKeysymToKeycode(x.DISPLAY, X11.XStringToKeysym(b"Shift_L"))


class Patch:
    """A window of the test's own: a white square that shows and goes when the test says."""

    def __init__(self, left=100, top=100, size=120):
        root = X11.XDefaultRootWindow(x.DISPLAY)
        self.at = (left + size // 2, top + size // 2)
        self.window = X11.XCreateSimpleWindow(x.DISPLAY, root, left, top, size, size, 0, 0, 0xFFFFFF)
        X11.XSync(x.DISPLAY, 0)

    def show(self):
        X11.XMapWindow(x.DISPLAY, self.window)
        X11.XSync(x.DISPLAY, 0)
        x.wait_until(lambda: x.pixel(*self.at) == b"\xff\xff\xff", x.WAIT, "the test's window did not show")

    def hide(self):
        X11.XUnmapWindow(x.DISPLAY, self.window)
        X11.XSync(x.DISPLAY, 0)
        x.wait_until(lambda: x.pixel(*self.at) != b"\xff\xff\xff", x.WAIT, "the test's window did not go")

    def close(self):
        X11.XDestroyWindow(x.DISPLAY, self.window)
        X11.XSync(x.DISPLAY, 0)


class CountedReadings:
    """Counts the driver's readings of the screen while it is in use; a hook runs after a given
    reading (a change of the screen while settle() waits)."""

    def __init__(self, after=None, hook=None, every=False):
        self.count, self.after, self.hook, self.every = 0, after, hook, every

    def __enter__(self):
        self.real = x.Screen
        counter = self

        class Counted(self.real):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, **kwargs)
                counter.count += 1
                if counter.hook and (counter.every or counter.count == counter.after):
                    counter.hook()

        x.Screen = Counted
        return self

    def __exit__(self, *exc):
        x.Screen = self.real


class SettleTest(unittest.TestCase):
    def setUp(self):
        self.patch = Patch()
        x.settle()

    def tearDown(self):
        self.patch.close()

    def test_rest_since_the_last_settle_counts(self):
        # No input since the last settle and the screen as it showed: the screen has been at
        # rest for longer than the quiet time, and one reading tells so.
        with CountedReadings() as readings:
            x.settle()
        self.assertEqual(readings.count, 1)

    def test_quiet_time_runs_after_an_input(self):
        # Cases: an input after the last settle (the screen as before it), and an input after a
        # reading of a wait. The rest is counted from after the input only.
        for case, read_first in (("input after the last settle", False), ("input after a reading", True)):
            with self.subTest(case):
                x.settle()
                if read_first:
                    x.Screen()
                x.note_input()
                sent = time.monotonic()
                with CountedReadings() as readings:
                    x.settle(quiet=0.6)
                self.assertGreaterEqual(time.monotonic() - sent, 0.6)
                self.assertGreaterEqual(readings.count, 2)

    def test_change_restarts_the_quiet_time(self):
        # Cases: the screen changes between a reading of a wait and the settle (a program that
        # draws by itself, no input), and while settle() waits (after its first reading). The
        # reading given back shows the change.
        def shows(screen):
            return screen.pixel(*self.patch.at) == WHITE

        with self.subTest("between a reading and the settle"):
            self.patch.hide()
            x.settle()
            x.Screen()
            self.patch.show()
            self.assertTrue(shows(x.settle()))
        with self.subTest("while settle waits"):
            self.patch.hide()
            x.settle()
            x.note_input()
            with CountedReadings(after=1, hook=self.patch.show):
                self.assertTrue(shows(x.settle()))


    def test_changes_inside_the_ignored_box(self):
        # A patch that changes at every reading (the values of a running status): settle() comes
        # to rest when the box it ignores holds the patch, and not when the box lies elsewhere
        # or there is none.
        left, top = self.patch.at[0] - 60, self.patch.at[1] - 60
        cases = [("the box over the patch", (left - 5, top - 5, left + 125, top + 125), True),
                 ("a box beside the patch", (left + 200, top, left + 300, top + 120), False),
                 ("no box", None, False)]
        for case, box, rests in cases:
            with self.subTest(case):
                self.patch.hide()
                x.settle()
                shown = [False]

                def toggle():
                    shown[0] = not shown[0]
                    self.patch.show() if shown[0] else self.patch.hide()

                with CountedReadings(hook=toggle, every=True):
                    x.note_input()
                    if rests:
                        x.settle(seconds=30, ignore=box)
                    else:
                        with self.assertRaisesRegex(RuntimeError, "did not come to rest"):
                            x.settle(seconds=3, ignore=box)
                self.patch.hide()


class InputTest(unittest.TestCase):
    """Keys and clicks into a window of the test's own that has the keyboard, read back as the
    X server gives them to the window."""

    def setUp(self):
        root = X11.XDefaultRootWindow(x.DISPLAY)
        self.window = X11.XCreateSimpleWindow(x.DISPLAY, root, 300, 300, 200, 100, 0, 0, 0xFFFFFF)
        X11.XSelectInput(x.DISPLAY, self.window, KEY_MASKS | BUTTON_PRESS_MASK | STRUCTURE_MASK)
        X11.XMapWindow(x.DISPLAY, self.window)
        X11.XSync(x.DISPLAY, 0)
        self.events(until_map=True)
        X11.XSetInputFocus(x.DISPLAY, self.window, 2, 0)  # RevertToParent, CurrentTime
        X11.XSync(x.DISPLAY, 0)

    def tearDown(self):
        X11.XDestroyWindow(x.DISPLAY, self.window)
        X11.XSync(x.DISPLAY, 0)

    def events(self, until_map=False, presses=0, clicks=0):
        """The key and button press events of the window, until it is mapped or until as many key
        presses (other than Shift) and button presses came."""
        got = []
        event = XEvent()

        def all_came():
            while X11.XPending(x.DISPLAY):
                X11.XNextEvent(x.DISPLAY, ctypes.byref(event))
                if until_map and event.type == MAP_NOTIFY:
                    return True
                if event.type in (KEY_PRESS, KEY_RELEASE, BUTTON_PRESS):
                    got.append(XKeyEvent.from_buffer_copy(event.key))
            return not until_map and sum(1 for e in got if e.type == KEY_PRESS and e.keycode != SHIFT) >= presses and \
                sum(1 for e in got if e.type == BUTTON_PRESS) >= clicks

        x.wait_until(all_came, x.WAIT, "the window's events", every=0.05)
        return got

    @staticmethod
    def text_of(presses):
        text = ""
        for event in presses:
            buffer = ctypes.create_string_buffer(8)
            count = X11.XLookupString(ctypes.byref(event), buffer, 8, None, None)
            text += "\n" if buffer.raw[:count] == b"\r" else buffer.raw[:count].decode()
        return text

    def test_keys_of_a_text(self):
        texts = [("LD I0.0", False), ("TON T37, +100\n= Q0.0", False), ("aa", False),
                 ("VW2 3456 //Pump delay", False), ("(A)x=B*2;", False), ("a\tb", False), ("1000", False),
                 ("/tmp/road/bottling.stl", True)]
        for text, paced in texts:
            with self.subTest(text=text, paced=paced):
                requested = []
                real_sleep = x.time.sleep
                x.time.sleep = lambda seconds: (requested.append(seconds), real_sleep(seconds))
                try:
                    x.type_text(text, paced=paced)
                finally:
                    x.time.sleep = real_sleep
                got = self.events(presses=len(text))
                # The characters' own presses (without Shift) spell the text.
                presses = [e for e in got if e.type == KEY_PRESS and e.keycode != SHIFT]
                self.assertEqual(self.text_of(presses), text)
                # A key pressed again right after its release carries a later time stamp: the
                # same stamp is taken for the key's auto-repeat.
                for release, press in zip(got, got[1:]):
                    if release.type == KEY_RELEASE and press.type == KEY_PRESS and release.keycode == press.keycode:
                        self.assertGreater(press.time, release.time, "the same key (%d) twice in %r" % (press.keycode, text))
                # One pause at the end and after a key that moves the keyboard on, none per
                # character; paced, the pause of key() after each (a file dialog's name field).
                moving = len(text) if paced else text.count("\n") + text.count("\t")
                self.assertLessEqual(sum(requested), x.KEY_PAUSE * (1 + moving) + x.REPEAT_GAP * len(text) + 1e-9)
                if paced:
                    self.assertGreaterEqual(sum(requested), x.KEY_PAUSE * (1 + len(text)) - 1e-9)


    def test_clicks_stay_single(self):
        # The toolkit makes two presses of one button within 400 ms and a few points a double
        # click. Cases: clicks one after the other at one point and a point beside it, a click
        # after a double click, and a double click (whose presses are that close).
        cases = [("one point", [(1, 400, 350), (1, 400, 350), (1, 400, 350)], []),
                 ("a point beside", [(1, 400, 350), (1, 405, 352)], []),
                 ("after a double click", [(2, 420, 360), (1, 420, 360)], [0]),
                 ("a right click after a left one", [(1, 430, 340), (3, 430, 340)], None)]
        for case, clicks, doubles in cases:
            with self.subTest(case):
                for times, px, py in clicks:
                    x.click(px, py, number=3 if times == 3 else 1, times=2 if times == 2 else 1)
                count = sum(2 if times == 2 else 1 for times, _, _ in clicks)
                got = [XButtonEvent.from_buffer_copy(e) for e in self.events(clicks=count)
                       if e.type == BUTTON_PRESS]
                self.assertEqual(len(got), count)
                if doubles is None:
                    continue  # other buttons: no double click between them
                gaps = [b.time - a.time for a, b in zip(got, got[1:])]
                inside = [i for i, gap in enumerate(gaps) if gap < 400]
                self.assertEqual(inside, doubles, "press to press in ms: %s" % gaps)


if __name__ == "__main__":
    unittest.main(verbosity=2)
