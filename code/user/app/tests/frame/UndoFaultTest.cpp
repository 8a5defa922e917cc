// Undo after pastes and edits of the kinds a user mixes, in the started program: each Ctrl+Z
// puts back what was before or refuses with a message, and the program goes on.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <DataBlockEditor/PdDBView.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Ifaceset/object/StatusCode.h>
#include <Plindora/app/PdHelpers.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace undofault
{

using shelltest::ShellFrame;

class UndoFault : public ShellFrame
{
protected:
    void OpenMain()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        ShowMain();
        m_main = m_view->GetObjectId();
    }
    void ShowMain()
    {
        m_view = ActivateMainEditor();
        ASSERT_NE(m_view, nullptr);
    }
    QWidget* FocusCode(int network, int kind)
    {
        m_view->GoTo(network);
        QApplication::processEvents();
        PEBaseCtrl* part = m_view->GetPart(network, kind);
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (!wnd)
            return nullptr;
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        GRID_CELL_LOCATION cell;
        cell.row = 0;
        cell.column = 0;
        PEGraphicsCursor(wnd, kind, m_main, static_cast<WORD>(network))
            .SetCursorCellLine(cell, kind == PE_PART_LAD ? 1 : 0);
        return wnd->GetWidget();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = m_view->GetWidget();
        // A context menu runs its own loop: once it is up and has the keys, Escape closes it as
        // the user's would. Closed before its window had the keys, the platform would hand them
        // to that window after it was gone, and the main window would get none again.
        QTimer poll;
        poll.setInterval(5);
        QDeadlineTimer shown(120000);
        bool late = false;
        QObject::connect(&poll, &QTimer::timeout,
                         [&]
                         {
                             QWidget* popup = QApplication::activePopupWidget();
                             if (!popup)
                                 return;
                             const bool keys = popup->isVisible() && popup->windowHandle() &&
                                               QGuiApplication::focusWindow() == popup->windowHandle();
                             if (!keys && !shown.hasExpired())
                                 return;
                             poll.stop();
                             late = !keys;
                             if (keys)
                                 QTest::keyClick(popup, Qt::Key_Escape);
                             else
                                 popup->close();
                         });
        poll.start();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        poll.stop();
        ASSERT_FALSE(late) << "the context menu never had the keys";
        // The keys back in the main window before the next step.
        const auto back = [this]
        { return QApplication::activeWindow() == Window() && !QApplication::activePopupWidget(); };
        for (QDeadlineTimer deadline(120000); !back() && !deadline.hasExpired();)
            QTest::qWait(5);
        ASSERT_TRUE(back()) << "the main window did not get the keys back";
    }
    void Five()
    {
        std::string text;
        for (int n = 0; n < 5; ++n)
        {
            unsigned short networks = 0;
            ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
            if (n >= networks)
            {
                ASSERT_EQ(POU_InsNet(m_main, static_cast<unsigned short>(n), 1), 0);
            }
            const std::string lines = "LD I0." + std::to_string(n) + "\r\n= Q0." + std::to_string(n);
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(m_main, static_cast<unsigned short>(n), 0, 0, endLine, endColumn, lines.c_str()), 0);
        }
        Frame().RefreshAll(7);
        QApplication::processEvents();
    }
    PdEditorView* m_view = nullptr;
    Pd_ID m_main;
};

