// The find, replace and go-to sheet.
#include <Plindora/find/CFindReplaceGoto.h>

#include <Plindora/find/PdFindData.h>
#include <Plindora/find/PdFindTarget.h>
#include <Plindora/app/PdHelpers.h>

#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace
{

// DoFindNext and OnReplaceAll report this themselves, without calling the target, when there is no
// text to find.
constexpr LONG kEmptyFindText = static_cast<LONG>(0xA0000A31);
// OnReplaceAll takes this status as the normal end of its work and shows only the count.
constexpr LONG kNothingMore = static_cast<LONG>(0xA000026C);

// Takes Enter and the keypad's Enter from the widgets it watches and runs an operation.
class PdEnterKeyFilter final : public QObject
{
public:
    // Owned by its parent, but it watches nothing until the caller installs it on a widget.
    PdEnterKeyFilter(QObject* pParent, std::function<void()> action) : QObject(pParent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress)
            return QObject::eventFilter(pWatched, pEvent);
        const auto* key = static_cast<QKeyEvent*>(pEvent);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return QObject::eventFilter(pWatched, pEvent);
        // The key is swallowed even when the action finds nothing to do, so Enter never falls
        // through to the dialog.
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

// Watches the sheet's activations for the one a mouse click makes: a press on the sheet while
// it is not the active window, or an activation while a mouse button is held (the window
// manager may activate the window before the press arrives).
class PdClickActivationFilter final : public QObject
{
public:
    PdClickActivationFilter(QWidget* pSheet, std::function<void()> onClick)
        : QObject(pSheet), m_pSheet(pSheet), m_onClick(std::move(onClick))
    {
        // Installed on the application, because a press goes to one of the sheet's child widgets
        // and not to the sheet. Every event of the application passes through here, so the filter
        // must stay quick.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::WindowActivate:
            // m_bActive makes one click count once, whichever of the activation and the press
            // arrives first.
            if (pWatched == m_pSheet && !m_bActive)
            {
                m_bActive = true;
                // An activation from the keyboard or from code finds no button held and leaves the
                // running search alone.
                if (QGuiApplication::mouseButtons() != Qt::NoButton)
                    m_onClick();
            }
            break;
        case QEvent::WindowDeactivate:
            if (pWatched == m_pSheet)
                m_bActive = false;
            break;
        case QEvent::MouseButtonPress:
            if (auto* w = qobject_cast<QWidget*>(pWatched);
                w != nullptr && w->window() == m_pSheet && !m_bActive && !m_pSheet->isActiveWindow())
            {
                // Set before activateWindow, because the activation that follows arrives with the
                // button still held and would report the same click again.
                m_bActive = true;
                m_onClick();
                m_pSheet->activateWindow();
            }
            break;
        default:
            break;
        }
        // The click is only observed; the base class lets it go on to the widget under the mouse.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    // The sheet is also this object's parent, so the pointer lives as long as the filter.
    QWidget* m_pSheet;
    std::function<void()> m_onClick;
    bool m_bActive = false;
};

// Null when there is no registry object for the current user. Readers then use their defaults and
// writers do nothing, so the sheet works without stored options.
CRegDeclKey* FindKey()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? &user->m_Product.m_Find : nullptr;
}

int ReadFindInt(const char* name, int nDefault)
{
    CRegDeclKey* key = FindKey();
    return key ? key->ReadIntValue(name, nDefault) : nDefault;
}

// Looks for the space character only. A text with a space cannot be searched as a whole word:
// DoFindNext, the summary and the check box all drop that option for it.
BOOL HasBlank(const CString& text)
{
    return text.Find(' ') >= 0;
}

// The statuses are negative as LONG, so the range is compared unsigned. For these four codes
// DoFindNext asks whether to go on; any other non-zero status ends the search with a warning.
BOOL IsEndReached(LONG status)
{
    const DWORD code = static_cast<DWORD>(status);
    return code >= 0xA0000A2Cu && code <= 0xA0000A2Fu;
}

// Whether the program editor shows a kind of comment (the option is then effective).
int ProgramEditorShows(const char* name)
{
    // Without a stored value the comments count as shown.
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.m_ProgramEditor.ReadIntValue(name, 1) : 1;
}

QCheckBox* MakeCheck(QWidget* parent, int id)
{
    auto* box = new QCheckBox(parent);
    // OnInitDialog finds the widget by this id to give it its caption.
    ZelSetCtrlId(box, id);
    return box;
}

QPushButton* MakeButton(QWidget* parent, int id)
{
    auto* button = new QPushButton(parent);
    ZelSetCtrlId(button, id);
    // Otherwise Qt would make a focused button the default one, and Enter would press it instead
    // of the default that Refresh chooses.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Loads the options before any window exists. The controls are made later by ShowPage, so nothing
// here may touch a widget.
CFindReplaceGoto::CFindReplaceGoto(CWnd* pOwner) : CDialog(321, nullptr)
{
    SetOwner(pOwner);
    // Reset comes before ReadOptions, which leaves a text as it is when none is stored.
    m_options.Reset();
    ReadOptions();
    // The histories start with the stored texts, so the lists offer the last ones used.
    m_findHistory.push_back(m_options.findText);
    m_replaceHistory.push_back(m_options.replaceText);
    m_bChanged = 0;
    // The developers' switch: every click that activates the sheet restarts the search.
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        m_bDebugActivation = machine->m_Product.m_Version.m_Debug.ReadIntValue("FRG_Debug", 0) != 0;
    // The range and spanning all tabs exclude each other.
    if (m_options.range && m_options.spanTabs)
    {
        // Written directly and not through SetSpanTabs, so clearing up stored options does not
        // count as a change by the user.
        m_options.spanTabs = 0;
        WriteInt("FRG_SpanTabs", 0);
    }
}

CFindReplaceGoto::~CFindReplaceGoto()
{
    if (CRegDeclKey* key = FindKey())
        key->WriteCache(1);
}

void CFindReplaceGoto::ReadOptions()
{
    CRegDeclKey* key = FindKey();
    CString text;
    if (key && key->ReadStringValue("FRG_FindString", text, ""))
        m_options.findText = text;
    if (key && key->ReadStringValue("FRG_ReplaceString", text, ""))
        m_options.replaceText = text;
    // The direction is used as an index into the three entries of the list, so a stored 7 becomes
    // 2.
    m_options.direction = std::clamp(ReadFindInt("FRG_Direction", 2), 0, 2);
    m_options.matchCase = ReadFindInt("FRG_MatchCase", 0);
    m_options.wholeWord = ReadFindInt("FRG_WholeWord", 0);
    m_options.spanTabs = ReadFindInt("FRG_SpanTabs", 1);
    m_options.range = ReadFindInt("FRG_Range", 0);
    m_options.findInPouComment = ReadFindInt("FRG_FindInPouComment", 1);
    m_options.findInNetTitle = ReadFindInt("FRG_FindInNetTitle", 1);
    m_options.findInNetComment = ReadFindInt("FRG_FindInNetComment", 1);
    m_options.findInProgramCode = ReadFindInt("FRG_FindInProgramCode", 1);
    // Rows are kept zero-based; the text boxes show one more.
    m_options.rangeBegin = static_cast<WORD>(ReadFindInt("FRG_Begin", 1));
    m_options.rangeEnd = static_cast<WORD>(ReadFindInt("FRG_End", 100));
    m_bShort = ReadFindInt("FRG_Less", 1);
}

// Without a key the value is not stored, but the option still holds for this session.
void CFindReplaceGoto::WriteInt(const char* name, int value)
{
    if (CRegDeclKey* key = FindKey())
        key->WriteIntValue(name, value);
}

// Null when there is no target or when it does not offer the find interface, so each caller checks
// it.
PdFindTarget* CFindReplaceGoto::Target() const
{
    return dynamic_cast<PdFindTarget*>(PdFindData().GetTarget());
}

// Kind 0 means there is nothing to search: UpdateEnabling and RefreshGoTo then disable their
// controls. The other kinds choose captions, limits and which options apply.
int CFindReplaceGoto::Kind() const
{
    return PdFindData().GetKind();
}

// --- options

void CFindReplaceGoto::SetFindText(const CString& text)
{
    // An equal text must not count as a change, or each Refresh and each reopening would start the
    // search again.
    if (text == m_options.findText)
        return;
    m_options.findText = text;
    if (CRegDeclKey* key = FindKey())
        key->WriteStringValue("FRG_FindString", text);
    // The next DoFindNext hands this flag to the target and then clears it. Each setter that
    // affects the search raises it.
    m_bChanged = 1;
}

// Refresh passes FALSE when it empties the text for the Find page, so that switching pages does
// not disturb a running search.
void CFindReplaceGoto::SetReplaceText(const CString& text, BOOL bMarkChanged)
{
    if (text == m_options.replaceText)
        return;
    m_options.replaceText = text;
    if (CRegDeclKey* key = FindKey())
        key->WriteStringValue("FRG_ReplaceString", text);
    if (bMarkChanged)
        m_bChanged = 1;
}

// Takes the index of the chosen entry in the direction list, 0 to 2.
void CFindReplaceGoto::SetDirection(int nDirection)
{
    if (nDirection == m_options.direction)
        return;
    m_options.direction = nDirection;
    WriteInt("FRG_Direction", nDirection);
    m_bChanged = 1;
}

void CFindReplaceGoto::SetMatchCase(int bOn)
{
    // Compares truth values, so any non-zero argument equals a stored 1.
    if ((bOn != 0) == (m_options.matchCase != 0))
        return;
    m_options.matchCase = bOn ? 1 : 0;
    WriteInt("FRG_MatchCase", m_options.matchCase);
    m_bChanged = 1;
}

void CFindReplaceGoto::SetWholeWord(int bOn)
{
    if ((bOn != 0) == (m_options.wholeWord != 0))
        return;
    m_options.wholeWord = bOn ? 1 : 0;
    WriteInt("FRG_WholeWord", m_options.wholeWord);
    m_bChanged = 1;
}

// Turning this on turns the range off, and SetRange does the same the other way round. With the
// range on, SetSpanTabs(1) stores 1 and calls SetRange(0), which stores 0 and stops, since only
// turning on calls the other setter. Turning one off leaves the other alone.
void CFindReplaceGoto::SetSpanTabs(int bOn)
{
    if ((bOn != 0) == (m_options.spanTabs != 0))
        return;
    m_options.spanTabs = bOn ? 1 : 0;
    WriteInt("FRG_SpanTabs", m_options.spanTabs);
    m_bChanged = 1;
    if (bOn)
        SetRange(0);
}

void CFindReplaceGoto::SetRange(int bOn)
{
    if ((bOn != 0) == (m_options.range != 0))
        return;
    // Stored before SetSpanTabs is called, so both options are settled when this returns.
    m_options.range = bOn ? 1 : 0;
    WriteInt("FRG_Range", m_options.range);
    m_bChanged = 1;
    if (bOn)
        SetSpanTabs(0);
}

// Takes a zero-based row. While the range is off its limits do not affect the search, so a new one
// does not count as a change.
void CFindReplaceGoto::SetRangeBegin(int nBegin)
{
    if (nBegin == m_options.rangeBegin)
        return;
    m_options.rangeBegin = static_cast<WORD>(nBegin);
    WriteInt("FRG_Begin", nBegin);
    if (m_options.range)
        m_bChanged = 1;
}

void CFindReplaceGoto::SetRangeEnd(int nEnd)
{
    if (nEnd == m_options.rangeEnd)
        return;
    m_options.rangeEnd = static_cast<WORD>(nEnd);
    WriteInt("FRG_End", nEnd);
    if (m_options.range)
        m_bChanged = 1;
}

// The member is a reference into m_options and the name its registry value; callers must pass the
// two that belong together, or the wrong option is stored.
void CFindReplaceGoto::SetFindIn(const char* name, LONG& member, int bOn)
{
    if ((bOn != 0) == (member != 0))
        return;
    member = bOn ? 1 : 0;
    WriteInt(name, member);
    m_bChanged = 1;
}

// Puts the newest text first without duplicates: adding c to a, b, c gives c, a, b. The text must
// not be a reference into the same vector, because the erase would move or destroy it before the
// insert. The list is kept in memory only.
void CFindReplaceGoto::AddToHistory(std::vector<CString>& history, const CString& text)
{
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
}

// --- window

void CFindReplaceGoto::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowFlag(Qt::Tool);
    // Owned by the dialog through its parent, so the pointer is not kept.
    new PdClickActivationFilter(pDialog, [this] { OnClickActivation(); });
    auto* outer = new QVBoxLayout(pDialog);
    m_pTabs = new QTabBar(pDialog);
    // Empty for now; OnInitDialog sets the texts. Tabs 0 and 1 share stack page 0, and tab 2 uses
    // stack page 1.
    for (int i = 0; i < 3; ++i)
        m_pTabs->addTab(QString());
    outer->addWidget(m_pTabs);
    m_pStack = new QStackedWidget(pDialog);
    outer->addWidget(m_pStack);

    // Find and Replace share one page.
    auto* page = new QWidget(m_pStack);
    auto* grid = new QGridLayout(page);
    auto* findLabel = new QLabel(page);
    ZelSetCtrlId(findLabel, 1222);
    m_pFind = new QComboBox(page);
    m_pFind->setEditable(true);
    // AddToHistory keeps the entries; otherwise Qt would add typed texts to the list by itself.
    m_pFind->setInsertPolicy(QComboBox::NoInsert);
    ZelSetCtrlId(m_pFind, 1246);
    findLabel->setBuddy(m_pFind);
    auto* replaceLabel = new QLabel(page);
    ZelSetCtrlId(replaceLabel, 1223);
    m_pReplace = new QComboBox(page);
    m_pReplace->setEditable(true);
    m_pReplace->setInsertPolicy(QComboBox::NoInsert);
    ZelSetCtrlId(m_pReplace, 1662);
    replaceLabel->setBuddy(m_pReplace);
    auto* optionsLabel = new QLabel(page);
    ZelSetCtrlId(optionsLabel, 1559);
    m_pSummary = new QLabel(page);
    ZelSetCtrlId(m_pSummary, 1556);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_pFind, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_pReplace, 1, 1);
    grid->addWidget(optionsLabel, 2, 0);
    grid->addWidget(m_pSummary, 2, 1);
    auto* buttons = new QVBoxLayout;
    m_pFindNext = MakeButton(page, 1231);
    m_pFindNext->setDefault(true);
    m_pCancel = MakeButton(page, 1232);
    m_pReplaceButton = MakeButton(page, 1233);
    m_pReplaceAll = MakeButton(page, 1234);
    m_pLessMore = MakeButton(page, 1235);
    for (QPushButton* b : {m_pFindNext, m_pCancel, m_pReplaceButton, m_pReplaceAll, m_pLessMore})
        buttons->addWidget(b);
    grid->addLayout(buttons, 0, 2, 4, 1);

    m_pOptionsBox = new QWidget(page);
    auto* options = new QGridLayout(m_pOptionsBox);
    auto* searchLabel = new QLabel(m_pOptionsBox);
    ZelSetCtrlId(searchLabel, 1557);
    m_pDirection = new QComboBox(m_pOptionsBox);
    ZelSetCtrlId(m_pDirection, 1558);
    searchLabel->setBuddy(m_pDirection);
    m_pMatchCase = MakeCheck(m_pOptionsBox, 1224);
    m_pWholeWord = MakeCheck(m_pOptionsBox, 1225);
    m_pSpanTabs = MakeCheck(m_pOptionsBox, 1226);
    m_pRange = MakeCheck(m_pOptionsBox, 1229);
    m_pBegin = new QLineEdit(m_pOptionsBox);
    ZelSetCtrlId(m_pBegin, 1248);
    auto* to = new QLabel(m_pOptionsBox);
    ZelSetCtrlId(to, 1236);
    m_pEnd = new QLineEdit(m_pOptionsBox);
    ZelSetCtrlId(m_pEnd, 1249);
    for (QLineEdit* e : {m_pBegin, m_pEnd})
        e->setValidator(new QIntValidator(0, 65535, e));
    m_pPouComments = MakeCheck(m_pOptionsBox, 1230);
    m_pNetTitle = MakeCheck(m_pOptionsBox, 1227);
    m_pNetComments = MakeCheck(m_pOptionsBox, 1237);
    m_pProgramCode = MakeCheck(m_pOptionsBox, 1228);
    options->addWidget(searchLabel, 0, 0);
    options->addWidget(m_pDirection, 0, 1);
    options->addWidget(m_pMatchCase, 1, 0);
    options->addWidget(m_pWholeWord, 1, 1);
    options->addWidget(m_pSpanTabs, 2, 0, 1, 2);
    options->addWidget(m_pRange, 3, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(m_pBegin);
    range->addWidget(to);
    range->addWidget(m_pEnd);
    options->addLayout(range, 3, 1);
    options->addWidget(m_pPouComments, 4, 0);
    options->addWidget(m_pNetTitle, 4, 1);
    options->addWidget(m_pNetComments, 5, 0);
    options->addWidget(m_pProgramCode, 5, 1);
    grid->addWidget(m_pOptionsBox, 4, 0, 1, 3);
    m_pStack->addWidget(page);

    // Go To.
    auto* gotoPage = new QWidget(m_pStack);
    auto* gotoGrid = new QGridLayout(gotoPage);
    m_pGoToPrompt = new QLabel(gotoPage);
    ZelSetCtrlId(m_pGoToPrompt, 1238);
    m_pGoToEdit = new QLineEdit(gotoPage);
    ZelSetCtrlId(m_pGoToEdit, 1245);
    m_pGoToEdit->setValidator(new QIntValidator(0, 99999, m_pGoToEdit));
    m_pGoToPrompt->setBuddy(m_pGoToEdit);
    m_pGoTo = MakeButton(gotoPage, 1239);
    auto* gotoCancel = MakeButton(gotoPage, 1240);
    gotoGrid->addWidget(m_pGoToPrompt, 0, 0);
    gotoGrid->addWidget(m_pGoToEdit, 0, 1);
    gotoGrid->addWidget(m_pGoTo, 0, 2);
    gotoGrid->addWidget(gotoCancel, 1, 2);
    m_pStack->addWidget(gotoPage);

    // Wiring.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, pDialog,
                     [this](int index)
                     {
                         // ShowPage sets the tab under this flag and does the remaining steps
                         // itself, in its own order.
                         if (m_bRefreshing)
                             return;
                         m_nPage = index;
                         m_pStack->setCurrentIndex(index == 2 ? 1 : 0);
                         Refresh(TRUE);
                         // Posted, so the new size is worked out after this signal handler has
                         // returned.
                         PostMessage(0x801A, 0, 0);
                     });
    QObject::connect(m_pFind, &QComboBox::editTextChanged, pDialog,
                     [this](const QString& text)
                     {
                         // Clearing and refilling the list in Refresh also changes the edit text.
                         // Without this check the cleared text would pass for the user's and wipe
                         // the stored one.
                         if (m_bRefreshing)
                             return;
                         SetFindText(ZelCString(text));
                         // FALSE leaves the lists alone; refilling them at each key would move the
                         // cursor away from where the user types.
                         Refresh(FALSE);
                     });
    QObject::connect(m_pReplace, &QComboBox::editTextChanged, pDialog,
                     [this](const QString& text)
                     {
                         if (m_bRefreshing)
                             return;
                         SetReplaceText(ZelCString(text));
                         UpdateEnabling();
                     });
    // This signal comes only from the user's choice, not from setCurrentIndex in Refresh, so it
    // needs no check of the refresh flag.
    QObject::connect(m_pDirection, &QComboBox::activated, pDialog,
                     [this](int index)
                     {
                         SetDirection(index);
                         Refresh(TRUE);
                     });
    // Links a box to its setter. The clicked signal is not sent by setChecked, so Refresh can set
    // the boxes without calling the setters. The setter is copied into the connection, because it
    // is used long after this function returns.
    auto toggle = [this, pDialog](QCheckBox* box, std::function<void(int)> set)
    {
        QObject::connect(box, &QCheckBox::clicked, pDialog,
                         [this, set](bool on)
                         {
                             if (m_bRefreshing)
                                 return;
                             set(on ? 1 : 0);
                             // One option can switch another, as the range and spanning tabs do,
                             // so all the boxes are set again from the options.
                             Refresh(TRUE);
                         });
    };
    toggle(m_pMatchCase, [this](int on) { SetMatchCase(on); });
    toggle(m_pWholeWord, [this](int on) { SetWholeWord(on); });
    toggle(m_pSpanTabs, [this](int on) { SetSpanTabs(on); });
    toggle(m_pRange, [this](int on) { SetRange(on); });
    toggle(m_pPouComments, [this](int on) { SetFindIn("FRG_FindInPouComment", m_options.findInPouComment, on); });
    toggle(m_pNetTitle, [this](int on) { SetFindIn("FRG_FindInNetTitle", m_options.findInNetTitle, on); });
    toggle(m_pNetComments, [this](int on) { SetFindIn("FRG_FindInNetComment", m_options.findInNetComment, on); });
    toggle(m_pProgramCode, [this](int on) { SetFindIn("FRG_FindInProgramCode", m_options.findInProgramCode, on); });
    // Turns the number shown into a zero-based row: "10" gives 9, and "1", "0" and an empty text
    // all give 0.
    auto rangeNumber = [](const QString& text) { return std::max(1, text.toInt()) - 1; };
    QObject::connect(m_pBegin, &QLineEdit::editingFinished, pDialog,
                     [this, rangeNumber] { SetRangeBegin(rangeNumber(m_pBegin->text())); });
    QObject::connect(m_pEnd, &QLineEdit::editingFinished, pDialog,
                     [this, rangeNumber] { SetRangeEnd(rangeNumber(m_pEnd->text())); });
    QObject::connect(m_pFindNext, &QPushButton::clicked, pDialog, [this] { OnFindNext(); });
    QObject::connect(m_pReplaceButton, &QPushButton::clicked, pDialog, [this] { OnReplace(); });
    QObject::connect(m_pReplaceAll, &QPushButton::clicked, pDialog, [this] { OnReplaceAll(); });
    QObject::connect(m_pLessMore, &QPushButton::clicked, pDialog, [this] { OnLessMore(); });
    QObject::connect(m_pCancel, &QPushButton::clicked, pDialog, [this] { OnCancel(); });
    QObject::connect(gotoCancel, &QPushButton::clicked, pDialog, [this] { OnCancel(); });
    QObject::connect(m_pGoTo, &QPushButton::clicked, pDialog, [this] { OnGoTo(); });
    // Follows each change of the text; RefreshGoTo applies the same rule when the page is shown.
    QObject::connect(m_pGoToEdit, &QLineEdit::textChanged, pDialog,
                     [this](const QString& text) { m_pGoTo->setEnabled(!text.isEmpty() && Kind() != 0); });
    QObject::connect(m_pGoToEdit, &QLineEdit::returnPressed, pDialog,
                     [this]
                     {
                         if (!m_pGoToEdit->text().isEmpty())
                             OnGoTo();
                     });
    // Enter in a text box whose list is closed is the sheet's own: the page's operation runs
    // once, and the dialog's default button does not run it (or Find Next) a second time.
    auto* enter = new PdEnterKeyFilter(pDialog,
                                       [this]
                                       {
                                           if (m_nPage == 0 && m_pFindNext->isEnabled())
                                               OnFindNext();
                                           else if (m_nPage == 1 && m_pReplaceButton->isEnabled())
                                               OnReplace();
                                       });
    m_pFind->lineEdit()->installEventFilter(enter);
    m_pReplace->lineEdit()->installEventFilter(enter);
    // This message is posted after a page change, after Less or More and once at the start.
    // Relayout then runs from the message loop, when the controls have their new state.
    OnMessage(0x801A,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  Relayout();
                  return 1;
              });
}

