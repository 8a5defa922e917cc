// The text display wizard's sheet and the pages of its first step: introduction, model,
// panel options, localisation, character size, and the pages every step ends with (step
// completion, memory allocation, project components); the keypad buttons page has a file of
// its own.
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardKind.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

// The sheet's title, the message for a failed read and the closing line of the completion page are
// texts that several methods share, so they have names here; most other texts are given by number
// where they are used.
constexpr UINT IDS_TD_TITLE = 4813;
constexpr UINT IDS_TD_READ_FAILED = 4694;
constexpr UINT IDS_TD_BOTTOM = 18467;
constexpr LONG SC_RUNS_PAST_V = static_cast<LONG>(0xA000071Eu);

// The update rates' texts.
constexpr UINT kFirstRateText = 10469;

// Model radio: version, note name (0: no note), bitmap, picture text, help.
struct ModelRow
{
    // OnSetActive checks and enables the radios by version, while OnRadio and ChosenVersion find
    // the row by its checked radio. A zero in nNoteName hides the note instead of leaving an older
    // text on show.
    int nRadio;
    int nVersion;
    UINT nNoteName;
    UINT nBitmap;
    UINT nPictureText;
    DWORD dwHelp;
};
// The rows are searched, never indexed, so their order has no effect and the version need not
// match the position: version 3 stands before version 2. Versions 4 and 5 share note and bitmap
// and differ in picture text.
constexpr ModelRow kModels[] = {
    {TDQ3WizSelectVersionPage::IDC_V0, 0, 0, 741, 18597, 131794},
    {TDQ3WizSelectVersionPage::IDC_V1, 1, 0, 742, 18598, 16710},
    {TDQ3WizSelectVersionPage::IDC_V3, 3, 18465, 862, 19020, 16710},
    {TDQ3WizSelectVersionPage::IDC_V2, 2, 18464, 743, 18599, 16710},
    {TDQ3WizSelectVersionPage::IDC_V4, 4, 18650, 864, 19065, 16710},
    {TDQ3WizSelectVersionPage::IDC_V5, 5, 18650, 864, 19072, 16710},
};

} // namespace

namespace tdwiz
{

CString T(UINT nId)
{
    return PdSheetText(nId);
}

// The text resource must hold exactly one string placeholder, because the argument goes to Format
// as a plain character pointer that nothing checks against the text.
CString Fmt(UINT nId, const CString& a)
{
    CString text;
    text.Format(T(nId).GetString(), a.GetString());
    return text;
}

// Counterpart of Fmt for texts with one integer placeholder; a text with a string placeholder must
// not be passed here.
CString FmtInt(UINT nId, int n)
{
    CString text;
    text.Format(T(nId).GetString(), n);
    return text;
}

// The parent owns the radio button, so callers keep the pointer for layout and connections and do
// not delete it. Radios under one parent exclude each other by Qt's default.
QRadioButton* Radio(QWidget* parent, int nID, const CString& text)
{
    auto* radio = new QRadioButton(ZelQString(text), parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

void SetGroupTitle(CWnd& wnd, int nID, const CString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(wnd.GetDlgItemWidget(nID)))
        group->setTitle(ZelQString(text));
}

// Gives null both for a missing control and for one that is not a combo box, so callers test the
// result before use.
QComboBox* ComboOf(const CWnd& wnd, int nID)
{
    return qobject_cast<QComboBox*>(wnd.GetDlgItemWidget(nID));
}

// Returns -1 when there is no combo box or no selection. The introduction list also stores -1 with
// its entry for a new configuration, so there the two cases read alike: no stored configuration is
// chosen.
int ItemData(const CWnd& wnd, int nID)
{
    QComboBox* combo = ComboOf(wnd, nID);
    if (!combo || combo->currentIndex() < 0)
        return -1;
    return combo->currentData().toInt();
}

// Selects by the stored value, not by row. If the value is not on offer, the first entry is taken,
// and an empty list gets no selection. A list filled for one model can therefore fall back to its
// first entry when the set's value belongs to another.
void SelectData(CWnd& wnd, int nID, int nData)
{
    if (QComboBox* combo = ComboOf(wnd, nID))
    {
        const int at = combo->findData(nData);
        combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
    }
}

void BlueHeader(CWnd& wnd, int nID)
{
    if (auto* label = qobject_cast<QLabel*>(wnd.GetDlgItemWidget(nID)))
    {
        QFont font = label->font();
        font.setFamily(QStringLiteral("Haettenschweiler"));
        font.setPointSizeF(14.5);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    }
}

// Adds the current language set's name once there are at least two sets. For an existing
// configuration the name goes in front of the title's last character, so that a closing bracket
// stays last: with the inserted text S, "Wizard (A)" becomes "Wizard (AS)". Otherwise it is
// appended.
CString WithLanguageSet(const EX_TDQ3WizardConfiguration& config, const CString& title, bool bExisting)
{
    if (config.GetNumberLanguageSets() < 2)
        return title;
    const CString set = Fmt(18586, config.GetCurrentLanguageSetName());
    if (bExisting && title.GetLength() > 0)
        return title.Left(title.GetLength() - 1) + set + title.Right(1);
    return title + set;
}

namespace
{

// Event filter that runs a function when its widget gets the focus. The widget is also its parent,
// so the filter is deleted together with it.
class FocusInWatcher : public QObject
{
public:
    FocusInWatcher(QWidget* widget, std::function<void()> fn) : QObject(widget), m_fn(std::move(fn)) {}
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && m_fn)
            m_fn();
        // False lets the widget handle the focus event as usual; true would swallow it.
        return false;
    }

private:
    std::function<void()> m_fn;
};

} // namespace

// Each call adds a further filter and replaces none, so calling it twice for one widget runs both
// functions.
void OnFocusIn(QWidget* widget, std::function<void()> fn)
{
    widget->installEventFilter(new FocusInWatcher(widget, std::move(fn)));
}

} // namespace tdwiz

// --- the common part of the pages

EX_TDQ3WizardConfiguration& TDQ3WizPage::Config()
{
    return m_sheet.GetDisplay();
}

BOOL TDQ3WizPage::ActivateWithTitle()
{
    return ActivatePageTitled(m_sheet.Title());
}

CString TDQ3WizPage::TitleWithLanguageSet()
{
    return WithLanguageSet(Config(), m_sheet.Title(), m_sheet.Common().IsExistingConfig() != 0);
}

// --- the sheet

