// The project and instruction tree: mirroring of the model's node tree, activation, rename in
// place, delete, clipboard, drag and drop and favourites.
#include <Plindora/navigation/PdTreeCtrl.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/navigation/PdNodePictures.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Execgate/ExecTab.h>
#include <Execgate/ExecTree.h>
#include <Ifaceset/object/StatusCode.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelClipboard.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

#include <unistd.h>

#undef PD_SOURCE_FILE
#define PD_SOURCE_FILE "PdTreeCtrl"

namespace
{

// The node handle is also kept in the item's own Qt storage under this role; PdTreeItem::SetNode
// writes it anew whenever the handle changes.
constexpr int kNodeRole = Qt::UserRole + 1;

// Both ends count as inside: 1004 lies in 1000 to 1004, 1005 does not.
BOOL InRange(Pd_IDType type, Pd_IDType first, Pd_IDType last)
{
    return type >= first && type <= last;
}

// The folder id type that a folder node without an id of its own stands for.
Pd_IDType DerivedFolderType(int nodeType)
{
    // The result is 0 for a node type that stands for no folder, and GetNodeId then leaves the id
    // type at 0. Node type 21, for example, gives 3003, the last type of the range 3000 to 3003.
    switch (nodeType)
    {
    case 4:
        return 1004;
    case 21:
        return 3003;
    case 28:
        return 4002;
    case 31:
        return 5002;
    case 40:
        return 6001;
    case 43:
        return 8001;
    case 48:
        return 10001;
    default:
        return 0;
    }
}

// The folder type of an object kind, as the model's paste check wants it.
Pd_IDType PasteFolderType(Pd_IDType type)
{
    // These are the same nine ranges that PdIsObjectKind tests, and the two must be changed
    // together: CanPaste lets an object kind through and then asks the model about the value found
    // here. A range missing here would send 0 to the model. Type 7005, for example, gives 7014.
    static const std::pair<Pd_IDType, Pd_IDType> ranges[] = {{1000, 1004}, {3000, 3003},   {4000, 4002},
                                                             {5000, 5002}, {6000, 6001},   {7000, 7014},
                                                             {8000, 8001}, {10000, 10001}, {11000, 11001}};
    for (auto [first, last] : ranges)
        if (InRange(type, first, last))
            return last;
    return 0;
}

// The function's static gives one runner for all trees of the process. The reference is what lets
// SetDragRunner replace the same object that startDrag tests and calls.
PdTreeCtrl::DragRunner& TreeDragRunner()
{
    static PdTreeCtrl::DragRunner runner;
    return runner;
}

// The process id and the control's address together tell this tree from another tree in the same
// process and from one in a second running instance. MakeDragData writes the token and CanDropOn
// compares it.
QString SourceToken(const PdTreeCtrl* pCtrl)
{
    return QStringLiteral("%1:%2").arg(getpid()).arg(reinterpret_cast<quintptr>(pCtrl));
}

} // namespace

// The ranges have gaps that matter: 2000 to 2999 and 9000 to 9001 are not object kinds, though
// PdIsInsertableType accepts them. Type 1001 passes both tests, so the order in which ActivateNode
// asks decides what happens to it.
BOOL PdIsObjectKind(Pd_IDType type)
{
    return InRange(type, 1000, 1004) || InRange(type, 3000, 3003) || InRange(type, 4000, 4002) ||
           InRange(type, 5000, 5002) || InRange(type, 6000, 6001) || InRange(type, 7000, 7014) ||
           InRange(type, 8000, 8001) || InRange(type, 10000, 10001) || InRange(type, 11000, 11001);
}

BOOL PdIsInsertableType(Pd_IDType type)
{
    return type == 1001 || InRange(type, 2000, 2999) || InRange(type, 9000, 9001);
}

// The three words are written with the lowest byte first, whatever the byte order of the machine.
// A node of 0x00012345 becomes the bytes 45 23 01 00 at offsets 0 to 3; first follows at 4 and
// second at 8.
QByteArray PdTreeDragData::ToBytes() const
{
    QByteArray bytes(12, '\0');
    const DWORD words[3] = {node, first, second};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            bytes[w * 4 + b] = static_cast<char>((words[w] >> (8 * b)) & 0xFF);
    return bytes;
}

// A record of a length other than 12 is refused before out is touched, so the caller's values
// survive a FALSE result.
BOOL PdTreeDragData::FromBytes(const QByteArray& bytes, PdTreeDragData& out)
{
    if (bytes.size() != 12)
        return FALSE;
    DWORD words[3] = {};
    // The step through unsigned char keeps a byte of 0x80 or above from being sign extended, which
    // would set the higher bits of the word as well.
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            words[w] |= static_cast<DWORD>(static_cast<unsigned char>(bytes[w * 4 + b])) << (8 * b);
    out.node = words[0];
    out.first = words[1];
    out.second = words[2];
    return TRUE;
}

