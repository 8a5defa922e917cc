// The modem module wizard's sheet and its module pages: the start page, the stored
// configurations, an existing configuration, the module position, the password, the protocol,
// messaging, callback, dialing, the version 1.1 features, the V-memory block and the command
// byte.
#include <Wizards/ModemWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QApplication>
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
#include <QVBoxLayout>

#include <algorithm>
#include <string>

using namespace pdwiz;

namespace
{

// Runs the modem module wizard, whose pages share the one configuration in the sheet: they show it
// when activated and store into it when left. Next and Back handlers choose the neighbour with
// SetActivePage and return -1, so the sheet makes no step of its own. The start page leads to the
// remote page, the stored configurations or the module position; a new module then passes
// password, protocol, messaging, callback, dialing if needed, version 1.1 features, V-memory and
// command byte before completion. The position comes first because it loads the configuration the
// later pages edit.
constexpr UINT IDS_MODEM_TITLE = 12775;
constexpr UINT IDS_MODEM_NAME = 12776;
constexpr UINT IDS_MODEM_LIST_TITLE = 12778;
constexpr UINT IDS_MODEM_LIST_TEXT = 12783;
constexpr UINT IDS_MODEM_POSITION_TEXT = 12915;
constexpr UINT IDS_MODEM_POSITION_TAKEN = 12913;
constexpr UINT IDS_MODEM_MOVE_TAKEN = 12978;
constexpr UINT IDS_MODEM_NO_PASSWORD = 12905;
constexpr UINT IDS_MODEM_PASSWORDS_DIFFER = 12906;
constexpr UINT IDS_MODEM_NO_MESSAGES = 10345;
constexpr UINT IDS_MODEM_CLEAR_MESSAGES = 10348;
constexpr UINT IDS_MODEM_NO_TRANSFERS = 10310;
constexpr UINT IDS_MODEM_CLEAR_TRANSFERS = 10342;
constexpr UINT IDS_MODEM_NO_CALLBACK = 12987;
constexpr UINT IDS_MODEM_BAD_COMMAND_BYTE = 18219;
constexpr UINT IDS_MODEM_TABLE_GREW = 15590;
constexpr LONG kMdmDefaultConfigAccepted = static_cast<LONG>(0xA0000715u);
constexpr DWORD kMdmPositionHelp = 0x60020;
constexpr DWORD kMdmCompletionHelp = 0x60005;
constexpr DWORD kMdmAllocateHelp = 180000;
constexpr UINT kMdmModemBitmap = 518;
const char* const kMdmModuleFilter = "EMQ2";
constexpr int kMdmPasswordLength = 8;

// Radio buttons with the same parent exclude each other in Qt, so the pages that place two of
// these on the dialog need no button group.
QRadioButton* MdmRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

CString MdmNum(int value)
{
    return CString(std::to_string(value).c_str());
}

// Leaves value alone when the field holds no whole number, so the caller's preset survives: the
// spin handlers count from 1 or 0, and CModemModuleCodegen::Check keeps its -1. An empty field or
// a number too large for int counts as unreadable.
bool MdmReadInt(const CWnd& wnd, int nID, int& value)
{
    bool ok = false;
    const int typed = ZelQString(GetText(wnd, nID)).trimmed().toInt(&ok);
    if (ok)
        value = typed;
    return ok;
}

// The framework's data exchange of a number with its range: its standard message on a
// refusal; false keeps the page.
bool MdmExchangeRange(CDialog& dlg, int nID, int nMin, int nMax, int& value)
{
    CDataExchange dx(&dlg, TRUE);
    int typed = 0;
    DDX_Text(&dx, nID, typed);
    // The range is tested only once a number was read; otherwise the preset 0 would be tested, and
    // refused where the range begins at 1.
    if (!dx.m_bFailed)
        DDV_MinMaxInt(&dx, typed, nMin, nMax);
    if (dx.m_bFailed)
    {
        if (QWidget* w = dlg.GetDlgItemWidget(nID))
            w->setFocus();
        return false;
    }
    // Reached on success only, so after a refusal the caller's value is untouched.
    value = typed;
    return true;
}

// A page's head: its picture beside a column of controls.
QVBoxLayout* MdmPageColumn(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kMdmModemBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    return column;
}

// Selecting the text lets the user overtype a refused entry at once; controls that are not line
// edits just get the focus.
void MdmFocus(CWnd& wnd, int nID)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
    {
        w->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
    }
}

} // namespace

// --- the sheet

CModemWizardDlg::CModemWizardDlg(const CString& caption, CWnd* pParent)
    : Pd_IMWizardSheet(caption.IsEmpty() ? PdSheetText(IDS_MODEM_TITLE) : caption, pParent), m_Initial(*this),
      m_Position(*this), m_Password(*this), m_Modbus(*this), m_Paging(*this), m_Callback(*this), m_Dialing(*this),
      m_V11(*this), m_Addresses(*this), m_Codegen(*this), m_Existing(*this), m_List(*this), m_Remote(*this)
{
    // m_Completion is the one page in this list built without a reference to the sheet, so
    // CModemModuleCodegen hands it what it needs just before showing it.
    PdWizardSetUpSheet(*this, m_Config,
                       {&m_Initial, &m_Position, &m_Password, &m_Modbus, &m_Paging, &m_Callback, &m_Dialing, &m_V11,
                        &m_Addresses, &m_Codegen, &m_Existing, &m_List, &m_Completion, &m_Remote});
}

BOOL CModemWizardDlg::OnInitDialog()
{
    const BOOL result = Pd_IMWizardSheet::OnInitDialog();
    // Kinds 32 and 255 without a set start page skip the opening choice by running the start
    // page's own Next; any other case goes to StartWizard.
    if ((m_nWizardKind == 32 || m_nWizardKind == 255) && GetStartPageIndex() == -1)
    {
        // The start page's choice follows the kind: the wizard opens on its branch.
        SetActivePage(&m_Initial);
        // The handler returns -1 on every path, so what tells a refused step apart is that the
        // start page is still active; it then gets its Next button alone.
        if (m_Initial.OnWizardNext() == -1 && GetActivePage() == &m_Initial)
            SetWizardButtons(PSWIZB_NEXT);
    }
    else
    {
        StartWizard();
    }
    return result;
}

