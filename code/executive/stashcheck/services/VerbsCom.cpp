// The online verbs. Most of the dialog manager's requests are rows of the table; the verbs
// here talk to the project's controller, or do work of their own around the connection
// server. Every request without a connection server answers not available.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Com.h>
#include "VerbBodiesEnd.h"

#include <LinksevenInterfaces/ICommZelL7.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <Ifaceset/object/EXString.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdString.h>
#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace
{

constexpr long SC_COM_NULL = ZelResult(0xE0000AF1);
constexpr long SC_COM_KIND = ZelResult(0xE0000AF2);
constexpr long SC_COM_NO_INTERFACE = ZelResult(0x80004002);
constexpr long SC_COM_NOT_IN_RUN = ZelResult(0xA000015F);
constexpr long SC_COM_RUN_EDIT_FAILED = ZelResult(0xA0000323);
// A text id handed back in place of a status: the controller cannot report its cartridge.
constexpr long IDS_COM_NO_CARTRIDGE_SIZE = 15910;
constexpr int IDS_COM_ERROR_IN_NETWORK = 10609;
constexpr int IDS_COM_ERROR_IN_LINE = 10610;

// The project's controller: a default description with this process's id, filled from the
// project's communication settings.
long Destination(PdNetworkInfo& destination)
{
    destination = PdNetworkInfo();
    destination.StampProcessId();
    const long status = g_PrjDataMgr.GetCommRemoteAddress(destination);
    // The stored address carries the process that stored it: the request is this process's.
    destination.StampProcessId();
    return status;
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
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
    return call(*g_pIComm, destination.GetInfo());
}

LONG CurrentProcessId()
{
    return static_cast<LONG>(PdNetworkInfo::CurrentProcessId());
}

// The features of the controller at the destination; without a project, a connection
// server or a feature record there is nothing to ask.
long ActualDevice(const PdNetworkInfo& destination, CComPtr<IDeviceZelFeatures2>& device)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
    const HRESULT hr = g_pProject->GetActualDevice(destination.GetInfo(), &device);
    if (hr < 0)
        return hr;
    return device == nullptr ? eDEVICEZel_ERROR_NO_RECORD : 0;
}

// A request of the protocol server that the connection server does not pass on, with the
// server's port held for it.
template <class Work> long WithProtocol(Work&& work)
{
    CComPtr<ICommZelL7> l7;
    if (g_pIComm == nullptr || g_pIComm->GetServerObject(ICommZelL7::iid, reinterpret_cast<void**>(&l7)) < 0 ||
        l7 == nullptr)
        return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
    const HRESULT locked = l7->LockPort();
    if (locked < 0)
        return locked;
    const HRESULT hr = work(*l7);
    l7->UnlockPort();
    return hr;
}

// The AS-Interface master's requests; without them the answer is no such interface (and
// none() tidies the outputs).
template <class Work, class None> long WithAsi(Work&& work, None&& none)
{
    CComPtr<ICommZelAsi> asi;
    if (g_pIComm == nullptr || g_pIComm->QueryInterface(ICommZelAsi::iid, reinterpret_cast<void**>(&asi)) < 0 ||
        asi == nullptr)
    {
        none();
        return SC_COM_NO_INTERFACE;
    }
    return work(*asi);
}

// A loaded text with its blanks filled: "%s" takes the name, each "%d" the next number,
// "%%" is a percent sign. The text is never used as a format, so a translation with other
// '%' sequences shows them as they are.
CString FillText(const CString& pattern, const CString& name, std::initializer_list<int> numbers)
{
    const std::string& in = pattern.Str();
    std::string out;
    auto next = numbers.begin();
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] == '%' && i + 1 < in.size())
        {
            const char kind = in[i + 1];
            if (kind == 's')
            {
                out += name.Str();
                ++i;
                continue;
            }
            if (kind == 'd' && next != numbers.end())
            {
                out += std::to_string(*next++);
                ++i;
                continue;
            }
            if (kind == '%')
            {
                out += '%';
                ++i;
                continue;
            }
        }
        out += in[i];
    }
    return CString(out.c_str());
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

