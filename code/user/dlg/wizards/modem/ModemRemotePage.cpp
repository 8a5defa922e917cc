// The modem wizard's remote modem page: the standard, user-defined and intelligent-cable
// configurations from the settings, and Program/Test of the chosen one through the port.
#include <Wizards/ModemWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <LinksevenInterfaces/CommZelTypes.h>
#include <Execgate/ExecCom.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace pdwiz;

namespace
{

// Lists remote modem configurations from three registry keys in one combo box and sends the chosen
// one out through the COM_ calls. OnInitDialog reads the port's baud rate, then loads the
// standard, user and cable lists with RmReadList, and Fill turns them into combo items whose data
// number encodes list and index. SelectedData and Selected decode that number for the command,
// delete and program handlers, so the bases, Fill and Selected must change together. Of the lists,
// SaveUserList writes back just the user one, on finish and on cancel, when m_bModified is set.
constexpr int kRmUserBase = 5000;
// Combo data below 5000 is an index into m_Standard, 5000 to 9999 one into m_User after
// subtracting kRmUserBase, and 10000 upwards one into m_Cable; 5002 is m_User[2]. The scheme holds
// while the first two lists stay within 5000 entries each.
constexpr int kRmCableBase = 10000;
// Keys given to SetKeys replace the registry's own; while one is null, its getter falls back to
// the version key. Nothing here frees them, so the caller must keep them alive while the page uses
// them.
CRegDeclKey* g_pRmStandardKey = nullptr;
CRegDeclKey* g_pRmUserKey = nullptr;
CRegDeclKey* g_pRmCableKey = nullptr;

CRDCLg_oRegLMach::CProduct::CVersion* RmVersion()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? &machine->m_Product.m_Version : nullptr;
}

// The list is emptied first, so a null key leaves it empty rather than stale. A child counts only
// if it is a key and exists under its full path; anything else is passed over without an error.
void RmReadList(CRegDeclKey* key, REG_MODEM_CONFIG_TYPE type, int baud, std::vector<EXRemoteModemConfig>& list)
{
    list.clear();
    if (!key)
        return;
    key->MirrorRegistry();
    CStringArray names;
    key->ReadKeyNames(nullptr, names, TRUE);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        CRegDeclObject* child = key->GetChild(names[i]);
        if (!child || !child->IsKey())
            continue;
        auto* childKey = static_cast<CRegDeclKey*>(child);
        if (!childKey->KeyExists(childKey->GetFullPath()))
            continue;
        list.emplace_back(type, baud, childKey);
        if (type == REG_MODEM_CONFIG_BRIGHTCORD)
            list.back().m_strName = PdSheetText(15400);
    }
}

CString RmFormatted(UINT nId, const CString& a)
{
    CString text;
    text.Format(PdSheetText(nId).GetString(), a.GetString());
    return text;
}

} // namespace

void CModemCellularType::SetKeys(CRegDeclKey* pStandard, CRegDeclKey* pUser, CRegDeclKey* pCable)
{
    g_pRmStandardKey = pStandard;
    g_pRmUserKey = pUser;
    g_pRmCableKey = pCable;
}

CRegDeclKey* CModemCellularType::StandardKey()
{
    if (g_pRmStandardKey)
        return g_pRmStandardKey;
    auto* version = RmVersion();
    return version ? &version->m_RemoteModems : nullptr;
}

CRegDeclKey* CModemCellularType::UserKey()
{
    if (g_pRmUserKey)
        return g_pRmUserKey;
    auto* version = RmVersion();
    return version ? &version->m_UserModems : nullptr;
}

CRegDeclKey* CModemCellularType::CableKey()
{
    if (g_pRmCableKey)
        return g_pRmCableKey;
    auto* version = RmVersion();
    return version ? &version->m_Cables : nullptr;
}

CModemCellularType::CModemCellularType(CModemWizardDlg& sheet) : CModemWizPage(sheet, 501) {}

CModemCellularType::~CModemCellularType() = default;

