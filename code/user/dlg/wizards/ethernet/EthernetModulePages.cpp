// The module pages the Ethernet and the Internet module wizards share: the module's addresses and
// connection type, the command byte and the connections, checksum protection and keep-alive, and
// the V-memory block of the configuration table.
#include <Wizards/EthernetModulePages.h>

#include <Wizards/EthernetWizard.h>
#include <Wizards/PdWizardControls.h>

#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardSheet.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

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

constexpr UINT kModTooManyConnections = 14647;
constexpr UINT kModBadCommandByte = 14766;
constexpr UINT kModBadInterval = 14731;
constexpr UINT kModClientWithoutTransfer = 14755;
// Upper end of the keep-alive range, 1 to 32767. The spin button and the Next check of the CRC
// page both use it, so the spin button cannot produce an interval that Next refuses.
constexpr int kModMaxInterval = 32767;
constexpr UINT kModTableGrew = 15590;

QGroupBox* ModGroup(QWidget* parent, int nID)
{
    auto* group = new QGroupBox(parent);
    ZelSetCtrlId(group, nID);
    return group;
}

QRadioButton* ModRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

// A group box carries its text as a title, not as window text. The call does nothing when the
// control is missing or is not a group box.
void ModSetTitle(CWnd& wnd, int nID, const CString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(wnd.GetDlgItemWidget(nID)))
        group->setTitle(ZelQString(text));
}

CString ModNumber(int value)
{
    return CString(std::to_string(value).c_str());
}

// A number edit whose field, left empty, reads 0.
QLineEdit* ModNumberEdit(QWidget* parent, int nID, int nMaxLength)
{
    QLineEdit* edit = Edit(parent, nID, nMaxLength);
    edit->setFixedWidth(60);
    DigitsOnly(edit);
    // The 0 is filled in only when the focus leaves, so the user can clear the field and type a
    // new number without a 0 getting in the way.
    OnFocusLost(edit,
                [edit]
                {
                    if (edit->text().trimmed().isEmpty())
                        edit->setText(QStringLiteral("0"));
                });
    return edit;
}

} // namespace

bool EthReadIP(const CString& typed, IPAddress& address)
{
    CString text = typed;
    text.Trim();
    if (text.IsEmpty())
    {
        // An empty field counts as valid and reads as address 0. A caller that needs a real
        // address has to test for zero itself.
        address = 0UL;
        return true;
    }
    // Four numbers of 0 to 255: the model's reading alone would wrap a larger number.
    const QStringList parts = ZelQString(text).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts)
    {
        bool ok = false;
        const int value = part.toInt(&ok);
        // The length limit also refuses padded numbers: "0010" has the value 10 but four
        // characters. An empty part, as in "10..0.1", is refused too.
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255)
            return false;
    }
    // The text is parsed into a local first, so the caller's address changes only once everything
    // has succeeded.
    IPAddress parsed;
    if (!parsed.InitializeFromString(text))
        return false;
    address = parsed;
    return true;
}

// The counterpart of EthReadIP: address 0 is shown as an empty field, and an empty field is read
// back as 0.
CString EthShowIP(unsigned long address)
{
    return address == 0 ? CString() : IPAddress(address).GenerateString();
}

// Empties the key object's list of children before calling MirrorRegistry, so that call starts
// from an empty list. It does nothing when the registry object or the key is not there.
void EthMirrorAddressBook()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    if (!machine)
        return;
    CRegDeclKey* book = machine->m_Common.m_General.GetChildKey("IPAddressList");
    if (!book)
        return;
    // The size is read again on each pass and the last child is removed, so no index goes stale
    // while the list shrinks.
    while (book->GetChildren().GetSize() > 0)
        book->RemoveChild(book->GetChildren().GetAt(book->GetChildren().GetSize() - 1), FALSE);
    book->MirrorRegistry();
}