void PdStore::SRV_COM_LogDownloadCompileError(long& status)
{
    LONG value = static_cast<LONG>(status);
    g_DialogMgr.LogDownloadCompileError(value);
    status = value;
}

// ---- the project's controller ----

long PdStore::SRV_COM_ResetScanTimes()
{
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status < 0)
        return status;
    return g_DialogMgr.ResetScanTimes(destination);
}

long PdStore::SRV_COM_ExecuteScans(unsigned short count)
{
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status < 0)
        return status;
    return g_DialogMgr.ExecuteScans(destination, count);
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
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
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
    PdNetworkInfo destination;
    const long status = Destination(destination);
    if (status != 0)
        return status;
    int current = 0;
    int available = 0;
    const long result = g_DialogMgr.GetPortInfo(destination, current, available);
    if (result >= 0)
        *port = static_cast<unsigned short>(current & 0xFFFF);
    return result;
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

// The window receives the connection server's station and progress messages; the cookie is
// not used.
long PdRetrieve::SRV_COM_Advise(HWND window, long)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
    return g_pIComm->Advise(reinterpret_cast<LONG_PTR>(window));
}

long PdRetrieve::SRV_COM_UnAdvise(HWND window)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
    return g_pIComm->Unadvise(reinterpret_cast<LONG_PTR>(window));
}

long PdRetrieve::SRV_COM_GetAbortHandle(long processId, LONG_PTR& handle)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
    return g_pIComm->GetAbortHandle(static_cast<LONG>(processId), &handle);
}

long PdRetrieve::SRV_COM_GetConnectionServer(ICommZel*& server)
{
    server = g_pIComm;
    if (server == nullptr)
        return E_NOINTERFACE;
    server->AddRef();
    return S_OK;
}

// ---- verbs with work of their own ----

long PdStore::SRV_COM_ProgramEEPROM(int)
{
    return 0;
}

long PdStore::SRV_COM_EraseEEPROM(int)
{
    PdNetworkInfo destination;
    long status = Destination(destination);
    if (status != 0)
        return status;
    CComPtr<IDeviceZelFeatures2> device;
    status = ActualDevice(destination, device);
    if (status < 0)
        return status;
    BOOL readable = FALSE;
    status = device->IsReadMCSizeSupported(&readable);
    if (status < 0)
        return status;
    if (!readable)
        return IDS_COM_NO_CARTRIDGE_SIZE;
    status = Destination(destination);
    if (status < 0)
        return status;
    const LONG processId = CurrentProcessId();
    status = g_pIComm->LockSemaphore(processId);
    if (status < 0)
        return status;
    // A valid record that selects no block leaves the cartridge empty.
    const sCOMMZel_PROGRAM_MC_DATA empty{1, 0, 0, 0};
    status = WithProtocol([&](ICommZelL7& l7) { return l7.ProgramMC(destination.GetInfo(), empty); });
    g_pIComm->UnlockSemaphore(processId);
    return status;
}

