// The high-speed counter wizard's interrupt event page and its CV=PV step page.
#include <Wizards/HSCWizard.h>

#include <Wizards/PdWizardControls.h>

#include "HSCWizardCommon.h"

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

#include <cstdlib>
#include <initializer_list>

using namespace pdwiz;

namespace
{

// Shown in two cases: the step count cannot be read as a number from 0 to kMaxSteps, or CV=PV is
// chosen with a count of 0.
constexpr UINT IDS_NO_STEPS = 12671;
constexpr UINT IDS_STEP_NAME = 11360;
// IDS_UP and IDS_DOWN fill the direction list of the step page and also name the direction in
// effect, so the two places show the same words.
constexpr UINT IDS_UP = 10171;
constexpr UINT IDS_DOWN = 10172;
constexpr DWORD kEventsCompletionHelpId = 131420;
constexpr DWORD kStepsCompletionHelpId = 393280;
constexpr LONG kUnnamedStepRoutine = static_cast<LONG>(0xA0000709u);
// The upper bound for both ways of changing the count: the spin clamps to it, and ReadStepCount
// refuses typed text above it.
constexpr int kMaxSteps = 10;

} // namespace

// --- interrupt event page

void CWizardHSCPropertyPage4::CreateControls(QDialog* pDialog)
{
    // Each event takes two grid rows: the check box across three columns, then the label and name
    // field in columns 1 and 2. Column 0 is only the 16-pixel indent of that second row, and
    // column 3 takes the spare width.
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    auto* grid = new QGridLayout;
    const int events[][3] = {{IDC_RESET, IDC_RESET_LABEL, IDC_RESET_NAME},
                             {IDC_DIRECTION, IDC_DIRECTION_LABEL, IDC_DIRECTION_NAME},
                             {IDC_PRESET, IDC_PRESET_LABEL, IDC_PRESET_NAME}};
    int row = 0;
    for (const auto& event : events)
    {
        QCheckBox* box = CheckBox(pDialog, event[0]);
        grid->addWidget(box, row, 0, 1, 3);
        grid->addWidget(Label(pDialog, event[1]), row + 1, 1);
        grid->addWidget(Edit(pDialog, event[2], hscwiz::kMaxName), row + 1, 2);
        // The id is copied because the handler runs long after this loop and its local table are
        // gone. The handler looks the stored name up at click time, so it shows the name the
        // configuration holds then and not the one from when the page was built.
        const int id = event[0];
        OnClicked(box,
                  [this, id]
                  {
                      const EXHSCWizardConfiguration& c = Config();
                      const CString& stored = id == IDC_RESET       ? c.m_strExternalResetName
                                              : id == IDC_DIRECTION ? c.m_strDirectionName
                                                                    : c.m_strCvEqPvName;
                      ShowEvent(id, IsChecked(*this, id), stored);
                  });
        row += 2;
    }
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    outer->addWidget(Label(pDialog, IDC_STEPS_TEXT, CString(), true));
    auto* steps = new QHBoxLayout;
    steps->addWidget(Label(pDialog, IDC_STEPS_QUESTION));
    // Two characters still allow 11 to 99, so the field's length alone does not keep the range;
    // ReadStepCount does.
    QLineEdit* count = Edit(pDialog, IDC_STEPS, 2);
    count->setMaximumWidth(48);
    steps->addWidget(count);
    steps->addWidget(Spin(pDialog, IDC_STEPS_SPIN,
                          [this](int delta)
                          {
                              // Typed text is taken over first, so the spin continues from what
                              // the user sees. The result is ignored on purpose of the clamp
                              // below: unreadable text leaves m_nStepCount at its last good value.
                              // The delta is subtracted, so a delta of -1 turns 3 into 4, while 10
                              // stays 10 and a delta of 1 leaves 0 at 0.
                              ReadStepCount();
                              const int value = m_nStepCount - delta;
                              m_nStepCount = value < 0 ? 0 : value > kMaxSteps ? kMaxSteps : value;
                              SetText(*this, IDC_STEPS, hscwiz::Whole(m_nStepCount));
                          }));
    steps->addStretch(1);
    outer->addLayout(steps);
    outer->addStretch(1);
    DigitsOnly(count);
}

