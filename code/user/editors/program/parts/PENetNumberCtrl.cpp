// The network number bar.
#include <ProgramEditor/parts/PENetNumberCtrl.h>

#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/view/PEShared.h>
#include <ProgramEditor/model/PEShell.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/controls/CMenu.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

namespace
{

// Measuring, drawing and the window font all use this id; they must match for the label to fit the
// height from GetHeight.
constexpr int kNumberFont = 7;

} // namespace

PENetNumberCtrl::PENetNumberCtrl()
{
    SetKind(PE_PART_NET_NUMBER);
}

PENetNumberCtrl::~PENetNumberCtrl()
{
    DestroyWindow();
}

BOOL PENetNumberCtrl::Create(CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(pParent, CRect(), nID))
        return FALSE;
    GetWidget()->setAccessibleName(QStringLiteral("network number"));
    return TRUE;
}

BOOL PENetNumberCtrl::Initialize(Pd_ID id, int nRow, int nNetwork)
{
    SetPouId(id);
    SetRow(nRow);
    SetNetwork(static_cast<short>(nNetwork));
    SetFont(PdFont::GetFont(kNumberFont), TRUE);
    return TRUE;
}

void PENetNumberCtrl::Repaint()
{
    Invalidate();
    UpdateWindow();
}

// The caller's rectangle is changed: its right edge becomes left plus the label width, whatever
// was passed in. With left = 40 and a label width of 80 it ends at 120.
void PENetNumberCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    if (!pRect)
        return;
    pRect->right = pRect->left + PEGetNumberLabelWidth();
    PEBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    if (QWidget* w = GetWidget())
        w->setGeometry(CRect(*pRect).ToQt());
}

// Uses the stored font height if it is positive and otherwise measures the font, falling back on
// the application font if there is none.
int PENetNumberCtrl::GetHeight(BOOL)
{
    const int stored = PdFont::GetHeight(kNumberFont);
    if (stored > 0)
        return stored;
    CFont* font = PdFont::GetFont(kNumberFont);
    return QFontMetrics(font ? font->GetQFont() : QApplication::font()).lineSpacing();
}

// The bar has no caret, so its whole window rectangle stands for the cursor.
RECT* PENetNumberCtrl::GetCursorRect(RECT* pOut)
{
    if (!pOut)
        return pOut;
    CRect rect;
    GetWindowRect(&rect);
    *pOut = rect;
    return pOut;
}

// A failing model call counts as valid, so an error in the query does not mark the network as
// invalid. Success clears m_nShownPaintFailure, which lets the same failure be reported again if
// it comes back later.
int PENetNumberCtrl::IsValid()
{
    int valid = 1;
    if (const LONG rc = PEGetModel().IsValidNet(m_pouId, static_cast<WORD>(m_nNetwork), valid); rc != 0)
    {
        // No message box inside a paint: the failure is reported once, after it.
        if (m_bPainting)
            m_nPaintFailure = rc;
        else
            ReportError(rc);
        valid = 1;
    }
    else
    {
        m_nShownPaintFailure = 0;
    }
    return valid;
}

CString PENetNumberCtrl::GetLabelText()
{
    const int valid = IsValid();
    CString text;
    // Networks are numbered from 0 inside and from 1 on screen: m_nNetwork = 0 is shown as 1.
    text.Format("%s %d", static_cast<LPCSTR>(PEGetShell().LoadText(valid ? IDS_PE_NETWORK : IDS_PE_NETWORK_INVALID)),
                m_nNetwork + 1);
    return text;
}

// The order of the tests sets the priority: black-and-white printing first, then selection, then
// validity. A selected invalid network therefore shows its state through the label text, not
// through the colour.
int PENetNumberCtrl::GetLabelColor(BOOL bPrinting)
{
    if (bPrinting && !PEGetShell().IsPrintInColor())
        return 272;
    if (IsSelected())
        return 53;
    return IsValid() ? 35 : 50;
}

// Shared by painting and printing. It can ask the model about validity twice, once for the colour
// and once for the text, so a failure may occur in either call.
void PENetNumberCtrl::DrawLabel(CDC* pDC, const CRect& rect, BOOL bPrinting)
{
    CFont* font = PdFont::GetFont(kNumberFont);
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    const COLORREF oldColor = pDC->SetTextColor(PdColor::GetColor(GetLabelColor(bPrinting)));
    CRect textRect = rect;
    textRect.left += 5;
    pDC->DrawText(GetLabelText(), &textRect, DT_SINGLELINE | DT_NOCLIP);
    // The colour and font of the device context belong to the caller and are put back; the font is
    // restored only if one was selected.
    pDC->SetTextColor(oldColor);
    if (font)
        pDC->SelectObject(oldFont);
}

