// The navigation bar: a docking bar at the side of the main frame with a View group (the
// editors and main dialogs) and a Tools group (wizards, panels and the component
// applications). PdGroupBar is the bar, PdShortcutBar the group selector inside it and
// PdShortcutListCtrl the icon list of one group. A click sends a command or a message to the
// main frame; the bar changes no model data. In print preview a second bar lives in the
// preview's window with one group, the components the print selection includes; a click
// there shows that component.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <QListWidget>
#include <QToolBox>

#include <functional>
#include <vector>

class CMainFrame;
class PdPreviewView;
class QDockWidget;
class QMenu;

// The icon list of one group; its control id counts from 60160.
class PdShortcutListCtrl final : public QListWidget
{
public:
    static constexpr int kFirstId = 60160;
    static constexpr UINT ID_LARGE_ICONS = 43054;
    static constexpr UINT ID_SMALL_ICONS = 43055;
    static constexpr UINT ID_HIDE = 33130;

    PdShortcutListCtrl(int nCtrlId, QWidget* pParent);
    int GetCtrlId() const { return m_nCtrlId; }
    // The icon size as the list's value "LargeIcons<n>" holds it (default large).
    BOOL IsLargeIcons() const;
    // Large (1) or small (0) icons: writes the value, then switches the view.
    void SetLargeIcons(BOOL bLarge);
    // Lays the items out in the stored mode (after items were added).
    void UpdateIconMode();
    // The context menu with Large Icons, Small Icons and Hide; the caller owns it.
    QMenu* BuildContextMenu();
    // Runs one of the context menu's commands.
    void OnCommand(UINT nID);
    // Whether the context menu offers Hide (not in print preview).
    void SetCanHide(BOOL bCanHide) { m_bCanHide = bCanHide; }

    // The bar's side: an item was clicked; Hide was chosen.
    std::function<void(int nItem)> onItemClicked;
    std::function<void()> onHide;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void ApplyIconMode(BOOL bLarge);
    void UpdateGrid();
    CString ValueName() const;

    int m_nCtrlId;
    BOOL m_bLarge = TRUE;
    BOOL m_bCanHide = TRUE;
    // Set while the left button went down inside this list: a release that began elsewhere
    // activates nothing.
    int m_bLButtonDown = 0;
};

class PdShortcutBar final : public QToolBox
{
public:
    explicit PdShortcutBar(QWidget* pParent);
    PdShortcutListCtrl* AddGroup(const CString& text);
    // Stores the index as "CurrentTab", then selects the group.
    void SelectGroup(int nIndex);
    PdShortcutListCtrl* GetGroupList(int nIndex) const;
    int GetGroupCount() const { return static_cast<int>(m_lists.size()); }

private:
    std::vector<PdShortcutListCtrl*> m_lists;
};

class PdGroupBar final
{
public:
    static constexpr UINT kBarId = 7777;
    static constexpr UINT kShortcutBarId = 132;
    static constexpr UINT kPreviewBarId = 4321;

    explicit PdGroupBar(CMainFrame* pFrame);
    // The bar of a print preview: its print group shows components in that preview (not owned).
    PdGroupBar(CMainFrame* pFrame, PdPreviewView* pPreview);
    ~PdGroupBar();

    // Builds the shortcut bar with the View and Tools groups and docks the bar at the left of
    // the frame, hidden; 0 on success, -1 when the frame has no window.
    int OnCreate();
    // In print preview: builds the print group into the preview's bar window, in place of
    // what that window showed; 0 on success, -1 without a window.
    int CreateInPreview(QWidget* pHost);
    BOOL IsInPreview() const { return m_pPreview != nullptr; }
    QDockWidget* GetDock() const { return m_pDock; }
    PdShortcutBar* GetShortcutBar() const { return m_pShortcutBar; }
    BOOL IsVisible() const;
    void Show(BOOL bShow);

    // What a click on an item of a group does (group 0 View, 1 Tools; in print preview,
    // group 0 the print group).
    void OnItemClicked(int nGroup, int nItem);
    // A notification of a group list (control id 60160-60415): a click (code -2) performs
    // the item of the selected group. Answers whether it was a click on an item.
    BOOL OnNotify(int nCtrlId, int nCode, int nItem);
    // The shortcut bar's colour and font and the lists' font from the named entries; again
    // after the Options sheet.
    void ApplyAppearance();
    // Greys again the View and Tools items whose command the program does not carry out, and
    // enables those it does now (a wizard's window installed or taken out after the bar was made).
    void MarkBuiltItems();

private:
    void BuildViewGroup();
    void BuildToolsGroup();
    void BuildPrintGroup();
    void ClickViewItem(int nItem);
    void ClickToolsItem(int nItem);
    // Sends a command to the frame; one the program does not carry out yet says so.
    void SendCommand(UINT nID);

    CMainFrame* m_pFrame;
    PdPreviewView* m_pPreview = nullptr;
    PdShortcutBar* m_pShortcutBar = nullptr; // owned by the dock (in preview, by its window)
    QDockWidget* m_pDock = nullptr;          // owned by the main window
    std::vector<CString> m_componentNames;
};
