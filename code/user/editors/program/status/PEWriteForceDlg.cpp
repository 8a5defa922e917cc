// The write and force value dialog.
#include <ProgramEditor/status/PEWriteForceDlg.h>

#include <ProgramEditor/model/PEShell.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecTxt.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace
{

// Control ids of template 533.
constexpr int IDC_PE_WF_ADDRESS_LABEL = 3341;
constexpr int IDC_PE_WF_VALUE_LABEL = 3342;
constexpr int IDC_PE_WF_ADDRESS = 3343;
constexpr int IDC_PE_WF_VALUE = 3344;
// Texts: captions and buttons of write and force, the labels, Cancel, the failure.
constexpr UINT kWfCaptionWrite = 13535;
constexpr UINT kWfCaptionForce = 13536;
constexpr UINT kWfButtonWrite = 13537;
constexpr UINT kWfButtonForce = 13538;
constexpr UINT kWfAddressLabel = 13539;
constexpr UINT kWfValueLabel = 13540;
constexpr UINT kWfCancel = 4731;
constexpr UINT kWfGeneralFailure = 4694;
constexpr int kWfMaxValueLength = 50;

PEPasswordPrompt& WfPasswordPrompt()
{
    static PEPasswordPrompt prompt;
    return prompt;
}

PEAuthorizer& WfAuthorizer()
{
    static PEAuthorizer authorizer;
    return authorizer;
}

} // namespace

PEAuthorizer PESetAuthorizer(PEAuthorizer authorizer)
{
    PEAuthorizer previous = std::move(WfAuthorizer());
    WfAuthorizer() = std::move(authorizer);
    return previous;
}

PEPasswordPrompt PESetPasswordPrompt(PEPasswordPrompt prompt)
{
    PEPasswordPrompt previous = std::move(WfPasswordPrompt());
    WfPasswordPrompt() = std::move(prompt);
    return previous;
}

LONG PEAuthorizeWithPassword(LONG refused)
{
    // Without a prompt of its own the editors' shell asks (the main program's password dialog).
    const PEPasswordPrompt shellPrompt = [](PEPasswordRecord& record)
    {
        CString typed;
        if (!PEGetShell().EnterPassword(typed))
            return FALSE;
        const int length = typed.GetLength();
        char* text = typed.GetBuffer(length);
        std::copy_n(text, std::min<std::size_t>(static_cast<std::size_t>(length), record.size()), record.begin());
        std::fill(text, text + length, '\0');
        typed.ReleaseBuffer(0);
        return TRUE;
    };
    const PEPasswordPrompt& prompt = WfPasswordPrompt() ? WfPasswordPrompt() : shellPrompt;
    // The record starts empty and is wiped before it goes out of scope, whatever happened.
    PEPasswordRecord record{};
    LONG status = refused;
    if (prompt(record))
    {
        char buffer[sizeof(record) + 1] = {};
        std::copy(record.begin(), record.end(), buffer);
        status = WfAuthorizer() ? WfAuthorizer()(buffer) : COM_Authorize(buffer);
        std::fill(std::begin(buffer), std::end(buffer), '\0');
    }
    std::fill(record.begin(), record.end(), '\0');
    return status;
}

PEWriteForceDlg::PEWriteForceDlg(int nMode, BOOL) : CDialog(533), mode(nMode) {}

void PEWriteForceDlg::SetChartLocation(const Pd_ID& chart, unsigned short nRow)
{
    objectId = chart;
    chartRow = nRow;
}

void PEWriteForceDlg::SetGridLocation(const Pd_ID& pou, unsigned short nNetwork, const GRID_OPERAND_LOCATION& location)
{
    objectId = pou;
    network = nNetwork;
    gridLocation = location;
}

void PEWriteForceDlg::SetTextLocation(const Pd_ID& pou, unsigned short nNetwork, int nLine, int nColumn)
{
    objectId = pou;
    network = nNetwork;
    textLine = nLine;
    textColumn = nColumn;
}

CString PEWriteForceDlg::ProposedValue(const CString& shown)
{
    if (shown == "ON")
        return "OFF";
    if (shown == "OFF")
        return "ON";
    return shown;
}

CString PEWriteForceDlg::RequestValue(const CString& typed)
{
    CString value = typed;
    value.Trim();
    if (value.CompareNoCase("ON") == 0)
        return "1";
    if (value.CompareNoCase("OFF") == 0)
        return "0";
    return value;
}

