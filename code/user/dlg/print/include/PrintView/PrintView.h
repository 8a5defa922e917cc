// PrintView: prints the project's wizard configurations: each configuration's report (a print
// document of lines made of columns) laid out on pages of whole lines, columns by percent of
// the body width, each line as high as its tallest cell.
#pragma once

#include <PrintView/PdSBView.h>
#include <Ifaceset/print/EXPrintData.h>

#include <array>
#include <vector>

class CFont;

class PrintView final : public PdPrintOnlyView
{
public:
    PrintView();

    // Prints the application's chosen configurations (without a choice of the print dialog,
    // every configuration). It only appends to the view's list: clear it first to reuse.
    void SetPrintPageRange(CPrintInfo* pInfo, CDC* pDC, const CRect& printable) override;
    WORD CountPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                    CPrintInfo* pInfo) override;
    using PdPrintOnlyView::CountPages;
    void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    CString GetPrintObjectName() override;

    int GetPageCount() const { return static_cast<int>(m_FirstLine.size()); }
    int GetFirstLineOfPage(int nPage) const { return m_FirstLine[static_cast<size_t>(nPage)]; }
    int GetLastLineOfPage(int nPage) const { return m_LastLine[static_cast<size_t>(nPage)]; }

private:
    // Draws (or, on the counting context, measures) a line at y; answers its height.
    int DrawLine(CDC* pDC, const EXPrintLine& line, int y);
    // The keypad panel of the text display with the unique identifier, at (x, y); its height,
    // 0 when the display cannot be read.
    int DrawPanel(CDC* pDC, int nUniqueId, int x, int y);
    // A message symbol's bitmap with its top left corner at (x, y); its height (16 when the
    // bitmap's size cannot be read).
    int DrawSymbol(CDC* pDC, UINT nBitmapId, int x, int y);

    std::vector<int> m_FirstLine;
    std::vector<int> m_LastLine;
    std::vector<int> m_ConfigOfPage;
    std::array<CFont*, 3> m_Fonts{};
    std::array<int, 3> m_FontHeights{};
    EXPrintData m_PrintData;
    int m_nBodyWidth = 0;
    int m_nBodyHeight = 0;
    UINT m_nPrintedPage = 0;
};
