// The Internet module's configuration files: records, validation, text files and stream.
#include "Ifaceset/wizard/EX_CPQ09ConfigFile.h"

#include "Ifaceset/wizard/EX_InternetWizardConfiguration.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>
#include <afx/CFile.h>

#include <algorithm>
#include <ctime>

namespace
{
constexpr BYTE Cpq09Format = 0;
constexpr int Cpq09MaxPassword = 32;
constexpr int FtpReadTextId = 15513;
constexpr int FtpWriteTextId = 15514;
constexpr int FtpDeleteTextId = 15515;
constexpr const char* ForbiddenConfigCharacters = "\\/:*?<>| ";

bool HasForbiddenCharacter(const CString& text)
{
    return text.FindOneOf(ForbiddenConfigCharacters) >= 0;
}

// Each record of a file writes, or reads, its own numbered lines in turn; the first that
// fails ends the file's body with its status.
template <class Records> long OutputRecords(const Records& records, EX_CPQ09_LineWriter& out)
{
    for (int i = 0; i < static_cast<int>(std::size(records)); ++i)
        if (const long status = records[static_cast<size_t>(i)].OutputToFile(out, i); status != 0)
            return status;
    return 0;
}

template <class Records> long InputRecords(Records& records, EX_CPQ09_LineReader& in)
{
    for (int i = 0; i < static_cast<int>(std::size(records)); ++i)
        if (const long status = records[static_cast<size_t>(i)].InputFromFile(in, i); status != 0)
            return status;
    return 0;
}

CString Trimmed(const CString& text)
{
    CString copy = text;
    copy.Trim();
    return copy;
}

// Non-overlapping occurrences of the key.
int CountOf(const CString& line, const CString& key)
{
    int n = 0;
    for (int at = line.Find(key); at >= 0; at = line.Find(key, at + key.GetLength()))
        ++n;
    return n;
}

// The line without its key, when the key occurs exactly once.
bool TakeKey(CString& line, const CString& key)
{
    if (CountOf(line, key) != 1)
        return false;
    line.Replace(static_cast<LPCSTR>(key), "");
    return true;
}

// The text before the next bar; the line keeps what follows it.
bool TakeField(CString& line, CString& field)
{
    const int bar = line.Find('|');
    if (bar < 0)
        return false;
    field = line.Left(bar);
    line = line.Mid(bar + 1);
    return true;
}

int LeadingDecimal(const CString& text)
{
    long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        if (value < 100000000L)
            value = value * 10 + (text[i] - '0');
    }
    return static_cast<int>(value);
}

unsigned long LeadingHex(const CString& text)
{
    CString work = text;
    work.TrimLeft();
    unsigned long value = 0;
    for (int i = 0; i < work.GetLength(); ++i)
    {
        const char c = work[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            break;
        value = (value << 4 | static_cast<unsigned long>(digit)) & 0xFFFFFFFFUL;
    }
    return value;
}

CString Index2(int nIndex)
{
    CString text;
    text.Format("%02d", nIndex);
    return text;
}

// The scrambled form of a password, or false when it cannot travel.
bool ScramblePassword(const CString& password, CString& scrambled)
{
    if (password.GetLength() > Cpq09MaxPassword)
        return false;
    const int n = EX_InternetWizardConfiguration::GetEncryptedLength(password);
    if (n < 0)
        return false;
    std::vector<char> out(static_cast<size_t>(n) + 1, '\0');
    if (EX_InternetWizardConfiguration::EncryptPassword(password, out.data()) != 1)
        return false;
    scrambled = CString(out.data());
    return true;
}

bool UnscramblePassword(const CString& scrambled, CString& password)
{
    // A scrambled text never grows the password; one this long cannot be one of ours.
    if (scrambled.GetLength() > 255)
        return false;
    std::vector<char> out(static_cast<size_t>(scrambled.GetLength()) + 1, '\0');
    if (EX_InternetWizardConfiguration::DecryptPassword(scrambled, out.data()) != 1)
        return false;
    CString text(out.data());
    if (text.GetLength() > Cpq09MaxPassword)
        return false;
    password = text;
    return true;
}

void WriteByteFlag(CCompMemFile& file, int value)
{
    file.WriteByte(static_cast<BYTE>(value));
}

void RequireCpq09Format(CCompMemFile& file)
{
    if (file.ReadByte() != Cpq09Format)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
}

bool IsMemoryFile(const CFile& file)
{
    return dynamic_cast<const CMemFile*>(&file) != nullptr;
}
} // namespace

