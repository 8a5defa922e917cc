// The Internet module wizard as the program runs it: the module step walked page by page, then
// the user, e-mail and FTP steps reached by their keys (two users, one e-mail, one FTP client
// operation), finished through the executive's store, compiled, edited in place, deleted,
// refused on bad input with the pages' messages, and cancelled without a trace in the project.
#include "HeaderPicture.h"
#include "InsetPicture.h"
#include <shelltest/WizardWalkFixture.h>
#include <testing/TypeKeys.h>

#include <Wizards/CInsertData.h>
#include <Wizards/InternetWizard.h>

#include <Datawarden/updown/PdFtpSession.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/sysblock/EXSBData.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <afx/CFile.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Sheet = CInternetWizardSheet;
using Users = CInternetWizUserPage1;
using Servers = CInternetWizEmailPage1;
using Mails = CInternetWizEmailPage2;
using Ftp = CInternetWizFTPPage1;
using Admin = InternetWizAdminPage;

// FilesOverFtp uses this account twice: the constructor below hands it to the server script on its
// command line, and the session logs in with it. Both sides agree because they share these two
// constants.
constexpr const char* kFtpUser = "loader";
constexpr const char* kFtpPassword = "Lq4!copper-Kettle";

// The test file server on the loopback address: started with its folder, stopped when its
// input closes, and it stops by itself after a minute in any case.
class FtpServer
{
public:
    // Starts the server as a child process with its standard input and output on two pipes, then
    // blocks until the child has printed its port number. The port stays 0 when a pipe cannot be
    // made or no number arrives, so a caller has to look at Port() before connecting. The folder
    // in root is created by the caller beforehand.
    explicit FtpServer(const std::filesystem::path& root)
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        // The command log lies beside the served folder, not in it: for a root of m_dir/ftp-root
        // it is m_dir/ftp-commands.log. The string is built before the fork, so the child finds it
        // ready.
        const std::string log = (root.parent_path() / "ftp-commands.log").string();
        m_pid = fork();
        if (m_pid == 0)
        {
            // The child reads the first pipe as descriptor 0 and writes the second as descriptor
            // 1. It must also close its copy of the input pipe's write end: while it held that end
            // open itself, it would not see end of input when the parent closes its own.
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl("/usr/bin/python3", "python3", ZEL_FTP_SERVER_SCRIPT, root.c_str(), kFtpUser, kFtpPassword,
                  log.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails, since a successful call does not return. _exit ends
            // the child without running the exit handlers or flushing the stdio buffers it copied
            // from the test program. The parent then meets the end of the output pipe and keeps
            // port 0.
            _exit(127);
        }
        // The parent gives up the two ends that belong to the child. If it kept the write end of
        // the output pipe, the fscanf below would wait for ever on a child that ended without
        // printing, because the pipe would still have a writer.
        close(toChild[0]);
        close(fromChild[1]);
        m_input = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        // The read waits for the number, so once the constructor returns with a port the child has
        // got as far as printing it. At end of file fscanf gives EOF and on other text 0; both
        // differ from 1 and set the port to 0.
        if (out != nullptr && std::fscanf(out, "%d", &m_port) != 1)
            m_port = 0;
        // fdopen took over the descriptor, so fclose also closes the read end of the pipe. Only
        // the number is read from the server; its later output has no reader.
        if (out != nullptr)
            std::fclose(out);
    }
    // The order matters. Closing the input is the sign for the server to stop, and only then is
    // its end waited for. The other way round, waitpid would block until the server's own time
    // limit ran out.
    ~FtpServer()
    {
        if (m_input >= 0)
            close(m_input);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    int Port() const { return m_port; }

private:
    // Stays -1 when the pipes were not made, and is -1 again when fork fails. The destructor tests
    // for a value above 0 because waitpid with -1 would wait for any child of the test program.
    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
};

// Copies by length and not up to a terminator, so zero bytes inside the text are kept. An empty
// text gives an array of size 0.
CByteArray BytesOf(const std::string& text)
{
    CByteArray bytes;
    bytes.SetSize(static_cast<INT_PTR>(text.size()));
    std::copy(text.begin(), text.end(), bytes.GetData());
    return bytes;
}

// The tests drive the real sheet and tell its pages apart by template number. The walk helpers are
// void because gtest's ASSERT macros need that, and a failed ASSERT leaves only the helper or
// lambda it stands in: the caller goes on with its next line. The page checks between the steps
// therefore show where a walk first left its route.
class InternetWizard : public wizardwalk::WizardWalk
{
protected:
    // The program with a controller type that takes expansion modules. (Test names stay short:
    // the runtime folder is named after the test and holds the program's sockets.)
    void Start()
    {
        // Qualified because this Start hides the base's; without the class name the call would
        // recurse.
        ShellFrame::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EXSBData block;
        ASSERT_EQ(PRJ_GetSystemBlockData(block), 0);
        // More than one position is needed: MovedToAnotherPosition puts modules at positions 0 and
        // 1 of the same controller.
        ASSERT_GT(block.GetEMConfiguration().GetSupportedCount(), 1);
    }
    // Gives the C++ sheet behind the dialog's widget, so a test can read m_Config and the page
    // members while the wizard is still open. The widget has to be the sheet's own window. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    static Sheet& SheetOf(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<Sheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    int ModuleCount()
    {
        // Starts at -1 so that a call which fails and leaves the count alone cannot pass for a
        // project with no modules.
        int count = -1;
        EXPECT_EQ(WIZ_GetCountInternetWizardConfigs(&count), 0);
        return count;
    }
    // A step by its key, Ctrl+Shift+F2 to F5.
    static void Step(QWidget* dialog, int step)
    {
        // The key is counted from F2 and relies on Qt's function key codes being consecutive: step
        // 0 is F2, and step 2 gives F4, which opens the e-mail step. A step the sheet does not
        // show leaves the page as it is; StepsAndLeaving depends on that.
        QTest::keyClick(dialog, static_cast<Qt::Key>(Qt::Key_F2 + step), Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
    }
    static void TypeText(QWidget* dialog, int id, const char* text)
    {
        // For the multi-line message edit. The old text is selected and deleted by key before the
        // new one is typed. The focus stays in the edit afterwards, as no Tab follows, and
        // MailWithPlcData needs that for its Insert button. The text is taken as Latin-1.
        auto* edit = Child<QPlainTextEdit>(ActivePage(dialog), id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // One refusal: the action shows exactly the message, the page stays, the field has the focus.
    void ExpectRefused(QWidget* dialog, const std::function<void()>& action, UINT message, int field)
    {
        // The page number is read before the action, so the later comparison shows that the sheet
        // did not move on. The size check has to end the helper on failure, because shown[0] would
        // be out of range if no message came.
        const UINT page = ActiveTemplate(dialog);
        const std::vector<std::string> shown = Messages(action);
        ASSERT_EQ(shown.size(), 1u) << message;
        EXPECT_EQ(shown[0], TextOf(message));
        EXPECT_EQ(ActiveTemplate(dialog), page);
        QWidget* w = Child<QWidget>(ActivePage(dialog), field);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->hasFocus()) << message;
    }

    // The module step of a new module at position 0, to the step-finished page.
    void WalkModule(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 646u) << "the introduction first";
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 637u) << "no module yet: the position page";
        // The steps after the module step are hidden while the module is unfinished. The check at
        // the end of this walk sees them shown, so WalkServices can run only after WalkModule has
        // reached page 30727.
        EXPECT_FALSE(SheetOf(dialog).IsStepVisible(Sheet::STEP_USERS));
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 638u);
        Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.10");
        Type(dialog, InternetWizModuleAddress::IDC_MASK, "255.255.255.0");
        Type(dialog, InternetWizModuleAddress::IDC_GATEWAY, "192.168.1.1");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 639u);
        Type(dialog, InternetWizNumConnections::IDC_BYTE, "2");
        Type(dialog, InternetWizNumConnections::IDC_COUNT, "0");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 640u);
        Type(dialog, InternetWizGenerateCRC::IDC_INTERVAL, "40");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 652u);
        Type(dialog, Admin::IDC_LOGIN, "chief");
        Type(dialog, Admin::IDC_PASSWORD, "Adm1n-pass");
        Type(dialog, Admin::IDC_VERIFY, "Adm1n-pass");
        // This click and the two on page 654 turn on what TwoUsersMailFtpStored reads back as 1
        // from the stored module: web access, e-mail and FTP.
        Click(ActivePage(dialog), Admin::IDC_WEB);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 654u);
        Click(ActivePage(dialog), InternetWizEnableFlagsPage::IDC_EMAIL);
        Click(ActivePage(dialog), InternetWizEnableFlagsPage::IDC_FTP);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 641u);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the address begins with VB. The number behind it is filled in by the wizard and is left
        // open here.
        EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS).rfind("VB", 0), 0u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 30727u);
        EXPECT_TRUE(SheetOf(dialog).IsStepVisible(Sheet::STEP_FTP));
    }
    void TypeUser(QWidget* dialog, const char* login, const char* password, int privilege)
    {
        // Fills the entry that is shown at the moment, so the caller picks the entry first. The
        // password goes into both fields to make them match, and privilege is the control id of
        // the button to click.
        Type(dialog, Users::IDC_LOGIN, login);
        Type(dialog, Users::IDC_PASSWORD, password);
        Type(dialog, Users::IDC_VERIFY, password);
        Click(ActivePage(dialog), privilege);
    }
    // The three service steps: two users, one e-mail, one FTP client operation.
    void WalkServices(QWidget* dialog)
    {
        // Each step ends with Next back on page 30727, from where the key of the next step is
        // pressed. No answers are queued, so the walk expects to leave complete entries without a
        // question.
        Step(dialog, Sheet::STEP_USERS);
        ASSERT_EQ(ActiveTemplate(dialog), 632u);
        TypeUser(dialog, "alice", "alice-pw1", Users::IDC_READ);
        // The entry buttons have consecutive ids, so the first id plus 1 is the second user. Going
        // there must keep what was typed for entry 0: the empty login shows the new entry, and the
        // stored module is later asked for both users.
        Click(ActivePage(dialog), Users::IDC_FIRST_ENTRY + 1);
        EXPECT_EQ(Text(dialog, Users::IDC_LOGIN), "") << "entry 1 shown";
        TypeUser(dialog, "bob", "bob-pw22", Users::IDC_READ_WRITE);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 30727u);
        Step(dialog, Sheet::STEP_EMAIL);
        ASSERT_EQ(ActiveTemplate(dialog), 642u);
        Type(dialog, Servers::IDC_FROM, "plc@plant.example");
        Type(dialog, Servers::IDC_SERVER1, "192.168.1.25");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 643u);
        Type(dialog, Mails::IDC_TO, "ops@plant.example");
        Type(dialog, Mails::IDC_SUBJECT, "Tank full");
        TypeText(dialog, Mails::IDC_TEXT, "Tank 3 is full.");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 30727u);
        Step(dialog, Sheet::STEP_FTP);
        ASSERT_EQ(ActiveTemplate(dialog), 644u);
        Type(dialog, Ftp::IDC_START, "3000");
        Type(dialog, Ftp::IDC_LENGTH, "16");
        // The end shown is the last byte inside the range, not the one after it: 3000 + 16 - 1 =
        // 3015.
        EXPECT_EQ(Child<QLabel>(ActivePage(dialog), Ftp::IDC_END)->text().toStdString(), "VB3015");
        Type(dialog, Ftp::IDC_PATH, "/logs/tank.dat");
        Type(dialog, Ftp::IDC_USER, "ftpuser");
        Type(dialog, Ftp::IDC_SERVER, "192.168.1.40");
        Type(dialog, Ftp::IDC_PASSWORD, "ftp-pass1");
        Type(dialog, Ftp::IDC_VERIFY, "ftp-pass1");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 30727u);
    }
};

