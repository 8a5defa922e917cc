// The profile definition dialog of the motion wizard: the profiles of a configuration one at
// a time, each with its mode, direction, name and steps, on a working copy that Save hands
// back and Cancel drops.
#include <Wizards/MotionWizard.h>

#include <Wizards/PdWizardControls.h>

#include "MotionWizardCommon.h"

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_MP_CAPTION = 14226;
constexpr UINT IDS_MP_SPEED_RANGE = 14227;
constexpr UINT IDS_MP_ZERO_DISTANCE = 14228;
constexpr UINT IDS_MP_MIXED = 14229;
constexpr UINT IDS_MP_NOT_BEYOND = 14397;
constexpr UINT IDS_MP_NAME_CUT = 12981;
constexpr UINT IDS_MP_NAME_EMPTY = 12982;
constexpr UINT IDS_MP_NOT_A_NUMBER = 14593;
// Minimum label width for the stepped modes; SetLabelWidths adds 100 to it, giving 250, for modes
// whose labels carry longer texts.
constexpr int kMpNarrowLabel = 150;

// The looked-up text is itself the format string, so it must hold exactly one integer placeholder.
// A text edited to hold a different one would make Format read the wrong argument.
CString MpFmt(UINT nTextId, int a)
{
    CString text;
    text.Format(PdSheetText(nTextId).GetString(), a);
    return text;
}

// As above with two integers, filled in the order a, then b. The profile group title, for
// instance, passes the profile index first and the number of profiles second.
CString MpFmt(UINT nTextId, int a, int b)
{
    CString text;
    text.Format(PdSheetText(nTextId).GetString(), a, b);
    return text;
}

// The text with its "%d" taken out (the labels while there is no profile).
CString MpWithoutNumber(UINT nTextId)
{
    CString text = PdSheetText(nTextId);
    text.Replace("%d", "");
    return text;
}

// In these two modes m_nStep picks the step being edited. The other modes keep their data in step
// 0, and modes 8 and 9 also use step 1.
bool MpIsStepped(int mode)
{
    return mode == MOTION_PROFILE_ABSOLUTE || mode == MOTION_PROFILE_RELATIVE;
}

CString MpFormatValue(double value, bool engr)
{
    CString text;
    if (engr)
        text.Format("%0.2f", value);
    else
        text.Format("%ld", static_cast<long>(value));
    return text;
}

// A number typed into an edit; false for any other text.
bool MpParseValue(const CString& typed, bool engr, double& value)
{
    CString text = typed;
    text.Trim();
    // An empty or blank edit counts as zero and is accepted, so clearing a field never brings up
    // the not-a-number message.
    if (text.IsEmpty())
    {
        value = 0.0;
        return true;
    }
    bool ok = false;
    if (engr)
    {
        value = ZelQString(text).toDouble(&ok);
    }
    else
    {
        // Pulses are whole numbers: "1.5" fails here although the engineering branch accepts it.
        value = static_cast<double>(ZelQString(text).toLongLong(&ok));
    }
    return ok && std::isfinite(value);
}

// Despite its name this returns pulses when engr is false. A step holds separate fields for the
// two units, and engr must come from UnitsOf so that reads and writes use the same one.
float MpEngrPos(const MotionStep& s, bool engr)
{
    return engr ? s.m_fTargetPosEngr : static_cast<float>(s.m_lTargetPosPulses);
}

// Writes the field of the chosen unit only; the other unit's field keeps its old value and is not
// converted.
void MpSetPos(MotionStep& s, bool engr, double v)
{
    if (engr)
        s.m_fTargetPosEngr = static_cast<float>(v);
    else
        s.m_lTargetPosPulses = static_cast<LONG>(v);
}

// The pulse speed is unsigned, so a negative value is stored as 0 instead of wrapping to a huge
// number. The engineering field keeps its sign, and OnSpeedFocusLost zeroes it there.
void MpSetSpeed(MotionStep& s, bool engr, double v)
{
    if (engr)
        s.m_fEndingSpeedEngr = static_cast<float>(v);
    else
        s.m_dwEndingSpeedPulses = v < 0.0 ? 0UL : static_cast<DWORD>(v);
}

double MpSpeed(const MotionStep& s, bool engr)
{
    return engr ? s.m_fEndingSpeedEngr : static_cast<double>(s.m_dwEndingSpeedPulses);
}

} // namespace

// Copies the control's profiles into m_Profiles. All later edits go to that copy, and the
// control's own list stays as it was until CopyProfilesTo is called.
CMotionDefineProfile::CMotionDefineProfile(EX_PositionControlBase& control, const CString& units,
                                           const CString& configName, CWnd* pParent, int bDefaultAbsolute,
                                           int nNameNumber)
    : CDialog(383, pParent), m_Control(control), m_bDefaultAbsolute(bDefaultAbsolute), m_nNameNumber(nNameNumber),
      m_dwHelp(control.IsPTOSingleSpeedModeSupported() ? 0x4144 : 0x2017F), m_bUseEngr(control.UseEngineeringUnits()),
      m_strUnits(units), m_strConfigName(configName), m_Preview(control.UseEngineeringUnits())
{
    m_Profiles.SetSize(control.GetNumProfiles());
    for (int i = 0; i < control.GetNumProfiles(); ++i)
        m_Profiles[i] = control.GetProfile(i);
    // An index of -1 means there is no profile. The handlers then find Current() null and mostly
    // do nothing, while UpdateControls shows the empty state.
    m_nProfile = m_Profiles.GetSize() > 0 ? 0 : -1;
}

// First brings the control's profile count in line with the working copy, then overwrites every
// element. The count must match before the last loop, which assigns through GetProfile by index.
void CMotionDefineProfile::CopyProfilesTo(EX_PositionControlBase& control) const
{
    // One pass is enough: with 3 profiles in the control and 2 here, profiles 0 and 1 are kept,
    // the list is emptied and both are added back, so the counts agree.
    while (control.GetNumProfiles() > GetProfileCount())
    {
        // Drop from the end: the list is rebuilt below element by element.
        CArray<MotionProfile> kept;
        for (int i = 0; i < GetProfileCount(); ++i)
            kept.Add(control.GetProfile(i));
        control.RemoveAllProfiles();
        for (int i = 0; i < kept.GetSize(); ++i)
            control.AddProfile(kept[i]);
    }
    // Blank profiles only make room; the loop below fills them with the real data.
    while (control.GetNumProfiles() < GetProfileCount())
        control.AddProfile(MotionProfile());
    for (int i = 0; i < GetProfileCount(); ++i)
        control.GetProfile(i) = m_Profiles[i];
}

