// PdComServers: creation and release of the system's shared COM servers and the
// self-registration of server libraries.
#include "Sysbase/project/PdComServers.h"

#include <Ifaceset/object/EXString.h>
#include <Regcommon/Regcommon.h>
#include <Sysbase/project/PdProjectList.h>

#include <LinkeightInterfaces/CommZelRemote.h>

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <com/LocalServer.h>
#include <com/ServerLibraries.h>
#include <com/ZelComObject.h>
#include <com/ZelModule.h>
#include <texts/Resbroker.h>
#include <win/CodePage.h>
#include <win/DebugOutput.h>
#include <win/Time.h>

#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

ICommZel* g_pIComm = nullptr;
IDeviceZelFeatureServer* g_pIDeviceZelFeatureServer = nullptr;
IBlockZel* g_pIBlockwright = nullptr;
// Also the signature server of code-model objects that lie in no project; it stays null in
// a process that does not create the servers.
CComPtr<ISigZelServer> g_pISigServer;

namespace
{

template <class T> void ReleaseGlobal(T*& global)
{
    T* held = global;
    global = nullptr;
    if (held != nullptr)
        held->Release();
}

PdComServerStatus g_lastStatus;

void TraceFailure(const char* server, HRESULT hr, const std::string& problem = std::string())
{
    std::string line = "COM server " + std::string(server) + " is not available: ";
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    line += code;
    if (!problem.empty())
        line += " (" + problem + ")";
    line += "\n";
    OutputDebugStringA(line.c_str());
}

HRESULT CreateSigServer()
{
    return g_pISigServer.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL);
}

HRESULT CreateBlockwright()
{
    return CoCreateInstance(CLSID_BlockZel, nullptr, CLSCTX_ALL, IBlockZel::iid,
                            reinterpret_cast<void**>(&g_pIBlockwright));
}

// Loads the signatures, the mnemonic set and binds the server for instruction texts; the
// first failure is returned.
HRESULT SetUpSigServer()
{
    HRESULT hr = g_pISigServer->CreateInstructionSignatures(nullptr);
    if (FAILED(hr))
        return hr;
    hr = g_pISigServer->CreateLibrarySignatureListMap();
    if (FAILED(hr))
        return hr;
    int mnemonic = 0;
    if (CRDCLg_oRegCmnCUser* pUser = GetCmnCUser())
        mnemonic = pUser->m_Common.m_Settings.m_CurrentMnemonic.GetValue();
    hr = g_pISigServer->SetMnemonic(static_cast<eSIGZel_MNEMONICS>(mnemonic));
    if (FAILED(hr))
        return hr;
    const LONG bound = Resbroker_BindSignatureObject(static_cast<ISigZelServer*>(g_pISigServer));
    return bound < 0 ? bound : S_OK;
}

// The connection server of the access point: through the host process when the class
// registry names its program, else in this process from the server's library, registered from
// the server folder when the class registry does not know it yet; then the device feature
// server through it. Failures leave the globals null.
void CreateConnection(const CString& accessPoint, const CString& serverFolder, PdComServerStatus& status)
{
    const std::u16string wide = ZelToUtf16(std::string_view(accessPoint, accessPoint.GetLength()));
    CLSID hostClass{};
    std::string program;
    status.m_hrHost = ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &hostClass);
    if (SUCCEEDED(status.m_hrHost))
        status.m_hrHost = ZelGetLocalServerPath(hostClass, &program);
    if (SUCCEEDED(status.m_hrHost))
    {
        status.m_hrHost = CommZelConnectHost(wide.c_str(), std::string(), &g_pIComm);
        status.m_hrComm = status.m_hrHost;
        if (FAILED(status.m_hrHost))
            status.m_strHostProblem = ZelLocalServerProblem();
    }
    else
    {
        CLSID serverClass{};
        if (FAILED(ZelClsidFromProgId(COMMZEL_PROGID_INDEPENDENT, &serverClass)))
        {
            AutoRegister("CLSID_CommZel", serverFolder);
            if (FAILED(ZelClsidFromProgId(COMMZEL_PROGID_INDEPENDENT, &serverClass)))
            {
                // Neither the host nor the server's library is known: not installed.
                status.m_hrHost = REGDB_E_CLASSNOTREG;
                return;
            }
        }
        CComPtr<ICommZel> comm;
        status.m_hrHost = comm.CoCreateInstance(serverClass, nullptr, CLSCTX_INPROC_SERVER);
        if (FAILED(status.m_hrHost))
            return;
        status.m_hrComm = comm->SetAccessPointByName(wide.c_str());
        if (FAILED(status.m_hrComm))
            return;
        g_pIComm = comm.Detach();
    }
    if (FAILED(status.m_hrComm) || g_pIComm == nullptr)
        return;
    status.m_hrFeatures =
        g_pIComm->GetServerObject(IDeviceZelFeatureServer::iid, reinterpret_cast<void**>(&g_pIDeviceZelFeatureServer));
    if (SUCCEEDED(status.m_hrFeatures) && g_pIDeviceZelFeatureServer == nullptr)
        status.m_hrFeatures = E_NOINTERFACE;
}