BOOL CWizardHSCPropertyPage4::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    for (int id : {IDC_RESET_LABEL, IDC_DIRECTION_LABEL, IDC_PRESET_LABEL})
        SetText(*this, id, PdSheetText(10139));
    SetText(*this, IDC_STEPS_TEXT, PdSheetText(10141));
    SetText(*this, IDC_RESET, PdSheetText(10137));
    SetText(*this, IDC_DIRECTION, PdSheetText(10138));
    SetText(*this, IDC_PRESET, PdSheetText(10140));
    return TRUE;
}

// Brings one event's box, label and name field into line with bChecked. Clearing the box blanks
// only the field; the name in the configuration stays, so ticking the box again brings it back.
// Whether the box itself can be clicked is not decided here but in EnableEventsForMode.
// OnSetActive calls this with the stored flags, the click handlers with the box's new state.
void CWizardHSCPropertyPage4::ShowEvent(int nCheckId, bool bChecked, const CString& storedName)
{
    const int label = nCheckId == IDC_RESET       ? IDC_RESET_LABEL
                      : nCheckId == IDC_DIRECTION ? IDC_DIRECTION_LABEL
                                                  : IDC_PRESET_LABEL;
    const int edit = nCheckId == IDC_RESET       ? IDC_RESET_NAME
                     : nCheckId == IDC_DIRECTION ? IDC_DIRECTION_NAME
                                                 : IDC_PRESET_NAME;
    SetChecked(*this, nCheckId, bChecked);
    Enable(*this, label, bChecked);
    Enable(*this, edit, bChecked);
    SetText(*this, edit, bChecked ? storedName : CString());
    // The step count only has a use with CV=PV, so its text, question, field and spin follow that
    // box.
    if (nCheckId == IDC_PRESET)
        for (int id : {IDC_STEPS_TEXT, IDC_STEPS_QUESTION, IDC_STEPS, IDC_STEPS_SPIN})
            Enable(*this, id, bChecked);
}

// Reloads the whole page from the configuration on each activation, because the counter, the mode
// and the steps can differ from the last visit. m_nStepCount must be set before the count field is
// filled from it.
BOOL CWizardHSCPropertyPage4::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const EXHSCWizardConfiguration& c = Config();
    CString text;
    text.Format(PdSheetText(10135).GetString(), c.m_nCounter);
    SetText(*this, IDC_INTRO, text);
    text.Format(PdSheetText(10142).GetString(), c.m_nCounter);
    SetText(*this, IDC_STEPS_QUESTION, text);
    m_nStepCount = static_cast<int>(c.m_Steps.size());
    EnableEventsForMode();
    ShowEvent(IDC_RESET, c.m_bExternalResetAttached != 0, c.m_strExternalResetName);
    ShowEvent(IDC_DIRECTION, c.m_bDirectionAttached != 0, c.m_strDirectionName);
    ShowEvent(IDC_PRESET, c.m_bCvEqPvAttached != 0, c.m_strCvEqPvName);
    SetText(*this, IDC_STEPS, hscwiz::Whole(m_nStepCount));
    return ActivatePage(hscwiz::kCaption);
}

// Lets the user choose just the events that the counter and mode have. Counter 0 in mode 4 offers
// all three; counter 0 in mode 9 has no reset event but a direction event; counter 3 in mode 0
// offers CV=PV alone. For an unknown pair such as counter 6, InputsOf returns false with its
// inputs cleared, so all three boxes are disabled and the status is shown.
void CWizardHSCPropertyPage4::EnableEventsForMode()
{
    hscwiz::Inputs inputs;
    const bool known = hscwiz::InputsOf(Config().m_nCounter, Config().m_nMode, inputs);
    EnableResetEvent(inputs.resetEvent);
    EnableDirectionEvent(inputs.directionEvent);
    EnablePresetEvent(known);
    if (!known)
        ShowStatus(hscwiz::kBadCounter);
}

void CWizardHSCPropertyPage4::EnableResetEvent(int bEnable)
{
    Enable(*this, IDC_RESET, bEnable != 0);
}
void CWizardHSCPropertyPage4::EnableDirectionEvent(int bEnable)
{
    Enable(*this, IDC_DIRECTION, bEnable != 0);
}
void CWizardHSCPropertyPage4::EnablePresetEvent(int bEnable)
{
    Enable(*this, IDC_PRESET, bEnable != 0);
}

