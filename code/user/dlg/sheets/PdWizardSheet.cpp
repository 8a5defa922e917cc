// The wizard sheet base: start page, compile-first step, data-block page limit, banner and help
// footer button; and the intelligent-module sheet base with its PLC type check.
#include <Sheets/PdWizardSheet.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <ui/CWinApp.h>
#include <ui/ZelHelp.h>
#include <ui/ZelWaitCursor.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr UINT IDS_WIZ_BACK = 10040;
constexpr UINT IDS_WIZ_NEXT = 10041;
constexpr UINT IDS_WIZ_CANCEL = 10042;
constexpr UINT IDS_WIZ_FINISH = 10043;
constexpr UINT IDS_WIZ_COMPILE_QUESTION = 10023;
constexpr UINT IDS_WIZ_COMPILE_ERRORS = 10024;
constexpr UINT IDS_WIZ_DATA_BLOCK_PAGES = 18537;
constexpr UINT IDS_WIZ_MODULE_POSITIONS = 12776;
constexpr UINT IDS_WIZ_CHOOSE_PLC_TYPE = 16001;
constexpr UINT IDS_SHEET_HELP_BUTTON = 15501;
// The data block compiled with errors (they are counted and shown with the program's).
constexpr LONG SC_DATA_BLOCK_ERRORS = static_cast<LONG>(0xA0000134u);
constexpr UINT kMaxDataBlockPages = 127;
constexpr UINT WM_PD_REFRESH_ALL = 0x802E;

// The cast yields null both for an ID without a widget and for a widget that is no button, so a
// sheet lacking one of its buttons is passed over silently.
void SetButtonText(CWnd& sheet, int nID, UINT nTextId)
{
    if (auto* b = qobject_cast<QAbstractButton*>(sheet.GetDlgItemWidget(nID)))
        b->setText(ZelQString(PdSheetText(nTextId)));
}

// Subtracting the centre of the widget's own rectangle turns the area's centre into a top-left
// corner. With an area centred on (500, 400) and a 300 x 200 widget, the corner goes to (351,
// 301). Without a parent the screen's available area is used; without either, the widget stays
// where it is.
void CentreOnParent(QWidget* w)
{
    if (!w)
        return;
    QWidget* parent = w->parentWidget();
    const QRect area = parent ? parent->geometry() : (w->screen() ? w->screen()->availableGeometry() : QRect());
    if (area.isValid())
        w->move(area.center() - w->rect().center());
}

// The registered service goes first; the message to the main window is sent only when no service
// is set.
void RefreshMain()
{
    if (const auto& refresh = PdGetSheetServices().refreshMain)
        refresh();
    else if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_PD_REFRESH_ALL);
}

} // namespace

// The footer button has no handler of its own: it sends ID_PD_SHEET_HELP, which is bound here to
// OnHelpButton.
PdWizardSheet::PdWizardSheet(const CString& caption, CWnd* pParent) : CPropertySheet(caption, pParent)
{
    HideApplyButton();
    OnCommand(ID_PD_SHEET_HELP, [this] { OnHelpButton(); });
}

PdWizardSheet::~PdWizardSheet() = default;

BOOL PdWizardSheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    SetButtonText(*this, ID_WIZBACK, IDS_WIZ_BACK);
    SetButtonText(*this, ID_WIZNEXT, IDS_WIZ_NEXT);
    SetButtonText(*this, ID_WIZFINISH, IDS_WIZ_FINISH);
    SetButtonText(*this, IDCANCEL, IDS_WIZ_CANCEL);
    CentreOnParent(GetWidget());
    // The sheet opens on its first page. A start page chosen through the setters is only stored
    // and takes effect when ActivateStartPage runs.
    SetActivePage(0);
    return result;
}