BOOL CFindReplaceGoto::OnInitDialog()
{
    GetDialog()->setWindowTitle(ZelQString(PdLoadText(10815)));
    const UINT tabs[3] = {10816, 10856, 10896};
    for (int i = 0; i < 3; ++i)
        m_pTabs->setTabText(i, ZelQString(PdLoadText(tabs[i])));
    // Pairs of control id and text id. A control made with a new id shows no caption until it has
    // a pair here.
    const std::pair<int, UINT> captions[] = {{1222, 10857}, {1223, 10858}, {1559, 10887}, {1231, 10867}, {1232, 10868},
                                             {1233, 10869}, {1234, 10870}, {1557, 10875}, {1224, 10860}, {1225, 10861},
                                             {1226, 10863}, {1229, 10866}, {1236, 10859}, {1230, 10888}, {1227, 10864},
                                             {1237, 10889}, {1228, 10865}, {1238, 10899}, {1239, 10901}, {1240, 10902}};
    for (auto [id, text] : captions)
    {
        // A label and a button take their text through different classes; an id without a widget
        // falls through both casts and is skipped.
        QWidget* w = GetDlgItemWidget(id);
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(ZelQString(PdLoadText(text)));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(ZelQString(PdLoadText(text)));
    }
    // The order of the entries defines the direction values 0, 1 and 2 in the options and in the
    // registry.
    for (UINT text : {10836u, 10835u, 10834u})
        m_pDirection->addItem(ZelQString(PdLoadText(text)));
    // A first limit only; Refresh lowers it to the one that fits the target.
    m_pFind->lineEdit()->setMaxLength(255);
    m_pReplace->lineEdit()->setMaxLength(255);
    PostMessage(0x801A, 0, 0);
    return TRUE;
}

