// EX_InternetWizardConfiguration: the Internet module's services, files, stored forms, sizes,
// address checks, password scrambler and the addresses of its services.
#include "Ifaceset/wizard/EX_InternetWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"
#include "Ifaceset/wizard/EX_PasswordScrambler.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CDumpContext.h>
#include <afx/CFile.h>
#include <registry/Registry.h>

#include <cstring>
#include <mutex>

// {D9E02738-A490-4FCC-BC30-A36A5BDF09C1}
const GUID g_exInternetWizardConfigurationID = {
    0xD9E02738, 0xA490, 0x4FCC, {0xBC, 0x30, 0xA3, 0x6A, 0x5B, 0xDF, 0x09, 0xC1}};

PD_REGISTER_FACTORY(EX_InternetWizardConfiguration, g_exInternetWizardConfigurationID)

namespace
{
constexpr WIZARD_CONFIG_TYPE InternetType = WIZ_KIND_INTERNET_MODULE;
constexpr BYTE InternetStreamFormat = 0;
constexpr BYTE InternetParamVersion = 1;
constexpr int InternetDefaultNameTextId = 15594;
// "Call the subroutine %s in every scan to control the Internet module."
constexpr int InternetUsageTextId = 18895;
constexpr int InternetUsageTailTextId = 14622;
constexpr int InternetSubroutineTextId = 10016;
constexpr int InternetSymbolTableTextId = 12925;
constexpr int InternetCountTextId = 15615;
constexpr int AdminPageTextId = 15521;
constexpr int FtpPageTextId = 18990;
constexpr int EmailPageTextId = 18991;
constexpr int UsersPageTextId = 18992;
constexpr int InternetScratchpadShift = 131;

std::mutex& KeyPhraseLock()
{
    static std::mutex lock;
    return lock;
}

// The module's key phrase is a local-machine setting (a site that gave its modules another
// phrase says so there); without it, the phrase every module knows from the factory.
constexpr const char* InternetModuleKey = "Software\\Halvren\\Brunnel\\Common\\InternetModule";

CString ReadKeyPhraseSetting()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InternetModuleKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return CString(EX_PasswordScrambler::DefaultKeyPhrase);
    char text[256] = {};
    DWORD type = 0;
    DWORD size = sizeof text - 1;
    const LONG rc = RegQueryValueExA(hKey, "PasswordKeyPhrase", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || type != REG_SZ || text[0] == '\0')
        return CString(EX_PasswordScrambler::DefaultKeyPhrase);
    return CString(text);
}

// A phrase the program set for this process; empty: the setting's.
CString& KeyPhrase()
{
    static CString phrase;
    return phrase;
}

CString CurrentKeyPhrase()
{
    std::lock_guard<std::mutex> guard(KeyPhraseLock());
    return KeyPhrase().IsEmpty() ? ReadKeyPhraseSetting() : KeyPhrase();
}

EX_PasswordScrambler CurrentScrambler()
{
    return EX_PasswordScrambler(CurrentKeyPhrase());
}

ADDRESS_STRUCT InternetAddress(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

ADDRESS_STRUCT InternetBit(MEMORY_AREA_MASK area, DWORD byteOffset, DWORD bit)
{
    return InternetAddress(OPSIZE_BIT, area, byteOffset * 8 + bit);
}

CString InternetText(int nId)
{
    return CString(EXString(nId));
}
} // namespace

EX_InternetWizardConfiguration::EX_InternetWizardConfiguration(PdObject* pContainer)
    : EX_EMQ4WizardConfiguration(InternetType, pContainer)
{
    Register(g_exInternetWizardConfigurationID, &EX_InternetWizardConfiguration::Factory);
    EmptyInternet();
}

EX_InternetWizardConfiguration::EX_InternetWizardConfiguration(const EX_InternetWizardConfiguration& other)
    : EX_EMQ4WizardConfiguration(InternetType)
{
    Register(g_exInternetWizardConfigurationID, &EX_InternetWizardConfiguration::Factory);
    // Built empty: the files and flags of a source rebuilt from the controller are not taken.
    EmptyInternet();
    *this = other;
}

EX_InternetWizardConfiguration::~EX_InternetWizardConfiguration() = default;