bool EX_CPQ09_IsConfigText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (static_cast<unsigned char>(text[i]) > 0x7E)
            return false;
    }
    return !HasForbiddenCharacter(text);
}

EX_CPQ09_LineReader::EX_CPQ09_LineReader(CFile& file)
{
    const DWORD n = file.GetLength() > file.GetPosition() ? file.GetLength() - file.GetPosition() : 0;
    m_Text.resize(n);
    if (n > 0)
        m_Text.resize(file.Read(m_Text.data(), n));
}

CString EX_CPQ09_LineReader::ReadLine()
{
    const size_t start = m_nPos;
    while (m_nPos < m_Text.size() && m_Text[m_nPos] != '\r' && m_Text[m_nPos] != '\n')
        ++m_nPos;
    CString line(m_Text.data() + start, static_cast<int>(m_nPos - start));
    if (m_nPos < m_Text.size())
    {
        const bool bCR = m_Text[m_nPos] == '\r';
        ++m_nPos;
        if (bCR && m_nPos < m_Text.size())
            ++m_nPos;
    }
    return line;
}

void EX_CPQ09_LineWriter::WriteLine(const CString& line)
{
    m_Text += line;
    m_Text += "\r\n";
}

// ---- E-mail ----

void EX_CPQ09_EMail::Initialize()
{
    Clear();
    m_strSymbol.Empty();
}

void EX_CPQ09_EMail::Clear()
{
    m_strTo.Empty();
    m_strCC.Empty();
    m_strSubject.Empty();
    m_strText.Empty();
}

bool EX_CPQ09_EMail::operator==(const EX_CPQ09_EMail& other) const
{
    return m_strTo == other.m_strTo && m_strCC == other.m_strCC && m_strSubject == other.m_strSubject &&
           m_strText == other.m_strText && m_strSymbol == other.m_strSymbol;
}

int EX_CPQ09_EMail::IsEmpty() const
{
    return m_strTo.IsEmpty() && m_strCC.IsEmpty() && m_strSubject.IsEmpty() && m_strText.IsEmpty() ? 1 : 0;
}

int EX_CPQ09_EMail::IsIncomplete() const
{
    return IsEmpty() == 0 && (m_strTo.IsEmpty() || m_strSubject.IsEmpty() || m_strText.IsEmpty()) ? 1 : 0;
}

namespace
{
// Sets the member, keeps it when the record is then empty or the check passes, else restores.
template <typename Record, typename Check>
int SaveChecked(Record& record, CString& member, const CString& value, Check check)
{
    const CString old = member;
    member = value;
    if (record.IsEmpty() != 0 || check(value))
        return 1;
    member = old;
    return 0;
}
} // namespace

int EX_CPQ09_EMail::ValidateAndSaveMailTo(const CString& text)
{
    return SaveChecked(*this, m_strTo, Trimmed(text),
                       [](const CString& v)
                       { return v.GetLength() >= 1 && v.GetLength() <= 64 && !HasForbiddenCharacter(v); });
}

int EX_CPQ09_EMail::ValidateAndSaveMailCC(const CString& text)
{
    return SaveChecked(*this, m_strCC, Trimmed(text),
                       [](const CString& v) { return v.GetLength() <= 64 && !HasForbiddenCharacter(v); });
}

int EX_CPQ09_EMail::ValidateAndSaveMailSubject(const CString& text)
{
    return SaveChecked(*this, m_strSubject, Trimmed(text),
                       [](const CString& v) { return v.GetLength() >= 1 && v.GetLength() <= 128; });
}

int EX_CPQ09_EMail::ValidateAndSaveMailText(const CString& text)
{
    return SaveChecked(*this, m_strText, Trimmed(text),
                       [](const CString& v) { return v.GetLength() >= 1 && v.GetLength() <= 1024; });
}

int EX_CPQ09_EMail::ValidateAndSaveSymbol(const CString& text)
{
    return SaveChecked(*this, m_strSymbol, text,
                       [](const CString& v) { return v.GetLength() >= 1 && v.GetLength() <= 22; });
}

CString EX_CPQ09_EMail::ConvertSpecialCharacters(const CString& text, eCONVERSION_DIRECTION direction)
{
    CString out = text;
    if (direction == 0)
    {
        out.Replace("\r\n", "\\n");
        out.Replace("\t", "\\t");
    }
    else
    {
        out.Replace("\\n", "\r\n");
        out.Replace("\\t", "\t");
    }
    return out;
}

