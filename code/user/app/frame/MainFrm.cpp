// The main frame: creation, the areas' handlers and the order they bind in, menus and bars,
// the two layouts, the title, the frame messages, the editors' documents, closing, and the
// status bar with its layouts and progress bar.
#include <Plindora/frame/MainFrm.h>

#include <Panels/CMotionControlPanel.h>
#include <Panels/CPIDTune.h>

#include <EditorFramework/PdDocument.h>

#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/app/PdAbout.h>
#include <ui/drawing/CDC.h>
#include <ui/services/ZelPrint.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCommandTexts.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/commands/PdUserTools.h>
#include <Plindora/commands/PdCommandIcons.h>
#include <Plindora/app/PdWindowPlacement.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintHost.h>

#include <Execgate/ExecCom.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Regbroker/Regbroker.h>
#include <registry/RegistryWriteBatch.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelIcons.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

// Builds the application's main window and switches it between a start layout with few menus and a
// project layout with the full set. The constructor makes the command areas and binds their
// handlers; OnCreate then makes the window, its bars and the start menus. Commands bound through
// BindCommand run inside RunCommand, which turns thrown status codes into reports, while
// refreshes, transfer progress and connection checks arrive as WM_PD messages. The status bar
// methods find their panes by id in m_paneById, so CreateBars must have run before a pane layout
// is shown. Menus, prompts, tooltips and icons take their texts from m_texts by command id.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// The order is the order on screen from left to right, since CreateBars adds the panes in turn.
// The message pane is not listed: it has id 0 and stays when EnterStartLayout hides these.
constexpr UINT kPanes[] = {ID_PD_PANE_PROGRESS, ID_PD_PANE_DEVICE,   ID_PD_PANE_BAUD,  ID_PD_PANE_LOCAL,
                           ID_PD_PANE_REMOTE,   ID_PD_PANE_MODE,     ID_PD_PANE_ERROR, ID_PD_PANE_POS1,
                           ID_PD_PANE_POS2,     ID_PD_PANE_OVERWRITE};

// The overwrite indicator's text by the stored edit mode (0 insert, 1 overwrite).
UINT EditModeText()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    CRegDeclKey* key = user ? PdGetWindowPlacementKey(0) : nullptr;
    // Insert is the fallback: without a user object, a key or a stored value, or with a value
    // other than 1, the text is 19202.
    return key && key->ReadIntValue("EditMode", 0) == 1 ? 19203 : 19202;
}

// Commands with a drawn icon of their own. A null result sends GetCommandIcon on to PdCommandIcon,
// so a command left out here still gets a picture.
const char* IconNameOf(UINT nID)
{
    switch (nID)
    {
    case ID_PD_FILE_NEW:
        return "new";
    case ID_PD_FILE_OPEN:
        return "open";
    case ID_PD_FILE_SAVE:
        return "save";
    case ID_PD_FILE_CLOSE:
        return "close";
    case ID_PD_PLC_COMPILE:
        return "compile";
    case ID_PD_PLC_COMPILE_ALL:
        return "compileall";
    case ID_PD_VIEW_OUTPUT:
        return "output";
    case ID_PD_HELP_ABOUT:
        return "about";
    default:
        return nullptr;
    }
}

} // namespace

CMainFrame::CMainFrame()
{
    // Filled before the areas bind, because AddCommandText uses emplace: an entry that is already
    // in the table stays, and a later addition for the same id and kind changes nothing.
    PdFillCommandTexts(m_texts);
    m_pOutput = std::make_unique<PdOutputWindow>(this);
    m_pFile = std::make_unique<PdFileCommands>(*this);
    m_pPlc = std::make_unique<PdPlcCommands>(*this);
    m_pTools = std::make_unique<PdToolsCommands>(*this);
    m_pEdit = std::make_unique<PdEditCommands>(*this);
    m_pView = std::make_unique<PdViewCommands>(*this);
    m_pWindows = std::make_unique<PdWindowCommands>(*this);
    m_pUserTools = std::make_unique<PdUserTools>();
    m_pUserTools->Load();
    // Each area binds its commands, rules and messages; the rule table's rules come after
    // the areas' early ones and before their late ones, as each area needs.
    m_pFile->Bind();
    m_pPlc->Bind();
    m_pWindows->Bind();
    m_pEdit->Bind();
    m_pView->Bind();
    BindCommandRules();
    m_pTools->Bind();
    m_pPlc->BindLate();
    BindMessages();
    m_pFile->BindLate();
}

CMainFrame::~CMainFrame()
{
    // The registered window handle goes first, so that code reached during the teardown no longer
    // finds this frame through it. The file area is then destroyed by hand while the other areas
    // still exist; these go after the body, in reverse order of declaration.
    SYS_SetMainWindow(nullptr);
    m_pFile.reset();
    // The hook is held by the class and not by an object, so it would outlive the frame if it were
    // left set.
    PdFindData::SetChangeHook(nullptr);
    PdFindData(nullptr, 0);
}

PdPlindoraApp* CMainFrame::App() const
{
    return PdGetApp();
}

// Returns 0 when the window is ready and -1 when creation has to stop, either because there is no
// application object or because the window could not be made. Nothing below the two tests runs
// without a main window.
int CMainFrame::OnCreate()
{
    if (!App())
        return -1;
    if (!CreateFrame(PdLoadText(126)))
        return -1;
    QMainWindow* main = GetMainWindow();
    main->setObjectName(QStringLiteral("MyNewClass"));
    main->setWindowIcon(ZelDrawnIcon("app"));
    main->setAccessibleName(ZelQString(PdLoadText(126)));
    // F1 asks for help on what is in front; the command has no menu item of its own.
    auto* help = new QAction(main);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    main->addAction(help);
    QObject::connect(help, &QAction::triggered, main, [this] { RouteCommand(ID_PD_HELP); });
    // Must come before the calls below: ShowEditorPanes dereferences the labels in m_paneById, and
    // operator[] would hand it a null pointer for a pane that has not been made yet.
    CreateBars();
    // Another editor in front: the place of the last one leaves the status bar; the new one
    // shows its own when its view reports it.
    if (QMdiArea* area = GetMdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, main,
                         [this](QMdiSubWindow* sub)
                         {
                             // A signal for the editor already in front changes nothing, so its
                             // position texts stay. The window is null when the area loses its
                             // last active one; that counts as a change too and clears both panes.
                             if (sub != m_pLastActiveEditor)
                             {
                                 m_pLastActiveEditor = sub;
                                 SetPaneTextById(ID_PD_PANE_POS1, CString());
                                 SetPaneTextById(ID_PD_PANE_POS2, CString());
                             }
                         });
    FollowEditorWindows();
    SYS_SetMainWindowHandle(GetSafeHwnd());
    SYS_SetMainWindow(GetSafeHwnd());
    BuildMenus(FALSE);
    ShowEditorPanes();
    UpdateTitle();
    return 0;
}