// Takes one module through its life in three runs on the same project: created, edited in place,
// deleted. Each run needs what the one before it stored. The copy in module is kept to the end,
// because its subroutine names are still needed once the project no longer has the module.
TEST_F(InternetWizard, TwoUsersMailFtpStored)
{
    Start();
    ASSERT_TRUE(Frame().IsCommandBuilt(40159));
    ASSERT_EQ(ModuleCount(), 0);
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      WalkServices(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    EX_InternetWizardConfiguration module;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&module, 0), 0);
    // The return code alone does not prove that a module is there: the call also gives 0 for a
    // position that holds none, as MovedToAnotherPosition shows. This flag tells the two apart.
    EXPECT_TRUE(module.IsExistingConfig());
    EXPECT_EQ(module.GetCommandByte(), 2);
    EXPECT_EQ(module.m_IPAddress.GenerateString(), CString("192.168.1.10"));
    EXPECT_EQ(module.GetKeepAliveInterval(), 40);
    EXPECT_EQ(module.GetAdminLogin(), CString("chief"));
    EXPECT_EQ(module.GetAdminPassword(), CString("Adm1n-pass"));
    EXPECT_EQ(module.IsWebAccessEnabled(), 1);
    EXPECT_EQ(module.IsEmailEnabled(), 1);
    EXPECT_EQ(module.IsFTPEnabled(), 1);
    EXPECT_EQ(module.GetNumberConfiguredUsers(), 2);
    const EX_CPQ09_User alice = module.m_UserFile.GetUserAt(0);
    EXPECT_EQ(alice.GetUserLogin(), CString("alice"));
    EXPECT_EQ(alice.GetUserPassword(), CString("alice-pw1"));
    EXPECT_EQ(alice.IsUserReadEnabled(), 1);
    EXPECT_EQ(module.m_UserFile.GetUserAt(1).IsUserReadWriteEnabled(), 1);
    EXPECT_EQ(module.m_EmailFile.GetEmailFromName(), CString("plc@plant.example"));
    // The e-mail file holds the server's address in another form than text, so it goes through
    // IPAddress to be compared in dotted form. The FTP operation's address below is treated the
    // same way.
    EXPECT_EQ(IPAddress(module.m_EmailFile.GetServer1Address()).GenerateString(), CString("192.168.1.25"));
    const EX_CPQ09_EMail mail = module.m_EmailFile.GetEmailAt(0);
    EXPECT_EQ(mail.GetMailTo(), CString("ops@plant.example"));
    EXPECT_EQ(mail.GetMailText(), CString("Tank 3 is full."));
    // WalkServices types no name for the e-mail, yet the stored one has to carry a symbol.
    EXPECT_FALSE(mail.GetMailSymbol().IsEmpty());
    const EX_CPQ09_FtpOperation op = module.m_FtpFile.GetFtpOpAt(0);
    EXPECT_EQ(op.GetAddressOffset(), 3000);
    EXPECT_EQ(op.GetDataLength(), 16);
    EXPECT_EQ(op.GetRemotePath(), CString("/logs/tank.dat"));
    EXPECT_EQ(op.GetUserPassword(), CString("ftp-pass1"));
    EXPECT_EQ(IPAddress(op.GetIpAddress()).GenerateString(), CString("192.168.1.40"));
    for (const CString& unit : {module.m_strCtrlSbrName, module.m_strEmailSbrName, module.m_strFtpSbrName})
        EXPECT_TRUE(UnitExists(unit.GetString())) << unit.GetString();
    // The start of the configuration table is kept for the second run: editing only the IP address
    // must leave the table at the same offset.
    const DWORD start = module.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the introduction leads to the stored module; its values come back and change in place.
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      EXPECT_TRUE(SheetOf(dialog).IsStepVisible(Sheet::STEP_EMAIL));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 638u);
                      EXPECT_EQ(Text(dialog, InternetWizModuleAddress::IDC_IP), "192.168.1.10");
                      Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.11");
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, InternetWizNumConnections::IDC_BYTE), "2");
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, InternetWizGenerateCRC::IDC_INTERVAL), "40");
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, Admin::IDC_LOGIN), "chief");
                      // Four pages without input follow the administrator page: 654, 641, 523 and
                      // the finished page 30727. The stored login and password pass unchanged, so
                      // no message is due on the way.
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Step(dialog, Sheet::STEP_USERS);
                      EXPECT_EQ(Text(dialog, Users::IDC_LOGIN), "alice");
                      Click(ActivePage(dialog), Users::IDC_FIRST_ENTRY + 1);
                      EXPECT_EQ(Text(dialog, Users::IDC_LOGIN), "bob");
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    EX_InternetWizardConfiguration edited;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&edited, 0), 0);
    EXPECT_EQ(edited.m_IPAddress.GenerateString(), CString("192.168.1.11"));
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    EXPECT_EQ(edited.m_strCtrlSbrName, module.m_strCtrlSbrName);
    EXPECT_EQ(edited.m_strEmailSbrName, module.m_strEmailSbrName);
    // The files are compared whole. Looking through the users and leaving again must change
    // nothing in them, and the e-mail and FTP files were not opened in this run at all.
    EXPECT_TRUE(edited.m_UserFile == module.m_UserFile);
    EXPECT_TRUE(edited.m_EmailFile == module.m_EmailFile);
    EXPECT_TRUE(edited.m_FtpFile == module.m_FtpFile);
    ExpectCompilesClean();

    // Delete: the box turns Next into Finish; the module and its subroutines go.
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_DELETE);
                      // The answer is queued before Finish because the question comes up while
                      // Finish is still running; afterwards it would be too late to give one.
                      m_answers.push_back(IDYES);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(ModuleCount(), 0);
    // The same three names that existed after the first run must now be gone. Checking the names
    // and not only the module count shows that no subroutine stays behind in the project.
    for (const CString& unit : {module.m_strCtrlSbrName, module.m_strEmailSbrName, module.m_strFtpSbrName})
        EXPECT_FALSE(UnitExists(unit.GetString())) << unit.GetString();
    ExpectCompilesClean();
}

