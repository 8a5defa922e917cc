// The PID wizard as the program runs it: walked page by page with keys and clicks, finished
// through the executive's store, compiled, edited in place, deleted, and cancelled from
// every page without a trace in the project.
#include "HeaderPicture.h"

#include <shelltest/WizardWalkFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>
#include <Plindora/services/PdWizardLauncher.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Wizards/CDialogInstructionWizard.h>
#include <Wizards/PIDWizard.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace
{

class PIDWizard : public wizardwalk::WizardWalk
{
protected:
    // The sheet the program runs, found from its window.
    static CWizardPIDPropertySheet& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CWizardPIDPropertySheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    int LoopCount()
    {
        int count = -1;
        EXPECT_EQ(WIZ_GetCountPIDWizardConfigs(&count), 0);
        return count;
    }
    // Runs the wizard as the project tree does for a kind without configurations.
    int Run(std::function<void(QWidget*)> script) { return wizardwalk::WizardWalk::Run(7005, std::move(script)); }
    // The first loop: walked from the loop page to Finish with the choices of the case.
    void WalkNewLoop(QWidget* dialog)
    {
        EXPECT_EQ(ActiveTemplate(dialog), 332u) << "no loop yet: the loop page first";
        EXPECT_FALSE(Child<QAbstractButton>(dialog, ID_WIZBACK)->isEnabled());
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 333u);
        Type(dialog, CWizardPIDSetpoint::IDC_GAIN, "2.5");
        Type(dialog, CWizardPIDSetpoint::IDC_SP_LOW, "10");
        // A high range below the low range is raised to it.
        Type(dialog, CWizardPIDSetpoint::IDC_SP_HIGH, "5");
        EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_SP_HIGH), "10.0");
        Type(dialog, CWizardPIDSetpoint::IDC_SP_HIGH, "200");
        Type(dialog, CWizardPIDSetpoint::IDC_SAMPLE, "0");
        EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_SAMPLE), "0.1");
        Type(dialog, CWizardPIDSetpoint::IDC_SAMPLE, "0.5");
        Type(dialog, CWizardPIDSetpoint::IDC_INTEGRAL, " inf ");
        // Each up arrow of the gain adds 0.1.
        QTest::mouseClick(Child<QWidget>(ActivePage(dialog), CWizardPIDSetpoint::IDC_GAIN_SPIN)
                              ->findChild<QAbstractButton*>(QStringLiteral("up")),
                          Qt::LeftButton);
        EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_GAIN), "2.6");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 334u);
        QWidget* page = ActivePage(dialog);
        // Bipolar input scaling: -32000 and no 20 % offset; -40000 is raised to -32768.
        auto* scaling = Child<QComboBox>(page, CWizardPIDSelectInputOutput::IDC_IN_SCALING);
        scaling->setFocus();
        QTest::keyClick(scaling, Qt::Key_Down);
        EXPECT_EQ(Text(dialog, CWizardPIDSelectInputOutput::IDC_IN_LOW), "-32000");
        EXPECT_TRUE(Child<QCheckBox>(page, CWizardPIDSelectInputOutput::IDC_IN_20)->isHidden());
        Type(dialog, CWizardPIDSelectInputOutput::IDC_IN_LOW, "-40000");
        EXPECT_EQ(Text(dialog, CWizardPIDSelectInputOutput::IDC_IN_LOW), "-32768");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 335u);
        Click(ActivePage(dialog), CWizardPIDLoopAlarmOptions::IDC_LOW);
        Type(dialog, CWizardPIDLoopAlarmOptions::IDC_LOW_LIMIT, "0.001");
        EXPECT_EQ(Text(dialog, CWizardPIDLoopAlarmOptions::IDC_LOW_LIMIT), "0.10");
        Click(ActivePage(dialog), CWizardPIDLoopAlarmOptions::IDC_HIGH);
        Type(dialog, CWizardPIDLoopAlarmOptions::IDC_HIGH_LIMIT, "1.5");
        EXPECT_EQ(Text(dialog, CWizardPIDLoopAlarmOptions::IDC_HIGH_LIMIT), "1.00");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 500u);
        EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS).rfind("VB", 0), 0u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 337u);
        EXPECT_EQ(Text(dialog, CWizardPIDSelectPOUs::IDC_SUBROUTINE), "PID0_INIT");
        EXPECT_EQ(Text(dialog, CWizardPIDSelectPOUs::IDC_INTERRUPT), "PID_EXE");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        EXPECT_GT(Child<QListWidget>(ActivePage(dialog), CWizardCompletionPage::IDC_COMPONENTS)->count(), 0);
        EXPECT_FALSE(Text(dialog, CWizardCompletionPage::IDC_NAME).empty()) << "a default name";
        m_answers.push_back(IDYES);
        Click(dialog, ID_WIZFINISH);
    }
};

