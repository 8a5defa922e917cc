// The motion wizard's speed and ramp pages: the motor's start/stop and maximum speeds with the
// lowest profile speed they allow, and the acceleration and deceleration times, after which
// the profiles of a pulse output are defined.
#include <Wizards/MotionWizard.h>

#include <Wizards/PdWizardControls.h>

#include "MotionWizardCommon.h"

#include <Sheets/PdSheetServices.h>

#include <registry/Registry.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <string>

using namespace pdwiz;

namespace
{

// Help topics for the pulse outputs; both pages pass a different number to SetHelpID when a module
// is being configured.
constexpr DWORD kMwSpeedHelp = 0x4142;
constexpr DWORD kMwAccelHelp = 0x4143;
constexpr UINT IDS_MW_MAX_BELOW_START = 14139;
constexpr UINT IDS_MW_BAD_ACCEL = 15985;
constexpr UINT IDS_MW_BAD_DECEL = 15986;
// Inclusive bounds of both ramp times in milliseconds. Clamp applies them to typed text and the
// spin handler applies them again after its step.
constexpr int kMwMinTime = 20;
constexpr int kMwMaxTime = 32000;
constexpr const char* kMwDebugKey = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Debug";

// The diagnostic switch of the pulse outputs' ramp constants; 0 without it.
int PtoDebugDisplay()
{
    // The key is opened for reading and never created. A value that is absent, 0 or larger than
    // the four bytes offered counts as off.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMwDebugKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExA(key, "EnablePTODebugDisplay", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    // Closed before the result is judged, so the handle is released whether or not the value could
    // be read.
    RegCloseKey(key);
    return result == ERROR_SUCCESS && value != 0 ? 1 : 0;
}

// A row of a number question: the text, the edit, its spin and its unit.
void MwNumberRow(QGridLayout* grid, QWidget* parent, int row, int nText, int nEdit, int nSpin, int nUnits,
                 std::function<void(int)> onSpin)
{
    // A question takes two grid rows, the text in row and the controls in row + 1, so callers
    // advance by 2. The text spans four columns, one more than the controls fill; callers stretch
    // column 3, which keeps edit, spin and unit together on the left.
    grid->addWidget(Label(parent, nText, CString(), true), row, 0, 1, 4);
    QLineEdit* edit = Edit(parent, nEdit, 12);
    edit->setFixedWidth(110);
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(Spin(parent, nSpin, std::move(onSpin)), row + 1, 1);
    grid->addWidget(Label(parent, nUnits), row + 1, 2);
}

// Parses a decimal number in engineering units and a whole number in pulses, so "12.5" is accepted
// in the first case and refused in the second. On failure value has been set to 0, so callers must
// test the result before they use it.
bool MwReadNumber(const CWnd& wnd, int nID, bool engr, double& value)
{
    CString text = GetText(wnd, nID);
    text.Trim();
    bool ok = false;
    value = engr ? ZelQString(text).toDouble(&ok) : static_cast<double>(ZelQString(text).toLongLong(&ok));
    return ok;
}

} // namespace

// --- motor speeds

void CMotionMotorSpeedConfig::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    // Control 3777 is the label that ShowKindPicture looks up, so the picture made here is just
    // the initial one and is set again on activation.
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kPulseBitmap), 0, Qt::AlignTop);
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    MwNumberRow(grid, group, 0, IDC_MAX_TEXT, IDC_MAX, IDC_MAX_SPIN, IDC_MAX_UNITS,
                [this](int d) { Step(IDC_MAX, d); });
    MwNumberRow(grid, group, 2, IDC_START_TEXT, IDC_START, IDC_START_SPIN, IDC_START_UNITS,
                [this](int d) { Step(IDC_START, d); });
    grid->addWidget(Label(group, IDC_MIN_TEXT, CString(), true), 4, 0, 1, 4);
    QLineEdit* minimum = Edit(group, IDC_MIN, 16);
    // The minimum follows from the other two speeds: ShowFields writes it and ReadFields does not
    // read it.
    minimum->setReadOnly(true);
    minimum->setFixedWidth(110);
    grid->addWidget(minimum, 5, 0);
    grid->addWidget(Label(group, IDC_MIN_UNITS), 5, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
    outer->addWidget(group, 1);
    // Leaving a field reads both fields but corrects just the one that was left, against the
    // other's current value. ShowFields then also brings the displayed minimum up to date.
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_START)),
                [this]
                {
                    ReadFields();
                    ClampStart();
                    ShowFields();
                });
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_MAX)),
                [this]
                {
                    ReadFields();
                    ClampMax();
                    ShowFields();
                });
}