// Brings the connection list to nCount entries and then lets the user edit them; true means the
// page may move on. Entries that fit keep their settings: going from 5 to 3 drops the last two,
// going from 2 to 4 appends two. The resizing works directly on the configuration, so it stays in
// effect even when the dialog is cancelled.
bool EthSetUpConnections(PdWizardPage& page, EX_EMQ4WizardConfiguration& c, int nCount)
{
    while (static_cast<int>(c.m_Connections.size()) < nCount)
    {
        // The size before the push is the position the new connection will take, counted from 0:
        // the third connection gets 2.
        EX_EMQ4Connection connection(c.GetUniqueIdentifier(), static_cast<int>(c.m_Connections.size()));
        // Each new connection needs a symbolic name of its own. When none can be generated,
        // connections appended by earlier passes stay in the list, and the next attempt carries on
        // from the size reached.
        if (const long status = WIZ_GenerateUniqueSymbolicName(connection.m_strSymbolicName); status != 0)
        {
            page.ShowStatus(static_cast<LONG>(status));
            return false;
        }
        c.m_Connections.push_back(connection);
    }
    while (static_cast<int>(c.m_Connections.size()) > nCount)
        c.m_Connections.pop_back();
    // With no connections there is nothing to edit, so the dialog is skipped.
    if (nCount <= 0)
        return true;
    CEMQ4WizConnectionProperties dialog(c);
    if (dialog.DoModal() == IDOK)
    {
        c.m_Connections = dialog.GetConnections();
        return true;
    }
    // Reached when the dialog was left without OK. The list held by the configuration then stands,
    // and the page may move on only if each client connection in it has at least one transfer. A
    // connection that is not a client passes without one.
    for (const EX_EMQ4Connection& connection : c.m_Connections)
        if (connection.m_bClient && connection.m_PeerMessages.empty())
        {
            page.ShowMessage(kModClientWithoutTransfer);
            return false;
        }
    return true;
}

// --- common to the pages

CEthModulePage::CEthModulePage(Pd_IMWizardSheet& sheet, EX_EMQ4WizardConfiguration& config,
                               const EthModulePageKind& kind, UINT nIDTemplate)
    : PdWizardPage(nIDTemplate, 1), m_host(sheet), m_config(config), m_kind(kind)
{
}

// The wizard decides through m_route which page comes before this one; without a back route the
// base class decides. The result -1 keeps the sheet from changing the page itself, since
// SetActivePage has already done so.
LRESULT CEthModulePage::OnWizardBack()
{
    if (!m_route.back)
        return PdWizardPage::OnWizardBack();
    m_host.SetActivePage(m_route.back());
    return -1;
}

// Used by the pages once their input is stored. Unlike the back route, m_route.next is called
// without a test, so the wizard must set it before the user can press Next.
LRESULT CEthModulePage::GoNext()
{
    m_host.SetActivePage(m_route.next());
    return -1;
}

// Returns the layout into which the page puts its groups. Without a picture this is the dialog's
// own layout; with one it is nested in a row to the right of the picture. Callers add their groups
// the same way in both cases.
QVBoxLayout* CEthModulePage::PageColumn(QDialog* pDialog)
{
    if (m_kind.nBitmapId == 0)
        return new QVBoxLayout(pDialog);
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, m_kind.nBitmapId), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    return column;
}

// The sheet text itself serves as the format string and takes the module name as its only
// argument. Use this just for texts written with one string placeholder, and PdSheetText for the
// rest.
CString CEthModulePage::Formatted(UINT nTextId) const
{
    CString text;
    text.Format(PdSheetText(nTextId).GetString(), m_kind.pszModuleName);
    return text;
}

BOOL CEthModulePage::ActivateWithTitle()
{
    return ActivatePageTitled(m_config.GetWizardTitle(m_kind.nTitleTextId, 1));
}

// The message comes first and the focus afterwards, so the user ends up in the field to correct.
void CEthModulePage::Refuse(UINT nTextId, int nID)
{
    ShowMessage(nTextId);
    FocusAndSelect(nID);
}

void CEthModulePage::RefuseStatus(LONG status, int nID)
{
    ShowStatus(status);
    FocusAndSelect(nID);
}

