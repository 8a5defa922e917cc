"""Drives a program on an X display as a user would: key presses and pointer moves, clicks and
drags through the X test extension, and the screen read back (saved as PNG, or searched for a
colour). Nothing here knows the program; the road scripts under this folder import it.

Only the standard library and the X client libraries (through ctypes) are used, so the roads
run wherever Xvfb runs (xvfb_session.py gives each road a server of its own).
"""
import ctypes
import ctypes.util
import os
import struct
import subprocess
import sys
import time
import zlib

X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
XTST = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XStringToKeysym.restype = ctypes.c_ulong
X11.XStringToKeysym.argtypes = [ctypes.c_char_p]
X11.XKeysymToKeycode.restype = ctypes.c_ubyte
X11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XKeycodeToKeysym.restype = ctypes.c_ulong
X11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
X11.XFlush.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XCreateSimpleWindow.restype = ctypes.c_ulong
X11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
X11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XInternAtom.restype = ctypes.c_ulong
X11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X11.XGetSelectionOwner.restype = ctypes.c_ulong
X11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XConvertSelection.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                  ctypes.c_ulong]
X11.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_void_p]
X11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
X11.XFree.argtypes = [ctypes.c_void_p]
X11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
X11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
X11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint]
XTST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
XTST.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
XTST.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


X11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]

X11.XGetImage.restype = ctypes.POINTER(XImage)
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]

DISPLAY = X11.XOpenDisplay(None)
if not DISPLAY:
    sys.exit("no X display")

# A window that goes between the look at the window tree and the look at its attributes (a menu
# or a dialog closing) answers BadWindow: the default handler of Xlib would end the road for it.
# Errors are ignored instead; the call that met one reports its failure (top_windows() skips a
# window whose attributes it could not read).
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
X11.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
X11.XSetErrorHandler.restype = ctypes.c_void_p
_ignore_x_errors = X_ERROR_HANDLER(lambda display, event: 0)
X11.XSetErrorHandler(_ignore_x_errors)

WIDTH = X11.XDisplayWidth(DISPLAY, 0)
HEIGHT = X11.XDisplayHeight(DISPLAY, 0)

# Characters whose keysym name is not the character itself.
KEYSYMS = {"_": "underscore", "/": "slash", ".": "period", "-": "minus", " ": "space", ":": "colon",
           ",": "comma", "(": "parenleft", ")": "parenright", "#": "numbersign", "=": "equal",
           "+": "plus", "*": "asterisk", "'": "apostrophe", "\"": "quotedbl", ";": "semicolon",
           "%": "percent", "!": "exclam", "?": "question", "&": "ampersand", "<": "less", ">": "greater",
           "\n": "Return", "\t": "Tab"}

# Time the program is given to take in an event before the next one comes.
KEY_PAUSE = 0.08


def pace(seconds):
    """The one fixed pause of the roads: time the program is given to take in an input before
    the next input comes (a key, a click, a step of a drag). It paces what the driver sends and
    is never a wait for a result: a road that needs one waits for what the screen, its files or
    the window list show (wait_until, wait_screen, settle, new_window, gone), polling up to a
    deadline. .ci/check_road_sleeps.py refuses a fixed sleep anywhere else in the roads."""
    if seconds > 0:
        time.sleep(seconds)

# The last reading of the whole screen (see settle).
last_reading = None

# When the driver last gave the display an input (a key, the pointer, a window moved or closed
# from here), by time.monotonic(): the screen is at rest only when it has stayed as it is since
# after that (see settle).
last_input = 0.0


def note_input():
    """Marks that an input went to the display just now: a road that sends one of its own (a
    window's close message, a window resized) calls it, so that settle() waits for the answer."""
    global last_input
    last_input = time.monotonic()


def _keycode(name):
    code = X11.XKeysymToKeycode(DISPLAY, X11.XStringToKeysym(name.encode()))
    if not code:
        raise RuntimeError("no key for " + name)
    return code


def _codes(name, modifiers=()):
    """The key codes a key by its keysym name needs: its modifiers' (with Shift for a symbol on
    the shifted level of its key), then its own."""
    codes = [_keycode(m) for m in modifiers]
    keysym = X11.XStringToKeysym(name.encode())
    code = X11.XKeysymToKeycode(DISPLAY, keysym)
    if not code:
        raise RuntimeError("no key for " + name)
    if X11.XKeycodeToKeysym(DISPLAY, code, 0) != keysym and X11.XKeycodeToKeysym(DISPLAY, code, 1) == keysym:
        codes.append(_keycode("Shift_L"))
    return codes + [code]


def _press(codes):
    """Presses the key codes in order and releases them in the reverse order, without waiting."""
    for c in codes:
        XTST.XTestFakeKeyEvent(DISPLAY, c, 1, 0)
    for c in reversed(codes):
        XTST.XTestFakeKeyEvent(DISPLAY, c, 0, 0)
    X11.XSync(DISPLAY, 0)
    note_input()


def key(name, *modifiers):
    """Presses and releases a key by its keysym name ("F4", "Return", "a"), holding the modifiers
    ("Control_L", "Shift_L", "Alt_L")."""
    _press(_codes(name, modifiers))
    pace(KEY_PAUSE)


def keys(*names):
    """Presses the keys one after the other ("Down", "Down", "Return"), each with the pause of
    key()."""
    for name in names:
        key(name)


