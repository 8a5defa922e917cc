// The standard controls over their Qt widgets, and the owner-drawing delegate of combo and
// list boxes.
#include <ui/controls/CControls.h>

#include <ui/drawing/CImageList.h>

#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace
{

// Hands each item of a list or combo box to its owner's DrawItem and MeasureItem.
class OwnerDrawDelegate final : public QStyledItemDelegate
{
public:
    // The widget passed as parent deletes the delegate. The owner is only pointed to, so it must
    // stay alive as long as the widget paints or measures items.
    OwnerDrawDelegate(CWnd* pOwner, QObject* parent) : QStyledItemDelegate(parent), m_pOwner(pOwner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The saved state is restored after DrawItem, so a pen, font or clip region set by the
        // owner does not carry over to the next item.
        painter->save();
        CDC dc(painter);
        DRAWITEMSTRUCT dis;
        dis.CtlID = static_cast<UINT>(m_pOwner->GetDlgCtrlID());
        // The row counts within the item's parent. In a tree the first child of every branch has
        // row 0, so there an owner has to tell items apart by itemData.
        dis.itemID = static_cast<UINT>(index.row());
        dis.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected)
            dis.itemState |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled))
            dis.itemState |= ODS_DISABLED;
        if (option.state & QStyle::State_HasFocus)
        {
            dis.itemState |= ODS_FOCUS;
            dis.itemAction |= ODA_FOCUS;
        }
        dis.hwndItem = m_pOwner->GetSafeHwnd();
        dis.pDC = &dc;
        dis.rcItem = CRect(option.rect);
        // This is the value the control's SetItemData stored under Qt::UserRole; an item without
        // one gives 0.
        dis.itemData = static_cast<DWORD_PTR>(index.data(Qt::UserRole).toULongLong());
        ZelGuard([&] { m_pOwner->DrawItem(&dis); });
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        MEASUREITEMSTRUCT mis;
        mis.CtlID = static_cast<UINT>(m_pOwner->GetDlgCtrlID());
        mis.itemID = static_cast<UINT>(index.row());
        // The text height plus 4 is filled in before the owner is asked, so a MeasureItem that
        // changes nothing still gets usable rows.
        mis.itemHeight = static_cast<UINT>(option.fontMetrics.height() + 4);
        mis.itemData = static_cast<DWORD_PTR>(index.data(Qt::UserRole).toULongLong());
        ZelGuard([&] { m_pOwner->MeasureItem(&mis); });
        // The owner decides the height only. The width follows the view and stays at least 1 when
        // option.rect is empty.
        return QSize(std::max(1, option.rect.width()), static_cast<int>(mis.itemHeight));
    }

private:
    CWnd* m_pOwner;
};

} // namespace

// --- CEdit

QWidget* CEdit::CreateWidget(QWidget* pParent)
{
    return new QLineEdit(pParent);
}

QLineEdit* CEdit::GetEdit() const
{
    return qobject_cast<QLineEdit*>(GetWidget());
}

// Qt emits textChanged for changes made by the program too, so a SetWindowText with a different
// text also sets m_bModified and runs OnUpdate. If OnUpdate changes the text itself, the nested
// signal finds m_bInUpdate set, marks the text as modified and returns; without that flag the two
// would call each other again and again.
void CEdit::PreSubclassWindow()
{
    QLineEdit* edit = GetEdit();
    if (!edit)
        return;
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [this]
                     {
                         m_bModified = TRUE;
                         if (m_bInUpdate)
                             return;
                         m_bInUpdate = TRUE;
                         ZelGuard([this] { OnUpdate(); });
                         m_bInUpdate = FALSE;
                     });
}

// nEnd is the position after the last selected character. Without a selection both values are the
// caret position, and without a widget both are 0.
void CEdit::GetSel(int& nStart, int& nEnd) const
{
    nStart = nEnd = 0;
    QLineEdit* edit = GetEdit();
    if (!edit)
        return;
    if (edit->hasSelectedText())
    {
        nStart = edit->selectionStart();
        nEnd = edit->selectionEnd();
    }
    else
    {
        nStart = nEnd = edit->cursorPosition();
    }
}

