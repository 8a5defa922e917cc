// The header dialog: its own controls move down below a white band with title and subtitle.
#include <Sheets/CHeaderDlg.h>

#include <Sheets/PdSheetServices.h>

#include <ui/services/ZelHelp.h>

#include <QDialog>

namespace
{
// Builds a header band, a bitmap and a footer link around the controls of an ordinary dialog.
// OnInitDialog makes room and creates the parts once, according to the height, bitmap and footer
// members, which therefore have to be set before the dialog is initialised. Layout then places
// them, and runs again on each size change. Help requests from the footer command and from the
// help message both use GetHelpID.
constexpr UINT IDB_HEADER_FOOTER = 3809;
constexpr UINT IDS_HEADER_FOOTER = 15501;
} // namespace

CHeaderDlg::CHeaderDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
    OnCommand(ID_HEADER_FOOTER, [this] { ShowHelp(); });
    OnMessage(WM_ZEL_HELP_CONTEXT, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(GetHelpID()); });
}

CHeaderDlg::~CHeaderDlg() = default;

BOOL CHeaderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QDialog* dialog = GetDialog();
    if (!dialog)
        return TRUE;
    if (m_nHeaderHeight >= 0)
    {
        // Every control of the dialog moves below the band.
        const auto children = dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            child->move(child->pos() + QPoint(0, m_nHeaderHeight));
        dialog->resize(dialog->width(), dialog->height() + m_nHeaderHeight);
    }
    CRect client;
    GetClientRect(&client);
    // A negative header height also gets here: the bitmap is then shown without a band and without
    // moving the controls.
    if (m_nHeaderHeight != 0 && m_nBitmapId)
    {
        m_bitmap.Create(this, CRect(0, 0, m_nBitmapWidth, m_nBitmapHeight), ID_HEADER_BITMAP);
        m_bitmap.SetBitmap(m_nBitmapId);
        CBitmap probe;
        if (probe.LoadBitmap(m_nBitmapId) && !probe.GetPixmap().isNull())
        {
            // The real size of the picture replaces the preset one, which stays if loading fails.
            // Device-independent units are used, so a 200-pixel picture at scale 2 counts as 100
            // wide.
            const QSize size = probe.GetPixmap().deviceIndependentSize().toSize();
            m_nBitmapWidth = size.width();
            m_nBitmapHeight = size.height();
        }
    }
    if (m_nHeaderHeight > 0)
    {
        m_band.Create(this, CRect(0, 0, client.Width(), m_nHeaderHeight), ID_HEADER_BAND);
        m_band.SetBkColor(RGB(255, 255, 255));
        const int titleRight = client.right + m_nBitmapWidth - 4;
        m_title.Create(this, CRect(12, 12, titleRight, 30), ID_HEADER_TITLE);
        m_title.SetBkColor(RGB(255, 255, 255)).SetFontBold(TRUE);
        m_subtitle.Create(this, CRect(24, 31, titleRight - 24, m_nHeaderHeight - 4), ID_HEADER_SUBTITLE);
        m_subtitle.SetBkColor(RGB(255, 255, 255));
        // The band covers the full width, so it goes to the back and the labels and bitmap are
        // raised above it.
        m_band.GetWidget()->lower();
        m_title.GetWidget()->raise();
        m_subtitle.GetWidget()->raise();
        if (m_bitmap.GetWidget())
            m_bitmap.GetWidget()->raise();
    }
    if (m_bShowFooter)
    {
        m_footer.Create(this, CRect(0, 0, kFooterWidth, kFooterHeight), ID_HEADER_FOOTER);
        m_footer.SetOwnerDraw(TRUE);
        m_footer.SetBitmap(IDB_HEADER_FOOTER);
        m_footer.SetFont(CString("Haettenschweiler"), 145);
        m_footer.m_bCaptionIsLink = TRUE;
        m_footer.SetWindowText(PdSheetText(IDS_HEADER_FOOTER));
    }
    Layout();
    return TRUE;
}

// Places whatever parts exist; each widget is checked because a size change can arrive before they
// are created and some are optional.
void CHeaderDlg::Layout()
{
    CRect client;
    GetClientRect(&client);
    if (QWidget* band = m_band.GetWidget())
        band->setGeometry(0, 0, client.Width(), band->height());
    if (QWidget* footer = m_footer.GetWidget())
        footer->move(m_nFooterMargin, client.Height() - m_nFooterMargin - footer->height());
    QWidget* bitmap = m_bitmap.GetWidget();
    if (bitmap && m_nBitmapId)
    {
        // Centred, a bitmap 40 high in a header of 60 starts at 10; otherwise its top is the
        // margin.
        const int top = m_bCentreBitmap ? (m_nHeaderHeight - m_nBitmapHeight) / 2 : m_nBitmapMargin;
        bitmap->setGeometry(client.Width() - m_nBitmapMargin - m_nBitmapWidth, top, m_nBitmapWidth, m_nBitmapHeight);
    }
    if (bitmap)
    {
        // Both labels end just left of the bitmap. With the bitmap at x = 295, a title at x = 12
        // becomes 282 wide. In a very narrow dialog the width stops at 0 instead of going
        // negative.
        const int right = bitmap->x() - 1;
        for (CLabel* label : {&m_title, &m_subtitle})
            if (QWidget* w = label->GetWidget())
                w->setGeometry(w->x(), w->y(), std::max(0, right - w->x()), w->height());
    }
}

void CHeaderDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout();
}

int CHeaderDlg::ShowHelp()
{
    ZelHelp::ShowContextOrContents(GetHelpID());
    return 1;
}

BOOL CHeaderDlg::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // The focused child control (a grid, an edit) gets the command first.
    if (CWnd* focus = CWnd::GetFocus();
        focus && focus != this && focus->GetWidget() && GetWidget() && GetWidget()->isAncestorOf(focus->GetWidget()))
        if (focus->OnCmdMsg(nID, pCmdUI))
            return TRUE;
    return CDialog::OnCmdMsg(nID, pCmdUI);
}
