// Tests of the Internet module configuration and its three configuration files: record
// validation, the files' text both ways, the project stream, the description parameter and
// the upload mark, assignment, equality in the list, sizes and addresses, and passwords kept
// out of dumps.
#include <afx/CDumpContext.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PasswordScrambler.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CFile.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Splits at CR LF and drops the separators: "a\r\nb\r\n" gives {"a", "b"}, and an empty text gives
// no lines. A tail without CR LF is left out of the result and fails the expectation at the end.
std::vector<std::string> InternetLines(const CString& text)
{
    std::vector<std::string> lines;
    // The length is passed on, so a zero byte inside the text would not cut it short.
    std::string all(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
    size_t start = 0;
    for (size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", start))
    {
        lines.push_back(all.substr(start, at - start));
        // Steps over both characters of the pair; after the last pair start equals the text's
        // size, which is what the expectation below compares.
        start = at + 2;
    }
    EXPECT_EQ(start, all.size()) << "the text ends with CR LF";
    return lines;
}

// Returns the file's whole content whatever its position was, and leaves the position at the start
// so that the file can be read again.
CString MemoryText(CMemFile& file)
{
    const DWORD n = file.GetLength();
    std::vector<char> bytes(n);
    file.SeekToBegin();
    // An empty vector may have a null data pointer, so an empty file is not read at all.
    if (n > 0)
        file.Read(bytes.data(), n);
    file.SeekToBegin();
    return CString(bytes.data(), static_cast<int>(n));
}

// Expects a file just created: the text is written at the current position. The rewind is needed
// because a reader would otherwise begin behind the last byte.
void FillMemory(CMemFile& file, const std::string& text)
{
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.SeekToBegin();
}

// Gives the text form of a configuration file that is expected to be writable. A failure is
// recorded but does not stop the test, because the fatal checks of the framework cannot be used in
// a function that returns a value.
CString Written(const EX_CPQ09_ITConfigFile& configFile)
{
    CMemFile file;
    EXPECT_EQ(configFile.CreateOutputArchive(file), 0);
    return MemoryText(file);
}

EX_CPQ09_EMail Mail(const char* to, const char* subject, const char* text)
{
    EX_CPQ09_EMail mail;
    EXPECT_EQ(mail.ValidateAndSaveMailTo(to), 1);
    EXPECT_EQ(mail.ValidateAndSaveMailSubject(subject), 1);
    EXPECT_EQ(mail.ValidateAndSaveMailText(text), 1);
    return mail;
}

// A complete read operation that the tests bend in one field at a time. With 16 bytes from offset
// 500 it covers VB500 to VB515, and its path is the fallback expected when another path is
// refused.
EX_CPQ09_FtpOperation FtpRead()
{
    EX_CPQ09_FtpOperation op;
    op.ValidateAndSaveOpType(0);
    op.ValidateAndSaveDataLength(16);
    op.ValidateAndSaveAddressOffset(500);
    EXPECT_EQ(op.ValidateAndSaveRemotePath("/data/x.bin"), 1);
    op.ValidateAndSaveIpAddress("192.168.0.40");
    EXPECT_EQ(op.ValidateAndSaveUserLogin("plant"), 1);
    EXPECT_EQ(op.ValidateAndSaveUserPassword("s3cret!!"), 1);
    return op;
}

EX_CPQ09_User User(const char* login, const char* password)
{
    EX_CPQ09_User user;
    EXPECT_EQ(user.ValidateAndSaveUserLogin(login), 1);
    EXPECT_EQ(user.ValidateAndSaveUserPassword(password), 1);
    return user;
}

// The filled configuration shared by the tests below. They rely on its numbers: one e-mail in slot
// 0, one FTP operation in slot 3, one user in slot 1 and position 2. A change here moves expected
// counts, symbols and addresses there.
EX_InternetWizardConfiguration InternetSample()
{
    EX_InternetWizardConfiguration config;
    config.SetConfigurationName("Plant web");
    config.SetStartingAddress(100);
    config.SetModulePosition(2);
    config.m_IPAddress = 0xC0A8000AUL;
    config.m_SubnetMask = 0xFFFFFF00UL;
    config.m_strCtrlSbrName = "IT2_CTRL";
    config.m_strEmailSbrName = "IT2_EMAIL";
    config.m_strFtpSbrName = "IT2_FTP";
    config.SetEmailEnabled(1);
    config.SetFTPEnabled(1);
    config.SetHTTPtEnabled(1);
    config.m_bFourthService = 1;
    config.m_EmailFile.ValidateAndSaveFromName("line3");
    config.m_EmailFile.ValidateAndSaveSMTP1Address(0xC0A80005UL);
    config.m_EmailFile.SetEmailAt(0, Mail("ops@example.com", "Alarm", "Tank high"));
    config.m_FtpFile.SetFtpOpAt(3, FtpRead());
    config.m_UserFile.ValidateAndSaveAdminLogin("admin");
    config.m_UserFile.ValidateAndSaveAdminPassword("adminpass1");
    config.m_UserFile.SetAllowWebAccess(1);
    config.m_UserFile.SetUserAt(1, User("viewer", "viewpass"));
    return config;
}

// Goes through the record setters, which return 1 for a value taken and 0 for one refused, and
// through the completeness checks that look at a record as a whole.
TEST(InternetFileRecordTest, ValidationRulesAndRestores)
{
    struct Case
    {
        // The value handed to the setter; it also labels a failing case.
        const char* what;
        int expected;
    };
    EX_CPQ09_EMail mail = Mail("a@b.example", "S", "T");
    // A refused value leaves the one held before.
    EXPECT_EQ(mail.ValidateAndSaveMailTo("a b@c"), 0);
    EXPECT_EQ(mail.GetMailTo(), CString("a@b.example"));
    EXPECT_EQ(mail.ValidateAndSaveMailTo(CString('x', 65)), 0);
    EXPECT_EQ(mail.ValidateAndSaveMailCC(""), 1);
    EXPECT_EQ(mail.ValidateAndSaveMailSubject(CString('s', 129)), 0);
    // One character over the limit: a text of 1024 characters is accepted further down, 1025 is
    // not.
    EXPECT_EQ(mail.ValidateAndSaveMailText(CString('t', 1025)), 0);
    EXPECT_EQ(mail.ValidateAndSaveSymbol(CString('y', 23)), 0);
    // Blanks at both ends are cut off before the text is stored, so what is read back can differ
    // from what was passed.
    EXPECT_EQ(mail.ValidateAndSaveMailText("  padded  "), 1);
    EXPECT_EQ(mail.GetMailText(), CString("padded"));
    // A record that the value empties is always taken.
    EX_CPQ09_EMail empty;
    EXPECT_EQ(empty.ValidateAndSaveMailSubject(""), 1);
    EXPECT_EQ(empty.IsEmpty(), 1);
    EXPECT_EQ(Mail("x@y", "S", "T").IsIncomplete(), 0);
    EX_CPQ09_EMail noText;
    // A recipient without subject and text is accepted by the setter, yet the record counts as
    // incomplete. Validity of a field and completeness of a record are separate questions.
    noText.ValidateAndSaveMailTo("x@y");
    EXPECT_EQ(noText.IsIncomplete(), 1);

    // Absolute and relative paths with forward slashes pass. A drive letter with its colon, a
    // blank, a leading "." or ".." and a backslash are refused.
    const Case paths[] = {{"/data/x", 1},  {"dir/file.txt", 1}, {"file", 1},    {"C:/data/x", 0},
                          {"/my data", 0}, {"./x", 0},          {"../up/x", 0}, {"..\\x", 0}};
    for (const Case& c : paths)
    {
        // A fresh operation for each case, so that a path accepted in one case cannot become the
        // value held before in the next.
        EX_CPQ09_FtpOperation op = FtpRead();
        EXPECT_EQ(op.ValidateAndSaveRemotePath(c.what), c.expected) << c.what;
        EXPECT_EQ(op.GetRemotePath(), CString(c.expected != 0 ? c.what : "/data/x.bin")) << c.what;
    }
    // The same login rules are expected of FTP operations and of users: a colon, a blank, a slash,
    // the control character 0x7F and an empty login are refused.
    const Case logins[] = {{"plant", 1}, {"a:b", 0}, {"sp ace", 0}, {"x/y", 0}, {"\x7F", 0}, {"", 0}};
    for (const Case& c : logins)
    {
        EX_CPQ09_FtpOperation op = FtpRead();
        EXPECT_EQ(op.ValidateAndSaveUserLogin(c.what), c.expected) << c.what;
        EX_CPQ09_User user = User("u", "p");
        EXPECT_EQ(user.ValidateAndSaveUserLogin(c.what), c.expected) << c.what;
    }
    EX_CPQ09_FtpOperation op = FtpRead();
    EXPECT_EQ(op.GetStartingAddressString(), CString("VB500"));
    // The last byte is included: 500 + 16 - 1 = 515.
    EXPECT_EQ(op.GetEndingAddressString(), CString("VB515"));
    EXPECT_EQ(op.IsIncomplete(), 0);
    // Offset 0 counts as no address, which a read operation needs.
    op.ValidateAndSaveAddressOffset(0);
    EXPECT_EQ(op.IsIncomplete(), 1);
    // Type 2 is the delete operation, written as D in the file. It moves no data, so the missing
    // address no longer makes it incomplete.
    op.ValidateAndSaveOpType(2);
    EXPECT_EQ(op.IsIncomplete(), 0);

    // Privileges: not on an empty user, not while both read and read-write are held.
    EX_CPQ09_User nobody;
    EXPECT_EQ(nobody.ValidateAndSaveUserPrivileges(1, 0, 0, 0), 0);
    // Clearing the privileges of an empty user is accepted, as it grants nothing.
    EXPECT_EQ(nobody.ValidateAndSaveUserPrivileges(0, 0, 0, 0), 1);
    EX_CPQ09_User user = User("u", "p");
    EXPECT_EQ(user.ValidateAndSaveUserPrivileges(1, 0, 0, 1), 1);
    // The first and the fourth flag together give 0x10004; the same mask appears as 00010004 in
    // the user file's line.
    EXPECT_EQ(user.GetPrivilegesMask(), 0x10004UL);
    // Setting both flags at once is accepted. The refusal depends on what is held already, so the
    // next call fails although it would clear everything.
    EXPECT_EQ(user.ValidateAndSaveUserPrivileges(1, 1, 0, 0), 1);
    EXPECT_EQ(user.ValidateAndSaveUserPrivileges(0, 0, 0, 0), 0);

    // The administrator's login and password: a refused one leaves the one held before.
    EX_CPQ09_UserConfigFile users;
    EXPECT_EQ(users.ValidateAndSaveAdminLogin("admin"), 1);
    EXPECT_EQ(users.ValidateAndSaveAdminLogin("ad min"), 0);
    EXPECT_EQ(users.GetAdminLogin(), CString("admin"));
    EXPECT_EQ(users.ValidateAndSaveAdminPassword("longenough"), 1);
    // Five characters are too few and the 33 of the next call too many, while the ten of
    // "longenough" pass.
    EXPECT_EQ(users.ValidateAndSaveAdminPassword("short"), 0);
    EXPECT_EQ(users.ValidateAndSaveAdminPassword(CString('p', 33)), 0);
    EXPECT_EQ(users.GetAdminPassword(), CString("longenough"));
    users.SetUserAt(2, User("viewer", "v"));
    // The check covers the administrator's login as well as the user slots, and it compares with
    // case: "Viewer" does not clash with "viewer".
    EXPECT_EQ(users.CheckForDuplicateUserName("admin"), 1);
    EXPECT_EQ(users.CheckForDuplicateUserName("viewer"), 1);
    EXPECT_EQ(users.CheckForDuplicateUserName("Viewer"), 0);

    EX_CPQ09_EMailConfigFile mails;
    // 0 and 65536 lie just outside the valid port numbers 1 to 65535. Both are refused, so the
    // default 25 is still there afterwards.
    EXPECT_EQ(mails.ValidateAndSavePort1(0), 0);
    EXPECT_EQ(mails.ValidateAndSavePort1(65536), 0);
    EXPECT_EQ(mails.GetServer1Port(), 25);
    EXPECT_EQ(mails.IsIncomplete(), 0);
    // An untouched file counts as complete. Once a sender is named a server is needed too, and the
    // address set below completes the file again.
    mails.ValidateAndSaveFromName("me");
    EXPECT_EQ(mails.IsIncomplete(), 1);
    mails.ValidateAndSaveSMTP1Address("10.0.0.1");
    EXPECT_EQ(mails.IsIncomplete(), 0);
}

// Fixes the line layout of the three files when nothing is configured. Unused slots are written as
// well, so a line's index follows directly from its slot number.
TEST(InternetFileTextTest, DefaultFilesAndTheirLines)
{
    const std::vector<std::string> mail = InternetLines(Written(EX_CPQ09_EMailConfigFile()));
    // Three header lines, five lines for sender and servers, 32 e-mails of four lines each and
    // END: 3 + 5 + 128 + 1 = 137.
    ASSERT_EQ(mail.size(), 3u + 5 + 128 + 1);
    // The time differs from run to run, so just the start of the line is compared.
    EXPECT_EQ(mail[0].rfind("TIMESTAMP=", 0), 0u);
    EXPECT_EQ(mail[1], "FILETYPE=EDB");
    EXPECT_EQ(mail[2], "FILEFORMAT=01");
    EXPECT_EQ(mail[3], "FROM=");
    EXPECT_EQ(mail[4], "SMTPSA1=0.0.0.0");
    EXPECT_EQ(mail[5], "SMTPSP1=25");
    EXPECT_EQ(mail[8], "00|TO|");
    EXPECT_EQ(mail[11], "00|TX|");
    EXPECT_EQ(mail[135], "31|TX|");
    EXPECT_EQ(mail.back(), "END");

    const std::vector<std::string> ftp = InternetLines(Written(EX_CPQ09_FTPConfigFile()));
    // One line for each of the 32 operations between header and END, so operation 31 is at 3 + 31
    // = 34.
    ASSERT_EQ(ftp.size(), 3u + 32 + 1);
    EXPECT_EQ(ftp[1], "FILETYPE=FDB");
    EXPECT_EQ(ftp[3], "00|||||||");
    EXPECT_EQ(ftp[34], "31|||||||");

    const std::vector<std::string> users = InternetLines(Written(EX_CPQ09_UserConfigFile()));
    // Eight users with one line each; user 7 is at 3 + 7 = 10. The second field is the privilege
    // mask in eight hexadecimal digits.
    ASSERT_EQ(users.size(), 3u + 8 + 1);
    EXPECT_EQ(users[3], "00|00000000||");
    EXPECT_EQ(users[10], "07|00000000||");
    EXPECT_EQ(EX_CPQ09_UserConfigFile().GetFileExtension(), CString(".udb"));
}

// Writes filled files, reads them into fresh objects and compares, then feeds in damaged or
// unsuitable content to show where reading or writing stops and what has been taken by then.
TEST(InternetFileTextTest, FilledFilesReadBack)
{
    EX_CPQ09_EMailConfigFile mails;
    mails.ValidateAndSaveFromName("line3");
    mails.ValidateAndSaveSMTP1Address("192.168.0.5");
    mails.ValidateAndSavePort2(8);
    mails.SetEmailAt(4, Mail("ops@x", "Tank", "Level high\r\nvalve\tshut"));
    const CString mailText = Written(mails);
    const std::vector<std::string> lines = InternetLines(mailText);
    // Ports are padded to two digits, so 8 is written as 08.
    EXPECT_EQ(lines[7], "SMTPSP2=08");
    // E-mail 4, fourth line: 8 + 16 + 3 = 27. The line break and the tab become the two-character
    // forms \n and \t, because a real CR LF would end the line of the file in the middle of the
    // text.
    EXPECT_EQ(lines[8 + 4 * 4 + 3], "04|TX|Level high\\nvalve\\tshut");
    CMemFile in;
    FillMemory(in, std::string(static_cast<LPCSTR>(mailText)));
    EX_CPQ09_EMailConfigFile back;
    ASSERT_EQ(back.ValidateAndParseConfigFile(in), 0);
    EXPECT_TRUE(back == mails);
    EXPECT_EQ(back.GetEmailAt(4).GetMailText(), CString("Level high\r\nvalve\tshut"));

    // A port of 0 is refused and the previous one stays; reading goes on.
    std::string text(static_cast<LPCSTR>(mailText));
    const size_t portAt = text.find("SMTPSP1=25");
    // Replaces exactly the ten characters of "SMTPSP1=25"; the CR LF behind them has to stay.
    text.replace(portAt, 10, "SMTPSP1=0");
    CMemFile zeroPort;
    FillMemory(zeroPort, text);
    EX_CPQ09_EMailConfigFile kept;
    // 110 differs from the default 25, so the check below can tell a port that was kept from one
    // that was reset.
    kept.ValidateAndSavePort1(110);
    EXPECT_EQ(kept.ValidateAndParseConfigFile(zeroPort), 0);
    EXPECT_EQ(kept.GetServer1Port(), 110);

    // An empty e-mail 5 read over one with a subject and text: refused there.
    EX_CPQ09_EMailConfigFile busy;
    // Slot 5 is filled here but empty in the file. Emptying one field while others of the record
    // are still filled is not the same as reading into an empty record.
    busy.SetEmailAt(5, Mail("a@b", "Subject", "Text"));
    CMemFile again;
    FillMemory(again, std::string(static_cast<LPCSTR>(mailText)));
    EXPECT_EQ(busy.ValidateAndParseConfigFile(again), SC_FILE_FORMAT_ERROR);
    // What was read before the error stays: e-mail 4 has been taken although the file as a whole
    // was refused. A caller that needs all or nothing has to read into a copy.
    EXPECT_EQ(busy.GetEmailAt(4).GetMailSubject(), CString("Tank"));

    // A 1024-character text with a tab grows past its limit in the file form.
    EX_CPQ09_EMailConfigFile longText;
    // 511 + 1 + 512 = 1024 characters, the longest text the record takes. In the file the tab is
    // written as two characters, giving 1025, so the text can be written but not read back.
    longText.SetEmailAt(0, Mail("a@b", "S", CString('x', 511) + "\t" + CString('x', 512)));
    ASSERT_EQ(longText.GetEmailAt(0).GetMailText().GetLength(), 1024);
    CMemFile longFile;
    FillMemory(longFile, std::string(static_cast<LPCSTR>(Written(longText))));
    EX_CPQ09_EMailConfigFile longBack;
    EXPECT_EQ(longBack.ValidateAndParseConfigFile(longFile), SC_FILE_FORMAT_ERROR);

    // FTP operations and users, passwords scrambled on the line and back in the clear.
    EX_CPQ09_FTPConfigFile ftp;
    ftp.SetFtpOpAt(2, FtpRead());
    EX_CPQ09_FtpOperation del = FtpRead();
    del.ValidateAndSaveOpType(2);
    ftp.SetFtpOpAt(9, del);
    const CString ftpText = Written(ftp);
    const std::vector<std::string> ftpLines = InternetLines(ftpText);
    // Operation 2 is at 3 + 2 = 5. The comparison ends before the last field, which holds the
    // scrambled password.
    EXPECT_EQ(ftpLines[5].rfind("02|R|16|VB500|/data/x.bin|192.168.0.40|plant|", 0), 0u);
    EXPECT_EQ(ftpLines[5].find("s3cret!!"), std::string::npos);
    // A delete operation leaves the length and address fields empty, though the object still holds
    // 16 and 500 from the read operation it was made from.
    EXPECT_EQ(ftpLines[12].rfind("09|D|||/data/x.bin|192.168.0.40|plant|", 0), 0u);
    CMemFile ftpIn;
    FillMemory(ftpIn, std::string(static_cast<LPCSTR>(ftpText)));
    EX_CPQ09_FTPConfigFile ftpBack;
    ASSERT_EQ(ftpBack.ValidateAndParseConfigFile(ftpIn), 0);
    EXPECT_EQ(ftpBack.GetFtpOpAt(2).GetUserPassword(), CString("s3cret!!"));
    EXPECT_EQ(ftpBack.GetFtpOpAt(9).GetOpType(), 2);
    EXPECT_EQ(ftpBack.GetFtpOpAt(2).GetAddressOffset(), 500);

    EX_CPQ09_UserConfigFile users;
    // The equal signs inside the password have to survive scrambling and reading back; the
    // comparison of the whole user below covers that.
    EX_CPQ09_User reader = User("viewer", "view==pass");
    reader.ValidateAndSaveUserPrivileges(1, 0, 0, 1);
    users.SetUserAt(1, reader);
    const CString userText = Written(users);
    EXPECT_EQ(InternetLines(userText)[4].rfind("01|00010004|viewer|", 0), 0u);
    CMemFile userIn;
    FillMemory(userIn, std::string(static_cast<LPCSTR>(userText)));
    EX_CPQ09_UserConfigFile usersBack;
    ASSERT_EQ(usersBack.ValidateAndParseConfigFile(userIn), 0);
    EXPECT_TRUE(usersBack.GetUserAt(1) == reader);

    // Broken lines: a one-digit user index, a missing password field, a mask with other bits.
    struct Broken
    {
        const char* line;
        // Chooses the reader for the line: a single user record, or the whole FTP file.
        bool user;
        long status;
    };
    // The first three fail for their form: the index has one digit, the field behind the login is
    // missing, or the operation letter is unknown. The last one is valid: 0x48 sets two privileges
    // other than read.
    const Broken broken[] = {{"1|00000000||", true, SC_FILE_FORMAT_ERROR},
                             {"00|R|4|VB0|/p|1.2.3.4|me", false, SC_FILE_FORMAT_ERROR},
                             {"00|X|4|VB0|/p|1.2.3.4|me|", false, SC_FILE_FORMAT_ERROR},
                             {"00|00000048|u|", true, 0}};
    for (const Broken& b : broken)
    {
        CMemFile file;
        FillMemory(file, std::string("T\r\nF\r\nV\r\n") + b.line + "\r\n");
        if (b.user)
        {
            EX_CPQ09_User one;
            EX_CPQ09_LineReader reader(file);
            // The record is read directly, not through its file class, so the three lines in front
            // of it have to be skipped by hand.
            for (int i = 0; i < 3; ++i)
                reader.ReadLine();
            // The index passed agrees with the number in the line, so "1|" is refused for its
            // missing digit and not for naming another slot.
            EXPECT_EQ(one.InputFromFile(reader, b.line[0] == '1' ? 1 : 0), b.status) << b.line;
            if (b.status == 0)
            {
                EXPECT_EQ(one.IsUserReadWriteEnabled(), 1);
                EXPECT_EQ(one.IsUserSystemStateEnabled(), 1);
                EXPECT_EQ(one.IsUserReadEnabled(), 0);
            }
        }
        else
        {
            EX_CPQ09_FTPConfigFile one;
            EXPECT_EQ(one.ValidateAndParseConfigFile(file), b.status) << b.line;
        }
    }

    // A password that cannot be scrambled (here a blank, from a stream written elsewhere)
    // stops the file there.
    CCompMemFile stream;
    // The record goes through the binary stream, so that a password with a blank can be put into
    // an operation without passing the setter.
    FtpRead().Store(stream);
    std::vector<BYTE> record(stream.GetLength());
    stream.SeekToBegin();
    stream.ReadBytes(record.data(), static_cast<UINT>(record.size()));
    const std::string recordText(record.begin(), record.end());
    // Turns "s3cret!!" into "s3 ret!!". The character is replaced in place, so the record keeps
    // its length and can still be retrieved.
    record[recordText.find("s3cret!!") + 2] = ' ';
    CCompMemFile patched;
    patched.Write(record.data(), static_cast<UINT>(record.size()));
    patched.SeekToBegin();
    EX_CPQ09_FtpOperation blank;
    blank.Retrieve(patched);
    EX_CPQ09_FTPConfigFile badFtp;
    // Slot 1 and not 0, so that one good line comes before the failing one and the partial output
    // can be checked.
    badFtp.SetFtpOpAt(1, blank);
    CMemFile badFile;
    EXPECT_EQ(badFtp.CreateOutputArchive(badFile), SC_FILE_FORMAT_ERROR);
    const std::vector<std::string> partial = InternetLines(MemoryText(badFile));
    // The three header lines and operation 0. As the text must end with CR LF, this also shows
    // that no piece of operation 1's line was written.
    ASSERT_EQ(partial.size(), 4u);
    EXPECT_EQ(partial[3], "00|||||||");
}

TEST(InternetFileTextTest, NamedFilesTakeTheirExtension)
{
    // The process id keeps runs at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zel-internet-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EX_InternetWizardConfiguration config = InternetSample();
    CString path = (dir / "mail").string().c_str();
    // The path is both input and output: "mail" comes back as "mail.edb", which is why it can be
    // used for reading below.
    ASSERT_EQ(config.GenerateEmailConfigFile(path), 0);
    EXPECT_EQ(path, CString((dir / "mail.edb").string().c_str()));
    EXPECT_TRUE(std::filesystem::exists(dir / "mail.edb"));
    EX_InternetWizardConfiguration other;
    ASSERT_EQ(other.ValidateAndStoreEmailConfigFile(path), 0);
    EXPECT_TRUE(other.m_EmailFile == config.m_EmailFile);
    EXPECT_EQ(other.ValidateAndStoreUserConfigFile(CString((dir / "missing.udb").string().c_str())),
              SC_FILE_OPEN_FAILED);
    // The parent directory does not exist, so the file cannot be created; this has the same status
    // as a missing file on reading.
    CString noDir = (dir / "no-such-dir" / "x").string().c_str();
    EXPECT_EQ(config.GenerateUserConfigFile(noDir), SC_FILE_OPEN_FAILED);
    std::filesystem::remove_all(dir);
}

// Checks the derived numbers of a configuration: its size, the addresses that follow from its
// start, the counts of filled slots and which partner addresses fit the module's network.
TEST(InternetConfigTest, SizesAddressesAndChecks)
{
    EX_InternetWizardConfiguration config;
    EXPECT_EQ(config.GetConfigType(), 129);
    EXPECT_EQ(config.IsEmailEnabled(), 0);
    EXPECT_EQ(config.IsFTPEnabled(), 0);
    EXPECT_EQ(config.IsHTTPEnabled(), 0);
    EXPECT_EQ(config.GetCreatedFromUpload(), 0);
    EXPECT_EQ(config.CalculateConfigSize(), 295);
    config.SetStartingAddress(100);
    // With the start at 100 the scratchpad begins 263 bytes further on, at 363; the addresses
    // checked next are laid out from the same start.
    EXPECT_EQ(config.GetScratchpadOffset(), 363);
    EXPECT_EQ(config.GetCommandBytePageID(), 639);
    const EX_InternetModuleAddresses addresses(config);
    EXPECT_EQ(addresses.m_WorkSpace.m_ulOffset, 363u);
    EXPECT_EQ(addresses.LastGlobal_Status.m_ulOffset, 390u);
    EXPECT_EQ(addresses.Mail_FTP_Status_W.m_eSize, OPSIZE_WORD);
    // Bit addresses are counted in bits: byte 363 + 31 = 394, bit 7, gives 394 * 8 + 7 = 3159.
    // Byte and word addresses such as the two above stay in bytes.
    EXPECT_EQ(addresses.FTPC_Cmd_Active.m_ulOffset, (363u + 31) * 8 + 7);
    EXPECT_EQ(addresses.HTTP_Ready.m_ulOffset, 237u * 8 + 5);

    EX_InternetWizardConfiguration sample = InternetSample();
    EXPECT_EQ(sample.NeedInternetSymbols(), 1);
    EXPECT_EQ(sample.GetNumberConfiguredEmails(), 1);
    EXPECT_EQ(sample.GetNumberConfiguredDataTransfers(), 1);
    EXPECT_EQ(sample.GetNumberConfiguredUsers(), 1);
    EX_InternetWizardConfiguration usersOnly;
    // Users alone need no symbols, while a single e-mail does, even an incomplete one as added
    // below.
    usersOnly.m_UserFile.SetUserAt(0, User("u", "p"));
    EXPECT_EQ(usersOnly.NeedInternetSymbols(), 0);
    EX_CPQ09_EMail ccOnly;
    ccOnly.ValidateAndSaveMailTo("x@y");
    usersOnly.m_EmailFile.SetEmailAt(7, ccOnly);
    EXPECT_EQ(usersOnly.NeedInternetSymbols(), 1);

    // Mail servers: in the module's network without a gateway; the second may be cleared.
    EXPECT_EQ(sample.ValidateAndSaveEmailServer1(0xC0A80063UL), 1);
    EXPECT_EQ(sample.m_EmailFile.GetServer1Address(), 0xC0A80063UL);
    EXPECT_EQ(sample.ValidateAndSaveEmailServer1(0x0A000001UL), 0);
    EXPECT_EQ(sample.m_EmailFile.GetServer1Address(), 0xC0A80063UL);
    // The file's own setter is used here to fill the second server, so that the 0 passed next has
    // something to clear.
    sample.m_EmailFile.ValidateAndSaveSMTP2Address(0xC0A80007UL);
    EXPECT_EQ(sample.ValidateAndSaveEmailServer2(0), 1);
    EXPECT_EQ(sample.m_EmailFile.GetServer2Address(), 0UL);
    // FTP partners: nothing stored for an empty operation; a loopback partner passes.
    EXPECT_EQ(sample.ValidateAndSaveFtpPartnerAddress(0x0A000001UL, 0), 1);
    EXPECT_EQ(sample.m_FtpFile.GetFtpOpAt(0).GetIpAddress(), 0UL);
    EXPECT_EQ(sample.ValidateAndSaveFtpPartnerAddress(0x7F000001UL, 3), 1);
    EXPECT_EQ(sample.ValidateAndSaveFtpPartnerAddress(0x0A000001UL, 3), 0);
    EXPECT_EQ(sample.m_FtpFile.GetFtpOpAt(3).GetIpAddress(), 0x7F000001UL);
}

// Follows one configuration through its three ways of being carried: the project stream, the
// description parameter as uploaded from a module, and assignment. Each carries a different part
// of it, and the checks tell what is taken over, what stays and what is reset.
TEST(InternetConfigTest, StreamParameterUploadAndAssignment)
{
    EX_InternetWizardConfiguration config = InternetSample();
    // Set before storing and expected empty after reading: the stream does not carry the new
    // names.
    config.m_strNewEmailSbrName = "NEW_EMAIL";
    CCompMemFile file;
    config.Store(file);
    // Retrieve expects to start behind the first three bytes that Store writes, so the caller has
    // to skip them.
    file.Seek(3, CFile::begin);
    EX_InternetWizardConfiguration read;
    ASSERT_EQ(read.Retrieve(file), 1);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.IsEmailEnabled(), 1);
    EXPECT_EQ(read.IsHTTPEnabled(), 1);
    EXPECT_EQ(read.m_bFourthService, 1);
    EXPECT_EQ(read.m_strFtpSbrName, CString("IT2_FTP"));
    EXPECT_TRUE(read.m_EmailFile == config.m_EmailFile);
    EXPECT_TRUE(read.m_FtpFile == config.m_FtpFile);
    EXPECT_TRUE(read.m_UserFile == config.m_UserFile);
    EXPECT_TRUE(read.m_strNewEmailSbrName.IsEmpty());

    // A format byte of another value is refused.
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    EX_EMQ4WizardConfiguration ethernetPart(WIZ_KIND_INTERNET_MODULE);
    // Both sides are cast to the base class so that just the Ethernet part is copied. Stored
    // alone, it is as long as the part in front of the Internet data in the full stream.
    static_cast<EX_EMQ4WizardConfiguration&>(ethernetPart) = static_cast<const EX_EMQ4WizardConfiguration&>(config);
    CCompMemFile head;
    ethernetPart.Store(head);
    // The length of the Ethernet part is the index of the first byte behind it, which is the
    // format byte of the Internet part.
    bytes[head.GetLength()] = 1;
    CCompMemFile bad;
    bad.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    bad.Seek(3, CFile::begin);
    bool bThrown = false;
    try
    {
        read.Retrieve(bad);
    }
    catch (const CStatusException& e)
    {
        // An exception with another status leaves the flag false, so the test insists on this
        // reason and not just on some failure.
        bThrown = e.GetStatusCode() == SC_RECORD_VERSION_UNKNOWN;
    }
    EXPECT_TRUE(bThrown);

    // The parameter: 18 bytes and the four strings behind the Ethernet part.
    EX_InternetWizardConfiguration blank;
    // The qualified name calls the base class's version on the same object. The difference is
    // exactly 18 because the strings of a blank configuration add no characters.
    EXPECT_EQ(blank.GetDescriptionParamSize(), blank.EX_EMQ4WizardConfiguration::GetDescriptionParamSize() + 18);
    CByteArray param;
    config.GetDescriptionParam(param);
    EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
    EX_InternetWizardConfiguration wizard = InternetSample();
    // The wizard's copy is made to differ from the sample in one operation and in the login, so
    // that each value checked below shows whether it came from the parameter or was there before.
    wizard.m_FtpFile.SetFtpOpAt(3, EX_CPQ09_FtpOperation());
    wizard.m_UserFile.ValidateAndSaveAdminLogin("other");
    EX_InternetWizardConfiguration uploaded = wizard;
    ASSERT_EQ(uploaded.InitFromDescriptionParam(cursor), 1);
    // The reader must end exactly behind the parameter; bytes left over would mean that the sizes
    // of writer and reader have drifted apart.
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    EXPECT_EQ(uploaded.GetCreatedFromUpload(), 1);
    EXPECT_EQ(uploaded.GetAdminLogin(), CString("admin"));
    EXPECT_EQ(uploaded.m_strEmailSbrName, CString("IT2_EMAIL"));
    // What the parameter does not carry stays: files; the switches are reset.
    EXPECT_TRUE(uploaded.m_EmailFile == wizard.m_EmailFile);
    // The sample had e-mail switched on, so the 0 comes from the reset.
    EXPECT_EQ(uploaded.IsEmailEnabled(), 0);

    // Assigned over the wizard's configuration, the upload keeps its files and users.
    EX_InternetWizardConfiguration target = wizard;
    // The upload holds 1 here. The 0 found after the assignment shows that this switch stays with
    // the target, while the administrator's login and password come from the upload.
    target.m_UserFile.SetAllowWebAccess(0);
    target = uploaded;
    EXPECT_EQ(target.GetAdminLogin(), CString("admin"));
    EXPECT_EQ(target.GetAdminPassword(), CString("adminpass1"));
    EXPECT_EQ(target.IsWebAccessEnabled(), 0);
    EXPECT_TRUE(target.m_FtpFile == wizard.m_FtpFile);
    EXPECT_TRUE(target.m_UserFile.GetUserAt(1) == wizard.m_UserFile.GetUserAt(1));
    EXPECT_EQ(target.GetCreatedFromUpload(), 1);
    // Unlike the assignment, Copy leaves the upload mark cleared.
    target.Copy(uploaded);
    EXPECT_EQ(target.GetCreatedFromUpload(), 0);

    // An Ethernet module's parameter is not read as an Internet module's.
    EX_EMQ4WizardConfiguration ethernet;
    CByteArray ethernetParam;
    ethernet.GetDescriptionParam(ethernetParam);
    EX_DescriptionReader other(ethernetParam.GetData(), ethernetParam.GetData() + ethernetParam.GetSize());
    EXPECT_EQ(read.InitFromDescriptionParam(other), 0);
    // A refused parameter leaves the reader where it was, so another configuration type can still
    // try the same bytes.
    EXPECT_EQ(other.GetPosition(), ethernetParam.GetData());

    // The older parameter of the Internet module, with the administrator for minor version 1.
    std::vector<BYTE> older = {129, 0, 0, 1, 4, 2, 30, 1};
    for (const char* text : {"C", "X", "F", "SYM", "MAIL", "FTP"})
    {
        const auto n = static_cast<BYTE>(std::char_traits<char>::length(text));
        // Each string is a four-byte length, low byte first, followed by its characters without a
        // terminator.
        older.insert(older.end(), {n, 0, 0, 0});
        older.insert(older.end(), text, text + n);
    }
    // The starting address, low byte first: 0x0190 = 400.
    older.insert(older.end(), {0x90, 0x01});
    for (const char* text : {"boss", "bosspassword"})
    {
        const auto n = static_cast<BYTE>(std::char_traits<char>::length(text));
        older.insert(older.end(), {n, 0, 0, 0});
        older.insert(older.end(), text, text + n);
    }
    EX_DescriptionReader olderCursor(older.data(), older.data() + older.size());
    EX_InternetWizardConfiguration fromOlder;
    ASSERT_EQ(fromOlder.InitFromDescriptionParam(olderCursor), 1);
    EXPECT_EQ(olderCursor.GetRemaining(), 0u);
    EXPECT_EQ(fromOlder.GetModulePosition(), 4);
    EXPECT_EQ(fromOlder.m_nKeepAliveInterval, 30);
    EXPECT_EQ(fromOlder.m_strFtpSbrName, CString("FTP"));
    EXPECT_EQ(fromOlder.GetStartingAddressOffset(), 400u);
    EXPECT_EQ(fromOlder.GetAdminPassword(), CString("bosspassword"));
    EXPECT_EQ(fromOlder.GetCreatedFromUpload(), 1);
}

// Puts two modules into a project list, reopens the list from its stream and checks the tree nodes
// and the dump of one of them.
TEST(InternetConfigTest, ListTreeAndDumpWithoutPasswords)
{
    // Two Internet modules are the same configuration only at the same position: a second
    // one is kept apart, and the same one replaced.
    PdWizardConfigList list;
    EX_InternetWizardConfiguration first = InternetSample();
    EX_InternetWizardConfiguration second = InternetSample();
    second.SetModulePosition(5);
    second.SetConfigurationName("Second");
    // The two differ in name as well, but it is the position that lets the list tell them apart.
    EXPECT_FALSE(first == second);
    list.StoreConfig(&first, 0);
    list.StoreConfig(&second, 0);
    EXPECT_EQ(list.GetSize(), 2);
    first.SetHTTPtEnabled(0);
    list.StoreConfig(&first, 0);
    // Still two entries, and the changed switch is found at index 0: the replacement keeps the
    // entry's place in the list.
    ASSERT_EQ(list.GetSize(), 2);
    auto* pFirst =
        static_cast<EX_InternetWizardConfiguration*>(list.GetAt(0)->QueryBase(g_exInternetWizardConfigurationID));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->IsHTTPEnabled(), 0);

    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdWizardConfigList reopened;
    reopened.Retrieve(file);
    ASSERT_EQ(reopened.GetSize(), 2);
    EXPECT_EQ(reopened.GetAt(1)->GetClsId(), g_exInternetWizardConfigurationID);
    // The identifier is the module's position, so the second entry gives 5 after reopening.
    EXPECT_EQ(reopened.GetAt(1)->GetUniqueIdentifier(), 5);

    pFirst->AddTreeNodesForConfig();
    ASSERT_EQ(pFirst->GetNodeCnt(), 9);
    const int pages[] = {652, 644, 642, 632};
    // Nodes 5 to 8 are the last four of the nine; their order is part of what is checked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pFirst->GetNode(pFirst->GetNodeAt(5 + i))->GetIDOffset(), pages[i]);
    EXPECT_NE(CString(pFirst->GetNode(pFirst->GetNodeAt(5))->GetName()).Find("admin"), -1);
    EXPECT_EQ(pFirst->GetNode(pFirst->GetNodeAt(0))->GetIDOffset(), 641);

    CMemFile dump;
    {
        // The inner block ends the dump context before the memory file is read.
        CDumpContext dc(&dump);
        pFirst->Dump(dc);
    }
    const CString text = MemoryText(dump);
    // Finding the login shows that the user data was dumped, so the missing passwords below are
    // not just the result of an empty dump.
    EXPECT_NE(text.Find("admin"), -1);
    EXPECT_EQ(text.Find("adminpass1"), -1);
    EXPECT_EQ(text.Find("viewpass"), -1);
    EXPECT_EQ(text.Find("s3cret"), -1);
}

} // namespace

