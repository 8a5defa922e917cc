// The main frame's Window and Help menus: Cascade and Tile over the editor windows, the Window
// menu's list of them, the help pages by context and the maker's web links.
#include <Plindora/frame/PdWindowCommands.h>

#include <Plindora/frame/PdFrameHost.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>

#include <Execgate/ExecPrj.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/windows/CDocView.h>
#include <ui/services/ZelHelp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDesktopServices>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <tuple>
#include <vector>

// Carries out the window arranging, window list and help commands for a frame that it reaches
// through m_frame. Bind attaches the handlers and texts; after that, each command arrives through
// the frame and works on its MDI area, its help book or a web address. The numbered window list is
// filled in one place and resolved in another, and both rely on the same ordering helper, so a
// number leads to the window it was given to. Web links go from a registry name to a checked
// address, then to a process-wide opener or the desktop's browser.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// The Window menu's list of editor windows.
constexpr UINT kFirstWindowCommand = 33317;
// Nine ids, 33317 to 33325, so the list shows at most nine windows, numbered 1 to 9. A tenth
// window gets no entry.
constexpr UINT kLastWindowCommand = 33325;
// The fixed entries of the Window menu before its list (Cascade, Tile, Tile, separator).
constexpr int kFixedWindowEntries = 4;

// The web links of the Help menu and the names their addresses are stored under.
constexpr std::pair<UINT, const char*> kWebLinks[] = {
    {33177, "Halvren"}, {33178, "Software Support"}, {33179, "Zelkor Support"}, {33180, "Zelkor Product Overview"}};
constexpr const char* kDefaultWebAddress = "https://www.halvren.example/en/";
constexpr const char* kDefaultSupportAddress = "https://www.halvren.example/en/support/";
// The report of a web page that could not be opened, and of an address that is no web page.
constexpr UINT IDS_PD_LINK_FAILED = 19402;
constexpr UINT IDS_PD_LINK_REFUSED = 19403;

// Holds the one opener shared by SetWebOpener and OpenAddress. An empty function means that the
// desktop's browser is used.
PdWindowCommands::WebOpener& InstalledWebOpener()
{
    static PdWindowCommands::WebOpener opener;
    return opener;
}

// The MDI children that the Window menu lists: the visible ones, the active one first.
std::vector<QMdiSubWindow*> ListedWindows(QMdiArea* area)
{
    // Qt's stacking order runs from the bottom window to the topmost, so the list is walked
    // backwards to put the front window first. Hidden windows are left out and take no number. A
    // null area gives an empty list, which callers rely on to skip their loops or return before
    // they use the area.
    std::vector<QMdiSubWindow*> windows;
    if (!area)
        return windows;
    const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->isVisible())
            windows.push_back(*it);
    return windows;
}

} // namespace

// The handlers keep this pointer, so the object must live as long as the frame can still run them.
void PdWindowCommands::Bind()
{
    m_frame.BindCommand(ID_PD_WINDOW_CASCADE, [this] { Cascade(); });
    m_frame.BindCommand(ID_PD_WINDOW_TILE_HORZ, [this] { TileWindows(TRUE); });
    m_frame.BindCommand(ID_PD_WINDOW_TILE_VERT, [this] { TileWindows(FALSE); });
    m_frame.MarkCommandBuilt(ID_PD_WINDOW_CASCADE);
    // The range handler is attached to the window itself and not through BindCommand, so it wraps
    // its work in RunCommand by hand.
    CMDIFrameWnd& window = m_frame.Window();
    // The window list of the Window menu.
    window.OnCommandRange(kFirstWindowCommand, kLastWindowCommand,
                          [this](UINT nID) { m_frame.RunCommand([this, nID] { ActivateWindowByCommand(nID); }); });
    window.OnUpdateCommandUIRange(kFirstWindowCommand, kLastWindowCommand,
                                  [this](CCmdUI* pCmdUI)
                                  {
                                      QMdiArea* area = m_frame.Window().GetMdiArea();
                                      pCmdUI->Enable(TRUE);
                                      // Only the first id can carry the check mark, because
                                      // ListedWindows puts the front window first.
                                      if (pCmdUI->m_nID == kFirstWindowCommand)
                                          pCmdUI->SetCheck(area && area->activeSubWindow() ? 1 : 0);
                                  });

    // Help.
    m_frame.BindCommand(ID_PD_HELP_ABOUT, [this] { m_frame.App()->OnAppAbout(); });
    m_frame.BindCommand(ID_PD_HELP, [this] { m_frame.App()->OnHelp(); });
    m_frame.BindCommand(ID_PD_HELP_FINDER, [this] { m_frame.App()->OnHelpContents(); });
    // The texts of the Help menu's links: menu text and status prompt.
    const std::tuple<UINT, UINT, UINT> texts[] = {{33194, 19405, 0},     {ID_PD_HELP_WHATS_NEW, 19410, 19415},
                                                  {33177, 19406, 19411}, {33178, 19407, 19412},
                                                  {33179, 19408, 19413}, {33180, 19409, 19414}};
    for (auto [id, menu, prompt] : texts)
    {
        m_frame.AddCommandText(id, 0, menu);
        if (prompt)
            m_frame.AddCommandText(id, 1, prompt);
    }
    // The name is copied into the lambda as a pointer. It stays valid after the loop because it
    // points to a string literal.
    for (auto [id, name] : kWebLinks)
        m_frame.BindShellCommand(id, [this, link = name] { OpenWebLink(link); });
    m_frame.BindShellCommand(ID_PD_HELP_WHATS_NEW,
                             [this]
                             {
                                 if (PdTree* tree = m_frame.GetTreeBar())
                                     tree->OpenWhatsNew();
                             });
    m_frame.BindShellCommand(ID_PD_LIBRARY_HELP,
                             [this]
                             {
                                 GUID library{};
                                 PdTree* tree = m_frame.GetTreeBar();
                                 // Without a tree or a selected library the command quietly does
                                 // nothing.
                                 if (!tree || !tree->GetSelectedLibraryGuid(library))
                                     return;
                                 LIB_CATEGORY_INFO info{};
                                 if (const long status = PRJ_GetLibInfo(library, info); status != 0)
                                 {
                                     // Internal statuses are thrown on to whatever runs the
                                     // handler; other failures are reported here, and no help page
                                     // opens.
                                     if (PdIsInternalStatus(static_cast<LONG>(status)))
                                         throw status;
                                     PdReportError(IDS_PD_GENERAL, status);
                                     return;
                                 }
                                 ShowHelpContext(static_cast<DWORD>(info.nHelpContext));
                             });
    m_frame.BindShellCommand(ID_PD_CONTEXT_HELP, [this] { ShowHelpContext(16010); });
}