void CFindReplaceGoto::OnClickActivation()
{
    // The user clicked the sheet after working elsewhere: the next search starts again where
    // the target now stands, unless the sheet had just asked whether to go on at the other end.
    if (!m_bQuestion || m_bDebugActivation)
        m_bChanged = 1;
    // The exception holds for one click; the next one restarts the search unless a new question
    // was asked.
    m_bQuestion = 0;
}

void CFindReplaceGoto::OnCancel()
{
    // Hiding keeps every option; the next search restarts where the target stands.
    m_bChanged = 1;
    // The window is hidden and not destroyed, so ShowPage finds its controls and the histories
    // again.
    if (QWidget* w = GetWidget())
        w->hide();
}

// Creates the window at the first call and reuses it afterwards.
void CFindReplaceGoto::ShowPage(int nPage)
{
    if (!GetWidget())
        Create(321, nullptr);
    m_nPage = std::clamp(nPage, 0, 2);
    // Keeps the tab's own handler from refreshing the controls before the target's selection has
    // been taken.
    m_bRefreshing = TRUE;
    m_pTabs->setCurrentIndex(m_nPage);
    m_bRefreshing = FALSE;
    m_pStack->setCurrentIndex(m_nPage == 2 ? 1 : 0);
    // Must come before Relayout, which fills the controls from the options changed here.
    PrepareShow();
    Relayout();
    // The sheet takes the keyboard: what is typed next goes to its text, never to the
    // editor behind it.
    QWidget* sheet = GetWidget();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    QLineEdit* edit = m_nPage == 2 ? m_pGoToEdit : m_pFind->lineEdit();
    if (edit != nullptr)
    {
        edit->setFocus(Qt::ShortcutFocusReason);
        // The whole text is selected, so typing replaces it.
        edit->selectAll();
    }
}

