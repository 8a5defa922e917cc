// CZelTabWnd and CZelTabBeam: the tab window that the editor windows stand on. The window
// holds one pane (a view) per tab over its client area and a band along its bottom edge: the
// tab strip on the left, a splitter handle, and the horizontal scroll bar of the active pane on
// the right. The strip draws the tabs with per-tab face colours and two fonts (the active tab's
// and the others'), scrolls them with four buttons (first, previous, next, last) and reports
// clicks to its window; what a click does is the window's (and its owner's) business.
#pragma once

#include <ui/windows/CWnd.h>

class QScrollBar;
class CZelTabWnd;

// One tab of the strip.
struct CZelTab
{
    CString label;
    int width = 0;          // pixels, without the margins
    CWnd* pWnd = nullptr;   // the pane (not owned)
    void* pExtra = nullptr; // the owner's object (not owned)
    void* hMenu = nullptr;  // the owner's menu of the pane (not owned)
    COLORREF faceColor = RGB(192, 192, 192);
    COLORREF activeFaceColor = RGB(255, 255, 255);
    BOOL bOwnFace = FALSE;
    BOOL bOwnActiveFace = FALSE;
};

class CZelTabBeam : public CWnd
{
public:
    CZelTabBeam();
    ~CZelTabBeam() override;

    int GetCount() const { return static_cast<int>(m_tabs.size()); }
    CZelTab& GetTab(int nIndex) { return m_tabs[static_cast<std::size_t>(nIndex)]; }
    const CZelTab& GetTab(int nIndex) const { return m_tabs[static_cast<std::size_t>(nIndex)]; }
    // Inserts the tab as it stands (the owner has computed its width); keeps the active tab.
    void InsertTabRecord(int nIndex, const CZelTab& tab);
    void RemoveTab(int nIndex);
    int FindTab(const CWnd* pWnd) const;
    int GetActiveIndex() const { return m_nActive; }
    void SetActiveIndex(int nIndex);
    int GetFirstVisible() const { return m_nFirstVisible; }
    void SetFirstVisible(int nIndex);
    // Scrolls the strip so that the tab is fully shown.
    void EnsureVisible(int nIndex);

    // Where the tabs are: left of the first tab (after the scroll buttons) and each tab's box.
    int GetLeftOffset() const { return m_nLeftOffset; }
    CRect GetTabRect(int nIndex) const;
    // The tab under a point: its index, -1 over no tab, -2 over the scroll buttons.
    int HitTest(CPoint point) const;
    // The last tab that fits wholly from the first visible one (overridable rule).
    virtual int CalcLastVisibleTab() const;

    int m_nMargin = 6;       // pixels on each side of a label
    int m_nHeight = 17;      // the strip's height
    int m_nButtonWidth = 17; // each of the four scroll buttons
    COLORREF m_activeTextColor = RGB(0, 0, 0);
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_faceColor = RGB(192, 192, 192);
    COLORREF m_activeFaceColor = RGB(255, 255, 255);

    void SetTabWnd(CZelTabWnd* pWnd) { m_pTabWnd = pWnd; }
    CZelTabWnd* GetTabWnd() const { return m_pTabWnd; }

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

protected:
    // The fonts tabs are drawn in (null: the widget's own).
    virtual CFont* GetDrawFont(BOOL bActive) const { return nullptr; }

private:
    std::vector<CZelTab> m_tabs;
    int m_nActive = -1;
    int m_nFirstVisible = 0;
    int m_nLeftOffset = 4 * 17;
    CZelTabWnd* m_pTabWnd = nullptr;
};

class CZelTabWnd : public CWnd
{
public:
    // The window takes the strip (a derived strip of the owner's kind).
    explicit CZelTabWnd(std::unique_ptr<CZelTabBeam> pBeam);
    ~CZelTabWnd() override;

    BOOL CreateTabWnd(QWidget* pParent, const CRect& rect, UINT nID);
    CZelTabBeam& GetBeam() const { return *m_pBeam; }
    // The widget the panes are children of.
    QWidget* GetPaneParent() const { return GetWidget(); }
    QScrollBar* GetHorzScrollBar() const { return m_pHScroll; }

    int GetTabCount() const { return m_pBeam->GetCount(); }
    CWnd* GetPane(int nIndex) const;
    CWnd* GetActivePane() const { return m_pActivePane; }
    void SetActivePane(CWnd* pPane) { m_pActivePane = pPane; }
    // Removes the tab (the pane is left to its owner, hidden).
    void RemoveTab(int nIndex);

    // The band: strip height plus the two borders; the strip's share of the band's width.
    int GetBandHeight() const { return m_pBeam->m_nHeight + 2 * m_nBorder; }
    int GetStripWidth() const { return m_nStripWidth; }
    void SetStripWidth(int nWidth);

    // The grid kit's primitives the owner builds its switching from.
    // Whether a switch to the tab may happen (the kit's rule: always).
    virtual BOOL CanSwitchTab(int nIndex) { return TRUE; }
    // The user chose a tab on the strip. The default shows its pane.
    virtual BOOL OnTabSelected(int nIndex);
    // Right button and context menu on the strip (point in screen coordinates).
    virtual void OnTabRButtonDown(int nIndex) {}
    virtual void OnTabContextMenu(CPoint point) {}
    virtual void OnTabDblClk(int nIndex) {}
    // Shows the pane of a tab over the client area and ties the scroll bar to it.
    void ShowPane(int nIndex);
    void AttachScrollBars(CWnd* pPane);
    void DetachScrollBars(CWnd* pPane);
    // Places the panes, the strip, the splitter and the scroll bar.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    CRect GetPaneRect() const;

    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    const QCursor* OnSetCursor(CPoint point) override;

protected:
    int m_nBorder = 1;
    int m_nSplitterWidth = 5;

private:
    CRect SplitterRect() const;
    std::unique_ptr<CZelTabBeam> m_pBeam;
    QScrollBar* m_pHScroll = nullptr; // owned by the widget
    CWnd* m_pActivePane = nullptr;
    CWnd* m_pScrollPane = nullptr;
    int m_nStripWidth = 300;
    BOOL m_bSplitting = FALSE;
};
