// The online verbs. The connection server's requests that its interface does not carry, the
// online dialog manager's requests, and every request without a connection server answer not
// available.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Com.def>
#include "VerbBodiesEnd.h"

#include <Sysbase/PdProjectList.h>
#include <win/TaskMem.h>

#include <cstring>

namespace
{

constexpr long SC_COM_NULL = ZelResult(0xE0000AF1);
constexpr long SC_COM_KIND = ZelResult(0xE0000AF2);
constexpr long SC_COM_NO_INTERFACE = ZelResult(0x80004002);

// The project's controller: a default description with this process's id, filled from the
// project's communication settings.
long Destination(PdNetworkInfo& destination)
{
    destination = PdNetworkInfo();
    destination.StampProcessId();
    return g_PrjDataMgr.GetCommRemoteAddress(destination);
}

// A call for the project's controller that the server's interface in this build does not
// carry: the destination is still built and its failure returned.
long ControllerCall()
{
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status != 0)
        return status;
    return SC_SRV_NOT_AVAILABLE;
}

// One call of the connection server for the project's controller; without a connection
// server nothing can be asked.
template <class Call> long Talk(Call call)
{
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status != 0)
        return status;
    if (g_pIComm == nullptr)
        return SC_SRV_NOT_AVAILABLE;
    return call(*g_pIComm, destination.GetInfo());
}

template <class Time> void CopyTime(const sCOMMZel_SYSTEMTIME& from, Time& to)
{
    to.wYear = from.wYear;
    to.wMonth = from.wMonth;
    to.wDayOfWeek = from.wDayOfWeek;
    to.wDay = from.wDay;
    to.wHour = from.wHour;
    to.wMinute = from.wMinute;
    to.wSecond = from.wSecond;
    to.wMilliseconds = from.wMilliseconds;
}

LPOLESTR ToTaskWide(const CString& text)
{
    const std::string& bytes = text.Str();
    auto* pWide = static_cast<LPOLESTR>(CoTaskMemAlloc((bytes.size() + 1) * sizeof(OLECHAR)));
    if (pWide == nullptr)
        return nullptr;
    for (size_t i = 0; i < bytes.size(); ++i)
        pWide[i] = static_cast<OLECHAR>(static_cast<unsigned char>(bytes[i]));
    pWide[bytes.size()] = 0;
    return pWide;
}

CString FromTaskWide(LPOLESTR pWide)
{
    std::string bytes;
    for (const OLECHAR* p = pWide; p != nullptr && *p != 0; ++p)
        bytes.push_back(static_cast<char>(*p & 0xFF));
    CoTaskMemFree(pWide);
    return CString(bytes.c_str());
}

} // namespace

// ---- the online dialog manager ----

void PdStore::SRV_COM_LogDownloadCompileError(long&) {}

long PdStore::SRV_COM_SetAccessPoint(sCOMMZel_AP_DATA&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdStore::SRV_COM_SetAccessPointByName(const CString&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdStore::SRV_COM_Force(PdNetworkInfo&, sCOMMZel_MEM_STRUCT*, int)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdStore::SRV_COM_DebugWrite(PdNetworkInfo&, sCOMMZel_MEM_STRUCT*, int)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdStore::SRV_COM_Write(PdNetworkInfo&, sCOMMZel_MEM_STRUCT*, int)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdStore::SRV_COM_SetDefaultLocale(long)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_GetAccessPointData(sCOMMZel_AP_DATA&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_DataRead(PdNetworkInfo&, sCOMMZel_MEM_STRUCT*, int)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_ExecuteScans(PdNetworkInfo&, int)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_ClearDeviceIdentitiesCache()
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_IsModemConnected(int&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_IsModemConfigured(int&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_ModemConnect(HWND)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_ModemDisconnect(HWND)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_SendPoll(PdNetworkInfo&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_GetMCSize(PdNetworkInfo&, sCOMMZel_MC_DATA&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_ShowIPAddressBrowser(PdNetworkInfo&, DWORD)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_IsEventLogSupported(PdNetworkInfo&, int&)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_IsAutoTuneSupported(PdNetworkInfo&, int&)
{
    return SC_SRV_NOT_AVAILABLE;
}

// ---- the project's controller ----

long PdStore::SRV_COM_ResetScanTimes()
{
    return ControllerCall();
}

long PdStore::SRV_COM_ExecuteScans(unsigned short)
{
    return ControllerCall();
}

long PdStore::SRV_COM_SetOpMode(unsigned short mode)
{
    return Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.SetOpMode(dest, mode); });
}

long PdStore::SRV_COM_PowerUpReset()
{
    return Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.PowerUpReset(dest); });
}

long PdStore::SRV_COM_SetTimeDate(TIME_DATE_STRUCT* clock)
{
    if (clock == nullptr)
        return SC_COM_NULL;
    sCOMMZel_SYSTEMTIME time{};
    time.wYear = clock->year;
    time.wMonth = clock->month;
    time.wDayOfWeek = clock->dayOfWeek;
    time.wDay = clock->day;
    time.wHour = clock->hour;
    time.wMinute = clock->minute;
    time.wSecond = clock->second;
    time.wMilliseconds = 0;
    return Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.SetClockData(dest, &time); });
}

long PdRetrieve::SRV_COM_Authorize(const char* password)
{
    if (password == nullptr)
        return SC_COM_NULL;
    return Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.Authorize(dest, password); });
}

