// The navigation bar with its View and Tools groups, the group selector and the icon lists.
#include <Plindora/navigation/PdGroupBar.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintOptions.h>
#include <Regbroker/Regbroker.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelIcons.h>

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdlib>

namespace
{

CRegDeclKey* NavigationBarKey()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? &user->m_Product.m_NavigationBar : nullptr;
}

int ReadNavigationValue(LPCSTR name, int nDefault)
{
    CRegDeclKey* key = NavigationBarKey();
    return key ? key->ReadIntValue(name, nDefault) : nDefault;
}

void WriteNavigationValue(LPCSTR name, int nValue)
{
    if (CRegDeclKey* key = NavigationBarKey())
        key->WriteIntValue(name, nValue);
}

// One item of a group: its text, the command whose icon it shows and what it does.
struct PdGroupItem
{
    UINT nTextId;
    UINT nIconCommand;
    int nEditorKind; // 1-5: message 0x8040 with this editor; 0: command nCommand
    UINT nCommand;
};

constexpr PdGroupItem kViewItems[] = {
    {4801, ID_PD_VIEW_PROGRAM_EDITOR, 1, 0},
    {4802, ID_PD_VIEW_SYMBOL_TABLE, 4, 0},
    {4805, ID_PD_VIEW_STATUS_CHART, 3, 0},
    {4806, ID_PD_VIEW_DATA_BLOCK, 2, 0},
    {4810, ID_PD_VIEW_SYSTEM_BLOCK, 0, 33158},
    {4809, ID_PD_VIEW_CROSS_REFERENCE, 5, 0},
    {4811, 33159, 0, 33159},
    {4823, 33374, 0, 33374},
};

constexpr PdGroupItem kToolsItems[] = {
    {4812, 33143, 0, 33143}, {4813, 33144, 0, 33144}, {4817, 33357, 0, 33357}, {4818, 33358, 0, 33358},
    {4819, 33359, 0, 33359}, {4820, 40002, 0, 40002}, {4821, 40144, 0, 40144}, {4822, 40159, 0, 40159},
    {4824, 40184, 0, 40184}, {4825, 40185, 0, 40185}, {4826, 40188, 0, 40188},
};

// The print group: text, the command whose icon it shows and the component that print
// preview shows for it.
struct PdPrintGroupItem
{
    UINT nTextId;
    UINT nIconCommand;
    int nComponent;
};

constexpr PdPrintGroupItem kPrintItems[] = {
    {4801, ID_PD_VIEW_PROGRAM_EDITOR, 0},     {4802, ID_PD_VIEW_SYMBOL_TABLE, 3},
    {4805, ID_PD_VIEW_STATUS_CHART, 2},       {4806, ID_PD_VIEW_DATA_BLOCK, 1},
    {4827, 33143, PD_PREVIEW_CONFIGURATIONS}, {4810, ID_PD_VIEW_SYSTEM_BLOCK, PD_PREVIEW_SYSTEM_BLOCK},
    {4809, ID_PD_VIEW_CROSS_REFERENCE, 4},
};

// Whether the print selection includes a component of the print group.
bool PrintSelectionIncludes(PdPrintOptions& options, int nComponent, bool bHasConfigurations)
{
    if (options.m_bPrintAll)
        return nComponent != PD_PREVIEW_CONFIGURATIONS || bHasConfigurations;
    switch (nComponent)
    {
    case 0:
        return !options.m_Ids[0].empty();
    case 1:
        return !options.m_Ids[3].empty();
    case 2:
        return !options.m_Ids[2].empty();
    case 3:
        return !options.m_Ids[1].empty();
    case 4:
        return options.CrossReference() || options.ByteUsage() || options.BitUsage() || options.EdgeUsage();
    case PD_PREVIEW_SYSTEM_BLOCK:
        return options.SystemBlock() != 0;
    default:
        return !options.m_Ids[4].empty();
    }
}

// The list's click notification.
constexpr int kClickCode = -2;

} // namespace

// --- PdShortcutListCtrl

