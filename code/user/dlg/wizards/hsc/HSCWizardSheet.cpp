// The high-speed counter wizard's sheet, its counter and mode page and its initialisation page.
#include <Wizards/HSCWizard.h>

#include <Wizards/PdWizardControls.h>

#include "HSCWizardCommon.h"

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <initializer_list>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_HSC_COUNTER = 10066;
constexpr UINT IDS_HSC_MODE = 10072;
constexpr UINT IDS_NAME_TWICE = 1802;
constexpr WORD kMoveDoubleWord = 782;
// The longest signed 32-bit decimal, -2147483648, has exactly this many characters.
constexpr int kMaxValue = 11;
// Counter numbers 0 to 7 are tried; those the device does not support never reach the list.
constexpr int kCounters = 8;

// Gives null when the control does not exist or is not a combo box. SelectedData tests for that;
// the code that fills the lists does not, so CreateControls must have made the box before.
QComboBox* ComboOf(const CWnd& wnd, int nID)
{
    return qobject_cast<QComboBox*>(wnd.GetDlgItemWidget(nID));
}

// The item data of the combo box's selection; -1 without one.
int SelectedData(const CWnd& wnd, int nID)
{
    // The item data is the counter or mode number itself, which can differ from the list position
    // because unsupported numbers are left out. If only counters 0 and 3 are supported, position 1
    // yields 3.
    QComboBox* combo = ComboOf(wnd, nID);
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
}

// The order of the texts matters: OnWizardNext of the initialisation page stores the selected
// position, not the text, in the configuration. Reordering a list would change the meaning of the
// stored values.
void AddTexts(QComboBox* combo, std::initializer_list<CString> texts)
{
    combo->clear();
    for (const CString& text : texts)
        combo->addItem(ZelQString(text));
    combo->setCurrentIndex(0);
}

} // namespace

// --- CWizardHSCPage

CWizardHSCPage::CWizardHSCPage(CWizardHSCPropertySheet& sheet, UINT nIDTemplate)
    : PdWizardPage(nIDTemplate, 1), m_sheet(sheet)
{
}

// Refers to the one configuration held by the sheet, not to a copy, so what a page writes is at
// once visible to the other pages and to ValidateRoutineName.
EXHSCWizardConfiguration& CWizardHSCPage::Config()
{
    return m_sheet.GetConfiguration();
}

void CWizardHSCPage::SetButtons(DWORD flags)
{
    m_sheet.SetWizardButtons(flags);
}

// --- the sheet

CWizardHSCPropertySheet::CWizardHSCPropertySheet(CWnd* pParent)
    : PdWizardSheet(CString(), pParent), m_Counter(*this), m_Options(*this), m_Events(*this), m_Steps(*this)
{
    // The order of this list is the order of the pages in the sheet. The pages are members, so
    // they live as long as the sheet and are not allocated here.
    for (CPropertyPage* page :
         std::initializer_list<CPropertyPage*>{&m_Counter, &m_Options, &m_Events, &m_Steps, &m_Completion})
        AddPage(page);
    SetWizardMode();
}

BOOL CWizardHSCPropertySheet::OnInitDialog()
{
    PdWizardSheet::OnInitDialog();
    // The default names must be unique among the project's program units: it is compiled first.
    if (!CompileProject(FALSE))
        return FALSE;
    // Reached only after a successful compile; otherwise the wizard is not started.
    StartWizard();
    return TRUE;
}

