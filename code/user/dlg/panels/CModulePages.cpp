// The position-module control panel's pages: operation with the jog buttons, configuration and
// diagnostics.
#include <Panels/CModulePages.h>

#include <Panels/CMotionControlPanel.h>

#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/Numbers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

// Builds three panel pages that share one CMotionControlPanel: operating the module, editing its
// configuration and showing its errors. CreateControls lays out numbered controls, OnInitDialog
// fills in texts and lists, and DoDataExchange moves values between the fields and the panel or
// page when UpdateData is called, TRUE for reading and FALSE for showing. An action reads the
// fields, checks them, writes the data it needs and then calls SetCommandCode and IssueCommand;
// the data must be written before the command that uses it. Whether numbers are reals or pulses is
// asked from the panel through IsEngineeringUnits.
QLineEdit* Field(QWidget* parent, int id, bool readOnly = false)
{
    auto* edit = new QLineEdit(parent);
    ZelSetCtrlId(edit, id);
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(70);
    return edit;
}

// Creates an arrow pair whose steps go to onStep. It holds no value itself; the page's OnSpin
// reads the current number, changes it and writes it back to the neighbouring field.
CPanelSpin* Spin(QWidget* parent, int id, std::function<void(int)> onStep)
{
    auto* spin = new CPanelSpin(parent);
    ZelSetCtrlId(spin, id);
    spin->m_onStep = std::move(onStep);
    return spin;
}

QGroupBox* Group(QWidget* parent, int id)
{
    auto* group = new QGroupBox(parent);
    ZelSetCtrlId(group, id);
    return group;
}

// An indicator: the off picture with the on picture above it in one cell.
void Indicator(QGridLayout* grid, int row, int col, int offId, int onId)
{
    // The grid must already be set on a widget, because both pictures take that widget as their
    // parent.
    auto* off = new QLabel(grid->parentWidget());
    ZelSetCtrlId(off, offId);
    off->setFixedSize(14, 14);
    off->setStyleSheet(QStringLiteral("background:#8a8a8a;border:1px solid #404040;border-radius:7px"));
    auto* on = new QLabel(grid->parentWidget());
    ZelSetCtrlId(on, onId);
    on->setFixedSize(14, 14);
    on->setStyleSheet(QStringLiteral("background:#20c020;border:1px solid #105010;border-radius:7px"));
    // UpdateStatusDisplay shows and hides just this upper picture; the grey one stays underneath,
    // so a hidden light looks switched off.
    on->hide();
    grid->addWidget(off, row, col, Qt::AlignHCenter);
    grid->addWidget(on, row, col, Qt::AlignHCenter);
}

CString Number(const char* format, double value)
{
    char text[64];
    ZelNumbers::FormatInto(text, sizeof(text), format, value);
    return CString(text);
}

// A real typed into a field, in the form the panel shows: a text that is no whole number (a
// comma, a second point, a letter) or lies beyond a real is refused with a message, the field
// keeps the focus and `value` is kept.
bool ReadReal(CDataExchange* pDX, int id, float& value)
{
    if (ZelNumbers::ParseFloat(PdGetItemText(*pDX->m_pDlgWnd, id).GetString(), value))
        return true;
    AfxMessageBox(PdOnlineText(14593), MB_ICONEXCLAMATION);
    pDX->m_nFailedID = id;
    pDX->Fail();
    return false;
}
// Reads the leading digits of a field and ignores what follows; an empty field or one without a
// number gives 0.
long ReadInt(CWnd& wnd, int id)
{
    return std::strtol(PdGetItemText(wnd, id).GetString(), nullptr, 10);
}
// A negative text becomes 0. Without this test, -1 would turn into the largest unsigned value.
unsigned long ReadUnsigned(CWnd& wnd, int id)
{
    const long long v = std::atoll(PdGetItemText(wnd, id).GetString());
    return v < 0 ? 0 : static_cast<unsigned long>(v);
}

// Moves a real in the direction the exchange asks for. After one field has failed the later ones
// are left unread, so the user gets a single message and their members keep the former values.
void Exchange(CDataExchange* pDX, int id, float& value)
{
    if (pDX->m_bSaveAndValidate)
    {
        if (!pDX->m_bFailed)
            ReadReal(pDX, id, value);
    }
    else
        PdSetItemText(*pDX->m_pDlgWnd, id, Number("%g", value));
}

// Whole numbers are read without a refusal, unlike reals. An unsigned member goes through
// ReadUnsigned, so -5 arrives as 0, while a signed one keeps -5.
template <class T> void ExchangeInt(CDataExchange* pDX, int id, T& value)
{
    if (pDX->m_bSaveAndValidate)
        value =
            static_cast<T>(std::is_unsigned_v<T> ? ReadUnsigned(*pDX->m_pDlgWnd, id) : ReadInt(*pDX->m_pDlgWnd, id));
    else
        PdSetItemText(*pDX->m_pDlgWnd, id, PdFormatInt(std::is_unsigned_v<T> ? "%u" : "%d", static_cast<int>(value)));
}

// The dialog is given as context, so Qt drops the connection when the dialog is destroyed and the
// page's lambda is not called with the controls gone.
void ConnectClick(QPushButton* button, QObject* context, std::function<void()> fn)
{
    QObject::connect(button, &QPushButton::clicked, context, [fn] { ZelGuard(fn); });
}

// One line of the command list. The code travels as the list item's data and is what
// UpdateCommandControls and OnExecute work with; instruction2 is 0 when the explanation has one
// part, and needsProfiles keeps the entry out of the list when the configuration holds no profile.
struct CommandEntry
{
    int code;
    LONG listText;
    LONG instruction;
    LONG instruction2;
    bool needsProfiles;
};

// The order here is the order on screen. The first entry, 122, needs no profile, so index 0 means
// 122 whichever entries are left out; OnInitDialog and UpdateStatusDisplay select that index.
constexpr CommandEntry kCommands[] = {
    {122, 14375, 14376, 0, false}, {0, 14377, 14378, 0, true},    {126, 14379, 14380, 0, false},
    {123, 14381, 14382, 0, false}, {121, 14383, 14384, 0, false}, {118, 14385, 14386, 0, false},
    {119, 14387, 14388, 0, false}, {120, 14389, 14390, 0, false}, {240, 14391, 14392, 14762, true},
    {127, 14395, 14396, 0, false}, {241, 14405, 14407, 0, false}, {242, 14404, 14408, 0, false},
    {243, 14406, 14409, 0, false}};

} // namespace

// --- the arrows and the jog button

CPanelSpin::CPanelSpin(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFixedWidth(22);
    setReadOnly(true);
}

void CPanelSpin::stepBy(int steps)
{
    if (m_onStep)
        ZelGuard([&] { m_onStep(steps); });
}

// A button that works while it is held: pressing sends its command, releasing aborts it. Without
// m_pPanel, which OnInitDialog sets later, it acts as a plain push button.
CPressButton::CPressButton(int nCommand, QWidget* parent) : QPushButton(parent), m_nCommand(nCommand) {}

void CPressButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pPanel)
    {
        // The code is set before anything is sent, because IssueCommand is passed no code and
        // EnableCommandButtons looks at it to leave a held jog button enabled.
        m_pPanel->SetCommandCode(m_nCommand);
        QPushButton::mousePressEvent(event);
        m_bPressed = TRUE;
        ZelGuard(
            [this]
            {
                m_pPanel->SuspendPolling();
                m_pPanel->IssueCommand(0);
            });
        return;
    }
    QPushButton::mousePressEvent(event);
}

void CPressButton::mouseReleaseEvent(QMouseEvent* event)
{
    // m_bPressed ties the abort to a press that started a command, so a stray release sends
    // nothing. It is cleared first, which limits one press to one abort.
    if (event->button() == Qt::LeftButton && m_bPressed && m_pPanel)
    {
        m_bPressed = FALSE;
        ZelGuard([this] { m_pPanel->AbortCommand(0); });
    }
    QPushButton::mouseReleaseEvent(event);
}

