// The Internet module wizard's service steps: the eight user accounts, the e-mail servers and
// the 32 e-mails, the 32 FTP client operations. One entry is shown at a time; the numbered
// buttons switch between them once the shown entry is saved. Passwords are typed into masked
// fields and go only into the configuration object.
#include <Wizards/InternetWizard.h>

#include <Wizards/CInsertData.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTextCursor>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_ITS_CHANGED_QUESTION = 15585;
// Counted in the editor's characters, where a line break is one character. The same limit is given
// to the Insert Data dialog.
constexpr int kItsMaxMailText = 1024;
constexpr int kItsInsertDataHelp = 180111;
constexpr UINT IDS_ITS_LOGIN_TAKEN = 15558;
constexpr UINT IDS_ITS_BAD_LOGIN = 15537;
constexpr UINT IDS_ITS_VERIFY_DIFFERS = 13520;
constexpr UINT IDS_ITS_BAD_PASSWORD = 15538;
constexpr UINT IDS_ITS_PASSWORD_TOO_LONG = 15587;
constexpr UINT IDS_ITS_BAD_SENDER = 15531;
constexpr UINT IDS_ITS_BAD_SERVER = 15529;
constexpr UINT IDS_ITS_BAD_PORT = 15530;
// The recipient and the sender share text 15531, so a change to that string shows up in both
// refusals.
constexpr UINT IDS_ITS_BAD_TO = 15531;
constexpr UINT IDS_ITS_BAD_CC = 15532;
constexpr UINT IDS_ITS_BAD_SUBJECT = 15533;
constexpr UINT IDS_ITS_BAD_TEXT = 15534;
constexpr UINT IDS_ITS_BAD_SYMBOL = 15535;
constexpr UINT IDS_ITS_BAD_LENGTH = 15536;
constexpr UINT IDS_ITS_BAD_PATH = 15539;
constexpr UINT IDS_ITS_BAD_FTP_SERVER = 15540;
constexpr UINT IDS_ITS_END_ADDRESS = 15541;
constexpr UINT IDS_ITS_OVERLAPS_TABLE = 15583;
constexpr UINT IDS_ITS_PAST_V_MEMORY = 15588;
constexpr UINT IDS_ITS_USERS_DONE = 15484;
constexpr UINT IDS_ITS_EMAILS_DONE = 15485;
constexpr UINT IDS_ITS_FTP_DONE = 15486;
constexpr UINT IDS_ITS_SERVICE_OFF = 15579;
// Shown by the FTP page when a stored operation type lies outside 0 to 2. The cast is needed
// because the value is above the largest positive 32-bit LONG.
constexpr LONG SC_ITS_BAD_OPERATION_TYPE = static_cast<LONG>(0xE0000AF2u);
// This limit and the next apply to the result of GetEncryptedLength, not to the typed characters.
// A user password may reach 48 there, an FTP password only 32.
constexpr int kItsUserScrambledLimit = 48;
constexpr int kItsFtpScrambledLimit = 32;
// Upper bound that the length spin and the focus handler of the length field clamp to.
constexpr int kItsMaxFtpLength = 10240;

// Masking changes only what is drawn. The edit still returns the real text, which the comparison
// with the verify field depends on.
QLineEdit* ItsPasswordEdit(QWidget* parent, int nID, int nMaxLength)
{
    QLineEdit* edit = Edit(parent, nID, nMaxLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLineEdit* ItsAddressEdit(QWidget* parent, int nID)
{
    // Fifteen characters are exactly enough for the longest dotted address, such as
    // 255.255.255.255.
    QLineEdit* edit = Edit(parent, nID, 15);
    edit->setFixedWidth(120);
    return edit;
}

// Blank text, text that is not a number and a value too large for int all give nDefault. Callers
// choose a default that suits their purpose: 25 for the port spin, 0 when saving and -1 when
// looking for changes.
int ItsReadInt(const CWnd& wnd, int nID, int nDefault)
{
    bool ok = false;
    const int value = ZelQString(GetText(wnd, nID)).trimmed().toInt(&ok);
    return ok ? value : nDefault;
}

CString ItsNumber(int value)
{
    return CString(std::to_string(value).c_str());
}

// The configuration keeps line breaks as CR LF while the edit works with LF alone. This function
// and ItsGetPlainText convert in opposite directions and must stay a pair, or an unchanged message
// would look edited.
void ItsSetPlainText(CWnd& wnd, int nID, const CString& text)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(wnd.GetDlgItemWidget(nID)))
        edit->setPlainText(ZelQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

CString ItsGetPlainText(const CWnd& wnd, int nID)
{
    // Each line break grows by one character here: "a", break, "b" is 3 characters in the edit and
    // 4 in the returned text.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(wnd.GetDlgItemWidget(nID)))
        return ZelCString(edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    return CString();
}

// A proposed symbolic name for entry i of a module: the pattern with the position and i,
// made unique in the project.
CString ItsProposedName(UINT nPatternId, int nPosition, int nIndex)
{
    CString name;
    // The pattern's string must take two integers, first the position and then the index.
    name.Format(PdSheetText(nPatternId).GetString(), nPosition, nIndex);
    WIZ_GenerateUniqueSymbolicName(name);
    return name;
}

// Ctrl+Tab in the message text types a tab.
class ItsTabTyper final : public QObject
{
public:
    using QObject::QObject;
    // Installed on the message edit, where plain Tab moves the focus. Only a key press of Tab with
    // Ctrl held is taken over; all other events go on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
        {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier))
            {
                if (auto* edit = qobject_cast<QPlainTextEdit*>(watched))
                    edit->insertPlainText(QStringLiteral("\t"));
                // Returning true ends the handling of the key, so the edit does not also act on
                // it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// --- entry buttons

QWidget* CInternetWizEntryPage::CreateEntryButtons(QWidget* parent, int nColumns)
{
    // The buttons are children of the returned box, and the caller only has to put the box into a
    // layout. They are still found by control id through the page.
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int i = 0; i < m_nEntries; ++i)
    {
        // Button i has the id IDC_FIRST_ENTRY + i, and ColourEntries counts on that. The page must
        // keep m_nEntries consecutive ids free from there on.
        QPushButton* button = Button(box, IDC_FIRST_ENTRY + i, ItsNumber(i));
        button->setCheckable(true);
        button->setFixedSize(30, 24);
        button->setFocusPolicy(Qt::TabFocus);
        // Entries fill the grid row by row. With 16 columns entry 17 lands in row 1, column 1,
        // since 17 / 16 is 1 and 17 % 16 is 1.
        grid->addWidget(button, i / nColumns, i % nColumns);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        OnClicked(button, [this, i] { OnEntry(i); });
    }
    return box;
}

// Brings all buttons in line with the configuration: red for a used entry, black for an empty one,
// and pressed only for the entry on show. It has to run after anything that changes an entry or
// m_nShown.
void CInternetWizEntryPage::ColourEntries()
{
    for (int i = 0; i < m_nEntries; ++i)
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_FIRST_ENTRY + i)))
        {
            button->setStyleSheet(IsEntryUsed(i) ? QStringLiteral("color: rgb(255, 0, 0);")
                                                 : QStringLiteral("color: black;"));
            // A click toggles a checkable button by itself, so the pressed state is set anew from
            // m_nShown instead of being left to Qt.
            button->setChecked(i == m_nShown);
        }
}

