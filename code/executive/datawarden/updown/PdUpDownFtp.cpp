// The Internet module's configuration files in the up/down run: the three files of the
// directory "config" on the module's file server, and the reconfiguration of a module that
// refuses the connection.
#include <Datawarden/updown/PdFtpSession.h>
#include <Datawarden/updown/PdUpDownMgr.h>

#include <registry/Registry.h>
#include <win/DebugOutput.h>
#include <win/Time.h>

#include <com/ComApi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// The session of the service call; the worker's destructor ends it.
std::unique_ptr<PdFtpSession> s_pFtp;
DWORD s_nFilePause = 1000;

constexpr const char* kOnlineKey = "Software\\Halvren\\Brunnel\\Common\\Online";
constexpr const char* kTimeoutsKey = "Software\\Halvren\\Brunnel\\Common\\Online\\Timeouts";
constexpr DWORD kDefaultFtpTimeout = 1000;
constexpr DWORD kDefaultModuleResetTime = 20000;

// Memory areas of the module's bytes.
constexpr DWORD kAreaSM = 5;
constexpr DWORD kAreaQ = 130;

DWORD ReadDword(HKEY hRoot, const char* pszKey, const char* pszValue, DWORD nDefault)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return nDefault;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG rc = RegQueryValueExA(hKey, pszValue, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return nDefault;
    return value;
}

HRESULT ToStatus(FtpResult result, HRESULT hrOther)
{
    switch (result)
    {
    case FtpResult::Ok:
        return 0;
    case FtpResult::TimedOut:
        return UDM_E_FTP_TIMEOUT;
    case FtpResult::BadSize:
        return UDM_E_FTP_FILE_SIZE;
    case FtpResult::BadListing:
        return UDM_E_FTP_LISTING;
    case FtpResult::Cancelled:
        return E_ABORT;
    default:
        return hrOther;
    }
}

// Results that no further attempt (nor a reconfiguration of the module) can mend: the server
// is too slow, says what the module cannot hold, or the user cancelled.
bool IsFinal(HRESULT hr)
{
    return hr == UDM_E_FTP_TIMEOUT || hr == UDM_E_FTP_FILE_SIZE || hr == UDM_E_FTP_LISTING || hr == E_ABORT;
}

BOOL CancelPressed()
{
    return g_sState.m_sNotes.bAbort != 0;
}

std::string FileName(const char* pszExt)
{
    return std::string(static_cast<const char*>(g_sState.m_strConfigBaseName)) + "." + pszExt;
}

bool EndsWith(const std::string& name, const char* pszSuffix)
{
    const size_t n = std::strlen(pszSuffix);
    if (name.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != pszSuffix[i])
            return false;
    return true;
}
} // namespace

void UDM_SetFilePause(DWORD ms)
{
    s_nFilePause = ms;
}

void CUpDownBase::Pause(DWORD ms)
{
    // In short steps, each letting the dialog take its events; a cancel ends the wait.
    const ULONGLONG start = GetTickCount64();
    for (;;)
    {
        OnUpdate();
        const ULONGLONG passed = GetTickCount64() - start;
        if (CancelPressed() || passed >= ms)
            return;
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(ms - passed, UDM_MODULE_POLL_PAUSE)));
    }
}

bool CUpDownBase::KeepTransferring()
{
    // The dialog's Cancel is pressed on this thread, inside the update: the transfer looks
    // at it after every update.
    OnUpdate();
    return !CancelPressed();
}

CUpDownBase::~CUpDownBase()
{
    s_pFtp.reset();
}

DWORD CUpDownBase::GetConnectionTimeout()
{
    return ReadDword(HKEY_LOCAL_MACHINE, kTimeoutsKey, "FtpSessionTimeout", kDefaultFtpTimeout);
}

DWORD CUpDownBase::GetModuleResetTime()
{
    return ReadDword(HKEY_CURRENT_USER, kOnlineKey, "ITModuleResetTime", kDefaultModuleResetTime);
}

