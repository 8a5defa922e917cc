// The Internet module wizard's module pages: the module's addresses and connection type, the
// command byte and the connections, checksum and keep-alive, the administrator and the
// services.
#include <Wizards/InternetWizard.h>

#include <Wizards/EthernetWizard.h>
#include <Wizards/PdWizardControls.h>

#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <ui/CWinApp.h>
#include <ui/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_ITM_TOO_MANY_CONNECTIONS = 14647;
constexpr UINT IDS_ITM_BAD_COMMAND_BYTE = 14766;
constexpr UINT IDS_ITM_BAD_INTERVAL = 14731;
constexpr UINT IDS_ITM_LOGIN_TAKEN = 15558;
constexpr UINT IDS_ITM_VERIFY_DIFFERS = 13520;
constexpr UINT IDS_ITM_BAD_ADMIN_LOGIN = 15511;
constexpr UINT IDS_ITM_BAD_ADMIN_PASSWORD = 15512;
constexpr UINT IDS_ITM_PASSWORD_TOO_LONG = 15587;
constexpr int kItmAdminTextLimit = 16;
constexpr int kItmAdminScrambledLimit = 32;

QGroupBox* ItGroup(QWidget* parent, int nID)
{
    auto* group = new QGroupBox(parent);
    ZelSetCtrlId(group, nID);
    return group;
}

QRadioButton* ItRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

void ItSetTitle(CWnd& wnd, int nID, const CString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(wnd.GetDlgItemWidget(nID)))
        group->setTitle(ZelQString(text));
}

CString ItFormatted(UINT nTextId)
{
    CString text;
    text.Format(PdSheetText(nTextId).GetString(), "Internet ");
    return text;
}

QLineEdit* ItmPasswordEdit(QWidget* parent, int nID, int nMaxLength)
{
    QLineEdit* edit = Edit(parent, nID, nMaxLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

bool ItmReadNumber(const CWnd& wnd, int nID, int& value)
{
    bool ok = false;
    const int typed = ZelQString(GetText(wnd, nID)).trimmed().toInt(&ok);
    if (ok)
        value = typed;
    return ok;
}

} // namespace

// A dotted address of four numbers of 0 to 255; an empty field is 0.0.0.0.
bool InternetWizReadIP(const CString& typed, IPAddress& address)
{
    CString text = typed;
    text.Trim();
    if (text.IsEmpty())
    {
        address = 0UL;
        return true;
    }
    const QStringList parts = ZelQString(text).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts)
    {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255)
            return false;
    }
    IPAddress parsed;
    if (!parsed.InitializeFromString(text))
        return false;
    address = parsed;
    return true;
}

CString InternetWizShowIP(unsigned long address)
{
    return address == 0 ? CString() : IPAddress(address).GenerateString();
}

// --- address page

void InternetWizModuleAddress::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    QGroupBox* group = ItGroup(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_TEXT, CString(), true), 0, 0, 1, 4);
    const int labels[] = {IDC_IP_LABEL, IDC_MASK_LABEL, IDC_GATEWAY_LABEL};
    const int edits[] = {IDC_IP, IDC_MASK, IDC_GATEWAY};
    for (int i = 0; i < 3; ++i)
    {
        grid->addWidget(Label(group, labels[i]), i + 1, 0);
        QLineEdit* edit = Edit(group, edits[i], 15);
        edit->setFixedWidth(120);
        grid->addWidget(edit, i + 1, 1);
    }
    grid->addWidget(Button(group, IDC_BROWSE, CString("...")), 1, 2);
    QCheckBox* bootp = CheckBox(group, IDC_BOOTP);
    grid->addWidget(bootp, 4, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    column->addWidget(group);
    QGroupBox* typeGroup = ItGroup(pDialog, IDC_TYPE_GROUP);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(Label(typeGroup, IDC_TYPE_TEXT, CString(), true));
    typeLayout->addWidget(Combo(typeGroup, IDC_TYPE));
    column->addWidget(typeGroup);
    column->addStretch(1);
    OnClicked(bootp, [this] { OnBootpClicked(); });
    OnClicked(GetDlgItemWidget(IDC_BROWSE),
              [this]
              {
                  PdNetworkInfo target;
                  if (COM_ShowIPAddressBrowser(target, 180106) >= 0 && !target.GetIPAddressText().IsEmpty())
                  {
                      const CString chosen = target.GetIPAddressText();
                      SetText(*this, IDC_IP, chosen == CString("0.0.0.0") ? CString() : chosen);
                  }
              });
}

