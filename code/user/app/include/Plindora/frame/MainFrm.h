// CMainFrame: the main window of the program: menus, the toolbars, the docking bars (tree,
// navigation, output), the status bar with its three layouts, the start and project layouts,
// the frame messages, the command rules, and the routing of each area's commands to the
// handler that owns them (file, edit, view, PLC, tools, windows).
#pragma once

#include <Plindora/commands/PdCommandRules.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/frame/PdFrameHost.h>
#include <Plindora/frame/PdEditCommands.h>
#include <Plindora/frame/PdFileCommands.h>
#include <Plindora/frame/PdPlcCommands.h>
#include <Plindora/frame/PdToolsCommands.h>
#include <Plindora/frame/PdViewCommands.h>
#include <Plindora/frame/PdWindowCommands.h>

#include <Ifaceset/object/Pd_ID.h>

#include <ui/windows/CDocView.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

class PdGroupBar;
class PdPlindoraApp;
class PdTree;
class PdUserTools;
class QProgressBar;
class QAction;
class QToolBar;
class QLabel;
class QMdiSubWindow;

class CMainFrame final : public CMDIFrameWnd, public PdFrameHost
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with its bars in the start layout; 0 on success, -1 on failure.
    int OnCreate();

    // The handlers of the areas.
    PdFileCommands& File() override { return *m_pFile; }
    PdEditCommands& Edit() override { return *m_pEdit; }
    PdViewCommands& View() override { return *m_pView; }
    PdPlcCommands& Plc() override { return *m_pPlc; }
    PdToolsCommands& Tools() override { return *m_pTools; }
    PdWindowCommands& Windows() override { return *m_pWindows; }

    // --- What the handlers reach of the frame (PdFrameHost).
    CMDIFrameWnd& Window() override { return *this; }
    PdPlindoraApp* App() const override;
    PdOutputWindow& GetOutputWindow() override { return *m_pOutput; }
    PdTree* GetTreeBar() const override { return m_pTree.get(); }
    // The navigation bar (null before the window exists).
    PdGroupBar* GetGroupBar() const override { return m_pGroupBar.get(); }
    PdUserTools& GetUserTools() override { return *m_pUserTools; }
    std::unique_ptr<PdGroupBar> CreatePreviewGroupBar(PdPreviewView* pPreview) override;

    // Binds a command handler that runs guarded: a status it throws is reported to the user;
    // only internal errors go on to the program's last-resort handler.
    void BindCommand(UINT nID, std::function<void()> fn) override;
    void BindShellCommand(UINT nID, std::function<void()> fn) override;
    // Binds a command that an editor carries out through the main frame (it counts as built).
    void BindEditorCommand(UINT nID, std::function<void()> fn) { BindShellCommand(nID, std::move(fn)); }
    void RunCommand(const std::function<void()>& fn) override;
    void MarkCommandBuilt(UINT nID) override { m_builtCommands.insert(nID); }
    void WireCommandAction(QAction* pAction, UINT nID) override { WireAction(pAction, nID); }
    // Whether the program carries the command out; a command that is not built is greyed
    // with a tool tip that says so. A wizard's command is built once its window is installed.
    BOOL IsCommandBuilt(UINT nID) const override;
    // Commands go to the tree bar first while it has the focus.
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    CFrameWnd* GetActiveFrame() override;

    // Command texts: kind 0 menu text, 1 status prompt, 2 tool tip. 1 when found; otherwise 0
    // and "*********".
    int GetCommandText(UINT nID, int nKind, CString& text) const override;
    void AddCommandText(UINT nID, int nKind, UINT nTextId) override;
    CString GetCommandPrompt(UINT nID) const override;
    CString GetCommandToolTip(UINT nID) const override;
    QIcon GetCommandIcon(UINT nID) const override;
    // The tool tip of a toolbar command, at most 80 characters; empty when it has none.
    CString GetToolTipText(UINT nID) const;
    // Replaces the "***" placeholders of a menu (or menu bar) and its submenus by the texts of
    // the commands; a popup takes the text of the command its placeholder names. In the
    // status chart's menu (bStatusChart) command 33166 takes the text of 33373.
    void TranslateMenu(QWidget* pMenu, BOOL bStatusChart = FALSE) const;
    // Translates the shared menus of the five editor templates (program editor, data block,
    // status chart, symbol table, cross reference; the status chart's with its own texts)
    // and keeps them; a missing menu among the five leaves all of them as they are.
    void TranslateEditorMenus(QMenu* pProgram, QMenu* pDataBlock, QMenu* pStatusChart, QMenu* pSymbolTable,
                              QMenu* pCrossReference);
    // The kept menu of an editor kind (0-4); null before the menus were translated.
    QMenu* GetEditorMenu(int nKind) const
    {
        return nKind >= 0 && nKind < 5 ? m_editorMenus[static_cast<std::size_t>(nKind)] : nullptr;
    }

    // The state every command rule reads, read once per idle pass or menu pop-up.
    const PdCommandState& GetCommandState();
    // Tests replace the model's answers: the source fills the state after the frame read it.
    void SetCommandStateSource(std::function<void(PdCommandState&)> source);
    void InvalidateCommandState() override { m_bStateFresh = FALSE; }

    // Layouts.
    void EnterProjectLayout();
    void EnterStartLayout() override;
    BOOL IsProjectLayout() const { return m_bProjectLayout; }
    void UpdateTitle() override;
    // The frame's title with the project's name (the add-to-title style is always set).
    void OnUpdateFrameTitle(BOOL bAddToTitle);
    // Keeps the editor windows inside the free area (and filling it where they did) when the
    // main window is resized.
    void FollowEditorWindows();
    // The client area that a new editor window may use.
    CRect GetFreeClientRect() const;

    // Editor documents.
    int CommitEditorEdits() override;
    int CommitEditorDocument(int nKind);
    void RefreshAll(LPARAM lHint) override;
    void RefreshTree() override;
    void ShowLog() override;

    // Status bar.
    void FormatConnectionPanes(CString (&texts)[4]);
    void ShowEditorPanes() override;
    void ShowStatusPanes() override;
    void CheckConnectionStatus() override;
    void BeginStatusProgress(int lower, int upper, int step) override;
    void StepStatusProgress() override;
    void SetStatusProgress(int position) override;
    void ClearStatusProgress() override;
    void SetMessageText(UINT nTextId) override;
    void SetMessageText(const CString& text) override;
    CString GetMessageText() const;
    CString GetPaneTextById(UINT nPaneId) const;
    // Sets a pane's text at once (the editors' location and position panes 355 and 356).
    void SetPaneTextById(UINT nPaneId, const CString& text);
    BOOL IsPaneVisible(UINT nPaneId) const;
    // Shows the status prompt of a command in the message pane (id 0 shows nothing); answers
    // the id shown before.
    UINT OnSetMessageString(UINT nID);
    // The status bar's idle and prompt texts of the ids 12220 to 12225 and 57345.
    CString GetMessageString(UINT nID) const;

    // Toolbars and docking bars.
    QToolBar* GetStandardToolBar() const { return m_pToolBar; }
    // Customisable toolbars by position (0 standard, 1 debug, 2 common, 3 instruction).
    QToolBar* GetCustomToolBar(int nPosition) const override;
    int IsCustomToolBarVisible(int nPosition) const override;
    void ShowCustomToolBar(int nPosition, BOOL bShow) override;
    void UpdateInstructionToolBar() override;
    // A toolbar button of a command, routed and ruled like the frame's own (the customisable
    // toolbars make theirs here).
    QAction* CreateToolAction(UINT nID, QToolBar* pBar);
    // Gives a button without a picture or text its command's menu name.
    void LabelPlainButton(QAction* pAction, UINT nID) const;
    int IsToolBarTips() const override { return m_bToolBarTips; }
    int IsToolBarCoolLook() const override { return m_bToolBarCoolLook; }
    void SetToolBarTips(int bOn) override;
    void SetToolBarCoolLook(int bOn) override;
    void ShowNavigationBar(BOOL bShow) override;
    BOOL IsNavigationBarVisible() const override;
    // View > Toolbars > Reset All: the four toolbars shown (the instruction bar not for
    // statement list) in their two rows, tool tips and flat look on. View > Frame > Reset
    // All: that, and the navigation, tree and output bars docked and shown, then Cascade.
    void ResetToolBars() override;
    void ResetFrame() override;
    // The Tools menu takes the user tools as they are now.
    void RebuildToolsMenu() override { RebuildToolsMenu(m_pToolsMenu); }

    // Closing the window: asks to save, stores the placement, then lets the window close.
    void OnClose() override;
    BOOL IsClosing() const { return m_bClosing; }

