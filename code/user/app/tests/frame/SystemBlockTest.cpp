// The System Block, Options and customise sheets from the main program: a retentive range, the password and an input
// filter typed into the sheet survive OK, save and reopen; the same edits with Cancel change
// nothing.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>
#include <Plindora/commands/PdUserTools.h>

#include <Controls/PdFont.h>
#include <Execgate/ExecPrj.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Sheets/PdWizardSheet.h>
#include <Sheets/SBSheet.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

using shelltest::ShellFrame;

template <typename T> T* SheetChild(QWidget* root, int id)
{
    for (auto* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id && w->isVisibleTo(root))
            return w;
    return nullptr;
}

class SystemBlock : public ShellFrame
{
protected:
    static void ChooseTopic(QWidget* dialog, int n)
    {
        auto* tree = dialog->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* item = tree->topLevelItem(0)->child(n - 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item);
    }
    static void Type(QWidget* dialog, int id, const char* text)
    {
        QLineEdit* edit = SheetChild<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    static void Click(QWidget* dialog, int id)
    {
        auto* button = SheetChild<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The user's edits: range 1 as M words from 8, 4 elements; password level 3 "plc";
    // the first input filter group on position 1.
    void ScriptEdits(int nButton)
    {
        m_dialogs.push_back(
            [this, nButton](QWidget* dialog)
            {
                ChooseTopic(dialog, 2);
                SheetChild<QComboBox>(dialog, 1268)->setCurrentIndex(4);
                Type(dialog, 1274, "8");
                Type(dialog, 1280, "4");
                ChooseTopic(dialog, 3);
                Click(dialog, 1296);
                Type(dialog, 1297, "plc");
                Type(dialog, 1298, "plc");
                ChooseTopic(dialog, 5);
                SheetChild<QComboBox>(dialog, 1337)->setCurrentIndex(1);
                Click(dialog, nButton);
                return nButton;
            });
    }
    EXSBData Reopened()
    {
        const std::string path = (m_dir / "block.zpj").string();
        EXPECT_EQ(PRJ_SaveAs(path.c_str()), 0);
        unsigned short project = 0;
        EXPECT_EQ(PRJ_GetCurrentProject(&project), 0);
        EXPECT_EQ(PRJ_Close(project), 0);
        unsigned short opened = 0;
        EXPECT_EQ(PRJ_Open(CString(path.c_str()), "", "", &opened), 0);
        EXSBData block;
        EXPECT_EQ(PRJ_GetSystemBlockData(block), 0);
        return block;
    }
};

TEST_F(SystemBlock, TypedValuesSurviveOKSaveAndReopen)
{
    Start();
    EXSBData before;
    ASSERT_EQ(PRJ_GetSystemBlockData(before), 0);
    ASSERT_TRUE(before.GetRetentiveRanges().IsSupported());
    ScriptEdits(IDOK);
    ChooseMenu(ID_PD_VIEW_SYSTEM_BLOCK);
    ASSERT_TRUE(m_dialogs.empty());
    EXSBData block = Reopened();
    EXPECT_EQ(block.GetRetentiveRanges().GetAddressSelection(1), 4);
    EXPECT_EQ(block.GetRetentiveRanges().GetAddress(1).m_ulOffset, 8u);
    EXPECT_EQ(block.GetRetentiveRanges().GetNumberElements(1), 4);
    EXPECT_EQ(block.GetProtection().GetRestrictionClass(), 3);
    EXPECT_EQ(block.GetProtection().GetPassword(1), CString("PLC     "));
    EXPECT_EQ(block.GetDigitalInputFilters().GetFilterIndex(0), 1);
}

TEST_F(SystemBlock, CancelChangesNothing)
{
    Start();
    EXSBData before;
    ASSERT_EQ(PRJ_GetSystemBlockData(before), 0);
    ScriptEdits(IDCANCEL);
    ChooseMenu(ID_PD_VIEW_SYSTEM_BLOCK);
    ASSERT_TRUE(m_dialogs.empty());
    EXSBData after;
    ASSERT_EQ(PRJ_GetSystemBlockData(after), 0);
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(Reopened() == before);
}

// Ctrl+Z on every page of the sheet, in every text field and table: with nothing typed it
// changes nothing; a letter typed into a field is taken back, a letter typed into a table's
// cell too. The sheet has no undo of its own: no message comes up, and Cancel leaves the
// block as it was.
TEST_F(SystemBlock, CtrlZOnEveryPageIsTheFieldsOwn)
{
    Start();
    EXSBData before;
    ASSERT_EQ(PRJ_GetSystemBlockData(before), 0);
    int fields = 0;
    int tables = 0;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            auto* tree = dialog->findChild<QTreeWidget*>();
            EXPECT_NE(tree, nullptr);
            const int topics = tree ? tree->topLevelItem(0)->childCount() : 0;
            for (int n = 1; n <= topics; ++n)
            {
                ChooseTopic(dialog, n);
                QApplication::processEvents();
                for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                {
                    if (!edit->isVisibleTo(dialog) || !edit->isEnabled() || edit->isReadOnly())
                        continue;
                    SCOPED_TRACE(tree->topLevelItem(0)->child(n - 1)->text(0).toStdString());
                    ++fields;
                    const QString text = edit->text();
                    edit->setFocus();
                    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
                    EXPECT_EQ(edit->text(), text);
                    QTest::keyClick(edit, Qt::Key_End);
                    QTest::keyClick(edit, Qt::Key_1);
                    // A range field that sets its text itself has no typing left to take back:
                    // then the key changes nothing.
                    const QString typed = edit->text();
                    const bool undoable = edit->isUndoAvailable();
                    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
                    EXPECT_EQ(edit->text(), undoable ? text : typed);
                }
                for (QAbstractItemView* table : dialog->findChildren<QAbstractItemView*>())
                {
                    if (!table->isVisibleTo(dialog) || !table->isEnabled() || table == tree)
                        continue;
                    ++tables;
                    table->setFocus();
                    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
                    if (auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                        cell && table->isAncestorOf(cell))
                    {
                        const QString text = cell->text();
                        QTest::keyClick(cell, Qt::Key_1);
                        const QString typed = cell->text();
                        const bool undoable = cell->isUndoAvailable();
                        QTest::keyClick(cell, Qt::Key_Z, Qt::ControlModifier);
                        EXPECT_EQ(cell->text(), undoable ? text : typed);
                        QTest::keyClick(cell, Qt::Key_Escape);
                    }
                }
            }
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_VIEW_SYSTEM_BLOCK);
    ASSERT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_GT(fields, 0);
    EXSBData after;
    ASSERT_EQ(PRJ_GetSystemBlockData(after), 0);
    EXPECT_TRUE(after == before);
}

} // namespace