// --- operation

CModuleOperation::CModuleOperation(CMotionControlPanel* pPanel) : PdWizardPage(472), m_pPanel(pPanel) {}

// Builds the page in four groups plus the close row. Controls that replace each other share a grid
// cell: 2887 with 2956, 2942 with 3680, and likewise the spins beside them. UpdateCommandControls
// has to keep at most one of each pair visible.
void CModuleOperation::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* top = new QHBoxLayout;
    // Commands.
    QGroupBox* commands = Group(pDialog, 2959);
    auto* cg = new QGridLayout(commands);
    m_pCommands = new QComboBox(commands);
    ZelSetCtrlId(m_pCommands, 2877);
    cg->addWidget(m_pCommands, 0, 0, 1, 4);
    QLabel* instruction = PdOnlineLabel(commands, 2955);
    instruction->setWordWrap(true);
    instruction->setMinimumHeight(40);
    cg->addWidget(instruction, 1, 0, 1, 4);
    cg->addWidget(PdOnlineLabel(commands, 2886), 2, 0);
    cg->addWidget(Field(commands, 2887), 2, 1);
    cg->addWidget(Spin(commands, 2874, [this](int d) { OnSpin(2874, d); }), 2, 2);
    // Placed over 2887 in the same cell; command 121 shows this position field, commands 0 and 240
    // the profile field.
    cg->addWidget(Field(commands, 2956), 2, 1);
    cg->addWidget(Spin(commands, 2957, [this](int d) { OnSpin(2957, d); }), 2, 2);
    cg->addWidget(PdOnlineLabel(commands, 2958), 2, 3);
    cg->addWidget(PdOnlineLabel(commands, 2911), 3, 0);
    cg->addWidget(Field(commands, 2951), 3, 1);
    cg->addWidget(Spin(commands, 2909, [this](int d) { OnSpin(2909, d); }), 3, 2);
    auto* buttons = new QHBoxLayout;
    QPushButton* execute = PdOnlineButton(commands, 2875);
    QPushButton* abort = PdOnlineButton(commands, 2876);
    buttons->addStretch(1);
    buttons->addWidget(execute);
    buttons->addWidget(abort);
    cg->addLayout(buttons, 4, 0, 1, 4);
    top->addWidget(commands, 1);

    // Manual operation.
    QGroupBox* manual = Group(pDialog, 2888);
    auto* mg = new QGridLayout(manual);
    QLabel* jogText = PdOnlineLabel(manual, 2891);
    jogText->setWordWrap(true);
    jogText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The instruction takes the height its wrapped lines need, whatever the group's width.
    jogText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    mg->addWidget(jogText, 0, 0, 1, 4);
    mg->setRowStretch(0, 1);
    mg->addWidget(PdOnlineLabel(manual, 2889), 1, 0);
    mg->addWidget(Field(manual, 2890), 1, 1);
    mg->addWidget(Spin(manual, 2858, [this](int d) { OnSpin(2858, d); }), 1, 2);
    mg->addWidget(PdOnlineLabel(manual, 2931), 1, 3);
    mg->addWidget(PdOnlineLabel(manual, 2944), 2, 0);
    m_pDirections = new QComboBox(manual);
    ZelSetCtrlId(m_pDirections, 2942);
    mg->addWidget(m_pDirections, 2, 1, 1, 2);
    mg->addWidget(Field(manual, 3680), 2, 1);
    mg->addWidget(Spin(manual, 1676, [this](int d) { OnSpin(1676, d); }), 2, 2);
    mg->addWidget(PdOnlineLabel(manual, 3681), 2, 3);
    QPushButton* start = PdOnlineButton(manual, 2855);
    QPushButton* stop = PdOnlineButton(manual, 2856);
    mg->addWidget(start, 3, 0);
    mg->addWidget(stop, 3, 1);
    m_pJogPlus = new CPressButton(124, manual);
    ZelSetCtrlId(m_pJogPlus, 2873);
    m_pJogMinus = new CPressButton(125, manual);
    ZelSetCtrlId(m_pJogMinus, 2872);
    mg->addWidget(m_pJogMinus, 4, 0);
    mg->addWidget(m_pJogPlus, 4, 1);
    top->addWidget(manual, 1);
    outer->addLayout(top);

    auto* bottom = new QHBoxLayout;
    // The module's status.
    QGroupBox* status = Group(pDialog, 2960);
    auto* sg = new QGridLayout(status);
    const int labels[3] = {2878, 2879, 2895};
    const int values[3] = {2882, 2883, 2893};
    const int units[2] = {2927, 2929};
    for (int i = 0; i < 3; ++i)
    {
        sg->addWidget(PdOnlineLabel(status, labels[i]), i, 0);
        sg->addWidget(Field(status, values[i], true), i, 1);
        if (i < 2)
            sg->addWidget(PdOnlineLabel(status, units[i]), i, 2);
    }
    auto* leds = new QGridLayout;
    const int offs[6] = {3670, 3668, 3674, 3672, 3666, 3657};
    const int ons[6] = {3671, 3669, 3675, 3673, 3667, 3662};
    auto* ledBox = new QWidget(status);
    // The layout has to be set on the box before Indicator is called, which asks the grid for its
    // parent widget.
    ledBox->setLayout(leds);
    // The module's inputs by their signal names, in the bits' order: STP, LMT-, LMT+, RPS, ZP and
    // the DIS output.
    const int names[6] = {14440, 14441, 14442, 14443, 14444, 14445};
    for (int i = 0; i < 6; ++i)
    {
        Indicator(leds, 0, i, offs[i], ons[i]);
        QLabel* name = new QLabel(ZelQString(PdOnlineText(names[i])), ledBox);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        leds->addWidget(name, 1, i);
    }
    sg->addWidget(ledBox, 3, 0, 1, 3);
    bottom->addWidget(status, 1);
    // The profile's progress.
    QGroupBox* profile = Group(pDialog, 2946);
    auto* pg = new QGridLayout(profile);
    pg->addWidget(PdOnlineLabel(profile, 2880), 0, 0);
    pg->addWidget(Field(profile, 2884, true), 0, 1);
    pg->addWidget(PdOnlineLabel(profile, 2881), 1, 0);
    pg->addWidget(Field(profile, 2885, true), 1, 1);
    pg->addWidget(PdOnlineLabel(profile, 2897), 2, 0);
    pg->addWidget(Field(profile, 2899, true), 2, 1);
    pg->addWidget(PdOnlineLabel(profile, 2935), 2, 2);
    pg->addWidget(PdOnlineLabel(profile, 2901), 3, 0);
    pg->addWidget(Field(profile, 2903, true), 3, 1);
    pg->addWidget(PdOnlineLabel(profile, 2938), 3, 2);
    pg->addWidget(PdOnlineLabel(profile, 2905), 4, 0);
    pg->addWidget(Field(profile, 2907, true), 4, 1);
    bottom->addWidget(profile, 1);
    outer->addLayout(bottom);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    QPushButton* close = PdOnlineButton(pDialog, 3710);
    closeRow->addWidget(close);
    outer->addLayout(closeRow);

    ConnectClick(execute, pDialog, [this] { OnExecute(); });
    ConnectClick(abort, pDialog, [this] { OnAbort(); });
    ConnectClick(start, pDialog, [this] { OnStart(); });
    ConnectClick(stop, pDialog, [this] { OnStop(); });
    ConnectClick(close, pDialog, [this] { m_pPanel->OnClose(); });
    // Qt emits activated for a choice by the user and not when the index is set in code; code that
    // sets it therefore calls UpdateCommandControls itself.
    QObject::connect(m_pCommands, qOverload<int>(&QComboBox::activated), pDialog,
                     [this](int) { ZelGuard([this] { UpdateCommandControls(); }); });
}

