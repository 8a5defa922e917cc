// The main frame's editor windows: bringing an editor forward (switching the program
// editor's language on the way), the stored stacking order, the Window menu's list of
// windows, going to an event's location, and the frame's links to the help pages and web.
#include <Plindora/MainFrm.h>

#include <EditorFramework/PdDocument.h>

#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecXref.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/ZelWaitCursor.h>

#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QUrl>

#undef PD_SOURCE_FILE
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// Show commands of the editor frames.
constexpr int kShowNormal = 1;
constexpr int kShow = 5;
constexpr int kRestore = 9;

// The Window menu's list of editor windows.
constexpr UINT kFirstWindowCommand = 33317;
constexpr UINT kLastWindowCommand = 33325;
// The fixed entries of the Window menu before its list (Cascade, Tile, Tile, separator).
constexpr int kFixedWindowEntries = 4;

// The web links of the Help menu and the names their addresses are stored under.
constexpr std::pair<UINT, const char*> kWebLinks[] = {
    {33177, "Halvren"}, {33178, "Software Support"}, {33179, "Zelkor Support"}, {33180, "Zelkor Product Overview"}};
constexpr const char* kDefaultWebAddress = "https://www.halvren.example/en/";
// The report of a web page that could not be opened, and of an address that is no web page.
constexpr UINT IDS_PD_LINK_FAILED = 19402;
constexpr UINT IDS_PD_LINK_REFUSED = 19403;

CMainFrame::WebOpener& InstalledWebOpener()
{
    static CMainFrame::WebOpener opener;
    return opener;
}

// The program language of a program editor code: 2 ladder, 6 statement list, 1 FBD.
LANGUAGE EditorLanguageOf(int nEditorCode)
{
    switch (nEditorCode)
    {
    case 1:
    case 7:
        return 6;
    case 2:
    case 4:
        return 1;
    default:
        return 2;
    }
}

// Keeps the editor windows with the free area when the main window is resized: a window that
// filled the area goes on filling it, the others stay inside it.
class EditorAreaFollower final : public QObject
{
public:
    explicit EditorAreaFollower(QMdiArea* area) : QObject(area), m_pArea(area)
    {
        area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_pArea->viewport())
        {
            const auto* resize = static_cast<QResizeEvent*>(event);
            const QRect before = QRect(QPoint(0, 0), resize->oldSize()).adjusted(2, 2, -2, -2);
            const QRect now = QRect(QPoint(0, 0), resize->size()).adjusted(2, 2, -2, -2);
            if (now.isValid() && resize->oldSize().isValid())
                for (QMdiSubWindow* sub : m_pArea->subWindowList())
                    if (!sub->isMaximized() && !sub->isMinimized())
                        Follow(sub, before, now);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The place a window was given is kept while it is only fitted here: when the area grows
    // again, the window goes back to it. A place given by anyone else becomes the new one.
    static void Follow(QMdiSubWindow* sub, const QRect& before, const QRect& now)
    {
        const QRect current = sub->geometry();
        const QVariant fitted = sub->property("pdFitted");
        const QVariant wanted = sub->property("pdWanted");
        const QRect want =
            fitted.isValid() && fitted.toRect() == current && wanted.isValid() ? wanted.toRect() : current;
        const QRect next = PdFollowArea(current, want, before, now);
        // A window that fills the area wants to go on filling it.
        sub->setProperty("pdWanted", next.size() == now.size() ? next : want);
        sub->setProperty("pdFitted", next);
        if (next != current)
            sub->setGeometry(next);
    }

    QMdiArea* m_pArea;
};

// The editor child frames in the frame's window order: the active one first, then the ones
// behind it.
std::vector<PdChildFrame*> FramesInWindowOrder(QMdiArea* area)
{
    std::vector<PdChildFrame*> frames;
    if (!area)
        return frames;
    // Stacking order runs from the bottom to the top.
    const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        CWnd* wnd = CWnd::FromWidget((*it)->widget());
        if (auto* frame = dynamic_cast<PdChildFrame*>(wnd))
            frames.push_back(frame);
    }
    return frames;
}

