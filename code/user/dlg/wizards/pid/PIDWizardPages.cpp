// The PID wizard's input and output, alarm, loop table and program-unit pages.
#include <Wizards/PIDWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace pdwiz;

namespace
{

constexpr UINT kTextNotANumber = 1804;
constexpr UINT kTextNameEmpty = 1801;
constexpr UINT kTextTableGrew = 15590;
constexpr UINT kTextPidTitle = 10028;
constexpr DWORD kAllocateHelpId = 131408;
constexpr DWORD kCompletionHelpId = 131410;
constexpr int kMaxRoutineName = 23;

// Takes a long to match the %ld format; a different parameter type would need a different format.
CString Whole(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

// The format must consume exactly one double, as "%.1f" and "%.2f" do. Float arguments are widened
// on the call.
CString Fixed(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Clearing first keeps a second call from doubling the entries. The order of the ids matters,
// because the pages use the item index as the configuration value.
void AddItems(QComboBox* combo, std::initializer_list<UINT> ids)
{
    combo->clear();
    for (UINT id : ids)
        combo->addItem(ZelQString(PdSheetText(id)));
}

} // namespace

// --- input and output page

void CWizardPIDSelectInputOutput::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* input = new QGroupBox(pDialog);
    ZelSetCtrlId(input, 2122);
    auto* in = new QGridLayout(input);
    in->addWidget(Label(input, 2123), 0, 0);
    QComboBox* inScaling = Combo(input, IDC_IN_SCALING);
    in->addWidget(inScaling, 0, 1);
    QCheckBox* in20 = CheckBox(input, IDC_IN_20);
    in->addWidget(in20, 0, 2, 1, 2);
    in->addWidget(Label(input, 4621), 1, 1);
    in->addWidget(Label(input, 4622), 1, 3);
    in->addWidget(Label(input, 2129), 2, 0);
    QLineEdit* inLow = Edit(input, IDC_IN_LOW, 6);
    in->addWidget(inLow, 2, 1);
    auto* spLow = Edit(input, IDC_SP_LOW_SHOWN);
    // The setpoint range is shown for comparison and cannot be edited here. OnSetActive fills both
    // fields from the configuration.
    spLow->setReadOnly(true);
    in->addWidget(spLow, 2, 3);
    in->addWidget(Label(input, 2130), 3, 0);
    QLineEdit* inHigh = Edit(input, IDC_IN_HIGH, 6);
    in->addWidget(inHigh, 3, 1);
    auto* spHigh = Edit(input, IDC_SP_HIGH_SHOWN);
    spHigh->setReadOnly(true);
    in->addWidget(spHigh, 3, 3);
    in->addWidget(Label(input, 3361, CString(), true), 4, 0, 1, 4);
    outer->addWidget(input);

    auto* output = new QGroupBox(pDialog);
    ZelSetCtrlId(output, 2124);
    auto* out = new QGridLayout(output);
    out->addWidget(Label(output, 2125), 0, 0);
    QComboBox* outType = Combo(output, IDC_OUT_TYPE);
    out->addWidget(outType, 0, 1);
    out->addWidget(Label(output, IDC_OUT_SCALING_LABEL), 1, 0);
    QComboBox* outScaling = Combo(output, IDC_OUT_SCALING);
    out->addWidget(outScaling, 1, 1);
    QCheckBox* out20 = CheckBox(output, IDC_OUT_20);
    out->addWidget(out20, 1, 2, 1, 2);
    out->addWidget(Label(output, IDC_OUT_LOW_LABEL), 2, 0);
    QLineEdit* outLow = Edit(output, IDC_OUT_LOW, 6);
    out->addWidget(outLow, 2, 1);
    out->addWidget(Label(output, IDC_OUT_HIGH_LABEL), 3, 0);
    QLineEdit* outHigh = Edit(output, IDC_OUT_HIGH, 6);
    out->addWidget(outHigh, 3, 1);
    out->addWidget(Label(output, IDC_DUTY_LABEL), 4, 0);
    QLineEdit* duty = Edit(output, IDC_DUTY, 6);
    out->addWidget(duty, 4, 1);
    out->addWidget(Spin(output, IDC_DUTY_SPIN, [this](int delta) { OnDutySpin(delta); }), 4, 2);
    out->addWidget(Label(output, IDC_DUTY_UNIT), 4, 3);
    out->addWidget(Label(output, 3362, CString(), true), 5, 0, 1, 4);
    out->setColumnStretch(4, 1);
    in->setColumnStretch(4, 1);
    outer->addWidget(output);
    outer->addStretch(1);

    // The handlers are connected after every control exists, since they read and change controls
    // in both groups.
    OnSelChange(inScaling, [this] { OnInputScalingChanged(); });
    OnSelChange(outType, [this] { OnOutputTypeChanged(); });
    OnSelChange(outScaling, [this] { OnOutputScalingChanged(); });
    OnClicked(in20, [this] { OnInput20(); });
    OnClicked(out20, [this] { OnOutput20(); });
    for (QLineEdit* edit : {inLow, inHigh, outLow, outHigh})
    {
        // The four range fields share one handler. The id is captured by value, so each callback
        // still knows its field after the loop has ended.
        const int id = ZelGetCtrlId(edit);
        OnFocusLost(edit, [this, id] { OnRangeLost(id); });
    }
    OnFocusLost(duty, [this] { OnDutyLost(); });
}

BOOL CWizardPIDSelectInputOutput::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(2122)))
        group->setTitle(ZelQString(PdSheetText(10300)));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(2124)))
        group->setTitle(ZelQString(PdSheetText(10304)));
    // Pairs of control id and text id. The input and output groups share their low and high
    // captions, so 10311 and 10314 appear twice.
    const std::pair<int, UINT> texts[] = {{2123, 10301}, {2125, 10305}, {2126, 10306}, {1964, 10308}, {2129, 10311},
                                          {2131, 10311}, {2130, 10314}, {2132, 10314}, {4621, 11344}, {4622, 11345},
                                          {3361, 10323}, {3362, 10324}, {2133, 10302}, {2136, 10309}, {2418, 10321}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    // The second entry, index 1, means bipolar in the scaling lists and digital in the output type
    // list. The handlers test for that index.
    AddItems(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_IN_SCALING)), {10315, 10316});
    AddItems(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OUT_TYPE)), {10317, 10318});
    AddItems(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OUT_SCALING)), {10319, 10320});
    return TRUE;
}