CTDQ3WizardSheet::CTDQ3WizardSheet(const CString& caption, CWnd* pParent)
    : CWizardSheetBase(caption.IsEmpty() ? PdSheetText(tdwiz::IDS_TD_CAPTION) : caption, pParent), m_Intro(*this),
      m_Version(*this), m_Menus(*this), m_Localize(*this), m_Font(*this), m_Buttons(*this), m_Allocate(*this),
      m_Components(*this), m_Complete(*this), m_MenuIntro(*this), m_DefineMenu(*this), m_AlarmsIntro(*this),
      m_AlarmOptions(*this), m_LanguageIntro(*this), m_AddLanguage(*this), m_Languages(*this), m_Password(*this),
      m_FunctionKeys(*this), m_MessageCount(*this), m_Addresses(*this), m_SingleByte(*this), m_MultiByte(*this)
{
    // The pages are members of the sheet and the list hands over their addresses, so the sheet
    // must not delete them separately. A new page member has to be added here as well before
    // SetActivePage can switch to it.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &m_Intro,        &m_Version,       &m_Menus,       &m_Localize,  &m_Font,       &m_Buttons,
             &m_Allocate,     &m_Components,    &m_Complete,    &m_MenuIntro, &m_DefineMenu, &m_AlarmsIntro,
             &m_AlarmOptions, &m_LanguageIntro, &m_AddLanguage, &m_Languages, &m_Password,   &m_FunctionKeys,
             &m_MessageCount, &m_Addresses,     &m_SingleByte,  &m_MultiByte})
        AddPage(page);
    SetWizardMode();
    PdObject* container = nullptr;
    if (WIZ_GetWizardContainer(container) == 0)
        m_Common.SetContainer(container);
    // The order matters: the memory requirements are saved while the version is 0, and only then
    // is the starting model, version 2, set. Swapping the lines would record the size of version 2
    // as the one to compare with.
    m_Config.SetHardwareVersion(0);
    SaveCurrentMemoryRequirements();
    m_Config.SetHardwareVersion(2);
    // Starting values for Back on the first pages of steps 1 to 3. The model page and the
    // completion page put themselves here when they become active, so Back leads to where the user
    // came from.
    m_MenuIntro.m_pPrevious = &m_Buttons;
    m_AlarmsIntro.m_pPrevious = &m_Buttons;
    m_LanguageIntro.m_pPrevious = &m_Buttons;
}

CTDQ3WizardSheet::~CTDQ3WizardSheet() = default;

BOOL CTDQ3WizardSheet::OnInitDialog()
{
    const BOOL result = CWizardSheetBase::OnInitDialog();
    // 15501 is the framework's help button text: the sheet is titled by the wizard's name.
    SetWizardTitle(T(IDS_TD_TITLE));
    // Steps count from 0 in the order they are added: the model step is 0, menus 1, alarms 2 and
    // languages 3. ShowStep(3), ShowOnlyStep(0) and the step passed to Prepare rely on these
    // numbers, so a step inserted in between shifts them all.
    AddStepHeader(T(18415), T(18416));
    AddStepButton(T(18400), 708, 708, TRUE);
    AddStepPage(&m_Intro);
    AddStepHeader(T(18406), T(18418));
    AddStepButton(T(18402), 715, 715, TRUE);
    AddStepPage(&m_MenuIntro);
    AddStepHeader(T(18406), T(18418));
    AddStepButton(T(18404), 714, 714, TRUE);
    AddStepPage(&m_AlarmsIntro);
    AddStepHeader(T(18406), T(18418));
    AddStepButton(T(18406), 709, 709, TRUE);
    AddStepPage(&m_LanguageIntro);
    SetHeaderBitmap(740);
    ShowOnlyStep(0);
    SetHeaderTextIds(18415, 18416);
    // A zero from StartWizard means that no page could be shown, for instance because the project
    // did not compile, so the dialog ends as cancelled.
    if (!StartWizard())
        EndDialog(IDCANCEL);
    return result;
}

// Loads one stored display by its identifier, which is the only field set in the reference.
// Returns 0 after reporting a failure and 1 on success. The two calls after a good read are the
// same ones the introduction page makes for a stored configuration.
int CTDQ3WizardSheet::ReadStartConfiguration(int nIndex)
{
    EXTDQ3ConfigReference reference;
    reference.m_nUI = nIndex;
    if (const long status = ReadConfiguration(reference); status != 0)
    {
        PdSheetReportError(IDS_TD_READ_FAILED, static_cast<LONG>(status));
        return 0;
    }
    m_Allocate.m_bFirstActivation = 0;
    m_Config.SaveCurrentAddress();
    return 1;
}

// Chooses the first page. With index -1 nothing is compiled or loaded. Any other index needs a
// compiled project, and from 0 upwards the configuration is loaded too; if that fails, the
// introduction page opens so the user can choose another one.
int CTDQ3WizardSheet::StartWizard()
{
    const int index = GetStartPageIndex();
    if (index != -1 && !CompileProject(FALSE))
        return 0;
    if (index >= 0 && !LoadConfiguration(index))
        return SetActivePage(&m_Intro);
    return ActivateStartPage();
}

// Reads the common part first and then takes the display part out of it. The result is 0 or a
// status that callers show to the user.
long CTDQ3WizardSheet::ReadConfiguration(const EXTDQ3ConfigReference& reference)
{
    const long status = WIZ_ReadTDQ3Configuration(reference, m_Common);
    if (status != 0)
        return status;
    // A local object receives the display part, so m_Config keeps its former content if the part
    // cannot be read.
    EX_TDQ3WizardConfiguration display;
    if (!PdReadTextDisplayKind(m_Common, display))
        return static_cast<long>(0xA000070Cu);
    m_Config = display;
    // From here on the saved size is that of the display as stored, so later edits are measured
    // against the block it already occupies.
    SaveCurrentMemoryRequirements();
    return 0;
}

// More than a getter: it first passes the start offset to the display part and writes that part
// into the common one. A caller that used m_Common directly could see display data from before the
// last edits.
PdTextDisplayConfiguration& CTDQ3WizardSheet::GetConfiguration()
{
    m_Config.ValidateAnSetStartingAddressOffset(static_cast<int>(m_Common.GetStartingAddressOffset()));
    PdWriteTextDisplayKind(m_Config, m_Common);
    return m_Common;
}

// Called when a new configuration is prepared, when a new one changes its model and when the start
// address changes, since the names have to suit the current state of both parts.
void CTDQ3WizardSheet::SuggestNames()
{
    // A new display is known by its start; a stored one keeps the identifier it was read
    // with until Finish, for the store to replace the display (and the block) it names.
    if (!m_Common.IsExistingConfig())
        m_Common.SetUniqueIdentifier(static_cast<LONG>(m_Common.GetStartingAddressOffset()));
    // The subroutines' names live in the display part: it goes in with the common part and
    // takes the names back.
    m_Config.ValidateAnSetStartingAddressOffset(static_cast<int>(m_Common.GetStartingAddressOffset()));
    PdWriteTextDisplayKind(m_Config, m_Common);
    WIZ_SuggestTDQ3ComponentNames(m_Common);
    // Read into a separate object so that only the four subroutine names are copied back and the
    // rest of m_Config stays as it is. If the read fails, the old names remain.
    EX_TDQ3WizardConfiguration named;
    if (PdReadTextDisplayKind(m_Common, named))
    {
        m_Config.SetSubroutineNames(named.GetAlarmSubroutineName(), named.GetControlSubroutineName());
        m_Config.SetNewSubroutineNames(named.GetNewAlarmSubroutineName(), named.GetNewControlSubroutineName());
    }
}

// The language step needs user defined messages and one of the versions 1, 2, 4 or 5; with version
// 0 or 3 it stays hidden even if there are messages.
bool CTDQ3WizardSheet::LanguageStepAllowed() const
{
    const int v = m_Config.GetHardwareVersion();
    return m_Config.HasUserDefinedMessages() && (v == 1 || v == 2 || v == 4 || v == 5);
}

