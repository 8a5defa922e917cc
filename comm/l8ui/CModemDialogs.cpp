// The radio modem, password and callback dialogs.
#include <CommZelUi/CModemDialogs.h>

#include <Linkeight/CSecretStore.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

struct RadioChoice
{
    UINT text;
    DWORD value;
};
constexpr RadioChoice kRadioBauds[] = {{520, 1}, {521, 2}, {522, 3}, {523, 4}, {524, 5}, {525, 6}};
constexpr RadioChoice kRadioParities[] = {{518, 1}, {519, 2}};

QLabel* DialogLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    ZelSetCtrlId(label, id);
    return label;
}

QDialogButtonBox* OkCancel(QDialog* pDialog)
{
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    return buttons;
}

void FillChoices(QComboBox* box, const RadioChoice* choices, size_t count, DWORD current)
{
    box->clear();
    for (size_t i = 0; i < count; ++i)
        box->addItem(ZelQString(CLangString(g_hLangLib, choices[i].text)), static_cast<uint>(choices[i].value));
    box->setCurrentIndex(0);
    const int at = box->findData(static_cast<uint>(current));
    if (at >= 0)
        box->setCurrentIndex(at);
}

} // namespace

// ---- radio modem -------------------------------------------------------------------------

CRadioModemDlg::CRadioModemDlg(CConnectionRecord& record, CWnd* pParent) : CDialog(IDD, pParent), m_record(record) {}

void CRadioModemDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, 1088);
    auto* grid = new QGridLayout(group);
    m_pPort = new QLineEdit(group);
    ZelSetCtrlId(m_pPort, 1081);
    m_pBaud = new QComboBox(group);
    ZelSetCtrlId(m_pBaud, 1083);
    m_pParity = new QComboBox(group);
    ZelSetCtrlId(m_pParity, 1085);
    m_pDcd = new QCheckBox(group);
    ZelSetCtrlId(m_pDcd, 1086);
    m_pRtsCts = new QCheckBox(group);
    ZelSetCtrlId(m_pRtsCts, 1087);
    grid->addWidget(DialogLabel(group, 1080), 0, 0);
    grid->addWidget(m_pPort, 0, 1);
    grid->addWidget(DialogLabel(group, 1082), 1, 0);
    grid->addWidget(m_pBaud, 1, 1);
    grid->addWidget(DialogLabel(group, 1084), 2, 0);
    grid->addWidget(m_pParity, 2, 1);
    grid->addWidget(m_pDcd, 3, 0, 1, 2);
    grid->addWidget(m_pRtsCts, 4, 0, 1, 2);
    outer->addWidget(group);
    outer->addWidget(OkCancel(pDialog));
}

void CRadioModemDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1081, m_nPort);
}

BOOL CRadioModemDlg::OnInitDialog()
{
    m_nPort = static_cast<int>(m_record.m_radioComPort);
    CDialog::OnInitDialog();
    m_pDcd->setChecked(m_record.m_radioUseDcd != 0);
    m_pRtsCts->setChecked(m_record.m_radioUseRtsCts != 0);
    FillChoices(m_pBaud, kRadioBauds, std::size(kRadioBauds), m_record.m_radioBaudRate);
    FillChoices(m_pParity, kRadioParities, std::size(kRadioParities), m_record.m_radioParity);
    CommZelSetCaption(*this, g_hLangLib, 511);
    const std::pair<int, UINT> texts[] = {{1080, 512}, {1082, 513}, {1084, 514},    {1086, 515},
                                          {1087, 516}, {IDOK, 256}, {IDCANCEL, 257}};
    for (const auto& [id, text] : texts)
        CommZelSetItemText(*this, id, g_hLangLib, text);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(1088)))
        group->setTitle(ZelQString(CLangString(g_hLangLib, 517)));
    return TRUE;
}

