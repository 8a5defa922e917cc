// The print-only views' common part and the system block print view.
#include <PrintView/PdSBView.h>

#include <Controls/PdFont.h>
#include <PrintView/PdPrintHost.h>
#include <ui/drawing/CDC.h>

#include <algorithm>

namespace
{

// Counts, lays out and draws the printed system block as 13 sections spread over pages. A page
// range request leads to CountPages, which reads the block, builds a flat list of row heights and
// packs whole sections into pages. PrintPageBody later draws the sections of one page from those
// same lists. Counting therefore has to come before drawing, and the rows that Layout reserves
// have to agree with the row numbers that DrawSection uses.
constexpr int kSectionCount = 13;
constexpr int kSbTitleFont = 57;
constexpr int kSbHeadingFont = 58;
constexpr int kSbTextFont = 59;
constexpr UINT kNotSupportedText = 15910;

// A text by id without the mnemonic marks that the dialog labels among them carry.
CString SbText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    std::string plain;
    const std::string raw(text.GetString());
    for (size_t i = 0; i < raw.size(); ++i)
    {
        // Skips the mark and copies the next character unchecked: "&Port" gives "Port" and "A&&B"
        // gives "A&B". A mark at the very end has nothing to skip to and is kept.
        if (raw[i] == '&' && i + 1 < raw.size())
            ++i;
        plain += raw[i];
    }
    return CString(plain);
}

int SbFontHeight(int nIndex)
{
    return PdFont::GetTextHeight(PdFont::GetFont(nIndex));
}

} // namespace

// The page count comes from the derived view's CountPages, run with this view's own options, so
// those must be set before the call.
void PdPrintOnlyView::SetPrintPageRange(CPrintInfo* pInfo, CDC* pDC, const CRect& printable)
{
    if (!pInfo)
        return;
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(
        CountPages(printable.left, printable.top, printable.right, printable.bottom, pDC, m_PrintOptions, pInfo));
    pInfo->m_nCurPage = static_cast<UINT>(GetFirstPreviewPage());
}

void PdPrintOnlyView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    // Remembered because the drawing code gets the same pInfo; the caller finds its page number
    // unchanged afterwards.
    const UINT current = pInfo->m_nCurPage;
    // In print preview "%[PAGE]" counts within this view; a print job numbers the whole job.
    if (PdPrintIsInPreview())
    {
        // Has to precede the drawing, since header and footer expand "%[PAGE]" while they are
        // printed.
        PdPrintSetPage(current);
        PdPrintSetPageCount(pInfo->GetMaxPage());
    }
    PrintPageAreas(pDC, pInfo);
    pInfo->m_nCurPage = current;
}

// Heights are measured once here and reused by every Layout. They must come from the same fonts
// that DrawSection selects, or rows would overlap or drift apart.
PdSBView::PdSBView()
{
    m_nTitleHeight = SbFontHeight(kSbTitleFont);
    m_nHeadingHeight = SbFontHeight(kSbHeadingFont);
    m_nTextHeight = SbFontHeight(kSbTextFont);
}

CString PdSBView::GetPrintObjectName()
{
    return SbText(4810);
}

// Copies the application's choice into this view before the base class counts, because CountPages
// gives 0 pages when the system block is not selected. Printing everything overrides the single
// choice.
void PdSBView::SetPrintPageRange(CPrintInfo* pInfo, CDC* pDC, const CRect& printable)
{
    const PdPrintOptions* app = PdGetAppPrintOptions();
    m_PrintOptions.SystemBlock() = app->m_bPrintAll ? 1 : app->SystemBlock();
    PdPrintOnlyView::SetPrintPageRange(pInfo, pDC, printable);
}

void PdSBView::ReadSystemBlock()
{
    PdPrintHost& host = PdGetPrintHost();
    EXSBData block;
    if (const LONG status = host.GetSystemBlock(block); status < 0)
    {
        host.ReportError(4694, status); // the copy stays as it was
    }
    else
    {
        m_SystemBlock = block;
    }
    // Read even when the block could not be fetched. DrawSection turns it into the address
    // notation: a nonzero setting passes 0 to the FormatAddress calls, zero passes 1.
    m_nMnemonic = host.GetMnemonicSetting();
}