// Copies the configuration into the controls on every activation. The limits are written after the
// selections, so the stored values are what the fields end up showing.
BOOL CWizardPIDSelectInputOutput::OnSetActive()
{
    const EXPIDWizardConfiguration& c = Config();
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    SetSel(*this, IDC_IN_SCALING, c.GetInputScalingType() == 1 ? 1 : 0);
    SetSel(*this, IDC_OUT_TYPE, c.GetOutputType() == 1 ? 1 : 0);
    // This handler reads the output scaling selection, which is restored only on the next line.
    // The visibility of the output 20 percent box is therefore set again below, from the
    // configuration itself.
    OnOutputTypeChanged();
    SetSel(*this, IDC_OUT_SCALING, c.GetOutputScalingType() == 1 ? 1 : 0);
    Show(*this, IDC_IN_20, c.GetInputScalingType() == 0);
    Show(*this, IDC_OUT_20, c.GetOutputType() == 0 && c.GetOutputScalingType() == 0);
    SetText(*this, IDC_IN_LOW, Whole(c.GetInputLowRange()));
    SetText(*this, IDC_IN_HIGH, Whole(c.GetInputHighRange()));
    SetText(*this, IDC_OUT_LOW, Whole(static_cast<long>(c.GetOutputLowRange())));
    SetText(*this, IDC_OUT_HIGH, Whole(static_cast<long>(c.GetOutputHighRange())));
    const bool in20 = c.GetInput20Percent() != 0;
    SetChecked(*this, IDC_IN_20, in20);
    // With the 20 percent option on, the limits and the scaling are fixed, so the user must clear
    // the box before editing them.
    for (int id : {IDC_IN_LOW, IDC_IN_HIGH, IDC_IN_SCALING})
        Enable(*this, id, !in20);
    const bool out20 = c.GetOutput20Percent() != 0;
    SetChecked(*this, IDC_OUT_20, out20);
    for (int id : {IDC_OUT_LOW, IDC_OUT_HIGH, IDC_OUT_SCALING})
        Enable(*this, id, !out20);
    SetText(*this, IDC_SP_LOW_SHOWN, Fixed("%.1f", c.GetSetpointLowRange()));
    SetText(*this, IDC_SP_HIGH_SHOWN, Fixed("%.1f", c.GetSetpointHighRange()));
    ShowDuty();
    return ActivateWithTitle();
}