int CModemWizardDlg::LoadConfiguration(int nIndex)
{
    // Loads into the shared m_Config, not into a copy, so the pages see the loaded values at their
    // next activation.
    return PdWizardTakeLoaded(WIZ_GetModemModuleConfigAt(&m_Config, nIndex), m_Addresses);
}

int CModemWizardDlg::ActivateStartPage()
{
    // Three start ids open a page and at once its modal setup sheet; when that sheet closes, the
    // page beneath is active and the wizard goes on from there. Ids not listed go to the base
    // class.
    switch (GetStartPageID())
    {
    case 510:
        SetActivePage(&m_Paging);
        m_Paging.OnMessagingSetup();
        return 1;
    case 514:
        SetActivePage(&m_Paging);
        m_Paging.OnPeerSetup();
        return 1;
    case 512:
        SetActivePage(&m_Callback);
        m_Callback.OnSetup();
        return 1;
    default:
        return Pd_IMWizardSheet::ActivateStartPage();
    }
}

// --- start page

void CModemInitialPage::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    column->addWidget(Label(pDialog, IDC_MODULE_TEXT, CString(), true));
    column->addWidget(MdmRadio(pDialog, IDC_MODULE));
    column->addWidget(Label(pDialog, IDC_REMOTE_TEXT, CString(), true));
    column->addWidget(MdmRadio(pDialog, IDC_REMOTE));
    column->addStretch(1);
    column->addWidget(Label(pDialog, IDC_HINT, CString(), true));
}

BOOL CModemInitialPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(12894) + PdSheetText(12895));
    SetText(*this, IDC_REMOTE_TEXT, PdSheetText(12896));
    SetText(*this, IDC_REMOTE, PdSheetText(12897));
    SetText(*this, IDC_MODULE_TEXT, PdSheetText(12898));
    SetText(*this, IDC_MODULE, PdSheetText(12899));
    SetText(*this, IDC_HINT, PdSheetText(12689));
    // Only kind 255 preselects the remote branch. Since OnWizardNext reads these radios, this also
    // steers the automatic first step in CModemWizardDlg::OnInitDialog.
    const bool remote = m_sheet.m_nWizardKind == 255;
    SetChecked(*this, IDC_REMOTE, remote);
    SetChecked(*this, IDC_MODULE, !remote);
    return TRUE;
}

BOOL CModemInitialPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    return ActivatePage(IDS_MODEM_TITLE);
}

LRESULT CModemInitialPage::OnWizardNext()
{
    // The remote branch needs neither a compiled project nor a PLC type, so it is taken before
    // those checks.
    if (IsChecked(*this, IDC_REMOTE))
    {
        m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        m_sheet.SetActivePage(&m_sheet.m_Remote);
        return -1;
    }
    // A project that does not compile ends the whole wizard, while a refused PLC type or a failed
    // count merely keeps the start page.
    if (!m_sheet.CompileProject(FALSE))
    {
        m_sheet.EndDialog(IDCANCEL);
        return -1;
    }
    if (!m_sheet.EnsurePLCTypeSelected())
        return -1;
    int count = 0;
    if (WIZ_GetCountModemModuleConfigs(&count) != 0)
        return -1;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Stored configurations lead to the list first, none straight to the position page.
    // CameFromList records which, because the position page's Back returns along the same way.
    if (count > 0)
    {
        m_sheet.CameFromList() = 1;
        m_sheet.SetActivePage(&m_sheet.m_List);
        return -1;
    }
    // Set for a new configuration here and cleared when the position page takes over a stored one.
    m_sheet.m_Addresses.m_bFirstActivation = 1;
    m_sheet.CameFromList() = 0;
    m_sheet.SetActivePage(&m_sheet.m_Position);
    return -1;
}

// --- list page

namespace
{

// The modem modules' stored configurations, for the list page and the page of one.
PdWizardStoredConfigKind MdmStoredConfigs(CModemWizardDlg& sheet)
{
    // Called from page constructors, which run inside the sheet's own initializer list, so it only
    // takes addresses of sheet members and leaves title and position to lambdas that ask when
    // called. They capture the sheet by reference, which holds because both pages are members of
    // it.
    PdWizardStoredConfigKind kind;
    kind.nBitmapId = kMdmModemBitmap;
    kind.nListTitleId = IDS_MODEM_LIST_TITLE;
    kind.listTextIds = {IDS_MODEM_LIST_TEXT};
    kind.listTitle = [&sheet] { return sheet.Title(); };
    kind.title = [&sheet] { return sheet.Title(); };
    kind.count = WIZ_GetCountModemModuleConfigs;
    kind.entry = WIZ_GetUIForModemModuleConfigAt;
    kind.load = WIZ_GetModemModuleConfigAt;
    kind.nMoveTakenId = IDS_MODEM_MOVE_TAKEN;
    kind.suggestNames = WIZ_SuggestEMQ2ComponentNames;
    // Read through a lambda because the user may choose another module later; a value taken here
    // would be that of the moment of construction.
    kind.position = [&sheet] { return sheet.m_Config.GetUniqueIdentifier(); };
    kind.strModuleFilter = kMdmModuleFilter;
    kind.pConfig = &sheet.m_Config;
    kind.pIntro = &sheet.m_Initial;
    kind.pPosition = &sheet.m_Position;
    kind.pExisting = &sheet.m_Existing;
    kind.pList = &sheet.m_List;
    kind.pAllocate = &sheet.m_Addresses;
    return kind;
}

} // namespace

CModemExistingConfigList::CModemExistingConfigList(CModemWizardDlg& sheet)
    : PdWizardStoredConfigListPage(sheet, MdmStoredConfigs(sheet))
{
}

// --- existing-configuration page

CModemModuleExistingConfig::CModemModuleExistingConfig(CModemWizardDlg& sheet)
    : PdWizardStoredConfigPage(sheet, MdmStoredConfigs(sheet)), m_sheet(sheet)
{
}

