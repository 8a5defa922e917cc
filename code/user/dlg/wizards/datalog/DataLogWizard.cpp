// The data log wizard's sheet and its introduction, existing-configurations, options, fields,
// allocation and completion pages.
#include <Wizards/DataLogWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace pdwiz;

namespace logwiz
{

constexpr UINT kTitle = 4825;
constexpr UINT kLoadCaption = 4694;
constexpr int kKind = 131;
constexpr UINT kNoPlcQuestion = 16005;
// Bounds of the record count; ReadRecords and the spin button both clamp to them.
constexpr long kMinRecords = 2;
constexpr long kMaxRecords = 65535;
constexpr LONG kNameIsSymbol = static_cast<LONG>(0xA000096Bu); // a 32-bit status, as the executive answers it

// The text with this id serves as the format string, so it has to take exactly one integer.
CString Formatted(UINT nId, int a)
{
    CString t;
    t.Format(PdSheetText(nId).GetString(), a);
    return t;
}

} // namespace logwiz

// --- the sheet

CDataLogWizardSheet::CDataLogWizardSheet(CWnd* pParent)
    : CWizardSheetBase(CString(), pParent), m_Intro(*this), m_Options(*this), m_Fields(*this), m_Allocate(*this),
      m_Completion(*this), m_Existing(*this)
{
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_Intro, &m_Options, &m_Fields, &m_Allocate,
                                                                     &m_Completion, &m_Existing})
        AddPage(page);
    // The limits are read before anything is shown, since ActivateStartPage compares against
    // m_nMaxDataLogs.
    ReadDataLogLimits();
    PdObject* list = nullptr;
    if (WIZ_GetWizardContainer(list) == 0)
        m_Config.SetContainer(list);
    // The configuration gets its number before component names are suggested for it;
    // ResetToNewConfiguration keeps the same order.
    m_Config.InitializeIndexToNextAvailable();
    WIZ_SuggestDataLogComponentNames(&m_Config);
    SetWizardMode();
}

// If the device call fails, both limits become 0. A limit of 0 data logs is what makes
// EnsureControllerType ask for a controller type on the introduction page.
void CDataLogWizardSheet::ReadDataLogLimits()
{
    int logs = 0;
    int size = 0;
    if (DEV_GetNumDataLogsAndMaxRecordSize(logs, size) != 0)
        logs = size = 0;
    m_nMaxDataLogs = logs;
    m_nMaxRecordSize = size;
}

BOOL CDataLogWizardSheet::OnInitDialog()
{
    const BOOL result = CWizardSheetBase::OnInitDialog();
    // The wizard's name (15501 is the framework's help button text).
    SetWizardTitle(PdSheetText(logwiz::kTitle));
    AddStepHeader(PdSheetText(18300), PdSheetText(18301));
    AddStepButton(PdSheetText(18312), 746, 0, TRUE);
    AddStepPage(&m_Intro);
    SetHeaderBitmap(739);
    // The dialog exists by now, so a wizard that cannot start is closed as if cancelled.
    if (!StartWizard())
        EndDialog(IDCANCEL);
    return result;
}

// For start index -2, 0 is returned once the permitted number of data logs is stored: with a limit
// of 4, a count of 4 stops here and 3 goes on to the base class. A count that cannot be read does
// not stop the start.
int CDataLogWizardSheet::ActivateStartPage()
{
    if (GetStartPageIndex() == -2)
    {
        int count = 0;
        if (WIZ_GetCountDataLogWizardConfigs(&count) == 0 && count >= m_nMaxDataLogs)
            return 0;
    }
    return CWizardSheetBase::ActivateStartPage();
}

int CDataLogWizardSheet::LoadConfiguration(int nIndex)
{
    if (const long status = WIZ_GetDataLogWizardConfigAt(&m_Config, nIndex); status != 0)
        PdSheetReportError(logwiz::kLoadCaption, static_cast<LONG>(status));
    // The allocation page keeps its own address, so it must be given the loaded one. Clearing
    // m_bFirstActivation is the counterpart of ResetToNewConfiguration, which sets it.
    m_Allocate.SetAddress(m_Config.GetStartingAddress());
    m_Allocate.m_bFirstActivation = 0;
    return 1;
}