// Switches to another entry through SaveEntry, so the shown entry must be valid before another one
// can be seen.
void CInternetWizEntryPage::OnEntry(int nIndex)
{
    if (!SaveEntry())
    {
        // The clicked button has already changed its pressed state. Repainting puts the mark back
        // on the entry that stays on show.
        ColourEntries();
        return;
    }
    // The index may change only after the save. SaveEntry writes to entry m_nShown, so an earlier
    // change would put the fields of one entry into another.
    m_nShown = nIndex;
    ShowEntry();
}

// Called by the pages from OnKillActive; TRUE lets the page go and FALSE keeps it. An unchanged
// entry leaves without a question, "yes" tries to save, and any other answer gives up the edits.
BOOL CInternetWizEntryPage::LeaveEntry(int nStep)
{
    if (!EntryChanged())
        return TRUE;
    if (QuestionBox(IDS_ITS_CHANGED_QUESTION) == IDYES)
    {
        if (SaveEntry())
            return TRUE;
        // The save was refused and the page stays, so the step list is set back to the step this
        // page belongs to.
        m_sheet.SelectStep(nStep);
        return FALSE;
    }
    // DropEntry also reloads the fields, so edits that were given up do not reappear when the user
    // comes back to the page.
    DropEntry();
    return TRUE;
}

// --- user accounts

void CInternetWizUserPage1::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_LOGIN_LABEL), 0, 0);
    grid->addWidget(Edit(pDialog, IDC_LOGIN, 32), 0, 1);
    grid->addWidget(Label(pDialog, IDC_PASSWORD_LABEL), 1, 0);
    grid->addWidget(ItsPasswordEdit(pDialog, IDC_PASSWORD, 32), 1, 1);
    grid->addWidget(Label(pDialog, IDC_VERIFY_LABEL), 2, 0);
    grid->addWidget(ItsPasswordEdit(pDialog, IDC_VERIFY, 32), 2, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_PRIVILEGES);
    auto* boxes = new QVBoxLayout(group);
    // Reading the ids from one list keeps the four privilege boxes in a fixed order inside their
    // group.
    for (int id : {IDC_READ, IDC_READ_WRITE, IDC_SYSTEM_STATE, IDC_FTP})
        boxes->addWidget(CheckBox(group, id));
    column->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_ENTRIES_LABEL));
    row->addWidget(CreateEntryButtons(pDialog, 8));
    row->addStretch(1);
    row->addWidget(Button(pDialog, IDC_CLEAR));
    column->addLayout(row);
    column->addStretch(1);
    // Read and read/write exclude each other. Each handler acts only when its own box has just
    // been checked, so unchecking one does not set the other, and both can be off.
    OnClicked(GetDlgItemWidget(IDC_READ),
              [this]
              {
                  if (IsChecked(*this, IDC_READ))
                      SetChecked(*this, IDC_READ_WRITE, false);
              });
    OnClicked(GetDlgItemWidget(IDC_READ_WRITE),
              [this]
              {
                  if (IsChecked(*this, IDC_READ_WRITE))
                      SetChecked(*this, IDC_READ, false);
              });
    OnClicked(GetDlgItemWidget(IDC_CLEAR),
              [this]
              {
                  // The entry is cleared in a local copy, which must be written back with
                  // SetUserAt to count. This takes effect at once and without a question;
                  // ShowEntry then empties the fields and recolours the button.
                  EX_CPQ09_User user = Config().m_UserFile.GetUserAt(m_nShown);
                  user.Clear();
                  Config().m_UserFile.SetUserAt(m_nShown, user);
                  ShowEntry();
              });
}

BOOL CInternetWizUserPage1::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {
        {IDC_LOGIN_LABEL, 15455}, {IDC_PASSWORD_LABEL, 15456}, {IDC_ENTRIES_LABEL, 15457},
        {IDC_READ, 15517},        {IDC_READ_WRITE, 15518},     {IDC_SYSTEM_STATE, 15519},
        {IDC_FTP, 15520},         {IDC_CLEAR, 15584},          {IDC_VERIFY_LABEL, 15586}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_PRIVILEGES)))
        group->setTitle(ZelQString(PdSheetText(15516)));
    // Comes after the texts are set and fills the fields from entry m_nShown.
    ShowEntry();
    return TRUE;
}

bool CInternetWizUserPage1::IsEntryUsed(int nIndex) const
{
    // Config() is called through a const_cast because this method is const. The entry is only read
    // here.
    return !const_cast<CInternetWizUserPage1*>(this)->Config().m_UserFile.GetUserAt(nIndex).IsEmpty();
}

void CInternetWizUserPage1::ShowEntry()
{
    const EX_CPQ09_User user = Config().m_UserFile.GetUserAt(m_nShown);
    SetText(*this, IDC_LOGIN, user.GetUserLogin());
    SetText(*this, IDC_PASSWORD, user.GetUserPassword());
    // The verify field is filled along with the password, so switching away from an untouched
    // entry does not fail on the comparison in SaveEntry.
    SetText(*this, IDC_VERIFY, user.GetUserPassword());
    SetChecked(*this, IDC_READ, user.IsUserReadEnabled() != 0);
    SetChecked(*this, IDC_READ_WRITE, user.IsUserReadWriteEnabled() != 0);
    SetChecked(*this, IDC_SYSTEM_STATE, user.IsUserSystemStateEnabled() != 0);
    SetChecked(*this, IDC_FTP, user.IsUserFtpEnabled() != 0);
    ColourEntries();
    FocusAndSelect(IDC_LOGIN);
}

