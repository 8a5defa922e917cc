// The printable-view mix-in: page areas, header, footer, annotation box and placeholders.
#include <PrintView/PdView.h>
#include <win/Numbers.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <ExecgateInterfaces/ObjectProperties.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintHost.h>
#include <ui/drawing/CDC.h>

#include <QPainter>

#include <algorithm>

namespace
{

// The screen's pixels per inch, measured once (every page area asks for them).
int ScreenDpi(int nIndex)
{
    // A static local runs its initialiser on the first call only. A context that reports no
    // resolution counts as 96, which keeps later divisions by this value valid.
    static const int dpiX = []
    {
        CDC screen;
        const int dpi = screen.GetDeviceCaps(LOGPIXELSX);
        return dpi > 0 ? dpi : 96;
    }();
    static const int dpiY = []
    {
        CDC screen;
        const int dpi = screen.GetDeviceCaps(LOGPIXELSY);
        return dpi > 0 ? dpi : 96;
    }();
    return nIndex == LOGPIXELSX ? dpiX : dpiY;
}

// Falls back to the screen's resolution when there is no context or it reports none.
int DeviceDpi(CDC* pDC, int nIndex)
{
    const int dpi = pDC ? pDC->GetDeviceCaps(nIndex) : 0;
    return dpi > 0 ? dpi : ScreenDpi(nIndex);
}

CString FormatTime(const char* format, const std::tm& now)
{
    char buffer[64] = {};
    ZelNumbers::FormatTime(buffer, sizeof buffer, format, now);
    return CString(buffer);
}

CString FormatSystemTime(const SYSTEMTIME& t, int nDateFormat)
{
    CString text;
    switch (nDateFormat)
    {
    case 0:
        text.Format("%02u/%02u/%04u %02u:%02u:%02u", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond);
        break;
    case 2:
        text.Format("%04u.%02u.%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
        break;
    default:
        text.Format("%02u.%02u.%04u %02u:%02u:%02u", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond);
        break;
    }
    return text;
}

CString LoadPrintText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// The text cut at a word with an ellipsis when it is wider than the width.
CString FitWithEllipsis(CDC* pDC, const CString& text, int width)
{
    if (pDC->GetTextExtent(text).cx <= width)
        return text;
    std::string s(text.GetString());
    // Each turn drops the last word, so the loop ends: "Main motor control" is tried as "Main
    // motor..." and then "Main...". A text without a blank that is too wide becomes just "...".
    while (!s.empty())
    {
        const size_t blank = s.find_last_of(' ');
        s = blank == std::string::npos ? std::string() : s.substr(0, blank);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        const CString candidate((s + "...").c_str());
        if (pDC->GetTextExtent(candidate).cx <= width)
            return candidate;
    }
    return CString("...");
}

// One piece of a text being expanded: inserted pieces are not searched again.
struct PdTextPiece
{
    std::string text;
    bool inserted;
};

// Splits the pieces not yet inserted around each token: "A %[PAGE] B" becomes "A ", the value and
// " B", with only the value marked as inserted. A project that is itself named "%[DATE]" is thus
// printed literally.
void ReplaceIn(std::vector<PdTextPiece>& pieces, const std::string& token, const std::string& value)
{
    std::vector<PdTextPiece> out;
    for (const PdTextPiece& piece : pieces)
    {
        if (piece.inserted)
        {
            out.push_back(piece);
            continue;
        }
        size_t from = 0;
        for (size_t at = piece.text.find(token); at != std::string::npos; at = piece.text.find(token, from))
        {
            out.push_back({piece.text.substr(from, at - from), false});
            out.push_back({value, true});
            from = at + token.size();
        }
        out.push_back({piece.text.substr(from), false});
    }
    pieces.swap(out);
}

} // namespace

PdView::PdView() = default;
PdView::~PdView() = default;

// The hint's value is not examined; any hint refreshes the ruler.
BOOL PdView::OnDocumentHint(LPARAM lHint)
{
    RefreshRuler();
    return TRUE;
}

void PdView::RefreshRuler()
{
    if (PdPageRuler* ruler = GetRuler())
    {
        ruler->SetRulerColors(PdColor::GetColor(GetRulerLineColorIndex()), PdColor::GetColor(GetRulerFillColorIndex()));
        ruler->UpdatePageSetup();
    }
}

BOOL PdView::IsPrintInColor()
{
    return PdGetPrintInColor() ? TRUE : FALSE;
}

// The default name is the print title; a view with a fixed name overrides this, as the system
// block view does.
CString PdView::GetPrintObjectName()
{
    CString title;
    GetPrintTitle(title);
    return title;
}

// Called at the start of every print area, so a changed setting takes effect with the next area
// printed.
void PdView::LoadPrintSettings()
{
    PdPrintHost& host = PdGetPrintHost();
    PRINT_PROPERTIES record{};
    if (const LONG status = host.GetPrintProperties(record); status < 0)
        host.ReportError(4694, status); // the previous copy stays
    else
        m_printProps = PdPrintProperties::FromRecord(record);
    m_nDateFormat = static_cast<WORD>(host.GetRegionalSetting("Date"));
    m_nTimeFormat = static_cast<WORD>(host.GetRegionalSetting("Time"));
    m_nMeasurementSystem = static_cast<WORD>(host.GetRegionalSetting("System"));
    m_nDecimal = static_cast<WORD>(host.GetRegionalSetting("Decimal"));
}

CRect PdView::DeviceClip(CDC* pDC, const CRect& page) const
{
    CRect clip;
    if (pDC)
        pDC->GetClipBox(&clip);
    // In preview the clip box's vertical extent is replaced by the full device height, from which
    // header and footer get their outer edges.
    if (pDC && PdPrintIsInPreview())
    {
        clip.top = 0;
        clip.bottom = pDC->GetDeviceCaps(VERTRES);
    }
    // A measuring context smaller than the page still lays the page out whole.
    clip.left = std::min(clip.left, page.left);
    clip.top = std::min(clip.top, page.top);
    clip.right = std::max(clip.right, page.right);
    clip.bottom = std::max(clip.bottom, page.bottom);
    return clip;
}

// Gives the area twice: device in the context's own pixels, logical in screen pixels moved to the
// origin. At 600 dpi on a 96 dpi screen, a width of 4800 device pixels becomes 768 logical ones.
// The header lies between clip top and page top, the footer between page bottom and clip bottom.
void PdView::ComputeArea(int nArea, const CRect& pageIn, const CRect& clip, int px, int py, CRect& device,
                         CRect& logical) const
{
    const int sx = ScreenDpi(LOGPIXELSX);
    const int sy = ScreenDpi(LOGPIXELSY);
    auto screenX = [&](LONG v) { return PdMulDiv(v, sx, px); };
    auto screenY = [&](LONG v) { return PdMulDiv(v, sy, py); };
    CRect page = pageIn;
    // The annotation box has a fixed height, so the body ends where the box begins and not at the
    // page margin. A box of 75 screen pixels takes 150 device pixels at twice the screen's
    // resolution.
    if (m_printProps.annotation)
        page.bottom = clip.bottom - PdMulDiv(GetAnnotationBoxHeight(), py, sy);
    switch (nArea)
    {
    case PD_PRINT_HEADER:
        device = CRect(page.left, clip.top, page.right, page.top);
        logical = CRect(screenX(page.left), 0, screenX(page.right), screenY(page.top));
        break;
    case PD_PRINT_FOOTER:
        // Moves the footer down by 15 screen pixels, the extra that GetAnnotationBoxHeight
        // includes, which leaves a gap between body and box.
        if (m_printProps.annotation)
            page.bottom += PdMulDiv(15, py, sy);
        device = CRect(page.left, page.bottom, page.right, clip.bottom - 1);
        logical = CRect(screenX(page.left), screenY(page.bottom), screenX(page.right), screenY(clip.bottom) - 1);
        break;
    default:
        device = page;
        logical = CRect(screenX(page.left), screenY(page.top), screenX(page.right), screenY(page.bottom));
        break;
    }
    logical.OffsetRect(-logical.left, -logical.top);
    // BeginPrintArea divides by the logical width and height, so neither may be zero.
    if (logical.right <= 0)
        logical.right = 1;
    if (logical.bottom <= 0)
        logical.bottom = 1;
}

// Sets up the context so that the area's top left corner is 0,0 and one unit is one screen pixel.
// Each call with a context needs its EndPrintArea; with a null context nothing is saved.
void PdView::BeginPrintArea(int nArea, CDC* pDC, const CRect& pageIn)
{
    if (!pDC)
        return;
    // Must come before ComputeArea, which depends on the annotation setting.
    LoadPrintSettings();
    CRect page = pageIn;
    // The page is measured from the paper's edge, while a printer's origin is the edge of its
    // printable area, so the unprintable offset is taken off.
    page.OffsetRect(-pDC->GetDeviceCaps(PHYSICALOFFSETX), -pDC->GetDeviceCaps(PHYSICALOFFSETY));
    const CRect clip = DeviceClip(pDC, page);
    m_printClip = clip;
    const int px = DeviceDpi(pDC, LOGPIXELSX);
    const int py = DeviceDpi(pDC, LOGPIXELSY);
    CRect device;
    CRect logical;
    ComputeArea(nArea, page, clip, px, py, device, logical);
    m_areaRect = logical;

    SavedArea saved{pDC->SaveDC(), pDC->GetBkMode(), pDC->GetTextColor()};
    // Kept on a stack, so each EndPrintArea restores the state of the area opened last.
    m_savedAreas.push_back(saved);
    const CPoint org = pDC->GetViewportOrg();
    // Added to the present origin, so an offset set by the caller is kept.
    pDC->SetViewportOrg(org.x + device.left, org.y + device.top);
    if (QPainter* painter = pDC->GetPainter())
    {
        // One logical unit is one screen pixel: scale only where the device differs.
        const double scaleX = device.Width() > 0 ? static_cast<double>(device.Width()) / logical.Width() : 1.0;
        const double scaleY = device.Height() > 0 ? static_cast<double>(device.Height()) / logical.Height() : 1.0;
        if (scaleX != 1.0 || scaleY != 1.0)
            painter->scale(scaleX, scaleY);
    }
    // The rectangle is in logical units, so the clipping comes after the shift and the scaling.
    pDC->IntersectClipRect(logical);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(PdColor::GetColor(PD_COLOR_PRINT_TEXT));
}

void PdView::EndPrintArea(CDC* pDC)
{
    // The area is gone from here on; a caller that needs its size, as CountPages does, reads it
    // first.
    m_areaRect = CRect();
    if (!pDC || m_savedAreas.empty())
        return;
    const SavedArea saved = m_savedAreas.back();
    m_savedAreas.pop_back();
    pDC->RestoreDC(saved.nSaved);
    pDC->SetBkMode(saved.bkMode);
    pDC->SetTextColor(saved.textColor);
}

void PdView::SetPrintPageRect(const CRect& rect, int nDpiY)
{
    m_printPage = rect;
    m_nPrintDpiY = nDpiY > 0 ? nDpiY : 96;
}

// Passes the screen's resolution for the device as well, so lengths are not scaled. Until an area
// has been opened there is no clip, and the page itself is used. The annotation setting is the one
// loaded last.
CRect PdView::GetPrintAreaRect(int nMode) const
{
    const CRect clip = m_printClip.IsRectEmpty() ? m_printPage : m_printClip;
    CRect device;
    CRect logical;
    ComputeArea(nMode, m_printPage, clip, ScreenDpi(LOGPIXELSX), ScreenDpi(LOGPIXELSY), device, logical);
    return device;
}

void PdView::BeginPrintArea(CDC* pDC, int nMode)
{
    BeginPrintArea(nMode, pDC, m_printPage);
}

void PdView::PrintBody(CDC* pDC, CPrintInfo* pInfo)
{
    BeginPrintArea(PD_PRINT_BODY, pDC, pInfo ? pInfo->m_rectDraw : m_printPage);
    PrintPageBody(pDC, pInfo);
    EndPrintArea(pDC);
}

void PdView::PrintHeader(CDC* pDC, CPrintInfo* pInfo)
{
    BeginPrintArea(PD_PRINT_HEADER, pDC, pInfo ? pInfo->m_rectDraw : m_printPage);
    CFont* old = pDC->SelectObject(PdFont::GetFont(PD_FONT_PRINT_HEADER));
    // Replaces the colour set by BeginPrintArea, so it must follow that call.
    pDC->SetTextColor(PdColor::GetColor(IsPrintInColor() ? GetTextColorIndex() : PD_COLOR_PRINT_TEXT));
    // The stored alignment counts from 1 while the DT_ values count from 0: 1, 2 and 3 become
    // left, centre and right.
    DrawAreaText(pDC, ExpandPlaceholders(m_printProps.header), GetAreaRect(), m_printProps.headerAlign - 1);
    pDC->SelectObject(old);
    EndPrintArea(pDC);
}

void PdView::PrintFooter(CDC* pDC, CPrintInfo* pInfo)
{
    BeginPrintArea(PD_PRINT_FOOTER, pDC, pInfo ? pInfo->m_rectDraw : m_printPage);
    CFont* old = pDC->SelectObject(PdFont::GetFont(PD_FONT_PRINT_FOOTER));
    pDC->SetTextColor(PdColor::GetColor(IsPrintInColor() ? GetTextColorIndex() : PD_COLOR_PRINT_TEXT));
    // The annotation box takes the place of the footer text; the two are never printed together.
    if (m_printProps.annotation)
        DrawAnnotationBox(pDC, pInfo);
    else
        DrawAreaText(pDC, ExpandPlaceholders(m_printProps.footer), GetAreaRect(), m_printProps.footerAlign - 1);
    pDC->SelectObject(old);
    EndPrintArea(pDC);
}

// The page rectangle is stored first, because the areas fall back on it and GetPrintAreaRect uses
// it. Each part opens and closes its own area, so no drawing state passes from one to the next.
void PdView::PrintPageAreas(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo)
        SetPrintPageRect(pInfo->m_rectDraw, pInfo->m_nDpiY);
    PrintHeader(pDC, pInfo);
    PrintBody(pDC, pInfo);
    PrintFooter(pDC, pInfo);
}