// All steps are shown first and the language step is then set by itself. In the opposite order
// ShowAllSteps would bring a hidden step 3 back.
void CTDQ3WizardSheet::ShowSteps()
{
    ShowAllSteps();
    ShowStep(3, LanguageStepAllowed() ? TRUE : FALSE);
}

// The second paragraph appears under the same condition as the language step, so the text does not
// speak of a step that is hidden.
CString CTDQ3WizardSheet::StepBody() const
{
    CString body = Fmt(18466, Model());
    if (LanguageStepAllowed())
        body += Fmt(18604, Model());
    return body;
}

CString CTDQ3WizardSheet::Title() const
{
    return m_Common.GetWizardTitle(IDS_TD_TITLE, 1);
}

// --- introduction page

void TDQ3WizIntroductionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    outer->addWidget(Label(pDialog, IDC_LIST_TEXT, CString(), true));
    auto* row = new QHBoxLayout;
    QComboBox* list = Combo(pDialog, IDC_LIST);
    row->addWidget(list, 1);
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    row->addWidget(remove);
    outer->addLayout(row);
    outer->addStretch(1);
    auto* note = new QHBoxLayout;
    note->addWidget(Bitmap(pDialog, 3877, 378), 0, Qt::AlignTop);
    note->addWidget(Label(pDialog, IDC_NOTE, CString(), true), 1);
    outer->addLayout(note);
    OnSelChange(list, [this] { OnSelChanged(); });
    OnClicked(remove, [this] { OnDelete(); });
}

BOOL TDQ3WizIntroductionPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, T(18411));
    SetText(*this, IDC_LIST_TEXT, T(18412));
    SetText(*this, IDC_DELETE, T(18413));
    SetText(*this, IDC_NOTE, T(15482));
    FillList();
    // Makes the next press of Next with the new entry prepare a fresh configuration.
    m_bFirstTime = 1;
    return TRUE;
}

// Rebuilds the reference array and the list together, since the list entries hold indexes into
// that array. It runs at start and after a deletion. With no stored configurations, the list, its
// text and the delete button are hidden.
void TDQ3WizIntroductionPage::FillList()
{
    QComboBox* list = ComboOf(*this, IDC_LIST);
    if (!list)
        return;
    list->clear();
    EXTDQ3ConfigReferenceArray& refs = m_sheet.References();
    refs.RemoveAll();
    if (WIZ_FindTDQ3Configurations(refs) != 0)
    {
        refs.RemoveAll();
        return;
    }
    const bool any = refs.GetSize() > 0;
    // OnWizardNext reads this flag to decide whether the list's selection counts.
    m_sheet.m_bExistingConfigs = any ? 1 : 0;
    Show(*this, IDC_LIST_TEXT, any);
    Show(*this, IDC_LIST, any);
    Show(*this, IDC_DELETE, any);
    if (!any)
        return;
    // Sorted by description, the new configuration's entry last.
    QStringList texts;
    for (int i = 0; i < refs.GetSize(); ++i)
        texts << ZelQString(refs[i].GetDescription());
    // Indexes are sorted instead of the references, so the array keeps its order and each list
    // entry carries its array index as data. With descriptions "B", "A", "C" the order becomes 1,
    // 0, 2, and the first row, "A", has data 1.
    std::vector<int> order(static_cast<std::size_t>(refs.GetSize()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // The comparison is by character code, so upper case letters sort before lower case ones:
    // "Zone" comes before "area". Equal descriptions keep the order in which they were found.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return texts[a] < texts[b]; });
    for (int i : order)
        list->addItem(texts[i], i);
    list->addItem(ZelQString(T(12784)), -1);
    // The combo box already selects the first entry while it is being filled, so this call need
    // not signal a change. OnSelChanged is therefore called directly to set the delete button and
    // the help.
    list->setCurrentIndex(0);
    OnSelChanged();
}

// Delete is enabled for stored configurations alone. The entry for a new configuration has data -1
// and gets the same help as one kept in the system data.
void TDQ3WizIntroductionPage::OnSelChanged()
{
    const int data = ItemData(*this, IDC_LIST);
    Enable(*this, IDC_DELETE, data >= 0);
    bool inSysData = data < 0;
    if (data >= 0 && data < m_sheet.References().GetSize())
        inSysData = m_sheet.References()[data].ConfigInSysData() != 0;
    SetHelpID(inSysData ? 16705 : 131775);
}

void TDQ3WizIntroductionPage::OnDelete()
{
    const int data = ItemData(*this, IDC_LIST);
    if (data < 0 || data >= m_sheet.References().GetSize())
        return;
    // A copy, because FillList empties the array, and the identifier is still needed once the
    // deletion has run.
    const EXTDQ3ConfigReference reference = m_sheet.References()[data];
    if (QuestionBoxText(Fmt(18642, reference.GetDescription())) != IDYES)
        return;
    if (const long status = WIZ_DeleteTDQ3WizardComponentsAndConfig(reference); status != 0)
        ShowStatus(static_cast<LONG>(status));
    // A deleted configuration the sheet held is no longer a stored one.
    if (m_sheet.Common().IsExistingConfig() && m_sheet.Common().GetUniqueIdentifier() == reference.GetUI())
        m_sheet.Common().SetExistingConfig(0);
    // The editors and the tree are brought up to date when the wizard returns (the launcher
    // reloads the editors' tabs): refreshing them now would ask for the deleted data page.
    FillList();
}

// Coming back here hides the later steps again, as they apply to the configuration that is about
// to be chosen.
BOOL TDQ3WizIntroductionPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.ShowOnlyStep(0);
    m_sheet.SetHeaderTextIds(18415, 18416);
    return ActivateWithTitle();
}

// Either loads the chosen stored configuration or prepares a new one, then moves to the model
// page. The page is changed by SetActivePage, and -1 keeps the property sheet from moving on by
// itself; the other pages' handlers follow the same pattern.
LRESULT TDQ3WizIntroductionPage::OnWizardNext()
{
    if (!m_sheet.CompileProject(FALSE))
    {
        m_sheet.EndDialog(IDCANCEL);
        return -1;
    }
    const int data = m_sheet.m_bExistingConfigs ? ItemData(*this, IDC_LIST) : -1;
    PdTextDisplayConfiguration& common = m_sheet.Common();
    if (data >= 0 && data < m_sheet.References().GetSize())
    {
        const EXTDQ3ConfigReference& reference = m_sheet.References()[data];
        // True if the sheet already holds this configuration. After Back and Next with the same
        // entry it is not read again, which would throw away the edits made since.
        const bool held = common.IsExistingConfig() && common.GetUniqueIdentifier() == reference.GetUI();
        if (!held)
        {
            if (const long status = m_sheet.ReadConfiguration(reference); status != 0)
                ShowStatus(static_cast<LONG>(status));
            // A new configuration may be prepared again after a stored one was read.
            m_bFirstTime = 1;
        }
        m_sheet.m_Allocate.m_bFirstActivation = 0;
        Config().SaveCurrentAddress();
    }
    else if (m_bFirstTime)
    {
        // Tested before anything is reset, so a refusal leaves the sheet as it was.
        if (!m_sheet.CheckDataBlockPageLimit())
            return -1;
        // The sheet may hold data of a stored configuration, so both parts start afresh. The
        // memory requirements are saved again after Empty, or growth would be measured against the
        // former display.
        if (m_sheet.m_bExistingConfigs || common.IsExistingConfig())
        {
            PdObject* container = nullptr;
            WIZ_GetWizardContainer(container);
            common = PdTextDisplayConfiguration(container);
            Config().Empty();
            m_sheet.SaveCurrentMemoryRequirements();
        }
        // Has to follow the reset, which replaces the common part and any names in it.
        m_sheet.SuggestNames();
        m_sheet.m_Allocate.m_bFirstActivation = 1;
        // Going back and pressing Next again with a new configuration now skips this branch and
        // keeps what the user has entered.
        m_bFirstTime = 0;
    }
    m_sheet.SetActivePage(&m_sheet.m_Version);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return -1;
}

// --- model page

void TDQ3WizSelectVersionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* row = new QHBoxLayout;
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* radios = new QVBoxLayout(group);
    for (int id : {IDC_V0, IDC_V1, IDC_V2, IDC_V3, IDC_V4, IDC_V5})
    {
        QRadioButton* radio = Radio(group, id);
        radios->addWidget(radio);
        OnClicked(radio, [this] { OnRadio(); });
    }
    radios->addStretch(1);
    row->addWidget(group);
    auto* picture = new QVBoxLayout;
    picture->addWidget(Label(pDialog, IDC_PICTURE_TEXT, CString(), true));
    QLabel* bitmap = Label(pDialog, IDC_PICTURE);
    // Keeps room for the picture while none is loaded, so the layout does not jump when the model
    // changes.
    bitmap->setMinimumSize(160, 90);
    picture->addWidget(bitmap, 1);
    row->addLayout(picture, 1);
    outer->addLayout(row, 1);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
}