// Works on a copy of the account and writes it back at the end or on a refusal. The order matters:
// the login is checked first, then the password, and the privileges last, when both are already in
// the copy.
bool CInternetWizUserPage1::SaveEntry()
{
    if (RefuseLettersOutsideCodePage())
        return false;
    EX_CPQ09_UserConfigFile& file = Config().m_UserFile;
    EX_CPQ09_User user = file.GetUserAt(m_nShown);
    const CString login = GetText(*this, IDC_LOGIN);
    const CString password = GetText(*this, IDC_PASSWORD);
    // What validated before a refusal stays stored.
    auto refuse = [&](UINT nTextId, int nID)
    {
        file.SetUserAt(m_nShown, user);
        Refuse(nTextId, nID);
        return false;
    };
    // An unchanged login skips the duplicate test, so an account can be saved again under its own
    // name.
    if (login != user.GetUserLogin())
    {
        if (file.CheckForDuplicateUserName(login))
            return refuse(IDS_ITS_LOGIN_TAKEN, IDC_LOGIN);
        if (!user.ValidateAndSaveUserLogin(login))
            return refuse(IDS_ITS_BAD_LOGIN, IDC_LOGIN);
    }
    // Compared before the password is stored, so a mistyped one does not replace the password in
    // the copy.
    if (GetText(*this, IDC_VERIFY) != password)
        return refuse(IDS_ITS_VERIFY_DIFFERS, IDC_PASSWORD);
    if (!user.ValidateAndSaveUserPassword(password))
        return refuse(IDS_ITS_BAD_PASSWORD, IDC_PASSWORD);
    // The measurement uses the password as the account stored it, which is why it follows the
    // save. A result of exactly 48 is accepted.
    if (EX_InternetWizardConfiguration::GetEncryptedLength(user.GetUserPassword().GetString()) > kItsUserScrambledLimit)
        return refuse(IDS_ITS_PASSWORD_TOO_LONG, IDC_PASSWORD);
    // For an unchanged login this is the only validation, because the block above was skipped. A
    // changed login is checked a second time, now with the new password in place.
    if (!user.ValidateAndSaveUserLogin(login))
        return refuse(IDS_ITS_BAD_LOGIN, IDC_LOGIN);
    if (!user.ValidateAndSaveUserPrivileges(IsChecked(*this, IDC_READ), IsChecked(*this, IDC_READ_WRITE),
                                            IsChecked(*this, IDC_SYSTEM_STATE), IsChecked(*this, IDC_FTP)))
        return refuse(IDS_ITS_BAD_LOGIN, IDC_LOGIN);
    file.SetUserAt(m_nShown, user);
    return true;
}

// Compares the fields with the stored account. An incomplete account counts as changed even if all
// fields agree, so LeaveEntry does not let it pass without a question.
bool CInternetWizUserPage1::EntryChanged() const
{
    auto* self = const_cast<CInternetWizUserPage1*>(this);
    const EX_CPQ09_User user = self->Config().m_UserFile.GetUserAt(m_nShown);
    return user.GetUserLogin() != GetText(*this, IDC_LOGIN) || user.GetUserPassword() != GetText(*this, IDC_PASSWORD) ||
           (user.IsUserReadEnabled() != 0) != IsChecked(*this, IDC_READ) ||
           (user.IsUserReadWriteEnabled() != 0) != IsChecked(*this, IDC_READ_WRITE) ||
           (user.IsUserSystemStateEnabled() != 0) != IsChecked(*this, IDC_SYSTEM_STATE) ||
           (user.IsUserFtpEnabled() != 0) != IsChecked(*this, IDC_FTP) || user.IsIncomplete() != 0;
}

// A refused save may have left a half-filled account in the configuration. Such an account is
// cleared entirely, while a complete one is kept, and the fields are then reloaded.
void CInternetWizUserPage1::DropEntry()
{
    EX_CPQ09_User user = Config().m_UserFile.GetUserAt(m_nShown);
    if (user.IsIncomplete())
    {
        user.Clear();
        Config().m_UserFile.SetUserAt(m_nShown, user);
    }
    ShowEntry();
}

BOOL CInternetWizUserPage1::OnSetActive()
{
    // This is the only page of its step and offers no way back, only Next.
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.ShowAllSteps();
    m_sheet.SelectStep(CInternetWizardSheet::STEP_USERS);
    // Colours are refreshed on each activation, since the configuration may have changed while
    // another page was on show.
    ColourEntries();
    return ActivateWithTitle();
}

BOOL CInternetWizUserPage1::OnKillActive()
{
    // LeaveEntry decides whether the page may go; the step id is what it selects again after a
    // refused save.
    return LeaveEntry(CInternetWizardSheet::STEP_USERS);
}

LRESULT CInternetWizUserPage1::OnWizardNext()
{
    // Next saves the shown account even if nothing was edited, so an entry that does not validate
    // holds the user on this page.
    if (!SaveEntry())
        return -1;
    m_sheet.ShowFinished(this, IDS_ITS_USERS_DONE);
    return -1;
}

// --- e-mail servers

void CInternetWizEmailPage1::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_FROM_LABEL), 0, 0);
    grid->addWidget(Edit(pDialog, IDC_FROM, 64), 0, 1, 1, 4);
    grid->addWidget(Label(pDialog, IDC_SERVER1_LABEL), 1, 0);
    grid->addWidget(ItsAddressEdit(pDialog, IDC_SERVER1), 1, 1);
    grid->addWidget(Label(pDialog, IDC_PORT1_LABEL), 1, 2);
    grid->addWidget(Label(pDialog, IDC_SERVER2_LABEL), 2, 0);
    grid->addWidget(ItsAddressEdit(pDialog, IDC_SERVER2), 2, 1);
    grid->addWidget(Label(pDialog, IDC_PORT2_LABEL), 2, 2);
    // Each row pairs a port edit with its spin. Row i of the table goes to grid row i + 1, next to
    // the matching server address.
    const int ports[2][2] = {{IDC_PORT1, IDC_PORT1_SPIN}, {IDC_PORT2, IDC_PORT2_SPIN}};
    for (int i = 0; i < 2; ++i)
    {
        QLineEdit* port = Edit(pDialog, ports[i][0], 5);
        port->setFixedWidth(60);
        DigitsOnly(port);
        grid->addWidget(port, i + 1, 3);
        // The spin handler runs long after this local table is gone, so the id is copied and
        // captured by value.
        const int id = ports[i][0];
        grid->addWidget(Spin(pDialog, ports[i][1],
                             [this, id](int delta) {
                                 // The delta is subtracted, so a step of -1 turns 25 into 26. An
                                 // unreadable port counts as 25 before the step, and the result
                                 // stays within 1 to 65535: 65535 with -1 remains 65535.
                                 SetText(*this, id, ItsNumber(std::clamp(ItsReadInt(*this, id, 25) - delta, 1, 65535)));
                             }),
                        i + 1, 4);
        OnFocusLost(port,
                    [port]
                    {
                        // Only a blank field is filled in with 25 when the focus leaves. Any other
                        // number stays as typed and is judged in Save.
                        if (port->text().trimmed().isEmpty())
                            port->setText(QStringLiteral("25"));
                    });
    }
    grid->setColumnStretch(5, 1);
    column->addLayout(grid);
    column->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    column->addStretch(1);
}

