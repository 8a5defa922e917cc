// The host side of ICommZel across processes: decodes a call, runs it on the connection
// server and encodes the reply. The caller's process id comes from the socket, never from
// the call.
#include <CommZel/CommZelRemote.h>

#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

constexpr size_t kItemHead = offsetof(sCOMMZel_MEM_STRUCT, m_pData);

// Reads a destination and puts the caller's own process id into it. A destination that
// names another process is refused.
bool ReadDestination(ZelWireReader& in, LONG peerPid, sCOMMZel_NETWORK_INFO* dest, HRESULT* refusal)
{
    if (!in.Fixed(dest, sizeof *dest))
        return false;
    if (dest->m_lProcessID != 0 && dest->m_lProcessID != peerPid)
        *refusal = E_ACCESSDENIED;
    dest->m_lProcessID = peerPid;
    return true;
}

// Items of a read or write: each item's fixed part and, when `withData`, its bytes. The
// data of every item lives in `buffers`.
bool ReadItems(ZelWireReader& in, bool withData, std::vector<sCOMMZel_MEM_STRUCT>* items,
               std::vector<std::vector<BYTE>>* buffers)
{
    const DWORD count = in.Dword();
    if (!in.Ok() || count > 4096)
        return false;
    items->assign(count, sCOMMZel_MEM_STRUCT{});
    buffers->assign(count, {});
    for (DWORD i = 0; i < count; ++i)
    {
        if (!in.Fixed(&(*items)[i], kItemHead))
            return false;
        (*items)[i].m_pData = nullptr;
        if (withData)
        {
            if (!in.Bytes(&(*buffers)[i]))
                return false;
            (*items)[i].m_nDataLength = static_cast<LONG>((*buffers)[i].size());
            (*items)[i].m_pData = (*buffers)[i].empty() ? nullptr : (*buffers)[i].data();
        }
    }
    return true;
}

// A module record by its block offset: the destination, the offset, and back the record
// (when the server handed one out, also with a failure) after the status.
template <class Record, class Finish, class Bad, class Work>
HRESULT ModuleReply(ZelWireReader& in, LONG peerPid, ZelWireWriter& out, Finish& finish, Bad& bad, Work work)
{
    sCOMMZel_NETWORK_INFO dest{};
    HRESULT refusal = S_OK;
    if (!ReadDestination(in, peerPid, &dest, &refusal))
        return bad();
    const LONG offset = in.Long();
    if (!in.Ok())
        return bad();
    Record* record = nullptr;
    const HRESULT hr = FAILED(refusal) ? refusal : work(dest, static_cast<int>(offset), &record);
    out.Bytes(record, record != nullptr ? sizeof(Record) : 0);
    CoTaskMemFree(record);
    return finish(hr, out.Data());
}

// A count and that many records, from an array in task memory that is freed here.
template <class Record> const std::vector<BYTE>& ArrayReply(ZelWireWriter& out, Record* array, int count)
{
    if (array == nullptr || count < 0)
        count = 0;
    out.Long(count);
    out.Bytes(array, sizeof(Record) * static_cast<size_t>(count));
    CoTaskMemFree(array);
    return out.Data();
}

} // namespace