long EX_CPQ09_EMail::OutputToFile(EX_CPQ09_LineWriter& out, int nIndex) const
{
    const CString nn = Index2(nIndex);
    out.WriteLine(nn + "|TO|" + m_strTo);
    out.WriteLine(nn + "|CC|" + m_strCC);
    out.WriteLine(nn + "|SU|" + m_strSubject);
    out.WriteLine(nn + "|TX|" + ConvertSpecialCharacters(m_strText, 0));
    return 0;
}

long EX_CPQ09_EMail::InputFromFile(EX_CPQ09_LineReader& in, int nIndex)
{
    const CString nn = Index2(nIndex);
    CString line = in.ReadLine();
    if (!TakeKey(line, nn + "|TO|") || ValidateAndSaveMailTo(line) == 0)
        return SC_FILE_FORMAT_ERROR;
    line = in.ReadLine();
    if (!TakeKey(line, nn + "|CC|") || ValidateAndSaveMailCC(line) == 0)
        return SC_FILE_FORMAT_ERROR;
    line = in.ReadLine();
    if (!TakeKey(line, nn + "|SU|") || ValidateAndSaveMailSubject(line) == 0)
        return SC_FILE_FORMAT_ERROR;
    line = in.ReadLine();
    if (!TakeKey(line, nn + "|TX|") || ValidateAndSaveMailText(line) == 0)
        return SC_FILE_FORMAT_ERROR;
    ValidateAndSaveMailText(ConvertSpecialCharacters(m_strText, 1));
    return 0;
}

void EX_CPQ09_EMail::Store(CCompMemFile& file) const
{
    file.WriteByte(Cpq09Format);
    file.WriteWordString(m_strTo);
    file.WriteWordString(m_strCC);
    file.WriteWordString(m_strSubject);
    file.WriteWordString(m_strText);
    file.WriteWordString(m_strSymbol);
}

void EX_CPQ09_EMail::Retrieve(CCompMemFile& file)
{
    RequireCpq09Format(file);
    file.ReadWordString(m_strTo);
    file.ReadWordString(m_strCC);
    file.ReadWordString(m_strSubject);
    file.ReadWordString(m_strText);
    file.ReadWordString(m_strSymbol);
}

// ---- FTP operation ----

void EX_CPQ09_FtpOperation::Initialize()
{
    m_nOpType = 0;
    m_nOffset = 0;
    m_nLength = 1;
    m_strRemotePath.Empty();
    m_strLogin.Empty();
    m_strPassword.Empty();
    m_PartnerAddress = 0UL;
}

bool EX_CPQ09_FtpOperation::operator==(const EX_CPQ09_FtpOperation& other) const
{
    return m_nOpType == other.m_nOpType && m_nOffset == other.m_nOffset && m_nLength == other.m_nLength &&
           m_strRemotePath == other.m_strRemotePath && m_strLogin == other.m_strLogin &&
           m_strPassword == other.m_strPassword && m_PartnerAddress == other.m_PartnerAddress &&
           m_strSymbolicName == other.m_strSymbolicName;
}

int EX_CPQ09_FtpOperation::IsEmpty() const
{
    return m_strRemotePath.IsEmpty() && m_strLogin.IsEmpty() && m_strPassword.IsEmpty() && m_nOffset == 0 &&
                   static_cast<unsigned long>(m_PartnerAddress) == 0
               ? 1
               : 0;
}

int EX_CPQ09_FtpOperation::IsIncomplete() const
{
    if (IsEmpty() != 0)
        return 0;
    const bool bNoPartner = static_cast<unsigned long>(m_PartnerAddress) == 0;
    if (m_nOpType == 0 || m_nOpType == 1)
        return m_strRemotePath.IsEmpty() || m_strLogin.IsEmpty() || m_strPassword.IsEmpty() || m_nOffset == 0 ||
                       bNoPartner
                   ? 1
                   : 0;
    if (m_nOpType == 2)
        return m_strRemotePath.IsEmpty() || bNoPartner ? 1 : 0;
    return 0;
}

int EX_CPQ09_FtpOperation::ValidateAndSaveRemotePath(const CString& path)
{
    return SaveChecked(*this, m_strRemotePath, Trimmed(path),
                       [](const CString& v)
                       {
                           if (v.GetLength() < 1 || v.GetLength() > 1024 || v.Find(' ') >= 0)
                               return false;
                           // A drive (a letter and a colon) is not a path of the partner.
                           if (v.GetLength() >= 2 && v[1] == ':')
                               return false;
                           const int nLast = std::max(v.ReverseFind('/'), v.ReverseFind('\\'));
                           const CString directory = nLast >= 0 ? v.Left(nLast + 1) : CString();
                           return directory.IsEmpty() || directory[0] != '.';
                       });
}

