// PENetNumberCtrl: the bar that starts every network ("Network 5"): its label, marks of an
// invalid network, the selection background, clicks that select networks, and the network's
// bookmark handed to the gutter.
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <ui/windows/CWnd.h>

inline constexpr UINT IDS_PE_NETWORK_INVALID = 10917;

class PENetNumberCtrl final : public CWnd, public PENetworkCtrl
{
public:
    PENetNumberCtrl();
    ~PENetNumberCtrl() override;

    CWnd* GetHostWnd() override { return GetParent(); }
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID id, int nRow, int nNetwork) override;
    void Destroy() override { DestroyWindow(); }
    void Repaint() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    int GetHeight(BOOL bFlag) override;
    RECT* GetCursorRect(RECT* pOut) override;
    void Draw(CDC* pDC) override;
    int PrintRows(CDC* pDC, int nFirst, int nLast) override;
    int GetPrintRowCount() override { return 1; }
    int GetPrintRowHeight(CDC*, int) override { return 0; }
    int GetPrintHeight(CDC*) override { return GetHeight(TRUE); }
    void ShowBookmark(int y) override;
    // Whether the last ShowBookmark found a bookmark.
    BOOL HasBookmark() const { return m_bBookmark; }

    void OnDraw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

    // The label's text and named colour for the network's state.
    CString GetLabelText();
    int GetLabelColor(BOOL bPrinting);

private:
    void DrawLabel(CDC* pDC, const CRect& rect, BOOL bPrinting);
    // Whether the network is valid; a failure is reported, or kept for after the paint.
    int IsValid();
    BOOL m_bBookmark = FALSE;
    BOOL m_bPainting = FALSE;
    LONG m_nPaintFailure = 0;
    // The failure last reported from a paint: repaints do not report it again.
    LONG m_nShownPaintFailure = 0;
};
