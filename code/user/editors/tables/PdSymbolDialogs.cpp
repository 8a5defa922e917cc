// The Define Symbol and Edit Symbol dialogs.
#include <TableEditors/PdSymbolDialogs.h>

#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <Ifaceset/object/StatusCode.h>
#include <ui/UiTypes.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

constexpr LONG kBadName1 = static_cast<LONG>(0xA0000967);
constexpr LONG kBadName2 = static_cast<LONG>(0xA000096B);
constexpr LONG kBadAddress1 = static_cast<LONG>(0xA0000968);
constexpr LONG kBadAddress2 = static_cast<LONG>(0xA000096C);
constexpr LONG kBadDataType = static_cast<LONG>(0xA000096E);
constexpr LONG kBadTable = static_cast<LONG>(0xA0000972);
// No symbol-table access is installed: the editor services are not started.
constexpr LONG kDialogNoAccess = static_cast<LONG>(0xE0000B05);

PdSymbolAccess* DialogSymbols()
{
    return PdGetSymbolAccess();
}

// EXString::PrepForParse for a typed symbol name: blanks around it go, inner runs of blanks
// become one.
CString PrepSymbolName(const CString& text)
{
    CString out;
    CString trimmed = text;
    trimmed.Trim();
    bool blank = false;
    for (int i = 0; i < trimmed.GetLength(); ++i)
    {
        const char ch = trimmed[i];
        if (ch == ' ' || ch == '\t')
        {
            blank = true;
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += CString(ch);
    }
    return out;
}

} // namespace

CString PdSplitSymbolPrefix(const CString& text, CString& prefix)
{
    CString rest = text;
    prefix.Empty();
    if (rest.Left(1) == "&")
    {
        prefix = "&";
        rest = rest.Mid(1);
    }
    if (rest.Left(1) == "*")
    {
        prefix = "*";
        rest = rest.Mid(1);
    }
    if (rest == ">|" || rest == "<<" || rest == ">>")
        rest.Empty();
    return rest;
}

PdSymbolDialogBase::PdSymbolDialogBase(UINT nTemplate, BOOL bDefine, CWnd* pParent)
    : CDialog(nTemplate, pParent), m_bDefine(bDefine)
{
}

PdSymbolDialogBase::~PdSymbolDialogBase() = default;

void PdSymbolDialogBase::SetSymbolName(const CString& text)
{
    CString name = PdSplitSymbolPrefix(text, prefix);
    name.Trim();
    row.strName = name.Left(23);
}

void PdSymbolDialogBase::SetAddress(const CString& text)
{
    row.strAddress = PdSplitSymbolPrefix(text, prefix);
}

BOOL PdSymbolDialogBase::HasTypeCombo() const
{
    return PdGetEditorHost().GetProgrammingMode() == 1;
}

void PdSymbolDialogBase::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    int line = 0;
    auto addRow = [&](int labelId, QWidget* field)
    {
        auto* label = new QLabel(pDialog);
        ZelSetCtrlId(label, labelId);
        label->setBuddy(field);
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line, 1);
        ++line;
    };
    m_pName = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pName, IDC_PD_SYM_NAME);
    m_pName->setMaxLength(23);
    addRow(1085, m_pName);
    m_pAddress = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pAddress, IDC_PD_SYM_ADDRESS);
    m_pAddress->setMaxLength(257);
    addRow(3341, m_pAddress);
    if (HasTypeCombo())
    {
        m_pDataType = new QComboBox(pDialog);
        ZelSetCtrlId(m_pDataType, IDC_PD_SYM_DATATYPE);
        addRow(4197, m_pDataType);
    }
    m_pComment = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pComment, IDC_PD_SYM_COMMENT);
    m_pComment->setMaxLength(79);
    addRow(1135, m_pComment);
    if (m_bDefine)
    {
        m_pTable = new QComboBox(pDialog);
        ZelSetCtrlId(m_pTable, IDC_PD_SYM_TABLE);
        addRow(4199, m_pTable);
    }
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ZelSetCtrlId(cancel, IDCANCEL);
    grid->addWidget(buttons, line, 0, 1, 2);
    QObject::connect(m_pName, &QLineEdit::textChanged, pDialog, [this] { Validate(); });
    QObject::connect(m_pAddress, &QLineEdit::textChanged, pDialog, [this] { Validate(); });
    if (m_pDataType)
        QObject::connect(m_pDataType, &QComboBox::currentIndexChanged, pDialog, [this] { Validate(); });
    // The name is normalised when the user leaves it after changing it.
    QObject::connect(m_pName, &QLineEdit::editingFinished, pDialog,
                     [this]
                     {
                         if (!m_pName->isModified())
                             return;
                         const QString prepared = ZelQString(PrepSymbolName(ZelCString(m_pName->text())));
                         if (prepared != m_pName->text())
                             m_pName->setText(prepared);
                         m_pName->setModified(false);
                     });
}