// Fills texts, lists and units, and gives the jog buttons their panel. The fields are written
// before UpdateCommandControls, because that method starts by reading them and would otherwise
// take over whatever the empty fields yield.
BOOL CModuleOperation::OnInitDialog()
{
    m_pJogPlus->m_pPanel = m_pPanel;
    m_pJogMinus->m_pPanel = m_pPanel;
    static const std::pair<int, LONG> texts[] = {
        {2886, 14322}, {2911, 14323}, {2875, 14324}, {2876, 14325}, {2889, 14327}, {2944, 14328},
        {2855, 14330}, {2856, 14331}, {2891, 14332}, {2873, 14333}, {2872, 14334}, {2878, 14336},
        {2879, 14337}, {2895, 14338}, {2880, 14339}, {2897, 14340}, {2881, 14341}, {2901, 14342},
        {2905, 14343}, {3710, 4772},  {2959, 14321}, {2888, 14326}, {2960, 14335}, {2946, 14344}};
    for (const auto& [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    m_pCommands->clear();
    const bool profiles = m_pPanel->m_config.GetNumProfiles() > 0;
    // Without profiles the entries 0 and 240 are left out, so list positions shift; commands are
    // therefore found by item data and not by index.
    for (const CommandEntry& e : kCommands)
        if (!e.needsProfiles || profiles)
            m_pCommands->addItem(ZelQString(PdOnlineText(e.listText)), e.code);
    m_pCommands->setCurrentIndex(0);
    m_pDirections->clear();
    // The item data 0 and 1 select the interactive modes 2 and 3 in OnStart.
    m_pDirections->addItem(ZelQString(PdOnlineText(12603)), 0);
    m_pDirections->addItem(ZelQString(PdOnlineText(12604)), 1);
    m_pDirections->setCurrentIndex(0);
    const CString unit = m_pPanel->m_config.GetEngineeringUnitsString();
    for (int id : {2931, 2929, 2938})
        PdSetItemText(*this, id, PdFormatText("%s/s", unit));
    for (int id : {3681, 2927, 2935, 2958})
        PdSetItemText(*this, id, unit);
    // The speed, distance and position arrows speed up while held.
    for (int id : {2858, 1676, 2957})
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(GetDlgItemWidget(id)))
            spin->setAccelerated(true);
    UpdateData(FALSE);
    UpdateCommandControls();
    return TRUE;
}

BOOL CModuleOperation::OnSetActive()
{
    CPropertyPage::OnSetActive();
    UpdateCommandControls();
    return TRUE;
}

// Profile and step live in the page, speed and position in the panel's m_fInteractive or
// m_nInteractive, where index 1 is the speed and index 0 the position or distance.
void CModuleOperation::DoDataExchange(CDataExchange* pDX)
{
    ExchangeInt(pDX, 2887, m_nProfile);
    ExchangeInt(pDX, 2951, m_nStep);
    CMotionControlPanel& p = *m_pPanel;
    const bool real = p.IsEngineeringUnits();
    if (pDX->m_bSaveAndValidate)
    {
        // Two fields stand for the same number. The one that belongs to the selected command is
        // read: 2956 for command 121 or while the list is empty, otherwise 3680.
        const int positionField = (m_pCommands->count() == 0 || m_nSelectedCommand == 121) ? 2956 : 3680;
        if (real)
        {
            // The position is read only after the speed was accepted, so one bad entry brings one
            // message.
            if (ReadReal(pDX, 2890, p.m_fInteractive[1]))
                ReadReal(pDX, positionField, p.m_fInteractive[0]);
        }
        else
        {
            p.m_nInteractive[1] = static_cast<int>(ReadInt(*this, 2890));
            p.m_nInteractive[0] = static_cast<int>(ReadInt(*this, positionField));
        }
    }
    else
    {
        // Both fields get the value, so it is already in place when another command brings the
        // other field to the front.
        for (int id : {2956, 3680})
            PdSetItemText(*this, id, real ? Number("%g", p.m_fInteractive[0]) : PdFormatInt("%d", p.m_nInteractive[0]));
        PdSetItemText(*this, 2890, real ? Number("%g", p.m_fInteractive[1]) : PdFormatInt("%d", p.m_nInteractive[1]));
    }
}

std::vector<int> CModuleOperation::CommandCodes() const
{
    std::vector<int> codes;
    for (int i = 0; m_pCommands && i < m_pCommands->count(); ++i)
        codes.push_back(m_pCommands->itemData(i).toInt());
    return codes;
}

void CModuleOperation::SelectCommand(int nCode)
{
    const int index = m_pCommands->findData(nCode);
    if (index >= 0)
    {
        m_pCommands->setCurrentIndex(index);
        UpdateCommandControls();
    }
}

// An unknown code gives an empty text. Command 240 is the one entry whose text is joined from two
// parts, 14392 and 14762.
CString CModuleOperation::InstructionText(int nCode)
{
    for (const CommandEntry& e : kCommands)
        if (e.code == nCode)
            return PdOnlineText(e.instruction) + (e.instruction2 ? PdOnlineText(e.instruction2) : CString());
    return CString();
}

// Fits the page to the selected command: it works out flags from the code, then shows, enables and
// relabels controls from them. The members are written to the fields at the end, so that fields
// just made visible show the held values.
void CModuleOperation::UpdateCommandControls()
{
    // An empty list has index -1 and leaves the former code in force. The code is set before
    // UpdateData, because DoDataExchange chooses the position field by it.
    if (m_pCommands->currentIndex() >= 0)
        m_nSelectedCommand = m_pCommands->currentData().toInt();
    UpdateData(TRUE);
    const int c = m_nSelectedCommand;
    bool profileStatus = c == 0 || c == 240;
    bool profileInput = c == 0 || c == 240;
    bool stepInput = c == 240;
    bool manual = c == 123 || c == 122 || c == 240 || c == 241 || c == 242;
    bool abortShown = c == 0 || c == 126 || c == 123;
    bool executeShown = !(c == 122 || c == 241 || c == 242);
    bool positionInput = c == 121;
    const bool distanceInput = c == 241 || c == 242;
    // Operating mode 1 overrides the command's own rules: inputs, manual group, Execute and Abort
    // are withdrawn whichever command is selected.
    if (m_pPanel->m_nOperatingMode == 1)
        profileInput = stepInput = positionInput = manual = abortShown = executeShown = false;
    PdSetItemText(*this, 2955, InstructionText(c));
    PdEnableItem(*this, 2946, profileStatus);
    for (int id : {2880, 2884, 2881, 2885, 2897, 2899, 2901, 2903, 2935, 2938})
        PdEnableItem(*this, id, profileStatus);
    PdEnableItem(*this, 2905, profileInput);
    PdEnableItem(*this, 2907, profileInput);
    for (int id : {2887, 2874})
        PdShowItem(*this, id, profileInput);
    // The caption serves both the profile and the position field; its text is chosen below.
    PdShowItem(*this, 2886, profileInput || positionInput);
    for (int id : {2911, 2951, 2909})
        PdShowItem(*this, id, stepInput);
    PdEnableItem(*this, 2909, stepInput);
    for (int id : {2888, 2891, 2889, 2890, 2858, 2931, 2944, 2942, 2856, 2873, 2872, 2855})
        PdEnableItem(*this, id, manual);
    PdShowItem(*this, 2876, abortShown);
    PdShowItem(*this, 2875, executeShown);
    for (int id : {2956, 2957, 2958})
        PdShowItem(*this, id, positionInput);
    PdSetItemTextId(*this, 2886, positionInput ? 14417 : 14322);
    for (int id : {3680, 1676, 3681})
        PdShowItem(*this, id, distanceInput);
    PdShowItem(*this, 2942, !distanceInput);
    PdSetItemTextId(*this, 2944, c == 241 ? 14416 : c == 242 ? 14419 : 14328);
    const bool entry240 = c == 240;
    PdSetItemTextId(*this, 2875, entry240 ? 14418 : 14324);
    PdSetItemTextId(*this, 2946, entry240 ? 14421 : 14344);
    PdSetItemTextId(*this, 2880, entry240 ? 14422 : 14339);
    PdSetItemTextId(*this, 2881, entry240 ? 14423 : 14341);
    // Runs after the enabling above, which looks at the command and the operating mode. This call
    // then narrows it by whether a command is still running.
    EnableCommandButtons(m_pPanel->IsDone());
    UpdateData(FALSE);
}

// Switches the buttons between ready and busy: when done, Start, Execute and the jog buttons are
// open, otherwise Stop and Abort.
void CModuleOperation::EnableCommandButtons(int bDone)
{
    // Group 2888 stands for the whole manual part; when the command has disabled it, its buttons
    // must stay disabled.
    if (PdIsItemEnabled(*this, 2888))
    {
        PdEnableItem(*this, 2856, !bDone);
        PdEnableItem(*this, 2855, bDone);
        const int code = m_pPanel->GetCommandCode();
        const bool jogging = !bDone && (code == 124 || code == 125);
        // While a jog runs, its buttons are left as they are. A disabled Qt button does not handle
        // the mouse release, so greying the held button would lose the release that aborts the
        // jog.
        if (!jogging)
        {
            PdEnableItem(*this, 2873, bDone);
            PdEnableItem(*this, 2872, bDone);
        }
    }
    // Command 243 can be executed while another one runs, since its path in OnExecute begins with
    // an abort.
    PdEnableItem(*this, 2875, bDone || m_nSelectedCommand == 243);
    PdEnableItem(*this, 2876, !bDone);
}

// Shows the panel's latest readings. The profile fields are cleared first, so values of an earlier
// profile do not linger when the present one is unknown or the command has none.
void CModuleOperation::UpdateStatusDisplay()
{
    CMotionControlPanel& p = *m_pPanel;
    const bool real = p.IsEngineeringUnits();
    PdSetItemText(*this, 2882,
                  real ? Number("%0.2f", p.CurrentPositionReal()) : PdFormatInt("%d", p.m_nCurrentPosition));
    PdSetItemText(*this, 2883, real ? Number("%0.2f", p.CurrentSpeedReal()) : PdFormatInt("%d", p.m_nCurrentSpeed));
    PdSetItemTextId(*this, 2893, (p.m_byModuleStatus & 0x02) ? 12604 : 12603);
    for (int id : {2884, 2885, 2899, 2903, 2907})
        PdSetItemText(*this, id, CString());
    if (m_nSelectedCommand == 0 || m_nSelectedCommand == 240)
    {
        int g = p.m_nCurrentProfile;
        int f = p.m_nCurrentStep;
        // For command 240 the profile and step come from the input fields, because the user is
        // choosing the step to be stored; for command 0 they are the panel's current ones.
        if (m_nSelectedCommand == 240)
        {
            g = std::max<int>(0, static_cast<int>(ReadInt(*this, 2887)));
            f = std::max<int>(0, static_cast<int>(ReadInt(*this, 2951)));
            if (g < p.m_config.GetNumProfiles())
            {
                const int count = p.m_config.GetProfile(g).GetNumSteps();
                // Steps count from 0: with 4 steps, a typed 9 is put back to 3 in the member and
                // in the field.
                if (f >= count && count > 0)
                {
                    f = count - 1;
                    m_nStep = f;
                    PdSetItemText(*this, 2951, PdFormatInt("%d", f));
                }
            }
        }
        // 255 is treated as no profile and leaves the two numbers blank.
        if (g != 255)
        {
            PdSetItemText(*this, 2884, PdFormatInt("%d", g));
            PdSetItemText(*this, 2885, PdFormatInt("%d", f));
        }
        // The index is checked against the configuration before the step is fetched; a profile the
        // panel does not hold leaves the target, speed and mode blank.
        if (g >= 0 && g < p.m_config.GetNumProfiles() && f < p.m_config.GetProfile(g).GetNumSteps())
        {
            const MotionProfile& profile = p.m_config.GetProfile(g);
            const MotionStep& step = profile.GetStep(f);
            PdSetItemText(*this, 2899,
                          real ? Number("%0.3f", step.m_fTargetPosEngr) : PdFormatInt("%d", step.m_lTargetPosPulses));
            PdSetItemText(*this, 2903,
                          real ? Number("%0.3f", step.m_fEndingSpeedEngr)
                               : PdFormatInt("%d", static_cast<int>(step.m_dwEndingSpeedPulses)));
            PdSetItemTextId(*this, 2907, profile.GetStringIdForMode());
        }
    }
    // The sixth light belongs to bit 7, not 5. An input byte of 0x82 has bits 1 and 7 set and
    // lights 3669 and 3662.
    const int bits[6] = {0, 1, 2, 3, 4, 7};
    const int ons[6] = {3671, 3669, 3675, 3673, 3667, 3662};
    for (int i = 0; i < 6; ++i)
        PdShowItem(*this, ons[i], (p.m_byInputStatus >> bits[i]) & 1);
    if (p.m_nOperatingMode == 1)
    {
        // The enabled state of the list marks whether the change was already made, so the switch
        // to mode 1 is done once and not at each refresh.
        if (m_pCommands->isEnabled())
        {
            m_pCommands->setCurrentIndex(0);
            UpdateCommandControls();
            m_pCommands->setEnabled(false);
            // Has to follow UpdateCommandControls, which writes the command's own instruction into
            // 2955.
            PdSetItemTextId(*this, 2955, 14458);
        }
    }
    else if (!m_pCommands->isEnabled())
    {
        m_pCommands->setEnabled(true);
        UpdateCommandControls();
    }
}

// Checks the fields for the selected command, writes the data it needs, sets the code and issues
// it at the common end. A refused profile or step, or a failed data write, returns early, so no
// command follows.
void CModuleOperation::OnExecute()
{
    UpdateData(TRUE);
    CMotionControlPanel& p = *m_pPanel;
    const int c = m_nSelectedCommand;
    switch (c)
    {
    case 0:
        if (m_nProfile < 0 || m_nProfile >= p.m_config.GetNumProfiles())
        {
            ShowMessage(14415);
            return;
        }
        // The profile number is itself the command code: profile 2 is sent as code 2.
        p.SetCommandCode(m_nProfile);
        break;
    case 118:
    case 119:
    case 120:
    case 123:
    case 126:
    case 127:
        p.SetCommandCode(c);
        break;
    case 121:
        // The interactive values read above have to be written before the command that uses them;
        // when the write fails, no command is sent.
        if (!p.WriteInteractiveBlock())
        {
            ShowMessage(14411);
            return;
        }
        p.SetCommandCode(121);
        break;
    case 240:
    {
        if (m_nProfile < 0 || m_nProfile >= p.m_config.GetNumProfiles())
        {
            ShowMessage(14415);
            return;
        }
        MotionProfile& profile = p.m_config.GetProfile(m_nProfile);
        // Only a profile of mode 0 can have a step stored this way; others are refused before
        // anything is changed.
        if (profile.GetMode() != 0)
        {
            ShowMessage(14425);
            return;
        }
        if (m_nStep < 0 || m_nStep >= profile.GetNumSteps())
        {
            CString text;
            text.Format(PdOnlineText(14424).GetString(), m_nProfile, profile.GetNumSteps());
            WarningBox(text);
            return;
        }
        // The step takes the present position as its target and the typed speed as its ending
        // speed, in the unit the panel uses. The reference changes the panel's configuration in
        // memory, so WriteProfile has to come after these assignments.
        MotionStep& step = profile.GetStep(m_nStep);
        if (p.IsEngineeringUnits())
        {
            step.m_fEndingSpeedEngr = p.m_fInteractive[1];
            step.m_fTargetPosEngr = p.CurrentPositionReal();
        }
        else
        {
            step.m_dwEndingSpeedPulses = static_cast<DWORD>(p.m_nInteractive[1]);
            step.m_lTargetPosPulses = p.m_nCurrentPosition;
        }
        {
            CWaitCursor wait;
            if (!p.WriteProfile(m_nProfile))
            {
                ShowMessage(14413);
                return;
            }
        }
        // Command 127 follows the write here, as it does after OnUpdateConfiguration has written
        // the configuration.
        p.SetCommandCode(127);
        p.m_bConfigChanged = 1;
        break;
    }
    case 243:
        if (!p.AbortCommand(1))
            ShowMessage(14413);
        p.SetCommandCode(127);
        break;
    default:
        break;
    }
    CWaitCursor wait;
    if (!p.IssueCommand(0))
        ShowMessage(14413);
}

// Starts a manual move: checks the speed, turns the command and direction into an interactive
// mode, writes the block and issues 122. The code sent is 122 for each of the list entries
// accepted here, since the mode carries the difference.
void CModuleOperation::OnStart()
{
    UpdateData(TRUE);
    CMotionControlPanel& p = *m_pPanel;
    const double maximum = p.m_config.GetMaxSpeedEngr();
    const double minimum = p.m_config.GetMinSpeed(0, 0, 0);
    bool ok = false;
    if (p.IsEngineeringUnits())
        ok = p.m_fInteractive[1] <= maximum && p.m_fInteractive[1] >= minimum;
    else
        ok = p.m_nInteractive[1] <= static_cast<long long>(maximum) &&
             p.m_nInteractive[1] >= static_cast<long long>(minimum);
    if (!ok)
    {
        ShowMessage(14410);
        return;
    }
    const int c = m_nSelectedCommand;
    // -1 marks a command without manual movement and ends the method without a message. The
    // direction list gives 2 or 3; commands 241 and 242 hide that list and give 0 and 1.
    int mode = -1;
    if (c == 122 || c == 123 || c == 240)
        mode = m_pDirections->currentData().toInt() == 0 ? 2 : 3;
    else if (c == 241)
        mode = 0;
    else if (c == 242)
        mode = 1;
    if (mode < 0)
        return;
    p.m_nInteractiveMode = mode;
    if (!p.WriteInteractiveBlock())
    {
        ShowMessage(14411);
        return;
    }
    p.SetCommandCode(122);
    CWaitCursor wait;
    if (!p.IssueCommand(0))
        ShowMessage(14413);
}

void CModuleOperation::OnStop()
{
    CWaitCursor wait;
    if (!m_pPanel->ResetCommand())
        ShowMessage(14413);
}

void CModuleOperation::OnAbort()
{
    if (!m_pPanel->AbortCommand(0))
        ShowMessage(14413);
}

// Handles the five arrow pairs of this page. The field is read first, so that a number typed but
// not yet taken over is the starting point of the step.
void CModuleOperation::OnSpin(int nSpin, int nDelta)
{
    if (nSpin == 2874 || nSpin == 2909)
    {
        // The profile and step numbers: whole numbers within their ranges.
        const int field = nSpin == 2874 ? 2887 : 2951;
        int value = static_cast<int>(ReadInt(*this, field)) + nDelta;
        // The highest step is 3 unless command 240 has a valid profile, whose own count then
        // decides: 2 steps give a top of 1. The top is kept from going below 0, because clamp
        // needs its upper end not under the lower one.
        int top = 3;
        if (nSpin == 2874)
            top = std::max(0, m_pPanel->m_config.GetNumProfiles() - 1);
        else if (m_nSelectedCommand == 240 && m_nProfile >= 0 && m_nProfile < m_pPanel->m_config.GetNumProfiles())
            top = std::max(0, m_pPanel->m_config.GetProfile(m_nProfile).GetNumSteps() - 1);
        value = std::clamp(value, 0, top);
        PdSetItemText(*this, field, PdFormatInt("%d", value));
        UpdateData(TRUE);
        return;
    }
    UpdateData(TRUE);
    CMotionControlPanel& p = *m_pPanel;
    const bool real = p.IsEngineeringUnits();
    if (nSpin == 2858)
    {
        const double minimum = p.m_config.GetMinSpeed(0, 0, 0);
        const double maximum = p.m_config.GetMaxSpeedEngr();
        if (real)
        {
            float v = p.m_fInteractive[1] + 0.1f * nDelta;
            v = std::max(v, static_cast<float>(minimum));
            v = std::min(v, static_cast<float>(maximum));
            p.m_fInteractive[1] = v;
        }
        else
        {
            long long v = p.m_nInteractive[1] + nDelta;
            v = std::max<long long>(v, static_cast<long long>(minimum));
            v = std::min<long long>(v, static_cast<long long>(maximum));
            p.m_nInteractive[1] = static_cast<int>(v);
        }
    }
    else if (nSpin == 2957 || nSpin == 1676)
    {
        if (real)
        {
            float v = p.m_fInteractive[0] + 0.1f * nDelta;
            // Steps of 0.1 are not exact in binary, and on the way back to zero a tiny remainder
            // could be displayed; values this close to 0 are made 0.
            if (v > -0.01f && v < 0.01f)
                v = 0.0f;
            p.m_fInteractive[0] = v;
        }
        else
        {
            p.m_nInteractive[0] += nDelta;
        }
    }
    UpdateData(FALSE);
}

// --- configuration

namespace
{

// The fourteen value fields and their spins (0 where the field has none).
constexpr std::pair<int, int> kConfigFields[] = {{2896, 2892}, {2860, 2898}, {2862, 2900}, {2869, 2912}, {2868, 0},
                                                 {2913, 2902}, {2914, 2904}, {2915, 2906}, {2928, 2950}, {2863, 2908},
                                                 {2864, 2910}, {2870, 2933}, {2943, 0},    {2939, 2952}};

} // namespace

CModuleConfiguration::CModuleConfiguration(CMotionControlPanel* pPanel) : PdWizardPage(473), m_pPanel(pPanel) {}

// Lays out two columns. The direction rows hold a read-only text and a list in one cell;
// ShowAllowed shows one of them, depending on whether updates are allowed.
void CModuleConfiguration::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    QLabel* note = PdOnlineLabel(pDialog, 3677);
    note->setWordWrap(true);
    outer->addWidget(note);
    outer->addWidget(PdOnlineCheck(pDialog, 2866));
    auto* columns = new QHBoxLayout;
    auto addRow = [this](QGridLayout* grid, int row, int field, int spin, int unit, const char* caption)
    {
        auto* label = new QLabel(QString::fromLatin1(caption), grid->parentWidget());
        grid->addWidget(label, row, 0);
        grid->addWidget(Field(grid->parentWidget(), field), row, 1);
        // A spin or unit id of 0 means the row has none.
        if (spin)
            grid->addWidget(Spin(grid->parentWidget(), spin, [this, spin](int d) { OnSpin(spin, d); }), row, 2);
        if (unit)
            grid->addWidget(PdOnlineLabel(grid->parentWidget(), unit), row, 3);
    };
    QGroupBox* rp = Group(pDialog, 3678);
    auto* rg = new QGridLayout(rp);
    addRow(rg, 0, 2896, 2892, 2916, "RP_FAST");
    addRow(rg, 1, 2860, 2898, 2917, "RP_SLOW");
    addRow(rg, 2, 2862, 2900, 0, "RP_Z_CNT");
    addRow(rg, 3, 2869, 2912, 2926, "RP_OFFSET");
    rg->addWidget(new QLabel(QStringLiteral("RP_SEEK_DIR"), rp), 4, 0);
    rg->addWidget(Field(rp, 2865, true), 4, 1);
    m_pSeek = new QComboBox(rp);
    ZelSetCtrlId(m_pSeek, 2923);
    rg->addWidget(m_pSeek, 4, 1);
    rg->addWidget(new QLabel(QStringLiteral("RP_APPR_DIR"), rp), 5, 0);
    rg->addWidget(Field(rp, 2867, true), 5, 1);
    m_pApproach = new QComboBox(rp);
    ZelSetCtrlId(m_pApproach, 2924);
    rg->addWidget(m_pApproach, 5, 1);
    addRow(rg, 6, 2868, 0, 0, "FND_RP_MODE");
    columns->addWidget(rp, 1);
    QGroupBox* app = Group(pDialog, 3679);
    auto* ag = new QGridLayout(app);
    addRow(ag, 0, 2913, 2902, 2918, "MAX_SPEED");
    addRow(ag, 1, 2914, 2904, 2919, "SS_SPEED");
    addRow(ag, 2, 2915, 2906, 2920, "JOG_SPEED");
    addRow(ag, 3, 2928, 2950, 2930, "JOG_INCREMENT");
    addRow(ag, 4, 2863, 2908, 2921, "ACCEL_TIME");
    addRow(ag, 5, 2864, 2910, 2922, "DECEL_TIME");
    addRow(ag, 6, 2870, 2933, 2936, "JERK_TIME");
    addRow(ag, 7, 2943, 0, 2945, "UNITS/REV");
    addRow(ag, 8, 2939, 2952, 2941, "BKLSH_COMP");
    columns->addWidget(app, 1);
    outer->addLayout(columns);
    auto* buttons = new QHBoxLayout;
    QPushButton* read = PdOnlineButton(pDialog, 3665);
    QPushButton* update = PdOnlineButton(pDialog, 2849);
    QPushButton* close = PdOnlineButton(pDialog, 3710);
    buttons->addWidget(read);
    buttons->addWidget(update);
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    ConnectClick(read, pDialog, [this] { OnReadConfiguration(); });
    ConnectClick(update, pDialog, [this] { OnUpdateConfiguration(); });
    ConnectClick(close, pDialog, [this] { m_pPanel->OnClose(); });
    QObject::connect(qobject_cast<QCheckBox*>(GetDlgItemWidget(2866)), &QCheckBox::clicked, pDialog,
                     [this] { ZelGuard([this] { OnAllowUpdates(); }); });
    // These fields are brought within their limits when they lose the focus or Enter is pressed.
    for (int field : {2913, 2914, 2915, 2896, 2860, 2863, 2864})
        QObject::connect(qobject_cast<QLineEdit*>(GetDlgItemWidget(field)), &QLineEdit::editingFinished, pDialog,
                         [this, field] { ZelGuard([this, field] { OnLeaveField(field); }); });
}

