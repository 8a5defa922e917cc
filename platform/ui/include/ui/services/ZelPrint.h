// Printing and print preview of views on Qt's print support: the program's printer, the
// print pass that runs a view's OnPreparePrinting/OnBeginPrinting/OnPrepareDC/OnPrint/
// OnEndPrinting over a page range, the print and page-setup dialogs, and the preview.
#pragma once

#include <ui/windows/CDocView.h>

#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QWidget;

// The program's printer, made on first use from the desktop's default printer; without any
// printer it prints to a PDF file. Owned by the platform layer for the process's life.
QPrinter* ZelGetAppPrinter();
// The paper of the program's printer in tenths of a millimetre (portrait), {0, 0} when unknown.
CSize ZelGetPaperSize();

// Runs the print pass of `pView` on `pPrinter`. Answers the number of pages printed, 0 when
// the view cancelled in OnPreparePrinting, -1 when the printer could not be opened.
int ZelPrintView(CView* pView, QPrinter* pPrinter, CPrintInfo* pInfo = nullptr);
// Prints to a PDF file (print to file, and what tests read).
int ZelPrintViewToPdf(CView* pView, const CString& path);

// The print dialog for the program's printer: TRUE when the user chose to print. Tests
// replace the dialog with a hook (null restores it).
BOOL ZelRunPrintDialog(QWidget* pParent, CPrintInfo* pInfo);
BOOL ZelRunPageSetupDialog(QWidget* pParent);
using ZelPrintDialogHook = std::function<BOOL(QPrinter*, CPrintInfo*)>;
void ZelSetPrintDialogHook(ZelPrintDialogHook hook);

// The preview of a view's pages: a widget the caller places (the main frame's preview
// window) or a modal dialog. The preview runs the same print pass with m_bPreview set.
class CZelPrintPreview
{
public:
    CZelPrintPreview(CView* pView, QWidget* pParent);
    ~CZelPrintPreview();
    CZelPrintPreview(const CZelPrintPreview&) = delete;
    CZelPrintPreview& operator=(const CZelPrintPreview&) = delete;

    QPrintPreviewWidget* GetWidget() const { return m_pWidget; }
    // Lays the pages out again (after the view changed).
    void Refresh();
    int GetPageCount() const;
    void SetCurrentPage(int nPage);
    // Shows the preview in a dialog of its own until the user closes it.
    static void RunModal(CView* pView, QWidget* pParent);

private:
    CView* m_pView;
    QPrintPreviewWidget* m_pWidget; // owned by the parent, or by this object without one
    std::unique_ptr<QPrinter> m_pPrinter;
    BOOL m_bOwnsWidget;
};
