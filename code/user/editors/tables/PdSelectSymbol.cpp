// The Select Symbol dialog and its symbol list.
#include <TableEditors/PdSelectSymbol.h>

#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <TableEditors/PdSymbolAccess.h>

#include <ui/CWinApp.h>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

constexpr int kWidthDefaults[5] = {120, 90, 80, 90, 200};
constexpr const char* kWidthNames[5] = {"SelectSymbolWidth1", "SelectSymbolWidth2", "SelectSymbolWidth3",
                                        "SelectSymbolWidth4", "SelectSymbolWidth5"};

int WidthSetting(int n)
{
    return PdGetEditorHost().ReadInt(PdEditorSettingsKey(4), kWidthNames[n], kWidthDefaults[n]);
}

} // namespace

// The list's rows come from the control's symbol vector as they are painted.
class PdSymbolListModel final : public QAbstractTableModel
{
public:
    explicit PdSymbolListModel(PdSymbolListCtrl* pList) : m_pList(pList) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_pList->GetItemCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_pList->columnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return ZelQString(m_pList->GetItemText(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        static const UINT ids[5] = {10981, 10982, 10983, 10993, 10984};
        return ZelQString(PdEditorText(ids[m_pList->MapColumn(section)]));
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    PdSymbolListCtrl* m_pList;
};

namespace
{

// The list view: typing jumps by name, a double click chooses.
class PdSymbolTable final : public QTableView
{
public:
    PdSymbolTable(PdSymbolListCtrl* pList, QWidget* parent) : QTableView(parent), m_pList(pList) {}
    void keyboardSearch(const QString& search) override
    {
        const int row = m_pList->FindItem(ZelCString(search));
        if (row >= 0)
            m_pList->SelectIndex(row);
    }

private:
    PdSymbolListCtrl* m_pList;
};

} // namespace

PdSymbolListCtrl::PdSymbolListCtrl() : m_pModel(std::make_unique<PdSymbolListModel>(this))
{
    OnMessage(WM_PD_LIST_NARROW_COLUMN,
              [this](WPARAM wParam, LPARAM)
              {
                  if (QTableView* table = GetTable())
                      table->setColumnWidth(static_cast<int>(wParam), 25);
                  return LRESULT(1);
              });
}

PdSymbolListCtrl::~PdSymbolListCtrl()
{
    if (QTableView* table = GetTable())
        table->setModel(nullptr);
}

QWidget* PdSymbolListCtrl::CreateWidget(QWidget* pParent)
{
    auto* table = new PdSymbolTable(this, pParent);
    table->setModel(m_pModel.get());
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setWordWrap(false);
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table,
                     [this](int section) { ZelGuard([&] { SortByColumn(section); }); });
    return table;
}

QTableView* PdSymbolListCtrl::GetTable() const
{
    return qobject_cast<QTableView*>(GetWidget());
}

SELECT_COLUMNS PdSymbolListCtrl::MapColumn(int nColumn) const
{
    int c = nColumn;
    if (!hasTypeColumn && c > 1)
        ++c;
    switch (c)
    {
    case 0:
        return SELECT_NAME;
    case 1:
        return SELECT_ADDRESS;
    case 2:
        return SELECT_DATATYPE;
    case 3:
        return SELECT_TABLE;
    default:
        return SELECT_COMMENT;
    }
}

CString PdSymbolListCtrl::GetItemText(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= symbols.GetSize())
        return CString();
    const SYM_ELEMENT& e = symbols.ElementAt(nRow);
    switch (MapColumn(nColumn))
    {
    case SELECT_NAME:
        return e.strName;
    case SELECT_ADDRESS:
        return e.strAddress;
    case SELECT_DATATYPE:
        return e.strDataType;
    case SELECT_TABLE:
        return e.strTable;
    default:
        return e.strComment;
    }
}

void PdSymbolListCtrl::InitColumns()
{
    columnCount = hasTypeColumn ? 5 : 4;
    m_pModel->Reset();
    QTableView* table = GetTable();
    if (!table)
        return;
    for (int c = 0; c < columnCount; ++c)
    {
        const int setting = static_cast<int>(MapColumn(c));
        table->setColumnWidth(c, WidthSetting(setting));
    }
}

void PdSymbolListCtrl::SaveColumnWidths()
{
    QTableView* table = GetTable();
    if (!table)
        return;
    for (int c = 0; c < columnCount; ++c)
    {
        const int setting = static_cast<int>(MapColumn(c));
        PdGetEditorHost().WriteInt(PdEditorSettingsKey(4), kWidthNames[setting], table->columnWidth(c));
    }
}

BOOL PdSymbolListCtrl::ShowSymbols(DWORD mask)
{
    symbols.RemoveAll();
    PdSymbolAccess* access = PdGetSymbolAccess();
    const LONG status = access ? access->GetNamesFromType(mask, symbols) : static_cast<LONG>(0xE0000B05);
    if (status != 0)
    {
        symbols.RemoveAll();
        m_pModel->Reset();
        PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        return FALSE;
    }
    m_pModel->Reset();
    if (symbols.GetSize() > 0)
        SelectIndex(0);
    return TRUE;
}