// Empty comes first, since it would wipe what the later calls set; the number comes before the
// default name and the component names.
void CDataLogWizardSheet::ResetToNewConfiguration()
{
    m_Config.Empty();
    m_Config.SetExistingConfig(0);
    m_Config.InitializeIndexToNextAvailable();
    m_Config.AssignDefaultName(CString());
    WIZ_SuggestDataLogComponentNames(&m_Config);
    m_Allocate.m_bFirstActivation = 1;
}

// --- introduction page

DataLogWizIntroductionPage::DataLogWizIntroductionPage(CDataLogWizardSheet& sheet)
    : PdWizardIntroductionPage(857, 1), m_sheet(sheet)
{
}

BOOL DataLogWizIntroductionPage::OnSetActive()
{
    m_strIntro = PdSheetText(18348) + PdSheetText(18349);
    SetHelpID(16660);
    return ActivatePage(logwiz::kTitle);
}

LRESULT DataLogWizIntroductionPage::OnWizardNext()
{
    // The function reads the limits from the device again on every round, so a controller type
    // just chosen takes effect in m_nMaxDataLogs and m_nMaxRecordSize at once.
    if (!cartridgewiz::EnsureControllerType(*this, m_sheet, logwiz::kNoPlcQuestion,
                                            [this]
                                            {
                                                m_sheet.ReadDataLogLimits();
                                                return m_sheet.m_nMaxDataLogs;
                                            }))
        return -1;
    // A non-zero result ends the step here, without resetting the configuration or opening the
    // options page.
    if (PdWizardOpenConfigList(m_sheet, WIZ_GetCountDataLogWizardConfigs, m_sheet.m_Existing,
                               m_sheet.m_Existing.m_nNewEntryIndex, m_sheet.m_bExistingConfigs) != 0)
        return -1;
    // The new configuration is prepared once only, so going back to the introduction and on again
    // keeps what was entered. The flag is cleared after the page limit check, so a refused attempt
    // starts afresh next time.
    if (m_bFirstVisit)
    {
        m_sheet.m_bExistingConfigs = 0;
        m_sheet.ResetToNewConfiguration();
        if (!m_sheet.CheckDataBlockPageLimit())
            return -1;
        m_bFirstVisit = 0;
    }
    m_sheet.SetActivePage(&m_sheet.m_Options);
    return -1;
}

// --- existing configurations

namespace logwiz
{

// The values are matched to the members of Kind by position, so they must follow its order, and a
// new member has to be added here at the same place.
const PdCartridgeExistingConfigsPage::Kind kList = {
    kKind,
    {WIZ_GetCountDataLogWizardConfigs, WIZ_GetUIForDataLogWizardConfigAt},
    WIZ_GetDataLogWizardConfigAt,
    16661,
    18166,
    18314,
    18315,
    18345,
    18346,
    18334};

} // namespace logwiz

DataLogWizExistingConfigsPage::DataLogWizExistingConfigsPage(CDataLogWizardSheet& sheet)
    : PdCartridgeExistingConfigsPage(logwiz::kList, sheet, sheet.m_Config, sheet.m_Allocate), m_sheet(sheet)
{
}

// Asked anew each time the list is filled, so a limit changed by choosing another controller type
// on the introduction page is respected.
int DataLogWizExistingConfigsPage::MaxConfigs() const
{
    return m_sheet.m_nMaxDataLogs;
}
void DataLogWizExistingConfigsPage::ResetToNewConfiguration()
{
    m_sheet.ResetToNewConfiguration();
}
CPropertyPage* DataLogWizExistingConfigsPage::NextPage()
{
    return &m_sheet.m_Options;
}
CPropertyPage* DataLogWizExistingConfigsPage::BackPage()
{
    return &m_sheet.m_Intro;
}