BOOL CModuleConfiguration::OnInitDialog()
{
    static const std::pair<int, LONG> texts[] = {{2866, 14399}, {3678, 14400}, {3679, 14401},
                                                 {3665, 14402}, {2849, 14403}, {3710, 4772}};
    PdSetItemText(*this, 3677, PdOnlineText(14398) + PdOnlineText(14763));
    for (const auto& [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    const CString unit = m_pPanel->m_config.GetEngineeringUnitsString();
    for (int id : {2916, 2917, 2918, 2919, 2920})
        PdSetItemText(*this, id, PdFormatText("%s/s", unit));
    for (int id : {2926, 2930, 2945, 2941})
        PdSetItemText(*this, id, unit);
    for (int id : {2921, 2922, 2936})
        PdSetItemText(*this, id, CString("ms"));
    EX_EMQ6WizardConfiguration& c = m_pPanel->m_config;
    for (QComboBox* list : {m_pSeek, m_pApproach})
    {
        list->clear();
        list->addItem(ZelQString(PdOnlineText(12603)));
        list->addItem(ZelQString(PdOnlineText(12604)));
    }
    m_pApproach->setCurrentIndex(c.m_bRpApproachDirection ? 1 : 0);
    m_pSeek->setCurrentIndex(c.m_bRpSearchDirection ? 1 : 0);
    // The copies start with the values the panel read when it opened.
    TakeCopies();
    EnableAllowUpdates();
    ShowAllowed();
    // Comes after TakeCopies, since many of the fields are filled from the copies.
    UpdateData(FALSE);
    return TRUE;
}

// Copies the values that must pass a ValidateAndSet method on their way back. Editing works on the
// copies, so the page hands these values to the configuration in OnUpdateConfiguration and not
// while typing; the other fields, such as the RP speeds, are tied to m_config directly.
void CModuleConfiguration::TakeCopies()
{
    EX_EMQ6WizardConfiguration& c = m_pPanel->m_config;
    m_fMaxSpeed = static_cast<float>(c.GetMaxSpeedEngr());
    m_fStartSpeed = static_cast<float>(c.GetStartSpeedEngr());
    m_fJogSpeed = static_cast<float>(c.GetJogSpeedEngr());
    m_fJogIncrement = static_cast<float>(c.GetJogIncrementEngr());
    m_dwMaxSpeed = c.GetMaxSpeedPulses();
    m_dwStartSpeed = c.GetStartSpeedPulses();
    m_dwJogSpeed = c.GetJogSpeedPulses();
    m_dwJogIncrement = c.GetJogIncrementPulses();
    m_lAccel = c.GetAccelTime();
    m_lDecel = c.GetDecelTime();
    m_lJerk = c.GetJerkTime();
    m_fUnitsPerRev = c.GetUnitsPerRevolution();
}

// One control serves both units: 2896 holds the fast speed as a real or as pulses. Only the set in
// use is exchanged, so the other keeps its values.
void CModuleConfiguration::DoDataExchange(CDataExchange* pDX)
{
    EX_EMQ6WizardConfiguration& c = m_pPanel->m_config;
    const bool real = m_pPanel->IsEngineeringUnits();
    if (real)
    {
        Exchange(pDX, 2896, c.m_fRpFastSpeedEngr);
        Exchange(pDX, 2860, c.m_fRpSlowSpeedEngr);
        Exchange(pDX, 2869, c.m_fRpOffsetEngr);
        Exchange(pDX, 2913, m_fMaxSpeed);
        Exchange(pDX, 2914, m_fStartSpeed);
        Exchange(pDX, 2915, m_fJogSpeed);
        Exchange(pDX, 2928, m_fJogIncrement);
        Exchange(pDX, 2939, c.m_fBacklashEngr);
    }
    else
    {
        ExchangeInt(pDX, 2896, c.m_lRpFastSpeedPulses);
        ExchangeInt(pDX, 2860, c.m_lRpSlowSpeedPulses);
        ExchangeInt(pDX, 2869, c.m_nRpOffsetPulses);
        ExchangeInt(pDX, 2913, m_dwMaxSpeed);
        ExchangeInt(pDX, 2914, m_dwStartSpeed);
        ExchangeInt(pDX, 2915, m_dwJogSpeed);
        ExchangeInt(pDX, 2928, m_dwJogIncrement);
        ExchangeInt(pDX, 2939, c.m_nBacklashPulses);
    }
    ExchangeInt(pDX, 2862, c.m_nRpzCount);
    ExchangeInt(pDX, 2868, c.m_nRpSearchSequence);
    ExchangeInt(pDX, 2863, m_lAccel);
    ExchangeInt(pDX, 2864, m_lDecel);
    ExchangeInt(pDX, 2870, m_lJerk);
    Exchange(pDX, 2943, m_fUnitsPerRev);
    // The directions are shown here but not read; OnUpdateConfiguration takes them from the two
    // lists.
    if (!pDX->m_bSaveAndValidate)
    {
        PdSetItemTextId(*this, 2865, c.m_bRpSearchDirection ? 12604 : 12603);
        PdSetItemTextId(*this, 2867, c.m_bRpApproachDirection ? 12604 : 12603);
    }
}

void CModuleConfiguration::EnableAllowUpdates()
{
    PdEnableItem(*this, 2866, m_pPanel->m_nOperatingMode == 0);
}

// Turns the whole page between viewing and editing. Reading and updating exclude each other: 3665
// is open while viewing and 2849 while editing, so a read cannot overwrite numbers being edited.
void CModuleConfiguration::ShowAllowed()
{
    const bool allowed = m_bAllowUpdates != 0;
    for (const auto& [field, spin] : kConfigFields)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(field)))
            edit->setReadOnly(!allowed);
        if (spin)
            PdShowItem(*this, spin, allowed);
    }
    PdShowItem(*this, 2865, !allowed);
    PdShowItem(*this, 2867, !allowed);
    PdShowItem(*this, 2923, allowed);
    PdShowItem(*this, 2924, allowed);
    PdEnableItem(*this, 2849, allowed);
    PdEnableItem(*this, 3665, !allowed);
}

