// The editors' drop target: hands every drag event to its window's drop handler.
#include <ProgramEditor/view/PEDropTarget.h>

#include <ProgramEditor/view/PdEditorView.h>

#include <ui/windows/CWnd.h>

namespace
{

IPEDropHandler* PEHandlerOf(CWnd* pWnd)
{
    return dynamic_cast<IPEDropHandler*>(pWnd);
}

} // namespace

DROPEFFECT PEDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    IPEDropHandler* handler = PEHandlerOf(pWnd);
    if (!handler || !pDataObject)
        return DROPEFFECT_NONE;
    // The window's own answer to the enter, else the effect at that point: a window that
    // refuses the enter hears nothing more of the drag.
    const DROPEFFECT effect = handler->OnDragEnter(pDataObject, dwKeyState, point);
    return effect != DROPEFFECT_NONE ? effect : handler->OnDragOver(pDataObject, dwKeyState, point);
}

DROPEFFECT PEDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    IPEDropHandler* handler = PEHandlerOf(pWnd);
    if (!handler || !pDataObject)
        return DROPEFFECT_NONE;
    return handler->OnDragOver(pDataObject, dwKeyState, point);
}

void PEDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (IPEDropHandler* handler = PEHandlerOf(pWnd))
        handler->OnDragLeave();
}

BOOL PEDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    IPEDropHandler* handler = PEHandlerOf(pWnd);
    if (!handler || !pDataObject)
        return FALSE;
    return handler->OnDrop(pDataObject, dropEffect, point);
}

DROPEFFECT PEDropTarget::OnDragScroll(CWnd* pWnd, DWORD, CPoint point)
{
    auto* view = pWnd ? dynamic_cast<PdEditorView*>(pWnd->GetParent()) : nullptr;
    if (!view)
        return DROPEFFECT_NONE;
    pWnd->ClientToScreen(&point);
    view->ScreenToClient(&point);
    const int height = view->GetViewHeight();
    const int width = view->GetViewWidth();
    PEPOUScrollBarTable& table = view->GetTable();
    const int top = table.GetScrollPos(TRUE);
    const int left = table.GetScrollPos(FALSE);
    if (point.y < kScrollInset)
        view->ScrollBy(TRUE, -PdEditorView::kScrollStep);
    else if (point.y >= height - kScrollInset)
        view->ScrollBy(TRUE, PdEditorView::kScrollStep);
    if (point.x < PdEditorView::kGutterWidth + kScrollInset && point.x >= 0)
        view->ScrollBy(FALSE, -PdEditorView::kScrollStep);
    else if (point.x >= width - kScrollInset)
        view->ScrollBy(FALSE, PdEditorView::kScrollStep);
    const BOOL scrolled = table.GetScrollPos(TRUE) != top || table.GetScrollPos(FALSE) != left;
    return scrolled ? DROPEFFECT_SCROLL : DROPEFFECT_NONE;
}