HRESULT CUpDownBase::ReadByte(DWORD dwArea, LONG nByteOffset, BYTE* pbyValue, LONG nBit)
{
    *pbyValue = 0;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = 0;
    item.m_sAddress.m_eMemType = nBit == -1 ? eCOMMZel_MEM_TYPE_BYTE : eCOMMZel_MEM_TYPE_BOOL;
    item.m_sAddress.m_dwMemoryArea = dwArea;
    item.m_sAddress.m_nByteOffset = nByteOffset;
    item.m_sAddress.m_nBitOffset = nBit == -1 ? 0 : nBit;
    item.m_nNumberOfAddr = 1;
    const HRESULT hr = Comm()->DataRead(g_sState.m_sDest, &item, 1);
    if (hr == 0 && item.m_pData != nullptr && item.m_nDataLength > 0)
        *pbyValue = item.m_pData[0];
    CoTaskMemFree(item.m_pData);
    return hr;
}

HRESULT CUpDownBase::WriteByte(DWORD dwArea, LONG nByteOffset, BYTE byValue, LONG nBit)
{
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = 0;
    item.m_sAddress.m_eMemType = nBit == -1 ? eCOMMZel_MEM_TYPE_BYTE : eCOMMZel_MEM_TYPE_BOOL;
    item.m_sAddress.m_dwMemoryArea = dwArea;
    item.m_sAddress.m_nByteOffset = nByteOffset;
    item.m_sAddress.m_nBitOffset = nBit == -1 ? 0 : nBit;
    item.m_nNumberOfAddr = 1;
    item.m_nDataLength = 1;
    item.m_pData = &byValue;
    return Comm()->DebugWrite(g_sState.m_sDest, &item, 1);
}

BOOL CUpDownBase::IsReady(BYTE by)
{
    return static_cast<signed char>(by) < 64 ? 1 : 0;
}

BOOL CUpDownBase::FinishedReconfig(BYTE by)
{
    return (by & 0x04) != 0 ? 1 : 0;
}

HRESULT CUpDownBase::WaitOnModule(LONG nSmOffset, BOOL (*pPredicate)(BYTE))
{
    UDMGR_DATA& s = g_sState;
    s.m_nModuleResetTime = static_cast<LONG>(GetModuleResetTime());
    const ULONGLONG start = GetTickCount64();
    for (;;)
    {
        BYTE by = 0;
        if (ReadByte(kAreaSM, s.m_nModuleSmOffset + nSmOffset, &by, -1) == 0 && pPredicate(by))
            return 0;
        const ULONGLONG now = GetTickCount64();
        if (now < start || now - start >= static_cast<ULONGLONG>(static_cast<DWORD>(s.m_nModuleResetTime)))
        {
            s.m_sConditions.bModuleResetFailed = 1;
            return UDM_E_MODULE_RESET;
        }
        // The module needs time: poll it with a pause, not back to back.
        Sleep(UDM_MODULE_POLL_PAUSE);
    }
}

HRESULT CUpDownBase::Reconfigure()
{
    UDMGR_DATA& s = g_sState;
    if (s.m_nModulePos == -1)
    {
        s.m_sConditions.bModuleResetFailed = 1;
        return UDM_E_MODULE_RESET;
    }
    HRESULT hr = WaitOnModule(33, &IsReady);
    BYTE cmd = 0;
    if (hr == 0)
        hr = ReadByte(kAreaQ, s.m_nModuleCmdByte, &cmd, -1);
    if (hr == 0)
        hr = WriteByte(kAreaQ, s.m_nModuleCmdByte, static_cast<BYTE>(cmd & 0x7F), -1);
    if (hr != 0)
    {
        s.m_sConditions.bModuleResetFailed = 1;
        return hr;
    }
    hr = WriteByte(kAreaSM, s.m_nModuleSmOffset + 33, 0x6F, -1);
    if (hr == 0)
        hr = WriteByte(kAreaQ, s.m_nModuleCmdByte, static_cast<BYTE>(cmd | 0x80), -1);
    Pause(2 * s_nFilePause);
    if (hr == 0)
        hr = WaitOnModule(33, &IsReady);
    if (hr == 0)
        hr = WaitOnModule(22, &FinishedReconfig);
    if (hr != 0)
        s.m_sConditions.bModuleResetFailed = 1;
    return hr;
}