void CModuleConfiguration::OnAllowUpdates()
{
    auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(2866));
    m_bAllowUpdates = box && box->isChecked();
    ShowAllowed();
    // Writes the members without reading first, so text not yet taken over is replaced by the held
    // values.
    UpdateData(FALSE);
}

// Takes the fields over, passes the copies through the configuration's ValidateAndSet methods,
// writes it out and issues 127. m_bConfigChanged is set only after both the write and the command
// have succeeded.
void CModuleConfiguration::OnUpdateConfiguration()
{
    UpdateData(TRUE);
    CWaitCursor wait;
    EX_EMQ6WizardConfiguration& c = m_pPanel->m_config;
    c.m_bRpApproachDirection = m_pApproach->currentIndex();
    c.m_bRpSearchDirection = m_pSeek->currentIndex();
    if (m_pPanel->IsEngineeringUnits())
    {
        c.ValidateAndSetMaxSpeedEngr(m_fMaxSpeed);
        c.ValidateAndSetStartSpeedEngr(m_fStartSpeed);
        c.ValidateAndSetJogSpeedEngr(m_fJogSpeed);
        c.ValidateAndSetJogIncrementEngr(m_fJogIncrement);
    }
    else
    {
        c.ValidateAndSetMaxSpeedPulses(m_dwMaxSpeed);
        c.ValidateAndSetStartSpeedPulses(m_dwStartSpeed);
        c.ValidateAndSetJogSpeedPulses(m_dwJogSpeed);
        c.ValidateAndSetJogIncrementPulses(m_dwJogIncrement);
    }
    c.ValidateAndSetAccelTime(m_lAccel);
    c.ValidateAndSetDecelTime(m_lDecel);
    c.ValidateAndSetJerkTime(m_lJerk);
    c.ValidateAndSetUnitsPerRevolution(m_fUnitsPerRev);
    if (!m_pPanel->WriteConfiguration())
    {
        ShowMessage(14350);
        return;
    }
    m_pPanel->SetCommandCode(127);
    if (m_pPanel->IssueCommand(0))
        m_pPanel->m_bConfigChanged = 1;
    else
        ShowMessage(14413);
}