// The second road of the report: five networks shown in FBD; a network, random text and a
// statement on the clipboard in turn, and in three networks Ctrl+V, Ctrl+Z and Shift+F10 (the
// context menu, closed again). The program goes on and shows the unit's networks.
TEST_F(UndoFault, FiveFbdNetworksPasteUndoAndTheContextMenuKey)
{
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    Five();
    m_answers.assign(40, IDOK);
    ChooseMenu(ID_PD_VIEW_FBD);
    QApplication::processEvents();
    ShowMain();
    for (const char* clip : {"network", "qz 17 &%", "LD I0.3"})
    {
        SCOPED_TRACE(clip);
        if (std::string(clip) == "network")
        {
            m_view->SelectRange(1, 1);
            EXPECT_TRUE(Frame().RouteCommand(ID_PD_EDIT_COPY));
            m_view->ClearRange();
        }
        else
        {
            QGuiApplication::clipboard()->setText(clip);
        }
        for (int network : {0, 2, 4})
        {
            ASSERT_NE(FocusCode(network, PE_PART_FBD), nullptr);
            ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_V, Qt::ControlModifier));
            ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Z, Qt::ControlModifier));
            ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F10, Qt::ShiftModifier));
            ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Escape));
        }
    }
    // Only the question of the switch to FBD came up, and the refusals of the pastes of text,
    // which an FBD network does not take; the program went on.
    ASSERT_GE(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text, PdLoadText(16950));
    for (std::size_t i = 1; i < m_boxes.size(); ++i)
        EXPECT_NE(std::string(m_boxes[i].text.GetString()).find("nothing that can be pasted"), std::string::npos)
            << m_boxes[i].text.GetString();
    unsigned short networks = 0;
    EXPECT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(m_view->GetNetworkCount(), networks);
}

// The first road of the report in each language: an edit, MAIN renamed by typing in the tree,
// typing in the tree, a click into the data block and Ctrl+Z there, then Ctrl+Z in the program
// editor until nothing is left. The program goes on and shows the unit's networks.
TEST_F(UndoFault, RenameInTheTreeThenUndoInEachLanguage)
{
    OpenMain();
    m_answers.assign(40, IDOK);
    for (UINT language : {ID_PD_VIEW_FBD, ID_PD_VIEW_LADDER, ID_PD_VIEW_STL})
    {
        SCOPED_TRACE(language);
        ChooseMenu(language);
        QApplication::processEvents();
        ShowMain();
        // An edit in the unit.
        if (language == ID_PD_VIEW_STL)
        {
            int endLine = 0, endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, "LD I0.0\r\n= Q0.0"), 0);
        }
        else
        {
            ASSERT_NE(FocusCode(0, language == ID_PD_VIEW_FBD ? PE_PART_FBD : PE_PART_LAD), nullptr);
            QGuiApplication::clipboard()->setText("AND");
            Key(Qt::Key_V, Qt::ControlModifier);
        }
        // MAIN renamed by typing in the tree.
        PdTreeCtrl& tree = Frame().GetTreeBar()->GetTreeCtrl();
        QTreeWidget* view = tree.GetTreeWidget();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if ((*it)->text(0).startsWith(QStringLiteral("MAIN")) || (*it)->text(0).startsWith(QStringLiteral("MOTOR")))
                item = *it;
        ASSERT_NE(item, nullptr);
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        view->setFocus();
        view->setCurrentItem(item);
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = view->findChild<QLineEdit*>(QStringLiteral("treeLabelEditor"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, language == ID_PD_VIEW_LADDER ? "MAIN" : "MOTOR");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // A tree click and typing, a click into the data block.
        view->setFocus();
        QTest::keyClicks(view, "sy");
        ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
        QApplication::processEvents();
        Key(Qt::Key_Z, Qt::ControlModifier);
        ShowMain();
        for (int i = 0; i < 4; ++i)
        {
            m_view->GetWidget()->setFocus();
            Key(Qt::Key_Z, Qt::ControlModifier);
        }
        unsigned short count = 0;
        ASSERT_EQ(POU_GetNetCnt(m_main, count), 0);
        EXPECT_EQ(m_view->GetNetworkCount(), count);
    }
}

// The random road's seed 13901 (random_road_seeds.txt) made small: a project just opened, the
// view switched to FBD, a click into the data block and Ctrl+Z there. The page's undo list is
// empty, and the key reaches the page however the menu's Undo stands: the program goes on,
// without a message. A line typed there is taken back by the next Ctrl+Z, and a Ctrl+Z more
// finds nothing again.
TEST_F(UndoFault, CtrlZInADataBlockWithNothingToUndo)
{
    OpenMain();
    m_answers.assign(4, IDOK);
    ChooseMenu(ID_PD_VIEW_FBD);
    m_boxes.clear();
    ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
    QApplication::processEvents();
    auto* page = dynamic_cast<PdDBView*>(Frame().GetActiveView());
    ASSERT_NE(page, nullptr) << "the data block did not come up";
    const Pd_ID id = page->GetDBId();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers)
    {
        page->SetFocus();
        page->GetWidget()->setFocus();
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    };
    const auto undoable = [&]
    {
        int available = -1;
        EXPECT_EQ(TAB_IsUndoAvailable(id, available), 0);
        return available;
    };
    ASSERT_EQ(undoable(), 0);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    // A line typed, then taken back, then nothing left.
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Return, Qt::NoModifier);
    QTest::keyClicks(QApplication::focusWidget(), "VB0 5");
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(undoable(), 1) << "the typing did not reach the data block";
    for (int i = 0; i < 4 && undoable(); ++i)
        press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undoable(), 0);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_EQ(dynamic_cast<PdDBView*>(Frame().GetActiveView()), page);
}