#include <Sysbase/project/PdProject.h>

namespace
{

// The project's operations on its Internet modules: a file read into the module at a
// position, and the wizard's copy that is no longer marked as uploaded.
TEST(InternetConfigTest, ProjectFilesByPositionAndTheUploadMark)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zel-internet-project-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EX_InternetWizardConfiguration source = InternetSample();
    CString path = (dir / "users").string().c_str();
    // The call adds the extension to the path, and the project reads the file under that completed
    // name.
    ASSERT_EQ(source.GenerateUserConfigFile(path), 0);

    PdProject project;
    EX_InternetWizardConfiguration uploaded;
    uploaded.SetModulePosition(2);
    // Marked on purpose: otherwise the cleared mark checked at the end would prove nothing.
    uploaded.SetCreatedFromUpload(1);
    project.GetWizardListPointer()->StoreConfig(&uploaded, 0);
    EXPECT_EQ(project.StoreITUserConfigFileAtPosition(path, 2), 0);
    // No module at that position: nothing to read into.
    EXPECT_EQ(project.StoreITUserConfigFileAtPosition(path, 5), 0);
    // Position 2 does hold a module, so here the file is really opened and its absence is
    // reported.
    EXPECT_EQ(project.StoreITEmailConfigFileAtPosition(CString((dir / "missing.edb").string().c_str()), 2),
              SC_FILE_OPEN_FAILED);