PdShortcutListCtrl::PdShortcutListCtrl(int nCtrlId, QWidget* pParent) : QListWidget(pParent), m_nCtrlId(nCtrlId)
{
    setObjectName(QStringLiteral("shortcutList%1").arg(nCtrlId));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    if (CFont* font = PdFont::GetFont(52))
        setFont(font->GetQFont());
    QPalette palette = this->palette();
    const QColor base = ZelQColor(PdColor::GetColorValue(241));
    QColor text = ZelQColor(PdColor::GetColorValue(245));
    // The captions follow the desktop's colours; where those leave them unreadable on the bar
    // (a dark desktop gives both dark), they are drawn in white or black, whichever stands out.
    if (std::abs(text.lightness() - base.lightness()) < 64)
        text = base.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    setPalette(palette);
    ApplyIconMode(IsLargeIcons());
}

CString PdShortcutListCtrl::ValueName() const
{
    CString name;
    name.Format("LargeIcons%d", m_nCtrlId - (kFirstId - 1));
    return name;
}

BOOL PdShortcutListCtrl::IsLargeIcons() const
{
    return ReadNavigationValue(ValueName().GetString(), 1) != 0;
}

void PdShortcutListCtrl::SetLargeIcons(BOOL bLarge)
{
    WriteNavigationValue(ValueName().GetString(), bLarge ? 1 : 0);
    ApplyIconMode(bLarge);
}

void PdShortcutListCtrl::UpdateIconMode()
{
    ApplyIconMode(IsLargeIcons());
}

void PdShortcutListCtrl::ApplyIconMode(BOOL bLarge)
{
    // Large icons stand above their labels, one to a row; small ones beside them, each row a
    // few pixels higher than the text.
    setViewMode(bLarge ? QListView::IconMode : QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setIconSize(bLarge ? QSize(32, 32) : QSize(16, 16));
    setSpacing(bLarge ? 4 : 0);
    const int rowHeight = bLarge ? -1 : fontMetrics().height() + 5;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(rowHeight < 0 ? QSize() : QSize(-1, std::max(rowHeight, 21)));
    m_bLarge = bLarge;
    UpdateGrid();
}

void PdShortcutListCtrl::UpdateGrid()
{
    // Large icons sit in the middle of the list's width.
    setGridSize(m_bLarge ? QSize(std::max(72, viewport()->width() - 2), 64) : QSize());
}

void PdShortcutListCtrl::resizeEvent(QResizeEvent* pEvent)
{
    QListWidget::resizeEvent(pEvent);
    UpdateGrid();
}

QMenu* PdShortcutListCtrl::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    const BOOL large = IsLargeIcons();
    for (auto [id, text] :
         {std::pair{ID_LARGE_ICONS, 4814u}, std::pair{ID_SMALL_ICONS, 4815u}, std::pair{ID_HIDE, 4816u}})
    {
        if (id == ID_HIDE && !m_bCanHide)
            continue;
        QAction* action = menu->addAction(ZelQString(PdLoadText(text)));
        action->setData(id);
        if (id != ID_HIDE)
        {
            action->setCheckable(true);
            action->setChecked((id == ID_LARGE_ICONS) == (large != 0));
        }
        const UINT command = id;
        QObject::connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return menu;
}

void PdShortcutListCtrl::OnCommand(UINT nID)
{
    if (nID == ID_LARGE_ICONS)
        SetLargeIcons(TRUE);
    else if (nID == ID_SMALL_ICONS)
        SetLargeIcons(FALSE);
    else if (nID == ID_HIDE && onHide)
        onHide();
}

void PdShortcutListCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bLButtonDown = 1;
    QListWidget::mousePressEvent(pEvent);
}

void PdShortcutListCtrl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        QListWidget::mouseReleaseEvent(pEvent);
        return;
    }
    if (!m_bLButtonDown)
        return;
    m_bLButtonDown = 0;
    QListWidget::mouseReleaseEvent(pEvent);
    QListWidgetItem* hit = itemAt(pEvent->position().toPoint());
    if (hit && (hit->flags() & Qt::ItemIsEnabled) && onItemClicked)
        onItemClicked(row(hit));
}

void PdShortcutListCtrl::contextMenuEvent(QContextMenuEvent* pEvent)
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(pEvent->globalPos());
}