// Checks a routine name first for being empty, then against the project, then against the names
// held in the configuration. The name is trimmed in place, so the caller gets back the form that
// was checked. With bShow zero the result is the same but no message appears.
BOOL CWizardHSCPropertySheet::ValidateRoutineName(CString& name, int nStepIndex, int bShow)
{
    // Returns FALSE in both cases, so that a check can show its message and leave in one
    // statement.
    const auto refuse = [&](UINT nTextId)
    {
        if (bShow)
            AfxMessageBox(PdSheetText(nTextId), MB_OK | MB_ICONWARNING, PdSheetText(hscwiz::kCaption));
        return FALSE;
    };
    name.Trim();
    if (name.IsEmpty())
        return refuse(hscwiz::kNameEmpty);
    // A nonzero status of any kind refuses the name, so a lookup that fails counts like a name
    // already in use.
    if (const long status = TAB_IsNameUnique(hscwiz::kUnitNames, name); status != 0)
    {
        if (bShow)
            PdSheetReportError(hscwiz::kCaption, static_cast<LONG>(status));
        return FALSE;
    }
    const EXHSCWizardConfiguration& c = m_Config;
    const int steps = static_cast<int>(c.m_Steps.size());
    // A name counts only while its event is attached; a name left over from a detached event can
    // be used again. The initialisation name has no such condition, so a caller must not pass that
    // routine's own unchanged name.
    if (name == c.m_strInitName || (c.m_bExternalResetAttached && name == c.m_strExternalResetName) ||
        (c.m_bDirectionAttached && name == c.m_strDirectionName) ||
        (nStepIndex < steps - 1 && c.m_bCvEqPvAttached && name == c.m_strCvEqPvName))
        return refuse(IDS_NAME_TWICE);
    if (steps > 1 && nStepIndex < steps)
        for (int i = 0; i < steps; ++i)
            if (i != nStepIndex && c.m_Steps[static_cast<std::size_t>(i)].m_bInterruptAttached == 1 &&
                c.m_Steps[static_cast<std::size_t>(i)].m_strInterruptName == name)
                return refuse(IDS_NAME_TWICE);
    return TRUE;
}

// --- counter and mode page

void HSCWizSelectCounterAndModePage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 1909, CString(), true));
    outer->addWidget(Label(pDialog, 1910, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, 1911), 0, 0);
    QComboBox* counter = Combo(pDialog, IDC_COUNTER);
    grid->addWidget(counter, 0, 1);
    grid->addWidget(Label(pDialog, 1912), 1, 0);
    QComboBox* mode = Combo(pDialog, IDC_MODE);
    grid->addWidget(mode, 1, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addWidget(Label(pDialog, 1913, CString(), true));
    outer->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    outer->addStretch(1);
    // The two lists form a chain: another counter rebuilds the modes, and that in turn renews the
    // description. Another mode renews the description alone.
    OnSelChange(counter, [this] { FillModeList(); });
    OnSelChange(mode, [this] { ShowDescription(); });
}

BOOL HSCWizSelectCounterAndModePage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    // Control 1909 + i takes text 10060 + i, so label 1911 takes text 10062. The control numbers
    // must stay consecutive for this loop.
    for (int i = 0; i < 6; ++i)
        SetText(*this, 1909 + i, PdSheetText(10060 + static_cast<UINT>(i)));
    // The executive gives the routines their default names, unique in the project.
    if (const long status = WIZ_GetHSCWizardConfig(&Config()); status != 0)
        ShowStatus(static_cast<LONG>(status));
    QComboBox* combo = ComboOf(*this, IDC_COUNTER);
    combo->clear();
    // A counter whose query fails is reported and left out, and the loop goes on with the next
    // one.
    for (int counter = 0; counter < kCounters; ++counter)
    {
        int supported = 0;
        if (const long status = DEV_IsHSCSupported(counter, supported); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            continue;
        }
        if (!supported)
            continue;
        CString text;
        text.Format(PdSheetText(IDS_HSC_COUNTER).GetString(), counter);
        combo->addItem(ZelQString(text), counter);
    }
    // If no counter was added there is still no selection. SelectedData then gives -1, and
    // FillModeList leaves the mode list and the description empty.
    combo->setCurrentIndex(0);
    FillModeList();
    return TRUE;
}