# Keys of a text that may take the keyboard elsewhere (to the next field, to a default button):
# the program is given its pause after them, as after any key.
_MOVING_KEYS = ("\n", "\t")

# What a key pressed again waits after its release: the X server's time stamps are in
# milliseconds.
REPEAT_GAP = 0.01


def type_text(text, paced=False):
    """Types a text into the field that has the keyboard. The characters go one after the other
    without the pause of key(): the X server keeps them in order and nothing but the field takes
    them. A Return or Tab, which may move the keyboard on, gets the pause. A key pressed again
    right after its release (a letter twice, Shift for two capitals) waits a moment first: with
    one time stamp for the release and the press the toolkit takes the press for the key's
    auto-repeat. The text ends with the pause of key(). paced=True gives every key its pause: a
    file dialog's name field answers each key (it completes the name from the folder it reads
    meanwhile, and goes into a folder at its separator), and a text typed at once comes out
    garbled there."""
    previous = []
    for ch in text:
        codes = _codes(KEYSYMS.get(ch, ch))
        if set(codes) & set(previous):
            pace(REPEAT_GAP)
        _press(codes)
        if paced or ch in _MOVING_KEYS:
            pace(KEY_PAUSE)
        previous = codes
    pace(KEY_PAUSE)


def popups():
    """The shown pop-up windows (see popup_count) as (window, x, y, width, height), top of the
    stack last."""
    return [(window, a.x, a.y, a.width, a.height) for window, a in _shown_children() if a.override_redirect]


def region_at_rest(region, what, quiet=0.2, seconds=None):
    """Waits until a region of the screen (x, y, width, height) has stayed as it is for the
    quiet time (within WAIT seconds by default), and gives back its reading: a menu that has
    come up has drawn its items."""
    seconds = WAIT if seconds is None else seconds
    deadline = time.monotonic() + seconds
    base = Screen(*region)
    since = base.read
    while True:
        if time.monotonic() - since >= quiet:
            return base
        if time.monotonic() > deadline:
            raise RuntimeError("waited %d s: %s" % (seconds, what))
        time.sleep(0.05)
        now = Screen(*region)
        if now.rgb != base.rgb:
            base, since = now, now.read


def _menu_box(window):
    """A pop-up window's box on the screen, as x, y, width and height (None when it is off the
    screen)."""
    x0, y0 = max(0, window[1]), max(0, window[2])
    x1, y1 = min(WIDTH, window[1] + window[3]), min(HEIGHT, window[2] + window[4])
    return (x0, y0, x1 - x0, y1 - y0) if x1 > x0 and y1 > y0 else None


def menu_key(name, *modifiers, quiet=0.3):
    """A key that may open a menu (Alt and a menu bar mnemonic, the mnemonic of a submenu), or
    may not (a dialog up takes it): waits until the screen has come to rest after it, and when
    a menu came up, until it has drawn its items. Gives whether a menu came up."""
    before = {p[0] for p in popups()}
    key(name, *modifiers)
    return _menu_drawn(before, quiet)


def menu_click(x, y, quiet=0.3):
    """A right click that may open a context menu, waited for as menu_key() waits."""
    before = {p[0] for p in popups()}
    right_click(x, y)
    return _menu_drawn(before, quiet)


def _menu_drawn(before, quiet):
    settle(quiet)
    opened = [p for p in popups() if p[0] not in before]
    box = _menu_box(opened[-1]) if opened else None
    if box:
        region_at_rest(box, "the menu did not draw itself")
    return bool(opened)


def menu(*mnemonics):
    """Opens a menu of the menu bar by its Alt mnemonic and goes down the items by theirs:
    menu("f", "x") is File > Exit. Each item's key waits until its menu shows and has drawn its
    items (a busy machine opens it late, and a key before it goes to the window behind). After
    the last item's key it waits for the menu's answer: the menus gone (the item was chosen;
    what it does, a road waits for by what the screen shows), a submenu open, or, where two
    items share the mnemonic, the next of them highlighted (Return then chooses it). A menu bar
    mnemonic alone leaves its menu open."""
    before = {p[0] for p in popups()}
    shown = len(before)
    ours = set()
    key(mnemonics[0], "Alt_L")
    if len(mnemonics) > 1:
        # A window that is not yet active when the program has just come up drops the key: it
        # is given again while no menu shows.
        deadline = time.time() + WAIT
        while True:
            try:
                wait_until(lambda: popup_count() > shown, 20, "")
                break
            except RuntimeError:
                if time.time() > deadline:
                    raise RuntimeError("waited %d s: the menu of %s did not open" % (WAIT, mnemonics[0]))
                key(mnemonics[0], "Alt_L")
    drawn = None
    for level, m in enumerate(mnemonics[1:], 1):
        what = "the menu of %s did not open" % "+".join(mnemonics[:level])
        wait_until(lambda: popup_count() >= shown + level, WAIT, what)
        opened = [p for p in popups() if p[0] not in before]
        ours |= {p[0] for p in opened}
        drawn = None
        box = _menu_box(opened[-1]) if opened else None
        if box:
            drawn = (box, region_at_rest(box, what.replace("did not open", "did not draw itself")))
        key(m)
    if len(mnemonics) > 1:
        open_then = {p[0] for p in popups()}

        def answered():
            now = {p[0] for p in popups()}
            if not ours & now or now - open_then:
                return True
            return drawn is not None and Screen(*drawn[0]).rgb != drawn[1].rgb

        wait_until(answered, WAIT, "the menu of %s did not answer its last key" % "+".join(mnemonics), every=0.05)
        left = [p for p in popups() if p[0] not in before]
        box = _menu_box(left[-1]) if left else None
        if box:
            region_at_rest(box, "the menu of %s did not come to rest" % "+".join(mnemonics))