BOOL CInternetWizEmailPage1::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {
        {IDC_TEXT, 15462},          {IDC_FROM_LABEL, 15463},  {IDC_SERVER1_LABEL, 15465}, {IDC_PORT1_LABEL, 15466},
        {IDC_SERVER2_LABEL, 15467}, {IDC_PORT2_LABEL, 15468}, {IDC_NOTE, 15502}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    ShowValues();
    return TRUE;
}

// For a new module the two address fields start blank instead of showing the file's addresses.
// Sender and ports come from the file in both cases.
void CInternetWizEmailPage1::ShowValues()
{
    const EX_InternetWizardConfiguration& c = Config();
    const EX_CPQ09_EMailConfigFile& file = c.m_EmailFile;
    const bool existing = c.IsExistingConfig() != 0;
    SetText(*this, IDC_SERVER1, existing ? EthShowIP(file.GetServer1Address()) : CString());
    SetText(*this, IDC_SERVER2, existing ? EthShowIP(file.GetServer2Address()) : CString());
    SetText(*this, IDC_FROM, file.GetEmailFromName());
    SetText(*this, IDC_PORT1, ItsNumber(file.GetServer1Port()));
    SetText(*this, IDC_PORT2, ItsNumber(file.GetServer2Port()));
}

// Each value is stored as soon as it passes, directly in the configuration. A refusal stops at the
// first bad field and leaves the earlier ones saved; OnKillActive deals with data left incomplete
// in this way.
bool CInternetWizEmailPage1::Save()
{
    if (RefuseLettersOutsideCodePage())
        return false;
    EX_InternetWizardConfiguration& c = Config();
    EX_CPQ09_EMailConfigFile& file = c.m_EmailFile;
    if (!file.ValidateAndSaveFromName(GetText(*this, IDC_FROM)))
    {
        Refuse(IDS_ITS_BAD_SENDER, IDC_FROM);
        return false;
    }
    IPAddress server;
    // The text has to read as an address before the configuration is asked to accept it. Both
    // failures give the same message, and the short-circuit keeps an unread address out of the
    // configuration.
    if (!EthReadIP(GetText(*this, IDC_SERVER1), server) || !c.ValidateAndSaveEmailServer1(server))
    {
        Refuse(IDS_ITS_BAD_SERVER, IDC_SERVER1);
        return false;
    }
    if (!EthReadIP(GetText(*this, IDC_SERVER2), server) || !c.ValidateAndSaveEmailServer2(server))
    {
        Refuse(IDS_ITS_BAD_SERVER, IDC_SERVER2);
        return false;
    }
    // A blank or unreadable port is passed on as 0, which is below the spin's minimum of 1, and
    // the validator decides on it.
    if (!file.ValidateAndSavePort1(ItsReadInt(*this, IDC_PORT1, 0)))
    {
        Refuse(IDS_ITS_BAD_PORT, IDC_PORT1);
        return false;
    }
    if (!file.ValidateAndSavePort2(ItsReadInt(*this, IDC_PORT2, 0)))
    {
        Refuse(IDS_ITS_BAD_PORT, IDC_PORT2);
        return false;
    }
    return true;
}

// An address that cannot be read counts as a change, and the flag is tested before the value, so
// the comparison uses only addresses that were really read.
bool CInternetWizEmailPage1::Changed() const
{
    auto* self = const_cast<CInternetWizEmailPage1*>(this);
    const EX_CPQ09_EMailConfigFile& file = self->Config().m_EmailFile;
    IPAddress server1;
    IPAddress server2;
    const bool read1 = EthReadIP(GetText(*this, IDC_SERVER1), server1);
    const bool read2 = EthReadIP(GetText(*this, IDC_SERVER2), server2);
    return file.GetEmailFromName() != GetText(*this, IDC_FROM) || !read1 ||
           static_cast<unsigned long>(server1) != file.GetServer1Address() || !read2 ||
           static_cast<unsigned long>(server2) != file.GetServer2Address() ||
           ItsReadInt(*this, IDC_PORT1, -1) != file.GetServer1Port() ||
           ItsReadInt(*this, IDC_PORT2, -1) != file.GetServer2Port() || file.IsIncomplete() != 0;
}

BOOL CInternetWizEmailPage1::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.ShowAllSteps();
    m_sheet.SelectStep(CInternetWizardSheet::STEP_EMAIL);
    // The description is rebuilt from its base text on each activation. The note about a
    // switched-off service therefore follows the current flag and is not appended twice.
    CString description = PdSheetText(15495);
    if (!Config().IsEmailEnabled())
        description += PdSheetText(IDS_ITS_SERVICE_OFF);
    m_sheet.SetStepDescription(CInternetWizardSheet::STEP_EMAIL, description);
    return ActivateWithTitle();
}

// Follows the same course as LeaveEntry, but for the single set of server data instead of a
// numbered entry.
BOOL CInternetWizEmailPage1::OnKillActive()
{
    if (!Changed())
        return TRUE;
    if (QuestionBox(IDS_ITS_CHANGED_QUESTION) == IDYES)
    {
        if (Save())
            return TRUE;
        m_sheet.SelectStep(CInternetWizardSheet::STEP_EMAIL);
        return FALSE;
    }
    // Incomplete data, for example from a save refused halfway, is cleared before the fields are
    // refilled, so the fields show what is left in the configuration.
    if (Config().m_EmailFile.IsIncomplete())
        Config().m_EmailFile.ClearEmailServerData();
    // The stored values, also the addresses of a new module's file.
    const EX_CPQ09_EMailConfigFile& file = Config().m_EmailFile;
    // ShowValues is not used here because it would leave the addresses of a new module blank. With
    // the stored ones shown, the fields agree with the configuration the next time Changed
    // compares them.
    SetText(*this, IDC_SERVER1, EthShowIP(file.GetServer1Address()));
    SetText(*this, IDC_SERVER2, EthShowIP(file.GetServer2Address()));
    SetText(*this, IDC_FROM, file.GetEmailFromName());
    SetText(*this, IDC_PORT1, ItsNumber(file.GetServer1Port()));
    SetText(*this, IDC_PORT2, ItsNumber(file.GetServer2Port()));
    return TRUE;
}

LRESULT CInternetWizEmailPage1::OnWizardNext()
{
    if (!Save())
        return -1;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // The individual e-mails are the second page of the same step, reached only after the server
    // data has been saved.
    m_sheet.SetActivePage(&m_sheet.m_Emails);
    return -1;
}

// --- e-mails

