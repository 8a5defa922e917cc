// Command and update-UI handler tables and the route of a command.
#include <ui/windows/CCmdTarget.h>

#include <QAction>

// Handlers are kept per command number or number range, and one lookup serves both running a
// command and refreshing its menu or tool bar item. A non-null CCmdUI selects the refresh: the
// handler writes its wishes into it, the setters mark what was touched, and ZelApplyCmdUI copies
// just the marked parts to the action. ZelUpdateCommand enters through the target's OnCmdMsg, so a
// wider route can answer before the item is greyed.
void CCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    m_bEnabled = bOn;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_bCheckChanged = TRUE;
    m_nCheck = nCheck;
}

void CCmdUI::SetText(LPCSTR text)
{
    m_bTextChanged = TRUE;
    m_strText = text ? text : "";
}

void CCmdTarget::OnCommand(UINT nID, CommandHandler handler)
{
    m_commands[nID] = std::move(handler);
}

// Command and update ranges share one list, and the empty handler tells the kinds apart. Where
// ranges overlap, the one registered first wins, whereas a second OnCommand for a number replaces
// the first.
void CCmdTarget::OnCommandRange(UINT nFirst, UINT nLast, RangeHandler handler)
{
    m_ranges.push_back({nFirst, nLast, std::move(handler), nullptr});
}

void CCmdTarget::OnUpdateCommandUI(UINT nID, UpdateHandler handler)
{
    m_updates[nID] = std::move(handler);
}

void CCmdTarget::OnUpdateCommandUIRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI*)> handler)
{
    m_ranges.push_back({nFirst, nLast, nullptr, std::move(handler)});
}

BOOL CCmdTarget::DispatchOwn(UINT nID, CCmdUI* pCmdUI)
{
    if (pCmdUI)
    {
        if (auto it = m_updates.find(nID); it != m_updates.end())
        {
            it->second(pCmdUI);
            return TRUE;
        }
        for (const Range& r : m_ranges)
            if (r.update && nID >= r.first && nID <= r.last)
            {
                r.update(pCmdUI);
                return TRUE;
            }
        // A command handler without an update handler leaves the item enabled.
        BOOL hasCommand = m_commands.count(nID) != 0;
        for (const Range& r : m_ranges)
            hasCommand = hasCommand || (r.command && nID >= r.first && nID <= r.last);
        if (hasCommand)
        {
            pCmdUI->Enable(TRUE);
            return TRUE;
        }
        return FALSE;
    }
    if (auto it = m_commands.find(nID); it != m_commands.end())
    {
        // A copy: the handler may rebind its own command.
        CommandHandler handler = it->second;
        handler();
        return TRUE;
    }
    for (const Range& r : m_ranges)
        if (r.command && nID >= r.first && nID <= r.last)
        {
            // Copied as well, since a handler that registers another range may reallocate m_ranges
            // while it runs.
            RangeHandler handler = r.command;
            handler(nID);
            return TRUE;
        }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    return DispatchOwn(nID, pCmdUI);
}

void ZelUpdateCommand(CCmdTarget* pTarget, CCmdUI* pCmdUI)
{
    if (!pTarget || !pCmdUI)
        return;
    if (!pTarget->OnCmdMsg(pCmdUI->m_nID, pCmdUI))
        pCmdUI->Enable(FALSE);
}

void ZelApplyCmdUI(const CCmdUI& cmdUI, QAction* pAction)
{
    if (!pAction)
        return;
    if (cmdUI.m_bEnableChanged)
        pAction->setEnabled(cmdUI.m_bEnabled);
    if (cmdUI.m_bCheckChanged)
    {
        // Qt shows a check only on a checkable action. Any non-zero state, 2 included, ends up as
        // checked.
        pAction->setCheckable(true);
        pAction->setChecked(cmdUI.m_nCheck != 0);
    }
    if (cmdUI.m_bTextChanged)
        pAction->setText(QString::fromStdString(std::string(cmdUI.m_strText.GetString())));
}
