// The base behaviour of the part-control interface.
#include <ProgramEditor/parts/PEBase.h>

#include <ProgramEditor/model/PEShell.h>

#include <EditorFramework/PdEditorMenus.h>
#include <ui/drawing/CDC.h>

#include <ui/controls/CMenu.h>
#include <ui/windows/CWnd.h>

#include <QAbstractSlider>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace
{

// Menu command ids the context menus are trimmed by.
constexpr UINT ID_PE_DEBUG_FIRST = 40162;
constexpr UINT ID_PE_DEBUG_SECOND = 40163;
constexpr UINT ID_PE_DEBUG_THIRD = 40164;
constexpr UINT ID_PE_PAUSE = 33337;
constexpr UINT ID_PE_CREATE_CHART = 33361;
constexpr UINT ID_PE_DEFINE_SYMBOL = 33224;
constexpr UINT ID_PE_EDIT_SYMBOL = 40160;
constexpr UINT ID_PE_SELECT_SYMBOL = 40161;
constexpr UINT ID_PE_TOGGLE_NEGATE = 33288;
constexpr UINT ID_PE_TOGGLE_IMMEDIATE = 33289;
constexpr UINT ID_PE_WRITE = 40140;
constexpr UINT ID_PE_FORCE = 33166;
constexpr UINT ID_PE_UNFORCE = 33167;
constexpr UINT ID_PE_OPTIONS = 33117;
constexpr UINT ID_PE_CUT = 57635;
constexpr UINT ID_PE_COPY = 57634;
constexpr UINT ID_PE_PASTE = 57637;
constexpr UINT ID_PE_SELECT_ALL = 57642;
constexpr UINT ID_PE_UNDO = 57643;

// The top-level position of a command in the menu, -1 when it is not there.
int PEMenuPosition(CMenu* pMenu, UINT nId)
{
    const int count = pMenu->GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos)
    {
        if (pMenu->GetMenuItemID(pos) == nId)
            return pos;
    }
    return -1;
}

// Deletes the entry at a top-level position, whether command, separator or submenu.
void PERemoveAt(CMenu* pMenu, int nPos)
{
    QMenu* menu = pMenu->GetQMenu();
    const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
    if (nPos >= 0 && nPos < actions.size())
        menu->removeAction(actions[nPos]);
}

bool PEIsSeparator(CMenu* pMenu, int nPos)
{
    return nPos >= 0 && nPos < pMenu->GetMenuItemCount() && pMenu->GetMenuItemID(nPos) == 0;
}

// Deletes a group of entries, looked up by the id of its first entry, with the separator
// just above the group when the group does not start the menu.
void PEDeleteGroup(CMenu* pMenu, std::initializer_list<UINT> ids, bool bSeparatorAbove)
{
    const int pos = PEMenuPosition(pMenu, *ids.begin());
    for (UINT id : ids)
        pMenu->RemoveMenu(id, MF_BYCOMMAND);
    // Only a separator is taken away: after other groups went, the entry above may be a
    // command that stays.
    if (bSeparatorAbove && pos > 0 && PEIsSeparator(pMenu, pos - 1))
        PERemoveAt(pMenu, pos - 1);
}

} // namespace

PEBase::PEBase() = default;
PEBase::~PEBase() = default;

BOOL PEBase::IsReadOnly()
{
    const BOOL noWriteAccess = (m_pouId.protection & 0x0F) == 0;
    IPEShell& shell = PEGetShell();
    const BOOL modeForbids = PEIsDataBlock(m_pouId) ? shell.InRunModeEdit() : shell.IsProgramStatusOn();
    return (noWriteAccess || modeForbids) ? TRUE : FALSE;
}

void PEBase::SetKind(int nKind)
{
    m_nKind = nKind;
}

void PEBase::SetPouId(Pd_ID id)
{
    m_pouId = id;
}

void PEBase::SetNetwork(short nNetwork)
{
    m_nNetwork = nNetwork;
}

CWnd* PEBase::GetHostWnd()
{
    return nullptr;
}