LRESULT CModemModuleExistingConfig::OnWizardNext()
{
    // A result other than 0 from the base page ends the step here, before the update type is
    // looked at.
    if (PdWizardExistingConfigPage::OnWizardNext() != 0)
        return -1;
    EX_EMQ2WizardConfiguration& c = m_sheet.m_Config;
    // Update type 2 skips the pages that edit the module's settings and goes straight to the
    // command byte once the move is accepted; CModemModuleCodegen::OnWizardBack tests the same
    // type to return here.
    if (c.GetUpdateType() != 2)
    {
        m_sheet.SetActivePage(&m_sheet.m_Password);
        return -1;
    }
    EX_EMQ2WizardConfiguration there;
    if (!AcceptModuleMove(c, there))
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_Codegen);
    return -1;
}

// --- module-position page

CModemModuleConnection::CModemModuleConnection(CModemWizardDlg& sheet)
    : PdWizardModulePositionPage(kMdmModemBitmap, IDS_MODEM_TITLE, 392, 1), m_sheet(sheet)
{
}

BOOL CModemModuleConnection::OnInitDialog()
{
    // Count, filter, help and texts are set before the base call, so they are in place when the
    // base class initializes the page.
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_strFilter = kMdmModuleFilter;
    SetHelpID(kMdmPositionHelp);
    SetIntroText(IDS_MODEM_LIST_TITLE, IDS_MODEM_POSITION_TEXT);
    return PdWizardModulePositionPage::OnInitDialog();
}

BOOL CModemModuleConnection::OnSetActive()
{
    // Asked again at every activation, so a changed count does not leave an outdated one.
    m_nPositionCount = m_sheet.GetModulePositionCount();
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT CModemModuleConnection::OnWizardBack()
{
    // Both arms are cast to the common base because the conditional operator cannot combine
    // pointers to two unrelated page classes.
    m_sheet.SetActivePage(m_sheet.CameFromList() ? static_cast<CPropertyPage*>(&m_sheet.m_List)
                                                 : static_cast<CPropertyPage*>(&m_sheet.m_Initial));
    return -1;
}

LRESULT CModemModuleConnection::OnWizardNext()
{
    if (PdWizardModulePositionPage::OnWizardNext() != 0)
        return -1;
    EX_EMQ2WizardConfiguration& c = m_sheet.m_Config;
    // The load for the chosen position goes straight into the shared configuration, so the tests
    // below look at the loaded state. This handler clears m_bLoadNeeded once a stored
    // configuration was found or the position has passed; when the overlap or page-limit test
    // refuses, it leaves the flag alone.
    if (!LoadConfigurationAtPosition(m_bLoadNeeded, c.GetUniqueIdentifier(), kMdmDefaultConfigAccepted,
                                     [&c](int nPosition) { return WIZ_GetModemModuleConfigAt(&c, nPosition); }))
        return -1;
    // A position with a stored configuration is settled before the overlap test: the user either
    // goes on to that configuration or stays to type another position.
    if (c.IsExistingConfig())
    {
        m_bLoadNeeded = 0;
        if (QuestionBox(IDS_MODEM_POSITION_TAKEN) == IDYES)
        {
            m_sheet.m_Addresses.m_bFirstActivation = 0;
            m_sheet.SetActivePage(&m_sheet.m_Existing);
        }
        else
        {
            FocusAndSelect(IDC_POSITION);
        }
        return -1;
    }
    if (RefusePositionOverlap(c.GetUniqueIdentifier()))
        return -1;
    if (!m_sheet.CheckDataBlockPageLimit())
        return -1;
    // Comes after the last refusal. CModemModuleCodegen::OnSetActive later locks its field when
    // CommandByteKnown is nonzero.
    TakeFoundCommandByte(c, m_sheet.CommandByteKnown());
    m_bLoadNeeded = 0;
    m_sheet.SetActivePage(&m_sheet.m_Password);
    return -1;
}

// --- password page

void CModemModulePassword::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    column->addWidget(Label(pDialog, IDC_TEXT1, CString(), true));
    column->addWidget(Label(pDialog, IDC_TEXT2, CString(), true));
    QCheckBox* enable = CheckBox(pDialog, IDC_ENABLE);
    column->addWidget(enable);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_PASSWORD_LABEL), 0, 0);
    grid->addWidget(Label(pDialog, IDC_VERIFY_LABEL), 1, 0);
    for (int row = 0; row < 2; ++row)
    {
        QLineEdit* edit = Edit(pDialog, row == 0 ? IDC_PASSWORD : IDC_VERIFY, kMdmPasswordLength);
        // A password is never shown.
        edit->setEchoMode(QLineEdit::Password);
        edit->setFixedWidth(140);
        grid->addWidget(edit, row, 1);
    }
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addStretch(1);
    OnClicked(enable, [this] { OnEnableClicked(); });
}

BOOL CModemModulePassword::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(12901) + PdSheetText(12902));
    SetText(*this, IDC_TEXT1, PdSheetText(12900));
    SetText(*this, IDC_TEXT2, PdSheetText(12903));
    SetText(*this, IDC_ENABLE, PdSheetText(12904));
    SetText(*this, IDC_PASSWORD_LABEL, PdSheetText(4994));
    SetText(*this, IDC_VERIFY_LABEL, PdSheetText(8519));
    return TRUE;
}

void CModemModulePassword::EnableFields(bool bOn)
{
    for (int id : {IDC_PASSWORD_LABEL, IDC_VERIFY_LABEL, IDC_PASSWORD, IDC_VERIFY})
        Enable(*this, id, bOn);
}

// Switching off wipes the stored password and both fields at once, so switching on again starts
// blank. The flag goes into the configuration on each click, and OnWizardNext sets it again.
void CModemModulePassword::OnEnableClicked()
{
    const bool on = IsChecked(*this, IDC_ENABLE);
    EnableFields(on);
    Config().SetPasswordEnabled(on ? 1 : 0);
    if (!on)
    {
        Config().m_strPassword.Empty();
        SetText(*this, IDC_PASSWORD, CString());
        SetText(*this, IDC_VERIFY, CString());
    }
}