// Rebuilds the mode list for the selected counter and selects its first entry, so a mode chosen
// earlier is not carried over to another counter.
void HSCWizSelectCounterAndModePage::FillModeList()
{
    const int counter = SelectedData(*this, IDC_COUNTER);
    QComboBox* combo = ComboOf(*this, IDC_MODE);
    combo->clear();
    // Without a counter this stays 0 and the loop below adds nothing.
    int modes = 0;
    if (counter >= 0)
        if (const long status = DEV_GetNumHSCModes(counter, modes); status != 0)
            ShowStatus(static_cast<LONG>(status));
    for (int mode = 0; mode < modes; ++mode)
    {
        int supported = 0;
        if (const long status = DEV_IsHSCModeSupported(counter, mode, supported); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            continue;
        }
        if (!supported)
            continue;
        CString text;
        text.Format(PdSheetText(IDS_HSC_MODE).GetString(), mode);
        combo->addItem(ZelQString(text), mode);
    }
    combo->setCurrentIndex(0);
    ShowDescription();
    // With one mode or none there is nothing to choose.
    combo->setEnabled(combo->count() > 1);
}

void HSCWizSelectCounterAndModePage::ShowDescription()
{
    const int counter = SelectedData(*this, IDC_COUNTER);
    const int mode = SelectedData(*this, IDC_MODE);
    // The test for -1 must come before the casts: as an unsigned int, -1 would become 4294967295
    // and be looked up as a number.
    SetText(*this, IDC_DESCRIPTION,
            counter < 0 || mode < 0 ? CString()
                                    : EXHSCWizardConfiguration::GetCounterModeDescription(
                                          static_cast<unsigned int>(counter), static_cast<unsigned int>(mode)));
}

BOOL HSCWizSelectCounterAndModePage::OnSetActive()
{
    SetButtons(PSWIZB_NEXT);
    return ActivatePage(hscwiz::kCaption);
}

// Stores the selection for the initialisation page, whose OnSetActive reads the counter and mode
// from the configuration. A missing selection leaves the old value in place, since -1 cast to WORD
// would be stored as 65535.
BOOL HSCWizSelectCounterAndModePage::OnKillActive()
{
    const int counter = SelectedData(*this, IDC_COUNTER);
    const int mode = SelectedData(*this, IDC_MODE);
    if (counter >= 0)
        Config().m_nCounter = static_cast<WORD>(counter);
    if (mode >= 0)
        Config().m_nMode = static_cast<WORD>(mode);
    return PdWizardPage::OnKillActive();
}

// --- initialisation page

void HSCWizInitializationOptionsPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    auto* grid = new QGridLayout;
    const std::pair<int, int> rows[] = {{1916, IDC_INIT_NAME}, {1917, IDC_PRESET}, {1918, IDC_CURRENT}};
    int row = 0;
    for (auto [label, edit] : rows)
    {
        grid->addWidget(Label(pDialog, label), row, 0);
        grid->addWidget(Edit(pDialog, edit, edit == IDC_INIT_NAME ? hscwiz::kMaxName : kMaxValue), row, 1);
        ++row;
    }
    grid->addWidget(Label(pDialog, 1919), row, 0);
    grid->addWidget(Combo(pDialog, IDC_DIRECTION), row, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    auto* group = new QGroupBox(pDialog);
    // The box needs its number because OnInitDialog finds it by 1920 to set the title.
    ZelSetCtrlId(group, 1920);
    auto* options = new QGridLayout(group);
    const std::pair<int, int> levels[] = {
        {IDC_RESET_LABEL, IDC_RESET_LEVEL}, {IDC_START_LABEL, IDC_START_LEVEL}, {IDC_RATE_LABEL, IDC_RATE}};
    row = 0;
    for (auto [label, combo] : levels)
    {
        options->addWidget(Label(group, label), row, 0);
        options->addWidget(Combo(group, combo), row, 1);
        ++row;
    }
    options->setColumnStretch(2, 1);
    outer->addWidget(group);
    outer->addStretch(1);
}

BOOL HSCWizInitializationOptionsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    // Controls 1916 to 1923 take texts 10112 to 10119 in step. Number 1920, at i = 4, is the group
    // box, whose text is a title and not a label.
    for (int i = 0; i < 8; ++i)
        if (i == 4)
        {
            if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(1920)))
                group->setTitle(ZelQString(PdSheetText(10116)));
        }
        else
        {
            SetText(*this, 1916 + i, PdSheetText(10112 + static_cast<UINT>(i)));
        }
    AddTexts(ComboOf(*this, IDC_DIRECTION), {PdSheetText(10120), PdSheetText(10121)});
    AddTexts(ComboOf(*this, IDC_RESET_LEVEL), {PdSheetText(10122), PdSheetText(10123)});
    AddTexts(ComboOf(*this, IDC_START_LEVEL), {PdSheetText(10122), PdSheetText(10123)});
    AddTexts(ComboOf(*this, IDC_RATE), {CString("4X"), CString("1X")});
    return TRUE;
}

namespace
{

// Turns a stored operand back into field text. The literal's DWORD is printed as signed, the
// reverse of ReadValue: 4294967295 appears as -1. An operand of another kind gives an empty text.
CString OperandText(const COperand& operand)
{
    CString text;
    switch (operand.m_nKind)
    {
    case OPERAND_LITERAL:
        text.Format("%d", static_cast<int>(operand.m_Literal.m_Data.m_ulValue));
        break;
    case OPERAND_ADDRESS:
        PdWizardPage::FormatAddress(operand.m_Address, text);
        break;
    case OPERAND_VARIABLE:
        text = operand.m_Variable.m_strName;
        break;
    default:
        break;
    }
    return text;
}

} // namespace

BOOL HSCWizInitializationOptionsPage::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const EXHSCWizardConfiguration& c = Config();
    CString intro;
    intro.Format(PdSheetText(10110).GetString(), c.m_nCounter, c.m_nMode);
    SetText(*this, IDC_INTRO, intro + PdSheetText(10111));
    // Repeated on each activation, because the user may have gone back and chosen another mode.
    EnableOptionsForMode();
    // Texts kept by OnWizardBack take precedence over the configuration, which does not hold them
    // yet.
    SetText(*this, IDC_INIT_NAME, m_bKept ? m_strKeptName : c.m_strInitName);
    SetText(*this, IDC_PRESET, m_bKept ? m_strKeptPreset : OperandText(c.m_Preset));
    SetText(*this, IDC_CURRENT, m_bKept ? m_strKeptCurrent : OperandText(c.m_Current));
    return ActivatePage(hscwiz::kCaption);
}

// Going back checks nothing and leaves the configuration alone. The three texts are kept exactly
// as typed, even if they are not valid, and are checked when the user presses Next.
LRESULT HSCWizInitializationOptionsPage::OnWizardBack()
{
    m_strKeptName = GetText(*this, IDC_INIT_NAME);
    m_strKeptPreset = GetText(*this, IDC_PRESET);
    m_strKeptCurrent = GetText(*this, IDC_CURRENT);
    m_bKept = true;
    return CWizardHSCPage::OnWizardBack();
}

void HSCWizInitializationOptionsPage::EnableOptionsForMode()
{
    hscwiz::Inputs inputs;
    // The lists offer only the controller's counters and modes: anything beyond is a fault.
    if (!hscwiz::InputsOf(Config().m_nCounter, Config().m_nMode, inputs))
        ShowStatus(hscwiz::kBadCounter);
    EnableResetLevel(inputs.reset);
    EnableStartLevel(inputs.start);
    EnableCountingRate(inputs.rate);
}

// The level and its label change together. OnWizardNext stores the selected level whether or not
// the box is enabled.
void HSCWizInitializationOptionsPage::EnableResetLevel(int bEnable)
{
    Enable(*this, IDC_RESET_LEVEL, bEnable != 0);
    Enable(*this, IDC_RESET_LABEL, bEnable != 0);
}