int PEBase::PrepareContextMenu(CMenu* pMenu, BOOL bKeepUndo, BOOL bKeepClipboard, BOOL bKeepInsertDelete,
                               BOOL bKeepOptions, BOOL bKeepWriteForce, BOOL bKeepSymbols, BOOL bKeepNegateImmediate,
                               BOOL bKeepCreateStatusChart)
{
    IPEShell& shell = PEGetShell();
    if (!pMenu || !shell.HasMainFrame())
        return 1;
    shell.TranslateMenu(pMenu);
    if (shell.GetDebugProperties() == 0)
        PEDeleteGroup(pMenu, {ID_PE_DEBUG_FIRST, ID_PE_DEBUG_SECOND, ID_PE_DEBUG_THIRD}, true);
    if (!shell.IsProgramStatusOn())
        PEDeleteGroup(pMenu, {ID_PE_PAUSE}, true);
    if (!bKeepCreateStatusChart)
        PEDeleteGroup(pMenu, {ID_PE_CREATE_CHART}, true);
    if (!bKeepSymbols)
        PEDeleteGroup(pMenu, {ID_PE_DEFINE_SYMBOL, ID_PE_EDIT_SYMBOL, ID_PE_SELECT_SYMBOL}, true);
    if (!bKeepNegateImmediate)
        PEDeleteGroup(pMenu, {ID_PE_TOGGLE_NEGATE, ID_PE_TOGGLE_IMMEDIATE}, true);
    if (!bKeepWriteForce)
        PEDeleteGroup(pMenu, {ID_PE_WRITE, ID_PE_FORCE, ID_PE_UNFORCE}, true);
    if (!bKeepOptions)
        PEDeleteGroup(pMenu, {ID_PE_OPTIONS}, true);
    if (!bKeepInsertDelete)
    {
        // The separator, the Insert and the Delete submenus follow Select All.
        const int pos = PEMenuPosition(pMenu, ID_PE_SELECT_ALL);
        if (pos >= 0)
        {
            for (int i = 0; i < 3; ++i)
                PERemoveAt(pMenu, pos + 1);
        }
    }
    if (!bKeepClipboard)
        PEDeleteGroup(pMenu, {ID_PE_CUT, ID_PE_COPY, ID_PE_PASTE, ID_PE_SELECT_ALL}, true);
    if (!bKeepUndo && PEMenuPosition(pMenu, ID_PE_UNDO) >= 0)
    {
        const bool bSomethingBelow =
            bKeepClipboard || bKeepInsertDelete || bKeepOptions || bKeepWriteForce || bKeepSymbols;
        if (bSomethingBelow && PEIsSeparator(pMenu, 1))
            PERemoveAt(pMenu, 1);
        pMenu->RemoveMenu(ID_PE_UNDO, MF_BYCOMMAND);
    }
    return 1;
}

int PEBase::TrackContextMenu(CWnd* pFrom, int x, int y, CMenu* pMenu)
{
    if (!pMenu)
        return 1;
    // The owner is the first window up the chain that is not a child: the frame.
    CWnd* pOwner = pFrom;
    QWidget* widget = pFrom ? pFrom->GetWidget() : nullptr;
    while (widget)
    {
        if (CWnd* wnd = CWnd::FromWidget(widget))
            pOwner = wnd;
        if (widget->isWindow())
            break;
        widget = widget->parentWidget();
    }
    // Asked for from the keyboard, the menu shows at the cursor of the part.
    if (x == -1 && y == -1 && pFrom)
    {
        POINT cursor{0, 0};
        if (auto* part = dynamic_cast<PEBaseCtrl*>(this))
            part->GetCursorPoint(&cursor);
        const CPoint at = PdContextMenuPoint(pFrom, CPoint(-1, -1), CPoint(cursor.x, cursor.y));
        x = at.x;
        y = at.y;
    }
    PdUpdateMenuItems(*pMenu, pOwner);
    pMenu->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, pOwner);
    return 1;
}

void PEBase::ReportError(LONG status)
{
    PEReportFailure(IDS_PE_GENERAL_FAILURE, status);
}

CWnd* PEBase::GetScrollBar(BOOL bVertical)
{
    CWnd* pHost = GetHostWnd();
    if (!pHost)
        return nullptr;
    CWnd* pFrame = pHost->GetParent();
    if (!pFrame)
        return nullptr;
    return pFrame->GetDlgItem(static_cast<int>(bVertical ? ID_PE_VSCROLL : ID_PE_HSCROLL));
}

