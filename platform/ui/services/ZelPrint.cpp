// The print pass over QPrinter, the dialogs and the preview.
#include <ui/services/ZelPrint.h>

#include <ui/windows/CWinApp.h>

#include <QDialog>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace
{

// Prints a view's pages through a QPrinter, whether the target is a printer, a PDF file or the
// preview widget. PDF output and preview both end in ZelPrintView, which drives the view's
// callbacks from OnPreparePrinting to OnEndPrinting. The two dialogs edit one application printer
// that is built on first use. PDF printing and previews copy its layout when they start, so a
// preview already built does not see a later page setup. One replaceable hook can answer in place
// of both dialogs.
ZelPrintDialogHook& PrintDialogHookSlot()
{
    static ZelPrintDialogHook hook;
    return hook;
}

std::unique_ptr<QPrinter>& AppPrinterSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// Copies the printer's choices (page size, orientation) so that a preview looks as the print.
void CopyPrinterSettings(const QPrinter& from, QPrinter& to)
{
    to.setPageLayout(from.pageLayout());
    to.setResolution(from.resolution());
}

} // namespace

QPrinter* ZelGetAppPrinter()
{
    std::unique_ptr<QPrinter>& printer = AppPrinterSlot();
    // Built at the first call and not at program start, because a QPrinter needs the application
    // object to exist.
    if (!printer)
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // With no default printer on the machine, the object is switched to PDF so that layout and
        // resolution can still be asked of it.
        if (info.isNull())
            printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return printer.get();
}

CSize ZelGetPaperSize()
{
    const QSizeF mm = ZelGetAppPrinter()->pageLayout().pageSize().size(QPageSize::Millimeter);
    // The result is in tenths of a millimetre: A4, 210 x 297 mm, gives 2100 x 2970. QPageLayout
    // keeps its page size in portrait, so landscape does not swap the two numbers.
    return CSize(qRound(mm.width() * 10), qRound(mm.height() * 10));
}

// Returns the number of pages printed, 0 when the view declines, and -1 when the view or printer
// is null or painting cannot begin. A caller's pInfo is used in place, so the view's changes to it
// remain after the call.
int ZelPrintView(CView* pView, QPrinter* pPrinter, CPrintInfo* pInfo)
{
    if (!pView || !pPrinter)
        return -1;
    CPrintInfo ownInfo;
    CPrintInfo& info = pInfo ? *pInfo : ownInfo;
    BOOL prepared = FALSE;
    // The flag starts as FALSE, so a callback that throws under the guard counts as declining.
    // This comes before painter.begin, so a declined job is never started on the printer.
    ZelGuard([&] { prepared = pView->OnPreparePrinting(&info); });
    if (!prepared)
        return 0;
    QPainter painter;
    if (!painter.begin(pPrinter))
        return -1;
    CDC dc(&painter);
    dc.SetPrinting(TRUE);
    // The resolution must be in the info before OnBeginPrinting, where a view may already work out
    // its layout from it.
    info.m_nDpiX = pPrinter->logicalDpiX();
    info.m_nDpiY = pPrinter->logicalDpiY();
    const QRect page = pPrinter->pageLayout().paintRectPixels(pPrinter->resolution());
    int printed = 0;
    ZelGuard([&] { pView->OnBeginPrinting(&dc, &info); });
    // The bounds are read again for each page, so a view that changes its page range during the
    // run shortens or extends the job. A first page below the minimum prints nothing.
    for (UINT n = info.GetFromPage(); n <= info.GetToPage() && n >= info.GetMinPage(); ++n)
    {
        info.m_nCurPage = n;
        // Set anew for each page; a view that finds its end while printing clears it in
        // OnPrepareDC to stop the job.
        info.m_bContinuePrinting = TRUE;
        info.m_rectDraw = CRect(0, 0, page.width(), page.height());
        painter.resetTransform();
        // Undone on all three ways out of the loop body, so one page's mapping and selections do
        // not reach the next.
        dc.SaveDC();
        ZelGuard([&] { pView->OnPrepareDC(&dc, &info); });
        if (!info.m_bContinuePrinting)
        {
            dc.RestoreDC(-1);
            break;
        }
        // Painting starts on the first sheet, so a new one is needed from the second page on.
        // Asking after OnPrepareDC avoids a blank last sheet: a view that stops at page 4 gets two
        // newPage calls and a result of 3.
        if (printed > 0 && !pPrinter->newPage())
        {
            dc.RestoreDC(-1);
            break;
        }
        ZelGuard([&] { pView->OnPrint(&dc, &info); });
        dc.RestoreDC(-1);
        ++printed;
        // Ends the loop at this page number even if the view reports a higher last page.
        if (n == 0xFFFF)
            break;
    }
    // Also reached when the loop breaks early, and before painter.end, so the context still has a
    // live painter in this callback.
    ZelGuard([&] { pView->OnEndPrinting(&dc, &info); });
    painter.end();
    return printed;
}