BOOL TDQ3WizSelectVersionPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, T(18502) + T(18503) + T(18504));
    SetGroupTitle(*this, IDC_GROUP, T(18414));
    const std::pair<int, UINT> texts[] = {{IDC_V0, 18407}, {IDC_V1, 18408}, {IDC_V2, 18409},
                                          {IDC_V3, 18410}, {IDC_V4, 18651}, {IDC_V5, 18652}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    SetText(*this, IDC_NOTE, Fmt(18561, T(18464)));
    return TRUE;
}

// Which models can be chosen depends on the configuration. A new one offers versions 0 to 3. An
// existing one offers all but 0 if its version is not 0, and no choice at all if it is, so a
// conversion to or from version 0 cannot be picked.
BOOL TDQ3WizSelectVersionPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetHeaderTextIds(18505, 18506);
    const int version = Config().GetHardwareVersion();
    for (const ModelRow& row : kModels)
        SetChecked(*this, row.nRadio, row.nVersion == version);
    // The radios were set by code and not by a click, so the note, picture and help are brought in
    // line here.
    OnRadio();
    const bool existing = m_sheet.Common().IsExistingConfig() != 0;
    if (!existing)
    {
        for (const ModelRow& row : kModels)
            Enable(*this, row.nRadio, row.nVersion <= 3);
        m_sheet.ShowOnlyStep(0);
    }
    else if (version != 0)
    {
        for (const ModelRow& row : kModels)
            Enable(*this, row.nRadio, row.nVersion != 0);
        m_sheet.ShowSteps();
        m_sheet.SelectStep(0);
        // The later steps can be opened straight from this page for an existing configuration, so
        // their Back has to return here.
        m_sheet.m_MenuIntro.m_pPrevious = this;
        m_sheet.m_AlarmsIntro.m_pPrevious = this;
        m_sheet.m_LanguageIntro.m_pPrevious = this;
    }
    else
    {
        for (const ModelRow& row : kModels)
            Enable(*this, row.nRadio, false);
        m_sheet.ShowOnlyStep(0);
    }
    return ActivateWithTitle();
}

// Shows what belongs to the checked model. It stops at the first checked row; if none is checked,
// the page stays unchanged.
void TDQ3WizSelectVersionPage::OnRadio()
{
    for (const ModelRow& row : kModels)
    {
        if (!IsChecked(*this, row.nRadio))
            continue;
        Show(*this, IDC_NOTE, row.nNoteName != 0);
        if (row.nNoteName != 0)
            SetText(*this, IDC_NOTE, Fmt(18561, T(row.nNoteName)));
        SetText(*this, IDC_PICTURE_TEXT, T(row.nPictureText));
        if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE)))
        {
            CBitmap bitmap;
            // If the bitmap cannot be loaded, an empty pixmap clears the picture, so that the one
            // of the previous model does not remain.
            if (bitmap.LoadBitmap(row.nBitmap))
                picture->setPixmap(bitmap.GetPixmap());
            else
                picture->setPixmap(QPixmap());
        }
        SetHelpID(row.dwHelp);
        return;
    }
}

// Version 2 is the default: its radio is left out of the search, and 2 is the result both when it
// is checked and when none is.
int TDQ3WizSelectVersionPage::ChosenVersion() const
{
    for (const ModelRow& row : kModels)
        if (row.nRadio != IDC_V2 && IsChecked(*this, row.nRadio))
            return row.nVersion;
    return 2;
}

// Applies the chosen model. The questions come before the version is set, so answering no leaves
// the configuration unchanged and stays on the page. If the model is the same, nothing is asked or
// written.
LRESULT TDQ3WizSelectVersionPage::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int chosen = ChosenVersion();
    const int current = config.GetHardwareVersion();
    if (chosen != current)
    {
        if (config.HardwareConversionWillRequireMessageDeletion(chosen) && QuestionBox(19028) != IDYES)
            return -1;
        if (m_sheet.Common().IsExistingConfig())
        {
            // For an existing configuration, changing between versions 1 and 2 needs a
            // confirmation of its own in either direction; other changes go through without a
            // further question.
            if (current == 2 && chosen == 1)
            {
                if (QuestionBox(18602) != IDYES)
                    return -1;
                config.SetHardwareVersion(1);
                // The size after going from 2 to 1 becomes the new saved size. The opposite change
                // leaves the saved size alone, so the additional bytes still count as growth when
                // the address is stored.
                m_sheet.SaveCurrentMemoryRequirements();
            }
            else if (current == 1 && chosen == 2)
            {
                if (QuestionBox(18603) != IDYES)
                    return -1;
                config.SetHardwareVersion(2);
            }
            else
            {
                config.SetHardwareVersion(chosen);
            }
        }
        else
        {
            config.SetHardwareVersion(chosen);
            m_sheet.SuggestNames();
        }
        // Version 4 gets the multi-byte code page at once, before the localisation page fills its
        // list from what the model supports.
        if (config.GetHardwareVersion() == 4)
            config.GetCurrentLanguageSetRef().SetCodePage(TD_CODEPAGE_MBCS);
    }
    m_sheet.ShowOnlyStep(0);
    // Version 0 skips the panel options, localisation and font pages and goes straight to the
    // languages page.
    if (config.GetHardwareVersion() == 0)
        m_sheet.SetActivePage(&m_sheet.m_Languages);
    else
        m_sheet.SetActivePage(&m_sheet.m_Menus);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return -1;
}

