// The position module's pages of the motion wizard: its configurations in the project, the
// module position, an existing configuration, the measurement system with the advanced
// options, the input responses, the jog, the jolt, the reference point (query, seek speeds,
// search sequence) and the command byte, after which its profiles are defined.
#include <Wizards/MotionWizard.h>

#include <Wizards/PdWizardControls.h>

#include "MotionWizardCommon.h"

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <Regcommon/Regcommon.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_MM_TITLE = 12673;
constexpr UINT IDS_MM_PULSES = 12677;
constexpr UINT IDS_MM_POSITION_TAKEN = 14135;
constexpr UINT IDS_MM_SPEED_BOUNDS = 14455;
constexpr UINT IDS_MM_SLOW_BOUNDS = 14456;
constexpr UINT IDS_MM_BYTE_BEYOND = 18219; // shared with the modem module
constexpr UINT IDS_MM_QMEM_CAPTION = 12776;
// Longest jolt time the wizard accepts, in milliseconds. The spin, the focus-lost handler and
// StoreJolt of the jolt page all cut at this one figure, so what the field shows and what is
// stored agree.
constexpr int kMmMaxTime = 32000;
const char* const kMmModuleFilter = "EMQ6";

// Hands out the sheet's one module configuration by reference, not a copy. What a page writes
// through it is at once what the next page reads, so a page that wants to allow a cancel has to
// work on its own members first, as the two dialogs in this file do.
EX_EMQ6WizardConfiguration& MmModule(CMotionWizardDlg& sheet)
{
    return sheet.GetModuleConfiguration();
}

// The control id set here is what the text, check and show helpers look the button up by.
// Exclusivity comes from Qt, which groups radio buttons by their parent widget, so the parent
// passed in decides which buttons switch each other off.
QRadioButton* MmRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

// Gives a null pointer when the id belongs to no combo box. Several callers use the result without
// a test and so rely on CreateControls having made the list under this id.
QComboBox* MmCombo(CWnd& wnd, int nID)
{
    return qobject_cast<QComboBox*>(wnd.GetDlgItemWidget(nID));
}

// A number edit with its spin and unit caption in one row of a grid.
void MmNumberRow(QGridLayout* grid, QWidget* parent, int row, int nText, int nEdit, int nSpin, int nUnits,
                 std::function<void(int)> onSpin)
{
    // One call fills two grid rows: the caption spans four columns in the given row, and the edit,
    // spin and unit stand in the row below. Callers therefore place the next number two rows
    // further on, as with 0 and 2 on the jog page.
    grid->addWidget(Label(parent, nText, CString(), true), row, 0, 1, 4);
    QLineEdit* edit = Edit(parent, nEdit, 14);
    edit->setFixedWidth(110);
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(Spin(parent, nSpin, std::move(onSpin)), row + 1, 1);
    // A unit id of 0 means that the row has no unit label. The measurement page uses this, because
    // there the caption names the unit.
    if (nUnits)
        grid->addWidget(Label(parent, nUnits), row + 1, 2);
}

bool MmReadDouble(const CWnd& wnd, int nID, double& value)
{
    CString text = GetText(wnd, nID);
    text.Trim();
    bool ok = false;
    value = ZelQString(text).toDouble(&ok);
    return ok;
}

// Works like MmReadDouble but takes whole numbers only: "12" gives 12, while "12.5" or an empty
// field gives false and sets value to 0. The spin handlers lean on that zero and then clamp it
// into their range.
bool MmReadLong(const CWnd& wnd, int nID, long long& value)
{
    CString text = GetText(wnd, nID);
    text.Trim();
    bool ok = false;
    value = ZelQString(text).toLongLong(&ok);
    return ok;
}

// A speed or distance as the page edits it: a float in engineering units, whole pulses else.
struct MmValue
{
    // Decides which of the two numbers below is in use; the other stays at zero. It comes first so
    // that MmValue v{engr} sets it and leaves the rest at their defaults.
    bool engr = false;
    float f = 0.0F;
    unsigned long p = 0;
    double Get() const { return engr ? static_cast<double>(f) : static_cast<double>(p); }
    // In pulses the value is cut to the range of an unsigned 32-bit number and loses its fraction:
    // -3 becomes 0, 12.9 becomes 12. The ends are tested before the cast because converting an
    // out-of-range double to an integer type is undefined. In units the value is merely narrowed
    // to a float.
    void Set(double v)
    {
        if (engr)
            f = static_cast<float>(v);
        else
            p = v <= 0.0 ? 0UL : v >= 4294967295.0 ? 4294967295UL : static_cast<unsigned long>(v);
    }
    // One step of a hand-stepped spin control: 0.01 or 1 pulse; below 0 the lower bound takes over.
    void Step(int nDelta)
    {
        // An upward click arrives as a negative delta, so the sign is turned round here. The size
        // of the delta plays no part. In pulses a step down from 0 stays at 0, as subtracting from
        // an unsigned zero would wrap to the largest number.
        const bool up = nDelta < 0;
        if (engr)
            f += up ? 0.01F : -0.01F;
        else
            p = up ? p + 1 : (p == 0 ? 0 : p - 1);
    }
    // Units are shown with two decimals, so reading the field back yields the rounded figure:
    // 12.346 is shown, and read again, as 12.35. Where a finer value matters the caller formats it
    // itself, as the increment's spin does with four decimals.
    CString Text() const
    {
        CString text;
        if (engr)
            text.Format("%0.2f", static_cast<double>(f));
        else
            text.Format("%lu", p);
        return text;
    }
    // Unreadable text leaves the value as it was, which for a freshly made MmValue is zero. Pulses
    // go through a double too, so "12.7" is taken as 12 instead of being refused; a double holds
    // every 32-bit whole number exactly.
    void Read(const CWnd& wnd, int nID)
    {
        double v = 0.0;
        if (MmReadDouble(wnd, nID, v))
            Set(v);
    }
};

// Built from the sheet's current unit name, for example "mm/s" for "mm". The name has to be set
// before a page that shows a speed is activated, which the measurement page does in its Next.
CString MmSpeedUnits(const CMotionWizardDlg& sheet)
{
    CString units;
    units.Format("%s/s", sheet.m_strUnits.GetString());
    return units;
}

// The unit names of the machine's settings, in the order they are stored.
void MmFillUnitNames(QComboBox* combo)
{
    for (const char* name : {"mm", "cm", "m", "in", "ft", "deg"})
        combo->addItem(QString::fromLatin1(name));
}

} // namespace

// --- configuration list

CMotionExistingConfigList::CMotionExistingConfigList(CMotionWizardDlg& sheet)
    : PdWizardExistingConfigListPage(motionwiz::kModuleBitmap, 1), m_sheet(sheet)
{
}

// The intro strings go into the base class's members before its own initialisation is called, so
// that they are in place when that runs.
BOOL CMotionExistingConfigList::OnInitDialog()
{
    m_strIntroTitle = PdSheetText(12570);
    m_strIntroText = PdSheetText(12692);
    return PdWizardExistingConfigListPage::OnInitDialog();
}

BOOL CMotionExistingConfigList::OnSetActive()
{
    return ActivatePage(IDS_MM_TITLE);
}

LRESULT CMotionExistingConfigList::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Init);
    // Returning -1 keeps the property sheet from moving to the neighbouring page by itself. The
    // Back and Next handlers of the wizard pages here choose the page with SetActivePage, because
    // the path branches and does not follow the order in which pages were added.
    return -1;
}

// Adds one row per module configuration that the project reports. The first failing call shows its
// status and ends the fill with FALSE; rows added before it stay in the list.
BOOL CMotionExistingConfigList::FillConfigurationList()
{
    int count = 0;
    if (const long status = WIZ_GetCountMotionModuleConfigs(&count); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return FALSE;
    }
    for (int i = 0; i < count; ++i)
    {
        int key = -1;
        CString text;
        if (const long status = WIZ_GetUIForMotionModuleConfigAt(i, &key, text); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            return FALSE;
        }
        // The key travels with the row as its data. OnExistingConfiguration gets it back, casts it
        // to int and loads the configuration by it, so the key and not the row number identifies a
        // configuration.
        AddConfiguration(text, static_cast<DWORD_PTR>(key));
    }
    return TRUE;
}

LRESULT CMotionExistingConfigList::OnNewConfiguration()
{
    // The limit is checked before anything is changed, so a refusal leaves the user on the list
    // with the sheet's state untouched.
    if (!m_sheet.CheckDataBlockPageLimit())
        return -1;
    // The flag tells new from existing configurations for the allocation page: it is set to 1 on
    // the way to a new module and cleared wherever an existing configuration is picked up. Any new
    // path to that page has to set it as well.
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    m_sheet.SetActivePage(&m_sheet.m_Offset);
    return -1;
}

// Replaces the content of the sheet's shared configuration with the one whose key the chosen row
// carries. The pages that follow read from that shared object, not from the list.
LRESULT CMotionExistingConfigList::OnExistingConfiguration(DWORD_PTR data)
{
    if (const long status = WIZ_GetMotionModuleConfigAt(&MmModule(m_sheet), static_cast<int>(data)); status != 0)
        ShowStatus(static_cast<LONG>(status));
    m_sheet.m_Allocate.m_bFirstActivation = 0;
    m_sheet.SetActivePage(&m_sheet.m_ExistingModule);
    return -1;
}

// --- module position

CMotionModuleOffset::CMotionModuleOffset(CMotionWizardDlg& sheet)
    : PdWizardModulePositionPage(motionwiz::kModuleBitmap, IDS_MM_TITLE, 392, 1), m_sheet(sheet)
{
}

BOOL CMotionModuleOffset::OnInitDialog()
{
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_strFilter = kMmModuleFilter;
    SetIntroText(12570, 12572);
    return PdWizardModulePositionPage::OnInitDialog();
}

BOOL CMotionModuleOffset::OnSetActive()
{
    // Asked for again at each activation and not just at initialisation, so the page works with
    // the sheet's present count when the user comes back to it.
    m_nPositionCount = m_sheet.GetModulePositionCount();
    return ActivatePageTitled(m_sheet.Title());
}

// The list page is a way back only when the sheet had configurations to show; otherwise Back goes
// to the initial page.
LRESULT CMotionModuleOffset::OnWizardBack()
{
    m_sheet.SetActivePage(m_sheet.HadConfigurations() ? static_cast<CPropertyPage*>(&m_sheet.m_List)
                                                      : static_cast<CPropertyPage*>(&m_sheet.m_Init));
    return -1;
}