void CMainFrame::CreateBars()
{
    QMainWindow* main = GetMainWindow();
    // The status bar: the message pane, then the panes of the three layouts.
    QStatusBar* bar = main->statusBar();
    bar->setObjectName(QStringLiteral("bar%1").arg(ID_PD_STATUS_BAR));
    auto* message = new QLabel(bar);
    // The stretch of 1 gives the message pane the width that the permanent panes leave over. Its
    // key in m_paneById is 0, which is where SetMessageText and GetMessageText look for it.
    bar->addWidget(message, 1);
    m_panes.push_back(message);
    // m_indicators runs parallel to m_panes: index 0 is the message pane with id 0, index 1 the
    // progress pane, and so on through kPanes. Both lists have to grow together.
    m_indicators.push_back(0);
    m_paneById[0] = message;
    for (UINT id : kPanes)
    {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // Permanent widgets sit at the right end and are not covered by the status bar's temporary
        // messages, as the message pane would be.
        bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
        m_indicators.push_back(id);
        m_paneById[id] = pane;
    }
    // The bar is a child of the pane's label, so hiding the pane hides it too. Its place is fixed
    // and matches the minimum width of 250 that BeginStatusProgress sets: 2 pixels, then 246 for
    // the bar, then 2 more.
    m_pProgress = new QProgressBar(m_paneById[ID_PD_PANE_PROGRESS]);
    m_pProgress->setTextVisible(false);
    m_pProgress->setGeometry(2, 1, 246, 16);

    // The output bar, docked at the bottom, hidden until a project is open.
    m_pOutput->CreateBar(main);
    QDockWidget* dock =
        AddDockingBar(PdOutputWindow::kBarId, PdLoadText(4711), m_pOutput->GetWidget(), Qt::BottomDockWidgetArea);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    // The output window has to know its dock before a layout is entered, because both layouts show
    // or hide it through GetDock.
    m_pOutput->SetDock(dock);
    dock->hide();

    // The standard toolbar (the start layout shows New and Open of it only).
    m_pToolBar =
        AddToolBar(ID_PD_TOOLBAR_STANDARD, PdLoadText(12076),
                   {ID_PD_FILE_NEW, ID_PD_FILE_OPEN, ID_PD_FILE_SAVE, 0, ID_PD_PLC_COMPILE, ID_PD_PLC_COMPILE_ALL});
    m_pToolBar->setAllowedAreas(Qt::TopToolBarArea);
    m_pToolBar->setIconSize(QSize(16, 16));
    CreateShellBars();
    m_pTree = std::make_unique<PdTree>(this);
    m_pTree->InitTree();
    m_pGroupBar = std::make_unique<PdGroupBar>(this);
    m_pGroupBar->OnCreate();
    // The docked tree and output window go down to a few lines, so that the main window fits a
    // small screen (1024x768 at twice the scale leaves 512x384); they keep their sizes wherever
    // there is room.
    for (QDockWidget* bar : {m_pTree->GetDock(), m_pOutput->GetDock()})
        if (bar && bar->widget())
            bar->widget()->setMinimumHeight(36);
}

