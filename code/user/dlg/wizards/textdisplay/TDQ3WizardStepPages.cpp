// The pages of the text display wizard's later steps: the operator menu (its introduction and
// its choices with their topic screens), the alarms (introduction and options, then the alarm
// editor) and the language sets (introduction and the choice of the set).
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <Execgate/ExecWiz.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

// The language set list of the menu and alarm introduction pages.
void FillLanguageSets(CWnd& page, int nID, EX_TDQ3WizardConfiguration& config)
{
    // The list is optional: a page that has no such combo box is simply left as it is.
    QComboBox* list = ComboOf(page, nID);
    if (!list)
        return;
    list->clear();
    const EXTDLanguageSetArray& sets = config.GetLanguageSets();
    for (int i = 0; i < sets.GetSize(); ++i)
    {
        CString name = sets.GetAt(i).GetSymbolicName();
        // The suffix for the primary set goes onto the local string only, so the name stored in
        // the set stays unmarked.
        if (sets.IsPrimaryLanguageSet(i))
            name += T(18541);
        // The index is stored as item data, so TDQ3WizStepIntroPage::OnWizardNext can read the
        // chosen set back without parsing the displayed name.
        list->addItem(ZelQString(name), i);
    }
    SelectData(page, nID, sets.GetCurrentLanguageSetIndex());
}

} // namespace

// The display with the menu's choices, the selected one highlighted, drawn over the page's
// button face.
class CPictureStatic : public QWidget
{
public:
    CPictureStatic(EX_TDQ3WizardConfiguration& config, QWidget* parent) : QWidget(parent), m_config(config)
    {
        // The page keeps no pointer to the picture. TDQ3WizDefineMenuPage::Refresh looks it up by
        // this control ID.
        ZelSetCtrlId(this, TDQ3WizDefineMenuPage::IDC_PICTURE);
        setMinimumSize(150, 120);
    }
    void SetIndex(int nIndex)
    {
        // Keeps the highlight on one of eight positions: -1 becomes 0 and 8 becomes 7.
        m_nIndex = std::clamp(nIndex, 0, 7);
        // Repaints even if the index has not changed, because the choice texts or their order may
        // have. The paint code reads them from the configuration.
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        const QRect body = rect().adjusted(4, 4, -4, -4);
        painter.fillRect(body, QColor(96, 96, 104));
        const QRect window = body.adjusted(8, 8, -8, -8);
        painter.fillRect(window, QColor(0x80, 0xE6, 0x80));
        // The menu is fetched anew at each paint instead of being kept, so the picture follows
        // whatever the page has saved into the configuration.
        EXTDOperatorMenu& menu = m_config.GetOperatorMenuRef();
        // At least one row, since the window height is divided by this number.
        const int rows = std::max(1, m_config.GetMaxNumMenuChoices());
        // Whole pixels per row. At the minimum height of 120 the two margins leave 112 and then
        // 96, so eight rows get 12 pixels each, and five rows get 19 with one pixel left over at
        // the bottom.
        const int h = window.height() / rows;
        for (int i = 0; i < rows && i < menu.GetSize(); ++i)
        {
            const QRect line(window.left() + 2, window.top() + i * h, window.width() - 4, h);
            // The selected row swaps the two colours: a dark bar with light text, where the other
            // rows have dark text on the light window.
            if (i == m_nIndex)
                painter.fillRect(line, QColor(0x48, 0x5A, 0x0C));
            painter.setPen(i == m_nIndex ? QColor(0x80, 0xE6, 0x80) : QColor(0x48, 0x5A, 0x0C));
            painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, ZelQString(menu.GetAt(i).GetChoiceString()));
        }
    }

private:
    EX_TDQ3WizardConfiguration& m_config;
    int m_nIndex = 0;
};

// --- the step introduction pages

TDQ3WizStepIntroPage::TDQ3WizStepIntroPage(CTDQ3WizardSheet& sheet, UINT nTemplate, int nStep, int nHeaderCtrl,
                                           int nTextCtrl)
    : TDQ3WizPage(sheet, nTemplate), m_nStep(nStep), m_nHeaderCtrl(nHeaderCtrl), m_nTextCtrl(nTextCtrl)
{
}