// Formats the stored value instead of keeping the typed text, so after a correction the field
// shows what was really stored, to one decimal.
void CWizardPIDSelectInputOutput::ShowDuty()
{
    SetText(*this, IDC_DUTY, Fixed("%.1f", Config().GetDutyCycle()));
}

// An analog output needs limits and scaling, a digital one a duty cycle, so one set of controls
// replaces the other. The limit fields are reloaded from the configuration, which discards text
// that was not stored.
void CWizardPIDSelectInputOutput::OnOutputTypeChanged()
{
    const bool digital = GetSel(*this, IDC_OUT_TYPE) == 1;
    for (int id : {IDC_DUTY, IDC_DUTY_LABEL, IDC_DUTY_SPIN, IDC_DUTY_UNIT})
        Show(*this, id, digital);
    for (int id :
         {IDC_OUT_SCALING_LABEL, IDC_OUT_LOW_LABEL, IDC_OUT_LOW, IDC_OUT_HIGH_LABEL, IDC_OUT_HIGH, IDC_OUT_SCALING})
        Show(*this, id, !digital);
    // The 20 percent option applies only to an analog output with unipolar scaling, so both
    // selections have to agree before the box appears.
    Show(*this, IDC_OUT_20, !digital && GetSel(*this, IDC_OUT_SCALING) == 0);
    SetText(*this, IDC_OUT_LOW, Whole(static_cast<long>(Config().GetOutputLowRange())));
    SetText(*this, IDC_OUT_HIGH, Whole(static_cast<long>(Config().GetOutputHighRange())));
}

// Fills in the standard limits for the chosen scaling: -32000 to 32000 for bipolar, 0 to 32000 for
// unipolar. Only the controls change here; OnWizardNext stores the scaling and the limits.
void CWizardPIDSelectInputOutput::OnInputScalingChanged()
{
    const bool bipolar = GetSel(*this, IDC_IN_SCALING) == 1;
    SetText(*this, IDC_IN_LOW, bipolar ? CString("-32000") : CString("0"));
    Show(*this, IDC_IN_20, !bipolar);
    SetText(*this, IDC_IN_HIGH, CString("32000"));
}

void CWizardPIDSelectInputOutput::OnOutputScalingChanged()
{
    const bool bipolar = GetSel(*this, IDC_OUT_SCALING) == 1;
    SetText(*this, IDC_OUT_LOW, bipolar ? CString("-32000") : CString("0"));
    Show(*this, IDC_OUT_20, !bipolar);
    SetText(*this, IDC_OUT_HIGH, CString("32000"));
}

// The low limit becomes 20 percent of the standard high limit: 32000 * 0.2 = 6400. Clearing the
// box puts it back to 0. The option belongs to unipolar scaling, so index 0 is selected before the
// list is locked.
void CWizardPIDSelectInputOutput::OnInput20()
{
    const bool on = IsChecked(*this, IDC_IN_20);
    SetText(*this, IDC_IN_LOW, on ? CString("6400") : CString("0"));
    SetText(*this, IDC_IN_HIGH, CString("32000"));
    if (on)
        SetSel(*this, IDC_IN_SCALING, 0);
    for (int id : {IDC_IN_LOW, IDC_IN_HIGH, IDC_IN_SCALING})
        Enable(*this, id, !on);
}

void CWizardPIDSelectInputOutput::OnOutput20()
{
    const bool on = IsChecked(*this, IDC_OUT_20);
    SetText(*this, IDC_OUT_LOW, on ? CString("6400") : CString("0"));
    SetText(*this, IDC_OUT_HIGH, CString("32000"));
    if (on)
        SetSel(*this, IDC_OUT_TYPE, 0);
    for (int id : {IDC_OUT_LOW, IDC_OUT_HIGH, IDC_OUT_SCALING})
        Enable(*this, id, !on);
}