// One tree item: the node handle; everything shown is asked from the model when drawn.
class PdTreeItem final : public QTreeWidgetItem
{
public:
    // The constructor does not enter the item in the control's map. InsertNodeItem and
    // InsertSubtree do that after making it, and the destructor takes the entry out again through
    // Forget.
    PdTreeItem(PdTreeCtrl* pCtrl, unsigned long node) : m_pCtrl(pCtrl), m_node(node)
    {
        setData(0, kNodeRole, QVariant::fromValue<qulonglong>(node));
        // Every item is flagged editable and draggable here; the real decision comes later, in
        // PdTreeWidget::edit for a rename and in MakeDragData for a drag.
        setFlags(flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    }
    ~PdTreeItem() override
    {
        if (m_pCtrl)
            m_pCtrl->Forget(m_node, this);
    }
    unsigned long GetNode() const { return m_node; }
    // Only the item changes here. The control's map is keyed by the handle, so the caller has to
    // drop the old key and enter the new one, as SyncChildren does.
    void SetNode(unsigned long node)
    {
        m_node = node;
        QTreeWidgetItem::setData(0, kNodeRole, QVariant::fromValue<qulonglong>(node));
    }
    // After this the item no longer reaches the control: data and setData fall back to the plain
    // Qt item, and the destructor leaves the map alone. It is needed before a mass delete in which
    // the map is cleared first.
    void Detach() { m_pCtrl = nullptr; }

    QVariant data(int column, int role) const override
    {
        // While the tree is being built the model is not asked, so rows have no text or icon yet.
        // That is why Refresh and RelabelChildren lay the rows out again once m_bBuilding is
        // cleared.
        if (!m_pCtrl || column != 0 || m_pCtrl->m_bBuilding)
            return QTreeWidgetItem::data(column, role);
        switch (role)
        {
        case Qt::DisplayRole:
            // The shown text may carry the details that the TreeDetails option turns on; the edit
            // role below asks for the plain name, so the user edits the name alone.
            return ZelQString(m_pCtrl->GetNodeName(m_node, FALSE));
        case Qt::EditRole:
            return ZelQString(m_pCtrl->GetNodeName(m_node, TRUE));
        case Qt::DecorationRole:
            return PdNodeTypeIcon(m_pCtrl->GetNodeType(m_node));
        case Qt::ToolTipRole:
        {
            CString tip;
            TREE_GetToolTip(m_node, tip);
            return ZelQString(tip.Left(1999));
        }
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // The edit role returns without reaching the base class. All other roles, such as the font
        // set for a bold row or the node handle, are stored by Qt as usual.
        if (role == Qt::EditRole && m_pCtrl)
        {
            // The label is never stored: the model's name shows at the next paint. A letter
            // that the project cannot hold is refused, not turned into another.
            const QString typed = value.toString();
            if (!ZelTextFitsCodePage(typed))
                m_pCtrl->PostMessage(WM_PD_TREE_REPORT,
                                     static_cast<WPARAM>(static_cast<DWORD>(SC_NAME_NOT_IN_CODE_PAGE)), 0);
            else
                m_pCtrl->OnLabelEdited(this, ZelCString(typed));
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    PdTreeCtrl* m_pCtrl;
    unsigned long m_node;
};

namespace
{

// The label editor takes at most 23 characters.
class PdTreeLabelDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Qt's default editor for a text value is a QLineEdit; the cast leaves another kind of
        // editor unchanged.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
        {
            line->setMaxLength(23);
            line->setObjectName(QStringLiteral("treeLabelEditor"));
        }
        return editor;
    }
};

} // namespace

// The tree view: keys, drag start and the drop checks go to the control.
class PdTreeWidget final : public QTreeWidget
{
public:
    PdTreeWidget(PdTreeCtrl* pCtrl, QWidget* parent) : QTreeWidget(parent), m_pCtrl(pCtrl)
    {
        setHeaderHidden(true);
        setColumnCount(1);
        setObjectName(QStringLiteral("treeCtrl%1").arg(ID_PD_TREE_CONTROL));
        setAccessibleName(QStringLiteral("Project tree"));
        setEditTriggers(QAbstractItemView::EditKeyPressed);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setItemDelegate(new PdTreeLabelDelegate(this));
        setExpandsOnDoubleClick(true);
    }

    // The view's state() is protected, so the control reads it through this method.
    BOOL IsEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    // The keys of Cut, Copy and Paste are the tree's own and act on the selected unit as the
    // Edit menu does: the item view would copy the item's label as text, and the frame would
    // hand the other keys to the active editor.
    enum class EditKey
    {
        None,
        Cut,
        Copy,
        Paste,
    };
    static EditKey EditKeyOf(const QKeyEvent* e)
    {
        // The mask drops modifiers such as the keypad flag, and the comparisons then ask for
        // exactly one modifier. Ctrl+Shift+C is therefore no Copy. Plain Delete gives None here
        // and is handled as a delete by the second switch of keyPressEvent.
        const Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool ctrl = mods == Qt::ControlModifier;
        const bool shift = mods == Qt::ShiftModifier;
        switch (e->key())
        {
        case Qt::Key_C:
            return ctrl ? EditKey::Copy : EditKey::None;
        case Qt::Key_X:
            return ctrl ? EditKey::Cut : EditKey::None;
        case Qt::Key_V:
            return ctrl ? EditKey::Paste : EditKey::None;
        case Qt::Key_Insert:
            return ctrl ? EditKey::Copy : shift ? EditKey::Paste : EditKey::None;
        case Qt::Key_Delete:
            return shift ? EditKey::Cut : EditKey::None;
        default:
            return EditKey::None;
        }
    }

    // Whether the tree's selection can take the key: only then are the keys the tree's, and
    // otherwise the frame routes them (to the networks selected in an editor, say).
    bool CanTake(EditKey key) const
    {
        switch (key)
        {
        case EditKey::Cut:
            return m_pCtrl->CanCut();
        case EditKey::Copy:
            return m_pCtrl->CanCopy();
        case EditKey::Paste:
            return m_pCtrl->CanPaste();
        case EditKey::None:
            break;
        }
        return false;
    }

    bool event(QEvent* e) override
    {
        // Accepting a ShortcutOverride makes Qt deliver the key to this widget as a normal key
        // press instead of firing a matching shortcut. When the tree cannot take the key the event
        // stays with Qt's usual handling, so the frame's shortcut can fire. The type test must
        // come first, as the cast to QKeyEvent holds only for key events.
        if (e->type() == QEvent::ShortcutOverride && !IsEditing() && CanTake(EditKeyOf(static_cast<QKeyEvent*>(e))))
        {
            e->accept();
            return true;
        }
        return QTreeWidget::event(e);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // AllEditTriggers is what Qt passes when editItem is called from code, as
        // EditSelectedLabel does. CanRename looks at the current item and not at index, so both
        // ways of starting an edit assume that the edited row is the current one.
        if (trigger != QAbstractItemView::AllEditTriggers && trigger != QAbstractItemView::EditKeyPressed)
            return false;
        if (!m_pCtrl->CanRename())
            return false;
        return QTreeWidget::edit(index, trigger, event);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        // While a label is being edited the keys keep their text meaning; without this early
        // return Delete or Ctrl+V reaching the view would act on the project object.
        if (IsEditing())
        {
            QTreeWidget::keyPressEvent(e);
            return;
        }
        // The conditions are asked again here because a key press can arrive without a prior
        // override. The event is accepted even when the command is not possible, which keeps the
        // item view from copying the label as text.
        switch (EditKeyOf(e))
        {
        case EditKey::Cut:
            if (m_pCtrl->CanCut())
                m_pCtrl->Cut();
            e->accept();
            return;
        case EditKey::Copy:
            if (m_pCtrl->CanCopy())
                m_pCtrl->Copy();
            e->accept();
            return;
        case EditKey::Paste:
            if (m_pCtrl->CanPaste())
                m_pCtrl->Paste();
            e->accept();
            return;
        case EditKey::None:
            break;
        }
        switch (e->key())
        {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_pCtrl->ActivateNode(m_pCtrl->GetSelectedNode(), TRUE);
            e->accept();
            return;
        case Qt::Key_Delete:
            if (m_pCtrl->CanDelete())
                m_pCtrl->DeleteSelected();
            e->accept();
            return;
        case Qt::Key_F2:
            m_pCtrl->EditSelectedLabel();
            e->accept();
            return;
        case Qt::Key_F5:
            m_pCtrl->Rebuild();
            e->accept();
            return;
        case Qt::Key_F8:
            if (e->modifiers() & Qt::ControlModifier)
                m_pCtrl->CopyInstructionTips();
            else
                m_pCtrl->CopyTreeText();
            e->accept();
            return;
        default:
            QTreeWidget::keyPressEvent(e);
        }
    }

    void focusInEvent(QFocusEvent* e) override
    {
        PdFindData(nullptr, PD_FIND_NONE);
        QTreeWidget::focusInEvent(e);
    }

    void startDrag(Qt::DropActions) override
    {
        // MakeDragData hands over a new object and has already cleared the drag flag when it
        // returns null, so the early return needs no EndDrag.
        QMimeData* data = m_pCtrl->MakeDragData(m_pCtrl->GetSelectedNode());
        if (!data)
            return;
        // The two branches own the data differently: a runner only borrows it and the unique_ptr
        // frees it afterwards, while QDrag takes ownership in setMimeData.
        if (PdTreeCtrl::DragRunner& runner = TreeDragRunner())
        {
            std::unique_ptr<QMimeData> owned(data);
            runner(this, owned.get());
        }
        else
        {
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            drag->setHotSpot(QPoint(0, -30));
            // exec returns only when the drag is over, so m_bDragging stays set during all the
            // move and drop events and is cleared right after.
            drag->exec(Qt::CopyAction);
        }
        m_pCtrl->EndDrag();
    }

    // Only the presence of the format is looked at here. Whether the token belongs to this very
    // control is compared in CanDropOn, on each move and again on the drop.
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // Only a drag that started in this control is looked at further.
        if (e->mimeData()->hasFormat(QString::fromLatin1(PD_TREE_SOURCE_FORMAT)))
            e->acceptProposedAction();
        else
            e->ignore();
    }

    void dragMoveEvent(QDragMoveEvent* e) override
    {
        QTreeWidgetItem* item = itemAt(e->position().toPoint());
        if (e->position().y() <= 8)
            scrollContentsBy(0, 1);
        if (m_pCtrl->CanDropOn(e->mimeData(), item))
        {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        else
        {
            e->ignore();
        }
    }

    // The base class is not called: it would change the view's rows itself, while here the rows
    // follow from the model through DropOn.
    void dropEvent(QDropEvent* e) override
    {
        QTreeWidgetItem* item = itemAt(e->position().toPoint());
        if (m_pCtrl->DropOn(e->mimeData(), item))
        {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        else
        {
            e->ignore();
        }
    }

private:
    PdTreeCtrl* m_pCtrl;
};

PdTreeCtrl::PdTreeCtrl(CMainFrame* pFrame) : m_pFrame(pFrame)
{
    m_pTree = new PdTreeWidget(this, nullptr);
    AttachWidget(m_pTree, TRUE);
    // The tree serves as the context object of these connections, so Qt drops them when the view
    // goes away.
    QObject::connect(m_pTree, &QTreeWidget::itemExpanded, m_pTree,
                     [this](QTreeWidgetItem* item) { OnItemExpanding(item); });
    QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, m_pTree,
                     [this](QTreeWidgetItem* item, int) { OnItemDoubleClicked(item); });
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, m_pTree,
                     [this](QTreeWidgetItem* item, int) { OnItemClicked(item); });
    OnMessage(WM_PD_TREE_REPORT,
              [this](WPARAM wParam, LPARAM) -> LRESULT
              {
                  // OnLabelEdited and PdTreeItem::setData post their status through a DWORD cast;
                  // this cast turns the value back into the signed status.
                  Report(static_cast<LONG>(wParam));
                  return 1;
              });
    OnMessage(WM_PD_TREE_ACTIVATE_ITEM,
              [this](WPARAM wParam, LPARAM) -> LRESULT
              {
                  // The message carries the node handle and not the item pointer, because the tree
                  // may be rebuilt between posting and handling. A handle with no item any more is
                  // ignored.
                  if (QTreeWidgetItem* item = FindItem(static_cast<unsigned long>(wParam)))
                  {
                      m_pTree->setCurrentItem(item);
                      ActivateNode(GetItemNode(item), TRUE);
                  }
                  return 1;
              });
}

PdTreeCtrl::~PdTreeCtrl()
{
    // The items forget this control before the view deletes them.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        static_cast<PdTreeItem*>(*it)->Detach();
    m_items.clear();
    DestroyWindow();
}

QTreeWidget* PdTreeCtrl::GetTreeWidget() const
{
    return m_pTree;
}

void PdTreeCtrl::Report(LONG status) const
{
    PdReportError(IDS_PD_GENERAL, status);
}

// Without a user registry object the caller's default applies, and WriteOption then stores
// nothing.
int PdTreeCtrl::ReadOption(const char* name, int nDefault)
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.m_ProjectTree.ReadIntValue(name, nDefault) : nDefault;
}