HRESULT CUpDownBase::OpenFTPConnection()
{
    CloseFTPConnection();
    if (!s_pFtp)
        return UDM_E_FTP_CONNECT;
    const UDMGR_DATA& s = g_sState;
    const FtpResult result =
        s_pFtp->Connect(s.m_strFtpHost, UDM_GetFtpPort(), s.m_strFtpUser, s.m_strFtpPassword, "config");
    // The trace names the host and the user; the password stays out of it.
    if (result != FtpResult::Ok)
    {
        char line[512];
        std::snprintf(line, sizeof line, "Module file server %s (user %s): connection failed\n",
                      static_cast<const char*>(s.m_strFtpHost), static_cast<const char*>(s.m_strFtpUser));
        OutputDebugStringA(line);
    }
    return ToStatus(result, UDM_E_FTP_CONNECT);
}

void CUpDownBase::CloseFTPConnection()
{
    if (s_pFtp)
        s_pFtp->Close();
}

HRESULT CUpDownBase::FtpLogin()
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = GatherWizInfo();
    SetTask(eUDM_STEP_MODULE_CONNECT);
    if (!s_pFtp)
    {
        s_pFtp = std::make_unique<PdFtpSession>();
        s_pFtp->SetTimeout(GetConnectionTimeout());
        // The dialog stays live while a transfer runs, and its Cancel ends the transfer.
        s_pFtp->SetProgress([this](LONGLONG, LONGLONG) { return KeepTransferring(); });
    }
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (CancelPressed())
            return E_ABORT;
        hr = OpenFTPConnection();
        if (hr != 0 && !IsFinal(hr) && !s.IsUploading())
        {
            SetTask(eUDM_STEP_MODULE_RECONFIGURE);
            if (Reconfigure() != 0)
            {
                s.m_sConditions.bModuleResetFailed = 1;
                hr = UDM_E_MODULE_RESET;
                continue;
            }
            SetTask(eUDM_STEP_MODULE_CONNECT);
            hr = OpenFTPConnection();
        }
        if (hr == 0 || IsFinal(hr))
            break;
    }
    return hr;
}

HRESULT CUpDownBase::ReadFTPFile(const char* pszExt, CByteArray& data, LONGLONG nSize)
{
    HRESULT hr = UDM_E_FTP_READ;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (CancelPressed())
        {
            hr = E_ABORT;
            break;
        }
        if (!s_pFtp->IsConnected())
        {
            hr = OpenFTPConnection();
            if (hr != 0)
            {
                if (IsFinal(hr))
                    break;
                continue;
            }
        }
        // The stream is taken up to the size the server gave (and a margin), never more.
        hr = ToStatus(s_pFtp->Read(FileName(pszExt), data, nSize), UDM_E_FTP_READ);
        if (hr == 0 && nSize >= 0 && data.GetSize() > nSize)
            data.SetSize(static_cast<INT_PTR>(nSize));
        if (hr == 0 || IsFinal(hr))
            break;
    }
    CloseFTPConnection();
    return hr;
}

HRESULT CUpDownBase::WriteFTPFile(const char* pszExt, const CByteArray& data)
{
    HRESULT hr = UDM_E_FTP_WRITE;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
            CloseFTPConnection();
        if (CancelPressed())
        {
            hr = E_ABORT;
            break;
        }
        if (!s_pFtp->IsConnected())
        {
            hr = OpenFTPConnection();
            if (hr != 0)
            {
                if (IsFinal(hr))
                    break;
                hr = UDM_E_FTP_WRITE;
                continue;
            }
        }
        hr = ToStatus(s_pFtp->Write(FileName(pszExt), data), UDM_E_FTP_WRITE);
        if (hr == 0 || IsFinal(hr))
            break;
    }
    return hr;
}