// Moves the typed count into m_nStepCount, but only when it parses and lies between 0 and
// kMaxSteps. On false the member keeps its old value and nothing is reported, which leaves the
// reaction to the caller: the spin carries on, OnWizardNext shows a message. ParseInteger reports
// success as 0.
bool CWizardHSCPropertyPage4::ReadStepCount()
{
    CString text = GetText(*this, IDC_STEPS);
    LONG value = 0;
    if (ParseInteger(text, value) != 0 || value < 0 || value > kMaxSteps)
        return false;
    m_nStepCount = static_cast<int>(value);
    return true;
}

// Takes an event's routine name from its field into storedName, which is a reference into the
// configuration. Blanks at both ends are dropped before the comparison, so added spaces do not
// count as a change. A name equal to the stored one is not validated again. On refusal storedName
// is left as it was, and the caller must stay on the page.
bool CWizardHSCPropertyPage4::CheckEventName(int nEditId, CString& storedName)
{
    CString name = GetText(*this, nEditId);
    name.Trim();
    if (name != storedName)
    {
        // Only the first refusal in the page's life is shown; later ones move the focus.
        if (!m_sheet.ValidateRoutineName(name, 255, m_bRefusalShown ? FALSE : TRUE))
        {
            FocusAndSelect(nEditId);
            m_bRefusalShown = 1;
            return false;
        }
    }
    storedName = name;
    return true;
}

// Stores the page in the configuration, adjusts the step list to the count and picks the next page
// itself: the step page when CV=PV is chosen, otherwise the completion page. It returns -1 on
// every path, after a refusal to stay here and after SetActivePage so that the wizard does not
// also advance by its own page order.
LRESULT CWizardHSCPropertyPage4::OnWizardNext()
{
    EXHSCWizardConfiguration& c = Config();
    // The count is read before anything is stored, since both the CV=PV check and the resizing of
    // the step list below rely on m_nStepCount.
    if (!ReadStepCount())
    {
        // The range edit keeps a number of 0 to 10.
        ShowMessage(IDS_NO_STEPS);
        FocusAndSelect(IDC_STEPS);
        return -1;
    }
    if (IsChecked(*this, IDC_RESET))
    {
        c.m_bExternalResetAttached = 1;
        if (!CheckEventName(IDC_RESET_NAME, c.m_strExternalResetName))
            return -1;
    }
    else
    {
        c.m_bExternalResetAttached = 0;
    }
    if (IsChecked(*this, IDC_DIRECTION))
    {
        c.m_bDirectionAttached = 1;
        if (!CheckEventName(IDC_DIRECTION_NAME, c.m_strDirectionName))
            return -1;
    }
    else
    {
        c.m_bDirectionAttached = 0;
    }
    const bool cvEqPv = IsChecked(*this, IDC_PRESET);
    if (cvEqPv)
    {
        c.m_bCvEqPvAttached = 1;
        if (!CheckEventName(IDC_PRESET_NAME, c.m_strCvEqPvName))
            return -1;
        // A count of 0 is within the range but useless with CV=PV: the step page would open with
        // no step to show.
        if (m_nStepCount < 1)
        {
            ShowMessage(IDS_NO_STEPS);
            FocusAndSelect(IDC_STEPS);
            return -1;
        }
    }
    else
    {
        c.m_bCvEqPvAttached = 0;
    }
    // The steps follow the count, whether or not CV=PV is chosen.
    if (static_cast<int>(c.m_Steps.size()) > m_nStepCount)
        c.m_Steps.resize(static_cast<std::size_t>(m_nStepCount));
    // Only the missing steps are appended, so existing ones keep their names and values. With 2
    // steps and a count of 4, n runs over 3 and 4, and each number goes into the default routine
    // name. If a name cannot be generated, the steps added so far remain, and the next attempt
    // goes on from the new size.
    for (int n = static_cast<int>(c.m_Steps.size()) + 1; n <= m_nStepCount; ++n)
    {
        CString name;
        name.Format(PdSheetText(IDS_STEP_NAME).GetString(), c.m_nCounter, n);
        if (const long status = WIZ_GenerateUniquePOUName(name); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            return -1;
        }
        EXHSC_Step step;
        step.m_strInterruptName = name;
        c.m_Steps.push_back(step);
    }
    if (cvEqPv)
    {
        // This m_Steps is the sheet's step page, not the configuration's list of the same name
        // used above.
        m_sheet.SetActivePage(&m_sheet.m_Steps);
        return -1;
    }
    // The completion page is one object that both pages of this file lead to, so each sets the
    // previous page, the title and the help topic anew before showing it.
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    completion.SetConfiguration(&c);
    completion.SetPreviousPage(this);
    completion.SetTitleId(hscwiz::kCaption);
    completion.SetHelpID(kEventsCompletionHelpId);
    completion.SetAllowRename(0);
    m_sheet.SetActivePage(&completion);
    return -1;
}