int EX_CPQ09_FtpOperation::ValidateAndSaveUserLogin(const CString& login)
{
    return SaveChecked(*this, m_strLogin, login,
                       [](const CString& v)
                       { return v.GetLength() >= 1 && v.GetLength() <= 32 && EX_CPQ09_IsConfigText(v); });
}

int EX_CPQ09_FtpOperation::ValidateAndSaveUserPassword(const CString& password)
{
    return SaveChecked(*this, m_strPassword, Trimmed(password),
                       [](const CString& v)
                       { return v.GetLength() >= 1 && v.GetLength() <= Cpq09MaxPassword && EX_CPQ09_IsConfigText(v); });
}

int EX_CPQ09_FtpOperation::ValidateAndSaveIpAddress(const CString& text)
{
    IPAddress address;
    address.InitializeFromString(text);
    m_PartnerAddress = address;
    return 1;
}

int EX_CPQ09_FtpOperation::ValidateAndSaveSymbolicName(const CString& name)
{
    return SaveChecked(*this, m_strSymbolicName, name,
                       [](const CString& v) { return v.GetLength() >= 1 && v.GetLength() <= 22; });
}

CString EX_CPQ09_FtpOperation::GetStartingAddressString() const
{
    CString text;
    text.Format("VB%d", m_nOffset);
    return text;
}

CString EX_CPQ09_FtpOperation::GetEndingAddressString() const
{
    CString text;
    text.Format("VB%d", m_nOffset + m_nLength - 1);
    return text;
}

CString EX_CPQ09_FtpOperation::GetOpTypeString() const
{
    switch (m_nOpType)
    {
    case 0:
        return CString(EXString(FtpReadTextId));
    case 1:
        return CString(EXString(FtpWriteTextId));
    case 2:
        return CString(EXString(FtpDeleteTextId));
    default:
        return CString();
    }
}

long EX_CPQ09_FtpOperation::OutputToFile(EX_CPQ09_LineWriter& out, int nIndex) const
{
    const CString nn = Index2(nIndex);
    if (IsEmpty() != 0)
    {
        out.WriteLine(nn + "|||||||");
        return 0;
    }
    CString line;
    if (m_nOpType == 0 || m_nOpType == 1)
        line.Format("%s|%s|%d|%s|", static_cast<LPCSTR>(nn), m_nOpType == 0 ? "R" : "W", m_nLength,
                    static_cast<LPCSTR>(GetStartingAddressString()));
    else if (m_nOpType == 2)
        line = nn + "|D|||";
    else
        return SC_INTERNAL_BAD_LITERAL_WIDTH;
    CString scrambled;
    if (!ScramblePassword(m_strPassword, scrambled))
        return SC_FILE_FORMAT_ERROR;
    line += m_strRemotePath + "|" + m_PartnerAddress.GenerateString() + "|" + m_strLogin + "|" + scrambled;
    out.WriteLine(line);
    return 0;
}

long EX_CPQ09_FtpOperation::InputFromFile(EX_CPQ09_LineReader& in, int nIndex)
{
    const CString nn = Index2(nIndex);
    CString line = in.ReadLine();
    eFTP_OPERATION_TYPE type = 0;
    if (TakeKey(line, nn + "|R|"))
        type = 0;
    else if (TakeKey(line, nn + "|W|"))
        type = 1;
    else if (TakeKey(line, nn + "|D|||"))
        type = 2;
    else if (CountOf(line, nn + "||") == 1)
    {
        Initialize();
        return 0;
    }
    else
        return SC_FILE_FORMAT_ERROR;
    ValidateAndSaveOpType(type);
    CString field;
    if (type != 2)
    {
        if (!TakeField(line, field))
            return SC_FILE_FORMAT_ERROR;
        ValidateAndSaveDataLength(LeadingDecimal(field));
        if (!TakeField(line, field))
            return SC_FILE_FORMAT_ERROR;
        field.Replace("VB", "");
        ValidateAndSaveAddressOffset(LeadingDecimal(field));
    }
    if (!TakeField(line, field) || ValidateAndSaveRemotePath(field) == 0)
        return SC_FILE_FORMAT_ERROR;
    if (!TakeField(line, field))
        return SC_FILE_FORMAT_ERROR;
    ValidateAndSaveIpAddress(field);
    if (!TakeField(line, field) || ValidateAndSaveUserLogin(field) == 0)
        return SC_FILE_FORMAT_ERROR;
    CString password;
    if (!UnscramblePassword(line, password))
        return SC_FILE_FORMAT_ERROR;
    m_strPassword = password;
    return 0;
}

