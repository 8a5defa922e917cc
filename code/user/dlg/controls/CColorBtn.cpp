// The colour button, its popup and the sample box.
#include <Controls/CColorBtn.h>

#include <Controls/PdColor.h>

#include <ui/windows/CWinApp.h>

#include <QColorDialog>
#include <QPainter>
#include <QPushButton>

namespace
{

// Lets the user pick a colour from a popup opened by an owner-drawn button, and paints a text
// sample in given colours and font. The popup keeps the choice in its own field and closes with OK
// or cancel, and the button takes the choice over only on OK. PD_SYSTEM_COLOR stands for the
// automatic colour: the button resolves it when painting, the sample box when its colours are set.
// The dialog for other colours can be replaced by one chooser function that all popups share.
constexpr UINT kFirstCell = 5101;
constexpr UINT kLastCell = 5116;
constexpr UINT kAutomatic = 2621;
constexpr UINT kOther = 1207;

const COLORREF kCellColors[16] = {RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),
                                  RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128),   RGB(128, 128, 128),
                                  RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),   RGB(0, 0, 255),
                                  RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)};

CColorBtnDlg::ColorChooser& Chooser()
{
    static CColorBtnDlg::ColorChooser chooser;
    return chooser;
}

} // namespace

// --- popup

CColorBtnDlg::CColorBtnDlg(CColorBtn* pOwner) : CDialog(5100), m_pOwner(pOwner) {}

COLORREF CColorBtnDlg::CellColor(UINT nID)
{
    // An id outside the cell range gives black instead of reading past the table. Id 5104 gives
    // index 3, which is RGB(128, 128, 0).
    return nID >= kFirstCell && nID <= kLastCell ? kCellColors[nID - kFirstCell] : RGB(0, 0, 0);
}

CPoint CColorBtnDlg::PlacePopup(const CRect& button, const CSize& popup, const CSize& screen)
{
    // The popup opens below the button, flips above it when it would pass the bottom of the
    // screen, and shifts left when it would pass the right edge. With a button from 1000 to 1020,
    // a popup 162 high and a screen of 1080, 1020 + 162 is too far down, so y becomes 1000 - 162 =
    // 838.
    CPoint p(button.left, button.bottom);
    if (p.y + popup.cy > screen.cy)
        p.y = button.top - popup.cy;
    if (p.x + popup.cx > screen.cx)
        p.x = screen.cx - popup.cx;
    return p;
}

CColorBtnDlg::ColorChooser CColorBtnDlg::SetColorChooser(ColorChooser chooser)
{
    // The previous chooser is handed back so that a caller can restore it later. An empty chooser
    // brings back the Qt colour dialog.
    ColorChooser old = Chooser();
    Chooser() = std::move(chooser);
    return old;
}

void CColorBtnDlg::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Dialog units of the popup template, at two pixels a unit.
    const int xs[4] = {1, 13, 25, 37}, ys[4] = {2, 13, 25, 37};
    for (UINT id = kFirstCell; id <= kLastCell; ++id)
    {
        // The ids run row by row through a grid of four columns. Id 5107 gives i = 6, so column 2
        // and row 1, placed at x = 25 * 2 = 50 and y = 13 * 2 = 26.
        int i = static_cast<int>(id - kFirstCell);
        auto* cell = new QPushButton(pDialog);
        cell->setGeometry(xs[i % 4] * 2, ys[i / 4] * 2, 22, 20);
        COLORREF c = CellColor(id);
        cell->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: none;")
                                .arg(GetRValue(c))
                                .arg(GetGValue(c))
                                .arg(GetBValue(c)));
        ZelSetCtrlId(cell, static_cast<int>(id));
        // The id is captured by value because the loop variable is long gone when a click arrives.
        QObject::connect(cell, &QPushButton::clicked, cell, [this, id] { ZelGuard([this, id] { OnCell(id); }); });
    }
    CString automatic, other;
    // A missing string resource still leaves a readable button, here and for the next caption.
    if (!automatic.LoadString(kAutomatic))
        automatic = "Automatic";
    if (!other.LoadString(kOther))
        other = "&Other...";
    auto* autoButton = new QPushButton(ZelQString(automatic), pDialog);
    autoButton->setGeometry(4, 98, 90, 28);
    ZelSetCtrlId(autoButton, kAutomatic);
    QObject::connect(autoButton, &QPushButton::clicked, autoButton, [this] { ZelGuard([this] { OnAutomatic(); }); });
    auto* otherButton = new QPushButton(ZelQString(other), pDialog);
    otherButton->setGeometry(4, 130, 90, 28);
    ZelSetCtrlId(otherButton, kOther);
    QObject::connect(otherButton, &QPushButton::clicked, otherButton, [this] { ZelGuard([this] { OnOther(); }); });
    pDialog->resize(98, 162);
}