// --- CV=PV step page

void CWizardHSCPropertyPage4A::CreateControls(QDialog* pDialog)
{
    // Builds one block for each thing a step can change: routine, preset, current value and
    // direction. As on the event page, a block is a box row and an indented row below it. The ids
    // are reused with another meaning: IDC_PRESET and IDC_DIRECTION are check boxes on the event
    // page, but here they are labels that show the value in effect.
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    // Each row: the update box, the value in effect and the new value.
    struct Row
    {
        int check;
        int label;
        int shown;
        int newLabel;
        int edit;
        // 0 stands for a row without a spin.
        int spin;
    };
    const Row rows[] = {
        {IDC_ATTACH, IDC_ROUTINE_LABEL, IDC_ROUTINE, IDC_NEW_ROUTINE_LABEL, IDC_NEW_ROUTINE, 0},
        {IDC_UPDATE_PRESET, IDC_PRESET_LABEL, IDC_PRESET, IDC_NEW_PRESET_LABEL, IDC_NEW_PRESET, IDC_PRESET_SPIN},
        {IDC_UPDATE_CURRENT, IDC_CURRENT_LABEL, IDC_CURRENT, IDC_NEW_CURRENT_LABEL, IDC_NEW_CURRENT, IDC_CURRENT_SPIN},
        {IDC_UPDATE_DIRECTION, IDC_DIRECTION_LABEL, IDC_DIRECTION, IDC_NEW_DIRECTION_LABEL, IDC_NEW_DIRECTION, 0}};
    int row = 0;
    for (const Row& r : rows)
    {
        QCheckBox* box = CheckBox(group, r.check);
        grid->addWidget(box, row, 0, 1, 5);
        grid->addWidget(Label(group, r.label), row + 1, 1);
        grid->addWidget(Label(group, r.shown), row + 1, 2);
        grid->addWidget(Label(group, r.newLabel), row + 1, 3);
        if (r.edit == IDC_NEW_DIRECTION)
        {
            grid->addWidget(Combo(group, r.edit), row + 1, 4);
        }
        else
        {
            QLineEdit* edit = Edit(group, r.edit, hscwiz::kMaxName);
            grid->addWidget(edit, row + 1, 4);
            // A typed value is the spin's value from then on (0 when it is no number).
            LONG* spin = r.edit == IDC_NEW_PRESET    ? &m_nPresetSpin
                         : r.edit == IDC_NEW_CURRENT ? &m_nCurrentSpin
                                                     : nullptr;
            if (spin)
                QObject::connect(edit, &QLineEdit::textChanged, edit,
                                 [spin](const QString& text)
                                 { *spin = std::strtol(text.toLatin1().constData(), nullptr, 10); });
        }
        // The spin handlers get the member by reference, so OnValueSpin changes the same number
        // that the typed text is stored in.
        if (r.spin == IDC_PRESET_SPIN)
            grid->addWidget(Spin(group, r.spin, [this](int d) { OnValueSpin(IDC_NEW_PRESET, m_nPresetSpin, d); }),
                            row + 1, 5);
        else if (r.spin == IDC_CURRENT_SPIN)
            grid->addWidget(Spin(group, r.spin, [this](int d) { OnValueSpin(IDC_NEW_CURRENT, m_nCurrentSpin, d); }),
                            row + 1, 5);
        const int id = r.check;
        if (id == IDC_ATTACH)
            OnClicked(box, [this] { OnAttachClicked(); });
        else if (id == IDC_UPDATE_DIRECTION)
            OnClicked(box, [this] { EnableDirection(IsChecked(*this, IDC_UPDATE_DIRECTION)); });
        else
            OnClicked(box, [this, id] { OnValueClicked(id); });
        row += 2;
    }
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* previous = Button(pDialog, IDC_PREVIOUS_STEP);
    QPushButton* next = Button(pDialog, IDC_NEXT_STEP);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    outer->addLayout(buttons);
    outer->addStretch(1);
    OnClicked(previous, [this] { OnStepButton(-1); });
    OnClicked(next, [this] { OnStepButton(1); });
}

