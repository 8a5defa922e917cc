// PdChartStatusCtl: chart status, its refresh handshake and the online chart commands.
#include <TableEditors/charts/PdChartStatusCtl.h>

namespace
{
// Hints of the table views.
constexpr int kChartHintRefresh = 0;
constexpr int kChartHintRefit = 19;
// Row flags that block writing and forcing (marked or invalid address), and the forced flag.
constexpr DWORD kChartRowBlocked = CHT_ELEMENT_BLOCKED;
constexpr DWORD kChartRowForced = CHT_ELEMENT_FORCED;
// The row flags whose change the table shows (forcing and its status icons).
constexpr DWORD kChartShownFlags = CHT_ELEMENT_FORCE_MARKS;

// One refresh at a time, across all chart views: a refresh that arrives while one is drawn is
// dropped (its ready answer is still given).
bool g_bChartRefreshRunning = false;
} // namespace

// The executive is bound once, here. With a null pExec it is whatever PdGetChartExec returns at
// this moment, and a later PdSetChartExec does not reach this object.
PdChartStatusCtl::PdChartStatusCtl(IPdChartStatusHost& host, IPdChartExec* pExec)
    : m_host(host), m_exec(pExec != nullptr ? *pExec : PdGetChartExec())
{
}

// Sets both ranges to their widest, 0 to 0xFFFF. As the sent range this works as a marker that
// differs from an ordinary visible range, so the next UpdateStatusRows sends the rows again.
void PdChartStatusCtl::ResetStatusRows()
{
    m_nVisibleFirst = 0;
    m_nVisibleLast = 0xFFFF;
    m_nSentFirst = 0;
    m_nSentLast = 0xFFFF;
}

// Converts grid rows, which count from 1, to chart rows, which count from 0: grid rows 3 to 12
// become 2 to 11. A bound of 0 or less stays at 0 and does not wrap round in the WORD.
void PdChartStatusCtl::ComputeVisibleRows()
{
    int nTop = 0;
    int nBottom = 0;
    m_host.GetVisibleGridRows(nTop, nBottom);
    m_nVisibleFirst = static_cast<WORD>(nTop > 0 ? nTop - 1 : 0);
    m_nVisibleLast = static_cast<WORD>(nBottom > 0 ? nBottom - 1 : 0);
}

// Tells the executive which rows are on screen, but only for the current view, with status on and
// after a real change of range. The visible rows are still recomputed when status is off.
void PdChartStatusCtl::UpdateStatusRows()
{
    if (!m_host.IsCurrentView())
        return;
    ComputeVisibleRows();
    if (!PdGetTableShell().IsChartStatusOn())
        return;
    if (m_nVisibleFirst == m_nSentFirst && m_nVisibleLast == m_nSentLast)
        return;
    // The range is recorded before the call, so a failed call is not repeated at each update. It
    // is sent again once the range changes or RefreshStatusRows resets it.
    m_nSentFirst = m_nVisibleFirst;
    m_nSentLast = m_nVisibleLast;
    m_shown.clear();
    const LONG status =
        m_exec.SetStatusRectangle(m_host.GetStatusWindow(), m_host.GetChartId(), m_nSentFirst, m_nSentLast);
    if (status < 0)
        PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
}

void PdChartStatusCtl::RefreshStatusRows()
{
    if (!PdGetTableShell().IsChartStatusOn())
        return;
    // Resetting the sent range first gets past the check for an unchanged range in
    // UpdateStatusRows.
    ResetStatusRows();
    UpdateStatusRows();
}

// Switches status off if it is on, and otherwise on for the rows now visible. Switching off sends
// the refit hint even when the executive reports an error.
void PdChartStatusCtl::ToggleChartStatus()
{
    IPdTableShell& shell = PdGetTableShell();
    if (shell.IsChartStatusOn())
    {
        const LONG status = m_exec.StatusOff(m_host.GetStatusWindow());
        if (status < 0)
            shell.ReportError(IDS_PD_CHART_FAILED, status);
        m_host.SendHint(kChartHintRefit);
        return;
    }
    // StatusOn already carries the visible range, so it is recorded as sent and UpdateStatusRows
    // does not send the same rows again.
    ComputeVisibleRows();
    m_nSentFirst = m_nVisibleFirst;
    m_nSentLast = m_nVisibleLast;
    m_shown.clear();
    const LONG status = m_exec.StatusOn(m_host.GetStatusWindow(), m_host.GetChartId(), m_nSentFirst, m_nSentLast);
    // On failure the stale mark stays as it was and the controller's mode is not touched.
    if (status < 0)
    {
        shell.ReportError(IDS_PD_CHART_FAILED, status);
        return;
    }
    MarkStale(false);
    // The controller is switched to RUN only when it said it is in STOP: a mode that could not
    // be read is not taken for STOP.
    WORD mode = 0;
    if (m_exec.GetOpMode(mode) >= 0 && mode == 0)
        shell.SendMainFrameCommand(ID_PD_CMD_RUN);
}

