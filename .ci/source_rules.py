#!/usr/bin/env python3
# What the rule checks of the product's sources share: the sources of a set of trees (their
# tests left out), the code of a source without its comments, the line of a match, and the run
# that prints each problem and answers whether there was none.
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def line_of(code, match):
    return code.count("\n", 0, match.start()) + 1


def sources(trees):
    """(path from the top of the tree, path) of each C++ source below `trees`, tests left out."""
    for tree in trees:
        for folder, dirs, files in os.walk(os.path.join(ROOT, tree)):
            dirs[:] = [d for d in dirs if d != "tests"]
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, ROOT).replace(os.sep, "/"), path


def run(trees, problems_of, what, clean):
    """Prints the problems `problems_of(rel, text)` finds below `trees`; 1 if any, else 0."""
    found = []
    for rel, path in sources(trees):
        with open(path, encoding="utf-8", errors="replace") as f:
            found.extend(problems_of(rel, f.read()))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} {what} problem(s)")
        return 1
    print(f"{what}: {clean}")
    return 0