// The order matters: the base class checks the entry first, then the configuration at that
// position is loaded, then the command byte is put into it. Only after that is it decided whether
// the position holds a configuration already or overlaps another.
LRESULT CMotionModuleOffset::OnWizardNext()
{
    if (PdWizardModulePositionPage::OnWizardNext() != 0)
        return -1;
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    // Loading overwrites the shared configuration, so it is done on the first Next and when the
    // position differs from the loaded one. A user who goes back here from a later page and
    // presses Next with the same position keeps what was entered there.
    if (m_bFirstNext || m_nPosition != c.GetUniqueIdentifier())
    {
        if (WIZ_GetMotionModuleConfigAt(&c, m_nPosition) != 0)
            return -1;
    }
    // Cleared only after a successful load. When loading fails the handler has already returned,
    // so the next attempt loads again even for the same position.
    m_bFirstNext = 0;
    // A byte of 0 or more is taken as known and goes straight into the configuration; a negative
    // one means none. The known flag later locks the field on the command byte page, so it has to
    // be reset here when the user changes to a position without a byte.
    if (m_nCommandByte >= 0)
    {
        c.SetCommandByte(m_nCommandByte);
        m_sheet.CommandByteKnown() = 1;
    }
    else
    {
        m_sheet.CommandByteKnown() = 0;
    }
    // A position that already holds a configuration is not refused outright. Yes leads to the page
    // for existing configurations with that one loaded, while No keeps the user here with the
    // position selected for another entry.
    if (c.IsExistingConfig())
    {
        m_sheet.m_Allocate.m_bFirstActivation = 0;
        if (QuestionBox(IDS_MM_POSITION_TAKEN) == IDYES)
            m_sheet.SetActivePage(&m_sheet.m_ExistingModule);
        else
            FocusAndSelect(IDC_POSITION);
        return -1;
    }
    // Tested after the question above, so the overlap check is reached just for positions without
    // a configuration of their own.
    if (RefusePositionOverlap(c.GetUniqueIdentifier()))
        return -1;
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    m_sheet.SetActivePage(&m_sheet.m_Measurement);
    return -1;
}

// --- existing configuration

CMotionModuleExistingModule::CMotionModuleExistingModule(CMotionWizardDlg& sheet)
    : PdWizardExistingConfigPage(motionwiz::kModuleBitmap, 1), m_sheet(sheet)
{
}

void CMotionModuleExistingModule::CreateControls(QDialog* pDialog)
{
    // The base class has to build its controls first: the button is added to the group box and the
    // grid that it creates.
    PdWizardExistingConfigPage::CreateControls(pDialog);
    auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP));
    auto* grid = group ? qobject_cast<QGridLayout*>(group->layout()) : nullptr;
    // Without a group box that has a grid layout there is nowhere to put the button, and the page
    // is left as the base class made it.
    if (!grid)
        return;
    auto* row = new QHBoxLayout;
    QWidget* profiles = Button(group, IDC_PROFILES);
    row->addWidget(profiles);
    row->addStretch(1);
    // rowCount is the first row beyond those the base class filled, so the button row lands below
    // them however many there are.
    grid->addLayout(row, grid->rowCount(), 0, 1, 4);
    OnClicked(profiles, [this] { OnMotionProfiles(); });
}

BOOL CMotionModuleExistingModule::OnInitDialog()
{
    const BOOL result = PdWizardExistingConfigPage::OnInitDialog();
    SetText(*this, IDC_PROFILES, PdSheetText(12617));
    return result;
}

void CMotionModuleExistingModule::OnMotionProfiles()
{
    // This is a short cut past the measurement page, which otherwise sets the sheet's unit name.
    // The name is therefore derived here from the configuration before the profiles are defined.
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    m_sheet.m_strUnits = c.UseEngineeringUnits() ? CString(c.GetEngineeringUnitsString()) : PdSheetText(IDS_MM_PULSES);
    m_sheet.DefineProfiles(c.GetMoveToPosition(), c.GetUseReferencePoint());
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
}

BOOL CMotionModuleExistingModule::OnSetActive()
{
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    // The base class is given a pointer to the sheet's own configuration, not a copy, so changes
    // made through it are seen by the later pages. The pointer is set anew at each activation.
    m_pConfiguration = &c;
    m_nNewPosition = c.GetUniqueIdentifier();
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_strFilter = kMmModuleFilter;
    m_sheet.m_strUnits = c.UseEngineeringUnits() ? CString(c.GetEngineeringUnitsString()) : PdSheetText(IDS_MM_PULSES);
    SetHelpID(0x2019F);
    // With the delete box ticked there are no further pages to walk through, so Finish takes the
    // place of Next.
    m_sheet.SetWizardButtons(IsChecked(*this, IDC_DELETE) ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT CMotionModuleExistingModule::OnWizardBack()
{
    // This page may have put Finish on the sheet, for a deletion or after the profiles; Next is
    // restored before another page is shown.
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetActivePage(&m_sheet.m_List);
    return -1;
}

LRESULT CMotionModuleExistingModule::OnWizardNext()
{
    if (PdWizardExistingConfigPage::OnWizardNext() != 0)
        return -1;
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    // Update type 2 is the case in which the configuration goes to another position. The other
    // types that pass the base class's check continue to the measurement page unchanged.
    if (c.GetUpdateType() == 2)
    {
        c.SetMoveToPosition(m_nNewPosition);
        // A scratch object takes whatever the target position holds. Loading into the shared
        // configuration instead would overwrite the one being moved.
        EX_EMQ6WizardConfiguration there;
        if (WIZ_GetMotionModuleConfigAt(&there, m_nNewPosition) != 0)
            return -1;
        if (there.IsExistingConfig())
        {
            ShowMessage(14137);
            FocusAndSelect(IDC_POSITION);
            return -1;
        }
        // An empty position may still overlap the range of another wizard's configuration, which
        // is why this second check follows the test for an existing one. Either refusal returns to
        // the position field.
        if (const long status = WIZ_CheckForIMWizardPositionOverlap(m_nNewPosition); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            FocusAndSelect(IDC_POSITION);
            return -1;
        }
        if (WIZ_SuggestEMQ6ComponentNames(&c) != 0)
            return -1;
        // Needs a byte of 0 or more; a negative result leaves the configuration's present command
        // byte and the known flag as they are.
        if (const int commandByte = FindCommandByte(); commandByte >= 0)
        {
            c.SetCommandByte(commandByte);
            m_sheet.CommandByteKnown() = 1;
        }
    }
    m_sheet.SetActivePage(&m_sheet.m_Measurement);
    return -1;
}

// --- advanced options

namespace
{

// One row of the filter lists: the text shown and the code stored. The code is kept as the row's
// data because row and code part ways after the fourth entry: "3.2 ms" is row 4 but code 5. A null
// text stands for the row whose caption comes from the text resources.
struct MmFilter
{
    const char* text;
    int code;
};
// Code 4 is not offered; a stored 4 reads as 3.
constexpr MmFilter kMmFilters[] = {{"0.20 ms", 0}, {"0.40 ms", 1}, {"0.80 ms", 2}, {"1.6 ms", 3},
                                   {"3.2 ms", 5},  {"6.4 ms", 6},  {"12.8 ms", 7}, {nullptr, 8}};

// The pulse trains of the two outputs for one direction option and polarity: positive movement
// on the left, negative movement on the right, PTO+ above PTO-.
QPixmap MmPulsePicture(bool bDirectional, bool bNegative)
{
    // Width given to one movement and height given to one output, in pixels. With the margins the
    // picture measures 172 by 40, and the grey line at x = 86 parts the two movements.
    constexpr int kHalf = 84;
    constexpr int kRow = 18;
    QPixmap pixmap(2 * kHalf + 4, 2 * kRow + 4);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::lightGray);
    painter.drawLine(kHalf + 2, 0, kHalf + 2, pixmap.height());
    painter.setPen(QPen(Qt::black, 1));
    // A trace: idle at its resting level, pulses or a steady active level.
    auto trace = [&](int x0, int row, bool bPulses, bool bActive)
    {
        // Screen y grows downwards, so the high level has the smaller number. Row 0 runs between 5
        // and 17, row 1 between 23 and 35, which leaves a gap between the two traces.
        const int high = 2 + row * kRow + 3;
        const int low = 2 + (row + 1) * kRow - 3;
        // Negative polarity swaps the levels: an idle output rests high and its pulses go low. The
        // rest of the drawing uses rest and active alone and needs no further case for the
        // polarity.
        const int rest = bNegative ? high : low;
        const int active = bNegative ? low : high;
        QPolygon line;
        int x = x0 + 4;
        line << QPoint(x0, rest);
        if (bPulses)
        {
            // Five pulses, 7 pixels active in a period of 14. The first begins 4 pixels in and the
            // last ends at 67, inside the 82 pixels of the trace, so the line that follows closes
            // with a stretch at rest.
            for (int i = 0; i < 5; ++i, x += 14)
                line << QPoint(x, rest) << QPoint(x, active) << QPoint(x + 7, active) << QPoint(x + 7, rest);
            line << QPoint(x0 + kHalf - 2, rest);
        }
        else
        {
            // The line starts at the resting level, so an active steady output shows an edge at
            // its left end, while an inactive one is drawn as a plain flat line.
            const int level = bActive ? active : rest;
            line << QPoint(x0, level) << QPoint(x0 + kHalf - 2, level);
        }
        painter.drawPolyline(line);
    };
    for (int movement = 0; movement < 2; ++movement)
    {
        // Positive movement starts at x = 2 and negative at x = 88, on either side of the dividing
        // line.
        const int x0 = 2 + movement * (kHalf + 2);
        const bool positive = movement == 0;
        if (bDirectional)
        {
            // With a direction output the upper trace pulses for both movements and the lower one
            // holds a steady level, active for positive and at rest for negative movement.
            trace(x0, 0, true, false);
            trace(x0, 1, false, positive);
        }
        else
        {
            // Without a direction output each movement has its own pulse train: the upper output
            // pulses for positive and the lower for negative movement, while the other stays at
            // rest.
            trace(x0, 0, positive, false);
            trace(x0, 1, !positive, false);
        }
    }
    return pixmap;
}

} // namespace

CAdvancedOptionsInput::CAdvancedOptionsInput(CAdvancedModuleOptions& sheet) : PdWizardPage(3636, 0), m_sheet(sheet) {}

void CAdvancedOptionsInput::CreateControls(QDialog* pDialog)
{
    auto* rows = new QVBoxLayout(pDialog);
    rows->addWidget(Label(pDialog, IDC_FILTER1_TEXT, CString(), true));
    rows->addWidget(Combo(pDialog, IDC_FILTER1));
    rows->addWidget(Label(pDialog, IDC_FILTER2_TEXT, CString(), true));
    rows->addWidget(Combo(pDialog, IDC_FILTER2));
    rows->addStretch(1);
}

BOOL CAdvancedOptionsInput::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_FILTER1_TEXT, PdSheetText(12660));
    SetText(*this, IDC_FILTER2_TEXT, PdSheetText(12737));
    const std::pair<int, int> filters[] = {{IDC_FILTER1, m_sheet.m_nFilterTime1},
                                           {IDC_FILTER2, m_sheet.m_nFilterTime2}};
    for (const auto& [id, code] : filters)
    {
        QComboBox* combo = MmCombo(*this, id);
        // The row without a text takes its caption from resource 12968. The code goes in as item
        // data, from which OnKillActive reads it back.
        for (const MmFilter& filter : kMmFilters)
            combo->addItem(filter.text ? QString::fromLatin1(filter.text) : ZelQString(PdSheetText(12968)),
                           filter.code);
        // The row is looked up by its code, not by its number. A code that no row carries gives
        // index -1, so the list shows no selection and OnKillActive leaves the stored code alone.
        combo->setCurrentIndex(combo->findData(code == 4 ? 3 : code));
    }
    return TRUE;
}