void CInternetWizEmailPage2::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_TO_LABEL), 0, 0);
    grid->addWidget(Edit(pDialog, IDC_TO, 64), 0, 1);
    grid->addWidget(Label(pDialog, IDC_CC_LABEL), 1, 0);
    grid->addWidget(Edit(pDialog, IDC_CC, 64), 1, 1);
    grid->addWidget(Label(pDialog, IDC_SUBJECT_LABEL), 2, 0);
    grid->addWidget(Edit(pDialog, IDC_SUBJECT, 128), 2, 1);
    grid->addWidget(Label(pDialog, IDC_TEXT_LABEL), 3, 0, Qt::AlignTop);
    auto* text = new QPlainTextEdit(pDialog);
    ZelSetCtrlId(text, IDC_TEXT);
    // Tab moves to the next control as in the line edits. Tab characters are typed with Ctrl+Tab
    // through the filter below.
    text->setTabChangesFocus(true);
    text->setFixedHeight(72);
    // The filter is a child of the edit and is destroyed with it, so nothing else has to keep or
    // delete it.
    text->installEventFilter(new ItsTabTyper(text));
    // Keeps typed, pasted and inserted text within the limit by cutting from the end. With 1020
    // characters in the edit, pasting 10 gives 1030, and the last 6 are dropped.
    QObject::connect(text, &QPlainTextEdit::textChanged, text,
                     [text]
                     {
                         if (text->toPlainText().size() > kItsMaxMailText)
                         {
                             QString cut = text->toPlainText().left(kItsMaxMailText);
                             // Setting the text raises textChanged again. The nested call finds
                             // exactly 1024 characters and does nothing, so the recursion ends
                             // there.
                             text->setPlainText(cut);
                             // setPlainText puts the cursor at the start, so it is moved to the
                             // end to let typing continue there.
                             text->moveCursor(QTextCursor::End);
                         }
                     });
    grid->addWidget(text, 3, 1);
    grid->addWidget(Button(pDialog, IDC_INSERT), 4, 1, Qt::AlignLeft);
    grid->addWidget(Label(pDialog, IDC_NAME_LABEL), 5, 0);
    grid->addWidget(Edit(pDialog, IDC_NAME, 23), 5, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(CreateEntryButtons(pDialog, 16));
    row->addStretch(1);
    row->addWidget(Button(pDialog, IDC_CLEAR));
    column->addLayout(row);
    column->addStretch(1);
    Enable(*this, IDC_INSERT, false);
    // Insert Data serves the message text only: the text's focus enables it, the other edits' disables it.
    OnFocusGained(text, [this] { Enable(*this, IDC_INSERT, true); });
    for (int id : {IDC_TO, IDC_CC, IDC_SUBJECT, IDC_NAME})
        OnFocusGained(GetDlgItemWidget(id), [this] { Enable(*this, IDC_INSERT, false); });
    // Clicking this button takes the focus from the text, but none of the focus handlers above
    // watches the button, so it stays enabled for the click.
    OnClicked(GetDlgItemWidget(IDC_INSERT), [this] { OnInsertData(); });
    OnClicked(GetDlgItemWidget(IDC_CLEAR),
              [this]
              {
                  EX_CPQ09_EMail email = Config().m_EmailFile.GetEmailAt(m_nShown);
                  email.Clear();
                  // The symbol is emptied as well, so ShowEntry finds none and proposes a new name
                  // for this entry.
                  email.ValidateAndSaveSymbol(CString());
                  Config().m_EmailFile.SetEmailAt(m_nShown, email);
                  ShowEntry();
              });
}

BOOL CInternetWizEmailPage2::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{IDC_TO_LABEL, 15469},   {IDC_CC_LABEL, 15470},   {IDC_SUBJECT_LABEL, 15471},
                                          {IDC_TEXT_LABEL, 15472}, {IDC_NAME_LABEL, 15507}, {IDC_INSERT, 14479},
                                          {IDC_CLEAR, 15584}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    ShowEntry();
    OnEntry(0);
    return TRUE;
}

bool CInternetWizEmailPage2::IsEntryUsed(int nIndex) const
{
    return !const_cast<CInternetWizEmailPage2*>(this)->Config().m_EmailFile.GetEmailAt(nIndex).IsEmpty();
}

// Fills the fields from the stored e-mail. Without a stored symbol a proposed name is shown, which
// reaches the configuration only when SaveEntry runs.
void CInternetWizEmailPage2::ShowEntry()
{
    const EX_CPQ09_EMail email = Config().m_EmailFile.GetEmailAt(m_nShown);
    SetText(*this, IDC_TO, email.GetMailTo());
    SetText(*this, IDC_CC, email.GetMailCC());
    SetText(*this, IDC_SUBJECT, email.GetMailSubject());
    ItsSetPlainText(*this, IDC_TEXT, email.GetMailText());
    SetText(*this, IDC_NAME,
            email.GetMailSymbol().IsEmpty() ? ItsProposedName(15547, Config().GetUniqueIdentifier(), m_nShown)
                                            : email.GetMailSymbol());
    ColourEntries();
    FocusAndSelect(IDC_TO);
}

// Like the user accounts, this edits a copy and writes it back on success and on refusal, so
// accepted fields are not lost when a later one is turned down.
bool CInternetWizEmailPage2::SaveEntry()
{
    if (RefuseLettersOutsideCodePage())
        return false;
    EX_CPQ09_EMailConfigFile& file = Config().m_EmailFile;
    EX_CPQ09_EMail email = file.GetEmailAt(m_nShown);
    auto refuse = [&](UINT nTextId, int nID)
    {
        file.SetEmailAt(m_nShown, email);
        Refuse(nTextId, nID);
        return false;
    };
    if (!email.ValidateAndSaveMailTo(GetText(*this, IDC_TO)))
        return refuse(IDS_ITS_BAD_TO, IDC_TO);
    if (!email.ValidateAndSaveMailCC(GetText(*this, IDC_CC)))
        return refuse(IDS_ITS_BAD_CC, IDC_CC);
    if (!email.ValidateAndSaveMailSubject(GetText(*this, IDC_SUBJECT)))
        return refuse(IDS_ITS_BAD_SUBJECT, IDC_SUBJECT);
    // The message is not a line edit, so this branch writes the copy back, shows the text and sets
    // the focus itself instead of going through refuse.
    if (!email.ValidateAndSaveMailText(ItsGetPlainText(*this, IDC_TEXT)))
    {
        file.SetEmailAt(m_nShown, email);
        ShowMessage(IDS_ITS_BAD_TEXT);
        if (QWidget* w = GetDlgItemWidget(IDC_TEXT))
            w->setFocus();
        return false;
    }
    CString name = GetText(*this, IDC_NAME);
    if (name != email.GetMailSymbol())
    {
        // The copy is written back before the name check, because a failure there returns directly
        // and does not pass through refuse.
        file.SetEmailAt(m_nShown, email);
        if (!ValidateSymbolName(name, IDC_NAME))
            return false;
    }
    if (!email.ValidateAndSaveSymbol(name))
        return refuse(IDS_ITS_BAD_SYMBOL, IDC_NAME);
    // The recipient is validated a second time, now that the copy also holds the other fields and
    // the symbol.
    if (!email.ValidateAndSaveMailTo(GetText(*this, IDC_TO)))
        return refuse(IDS_ITS_BAD_TO, IDC_TO);
    file.SetEmailAt(m_nShown, email);
    return true;
}

