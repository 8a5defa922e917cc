// The wizard configuration print view.
#include <PrintView/PrintView.h>

#include <Controls/PdFont.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/textdisplay/TDPanelCanvasMaker.h>
#include <PrintView/PdPrintHost.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/drawing/CDC.h>

#include <QPixmap>

#include <algorithm>
#include <memory>

namespace
{

// Paginates wizard configurations for print and draws the pages. SetPrintPageRange collects the
// configuration ids; CountPages loads their lines into m_PrintData, measures them and records the
// first line, last line and configuration of each page. PrintPageBody and GetPrintObjectName later
// only look those records up, so CountPages has to run first. Measuring and printing share
// DrawLine, whose returned height decides both the page breaks and the next line's position.
constexpr WORD kConfigurationKind = 7014;

} // namespace

PrintView::PrintView()
{
    for (int i = 0; i < 3; ++i)
    {
        // Slots 0 to 2 hold fonts 57 to 59; DrawLine uses a column's m_eFont as the slot index.
        m_Fonts[static_cast<size_t>(i)] = PdFont::GetFont(57 + i);
        m_FontHeights[static_cast<size_t>(i)] = PdFont::GetTextHeight(m_Fonts[static_cast<size_t>(i)]);
    }
}

void PrintView::SetPrintPageRange(CPrintInfo* pInfo, CDC* pDC, const CRect& printable)
{
    const PdPrintOptions* app = PdGetAppPrintOptions();
    auto& list = m_PrintOptions.m_Ids[4];
    if (app->m_bPrintAll)
    {
        PdPrintHost& host = PdGetPrintHost();
        const WORD count = host.GetObjectCount(kConfigurationKind);
        for (WORD i = 0; i < count; ++i)
            list.push_back(host.GetObjectId(kConfigurationKind, i));
    }
    else
    {
        // Both branches append, so ids already in the list stay in front of the new ones.
        list.insert(list.end(), app->m_Ids[4].begin(), app->m_Ids[4].end());
    }
    PdPrintOnlyView::SetPrintPageRange(pInfo, pDC, printable);
}

WORD PrintView::CountPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                           CPrintInfo* pInfo)
{
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    BeginPrintArea(PD_PRINT_BODY, dc, CRect(nLeft, nTop, nRight, nBottom));
    // DrawLine turns column percentages into widths with m_nBodyWidth, so the area must be begun
    // and its size stored before any line is measured.
    m_nBodyWidth = GetAreaRect().Width();
    m_nBodyHeight = GetAreaRect().Height();
    m_PrintData.Empty();
    m_FirstLine.clear();
    m_LastLine.clear();
    m_ConfigOfPage.clear();
    m_nPageOffset = 0;
    m_PageCounts.clear();
    PdPrintHost& host = PdGetPrintHost();
    // The measuring pass draws nothing: it only asks the lines their heights.
    CMemDC measureLines(1, 1);
    for (const Pd_ID& id : options.m_Ids[4])
    {
        // GetPrintData adds to the lines of earlier configurations; paging from firstNew makes
        // each configuration start on a new page.
        const int firstNew = m_PrintData.GetSize();
        // A failure is reported but does not end the count: the remaining configurations are still
        // paged.
        if (const LONG status = host.GetPrintData(id, m_PrintData); status < 0)
            host.ReportError(4694, status);
        DWORD pages = 0;
        for (int a = firstNew; a < m_PrintData.GetSize();)
        {
            int sum = 0;
            int last = a;
            for (int l = a; l < m_PrintData.GetSize(); ++l)
            {
                sum += DrawLine(&measureLines, m_PrintData.ElementAt(l), 0);
                // A line that exactly reaches the body height already moves to the next page: with
                // a body of 100 and lines of 40, 40 and 20, the third brings the sum to 100 and
                // opens page two. A line too tall for any page gets one alone, which also keeps
                // the loop advancing.
                if (sum >= m_nBodyHeight)
                {
                    last = l == a ? a : l - 1;
                    break;
                }
                last = l;
            }
            // These three vectors share the page index and must grow together.
            m_FirstLine.push_back(a);
            m_LastLine.push_back(last);
            m_ConfigOfPage.push_back(id.offset);
            ++pages;
            a = last + 1;
        }
        // Pushed even when it is 0, so the counts stay parallel to the id list.
        m_PageCounts.push_back(pages);
    }
    EndPrintArea(dc);
    return static_cast<WORD>(m_FirstLine.size());
}