// A count of zero or less adds no row.
void PdSBView::AddRows(RowKind kind, int nCount)
{
    const int height = kind == kTitle ? m_nTitleHeight : kind == kHeading ? m_nHeadingHeight : m_nTextHeight;
    for (int i = 0; i < nCount; ++i)
        m_RowHeights.push_back(height);
}

// Rebuilds two lists: the height of each row of the whole block, and for each section the index of
// its first row. Any row added or moved in DrawSection needs the same change here.
void PdSBView::Layout()
{
    m_RowHeights.clear();
    m_SectionStarts.clear();
    // Zero means that no page is being drawn yet. RowRect subtracts 1 from it, so PrintPageBody
    // sets it before the first row is placed.
    m_nCurrentFirstSection = 0;
    EXSBData& b = m_SystemBlock;
    // Every section has its title in row 0, a blank row 1, content from row 2 and a closing blank
    // row. An unsupported block gets a single content row for the "not supported" text, four rows
    // in all.
    auto section = [&](bool supported, auto content)
    {
        m_SectionStarts.push_back(static_cast<int>(m_RowHeights.size()));
        AddRows(kTitle, 1);
        AddRows(kText, 1);
        if (supported)
            content();
        else
            AddRows(kText, 1);
        AddRows(kText, 1);
    };
    // The device name needs no support check, so this section is always four rows high.
    section(true, [&] { AddRows(kText, 1); });
    section(b.GetCommunicationParms().IsSupported(),
            [&]
            {
                AddRows(kHeading, 1);
                AddRows(kText, 5);
            });
    section(b.GetRetentiveRanges().IsSupported(),
            [&]
            {
                AddRows(kHeading, 1);
                AddRows(kText, 6);
            });
    section(b.GetProtection().IsSupported(), [&] { AddRows(kText, 1); });
    // Row 2 holds the freeze setting, row 3 is blank and row 4 carries the bit numbers. The 17
    // rows after that are 16 output groups and one blank row between the two halves.
    section(b.GetDigitalOutputTable().IsSupported(),
            [&]
            {
                AddRows(kText, 2);
                AddRows(kHeading, 1);
                AddRows(kText, 17);
            });
    // One freeze row, one blank row and eight value rows.
    section(b.GetAnalogOutputTable().IsSupported(), [&] { AddRows(kText, 10); });
    section(b.GetDigitalInputFilters().IsSupported(),
            [&] { AddRows(kText, std::max(0, b.GetDigitalInputFilters().GetSupportedCount())); });
    // Eight value rows, a blank row, then the samples and the deadband.
    section(b.GetAnalogInputFilters().IsSupported(), [&] { AddRows(kText, 11); });
    section(b.GetPulseCatchBits().IsSupported(), [&] { AddRows(kText, 8); });
    section(b.GetBackgroundTime().IsSupported(), [&] { AddRows(kText, 1); });
    // The module section's rows depend on the supported count alone.
    m_SectionStarts.push_back(static_cast<int>(m_RowHeights.size()));
    AddRows(kTitle, 1);
    AddRows(kText, 1);
    // With no modules one row is still kept, where DrawSection puts the "not supported" text if
    // the block is unsupported.
    if (b.GetEMConfiguration().GetSupportedCount() > 0)
    {
        AddRows(kHeading, 1);
        AddRows(kText, b.GetEMConfiguration().GetSupportedCount());
    }
    else
    {
        AddRows(kText, 1);
    }
    AddRows(kText, 1);
    // When editing in run is enabled, the four rows are the state, a blank row and two details;
    // otherwise the state alone is printed.
    section(b.GetConfigureLED().IsSupported(), [&] { AddRows(kText, 2); });
    section(b.GetProgramEditInRun().IsSupported(),
            [&] { AddRows(kText, b.GetProgramEditInRun().IsEnabled() ? 4 : 1); });
    // The extra 14th entry marks the end of the last section, so a section's rows always run from
    // its own start to the next entry.
    m_SectionStarts.push_back(static_cast<int>(m_RowHeights.size()));
}

