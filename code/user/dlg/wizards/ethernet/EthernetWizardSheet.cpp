// The Ethernet module wizard's sheet, its introduction page and the standard pages it builds
// on (the list of configured modules, an existing module, a new module's position); the module
// pages it shares with the Internet module wizard are routed.
#include <Wizards/EthernetWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_ETH_TITLE = 14615;
constexpr UINT IDS_ETH_INTRO = 14616;
constexpr UINT IDS_ETH_HINT = 12689;
constexpr UINT IDS_ETH_LIST_TITLE = 14618;
constexpr UINT IDS_ETH_POSITION_TEXT = 14617;
constexpr UINT IDS_ETH_LIST_TEXT = 14619;
constexpr UINT IDS_ETH_LIST_TEXT2 = 14036;
constexpr UINT IDS_ETH_MOVE_TAKEN = 14733;
constexpr UINT IDS_ETH_POSITION_TAKEN = 12913;
constexpr LONG kDefaultConfigAccepted = static_cast<LONG>(0xA0000715u);
constexpr DWORD kListHelp = 180100;
constexpr DWORD kPositionHelp = 180101;
constexpr DWORD kExistingHelp = 180102;
constexpr DWORD kAllocateHelp = 180103;
constexpr DWORD kCompletionHelp = 180104;
constexpr UINT kEthBitmap = 620;
const char* const kModuleFilter = "CPQ9-1";
// The module's pages: beside the wizard's picture, texts without the module's name, the address
// browser without a help page, the command byte's range unchecked while an edited configuration
// keeps its byte, and the V-memory page's description led by the wizard's text.
const EthModulePageKind kEthModulePages{
    EX_EMQ4WizardConfiguration::TitleTextId, kEthBitmap, "", 0, false, kAllocateHelp, 12828};

} // namespace

// --- the sheet

CEMQ4WizardDlg::CEMQ4WizardDlg(const CString& caption, CWnd* pParent)
    : Pd_IMWizardSheet(caption.IsEmpty() ? PdSheetText(IDS_ETH_TITLE) : caption, pParent),
      m_Config(WIZ_KIND_ETHERNET_MODULE), m_Initial(*this), m_List(*this), m_Existing(*this), m_Position(*this),
      m_Address(*this, m_Config, kEthModulePages, 613),
      m_Connections(*this, m_Config, kEthModulePages, 614, CommandByteKnown()),
      m_CRC(*this, m_Config, kEthModulePages, 619), m_Allocate(m_Config, kEthModulePages, 500)
{
    PdWizardSetUpSheet(*this, m_Config,
                       {&m_Initial, &m_List, &m_Existing, &m_Position, &m_Address, &m_Connections, &m_CRC, &m_Allocate,
                        &m_Completion});
    m_Address.m_route = {[this] { return &m_Connections; },
                         [this]
                         {
                             return m_Config.IsExistingConfig() ? static_cast<CPropertyPage*>(&m_Existing)
                                                                : static_cast<CPropertyPage*>(&m_Position);
                         }};
    m_Connections.m_route.next = [this] { return &m_CRC; };
    m_CRC.m_route.next = [this] { return &m_Allocate; };
    m_Allocate.m_route = {[this]
                          {
                              m_Completion.SetPreviousPage(&m_Allocate);
                              m_Completion.SetTitleId(IDS_ETH_TITLE);
                              m_Completion.SetHelpID(kCompletionHelp);
                              m_Completion.SetConfiguration(&m_Config);
                              return &m_Completion;
                          },
                          [this] { return &m_CRC; }};
}

BOOL CEMQ4WizardDlg::OnInitDialog()
{
    const BOOL result = Pd_IMWizardSheet::OnInitDialog();
    StartWizard();
    return result;
}

int CEMQ4WizardDlg::LoadConfiguration(int nIndex)
{
    return PdWizardTakeLoaded(WIZ_GetEthernetWizardConfigAt(&m_Config, nIndex), m_Allocate);
}

// --- introduction page

void CEMQ4WizInitialPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kEthBitmap), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    texts->addStretch(1);
    texts->addWidget(Label(pDialog, IDC_HINT, CString(), true));
    outer->addLayout(texts, 1);
}

BOOL CEMQ4WizInitialPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    CString intro = PdSheetText(IDS_ETH_INTRO);
    for (UINT id = 14722; id <= 14726; ++id)
        intro += PdSheetText(id);
    SetText(*this, IDC_INTRO, intro);
    SetText(*this, IDC_HINT, PdSheetText(IDS_ETH_HINT));
    return TRUE;
}

BOOL CEMQ4WizInitialPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    return ActivatePage(IDS_ETH_TITLE);
}

LRESULT CEMQ4WizInitialPage::OnWizardNext()
{
    if (!m_sheet.CompileProject(FALSE))
    {
        m_sheet.EndDialog(IDCANCEL);
        return -1;
    }
    if (!m_sheet.EnsurePLCTypeSelected())
        return -1;
    int count = 0;
    if (WIZ_GetCountEthernetWizardConfigs(&count) != 0)
        return -1;
    if (count > 0)
    {
        m_sheet.m_Allocate.m_bFirstActivation = 0;
        m_sheet.HadConfigurations() = 1;
        m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        m_sheet.SetActivePage(&m_sheet.m_List);
        return -1;
    }
    if (!m_sheet.CheckDataBlockPageLimit())
        return -1;
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    m_sheet.HadConfigurations() = 0;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetActivePage(&m_sheet.m_Position);
    return -1;
}

