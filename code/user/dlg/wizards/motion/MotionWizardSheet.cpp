// The motion wizard's sheet for the built-in pulse outputs, its introduction page, the output
// and pulse-mode pages, an existing configuration and the V-memory block of its table.
#include <Wizards/MotionWizard.h>

#include <Wizards/PdWizardControls.h>

#include "MotionWizardCommon.h"

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <Regcommon/Regcommon.h>
#include <ui/CWinApp.h>
#include <ui/UiTypes.h>
#include <ui/ZelWaitCursor.h>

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

#include <initializer_list>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_MW_WIZARD = 12675;
constexpr UINT IDS_MW_PTO_TITLE = 12674;
constexpr UINT IDS_MW_PULSES = 12677;
constexpr UINT IDS_MW_LOAD_CAPTION = 4694;
constexpr UINT IDS_MW_PWM_NOT_SUPPORTED = 16003;
constexpr UINT IDS_MW_PTO_NOT_SUPPORTED = 16002;
constexpr UINT IDS_MW_OUTPUT_TAKEN = 14137;
constexpr UINT IDS_MW_TABLE_GREW = 15590;
constexpr LONG kMwNoConfiguration = static_cast<LONG>(0xA0000737u);
// The update types of a configuration. The existing-configuration page sets them from its check
// boxes; its own Next and that of the pulse-mode page read them back to tell a move from an
// ordinary change.
constexpr LONG kMwNormalUpdate = 0;
constexpr LONG kMwDeleteConfig = 1;
constexpr LONG kMwMoveConfig = 2;
constexpr UINT kMwPtoPicture = 423;
constexpr UINT kMwModulePicture = 422;
constexpr DWORD kMwPulseModeHelp = 0x4140;
constexpr DWORD kMwCompletionHelp = 0x60004;
constexpr DWORD kMwExistingHelp = 0x4145;
constexpr DWORD kMwAllocateHelp = 0x60001;
constexpr DWORD kMwAllocateCompletionHelp = 0x60003;

QRadioButton* MotionRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

QComboBox* ComboOf(CWnd& wnd, int nID)
{
    // Gives null when the control is missing or is no combo box; the callers here use the result
    // directly, so they must pass the number of a combo box that their page has created.
    return qobject_cast<QComboBox*>(wnd.GetDlgItemWidget(nID));
}

// The user-interface language of the application's settings (1033 without them).
DWORD CurrentLangId()
{
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        return static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue());
    return 1033;
}

// The two outputs by the user's mnemonics.
void FillOutputs(QComboBox* combo)
{
    // 1031 is the Windows identifier for German, whose mnemonics write outputs with A instead of
    // Q. The item data 0 and 1 are the numbers later cast to ePULSE_GENERATOR, and they match the
    // positions in the list, so the order of the two items matters.
    const bool german = CurrentLangId() == 1031;
    combo->addItem(QString::fromLatin1(german ? "A0.0" : "Q0.0"), 0);
    combo->addItem(QString::fromLatin1(german ? "A0.1" : "Q0.1"), 1);
    combo->setCurrentIndex(0);
}

// The PLC type dialog after a question; true when a type was chosen (the main frame is then
// refreshed as after any change of the type).
bool ChoosePlcType(CWnd* pParent)
{
    // The services are optional callbacks and are tested before they are called. Without the
    // dialog's callback the answer is false, the same as after Cancel; without the refresh
    // callback the choice still counts.
    const auto& services = PdGetSheetServices();
    if (!services.choosePlcType || services.choosePlcType(pParent) != IDOK)
        return false;
    if (services.refreshMain)
        services.refreshMain();
    return true;
}

} // namespace

// Gives the pulse outputs' configuration whatever kind is being edited. Pages that serve both
// kinds go through GetPositionControl or GetCurrentConfiguration for the parts the kinds share.
EX_PTOWizardConfiguration& CMotionWizPage::Config()
{
    return m_sheet.GetConfiguration();
}

// The title is asked for at activation, because the kind of configuration can change while the
// page exists.
BOOL CMotionWizPage::ActivateWithTitle()
{
    return ActivatePageTitled(m_sheet.Title());
}

// --- the sheet