void CModuleConfiguration::OnReadConfiguration()
{
    CWaitCursor wait;
    if (!m_pPanel->ReadConfiguration())
    {
        ShowMessage(14350);
        return;
    }
    // The copies still hold the values from before the read and must be renewed before the fields
    // are shown.
    TakeCopies();
    UpdateData(FALSE);
}

// Holds one edited value within the range its neighbours allow. The start speed runs from the
// minimum to the maximum speed, the slow RP speed from the minimum to the fast one; just the
// edited field is moved, so the others keep what the user gave them.
void CModuleConfiguration::ApplyLimits(int nField)
{
    EX_EMQ6WizardConfiguration& c = m_pPanel->m_config;
    const double minimum = c.GetMinSpeed(0, 0, 0);
    const double legal = c.GetMaxLegalSpeed();
    auto limitReal = [](float& v, double low, double high)
    { v = static_cast<float>(std::min<double>(std::max<double>(v, low), high)); };
    auto limitLow = [](auto& v, auto low)
    {
        if (v < low)
            v = low;
    };
    auto limitHigh = [](auto& v, auto high)
    {
        if (v > high)
            v = high;
    };
    if (m_pPanel->IsEngineeringUnits())
    {
        switch (nField)
        {
        case 2913:
            // The later limit wins when the two contradict each other. With a start speed of 5, a
            // maximum of 3 is raised to 5, then cut to the legal speed if it lies above that.
            limitLow(m_fMaxSpeed, m_fStartSpeed);
            limitHigh(m_fMaxSpeed, static_cast<float>(legal));
            break;
        case 2914:
            limitLow(m_fStartSpeed, static_cast<float>(minimum));
            limitHigh(m_fStartSpeed, m_fMaxSpeed);
            break;
        case 2915:
            // Here the lower limit comes last, so the jog speed does not fall below the minimum
            // even if the maximum speed does.
            limitHigh(m_fJogSpeed, m_fMaxSpeed);
            limitLow(m_fJogSpeed, static_cast<float>(minimum));
            break;
        case 2896:
            limitLow(c.m_fRpFastSpeedEngr, c.m_fRpSlowSpeedEngr);
            limitHigh(c.m_fRpFastSpeedEngr, m_fMaxSpeed);
            break;
        case 2860:
            limitLow(c.m_fRpSlowSpeedEngr, static_cast<float>(minimum));
            limitHigh(c.m_fRpSlowSpeedEngr, c.m_fRpFastSpeedEngr);
            break;
        default:
            break;
        }
        (void)limitReal;
    }
    else
    {
        const auto minPulses = static_cast<DWORD>(minimum);
        const auto legalPulses = static_cast<DWORD>(legal);
        auto fast = static_cast<DWORD>(c.m_lRpFastSpeedPulses);
        auto slow = static_cast<DWORD>(c.m_lRpSlowSpeedPulses);
        switch (nField)
        {
        case 2913:
            limitLow(m_dwMaxSpeed, m_dwStartSpeed);
            limitHigh(m_dwMaxSpeed, legalPulses);
            break;
        case 2914:
            limitLow(m_dwStartSpeed, minPulses);
            limitHigh(m_dwStartSpeed, m_dwMaxSpeed);
            break;
        case 2915:
            limitHigh(m_dwJogSpeed, m_dwMaxSpeed);
            limitLow(m_dwJogSpeed, minPulses);
            break;
        case 2896:
            limitLow(fast, slow);
            limitHigh(fast, m_dwMaxSpeed);
            break;
        case 2860:
            limitLow(slow, minPulses);
            limitHigh(slow, fast);
            break;
        default:
            break;
        }
        c.m_lRpFastSpeedPulses = static_cast<LONG>(fast);
        c.m_lRpSlowSpeedPulses = static_cast<LONG>(slow);
    }
    switch (nField)
    {
    case 2863:
        // 5 becomes 20 and 40000 becomes 32000; the jerk time below may go down to 0.
        m_lAccel = std::clamp<LONG>(std::min<LONG>(m_lAccel, 32000), 20, 32000);
        break;
    case 2864:
        m_lDecel = std::clamp<LONG>(std::min<LONG>(m_lDecel, 32000), 20, 32000);
        break;
    case 2870:
        m_lJerk = std::clamp<LONG>(std::min<LONG>(m_lJerk, 32000), 0, 32000);
        break;
    default:
        break;
    }
}