BOOL InternetWizModuleAddress::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    EX_InternetWizardConfiguration& c = Config();
    ItSetTitle(*this, IDC_GROUP, PdSheetText(14704));
    SetText(*this, IDC_TEXT, ItFormatted(14705) + PdSheetText(14706));
    SetText(*this, IDC_BOOTP, PdSheetText(14707));
    SetText(*this, IDC_IP_LABEL, PdSheetText(14709));
    SetText(*this, IDC_MASK_LABEL, PdSheetText(14710));
    SetText(*this, IDC_GATEWAY_LABEL, PdSheetText(14711));
    ItSetTitle(*this, IDC_TYPE_GROUP, PdSheetText(14712));
    SetText(*this, IDC_TYPE_TEXT, PdSheetText(14713));
    const bool bootp = c.GetUseBOOTP() != 0;
    SetChecked(*this, IDC_BOOTP, bootp);
    if (bootp)
    {
        // The shown addresses are still empty: they become the configuration's.
        c.m_IPAddress = 0UL;
        c.m_SubnetMask = 0UL;
        c.m_GatewayAddress = 0UL;
    }
    EnableAddresses(!bootp);
    const bool existing = c.IsExistingConfig() != 0;
    SetText(*this, IDC_IP, existing && !bootp ? InternetWizShowIP(c.m_IPAddress) : CString());
    SetText(*this, IDC_MASK, existing && !bootp ? c.m_SubnetMask.GenerateString() : CString("255.255.255.0"));
    SetText(*this, IDC_GATEWAY, existing && !bootp ? InternetWizShowIP(c.m_GatewayAddress) : CString());
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
    {
        combo->clear();
        for (int i = 0; i < 5; ++i)
        {
            combo->addItem(ZelQString(PdSheetText(14680 + i)), i);
            if (c.m_nConnectionType == i)
                combo->setCurrentIndex(i);
        }
    }
    return TRUE;
}

void InternetWizModuleAddress::EnableAddresses(bool bEnable)
{
    for (int id : {IDC_IP_LABEL, IDC_MASK_LABEL, IDC_GATEWAY_LABEL, IDC_IP, IDC_MASK, IDC_GATEWAY, IDC_BROWSE})
        Enable(*this, id, bEnable);
}

void InternetWizModuleAddress::OnBootpClicked()
{
    EX_InternetWizardConfiguration& c = Config();
    if (IsChecked(*this, IDC_BOOTP))
    {
        ReadAddress(IDC_IP, c.m_IPAddress);
        ReadAddress(IDC_MASK, c.m_SubnetMask);
        ReadAddress(IDC_GATEWAY, c.m_GatewayAddress);
        SetText(*this, IDC_IP, CString());
        SetText(*this, IDC_MASK, CString("255.255.255.0"));
        SetText(*this, IDC_GATEWAY, CString("0.0.0.0"));
        EnableAddresses(false);
    }
    else
    {
        SetText(*this, IDC_IP, InternetWizShowIP(c.m_IPAddress));
        SetText(*this, IDC_MASK, c.m_SubnetMask.GenerateString());
        SetText(*this, IDC_GATEWAY, InternetWizShowIP(c.m_GatewayAddress));
        EnableAddresses(true);
    }
}

bool InternetWizModuleAddress::ReadAddress(int nID, IPAddress& address) const
{
    return InternetWizReadIP(GetText(*this, nID), address);
}

BOOL InternetWizModuleAddress::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const BOOL result = ActivateWithTitle();
    FocusAndSelect(IsChecked(*this, IDC_BOOTP) ? IDC_TYPE : IDC_IP);
    return result;
}

LRESULT InternetWizModuleAddress::OnWizardBack()
{
    m_sheet.SetActivePage(m_sheet.EditsExisting() ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                  : static_cast<CPropertyPage*>(&m_sheet.m_Position));
    return -1;
}

LRESULT InternetWizModuleAddress::OnWizardNext()
{
    EX_InternetWizardConfiguration& c = Config();
    if (!PdWizardStoreModuleAddresses(
            c, IsChecked(*this, IDC_BOOTP), {IDC_IP, IDC_MASK, IDC_GATEWAY},
            [this](int nID, IPAddress& address) { return ReadAddress(nID, address); },
            [this](UINT nTextId, int nID) { Refuse(nTextId, nID); }))
        return -1;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)); combo && combo->currentIndex() >= 0)
        c.m_nConnectionType = combo->currentData().toInt();
    m_sheet.SetActivePage(&m_sheet.m_Connections);
    return -1;
}

// --- connections page