void PdTreeCtrl::WriteOption(const char* name, int nValue)
{
    if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
        user->m_Product.m_ProjectTree.WriteIntValue(name, nValue);
}

// --- model access

unsigned long PdTreeCtrl::GetItemNode(const QTreeWidgetItem* pItem) const
{
    // Handle 0 stands for no node throughout this class. The cast relies on the tree holding
    // nothing but PdTreeItem objects, so rows must be added through InsertNodeItem or
    // InsertSubtree.
    if (!pItem)
        return 0;
    return static_cast<const PdTreeItem*>(pItem)->GetNode();
}

unsigned long PdTreeCtrl::GetSelectedNode() const
{
    return GetItemNode(m_pTree->currentItem());
}

// The id type is 0 when there is no node, when the model reports an error, or when the node has
// neither an id nor a derived folder type. Callers need no further check, since type 0 falls
// outside the ranges they test. A folder of node type 28 without an id of its own gets the id
// built from type 4002 and offset 0.
Pd_ID PdTreeCtrl::GetNodeId(unsigned long node) const
{
    Pd_ID id;
    id.type = 0;
    id.offset = 0;
    if (node == 0)
        return id;
    if (const long status = TREE_GetID(node, id); status != 0)
    {
        Report(status);
        return Pd_ID();
    }
    if (id.type == 0)
        if (const Pd_IDType folder = DerivedFolderType(GetNodeType(node)))
            id = PdGetObjectId(folder, 0);
    return id;
}

Pd_ID PdTreeCtrl::GetSelectedId() const
{
    return GetNodeId(GetSelectedNode());
}

CString PdTreeCtrl::GetNodeName(unsigned long node, BOOL bPlain) const
{
    CString name;
    // Plain wins over the option: with bPlain set the details are left out whatever TreeDetails
    // says, and with the option at 0 they are left out for every caller.
    const int plain = bPlain || ReadOption("TreeDetails", 1) == 0 ? 1 : 0;
    if (const long status = TREE_GetName(node, name, plain); status != 0)
    {
        Report(status);
        return CString();
    }
    return name;
}

// A failure is reported and read as type 0, which matches none of the special node types.
int PdTreeCtrl::GetNodeType(unsigned long node) const
{
    PdNodeType type = 0;
    if (const long status = TREE_GetType(node, type); status != 0)
    {
        Report(status);
        return 0;
    }
    return static_cast<int>(type);
}