// Tells which of a step's two sets of fields counts: 0 for pulses, nonzero for engineering units.
// The PTO single speed modes use pulses even when the control is set to engineering units.
int CMotionDefineProfile::UnitsOf(const MotionProfile& profile) const
{
    const int mode = profile.GetMode();
    return mode == MOTION_PROFILE_PTO_SINGLE_SPEED || mode == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED ? 0
                                                                                                        : m_bUseEngr;
}

// Builds the widgets and then connects them. The connections look most widgets up by id, so they
// have to follow the creation of every control they name.
void CMotionDefineProfile::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    QGroupBox* profileGroup = motionwiz::Group(pDialog, IDC_PROFILE_GROUP);
    auto* pg = new QGridLayout(profileGroup);
    pg->addWidget(Label(profileGroup, IDC_MODE_LABEL), 0, 0);
    pg->addWidget(Combo(profileGroup, IDC_MODE), 0, 1, 1, 2);
    pg->addWidget(Label(profileGroup, IDC_NAME_LABEL), 1, 0);
    pg->addWidget(Edit(profileGroup, IDC_NAME, MaxNameLength), 1, 1, 1, 2);

    QGroupBox* stepGroup = motionwiz::Group(profileGroup, IDC_STEP_GROUP);
    auto* sg = new QGridLayout(stepGroup);
    QLabel* speedLabel = Label(stepGroup, IDC_SPEED_LABEL);
    speedLabel->setMinimumWidth(kMpNarrowLabel);
    sg->addWidget(speedLabel, 0, 0);
    QLineEdit* speed = Edit(stepGroup, IDC_SPEED, 12);
    speed->setFixedWidth(90);
    sg->addWidget(speed, 0, 1);
    // The handlers treat a positive delta as a step down and a negative one as a step up.
    sg->addWidget(Spin(stepGroup, IDC_SPEED_SPIN, [this](int d) { OnSpeedSpin(d); }), 0, 2);
    sg->addWidget(Label(stepGroup, IDC_SPEED_UNITS), 0, 3);
    sg->addWidget(Label(stepGroup, IDC_SPEED_RANGE), 1, 1, 1, 3);
    QLabel* positionLabel = Label(stepGroup, IDC_POSITION_LABEL);
    positionLabel->setMinimumWidth(kMpNarrowLabel);
    sg->addWidget(positionLabel, 2, 0);
    // This edit has two jobs: it holds the target position in the stepped modes and the second
    // speed in modes 8 and 9. TakeData and ShowData switch its meaning by mode.
    QLineEdit* position = Edit(stepGroup, IDC_POSITION, 12);
    position->setFixedWidth(90);
    sg->addWidget(position, 2, 1);
    sg->addWidget(Spin(stepGroup, IDC_POSITION_SPIN, [this](int d) { OnPositionSpin(d); }), 2, 2);
    sg->addWidget(Label(stepGroup, IDC_POSITION_UNITS), 2, 3);
    sg->addWidget(CheckBox(stepGroup, IDC_RPS_STOP), 3, 0, 1, 2);
    sg->addWidget(CheckBox(stepGroup, IDC_INTERRUPT), 3, 2, 1, 2);
    sg->addWidget(Label(stepGroup, IDC_DISTANCE_TEXT), 4, 0);
    QLineEdit* distance = Edit(stepGroup, IDC_DISTANCE, 12);
    distance->setFixedWidth(90);
    sg->addWidget(distance, 4, 1);
    sg->addWidget(Label(stepGroup, IDC_DISTANCE_UNITS), 4, 3);
    auto* stepButtons = new QHBoxLayout;
    for (int id : {IDC_PLOT, IDC_DELETE_STEP, IDC_PREVIOUS_STEP, IDC_NEW_STEP})
        stepButtons->addWidget(Button(stepGroup, id));
    sg->addLayout(stepButtons, 5, 0, 1, 4);
    sg->setColumnStretch(3, 1);
    pg->addWidget(stepGroup, 2, 0, 1, 3);

    QLabel* totalLabel = Label(profileGroup, IDC_TOTAL_LABEL);
    totalLabel->setMinimumWidth(kMpNarrowLabel);
    pg->addWidget(totalLabel, 3, 0);
    QLineEdit* total = Edit(profileGroup, IDC_TOTAL, 20);
    // The total is worked out by UpdateTotalMovement and is never read back as input.
    total->setReadOnly(true);
    total->setFixedWidth(110);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(total);
    totalRow->addWidget(Combo(profileGroup, IDC_DIRECTION));
    totalRow->addWidget(Label(profileGroup, IDC_TOTAL_UNITS));
    totalRow->addStretch(1);
    pg->addLayout(totalRow, 3, 1, 1, 2);
    pg->addWidget(m_Preview.Create(profileGroup, IDC_PREVIEW), 4, 0, 1, 3);
    // The preview row takes all the spare height when the dialog grows.
    pg->setRowStretch(4, 1);
    pg->setColumnStretch(2, 1);
    outer->addWidget(profileGroup, 1);

    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_PREVIOUS_PROFILE, IDC_NEXT_PROFILE, IDC_DELETE_PROFILE})
        buttons->addWidget(Button(pDialog, id));
    buttons->addStretch(1);
    QPushButton* save = Button(pDialog, IDC_SAVE);
    // Return in a field saves, as OK does in a dialog.
    save->setDefault(true);
    buttons->addWidget(save);
    buttons->addWidget(Button(pDialog, IDC_CANCEL));
    outer->addLayout(buttons);

    OnClicked(GetDlgItemWidget(IDC_PREVIOUS_PROFILE), [this] { OnPreviousProfile(); });
    OnClicked(GetDlgItemWidget(IDC_NEXT_PROFILE), [this] { OnNextProfile(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE_PROFILE), [this] { OnDeleteProfile(); });
    OnClicked(GetDlgItemWidget(IDC_PREVIOUS_STEP), [this] { OnPreviousStep(); });
    OnClicked(GetDlgItemWidget(IDC_NEW_STEP), [this] { OnNewStep(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE_STEP), [this] { OnDeleteStep(); });
    OnClicked(GetDlgItemWidget(IDC_PLOT), [this] { OnPlotStep(); });
    OnClicked(GetDlgItemWidget(IDC_SAVE), [this] { OnOK(); });
    OnClicked(GetDlgItemWidget(IDC_CANCEL), [this] { OnCancel(); });
    OnClicked(GetDlgItemWidget(IDC_RPS_STOP), [this] { OnRpsStopClicked(); });
    OnClicked(GetDlgItemWidget(IDC_INTERRUPT), [this] { OnInterruptClicked(); });
    OnSelChange(qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODE)), [this] { OnModeChanged(); });
    // Leaving either edit stores its value and rewrites it in standard form, so the total and the
    // preview follow the typing without a button press.
    OnFocusLost(speed, [this] { OnSpeedFocusLost(); });
    OnFocusLost(position, [this] { OnPositionFocusLost(); });
}

