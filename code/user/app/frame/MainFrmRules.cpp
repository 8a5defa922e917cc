// The main frame's command enabling: the state the rules read, the binding of every rule to
// its command and which commands are built, the shell's menus and customisable toolbars with
// their tool tips and look, and the Tools menu with the user tools.
#include <Plindora/frame/MainFrm.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Execgate/ExecWiz.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCustomToolBar.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/commands/PdUserTools.h>

#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Regbroker/Regbroker.h>

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <QTimer>
#include <QEvent>
#include <QToolBar>
#include <QToolButton>

// Decides which of the main frame's commands are enabled, checked or greyed, and builds the menus
// and toolbars that offer them. BindCommandRules hangs an update handler on each command of the
// rule table; the handler takes a PdCommandState from GetCommandState, applies the rule and then
// greys what IsCommandBuilt denies. BindShellCommand fills the set behind that answer, so shell
// commands have to be bound before MarkUnbuiltCommands and CreateToolAction write their tool tips.
// CreateShellBars fills m_customBars, and the position of a bar in it (0 Standard, 1 Debug, 2
// Common, 3 Instruction) is how the other toolbar methods address it.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// Plain 0 or 1 flags, not counters: two calls that switch one on are undone by a single call that
// switches it off. ReadCommandState copies both into the state the rules read.
int g_nProgramStatusSwitching = 0;
int g_nChartStatusSwitching = 0;

// A failing model call of a rule is shown once until the call works again, not at every idle
// pass.
void ReportRuleFailure(LONG status, LONG& lastReported)
{
    // Success and a missing project both clear the memory, so the next failure is shown even if it
    // has the same code. With the results 5, 5, 0, 5 the user sees two boxes: for the first 5 and
    // for the last.
    if (status == 0 || status == PD_NO_PROJECT)
    {
        lastReported = 0;
        return;
    }
    if (status == lastReported)
        return;
    lastReported = status;
    PdReportError(IDS_PD_GENERAL, status);
}

// Lives outside the frame's state because ReadCommandState resets that state at each reading,
// which would forget what was already reported.
LONG g_lTriggerReported = 0;

// Swallows the tool tips of the toolbars while they are switched off.
class ToolTipFilter final : public QObject
{
public:
    explicit ToolTipFilter(const int& bOn) : m_bOn(bOn) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true ends the event here, so Qt shows no tip; other events go on to the button
        // unchanged.
        return event->type() == QEvent::ToolTip && !m_bOn ? true : QObject::eventFilter(watched, event);
    }

private:
    // A reference, not a copy: the filter follows the frame's m_bToolBarTips at once, without
    // being installed again. The integer must therefore outlive the filter.
    const int& m_bOn;
};

// The order here is the order of the items at the top of the Tools menu.
constexpr UINT kWizardCommands[] = {33143, 33144, 33357, 33359, 40002, 40144, 40159, 40184, 40185};

} // namespace

int PdIsProgramStatusSwitching()
{
    return g_nProgramStatusSwitching;
}
int PdIsChartStatusSwitching()
{
    return g_nChartStatusSwitching;
}

// Kind 0 is the program status; any other kind sets the chart status flag. A reading that is still
// fresh keeps the old value until GetCommandState reads again.
void PdSetStatusSwitching(int nKind, int bOn)
{
    (nKind == 0 ? g_nProgramStatusSwitching : g_nChartStatusSwitching) = bOn ? 1 : 0;
}

// Wizard commands are answered by PdToolsCommands, which also says through the second argument
// whether they are built. All other commands count as built once BindShellCommand has entered them
// in m_builtCommands; binding one with BindCommand alone leaves it greyed if it has a rule.
BOOL CMainFrame::IsCommandBuilt(UINT nID) const
{
    BOOL built = FALSE;
    if (PdToolsCommands::IsWizardCommand(nID, built))
        return built;
    return m_builtCommands.count(nID) != 0;
}

// Reaches the buttons that exist at the time of the call. The flag is stored before the window is
// looked up, so it is kept even when there is no window yet.
void CMainFrame::SetToolBarTips(int bOn)
{
    m_bToolBarTips = bOn ? 1 : 0;
    QMainWindow* window = GetMainWindow();
    if (!window)
        return;
    // One filter serves all buttons and is made on first use; later calls only change the flag it
    // refers to.
    if (!m_pTipFilter)
        m_pTipFilter = std::make_unique<ToolTipFilter>(m_bToolBarTips);
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QToolButton* button : bar->findChildren<QToolButton*>())
        {
            // Taking the filter off before putting it on keeps a repeated call from registering it
            // twice on the same button.
            button->removeEventFilter(m_pTipFilter.get());
            button->installEventFilter(m_pTipFilter.get());
        }
}

void CMainFrame::SetToolBarCoolLook(int bOn)
{
    m_bToolBarCoolLook = bOn ? 1 : 0;
    if (QMainWindow* window = GetMainWindow())
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                button->setAutoRaise(m_bToolBarCoolLook != 0);
}