# The pointer.

# Two presses of a button at one place closer in time than the toolkit's double-click interval
# (0.4 s) are a double click: a click waits until this long has gone since the last press of its
# button near its point.
CLICK_GAP = 0.6
CLICK_NEAR = 10
_pointer = (0, 0)
_last_press = None  # (button, x, y, time.monotonic())


def move(x, y):
    global _pointer
    XTST.XTestFakeMotionEvent(DISPLAY, -1, int(x), int(y), 0)
    X11.XSync(DISPLAY, 0)
    note_input()
    _pointer = (int(x), int(y))
    pace(0.05)


def button(number, down):
    global _last_press
    XTST.XTestFakeButtonEvent(DISPLAY, number, 1 if down else 0, 0)
    X11.XSync(DISPLAY, 0)
    note_input()
    if down:
        _last_press = (number, _pointer[0], _pointer[1], time.monotonic())
    pace(0.05)


def click(x, y, number=1, times=1):
    """Clicks a button at a point (twice for times=2: a double click), then gives the program the
    pause of a key. A click near the last press of its button waits first until that press is
    CLICK_GAP old: else the two would make a double click."""
    if _last_press is not None and _last_press[0] == number and \
            abs(_last_press[1] - int(x)) <= CLICK_NEAR and abs(_last_press[2] - int(y)) <= CLICK_NEAR:
        pace(CLICK_GAP - (time.monotonic() - _last_press[3]))
    move(x, y)
    for _ in range(times):
        button(number, True)
        button(number, False)
    pace(KEY_PAUSE)


def shift_click(x, y):
    """A click with Shift held: a selection extended to the point."""
    shift = X11.XKeysymToKeycode(DISPLAY, X11.XStringToKeysym(b"Shift_L"))
    XTST.XTestFakeKeyEvent(DISPLAY, shift, 1, 0)
    X11.XSync(DISPLAY, 0)
    note_input()
    try:
        click(x, y)
    finally:
        XTST.XTestFakeKeyEvent(DISPLAY, shift, 0, 0)
        X11.XSync(DISPLAY, 0)
        note_input()


def double_click(x, y):
    click(x, y, times=2)


def right_click(x, y):
    click(x, y, number=3)


def drag(x0, y0, x1, y1, steps=12):
    """Presses the left button at one point, moves in small steps (a toolkit starts a drag only
    after the pointer has gone some way with the button held) and lets go at the other, with
    the pause of a key after it; a road waits for the drop by what the screen shows."""
    move(x0, y0)
    button(1, True)
    pace(0.2)
    for i in range(1, steps + 1):
        move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        pace(0.05)
    # The drop target takes the last move in before the release.
    pace(0.3)
    button(1, False)
    pace(KEY_PAUSE)


# The screen.