double CMotionDefineProfile::MinSpeed() const
{
    return m_Control.GetMinSpeed(0, 0.0, 0.0);
}

// Follows the control's unit setting, and the pulse limit is widened to double so that callers can
// compare and format both units alike.
double CMotionDefineProfile::MaxSpeed() const
{
    return m_bUseEngr ? m_Control.GetMaxSpeedEngr() : static_cast<double>(m_Control.GetMaxSpeedPulses());
}

// Fills the combos and fixed texts before loading the first profile. Texts that depend on the mode
// or on a profile number are left to UpdateControls and UpdateStepLabels.
BOOL CMotionDefineProfile::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* modes = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODE));
    // The code is kept as item data and names a family of modes. SaveProfile turns it into the
    // final mode with the help of the direction and the check boxes, so code 2 may end up as 2, 3,
    // 6 or 7.
    const struct
    {
        int supported;
        UINT text;
        int code;
    } entries[] = {{m_Control.IsAbsoluteModeSupported(), 12729, 0},
                   {m_Control.IsRelativeModeSupported(), 12730, 1},
                   {m_Control.IsEMQ6SingleSpeedModeSupported(), 12731, 2},
                   {m_Control.IsTwoSpeedModeSupported(), 12732, 8},
                   {m_Control.IsPTOSingleSpeedModeSupported(), 12731, 10}};
    // Unsupported modes get no entry, so list positions differ between controls. Other methods
    // therefore go by the item data and not by the index.
    for (const auto& e : entries)
        if (e.supported)
            modes->addItem(ZelQString(PdSheetText(e.text)), e.code);
    modes->setCurrentIndex(0);
    auto* direction = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DIRECTION));
    // The item data is the meaning the other methods test: 1 is negative and 0 is positive.
    direction->addItem(ZelQString(PdSheetText(12604)), 1);
    direction->addItem(ZelQString(PdSheetText(12603)), 0);
    CString caption = PdSheetText(IDS_MP_CAPTION);
    if (!m_strConfigName.IsEmpty())
        caption += " (" + m_strConfigName + ")";
    if (QDialog* dialog = GetDialog())
        dialog->setWindowTitle(ZelQString(caption));
    const struct
    {
        int id;
        UINT text;
    } texts[] = {{IDC_DELETE_STEP, 14224},
                 {IDC_PREVIOUS_STEP, 14221},
                 {IDC_NEW_STEP, 14223},
                 {IDC_NAME_LABEL, 14241},
                 {IDC_PREVIOUS_PROFILE, 14242},
                 {IDC_NEXT_PROFILE, 14243},
                 {IDC_DELETE_PROFILE, 14486},
                 {IDC_SAVE, 4730},
                 {IDC_CANCEL, 4731},
                 {IDC_PLOT, 14246},
                 {IDC_RPS_STOP, 14247},
                 {IDC_DISTANCE_TEXT, 14457},
                 {IDC_INTERRUPT, 14492}};
    for (const auto& t : texts)
        SetText(*this, t.id, PdSheetText(t.text));
    // With limits 1.5 and 20 and the unit "mm" this reads "(1.50 - 20.00) mm/s" in engineering
    // units and "(1 - 20) mm/s" in pulses.
    CString range;
    if (m_bUseEngr)
        range.Format("(%2.2f - %2.2f) %s/s", MinSpeed(), MaxSpeed(), m_strUnits.GetString());
    else
        range.Format("(%d - %d) %s/s", static_cast<int>(MinSpeed()), static_cast<int>(MaxSpeed()),
                     m_strUnits.GetString());
    SetText(*this, IDC_SPEED_RANGE, range);
    CString perSecond;
    perSecond.Format("%s/s", m_strUnits.GetString());
    SetText(*this, IDC_SPEED_UNITS, perSecond);
    SetText(*this, IDC_TOTAL_UNITS, m_strUnits);
    SetText(*this, IDC_DISTANCE_UNITS, m_strUnits);
    // Must come after the combos are filled, because LoadProfile selects their entries with
    // findData.
    LoadProfile();
    ShowData();
    return TRUE;
}

// Writes the stored numbers of the current step or profile into the edits that its mode uses. It
// is the counterpart of TakeData, and the two must agree on which edit belongs to which field.
// Text not yet taken is overwritten.
void CMotionDefineProfile::ShowData()
{
    MotionProfile* p = Current();
    if (!p)
        return;
    // The name edit keeps what the user typed until the profile is saved.
    const int mode = p->GetMode();
    const bool engr = UnitsOf(*p) != 0;
    // Step 0 is fetched in every mode, so a profile is expected to have at least one step;
    // OnDeleteStep refuses to remove the last one.
    MotionStep& s0 = p->GetStep(0);
    switch (mode)
    {
    case 0:
    case 1:
    {
        MotionStep& s = p->GetStep(m_nStep);
        SetText(*this, IDC_SPEED, MpFormatValue(MpSpeed(s, engr), engr));
        SetText(*this, IDC_POSITION, MpFormatValue(MpEngrPos(s, engr), engr));
        break;
    }
    case 2:
    case 3:
        SetText(*this, IDC_SPEED, MpFormatValue(MpSpeed(s0, engr), engr));
        break;
    case 6:
    case 7:
    case 10:
    case 11:
        SetText(*this, IDC_SPEED, MpFormatValue(MpSpeed(s0, engr), engr));
        SetText(*this, IDC_DISTANCE, MpFormatValue(MpEngrPos(s0, engr), engr));
        break;
    case 8:
    case 9:
        SetText(*this, IDC_SPEED, MpFormatValue(MpSpeed(s0, engr), engr));
        // The second speed lives in step 1. UpdateControls adds that step when it is lacking, and
        // until then the edit is left alone.
        if (p->GetNumSteps() > 1)
            SetText(*this, IDC_POSITION, MpFormatValue(MpSpeed(p->GetStep(1), engr), engr));
        break;
    default:
        break;
    }
}