void EX_CPQ09_FtpOperation::Store(CCompMemFile& file) const
{
    file.WriteByte(Cpq09Format);
    file.WriteByte(static_cast<BYTE>(m_nOpType));
    file.WriteLong(m_nOffset);
    file.WriteLong(m_nLength);
    file.WriteWordString(m_strRemotePath);
    file.WriteWordString(m_strLogin);
    file.WriteWordString(m_strPassword);
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_PartnerAddress)));
    file.WriteWordString(m_strSymbolicName);
}

void EX_CPQ09_FtpOperation::Retrieve(CCompMemFile& file)
{
    RequireCpq09Format(file);
    m_nOpType = file.ReadByte();
    m_nOffset = file.ReadLong();
    m_nLength = file.ReadLong();
    file.ReadWordString(m_strRemotePath);
    file.ReadWordString(m_strLogin);
    file.ReadWordString(m_strPassword);
    m_PartnerAddress = file.ReadDWord();
    file.ReadWordString(m_strSymbolicName);
}

// ---- User ----

void EX_CPQ09_User::Initialize()
{
    m_strLogin.Empty();
    m_strPassword.Empty();
    m_bRead = 0;
    m_bReadWrite = 0;
    m_bSystemState = 0;
    m_bFtp = 0;
}

bool EX_CPQ09_User::operator==(const EX_CPQ09_User& other) const
{
    return m_strLogin == other.m_strLogin && m_strPassword == other.m_strPassword && m_bRead == other.m_bRead &&
           m_bReadWrite == other.m_bReadWrite && m_bSystemState == other.m_bSystemState && m_bFtp == other.m_bFtp;
}

int EX_CPQ09_User::IsEmpty() const
{
    return m_strLogin.IsEmpty() && m_strPassword.IsEmpty() ? 1 : 0;
}

int EX_CPQ09_User::IsIncomplete() const
{
    return IsEmpty() == 0 && (m_strLogin.IsEmpty() || m_strPassword.IsEmpty()) ? 1 : 0;
}

int EX_CPQ09_User::ValidateAndSaveUserLogin(const CString& login)
{
    return SaveChecked(*this, m_strLogin, login,
                       [](const CString& v)
                       { return v.GetLength() >= 1 && v.GetLength() <= 32 && EX_CPQ09_IsConfigText(v); });
}

int EX_CPQ09_User::ValidateAndSaveUserPassword(const CString& password)
{
    return SaveChecked(*this, m_strPassword, Trimmed(password),
                       [](const CString& v)
                       { return v.GetLength() >= 1 && v.GetLength() <= Cpq09MaxPassword && EX_CPQ09_IsConfigText(v); });
}

int EX_CPQ09_User::ValidateAndSaveUserPrivileges(int bRead, int bReadWrite, int bSystemState, int bFtp)
{
    const bool bAny = bRead != 0 || bReadWrite != 0 || bSystemState != 0 || bFtp != 0;
    if ((IsEmpty() != 0 && bAny) || (m_bRead != 0 && m_bReadWrite != 0))
        return 0;
    m_bRead = bRead;
    m_bReadWrite = bReadWrite;
    m_bSystemState = bSystemState;
    m_bFtp = bFtp;
    return 1;
}

unsigned long EX_CPQ09_User::GetPrivilegesMask() const
{
    unsigned long mask = 0;
    if (m_bRead != 0)
        mask |= 1UL << 2;
    if (m_bReadWrite != 0)
        mask |= 1UL << 3;
    if (m_bSystemState != 0)
        mask |= 1UL << 6;
    if (m_bFtp != 0)
        mask |= 1UL << 16;
    return mask;
}

long EX_CPQ09_User::OutputToFile(EX_CPQ09_LineWriter& out, int nIndex) const
{
    CString scrambled;
    if (!ScramblePassword(m_strPassword, scrambled))
        return SC_FILE_FORMAT_ERROR;
    CString line;
    line.Format("%s|%08lX|%s|%s", static_cast<LPCSTR>(Index2(nIndex)), GetPrivilegesMask(),
                static_cast<LPCSTR>(m_strLogin), static_cast<LPCSTR>(scrambled));
    out.WriteLine(line);
    return 0;
}