// The module's files keep their texts in the project's code page: an e-mail subject and text
// with umlauts are stored as typed, and a Greek subject is refused with a message on its field
// (it would have reached the module's file as question marks).
TEST_F(InternetWizard, MailTextsBeyondAscii)
{
    Start();
    EXPECT_EQ(
        Run(7004,
            [this](QWidget* dialog)
            {
                WalkModule(dialog);
                Step(dialog, Sheet::STEP_EMAIL);
                ASSERT_EQ(ActiveTemplate(dialog), 642u);
                Type(dialog, Servers::IDC_FROM, "plc@plant.example");
                Type(dialog, Servers::IDC_SERVER1, "192.168.1.25");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 643u);
                Type(dialog, Mails::IDC_TO, "ops@plant.example");
                // Typed as the keyboard gives the letters.
                const auto typeInto = [&](int id, const QString& text)
                {
                    // Serves both kinds of field: qobject_cast gives null for the wrong type, so
                    // just the matching clear runs. TypeText would not do here, since it converts
                    // from Latin-1, which has no Greek letters.
                    QWidget* field = Child<QWidget>(ActivePage(dialog), id);
                    ASSERT_NE(field, nullptr) << id;
                    field->setFocus();
                    if (auto* line = qobject_cast<QLineEdit*>(field))
                        line->clear();
                    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
                        plain->clear();
                    zeltest::TypeKeys(field, text);
                };
                // Only the subject is at fault. The text with its umlaut is valid, so the one
                // message expected below must belong to the subject, and the focus check confirms
                // it.
                typeInto(Mails::IDC_SUBJECT, QStringLiteral("\u0394\u03B5\u03BE\u03B1\u03BC\u03B5\u03BD\u03AE"));
                typeInto(Mails::IDC_TEXT, QStringLiteral("F\u00FCllstand erreicht."));
                const std::vector<std::string> shown = Messages([&] { Next(dialog); });
                ASSERT_EQ(shown.size(), 1u);
                // The status text needs only to be contained in the message, so the box may say
                // more around it. The text is fetched by its code and not written out here.
                EXPECT_NE(shown[0].find(PdStatusText(static_cast<LONG>(0xA0000729)).GetString()), std::string::npos)
                    << shown[0];
                EXPECT_EQ(ActiveTemplate(dialog), 643u);
                EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), Mails::IDC_SUBJECT)->hasFocus());
                // The message text is left as typed before the refusal. That it is stored
                // correctly later also shows that the refused Next did not disturb the other
                // field.
                typeInto(Mails::IDC_SUBJECT, QStringLiteral("Kessel S\u00FCd voll"));
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                Finish(dialog);
            }),
        ID_WIZFINISH);
    EX_InternetWizardConfiguration module;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&module, 0), 0);
    const EX_CPQ09_EMail mail = module.m_EmailFile.GetEmailAt(0);
    // In the code page the letter is the single byte FC. The literal is split because a hex escape
    // takes in every hex digit that follows, and the d of the word would be one. In the next check
    // an l follows, which is no hex digit, so that literal needs no split.
    EXPECT_STREQ(mail.GetMailSubject().GetString(), "Kessel S\xFC"
                                                    "d voll");
    EXPECT_STREQ(mail.GetMailText().GetString(), "F\xFCllstand erreicht.");
    // The module's e-mail file, made in a folder whose name is not ASCII, carries them so.
    const std::filesystem::path folder = m_dir / "Anlage S\xC3\xBC"
                                                 "d";
    // The folder's name carries the same letter in UTF-8, as the two bytes C3 BC, while the file's
    // content carries the one byte FC. The test thus covers both encodings in one call: the path
    // must not be converted like the text, nor the text like the path.
    std::filesystem::create_directories(folder);
    CString path((folder / "mail-file").string().c_str());
    ASSERT_EQ(module.GenerateEmailConfigFile(path), 0);
    // The call gave the path the file's extension.
    ASSERT_EQ(std::string(path.GetString()).rfind((folder / "mail-file").string(), 0), 0u) << path.GetString();
    // Read as raw bytes, since the checks below compare the code page's bytes and the CR LF that
    // ends each record.
    std::ifstream in(path.GetString(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("|SU|Kessel S\xFC"
                        "d voll\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("|TX|F\xFCllstand erreicht.\r\n"), std::string::npos) << file;
}

// Insert Data serves the message text only. It puts a PLC data field at the text's cursor (one
// blank after it); a selected field opens the dialog with its settings. The e-mail keeps the
// field, and the module's e-mail file carries it.
TEST_F(InternetWizard, MailWithPlcData)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      Step(dialog, Sheet::STEP_EMAIL);
                      ASSERT_EQ(ActiveTemplate(dialog), 642u);
                      Type(dialog, Servers::IDC_FROM, "plc@plant.example");
                      Type(dialog, Servers::IDC_SERVER1, "192.168.1.25");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 643u);
                      EXPECT_FALSE(Enabled(dialog, Mails::IDC_INSERT)) << "the To edit has the focus";
                      Type(dialog, Mails::IDC_TO, "ops@plant.example");
                      Type(dialog, Mails::IDC_SUBJECT, "Tank level");
                      TypeText(dialog, Mails::IDC_TEXT, "Tank 3");
                      // The edit is held for the rest of this run, so the later steps act on the
                      // same text without looking it up again.
                      auto* message = Child<QPlainTextEdit>(ActivePage(dialog), Mails::IDC_TEXT);
                      QTest::keyClick(message, Qt::Key_Return);
                      QTest::keyClicks(message, QStringLiteral("Level "));
                      EXPECT_TRUE(Enabled(dialog, Mails::IDC_INSERT)) << "the message text has the focus";
                      // The handler must be queued before the click. The click opens the dialog
                      // and comes back only when the dialog is closed, so a handler added
                      // afterwards would find nothing to serve. An empty queue after the click
                      // proves that the dialog really opened.
                      m_dialogs.push_back(
                          [](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_EQ(d->parentWidget(), nullptr) << "opened without a parent window";
                              TypeInto(d, CInsertData::IDC_ADDRESS, QStringLiteral("vw100"));
                              TypeInto(d, CInsertData::IDC_LEFT, QStringLiteral("3"));
                              TypeInto(d, CInsertData::IDC_RIGHT, QStringLiteral("1"));
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Mails::IDC_INSERT);
                      EXPECT_TRUE(m_dialogs.empty()) << "Insert Data opened no dialog";
                      // The field is built from the three inputs: vw100 comes back in capitals,
                      // and 3 digits left and 1 right become 3.1. It stands at the cursor, right
                      // behind the blank that was typed after Level.
                      EXPECT_EQ(message->toPlainText().toStdString(), "Tank 3\nLevel %VW100:3.1i% ");
                      // The field selected (behind the line break): the dialog reads it back; Cancel
                      // leaves the text.
                      QTextCursor cursor = message->textCursor();
                      // Selects exactly the field. "Tank 3" and the line break take 7 characters
                      // and "Level " 6 more, so the field begins at 13. The text is 26 characters
                      // long, and its last one is the blank, so the selection ends at 25 and
                      // covers the 12 characters between the percent signs, signs included.
                      cursor.setPosition(13);
                      cursor.setPosition(message->toPlainText().size() - 1, QTextCursor::KeepAnchor);
                      message->setTextCursor(cursor);
                      m_dialogs.push_back(
                          [](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_EQ(Child<QLineEdit>(d, CInsertData::IDC_ADDRESS)->text().toStdString(), "VW100");
                              EXPECT_EQ(Child<QLineEdit>(d, CInsertData::IDC_LEFT)->text().toStdString(), "3");
                              EXPECT_EQ(Child<QLineEdit>(d, CInsertData::IDC_RIGHT)->text().toStdString(), "1");
                              Click(d, IDCANCEL);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Mails::IDC_INSERT);
                      EXPECT_EQ(message->toPlainText().toStdString(), "Tank 3\nLevel %VW100:3.1i% ");
                      // The sheet active again, as when the dialog closes on the desktop.
                      ShowAndActivate(dialog);
                      // Each pass first gives the focus back to the message and sees the button
                      // enabled. Without that, the button would still be off from the field
                      // before, and the second check would prove nothing about the current one.
                      for (int edit : {Mails::IDC_TO, Mails::IDC_CC, Mails::IDC_SUBJECT, Mails::IDC_NAME})
                      {
                          message->setFocus();
                          ASSERT_TRUE(Enabled(dialog, Mails::IDC_INSERT));
                          Child<QWidget>(ActivePage(dialog), edit)->setFocus();
                          EXPECT_FALSE(Enabled(dialog, Mails::IDC_INSERT)) << edit;
                      }
                      // Saved trimmed; the blank after the field is no change to ask about.
                      EXPECT_TRUE(Messages([&] { Next(dialog); }).empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_InternetWizardConfiguration module;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&module, 0), 0);
    // The stored text differs from the edit's in two ways: the line break is CR LF instead of a
    // single LF, and the blank at the end is gone.
    EXPECT_EQ(module.m_EmailFile.GetEmailAt(0).GetMailText(), CString("Tank 3\r\nLevel %VW100:3.1i%"));
    CString path((m_dir / "mail-file").string().c_str());
    ASSERT_EQ(module.GenerateEmailConfigFile(path), 0);
    std::ifstream in(path.GetString(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In the file the line break inside the text is written as a backslash and an n, two
    // characters, so the record stays on one line and CR LF marks only its end.
    EXPECT_NE(file.find("|TX|Tank 3\\nLevel %VW100:3.1i%\r\n"), std::string::npos) << file;
    ExpectCompilesClean();
}

// The module's three configuration files, as the finished wizard gives them, go to a file
// server and come back byte for byte; read back they give the same users, e-mails and FTP
// operations, and no password stands in them in the clear.
TEST_F(InternetWizard, FilesOverFtp)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      WalkServices(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_InternetWizardConfiguration module;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&module, 0), 0);
    const std::filesystem::path root = m_dir / "ftp-root";
    std::filesystem::create_directories(root);
    // Declared before the session, so on an early return the session is destroyed first and the
    // server process is stopped and waited for after it. The folder must exist by now, as it is
    // passed to the script as the one to serve.
    FtpServer server(root);
    ASSERT_GT(server.Port(), 0);
    PdFtpSession session;
    session.SetTimeout(5000);
    ASSERT_EQ(session.Connect(CString("127.0.0.1"), static_cast<WORD>(server.Port()), CString(kFtpUser),
                              CString(kFtpPassword), ""),
              FtpResult::Ok);
    // Pairs the call that writes one configuration file with the call that reads the same kind
    // back. As pointers to members they let one loop handle the user, e-mail and FTP client files
    // alike.
    struct File
    {
        const char* name;
        long (EX_InternetWizardConfiguration::*generate)(CString&) const;
        long (EX_InternetWizardConfiguration::*read)(const CString&);
    };
    // The three rows start from the same name. Each generate call may change the path it is given,
    // so the name sent to the server is taken from the path after the call and not from this
    // table.
    const File files[] = {{"module", &EX_InternetWizardConfiguration::GenerateUserConfigFile,
                           &EX_InternetWizardConfiguration::ValidateAndStoreUserConfigFile},
                          {"module", &EX_InternetWizardConfiguration::GenerateEmailConfigFile,
                           &EX_InternetWizardConfiguration::ValidateAndStoreEmailConfigFile},
                          {"module", &EX_InternetWizardConfiguration::GenerateFtpClientConfigFile,
                           &EX_InternetWizardConfiguration::ValidateAndStoreFtpClientConfigFile}};
    // Starts empty and is filled by the three reads one after another, so after the loop it holds
    // users, e-mails and FTP operations that came only from the transferred files.
    EX_InternetWizardConfiguration back;
    for (const File& file : files)
    {
        CString path((m_dir / file.name).string().c_str());
        ASSERT_EQ((module.*file.generate)(path), 0);
        std::ifstream in(path.GetString(), std::ios::binary);
        const std::string sent((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(sent.empty());
        // Each file is searched for the passwords of both users, the FTP operation and the
        // administrator, not just for those it is expected to carry.
        for (const char* password : {"alice-pw1", "bob-pw22", "ftp-pass1", "Adm1n-pass"})
            EXPECT_EQ(sent.find(password), std::string::npos) << path.GetString();
        const std::string name = std::filesystem::path(path.GetString()).filename().string();
        ASSERT_EQ(session.Write(name, BytesOf(sent)), FtpResult::Ok) << name;
        CByteArray received;
        ASSERT_EQ(session.Read(name, received), FtpResult::Ok) << name;
        // Built with an explicit length, so a zero byte in the data would not cut the text short
        // and hide a difference.
        const std::string got(reinterpret_cast<const char*>(received.GetData()),
                              static_cast<size_t>(received.GetSize()));
        // Compares as a plain true or false, so a mismatch prints the file's name and not two
        // whole files with unreadable bytes.
        EXPECT_TRUE(got == sent) << name;
        const std::string copy = (m_dir / ("back-" + name)).string();
        // The stream is a temporary: it is destroyed, and with that flushed and closed, at the end
        // of this statement. The read that follows therefore finds the complete file.
        std::ofstream(copy, std::ios::binary) << got;
        ASSERT_EQ((back.*file.read)(CString(copy.c_str())), 0) << name;
        // Read back, the configuration writes the same file again; only the first line, the
        // time of writing, may differ when the second turns between the two.
        CString again((m_dir / "again").string().c_str());
        ASSERT_EQ((back.*file.generate)(again), 0);
        std::ifstream rewritten(again.GetString(), std::ios::binary);
        const std::string second((std::istreambuf_iterator<char>(rewritten)), std::istreambuf_iterator<char>());
        // Makes sure that the line left out of the comparison really is the time line. The next
        // check starts at the first line break of both files, so a file that began with data would
        // otherwise lose a line of it unnoticed.
        ASSERT_EQ(second.rfind("TIMESTAMP=", 0), 0u) << name;
        EXPECT_TRUE(second.substr(second.find('\n')) == sent.substr(sent.find('\n'))) << name;
    }
    session.Close();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(back.m_UserFile.GetUserAt(i).GetUserLogin(), module.m_UserFile.GetUserAt(i).GetUserLogin());
        EXPECT_EQ(back.m_UserFile.GetUserAt(i).GetUserPassword(), module.m_UserFile.GetUserAt(i).GetUserPassword());
    }
    EXPECT_EQ(back.m_EmailFile.GetEmailAt(0).GetMailText(), CString("Tank 3 is full."));
    // The password is readable again after the trip, although the loop found no plain copy of it
    // in the files: the scrambled form has to be reversible.
    EXPECT_EQ(back.m_FtpFile.GetFtpOpAt(0).GetUserPassword(), CString("ftp-pass1"));
    EXPECT_EQ(back.m_FtpFile.GetFtpOpAt(0).GetRemotePath(), CString("/logs/tank.dat"));
}

// Move: the module goes to another position with its settings; a position that holds another
// Internet module is refused.
TEST_F(InternetWizard, MovedToAnotherPosition)
{
    Start();
    ASSERT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    // Runs the wizard on the stored module and moves it. Position "0" stands for the occupied one:
    // there the refusal is expected and the sheet cancelled, so the result is IDCANCEL. Any other
    // position must be accepted and the walk finished. The caller compares the result and so picks
    // the case it means.
    auto moveTo = [this](const char* position)
    {
        return Run(7004,
                   [this, position](QWidget* dialog)
                   {
                       Next(dialog);
                       ASSERT_EQ(ActiveTemplate(dialog), 558u);
                       Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_MOVE);
                       // Choosing Move hides the service steps that an existing module otherwise
                       // shows on this page, so the user has to go through the module pages first.
                       EXPECT_FALSE(SheetOf(dialog).IsStepVisible(Sheet::STEP_USERS));
                       Type(dialog, PdWizardExistingConfigPage::IDC_POSITION, position);
                       // Wrapped in a string so the characters are compared; comparing the two
                       // pointers would say nothing about their text.
                       if (std::string(position) == "0")
                       {
                           ExpectRefused(
                               dialog, [&] { Next(dialog); }, 14733, PdWizardExistingConfigPage::IDC_POSITION);
                           Cancel(dialog);
                           return;
                       }
                       Next(dialog);
                       ASSERT_EQ(ActiveTemplate(dialog), 638u);
                       EXPECT_EQ(Text(dialog, InternetWizModuleAddress::IDC_IP), "192.168.1.10");
                       for (int i = 0; i < 7; ++i)
                           Next(dialog);
                       // Seven times Next leads from 638 over 639, 640, 652, 654, 641 and 523 to
                       // 30727. Nothing is typed, so every value the pages accept here came along
                       // with the module.
                       ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                       Finish(dialog);
                   });
    };
    EXPECT_EQ(moveTo("1"), ID_WIZFINISH);
    EXPECT_EQ(ModuleCount(), 1);
    EX_InternetWizardConfiguration moved;
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&moved, 1), 0);
    EXPECT_TRUE(moved.IsExistingConfig());
    EXPECT_EQ(moved.GetAdminLogin(), CString("chief"));
    EXPECT_EQ(moved.m_IPAddress.GenerateString(), CString("192.168.1.10"));
    EX_InternetWizardConfiguration old;
    // Asking for the position left behind still succeeds; that the module is gone from there shows
    // only in the flag.
    ASSERT_EQ(WIZ_GetInternetWizardConfigAt(&old, 0), 0);
    EXPECT_FALSE(old.IsExistingConfig());
    ExpectCompilesClean();

    // A second module at position 0, from the position page; the one at 1 may not move there.
    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            // This sheet is not opened through Run, so the handler itself shows and activates it
            // and hands back the dialog's result at its end.
            ShowAndActivate(dialog);
            EXPECT_EQ(ActiveTemplate(dialog), 637u);
            Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "0");
            Next(dialog);
            EXPECT_EQ(ActiveTemplate(dialog), 638u);
            Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.12");
            Type(dialog, InternetWizModuleAddress::IDC_MASK, "255.255.255.0");
            Next(dialog);
            Type(dialog, InternetWizNumConnections::IDC_BYTE, "3");
            // Two pages on: the interval page 640 is passed with the value it offers, and the next
            // input goes to the administrator page 652. The loop of four below then passes 652,
            // 654, 641 and 523.
            Next(dialog);
            Next(dialog);
            Type(dialog, Admin::IDC_LOGIN, "second");
            Type(dialog, Admin::IDC_PASSWORD, "Adm1n-pass");
            Type(dialog, Admin::IDC_VERIFY, "Adm1n-pass");
            for (int i = 0; i < 4; ++i)
                Next(dialog);
            EXPECT_EQ(ActiveTemplate(dialog), 30727u);
            Finish(dialog);
            return static_cast<QDialog*>(dialog)->result();
        });
    // With these arguments the sheet opens on the position page although a module is stored. In
    // moveTo the same wizard leads to that module's page 558 instead, where no second module can
    // be added.
    Frame().Tools().RunWizard(7004, -2, -1);
    ASSERT_TRUE(m_dialogs.empty());
    ASSERT_EQ(ModuleCount(), 2);
    // The wizard edits the last module: the one at position 1.
    EXPECT_EQ(moveTo("0"), IDCANCEL);
    // The refused move must cost neither module: the one at position 0 is not replaced, and the
    // one at position 1 is not lost.
    EXPECT_EQ(ModuleCount(), 2);
    ExpectCompilesClean();
}

