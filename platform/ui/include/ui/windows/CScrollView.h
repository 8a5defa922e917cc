// CScrollView: a custom-drawn view larger than its window. It paints through OnDraw in
// logical coordinates (the scroll position already taken off), scrolls with its scroll
// bars, the mouse wheel and ScrollToPosition, and carries the window's text caret.
#pragma once

#include <ui/windows/CDocView.h>

class CZelScrollArea;
class QTimer;

inline constexpr int MM_TEXT = 1;
// The wheel's step for one notch, as the window model counts it.
inline constexpr int WHEEL_DELTA = 120;

class CScrollView : public CView
{
public:
    CScrollView();
    ~CScrollView() override;

    // The size of the whole picture; a page and a line step of zero take a tenth of the
    // total (page) and a hundredth of the page (line), at least one pixel each.
    void SetScrollSizes(int nMapMode, CSize sizeTotal, CSize sizePage = CSize(), CSize sizeLine = CSize());
    CSize GetTotalSize() const { return m_totalSize; }
    // The logical point shown at the window's top left corner.
    CPoint GetScrollPosition() const;
    // Scrolls so that `pt` is at the top left, as far as the picture allows.
    void ScrollToPosition(CPoint pt);
    // Scrolls as little as needed to show the logical rectangle.
    void EnsureVisible(const CRect& rect);

    // Prepares a context for drawing: logical (0, 0) at the picture's origin. Printing views
    // set up their page here as well.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // One wheel turn: `zDelta` in steps of WHEEL_DELTA (positive away from the user), `pt` in
    // window coordinates. The default scrolls three lines per notch (a page with Ctrl held,
    // sideways with Shift held) and answers TRUE when the position changed.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // The position changed (by any means).
    virtual void OnScrolled(CPoint position) {}

    // The text caret: a solid block in window coordinates, hidden after creation; each
    // HideCaret needs a ShowCaret before it shows again. It blinks at the desktop's rate.
    void CreateSolidCaret(int nWidth, int nHeight);
    void DestroyCaret();
    void SetCaretPos(CPoint point);
    CPoint GetCaretPos() const { return m_caretPos; }
    void ShowCaret();
    void HideCaret();
    // Whether the caret is shown now (created, not hidden), whatever the blink phase.
    BOOL IsCaretVisible() const { return m_bCaretCreated && m_nCaretHidden == 0; }

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    friend class CZelScrollArea;
    void UpdateBars();
    void PaintViewport(QWidget* pViewport);
    void RepaintCaret();
    CZelScrollArea* Area() const;

    CSize m_totalSize;
    CSize m_pageSize;
    CSize m_lineSize;
    int m_nMapMode = MM_TEXT;
    BOOL m_bCaretCreated = FALSE;
    int m_nCaretHidden = 1;
    BOOL m_bCaretPhase = TRUE;
    CSize m_caretSize;
    CPoint m_caretPos;
    std::unique_ptr<QTimer> m_pCaretTimer;
};