// Both fields are filled from the stored password, so Next passes without retyping on a
// configuration that already has one; with the password off they are blank whatever the string
// holds.
BOOL CModemModulePassword::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const EX_EMQ2WizardConfiguration& c = Config();
    SetChecked(*this, IDC_ENABLE, c.GetPasswordEnabled() != 0);
    const bool on = c.GetPasswordEnabled() != 0;
    EnableFields(on);
    SetText(*this, IDC_PASSWORD, on ? c.m_strPassword : CString());
    SetText(*this, IDC_VERIFY, on ? c.m_strPassword : CString());
    return ActivateWithTitle();
}

// Back follows how the page was reached: a stored configuration came through its own page, a new
// one through the position page.
LRESULT CModemModulePassword::OnWizardBack()
{
    m_sheet.SetActivePage(Config().IsExistingConfig() ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                      : static_cast<CPropertyPage*>(&m_sheet.m_Position));
    return -1;
}

LRESULT CModemModulePassword::OnWizardNext()
{
    EX_EMQ2WizardConfiguration& c = Config();
    const bool on = IsChecked(*this, IDC_ENABLE);
    c.SetPasswordEnabled(on ? 1 : 0);
    if (!on)
    {
        c.m_strPassword.Empty();
        m_sheet.SetActivePage(&m_sheet.m_Modbus);
        return -1;
    }
    CString password = GetText(*this, IDC_PASSWORD);
    CString verify = GetText(*this, IDC_VERIFY);
    // Blanks at both ends are cut before the tests, so a password of spaces counts as empty. The
    // trimmed text is what gets stored, and it is also put back into the fields.
    password.Trim();
    verify.Trim();
    if (password.IsEmpty())
    {
        ShowMessage(IDS_MODEM_NO_PASSWORD);
        MdmFocus(*this, IDC_PASSWORD);
        return -1;
    }
    if (password != verify)
    {
        ShowMessage(IDS_MODEM_PASSWORDS_DIFFER);
        MdmFocus(*this, IDC_PASSWORD);
        return -1;
    }
    c.m_strPassword = password;
    SetText(*this, IDC_PASSWORD, password);
    SetText(*this, IDC_VERIFY, verify);
    m_sheet.SetActivePage(&m_sheet.m_Modbus);
    return -1;
}

// --- protocol page

void CModemModuleModbus::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    column->addWidget(MdmRadio(pDialog, IDC_MODBUS));
    column->addWidget(MdmRadio(pDialog, IDC_TARVIC));
    column->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    column->addStretch(1);
}

BOOL CModemModuleModbus::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(12883) + PdSheetText(12884));
    SetText(*this, IDC_MODBUS, PdSheetText(12885));
    SetText(*this, IDC_TARVIC, PdSheetText(12886));
    SetText(*this, IDC_NOTE, PdSheetText(14588));
    return TRUE;
}

BOOL CModemModuleModbus::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Setting both radios from one flag makes sure that exactly one is on.
    const bool modbus = Config().GetModbusEnabled() != 0;
    SetChecked(*this, IDC_MODBUS, modbus);
    SetChecked(*this, IDC_TARVIC, !modbus);
    return ActivateWithTitle();
}

LRESULT CModemModuleModbus::OnWizardBack()
{
    // Back stores the choice as well, so returning to this page shows it again.
    Config().SetModbusEnabled(IsChecked(*this, IDC_MODBUS) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Password);
    return -1;
}

LRESULT CModemModuleModbus::OnWizardNext()
{
    EX_EMQ2WizardConfiguration& c = Config();
    c.SetModbusEnabled(IsChecked(*this, IDC_MODBUS) ? 1 : 0);
    // Without Modbus the address goes back to 0, the lowest value the version 1.1 page accepts;
    // there its field is hidden but still checked.
    if (!c.GetModbusEnabled())
        c.SetModbusAddress(0);
    m_sheet.SetActivePage(&m_sheet.m_Paging);
    return -1;
}

// --- messaging page

void CModemModulePaging::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    for (int group = 0; group < 2; ++group)
    {
        auto* box = new QGroupBox(pDialog);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(Label(box, group == 0 ? IDC_MESSAGING_TEXT : IDC_PEER_TEXT, CString(), true));
        layout->addWidget(Label(box, group == 0 ? IDC_MESSAGING_INTRO : IDC_PEER_INTRO, CString(), true));
        auto* row = new QHBoxLayout;
        QCheckBox* check = CheckBox(box, group == 0 ? IDC_MESSAGING : IDC_PEER);
        row->addWidget(check, 1);
        QPushButton* button = Button(box, group == 0 ? IDC_MESSAGING_SETUP : IDC_PEER_SETUP);
        row->addWidget(button);
        layout->addLayout(row);
        column->addWidget(box);
        OnClicked(check, [this] { EnableButtons(); });
        if (group == 0)
            OnClicked(button, [this] { OnMessagingSetup(); });
        else
            OnClicked(button, [this] { OnPeerSetup(); });
    }
    column->addStretch(1);
}

BOOL CModemModulePaging::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_MESSAGING_TEXT, PdSheetText(12792));
    SetText(*this, IDC_MESSAGING_SETUP, PdSheetText(12791));
    SetText(*this, IDC_MESSAGING_INTRO, PdSheetText(12786) + PdSheetText(14592));
    SetText(*this, IDC_MESSAGING, PdSheetText(12794));
    return TRUE;
}

void CModemModulePaging::EnableButtons()
{
    Enable(*this, IDC_MESSAGING_SETUP, IsChecked(*this, IDC_MESSAGING));
    Enable(*this, IDC_PEER_SETUP, IsChecked(*this, IDC_PEER));
}

