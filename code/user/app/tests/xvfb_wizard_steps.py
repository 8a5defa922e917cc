"""Steps every wizard road under Xvfb shares: Finish and Yes to the wizard's question, the
project saved under a typed name and checked for the subroutine the wizard wrote, File > Exit,
and the road's own start, with a window manager or without."""
import os
import shutil
import sys
import zlib

from xvfb_driver import (WAIT, WindowManager, click, environment, exit_program, finish, key, menu, save_under,
                         screenshot, settle, start, top_windows, wait_until)


def project_texts(path):
    """The project file's compressed parts, unpacked and joined."""
    data = open(path, "rb").read()
    texts = [data]
    at = data.find(b"x\x9c")
    while at >= 0:
        try:
            texts.append(zlib.decompressobj().decompress(data[at:]))
        except zlib.error:
            pass
        at = data.find(b"x\x9c", at + 1)
    return b"".join(texts)


def run_road(road):
    """Runs road(program, work folder, screenshot folder) with the command line's arguments:
    [--window-manager] <Plindora> <work folder> <screenshot folder>. With --window-manager the
    road runs under Openbox, started on the road's display before the program (the road goes on
    once it is up) and stopped at the end: the window that opened a dialog must have the
    keyboard back when it closes there too, where the window manager hands out the focus."""
    arguments = sys.argv[1:]
    managed = arguments[:1] == ["--window-manager"]
    program, work, shots = arguments[1:4] if managed else arguments[:3]
    manager = WindowManager(work + "-wm") if managed else None
    try:
        road(program, work, shots)
    finally:
        if manager:
            manager.stop()


def start_road(program, work, shots):
    """A fresh work folder and the program started in it."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    return start(program, environment(work))


def finish_wizard(shots, name):
    """Finish, Yes to the question once it shows, and a screenshot of the program once the
    wizard is gone (only the main window, which fills the screen, is left)."""
    key("f", "Alt_L")
    try:
        wait_until(lambda: any(w[4] < 250 for w in top_windows()), WAIT, "Finish in the %s wizard asked nothing" % name)
    except RuntimeError:
        screenshot(os.path.join(shots, "wizard-%s-no-question.png" % name))
        raise
    settle()
    key("y", "Alt_L")
    try:
        wait_until(lambda: all(w[3] >= 1200 for w in top_windows()), WAIT,
                   "the %s wizard did not close after Yes" % name)
    finally:
        settle()
        screenshot(os.path.join(shots, "wizard-%s-finished.png" % name))


def save_and_exit(process, project, subroutine, shots, name):
    """The main window has the keyboard back once the wizard is gone (no click first: its
    mnemonics must work at once); File > Save asks a new project for its name; the saved file
    must hold the wizard's subroutine; then File > Exit and the program ends with 0."""
    try:
        save_under(project, lambda: menu("f", "s"))
    except RuntimeError:
        screenshot(os.path.join(shots, "wizard-%s-save-failed.png" % name))
        raise
    texts = project_texts(project)
    if subroutine.encode() not in texts and subroutine.encode("utf-16-le") not in texts:
        raise RuntimeError("the saved project has no subroutine " + subroutine)
    exit_program()
    finish(process, "exit after the %s wizard" % name)
    print("%s wizard road done" % name)