// The values on screen are no longer being updated, so they are marked stale and the whole grid is
// drawn again. Clearing m_shown makes the next comparison treat each row as new.
void PdChartStatusCtl::OnStatusLost()
{
    MarkStale(true);
    m_shown.clear();
    m_host.RedrawGrid();
}

// The host is told only when the state really changes, so callers can pass the result of each read
// without causing needless updates.
void PdChartStatusCtl::MarkStale(bool bStale)
{
    if (m_bStale == bStale)
        return;
    m_bStale = bStale;
    m_host.SetValuesStale(bStale);
}

// Reads the rows on screen, compares text and shown flags with the previous pass, and redraws only
// the rows that differ. The new list then replaces the old one.
void PdChartStatusCtl::RedrawChangedRows()
{
    int nTop = 0;
    int nBottom = 0;
    m_host.GetVisibleGridRows(nTop, nBottom);
    // An empty grid or a reversed range ends here, which also keeps the size passed to reserve
    // positive.
    if (nTop <= 0 || nBottom < nTop)
        return;
    std::vector<ShownValue> now;
    now.reserve(static_cast<size_t>(nBottom - nTop + 1));
    CHT_ELEMENT element;
    for (int gridRow = nTop; gridRow <= nBottom; ++gridRow)
    {
        ShownValue value;
        value.row = static_cast<WORD>(gridRow - 1);
        // One element serves all rows, so its text and flags are cleared to keep a row from
        // inheriting those of the row before.
        element.currentText.Empty();
        element.flags = 0;
        // A row that cannot be read keeps an empty text, and is redrawn if it showed something
        // before.
        if (m_exec.GetRow(m_host.GetChartId(), value.row, element, CHT_REFRESH_NO_TREND) >= 0)
        {
            value.text = element.currentText;
            value.flags = element.flags & kChartShownFlags;
        }
        now.push_back(value);
    }
    // Rows are compared with what the same row showed before; a row new on screen is drawn.
    size_t j = 0;
    // Both lists ascend by row, so j only moves forward and one pass is enough. After scrolling
    // from rows 2 to 5 to rows 4 to 7, j skips 2 and 3, rows 4 and 5 are compared, and 6 and 7 are
    // drawn as new.
    for (const ShownValue& value : now)
    {
        while (j < m_shown.size() && m_shown[j].row < value.row)
            ++j;
        const bool bSame = j < m_shown.size() && m_shown[j].row == value.row && m_shown[j].text == value.text &&
                           m_shown[j].flags == value.flags;
        if (bSame)
            continue;
        m_host.RedrawGridRows(value.row + 1, value.row + 1);
        ++m_nRedrawnRows;
    }
    m_shown = std::move(now);
}