private:
    void BindCommandRules();
    void BindMessages();
    void BuildMenus(BOOL bFull);
    void BuildShellMenus(QMenu* pView, QMenu* pPlc);
    void BuildRecentFileMenu();
    void RebuildToolsMenu(QMenu* pTools);
    void MarkUnbuiltCommands();
    // The printing commands, greyed while a status runs, say so in their tool tip and prompt;
    // once status has ended they have their own back.
    void MarkPrintingOffForStatus(UINT nID, bool bOff);
    void CreateBars();
    void CreateShellBars();
    void ReadCommandState(PdCommandState& state);

    std::unique_ptr<PdOutputWindow> m_pOutput;
    QToolBar* m_pToolBar = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    QMenu* m_pFileMenu = nullptr;
    std::map<UINT, QLabel*> m_paneById;
    QProgressBar* m_pProgress = nullptr;
    BOOL m_bProjectLayout = FALSE;
    BOOL m_bFirstLayout = TRUE;
    BOOL m_bClosing = FALSE;
    int m_nTransferTotal = 0;
    int m_nTransferCount = 0;
    int m_nProgressLower = 0;
    int m_nProgressUpper = 1;
    int m_nProgressStep = 1;
    int m_nProgressPos = 0;
    UINT m_nLastPrompt = 0;
    std::map<UINT, UINT> m_texts[3];
    std::array<QMenu*, 5> m_editorMenus{}; // owned by their templates

    std::set<UINT> m_builtCommands;
    PdCommandState m_state;
    BOOL m_bStateFresh = FALSE;
    // The editor window last in front, whose place the status bar shows (compared only).
    const QMdiSubWindow* m_pLastActiveEditor = nullptr;
    std::function<void(PdCommandState&)> m_stateSource;
    std::vector<QToolBar*> m_customBars;
    int m_bToolBarTips = 1;
    int m_bToolBarCoolLook = 1;
    std::unique_ptr<QObject> m_pTipFilter;
    QMenu* m_pToolsMenu = nullptr;
    std::unique_ptr<PdTree> m_pTree;
    std::unique_ptr<PdGroupBar> m_pGroupBar;
    std::unique_ptr<PdUserTools> m_pUserTools;

    // The areas' handlers; the tools' control panels go first.
    std::unique_ptr<PdFileCommands> m_pFile;
    std::unique_ptr<PdEditCommands> m_pEdit;
    std::unique_ptr<PdViewCommands> m_pView;
    std::unique_ptr<PdPlcCommands> m_pPlc;
    std::unique_ptr<PdWindowCommands> m_pWindows;
    std::unique_ptr<PdToolsCommands> m_pTools;
};