// The source runs at the end of each reading and may overwrite what was read from the model.
// Dropping the fresh flag makes the next GetCommandState use the new source at once instead of
// serving the old reading.
void CMainFrame::SetCommandStateSource(std::function<void(PdCommandState&)> source)
{
    m_stateSource = std::move(source);
    m_bStateFresh = FALSE;
}

// Returns a reference to m_state, which the next reading overwrites in place; a caller that needs
// the values beyond the current pass has to copy them.
const PdCommandState& CMainFrame::GetCommandState()
{
    if (!m_bStateFresh)
    {
        ReadCommandState(m_state);
        // One reading serves the whole idle pass or menu pop-up; without a window there is no
        // pass, and every call reads afresh.
        if (QWidget* w = GetWidget())
        {
            m_bStateFresh = TRUE;
            // A zero timer fires when control returns to the event loop, which ends the life of
            // this reading. Passing the widget as context drops the call if the widget is
            // destroyed first.
            QTimer::singleShot(0, w, [this] { m_bStateFresh = FALSE; });
        }
    }
    return m_state;
}

// Fills the state in three steps: what is known without a project, what needs one, and last the
// state source. The model is asked only while a project is open. Failing counts become 0, so that
// a rule sees "none" rather than a leftover number.
void CMainFrame::ReadCommandState(PdCommandState& s)
{
    // Starting from a fresh structure keeps values of an earlier project or of a skipped branch
    // from surviving into this reading.
    s = PdCommandState{};
    unsigned short project = 0;
    s.bProject = PRJ_GetCurrentProject(&project) == 0;
    s.nProgramSwitching = g_nProgramStatusSwitching;
    s.nChartSwitching = g_nChartStatusSwitching;
    s.nFindKind = PdFindData().GetKind();
    s.nPrintPreview = PdIsInPrintPreview();
    s.nEditMode = PdGetEditMode();
    s.nDescriptor = PdIsDescriptorView();
    if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
    {
        s.nUseExecutionStatus = user->m_Product.ReadIntValue("ExecutionStatus", 1);
        s.nBookmarksSpanPou = user->m_Product.ReadIntValue("BookmarksSpanPou", 1);
        s.nSITVisible = user->m_Product.m_ProgramEditor.ReadIntValue("SITVisible", 1);
        s.nPOUCommentsVisible = user->m_Product.m_ProgramEditor.ReadIntValue("POUCommentsVisible", 1);
    }
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
    {
        s.nEnableSTL = machine->m_Product.m_Version.m_General.ReadIntValue("EnableSTL", 0);
        s.nEnableOutputs = machine->m_Product.m_Version.m_General.m_EnableOutputs.GetValue();
    }
    s.strProgramStatusOn = PdLoadText(4351);
    s.strProgramStatusOff = PdLoadText(4240);
    s.strChartStatusOn = PdLoadText(4352);
    s.strChartStatusOff = PdLoadText(4241);
    GetCommandText(ID_PD_VIEW_LADDER, 0, s.strLadderText);
    GetCommandText(ID_PD_VIEW_FBD, 0, s.strFbdText);
    s.nUserTools = m_pUserTools ? m_pUserTools->GetCount() : 0;
    // Unlike the tree and the group bar, the output window is used without a null test, so it must
    // exist before the first reading. Testing isHidden rather than isVisible keeps the dock
    // counted as shown while the main window itself is minimised or not shown yet.
    s.bOutputVisible = m_pOutput->GetDock() && !m_pOutput->GetDock()->isHidden();
    s.bTreeVisible = m_pTree && m_pTree->IsVisible();
    s.bNavigationBarVisible = m_pGroupBar && m_pGroupBar->IsVisible();
    for (int i = 0; i < 4; ++i)
        s.bToolBarVisible[i] = IsCustomToolBarVisible(i);
    if (s.bProject)
    {
        s.nProgramStatus = PdIsProgramStatusOn();
        s.nChartStatus = PdIsChartStatusOn();
        s.nRunModeEdit = PdInRunModeEdit();
        s.nEditor = PdGetEditor();
        s.nProgrammingMode = PdGetProgrammingMode();
        s.nAddressMode = PdGetAddressMode();
        // Asked only while program status is on; otherwise the field keeps its initial value. The
        // operand mode below is likewise read only when program or chart status is on.
        if (s.nProgramStatus)
            s.nExecutionStatus = PdIsExecutionStatusOn();
        if (s.nProgramStatus || s.nChartStatus)
            s.nStatusOperandMode = PdGetStatusOperandMode();
        s.lTriggerStatus = GRID_IsTriggerPaused(&s.nTriggerPaused);
        ReportRuleFailure(s.lTriggerStatus, g_lTriggerReported);
        // A controller type the feature server knows nothing about answers with a failure:
        // that greys the command; a box at every idle pass would keep the user from working.
        s.lRunEditSupportedStatus = PRJ_IsRunModeEditSupported(s.nRunEditSupported);
        // No message box for this failure or the ones below: the value falls back to 0 and the
        // pass goes on.
        if (PRJ_GetNumLibsInUse(s.nLibsInUse) != 0)
            s.nLibsInUse = 0;
        if (WIZ_GetCountPIDWizardConfigs(&s.nPidLoops) != 0)
            s.nPidLoops = 0;
        if (WIZ_GetCountMotionModuleConfigs(&s.nMotionModules) != 0)
            s.nMotionModules = 0;
        if (SYM_IsInsertAvailable(3000, s.nSystemSymbolInsertable) != 0)
            s.nSystemSymbolInsertable = 0;
        // The library check depends on the tree's selection: with no tree or no library selected,
        // nLibraryVersionCheck keeps its initial value.
        GUID library{};
        if (m_pTree && m_pTree->GetSelectedLibraryGuid(library))
        {
            LIB_CATEGORY_INFO info{};
            const long status = PRJ_GetLibInfo(library, info);
            // The model's library record carries no separate flag: a library whose record it
            // can read can be checked.
            if (status == 0)
                s.nLibraryVersionCheck = 1;
        }
    }
    else
    {
        // Without a project the two calls are not made, and their status fields must not look like
        // a success (0) to the rules.
        s.lTriggerStatus = PD_NO_PROJECT;
        s.lRunEditSupportedStatus = PD_NO_PROJECT;
    }
    // Must stay last, so that the source sees the complete reading and has the final word on every
    // field.
    if (m_stateSource)
        m_stateSource(s);
}