BOOL CModemModulePaging::OnSetActive()
{
    const EX_EMQ2WizardConfiguration& c = Config();
    // The peer texts depend on the protocol chosen one page earlier, so they are set at every
    // activation and not once in OnInitDialog.
    if (c.GetModbusEnabled())
    {
        SetText(*this, IDC_PEER_TEXT, PdSheetText(12889));
        SetText(*this, IDC_PEER_SETUP, PdSheetText(12888));
        SetText(*this, IDC_PEER, PdSheetText(12890));
        SetText(*this, IDC_PEER_INTRO, PdSheetText(12891) + PdSheetText(12892));
    }
    else
    {
        SetText(*this, IDC_PEER_TEXT, PdSheetText(12800));
        SetText(*this, IDC_PEER_SETUP, PdSheetText(12799));
        SetText(*this, IDC_PEER, PdSheetText(12801));
        SetText(*this, IDC_PEER_INTRO, PdSheetText(12787) + PdSheetText(14586) + PdSheetText(12893));
    }
    SetChecked(*this, IDC_MESSAGING, c.GetPagingEnabled() != 0);
    SetChecked(*this, IDC_PEER, c.GetPeerToPeerEnabled() != 0);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Must follow SetChecked, because EnableButtons reads the check boxes.
    EnableButtons();
    return ActivateWithTitle();
}

void CModemModulePaging::OnMessagingSetup()
{
    EX_EMQ2WizardConfiguration& c = Config();
    CPagingSetupSheet setup(PdSheetText(12785), c, 2);
    if (setup.DoModal() != IDOK)
        return;
    // The edited lists come back from the setup sheet and are copied only after OK; cancelling
    // skips all three assignments.
    c.m_MessageTexts = setup.m_MessageTexts;
    c.m_MessageNames = setup.m_MessageSymbols;
    c.m_PagingNumbers = setup.m_Numbers;
}

void CModemModulePaging::OnPeerSetup()
{
    EX_EMQ2WizardConfiguration& c = Config();
    CPagingSetupSheet setup(PdSheetText(c.GetModbusEnabled() ? 12887 : 12798), c, 1);
    if (setup.DoModal() != IDOK)
        return;
    c.m_PeerTransfers = setup.m_PeerMessages;
    // Peer numbers are kept apart from the messaging numbers: the two setups share a sheet class
    // but not a list.
    c.m_PeerNumbers = setup.m_Numbers;
}

// Runs for Next and Back alike and returns false to keep the page. A function that is on needs at
// least one message or transfer and at least one phone number, so two messages without a number
// are refused. One that is off but still has messages or transfers may be left only after the user
// agrees to clear them.
bool CModemModulePaging::Check()
{
    EX_EMQ2WizardConfiguration& c = Config();
    c.SetPagingEnabled(IsChecked(*this, IDC_MESSAGING) ? 1 : 0);
    c.SetPeerToPeerEnabled(IsChecked(*this, IDC_PEER) ? 1 : 0);
    if (c.GetPagingEnabled())
    {
        if (c.GetCountAlphaPagingMessages() == 0 || c.GetCountAlphaPagingPhoneNumbers() == 0)
        {
            ShowMessage(IDS_MODEM_NO_MESSAGES);
            return false;
        }
    }
    else if (c.GetCountAlphaPagingMessages() > 0)
    {
        // Anything but yes keeps both the entries and the page, so the user can tick the box
        // again.
        if (QuestionBox(IDS_MODEM_CLEAR_MESSAGES) != IDYES)
            return false;
        c.ClearPagingMessages();
    }
    if (c.GetPeerToPeerEnabled())
    {
        if (c.GetCountPeerToPeerTransfers() == 0 || c.GetCountPeerToPeerPhoneNumbers() == 0)
        {
            ShowMessage(IDS_MODEM_NO_TRANSFERS);
            return false;
        }
    }
    else if (c.GetCountPeerToPeerTransfers() > 0)
    {
        if (QuestionBox(IDS_MODEM_CLEAR_TRANSFERS) != IDYES)
            return false;
        c.ClearPeerMessages();
    }
    return true;
}

LRESULT CModemModulePaging::OnWizardNext()
{
    if (Check())
        m_sheet.SetActivePage(&m_sheet.m_Callback);
    return -1;
}

LRESULT CModemModulePaging::OnWizardBack()
{
    if (Check())
        m_sheet.SetActivePage(&m_sheet.m_Modbus);
    return -1;
}

// --- callback page

void CModemModuleCallback::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    auto* box = new QGroupBox(pDialog);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(Label(box, IDC_TEXT, CString(), true));
    layout->addWidget(Label(box, IDC_INTRO, CString(), true));
    auto* row = new QHBoxLayout;
    QCheckBox* check = CheckBox(box, IDC_CALLBACK);
    row->addWidget(check, 1);
    QPushButton* button = Button(box, IDC_SETUP);
    row->addWidget(button);
    layout->addLayout(row);
    column->addWidget(box);
    column->addStretch(1);
    // The click changes the button only; the configuration learns of it in Check.
    OnClicked(check, [this] { Enable(*this, IDC_SETUP, IsChecked(*this, IDC_CALLBACK)); });
    OnClicked(button, [this] { OnSetup(); });
}

BOOL CModemModuleCallback::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(12788) + PdSheetText(14583));
    SetText(*this, IDC_SETUP, PdSheetText(12789));
    SetText(*this, IDC_TEXT, PdSheetText(12790));
    SetText(*this, IDC_CALLBACK, PdSheetText(12793));
    return TRUE;
}

BOOL CModemModuleCallback::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const bool on = Config().GetCallbackEnabled() != 0;
    SetChecked(*this, IDC_CALLBACK, on);
    Enable(*this, IDC_SETUP, on);
    return ActivateWithTitle();
}

void CModemModuleCallback::OnSetup()
{
    EX_EMQ2WizardConfiguration& c = Config();
    CCallbackSetupSheet setup(PdSheetText(12869), c);
    if (setup.DoModal() != IDOK)
        return;
    c.m_bCallbackAnyNumber = setup.m_bAnyNumber;
    // The any-number choice and the number list exclude each other: with the first, the list is
    // emptied so that no old numbers stay in the configuration.
    if (c.m_bCallbackAnyNumber)
        c.m_CallbackNumbers.clear();
    else
        c.m_CallbackNumbers = setup.m_Numbers;
}