long PdRetrieve::SRV_COM_DeAuthorize()
{
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status < 0)
        return status;
    if (g_pIComm == nullptr)
        return SC_SRV_NOT_AVAILABLE;
    return g_pIComm->ReleaseAuthorization(destination.GetInfo());
}

long PdRetrieve::SRV_COM_GetOpMode(unsigned short* mode)
{
    if (mode == nullptr)
        return SC_COM_NULL;
    LONG value = 0;
    const long status =
        Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.GetOpMode(dest, &value); });
    if (status >= 0)
        *mode = static_cast<unsigned short>(value & 0xFFFF);
    return status;
}

long PdRetrieve::SRV_COM_GetScanTimes(SCAN_TIMES_STRUCT* times)
{
    if (times == nullptr)
        return SC_COM_NULL;
    sCOMMZel_PLC_SCAN_TIMES read{};
    const long status =
        Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.GetScanTimes(dest, &read); });
    if (status >= 0)
    {
        times->last = read.wLast;
        times->shortest = read.wMin;
        times->longest = read.wMax;
    }
    return status;
}

long PdRetrieve::SRV_COM_GetTimeDate(TIME_DATE_STRUCT* clock)
{
    if (clock == nullptr)
        return SC_COM_NULL;
    sCOMMZel_SYSTEMTIME time{};
    const long status =
        Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.GetClockData(dest, &time); });
    if (status >= 0)
    {
        clock->year = static_cast<BYTE>(time.wYear & 0xFF);
        clock->month = static_cast<BYTE>(time.wMonth & 0xFF);
        clock->day = static_cast<BYTE>(time.wDay & 0xFF);
        clock->hour = static_cast<BYTE>(time.wHour & 0xFF);
        clock->minute = static_cast<BYTE>(time.wMinute & 0xFF);
        clock->second = static_cast<BYTE>(time.wSecond & 0xFF);
        clock->dayOfWeek = static_cast<BYTE>(time.wDayOfWeek & 0xFF);
    }
    return status;
}

long PdRetrieve::SRV_COM_GetConnectedPLCPort(unsigned short* port)
{
    if (port == nullptr)
        return SC_COM_NULL;
    return ControllerCall();
}

long PdRetrieve::SRV_COM_GetPlcTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified)
{
    sCOMMZel_SYSTEMTIME create{};
    sCOMMZel_SYSTEMTIME modify{};
    // Program block 1, the active one.
    const long status = Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest)
                             { return comm.GetBlockTimeStamps(dest, 8, 1, 0, &create, &modify); });
    if (status >= 0)
    {
        CopyTime(create, created);
        CopyTime(modify, modified);
    }
    return status;
}

long PdRetrieve::SRV_COM_Advise(HWND, long)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_UnAdvise(HWND)
{
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_GetAbortHandle(long processId, LONG_PTR& handle)
{
    if (g_pIComm == nullptr)
        return SC_SRV_NOT_AVAILABLE;
    return g_pIComm->GetAbortHandle(static_cast<LONG>(processId), &handle);
}

// ---- verbs with work of their own ----

long PdStore::SRV_COM_ProgramEEPROM(int)
{
    return 0;
}

long PdStore::SRV_COM_EraseEEPROM(int)
{
    return ControllerCall();
}

long PdStore::SRV_COM_CreateDataBlockFromRAM()
{
    return ControllerCall();
}

long PdRetrieve::SRV_COM_CacheActualDevObj()
{
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status < 0)
        return status;
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    return g_pProject->CacheActualDevObj(destination.GetInfo());
}

long PdRetrieve::SRV_COM_ReleaseActualDevObj()
{
    if (g_pProject != nullptr)
        g_pProject->ReleaseActualDevObj();
    return 0;
}