// Use this rather than BindCommand for a shell command: the entry in m_builtCommands is what lets
// the update handler leave the command enabled.
void CMainFrame::BindShellCommand(UINT nID, std::function<void()> fn)
{
    m_builtCommands.insert(nID);
    BindCommand(nID, std::move(fn));
}

// Goes once over the actions that exist below the frame's widget, so it has to run after the menus
// are built and the shell commands are bound. Actions made later for a toolbar get the same text
// from CreateToolAction.
void CMainFrame::MarkUnbuiltCommands()
{
    // A command whose dialog or editor is not part of the program yet is greyed by its rule
    // below and says why in its tool tip and prompt.
    const QString why = ZelQString(PdLoadText(IDS_PD_NOT_BUILT));
    for (QAction* action : GetWidget()->findChildren<QAction*>())
    {
        // Separators and other actions without a command carry no such property and are passed
        // over.
        const QVariant id = action->property("zelCmd");
        if (!id.isValid())
            continue;
        PdRule rule{};
        // A command without a rule is left alone: no update handler greys it here, so the text
        // would be untrue.
        if (!PdFindCommandRule(id.toUInt(), rule) || IsCommandBuilt(id.toUInt()))
            continue;
        action->setToolTip(why);
        action->setStatusTip(why);
    }
}

// Called from the update handler at each pass, so it must give the same result however often it
// runs with the same bOff. The action's own texts are parked in a property on the action itself
// and put back when status ends.
void CMainFrame::MarkPrintingOffForStatus(UINT nID, bool bOff)
{
    constexpr const char* kOwnTips = "zelOwnTips";
    for (QAction* action : FindActions(nID))
    {
        const QVariant own = action->property(kOwnTips);
        if (bOff)
        {
            // Stored only on the first pass with status on. Without this test the second pass
            // would store the replacement text as the action's own, and the original would be
            // lost.
            if (!own.isValid())
                action->setProperty(kOwnTips, QStringList{action->toolTip(), action->statusTip()});
            const QString why = ZelQString(PdLoadText(IDS_PD_PRINT_OFF_FOR_STATUS));
            action->setToolTip(why);
            action->setStatusTip(why);
        }
        else if (own.isValid())
        {
            const QStringList tips = own.toStringList();
            action->setToolTip(tips.value(0));
            action->setStatusTip(tips.value(1));
            // An invalid QVariant removes the dynamic property, so the next status session stores
            // the texts afresh and passes without status do nothing.
            action->setProperty(kOwnTips, QVariant());
        }
    }
}

// Needs the four bars of CreateShellBars and does nothing before they exist. Visibility is set
// first, then the rows are laid out again.
void CMainFrame::ResetToolBars()
{
    QMainWindow* main = GetMainWindow();
    if (!main || m_customBars.size() < 4)
        return;
    SetToolBarTips(1);
    SetToolBarCoolLook(1);
    ShowCustomToolBar(2, TRUE);
    // The Instruction bar depends on the current editor; the other three are shown
    // unconditionally.
    ShowCustomToolBar(3, PdGetEditor() != 1);
    ShowCustomToolBar(0, TRUE);
    ShowCustomToolBar(1, TRUE);
    // Two rows at the top: Standard and Debug, then Common and Instruction.
    for (QToolBar* bar : m_customBars)
        main->removeToolBarBreak(bar);
    for (int position : {0, 1})
        main->addToolBar(Qt::TopToolBarArea, m_customBars[static_cast<size_t>(position)]);
    // The break starts the second row, so it has to come after bars 0 and 1 and before bars 2 and
    // 3. Old breaks were removed above, or they would split these rows further.
    main->addToolBarBreak(Qt::TopToolBarArea);
    for (int position : {2, 3})
        main->addToolBar(Qt::TopToolBarArea, m_customBars[static_cast<size_t>(position)]);
}

