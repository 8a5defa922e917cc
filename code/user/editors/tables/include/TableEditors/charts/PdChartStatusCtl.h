// PdChartStatusCtl: the online side of a status chart view: switching chart status on and
// off, telling the status loop which rows are on screen, taking the refresh messages of the
// status loop (0xA009) and the trend thread (0xA011) with their ready handshake, and the
// commands Single Read, Write All, Force, Unforce, Unforce All and Read All Forced with the
// controller-password retry. The view owns one and answers its host questions; the class
// itself knows no window system, so it runs against fakes in the tests.
#pragma once

#include <TableEditors/charts/PdChartExec.h>
#include <TableEditors/shell/PdTableShell.h>

#include <vector>

inline constexpr UINT WM_PD_CHART_REFRESH = 0xA009;
inline constexpr UINT WM_PD_TREND_REFRESH = 0xA011;
inline constexpr UINT ID_PD_CMD_RUN = 33132;

// What the controller asks of the view that owns it.
class IPdChartStatusHost
{
public:
    virtual ~IPdChartStatusHost() = default;
    virtual HWND GetStatusWindow() = 0;
    virtual const Pd_ID& GetChartId() = 0;
    // Whether the view is the current view of its tab manager.
    virtual bool IsCurrentView() = 0;
    // The first and last grid rows on screen (from 1); last 0 when no row shows.
    virtual void GetVisibleGridRows(int& nTop, int& nBottom) = 0;
    // Repaints grid rows (from 1) with all their columns.
    virtual void RedrawGridRows(int nFrom, int nTo) = 0;
    virtual void RedrawGrid() = 0;
    virtual void SendHint(int nHint) = 0;
    // Stores the value being typed into a cell.
    virtual void StoreCell() = 0;
    // The selected model rows (from 0); false without a selection.
    virtual bool GetSelectedRows(WORD& nFirst, WORD& nLast) = 0;
    virtual void ApplyTrendRowHeights() = 0;
    // The current values on screen are (no longer) those of the controller.
    virtual void SetValuesStale(bool bStale) = 0;
};

class PdChartStatusCtl
{
public:
    explicit PdChartStatusCtl(IPdChartStatusHost& host, IPdChartExec* pExec = nullptr);

    // Sets all four rows to: first 0, last 0xFFFF.
    void ResetStatusRows();
    // Computes the rows on screen and, while chart status runs and they changed, tells the
    // status loop.
    void UpdateStatusRows();
    void RefreshStatusRows();
    // Switches chart status on or off (the view's OnStartStatus).
    void ToggleChartStatus();
    // The handler of 0xA009 (wParam 0) and 0xA011 (wParam 1).
    LRESULT OnRefresh(WPARAM wParam);

    // The online commands.
    void OnSingleRead();
    // Status stopped because the controller does not answer: the rows keep the last values
    // read, shown as not current until status or a read brings current ones.
    void OnStatusLost();
    void OnWriteAll();
    void OnForce();
    void OnUnforce();
    void OnUnforceAll();
    void OnReadAllForced();

    // Update rules of the online commands.
    bool CanSingleRead();
    bool CanForce();
    bool CanUnforce();
    bool CanWriteRow(WORD nRow);

    bool AreValuesStale() const { return m_bStale; }
    WORD GetVisibleFirst() const { return m_nVisibleFirst; }
    WORD GetVisibleLast() const { return m_nVisibleLast; }
    WORD GetSentFirst() const { return m_nSentFirst; }
    WORD GetSentLast() const { return m_nSentLast; }
    // How many refreshes redrew rows because a value had changed, and how many rows.
    int GetRedrawnRowCount() const { return m_nRedrawnRows; }

private:
    enum class Outcome
    {
        Done,
        Cancelled,
        AuthorizeFailed,
        RetryFailed,
        Failed,
    };
    struct CallResult
    {
        Outcome outcome = Outcome::Done;
        LONG status = 0;
    };
    template <class Call> CallResult CallWithPassword(Call call);

    LONG SingleReadMarked();
    void ComputeVisibleRows();
    void MarkStale(bool bStale);
    // Reads the current value of each row on screen and redraws the rows whose value or
    // forcing changed since the last refresh.
    void RedrawChangedRows();

    IPdChartStatusHost& m_host;
    IPdChartExec& m_exec;
    WORD m_nVisibleFirst = 0;
    WORD m_nVisibleLast = 0xFFFF;
    WORD m_nSentFirst = 0;
    WORD m_nSentLast = 0xFFFF;
    bool m_bStale = false;
    int m_nRedrawnRows = 0;
    // What each row on screen showed after the last refresh (value text and row flags).
    struct ShownValue
    {
        WORD row = 0;
        CString text;
        DWORD flags = 0;
    };
    std::vector<ShownValue> m_shown;
};