void PdWizardSheet::OnActivePageChanged()
{
    CPropertySheet::OnActivePageChanged();
    // A page's texts are set when it is first shown, after the sheet took its size: the open
    // sheet grows then to what the page needs (never shrinks), not later while the user types.
    QWidget* top = GetWidget();
    QStackedWidget* stack = GetPageStack();
    // Before the sheet is visible there is no final size to grow from, so the steps below apply
    // only to an open wizard.
    if (!IsWizardMode() || !top || !stack || !top->isVisible() || !top->layout())
        return;
    // The page's measures were kept from while it was hidden: measured again, up to the sheet.
    if (QWidget* page = stack->currentWidget())
    {
        // Layouts cache their size hints. The nested ones are invalidated first, then the page's,
        // the stack's and the sheet's, so that the new minimum is computed from fresh values at
        // each level.
        for (QLayout* layout : page->findChildren<QLayout*>())
            layout->invalidate();
        if (page->layout())
            page->layout()->invalidate();
        page->updateGeometry();
    }
    stack->updateGeometry();
    top->layout()->invalidate();
    top->layout()->activate();
    // Width and height are each raised on their own: a 500 x 400 sheet with a minimum of 450 x 430
    // becomes 500 x 430.
    QSize need = top->size().expandedTo(top->minimumSizeHint());
    // Wrapped texts need their height at the sheet's width, which the minimum does not tell.
    if (top->layout()->hasHeightForWidth())
        need.setHeight(std::max(need.height(), top->layout()->totalHeightForWidth(need.width())));
    if (need != top->size())
        top->resize(need);
}

// The index has two special values: -1 means none was chosen, and -2 means the choice page. Other
// values name a configuration, which StartWizard loads before the configuration page is shown.
int PdWizardSheet::SetStartPageIndex(int nIndex)
{
    m_nStartPageIndex = nIndex;
    return 1;
}

// A template ID other than -1 takes precedence over the index when the page is picked.
int PdWizardSheet::SetStartPageID(int nTemplateId)
{
    m_nStartPageID = nTemplateId;
    return 1;
}

// Returns 0 when no page has the wanted template ID, or when the choice or configuration page does
// not exist; the active page is then left as it was.
int PdWizardSheet::ActivateStartPage()
{
    if (m_nStartPageID == -1)
    {
        if (m_nStartPageIndex == -1)
            return SetActivePage(0);
        CPropertyPage* page = m_nStartPageIndex == -2 ? GetChoicePage() : GetConfigurationPage();
        return page ? SetActivePage(page) : 0;
    }
    for (int i = 0; i < GetPageCount(); ++i)
        if (static_cast<int>(GetPage(i)->GetTemplateId()) == m_nStartPageID)
            return SetActivePage(i);
    return 0;
}

// The index alone decides whether anything is compiled or loaded, even if a template ID picks the
// page. Index 3 compiles without asking, loads configuration 3 and goes to the configuration page;
// -2 compiles and goes to the choice page; -1 goes straight to the page. A failed step returns 0
// before any page is activated.
int PdWizardSheet::StartWizard()
{
    if (m_nStartPageIndex != -1)
    {
        if (!CompileProject(FALSE))
            return 0;
        if (m_nStartPageIndex != -2 && !LoadConfiguration(m_nStartPageIndex))
            return 0;
    }
    return ActivateStartPage();
}

// A bitmap ID of 0 or one that cannot be loaded draws nothing, so callers may pass 0 for "no
// picture". crFrom matters only when bMapColours is set.
void PdWizardSheet::DrawBitmap(CDC* pDC, int x, int y, UINT nBitmapId, BOOL bMapColours, COLORREF crFrom)
{
    CBitmap bitmap;
    if (!pDC || !nBitmapId || !bitmap.LoadBitmap(nBitmapId))
        return;
    QPixmap pixmap = bitmap.GetPixmap();
    if (bMapColours)
    {
        QImage image = pixmap.toImage();
        // COLORREF and QRgb keep red and blue in opposite places, so the colours are rebuilt
        // channel by channel.
        const QRgb from = qRgb(GetRValue(crFrom), GetGValue(crFrom), GetBValue(crFrom));
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const QRgb to = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
        for (int row = 0; row < image.height(); ++row)
            for (int col = 0; col < image.width(); ++col)
                if ((image.pixel(col, row) & 0xFFFFFF) == (from & 0xFFFFFF))
                    image.setPixel(col, row, to);
        pixmap = QPixmap::fromImage(image);
    }
    pDC->DrawPixmap(x, y, pixmap);
}