// The pointer-record part of a connection server, for the system-block pages.
class CommAnyPointer final : public ZelComObject<CommAnyPointer, ICommZelAnyPointer>
{
public:
    explicit CommAnyPointer(ICommZel* pComm) : m_pComm(pComm) {}

    HRESULT BuildAnyPointerFromAddrStruct(ADDRESS_STRUCT address, int nElements, BYTE** ppBytes, int* pnSize) override
    {
        sCOMMZel_ADDRESS_STRUCT record = ToRecord(address);
        return m_pComm->BuildAnyPointerFromAddrStruct(&record, nElements, ppBytes, pnSize);
    }
    HRESULT DecodeAnyPointerFromAddrStruct(const BYTE* pBytes, int nSize, ADDRESS_STRUCT* pAddress) override
    {
        if (pBytes == nullptr || pAddress == nullptr)
            return E_POINTER;
        sCOMMZel_ADDRESS_STRUCT record{};
        const HRESULT hr = m_pComm->DecodeAnyPointerFromAddrStruct(const_cast<BYTE*>(pBytes), nSize, &record);
        if (FAILED(hr))
            return hr;
        pAddress->m_eMode = static_cast<ADDRESSING_MODE>(record.mode);
        pAddress->m_eSize = static_cast<OPERAND_SIZE>(record.size);
        pAddress->m_eArea = static_cast<MEMORY_AREA_MASK>(record.memoryArea);
        pAddress->m_ulOffset = record.offset;
        return hr;
    }

private:
    // Both records use the same values for mode, size and area.
    static sCOMMZel_ADDRESS_STRUCT ToRecord(const ADDRESS_STRUCT& address)
    {
        return {address.m_eMode, address.m_eSize, static_cast<DWORD>(address.m_eArea), address.m_ulOffset};
    }

    CComPtr<ICommZel> m_pComm;
};

} // namespace

CComPtr<ICommZelAnyPointer> PdAnyPointerOf(ICommZel* pComm)
{
    CComPtr<ICommZelAnyPointer> result;
    if (pComm != nullptr)
        result = new CommAnyPointer(pComm);
    return result;
}

CString PdServerLibraryOf(const char* className)
{
    if (className == nullptr)
        return CString();
    const char* library = ZelServerLibraryOf(className);
    return CString(library != nullptr ? library : className);
}

int GetModuleFolder(CString& folder)
{
    const std::string path = ZelModulePath();
    const std::size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos)
        return 0;
    folder = CString(path.substr(0, slash + 1).c_str());
    return 1;
}

int AutoRegister(const char* className, const CString& folder)
{
    CString base = folder;
    if (base.IsEmpty() && !GetModuleFolder(base))
        return 0;
    const CString path = base + PdServerLibraryOf(className);
    return SUCCEEDED(ZelRegisterServerLibrary(path)) ? 1 : 0;
}