namespace
{

class OptionsFromTheFrame : public ShellFrame
{
};

// With the project tree focused, Options opens on the tree topic; the tree's check box is
// stored on OK where the tree reads it, and Cancel stores nothing.
TEST_F(OptionsFromTheFrame, TreeTopicFromTheFocusAndItsOptionStoredOnOK)
{
    Start();
    PdTreeCtrl::WriteOption("CollapseTree", 1);
    Frame().GetTreeBar()->GetTreeCtrl().GetWidget()->setFocus();
    Frame().GetTreeBar()->GetTreeCtrl().GetWidget()->activateWindow();
    for (const int button : {IDCANCEL, IDOK})
    {
        m_dialogs.push_back(
            [button](QWidget* dialog)
            {
                auto* tree = dialog->findChild<QTreeWidget*>();
                EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(7)) << "the tree topic";
                auto* collapse = SheetChild<QAbstractButton>(dialog, 3435);
                EXPECT_TRUE(collapse && collapse->isChecked());
                if (collapse)
                    QTest::mouseClick(collapse, Qt::LeftButton);
                return button;
            });
        ChooseMenu(ID_PD_TOOLS_OPTIONS);
        ASSERT_TRUE(m_dialogs.empty());
        EXPECT_EQ(PdTreeCtrl::ReadOption("CollapseTree", 1), button == IDOK ? 0 : 1);
        Frame().GetTreeBar()->GetTreeCtrl().GetWidget()->setFocus();
    }
    // The tree takes the tree font of the options after OK.
    EXPECT_EQ(Frame().GetTreeBar()->GetTreeCtrl().GetTreeWidget()->font().family(),
              PdFont::GetFont(49)->GetQFont().family());
}