// Uses m_fontBold and m_fontNormal, so CreateFonts has to run before the first paint.
void PdWizardSheet::DrawHeader(CDC* pDC, int nHeight, const CString& title, const CString& description, UINT nBitmapId)
{
    if (!pDC)
        return;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(CRect(client.left, client.top, client.right, client.top + nHeight), RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = pDC->SelectObject(&shadow);
    pDC->MoveTo(client.left, client.top + nHeight - 2);
    pDC->LineTo(client.right, client.top + nHeight - 2);
    // The pen is local: the old one goes back into the device context before the pen is destroyed.
    pDC->SelectObject(old);
    DrawBitmap(pDC, client.right - 58, 8, nBitmapId, FALSE, 0);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = pDC->SelectObject(&m_fontBold);
    // The text ends 7 pixels short of the bitmap. In a client area 500 wide, the bitmap starts at
    // 442 and both texts wrap at 435.
    CRect titleRect(client.left + 10, client.top + 5, client.right - 65, client.top + nHeight);
    pDC->DrawText(title, &titleRect, DT_WORDBREAK);
    pDC->SelectObject(&m_fontNormal);
    CRect textRect(client.left + 25, client.top + 20, client.right - 65, client.top + nHeight);
    pDC->DrawText(description, &textRect, DT_WORDBREAK);
    pDC->SelectObject(oldFont);
}

// Sizes are in tenths of a point, so 85 is 8.5 points. The normal font comes first because the
// bold one is made from its record, with only the weight changed.
void PdWizardSheet::CreateFonts()
{
    m_fontNormal.CreatePointFont(85, "MS Sans Serif");
    LOGFONT log{};
    m_fontNormal.GetLogFont(&log);
    log.lfWeight = 700;
    // The record holds the point size in tenths: the bold title has the size of the text.
    m_fontBold.CreatePointFontIndirect(&log);
    m_fontDisplay.CreatePointFont(145, "Haettenschweiler");
}

void PdWizardSheet::MoveControl(int nControlId, int dx, int dy)
{
    if (QWidget* w = GetDlgItemWidget(nControlId))
        w->move(w->pos() + QPoint(dx, dy));
}

// Works once per sheet: a second call finds the footer's widget and returns.
void PdWizardSheet::CreateFooterButton(int nBottomMargin)
{
    QWidget* sheet = GetWidget();
    if (!sheet || m_footer.GetWidget())
        return;
    const int height = sheet->height();
    // With a sheet 400 high and a margin of 10, the button spans 360 to 390.
    m_footer.Create(this, CRect(10, height - nBottomMargin - 30, 10 + 275, height - nBottomMargin), ID_PD_SHEET_HELP);
    m_footer.SetBitmap(IDB_PD_SHEET_HELP);
    m_footer.SetFont(CString("Haettenschweiler"), 145);
    m_footer.m_bCaptionIsLink = TRUE;
    m_footer.SetWindowText(PdSheetText(IDS_SHEET_HELP_BUTTON));
    if (QWidget* w = m_footer.GetWidget())
    {
        // The button sits in the button row at the left, so layouts keep it in place.
        if (QHBoxLayout* row = GetButtonRow())
            row->insertWidget(0, w);
        // The fixed size keeps the row's layout from stretching or squeezing the button.
        w->setFixedSize(275, 30);
    }
}

// Needs the button from CreateFooterButton and does nothing before it exists.
void PdWizardSheet::UseSheetFontForFooter()
{
    QWidget* sheet = GetWidget();
    QWidget* w = m_footer.GetWidget();
    if (!sheet || !w)
        return;
    const QFont font = sheet->font();
    // Qt gives a point size of -1 for a font set in pixels; 9 points are used then. Otherwise 8.25
    // points become 83 tenths.
    m_footer.SetFont(ZelCString(font.family()), font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 10) : 90);
    const QFontMetrics metrics(font);
    const int height = std::max(30, metrics.height() + 6);
    // Only the left edge of the caption is wanted here, so the rectangle passed in can have zero
    // width.
    const int textLeft = m_footer.CaptionRect(CRect(0, 0, 0, height), metrics.height()).left;
    w->setFixedSize(textLeft + metrics.horizontalAdvance(ZelQString(PdSheetText(IDS_SHEET_HELP_BUTTON))) + 8, height);
    w->update();
}

void PdWizardSheet::OnHelpButton()
{
    if (auto* page = dynamic_cast<PdWizardPage*>(GetActivePage()))
        page->ShowHelp();
}