void CFindReplaceGoto::PrepareShow()
{
    // The Go To page has no search text or range, so the selection matters to the first two pages
    // only.
    if (m_nPage < 2)
        TakeTargetSelection();
    // Makes Refresh select the whole search text when its box has the focus. Running an operation
    // clears it, and the cursor then goes to the end instead.
    m_bFresh = 1;
}

// Carries the target's selection into the options. Without selected text the former search text
// stays; without a selected range the range option is turned off.
void CFindReplaceGoto::TakeTargetSelection()
{
    PdFindTarget* target = Target();
    if (!target)
        return;
    CString text;
    if (target->GetSelectedText(text))
    {
        // Only the first line of a selection.
        int end = text.GetLength();
        // Finds the earlier of the two line ends: in "abc\r\ndef" the return stands at 3 and the
        // line feed at 4, so the text becomes "abc".
        for (char c : {'\r', '\n'})
            if (const int at = text.Find(c); at >= 0 && at < end)
                end = at;
        SetFindText(text.Left(end));
    }
    int first = 0;
    int last = 0;
    const BOOL range = target->GetSelectedRange(first, last);
    // Switched before the limits are set, since a moved limit counts as a change only while the
    // range is on.
    SetRange(range);
    if (range)
    {
        SetRangeBegin(first);
        SetRangeEnd(last);
    }
}

