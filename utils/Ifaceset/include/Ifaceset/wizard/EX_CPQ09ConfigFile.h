// The Internet module's three configuration files (e-mail, FTP client, users) as they live in
// the Internet module configuration: their records, validating setters, the text files the
// module receives over FTP (a header of key=value lines, one bar-separated line per record,
// "END") and their project stream. Passwords of FTP operations and users travel scrambled in
// the files; they are never printed, dumped or traced.
#pragma once

#include <Ifaceset/wizard/IPAddress.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <array>
#include <vector>

class CCompMemFile;
class EXPrintData;
class CFile;

// Reads the lines of a file's text: up to CR or LF, a CR's LF dropped; past the end, empty.
class EX_CPQ09_LineReader
{
public:
    explicit EX_CPQ09_LineReader(CFile& file);
    CString ReadLine();

private:
    std::vector<char> m_Text;
    size_t m_nPos = 0;
};

// Collects the lines of a file's text, each closed by CR LF.
class EX_CPQ09_LineWriter
{
public:
    void WriteLine(const CString& line);
    const CString& GetText() const { return m_Text; }

private:
    CString m_Text;
};

using eCONVERSION_DIRECTION = int;
using eFTP_OPERATION_TYPE = LONG;

class EX_CPQ09_EMail
{
public:
    EX_CPQ09_EMail() = default;
    void Initialize();
    // The four texts; the symbol stays.
    void Clear();

    CString GetMailTo() const { return m_strTo; }
    CString GetMailCC() const { return m_strCC; }
    CString GetMailSubject() const { return m_strSubject; }
    CString GetMailText() const { return m_strText; }
    CString GetMailSymbol() const { return m_strSymbol; }
    int ValidateAndSaveMailTo(const CString& text);
    int ValidateAndSaveMailCC(const CString& text);
    int ValidateAndSaveMailSubject(const CString& text);
    int ValidateAndSaveMailText(const CString& text);
    int ValidateAndSaveSymbol(const CString& text);
    // Direction 0 to the file form (CR LF and TAB as \n and \t), any other from it.
    static CString ConvertSpecialCharacters(const CString& text, eCONVERSION_DIRECTION direction);

    int IsEmpty() const;
    int IsIncomplete() const;
    long OutputToFile(EX_CPQ09_LineWriter& out, int nIndex) const;
    long InputFromFile(EX_CPQ09_LineReader& in, int nIndex);
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    bool operator==(const EX_CPQ09_EMail& other) const;

private:
    CString m_strTo;
    CString m_strCC;
    CString m_strSubject;
    CString m_strText;
    CString m_strSymbol;
};

class EX_CPQ09_FtpOperation
{
public:
    EX_CPQ09_FtpOperation() = default;
    void Initialize();
    void Clear() { Initialize(); }

    eFTP_OPERATION_TYPE GetOpType() const { return m_nOpType; }
    int ValidateAndSaveOpType(eFTP_OPERATION_TYPE type)
    {
        m_nOpType = type;
        return 1;
    }
    int GetAddressOffset() const { return m_nOffset; }
    int ValidateAndSaveAddressOffset(int nOffset)
    {
        m_nOffset = nOffset;
        return 1;
    }
    int GetDataLength() const { return m_nLength; }
    int ValidateAndSaveDataLength(int nLength)
    {
        m_nLength = nLength;
        return 1;
    }
    CString GetRemotePath() const { return m_strRemotePath; }
    int ValidateAndSaveRemotePath(const CString& path);
    CString GetUserLogin() const { return m_strLogin; }
    int ValidateAndSaveUserLogin(const CString& login);
    CString GetUserPassword() const { return m_strPassword; }
    int ValidateAndSaveUserPassword(const CString& password);
    unsigned long GetIpAddress() const { return m_PartnerAddress; }
    int ValidateAndSaveIpAddress(unsigned long address)
    {
        m_PartnerAddress = address;
        return 1;
    }
    int ValidateAndSaveIpAddress(const CString& text);
    CString GetSymbolicName() const { return m_strSymbolicName; }
    int ValidateAndSaveSymbolicName(const CString& name);
    CString GetStartingAddressString() const;
    CString GetEndingAddressString() const;
    CString GetOpTypeString() const;