// Returns 1 only when program and data block are free of errors. That success is remembered, so
// later calls neither ask nor compile again. A "No" or a failed address mode returns 0 with the
// sheet still open; the failures after that also close it.
int PdWizardSheet::CompileProject(BOOL bAsk)
{
    if (m_bCompiled)
        return 1;
    if (bAsk && AfxMessageBox(PdSheetText(IDS_WIZ_COMPILE_QUESTION), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (const long status = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0)); status != 0)
    {
        PdSheetReportError(IDS_PD_SHEET_REPORT, static_cast<LONG>(status));
        return 0;
    }
    RefreshMain();
    const auto& services = PdGetSheetServices();
    int programErrors = 0;
    int dataErrors = 0;
    {
        // The wait cursor lasts for this block only, so it is gone when the message about compile
        // errors appears.
        CWaitCursor wait;
        // A compile that cannot run says why before the wizard closes.
        const LONG status = services.compileAll ? services.compileAll(programErrors) : 0;
        if (status != 0)
        {
            PdSheetReportError(IDS_PD_SHEET_REPORT, status);
            EndDialog(IDCANCEL);
            return 0;
        }
        const LONG dbStatus = services.compileDataBlock ? services.compileDataBlock(dataErrors) : 0;
        // SC_DATA_BLOCK_ERRORS means the compile did run, so it is not reported as a failure here
        // but goes on to the error counts below.
        if (dbStatus != 0 && dbStatus != SC_DATA_BLOCK_ERRORS)
        {
            PdSheetReportError(IDS_PD_SHEET_REPORT, dbStatus);
            EndDialog(IDCANCEL);
            return 0;
        }
    }
    if (programErrors == 0 && dataErrors == 0)
    {
        m_bCompiled = 1;
        return 1;
    }
    AfxMessageBox(PdSheetText(IDS_WIZ_COMPILE_ERRORS), MB_OK | MB_ICONWARNING);
    EndDialog(IDCANCEL);
    return 0;
}

// The limit is exclusive because room for one more page is needed: 126 pages pass, 127 show the
// message and close the sheet.
int PdWizardSheet::CheckDataBlockPageLimit()
{
    unsigned short count = 0;
    TAB_GetCount(5002, count);
    if (count < kMaxDataBlockPages)
        return 1;
    AfxMessageBox(PdSheetText(IDS_WIZ_DATA_BLOCK_PAGES), MB_OK | MB_ICONWARNING);
    EndDialog(IDCANCEL);
    return 0;
}

// --- Pd_IMWizardSheet

Pd_IMWizardSheet::Pd_IMWizardSheet(const CString& caption, CWnd* pParent) : PdWizardSheet(caption, pParent) {}

BOOL Pd_IMWizardSheet::OnInitDialog()
{
    return PdWizardSheet::OnInitDialog();
}

// The result lies between 0 and POSITION_COUNT. A failed read is reported and also gives 0, which
// EnsurePLCTypeSelected treats like a PLC type without positions.
int Pd_IMWizardSheet::GetModulePositionCount()
{
    EXSBData block;
    if (const long status = PRJ_GetSystemBlockData(block); status != 0)
    {
        PdSheetReportError(IDS_WIZ_MODULE_POSITIONS, static_cast<LONG>(status));
        return 0;
    }
    const int count = block.GetEMConfiguration().GetSupportedCount();
    return count < 0 ? 0 : (count > EXSBEMConfiguration::POSITION_COUNT ? EXSBEMConfiguration::POSITION_COUNT : count);
}

// Asks until the selected type has module positions. Declining, cancelling the choice or having no
// service to choose with ends the loop with 0.
int Pd_IMWizardSheet::EnsurePLCTypeSelected()
{
    for (;;)
    {
        if (GetModulePositionCount() != 0)
            return 1;
        if (AfxMessageBox(PdSheetText(IDS_WIZ_CHOOSE_PLC_TYPE), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        const auto& choose = PdGetSheetServices().choosePlcType;
        if (!choose || choose(this) != IDOK)
            return 0;
        // The choice is not taken on trust: the loop reads the system block again, and a type
        // without positions brings the question back.
        RefreshMain();
    }
}
