// PECodeTextCtrl and PESTLCtrl: the statement-list network control, a part of the program
// editor's network rows. It is a text view in the host's scrolling whose edit model (PEEdit)
// reads and writes the network's lines through the executive, paints them in the program
// editor's colours with wavy underlines, reports faulty lines and bookmarks to the gutter,
// has a changed line formatted when the caret leaves it, and prints with wrapping.
#pragma once

#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/stl/PEController.h>
#include <ProgramEditor/stl/PEEdit.h>

#include <ui/controls/CZelTextView.h>

#include <memory>

// Where the control starts in the host view: right of the gutter.
inline constexpr int PE_TEXT_LEFT = 21;

class PECodeTextCtrl : public CZelTextView, public PECodeBaseCtrl
{
public:
    PECodeTextCtrl();
    ~PECodeTextCtrl() override;

    // The edit model, made on the first request.
    PEEdit* GetEditModel();
    PEController* GetPEController() const;
    PECodeTextBlockBuffer* GetTextBuffer();

    // The part-control interface.
    void SetPouId(Pd_ID id) override;
    void SetNetwork(short nNetwork) override;
    CWnd* GetHostWnd() override;
    void SetActive(BOOL bActive) override;
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID id, int nRow, int nNetwork) override;
    void Destroy() override;
    void Reload() override;
    void Repaint() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    int GetHeight(BOOL bFlag) override;
    int GetWidth() override;
    RECT* GetCursorRect(RECT* pOut) override;
    POINT* GetCursorPoint(POINT* pOut) override;
    BOOL PlaceCursor(int x, int y) override;
    int GetRowCount() override;
    BOOL CanCut() override;
    BOOL CanCopy() override;
    BOOL CanPaste() override;
    BOOL CanDelete() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;
    int QueryExtension() override;
    void NotifyExtension2(int a, int b, int c, int d) override;
    void ClearSelection() override;
    int PrintRows(CDC* pDC, int nFirst, int nLast) override;
    int GetPrintRowCount() override;
    int GetPrintRowHeight(CDC* pDC, int nRow) override;
    int GetPrintHeight(CDC* pDC) override;
    void InsertInstruction(int nItemKind, int nItemId) override;
    BOOL GetSelectedText(CString* pOut) override;
    void GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength) override;
    void SetCursorLocation(int nRow, int nColumn, int nLength) override;
    RECT* ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int nLength) override;
    BOOL HitTestLocation(int nNetwork, int x, int y, int* pRow, int* pColumn) override;
    BOOL HasProgramStatus() override { return TRUE; }
    int UpdateStatusBar() override;
    void GetPositionText(CString* pOut) override;

    // Formats the line the caret left (or, with force, the current one) when it changed.
    void CheckLine(int nLine, BOOL bForce);
    int GetCurrentLine() const { return currentLine; }
    void SetCurrentLine(int nLine) { currentLine = nLine; }
    // The top of the part in the host view (SetPosition keeps it for the gutter marks).
    int GetPartTop() const { return partTop; }

    // The window's key handling: a key that changes the line count lays the view out.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

protected:
    void DrawMargin(CDC* pDC, int nFirst, int nLast, const CRect& client) override;
    BOOL IsWholeSelected() const override { return m_bSelected; }
    COLORREF GetFillColor() const override;
    // Rebuilds the colour table from the program editor's colour set.
    void ApplyColors();

private:
    std::unique_ptr<PEEdit> editModel;
    int currentLine = 0;
    BOOL gutterMarks = FALSE;
    int partTop = 0;
    int m_nLinesAtKeyDown = 0;
};

class PESTLCtrl final : public PECodeTextCtrl
{
public:
    PESTLCtrl() { SetKind(PE_PART_STL); }
};