// Parses the edits the current mode uses and stores them in the working copy. All of them are
// parsed before anything is stored, so refused input leaves the step unchanged. With no profile it
// succeeds, as there is nothing to take.
bool CMotionDefineProfile::TakeData()
{
    MotionProfile* p = Current();
    if (!p)
        return true;
    const int mode = p->GetMode();
    const bool engr = UnitsOf(*p) != 0;
    // Reads one edit; on bad text it tells the user, puts the focus back there and returns false,
    // so callers need no message of their own.
    auto read = [&](int id, double& v)
    {
        if (MpParseValue(GetText(*this, id), engr, v))
            return true;
        Refuse(IDS_MP_NOT_A_NUMBER, id);
        return false;
    };
    double speed = 0.0;
    double second = 0.0;
    if (!read(IDC_SPEED, speed))
        return false;
    switch (mode)
    {
    case 0:
    case 1:
    {
        if (!read(IDC_POSITION, second))
            return false;
        MotionStep& s = p->GetStep(m_nStep);
        MpSetSpeed(s, engr, speed);
        MpSetPos(s, engr, second);
        break;
    }
    case 2:
    case 3:
        MpSetSpeed(p->GetStep(0), engr, speed);
        // The distance edit is hidden in these modes, so the engineering position that modes 6 and
        // 7 use is cleared.
        p->GetStep(0).m_fTargetPosEngr = 0.0F;
        break;
    case 6:
    case 7:
    case 10:
    case 11:
        if (!read(IDC_DISTANCE, second))
            return false;
        MpSetSpeed(p->GetStep(0), engr, speed);
        MpSetPos(p->GetStep(0), engr, second);
        break;
    case 8:
    case 9:
        if (!read(IDC_POSITION, second))
            return false;
        MpSetSpeed(p->GetStep(0), engr, speed);
        // In these modes the position edit holds a speed, hence the speed setter on step 1.
        if (p->GetNumSteps() > 1)
            MpSetSpeed(p->GetStep(1), engr, second);
        break;
    default:
        break;
    }
    return true;
}

void CMotionDefineProfile::Refuse(UINT nTextId, int nEditId)
{
    RefuseText(PdSheetText(nTextId), nEditId);
}

// The message box is modal, so the edit gets the focus only after it closes. The text is selected
// so that typing replaces the refused value.
void CMotionDefineProfile::RefuseText(const CString& text, int nEditId)
{
    AfxMessageBox(text, MB_OK | MB_ICONWARNING, PdSheetText(IDS_MP_CAPTION));
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(nEditId)))
    {
        edit->setFocus();
        edit->selectAll();
    }
}

// Checks the stored numbers, not the text in the edits, so TakeData has to run first. It stops at
// the first failure, tells the user and returns 0. bComplete is only passed on to the control:
// OnNewStep gives 0, the other callers 1.
int CMotionDefineProfile::ValidateStep(int bComplete)
{
    MotionProfile* p = Current();
    if (!p)
        return 1;
    const int mode = p->GetMode();
    const bool engr = UnitsOf(*p) != 0;
    const int stepIndex = MpIsStepped(mode) ? m_nStep : 0;
    const MotionStep& s = p->GetStep(stepIndex);
    const double speed = MpSpeed(s, engr);
    // Both limits are allowed values.
    if (speed < MinSpeed() || speed > MaxSpeed())
    {
        Refuse(IDS_MP_SPEED_RANGE, IDC_SPEED);
        return 0;
    }
    // A relative step of zero would move nothing. Every step is looked at, so a zero in a step
    // other than the one shown also refuses.
    if (mode == MOTION_PROFILE_RELATIVE)
        for (int i = 0; i < p->GetNumSteps(); ++i)
            if (p->GetStep(i).GetTargetPos(engr) == 0.0F)
            {
                Refuse(IDS_MP_ZERO_DISTANCE, IDC_POSITION);
                return 0;
            }
    const int direction = p->GetProfileDirection(engr);
    if (direction == MOTION_DIRECTION_MIXED)
    {
        Refuse(IDS_MP_MIXED, IDC_POSITION);
        return 0;
    }
    // An absolute step must end past the one before it, in the direction of travel. Going up from
    // 100, 120 passes and 100 is refused; going down from -50, -80 passes.
    if (mode == MOTION_PROFILE_ABSOLUTE && m_nStep >= 1)
    {
        const float here = p->GetStep(m_nStep).GetTargetPos(engr);
        const float before = p->GetStep(m_nStep - 1).GetTargetPos(engr);
        const bool beyond = direction == MOTION_DIRECTION_NEGATIVE ? here < before : here > before;
        if (!beyond)
        {
            Refuse(IDS_MP_NOT_BEYOND, IDC_POSITION);
            return 0;
        }
    }
    CString message;
    // The control has the last word and supplies its own message, shown as it stands.
    if (!m_Control.ValidateProfile(*p, message, bComplete))
    {
        RefuseText(message, IDC_POSITION);
        return 0;
    }
    return 1;
}

// Commits the edits, the final mode and the name of the current profile, and returns 0 when the
// user has to correct something. Changing profile and closing with Save both depend on that
// result. The numbers and mode are already stored when a name is refused.
int CMotionDefineProfile::SaveProfile()
{
    MotionProfile* p = Current();
    if (!p)
        return 1;
    if (!TakeData() || !ValidateStep(1))
        return 0;
    const int code = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODE))->currentData().toInt();
    const bool negative = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DIRECTION))->currentData().toInt() == 1;
    // Combines the family code with the boxes and the direction. Code 2 with the stop box checked
    // and a negative direction gives 7; unchecked and positive it stays 2. LoadProfile does the
    // reverse and must be changed along with this.
    int mode = code;
    if (code == 2)
        mode = IsChecked(*this, IDC_RPS_STOP) ? (negative ? 7 : 6) : (negative ? 3 : 2);
    else if (code == 8)
        mode = negative ? 9 : 8;
    else if (code == 10)
        mode = IsChecked(*this, IDC_INTERRUPT) ? 11 : 10;
    if (code == 0 || code == 1 || code == 2 || code == 8 || code == 10)
        p->SetMode(static_cast<MOTION_PROFILE_MODE>(mode));
    CString name = GetText(*this, IDC_NAME);
    // A name that has not changed skips all the checks below.
    if (name != p->GetSymbolicName())
    {
        if (name.IsEmpty())
        {
            AfxMessageBox(PdSheetText(IDS_MP_NAME_EMPTY), MB_OK | MB_ICONINFORMATION, PdSheetText(IDS_MP_CAPTION));
            if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_NAME)))
                edit->setFocus();
            return 0;
        }
        // Zero means the symbol was accepted; any other status is reported and sends the user back
        // to the name.
        if (const long status = WIZ_ValidateAndConvertSymbol(name); status != 0)
        {
            PdSheetReportError(IDS_MP_CAPTION, static_cast<LONG>(status));
            if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_NAME)))
            {
                edit->setFocus();
                edit->selectAll();
            }
            return 0;
        }
        // A long name is shortened with a notice instead of being refused.
        if (name.GetLength() > MaxNameLength)
        {
            AfxMessageBox(PdSheetText(IDS_MP_NAME_CUT), MB_OK | MB_ICONINFORMATION, PdSheetText(IDS_MP_CAPTION));
            name = name.Left(MaxNameLength);
        }
        p->SetSymbolicName(name);
    }
    return 1;
}

