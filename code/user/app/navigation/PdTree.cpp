// The tree bar: layout, context menu and the commands on the selected tree item.
#include <Plindora/navigation/PdTree.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <ui/drawing/CGdiObject.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Execgate/ExecTree.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTreeWidget>

namespace
{

BOOL InIdRange(Pd_IDType type, Pd_IDType first, Pd_IDType last)
{
    return type >= first && type <= last;
}

} // namespace

PdTree::PdTree(CMainFrame* pFrame) : m_pFrame(pFrame), m_pCtrl(std::make_unique<PdTreeCtrl>(pFrame))
{
    BindCommands();
}

PdTree::~PdTree() = default;

void PdTree::InitTree()
{
    QTreeWidget* tree = m_pCtrl->GetTreeWidget();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree,
                     [this, tree](const QPoint& point) { ShowContextMenu(tree->viewport()->mapToGlobal(point)); });
    m_pDock = m_pFrame->AddDockingBar(ID_PD_TREE_BAR, PdLoadText(19397), tree, Qt::LeftDockWidgetArea);
    m_pDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_pDock->hide();
    ApplyAppearance();
}

void PdTree::ApplyAppearance()
{
    QTreeWidget* widget = m_pCtrl->GetTreeWidget();
    if (!widget)
        return;
    if (CFont* font = PdFont::GetFont(49))
        widget->setFont(font->GetQFont());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, ZelQColor(PdColor::GetColorValue(215)));
    palette.setColor(QPalette::Base, ZelQColor(PdColor::GetColorValue(211)));
    widget->setPalette(palette);
    widget->viewport()->update();
}

BOOL PdTree::IsVisible() const
{
    return m_pDock && !m_pDock->isHidden();
}

void PdTree::Show(BOOL bShow)
{
    if (m_pDock)
        m_pDock->setVisible(bShow);
}

BOOL PdTree::HasFocus() const
{
    QTreeWidget* tree = m_pCtrl->GetTreeWidget();
    return tree && (tree->hasFocus() || tree->isAncestorOf(QApplication::focusWidget()));
}

BOOL PdTree::GetSelectedObjectId(Pd_ID& id) const
{
    id = m_pCtrl->GetSelectedId();
    return PdIsObjectKind(id.type);
}

BOOL PdTree::GetSelectedLibraryGuid(GUID& guid) const
{
    const unsigned long node = m_pCtrl->GetSelectedNode();
    if (!node)
        return FALSE;
    const int type = m_pCtrl->GetNodeType(node);
    if (type != 112 && type != 113)
        return FALSE;
    return TREE_GetGUID(node, guid) == 0;
}

void PdTree::Dispatch(UINT nID)
{
    // Options, Import, Export and Print Preview of the tree's own menus act on the selected
    // node; the same commands from the frame's menus keep the frame's rules.
    switch (nID)
    {
    case ID_PD_TOOLS_OPTIONS:
        m_pCtrl->ShowOptions();
        return;
    case 33127:
        m_pCtrl->ImportSelected();
        return;
    case 33128:
        m_pCtrl->ExportSelected();
        return;
    default:
        break;
    }
    if (!OnCmdMsg(nID, nullptr))
        m_pFrame->RouteCommand(nID);
}

QMenu* PdTree::BuildContextMenu()
{
    const unsigned long node = m_pCtrl->GetSelectedNode();
    const int type = node ? m_pCtrl->GetNodeType(node) : 0;
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("treeContextMenu"));
    for (UINT id : PdTreeCtrl::GetMenuCommands(type))
    {
        if (id == 0)
        {
            menu->addSeparator();
            continue;
        }
        CString text;
        m_pFrame->GetCommandText(id, 0, text);
        QAction* action = menu->addAction(ZelQString(text));
        action->setProperty("zelCmd", id);
        CCmdUI cmdUI(id);
        if (!OnCmdMsg(id, &cmdUI))
            ZelUpdateCommand(m_pFrame, &cmdUI);
        ZelApplyCmdUI(cmdUI, action);
        QObject::connect(action, &QAction::triggered, menu, [this, id] { Dispatch(id); });
    }
    return menu;
}

void PdTree::ShowContextMenu(const QPoint& screenPoint)
{
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    menu->exec(screenPoint);
}