// Selects which pair of members is in use: the floats in engineering units or the unsigned longs
// in pulses. Reading, stepping and clamping leave the other pair untouched.
bool CMotionMotorSpeedConfig::Engr() const
{
    return m_sheet.GetPositionControl().UseEngineeringUnits() != 0;
}

// Copies both pairs of speeds from the configuration. From then on the members hold the user's
// entries, and OnSetActive shows them without reading the stored speeds again.
BOOL CMotionMotorSpeedConfig::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12621));
    SetText(*this, IDC_START_TEXT, PdSheetText(12622));
    SetText(*this, IDC_MAX_TEXT, PdSheetText(12623));
    SetText(*this, IDC_MIN_TEXT, PdSheetText(12662));
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    m_fStartEngr = static_cast<float>(c.GetStartSpeedEngr());
    m_fMaxEngr = static_cast<float>(c.GetMaxSpeedEngr());
    m_ulStart = c.GetStartSpeedPulses();
    m_ulMax = c.GetMaxSpeedPulses();
    return TRUE;
}

// The minimum is computed from the members, so it reflects entries that are not stored yet. In
// pulses its fraction is dropped: 23.9 is shown as 23.
void CMotionMotorSpeedConfig::ShowFields()
{
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    CString text;
    if (Engr())
    {
        text.Format("%0.2f", static_cast<double>(m_fStartEngr));
        SetText(*this, IDC_START, text);
        text.Format("%0.2f", static_cast<double>(m_fMaxEngr));
        SetText(*this, IDC_MAX, text);
        text.Format("%0.3f", c.GetMinSpeed(1, m_fMaxEngr, m_fStartEngr));
    }
    else
    {
        text.Format("%lu", m_ulStart);
        SetText(*this, IDC_START, text);
        text.Format("%lu", m_ulMax);
        SetText(*this, IDC_MAX, text);
        text.Format("%d",
                    static_cast<int>(c.GetMinSpeed(1, static_cast<double>(m_ulMax), static_cast<double>(m_ulStart))));
    }
    SetText(*this, IDC_MIN, text);
}

// Takes over what is typed without judging its range. An empty or unreadable field leaves its
// member as it was, so the next ShowFields brings the last good number back.
void CMotionMotorSpeedConfig::ReadFields()
{
    double value = 0.0;
    const bool engr = Engr();
    if (MwReadNumber(*this, IDC_START, engr, value))
    {
        // Pulses are limited before the cast, because converting a double outside the target's
        // range to an integer is undefined in C++. "-5" becomes 0 and "5000000000" becomes
        // 4294967295.
        if (engr)
            m_fStartEngr = static_cast<float>(value);
        else
            m_ulStart = value < 0.0 ? 0UL : value > 4294967295.0 ? 4294967295UL : static_cast<unsigned long>(value);
    }
    if (MwReadNumber(*this, IDC_MAX, engr, value))
    {
        if (engr)
            m_fMaxEngr = static_cast<float>(value);
        else
            m_ulMax = value < 0.0 ? 0UL : value > 4294967295.0 ? 4294967295UL : static_cast<unsigned long>(value);
    }
}

// The lower bound is applied first and the highest legal speed last, so the upper limit wins if
// the two conflict. If the minimum comes out as 50 and the top is 1000, a start speed of 20
// becomes 50 and one of 5000 becomes 1000.
void CMotionMotorSpeedConfig::ClampStart()
{
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    if (Engr())
    {
        const double minimum = c.GetMinSpeed(1, m_fMaxEngr, m_fStartEngr);
        if (minimum > m_fStartEngr)
            m_fStartEngr = static_cast<float>(minimum);
        // The configuration gives its highest speed in its own units.
        const double top = c.GetMaxLegalSpeed();
        if (m_fStartEngr > top)
            m_fStartEngr = static_cast<float>(top);
    }
    else
    {
        const double minimum = c.GetMinSpeed(1, static_cast<double>(m_ulMax), static_cast<double>(m_ulStart));
        if (minimum > static_cast<double>(m_ulStart))
            m_ulStart = static_cast<unsigned long>(minimum);
        if (static_cast<double>(m_ulStart) > c.GetMaxLegalSpeed())
            m_ulStart = static_cast<unsigned long>(c.GetMaxLegalSpeed());
    }
}

