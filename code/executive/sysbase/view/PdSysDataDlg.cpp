// PdSysDataDlg: the system data view dialog.
#include "SysDataView/PdSysDataDlg.h"

#include "PdSysDataDump.h"

#include <Sysbase/data/PdStatusChartMap.h>

#include <Sysbase/project/PdProjectList.h>

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{

struct ButtonDef
{
    PdSysDataControl id;
    const char* text;
    int row;
    int column;
};

// Row and column count inside the button area; the constructor adds 1 to the row because the tree
// fills grid row 0. "Find First Error" at row 1, column 2 thus lands in grid cell (2, 2). Column 5
// of the first button row stays free for OK.
const ButtonDef kButtons[] = {
    {IDC_SYSDATA_VIEW_POU, "View POU", 0, 0},
    {IDC_SYSDATA_VIEW_NETWORK, "View Network", 0, 1},
    {IDC_SYSDATA_VIEW_INSTRUCTION, "View Instruction", 0, 2},
    {IDC_SYSDATA_EXPAND_ALL, "Expand All", 0, 3},
    {IDC_SYSDATA_COLLAPSE_ALL, "Collapse All", 0, 4},
    {IDC_SYSDATA_FIND_FIRST_ERROR, "Find First Error", 1, 2},
    {IDC_SYSDATA_FIND_NEXT_ERROR, "Find NEXT Error", 1, 3},
    {IDC_SYSDATA_STATUS_CLIENTS, "Status Clients", 1, 4},
};

void SetExpandedDeep(QTreeWidgetItem* pItem, bool expand)
{
    pItem->setExpanded(expand);
    for (int i = 0; i < pItem->childCount(); ++i)
        SetExpandedDeep(pItem->child(i), expand);
}

} // namespace

PdSysDataDlg::PdSysDataDlg(LANGUAGE language, LONG initialView, const Pd_ID& unitId, WORD networkIndex, QWidget* parent)
    : QDialog(parent), m_nLanguage(language), m_nInitialView(initialView), m_UnitId(unitId),
      m_nNetworkIndex(networkIndex)
{
    setWindowTitle(QStringLiteral("System Data View"));
    auto* pLayout = new QGridLayout(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(IDC_SYSDATA_TREE));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    pLayout->addWidget(m_pTree, 0, 0, 1, 6);

    using Handler = void (PdSysDataDlg::*)();
    // Maps a control id to the member function its button calls. The default branch serves
    // IDC_SYSDATA_STATUS_CLIENTS, the one id in kButtons without its own case, so a new button
    // needs a case here or it opens the status clients view.
    const auto handlerOf = [](PdSysDataControl id) -> Handler
    {
        switch (id)
        {
        case IDC_SYSDATA_VIEW_POU:
            return &PdSysDataDlg::OnViewPou;
        case IDC_SYSDATA_VIEW_NETWORK:
            return &PdSysDataDlg::OnViewNetwork;
        case IDC_SYSDATA_VIEW_INSTRUCTION:
            return &PdSysDataDlg::OnViewInstruction;
        case IDC_SYSDATA_EXPAND_ALL:
            return &PdSysDataDlg::OnExpandAll;
        case IDC_SYSDATA_COLLAPSE_ALL:
            return &PdSysDataDlg::OnCollapseAll;
        case IDC_SYSDATA_FIND_FIRST_ERROR:
            return &PdSysDataDlg::OnFindFirstError;
        case IDC_SYSDATA_FIND_NEXT_ERROR:
            return &PdSysDataDlg::OnFindNextError;
        default:
            return &PdSysDataDlg::OnStatusClients;
        }
    };
    for (const ButtonDef& def : kButtons)
    {
        auto* pButton = new QPushButton(QString::fromLatin1(def.text), this);
        // The id in decimal is the object name, which is how Button() finds the widget again.
        pButton->setObjectName(QString::number(def.id));
        // Push buttons in a QDialog are auto-default, so without this Enter would press whichever
        // of them has the focus instead of OK.
        pButton->setAutoDefault(false);
        pLayout->addWidget(pButton, 1 + def.row, def.column);
        connect(pButton, &QPushButton::clicked, this, handlerOf(def.id));
    }
    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setDefault(true);
    pLayout->addWidget(pOk, 1, 5);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    m_Asker = [this](const QString& question)
    { return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes; };
    // Comes last because the first view is written at once into m_pTree.
    OnInitDialog();
}