// --- list page

namespace
{

// The Ethernet modules' stored configurations, for the list page and the page of one.
PdWizardStoredConfigKind EthStoredConfigs(CEMQ4WizardDlg& sheet)
{
    PdWizardStoredConfigKind kind;
    kind.nBitmapId = kEthBitmap;
    kind.nListTitleId = IDS_ETH_LIST_TITLE;
    kind.listTextIds = {IDS_ETH_LIST_TEXT, IDS_ETH_LIST_TEXT2};
    kind.dwListHelpId = kListHelp;
    kind.dwExistingHelpId = kExistingHelp;
    kind.listTitle = [] { return PdSheetText(IDS_ETH_TITLE); };
    kind.title = [&sheet] { return sheet.Title(); };
    kind.count = WIZ_GetCountEthernetWizardConfigs;
    kind.entry = [](int nIndex, int& key, CString& text)
    { return WIZ_GetUIForEthernetWizardConfigAt(nIndex, &key, text); };
    kind.load = WIZ_GetEthernetWizardConfigAt;
    kind.nMoveTakenId = IDS_ETH_MOVE_TAKEN;
    kind.suggestNames = WIZ_SuggestEthernetComponentNames;
    kind.position = [&sheet] { return sheet.m_Config.GetUniqueIdentifier(); };
    kind.strModuleFilter = kModuleFilter;
    kind.pConfig = &sheet.m_Config;
    kind.pIntro = &sheet.m_Initial;
    kind.pPosition = &sheet.m_Position;
    kind.pExisting = &sheet.m_Existing;
    kind.pList = &sheet.m_List;
    kind.pAllocate = &sheet.m_Allocate;
    return kind;
}

} // namespace

CEMQ4WizExistingConfigList::CEMQ4WizExistingConfigList(CEMQ4WizardDlg& sheet)
    : PdWizardStoredConfigListPage(sheet, EthStoredConfigs(sheet))
{
}

// --- existing-configuration page

CEMQ4WizExistingConfig::CEMQ4WizExistingConfig(CEMQ4WizardDlg& sheet)
    : PdWizardStoredConfigPage(sheet, EthStoredConfigs(sheet)), m_sheet(sheet)
{
}

LRESULT CEMQ4WizExistingConfig::OnWizardNext()
{
    if (PdWizardExistingConfigPage::OnWizardNext() != 0)
        return -1;
    EX_EMQ4WizardConfiguration& c = m_sheet.m_Config;
    if (c.GetUpdateType() == 2)
    {
        EX_EMQ4WizardConfiguration there(WIZ_KIND_ETHERNET_MODULE);
        if (!AcceptModuleMove(c, there))
            return -1;
    }
    m_sheet.SetActivePage(&m_sheet.m_Address);
    return -1;
}

// --- module-position page

CEMQ4WizModulePosition::CEMQ4WizModulePosition(CEMQ4WizardDlg& sheet)
    : PdWizardModulePositionPage(kEthBitmap, IDS_ETH_TITLE, 392, 1), m_sheet(sheet)
{
}

BOOL CEMQ4WizModulePosition::OnInitDialog()
{
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_strFilter = kModuleFilter;
    SetIntroText(IDS_ETH_LIST_TITLE, IDS_ETH_POSITION_TEXT);
    SetHelpID(kPositionHelp);
    return PdWizardModulePositionPage::OnInitDialog();
}

BOOL CEMQ4WizModulePosition::OnSetActive()
{
    m_nPositionCount = m_sheet.GetModulePositionCount();
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT CEMQ4WizModulePosition::OnWizardBack()
{
    m_sheet.SetActivePage(m_sheet.HadConfigurations() ? static_cast<CPropertyPage*>(&m_sheet.m_List)
                                                      : static_cast<CPropertyPage*>(&m_sheet.m_Initial));
    return -1;
}

LRESULT CEMQ4WizModulePosition::OnWizardNext()
{
    if (PdWizardModulePositionPage::OnWizardNext() != 0)
        return -1;
    EX_EMQ4WizardConfiguration& c = m_sheet.m_Config;
    if (!LoadConfigurationAtPosition(m_bFirstNext, c.GetUniqueIdentifier(), kDefaultConfigAccepted,
                                     [&c](int nPosition) { return WIZ_GetEthernetWizardConfigAt(&c, nPosition); }))
        return -1;
    if (c.IsExistingConfig())
    {
        m_bFirstNext = 0;
        if (QuestionBox(IDS_ETH_POSITION_TAKEN) == IDYES)
        {
            m_sheet.m_Allocate.m_bFirstActivation = 0;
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
    m_bFirstNext = 0;
    m_sheet.SetActivePage(&m_sheet.m_Address);
    TakeFoundCommandByte(c, m_sheet.CommandByteKnown());
    return -1;
}