BOOL CWizardHSCPropertyPage4A::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{IDC_ATTACH, 10155},
                                          {IDC_UPDATE_PRESET, 10156},
                                          {IDC_UPDATE_CURRENT, 10157},
                                          {IDC_UPDATE_DIRECTION, 10158},
                                          {IDC_PREVIOUS_STEP, 10159},
                                          {IDC_NEXT_STEP, 10160},
                                          {IDC_TEXT, 10161},
                                          {IDC_ROUTINE_LABEL, 10163},
                                          {IDC_PRESET_LABEL, 10164},
                                          {IDC_CURRENT_LABEL, 10165},
                                          {IDC_DIRECTION_LABEL, 10166},
                                          {IDC_NEW_ROUTINE_LABEL, 10167},
                                          {IDC_NEW_PRESET_LABEL, 10168},
                                          {IDC_NEW_CURRENT_LABEL, 10169},
                                          {IDC_NEW_DIRECTION_LABEL, 10170}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_NEW_DIRECTION)))
    {
        combo->clear();
        // The order matters: the list index is stored directly as the step's new direction, so up
        // must be entry 0 and down entry 1. ShowStep selects the entry by the same rule.
        combo->addItem(ZelQString(PdSheetText(IDS_UP)));
        combo->addItem(ZelQString(PdSheetText(IDS_DOWN)));
    }
    return TRUE;
}

BOOL CWizardHSCPropertyPage4A::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const int steps = static_cast<int>(Config().m_Steps.size());
    // m_nStep counts from 1 and survives between visits, while the list may have been shortened on
    // the event page. Step 5 of a list cut to 3 becomes step 3. The lower bound comes second, so
    // that an empty list gives 1 and not 0.
    if (m_nStep > steps)
        m_nStep = steps;
    if (m_nStep < 1)
        m_nStep = 1;
    ShowStep();
    return ActivatePage(hscwiz::kCaption);
}

void CWizardHSCPropertyPage4A::EnableRoutine(bool bEnable)
{
    for (int id : {IDC_ROUTINE_LABEL, IDC_ROUTINE, IDC_NEW_ROUTINE_LABEL, IDC_NEW_ROUTINE})
        Enable(*this, id, bEnable);
}

void CWizardHSCPropertyPage4A::EnableValue(int nCheckId, bool bEnable)
{
    // Both tables must keep the same length. With different lengths the conditional expression
    // below would yield a pointer instead of an array, and the range loop would not compile.
    const int preset[] = {IDC_PRESET_LABEL, IDC_NEW_PRESET_LABEL, IDC_PRESET, IDC_NEW_PRESET, IDC_PRESET_SPIN};
    const int current[] = {IDC_CURRENT_LABEL, IDC_NEW_CURRENT_LABEL, IDC_CURRENT, IDC_NEW_CURRENT, IDC_CURRENT_SPIN};
    for (int id : nCheckId == IDC_UPDATE_PRESET ? preset : current)
        Enable(*this, id, bEnable);
}

void CWizardHSCPropertyPage4A::EnableDirection(bool bEnable)
{
    for (int id : {IDC_DIRECTION_LABEL, IDC_NEW_DIRECTION_LABEL, IDC_DIRECTION, IDC_NEW_DIRECTION})
        Enable(*this, id, bEnable);
}

