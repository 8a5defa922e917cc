// PECodeListingCtrl: the code part of a network shown as the network's statement-list lines,
// read only, for the code kinds whose own control is not registered with the view.
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <ui/windows/CWnd.h>

#include <algorithm>
#include <vector>

// Answers the part interface from a plain list of text lines and one caret row, and overrides none
// of the undo, clipboard or selection operations. The row count comes straight from that list, so
// filling it has to come before layout or printing asks for rows.
class PECodeListingCtrl final : public CWnd, public PECodeBaseCtrl
{
public:
    explicit PECodeListingCtrl(int nKind);
    ~PECodeListingCtrl() override;

    CWnd* GetHostWnd() override { return GetParent(); }
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID id, int nRow, int nNetwork) override;
    void Destroy() override { DestroyWindow(); }
    void Reload() override;
    void Repaint() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    int GetHeight(BOOL bFlag) override;
    int GetWidth() override;
    RECT* GetCursorRect(RECT* pOut) override;
    int GetRowCount() override { return static_cast<int>(m_lines.size()); }
    void GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength) override;
    void SetCursorLocation(int nRow, int nColumn, int nLength) override;
    RECT* ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int nLength) override;
    BOOL HitTestLocation(int nNetwork, int x, int y, int* pRow, int* pColumn) override;
    BOOL PlaceCursor(int x, int y) override;
    BOOL HasProgramStatus() override { return TRUE; }
    void Draw(CDC* pDC) override;
    int PrintRows(CDC* pDC, int nFirst, int nLast) override;
    // An empty list still prints one row: 0 lines give max(0, 1) = 1, while 7 lines give 7.
    // PrintRows can therefore be asked for row 0 with no line behind it.
    int GetPrintRowCount() override { return std::max(GetRowCount(), 1); }
    int GetPrintRowHeight(CDC*, int) override { return LineHeight(); }
    // Measures by a run of PrintRows without a device context, so PrintRows must accept null and
    // return the height; pDC goes unused.
    int GetPrintHeight(CDC* pDC) override { return PrintRows(nullptr, 0, GetPrintRowCount() - 1); }

    void OnDraw(CDC* pDC) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    int LineHeight() const;
    void SendToHost(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    std::vector<CString> m_lines;
    // Starts at 0 even while m_lines is empty, so compare it with GetRowCount() before using it as
    // an index.
    int m_nCaretRow = 0;
};