// --- address page

void CEthModuleAddressPage::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = PageColumn(pDialog);
    QGroupBox* group = ModGroup(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_TEXT, CString(), true), 0, 0, 1, 4);
    const int labels[] = {IDC_IP_LABEL, IDC_MASK_LABEL, IDC_GATEWAY_LABEL};
    const int edits[] = {IDC_IP, IDC_MASK, IDC_GATEWAY};
    // The address, mask and gateway take grid rows 1 to 3, between the text in row 0 and the BOOTP
    // box in row 4. The two id arrays must stay in the same order.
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
    QGroupBox* typeGroup = ModGroup(pDialog, IDC_TYPE_GROUP);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(Label(typeGroup, IDC_TYPE_TEXT, CString(), true));
    typeLayout->addWidget(Combo(typeGroup, IDC_TYPE));
    column->addWidget(typeGroup);
    column->addStretch(1);
    OnClicked(bootp, [this] { OnBootpClicked(); });
    OnClicked(GetDlgItemWidget(IDC_BROWSE), [this] { OnBrowse(); });
}

BOOL CEthModuleAddressPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    EX_EMQ4WizardConfiguration& c = m_config;
    ModSetTitle(*this, IDC_GROUP, PdSheetText(14704));
    SetText(*this, IDC_TEXT, Formatted(14705) + PdSheetText(14706));
    SetText(*this, IDC_BOOTP, PdSheetText(14707));
    SetText(*this, IDC_IP_LABEL, PdSheetText(14709));
    SetText(*this, IDC_MASK_LABEL, PdSheetText(14710));
    SetText(*this, IDC_GATEWAY_LABEL, PdSheetText(14711));
    ModSetTitle(*this, IDC_TYPE_GROUP, PdSheetText(14712));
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
    // The fields start in the state that OnBootpClicked would give them, because that handler runs
    // only on a click.
    EnableAddresses(!bootp);
    const bool existing = c.IsExistingConfig() != 0;
    // Stored addresses are shown only for an existing configuration without BOOTP. Otherwise the
    // address and gateway start empty and the mask is proposed as 255.255.255.0.
    SetText(*this, IDC_IP, existing && !bootp ? EthShowIP(c.m_IPAddress) : CString());
    SetText(*this, IDC_MASK, existing && !bootp ? c.m_SubnetMask.GenerateString() : CString("255.255.255.0"));
    SetText(*this, IDC_GATEWAY, existing && !bootp ? EthShowIP(c.m_GatewayAddress) : CString());
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
    {
        // The list is emptied first so that a second initialisation does not double the entries.
        // Each entry carries its type, 0 to 4, as data, and the text numbers run in step: type 2
        // shows text 14682.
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

void CEthModuleAddressPage::EnableAddresses(bool bEnable)
{
    for (int id : {IDC_IP_LABEL, IDC_MASK_LABEL, IDC_GATEWAY_LABEL, IDC_IP, IDC_MASK, IDC_GATEWAY, IDC_BROWSE})
        Enable(*this, id, bEnable);
}

void CEthModuleAddressPage::OnBootpClicked()
{
    EX_EMQ4WizardConfiguration& c = m_config;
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
        SetText(*this, IDC_IP, EthShowIP(c.m_IPAddress));
        SetText(*this, IDC_MASK, c.m_SubnetMask.GenerateString());
        SetText(*this, IDC_GATEWAY, EthShowIP(c.m_GatewayAddress));
        EnableAddresses(true);
    }
}

void CEthModuleAddressPage::OnBrowse()
{
    PdNetworkInfo chosen;
    // A negative result ends the handler with both the field and the address book unchanged.
    if (COM_ShowIPAddressBrowser(chosen, m_kind.nBrowseHelp) < 0)
        return;
    // A browser left without a choice hands back no TCP/IP station: the address stays.
    if (!chosen.GetIPAddressText().IsEmpty())
    {
        const CString address = chosen.GetIPAddressText();
        SetText(*this, IDC_IP, address == CString("0.0.0.0") ? CString() : address);
    }
    // Runs for any result that is not negative, even when no station was chosen, so the book is
    // brought up to date either way.
    EthMirrorAddressBook();
}

