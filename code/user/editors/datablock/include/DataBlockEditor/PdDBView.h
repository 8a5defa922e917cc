// PdDBView: the view of one data block page, one per tab of the data block editor. The text
// lives in the project model: the view is a text view whose edit model (DBEdit) reads and
// writes the page's lines through the executive, paints them in the data block's colours with
// a gutter of bookmarks and faulty lines, has a line formatted when the caret leaves it after
// a change, and prints the page with wrapping.
#pragma once

#include <DataBlockEditor/DBController.h>
#include <DataBlockEditor/DBEdit.h>

#include <Ifaceset/object/Pd_ID.h>
#include <ExecgateInterfaces/EditRecords.h>
#include <PrintView/PdView.h>
#include <ui/controls/CZelTextView.h>

#include <memory>
#include <vector>

// Width of the gutter left of the text.
inline constexpr int DB_GUTTER_WIDTH = 21;

class PdDBView : public CZelTextView, public PdView
{
public:
    PdDBView();
    ~PdDBView() override;

    void SetDBId(const Pd_ID& id);
    Pd_ID GetDBId() const { return m_Id; }
    int GetLineCount();
    BOOL GetCaretPosition(int& nLine, int& nColumn) const;
    BOOL GoToPosition(int nLine, int nColumn, int nLength);
    // A text location (kind 4) of the find functions; other kinds are ignored.
    void GoToLocation(const EDT_PATH& path);
    void GetFindLocation(EDT_PATH& path) const;
    // The caret is on `line`: a changed line that the caret left (or, when leaving, the current
    // one) is formatted by the model.
    void OnCaretLine(int nLine, BOOL bLeaving, BOOL bForce);
    void ApplyFontAndColors();
    void InvalidateBufferCache();
    DBEdit* GetEditModel();
    // The horizontal extent the view scrolls over, in characters.
    int GetMaxLineLength() const { return 300; }
    // Paints the visible lines with the gutter (the text view's drawing).
    void PaintLines(CDC* pDC, const CRect& client) { DrawTo(pDC, client); }
    DBController* GetDBController() const;

    // The printable view's operations.
    BOOL OnDocumentHint(LPARAM lHint) override;
    void CommitEdit() override;
    void MakeFindTarget() override;
    BOOL GetSelectedRows(int& nFirst, int& nLast) override;
    BOOL GetAllRows(int& nFirst, int& nLast) override;
    BOOL GetFindText(CString& text) override;
    int GetTabIndex() override;
    Pd_ID GetObjectId() override { return m_Id; }
    PdPageRuler* GetRuler() override;
    void EndPrinting() override;
    void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) override;
    void GetPrintTitle(CString& title) override;
    // Header, body and footer of a printed page.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnInitialUpdate() override;

    // Printing: the pages of the view in the print area's rectangle, the last line that fits a
    // page from `first`, and the lines first..last printed with wrapping (height used).
    int CountPages(CDC* pDC, const CRect& area, int nRangeFirst, int nRangeLast, BOOL bPreview);
    int FitLinesOnPage(CDC* pDC, int nFirst, int nLast, int nPageHeight);
    using CZelTextView::PrintLines;
    int PrintLines(CDC* pDC, int nFirst, int nLast);
    // Prints the lines of printed page n (from 1); answers the height used.
    int PrintPageLines(CDC* pDC, int nPage);
    int GetPageCount() const { return static_cast<int>(m_PageFirstLines.size()); }
    void SetPrintRight(int nRight) { m_nPrintRight = nRight; }

    // Shows the caret's line and column in the status bar while the view has the focus.
    void ShowCaretPosition();
    int GetCaretLineSeen() const { return m_nCaretLine; }

protected:
    void DrawMargin(CDC* pDC, int nFirst, int nLast, const CRect& client) override;

private:
    void CreateEditModel();

    Pd_ID m_Id;
    COLORREF m_SelectionBackColor = 0;
    COLORREF m_SelectionTextColor = 0;
    std::vector<int> m_PageFirstLines;
    std::vector<int> m_PageLastLines;
    std::unique_ptr<DBEdit> m_pEditModel;
    int m_nCaretLine = 0;
    int m_nPrintRight = 0;
};