BOOL CColorBtnDlg::OnInitDialog()
{
    if (m_pOwner && GetWidget())
    {
        CRect button;
        m_pOwner->GetWindowRect(&button);
        CPoint p = PlacePopup(button, CSize(GetWidget()->width(), GetWidget()->height()),
                              CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
        GetWidget()->move(p.x, p.y);
    }
    return TRUE;
}

void CColorBtnDlg::Finish(int nResult)
{
    // The cell, automatic, other and outside-click handlers all close through here, so the mouse
    // capture is given up whichever way the popup ends.
    ReleaseCapture();
    EndDialog(nResult);
}

void CColorBtnDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // A press outside the popup dismisses it as a cancel, and the press gets no default handling.
    if (!client.PtInRect(point))
    {
        Finish(IDCANCEL);
        return;
    }
    Default();
}

void CColorBtnDlg::OnCell(UINT nID)
{
    m_chosenColor = CellColor(nID);
    Finish(IDOK);
}

void CColorBtnDlg::OnAutomatic()
{
    m_chosenColor = PD_SYSTEM_COLOR;
    Finish(IDOK);
}

void CColorBtnDlg::OnOther()
{
    // The choice is made on a local copy, so a cancelled dialog leaves m_chosenColor as it was.
    COLORREF color = m_chosenColor;
    BOOL chosen = FALSE;
    if (Chooser())
    {
        chosen = Chooser()(color);
    }
    else
    {
        QColor c = QColorDialog::getColor(ZelQColor(color));
        // The Qt dialog reports a cancel by returning an invalid colour.
        chosen = c.isValid();
        if (chosen)
            color = ZelColorRef(c);
    }
    if (chosen)
        m_chosenColor = color;
    Finish(chosen ? IDOK : IDCANCEL);
}

// --- button