void CFindReplaceGoto::Relayout()
{
    if (!GetWidget())
        return;
    if (m_nPage < 2)
        Refresh(TRUE);
    else
        RefreshGoTo();
    // The only place that stores the short or long form, so OnLessMore must bring about a
    // Relayout.
    WriteInt("FRG_Less", m_bShort);
    // Called after the refresh, because the size depends on which controls are now visible.
    GetWidget()->adjustSize();
}

// Brings the options in line with the target and then all controls in line with the options. With
// bLists it also refills the two lists and their texts. It does nothing before the window exists
// or on the Go To page.
void CFindReplaceGoto::Refresh(BOOL bLists)
{
    if (!GetWidget() || m_nPage > 1)
        return;
    // Makes the signal handlers ignore changes made here. It is lowered at the end of the
    // function, so a return added in between would leave the sheet deaf to the user.
    m_bRefreshing = TRUE;
    const int kind = Kind();
    // The comment options count only while the program editor shows the comments.
    if (!ProgramEditorShows("POUCommentsVisible"))
        SetFindIn("FRG_FindInPouComment", m_options.findInPouComment, 0);
    if (!ProgramEditorShows("NetCommentsVisible"))
        SetFindIn("FRG_FindInNetComment", m_options.findInNetComment, 0);
    // The range and spanning all tabs never stand together for the kinds that have tabs.
    if ((kind == 1 || kind == 3 || kind == 4) && m_options.range && m_options.spanTabs)
        SetRange(0);
    // A longer text is cut in the option itself and not just on screen: 200 characters become 127
    // for a data block, and the search then counts as changed.
    const int limit = kind == PD_FIND_DATA_BLOCK ? 127 : 254;
    if (m_options.findText.GetLength() > limit)
        SetFindText(m_options.findText.Left(limit));
    if (bLists)
    {
        // Clearing the list also clears its edit text, so the text is put back from the option
        // below.
        m_pFind->clear();
        for (const CString& entry : m_findHistory)
            m_pFind->addItem(ZelQString(entry));
        m_pFind->setEditText(ZelQString(m_options.findText));
        if (m_bFresh && m_pFind->hasFocus())
            m_pFind->lineEdit()->selectAll();
        else
            m_pFind->lineEdit()->end(false);
        if (m_nPage == 0)
        {
            // The Find page empties the stored replacement text as well; FALSE keeps this from
            // restarting the search.
            SetReplaceText(CString(), FALSE);
        }
        else
        {
            m_pReplace->clear();
            for (const CString& entry : m_replaceHistory)
                m_pReplace->addItem(ZelQString(entry));
        }
        m_pReplace->setEditText(ZelQString(m_options.replaceText));
    }
    m_pFind->lineEdit()->setMaxLength(limit);
    m_pReplace->lineEdit()->setMaxLength(limit);
    m_pLessMore->setText(ZelQString(PdLoadText(m_bShort ? 10876 : 10871)));
    m_pOptionsBox->setVisible(!m_bShort);

    // The summary of the options.
    CString summary =
        PdLoadText(10875) + " " + ZelCString(m_pDirection->itemText(static_cast<int>(m_options.direction)));
    if (m_options.matchCase)
        summary += ", " + ZelCString(m_pMatchCase->text());
    // Left out for a text with a space, where the search ignores it. The option itself stays on
    // and applies again to the next single word.
    if (m_options.wholeWord && !HasBlank(m_options.findText))
        summary += ", " + ZelCString(m_pWholeWord->text());
    if (m_options.spanTabs)
    {
        // A kind without such a text gives 0, and nothing is added even though the option is on.
        const UINT span = kind == 1 ? 10863 : kind == 3 ? 10884 : kind == 4 ? 10885 : kind == 5 ? 10886 : 0;
        if (span)
            summary += ", " + PdLoadText(span);
    }
    m_pSummary->setText(ZelQString(summary));

    // The Find page hides the replace controls.
    for (int id : {1223, 1662, 1233, 1234})
        GetDlgItemWidget(id)->setVisible(m_nPage == 1);

    // Check states and captions by the target.
    m_pDirection->setCurrentIndex(static_cast<int>(m_options.direction));
    m_pMatchCase->setChecked(m_options.matchCase != 0);
    m_pWholeWord->setChecked(m_options.wholeWord != 0 && !HasBlank(m_options.findText));
    const BOOL tabs = kind == 1 || kind == 3 || kind == 4 || kind == 5;
    // From here on the boxes show what applies to this kind of target, not always what is stored:
    // an option that does not fit appears unchecked but keeps its value for the next target that
    // uses it.
    m_pSpanTabs->setChecked(tabs && m_options.spanTabs);
    m_pRange->setChecked(m_options.range != 0);
    m_pNetTitle->setChecked(kind == 1 && m_options.findInNetTitle);
    m_pProgramCode->setChecked((kind == 1 || kind == 5) && m_options.findInProgramCode);
    m_pPouComments->setChecked(kind == 1 && m_options.findInPouComment);
    m_pNetComments->setChecked(kind == 1 && m_options.findInNetComment);
    m_pRange->setText(ZelQString(PdLoadText(kind == 1 ? 10866 : kind == 5 ? 10881 : 10882)));
    m_pSpanTabs->setText(ZelQString(PdLoadText(kind == 1 ? 10863 : kind == 3 ? 10884 : kind == 4 ? 10885 : 10886)));
    UpdateEnabling();
    UpdateRangeControls();
    if (kind == 0)
    {
        // Without a target Find Next is disabled, so Enter closes the sheet instead.
        m_pCancel->setDefault(true);
        m_pFindNext->setDefault(false);
    }
    else
    {
        m_pFindNext->setDefault(true);
        m_pCancel->setDefault(false);
    }
    m_bRefreshing = FALSE;
}