namespace
{

// The bar the host view scrolls with: its own when it keeps bars of its own (a view made
// outside a tab window), else the shared one of its frame.
QAbstractSlider* HostSlider(PEBase& part, BOOL bVertical)
{
    if (CWnd* host = part.GetHostWnd(); host && host->GetWidget())
    {
        const Qt::Orientation orientation = bVertical ? Qt::Vertical : Qt::Horizontal;
        for (QScrollBar* bar : host->GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            if (bar->orientation() == orientation)
                return bar;
    }
    CWnd* pBar = part.GetScrollBar(bVertical);
    return pBar ? qobject_cast<QAbstractSlider*>(pBar->GetWidget()) : nullptr;
}

} // namespace

int PEBase::GetScrollPosition(BOOL bVertical)
{
    QAbstractSlider* slider = HostSlider(*this, bVertical);
    return slider ? slider->value() : 0;
}

BOOL PEBase::SetScrollPosition(BOOL bVertical, int nPos)
{
    QAbstractSlider* slider = HostSlider(*this, bVertical);
    if (!slider)
        return FALSE;
    slider->setValue(nPos);
    slider->update();
    return TRUE;
}

void PEBase::GetPouId(Pd_ID* pOut) const
{
    if (pOut && pOut != &m_pouId)
        *pOut = m_pouId;
}

// PEBaseCtrl -----------------------------------------------------------------------------

BOOL PEBaseCtrl::IsActive()
{
    return m_bActive;
}

void PEBaseCtrl::SetActive(BOOL bActive)
{
    m_bActive = bActive;
}

BOOL PEBaseCtrl::Create(CWnd*, UINT)
{
    return FALSE;
}

BOOL PEBaseCtrl::Initialize(Pd_ID, int, int)
{
    return FALSE;
}

void PEBaseCtrl::Destroy() {}
void PEBaseCtrl::Reload() {}
void PEBaseCtrl::Repaint() {}
void PEBaseCtrl::ShowStatus() {}

void PEBaseCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    if (!pRect || !pClip)
        return;
    CRect visible;
    m_bVisible = visible.IntersectRect(*pRect, *pClip);
    if (m_bVisible)
        visible.OffsetRect(-pRect->left, -pRect->top);
    m_visibleRect = visible;
    if (pVisibleOut)
        *pVisibleOut = visible;
}

void PEBaseCtrl::SetPositionClipped(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    RECT visible{0, 0, 0, 0};
    PEBaseCtrl::SetPosition(pRect, &visible, pClip);
    if (pVisibleOut)
        *pVisibleOut = visible;
    if (!pRect)
        return;
    const int height = pRect->bottom - pRect->top;
    if (height <= 0)
        return;
    // visible is in the part's coordinates; a part that starts above the view shows from
    // -top on.
    const int hiddenAbove = pRect->top < pClip->top ? pClip->top - pRect->top : 0;
    const int visibleHeight = visible.bottom - visible.top;
    const int hiddenBelow = height - hiddenAbove > visibleHeight ? height - hiddenAbove - visibleHeight : 0;
    pRect->top += hiddenAbove;
    pRect->bottom -= hiddenBelow;
}

BOOL PEBaseCtrl::Commit()
{
    return FALSE;
}

int PEBaseCtrl::GetHeight(BOOL)
{
    return 0;
}

int PEBaseCtrl::GetWidth()
{
    return 0;
}

RECT* PEBaseCtrl::GetCursorRect(RECT* pOut)
{
    if (pOut)
        *pOut = RECT{0, 0, 0, 0};
    return pOut;
}

POINT* PEBaseCtrl::GetCursorPoint(POINT* pOut)
{
    if (pOut)
        *pOut = POINT{0, 0};
    return pOut;
}

BOOL PEBaseCtrl::PlaceCursor(int, int)
{
    return TRUE;
}

int PEBaseCtrl::GetRowCount()
{
    return 0;
}

BOOL PEBaseCtrl::CanUndo()
{
    return FALSE;
}
BOOL PEBaseCtrl::CanCut()
{
    return FALSE;
}
BOOL PEBaseCtrl::CanCopy()
{
    return FALSE;
}
BOOL PEBaseCtrl::CanPaste()
{
    return FALSE;
}
BOOL PEBaseCtrl::CanDelete()
{
    return FALSE;
}
void PEBaseCtrl::Undo() {}
void PEBaseCtrl::Cut() {}
void PEBaseCtrl::Copy() {}
void PEBaseCtrl::Paste() {}
void PEBaseCtrl::Delete() {}