// Runs in the reverse order of ClampStart: GetMinSpeed takes the maximum as an argument, so the
// maximum is brought under the top limit first. The lower bound comes last and can lift the
// maximum again.
void CMotionMotorSpeedConfig::ClampMax()
{
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    if (Engr())
    {
        // The configuration gives its highest speed in its own units.
        const double top = c.GetMaxLegalSpeed();
        if (m_fMaxEngr > top)
            m_fMaxEngr = static_cast<float>(top);
        const double minimum = c.GetMinSpeed(1, m_fMaxEngr, m_fStartEngr);
        if (minimum > m_fMaxEngr)
            m_fMaxEngr = static_cast<float>(minimum);
    }
    else
    {
        if (static_cast<double>(m_ulMax) > c.GetMaxLegalSpeed())
            m_ulMax = static_cast<unsigned long>(c.GetMaxLegalSpeed());
        const double minimum = c.GetMinSpeed(1, static_cast<double>(m_ulMax), static_cast<double>(m_ulStart));
        if (minimum > static_cast<double>(m_ulMax))
            m_ulMax = static_cast<unsigned long>(minimum);
    }
}

// Serves both spins. A negative delta counts up and its size is ignored, so a call moves the speed
// by 0.01 units or 1 pulse. The fields are read first so that a number still being typed is the
// starting point: "500" with a delta of -1 gives 501 before clamping.
void CMotionMotorSpeedConfig::Step(int nID, int nDelta)
{
    ReadFields();
    const bool up = nDelta < 0;
    if (Engr())
    {
        float& v = nID == IDC_START ? m_fStartEngr : m_fMaxEngr;
        v += up ? 0.01F : -0.01F;
    }
    else
    {
        // An unsigned 0 minus 1 would wrap round to the largest number, which the clamping would
        // turn into the top speed. A step down from 0 therefore stays at 0.
        unsigned long& v = nID == IDC_START ? m_ulStart : m_ulMax;
        // Below 0 the lower bound takes over.
        v = up ? v + 1 : (v == 0 ? 0 : v - 1);
    }
    if (nID == IDC_START)
        ClampStart();
    else
        ClampMax();
    ShowFields();
}

BOOL CMotionMotorSpeedConfig::OnSetActive()
{
    motionwiz::ShowKindPicture(*this, m_sheet.IsModuleConfiguration());
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Rebuilt on activation because other pages set m_strUnits: "mm" gives "mm/s" for all three
    // speeds.
    CString units;
    units.Format("%s/s", m_sheet.m_strUnits.GetString());
    for (int id : {IDC_START_UNITS, IDC_MAX_UNITS, IDC_MIN_UNITS})
        SetText(*this, id, units);
    ShowFields();
    SetHelpID(m_sheet.IsModuleConfiguration() ? 0x201A3 : kMwSpeedHelp);
    return ActivateWithTitle();
}

// The entries are kept in the members, neither clamped nor stored in the configuration. The
// handler picks the page itself and returns -1, so that the sheet does not also turn the page by
// its own order.
LRESULT CMotionMotorSpeedConfig::OnWizardBack()
{
    ReadFields();
    m_sheet.SetActivePage(m_sheet.IsModuleConfiguration() ? static_cast<CPropertyPage*>(&m_sheet.m_Outputs)
                                                          : static_cast<CPropertyPage*>(&m_sheet.m_PulseMode));
    return -1;
}