void CModemCellularType::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT1, CString(), true));
    outer->addWidget(Label(pDialog, IDC_TEXT2, CString(), true));
    auto* row = new QHBoxLayout;
    QComboBox* configs = Combo(pDialog, IDC_CONFIGS);
    row->addWidget(configs, 1);
    QPushButton* add = Button(pDialog, IDC_NEW);
    row->addWidget(add);
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    row->addWidget(remove);
    QPushButton* commands = Button(pDialog, IDC_COMMANDS);
    row->addWidget(commands);
    outer->addLayout(row);
    outer->addWidget(Label(pDialog, IDC_TEXT3, CString(), true));
    outer->addWidget(Label(pDialog, IDC_INSTRUCTION, CString(), true));
    auto* parity = new QHBoxLayout;
    for (int id : {IDC_TEN_BIT, IDC_ELEVEN_BIT})
    {
        auto* radio = new QRadioButton(pDialog);
        ZelSetCtrlId(radio, id);
        parity->addWidget(radio);
    }
    parity->addStretch(1);
    outer->addLayout(parity);
    auto* program = new QHBoxLayout;
    QPushButton* test = Button(pDialog, IDC_PROGRAM);
    program->addWidget(test);
    program->addWidget(Label(pDialog, IDC_TEXT4, CString(), true), 1);
    outer->addLayout(program);
    outer->addWidget(Label(pDialog, IDC_STATUS, CString(), true));
    outer->addStretch(1);
    // The pdwiz:: qualifier is needed because the member OnSelChange hides the free function of
    // that name inside this class.
    pdwiz::OnSelChange(configs, [this] { OnSelChange(); });
    OnClicked(add, [this] { OnNew(); });
    OnClicked(remove, [this] { OnDelete(); });
    OnClicked(commands, [this] { OnCommands(); });
    OnClicked(test, [this] { OnProgram(); });
}

BOOL CModemCellularType::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    sCOMMZel_AP_DATA ap{};
    // The baud rate must be known before the lists are read, since each entry is built with it; a
    // failed query is reported and the page goes on with rate 0.
    if (const long status = COM_GetAccessPointData(&ap); status != 0)
    {
        PdSheetReportError(12775, static_cast<LONG>(status));
        m_nBaudRate = 0;
    }
    else
    {
        m_nBaudRate = static_cast<int>(ap.m_eBaudRate);
        m_nComPort = static_cast<int>(ap.m_nComPort);
    }
    SetText(*this, IDC_TEXT1, PdSheetText(14168));
    SetText(*this, IDC_TEXT2, PdSheetText(14169));
    SetText(*this, IDC_NEW, PdSheetText(14170));
    SetText(*this, IDC_DELETE, PdSheetText(10555));
    SetText(*this, IDC_COMMANDS, PdSheetText(14171));
    SetText(*this, IDC_TEXT3, PdSheetText(14172));
    CString port;
    port.Format("%d", m_nComPort);
    SetText(*this, IDC_INSTRUCTION, RmFormatted(15422, port));
    SetText(*this, IDC_PROGRAM, PdSheetText(14174));
    SetText(*this, IDC_TEXT4, PdSheetText(14175));
    SetText(*this, IDC_TEN_BIT, PdSheetText(14176));
    SetText(*this, IDC_ELEVEN_BIT, PdSheetText(14177));
    SetChecked(*this, IDC_TEN_BIT, true);
    Enable(*this, IDC_TEN_BIT, false);
    Enable(*this, IDC_ELEVEN_BIT, false);
    RmReadList(StandardKey(), 0, m_nBaudRate, m_Standard);
    RmReadList(UserKey(), 1, m_nBaudRate, m_User);
    RmReadList(CableKey(), REG_MODEM_CONFIG_BRIGHTCORD, m_nBaudRate, m_Cable);
    // The loop has no break, so the last named cable wins. With two of them select ends as 10001;
    // with none it stays -1 and Fill falls back to the first row.
    int select = -1;
    for (size_t i = 0; i < m_Cable.size(); ++i)
        if (!m_Cable[i].m_strName.IsEmpty())
            select = kRmCableBase + static_cast<int>(i);
    Fill(select);
    return TRUE;
}