// The class registry is the user's and outlives a build tree: a class whose registered
// library has the file name of one of the system's server libraries, but lies in another
// folder (another build registered it) or is gone, is served by the library of that name in
// the folder given (else the one this library was loaded from), which is registered in its
// place. Libraries that folder does not hold are left as registered.
void UseOwnServerLibraries(const CString& serverFolder)
{
    namespace fs = std::filesystem;
    CString base = serverFolder;
    if (base.IsEmpty() && !GetModuleFolder(base))
        return;
    std::set<std::string> names;
    for (const ZelServerLibrary& row : kZelServerLibraries)
        names.insert(row.libraryFile);
    HKEY classes = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return;
    std::set<std::string> stale;
    char name[128];
    for (DWORD index = 0;; ++index)
    {
        DWORD chars = sizeof name;
        if (RegEnumKeyExA(classes, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        CLSID clsid{};
        std::string registered;
        if (!ZelGuidFromString(name, &clsid) || FAILED(ZelGetInprocServerPath(clsid, &registered)))
            continue;
        const std::string file = fs::path(registered).filename().string();
        if (names.count(file) == 0)
            continue;
        const fs::path own = fs::path(std::string(base.GetString())) / file;
        std::error_code ec;
        if (fs::is_regular_file(own, ec) && !fs::equivalent(own, fs::path(registered), ec))
            stale.insert(own.string());
    }
    RegCloseKey(classes);
    for (const std::string& library : stale)
    {
        // A library that does not register stays as it was; creating its class reports it.
        ZelRegisterServerLibrary(library.c_str());
    }
}

namespace
{

// The texts' message of a status that comes of the connection host being down.
bool HostStatusMessage(int status, CString& text)
{
    if (!PdIsNoConnectionStatus(status))
        return false;
    text = PdConnectionHostLine();
    return !text.IsEmpty();
}

} // namespace

// A. COM for this thread. B, C: the connection host, its connection server and the feature
// server; a missing host registers the signature server's library before its first attempt.
// D to F: the signature server, registered and tried once more when creation fails, then set
// up; a server whose set-up fails is released again. G, H: the block builder likewise, its
// library registered first when the signature server did not come up.
LONG PdCreateCOMServers(const CString& accessPoint, const CString& serverFolder, PdComServerStatus* pStatus)
{
    PdComServerStatus status;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    UseOwnServerLibraries(serverFolder);

    CreateConnection(accessPoint, serverFolder, status);

    bool sigUp = false;
    if (SUCCEEDED(status.m_hrHost))
        status.m_hrSigServer = CreateSigServer();
    if (FAILED(status.m_hrHost) || FAILED(status.m_hrSigServer))
    {
        AutoRegister("CLSID_SigZelServer", serverFolder);
        status.m_hrSigServer = CreateSigServer();
    }
    if (SUCCEEDED(status.m_hrSigServer))
    {
        status.m_hrSigServer = SetUpSigServer();
        sigUp = SUCCEEDED(status.m_hrSigServer);
        if (!sigUp)
        {
            Resbroker_BindSignatureObject(nullptr);
            g_pISigServer.Release();
        }
    }

    if (sigUp)
        status.m_hrBlockwright = CreateBlockwright();
    if (!sigUp || FAILED(status.m_hrBlockwright))
    {
        AutoRegister("CLSID_BlockZel", serverFolder);
        status.m_hrBlockwright = CreateBlockwright();
    }
    if (SUCCEEDED(status.m_hrBlockwright))
    {
        // The editor and language settings it stores, in one save.
        const ZelRegistryWriteBatch batch;
        g_Projects.InitSignatures(g_pISigServer);
    }

    g_lastStatus = status;
    EXSetStatusMessage(&HostStatusMessage);
    if (pStatus != nullptr)
        *pStatus = status;
    if (FAILED(status.m_hrBlockwright))
        return status.m_hrBlockwright;
    return FAILED(status.m_hrSigServer) ? status.m_hrSigServer : 0;
}

namespace
{
std::vector<std::function<void()>>& ServerReleaseHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void PdAddServerReleaseHook(std::function<void()> hook)
{
    if (hook)
        ServerReleaseHooks().push_back(std::move(hook));
}

LONG PdReleaseCOMServers()
{
    for (const auto& hook : ServerReleaseHooks())
        hook();
    EXSetStatusMessage(nullptr);
    g_Projects.Empty();
    Resbroker_BindSignatureObject(nullptr);
    g_Projects.ReleaseSignatures();
    ReleaseGlobal(g_pIBlockwright);
    g_pISigServer.Release();
    ReleaseGlobal(g_pIComm);
    if (g_pIDeviceZelFeatureServer != nullptr)
    {
        g_pIDeviceZelFeatureServer->SerializeFeaturesOnClose();
        ReleaseGlobal(g_pIDeviceZelFeatureServer);
    }
    g_Projects.ReleaseSignatures();
    CoUninitialize();
    return 0;
}

LONG SYS_CreateCOMServers(CString& accessPoint)
{
    PdComServerStatus status;
    const LONG result = PdCreateCOMServers(accessPoint, CString(), &status);
    if (FAILED(status.m_hrHost))
        TraceFailure("CommZelHost", status.m_hrHost, status.m_strHostProblem);
    if (FAILED(status.m_hrSigServer))
        TraceFailure("SigZelServer", status.m_hrSigServer);
    if (FAILED(status.m_hrBlockwright))
        TraceFailure("BlockZel", status.m_hrBlockwright);
    return result;
}

namespace
{
// The codes of the internal kind that a host which did not start leaves behind.
bool IsInternalHostCode(LONG status)
{
    switch (static_cast<DWORD>(status))
    {
    case static_cast<DWORD>(E_NOTIMPL):
    case static_cast<DWORD>(E_POINTER):
    case static_cast<DWORD>(E_FAIL):
    case static_cast<DWORD>(E_UNEXPECTED):
    case static_cast<DWORD>(E_INVALIDARG):
    case static_cast<DWORD>(E_NOINTERFACE):
    case static_cast<DWORD>(CO_E_SERVER_EXEC_FAILURE):
        return true;
    default:
        return false;
    }
}
} // namespace

const PdComServerStatus& PdLastComServerStatus()
{
    return g_lastStatus;
}

LONG PdNoConnectionStatus(LONG otherwise)
{
    const HRESULT host = g_lastStatus.m_hrHost;
    if (host == PD_E_NOT_TRIED || SUCCEEDED(host))
        return otherwise;
    // Codes of the internal kind (a missing pointer, a method not there) say nothing to the
    // user about a host that did not start.
    return IsInternalHostCode(host) ? ZEL_E_SERVER_NOT_STARTED : host;
}

CString PdConnectionHostLine()
{
    const HRESULT host = g_lastStatus.m_hrHost;
    if (host == PD_E_NOT_TRIED || SUCCEEDED(host))
        return CString();
    const CString why = g_lastStatus.m_strHostProblem.empty()
                            ? CString(EXString(static_cast<int>(PdNoConnectionStatus(host))))
                            : CString(g_lastStatus.m_strHostProblem.c_str());
    CString line;
    line.Format(CString(EXString(4767)).GetString(), why.GetString());
    return line;
}

bool PdIsNoConnectionStatus(LONG status)
{
    const HRESULT host = g_lastStatus.m_hrHost;
    if (host == PD_E_NOT_TRIED || SUCCEEDED(host))
        return false;
    if (status == host || status == PdNoConnectionStatus(host))
        return true;
    const auto code = static_cast<DWORD>(status);
    return code == static_cast<DWORD>(ZEL_E_NO_RUNTIME_FOLDER) ||
           code == static_cast<DWORD>(ZEL_E_SERVER_NOT_STARTED) || IsInternalHostCode(status);
}

LONG SYS_ReleaseCOMServers()
{
    return PdReleaseCOMServers();
}

long PdProjectList::CreateCOMServers(CString& accessPoint)
{
    return SYS_CreateCOMServers(accessPoint);
}

long PdProjectList::ReleaseCOMServers()
{
    return SYS_ReleaseCOMServers();
}