void PdTree::BindCommands()
{
    PdTreeCtrl* c = m_pCtrl.get();
    auto monitoring = [] { return PdIsAnyStatusOn() || PdInRunModeEdit(); };
    OnCommand(ID_PD_TREE_OPEN, [c] { c->OpenSelected(); });
    OnUpdateCommandUI(ID_PD_TREE_OPEN,
                      [c, monitoring](CCmdUI* ui)
                      {
                          const Pd_ID id = c->GetSelectedId();
                          const int type = c->GetNodeType(c->GetSelectedNode());
                          const BOOL restricted = InIdRange(id.type, 7000, 7014) || type == 49 || type == 50;
                          ui->Enable(!(restricted && monitoring()));
                      });
    OnCommand(ID_PD_TREE_RENAME, [c] { c->EditSelectedLabel(); });
    OnUpdateCommandUI(ID_PD_TREE_RENAME, [c](CCmdUI* ui) { ui->Enable(c->CanRename()); });
    for (UINT id : {ID_PD_TREE_DELETE, ID_PD_TREE_DELETE_INSTRUCTION})
    {
        OnCommand(id, [c] { c->DeleteSelected(); });
        OnUpdateCommandUI(id, [c](CCmdUI* ui) { ui->Enable(c->CanDelete()); });
    }
    OnCommand(ID_PD_EDIT_CUT, [c] { c->Cut(); });
    OnUpdateCommandUI(ID_PD_EDIT_CUT, [c](CCmdUI* ui) { ui->Enable(c->CanCut()); });
    OnCommand(ID_PD_EDIT_COPY, [c] { c->Copy(); });
    OnUpdateCommandUI(ID_PD_EDIT_COPY, [c](CCmdUI* ui) { ui->Enable(c->CanCopy()); });
    OnCommand(ID_PD_EDIT_PASTE, [c] { c->Paste(); });
    OnUpdateCommandUI(ID_PD_EDIT_PASTE, [c](CCmdUI* ui) { ui->Enable(c->CanPaste()); });
    OnCommand(ID_PD_TREE_ADD_FAVORITE,
              [c]
              {
                  c->SetFavoriteCandidate();
                  if (c->CanAddCandidate())
                      c->AddCandidateToFavorites();
              });
    OnUpdateCommandUI(ID_PD_TREE_ADD_FAVORITE,
                      [c](CCmdUI* ui)
                      {
                          c->SetFavoriteCandidate();
                          ui->Enable(c->CanAddCandidate());
                      });
    OnCommand(ID_PD_TREE_HIDE, [this] { Show(FALSE); });
    OnCommand(ID_PD_TREE_DETAILS,
              [c]
              {
                  PdTreeCtrl::WriteOption("TreeDetails", PdTreeCtrl::ReadOption("TreeDetails", 1) ? 0 : 1);
                  c->GetTreeWidget()->viewport()->update();
              });
    OnUpdateCommandUI(ID_PD_TREE_DETAILS,
                      [](CCmdUI* ui) { ui->SetCheck(PdTreeCtrl::ReadOption("TreeDetails", 1) ? 1 : 0); });
    OnCommand(ID_PD_TREE_ONE_FOLDER,
              [c]
              {
                  const int on = PdTreeCtrl::ReadOption("CollapseTree", 1) ? 0 : 1;
                  PdTreeCtrl::WriteOption("CollapseTree", on);
                  if (on)
                      c->Rebuild();
              });
    OnUpdateCommandUI(ID_PD_TREE_ONE_FOLDER,
                      [](CCmdUI* ui) { ui->SetCheck(PdTreeCtrl::ReadOption("CollapseTree", 1) ? 1 : 0); });
    OnCommand(ID_PD_TREE_SINGLE_CLICK,
              [] { PdTreeCtrl::WriteOption("TreeSingleClick", PdTreeCtrl::ReadOption("TreeSingleClick", 0) ? 0 : 1); });
    OnUpdateCommandUI(ID_PD_TREE_SINGLE_CLICK,
                      [](CCmdUI* ui) { ui->SetCheck(PdTreeCtrl::ReadOption("TreeSingleClick", 0) ? 1 : 0); });
    OnCommand(33381, [c] { c->CopyTreeText(); });
    OnCommand(33382, [c] { c->CopyInstructionTips(); });
    OnCommand(ID_PD_PLC_COMPILE, [c] { c->CompileSelected(); });
    OnUpdateCommandUI(ID_PD_PLC_COMPILE,
                      [](CCmdUI* ui) { ui->Enable(!PdIsProgramStatusOn() && !PdIsChartStatusOn()); });
    for (UINT id : {ID_PD_PROPERTIES_POU, ID_PD_PROPERTIES_DATA_BLOCK})
        OnUpdateCommandUI(
            id, [this, c](CCmdUI* ui)
            { ui->Enable(PdCanShowProperties(c->GetSelectedId()) && m_pFrame->IsCommandBuilt(ui->m_nID)); });
    for (UINT id : {ID_PD_DELETE_SUBROUTINE, ID_PD_DELETE_SYMBOL_TABLE, ID_PD_DELETE_CHART, ID_PD_DELETE_DATA_BLOCK})
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
    // File > Print Preview while the tree has the focus previews the selected node's kind.
    OnCommand(ID_PD_PRINT_PREVIEW, [c] { c->PrintPreviewSelected(); });
    OnCommand(ID_PD_TREE_NEW_CONFIGURATION, [c] { c->NewConfiguration(); });
    OnUpdateCommandUI(ID_PD_TREE_NEW_CONFIGURATION, [monitoring](CCmdUI* ui) { ui->Enable(!monitoring()); });
}