// --- options page

DataLogWizOptionsPage::DataLogWizOptionsPage(CDataLogWizardSheet& sheet) : PdWizardPage(696, 1), m_sheet(sheet) {}

void DataLogWizOptionsPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    for (auto [text, box] : {std::pair<int, int>{4356, IDC_TIME}, {4357, IDC_DATE}, {4360, IDC_CLEAR}})
    {
        outer->addWidget(Label(pDialog, text, CString(), true));
        outer->addWidget(CheckBox(pDialog, box));
    }
    outer->addWidget(Label(pDialog, 4362, CString(), true));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, 4363));
    QLineEdit* records = Edit(pDialog, IDC_RECORDS, 5);
    records->setMaximumWidth(72);
    row->addWidget(records);
    // The step is subtracted: at 100 a delta of -1 gives 101. The result is clamped again, so at 2
    // a delta of 1 stays at 2, and at 65535 a delta of -1 stays there.
    row->addWidget(Spin(pDialog, IDC_RECORDS_SPIN,
                        [this](int delta)
                        {
                            SetText(
                                *this, IDC_RECORDS,
                                CString(std::to_string(std::max(logwiz::kMinRecords,
                                                                std::min(logwiz::kMaxRecords, ReadRecords() - delta)))
                                            .c_str()));
                        }));
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    // Leaving the box writes back the value that will really be used, so a number out of range is
    // seen corrected.
    OnFocusLost(records, [this] { SetText(*this, IDC_RECORDS, CString(std::to_string(ReadRecords()).c_str())); });
}

BOOL DataLogWizOptionsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetHelpID(16662);
    const std::pair<int, UINT> texts[] = {{4356, 18320}, {IDC_TIME, 18321},  {4357, 18322}, {IDC_DATE, 18323},
                                          {4360, 18324}, {IDC_CLEAR, 18325}, {4363, 18328}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    SetText(*this, 4362, PdSheetText(18326) + PdSheetText(18327));
    return TRUE;
}

// Never fails: text that is no number counts as 0 and so becomes 2, and 70000 becomes 65535.
// Callers need no check of their own.
long DataLogWizOptionsPage::ReadRecords()
{
    CString text = GetText(*this, IDC_RECORDS);
    LONG value = 0;
    if (ParseInteger(text, value) != 0)
        value = 0;
    return std::max(logwiz::kMinRecords, std::min(logwiz::kMaxRecords, static_cast<long>(value)));
}

// The controls are filled from the configuration at every activation, because another one may have
// been loaded or reset meanwhile. Only OnWizardNext writes them back.
BOOL DataLogWizOptionsPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetHeaderTextIds(18332, 18333);
    const EX_DataLogWizardConfiguration& c = m_sheet.m_Config;
    SetText(*this, IDC_RECORDS, CString(std::to_string(c.GetMaxRecords()).c_str()));
    SetChecked(*this, IDC_TIME, c.GetUseTimeStamp() != 0);
    SetChecked(*this, IDC_DATE, c.GetUseDateStamp() != 0);
    SetChecked(*this, IDC_CLEAR, c.GetClearOnUpload() != 0);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT DataLogWizOptionsPage::OnWizardNext()
{
    EX_DataLogWizardConfiguration& c = m_sheet.m_Config;
    c.SetMaxRecords(ReadRecords());
    c.SetUseTimeStamp(IsChecked(*this, IDC_TIME) ? 1 : 0);
    c.SetUseDateStamp(IsChecked(*this, IDC_DATE) ? 1 : 0);
    c.SetClearOnUpload(IsChecked(*this, IDC_CLEAR) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Fields);
    return -1;
}

LRESULT DataLogWizOptionsPage::OnWizardBack()
{
    // Back leads to the list if the user came through it, else to the introduction. The casts give
    // both branches one type, which the conditional operator needs.
    m_sheet.SetActivePage(m_sheet.m_bExistingConfigs ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                     : static_cast<CPropertyPage*>(&m_sheet.m_Intro));
    return -1;
}