bool CModemModuleCallback::Check()
{
    EX_EMQ2WizardConfiguration& c = Config();
    c.SetCallbackEnabled(IsChecked(*this, IDC_CALLBACK) ? 1 : 0);
    // Enabled callback needs either the any-number choice or at least one number; with callback
    // off, nothing is required and existing numbers are kept.
    if (c.GetCallbackEnabled() && !c.m_bCallbackAnyNumber && c.m_CallbackNumbers.empty())
    {
        ShowMessage(IDS_MODEM_NO_CALLBACK);
        return false;
    }
    return true;
}

LRESULT CModemModuleCallback::OnWizardNext()
{
    if (!Check())
        return -1;
    const EX_EMQ2WizardConfiguration& c = Config();
    // The dialing page is shown only if one of these three functions is on.
    // CModemModuleV11Features::OnWizardBack uses the same condition, and the two must agree, or
    // Back would land on a page that Next had left out.
    const bool dialing = c.GetCallbackEnabled() || c.GetPagingEnabled() || c.GetPeerToPeerEnabled();
    m_sheet.SetActivePage(dialing ? static_cast<CPropertyPage*>(&m_sheet.m_Dialing)
                                  : static_cast<CPropertyPage*>(&m_sheet.m_V11));
    return -1;
}

LRESULT CModemModuleCallback::OnWizardBack()
{
    if (Check())
        m_sheet.SetActivePage(&m_sheet.m_Paging);
    return -1;
}

// --- dialing settings page

void CModemModuleConfigBlock::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    column->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_TYPE_LABEL), 0, 0);
    grid->addWidget(Combo(pDialog, IDC_TYPE), 0, 1, 1, 2);
    grid->addWidget(Label(pDialog, IDC_ATTEMPTS_LABEL), 1, 0);
    QLineEdit* attempts = Edit(pDialog, IDC_ATTEMPTS, 3);
    attempts->setFixedWidth(60);
    DigitsOnly(attempts);
    grid->addWidget(attempts, 1, 1);
    grid->addWidget(Spin(pDialog, IDC_ATTEMPTS_SPIN,
                         [this](int delta)
                         {
                             // 1 is the starting point when the field is unreadable. The delta is
                             // subtracted, so a delta of -1 raises the number: 3 becomes 4, while
                             // 255 stays 255.
                             int value = 1;
                             MdmReadInt(*this, IDC_ATTEMPTS, value);
                             SetText(*this, IDC_ATTEMPTS, MdmNum(std::clamp(value - delta, 1, 255)));
                         }),
                    1, 2);
    grid->addWidget(Label(pDialog, IDC_ATTEMPTS_TEXT, CString(), true), 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    column->addWidget(Label(pDialog, IDC_BLIND_TEXT, CString(), true));
    column->addWidget(CheckBox(pDialog, IDC_BLIND));
    column->addStretch(1);
}

BOOL CModemModuleConfigBlock::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
    {
        // The item data is the value stored as m_nDialingType, so the rows could be reordered
        // without touching the configuration.
        combo->addItem(ZelQString(PdSheetText(12911)), 0);
        combo->addItem(ZelQString(PdSheetText(12912)), 1);
    }
    SetText(*this, IDC_TYPE_LABEL, PdSheetText(14266));
    SetText(*this, IDC_ATTEMPTS_LABEL, PdSheetText(14265));
    SetText(*this, IDC_ATTEMPTS_TEXT, PdSheetText(14267));
    SetText(*this, IDC_BLIND_TEXT, PdSheetText(14262) + PdSheetText(14584));
    SetText(*this, IDC_BLIND, PdSheetText(14263));
    return TRUE;
}

CString CModemModuleConfigBlock::DescriptionArgument(const EX_EMQ2WizardConfiguration& c)
{
    // The case with both functions on has to come first, since either single test below would
    // match it as well.
    if (c.GetPagingEnabled() && c.GetCallbackEnabled())
        return PdSheetText(12908);
    if (c.GetPagingEnabled())
        return PdSheetText(12910);
    if (c.GetCallbackEnabled())
        return PdSheetText(12909);
    return CString();
}

BOOL CModemModuleConfigBlock::OnSetActive()
{
    const EX_EMQ2WizardConfiguration& c = Config();
    CString description;
    description.Format(PdSheetText(12907).GetString(), DescriptionArgument(c).GetString());
    SetText(*this, IDC_DESCRIPTION, description);
    // findData returns -1 for a dialing type the box does not know, and max turns that into the
    // first row.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
        combo->setCurrentIndex(std::max(0, combo->findData(c.m_nDialingType)));
    SetChecked(*this, IDC_BLIND, c.m_bBlindDialing != 0);
    SetText(*this, IDC_ATTEMPTS, MdmNum(c.m_nDialingAttempts));
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

// Stores the number of attempts only if it lies within 1 to 255. Next and Back call this directly
// before changing the page, so a bad number holds the user here in either direction.
BOOL CModemModuleConfigBlock::OnKillActive()
{
    int attempts = 0;
    if (!MdmExchangeRange(*this, IDC_ATTEMPTS, 1, 255, attempts))
        return FALSE;
    Config().m_nDialingAttempts = attempts;
    return TRUE;
}

LRESULT CModemModuleConfigBlock::OnWizardNext()
{
    if (!OnKillActive())
        return -1;
    EX_EMQ2WizardConfiguration& c = Config();
    // With no row selected, the stored type stays as it was.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)); combo && combo->currentIndex() >= 0)
        c.m_nDialingType = combo->currentData().toInt();
    c.m_bBlindDialing = IsChecked(*this, IDC_BLIND) ? 1 : 0;
    m_sheet.SetActivePage(&m_sheet.m_V11);
    return -1;
}

LRESULT CModemModuleConfigBlock::OnWizardBack()
{
    if (!OnKillActive())
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_Callback);
    return -1;
}

// --- version 1.1 features page

