#!/usr/bin/env python3
"""Print preview as a user opens it in the real program under Xvfb: a new project, View > STL
(then FBD and Ladder), each time File > Print Preview by its mnemonics; the preview shows a
page with the program on it and the program is still there; Page Down and Page Up page
through it, Escape closes it. Screenshots of each preview are saved as PNG files.

Usage: xvfb_preview_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import sys
import time

from xvfb_driver import Screen, click, exit_program, finish, key, menu, move, run, screenshot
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
        time.sleep(1.5)
        alive(process, "View > " + language)
        menu("f", "v")
        time.sleep(3)
        alive(process, "File > Print Preview in " + language)
        screen = screenshot(os.path.join(shots, "preview-road-%s.png" % language))
        white, dark = ink_on_page(screen)
        if white < 400:
            raise RuntimeError("%s: print preview shows no page (%d white points)" % (language, white))
        if dark < 30:
            raise RuntimeError("%s: the previewed page is blank (%d dark points)" % (language, dark))
        print("%s: page shown, %d dark points" % (language, dark), flush=True)
        # Without a window manager the keyboard follows the pointer: it enters the preview.
        move(700, 420)
        time.sleep(0.3)
        move(640, 400)
        time.sleep(0.5)
        key("Next")
        time.sleep(1)
        paged = screenshot(os.path.join(shots, "preview-road-%s-page-2.png" % language))
        if not paged.differs(screen, PAGE_AREA):
            raise RuntimeError("%s: Page Down did not page the preview" % language)
        key("Prior")
        time.sleep(1)
        if Screen().differs(screen, PAGE_AREA):
            raise RuntimeError("%s: Page Up did not come back to the first page" % language)
        alive(process, "paging in the preview of " + language)
        key("Escape")
        time.sleep(1.5)
        after = screenshot(os.path.join(shots, "preview-road-%s-closed.png" % language))
        if not after.differs(screen, TOOLBAR):
            raise RuntimeError("%s: Escape did not close the preview" % language)
        alive(process, "closing the preview of " + language)
        # The main window takes the keyboard again.
        click(640, 620)
        time.sleep(0.5)
    exit_program()
    time.sleep(2)
    screenshot(os.path.join(shots, "preview-road-exit.png"))
    # The language switches changed the new project: No to saving it.
    if process.poll() is None:
        key("n", "Alt_L")
    finish(process, "exit after the previews")
    print("preview road done")


if __name__ == "__main__":
    run(main)
