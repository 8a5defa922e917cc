// The printable-view mix-in.
#include <PrintView/PdView.h>

#include <Controls/PdColor.h>
#include <PrintView/PdPageSetup.h>
#include <ui/CDC.h>

PdView::PdView() = default;
PdView::~PdView() = default;

BOOL PdView::OnDocumentHint(LPARAM lHint)
{
    RefreshRuler();
    return TRUE;
}

void PdView::RefreshRuler()
{
    if (PdPageRuler* ruler = GetRuler()) {
        ruler->SetRulerColors(PdColor::GetColor(GetRulerLineColorIndex()), PdColor::GetColor(GetRulerFillColorIndex()));
        ruler->UpdatePageSetup();
    }
}

BOOL PdView::IsPrintInColor() { return PdGetPrintInColor() ? TRUE : FALSE; }

void PdView::SetPrintPageRect(const CRect& rect, int nDpiY)
{
    m_printPage = rect;
    m_nPrintDpiY = nDpiY > 0 ? nDpiY : 96;
}

CRect PdView::GetPrintAreaRect(int nMode) const
{
    // Header and footer take a third of an inch each.
    const int band = m_nPrintDpiY / 3;
    CRect r = m_printPage;
    switch (nMode) {
    case PD_PRINT_HEADER:
        r.bottom = r.top + band;
        break;
    case PD_PRINT_FOOTER:
        r.top = r.bottom - band;
        break;
    default:
        r.top += band;
        r.bottom -= band;
        break;
    }
    return r;
}

void PdView::BeginPrintArea(CDC* pDC, int nMode)
{
    if (!pDC)
        return;
    CRect area = GetPrintAreaRect(nMode);
    m_savedDCs.push_back(pDC->SaveDC());
    pDC->IntersectClipRect(area);
    CPoint org = pDC->GetViewportOrg();
    pDC->SetViewportOrg(org.x + area.left, org.y + area.top);
}

void PdView::EndPrintArea(CDC* pDC)
{
    if (!pDC || m_savedDCs.empty())
        return;
    pDC->RestoreDC(m_savedDCs.back());
    m_savedDCs.pop_back();
}

void PdView::PrintPageHeader(CDC* pDC, CPrintInfo* pInfo)
{
    CString title;
    GetPrintTitle(title);
    CRect area = GetPrintAreaRect(PD_PRINT_HEADER);
    CRect r(0, 0, area.Width(), area.Height());
    pDC->SetTextColor(IsPrintInColor() ? PdColor::GetColor(5) : PdColor::GetColor(272));
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(title, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PdView::PrintPageFooter(CDC* pDC, CPrintInfo* pInfo)
{
    CString page;
    page.Format("%u", pInfo ? pInfo->m_nCurPage : 1u);
    CRect area = GetPrintAreaRect(PD_PRINT_FOOTER);
    CRect r(0, 0, area.Width(), area.Height());
    pDC->SetTextColor(PdColor::GetColor(272));
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(page, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PdView::PrintPageAreas(CDC* pDC, CPrintInfo* pInfo)
{
    BeginPrintArea(pDC, PD_PRINT_HEADER);
    PrintPageHeader(pDC, pInfo);
    EndPrintArea(pDC);
    BeginPrintArea(pDC, PD_PRINT_BODY);
    PrintPageBody(pDC, pInfo);
    EndPrintArea(pDC);
    BeginPrintArea(pDC, PD_PRINT_FOOTER);
    PrintPageFooter(pDC, pInfo);
    EndPrintArea(pDC);
}