// --- PdShortcutBar

PdShortcutBar::PdShortcutBar(QWidget* pParent) : QToolBox(pParent)
{
    setObjectName(QStringLiteral("shortcutBar"));
    // A group the user opens by its button is remembered like one selected by the program.
    QObject::connect(this, &QToolBox::currentChanged, this,
                     [](int index)
                     {
                         if (index >= 0)
                             WriteNavigationValue("CurrentTab", index);
                     });
}

PdShortcutListCtrl* PdShortcutBar::AddGroup(const CString& text)
{
    auto* list = new PdShortcutListCtrl(PdShortcutListCtrl::kFirstId + GetGroupCount(), this);
    m_lists.push_back(list);
    addItem(list, ZelQString(text));
    // The tool box shows the list in a scroll area of its own: that area goes down to about a
    // row of items, so that the main window fits a small screen (1024x768 at twice the scale).
    if (auto* area = qobject_cast<QScrollArea*>(list->parentWidget() ? list->parentWidget()->parentWidget() : nullptr))
        area->setMinimumHeight(24);
    return list;
}

void PdShortcutBar::SelectGroup(int nIndex)
{
    WriteNavigationValue("CurrentTab", nIndex);
    if (nIndex >= 0 && nIndex < count())
        setCurrentIndex(nIndex);
}

PdShortcutListCtrl* PdShortcutBar::GetGroupList(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetGroupCount() ? m_lists[static_cast<size_t>(nIndex)] : nullptr;
}

// --- PdGroupBar

PdGroupBar::PdGroupBar(CMainFrame* pFrame) : m_pFrame(pFrame) {}

PdGroupBar::PdGroupBar(CMainFrame* pFrame, PdPreviewView* pPreview) : m_pFrame(pFrame), m_pPreview(pPreview) {}

PdGroupBar::~PdGroupBar() = default;

int PdGroupBar::OnCreate()
{
    if (!m_pFrame || !m_pFrame->GetMainWindow())
        return -1;
    // Read before the groups exist: adding the first group selects it.
    const int stored = ReadNavigationValue("CurrentTab", 0);
    m_pShortcutBar = new PdShortcutBar(nullptr);
    m_pShortcutBar->setContentsMargins(2, 2, 2, 3);
    BuildViewGroup();
    BuildToolsGroup();
    m_pShortcutBar->SelectGroup(stored >= 0 && stored < m_pShortcutBar->GetGroupCount() ? stored : 0);
    ApplyAppearance();
    // The dock is titled with the name the View menu gives the bar.
    m_pDock = m_pFrame->AddDockingBar(kBarId, PdLoadText(13289), m_pShortcutBar, Qt::LeftDockWidgetArea);
    m_pDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_pDock->hide();
    return 0;
}

