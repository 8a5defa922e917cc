// The PID wizard's sheet and its loop, list, existing-configuration and setpoint pages.
#include <Wizards/PIDWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_PID_TITLE = 10028;
constexpr UINT IDS_PID_CAPTION = 10260;
constexpr UINT IDS_PID_LOAD_CAPTION = 4694;
constexpr UINT IDS_PID_INTRO1 = 10270;
constexpr UINT IDS_PID_INTRO2 = 10271;
constexpr UINT IDS_PID_LOOP_TEXT = 10272;
constexpr UINT IDS_PID_LOOP_LABEL = 10273;
constexpr UINT IDS_PID_LOOP_RANGE = 1805;
constexpr UINT IDS_PID_LOOP_EXISTS = 12993;
constexpr UINT IDS_PID_NOT_A_NUMBER = 1804;
constexpr UINT IDS_PID_NAME_EMPTY = 1801;
constexpr UINT IDS_PID_NAME_TWICE = 1802;
constexpr UINT IDS_PID_LIST_TEXT1 = 13011;
constexpr UINT IDS_PID_LIST_TEXT2 = 13019;
constexpr UINT IDS_PID_EXISTING_GROUP = 12615;
constexpr UINT IDS_PID_EXISTING_TEXT1 = 13008;
constexpr UINT IDS_PID_EXISTING_TEXT2 = 13009;
constexpr UINT IDS_PID_EXISTING_DELETE = 13010;
constexpr UINT IDS_PID_SETPOINT_NOTE = 14575;
constexpr UINT WM_PD_SHOW_EDITOR = 0x802F;
constexpr Pd_IDType kProgramUnitNames = 1004;
// Loop numbers run from 0 to 7; the loop page refuses 8 and above whatever number of loops the
// device reports.
constexpr int kMaxLoops = 8;