BOOL PdSymbolDialogBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto text = [this](int id, UINT textId)
    {
        if (QWidget* w = GetDlgItemWidget(id))
        {
            if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(ZelQString(PdEditorText(textId)));
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(ZelQString(PdEditorText(textId)));
        }
    };
    text(1085, 11002);
    text(3341, 11003);
    text(4197, 11004);
    text(1135, 11005);
    text(4199, 11006);
    text(IDOK, 4730);
    text(IDCANCEL, 4731);
    // The data types the operand allows.
    std::vector<std::pair<CString, DWORD>> types;
    const LONG status = DialogSymbols() ? DialogSymbols()->GetDataTypes(dataTypeMask, types) : kDialogNoAccess;
    if (status != 0)
    {
        PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
    }
    else if (m_pDataType)
    {
        m_bFilling = TRUE;
        for (const auto& [name, number] : types)
            m_pDataType->addItem(ZelQString(name), QVariant::fromValue(static_cast<uint>(number)));
        m_pDataType->model()->sort(0);
        m_pDataType->setCurrentIndex(0);
        m_bFilling = FALSE;
    }
    else if (!types.empty())
    {
        row.strDataType = types.front().first;
    }
    return TRUE;
}

void PdSymbolDialogBase::FillControls()
{
    m_bFilling = TRUE;
    m_pName->setText(ZelQString(row.strName));
    m_pAddress->setText(ZelQString(row.strAddress));
    m_pComment->setText(ZelQString(row.strComment));
    if (m_pDataType && !row.strDataType.IsEmpty())
    {
        const int i = m_pDataType->findText(ZelQString(row.strDataType));
        if (i >= 0)
            m_pDataType->setCurrentIndex(i);
    }
    m_bFilling = FALSE;
}

void PdSymbolDialogBase::ReadControls()
{
    if (!m_pName)
        return;
    row.strName = ZelCString(m_pName->text());
    row.strAddress = ZelCString(m_pAddress->text());
    row.strComment = ZelCString(m_pComment->text());
    if (m_pDataType && HasTypeCombo())
        row.strDataType = ZelCString(m_pDataType->currentText());
    if (m_pTable)
        row.strTable = ZelCString(m_pTable->currentText());
}

void PdSymbolDialogBase::Validate()
{
    if (m_bFilling || !m_pName)
        return;
    ReadControls();
    PdSymbolAccess* access = DialogSymbols();
    const LONG status = access ? access->ValSym(dataTypeMask, row) : kDialogNoAccess;
    if (status != 0)
    {
        PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        return;
    }
    bInvalid = (row.flags & PD_SYM_INVALID) ? 1 : 0;
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->setEnabled(!bInvalid);
}

BOOL PdSymbolDialogBase::IsOkEnabled() const
{
    QWidget* ok = GetDlgItemWidget(IDOK);
    return ok && ok->isEnabled();
}