// Items carry their list index as data because unnamed user and cable entries are skipped, so rows
// and indexes can differ: with three standard entries and m_User[0] unnamed, m_User[1] sits in row
// 3 with data 5001. Signals are blocked during the rebuild, so OnSelChange has to be run
// separately afterwards, as OnNew, OnDelete and OnSetActive do.
void CModemCellularType::Fill(int nSelectData)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGS));
    QSignalBlocker block(combo);
    combo->clear();
    for (size_t i = 0; i < m_Standard.size(); ++i)
        combo->addItem(ZelQString(m_Standard[i].m_strName), static_cast<int>(i));
    for (size_t i = 0; i < m_User.size(); ++i)
        if (!m_User[i].m_strName.IsEmpty())
            combo->addItem(ZelQString(m_User[i].m_strName + PdSheetText(14180)), kRmUserBase + static_cast<int>(i));
    for (size_t i = 0; i < m_Cable.size(); ++i)
        if (!m_Cable[i].m_strName.IsEmpty())
            combo->addItem(ZelQString(m_Cable[i].m_strName), kRmCableBase + static_cast<int>(i));
    const int index = combo->findData(nSelectData);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

int CModemCellularType::SelectedData() const
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGS));
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
}

// Decodes the combo data and checks it against the list's size; null means nothing valid is
// selected. The pointer goes into a vector, so adding or erasing entries can make it invalid.
EXRemoteModemConfig* CModemCellularType::Selected()
{
    const int data = SelectedData();
    if (data >= kRmCableBase && data - kRmCableBase < static_cast<int>(m_Cable.size()))
        return &m_Cable[data - kRmCableBase];
    if (data >= kRmUserBase && data < kRmCableBase && data - kRmUserBase < static_cast<int>(m_User.size()))
        return &m_User[data - kRmUserBase];
    if (data >= 0 && data < kRmUserBase && data < static_cast<int>(m_Standard.size()))
        return &m_Standard[data];
    return nullptr;
}

void CModemCellularType::OnSelChange()
{
    const int data = SelectedData();
    const bool cable = data >= kRmCableBase;
    const bool user = data >= kRmUserBase && !cable;
    Enable(*this, IDC_DELETE, user);
    CString port;
    port.Format("%d", m_nComPort);
    SetText(*this, IDC_INSTRUCTION, cable ? RmFormatted(15422, port) : PdSheetText(14173));
    Enable(*this, IDC_TEN_BIT, !cable);
    Enable(*this, IDC_ELEVEN_BIT, !cable);
}

BOOL CModemCellularType::OnSetActive()
{
    OnSelChange();
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return ActivatePage(12775);
}

LRESULT CModemCellularType::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Initial);
    return -1;
}

void CModemCellularType::OnNew()
{
    PdNewModemConfigDlg dialog(m_User, m_Standard);
    if (dialog.DoModal() != IDOK)
        return;
    m_User.push_back(dialog.m_Config);
    // The new entry is the last of m_User, so its data is base plus size minus one: the third one
    // gets 5002.
    Fill(kRmUserBase + static_cast<int>(m_User.size()) - 1);
    m_bModified = 1;
    OnSelChange();
}

void CModemCellularType::OnCommands()
{
    const int data = SelectedData();
    if (data >= kRmCableBase)
    {
        CBrightCmdDlg dialog;
        if (dialog.DoModal() == IDOK && data - kRmCableBase < static_cast<int>(m_Cable.size()))
        {
            CRegDeclKey* key = CBrightCmdDlg::SettingsKey();
            // The entry is rebuilt from the dialog's settings key, so the fixed name is set again
            // as in RmReadList. m_bModified stays as it was because SaveUserList writes no cables.
            m_Cable[data - kRmCableBase] = EXRemoteModemConfig(REG_MODEM_CONFIG_BRIGHTCORD, m_nBaudRate, key);
            m_Cable[data - kRmCableBase].m_strName = PdSheetText(15400);
        }
        return;
    }
    EXRemoteModemConfig* selected = Selected();
    if (!selected)
        return;
    const bool user = data >= kRmUserBase;
    CModemCommandsSheet sheet(selected->m_strName, *selected, user ? 1 : 0);
    if (sheet.DoModal() != IDOK || !(sheet.m_Config != *selected))
        return;
    *selected = sheet.m_Config;
    // A changed standard entry lives in this page's memory only: OnProgram sends it, but
    // SaveUserList stores m_User alone.
    if (user)
        m_bModified = 1;
}