// --- fields page

DataLogWizDefinitionPage::DataLogWizDefinitionPage(CDataLogWizardSheet& sheet)
    : PdCartridgeFieldsPage(697, sheet.m_Config), m_sheet(sheet)
{
    m_bEditAfterDelete = 1;
}

void DataLogWizDefinitionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    outer->addWidget(Label(pDialog, IDC_SIZE, CString(), true));
    // An empty label that only marks the grid's place; AttachGrid swaps it for the grid in this
    // layout.
    QLabel* place = Label(pDialog, IDC_GRID);
    place->setMinimumHeight(200);
    outer->addWidget(place, 1);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
}

BOOL DataLogWizDefinitionPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetHelpID(16663);
    SetText(*this, IDC_TEXT, logwiz::Formatted(18319, m_sheet.m_nMaxRecordSize));
    SetText(*this, IDC_NOTE, PdSheetText(18336));
    // The three titles fill columns 1 to 3, in the column order CDataLogWizDefinitionData uses for
    // name, type and comment; the widths below follow the same order.
    AttachGrid(IDC_GRID, std::make_unique<CDataLogWizDefinitionData>(m_sheet.m_Config),
               {PdSheetText(18159), PdSheetText(18160), PdSheetText(18161)});
    m_Grid.SetColWidth(1, 150);
    m_Grid.SetColWidth(2, 75);
    m_Grid.SetColWidth(3, 260);
    return TRUE;
}

// Works on a copy, so that measuring the record does not remove rows the user is still filling in.
int DataLogWizDefinitionPage::RecordSize() const
{
    // The grid's empty rows are no fields: they are dropped when the page is left.
    EX_DataLogWizardConfiguration fields(m_sheet.m_Config);
    fields.RemoveEmptyFields();
    return fields.GetEncodedDataSetSize();
}

void DataLogWizDefinitionPage::UpdateRecordSize()
{
    const int size = RecordSize();
    const int max = m_sheet.m_nMaxRecordSize;
    CString text;
    // The space left never goes below 0: with a limit of 100, a size of 90 shows 10 left and a
    // size of 110 shows 0.
    text.Format(PdSheetText(18335).GetString(), size, size > max ? 0 : max - size);
    SetText(*this, IDC_SIZE, text);
}

BOOL DataLogWizDefinitionPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetHeaderTextIds(18302, 18303);
    // The configuration may have been replaced or reset on another page, so row count and size are
    // worked out anew.
    RefreshRows();
    UpdateRecordSize();
    return ActivatePageTitled(m_sheet.Title());
}

// Stops at the first problem, shows it and opens the cell concerned for editing. Names are checked
// in the same order as NameMarks, so the message agrees with the mark in the grid, but here a
// field in use without a name is an error as well.
BOOL DataLogWizDefinitionPage::ValidateFields()
{
    EX_DataLogWizardConfiguration& c = m_sheet.m_Config;
    bool any = false;
    for (int i = 0; i < c.GetNumberFields(); ++i)
        any = any || !c[i].IsEmpty();
    if (!any)
    {
        ShowMessage(18329);
        return FALSE;
    }
    for (int i = 0; i < c.GetNumberFields(); ++i)
    {
        if (c[i].IsEmpty())
            continue;
        // The validator gets a copy, while the message quotes the name as stored.
        CString name = c[i].GetName();
        const long status = WIZ_ValidateAndConvertSymbol(name, c.GetSymTableName());
        UINT message = 0;
        if (status == logwiz::kNameIsSymbol)
            message = 18186;
        else if (status != 0)
            message = name.IsEmpty() ? 18337 : 18187;
        else if (!c.IsDataFieldNameAtIndexUnique(i))
            message = 18185;
        if (message != 0)
        {
            CString text;
            text.Format(PdSheetText(message).GetString(), c[i].GetName().GetString());
            WarningBox(text);
            // Field i is in row i + 1. This holds only while the empty fields are still in the
            // record, so they are removed after the validation.
            EditCell(i + 1, 1);
            return FALSE;
        }
    }
    const int size = RecordSize();
    // The size is taken without the empty fields, as they will be dropped. No single field is to
    // blame here, so editing starts at the first name.
    if (size < 4 || size > m_sheet.m_nMaxRecordSize)
    {
        CString text;
        text.Format(PdSheetText(18338).GetString(), size, 4, m_sheet.m_nMaxRecordSize);
        WarningBox(text);
        EditCell(1, 1);
        return FALSE;
    }
    return TRUE;
}