void PdSymbolDialogBase::FocusRefused(LONG status)
{
    QLineEdit* edit = nullptr;
    if (status == kBadName1 || status == kBadName2)
        edit = m_pName;
    else if (status == kBadAddress1 || status == kBadAddress2)
        edit = m_pAddress;
    if (edit)
    {
        edit->setFocus();
        edit->selectAll();
        return;
    }
    if (status == kBadDataType && m_pDataType)
        m_pDataType->setFocus();
    else if (status == kBadTable && m_pTable)
        m_pTable->setFocus();
}

void PdSymbolDialogBase::OnOK()
{
    // A letter that the project's code page cannot hold would be stored as another one.
    for (QLineEdit* edit : {m_pName, m_pAddress, m_pComment})
        if (edit && !ZelTextFitsCodePage(edit->text()))
        {
            PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, SC_NAME_NOT_IN_CODE_PAGE);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    ReadControls();
    const LONG status = StoreRow();
    if (status != 0)
    {
        PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
        FocusRefused(status);
        return;
    }
    // The symbol tables' views show the new or changed row.
    PdGetEditorHost().SendToMainFrame(WM_PD_EDITOR_NOTIFY, 3, PD_HINT_RELOAD);
    AfterStore();
    CDialog::OnOK();
}

// --- PdDefineSymbol

PdDefineSymbol::PdDefineSymbol(CWnd* pParent)
    : PdSymbolDialogBase(PdGetEditorHost().GetProgrammingMode() == 0 ? 4190 : 4191, TRUE, pParent)
{
}

BOOL PdDefineSymbol::OnInitDialog()
{
    PdSymbolDialogBase::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdEditorText(11001)));
    PdEditorHost& host = PdGetEditorHost();
    const WORD count = host.GetObjectCount(3000);
    for (WORD i = 0; i < count; ++i)
        m_pTable->addItem(ZelQString(host.GetObjectName(host.GetObjectId(3000, i))));
    m_pTable->setCurrentIndex(0);
    FillControls();
    Validate();
    m_pName->setFocus();
    return TRUE;
}

LONG PdDefineSymbol::StoreRow()
{
    PdSymbolAccess* access = DialogSymbols();
    if (!access)
        return kDialogNoAccess;
    const int index = m_pTable ? std::max(0, m_pTable->currentIndex()) : 0;
    m_InsertedTable = PdGetEditorHost().GetObjectId(3003, static_cast<WORD>(index));
    if (const LONG status = access->InsertSymbol(m_InsertedTable, row); status != 0)
        return status;
    return access->GetRow(m_InsertedTable, 0, row);
}

// --- PdEditSymbol

PdEditSymbol::PdEditSymbol(CWnd* pParent)
    : PdSymbolDialogBase(PdGetEditorHost().GetProgrammingMode() == 0 ? 4192 : 4193, FALSE, pParent),
      tableId(0, 0, 1, GUID_NULL)
{
}

BOOL PdEditSymbol::OnInitDialog()
{
    PdSymbolDialogBase::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdEditorText(11010)));
    // An operand given by its symbol keeps its name; one given by its address keeps that.
    const BOOL byName = !row.strName.IsEmpty();
    m_pName->setReadOnly(byName);
    m_pAddress->setReadOnly(!byName);
    PdSymbolAccess* access = DialogSymbols();
    const CString key = byName ? row.strName : row.strAddress;
    LONG status = access ? access->FindSymbol(key, tableId, nRow) : kDialogNoAccess;
    if (status == 0)
        status = access->GetRow(tableId, nRow, row);
    if (status != 0)
        PdGetEditorHost().ReportError(IDS_PD_SYMBOL_OPS, status);
    FillControls();
    Validate();
    (byName ? m_pAddress : m_pName)->setFocus();
    return TRUE;
}

LONG PdEditSymbol::StoreRow()
{
    PdSymbolAccess* access = DialogSymbols();
    if (!access)
        return kDialogNoAccess;
    if (const LONG status = access->SetRow(tableId, nRow, row); status != 0)
        return status;
    return access->GetRow(tableId, nRow, row);
}

void PdEditSymbol::AfterStore()
{
    row.strName = prefix + row.strName;
    row.strAddress = prefix + row.strAddress;
}
