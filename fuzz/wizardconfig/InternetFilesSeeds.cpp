// Writes the seed corpus of the Internet module file fuzz target: an e-mail, an FTP client
// and a user file with records in them, each behind its selector byte.
#include <Ifaceset/wizard/EX_CPQ09ConfigFile.h>

#include <afx/CFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Each seed is a selector byte followed by the image that a configuration object archives of
// itself. main fills three objects through their ValidateAndSave setters, puts a record into each
// and passes them on with selectors 0, 1 and 2. WriteFileSeed archives the object into a memory
// file, copies the bytes out and writes them behind the selector. An object whose archiving
// returns a nonzero status gets no seed file, and the run goes on with the next one.
void WriteFileSeed(const std::string& dir, const std::string& name, char selector, const EX_CPQ09_ITConfigFile& file)
{
    CMemFile memory;
    if (file.CreateOutputArchive(memory) != 0)
        return;
    std::vector<char> bytes(memory.GetLength());
    // Read starts at the current position, which writing moves forward, so the file is rewound
    // first.
    memory.SeekToBegin();
    if (!bytes.empty())
        memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(selector);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // The first argument is the target directory. It must exist, because ofstream creates files
    // but no folders.
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    EX_CPQ09_EMailConfigFile mails;
    mails.ValidateAndSaveFromName("plant");
    mails.ValidateAndSaveSMTP1Address("192.168.0.5");
    EX_CPQ09_EMail mail;
    mail.ValidateAndSaveMailTo("ops@example.com");
    mail.ValidateAndSaveMailSubject("Alarm");
    mail.ValidateAndSaveMailText("Level high\r\nvalve\tshut");
    mails.SetEmailAt(3, mail);
    WriteFileSeed(dir, "email", 0, mails);

    EX_CPQ09_FTPConfigFile ftp;
    EX_CPQ09_FtpOperation op;
    op.ValidateAndSaveDataLength(16);
    op.ValidateAndSaveAddressOffset(500);
    op.ValidateAndSaveRemotePath("/data/x.bin");
    op.ValidateAndSaveIpAddress("192.168.0.40");
    op.ValidateAndSaveUserLogin("plant");
    op.ValidateAndSaveUserPassword("s3cret!!");
    ftp.SetFtpOpAt(1, op);
    WriteFileSeed(dir, "ftp", 1, ftp);

    EX_CPQ09_UserConfigFile users;
    EX_CPQ09_User user;
    user.ValidateAndSaveUserLogin("viewer");
    user.ValidateAndSaveUserPassword("view==pass");
    user.ValidateAndSaveUserPrivileges(1, 0, 0, 1);
    users.SetUserAt(0, user);
    WriteFileSeed(dir, "users", 2, users);
    return 0;
}