long EX_CPQ09_User::InputFromFile(EX_CPQ09_LineReader& in, int nIndex)
{
    CString line = in.ReadLine();
    const CString head = Index2(nIndex) + "|";
    if (line.Left(head.GetLength()) != head)
        return SC_FILE_FORMAT_ERROR;
    line = line.Mid(head.GetLength());
    CString field;
    if (!TakeField(line, field))
        return SC_FILE_FORMAT_ERROR;
    const unsigned long mask = LeadingHex(field);
    m_bRead = (mask >> 2) & 1;
    m_bReadWrite = (mask >> 3) & 1;
    m_bSystemState = (mask >> 6) & 1;
    m_bFtp = (mask >> 16) & 1;
    if (!TakeField(line, field) || ValidateAndSaveUserLogin(field) == 0)
        return SC_FILE_FORMAT_ERROR;
    CString password;
    if (!UnscramblePassword(line, password))
        return SC_FILE_FORMAT_ERROR;
    m_strPassword = password;
    return 0;
}

void EX_CPQ09_User::Store(CCompMemFile& file) const
{
    file.WriteByte(Cpq09Format);
    WriteByteFlag(file, m_bRead);
    WriteByteFlag(file, m_bReadWrite);
    WriteByteFlag(file, m_bSystemState);
    WriteByteFlag(file, m_bFtp);
    file.WriteWordString(m_strLogin);
    file.WriteWordString(m_strPassword);
}

void EX_CPQ09_User::Retrieve(CCompMemFile& file)
{
    RequireCpq09Format(file);
    m_bRead = file.ReadByte();
    m_bReadWrite = file.ReadByte();
    m_bSystemState = file.ReadByte();
    m_bFtp = file.ReadByte();
    file.ReadWordString(m_strLogin);
    file.ReadWordString(m_strPassword);
}

// ---- Files ----

CString EX_CPQ09_ITConfigFile::GetFileExtension() const
{
    CString type = m_strFileType;
    type.MakeLower();
    return "." + type;
}

long EX_CPQ09_ITConfigFile::CreateOutputFile(CString& path) const
{
    path += GetFileExtension();
    CFile file;
    if (!file.Open(static_cast<LPCSTR>(path), CFile::modeCreate | CFile::modeWrite))
        return SC_FILE_OPEN_FAILED;
    return CreateOutputArchive(file);
}

long EX_CPQ09_ITConfigFile::CreateOutputArchive(CFile& file) const
{
    EX_CPQ09_LineWriter out;
    CString line;
    line.Format("TIMESTAMP=%llX", static_cast<unsigned long long>(std::time(nullptr)));
    out.WriteLine(line);
    out.WriteLine("FILETYPE=" + m_strFileType);
    line.Format("FILEFORMAT=%02d", m_nFileFormat);
    out.WriteLine(line);
    long status = OutputBody(out);
    if (status == 0)
        out.WriteLine("END");
    // What was written before a failing record stays in the file.
    file.Write(static_cast<LPCSTR>(out.GetText()), static_cast<UINT>(out.GetText().GetLength()));
    file.Flush();
    if (!IsMemoryFile(file))
        file.Close();
    return status;
}

long EX_CPQ09_ITConfigFile::ValidateAndParseConfigFile(const CString& path)
{
    CFile file;
    if (!file.Open(static_cast<LPCSTR>(path), CFile::modeRead))
        return SC_FILE_OPEN_FAILED;
    return ValidateAndParseConfigFile(file);
}

long EX_CPQ09_ITConfigFile::ValidateAndParseConfigFile(CFile& file)
{
    EX_CPQ09_LineReader in(file);
    // Any three lines serve as the header.
    for (int i = 0; i < 3; ++i)
        in.ReadLine();
    const long status = InputBody(in);
    if (status == 0 && !IsMemoryFile(file))
        file.Close();
    return status;
}

void EX_CPQ09_EMailConfigFile::Initialize()
{
    m_strFileType = "EDB";
    m_nFileFormat = 1;
    ClearEmailServerData();
    for (EX_CPQ09_EMail& email : m_Emails)
        email.Initialize();
}

void EX_CPQ09_EMailConfigFile::ClearEmailServerData()
{
    m_strFromName.Empty();
    m_Server1 = 0UL;
    m_Server2 = 0UL;
    m_nPort1 = 25;
    m_nPort2 = 25;
}

bool EX_CPQ09_EMailConfigFile::operator==(const EX_CPQ09_EMailConfigFile& other) const
{
    return m_strFromName == other.m_strFromName && m_Server1 == other.m_Server1 && m_nPort1 == other.m_nPort1 &&
           m_Server2 == other.m_Server2 && m_nPort2 == other.m_nPort2 && m_Emails == other.m_Emails;
}

