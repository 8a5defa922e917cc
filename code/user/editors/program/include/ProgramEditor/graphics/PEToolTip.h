// PEToolTip: the small popup of a LAD/FBD network control that shows the full text of an
// operand, pin name or box text the painter had to shorten, after the mouse rested over it.
#pragma once

#include <ui/windows/CWnd.h>

class QLabel;

class PEToolTip : public CWnd
{
public:
    PEToolTip();
    ~PEToolTip() override;

    BOOL Create(CWnd* pOwner);
    // point in the owner's client coordinates, rect in screen coordinates.
    void Arm(CPoint point, const CRect& rect, const CString& text);
    void Show();
    void Hide();
    BOOL DestroyWindow() override;
    // A message seen before it is dispatched: cancel mode and any mouse button hide the tip;
    // the message is never consumed (FALSE).
    BOOL PreTranslateMessage(UINT nMsg);
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

    void SetEnabled(BOOL enabled) { m_bEnabled = enabled; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetMultiLine(BOOL multiLine) { m_bMultiLine = multiLine; }
    void SetTipFont(CFont* pFont) { m_pFont = pFont; }
    const CString& GetText() const { return m_text; }
    BOOL IsShown() const;
    const CPoint& GetArmedPoint() const { return m_point; }
    BOOL IsArmed() const { return m_bArmed; }

    static constexpr UINT_PTR kTimerId = 1010;
    static constexpr UINT kArmDelay = 600;
    static constexpr UINT kShowTime = 5000;
    static constexpr UINT kCancelMode = 0x001F;
    static constexpr UINT kLButtonDown = 0x0201;
    static constexpr UINT kRButtonDown = 0x0204;
    static constexpr UINT kMButtonDown = 0x0207;
    // The tip currently shown (null: none); any key hides it.
    static PEToolTip* s_pShown;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    CWnd* m_pOwner = nullptr;
    CString m_text;
    CPoint m_offset{10, 5};
    CPoint m_point{-1, -1};
    CRect m_targetRect;
    CRect m_windowRect;
    BOOL m_bCreated = FALSE;
    BOOL m_bEnabled = FALSE;
    BOOL m_bMultiLine = FALSE;
    BOOL m_bArmed = FALSE;
    CFont* m_pFont = nullptr;
    QLabel* m_pLabel = nullptr;
};