int PdTreeCtrl::GetNodeChildCount(unsigned long node) const
{
    int count = 0;
    if (const long status = TREE_GetCnt(node, count); status != 0)
    {
        Report(status);
        return 0;
    }
    return count;
}

// The lookup goes through m_items, so it finds a node anywhere in the tree without walking the
// rows.
QTreeWidgetItem* PdTreeCtrl::FindItem(unsigned long node) const
{
    auto it = m_items.find(node);
    return it == m_items.end() ? nullptr : it->second;
}

BOOL PdTreeCtrl::SelectNode(unsigned long node)
{
    QTreeWidgetItem* item = FindItem(node);
    if (!item)
        return FALSE;
    m_pTree->setCurrentItem(item);
    return TRUE;
}

void PdTreeCtrl::Forget(unsigned long node, const QTreeWidgetItem* pItem)
{
    auto it = m_items.find(node);
    // The pointer is compared because a handle may by now belong to another item: after a relabel,
    // deleting the old row must not remove the entry of the row that took the handle over.
    if (it != m_items.end() && it->second == pItem)
        m_items.erase(it);
}

// --- building and synchronising

QTreeWidgetItem* PdTreeCtrl::InsertNodeItem(QTreeWidgetItem* pParent, unsigned long node, int nIndex)
{
    auto* item = new PdTreeItem(this, node);
    if (GetNodeType(node) == 2 && ReadOption("BoldWhatsNew", 1))
    {
        QFont bold = m_pTree->font();
        bold.setBold(true);
        item->setFont(0, bold);
    }
    if (pParent)
        pParent->insertChild(nIndex < 0 ? pParent->childCount() : nIndex, item);
    else
        m_pTree->insertTopLevelItem(nIndex < 0 ? m_pTree->topLevelItemCount() : nIndex, item);
    m_items[node] = item;
    return item;
}

// A null pItem stands for the model's root, which has no row of its own; its children become the
// top-level rows.
void PdTreeCtrl::InsertSubtree(QTreeWidgetItem* pItem)
{
    unsigned long node = 0;
    if (pItem)
        node = GetItemNode(pItem);
    else
        TREE_GetRoot(node);
    const int count = GetNodeChildCount(node);
    if (count <= 0)
        return;
    // The children are made first and handed to the view in one go.
    QList<QTreeWidgetItem*> children;
    children.reserve(count);
    const int boldWhatsNew = ReadOption("BoldWhatsNew", 1);
    for (int i = 0; i < count; ++i)
    {
        unsigned long child = 0;
        TREE_GetAt(node, i, child);
        auto* item = new PdTreeItem(this, child);
        if (boldWhatsNew && GetNodeType(child) == 2)
        {
            QFont bold = m_pTree->font();
            bold.setBold(true);
            item->setFont(0, bold);
        }
        m_items[child] = item;
        children.push_back(item);
    }
    if (pItem)
        pItem->addChildren(children);
    else
        m_pTree->addTopLevelItems(children);
    // The recursion starts only after the children are attached, so each level goes to the view as
    // one batch. A node without children ends it at the count test above.
    for (QTreeWidgetItem* item : children)
        InsertSubtree(item);
}

// Expanding a top-level row runs OnItemExpanding, which returns at once for a row without a
// parent, so the second root does not collapse the first.
void PdTreeCtrl::ExpandRoots()
{
    if (m_pTree->topLevelItemCount() == 0)
        return;
    m_pTree->topLevelItem(0)->setExpanded(true);
    if (m_pTree->topLevelItemCount() > 1)
        m_pTree->topLevelItem(1)->setExpanded(true);
    m_pTree->setCurrentItem(m_pTree->topLevelItem(0));
}

// Everything is thrown away and read anew, so expansion and selection are lost and ExpandRoots
// sets the starting state. Refresh is the gentler way, as it keeps the rows that still match.
void PdTreeCtrl::Rebuild()
{
    m_pTree->setUpdatesEnabled(false);
    m_bBuilding = TRUE;
    // The detaching has to come before the map and the view are cleared; otherwise each deleted
    // item would still call back into Forget.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        static_cast<PdTreeItem*>(*it)->Detach();
    m_items.clear();
    m_pTree->clear();
    InsertSubtree(nullptr);
    // The flag is cleared before ExpandRoots, so that rows measured and drawn from then on get
    // their texts and icons from the model.
    m_bBuilding = FALSE;
    ExpandRoots();
    m_pTree->setUpdatesEnabled(true);
    m_pTree->viewport()->update();
}

// Rows whose nodes still exist keep their item, and with it their expanded state and selection.
void PdTreeCtrl::Refresh()
{
    // This has to be read before the sync fills the tree: the roots are opened only on a first
    // fill, and later refreshes leave the user's expansion alone.
    const BOOL empty = m_pTree->topLevelItemCount() == 0;
    m_pTree->setUpdatesEnabled(false);
    m_bBuilding = TRUE;
    SyncChildren(nullptr, FALSE);
    m_bBuilding = FALSE;
    m_pTree->doItemsLayout();
    if (empty)
        ExpandRoots();
    m_pTree->setUpdatesEnabled(true);
    m_pTree->viewport()->update();
}

// Here a row whose node differs is given the new handle in place, instead of being removed and
// inserted as in Refresh. The item object stays, and so does its expanded state.
void PdTreeCtrl::RelabelChildren()
{
    m_pTree->setUpdatesEnabled(false);
    m_bBuilding = TRUE;
    SyncChildren(nullptr, TRUE);
    m_bBuilding = FALSE;
    // The rows were measured while the items answered nothing: measured again with the new
    // nodes' texts and icons, they keep their height.
    m_pTree->doItemsLayout();
    m_pTree->setUpdatesEnabled(true);
    m_pTree->viewport()->update();
}