long PdRetrieve::SRV_COM_GetNonFatalError(unsigned short code, unsigned short, CString& text, int)
{
    if (code == 0)
    {
        text.Empty();
        return 0;
    }
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_GetStatusInfo(unsigned short* fatal, unsigned short* nonFatal, unsigned short* mode)
{
    if (fatal == nullptr || nonFatal == nullptr || mode == nullptr)
        return SC_COM_NULL;
    sCOMMZel_DEVICE_ERROR_INFORMATION info{};
    const long status =
        Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.GetDeviceErrorInfo(dest, &info); });
    if (status == 0)
    {
        *fatal = static_cast<unsigned short>(info.nFatalError & 0xFFFF);
        *nonFatal = static_cast<unsigned short>(info.nNonFatalError & 0xFFFF);
        *mode = static_cast<unsigned short>(info.nOperatingMode & 0xFFFF);
    }
    return status;
}

long PdRetrieve::SRV_COM_GetModuleInformation(eCOMMZel_MODULE_TYPES type, DWORD inputStart, DWORD outputStart,
                                              CString& inputs, CString& outputs)
{
    ADDRESS_STRUCT in;
    ADDRESS_STRUCT out;
    in.m_eMode = ADDR_DIRECT;
    out.m_eMode = ADDR_DIRECT;
    switch (type)
    {
    case eCOMMZel_MODULE_IS_DISCRETE:
    case eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE:
    case eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE:
        in.m_eSize = OPSIZE_BIT;
        in.m_eArea = AREA_I;
        in.m_ulOffset = inputStart * 8;
        out.m_eSize = OPSIZE_BIT;
        out.m_eArea = AREA_Q;
        out.m_ulOffset = outputStart * 8;
        break;
    case eCOMMZel_MODULE_IS_ANALOG:
    case eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG:
    case eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG:
        in.m_eSize = OPSIZE_WORD;
        in.m_eArea = AREA_AI;
        in.m_ulOffset = inputStart;
        out.m_eSize = OPSIZE_WORD;
        out.m_eArea = AREA_AQ;
        out.m_ulOffset = outputStart;
        break;
    default:
        return SC_COM_KIND;
    }
    const CBuildOperand build;
    inputs = build.BuildAddressString(in);
    outputs = build.BuildAddressString(out);
    return 0;
}

long PdRetrieve::SRV_COM_ValidPLC_InRunMode()
{
    return ControllerCall();
}

long PdRetrieve::SRV_COM_GetDownloadProgress(unsigned short&, unsigned short&)
{
    return ControllerCall();
}

long PdRetrieve::SRV_COM_GetASiMasterVersion(PdNetworkInfo&, int, int, int, int, CString& version)
{
    version.Empty();
    return SC_COM_NO_INTERFACE;
}

long PdRetrieve::SRV_COM_GetASiExtTotalConfiguration(PdNetworkInfo&, int, int, int, int,
                                                      sASI_EXT_TOTAL_CONFIG** config)
{
    if (config != nullptr)
        *config = nullptr;
    return SC_COM_NO_INTERFACE;
}

long PdRetrieve::SRV_COM_ChangeASiSlaveAddress(PdNetworkInfo&, int, int, int, int, BYTE, BYTE)
{
    return SC_COM_NO_INTERFACE;
}

long PdRetrieve::SRV_COM_GetActualDevice(PdNetworkInfo& destination, LPOLESTR* type, LPOLESTR* version)
{
    if (type == nullptr || version == nullptr)
        return SC_COM_NULL;
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    CString typeText;
    CString versionText;
    const long status = g_pProject->GetActualDeviceType(destination.GetInfo(), typeText, versionText);
    if (status == 0)
    {
        *type = ToTaskWide(typeText);
        *version = ToTaskWide(versionText);
    }
    return status;
}

long PdRetrieve::SRV_COM_GetActualCPUOnlyDevice(PdNetworkInfo& destination, CString& type, CString& version)
{
    LPOLESTR pType = nullptr;
    LPOLESTR pVersion = nullptr;
    const long status = SRV_COM_GetActualDevice(destination, &pType, &pVersion);
    type = FromTaskWide(pType);
    version = FromTaskWide(pVersion);
    if (status != 0)
        return status;
    const int release = type.Find(" REL");
    if (release >= 0)
        type = type.Left(release);
    type.TrimRight();
    if (version.Find('.') < 0 && version.GetLength() >= 2)
        version = version.Left(2) + "." + version.Mid(2);
    return status;
}

long PdRetrieve::SRV_COM_CloseAllDevices(int)
{
    PdNetworkInfo destination;
    Destination(destination);
    return SC_SRV_NOT_AVAILABLE;
}

long PdRetrieve::SRV_COM_RunDvPCInterface()
{
    PdNetworkInfo destination;
    Destination(destination);
    return SC_SRV_NOT_AVAILABLE;
}