CColorBtn::CColorBtn() : m_popup(this)
{
    m_bOwnerDraw = TRUE;
    m_grayPen.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

BOOL CColorBtn::PickColor()
{
    // The popup object is reused for each run, so its choice has to be reset here. It is also the
    // colour with which the dialog for other colours opens.
    m_popup.m_chosenColor = m_currentColor;
    if (m_popup.DoModal() != IDOK)
        return FALSE;
    // Reached only on OK. After a cancel the caller gets FALSE and the button keeps its colour
    // without a repaint.
    m_currentColor = m_popup.m_chosenColor;
    Invalidate();
    return TRUE;
}

void CColorBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->pDC;
    CRect r = lpDrawItemStruct->rcItem;
    UINT state = lpDrawItemStruct->itemState;
    CPen* oldPen = dc->SelectObject(&m_blackPen);
    CBrush* oldBrush = dc->SelectObject(&m_faceBrush);
    dc->FillRect(r, &m_faceBrush);
    int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    // The pressed look is a sunken edge: grey and black at the top and left, white at the bottom
    // and right. The raised look in the other branch has the light and dark sides exchanged.
    if (state & ODS_SELECTED)
    {
        dc->SelectObject(&m_grayPen);
        dc->MoveTo(left, bottom - 1);
        dc->LineTo(left, top);
        dc->LineTo(right, top);
        dc->SelectObject(&m_whitePen);
        dc->MoveTo(right - 1, top);
        dc->LineTo(right - 1, bottom - 1);
        dc->LineTo(left - 1, bottom - 1);
        dc->SelectObject(&m_blackPen);
        dc->MoveTo(left + 1, bottom - 2);
        dc->LineTo(left + 1, top + 1);
        dc->LineTo(right - 1, top + 1);
        // Moves the separator, arrow, swatch and focus dots drawn below by one pixel down and
        // right, so that the face seems to give way.
        left += 1, top += 1, right += 1, bottom += 1;
    }
    else
    {
        dc->SelectObject(&m_blackPen);
        dc->MoveTo(left, bottom - 1);
        dc->LineTo(right - 1, bottom - 1);
        dc->LineTo(right - 1, top - 1);
        dc->SelectObject(&m_grayPen);
        dc->MoveTo(left + 1, bottom - 2);
        dc->LineTo(right - 2, bottom - 2);
        dc->LineTo(right - 2, top);
        dc->SelectObject(&m_whitePen);
        dc->MoveTo(left, bottom - 2);
        dc->LineTo(left, top);
        dc->LineTo(right - 1, top);
    }
    BOOL disabled = (state & ODS_DISABLED) != 0;
    dc->SelectObject(&m_whitePen);
    dc->MoveTo(right - 10, top + 4);
    dc->LineTo(right - 10, bottom - 4);
    dc->SelectObject(&m_grayPen);
    dc->MoveTo(right - 11, top + 4);
    dc->LineTo(right - 11, bottom - 4);
    int m = bottom / 2;
    dc->SelectObject(disabled ? &m_grayPen : &m_blackPen);
    // LineTo leaves out its end point, so the arrow is made of rows of five, three and one pixels,
    // all centred on right - 6.
    dc->MoveTo(right - 4, m - 1);
    dc->LineTo(right - 9, m - 1);
    dc->MoveTo(right - 5, m);
    dc->LineTo(right - 8, m);
    dc->SetPixel(right - 6, m + 1, disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
    // A disabled button gets white pixels on its arrow and no swatch, so its colour is not shown.
    if (disabled)
    {
        dc->SetPixel(right - 4, m - 1, RGB(255, 255, 255));
        dc->SetPixel(right - 5, m, RGB(255, 255, 255));
        dc->SetPixel(right - 6, m + 1, RGB(255, 255, 255));
    }
    else
    {
        CRect swatch(left + 5, top + 4, right - 15, bottom - 4);
        // The automatic colour has no RGB value of its own to paint, so the window colour stands
        // in and a caption over it tells the two apart.
        CBrush fill(m_currentColor == PD_SYSTEM_COLOR ? GetSysColor(COLOR_WINDOW) : m_currentColor);
        dc->SelectObject(&m_blackPen);
        dc->SelectObject(&fill);
        dc->Rectangle(swatch);
        if (m_currentColor == PD_SYSTEM_COLOR)
        {
            CString text;
            if (!text.LoadString(4985))
                text = "Automatic";
            dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            dc->SetBkColor(GetSysColor(COLOR_WINDOW));
            dc->DrawText(text, &swatch, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (state & ODS_FOCUS)
    {
        // The focus frame is dotted by setting every second pixel, three pixels inside the edge.
        for (int x = left + 3; x < right - 3; x += 2)
        {
            dc->SetPixel(x, top + 3, RGB(0, 0, 0));
            dc->SetPixel(x, bottom - 4, RGB(0, 0, 0));
        }
        for (int y = top + 3; y < bottom - 3; y += 2)
        {
            dc->SetPixel(left + 3, y, RGB(0, 0, 0));
            dc->SetPixel(right - 4, y, RGB(0, 0, 0));
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// --- sample box

void CSampleBox::SetColors(COLORREF text, COLORREF background)
{
    // The system colours are looked up now and not at painting, so a later change of the desktop
    // colours shows only after another call.
    m_crText = text == PD_SYSTEM_COLOR ? GetSysColor(COLOR_WINDOWTEXT) : text;
    m_crBack = background == PD_SYSTEM_COLOR ? GetSysColor(COLOR_WINDOW) : background;
}

void CSampleBox::SetPointSize(int nPoints)
{
    // CreatePointFont takes tenths of a point, so 12 points are kept as 120. The last call of
    // SetPointSize or SetLogFont decides which font Paint uses.
    m_nPointSize = nPoints * 10;
    m_bUseLogFont = 0;
}

void CSampleBox::SetLogFont(LOGFONT lf)
{
    m_lf = lf;
    m_bUseLogFont = 1;
}

void CSampleBox::OnPaint()
{
    QWidget* w = GetWidget();
    QPainter painter(w);
    CDC dc(&painter);
    CRect client;
    GetClientRect(&client);
    Paint(&dc, client);
}

void CSampleBox::Paint(CDC* pDC, const CRect& client)
{
    CBrush brush(m_crBack);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(client);
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    pDC->SetTextAlign(TA_CENTER);
    CFont font;
    if (m_bUseLogFont)
    {
        // Here lfHeight holds whole points and is scaled to tenths, 12 becoming 120. Scaling a
        // copy keeps m_lf from growing tenfold at each paint.
        LOGFONT lf = m_lf;
        lf.lfHeight *= 10;
        font.CreatePointFontIndirect(&lf);
    }
    else
    {
        // Without a positive size the sample falls back to 80, which is 8 points.
        font.CreatePointFont(m_nPointSize > 0 ? m_nPointSize : 80, m_strFaceName);
    }
    CFont* oldFont = pDC->SelectObject(&font);
    TEXTMETRIC tm;
    // The font must be selected before this, as the height read here centres the text. With a
    // client height of 40 and a text height of 16 the text starts at y = 12. Across, TA_CENTER
    // makes the x value the middle of the text.
    pDC->GetTextMetrics(&tm);
    pDC->ExtTextOut(client.Width() / 2, (client.Height() - tm.tmHeight) / 2, ETO_CLIPPED, &client, m_strText);
    pDC->SelectObject(oldFont);
    pDC->SelectObject(oldBrush);
    pDC->SetTextAlign(TA_LEFT);
}