int PdSymbolListCtrl::GetSelectedIndex() const
{
    QTableView* table = GetTable();
    if (!table)
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PdSymbolListCtrl::SelectIndex(int nIndex)
{
    QTableView* table = GetTable();
    if (!table || nIndex < 0 || symbols.GetSize() == 0)
        return;
    const int row = std::min(nIndex, symbols.GetSize() - 1);
    const QModelIndex index = m_pModel->index(row, 0);
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index);
}

void PdSymbolListCtrl::SortByColumn(int nColumn)
{
    symbols.SortColumn(MapColumn(nColumn));
    m_pModel->Reset();
    if (symbols.GetSize() > 0)
        SelectIndex(0);
}

int PdSymbolListCtrl::FindItem(const CString& text) const
{
    const int count = symbols.GetSize();
    if (count == 0)
        return -1;
    const int selected = GetSelectedIndex();
    const int n = text.GetLength();
    int row = selected + 1;
    for (int steps = 0; steps < count; ++steps, ++row)
    {
        if (row >= count)
            row = 0;
        if (row == selected)
            return -1;
        const CString& name = symbols.ElementAt(row).strName;
        if (name.GetLength() >= n && name.Left(n).CompareNoCase(text) == 0)
            return row;
    }
    return selected;
}

// --- PdSelectSymbol

PdSelectSymbol::PdSelectSymbol(CWnd* pParent)
    : CDialog(PdGetEditorHost().GetProgrammingMode() == 0 ? 4194 : 4195, pParent)
{
    hasTypeCombo = PdGetEditorHost().GetProgrammingMode() == 1 ? 1 : 0;
}

PdSelectSymbol::~PdSelectSymbol() = default;

void PdSelectSymbol::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    if (hasTypeCombo)
    {
        auto* label = new QLabel(pDialog);
        ZelSetCtrlId(label, 4197);
        m_pTypes = new QComboBox(pDialog);
        ZelSetCtrlId(m_pTypes, IDC_PD_SELECT_TYPE);
        label->setBuddy(m_pTypes);
        layout->addWidget(label);
        layout->addWidget(m_pTypes);
    }
    m_List.hasTypeColumn = hasTypeCombo;
    m_List.Create(pDialog, CRect(0, 0, 520, 300), IDC_PD_SELECT_LIST);
    ZelSetCtrlId(m_List.GetWidget(), IDC_PD_SELECT_LIST);
    layout->addWidget(m_List.GetWidget());
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ZelSetCtrlId(cancel, IDCANCEL);
    layout->addWidget(buttons);
    QObject::connect(m_List.GetTable(), &QAbstractItemView::doubleClicked, pDialog,
                     [this](const QModelIndex&) { PostMessage(WM_COMMAND, IDOK); });
    if (m_pTypes)
        QObject::connect(m_pTypes, &QComboBox::activated, pDialog, [this] { ZelGuard([&] { ApplyTypeChoice(); }); });
}

BOOL PdSelectSymbol::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdEditorText(11011)));
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(4197)))
        label->setText(ZelQString(PdEditorText(11004)));
    if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDOK)))
        ok->setText(ZelQString(PdEditorText(4730)));
    if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDCANCEL)))
        cancel->setText(ZelQString(PdEditorText(4731)));
    if (m_pTypes)
    {
        std::vector<std::pair<CString, DWORD>> types;
        PdSymbolAccess* access = PdGetSymbolAccess();
        const LONG status = access ? access->GetDataTypes(dataTypeMask, types) : static_cast<LONG>(0xE0000B05);
        if (status != 0)
        {
            PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        }
        else
        {
            for (const auto& [name, number] : types)
                m_pTypes->addItem(ZelQString(name), QVariant::fromValue(static_cast<uint>(number)));
            if (types.size() > 1)
                m_pTypes->insertItem(0, ZelQString(PdEditorText(10941)),
                                     QVariant::fromValue(static_cast<uint>(dataTypeMask)));
            m_pTypes->setCurrentIndex(0);
        }
    }
    m_List.InitColumns();
    ApplyTypeChoice();
    m_List.GetTable()->setFocus();
    return TRUE;
}

void PdSelectSymbol::ApplyTypeChoice()
{
    if (m_pTypes)
    {
        if (m_pTypes->currentIndex() < 0)
            return;
        m_List.ShowSymbols(static_cast<DWORD>(m_pTypes->currentData().toUInt()));
        return;
    }
    m_List.ShowSymbols(dataTypeMask);
}

void PdSelectSymbol::OnOK()
{
    m_List.SaveColumnWidths();
    const int selected = m_List.GetSelectedIndex();
    if (selected < 0)
        return;
    chosenName = m_List.GetItemText(selected, 0);
    chosenAddress = m_List.GetItemText(selected, 1);
    CDialog::OnOK();
}