void CModemCellularType::OnDelete()
{
    const int data = SelectedData();
    if (data < kRmUserBase || data >= kRmCableBase || data - kRmUserBase >= static_cast<int>(m_User.size()))
        return;
    if (QuestionBoxText(RmFormatted(14178, m_User[data - kRmUserBase].m_strName)) != IDYES)
        return;
    m_User.erase(m_User.begin() + (data - kRmUserBase));
    m_bModified = 1;
    // Erasing shifts later entries down, so what was 5002 is now 5001; refilling renumbers the
    // items and selects the first standard one.
    Fill(0);
    OnSelChange();
}

void CModemCellularType::OnProgram()
{
    const bool tenBit = IsChecked(*this, IDC_TEN_BIT);
    CWaitCursor wait;
    SetText(*this, IDC_STATUS, CString());
    EXRemoteModemConfig* selected = Selected();
    if (!selected)
        return;
    EXRemoteModemConfig config = *selected;
    const bool cable = SelectedData() >= kRmCableBase;
    const CString mode = PdSheetText(config.m_nMode == 1 ? 15410 : 15409);
    if (const long status = COM_ProgramRemoteModem(tenBit ? 1 : 0, config); status != 0)
    {
        SetText(*this, IDC_STATUS, PdSheetText(static_cast<UINT>(status)));
        return;
    }
    // The port is queried again because the success text reports its current values; if the query
    // fails, the earlier ones stay.
    sCOMMZel_AP_DATA ap{};
    if (COM_GetAccessPointData(&ap) == 0)
    {
        m_nBaudRate = static_cast<int>(ap.m_eBaudRate);
        m_nComPort = static_cast<int>(ap.m_nComPort);
    }
    CString text;
    if (cable)
        text.Format(PdSheetText(15423).GetString(), mode.GetString(), m_nComPort);
    else
        text.Format(PdSheetText(13707).GetString(), PdSheetText(m_nBaudRate == 0 ? 13714 : 13715).GetString(),
                    PdSheetText(tenBit ? 13712 : 13713).GetString(), m_nComPort);
    SetText(*this, IDC_STATUS, text);
}

// Stores the list by replacement: the existing child keys are removed, then the entries are
// written as Modem0, Modem1 and so on in list order. After deleting the middle one of three, a
// leftover Modem2 would otherwise come back on the next read. False means that the list's key or a
// child key could not be obtained.
bool CModemCellularType::SaveUserList()
{
    CRegDeclKey* key = UserKey();
    if (!key)
        return false;
    key->MirrorRegistry();
    CStringArray names;
    key->ReadKeyNames(nullptr, names, TRUE);
    for (int i = 0; i < names.GetSize(); ++i)
        if (CRegDeclObject* child = key->GetChild(names[i]); child && child->IsKey())
            key->RemoveChild(child, TRUE);
    for (size_t i = 0; i < m_User.size(); ++i)
    {
        CRegDeclKey* child = key->GetChildKeyFormName("Modem%d", static_cast<int>(i));
        if (!child)
            return false;
        m_User[i].WriteToRegistry(child);
    }
    key->WriteCache(1);
    return true;
}

BOOL CModemCellularType::OnWizardFinish()
{
    if (QuestionBox(12642) != IDYES)
        return FALSE;
    // A failed save returns FALSE and holds the wizard open, with m_bModified still set so that a
    // second try saves again.
    if (m_bModified && !SaveUserList())
    {
        WarningBox(PdSheetText(14184));
        return FALSE;
    }
    m_sheet.m_bStore = 0;
    return TRUE;
}

BOOL CModemCellularType::OnQueryCancel()
{
    if (!PdWizardPage::OnQueryCancel())
        return FALSE;
    // Cancelling stores the user list too; here a failure only warns, and the wizard still closes.
    if (m_bModified && !SaveUserList())
        WarningBox(PdSheetText(14184));
    return TRUE;
}