// Passwords are typed into masked fields only.
TEST_F(InternetWizard, PasswordsMasked)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      Sheet& sheet = SheetOf(dialog);
                      // The fields are reached through the sheet's page members, since only one
                      // page is active at a time. With the administrator, user and FTP pages in
                      // one table, a single loop can check them.
                      const std::pair<CPropertyPage*, std::vector<int>> fields[] = {
                          {&sheet.m_Admin, {Admin::IDC_PASSWORD, Admin::IDC_VERIFY}},
                          {&sheet.m_Users, {Users::IDC_PASSWORD, Users::IDC_VERIFY}},
                          {&sheet.m_Ftp, {Ftp::IDC_PASSWORD, Ftp::IDC_VERIFY}}};
                      // Opens both service pages before the loop looks for their fields; the
                      // administrator page was already shown during WalkModule.
                      Step(dialog, Sheet::STEP_USERS);
                      Step(dialog, Sheet::STEP_FTP);
                      for (const auto& [page, ids] : fields)
                          for (int id : ids)
                          {
                              QLineEdit* edit = Child<QLineEdit>(page->GetWidget(), id);
                              ASSERT_NE(edit, nullptr) << id;
                              EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << id;
                          }
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The refusals of the module pages, each with its message, the page kept and the focus on the
// field at fault; BOOTP stores no address but keeps the mask.
TEST_F(InternetWizard, ModuleInputRefused)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 638u);
                      using A = InternetWizModuleAddress;
                      struct Case
                      {
                          const char* ip;
                          const char* mask;
                          const char* gateway;
                          UINT message;
                          int field;
                      };
                      const Case cases[] = {
                          {"", "255.255.255.0", "", 15614, A::IDC_IP},
                          {"192.168.1", "255.255.255.0", "", 15614, A::IDC_IP},
                          {"192.168.1.300", "255.255.255.0", "", 15614, A::IDC_IP},
                          {"192.168.1.10", "255.0.255.0", "", 14719, A::IDC_MASK},
                          {"192.168.1.10", "255.255.255.0", "192.168.1.255", 14720, A::IDC_GATEWAY},
                          {"192.168.1.10", "255.255.255.0", "10.0.0.1", 14760, A::IDC_GATEWAY},
                      };
                      for (const Case& c : cases)
                      {
                          SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
                          // All three fields are typed anew for every row, because a refusal keeps
                          // the page and with it the values of the row before.
                          Type(dialog, A::IDC_IP, c.ip);
                          Type(dialog, A::IDC_MASK, c.mask);
                          Type(dialog, A::IDC_GATEWAY, c.gateway);
                          ExpectRefused(
                              dialog, [&] { Next(dialog); }, c.message, c.field);
                      }
                      // The last row left a good IP and mask, so emptying the gateway makes the
                      // page valid: a gateway is optional.
                      Type(dialog, A::IDC_GATEWAY, "");
                      EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 639u);
                      using N = InternetWizNumConnections;
                      Type(dialog, N::IDC_COUNT, "9");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 14647, N::IDC_COUNT);
                      // The count is put right before the byte is made wrong, so only one field is
                      // at fault and the next message must come from the byte.
                      Type(dialog, N::IDC_COUNT, "0");
                      Type(dialog, N::IDC_BYTE, "0");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 14766, N::IDC_BYTE);
                      Type(dialog, N::IDC_BYTE, "1");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 640u);
                      // Tries the values just outside the range at both ends. 32768 is one more
                      // than a signed 16-bit number holds, and 32767 is accepted right after the
                      // loop.
                      for (const char* interval : {"0", "32768"})
                      {
                          Type(dialog, InternetWizGenerateCRC::IDC_INTERVAL, interval);
                          ExpectRefused(
                              dialog, [&] { Next(dialog); }, 14731, InternetWizGenerateCRC::IDC_INTERVAL);
                      }
                      Type(dialog, InternetWizGenerateCRC::IDC_INTERVAL, "32767");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 652u);
                      Type(dialog, Admin::IDC_LOGIN, "chief");
                      Type(dialog, Admin::IDC_PASSWORD, "Adm1n-pass");
                      // The two entries differ only in the case of the last letter, so the
                      // comparison has to be case-sensitive to notice it.
                      Type(dialog, Admin::IDC_VERIFY, "Adm1n-pasS");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 13520, Admin::IDC_PASSWORD);
                      // Both fields now agree, so the refusal can only be about the password
                      // itself and not about a mismatch.
                      Type(dialog, Admin::IDC_PASSWORD, "short");
                      Type(dialog, Admin::IDC_VERIFY, "short");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15512, Admin::IDC_PASSWORD);
                      // An empty login is one the empty user entries hold already.
                      Type(dialog, Admin::IDC_LOGIN, "");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15558, Admin::IDC_LOGIN);
                      // The short password still stands in both fields, yet the message is about
                      // the login. The login is therefore checked before the password, and these
                      // two cases depend on that order.
                      Type(dialog, Admin::IDC_LOGIN, "a:b");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15511, Admin::IDC_LOGIN);
                      // Back to the address page: BOOTP.
                      for (int i = 0; i < 3; ++i)
                          Back(dialog);
                      // Three pages back from 652, over 640 and 639. The refused login does not
                      // hold the user: only Next checks the page.
                      ASSERT_EQ(ActiveTemplate(dialog), 638u);
                      Click(ActivePage(dialog), A::IDC_BOOTP);
                      EXPECT_FALSE(Enabled(dialog, A::IDC_IP));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 639u);
                      // Refers to the configuration inside the open sheet, so it is read before
                      // Cancel. The IP address typed earlier has been taken over once already and
                      // must now be back to 0, while the mask stays as typed.
                      const EX_InternetWizardConfiguration& c = SheetOf(dialog).m_Config;
                      EXPECT_EQ(c.GetUseBOOTP(), 1);
                      EXPECT_EQ(static_cast<unsigned long>(c.m_IPAddress), 0UL);
                      EXPECT_EQ(static_cast<unsigned long>(c.m_GatewayAddress), 0UL);
                      EXPECT_EQ(c.m_SubnetMask.GenerateString(), CString("255.255.255.0"));
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// The refusals of the service pages, each with its message, the page kept and the focus on the
// field at fault.
// A stored administrator password longer than the edit lets one type is shown whole, never
// cut; on Next it is refused with 15587 when its scrambled form is longer than the module
// keeps (32), and taken when it just fits.
class InternetWizardStoredPassword : public InternetWizard
{
protected:
    // A password of one repeated letter: 21 letters scramble to 32 characters, 22 to 34.
    void Check(int length, bool refused)
    {
        Start();
        // CString takes the letter first and the count second, the reverse of std::string, which
        // is used further down for the same text.
        const CString password('a', length);
        EXPECT_EQ(Run(7004,
                      [&](QWidget* dialog)
                      {
                          // Puts the password straight into the sheet's configuration, before the
                          // administrator page is reached, because the page's edit would not let
                          // one this long be typed.
                          SheetOf(dialog).m_Config.m_UserFile.ValidateAndSaveAdminPassword(password);
                          // Makes sure that the long password was stored whole. Had it been cut or
                          // refused here, both tests would pass or fail for the wrong reason.
                          ASSERT_EQ(SheetOf(dialog).m_Config.GetAdminPassword(), password);
                          ASSERT_EQ(ActiveTemplate(dialog), 646u);
                          Next(dialog);
                          Next(dialog);
                          Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.10");
                          Type(dialog, InternetWizModuleAddress::IDC_MASK, "255.255.255.0");
                          Type(dialog, InternetWizModuleAddress::IDC_GATEWAY, "192.168.1.1");
                          Next(dialog);
                          Type(dialog, InternetWizNumConnections::IDC_BYTE, "2");
                          Type(dialog, InternetWizNumConnections::IDC_COUNT, "0");
                          Next(dialog);
                          Type(dialog, InternetWizGenerateCRC::IDC_INTERVAL, "40");
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 652u);
                          EXPECT_EQ(Text(dialog, Admin::IDC_PASSWORD), std::string(length, 'a'));
                          EXPECT_EQ(Text(dialog, Admin::IDC_VERIFY), std::string(length, 'a'));
                          Type(dialog, Admin::IDC_LOGIN, "chief");
                          if (refused)
                          {
                              ExpectRefused(
                                  dialog, [&] { Next(dialog); }, 15587, Admin::IDC_PASSWORD);
                          }
                          else
                          {
                              EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                              EXPECT_EQ(ActiveTemplate(dialog), 654u);
                          }
                          // Holds in both cases: neither the refusal nor the accepted Next may
                          // shorten the stored password. In the refused case the user can still
                          // see and replace it.
                          EXPECT_EQ(SheetOf(dialog).m_Config.GetAdminPassword(), password);
                          Cancel(dialog);
                      }),
                  IDCANCEL);
    }
};

