// The two print-only views: PdPrintOnlyView is their common part (an MFC-style view with the
// printable-view mix-in, never shown as a window, driven by the print job and the preview);
// PdSBView prints the system block of the project in thirteen sections: the device, then one
// section per block of the controller's configuration.
#pragma once

#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>
#include <PrintView/PdView.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <ui/windows/CDocView.h>

#include <vector>

class PdPrintOnlyView : public CView, public PdView, public PdPrintComponent
{
public:
    // Lays the pages out against the printable rectangle of the page setup on the device and
    // sets the print information's page range (min 1, max the page count, current 0).
    virtual void SetPrintPageRange(CPrintInfo* pInfo, CDC* pDC, const CRect& printable);
    virtual void ClearPrintOptions() { m_PrintOptions.Clear(); }
    virtual int GetFirstPreviewPage() { return 0; }

    // Counts the pages (16 bits as the print views report them; the job adds them in 32).
    virtual WORD CountPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                            CPrintInfo* pInfo) = 0;
    // Prints page pInfo->m_nCurPage: header, body and footer. In print preview the page is
    // also the page "%[PAGE]" shows, within this view's own count.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnDraw(CDC*) override {}
    Pd_ID GetObjectId() override { return Pd_ID(0, 0, 1, GUID_NULL); }

    // The print job's side.
    UINT CountPages(const CRect& rect, CDC* pDC, PdPrintOptions& options, CPrintInfo* pInfo) override
    {
        return CountPages(rect.left, rect.top, rect.right, rect.bottom, pDC, options, pInfo);
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override { OnPrint(pDC, pInfo); }

    PdPrintOptions m_PrintOptions;
    std::vector<DWORD> m_PageCounts;
};

class PdSBView final : public PdPrintOnlyView
{
public:
    PdSBView();

    // Prints the system block when the application's print options ask for it (or, without
    // a choice of the print dialog, always).
    void SetPrintPageRange(CPrintInfo* pInfo, CDC* pDC, const CRect& printable) override;
    WORD CountPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                    CPrintInfo* pInfo) override;
    using PdPrintOnlyView::CountPages;
    void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) override;
    CString GetPrintObjectName() override;

    // The layout of the last count (for tests and the preview).
    int GetSectionHeight(int nSection) const;
    int GetPageCount() const { return static_cast<int>(m_FirstSection.size()); }
    int GetFirstSectionOfPage(int nPage) const { return m_FirstSection[static_cast<size_t>(nPage)]; }
    int GetLastSectionOfPage(int nPage) const { return m_LastSection[static_cast<size_t>(nPage)]; }
    int GetRowCount() const { return static_cast<int>(m_RowHeights.size()); }

private:
    enum RowKind
    {
        kTitle,
        kHeading,
        kText
    };
    void ReadSystemBlock();
    void Layout();
    void AddRows(RowKind kind, int nCount);
    // The rectangle of row r of section s on the current page, from x to the body's right.
    CRect RowRect(int nSection, int nRow, int x) const;
    void DrawSection(CDC* pDC, int nSection);

    int m_nTitleHeight = 0;
    int m_nHeadingHeight = 0;
    int m_nTextHeight = 0;
    std::vector<int> m_RowHeights;
    std::vector<int> m_SectionStarts;
    std::vector<int> m_FirstSection;
    std::vector<int> m_LastSection;
    int m_nCurrentFirstSection = 1;
    EXSBData m_SystemBlock;
    int m_nMnemonic = 1;
    int m_nBodyWidth = 0;
};