void CRadioModemDlg::OnOK()
{
    // The port must be a whole number: the exchange refuses anything else and the dialog stays.
    if (!UpdateData(TRUE))
        return;
    m_record.m_radioComPort = static_cast<DWORD>(m_nPort);
    m_record.m_radioUseDcd = m_pDcd->isChecked() ? 1 : 0;
    m_record.m_radioUseRtsCts = m_pRtsCts->isChecked() ? 1 : 0;
    if (m_pBaud->currentIndex() >= 0)
        m_record.m_radioBaudRate = m_pBaud->currentData().toUInt();
    if (m_pParity->currentIndex() >= 0)
        m_record.m_radioParity = m_pParity->currentData().toUInt();
    EndDialog(IDOK);
}

// ---- password and callback -----------------------------------------------------------------

CModemSecretDlg::CModemSecretDlg(UINT nIDTemplate, bool bSecret, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_bSecret(bSecret)
{
}

CModemSecretDlg::~CModemSecretDlg()
{
    secretstore::Wipe(m_strEntry);
}

void CModemSecretDlg::CreateControls(QDialog* pDialog)
{
    const bool password = m_bSecret;
    auto* grid = new QGridLayout(pDialog);
    m_pEdit = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pEdit, password ? 1090 : 1092);
    m_pEdit->setMinimumWidth(220);
    if (password)
    {
        // A secret is never shown, copied or handed to an input method.
        m_pEdit->setEchoMode(QLineEdit::Password);
        m_pEdit->setContextMenuPolicy(Qt::NoContextMenu);
        m_pEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    m_pKeep = new QCheckBox(pDialog);
    ZelSetCtrlId(m_pKeep, password ? 1093 : 1094);
    QLabel* label = DialogLabel(pDialog, password ? 1089 : 1091);
    label->setBuddy(m_pEdit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pEdit, 0, 1);
    grid->addWidget(m_pKeep, 1, 1);
    grid->addWidget(OkCancel(pDialog), 2, 0, 1, 2);
}

BOOL CModemSecretDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CConnectionRecord record;
    record.LoadCurrent();
    m_pKeep->setChecked(Kept(record));
    if (Kept(record))
        m_pEdit->setText(ZelQString(Stored(record).c_str()));
    CommZelSetCaption(*this, g_hLangLib, 334);
    CommZelSetItemText(*this, m_bSecret ? 1089 : 1091, g_hLangLib, LabelText());
    CommZelSetItemText(*this, m_bSecret ? 1093 : 1094, g_hLangLib, KeepText());
    CommZelSetItemText(*this, IDOK, g_hLangLib, 256);
    CommZelSetItemText(*this, IDCANCEL, g_hLangLib, 257);
    m_pEdit->setFocus();
    if (QWidget* w = GetWidget())
    {
        w->raise();
        w->activateWindow();
    }
    return TRUE;
}

void CModemSecretDlg::OnOK()
{
    std::string entry = ZelCString(m_pEdit->text()).GetString();
    if (entry.empty())
    {
        CommZelMessage(CLangString(g_hLangLib, EmptyText()));
        m_pEdit->setFocus();
        return;
    }
    CConnectionRecord record;
    record.LoadCurrent();
    Keep(record, m_pKeep->isChecked(), entry);
    record.Save();
    secretstore::Wipe(m_strEntry);
    m_strEntry = std::move(entry);
    m_pEdit->clear();
    EndDialog(IDOK);
}

void CModemPasswordDlg::Keep(CConnectionRecord& record, bool bKeep, const std::string& entry) const
{
    // Stored only sealed, and only when the user keeps it.
    record.m_savePassword = bKeep ? 1 : 0;
    if (bKeep)
        record.m_password = entry;
    else
        secretstore::Wipe(record.m_password);
}

void CModemCallbackDlg::Keep(CConnectionRecord& record, bool bKeep, const std::string& entry) const
{
    record.m_saveCallback = bKeep ? 1 : 0;
    if (bKeep)
        record.m_callbackNumber = entry;
}