// Fills all controls from step m_nStep, discarding what was in them, so a caller that moves to
// another step must have run SaveStep first. It needs m_nStep between 1 and the number of steps;
// the clamp in OnSetActive and the disabled buttons at the ends of the list keep it there.
void CWizardHSCPropertyPage4A::ShowStep()
{
    const EXHSCWizardConfiguration& c = Config();
    const int n = static_cast<int>(c.m_Steps.size());
    if (n < 1)
        return;
    const int k = m_nStep;
    // Steps count from 1 and the list from 0: step 3 is entry 2, and the step before it, read
    // further down, is entry 1 (k - 2).
    const EXHSC_Step& s = c.m_Steps[static_cast<std::size_t>(k - 1)];

    // The new routine: every step but the last attaches one.
    if (n < 2)
    {
        // A single step has no following step for which a routine could be attached, so the box is
        // off and locked.
        SetChecked(*this, IDC_ATTACH, false);
        Enable(*this, IDC_ATTACH, false);
        EnableRoutine(false);
        SetText(*this, IDC_NEW_ROUTINE, CString());
    }
    else if (s.m_bInterruptAttached)
    {
        SetChecked(*this, IDC_ATTACH, true);
        // Only the last step leaves the choice to the user. With three steps the box is locked on
        // for steps 1 and 2, because the next step runs in the routine they attach, and free for
        // step 3.
        Enable(*this, IDC_ATTACH, k > 1 && k == n);
        EnableRoutine(true);
        SetText(*this, IDC_NEW_ROUTINE, s.m_strInterruptName);
    }
    else if (k < n)
    {
        // A step with a successor whose flag is not set yet, such as one not saved so far, is
        // shown as attached all the same. SaveStep then takes the flag from the ticked box.
        SetChecked(*this, IDC_ATTACH, true);
        Enable(*this, IDC_ATTACH, false);
        EnableRoutine(true);
        SetText(*this, IDC_NEW_ROUTINE, s.m_strInterruptName);
    }
    else
    {
        // The last step without a routine: the box is free, and the name stays hidden until
        // OnAttachClicked puts it in.
        SetChecked(*this, IDC_ATTACH, false);
        Enable(*this, IDC_ATTACH, true);
        EnableRoutine(false);
        SetText(*this, IDC_NEW_ROUTINE, CString());
    }

    // The new preset and current values: only over literal starting values.
    const auto showValue = [this](int nCheckId, int nEditId, bool bLiteral, int bUpdate, LONG value)
    {
        // A starting value that is not a literal cannot be replaced by a number here. The box is
        // cleared as well as locked, so the next SaveStep also resets the step's update flag.
        if (!bLiteral)
        {
            SetChecked(*this, nCheckId, false);
            Enable(*this, nCheckId, false);
            SetText(*this, nEditId, CString());
            EnableValue(nCheckId, false);
            return;
        }
        Enable(*this, nCheckId, true);
        SetChecked(*this, nCheckId, bUpdate != 0);
        SetText(*this, nEditId, bUpdate ? hscwiz::Whole(value) : CString());
        EnableValue(nCheckId, bUpdate != 0);
    };
    const bool presetLiteral = c.m_Preset.m_nKind == OPERAND_LITERAL;
    const bool currentLiteral = c.m_Current.m_nKind == OPERAND_LITERAL;
    showValue(IDC_UPDATE_PRESET, IDC_NEW_PRESET, presetLiteral, s.m_bUpdatePreset, s.m_nNewPreset);
    showValue(IDC_UPDATE_CURRENT, IDC_NEW_CURRENT, currentLiteral, s.m_bUpdateCurrent, s.m_nNewCurrent);

    // The direction: only the modes with an internal direction set it.
    if (c.m_nMode > 2)
    {
        SetChecked(*this, IDC_UPDATE_DIRECTION, false);
        Enable(*this, IDC_UPDATE_DIRECTION, false);
        EnableDirection(false);
    }
    else
    {
        Enable(*this, IDC_UPDATE_DIRECTION, true);
        SetChecked(*this, IDC_UPDATE_DIRECTION, s.m_bUpdateDirection != 0);
        // The stored direction is selected even when the box is off, so ticking the box later
        // starts from it.
        SetSel(*this, IDC_NEW_DIRECTION, s.m_nNewDirection != 0 ? 1 : 0);
        EnableDirection(s.m_bUpdateDirection != 0);
    }

    // The values in effect before the step.
    const HSCWizInitializationOptionsPage& options = m_sheet.m_Options;
    // The first step runs in the CV=PV event routine with the starting values from the options
    // page. A later step runs in the routine that the step before it attaches: the name in entry 0
    // is the new routine of step 1 and the current routine of step 2.
    if (k == 1)
    {
        SetText(*this, IDC_ROUTINE, c.m_strCvEqPvName);
        SetText(*this, IDC_PRESET, options.PresetText());
        SetText(*this, IDC_CURRENT, options.CurrentText());
        SetText(*this, IDC_DIRECTION, options.DirectionText());
    }
    else
    {
        const EXHSC_Step& p = c.m_Steps[static_cast<std::size_t>(k - 2)];
        SetText(*this, IDC_ROUTINE, p.m_strInterruptName);
        // Without a literal starting preset no step can set a new one, so the text of the options
        // page still holds for later steps. The current value below follows the same rule.
        SetText(*this, IDC_PRESET, presetLiteral ? hscwiz::Whole(p.m_nNewPreset) : options.PresetText());
        SetText(*this, IDC_CURRENT, currentLiteral ? hscwiz::Whole(p.m_nNewCurrent) : options.CurrentText());
        SetText(*this, IDC_DIRECTION, PdSheetText(p.m_nNewDirection != 0 ? IDS_DOWN : IDS_UP));
    }
    CString caption;
    caption.Format(PdSheetText(10162).GetString(), k, n, c.m_nCounter);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(caption));
    UpdateStepButtons();
}