// Brings one limit into range when its field loses the focus, stores it and shows the corrected
// number. Text that is not a whole number is left as typed without a message; ReadWhole reports it
// when the user presses Next.
void CWizardPIDSelectInputOutput::OnRangeLost(int nID)
{
    CString text = GetText(*this, nID);
    LONG value = 0;
    if (ParseInteger(text, value) != 0)
        return;
    EXPIDWizardConfiguration& c = Config();
    switch (nID)
    {
    case IDC_IN_LOW:
    {
        const LONG minimum = GetSel(*this, IDC_IN_SCALING) == 1 ? -32768 : 0;
        // The limit is first held at or below the stored high limit, then at or above the minimum
        // for the scaling. With unipolar scaling and a high limit of 32000, typing 40000 gives
        // 32000 and typing -5 gives 0.
        value = value > c.GetInputHighRange() ? c.GetInputHighRange() : value;
        value = value < minimum ? minimum : value;
        c.SetInputLowRange(value);
        break;
    }
    case IDC_IN_HIGH:
        value = value < c.GetInputLowRange() ? c.GetInputLowRange() : value;
        // The upper bound is applied last, so it wins. With a low limit of 0, typing 40000 stores
        // 32767.
        value = value > 32767 ? 32767 : value;
        c.SetInputHighRange(value);
        break;
    case IDC_OUT_LOW:
    {
        // The configuration keeps output limits as floats. Whole numbers in this 16-bit range are
        // exact in a float, so casting the limited value back for display loses nothing.
        const float minimum = GetSel(*this, IDC_OUT_SCALING) == 1 ? -32768.0F : 0.0F;
        float v = static_cast<float>(value);
        v = v > c.GetOutputHighRange() ? c.GetOutputHighRange() : v;
        v = v < minimum ? minimum : v;
        c.SetOutputLowRange(v);
        value = static_cast<LONG>(v);
        break;
    }
    case IDC_OUT_HIGH:
    {
        float v = static_cast<float>(value);
        v = v < c.GetOutputLowRange() ? c.GetOutputLowRange() : v;
        v = v > 32767.0F ? 32767.0F : v;
        c.SetOutputHighRange(v);
        value = static_cast<LONG>(v);
        break;
    }
    default:
        return;
    }
    // Shown again even when nothing was corrected, which also tidies the typed form of the number.
    SetText(*this, nID, Whole(value));
}

void CWizardPIDSelectInputOutput::OnDutyLost()
{
    CString text = GetText(*this, IDC_DUTY);
    float value = 0.0F;
    // Unreadable text is dropped and the last stored duty cycle comes back into the field.
    if (ParseReal(text, value) != 0)
    {
        ShowDuty();
        return;
    }
    // Holds the value within 0.1 to 100: typing 0.04 stores 0.1 and typing 250 stores 100.
    Config().m_fDutyCycle = value < 0.1F ? 0.1F : value > 100.0F ? 100.0F : value;
    ShowDuty();
}

// A negative delta raises the duty cycle: -1 becomes -10 positions, so 1.0 goes to 1.1, and a
// delta of 1 takes it to 0.9. The step starts from the stored value, not from the text, and stops
// at 0.1 and 100.
void CWizardPIDSelectInputOutput::OnDutySpin(int nDelta)
{
    // Each click moves the spin control by ten positions of 0.01 seconds.
    const int d = nDelta * 10;
    float& duty = Config().m_fDutyCycle;
    if (d <= 0)
        duty = duty >= 100.0F ? 100.0F : std::min(100.0F, duty + static_cast<float>(-d) * 0.01F);
    else
        duty = duty <= 0.1F ? 0.1F : std::max(0.1F, duty - static_cast<float>(d) * 0.01F);
    ShowDuty();
}

// Reports a bad number and puts the focus on its field, so callers only need to return -1. The
// value may be used only when the result is true.
bool CWizardPIDSelectInputOutput::ReadWhole(int nID, LONG& value)
{
    CString text = GetText(*this, nID);
    if (ParseInteger(text, value) == 0)
        return true;
    ShowMessage(kTextNotANumber);
    FocusAndSelect(nID);
    return false;
}