// Kinds 1 and 5 need at least one place to look in; other kinds need only a target. The Find and
// both Replace buttons follow this result.
BOOL CFindReplaceGoto::FindEnabled() const
{
    const int kind = Kind();
    if (kind == 0)
        return FALSE;
    if (kind == 1 || kind == 5)
        return m_options.findInProgramCode || m_options.findInNetTitle || m_options.findInNetComment ||
               m_options.findInPouComment;
    return TRUE;
}

// Changes only what can be used, never an option or a text, so the replace box can call it at
// every key without a full Refresh.
void CFindReplaceGoto::UpdateEnabling()
{
    const int kind = Kind();
    const BOOL target = kind != 0;
    m_pFind->setEnabled(target);
    m_pReplace->setEnabled(target);
    m_pSummary->setEnabled(target);
    m_pFindNext->setEnabled(FindEnabled());
    // Replacing needs all that finding needs, and the status check for the target's kind must be
    // off. From kind 7 on it is not offered at all.
    BOOL replace = FindEnabled();
    if (kind == 1 || kind == 5)
        replace = replace && !PdIsProgramStatusOn();
    else if (kind == 3)
        replace = replace && !PdIsAnyStatusOn();
    else if (kind == 4)
        replace = replace && !PdIsChartStatusOn();
    else if (kind >= 7)
        replace = FALSE;
    m_pReplaceButton->setEnabled(replace);
    m_pReplaceAll->setEnabled(replace);
    // In the short form the hidden options are disabled as well.
    const BOOL options = target && !m_bShort;
    m_pDirection->setEnabled(options);
    m_pMatchCase->setEnabled(options);
    m_pWholeWord->setEnabled(options && !HasBlank(m_options.findText));
    m_pSpanTabs->setEnabled(options && (kind == 1 || kind == 3 || kind == 4 || kind == 5) && !m_options.range);
    // Kinds 1 and 5 lock the range while all tabs are spanned. For the others the box stays
    // usable, and checking it turns spanning off through SetRange.
    m_pRange->setEnabled(options && !((kind == 1 || kind == 5) && m_options.spanTabs));
    m_pNetTitle->setEnabled(options && kind == 1);
    m_pProgramCode->setEnabled(options && (kind == 1 || kind == 5));
    m_pPouComments->setEnabled(options && kind == 1 && ProgramEditorShows("POUCommentsVisible"));
    m_pNetComments->setEnabled(options && kind == 1 && ProgramEditorShows("NetCommentsVisible"));
    m_pBegin->setEnabled(m_options.range != 0);
    m_pEnd->setEnabled(m_options.range != 0);
}

