#!/usr/bin/env python3
# The undo rule check on planted sources: an Undo bound by hand and an undo asked of the
# document without the rule are found; the rule's own binding, comments and the tolerated
# gates are not.
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_undo_rule  # noqa: E402

VIEW = "code/user/editors/tables/charts/PdStatusChartView.cpp"
GATE = "code/user/editors/tables/charts/PdChartExec.cpp"
RULE = "#include <EditorFramework/PdUndoRule.h>\n"


class UndoRule(unittest.TestCase):
    def test_planted_sources(self):
        cases = [
            # (file, source, the words of the problems found)
            (VIEW, "OnCommand(ID_PD_EDIT_UNDO, [this] { OnUndo(); });", ["bound by hand (OnCommand)"]),
            (VIEW, RULE + "OnUpdateCommandUI(ID_PD_EDIT_UNDO, [](CCmdUI*) {});", ["bound by hand (OnUpdateCommandUI)"]),
            (VIEW, RULE + "OnCommand(57643, [] {});", ["bound by hand (OnCommand)"]),
            (VIEW, RULE + "enable(ID_PE_EDIT_UNDO, [] { return TRUE; });", ["bound by hand (enable)"]),
            (VIEW, "m_exec.Undo(m_ChartId, rect);", ["outside the undo rule"]),
            (VIEW, "const long status = TAB_Undo(path, event);", ["outside the undo rule"]),
            (VIEW, "Access()->Undo(m_TableId, rect, option);", ["outside the undo rule"]),
            (VIEW, RULE + "PdBindUndo(*this, ID_PD_EDIT_UNDO, {.undo = [this] { OnUndo(); }});", []),
            (VIEW, RULE + "m_exec.Undo(m_ChartId, rect);", []),
            (VIEW, "// OnCommand(ID_PD_EDIT_UNDO, ...) was bound by hand once; m_exec.Undo(m_ChartId)", []),
            (VIEW, "OnCommand(ID_PD_EDIT_CUT, [this] { OnCut(); });", []),
            (GATE, "return CHT_Undo(chart, changed, option);", []),
        ]
        for rel, source, words in cases:
            with self.subTest(source=source):
                found = check_undo_rule.problems_of(rel, source + "\n")
                self.assertEqual(len(found), len(words), found)
                for problem, word in zip(found, words):
                    self.assertIn(word, problem)


if __name__ == "__main__":
    unittest.main()