void PdSysDataDlg::OnInitDialog()
{
    switch (m_nInitialView)
    {
    case PD_SYSDATA_VIEW_NETWORK:
        OnViewNetwork();
        break;
    case PD_SYSDATA_VIEW_INSTRUCTIONS:
        OnViewInstruction();
        break;
    case PD_SYSDATA_VIEW_STATUS_CLIENTS:
        OnStatusClients();
        break;
    default:
        OnViewPou();
        break;
    }
}

PdSysDataDlg::~PdSysDataDlg()
{
    m_pTree->clear();
}

QPushButton* PdSysDataDlg::Button(PdSysDataControl id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// Built on first use and then kept, so the main tree is served by one dumper with the unit and
// network given at construction. m_pTree must exist before the first call.
PdSysDataDump& PdSysDataDlg::Dump()
{
    if (!m_pDump)
        m_pDump = std::make_unique<PdSysDataDump>(m_pTree, m_nLanguage, m_UnitId, m_nNetworkIndex);
    return *m_pDump;
}

void PdSysDataDlg::OnViewPou()
{
    m_pTree->clear();
    // clear() deletes the items, so the remembered search hit must be dropped with them or the
    // next search would start from a dangling pointer.
    m_pRemembered = nullptr;
    if (QTreeWidgetItem* pItem = Dump().DumpPou(m_UnitId))
        pItem->setExpanded(true);
}

void PdSysDataDlg::OnViewNetwork()
{
    m_pTree->clear();
    m_pRemembered = nullptr;
    if (g_pProject == nullptr || g_pProject->GetPouMapObject() == nullptr)
        return;
    // The network of the unit, shown at the top level.
    QTreeWidget scratch;
    // The whole unit is dumped into a tree that is never shown, and the wanted network is then
    // picked out by its text. Index 0 looks for "Network 1", the wording DumpNetwork writes, so
    // both places must change together.
    PdSysDataDump units(&scratch, m_nLanguage, m_UnitId, m_nNetworkIndex);
    if (units.DumpPou(m_UnitId) == nullptr)
        return;
    QTreeWidgetItem* pUnit = scratch.topLevelItem(0);
    const QString wanted = QStringLiteral("Network %1").arg(m_nNetworkIndex + 1);
    for (int i = 0; i < pUnit->childCount(); ++i)
    {
        if (pUnit->child(i)->text(0) != wanted)
            continue;
        // takeChild detaches the item from the scratch tree, which would otherwise delete it on
        // return. Removing a child shifts the later indexes, which does no harm as the loop ends
        // here.
        QTreeWidgetItem* pNetwork = pUnit->takeChild(i);
        m_pTree->addTopLevelItem(pNetwork);
        pNetwork->setExpanded(true);
        return;
    }
}

void PdSysDataDlg::OnViewInstruction()
{
    m_pTree->clear();
    m_pRemembered = nullptr;
    if (QTreeWidgetItem* pItem = Dump().DumpInstructions(m_UnitId, m_nNetworkIndex))
        pItem->setExpanded(true);
}

// Without a current project the tree stays as it was.
void PdSysDataDlg::OnStatusClients()
{
    if (g_pProject == nullptr)
        return;
    m_pTree->clear();
    m_pRemembered = nullptr;
    PdStatusChartMap* pMap = g_pProject->GetStatusChartMap();
    if (pMap == nullptr)
        return;
    if (QTreeWidgetItem* pItem = Dump().DumpChartMap(*pMap))
        pItem->setExpanded(true);
}

// Walks the first top-level item with all its descendants. In the status clients view the time
// base and trend data items are further top-level items and keep their state.
void PdSysDataDlg::OnExpandAll()
{
    if (QTreeWidgetItem* pFirst = m_pTree->topLevelItem(0))
        SetExpandedDeep(pFirst, true);
    m_pTree->viewport()->update();
}

void PdSysDataDlg::OnCollapseAll()
{
    if (QTreeWidgetItem* pFirst = m_pTree->topLevelItem(0))
        SetExpandedDeep(pFirst, false);
    m_pTree->viewport()->update();
}

// The dumper marks bad data with "ERROR:" anywhere in the text, as in "Local Flag: ERROR:Illegal
// Data Type", hence contains(). Leaving out the remembered item keeps a search that wrapped round
// from reporting the same hit again.
bool PdSysDataDlg::Passes(QTreeWidgetItem* pItem) const
{
    return pItem != m_pRemembered && pItem->text(0).contains(QStringLiteral("ERROR:"));
}

// Goes through the tree in display order, parents before children, collapsed branches included. A
// null pFrom starts at the top; skipFrom steps past the starting item itself.
QTreeWidgetItem* PdSysDataDlg::Search(QTreeWidgetItem* pFrom, bool skipFrom) const
{
    QTreeWidgetItemIterator it = pFrom == nullptr ? QTreeWidgetItemIterator(m_pTree) : QTreeWidgetItemIterator(pFrom);
    if (skipFrom && *it != nullptr)
        ++it;
    for (; *it != nullptr; ++it)
        if (Passes(*it))
            return *it;
    return nullptr;
}

void PdSysDataDlg::OnFindFirstError()
{
    m_bAsked = true;
    // Must be reset before the search, since Passes() would otherwise skip the first error if it
    // was also the last hit.
    m_pRemembered = nullptr;
    m_bSearched = true;
    ShowFound(Search(nullptr, false));
}

// Does nothing until a search has left a hit. If the remembered item is the sole error, even the
// wrapped search returns null, ShowFound forgets the hit, and "Find First Error" is needed to
// begin again.
void PdSysDataDlg::OnFindNextError()
{
    m_bAsked = false;
    if (!m_bSearched || m_pRemembered == nullptr)
        return;
    QTreeWidgetItem* pFound = Search(m_pRemembered, true);
    if (pFound == nullptr && !m_bAsked)
    {
        if (m_Asker(QStringLiteral("At the end, start from the beginning?")))
        {
            m_bAsked = true;
            pFound = Search(nullptr, false);
        }
    }
    ShowFound(pFound);
}

void PdSysDataDlg::ShowFound(QTreeWidgetItem* pItem)
{
    m_pRemembered = pItem;
    if (pItem == nullptr)
        return;
    m_pTree->scrollToItem(pItem);
    pItem->setExpanded(true);
    m_pTree->setCurrentItem(pItem);
    m_pTree->setFocus();
}

namespace
{
// PdProject::DebugProperties runs the view through this handler, installed while this library
// is loaded.
void RunSysDataView(LANGUAGE language, LONG initialView, const Pd_ID& unitId, WORD networkIndex,
                    const GRID_OPERAND_LOCATION&)
{
    PdSysDataDlg dialog(language, initialView, unitId, networkIndex);
    dialog.exec();
}

// Ties the handler to the lifetime of a namespace-scope object: set when the library's statics are
// built, reset when they are destroyed, so no pointer to RunSysDataView outlives the library.
struct HandlerInstaller
{
    HandlerInstaller() { PdSetDebugPropertiesHandler(&RunSysDataView); }
    ~HandlerInstaller() { PdSetDebugPropertiesHandler(nullptr); }
};
const HandlerInstaller g_HandlerInstaller;
} // namespace
