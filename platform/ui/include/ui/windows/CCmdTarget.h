// CCmdTarget and CCmdUI: command handlers and update-UI handlers bound by command id, and the
// routing of a command along a chain of targets.
#pragma once

#include <ui/windows/UiTypes.h>

#include <functional>
#include <map>
#include <vector>

class QAction;

// What an update-UI handler sets for one command: enabled, check state and text. The user
// interface item (menu entry or toolbar button) takes what was set; the rest stays as it was.
class CCmdUI
{
public:
    explicit CCmdUI(UINT nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(LPCSTR text);

    UINT m_nID;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bCheckChanged = FALSE;
    int m_nCheck = 0;
    BOOL m_bTextChanged = FALSE;
    CString m_strText;
};

// A target of commands. Handlers are bound once, in the target's constructor or set-up, by
// command id (or id range); OnCmdMsg looks in the own tables and then routes further.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    using CommandHandler = std::function<void()>;
    using RangeHandler = std::function<void(UINT)>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    void OnCommand(UINT nID, CommandHandler handler);
    void OnCommandRange(UINT nFirst, UINT nLast, RangeHandler handler);
    void OnUpdateCommandUI(UINT nID, UpdateHandler handler);
    void OnUpdateCommandUIRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI*)> handler);

    // Runs the command (pCmdUI null) or its update handler (pCmdUI set) when this target, or a
    // target it routes to, has one; answers whether one was found.
    virtual BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI);

protected:
    // Only this target's own tables.
    BOOL DispatchOwn(UINT nID, CCmdUI* pCmdUI);

private:
    struct Range
    {
        UINT first;
        UINT last;
        RangeHandler command;
        UpdateHandler update;
    };
    std::map<UINT, CommandHandler> m_commands;
    std::map<UINT, UpdateHandler> m_updates;
    std::vector<Range> m_ranges;
};

// Runs the update handler of a command along the route from `pTarget`; a command without an
// update handler is enabled when a command handler exists for it and disabled otherwise.
void ZelUpdateCommand(CCmdTarget* pTarget, CCmdUI* pCmdUI);
// Applies what an update handler set to a menu or toolbar action.
void ZelApplyCmdUI(const CCmdUI& cmdUI, QAction* pAction);
