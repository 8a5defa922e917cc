// CHeaderDlg: a dialog with a white header band (title, subtitle, bitmap) above its own
// controls and an optional help footer button at its bottom left.
#pragma once

#include <Controls/CLabel.h>
#include <ui/controls/CDialog.h>

inline constexpr int ID_HEADER_BAND = 0xFFFE;
inline constexpr int ID_HEADER_TITLE = 0xFFFD;
inline constexpr int ID_HEADER_SUBTITLE = 0xFFFC;
inline constexpr int ID_HEADER_FOOTER = 0xFFFB;
inline constexpr int ID_HEADER_BITMAP = 0xFFFA;

class CHeaderDlg : public CDialog
{
public:
    explicit CHeaderDlg(UINT nIDTemplate = 0, CWnd* pParent = nullptr);
    ~CHeaderDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    void OnSize(UINT nType, int cx, int cy) override;
    virtual int ShowHelp();

    void SetHeaderHeight(int nPixels) { m_nHeaderHeight = nPixels; }
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    void SetHeaderBitmap(UINT nBitmapId) { m_nBitmapId = nBitmapId; }
    void SetTitle(const CString& text) { m_title.SetWindowText(text); }
    void SetSubtitle(const CString& text) { m_subtitle.SetWindowText(text); }
    void SetBitmapMargin(int nPixels) { m_nBitmapMargin = nPixels; }
    void SetShowFooter(int bShow) { m_bShowFooter = bShow; }
    // The footer's help link: its size, and its distance from the dialog's left and bottom edges.
    static constexpr int kFooterWidth = 300;
    static constexpr int kFooterHeight = 35;
    int GetFooterMargin() const { return m_nFooterMargin; }
    DWORD GetHelpID() const { return GetTemplateId() + 0x20000; }

    CLabel& GetBand() { return m_band; }
    CLabel& GetTitleLabel() { return m_title; }
    CLabel& GetSubtitleLabel() { return m_subtitle; }
    CBitmapControl& GetBitmapControl() { return m_bitmap; }
    CBitmapControl& GetFooterButton() { return m_footer; }

private:
    void Layout();

    int m_nHeaderHeight = 0;
    CLabel m_band;
    CLabel m_title;
    CLabel m_subtitle;
    UINT m_nBitmapId = 0;
    CBitmapControl m_bitmap;
    int m_nBitmapWidth = 32;
    int m_nBitmapHeight = 32;
    int m_nBitmapMargin = 10;
    int m_bCentreBitmap = 1;
    int m_nFooterMargin = 5;
    int m_bShowFooter = 1;
    CBitmapControl m_footer;
};