HRESULT CUpDownBase::DeleteFTPFiles()
{
    if (!s_pFtp || !s_pFtp->IsConnected())
        return 0;
    std::vector<std::string> names;
    // A listing the module cannot hold ends the download (nothing is removed in place of a
    // name that was cut); another failure leaves the old files to be written over.
    const FtpResult listed = s_pFtp->List(names);
    if (listed == FtpResult::BadListing || listed == FtpResult::Cancelled)
        return ToStatus(listed, 0);
    if (listed != FtpResult::Ok)
        return 0;
    for (const std::string& name : names)
    {
        if (CancelPressed())
            return E_ABORT;
        if (!name.empty() && name[0] != '.' && s_pFtp->Remove(name) == FtpResult::Cancelled)
            return E_ABORT;
    }
    return 0;
}

HRESULT CUpDownBase::ExecuteConfigFiles()
{
    UDMGR_DATA& s = g_sState;
    s.m_nBytesTotal = 0;
    HRESULT hr = FtpLogin();
    if (hr != 0 || !s_pFtp || !s_pFtp->IsConnected())
        return hr != 0 ? hr : UDM_E_FTP_CONNECT;

    CByteArray fdb, udb, edb;
    if (s.IsUploading())
    {
        SetTask(eUDM_STEP_READ_MODULE_FILES);
        std::vector<std::string> names;
        const FtpResult listed = s_pFtp->List(names);
        LONGLONG sizes[3] = {0, 0, 0};
        const char* kSuffixes[3] = {".fdb", ".edb", ".udb"};
        std::string found[3];
        if (listed != FtpResult::Ok)
            hr = ToStatus(listed, UDM_E_FTP_READ);
        else
        {
            for (int k = 0; k < 3; ++k)
            {
                auto it = std::find_if(names.begin(), names.end(),
                                       [&](const std::string& n) { return EndsWith(n, kSuffixes[k]); });
                if (it == names.end())
                {
                    hr = UDM_E_FTP_READ;
                    continue;
                }
                found[k] = *it;
                const FtpResult sized = s_pFtp->Size(found[k], &sizes[k]);
                if (sized != FtpResult::Ok)
                    hr = ToStatus(sized, UDM_E_FTP_READ);
                if (sized == FtpResult::Cancelled || sized == FtpResult::TimedOut)
                    break;
            }
        }
        if (hr == 0)
        {
            std::string base = found[0].substr(0, found[0].size() - 4);
            std::transform(base.begin(), base.end(), base.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            s.m_strConfigBaseName = base.c_str();
            hr = ReadFTPFile("fdb", fdb, sizes[0]);
            if (hr == 0)
                hr = ReadFTPFile("edb", edb, sizes[1]);
            if (hr == 0)
                hr = ReadFTPFile("udb", udb, sizes[2]);
            if (hr == 0)
                hr = WriteFTPImageBuffers(fdb, udb, edb);
        }
    }
    else
    {
        SetTask(eUDM_STEP_WRITE_MODULE_FILES);
        hr = DeleteFTPFiles();
        Pause(s_nFilePause);
        GetFTPImageBuffers(fdb, udb, edb);
        if (hr == 0)
            hr = WriteFTPFile("fdb", fdb);
        Pause(s_nFilePause);
        if (hr == 0)
            hr = WriteFTPFile("edb", edb);
        Pause(s_nFilePause);
        if (hr == 0)
            hr = WriteFTPFile("udb", udb);
    }
    CloseFTPConnection();
    return hr;
}

HRESULT CUpDownMgr::GetFTPImageBuffers(CByteArray& fdb, CByteArray& udb, CByteArray& edb)
{
    if (IUpDownProject* pProject = Project())
        pProject->GenerateModuleFiles(fdb, udb, edb);
    return 0;
}

HRESULT CUpDownMgr::WriteFTPImageBuffers(const CByteArray& fdb, const CByteArray& udb, const CByteArray& edb)
{
    IUpDownProject* pProject = Project();
    return pProject != nullptr ? pProject->StoreModuleFiles(fdb, udb, edb) : E_POINTER;
}
