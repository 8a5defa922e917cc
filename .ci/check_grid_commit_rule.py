#!/usr/bin/env python3
# The grid commit rule check: a cell editor of the grid (CZelGrid) is stored and closed only
# through the grid view's own commitData and closeEditor (which Qt calls, and CZelGrid::EndEditing
# calls for the owners). That commit keeps the editor alive and takes no second commit or close
# while the owner's check runs, whose refusal box runs an event loop of its own; a commit or close
# made by hand around it (a delegate's setModelData called directly, a closeEditor emitted) lets
# the box's loop delete the editor under the caller.
#
# Problems:
# - a call of setModelData, commitData or closeEditor through an object, or an emit of
#   commitData or closeEditor, in any product source (the grid's own included: its view calls
#   its base class's, which is no call through an object).
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TREES = ["code", "platform", "tools", "desktop", "utils", "servers", "devos", "comm"]

CALL = re.compile(r"(->|\.)\s*(setModelData|commitData|closeEditor)\s*\(")
EMIT = re.compile(r"\bemit\b[^;]*?\b(commitData|closeEditor)\s*\(")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def problems_of(rel, text):
    """The problems of one source, `rel` its path from the top of the tree."""
    code = strip_comments(text)
    seen = set()
    for pattern in (CALL, EMIT):
        for match in pattern.finditer(code):
            # An emit through a pointer matches both forms: one problem a line and name.
            seen.add((code.count("\n", 0, match.start()) + 1, match.group(match.lastindex)))
    return [
        f"{rel}:{line}: a cell editor committed or closed by hand ({name}); use the grid's EndEditing"
        for line, name in sorted(seen)
    ]


def sources():
    for tree in TREES:
        for folder, dirs, files in os.walk(os.path.join(ROOT, tree)):
            dirs[:] = [d for d in dirs if d != "tests"]
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, ROOT).replace(os.sep, "/"), path


def main():
    found = []
    for rel, path in sources():
        with open(path, encoding="utf-8", errors="replace") as f:
            found.extend(problems_of(rel, f.read()))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} grid commit rule problem(s)")
        return 1
    print("grid commit rule: every cell editor is stored and closed by the grid's own commit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
