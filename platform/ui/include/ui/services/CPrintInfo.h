// CPrintInfo: what a view's print pass knows of the run: the page range, the page being
// printed, the printable rectangle of the page and whether the run is a preview.
#pragma once

#include <ui/windows/UiTypes.h>

struct CPrintInfo
{
    // The pages a view offers; the last one may be left open (0xFFFF), in which case the view
    // ends the run by clearing m_bContinuePrinting in OnPrepareDC.
    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // The range the user chose (the whole range unless a dialog narrowed it).
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }

    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE; // printed without the print dialog
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
    // The printable part of the page in device pixels, set before each OnPrint.
    CRect m_rectDraw;
    // Dots per inch of the device, for views that lay out in physical sizes.
    int m_nDpiX = 96;
    int m_nDpiY = 96;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
};