LRESULT TDQ3WizSelectVersionPage::OnWizardBack()
{
    m_sheet.SetHeaderTextIds(18415, 18416);
    m_sheet.SetActivePage(&m_sheet.m_Intro);
    return -1;
}

// --- panel options page

void TDQ3WizEnableMenusPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_PW_TEXT, CString(), true));
    auto* pw = new QHBoxLayout;
    QCheckBox* on = CheckBox(pDialog, IDC_PASSWORD_ON);
    pw->addWidget(on);
    pw->addWidget(Label(pDialog, IDC_PW_LABEL));
    QLineEdit* password = Edit(pDialog, IDC_PASSWORD, 4);
    password->setMaximumWidth(80);
    pw->addWidget(password);
    pw->addStretch(1);
    outer->addLayout(pw);
    outer->addWidget(Label(pDialog, IDC_MENU_TEXT, CString(), true));
    auto* menus = new QGridLayout;
    menus->addWidget(CheckBox(pDialog, IDC_TOD), 0, 0);
    menus->addWidget(CheckBox(pDialog, IDC_FORCE), 0, 1);
    menus->addWidget(CheckBox(pDialog, IDC_CARTRIDGE), 1, 0);
    menus->addWidget(CheckBox(pDialog, IDC_MODE), 1, 1);
    menus->addWidget(CheckBox(pDialog, IDC_EDITV), 2, 0);
    outer->addLayout(menus);
    auto* rate = new QHBoxLayout;
    rate->addWidget(Label(pDialog, IDC_RATE_TEXT, CString(), true), 1);
    rate->addWidget(Combo(pDialog, IDC_RATE));
    outer->addLayout(rate);
    outer->addStretch(1);
    // The handler only shows or hides the password field with its label; the value itself is taken
    // over on Next.
    OnClicked(on, [this] { OnPasswordClicked(); });
}

BOOL TDQ3WizEnableMenusPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{IDC_PW_TEXT, 18436},   {IDC_PASSWORD_ON, 18437}, {IDC_PW_LABEL, 18438},
                                          {IDC_MENU_TEXT, 18427}, {IDC_TOD, 18428},         {IDC_FORCE, 18429},
                                          {IDC_CARTRIDGE, 18430}, {IDC_MODE, 18431},        {IDC_EDITV, 18432},
                                          {IDC_RATE_TEXT, 18435}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    EX_TDQ3WizardConfiguration& config = Config();
    if (QComboBox* rate = ComboOf(*this, IDC_RATE))
    {
        // The texts lie in sequence, and the row number is the update rate itself: row 3 shows
        // text 10472 and is stored as 3. Sorting the list or leaving out a row would break this.
        for (UINT i = 0; i < 16; ++i)
            rate->addItem(ZelQString(T(kFirstRateText + i)));
        rate->setCurrentIndex(config.GetUpdateRate());
    }
    SetChecked(*this, IDC_PASSWORD_ON, config.IsPasswordEnabled());
    SetChecked(*this, IDC_TOD, config.IsTODMenuEnabled());
    SetChecked(*this, IDC_FORCE, config.IsForceMenuEnabled());
    SetChecked(*this, IDC_CARTRIDGE, config.IsProgramMCMenuEnabled());
    SetChecked(*this, IDC_MODE, config.IsChangePLCModeMenuEnabled());
    SetChecked(*this, IDC_EDITV, config.IsEditAnyMenuEnabled());
    SetText(*this, IDC_PASSWORD, config.GetPasswordString());
    OnPasswordClicked();
    return TRUE;
}

void TDQ3WizEnableMenusPage::OnPasswordClicked()
{
    const bool on = IsChecked(*this, IDC_PASSWORD_ON);
    Show(*this, IDC_PW_LABEL, on);
    Show(*this, IDC_PASSWORD, on);
}

// Visibility is worked out on every activation, because the user can go back and choose another
// model. Versions 2, 4 and 5 show all the options; version 3 also lacks the force option that
// versions 0 and 1 would show.
BOOL TDQ3WizEnableMenusPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18419, 18420);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const int v = Config().GetHardwareVersion();
    const bool full = v == 2 || v == 4 || v == 5;
    Show(*this, IDC_CARTRIDGE, full);
    Show(*this, IDC_MODE, full);
    Show(*this, IDC_EDITV, full);
    Show(*this, IDC_FORCE, v != 3);
    return ActivateWithTitle();
}

LRESULT TDQ3WizEnableMenusPage::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const CString password = GetText(*this, IDC_PASSWORD);
    // A combo box without a selection gives -1, which is stored as rate 0.
    config.SetUpdateRate(std::max(GetSel(*this, IDC_RATE), 0));
    config.SetMenus(IsChecked(*this, IDC_TOD), IsChecked(*this, IDC_FORCE), IsChecked(*this, IDC_CARTRIDGE),
                    IsChecked(*this, IDC_MODE), IsChecked(*this, IDC_EDITV));
    // Set before the check below, which asks the configuration whether a password is in use. With
    // the box unchecked the text is not validated and cannot hold the user on the page.
    config.SetEnablePassword(IsChecked(*this, IDC_PASSWORD_ON));
    if (config.IsPasswordEnabled() && !config.ValidateAndSetPassword(password))
    {
        ShowMessage(18536);
        return -1;
    }
    // Shows the password as the configuration holds it, which is what the page should display if
    // the user returns.
    SetText(*this, IDC_PASSWORD, config.GetPasswordString());
    // With two or more language sets the localisation page is left out here; prompts and code page
    // then belong to the single sets and are edited in the language step.
    if (config.GetNumberLanguageSets() < 2)
        m_sheet.SetActivePage(&m_sheet.m_Localize);
    else
        m_sheet.SetActivePage(&m_sheet.m_Buttons);
    return -1;
}

LRESULT TDQ3WizEnableMenusPage::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Version);
    return -1;
}

// --- localisation page

namespace
{

struct CodePageRow
{
    int nCodePage;
    UINT nName;
    UINT nDescription;
};
// The row order is the order of the entries in the list. The value, not the row, is stored with
// each entry, because unsupported code pages are left out and the rows then shift.
constexpr CodePageRow kCodePages[] = {
    {1, 10437, 18547},   {2, 10420, 18548},  {5, 10457, 18549},  {6, 10493, 18550},
    {256, 10438, 18551}, {3, 10439, 18552},  {7, 10458, 18553},  {9, 10459, 18554},
    {11, 10463, 18555},  {13, 10516, 18556}, {15, 10518, 18557}, {128, 10502, 18558},
};

// A value that is not in the table, including -1 for no selection, gets the description of code
// page 128.
UINT CodePageDescription(int nCodePage)
{
    for (const CodePageRow& row : kCodePages)
        if (row.nCodePage == nCodePage)
            return row.nDescription;
    return 18558;
}

} // namespace