// A negative or too large nEnd means the end of the text: with five characters, SetSel(0, -1)
// selects all five. If nStart lies behind nEnd the length turns negative, which QLineEdit accepts:
// SetSel(4, 1) selects the characters 1 to 3 and puts the caret at 1.
void CEdit::SetSel(int nStart, int nEnd, BOOL bNoScroll)
{
    QLineEdit* edit = GetEdit();
    if (!edit)
        return;
    int length = static_cast<int>(edit->text().size());
    if (nEnd < 0 || nEnd > length)
        nEnd = length;
    nStart = std::clamp(nStart, 0, length);
    if (nStart == nEnd)
        edit->setCursorPosition(nStart);
    else
        edit->setSelection(nStart, nEnd - nStart);
}

// insert() replaces the selected text, or adds at the caret when nothing is selected.
void CEdit::ReplaceSel(const CString& text)
{
    if (QLineEdit* edit = GetEdit())
        edit->insert(ZelQString(text));
}

void CEdit::Clear()
{
    if (QLineEdit* edit = GetEdit())
        edit->del();
}

void CEdit::SetWindowText(const CString& text)
{
    if (QLineEdit* edit = GetEdit())
        edit->setText(ZelQString(text));
}

CString CEdit::GetWindowText() const
{
    QLineEdit* edit = GetEdit();
    return edit ? ZelCString(edit->text()) : CString();
}

// --- CComboBox

QWidget* CComboBox::CreateWidget(QWidget* pParent)
{
    return new QComboBox(pParent);
}

QComboBox* CComboBox::GetCombo() const
{
    return qobject_cast<QComboBox*>(GetWidget());
}

// currentIndexChanged also comes from changes made by the program, so SetCurSel with a new index
// runs OnSelChange before it returns. Choosing the entry that is already current does not. For the
// edit field m_bInUpdate stops the recursion, as in CEdit.
void CComboBox::PreSubclassWindow()
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return;
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { ZelGuard([this] { OnSelChange(); }); });
    // The edit field's changes, also of an edit field made after the control attached.
    QObject::connect(combo, &QComboBox::editTextChanged, combo,
                     [this]
                     {
                         if (m_bInUpdate)
                             return;
                         m_bInUpdate = TRUE;
                         ZelGuard([this] { OnEditUpdate(); });
                         m_bInUpdate = FALSE;
                     });
}

int CComboBox::AddString(const CString& text)
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return -1;
    combo->addItem(ZelQString(text));
    return combo->count() - 1;
}

// An index out of range appends, and the result is the real position: with three items both -1 and
// 9 give 3.
int CComboBox::InsertString(int nIndex, const CString& text)
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return -1;
    if (nIndex < 0 || nIndex > combo->count())
        nIndex = combo->count();
    combo->insertItem(nIndex, ZelQString(text));
    return nIndex;
}

// Returns the number of items left, not an index. Removing the only item gives 0, which is a
// success; -1 is the failure.
int CComboBox::DeleteString(int nIndex)
{
    QComboBox* combo = GetCombo();
    if (!combo || nIndex < 0 || nIndex >= combo->count())
        return -1;
    combo->removeItem(nIndex);
    return combo->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* combo = GetCombo())
        combo->clear();
}

int CComboBox::GetCount() const
{
    return GetCombo() ? GetCombo()->count() : 0;
}

int CComboBox::GetCurSel() const
{
    return GetCombo() ? GetCombo()->currentIndex() : -1;
}

// -1 clears the selection and is returned as it is. An index out of range gives the same result
// but leaves the selection as it was.
int CComboBox::SetCurSel(int nIndex)
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return -1;
    if (nIndex < -1 || nIndex >= combo->count())
        return -1;
    combo->setCurrentIndex(nIndex);
    return nIndex;
}

CString CComboBox::GetLBText(int nIndex) const
{
    QComboBox* combo = GetCombo();
    if (!combo || nIndex < 0 || nIndex >= combo->count())
        return CString();
    return ZelCString(combo->itemText(nIndex));
}