void CWizardHSCPropertyPage4A::UpdateStepButtons()
{
    const int n = static_cast<int>(Config().m_Steps.size());
    Enable(*this, IDC_NEXT_STEP, m_nStep < n);
    Enable(*this, IDC_PREVIOUS_STEP, m_nStep > 1);
}

// Stores one box and number in the step through the two references. With the box off only the flag
// is cleared and the old number stays. Text that does not parse is reported, gets the focus and
// leaves both references unchanged. It serves only the preset and the current value, as any id but
// IDC_UPDATE_PRESET is taken to mean the latter.
bool CWizardHSCPropertyPage4A::SaveValue(int nCheckId, int& bUpdate, LONG& value)
{
    if (!IsChecked(*this, nCheckId))
    {
        bUpdate = 0;
        return true;
    }
    const int edit = nCheckId == IDC_UPDATE_PRESET ? IDC_NEW_PRESET : IDC_NEW_CURRENT;
    CString text = GetText(*this, edit);
    LONG typed = 0;
    if (ParseInteger(text, typed) != 0)
    {
        ShowStatus(PD_WIZ_BAD_ENTRY);
        FocusAndSelect(edit);
        return false;
    }
    value = typed;
    bUpdate = 1;
    return true;
}

// Writes the controls back to step m_nStep, the counterpart of ShowStep. FALSE means that an entry
// was refused, with the focus already on it, and the caller must not leave the step. The parts are
// stored one after another, so those before the refused one are already in the configuration.
BOOL CWizardHSCPropertyPage4A::SaveStep()
{
    EXHSCWizardConfiguration& c = Config();
    const int n = static_cast<int>(c.m_Steps.size());
    const int k = m_nStep;
    // Without a matching step there is nothing to save, which must not hold the user on the page.
    if (k < 1 || k > n)
        return TRUE;
    EXHSC_Step& s = c.m_Steps[static_cast<std::size_t>(k - 1)];
    if (IsChecked(*this, IDC_ATTACH))
    {
        CString name = GetText(*this, IDC_NEW_ROUTINE);
        name.Trim();
        // An attached routine needs a name; blanks alone count as none after the trim.
        if (name.IsEmpty())
        {
            ShowMessage(hscwiz::kNameEmpty);
            FocusAndSelect(IDC_NEW_ROUTINE);
            return FALSE;
        }
        if (name != s.m_strInterruptName && k < n && !m_sheet.ValidateRoutineName(name, k - 1, TRUE))
        {
            FocusAndSelect(IDC_NEW_ROUTINE);
            return FALSE;
        }
        s.m_strInterruptName = name;
        s.m_bInterruptAttached = 1;
    }
    else
    {
        s.m_bInterruptAttached = 0;
    }
    if (!SaveValue(IDC_UPDATE_PRESET, s.m_bUpdatePreset, s.m_nNewPreset))
        return FALSE;
    if (!SaveValue(IDC_UPDATE_CURRENT, s.m_bUpdateCurrent, s.m_nNewCurrent))
        return FALSE;
    if (IsChecked(*this, IDC_UPDATE_DIRECTION))
    {
        // The list index is the stored value: 0 for up, 1 for down.
        s.m_nNewDirection = static_cast<SHORT>(GetSel(*this, IDC_NEW_DIRECTION));
        s.m_bUpdateDirection = 1;
    }
    else
    {
        s.m_bUpdateDirection = 0;
    }
    return TRUE;
}

