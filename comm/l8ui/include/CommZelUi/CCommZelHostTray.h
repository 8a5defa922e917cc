// CCommZelHostTray: the connection host's icon in the desktop's notification area. A right
// click opens a menu whose one item ends the host; the host asks first, because ending it
// ends every connection of every client. Where the desktop has no notification area the
// host runs without the icon. The texts of the item and the question come from the
// language of the user's setting; without them the item reads "E&xit" and the question is
// empty.
#pragma once

#include <afx/CString.h>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

class CCommZelHostTray
{
public:
    static constexpr UINT kExitItem = 300;
    static constexpr const char* kTip = "Tessaly Zelkor Components";

    CCommZelHostTray();
    ~CCommZelHostTray();
    CCommZelHostTray(const CCommZelHostTray&) = delete;
    CCommZelHostTray& operator=(const CCommZelHostTray&) = delete;

    // The Exit item's text (empty: the menu keeps its own "E&xit").
    void SetExitText(const CString& text) { m_strExitText = text; }
    // Shows the icon; false where the desktop has no notification area (nothing is shown).
    // `onExit` runs when the user confirmed the exit.
    bool Create(std::function<void()> onExit);
    void Remove();
    bool IsShown() const;
    // The menu of the icon (its one item), once created.
    QMenu* GetMenu() const { return m_pMenu.get(); }
    CString GetExitItemText() const;

    // The exit confirmation: the question (text 16384) with Yes and No; true on Yes.
    static bool ConfirmExit();

private:
    std::unique_ptr<QMenu> m_pMenu;
    std::unique_ptr<QSystemTrayIcon> m_pIcon;
    CString m_strExitText;
    std::function<void()> m_onExit;
};