void PENetNumberCtrl::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    CRect rect;
    GetClientRect(&rect);
    DrawLabel(pDC, rect, pDC->IsPrinting());
}

// The bar prints as a single row, so the row range is ignored. The height is returned without a
// device context too, so it can be used for measuring.
int PENetNumberCtrl::PrintRows(CDC* pDC, int, int)
{
    if (pDC)
    {
        CRect rect(0, 0, PEGetNumberLabelWidth(), GetHeight(TRUE));
        DrawLabel(pDC, rect, TRUE);
    }
    return GetHeight(TRUE);
}

// While m_bPainting is set, IsValid stores a failure instead of reporting it. The flag must be
// dropped before the report below.
void PENetNumberCtrl::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    m_bPainting = TRUE;
    m_nPaintFailure = 0;
    pDC->FillSolidRect(rect, PdColor::GetColor(IsSelected() ? 34 : 31));
    DrawLabel(pDC, rect, FALSE);
    m_bPainting = FALSE;
    // A status of -5 is reported after the first failing paint and remembered; the next paint with
    // -5 stays silent until IsValid succeeds once or another status appears.
    if (m_nPaintFailure != 0 && m_nPaintFailure != m_nShownPaintFailure)
    {
        m_nShownPaintFailure = m_nPaintFailure;
        // One report however many paints failed before it is shown.
        if (CWnd* host = GetHostWnd())
            ZelWindowTable::PostSingle(host->GetSafeHwnd(), 0x803D,
                                       static_cast<WPARAM>(static_cast<DWORD>(m_nPaintFailure)), 0);
        else
            ReportError(m_nPaintFailure);
        m_nPaintFailure = 0;
    }
}

// Reads the bookmark from the model and hands it to the gutter, if there is one, at height y. A
// failed read counts as no bookmark. The gutter only collects marks, so repeated calls need
// ClearMarks in between.
void PENetNumberCtrl::ShowBookmark(int y)
{
    int set = 0;
    if (const LONG rc = PEGetModel().GetBookmark(m_pouId, static_cast<WORD>(m_nNetwork), 0, set); rc != 0)
    {
        ReportError(rc);
        set = 0;
    }
    m_bBookmark = set ? TRUE : FALSE;
    if (m_bBookmark && m_pGutter)
        m_pGutter->AddBookmarkMark(y);
}

void PENetNumberCtrl::OnLButtonDown(UINT nFlags, CPoint)
{
    CWnd* host = GetHostWnd();
    if (host)
    {
        // Read before the title click is sent, since the host handles that message at once and the
        // focus may have moved by the time it returns.
        const BOOL hadFocus = HasFocus();
        host->SendMessage(WM_PE_TITLE_CLICK, static_cast<WPARAM>(m_nNetwork));
        if ((nFlags & MK_SHIFT) && !hadFocus)
            host->SendMessage(WM_PE_EXTEND_TO_NETWORK, static_cast<WPARAM>(m_nNetwork));
    }
    Default();
}

void PENetNumberCtrl::OnLButtonDblClk(UINT nFlags, CPoint)
{
    // With Shift or Ctrl held, a double click does not select the network, so it cannot replace a
    // selection that is being extended.
    if (!(nFlags & (MK_SHIFT | MK_CONTROL)))
    {
        if (CWnd* host = GetHostWnd())
            host->SendMessage(WM_PE_SELECT_NETWORK, static_cast<WPARAM>(m_nNetwork));
    }
    Default();
}

void PENetNumberCtrl::OnContextMenu(CWnd*, CPoint point)
{
    const BOOL statusLock = PEGetShell().IsProgramStatusOn() && PEIsProgramUnit(m_pouId);
    CMenu menu;
    if (!PELoadContextMenu(menu, PEIsDataBlock(m_pouId) ? IDR_PE_CONTEXT_DATABLOCK : IDR_PE_CONTEXT_PROGRAM))
        return;
    // While program status is on for a program unit, the first three switches are off; the menu
    // itself still opens.
    PrepareContextMenu(&menu, !statusLock, !statusLock, !statusLock, 1, 0, 0, 0, IsSelected());
    TrackContextMenu(this, point.x, point.y, &menu);
}