void CModemModuleV11Features::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    QCheckBox* enable = CheckBox(pDialog, IDC_ENABLE);
    column->addWidget(enable);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_RINGS_TEXT, CString(), true), 0, 0, 1, 3);
    grid->addWidget(Label(pDialog, IDC_RINGS_LABEL), 1, 0);
    QLineEdit* rings = Edit(pDialog, IDC_RINGS, 2);
    grid->addWidget(Label(pDialog, IDC_ADDRESS_TEXT, CString(), true), 2, 0, 1, 3);
    grid->addWidget(Label(pDialog, IDC_ADDRESS_LABEL), 3, 0);
    QLineEdit* address = Edit(pDialog, IDC_ADDRESS, 3);
    for (QLineEdit* edit : {rings, address})
    {
        edit->setFixedWidth(60);
        DigitsOnly(edit);
    }
    grid->addWidget(rings, 1, 1);
    grid->addWidget(address, 3, 1);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addStretch(1);
    OnClicked(enable, [this] { OnEnableClicked(); });
    // A number out of range is refused as the user leaves the field: the last valid one
    // comes back.
    OnFocusLost(rings,
                [this, rings]
                {
                    int value = 0;
                    // An empty field is let through here and gets its default in
                    // DefaultEmptyFields. Otherwise the text must be a number from 1 to 20: 25
                    // beeps, and the stored ring count reappears.
                    if (!rings->text().isEmpty() && (!MdmReadInt(*this, IDC_RINGS, value) || value < 1 || value > 20))
                    {
                        QApplication::beep();
                        SetText(*this, IDC_RINGS, MdmNum(Config().GetAnswerRingNumber()));
                    }
                });
    OnFocusLost(address,
                [this, address]
                {
                    int value = 0;
                    // The same rule as for the rings, with 0 to 247: 248 is replaced by the stored
                    // address.
                    if (!address->text().isEmpty() &&
                        (!MdmReadInt(*this, IDC_ADDRESS, value) || value < 0 || value > 247))
                    {
                        QApplication::beep();
                        SetText(*this, IDC_ADDRESS, MdmNum(Config().GetModusAddress()));
                    }
                });
}

BOOL CModemModuleV11Features::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(13023));
    SetText(*this, IDC_ENABLE, PdSheetText(13024));
    SetText(*this, IDC_RINGS_TEXT, PdSheetText(13025));
    SetText(*this, IDC_RINGS_LABEL, PdSheetText(13026));
    SetText(*this, IDC_ADDRESS_TEXT, PdSheetText(13027));
    SetText(*this, IDC_ADDRESS_LABEL, PdSheetText(13028));
    return TRUE;
}

// OnSetActive calls this too, not just a click. The address controls have two conditions: they are
// visible only with Modbus and enabled by the check box, whereas the ring controls follow the box
// alone.
void CModemModuleV11Features::OnEnableClicked()
{
    const bool on = IsChecked(*this, IDC_ENABLE);
    for (int id : {IDC_RINGS_TEXT, IDC_RINGS_LABEL, IDC_RINGS})
        Enable(*this, id, on);
    const bool modbus = Config().GetModbusEnabled() != 0;
    for (int id : {IDC_ADDRESS_TEXT, IDC_ADDRESS_LABEL, IDC_ADDRESS})
    {
        Show(*this, id, modbus);
        Enable(*this, id, on);
    }
}

BOOL CModemModuleV11Features::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const EX_EMQ2WizardConfiguration& c = Config();
    SetChecked(*this, IDC_ENABLE, c.GetProgramV11Features() != 0);
    OnEnableClicked();
    SetText(*this, IDC_RINGS, MdmNum(c.GetAnswerRingNumber()));
    SetText(*this, IDC_ADDRESS, MdmNum(c.GetModusAddress()));
    return ActivateWithTitle();
}

// Blank fields would fail the range exchange, so they get the lowest allowed values, 1 ring and
// address 0. A field of spaces counts as blank.
void CModemModuleV11Features::DefaultEmptyFields()
{
    if (ZelQString(GetText(*this, IDC_RINGS)).trimmed().isEmpty())
        SetText(*this, IDC_RINGS, CString("1"));
    if (ZelQString(GetText(*this, IDC_ADDRESS)).trimmed().isEmpty())
        SetText(*this, IDC_ADDRESS, CString("0"));
}

// Both numbers are checked before either is stored, so a bad address leaves the ring count in the
// configuration unchanged too. The address is checked even while hidden, which is why its field
// must hold a number when the page is left.
BOOL CModemModuleV11Features::OnKillActive()
{
    int rings = 0;
    int address = 0;
    if (!MdmExchangeRange(*this, IDC_RINGS, 1, 20, rings) || !MdmExchangeRange(*this, IDC_ADDRESS, 0, 247, address))
        return FALSE;
    Config().SetAnswerRingNumber(rings);
    Config().SetModbusAddress(address);
    return TRUE;
}

LRESULT CModemModuleV11Features::OnWizardNext()
{
    Config().SetProgramV11Features(IsChecked(*this, IDC_ENABLE) ? 1 : 0);
    DefaultEmptyFields();
    // With the features off the fields are set to 1 and 0 whatever was typed, so a disabled field
    // can neither hold the page nor store its old number. This must come before OnKillActive,
    // which reads the fields.
    if (!IsChecked(*this, IDC_ENABLE))
    {
        SetText(*this, IDC_RINGS, CString("1"));
        SetText(*this, IDC_ADDRESS, CString("0"));
    }
    if (!OnKillActive())
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_Addresses);
    return -1;
}

LRESULT CModemModuleV11Features::OnWizardBack()
{
    DefaultEmptyFields();
    Config().SetProgramV11Features(IsChecked(*this, IDC_ENABLE) ? 1 : 0);
    if (!OnKillActive())
        return -1;
    const EX_EMQ2WizardConfiguration& c = Config();
    const bool dialing = c.GetCallbackEnabled() || c.GetPagingEnabled() || c.GetPeerToPeerEnabled();
    m_sheet.SetActivePage(dialing ? static_cast<CPropertyPage*>(&m_sheet.m_Dialing)
                                  : static_cast<CPropertyPage*>(&m_sheet.m_Callback));
    return -1;
}