// The maximum is clamped first, so the start speed is measured against its final value. Both are
// then stored, and the result for the maximum decides whether the user may leave; on 0 the page
// stays open with that field selected.
LRESULT CMotionMotorSpeedConfig::OnWizardNext()
{
    ReadFields();
    ClampMax();
    ClampStart();
    ShowFields();
    EX_PositionControlBase& c = m_sheet.GetPositionControl();
    int stored = 0;
    if (Engr())
    {
        c.ValidateAndSetStartSpeedEngr(m_fStartEngr);
        stored = c.ValidateAndSetMaxSpeedEngr(m_fMaxEngr);
    }
    else
    {
        c.ValidateAndSetStartSpeedPulses(m_ulStart);
        stored = c.ValidateAndSetMaxSpeedPulses(m_ulMax);
    }
    if (!stored)
    {
        ShowMessage(IDS_MW_MAX_BELOW_START);
        FocusAndSelect(IDC_MAX);
        return -1;
    }
    if (!m_sheet.IsModuleConfiguration())
    {
        m_sheet.SetActivePage(&m_sheet.m_Accel);
        return -1;
    }
    // A new module configuration takes its first jog and reference-point speeds from these.
    EX_EMQ6WizardConfiguration& module = m_sheet.GetModuleConfiguration();
    // Done once and for a new module alone, so that returning to this page does not overwrite
    // speeds entered later. In engineering units the fast speed is two thirds of the maximum
    // without its fraction: 10.0 gives 20 / 3 = 6.
    if (m_bFirstPass && !module.IsExistingConfig())
    {
        if (Engr())
        {
            c.ValidateAndSetJogSpeedEngr(m_fStartEngr);
            module.m_fRpSlowSpeedEngr = m_fStartEngr;
            module.m_fRpFastSpeedEngr = static_cast<float>(static_cast<long long>(2.0 * m_fMaxEngr) / 3);
        }
        else
        {
            c.ValidateAndSetJogSpeedPulses(m_ulStart);
            c.ValidateAndSetJogIncrementPulses(100);
            module.m_lRpSlowSpeedPulses = static_cast<LONG>(m_ulStart);
            module.m_lRpFastSpeedPulses = static_cast<LONG>((2UL * m_ulMax) / 3UL);
        }
        m_bFirstPass = 0;
    }
    m_sheet.SetActivePage(&m_sheet.m_Jog);
    return -1;
}

// --- ramp times

void CMotionAccelConfig::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, motionwiz::kPulseBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    QGroupBox* group = motionwiz::Group(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    // Builds the handler for one spin. Clamp takes over the typed text, then the delta is
    // subtracted, so a negative one counts up: "100" with -1 gives 101, while "20" with 1 gives 19
    // and goes back to 20. The control's number is captured by value because the handler outlives
    // this call.
    auto spin = [this](int nID)
    {
        return [this, nID](int d)
        {
            int& v = nID == IDC_ACCEL ? m_nAccel : m_nDecel;
            Clamp(nID, v);
            v -= d;
            if (v < kMwMinTime)
                v = kMwMinTime;
            if (v > kMwMaxTime)
                v = kMwMaxTime;
            SetText(*this, nID, CString(std::to_string(v).c_str()));
        };
    };
    MwNumberRow(grid, group, 0, IDC_ACCEL_TEXT, IDC_ACCEL, IDC_ACCEL_SPIN, IDC_ACCEL_UNITS, spin(IDC_ACCEL));
    MwNumberRow(grid, group, 2, IDC_DECEL_TEXT, IDC_DECEL, IDC_DECEL_SPIN, IDC_DECEL_UNITS, spin(IDC_DECEL));
    grid->setColumnStretch(3, 1);
    column->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(Button(pDialog, IDC_CALCULATE, CString("&Calculate")));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    outer->addLayout(column, 1);
    for (int id : {IDC_ACCEL, IDC_DECEL})
        OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(id)),
                    [this, id] { Clamp(id, id == IDC_ACCEL ? m_nAccel : m_nDecel); });
    OnClicked(GetDlgItemWidget(IDC_CALCULATE), [this] { OnCalculate(); });
}