PdObject& EX_InternetWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther =
            static_cast<const EX_InternetWizardConfiguration*>(pSource->QueryBase(g_exInternetWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_InternetWizardConfiguration& EX_InternetWizardConfiguration::operator=(const EX_InternetWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    EX_EMQ4WizardConfiguration::operator=(other);
    m_strEmailSbrName = other.m_strEmailSbrName;
    m_strFtpSbrName = other.m_strFtpSbrName;
    m_strNewEmailSbrName = other.m_strNewEmailSbrName;
    m_strNewFtpSbrName = other.m_strNewFtpSbrName;
    m_bCreatedFromUpload = other.m_bCreatedFromUpload;
    m_bEmail = other.m_bEmail;
    const bool bUploaded = other.m_bCreatedFromUpload != 0;
    if (!bUploaded)
        m_EmailFile = other.m_EmailFile;
    m_bFTP = other.m_bFTP;
    if (!bUploaded)
        m_FtpFile = other.m_FtpFile;
    m_bFourthService = other.m_bFourthService;
    if (bUploaded)
    {
        m_UserFile.ValidateAndSaveAdminLogin(other.GetAdminLogin());
        m_UserFile.ValidateAndSaveAdminPassword(other.GetAdminPassword());
    }
    else
    {
        m_UserFile = other.m_UserFile;
    }
    m_bHTTP = other.m_bHTTP;
    return *this;
}

const GUID& EX_InternetWizardConfiguration::GetClsId() const
{
    return g_exInternetWizardConfigurationID;
}

void* EX_InternetWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exInternetWizardConfigurationID)
        return const_cast<EX_InternetWizardConfiguration*>(this);
    return EX_EMQ4WizardConfiguration::QueryBase(clsid);
}

PdObject* EX_InternetWizardConfiguration::Clone() const
{
    return new EX_InternetWizardConfiguration(*this);
}

PdObject* EX_InternetWizardConfiguration::Factory()
{
    return PdMakeObject<EX_InternetWizardConfiguration>();
}

void EX_InternetWizardConfiguration::EmptyInternet()
{
    m_bEmail = 0;
    m_bFTP = 0;
    m_bFourthService = 0;
    m_bHTTP = 0;
    m_bCreatedFromUpload = 0;
}

void EX_InternetWizardConfiguration::Empty()
{
    EX_EMQ4WizardConfiguration::Empty();
    EmptyInternet();
}

void EX_InternetWizardConfiguration::Copy(const EX_InternetWizardConfiguration& other)
{
    *this = other;
    m_bCreatedFromUpload = 0;
}

void EX_InternetWizardConfiguration::Store(CCompMemFile& file) const
{
    EX_EMQ4WizardConfiguration::Store(file);
    file.WriteByte(InternetStreamFormat);
    file.WriteWordString(m_strEmailSbrName);
    file.WriteWordString(m_strFtpSbrName);
    file.WriteByte(static_cast<BYTE>(m_bEmail));
    m_EmailFile.Store(file);
    file.WriteByte(static_cast<BYTE>(m_bFTP));
    m_FtpFile.Store(file);
    file.WriteByte(static_cast<BYTE>(m_bFourthService));
    m_UserFile.Store(file);
    file.WriteByte(static_cast<BYTE>(m_bHTTP));
}

int EX_InternetWizardConfiguration::Retrieve(CCompMemFile& file)
{
    EX_EMQ4WizardConfiguration::Retrieve(file);
    if (file.ReadByte() != InternetStreamFormat)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    file.ReadWordString(m_strEmailSbrName);
    file.ReadWordString(m_strFtpSbrName);
    m_bEmail = file.ReadByte();
    m_EmailFile.Retrieve(file);
    m_bFTP = file.ReadByte();
    m_FtpFile.Retrieve(file);
    m_bFourthService = file.ReadByte();
    m_UserFile.Retrieve(file);
    m_bHTTP = file.ReadByte();
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

int EX_InternetWizardConfiguration::GetDescriptionParamSize() const
{
    return EX_EMQ4WizardConfiguration::GetDescriptionParamSize() + 18 + m_strEmailSbrName.GetLength() +
           m_strFtpSbrName.GetLength() + GetAdminLogin().GetLength() + GetAdminPassword().GetLength();
}

void EX_InternetWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    EX_EMQ4WizardConfiguration::CreateDescriptionParam(pCursor);
    pCursor += EX_EMQ4WizardConfiguration::GetDescriptionParamSize();
    PutByte(pCursor, InternetParamVersion);
    PutByte(pCursor, 0);
    PutString(pCursor, m_strEmailSbrName);
    PutString(pCursor, m_strFtpSbrName);
    PutString(pCursor, GetAdminLogin());
    PutString(pCursor, GetAdminPassword());
    pCursor = pEntry;
}