TEST_F(InternetWizardStoredPassword, OneTooLongOnceScrambledIsRefused)
{
    // The limit is 32, so the 34 characters are refused. The test below is the other side of the
    // edge, where 32 against 32 still fits.
    Check(22, true);
}

TEST_F(InternetWizardStoredPassword, OneThatJustFitsOnceScrambledIsTaken)
{
    Check(21, false);
}

TEST_F(InternetWizard, BadInputRefused)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      Step(dialog, Sheet::STEP_USERS);
                      // Kept for the clicks on the user page only; the later steps ask for the
                      // active page again, since this one is no longer it.
                      QWidget* page = ActivePage(dialog);
                      Type(dialog, Users::IDC_LOGIN, "carol");
                      Type(dialog, Users::IDC_PASSWORD, "one-pw11");
                      Type(dialog, Users::IDC_VERIFY, "other-pw");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 13520, Users::IDC_PASSWORD);
                      // The administrator got this login in WalkModule, so the users and the
                      // administrator share one set of names. The passwords still differ from the
                      // case before, but the login's message comes: the login is checked first.
                      Type(dialog, Users::IDC_LOGIN, "chief");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15558, Users::IDC_LOGIN);
                      // Read and write clears read.
                      Click(page, Users::IDC_READ);
                      Click(page, Users::IDC_READ_WRITE);
                      EXPECT_FALSE(Checked(dialog, Users::IDC_READ));
                      // Clearing empties the entry, and an empty entry may be left. Without this
                      // the Next below would be refused again for the login.
                      Click(page, Users::IDC_CLEAR);
                      EXPECT_EQ(Text(dialog, Users::IDC_LOGIN), "");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Step(dialog, Sheet::STEP_EMAIL);
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15531, Servers::IDC_FROM);
                      Type(dialog, Servers::IDC_FROM, "plc@plant.example");
                      Type(dialog, Servers::IDC_SERVER1, "192.168.1.255");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15529, Servers::IDC_SERVER1);
                      Type(dialog, Servers::IDC_SERVER1, "192.168.1.25");
                      // An emptied port does not stay empty: the field fills in 25, the standard
                      // SMTP port, without a message.
                      Type(dialog, Servers::IDC_PORT1, "");
                      EXPECT_EQ(Text(dialog, Servers::IDC_PORT1), "25");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 643u);
                      Type(dialog, Mails::IDC_SUBJECT, "No receiver");
                      TypeText(dialog, Mails::IDC_TEXT, "Level");
                      // Ctrl+Tab types a tab into the message; Tab alone leaves it.
                      auto* message = Child<QPlainTextEdit>(ActivePage(dialog), Mails::IDC_TEXT);
                      QTest::keyClick(message, Qt::Key_Tab, Qt::ControlModifier);
                      QTest::keyClicks(message, QStringLiteral("high"));
                      EXPECT_EQ(message->toPlainText().toStdString(), "Level\thigh");
                      QTest::keyClick(message, Qt::Key_Tab);
                      EXPECT_FALSE(message->hasFocus());
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15531, Mails::IDC_TO);
                      Type(dialog, Mails::IDC_TO, "ops@plant.example");
                      // This name counts 23 characters and is refused, while the 8 of TankMail
                      // below are taken.
                      Type(dialog, Mails::IDC_NAME, "A_name_of_23_characters");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15535, Mails::IDC_NAME);
                      Type(dialog, Mails::IDC_NAME, "TankMail");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Step(dialog, Sheet::STEP_FTP);
                      ASSERT_EQ(ActiveTemplate(dialog), 644u);
                      Type(dialog, Ftp::IDC_USER, "ftpuser");
                      Type(dialog, Ftp::IDC_PASSWORD, "ftp-pass1");
                      Type(dialog, Ftp::IDC_VERIFY, "ftp-pass1");
                      Type(dialog, Ftp::IDC_PATH, "/a.dat");
                      Type(dialog, Ftp::IDC_SERVER, "192.168.1.40");
                      // The e-mail's name is taken.
                      Type(dialog, Ftp::IDC_NAME, "TankMail");
                      // The names of e-mails and FTP operations must differ from each other as
                      // well. Only the number of messages and the kept page are checked here, not
                      // the message's text.
                      EXPECT_EQ(Messages([&] { Next(dialog); }).size(), 1u);
                      EXPECT_EQ(ActiveTemplate(dialog), 644u);
                      Type(dialog, Ftp::IDC_NAME, "TankFile");
                      int vmem = SheetOf(dialog).m_Ftp.m_nVMemBytes;
                      ASSERT_GT(vmem, 100);
                      // One byte too far: with vmem bytes the last valid offset is vmem - 1, but a
                      // start of vmem - 10 and a length of 11 end at vmem - 10 + 11 - 1 = vmem.
                      Type(dialog, Ftp::IDC_START, std::to_string(vmem - 10).c_str());
                      Type(dialog, Ftp::IDC_LENGTH, "11");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15588, Ftp::IDC_START);
                      // A length that is too large is not refused but set to 10240 as soon as the
                      // field is left, so no message is expected.
                      Type(dialog, Ftp::IDC_LENGTH, "20000");
                      EXPECT_EQ(Text(dialog, Ftp::IDC_LENGTH), "10240");
                      // A read into the configuration's own block is refused; a write from it is not.
                      const int table = static_cast<int>(SheetOf(dialog).m_Config.GetStartingAddressOffset());
                      // The offset is the second byte of the configuration table, and 4 bytes from
                      // there still lie inside it.
                      Type(dialog, Ftp::IDC_START, std::to_string(table + 1).c_str());
                      Type(dialog, Ftp::IDC_LENGTH, "4");
                      ExpectRefused(
                          dialog, [&] { Next(dialog); }, 15583, Ftp::IDC_START);
                      // One step down turns the read into a write with the same start and length.
                      // A write only takes data out of the V memory, so it may overlap the table,
                      // and Next passes without a message.
                      auto* type = Child<QComboBox>(ActivePage(dialog), Ftp::IDC_TYPE);
                      type->setFocus();
                      QTest::keyClick(type, Qt::Key_Down);
                      EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// The FTP operation chosen from the keyboard shows its picture beside the fields (read, write,