CMotionWizardDlg::CMotionWizardDlg(const CString& caption, CWnd* pParent)
    : Pd_IMWizardSheet(caption.IsEmpty() ? PdSheetText(IDS_MW_WIZARD) : caption, pParent), m_Init(*this),
      m_Existing(*this), m_Accel(*this), m_MotorSpeed(*this), m_Allocate(*this), m_ChooseOutput(*this),
      m_PulseMode(*this), m_List(*this), m_Offset(*this), m_ExistingModule(*this), m_Measurement(*this),
      m_Outputs(*this), m_Jog(*this), m_Jolt(*this), m_HomeQuery(*this), m_HomeSpeed(*this), m_Home(*this),
      m_CodeGen(*this)
{
    // The introduction must stay first, since OnInitDialog opens page 0 by its position. The rest
    // of the order is not the user's path: the Next and Back handlers name the page to go to
    // themselves.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &m_Init, &m_Offset, &m_List, &m_Existing, &m_ExistingModule, &m_Measurement, &m_Outputs, &m_MotorSpeed,
             &m_Jog, &m_Accel, &m_Jolt, &m_HomeSpeed, &m_Home, &m_Allocate, &m_CodeGen, &m_HomeQuery, &m_Completion,
             &m_ChooseOutput, &m_PulseMode})
        AddPage(page);
    SetWizardMode();
}

// Blocking the signals keeps Qt from running the focus handlers, which are lambdas holding a
// pointer to their page. A page whose window was never made has no widget and is skipped.
CMotionWizardDlg::~CMotionWizardDlg()
{
    // The pages go before their windows: an edit that loses the focus while the windows are
    // torn down must not call into a page that is gone.
    for (int i = 0; i < GetPageCount(); ++i)
        if (QWidget* page = GetPage(i)->GetWidget())
            for (QLineEdit* edit : page->findChildren<QLineEdit*>())
                edit->blockSignals(true);
}

// Both configurations are members of the sheet, so the reference stays valid as long as the sheet
// does, but it follows the kind: fetch it again after the kind has changed. The casts bring two
// different classes to the common type that the conditional operator needs.
PdWizardConfiguration& CMotionWizardDlg::GetCurrentConfiguration()
{
    return IsModuleConfiguration() ? static_cast<PdWizardConfiguration&>(m_Module)
                                   : static_cast<PdWizardConfiguration&>(m_Config);
}

// The same choice as GetCurrentConfiguration, seen through the other shared base: speeds, ramp
// times and profiles here, address, size and name there.
EX_PositionControlBase& CMotionWizardDlg::GetPositionControl()
{
    return IsModuleConfiguration() ? static_cast<EX_PositionControlBase&>(m_Module)
                                   : static_cast<EX_PositionControlBase&>(m_Config);
}

const EX_PositionControlBase& CMotionWizardDlg::GetPositionControl() const
{
    return IsModuleConfiguration() ? static_cast<const EX_PositionControlBase&>(m_Module)
                                   : static_cast<const EX_PositionControlBase&>(m_Config);
}

CString CMotionWizardDlg::Title() const
{
    return IsModuleConfiguration() ? m_Module.GetWizardTitle(EX_EMQ6WizardConfiguration::TitleTextId, 1)
                                   : m_Config.GetWizardTitle(EX_PTOWizardConfiguration::TitleTextId, 1);
}

// Decided by m_nWizardKind, the kind the wizard was launched for, and not by m_nConfigKind, which
// the two Ensure methods set. A launch without a fixed kind is treated like a module.
CPropertyPage* CMotionWizardDlg::GetConfigurationPage()
{
    return m_nWizardKind == KindPulseOutputs ? static_cast<CPropertyPage*>(&m_PulseMode)
                                             : static_cast<CPropertyPage*>(&m_ExistingModule);
}

CPropertyPage* CMotionWizardDlg::GetChoicePage()
{
    return m_nWizardKind == KindPulseOutputs ? static_cast<CPropertyPage*>(&m_ChooseOutput)
                                             : static_cast<CPropertyPage*>(&m_Offset);
}

// Starts from a fresh configuration on each call, so passing the introduction again drops earlier
// pulse entries. The container is attached before the registry defaults are read; if it cannot be
// obtained, the configuration goes on without one.
int CMotionWizardDlg::EnsurePulseOutputConfiguration()
{
    m_nConfigKind = KindPulseOutputs;
    m_Config = EX_PTOWizardConfiguration();
    PdObject* container = nullptr;
    if (WIZ_GetWizardContainer(container) == 0)
        m_Config.SetContainer(container);
    m_Config.InitializeFromRegistry();
    return 1;
}

int CMotionWizardDlg::EnsureModuleConfiguration()
{
    // Choosing the module again keeps what was entered.
    if (m_nConfigKind == KindModule && m_bModuleMade)
        return 1;
    // Reached on the first choice of the module and also when the pulse outputs were chosen in
    // between, since that changed m_nConfigKind. The module's configuration is then built anew.
    m_nConfigKind = KindModule;
    m_Module = EX_EMQ6WizardConfiguration();
    PdObject* container = nullptr;
    if (WIZ_GetWizardContainer(container) == 0)
        m_Module.SetContainer(container);
    m_Module.InitializeFromRegistry();
    m_bModuleMade = 1;
    return 1;
}

