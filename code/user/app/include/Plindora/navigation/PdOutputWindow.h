// The output window: the docking bar that lists the events of the model's event log (one
// line each, in the order logged); a double click, Return or Space on a line takes the user
// to the place in the project that the event names.
#pragma once

#include <Eventkeep/Eventkeep.h>
#include <ui/controls/CControls.h>

#include <memory>
#include <vector>

class CMainFrame;
class QDockWidget;

// The bar's list (control 1015).
class PdOutputListCtrl final : public CListBox
{
public:
    explicit PdOutputListCtrl(class PdOutputWindow* pBar) : m_pBar(pBar) {}
    void OnDblClk() override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

protected:
    void PreSubclassWindow() override;

private:
    class PdOutputWindow* m_pBar;
};

class PdOutputWindow final : public CWnd
{
public:
    static constexpr UINT kBarId = 147;
    static constexpr UINT kListId = 1015;

    explicit PdOutputWindow(CMainFrame* pFrame);
    ~PdOutputWindow() override;

    // Creates the bar's window and its list inside `pParent`.
    BOOL CreateBar(QWidget* pParent);
    // Attaches the list (control 1015) when it is not yet attached.
    void InitList();
    void SetDock(QDockWidget* pDock) { m_pDock = pDock; }
    QDockWidget* GetDock() const { return m_pDock; }

    // Shows the bar when hidden, appends every pending event of the log, clears the log and
    // scrolls so that the last line is visible.
    void ShowLog();
    // Empties the list and deletes every event record.
    void Clear();
    // Puts all lines on the clipboard, each followed by CR LF.
    void CopyAll();
    void ApplyFont();
    // Goes to the location of the selected line (the list's double click).
    void GoToSelectedLocation();
    void ShowContextMenu(const CPoint& screenPoint);

    int GetLineCount() const;
    CString GetLine(int nIndex) const;
    const EVENT_PATH_UNION* GetRecord(int nIndex) const;
    PdOutputListCtrl& GetList() { return m_list; }

private:
    void AppendEvents();

    CMainFrame* m_pFrame;
    PdOutputListCtrl m_list;
    std::vector<std::unique_ptr<EVENT_PATH_UNION>> m_records;
    QDockWidget* m_pDock = nullptr;
};