// Restores toolbars, docks and editor windows together. A missing navigation bar, tree or output
// dock is skipped, but the m_pOutput and m_pWindows objects themselves must exist.
void CMainFrame::ResetFrame()
{
    ResetToolBars();
    QMainWindow* main = GetMainWindow();
    if (!main)
        return;
    // The navigation bar above the tree at the left, the output window at the bottom.
    QDockWidget* navigation = m_pGroupBar ? m_pGroupBar->GetDock() : nullptr;
    QDockWidget* tree = m_pTree ? m_pTree->GetDock() : nullptr;
    QDockWidget* output = m_pOutput->GetDock();
    // The order matters: the navigation bar is docked first and the tree second, which with the
    // vertical orientation puts the tree below it.
    for (QDockWidget* dock : {navigation, tree})
        if (dock)
        {
            dock->setFloating(false);
            main->addDockWidget(Qt::LeftDockWidgetArea, dock, Qt::Vertical);
        }
    if (output)
    {
        output->setFloating(false);
        main->addDockWidget(Qt::BottomDockWidgetArea, output);
    }
    // Qt spreads surplus or missing height by the weight of these sizes, so the tree gets about
    // twice the height of the navigation bar: of 600 pixels, roughly 200 and 400, within the
    // docks' own limits.
    if (navigation && tree)
        main->resizeDocks({navigation, tree}, {100, 200}, Qt::Vertical);
    for (QDockWidget* dock : {output, navigation, tree})
        if (dock)
            dock->show();
    m_pWindows->Cascade();
}

void CMainFrame::ShowNavigationBar(BOOL bShow)
{
    if (m_pGroupBar)
        m_pGroupBar->Show(bShow);
}

// Answers null for a position out of range, including every position before CreateShellBars has
// run. Callers rely on this instead of testing the range themselves.
QToolBar* CMainFrame::GetCustomToolBar(int nPosition) const
{
    if (nPosition < 0 || nPosition >= static_cast<int>(m_customBars.size()))
        return nullptr;
    return m_customBars[static_cast<size_t>(nPosition)];
}

int CMainFrame::IsCustomToolBarVisible(int nPosition) const
{
    QToolBar* bar = GetCustomToolBar(nPosition);
    // Tells whether the bar itself was hidden, not whether it can be seen now: a bar in a
    // minimised main window still counts as visible.
    return bar && !bar->isHidden() ? 1 : 0;
}

// Only a floating bar that is about to be shown is moved; a docked one gets its place from the
// main window's layout.
void CMainFrame::ShowCustomToolBar(int nPosition, BOOL bShow)
{
    QToolBar* bar = GetCustomToolBar(nPosition);
    if (!bar)
        return;
    if (bShow && bar->isFloating())
    {
        // A floating bar comes back inside the screen, clear of its bottom 100 pixels.
        QRect screen = bar->screen() ? bar->screen()->geometry() : QRect(0, 0, 1024, 768);
        screen.setBottom(screen.bottom() - 100);
        QRect r = bar->geometry();
        // On a 1024 pixel wide screen the last column is 1023. A bar 300 wide at x 900 ends at
        // 1199, which is 176 too far, and moves to x 724.
        if (r.right() > screen.right())
            r.moveLeft(r.left() - (r.right() - screen.right()));
        // Comes after the right edge on purpose: a bar wider than the screen is first pushed to a
        // negative x and then brought back to 0, so its start stays in view. The same order holds
        // for bottom and top.
        if (r.left() < 0)
            r.moveLeft(0);
        if (r.bottom() > screen.bottom())
            r.moveTop(r.top() - (r.bottom() - screen.bottom()));
        if (r.top() < 0)
            r.moveTop(0);
        bar->move(r.topLeft());
    }
    bar->setVisible(bShow);
}

