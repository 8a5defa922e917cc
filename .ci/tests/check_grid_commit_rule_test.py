#!/usr/bin/env python3
# The grid commit rule check on planted sources: a cell editor stored or closed by hand is found,
# in an owner and in the grid itself; the view's calls of its base class, an override's
# declaration, EndEditing and comments are not.
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_grid_commit_rule  # noqa: E402

VIEW = "code/user/editors/tables/symbols/PdSymbolEditorView.cpp"
GRID = "platform/ui/controls/CZelGrid.cpp"


class GridCommitRule(unittest.TestCase):
    def test_planted_sources(self):
        cases = [
            # (file, source, the names found)
            (VIEW, "delegate->setModelData(editor, model, index);", ["setModelData"]),
            (VIEW, "emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);", ["closeEditor"]),
            (VIEW, "emit m_pDelegate->commitData(editor);", ["commitData"]),
            (VIEW, "view->closeEditor(editor, hint);", ["closeEditor"]),
            (VIEW, "emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);", ["closeEditor"]),
            (VIEW, "m_grid.GetView()->itemDelegate()->setModelData(e, m, i);", ["setModelData"]),
            (VIEW, "m_grid.EndEditing(TRUE);", []),
            (VIEW, "void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override;", []),
            (VIEW, "// delegate->setModelData(editor, model, index) was called here once", []),
            (GRID, "delegate->setModelData(editor, model, index);\nemit delegate->closeEditor(editor);",
             ["setModelData", "closeEditor"]),
            (GRID, "QTableView::commitData(editor);\nQTableView::closeEditor(editor, hint);", []),
            (GRID, "if (bStore)\n    commitData(editor);\nif (open)\n    closeEditor(open, hint);", []),
        ]
        for rel, source, names in cases:
            with self.subTest(source=source):
                found = check_grid_commit_rule.problems_of(rel, source + "\n")
                self.assertEqual(len(found), len(names), found)
                for problem, name in zip(found, names):
                    self.assertIn(f"({name})", problem)


if __name__ == "__main__":
    unittest.main()