// Reads and stores field by field, so an error in a later field leaves the earlier ones already
// stored. The duty cycle is missing here because its focus and spin handlers store it at once.
LRESULT CWizardPIDSelectInputOutput::OnWizardNext()
{
    EXPIDWizardConfiguration& c = Config();
    LONG low = 0;
    LONG high = 0;
    if (!ReadWhole(IDC_IN_LOW, low))
        return -1;
    c.SetInputLowRange(low);
    if (!ReadWhole(IDC_IN_HIGH, high))
        return -1;
    c.SetInputHighRange(high);
    c.SetOutputType(GetSel(*this, IDC_OUT_TYPE) == 1 ? 1 : 0);
    // The output limit fields are hidden for a digital output. Checking them then could report an
    // error in a field the user cannot see.
    if (c.GetOutputType() == 0)
    {
        if (!ReadWhole(IDC_OUT_LOW, low))
            return -1;
        c.SetOutputLowRange(static_cast<float>(low));
        if (!ReadWhole(IDC_OUT_HIGH, high))
            return -1;
        c.SetOutputHighRange(static_cast<float>(high));
    }
    c.SetOutputScalingType(GetSel(*this, IDC_OUT_SCALING) == 1 ? 1 : 0);
    c.SetInputScalingType(GetSel(*this, IDC_IN_SCALING) == 1 ? 1 : 0);
    c.SetInput20Percent(IsChecked(*this, IDC_IN_20) ? 1 : 0);
    c.SetOutput20Percent(IsChecked(*this, IDC_OUT_20) ? 1 : 0);
    return 0;
}

// Selections and check boxes that were changed but not accepted with Next are not stored.
// OnSetActive shows the configuration's values again on return.
LRESULT CWizardPIDSelectInputOutput::OnWizardBack()
{
    return 0;
}

// --- alarm page

void CWizardPIDLoopAlarmOptions::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 2143, CString(), true));
    auto* grid = new QGridLayout;
    QCheckBox* low = CheckBox(pDialog, IDC_LOW);
    grid->addWidget(low, 0, 0, 1, 3);
    grid->addWidget(Label(pDialog, IDC_LOW_LABEL), 1, 0);
    QLineEdit* lowLimit = Edit(pDialog, IDC_LOW_LIMIT, 5);
    grid->addWidget(lowLimit, 1, 1);
    grid->addWidget(Spin(pDialog, IDC_LOW_SPIN, [this](int d) { OnLowSpin(d); }), 1, 2);
    QCheckBox* high = CheckBox(pDialog, IDC_HIGH);
    grid->addWidget(high, 2, 0, 1, 3);
    grid->addWidget(Label(pDialog, IDC_HIGH_LABEL), 3, 0);
    QLineEdit* highLimit = Edit(pDialog, IDC_HIGH_LIMIT, 5);
    grid->addWidget(highLimit, 3, 1);
    grid->addWidget(Spin(pDialog, IDC_HIGH_SPIN, [this](int d) { OnHighSpin(d); }), 3, 2);
    QCheckBox* module = CheckBox(pDialog, IDC_MODULE_ERROR);
    grid->addWidget(module, 4, 0, 1, 3);
    grid->addWidget(Label(pDialog, IDC_MODULE_LABEL), 5, 0);
    grid->addWidget(Combo(pDialog, IDC_MODULE), 5, 1);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    outer->addWidget(Label(pDialog, 3362, CString(), true));
    outer->addStretch(1);
    // The module list gets no handler of its own. Its selection is picked up when the module box
    // is clicked and again in OnWizardNext.
    OnClicked(low, [this] { OnLowClicked(); });
    OnClicked(high, [this] { OnHighClicked(); });
    OnClicked(module, [this] { OnModuleClicked(); });
    OnFocusLost(lowLimit, [this] { OnLowLost(); });
    OnFocusLost(highLimit, [this] { OnHighLost(); });
}

BOOL CWizardPIDLoopAlarmOptions::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{2143, 10340}, {2150, 10341}, {2151, 10344}, {2152, 10347},
                                          {2145, 10343}, {2147, 10346}, {2149, 10349}, {3362, 10325}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODULE)))
    {
        combo->clear();
        // The entries run from 0 to 6 in order, so the list index is the module position itself.
        for (int i = 0; i <= 6; ++i)
            combo->addItem(QString::number(i));
    }
    return TRUE;
}