// Builds the layout shared by the introduction pages. The header and text controls use the IDs
// given to the constructor, and their texts are filled in by OnInitDialog of the derived pages.
void TDQ3WizStepIntroPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, m_nHeaderCtrl, CString(), true));
    outer->addWidget(Label(pDialog, m_nTextCtrl, CString(), true));
    if (ChoosesLanguageSet())
    {
        auto* row = new QHBoxLayout;
        row->addWidget(Label(pDialog, IDC_LABEL));
        row->addWidget(Combo(pDialog, IDC_LIST), 1);
        outer->addLayout(row);
    }
    outer->addStretch(1);
}

BOOL TDQ3WizStepIntroPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetHeaderText(T(HeaderTitleId()), CString());
    if (ChoosesLanguageSet())
    {
        // Only pages that let the user choose a language set move the sheet's step display here.
        // The others leave it unchanged.
        m_sheet.ShowOnlyStep(m_nStep);
        m_sheet.SelectStep(m_nStep);
        // With a single set there is nothing to choose, so the row is hidden and the list emptied.
        // OnWizardNext relies on the empty list to leave the current set alone.
        const bool several = Config().GetNumberLanguageSets() >= 2;
        SetText(*this, IDC_LABEL, T(18524));
        Show(*this, IDC_LABEL, several);
        Show(*this, IDC_LIST, several);
        if (several)
            FillLanguageSets(*this, IDC_LIST, Config());
        else if (QComboBox* list = ComboOf(*this, IDC_LIST))
            list->clear();
    }
    return ActivateWithTitle();
}

// Switches the page itself and returns -1, which tells the property sheet not to advance on its
// own. The other Next and Back handlers here follow the same pattern.
LRESULT TDQ3WizStepIntroPage::OnWizardNext()
{
    if (ChoosesLanguageSet())
    {
        QComboBox* list = ComboOf(*this, IDC_LIST);
        if (list && list->count() > 0)
        {
            const int set = ItemData(*this, IDC_LIST);
            // Has to happen before the next page is activated, because the pages read the current
            // set from the configuration in their OnSetActive.
            Config().SetCurrentLanguageSet(set);
            // This is information only. Working in a set that is not the primary one is allowed,
            // but the later pages then lock what only the primary set may change.
            if (!Config().IsPrimaryLanguageSet(set))
                InfoBox(18542);
        }
    }
    m_sheet.SetActivePage(NextPage());
    return -1;
}

LRESULT TDQ3WizStepIntroPage::OnWizardBack()
{
    // Without a previous page the wizard stays where it is.
    if (m_pPrevious)
        m_sheet.SetActivePage(m_pPrevious);
    return -1;
}

BOOL TDQ3WizMenuIntroPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    BlueHeader(*this, m_nHeaderCtrl);
    SetText(*this, m_nHeaderCtrl, T(18468));
    CString text;
    const CString model = m_sheet.Model();
    // The two strings are joined before formatting, and the joined text is given the model name
    // twice.
    text.Format((T(18457) + T(18458)).GetString(), model.GetString(), model.GetString());
    SetText(*this, m_nTextCtrl, text);
    return TRUE;
}

CPropertyPage* TDQ3WizMenuIntroPage::NextPage()
{
    return &m_sheet.m_DefineMenu;
}

BOOL TDQ3WizAlarmsIntroPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    BlueHeader(*this, m_nHeaderCtrl);
    SetText(*this, m_nHeaderCtrl, T(18469));
    // Only the first string is used as a format. The second is appended afterwards, so a percent
    // sign in it would be shown as it stands.
    SetText(*this, m_nTextCtrl, Fmt(18459, m_sheet.Model()) + T(18460));
    return TRUE;
}

CPropertyPage* TDQ3WizAlarmsIntroPage::NextPage()
{
    return &m_sheet.m_AlarmOptions;
}

BOOL TDQ3WizLanguageSetsIntroPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    BlueHeader(*this, m_nHeaderCtrl);
    SetText(*this, m_nHeaderCtrl, T(18470));
    SetText(*this, m_nTextCtrl, Fmt(18461, m_sheet.Model()) + T(18462));
    return TRUE;
}