// Fits the range to the rows the target has now. With the range off it covers everything from row
// 0 to the last one. With 50 rows and a stored range of 60 to 99, both limits become 49 and the
// boxes show 50.
void CFindReplaceGoto::UpdateRangeControls()
{
    int first = 0;
    int last = 0;
    if (PdFindTarget* target = Target())
        target->GetRowRange(first, last);
    int begin = 0;
    int end = last;
    if (m_options.range)
    {
        begin = std::min<int>(m_options.rangeBegin, last);
        end = std::min<int>(m_options.rangeEnd, last);
        // A beginning behind the end is pulled back to it: 30 to 20 becomes 20 to 20.
        begin = std::min(begin, end);
    }
    // Set directly and not through the setters, so fitting the range does not restart a running
    // search.
    m_options.rangeBegin = static_cast<WORD>(begin);
    m_options.rangeEnd = static_cast<WORD>(end);
    WriteInt("FRG_Begin", begin);
    WriteInt("FRG_End", end);
    m_pBegin->setText(QString::number(begin + 1));
    m_pEnd->setText(QString::number(end + 1));
}

void CFindReplaceGoto::RefreshGoTo()
{
    const int kind = Kind();
    // Without a target the prompt keeps its last text and is only disabled.
    if (kind != 0)
        m_pGoToPrompt->setText(ZelQString(PdLoadText(kind == 1 ? 10898 : kind == 5 ? 10899 : 10900)));
    m_pGoToPrompt->setEnabled(kind != 0);
    m_pGoToEdit->setEnabled(kind != 0);
    if (!m_pGoToEdit->text().isEmpty())
    {
        int first = 0;
        int last = 0;
        if (PdFindTarget* target = Target())
            target->GetRowRange(first, last);
        // Rows are zero-based and the number is one-based: with a last row of 49, "80" becomes 50
        // and "0" becomes 1. Without a target only 1 is left.
        const int number = std::clamp(m_pGoToEdit->text().toInt(), 1, last + 1);
        m_pGoToEdit->setText(QString::number(number));
    }
    if (m_pGoToEdit->hasFocus())
        m_pGoToEdit->selectAll();
    m_pGoTo->setEnabled(kind != 0 && !m_pGoToEdit->text().isEmpty());
}

// --- operations