// --- V-memory page

CModemModuleAddresses::CModemModuleAddresses(CModemWizardDlg& sheet)
    : PdWizardAllocateConfigTablePage(kMdmModemBitmap, 500, 1), m_sheet(sheet)
{
}

BOOL CModemModuleAddresses::OnInitDialog()
{
    // The address is handed over before the base class initializes the page, so it is already
    // there when that call runs.
    SetAddress(m_sheet.m_Config.GetStartingAddress());
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL CModemModuleAddresses::OnSetActive()
{
    SetEditedConfiguration(&m_sheet.m_Config);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    ShowTableOf(m_sheet.m_Config, 12828, 12829);
    SetHelpID(kMdmAllocateHelp);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT CModemModuleAddresses::OnWizardBack()
{
    // Back skips the base page's Next handling and the growth test, and always changes the page.
    KeepAddressIn(m_sheet.m_Config);
    m_sheet.SetActivePage(&m_sheet.m_V11);
    return -1;
}

LRESULT CModemModuleAddresses::OnWizardNext()
{
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return -1;
    // Second of two hurdles: after the base page has accepted the step, a false result here still
    // keeps the user on the page, and the command byte page opens only when both have passed.
    if (!StoreAddressUnlessGrown(m_sheet.m_Config, IDS_MODEM_TABLE_GREW))
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_Codegen);
    return -1;
}

// --- command byte page

void CModemModuleCodegen::CreateControls(QDialog* pDialog)
{
    QVBoxLayout* column = MdmPageColumn(pDialog);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_TEXT, CString(), true), 0, 0, 1, 5);
    grid->addWidget(Label(group, IDC_LABEL), 1, 0);
    grid->addWidget(Label(group, IDC_PREFIX), 1, 1);
    QLineEdit* byte = Edit(group, IDC_BYTE, 5);
    byte->setFixedWidth(60);
    DigitsOnly(byte);
    grid->addWidget(byte, 1, 2);
    grid->addWidget(Spin(group, IDC_SPIN,
                         [this](int delta)
                         {
                             // 0 stands in for an unreadable field. The result stays between 0 and
                             // the last output byte: with 16 bytes, 15 stays 15. The inner max
                             // keeps the upper bound from falling below 0, which std::clamp
                             // requires.
                             int value = 0;
                             MdmReadInt(*this, IDC_BYTE, value);
                             SetText(*this, IDC_BYTE,
                                     MdmNum(std::clamp(value - delta, 0, std::max(0, m_nQMemBytes - 1))));
                         }),
                    1, 3);
    grid->setColumnStretch(4, 1);
    column->addWidget(group);
    column->addStretch(1);
}

BOOL CModemModuleCodegen::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(12636)));
    SetText(*this, IDC_TEXT, PdSheetText(12638) + PdSheetText(14582));
    SetText(*this, IDC_LABEL, PdSheetText(12639));
    // The prefix follows the mnemonic option, AB for 0 and QB otherwise; it is read when the page
    // is initialized, not at each activation.
    SetText(*this, IDC_PREFIX, CString(PdOptionsData::Mnemonic == 0 ? "AB" : "QB"));
    int bytes = 0;
    // A failed query is reported and leaves m_nQMemBytes as it was; while that is negative, Check
    // applies no upper limit.
    if (const long status = DEV_GetQMemBytes(bytes); status != 0)
        PdSheetReportError(IDS_MODEM_NAME, static_cast<LONG>(status));
    else
        m_nQMemBytes = bytes;
    return TRUE;
}

BOOL CModemModuleCodegen::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // A command byte that is already known is shown but cannot be edited.
    const bool locked = m_sheet.CommandByteKnown() != 0;
    Enable(*this, IDC_BYTE, !locked);
    Enable(*this, IDC_SPIN, !locked);
    SetText(*this, IDC_BYTE, MdmNum(Config().GetCommandByte()));
    return ActivateWithTitle();
}

bool CModemModuleCodegen::Check()
{
    EX_EMQ2WizardConfiguration& c = Config();
    int value = -1;
    if (!MdmReadInt(*this, IDC_BYTE, value))
        value = -1;
    // The byte a stored configuration already has passes without the range and overlap tests, so
    // leaving it unchanged is not refused.
    if (c.IsExistingConfig() && value == c.GetCommandByte())
        return true;
    // Without the controller's output byte count only the check against the other modules
    // stands; a negative byte is never one.
    if (value < 0 || (m_nQMemBytes >= 0 && value > m_nQMemBytes - 1))
    {
        // With 16 output bytes the allowed values are 0 to 15, so 16 ends here, and so does an
        // unreadable field, as -1.
        ShowMessage(IDS_MODEM_BAD_COMMAND_BYTE);
        MdmFocus(*this, IDC_BYTE);
        return false;
    }
    // Runs last, on a value that has passed the range test; the status itself is passed on to be
    // shown.
    if (const long status = WIZ_CheckForIMWizardCommandByteOverlap(value); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        MdmFocus(*this, IDC_BYTE);
        return false;
    }
    // Stored only after the tests, so a refused byte does not reach the configuration.
    c.SetCommandByte(value);
    return true;
}

LRESULT CModemModuleCodegen::OnWizardBack()
{
    if (!Check())
        return -1;
    // Update type 2 came straight from the existing-configuration page, so Back returns there
    // instead of to a V-memory page that was skipped.
    m_sheet.SetActivePage(Config().GetUpdateType() == 2 ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                        : static_cast<CPropertyPage*>(&m_sheet.m_Addresses));
    return -1;
}

LRESULT CModemModuleCodegen::OnWizardNext()
{
    if (!Check())
        return -1;
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    // Previous page, title, help and configuration are all set before the page is activated, and
    // again on each Next, so the completion page's way back leads here.
    completion.SetPreviousPage(this);
    completion.SetTitleId(IDS_MODEM_TITLE);
    completion.SetHelpID(kMdmCompletionHelp);
    completion.SetConfiguration(&Config());
    m_sheet.SetActivePage(&completion);
    return -1;
}