// The read has to come first, so that the limit works on the new text; the final write shows the
// user a corrected number.
void CModuleConfiguration::OnLeaveField(int nField)
{
    UpdateData(TRUE);
    ApplyLimits(nField);
    UpdateData(FALSE);
}

// Each case steps one value by nDelta times 0.1 in reals, or by nDelta itself for pulses, counts
// and times. The variable field names the control whose limits apply; it stays 0 for values that
// ApplyLimits has no rule for, and the call is then skipped.
void CModuleConfiguration::OnSpin(int nSpin, int nDelta)
{
    UpdateData(TRUE);
    EX_EMQ6WizardConfiguration& c = m_pPanel->m_config;
    const bool real = m_pPanel->IsEngineeringUnits();
    const float step = 0.1f * static_cast<float>(nDelta);
    // Negative results and small remainders end at 0: 0.05 less one step of 0.1 gives 0.
    auto dropSmall = [](float& v)
    {
        if (v < 0.01f)
            v = 0.0f;
    };
    // The sum is formed as a signed 64-bit number, because a DWORD would wrap: 3 with a delta of
    // -5 becomes 0 and not a number beyond four billion.
    auto addPulses = [nDelta](DWORD& v)
    { v = static_cast<DWORD>(static_cast<long long>(v) + nDelta < 0 ? 0 : static_cast<long long>(v) + nDelta); };
    int field = 0;
    switch (nSpin)
    {
    case 2892:
        field = 2896;
        if (real)
            c.m_fRpFastSpeedEngr += step;
        else
            c.m_lRpFastSpeedPulses += nDelta;
        break;
    case 2898:
        field = 2860;
        if (real)
            c.m_fRpSlowSpeedEngr += step;
        else
            c.m_lRpSlowSpeedPulses += nDelta;
        break;
    case 2900:
        c.m_nRpzCount = std::max(0, c.m_nRpzCount + nDelta);
        break;
    case 2912:
        if (real)
        {
            c.m_fRpOffsetEngr += step;
            dropSmall(c.m_fRpOffsetEngr);
        }
        else
            c.m_nRpOffsetPulses += nDelta;
        break;
    case 2902:
        field = 2913;
        if (real)
            m_fMaxSpeed += step;
        else
            addPulses(m_dwMaxSpeed);
        break;
    case 2904:
        field = 2914;
        if (real)
            m_fStartSpeed += step;
        else
            addPulses(m_dwStartSpeed);
        break;
    case 2906:
        field = 2915;
        if (real)
        {
            m_fJogSpeed += step;
            dropSmall(m_fJogSpeed);
        }
        else
            addPulses(m_dwJogSpeed);
        break;
    case 2950:
        if (real)
        {
            m_fJogIncrement += step;
            dropSmall(m_fJogIncrement);
        }
        else
            addPulses(m_dwJogIncrement);
        break;
    case 2952:
        if (real)
        {
            c.m_fBacklashEngr += step;
            dropSmall(c.m_fBacklashEngr);
        }
        else
            c.m_nBacklashPulses += nDelta;
        break;
    case 2908:
        m_lAccel += nDelta;
        field = 2863;
        break;
    case 2910:
        m_lDecel += nDelta;
        field = 2864;
        break;
    case 2933:
        m_lJerk += nDelta;
        field = 2870;
        break;
    default:
        break;
    }
    if (field)
        ApplyLimits(field);
    UpdateData(FALSE);
}