CPropertyPage* TDQ3WizLanguageSetsIntroPage::NextPage()
{
    return &m_sheet.m_AddLanguage;
}

// --- menu definition page

void TDQ3WizDefineMenuPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* grid = new QGridLayout;
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices; ++i)
    {
        // The control IDs of the edits and of the screen buttons run consecutively, so adding the
        // row number to the first ID gives the control. The loops on this page all depend on that.
        QLineEdit* edit = Edit(pDialog, IDC_CHOICE0 + i);
        grid->addWidget(edit, i, 0);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { OnChoiceEdited(); });
        OnFocusIn(edit, [this, i] { OnChoiceFocus(i); });
        // Although it sits beside choice i, this button stands for topic screen i of the selected
        // choice, whichever row that choice is in.
        QPushButton* screen = Button(pDialog, IDC_SCREEN0 + i);
        grid->addWidget(screen, i, 1);
        OnClicked(screen, [this, i] { OnScreen(i); });
    }
    auto* picture = new CPictureStatic(Config(), pDialog);
    grid->addWidget(picture, 0, 2, EXTDOperatorMenu::kNumChoices, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    QPushButton* up = Button(pDialog, IDC_UP);
    QPushButton* down = Button(pDialog, IDC_DOWN);
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addStretch(1);
    OnClicked(up, [this] { OnMove(-1); });
    OnClicked(down, [this] { OnMove(+1); });
    OnClicked(remove, [this] { OnDeleteChoice(); });
}

BOOL TDQ3WizDefineMenuPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_UP, T(18480));
    SetText(*this, IDC_DOWN, T(18481));
    SetText(*this, IDC_DELETE, T(18482));
    const int v = Config().GetHardwareVersion();
    // Hardware versions 4 and 5 use a fixed limit of 24, whatever size the configuration reports.
    const int limit = (v == 4 || v == 5) ? 24 : Config().GetMenuChoiceSizeInBytes();
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices; ++i)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CHOICE0 + i)))
            edit->setMaxLength(limit);
        SetText(*this, IDC_SCREEN0 + i, T(18483));
        // Refresh returns before touching the buttons while no choice is selected, so on a first
        // visit with an empty menu this disabled state is what the user sees.
        Enable(*this, IDC_SCREEN0 + i, false);
    }
    for (int id : {IDC_UP, IDC_DOWN, IDC_DELETE})
        Enable(*this, id, false);
    return TRUE;
}

// Copies the menu into the edits, blanking the rows beyond its size. It is called after each
// operation that may have changed the menu behind the edits.
void TDQ3WizDefineMenuPage::FillChoices()
{
    // While this flag is set OnChoiceEdited returns at once, so half-filled edits cannot be read
    // back over the menu.
    m_bFilling = true;
    EXTDOperatorMenu& menu = Config().GetOperatorMenuRef();
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices; ++i)
        SetText(*this, IDC_CHOICE0 + i, i < menu.GetSize() ? menu.GetAt(i).GetChoiceString() : CString());
    m_bFilling = false;
}

// The counterpart of FillChoices: saves the edits into the menu. The handlers call it before they
// move, delete or open anything, so that they work on the text as typed.
void TDQ3WizDefineMenuPage::ReadChoices()
{
    EXTDOperatorMenu& menu = Config().GetOperatorMenuRef();
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices && i < menu.GetSize(); ++i)
        menu.GetAt(i).ValidateAndSaveChoiceString(GetText(*this, IDC_CHOICE0 + i));
}

BOOL TDQ3WizDefineMenuPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18476, 18477);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.ShowOnlyStep(1);
    m_sheet.SelectStep(1);
    EX_TDQ3WizardConfiguration& config = Config();
    const int maxChoices = config.GetMaxNumMenuChoices();
    CString text;
    text.Format(T(18478).GetString(), m_sheet.Model().GetString(), maxChoices);
    SetText(*this, IDC_TEXT, text + T(18479));
    // Only the edits are limited to the number of choices the model allows. The screen buttons
    // stay visible, as they belong to the selected choice and not to a row.
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices; ++i)
        Show(*this, IDC_CHOICE0 + i, i < maxChoices);
    FillChoices();
    // -1 means that no choice is selected. It lasts until an edit gets the focus or text is typed,
    // and the handlers that need a choice return early while it holds.
    m_nChoice = config.GetOperatorMenuRef().GetNumberUsedMenuChoices() > 0 ? 0 : -1;
    Refresh();
    return ActivatePageTitled(TitleWithLanguageSet());
}