void PdView::DrawAreaText(CDC* pDC, const CString& text, CRect rect, int nFormat)
{
    if (!pDC || text.IsEmpty())
        return;
    // Out-of-range alignments are brought back to left or right; a stored 0 arrives as -1 and
    // prints left.
    const UINT format = static_cast<UINT>(std::clamp(nFormat, 0, 2)) | DT_WORDBREAK | DT_NOPREFIX;
    const int h = std::max(1, PdFont::GetTextHeight(pDC->GetCurrentFont()));
    CRect measure = rect;
    const int measured = pDC->DrawText(text, &measure, format | DT_CALCRECT);
    // Rounds up to whole lines: a measured height of 31 with lines of 15 counts as 3. In an area
    // 75 high the text then starts (75 - 45) / 2 = 15 below the top.
    const int lines = std::max(1, (measured + h - 1) / h);
    const int d = (rect.Height() - h * lines) / 2;
    rect.top += d;
    rect.bottom -= d;
    // A text taller than the area makes d negative and the rectangle grow; these limits hold it to
    // the area, so the text begins at the top.
    rect.top = std::max(rect.top, m_areaRect.top);
    rect.bottom = std::min(rect.bottom, m_areaRect.bottom);
    pDC->DrawText(text, &rect, format);
}

// Four text rows plus 15 units, in screen pixels; ComputeArea converts it to the device's
// resolution.
int PdView::GetAnnotationBoxHeight() const
{
    return 4 * PdFont::GetTextHeight(PdFont::GetFont(PD_FONT_PRINT_ANNOTATION)) + 15;
}