// OK on the Options sheet with nothing changed leaves the project unchanged: closing then asks
// nothing.
TEST_F(OptionsFromTheFrame, OkWithNothingChangedLeavesNothingToSave)
{
    Start();
    ASSERT_EQ(PRJ_SetDirty(0), 0);
    m_dialogs.push_back([](QWidget*) { return IDOK; });
    ChooseMenu(ID_PD_TOOLS_OPTIONS);
    ASSERT_TRUE(m_dialogs.empty());
    int dirty = 1;
    ASSERT_EQ(PRJ_IsDirty(&dirty), 0);
    EXPECT_EQ(dirty, 0);
    ChooseMenu(ID_PD_FILE_CLOSE);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// The Options sheet as the frame opens it on a screen of 1,600 pixels: it is as wide as its
// widest topic needs (not as the row of every page's tab), each regional format's box stands
// beside its label inside the sheet, and the banner's heading keeps to the line above its
// description.
TEST_F(OptionsFromTheFrame, TheSheetFitsTheScreenWithItsRegionalBoxesAndAReadableHeading)
{
    Start();
    int width = 0;
    std::vector<std::pair<QRect, QRect>> regional;
    int inkRowsBelowHeading = 0;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            dialog->show();
            QApplication::processEvents();
            width = dialog->width();
            for (auto [label, box] : {std::pair{1197, 1207}, std::pair{1204, 1664}, std::pair{1205, 1666}})
            {
                QWidget* l = SheetChild<QWidget>(dialog, label);
                QWidget* b = SheetChild<QComboBox>(dialog, box);
                if (l == nullptr || b == nullptr)
                    continue;
                // The label's text, not the cell the layout gives it.
                regional.emplace_back(QRect(l->mapTo(dialog, QPoint(0, 0)), l->sizeHint()),
                                      QRect(b->mapTo(dialog, QPoint(0, 0)), b->size()));
            }
            // The banner: the heading is drawn from the top, the description below it from y 20;
            // nothing of either reaches the lower part of the 68-pixel strip (left of the bitmap).
            const QImage banner = dialog->grab(QRect(0, 0, dialog->width() - 70, 68)).toImage();
            for (int y = 46; y < 62; ++y)
                for (int x = 0; x < banner.width(); ++x)
                    if (qGray(banner.pixel(x, y)) < 100)
                    {
                        ++inkRowsBelowHeading;
                        break;
                    }
            shelltest::Screenshot(dialog, "options_general");
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_TOOLS_OPTIONS);
    ASSERT_TRUE(m_dialogs.empty());
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 1000);
    ASSERT_EQ(regional.size(), 3u);
    for (const auto& [label, box] : regional)
    {
        EXPECT_LE(box.right(), width) << "the box lies outside the sheet";
        EXPECT_LT(box.left() - label.right(), 120) << "the box stands apart from its label";
        EXPECT_LT(std::abs(box.center().y() - label.center().y()), 6) << "the box is on another line";
    }
    EXPECT_EQ(inkRowsBelowHeading, 0);
}

} // namespace

namespace
{

class CustomizeFromTheFrame : public ShellFrame
{
};

// A tool added in the customise sheet is in the Tools menu and in its file after OK.
TEST_F(CustomizeFromTheFrame, AToolAddedOnTheToolsPageReachesTheMenuAndTheFile)
{
    Start();
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            auto* tabs = dialog->findChild<QTabBar*>();
            EXPECT_EQ(tabs ? tabs->count() : 0, 2);
            if (tabs)
                tabs->setCurrentIndex(1);
            auto* add = SheetChild<QAbstractButton>(dialog, 43079);
            EXPECT_NE(add, nullptr);
            if (!add)
                return IDCANCEL;
            add->click();
            SheetChild<QLineEdit>(dialog, 43085)->setText(QStringLiteral("Calculator"));
            emit SheetChild<QLineEdit>(dialog, 43085)->textEdited(QStringLiteral("Calculator"));
            SheetChild<QLineEdit>(dialog, 43083)->setText(QStringLiteral("/usr/bin/true"));
            SheetChild<QAbstractButton>(dialog, IDOK)->click();
            return IDOK;
        });
    ChooseMenu(ID_PD_TOOLS_CUSTOMIZE);
    ASSERT_TRUE(m_dialogs.empty());
    ASSERT_EQ(Frame().GetUserTools().GetCount(), 1);
    EXPECT_EQ(Frame().GetUserTools().GetAt(0).m_strMenuText, CString("Calculator"));
    EXPECT_EQ(Frame().GetUserTools().GetAt(0).m_strCommand, CString("/usr/bin/true"));
    PdUserTools reread;
    reread.Load();
    ASSERT_EQ(reread.GetCount(), 1);
    EXPECT_EQ(reread.GetAt(0).m_strMenuText, CString("Calculator"));
}

} // namespace

namespace
{

class WizardSheetFromTheFrame : public ShellFrame
{
};

// A wizard's compile-first step compiles the new project through the main frame; asked and
// answered No, it compiles nothing.
TEST_F(WizardSheetFromTheFrame, CompileFirstThroughTheMainFrame)
{
    Start();
    PdWizardSheet declined;
    m_answers.push_back(IDNO);
    EXPECT_EQ(declined.CompileProject(TRUE), 0);
    EXPECT_FALSE(declined.IsCompiled());
    PdWizardSheet sheet;
    EXPECT_EQ(sheet.CompileProject(FALSE), 1);
    EXPECT_TRUE(sheet.IsCompiled());
    OPRND_ADDRESS_MODE mode{};
    ASSERT_EQ(PRJ_GetAddressMode(&mode), 0);
    EXPECT_EQ(static_cast<int>(mode), 0);
}

} // namespace
