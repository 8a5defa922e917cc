// The print loop over the project's components, the print order, the abort procedure and the
// progress dialog.
#include <PrintView/PdPrintJob.h>

#include "PdPrintItemText.h"

#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintHost.h>
#include <ui/drawing/CDC.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Each component must appear exactly once, because the print loop reaches a component only through
// its position in this order.
constexpr std::array<PRT_EDITOR, PRT_COMPONENT_COUNT> kFirstPrintOrder = {
    PRT_PROGRAM_UNITS, PRT_SYMBOL_TABLES,         PRT_STATUS_CHARTS,  PRT_DATA_BLOCK,
    PRT_SYSTEM_BLOCK,  PRT_WIZARD_CONFIGURATIONS, PRT_CROSS_REFERENCE};

// The order in use, shared by all print jobs. It is changed only by swapping two places or by a
// full reset, so it always remains a permutation of the first order.
std::array<PRT_EDITOR, PRT_COMPONENT_COUNT> g_printOrder = kFirstPrintOrder;
// Set by the progress dialog's cancel and read by PdPrintAbortProc. Run does not clear it, so a
// caller has to do so with PdSetUserAbort(FALSE) before a new run.
BOOL g_bUserAbort = FALSE;
// The progress dialog's page line ("Page").
constexpr UINT kPageTextId = 10780;

CString JobText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

} // namespace

// A position outside the order yields PRT_PROGRAM_UNITS rather than an error, so callers should
// check the range if the difference matters.
PRT_EDITOR PdGetComponentAt(int nPosition)
{
    return nPosition >= 0 && nPosition < PRT_COMPONENT_COUNT ? g_printOrder[static_cast<size_t>(nPosition)]
                                                             : PRT_PROGRAM_UNITS;
}

// The inverse of PdGetComponentAt. A component that is not found gives PRT_COMPONENT_COUNT, one
// past the last valid position.
int PdGetComponentPosition(PRT_EDITOR component)
{
    for (int i = 0; i < PRT_COMPONENT_COUNT; ++i)
        if (g_printOrder[static_cast<size_t>(i)] == component)
            return i;
    return PRT_COMPONENT_COUNT;
}

void PdSwapPrintOrder(int nFirst, int nSecond)
{
    // Both positions are checked before anything moves, so a bad pair leaves the order as it was.
    if (nFirst < 0 || nSecond < 0 || nFirst >= PRT_COMPONENT_COUNT || nSecond >= PRT_COMPONENT_COUNT)
        return;
    std::swap(g_printOrder[static_cast<size_t>(nFirst)], g_printOrder[static_cast<size_t>(nSecond)]);
}

void PdResetPrintOrder()
{
    g_printOrder = kFirstPrintOrder;
}

void PdSetUserAbort(BOOL bAbort)
{
    g_bUserAbort = bAbort ? TRUE : FALSE;
}
BOOL PdGetUserAbort()
{
    return g_bUserAbort;
}

BOOL PdPrintAbortProc(CDC*, int)
{
    // Handling pending events for up to 5 ms lets a click on Cancel arrive during printing. The
    // flag is read again afterwards because that click may just have set it.
    if (!g_bUserAbort)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return g_bUserAbort ? FALSE : TRUE;
}

// Must run before a QPainter begins on the printer, since Qt does not apply these settings to a
// job already under way.
void PdPreparePrinter(QPrinter& printer, const PdPageSetup& setup)
{
    // Twips to inches: 12240 / 1440.0 = 8.5. ExactMatch keeps Qt from replacing the size with a
    // similar standard one.
    const QPageSize size(QSizeF(setup.paperWidth / 1440.0, setup.paperHeight / 1440.0), QPageSize::Inch, QString(),
                         QPageSize::ExactMatch);
    // Full page and zero margins put the origin at the paper's corner, which is where
    // PdComputePrintableRect measures from. Otherwise the margins would be applied on top of the
    // printer's own.
    printer.setFullPage(true);
    // Always portrait, because width and height are passed as they are to be used; a landscape
    // layout would turn them a second time.
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    CDC screen;
    printer.setResolution(std::max(1, screen.GetDeviceCaps(LOGPIXELSY)));
}

PdPrintJob::PdPrintJob(QPrinter* pPrinter, const PdPageSetup& setup) : m_pPrinter(pPrinter), m_setup(setup) {}

// An index out of range is ignored. Null empties the slot, which then counts as zero pages. The
// pointer is stored as given, so the component must live until Run has finished.
void PdPrintJob::SetComponent(PRT_EDITOR component, PdPrintComponent* pComponent)
{
    if (component >= 0 && component < PRT_COMPONENT_COUNT)
        m_components[static_cast<size_t>(component)] = pComponent;
}

// Stored unchecked; Run fits the range to each component's page count.
void PdPrintJob::SetPageRange(UINT nFrom, UINT nTo)
{
    m_nFromPage = nFrom;
    m_nToPage = nTo;
}

