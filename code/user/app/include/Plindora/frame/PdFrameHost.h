// PdFrameHost: what the main frame's command handlers reach of the frame: its window, the
// program, the output window and tree bar, the command routing, the status bar, the editors'
// documents, the layout of the bars, and the handlers of the other areas.
#pragma once

#include <win/WinTypes.h>

#include <afx/CString.h>

#include <functional>
#include <memory>

class CMDIFrameWnd;
class PdEditCommands;
class PdFileCommands;
class PdGroupBar;
class PdOutputWindow;
class PdPlcCommands;
class PdPlindoraApp;
class PdPreviewView;
class PdToolsCommands;
class PdTree;
class PdUserTools;
class PdViewCommands;
class PdWindowCommands;
class QAction;
class QToolBar;

class PdFrameHost
{
public:
    // The window: the parent of the handlers' dialogs, the target of their messages and routes.
    virtual CMDIFrameWnd& Window() = 0;
    virtual PdPlindoraApp* App() const = 0;
    virtual PdOutputWindow& GetOutputWindow() = 0;
    // The tree bar and the navigation bar (null before the window exists).
    virtual PdTree* GetTreeBar() const = 0;
    virtual PdGroupBar* GetGroupBar() const = 0;
    // The user's own tools of the Tools menu.
    virtual PdUserTools& GetUserTools() = 0;

    // Command routing. A bound command runs guarded: a status it throws is reported to the
    // user. A shell command also counts as built (its rule may enable it).
    virtual void BindCommand(UINT nID, std::function<void()> fn) = 0;
    virtual void BindShellCommand(UINT nID, std::function<void()> fn) = 0;
    virtual void RunCommand(const std::function<void()>& fn) = 0;
    virtual void MarkCommandBuilt(UINT nID) = 0;
    virtual BOOL IsCommandBuilt(UINT nID) const = 0;
    // Makes a menu entry or button of the handler's own run the command and follow its rule.
    virtual void WireCommandAction(QAction* pAction, UINT nID) = 0;
    // Command texts: kind 0 menu text, 1 status prompt, 2 tool tip.
    virtual int GetCommandText(UINT nID, int nKind, CString& text) const = 0;
    virtual void AddCommandText(UINT nID, int nKind, UINT nTextId) = 0;
    // The rules read the model afresh at their next pass.
    virtual void InvalidateCommandState() = 0;

    // Status bar.
    virtual void SetMessageText(UINT nTextId) = 0;
    virtual void SetMessageText(const CString& text) = 0;
    virtual void ShowEditorPanes() = 0;
    virtual void ShowStatusPanes() = 0;
    // The mode and error panes show what the controller answers now.
    virtual void CheckConnectionStatus() = 0;
    virtual void BeginStatusProgress(int lower, int upper, int step) = 0;
    virtual void StepStatusProgress() = 0;
    virtual void SetStatusProgress(int position) = 0;
    virtual void ClearStatusProgress() = 0;

    // Editor documents and the windows that show the project.
    virtual int CommitEditorEdits() = 0;
    virtual void RefreshAll(LPARAM lHint) = 0;
    virtual void RefreshTree() = 0;
    virtual void ShowLog() = 0;
    virtual void UpdateTitle() = 0;
    virtual void EnterStartLayout() = 0;

    // The bars.
    virtual void ResetToolBars() = 0;
    virtual void ResetFrame() = 0;
    virtual void ShowNavigationBar(BOOL bShow) = 0;
    virtual BOOL IsNavigationBarVisible() const = 0;
    virtual int IsCustomToolBarVisible(int nPosition) const = 0;
    virtual void ShowCustomToolBar(int nPosition, BOOL bShow) = 0;
    virtual void UpdateInstructionToolBar() = 0;
    virtual QToolBar* GetCustomToolBar(int nPosition) const = 0;
    virtual int IsToolBarTips() const = 0;
    virtual int IsToolBarCoolLook() const = 0;
    virtual void SetToolBarTips(int bOn) = 0;
    virtual void SetToolBarCoolLook(int bOn) = 0;
    virtual void RebuildToolsMenu() = 0;

    // The navigation bar of a print preview's window.
    virtual std::unique_ptr<PdGroupBar> CreatePreviewGroupBar(PdPreviewView* pPreview) = 0;

    // The handlers of the areas.
    virtual PdFileCommands& File() = 0;
    virtual PdEditCommands& Edit() = 0;
    virtual PdViewCommands& View() = 0;
    virtual PdPlcCommands& Plc() = 0;
    virtual PdToolsCommands& Tools() = 0;
    virtual PdWindowCommands& Windows() = 0;

protected:
    ~PdFrameHost() = default;
};