class Screen:
    """One reading of the whole screen (or a part of it), in RGB."""

    def __init__(self, x=0, y=0, width=None, height=None):
        global last_reading
        whole = x == 0 and y == 0 and width in (None, WIDTH) and height in (None, HEIGHT)
        taken = time.monotonic()
        width = WIDTH - x if width is None else width
        height = HEIGHT - y if height is None else height
        image = X11.XGetImage(DISPLAY, X11.XDefaultRootWindow(DISPLAY), x, y, width, height, 0xFFFFFFFF, 2)
        if not image:
            raise RuntimeError("XGetImage failed")
        img = image.contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        stride, width, height = img.bytes_per_line, img.width, img.height
        X11.XDestroyImage(image)
        self.left, self.top, self.width, self.height = x, y, width, height
        rgb = bytearray(width * height * 3)
        for row in range(height):
            line = data[row * stride:row * stride + width * 4]
            at = row * width * 3
            rgb[at:at + width * 3:3] = line[2::4]
            rgb[at + 1:at + width * 3:3] = line[1::4]
            rgb[at + 2:at + width * 3:3] = line[0::4]
        self.rgb = bytes(rgb)
        self.taken, self.read = taken, time.monotonic()
        if whole:
            last_reading = self

    def pixel(self, x, y):
        """The colour at a screen point, as (r, g, b)."""
        at = ((y - self.top) * self.width + (x - self.left)) * 3
        return tuple(self.rgb[at:at + 3])

    def find(self, wanted, region=None, tolerance=0, step=1):
        """Every screen point in the region (x0, y0, x1, y1) whose colour lies within the tolerance of
        the wanted (r, g, b)."""
        x0, y0, x1, y1 = region or (self.left, self.top, self.left + self.width, self.top + self.height)
        found = []
        for y in range(max(y0, self.top), min(y1, self.top + self.height), step):
            for x in range(max(x0, self.left), min(x1, self.left + self.width), step):
                r, g, b = self.pixel(x, y)
                if abs(r - wanted[0]) <= tolerance and abs(g - wanted[1]) <= tolerance and abs(b - wanted[2]) <= tolerance:
                    found.append((x, y))
        return found

    def blue_ink(self, region=None):
        """How much blue text or line the region shows, in points' worth of pure blue: each point
        counts by how far its blue stands above its red and green, so that a glyph's smoothed
        edges add up to what its strokes cover whatever the machine's fonts and their
        antialiasing make of them. Only points whose red and green are alike count (blue over a
        white or grey ground): the light blue of a selected row does not."""
        x0, y0, x1, y1 = region or (self.left, self.top, self.left + self.width, self.top + self.height)
        x0, x1 = max(x0, self.left), min(x1, self.left + self.width)
        total = 0
        for y in range(max(y0, self.top), min(y1, self.top + self.height)):
            at = ((y - self.top) * self.width + (x0 - self.left)) * 3
            line = self.rgb[at:at + (x1 - x0) * 3]
            for r, g, b in zip(line[0::3], line[1::3], line[2::3]):
                if b > r + 40 and b > g + 40 and abs(r - g) <= 40:
                    total += b - max(r, g)
        return total / 255

    def bounds(self, wanted, region=None, tolerance=0, step=1):
        """The box (x0, y0, x1, y1) around the points of a colour, or None."""
        points = self.find(wanted, region, tolerance, step)
        if not points:
            return None
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        return min(xs), min(ys), max(xs), max(ys)

    def boxes(self, wanted, region=None, min_width=1, min_height=1, max_height=None):
        """The boxes (x0, y0, x1, y1) of a colour, top to bottom and left to right, such as the
        white inside of a text field: a box's top row is a run of the colour with none of it
        above the run's left end, and the box goes down as far as the colour holds at both of
        its ends (what stands inside, a field's text, does not end it). Boxes outside the sizes
        given are left out, and so is a box that overlaps one above it (the inner ring of a
        focused field's frame)."""
        x0, y0, x1, y1 = region or (self.left, self.top, self.left + self.width, self.top + self.height)
        x0, x1 = max(x0, self.left), min(x1, self.left + self.width)
        y0, y1 = max(y0, self.top), min(y1, self.top + self.height)
        colour = tuple(wanted)
        found = []
        for y in range(y0, y1):
            x = x0
            while x < x1:
                if self.pixel(x, y) != colour:
                    x += 1
                    continue
                start = x
                while x < x1 and self.pixel(x, y) == colour:
                    x += 1
                end = x - 1
                if end - start + 1 < min_width or (y > y0 and self.pixel(start, y - 1) == colour):
                    continue
                bottom = y
                while bottom + 1 < y1 and self.pixel(start, bottom + 1) == colour and \
                        self.pixel(end, bottom + 1) == colour:
                    bottom += 1
                height = bottom - y + 1
                inside = any(b[0] <= end and start <= b[2] and b[1] <= bottom and y <= b[3] for b in found)
                if height >= min_height and (max_height is None or height <= max_height) and not inside:
                    found.append((start, y, end, bottom))
        return found

    def differs(self, other, region=None):
        """Whether any pixel in the region differs between two readings of the same area."""
        x0, y0, x1, y1 = region or (self.left, self.top, self.left + self.width, self.top + self.height)
        for y in range(y0, y1):
            a = ((y - self.top) * self.width + (x0 - self.left)) * 3
            b = ((y - other.top) * other.width + (x0 - other.left)) * 3
            if self.rgb[a:a + (x1 - x0) * 3] != other.rgb[b:b + (x1 - x0) * 3]:
                return True
        return False

    def save(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows += b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
            out.write(chunk(b"IEND", b""))
        print("screenshot:", path, flush=True)


def _shown_children():
    """The root window's children that are shown, as (window, attributes)."""
    root = X11.XDefaultRootWindow(DISPLAY)
    root_back, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not X11.XQueryTree(DISPLAY, root, ctypes.byref(root_back), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return []
    shown = []
    for i in range(count.value):
        attributes = XWindowAttributes()
        if X11.XGetWindowAttributes(DISPLAY, children[i], ctypes.byref(attributes)) and \
                attributes.map_state == 2:  # IsViewable
            shown.append((children[i], attributes))
    if children:
        X11.XFree(children)
    return shown


X11.XGetAtomName.restype = ctypes.c_void_p
X11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


def window_type(window):
    """The type a window gives itself (_NET_WM_WINDOW_TYPE, without its prefix): DIALOG for a
    dialog or message box, UTILITY for a dock torn off the main window, NORMAL; "" when none."""
    kind, format_, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    prop = X11.XInternAtom(DISPLAY, b"_NET_WM_WINDOW_TYPE", 0)
    if X11.XGetWindowProperty(DISPLAY, window, prop, 0, 1, 0, 4, ctypes.byref(kind), ctypes.byref(format_),
                                ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or \
            not data.value or not count.value:
        return ""
    atom = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
    X11.XFree(data)
    name = X11.XGetAtomName(DISPLAY, atom)
    if not name:
        return ""
    text = ctypes.string_at(name).decode()
    X11.XFree(name)
    return text.replace("_NET_WM_WINDOW_TYPE_", "")


def top_windows():
    """The shown top-level windows (no pop-ups), as (window, x, y, width, height), top of the
    stack last."""
    return [(window, a.x, a.y, a.width, a.height) for window, a in _shown_children() if not a.override_redirect]


def popup_count():
    """The shown pop-up windows (menus, lists of a combo box, tool tips): the top-level windows
    that the window manager does not handle."""
    return sum(1 for _, a in _shown_children() if a.override_redirect)


# How long a road waits for what a step must show before it gives up: far above what the
# slowest machine takes (a step shows its result within seconds on a busy two-core machine), and
# below the road's own CTest time-out, so that a road that fails says what it waited for.
WAIT = 180


def wait_until(condition, seconds, what, every=0.25):
    """Polls the condition (every so many seconds) until it holds, and gives back what it gave:
    the program is slower on a busy machine, and a road waits for what it needs rather than for
    a fixed time. Raises with what was awaited when the time is up. A condition may act as well
    (a click given again while a dialog stays up): it is called once per poll."""
    deadline = time.time() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.time() > deadline:
            raise RuntimeError("waited %d s: %s" % (seconds, what))
        time.sleep(every)


def wait_screen(condition, what, seconds=WAIT, region=None):
    """Reads the screen (or a region of it) until the reading meets the condition, and gives
    back that reading."""
    deadline = time.time() + seconds
    while True:
        screen = Screen(*region) if region else Screen()
        if condition(screen):
            return screen
        if time.time() > deadline:
            raise RuntimeError("waited %d s: %s" % (seconds, what))
        time.sleep(0.25)


def _masked(screen, ignore):
    """A reading's points with those of a box (x0, y0, x1, y1) blanked out."""
    x0, x1 = max(ignore[0], screen.left) - screen.left, min(ignore[2], screen.left + screen.width) - screen.left
    y0, y1 = max(ignore[1], screen.top) - screen.top, min(ignore[3], screen.top + screen.height) - screen.top
    if x1 <= x0 or y1 <= y0:
        return screen.rgb
    rgb = bytearray(screen.rgb)
    blank = bytes((x1 - x0) * 3)
    row = screen.width * 3
    for y in range(y0, y1):
        rgb[y * row + x0 * 3:y * row + x1 * 3] = blank
    return bytes(rgb)


def changed_points(a, b, limit=None, ignore=None):
    """How many points differ between two readings of the same area; with a limit, the count
    stops once it is above it. Points inside the box ignore (x0, y0, x1, y1) do not count."""
    one_rgb, other_rgb = (a.rgb, b.rgb) if ignore is None else (_masked(a, ignore), _masked(b, ignore))
    if one_rgb == other_rgb:
        return 0
    count = 0
    row = a.width * 3
    for y in range(a.height):
        one, other = one_rgb[y * row:(y + 1) * row], other_rgb[y * row:(y + 1) * row]
        if one != other:
            count += sum(1 for i in range(0, row, 3) if one[i:i + 3] != other[i:i + 3])
            if limit is not None and count > limit:
                return count
    return count


# A text cursor's blink changes a line of a few points; more than this is a change of the screen.
BLINK_POINTS = 64

# How often settle() reads the screen while it waits.
SETTLE_POLL = 0.15

# The shortest time settle() sees the screen unchanged before it takes it for at rest, however
# long ago the last input was: a window that was drawing when the first reading came shows the
# rest of it by then.
SETTLE_SPAN = 0.3

# The reading settle() last gave back, and since when the screen had looked so.
_at_rest = None


def settle(quiet=0.6, seconds=WAIT, ignore=None):
    """Waits until the screen has stayed as it is for the quiet time since after the last input:
    the program has drawn what the input asked for. The time before the call counts. When an
    earlier reading of the whole screen (a wait for what the screen shows, the last settle) was
    taken after the last input and the screen still shows it, the quiet time runs from that
    reading (from the start of that rest when it was the last settle's). When nothing read the
    screen since the last input, it runs from the input, and the screen must stay unchanged for
    SETTLE_SPAN here. Else it runs from the first reading here. A blinking text cursor (a line of
    a few points) does not count as a change, nor does a change inside the box ignore (x0, y0,
    x1, y1): the values that a running status draws there all the time. Gives back the last
    reading."""
    global _at_rest
    deadline = time.monotonic() + seconds
    earlier = last_reading
    base = Screen()
    run = credit = base.read
    if earlier is None or earlier.taken < last_input:
        credit = min(credit, last_input)
    elif changed_points(base, earlier, BLINK_POINTS, ignore) <= BLINK_POINTS:
        run = credit = _at_rest[1] if _at_rest is not None and _at_rest[0] is earlier else earlier.read
    now = base
    while True:
        t = time.monotonic()
        wanted = max(quiet - (t - credit), SETTLE_SPAN - (t - run))
        if wanted <= 0:
            _at_rest = (now, run)
            return now
        if t > deadline:
            raise RuntimeError("waited %d s: the screen did not come to rest" % seconds)
        time.sleep(min(SETTLE_POLL, wanted))
        now = Screen()
        if now.taken < last_input or changed_points(now, base, BLINK_POINTS, ignore) > BLINK_POINTS:
            # A change (or an input sent meanwhile by another thread of the road): the quiet
            # time starts again from this reading.
            base = now
            run = credit = now.read


def window_ids():
    """The shown top-level windows' ids."""
    return {w[0] for w in top_windows()}


def new_window(before, what, seconds=WAIT):
    """Waits until a window that was not among the ids before shows, and until it has drawn
    itself; gives back its id. A key meant for a dialog or a message box must wait for it: a
    key that comes while the window is not yet up goes to the window behind, which the dialog
    blocks."""
    wait_until(lambda: window_ids() - before, seconds, what)
    settle()
    return next(iter(window_ids() - before), None)


def gone(window, what, seconds=WAIT):
    """Waits until a window is no longer shown, and until the screen is at rest."""
    wait_until(lambda: window not in window_ids(), seconds, what)
    settle()


def keys_at_rest(*names, quiet=0.3):
    """Presses the keys one after the other (each a keysym name, or a tuple of the name and its
    modifiers), each once the screen has come to rest after the one before: a key that takes
    the cursor into another part of a window (a network's title, its rung, a table's next row)
    is answered by the part it lands in."""
    for k in names:
        key(*k) if isinstance(k, tuple) else key(k)
        settle(quiet)


def respond(what, *keys, seconds=WAIT, quiet=0.6):
    """Presses keys (each a keysym name, or a tuple of the name and its modifiers) and waits
    until the program answers them: a window opens or closes, or the screen changes in more
    than a text cursor's blink; then until the screen is at rest (for the quiet time, before
    the keys and after the answer). Gives back the reading."""
    before = settle(quiet)
    ids = window_ids()
    for k in keys:
        key(*k) if isinstance(k, tuple) else key(k)
    wait_screen(lambda screen: window_ids() != ids or changed_points(screen, before) > 64, what, seconds)
    return settle(quiet)


def next_page(what, seconds=WAIT):
    """Alt+N (a wizard's Next), waited for as respond() waits."""
    return respond(what, ("n", "Alt_L"), seconds=seconds)


def top_level_of(window):
    """The root window's child that holds the window: the window itself without a window
    manager, the frame the window manager put it in with one (the ids top_windows() gives)."""
    root = X11.XDefaultRootWindow(DISPLAY)
    while window > 1:
        root_back, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not X11.XQueryTree(DISPLAY, window, ctypes.byref(root_back), ctypes.byref(parent), ctypes.byref(children),
                              ctypes.byref(count)):
            return window
        if children:
            X11.XFree(children)
        if parent.value in (0, root):
            return window
        window = parent.value
    return window


def keyboard_window():
    """The top-level window (as top_windows() names it) that has the X keyboard focus (1 is the
    pointer's window, 0 none)."""
    focus, revert = ctypes.c_ulong(), ctypes.c_int()
    X11.XGetInputFocus(DISPLAY, ctypes.byref(focus), ctypes.byref(revert))
    return top_level_of(focus.value)


def window_property(window, name, kind=33):
    """The first value of a window's property of 32-bit items (by default of the type WINDOW),
    or None."""
    atom = X11.XInternAtom(DISPLAY, name.encode(), 0)
    actual, format_, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    if X11.XGetWindowProperty(DISPLAY, window, atom, 0, 1, 0, kind, ctypes.byref(actual), ctypes.byref(format_),
                              ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or not data.value:
        return None
    value = ctypes.cast(data.value, ctypes.POINTER(ctypes.c_ulong))[0] if count.value and format_.value == 32 else None
    X11.XFree(data)
    return value


def window_manager_running():
    """Whether a window manager runs on the display: one that follows the desktop's conventions
    names a check window of its own on the root window, and the check window names itself."""
    check = window_property(X11.XDefaultRootWindow(DISPLAY), "_NET_SUPPORTING_WM_CHECK")
    return bool(check) and window_property(check, "_NET_SUPPORTING_WM_CHECK") == check


# The window manager of a road that runs with one: Openbox with a configuration of its own,
# which gives a program's main window the whole screen without a frame (as the roads without a
# window manager give it); dialogs keep their frames, and a new window takes the keyboard.
OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <applications>
    <application class="*" type="normal"><decor>no</decor><maximized>yes</maximized></application>
  </applications>
</openbox_config>
"""


class WindowManager:
    """Openbox on the road's display, from start() until stop(); the road goes on once it is up."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        config = os.path.join(folder, "openbox-rc.xml")
        with open(config, "w") as out:
            out.write(OPENBOX_CONFIG)
        if window_manager_running():
            raise RuntimeError("a window manager runs on the display already")
        env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_CACHE_HOME=os.path.join(folder, "cache"))
        self.log = open(os.path.join(folder, "openbox.log"), "wb")
        self.process = subprocess.Popen(["openbox", "--config-file", config, "--sm-disable"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        wait_until(lambda: window_manager_running() or self.process.poll() is not None, WAIT,
                   "the window manager did not come up")
        if self.process.poll() is not None:
            raise RuntimeError("the window manager ended at start with %d" % self.process.returncode)
        print("window manager up: openbox", flush=True)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        print("window manager stopped", flush=True)


def field_holds(text, what, seconds=WAIT):
    """Checks that the line edit that has the keyboard holds the text, read back through the
    clipboard (the program's own text, however the machine draws it): Ctrl+A and Ctrl+C in it,
    then the clipboard until it holds the text, or another text than it held before the copy
    (a busy program answers with the old one for a while)."""
    old = clipboard_text()
    key("a", "Control_L")
    key("c", "Control_L")
    deadline = time.time() + seconds
    while True:
        now = clipboard_text()
        if now == text:
            return
        if (now is not None and now != old) or time.time() > deadline:
            raise RuntimeError("%s holds %r, not the typed %r" % (what, now, text))
        time.sleep(0.25)


def type_file_name(path, dialog=None):
    """Types a path over the name field of a file dialog, and checks that the field holds it.
    The dialog (its window id; by default the top one) must have the keyboard first: a busy
    program may have drawn it before it took the focus from the window behind, which it blocks,
    so that the first keys would be lost there. Alt+N ("File name:") gives the field the
    keyboard, Ctrl+A selects what stands there."""
    if dialog is None:
        windows = top_windows()
        if not windows:
            raise RuntimeError("no file dialog for " + path)
        dialog = windows[-1][0]
    wait_until(lambda: keyboard_window() == dialog, WAIT, "the file dialog for %s never had the keyboard" % path)
    key("n", "Alt_L")
    key("a", "Control_L")
    type_text(path, paced=True)
    field_holds(path, "the file dialog's name field")


def save_under(path, open_dialog, seconds=WAIT):
    """Opens a file dialog with open_dialog() (Ctrl+S of a new project, File > Save As, a
    print's file), waits until it shows, types the path over its name and Return, and waits
    until the file is there and the dialog gone."""
    before = window_ids()
    open_dialog()
    # A program that has just come up may drop the first key while its window is not yet
    # active: the command is given again while no dialog shows.
    deadline = time.time() + seconds
    while True:
        try:
            wait_until(lambda: window_ids() - before, 30, "")
            break
        except RuntimeError:
            if time.time() > deadline:
                raise RuntimeError("waited %d s: the file dialog for %s did not open" % (seconds, path))
            open_dialog()
    settle()
    dialog = next(iter(window_ids() - before), None)
    type_file_name(path, dialog)
    key("Return")
    wait_until(lambda: os.path.exists(path) and dialog not in window_ids(), seconds, "no file " + path)
    settle()


def fill_screen():
    """Gives the largest shown window the whole screen, as a window manager's maximize would:
    with no window manager on the display a program's own request to be maximized has nobody
    to carry it out, and the window keeps its default size."""
    windows = top_windows()
    if not windows:
        raise RuntimeError("no window to fit to the screen")
    window = max(windows, key=lambda w: w[3] * w[4])
    if window_manager_running():
        # The window manager gives the main window the whole screen (see OPENBOX_CONFIG).
        wait_until(lambda: any(w[3:] == (WIDTH, HEIGHT) for w in top_windows()), WAIT,
                   "the window manager did not give the main window the whole screen")
        settle()
        return
    X11.XMoveResizeWindow(DISPLAY, window[0], 0, 0, WIDTH, HEIGHT)
    X11.XSync(DISPLAY, 0)
    note_input()
    wait_until(lambda: any(w[0] == window[0] and w[3:] == (WIDTH, HEIGHT) for w in top_windows()), WAIT,
               "the main window did not take the whole screen")
    settle()


def screenshot(path):
    """Saves the whole screen as a PNG file and gives back the reading."""
    screen = Screen()
    screen.save(path)
    return screen


def pixel(x, y):
    """The colour of one screen point as 3 bytes (b"\\0\\0\\0" is the bare root window)."""
    image = X11.XGetImage(DISPLAY, X11.XDefaultRootWindow(DISPLAY), x, y, 1, 1, 0xFFFFFFFF, 2)
    if not image:
        return b"\0\0\0"
    colour = ctypes.string_at(image.contents.data, 4)[:3]
    X11.XDestroyImage(image)
    return colour


def clipboard_text(timeout=5.0):
    """The text on the X clipboard (the CLIPBOARD selection as UTF-8), or None when no program
    owns the clipboard or the owner does not answer."""
    root = X11.XDefaultRootWindow(DISPLAY)
    window = X11.XCreateSimpleWindow(DISPLAY, root, 0, 0, 1, 1, 0, 0, 0)
    try:
        clipboard = X11.XInternAtom(DISPLAY, b"CLIPBOARD", 0)
        utf8 = X11.XInternAtom(DISPLAY, b"UTF8_STRING", 0)
        target = X11.XInternAtom(DISPLAY, b"XVFB_DRIVER_CLIP", 0)
        if not X11.XGetSelectionOwner(DISPLAY, clipboard):
            return None
        X11.XConvertSelection(DISPLAY, clipboard, utf8, target, window, 0)
        X11.XFlush(DISPLAY)
        event = ctypes.create_string_buffer(192)
        deadline = time.time() + timeout
        while time.time() < deadline:
            if X11.XCheckTypedWindowEvent(DISPLAY, window, 31, event):  # SelectionNotify
                break
            time.sleep(0.05)
        else:
            return None
        kind = ctypes.c_ulong()
        format_ = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.c_void_p()
        if X11.XGetWindowProperty(DISPLAY, window, target, 0, 1 << 24, 1, 0, ctypes.byref(kind),
                                  ctypes.byref(format_), ctypes.byref(count), ctypes.byref(after),
                                  ctypes.byref(data)) != 0 or not data.value:
            return None
        text = ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
        X11.XFree(data)
        return text
    finally:
        X11.XDestroyWindow(DISPLAY, window)
        X11.XFlush(DISPLAY)


# The program's process.

def end_programs_of(work):
    """Kills every process still running with a road's work folder as its runtime folder: what
    the road started and what those started in turn (the program's connection host, which
    stays for a while after its last client went, and would outlive the road's X server)."""
    runtime = ("XDG_RUNTIME_DIR=" + os.path.join(work, "run")).encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if runtime not in environ.read().split(b"\0"):
                    continue
            os.kill(int(entry), 9)
        except OSError:
            pass


# A road may run its programs as an ordinary user (nobody): root ignores file permissions, so
# what a user who is not root meets is only seen when the programs run as one. The driver
# itself stays root to watch the screen and read the files.
ORDINARY_USER = (65534, 65534)
as_user = False


def run_as_user(enable):
    """From now on the programs this driver starts run as the ordinary user (when the driver
    runs as root), with their settings where a user's go rather than in a test folder."""
    global as_user
    as_user = enable and os.geteuid() == 0


def drop_privileges():
    """The child's step before exec: become the ordinary user."""
    os.setgroups([])
    os.setgid(ORDINARY_USER[1])
    os.setuid(ORDINARY_USER[0])


def user_popen(args, **kwargs):
    """subprocess.Popen, as the ordinary user when the road asked for it."""
    if as_user:
        kwargs["preexec_fn"] = drop_privileges
    return subprocess.Popen(args, **kwargs)


def give(path):
    """Hands a folder and everything in it to the ordinary user (when the road runs as it)."""
    if not as_user:
        return
    os.chown(path, *ORDINARY_USER)
    for folder, dirs, files in os.walk(path):
        for name in dirs + files:
            os.lchown(os.path.join(folder, name), *ORDINARY_USER)


def environment(work):
    """The environment of a program run inside a work folder of its own: home, runtime, data and
    registry there, the X display for Qt. As the ordinary user the settings go to the XDG config
    folder in the work folder, over a read-only machine settings folder of root's that holds an
    empty file (as an administrator would leave it), and the user gets a copy of the display's
    key."""
    os.makedirs(os.path.join(work, "run"), mode=0o700, exist_ok=True)
    env = dict(os.environ)
    env.update({"XDG_RUNTIME_DIR": os.path.join(work, "run"), "HOME": work,
                "XDG_DATA_HOME": os.path.join(work, "data"),
                "ZEL_REGISTRY_DIR": os.path.join(work, "registry"), "QT_QPA_PLATFORM": "xcb",
                # The program's own leaks are the unit tests' business; the toolkit's caches
                # at exit are not ours to judge here.
                "ASAN_OPTIONS": "detect_leaks=0"})
    if as_user:
        del env["ZEL_REGISTRY_DIR"]
        env.update({"XDG_CONFIG_HOME": os.path.join(work, "config"),
                    "XDG_CACHE_HOME": os.path.join(work, "cache"),
                    "ZEL_SYSTEM_REGISTRY_DIR": os.path.join(work, "system")})
        authority = os.environ.get("XAUTHORITY")
        if authority and os.path.exists(authority):
            copy = os.path.join(work, ".Xauthority")
            with open(authority, "rb") as source, open(copy, "wb") as target:
                target.write(source.read())
            env["XAUTHORITY"] = copy
        give(work)
        system = os.path.join(work, "system")
        if not os.path.isdir(system):
            os.makedirs(system)
            with open(os.path.join(system, "machine.reg"), "w") as hive:
                hive.write("ZELKOR-REGISTRY 1\nkey \"\"\nend\n")
            os.chmod(os.path.join(system, "machine.reg"), 0o444)
            os.chmod(system, 0o555)
    return env


def start(program, env, *args, stdout=None, stderr=None):
    """Starts the program and waits until its main window shows (the middle of the screen is no
    longer the bare black root), then puts the pointer on it: without a window manager the
    keyboard follows the pointer."""
    return wait_up(spawn(program, env, *args, stdout=stdout, stderr=stderr))


def spawn(program, env, *args, stdout=None, stderr=None):
    """Starts the program and returns at once (wait_up waits for its main window): a caller that
    keeps the process before the wait still has it when the wait fails."""
    return user_popen([program, *args], env=env, stdout=stdout, stderr=stderr)


def wait_up(process):
    """Waits until the started program's main window shows with its splash gone (see start)."""
    # The splash shows while the main frame comes up and goes when the main window shows (or at
    # the first key or click, which it eats): the road begins once the main window is up and
    # the splash is gone. The splash is told by its window type: a project opened again may
    # bring small windows of its own at once (a dock the user tore off the main window).
    def up():
        if process.poll() is not None:
            return True
        windows = top_windows()
        splash = [w for w in windows if window_type(w[0]) == "SPLASH"]
        return not splash and any(w[3] >= 800 for w in windows)

    wait_until(up, WAIT, "the program's main window did not come up with its splash gone")
    if process.poll() is None:
        fill_screen()
    move(WIDTH // 2, HEIGHT // 2)
    # The program has taken the pointer in (without a window manager the keyboard follows it).
    settle()
    if process.poll() is not None:
        raise RuntimeError("Plindora ended at start with %d" % process.returncode)
    return process


def finish(process, what):
    """Waits for the program to end by itself and checks that it ended with 0."""
    try:
        code = process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise RuntimeError(what + ": Plindora did not end")
    if code != 0:
        raise RuntimeError("%s: Plindora ended with %d" % (what, code))


def exit_program():
    """File > Exit by its mnemonics (there is no window manager for Alt+F4)."""
    menu("f", "x")


def run(main):
    """Runs a road; a failure is one line and exit code 1."""
    try:
        main()
    except RuntimeError as error:
        print("FAILED:", error)
        sys.exit(1)