HRESULT CommZelStubDispatch(ICommZel* target, WORD method, const std::vector<BYTE>& payload, LONG peerPid,
                            std::vector<BYTE>* reply)
{
    ZelWireReader in(payload);
    ZelWireWriter out;
    HRESULT hr = S_OK;
    HRESULT refusal = S_OK;
    sCOMMZel_NETWORK_INFO dest{};
    auto finish = [&](HRESULT status, const std::vector<BYTE>& rest = {})
    {
        ZelWireWriter head;
        head.Long(status);
        head.Data().insert(head.Data().end(), rest.begin(), rest.end());
        *reply = std::move(head.Data());
        return status;
    };
    auto bad = [&] { return finish(E_INVALIDARG); };
    // A process-id argument must be the caller's own.
    auto ownPid = [&](LONG pid) { return pid == peerPid; };

    switch (method)
    {
    case kCommRemoteBlockExists:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long(), status = in.Long();
        if (!in.Ok())
            return bad();
        LONG exists = 0;
        hr = FAILED(refusal) ? refusal : target->BlockExists(dest, type, number, status, &exists);
        out.Long(exists);
        return finish(hr, out.Data());
    }
    case kCommRemoteUploadBlock:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long(), status = in.Long();
        if (!in.Ok())
            return bad();
        BYTE* bytes = nullptr;
        int count = 0;
        hr = FAILED(refusal) ? refusal : target->UploadBlock(dest, type, number, status, &bytes, &count);
        out.Bytes(bytes, SUCCEEDED(hr) && bytes != nullptr ? static_cast<size_t>(count) : 0);
        CoTaskMemFree(bytes);
        return finish(hr, out.Data());
    }
    case kCommRemoteDownloadBlock:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long();
        std::vector<BYTE> block;
        if (!in.Bytes(&block) || !in.Ok())
            return bad();
        BYTE empty = 0;
        hr = FAILED(refusal) ? refusal
                             : target->DownloadBlock(dest, type, number, block.empty() ? &empty : block.data(),
                                                     static_cast<int>(block.size()));
        return finish(hr);
    }
    case kCommRemoteDeleteBlock:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long(), status = in.Long();
        if (!in.Ok())
            return bad();
        return finish(FAILED(refusal) ? refusal : target->DeleteBlock(dest, type, number, status));
    }
    case kCommRemoteDirectory1:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        int counts[3] = {};
        hr = FAILED(refusal) ? refusal : target->Directory1(dest, &counts[0], &counts[1], &counts[2]);
        for (int c : counts)
            out.Long(c);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetAllBlocks:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_BLOCK_INFORMATION* info = nullptr;
        int count = 0;
        hr = FAILED(refusal) ? refusal : target->GetAllBlocks(dest, &info, &count);
        if (info == nullptr)
            count = 0;
        out.Long(count);
        out.Bytes(info, sizeof(sCOMMZel_BLOCK_INFORMATION) * static_cast<size_t>(count < 0 ? 0 : count));
        CoTaskMemFree(info);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetOpMode:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        LONG mode = 0;
        hr = FAILED(refusal) ? refusal : target->GetOpMode(dest, &mode);
        out.Long(mode);
        return finish(hr, out.Data());
    }
    case kCommRemoteSetOpMode:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG mode = in.Long();
        if (!in.Ok())
            return bad();
        return finish(FAILED(refusal) ? refusal : target->SetOpMode(dest, mode));
    }
    case kCommRemoteDataRead:
    case kCommRemoteDataWrite:
    case kCommRemoteDebugWrite:
    case kCommRemoteForce:
    case kCommRemoteUnForce:
    {
        const bool write = method != kCommRemoteDataRead;
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        std::vector<sCOMMZel_MEM_STRUCT> items;
        std::vector<std::vector<BYTE>> buffers;
        if (!ReadItems(in, write, &items, &buffers))
            return bad();
        const int count = static_cast<int>(items.size());
        sCOMMZel_MEM_STRUCT none{};
        sCOMMZel_MEM_STRUCT* array = items.empty() ? &none : items.data();
        if (FAILED(refusal))
            hr = refusal;
        else
            switch (method)
            {
            case kCommRemoteDataRead:
                hr = target->DataRead(dest, array, count);
                break;
            case kCommRemoteDataWrite:
                hr = target->DataWrite(dest, array, count);
                break;
            case kCommRemoteDebugWrite:
                hr = target->DebugWrite(dest, array, count);
                break;
            case kCommRemoteForce:
                hr = target->Force(dest, array, count);
                break;
            default:
                hr = target->UnForce(dest, array, count);
                break;
            }
        out.Dword(static_cast<DWORD>(count));
        for (sCOMMZel_MEM_STRUCT& item : items)
        {
            out.Bytes(&item, kItemHead);
            if (!write)
            {
                out.Bytes(item.m_pData, item.m_pData != nullptr ? static_cast<size_t>(item.m_nDataLength) : 0);
                CoTaskMemFree(item.m_pData);
            }
        }
        return finish(hr, out.Data());
    }
    case kCommRemoteSendPoll:
    case kCommRemoteConnectAddress:
    case kCommRemoteDisconnectAddress:
    case kCommRemoteStatusOn:
    case kCommRemoteStatusOff:
    case kCommRemoteReleaseAuthorization:
    case kCommRemoteUnForceAll:
    case kCommRemoteFreezeOutputTable:
    case kCommRemotePowerUpReset:
    case kCommRemoteAreIMsAdjacent:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        if (FAILED(refusal))
            return finish(refusal);
        switch (method)
        {
        case kCommRemoteSendPoll:
            return finish(target->SendPoll(dest));
        case kCommRemoteConnectAddress:
            return finish(target->ConnectAddress(dest));
        case kCommRemoteDisconnectAddress:
            return finish(target->DisconnectAddress(dest));
        case kCommRemoteStatusOn:
            return finish(target->StatusOn(dest));
        case kCommRemoteStatusOff:
            return finish(target->StatusOff(dest));
        case kCommRemoteReleaseAuthorization:
            return finish(target->ReleaseAuthorization(dest));
        case kCommRemoteUnForceAll:
            return finish(target->UnForceAll(dest));
        case kCommRemotePowerUpReset:
            return finish(target->PowerUpReset(dest));
        case kCommRemoteAreIMsAdjacent:
            return finish(target->AreIMsAdjacent(dest));
        default:
            return finish(target->FreezeOutputTable(dest));
        }
    }
    case kCommRemoteSetClockData:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_SYSTEMTIME time{};
        if (!in.Fixed(&time, sizeof time))
            return bad();
        return finish(FAILED(refusal) ? refusal : target->SetClockData(dest, &time));
    }
    case kCommRemoteIsAuthorized:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        LONG authorized = 0;
        hr = FAILED(refusal) ? refusal : target->IsAuthorized(dest, &authorized);
        out.Long(authorized);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetMCSize:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_MC_DATA data{};
        hr = FAILED(refusal) ? refusal : target->GetMCSize(dest, &data);
        out.Bytes(&data, sizeof data);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetBlockTimeStamps:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long(), status = in.Long();
        if (!in.Ok())
            return bad();
        sCOMMZel_SYSTEMTIME created{}, modified{};
        hr = FAILED(refusal) ? refusal : target->GetBlockTimeStamps(dest, type, number, status, &created, &modified);
        out.Bytes(&created, sizeof created);
        out.Bytes(&modified, sizeof modified);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetAccessPointData:
    {
        sCOMMZel_AP_DATA record{};
        hr = target->GetAccessPointData(&record);
        out.Bytes(&record, sizeof record);
        return finish(hr, out.Data());
    }
    case kCommRemoteLockSemaphore:
    case kCommRemoteUnlockSemaphore:
    case kCommRemoteCloseAllDevices:
    {
        const LONG pid = in.Long();
        if (!in.Ok())
            return bad();
        // Only for the caller itself: a client cannot lock, unlock or close for another.
        if (!ownPid(pid))
            return finish(E_ACCESSDENIED);
        if (method == kCommRemoteLockSemaphore)
            return finish(target->LockSemaphore(pid));
        if (method == kCommRemoteUnlockSemaphore)
            return finish(target->UnlockSemaphore(pid));
        return finish(target->CloseAllDevices(pid));
    }
    case kCommRemoteAuthorize:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        std::vector<BYTE> secret;
        if (!in.Bytes(&secret) || secret.size() > 8)
            return bad();
        char password[9] = {};
        if (!secret.empty())
            std::memcpy(password, secret.data(), secret.size());
        hr = FAILED(refusal) ? refusal : target->Authorize(dest, password);
        std::memset(password, 0, sizeof password);
        if (!secret.empty())
            std::memset(secret.data(), 0, secret.size());
        return finish(hr);
    }
    case kCommRemoteGetClockData:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_SYSTEMTIME time{};
        hr = FAILED(refusal) ? refusal : target->GetClockData(dest, &time);
        out.Bytes(&time, sizeof time);
        return finish(hr, out.Data());
    }
    case kCommRemoteClearBlock:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long();
        if (!in.Ok())
            return bad();
        return finish(FAILED(refusal) ? refusal : target->ClearBlock(dest, type, number));
    }
    case kCommRemoteReadOutputTable:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        BYTE* table = nullptr;
        int elements = 0, size = 0;
        BYTE freeze = 0;
        hr = FAILED(refusal) ? refusal : target->ReadOutputTable(dest, &table, &elements, &freeze, &size);
        out.Long(freeze);
        out.Long(size);
        out.Bytes(table, SUCCEEDED(hr) && table != nullptr ? static_cast<size_t>(std::max(elements, 0)) : 0);
        CoTaskMemFree(table);
        return finish(hr, out.Data());
    }
    case kCommRemoteWriteOutputTable:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        std::vector<BYTE> table;
        if (!in.Bytes(&table) || !in.Ok())
            return bad();
        // The server never reads more than the size it is told; an empty table still has a place.
        table.push_back(0);
        return finish(FAILED(refusal)
                          ? refusal
                          : target->WriteOutputTable(dest, table.data(), static_cast<int>(table.size() - 1)));
    }
    case kCommRemoteGetRMEInformation:
    case kCommRemoteGetDeviceErrorInfo:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        if (method == kCommRemoteGetRMEInformation)
        {
            sCOMMZel_RME_INFORMATION record{};
            hr = FAILED(refusal) ? refusal : target->GetRMEInformation(dest, &record);
            out.Bytes(&record, sizeof record);
        }
        else
        {
            sCOMMZel_DEVICE_ERROR_INFORMATION record{};
            hr = FAILED(refusal) ? refusal : target->GetDeviceErrorInfo(dest, &record);
            out.Bytes(&record, sizeof record);
        }
        return finish(hr, out.Data());
    }
    case kCommRemoteGetDeviceIdentities:
    {
        const LONG autoBaud = in.Long(), newList = in.Long();
        if (!in.Ok())
            return bad();
        sCOMMZel_DEVICE_LIFE_LIST* entries = nullptr;
        int count = 0;
        hr = target->GetDeviceIdentities(autoBaud, newList, &entries, &count);
        out.Bytes(entries, SUCCEEDED(hr) && entries != nullptr
                               ? static_cast<size_t>(std::max(count, 0)) * sizeof(sCOMMZel_DEVICE_LIFE_LIST)
                               : 0);
        CoTaskMemFree(entries);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetScanTimes:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_PLC_SCAN_TIMES record{};
        hr = FAILED(refusal) ? refusal : target->GetScanTimes(dest, &record);
        out.Bytes(&record, sizeof record);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetL3Info:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_L3_INFO* record = nullptr;
        hr = FAILED(refusal) ? refusal : target->GetL3Info(dest, &record);
        sCOMMZel_L3_INFO copy{};
        if (SUCCEEDED(hr) && record != nullptr)
            copy = *record;
        CoTaskMemFree(record);
        out.Bytes(&copy, sizeof copy);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetDeviceInformation:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_DEVICE_INFORMATION* device = nullptr;
        sCOMMZel_DEVICE_MODULE_INFORMATION* modules = nullptr;
        int count = 0;
        hr = FAILED(refusal) ? refusal : target->GetDeviceInformation(dest, &device, &modules, &count);
        const bool ok = SUCCEEDED(hr) && device != nullptr && modules != nullptr;
        out.Bytes(device, ok ? sizeof *device : 0);
        out.Bytes(modules, ok ? static_cast<size_t>(std::max(count, 0)) * sizeof *modules : 0);
        CoTaskMemFree(device);
        CoTaskMemFree(modules);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetDPModuleInfo:
        return ModuleReply<sCOMMZel_DP_MODULE_INFO>(
            in, peerPid, out, finish, bad, [&](auto d, int o, auto pp) { return target->GetDPModuleInfo(d, o, pp); });
    case kCommRemoteGetMotionModuleInfo:
        return ModuleReply<sCOMMZel_MOTION_MODULE_INFO>(in, peerPid, out, finish, bad,
                                                        [&](auto d, int o, auto pp)
                                                        { return target->GetMotionModuleInfo(d, o, pp); });
    case kCommRemoteGetModemModuleInfo:
        return ModuleReply<sCOMMZel_MODEM_MODULE_INFO>(in, peerPid, out, finish, bad,
                                                       [&](auto d, int o, auto pp)
                                                       { return target->GetModemModuleInfo(d, o, pp); });
    case kCommRemoteGetUnknownIntModule:
        return ModuleReply<sCOMMZel_INTELLIGENT_MODULE_HEADER>(in, peerPid, out, finish, bad,
                                                               [&](auto d, int o, auto pp)
                                                               { return target->GetUnknownIntModule(d, o, pp); });
    case kCommRemoteGetEthernetModuleInfo:
        return ModuleReply<sCOMMZel_ETHERNET_MODULE_INFO>(in, peerPid, out, finish, bad,
                                                          [&](auto d, int o, auto pp)
                                                          { return target->GetEthernetModuleInfo(d, o, pp); });
    case kCommRemoteMustReadForceInfo:
    case kCommRemoteGetUDMInformation:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG first = in.Long();
        const LONG second = method == kCommRemoteGetUDMInformation ? in.Long() : 0;
        if (!in.Ok())
            return bad();
        CComPtr<ICommZelUDM> udm;
        if (SUCCEEDED(refusal))
            refusal = target->QueryInterface(ICommZelUDM::iid, reinterpret_cast<void**>(&udm));
        if (method == kCommRemoteMustReadForceInfo)
        {
            LONG mustRead = 0, firstGeneration = first;
            hr = FAILED(refusal) ? refusal : udm->MustReadForceInfo(dest, &mustRead, &firstGeneration);
            out.Long(mustRead);
            out.Long(firstGeneration);
            return finish(hr, out.Data());
        }
        sCOMMZel_UDM_INFORMATION record{};
        hr = FAILED(refusal) ? refusal : udm->GetUDMInformation(dest, first, second, &record);
        out.Bytes(&record, sizeof record);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetEdgeTable:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG number = in.Long();
        if (!in.Ok())
            return bad();
        BYTE* bytes = nullptr;
        int count = 0;
        hr = FAILED(refusal) ? refusal : target->GetEdgeTable(dest, number, &bytes, &count);
        out.Bytes(bytes, SUCCEEDED(hr) && bytes != nullptr ? static_cast<size_t>(std::max(count, 0)) : 0);
        CoTaskMemFree(bytes);
        return finish(hr, out.Data());
    }
    case kCommRemoteSetEdgeTable:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG number = in.Long();
        std::vector<BYTE> block;
        std::vector<BYTE> table;
        if (!in.Bytes(&block) || !in.Bytes(&table) || !in.Ok())
            return bad();
        BYTE empty[1] = {};
        hr = FAILED(refusal)
                 ? refusal
                 : target->SetEdgeTable(dest, number, block.empty() ? empty : block.data(),
                                        static_cast<int>(block.size()), table.empty() ? empty : table.data(),
                                        static_cast<int>(table.size()));
        return finish(hr);
    }
    case kCommRemoteBuildAnyPointerFromAddrStruct:
    {
        std::vector<BYTE> record;
        const LONG elements = in.Long();
        if (!in.Bytes(&record) || !in.Ok() || record.size() != sizeof(sCOMMZel_ADDRESS_STRUCT))
            return bad();
        sCOMMZel_ADDRESS_STRUCT address{};
        std::memcpy(&address, record.data(), sizeof address);
        BYTE* bytes = nullptr;
        int count = 0;
        hr = target->BuildAnyPointerFromAddrStruct(&address, elements, &bytes, &count);
        out.Bytes(bytes, SUCCEEDED(hr) && bytes != nullptr ? static_cast<size_t>(std::max(count, 0)) : 0);
        CoTaskMemFree(bytes);
        return finish(hr, out.Data());
    }
    case kCommRemoteDecodeAnyPointerFromAddrStruct:
    {
        std::vector<BYTE> bytes;
        if (!in.Bytes(&bytes) || !in.Ok())
            return bad();
        sCOMMZel_ADDRESS_STRUCT address{};
        BYTE empty = 0;
        hr = target->DecodeAnyPointerFromAddrStruct(bytes.empty() ? &empty : bytes.data(),
                                                    static_cast<int>(bytes.size()), &address);
        out.Bytes(&address, sizeof address);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetErrorString:
    {
        const LONG locale = in.Long();
        const LONG code = in.Long();
        if (!in.Ok())
            return bad();
        WCHAR* text = nullptr;
        hr = target->GetErrorString(locale, code, &text);
        out.Text16(text != nullptr ? text : u"");
        CoTaskMemFree(text);
        return finish(hr, out.Data());
    }
    case kCommRemoteSetDefaultLocale:
    case kCommRemoteRunDvPCInterface:
    {
        const LONG locale = in.Long();
        if (!in.Ok())
            return bad();
        if (method == kCommRemoteRunDvPCInterface)
            return finish(target->RunDvPCInterface(locale));
        return finish(target->SetDefaultLocale(locale));
    }
    case kCommRemoteModemConfigure:
    case kCommRemoteModemConnect:
    case kCommRemoteModemDisconnect:
    case kCommRemoteModemIsConfigured:
    case kCommRemoteModemIsConnected:
    case kCommRemoteModemProgramRemote:
    {
        CComPtr<ICommZelModem> modem;
        if (FAILED(target->QueryInterface(ICommZelModem::iid, reinterpret_cast<void**>(&modem))))
            return finish(E_NOINTERFACE);
        if (method == kCommRemoteModemIsConfigured || method == kCommRemoteModemIsConnected)
        {
            LONG flag = 0;
            hr = method == kCommRemoteModemIsConfigured ? modem->IsConfigured(&flag) : modem->IsConnected(&flag);
            out.Long(flag);
            return finish(hr, out.Data());
        }
        if (method == kCommRemoteModemProgramRemote)
        {
            const LONG brightcord = in.Long(), tenBit = in.Long(), pid = in.Long();
            std::vector<BYTE> pin, config, suffix;
            const bool hasConfig = in.Long() != 0;
            if (!in.Bytes(&pin) || !in.Bytes(&config) || !in.Bytes(&suffix) || !in.Ok())
                return bad();
            if (!ownPid(pid))
                return finish(E_ACCESSDENIED);
            BYTE none = 0;
            BYTE* configData = !hasConfig ? nullptr : config.empty() ? &none : config.data();
            hr = modem->ProgramRemote(brightcord, tenBit, static_cast<int>(pin.size()),
                                      pin.empty() ? nullptr : pin.data(), static_cast<int>(config.size()), configData,
                                      static_cast<int>(suffix.size()), suffix.empty() ? nullptr : suffix.data(), pid);
            std::fill(pin.begin(), pin.end(), BYTE(0));
            return finish(hr);
        }
        const LONG locale = in.Long();
        const LONG window = in.Long();
        if (!in.Ok())
            return bad();
        if (method == kCommRemoteModemConfigure)
            return finish(modem->Configure(locale));
        if (method == kCommRemoteModemConnect)
            return finish(modem->Connect(locale, window));
        return finish(modem->Disconnect(locale, window));
    }
    case kCommRemoteGetCurrConnectionName:
    case kCommRemoteConnectByName:
    case kCommRemoteDisconnectByName:
    {
        CComPtr<ICommZelSilentModem> silent;
        if (FAILED(target->QueryInterface(ICommZelSilentModem::iid, reinterpret_cast<void**>(&silent))))
            return finish(E_NOINTERFACE);
        if (method == kCommRemoteGetCurrConnectionName)
        {
            WCHAR* name = nullptr;
            hr = silent->GetCurrConnectionName(&name);
            out.Text16(name != nullptr ? name : u"");
            CoTaskMemFree(name);
            return finish(hr, out.Data());
        }
        const LONG locale = in.Long();
        std::u16string name;
        if (!in.Text16(&name) || !in.Ok())
            return bad();
        return finish(method == kCommRemoteConnectByName ? silent->ConnectByName(locale, name.c_str())
                                                         : silent->DisconnectByName(locale, name.c_str()));
    }
    case kCommRemoteDeBounce:
    {
        const LONG timeout = in.Long();
        const LONG pid = in.Long();
        if (!in.Ok())
            return bad();
        // A client registers only itself for the drop.
        if (!ownPid(pid))
            return finish(E_ACCESSDENIED);
        return finish(target->DeBounce(timeout, pid));
    }
    case kCommRemoteClearDeviceIdentitiesCache:
        return finish(target->ClearDeviceIdentitiesCache());
    case kCommRemoteGetActualDevice:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        WCHAR* type = nullptr;
        WCHAR* version = nullptr;
        hr = FAILED(refusal) ? refusal : target->GetActualDevice(dest, &type, &version);
        out.Text16(type != nullptr ? type : u"");
        out.Text16(version != nullptr ? version : u"");
        CoTaskMemFree(type);
        CoTaskMemFree(version);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetAbortHandle:
    {
        const LONG pid = in.Long();
        if (!in.Ok())
            return bad();
        if (!ownPid(pid))
            return finish(E_ACCESSDENIED);
        // The handle itself means nothing in the client: it gets one of its own.
        LONG_PTR handle = 0;
        return finish(target->GetAbortHandle(pid, &handle));
    }
    case kCommRemoteDirectory2:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long();
        if (!in.Ok())
            return bad();
        sCOMMZel_DIR2_DATA* data = nullptr;
        int count = 0;
        hr = FAILED(refusal) ? refusal : target->Directory2(dest, type, &data, &count);
        return finish(hr, ArrayReply(out, data, count));
    }
    case kCommRemoteDirectory3:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG type = in.Long(), number = in.Long(), status = in.Long();
        if (!in.Ok())
            return bad();
        sCOMMZel_DIR3_DATA data{};
        hr = FAILED(refusal) ? refusal : target->Directory3(dest, type, number, status, &data);
        out.Bytes(&data, sizeof data);
        return finish(hr, out.Data());
    }
    case kCommRemoteSetAccessPoint:
    {
        sCOMMZel_AP_DATA record{};
        if (!in.Fixed(&record, sizeof record))
            return bad();
        record.m_szName[sizeof record.m_szName - 1] = '\0';
        record.m_szDeviceName[sizeof record.m_szDeviceName - 1] = '\0';
        hr = target->SetAccessPoint(&record);
        out.Bytes(&record, sizeof record);
        return finish(hr, out.Data());
    }
    case kCommRemoteSetAccessPointByName:
    {
        std::u16string name;
        if (!in.Text16(&name))
            return bad();
        return finish(target->SetAccessPointByName(name.c_str()));
    }
    case kCommRemoteBuildAnyPointer:
    {
        sCOMMZel_MEM_STRUCT item{};
        if (!in.Fixed(&item, kItemHead))
            return bad();
        item.m_pData = nullptr;
        BYTE* bytes = nullptr;
        int count = 0;
        hr = target->BuildAnyPointer(&item, &bytes, &count);
        out.Bytes(bytes, SUCCEEDED(hr) && bytes != nullptr && count > 0 ? static_cast<size_t>(count) : 0);
        CoTaskMemFree(bytes);
        return finish(hr, out.Data());
    }
    case kCommRemoteDecodeAnyPointer:
    {
        std::vector<BYTE> bytes;
        if (!in.Bytes(&bytes))
            return bad();
        sCOMMZel_MEM_STRUCT item{};
        BYTE empty = 0;
        hr = target->DecodeAnyPointer(bytes.empty() ? &empty : bytes.data(), static_cast<int>(bytes.size()), &item);
        out.Bytes(&item, kItemHead);
        return finish(hr, out.Data());
    }
    case kCommRemoteGetAllConnections:
    {
        sCOMMZel_CONNECTION_INFO* list = nullptr;
        int count = 0;
        hr = target->GetAllConnections(&list, &count);
        return finish(hr, ArrayReply(out, list, count));
    }
    case kCommRemoteGetEventLog:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_EVENT_LOG* logs = nullptr;
        int count = 0;
        hr = FAILED(refusal) ? refusal : target->GetEventLog(dest, &logs, &count);
        return finish(hr, ArrayReply(out, logs, count));
    }
    case kCommRemoteGatherForceInfo:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_FORCE_LOCATIONS* inputs = nullptr;
        sCOMMZel_FORCE_LOCATIONS* outputs = nullptr;
        sCOMMZel_MEM_STRUCT* memory = nullptr;
        int nIn = 0, nOut = 0, nMemory = 0;
        hr = FAILED(refusal) ? refusal
                             : target->GatherForceInfo(dest, &inputs, &nIn, &outputs, &nOut, &memory, &nMemory);
        // Each table is one record (the counts are the points in it).
        out.Long(nIn);
        out.Bytes(inputs, inputs != nullptr ? sizeof *inputs : 0);
        out.Long(nOut);
        out.Bytes(outputs, outputs != nullptr ? sizeof *outputs : 0);
        const DWORD items = memory != nullptr && nMemory > 0 ? static_cast<DWORD>(nMemory) : 0;
        out.Dword(items);
        for (DWORD i = 0; i < items; ++i)
        {
            out.Bytes(&memory[i], kItemHead);
            out.Bytes(memory[i].m_pData, memory[i].m_pData != nullptr
                                             ? static_cast<size_t>(std::max<LONG>(memory[i].m_nDataLength, 0))
                                             : 0);
            CoTaskMemFree(memory[i].m_pData);
        }
        CoTaskMemFree(inputs);
        CoTaskMemFree(outputs);
        CoTaskMemFree(memory);
        return finish(hr, out.Data());
    }
    case kCommRemoteShowIPAddressBrowser:
    {
        const LONG locale = in.Long(), help = in.Long(), showSAPs = in.Long();
        if (!in.Ok())
            return bad();
        // A browser already open leaves the destination as it was: none goes back.
        sCOMMZel_NETWORK_INFO chosen{};
        std::memset(&chosen, 0xFF, sizeof chosen);
        const sCOMMZel_NETWORK_INFO untouched = chosen;
        hr = target->ShowIPAddressBrowser(&chosen, locale, help, showSAPs);
        const bool written = std::memcmp(&chosen, &untouched, sizeof chosen) != 0;
        out.Bytes(&chosen, written ? sizeof chosen : 0);
        return finish(hr, out.Data());
    }
    case kCommRemoteAdvise:
    case kCommRemoteUnadvise:
    {
        const DWORD low = in.Dword(), high = in.Dword();
        if (!in.Ok())
            return bad();
        const auto value = static_cast<LONG_PTR>((static_cast<std::uint64_t>(high) << 32) | low);
        return finish(method == kCommRemoteAdvise ? target->Advise(value) : target->Unadvise(value));
    }
    case kCommRemoteSingleTransmitRead:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        std::vector<sCOMMZel_MEM_STRUCT> items;
        std::vector<std::vector<BYTE>> buffers;
        if (!ReadItems(in, false, &items, &buffers))
            return bad();
        sCOMMZel_MEM_STRUCT none{};
        int elements = 0, bytes = 0;
        hr = FAILED(refusal) ? refusal
                             : target->SingleTransmitRead(dest, items.empty() ? &none : items.data(),
                                                          static_cast<int>(items.size()), &elements, &bytes);
        out.Long(elements);
        out.Long(bytes);
        out.Dword(static_cast<DWORD>(items.size()));
        for (sCOMMZel_MEM_STRUCT& item : items)
        {
            out.Bytes(&item, kItemHead);
            out.Bytes(item.m_pData,
                      item.m_pData != nullptr ? static_cast<size_t>(std::max<LONG>(item.m_nDataLength, 0)) : 0);
            CoTaskMemFree(item.m_pData);
        }
        return finish(hr, out.Data());
    }
    case kCommRemoteProgramMC:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_PROGRAM_MC_DATA data{};
        if (!in.Fixed(&data, sizeof data))
            return bad();
        return finish(FAILED(refusal) ? refusal : target->ProgramMC(dest, data));
    }
    case kCommRemoteGetDSTStatus:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_DST_STATUS status{};
        hr = FAILED(refusal) ? refusal : target->GetDSTStatus(dest, &status);
        out.Bytes(&status, sizeof status);
        return finish(hr, out.Data());
    }
    case kCommRemoteSetDSTStatus:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        sCOMMZel_DST_STATUS status{};
        if (!in.Fixed(&status, sizeof status))
            return bad();
        return finish(FAILED(refusal) ? refusal : target->SetDSTStatus(dest, &status));
    }
    case kCommRemoteExecuteScans:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG count = in.Long();
        if (!in.Ok())
            return bad();
        return finish(FAILED(refusal) ? refusal : target->ExecuteScans(dest, count));
    }
    case kCommRemoteResetScanTimes:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        return finish(FAILED(refusal) ? refusal : target->ResetScanTimes(dest));
    }
    case kCommRemoteGetPortInfo:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        int current = 0, available = 0;
        hr = FAILED(refusal) ? refusal : target->GetPortInfo(dest, &current, &available);
        out.Long(current);
        out.Long(available);
        return finish(hr, out.Data());
    }
    case kCommRemoteValidateBaudRate:
    {
        const LONG baud = in.Long();
        if (!in.Ok())
            return bad();
        LONG valid = 0;
        hr = target->ValidateBaudRate(baud, &valid);
        out.Long(valid);
        return finish(hr, out.Data());
    }
    case kCommRemoteThreadDefineExeStatus:
    case kCommRemoteDefineExecutionStatus:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        const LONG count = in.Long();
        std::vector<BYTE> bytes;
        if (!in.Ok() || count < 0 || !in.Bytes(&bytes) ||
            bytes.size() != sizeof(sCOMMZel_ES_DEF) * static_cast<size_t>(count))
            return bad();
        std::vector<sCOMMZel_ES_DEF> defs(static_cast<size_t>(count));
        if (count > 0)
            std::memcpy(defs.data(), bytes.data(), bytes.size());
        sCOMMZel_ES_DEF none{};
        sCOMMZel_ES_DEF* array = defs.empty() ? &none : defs.data();
        if (FAILED(refusal))
            return finish(refusal);
        return finish(method == kCommRemoteThreadDefineExeStatus
                          ? target->ThreadDefineExeStatus(dest, array, static_cast<int>(count))
                          : target->DefineExecutionStatus(dest, array, static_cast<int>(count)));
    }
    case kCommRemoteThreadGatherExeStatus:
    case kCommRemoteGatherExecutionStatus:
    {
        if (!ReadDestination(in, peerPid, &dest, &refusal))
            return bad();
        BYTE* bytes = nullptr;
        int count = 0;
        if (FAILED(refusal))
            hr = refusal;
        else if (method == kCommRemoteThreadGatherExeStatus)
            hr = target->ThreadGatherExeStatus(dest, &bytes, &count);
        else
            hr = target->GatherExecutionStatus(dest, &bytes, &count);
        out.Bytes(bytes, SUCCEEDED(hr) && bytes != nullptr && count > 0 ? static_cast<size_t>(count) : 0);
        CoTaskMemFree(bytes);
        return finish(hr, out.Data());
    }
    default:
        return finish(E_NOTIMPL); // the default answer to a method number this host does not know
    }
}