bool CInternetWizEmailPage2::EntryChanged() const
{
    auto* self = const_cast<CInternetWizEmailPage2*>(this);
    const EX_CPQ09_EMail email = self->Config().m_EmailFile.GetEmailAt(m_nShown);
    // The e-mail keeps its texts trimmed: blanks at either end change nothing (the inserted
    // data field ends in one).
    auto trimmed = [this](int nID)
    {
        CString text = nID == IDC_TEXT ? ItsGetPlainText(*this, nID) : GetText(*this, nID);
        text.Trim();
        return text;
    };
    return email.GetMailTo() != trimmed(IDC_TO) || email.GetMailCC() != trimmed(IDC_CC) ||
           email.GetMailSubject() != trimmed(IDC_SUBJECT) || email.GetMailText() != trimmed(IDC_TEXT) ||
           (!email.GetMailSymbol().IsEmpty() && email.GetMailSymbol() != GetText(*this, IDC_NAME)) ||
           email.IsIncomplete() != 0;
}

void CInternetWizEmailPage2::DropEntry()
{
    EX_CPQ09_EMail email = Config().m_EmailFile.GetEmailAt(m_nShown);
    // Only an incomplete e-mail is cleared; a complete one keeps its stored values. In both cases
    // the fields are reloaded and the edits disappear.
    if (email.IsIncomplete())
    {
        email.Clear();
        Config().m_EmailFile.SetEmailAt(m_nShown, email);
    }
    ShowEntry();
}

// Lets the dialog build a new message from the present text and selection, and replaces the whole
// text on OK. Any other result leaves the text alone.
void CInternetWizEmailPage2::OnInsertData()
{
    auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_TEXT));
    if (!edit)
        return;
    // The edit's own text and positions (one character per line break), as the 1024 limit counts.
    const QTextCursor cursor = edit->textCursor();
    const CString text = ZelCString(edit->toPlainText());
    CInsertData dialog(kItsMaxMailText);
    dialog.m_nHelpContext = kItsInsertDataHelp;
    // Without a selection both positions are the same and mark the cursor. The new text passes
    // through the textChanged handler, so the length limit applies to it too.
    if (dialog.DoModal(text, cursor.selectionStart(), cursor.selectionEnd()) == IDOK)
        ItsSetPlainText(*this, IDC_TEXT, dialog.GetMessageText());
    // Returning the focus to the text also keeps Insert Data enabled, as the button follows the
    // focus.
    edit->setFocus();
}

BOOL CInternetWizEmailPage2::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.ShowAllSteps();
    ColourEntries();
    return ActivateWithTitle();
}

BOOL CInternetWizEmailPage2::OnKillActive()
{
    // Both e-mail pages belong to one step, so a refused save selects the same step id that the
    // server page uses.
    return LeaveEntry(CInternetWizardSheet::STEP_EMAIL);
}

LRESULT CInternetWizEmailPage2::OnWizardNext()
{
    if (!SaveEntry())
        return -1;
    m_sheet.ShowFinished(this, IDS_ITS_EMAILS_DONE);
    return -1;
}

LRESULT CInternetWizEmailPage2::OnWizardBack()
{
    // Changing the page leads through OnKillActive, where unsaved edits are still asked about;
    // Back itself saves nothing.
    m_sheet.SetActivePage(&m_sheet.m_EmailServers);
    return -1;
}

// --- FTP client operations

void CInternetWizFTPPage1::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_TYPE_LABEL), 0, 0);
    QComboBox* type = Combo(pDialog, IDC_TYPE);
    grid->addWidget(type, 0, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_START_LABEL), 1, 0);
    QLineEdit* start = Edit(pDialog, IDC_START, 12);
    start->setFixedWidth(90);
    grid->addWidget(start, 1, 1);
    grid->addWidget(Label(pDialog, IDC_END_LABEL), 1, 2);
    grid->addWidget(Label(pDialog, IDC_END), 1, 3);
    grid->addWidget(Label(pDialog, IDC_LENGTH_LABEL), 2, 0);
    auto* lengthRow = new QHBoxLayout;
    QLineEdit* length = Edit(pDialog, IDC_LENGTH, 5);
    length->setFixedWidth(60);
    DigitsOnly(length);
    lengthRow->addWidget(length);
    lengthRow->addWidget(Spin(pDialog, IDC_LENGTH_SPIN,
                              [this](int delta)
                              {
                                  // As with the ports, the delta is subtracted: 100 with a step of
                                  // -1 becomes 101. The result stays within 0 to 10240.
                                  SetText(*this, IDC_LENGTH,
                                          ItsNumber(std::clamp(ReadLength() - delta, 0, kItsMaxFtpLength)));
                                  // The spin changes the length without a focus change, so the end
                                  // address has to be updated here explicitly.
                                  UpdateEndAddress();
                              }));
    lengthRow->addStretch(1);
    grid->addLayout(lengthRow, 2, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_PATH_LABEL), 3, 0);
    grid->addWidget(Edit(pDialog, IDC_PATH, 1024), 3, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_USER_LABEL), 4, 0);
    grid->addWidget(Edit(pDialog, IDC_USER, 32), 4, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_SERVER_LABEL), 5, 0);
    grid->addWidget(ItsAddressEdit(pDialog, IDC_SERVER), 5, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(Label(pDialog, IDC_PASSWORD_LABEL), 6, 0);
    grid->addWidget(ItsPasswordEdit(pDialog, IDC_PASSWORD, 32), 6, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_VERIFY_LABEL), 7, 0);
    grid->addWidget(ItsPasswordEdit(pDialog, IDC_VERIFY, 32), 7, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_NAME_LABEL), 8, 0);
    grid->addWidget(Edit(pDialog, IDC_NAME, 23), 8, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    top->addLayout(grid, 1);
    auto* picture = new QLabel(pDialog);
    ZelSetCtrlId(picture, IDC_PICTURE);
    picture->setFixedSize(64, 64);
    top->addWidget(picture, 0, Qt::AlignTop);
    column->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addWidget(CreateEntryButtons(pDialog, 16));
    row->addStretch(1);
    row->addWidget(Button(pDialog, IDC_CLEAR));
    column->addLayout(row);
    column->addStretch(1);
    OnSelChange(type, [this] { OnTypeChanged(); });
    OnFocusLost(start, [this] { UpdateEndAddress(); });
    OnFocusLost(length,
                [this]
                {
                    // Writes the cleaned number back into the field: blank becomes 0 and 99999
                    // becomes 10240. The end address must be worked out after that.
                    SetText(*this, IDC_LENGTH, ItsNumber(std::clamp(ReadLength(), 0, kItsMaxFtpLength)));
                    UpdateEndAddress();
                });
    OnClicked(GetDlgItemWidget(IDC_CLEAR),
              [this]
              {
                  // The pointer leads into the configuration itself, so clearing needs no
                  // write-back, unlike the accounts and e-mails.
                  EX_CPQ09_FtpOperation* op = Config().m_FtpFile.GetFtpOpPointer(m_nShown);
                  if (op)
                      op->Clear();
                  ShowEntry();
              });
}