void InternetWizNumConnections::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    QGroupBox* byteGroup = ItGroup(pDialog, IDC_BYTE_GROUP);
    auto* byteGrid = new QGridLayout(byteGroup);
    byteGrid->addWidget(Label(byteGroup, IDC_BYTE_TEXT, CString(), true), 0, 0, 1, 4);
    byteGrid->addWidget(Label(byteGroup, IDC_BYTE_PREFIX), 1, 0);
    QLineEdit* byte = Edit(byteGroup, IDC_BYTE, 5);
    byte->setFixedWidth(60);
    DigitsOnly(byte);
    byteGrid->addWidget(byte, 1, 1);
    byteGrid->addWidget(Spin(byteGroup, IDC_BYTE_SPIN,
                             [this](int delta)
                             {
                                 int value = 0;
                                 ItmReadNumber(*this, IDC_BYTE, value);
                                 value = std::clamp(value - delta, 0, std::max(0, m_nQMemBytes - 1));
                                 SetText(*this, IDC_BYTE, CString(std::to_string(value).c_str()));
                             }),
                        1, 2);
    byteGrid->setColumnStretch(3, 1);
    column->addWidget(byteGroup);
    QGroupBox* countGroup = ItGroup(pDialog, IDC_COUNT_GROUP);
    auto* countGrid = new QGridLayout(countGroup);
    countGrid->addWidget(Label(countGroup, IDC_COUNT_TEXT, CString(), true), 0, 0, 1, 5);
    countGrid->addWidget(Label(countGroup, IDC_COUNT_LABEL), 1, 0);
    QLineEdit* count = Edit(countGroup, IDC_COUNT, 2);
    count->setFixedWidth(60);
    DigitsOnly(count);
    countGrid->addWidget(count, 1, 1);
    countGrid->addWidget(Spin(countGroup, IDC_COUNT_SPIN,
                              [this](int delta)
                              {
                                  int value = 0;
                                  ItmReadNumber(*this, IDC_COUNT, value);
                                  value = std::clamp(value - delta, 0, EX_EMQ4WizardConfiguration::MaxConnections);
                                  SetText(*this, IDC_COUNT, CString(std::to_string(value).c_str()));
                              }),
                         1, 2);
    countGrid->addWidget(Label(countGroup, IDC_COUNT_RANGE), 1, 3);
    countGrid->addWidget(Label(countGroup, IDC_NOTE, CString(), true), 2, 0, 1, 5);
    countGrid->setColumnStretch(4, 1);
    column->addWidget(countGroup);
    column->addStretch(1);
    for (QLineEdit* edit : {byte, count})
        OnFocusLost(edit,
                    [edit]
                    {
                        if (edit->text().trimmed().isEmpty())
                            edit->setText(QStringLiteral("0"));
                    });
}

BOOL InternetWizNumConnections::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    ItSetTitle(*this, IDC_BYTE_GROUP, PdSheetText(14628));
    SetText(*this, IDC_BYTE_TEXT, ItFormatted(14623));
    SetText(*this, IDC_BYTE_PREFIX, CString(PdOptionsData::Mnemonic == 0 ? "AB" : "QB"));
    ItSetTitle(*this, IDC_COUNT_GROUP, PdSheetText(14626));
    SetText(*this, IDC_COUNT_TEXT, ItFormatted(14624));
    SetText(*this, IDC_COUNT_LABEL, PdSheetText(14627));
    CString range;
    range.Format("(%d-%d)", 0, EX_EMQ4WizardConfiguration::MaxConnections);
    SetText(*this, IDC_COUNT_RANGE, range);
    SetText(*this, IDC_NOTE, PdSheetText(14635));
    int bytes = 0;
    if (const long status = DEV_GetQMemBytes(bytes); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return TRUE;
    }
    m_nQMemBytes = bytes;
    SetText(*this, IDC_BYTE, CString(std::to_string(Config().GetCommandByte()).c_str()));
    return TRUE;
}

BOOL InternetWizNumConnections::OnSetActive()
{
    const bool locked = m_sheet.CommandByteKnown() != 0;
    Enable(*this, IDC_BYTE, !locked);
    Enable(*this, IDC_BYTE_SPIN, !locked);
    if (locked)
        SetText(*this, IDC_BYTE, CString(std::to_string(Config().GetCommandByte()).c_str()));
    SetText(*this, IDC_COUNT, CString(std::to_string(Config().GetNumberConnections()).c_str()));
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const BOOL result = ActivateWithTitle();
    FocusAndSelect(locked ? IDC_COUNT : IDC_BYTE);
    return result;
}

