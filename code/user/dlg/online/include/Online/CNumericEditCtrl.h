// An edit control for one decimal number: only characters that can form a number, the value
// kept as a double within a range and rounded to a fixed number of decimals, shown with
// thousands separators, prefix and suffix while it does not have the focus.
#pragma once

#include <ui/controls/CControls.h>

#include <memory>

class QLineEdit;
class QMenu;
class QObject;

// Sent to the parent when the control lost the focus: wParam the control id, lParam 0.
inline constexpr UINT WM_PD_NUMERIC_EDIT_DONE = 0x804B;

class CNumericEditCtrl : public CEdit
{
public:
    CNumericEditCtrl();
    ~CNumericEditCtrl() override;

    void SetValue(double value);
    void SetFormat(short nDecimals, BOOL bGrouping);
    void ReadValue();
    void ShowValue(BOOL bDecorated);
    // The text that ShowValue puts into the window.
    CString FormatValue(BOOL bDecorated);
    static double RoundToDecimals(double value, short nDecimals);
    BOOL IsCharAllowed(char c, int nStart) const;
    // The paste of the clipboard's text: FALSE (with the notice) when refused.
    BOOL Paste(const CString& text);
    // The line edit's context menu with its Paste going through Paste (the caller owns it).
    QMenu* CreateContextMenu();

    void PreSubclassWindow() override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    BOOL m_bHasPoint = 0;
    short m_nDecimals = 2;
    BOOL m_bGrouping = 0;
    CString m_strPrefix;
    double m_dValue = 1.0;
    BOOL m_bValid = 1;
    CString m_strSuffix;
    double m_dMin = 0.0;
    double m_dMax = 999.99;
    BOOL m_bBlankWhenZero = 0;

private:
    QLineEdit* Line() const;
    void UpdateHasPoint();
    // The text outside the selection (the whole text when nothing is selected).
    CString TextOutsideSelection() const;

    std::unique_ptr<QObject> m_pPasteGuard;
};