void TDQ3WizDefineMenuPage::Refresh()
{
    // CPictureStatic is declared without Q_OBJECT, so qobject_cast cannot be used for it.
    auto* picture = dynamic_cast<CPictureStatic*>(GetDlgItemWidget(IDC_PICTURE));
    if (m_nChoice < 0)
    {
        if (picture)
            picture->SetIndex(0);
        return;
    }
    if (picture)
        picture->SetIndex(m_nChoice);
    EX_TDQ3WizardConfiguration& config = Config();
    const bool primary = config.GetLanguageSets().IsCurrentLanguageSetPrimary();
    const int used = config.GetOperatorMenuRef().GetNumberUsedMenuChoices();
    // In a language set that is not primary, existing choices can be reworded but none added: with
    // three choices used, edits 0 to 2 are enabled and the rest disabled. The primary set has all
    // edits enabled.
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices; ++i)
        Enable(*this, IDC_CHOICE0 + i, primary || i < used);
    UpdateButtons();
}

void TDQ3WizDefineMenuPage::UpdateButtons()
{
    if (m_nChoice < 0)
        return;
    EX_TDQ3WizardConfiguration& config = Config();
    const bool primary = config.GetLanguageSets().IsCurrentLanguageSetPrimary();
    EXTDMenuChoice& choice = config.GetOperatorMenuRef().GetAt(m_nChoice);
    const int screens = choice.GetNumberTopicScreens();
    const bool hasText = !choice.GetChoiceString().IsEmpty();
    // The buttons below the number of screens open an existing screen, the one right after them
    // adds a screen, and the rest are off. A choice with two screens has 0 and 1 for opening, 2
    // for adding and 3 to 7 disabled. Adding also needs the primary set and a choice text.
    for (int j = 0; j < 8; ++j)
    {
        const int id = IDC_SCREEN0 + j;
        if (j < screens)
        {
            Enable(*this, id, true);
            SetText(*this, id, FmtInt(18484, j));
        }
        else
        {
            Enable(*this, id, j == screens && primary && hasText);
            SetText(*this, id, T(18483));
        }
    }
    // Deleting and moving change the structure of the menu, so they are left to the primary set
    // and to choices with a text. The first choice cannot go up and the last cannot go down.
    Enable(*this, IDC_DELETE, primary && hasText);
    Enable(*this, IDC_UP, primary && hasText && m_nChoice > 0);
    Enable(*this, IDC_DOWN, primary && hasText && m_nChoice < 7);
}

void TDQ3WizDefineMenuPage::OnChoiceFocus(int nChoice)
{
    // Focus returning to the selected edit, for instance after a message box, needs no refresh.
    if (nChoice == m_nChoice)
        return;
    m_nChoice = nChoice;
    Refresh();
}

void TDQ3WizDefineMenuPage::OnChoiceEdited()
{
    if (m_bFilling)
        return;
    const bool wasEmpty = m_nChoice >= 0 && Config().GetOperatorMenuRef().GetAt(m_nChoice).GetChoiceString().IsEmpty();
    // Saves on every keystroke, so the configuration is up to date when UpdateButtons checks
    // whether the choice has a text. The first character typed thus makes the buttons available.
    ReadChoices();
    // The edit being typed in may not be the selected choice yet. If the selection is still -1
    // while edit 0 has the focus, the first keystroke selects choice 0 here.
    for (int i = 0; i < EXTDOperatorMenu::kNumChoices; ++i)
        if (QWidget* w = GetDlgItemWidget(IDC_CHOICE0 + i); w && w->hasFocus() && i != m_nChoice)
        {
            m_nChoice = i;
            Refresh();
            return;
        }
    if (wasEmpty)
        UpdateButtons();
    else if (m_nChoice >= 0)
        UpdateButtons();
}