BOOL CMotionWizardDlg::OnInitDialog()
{
    const BOOL result = Pd_IMWizardSheet::OnInitDialog();
    // A kind fixed by the launcher skips the introduction.
    if ((m_nWizardKind == KindPulseOutputs || m_nWizardKind == KindModule) &&
        (GetStartPageIndex() == -1 || GetStartPageIndex() == -2))
    {
        // Next is called on a page that may have no window yet, which is why that handler can take
        // the kind from the sheet instead of the radio buttons. It runs the same checks as a click
        // would, so it can also end the dialog.
        m_Init.OnWizardNext();
        return result;
    }
    // When the base sheet does not start on a page of its own choice, the introduction is shown.
    if (!StartWizard())
        SetActivePage(0);
    return result;
}

// Start page 383 leads straight to the profiles of an existing configuration. The page is
// activated first, because its activation sets the Back and Next buttons and OnMotionProfiles must
// have the last word to offer Finish.
int CMotionWizardDlg::ActivateStartPage()
{
    if (GetStartPageID() == 383)
    {
        SetActivePage(&m_Existing);
        m_Existing.OnMotionProfiles();
        return 1;
    }
    return Pd_IMWizardSheet::ActivateStartPage();
}

// The index means a position among the module configurations or, for the pulse outputs, the number
// of the output. The kind's object is prepared before the stored configuration is read into it. A
// failure is reported to the user and gives 0.
int CMotionWizardDlg::LoadConfiguration(int nIndex)
{
    if (m_nWizardKind != KindPulseOutputs)
    {
        EnsureModuleConfiguration();
        if (const long status = WIZ_GetMotionModuleConfigAt(&m_Module, nIndex); status != 0)
        {
            PdSheetReportError(IDS_MW_LOAD_CAPTION, static_cast<LONG>(status));
            return 0;
        }
        // A configuration in pulses has no unit name of its own, so the word for pulses stands in.
        // For the pulse outputs the unit is set later, by the pulse-mode page or before the
        // profiles are opened.
        m_strUnits =
            m_Module.UseEngineeringUnits() ? CString(m_Module.GetEngineeringUnitsString()) : PdSheetText(IDS_MW_PULSES);
        // With the flag at 0 the V-memory page shows the address stored in the configuration
        // instead of keeping the one it already holds.
        m_Allocate.m_bFirstActivation = 0;
        return 1;
    }
    EnsurePulseOutputConfiguration();
    if (const long status = WIZ_GetMotionPTOConfigAt(&m_Config, static_cast<ePULSE_GENERATOR>(nIndex)); status != 0)
    {
        PdSheetReportError(IDS_MW_LOAD_CAPTION, static_cast<LONG>(status));
        return 0;
    }
    m_nChosenOutput = nIndex;
    m_Allocate.m_bFirstActivation = 0;
    return 1;
}

// Runs the profile dialog for whichever kind is current. CopyProfilesTo is called for IDOK alone;
// after another result this method copies nothing. m_strUnits must be set beforehand, because the
// dialog receives it here.
INT_PTR CMotionWizardDlg::DefineProfiles(int nNameNumber, int bDefaultAbsolute)
{
    CString name;
    GetCurrentConfiguration().GetConfigurationName(name);
    EX_PositionControlBase& control = GetPositionControl();
    CMotionDefineProfile dialog(control, m_strUnits, name, nullptr, bDefaultAbsolute, nNameNumber);
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        dialog.CopyProfilesTo(control);
    return result;
}

// --- introduction page

void CMotionWizInit::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(Bitmap(pDialog, IDC_PTO_PICTURE, kMwPtoPicture));
    pictures->addWidget(Bitmap(pDialog, IDC_MODULE_PICTURE, kMwModulePicture));
    pictures->addStretch(1);
    outer->addLayout(pictures);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label(pDialog, IDC_WELCOME, CString(), true));
    texts->addWidget(Label(pDialog, IDC_PTO_TEXT, CString(), true));
    // Both radio buttons have the same parent, which in Qt makes them exclude each other without a
    // button group.
    QRadioButton* pto = MotionRadio(pDialog, IDC_PTO);
    texts->addWidget(pto);
    texts->addWidget(Label(pDialog, IDC_MODULE_TEXT, CString(), true));
    QRadioButton* module = MotionRadio(pDialog, IDC_MODULE);
    texts->addWidget(module);
    texts->addStretch(1);
    texts->addWidget(Label(pDialog, IDC_HINT, CString(), true));
    outer->addLayout(texts, 1);
    OnClicked(pto, [this] { OnKindClicked(); });
    OnClicked(module, [this] { OnKindClicked(); });
}