// Writes into the option sheet's own members. The module configuration is not touched until the
// sheet is closed with OK and CopyTo is called, so leaving a page is not yet a commitment. TRUE
// lets the sheet change pages.
BOOL CAdvancedOptionsInput::OnKillActive()
{
    // A list without a selection keeps its code.
    auto filter = [this](int id, int& value)
    {
        if (QComboBox* combo = MmCombo(*this, id); combo && combo->currentIndex() >= 0)
            value = combo->currentData().toInt();
    };
    filter(IDC_FILTER1, m_sheet.m_nFilterTime1);
    filter(IDC_FILTER2, m_sheet.m_nFilterTime2);
    return TRUE;
}

CAdvancedLimitSwitches::CAdvancedLimitSwitches(CAdvancedModuleOptions& sheet) : PdWizardPage(397, 0), m_sheet(sheet) {}

void CAdvancedLimitSwitches::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(Label(pDialog, IDC_LEVELS_TEXT, CString(), true), 0, 0, 1, 2);
    int row = 1;
    for (int id : {IDC_LMT_PLUS, IDC_LMT_MINUS, IDC_RPS, IDC_STP})
    {
        // A caption's id is its list's id plus 100. OnInitDialog sets the texts by the same rule,
        // so ids for further inputs must keep that distance and stay free of clashes.
        grid->addWidget(Label(pDialog, id + 100), row, 0);
        QComboBox* combo = Combo(pDialog, id);
        combo->setMinimumWidth(140);
        grid->addWidget(combo, row++, 1);
    }
    // After the four inputs row stands at 5, the first empty row. Giving it the stretch keeps the
    // lists together at the top.
    grid->setRowStretch(row, 1);
}

BOOL CAdvancedLimitSwitches::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_LEVELS_TEXT, PdSheetText(12655) + PdSheetText(12657));
    const std::tuple<int, UINT, int> levels[] = {{IDC_LMT_PLUS, 12654, m_sheet.m_bLmtPlusActiveLevel},
                                                 {IDC_LMT_MINUS, 12656, m_sheet.m_bLmtMinusActiveLevel},
                                                 {IDC_RPS, 12663, m_sheet.m_bRpsActiveLevel},
                                                 {IDC_STP, 12659, m_sheet.m_bStpActiveLevel}};
    for (const auto& [id, textId, level] : levels)
    {
        SetText(*this, id + 100, PdSheetText(textId));
        QComboBox* combo = MmCombo(*this, id);
        combo->addItem(ZelQString(PdSheetText(11223)));
        combo->addItem(ZelQString(PdSheetText(11224)));
        // The list index is the stored level itself, 0 or 1, so the order of the two entries above
        // must not change. Any other stored value shows an empty list and survives a visit to this
        // page.
        combo->setCurrentIndex(level == 0 || level == 1 ? level : -1);
    }
    return TRUE;
}

BOOL CAdvancedLimitSwitches::OnKillActive()
{
    // A list without a selection keeps its level.
    auto level = [this](int id, int& value)
    {
        if (const int sel = GetSel(*this, id); sel >= 0)
            value = sel;
    };
    level(IDC_LMT_PLUS, m_sheet.m_bLmtPlusActiveLevel);
    level(IDC_LMT_MINUS, m_sheet.m_bLmtMinusActiveLevel);
    level(IDC_RPS, m_sheet.m_bRpsActiveLevel);
    level(IDC_STP, m_sheet.m_bStpActiveLevel);
    return TRUE;
}

CAdvancedOutputs::CAdvancedOutputs(CAdvancedModuleOptions& sheet) : PdWizardPage(398, 0), m_sheet(sheet) {}

void CAdvancedOutputs::CreateControls(QDialog* pDialog)
{
    auto* rows = new QVBoxLayout(pDialog);
    // The polarity buttons and the direction buttons each have their own group box as parent. Qt
    // makes sibling radio buttons exclusive, so a choice in one box leaves the other alone.
    QGroupBox* polarity = motionwiz::Group(pDialog, IDC_POLARITY_GROUP);
    auto* polarityRows = new QVBoxLayout(polarity);
    QRadioButton* positive = MmRadio(polarity, IDC_POSITIVE);
    QRadioButton* negative = MmRadio(polarity, IDC_NEGATIVE);
    polarityRows->addWidget(positive);
    polarityRows->addWidget(negative);
    rows->addWidget(polarity);
    QGroupBox* directional = motionwiz::Group(pDialog, IDC_DIRECTIONAL_GROUP);
    auto* grid = new QGridLayout(directional);
    // Wide enough for the texts of either polarity, so the sheet keeps its size when they swap.
    int textWidth = 0;
    for (UINT textId : {12594u, 12595u, 14146u, 14147u})
        textWidth = std::max(textWidth, directional->fontMetrics().horizontalAdvance(ZelQString(PdSheetText(textId))));
    for (int option = 0; option < 2; ++option)
    {
        // Counts on the ids of the two direction buttons being consecutive, since the other
        // methods address the second one by its own name, IDC_DIRECTIONAL1.
        QRadioButton* radio = MmRadio(directional, IDC_DIRECTIONAL0 + option);
        radio->setMinimumWidth(textWidth + 32);
        grid->addWidget(radio, option, 0);
        // The two polarities' pictures share the cell; one of them is shown.
        for (int polarityIndex = 0; polarityIndex < 2; ++polarityIndex)
        {
            auto* picture = new QLabel(directional);
            // The four picture ids have to be consecutive in the order positive 0, positive 1,
            // negative 0, negative 1. Negative polarity with option 1 gives an offset of 2 * 1 + 1
            // = 3, the last of them.
            ZelSetCtrlId(picture, IDC_PICTURE_POSITIVE0 + 2 * polarityIndex + option);
            picture->setPixmap(MmPulsePicture(option == 1, polarityIndex == 1));
            grid->addWidget(picture, option, 1, Qt::AlignRight);
        }
    }
    grid->setColumnStretch(0, 1);
    rows->addWidget(directional);
    rows->addWidget(Label(pDialog, IDC_POSITIVE_TEXT, CString(), true));
    rows->addWidget(Label(pDialog, IDC_NEGATIVE_TEXT, CString(), true));
    rows->addStretch(1);
    SetTexts();
    OnClicked(positive, [this] { OnPolarityClicked(); });
    OnClicked(negative, [this] { OnPolarityClicked(); });
}

// Sets captions only and changes no state, so it can run both when the controls are made and again
// at initialisation. The direction buttons are left out because their texts depend on the polarity
// and are set in OnPolarityClicked.
void CAdvancedOutputs::SetTexts()
{
    SetText(*this, IDC_POSITIVE_TEXT, PdSheetText(12592));
    SetText(*this, IDC_NEGATIVE_TEXT, PdSheetText(12593));
    motionwiz::SetGroupTitle(*this, IDC_POLARITY_GROUP, PdSheetText(12733));
    motionwiz::SetGroupTitle(*this, IDC_DIRECTIONAL_GROUP, PdSheetText(12734));
    SetText(*this, IDC_POSITIVE, PdSheetText(12735));
    SetText(*this, IDC_NEGATIVE, PdSheetText(12736));
}

BOOL CAdvancedOutputs::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetTexts();
    // Anything but a stored 1 counts as positive, so one of the two buttons is checked whatever
    // the configuration holds.
    SetChecked(*this, IDC_POSITIVE, m_sheet.m_bOutputPolarity != 1);
    SetChecked(*this, IDC_NEGATIVE, m_sheet.m_bOutputPolarity == 1);
    // Brings the direction texts and pictures in line with the polarity just checked. Until this
    // call all four pictures lie on top of each other in their two cells.
    OnPolarityClicked();
    SetChecked(*this, IDC_DIRECTIONAL0, m_sheet.m_bDirectionalConfig == 0);
    SetChecked(*this, IDC_DIRECTIONAL1, m_sheet.m_bDirectionalConfig != 0);
    return TRUE;
}

// The two polarities' pictures occupy the same grid cells, so showing one pair always goes
// together with hiding the other.
void CAdvancedOutputs::OnPolarityClicked()
{
    const bool positive = IsChecked(*this, IDC_POSITIVE);
    SetText(*this, IDC_DIRECTIONAL0, PdSheetText(positive ? 12594 : 14146));
    SetText(*this, IDC_DIRECTIONAL1, PdSheetText(positive ? 12595 : 14147));
    for (int id : {IDC_PICTURE_POSITIVE0, IDC_PICTURE_POSITIVE1})
        Show(*this, id, positive);
    for (int id : {IDC_PICTURE_NEGATIVE0, IDC_PICTURE_NEGATIVE1})
        Show(*this, id, !positive);
}

BOOL CAdvancedOutputs::OnKillActive()
{
    // The answers are stored as 0 or 1 exactly, so another nonzero direction value in the
    // configuration turns into 1 once this page has been left.
    m_sheet.m_bDirectionalConfig = IsChecked(*this, IDC_DIRECTIONAL0) ? 0 : 1;
    m_sheet.m_bOutputPolarity = IsChecked(*this, IDC_POSITIVE) ? 0 : 1;
    return TRUE;
}

CAdvancedModuleOptions::CAdvancedModuleOptions(const CString& caption, const EX_EMQ6WizardConfiguration& config,
                                               CWnd* pParent)
    : PdWizardSheet(caption, pParent), m_Input(*this), m_LimitSwitches(*this), m_Outputs(*this),
      m_nFilterTime1(config.m_nFilterTime1), m_nFilterTime2(config.m_nFilterTime2),
      m_bLmtPlusActiveLevel(config.m_bLmtPlusActiveLevel), m_bLmtMinusActiveLevel(config.m_bLmtMinusActiveLevel),
      m_bRpsActiveLevel(config.m_bRpsActiveLevel), m_bStpActiveLevel(config.m_bStpActiveLevel),
      m_bOutputPolarity(config.m_bOutputPolarity), m_bDirectionalConfig(config.m_bDirectionalConfig)
{
    // The order of adding fixes the tab numbers: limit switches 0, input 1, outputs 2.
    // OnInitDialog sets the tab titles by these numbers, so the two lists must be changed
    // together.
    AddPage(&m_LimitSwitches);
    AddPage(&m_Input);
    AddPage(&m_Outputs);
    HideApplyButton();
}

BOOL CAdvancedModuleOptions::OnInitDialog()
{
    const BOOL result = PdWizardSheet::OnInitDialog();
    SetTabTitle(0, PdSheetText(12658));
    SetTabTitle(1, PdSheetText(12665));
    SetTabTitle(2, PdSheetText(12591));
    if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDOK)))
        ok->setText(ZelQString(PdSheetText(4730)));
    if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDCANCEL)))
        cancel->setText(ZelQString(PdSheetText(4731)));
    return result;
}