// The format must take exactly one floating-point argument, because the value goes through as a
// double.
CString Formatted(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

// --- CWizardPIDPage

CWizardPIDPage::CWizardPIDPage(CWizardPIDPropertySheet& sheet, UINT nIDTemplate, int bConfirmCancel)
    : PdWizardPage(nIDTemplate, bConfirmCancel), m_sheet(sheet)
{
}

// The pages built on this class edit the one configuration held by the sheet, so a change made on
// one page is there when the next page opens. The reference stays the same when another
// configuration is loaded, since loading fills the same object.
EXPIDWizardConfiguration& CWizardPIDPage::Config()
{
    return m_sheet.GetConfiguration();
}

// The title is asked for anew at each activation because it depends on whether the configuration
// is an existing one, which can change while the wizard runs.
BOOL CWizardPIDPage::ActivateWithTitle()
{
    return ActivatePageTitled(m_sheet.Title());
}

void CWizardPIDPage::SetButtons(DWORD flags)
{
    m_sheet.SetWizardButtons(flags);
}

// --- the sheet

CWizardPIDPropertySheet::CWizardPIDPropertySheet(CWnd* pParent)
    : PdWizardSheet(CString(), pParent), m_Loop(*this), m_Setpoint(*this), m_InputOutput(*this), m_Alarms(*this),
      m_Allocate(*this), m_POUs(*this), m_List(*this), m_Existing(*this)
{
    // The order matters: a page whose Next handler returns 0 is followed by the page added after
    // it, so the loop page leads to the setpoint page. The list and existing-configuration pages
    // stand last, outside that sequence, and are reached through SetActivePage.
    for (CPropertyPage* page :
         std::initializer_list<CPropertyPage*>{&m_Loop, &m_Setpoint, &m_InputOutput, &m_Alarms, &m_Allocate, &m_POUs,
                                               &m_Completion, &m_List, &m_Existing})
        AddPage(page);
    SetWizardMode();
    PdObject* list = nullptr;
    // If the container cannot be obtained, the configuration keeps the one it was constructed with
    // and the wizard goes on without a message.
    if (WIZ_GetWizardContainer(list) == 0)
        m_Config.SetContainer(list);
}

CString CWizardPIDPropertySheet::Title() const
{
    return m_Config.GetWizardTitle(IDS_PID_TITLE, m_Config.IsExistingConfig());
}

BOOL CWizardPIDPropertySheet::OnInitDialog()
{
    PdWizardSheet::OnInitDialog();
    // The wizard reads the project's symbols and program units: it needs it compiled.
    if (!CompileProject(FALSE))
        return FALSE;
    StartWizard();
    return TRUE;
}

// Chooses the first page by what is already known. A preset page ID goes to the base class, start
// index -2 opens the loop page and an index of 0 or more opens the existing-configuration page.
// For what remains, such as index -1, the number of stored configurations decides between the list
// and the loop page.
int CWizardPIDPropertySheet::ActivateStartPage()
{
    if (GetStartPageID() != -1)
        return PdWizardSheet::ActivateStartPage();
    if (GetStartPageIndex() == -2)
        return SetActivePage(&m_Loop);
    // Nothing is loaded here, so the configuration behind the start index must already be in
    // m_Config when this page opens.
    if (GetStartPageIndex() >= 0)
        return SetActivePage(&m_Existing);
    int count = 0;
    if (const long status = WIZ_GetCountPIDWizardConfigs(&count); status != 0)
    {
        PdSheetReportError(IDS_PID_CAPTION, static_cast<LONG>(status));
        return 0;
    }
    // Kept before the page is chosen, because the activated page may need it: the loop page offers
    // Back to the list when the sheet's configuration count is above zero.
    m_nConfigCount = count;
    if (count > 0)
        return SetActivePage(&m_List);
    // The flag is 1 when a new configuration is started and is put back to 0 where an existing one
    // is opened.
    m_Allocate.m_bFirstActivation = 1;
    return SetActivePage(&m_Loop);
}

// Fills the sheet's configuration in place. On a failing status the error is reported and FALSE
// returned, with the allocation page's flag left as it was.
int CWizardPIDPropertySheet::LoadConfiguration(int nIndex)
{
    if (const long status = WIZ_GetPIDWizardConfigAt(&m_Config, nIndex); status != 0)
    {
        PdSheetReportError(IDS_PID_LOAD_CAPTION, static_cast<LONG>(status));
        return FALSE;
    }
    m_Allocate.m_bFirstActivation = 0;
    return TRUE;
}

// Checks a name for a generated routine in three steps: not empty, unique among the program units,
// and different from both routine names the configuration holds. The first failed step shows its
// message and ends the check. The caller's string is trimmed in place, so it comes back without
// outer blanks even when the name is refused.
BOOL CWizardPIDPropertySheet::ValidateRoutineName(CString& name)
{
    name.Trim();
    if (name.IsEmpty())
    {
        AfxMessageBox(PdSheetText(IDS_PID_NAME_EMPTY), MB_OK | MB_ICONWARNING, PdSheetText(IDS_PID_CAPTION));
        return FALSE;
    }
    if (const long status = TAB_IsNameUnique(kProgramUnitNames, name); status != 0)
    {
        PdSheetReportError(IDS_PID_CAPTION, static_cast<LONG>(status));
        return FALSE;
    }
    // These two names are compared separately because they are held in the wizard's configuration,
    // and the uniqueness call is given no more than the new name.
    if (name == m_Config.m_strSubroutineName || name == m_Config.m_strInterruptName)
    {
        AfxMessageBox(PdSheetText(IDS_PID_NAME_TWICE), MB_OK | MB_ICONWARNING, PdSheetText(IDS_PID_CAPTION));
        return FALSE;
    }
    return TRUE;
}

// --- loop page

void CWizardPIDSelectLoopNumber::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* row = new QGridLayout;
    row->addWidget(Label(pDialog, IDC_LABEL), 0, 0);
    row->addWidget(Combo(pDialog, IDC_LOOP), 0, 1);
    row->setColumnStretch(2, 1);
    outer->addLayout(row);
    outer->addStretch(1);
}