void PdWindowCommands::Cascade()
{
    CWaitCursor wait;
    if (QMdiArea* area = m_frame.Window().GetMdiArea())
        area->cascadeSubWindows();
}

// Finds the menu by its content: the first top-level menu that directly holds the Cascade command,
// read from the zelCmd property of its entries. The menu's title plays no part, so a translated
// title does not matter. Null when there is no menu bar or no such entry.
QMenu* PdWindowCommands::GetWindowMenu() const
{
    QMainWindow* main = m_frame.Window().GetMainWindow();
    QMenuBar* bar = main ? main->menuBar() : nullptr;
    if (!bar)
        return nullptr;
    const QList<QAction*> actions = bar->actions();
    for (QAction* action : actions)
        if (QMenu* menu = action->menu())
            for (QAction* entry : menu->actions())
                if (entry->property("zelCmd").toUInt() == ID_PD_WINDOW_CASCADE)
                    return menu;
    return nullptr;
}

// Rebuilds the list behind the four fixed entries. Run it before the menu is shown, since the
// numbers follow the current stacking order.
void PdWindowCommands::UpdateWindowMenu()
{
    QMenu* menu = GetWindowMenu();
    if (!menu)
        return;
    QList<QAction*> actions = menu->actions();
    // With only Cascade and the two Tile entries present, the separator is added as the fourth, so
    // the list starts at index 4.
    if (actions.size() < kFixedWindowEntries)
        menu->addSeparator();
    // The list is a snapshot, so it is read again to include a new separator. Removing entries
    // from the menu below does not shift its indexes.
    actions = menu->actions();
    for (qsizetype i = kFixedWindowEntries; i < actions.size(); ++i)
    {
        menu->removeAction(actions[i]);
        // removeAction only detaches the entry. Deletion waits for the event loop, because the
        // action may still be delivering its signal.
        actions[i]->deleteLater();
    }
    QMdiArea* area = m_frame.Window().GetMdiArea();
    UINT nID = kFirstWindowCommand;
    for (QMdiSubWindow* sub : ListedWindows(area))
    {
        if (nID > kLastWindowCommand)
            break;
        QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        // A single ampersand would be taken as a shortcut mark; doubled, it shows as itself.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Id 33319 gives the digit 3 as its shortcut, followed by the title. The title is filled
        // in last, so a percent sign and digit inside it are not taken for a placeholder.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(nID - kFirstWindowCommand + 1).arg(title), menu);
        action->setCheckable(true);
        action->setChecked(nID == kFirstWindowCommand && area->activeSubWindow() == sub);
        m_frame.WireCommandAction(action, nID);
        menu->addAction(action);
        ++nID;
    }
}

// Turns an id back into a position: 33319 gives index 2, the third listed window. The list is
// built afresh, so the position fits the menu only while the stacking order and visibility are as
// UpdateWindowMenu found them. Ids past the end are ignored, and a null area ends here too, as its
// list is empty.
void PdWindowCommands::ActivateWindowByCommand(UINT nID)
{
    QMdiArea* area = m_frame.Window().GetMdiArea();
    const std::vector<QMdiSubWindow*> windows = ListedWindows(area);
    const std::size_t index = nID - kFirstWindowCommand;
    if (nID < kFirstWindowCommand || index >= windows.size())
        return;
    QMdiSubWindow* sub = windows[index];
    if (!area->activeSubWindow())
        sub->showNormal();
    area->setActiveSubWindow(sub);
}