TEST_F(PIDWizard, ANewLoopIsStoredCompilesAndIsEditedInPlaceThenDeleted)
{
    Start();
    ASSERT_EQ(LoopCount(), 0);
    EXPECT_EQ(Run([this](QWidget* dialog) { WalkNewLoop(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(LoopCount(), 1);
    EXPIDWizardConfiguration loop;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&loop, 0), 0);
    EXPECT_FLOAT_EQ(loop.GetGain(), 2.6F);
    EXPECT_FLOAT_EQ(loop.GetSetpointLowRange(), 10.0F);
    EXPECT_FLOAT_EQ(loop.GetSetpointHighRange(), 200.0F);
    EXPECT_FLOAT_EQ(loop.GetSampleTime(), 0.5F);
    EXPECT_TRUE(std::isinf(loop.GetIntegralTime()));
    EXPECT_EQ(loop.GetInputScalingType(), 1);
    EXPECT_EQ(loop.GetInputLowRange(), -32768);
    EXPECT_EQ(loop.GetEnableLowAlarm(), 1);
    EXPECT_FLOAT_EQ(loop.GetLowAlarmLimit(), 0.1F);
    EXPECT_EQ(loop.GetEnableHighAlarm(), 1);
    EXPECT_FLOAT_EQ(loop.GetHighAlarmLimit(), 1.0F);
    EXPECT_TRUE(UnitExists("PID0_INIT"));
    EXPECT_TRUE(UnitExists("PID_EXE"));
    const DWORD start = loop.GetStartingAddressOffset();
    ExpectCompilesClean();
    {
        // The compile shows the loop table's rows by their symbols: the loop still reads back.
        EXPIDWizardConfiguration compiled;
        ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&compiled, 0), 0);
        EXPECT_FLOAT_EQ(compiled.GetGain(), 2.6F);
    }

    // Again: the list page offers the loop; the stored values come back and are changed in
    // place (the same block, one loop).
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 557u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 532u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 333u);
                      EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_GAIN), "2.6");
                      EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_INTEGRAL), "INF");
                      Type(dialog, CWizardPIDSetpoint::IDC_GAIN, "4.0");
                      for (UINT page : {334u, 335u, 500u, 337u, 523u})
                      {
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                      }
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(LoopCount(), 1);
    EXPIDWizardConfiguration edited;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&edited, 0), 0);
    EXPECT_FLOAT_EQ(edited.GetGain(), 4.0F);
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    EXPECT_EQ(edited.GetInputLowRange(), -32768);
    ExpectCompilesClean();

    // Delete: the box turns Next into Finish; the loop and its program units go.
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 532u);
                      Click(ActivePage(dialog), CWizardPIDExistingConfig::IDC_DELETE);
                      EXPECT_FALSE(Child<QAbstractButton>(dialog, ID_WIZNEXT)->isEnabled());
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(LoopCount(), 0);
    EXPECT_FALSE(UnitExists("PID0_INIT"));
    EXPECT_FALSE(UnitExists("PID_EXE"));
    ExpectCompilesClean();
}