// Counterpart of the constructor, which takes the same eight fields from the configuration. A
// field added to one has to be added to the other. Pages that were never opened hand back the
// values the constructor took.
void CAdvancedModuleOptions::CopyTo(EX_EMQ6WizardConfiguration& config) const
{
    config.m_nFilterTime1 = m_nFilterTime1;
    config.m_nFilterTime2 = m_nFilterTime2;
    config.m_bLmtPlusActiveLevel = m_bLmtPlusActiveLevel;
    config.m_bLmtMinusActiveLevel = m_bLmtMinusActiveLevel;
    config.m_bRpsActiveLevel = m_bRpsActiveLevel;
    config.m_bStpActiveLevel = m_bStpActiveLevel;
    config.m_bOutputPolarity = m_bOutputPolarity;
    config.m_bDirectionalConfig = m_bDirectionalConfig;
}

// --- measurement system

void CMotionModuleMeasurement::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    QGroupBox* system = motionwiz::Group(pDialog, IDC_SYSTEM_GROUP);
    auto* systemRows = new QVBoxLayout(system);
    QRadioButton* engr = MmRadio(system, IDC_ENGR);
    QRadioButton* pulses = MmRadio(system, IDC_PULSES);
    systemRows->addWidget(engr);
    systemRows->addWidget(pulses);
    column->addWidget(system);
    QGroupBox* group = motionwiz::Group(pDialog, IDC_ENGR_GROUP);
    // The explanation above the rows, not in their grid: a wrapped text spanning a grid's
    // columns is given the height of one line.
    auto* groupRows = new QVBoxLayout(group);
    groupRows->addWidget(Label(group, IDC_ENGR_TEXT, CString(), true));
    auto* grid = new QGridLayout;
    groupRows->addLayout(grid);
    MmNumberRow(grid, group, 1, IDC_PPR_TEXT, IDC_PPR, IDC_PPR_SPIN, 0,
                [this](int d)
                {
                    // Unreadable text counts as 0 and ends at the lower bound. The delta is
                    // subtracted because an upward click is negative: 200 with d = -1 becomes 201.
                    // The result is held between 1 and 2000000, the same limit that StoreFields
                    // applies.
                    long long v = 0;
                    MmReadLong(*this, IDC_PPR, v);
                    v -= d;
                    v = v < 1 ? 1 : v > 2000000 ? 2000000 : v;
                    SetText(*this, IDC_PPR, CString(std::to_string(v).c_str()));
                });
    grid->addWidget(Label(group, IDC_UNIT_TEXT), 3, 0, 1, 4);
    QComboBox* unit = Combo(group, IDC_UNIT);
    unit->setEditable(true);
    unit->setFixedWidth(110);
    grid->addWidget(unit, 4, 0);
    MmNumberRow(grid, group, 5, IDC_UPR_TEXT, IDC_UPR, IDC_UPR_SPIN, 0,
                [this](int d)
                {
                    // One click moves the value by 0.01 whatever the size of d, and a result below
                    // zero is set to zero. The field is rewritten with two decimals, the format
                    // OnSetActive uses.
                    double v = 0.0;
                    MmReadDouble(*this, IDC_UPR, v);
                    float f = static_cast<float>(v) + (d < 0 ? 0.01F : -0.01F);
                    if (f < 0.0F)
                        f = 0.0F;
                    CString text;
                    text.Format("%0.2f", static_cast<double>(f));
                    SetText(*this, IDC_UPR, text);
                });
    grid->setColumnStretch(3, 1);
    column->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_ADVANCED_TEXT, CString(), true), 1);
    row->addWidget(Button(pDialog, IDC_ADVANCED));
    column->addLayout(row);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnClicked(engr, [this] { OnSystemClicked(); });
    OnClicked(pulses, [this] { OnSystemClicked(); });
    // A unit name can come from the list or be typed into it. Choosing a row reports a selection
    // change, while typing is caught when the edit loses the focus, so both paths are needed to
    // keep the stored name current.
    OnSelChange(unit, [this] { StoreUnitName(GetText(*this, IDC_UNIT)); });
    if (QLineEdit* typed = unit->lineEdit())
        OnFocusLost(typed, [this] { StoreUnitName(GetText(*this, IDC_UNIT)); });
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_UPR)),
                [this]
                {
                    double v = 0.0;
                    // Only a readable negative number is replaced. Text that is no number stays as
                    // typed until the page is left, when StoreFields reads it as 0.
                    if (MmReadDouble(*this, IDC_UPR, v) && v < 0.0)
                        SetText(*this, IDC_UPR, CString("0.00"));
                });
    OnClicked(GetDlgItemWidget(IDC_ADVANCED), [this] { OnAdvanced(); });
}

BOOL CMotionModuleMeasurement::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    QComboBox* unit = MmCombo(*this, IDC_UNIT);
    MmFillUnitNames(unit);
    // Stored names may carry trailing blanks, since StoreUnitName fills them up to four
    // characters. Without trimming, "mm  " would not match the list's "mm".
    const QString name = ZelQString(c.GetEngineeringUnitsString()).trimmed();
    int index = unit->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A name outside the fixed list is added as a row of its own and selected, so a user-defined
    // unit is kept. With the six standard names it gets index 6. An empty name leaves the list
    // without a selection.
    if (index < 0 && !name.isEmpty())
    {
        unit->addItem(name);
        index = unit->count() - 1;
    }
    unit->setCurrentIndex(index);
    motionwiz::SetGroupTitle(*this, IDC_SYSTEM_GROUP, PdSheetText(12582));
    SetText(*this, IDC_ENGR, PdSheetText(12583));
    SetText(*this, IDC_PULSES, PdSheetText(12584));
    motionwiz::SetGroupTitle(*this, IDC_ENGR_GROUP, PdSheetText(12585));
    SetText(*this, IDC_ENGR_TEXT, PdSheetText(12586) + PdSheetText(12714));
    SetText(*this, IDC_PPR_TEXT, PdSheetText(12676));
    SetText(*this, IDC_UNIT_TEXT, PdSheetText(12587));
    SetText(*this, IDC_ADVANCED_TEXT, PdSheetText(12589));
    SetText(*this, IDC_ADVANCED, PdSheetText(12590));
    SetChecked(*this, IDC_ENGR, c.UseEngineeringUnits() != 0);
    SetChecked(*this, IDC_PULSES, c.UseEngineeringUnits() == 0);
    // Shows or hides the unit fields for the system just checked.
    OnSystemClicked();
    StoreUnitName(GetText(*this, IDC_UNIT));
    return TRUE;
}

// The group box and its explanation stay visible but greyed in pulses, while the fields in it are
// hidden. Switching to pulses sets the sheet's unit name at once; switching back leaves it until a
// unit is stored or Next is pressed.
void CMotionModuleMeasurement::OnSystemClicked()
{
    const bool engr = IsChecked(*this, IDC_ENGR);
    Enable(*this, IDC_ENGR_GROUP, engr);
    Enable(*this, IDC_ENGR_TEXT, engr);
    for (int id : {IDC_PPR_TEXT, IDC_PPR, IDC_PPR_SPIN, IDC_UNIT_TEXT, IDC_UNIT, IDC_UPR_TEXT, IDC_UPR, IDC_UPR_SPIN})
        Show(*this, id, engr);
    if (!engr)
        m_sheet.m_strUnits = PdSheetText(IDS_MM_PULSES);
}

void CMotionModuleMeasurement::StoreUnitName(CString text)
{
    // The name is filled with blanks to at least four characters before it is stored, so "in"
    // becomes "in" and two blanks. Longer names go on as they are.
    while (text.GetLength() < 4)
        text += " ";
    m_sheet.GetPositionControl().ValidateAndSetEngineeringUnitsString(text);
    CString caption;
    // The resource text serves as the format string and takes the unit name as its one argument,
    // so translations of it have to keep the string placeholder.
    caption.Format(PdSheetText(12588).GetString(), text.GetString());
    SetText(*this, IDC_UPR_TEXT, caption);
    m_sheet.m_strUnits = text;
}

// The option sheet copies what it needs in its constructor and works on those copies. They reach
// the configuration through CopyTo after OK; any other way of closing it discards them.
void CMotionModuleMeasurement::OnAdvanced()
{
    CAdvancedModuleOptions options(PdSheetText(12670), MmModule(m_sheet));
    if (options.DoModal() == IDOK)
        options.CopyTo(MmModule(m_sheet));
}

BOOL CMotionModuleMeasurement::OnSetActive()
{
    const EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    Show(*this, IDC_ADVANCED_TEXT, true);
    Show(*this, IDC_ADVANCED, true);
    // Both numbers are read from the configuration at each activation, so the user sees the values
    // as they were accepted and not the text typed earlier.
    SetText(*this, IDC_PPR, CString(std::to_string(c.GetPulsesPerRevolution()).c_str()));
    CString upr;
    upr.Format("%0.2f", static_cast<double>(c.GetUnitsPerRevolution()));
    SetText(*this, IDC_UPR, upr);
    const bool existing = c.IsExistingConfig() != 0;
    // The measurement system can be chosen for a new configuration only. For an existing one the
    // buttons are disabled, while pulses and units per revolution stay open to change.
    for (int id : {IDC_SYSTEM_GROUP, IDC_ENGR, IDC_PULSES})
        Enable(*this, id, !existing);
    SetHelpID(0x2019A);
    return ActivateWithTitle();
}

LRESULT CMotionModuleMeasurement::OnWizardBack()
{
    // Entries are stored on the way back as well, so they are there when the user returns. The
    // target depends on where the user came from: existing configurations enter this page from
    // their own page, new ones from the module position.
    StoreFields();
    m_sheet.SetActivePage(MmModule(m_sheet).IsExistingConfig() ? static_cast<CPropertyPage*>(&m_sheet.m_ExistingModule)
                                                               : static_cast<CPropertyPage*>(&m_sheet.m_Offset));
    return -1;
}

// Shared by Back and Next. It puts the fields into the configuration and corrects them instead of
// refusing: a pulse count that is unreadable, zero or negative becomes 1, and this is shown, while
// one above 2000000 is cut to that limit.
void CMotionModuleMeasurement::StoreFields()
{
    EX_PositionControlBase& c = m_sheet.GetPositionControl();
    long long ppr = 0;
    MmReadLong(*this, IDC_PPR, ppr);
    if (ppr <= 0)
    {
        ppr = 1;
        SetText(*this, IDC_PPR, CString("1"));
    }
    double upr = 0.0;
    MmReadDouble(*this, IDC_UPR, upr);
    const bool engr = IsChecked(*this, IDC_ENGR);
    c.SetUseEngineeringUnits(engr ? 1 : 0);
    c.ValidateAndSetPulsesPerRevolution(static_cast<int>(ppr > 2000000 ? 2000000 : ppr));
    c.ValidateAndSetUnitsPerRevolution(static_cast<float>(upr));
}