// Fits the Instruction bar to the current editor: the ladder and FBD button groups are switched by
// language, and the whole bar is hidden for STL. It has to be called again when the editor
// changes.
void CMainFrame::UpdateInstructionToolBar()
{
    QToolBar* bar = GetCustomToolBar(3);
    if (!bar)
        return;
    auto has = [bar](UINT id)
    {
        for (QAction* a : bar->actions())
            if (a->property("zelCmd").toUInt() == id)
                return true;
        return false;
    };
    // If the bar holds no button for 33216, the method leaves the bar as it is, its visibility
    // included.
    if (!has(33216))
        return;
    const int editor = PdGetEditor();
    const bool ladder = editor == PD_EDITOR_LAD || editor == PD_EDITOR_IEC_LD;
    const bool fbd = editor == PD_EDITOR_FBD || editor == PD_EDITOR_IEC_FBD;
    const bool stl = editor == PD_EDITOR_STL || editor == PD_EDITOR_IEC_STL;
    std::vector<QAction*> separators;
    for (QAction* a : bar->actions())
    {
        if (a->isSeparator())
        {
            separators.push_back(a);
            continue;
        }
        const UINT id = a->property("zelCmd").toUInt();
        // Commands in neither group, such as 33218, keep their visibility in every language.
        if (id == 33216 || id == 33217)
            a->setVisible(ladder);
        else if (id == 33286 || id == 33287 || id == 33291 || id == 33292 || id == 33288 || id == 33289)
            a->setVisible(fbd);
    }
    // Only the last two separators are switched. With five separators these are indexes 3 and 4;
    // with one, the loop starts at 0. The test against 2 also keeps the unsigned subtraction from
    // wrapping round.
    for (size_t i = separators.size() >= 2 ? separators.size() - 2 : 0; i < separators.size(); ++i)
        separators[i]->setVisible(!ladder);
    // This overrides an earlier choice of visibility: the bar is shown again for every editor
    // other than STL.
    ShowCustomToolBar(3, !stl);
    bar->update();
}

// Needs m_pToolBar, which becomes position 0. The push order below fixes the positions that
// ResetToolBars, UpdateInstructionToolBar and the state's bToolBarVisible depend on.
void CMainFrame::CreateShellBars()
{
    m_customBars.clear();
    m_customBars.push_back(m_pToolBar);
    QToolBar* debug =
        AddToolBar(ID_PD_TOOLBAR_DEBUG, PdLoadText(12077),
                   {ID_PD_PLC_RUN, ID_PD_PLC_STOP, 0, ID_PD_DEBUG_PROGRAM_STATUS, ID_PD_DEBUG_PAUSE_BUTTON,
                    ID_PD_DEBUG_CHART_STATUS, ID_PD_DEBUG_SINGLE_READ, ID_PD_DEBUG_WRITE_ALL, 0, ID_PD_DEBUG_FORCE,
                    ID_PD_DEBUG_UNFORCE, ID_PD_DEBUG_UNFORCE_ALL, ID_PD_DEBUG_READ_ALL_FORCED, 0,
                    ID_PD_DEBUG_STATUS_OPERAND_MODE, ID_PD_DEBUG_RUN_MODE_EDIT});
    QToolBar* common = AddToolBar(ID_PD_TOOLBAR_COMMON, PdLoadText(12081),
                                  {ID_PD_INSERT_SUBROUTINE, ID_PD_INSERT_INTERRUPT, 0, ID_PD_UPLOAD, ID_PD_DOWNLOAD, 0,
                                   ID_PD_FIND, ID_PD_TOOLS_OPTIONS});
    QToolBar* instruction = AddToolBar(ID_PD_TOOLBAR_INSTRUCTION, PdLoadText(12078),
                                       {33216, 33217, 0, 33286, 33287, 33291, 33292, 33288, 33289, 0, 33218});
    for (QToolBar* bar : {debug, common, instruction})
    {
        bar->setIconSize(QSize(16, 16));
        // The three new bars start hidden; ShowCustomToolBar brings them up later.
        bar->hide();
        m_customBars.push_back(bar);
    }
    // A button without a picture shows its command's name, never a blank face.
    for (QToolBar* bar : m_customBars)
        for (QAction* action : bar->actions())
            if (const UINT id = action->property("zelCmd").toUInt(); id != 0)
                LabelPlainButton(action, id);
    // Every bar takes the buttons the user gave it last time.
    const UINT ids[] = {ID_PD_TOOLBAR_STANDARD, ID_PD_TOOLBAR_DEBUG, ID_PD_TOOLBAR_COMMON, ID_PD_TOOLBAR_INSTRUCTION};
    for (size_t i = 0; i < m_customBars.size(); ++i)
        new PdCustomToolBar(m_customBars[i], ids[i],
                            [this](UINT nID, QToolBar* pBar) { return CreateToolAction(nID, pBar); });
}

// Does nothing for an action that already has a picture or a text, so it can be called on any
// button. A name such as "&Options..." becomes "Options": the mnemonic mark and the three dots
// make sense in a menu, not on a button.
void CMainFrame::LabelPlainButton(QAction* pAction, UINT nID) const
{
    if (!pAction->icon().isNull() || !pAction->text().isEmpty())
        return;
    CString name;
    if (!GetCommandText(nID, 0, name))
        return;
    QString text = ZelQString(name);
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    pAction->setText(text);
}

