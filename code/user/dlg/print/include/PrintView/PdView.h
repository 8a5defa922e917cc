// PdView: the printable-view mix-in of every editor view (its second base). It carries the
// operations the editor documents and the main frame call on any editor view (hints, pending
// edits, status starts, the find target, row ranges, printing by page areas) and the view's
// page offset. PdPageRuler is what the mix-in needs of the frame's ruler.
#pragma once

#include <Ifaceset/Pd_ID.h>
#include <ui/CPrintInfo.h>
#include <ui/UiTypes.h>

class CDC;

// The ruler as the printable views see it: its colours and its copy of the page setup.
class PdPageRuler
{
public:
    virtual ~PdPageRuler() = default;
    virtual void SetRulerColors(COLORREF lineColor, COLORREF fillColor) = 0;
    virtual void UpdatePageSetup() = 0;
    // The printable page width in screen pixels.
    virtual int GetPageWidth() const = 0;
};

// The areas of a printed page.
inline constexpr int PD_PRINT_BODY = 0;
inline constexpr int PD_PRINT_HEADER = 1;
inline constexpr int PD_PRINT_FOOTER = 2;

class PdView
{
public:
    PdView();
    virtual ~PdView();

    // Virtual operations in slot order.
    // Base: gives the ruler its colours and has it reload the page setup; answers 1.
    virtual BOOL OnDocumentHint(LPARAM lHint);
    virtual void CommitEdit() {}
    virtual int OnStartStatus(int nKind) { return 0; }
    virtual void MakeFindTarget() {}
    virtual BOOL GetSelectedRows(int& nFirst, int& nLast) { return FALSE; }
    virtual BOOL GetAllRows(int& nFirst, int& nLast) { return FALSE; }
    virtual BOOL GetFindText(CString& text) { return FALSE; }
    virtual int GetTabIndex() { return -1; }
    virtual Pd_ID GetObjectId() { return Pd_ID(0, 0, 1, GUID_NULL); }
    virtual PdPageRuler* GetRuler() { return nullptr; }
    virtual void EndPrinting() {}
    virtual int UsesPrintLineSpacing() { return 0; }
    virtual void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) {}
    // Base header: the print title at the left; base footer: the page number centred.
    virtual void PrintPageHeader(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintPageFooter(CDC* pDC, CPrintInfo* pInfo);
    virtual void GetPrintTitle(CString& title) {}
    virtual int GetRulerLineColorIndex() { return 5; }
    virtual int GetRulerFillColorIndex() { return 1; }

    // The page areas: the rectangle of a whole printed page is set before its areas are
    // printed; BeginPrintArea moves the origin to the area's top left and clips to it, and
    // EndPrintArea restores the context.
    void SetPrintPageRect(const CRect& rect, int nDpiY);
    CRect GetPrintAreaRect(int nMode) const;
    void BeginPrintArea(CDC* pDC, int nMode);
    void EndPrintArea(CDC* pDC);
    // Prints header, body and footer of one page.
    void PrintPageAreas(CDC* pDC, CPrintInfo* pInfo);
    // The application's Print in Color choice.
    static BOOL IsPrintInColor();
    // Gives the ruler the view's colours and the current page setup.
    void RefreshRuler();

    int GetPageOffset() const { return m_nPageOffset; }
    void SetPageOffset(int nOffset) { m_nPageOffset = nOffset < 0 ? 0 : nOffset; }

protected:
    int m_nPageOffset = 0;  // the page that holds the current row

private:
    CRect m_printPage;
    int m_nPrintDpiY = 96;
    std::vector<int> m_savedDCs;
};