void CMotionDefineProfile::SetLabelWidths(bool bWide)
{
    for (int id : {IDC_SPEED_LABEL, IDC_POSITION_LABEL, IDC_TOTAL_LABEL})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setMinimumWidth(bWide ? kMpNarrowLabel + 100 : kMpNarrowLabel);
}

// Sets the whole dialog from the current profile, or to its empty state when there is none. The
// boxes and the name come first, then UpdateControls, and the numbers last.
void CMotionDefineProfile::LoadProfile()
{
    MotionProfile* p = Current();
    if (p)
    {
        const int mode = p->GetMode();
        // Folds a stored mode into its family code for the combo: mode 7 gives code 2, with the
        // negative direction and the stop box set further down. Code -1 leaves the combo as it is.
        int code = -1;
        switch (mode)
        {
        case 0:
        case 1:
            code = mode;
            break;
        case 2:
        case 3:
        case 6:
        case 7:
            code = 2;
            break;
        case 8:
        case 9:
            code = 8;
            break;
        case 10:
        case 11:
            code = 10;
            break;
        default:
            break;
        }
        auto* modes = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODE));
        if (code >= 0)
        {
            // Keeps this selection from being taken for a change by the user; OnModeChanged would
            // clear the profile's steps and call back into this method.
            const QSignalBlocker block(modes);
            modes->setCurrentIndex(modes->findData(code));
        }
        auto* direction = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DIRECTION));
        const bool negative = mode == 3 || mode == 7 || mode == 9;
        direction->setCurrentIndex(direction->findData(negative ? 1 : 0));
        // Both boxes have to be set before UpdateControls, which reads the interrupt box to decide
        // whether the distance can be edited.
        SetChecked(*this, IDC_RPS_STOP, mode == 6 || mode == 7);
        SetChecked(*this, IDC_INTERRUPT, mode == 11);
        // A profile without a name gets a default one built from the name number and its index. If
        // no unique form of it can be made, the plain default stays.
        if (p->GetSymbolicName().IsEmpty())
        {
            p->GenerateDefaultSymbol(m_nNameNumber, m_nProfile);
            CString name = p->GetSymbolicName();
            if (WIZ_GenerateUniqueSymbolicName(name) == 0)
                p->SetSymbolicName(name);
        }
    }
    SetText(*this, IDC_NAME, p ? p->GetSymbolicName() : CString());
    // Has to run before ShowData, since it may add the second step whose speed ShowData displays.
    UpdateControls();
    UpdateProfileButtons();
    if (p)
    {
        // Loading a profile always starts at its first step; an index kept from the previous
        // profile might lie past the end of this one.
        m_nStep = 0;
        ShowData();
        UpdateTotalMovement();
        UpdateStepLabels();
        UpdateStepButtons();
    }
}