// Handles a refresh for the trend view (wParam not 0) or the value view (0): store the status,
// draw what changed, then give the ready answer. The answer comes after the drawing and outside
// the running check, so a dropped refresh is answered as well.
LRESULT PdChartStatusCtl::OnRefresh(WPARAM wParam)
{
    IPdTableShell& shell = PdGetTableShell();
    const bool bTrend = wParam != 0;
    if (!g_bChartRefreshRunning)
    {
        g_bChartRefreshRunning = true;
        // Taken before the store, so that a change of the stale state in this refresh can be
        // recognized below.
        bool bWasStale = m_bStale;
        if (!bTrend && shell.IsChartStatusOn())
        {
            // A failed store leaves the values of the last good read: they are shown as stale,
            // never as current. A refresh that comes after status went off stores nothing.
            MarkStale(m_exec.StoreStatus() < 0);
        }
        // A refresh of the kind the chart is not showing draws nothing, though a value refresh has
        // already stored its status by then.
        const bool bShownAsTrend = shell.GetChartViewType(m_host.GetChartId()) != 0;
        if (bShownAsTrend == bTrend)
        {
            int nTop = 0;
            int nBottom = 0;
            m_host.GetVisibleGridRows(nTop, nBottom);
            // A trend refresh, or values turning stale or current again, redraws everything, and
            // clearing m_shown makes the next value refresh draw each visible row. While the
            // values simply stay stale, nothing is drawn.
            if (bTrend || m_bStale != bWasStale)
            {
                if (nTop > 0 && nBottom >= nTop)
                    m_host.RedrawGridRows(nTop, nBottom);
                m_host.RedrawGrid();
                m_shown.clear();
            }
            else if (!m_bStale)
                RedrawChangedRows();
        }
        g_bChartRefreshRunning = false;
    }
    const LONG status = bTrend ? m_exec.SetTrendReady(1) : m_exec.SetViewReady(1);
    if (status < 0)
        shell.ReportError(IDS_PD_CHART_FAILED, status);
    return 0;
}

