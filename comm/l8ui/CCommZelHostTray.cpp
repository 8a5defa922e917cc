// The host's tray icon.
#include <CommZelUi/CCommZelHostTray.h>

#include <CommZelUi/CLangString.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

// Puts an icon in the system tray whose menu has one item, which asks for confirmation and then
// runs the callback given to Create. Create builds the menu first and the icon after it; Remove,
// also run by the destructor, takes both down.
CCommZelHostTray::CCommZelHostTray() = default;

CCommZelHostTray::~CCommZelHostTray()
{
    Remove();
}

CString CCommZelHostTray::GetExitItemText() const
{
    return m_strExitText.IsEmpty() ? CString("E&xit") : m_strExitText;
}

bool CCommZelHostTray::ConfirmExit()
{
    const CString question = LoadLanguageString(16384).c_str();
    return AfxMessageBox(question, MB_YESNO, CString(kTip)) == IDYES;
}

// False means no tray is available; the callback and the menu are in place even then.
bool CCommZelHostTray::Create(std::function<void()> onExit)
{
    m_onExit = std::move(onExit);
    // The menu exists also without a tray, so that its item can be looked at.
    m_pMenu = std::make_unique<QMenu>();
    QAction* exit = m_pMenu->addAction(ZelQString(GetExitItemText()));
    exit->setData(static_cast<int>(kExitItem));
    m_pMenu->setDefaultAction(exit);
    // The menu is the connection's context object, so destroying the menu also ends the connection
    // that captures this.
    QObject::connect(exit, &QAction::triggered, m_pMenu.get(),
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 if (ConfirmExit() && m_onExit)
                                     m_onExit();
                             });
                     });
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_pIcon = std::make_unique<QSystemTrayIcon>(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));
    m_pIcon->setToolTip(kTip);
    // The menu opens on the right button; a left click or a double click does nothing.
    m_pIcon->setContextMenu(m_pMenu.get());
    m_pIcon->show();
    return true;
}

bool CCommZelHostTray::IsShown() const
{
    return m_pIcon != nullptr && m_pIcon->isVisible();
}

void CCommZelHostTray::Remove()
{
    // The icon goes before the menu: setContextMenu does not take ownership, so the icon holds a
    // plain pointer to the menu. A second call finds both pointers null and does nothing.
    if (m_pIcon != nullptr)
    {
        m_pIcon->hide();
        m_pIcon.reset();
    }
    m_pMenu.reset();
}
