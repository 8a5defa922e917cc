// CColorBtn, CColorBtnDlg and CSampleBox: the colour button with its popup of sixteen colours,
// an automatic choice and the full colour dialog, and the sample box that previews text.
#pragma once

#include <ui/controls/CDialog.h>

#include <functional>

class CColorBtn;

class CColorBtnDlg : public CDialog
{
public:
    explicit CColorBtnDlg(CColorBtn* pOwner);
    COLORREF m_chosenColor = RGB(255, 255, 255);

    static COLORREF CellColor(UINT nID);
    // Where the popup goes: under the button, above it when it would leave the screen at the
    // bottom, moved left when it would leave it at the right.
    static CPoint PlacePopup(const CRect& button, const CSize& popup, const CSize& screen);
    // The full colour dialog; tests replace it. Answers TRUE with the colour chosen.
    using ColorChooser = std::function<BOOL(COLORREF& color)>;
    static ColorChooser SetColorChooser(ColorChooser chooser);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnCell(UINT nID);
    void OnAutomatic();
    void OnOther();

private:
    void Finish(int nResult);
    CColorBtn* m_pOwner;
};

class CColorBtn : public CButton
{
public:
    CColorBtn();
    COLORREF m_currentColor = RGB(255, 255, 255);
    // Runs the popup; TRUE when a colour was chosen.
    BOOL PickColor();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnClicked() override { PickColor(); }
    CColorBtnDlg& GetPopup() { return m_popup; }

private:
    CColorBtnDlg m_popup;
    CPen m_grayPen;
    CPen m_blackPen;
    CPen m_whitePen;
    CBrush m_faceBrush;
};

class CSampleBox : public CStatic
{
public:
    void SetColors(COLORREF text, COLORREF background);
    void SetPointSize(int nPoints);
    void SetLogFont(LOGFONT lf);
    void SetText(const CString& text) { m_strText = text; }
    COLORREF GetTextColorValue() const { return m_crText; }
    COLORREF GetBackgroundColorValue() const { return m_crBack; }
    void OnPaint() override;
    void Paint(CDC* pDC, const CRect& client);

    CString m_strFaceName;

private:
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBack = RGB(255, 255, 255);
    int m_nPointSize = 0;
    CString m_strText;
    LOGFONT m_lf;
    int m_bUseLogFont = 0;
};