// A second loop: chosen as a new configuration on the list page; the loop page refuses to
// configure the first loop again without asking, and the second loop shares the first loop's
// interrupt routine, whose name it cannot change.
TEST_F(PIDWizard, ASecondLoopSharesTheInterruptRoutineOfTheFirst)
{
    Start();
    EXPECT_EQ(Run([this](QWidget* dialog) { WalkNewLoop(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(LoopCount(), 1);
    EXPECT_EQ(
        Run(
            [this](QWidget* dialog)
            {
                ASSERT_EQ(ActiveTemplate(dialog), 557u);
                auto* list = Child<QComboBox>(ActivePage(dialog), PdWizardExistingConfigListPage::IDC_CONFIGURATIONS);
                ASSERT_EQ(list->count(), 2) << "the loop, then the new configuration";
                EXPECT_EQ(list->itemText(1).toStdString(), std::string(PdLoadText(12784).GetString()));
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Down);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 332u);
                EXPECT_TRUE(Child<QAbstractButton>(dialog, ID_WIZBACK)->isEnabled());
                // Loop 0 is configured: the question; No stays, the page keeps the choice.
                m_boxes.clear();
                m_answers.push_back(IDNO);
                Next(dialog);
                ASSERT_EQ(m_boxes.size(), 1u);
                EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(12993).GetString());
                EXPECT_EQ(ActiveTemplate(dialog), 332u);
                auto* loop = Child<QComboBox>(ActivePage(dialog), CWizardPIDSelectLoopNumber::IDC_LOOP);
                loop->setFocus();
                QTest::keyClick(loop, Qt::Key_Down);
                for (UINT page : {333u, 334u, 335u, 500u, 337u})
                {
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), page);
                }
                EXPECT_EQ(Text(dialog, CWizardPIDSelectPOUs::IDC_SUBROUTINE), "PID1_INIT");
                EXPECT_EQ(Text(dialog, CWizardPIDSelectPOUs::IDC_INTERRUPT), "PID_EXE");
                EXPECT_FALSE(Child<QLineEdit>(ActivePage(dialog), CWizardPIDSelectPOUs::IDC_INTERRUPT)->isEnabled());
                Next(dialog);
                m_answers.push_back(IDYES);
                Click(dialog, ID_WIZFINISH);
            }),
        ID_WIZFINISH);
    EXPECT_EQ(LoopCount(), 2);
    EXPECT_TRUE(UnitExists("PID1_INIT"));
    EXPIDWizardConfiguration first;
    EXPIDWizardConfiguration second;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&first, 0), 0);
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&second, 1), 0);
    // The two loop tables do not overlap.
    EXPECT_FALSE(PdWizardAllocateConfigTablePage::RegionsOverlap(
        static_cast<int>(first.GetStartingAddressOffset()), first.CalculateConfigSize(),
        static_cast<int>(second.GetStartingAddressOffset()), second.CalculateConfigSize()));
    ExpectCompilesClean();
}