LRESULT CMotionModuleMeasurement::OnWizardNext()
{
    EX_EMQ6WizardConfiguration& module = MmModule(m_sheet);
    EX_PositionControlBase& c = m_sheet.GetPositionControl();
    // Must come first: the conversion below takes pulses and units per revolution from the
    // configuration, not from the fields.
    StoreFields();
    const bool engr = IsChecked(*this, IDC_ENGR);
    // Done once, for a new configuration in units. A second pass would divide speeds that have
    // been converted already. The flag is cleared inside this branch, so a user who first goes on
    // in pulses and later returns to choose units still gets the conversion.
    if (m_bFirstPass && !module.IsExistingConfig() && engr)
    {
        // The defaults are held in pulses per second until a unit is chosen.
        const float perUnit =
            static_cast<float>(c.GetPulsesPerRevolution() / static_cast<double>(c.GetUnitsPerRevolution()));
        // With 200 pulses and 5.00 units per revolution there are 40 pulses to a unit, so a start
        // speed of 1000 pulses per second becomes 1000 / 40 = 25 units per second. The maximum
        // speed below is converted in the same way.
        const double start =
            static_cast<double>(EX_PositionControlBase::TruncToPulses(c.GetStartSpeedEngr())) / perUnit;
        c.ValidateAndSetStartSpeedEngr(start);
        const double maximum =
            static_cast<double>(EX_PositionControlBase::TruncToPulses(c.GetMaxSpeedEngr())) / perUnit;
        c.ValidateAndSetMaxSpeedEngr(maximum);
        // The jog speed and the slow seek speed begin at the start speed. It is read back from the
        // configuration, so they take the value that is really stored there.
        c.ValidateAndSetJogSpeedEngr(c.GetStartSpeedEngr());
        module.m_fRpSlowSpeedEngr = static_cast<float>(c.GetStartSpeedEngr());
        // The fast seek speed begins at about two thirds of the maximum, in whole units because
        // the division is done on integers: a maximum of 100 gives 200 / 3 = 66.
        module.m_fRpFastSpeedEngr = static_cast<float>(static_cast<long long>(2.0 * c.GetMaxSpeedEngr()) / 3);
        m_bFirstPass = 0;
    }
    // Settles the unit name for the pages that follow, whatever the list or the system buttons had
    // left in it. Their unit captions are taken from this string.
    m_sheet.m_strUnits = engr ? CString(c.GetEngineeringUnitsString()) : PdSheetText(IDS_MM_PULSES);
    m_sheet.SetActivePage(&m_sheet.m_Outputs);
    return -1;
}

// --- input responses

void CMotionModuleOutputs::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const auto& [text, combo] : {std::pair{IDC_LMT_PLUS_TEXT, IDC_LMT_PLUS},
                                      std::pair{IDC_LMT_MINUS_TEXT, IDC_LMT_MINUS}, std::pair{IDC_STP_TEXT, IDC_STP}})
    {
        grid->addWidget(Label(group, text), row, 0);
        QComboBox* list = Combo(group, combo);
        list->setMinimumWidth(180);
        grid->addWidget(list, row, 1);
        ++row;
    }
    grid->setColumnStretch(2, 1);
    column->addWidget(group);
    column->addWidget(Label(pDialog, IDC_WARNING, CString(), true));
    column->addStretch(1);
    outer->addLayout(column, 1);
}

BOOL CMotionModuleOutputs::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12596));
    SetText(*this, IDC_LMT_PLUS_TEXT, PdSheetText(12597));
    SetText(*this, IDC_LMT_MINUS_TEXT, PdSheetText(12598));
    SetText(*this, IDC_STP_TEXT, PdSheetText(12599));
    SetText(*this, IDC_WARNING, PdSheetText(12690) + PdSheetText(12691));
    const std::pair<int, int> lists[] = {
        {IDC_LMT_PLUS, c.m_nLmtPlusResponse}, {IDC_LMT_MINUS, c.m_nLmtMinusResponse}, {IDC_STP, c.m_nStpResponse}};
    for (const auto& [id, code] : lists)
    {
        QComboBox* list = MmCombo(*this, id);
        // The position in the list is the response code that is stored, which is why the texts are
        // added in this order and not by their numbers. Rearranging them would change the meaning
        // of saved configurations.
        for (UINT textId : {12601U, 12602U, 12600U})
            list->addItem(ZelQString(PdSheetText(textId)));
        // A code outside 0 to 2 selects the first entry, so the list has a selection when Next
        // reads it.
        list->setCurrentIndex(code >= 0 && code <= 2 ? code : 0);
    }
    return TRUE;
}

BOOL CMotionModuleOutputs::OnSetActive()
{
    SetHelpID(0x2019B);
    return ActivateWithTitle();
}

LRESULT CMotionModuleOutputs::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Measurement);
    return -1;
}

LRESULT CMotionModuleOutputs::OnWizardNext()
{
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    // The selected row goes into the configuration as the code, without a translation table, and
    // this relies on the order in which OnInitDialog fills the lists.
    c.m_nLmtPlusResponse = GetSel(*this, IDC_LMT_PLUS);
    c.m_nLmtMinusResponse = GetSel(*this, IDC_LMT_MINUS);
    c.m_nStpResponse = GetSel(*this, IDC_STP);
    m_sheet.SetActivePage(&m_sheet.m_MotorSpeed);
    return -1;
}

// --- jog

void CMotionModuleJog::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    auto* grid = new QGridLayout;
    // Steps the jog speed and holds it between the configuration's minimum and maximum. The number
    // comes from the field, so a value typed just before the click is the one that is stepped.
    auto speedStep = [this](int d)
    {
        const EX_PositionControlBase& c = m_sheet.GetPositionControl();
        MmValue v{c.UseEngineeringUnits() != 0};
        v.Read(*this, IDC_SPEED);
        v.Step(d);
        const double top = v.engr ? c.GetMaxSpeedEngr() : static_cast<double>(c.GetMaxSpeedPulses());
        const double bottom = c.GetMinSpeed(0, 0.0, 0.0);
        if (v.Get() > top)
            v.Set(top);
        // The lower bound is applied last and wins if the two bounds should cross. It also catches
        // an unreadable field, which is stepped from 0.
        if (v.Get() < bottom)
            v.Set(bottom);
        SetText(*this, IDC_SPEED, v.Text());
    };
    auto incrementStep = [this](int d)
    {
        const EX_PositionControlBase& c = m_sheet.GetPositionControl();
        MmValue v{c.UseEngineeringUnits() != 0};
        v.Read(*this, IDC_INCREMENT);
        v.Step(d);
        const float perUnit = c.GetPulsesPerEngrUnit();
        // The increment cannot be smaller than one pulse. In units that is the reciprocal of the
        // pulses per unit: 40 pulses to a unit give 1 / 40 = 0.025. When no ratio is known the
        // bound falls to 0 and no division takes place.
        const double onePulse = v.engr ? (perUnit > 0.0F ? 1.0 / perUnit : 0.0) : 1.0;
        if (v.Get() < onePulse)
            v.Set(onePulse);
        CString text;
        // Four decimals, because one pulse can be a small fraction of a unit: 0.025 would be lost
        // in the two decimals of MmValue::Text.
        if (v.engr)
            text.Format("%0.4f", static_cast<double>(v.f));
        else
            text = v.Text();
        SetText(*this, IDC_INCREMENT, text);
    };
    MmNumberRow(grid, pDialog, 0, IDC_SPEED_TEXT, IDC_SPEED, IDC_SPEED_SPIN, IDC_SPEED_UNITS, speedStep);
    MmNumberRow(grid, pDialog, 2, IDC_INCREMENT_TEXT, IDC_INCREMENT, IDC_INCREMENT_SPIN, IDC_INCREMENT_UNITS,
                incrementStep);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_INCREMENT)),
                [this]
                {
                    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
                    MmValue v{c.UseEngineeringUnits() != 0};
                    v.Read(*this, IDC_INCREMENT);
                    const float perUnit = c.GetPulsesPerEngrUnit();
                    // Applies the spin's lower bound of one pulse to typed text as well. The field
                    // is rewritten just when it lies below that bound; an unreadable text reads as
                    // 0 and is replaced too.
                    if (v.engr && perUnit > 0.0F && v.f < 1.0F / perUnit)
                    {
                        v.f = 1.0F / perUnit;
                        CString text;
                        text.Format("%0.4f", static_cast<double>(v.f));
                        SetText(*this, IDC_INCREMENT, text);
                    }
                    else if (!v.engr && v.p == 0)
                    {
                        SetText(*this, IDC_INCREMENT, CString("1"));
                    }
                });
}

BOOL CMotionModuleJog::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_SPEED_TEXT, PdSheetText(12624));
    SetText(*this, IDC_INCREMENT_TEXT, PdSheetText(12664));
    SetText(*this, IDC_DESCRIPTION, PdSheetText(12666) + PdSheetText(12667));
    return TRUE;
}

BOOL CMotionModuleJog::OnSetActive()
{
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    SetText(*this, IDC_SPEED_UNITS, MmSpeedUnits(m_sheet));
    SetText(*this, IDC_INCREMENT_UNITS, m_sheet.m_strUnits);
    MmValue speed{c.UseEngineeringUnits() != 0};
    MmValue increment{speed.engr};
    // The configuration holds each value twice, in units and in pulses. Only the pair in use is
    // read, and the page writes back to the same pair.
    if (speed.engr)
    {
        speed.f = static_cast<float>(c.GetJogSpeedEngr());
        increment.f = static_cast<float>(c.GetJogIncrementEngr());
    }
    else
    {
        speed.p = c.GetJogSpeedPulses();
        increment.p = c.GetJogIncrementPulses();
    }
    SetText(*this, IDC_SPEED, speed.Text());
    SetText(*this, IDC_INCREMENT, increment.Text());
    SetHelpID(0x201A4);
    return ActivateWithTitle();
}

LRESULT CMotionModuleJog::OnWizardBack()
{
    // What lies within the bounds is kept for the user's return; Next tells about the rest.
    EX_PositionControlBase& c = m_sheet.GetPositionControl();
    MmValue speed{c.UseEngineeringUnits() != 0};
    MmValue increment{speed.engr};
    speed.Read(*this, IDC_SPEED);
    increment.Read(*this, IDC_INCREMENT);
    if (speed.engr)
    {
        c.ValidateAndSetJogSpeedEngr(speed.f);
        c.ValidateAndSetJogIncrementEngr(increment.f);
    }
    else
    {
        c.ValidateAndSetJogSpeedPulses(speed.p);
        c.ValidateAndSetJogIncrementPulses(increment.p);
    }
    m_sheet.SetActivePage(&m_sheet.m_MotorSpeed);
    return -1;
}

LRESULT CMotionModuleJog::OnWizardNext()
{
    // Both fields are read before anything is stored, but they are stored one at a time: the speed
    // is already in the configuration when the increment is tested. A refused speed ends the
    // handler before the increment is touched.
    EX_PositionControlBase& c = m_sheet.GetPositionControl();
    MmValue speed{c.UseEngineeringUnits() != 0};
    MmValue increment{speed.engr};
    speed.Read(*this, IDC_SPEED);
    increment.Read(*this, IDC_INCREMENT);
    const int speedOk = speed.engr ? c.ValidateAndSetJogSpeedEngr(speed.f) : c.ValidateAndSetJogSpeedPulses(speed.p);
    if (!speedOk)
    {
        ShowMessage(IDS_MM_SPEED_BOUNDS);
        FocusAndSelect(IDC_SPEED);
        return -1;
    }
    const int incrementOk = increment.engr ? c.ValidateAndSetJogIncrementEngr(increment.f)
                                           : c.ValidateAndSetJogIncrementPulses(increment.p);
    if (!incrementOk)
    {
        ShowMessage(IDS_MM_SPEED_BOUNDS);
        FocusAndSelect(IDC_SPEED);
        return -1;
    }
    m_sheet.SetActivePage(&m_sheet.m_Accel);
    return -1;
}