void TDQ3WizDefineMenuPage::OnScreen(int nScreen)
{
    ReadChoices();
    if (m_nChoice < 0)
        return;
    EX_TDQ3WizardConfiguration& config = Config();
    EXTDMenuChoice& choice = config.GetOperatorMenuRef().GetAt(m_nChoice);
    bool added = false;
    // An index equal to the number of screens means the add button was pressed. The screen is
    // created, after a confirmation, before the editor opens, so that the editor has a screen at
    // nScreen to work on.
    if (nScreen == choice.GetNumberTopicScreens())
    {
        if (QuestionBox(config.GetNumberLanguageSets() >= 2 ? 18593 : 18590) != IDYES)
            return;
        config.GetLanguageSets().AddTopicScreenAt(m_nChoice);
        added = true;
    }
    TDScreenEditorDlg editor(config, config.GetLanguageSets(), m_nChoice, nScreen, this);
    // Propagation is switched on only for a screen that was just added, and only if there are
    // other language sets to receive it.
    if (added)
        editor.SetPropagate(config.GetNumberLanguageSets() >= 2);
    // The editor's language sets are taken over only on OK.
    if (editor.DoModal() == IDOK)
        config.UpdateLanguageSets(editor.GetLanguageSets());
    // The language sets may have been replaced, so the edits, picture and buttons are all loaded
    // again.
    FillChoices();
    Refresh();
}

void TDQ3WizDefineMenuPage::OnMove(int nDelta)
{
    ReadChoices();
    if (m_nChoice < 0)
        return;
    EX_TDQ3WizardConfiguration& config = Config();
    // A move goes through the array of all language sets and not just the menu on display, hence
    // the confirmation when there are several.
    if (config.GetNumberLanguageSets() >= 2 && QuestionBox(18601) != IDYES)
        return;
    const int to = m_nChoice + nDelta;
    // Repeats the limits that UpdateButtons puts on the buttons: choice 0 cannot move to -1, nor
    // choice 7 to 8.
    if (to < 0 || to >= EXTDOperatorMenu::kNumChoices)
        return;
    config.GetLanguageSets().MoveMenuChoice(m_nChoice, to);
    FillChoices();
    Refresh();
}

void TDQ3WizDefineMenuPage::OnDeleteChoice()
{
    ReadChoices();
    if (m_nChoice < 0)
        return;
    EX_TDQ3WizardConfiguration& config = Config();
    // Deletion is confirmed in either case. Only the wording depends on whether there are several
    // language sets.
    if (QuestionBox(config.GetNumberLanguageSets() >= 2 ? 18592 : 18589) != IDYES)
        return;
    config.GetLanguageSets().DeleteMenuChoiceAt(m_nChoice);
    FillChoices();
    Refresh();
}

// Saves and checks the menu before the page is left in either direction. A false result keeps the
// wizard on this page.
bool TDQ3WizDefineMenuPage::Leave()
{
    ReadChoices();
    if (m_nChoice < 0)
        return true;
    EX_TDQ3WizardConfiguration& config = Config();
    EXTDOperatorMenu& menu = config.GetOperatorMenuRef();
    // A choice that has topic screens must have a text. An empty choice without screens is
    // accepted.
    for (int i = 0; i < menu.GetSize(); ++i)
        if (menu.GetAt(i).GetNumberTopicScreens() > 0 && menu.GetAt(i).GetChoiceString().IsEmpty())
        {
            ShowMessage(18588);
            return false;
        }
    menu.Normalize();
    // Runs after Normalize, so the other sets are brought into line with the final menu. With a
    // single set the update is not called at all, and the message appears only if the call returns
    // true.
    if (config.GetNumberLanguageSets() >= 2 && config.GetLanguageSets().UpdateAllLanguageSetsWithNewMenuChoices())
        InfoBox(18600);
    // Normalize may have altered the menu, so the edits are filled again to match it.
    FillChoices();
    return true;
}