QMdiSubWindow* SubWindowOfFrame(PdChildFrame* frame)
{
    QWidget* w = frame ? frame->GetWidget() : nullptr;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

// The MDI children that the Window menu lists: the visible ones, the active one first.
std::vector<QMdiSubWindow*> ListedWindows(QMdiArea* area)
{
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

int CMainFrame::GetTargetEditorCode(int nCurrent, int nViewKind, int bEnableStl, int nProgrammingMode)
{
    const bool firstSet = nCurrent == 0 || nCurrent == 1 || nCurrent == 2;
    const bool secondSet = nCurrent == 3 || nCurrent == 4 || nCurrent == 7;
    if (!firstSet && !secondSet)
        return 5;
    if (nViewKind == 0)
        return nCurrent;
    const bool typed = secondSet || (bEnableStl && nProgrammingMode == 1);
    switch (nViewKind)
    {
    case 1:
        return typed ? 4 : 2;
    case 2:
        return typed ? 3 : 0;
    case 6:
        return typed ? 7 : 1;
    default:
        return 5;
    }
}

void CMainFrame::ActivateEditor(int nEditorKind, int nViewKind)
{
    if (nEditorKind <= 0 || nEditorKind > 5)
    {
        // No editor: the frame's own menu, no find target, and every pending edit stored.
        PdFindData(nullptr, 0);
        CommitEditorEdits();
        return;
    }
    if (nEditorKind == 1)
    {
        CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
        const int enableStl = machine ? machine->m_Product.m_Version.m_General.ReadIntValue("EnableSTL", 0) : 0;
        const int current = PdGetEditor();
        const int target = GetTargetEditorCode(current, nViewKind, enableStl, PdGetProgrammingMode());
        if (target != current)
            SwitchEditor(target);
    }
    PdChildFrame* frame = PdChildFrame::FindByEditorKind(nEditorKind);
    if (!frame)
        return;
    if (auto* doc = dynamic_cast<PdDocument*>(App() ? App()->GetEditorDocument(nEditorKind - 1) : nullptr);
        doc && !frame->m_bShown)
    {
        frame->ShowChildWindow(kShowNormal);
    }
    else
    {
        QMdiSubWindow* sub = SubWindowOfFrame(frame);
        if (sub && sub->isMinimized())
            frame->ShowChildWindow(kRestore);
        frame->m_bShown = 1;
        frame->ShowChildWindow(kShow);
        frame->ActivateFindTarget();
    }
    MDIActivate(frame);
}

void CMainFrame::SwitchEditor(int nEditorCode)
{
    if (PdIsProgramStatusOn())
        SendMessage(WM_PD_STATUS_OFF, 0, 0);
    m_pOutput->Clear();
    unsigned short errors = 0;
    CompileProgramBlocks(errors, 1);
    const auto code = static_cast<PROGRAMMING_EDITOR>(nEditorCode);
    if (const long status = PRJ_SetEditor(code); status < 0)
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    // The model keeps the program's language apart from the editor: the networks are built
    // again in the language of the new editor.
    if (const long status = PRJ_SetLanguage(EditorLanguageOf(nEditorCode)); status < 0)
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    if (const long status = POU_PrepPousForEditor(code); status < 0)
        PdThrowStatus(static_cast<LONG>(status), __LINE__, PD_SOURCE_FILE);
    ReverseCompileAll();
    if (PdInRunModeEdit())
    {
        unsigned short postErrors = 0;
        if (const LONG status = PostCompile(postErrors); status != 0)
            PdThrowStatus(status, __LINE__, PD_SOURCE_FILE);
        ShowLog();
    }
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        ShowStatusPanes();
    else
        ShowEditorPanes();
    if (m_pTree)
        m_pTree->RelabelTree();
    RefreshAll(4);
    if (const long status = PRJ_SetEditor(code); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
    UpdateInstructionToolBar();
    // The program editor's window is named after the language it now shows.
    const CString title = PdGetEditorName();
    if (CDocument* doc = App() ? App()->GetEditorDocument(0) : nullptr)
        doc->SetTitle(title);
    if (PdChildFrame* frame = PdChildFrame::FindByEditorKind(1); frame && frame->GetWidget())
        frame->GetWidget()->setWindowTitle(ZelQString(title));
}

LONG CMainFrame::ReverseCompileAll()
{
    CWaitCursor wait;
    CommitEditorEdits();
    const WORD count = PdGetObjectCount(1003);
    BeginStatusProgress(0, count, 1);
    for (WORD i = 0; i < count; ++i)
    {
        const Pd_ID unit = PdGetObjectId(1003, i);
        if (const long status = POU_ReverseCompilePou(unit); status < 0)
            return static_cast<LONG>(status);
        StepStatusProgress();
    }
    ClearStatusProgress();
    XREF_SetTimeStamp();
    ShowLog();
    return 0;
}

void CMainFrame::SaveEditorWindowOrder()
{
    // The active window is reopened last (on top); the ones behind it before it.
    std::array<BYTE, 5> order = {5, 2, 3, 4, 1};
    const std::vector<PdChildFrame*> frames = FramesInWindowOrder(GetMdiArea());
    for (std::size_t k = 0; k < frames.size() && k < 5; ++k)
    {
        const int kind = frames[k]->GetEditorKind();
        if (kind >= 1 && kind <= 5)
            order[4 - k] = static_cast<BYTE>(kind);
    }
    PdSaveEditorWindowOrder(order);
}

QMenu* CMainFrame::GetWindowMenu() const
{
    QMenuBar* bar = GetMainWindow() ? GetMainWindow()->menuBar() : nullptr;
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

void CMainFrame::UpdateWindowMenu()
{
    QMenu* menu = GetWindowMenu();
    if (!menu)
        return;
    QList<QAction*> actions = menu->actions();
    if (actions.size() < kFixedWindowEntries)
        menu->addSeparator();
    actions = menu->actions();
    for (qsizetype i = kFixedWindowEntries; i < actions.size(); ++i)
    {
        menu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    UINT nID = kFirstWindowCommand;
    for (QMdiSubWindow* sub : ListedWindows(GetMdiArea()))
    {
        if (nID > kLastWindowCommand)
            break;
        QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(nID - kFirstWindowCommand + 1).arg(title), menu);
        action->setCheckable(true);
        action->setChecked(nID == kFirstWindowCommand && GetMdiArea()->activeSubWindow() == sub);
        WireAction(action, nID);
        menu->addAction(action);
        ++nID;
    }
}

void CMainFrame::ActivateWindowByCommand(UINT nID)
{
    QMdiArea* area = GetMdiArea();
    const std::vector<QMdiSubWindow*> windows = ListedWindows(area);
    const std::size_t index = nID - kFirstWindowCommand;
    if (nID < kFirstWindowCommand || index >= windows.size())
        return;
    QMdiSubWindow* sub = windows[index];
    if (!area->activeSubWindow())
        sub->showNormal();
    area->setActiveSubWindow(sub);
}

void CMainFrame::TileWindows(BOOL bHorizontal)
{
    CWaitCursor wait;
    QMdiArea* area = GetMdiArea();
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
        if (sub->isMaximized())
            sub->showNormal();
        if (bHorizontal)
        {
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

void CMainFrame::OnGoToLocation(const EVENT_PATH_UNION* pRecord)
{
    ShowObjectLocation(pRecord, 1);
}

void CMainFrame::ShowObjectLocation(const EVENT_PATH_UNION* pRecord, LPARAM lValue)
{
    if (!pRecord || !App())
        return;
    PdNavigationTarget target;
    int slot = -1;
    switch (pRecord->pathType)
    {
    case EVENT_PATH_LAD:
    case EVENT_PATH_FBD:
        slot = 0;
        target.kind = static_cast<int>(pRecord->pathType);
        target.id = pRecord->ladFbd.pouId;
        target.network = pRecord->ladFbd.network;
        target.row = pRecord->ladFbd.row;
        target.column = pRecord->ladFbd.column;
        break;
    case EVENT_PATH_STL:
        slot = 0;
        target.kind = 1;
        target.id = pRecord->stl.pouId;
        target.network = pRecord->stl.network;
        target.row = static_cast<LONG>(pRecord->stl.line);
        break;
    case EVENT_PATH_SYMBOL_TABLE:
        slot = 3;
        target.kind = 3;
        target.id = pRecord->other1.id;
        target.row = static_cast<LONG>(pRecord->other1.value);
        break;
    case EVENT_PATH_STATUS_CHART:
        slot = 2;
        target.kind = 4;
        target.id = pRecord->other1.id;
        target.row = static_cast<LONG>(pRecord->other1.value);
        break;
    case EVENT_PATH_DATA_BLOCK:
        slot = 1;
        target.kind = 5;
        target.id = pRecord->db.dbId;
        target.row = static_cast<LONG>(pRecord->db.line);
        break;
    case EVENT_PATH_SYSTEM_BLOCK:
        OnSystemBlock(static_cast<int>(pRecord->other1.value));
        return;
    default:
        return;
    }
    PdMultiDocTemplate* pTemplate = App()->GetEditorTemplate(slot);
    if (!pTemplate || !pTemplate->HasEditor())
    {
        ShowEditorNotAvailable(slot);
        return;
    }
    if (!App()->GetEditorDocument(slot))
        App()->OpenEditorWindow(slot);
    auto* doc = dynamic_cast<PdDocument*>(App()->GetEditorDocument(slot));
    if (!doc)
        return;
    ActivateEditor(slot + 1, 0);
    doc->SelectObject(target, static_cast<int>(lValue));
}

void CMainFrame::RefreshFindDialog()
{
    if (m_pFind && m_pFind->GetWidget() && m_pFind->GetWidget()->isVisible())
        m_pFind->PostMessage(WM_PD_FIND_RELAYOUT, 0, 0);
}

CString CMainFrame::GetWebLinkAddress(const CString& name, DWORD dwLanguageId)
{
    CString address = kDefaultWebAddress;
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        if (CRegDeclKey* links = machine->m_Product.m_Version.GetChildKey("Links"))
            links->ReadStringValue(name, address, kDefaultWebAddress);
    address.Trim();
    // Only pages of the web are opened from here: no local programs, no other schemes.
    const QUrl url(QString::fromLocal8Bit(address.GetString()), QUrl::StrictMode);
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
    address.Replace("/en/", folder);
    return address;
}

void CMainFrame::OpenWebLink(const CString& name)
{
    DWORD language = 1033;
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        language = static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue());
    const CString address = GetWebLinkAddress(name, language);
    if (address.IsEmpty())
    {
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(IDS_PD_LINK_REFUSED));
        return;
    }
    if (!OpenAddress(address))
        PdReportError(IDS_PD_GENERAL, static_cast<LONG>(IDS_PD_LINK_FAILED));
}

BOOL CMainFrame::OpenAddress(const CString& address)
{
    // The desktop's browser gets the address as one argument; nothing goes through a shell.
    const WebOpener& opener = InstalledWebOpener();
    return opener ? opener(address) : QDesktopServices::openUrl(QUrl(QString::fromLocal8Bit(address.GetString())));
}

void CMainFrame::SetWebOpener(WebOpener opener)
{
    InstalledWebOpener() = std::move(opener);
}

void CMainFrame::OnProgramEditInRun()
{
    RouteCommand(ID_PD_DEBUG_RUN_MODE_EDIT);
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The frame always carries the add-to-title style: the title names the project, never
    // an editor's document.
    if (bAddToTitle)
        UpdateTitle();
}

void CMainFrame::BindWindowCommands()
{
    // The texts of the Help menu's links: menu text and status prompt.
    const std::tuple<UINT, UINT, UINT> texts[] = {{33194, 19405, 0},     {ID_PD_HELP_WHATS_NEW, 19410, 19415},
                                                  {33177, 19406, 19411}, {33178, 19407, 19412},
                                                  {33179, 19408, 19413}, {33180, 19409, 19414}};
    for (auto [id, menu, prompt] : texts)
    {
        m_texts[0].emplace(id, menu);
        if (prompt)
            m_texts[1].emplace(id, prompt);
    }
    // The program editor's languages.
    const std::pair<UINT, int> languages[] = {{ID_PD_VIEW_STL, 6}, {ID_PD_VIEW_LADDER, 2}, {ID_PD_VIEW_FBD, 1}};
    for (auto [id, language] : languages)
        BindShellCommand(id,
                         [this, view = language]
                         {
                             CWaitCursor wait;
                             CommitEditorEdits();
                             ActivateEditor(1, view);
                         });
    // The window list of the Window menu.
    OnCommandRange(kFirstWindowCommand, kLastWindowCommand,
                   [this](UINT nID) { RunCommand([this, nID] { ActivateWindowByCommand(nID); }); });
    OnUpdateCommandUIRange(kFirstWindowCommand, kLastWindowCommand,
                           [this](CCmdUI* pCmdUI)
                           {
                               pCmdUI->Enable(TRUE);
                               if (pCmdUI->m_nID == kFirstWindowCommand)
                                   pCmdUI->SetCheck(GetMdiArea() && GetMdiArea()->activeSubWindow() ? 1 : 0);
                           });
    // The recent-file entries: a blank one stays disabled, and out of sight, while the list is
    // empty.
    OnUpdateCommandUIRange(ID_PD_FILE_MRU_FIRST, ID_PD_FILE_MRU_LAST,
                           [this](CCmdUI* pCmdUI)
                           {
                               const bool any = App() && App()->GetRecentFiles().GetCount() > 0;
                               pCmdUI->Enable(any);
                               if (pCmdUI->m_nID != ID_PD_FILE_MRU_FIRST || !m_pRecentMenu)
                                   return;
                               for (QAction* action : m_pRecentMenu->actions())
                                   if (action->property("zelCmd").toUInt() == ID_PD_FILE_MRU_FIRST)
                                       action->setVisible(any);
                           });
    for (auto [id, name] : kWebLinks)
        BindShellCommand(id, [this, link = name] { OpenWebLink(link); });
    BindShellCommand(ID_PD_HELP_WHATS_NEW,
                     [this]
                     {
                         if (m_pTree)
                             m_pTree->OpenWhatsNew();
                     });
    // Import and export of the object selected in the project tree.
    BindShellCommand(ID_PD_TREE_IMPORT,
                     [this]
                     {
                         Pd_ID id;
                         if (m_pTree && m_pTree->GetSelectedObjectId(id) && PdCanImport(id))
                             ImportObject(id.type);
                     });
    BindShellCommand(ID_PD_TREE_EXPORT,
                     [this]
                     {
                         Pd_ID id;
                         if (m_pTree && m_pTree->GetSelectedObjectId(id) && PdCanExport(id))
                             ExportObject(id);
                     });
    for (UINT id : {ID_PD_TREE_IMPORT, ID_PD_TREE_EXPORT})
        OnUpdateCommandUI(id,
                          [this](CCmdUI* pCmdUI)
                          {
                              Pd_ID object;
                              const BOOL selected = m_pTree && m_pTree->GetSelectedObjectId(object);
                              pCmdUI->Enable(selected && (pCmdUI->m_nID == ID_PD_TREE_IMPORT ? PdCanImport(object)
                                                                                             : PdCanExport(object)));
                          });
    // An editor frame asks for another editor to come up (wParam: its editor kind 1-5, or 0;
    // lParam: the program editor's language). The program editor asks for a language of its
    // own with kind 0.
    OnMessage(WM_PD_ACTIVATE_EDITOR,
              [this](WPARAM wParam, LPARAM lParam) -> LRESULT
              {
                  int kind = static_cast<int>(wParam);
                  if (kind == 0 && lParam != 0)
                      kind = 1;
                  // A language that cannot be switched to is the user's to read, as from the menu.
                  RunCommand([this, kind, lParam] { ActivateEditor(kind, static_cast<int>(lParam)); });
                  return 1;
              });
    OnMessage(WM_PD_FIND_TARGET_CHANGED,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  RefreshFindDialog();
                  return 1;
              });
}

void CMainFrame::FollowEditorWindows()
{
    if (QMdiArea* area = GetMdiArea())
        new EditorAreaFollower(area);
}