int EX_InternetWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    CString login;
    CString password;
    if (EX_EMQ4WizardConfiguration::InitFromDescriptionParam(cursor) != 0)
    {
        const BYTE version = cursor.ReadByte();
        cursor.ReadByte();
        if (version != InternetParamVersion)
        {
            cursor.SetPosition(pEntry);
            return 0;
        }
        cursor.ReadString(m_strEmailSbrName);
        cursor.ReadString(m_strFtpSbrName);
        cursor.ReadString(login);
        cursor.ReadString(password);
    }
    else
    {
        // The older record of the Internet module.
        cursor.SetPosition(pEntry);
        const WORD type = cursor.ReadWord();
        if (type != static_cast<WORD>(InternetType) || cursor.ReadByte() != 0)
        {
            SetConfigType(InternetType);
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetConfigType(InternetType);
        const BYTE minor = cursor.ReadByte();
        SetModulePosition(cursor.ReadByte());
        SetCommandByte(cursor.ReadByte());
        m_nKeepAliveInterval = cursor.ReadWord() & 0xFF;
        cursor.ReadString(m_strCtrlSbrName);
        cursor.ReadString(m_strXfrSbrName);
        cursor.ReadString(m_strCfgSbrName);
        CString symbolTable;
        cursor.ReadString(symbolTable);
        SetSymTableName(symbolTable);
        cursor.ReadString(m_strEmailSbrName);
        cursor.ReadString(m_strFtpSbrName);
        SetStartingAddress(static_cast<int>(cursor.ReadWord()));
        if (minor == 1)
        {
            cursor.ReadString(login);
            cursor.ReadString(password);
        }
    }
    // A refused login or password leaves the one held.
    if (!login.IsEmpty())
        m_UserFile.ValidateAndSaveAdminLogin(login);
    if (!password.IsEmpty())
        m_UserFile.ValidateAndSaveAdminPassword(password);
    m_bCreatedFromUpload = 1;
    return 1;
}

int EX_InternetWizardConfiguration::CalculateConfigSize() const
{
    return EX_EMQ4WizardConfiguration::CalculateConfigSize() + InternetBlockSize;
}

int EX_InternetWizardConfiguration::GetScratchpadOffset() const
{
    return EX_EMQ4WizardConfiguration::GetScratchpadOffset() + InternetScratchpadShift;
}

void EX_InternetWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    if (name.IsEmpty())
        name.Format(static_cast<LPCSTR>(EXString(InternetDefaultNameTextId)), GetModulePosition());
    PdWizardConfiguration::AssignDefaultName(name);
}

CString EX_InternetWizardConfiguration::GetWizardTitle(int /*nTextId*/, int bWithName) const
{
    return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
}

CString EX_InternetWizardConfiguration::GetCompletionUsageText() const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(InternetUsageTextId)), static_cast<LPCSTR>(CurrentCtrlName()));
    CString tail;
    tail.Format(static_cast<LPCSTR>(EXString(InternetUsageTailTextId)), "IT");
    return text + tail;
}

void EX_InternetWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    EX_IMWizardConfiguration::GetProjectComponentsStrings(texts);
    const bool bMoved = GetUpdateType() == 2;
    const EXString subroutine(InternetSubroutineTextId);
    auto add = [&](const CString& name)
    {
        CString text;
        text.Format(static_cast<LPCSTR>(subroutine), static_cast<LPCSTR>(name));
        texts.Add(text);
    };
    add(CurrentCtrlName());
    if (m_bGenerateCRC == 0)
        add(CurrentCfgName());
    if (m_bEmail != 0)
        add(bMoved ? m_strNewEmailSbrName : m_strEmailSbrName);
    if (m_bFTP != 0)
        add(bMoved ? m_strNewFtpSbrName : m_strFtpSbrName);
    if (GenerateDataTransferSBR() != 0)
    {
        add(CurrentXfrName());
        CString text;
        text.Format(static_cast<LPCSTR>(EXString(InternetSymbolTableTextId)),
                    static_cast<LPCSTR>(bMoved ? GetNewSymTableName() : GetSymTableName()));
        texts.Add(text);
    }
}

