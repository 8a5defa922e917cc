// Texts typed into the started program with letters that the project's code page cannot hold
// (Greek in a Western code page) are refused with the message that names the reason, and the
// project keeps what it held; the same fields take umlauts, which the code page holds. The
// symbol table's cells typed and pasted, the unit's and the network's comments in the program
// editor, and the author of a unit in its properties.
#include <shelltest/ShellFixture.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <EditorFramework/PdDocument.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Regbroker/Regbroker.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <testing/TypeKeys.h>
#include <ui/windows/UiTypes.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>
#include <chrono>

namespace
{

using shelltest::ShellFrame;

const QString kGreek = QStringLiteral("\u0394\u03C1\u03CC\u03BC\u03BF\u03C2");

class TextsBeyondTheCodePage : public ShellFrame
{
protected:
    // The one message box since the last call names the reason; the list is emptied.
    void ExpectOneRefusal(const char* where)
    {
        ASSERT_EQ(m_boxes.size(), 1u) << where;
        EXPECT_GE(m_boxes[0].text.Find(PdStatusText(static_cast<LONG>(0xA0000729))), 0)
            << where << ": " << m_boxes[0].text.GetString();
        m_boxes.clear();
    }
    void ExpectNoBox(const char* where)
    {
        EXPECT_TRUE(m_boxes.empty()) << where << ": " << m_boxes.front().text.GetString();
        m_boxes.clear();
    }