// The search begins behind nStartAfter and does not wrap, so -1 covers the whole list and passing
// the last hit finds the next one. With Ax, Bolt and axe, the prefix ax gives 0, then 2, then -1.
int CComboBox::FindString(int nStartAfter, const CString& prefix) const
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return -1;
    QString p = ZelQString(prefix);
    for (int i = std::max(0, nStartAfter + 1); i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(p, Qt::CaseInsensitive))
            return i;
    return -1;
}

void CComboBox::SetItemData(int nIndex, DWORD_PTR data)
{
    if (QComboBox* combo = GetCombo())
        combo->setItemData(nIndex, QVariant::fromValue<qulonglong>(data), Qt::UserRole);
}

// A bad index or an item without data yields an invalid QVariant, which converts to 0, so 0 does
// not prove that the item exists.
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    QComboBox* combo = GetCombo();
    return combo ? static_cast<DWORD_PTR>(combo->itemData(nIndex, Qt::UserRole).toULongLong()) : 0;
}

void CComboBox::ShowDropDown(BOOL bShow)
{
    if (QComboBox* combo = GetCombo())
        bShow ? combo->showPopup() : combo->hidePopup();
}

// Only an editable combo box has a line edit; for others the call does nothing. The two positions
// are read as in CEdit::SetSel.
void CComboBox::SetEditSel(int nStart, int nEnd)
{
    QComboBox* combo = GetCombo();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    int length = static_cast<int>(edit->text().size());
    if (nEnd < 0 || nEnd > length)
        nEnd = length;
    nStart = std::clamp(nStart, 0, length);
    if (nStart == nEnd)
        edit->setCursorPosition(nStart);
    else
        edit->setSelection(nStart, nEnd - nStart);
}

// Changes the edit field only, so it has no effect on a combo box without one. GetWindowText works
// for both kinds and gives the current item's text there.
void CComboBox::SetWindowText(const CString& text)
{
    QComboBox* combo = GetCombo();
    if (combo && combo->lineEdit())
        combo->lineEdit()->setText(ZelQString(text));
}

CString CComboBox::GetWindowText() const
{
    QComboBox* combo = GetCombo();
    return combo ? ZelCString(combo->currentText()) : CString();
}

// Qt uses this delegate for the items of the popup list. Switching owner drawing off installs a
// plain delegate, which draws items from their text again.
void CComboBox::SetOwnerDraw(BOOL bOwnerDraw)
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return;
    combo->setItemDelegate(bOwnerDraw ? static_cast<QAbstractItemDelegate*>(new OwnerDrawDelegate(this, combo))
                                      : new QStyledItemDelegate(combo));
}

// --- CButton

QWidget* CButton::CreateWidget(QWidget* pParent)
{
    return new QPushButton(pParent);
}

QAbstractButton* CButton::GetButton() const
{
    return qobject_cast<QAbstractButton*>(GetWidget());
}

// clicked is emitted for the mouse, the keyboard and click(), but not for the setChecked in
// SetCheck, so setting the state from code does not run OnClicked.
void CButton::PreSubclassWindow()
{
    if (QAbstractButton* button = GetButton())
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { ZelGuard([this] { OnClicked(); }); });
}

void CButton::SetWindowText(const CString& text)
{
    if (QAbstractButton* button = GetButton())
        button->setText(ZelQString(text));
}

CString CButton::GetWindowText() const
{
    return GetButton() ? ZelCString(GetButton()->text()) : CString();
}

int CButton::GetCheck() const
{
    return GetButton() && GetButton()->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int nCheck)
{
    if (QAbstractButton* button = GetButton())
    {
        // Qt ignores setChecked on a button that is not checkable, so this has to come first. Any
        // value but 0 counts as checked: SetCheck(2) reads back as 1.
        button->setCheckable(true);
        button->setChecked(nCheck != 0);
    }
}