// Shows, hides, enables and labels the controls to suit the mode. It also changes data: it adds a
// missing second step for modes 8 and 9 and drops surplus steps for modes 10 and 11.
void CMotionDefineProfile::UpdateControls()
{
    MotionProfile* p = Current();
    if (!p)
        SetText(*this, IDC_INTRO, PdSheetText(14489));
    else
        SetText(*this, IDC_INTRO,
                MpFmt(14220, m_Profiles.GetSize(), static_cast<int>(m_Control.GetMaxStepsPerProfile())) +
                    PdSheetText(14591));
    const bool any = p != nullptr;
    for (int id :
         {IDC_MODE,     IDC_MODE_LABEL,     IDC_STEP_GROUP,     IDC_SPEED,     IDC_SPEED_SPIN,  IDC_SPEED_LABEL,
          IDC_POSITION, IDC_POSITION_SPIN,  IDC_POSITION_LABEL, IDC_TOTAL,     IDC_TOTAL_LABEL, IDC_DIRECTION,
          IDC_RPS_STOP, IDC_DISTANCE_TEXT,  IDC_DISTANCE,       IDC_PLOT,      IDC_DELETE_STEP, IDC_PREVIOUS_STEP,
          IDC_NEW_STEP, IDC_DELETE_PROFILE, IDC_NAME,           IDC_NAME_LABEL})
        Enable(*this, id, any);
    // Shown first as a baseline; the case for the mode then hides what it does not use.
    for (int id : {IDC_RPS_STOP, IDC_DISTANCE_TEXT, IDC_DISTANCE, IDC_DISTANCE_UNITS})
        Show(*this, id, any);
    const int mode = p ? p->GetMode() : -1;
    if (!p)
    {
        motionwiz::SetGroupTitle(*this, IDC_PROFILE_GROUP, PdSheetText(14491));
        motionwiz::SetGroupTitle(*this, IDC_STEP_GROUP, PdSheetText(14490));
        SetText(*this, IDC_MODE_LABEL, MpWithoutNumber(14230));
        SetText(*this, IDC_TOTAL_LABEL, MpWithoutNumber(14232));
        SetText(*this, IDC_SPEED_LABEL, MpWithoutNumber(14239));
        SetText(*this, IDC_POSITION_LABEL, MpWithoutNumber(14240));
        for (int id : {IDC_SPEED, IDC_POSITION, IDC_TOTAL, IDC_DISTANCE, IDC_NAME})
            SetText(*this, id, CString());
        Show(*this, IDC_DIRECTION, false);
        m_Preview.SetProfile(nullptr);
    }
    else
    {
        SetText(*this, IDC_MODE_LABEL, MpFmt(14230, m_nProfile));
        motionwiz::SetGroupTitle(*this, IDC_PROFILE_GROUP, MpFmt(14231, m_nProfile, m_Profiles.GetSize()));
        SetText(*this, IDC_TOTAL_LABEL, MpFmt(14232, m_nProfile));
        CString perSecond;
        perSecond.Format("%s/s", m_strUnits.GetString());
        switch (mode)
        {
        case 0:
        case 1:
            Show(*this, IDC_TOTAL_LABEL, true);
            SetLabelWidths(false);
            SetText(*this, IDC_POSITION_UNITS, m_strUnits);
            // Stepped modes take the direction from their positions, so there is no direction to
            // choose.
            for (int id : {IDC_RPS_STOP, IDC_DISTANCE_TEXT, IDC_DISTANCE, IDC_DISTANCE_UNITS, IDC_DIRECTION})
                Show(*this, id, false);
            Show(*this, IDC_TOTAL, true);
            Show(*this, IDC_TOTAL_UNITS, true);
            break;
        case 8:
        case 9:
            // The second speed needs a step of its own to be stored in.
            if (p->GetNumSteps() < 2)
                p->AddStep(MotionStep());
            motionwiz::SetGroupTitle(*this, IDC_STEP_GROUP, PdSheetText(14235));
            SetText(*this, IDC_SPEED_LABEL, PdSheetText(14236));
            SetText(*this, IDC_POSITION_LABEL, PdSheetText(14237));
            SetText(*this, IDC_TOTAL_LABEL, PdSheetText(14234));
            SetText(*this, IDC_POSITION_UNITS, perSecond);
            SetLabelWidths(true);
            for (int id : {IDC_RPS_STOP, IDC_DISTANCE_TEXT, IDC_DISTANCE, IDC_DISTANCE_UNITS})
                Show(*this, id, false);
            Show(*this, IDC_DIRECTION, true);
            Show(*this, IDC_TOTAL, false);
            break;
        case 10:
        case 11:
        {
            motionwiz::SetGroupTitle(*this, IDC_STEP_GROUP, PdSheetText(14233));
            SetText(*this, IDC_SPEED_LABEL, PdSheetText(14495));
            SetText(*this, IDC_DISTANCE_TEXT, PdSheetText(14494));
            for (int id : {IDC_DISTANCE, IDC_DISTANCE_UNITS, IDC_DISTANCE_TEXT})
                Show(*this, id, true);
            Show(*this, IDC_TOTAL_LABEL, false);
            // Only step 0 is used here. It is copied before the list is emptied and then added
            // back, so one pass leaves exactly one step.
            while (p->GetNumSteps() > 1)
            {
                MotionStep first = p->GetStep(0);
                p->RemoveAllSteps();
                p->AddStep(first);
            }
            for (int id : {IDC_TOTAL, IDC_TOTAL_UNITS, IDC_RPS_STOP, IDC_DIRECTION})
                Show(*this, id, false);
            // The distance stays visible but can be edited only while the interrupt box is
            // checked.
            const bool on = IsChecked(*this, IDC_INTERRUPT);
            for (int id : {IDC_DISTANCE, IDC_DISTANCE_UNITS, IDC_DISTANCE_TEXT})
                Enable(*this, id, on);
            break;
        }
        case 2:
        case 3:
        case 6:
        case 7:
        {
            motionwiz::SetGroupTitle(*this, IDC_STEP_GROUP, PdSheetText(14233));
            SetText(*this, IDC_SPEED_LABEL, PdSheetText(14233));
            SetText(*this, IDC_TOTAL_LABEL, PdSheetText(14234));
            Show(*this, IDC_TOTAL_LABEL, true);
            SetLabelWidths(true);
            // Within this family, only modes 6 and 7 use a distance.
            const bool stop = mode == 6 || mode == 7;
            for (int id : {IDC_DISTANCE, IDC_DISTANCE_UNITS, IDC_DISTANCE_TEXT})
                Show(*this, id, stop);
            Show(*this, IDC_RPS_STOP, true);
            Show(*this, IDC_DIRECTION, true);
            Show(*this, IDC_TOTAL, false);
            SetText(*this, IDC_POSITION_UNITS, m_strUnits);
            break;
        }
        default:
            break;
        }
    }
    // With no profile the stepped layout is shown, with its controls disabled, so the dialog does
    // not look empty.
    const bool stepped = !p || MpIsStepped(mode);
    Show(*this, IDC_PREVIEW, stepped);
    for (int id : {IDC_PLOT, IDC_DELETE_STEP, IDC_PREVIOUS_STEP, IDC_NEW_STEP})
        Show(*this, id, stepped);
    // Modes 8 and 9 keep the position controls because they hold the second speed there.
    const bool position = stepped || mode == 8 || mode == 9;
    for (int id : {IDC_POSITION_LABEL, IDC_POSITION, IDC_POSITION_SPIN, IDC_POSITION_UNITS})
        Show(*this, id, position);
    Show(*this, IDC_INTERRUPT, mode == 10 || mode == 11);
    // Handed over on every load, because adding or removing a profile can move the elements of
    // m_Profiles and leave an earlier pointer stale.
    m_Preview.SetProfile(p);
    m_Preview.Invalidate();
}

// Does nothing outside the stepped modes, whose group title and labels would otherwise replace the
// ones UpdateControls has just set. Step and profile numbers are shown counting from 0.
void CMotionDefineProfile::UpdateStepLabels()
{
    MotionProfile* p = Current();
    if (!p || !MpIsStepped(p->GetMode()))
        return;
    CString group;
    group.Format(PdSheetText(14238).GetString(), m_nStep, p->GetNumSteps(), m_nProfile);
    motionwiz::SetGroupTitle(*this, IDC_STEP_GROUP, group);
    SetText(*this, IDC_SPEED_LABEL, MpFmt(14239, m_nStep));
    SetText(*this, IDC_POSITION_LABEL, MpFmt(14240, m_nStep));
    m_Preview.SetHighlightStep(m_nStep);
}

void CMotionDefineProfile::UpdateStepButtons()
{
    MotionProfile* p = Current();
    if (!p)
        return;
    const bool last = m_nStep + 1 >= p->GetNumSteps();
    // On the last step the button adds a step instead of moving on, so its text changes with it.
    SetText(*this, IDC_NEW_STEP, PdSheetText(last ? 14222 : 14223));
    // Goes off at the last step the control allows: with a maximum of 4, that is step index 3.
    Enable(*this, IDC_NEW_STEP, static_cast<unsigned long>(m_nStep + 1) != m_Control.GetMaxStepsPerProfile());
    Enable(*this, IDC_PREVIOUS_STEP, m_nStep > 0);
    // The last remaining step cannot be deleted, which keeps step 0 available to the rest of the
    // dialog.
    Enable(*this, IDC_DELETE_STEP, p->GetNumSteps() > 1);
}

