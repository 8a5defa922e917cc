#!/usr/bin/env python3
"""Holds the X clipboard for a road as another program would: owns the CLIPBOARD selection and
hands out the bytes of a file under the types given (TARGETS lists them), until another program
takes the clipboard or this one is ended. With no type it takes the clipboard and lets it go at
once: the clipboard then has no owner (an empty clipboard). Prints "ready" once it owns it.

Usage: xvfb_clip_owner.py <data file> [TYPE ...]
"""
import ctypes
import ctypes.util
import sys

X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XCreateSimpleWindow.restype = ctypes.c_ulong
X11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
X11.XInternAtom.restype = ctypes.c_ulong
X11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
X11.XGetSelectionOwner.restype = ctypes.c_ulong
X11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
X11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
X11.XFlush.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XExtendedMaxRequestSize.restype = ctypes.c_long
X11.XExtendedMaxRequestSize.argtypes = [ctypes.c_void_p]
X11.XMaxRequestSize.restype = ctypes.c_long
X11.XMaxRequestSize.argtypes = [ctypes.c_void_p]

SELECTION_REQUEST, SELECTION_CLEAR, SELECTION_NOTIFY = 30, 29, 31
XA_ATOM = 4
PROP_MODE_REPLACE = 0


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


def main():
    data = open(sys.argv[1], "rb").read()
    display = X11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    window = X11.XCreateSimpleWindow(display, X11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    atom = lambda name: X11.XInternAtom(display, name.encode(), 0)
    clipboard = atom("CLIPBOARD")
    types = {atom(name): name for name in sys.argv[2:]}
    X11.XSetSelectionOwner(display, clipboard, window, 0)
    X11.XSync(display, 0)
    if X11.XGetSelectionOwner(display, clipboard) != window:
        sys.exit("could not take the clipboard")
    print("ready", flush=True)
    if not types:
        return 0  # the window goes with the connection, and the clipboard with it
    targets = atom("TARGETS")
    # What fits in one property (the server's largest request, less the request's own words).
    largest = max(X11.XExtendedMaxRequestSize(display), X11.XMaxRequestSize(display)) * 4 - 64
    event = ctypes.create_string_buffer(192)
    while True:
        X11.XNextEvent(display, event)
        kind = ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0]
        if kind == SELECTION_CLEAR:
            return 0
        if kind != SELECTION_REQUEST:
            continue
        request = SelectionRequest.from_buffer_copy(event.raw[:ctypes.sizeof(SelectionRequest)])
        prop = request.property or request.target
        if request.target == targets:
            listed = (ctypes.c_ulong * (len(types) + 1))(targets, *types)
            X11.XChangeProperty(display, request.requestor, prop, XA_ATOM, 32, PROP_MODE_REPLACE,
                                listed, len(types) + 1)
        elif request.target in types and len(data) <= largest:
            buffer = ctypes.create_string_buffer(data, len(data))
            X11.XChangeProperty(display, request.requestor, prop, request.target, 8, PROP_MODE_REPLACE,
                                buffer, len(data))
        else:
            prop = 0  # refused: a type not held, or more than one property takes
        reply = SelectionNotify(SELECTION_NOTIFY, 0, 1, display, request.requestor, request.selection,
                                request.target, prop, request.time)
        X11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
        X11.XFlush(display)


if __name__ == "__main__":
    sys.exit(main())