bool CEthModuleAddressPage::ReadAddress(int nID, IPAddress& address) const
{
    return EthReadIP(GetText(*this, nID), address);
}

BOOL CEthModuleAddressPage::OnSetActive()
{
    m_host.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const BOOL result = ActivateWithTitle();
    // The keyboard starts in the first field the user can type in.
    FocusAndSelect(IsChecked(*this, IDC_BOOTP) ? IDC_TYPE : IDC_IP);
    return result;
}

LRESULT CEthModuleAddressPage::OnWizardNext()
{
    EX_EMQ4WizardConfiguration& c = m_config;
    // The helper does the checking and storing, and reaches this page's fields and messages
    // through the two callbacks. When it returns false the page stays. The connection type is
    // therefore stored only after the addresses have been accepted.
    if (!PdWizardStoreModuleAddresses(
            c, IsChecked(*this, IDC_BOOTP), {IDC_IP, IDC_MASK, IDC_GATEWAY},
            [this](int nID, IPAddress& address) { return ReadAddress(nID, address); },
            [this](UINT nTextId, int nID) { Refuse(nTextId, nID); }))
        return -1;
    // The type comes from the entry's data, not from its position or text.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)); combo && combo->currentIndex() >= 0)
        c.m_nConnectionType = combo->currentData().toInt();
    return GoNext();
}

// --- command byte and connections page

void CEthModuleConnectionsPage::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = PageColumn(pDialog);
    QGroupBox* byteGroup = ModGroup(pDialog, IDC_BYTE_GROUP);
    auto* byteGrid = new QGridLayout(byteGroup);
    byteGrid->addWidget(Label(byteGroup, IDC_BYTE_TEXT, CString(), true), 0, 0, 1, 4);
    byteGrid->addWidget(Label(byteGroup, IDC_BYTE_PREFIX), 1, 0);
    byteGrid->addWidget(ModNumberEdit(byteGroup, IDC_BYTE, 5), 1, 1);
    // The delta is subtracted, so a negative delta raises the number. With 128 bytes of Q memory
    // the result stays within 0 to 127. std::max keeps the upper limit from falling below 0 while
    // the size is 0, since std::clamp needs its low limit not to exceed the high one.
    byteGrid->addWidget(Spin(byteGroup, IDC_BYTE_SPIN,
                             [this](int delta)
                             {
                                 int value = 0;
                                 ReadNumber(IDC_BYTE, value);
                                 value = std::clamp(value - delta, 0, std::max(0, m_nQMemBytes - 1));
                                 SetText(*this, IDC_BYTE, ModNumber(value));
                             }),
                        1, 2);
    byteGrid->setColumnStretch(3, 1);
    column->addWidget(byteGroup);
    QGroupBox* countGroup = ModGroup(pDialog, IDC_COUNT_GROUP);
    auto* countGrid = new QGridLayout(countGroup);
    countGrid->addWidget(Label(countGroup, IDC_COUNT_TEXT, CString(), true), 0, 0, 1, 5);
    countGrid->addWidget(Label(countGroup, IDC_COUNT_LABEL), 1, 0);
    countGrid->addWidget(ModNumberEdit(countGroup, IDC_COUNT, 2), 1, 1);
    countGrid->addWidget(Spin(countGroup, IDC_COUNT_SPIN,
                              [this](int delta)
                              {
                                  int value = 0;
                                  // A field that holds no number leaves value at 0, so stepping
                                  // starts from there.
                                  ReadNumber(IDC_COUNT, value);
                                  value = std::clamp(value - delta, 0, EX_EMQ4WizardConfiguration::MaxConnections);
                                  SetText(*this, IDC_COUNT, ModNumber(value));
                              }),
                         1, 2);
    countGrid->addWidget(Label(countGroup, IDC_COUNT_RANGE), 1, 3);
    countGrid->addWidget(Label(countGroup, IDC_NOTE, CString(), true), 2, 0, 1, 5);
    countGrid->setColumnStretch(4, 1);
    column->addWidget(countGroup);
    column->addStretch(1);
}