LRESULT InternetWizNumConnections::OnWizardNext()
{
    EX_InternetWizardConfiguration& c = Config();
    int count = -1;
    if (!ItmReadNumber(*this, IDC_COUNT, count) || count < 0 || count > EX_EMQ4WizardConfiguration::MaxConnections)
    {
        Refuse(IDS_ITM_TOO_MANY_CONNECTIONS, IDC_COUNT);
        return -1;
    }
    int commandByte = -1;
    if (!ItmReadNumber(*this, IDC_BYTE, commandByte))
        commandByte = -1;
    if (commandByte < 1 || commandByte > m_nQMemBytes - 1)
    {
        Refuse(IDS_ITM_BAD_COMMAND_BYTE, IDC_BYTE);
        return -1;
    }
    if (!(c.IsExistingConfig() && commandByte == c.GetCommandByte()))
    {
        if (const long status = WIZ_CheckForIMWizardCommandByteOverlap(commandByte); status != 0)
        {
            RefuseStatus(static_cast<LONG>(status), IDC_BYTE);
            return -1;
        }
    }
    c.SetCommandByte(commandByte);
    if (!EthSetUpConnections(*this, c, count))
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_CRC);
    return -1;
}

// --- CRC page

void InternetWizGenerateCRC::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    QGroupBox* crc = ItGroup(pDialog, IDC_CRC_GROUP);
    auto* crcLayout = new QVBoxLayout(crc);
    crcLayout->addWidget(Label(crc, IDC_CRC_TEXT, CString(), true));
    crcLayout->addWidget(ItRadio(crc, IDC_CRC_ON));
    crcLayout->addWidget(ItRadio(crc, IDC_CRC_OFF));
    column->addWidget(crc);
    QGroupBox* keep = ItGroup(pDialog, IDC_KEEP_GROUP);
    auto* keepGrid = new QGridLayout(keep);
    keepGrid->addWidget(Label(keep, IDC_KEEP_TEXT, CString(), true), 0, 0, 1, 4);
    QLineEdit* interval = Edit(keep, IDC_INTERVAL, 5);
    interval->setFixedWidth(60);
    DigitsOnly(interval);
    keepGrid->addWidget(interval, 1, 0);
    keepGrid->addWidget(Spin(keep, IDC_INTERVAL_SPIN,
                             [interval](int delta)
                             {
                                 bool ok = false;
                                 const int value = interval->text().trimmed().toInt(&ok);
                                 interval->setText(QString::number(std::clamp((ok ? value : 0) - delta, 1, 32767)));
                             }),
                        1, 1);
    keepGrid->addWidget(Label(keep, IDC_UNIT), 1, 2);
    keepGrid->setColumnStretch(3, 1);
    column->addWidget(keep);
    column->addStretch(1);
    OnFocusLost(interval,
                [interval]
                {
                    if (interval->text().trimmed().isEmpty())
                        interval->setText(QStringLiteral("0"));
                });
}

BOOL InternetWizGenerateCRC::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    ItSetTitle(*this, IDC_CRC_GROUP, PdSheetText(14727));
    SetText(*this, IDC_CRC_TEXT, PdSheetText(14692) + PdSheetText(14693));
    SetText(*this, IDC_CRC_ON, PdSheetText(14714));
    SetText(*this, IDC_CRC_OFF, PdSheetText(14715));
    ItSetTitle(*this, IDC_KEEP_GROUP, PdSheetText(14728));
    SetText(*this, IDC_KEEP_TEXT, ItFormatted(14729) + PdSheetText(14730));
    SetText(*this, IDC_UNIT, PdSheetText(10289));
    SetChecked(*this, Config().GenerateCRC() ? IDC_CRC_ON : IDC_CRC_OFF, true);
    SetText(*this, IDC_INTERVAL, CString(std::to_string(Config().GetKeepAliveInterval()).c_str()));
    return TRUE;
}

BOOL InternetWizGenerateCRC::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

LRESULT InternetWizGenerateCRC::OnWizardNext()
{
    int interval = 0;
    if (!ItmReadNumber(*this, IDC_INTERVAL, interval) || interval <= 0 || interval > 32767)
    {
        Refuse(IDS_ITM_BAD_INTERVAL, IDC_INTERVAL);
        return -1;
    }
    Config().SetKeepAliveInterval(interval);
    Config().SetGenerateCRC(IsChecked(*this, IDC_CRC_ON) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Admin);
    return -1;
}

// --- administrator page