// Tells the parent through WM_COMMAND, with the control id in the low word and BN_CLICKED in the
// high word. Without a parent the click ends here.
void CButton::OnClicked()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKELONG(GetDlgCtrlID(), BN_CLICKED), 0);
}

// Only an owner-drawn button describes its state and calls DrawItem; others go through Default().
// Qt allows a painter on a widget only while that widget handles a paint event, so this must not
// be called from elsewhere.
void CButton::OnPaint()
{
    if (!m_bOwnerDraw)
    {
        Default();
        return;
    }
    QAbstractButton* button = GetButton();
    QPainter painter(button);
    CDC dc(&painter);
    DRAWITEMSTRUCT dis;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    // ODS_SELECTED stands for the button being held down. Whether it is checked is not passed on.
    if (button->isDown())
        dis.itemState |= ODS_SELECTED;
    if (!button->isEnabled())
        dis.itemState |= ODS_DISABLED;
    if (button->hasFocus())
        dis.itemState |= ODS_FOCUS;
    dis.hwndItem = GetSafeHwnd();
    dis.pDC = &dc;
    GetClientRect(&dis.rcItem);
    DrawItem(&dis);
}

// --- CStatic

QWidget* CStatic::CreateWidget(QWidget* pParent)
{
    return new QLabel(pParent);
}

QLabel* CStatic::GetLabel() const
{
    return qobject_cast<QLabel*>(GetWidget());
}

void CStatic::SetWindowText(const CString& text)
{
    if (QLabel* label = GetLabel())
        label->setText(ZelQString(text));
}

CString CStatic::GetWindowText() const
{
    return GetLabel() ? ZelCString(GetLabel()->text()) : CString();
}

// A QLabel holds either a text or a pixmap. Setting the pixmap drops the text, so GetWindowText is
// empty until SetWindowText replaces the picture again.
void CStatic::SetBitmap(const QPixmap& pixmap)
{
    if (QLabel* label = GetLabel())
        label->setPixmap(pixmap);
}

// --- CListBox

QWidget* CListBox::CreateWidget(QWidget* pParent)
{
    return new QListWidget(pParent);
}

QListWidget* CListBox::GetList() const
{
    return qobject_cast<QListWidget*>(GetWidget());
}

void CListBox::PreSubclassWindow()
{
    if (QListWidget* list = GetList())
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { ZelGuard([this] { OnDblClk(); }); });
}

int CListBox::AddString(const CString& text)
{
    QListWidget* list = GetList();
    if (!list)
        return -1;
    list->addItem(ZelQString(text));
    return list->count() - 1;
}

int CListBox::InsertString(int nIndex, const CString& text)
{
    QListWidget* list = GetList();
    if (!list)
        return -1;
    // As in the combo box, an index out of range appends and the position used is returned.
    if (nIndex < 0 || nIndex > list->count())
        nIndex = list->count();
    list->insertItem(nIndex, ZelQString(text));
    return nIndex;
}

int CListBox::DeleteString(int nIndex)
{
    QListWidget* list = GetList();
    if (!list || nIndex < 0 || nIndex >= list->count())
        return -1;
    // takeItem only detaches the item and hands it to the caller, so without the delete it would
    // leak.
    delete list->takeItem(nIndex);
    return list->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* list = GetList())
        list->clear();
}

int CListBox::GetCount() const
{
    return GetList() ? GetList()->count() : 0;
}

// In Qt the current item and the selected item are separate things. After the selection is cleared
// a row can still be current, and without the isSelected test it would be reported as chosen.
int CListBox::GetCurSel() const
{
    QListWidget* list = GetList();
    if (!list || !list->currentItem() || !list->currentItem()->isSelected())
        return -1;
    return list->currentRow();
}

int CListBox::SetCurSel(int nIndex)
{
    QListWidget* list = GetList();
    if (!list)
        return -1;
    // Any index out of range clears the selection, but only -1 counts as a request to do so. With
    // three items, -1 returns 0, 5 returns -1 and 2 returns 2.
    if (nIndex < 0 || nIndex >= list->count())
    {
        list->clearSelection();
        list->setCurrentRow(-1);
        return nIndex == -1 ? 0 : -1;
    }
    list->setCurrentRow(nIndex);
    return nIndex;
}

