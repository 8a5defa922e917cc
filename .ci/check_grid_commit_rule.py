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
import re
import sys

import source_rules
from source_rules import line_of, strip_comments

TREES = ["code", "platform", "tools", "desktop", "utils", "servers", "devos", "comm"]

CALL = re.compile(r"(->|\.)\s*(setModelData|commitData|closeEditor)\s*\(")
EMIT = re.compile(r"\bemit\b[^;]*?\b(commitData|closeEditor)\s*\(")


def problems_of(rel, text):
    """The problems of one source, `rel` its path from the top of the tree."""
    code = strip_comments(text)
    seen = set()
    for pattern in (CALL, EMIT):
        for match in pattern.finditer(code):
            # An emit through a pointer matches both forms: one problem a line and name.
            seen.add((line_of(code, match), match.group(match.lastindex)))
    return [
        f"{rel}:{line}: a cell editor committed or closed by hand ({name}); use the grid's EndEditing"
        for line, name in sorted(seen)
    ]


def main():
    return source_rules.run(TREES, problems_of, "grid commit rule",
                            "every cell editor is stored and closed by the grid's own commit")


if __name__ == "__main__":
    sys.exit(main())