// Each box is set before its handler is called, because the handler reads the box, writes the flag
// back to the configuration and enables the matching controls. Calling a handler first would store
// the box's old state.
BOOL CWizardPIDLoopAlarmOptions::OnSetActive()
{
    const EXPIDWizardConfiguration& c = Config();
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Must come before OnModuleClicked, which copies the list selection into the configuration and
    // would otherwise overwrite the stored position. A position above 6 has no entry and falls
    // back to 0.
    SetSel(*this, IDC_MODULE, static_cast<int>(c.GetAnalogModulePosition() <= 6 ? c.GetAnalogModulePosition() : 0));
    SetChecked(*this, IDC_LOW, c.GetEnableLowAlarm() != 0);
    OnLowClicked();
    SetChecked(*this, IDC_HIGH, c.GetEnableHighAlarm() != 0);
    OnHighClicked();
    SetChecked(*this, IDC_MODULE_ERROR, c.GetEnableModuleError() != 0);
    OnModuleClicked();
    ShowLimits();
    return ActivateWithTitle();
}

// Refreshes both limits from the configuration, so corrections made by the focus and spin handlers
// become visible at once.
void CWizardPIDLoopAlarmOptions::ShowLimits()
{
    SetText(*this, IDC_LOW_LIMIT, Fixed("%.2f", Config().GetLowAlarmLimit()));
    SetText(*this, IDC_HIGH_LIMIT, Fixed("%.2f", Config().GetHighAlarmLimit()));
}

void CWizardPIDLoopAlarmOptions::OnLowClicked()
{
    const bool on = IsChecked(*this, IDC_LOW);
    Config().SetEnableLowAlarm(on ? 1 : 0);
    for (int id : {IDC_LOW_LIMIT, IDC_LOW_SPIN, IDC_LOW_LABEL})
        Enable(*this, id, on);
}

void CWizardPIDLoopAlarmOptions::OnHighClicked()
{
    const bool on = IsChecked(*this, IDC_HIGH);
    Config().SetEnableHighAlarm(on ? 1 : 0);
    for (int id : {IDC_HIGH_LIMIT, IDC_HIGH_SPIN, IDC_HIGH_LABEL})
        Enable(*this, id, on);
}

void CWizardPIDLoopAlarmOptions::OnModuleClicked()
{
    const bool on = IsChecked(*this, IDC_MODULE_ERROR);
    // An empty selection has index -1, which would turn into a huge unsigned position; max makes
    // it 0. Clearing the box keeps the stored position, since only the flag changes then.
    if (on)
        Config().SetAnalogModulePosition(static_cast<unsigned int>(std::max(0, GetSel(*this, IDC_MODULE))));
    Config().SetEnableModuleError(on ? 1 : 0);
    Enable(*this, IDC_MODULE, on);
    Enable(*this, IDC_MODULE_LABEL, on);
}

void CWizardPIDLoopAlarmOptions::OnLowLost()
{
    CString text = GetText(*this, IDC_LOW_LIMIT);
    float value = 0.0F;
    ParseReal(text, value);
    const float high = Config().GetHighAlarmLimit();
    if (value < 0.01F)
        value = 0.1F;
    else if (value > 1.0F || value > high)
        value = high;
    Config().SetLowAlarmLimit(value);
    ShowLimits();
}

void CWizardPIDLoopAlarmOptions::OnHighLost()
{
    CString text = GetText(*this, IDC_HIGH_LIMIT);
    float value = 0.0F;
    ParseReal(text, value);
    const float low = Config().GetLowAlarmLimit();
    if (value < 0.01F)
        value = 0.1F;
    else if (value > 1.0F)
        value = 1.0F;
    else if (value < low)
        value = low;
    Config().SetHighAlarmLimit(value);
    ShowLimits();
}

// Steps the stored limit by 0.01 against the sign of the delta, so -1 takes 0.50 to 0.51. The
// climb ends at the high limit and the descent at 0.01.
void CWizardPIDLoopAlarmOptions::OnLowSpin(int nDelta)
{
    float value = Config().GetLowAlarmLimit() - 0.01F * static_cast<float>(nDelta);
    const float high = Config().GetHighAlarmLimit();
    if (value < 0.01F)
        value = 0.01F;
    else if (value > 1.0F || value > high)
        value = high;
    Config().SetLowAlarmLimit(value);
    ShowLimits();
}

// The mirror of OnLowSpin, with the low limit as the floor. With both limits at 0.80, a delta of 1
// gives 0.79, which is set back to 0.80.
void CWizardPIDLoopAlarmOptions::OnHighSpin(int nDelta)
{
    float value = Config().GetHighAlarmLimit() - 0.01F * static_cast<float>(nDelta);
    const float low = Config().GetLowAlarmLimit();
    if (value < 0.01F)
        value = low;
    else if (value > 1.0F)
        value = 1.0F;
    else if (value < low)
        value = low;
    Config().SetHighAlarmLimit(value);
    ShowLimits();
}