BOOL CEthModuleConnectionsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    ModSetTitle(*this, IDC_BYTE_GROUP, PdSheetText(14628));
    SetText(*this, IDC_BYTE_TEXT, Formatted(14623));
    // The prefix follows the mnemonic option: AB for 0, QB for any other value.
    SetText(*this, IDC_BYTE_PREFIX, CString(PdOptionsData::Mnemonic == 0 ? "AB" : "QB"));
    ModSetTitle(*this, IDC_COUNT_GROUP, PdSheetText(14626));
    SetText(*this, IDC_COUNT_TEXT, Formatted(14624));
    SetText(*this, IDC_COUNT_LABEL, PdSheetText(14627));
    CString range;
    range.Format("(%d-%d)", 0, EX_EMQ4WizardConfiguration::MaxConnections);
    SetText(*this, IDC_COUNT_RANGE, range);
    SetText(*this, IDC_NOTE, PdSheetText(14635));
    int bytes = 0;
    // Without the size of Q memory there is no range to propose a byte from, so the status is
    // shown and the page opens without a proposal.
    if (const long status = DEV_GetQMemBytes(bytes); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return TRUE;
    }
    m_nQMemBytes = bytes;
    // Only the first display takes the configuration's byte: afterwards the field keeps what was typed.
    m_nCommandByte = m_config.GetCommandByte();
    // A new module whose byte the controller did not give is proposed a byte that no other
    // module's configuration uses (from its own proposal on, then from QB1), so Next does not
    // refuse what the page proposed.
    if (m_bCommandByteKnown == 0 && !m_config.IsExistingConfig() && m_nQMemBytes > 1 &&
        (m_nCommandByte < 1 || m_nCommandByte > m_nQMemBytes - 1 ||
         WIZ_CheckForIMWizardCommandByteOverlap(m_nCommandByte) != 0))
    {
        // The search needs a start inside the valid range, so a byte of 0 starts at 1 and one
        // beyond the end starts at the last byte.
        const int first = std::clamp(m_nCommandByte, 1, m_nQMemBytes - 1);
        for (int i = 0; i < m_nQMemBytes - 1; ++i)
        {
            // Wraps round so that each byte from 1 to the last is tried once. With 8 bytes and a
            // start of 6 the order is 6, 7, 1, 2, 3, 4, 5. The test for more than one byte above
            // keeps the divisor from being 0. If no byte is free, the first proposal stays and
            // Next checks it again.
            const int candidate = 1 + (first - 1 + i) % (m_nQMemBytes - 1);
            if (WIZ_CheckForIMWizardCommandByteOverlap(candidate) == 0)
            {
                m_nCommandByte = candidate;
                break;
            }
        }
    }
    SetText(*this, IDC_BYTE, ModNumber(m_nCommandByte));
    return TRUE;
}

BOOL CEthModuleConnectionsPage::OnSetActive()
{
    const bool locked = m_bCommandByteKnown != 0;
    Enable(*this, IDC_BYTE, !locked);
    Enable(*this, IDC_BYTE_SPIN, !locked);
    // A known command byte cannot be typed over, so the field follows the configuration at each
    // display instead of keeping its earlier text.
    if (locked)
    {
        m_nCommandByte = m_config.GetCommandByte();
        SetText(*this, IDC_BYTE, ModNumber(m_nCommandByte));
    }
    // The count is taken from the configuration at every display, so a number typed but not
    // confirmed with Next is replaced.
    m_nConnections = m_config.GetNumberConnections();
    SetText(*this, IDC_COUNT, ModNumber(m_nConnections));
    m_host.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const BOOL result = ActivateWithTitle();
    FocusAndSelect(locked ? IDC_COUNT : IDC_BYTE);
    return result;
}