LRESULT TDQ3WizDefineMenuPage::OnWizardNext()
{
    if (!Leave())
        return -1;
    // The completion page is shared with the alarm step, so it has to be prepared for this step
    // each time before it is activated.
    m_sheet.m_Complete.Prepare(1, 18403, this);
    m_sheet.SetActivePage(&m_sheet.m_Complete);
    return -1;
}

LRESULT TDQ3WizDefineMenuPage::OnWizardBack()
{
    // Going back passes the same check, so a choice with screens but no text blocks this direction
    // too.
    if (!Leave())
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_MenuIntro);
    return -1;
}

// --- alarm options page

void TDQ3WizAlarmOptionsPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    // Radio buttons with the same parent exclude one another in Qt. Each group therefore gets a
    // container widget of its own; with one common parent, picking a precedence would clear the
    // number of rows.
    auto* size = new QWidget(pDialog);
    auto* sizes = new QVBoxLayout(size);
    sizes->addWidget(Radio(size, IDC_ONE_ROW));
    sizes->addWidget(Radio(size, IDC_TWO_ROWS));
    sizes->addWidget(Radio(size, IDC_FOUR_ROWS));
    outer->addWidget(size);
    outer->addWidget(Label(pDialog, IDC_PREC_TEXT, CString(), true));
    auto* precedence = new QWidget(pDialog);
    auto* prec = new QVBoxLayout(precedence);
    prec->addWidget(Radio(precedence, IDC_SCREENS_FIRST));
    prec->addWidget(Radio(precedence, IDC_ALARMS_FIRST));
    outer->addWidget(precedence);
    outer->addStretch(1);
}

BOOL TDQ3WizAlarmOptionsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_SCREENS_FIRST, T(18526));
    SetText(*this, IDC_ALARMS_FIRST, T(18527));
    SetText(*this, IDC_PREC_TEXT, T(18525));
    return TRUE;
}

BOOL TDQ3WizAlarmOptionsPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EX_TDQ3WizardConfiguration& config = Config();
    // Kept for the end of this method, where it decides whether the options can be changed. Other
    // language sets show them disabled.
    m_bPrimary = config.GetLanguageSets().IsCurrentLanguageSetPrimary() ? 1 : 0;
    m_sheet.SetHeaderTextIds(18507, 18508);
    m_sheet.ShowOnlyStep(2);
    m_sheet.SelectStep(2);
    const int v = config.GetHardwareVersion();
    SetText(*this, IDC_TEXT, (v == 4 || v == 5) ? T(19064) : Fmt(18509, m_sheet.Model()));
    SetText(*this, IDC_ONE_ROW, config.GetSingleLineAlarmDescription());
    SetText(*this, IDC_TWO_ROWS, config.GetTwoLineAlarmDescription());
    SetText(*this, IDC_FOUR_ROWS, config.GetFourLineAlarmDescription());
    // Alarms of four rows are offered for hardware versions 4 and 5 only.
    Show(*this, IDC_FOUR_ROWS, v == 4 || v == 5);
    SetChecked(*this, IDC_SCREENS_FIRST, !config.GetAlarmsDominant());
    SetChecked(*this, IDC_ALARMS_FIRST, config.GetAlarmsDominant());
    const int rows = config.GetNumberRowsPerAlarm();
    SetChecked(*this, IDC_ONE_ROW, rows == 1);
    SetChecked(*this, IDC_TWO_ROWS, rows == 2);
    SetChecked(*this, IDC_FOUR_ROWS, rows == 4);
    for (int id : {IDC_ONE_ROW, IDC_TWO_ROWS, IDC_FOUR_ROWS, IDC_SCREENS_FIRST, IDC_ALARMS_FIRST})
        Enable(*this, id, m_bPrimary != 0);
    return ActivatePageTitled(TitleWithLanguageSet());
}

