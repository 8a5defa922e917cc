#!/usr/bin/env python3
"""The main program as a user meets it, under Xvfb: the real Plindora process is started,
driven with key presses through the X test extension, and its screen saved as PNG files.

Road: start without a project, Save (a new project asks for a name: typed into the file
dialog), exit; start with that project's path, Compile All, screenshot, Save, Close, open it
again from the recent-file list, screenshot, exit. Every run of the program must end with 0.

Usage: xvfb_road.py <Plindora> <work folder> <screenshot folder>
"""
import os
import shutil
import sys
import time

from xvfb_driver import environment, exit_program, finish, key, screenshot, start, type_text


def main():
    program, work, shots = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(shots, exist_ok=True)
    env = environment(work)
    project = os.path.join(work, "line3.pdp")

    # 1. A new project, saved under a typed name.
    process = start(program, env)
    key("s", "Control_L")
    time.sleep(2)
    key("a", "Control_L")
    type_text(project)
    key("Return")
    time.sleep(3)
    if not os.path.exists(project):
        screenshot(os.path.join(shots, "plindora-save-failed.png"))
        raise RuntimeError("the project was not saved")
    exit_program()
    finish(process, "exit after Save As")

    # 2. Start with the project's path; Compile All; Save; Close; reopen from the recent list.
    process = start(program, env, project)
    key("p", "Alt_L")
    time.sleep(0.5)
    key("a")
    time.sleep(4)
    screenshot(os.path.join(shots, "plindora-compile-all.png"))
    key("s", "Control_L")
    time.sleep(2)
    key("f", "Alt_L")
    time.sleep(0.5)
    key("c")
    time.sleep(2)
    screenshot(os.path.join(shots, "plindora-closed.png"))
    key("f", "Alt_L")
    time.sleep(0.5)
    key("1")
    time.sleep(3)
    screenshot(os.path.join(shots, "plindora-reopened.png"))
    exit_program()
    finish(process, "exit after reopening")
    print("road done")


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as error:
        print("FAILED:", error)
        sys.exit(1)