// Runs the call and, only if it fails for want of a password, asks for one, authorizes and runs it
// a second time. The call must therefore be repeatable. The outcome tells the caller at which step
// it ended, and a cancelled prompt leaves the status at PD_STATUS_PASSWORD_NEEDED.
template <class Call> PdChartStatusCtl::CallResult PdChartStatusCtl::CallWithPassword(Call call)
{
    CallResult result;
    result.status = call();
    if (result.status >= 0)
        return result;
    if (result.status != PD_STATUS_PASSWORD_NEEDED)
    {
        result.outcome = Outcome::Failed;
        return result;
    }
    IPdTableShell& shell = PdGetTableShell();
    // Declared outside the block because the password record must be gone before the call is
    // repeated, while this status is still needed.
    LONG authorized = 0;
    {
        PdPasswordRecord record;
        if (!shell.AskPassword(record))
        {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        // Created after the prompt, so the wait cursor covers the authorization and not the user's
        // typing.
        PdTableWaitCursor wait;
        authorized = m_exec.Authorize(record.Bytes());
        // The record goes out of scope here and wipes itself.
    }
    if (authorized < 0)
    {
        result.outcome = Outcome::AuthorizeFailed;
        // Replaces the password status, so the caller reports why the authorization failed.
        result.status = authorized;
        return result;
    }
    result.status = call();
    // A second request for a password is not prompted for again and counts as RetryFailed.
    result.outcome = result.status >= 0 ? Outcome::Done : Outcome::RetryFailed;
    return result;
}

// Reads the chart once and marks the values stale or current by the result. It reports no error
// itself: some callers do, while those already handling another error ignore the status.
LONG PdChartStatusCtl::SingleReadMarked()
{
    const LONG status = m_exec.SingleRead(m_host.GetChartId());
    MarkStale(status < 0);
    m_shown.clear();
    return status;
}

void PdChartStatusCtl::OnSingleRead()
{
    PdTableWaitCursor wait;
    // The cell is stored before the executive is called, so the read works on the row as last
    // edited.
    m_host.StoreCell();
    const LONG status = SingleReadMarked();
    if (status < 0)
        PdGetTableShell().ReportError(IDS_PD_CHART_FAILED, status);
    m_host.SendHint(kChartHintRefit);
}

void PdChartStatusCtl::OnWriteAll()
{
    IPdTableShell& shell = PdGetTableShell();
    const bool bStatusOn = shell.IsChartStatusOn() != 0;
    PdTableWaitCursor wait(!bStatusOn);
    m_host.StoreCell();
    const Pd_ID& chart = m_host.GetChartId();
    // Each outcome but Done is followed by a single read, whose own status is ignored so that the
    // original error is the one reported. Cancelling reads as well but shows no message.
    const CallResult result = CallWithPassword([&] { return m_exec.Write(chart); });
    switch (result.outcome)
    {
    case Outcome::Cancelled:
        SingleReadMarked();
        return;
    case Outcome::AuthorizeFailed:
        SingleReadMarked();
        shell.ReportError(IDS_PD_CHART_FAILED, result.status);
        m_host.RedrawGrid();
        return;
    case Outcome::RetryFailed:
    case Outcome::Failed:
        SingleReadMarked();
        shell.ReportError(IDS_PD_CHART_FAILED, result.status);
        return;
    case Outcome::Done:
        break;
    }
    // With status off no refresh will bring the new values, so they are read once here. With
    // status on, OnRefresh delivers them.
    if (!bStatusOn)
    {
        const LONG status = SingleReadMarked();
        if (status < 0)
        {
            shell.ReportError(IDS_PD_CHART_FAILED, status);
            return;
        }
    }
    m_host.RedrawGrid();
    m_host.SendHint(kChartHintRefit);
}

// Forces the selected rows one at a time, each with its own password round. A cancelled prompt
// skips only that row, so the next one may ask again. A failed authorization or retry ends the
// command, and any other failure ends the loop but still reaches the closing redraw.
void PdChartStatusCtl::OnForce()
{
    IPdTableShell& shell = PdGetTableShell();
    m_host.StoreCell();
    WORD nFirst = 0;
    WORD nLast = 0;
    if (!m_host.GetSelectedRows(nFirst, nLast))
        return;
    PdTableWaitCursor wait;
    const Pd_ID& chart = m_host.GetChartId();
    bool bAllDone = true;
    // The counter is an int because a WORD could not pass an nLast of 0xFFFF: it would wrap to 0
    // and the loop would not end.
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
    {
        const WORD row = static_cast<WORD>(nRow);
        const CallResult result = CallWithPassword([&] { return m_exec.Force(chart, row); });
        if (result.outcome == Outcome::Done)
            continue;
        // One cancelled or failed row is enough to skip the closing read. The failures that reach
        // the code after the loop have already made their own.
        bAllDone = false;
        if (result.outcome == Outcome::Cancelled)
            continue;
        if (result.outcome == Outcome::AuthorizeFailed)
        {
            shell.ReportError(IDS_PD_CHART_FAILED, result.status);
            m_host.SendHint(kChartHintRefresh);
            return;
        }
        SingleReadMarked();
        shell.ReportError(IDS_PD_CHART_FAILED, result.status);
        if (result.outcome == Outcome::RetryFailed)
        {
            m_host.RedrawGrid();
            m_host.SendHint(kChartHintRefresh);
            return;
        }
        break;
    }
    if (bAllDone && !shell.IsChartStatusOn())
    {
        const LONG status = SingleReadMarked();
        if (status < 0)
            shell.ReportError(IDS_PD_CHART_FAILED, status);
    }
    m_host.SendHint(kChartHintRefresh);
    m_host.RedrawGrid();
}

// Works row by row like OnForce, but the closing read depends only on status being off, so it also
// follows cancelled rows and a plain failure.
void PdChartStatusCtl::OnUnforce()
{
    IPdTableShell& shell = PdGetTableShell();
    m_host.StoreCell();
    WORD nFirst = 0;
    WORD nLast = 0;
    if (!m_host.GetSelectedRows(nFirst, nLast))
        return;
    PdTableWaitCursor wait;
    const Pd_ID& chart = m_host.GetChartId();
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
    {
        const WORD row = static_cast<WORD>(nRow);
        const CallResult result = CallWithPassword([&] { return m_exec.Unforce(chart, row); });
        if (result.outcome == Outcome::Done || result.outcome == Outcome::Cancelled)
            continue;
        // The error is reported before the outcome decides between leaving at once and breaking
        // out to the read below.
        shell.ReportError(IDS_PD_CHART_FAILED, result.status);
        m_host.SendHint(kChartHintRefresh);
        if (result.outcome == Outcome::AuthorizeFailed || result.outcome == Outcome::RetryFailed)
            return;
        break;
    }
    if (!shell.IsChartStatusOn())
    {
        const LONG status = SingleReadMarked();
        if (status < 0)
            shell.ReportError(IDS_PD_CHART_FAILED, status);
    }
    m_host.SendHint(kChartHintRefresh);
    m_host.RedrawGrid();
}

void PdChartStatusCtl::OnUnforceAll()
{
    IPdTableShell& shell = PdGetTableShell();
    m_host.StoreCell();
    PdTableWaitCursor wait;
    const CallResult result = CallWithPassword([&] { return m_exec.UnforceAll(); });
    // A cancelled prompt is treated like success here, so the values are still read and refreshed,
    // with no message.
    if (result.outcome != Outcome::Done && result.outcome != Outcome::Cancelled)
    {
        shell.ReportError(IDS_PD_EDITOR_FAILED, result.status);
        m_host.SendHint(kChartHintRefresh);
        return;
    }
    if (!shell.IsChartStatusOn())
    {
        const LONG status = SingleReadMarked();
        if (status < 0)
            shell.ReportError(IDS_PD_EDITOR_FAILED, status);
    }
    m_host.SendHint(kChartHintRefresh);
}

// Needs no password round, so the executive is called directly. Each way out sends the refit hint.
// With status off, a single read must succeed before the trend row heights are considered.
void PdChartStatusCtl::OnReadAllForced()
{
    IPdTableShell& shell = PdGetTableShell();
    m_host.RedrawGrid();
    const bool bStatusOn = shell.IsChartStatusOn() != 0;
    PdTableWaitCursor wait(!bStatusOn);
    m_host.StoreCell();
    const Pd_ID& chart = m_host.GetChartId();
    LONG status = m_exec.ReadAllForced(chart);
    if (status < 0)
    {
        shell.ReportError(IDS_PD_CHART_FAILED, status);
        m_host.SendHint(kChartHintRefit);
        return;
    }
    if (!bStatusOn)
    {
        status = SingleReadMarked();
        if (status < 0)
        {
            shell.ReportError(IDS_PD_EDITOR_FAILED, status);
            m_host.SendHint(kChartHintRefit);
            return;
        }
    }
    m_host.SendHint(kChartHintRefit);
    m_host.StoreCell();
    // Only a chart shown as a trend has its row heights applied again, and this comes after the
    // refit hint.
    if (shell.GetChartViewType(chart) != 0)
        m_host.ApplyTrendRowHeights();
}

// With status on the values are refreshed anyway, so a single read is offered only while it is off
// and the trend is not paused.
bool PdChartStatusCtl::CanSingleRead()
{
    IPdTableShell& shell = PdGetTableShell();
    return !shell.IsChartStatusOn() && !shell.IsTrendPaused();
}

// nRow is a chart row counted from 0. A row that cannot be read counts as not writable.
bool PdChartStatusCtl::CanWriteRow(WORD nRow)
{
    if (PdGetTableShell().IsTrendPaused())
        return false;
    CHT_ELEMENT element;
    if (m_exec.GetRow(m_host.GetChartId(), nRow, element, CHT_REFRESH_NO_TREND) < 0)
        return false;
    return (element.flags & kChartRowBlocked) == 0;
}

// All selected rows must qualify. With rows 2 to 4 selected and row 3 blocked, the answer is false
// for the whole selection. No selection also gives false.
bool PdChartStatusCtl::CanForce()
{
    if (PdGetTableShell().IsTrendPaused())
        return false;
    WORD nFirst = 0;
    WORD nLast = 0;
    if (!m_host.GetSelectedRows(nFirst, nLast))
        return false;
    const Pd_ID& chart = m_host.GetChartId();
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
    {
        const WORD row = static_cast<WORD>(nRow);
        int possible = 0;
        // A failed query counts as not possible, and possible starts at 0 for each row so that no
        // earlier answer carries over.
        if (m_exec.CanForceUnforce(chart, row, possible) < 0 || !possible)
            return false;
        CHT_ELEMENT element;
        if (m_exec.GetRow(chart, row, element, CHT_REFRESH_NO_TREND) < 0 || (element.flags & kChartRowBlocked) != 0)
            return false;
    }
    return true;
}

// Each selected row must be readable and carry the forced flag, so one unforced row rules out the
// selection. The blocked flags are not looked at, unlike in CanForce, so a forced row can be
// released even when it is blocked.
bool PdChartStatusCtl::CanUnforce()
{
    if (PdGetTableShell().IsTrendPaused())
        return false;
    WORD nFirst = 0;
    WORD nLast = 0;
    if (!m_host.GetSelectedRows(nFirst, nLast))
        return false;
    const Pd_ID& chart = m_host.GetChartId();
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
    {
        const WORD row = static_cast<WORD>(nRow);
        CHT_ELEMENT element;
        if (m_exec.GetRow(chart, row, element, CHT_REFRESH_NO_TREND) < 0 || (element.flags & kChartRowForced) == 0)
            return false;
    }
    return true;
}