// --- jolt

void CMotionModuleJolt::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    auto* grid = new QGridLayout;
    MmNumberRow(grid, pDialog, 0, IDC_QUESTION, IDC_JOLT, IDC_JOLT_SPIN, IDC_UNITS,
                [this](int d)
                {
                    // The step has the size of the delta, subtracted because upward clicks are
                    // negative. The result stays between 0 and 32000, and an unreadable field
                    // starts from 0.
                    long long v = 0;
                    MmReadLong(*this, IDC_JOLT, v);
                    v -= d;
                    v = v < 0 ? 0 : v > kMmMaxTime ? kMmMaxTime : v;
                    SetText(*this, IDC_JOLT, CString(std::to_string(v).c_str()));
                });
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_JOLT)),
                [this]
                {
                    long long v = 0;
                    // Only the upper limit is corrected in the field. A negative number stays
                    // visible until the page is left, when StoreJolt takes it as 0.
                    if (MmReadLong(*this, IDC_JOLT, v) && v > kMmMaxTime)
                        SetText(*this, IDC_JOLT, CString(std::to_string(kMmMaxTime).c_str()));
                });
}

BOOL CMotionModuleJolt::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_DESCRIPTION, PdSheetText(14144) + PdSheetText(14465));
    SetText(*this, IDC_QUESTION, PdSheetText(14145));
    SetText(*this, IDC_UNITS, CString("ms"));
    return TRUE;
}

BOOL CMotionModuleJolt::OnSetActive()
{
    // Shown from the configuration at each activation, so a value that StoreJolt had to cut
    // appears corrected when the user returns.
    SetText(*this, IDC_JOLT, CString(std::to_string(m_sheet.GetPositionControl().GetJerkTime()).c_str()));
    SetHelpID(0x201A5);
    return ActivateWithTitle();
}

// Used by both Back and Next. Readable numbers are cut to 0 to 32000, so -5 is stored as 0 and
// 40000 as 32000; an unreadable field keeps the time stored before. The cut comes ahead of the
// cast, which keeps a very long number from overflowing the int.
void CMotionModuleJolt::StoreJolt()
{
    long long v = 0;
    if (MmReadLong(*this, IDC_JOLT, v))
        m_sheet.GetPositionControl().ValidateAndSetJerkTime(static_cast<int>(v < 0            ? 0
                                                                             : v > kMmMaxTime ? kMmMaxTime
                                                                                              : v));
}

LRESULT CMotionModuleJolt::OnWizardBack()
{
    StoreJolt();
    m_sheet.SetActivePage(&m_sheet.m_Accel);
    return -1;
}

LRESULT CMotionModuleJolt::OnWizardNext()
{
    StoreJolt();
    m_sheet.SetActivePage(&m_sheet.m_HomeQuery);
    return -1;
}

// --- reference point query

void CMotionModuleHomeQuery::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_QUESTION, CString(), true));
    column->addWidget(MmRadio(pDialog, IDC_YES));
    column->addWidget(MmRadio(pDialog, IDC_NO));
    column->addStretch(1);
    outer->addLayout(column, 1);
}

BOOL CMotionModuleHomeQuery::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_QUESTION, PdSheetText(12725) + PdSheetText(12726));
    SetText(*this, IDC_YES, PdSheetText(12727));
    SetText(*this, IDC_NO, PdSheetText(12728));
    return TRUE;
}

BOOL CMotionModuleHomeQuery::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const bool use = MmModule(m_sheet).GetUseReferencePoint() != 0;
    SetChecked(*this, IDC_YES, use);
    SetChecked(*this, IDC_NO, !use);
    SetHelpID(0x201A6);
    return ActivateWithTitle();
}

LRESULT CMotionModuleHomeQuery::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Jolt);
    return -1;
}

// Here the path divides. Yes goes on to the seek speeds and the search sequence; No skips both
// pages and continues with the command byte, whose Back handler looks at the same setting to find
// its way here again.
LRESULT CMotionModuleHomeQuery::OnWizardNext()
{
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    if (IsChecked(*this, IDC_YES))
    {
        c.SetUseReferencePoint(1);
        m_sheet.SetActivePage(&m_sheet.m_HomeSpeed);
    }
    else
    {
        c.SetUseReferencePoint(0);
        // Without a reference point the search sequence is put back to 0, so that a sequence
        // chosen earlier does not stay in the configuration.
        c.m_nRpSearchSequence = 0;
        m_sheet.SetActivePage(&m_sheet.m_CodeGen);
    }
    return -1;
}

// --- reference point seek speeds

void CMotionHomeSpeedConfig::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    QGroupBox* speeds = motionwiz::Group(pDialog, IDC_SPEED_GROUP);
    auto* grid = new QGridLayout(speeds);
    // Makes the spin handler for one of the two speeds. The id is captured by value, since the
    // handler runs long after this call has returned.
    auto step = [this](int nID)
    {
        return [this, nID](int d)
        {
            EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
            const bool engr = c.UseEngineeringUnits() != 0;
            MmValue fast{engr};
            MmValue slow{engr};
            // Both speeds are read although one is stepped, because each limits the other: minimum
            // <= slow <= fast <= maximum.
            fast.Read(*this, IDC_FAST);
            slow.Read(*this, IDC_SLOW);
            // A reference, so stepping and clamping act on the chosen speed itself while the other
            // keeps the value from its field as a bound.
            MmValue& v = nID == IDC_FAST ? fast : slow;
            v.Step(d);
            if (nID == IDC_FAST)
            {
                const double top = engr ? c.GetMaxSpeedEngr() : static_cast<double>(c.GetMaxSpeedPulses());
                if (v.Get() > top)
                    v.Set(top);
                // The fast speed may not drop below the slow one. With slow at 100, stepping fast
                // down from 100 leaves it at 100; the slow speed has to be lowered first.
                if (v.Get() < slow.Get())
                    v.Set(slow.Get());
            }
            else
            {
                // The slow speed is first held down to the fast one and then raised to the
                // minimum, so the minimum prevails when the fast field holds less than that.
                if (v.Get() > fast.Get())
                    v.Set(fast.Get());
                const double bottom = c.GetMinSpeed(0, 0.0, 0.0);
                if (v.Get() < bottom)
                    v.Set(bottom);
            }
            SetText(*this, nID, v.Text());
        };
    };
    MmNumberRow(grid, speeds, 0, IDC_FAST_TEXT, IDC_FAST, IDC_FAST_SPIN, IDC_FAST_UNITS, step(IDC_FAST));
    MmNumberRow(grid, speeds, 2, IDC_SLOW_TEXT, IDC_SLOW, IDC_SLOW_SPIN, IDC_SLOW_UNITS, step(IDC_SLOW));
    grid->setColumnStretch(3, 1);
    column->addWidget(speeds);
    QGroupBox* directions = motionwiz::Group(pDialog, IDC_DIRECTION_GROUP);
    auto* rows = new QGridLayout(directions);
    rows->addWidget(Label(directions, IDC_SEEK_TEXT, CString(), true), 0, 0);
    rows->addWidget(Combo(directions, IDC_SEEK), 0, 1);
    rows->addWidget(Label(directions, IDC_APPROACH_TEXT, CString(), true), 1, 0);
    rows->addWidget(Combo(directions, IDC_APPROACH), 1, 1);
    rows->setColumnStretch(0, 1);
    column->addWidget(directions);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button(pDialog, IDC_OFFSET));
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnClicked(GetDlgItemWidget(IDC_OFFSET), [this] { OnOffset(); });
}

void CMotionHomeSpeedConfig::OnOffset()
{
    // The dialog edits copies of the offset and backlash, which come back through CopyTo after OK.
    // A cancelled dialog leaves the configuration as it was.
    CMotionModuleHomeOffset offset(MmModule(m_sheet));
    if (offset.DoModal() == IDOK)
        offset.CopyTo(MmModule(m_sheet));
}

BOOL CMotionHomeSpeedConfig::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    motionwiz::SetGroupTitle(*this, IDC_SPEED_GROUP, PdSheetText(12575));
    SetText(*this, IDC_FAST_TEXT, PdSheetText(12576));
    SetText(*this, IDC_SLOW_TEXT, PdSheetText(12577));
    motionwiz::SetGroupTitle(*this, IDC_DIRECTION_GROUP, PdSheetText(12578));
    SetText(*this, IDC_SEEK_TEXT, PdSheetText(12579));
    SetText(*this, IDC_APPROACH_TEXT, PdSheetText(12580));
    SetText(*this, IDC_OFFSET, PdSheetText(14967));
    // Both lists get the same two directions. Their row is the stored flag, 0 or 1, and
    // StoreHomeDirections reads it back the same way.
    for (int id : {IDC_SEEK, IDC_APPROACH})
    {
        QComboBox* list = MmCombo(*this, id);
        list->addItem(ZelQString(PdSheetText(12603)));
        list->addItem(ZelQString(PdSheetText(12604)));
    }
    SetSel(*this, IDC_SEEK, c.m_bRpSearchDirection ? 1 : 0);
    SetSel(*this, IDC_APPROACH, c.m_bRpApproachDirection ? 1 : 0);
    return TRUE;
}

BOOL CMotionHomeSpeedConfig::OnSetActive()
{
    const EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    SetText(*this, IDC_FAST_UNITS, MmSpeedUnits(m_sheet));
    SetText(*this, IDC_SLOW_UNITS, MmSpeedUnits(m_sheet));
    const bool engr = c.UseEngineeringUnits() != 0;
    MmValue fast{engr};
    MmValue slow{engr};
    if (engr)
    {
        fast.f = c.m_fRpFastSpeedEngr;
        slow.f = c.m_fRpSlowSpeedEngr;
    }
    else
    {
        fast.p = static_cast<unsigned long>(c.m_lRpFastSpeedPulses);
        slow.p = static_cast<unsigned long>(c.m_lRpSlowSpeedPulses);
    }
    SetText(*this, IDC_FAST, fast.Text());
    SetText(*this, IDC_SLOW, slow.Text());
    SetHelpID(0x201A7);
    return ActivateWithTitle();
}

namespace
{

// The reference point's search speeds as the page shows them, in the module's units.
void StoreHomeSpeeds(EX_EMQ6WizardConfiguration& c, bool engr, const MmValue& fast, const MmValue& slow)
{
    // Writes the pair that belongs to the unit system in use and leaves the other pair as it is.
    // OnSetActive reads the same pair.
    if (engr)
    {
        c.m_fRpFastSpeedEngr = fast.f;
        c.m_fRpSlowSpeedEngr = slow.f;
    }
    else
    {
        c.m_lRpFastSpeedPulses = static_cast<LONG>(fast.p);
        c.m_lRpSlowSpeedPulses = static_cast<LONG>(slow.p);
    }
}

// The approach and search directions from their lists' selections (1: the second entry).
void StoreHomeDirections(EX_EMQ6WizardConfiguration& c, int approach, int seek)
{
    // Anything but the second entry counts as 0, so a list without a selection stores the first
    // direction.
    c.m_bRpApproachDirection = approach == 1 ? 1 : 0;
    c.m_bRpSearchDirection = seek == 1 ? 1 : 0;
}

} // namespace