void TDQ3WizLocalizeDisplayPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT1, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_TEXT2, CString(), true), 0, 0);
    grid->addWidget(Combo(pDialog, IDC_PROMPTS), 0, 1);
    grid->addWidget(Label(pDialog, IDC_TEXT3, CString(), true), 1, 0, 1, 2);
    grid->addWidget(Label(pDialog, IDC_TEXT4, CString(), true), 2, 0);
    QComboBox* codePages = Combo(pDialog, IDC_CODEPAGES);
    grid->addWidget(codePages, 2, 1);
    grid->addWidget(Label(pDialog, IDC_CODEPAGE_TEXT, CString(), true), 3, 0, 1, 2);
    grid->addWidget(Label(pDialog, IDC_NAME_LABEL, CString(), true), 4, 0);
    QLineEdit* name = Edit(pDialog, IDC_NAME, EXTDLanguageSet::kMaxNameLength);
    grid->addWidget(name, 4, 1);
    grid->setColumnStretch(0, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    OnSelChange(codePages, [this] { OnCodePageChanged(); });
    // This signal comes from typing alone and not from text set by code, so filling the field does
    // not change the buttons.
    QObject::connect(name, &QLineEdit::textEdited, name, [this] { OnNameEdited(); });
}

BOOL TDQ3WizLocalizeDisplayPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {
        {IDC_TEXT1, 18439}, {IDC_TEXT2, 18440}, {IDC_TEXT3, 18441}, {IDC_TEXT4, 18442}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    return TRUE;
}

// The page serves both the model step and the language step. The lists are filled again on every
// activation, as the languages and code pages on offer depend on the model.
BOOL TDQ3WizLocalizeDisplayPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18421, 18422);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EX_TDQ3WizardConfiguration& config = Config();
    EXTDLanguageSet& set = config.GetCurrentLanguageSetRef();
    m_bFilling = true;
    if (QComboBox* prompts = ComboOf(*this, IDC_PROMPTS))
    {
        prompts->clear();
        // The order of the list is fixed here, with 5 before 4. The text number follows from the
        // value: language 5 gives 10429 + 5 = 10434.
        for (int language : {1, 2, 3, 5, 4, 6})
            if (config.SupportsStandardPromptsLanguage(language))
                prompts->addItem(ZelQString(T(10429 + static_cast<UINT>(language))), language);
    }
    // The visible steps tell which use this is: step 3 shown without step 0 means a language set
    // is being edited, and only then does the set's name appear. Whoever opens this page must have
    // set the steps beforehand.
    const bool step3 = m_sheet.IsStepVisible(3) && !m_sheet.IsStepVisible(0);
    SetText(*this, IDC_NAME_LABEL, Fmt(18520, m_sheet.Model()));
    Show(*this, IDC_NAME_LABEL, step3);
    Show(*this, IDC_NAME, step3);
    if (step3)
    {
        SetText(*this, IDC_NAME, set.GetSymbolicName());
        SetHelpID(16713);
    }
    SelectData(*this, IDC_PROMPTS, set.GetLanguageSet());
    if (QComboBox* codePages = ComboOf(*this, IDC_CODEPAGES))
    {
        codePages->clear();
        for (const CodePageRow& row : kCodePages)
            if (config.SupportsCodePage(row.nCodePage))
                codePages->addItem(ZelQString(T(row.nName)), row.nCodePage);
        SelectData(*this, IDC_CODEPAGES, set.GetCodePage());
        // A single code page leaves nothing to choose, so the list shows it but cannot be opened.
        codePages->setEnabled(codePages->count() > 1);
    }
    m_bFilling = false;
    // Called after filling, so the description matches the selected code page even if no change
    // was signalled.
    OnCodePageChanged();
    return ActivateWithTitle();
}

void TDQ3WizLocalizeDisplayPage::OnCodePageChanged()
{
    SetText(*this, IDC_CODEPAGE_TEXT, T(CodePageDescription(ItemData(*this, IDC_CODEPAGES))));
}

void TDQ3WizLocalizeDisplayPage::OnNameEdited()
{
    if (!m_bFilling)
        m_sheet.SetWizardButtons(PSWIZB_NEXT);
}

// Stores prompts and code page in the current language set. The loss of messages is confirmed
// before the first change, so a no leaves the set untouched.
LRESULT TDQ3WizLocalizeDisplayPage::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    EXTDLanguageSet& set = config.GetCurrentLanguageSetRef();
    CString name = GetText(*this, IDC_NAME);
    const int language = ItemData(*this, IDC_PROMPTS);
    const int codePage = ItemData(*this, IDC_CODEPAGES);
    if (codePage >= 0 && set.CodePageChangeWillRequireMessageDeletion(codePage) && QuestionBox(19031) != IDYES)
        return -1;
    // An empty selection gives -1, and the set then keeps the value it has; the same goes for the
    // code page.
    if (language > 0)
        set.SetLanguageSet(language);
    if (codePage >= 0)
        set.SetCodePage(codePage);
    // Version 3 with language 6 works with the standard size alone. The font page tests the same
    // pair and disables its choice, so the two conditions must be kept the same.
    if (config.GetHardwareVersion() == 3 && language == 6)
        config.SetTDQ1MessageFont(TD_FONT_STANDARD);
    if (m_sheet.IsStepVisible(0))
    {
        // The cast gives both branches a common pointer type, since the two pages are of different
        // classes.
        m_sheet.SetActivePage(config.NeedsFontPage() ? static_cast<CPropertyPage*>(&m_sheet.m_Font)
                                                     : &m_sheet.m_Buttons);
        return -1;
    }
    // An unchanged name is not validated again. A rejected one keeps the user on the page with the
    // text selected; prompts and code page have been stored by then.
    if (name != set.GetSymbolicName() && !config.GetLanguageSets().ValidateAndSetCurrentLanguageSetName(name))
    {
        ShowMessage(18523);
        FocusAndSelect(IDC_NAME);
        return -1;
    }
    // Prepare fills in the standard body, so this step's own text has to be set after it.
    m_sheet.m_Complete.Prepare(3, 18516, this);
    m_sheet.m_Complete.m_strBody = Fmt(18648, m_sheet.Model());
    m_sheet.SetActivePage(&m_sheet.m_Complete);
    return -1;
}

// Uses the visible steps as OnWizardNext does: the model step returns to the panel options, the
// language step to the page for adding a language.
LRESULT TDQ3WizLocalizeDisplayPage::OnWizardBack()
{
    if (m_sheet.IsStepVisible(0))
        m_sheet.SetActivePage(&m_sheet.m_Menus);
    else
        m_sheet.SetActivePage(&m_sheet.m_AddLanguage);
    return -1;
}

// --- character size page

void TDWizSelectFontPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    outer->addWidget(Radio(pDialog, IDC_SMALL));
    outer->addWidget(Radio(pDialog, IDC_LARGE));
    outer->addStretch(1);
}

BOOL TDWizSelectFontPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, T(19023));
    SetText(*this, IDC_SMALL, T(19024));
    SetText(*this, IDC_LARGE, T(19025));
    return TRUE;
}

