// PdDBView: the view of one data block page, one per tab of the data block editor. The text
// lives in the project model: the view is a text view whose edit model (DBEdit) reads and
// writes the page's lines through the executive, paints them in the data block's colours with
// a gutter of bookmarks and faulty lines, has a line formatted when the caret leaves it after
// a change, and prints the page with wrapping.
#pragma once

#include <DataBlockEditor/DBController.h>
#include <DataBlockEditor/DBEdit.h>

#include <Ifaceset/Pd_ID.h>
#include <Objkeep/ObjkeepTypes.h>
#include <ui/CZelTextView.h>

#include <memory>
#include <vector>

// Width of the gutter left of the text.
inline constexpr int DB_GUTTER_WIDTH = 21;

class PdDBView : public CZelTextView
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
    DBController* GetDBController() const;

    // The printable view's operations.
    int OnDocumentHint(int nHint);
    int CommitEdit();
    BOOL GetSelectedRows(int& nFirst, int& nLast);
    BOOL GetAllRows(int& nFirst, int& nLast);
    BOOL GetFindText(CString& text);
    Pd_ID GetObjectId() const { return m_Id; }
    void EndPrinting();
    CString GetPrintTitle() const;

    // Printing: the pages of the view in the print area's rectangle, the last line that fits a
    // page from `first`, and the lines first..last printed with wrapping (height used).
    int CountPages(CDC* pDC, const CRect& area, int nRangeFirst, int nRangeLast, BOOL bPreview);
    int FitLinesOnPage(CDC* pDC, int nFirst, int nLast, int nPageHeight);
    using CZelTextView::PrintLines;
    int PrintLines(CDC* pDC, int nFirst, int nLast);
    // Prints the lines of printed page n (from 1); answers the height used.
    int PrintPageBody(CDC* pDC, int nPage);
    int GetPageCount() const { return static_cast<int>(m_PageFirstLines.size()); }
    int GetPageOffset() const { return m_nPageOffset; }
    void SetPrintRight(int nRight) { m_nPrintRight = nRight; }

    // Shows the caret's line and column in the status bar while the view has the focus.
    void ShowCaretPosition();
    int GetCaretLineSeen() const { return m_nCaretLine; }

protected:
    void DrawMargin(CDC* pDC, int nFirst, int nLast, const CRect& client) override;

private:
    Pd_ID m_Id;
    std::vector<int> m_PageFirstLines;
    std::vector<int> m_PageLastLines;
    std::unique_ptr<DBEdit> m_pEditModel;
    int m_nCaretLine = 0;
    int m_nPageOffset = 0;
    int m_nPrintRight = 0;
};