LONG CFindReplaceGoto::DoFindNext(UINT nCaption, BOOL bReplace)
{
    // A copy, so dropping the whole-word option for a text with a space leaves the stored option
    // alone.
    FIND_REPLACE_OPTIONS copy = m_options;
    if (HasBlank(copy.findText))
        copy.wholeWord = 0;
    if (copy.findText.IsEmpty())
    {
        PdReportError(nCaption, kEmptyFindText);
        return kEmptyFindText;
    }
    PdFindTarget* target = Target();
    LONG status = 0;
    {
        // Ends with this block, so the wait cursor is gone before any question or warning appears.
        CWaitCursor wait;
        // Without a target the status stays 0 and the call ends quietly.
        if (target)
            status = bReplace ? target->Replace(m_bChanged, copy) : target->FindNext(m_bChanged, copy);
        // The target now knows of the change, so the next search goes on from its present place.
        m_bChanged = 0;
    }
    // After each Yes the search goes on with the changed flag off. It can reach an end again and
    // ask again, until something is found, an error comes or the user says No. After a replace,
    // too, only a search follows here, so nothing more is replaced without another press.
    while (IsEndReached(status))
    {
        // Set before the box opens: answering it can activate the sheet by a click, and
        // OnClickActivation must not take that for a return from other work.
        m_bQuestion = 1;
        if (AfxMessageBox(PdStatusText(status), MB_YESNO | MB_ICONQUESTION, PdLoadText(nCaption)) != IDYES)
        {
            // After a No the next search starts afresh and does not ask the same question at once.
            m_bChanged = 1;
            return status;
        }
        CWaitCursor wait;
        status = target ? target->FindNext(0, copy) : 0;
    }
    if (status != 0)
    {
        AfxMessageBox(PdStatusText(status), MB_OK | MB_ICONWARNING, PdLoadText(nCaption));
        // After an error the target's place is not relied on, and the next search starts afresh.
        m_bChanged = 1;
    }
    // A message box or the target may have taken the activation; the sheet takes it back so that
    // Enter can repeat the search.
    if (QWidget* w = GetWidget(); w && !w->isActiveWindow())
        w->activateWindow();
    return status;
}

void CFindReplaceGoto::OnFindNext()
{
    if (!m_pFindNext->isEnabled())
        return;
    // The history comes before Refresh, which fills the lists from it.
    AddToHistory(m_findHistory, ZelCString(m_pFind->currentText()));
    if (m_nPage == 1)
        AddToHistory(m_replaceHistory, ZelCString(m_pReplace->currentText()));
    // Cleared before Refresh, so the cursor goes to the end of the text instead of selecting all
    // of it.
    m_bFresh = 0;
    Refresh(TRUE);
    DoFindNext(10837, FALSE);
}

void CFindReplaceGoto::OnReplace()
{
    if (!m_pReplaceButton->isEnabled())
        return;
    AddToHistory(m_findHistory, ZelCString(m_pFind->currentText()));
    AddToHistory(m_replaceHistory, ZelCString(m_pReplace->currentText()));
    m_bFresh = 0;
    Refresh(TRUE);
    // The same path as Find Next, but the first call goes to the target's Replace.
    DoFindNext(10879, TRUE);
}

void CFindReplaceGoto::OnReplaceAll()
{
    if (!m_pReplaceAll->isEnabled())
        return;
    AddToHistory(m_findHistory, ZelCString(m_pFind->currentText()));
    AddToHistory(m_replaceHistory, ZelCString(m_pReplace->currentText()));
    m_bFresh = 0;
    Refresh(TRUE);
    UpdateRangeControls();
    // The search runs on a copy, so neither the whole-word change nor the direction forced below
    // reaches the sheet or the registry.
    FIND_REPLACE_OPTIONS copy = m_options;
    if (HasBlank(copy.findText))
        copy.wholeWord = 0;
    copy.direction = 2;
    if (copy.findText.IsEmpty())
    {
        PdReportError(10879, kEmptyFindText);
        return;
    }
    // The target counts its replacements here; without a target the message reports 0.
    unsigned short count = 0;
    LONG status = 0;
    {
        CWaitCursor wait;
        if (PdFindTarget* target = Target())
            status = target->ReplaceAll(copy, count);
        // The rows may have changed, so the next single search starts afresh.
        m_bChanged = 1;
    }
    // After a warning the count is still shown, because some places may have been replaced before
    // the error.
    if (status != 0 && status != kNothingMore)
        AfxMessageBox(PdStatusText(status), MB_OK | MB_ICONWARNING, PdLoadText(10880));
    CString text;
    // The loaded text serves as the format string, so both versions must hold one place for an
    // unsigned number. The singular is used for exactly 1.
    text.Format(PdLoadText(count == 1 ? 10878 : 10877).GetString(), static_cast<unsigned>(count));
    AfxMessageBox(text, MB_OK | MB_ICONQUESTION, PdLoadText(10880));
}

void CFindReplaceGoto::OnGoTo()
{
    // Brings the number into the target's rows first: with 50 rows "80" becomes 50, and GoTo gets
    // row 49.
    RefreshGoTo();
    if (m_pGoToEdit->text().isEmpty())
        return;
    if (PdFindTarget* target = Target())
        target->GoTo(m_pGoToEdit->text().toInt() - 1);
    // The number stays selected and focused, so the next one can be typed at once.
    m_pGoToEdit->selectAll();
    m_pGoToEdit->setFocus();
}

void CFindReplaceGoto::OnLessMore()
{
    // Relayout stores the new form and fits the window when the posted message arrives.
    m_bShort = m_bShort ? 0 : 1;
    Refresh(TRUE);
    PostMessage(0x801A, 0, 0);
}