// Leaves value untouched when the text is not a number, so callers set their fallback beforehand:
// the spin buttons use 0, OnWizardNext uses -1.
bool CEthModuleConnectionsPage::ReadNumber(int nID, int& value) const
{
    bool ok = false;
    const int typed = ZelQString(GetText(*this, nID)).trimmed().toInt(&ok);
    if (ok)
        value = typed;
    return ok;
}

LRESULT CEthModuleConnectionsPage::OnWizardNext()
{
    EX_EMQ4WizardConfiguration& c = m_config;
    int count = -1;
    if (!ReadNumber(IDC_COUNT, count) || count < 0 || count > EX_EMQ4WizardConfiguration::MaxConnections)
    {
        Refuse(kModTooManyConnections, IDC_COUNT);
        return -1;
    }
    m_nConnections = count;
    int commandByte = -1;
    // Text that is not a number becomes -1, which lies outside the range tested below.
    if (!ReadNumber(IDC_BYTE, commandByte))
        commandByte = -1;
    // An existing configuration that keeps its byte does not overlap with itself.
    const bool kept = c.IsExistingConfig() && commandByte == c.GetCommandByte();
    // Byte 0 is not accepted: with 128 bytes the range is 1 to 127. A kept byte skips this test
    // unless the wizard's page kind asks for it.
    if ((!kept || m_kind.bCheckKeptCommandByte) && (commandByte < 1 || commandByte > m_nQMemBytes - 1))
    {
        Refuse(kModBadCommandByte, IDC_BYTE);
        return -1;
    }
    if (!kept)
    {
        // The overlap check comes after the range check, and SetCommandByte is reached only when
        // both have passed.
        if (const long status = WIZ_CheckForIMWizardCommandByteOverlap(commandByte); status != 0)
        {
            RefuseStatus(static_cast<LONG>(status), IDC_BYTE);
            return -1;
        }
        c.SetCommandByte(commandByte);
    }
    m_nCommandByte = commandByte;
    // The connections come last because this step opens a dialog, so the numbers on the page are
    // settled first. If it fails the page stays, with the new command byte already in the
    // configuration.
    if (!EthSetUpConnections(*this, c, count))
        return -1;
    return GoNext();
}

// --- CRC page

void CEthModuleCRCPage::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = PageColumn(pDialog);
    QGroupBox* crc = ModGroup(pDialog, IDC_CRC_GROUP);
    auto* crcLayout = new QVBoxLayout(crc);
    crcLayout->addWidget(Label(crc, IDC_CRC_TEXT, CString(), true));
    crcLayout->addWidget(ModRadio(crc, IDC_CRC_ON));
    crcLayout->addWidget(ModRadio(crc, IDC_CRC_OFF));
    column->addWidget(crc);
    QGroupBox* keep = ModGroup(pDialog, IDC_KEEP_GROUP);
    auto* keepGrid = new QGridLayout(keep);
    keepGrid->addWidget(Label(keep, IDC_KEEP_TEXT, CString(), true), 0, 0, 1, 4);
    QLineEdit* interval = ModNumberEdit(keep, IDC_INTERVAL, 5);
    keepGrid->addWidget(interval, 1, 0);
    // The handler works on the edit directly and counts text that is no number as 0. The result is
    // held within 1 to 32767: a delta of -1 turns an empty field into 1 and leaves 32767 as it is.
    keepGrid->addWidget(Spin(keep, IDC_INTERVAL_SPIN,
                             [interval](int delta)
                             {
                                 bool ok = false;
                                 const int value = interval->text().trimmed().toInt(&ok);
                                 interval->setText(
                                     QString::number(std::clamp((ok ? value : 0) - delta, 1, kModMaxInterval)));
                             }),
                        1, 1);
    keepGrid->addWidget(Label(keep, IDC_UNIT), 1, 2);
    keepGrid->setColumnStretch(3, 1);
    column->addWidget(keep);
    column->addStretch(1);
}