BOOL CMotionWizInit::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_WELCOME, PdSheetText(12565));
    SetText(*this, IDC_PTO_TEXT, PdSheetText(12566) + PdSheetText(14585));
    SetText(*this, IDC_PTO, PdSheetText(12567));
    SetText(*this, IDC_MODULE_TEXT, PdSheetText(12568));
    SetText(*this, IDC_MODULE, PdSheetText(12569));
    SetText(*this, IDC_HINT, PdSheetText(12689));
    // A launch for anything but the pulse outputs preselects the module, so one of the two buttons
    // is checked from the start.
    const bool pto = m_sheet.m_nWizardKind == CMotionWizardDlg::KindPulseOutputs;
    SetChecked(*this, IDC_PTO, pto);
    SetChecked(*this, IDC_MODULE, !pto);
    // Called by hand so that one picture is hidden before the user has clicked anything.
    OnKindClicked();
    return TRUE;
}

// Reading one button is enough, since the two exclude each other; the picture of the other kind is
// hidden.
void CMotionWizInit::OnKindClicked()
{
    const bool pto = IsChecked(*this, IDC_PTO);
    Show(*this, IDC_PTO_PICTURE, pto);
    Show(*this, IDC_MODULE_PICTURE, !pto);
}

BOOL CMotionWizInit::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    return ActivatePage(IDS_MW_WIZARD);
}

// The project must compile before anything else happens; otherwise the wizard closes as if
// cancelled. The pulse branch then goes to the choice of output, while the module branch needs a
// PLC type and looks for existing module configurations first.
LRESULT CMotionWizInit::OnWizardNext()
{
    if (!m_sheet.CompileProject(FALSE))
    {
        m_sheet.EndDialog(IDCANCEL);
        return -1;
    }
    // Before the page is made, the launcher's kind decides.
    const bool pto =
        GetSafeHwnd() ? IsChecked(*this, IDC_PTO) : m_sheet.m_nWizardKind == CMotionWizardDlg::KindPulseOutputs;
    if (pto)
    {
        if (!m_sheet.EnsurePulseOutputConfiguration())
        {
            ShowStatus(kMwNoConfiguration);
            return -1;
        }
        m_sheet.SetActivePage(&m_sheet.m_ChooseOutput);
        m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return -1;
    }
    if (!m_sheet.EnsurePLCTypeSelected())
        return -1;
    if (!m_sheet.EnsureModuleConfiguration())
    {
        ShowStatus(kMwNoConfiguration);
        return -1;
    }
    // With no module configuration in the project a new one begins, so the limit on data block
    // pages is checked and the offset page follows. With one or more, the list lets the user
    // choose, and that check is not made here.
    int count = 0;
    if (WIZ_GetCountMotionModuleConfigs(&count) != 0)
        return -1;
    if (count <= 0)
    {
        if (!m_sheet.CheckDataBlockPageLimit())
            return -1;
        m_sheet.HadConfigurations() = 0;
        // Marks a new configuration, so the V-memory page does not replace its address with the
        // configuration's on activation.
        m_sheet.m_Allocate.m_bFirstActivation = 1;
        m_sheet.SetActivePage(&m_sheet.m_Offset);
    }
    else
    {
        m_sheet.HadConfigurations() = 1;
        m_sheet.SetActivePage(&m_sheet.m_List);
    }
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return -1;
}

// --- output page

void CPulseOutChooseOutput::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kPulseBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QVBoxLayout(group);
    grid->addWidget(Label(group, IDC_QUESTION, CString(), true));
    QComboBox* outputs = Combo(group, IDC_OUTPUT);
    outputs->setFixedWidth(120);
    grid->addWidget(outputs);
    column->addWidget(group);
    column->addStretch(1);
    outer->addLayout(column, 1);
}

BOOL CPulseOutChooseOutput::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(12682));
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12640));
    SetText(*this, IDC_QUESTION, PdSheetText(12641));
    FillOutputs(ComboOf(*this, IDC_OUTPUT));
    return TRUE;
}

BOOL CPulseOutChooseOutput::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePage(IDS_MW_PTO_TITLE);
}

LRESULT CPulseOutChooseOutput::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Init);
    return -1;
}

LRESULT CPulseOutChooseOutput::OnWizardNext()
{
    // Anything but the second entry, including no selection, counts as output 0.
    const int generator = GetSel(*this, IDC_OUTPUT) == 1 ? 1 : 0;
    EX_PTOWizardConfiguration& c = Config();
    // Reads the chosen output's configuration into the sheet's own object, so it replaces what was
    // held there. The choice is remembered after a successful read, and Accel later uses it to
    // number the profiles.
    if (WIZ_GetMotionPTOConfigAt(&c, static_cast<ePULSE_GENERATOR>(generator)) != 0)
        return -1;
    m_sheet.m_nChosenOutput = generator;
    // An output already in use leads to the page for moving, deleting or changing it. A free one
    // begins a new configuration, which has to pass the page limit and lets the V-memory page keep
    // its address.
    if (c.IsExistingConfig())
    {
        m_sheet.m_Allocate.m_bFirstActivation = 0;
        m_sheet.SetActivePage(&m_sheet.m_Existing);
        return -1;
    }
    if (!m_sheet.CheckDataBlockPageLimit())
        return -1;
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    m_sheet.SetActivePage(&m_sheet.m_PulseMode);
    return -1;
}