long PdStore::SRV_COM_CreateDataBlockFromRAM()
{
    PdNetworkInfo destination;
    long status = Destination(destination);
    if (status != 0)
        return status;
    CComPtr<IDeviceZelFeatures2> device;
    status = ActualDevice(destination, device);
    if (status < 0)
        return status;
    LONG limit5 = 0;
    LONG limit6 = 0;
    status = device->GetMemoryLimits(5, &limit5);
    if (status >= 0)
        status = device->GetMemoryLimits(6, &limit6);
    if (status < 0)
        return status;
    const LONG bytes = std::min(limit5, limit6);

    // The whole V memory from byte 0.
    sCOMMZel_MEM_STRUCT read{};
    read.m_sAddress.m_eMemMode = 0;
    read.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    read.m_sAddress.m_dwMemoryArea = 132;
    read.m_nNumberOfAddr = bytes;
    status = g_pIComm->DataRead(destination.GetInfo(), &read, 1);
    std::unique_ptr<BYTE, decltype(&CoTaskMemFree)> image(read.m_pData, &CoTaskMemFree);
    if (status < 0)
        return status;
    BOOL lx = FALSE;
    device->IsCPULx(&lx);

    BYTE* pBlock = nullptr;
    int nBlock = 0;
    status = g_pIComm->UploadBlock(destination.GetInfo(), 10, 1, 0, &pBlock, &nBlock);
    LONG nBlockBytes = nBlock;
    if (status == eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT)
    {
        // The controller has no data block: the project's is the frame for the image.
        CoTaskMemFree(pBlock);
        pBlock = nullptr;
        nBlockBytes = 0;
        CComPtr<IBlockZelRetrieve> retrieve;
        status = g_pProject->QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve));
        if (status >= 0 && g_pIBlockwright == nullptr)
            status = E_NOINTERFACE;
        if (status >= 0)
        {
            BYTE* pEdges = nullptr;
            LONG nEdges = 0;
            status = g_pIBlockwright->AssembleBlock(retrieve, g_pISigServer, 2, 1, lx ? 0 : 1, 0, 0, 0, &pBlock,
                                                    &nBlockBytes, &pEdges, &nEdges);
            CoTaskMemFree(pEdges);
        }
    }
    if (status >= 0 && pBlock != nullptr)
    {
        status = g_pIBlockwright != nullptr
                     ? g_pIBlockwright->UpdateDB(&pBlock, &nBlockBytes, image.get(), read.m_nDataLength, lx)
                     : E_NOINTERFACE;
        if (status >= 0)
        {
            const LONG processId = CurrentProcessId();
            status = g_pIComm->LockSemaphore(processId);
            if (status >= 0)
            {
                status = g_pIComm->DownloadBlock(destination.GetInfo(), 10, 1, pBlock, static_cast<int>(nBlockBytes));
                g_pIComm->UnlockSemaphore(processId);
            }
        }
    }
    CoTaskMemFree(pBlock);
    return status;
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

long PdRetrieve::SRV_COM_GetNonFatalError(unsigned short code, unsigned short address, CString& text, int flag)
{
    if (code == 0)
    {
        text.Empty();
        return 0;
    }
    Pd_ID pou;
    WORD network = 0;
    WORD line = 0;
    const LONG found = g_DialogMgr.GetNonFatalErrorPath(address, pou, network, line, flag);
    if (found == SC_DLG_OTHER_PROGRAM)
    {
        text = EXString(static_cast<int>(found));
        return 0;
    }
    if (found < 0)
    {
        text.Empty();
        return found;
    }
    PdString name;
    long status = g_PouDataMgr.GetName(pou, name);
    if (status < 0)
        return status;
    PROGRAMMING_EDITOR editor{};
    status = g_PrjDataMgr.GetEditor(editor);
    if (status < 0)
        return status;
    switch (static_cast<int>(editor))
    {
    case 0:
    case 2:
    case 3:
    case 4:
        text = FillText(EXString(IDS_COM_ERROR_IN_NETWORK), name.m_Text, {network + 1});
        return 0;
    case 1:
    case 7:
        if (line == 0xFFFF)
            text.Empty();
        else
            text = FillText(EXString(IDS_COM_ERROR_IN_LINE), name.m_Text, {network + 1, line + 1});
        return 0;
    default:
        return SC_COM_KIND;
    }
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
    LONG mode = 0;
    PdNetworkInfo destination;
    long status = Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.GetOpMode(dest, &mode); });
    if (status < 0)
        return status;
    if (mode != 1)
        return SC_COM_NOT_IN_RUN;
    Destination(destination);
    CComPtr<IDeviceZelFeatures2> device;
    status = ActualDevice(destination, device);
    if (status < 0)
        return status;
    BOOL supported = FALSE;
    status = device->IsRunModeEditSupported(&supported);
    if (status < 0)
        return status;
    return supported ? 0 : SC_COM_NOT_IN_RUN;
}

