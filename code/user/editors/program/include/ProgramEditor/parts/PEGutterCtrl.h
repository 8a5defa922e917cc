// PEGutterCtrl: the strip at the left edge of the program editor: bookmarks and error marks
// handed to it by the parts, the lock of a protected POU, the ladder's left power rail, and
// clicks and drags that select whole networks (dragging beyond its ends scrolls the view).
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <ui/windows/CWnd.h>

#include <array>
#include <vector>

inline constexpr int PE_GUTTER_WIDTH = 21;
inline constexpr UINT IDS_PE_PROTECTED_TIP = 10935;

class PEGutterCtrl final : public CWnd, public PEBaseCtrl
{
public:
    PEGutterCtrl();
    ~PEGutterCtrl() override;

    CWnd* GetHostWnd() override { return GetParent(); }
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID id, int nRow, int nNetwork) override;
    void Destroy() override { DestroyWindow(); }
    void Repaint() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    void ClearMarks() override;
    void AddBookmarkMark(int y) override;
    void ClearErrorMarks(int nRow) override;
    void ClearLineBookmarks(int nRow) override;
    void AddErrorMark(int nRow, int y, int nLineHeight) override;
    void AddLineBookmark(int nRow, int y) override;
    void Draw(CDC* pDC) override;

    void SetPrintExtent(int nTop, int nBottom)
    {
        m_nPrintTop = nTop;
        m_nPrintBottom = nBottom;
    }
    const std::vector<int>& GetBookmarkMarks() const { return m_bookmarkMarks; }
    const std::vector<int>& GetErrorMarks(int nRow) const { return m_errorMarks[static_cast<size_t>(nRow)]; }
    const std::vector<int>& GetLineBookmarks(int nRow) const { return m_lineBookmarks[static_cast<size_t>(nRow)]; }
    // Whether the left power rail is drawn (ladder, not a data block, scrolled to the left).
    BOOL ShowsPowerRail();

    void OnDraw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    const QCursor* OnSetCursor(CPoint point) override;

private:
    void DrawMarks(CDC* pDC);
    BOOL IsProtected() const { return (m_pouId.protection & 0xF00) != 0; }

    std::vector<int> m_bookmarkMarks;
    std::array<std::vector<int>, PE_PART_ROWS> m_errorMarks;
    std::array<std::vector<int>, PE_PART_ROWS> m_lineBookmarks;
    int m_nErrorMarkHeight = 0;
    int m_nPrintTop = 0;
    int m_nPrintBottom = 0;
    CPoint m_lastMouse;
    BOOL m_bCapturing = FALSE;
};
