// The symbol table editor in the running program over the real model: opened from the View
// menu, a symbol typed into its grid reaches the project, and an illegal name is kept by the
// model with its mark, which the grid shows.
#include "ShellFixture.h"

#include <Plindora/PdCommandIds.h>
#include <Plindora/MainFrm.h>
#include <Plindora/PdShellCommandIds.h>

#include <PrintView/PdPreviewView.h>

#include <EditorFramework/PdDocument.h>
#include <Execgate/ExecSym.h>
#include <TableEditors/PdSymbolEditorDoc.h>
#include <TableEditors/PdSymbolEditorView.h>

#include <QDir>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

namespace {

using shelltest::ShellFrame;

class SymbolEditor : public ShellFrame
{
protected:
    PdSymbolEditorFrame* EditorFrame()
    {
        return dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
    }
    PdSymbolEditorView* View() { return EditorFrame()->m_TabManager.GetActiveSymView(); }
    // Where a key goes: the cell editor while one is open, the grid otherwise.
    QWidget* KeyTarget()
    {
        if (QWidget* editor = View()->GetGrid().GetActiveEditor())
            return editor;
        return View()->GetGrid().GetView();
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            QTest::keyClick(KeyTarget(), *p);
    }
    // View > Symbol Table, as the user chooses it.
    void OpenFromMenu()
    {
        ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
        QApplication::processEvents();
    }
};

TEST_F(SymbolEditor, OpensFromTheMenuAndATypedSymbolReachesTheProject)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(EditorFrame(), nullptr);
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(EditorFrame()->m_bShown);
    const Pd_ID table = View()->GetTableId();
    QTableView* grid = View()->GetGrid().GetView();
    View()->GetGrid().SetCurrentCell(1, 3);
    grid->setFocus();
    Type("Motor");
    QTest::keyClick(KeyTarget(), Qt::Key_Tab);
    Type("I0.0");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    SYM_ELEMENT row;
    ASSERT_EQ(SYM_GetRow(table, 0, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Motor");
    EXPECT_STREQ(row.strAddress.GetString(), "I0.0");
    EXPECT_TRUE(m_boxes.empty());

    // An address typed as a name: the model keeps the text and marks it as illegal; the grid
    // shows the mark (the zigzag in the marking colour 80) and no message.
    unsigned short rows = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
    if (rows < 2) {
        ASSERT_EQ(SYM_InsertRow(table, 1, 1), 0);
    }
    View()->OnDocumentHint(0);
    View()->GetGrid().SetCurrentCell(2, 3);
    grid->setFocus();
    Type("I0.1");
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty());
    SYM_ELEMENT second;
    ASSERT_EQ(SYM_GetRow(table, 1, second), 0);
    EXPECT_STREQ(second.strName.GetString(), "I0.1");
    EXPECT_NE(second.flags & 0x8, 0u);
    const CZelGridStyle style = View()->GetGrid().ComposeStyle(2, 3, FALSE);
    EXPECT_EQ(style.userFlags.value_or(0), 0x1u | (80u << 16));
}

TEST_F(SymbolEditor, ClosingHidesTheWindowAndTheMenuBringsItBack)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(EditorFrame(), nullptr);
    EditorFrame()->OnSysClose();
    QApplication::processEvents();
    EXPECT_FALSE(EditorFrame()->m_bShown);
    EXPECT_NE(EditorFrame()->GetWidget(), nullptr);  // hidden, not destroyed
    OpenFromMenu();
    EXPECT_TRUE(EditorFrame()->m_bShown);
}

// File > Print Preview while the symbol table editor is active shows the symbol tables'
// pages in the preview; closing it removes the window.
TEST_F(SymbolEditor, PrintPreviewShowsTheSymbolTables)
{
    Start();
    OpenFromMenu();
    ASSERT_NE(View(), nullptr);
    ASSERT_EQ(SYM_SetName(View()->GetTableId(), 0, "Motor"), 0);
    View()->OnDocumentHint(0);
    ChooseMenu(ID_PD_PRINT_PREVIEW);
    PdPreviewView* preview = Frame().GetPreviewView();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
    EXPECT_EQ(preview->GetCurrentComponent(), 3);
    EXPECT_GE(preview->GetMaxPage(), 1u);
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(ZEL_SCREENSHOT_DIR));
    preview->GetWidget()->grab().save(QStringLiteral(ZEL_SCREENSHOT_DIR "/symbol-table-preview.png"));
    preview->OnPreviewCommand(58112);
    QApplication::processEvents();
    EXPECT_EQ(Frame().GetPreviewView(), nullptr);
}

}  // namespace
