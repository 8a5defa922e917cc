// The editors' drop target: hands every drag event to its window's drop handler.
#include <ProgramEditor/PEDropTarget.h>

#include <ui/CWnd.h>

namespace {

// Passes drag events on to the window they arrive for, if that window implements IPEDropHandler.
// The handler is looked up again by dynamic_cast at each event, so nothing is kept between the
// steps of a drag. A null window or one without the interface gives null, which refuses the drag
// or drop.
IPEDropHandler* PEHandlerOf(CWnd* pWnd)
{
    return dynamic_cast<IPEDropHandler*>(pWnd);
}

}  // namespace

DROPEFFECT PEDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    IPEDropHandler* handler = PEHandlerOf(pWnd);
    if (!handler || !pDataObject)
        return DROPEFFECT_NONE;
    return handler->OnDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT PEDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    IPEDropHandler* handler = PEHandlerOf(pWnd);
    if (!handler || !pDataObject)
        return DROPEFFECT_NONE;
    return handler->OnDragOver(pDataObject, dwKeyState, point);
}

// Leaving brings no data object, so only the handler is checked.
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