BOOL PEBaseCtrl::IsSelected()
{
    return m_bSelected;
}

void PEBaseCtrl::SetSelected(BOOL bSelected)
{
    m_bSelected = bSelected;
}

int PEBaseCtrl::QueryExtension()
{
    return 0;
}
void PEBaseCtrl::NotifyExtension(int, int, int) {}
void PEBaseCtrl::NotifyExtension2(int, int, int, int) {}
void PEBaseCtrl::ClearSelection() {}
void PEBaseCtrl::Draw(CDC*) {}

int PEBaseCtrl::PrintRows(CDC*, int, int)
{
    return 0;
}
int PEBaseCtrl::GetPrintRowCount()
{
    return 0;
}
int PEBaseCtrl::GetPrintRowHeight(CDC*, int)
{
    return 0;
}
int PEBaseCtrl::GetPrintHeight(CDC*)
{
    return 0;
}

void PEBaseCtrl::InsertInstruction(int, int) {}

BOOL PEBaseCtrl::GetSelectedText(CString*)
{
    return FALSE;
}

void PEBaseCtrl::ClearMarks() {}
void PEBaseCtrl::AddBookmarkMark(int) {}
void PEBaseCtrl::ShowBookmark(int) {}
void PEBaseCtrl::ClearErrorMarks(int) {}
void PEBaseCtrl::ClearLineBookmarks(int) {}
void PEBaseCtrl::AddErrorMark(int, int, int) {}
void PEBaseCtrl::AddLineBookmark(int, int) {}

void PEBaseCtrl::GetCursorLocation(short* pNetwork, int* pKind, int*, int*, int*)
{
    if (pNetwork)
        *pNetwork = m_nNetwork;
    if (pKind)
        *pKind = m_nKind;
}

void PEBaseCtrl::SetCursorLocation(int, int, int) {}

RECT* PEBaseCtrl::ShowLocation(RECT* pOut, int, int, int, int)
{
    if (pOut)
        *pOut = RECT{0, 0, 0, 0};
    return pOut;
}

BOOL PEBaseCtrl::HitTestLocation(int, int, int, int*, int*)
{
    return FALSE;
}

BOOL PEBaseCtrl::HasProgramStatus()
{
    return FALSE;
}
int PEBaseCtrl::GetFirstStatusLine()
{
    return 0;
}
int PEBaseCtrl::GetLastStatusLine()
{
    return 0;
}

// PENetworkCtrl --------------------------------------------------------------------------

namespace
{

// Whether the widget's editor window is the one in front of its editor area (a widget outside
// such an area always is).
bool IsInFrontWindow(const QWidget* pWidget)
{
    for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget())
    {
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            return sub->mdiArea() == nullptr || sub->mdiArea()->activeSubWindow() == sub;
    }
    return true;
}

} // namespace

int PENetworkCtrl::UpdateStatusBar()
{
    IPEShell& shell = PEGetShell();
    if (!shell.HasMainFrame())
        return 1;
    // Only the editor in front speaks in the status bar: an editor behind it that repaints or
    // finishes a key afterwards leaves the panes to the one in front.
    CWnd* pHost = GetHostWnd();
    QWidget* pHostWidget = pHost != nullptr ? pHost->GetWidget() : nullptr;
    if (!IsInFrontWindow(pHostWidget))
        return 1;
    CString location;
    CString position;
    GetLocationText(&location);
    GetPositionText(&position);
    // A paint shows where the cursor is; the status bar is another window, painted after
    // this paint has ended.
    QPointer<QWidget> widget(pHostWidget);
    ZelPaintPass::AfterPaint(
        [location, position, widget]
        {
            if (IsInFrontWindow(widget.data()))
                PEGetShell().SetStatusPanes(location, position);
        });
    return 1;
}

void PENetworkCtrl::GetLocationText(CString* pOut)
{
    if (!pOut)
        return;
    pOut->Empty();
    if (PEIsProgramUnit(m_pouId))
        pOut->Format("%s %d", static_cast<LPCSTR>(PEGetShell().LoadText(IDS_PE_NETWORK)), m_nNetwork + 1);
}

void PENetworkCtrl::GetPositionText(CString* pOut)
{
    if (pOut)
        pOut->Empty();
}

CWnd* PEGetPartWnd(PEBase* pPart)
{
    return dynamic_cast<CWnd*>(pPart);
}