// --- pulse-mode page

void CPulseOutPTO_PWM::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kPulseBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    QComboBox* type = Combo(group, IDC_TYPE);
    grid->addWidget(type, 0, 0, 1, 2);
    // Both pictures lie in the same grid cell; ApplyVisibility shows one and hides the other, so
    // the layout does not shift when the type changes.
    grid->addWidget(Bitmap(group, IDC_PTO_PICTURE, 852), 1, 0, 1, 2);
    grid->addWidget(Bitmap(group, IDC_PWM_PICTURE, 853), 1, 0, 1, 2);
    grid->addWidget(CheckBox(group, IDC_USE_HSC), 2, 0, 1, 2);
    grid->addWidget(Label(group, IDC_TIME_BASE_LABEL), 3, 0);
    grid->addWidget(Combo(group, IDC_TIME_BASE), 3, 1);
    grid->setColumnStretch(1, 1);
    column->addWidget(group);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnSelChange(type, [this] { ApplyVisibility(); });
}

BOOL CPulseOutPTO_PWM::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_DESCRIPTION, PdSheetText(12646) + PdSheetText(12684) + PdSheetText(12685));
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12645));
    SetText(*this, IDC_TIME_BASE_LABEL, PdSheetText(12647));
    QComboBox* type = ComboOf(*this, IDC_TYPE);
    // The positions are part of the logic: entry 1 is read as PWM, and OnSetActive selects by the
    // numeric value of the type. A new order would swap the two modes.
    type->addItem(ZelQString(PdSheetText(12650)), 0);
    type->addItem(ZelQString(PdSheetText(12651)), 1);
    QComboBox* base = ComboOf(*this, IDC_TIME_BASE);
    // Here the positions do not match the data: the first entry carries 1 and the second 0. The
    // time base is therefore found with findData and read with currentData, not by its index.
    base->addItem(ZelQString(PdSheetText(12653)), 1);
    base->addItem(ZelQString(PdSheetText(12652)), 0);
    return TRUE;
}

// The time base applies to PWM and the high-speed counter box to PTO, so each is hidden in the
// other mode. Runs on a new selection and on activation.
void CPulseOutPTO_PWM::ApplyVisibility()
{
    const bool pwm = GetSel(*this, IDC_TYPE) == 1;
    Show(*this, IDC_TIME_BASE, pwm);
    Show(*this, IDC_TIME_BASE_LABEL, pwm);
    Show(*this, IDC_PWM_PICTURE, pwm);
    Show(*this, IDC_USE_HSC, !pwm);
    Show(*this, IDC_PTO_PICTURE, !pwm);
}

// Loads the page from the configuration on each activation, so the fields follow whichever output
// was chosen. The type can be changed for a new configuration but is locked for an existing one.
BOOL CPulseOutPTO_PWM::OnSetActive()
{
    const EX_PTOWizardConfiguration& c = Config();
    Enable(*this, IDC_TYPE, c.IsExistingConfig() == 0);
    CString box;
    box.Format(PdSheetText(14764).GetString(), c.GetHSCNumber());
    SetText(*this, IDC_USE_HSC, box);
    SetChecked(*this, IDC_USE_HSC, c.GetUseHSC() != 0);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    QComboBox* base = ComboOf(*this, IDC_TIME_BASE);
    base->setCurrentIndex(base->findData(static_cast<int>(c.GetTimeBase())));
    SetSel(*this, IDC_TYPE, static_cast<int>(c.GetPulseConfigType()));
    // Called directly so that the controls match the type just selected, without relying on the
    // combo box to report a selection made by the program.
    ApplyVisibility();
    SetHelpID(kMwPulseModeHelp);
    return ActivateWithTitle();
}

// Stores nothing, so changes made here are replaced by the configuration's values on the next
// activation. Back follows the way the user came in: an existing configuration came through its
// own page.
LRESULT CPulseOutPTO_PWM::OnWizardBack()
{
    m_sheet.SetActivePage(Config().IsExistingConfig() ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                      : static_cast<CPropertyPage*>(&m_sheet.m_ChooseOutput));
    return -1;
}