void PdView::DrawAnnotationBox(CDC* pDC, CPrintInfo*)
{
    if (!pDC)
        return;
    const COLORREF color = PdColor::GetColor(IsPrintInColor() ? GetTextColorIndex() : PD_COLOR_PRINT_TEXT);
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    CFont* oldFont = pDC->SelectObject(PdFont::GetFont(PD_FONT_PRINT_ANNOTATION));
    const COLORREF oldColor = pDC->SetTextColor(color);
    const CRect a = m_areaRect;
    const int x0 = a.left, y0 = a.top, x1 = a.right, y1 = a.bottom;
    const int w = x1 - x0, h = y1 - y0;
    // An area 800 wide and 80 high gives a middle line at 400, a divider at 600 and rows of 20.
    const int xm = x0 + w / 2, x3 = x0 + (3 * w) / 4, dy = h / 4;
    auto line = [&](int xa, int ya, int xb, int yb)
    {
        pDC->MoveTo(xa, ya);
        pDC->LineTo(xb, yb);
    };
    // The outline, closed on its right and bottom edges too.
    line(x0, y0, x1 - 1, y0);
    // The clip rectangle excludes its right and bottom edges, so these lines are drawn one unit
    // inside.
    line(x1 - 1, y0, x1 - 1, y1 - 1);
    line(x1 - 1, y1 - 1, x0, y1 - 1);
    line(x0, y1 - 1, x0, y0);
    line(xm, y0, xm, y1);
    line(xm, y0 + dy, x1, y0 + dy);
    line(x3, y0, x3, y0 + dy);
    // Placeholders are expanded before the text is fitted, since the inserted values decide its
    // width.
    auto field = [&](int n, CRect cell)
    {
        cell.DeflateRect(5, 0);
        const CString text = ExpandPlaceholders(m_printProps.fields[static_cast<size_t>(n)]);
        pDC->DrawText(FitWithEllipsis(pDC, text, cell.Width()), &cell,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    // Fields 0 to 3 fill the left half from top to bottom, 4 and 5 share the top row on the right,
    // and 6 to 8 take the rows below them.
    for (int k = 0; k < 4; ++k)
        field(k, CRect(x0, y0 + k * dy, xm, y0 + (k + 1) * dy));
    field(4, CRect(xm, y0, x3, y0 + dy));
    field(5, CRect(x3, y0, x1, y0 + dy));
    for (int k = 1; k < 4; ++k)
        field(5 + k, CRect(xm, y0 + k * dy, x1, y0 + (k + 1) * dy));
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
    // The pen is a local object, so it must be out of the context before it is destroyed.
    pDC->SelectObject(oldPen);
}

// Reads the clock once, so date and time in a text belong to the same moment.
CString PdView::ExpandPlaceholders(const CString& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ExpandPlaceholdersAt(text, local);
}

CString PdView::ExpandPlaceholdersAt(const CString& text, const std::tm& now)
{
    std::vector<PdTextPiece> pieces{{std::string(text.GetString(), static_cast<size_t>(text.GetLength())), false}};
    CString project;
    // If the host cannot give the name, "%[PROJECT]" stays in the text as written.
    if (PdGetPrintHost().GetProjectName(project) >= 0)
        ReplaceIn(pieces, "%[PROJECT]", project.GetString());
    ReplaceIn(pieces, "%[OBJECT]", GetPrintObjectName().GetString());
    // Date setting 2 (year first) prints the whole year.
    const char* dateFormat = m_nDateFormat == 0 ? "%m/%d/%y" : m_nDateFormat == 2 ? "%Y.%m.%d" : "%d.%m.%y";
    ReplaceIn(pieces, "%[DATE]", FormatTime(dateFormat, now).GetString());
    // Setting 1 prints 24 hours, with a trailing blank; any other prints 12 hours with the AM or
    // PM mark.
    ReplaceIn(pieces, "%[TIME]", FormatTime(m_nTimeFormat == 1 ? "%H:%M:%S " : "%I:%M:%S %p", now).GetString());
    CString page;
    page.Format("%u / %u", PdPrintGetPage(), PdPrintGetPageCount());
    ReplaceIn(pieces, "%[PAGE]", page.GetString());
    std::string result;
    for (const PdTextPiece& piece : pieces)
        result += piece.text;
    return CString(result);
}

// Prints four label and value rows from the area's origin and returns their height, so that the
// caller can go on below them. A null context gives 0.
int PdView::PrintObjectProperties(CDC* pDC, const OBJECT_PROPERTIES& properties)
{
    if (!pDC)
        return 0;
    CFont* old = pDC->SelectObject(PdFont::GetFont(PD_FONT_PRINT_PROPERTIES));
    const UINT labels[4] = {10746, 10747, 10748, 10749};
    // The widest label fixes where the values start, 10 units beyond it, whatever the language of
    // the texts.
    int lw = 0;
    for (UINT id : labels)
        lw = std::max(lw, static_cast<int>(pDC->GetTextExtent(LoadPrintText(id)).cx));
    // The lengths are bounded because a name of 24 or an author of 48 characters may fill its
    // array without a terminating zero.
    const CString values[4] = {CString(properties.m_szName, static_cast<int>(strnlen(properties.m_szName, 24))),
                               CString(properties.m_szAuthor, static_cast<int>(strnlen(properties.m_szAuthor, 48))),
                               FormatSystemTime(properties.m_Created, m_nDateFormat),
                               FormatSystemTime(properties.m_Modified, m_nDateFormat)};
    int dy = 0;
    for (int row = 0; row < 4; ++row)
    {
        CRect label(0, row * dy, 0, row * dy);
        const int h = pDC->DrawText(LoadPrintText(labels[row]), &label, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
        if (row == 0)
        {
            // The first label's height becomes the step for all rows; until then dy is 0, which is
            // right for row 0.
            dy = h;
            label = CRect(0, 0, 0, 0);
        }
        CRect value(lw + 10, row * dy, lw + 10, row * dy);
        pDC->DrawText(values[row], &value, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
    }
    pDC->SelectObject(old);
    return 4 * dy;
}