// Takes the module position again, because the list may have changed since the box was clicked.
// The limits and flags were already stored by their own handlers.
LRESULT CWizardPIDLoopAlarmOptions::OnWizardNext()
{
    if (IsChecked(*this, IDC_MODULE_ERROR))
        Config().SetAnalogModulePosition(static_cast<unsigned int>(std::max(0, GetSel(*this, IDC_MODULE))));
    return 0;
}

LRESULT CWizardPIDLoopAlarmOptions::OnWizardBack()
{
    return 0;
}

// --- loop table page

CWizardPIDAllocateTable::CWizardPIDAllocateTable(CWizardPIDPropertySheet& sheet)
    : PdWizardAllocateConfigTablePage(210, 500, 1), m_sheet(sheet)
{
}

// The base class sets up the page before the stored starting address is put into it. Its result is
// passed on unchanged.
BOOL CWizardPIDAllocateTable::OnInitDialog()
{
    const BOOL result = PdWizardAllocateConfigTablePage::OnInitDialog();
    SetAddress(m_sheet.m_Config.GetStartingAddress());
    return result;
}

BOOL CWizardPIDAllocateTable::OnSetActive()
{
    // The base page needs to know which configuration it is allocating for, so this is set on each
    // activation before anything else.
    SetEditedConfiguration(&m_sheet.m_Config);
    const EXPIDWizardConfiguration& c = m_sheet.m_Config;
    m_nBlockSize = c.CalculateConfigSize();
    // On the first activation the address already in the page is left alone. Later the
    // configuration's address is shown, so changes made elsewhere in the wizard are picked up.
    if (!m_bFirstActivation)
        SetAddress(c.GetStartingAddress());
    // The format is joined from two texts whose placeholders must match these three arguments in
    // order and type. The block size has to be calculated before this point.
    m_strDescription.Format((PdSheetText(10360) + PdSheetText(10361)).GetString(), c.GetPIDTableLength(), 40,
                            m_nBlockSize);
    SetHelpID(kAllocateHelpId);
    return ActivatePageTitled(m_sheet.Title());
}

// The base class accepts or rejects the address first, and it is then stored. If the table has
// grown, the method also looks for room for the added part and may keep the user on the page.
LRESULT CWizardPIDAllocateTable::OnWizardNext()
{
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return -1;
    EXPIDWizardConfiguration& c = m_sheet.m_Config;
    c.SetStartingAddress(GetAddress());
    if (c.ConfigSizeHasGrown())
    {
        int start = 0;
        int size = 0;
        c.GetMemoryRequiredDelta(start, size);
        int offset = -1;
        long status = 0;
        {
            CWaitCursor wait;
            status = WIZ_FindNextUnusedMemoryRegion(GetAddress().m_eArea, GetAddress().m_eSize, size, start, offset);
        }
        // The search must find its free region exactly at the requested start. With a start of
        // 120, an offset of 120 lets the wizard go on, while 200 means the space directly there is
        // taken and the question is asked.
        if ((status != 0 || offset != start) && QuestionBox(kTextTableGrew) == IDYES)
        {
            // On Yes a new address is suggested and the page stays open, so the user can see it
            // before pressing Next again. On any other answer the wizard continues with the
            // address already stored.
            OnSuggestAddress();
            c.SaveCurrentMemoryRequirements();
            return -1;
        }
    }
    return 0;
}

LRESULT CWizardPIDAllocateTable::OnWizardBack()
{
    // Going back hands the page's address to the configuration without the checks made in
    // OnWizardNext.
    KeepAddressIn(m_sheet.m_Config);
    return 0;
}

// --- program-unit page