LRESULT DataLogWizDefinitionPage::OnWizardNext()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Commits the cell still being edited, so its text is in the configuration before the fields
    // are validated.
    m_Grid.EndEditing(TRUE);
    if (!ValidateFields())
        return -1;
    // Empty fields go only after the checks have passed; the grid then has too many rows and must
    // be refreshed.
    m_sheet.m_Config.RemoveEmptyFields();
    RefreshRows();
    m_sheet.SetActivePage(&m_sheet.m_Allocate);
    return -1;
}

// --- allocation page

DataLogWizAllocateConfigPage::DataLogWizAllocateConfigPage(CDataLogWizardSheet& sheet)
    : PdWizardAllocateConfigTablePage(0, 641, 1), m_sheet(sheet)
{
}

BOOL DataLogWizAllocateConfigPage::OnInitDialog()
{
    // The address has to be in place before the base class sets up its controls.
    SetAddress(m_sheet.m_Config.GetStartingAddress());
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL DataLogWizAllocateConfigPage::OnSetActive()
{
    SetEditedConfiguration(&m_sheet.m_Config);
    // Computed at each activation, since the fields and options may have changed since the last
    // visit; the description below quotes this size.
    m_nBlockSize = m_sheet.m_Config.CalculateConfigSize();
    SetHelpID(16664);
    // A block of one byte is said so (18891), not "1 bytes".
    m_strDescription = logwiz::Formatted(m_nBlockSize == 1 ? 18891 : 18306, m_nBlockSize);
    m_sheet.SetHeaderTextIds(18304, 18305);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_sheet.Title());
}

BOOL DataLogWizAllocateConfigPage::ConfirmAllocation()
{
    return cartridgewiz::ConfirmAllocation(*this, m_sheet.m_Config);
}

LRESULT DataLogWizAllocateConfigPage::OnWizardNext()
{
    // Brings the controls' contents into the page's members before the address is checked.
    UpdateData(TRUE);
    if (!ConfirmAllocation())
        return -1;
    // Tells OnKillActive, which runs during SetActivePage, that the allocation is already
    // confirmed; otherwise the user could be asked the same question twice.
    m_bLeftByButton = 1;
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    // The completion page is given its way back and its configuration before it is activated.
    completion.SetPreviousPage(this);
    completion.SetConfiguration(&m_sheet.m_Config);
    completion.SetHelpID(16665);
    m_sheet.SetActivePage(&completion);
    return -1;
}

LRESULT DataLogWizAllocateConfigPage::OnWizardBack()
{
    // Going back needs no confirmed address, so the flag keeps OnKillActive from checking it.
    m_bLeftByButton = 1;
    m_sheet.SetActivePage(&m_sheet.m_Fields);
    return -1;
}

BOOL DataLogWizAllocateConfigPage::OnKillActive()
{
    // Covers leaving the page by other ways than Next and Back: the allocation is confirmed here,
    // and FALSE keeps the page active.
    if (!m_bLeftByButton && !ConfirmAllocation())
        return FALSE;
    return PdWizardPage::OnKillActive();
}

// --- completion page

BOOL DataLogWizProjectComponentsPage::OnSetActive()
{
    // Title and header are set before the base class activates the page.
    SetTitleId(logwiz::kTitle);
    m_sheet.SetHeaderTextIds(18310, 18311);
    return CWizardCompletionPage::OnSetActive();
}