// delete) and offers the V-memory fields only to a transfer; choosing again brings them back.
TEST_F(InternetWizard, EachFtpOperationShowsItsPicture)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      WalkModule(dialog);
                      Step(dialog, Sheet::STEP_FTP);
                      ASSERT_EQ(ActiveTemplate(dialog), 644u);
                      // The first operation appears again at the end on purpose: after the delete
                      // has disabled the V-memory fields, the last row shows that they and the
                      // picture come back.
                      const struct
                      {
                          int type;
                          UINT picture;
                      } cases[] = {{0, 3918}, {1, 3916}, {2, 3917}, {0, 3918}};
                      for (const auto& k : cases)
                      {
                          SCOPED_TRACE(k.type);
                          auto* type = Child<QComboBox>(ActivePage(dialog), Ftp::IDC_TYPE);
                          ASSERT_NE(type, nullptr);
                          type->setFocus();
                          // Home brings the list to its first entry whatever the row before has
                          // left, so the number of Down keys equals the index wanted. The index is
                          // checked before the picture is judged.
                          QTest::keyClick(type, Qt::Key_Home);
                          for (int i = 0; i < k.type; ++i)
                              QTest::keyClick(type, Qt::Key_Down);
                          ASSERT_EQ(type->currentIndex(), k.type);
                          EXPECT_TRUE(insetpicture::Shows(dialog, Ftp::IDC_PICTURE, k.picture)) << k.picture;
                          EXPECT_EQ(Enabled(dialog, Ftp::IDC_START), k.type != 2);
                          EXPECT_EQ(Enabled(dialog, Ftp::IDC_LENGTH), k.type != 2);
                      }
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// Cancel on any page of the module step, and on the service steps, leaves the saved project as
// it was.
TEST_F(InternetWizard, CancelLeavesProject)
{
    Start();
    // The saved bytes are taken once, before the first run, and compared after every Cancel. A
    // trace left by one run would therefore also show in the ones after it.
    const std::string before = CompiledProjectBytes();
    // The number tells how often Next is pressed before Cancel: 0 cancels on the introduction, 9
    // on the finished page 30727. The value 10 is a case of its own, the full walk with the
    // service steps filled in.
    for (int pages = 0; pages <= 10; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(7004,
                      [&](QWidget* dialog)
                      {
                          if (pages == 10)
                          {
                              WalkModule(dialog);
                              WalkServices(dialog);
                          }
                          for (int i = 0; i < pages && pages < 10; ++i)
                          {
                              // Only the pages that refuse to be left without input get some; the
                              // others pass with the values they offer.
                              switch (ActiveTemplate(dialog))
                              {
                              case 638u:
                                  Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.10");
                                  break;
                              case 639u:
                                  Type(dialog, InternetWizNumConnections::IDC_BYTE, "3");
                                  break;
                              case 652u:
                                  Type(dialog, Admin::IDC_LOGIN, "chief");
                                  Type(dialog, Admin::IDC_PASSWORD, "Adm1n-pass");
                                  Type(dialog, Admin::IDC_VERIFY, "Adm1n-pass");
                                  break;
                              default:
                                  break;
                              }
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_EQ(ModuleCount(), 0);
        // The module count cannot show a changed symbol, block or setting, so the project's bytes
        // are compared too.
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// The step bar and its keys: a step that is not shown is not reached; a changed entry asks
// before the step is left (No drops an incomplete entry, Yes saves or keeps the page); an
// unchanged entry asks nothing.
TEST_F(InternetWizard, StepsAndLeaving)
{
    Start();
    EXPECT_EQ(Run(7004,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 637u);
                      Step(dialog, Sheet::STEP_USERS);
                      EXPECT_EQ(ActiveTemplate(dialog), 637u) << "only the module step is shown";
                      // WalkModule starts on the introduction and checks for it, so the sheet has
                      // to go back there first.
                      Back(dialog);
                      WalkModule(dialog);
                      // The bar's second button, by mouse.
                      CWizardMultiButton& bar = SheetOf(dialog).GetStepBar();
                      // The rectangle is in the bar's own coordinates, which is what mouseClick
                      // expects for the bar's widget. The middle of it stays on the button
                      // whatever size the bar has.
                      const CRect button = bar.GetButtonRect(Sheet::STEP_USERS);
                      QTest::mouseClick(bar.GetWidget(), Qt::LeftButton, {},
                                        QPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));
                      QApplication::processEvents();
                      ASSERT_EQ(ActiveTemplate(dialog), 632u);
                      EXPECT_EQ(bar.GetCurrent(), Sheet::STEP_USERS);
                      // Nothing typed: the FTP step opens without a question.
                      EXPECT_TRUE(Messages([&] { Step(dialog, Sheet::STEP_FTP); }, 0).empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 644u);
                      Step(dialog, Sheet::STEP_USERS);
                      // A login without a password is incomplete: No drops it.
                      Type(dialog, Users::IDC_LOGIN, "dave");
                      m_answers.push_back(IDNO);
                      const std::vector<std::string> asked = Messages([&] { Step(dialog, Sheet::STEP_FTP); }, 0);
                      ASSERT_EQ(asked.size(), 1u);
                      EXPECT_EQ(asked[0], TextOf(15585));
                      ASSERT_EQ(ActiveTemplate(dialog), 644u);
                      // No must drop the typed login altogether; an entry holding a login without
                      // a password would otherwise remain in the configuration.
                      EXPECT_TRUE(SheetOf(dialog).m_Config.m_UserFile.GetUserAt(0).IsEmpty());
                      // Yes with a refused entry keeps the page and its step.
                      Step(dialog, Sheet::STEP_USERS);
                      Type(dialog, Users::IDC_LOGIN, "dave");
                      Type(dialog, Users::IDC_PASSWORD, "dave-pw1");
                      m_answers.push_back(IDYES);
                      const std::vector<std::string> refused = Messages([&] { Step(dialog, Sheet::STEP_FTP); });
                      // Two messages come: first the question, answered with Yes, then the
                      // refusal, because the second password field is still empty. The step bar
                      // must also stay on the users, or it would show another step than the page.
                      ASSERT_EQ(refused.size(), 2u);
                      EXPECT_EQ(refused[1], TextOf(13520));
                      EXPECT_EQ(ActiveTemplate(dialog), 632u);
                      EXPECT_EQ(bar.GetCurrent(), Sheet::STEP_USERS);
                      Type(dialog, Users::IDC_VERIFY, "dave-pw1");
                      // The entry is complete now, so Yes brings only the question, saves the user
                      // and opens the step asked for.
                      m_answers.push_back(IDYES);
                      EXPECT_EQ(Messages([&] { Step(dialog, Sheet::STEP_EMAIL); }, 0).size(), 1u);
                      ASSERT_EQ(ActiveTemplate(dialog), 642u);
                      EXPECT_EQ(SheetOf(dialog).m_Config.m_UserFile.GetUserAt(0).GetUserLogin(), CString("dave"));
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// Every page, as committed: a person looks at them for clipped texts and overlapping controls.
TEST_F(InternetWizard, EveryPageAsCommitted)
{
    Start();
    // Shoot collects the names of pages that differ instead of ending the test, so one run takes
    // the pictures of the whole route and the result is judged at the end.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(7004,
                  [&](QWidget* dialog)
                  {
                      // The pages stand in the order in which Next reaches them, since the loop
                      // walks the sheet as it goes. Adding a page to the wizard means adding its
                      // number at the right place here.
                      for (UINT page : {646u, 637u, 638u, 639u, 640u, 652u, 654u, 641u, 523u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          // Taken before anything is typed, so the picture shows the page as it
                          // opens.
                          Shoot(dialog, "internet-page-" + std::to_string(page), failures);
                          EXPECT_TRUE(headerpicture::Shows(dialog, 3808)) << "page " << page;
                          if (page == 638u)
                              Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.10");
                          if (page == 639u)
                              Type(dialog, InternetWizNumConnections::IDC_BYTE, "2");
                          if (page == 652u)
                          {
                              Type(dialog, Admin::IDC_LOGIN, "chief");
                              Type(dialog, Admin::IDC_PASSWORD, "Adm1n-pass");
                              Type(dialog, Admin::IDC_VERIFY, "Adm1n-pass");
                          }
                          Next(dialog);
                      }
                      Shoot(dialog, "internet-page-30727", failures);
                      for (int step : {1, 2, 3})
                      {
                          Step(dialog, step);
                          Shoot(dialog, "internet-page-" + std::to_string(ActiveTemplate(dialog)), failures);
                          // The e-mail step has a second page, 643, which opens only when the
                          // first has a valid sender and server. The other two steps need no input
                          // for their pictures.
                          if (step == 2)
                          {
                              Type(dialog, Servers::IDC_FROM, "plc@plant.example");
                              Type(dialog, Servers::IDC_SERVER1, "192.168.1.25");
                              Next(dialog);
                              Shoot(dialog, "internet-page-643", failures);
                          }
                      }
                      // The FTP page is untouched and may be left like that; Finish then stores a
                      // module with just the module pages and the mail servers filled in.
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    // A second run is needed because page 558 appears only when the project already holds a
    // module.
    EXPECT_EQ(Run(7004,
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Shoot(dialog, "internet-page-558", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