// Draws the columns side by side and returns the tallest cell's height. The height does not depend
// on y, which is why CountPages can measure every line at 0.
int PrintView::DrawLine(CDC* pDC, const EXPrintLine& line, int y)
{
    int x = 0;
    int height = 0;
    for (int c = 0; c < line.GetSize(); ++c)
    {
        const EXPrintColumn& column = line.ElementAt(c);
        const int width = m_nBodyWidth * column.m_nWidth / 100;
        CRect cell(x, y, x + width, std::max(y, m_nBodyHeight));
        int cellHeight = 0;
        switch (static_cast<int>(column.m_eIcon))
        {
        case PRINT_ICON_NONE:
        {
            const int font = std::clamp(static_cast<int>(column.m_eFont), 0, 2);
            CFont* old = pDC->SelectObject(m_Fonts[static_cast<size_t>(font)]);
            // DT_CALCRECT changes the rectangle it is given, so measuring works on a copy and
            // leaves the cell intact for drawing.
            CRect measure = cell;
            const int h = pDC->DrawText(column.m_strText, &measure,
                                        static_cast<UINT>(column.m_nJustification) | DT_CALCRECT | DT_NOPREFIX);
            pDC->DrawText(column.m_strText, &cell, static_cast<UINT>(column.m_nJustification) | DT_NOPREFIX);
            const int fh = std::max(1, m_FontHeights[static_cast<size_t>(font)]);
            // Rounds up to whole text rows, at least one: with fh 14 and h 30, (30 + 13) / 14
            // gives 3 rows, so 42. Empty text still takes one row.
            cellHeight = fh * std::max(1, (h + fh - 1) / fh);
            pDC->SelectObject(old);
            break;
        }
        case 1:
            // The three small marks leave cellHeight at 0, so the line's height comes from its
            // other columns.
            pDC->FillSolidRect(CRect(x, y + 5, x + 4, y + 9), RGB(0, 0, 0));
            break;
        case 2:
            pDC->Rectangle(CRect(x, y + 5, x + 4, y + 9));
            break;
        case 3:
            pDC->Ellipse(CRect(x, y + 5, x + 4, y + 9));
            break;
        case PRINT_ICON_TD_PANEL:
            // For a panel column m_nJustification carries the text display's id, not an alignment.
            cellHeight = DrawPanel(pDC, static_cast<int>(column.m_nJustification), x, y);
            break;
        default:
            if (column.m_eIcon >= PRINT_ICON_TD_SYMBOL_FIRST && column.m_eIcon <= PRINT_ICON_TD_SYMBOL_LAST)
                cellHeight = DrawSymbol(pDC, static_cast<UINT>(column.m_eIcon), x, y);
            break;
        }
        height = std::max(height, cellHeight);
        x += width;
    }
    return height;
}

// Returns 0 when the display cannot be read, but the full 186 when only the canvas is unavailable,
// so the space stays reserved.
int PrintView::DrawPanel(CDC* pDC, int nUniqueId, int x, int y)
{
    // The text display is read back for the picture only and dropped with it.
    EX_TDQ3WizardConfiguration display;
    if (PdGetPrintHost().ReadTextDisplay(nUniqueId, display) < 0)
        return 0;
    RECT rect{x, y, x + 390, y + 186};
    ITDPanelCanvasMaker* pMaker = TDGetPanelCanvasMaker();
    RECT area = rect;
    std::unique_ptr<ITDPanelCanvas> pCanvas = pMaker != nullptr ? pMaker->MakeCanvas(pDC, area) : nullptr;
    if (pCanvas != nullptr)
        display.DrawKeyboardBackground(*pCanvas, rect);
    return rect.bottom - rect.top;
}

int PrintView::DrawSymbol(CDC* pDC, UINT nBitmapId, int x, int y)
{
    const QPixmap pixmap = ZelLoadBitmap(nBitmapId);
    // A bitmap that does not load still takes a height of 16.
    if (pixmap.isNull() || pixmap.height() <= 0)
        return 16;
    pDC->DrawPixmap(x, y, pixmap);
    return pixmap.height();
}

void PrintView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // Stored before the base class prints, so that GetPrintObjectName answers for this page; 0
    // makes it return an empty name.
    m_nPrintedPage = pInfo ? pInfo->m_nCurPage : 0;
    PdPrintOnlyView::OnPrint(pDC, pInfo);
}

void PrintView::PrintPageBody(CDC* pDC, CPrintInfo* pInfo)
{
    // m_nCurPage counts from 1 and the page vectors from 0; without print info the index is -1 and
    // nothing is drawn.
    const int page = pInfo ? static_cast<int>(pInfo->m_nCurPage) - 1 : -1;
    if (page < 0 || page >= GetPageCount())
        return;
    m_nBodyWidth = GetAreaRect().Width();
    m_nBodyHeight = GetAreaRect().Height();
    int y = 0;
    for (int l = m_FirstLine[static_cast<size_t>(page)]; l <= m_LastLine[static_cast<size_t>(page)]; ++l)
        y += DrawLine(pDC, m_PrintData.ElementAt(l), y);
}

CString PrintView::GetPrintObjectName()
{
    // The configuration of the page being printed (the page within this view).
    const int page = static_cast<int>(m_nPrintedPage) - 1;
    if (page < 0 || page >= static_cast<int>(m_ConfigOfPage.size()))
        return CString();
    // Only the id's offset was kept per page, so the full id is rebuilt here.
    return PdGetPrintHost().GetObjectDisplayName(
        Pd_ID(kConfigurationKind, static_cast<WORD>(m_ConfigOfPage[static_cast<size_t>(page)]), 1, GUID_NULL));
}
