// PEDropTarget: the drop target that the network controls, the grid views and the project
// tree register for their windows. It judges nothing itself: every drag event goes to the
// window it belongs to, through that window's drop handler, and the window's answer is
// returned unchanged.
#pragma once

#include <ui/services/ZelDragDrop.h>

// What a window that takes drops implements (the LAD/FBD controls, the grid views, the tree).
class IPEDropHandler
{
public:
    virtual ~IPEDropHandler() = default;
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) = 0;
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) = 0;
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) = 0;
    virtual void OnDragLeave() = 0;
};

class PEDropTarget final : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    // A drag near an edge of the program editor view that holds the window scrolls the view
    // one step, so that a network off the screen can be reached; the drop itself stays the
    // window's business.
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    // How close to an edge (pixels) the drag scrolls.
    static constexpr int kScrollInset = 11;
};