BOOL CInternetWizFTPPage1::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {
        {IDC_TYPE_LABEL, 15474},   {IDC_START_LABEL, 15475}, {IDC_ENTRIES_LABEL, 15476}, {IDC_END_LABEL, 15477},
        {IDC_LENGTH_LABEL, 15478}, {IDC_PATH_LABEL, 15479},  {IDC_SERVER_LABEL, 15480},  {IDC_USER_LABEL, 15481},
        {IDC_NAME_LABEL, 15507},   {IDC_CLEAR, 15584},       {IDC_VERIFY_LABEL, 15586},  {IDC_PASSWORD_LABEL, 15456}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
    {
        combo->clear();
        // The three texts have consecutive ids, and each item's data equals its index. ShowEntry
        // selects by stored type and SelectedType reads the data back, so the order of the items
        // must match the type numbers.
        for (int i = 0; i < 3; ++i)
            combo->addItem(ZelQString(PdSheetText(15513 + i)), i);
        combo->setCurrentIndex(0);
    }
    int bytes = 0;
    // The size of V memory is needed by CheckStart for its upper bound. If it cannot be read, the
    // status is shown and the page opens without filling in an entry.
    if (const long status = DEV_GetVMemBytes(bytes); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return TRUE;
    }
    m_nVMemBytes = bytes;
    ShowEntry();
    return TRUE;
}

int CInternetWizFTPPage1::SelectedType() const
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE));
    // With no combo box or no selection the result is 0, the type of the first item.
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

int CInternetWizFTPPage1::ReadLength() const
{
    return ItsReadInt(*this, IDC_LENGTH, 0);
}

bool CInternetWizFTPPage1::IsEntryUsed(int nIndex) const
{
    return !const_cast<CInternetWizFTPPage1*>(this)->Config().m_FtpFile.GetFtpOpAt(nIndex).IsEmpty();
}

void CInternetWizFTPPage1::ShowEntry()
{
    const EX_CPQ09_FtpOperation op = Config().m_FtpFile.GetFtpOpAt(m_nShown);
    SetText(*this, IDC_USER, op.GetUserLogin());
    SetText(*this, IDC_PASSWORD, op.GetUserPassword());
    SetText(*this, IDC_VERIFY, op.GetUserPassword());
    SetText(*this, IDC_LENGTH, ItsNumber(op.GetDataLength()));
    SetText(*this, IDC_START, op.GetStartingAddressString());
    SetText(*this, IDC_PATH, op.GetRemotePath());
    SetText(*this, IDC_NAME,
            op.GetSymbolicName().IsEmpty() ? ItsProposedName(15546, Config().GetUniqueIdentifier(), m_nShown)
                                           : op.GetSymbolicName());
    // The type is checked before it is used as a combo index, because the box has just the items 0
    // to 2.
    if (op.GetOpType() < 0 || op.GetOpType() > 2)
    {
        ShowStatus(SC_ITS_BAD_OPERATION_TYPE);
        return;
    }
    SetSel(*this, IDC_TYPE, static_cast<int>(op.GetOpType()));
    SetText(*this, IDC_SERVER, EthShowIP(op.GetIpAddress()));
    ColourEntries();
    if (QWidget* w = GetDlgItemWidget(IDC_TYPE))
        w->setFocus();
    // Runs last because it reads the type, start and length set above to choose the picture, the
    // enabled fields and the end address.
    OnTypeChanged();
}

// Adapts the page to the selected type. Type 2 uses no data area, so start, length and end are
// emptied and disabled. Going back to another type enables them again but does not bring the old
// values back.
void CInternetWizFTPPage1::OnTypeChanged()
{
    const int type = SelectedType();
    const UINT pictures[] = {3918, 3916, 3917};
    if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE)))
    {
        CBitmap bitmap;
        // The clamp keeps the index inside the three pictures. If the bitmap does not load, the
        // picture is cleared, so that of the previous type does not remain.
        if (bitmap.LoadBitmap(pictures[std::clamp(type, 0, 2)]))
            picture->setPixmap(bitmap.GetPixmap());
        else
            picture->clear();
    }
    if (type == 2)
    {
        SetText(*this, IDC_LENGTH, ItsNumber(0));
        SetText(*this, IDC_START, CString());
        SetText(*this, IDC_END, CString());
    }
    else
    {
        UpdateEndAddress();
    }
    for (int id : {IDC_START, IDC_START_LABEL, IDC_LENGTH, IDC_LENGTH_LABEL, IDC_LENGTH_SPIN})
        Enable(*this, id, type != 2);
}

// Turns the start field into a byte offset in V memory. nOffset is set only on success. With
// bReport false the check is silent, which UpdateEndAddress needs because it runs on focus changes
// and spin steps.
bool CInternetWizFTPPage1::CheckStart(bool bReport, int& nOffset)
{
    CString text = GetText(*this, IDC_START);
    text.Trim();
    // A blank field means VB0, and digits alone get the prefix: "100" is read as "VB100". Anything
    // else goes to the parser as typed. The field itself is not rewritten.
    if (text.IsEmpty())
        text = "VB0";
    else if (text.SpanIncluding("0123456789") == text)
        text = CString("VB") + text;
    MEMORY_AREA_MASK area{};
    OPERAND_SIZE size{};
    int offset = 0;
    // A text id of 0 means that the status is to be shown instead of a message.
    auto fail = [&](LONG status, UINT nTextId)
    {
        if (bReport)
        {
            if (nTextId)
                ShowMessage(nTextId);
            else
                ShowStatus(status);
            FocusAndSelect(IDC_START);
        }
        return false;
    };
    if (const long status = WIZ_GetAddressDetailsFromOpString(text, area, size, offset); status != 0)
        return fail(static_cast<LONG>(status), 0);
    // The address may parse correctly and still be refused: it must lie in V memory and name a
    // byte.
    if (area != AREA_V || size != OPSIZE_BYTE)
        return fail(PD_WIZ_BAD_ENTRY, 0);
    // The data may end exactly at the end of memory. With 10240 bytes, offset 10000 and length 240
    // are accepted, while length 241 is refused.
    if (offset + ReadLength() > m_nVMemBytes)
        return fail(0, IDS_ITS_PAST_V_MEMORY);
    nOffset = offset;
    return true;
}

