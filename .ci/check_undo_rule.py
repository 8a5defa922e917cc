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
import re
import sys

import source_rules
from source_rules import line_of, strip_comments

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


def problems_of(rel, text):
    """The problems of one source, `rel` its path from the top of the tree."""
    tolerated = TOLERATED.get(rel)
    code = strip_comments(text)
    found = []
    if tolerated != "binding":
        for match in BINDING.finditer(code):
            line = line_of(code, match)
            found.append(f"{rel}:{line}: Undo bound by hand ({match.group(1)}); bind it with PdBindUndo")
    if tolerated != "call" and not RULE_HEADER.search(text):
        for match in UNDO_CALL.finditer(code):
            line = line_of(code, match)
            found.append(f"{rel}:{line}: the document is asked to undo outside the undo rule (PdUndoRule.h)")
    return found


def main():
    return source_rules.run(TREES, problems_of, "undo rule", "every editor's Undo goes through the one rule")


if __name__ == "__main__":
    sys.exit(main())