// The model's children are compared with the rows position by position, and rows are added,
// removed or relabelled until both agree. The index moves on only when the row at that position
// belongs to the right node; the other branches change something and look at the same position
// again.
void PdTreeCtrl::SyncChildren(QTreeWidgetItem* pItem, BOOL bRelabel)
{
    unsigned long node = 0;
    if (pItem)
        node = GetItemNode(pItem);
    else
        TREE_GetRoot(node);
    auto childAt = [&](int i) -> QTreeWidgetItem*
    {
        if (pItem)
            return i < pItem->childCount() ? pItem->child(i) : nullptr;
        return i < m_pTree->topLevelItemCount() ? m_pTree->topLevelItem(i) : nullptr;
    };
    auto removeAt = [&](int i)
    {
        QTreeWidgetItem* item = pItem ? pItem->takeChild(i) : m_pTree->takeTopLevelItem(i);
        delete item;
    };
    const int count = GetNodeChildCount(node);
    int i = 0;
    while (i < count)
    {
        unsigned long child = 0;
        TREE_GetAt(node, i, child);
        QTreeWidgetItem* item = childAt(i);
        if (!item)
        {
            // The view has run out of rows here, so the node is appended and its whole subtree is
            // built at once.
            InsertSubtree(InsertNodeItem(pItem, child, -1));
            ++i;
            continue;
        }
        // The row is right, so only its children can differ and the sync goes one level down.
        if (GetItemNode(item) == child)
        {
            SyncChildren(item, bRelabel);
            ++i;
            continue;
        }
        if (bRelabel)
        {
            // The position is not advanced after the relabel: on the next pass the handles match
            // and the children of the row are synchronised in turn.
            m_items.erase(GetItemNode(item));
            static_cast<PdTreeItem*>(item)->SetNode(child);
            m_items[child] = item;
            continue;
        }
        // The wanted node has a row somewhere else, so the row standing here is taken to be the
        // outdated one. With rows 5, 6, 7 and model nodes 5, 7, row 6 is deleted at position 1,
        // and 7 then moves up and matches.
        if (QTreeWidgetItem* elsewhere = FindItem(child); elsewhere && elsewhere != item)
        {
            removeAt(i);
            continue;
        }
        // The node has no other row and is inserted at this position. With rows 5, 6 and model
        // nodes 5, 9, 6, row 9 goes in at position 1, and the next pass finds it matching and
        // fills its children.
        InsertNodeItem(pItem, child, i);
    }
    // Rows beyond the model's count are left over. With three nodes and five rows, the row at
    // index 3 is deleted twice.
    while (childAt(count))
        removeAt(count);
}

// --- expanding, clicks and activation

void PdTreeCtrl::OnItemExpanding(QTreeWidgetItem* pItem)
{
    if (m_bBuilding || !ReadOption("CollapseTree", 1))
        return;
    QTreeWidgetItem* parent = pItem->parent();
    if (!parent)
        return;
    // Siblings are collapsed only below a parent of type 91 or 1; deeper levels may have several
    // rows open. Collapsing emits no expand signal, so this does not call itself again.
    const int type = GetNodeType(GetItemNode(parent));
    if (type != 91 && type != 1)
        return;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i) != pItem)
            parent->child(i)->setExpanded(false);
}

void PdTreeCtrl::OnItemClicked(QTreeWidgetItem* pItem)
{
    // The option is off unless it was set. Rows with children are left out, since a click on them
    // is about opening and closing.
    if (!pItem || !ReadOption("TreeSingleClick", 0) || pItem->childCount() > 0)
        return;
    m_pTree->setCurrentItem(pItem);
    ActivateNode(GetItemNode(pItem), FALSE);
}

void PdTreeCtrl::OnItemDoubleClicked(QTreeWidgetItem* pItem)
{
    // Rows with children are left to the view, which expands or collapses them on a double click.
    if (!pItem || pItem->childCount() > 0)
        return;
    const unsigned long node = GetItemNode(pItem);
    if (GetNodeType(node) == 2)
    {
        // The activation is posted so that it runs after the view has finished with the mouse
        // event; the handler then selects the row itself.
        PostMessage(WM_PD_TREE_ACTIVATE_ITEM, static_cast<WPARAM>(node), 0);
        return;
    }
    m_pTree->setCurrentItem(pItem);
    ActivateNode(node, TRUE);
}

// Only the ancestors are tested, not the item itself, and a null item gives FALSE.
BOOL PdTreeCtrl::IsBelowType(const QTreeWidgetItem* pItem, int nType) const
{
    for (const QTreeWidgetItem* p = pItem ? pItem->parent() : nullptr; p; p = p->parent())
        if (GetNodeType(GetItemNode(p)) == nType)
            return TRUE;
    return FALSE;
}

// The tests are ordered because the kinds overlap. The range 7000 to 7014 is also an object kind
// and must reach the wizard first. Type 1001 is both an object kind and insertable: with bDefault
// set and an ancestor of type 111 it is inserted into the editor, otherwise it is opened as an
// object.
void PdTreeCtrl::ActivateNode(unsigned long node, BOOL bDefault)
{
    if (!m_pFrame || !node)
        return;
    const Pd_ID id = GetNodeId(node);
    const int type = GetNodeType(node);
    if (bDefault && IsBelowType(FindItem(node), 111))
    {
        if (PdIsInsertableType(id.type))
            InsertIntoEditor(node);
        return;
    }
    if (type == 3)
    {
        m_pFrame->RouteCommand(ID_PD_PLC_TYPE);
        return;
    }
    if (InRange(id.type, 7000, 7014))
    {
        OpenWizard(node);
        return;
    }
    if (PdIsObjectKind(id.type))
    {
        m_pFrame->PostMessage(WM_PD_OPEN_OBJECT, static_cast<WPARAM>(id.type), static_cast<LPARAM>(id.offset));
        return;
    }
    if (PdIsInsertableType(id.type))
        InsertIntoEditor(node);
}

void PdTreeCtrl::OpenWizard(unsigned long node)
{
    if (PdIsAnyStatusOn() || PdInRunModeEdit())
        return;
    const Pd_ID id = GetNodeId(node);
    Pd_IDType type = id.type;
    // An offset of 0xFFFF means that there is no number, and the wizard gets -1 for it.
    int number = id.offset == 0xFFFF ? -1 : id.offset;
    int startPage = -1;
    // A page node of a configuration opens its configuration on that page.
    if (id.type == 7013)
    {
        const QTreeWidgetItem* item = FindItem(node);
        if (!item || !item->parent())
            return;
        const Pd_ID parent = GetNodeId(GetItemNode(item->parent()));
        type = parent.type;
        number = parent.offset == 0xFFFF ? -1 : parent.offset;
        startPage = id.offset;
    }
    m_pFrame->Tools().RunWizard(type, number, startPage);
}

void PdTreeCtrl::NewConfiguration()
{
    if (!m_pFrame)
        return;
    // The wizard's modal run may rebuild the tree: the folder is found again by its node.
    const unsigned long node = GetSelectedNode();
    // The run is modal, so the next line sees the tree as the wizard left it. If the node no
    // longer has a row, nothing is expanded.
    m_pFrame->Tools().RunWizardOfType(GetSelectedId().type);
    if (QTreeWidgetItem* item = FindItem(node))
        item->setExpanded(true);
}

void PdTreeCtrl::CompileSelected()
{
    if (!m_pFrame)
        return;
    const Pd_ID id = GetSelectedId();
    // The ranges do not overlap, so at most one of the three flags is true; a selection outside
    // them passes three false values.
    m_pFrame->Plc().Compile(InRange(id.type, 1000, 1004), InRange(id.type, 5000, 5002), InRange(id.type, 6000, 6001));
}

void PdTreeCtrl::OpenSelected()
{
    ActivateNode(GetSelectedNode(), FALSE);
}