// The times are read from the configuration here; later activations show the members, which hold
// the user's entries.
BOOL CMotionAccelConfig::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const EX_PositionControlBase& c = m_sheet.GetPositionControl();
    m_nAccel = c.GetAccelTime();
    m_nDecel = c.GetDecelTime();
    motionwiz::SetGroupTitle(*this, IDC_GROUP, PdSheetText(12633));
    SetText(*this, IDC_ACCEL_TEXT, PdSheetText(12634));
    SetText(*this, IDC_DECEL_TEXT, PdSheetText(12635));
    SetText(*this, IDC_ACCEL_UNITS, CString("ms"));
    SetText(*this, IDC_DECEL_UNITS, CString("ms"));
    Show(*this, IDC_CALCULATE, PtoDebugDisplay() != 0 && !m_sheet.IsModuleConfiguration());
    return TRUE;
}

// The typed time within 20 to 32000 ms; a text that is no number keeps the last value.
void CMotionAccelConfig::Clamp(int nID, int& value)
{
    CString text = GetText(*this, nID);
    text.Trim();
    bool ok = false;
    // Parsed as a 64-bit number and compared before the cast to int, so "3000000000" ends as 32000
    // instead of overflowing.
    const long long typed = ZelQString(text).toLongLong(&ok);
    if (ok)
        value = typed > kMwMaxTime ? kMwMaxTime : typed < kMwMinTime ? kMwMinTime : static_cast<int>(typed);
    SetText(*this, nID, CString(std::to_string(value).c_str()));
}

BOOL CMotionAccelConfig::OnSetActive()
{
    motionwiz::ShowKindPicture(*this, m_sheet.IsModuleConfiguration());
    SetText(*this, IDC_ACCEL, CString(std::to_string(m_nAccel).c_str()));
    SetText(*this, IDC_DECEL, CString(std::to_string(m_nDecel).c_str()));
    SetHelpID(m_sheet.IsModuleConfiguration() ? 0x20187 : kMwAccelHelp);
    return ActivateWithTitle();
}

LRESULT CMotionAccelConfig::OnWizardBack()
{
    m_sheet.SetActivePage(m_sheet.IsModuleConfiguration() ? static_cast<CPropertyPage*>(&m_sheet.m_Jog)
                                                          : static_cast<CPropertyPage*>(&m_sheet.m_MotorSpeed));
    return -1;
}

// Shared by Next and Calculate. Both fields are clamped before either time is stored. The
// configuration may still refuse one; the method then warns and returns false, and an acceleration
// time accepted just before stays stored.
bool CMotionAccelConfig::StoreTimes()
{
    Clamp(IDC_ACCEL, m_nAccel);
    Clamp(IDC_DECEL, m_nDecel);
    EX_PositionControlBase& c = m_sheet.GetPositionControl();
    if (!c.ValidateAndSetAccelTime(m_nAccel))
    {
        WarningBox(PdSheetText(IDS_MW_BAD_ACCEL));
        return false;
    }
    if (!c.ValidateAndSetDecelTime(m_nDecel))
    {
        WarningBox(PdSheetText(IDS_MW_BAD_DECEL));
        return false;
    }
    return true;
}

LRESULT CMotionAccelConfig::OnWizardNext()
{
    if (!StoreTimes())
        return -1;
    if (m_sheet.IsModuleConfiguration())
    {
        m_sheet.SetActivePage(&m_sheet.m_Jolt);
        return -1;
    }
    // From here on the pulse outputs are being configured. An existing configuration knows its own
    // output; a new one takes the choice from the output page. The dialog's result is not looked
    // at, so the memory page follows after OK and Cancel alike.
    EX_PTOWizardConfiguration& c = Config();
    const int output = c.IsExistingConfig() ? static_cast<int>(c.GetPulseGenerator()) : m_sheet.m_nChosenOutput;
    m_sheet.DefineProfiles(output);
    m_sheet.SetActivePage(&m_sheet.m_Allocate);
    return -1;
}

void CMotionAccelConfig::OnCalculate()
{
    // The times must be stored first, because both debug texts come from the configuration and not
    // from the fields.
    if (!StoreTimes())
        return;
    EX_PTOWizardConfiguration& c = Config();
    AfxMessageBox(c.GetAccelDebugString() + "\n" + c.GetDecelDebugString(), MB_OK | MB_ICONINFORMATION,
                  PdSheetText(12674));
}