long PdRetrieve::SRV_COM_GetDownloadProgress(unsigned short& progress, unsigned short& finished)
{
    sCOMMZel_RME_INFORMATION info{};
    const long status =
        Talk([&](ICommZel& comm, const sCOMMZel_NETWORK_INFO& dest) { return comm.GetRMEInformation(dest, &info); });
    if (status < 0)
        return status;
    progress = info.wCompileProgress;
    finished = info.wCompileState == 0 ? 1 : 0;
    if (status != 0 || info.wCompileState != 0 || info.wErrorState == 0)
        return status;
    // The change failed in the controller: log where, when that can be found.
    const LONG errorState = info.wErrorState;
    const LONG eventCode = PdDialogMgr::DownloadEventId(errorState);
    Pd_ID pou;
    WORD network = 0;
    WORD line = 0;
    PdString name;
    PROGRAMMING_EDITOR editor{};
    if (g_DialogMgr.GetNonFatalErrorPath(info.wCompileProgress, pou, network, line, 0) >= 0 &&
        g_PouDataMgr.GetName(pou, name) >= 0 && g_PrjDataMgr.GetEditor(editor) >= 0)
    {
        const WORD number = static_cast<WORD>(errorState);
        switch (static_cast<int>(editor))
        {
        case 0:
        case 3:
            LOG_SendLADDownloadEvent(eventCode, number, pou, name.m_Text.GetString(), network);
            break;
        case 2:
        case 4:
            LOG_SendFBDDownloadEvent(eventCode, number, pou, name.m_Text.GetString(), network);
            break;
        case 1:
        case 7:
            LOG_SendSTLDownloadEvent(eventCode, number, pou, name.m_Text.GetString(), network, line);
            break;
        default:
            break;
        }
    }
    return SC_COM_RUN_EDIT_FAILED;
}

long PdRetrieve::SRV_COM_GetASiMasterVersion(PdNetworkInfo& destination, int status, int control, int input, int output,
                                             CString& version)
{
    return WithAsi(
        [&](ICommZelAsi& asi)
        {
            WCHAR* pVersion = nullptr;
            const HRESULT hr =
                asi.GetASiMasterVersion(destination.GetInfo(), status, control, input, output, &pVersion);
            version = FromTaskWide(pVersion);
            return hr;
        },
        [&] { version.Empty(); });
}

long PdRetrieve::SRV_COM_GetASiExtTotalConfiguration(PdNetworkInfo& destination, int status, int control, int input,
                                                     int output, sASI_EXT_TOTAL_CONFIG** config)
{
    if (config == nullptr)
        return SC_COM_NULL;
    *config = nullptr;
    return WithAsi(
        [&](ICommZelAsi& asi)
        { return asi.GetASiExtTotalConfiguration(destination.GetInfo(), status, control, input, output, config); },
        [] {});
}

long PdRetrieve::SRV_COM_ChangeASiSlaveAddress(PdNetworkInfo& destination, int status, int control, int input,
                                               int output, BYTE oldAddress, BYTE newAddress)
{
    return WithAsi(
        [&](ICommZelAsi& asi) {
            return asi.ChangeASiSlaveAddress(destination.GetInfo(), status, control, input, output, oldAddress,
                                             newAddress);
        },
        [] {});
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

namespace
{

// The configuration pointer of an intelligent module as the address of its bytes in V memory.
template <class Record> long ModuleConfiguration(long status, Record** info, CString& configuration)
{
    if (status < 0 || info == nullptr || *info == nullptr)
    {
        configuration.Empty();
        return status;
    }
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_ADDRESSOF;
    address.m_eSize = OPSIZE_BYTE;
    address.m_eArea = AREA_V;
    address.m_ulOffset = static_cast<DWORD>((*info)->nConfigPointer) & 0xFFFFFF;
    configuration = CBuildOperand().BuildAddressString(address);
    return status;
}

// Whether a controller type passes the filter, asked of its features.
HRESULT KeepType(IDeviceZelFeatures& features, ePLC_TYPE_FILTER filter, bool& keep)
{
    keep = false;
    LONG count = 0;
    BOOL yes = FALSE;
    HRESULT hr = S_OK;
    switch (filter)
    {
    case ePLC_TYPE_INTELLIGENT_MODULES:
        hr = features.GetTotalIntelligentModules(&count);
        keep = count > 0;
        break;
    case ePLC_TYPE_PTO_LINEAR_ACCEL:
        hr = features.IsPTOLinearAccelSupported(0, &yes);
        keep = yes != FALSE;
        break;
    case ePLC_TYPE_CPU_MX:
        hr = features.IsCPUMx(&yes);
        keep = yes != FALSE;
        break;
    case ePLC_TYPE_RECIPES:
        hr = features.GetTotalRecipeSets(&count);
        keep = count > 0;
        break;
    case ePLC_TYPE_DATA_LOGS:
        hr = features.GetTotalDataLogs(&count);
        keep = count > 0;
        break;
    case ePLC_TYPE_PID:
    case ePLC_TYPE_PID_PANEL:
        hr = features.GetTotalPIDs(&count);
        keep = count > 0;
        break;
    case ePLC_TYPE_PID_AUTOTUNE:
        hr = features.IsPIDAutoTuningSupported(&yes);
        keep = yes != FALSE;
        break;
    default:
        break;
    }
    return hr;
}

std::u16string Wide(const char* text, size_t capacity)
{
    std::u16string wide;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    return wide;
}

// Releases the project's controller from this station's authorisation before its devices go.
void ReleaseAuthorization()
{
    PdNetworkInfo destination;
    Destination(destination);
    LONG authorized = 0;
    if (g_pIComm->IsAuthorized(destination.GetInfo(), &authorized) >= 0 && authorized)
        g_Retrieve.SRV_COM_DeAuthorize();
}

} // namespace

long PdRetrieve::SRV_COM_GetMotionModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_MOTION_MODULE_INFO** info,
                                             CString& configuration)
{
    return ModuleConfiguration(g_DialogMgr.GetMotionModuleInfo(destination, offset, info), info, configuration);
}