    int IsEmpty() const;
    int IsIncomplete() const;
    long OutputToFile(EX_CPQ09_LineWriter& out, int nIndex) const;
    long InputFromFile(EX_CPQ09_LineReader& in, int nIndex);
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    bool operator==(const EX_CPQ09_FtpOperation& other) const;

private:
    eFTP_OPERATION_TYPE m_nOpType = 0;
    int m_nOffset = 0;
    int m_nLength = 1;
    CString m_strRemotePath;
    CString m_strLogin;
    CString m_strPassword;
    IPAddress m_PartnerAddress;
    CString m_strSymbolicName;
};

class EX_CPQ09_User
{
public:
    EX_CPQ09_User() = default;
    void Initialize();
    void Clear() { Initialize(); }

    CString GetUserLogin() const { return m_strLogin; }
    int ValidateAndSaveUserLogin(const CString& login);
    CString GetUserPassword() const { return m_strPassword; }
    int ValidateAndSaveUserPassword(const CString& password);
    int ValidateAndSaveUserPrivileges(int bRead, int bReadWrite, int bSystemState, int bFtp);
    int IsUserReadEnabled() const { return m_bRead; }
    int IsUserReadWriteEnabled() const { return m_bReadWrite; }
    int IsUserSystemStateEnabled() const { return m_bSystemState; }
    int IsUserFtpEnabled() const { return m_bFtp; }
    // Read bit 2, read-write bit 3, system state bit 6, FTP bit 16.
    unsigned long GetPrivilegesMask() const;

    int IsEmpty() const;
    int IsIncomplete() const;
    long OutputToFile(EX_CPQ09_LineWriter& out, int nIndex) const;
    long InputFromFile(EX_CPQ09_LineReader& in, int nIndex);
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    bool operator==(const EX_CPQ09_User& other) const;

private:
    CString m_strLogin;
    CString m_strPassword;
    int m_bRead = 0;
    int m_bReadWrite = 0;
    int m_bSystemState = 0;
    int m_bFtp = 0;
};

class EX_CPQ09_ITConfigFile
{
public:
    virtual ~EX_CPQ09_ITConfigFile() = default;
    EX_CPQ09_ITConfigFile& operator=(const EX_CPQ09_ITConfigFile& other) = default;

    virtual void Store(CCompMemFile& file) const = 0;
    virtual void Retrieve(CCompMemFile& file) = 0;
    virtual void Initialize() = 0;
    // The file's lines in a report: its type and format here, the entries in the kinds.
    // Passwords (and their scrambled forms) are never printed.
    virtual void Print(EXPrintData& data) const;

    // "." and the file type in lower case.
    CString GetFileExtension() const;
    // Appends the extension to the path (the caller's string changes) and writes the file
    // there; SC 0xA00003E9 when it cannot be created.
    long CreateOutputFile(CString& path) const;
    // Writes the whole file; closes the file unless it is a memory file. 0, or the first
    // failing record's status (what was written before stays).
    long CreateOutputArchive(CFile& file) const;
    // Reads the named file as given.
    long ValidateAndParseConfigFile(const CString& path);
    // 0, or the first failing status with the records read before it changed.
    long ValidateAndParseConfigFile(CFile& file);

    CString m_strFileType;
    int m_nFileFormat = 1;

protected:
    EX_CPQ09_ITConfigFile() = default;
    EX_CPQ09_ITConfigFile(const EX_CPQ09_ITConfigFile&) = default;
    virtual long OutputBody(EX_CPQ09_LineWriter& out) const = 0;
    virtual long InputBody(EX_CPQ09_LineReader& in) = 0;
};

class EX_CPQ09_EMailConfigFile : public EX_CPQ09_ITConfigFile
{
public:
    static constexpr int EmailCount = 32;
    EX_CPQ09_EMailConfigFile() { EX_CPQ09_EMailConfigFile::Initialize(); }
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file) override;
    void Initialize() override;
    void Print(EXPrintData& data) const override;

    CString GetEmailFromName() const { return m_strFromName; }
    int ValidateAndSaveFromName(const CString& name);
    unsigned long GetServer1Address() const { return m_Server1; }
    unsigned long GetServer2Address() const { return m_Server2; }
    int ValidateAndSaveSMTP1Address(unsigned long address)
    {
        m_Server1 = address;
        return 1;
    }
    int ValidateAndSaveSMTP2Address(unsigned long address)
    {
        m_Server2 = address;
        return 1;
    }
    int ValidateAndSaveSMTP1Address(const CString& text);
    int ValidateAndSaveSMTP2Address(const CString& text);
    int GetServer1Port() const { return m_nPort1; }
    int GetServer2Port() const { return m_nPort2; }
    int ValidateAndSavePort1(int nPort);
    int ValidateAndSavePort2(int nPort);
    EX_CPQ09_EMail GetEmailAt(int nIndex) const;
    void SetEmailAt(int nIndex, const EX_CPQ09_EMail& email);
    void ClearEmailServerData();
    // Exactly one of: a sender name, a first server.
    int IsIncomplete() const;
    bool operator==(const EX_CPQ09_EMailConfigFile& other) const;