// Rebuilds the whole menu bar: the full set for TRUE, File and Help with few entries for FALSE. It
// runs at each change of layout, so a menu or action pointer taken from an earlier pass must not
// be kept past this call.
void CMainFrame::BuildMenus(BOOL bFull)
{
    // The menus carry placeholders; TranslateMenu gives them their texts by command id.
    const CString placeholder = "***";
    QMenuBar* bar = GetMainWindow()->menuBar();
    // The last layout's menus go with their entries: kept behind the bar, they would hold
    // entries of commands that no one sees any more (a blank recent-file entry that stays
    // disabled among them). The entry being chosen may be one of them, so they go when the
    // event loop next runs, and are no longer the frame's until then.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    {
        old->setParent(nullptr);
        old->deleteLater();
    }
    bar->clear();
    // Both pointers to the old File menu are cleared before the new one exists, since that menu is
    // already set to be deleted.
    m_pRecentMenu = nullptr;
    m_pFile->SetRecentMenu(nullptr);
    m_pFileMenu = AddMenu("&File");
    AddCommand(m_pFileMenu, ID_PD_FILE_NEW, placeholder, QKeySequence(QStringLiteral("Ctrl+N")));
    AddCommand(m_pFileMenu, ID_PD_FILE_OPEN, placeholder, QKeySequence(QStringLiteral("Ctrl+O")));
    if (bFull)
    {
        AddCommand(m_pFileMenu, ID_PD_FILE_CLOSE, placeholder);
        AddCommand(m_pFileMenu, ID_PD_FILE_SAVE, placeholder, QKeySequence(QStringLiteral("Ctrl+S")));
        AddCommand(m_pFileMenu, ID_PD_FILE_SAVE_AS, placeholder);
    }
    m_pFileMenu->addSeparator();
    // The recent files have no submenu: they stand in the File menu itself, so the recent menu and
    // the File menu are the same object.
    m_pRecentMenu = m_pFileMenu;
    m_pFile->SetRecentMenu(m_pRecentMenu);
    BuildRecentFileMenu();
    m_pFileMenu->addSeparator();
    AddCommand(m_pFileMenu, ID_PD_APP_EXIT, placeholder);
    // The list is made again each time the menu opens, so it shows files opened since the last
    // build. The File menu is the connection's context, which ends the connection when the menu is
    // deleted.
    QObject::connect(m_pFileMenu, &QMenu::aboutToShow, m_pFileMenu, [this] { BuildRecentFileMenu(); });

    if (bFull)
    {
        QMenu* view = AddMenu("***&View");
        QMenu* component = view->addMenu(QStringLiteral("***Component"));
        for (UINT id : {ID_PD_VIEW_PROGRAM_EDITOR, ID_PD_VIEW_SYMBOL_TABLE, ID_PD_VIEW_STATUS_CHART,
                        ID_PD_VIEW_DATA_BLOCK, ID_PD_VIEW_CROSS_REFERENCE})
            AddCommand(component, id, placeholder);
        AddCommand(component, ID_PD_VIEW_SYSTEM_BLOCK, placeholder);
        view->addSeparator();
        AddCommand(view, ID_PD_VIEW_SYMBOLIC_ADDRESSING, placeholder, QKeySequence(QStringLiteral("Ctrl+Y")));
        AddCommand(view, ID_PD_APPLY_SYMBOLS, placeholder, QKeySequence(QStringLiteral("Ctrl+F5")));
        view->addSeparator();
        // Checkable, so that the entry can show whether the output window is open.
        AddCommand(view, ID_PD_VIEW_OUTPUT, placeholder)->setCheckable(true);

        QMenu* plc = AddMenu("***&PLC");
        AddCommand(plc, ID_PD_PLC_COMPILE, placeholder);
        AddCommand(plc, ID_PD_PLC_COMPILE_ALL, placeholder);

        QMenu* window = AddMenu("***&Window");
        AddCommand(window, ID_PD_WINDOW_CASCADE, placeholder);
        AddCommand(window, ID_PD_WINDOW_TILE_HORZ, placeholder);
        AddCommand(window, ID_PD_WINDOW_TILE_VERT, placeholder);
        window->addSeparator();
        QObject::connect(window, &QMenu::aboutToShow, window, [this] { m_pWindows->UpdateWindowMenu(); });
        QMenu* help = AddMenu("&Help");
        AddCommand(help, ID_PD_HELP_WHATS_NEW, placeholder);
        QMenu* web = help->addMenu(QStringLiteral("***Zelkor on the &Web"));
        // One entry for each id in the range, both ends included, so the ids between first and
        // last have to be consecutive commands.
        for (UINT id = ID_PD_HELP_WEB_FIRST; id <= ID_PD_HELP_WEB_LAST; ++id)
            AddCommand(web, id, placeholder);
        help->addSeparator();
        AddCommand(help, ID_PD_HELP_ABOUT, placeholder);
        BuildShellMenus(view, plc);
        MarkUnbuiltCommands();
    }
    else
    {
        QMenu* help = AddMenu("&Help");
        AddCommand(help, ID_PD_HELP_ABOUT, placeholder);
    }
    // Last, because it walks the finished tree of menus: a popup or command added after it would
    // keep its placeholder.
    TranslateMenu(bar);
}

// Walks a menu and its submenus. Popups have no command id and are recognised by the placeholder
// in their text; commands are looked up by their zelCmd property. A second pass over the same menu
// would turn a popup whose translated text no longer holds its placeholder into "***", so each
// menu goes through here once after it is built.
void CMainFrame::TranslateMenu(QWidget* pMenu, BOOL bStatusChart) const
{
    static const std::pair<const char*, UINT> popups[] = {{"&File", 33183},
                                                          {"***&Edit", 33184},
                                                          {"***&View", 33187},
                                                          {"***Symbol Table", 33154},
                                                          {"***Export", 33390},
                                                          {"***Component", 40147},
                                                          {"***Sort", 40148},
                                                          {"***Frame", 40154},
                                                          {"***Bookmarks", 40151},
                                                          {"***&PLC", 33188},
                                                          {"***&Debug", 33189},
                                                          {"***&Tools", 33190},
                                                          {"***&Window", 33191},
                                                          {"&Help", 33193},
                                                          {"***Insert", 33185},
                                                          {"***Delete", 33186},
                                                          {"***Toolbars", 33333},
                                                          {"***Zelkor on the &Web", 33194},
                                                          {"***Display Format", 40229},
                                                          {"***Time Base", 40230}};
    if (!pMenu)
        return;
    const QList<QAction*> actions = pMenu->actions();
    for (QAction* action : actions)
    {
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu())
        {
            const CString current = ZelCString(action->text());
            if (current.IsEmpty())
                continue;
            // The two star texts tell the cases apart: "***" is a popup that matches no
            // placeholder, while nine stars come from GetCommandText when the placeholder matched
            // but its id has no text.
            CString text = "***";
            for (const auto& [placeholder, id] : popups)
                if (current.Find(placeholder) >= 0)
                {
                    GetCommandText(id, 0, text);
                    break;
                }
            action->setText(ZelQString(text));
            sub->setTitle(ZelQString(text));
            TranslateMenu(sub, bStatusChart);
            continue;
        }
        // An action without the property is not a command of the frame and keeps its text.
        const QVariant id = action->property("zelCmd");
        if (!id.isValid())
            continue;
        UINT nID = id.toUInt();
        // In the status chart's menu this command reads differently. Only the text is taken from
        // 33373; the action keeps the id 33166 and still runs that command.
        if (bStatusChart && nID == 33166)
            nID = 33373;
        // On failure GetCommandText fills this local with stars, but the action's text is then
        // left alone, so an entry that is not in the table keeps the text it was added with.
        CString text;
        if (GetCommandText(nID, 0, text))
            action->setText(ZelQString(text));
    }
}

// Gives an empty string for a command without a tooltip text, not the stars that GetCommandText
// writes, and cuts a longer text to 80 characters.
CString CMainFrame::GetToolTipText(UINT nID) const
{
    CString text;
    if (!GetCommandText(nID, 2, text))
        return CString();
    return text.Left(80);
}

// Returns the id of the prompt before this one. An id of 0 is recorded but leaves the pane as it
// is: after 12221 and then 0, the second call returns 12221 and its text still shows.
UINT CMainFrame::OnSetMessageString(UINT nID)
{
    const UINT previous = m_nLastPrompt;
    m_nLastPrompt = nID;
    if (nID == 0)
        return previous;
    CString text;
    // The fallback also replaces the stars that the failed lookup left in the text, with an empty
    // string for an id that GetMessageString does not know.
    if (!GetCommandText(nID, 1, text))
        text = GetMessageString(nID);
    SetMessageText(text);
    return previous;
}