// The method relies on ActivateNode having checked m_pFrame. The editor and its active pane are
// looked up first, so that no pending text is left behind when there is nothing to insert into.
void PdTreeCtrl::InsertIntoEditor(unsigned long node)
{
    if (PdIsProgramStatusOn())
        return;
    PdPlindoraApp* app = PdGetApp();
    CDocument* doc = app ? app->GetEditorDocument(0) : nullptr;
    PdTabManager* tabs = doc ? PdGetEditorTabManager(0) : nullptr;
    if (!tabs || !tabs->GetActivePane())
        return;
    // The text must be in place before the message goes out: SendMessage returns only after the
    // frame has handled it. For the same reason the active pane is asked for again below, as it
    // may have changed meanwhile.
    PdSetPendingInsertText(GetNodeName(node, FALSE));
    m_pFrame->SendMessage(WM_PD_OPEN_OBJECT, 1003, 0);
    // The unit the user is editing: the view of the active tab (each tab has a view).
    CWnd* view = PdGetEditorTabManager(0) ? PdGetEditorTabManager(0)->GetActivePane() : nullptr;
    if (!view)
        return;
    const Pd_ID id = GetNodeId(node);
    // For ids 9000 to 9001 the offset names the instruction and goes first with 0 behind it; for
    // the others type and offset go as they are. Type 9000 with offset 37 gives 37 and 0, type
    // 1001 with offset 5 gives 1001 and 5. SetFavoriteCandidate and MakeDragData build the same
    // pair.
    const WPARAM first = InRange(id.type, 9000, 9001) ? id.offset : id.type;
    const LPARAM second = InRange(id.type, 9000, 9001) ? 0 : id.offset;
    view->PostMessage(0x8016, first & 0xFFFF, second & 0xFFFF);
}

int PdTreeCtrl::GetSelectedHelpId() const
{
    const unsigned long node = GetSelectedNode();
    const int type = GetNodeType(node);
    auto languageRule = [&]() -> int
    {
        // A node in the subtree of type 111 gets one common topic; elsewhere the topic depends on
        // the current language, with 66550 for a language not listed.
        if (IsBelowType(m_pTree->currentItem(), 111))
            return 1073808361;
        switch (PdGetLanguage())
        {
        case 1:
            return 5577;
        case 2:
            return 5575;
        case 6:
            return 35060;
        default:
            return 66550;
        }
    };
    auto fromModel = [&]() -> int
    {
        // The value is preset, so 0 comes back if the model sets no help id.
        unsigned long help = 0;
        TREE_GetHelpId(node, help);
        return static_cast<int>(help);
    };
    if (type == 1)
        return 10504;
    if (type == 2)
        return 2;
    if (type == 3)
        return 131187;
    if ((type >= 4 && type <= 10) || (type >= 12 && type <= 15) || (type >= 17 && type <= 20))
        return languageRule();
    if (type == 11)
        return 4;
    if (type == 51)
        return 66550;
    if (type == 16)
        return 16010;
    if ((type >= 21 && type <= 25) || type == 26 || type == 27)
        return 24011;
    if (type >= 28 && type <= 30)
        return 24001;
    if (type >= 31 && type <= 39)
        return 131176;
    if (type == 40)
        return 5536;
    if (type >= 43 && type <= 47)
        return 24041;
    if (type >= 48 && type <= 50)
        return 131205;
    return fromModel();
}

// The lists hold command ids in menu order, and a 0 stands between two groups. A node type that
// matches no test, including the 0 that GetNodeType returns on failure, gets the last list, with
// the display options of the tree.
std::vector<UINT> PdTreeCtrl::GetMenuCommands(int t)
{
    const UINT open = ID_PD_TREE_OPEN, help = ID_PD_TREE_HELP, cut = ID_PD_EDIT_CUT, copy = ID_PD_EDIT_COPY,
               paste = ID_PD_EDIT_PASTE, del = ID_PD_TREE_DELETE, ren = ID_PD_TREE_RENAME;
    if (t == 1)
        return {33135, 33140, 0, ID_PD_SET_PASSWORD, 0, 33117, 0, help};
    if (t == 2)
        return {open};
    if (t == 3)
        return {33141, 0, help};
    if (t == 4)
        return {open, 33134, 0, 33228, 33229, 0, 33127, 33128, 0, 33117, 33363, 0, help};
    if ((t >= 5 && t <= 10) || (t >= 12 && t <= 15) || (t >= 17 && t <= 20))
        return {open, 0, cut, copy, paste, 0, 33228, 33229, del, ren, 33248, 0, 33127, 33128, 0, help};
    if (t == 11 || t == 51 || t == 24 || t == 34 || t == 37 || t == 87)
        return {help};
    if (t == 16)
        return {33363, 0, 33369};
    if (t == 21)
        return {open, 33360, 0, 33268, 3493, 0, 33117, 0, help};
    if (t == 22 || t == 23)
        return {open, 0, cut, copy, paste, 0, 33268, 3493, del, ren, 0, help};
    if (t == 25)
        return {open, del, 0, 33117, 0, help};
    if (t == 26 || t == 110)
        return {33367, 33368, 0, 33369};
    if (t == 27 || t == 43)
        return {open, 0, 33117, 0, help};
    if (t == 28)
        return {open, 0, 33271, 33272, 0, 33117, 0, help};
    if (t == 29 || t == 30)
        return {open, 0, cut, copy, paste, 0, 33271, 33272, del, ren, 0, help};
    if (t == 31)
        return {open, 33134, 0, 33377, 0, 33127, 33128, 0, 33117, 0, help};
    if (t == 32 || t == 33 || t == 35 || t == 36 || t == 38 || t == 39)
        return {open, 0, cut, copy, paste, 0, 33377, del, ren, 33327, 0, help};
    if (t == 40)
        return {open, 33134, 0, help};
    if (t == 41 || t == 42 || (t >= 44 && t <= 47) || t == 49 || t == 50 || t == 67 || t == 83 || (t >= 88 && t <= 90))
        return {open, 0, help};
    if (t == 48)
        return {open, 33374, 0, help};
    // The tables give three kinds of menus to neighbouring types: 52 offers command 849, 53 offers
    // delete, and 54 offers only open and help. A new type has to be entered in exactly the table
    // whose menu it should show.
    static const int folders[] = {52, 55, 58, 61, 64, 68, 71, 74, 77, 80, 84};
    static const int configs[] = {53, 56, 59, 62, 65, 69, 72, 75, 78, 81, 85};
    static const int others[] = {54, 57, 60, 63, 66, 70, 73, 76, 79, 82, 86};
    for (int f : folders)
        if (t == f)
            return {open, 849, 0, help};
    for (int c : configs)
        if (t == c)
            return {open, del, 0, help};
    for (int o : others)
        if (t == o)
            return {open, 0, help};
    if (t == 112 || t == 113)
        return {33365, 0, help};
    if (t >= 114 && t <= 127)
        return {ID_PD_TREE_ADD_FAVORITE, ID_PD_TREE_DELETE_INSTRUCTION, 0, ID_PD_TREE_HIDE, 0, help};
    return {ID_PD_TREE_HIDE, 0, ID_PD_TREE_DETAILS, ID_PD_TREE_ONE_FOLDER, ID_PD_TREE_SINGLE_CLICK, 0, 33117, 0, help};
}