INT_PTR PEWriteForceDlg::DoModal()
{
    if (!IsKnownMode(mode))
        return IDCANCEL;
    return CDialog::DoModal();
}

void PEWriteForceDlg::CreateControls(QDialog* pDialog)
{
    IPEShell& shell = PEGetShell();
    auto* grid = new QGridLayout(pDialog);
    auto* addressLabel = new QLabel(ZelQString(shell.LoadText(kWfAddressLabel)), pDialog);
    addressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZelSetCtrlId(addressLabel, IDC_PE_WF_ADDRESS_LABEL);
    grid->addWidget(addressLabel, 0, 0);
    auto* address = new QLabel(pDialog);
    ZelSetCtrlId(address, IDC_PE_WF_ADDRESS);
    grid->addWidget(address, 0, 1);
    auto* valueLabel = new QLabel(ZelQString(shell.LoadText(kWfValueLabel)), pDialog);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZelSetCtrlId(valueLabel, IDC_PE_WF_VALUE_LABEL);
    grid->addWidget(valueLabel, 1, 0);
    valueEdit = new QLineEdit(pDialog);
    valueEdit->setMaxLength(kWfMaxValueLength);
    ZelSetCtrlId(valueEdit, IDC_PE_WF_VALUE);
    valueLabel->setBuddy(valueEdit);
    grid->addWidget(valueEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton(pDialog);
    m_pOk->setDefault(true);
    ZelSetCtrlId(m_pOk, IDOK);
    auto* cancel = new QPushButton(ZelQString(shell.LoadText(kWfCancel)), pDialog);
    ZelSetCtrlId(cancel, IDCANCEL);
    buttons->addStretch();
    buttons->addWidget(m_pOk);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    QObject::connect(valueEdit, &QLineEdit::textChanged, pDialog, [this] { UpdateButton(); });
}

BOOL PEWriteForceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    IPEShell& shell = PEGetShell();
    valueText = ProposedValue(valueText);
    valueEdit->setText(ZelQString(valueText));
    GetDialog()->setWindowTitle(ZelQString(shell.LoadText(IsWrite() ? kWfCaptionWrite : kWfCaptionForce)));
    m_pOk->setText(ZelQString(shell.LoadText(IsWrite() ? kWfButtonWrite : kWfButtonForce)));
    if (QWidget* address = GetDlgItemWidget(IDC_PE_WF_ADDRESS))
        static_cast<QLabel*>(address)->setText(ZelQString(addressText));
    UpdateButton();
    valueEdit->selectAll();
    valueEdit->setFocus();
    return TRUE;
}

void PEWriteForceDlg::UpdateButton()
{
    if (!m_pOk || !valueEdit)
        return;
    CString text = ZelCString(valueEdit->text());
    text.TrimLeft();
    m_pOk->setEnabled(!text.IsEmpty());
}

LONG PEWriteForceDlg::SendRequest(const CString& value)
{
    switch (mode)
    {
    case PE_FORCE_GRID:
        return GRID_ForceOperand(objectId, network, gridLocation, value);
    case PE_FORCE_TEXT:
        return TXT_ForceOperand(objectId, network, textLine, textColumn, value);
    case PE_FORCE_CHART:
        return CHT_ForceOperand(objectId, chartRow, value);
    case PE_WRITE_GRID:
        return GRID_WriteOperand(objectId, network, gridLocation, value);
    case PE_WRITE_TEXT:
        return TXT_WriteOperand(objectId, network, textLine, textColumn, value);
    case PE_WRITE_CHART:
        return CHT_WriteOperand(objectId, chartRow, value);
    default:
        return 0;
    }
}

void PEWriteForceDlg::OnOK()
{
    // A mode the dialog does not know sends nothing and does not count as done.
    if (!IsKnownMode(mode))
        return;
    CWaitCursor wait;
    valueText = ZelCString(valueEdit->text());
    const CString value = RequestValue(valueText);
    LONG status = SendRequest(value);
    if (status == PE_PASSWORD_REQUIRED)
    {
        const LONG authorized = PEAuthorizeWithPassword(status);
        status = authorized == 0 ? SendRequest(value) : authorized;
    }
    if (status != 0)
    {
        PEGetShell().ReportError(kWfGeneralFailure, status);
        valueEdit->selectAll();
        valueEdit->setFocus();
        return;
    }
    EndDialog(IDOK);
}
