// PdPrintJob: the print loop of File Print: every component counts its pages, then the pages
// are printed component after component in the print order, with one running page number and
// one page total over the whole job (32-bit: a large project never wraps), an abort procedure
// between pages, and a progress report per page. CPrtDialog is the modeless progress dialog
// with its Cancel button.
#pragma once

#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintOptions.h>
#include <ui/controls/CDialog.h>
#include <ui/services/CPrintInfo.h>

#include <array>
#include <functional>

class CDC;
class QPrinter;

// The print components in the print dialog's numbering.
enum PRT_EDITOR : int
{
    PRT_PROGRAM_UNITS = 0,
    PRT_SYMBOL_TABLES = 1,
    PRT_STATUS_CHARTS = 2,
    PRT_DATA_BLOCK = 3,
    PRT_CROSS_REFERENCE = 4,
    PRT_SYSTEM_BLOCK = 5,
    PRT_WIZARD_CONFIGURATIONS = 6,
};
inline constexpr int PRT_COMPONENT_COUNT = 7;

// One printable component of a job: an editor document or one of the two print views.
class PdPrintComponent
{
public:
    virtual ~PdPrintComponent() = default;
    // The number of pages for the printable rectangle (device units) on the device.
    virtual UINT CountPages(const CRect& rect, CDC* pDC, PdPrintOptions& options, CPrintInfo* pInfo) = 0;
    virtual void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    // Prints page pInfo->m_nCurPage (from 1 within the component).
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo) = 0;
    virtual void EndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
};

// The process-wide print order: the seven components in the order the print dialog shows and
// the job prints them (at first program units, symbol tables, status charts, data block,
// system block, wizard configurations, cross reference); it lasts until the program ends.
PRT_EDITOR PdGetComponentAt(int nPosition);
int PdGetComponentPosition(PRT_EDITOR component);
// Exchanges the components at two positions.
void PdSwapPrintOrder(int nFirst, int nSecond);
void PdResetPrintOrder();

// The user's Cancel in the progress dialog; the abort procedure reads it.
void PdSetUserAbort(BOOL bAbort);
BOOL PdGetUserAbort();
// Handles the waiting messages while the user has not cancelled; answers whether printing
// goes on.
BOOL PdPrintAbortProc(CDC* pDC, int nCode);

struct PdPrintJobResult
{
    BOOL bStarted = FALSE;
    BOOL bAborted = FALSE;
    UINT nTotalPages = 0;
    UINT nPrintedPages = 0;
    std::array<UINT, PRT_COMPONENT_COUNT> pageCounts{};
};

class PdPrintJob
{
public:
    // The printer is not owned; the page setup gives the printable rectangle.
    PdPrintJob(QPrinter* pPrinter, const PdPageSetup& setup);

    // A component by its print-dialog number; null leaves it out (0 pages). Not owned.
    void SetComponent(PRT_EDITOR component, PdPrintComponent* pComponent);
    // The pages of each component to print, from 1; 1 to 65535 prints all.
    void SetPageRange(UINT nFrom, UINT nTo);
    // Called after each page with the number of pages printed so far; answers FALSE to abort.
    void SetAbortProc(std::function<BOOL(UINT nPrinted)> abortProc) { m_abortProc = std::move(abortProc); }

    PdPrintJobResult Run(PdPrintOptions& options);

private:
    QPrinter* m_pPrinter;
    PdPageSetup m_setup;
    std::array<PdPrintComponent*, PRT_COMPONENT_COUNT> m_components{};
    UINT m_nFromPage = 1;
    UINT m_nToPage = 0xFFFF;
    std::function<BOOL(UINT)> m_abortProc;
};

// The paper of the page setup given to the printer: its size, portrait with the page's own
// proportions, no margins of the device (the page setup has its own), at the screen's
// resolution so that one device pixel is one screen pixel.
void PdPreparePrinter(QPrinter& printer, const PdPageSetup& setup);

// The progress dialog of a print job (template 160): the document, the printer, the port and
// the page being printed, with Cancel.
class CPrtDialog : public CDialog
{
public:
    explicit CPrtDialog(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void CreateControls(QDialog* pDialog) override;
    // Sets the texts of the document, printer and port lines.
    void SetJobTexts(const CString& document, const CString& printer, const CString& port);
    void SetPageText(UINT nPage);
};
