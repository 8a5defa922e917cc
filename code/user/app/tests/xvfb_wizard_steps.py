"""Steps every wizard road under Xvfb shares: Finish and Yes to the wizard's question, the
project saved under a typed name and checked for the subroutine the wizard wrote, File > Exit,
and the road's own start."""
import os
import shutil
import time
import zlib

from xvfb_driver import click, environment, exit_program, finish, key, menu, save_under, screenshot, start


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


def start_road(program, work, shots):
    """A fresh work folder and the program started in it."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    return start(program, environment(work))


def finish_wizard(shots, name):
    """Finish, Yes to the question, and a screenshot of the program afterwards."""
    key("f", "Alt_L")
    time.sleep(1.5)
    key("y", "Alt_L")
    time.sleep(4)
    screenshot(os.path.join(shots, "wizard-%s-finished.png" % name))


def save_and_exit(process, project, subroutine, shots, name):
    """A click in the output window gives the main window the keyboard back; File > Save asks a
    new project for its name; the saved file must hold the wizard's subroutine; then File > Exit
    and the program ends with 0."""
    click(640, 620)
    time.sleep(0.5)
    try:
        save_under(project, lambda: menu("f", "s", pause=0.6))
    except RuntimeError:
        screenshot(os.path.join(shots, "wizard-%s-save-failed.png" % name))
        raise
    texts = project_texts(project)
    if subroutine.encode() not in texts and subroutine.encode("utf-16-le") not in texts:
        raise RuntimeError("the saved project has no subroutine " + subroutine)
    exit_program()
    finish(process, "exit after the %s wizard" % name)
    print("%s wizard road done" % name)