// --- editing

BOOL PdTreeCtrl::IsEditingLabel() const
{
    return m_pTree->IsEditing();
}

BOOL PdTreeCtrl::CanRename() const
{
    const Pd_ID id = GetSelectedId();
    return id.type != 0 && PdCanRename(id);
}

// editItem ends up in PdTreeWidget::edit, so CanRename is applied there and need not be asked
// here.
void PdTreeCtrl::EditSelectedLabel()
{
    if (QTreeWidgetItem* item = m_pTree->currentItem())
        m_pTree->editItem(item, 0);
}

void PdTreeCtrl::OnLabelEdited(QTreeWidgetItem* pItem, const CString& text)
{
    const Pd_ID id = GetNodeId(GetItemNode(pItem));
    // The comparison uses the plain name because that is what the editor was filled with. An
    // unchanged label ends here without a call to the model.
    if (text == GetNodeName(GetItemNode(pItem), TRUE) || !m_pFrame || !PdCanRename(id))
        return;
    if (const long status = TAB_SetName(id, text); status != 0)
    {
        // Shown once the edit has ended.
        PostMessage(WM_PD_TREE_REPORT, static_cast<WPARAM>(static_cast<DWORD>(status)), 0);
        return;
    }
    // The call is queued so that it runs after the label editor has finished; a change of the rows
    // during the edit could delete the very item being edited. The id is captured by value, and
    // with m_pTree as context the call is dropped if the view is gone by then.
    QMetaObject::invokeMethod(
        m_pTree, [this, id] { m_pFrame->Edit().OnObjectChanged(id); }, Qt::QueuedConnection);
}

BOOL PdTreeCtrl::CanDelete() const
{
    if (IsEditingLabel())
        return TRUE;
    const Pd_ID id = GetSelectedId();
    if (PdIsObjectKind(id.type))
        return PdCanDelete(id);
    QTreeWidgetItem* item = m_pTree->currentItem();
    // What stands directly below a node of type 92 is a favourite; DeleteSelected uses the same
    // test to decide on TREE_DelFav.
    return item && item->parent() && GetNodeType(GetItemNode(item->parent())) == 92;
}

void PdTreeCtrl::DeleteSelected()
{
    if (!m_pFrame)
        return;
    const unsigned long node = GetSelectedNode();
    const Pd_ID id = GetNodeId(node);
    CString question;
    question.Format(PdLoadText(4861).GetString(), GetNodeName(node, FALSE).GetString());
    auto ask = [&] {
        return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | PD_MB_DEFBUTTON2, PdLoadText(IDS_PD_GENERAL)) ==
               IDYES;
    };
    // This range has to be tested before PdIsObjectKind, which also covers it and would delete the
    // configuration as an ordinary object.
    if (InRange(id.type, 7000, 7014))
    {
        // A configuration goes with the program units, symbols and data it generated.
        if (PdCanDelete(id) && ask())
            m_pFrame->Tools().DeleteWizardConfiguration(id.type, id.offset == 0xFFFF ? -1 : id.offset);
        return;
    }
    if (PdIsObjectKind(id.type))
    {
        // No question is asked on this path; the object goes straight to the frame's delete
        // command.
        if (PdCanDelete(id))
            m_pFrame->Edit().DeleteProjectObject(id);
        return;
    }
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || !item->parent() || GetNodeType(GetItemNode(item->parent())) != 92)
        return;
    if (!ask())
        return;
    if (const long status = TREE_DelFav(node); status != 0)
        Report(status);
    // The instruction tree is read again even after an error, so the rows show what the model
    // holds.
    RefreshInstructions();
}

BOOL PdTreeCtrl::CanCut() const
{
    return PdCanCut(GetSelectedId());
}
BOOL PdTreeCtrl::CanCopy() const
{
    return PdCanCopy(GetSelectedId());
}

// The model is asked for the folder type and not for the selected unit's own type: with type 3001
// selected the question is put for 3003. An error is reported and counts as not possible, and an
// active status display blocks pasting as well.
BOOL PdTreeCtrl::CanPaste() const
{
    const Pd_ID id = GetSelectedId();
    if (!PdIsObjectKind(id.type))
        return FALSE;
    int available = 0;
    if (const long status = TAB_IsPasteAvailable(PasteFolderType(id.type), available); status != 0)
    {
        Report(status);
        return FALSE;
    }
    return available && !PdIsAnyStatusOn();
}

// The flag is 1 for node type 1 only, whose page comes before the look at the id. An id of type
// 4001 gives page 4, and ids outside the listed ranges give page 8.
int PdTreeCtrl::OptionsPageOf(int nNodeType, const Pd_ID& id, int& nFlag)
{
    nFlag = nNodeType == 1 ? 1 : 0;
    if (nNodeType == 1)
        return 1;
    const Pd_IDType type = id.type;
    if (type >= 1000 && type <= 1004)
        return 2;
    if (type >= 5000 && type <= 5002)
        return 5;
    if (type >= 4000 && type <= 4002)
        return 4;
    if (type >= 3000 && type <= 3003)
        return 3;
    if (type >= 8000 && type <= 8001)
        return 6;
    return 8;
}

void PdTreeCtrl::ShowOptions()
{
    if (!m_pFrame)
        return;
    int flag = 0;
    const int page = OptionsPageOf(GetNodeType(GetSelectedNode()), GetSelectedId(), flag);
    m_pFrame->Tools().ShowOptionsSheet(page, flag);
}

void PdTreeCtrl::ImportSelected()
{
    if (m_pFrame && PdCanImport(GetSelectedId()))
        m_pFrame->File().ImportObject(GetSelectedId().type);
}

void PdTreeCtrl::ExportSelected()
{
    if (m_pFrame && PdCanExport(GetSelectedId()))
        m_pFrame->File().ExportObject(GetSelectedId());
}

void PdTreeCtrl::PrintPreviewSelected()
{
    const Pd_IDType type = GetSelectedId().type;
    // Kind 0 stays in force for a selection outside the three ranges, so that editor's document is
    // previewed then. Without a document of the right class nothing happens.
    int kind = 0;
    if (type >= 5000 && type <= 5002)
        kind = 1;
    else if (type >= 4000 && type <= 4002)
        kind = 2;
    else if (type >= 3000 && type <= 3003)
        kind = 3;
    PdPlindoraApp* app = PdGetApp();
    if (auto* doc = dynamic_cast<PdDocument*>(app ? app->GetEditorDocument(kind) : nullptr))
        doc->OnPrintPreview();
}