BOOL CWizardPIDSelectLoopNumber::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(IDS_PID_INTRO1) + PdSheetText(IDS_PID_INTRO2));
    SetText(*this, IDC_TEXT, PdSheetText(IDS_PID_LOOP_TEXT));
    SetText(*this, IDC_LABEL, PdSheetText(IDS_PID_LOOP_LABEL));
    int loops = 0;
    if (const long status = DEV_GetTotalPIDs(loops); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        // The count is reset because the call may have touched it before failing. The combo box
        // then stays empty, and Next answers with the range message since an empty text is no
        // number.
        loops = 0;
    }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LOOP)))
    {
        combo->clear();
        for (int i = 0; i < loops; ++i)
            combo->addItem(QString::number(i));
        const int loop = Config().GetLoopNumber();
        // Items are added in order from 0, so an item's index equals its loop number. A loop
        // number outside the device's range, such as -1, selects the first item.
        combo->setCurrentIndex(loop >= 0 && loop < loops ? loop : 0);
    }
    return TRUE;
}

BOOL CWizardPIDSelectLoopNumber::OnSetActive()
{
    SetButtons(PSWIZB_NEXT | (m_sheet.GetConfigCount() > 0 ? PSWIZB_BACK : 0));
    return ActivateWithTitle();
}

// The list page was added near the end of the sheet, so the default step back would not find it.
// Returning -1 keeps the sheet from moving again after the page has been set here.
LRESULT CWizardPIDSelectLoopNumber::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_List);
    return -1;
}

// Reads the loop number, loads that loop's configuration if it is not the current one, then
// branches. A new configuration returns 0 and so advances to the setpoint page, provided the data
// block page limit allows it. An existing one needs the user's consent and leads to the
// existing-configuration page.
LRESULT CWizardPIDSelectLoopNumber::OnWizardNext()
{
    bool ok = false;
    const int loop = ZelQString(GetText(*this, IDC_LOOP)).toInt(&ok);
    if (!ok || loop < 0 || loop >= kMaxLoops)
    {
        ShowMessage(IDS_PID_LOOP_RANGE);
        if (QWidget* w = GetDlgItemWidget(IDC_LOOP))
            w->setFocus();
        return -1;
    }
    // A loop that is already loaded is not fetched again. Going back from a later page and
    // pressing Next with the same number therefore keeps the values entered so far.
    if (loop != Config().GetLoopNumber())
    {
        if (const long status = WIZ_GetPIDWizardConfigAt(&Config(), loop); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            // After a failed load the configuration matches no loop. With -1 stored, the
            // comparison above differs for any valid number, so the next attempt loads again
            // instead of using what the failed call left.
            Config().SetLoopNumber(-1);
            return -1;
        }
    }
    if (!Config().IsExistingConfig())
        return m_sheet.CheckDataBlockPageLimit() ? 0 : -1;
    if (AfxMessageBox(PdSheetText(IDS_PID_LOOP_EXISTS), MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_PID_CAPTION)) ==
        IDYES)
    {
        m_sheet.m_Allocate.m_bFirstActivation = 0;
        m_sheet.SetActivePage(&m_sheet.m_Existing);
        return -1;
    }
    // The user declined to edit the existing configuration, so the page stays open with the focus
    // on the loop number, ready for another choice.
    if (QWidget* w = GetDlgItemWidget(IDC_LOOP))
        w->setFocus();
    return -1;
}

// --- list page

CWizardPIDExistingConfigList::CWizardPIDExistingConfigList(CWizardPIDPropertySheet& sheet)
    : PdWizardExistingConfigListPage(210, 1), m_sheet(sheet)
{
}