void CWizardHSCPropertyPage4A::OnStepButton(int nDelta)
{
    // Saving comes before the move, because ShowStep overwrites the controls and SaveStep works on
    // the current m_nStep. After a refusal the step stays the same. The new number is not checked
    // here; UpdateStepButtons disables the button that would lead past either end.
    if (!SaveStep())
        return;
    m_nStep += nDelta;
    ShowStep();
}

// Ticking the box brings back the name the step holds, and clearing it only blanks the field. The
// stored name and flag change in SaveStep, not here.
void CWizardHSCPropertyPage4A::OnAttachClicked()
{
    const bool attach = IsChecked(*this, IDC_ATTACH);
    const EXHSCWizardConfiguration& c = Config();
    const bool valid = m_nStep >= 1 && m_nStep <= static_cast<int>(c.m_Steps.size());
    SetText(*this, IDC_NEW_ROUTINE,
            attach && valid ? c.m_Steps[static_cast<std::size_t>(m_nStep - 1)].m_strInterruptName : CString());
    EnableRoutine(attach);
}

// A newly ticked value starts at 0, not at the number stored in the step; that number appears only
// when ShowStep fills the page with the update flag set.
void CWizardHSCPropertyPage4A::OnValueClicked(int nCheckId)
{
    const bool on = IsChecked(*this, nCheckId);
    SetText(*this, nCheckId == IDC_UPDATE_PRESET ? IDC_NEW_PRESET : IDC_NEW_CURRENT, on ? CString("0") : CString());
    EnableValue(nCheckId, on);
}

// As with the step count, the delta is subtracted: 100 with a delta of -1 becomes 101. There is no
// clamp here, so the value can go below 0.
void CWizardHSCPropertyPage4A::OnValueSpin(int nEditId, LONG& spin, int nDelta)
{
    spin -= nDelta;
    CString text;
    text.Format("%d", static_cast<int>(spin));
    SetText(*this, nEditId, text);
}

// Lets the page go only when the shown step has been saved and the later steps pass the name
// check. The configuration reference stays valid across SaveStep, which changes entries but never
// the length of the list.
BOOL CWizardHSCPropertyPage4A::OnKillActive()
{
    const EXHSCWizardConfiguration& c = Config();
    const int n = static_cast<int>(c.m_Steps.size());
    if (m_nStep <= n && !SaveStep())
        return FALSE;
    // SaveStep checks only the step on display, so this loop looks through the entries from the
    // second one on for an attached routine without a name.
    if (n > 1)
        for (int i = 1; i < n; ++i)
        {
            const EXHSC_Step& s = c.m_Steps[static_cast<std::size_t>(i)];
            if (s.m_bInterruptAttached && s.m_strInterruptName.IsEmpty())
            {
                ShowStatus(kUnnamedStepRoutine);
                return FALSE;
            }
        }
    return PdWizardPage::OnKillActive();
}

// The sheet's Back does not ask the page to be left: the step is saved and checked here.
LRESULT CWizardHSCPropertyPage4A::OnWizardBack()
{
    return OnKillActive() ? 0 : -1;
}

// Leads to the completion page and returns -1, since the page has already been chosen here.
// Nothing is saved in this handler; storing the shown step is the work of OnKillActive.
LRESULT CWizardHSCPropertyPage4A::OnWizardNext()
{
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    completion.SetConfiguration(&Config());
    completion.SetPreviousPage(this);
    completion.SetTitleId(hscwiz::kCaption);
    completion.SetHelpID(kStepsCompletionHelpId);
    completion.SetAllowRename(0);
    m_sheet.SetActivePage(&completion);
    return -1;
}
