// The main frame's printing: File Print over the project's components as one job, Page Setup,
// Print Preview, the printable rectangle and the paper size of the current printer, and the
// print host through which the print library reaches the program.
#include <Plindora/MainFrm.h>

#include <EditorFramework/PdDocument.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/find/PdFindTarget.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPageSetupDialog.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintDialog.h>
#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdSBView.h>
#include <PrintView/PdView.h>
#include <PrintView/PrintView.h>
#include <TableEditors/PdXRefDoc.h>

#include <Execgate/ExecPrj.h>
#include <ui/CWinApp.h>
#include <ui/ZelFileDialog.h>
#include <ui/ZelPrint.h>

#include <QMainWindow>
#include <QPageLayout>
#include <QPrinter>
#include <QTimer>

#include <array>
#include <memory>

namespace
{

// The print library's view of the program: its error report, object names, find target and
// command routing.
class PdAppPrintHost final : public PdPrintHost
{
public:
    explicit PdAppPrintHost(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    CString GetObjectName(const Pd_ID& id) override { return PdGetObjectName(id); }
    CString GetObjectDisplayName(const Pd_ID& id) override { return PdGetObjectDisplayName(id); }
    void ReportError(UINT nTextId, LONG status) override { PdReportError(nTextId, status); }
    BOOL InRunModeEdit() override { return PdInRunModeEdit() ? TRUE : FALSE; }
    int GetFindTargetKind() override { return PdFindData().GetKind(); }
    BOOL GetFindTargetSelection(int& nObjectIndex, int& nFirst, int& nLast) override
    {
        // The sheet's target stands in for the view that registered it.
        CWnd* target = PdFindData().GetTarget();
        if (auto* search = dynamic_cast<PdFindTarget*>(target); search && search->GetView())
            target = search->GetView();
        auto* view = dynamic_cast<PdView*>(target);
        short first = 0;
        short last = 0;
        if (!view || !view->GetSelectedRange(first, last))
            return FALSE;
        nObjectIndex = view->GetObjectIndex();
        nFirst = first;
        nLast = last;
        return TRUE;
    }
    void SendCommand(UINT nID) override
    {
        // After the dialog that sent it has closed.
        CMainFrame* frame = m_pFrame;
        QTimer::singleShot(0, [frame, nID] { frame->RouteCommand(nID); });
    }

private:
    CMainFrame* m_pFrame;
};

// An editor document as a component of the print job and of the preview.
class PdDocumentPrintComponent final : public PdPrintComponent, public PdPreviewDocument
{
public:
    explicit PdDocumentPrintComponent(PdDocument* pDoc) : m_pDoc(pDoc) {}
    UINT CountPages(const CRect& rect, CDC* pDC, PdPrintOptions& options, CPrintInfo* pInfo) override
    {
        // The cross reference prints the views the options chose, and nothing without one.
        if (auto* xref = dynamic_cast<PdxRefDoc*>(m_pDoc))
        {
            xref->m_bPrintTabs = {options.CrossReference(), options.ByteUsage(), options.BitUsage(),
                                  options.EdgeUsage()};
            if (xref->m_bPrintTabs == std::array<int, 4>{0, 0, 0, 0})
                return 0;
        }
        m_pDoc->SetPrintableRect(rect);
        return m_pDoc->CountPrintPages(rect.left, rect.top, rect.right, rect.bottom, pDC, options, pInfo);
    }
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_pDoc->SetPrinting(1);
        m_pDoc->BeginPrinting(pDC, pInfo);
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override { m_pDoc->PrintPage(pDC, pInfo); }
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_pDoc->EndPrinting(pDC, pInfo);
        m_pDoc->SetPrinting(0);
    }
    void ResetPrintSelection() override { m_pDoc->ResetPrintOptions(); }
    void SetPrintPageRange(CPrintInfo* pInfo, const CRect& printable, CDC* pDC) override
    {
        m_pDoc->SetPrintableRect(printable);
        m_pDoc->SetPrintPageDevice(pDC);
        m_pDoc->SetPrintPageRange(pInfo);
        m_pDoc->SetPrintPageDevice(nullptr);
    }
    LONG GetActiveTabPageOffset() override { return m_pDoc->GetActiveTabPageOffset(); }
    const PdPrintOptions& GetPrintOptions() override { return m_pDoc->m_PrintOptions; }
    std::vector<DWORD> GetPageCounts() override
    {
        return std::vector<DWORD>(m_pDoc->m_TabPageCounts.begin(), m_pDoc->m_TabPageCounts.end());
    }

private:
    PdDocument* m_pDoc;
};

// The application's document slot of each print component (program units, symbol tables,
// status charts, data block, cross reference).
constexpr std::array<int, 5> kDocumentSlots = {0, 3, 2, 1, 4};

} // namespace