long PdRetrieve::SRV_COM_GetModemModuleInfo(PdNetworkInfo& destination, int offset, sCOMMZel_MODEM_MODULE_INFO** info,
                                            CString& configuration)
{
    return ModuleConfiguration(g_DialogMgr.GetModemModuleInfo(destination, offset, info), info, configuration);
}

long PdRetrieve::SRV_COM_GetEthernetModuleInfo(PdNetworkInfo& destination, int offset,
                                               sCOMMZel_ETHERNET_MODULE_INFO** info, CString& configuration)
{
    return ModuleConfiguration(g_DialogMgr.GetEthernetModuleInfo(destination, offset, info), info, configuration);
}

long PdRetrieve::SRV_COM_GetAllTypesAndVersions(int cpuOnly, CArray<sDEVICEZel_TYPE_AND_VERSION>& list,
                                                ePLC_TYPE_FILTER filter)
{
    sDEVICEZel_TYPE_AND_VERSION* pEntries = nullptr;
    LONG count = 0;
    const long status = g_DialogMgr.GetAllTypesAndVersions(cpuOnly, &pEntries, count);
    if (status < 0)
    {
        CoTaskMemFree(pEntries);
        return status;
    }
    list.RemoveAll();
    long last = status;
    for (LONG i = 0; i < count && pEntries != nullptr; ++i)
    {
        const sDEVICEZel_TYPE_AND_VERSION& entry = pEntries[i];
        if (filter == ePLC_TYPE_ALL)
        {
            list.Add(entry);
            continue;
        }
        const std::u16string type = Wide(entry.aszDeviceType, sizeof(entry.aszDeviceType));
        const std::u16string version = Wide(entry.aszDeviceVersion, sizeof(entry.aszDeviceVersion));
        CComPtr<IDeviceZelFeatures> features;
        last = g_pIDeviceZelFeatureServer != nullptr
                   ? g_pIDeviceZelFeatureServer->GetAtFromString(type.c_str(), version.c_str(), &features)
                   : E_NOINTERFACE;
        if (last < 0 || features == nullptr)
            continue;
        bool keep = false;
        if (KeepType(*features, filter, keep) >= 0 && keep)
            list.Add(entry);
    }
    CoTaskMemFree(pEntries);
    if (filter == ePLC_TYPE_ALL || count == 0)
        return status;
    return last;
}

long PdRetrieve::SRV_COM_CloseAllDevices(int processId)
{
    if (g_pIComm != nullptr)
        ReleaseAuthorization();
    return g_DialogMgr.CloseAllDevices(processId);
}

long PdRetrieve::SRV_COM_RunDvPCInterface()
{
    if (g_pIComm != nullptr)
        ReleaseAuthorization();
    return g_DialogMgr.RunDvPCInterface();
}