BOOL CEthModuleCRCPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    ModSetTitle(*this, IDC_CRC_GROUP, PdSheetText(14727));
    SetText(*this, IDC_CRC_TEXT, PdSheetText(14692) + PdSheetText(14693));
    SetText(*this, IDC_CRC_ON, PdSheetText(14714));
    SetText(*this, IDC_CRC_OFF, PdSheetText(14715));
    ModSetTitle(*this, IDC_KEEP_GROUP, PdSheetText(14728));
    SetText(*this, IDC_KEEP_TEXT, Formatted(14729) + PdSheetText(14730));
    SetText(*this, IDC_UNIT, PdSheetText(10289));
    // Setting one button is enough: both share a parent, and Qt lets only one radio button of such
    // a set be checked.
    SetChecked(*this, m_config.GenerateCRC() ? IDC_CRC_ON : IDC_CRC_OFF, true);
    SetText(*this, IDC_INTERVAL, ModNumber(m_config.GetKeepAliveInterval()));
    return TRUE;
}

// The fields are filled in OnInitDialog and not here, so showing the page again does not overwrite
// what was typed.
BOOL CEthModuleCRCPage::OnSetActive()
{
    m_host.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

LRESULT CEthModuleCRCPage::OnWizardNext()
{
    // The field is exchanged with the configuration: a refused interval stays there until corrected.
    bool ok = false;
    const int interval = ZelQString(GetText(*this, IDC_INTERVAL)).trimmed().toInt(&ok);
    if (ok)
        m_config.SetKeepAliveInterval(interval);
    // An interval of 0 or 40000 parses and has been stored by now, but is refused here; text that
    // is not a number is refused without being stored.
    if (!ok || interval < 1 || interval > kModMaxInterval)
    {
        Refuse(kModBadInterval, IDC_INTERVAL);
        return -1;
    }
    // The checksum choice is written only once the interval has been accepted.
    m_config.SetGenerateCRC(IsChecked(*this, IDC_CRC_ON) ? 1 : 0);
    return GoNext();
}

// --- V-memory page

CEthModuleTablePage::CEthModuleTablePage(EX_EMQ4WizardConfiguration& config, const EthModulePageKind& kind,
                                         UINT nIDTemplate)
    : PdWizardAllocateConfigTablePage(kind.nBitmapId, nIDTemplate, 1), m_config(config), m_kind(kind)
{
}

BOOL CEthModuleTablePage::OnInitDialog()
{
    // The address is set before the base class initialises, so the base page already has the
    // configuration's starting address by then.
    SetAddress(m_config.GetStartingAddress());
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL CEthModuleTablePage::OnSetActive()
{
    // Repeated at each display because earlier pages can have changed the configuration, for
    // instance its connections, since the last visit.
    SetEditedConfiguration(&m_config);
    ShowTableOf(m_config, m_kind.nTableLeadId, 12829);
    SetHelpID(m_kind.nTableHelp);
    return ActivatePageTitled(m_config.GetWizardTitle(m_kind.nTitleTextId, 1));
}

// Passes the module's own connections to the base class search, so the suggestion takes them into
// account along with the start offset.
int CEthModuleTablePage::SuggestAddress(int nStartOffset)
{
    return SuggestAddressClearOfPeers(nStartOffset, m_config.m_Connections);
}

// Two steps can hold the page: the base class check, where anything but 0 is a refusal, and then
// the storing of the address. Only after both does the route choose the next page, and -1 is
// returned in each case.
LRESULT CEthModuleTablePage::OnWizardNext()
{
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return -1;
    if (!StoreAddressUnlessGrown(m_config, kModTableGrew))
        return -1;
    GetSheet()->SetActivePage(m_route.next());
    return -1;
}

LRESULT CEthModuleTablePage::OnWizardBack()
{
    // The address is handed to the configuration before either way back is taken, so going back
    // does not lose it.
    KeepAddressIn(m_config);
    if (!m_route.back)
        return PdWizardAllocateConfigTablePage::OnWizardBack();
    GetSheet()->SetActivePage(m_route.back());
    return -1;
}