void CInternetWizFTPPage1::UpdateEndAddress()
{
    int offset = 0;
    const int length = ReadLength();
    // The end is the last byte used, hence the minus one: VB100 with 10 bytes ends at 109. A
    // length of 0 has no last byte, so the field is emptied, as it is for a start that fails the
    // check.
    if (CheckStart(false, offset) && length > 0)
    {
        CString end;
        end.Format(PdSheetText(IDS_ITS_END_ADDRESS).GetString(), offset + length - 1);
        SetText(*this, IDC_END, end);
    }
    else
    {
        SetText(*this, IDC_END, CString());
    }
}

// Unlike the accounts and e-mails, this writes through a pointer straight into the configuration.
// Whatever was accepted before a refusal is already stored, with no copy to write back.
bool CInternetWizFTPPage1::SaveEntry()
{
    if (RefuseLettersOutsideCodePage())
        return false;
    EX_InternetWizardConfiguration& c = Config();
    EX_CPQ09_FtpOperation* op = c.m_FtpFile.GetFtpOpPointer(m_nShown);
    if (!op)
        return false;
    // The type goes first because the steps further down ask the operation for it to decide which
    // checks apply.
    op->ValidateAndSaveOpType(SelectedType());
    CString name = GetText(*this, IDC_NAME);
    // A changed name is checked here but stored only further down, after login, password and path.
    // An unchanged name skips this check.
    if (name != op->GetSymbolicName() && !ValidateSymbolName(name, IDC_NAME))
        return false;
    const CString login = GetText(*this, IDC_USER);
    const CString password = GetText(*this, IDC_PASSWORD);
    if (!op->ValidateAndSaveUserLogin(login))
    {
        Refuse(IDS_ITS_BAD_LOGIN, IDC_USER);
        return false;
    }
    if (GetText(*this, IDC_VERIFY) != password)
    {
        Refuse(IDS_ITS_VERIFY_DIFFERS, IDC_PASSWORD);
        return false;
    }
    if (!op->ValidateAndSaveUserPassword(password))
    {
        Refuse(IDS_ITS_BAD_PASSWORD, IDC_PASSWORD);
        return false;
    }
    // Measured on the stored password, so it follows the save. The limit is 32 here, against 48
    // for the user accounts.
    if (EX_InternetWizardConfiguration::GetEncryptedLength(op->GetUserPassword().GetString()) > kItsFtpScrambledLimit)
    {
        Refuse(IDS_ITS_PASSWORD_TOO_LONG, IDC_PASSWORD);
        return false;
    }
    if (!op->ValidateAndSaveRemotePath(GetText(*this, IDC_PATH)))
    {
        Refuse(IDS_ITS_BAD_PATH, IDC_PATH);
        return false;
    }
    if (!op->ValidateAndSaveSymbolicName(name))
    {
        Refuse(IDS_ITS_BAD_SYMBOL, IDC_NAME);
        return false;
    }
    // The login is validated again now that password, path and name are stored in the operation.
    if (!op->ValidateAndSaveUserLogin(login))
    {
        Refuse(IDS_ITS_BAD_LOGIN, IDC_USER);
        return false;
    }
    IPAddress server;
    // The address is saved through the configuration with the entry number, not through the
    // operation pointer as the other fields are.
    if (!EthReadIP(GetText(*this, IDC_SERVER), server) || !c.ValidateAndSaveFtpPartnerAddress(server, m_nShown))
    {
        Refuse(IDS_ITS_BAD_FTP_SERVER, IDC_SERVER);
        return false;
    }
    // Type 2 has no start address or length, in line with OnTypeChanged disabling those fields, so
    // the entry is complete here.
    if (op->GetOpType() == 2)
        return true;
    int offset = 0;
    // This time the check reports its own failure, so nothing more has to be shown before
    // returning.
    if (!CheckStart(true, offset))
        return false;
    op->ValidateAndSaveAddressOffset(offset);
    if (!op->ValidateAndSaveDataLength(ReadLength()))
    {
        Refuse(IDS_ITS_BAD_LENGTH, IDC_START);
        return false;
    }
    // Only type 0 is compared with the memory that holds the module's own configuration. For
    // example, 150 bytes from VB900 reach VB1049 and would meet a table that starts at VB1000.
    if (op->GetOpType() == 0 && !op->IsEmpty() &&
        PdWizardAllocateConfigTablePage::RegionsOverlap(
            offset, op->GetDataLength(), static_cast<int>(c.GetStartingAddressOffset()), c.CalculateConfigSize()))
    {
        Refuse(IDS_ITS_OVERLAPS_TABLE, IDC_START);
        return false;
    }
    return true;
}

bool CInternetWizFTPPage1::EntryChanged() const
{
    auto* self = const_cast<CInternetWizFTPPage1*>(this);
    const EX_CPQ09_FtpOperation op = self->Config().m_FtpFile.GetFtpOpAt(m_nShown);
    IPAddress server;
    // An address that cannot be read counts as a change below, and the flag is tested before the
    // value is compared.
    const bool read = EthReadIP(GetText(*this, IDC_SERVER), server);
    return SelectedType() != op.GetOpType() ||
           (!op.GetSymbolicName().IsEmpty() && op.GetSymbolicName() != GetText(*this, IDC_NAME)) ||
           op.GetUserLogin() != GetText(*this, IDC_USER) || op.GetUserPassword() != GetText(*this, IDC_PASSWORD) ||
           op.GetRemotePath() != GetText(*this, IDC_PATH) || !read ||
           static_cast<unsigned long>(server) != op.GetIpAddress() || op.IsIncomplete() != 0;
}

void CInternetWizFTPPage1::DropEntry()
{
    EX_CPQ09_FtpOperation* op = Config().m_FtpFile.GetFtpOpPointer(m_nShown);
    // The operation is cleared in place. The pointer is tested first, and the fields are reloaded
    // even when there is nothing to clear.
    if (op && op->IsIncomplete())
        op->Clear();
    ShowEntry();
}

BOOL CInternetWizFTPPage1::OnSetActive()
{
    ColourEntries();
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.ShowAllSteps();
    m_sheet.SelectStep(CInternetWizardSheet::STEP_FTP);
    // Built anew on each activation, so the note about the switched-off service matches the
    // current flag.
    CString description = PdSheetText(15496);
    if (!Config().IsFTPEnabled())
        description += PdSheetText(IDS_ITS_SERVICE_OFF);
    m_sheet.SetStepDescription(CInternetWizardSheet::STEP_FTP, description);
    return ActivateWithTitle();
}

BOOL CInternetWizFTPPage1::OnKillActive()
{
    return LeaveEntry(CInternetWizardSheet::STEP_FTP);
}

LRESULT CInternetWizFTPPage1::OnWizardNext()
{
    // The shown operation must be saved before the closing text appears; a refusal keeps the user
    // on the entry.
    if (!SaveEntry())
        return -1;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.ShowFinished(this, IDS_ITS_FTP_DONE);
    return -1;
}