LRESULT TDQ3WizAlarmOptionsPage::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    // Neither of the first two buttons being checked is taken to mean four rows.
    const int rows = IsChecked(*this, IDC_ONE_ROW) ? 1 : IsChecked(*this, IDC_TWO_ROWS) ? 2 : 4;
    const bool several = config.GetNumberLanguageSets() >= 2;
    // Asks only if existing alarms would lose rows: going from two rows to one does, going from
    // one to two does not. Refusing keeps the page open, and nothing has been stored by then.
    if (rows < config.GetNumberRowsPerAlarm() && config.GetNumberAlarmsPerSet() > 0 &&
        QuestionBox(several ? 18596 : 18595) != IDYES)
        return -1;
    config.SetNumberRowsPerAlarm(rows);
    config.SetAlarmsDominant(IsChecked(*this, IDC_ALARMS_FIRST));
    // Stays true if there are alarms already, or if the set is not the primary one. Only declining
    // the offer of a first alarm skips the editor.
    bool open = true;
    bool added = false;
    if (config.GetNumberAlarmsPerSet() == 0 && config.GetLanguageSets().IsCurrentLanguageSetPrimary())
    {
        if (QuestionBoxText(Fmt(18647, m_sheet.Model())) == IDYES)
        {
            EX_TDQ3Message message;
            // The message is switched to multibyte text before any name is put into it.
            if (config.GetCurrentLanguageSetRef().CodePageIsMBCS())
                message.InitializeMBCS();
            message.GenerateDefaultSymbol(config.GetUniqueIdentifier(), 0);
            CString name = message.GetSymbolicName();
            CString ack = message.GetAckSymbolicName();
            // Both names are made unique in local strings, which are changed in place, and must
            // then be written back into the message.
            WIZ_GenerateUniqueSymbolicName(name);
            WIZ_GenerateUniqueSymbolicName(ack);
            message.ValidateAndSetSymbolicName(name);
            message.ValidateAndSetAckSymbolicName(ack);
            config.GetLanguageSets().AddMessage(message);
            added = true;
        }
        else
        {
            open = false;
        }
    }
    if (open)
    {
        TDQ3AlarmEditorDlg editor(config, config.GetLanguageSets(), this);
        // As with a new topic screen, propagation is meant for an alarm created just now and for
        // more than one language set.
        editor.SetPropagate(added && several);
        if (editor.DoModal() == IDOK)
            config.UpdateLanguageSets(editor.GetLanguageSets());
    }
    // Reached whether the editor was confirmed, cancelled or never opened.
    m_sheet.m_Complete.Prepare(2, 18405, this);
    m_sheet.SetActivePage(&m_sheet.m_Complete);
    return -1;
}

// Nothing is stored on the way back. OnSetActive loads the options from the configuration again at
// the next visit.
LRESULT TDQ3WizAlarmOptionsPage::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_AlarmsIntro);
    return -1;
}

// --- language set choice page

void TDQ3WizAddLanguageSetPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* row = new QHBoxLayout;
    QComboBox* sets = Combo(pDialog, IDC_SETS);
    row->addWidget(sets, 1);
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    row->addWidget(remove);
    outer->addLayout(row);
    auto* copy = new QHBoxLayout;
    copy->addWidget(Label(pDialog, IDC_COPY_LABEL));
    copy->addWidget(Combo(pDialog, IDC_COPY), 1);
    outer->addLayout(copy);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    outer->addWidget(CheckBox(pDialog, IDC_PRIMARY));
    outer->addStretch(1);
    OnSelChange(sets, [this] { OnSelChanged(); });
    OnClicked(remove, [this] { OnDelete(); });
}

BOOL TDQ3WizAddLanguageSetPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, T(18512) + T(18513));
    SetText(*this, IDC_COPY_LABEL, T(18514));
    SetText(*this, IDC_DELETE, T(18515));
    SetText(*this, IDC_NOTE, T(18538));
    SetText(*this, IDC_PRIMARY, T(18539));
    return TRUE;
}

