// The label, picture and bitmap controls.
#include <Controls/CLabel.h>

#include <Controls/PdColor.h>
#include <Controls/PdShellOpen.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPainter>

#include <cstring>

// --- CLabel

CLabel::CLabel() : m_crText(GetSysColor(COLOR_WINDOWTEXT))
{
    m_brush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    QFont gui = QApplication::font();
    std::strncpy(m_lf.lfFaceName, gui.family().toLatin1().constData(), LF_FACESIZE - 1);
    m_lf.lfHeight = -QFontMetrics(gui).height();
    m_lf.lfWeight = FW_NORMAL;
    m_font.CreateFontIndirect(&m_lf);
}

void CLabel::RedrawNow()
{
    // The members reach the label only through CtlColor, so it has to run before the repaint.
    CtlColor();
    Invalidate();
    UpdateWindow();
}

CLabel& CLabel::SetTextColor(COLORREF color)
{
    m_crText = color;
    RedrawNow();
    return *this;
}

CLabel& CLabel::SetBkColor(COLORREF color)
{
    // Takes effect at the next repaint.
    m_brush.CreateSolidBrush(color);
    return *this;
}

CLabel& CLabel::SetFontBold(BOOL bBold)
{
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    // The font is rebuilt from m_lf first, because RedrawNow hands the finished m_font to the
    // label.
    ReconstructFont();
    RedrawNow();
    return *this;
}

CLabel& CLabel::SetFontSize(int nSize)
{
    // By the LOGFONT convention a negative height means the height of the characters without the
    // leading, so a size of 12 is stored as -12.
    m_lf.lfHeight = -nSize;
    ReconstructFont();
    RedrawNow();
    return *this;
}

CLabel& CLabel::SetFontName(const CString& face)
{
    // Clearing the whole field, then copying one byte less than it holds, keeps the name
    // terminated even when a long one is cut.
    std::memset(m_lf.lfFaceName, 0, sizeof(m_lf.lfFaceName));
    std::strncpy(m_lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    ReconstructFont();
    RedrawNow();
    return *this;
}

void CLabel::ReconstructFont()
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
}

void CLabel::CtlColor()
{
    QLabel* label = GetLabel();
    if (!label)
        return;
    label->setFont(m_font.GetQFont());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ZelQColor(m_crText));
    pal.setColor(QPalette::Window, ZelQColor(m_brush.m_color));
    label->setPalette(pal);
    // Without this Qt would not paint the background colour that was just put into the palette.
    label->setAutoFillBackground(true);
}

void CLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The label's text opens when it is an address or an existing file; a failure is ignored.
    PdShellOpen(GetLabel() ? ZelCString(GetLabel()->text()) : CString());
    Default();
}

// --- CPictureControl

int CPictureControl::SetBitmap(UINT nIDResource)
{
    // The image is converted to direct colours because an indexed one could not take an arbitrary
    // new pixel colour.
    QImage image = ZelLoadBitmap(nIDResource).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor face = ZelQColor(GetSysColor(COLOR_BTNFACE));
    // Light grey pixels take on the button face colour, so the picture blends into the dialog.
    // Only exact matches change; a grey of 191 stays.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(192, 192, 192))
                image.setPixelColor(x, y, face);
    m_bitmap.SetPixmap(QPixmap::fromImage(image));
    CStatic::SetBitmap(m_bitmap.GetPixmap());
    return 1;
}

// --- CBitmapControl

CBitmapControl::CBitmapControl()
{
    m_bOwnerDraw = TRUE;
}

BOOL CBitmapControl::SetBitmap(UINT nIDResource)
{
    m_bitmap.DeleteObject();
    BOOL ok = m_bitmap.LoadBitmap(nIDResource);
    if (ok)
    {
        m_nID = nIDResource;
        QImage image = m_bitmap.GetPixmap().toImage();
        // The top left pixel decides which colour is transparent, so a picture needs its
        // background colour in that corner.
        m_crTransparent = ZelColorRef(image.pixelColor(0, 0));
        // The layout is in logical pixels: a picture drawn at the screen's scale has more.
        const QSize size = image.deviceIndependentSize().toSize();
        m_nWidth = size.width();
        m_nHeight = size.height();
        m_nDepth = image.depth();
        // Runs after the height is stored, as the centring depends on it.
        CenterBitmapVertically();
    }
    Invalidate();
    return ok;
}