// Gives 0 for a section outside 1 to 13 and before Layout has filled the start list.
int PdSBView::GetSectionHeight(int nSection) const
{
    if (nSection < 1 || nSection > kSectionCount || m_SectionStarts.size() < kSectionCount + 1)
        return 0;
    int height = 0;
    for (int r = m_SectionStarts[static_cast<size_t>(nSection - 1)]; r < m_SectionStarts[static_cast<size_t>(nSection)];
         ++r)
        height += m_RowHeights[static_cast<size_t>(r)];
    return height;
}

WORD PdSBView::CountPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                          CPrintInfo* pInfo)
{
    if (!options.SystemBlock())
        return 0;
    // Stands in when the caller has no device context, so that pages can still be counted.
    CMemDC measure(1, 1);
    CDC* dc = pDC ? pDC : &measure;
    BeginPrintArea(PD_PRINT_BODY, dc, CRect(nLeft, nTop, nRight, nBottom));
    // The area is measured in screen pixels, the same unit as the row heights, so the two can be
    // compared directly.
    const int bodyHeight = GetAreaRect().Height();
    m_FirstSection.clear();
    m_LastSection.clear();
    m_PageCounts.assign(1, 0);
    // The block must be read before Layout, whose row counts depend on what it supports.
    ReadSystemBlock();
    Layout();
    for (int e = 1; e <= kSectionCount;)
    {
        int last = e;
        int sum = GetSectionHeight(e);
        // Adds sections while the sum stays strictly below the body height. With a body of 500 and
        // sections of 200, 200 and 100, the first two share a page; the third would reach exactly
        // 500 and starts the next one. The first section of a page is taken without a test, so the
        // loop always moves on.
        while (last + 1 <= kSectionCount && sum + GetSectionHeight(last + 1) < bodyHeight)
        {
            ++last;
            sum += GetSectionHeight(last);
        }
        m_FirstSection.push_back(e);
        m_LastSection.push_back(last);
        ++m_PageCounts[0];
        e = last + 1;
    }
    EndPrintArea(dc);
    return static_cast<WORD>(m_PageCounts[0]);
}

// Rows are numbered within their section, while the result is measured from the top of the page.
// If a page begins with section 2 at list row 4 and section 3 starts at list row 13, row 2 of
// section 3 is list row 15, and its top is the sum of heights 4 to 14.
CRect PdSBView::RowRect(int nSection, int nRow, int x) const
{
    const int pageFirstRow = m_SectionStarts[static_cast<size_t>(m_nCurrentFirstSection - 1)];
    const int row = m_SectionStarts[static_cast<size_t>(nSection - 1)] + nRow;
    int top = 0;
    for (int r = pageFirstRow; r < row; ++r)
        top += m_RowHeights[static_cast<size_t>(r)];
    return CRect(x, top, m_nBodyWidth, top + m_RowHeights[static_cast<size_t>(row)]);
}

void PdSBView::PrintPageBody(CDC* pDC, CPrintInfo* pInfo)
{
    // Page numbers start at 1 and the page lists at 0. Without print info the index is -1 and
    // nothing is drawn.
    const int page = pInfo ? static_cast<int>(pInfo->m_nCurPage) - 1 : -1;
    if (page < 0 || page >= GetPageCount() || m_SectionStarts.size() < kSectionCount + 1)
        return;
    // RowRect reads both this width and the first section, so they are set before any section is
    // drawn.
    m_nBodyWidth = GetAreaRect().Width();
    m_nCurrentFirstSection = m_FirstSection[static_cast<size_t>(page)];
    for (int s = m_nCurrentFirstSection; s <= m_LastSection[static_cast<size_t>(page)]; ++s)
        DrawSection(pDC, s);
}