int EX_CPQ09_EMailConfigFile::ValidateAndSaveFromName(const CString& name)
{
    if (name.GetLength() < 1 || name.GetLength() > 64 || !EX_CPQ09_IsConfigText(name))
        return 0;
    m_strFromName = name;
    return 1;
}

int EX_CPQ09_EMailConfigFile::ValidateAndSaveSMTP1Address(const CString& text)
{
    IPAddress address;
    address.InitializeFromString(text);
    m_Server1 = address;
    return 1;
}

int EX_CPQ09_EMailConfigFile::ValidateAndSaveSMTP2Address(const CString& text)
{
    IPAddress address;
    address.InitializeFromString(text);
    m_Server2 = address;
    return 1;
}

int EX_CPQ09_EMailConfigFile::ValidateAndSavePort1(int nPort)
{
    if (nPort < 1 || nPort > 65535)
        return 0;
    m_nPort1 = nPort;
    return 1;
}

int EX_CPQ09_EMailConfigFile::ValidateAndSavePort2(int nPort)
{
    if (nPort < 1 || nPort > 65535)
        return 0;
    m_nPort2 = nPort;
    return 1;
}

EX_CPQ09_EMail EX_CPQ09_EMailConfigFile::GetEmailAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < EmailCount ? m_Emails[static_cast<size_t>(nIndex)] : EX_CPQ09_EMail();
}

void EX_CPQ09_EMailConfigFile::SetEmailAt(int nIndex, const EX_CPQ09_EMail& email)
{
    if (nIndex >= 0 && nIndex < EmailCount)
        m_Emails[static_cast<size_t>(nIndex)] = email;
}

int EX_CPQ09_EMailConfigFile::IsIncomplete() const
{
    const bool bName = !m_strFromName.IsEmpty();
    const bool bServer = static_cast<unsigned long>(m_Server1) != 0;
    return bName != bServer ? 1 : 0;
}

long EX_CPQ09_EMailConfigFile::OutputBody(EX_CPQ09_LineWriter& out) const
{
    CString line;
    out.WriteLine("FROM=" + m_strFromName);
    out.WriteLine("SMTPSA1=" + m_Server1.GenerateString());
    line.Format("SMTPSP1=%02d", m_nPort1);
    out.WriteLine(line);
    out.WriteLine("SMTPSA2=" + m_Server2.GenerateString());
    line.Format("SMTPSP2=%02d", m_nPort2);
    out.WriteLine(line);
    return OutputRecords(m_Emails, out);
}

long EX_CPQ09_EMailConfigFile::InputBody(EX_CPQ09_LineReader& in)
{
    const char* const keys[] = {"FROM=", "SMTPSA1=", "SMTPSP1=", "SMTPSA2=", "SMTPSP2="};
    CString values[5];
    for (int i = 0; i < 5; ++i)
    {
        values[i] = in.ReadLine();
        if (!TakeKey(values[i], keys[i]))
            return SC_FILE_FORMAT_ERROR;
    }
    // A refused sender name or port keeps the one held; reading goes on.
    ValidateAndSaveFromName(values[0]);
    ValidateAndSaveSMTP1Address(values[1]);
    ValidateAndSavePort1(LeadingDecimal(values[2]));
    ValidateAndSaveSMTP2Address(values[3]);
    ValidateAndSavePort2(LeadingDecimal(values[4]));
    return InputRecords(m_Emails, in);
}

void EX_CPQ09_EMailConfigFile::Store(CCompMemFile& file) const
{
    file.WriteByte(Cpq09Format);
    file.WriteWordString(m_strFromName);
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_Server1)));
    file.WriteLong(m_nPort1);
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_Server2)));
    file.WriteLong(m_nPort2);
    for (const EX_CPQ09_EMail& email : m_Emails)
        email.Store(file);
}

void EX_CPQ09_EMailConfigFile::Retrieve(CCompMemFile& file)
{
    RequireCpq09Format(file);
    file.ReadWordString(m_strFromName);
    m_Server1 = file.ReadDWord();
    m_nPort1 = file.ReadLong();
    m_Server2 = file.ReadDWord();
    m_nPort2 = file.ReadLong();
    for (EX_CPQ09_EMail& email : m_Emails)
        email.Retrieve(file);
}

void EX_CPQ09_FTPConfigFile::Initialize()
{
    m_strFileType = "FDB";
    m_nFileFormat = 1;
    for (EX_CPQ09_FtpOperation& operation : m_Operations)
        operation.Initialize();
}

bool EX_CPQ09_FTPConfigFile::operator==(const EX_CPQ09_FTPConfigFile& other) const
{
    return m_Operations == other.m_Operations;
}