// Also serves the empty list: with index -1 and no profiles, -1 + 1 >= 0 counts as last, so the
// button offers to add one and stays enabled unless the maximum is 0.
void CMotionDefineProfile::UpdateProfileButtons()
{
    const bool last = m_nProfile + 1 >= m_Profiles.GetSize();
    SetText(*this, IDC_NEXT_PROFILE, PdSheetText(last ? 14485 : 14243));
    Enable(*this, IDC_NEXT_PROFILE, static_cast<unsigned long>(m_nProfile + 1) != m_Control.GetMaxNumProfiles());
    Enable(*this, IDC_PREVIOUS_PROFILE, m_nProfile > 0);
}

void CMotionDefineProfile::UpdateTotalMovement()
{
    MotionProfile* p = Current();
    if (!p)
        return;
    const bool engr = UnitsOf(*p) != 0;
    const float total = p->GetTotalMovement(engr);
    const bool absolute = p->GetMode() == MOTION_PROFILE_ABSOLUTE;
    CString text;
    // The ">" marks an absolute total. In engineering units an absolute total of 30 reads ">
    // 30.00" if the first step's target is above zero and "30.00" otherwise; a relative one has no
    // mark.
    if (engr)
        text.Format(absolute && p->GetStep(0).GetTargetPos(engr) > 0.0F ? "> %0.2f" : "%0.2f",
                    static_cast<double>(total));
    else
        text.Format(absolute ? "> %i" : "%i", static_cast<int>(total));
    SetText(*this, IDC_TOTAL, text);
}

// Has no lower bound test of its own; it relies on UpdateProfileButtons disabling the button at
// index 0.
void CMotionDefineProfile::OnPreviousProfile()
{
    if (!SaveProfile())
        return;
    --m_nProfile;
    LoadProfile();
}

void CMotionDefineProfile::OnNextProfile()
{
    // Succeeds when there is no profile, so an empty list goes straight on to the question about
    // adding the first one.
    if (!SaveProfile())
        return;
    if (m_nProfile + 1 >= m_Profiles.GetSize())
    {
        if (AfxMessageBox(PdSheetText(14487), MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_MP_CAPTION)) != IDYES)
            return;
        // The new profile is named inside the array, by the index Add returned, so its default
        // name matches its position.
        MotionProfile profile(m_bDefaultAbsolute);
        const int index = m_Profiles.Add(profile);
        m_Profiles[index].GenerateDefaultSymbol(m_nNameNumber, index);
        CString name = m_Profiles[index].GetSymbolicName();
        if (WIZ_GenerateUniqueSymbolicName(name) == 0)
            m_Profiles[index].SetSymbolicName(name);
    }
    // Moves to the next profile or to the one just added; from the empty state it goes from -1 to
    // 0.
    ++m_nProfile;
    LoadProfile();
    FocusSpeed();
}

// The edits are not taken first, so whatever was typed for the deleted profile goes with it.
void CMotionDefineProfile::OnDeleteProfile()
{
    if (m_nProfile < 0)
        return;
    CString question;
    question.Format(PdSheetText(14225).GetString(), m_nStep, m_nProfile);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_MP_CAPTION)) != IDYES)
        return;
    m_Profiles.RemoveAt(m_nProfile);
    // Deleting index 2 of 3 leaves 2 profiles and moves to index 1. Deleting the only profile
    // gives -1, the empty state.
    if (m_nProfile >= m_Profiles.GetSize())
        m_nProfile = m_Profiles.GetSize() - 1;
    LoadProfile();
}

void CMotionDefineProfile::OnPreviousStep()
{
    // The edits belong to the step at m_nStep, so they are stored and checked before the index
    // changes.
    if (!TakeData() || !ValidateStep(1) || m_nStep == 0)
        return;
    --m_nStep;
    ShowData();
    UpdateStepLabels();
    UpdateStepButtons();
}

// Moves to the next step, or adds one after asking when the current step is the last. Validation
// is told the profile may still be incomplete.
void CMotionDefineProfile::OnNewStep()
{
    MotionProfile* p = Current();
    if (!p || !TakeData() || !ValidateStep(0))
        return;
    if (m_nStep + 1 >= p->GetNumSteps())
    {
        if (AfxMessageBox(PdSheetText(14245), MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_MP_CAPTION)) != IDYES)
            return;
        MotionStep step;
        // An absolute step starts out at the end position of the one before, in both units, so the
        // user edits from there. It has to be moved further before ValidateStep accepts it.
        if (p->GetMode() == MOTION_PROFILE_ABSOLUTE)
        {
            step.m_fTargetPosEngr = p->GetStep(m_nStep).m_fTargetPosEngr;
            step.m_lTargetPosPulses = p->GetStep(m_nStep).m_lTargetPosPulses;
        }
        p->AddStep(step);
    }
    ++m_nStep;
    ShowData();
    UpdateTotalMovement();
    UpdateStepLabels();
    UpdateStepButtons();
    FocusSpeed();
}

void CMotionDefineProfile::FocusSpeed()
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_SPEED)))
    {
        edit->setFocus();
        edit->selectAll();
    }
}

void CMotionDefineProfile::OnDeleteStep()
{
    MotionProfile* p = Current();
    if (!p || p->GetNumSteps() < 2)
        return;
    CString question;
    question.Format(PdSheetText(14225).GetString(), m_nStep, m_nProfile);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_MP_CAPTION)) != IDYES)
        return;
    // The step list is rebuilt without the current step: the others are copied out, the list is
    // emptied and they are added back in their old order.
    CArray<MotionStep> kept;
    for (int i = 0; i < p->GetNumSteps(); ++i)
        if (i != m_nStep)
            kept.Add(p->GetStep(i));
    p->RemoveAllSteps();
    for (int i = 0; i < kept.GetSize(); ++i)
        p->AddStep(kept[i]);
    // Deleting the last of 3 steps moves from index 2 to index 1; otherwise the index stays and
    // now shows the step that followed.
    if (m_nStep >= p->GetNumSteps())
        m_nStep = p->GetNumSteps() - 1;
    ShowData();
    UpdateStepLabels();
    UpdateStepButtons();
    UpdateTotalMovement();
}