protected:
    long OutputBody(EX_CPQ09_LineWriter& out) const override;
    long InputBody(EX_CPQ09_LineReader& in) override;

private:
    CString m_strFromName;
    IPAddress m_Server1;
    int m_nPort1 = 25;
    IPAddress m_Server2;
    int m_nPort2 = 25;
    std::array<EX_CPQ09_EMail, EmailCount> m_Emails{};
};

class EX_CPQ09_FTPConfigFile : public EX_CPQ09_ITConfigFile
{
public:
    static constexpr int OperationCount = 32;
    EX_CPQ09_FTPConfigFile() { EX_CPQ09_FTPConfigFile::Initialize(); }
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file) override;
    void Initialize() override;
    void Print(EXPrintData& data) const override;

    EX_CPQ09_FtpOperation GetFtpOpAt(int nIndex) const;
    void SetFtpOpAt(int nIndex, const EX_CPQ09_FtpOperation& operation);
    // The stored operation (null outside 0 to 31).
    EX_CPQ09_FtpOperation* GetFtpOpPointer(int nIndex);
    bool operator==(const EX_CPQ09_FTPConfigFile& other) const;

protected:
    long OutputBody(EX_CPQ09_LineWriter& out) const override;
    long InputBody(EX_CPQ09_LineReader& in) override;

private:
    std::array<EX_CPQ09_FtpOperation, OperationCount> m_Operations{};
};

class EX_CPQ09_UserConfigFile : public EX_CPQ09_ITConfigFile
{
public:
    static constexpr int UserCount = 8;
    EX_CPQ09_UserConfigFile() { EX_CPQ09_UserConfigFile::Initialize(); }
    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file) override;
    // The web access flag and the users; the administrator's login and password stay.
    void Initialize() override;
    void Print(EXPrintData& data) const override;

    CString GetAdminLogin() const { return m_strAdminLogin; }
    CString GetAdminPassword() const { return m_strAdminPassword; }
    // 1 to 32 characters of the configuration-text rule; a refused login leaves the one held
    // before.
    int ValidateAndSaveAdminLogin(const CString& login);
    // 8 to 32 characters of the configuration-text rule; a refused password leaves the one
    // held before. The password locks the module's pages for editing; it is not a login.
    int ValidateAndSaveAdminPassword(const CString& password);
    int IsWebAccessEnabled() const { return m_bWebAccess; }
    int SetAllowWebAccess(int bAllow)
    {
        m_bWebAccess = bAllow;
        return 1;
    }
    EX_CPQ09_User GetUserAt(int nIndex) const;
    void SetUserAt(int nIndex, const EX_CPQ09_User& user);
    int CheckForDuplicateUserName(const CString& name) const;
    bool operator==(const EX_CPQ09_UserConfigFile& other) const;

protected:
    long OutputBody(EX_CPQ09_LineWriter& out) const override;
    long InputBody(EX_CPQ09_LineReader& in) override;

private:
    CString m_strAdminLogin;
    CString m_strAdminPassword;
    int m_bWebAccess = 0;
    std::array<EX_CPQ09_User, UserCount> m_Users{};
};

// The configuration-text rule: none of \ / : * ? < > | and blank, no byte above 0x7E.
bool EX_CPQ09_IsConfigText(const CString& text);

// The same classes under the names the printing and report code uses.
using EX_CPQ9_ITConfigFile = EX_CPQ09_ITConfigFile;
using EX_CPQ9_EMailConfigFile = EX_CPQ09_EMailConfigFile;
using EX_CPQ9_FTPConfigFile = EX_CPQ09_FTPConfigFile;
using EX_CPQ9_UserConfigFile = EX_CPQ09_UserConfigFile;
using EX_CPQ9_EMail = EX_CPQ09_EMail;
using EX_CPQ9_FtpOperation = EX_CPQ09_FtpOperation;
using EX_CPQ9_User = EX_CPQ09_User;