LRESULT CPulseOutPTO_PWM::OnWizardNext()
{
    // Repeats after the user has picked another PLC type, so the support checks run again for the
    // new CPU. The loop ends when a check passes, when the user declines or when a query fails.
    for (;;)
    {
        EX_PTOWizardConfiguration& c = Config();
        const int type = GetSel(*this, IDC_TYPE) == 1 ? 1 : 0;
        // New names are suggested when the type differs from the stored one. On a second pass the
        // type already matches, so the names are not suggested again.
        if (type != static_cast<int>(c.GetPulseConfigType()))
        {
            c.SetPulseConfigType(static_cast<ePULSE_CONFIG_TYPE>(type));
            WIZ_SuggestPTOComponentNames(&c);
        }
        const int base = ComboOf(*this, IDC_TIME_BASE)->currentData().toInt();
        c.SetTimeBase(base == 0 ? eTIME_BASE_0 : eTIME_BASE_1);
        c.SetUseHSC(IsChecked(*this, IDC_USE_HSC) ? 1 : 0);
        // Set on the existing-configuration page. A PTO that moves to the other output keeps its
        // speeds and profiles, so it skips the support check and the speed pages and goes straight
        // to completion.
        const bool move = c.GetUpdateType() == kMwMoveConfig;
        if (type == ePULSE_CONFIG_PWM)
        {
            int isMx = 0;
            if (const long status = DEV_IsCPUMx(isMx); status != 0)
            {
                ShowStatus(static_cast<LONG>(status));
                return -1;
            }
            // PWM needs a CPU that DEV_IsCPUMx accepts. If it does not, the user may choose
            // another type; declining the question or the dialog keeps the page open.
            if (!isMx)
            {
                if (QuestionBox(IDS_MW_PWM_NOT_SUPPORTED) != IDYES || !ChoosePlcType(this))
                    return -1;
                continue;
            }
        }
        else if (!move)
        {
            int supported = 0;
            if (const long status = DEV_IsLinearPTOSupported(supported); status != 0)
            {
                ShowStatus(static_cast<LONG>(status));
                // A failed query is shown and then handled like a CPU without support, so the
                // question about another type follows.
                supported = 0;
            }
            if (!supported)
            {
                if (QuestionBox(IDS_MW_PTO_NOT_SUPPORTED) != IDYES || !ChoosePlcType(this))
                    return -1;
                continue;
            }
            int megahertz = 0;
            DEV_GetLinearPTOClockSpeed(megahertz);
            // The device gives megahertz and the configuration takes hertz: 20 becomes 20000000.
            c.SetClockFrequency(static_cast<LONG>(megahertz) * 1000000L);
            // Must be set before the speed page is activated, which builds its unit texts from it.
            m_sheet.m_strUnits = PdSheetText(IDS_MW_PULSES);
            m_sheet.SetActivePage(&m_sheet.m_MotorSpeed);
            return -1;
        }
        // The existing-configuration page has set the new output by now, so a move has names
        // suggested again even though the type is unchanged.
        if (move)
            WIZ_SuggestPTOComponentNames(&c);
        CWizardCompletionPage& completion = m_sheet.m_Completion;
        // The completion page is shared with the V-memory page, so its way back, title, help and
        // configuration are all set before it is shown. Values left from another path would
        // otherwise remain.
        completion.SetPreviousPage(this);
        completion.SetTitleId(IDS_MW_PTO_TITLE);
        completion.SetHelpID(kMwCompletionHelp);
        completion.SetConfiguration(&c);
        m_sheet.SetActivePage(&completion);
        return -1;
    }
}

// --- existing-configuration page

void CMotionModuleExistingConfig::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kPulseBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_MOVE_TEXT, CString(), true), 0, 0, 1, 3);
    grid->addWidget(CheckBox(group, IDC_MOVE), 1, 0, 1, 3);
    grid->addWidget(Label(group, IDC_NEW_LABEL), 2, 0);
    QComboBox* output = Combo(group, IDC_NEW_OUTPUT);
    output->setFixedWidth(100);
    grid->addWidget(output, 2, 1);
    grid->addWidget(Label(group, IDC_DELETE_TEXT, CString(), true), 3, 0, 1, 3);
    grid->addWidget(CheckBox(group, IDC_DELETE), 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    column->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(Button(pDialog, IDC_PROFILES));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnClicked(GetDlgItemWidget(IDC_MOVE), [this] { OnMoveClicked(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE), [this] { OnDeleteClicked(); });
    OnClicked(GetDlgItemWidget(IDC_PROFILES), [this] { OnMotionProfiles(); });
}

BOOL CMotionModuleExistingConfig::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12640));
    SetText(*this, IDC_PROFILES, PdSheetText(12617));
    FillOutputs(ComboOf(*this, IDC_NEW_OUTPUT));
    Show(*this, IDC_PROFILES, Config().GetPulseConfigType() == ePULSE_CONFIG_PTO);
    // The new output is disabled until Move is checked; OnMoveClicked enables it together with its
    // label.
    Enable(*this, IDC_NEW_LABEL, false);
    Enable(*this, IDC_NEW_OUTPUT, false);
    return TRUE;
}