void CMotionDefineProfile::OnPlotStep()
{
    if (!TakeData() || !ValidateStep(1))
        return;
    UpdateTotalMovement();
    m_Preview.SetHighlightStep(m_nStep);
}

// Switches the profile to the plain form of the chosen family and starts its steps afresh, because
// the same fields mean different things from mode to mode. LoadProfile then redraws everything.
void CMotionDefineProfile::OnModeChanged()
{
    MotionProfile* p = Current();
    if (!p)
        return;
    const int code = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODE))->currentData().toInt();
    // Read now because LoadProfile overwrites the edit with the stored name, which would lose a
    // name typed but not yet saved.
    const CString name = GetText(*this, IDC_NAME);
    p->SetMode(static_cast<MOTION_PROFILE_MODE>(code));
    p->ClearSteps();
    if (!name.IsEmpty())
        p->SetSymbolicName(name.Left(MaxNameLength));
    // The bare family code means no stop, no interrupt and a positive direction, so the boxes are
    // brought into line with it.
    SetChecked(*this, IDC_RPS_STOP, false);
    SetChecked(*this, IDC_INTERRUPT, false);
    LoadProfile();
}

// Switches between modes 2 and 3 without the stop and 6 and 7 with it, the direction combo
// choosing the second of each pair. The distance controls follow the box at once.
void CMotionDefineProfile::OnRpsStopClicked()
{
    MotionProfile* p = Current();
    if (!p)
        return;
    const bool on = IsChecked(*this, IDC_RPS_STOP);
    for (int id : {IDC_DISTANCE_TEXT, IDC_DISTANCE, IDC_DISTANCE_UNITS})
        Show(*this, id, on);
    const bool negative = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_DIRECTION))->currentData().toInt() == 1;
    if (on)
    {
        TakeData();
        p->SetMode(static_cast<MOTION_PROFILE_MODE>(negative ? 7 : 6));
    }
    else
    {
        p->SetMode(static_cast<MOTION_PROFILE_MODE>(negative ? 3 : 2));
    }
}

// The distance counts only while the box is checked, so its controls are greyed out otherwise but
// not hidden.
void CMotionDefineProfile::OnInterruptClicked()
{
    MotionProfile* p = Current();
    if (!p)
        return;
    const bool on = IsChecked(*this, IDC_INTERRUPT);
    p->SetMode(on ? MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED : MOTION_PROFILE_PTO_SINGLE_SPEED);
    for (int id : {IDC_DISTANCE_TEXT, IDC_DISTANCE, IDC_DISTANCE_UNITS})
        Enable(*this, id, on);
}

void CMotionDefineProfile::OnSpeedFocusLost()
{
    MotionProfile* p = Current();
    if (!p || !TakeData())
        return;
    MotionStep& s = p->GetStep(MpIsStepped(p->GetMode()) ? m_nStep : 0);
    // Only the engineering field can be negative here; MpSetSpeed has already held the pulse field
    // at 0.
    if (s.m_fEndingSpeedEngr < 0.0F)
        s.m_fEndingSpeedEngr = 0.0F;
    // Rewrites what was typed in standard form: in engineering units "5" becomes "5.00" and an
    // empty edit "0.00".
    ShowData();
}

void CMotionDefineProfile::OnPositionFocusLost()
{
    if (!Current() || !TakeData())
        return;
    ShowData();
    UpdateTotalMovement();
    m_Preview.Invalidate();
}

void CMotionDefineProfile::OnSpeedSpin(int nDelta)
{
    MotionProfile* p = Current();
    // Takes whatever is typed first, so that the spin counts from the number on the screen.
    if (!p || !TakeData())
        return;
    const bool engr = UnitsOf(*p) != 0;
    MotionStep& s = p->GetStep(MpIsStepped(p->GetMode()) ? m_nStep : 0);
    const double speed = MpSpeed(s, engr);
    // A speed at or below zero is not lowered further.
    if (nDelta > 0 && !(speed > 0.0))
        return;
    if (engr)
    {
        double v = speed - nDelta * 0.1;
        // Steps of 0.1 are not exact in floating point, so counting down may end a hair away from
        // zero. Values that close become exactly 0 and do not show as "-0.00".
        if (v > -0.01 && v < 0.01)
            v = 0.0;
        s.m_fEndingSpeedEngr = static_cast<float>(v);
    }
    else
    {
        const double v = speed - nDelta;
        // A delta of 5 from a speed of 3 would give -2; it is held at 0 because the field is
        // unsigned.
        s.m_dwEndingSpeedPulses = v < 0.0 ? 0UL : static_cast<DWORD>(v);
    }
    ShowData();
}

// Moves whatever the position edit stands for: the target position, or the second speed in modes 8
// and 9. Positions have no floor at zero, since they may be negative.
void CMotionDefineProfile::OnPositionSpin(int nDelta)
{
    MotionProfile* p = Current();
    if (!p || !TakeData())
        return;
    const bool engr = UnitsOf(*p) != 0;
    const int mode = p->GetMode();
    // One unit of delta is 1 pulse or 0.1 engineering units: a delta of -1 turns 1000 pulses into
    // 1001 and 2.0 into 2.1.
    auto step = [&](double value)
    {
        if (!engr)
            return value - nDelta;
        double v = value - nDelta * 0.1;
        if (v > -0.01 && v < 0.01)
            v = 0.0;
        return v;
    };
    if (mode == 8 || mode == 9)
    {
        if (p->GetNumSteps() > 1)
            MpSetSpeed(p->GetStep(1), engr, step(MpSpeed(p->GetStep(1), engr)));
    }
    else
    {
        MotionStep& s = p->GetStep(MpIsStepped(mode) ? m_nStep : 0);
        MpSetPos(s, engr, step(MpEngrPos(s, engr)));
    }
    ShowData();
    UpdateTotalMovement();
    m_Preview.Invalidate();
}

// The dialog stays open while the current profile is refused. On IDOK the edits are still only in
// the working copy; CopyProfilesTo is what writes them to a control.
void CMotionDefineProfile::OnOK()
{
    if (!SaveProfile())
        return;
    EndDialog(IDOK);
}

// Needs no undo, as the control's profiles were never touched. Any answer but yes keeps the dialog
// open with the edits intact.
void CMotionDefineProfile::OnCancel()
{
    if (AfxMessageBox(PdSheetText(14257), MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_MP_CAPTION)) != IDYES)
        return;
    EndDialog(IDCANCEL);
}