void EX_InternetWizardConfiguration::AddTreeNodesForConfig()
{
    EX_EMQ4WizardConfiguration::AddTreeNodesForConfig();
    CString text;
    text.Format("%s (%s)", static_cast<LPCSTR>(InternetText(AdminPageTextId)), static_cast<LPCSTR>(GetAdminLogin()));
    AddPageNode(text, 652, 0);
    auto counted = [&](int nTextId, int nCount, int nPage)
    {
        CString count;
        count.Format(static_cast<LPCSTR>(EXString(InternetCountTextId)), nCount);
        CString line;
        line.Format("%s %s", static_cast<LPCSTR>(InternetText(nTextId)), static_cast<LPCSTR>(count));
        AddPageNode(line, nPage, 0);
    };
    counted(FtpPageTextId, GetNumberConfiguredDataTransfers(), 644);
    counted(EmailPageTextId, GetNumberConfiguredEmails(), 642);
    counted(UsersPageTextId, GetNumberConfiguredUsers(), 632);
}

void EX_InternetWizardConfiguration::Dump(CDumpContext& dc) const
{
    EX_EMQ4WizardConfiguration::Dump(dc);
    CString text;
    text.Format("E-mail %d \"%s\", FTP client %d \"%s\", HTTP %d, web access %d, created from upload %d\r\n"
                "Administrator \"%s\" (password not shown), %d e-mails, %d FTP operations, %d users\r\n",
                m_bEmail, static_cast<LPCSTR>(m_strEmailSbrName), m_bFTP, static_cast<LPCSTR>(m_strFtpSbrName), m_bHTTP,
                IsWebAccessEnabled(), m_bCreatedFromUpload, static_cast<LPCSTR>(GetAdminLogin()),
                GetNumberConfiguredEmails(), GetNumberConfiguredDataTransfers(), GetNumberConfiguredUsers());
    dc << text;
}

CString* EX_InternetWizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    const bool bNew = set == WIZ_NAMES_NEW;
    if (set != WIZ_NAMES_FORMER && slot == WIZ_POU_IT_EMAIL)
        return bNew ? &m_strNewEmailSbrName : &m_strEmailSbrName;
    if (set != WIZ_NAMES_FORMER && slot == WIZ_POU_IT_FTPC)
        return bNew ? &m_strNewFtpSbrName : &m_strFtpSbrName;
    return EX_EMQ4WizardConfiguration::POUNameOf(set, slot);
}

int EX_InternetWizardConfiguration::EncryptPassword(const char* pszText, char* pszOut)
{
    CString scrambled;
    if (CurrentScrambler().Scramble(CString(pszText), scrambled) != 1)
        return 0;
    std::memcpy(pszOut, static_cast<LPCSTR>(scrambled), static_cast<size_t>(scrambled.GetLength()) + 1);
    return 1;
}

int EX_InternetWizardConfiguration::DecryptPassword(const char* pszScrambled, char* pszOut)
{
    CString text;
    const int result = CurrentScrambler().Unscramble(CString(pszScrambled), text);
    if (result != 1)
        return result;
    std::memcpy(pszOut, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()) + 1);
    return 1;
}

int EX_InternetWizardConfiguration::GetEncryptedLength(const char* pszText)
{
    return CurrentScrambler().GetEncryptedLength(CString(pszText));
}

void EX_InternetWizardConfiguration::SetPasswordKeyPhrase(const CString& phrase)
{
    std::lock_guard<std::mutex> guard(KeyPhraseLock());
    KeyPhrase() = phrase;
}

CString EX_InternetWizardConfiguration::GetPasswordKeyPhrase()
{
    return CurrentKeyPhrase();
}

int EX_InternetWizardConfiguration::GetNumberConfiguredEmails() const
{
    int n = 0;
    for (int i = 0; i < EX_CPQ09_EMailConfigFile::EmailCount; ++i)
        n += m_EmailFile.GetEmailAt(i).IsEmpty() == 0 ? 1 : 0;
    return n;
}

int EX_InternetWizardConfiguration::GetNumberConfiguredDataTransfers() const
{
    int n = 0;
    for (int i = 0; i < EX_CPQ09_FTPConfigFile::OperationCount; ++i)
        n += m_FtpFile.GetFtpOpAt(i).IsEmpty() == 0 ? 1 : 0;
    return n;
}

