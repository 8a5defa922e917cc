// PdTree: the docking bar of the project and instruction tree. It lays the tree out, shows its
// context menu, and carries out (and enables) the commands that act on the selected item;
// what it does not handle goes on to the main frame.
#pragma once

#include <Plindora/navigation/PdTreeCtrl.h>

#include <ui/windows/CCmdTarget.h>

#include <memory>

class CMainFrame;
class QDockWidget;
class QMenu;

class PdTree final : public CCmdTarget
{
public:
    explicit PdTree(CMainFrame* pFrame);
    ~PdTree() override;

    // Makes the tree and docks the bar at the left, hidden.
    void InitTree();
    QDockWidget* GetDock() const { return m_pDock; }
    PdTreeCtrl& GetTreeCtrl() { return *m_pCtrl; }
    BOOL IsVisible() const;
    void Show(BOOL bShow);
    BOOL HasFocus() const;

    void Refresh() { m_pCtrl->Refresh(); }
    // The tree's font (entry 49) and colours (text 215, background 211); at start-up and after
    // the Options sheet.
    void ApplyAppearance();
    void RebuildTree() { m_pCtrl->Rebuild(); }
    void RelabelTree() { m_pCtrl->RelabelChildren(); }
    // Opens the What's New page of the user's language and takes the bold mark off the
    // tree's new entries (PdWhatsNew.cpp).
    void OpenWhatsNew();
    // The selected item's id; TRUE when it is of an object kind.
    BOOL GetSelectedObjectId(Pd_ID& id) const;
    // TRUE and the GUID when the selected node is an instruction library.
    BOOL GetSelectedLibraryGuid(GUID& guid) const;

    // The context menu of the selected node (or of node 0 when none), translated and ruled;
    // the caller owns it. ShowContextMenu runs it at a screen point.
    QMenu* BuildContextMenu();
    void ShowContextMenu(const QPoint& screenPoint);

private:
    void BindCommands();
    void Dispatch(UINT nID);

    CMainFrame* m_pFrame;
    std::unique_ptr<PdTreeCtrl> m_pCtrl;
    QDockWidget* m_pDock = nullptr;
};