BOOL TDWizSelectFontPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetHeaderTextIds(19026, 19027);
    m_sheet.ShowOnlyStep(0);
    m_sheet.SelectStep(0);
    EX_TDQ3WizardConfiguration& config = Config();
    SetChecked(*this, IDC_SMALL, config.GetTDQ1MessageFont() == TD_FONT_STANDARD);
    SetChecked(*this, IDC_LARGE, config.GetTDQ1MessageFont() == TD_FONT_LARGE);
    // The localisation page has already set the standard size for this pair; here both radios are
    // locked so that it cannot be changed.
    const bool forced = config.GetHardwareVersion() == 3 && config.GetCurrentLanguageSetRef().GetLanguageSet() == 6;
    Enable(*this, IDC_SMALL, !forced);
    Enable(*this, IDC_LARGE, !forced);
    return ActivateWithTitle();
}

LRESULT TDWizSelectFontPage::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int font = IsChecked(*this, IDC_SMALL) ? TD_FONT_STANDARD : TD_FONT_LARGE;
    // Asked only if the size really changes and there are messages it would affect. A no leaves
    // the stored size as it was.
    if (font != config.GetTDQ1MessageFont() && config.HasUserDefinedMessages() && QuestionBox(19029) != IDYES)
        return -1;
    config.SetTDQ1MessageFont(font);
    m_sheet.SetActivePage(&m_sheet.m_Buttons);
    return -1;
}

LRESULT TDWizSelectFontPage::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Localize);
    return -1;
}

// --- step completion page

void TDQ3WizConfigCompletePage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_HEADER, CString(), true));
    outer->addWidget(Label(pDialog, IDC_BODY, CString(), true));
    outer->addStretch(1);
    outer->addWidget(Label(pDialog, IDC_BOTTOM, CString(), true));
}

// Collects the texts and the way back before the page is shown; OnSetActive puts them into the
// controls. It must run before SetActivePage, or the page would still show the previous step. A
// caller can replace m_strBody afterwards.
void TDQ3WizConfigCompletePage::Prepare(int nStep, UINT nHeaderId, CPropertyPage* pPrevious)
{
    m_nStep = nStep;
    m_strHeader = T(nHeaderId);
    m_strBody = m_sheet.StepBody();
    m_strBottom = T(IDS_TD_BOTTOM);
    m_pPrevious = pPrevious;
    if (nStep <= 2)
        SetHelpID(16702);
}

// For versions other than 0 the later steps become reachable and their Back leads here. Version 0
// has the first step alone, so the others stay hidden.
BOOL TDQ3WizConfigCompletePage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    if (Config().GetHardwareVersion() != 0)
    {
        m_sheet.ShowSteps();
        m_sheet.SelectStep(-1);
        m_sheet.m_MenuIntro.m_pPrevious = this;
        m_sheet.m_AlarmsIntro.m_pPrevious = this;
        m_sheet.m_LanguageIntro.m_pPrevious = this;
    }
    else
    {
        m_sheet.ShowOnlyStep(0);
    }
    m_sheet.SetHeaderText(T(18472), CString());
    BlueHeader(*this, IDC_HEADER);
    SetText(*this, IDC_HEADER, m_strHeader);
    SetText(*this, IDC_BODY, m_strBody);
    SetText(*this, IDC_BOTTOM, m_strBottom);
    return ActivateWithTitle();
}

LRESULT TDQ3WizConfigCompletePage::OnWizardNext()
{
    // After step 0 the allocation page is always shown, since the user chooses the address there.
    // After later steps it is needed only if the display has outgrown its saved size.
    if (m_sheet.ConfigSizeHasGrown() || m_nStep == 0)
    {
        m_sheet.m_Allocate.m_pPrevious = this;
        m_sheet.m_Allocate.m_nStep = m_nStep;
        m_sheet.SetActivePage(&m_sheet.m_Allocate);
    }
    else
    {
        m_sheet.m_Components.m_pPrevious = this;
        m_sheet.m_Components.SetHelpID(16704);
        m_sheet.SetActivePage(&m_sheet.m_Components);
    }
    return -1;
}

LRESULT TDQ3WizConfigCompletePage::OnWizardBack()
{
    // The steps are restored before the page is activated, because the localisation page reads in
    // OnSetActive which step is visible. In the opposite order, coming back from step 3 would open
    // it as part of the model step.
    m_sheet.ShowOnlyStep(m_nStep);
    m_sheet.SelectStep(m_nStep);
    if (m_pPrevious)
        m_sheet.SetActivePage(m_pPrevious);
    return -1;
}

// --- memory allocation page

TDQ3WizAllocateConfigPage::TDQ3WizAllocateConfigPage(CTDQ3WizardSheet& sheet)
    : PdWizardAllocateConfigTablePage(0, 641, 1), m_sheet(sheet)
{
}