// The executive as the program wires it, whose undo takes its step back and then reports a
// fault of the network grid: the model's view of the unit and the editor's differ.
class FaultingUndoModel final : public IPEModel
{
public:
    explicit FaultingUndoModel(IPEModel& real) : m_real(real) {}
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event) override
    {
        m_real.Undo(path, event);
        ++m_nFaults;
        throw CStatusException(static_cast<STATUSCODE>(0xE0000AF0));
    }
    LONG GetNetCnt(const Pd_ID& pou, WORD& count) override { return m_real.GetNetCnt(pou, count); }
    LONG GetLastNet(const Pd_ID& pou, WORD& network) override { return m_real.GetLastNet(pou, network); }
    LONG IsValidNet(const Pd_ID& pou, WORD network, int& valid) override
    {
        return m_real.IsValidNet(pou, network, valid);
    }
    LONG InsNet(const Pd_ID& pou, WORD at, WORD count) override { return m_real.InsNet(pou, at, count); }
    LONG DelNet(const Pd_ID& pou, int start, WORD count) override { return m_real.DelNet(pou, start, count); }
    LONG CutNet(const Pd_ID& pou, int start, WORD count) override { return m_real.CutNet(pou, start, count); }
    LONG CopyNet(const Pd_ID& pou, int start, WORD count) override { return m_real.CopyNet(pou, start, count); }
    LONG IsPasteAvailable(int& available, LONG& clipType) override
    {
        return m_real.IsPasteAvailable(available, clipType);
    }
    LONG PasteNet(const Pd_ID& pou, WORD at, WORD replaced) override { return m_real.PasteNet(pou, at, replaced); }
    LONG CreateChart(const Pd_ID& pou, WORD first, WORD last, Pd_ID& chart) override
    {
        return m_real.CreateChart(pou, first, last, chart);
    }
    LONG GetComment(const Pd_ID& pou, CString& text) override { return m_real.GetComment(pou, text); }
    LONG SetComment(const Pd_ID& pou, const CString& text) override { return m_real.SetComment(pou, text); }
    LONG GetNetTitle(const Pd_ID& pou, WORD network, CString& text) override
    {
        return m_real.GetNetTitle(pou, network, text);
    }
    LONG SetNetTitle(const Pd_ID& pou, WORD network, const CString& text) override
    {
        return m_real.SetNetTitle(pou, network, text);
    }
    LONG GetNetComment(const Pd_ID& pou, WORD network, CString& text) override
    {
        return m_real.GetNetComment(pou, network, text);
    }
    LONG SetNetComment(const Pd_ID& pou, WORD network, const CString& text) override
    {
        return m_real.SetNetComment(pou, network, text);
    }
    LONG GetCodeLines(const Pd_ID& pou, WORD network, std::vector<CString>& lines) override
    {
        return m_real.GetCodeLines(pou, network, lines);
    }
    LONG OpenPou(const Pd_ID& pou) override { return m_real.OpenPou(pou); }
    LONG CloseCurrentNetwork() override { return m_real.CloseCurrentNetwork(); }
    LONG IsUndoAvailable(const Pd_ID& pou, int& available) override { return m_real.IsUndoAvailable(pou, available); }
    LONG FlushUndo(const Pd_ID& pou) override { return m_real.FlushUndo(pou); }
    LONG StatusOn(void* window, const Pd_ID& pou, STAT_RECTANGLE& region, int retry, int confirmed,
                  SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) override
    {
        return m_real.StatusOn(window, pou, region, retry, confirmed, plcCreated, plcModified);
    }
    LONG StatusOff() override { return m_real.StatusOff(); }
    LONG SetStatusRegion(void* window, const Pd_ID& pou, STAT_RECTANGLE& region) override
    {
        return m_real.SetStatusRegion(window, pou, region);
    }
    LONG ColorStatus() override { return m_real.ColorStatus(); }
    LONG SetViewReady(int ready) override { return m_real.SetViewReady(ready); }
    LONG GetOpMode(WORD& mode) override { return m_real.GetOpMode(mode); }
    LONG Authorize(const CString& password) override { return m_real.Authorize(password); }
    LONG GetBookmark(const Pd_ID& pou, WORD network, WORD line, int& set) override
    {
        return m_real.GetBookmark(pou, network, line, set);
    }
    LONG SetBookmark(const Pd_ID& pou, WORD network, WORD line, int set) override
    {
        return m_real.SetBookmark(pou, network, line, set);
    }
    LONG FindNextBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) override
    {
        return m_real.FindNextBookmark(pou, network, line, found);
    }
    LONG FindPrevBookmark(Pd_ID& pou, WORD& network, WORD& line, int& found) override
    {
        return m_real.FindPrevBookmark(pou, network, line, found);
    }
    LONG DeleteAllBookmarks(const Pd_ID& pou) override { return m_real.DeleteAllBookmarks(pou); }
    LONG SetFindOptions(Pd_IDType kind, const FIND_REPLACE_OPTIONS& options, const EDT_PATH& start) override
    {
        return m_real.SetFindOptions(kind, options, start);
    }
    LONG Find(Pd_IDType kind, EDT_PATH& location) override { return m_real.Find(kind, location); }
    LONG Replace(Pd_IDType kind, EDT_PATH& location) override { return m_real.Replace(kind, location); }
    LONG ReplaceAll(Pd_IDType kind, WORD& count) override { return m_real.ReplaceAll(kind, count); }
    LONG GetVarTblHeight(const Pd_ID& pou, int& height) override { return m_real.GetVarTblHeight(pou, height); }
    LONG SetVarTblHeight(const Pd_ID& pou, int height) override { return m_real.SetVarTblHeight(pou, height); }
    int m_nFaults = 0;

