// Printing of the program editor view: a page table of part rows laid out on the print pages,
// drawn by a separate set of print parts so that the parts on screen stay as they are.
#include <ProgramEditor/view/PdEditorView.h>

#include <ProgramEditor/parts/PEGutterCtrl.h>
#include <ProgramEditor/model/PEShell.h>

#include <ProgramEditor/model/IPEModel.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <EditorFramework/PdEditorHost.h>
#include <PrintView/PdPrintOptions.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>

#include <ui/drawing/CDC.h>

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace
{

// Each print part gets the window id 1121 plus its kind, so a part of kind 3 is created with id
// 1124 and no two kinds share an id.
constexpr UINT kPrintPartIdBase = 1121;
constexpr int kPrintOutOfSight = 5000;
constexpr int kPropertiesExtra = 25;
constexpr UINT kPropertiesFailedText = 4694;

// Measures what a printing call draws by letting it draw on a scratch image.
template <class Draw> int PEMeasurePrint(int nWidth, Draw draw)
{
    // Qt gives a null image for a zero width, so the width is at least 1. Only the value returned
    // by draw matters, so 8 pixel rows are enough. The painter is declared after the image because
    // it must end before the image it paints on is destroyed.
    QImage scratch(std::max(nWidth, 1), 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    CDC dc(&painter);
    return draw(&dc);
}

} // namespace

void PdEditorView::CreatePrintParts()
{
    // Slots already filled are kept, so paginating again reuses the parts. The gutter is made even
    // when its kind is hidden, because PrintPageBody draws it beside the parts. Any other hidden
    // kind leaves its slot null, which callers must check.
    for (int kind = PE_PART_GUTTER; kind <= PE_PART_SIT; ++kind)
    {
        auto& slot = m_printParts[static_cast<size_t>(kind)];
        if (slot || (kind != PE_PART_GUTTER && !m_table.IsKindVisible(kind)))
            continue;
        slot = PECreatePart(kind);
        if (!slot)
            continue;
        slot->SetPouId(m_pouId);
        slot->Create(this, kPrintPartIdBase + static_cast<UINT>(kind));
        slot->Initialize(m_pouId, 0, 0);
        if (CWnd* wnd = PEGetPartWnd(slot.get()); wnd && wnd->GetWidget())
            wnd->GetWidget()->hide();
    }
}

// There is one part object per kind, rebound for each network in turn. A part's measurements and
// drawing hold only until the next call for the same kind, so finish with one network before
// binding the next.
PEBaseCtrl* PdEditorView::BindPrintPart(int nKind, int nNetwork, const CRect& page)
{
    PEBaseCtrl* part = m_printParts[static_cast<size_t>(nKind)].get();
    if (!part)
        return nullptr;
    // The rectangle moves 5000 pixels to the left but keeps the page's width, so the part has the
    // print width while lying outside the view. The visible and clip rectangles are empty.
    RECT rect = page;
    rect.left -= kPrintOutOfSight;
    rect.right -= kPrintOutOfSight;
    RECT visible{};
    const RECT clip{0, 0, 0, 0};
    part->SetPosition(&rect, &visible, &clip);
    part->SetPouId(m_pouId);
    part->SetNetwork(static_cast<short>(nNetwork));
    part->Reload();
    return part;
}

PdLocalVarTableView* PdEditorView::GetVarTableView() const
{
    if (!GetDocument())
        return nullptr;
    for (CView* view : GetDocument()->GetViews())
        if (auto* table = dynamic_cast<PdLocalVarTableView*>(view))
            return table;
    return nullptr;
}

int PdEditorView::PrintProperties(CDC* pDC)
{
    // Runs once on the scratch image to measure and again on the page to draw, reading the
    // properties anew each time. It returns the height used, or -1 when the read fails, and
    // PaginatePou then makes no entry for the block.
    OBJECT_PROPERTIES properties{};
    if (const LONG rc = PEGetModel().GetProperties(m_pouId, properties); rc != 0)
    {
        PEReportFailure(kPropertiesFailedText, rc);
        return -1;
    }
    // The last byte of each text field is forced to zero, so a field filled to its full length
    // still ends inside its array.
    properties.m_szName[sizeof properties.m_szName - 1] = 0;
    properties.m_szAuthor[sizeof properties.m_szAuthor - 1] = 0;
    properties.m_szComment[sizeof properties.m_szComment - 1] = 0;
    return PrintObjectProperties(pDC, properties);
}

int PdEditorView::PaginatePou(CDC* pDC, CPrintInfo*, const PdPrintOptions& options)
{
    // Both CreatePrintParts and the printed test below ask m_table which kinds are visible, so the
    // template is refreshed before either runs.
    m_table.RefreshTemplate(FALSE);
    const BOOL printProperties = PEReadSetting("PrintProperties", 1);
    BOOL printVarTable = PEReadSetting("PrintVariableTable", 1);
    BOOL splitNetworks = PEReadSetting("PrintSplitNetworks", 1);
    if (PEIsDataBlock(m_pouId))
    {
        splitNetworks = FALSE;
        printVarTable = FALSE;
    }

    int first = 0;
    int last = GetLastNetwork();
    // The options count networks from 1 and the loop from 0: rows 3 to 5 become networks 2 to 4,
    // cut off at the last existing one. A first row of zero or less selects the whole unit.
    if (options.m_nFirstRow > 0 && PEIsProgramUnit(m_pouId))
    {
        first = options.m_nFirstRow - 1;
        last = std::min(options.m_nLastRow - 1, last);
    }
    m_pageTable.clear();
    m_pageStarts.clear();
    m_pageEnds.clear();
    m_nCursorPage = 0;
    // For a protected unit only the POU comment passes the printed test, and PrintPageBody applies
    // the same flag again when it draws.
    m_bPrintDetails = !IsProtected();
    CreatePrintParts();

    const CRect area = GetPrintAreaRect(PD_PRINT_BODY);
    const CRect page(0, 0, area.Width(), area.Height());
    const int pageHeight = area.Height();
    int pageFirstEntry = 0;
    auto closePage = [&]
    {
        // Page ends are inclusive indexes into m_pageTable. Closing a page without entries stores
        // an end one below its start, which PrintPageBody reads as nothing to draw.
        m_pageStarts.push_back(pageFirstEntry);
        m_pageEnds.push_back(static_cast<int>(m_pageTable.size()) - 1);
        pageFirstEntry = static_cast<int>(m_pageTable.size());
    };
    auto printed = [&](int network, int kind)
    {
        // The POU comment belongs to network 0 alone and ignores m_bPrintDetails. The network
        // number is refused here because the add helper enters it together with the title.
        if (kind == PE_PART_POU_COMMENT)
            return network == 0 && m_table.IsKindVisible(kind) && m_printParts[static_cast<size_t>(kind)];
        if (kind == PE_PART_NET_NUMBER || !m_bPrintDetails || !m_table.IsKindVisible(kind))
            return false;
        return m_printParts[static_cast<size_t>(kind)] != nullptr;
    };
    // The number is printed beside the title: on every page a title is split over, and
    // with its last piece when the title started there.
    auto add = [&](int network, int kind, int firstRow, int lastRow, int y, bool bLastPiece)
    {
        m_pageTable.push_back(PENetworkItem{network, kind, firstRow, lastRow, y});
        // A title of rows 0 to 5 broken after row 2 gives two pieces: rows 0 to 2 carry the
        // number, rows 3 to 5 do not, since that last piece starts at row 3.
        const bool withNumber = !bLastPiece || (firstRow == 0 && m_bPrintDetails);
        if (kind == PE_PART_TITLE && withNumber && m_printParts[PE_PART_NET_NUMBER])
            m_pageTable.push_back(PENetworkItem{network, PE_PART_NET_NUMBER, firstRow, lastRow, y});
    };

    int y = 0;
    // The POU's properties: one block; a failed read is reported and takes no room.
    if (printProperties)
    {
        const int h = PEMeasurePrint(page.Width(), [&](CDC* dc) { return PrintProperties(dc); });
        if (h >= 0)
        {
            // Negative network numbers mark entries that are not networks: -2 is the properties
            // block and -1 the variable table. PrintPageBody branches on them, and their kind is
            // only a filler.
            m_pageTable.push_back(PENetworkItem{-2, PE_PART_POU_COMMENT, 0, 0, y});
            y += h + kPropertiesExtra + 5;
        }
    }
    // The local variable table, split by rows like a part.
    if (PdLocalVarTableView* table = printVarTable ? GetVarTableView() : nullptr)
    {
        table->SetPrintPouId(m_pouId);
        const int rows = table->GetPrintRowCount();
        int firstRow = 0;
        int entryY = y;
        for (int row = 0; row < rows; ++row)
        {
            const int h = PEMeasurePrint(page.Width(), [&](CDC* dc) { return table->PrintRow(dc, row, 0); });
            // The test on firstRow keeps every entry at one row or more. With a page height of
            // 1000, y at 900 and rows of 60, row 0 ends at 960; row 1 would reach 1020, so row 0
            // is entered at 900 and row 1 starts the next page at 0.
            if (y + h > pageHeight && row > firstRow)
            {
                m_pageTable.push_back(PENetworkItem{-1, PE_PART_POU_COMMENT, firstRow, row - 1, entryY});
                closePage();
                y = 0;
                firstRow = row;
                entryY = 0;
            }
            y += h;
        }
        if (rows > 0)
            m_pageTable.push_back(PENetworkItem{-1, PE_PART_POU_COMMENT, firstRow, rows - 1, entryY});
        y += 10;
    }
    for (int i = std::max(first, 0); i <= last; ++i)
    {
        // With this setting on, a network that does not fit in the rest of the page starts on a
        // new one: y 700 plus a height of 400 exceeds 1000, so the page closes first. The test on
        // y avoids an empty page when the network is already at the top. A network taller than a
        // page is still split by rows below.
        if (splitNetworks)
        {
            int h = 0;
            for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
            {
                if (!printed(i, kind))
                    continue;
                const int ph = BindPrintPart(kind, i, page)->GetPrintHeight(pDC);
                h += ph > 0 ? ph + 5 : 0;
            }
            h += 10;
            if (y > 0 && y + h > pageHeight)
            {
                closePage();
                y = 0;
            }
        }
        for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
        {
            if (!printed(i, kind))
                continue;
            // Only closed pages are in m_pageStarts, so its size is the index of the page being
            // filled. The cursor page is therefore the one on which the cursor's part begins to be
            // laid out.
            if (i == m_cursor.network && kind == m_cursor.kind)
                m_nCursorPage = static_cast<int>(m_pageStarts.size());
            // Measuring the network's height bound every part of it already.
            PEBaseCtrl* part =
                splitNetworks ? m_printParts[static_cast<size_t>(kind)].get() : BindPrintPart(kind, i, page);
            const int rows = part->GetPrintRowCount();
            int firstRow = 0;
            int entryY = y;
            for (int row = 0; row < rows; ++row)
            {
                const int h = part->GetPrintRowHeight(pDC, row);
                if (y + h > pageHeight && row > firstRow)
                {
                    add(i, kind, firstRow, row - 1, entryY, false);
                    closePage();
                    y = 0;
                    firstRow = row;
                    entryY = 0;
                }
                y += h;
            }
            if (rows > 0)
                add(i, kind, firstRow, rows - 1, entryY, true);
            y += 5;
            if (kind == PE_PART_SIT)
                y += 10;
        }
        y += PEPOUScrollBarTable::kNetworkExtra;
    }
    // The last page is closed unconditionally, so the result is at least one page even when
    // nothing was entered.
    closePage();
    if (m_cursor.network > last)
        m_nCursorPage = static_cast<int>(m_pageStarts.size()) - 1;
    SetPageOffset(m_nCursorPage);
    return static_cast<int>(m_pageStarts.size());
}

std::pair<int, int> PdEditorView::GetPageEntries(int nPage) const
{
    // An unknown page yields the empty range 0 to -1, the same form as a page without entries, so
    // callers need a single test.
    if (nPage < 0 || nPage >= static_cast<int>(m_pageStarts.size()))
        return {0, -1};
    return {m_pageStarts[static_cast<size_t>(nPage)], m_pageEnds[static_cast<size_t>(nPage)]};
}

void PdEditorView::PrintPageBody(CDC* pDC, CPrintInfo* pInfo)
{
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    const int page = pInfo ? static_cast<int>(pInfo->m_nCurPage) - 1 : 0;
    const auto [firstEntry, lastEntry] = GetPageEntries(page);
    if (!painter || firstEntry > lastEntry)
        return;
    const CRect area = GetPrintAreaRect(PD_PRINT_BODY);
    const CRect pageRect(0, 0, area.Width(), area.Height());
    int firstY = -1;
    for (int e = firstEntry; e <= lastEntry; ++e)
    {
        // Entries are drawn in the order they were paginated, each shifted to its stored y. Parts
        // must be bound again here because pagination left each one on the last network it
        // measured.
        const PENetworkItem& item = m_pageTable[static_cast<size_t>(e)];
        if (item.network == -2 || item.network == -1)
        {
            painter->save();
            painter->translate(0, item.y);
            if (item.network == -2)
            {
                PrintProperties(pDC);
            }
            else if (PdLocalVarTableView* table = GetVarTableView())
            {
                table->SetPrintPouId(m_pouId);
                table->PrintRows(pDC, item.firstRow, item.lastRow);
            }
            painter->restore();
            continue;
        }
        if (item.network < 0)
            continue;
        if (!m_bPrintDetails && item.kind != PE_PART_POU_COMMENT)
            continue;
        PEBaseCtrl* part = BindPrintPart(item.kind, item.network, pageRect);
        if (!part)
            continue;
        // Remembers the top of the first real part on the page, so that the gutter starts below a
        // properties block or variable table and is left out when the page holds no part.
        if (firstY < 0)
            firstY = item.y;
        painter->save();
        painter->translate(0, item.y);
        part->PrintRows(pDC, item.firstRow, item.lastRow);
        painter->restore();
    }
    auto* gutter = dynamic_cast<PEGutterCtrl*>(m_printParts[PE_PART_GUTTER].get());
    if (firstY >= 0 && gutter)
    {
        gutter->SetPouId(m_pouId);
        gutter->SetPrintExtent(firstY, pageRect.Height());
        gutter->Draw(pDC);
    }
}

void PdEditorView::PrintJobPage(CDC* pDC, CPrintInfo* pInfo, UINT nLocalPage)
{
    if (!pInfo)
        return;
    if (!pInfo->m_rectDraw.IsRectEmpty())
        SetPrintPageRect(pInfo->m_rectDraw, pInfo->m_nDpiY);
    // Header and footer number the pages as the job (or the preview) set them; the body is this
    // view's own page.
    PrintHeader(pDC, pInfo);
    // PrintBody finds its page through m_nCurPage, so the job's number is swapped for the view's
    // own and put back before the footer prints it.
    const UINT jobPage = pInfo->m_nCurPage;
    pInfo->m_nCurPage = nLocalPage;
    PrintBody(pDC, pInfo);
    pInfo->m_nCurPage = jobPage;
    PrintFooter(pDC, pInfo);
}

void PdEditorView::EndPrinting()
{
    // The print parts themselves stay for the next job; with the tables empty, GetPageEntries
    // returns an empty range for any page.
    m_pageTable.clear();
    m_pageStarts.clear();
    m_pageEnds.clear();
}

void PdEditorView::GetPrintTitle(CString& title)
{
    title = PdGetEditorHost().GetObjectName(m_pouId);
}

BOOL PdEditorView::OnPreparePrinting(CPrintInfo*)
{
    return TRUE;
}

void PdEditorView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The parts measure in screen pixels: the page is laid out at 96 dots per inch and drawn
    // scaled to the printer.
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    QPaintDevice* device = painter ? painter->device() : nullptr;
    if (!device || !pInfo)
        return;
    // At 600 dots per inch the scale is 6.25, so a device 4960 dots wide gives a page 793 units
    // wide. The page rectangle has to be set before PaginatePou, which takes its page size from
    // the body area.
    m_dPrintScale = std::max(device->logicalDpiY(), 1) / 96.0;
    const CRect page(0, 0, static_cast<int>(device->width() / m_dPrintScale),
                     static_cast<int>(device->height() / m_dPrintScale));
    SetPrintPageRect(page, 96);
    PdPrintOptions options;
    const int pages = PaginatePou(pDC, pInfo, options);
    pInfo->SetMaxPage(static_cast<UINT>(std::max(pages, 1)));
}

void PdEditorView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // Applies the scale found in OnBeginPrinting, so positions laid out at 96 dots per inch land
    // on the right device dots.
    if (QPainter* painter = pDC ? pDC->GetPainter() : nullptr)
        painter->scale(m_dPrintScale, m_dPrintScale);
    PrintPageAreas(pDC, pInfo);
}