EX_CPQ09_FtpOperation EX_CPQ09_FTPConfigFile::GetFtpOpAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < OperationCount ? m_Operations[static_cast<size_t>(nIndex)] : EX_CPQ09_FtpOperation();
}

void EX_CPQ09_FTPConfigFile::SetFtpOpAt(int nIndex, const EX_CPQ09_FtpOperation& operation)
{
    if (nIndex >= 0 && nIndex < OperationCount)
        m_Operations[static_cast<size_t>(nIndex)] = operation;
}

EX_CPQ09_FtpOperation* EX_CPQ09_FTPConfigFile::GetFtpOpPointer(int nIndex)
{
    return nIndex >= 0 && nIndex < OperationCount ? &m_Operations[static_cast<size_t>(nIndex)] : nullptr;
}

long EX_CPQ09_FTPConfigFile::OutputBody(EX_CPQ09_LineWriter& out) const
{
    return OutputRecords(m_Operations, out);
}

long EX_CPQ09_FTPConfigFile::InputBody(EX_CPQ09_LineReader& in)
{
    return InputRecords(m_Operations, in);
}

void EX_CPQ09_FTPConfigFile::Store(CCompMemFile& file) const
{
    file.WriteByte(Cpq09Format);
    for (const EX_CPQ09_FtpOperation& operation : m_Operations)
        operation.Store(file);
}

void EX_CPQ09_FTPConfigFile::Retrieve(CCompMemFile& file)
{
    RequireCpq09Format(file);
    for (EX_CPQ09_FtpOperation& operation : m_Operations)
        operation.Retrieve(file);
}

void EX_CPQ09_UserConfigFile::Initialize()
{
    m_strFileType = "UDB";
    m_nFileFormat = 1;
    m_bWebAccess = 0;
    for (EX_CPQ09_User& user : m_Users)
        user.Initialize();
}

bool EX_CPQ09_UserConfigFile::operator==(const EX_CPQ09_UserConfigFile& other) const
{
    return m_strAdminLogin == other.m_strAdminLogin && m_strAdminPassword == other.m_strAdminPassword &&
           m_bWebAccess == other.m_bWebAccess && m_Users == other.m_Users;
}

int EX_CPQ09_UserConfigFile::ValidateAndSaveAdminLogin(const CString& login)
{
    if (login.GetLength() < 1 || login.GetLength() > 32 || !EX_CPQ09_IsConfigText(login))
        return 0;
    m_strAdminLogin = login;
    return 1;
}

int EX_CPQ09_UserConfigFile::ValidateAndSaveAdminPassword(const CString& password)
{
    if (password.GetLength() < 8 || password.GetLength() > 32 || !EX_CPQ09_IsConfigText(password))
        return 0;
    m_strAdminPassword = password;
    return 1;
}

EX_CPQ09_User EX_CPQ09_UserConfigFile::GetUserAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < UserCount ? m_Users[static_cast<size_t>(nIndex)] : EX_CPQ09_User();
}

void EX_CPQ09_UserConfigFile::SetUserAt(int nIndex, const EX_CPQ09_User& user)
{
    if (nIndex >= 0 && nIndex < UserCount)
        m_Users[static_cast<size_t>(nIndex)] = user;
}

int EX_CPQ09_UserConfigFile::CheckForDuplicateUserName(const CString& name) const
{
    if (name == m_strAdminLogin)
        return 1;
    for (const EX_CPQ09_User& user : m_Users)
    {
        if (name == user.GetUserLogin())
            return 1;
    }
    return 0;
}

long EX_CPQ09_UserConfigFile::OutputBody(EX_CPQ09_LineWriter& out) const
{
    return OutputRecords(m_Users, out);
}

long EX_CPQ09_UserConfigFile::InputBody(EX_CPQ09_LineReader& in)
{
    return InputRecords(m_Users, in);
}

void EX_CPQ09_UserConfigFile::Store(CCompMemFile& file) const
{
    file.WriteByte(Cpq09Format);
    file.WriteWordString(m_strAdminLogin);
    file.WriteWordString(m_strAdminPassword);
    WriteByteFlag(file, m_bWebAccess);
    for (const EX_CPQ09_User& user : m_Users)
        user.Store(file);
}

void EX_CPQ09_UserConfigFile::Retrieve(CCompMemFile& file)
{
    RequireCpq09Format(file);
    file.ReadWordString(m_strAdminLogin);
    file.ReadWordString(m_strAdminPassword);
    m_bWebAccess = file.ReadByte();
    for (EX_CPQ09_User& user : m_Users)
        user.Retrieve(file);
}