CString CMainFrame::GetMessageString(UINT nID) const
{
    // The text stays empty for ids outside the cases below. 12221 to 12225 load their own text,
    // and 57345 shares the idle text 12220.
    CString text;
    if (nID >= 12221 && nID <= 12225)
        text = PdLoadText(nID);
    else if (nID == 12220 || nID == 57345)
        text = PdLoadText(12220);
    // Posted whether or not a text was found, and only once the window exists. The frame's own
    // handler for this message does nothing but return 1.
    if (GetSafeHwnd())
        const_cast<CMainFrame*>(this)->PostMessage(WM_PD_STATUS_TEXT_MADE, 0, 0);
    return text;
}

void CMainFrame::BuildRecentFileMenu()
{
    // Runs from BuildMenus and at each opening of the File menu. Without a recent menu or an
    // application there is nothing to fill.
    if (!m_pRecentMenu || !App())
        return;
    // Drop the entries of the last pass; they sit between the two separators. One of them may
    // be the entry being chosen, so each goes when the event loop next runs; until then it is
    // no longer the frame's, so that its command's state and a search for its entry find only
    // the new ones (the blank entry of an empty list stays disabled).
    for (QAction* action : m_pRecentMenu->actions())
    {
        const QVariant id = action->property("zelCmd");
        if (id.isValid() && id.toUInt() >= ID_PD_FILE_MRU_FIRST && id.toUInt() <= ID_PD_FILE_MRU_LAST)
        {
            m_pRecentMenu->removeAction(action);
            action->setParent(nullptr);
            action->deleteLater();
        }
    }
    // Searched from the end, since the last separator of the finished menu is the one above Exit
    // and the recent files belong in front of it. It stays null when the menu has no separator.
    QAction* before = nullptr;
    const QList<QAction*> actions = m_pRecentMenu->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i)
        if (actions[i]->isSeparator())
        {
            before = actions[i];
            break;
        }
    App()->OnUpdateRecentFileMenu(m_pRecentMenu, before);
}

// May be called while the project layout is already in place: menus, tree, panes and title are
// then refreshed, but the bars stay where the user has put them.
void CMainFrame::EnterProjectLayout()
{
    // Taken before the two flags are set, since afterwards it would come out false each time and
    // the bars would not be restored.
    const BOOL changed = !m_bProjectLayout || m_bFirstLayout;
    m_bFirstLayout = FALSE;
    m_bProjectLayout = TRUE;
    BuildMenus(TRUE);
    // Undoes the start layout, which hides all entries but New and Open.
    for (QAction* action : m_pToolBar->actions())
        action->setVisible(true);
    if (changed)
    {
        CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
        const int marker = user ? user->m_Product.ReadIntValue("FirstLayoutDone", 0) : 0;
        // With a marker of 0, as on a user's first project, LoadBarState is not called and the
        // default arrangement below is used and the marker written. With the marker set the stored
        // bars are loaded, and the defaults serve only when that fails. Without a user object the
        // marker counts as 0.
        if (marker && LoadBarState("Halvren\\Brunnel\\Verrick-Plindora", "WindowInfo\\FrameWnd"))
        {
            // The stored arrangement of the bars is back.
        }
        else
        {
            if (user)
                user->m_Product.WriteIntValue("FirstLayoutDone", 1);
            if (PdPlindoraApp* app = App())
                app->m_nLayoutValid = 1;
            m_pOutput->GetDock()->show();
            // The four toolbars in their two rows, as Reset All puts them.
            ResetToolBars();
            ShowNavigationBar(TRUE);
        }
    }
    GetMainWindow()->statusBar()->show();
    if (m_pTree)
    {
        m_pTree->RebuildTree();
        m_pTree->Show(TRUE);
    }
    UpdateInstructionToolBar();
    ShowEditorPanes();
    SetMessageText(12220);
    UpdateTitle();
}

// Puts away what belongs to a project. The pieces are hidden and not destroyed, so
// EnterProjectLayout can show them again.
void CMainFrame::EnterStartLayout()
{
    if (m_bProjectLayout)
    {
        // Saved before anything is hidden, or the stored arrangement would have its bars closed.
        // The test on the flag does the same for a second call in a row: it would otherwise store
        // the start layout over the project's.
        SaveBarState("Halvren\\Brunnel\\Verrick-Plindora", "WindowInfo\\FrameWnd");
        if (PdPlindoraApp* app = App())
            app->m_nPreviousProject = 1;
    }
    m_bProjectLayout = FALSE;
    m_pOutput->GetDock()->hide();
    if (m_pTree)
        m_pTree->Show(FALSE);
    ShowNavigationBar(FALSE);
    // Starts at 1, so the bar at index 0 keeps its state. The cast keeps the comparison signed.
    for (int i = 1; i < static_cast<int>(m_customBars.size()); ++i)
        ShowCustomToolBar(i, FALSE);
    BuildMenus(FALSE);
    // The start toolbar: New and Open.
    for (QAction* action : m_pToolBar->actions())
    {
        // Separators carry no zelCmd property, so the validity test hides them together with the
        // other commands.
        const QVariant id = action->property("zelCmd");
        action->setVisible(id.isValid() && (id.toUInt() == ID_PD_FILE_NEW || id.toUInt() == ID_PD_FILE_OPEN));
    }
    for (UINT id : kPanes)
        m_paneById[id]->hide();
    SetMessageText(12220);
    UpdateTitle();
}