// The stored loops in the project tree: the wizards folder holds a folder per wizard, the PID
// folder one node per loop with its memory page under it. Return on a loop's node opens the
// wizard on that loop, on its page node at that page; Delete removes the loop with what it
// generated, and the tree follows. The project saved and opened again shows the same.
TEST_F(PIDWizard, LoopsShowInTheTreeOpenAndDeleteFromIt)
{
    Start();
    EXPECT_EQ(Run([this](QWidget* dialog) { WalkNewLoop(dialog); }), ID_WIZFINISH);
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      auto* list =
                          Child<QComboBox>(ActivePage(dialog), PdWizardExistingConfigListPage::IDC_CONFIGURATIONS);
                      list->setFocus();
                      QTest::keyClick(list, Qt::Key_Down);
                      Next(dialog);
                      auto* loop = Child<QComboBox>(ActivePage(dialog), CWizardPIDSelectLoopNumber::IDC_LOOP);
                      loop->setFocus();
                      QTest::keyClick(loop, Qt::Key_Down);
                      for (int i = 0; i < 6; ++i)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(LoopCount(), 2);
    PdTreeCtrl& tree = Frame().GetTreeBar()->GetTreeCtrl();
    QTreeWidget* view = tree.GetTreeWidget();
    QApplication::processEvents();
    auto itemOf = [&](Pd_IDType type, WORD offset) -> QTreeWidgetItem*
    {
        for (QTreeWidgetItemIterator it(view); *it; ++it)
        {
            const Pd_ID id = tree.GetNodeId(tree.GetItemNode(*it));
            if (id.type == type && id.offset == offset)
                return *it;
        }
        return nullptr;
    };
    auto wizards = [&]() -> QTreeWidgetItem*
    {
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if (tree.GetNodeType(tree.GetItemNode(*it)) == 51)
                return *it;
        return nullptr;
    };
    ASSERT_NE(wizards(), nullptr);
    const UINT folderNames[] = {18973, 18976, 18971, 18970, 18972, 18979, 18974,
                                18978, 18977, 18980, 18975, 18981, 18982};
    ASSERT_EQ(wizards()->childCount(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(wizards()->child(i)->text(0), ZelQString(PdLoadText(folderNames[i]))) << i;
    QTreeWidgetItem* pid = itemOf(7005, 0xFFFF);
    ASSERT_NE(pid, nullptr);
    EXPECT_EQ(pid->parent(), wizards());
    ASSERT_EQ(pid->childCount(), 2);
    EXPIDWizardConfiguration first;
    ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&first, 0), 0);
    for (int loop = 0; loop < 2; ++loop)
    {
        QTreeWidgetItem* node = pid->child(loop);
        EXPECT_EQ(tree.GetNodeId(tree.GetItemNode(node)).offset, loop);
        // The memory page first, then the loop's own pages.
        ASSERT_EQ(node->childCount(), 4);
        EXPECT_TRUE(node->child(0)->text(0).startsWith(ZelQString(PdLoadText(19003))))
            << node->child(0)->text(0).toStdString();
    }
    CString range;
    range.Format("%s (VB%d - VB%d)", PdLoadText(19003).GetString(), static_cast<int>(first.GetStartingAddressOffset()),
                 first.GetEndingAddressOffset());
    EXPECT_EQ(pid->child(0)->child(0)->text(0), ZelQString(range));
    // The other wizards' folders are empty.
    for (int i = 0; i < 13; ++i)
    {
        if (wizards()->child(i) != pid)
        {
            EXPECT_EQ(wizards()->child(i)->childCount(), 0) << i;
        }
    }

    // Return on the second loop's node: the wizard opens on that loop.
    auto openWith = [&](QTreeWidgetItem* item, std::function<void(QWidget*)> script)
    {
        ASSERT_NE(item, nullptr);
        view->setFocus();
        view->scrollToItem(item);
        view->setCurrentItem(item);
        bool ran = false;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                ShowAndActivate(dialog);
                ran = true;
                script(dialog);
                Cancel(dialog);
                return IDCANCEL;
            });
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_TRUE(ran) << "no wizard opened";
        m_dialogs.clear();
    };
    wizards()->setExpanded(true);
    pid->setExpanded(true);
    pid->child(1)->setExpanded(true);
    view->scrollToItem(pid->child(1)->child(0));
    QApplication::processEvents();
    shelltest::Screenshot(Window(), "pid-loops-in-the-tree");
    openWith(pid->child(1),
             [&](QWidget* dialog)
             {
                 QApplication::processEvents();
                 shelltest::Screenshot(dialog, "pid-loop-opened-from-the-tree");
                 shelltest::Screenshot(Window(), "pid-loop-opened-from-the-tree-main");
                 EXPECT_EQ(ActiveTemplate(dialog), 532u);
                 EXPECT_EQ(Sheet(dialog).GetConfiguration().GetLoopNumber(), 1);
             });
    // Its page node opens it on the memory page.
    openWith(itemOf(7005, 0)->child(0),
             [&](QWidget* dialog)
             {
                 EXPECT_EQ(ActiveTemplate(dialog), 500u);
                 EXPECT_EQ(Sheet(dialog).GetConfiguration().GetLoopNumber(), 0);
             });
    EXPECT_EQ(LoopCount(), 2) << "a cancelled run changes nothing";

    // Delete on the first loop's node asks; No keeps it, Yes removes it and its subroutine.
    QTreeWidgetItem* firstNode = itemOf(7005, 0);
    view->setFocus();
    view->setCurrentItem(firstNode);
    m_boxes.clear();
    m_answers.push_back(IDNO);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(LoopCount(), 2);
    m_answers.push_back(IDYES);
    QTest::keyClick(view, Qt::Key_Delete);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(LoopCount(), 1);
    EXPECT_FALSE(UnitExists("PID0_INIT"));
    EXPECT_TRUE(UnitExists("PID1_INIT"));
    EXPECT_EQ(itemOf(7005, 0), nullptr);
    ASSERT_NE(itemOf(7005, 1), nullptr);
    EXPECT_EQ(itemOf(7005, 0xFFFF)->childCount(), 1);
    ExpectCompilesClean();

    // Saved and opened again: the remaining loop is in its folder.
    const CString path((m_dir / "Loops.pdp").string().c_str());
    m_files.push_back(path);
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_EQ(PRJ_SetDirty(0), 0);
    m_files.push_back(path);
    m_boxes.clear();
    ChooseMenu(ID_PD_FILE_OPEN);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(LoopCount(), 1);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(itemOf(7005, 0xFFFF), nullptr);
    EXPECT_EQ(itemOf(7005, 0xFFFF)->childCount(), 1);
    EXPECT_NE(itemOf(7005, 1), nullptr);
}

