// CHyperLink: a static text that is a link: underlined, coloured by its state, a hand cursor
// and a tooltip with the target; a click opens the target and marks the link visited.
#pragma once

#include <ui/controls/CControls.h>

#include <QCursor>

class CHyperLink : public CStatic
{
public:
    CHyperLink();

    void SetURL(const CString& url);
    const CString& GetURL() const { return m_strURL; }
    // Opens the target: web and mail addresses and existing local files only (see
    // PdShellOpen); answers a code above 32 when it opened.
    static int GotoURL(const CString& url, int nShowCmd);
    static void ReportError(int nError);
    // The text id of the warning for a result code (12058 for codes without their own).
    static int ErrorTextId(int nError);
    // The colour the text is drawn in now.
    COLORREF GetCurrentTextColor() const;
    BOOL IsVisited() const { return m_bVisited; }
    BOOL IsOver() const { return m_bOver; }

    COLORREF m_crLinkColour = RGB(0, 0, 238);
    COLORREF m_crVisitedColour = RGB(85, 26, 139);
    COLORREF m_crHoverColour;
    BOOL m_bUnderline = TRUE;
    BOOL m_bAdjustToFit = TRUE;

    void PreSubclassWindow() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    const QCursor* OnSetCursor(CPoint point) override { return &m_cursor; }
    // The reflected click.
    void OnClicked();

private:
    void PositionWindow();
    void ApplyColour();

    CString m_strURL;
    BOOL m_bOver = FALSE;
    BOOL m_bVisited = FALSE;
    QCursor m_cursor;
};