BOOL CWizardPIDExistingConfigList::OnInitDialog()
{
    // The base class takes these two texts from the members, so they are set before its
    // OnInitDialog runs.
    m_strIntroTitle = PdSheetText(IDS_PID_INTRO1) + PdSheetText(IDS_PID_INTRO2);
    m_strIntroText = PdSheetText(IDS_PID_LIST_TEXT1) + PdSheetText(IDS_PID_LIST_TEXT2);
    return PdWizardExistingConfigListPage::OnInitDialog();
}

BOOL CWizardPIDExistingConfigList::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    return ActivatePageTitled(m_sheet.Title());
}

// Adds one entry per stored configuration. A failure part way returns FALSE at once, with the
// entries before it already added.
BOOL CWizardPIDExistingConfigList::FillConfigurationList()
{
    int count = 0;
    if (const long status = WIZ_GetCountPIDWizardConfigs(&count); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return FALSE;
    }
    for (int i = 0; i < count; ++i)
    {
        int key = -1;
        CString text;
        if (const long status = WIZ_GetUIForPIDWizardConfigAt(i, &key, text); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            return FALSE;
        }
        // The entry carries the key, not its position i. OnExistingConfiguration gets the key back
        // and loads by it, and the loop page calls the same load function with a loop number. The
        // second entry in the list may thus carry a key such as 5.
        AddConfiguration(text, static_cast<DWORD_PTR>(key));
    }
    return TRUE;
}

LRESULT CWizardPIDExistingConfigList::OnNewConfiguration()
{
    // The limit is checked before anything is changed, so a refusal leaves both the list page and
    // the allocation page's flag as they were.
    if (!m_sheet.CheckDataBlockPageLimit())
        return -1;
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    m_sheet.SetActivePage(&m_sheet.m_Loop);
    return -1;
}

LRESULT CWizardPIDExistingConfigList::OnExistingConfiguration(DWORD_PTR data)
{
    if (const long status = WIZ_GetPIDWizardConfigAt(&m_sheet.m_Config, static_cast<int>(data)); status != 0)
        ShowStatus(static_cast<LONG>(status));
    m_sheet.m_Allocate.m_bFirstActivation = 0;
    m_sheet.SetActivePage(&m_sheet.m_Existing);
    return -1;
}

// --- existing-configuration page

void CWizardPIDExistingConfig::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(Label(group, IDC_TEXT1, CString(), true));
    inner->addWidget(Label(group, IDC_TEXT2, CString(), true));
    QCheckBox* remove = CheckBox(group, IDC_DELETE);
    inner->addWidget(remove);
    outer->addWidget(group);
    outer->addStretch(1);
    // With deletion ticked nothing is left to configure, so Finish takes the place of Next;
    // clearing the box brings Next back. OnSetActive applies the same rule, because the box keeps
    // its state when the user leaves the page and returns. Both places must be changed together.
    OnClicked(remove,
              [this] { SetButtons(PSWIZB_BACK | (IsChecked(*this, IDC_DELETE) ? PSWIZB_FINISH : PSWIZB_NEXT)); });
}

BOOL CWizardPIDExistingConfig::OnInitDialog()
{
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(IDS_PID_EXISTING_GROUP)));
    SetText(*this, IDC_TEXT1, PdSheetText(IDS_PID_EXISTING_TEXT1));
    SetText(*this, IDC_TEXT2, PdSheetText(IDS_PID_EXISTING_TEXT2));
    SetText(*this, IDC_DELETE, PdSheetText(IDS_PID_EXISTING_DELETE));
    return PdWizardPage::OnInitDialog();
}

BOOL CWizardPIDExistingConfig::OnSetActive()
{
    SetButtons(PSWIZB_BACK | (IsChecked(*this, IDC_DELETE) ? PSWIZB_FINISH : PSWIZB_NEXT));
    return ActivateWithTitle();
}