int ZelPrintViewToPdf(CView* pView, const CString& path)
{
    // A separate printer keeps the PDF format and file name out of the application's printer.
    QPrinter printer(QPrinter::HighResolution);
    CopyPrinterSettings(*ZelGetAppPrinter(), printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ZelPathQString(path));
    CPrintInfo info;
    info.m_bDirect = TRUE;
    return ZelPrintView(pView, &printer, &info);
}

void ZelSetPrintDialogHook(ZelPrintDialogHook hook)
{
    PrintDialogHookSlot() = std::move(hook);
}

BOOL ZelRunPrintDialog(QWidget* pParent, CPrintInfo* pInfo)
{
    QPrinter* printer = ZelGetAppPrinter();
    if (PrintDialogHookSlot())
        return PrintDialogHookSlot()(printer, pInfo);
    QPrintDialog dialog(printer, pParent);
    if (pInfo && pInfo->GetMaxPage() != 0xFFFF)
        dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(pInfo->GetMaxPage()));
    // Through the modal runner: a scripted run answers IDOK (1, the dialog's Accepted).
    if (ZelRunModal(&dialog) != QDialog::Accepted)
        return FALSE;
    // Without a chosen page range the caller's from and to pages stay as they were.
    if (pInfo && printer->printRange() == QPrinter::PageRange)
    {
        pInfo->m_nFromPage = static_cast<UINT>(printer->fromPage());
        pInfo->m_nToPage = static_cast<UINT>(printer->toPage());
    }
    return TRUE;
}

BOOL ZelRunPageSetupDialog(QWidget* pParent)
{
    QPrinter* printer = ZelGetAppPrinter();
    // The same hook serves both dialogs, so it must accept a null print info, which is what page
    // setup passes.
    if (PrintDialogHookSlot())
        return PrintDialogHookSlot()(printer, nullptr);
    QPageSetupDialog dialog(printer, pParent);
    return ZelRunModal(&dialog) == QDialog::Accepted ? TRUE : FALSE;
}

CZelPrintPreview::CZelPrintPreview(CView* pView, QWidget* pParent)
    : m_pView(pView), m_pPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)),
      m_bOwnsWidget(pParent == nullptr)
{
    CopyPrinterSettings(*ZelGetAppPrinter(), *m_pPrinter);
    // Must follow the copy, which would otherwise bring back the application printer's resolution.
    m_pPrinter->setResolution(96);
    m_pWidget = new QPrintPreviewWidget(m_pPrinter.get(), pParent);
    // The lambda holds this, so the preview object must be alive whenever the widget asks for a
    // repaint.
    QObject::connect(m_pWidget, &QPrintPreviewWidget::paintRequested,
                     [this](QPrinter* printer)
                     {
                         CPrintInfo info;
                         info.m_bPreview = TRUE;
                         ZelPrintView(m_pView, printer, &info);
                     });
}

CZelPrintPreview::~CZelPrintPreview()
{
    // A widget with a parent is deleted by that parent. An owned one is deleted here, before the
    // member printer it draws on is destroyed.
    if (m_bOwnsWidget)
        delete m_pWidget;
}

void CZelPrintPreview::Refresh()
{
    // Makes the widget emit paintRequested, which runs the view's whole print pass again.
    m_pWidget->updatePreview();
}

int CZelPrintPreview::GetPageCount() const
{
    return m_pWidget->pageCount();
}

void CZelPrintPreview::SetCurrentPage(int nPage)
{
    // Pages count from 1 here, as in QPrintPreviewWidget.
    m_pWidget->setCurrentPage(nPage);
}

void CZelPrintPreview::RunModal(CView* pView, QWidget* pParent)
{
    QDialog dialog(pParent);
    auto* layout = new QVBoxLayout(&dialog);
    CZelPrintPreview preview(pView, &dialog);
    layout->addWidget(preview.GetWidget());
    dialog.resize(800, 900);
    ZelRunModal(&dialog);
}