// A finished wizard reloads the tabs of the program editor, the symbol table and the data
// block: each replaced view takes its window with it, so that no window is left to call a
// freed view when the program next lays out or grabs its windows.
TEST_F(PIDWizard, FinishingReplacesTheEditorsViewsWithTheirWindows)
{
    Start();
    const std::pair<UINT, int> editors[] = {
        {ID_PD_VIEW_PROGRAM_EDITOR, 0}, {ID_PD_VIEW_SYMBOL_TABLE, 3}, {ID_PD_VIEW_DATA_BLOCK, 1}};
    auto managerOf = [&](int kind) -> PdTabManager*
    {
        auto* doc = dynamic_cast<PdDocument*>(m_app->GetEditorDocument(kind));
        return doc ? doc->GetTabManager() : nullptr;
    };
    std::vector<QPointer<QWidget>> replaced;
    for (auto [command, kind] : editors)
    {
        ChooseMenu(command);
        PdTabManager* manager = managerOf(kind);
        ASSERT_NE(manager, nullptr) << command;
        ASSERT_GT(manager->GetTabCount(), 0) << command;
        for (int i = 0; i < manager->GetTabCount(); ++i)
            replaced.emplace_back(manager->GetPane(i)->GetWidget());
    }
    // The data block in front, laid out, as the user leaves it to start the wizard.
    ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
    QApplication::processEvents();
    EXPECT_EQ(Run([this](QWidget* dialog) { WalkNewLoop(dialog); }), ID_WIZFINISH);
    // The pending layout of every window and the picture a user's screenshot takes, before
    // the event loop has run the windows' deletion; then the deletion as the loop runs it.
    QMainWindow* window = Window();
    ASSERT_NE(window, nullptr);
    for (const QPointer<QWidget>& w : replaced)
        if (w)
            w->resize(w->size() + QSize(8, 8));
    window->grab();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget>& w : replaced)
        EXPECT_TRUE(w.isNull()) << "a replaced view's window is left";
    // A new size, and the pictures again.
    window->resize(window->size() + QSize(40, 30));
    QApplication::processEvents();
    Frame().GetTreeBar()->GetTreeCtrl().GetTreeWidget()->grab();
    EXPECT_FALSE(window->grab().isNull());
    for (auto [command, kind] : editors)
    {
        PdTabManager* manager = managerOf(kind);
        ASSERT_NE(manager, nullptr) << command;
        ASSERT_GT(manager->GetTabCount(), 0) << command;
        for (int i = 0; i < manager->GetTabCount(); ++i)
            EXPECT_NE(manager->GetPane(i)->GetWidget(), nullptr) << command << " tab " << i;
    }
}