    // The test owns the copy. The pointer taken from it below stays valid as long as the copy
    // lives and must not be deleted.
    const std::unique_ptr<PdWizardConfiguration> pCopy = project.GetInternetWizardConfigAt(0);
    const auto* pInternet =
        static_cast<const EX_InternetWizardConfiguration*>(pCopy->QueryBase(g_exInternetWizardConfigurationID));
    ASSERT_NE(pInternet, nullptr);
    EXPECT_EQ(pInternet->GetCreatedFromUpload(), 0);
    // Shows that the file read at position 2 reached the module in the list, and that the copy
    // carries its users.
    EXPECT_TRUE(pInternet->m_UserFile.GetUserAt(1) == source.m_UserFile.GetUserAt(1));
    std::filesystem::remove_all(dir);
}

// The module's key phrase is a setting whose default is the factory phrase: a password
// scrambled under the setting's phrase reads back only under it.
TEST(InternetConfigTest, TheKeyPhraseIsASetting)
{
    zeltest::ScopedRegistry registry;
    EXPECT_EQ(EX_InternetWizardConfiguration::GetPasswordKeyPhrase(), CString(EX_PasswordScrambler::DefaultKeyPhrase));
    char factory[128] = {};
    // Scrambled before the setting is written, as the form to compare with.
    ASSERT_EQ(EX_InternetWizardConfiguration::EncryptPassword("secret", factory), 1);

    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\InternetModule", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    const char phrase[] = "Site phrase of the plant";
    // The size includes the terminating zero, as a string value in the registry requires.
    RegSetValueExA(hKey, "PasswordKeyPhrase", 0, REG_SZ, reinterpret_cast<const BYTE*>(phrase), sizeof phrase);
    RegCloseKey(hKey);
    // The phrase was already asked for above, so this also shows that the earlier answer is not
    // kept.
    EXPECT_EQ(EX_InternetWizardConfiguration::GetPasswordKeyPhrase(), CString(phrase));
    char site[128] = {};
    ASSERT_EQ(EX_InternetWizardConfiguration::EncryptPassword("secret", site), 1);
    // The same password under two phrases has to give two different forms; without this, the
    // reading back below could pass with the setting ignored.
    EXPECT_STRNE(site, factory);
    char back[128] = {};
    ASSERT_EQ(EX_InternetWizardConfiguration::DecryptPassword(site, back), 1);
    EXPECT_STREQ(back, "secret");
}

} // namespace