private:
    IPEModel& m_real;
};

// Statements typed in STL, then Ctrl+Z when the model faults in the step: the program goes on,
// says what happened (not that it ends), the unit keeps its state with an empty undo list and
// the editor shows it; the next Ctrl+Z has nothing to take back, and typing and undo go on.
TEST_F(UndoFault, AFaultInAnUndoStepIsReportedAndTheProgramGoesOn)
{
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    ShowMain();
    PEBaseCtrl* part = m_view->GetPart(0, PE_PART_STL);
    ASSERT_NE(part, nullptr);
    PEGetPartWnd(part)->SetFocus();
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), "LD I0.0");
    Key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "= Q0.0");
    Key(Qt::Key_Return);
    int available = 0;
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
    ASSERT_NE(available, 0);

    FaultingUndoModel faulting(PEGetModel());
    IPEModel* previous = PESetModel(&faulting);
    m_answers.assign(1, IDOK);
    Key(Qt::Key_Z, Qt::ControlModifier);
    PESetModel(previous);
    EXPECT_EQ(faulting.m_nFaults, 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::string said = m_boxes[0].text.GetString();
    EXPECT_NE(said.find(PdLoadText(4750).GetString()), std::string::npos) << said;
    EXPECT_EQ(said.find("ends"), std::string::npos) << said;
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
    EXPECT_EQ(available, 0) << "the unit's undo list is emptied";
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    EXPECT_EQ(m_view->GetNetworkCount(), networks);

    // Nothing left to take back: Ctrl+Z changes nothing and says nothing.
    m_boxes.clear();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.empty());
    // Editing goes on, and its undo with it.
    part = m_view->GetPart(0, PE_PART_STL);
    ASSERT_NE(part, nullptr);
    PEGetPartWnd(part)->SetFocus();
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), "A I0.1");
    Key(Qt::Key_Return);
    ASSERT_EQ(TAB_IsUndoAvailable(m_main, available), 0);
    EXPECT_NE(available, 0);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace undofault
