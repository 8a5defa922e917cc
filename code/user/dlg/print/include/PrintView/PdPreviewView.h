// Print preview: the pages that printing would produce, one printable component at a time:
// PdPreviewView draws the pages of the current component (through the same page protocol as
// the print job) with its toolbar (print, next and previous page, one or two pages, zoom,
// close), PdPreviewBar lists the components that have something to print, and PdPreviewTabBar
// has one tab per printed item of the component (each program unit, table, configuration),
// whose selection jumps to the item's first page.
#pragma once

#include <PrintView/PdPrintOptions.h>
#include <PrintView/PrintView.h>
#include <PrintView/PdSBView.h>
#include <ui/windows/CWnd.h>

#include <QTabBar>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDC;
class CMemDC;
class QListWidget;
class QPushButton;
class QScrollBar;
class QImage;
class PdPreviewCanvas;

// A page of print preview: the whole paper of the page setup at the screen's resolution,
// filled with the paper colour and marked as a printed page, so that every view draws on it
// what it prints. Its pages are counted on the same kind of context they are drawn on.
std::unique_ptr<CMemDC> PdCreatePreviewPage(const PdPageSetup& setup);

// An editor document as the preview uses it (application slots 0 to 4: program units, data
// block, status chart, symbol table, cross reference).
class PdPreviewDocument
{
public:
    virtual ~PdPreviewDocument() = default;
    virtual void ResetPrintSelection() = 0;
    // Lays the pages out for the printable rectangle on the preview's page `pDC` and sets
    // the page range.
    virtual void SetPrintPageRange(CPrintInfo* pInfo, const CRect& printable, CDC* pDC) = 0;
    virtual LONG GetActiveTabPageOffset() = 0;
    virtual const PdPrintOptions& GetPrintOptions() = 0;
    virtual std::vector<DWORD> GetPageCounts() = 0;
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo) = 0;
};

// Component numbers of the preview (not the print order's): 0 program units, 1 data block,
// 2 status chart, 3 symbol table, 4 cross reference, 7 system block, 8 wizard configurations;
// 6 none.
inline constexpr int PD_PREVIEW_NONE = 6;
inline constexpr int PD_PREVIEW_SYSTEM_BLOCK = 7;
inline constexpr int PD_PREVIEW_CONFIGURATIONS = 8;

// The tab window of the preview's tab bar.
class PreViewTabWnd : public QTabBar
{
public:
    using QTabBar::QTabBar;
};

class PdPreviewTabBar : public CWnd
{
public:
    // One tab per id of the lists (program units, symbol tables, status charts, data block
    // pages, configurations), then per cross-reference flag set, then the system block.
    void BuildTabs(const PdPrintOptions& options);
    void RemoveAllTabs();
    PreViewTabWnd* GetTabWnd() const { return m_pTabWnd; }

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    PreViewTabWnd* m_pTabWnd = nullptr;
};

class PdPreviewBar : public CWnd
{
public:
    // Fills the component list: components with something to print, or all of them when the
    // application's options hold no choice of the print dialog.
    void FillComponents(BOOL bHasConfigurations);
    QListWidget* GetList() const { return m_pList; }
    std::function<void(int)> m_onComponent;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    QListWidget* m_pList = nullptr;
};

class PdPreviewView : public CWnd
{
public:
    // The documents of the application's slots 0 to 4 (null: none); not owned.
    using DocumentSource = std::function<PdPreviewDocument*(int nSlot)>;
    PdPreviewView(DocumentSource source, const PdPageSetup& setup);
    ~PdPreviewView() override;

    BOOL CreatePreview(QWidget* pParent);
    // Shows the first component from the given one on (in the cycle 0, 1, 2, 3, 4, 7, 8)
    // that has something to print, or the given one when none has.
    void ShowComponent(int nComponent);
    void ClosePreview();
    // Handles the preview's commands (58112 to 58118, 33277, 33278, 33328, 33329).
    void OnPreviewCommand(UINT nID);
    // A vertical scroll request (0 line up, 1 line down, 8 end of scroll, others at once).
    void OnVScroll(UINT nSBCode);
    // What Close and Print do besides closing: the owner removes the preview; Print then
    // runs File Print.
    std::function<void()> m_onClose;
    std::function<void()> m_onPrint;

    int GetCurrentComponent() const { return m_nCurrentComponent; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    int GetPagesShown() const { return m_nPagesShown; }
    const std::vector<DWORD>& GetPageStarts() const { return m_PageStarts; }
    PdPreviewTabBar* GetTabBar() const { return m_pTabBar.get(); }
    PdPreviewBar* GetPreviewBar() const { return m_pPreviewBar.get(); }
    void SetCurrentPage(UINT nPage);
    // The picture of a page (1-based) of the current component at screen resolution.
    QImage RenderPage(UINT nPage);
    // Draws the pages shown into the canvas (the paint step) and selects the tab of the
    // current page.
    void DrawPages(class QPainter& painter, const QSize& size);
    void SelectTabOfCurrentPage();
    void OnTabSelected(int nTab);
    // Gives the keyboard focus to the toolbar's Next Page button, as the preview does when it
    // is activated with the focus outside its toolbar.
    void FocusToolbar();

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    bool HasSomethingToPrint(int nComponent) const;
    void RebuildTabs(const PdPrintOptions& options, const std::vector<DWORD>& counts, LONG nStartOffset);
    void UpdateButtons();
    CRect PrintableRect() const;

    DocumentSource m_source;
    PdPageSetup m_setup;
    std::unique_ptr<PdPreviewTabBar> m_pTabBar;
    std::unique_ptr<PdPreviewBar> m_pPreviewBar;
    std::vector<DWORD> m_PageStarts;
    bool m_bSynchronising = false;
    int m_nCurrentComponent = PD_PREVIEW_NONE;
    PdSBView m_SBView;
    PrintView m_ConfigView;
    int m_nPendingLineScrolls = 0;
    UINT m_nPendingScrollCode = 0;
    UINT m_nCurrentPage = 1;
    UINT m_nMaxPage = 0;
    int m_nPagesShown = 1;
    int m_nZoom = 0; // 0 the whole page, 1 and 2 zoomed in
    PdPreviewCanvas* m_pCanvas = nullptr;
    QScrollBar* m_pScroll = nullptr;
    std::map<UINT, QPushButton*> m_buttons;
};