LRESULT CWizardPIDExistingConfig::OnWizardNext()
{
    m_sheet.SetActivePage(&m_sheet.m_Setpoint);
    return -1;
}

// Finish is offered on this page just while the delete box is ticked, so finishing here means
// deletion. A refused confirmation returns FALSE before the message is posted or the update type
// is set, and the wizard stays open.
BOOL CWizardPIDExistingConfig::OnWizardFinish()
{
    if (!ConfirmDeleteFinish())
        return FALSE;
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_PD_SHOW_EDITOR, 1000);
    Config().SetUpdateType(1);
    return TRUE;
}

// --- setpoint page

void CWizardPIDSetpoint::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 2106, CString(), true));
    auto* range = new QGridLayout;
    range->addWidget(Label(pDialog, 2108), 0, 0);
    QLineEdit* low = Edit(pDialog, IDC_SP_LOW, 12);
    range->addWidget(low, 0, 1);
    range->addWidget(Label(pDialog, 2107), 1, 0);
    QLineEdit* high = Edit(pDialog, IDC_SP_HIGH, 12);
    range->addWidget(high, 1, 1);
    range->setColumnStretch(2, 1);
    outer->addLayout(range);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, 2110);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, 2111), 0, 0);
    QLineEdit* gain = Edit(group, IDC_GAIN, 12);
    grid->addWidget(gain, 0, 1);
    grid->addWidget(Spin(group, IDC_GAIN_SPIN, [this](int delta) { OnGainSpin(delta); }), 0, 2);
    grid->addWidget(Label(group, 2112), 1, 0);
    QLineEdit* sample = Edit(group, IDC_SAMPLE, 6);
    grid->addWidget(sample, 1, 1);
    grid->addWidget(Label(group, 2115), 1, 2);
    grid->addWidget(Label(group, 2113), 2, 0);
    QLineEdit* integral = Edit(group, IDC_INTEGRAL, 7);
    grid->addWidget(integral, 2, 1);
    grid->addWidget(Label(group, 1962), 2, 2);
    grid->addWidget(Label(group, 2114), 3, 0);
    QLineEdit* derivative = Edit(group, IDC_DERIVATIVE, 7);
    grid->addWidget(derivative, 3, 1);
    grid->addWidget(Label(group, 1963), 3, 2);
    grid->setColumnStretch(3, 1);
    // The parameters' column holds a whole value ("1000.00", "INF") whatever the texts beside it
    // take of the page's width.
    for (QLineEdit* edit : {gain, sample, integral, derivative})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + 12);
    outer->addWidget(group);
    outer->addWidget(Label(pDialog, 3365, CString(), true));
    outer->addStretch(1);
    OnFocusLost(gain, [this] { OnGainLost(); });
    OnFocusLost(high, [this] { OnHighLost(); });
    OnFocusLost(low, [this] { OnLowLost(); });
    OnFocusLost(sample, [this] { OnSampleLost(); });
    // The value starts as the configured time because OnTimeLost leaves it alone when the text
    // does not parse. Storing it afterwards then changes nothing. The derivative time below works
    // the same way.
    OnFocusLost(integral,
                [this]
                {
                    float value = Config().GetIntegralTime();
                    OnTimeLost(IDC_INTEGRAL, value);
                    Config().SetIntegralTime(value);
                });
    OnFocusLost(derivative,
                [this]
                {
                    float value = Config().GetDerivativeTime();
                    OnTimeLost(IDC_DERIVATIVE, value);
                    Config().SetDerivativeTime(value);
                });
}

BOOL CWizardPIDSetpoint::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, 2106, PdSheetText(10280));
    SetText(*this, 2107, PdSheetText(10282));
    SetText(*this, 2108, PdSheetText(10281));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(2110)))
        group->setTitle(ZelQString(PdSheetText(10284)));
    // The order of this table is tied to consecutive string numbers: control 2111 gets text 10285,
    // 2112 gets 10286, and so on to 1963 with 10291. Inserting or reordering an entry shifts the
    // captions after it.
    const int ids[] = {2111, 2112, 2113, 2114, 2115, 1962, 1963};
    for (int i = 0; i < 7; ++i)
        SetText(*this, ids[i], PdSheetText(10285 + i));
    SetText(*this, 3365, PdSheetText(IDS_PID_SETPOINT_NOTE));
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