// Lists the sets with their index as item data, followed by the entry for a new set while there is
// room for one.
void TDQ3WizAddLanguageSetPage::FillSets()
{
    QComboBox* list = ComboOf(*this, IDC_SETS);
    if (!list)
        return;
    EX_TDQ3WizardConfiguration& config = Config();
    EXTDLanguageSetArray& sets = config.GetLanguageSets();
    // Clearing and refilling change the current item, which would run OnSelChanged on a
    // half-filled list. The callers run it themselves once the list is complete.
    list->blockSignals(true);
    list->clear();
    for (int i = 0; i < sets.GetSize(); ++i)
    {
        EXTDLanguageSet& set = sets.GetAt(i);
        // A set without a name gets one from the string table, chosen by its language number:
        // number 3 gives string 10432. The name is stored in the set itself, so it remains after
        // this page.
        if (set.GetSymbolicName().IsEmpty())
            set.SetSymbolicName(T(10429 + static_cast<UINT>(set.GetLanguageSet())));
        list->addItem(ZelQString(set.GetSymbolicName()), i);
    }
    if (sets.GetSize() < config.GetMaxNumLanguageSets())
        list->addItem(ZelQString(T(18519)), kNewSet);
    list->blockSignals(false);
    SelectData(*this, IDC_SETS, sets.GetCurrentLanguageSetIndex());
}

void TDQ3WizAddLanguageSetPage::OnSelChanged()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int data = ItemData(*this, IDC_SETS);
    const bool newSet = data == kNewSet;
    // The last remaining set cannot be deleted, and the entry for a new set has nothing to delete
    // yet.
    Enable(*this, IDC_DELETE, !newSet && config.GetNumberLanguageSets() > 1);
    Show(*this, IDC_COPY_LABEL, newSet);
    Show(*this, IDC_COPY, newSet);
    if (newSet)
        if (QComboBox* copy = ComboOf(*this, IDC_COPY))
        {
            // Rebuilt whenever the new entry is selected, so sets deleted in the meantime are gone
            // from it. The first set is the suggested source.
            copy->clear();
            for (int i = 0; i < config.GetNumberLanguageSets(); ++i)
                copy->addItem(ZelQString(config.GetLanguageSetNameAt(i)), i);
            copy->setCurrentIndex(0);
        }
    SetChecked(*this, IDC_PRIMARY, !newSet && data >= 0 && config.IsPrimaryLanguageSet(data));
}

void TDQ3WizAddLanguageSetPage::OnDelete()
{
    const int data = ItemData(*this, IDC_SETS);
    EX_TDQ3WizardConfiguration& config = Config();
    // The same conditions as for enabling the button, checked again before anything is removed.
    if (data < 0 || data == kNewSet || config.GetNumberLanguageSets() <= 1)
        return;
    if (QuestionBoxText(Fmt(18522, config.GetLanguageSetNameAt(data))) != IDYES)
        return;
    config.RemoveLanguageSetAt(data);
    // Removing a set can shift the indices of those after it, so the item data has to be rebuilt.
    // Of three sets, deleting set 1 turns the old set 2 into set 1.
    FillSets();
    OnSelChanged();
}

BOOL TDQ3WizAddLanguageSetPage::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetHeaderTextIds(18517, 18518);
    m_sheet.ShowOnlyStep(3);
    m_sheet.SelectStep(3);
    // Selects the current set and not the new entry, so returning to this page and pressing Next
    // does not add another set by itself.
    FillSets();
    OnSelChanged();
    return ActivateWithTitle();
}

// Carries out the selection: either adds a set as a copy or makes the selected one current. Both
// ways off the page use it.
void TDQ3WizAddLanguageSetPage::Commit()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int data = ItemData(*this, IDC_SETS);
    if (data == kNewSet)
    {
        const int from = ItemData(*this, IDC_COPY);
        // Falls back to the first set if no source is selected.
        config.AddLanguageSetAsCopyOf(from >= 0 ? from : 0);
    }
    else if (data >= 0)
    {
        config.SetCurrentLanguageSet(data);
    }
    // Comes last because it works on the set that is current after the step above. Clearing the
    // check box changes nothing: the primary set changes only when the box is ticked for another
    // set.
    if (IsChecked(*this, IDC_PRIMARY))
        config.SetPrimaryLanguageSet(config.GetCurrentLanguageSetIndex());
}

LRESULT TDQ3WizAddLanguageSetPage::OnWizardNext()
{
    // The set must be current before the next page is activated.
    Commit();
    m_sheet.SetActivePage(&m_sheet.m_Localize);
    return -1;
}

LRESULT TDQ3WizAddLanguageSetPage::OnWizardBack()
{
    Commit();
    m_sheet.SetActivePage(&m_sheet.m_LanguageIntro);
    return -1;
}