// --- diagnostics

CModuleErrors::CModuleErrors(CMotionControlPanel* pPanel) : PdWizardPage(471), m_pPanel(pPanel) {}

// Builds display-only groups for module and command errors. Some ids, such as 2858 and 2860, also
// occur on the other pages with another role, so they have to be looked up through this page's own
// window.
void CModuleErrors::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    // Adds label and field pairs from the given row on and returns the next free row, so that a
    // full-width label can be put between two calls.
    auto rows = [](QGridLayout* grid, std::initializer_list<std::pair<int, int>> pairs, int row)
    {
        for (const auto& [label, field] : pairs)
        {
            grid->addWidget(PdOnlineLabel(grid->parentWidget(), label), row, 0);
            grid->addWidget(Field(grid->parentWidget(), field, true), row++, 1);
        }
        grid->setColumnStretch(1, 1);
        return row;
    };
    QGroupBox* module = Group(pDialog, 2961);
    auto* mg = new QGridLayout(module);
    int row = rows(mg, {{2934, 2851}, {3648, 2853}, {3649, 2854}}, 0);
    mg->addWidget(PdOnlineLabel(module, 3650), row++, 0, 1, 2);
    rows(mg, {{3651, 2857}, {3652, 2859}, {3653, 2860}}, row);
    outer->addWidget(module);
    QGroupBox* command = Group(pDialog, 2729);
    auto* cg = new QGridLayout(command);
    cg->addWidget(Field(command, 2949, true), 0, 1);
    row = rows(cg, {{3654, 2858}, {3655, 2861}}, 1);
    QLabel* note = PdOnlineLabel(command, 3656);
    note->setWordWrap(true);
    cg->addWidget(note, row, 0, 1, 2);
    outer->addWidget(command);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* close = PdOnlineButton(pDialog, 3710);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    ConnectClick(close, pDialog, [this] { m_pPanel->OnClose(); });
}

BOOL CModuleErrors::OnInitDialog()
{
    static const std::pair<int, LONG> texts[] = {
        {2961, 12307}, {2934, 14315}, {3648, 12308}, {3649, 12309}, {3650, 12310}, {3651, 11336}, {3652, 14316},
        {3653, 14317}, {3654, 11336}, {3655, 14316}, {3656, 14319}, {3710, 4772},  {2729, 12639}};
    for (const auto& [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    UpdateData(FALSE);
    UpdateDisplay();
    return TRUE;
}

// The page has no inputs, so a save request does nothing.
void CModuleErrors::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        return;
    PdSetItemText(*this, 2851, PdFormatInt("%d", m_pPanel->m_nSelectedPosition));
    PdSetItemText(*this, 2853, m_pPanel->m_strModuleType);
    PdSetItemText(*this, 2854, m_pPanel->m_strRevision);
    PdSetItemText(*this, 2949, m_pPanel->m_strCommandByteName);
}

void CModuleErrors::UpdateDisplay()
{
    PdSetItemTextId(*this, 2859, GetModuleErrorTextId(m_pPanel->m_nModuleError));
    PdSetItemTextId(*this, 2861, GetCommandStatusTextId(m_pPanel->m_byResult));
    PdSetItemTextId(*this, 2860, GetConfigStatusTextId(m_pPanel->m_byModuleStatus));
    PdSetItemText(*this, 2858, PdFormatInt("%d", m_pPanel->m_byResult & 0x7F));
    PdSetItemText(*this, 2857, PdFormatInt("%d", m_pPanel->m_nModuleError));
}

// Codes 2 to 24 map onto consecutive text ids: 2 gives 13924 and 24 gives 13946. 0 and 1 have
// texts elsewhere, and other numbers share 12704.
int CModuleErrors::GetModuleErrorTextId(int nError)
{
    if (nError == 0)
        return 4126;
    if (nError == 1)
        return 4130;
    if (nError >= 2 && nError <= 24)
        return 13922 + nError;
    return 12704;
}

// The low seven bits are the code: 0x85 and 0x05 both give 14357. The top bit matters only for
// code 0, where it chooses between 14352 and 14374. Codes 21 and 22 lie outside the consecutive
// block, and higher ones share 14373.
int CModuleErrors::GetCommandStatusTextId(BYTE result)
{
    const int code = result & 0x7F;
    if (code == 0)
        return (result & 0x80) ? 14352 : 14374;
    if (code <= 20)
        return 14352 + code;
    if (code == 21)
        return 14459;
    if (code == 22)
        return 14460;
    return 14373;
}

// Bit 0 alone decides; the other bits, such as the 0x02 that UpdateStatusDisplay reads, are
// ignored.
int CModuleErrors::GetConfigStatusTextId(BYTE moduleStatus)
{
    return (moduleStatus & 1) ? 13922 : 13923;
}