LRESULT CMotionHomeSpeedConfig::OnWizardBack()
{
    // What lies within the bounds is kept for the user's return; Next tells about the rest.
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    const bool engr = c.UseEngineeringUnits() != 0;
    MmValue fast{engr};
    MmValue slow{engr};
    fast.Read(*this, IDC_FAST);
    slow.Read(*this, IDC_SLOW);
    const double top = engr ? c.GetMaxSpeedEngr() : static_cast<double>(c.GetMaxSpeedPulses());
    const double bottom = c.GetMinSpeed(0, 0.0, 0.0);
    // The two speeds are kept together or not at all, since one of them is only valid in relation
    // to the other. The directions below have no such condition and are stored either way.
    if (fast.Get() <= top && bottom <= fast.Get() && slow.Get() <= fast.Get() && bottom <= slow.Get())
    {
        StoreHomeSpeeds(c, engr, fast, slow);
    }
    StoreHomeDirections(c, GetSel(*this, IDC_APPROACH), GetSel(*this, IDC_SEEK));
    m_sheet.SetActivePage(&m_sheet.m_HomeQuery);
    return -1;
}

LRESULT CMotionHomeSpeedConfig::OnWizardNext()
{
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    const bool engr = c.UseEngineeringUnits() != 0;
    MmValue fast{engr};
    MmValue slow{engr};
    fast.Read(*this, IDC_FAST);
    slow.Read(*this, IDC_SLOW);
    const double top = engr ? c.GetMaxSpeedEngr() : static_cast<double>(c.GetMaxSpeedPulses());
    const double bottom = c.GetMinSpeed(0, 0.0, 0.0);
    // The fast speed is judged first, so that the slow one is then compared with a value already
    // found valid. Each failure has its own message and puts the focus on the field at fault.
    if (fast.Get() > top || bottom > fast.Get())
    {
        ShowMessage(IDS_MM_SPEED_BOUNDS);
        FocusAndSelect(IDC_FAST);
        return -1;
    }
    if (slow.Get() > fast.Get() || bottom > slow.Get())
    {
        ShowMessage(IDS_MM_SLOW_BOUNDS);
        FocusAndSelect(IDC_SLOW);
        return -1;
    }
    // Reached when both speeds have passed. Up to this point nothing of the page has been stored,
    // so a refused Next leaves the configuration unchanged.
    StoreHomeSpeeds(c, engr, fast, slow);
    StoreHomeDirections(c, GetSel(*this, IDC_APPROACH), GetSel(*this, IDC_SEEK));
    m_sheet.SetActivePage(&m_sheet.m_Home);
    return -1;
}

// --- reference point offset and backlash

CMotionModuleHomeOffset::CMotionModuleHomeOffset(const EX_EMQ6WizardConfiguration& config, CWnd* pParent)
    : CDialog(0, pParent), m_bUseEngr(config.UseEngineeringUnits()), m_fOffsetEngr(config.m_fRpOffsetEngr),
      m_nOffsetPulses(config.m_nRpOffsetPulses), m_fBacklashEngr(config.m_fBacklashEngr),
      m_nBacklashPulses(config.m_nBacklashPulses),
      m_strUnits(config.UseEngineeringUnits() ? CString(config.GetEngineeringUnitsString())
                                              : PdSheetText(IDS_MM_PULSES))
{
}

void CMotionModuleHomeOffset::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(ZelQString(PdSheetText(12661)));
    auto* outer = new QVBoxLayout(pDialog);
    QGroupBox* offset = motionwiz::Group(pDialog, IDC_OFFSET_GROUP);
    auto* grid = new QGridLayout(offset);
    grid->addWidget(Label(offset, IDC_OFFSET_TEXT, CString(), true), 0, 0, 1, 4);
    grid->addWidget(Label(offset, IDC_OFFSET_DESCRIPTION, CString(), true), 1, 0, 1, 4);
    auto step = [this](int nID)
    {
        return [this, nID](int d)
        {
            // Both fields are taken over before the step because ShowFields rewrites both.
            // Otherwise a backlash typed but not yet stored would vanish when the offset is
            // stepped.
            ReadFields();
            const bool up = d < 0;
            if (nID == IDC_OFFSET)
            {
                if (m_bUseEngr)
                {
                    m_fOffsetEngr += up ? 0.01F : -0.01F;
                    // Subtracting 0.01 repeatedly in floating point rarely ends at an exact zero.
                    // Setting everything below 0.005 to 0 removes that remainder and also keeps an
                    // offset in units from turning negative.
                    if (m_fOffsetEngr < 0.005F)
                        m_fOffsetEngr = 0.0F;
                }
                else
                {
                    m_nOffsetPulses += up ? 1 : -1;
                }
            }
            else if (m_bUseEngr)
            {
                m_fBacklashEngr += up ? 0.01F : -0.01F;
            }
            else
            {
                m_nBacklashPulses += up ? 1 : -1;
            }
            ShowFields();
        };
    };
    MmNumberRow(grid, offset, 2, IDC_OFFSET_CAPTION, IDC_OFFSET, IDC_OFFSET_SPIN, IDC_OFFSET_UNITS, step(IDC_OFFSET));
    grid->setColumnStretch(3, 1);
    outer->addWidget(offset);
    QGroupBox* backlash = motionwiz::Group(pDialog, IDC_BACKLASH_GROUP);
    auto* rows = new QGridLayout(backlash);
    MmNumberRow(rows, backlash, 0, IDC_BACKLASH_TEXT, IDC_BACKLASH, IDC_BACKLASH_SPIN, IDC_BACKLASH_UNITS,
                step(IDC_BACKLASH));
    rows->setColumnStretch(3, 1);
    outer->addWidget(backlash);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button(pDialog, IDOK, PdSheetText(4730)));
    buttons->addWidget(Button(pDialog, IDCANCEL, PdSheetText(4731)));
    outer->addLayout(buttons);
    OnClicked(GetDlgItemWidget(IDOK), [this] { OnOK(); });
    OnClicked(GetDlgItemWidget(IDCANCEL), [this] { OnCancel(); });
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_OFFSET)), [this] { OnOffsetFocusLost(); });
    // Reading and showing again brings typed text into the fixed format, so "1.5" becomes "1.500";
    // unreadable text is replaced by the last good value.
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_BACKLASH)),
                [this]
                {
                    ReadFields();
                    ShowFields();
                });
}

BOOL CMotionModuleHomeOffset::OnInitDialog()
{
    CDialog::OnInitDialog();
    motionwiz::SetGroupTitle(*this, IDC_OFFSET_GROUP, PdSheetText(12625));
    SetText(*this, IDC_OFFSET_TEXT, PdSheetText(12626));
    SetText(*this, IDC_OFFSET_DESCRIPTION, PdSheetText(12627) + PdSheetText(12686) + PdSheetText(14577));
    SetText(*this, IDC_OFFSET_CAPTION, PdSheetText(12628));
    motionwiz::SetGroupTitle(*this, IDC_BACKLASH_GROUP, PdSheetText(14254));
    SetText(*this, IDC_BACKLASH_TEXT, PdSheetText(14255));
    SetText(*this, IDC_OFFSET_UNITS, m_strUnits);
    SetText(*this, IDC_BACKLASH_UNITS, m_strUnits);
    ShowFields();
    return TRUE;
}

// Takes over whatever can be read; a field that cannot be read keeps its member's value. Pulses
// are read as a double and lose their fraction, so "12.7" counts as 12. Only the members of the
// unit system in use change.
void CMotionModuleHomeOffset::ReadFields()
{
    double v = 0.0;
    if (MmReadDouble(*this, IDC_OFFSET, v))
    {
        if (m_bUseEngr)
            m_fOffsetEngr = static_cast<float>(v);
        else
            m_nOffsetPulses = static_cast<int>(v);
    }
    if (MmReadDouble(*this, IDC_BACKLASH, v))
    {
        if (m_bUseEngr)
            m_fBacklashEngr = static_cast<float>(v);
        else
            m_nBacklashPulses = static_cast<int>(v);
    }
}

// Units are shown with three decimals, one more than the step of 0.01, so that a typed value near
// the 0.005 threshold can be seen. Both fields are rewritten from the members, so ReadFields has
// to run first if typed text is to be kept.
void CMotionModuleHomeOffset::ShowFields()
{
    CString text;
    if (m_bUseEngr)
        text.Format("%0.3f", static_cast<double>(m_fOffsetEngr));
    else
        text.Format("%d", m_nOffsetPulses);
    SetText(*this, IDC_OFFSET, text);
    if (m_bUseEngr)
        text.Format("%0.3f", static_cast<double>(m_fBacklashEngr));
    else
        text.Format("%d", m_nBacklashPulses);
    SetText(*this, IDC_BACKLASH, text);
}

void CMotionModuleHomeOffset::OnOffsetFocusLost()
{
    ReadFields();
    // In units an offset below 0.005 is none; in pulses a negative offset is kept.
    if (m_bUseEngr && m_fOffsetEngr < 0.005F)
        m_fOffsetEngr = 0.0F;
    ShowFields();
}

// The fields are read and the offset adjusted once more, so the result does not depend on a
// focus-lost handler having run. This has to happen before the base class ends the dialog; CopyTo
// afterwards uses the members and needs no controls.
void CMotionModuleHomeOffset::OnOK()
{
    ReadFields();
    if (m_bUseEngr && m_fOffsetEngr < 0.005F)
        m_fOffsetEngr = 0.0F;
    CDialog::OnOK();
}

// Copies the values of both unit systems. The pair that was not in use goes back as the
// constructor took it.
void CMotionModuleHomeOffset::CopyTo(EX_EMQ6WizardConfiguration& config) const
{
    config.m_fRpOffsetEngr = m_fOffsetEngr;
    config.m_nRpOffsetPulses = m_nOffsetPulses;
    config.m_fBacklashEngr = m_fBacklashEngr;
    config.m_nBacklashPulses = m_nBacklashPulses;
}

// --- reference point search sequence

UINT CMotionModuleHome::PictureOf(int nSequence, bool bSameDirection)
{
    // Picture numbers by search sequence, one table for equal and one for differing seek and
    // approach directions. Sequence 2 shows picture 410 when they agree and 413 when they differ.
    // Sequence 0 has the same picture in both tables, and a number outside 0 to 4 is treated as 0.
    static constexpr UINT same[] = {400, 468, 410, 399, 401};
    static constexpr UINT differ[] = {400, 469, 413, 411, 412};
    if (nSequence < 0 || nSequence > 4)
        nSequence = 0;
    return bSameDirection ? same[nSequence] : differ[nSequence];
}