void CBitmapControl::CenterBitmapVertically()
{
    CRect client;
    GetClientRect(&client);
    m_nOffsetX = 0;
    // With a client height of 40 and a picture of 16 the offset is 12; a picture taller than the
    // client starts at the top. Both offsets are overwritten, so SetBitmapOffset has to be called
    // after SetBitmap to last.
    m_nOffsetY = client.Height() > m_nHeight ? (client.Height() - m_nHeight) / 2 : 0;
}

void CBitmapControl::SetBitmapOffset(int x, int y)
{
    m_nOffsetX = x;
    m_nOffsetY = y;
    Invalidate();
}

BOOL CBitmapControl::SetFont(const CString& face, int nPointSize)
{
    m_pCaptionFont = std::make_unique<CFont>();
    // The size is passed on unscaled and therefore counts in tenths of a point: 90 gives 9 points.
    // CSampleBox::SetPointSize, by contrast, takes whole points.
    return m_pCaptionFont->CreatePointFont(nPointSize, face);
}

CRect CBitmapControl::CaptionRect(const CRect& client, int nTextHeight) const
{
    CRect r = client;
    // The caption starts four pixels after the width of the picture, so a picture 16 wide moves it
    // by 20. Without a picture it starts at the left edge.
    if (m_bitmap.IsCreated())
        r.left += m_nWidth + 4;
    // Text that is taller than the client keeps the client's top, and the rectangle then reaches
    // below the client.
    if (client.Height() > nTextHeight)
        r.top = (client.Height() - nTextHeight) / 2;
    r.bottom = r.top + nTextHeight;
    return r;
}

void CBitmapControl::OnPaint()
{
    QWidget* w = GetWidget();
    QPainter painter(w);
    CDC dc(&painter);
    CString caption = GetButton() ? ZelCString(GetButton()->text()) : CString();
    if (caption.IsEmpty())
        caption = m_strFallbackCaption;
    if (m_bitmap.IsCreated() && m_bitmap.LoadBitmap(m_nID))
    {
        // The transparent colour is masked out.
        QPixmap pix = m_bitmap.GetPixmap();
        pix.setMask(pix.createMaskFromColor(ZelQColor(m_crTransparent), Qt::MaskInColor));
        dc.DrawPixmap(m_nOffsetX, m_nOffsetY, pix);
    }
    if (caption.IsEmpty())
        return;
    dc.SetBkMode(TRANSPARENT);
    // The link colour is adjusted to the window background; a caption that is not a link uses its
    // own colour as it is.
    dc.SetTextColor(m_bCaptionIsLink ? PdColor::ReadableOn(ZelColorRef(w->palette().color(QPalette::Link)),
                                                           ZelColorRef(w->palette().color(QPalette::Window)))
                                     : m_crCaption);
    // Selected before the caption is measured, since the measured height sets the caption
    // rectangle. Without a font of its own the control draws with the one already in the device
    // context.
    CFont* old = m_pCaptionFont ? dc.SelectObject(m_pCaptionFont.get()) : nullptr;
    CRect client;
    GetClientRect(&client);
    CRect r = CaptionRect(client, dc.GetTextExtent(caption).cy);
    dc.DrawText(caption, &r, DT_VCENTER);
    if (m_pCaptionFont)
        dc.SelectObject(old);
}

void CBitmapControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bPressed = TRUE;
    // The capture brings the release here even when the pointer has left the control, so the
    // pressed state cannot stay behind.
    SetCapture();
}

void CBitmapControl::OnLButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    // The state is cleared before the tests, so a release outside ends the press without a click,
    // and a release with no press before it does nothing.
    BOOL wasPressed = m_bPressed;
    m_bPressed = FALSE;
    CRect client;
    GetClientRect(&client);
    if (!wasPressed || !client.PtInRect(point))
        return;
    // The parent gets the same notification as from a real button: control id in the low word,
    // BN_CLICKED in the high word and the window handle in the last parameter. As it is posted,
    // the parent acts on it only after this handler is done.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKELONG(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(GetSafeHwnd()));
    Invalidate();
}

void CBitmapControl::OnSetFocus(CWnd* pOldWnd)
{
    // The control never keeps the keyboard focus.
    if (QWidget* w = GetWidget())
        w->clearFocus();
}