void PdTreeCtrl::Cut()
{
    if (m_pFrame)
        m_pFrame->Edit().CutObject(GetSelectedId());
}

void PdTreeCtrl::Copy()
{
    if (m_pFrame)
        m_pFrame->Edit().CopyObject(GetSelectedId());
}

void PdTreeCtrl::Paste()
{
    if (m_pFrame)
        m_pFrame->Edit().PasteObject();
}

void PdTreeCtrl::SetFavoriteCandidate()
{
    const unsigned long node = GetSelectedNode();
    const Pd_ID id = GetNodeId(node);
    // A node that cannot be inserted leaves the earlier candidate in place.
    if (!PdIsInsertableType(id.type))
        return;
    m_nCandidate = node;
    m_nCandidateFirst = InRange(id.type, 9000, 9001) ? id.offset : id.type;
    m_nCandidateSecond = InRange(id.type, 9000, 9001) ? 0 : id.offset;
}

// No candidate gives FALSE without asking the model, and an error is reported and counts as no.
BOOL PdTreeCtrl::CanAddCandidate() const
{
    if (!m_nCandidate)
        return FALSE;
    int possible = 0;
    if (const long status = TREE_CanAddFav(m_nCandidate, possible); status != 0)
    {
        Report(status);
        return FALSE;
    }
    return possible != 0;
}

void PdTreeCtrl::AddCandidateToFavorites()
{
    if (const long status = TREE_AddFav(m_nCandidate); status != 0)
        Report(status);
    Refresh();
}

// --- drag and drop

QMimeData* PdTreeCtrl::MakeDragData(unsigned long node)
{
    // The flag is cleared before the checks, so a refused node cannot leave an earlier drag marked
    // as running.
    m_bDragging = FALSE;
    const Pd_ID id = GetNodeId(node);
    if (!node || !PdIsInsertableType(id.type))
        return nullptr;
    m_nCandidate = node;
    m_nCandidateFirst = InRange(id.type, 9000, 9001) ? id.offset : id.type;
    m_nCandidateSecond = InRange(id.type, 9000, 9001) ? 0 : id.offset;
    m_bDragging = TRUE;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(PD_TREE_SOURCE_FORMAT), SourceToken(this).toLatin1());
    // In STL the drag carries text, so a block of type 1001 or 2000 to 2999 becomes "CALL " and
    // its name, while types 9000 to 9001 give the name alone. In the other languages it carries
    // the 12-byte record instead.
    if (PdGetLanguage() == PD_LANG_STL)
    {
        CString text = GetNodeName(node, TRUE);
        if (id.type == 1001 || InRange(id.type, 2000, 2999))
            text = "CALL " + text;
        data->setText(ZelQString(text));
    }
    else
    {
        PdTreeDragData record{static_cast<DWORD>(node), m_nCandidateFirst, m_nCandidateSecond};
        data->setData(QString::fromLatin1(PD_INST_FORMAT), record.ToBytes());
    }
    return data;
}

void PdTreeCtrl::EndDrag()
{
    m_bDragging = FALSE;
}

// The previous runner is returned so that the caller can put it back. An empty runner restores the
// real QDrag in startDrag.
PdTreeCtrl::DragRunner PdTreeCtrl::SetDragRunner(DragRunner runner)
{
    DragRunner previous = std::move(TreeDragRunner());
    TreeDragRunner() = std::move(runner);
    return previous;
}

BOOL PdTreeCtrl::IsCandidateStillValid() const
{
    // The node is asked again: it must still be an insertable node of the model.
    PdNodeType type = -1;
    TREE_GetType(m_nCandidate, type);
    if (type < 114 || type > 127)
        return FALSE;
    Pd_ID id;
    id.type = 0;
    if (TREE_GetID(m_nCandidate, id) != 0 || !PdIsInsertableType(id.type))
        return FALSE;
    return CanAddCandidate();
}

// This runs on every mouse move of a drag, so the local checks come first and the model is asked
// last. The target must be the node of type 92 itself; a drop on one of its children is refused.
BOOL PdTreeCtrl::CanDropOn(const QMimeData* pData, QTreeWidgetItem* pItem) const
{
    if (!pData || !pItem || !m_bDragging || PdIsAnyStatusOn())
        return FALSE;
    if (pData->data(QString::fromLatin1(PD_TREE_SOURCE_FORMAT)) != SourceToken(this).toLatin1())
        return FALSE;
    if (GetNodeType(GetItemNode(pItem)) != 92)
        return FALSE;
    return IsCandidateStillValid();
}

BOOL PdTreeCtrl::DropOn(const QMimeData* pData, QTreeWidgetItem* pItem)
{
    // The checks are repeated at the moment of the drop, as the model may have changed since the
    // last move.
    if (!CanDropOn(pData, pItem))
        return FALSE;
    if (const long status = TREE_AddFav(m_nCandidate); status != 0)
        Report(status);
    RefreshInstructions();
    // TRUE means that the drop was taken; it is also returned when the model refused the favourite
    // and the error was reported.
    return TRUE;
}

// --- test dumps

namespace
{

// The text is asked through data, so it matches what the tree shows, details included. The depth
// becomes the number of leading tabs.
void AppendTreeText(const QTreeWidgetItem* item, int depth, CString& out)
{
    out += CString(std::string(static_cast<size_t>(depth), '\t').c_str());
    out += ZelCString(item->data(0, Qt::DisplayRole).toString());
    out += "\n";
    for (int i = 0; i < item->childCount(); ++i)
        AppendTreeText(item->child(i), depth + 1, out);
}

} // namespace

void PdTreeCtrl::CopyTreeText()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    // Without the machine's TestingClipboard setting the key does nothing and the clipboard stays
    // as it is.
    if (!machine || !machine->m_Product.m_Version.m_General.ReadIntValue("TestingClipboard", 0))
        return;
    CWaitCursor wait;
    CString text;
    for (int i = 0; i < std::min(2, m_pTree->topLevelItemCount()); ++i)
        AppendTreeText(m_pTree->topLevelItem(i), 0, text);
    ZelSetClipboardText(text);
}

void PdTreeCtrl::CopyInstructionTips()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    if (!machine || !machine->m_Product.m_Version.m_General.ReadIntValue("TestingClipboard", 0) ||
        m_pTree->topLevelItemCount() < 2)
        return;
    CWaitCursor wait;
    CString text;
    // The walker is a std::function because the lambda has to call itself by name.
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item)
    {
        const unsigned long node = GetItemNode(item);
        if (PdIsInsertableType(GetNodeId(node).type))
        {
            CString tip;
            TREE_GetToolTip(node, tip);
            // Each tip is followed by an empty line, and unlike the tooltip in the view it is not
            // cut at 1999 characters.
            text += tip + "\n\n";
        }
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    walk(m_pTree->topLevelItem(1));
    ZelSetClipboardText(text);
}