void HSCWizInitializationOptionsPage::EnableStartLevel(int bEnable)
{
    Enable(*this, IDC_START_LEVEL, bEnable != 0);
    Enable(*this, IDC_START_LABEL, bEnable != 0);
}

void HSCWizInitializationOptionsPage::EnableCountingRate(int bEnable)
{
    Enable(*this, IDC_RATE, bEnable != 0);
    Enable(*this, IDC_RATE_LABEL, bEnable != 0);
}

// Gives the text as typed apart from outer blanks; it need not be a valid value, as only ReadValue
// checks it.
CString HSCWizInitializationOptionsPage::PresetText() const
{
    CString text = GetText(*this, IDC_PRESET);
    return text.Trim();
}

CString HSCWizInitializationOptionsPage::CurrentText() const
{
    CString text = GetText(*this, IDC_CURRENT);
    return text.Trim();
}
CString HSCWizInitializationOptionsPage::DirectionText() const
{
    return GetText(*this, IDC_DIRECTION);
}

// Accepts an integer, or else an operand such as an address or a variable. On failure it reports
// the status, puts the focus on the field and leaves the caller's operand unchanged.
bool HSCWizInitializationOptionsPage::ReadValue(int nID, COperand& operand)
{
    CString text = GetText(*this, nID);
    LONG value = 0;
    if (ParseInteger(text, value) == 0)
    {
        COperand literal;
        literal.m_nKind = OPERAND_LITERAL;
        literal.m_Literal.m_eType = LITERAL_SIGNED;
        literal.m_Literal.m_eSize = OPSIZE_DWORD;
        // The cast keeps the bit pattern of a negative value: -1 is stored as 4294967295, and the
        // signed type set above tells how to read it.
        literal.m_Literal.m_Data.m_ulValue = static_cast<DWORD>(value);
        operand = literal;
        return true;
    }
    // Read afresh, so that the operand check does not depend on what ParseInteger left in the
    // text.
    text = GetText(*this, nID);
    COperand checked;
    if (const LONG status = ValidateOperand(text, checked, kMoveDoubleWord, 0); status != 0)
    {
        ShowStatus(status);
        FocusAndSelect(nID);
        return false;
    }
    if (checked.m_nKind == OPERAND_ADDRESS)
    {
        // An address is widened to a double word, the same size the literals get. It is changed in
        // a copy and handed back through SetAddress.
        ADDRESS_STRUCT address = checked.m_Address;
        address.m_eSize = OPSIZE_DWORD;
        checked.SetAddress(address);
    }
    operand = checked;
    return true;
}

// Returning -1 keeps the wizard on this page, 0 lets it go on. Values are stored as they pass, so
// a refused current value leaves the new name, direction and preset already in the configuration.
LRESULT HSCWizInitializationOptionsPage::OnWizardNext()
{
    EXHSCWizardConfiguration& c = Config();
    CString name = GetText(*this, IDC_INIT_NAME);
    name.Trim();
    // An unchanged name skips the check, because ValidateRoutineName would find it as
    // m_strInitName and refuse it as used twice.
    if (name != c.m_strInitName)
    {
        if (!m_sheet.ValidateRoutineName(name, 255, TRUE))
        {
            FocusAndSelect(IDC_INIT_NAME);
            return -1;
        }
        c.m_strInitName = name;
    }
    c.m_nDirection = static_cast<SHORT>(GetSel(*this, IDC_DIRECTION));
    if (!ReadValue(IDC_PRESET, c.m_Preset))
        return -1;
    if (!ReadValue(IDC_CURRENT, c.m_Current))
        return -1;
    c.m_nResetLevel = static_cast<SHORT>(GetSel(*this, IDC_RESET_LEVEL));
    c.m_nStartLevel = static_cast<SHORT>(GetSel(*this, IDC_START_LEVEL));
    c.m_nRate = static_cast<SHORT>(GetSel(*this, IDC_RATE));
    // Cleared only once both values are accepted; from then on the configuration holds them and
    // OnSetActive shows the fields from there.
    m_bKept = false;
    return 0;
}