// Shares the area equally among the visible windows that are not minimized, in stacking order with
// the front one first, at the top or at the left.
void PdWindowCommands::TileWindows(BOOL bHorizontal)
{
    CWaitCursor wait;
    QMdiArea* area = m_frame.Window().GetMdiArea();
    if (!area)
        return;
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : ListedWindows(area))
        if (!sub->isMinimized())
            windows.push_back(sub);
    if (windows.empty())
        return;
    const QRect free = area->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i)
    {
        QMdiSubWindow* sub = windows[static_cast<std::size_t>(i)];
        // A maximized window must return to its normal state first, or it would not take its share
        // as its geometry.
        if (sub->isMaximized())
            sub->showNormal();
        if (bHorizontal)
        {
            // Each edge is computed from the whole height, not by adding up a rounded share, so
            // neighbours meet without gaps and the last one reaches the end. A height of 100 for
            // three windows gives tops 0, 33 and 66 and heights 33, 33 and 34.
            const int top = free.top() + free.height() * i / count;
            const int bottom = free.top() + free.height() * (i + 1) / count;
            sub->setGeometry(free.left(), top, free.width(), bottom - top);
        }
        else
        {
            const int left = free.left() + free.width() * i / count;
            const int right = free.left() + free.width() * (i + 1) / count;
            sub->setGeometry(left, free.top(), right - left, free.height());
        }
    }
}

// The book is set on each call, before the page is looked up, so the lookup uses the application's
// current help book path.
void PdWindowCommands::ShowHelpContext(DWORD dwContext)
{
    if (PdPlindoraApp* app = m_frame.App())
        ZelHelp::SetBook(app->GetHelpBookPath());
    // The page of the context, else the contents; a book without either is said, not swallowed.
    if (!ZelHelp::ShowContextOrContents(dwContext))
        m_frame.SetMessageText(IDS_PD_NO_HELP_PAGE);
}
const char* const PdWindowCommands::kHomePage = kDefaultWebAddress;
const char* const PdWindowCommands::kSupportPage = kDefaultSupportAddress;

// Reads the address stored under the name, with the fallback when the registry offers none, checks
// it and then fits its language folder. An empty result means refused, and OpenWebLink reports it.
CString PdWindowCommands::GetWebLinkAddress(const CString& name, DWORD dwLanguageId, const char* fallback)
{
    if (fallback == nullptr)
        fallback = kDefaultWebAddress;
    CString address = fallback;
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        if (CRegDeclKey* links = machine->m_Product.m_Version.GetChildKey("Links"))
            links->ReadStringValue(name, address, fallback);
    address.Trim();
    // Only pages of the web are opened from here: no local programs, no other schemes.
    const QUrl url(QString::fromLocal8Bit(address.GetString()), QUrl::StrictMode);
    // A stored value without a scheme fails here as well, since its scheme is empty. The host test
    // turns away addresses that name no server.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty())
        return CString();
    const char* folder = "/en/";
    switch (dwLanguageId)
    {
    case 1031:
        folder = "/de/";
        break;
    case 1034:
        folder = "/sp/";
        break;
    case 1036:
        folder = "/fr/";
        break;
    case 1040:
        folder = "/it/";
        break;
    case 2052:
        folder = "/zh/";
        break;
    default:
        break;
    }
    // With language 1031, the folder /en/ of the default page becomes /de/. An unlisted id keeps
    // /en/, and an address without that folder passes unchanged.
    address.Replace("/en/", folder);
    return address;
}

void PdWindowCommands::OpenWebLink(const CString& name, const char* fallback)
{
    // Used when there is no user settings object; 1033 is not among the listed languages, so the
    // address keeps its /en/ folder.
    DWORD language = 1033;
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        language = static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue());
    const CString address = GetWebLinkAddress(name, language, fallback);
    // A refused address and a page that fails to open are reported with different ids, so the user
    // can tell a bad setting from a browser problem.
    if (address.IsEmpty())
    {
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(IDS_PD_LINK_REFUSED));
        return;
    }
    if (!OpenAddress(address))
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(IDS_PD_LINK_FAILED));
}

// Takes the address as it is; the test for web schemes is made earlier, in GetWebLinkAddress.
// FALSE means that the opener or the desktop did not accept it.
BOOL PdWindowCommands::OpenAddress(const CString& address)
{
    // The desktop's browser gets the address as one argument; nothing goes through a shell.
    const WebOpener& opener = InstalledWebOpener();
    return opener ? opener(address) : QDesktopServices::openUrl(QUrl(QString::fromLocal8Bit(address.GetString())));
}

// Replaces the opener for the whole process; an empty function brings back the desktop's browser.
void PdWindowCommands::SetWebOpener(WebOpener opener)
{
    InstalledWebOpener() = std::move(opener);
}