void PdSBView::DrawSection(CDC* pDC, int s)
{
    static constexpr UINT kTitles[kSectionCount] = {13445, 8234, 8394, 8514,  8334,  15912, 8328,
                                                    8272,  8384, 8284, 13022, 15894, 15887};
    EXSBData& b = m_SystemBlock;
    const int W = m_nBodyWidth;
    const int alt = m_nMnemonic ? 0 : 1;
    // Put back at the end of the method; the cases therefore leave with break and not with return.
    CFont* old = pDC->SelectObject(PdFont::GetFont(kSbTitleFont));
    auto text = [&](int row, int x, const CString& value)
    {
        CRect r = RowRect(s, row, x);
        pDC->DrawText(value, &r, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    };
    auto width = [&](const CString& value) { return static_cast<int>(pDC->GetTextExtent(value).cx); };
    auto font = [&](int nIndex) { pDC->SelectObject(PdFont::GetFont(nIndex)); };
    text(0, 0, SbText(kTitles[s - 1]));
    font(kSbTextFont);
    // Writes the message in row 2, the one content row Layout reserved, and returns true so that
    // the case can stop.
    auto unsupported = [&](EXSBBase& block)
    {
        if (block.IsSupported())
            return false;
        text(2, 0, SbText(kNotSupportedText));
        return true;
    };
    switch (s)
    {
    case 1:
    {
        CString device;
        PdGetPrintHost().GetDeviceName(device);
        text(2, 0, SbText(13446));
        text(2, width(SbText(13445)) + 30, device);
        break;
    }
    case 2:
    {
        auto& c = b.GetCommunicationParms();
        if (unsupported(c))
            break;
        font(kSbHeadingFont);
        text(2, W / 3, SbText(8232));
        text(2, 2 * (W / 3), SbText(8233));
        font(kSbTextFont);
        const UINT labels[5] = {8229, 8227, 8226, 8231, 8225};
        // Each port has its own column: with W = 600 the labels stand at 0, port 0 at 200 and port
        // 1 at 400. The labels are written during the first pass only.
        for (int port = 0; port < 2; ++port)
        {
            const CString values[5] = {c.GetNodeAddressString(port), c.GetHighAddressString(port),
                                       c.GetBaudRateString(port), c.GetRetryCountString(port),
                                       c.GetGapUpdateFactorString(port)};
            for (int i = 0; i < 5; ++i)
            {
                if (port == 0)
                    text(3 + i, 0, SbText(labels[i]));
                text(3 + i, (port + 1) * (W / 3), values[i]);
            }
        }
        break;
    }
    case 3:
    {
        auto& r = b.GetRetentiveRanges();
        if (unsupported(r))
            break;
        font(kSbHeadingFont);
        for (int i = 0; i < 3; ++i)
            text(2, (i + 1) * (W / 4), SbText(8420 + static_cast<UINT>(i)));
        font(kSbTextFont);
        // The row number also selects the label: rows 3 to 8 use texts 13448 to 13453 and ranges 0
        // to 5.
        for (int row = 3; row <= 8; ++row)
        {
            const int n = row - 3;
            text(row, 0, SbText(13445 + static_cast<UINT>(row)));
            text(row, W / 4, r.GetAddressString(n));
            text(row, 2 * (W / 4), r.GetAddressOffsetString(n));
            text(row, 3 * (W / 4), r.GetNumberElementsString(n));
        }
        break;
    }
    case 4:
        if (!unsupported(b.GetProtection()))
            text(2, 0, b.GetProtection().GetRestrictionClassString());
        break;
    case 5:
    {
        auto& t = b.GetDigitalOutputTable();
        if (unsupported(t))
            break;
        // Bits run from high to low, left to right: bit 7 stands at 2 * c and bit 0 at 9 * c,
        // leaving the space before them to the address.
        const int c = W / 14;
        text(2, 0, SbText(15874) + ":    " + t.GetFreezeOutputsString());
        font(kSbHeadingFont);
        for (int bit = 7; bit >= 0; --bit)
        {
            CString number;
            number.Format("%d", bit);
            text(4, (9 - bit) * c, number);
        }
        font(kSbTextFont);
        for (int g = 0; g < 16; ++g)
        {
            // Groups 0 to 7 take rows 5 to 12 and groups 8 to 15 take rows 14 to 21; row 13 stays
            // blank, as Layout counted it.
            const int row = g < 8 ? 5 + g : 6 + g;
            text(row, 0, t.FormatAddress(g, alt));
            for (int bit = 7; bit >= 0; --bit)
                text(row, (9 - bit) * c, t.FormatValue(g, bit));
        }
        break;
    }
    case 6:
    case 8:
    {
        // Both analog sections print the same grid of 8 by 4 values, so they share this code and
        // differ in source, first row and extra lines.
        EXSBBase& block = s == 6 ? static_cast<EXSBBase&>(b.GetAnalogOutputTable()) : b.GetAnalogInputFilters();
        if (unsupported(block))
            break;
        const int c = W / 4;
        auto address = [&](int i, int j)
        {
            return s == 6 ? b.GetAnalogOutputTable().FormatAddress(i, j, alt)
                          : b.GetAnalogInputFilters().FormatAddress(i, j, alt);
        };
        auto value = [&](int i, int j)
        { return s == 6 ? b.GetAnalogOutputTable().FormatValue(i, j) : b.GetAnalogInputFilters().FormatValue(i, j); };
        const int first = s == 6 ? 4 : 2;
        if (s == 6)
            text(2, 0, SbText(15874) + ":    " + b.GetAnalogOutputTable().GetFreezeOutputsString());
        // One address width is used for the whole grid, so the values line up within each column.
        const int a = width(address(0, 3));
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
            {
                text(first + i, j * c, address(i, j));
                text(first + i, j * c + a + 10, value(i, j));
            }
        if (s == 8)
        {
            const int bw = width(SbText(8268));
            text(11, 0, SbText(8268) + ":");
            text(11, bw + 30, b.GetAnalogInputFilters().GetSamplesString());
            text(12, 0, SbText(13455));
            text(12, bw + 30, b.GetAnalogInputFilters().GetDeadbandString());
        }
        break;
    }
    case 7:
    {
        auto& f = b.GetDigitalInputFilters();
        if (unsupported(f))
            break;
        for (int i = 0; i < f.GetSupportedCount(); ++i)
        {
            text(2 + i, 0, f.FormatAddress(i, alt));
            text(2 + i, W / 5, f.GetFilterString(f.GetFilterIndex(i)));
        }
        break;
    }
    case 9:
    {
        auto& p = b.GetPulseCatchBits();
        if (unsupported(p))
            break;
        const int c = W / 4;
        const int a = width(p.FormatAddress(0, 2, alt));
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 3; ++j)
            {
                text(2 + i, j * c, p.FormatAddress(i, j, alt));
                text(2 + i, j * c + a + 20, p.FormatValue(i, j));
            }
        break;
    }
    case 10:
        if (!unsupported(b.GetBackgroundTime()))
            text(2, 0, SbText(13454) + "     " + b.GetBackgroundTime().GetBackgroundPercentString());
        break;
    case 11:
    {
        auto& m = b.GetEMConfiguration();
        if (unsupported(m) || m.GetSupportedCount() <= 0)
            break;
        // The module addresses start 25 units to the right of the heading above the numbers.
        const int x = width(SbText(8308)) + 25;
        text(2, 0, SbText(8308));
        text(2, x, SbText(8344));
        for (int i = 0; i < m.GetSupportedCount(); ++i)
        {
            CString number;
            number.Format("%d", i);
            text(3 + i, 0, number);
            text(3 + i, x, m.GetModuleAddressString(i));
        }
        break;
    }
    case 12:
    {
        auto& led = b.GetConfigureLED();
        if (unsupported(led))
            break;
        // Both values share a column that begins beyond the wider of the two labels.
        const int x = std::max(width(SbText(15897)), width(SbText(15898))) + 50;
        text(2, 0, SbText(15897));
        text(2, x, led.GetForcedLEDString());
        text(3, 0, SbText(15898));
        text(3, x, led.GetModuleLEDString());
        break;
    }
    case 13:
    {
        auto& run = b.GetProgramEditInRun();
        if (unsupported(run))
            break;
        const CString first = SbText(15889) + ":      " + run.GetEnabledString();
        text(2, 0, first);
        if (run.IsEnabled())
        {
            // The state line takes part in the maximum too, so the detail values start no further
            // left than its end.
            const int d = std::max({width(first), width(SbText(15892)), width(SbText(15891))});
            text(4, 0, SbText(15892));
            text(4, d, run.GetWithRMEString());
            text(5, 0, SbText(15891));
            text(5, d, run.GetWithoutRMEString());
        }
        break;
    }
    default:
        break;
    }
    pDC->SelectObject(old);
}