void CMotionModuleHome::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_EXPLANATION, CString(), true), 0, 0, 1, 4);
    QComboBox* sequence = Combo(group, IDC_SEQUENCE);
    sequence->setFixedWidth(60);
    grid->addWidget(sequence, 1, 0);
    grid->addWidget(Label(group, IDC_DESCRIPTION, CString(), true), 1, 1, 1, 3);
    grid->addWidget(Label(group, IDC_COUNT_QUESTION, CString(), true), 2, 0, 1, 4);
    QLineEdit* count = Edit(group, IDC_COUNT, 8);
    count->setFixedWidth(90);
    grid->addWidget(count, 3, 0);
    grid->addWidget(Spin(group, IDC_COUNT_SPIN,
                         [this](int d)
                         {
                             // The count is held between 1 and 1000000, the limits that
                             // OnWizardNext applies as well; an unreadable field starts from 0 and
                             // ends at 1 or above.
                             long long v = 0;
                             MmReadLong(*this, IDC_COUNT, v);
                             v -= d;
                             v = v < 1 ? 1 : v > 1000000 ? 1000000 : v;
                             SetText(*this, IDC_COUNT, CString(std::to_string(v).c_str()));
                         }),
                    3, 1);
    grid->addWidget(Label(group, IDC_COUNT_UNITS), 3, 2);
    grid->addWidget(Label(group, IDC_PICTURE), 4, 0, 1, 4, Qt::AlignCenter);
    grid->setColumnStretch(3, 1);
    column->addWidget(group);
    column->addStretch(1);
    outer->addLayout(column, 1);
    OnSelChange(sequence, [this] { OnSequenceChanged(); });
}

BOOL CMotionModuleHome::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12605));
    SetText(*this, IDC_EXPLANATION, PdSheetText(12606));
    SetText(*this, IDC_COUNT_UNITS, PdSheetText(12608));
    QComboBox* sequence = MmCombo(*this, IDC_SEQUENCE);
    // The row number equals the sequence number, so the selection is stored and restored without
    // conversion.
    for (const char* n : {"0", "1", "2", "3", "4"})
        sequence->addItem(QString::fromLatin1(n));
    SetSel(*this, IDC_SEQUENCE, MmModule(m_sheet).GetRpSearchSequence());
    OnSequenceChanged();
    return TRUE;
}

// Derives everything that depends on the sequence: the description, the count fields and the
// picture. It runs at initialisation, on each choice in the list and at each activation, so it has
// to work from the current state alone.
void CMotionModuleHome::OnSequenceChanged()
{
    const EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    int sequence = GetSel(*this, IDC_SEQUENCE);
    if (sequence < 0 || sequence > 4)
        sequence = 0;
    // Indexed by the sequence, which is why it is limited to 0 to 4 just above. The text numbers
    // do not follow the sequence: sequence 1 uses 12668 and sequence 2 uses 12612.
    static constexpr UINT descriptions[] = {12609, 12668, 12612, 12610, 12611};
    SetText(*this, IDC_DESCRIPTION, PdSheetText(descriptions[sequence]));
    // Sequences 3 and 4 alone work with a count. The visibility set from this also tells
    // OnWizardNext whether to store the count.
    const bool counted = sequence == 3 || sequence == 4;
    if (counted)
        SetText(*this, IDC_COUNT_QUESTION, PdSheetText(sequence == 3 ? 12614 : 12613));
    for (int id : {IDC_COUNT_QUESTION, IDC_COUNT, IDC_COUNT_SPIN, IDC_COUNT_UNITS})
        Show(*this, id, counted);
    m_nPicture = PictureOf(sequence, c.m_bRpSearchDirection == c.m_bRpApproachDirection);
    if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE)))
    {
        CBitmap bitmap;
        // A picture that cannot be loaded empties the label, so the one for the previous sequence
        // does not remain in view.
        if (bitmap.LoadBitmap(m_nPicture))
            picture->setPixmap(bitmap.GetPixmap());
        else
            picture->clear();
        picture->setProperty("bitmapId", static_cast<int>(m_nPicture));
    }
    SetText(*this, IDC_COUNT, CString(std::to_string(c.m_nRpzCount).c_str()));
}

BOOL CMotionModuleHome::OnSetActive()
{
    // The directions may have been changed on the seek speed page since the last visit, and the
    // picture depends on whether they agree, so the page is derived anew before it is shown.
    OnSequenceChanged();
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    SetHelpID(0x201A8);
    return ActivateWithTitle();
}

LRESULT CMotionModuleHome::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_HomeSpeed);
    return -1;
}

LRESULT CMotionModuleHome::OnWizardNext()
{
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    const int sequence = GetSel(*this, IDC_SEQUENCE);
    c.m_nRpSearchSequence = sequence < 0 ? 0 : sequence;
    // The count is stored only while its field is shown, that is for sequences 3 and 4. For the
    // others the configuration keeps the count it had. A count that is unreadable, zero or
    // negative becomes 1, and one above 1000000 is cut.
    if (IsShown(*this, IDC_COUNT))
    {
        long long count = 0;
        MmReadLong(*this, IDC_COUNT, count);
        if (count <= 0)
        {
            count = 1;
            SetText(*this, IDC_COUNT, CString("1"));
        }
        c.m_nRpzCount = static_cast<int>(count > 1000000 ? 1000000 : count);
    }
    m_sheet.SetActivePage(&m_sheet.m_CodeGen);
    return -1;
}

// --- command byte

void CMotionModuleCodeGen::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kModuleBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_EXPLANATION, CString(), true));
    column->addWidget(Label(pDialog, IDC_CAPTION));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_PREFIX));
    QLineEdit* edit = Edit(pDialog, IDC_BYTE, 4);
    edit->setFixedWidth(60);
    // Accepts digits alone, so a minus sign cannot be typed; an empty field is still possible and
    // is dealt with in OnWizardNext.
    DigitsOnly(edit);
    row->addWidget(edit);
    row->addWidget(Spin(pDialog, IDC_BYTE_SPIN,
                        [this](int d)
                        {
                            long long v = 0;
                            MmReadLong(*this, IDC_BYTE, v);
                            v -= d;
                            // The highest byte is one below the size of the output memory: 16
                            // bytes allow 0 to 15. When the size is not known the range shrinks to
                            // 0 alone.
                            const long long last = m_nQMemBytes > 0 ? m_nQMemBytes - 1 : 0;
                            v = v < 0 ? 0 : v > last ? last : v;
                            SetText(*this, IDC_BYTE, CString(std::to_string(v).c_str()));
                        }));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    column->addWidget(Label(pDialog, IDC_HINT, CString(), true));
    outer->addLayout(column, 1);
    OnFocusLost(edit,
                [this]
                {
                    long long v = 0;
                    // Cuts a typed number to the last output byte. With an unknown size there is
                    // no limit to cut to, and the text stays as it is.
                    if (MmReadLong(*this, IDC_BYTE, v) && m_nQMemBytes > 0 && v > m_nQMemBytes - 1)
                        SetText(*this, IDC_BYTE, CString(std::to_string(m_nQMemBytes - 1).c_str()));
                });
}

BOOL CMotionModuleCodeGen::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    int bytes = 0;
    if (const long status = DEV_GetQMemBytes(bytes); status != 0)
    {
        PdSheetReportError(IDS_MM_QMEM_CAPTION, static_cast<LONG>(status));
        // With a size of 0 the range test in OnWizardNext turns down each byte it is given. What
        // still passes is the unchanged byte of an existing configuration, which is not tested.
        // The page itself still opens.
        m_nQMemBytes = 0;
        return TRUE;
    }
    m_nQMemBytes = bytes;
    SetText(*this, IDC_HINT, PdSheetText(12632));
    SetText(*this, IDC_EXPLANATION, PdSheetText(14256) + PdSheetText(14590));
    SetText(*this, IDC_CAPTION, PdSheetText(12639));
    // 1033, the Windows id of US English, serves when the common settings are not available. The
    // id for German, 1031, selects the prefix AB for an output byte; the others get QB.
    DWORD lang = 1033;
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        lang = static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue());
    SetText(*this, IDC_PREFIX, CString(lang == 1031 ? "AB" : "QB"));
    SetText(*this, IDC_BYTE, CString(std::to_string(MmModule(m_sheet).GetCommandByte()).c_str()));
    return TRUE;
}

BOOL CMotionModuleCodeGen::OnSetActive()
{
    // The flag is set by the position page or the existing configuration page when a command byte
    // was found for the module. The field and its spin are then shown but cannot be changed.
    const bool locked = m_sheet.CommandByteKnown() != 0;
    Enable(*this, IDC_BYTE, !locked);
    Enable(*this, IDC_BYTE_SPIN, !locked);
    // A byte read from the module stands; else the one the user left by Back, if any.
    SetText(*this, IDC_BYTE,
            m_bTypedByteKept && !locked ? m_strTypedByte
                                        : CString(std::to_string(MmModule(m_sheet).GetCommandByte()).c_str()));
    SetHelpID(0x20198);
    return ActivateWithTitle();
}

LRESULT CMotionModuleCodeGen::OnWizardBack()
{
    // Keeps the raw text and not a number, so that an entry which Next would refuse also reappears
    // as the user left it. The configuration is not changed on the way back.
    m_strTypedByte = GetText(*this, IDC_BYTE);
    m_bTypedByteKept = true;
    // Mirrors the branch in the reference point query: with a reference point the search sequence
    // page came before this one, without it the query itself did.
    m_sheet.SetActivePage(MmModule(m_sheet).GetUseReferencePoint() ? static_cast<CPropertyPage*>(&m_sheet.m_Home)
                                                                   : static_cast<CPropertyPage*>(&m_sheet.m_HomeQuery));
    return -1;
}

LRESULT CMotionModuleCodeGen::OnWizardNext()
{
    EX_EMQ6WizardConfiguration& c = MmModule(m_sheet);
    long long typed = 0;
    // Empty or unreadable text is made -1, so that the range test below turns it down and it is
    // not mistaken for byte 0.
    if (!MmReadLong(*this, IDC_BYTE, typed))
        typed = -1;
    // An existing configuration that keeps its byte skips the range and the overlap test, since
    // that byte is already its own. A new configuration is tested in any case.
    const bool unchanged = c.IsExistingConfig() && typed == c.GetCommandByte();
    if (!unchanged)
    {
        if (typed < 0 || typed > m_nQMemBytes - 1)
        {
            ShowMessage(IDS_MM_BYTE_BEYOND);
            FocusAndSelect(IDC_BYTE);
            return -1;
        }
        // Asked only for a byte within the output memory. The byte goes into the configuration
        // after both tests, so a refusal leaves the old one in place.
        if (const long status = WIZ_CheckForIMWizardCommandByteOverlap(static_cast<int>(typed)); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            FocusAndSelect(IDC_BYTE);
            return -1;
        }
        c.SetCommandByte(static_cast<int>(typed));
    }
    // The byte is now in the configuration, so the text kept by an earlier Back is dropped and the
    // next activation shows the stored value.
    m_bTypedByteKept = false;
    // An existing configuration is identified by the position it is to move to, as in
    // OnMotionProfiles, and a new one by the position chosen for it.
    const int number = c.IsExistingConfig() ? c.GetMoveToPosition() : c.GetModulePosition();
    // The profiles are defined before the allocation page is opened, and with the command byte
    // already stored.
    m_sheet.DefineProfiles(number, c.GetUseReferencePoint());
    m_sheet.SetActivePage(&m_sheet.m_Allocate);
    return -1;
}