void CWizardPIDSetpoint::ShowValues()
{
    const EXPIDWizardConfiguration& c = Config();
    SetText(*this, IDC_GAIN, Formatted("%.1f", c.GetGain()));
    SetText(*this, IDC_SP_HIGH, Formatted("%.1f", c.m_fSetpointHigh));
    SetText(*this, IDC_SP_LOW, Formatted("%.1f", c.m_fSetpointLow));
    SetText(*this, IDC_SAMPLE, Formatted("%.1f", c.GetSampleTime()));
    // A positive infinite integral time is written as INF, the same word OnWizardNext accepts, so
    // the value survives being shown and read back.
    SetText(*this, IDC_INTEGRAL,
            std::isinf(c.GetIntegralTime()) && c.GetIntegralTime() > 0 ? CString("INF")
                                                                       : Formatted("%.2f", c.GetIntegralTime()));
    SetText(*this, IDC_DERIVATIVE, Formatted("%.2f", c.GetDerivativeTime()));
}

BOOL CWizardPIDSetpoint::OnSetActive()
{
    // The fields are refilled at each activation because the configuration may have been replaced
    // on another page since the last visit.
    ShowValues();
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

// Text that does not parse leaves the configured gain unchanged and shows no message here;
// OnWizardNext is where the user is told.
void CWizardPIDSetpoint::OnGainLost()
{
    CString text = GetText(*this, IDC_GAIN);
    float value = 0.0F;
    if (ParseReal(text, value) == 0)
        Config().SetGain(value);
}

void CWizardPIDSetpoint::OnHighLost()
{
    CString text = GetText(*this, IDC_SP_HIGH);
    float value = 0.0F;
    ParseReal(text, value);
    EXPIDWizardConfiguration& c = Config();
    // The upper limit cannot be set below the lower one: with a low of 10, a typed 5 becomes 10.
    // The field is then rewritten so it shows the value that was stored.
    c.m_fSetpointHigh = value < c.m_fSetpointLow ? c.m_fSetpointLow : value;
    SetText(*this, IDC_SP_HIGH, Formatted("%.1f", c.m_fSetpointHigh));
}

void CWizardPIDSetpoint::OnLowLost()
{
    CString text = GetText(*this, IDC_SP_LOW);
    float value = 0.0F;
    ParseReal(text, value);
    EXPIDWizardConfiguration& c = Config();
    // Mirrors OnHighLost: with a high of 100, a typed 150 is lowered to 100.
    c.m_fSetpointLow = value > c.m_fSetpointHigh ? c.m_fSetpointHigh : value;
    SetText(*this, IDC_SP_LOW, Formatted("%.1f", c.m_fSetpointLow));
}

void CWizardPIDSetpoint::OnSampleLost()
{
    CString text = GetText(*this, IDC_SAMPLE);
    float value = 0.0F;
    if (ParseReal(text, value) != 0)
        return;
    // Brings the sample time into 0.1 to 3200: 0.05 becomes 0.1 and 5000 becomes 3200.
    value = value < 0.1F ? 0.1F : value > 3200.0F ? 3200.0F : value;
    Config().SetSampleTime(value);
    SetText(*this, IDC_SAMPLE, Formatted("%.1f", value));
}

// Shared by the integral and derivative fields. A negative time is raised to zero, so -3 is stored
// and shown as 0.00. Text that does not parse leaves both the field and the caller's value
// untouched.
void CWizardPIDSetpoint::OnTimeLost(int nID, float& value)
{
    CString text = GetText(*this, nID);
    float typed = 0.0F;
    if (ParseReal(text, typed) != 0)
        return;
    value = typed < 0.0F ? 0.0F : typed;
    SetText(*this, nID, Formatted("%.2f", value));
}

void CWizardPIDSetpoint::OnGainSpin(int nDelta)
{
    // Takes over a number that was typed but not yet stored, so the step starts from what the
    // field shows. The delta is subtracted: with 2.5 in the field, a delta of -1 gives 2.6 and a
    // delta of 1 gives 2.4.
    OnGainLost();
    Config().SetGain(Config().GetGain() - 0.1F * static_cast<float>(nDelta));
    SetText(*this, IDC_GAIN, Formatted("%.1f", Config().GetGain()));
}

// Returns true with the parsed number, or shows the message, selects the field and returns false,
// so the caller has just to return -1. The upper-casing affects the local copy of the text, not
// the field.
bool CWizardPIDSetpoint::ReadNumber(int nID, float& value, bool bUpper)
{
    CString text = GetText(*this, nID);
    if (bUpper)
        text.MakeUpper();
    if (ParseReal(text, value) == 0)
        return true;
    ShowMessage(IDS_PID_NOT_A_NUMBER);
    FocusAndSelect(nID);
    return false;
}

// Reads the texts themselves and does not rely on the focus handlers having run. Each value is
// stored as soon as it is read, so when a later field is refused the earlier ones are already in
// the configuration. The page moves on once the last field has passed.
LRESULT CWizardPIDSetpoint::OnWizardNext()
{
    EXPIDWizardConfiguration& c = Config();
    float value = 0.0F;
    if (!ReadNumber(IDC_GAIN, value))
        return -1;
    c.SetGain(value);
    if (!ReadNumber(IDC_SP_HIGH, value))
        return -1;
    c.m_fSetpointHigh = value;
    if (!ReadNumber(IDC_SP_LOW, value))
        return -1;
    c.m_fSetpointLow = value;
    if (!ReadNumber(IDC_SAMPLE, value, true))
        return -1;
    c.SetSampleTime(value);
    CString integral = GetText(*this, IDC_INTEGRAL);
    integral.MakeUpper();
    integral.Trim();
    // Infinity is recognised before number parsing. Case and outer blanks do not matter, so " inf
    // " is accepted too.
    if (integral == "INF")
    {
        c.SetIntegralTime(std::numeric_limits<float>::infinity());
    }
    else
    {
        if (!ReadNumber(IDC_INTEGRAL, value, true))
            return -1;
        c.SetIntegralTime(value);
    }
    // Written as a negated range so that a value which is no number is refused as well, since its
    // comparisons are false.
    if (!(c.GetSampleTime() > 0.0F && c.GetSampleTime() <= 3200.0F))
    {
        ShowMessage(IDS_PID_NOT_A_NUMBER);
        FocusAndSelect(IDC_SAMPLE);
        return -1;
    }
    if (c.GetIntegralTime() < 0.0F)
    {
        ShowMessage(IDS_PID_NOT_A_NUMBER);
        FocusAndSelect(IDC_INTEGRAL);
        return -1;
    }
    if (!ReadNumber(IDC_DERIVATIVE, value))
        return -1;
    if (value < 0.0F)
    {
        ShowMessage(IDS_PID_NOT_A_NUMBER);
        FocusAndSelect(IDC_DERIVATIVE);
        return -1;
    }
    c.SetDerivativeTime(value);
    m_sheet.SetActivePage(&m_sheet.m_InputOutput);
    return -1;
}

LRESULT CWizardPIDSetpoint::OnWizardBack()
{
    // The way back follows the way in: an existing configuration was entered through its own page,
    // a new one through the loop page.
    m_sheet.SetActivePage(Config().IsExistingConfig() ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                      : static_cast<CPropertyPage*>(&m_sheet.m_Loop));
    return -1;
}
