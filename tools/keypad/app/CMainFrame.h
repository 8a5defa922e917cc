// CMainFrame: the keypad editor's main window: menus, toolbar, status bar, the tool palette,
// the help link button and the keypad view, sized to the panel.
#pragma once

#include "Padwright/TimerScheduler.h"

#include <QMainWindow>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <vector>

class CPanelApp;
class CPanelView;
class CTDHelpButton;
class QAction;
class QIcon;
class QLabel;
class QMenu;
class QToolButton;

// The tool palette: the folder "Tools" with Draw Button, Erase Button, Edit Text and Edit
// Images, and the current tool.
class CPaletteDlg final : public QToolBar
{
    Q_OBJECT
public:
    explicit CPaletteDlg(QWidget* pParent);
    int GetTool() const { return m_nTool; }
    void SetTool(int nTool);
    // The tools for the grid families; none, and the palette disabled, for TD Q5c.
    void PrepareForFamily(bool bGrid);

signals:
    void toolChosen(int nTool);

private:
    struct Tool
    {
        int nTool;
        QToolButton* pButton;
        QAction* pItem;
    };
    void AddTool(int nTool, int nText, const char* pszName, const QIcon& icon);

    int m_nTool = 0;
    std::vector<Tool> m_Tools;
};

class CMainFrame final : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(CPanelApp& app);
    ~CMainFrame() override;

    CPanelView* View() const { return m_pView; }
    int GetTool() const { return m_pPalette->GetTool(); }
    void SetTool(int nTool);
    void ResetTool() { SetTool(0); }
    void SetStatusText(int nPane, const QString& text);
    void SetTitleText(const QString& text);
    void ShowToolsAndHelp(bool bShow);
    void FitToPanel();
    // Prepares the palette for the family: the two tools for the grid families, none for TD Q5c.
    void PreparePalette();
    // The action of a command id, or null.
    QAction* Action(int nCommand) const;
    // The context menus 153 (button), 155 (picture) and 156 (panel).
    QMenu* ContextMenu(int nMenu);
    // Enables and checks every command as the document's state allows.
    void UpdateCommandUI();
    // The File menu's recent-file entries from the application's list.
    void UpdateRecentFiles();
    // The timer clients of the program share one timer of the main window.
    void AddTimer(Padwright::Timer& client) { m_Scheduler.AddTimer(client); }
    void RemoveTimer(Padwright::Timer& client) { m_Scheduler.RemoveTimer(client); }
    // Restores the stored placement, fits the window to the panel and prepares the palette.
    void ActivateFrame();

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QAction* MakeAction(int nCommand, const QKeySequence& shortcut = {});
    void BuildMenus();
    void Dispatch(int nCommand);

    CPanelApp& m_App;
    CPanelView* m_pView = nullptr;
    CTDHelpButton* m_pHelpButton = nullptr;
    QLabel* m_pPane0 = nullptr;
    QLabel* m_pPane1 = nullptr;
    CPaletteDlg* m_pPalette = nullptr;
    std::map<int, QAction*> m_Actions;
    std::map<int, QMenu*> m_ContextMenus;
    QTimer m_Timer;
    Padwright::TimerScheduler m_Scheduler;
};