// Finish with Delete checked deletes the configuration: the question is the deletion's. Finish
// after the profiles were edited generates, as elsewhere.
BOOL CMotionModuleExistingConfig::OnWizardFinish()
{
    // The check box decides, not the update type, so Finish after editing the profiles takes the
    // ordinary route.
    if (IsChecked(*this, IDC_DELETE))
        return ConfirmDeleteFinish();
    return CMotionWizPage::OnWizardFinish();
}

BOOL CMotionModuleExistingConfig::OnSetActive()
{
    motionwiz::ShowKindPicture(*this, m_sheet.IsModuleConfiguration());
    SetText(*this, IDC_INTRO, PdSheetText(12616));
    SetText(*this, IDC_MOVE_TEXT, PdSheetText(12679));
    SetText(*this, IDC_MOVE, PdSheetText(12680));
    SetText(*this, IDC_NEW_LABEL, PdSheetText(12681));
    SetText(*this, IDC_DELETE_TEXT, PdSheetText(12918));
    SetText(*this, IDC_DELETE, PdSheetText(12919));
    // Repeated here because the page can come back with another output's configuration; profiles
    // exist for PTO but not for PWM.
    Show(*this, IDC_PROFILES, Config().GetPulseConfigType() == ePULSE_CONFIG_PTO);
    SetHelpID(kMwExistingHelp);
    // The Delete box may still be checked from an earlier visit, so the buttons are derived from
    // it instead of being reset.
    m_sheet.SetWizardButtons(IsChecked(*this, IDC_DELETE) ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

// Move and Delete exclude each other: checking one disables the other, so the single update type
// is never asked to hold both. Clearing the box puts the type back to an ordinary update.
void CMotionModuleExistingConfig::OnMoveClicked()
{
    const bool move = IsChecked(*this, IDC_MOVE);
    Enable(*this, IDC_NEW_LABEL, move);
    Enable(*this, IDC_NEW_OUTPUT, move);
    Enable(*this, IDC_DELETE_TEXT, !move);
    Enable(*this, IDC_DELETE, !move);
    Config().SetUpdateType(move ? kMwMoveConfig : kMwNormalUpdate);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

// The counterpart of OnMoveClicked. A deletion needs no further pages, so Next gives way to Finish
// while the box is checked.
void CMotionModuleExistingConfig::OnDeleteClicked()
{
    const bool remove = IsChecked(*this, IDC_DELETE);
    Enable(*this, IDC_MOVE_TEXT, !remove);
    Enable(*this, IDC_MOVE, !remove);
    Config().SetUpdateType(remove ? kMwDeleteConfig : kMwNormalUpdate);
    m_sheet.SetWizardButtons(remove ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_NEXT);
}

// Serves the button and the start page that opens the profiles directly. The units are set before
// the dialog takes them over, and Finish is offered afterwards whatever the dialog returned.
void CMotionModuleExistingConfig::OnMotionProfiles()
{
    EX_PTOWizardConfiguration& c = Config();
    m_sheet.m_strUnits = c.UseEngineeringUnits() ? c.GetEngineeringUnitsString() : PdSheetText(IDS_MW_PULSES);
    m_sheet.DefineProfiles(static_cast<int>(c.GetNewGenerator()));
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
}

LRESULT CMotionModuleExistingConfig::OnWizardBack()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetActivePage(&m_sheet.m_ChooseOutput);
    return -1;
}

LRESULT CMotionModuleExistingConfig::OnWizardNext()
{
    EX_PTOWizardConfiguration& c = Config();
    // The output matters just for a move. It is recorded before the check below, so a refused
    // choice is replaced when the user presses Next again with another one.
    if (c.GetUpdateType() == kMwMoveConfig)
    {
        const int output = ComboOf(*this, IDC_NEW_OUTPUT)->currentData().toInt();
        c.SetNewGenerator(static_cast<ePULSE_GENERATOR>(output));
        // A local object takes the probe of the target output, because reading into the sheet's
        // configuration would overwrite the one being moved.
        EX_PTOWizardConfiguration there;
        if (WIZ_GetMotionPTOConfigAt(&there, static_cast<ePULSE_GENERATOR>(output)) != 0)
            return -1;
        // A target that already holds a configuration is refused, and the focus goes back to the
        // combo box for another choice.
        if (there.IsExistingConfig())
        {
            ShowMessage(IDS_MW_OUTPUT_TAKEN);
            if (QWidget* w = GetDlgItemWidget(IDC_NEW_OUTPUT))
                w->setFocus();
            return -1;
        }
    }
    if (!c.IsExistingConfig() && !m_sheet.CheckDataBlockPageLimit())
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_PulseMode);
    return -1;
}

// --- V-memory page

CMotionModuleAllocateConfigTable::CMotionModuleAllocateConfigTable(CMotionWizardDlg& sheet)
    : PdWizardAllocateConfigTablePage(motionwiz::kPulseBitmap, 500, 1), m_sheet(sheet)
{
}

BOOL CMotionModuleAllocateConfigTable::OnInitDialog()
{
    // Set before the base class initialises the page, so that it starts from the configuration's
    // address.
    SetAddress(m_sheet.GetCurrentConfiguration().GetStartingAddress());
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL CMotionModuleAllocateConfigTable::OnSetActive()
{
    motionwiz::ShowKindPicture(*this, m_sheet.IsModuleConfiguration());
    SetEditedConfiguration(&m_sheet.GetCurrentConfiguration());
    const PdWizardConfiguration& c = m_sheet.GetCurrentConfiguration();
    const bool module = m_sheet.IsModuleConfiguration();
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Computed again on each activation, since profiles defined in the meantime can change the
    // size of the table.
    m_nBlockSize = c.CalculateConfigSize();
    // For a new configuration the page keeps the address it holds; for one that was loaded, the
    // stored address is shown.
    if (!m_bFirstActivation)
        SetAddress(c.GetStartingAddress());
    // The three texts are joined into one format string, so its placeholders must take the
    // arguments in this order: the number for the kind, the count of profiles, then the block size
    // twice.
    const CString format = PdSheetText(module ? 12630 : 14268) + PdSheetText(12687) + PdSheetText(14466);
    m_strDescription.Format(format.GetString(), module ? 92 : 23, m_sheet.GetPositionControl().GetNumProfiles(),
                            m_nBlockSize, m_nBlockSize);
    SetHelpID(module ? 500 + 0x20000 : kMwAllocateHelp);
    // Comes after the description and block size are set, because it carries the members into the
    // controls.
    UpdateData(FALSE);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT CMotionModuleAllocateConfigTable::OnWizardBack()
{
    // The page shows the configuration's address when it comes back: keep the suggestion, or
    // what was typed when it is a block of V memory, so that Next shows it again.
    OnAddressFocusLost();
    // 0 means a valid block. Otherwise the configuration keeps its previous address, and going
    // back is still allowed.
    if (ValidateBlock() == 0)
        m_sheet.GetCurrentConfiguration().SetStartingAddress(GetAddress());
    m_sheet.SetActivePage(m_sheet.IsModuleConfiguration() ? static_cast<CPropertyPage*>(&m_sheet.m_CodeGen)
                                                          : static_cast<CPropertyPage*>(&m_sheet.m_Accel));
    return -1;
}

LRESULT CMotionModuleAllocateConfigTable::OnWizardNext()
{
    // What is in the field is the address, whether or not it has lost the focus yet.
    OnAddressFocusLost();
    // The base class makes its own checks first; a result other than 0 keeps the page open before
    // the configuration is touched.
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return -1;
    PdWizardConfiguration& c = m_sheet.GetCurrentConfiguration();
    const bool module = m_sheet.IsModuleConfiguration();
    c.SetStartingAddress(GetAddress());
    if (c.ConfigSizeHasGrown())
    {
        int start = 0;
        int size = 0;
        // Yields where the additional memory would begin and how much is needed. The search below
        // looks for a free region of that size from that start.
        c.GetMemoryRequiredDelta(start, size);
        int offset = -1;
        long status = 0;
        {
            // The inner block ends the wait cursor before the question is shown.
            CWaitCursor wait;
            status = WIZ_FindNextUnusedMemoryRegion(GetAddress().m_eArea, GetAddress().m_eSize, size, start, offset);
        }
        // The table can grow in place if the free region begins exactly where the addition would.
        // With a start of 200, a found offset of 200 passes silently, while 260 or a failed search
        // raises the question.
        if ((status != 0 || offset != start) && QuestionBox(IDS_MW_TABLE_GREW) == IDYES)
        {
            // After Yes the page stays open so that the user sees the newly suggested address
            // before going on. After No the wizard continues with the address already stored.
            OnSuggestAddress();
            c.SaveCurrentMemoryRequirements();
            return -1;
        }
    }
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    completion.SetPreviousPage(this);
    completion.SetTitleId(module ? EX_EMQ6WizardConfiguration::TitleTextId : IDS_MW_PTO_TITLE);
    completion.SetHelpID(module ? 0x60002 : kMwAllocateCompletionHelp);
    // The completion page gets a pointer to one of the sheet's members, not to a local object, so
    // it stays valid after this method returns.
    completion.SetConfiguration(&c);
    m_sheet.SetActivePage(&completion);
    return -1;
}