int EX_InternetWizardConfiguration::GetNumberConfiguredUsers() const
{
    int n = 0;
    for (int i = 0; i < EX_CPQ09_UserConfigFile::UserCount; ++i)
        n += m_UserFile.GetUserAt(i).IsEmpty() == 0 ? 1 : 0;
    return n;
}

int EX_InternetWizardConfiguration::NeedInternetSymbols() const
{
    return GetNumberConfiguredEmails() > 0 || GetNumberConfiguredDataTransfers() > 0 ? 1 : 0;
}

int EX_InternetWizardConfiguration::ValidateAndSaveEmailServer1(unsigned long address)
{
    const IPAddress server(address);
    if (server.Validate(IPAddress::STATION_ADDRESS) == 0 || ValidateServerAgainstIPAddress(server) == 0)
        return 0;
    return m_EmailFile.ValidateAndSaveSMTP1Address(address);
}

int EX_InternetWizardConfiguration::ValidateAndSaveEmailServer2(unsigned long address)
{
    if (address != 0)
    {
        const IPAddress server(address);
        if (server.Validate(IPAddress::STATION_ADDRESS) == 0 || ValidateServerAgainstIPAddress(server) == 0)
            return 0;
    }
    return m_EmailFile.ValidateAndSaveSMTP2Address(address);
}

int EX_InternetWizardConfiguration::ValidateAndSaveFtpPartnerAddress(unsigned long address, int nOperation)
{
    EX_CPQ09_FtpOperation* pOperation = m_FtpFile.GetFtpOpPointer(nOperation);
    if (pOperation == nullptr)
        return 0;
    if (pOperation->IsEmpty() != 0)
        return 1;
    const IPAddress partner(address);
    if (partner.Validate(IPAddress::PARTNER_ADDRESS) == 0)
        return 0;
    if (partner.GetAddressClass() != IP_CLASS_LOOPBACK && ValidateServerAgainstIPAddress(partner) == 0)
        return 0;
    return pOperation->ValidateAndSaveIpAddress(address);
}

EX_InternetModuleAddresses::EX_InternetModuleAddresses(const EX_InternetWizardConfiguration& config)
    : EX_EMQ4ModuleAddresses(config)
{
    const auto s = static_cast<DWORD>(50 * m_nModulePosition);
    const auto p = static_cast<DWORD>(config.GetScratchpadOffset());
    Mail_Status = InternetAddress(OPSIZE_BYTE, AREA_SM, 234 + s);
    Mail_Ready = InternetBit(AREA_SM, 234 + s, 5);
    Mail_6 = InternetBit(AREA_SM, 234 + s, 6);
    Mail_7 = InternetBit(AREA_SM, 234 + s, 7);
    FTPC_Status = InternetAddress(OPSIZE_BYTE, AREA_SM, 235 + s);
    FTPC_Ready = InternetBit(AREA_SM, 235 + s, 5);
    FTPC_6 = InternetBit(AREA_SM, 235 + s, 6);
    FTPC_7 = InternetBit(AREA_SM, 235 + s, 7);
    FTPS_Ready = InternetBit(AREA_SM, 236 + s, 5);
    HTTP_Ready = InternetBit(AREA_SM, 237 + s, 5);
    LastGlobal_Status = InternetAddress(OPSIZE_BYTE, AREA_V, p + 27);
    Mail_Last_Action = InternetAddress(OPSIZE_BYTE, AREA_V, p + 28);
    Mail_FTP_Status_W = InternetAddress(OPSIZE_WORD, AREA_V, p + 28);
    Mail_Cmd_Status = InternetAddress(OPSIZE_BYTE, AREA_V, p + 29);
    FTPC_Last_Action = InternetAddress(OPSIZE_BYTE, AREA_V, p + 30);
    FTPC_Cmd_Status = InternetAddress(OPSIZE_BYTE, AREA_V, p + 31);
    Mail_Done_Reset = InternetBit(AREA_V, p + 29, 5);
    Mail_Cmd_NotAbort = InternetBit(AREA_V, p + 29, 6);
    Mail_Cmd_Active = InternetBit(AREA_V, p + 29, 7);
    FTPC_Done_Reset = InternetBit(AREA_V, p + 31, 5);
    FTPC_Cmd_NotAbort = InternetBit(AREA_V, p + 31, 6);
    FTPC_Cmd_Active = InternetBit(AREA_V, p + 31, 7);
}