void InternetWizAdminPage::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    QGroupBox* group = ItGroup(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_LOGIN_LABEL), 0, 0);
    grid->addWidget(Edit(group, IDC_LOGIN, kItmAdminTextLimit), 0, 1);
    grid->addWidget(Label(group, IDC_PASSWORD_LABEL), 1, 0);
    grid->addWidget(ItmPasswordEdit(group, IDC_PASSWORD, kItmAdminTextLimit), 1, 1);
    grid->addWidget(Label(group, IDC_VERIFY_LABEL), 2, 0);
    grid->addWidget(ItmPasswordEdit(group, IDC_VERIFY, kItmAdminTextLimit), 2, 1);
    grid->setColumnStretch(2, 1);
    column->addWidget(group);
    column->addWidget(Label(pDialog, IDC_WEB_TEXT, CString(), true));
    column->addWidget(CheckBox(pDialog, IDC_WEB));
    column->addStretch(1);
}

BOOL InternetWizAdminPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_LOGIN_LABEL, PdSheetText(15506));
    SetText(*this, IDC_PASSWORD_LABEL, PdSheetText(15510));
    ItSetTitle(*this, IDC_GROUP, PdSheetText(15521));
    SetText(*this, IDC_WEB_TEXT, PdSheetText(15522));
    SetText(*this, IDC_WEB, PdSheetText(15525));
    SetText(*this, IDC_VERIFY_LABEL, PdSheetText(15586));
    const EX_CPQ09_UserConfigFile& users = Config().m_UserFile;
    SetText(*this, IDC_LOGIN, users.GetAdminLogin());
    SetText(*this, IDC_PASSWORD, users.GetAdminPassword());
    SetText(*this, IDC_VERIFY, users.GetAdminPassword());
    SetChecked(*this, IDC_WEB, users.IsWebAccessEnabled() != 0);
    return TRUE;
}

BOOL InternetWizAdminPage::OnSetActive()
{
    return ActivateWithTitle();
}

LRESULT InternetWizAdminPage::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_CRC);
    return -1;
}

LRESULT InternetWizAdminPage::OnWizardNext()
{
    EX_CPQ09_UserConfigFile& users = Config().m_UserFile;
    const CString login = GetText(*this, IDC_LOGIN);
    const CString password = GetText(*this, IDC_PASSWORD);
    if (login != users.GetAdminLogin() && users.CheckForDuplicateUserName(login))
    {
        Refuse(IDS_ITM_LOGIN_TAKEN, IDC_LOGIN);
        return -1;
    }
    if (GetText(*this, IDC_VERIFY) != password)
    {
        Refuse(IDS_ITM_VERIFY_DIFFERS, IDC_PASSWORD);
        return -1;
    }
    if (!users.ValidateAndSaveAdminLogin(login))
    {
        Refuse(IDS_ITM_BAD_ADMIN_LOGIN, IDC_LOGIN);
        return -1;
    }
    if (!users.ValidateAndSaveAdminPassword(password))
    {
        Refuse(IDS_ITM_BAD_ADMIN_PASSWORD, IDC_PASSWORD);
        return -1;
    }
    if (EX_InternetWizardConfiguration::GetEncryptedLength(users.GetAdminPassword().GetString()) >
        kItmAdminScrambledLimit)
    {
        Refuse(IDS_ITM_PASSWORD_TOO_LONG, IDC_PASSWORD);
        return -1;
    }
    users.SetAllowWebAccess(IsChecked(*this, IDC_WEB) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Flags);
    return -1;
}

// --- service switches page

void InternetWizEnableFlagsPage::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    for (int id : {IDC_EMAIL, IDC_FTP, IDC_HTTP})
        column->addWidget(CheckBox(pDialog, id));
    column->addStretch(1);
}

BOOL InternetWizEnableFlagsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(15549));
    SetText(*this, IDC_EMAIL, PdSheetText(15461));
    SetText(*this, IDC_FTP, PdSheetText(15473));
    SetText(*this, IDC_HTTP, PdSheetText(15550));
    SetChecked(*this, IDC_EMAIL, Config().IsEmailEnabled() != 0);
    SetChecked(*this, IDC_FTP, Config().IsFTPEnabled() != 0);
    SetChecked(*this, IDC_HTTP, Config().IsHTTPEnabled() != 0);
    return TRUE;
}

BOOL InternetWizEnableFlagsPage::OnSetActive()
{
    return ActivateWithTitle();
}

LRESULT InternetWizEnableFlagsPage::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Admin);
    return -1;
}

LRESULT InternetWizEnableFlagsPage::OnWizardNext()
{
    Config().SetEmailEnabled(IsChecked(*this, IDC_EMAIL) ? 1 : 0);
    Config().SetFTPEnabled(IsChecked(*this, IDC_FTP) ? 1 : 0);
    Config().SetHTTPtEnabled(IsChecked(*this, IDC_HTTP) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Allocate);
    return -1;
}
