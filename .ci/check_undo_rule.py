#!/usr/bin/env python3
# The undo rule check: every editor's Undo is enabled and carried out by one rule
# (EditorFramework/PdUndoRule.h), whichever door the command comes by. A key reaches an editor
# whatever its menu says, and the executive takes an undo of an empty list as an internal
# error that ends the program; an Undo bound by hand can let the two disagree.
#
# Problems:
# - an Undo command bound with OnCommand or OnUpdateCommandUI instead of PdBindUndo;
# - a window source that asks the executive (or its gate) to undo without the rule's header.
# Tolerated files carry their reason below.
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TREES = ["code/user", "tools/keypad"]

BINDING = re.compile(r"\b(OnCommand|OnUpdateCommandUI|enable)\s*\(\s*(\w*UNDO\w*|5764[34])\b")
UNDO_CALL = re.compile(
    r"\b(TAB|CHT|SYM|VAR|POU)_Undo\s*\(|\bm_exec\.Undo\s*\(|\bAccess\(\)->Undo\s*\(|\bPE(Get)?Model\(\)\.Undo\s*\("
)
RULE_HEADER = re.compile(r"#include\s*<EditorFramework/PdUndoRule\.h>")

TOLERATED = {
    # The tab rename edit is a line edit alone: its Undo is the edit's own, with no document.
    "code/user/editors/framework/PdTabManager.cpp": "binding",
    # The keypad editor, a program of its own: every door runs its command through Dispatch,
    # which enables the commands first and refuses one that is greyed.
    "tools/keypad/app/CMainFrame.cpp": "binding",
    # The gates between the windows and the executive: they pass the request on, the views
    # that call them decide by the rule.
    "code/user/editors/tables/localvars/PdVarExec.cpp": "call",
    "code/user/editors/tables/charts/PdChartExec.cpp": "call",
    "code/user/editors/program/model/PEExecModel.cpp": "call",
    "code/user/editors/program/model/PEExecNetworkModel.cpp": "call",
    "code/user/app/services/PdEditorServices.cpp": "call",
    # A network takes back the deletion it has just made when the element it moves cannot be
    # placed: the step is its own and is always there.
    "code/user/editors/program/graphics/PECodeGraphicsMatrix.cpp": "call",
}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def problems_of(rel, text):
    """The problems of one source, `rel` its path from the top of the tree."""
    tolerated = TOLERATED.get(rel)
    code = strip_comments(text)
    found = []
    if tolerated != "binding":
        for match in BINDING.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            found.append(f"{rel}:{line}: Undo bound by hand ({match.group(1)}); bind it with PdBindUndo")
    if tolerated != "call" and not RULE_HEADER.search(text):
        for match in UNDO_CALL.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            found.append(f"{rel}:{line}: the document is asked to undo outside the undo rule (PdUndoRule.h)")
    return found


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
        print(f"{len(found)} undo rule problem(s)")
        return 1
    print("undo rule: every editor's Undo goes through the one rule")
    return 0


if __name__ == "__main__":
    sys.exit(main())