// The Tools menu's instruction wizard offers the three formulas with their descriptions;
// Next starts the chosen one, and the PID loop walked to Finish is stored.
TEST_F(PIDWizard, TheToolsMenuChooserStartsThePIDWizardAndItsLoopIsStored)
{
    Start();
    auto chooser = [this](bool next)
    {
        m_dialogs.push_back(
            [next](QWidget* dialog)
            {
                ShowAndActivate(dialog);
                auto* list = Child<QListWidget>(dialog, CDialogInstructionWizard::IDC_FORMULAS);
                EXPECT_EQ(list->count(), 3);
                const UINT names[] = {10008, 10009, 10010};
                const UINT descriptions[] = {10012, 10013, 10015};
                for (int i = 0; i < 3 && i < list->count(); ++i)
                {
                    EXPECT_EQ(list->item(i)->text().toStdString(), std::string(PdLoadText(names[i]).GetString()));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(i)).center());
                    EXPECT_EQ(Child<QLabel>(dialog, CDialogInstructionWizard::IDC_DESCRIPTION)->text().toStdString(),
                              std::string(PdLoadText(descriptions[i]).GetString()));
                }
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                Click(dialog, next ? CDialogInstructionWizard::IDC_NEXT : CDialogInstructionWizard::IDC_CANCEL);
                const int result = static_cast<QDialog*>(dialog)->result();
                return result == QDialog::Accepted ? IDOK : result == QDialog::Rejected ? IDCANCEL : result;
            });
    };
    // Cancel in the chooser starts nothing.
    chooser(false);
    ChooseMenu(33143);
    EXPECT_TRUE(m_dialogs.empty());
    chooser(true);
    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            WalkNewLoop(dialog);
            return static_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(33143);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(LoopCount(), 1);
    EXPECT_TRUE(UnitExists("PID0_INIT"));
    ExpectCompilesClean();
}