    PdSymbolEditorView* SymbolView()
    {
        auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
        return frame ? frame->m_TabManager.GetActiveSymView() : nullptr;
    }
    // Types the text into a cell of the symbol table as the user does: the cell current, the
    // keys on the grid (the first one opens the cell's editor), Return.
    void TypeIntoCell(int row, int col, const QString& text)
    {
        CZelGrid& grid = SymbolView()->GetGrid();
        grid.SetCurrentCell(row, col);
        grid.GetView()->setFocus();
        QTest::keyClick(grid.GetView(), text.at(0).toLatin1());
        QWidget* editor = grid.GetActiveEditor();
        ASSERT_NE(editor, nullptr) << "the first key opened no editor";
        zeltest::TypeKeys(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    SYM_ELEMENT Row(const Pd_ID& table, unsigned short row)
    {
        SYM_ELEMENT element;
        EXPECT_EQ(SYM_GetRow(table, row, element), 0);
        return element;
    }
};

// A Greek symbol name typed into the grid gets the code-page message (not that the name is
// no valid symbol name) and is not stored, nor is a Greek comment or a pasted Greek block;
// names and comments with umlauts are kept letter for letter.
TEST_F(TextsBeyondTheCodePage, TheSymbolTableRefusesGreekAndKeepsUmlauts)
{
    Start();
    ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
    QApplication::processEvents();
    ASSERT_NE(SymbolView(), nullptr);
    const Pd_ID table = SymbolView()->GetTableId();

    TypeIntoCell(1, 3, QStringLiteral("Drehzahl_S\u00FCd"));
    ExpectNoBox("umlaut name");
    EXPECT_EQ(ZelQString(Row(table, 0).strName), QStringLiteral("Drehzahl_S\u00FCd"));
    TypeIntoCell(1, 6, QStringLiteral("\u00D6lstand pr\u00FCfen"));
    ExpectNoBox("umlaut comment");
    EXPECT_EQ(ZelQString(Row(table, 0).strComment), QStringLiteral("\u00D6lstand pr\u00FCfen"));

    struct Case
    {
        int col;
        QString text;
        const char* where;
    };
    const Case refused[] = {{3, QStringLiteral("P") + kGreek, "Greek name"},
                            {6, QStringLiteral("x ") + kGreek, "Greek comment"}};
    for (const Case& c : refused)
    {
        m_answers.push_back(IDOK);
        TypeIntoCell(1, c.col, c.text);
        ExpectOneRefusal(c.where);
        const SYM_ELEMENT row = Row(table, 0);
        EXPECT_EQ(ZelQString(row.strName), QStringLiteral("Drehzahl_S\u00FCd")) << c.where;
        EXPECT_EQ(ZelQString(row.strComment), QStringLiteral("\u00D6lstand pr\u00FCfen")) << c.where;
    }

    // A pasted block with one Greek cell: none of its cells is stored.
    QGuiApplication::clipboard()->setText(QStringLiteral("Pumpe\tI0.0\t\t") + kGreek);
    CZelGrid& grid = SymbolView()->GetGrid();
    grid.SetCurrentCell(2, 3);
    m_answers.push_back(IDOK);
    EXPECT_FALSE(grid.Paste());
    ExpectOneRefusal("pasted block");
    unsigned short rows = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
    for (unsigned short r = 1; r < rows; ++r)
        EXPECT_TRUE(Row(table, r).strName.IsEmpty()) << r;
}

// The unit's comment and a network's comment take an umlaut at once and refuse a Greek
// letter: the model keeps its text and the field shows it again.
TEST_F(TextsBeyondTheCodePage, TheProgramEditorsCommentsRefuseGreek)
{
    Start();
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    user->m_Product.m_ProgramEditor.WriteIntValue("POUCommentsVisible", 1);
    user->m_Product.m_ProgramEditor.WriteIntValue("NetCommentsVisible", 1);
    Frame().RefreshAll(0);
    QApplication::processEvents();
    const Pd_ID main = PdGetObjectId(1000, 0);
    // The unit's comment, the first network's title and its comment as the model holds them.
    const auto texts = [&]
    {
        std::array<CString, 3> held;
        EXPECT_EQ(POU_GetComment(main, held[0]), 0);
        EXPECT_EQ(POU_GetNetTitle(main, 0, held[1]), 0);
        EXPECT_EQ(POU_GetNetComment(main, 0, held[2]), 0);
        return held;
    };
    PdChildFrame* frame = PdChildFrame::FindByEditorKind(1);
    ASSERT_NE(frame, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!frame->GetWidget()->isVisible() && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(20);
    ASSERT_TRUE(frame->GetWidget()->isVisible());

    bool unitComment = false;
    bool networkComment = false;
    for (QPlainTextEdit* edit : frame->GetWidget()->findChildren<QPlainTextEdit*>())
    {
        if (!edit->isVisible() || edit->isReadOnly())
            continue;
        const std::array<CString, 3> before = texts();
        edit->setFocus();
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
        zeltest::TypeKeys(edit, QStringLiteral("\u00FC"));
        QApplication::processEvents();
        ExpectNoBox("umlaut");
        const std::array<CString, 3> typed = texts();
        int changed = -1;
        for (int i = 0; i < 3; ++i)
            if (typed[i] != before[i])
                changed = i;
        if (changed != 0 && changed != 2)
            continue;
        EXPECT_EQ(typed[changed], before[changed] + "\xFC") << changed;
        (changed == 0 ? unitComment : networkComment) = true;

        m_answers.push_back(IDOK);
        zeltest::TypeKeys(edit, kGreek.left(1));
        QApplication::processEvents();
        ExpectOneRefusal(changed == 0 ? "unit comment" : "network comment");
        EXPECT_EQ(texts(), typed);
        QString shown = edit->toPlainText();
        shown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(shown, ZelQString(typed[changed])) << "the field shows what the model holds";
    }
    EXPECT_TRUE(unitComment) << "no field of the unit's comment took the letter";
    EXPECT_TRUE(networkComment) << "no field of the network's comment took the letter";
}

// The author of a subroutine in its properties: Greek is refused and the sheet stays open,
// an umlaut is stored.
TEST_F(TextsBeyondTheCodePage, TheAuthorOfAUnitRefusesGreek)
{
    Start();
    const Pd_ID sbr = PdGetObjectId(1001, 0);
    PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
    for (QTreeWidgetItemIterator it(ctrl.GetTreeWidget()); *it; ++it)
    {
        const unsigned long node = ctrl.GetItemNode(*it);
        const Pd_ID id = ctrl.GetNodeId(node);
        if (id.type == sbr.type && id.offset == sbr.offset && ctrl.GetNodeType(node) != 4)
        {
            ctrl.GetTreeWidget()->setCurrentItem(*it);
            break;
        }
    }
    OBJECT_PROPERTIES before{};
    ASSERT_EQ(TAB_GetProperties(sbr, before), 0);
    int stayed = -1;
    m_answers.push_back(IDOK);
    m_dialogs.push_back(
        [&](QWidget* sheet)
        {
            QLineEdit* author = nullptr;
            for (auto* edit : sheet->findChildren<QLineEdit*>())
                if (ZelGetCtrlId(edit) == 1025)
                    author = edit;
            QPushButton* ok = nullptr;
            for (auto* b : sheet->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("OK"))
                    ok = b;
            EXPECT_NE(author, nullptr);
            EXPECT_NE(ok, nullptr);
            if (!author || !ok)
                return IDCANCEL;
            author->setText(QStringLiteral("Ma") + kGreek);
            ok->click();
            stayed = qobject_cast<QDialog*>(sheet)->result();
            author->setText(QStringLiteral("M\u00FCller"));
            ok->click();
            return qobject_cast<QDialog*>(sheet)->result();
        });
    Frame().RouteCommand(ID_PD_PROPERTIES_POU);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(stayed, 0) << "the sheet closed on the refused author";
    ExpectOneRefusal("author");
    OBJECT_PROPERTIES after{};
    ASSERT_EQ(TAB_GetProperties(sbr, after), 0);
    EXPECT_STREQ(after.m_szAuthor, "M\xFC"
                                   "ller");
    EXPECT_STREQ(after.m_szName, before.m_szName);
}

} // namespace