BOOL TDQ3WizAllocateConfigPage::OnInitDialog()
{
    // Set before the base class initialises the page, so that it starts with the configuration's
    // address.
    SetAddress(m_sheet.Common().GetStartingAddress());
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL TDQ3WizAllocateConfigPage::OnSetActive()
{
    SetEditedConfiguration(&m_sheet.Common());
    // The completion page normally sets itself here; the buttons page stands in if the page is
    // reached another way.
    if (!m_pPrevious)
        m_pPrevious = &m_sheet.m_Buttons;
    // Cleared on every activation so that OnKillActive stores the address again unless Next or
    // Back has just done so.
    m_bLeaving = 0;
    m_sheet.SetHeaderTextIds(18452, 18453);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.ShowSteps();
    // Worked out anew each time, because edits in any step can change the size; the text below
    // names the same figure.
    m_nBlockSize = m_sheet.GetDisplay().CalculateConfigSize();
    CString description;
    description.Format(T(18454).GetString(), m_nBlockSize);
    CString more;
    more.Format(T(18456).GetString(), m_nBlockSize);
    m_strDescription = description + more;
    SetHelpID(16714);
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

// Checks the address and takes it over into both parts. False means that the page must stay open.
// Next, Back and OnKillActive all go through here, and since it can ask questions, m_bLeaving
// keeps it from running twice for one move.
bool TDQ3WizAllocateConfigPage::StoreAddress()
{
    OnAddressFocusLost();
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return false;
    PdTextDisplayConfiguration& common = m_sheet.Common();
    EX_TDQ3WizardConfiguration& config = m_sheet.GetDisplay();
    // Read before the new address is written, as it is needed for the comparison below.
    const int before = static_cast<int>(common.GetStartingAddressOffset());
    common.SetStartingAddress(GetAddress());
    config.ValidateAnSetStartingAddressOffset(static_cast<int>(GetAddress().m_ulOffset));
    // Names are suggested again if the start has moved or the identifier does not match it. Moving
    // a display from 100 to 200 does this through the first condition.
    if (static_cast<int>(GetAddress().m_ulOffset) != before || common.GetUniqueIdentifier() != before)
    {
        // Update type 2 marks a stored display that has moved; the components page then lists the
        // new names instead of the old ones.
        if (common.IsExistingConfig())
            common.SetUpdateType(2);
        m_sheet.SuggestNames();
    }
    // Switched off first and back on only by consent: the offset must be above 0, the user must
    // agree, and if VW0 is already referenced in the project, must agree a second time. At offset
    // 0 nothing is asked.
    config.SetOffsetAtVB0(FALSE);
    if (GetAddress().m_ulOffset > 0 && QuestionBox(10515) == IDYES)
    {
        if (WIZ_IsVW0Referenced() == 0 || QuestionBox(19067) == IDYES)
            config.SetOffsetAtVB0(TRUE);
    }
    if (m_sheet.ConfigSizeHasGrown())
    {
        // The bytes the display now needs behind the end of its block where it now starts.
        const int start = static_cast<int>(GetAddress().m_ulOffset) + m_sheet.SavedSize();
        // Only the growth is searched for, as the display already has the rest. With a start of
        // 200, a saved size of 50 and a present size of 70, 20 bytes are looked for from 250 on.
        const int length = config.CalculateConfigSize() - m_sheet.SavedSize();
        int found = -1;
        long status = 0;
        {
            // The inner block ends the wait cursor before a question box can open.
            CWaitCursor wait;
            status = WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, length, start, found);
        }
        // The block has to be contiguous, so a free region counts only if it begins right at the
        // old end; one further on does not help.
        if (status == 0 && found == start)
            return true;
        // Yes puts in a suggested address and saves the present size, so the next attempt no
        // longer sees growth. The page stays open to let the user look at the suggestion. No keeps
        // the entered address.
        if (QuestionBox(15590) == IDYES)
        {
            OnSuggestAddress();
            m_sheet.SaveCurrentMemoryRequirements();
            return false;
        }
    }
    return true;
}

LRESULT TDQ3WizAllocateConfigPage::OnWizardNext()
{
    if (!StoreAddress())
        return -1;
    // Set only after the address has been stored and before the page changes, so that OnKillActive
    // does not store it and ask again.
    m_bLeaving = 1;
    m_sheet.m_Components.m_pPrevious = this;
    m_sheet.SetActivePage(&m_sheet.m_Components);
    return -1;
}

// Back stores the address too, so one that is refused holds the user here in this direction as
// well.
LRESULT TDQ3WizAllocateConfigPage::OnWizardBack()
{
    if (!StoreAddress())
        return -1;
    m_bLeaving = 1;
    m_sheet.ShowOnlyStep(m_nStep);
    m_sheet.SelectStep(m_nStep);
    if (m_pPrevious)
        m_sheet.SetActivePage(m_pPrevious);
    return -1;
}

// Covers leaving the page by a way other than Next and Back, such as a step button; a refused
// address then stops the change.
BOOL TDQ3WizAllocateConfigPage::OnKillActive()
{
    if (!m_bLeaving && !StoreAddress())
        return FALSE;
    return PdWizardAllocateConfigTablePage::OnKillActive();
}

// --- project components page

TDQ3WizProjectComponentsPage::TDQ3WizProjectComponentsPage(CTDQ3WizardSheet& sheet) : m_sheet(sheet)
{
    SetTitleId(IDS_TD_TITLE);
}

// Prepares the base page's data first, lets the base class activate, and then fills the list
// itself. The base call has to come before the list is cleared and the buttons are set, or it
// could overwrite both.
BOOL TDQ3WizProjectComponentsPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18163, 18164);
    SetConfiguration(&m_sheet.Common());
    SetPreviousPage(m_pPrevious);
    // The name is checked against the project's wizard list as it is now.
    PdObject* container = nullptr;
    if (WIZ_GetWizardContainer(container) == 0 && container)
        m_sheet.Common().SetContainer(container);
    CString name;
    m_sheet.Common().GetConfigurationName(name);
    // A name that the user has entered or that was read is kept; the default is given only where
    // there is none.
    if (name.IsEmpty())
        m_sheet.Common().AssignDefaultName(m_sheet.Model());
    if (m_sheet.GetDisplay().GetHardwareVersion() != 0)
    {
        SetHelpID(16715);
        m_sheet.ShowSteps();
    }
    else
    {
        SetHelpID(16717);
        m_sheet.ShowOnlyStep(0);
    }
    const BOOL result = CWizardCompletionPage::OnSetActive();
    // What the display generates: its data page, symbol table and two subroutines.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMPONENTS)))
    {
        list->clear();
        PdTextDisplayConfiguration& common = m_sheet.Common();
        // A moved display shows its new names. Where a new name is empty, the present one is
        // listed instead, so no line goes without a name.
        const bool renamed = common.GetUpdateType() == 2;
        const WIZ_NAME_SET set = renamed ? WIZ_NAMES_NEW : static_cast<WIZ_NAME_SET>(0);
        const CString page =
            renamed && !common.GetNewDataPageName().IsEmpty() ? common.GetNewDataPageName() : common.GetDataPageName();
        const CString table =
            renamed && !common.GetNewSymTableName().IsEmpty() ? common.GetNewSymTableName() : common.GetSymTableName();
        CString pageLine;
        const int start = static_cast<int>(common.GetStartingAddressOffset());
        // The end address is inclusive: a display of 50 bytes starting at 100 is shown as 100 to
        // 149.
        pageLine.Format(T(10400).GetString(), start, start + m_sheet.GetDisplay().CalculateConfigSize() - 1,
                        page.GetString());
        list->addItem(ZelQString(pageLine));
        if (m_sheet.GetDisplay().GetNeedSymbolTable())
            list->addItem(ZelQString(Fmt(12925, table)));
        // Slots 0 and 1 are the two subroutines. If the display needs no subroutine, the condition
        // ends the loop before the first pass.
        for (int slot = 0; slot < 2 && m_sheet.GetDisplay().GetNeedCtrlPOU(); ++slot)
        {
            CString name = common.GetPOUName(set, slot);
            if (name.IsEmpty())
                name = common.GetPOUName(static_cast<WIZ_NAME_SET>(0), slot);
            list->addItem(ZelQString(Fmt(10016, name)));
        }
    }
    SetText(*this, IDC_USAGE, m_sheet.GetDisplay().GetCompletionUsageText());
    // Finish takes the place of Next on this last page; OnWizardBack restores Next.
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

// A name that is not valid keeps the page open, whichever way the user tries to leave. After a
// successful Finish it is not checked again, so the closing sheet is not held up.
BOOL TDQ3WizProjectComponentsPage::OnKillActive()
{
    if (m_bFinished)
        return TRUE;
    if (!ValidateConfigurationName())
    {
        m_sheet.SelectStep(0);
        return FALSE;
    }
    return TRUE;
}

// The name is checked before the buttons change, so after a refusal Finish is still there.
LRESULT TDQ3WizProjectComponentsPage::OnWizardBack()
{
    if (!ValidateConfigurationName())
        return -1;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    if (m_pPrevious)
        m_sheet.SetActivePage(m_pPrevious);
    return -1;
}

BOOL TDQ3WizProjectComponentsPage::OnWizardFinish()
{
    // The flag follows the result of the base class, so after a failed Finish the name is still
    // checked when the page is left.
    m_bFinished = CWizardCompletionPage::OnWizardFinish() ? 1 : 0;
    return m_bFinished ? TRUE : FALSE;
}