PdPrintJobResult PdPrintJob::Run(PdPrintOptions& options)
{
    PdPrintJobResult result;
    if (!m_pPrinter)
        return result;
    QPainter painter;
    if (!painter.begin(m_pPrinter))
        return result;
    result.bStarted = TRUE;
    CDC dc(&painter);
    dc.SetPrinting(TRUE);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    // The same rectangle serves counting and printing, so that the page breaks found in the first
    // pass hold in the second.
    const CRect printable = PdComputePrintableRect(m_setup, dpiX, dpiY);
    CPrintInfo info;
    info.m_nDpiX = dpiX;
    info.m_nDpiY = dpiY;
    info.m_rectDraw = printable;

    // Every component counts its pages first: the total is known before the first page.
    for (int c = 0; c < PRT_COMPONENT_COUNT; ++c)
    {
        PdPrintComponent* component = m_components[static_cast<size_t>(c)];
        const UINT count = component ? component->CountPages(printable, &dc, options, &info) : 0;
        result.pageCounts[static_cast<size_t>(c)] = count;
        result.nTotalPages += count;
    }
    // The total covers all pages of all components, even when the page range prints fewer of them.
    PdPrintSetPageCount(result.nTotalPages);
    PdPrintSetPage(0);

    BOOL error = FALSE;
    bool firstPage = true;
    for (int position = 0; position < PRT_COMPONENT_COUNT && !error; ++position)
    {
        const PRT_EDITOR c = PdGetComponentAt(position);
        PdPrintComponent* component = m_components[static_cast<size_t>(c)];
        const UINT n = result.pageCounts[static_cast<size_t>(c)];
        if (!component || n == 0)
            continue;
        info.SetMinPage(1);
        info.SetMaxPage(n);
        component->BeginPrinting(&dc, &info);
        // The range applies to each component separately, not to the job as a whole. With 2 to 5,
        // a component of three pages prints 2 and 3, and one of a single page prints page 1.
        // Clamping needs n to be at least 1, which the test above ensures.
        const UINT to = std::clamp(m_nToPage, 1u, n);
        const UINT from = std::clamp(m_nFromPage, 1u, n);
        // A range given backwards prints in reverse: 3 to 1 gives 3, 2, 1.
        const int step = to < from ? -1 : 1;
        // The loop has no condition of its own; it ends at the bottom once p equals to, before the
        // step, so the unsigned p never runs below 1.
        for (UINT p = from;; p = static_cast<UINT>(static_cast<int>(p) + step))
        {
            // The run-wide number differs from m_nCurPage: after a component of three pages, the
            // next one's page 1 is page 4 of the run.
            PdPrintSetPage(PdPrintGetPage() + 1);
            ++result.nPrintedPages;
            // Set again for each page, because the component receives info by pointer and may
            // change it.
            info.m_rectDraw = printable;
            info.m_nCurPage = p;
            info.m_bContinuePrinting = TRUE;
            // The printer already has its first page open when painting begins, so newPage is
            // called only between pages. firstPage spans the components, which makes each later
            // component start on a new sheet.
            if (!firstPage && !m_pPrinter->newPage())
            {
                error = TRUE;
                break;
            }
            firstPage = false;
            // Saving and restoring around the page keeps pens, fonts and origins selected by one
            // page from affecting the next.
            dc.SaveDC();
            component->PrintPage(&dc, &info);
            dc.RestoreDC(-1);
            // The abort procedure is optional and is asked after each page, so a cancel takes
            // effect once the current page is done.
            if (m_abortProc && !m_abortProc(result.nPrintedPages))
            {
                error = TRUE;
                break;
            }
            // A component can end early by clearing m_bContinuePrinting. This is not an error, and
            // the next component still prints.
            if (p == to || !info.m_bContinuePrinting)
                break;
        }
        // Also reached after an error, so each BeginPrinting has its matching EndPrinting.
        component->EndPrinting(&dc, &info);
    }
    // A failed newPage and a cancel by the user both end here and look the same in the result;
    // bStarted remains TRUE.
    if (error)
    {
        m_pPrinter->abort();
        result.bAborted = TRUE;
    }
    painter.end();
    return result;
}

CPrtDialog::CPrtDialog(CWnd* pParent) : CDialog(160, pParent) {}

void CPrtDialog::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    // The list order is the order from top to bottom. The ids are attached so that the text
    // setters below can find the labels.
    for (int id : {1563, 201, 1564, 202, 203, 204})
    {
        auto* label = new QLabel(pDialog);
        label->setAlignment(Qt::AlignHCenter);
        ZelSetCtrlId(label, id);
        layout->addWidget(label);
    }
    auto* cancel = new QPushButton(pDialog);
    ZelSetCtrlId(cancel, IDCANCEL);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // Using pDialog as the context ends the connection together with the dialog's widget.
    QObject::connect(cancel, &QPushButton::clicked, pDialog, [this] { OnCancel(); });
    pDialog->setMinimumWidth(260);
}

// Fills only the fixed texts; labels 201 to 204 wait for SetJobTexts and SetPageText.
BOOL CPrtDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(JobText(4694));
    PdSetPrintItemText(*this, IDCANCEL, JobText(4731));
    PdSetPrintItemText(*this, 1563, JobText(10778));
    PdSetPrintItemText(*this, 1564, JobText(10779));
    return TRUE;
}

// Only raises the flag and hides the window. The print loop runs on until its abort procedure
// reports the flag.
void CPrtDialog::OnCancel()
{
    PdSetUserAbort(TRUE);
    if (QWidget* w = GetWidget())
        w->hide();
}

void CPrtDialog::SetJobTexts(const CString& document, const CString& printer, const CString& port)
{
    PdSetPrintItemText(*this, 201, document);
    PdSetPrintItemText(*this, 202, printer);
    PdSetPrintItemText(*this, 203, port);
}

void CPrtDialog::SetPageText(UINT nPage)
{
    // The framework's page line: the word and the number.
    CString text;
    // Page 3 reads as the loaded word, a space and 3.
    text.Format("%s %u", JobText(kPageTextId).GetString(), nPage);
    PdSetPrintItemText(*this, 204, text);
}