// Makes a button on request of the toolbar customisation. The bar is the action's parent and
// deletes it along with itself.
QAction* CMainFrame::CreateToolAction(UINT nID, QToolBar* pBar)
{
    CString tip;
    // The customisation's own text comes first; only if it has none is the command's tool tip cut
    // to fit. The result serves both as the action's text and as its tip.
    if (!PdCustomToolBar::OnNeedText(nID, tip))
        tip = PdCustomToolBar::CutToolTip(GetCommandToolTip(nID));
    auto* action = new QAction(GetCommandIcon(nID), ZelQString(tip), pBar);
    WireAction(action, nID);
    action->setToolTip(ZelQString(tip));
    const CString prompt = GetCommandPrompt(nID);
    if (!prompt.IsEmpty())
        action->setStatusTip(ZelQString(prompt));
    LabelPlainButton(action, nID);
    // A command the program does not carry out yet says so, as in the menus.
    PdRule rule{};
    // Done after the normal tip and prompt are set, because it replaces both.
    if (PdFindCommandRule(nID, rule) && !IsCommandBuilt(nID))
    {
        const QString why = ZelQString(PdLoadText(IDS_PD_NOT_BUILT));
        action->setToolTip(why);
        action->setStatusTip(why);
    }
    return action;
}

// Expects the File menu, View, PLC, Window and Help to be on the menu bar already, since the new
// items and menus are placed relative to them.
void CMainFrame::BuildShellMenus(QMenu* pView, QMenu* pPlc)
{
    const CString placeholder = "***";
    QMenuBar* bar = GetMainWindow()->menuBar();
    auto add = [&](QMenu* menu, UINT id, const char* keys = nullptr)
    {
        QAction* a = AddCommand(menu, id, placeholder, keys ? QKeySequence(QString::fromLatin1(keys)) : QKeySequence());
        PdRule rule{};
        // Relies on the order of the PdRule values: from ProgramStatusToggle on a rule makes its
        // item checkable, except for those listed. A new rule added after that value without a
        // check mark has to join the list.
        if (PdFindCommandRule(id, rule))
            a->setCheckable(rule >= PdRule::ProgramStatusToggle && rule != PdRule::FindTarget &&
                            rule != PdRule::Replace && rule != PdRule::LibraryMemory && rule != PdRule::CheckVersion &&
                            rule != PdRule::SystemSymbolTable && rule != PdRule::UserTool &&
                            rule != PdRule::Unchanged && rule != PdRule::Customize && rule != PdRule::EditModeText);
        return a;
    };
    // File: transfer, libraries, printing.
    QAction* firstRecent = nullptr;
    // The first separator marks the place of insertion. If there is none the pointer stays null,
    // and Qt then appends at the end.
    for (QAction* a : m_pFileMenu->actions())
        if (a->isSeparator())
        {
            firstRecent = a;
            break;
        }
    // AddCommand puts items into a menu it is given, so they are collected in a temporary menu and
    // then moved to their place inside the File menu.
    QMenu staging;
    for (UINT id : {ID_PD_UPLOAD, ID_PD_DOWNLOAD, ID_PD_CREATE_LIBRARY, ID_PD_ADD_REMOVE_LIBRARY, ID_PD_LIBRARY_MEMORY,
                    ID_PD_SET_PASSWORD, ID_PD_PAGE_SETUP, ID_PD_PRINT_PREVIEW, ID_PD_FILE_PRINT})
        add(&staging, id, id == ID_PD_FILE_PRINT ? "Ctrl+P" : nullptr);
    // Both the new separator and the items go in front of the old separator. A menu "A, B, |, C"
    // becomes "A, B, |, upload ... print, |, C", with the order of the list kept.
    m_pFileMenu->insertSeparator(firstRecent);
    for (QAction* a : staging.actions())
    {
        staging.removeAction(a);
        // The new parent is essential: the temporary menu is destroyed on return and would take
        // any action it still owns with it.
        a->setParent(m_pFileMenu);
        m_pFileMenu->insertAction(firstRecent, a);
    }

    // Edit: the active editor's undo, clipboard and selection commands, find, and the insert
    // and delete commands. The editing commands go to the editor in front, which enables
    // them; their keys are the editors' own (shown here, taken by the editor windows).
    QMenu* edit = new QMenu(QStringLiteral("***&Edit"), bar);
    bar->insertMenu(pView->menuAction(), edit);
    auto addEditing = [&](QMenu* menu, UINT id, const char* keys)
    {
        QAction* a = AddCommand(menu, id, placeholder);
        a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // With this context the key works only while a widget holding the action has the focus, so
        // the menu does not take Ctrl+Z or Ctrl+C away from an editor.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    addEditing(edit, ID_PD_EDIT_UNDO, "Ctrl+Z");
    edit->addSeparator();
    addEditing(edit, ID_PD_EDIT_CUT, "Ctrl+X");
    addEditing(edit, ID_PD_EDIT_COPY, "Ctrl+C");
    addEditing(edit, ID_PD_EDIT_PASTE, "Ctrl+V");
    addEditing(edit, ID_PD_EDIT_SELECT_ALL, "Ctrl+A");
    edit->addSeparator();
    add(edit, ID_PD_FIND, "Ctrl+F");
    add(edit, ID_PD_REPLACE, "Ctrl+H");
    add(edit, ID_PD_GOTO, "Ctrl+G");
    edit->addSeparator();
    QMenu* insert = edit->addMenu(QStringLiteral("***Insert"));
    for (UINT id :
         {ID_PD_EDIT_INSERT_ROW, ID_PD_EDIT_INSERT_COLUMN, ID_PD_EDIT_INSERT_VERTICAL, ID_PD_EDIT_INSERT_NETWORK})
        AddCommand(insert, id, placeholder);
    insert->addSeparator();
    for (UINT id : {ID_PD_INSERT_SUBROUTINE, ID_PD_INSERT_INTERRUPT, ID_PD_INSERT_DATA_BLOCK, ID_PD_INSERT_CHART,
                    ID_PD_INSERT_TREND, ID_PD_INSERT_SYMBOL_TABLE, ID_PD_SYSTEM_SYMBOL_TABLE, ID_PD_CREATE_TABLE})
        add(insert, id);
    QMenu* remove = edit->addMenu(QStringLiteral("***Delete"));
    for (UINT id : {ID_PD_EDIT_DELETE_SELECTION, ID_PD_EDIT_DELETE_ROW, ID_PD_EDIT_DELETE_COLUMN,
                    ID_PD_EDIT_DELETE_VERTICAL, ID_PD_EDIT_DELETE_NETWORK})
        AddCommand(remove, id, placeholder);

    // View: languages, bars and the program editor's display options.
    pView->addSeparator();
    add(pView, ID_PD_VIEW_STL);
    add(pView, ID_PD_VIEW_LADDER);
    add(pView, ID_PD_VIEW_FBD);
    pView->addSeparator();
    QMenu* toolbars = pView->addMenu(QStringLiteral("***Toolbars"));
    for (UINT id : {ID_PD_VIEW_TOOLBAR_STANDARD, ID_PD_VIEW_TOOLBAR_DEBUG, ID_PD_VIEW_TOOLBAR_COMMON,
                    ID_PD_VIEW_TOOLBAR_INSTRUCTION})
        add(toolbars, id);
    toolbars->addSeparator();
    AddCommand(toolbars, ID_PD_TOOLBARS_RESET_ALL, placeholder);
    QMenu* frame = pView->addMenu(QStringLiteral("***Frame"));
    AddCommand(frame, ID_PD_FRAME_RESET_ALL, placeholder);
    add(pView, ID_PD_VIEW_NAVIGATION_BAR);
    add(pView, ID_PD_VIEW_INSTRUCTION_TREE);
    pView->addSeparator();
    for (UINT id : {ID_PD_VIEW_SYMBOL_INFO, ID_PD_VIEW_POU_COMMENTS, ID_PD_VIEW_NETWORK_COMMENTS, ID_PD_BOOKMARKS_SPAN})
        add(pView, id);

    // PLC: the online commands.
    pPlc->addSeparator();
    for (UINT id : {ID_PD_PLC_RUN, ID_PD_PLC_STOP, ID_PD_PLC_CLEAR, ID_PD_PLC_POWER_UP_RESET, ID_PD_PLC_INFORMATION,
                    ID_PD_PLC_PROGRAM_CARTRIDGE, ID_PD_PLC_ERASE_CARTRIDGE, ID_PD_PLC_DB_FROM_RAM, ID_PD_PLC_CLOCK,
                    ID_PD_PLC_COMPARE, ID_PD_PLC_TYPE})
        add(pPlc, id);

    // Debug, then Tools, both before Window.
    QAction* window = nullptr;
    // Found by its text; with no match the pointer stays null and both menus are appended at the
    // end. Debug is inserted before Window first and Tools after it, which gives Debug, Tools,
    // Window.
    for (QAction* a : bar->actions())
        if (a->menu() && a->text().contains(QStringLiteral("Window")))
            window = a;
    QMenu* debug = new QMenu(QStringLiteral("***&Debug"), bar);
    bar->insertMenu(window, debug);
    for (UINT id : {ID_PD_DEBUG_FIRST_SCAN, ID_PD_DEBUG_MULTIPLE_SCANS, ID_PD_DEBUG_PROGRAM_STATUS,
                    ID_PD_DEBUG_CHART_STATUS, ID_PD_DEBUG_PAUSE, ID_PD_DEBUG_EXECUTION_STATUS, ID_PD_DEBUG_SINGLE_READ,
                    ID_PD_DEBUG_WRITE_ALL, ID_PD_DEBUG_FORCE, ID_PD_DEBUG_UNFORCE, ID_PD_DEBUG_UNFORCE_ALL,
                    ID_PD_DEBUG_READ_ALL_FORCED, ID_PD_DEBUG_RUN_MODE_EDIT, ID_PD_DEBUG_ENABLE_OUTPUTS})
        add(debug, id);
    m_pToolsMenu = new QMenu(QStringLiteral("***&Tools"), bar);
    bar->insertMenu(window, m_pToolsMenu);
    for (UINT id : kWizardCommands)
        add(m_pToolsMenu, id);
    m_pToolsMenu->addSeparator();
    for (UINT id :
         {ID_PD_TOOLS_MOTION_PANEL, ID_PD_TOOLS_PID_PANEL, ID_PD_TOOLS_COMMUNICATIONS, ID_PD_TOOLS_DVPC_INTERFACE})
        add(m_pToolsMenu, id);
    m_pToolsMenu->addSeparator();
    add(m_pToolsMenu, ID_PD_TOOLS_CUSTOMIZE);
    add(m_pToolsMenu, ID_PD_TOOLS_OPTIONS);
    RebuildToolsMenu(m_pToolsMenu);
    // The menu is filled once now and again before each pop-up, so changes to the user tools show
    // without a restart. With the menu as context the connection ends when the menu goes.
    QObject::connect(m_pToolsMenu, &QMenu::aboutToShow, m_pToolsMenu, [this] { RebuildToolsMenu(m_pToolsMenu); });

    // Help.
    for (QAction* a : bar->actions())
        if (a->menu() && a->text().contains(QStringLiteral("Help")))
        {
            QMenu* help = a->menu();
            QAction* first = help->actions().isEmpty() ? nullptr : help->actions().front();
            QMenu helpStaging;
            for (UINT id : {ID_PD_CONTEXT_HELP, ID_PD_LIBRARY_HELP, ID_PD_CHECK_VERSION})
                add(&helpStaging, id);
            for (QAction* h : helpStaging.actions())
            {
                // The same move as for the File menu, here in front of the first Help item.
                helpStaging.removeAction(h);
                h->setParent(help);
                help->insertAction(first, h);
            }
        }
    for (QMenu* menu : GetMainWindow()->menuBar()->findChildren<QMenu*>())
        menu->setToolTipsVisible(true);
}

// Can be called any number of times: it removes the user tool items it finds and appends the
// current ones at the end. The other items keep their place.
void CMainFrame::RebuildToolsMenu(QMenu* pTools)
{
    if (!pTools)
        return;
    m_pTools->MarkWizardCommands();
    // One item per registered user tool, nothing stale from the last pop-up.
    for (QAction* a : pTools->actions())
    {
        const UINT id = a->property("zelCmd").toUInt();
        if (id >= ID_PD_USER_TOOL_FIRST && id <= ID_PD_USER_TOOL_LAST)
        {
            pTools->removeAction(a);
            // Deletion waits for the event loop, because this runs while the menu is about to open
            // and the action may still be referred to.
            a->deleteLater();
        }
    }
    if (!m_pUserTools)
        return;
    // Each tool needs its own command id, so tools beyond the reserved id range get no item.
    const int count =
        std::min(m_pUserTools->GetCount(), static_cast<int>(ID_PD_USER_TOOL_LAST - ID_PD_USER_TOOL_FIRST + 1));
    // The separator from an earlier run stays in the menu and is reused, so none pile up. The menu
    // must not be empty here; BuildShellMenus adds its fixed items before the first call.
    if (count > 0 && !pTools->actions().back()->isSeparator())
        pTools->addSeparator();
    for (int i = 0; i < count; ++i)
    {
        auto* a = new QAction(ZelQString(m_pUserTools->GetAt(i).m_strMenuText), pTools);
        pTools->addAction(a);
        // The id carries the index of the tool: the third tool gets ID_PD_USER_TOOL_FIRST + 2. The
        // order of m_pUserTools therefore decides which tool an id stands for.
        WireAction(a, ID_PD_USER_TOOL_FIRST + static_cast<UINT>(i));
    }
}

// The ranges of the table include their last id. The handlers look up state and built commands
// when they run, so commands bound after this call are still recognised.
void CMainFrame::BindCommandRules()
{
    // Every command of the rule table gets its rule; a command the program does not carry out
    // yet stays greyed whatever its rule says.
    for (const PdCommandRule& row : PdCommandRuleTable())
        for (UINT id = row.first; id <= row.last; ++id)
            OnUpdateCommandUI(
                id,
                [this](CCmdUI* pCmdUI)
                {
                    // Handlers of one pass share a single reading, so a pass over many commands
                    // queries the model once.
                    const PdCommandState& state = GetCommandState();
                    PdApplyCommandRule(pCmdUI->m_nID, state, *pCmdUI);
                    PdRule rule{};
                    PdFindCommandRule(pCmdUI->m_nID, rule);
                    if (rule == PdRule::NoStatusNoPreview && IsCommandBuilt(pCmdUI->m_nID))
                        MarkPrintingOffForStatus(pCmdUI->m_nID, state.nProgramStatus || state.nChartStatus);
                    // Has to follow the rule, which may have enabled the command. User tools and
                    // EditModeText commands are exempt: for them the rule alone decides.
                    if (!IsCommandBuilt(pCmdUI->m_nID) && rule != PdRule::UserTool && rule != PdRule::EditModeText)
                        pCmdUI->Enable(FALSE);
                });
}