void CMainFrame::BindPrintCommands()
{
    m_pPrintHost = std::make_unique<PdAppPrintHost>(this);
    PdSetPrintHost(m_pPrintHost.get());
    BindShellCommand(ID_PD_FILE_PRINT, [this] { OnFilePrint(); });
    BindShellCommand(ID_PD_PAGE_SETUP, [this] { OnPageSetup(); });
    BindShellCommand(ID_PD_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

CRect CMainFrame::GetPrintableRect(CDC* pDC) const
{
    CDC screen;
    CDC* dc = pDC ? pDC : &screen;
    return PdComputePrintableRect(PdGetPageSetup(), dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
}

void CMainFrame::ReadPrinterPaperSize()
{
    // The physical page of the current printer; Letter without one.
    LONG width = 12240;
    LONG height = 15840;
    if (QPrinter* printer = ZelGetAppPrinter())
    {
        const QSizeF inches = printer->pageLayout().fullRect(QPageLayout::Inch).size();
        if (inches.width() > 0 && inches.height() > 0)
        {
            width = static_cast<LONG>(inches.width() * 1440 + 0.5);
            height = static_cast<LONG>(inches.height() * 1440 + 0.5);
        }
    }
    PdPageSetup setup = PdGetPageSetup();
    if (setup.paperWidth != width || setup.paperHeight != height)
    {
        setup.paperWidth = width;
        setup.paperHeight = height;
        PdSetPageSetup(setup);
    }
    m_nPaperWidth = width;
    m_nPaperHeight = height;
}

void CMainFrame::OnFilePrint()
{
    CView* view = nullptr;
    if (CFrameWnd* frame = GetActiveFrame(); frame && frame != this)
        view = frame->GetActiveView();
    PrintComponents();
    if (view)
        view->SetFocus();
}

LONG CMainFrame::PrintComponentsTo(QPrinter& printer, PdPrintOptions& options, UINT nFromPage, UINT nToPage)
{
    PdPrintJob job(&printer, PdGetPageSetup());
    job.SetPageRange(nFromPage, nToPage);
    std::array<std::unique_ptr<PdDocumentPrintComponent>, 5> documents;
    PdPlindoraApp* app = App();
    for (size_t c = 0; c < kDocumentSlots.size(); ++c)
    {
        auto* doc = app ? dynamic_cast<PdDocument*>(app->GetEditorDocument(kDocumentSlots[c])) : nullptr;
        if (!doc)
            continue;
        documents[c] = std::make_unique<PdDocumentPrintComponent>(doc);
        job.SetComponent(static_cast<PRT_EDITOR>(c), documents[c].get());
    }
    PdSBView systemBlock;
    PrintView configurations;
    job.SetComponent(PRT_SYSTEM_BLOCK, &systemBlock);
    job.SetComponent(PRT_WIZARD_CONFIGURATIONS, &configurations);

    // The progress dialog, with Cancel, while the main window takes no commands.
    CPrtDialog progress(this);
    progress.Create(160, this);
    CString name;
    PRJ_GetName(name);
    progress.SetJobTexts(name, ZelCString(printer.printerName()), ZelCString(printer.outputFileName()));
    progress.ShowWindow(TRUE);
    PdSetUserAbort(FALSE);
    if (QWidget* w = GetWidget())
        w->setEnabled(false);
    job.SetAbortProc(
        [&progress](UINT printed)
        {
            progress.SetPageText(printed);
            return PdPrintAbortProc(nullptr, 0);
        });
    const PdPrintJobResult result = job.Run(options);
    if (QWidget* w = GetWidget())
        w->setEnabled(true);
    progress.DestroyWindow();
    if (!result.bStarted)
        return -1;
    return static_cast<LONG>(result.nPrintedPages);
}

void CMainFrame::PrintComponents()
{
    CommitEditorEdits();
    if (PdIsPrintSelectionStale())
    {
        PdPrintDialog::SetPrintSelectionStale();
        PdSetPrintSelectionStale(0);
    }
    PdPrintOptions options;
    PdPrintDialog dialog(this);
    dialog.m_pOptions = &options;
    const int color = PdGetPrintInColor();
    CPrintInfo info;
    info.SetMinPage(1);
    info.SetMaxPage(0xFFFF);
    if (!PdPreparePrinting(&info, dialog))
    {
        PdSetPrintInColor(color);
        return;
    }
    QPrinter* appPrinter = ZelGetAppPrinter();
    QPrinter printer(QPrinter::HighResolution);
    if (appPrinter->outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(appPrinter->printerName());
    PdPreparePrinter(printer, PdGetPageSetup());
    if (appPrinter->outputFormat() != QPrinter::NativeFormat)
    {
        // Without a printer the job goes to a PDF file the user names.
        ZelFileRequest request;
        request.bOpen = FALSE;
        request.filter = "PDF (*.pdf)|*.pdf||";
        request.defaultExt = "pdf";
        if (ZelRunFileDialog(request, GetWidget()) != IDOK)
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ZelQString(request.path));
    }
    if (PrintComponentsTo(printer, options, info.GetFromPage(), info.GetToPage()) < 0)
        AfxMessageBox(PdLoadText(4694), MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::OnPageSetup()
{
    PdPageSetup setup = PdGetPageSetup();
    if (!PdRunPageSetup(setup, this))
        return;
    PdSetPageSetup(setup);
    m_nPaperWidth = setup.paperWidth;
    m_nPaperHeight = setup.paperHeight;
    RefreshAll(19);
}

void CMainFrame::OnFilePrintPreview(int nStartComponent)
{
    PdPlindoraApp* app = App();
    int start = 0;
    if (nStartComponent >= 0)
        start = nStartComponent;
    else if (CFrameWnd* frame = GetActiveFrame(); frame && frame != this)
        if (auto* doc = dynamic_cast<PdDocument*>(frame->GetActiveDocument()))
            start = doc->m_nPreviewComponent;
    // A preview that still shows goes with its bar.
    m_pPreviewGroupBar.reset();
    auto documents = std::make_shared<std::array<std::unique_ptr<PdDocumentPrintComponent>, 5>>();
    m_pPreview = std::make_unique<PdPreviewView>(
        [app, documents](int nSlot) -> PdPreviewDocument*
        {
            if (nSlot < 0 || nSlot > 4 || !app)
                return nullptr;
            auto* doc = dynamic_cast<PdDocument*>(app->GetEditorDocument(nSlot));
            auto& slot = (*documents)[static_cast<size_t>(nSlot)];
            if (!doc)
                return nullptr;
            slot = std::make_unique<PdDocumentPrintComponent>(doc);
            return slot.get();
        },
        PdGetPageSetup());
    if (!m_pPreview->CreatePreview(nullptr))
    {
        m_pPreview.reset();
        AfxMessageBox(PdLoadText(61705), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The preview's bar shows the navigation bar with the components to print.
    m_pPreviewGroupBar = std::make_unique<PdGroupBar>(this, m_pPreview.get());
    if (PdPreviewBar* bar = m_pPreview->GetPreviewBar())
        m_pPreviewGroupBar->CreateInPreview(bar->GetWidget());
    m_pPreview->m_onClose = [this]
    {
        QTimer::singleShot(0,
                           [this]
                           {
                               m_pPreviewGroupBar.reset();
                               m_pPreview.reset();
                           });
    };
    m_pPreview->m_onPrint = [this] { QTimer::singleShot(0, [this] { RouteCommand(ID_PD_FILE_PRINT); }); };
    if (QWidget* w = m_pPreview->GetWidget())
    {
        if (QWidget* frame = GetWidget())
            w->setGeometry(frame->geometry());
        w->show();
        // The preview takes the keyboard: its keys (Page Down, Escape, ...) work at once.
        w->raise();
        w->activateWindow();
    }
    m_pPreview->ShowComponent(start);
    m_pPreview->FocusToolbar();
}