CString CListBox::GetText(int nIndex) const
{
    QListWidget* list = GetList();
    if (!list || nIndex < 0 || nIndex >= list->count())
        return CString();
    return ZelCString(list->item(nIndex)->text());
}

void CListBox::SetItemData(int nIndex, DWORD_PTR data)
{
    QListWidget* list = GetList();
    if (list && nIndex >= 0 && nIndex < list->count())
        list->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
}

// 0 stands for a bad index as well as for an item that never got data.
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    QListWidget* list = GetList();
    if (!list || nIndex < 0 || nIndex >= list->count())
        return 0;
    return static_cast<DWORD_PTR>(list->item(nIndex)->data(Qt::UserRole).toULongLong());
}

void CListBox::SetOwnerDraw(BOOL bOwnerDraw)
{
    QListWidget* list = GetList();
    if (!list)
        return;
    // With uniform sizes Qt may measure one item and use its size for all, so an owner-drawn list
    // has rows of one height.
    list->setUniformItemSizes(bOwnerDraw != 0);
    list->setItemDelegate(bOwnerDraw ? static_cast<QAbstractItemDelegate*>(new OwnerDrawDelegate(this, list))
                                     : new QStyledItemDelegate(list));
}

// --- CTreeCtrl

namespace
{

// A handle is the address of the QTreeWidgetItem itself, with no table in between. It is valid
// only as long as the item lives, and special values must be sorted out with IsSpecial before the
// result is used.
QTreeWidgetItem* ItemOf(HTREEITEM h)
{
    return reinterpret_cast<QTreeWidgetItem*>(h);
}
// A null item becomes a null handle, so getters can pass on Qt's null results as they are.
HTREEITEM HandleOf(QTreeWidgetItem* item)
{
    return reinterpret_cast<HTREEITEM>(item);
}
// These constants are markers for a place in the tree and not addresses of items; using one as a
// pointer would be undefined behaviour.
bool IsSpecial(HTREEITEM h)
{
    return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST;
}

} // namespace

QWidget* CTreeCtrl::CreateWidget(QWidget* pParent)
{
    auto* tree = new QTreeWidget(pParent);
    tree->setHeaderHidden(true);
    return tree;
}

QTreeWidget* CTreeCtrl::GetTree() const
{
    return qobject_cast<QTreeWidget*>(GetWidget());
}

void CTreeCtrl::PreSubclassWindow()
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return;
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [this] { ZelGuard([this] { OnSelChanged(); }); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { ZelGuard([this] { OnDblClk(); }); });
}

// A null or special hParent means the top level. The new item goes to the end unless hAfter is
// TVI_FIRST or a child of the same parent; a handle from another branch is treated like TVI_LAST.
HTREEITEM CTreeCtrl::InsertItem(const CString& text, HTREEITEM hParent, HTREEITEM hAfter)
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return nullptr;
    // The invisible root holds the top-level items as its children, so both levels share the same
    // insertion code.
    QTreeWidgetItem* parent = IsSpecial(hParent) || !hParent ? tree->invisibleRootItem() : ItemOf(hParent);
    auto* item = new QTreeWidgetItem(QStringList(ZelQString(text)));
    int index = parent->childCount();
    // parent() is null for a top-level item and never the invisible root, so the root is mapped to
    // null for the comparison. With the children A and B and hAfter A, the index is 0 + 1, between
    // the two.
    if (hAfter == TVI_FIRST)
        index = 0;
    else if (!IsSpecial(hAfter) && hAfter &&
             ItemOf(hAfter)->parent() == (parent == tree->invisibleRootItem() ? nullptr : parent))
        index = parent->indexOfChild(ItemOf(hAfter)) + 1;
    parent->insertChild(index, item);
    return HandleOf(item);
}

// Qt's destructor takes the item out of the tree and deletes its children too, so the handles of
// the whole branch are invalid afterwards.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    delete ItemOf(hItem);
    return TRUE;
}