// Puts the title together from the application's name, the project's name and a read-only mark, as
// in "App - Name - mark". Without a project the first part stands alone.
void CMainFrame::UpdateTitle()
{
    CString title = PdLoadText(126);
    unsigned short project = 0;
    const long current = PRJ_GetCurrentProject(&project);
    if (current == 0)
    {
        CString name;
        const long status = PRJ_GetName(name);
        if (status < 0)
        {
            // Leaves the old title in place, unlike a failure of PRJ_GetCurrentProject below,
            // which is reported and then followed by the plain title.
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        title += " - " + name;
        if (PdPlindoraApp* app = App(); app && !app->GetProjectPath().IsEmpty())
        {
            struct stat info
            {
            };
            // access also fails for a file that does not exist, so stat is asked first: only a
            // project file that is there and cannot be written gets the mark.
            if (stat(app->GetProjectPath().GetString(), &info) == 0 &&
                access(app->GetProjectPath().GetString(), W_OK) != 0)
                title += " - " + PdLoadText(19100);
        }
    }
    else if (current != PD_NO_PROJECT)
    {
        PdReportError(IDS_PD_GENERAL, current);
    }
    if (QWidget* w = GetWidget())
        w->setWindowTitle(ZelQString(title));
}

BOOL CMainFrame::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // With the focus in the tree, a command is offered to the tree first. What it does not take
    // goes the usual way, so the rest of the menu works from there too.
    if (m_pTree && m_pTree->HasFocus() && m_pTree->OnCmdMsg(nID, pCmdUI))
        return TRUE;
    return CMDIFrameWnd::OnCmdMsg(nID, pCmdUI);
}

CFrameWnd* CMainFrame::GetActiveFrame()
{
    // While the editors are being closed the frame names itself, so that commands and updates do
    // not go to a child window that is on its way out.
    if (PdPlindoraApp* app = App(); app && app->IsClosingEditors())
        return this;
    return CMDIFrameWnd::GetActiveFrame();
}

// Goes ahead in steps that can stop it. Each early return leaves the window open, with no
// placement written and m_bClosing unset; Default at the end carries out the close.
void CMainFrame::OnClose()
{
    CWaitCursor wait;
    // What the close writes (the project's editor windows, the placement) goes to each hive in
    // one save: with the exit's own writes when the program ends, else at once.
    const ZelRegistryWriteBatch batch;
    // First, so that edits still held in an editor's view are in the project before CloseProject
    // deals with it.
    CommitEditorEdits();
    unsigned short project = 0;
    const long status = PRJ_GetCurrentProject(&project);
    // Tested ahead of the failure case, so that having no project is not reported as an error.
    // Editor documents can still be open then and are closed here.
    if (status == PD_NO_PROJECT)
    {
        if (PdPlindoraApp* app = App())
            app->CloseAllEditorDocuments();
    }
    else if (status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return;
    }
    else if (m_pFile->CloseProject() != 1)
    {
        return;
    }
    QWidget* w = GetWidget();
    PdWindowPlacement placement;
    placement.visible = 1;
    placement.minimized = w->isMinimized() ? 1 : 0;
    // Minimized wins over maximized: a window minimized from its maximized state is stored with
    // minimized 1 and maximized 0.
    placement.maximized = w->isMaximized() && !w->isMinimized() ? 1 : 0;
    // The size of the restored window, also while it is maximized or minimized; the geometry of
    // the moment would store the full screen as its normal size. It serves only when Qt has no
    // valid normal rectangle.
    const QRect normal = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    placement.x = normal.x();
    placement.y = normal.y();
    placement.width = normal.width();
    placement.height = normal.height();
    PdWriteWindowPlacement(0, placement);
    if (PdPlindoraApp* app = App())
        app->HoldSettingsUntilExit();
    m_bClosing = TRUE;
    Default();
}

// --- editor documents

void CMainFrame::ShowLog()
{
    m_pOutput->ShowLog();
}

// Returns 0 when no document of this kind is open. A PdDocument answers with the result of its
// views; another document gets the hint 0x803F through its views and counts as done with 1.
int CMainFrame::CommitEditorDocument(int nKind)
{
    PdPlindoraApp* app = App();
    CDocument* doc = app ? app->GetEditorDocument(nKind) : nullptr;
    if (!doc)
        return 0;
    // Each editor view stores the edit it holds.
    if (auto* pd = dynamic_cast<PdDocument*>(doc))
        return pd->CommitViewEdits();
    doc->UpdateAllViews(nullptr, 0x803F);
    return 1;
}

int CMainFrame::CommitEditorEdits()
{
    // The kinds are committed in this fixed order. The single results are dropped, so a kind that
    // is not open or refuses does not stop the others, and the return value is 1 in each case.
    for (int kind : {0, 3, 2, 1, 4})
        CommitEditorDocument(kind);
    return 1;
}

void CMainFrame::RefreshAll(LPARAM lHint)
{
    CWaitCursor wait;
    SetMessageText(12228);
    // Sent and not posted, so each editor has finished before the next starts and before the idle
    // text returns. A kind that is not open is passed over by the message's handler.
    for (int kind : {3, 1, 0, 2, 4})
        SendMessage(WM_PD_REFRESH_EDITOR, static_cast<WPARAM>(kind), lHint);
    UpdateCommandUI();
    SetMessageText(12220);
}

void CMainFrame::RefreshTree()
{
    if (m_pTree)
        m_pTree->Refresh();
}

// --- status bar

void CMainFrame::SetMessageText(UINT nTextId)
{
    SetMessageText(PdLoadText(nTextId));
}