int PdGroupBar::CreateInPreview(QWidget* pHost)
{
    if (!m_pFrame || !m_pPreview || !pHost)
        return -1;
    // The bar takes the place of what the preview's window listed.
    for (QWidget* child : pHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->hide();
    m_pShortcutBar = new PdShortcutBar(pHost);
    m_pShortcutBar->setContentsMargins(2, 2, 2, 3);
    m_pShortcutBar->setAccessibleName(QStringLiteral("List Bar"));
    ZelSetCtrlId(m_pShortcutBar, static_cast<int>(kPreviewBarId));
    if (auto* layout = qobject_cast<QVBoxLayout*>(pHost->layout()))
        layout->addWidget(m_pShortcutBar);
    else
        (new QVBoxLayout(pHost))->addWidget(m_pShortcutBar);
    BuildPrintGroup();
    ApplyAppearance();
    m_pShortcutBar->show();
    return 0;
}

void PdGroupBar::ApplyAppearance()
{
    QPalette palette = m_pShortcutBar->palette();
    palette.setColor(QPalette::Window, ZelQColor(PdColor::GetColorValue(270)));
    m_pShortcutBar->setPalette(palette);
    m_pShortcutBar->setAutoFillBackground(true);
    if (CFont* font = PdFont::GetFont(51))
        m_pShortcutBar->setFont(font->GetQFont());
    // The lists keep their own font (entry 52), set when they were made.
    for (int i = 0; i < m_pShortcutBar->GetGroupCount(); ++i)
        if (CFont* font = PdFont::GetFont(52))
            m_pShortcutBar->GetGroupList(i)->setFont(font->GetQFont());
    m_pShortcutBar->update();
}

namespace
{

// A command the program does not carry out is shown greyed, with the reason.
void MarkGroupItem(QListWidgetItem* item, const CString& whyNot)
{
    if (whyNot.IsEmpty())
        item->setFlags(item->flags() | Qt::ItemIsEnabled);
    else
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    item->setToolTip(ZelQString(whyNot));
}

void AddGroupItem(PdShortcutListCtrl* list, const CString& text, const QIcon& icon, const CString& whyNot)
{
    auto* item = new QListWidgetItem(icon.isNull() ? ZelDrawnIcon("app") : icon, ZelQString(text), list);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (!whyNot.IsEmpty())
        MarkGroupItem(item, whyNot);
}

} // namespace

void PdGroupBar::BuildViewGroup()
{
    PdShortcutListCtrl* list = m_pShortcutBar->AddGroup(PdLoadText(4799));
    for (const PdGroupItem& entry : kViewItems)
    {
        const BOOL built = entry.nEditorKind != 0 || m_pFrame->IsCommandBuilt(entry.nCommand);
        AddGroupItem(list, PdLoadText(entry.nTextId), m_pFrame->GetCommandIcon(entry.nIconCommand),
                     built ? CString() : PdLoadText(IDS_PD_NOT_BUILT));
    }
    list->onItemClicked = [this, list](int item) { OnNotify(list->GetCtrlId(), kClickCode, item); };
    list->onHide = [this] { m_pFrame->RouteCommand(ID_PD_VIEW_NAVIGATION_HIDE); };
    list->UpdateIconMode();
}

void PdGroupBar::MarkBuiltItems()
{
    if (m_pShortcutBar == nullptr || m_pPreview != nullptr || m_pShortcutBar->GetGroupCount() < 2)
        return;
    auto mark = [this](PdShortcutListCtrl* list, const auto& entries, auto built)
    {
        int row = 0;
        for (const PdGroupItem& entry : entries)
        {
            if (QListWidgetItem* item = list != nullptr ? list->item(row++) : nullptr)
                MarkGroupItem(item, built(entry) ? CString() : PdLoadText(IDS_PD_NOT_BUILT));
        }
    };
    mark(m_pShortcutBar->GetGroupList(0), kViewItems,
         [this](const PdGroupItem& entry)
         { return entry.nEditorKind != 0 || m_pFrame->IsCommandBuilt(entry.nCommand); });
    mark(m_pShortcutBar->GetGroupList(1), kToolsItems,
         [this](const PdGroupItem& entry) { return m_pFrame->IsCommandBuilt(entry.nCommand) != FALSE; });
}

void PdGroupBar::BuildToolsGroup()
{
    PdShortcutListCtrl* list = m_pShortcutBar->AddGroup(PdLoadText(4800));
    for (const PdGroupItem& entry : kToolsItems)
        AddGroupItem(list, PdLoadText(entry.nTextId), m_pFrame->GetCommandIcon(entry.nIconCommand),
                     m_pFrame->IsCommandBuilt(entry.nCommand) ? CString() : PdLoadText(IDS_PD_NOT_BUILT));
    // The component applications installed with the program follow, in the application's order.
    m_componentNames.clear();
    if (const PdPlindoraApp* app = PdGetApp())
        for (int i = 0; i < app->GetComponentApplicationCount(); ++i)
            m_componentNames.push_back(app->GetComponentApplication(i)->m_strDisplayName);
    for (const CString& name : m_componentNames)
        AddGroupItem(list, name, ZelDrawnIcon("app"), CString());
    list->onItemClicked = [this, list](int item) { OnNotify(list->GetCtrlId(), kClickCode, item); };
    list->onHide = [this] { m_pFrame->RouteCommand(ID_PD_VIEW_NAVIGATION_HIDE); };
    list->UpdateIconMode();
}

void PdGroupBar::BuildPrintGroup()
{
    PdShortcutListCtrl* list = nullptr;
    {
        // Adding a group makes it the open one; the print group is selected only with items.
        const QSignalBlocker quiet(m_pShortcutBar);
        list = m_pShortcutBar->AddGroup(PdLoadText(4799));
    }
    list->SetCanHide(FALSE);
    PdPrintOptions* options = PdGetAppPrintOptions();
    const bool configurations = PdGetPrintHost().GetObjectCount(7014) > 0;
    for (const PdPrintGroupItem& entry : kPrintItems)
    {
        if (!options || !PrintSelectionIncludes(*options, entry.nComponent, configurations))
            continue;
        AddGroupItem(list, PdLoadText(entry.nTextId), m_pFrame->GetCommandIcon(entry.nIconCommand), CString());
        list->item(list->count() - 1)->setData(Qt::UserRole, entry.nComponent);
    }
    list->onItemClicked = [this, list](int item) { OnNotify(list->GetCtrlId(), kClickCode, item); };
    list->UpdateIconMode();
    if (list->count() > 0)
        m_pShortcutBar->SelectGroup(0);
}

BOOL PdGroupBar::IsVisible() const
{
    return m_pDock && !m_pDock->isHidden();
}

void PdGroupBar::Show(BOOL bShow)
{
    if (m_pDock)
        m_pDock->setVisible(bShow);
}

void PdGroupBar::OnItemClicked(int nGroup, int nItem)
{
    if (!m_pFrame || nItem < 0)
        return;
    if (m_pPreview)
    {
        PdShortcutListCtrl* list = m_pShortcutBar ? m_pShortcutBar->GetGroupList(0) : nullptr;
        if (nGroup == 0 && list && nItem < list->count())
            m_pPreview->ShowComponent(list->item(nItem)->data(Qt::UserRole).toInt());
        return;
    }
    if (nGroup == 0)
        ClickViewItem(nItem);
    else if (nGroup == 1)
        ClickToolsItem(nItem);
}

BOOL PdGroupBar::OnNotify(int nCtrlId, int nCode, int nItem)
{
    if (nCode != kClickCode || nCtrlId < PdShortcutListCtrl::kFirstId || nCtrlId > 60415 || nItem < 0 ||
        !m_pShortcutBar)
        return FALSE;
    // The item belongs to the group that is open.
    OnItemClicked(m_pShortcutBar->currentIndex(), nItem);
    return TRUE;
}

void PdGroupBar::SendCommand(UINT nID)
{
    if (!m_pFrame->IsCommandBuilt(nID))
    {
        AfxMessageBox(PdLoadText(IDS_PD_NOT_BUILT), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
        return;
    }
    m_pFrame->SendMessage(WM_COMMAND, nID, 0);
}

void PdGroupBar::ClickViewItem(int nItem)
{
    if (nItem >= static_cast<int>(std::size(kViewItems)))
        return;
    const PdGroupItem& entry = kViewItems[nItem];
    if (entry.nEditorKind != 0)
    {
        m_pFrame->SendMessage(WM_PD_ACTIVATE_EDITOR, static_cast<WPARAM>(entry.nEditorKind), 0);
        return;
    }
    // Communications and the Dv/PC interface wait for status monitoring and edit in RUN.
    if (nItem >= 6 && (PdIsAnyStatusOn() || PdInRunModeEdit()))
        return;
    SendCommand(entry.nCommand);
}

void PdGroupBar::ClickToolsItem(int nItem)
{
    const int wizards = static_cast<int>(std::size(kToolsItems));
    if (nItem >= wizards)
    {
        const size_t component = static_cast<size_t>(nItem - wizards);
        if (component < m_componentNames.size())
            m_pFrame->SendMessage(WM_PD_START_COMPONENT, 0, reinterpret_cast<LPARAM>(&m_componentNames[component]));
        return;
    }
    // The control panels (items 3 and 10) work while status is on; nothing works in edit in RUN.
    const bool panel = nItem == 3 || nItem == 10;
    if (PdInRunModeEdit() || (!panel && PdIsAnyStatusOn()))
        return;
    SendCommand(kToolsItems[nItem].nCommand);
}