// Ends the life of every item handle of this tree. The result is TRUE even without a widget.
BOOL CTreeCtrl::DeleteAllItems()
{
    if (QTreeWidget* tree = GetTree())
        tree->clear();
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    return hItem && !IsSpecial(hItem) ? ZelCString(ItemOf(hItem)->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const CString& text)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    ItemOf(hItem)->setText(0, ZelQString(text));
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR data)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    ItemOf(hItem)->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    if (!hItem || IsSpecial(hItem))
        return 0;
    return static_cast<DWORD_PTR>(ItemOf(hItem)->data(0, Qt::UserRole).toULongLong());
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    QTreeWidget* tree = GetTree();
    return tree && tree->topLevelItemCount() > 0 ? HandleOf(tree->topLevelItem(0)) : nullptr;
}

// A top-level item gives null, not TVI_ROOT.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return hItem && !IsSpecial(hItem) ? HandleOf(ItemOf(hItem)->parent()) : nullptr;
}

// TVI_ROOT asks for the first top-level item, so a walk over the tree can start from it. Null and
// the other markers have no children.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    if (!hItem || IsSpecial(hItem))
        return hItem == TVI_ROOT ? GetRootItem() : nullptr;
    QTreeWidgetItem* item = ItemOf(hItem);
    return item->childCount() > 0 ? HandleOf(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    QTreeWidget* tree = GetTree();
    if (!tree || !hItem || IsSpecial(hItem))
        return nullptr;
    QTreeWidgetItem* item = ItemOf(hItem);
    // Top-level items have no parent() and are looked up under the invisible root. An item does
    // not know its own position, so each step searches the parent's children, which adds up when a
    // long branch is walked.
    QTreeWidgetItem* parent = item->parent() ? item->parent() : tree->invisibleRootItem();
    int index = parent->indexOfChild(item) + 1;
    return index < parent->childCount() ? HandleOf(parent->child(index)) : nullptr;
}

// Returns Qt's current item without asking whether it is selected, unlike CListBox::GetCurSel.
HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    QTreeWidget* tree = GetTree();
    return tree ? HandleOf(tree->currentItem()) : nullptr;
}

// A null handle is let through, unlike in the setters above, and leaves the tree without a current
// item.
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    QTreeWidget* tree = GetTree();
    if (!tree || IsSpecial(hItem))
        return FALSE;
    tree->setCurrentItem(ItemOf(hItem));
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, BOOL bExpand)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    ItemOf(hItem)->setExpanded(bExpand != 0);
    return TRUE;
}

// The image numbers sit in the two roles after Qt::UserRole, which holds the item data. They are
// stored even without an image list or when out of range; then only the icon stays as it was, and
// GetItemImage still returns the number.
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    QTreeWidgetItem* item = ItemOf(hItem);
    item->setData(0, Qt::UserRole + 1, nImage);
    item->setData(0, Qt::UserRole + 2, nSelectedImage);
    if (m_pImages && nImage >= 0 && nImage < m_pImages->GetImageCount())
        item->setIcon(0, m_pImages->ExtractIcon(nImage));
    return TRUE;
}

int CTreeCtrl::GetItemImage(HTREEITEM hItem) const
{
    if (!hItem || IsSpecial(hItem))
        return -1;
    const QVariant v = ItemOf(hItem)->data(0, Qt::UserRole + 1);
    // An item whose image was never set gives -1.
    return v.isValid() ? v.toInt() : -1;
}

// Walks the whole tree, so items in collapsed branches count too and the cost grows with the tree.
int CTreeCtrl::GetCount() const
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return 0;
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// Uniform heights are not asked for here as they are in CListBox, so MeasureItem can give each
// item its own height.
void CTreeCtrl::SetOwnerDraw(BOOL bOwnerDraw)
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return;
    tree->setItemDelegate(bOwnerDraw ? static_cast<QAbstractItemDelegate*>(new OwnerDrawDelegate(this, tree))
                                     : new QStyledItemDelegate(tree));
}
