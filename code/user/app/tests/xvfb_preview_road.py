#!/usr/bin/env python3
"""Print preview as a user opens it in the real program under Xvfb: a new project, View > STL
(then FBD and Ladder), each time File > Print Preview by its mnemonics; the preview shows a
page with the program on it and the program is still there; Page Down and Page Up page
through it, Escape closes it. Screenshots of each preview are saved as PNG files.

Usage: xvfb_preview_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import sys

from xvfb_driver import (WAIT, click, exit_program, finish, key, menu, move, run, screenshot, settle, top_windows,
                         wait_screen, wait_until)
from xvfb_wizard_steps import start_road

# The preview's page area (right of its component bar, under its toolbar).
PAGE_AREA = (210, 50, 740, 740)
# The preview's toolbar: Print, Next Page, Prev Page, Two Page, Zoom In, Zoom Out, Close.
TOOLBAR = (0, 0, 680, 26)
WHITE = (255, 255, 255)


def alive(process, what):
    if process.poll() is not None:
        raise RuntimeError("%s: the program is gone (ended with %d)" % (what, process.returncode))


def ink_on_page(screen):
    """The dark points inside the white of the page shown."""
    white = screen.find(WHITE, PAGE_AREA, step=4)
    if len(white) < 400:
        return len(white), 0
    xs = [p[0] for p in white]
    ys = [p[1] for p in white]
    page = (min(xs), min(ys), max(xs), max(ys))
    dark = 0
    for y in range(page[1], page[3], 2):
        for x in range(page[0], page[2], 2):
            r, g, b = screen.pixel(x, y)
            if r + g + b < 300:
                dark += 1
    return len(white), dark


def main():
    program, work, shots = sys.argv[1:4]
    process = start_road(program, work, shots)
    # The View menu shares its S with Network Symbol Information and its F with Frame: the letter
    # only marks the first entry of the two, Enter chooses it. L is Ladder's alone.
    for item, confirm, language in (("s", True, "stl"), ("f", True, "fbd"), ("l", False, "ladder")):
        menu("v", item)
        if confirm:
            key("Return")
        settle()
        alive(process, "View > " + language)
        menu("f", "v")
        # The page with the program on it, once the preview has drawn it.
        try:
            wait_screen(lambda screen: ink_on_page(screen)[0] >= 400 and ink_on_page(screen)[1] >= 30,
                        "%s: print preview shows no page with the program on it" % language)
        finally:
            alive(process, "File > Print Preview in " + language)
            screenshot(os.path.join(shots, "preview-road-%s.png" % language))
        screen = settle()
        white, dark = ink_on_page(screen)
        print("%s: page shown, %d dark points" % (language, dark), flush=True)
        # Without a window manager the keyboard follows the pointer: it enters the preview.
        # The key comes once the program has taken the pointer's way in and is at rest.
        move(700, 420)
        move(640, 400)
        settle()
        key("Next")
        try:
            wait_screen(lambda paged: paged.differs(screen, PAGE_AREA), "%s: Page Down did not page the preview" % language)
        finally:
            screenshot(os.path.join(shots, "preview-road-%s-page-2.png" % language))
        settle()
        key("Prior")
        wait_screen(lambda back: not back.differs(screen, PAGE_AREA),
                    "%s: Page Up did not come back to the first page" % language)
        alive(process, "paging in the preview of " + language)
        key("Escape")
        try:
            wait_screen(lambda after: after.differs(screen, TOOLBAR), "%s: Escape did not close the preview" % language)
        finally:
            screenshot(os.path.join(shots, "preview-road-%s-closed.png" % language))
        settle()
        alive(process, "closing the preview of " + language)
        # The main window takes the keyboard again.
        click(640, 620)
        settle()
    exit_program()
    # The language switches changed the new project: the program asks to save it, No.
    wait_until(lambda: process.poll() is not None or any(w[4] < 250 for w in top_windows()), WAIT,
               "File > Exit: the program neither asked to save the changed project nor ended")
    if process.poll() is None:
        settle()
        screenshot(os.path.join(shots, "preview-road-exit.png"))
        key("n", "Alt_L")
    finish(process, "exit after the previews")
    print("preview road done")


if __name__ == "__main__":
    run(main)