void CWizardPIDSelectPOUs::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 2160, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, 2166, CString(), true), 0, 0, 1, 2);
    grid->addWidget(Label(pDialog, 2167), 1, 0);
    grid->addWidget(Edit(pDialog, IDC_SUBROUTINE, kMaxRoutineName), 1, 1);
    grid->addWidget(Label(pDialog, 2170, CString(), true), 2, 0, 1, 2);
    grid->addWidget(Label(pDialog, 2171), 3, 0);
    grid->addWidget(Edit(pDialog, IDC_INTERRUPT, kMaxRoutineName), 3, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    QCheckBox* manual = CheckBox(pDialog, IDC_MANUAL);
    outer->addWidget(manual);
    outer->addStretch(1);
    // Manual control is stored at the click, so OnWizardNext does not have to read this box.
    OnClicked(manual, [this] { Config().SetEnableManualControl(IsChecked(*this, IDC_MANUAL) ? 1 : 0); });
}

// Ties the two name fields to their members. UpdateData(TRUE) copies the fields into the members,
// and UpdateData(FALSE) copies them back.
void CWizardPIDSelectPOUs::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SUBROUTINE, m_strSubroutine);
    DDX_Text(pDX, IDC_INTERRUPT, m_strInterrupt);
}

BOOL CWizardPIDSelectPOUs::OnInitDialog()
{
    const std::pair<int, UINT> texts[] = {{2166, 10380}, {2167, 10381}, {2170, 10384},
                                          {2171, 10385}, {2162, 10363}, {2160, 10362}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    // The names are taken once, when the page is first shown.
    m_strSubroutine = Config().m_strSubroutineName;
    m_strInterrupt = Config().m_strInterruptName;
    // Called last because the dialog initialization moves the members into the name fields.
    // Nothing else in this method does so, and names loaded after it would not be shown.
    return PdWizardPage::OnInitDialog();
}

BOOL CWizardPIDSelectPOUs::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Loops after the first share the first loop's interrupt routine and its name.
    Enable(*this, IDC_INTERRUPT, Config().m_bKeepInterrupt == 0);
    SetChecked(*this, IDC_MANUAL, Config().GetEnableManualControl() != 0);
    Config().SetEnableManualControl(IsChecked(*this, IDC_MANUAL) ? 1 : 0);
    return ActivateWithTitle();
}

// Saves the typed names in the members whenever the page is left, without checking them or
// touching the configuration.
BOOL CWizardPIDSelectPOUs::OnKillActive()
{
    UpdateData(TRUE);
    return PdWizardPage::OnKillActive();
}

LRESULT CWizardPIDSelectPOUs::OnWizardBack()
{
    UpdateData(TRUE);
    return 0;
}

// Checks both names before either is stored, so a rejected name leaves the configuration as it
// was. Every failure puts the focus on the field concerned and returns -1.
LRESULT CWizardPIDSelectPOUs::OnWizardNext()
{
    UpdateData(TRUE);
    m_strSubroutine.Trim();
    m_strInterrupt.Trim();
    // Writes the trimmed names back, so the user sees the form that is checked and stored. A name
    // of blanks only becomes empty and is caught next.
    UpdateData(FALSE);
    if (m_strSubroutine.IsEmpty())
    {
        ShowMessage(kTextNameEmpty);
        FocusAndSelect(IDC_SUBROUTINE);
        return -1;
    }
    if (m_strInterrupt.IsEmpty())
    {
        ShowMessage(kTextNameEmpty);
        FocusAndSelect(IDC_INTERRUPT);
        return -1;
    }
    EXPIDWizardConfiguration& c = Config();
    // Only a changed name is validated. A name kept from the configuration may already be in use
    // by that very routine and would fail a test for new names.
    if (m_strSubroutine != c.m_strSubroutineName && !m_sheet.ValidateRoutineName(m_strSubroutine))
    {
        FocusAndSelect(IDC_SUBROUTINE);
        return -1;
    }
    if (m_strInterrupt != c.m_strInterruptName && !m_sheet.ValidateRoutineName(m_strInterrupt))
    {
        FocusAndSelect(IDC_INTERRUPT);
        return -1;
    }
    c.m_strSubroutineName = m_strSubroutine;
    c.m_strInterruptName = m_strInterrupt;
    // The completion page is prepared before it is activated, since it needs the configuration,
    // its title and the page to go back to. Passing this page as the previous one makes the way
    // back lead here.
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    completion.SetConfiguration(&c);
    completion.SetPreviousPage(this);
    completion.SetTitleId(kTextPidTitle);
    completion.SetHelpID(kCompletionHelpId);
    m_sheet.SetActivePage(&completion);
    // Returns -1 on success as well: the completion page has just been activated directly, and 0
    // would let the sheet make its own move to the next page.
    return -1;
}