// Every page of the wizard and the chooser, as committed: a person looks at them for clipped
// texts and overlapping controls.
TEST_F(PIDWizard, EveryPageAsCommitted)
{
    Start();
    std::vector<std::string> failures;
    auto shoot = [&failures](QWidget* dialog, const std::string& name) { Shoot(dialog, name, failures); };
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            shoot(dialog, "instruction-wizard-194");
            EXPECT_TRUE(headerpicture::PageShows(dialog, CDialogInstructionWizard::IDC_BITMAP, 210));
            Click(dialog, CDialogInstructionWizard::IDC_NEXT);
            return IDOK;
        });
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            for (UINT page : {332u, 333u, 334u, 335u, 500u, 337u, 523u})
            {
                EXPECT_EQ(ActiveTemplate(dialog), page);
                if (page == 334u)
                {
                    // The digital output shows its cycle time instead of the range.
                    shoot(dialog, "pid-page-334");
                    auto* type = Child<QComboBox>(ActivePage(dialog), CWizardPIDSelectInputOutput::IDC_OUT_TYPE);
                    type->setFocus();
                    QTest::keyClick(type, Qt::Key_Down);
                    shoot(dialog, "pid-page-334-digital");
                }
                else
                {
                    shoot(dialog, "pid-page-" + std::to_string(page));
                }
                if (page != 523u)
                    Next(dialog);
            }
            m_answers.push_back(IDYES);
            Click(dialog, ID_WIZFINISH);
            return static_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(33143);
    ASSERT_EQ(LoopCount(), 1);
    EXPECT_EQ(Run(
                  [&](QWidget* dialog)
                  {
                      shoot(dialog, "pid-page-557");
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 210)) << 557;
                      Next(dialog);
                      shoot(dialog, "pid-page-532");
                      m_answers.push_back(IDYES);
                      Click(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

// Cancel on any page, after the user changed values there, leaves the saved project as it was.
TEST_F(PIDWizard, CancelOnAnyPageLeavesTheProjectByteForByte)
{
    Start();
    // The wizard compiles the project in symbolic addressing before its first page, as the
    // user could at any time: the reference is the project so compiled.
    ASSERT_EQ(PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0)), 0);
    ExpectCompilesClean();
    const std::string before = SavedBytes();
    const std::string again = SavedBytes();
    ASSERT_EQ(before, again) << "saving twice gives the same bytes";
    for (int pages = 0; pages <= 6; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              if (ActiveTemplate(dialog) == 333u)
                                  Type(dialog, CWizardPIDSetpoint::IDC_GAIN, "7.5");
                              Next(dialog);
                          }
                          // Every page asks before leaving, the block and completion pages
                          // too: No keeps the wizard, Yes leaves it.
                          m_answers.push_back(IDNO);
                          Click(dialog, IDCANCEL);
                          EXPECT_TRUE(dialog->isVisible());
                          m_answers.push_back(IDYES);
                          Click(dialog, IDCANCEL);
                      }),
                  IDCANCEL);
        EXPECT_EQ(LoopCount(), 0);
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// Refusals: a field that is no number, a block outside V memory and an empty routine name
// keep the page with the message; a sample time above 3200 is moved into range on leaving
// the field.
TEST_F(PIDWizard, BadInputIsRefusedWithTheMessageAndKeepsThePage)
{
    Start();
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 333u);
                      Type(dialog, CWizardPIDSetpoint::IDC_SAMPLE, "5000");
                      EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_SAMPLE), "3200.0");
                      Type(dialog, CWizardPIDSetpoint::IDC_DERIVATIVE, "-3");
                      EXPECT_EQ(Text(dialog, CWizardPIDSetpoint::IDC_DERIVATIVE), "0.00");
                      Type(dialog, CWizardPIDSetpoint::IDC_GAIN, "fast");
                      m_boxes.clear();
                      m_answers.push_back(IDOK);
                      Next(dialog);
                      ASSERT_EQ(m_boxes.size(), 1u);
                      EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(1804).GetString());
                      EXPECT_EQ(ActiveTemplate(dialog), 333u);
                      EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), CWizardPIDSetpoint::IDC_GAIN)->hasFocus());
                      Type(dialog, CWizardPIDSetpoint::IDC_GAIN, "1.0");
                      for (UINT page : {334u, 335u, 500u})
                      {
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                      }
                      // The loop table's block: a bare number is a V byte; a block must lie in V
                      // memory, and one that runs past its end is taken only when the user says so.
                      const int vSize = Sheet(dialog).m_Allocate.m_nVMemSize;
                      ASSERT_GT(vSize, 200);
                      Type(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS, "150");
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB150");
                      auto* end = Child<QLabel>(ActivePage(dialog), PdWizardAllocateConfigTablePage::IDC_END_ADDRESS);
                      EXPECT_TRUE(end->text().endsWith(QStringLiteral("VB269"))) << end->text().toStdString();
                      struct Case
                      {
                          std::string text;
                          LONG status; // 0: the question on a block past the end
                      };
                      const Case cases[] = {{"MB0", static_cast<LONG>(0xA000070Du)},
                                            {"VW0", static_cast<LONG>(0xA000070Du)},
                                            {"PID0_DATA", static_cast<LONG>(0xA000070Du)},
                                            {"VB" + std::to_string(vSize), static_cast<LONG>(0xA0000AD3u)},
                                            {"VB" + std::to_string(vSize - 119), 0}};
                      for (const Case& c : cases)
                      {
                          Type(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS, c.text.c_str());
                          EXPECT_EQ(end->text().isEmpty(), c.status != 0) << c.text;
                          m_boxes.clear();
                          m_answers.push_back(c.status == 0 ? IDNO : IDOK);
                          Next(dialog);
                          ASSERT_EQ(m_boxes.size(), 1u) << c.text;
                          EXPECT_STREQ(
                              m_boxes[0].text.GetString(),
                              (c.status == 0 ? PdLoadText(18643) : PdLoadText(static_cast<UINT>(c.status))).GetString())
                              << c.text;
                          EXPECT_EQ(ActiveTemplate(dialog), 500u) << c.text;
                      }
                      // The last byte of V memory ends a valid block.
                      Type(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS,
                           ("VB" + std::to_string(vSize - 120)).c_str());
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 337u);
                      Type(dialog, CWizardPIDSelectPOUs::IDC_SUBROUTINE, "   ");
                      m_boxes.clear();
                      m_answers.push_back(IDOK);
                      Next(dialog);
                      ASSERT_EQ(m_boxes.size(), 1u);
                      EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(1801).GetString());
                      EXPECT_EQ(ActiveTemplate(dialog), 337u);
                      // A name already used by the other routine is refused too.
                      Type(dialog, CWizardPIDSelectPOUs::IDC_SUBROUTINE, "PID_EXE");
                      m_boxes.clear();
                      m_answers.push_back(IDOK);
                      Next(dialog);
                      ASSERT_EQ(m_boxes.size(), 1u);
                      EXPECT_EQ(ActiveTemplate(dialog), 337u);
                      m_answers.push_back(IDYES);
                      Click(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(LoopCount(), 0);
}

} // namespace