void CMainFrame::SetMessageText(const CString& text)
{
    // The count test keeps operator[] from adding an empty entry when a text is set before
    // CreateBars has run.
    if (QLabel* pane = m_paneById.count(0) ? m_paneById[0] : nullptr)
        pane->setText(ZelQString(text));
    // A temporary message of the status bar covers the message pane; without clearing it the new
    // text would stay hidden behind it.
    if (QWidget* w = GetWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            main->statusBar()->clearMessage();
}

CString CMainFrame::GetMessageText() const
{
    return GetPaneTextById(0);
}

CString CMainFrame::GetPaneTextById(UINT nPaneId) const
{
    auto it = m_paneById.find(nPaneId);
    return it == m_paneById.end() ? CString() : ZelCString(it->second->text());
}

void CMainFrame::SetPaneTextById(UINT nPaneId, const CString& text)
{
    auto it = m_paneById.find(nPaneId);
    if (it != m_paneById.end())
    {
        it->second->setText(ZelQString(text));
        // Shown at once, except while a window paints: a paint inside a paint ends the
        // outer one's backing store under its painter.
        if (ZelPaintPass::IsOn())
            it->second->update();
        else
            it->second->repaint();
    }
}

BOOL CMainFrame::IsPaneVisible(UINT nPaneId) const
{
    auto it = m_paneById.find(nPaneId);
    // Asks whether the pane itself was hidden, not whether it is on screen, so the answer does not
    // depend on the main window being shown.
    return it != m_paneById.end() && !it->second->isHidden();
}

// The layout for editing: the two position panes and the overwrite indicator. The position texts
// are kept; they are cleared when another editor comes to the front.
void CMainFrame::ShowEditorPanes()
{
    for (UINT id : {ID_PD_PANE_PROGRESS, ID_PD_PANE_DEVICE, ID_PD_PANE_BAUD, ID_PD_PANE_LOCAL, ID_PD_PANE_REMOTE,
                    ID_PD_PANE_MODE, ID_PD_PANE_ERROR})
        m_paneById[id]->hide();
    for (UINT id : {ID_PD_PANE_POS1, ID_PD_PANE_POS2})
    {
        m_paneById[id]->setMinimumWidth(100);
        m_paneById[id]->show();
    }
    QLabel* overwrite = m_paneById[ID_PD_PANE_OVERWRITE];
    overwrite->setMinimumWidth(25);
    overwrite->setAlignment(Qt::AlignCenter);
    // Read from the registry at each call, so a mode stored since the last layout is picked up
    // here.
    overwrite->setText(ZelQString(PdLoadText(EditModeText())));
    overwrite->show();
}

void CMainFrame::ShowStatusPanes()
{
    for (UINT id : {ID_PD_PANE_POS1, ID_PD_PANE_POS2, ID_PD_PANE_PROGRESS})
        m_paneById[id]->hide();
    // Parallel to the ids in the loop below: 115 for the device, 70 for the baud rate, 125 each
    // for local and remote, 75 for the mode and 100 for the error. A change to one list needs the
    // same change in the other.
    const int widths[] = {115, 70, 125, 125, 75, 100};
    int i = 0;
    for (UINT id :
         {ID_PD_PANE_DEVICE, ID_PD_PANE_BAUD, ID_PD_PANE_LOCAL, ID_PD_PANE_REMOTE, ID_PD_PANE_MODE, ID_PD_PANE_ERROR})
    {
        m_paneById[id]->setMinimumWidth(widths[i++]);
        m_paneById[id]->setText(QString());
        m_paneById[id]->show();
    }
    CString texts[4];
    FormatConnectionPanes(texts);
    int slot = 0;
    for (UINT id : {ID_PD_PANE_DEVICE, ID_PD_PANE_BAUD, ID_PD_PANE_LOCAL, ID_PD_PANE_REMOTE})
        m_paneById[id]->setText(ZelQString(texts[slot++]));
    // The mode and error panes were just blanked and have no text yet. The check that fills them
    // is posted, so it runs after the caller has returned to the event loop.
    PostMessage(WM_PD_CHECK_CONNECTION, 0, 0);
}

// Fills the slots in the order device, baud rate, local, remote. A slot that cannot be told is
// left as it came, so the caller passes empty strings and gets four empty ones back when the first
// reads fail.
void CMainFrame::FormatConnectionPanes(CString (&texts)[4])
{
    sCOMMZel_AP_DATA access{};
    CString type;
    CString version;
    long status = COM_GetAccessPointData(&access);
    // Asked only when the access point was read. The type and version are not used further; what
    // counts is whether the project can give them.
    if (status >= 0)
        status = PRJ_GetDeviceIDs(type, version);
    if (status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    // The controller the link talks to, as the project names it.
    PdNetworkInfo remote;
    remote.UpdateProcessId();
    // Read before the branch, since both kinds of connection use it: TCP/IP for the remote's name,
    // the others for the station address.
    const bool remoteRead = COM_GetRemoteAddress(remote) == 0;
    // Such a link has no baud rate or station to show, so slots 1 and 3 stay empty and the name
    // goes into slot 2.
    if (access.m_eProtocol == 3)
    {
        texts[0] = "TCP/IP";
        if (remoteRead)
            texts[2] = remote.GetName().Left(49);
        return;
    }
    texts[0] = CString(access.m_szDeviceName).Left(49);
    static const std::pair<int, UINT> rates[] = {{0, 10680},  {2, 10681},   {3, 10686},   {4, 10682},  {5, 10688},
                                                 {6, 10689},  {7, 12505},   {8, 12506},   {10, 12507}, {11, 12508},
                                                 {12, 10684}, {100, 10683}, {101, 10685}, {102, 10687}};
    // The text for a code that is not in the table. Code 2 finds 10681, for example, while code 1
    // is not listed and keeps 10663.
    UINT rateText = 10663;
    for (auto [code, text] : rates)
        if (code == static_cast<int>(access.m_eBaudRate))
            rateText = text;
    texts[1] = PdLoadText(rateText).Left(49);
    // Port 255 has no number to print, so its format takes a text in that place. The casts keep
    // the low 16 bits and give the variadic Format a plain unsigned value.
    if (access.m_nComPort == 255)
        texts[2].Format(PdLoadText(4684).GetString(), static_cast<unsigned>(static_cast<WORD>(access.m_nLocalAddr)),
                        PdLoadText(13973).GetString());
    else
        texts[2].Format(PdLoadText(4685).GetString(), static_cast<unsigned>(static_cast<WORD>(access.m_nLocalAddr)),
                        static_cast<unsigned>(static_cast<WORD>(access.m_nComPort)));
    if (!remoteRead)
        return;
    const unsigned station = static_cast<WORD>(remote.GetStationAddress());
    unsigned short port = 0;
    // The station is shown together with its port when the port can be read, else by itself.
    if (COM_GetConnectedPLCPort(&port) == 0)
        texts[3].Format(PdLoadText(4687).GetString(), station, static_cast<unsigned>(port));
    else
        texts[3].Format(PdLoadText(4686).GetString(), station);
    texts[3] = texts[3].Left(49);
}

// The area for editor windows in its own coordinates, less the frame on both sides. A central
// widget of 800 by 600 at (200, 60) with a frame width of 1 gives (0, 0, 798, 598); without a
// central widget the rectangle is empty.
CRect CMainFrame::GetFreeClientRect() const
{
    QMainWindow* main = GetMainWindow();
    if (!main || !main->centralWidget())
        return CRect();
    CRect rect(main->centralWidget()->geometry());
    rect.OffsetRect(-rect.left, -rect.top);
    const int frame = 2 * main->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    rect.right -= frame;
    rect.bottom -= frame;
    return rect;
}

// Outside a run mode edit this only brings the mode and error panes up to date. During one it also
// decides whether the edit may go on, and ends it when the controller no longer fits.
void CMainFrame::CheckConnectionStatus()
{
    unsigned short fatal = 0;
    unsigned short nonFatal = 0;
    unsigned short mode = 0;
    const long status = COM_GetStatusInfo(&fatal, &nonFatal, &mode);
    QLabel* modePane = m_paneById[ID_PD_PANE_MODE];
    QLabel* errorPane = m_paneById[ID_PD_PANE_ERROR];
    if (!PdInRunModeEdit())
    {
        if (status != 0)
        {
            // The controller's mode is not known: say so rather than keep an old mode.
            modePane->setText(ZelQString(PdLoadText(19201)));
            errorPane->setText(QString());
            return;
        }
        CString error;
        // A fatal error hides a non-fatal one; with neither, the text is empty and clears the
        // pane.
        if (fatal)
            error.Format(PdLoadText(4690).GetString(), static_cast<unsigned>(fatal));
        else if (nonFatal)
            error.Format(PdLoadText(4691).GetString(), static_cast<unsigned>(nonFatal));
        errorPane->setText(ZelQString(error));
        modePane->setText(ZelQString(PdLoadText(mode == 1 ? 4688 : 4689)));
        return;
    }
    int changed = 0;
    PRJ_HasPLCModeChanged(&changed);
    // The edit goes on only while the controller answers, reports mode 1 and its mode has not
    // changed. A controller that has left mode 1 and come back therefore ends it as well.
    if (status == 0 && mode == 1 && !changed)
    {
        modePane->setText(ZelQString(PdLoadText(4688)));
        return;
    }
    // When the read itself succeeded there is no failure code to show, so the changed mode gets a
    // fixed one; otherwise the read's own status is the reason.
    const LONG reason = status == 0 ? static_cast<LONG>(0xA0000160) : static_cast<LONG>(status);
    // Ended before the report: the message box runs an event loop, and a check arriving in it
    // would otherwise come down this path again.
    PRJ_SetRunModeEdit(0);
    PdReportError(12400, reason, MB_TASKMODAL | MB_ICONWARNING);
    modePane->setText(ZelQString(PdLoadText(19201)));
    // Chosen after the edit has ended, so the connection panes stay only if some status display is
    // still on.
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        ShowStatusPanes();
    else
        ShowEditorPanes();
    RefreshAll(0);
}

// Gives the room of the other layouts to the progress bar. The message and overwrite panes are not
// in the list and keep their state.
void CMainFrame::BeginStatusProgress(int lower, int upper, int step)
{
    for (UINT id : {ID_PD_PANE_DEVICE, ID_PD_PANE_BAUD, ID_PD_PANE_LOCAL, ID_PD_PANE_REMOTE, ID_PD_PANE_MODE,
                    ID_PD_PANE_ERROR, ID_PD_PANE_POS1, ID_PD_PANE_POS2})
        m_paneById[id]->hide();
    QLabel* pane = m_paneById[ID_PD_PANE_PROGRESS];
    pane->setMinimumWidth(250);
    pane->show();
    m_nProgressLower = lower;
    // Keeps the range from being empty: 0 to 0 becomes 0 to 1. Qt would show a range of 0 to 0 as
    // a busy indicator.
    m_nProgressUpper = upper > lower ? upper : lower + 1;
    m_nProgressStep = step;
    m_nProgressPos = lower;
    // The range is set before the value, because QProgressBar ignores a value outside its current
    // range.
    m_pProgress->setRange(m_nProgressLower, m_nProgressUpper);
    m_pProgress->setValue(lower);
    m_pProgress->show();
}

void CMainFrame::StepStatusProgress()
{
    SetStatusProgress(m_nProgressPos + m_nProgressStep);
}

// A position past the upper end starts over at 0. With a range of 0 to 3 and a step of 1,
// StepStatusProgress shows 1, 2, 3 and then 0 again.
void CMainFrame::SetStatusProgress(int position)
{
    m_nProgressPos = position;
    if (m_nProgressPos > m_nProgressUpper)
        m_nProgressPos = 0;
    m_pProgress->setValue(m_nProgressPos);
}

// Hides the progress pane but brings no other back; ShowEditorPanes or ShowStatusPanes has to
// follow for the panes that BeginStatusProgress hid.
void CMainFrame::ClearStatusProgress()
{
    m_pProgress->setValue(m_nProgressLower);
    m_paneById[ID_PD_PANE_PROGRESS]->hide();
}

// --- command texts

int CMainFrame::GetCommandText(UINT nID, int nKind, CString& text) const
{
    // Kind 0 is the menu text, 1 the status bar prompt and 2 the tooltip. The result tells whether
    // a text was found; the string is written in both cases and holds stars after a failure, so
    // callers test the result before they show it.
    int found = 0;
    if (nKind >= 0 && nKind <= 2)
    {
        auto it = m_texts[nKind].find(nID);
        if (it != m_texts[nKind].end())
        {
            text = PdLoadText(it->second);
            found = 1;
        }
    }
    // Any request for a prompt posts the message, found or not, once the window exists.
    if (nKind == 1 && GetSafeHwnd())
        const_cast<CMainFrame*>(this)->PostMessage(WM_PD_STATUS_TEXT_MADE, 0, 0);
    if (!found)
        text = "*********";
    return found;
}

CString CMainFrame::GetCommandPrompt(UINT nID) const
{
    CString text;
    return GetCommandText(nID, 1, text) ? text : CString();
}

CString CMainFrame::GetCommandToolTip(UINT nID) const
{
    return GetToolTipText(nID);
}

// Tries the drawn icons first, then gives an empty icon for id 0, and leaves the rest to
// PdCommandIcon.
QIcon CMainFrame::GetCommandIcon(UINT nID) const
{
    if (const char* name = IconNameOf(nID))
        return ZelDrawnIcon(name);
    if (nID == 0)
        return QIcon();
    // Every other command has a picture of its own or a badge with its name's letters.
    CString text;
    // The failed lookup has left stars in the text; emptied, they cannot end up as the letters of
    // a badge.
    if (!GetCommandText(nID, 0, text))
        text.Empty();
    return PdCommandIcon(nID, text);
}

// The two handlers are both needed, since a catch clause does not convert between long and int.
// Exceptions of other types pass through untouched.
void CMainFrame::RunCommand(const std::function<void()>& fn)
{
    // A status thrown inside a command (a setter's refusal) is the user's to read; only the
    // internal errors go on to the last-resort handler.
    try
    {
        fn();
    }
    catch (long status)
    {
        // A bare throw passes on the same exception with its type, so the outer handler still sees
        // a long here and an int below.
        if (PdIsInternalStatus(static_cast<LONG>(status)))
            throw;
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(status));
    }
    catch (int status)
    {
        if (PdIsInternalStatus(status))
            throw;
        PdReportError(IDS_PD_GENERAL, status);
    }
}

// Wraps the handler in RunCommand, so a status it throws is reported. The handler is moved into
// the closure, which also holds the frame's pointer and so must not outlive it.
void CMainFrame::BindCommand(UINT nID, std::function<void()> fn)
{
    OnCommand(nID, [this, fn = std::move(fn)] { RunCommand(fn); });
}

void CMainFrame::BindMessages()
{
    OnMessage(WM_PD_COMMIT_EDITS, [this](WPARAM, LPARAM) -> LRESULT { return CommitEditorEdits(); });
    OnMessage(WM_PD_REFRESH_ALL,
              [this](WPARAM wParam, LPARAM) -> LRESULT
              {
                  // Here the hint comes in wParam. In WM_PD_REFRESH_EDITOR below, wParam is the
                  // editor's kind and the hint is in lParam.
                  RefreshAll(static_cast<LPARAM>(wParam));
                  return 1;
              });
    OnMessage(WM_PD_REFRESH_EDITOR,
              [this](WPARAM wParam, LPARAM lParam) -> LRESULT
              {
                  CDocument* doc = App() ? App()->GetEditorDocument(static_cast<int>(wParam)) : nullptr;
                  if (auto* pd = dynamic_cast<PdDocument*>(doc))
                      pd->NotifyViews(lParam);
                  else if (doc)
                      doc->UpdateAllViews(nullptr, lParam);
                  return 1;
              });
    OnMessage(WM_PD_NOTIFY_EDITOR, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    OnMessage(WM_PD_TRANSFER_PROGRESS,
              [this](WPARAM wParam, LPARAM lParam) -> LRESULT
              {
                  // A transfer sends 5 with its total and 6 with its count; other codes change
                  // nothing. A total of 40 starts the bar at 0 to 40, a count of 10 moves it to
                  // 10, and a total of 0 brings the editor panes back.
                  if (wParam == 5)
                  {
                      m_nTransferTotal = static_cast<int>(lParam);
                      m_nTransferCount = 0;
                  }
                  else if (wParam == 6)
                  {
                      m_nTransferCount = static_cast<int>(lParam);
                  }
                  else
                  {
                      return 1;
                  }
                  if (m_nTransferTotal == 0)
                      ShowEditorPanes();
                  else if (m_nTransferCount == 0)
                      BeginStatusProgress(0, m_nTransferTotal, 1);
                  else
                      SetStatusProgress(m_nTransferCount);
                  return 1;
              });
    OnMessage(WM_PD_CLOSE_DEVICES,
              [](WPARAM, LPARAM) -> LRESULT
              {
                  CWaitCursor wait;
                  COM_CloseAllDevices(1);
                  COM_ClearDeviceIdentitiesCache();
                  return 1;
              });
    OnMessage(WM_PD_CHECK_CONNECTION,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
                  // On unless the machine's registry holds 0. The second condition drops a posted
                  // check that arrives after the status display or the run mode edit has ended.
                  const int enabled = machine ? machine->m_Product.m_Version.ReadIntValue("EnableBarStatus", 1) : 1;
                  if (enabled && (PdIsAnyStatusOn() || PdInRunModeEdit()))
                      CheckConnectionStatus();
                  return 1;
              });
    OnMessage(WM_PD_STATUS_TEXT_MADE, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    OnMessage(WM_PD_START_COMPONENT,
              [this](WPARAM, LPARAM lParam) -> LRESULT
              {
                  // The parameter is a pointer to the sender's string, so the message has to be
                  // sent and not posted: the string must live until the handler returns.
                  const auto* name = reinterpret_cast<const CString*>(lParam);
                  return name && App()->StartComponentApplication(*name) ? 1 : 0;
              });
}

std::unique_ptr<PdGroupBar> CMainFrame::CreatePreviewGroupBar(PdPreviewView* pPreview)
{
    // The caller owns this bar. It is apart from the frame's own m_pGroupBar, which is not
    // touched.
    return std::make_unique<PdGroupBar>(this, pPreview);
}

void CMainFrame::AddCommandText(UINT nID, int nKind, UINT nTextId)
{
    // Kinds outside 0 to 2 are ignored, since they would index past the tables. A text already
    // there for the id wins over the new one.
    if (nKind >= 0 && nKind <= 2)
        m_texts[nKind].emplace(nID, nTextId);
}

BOOL CMainFrame::IsNavigationBarVisible() const
{
    return m_pGroupBar && m_pGroupBar->IsVisible();
}

void CMainFrame::TranslateEditorMenus(QMenu* pProgram, QMenu* pDataBlock, QMenu* pStatusChart, QMenu* pSymbolTable,
                                      QMenu* pCrossReference)
{
    // The position in this array matters: index 2 is the status chart's menu, the one translated
    // with its own text for command 33166.
    const std::array<QMenu*, 5> menus = {pProgram, pDataBlock, pStatusChart, pSymbolTable, pCrossReference};
    // All five or nothing: one missing menu returns before the first translation, and
    // m_editorMenus keeps what it held.
    for (QMenu* menu : menus)
        if (!menu)
            return;
    for (std::size_t kind = 0; kind < menus.size(); ++kind)
        TranslateMenu(menus[kind], kind == 2 ? TRUE : FALSE);
    m_editorMenus = menus;
}
