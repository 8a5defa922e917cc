// The serial adapter driver's device and its remote-service device controls.
#include <seradk/SeradkFrame.h>

#include <seradk/AdapterConfig.h>
#include <seradk/AdapterEngine.h>
#include <seradk/AdapterInterface.h>
#include <seradk/AdapterRemote.h>

#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>
#include <kernel/KeSync.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <l2shell/L2Apb.h>
#include <l2shell/L2Device.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#define MAI6_TRACE(level, function, ...) SBUS_TRACE(level, "**MAI6", function, __VA_ARGS__)
#define BRC_TRACE(level, function, ...) SBUS_TRACE(level, "BRC", function, __VA_ARGS__)

using namespace l2;

namespace seradk
{
namespace
{

std::atomic<ULONG> g_eventLogLevel{1};
constexpr ULONG kStateInitialised = 0x4;
constexpr ULONG kStateStarted = 0x1;
constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;
constexpr ULONG kChannelBase = 0x300000;
constexpr ULONG kNoChannel = 0x800000CF;
constexpr ULONG kBadBlock = 0x800000CE;
constexpr ULONG kNoConfig = 0x800000CB;
constexpr ULONG kNotStarted = 0x80000332;
constexpr ULONG kStateShutDown = 7; // the device context's state after a system shutdown
constexpr ULONG kFirmwareUnknown = 0x80000330;
constexpr ULONG kSapNotHere = 0x80000319;
constexpr int kChannels = 10;
// Exchange blocks for request blocks that do not lie in the driver's own block area (and
// for every management block).
constexpr int kExchangeBlocks = 107;

// The device context: the port layer with link and message layer, the request engine and
// the remote-service channel.
struct AdapterStack
{
    explicit AdapterStack(bool tsadk) { device.Messages().SetRemoteServiceBuild(tsadk); }
    AdapterDevice device;
    AdapterEngine engine{device.Messages()};
    AdapterInterface brc{device.Messages(), engine};
    AdapterRemote remote{device};
};

// A layer-2 request block held for its caller.
struct L2Record
{
    CardBlock block;
    BYTE* apb = nullptr;
    IRP* irp = nullptr;
    ULONG word = 0;       // the request word (its layout bits)
    WORD usr = 0;         // the caller's usr, back in the block on return
    BYTE handleByte = 0;  // the caller's handle byte, back in the block on return
    BYTE entryOctet9 = 0; // octet 9 on entry (the flags of a SAP modification)
    int channel = 0;
    bool atEngine = false; // the request engine holds the card block
};

// An FDL request waiting for the adapter's answer.
struct FdlWait
{
    IRP* irp = nullptr;
    BYTE* apb = nullptr;
    ULONG word = 0;
    int channel = 0;
};
using FdlList = std::deque<FdlWait>;

// A layer-2 channel: its handle (0: free), its live-list and MAC-event indications (held
// request numbers, oldest first), the marks of their withdrawal and the MAC event that
// found no indication waiting.
struct Channel
{
    ULONG handle = 0;
    std::deque<int> liveListIndications;
    std::deque<int> macEventIndications;
    bool liveListWithdrawn = false;
    bool macEventWithdrawn = false;
    std::vector<BYTE> keptEvent;
    std::vector<AdapterSapRecord> saps; // the SAPs the channel activated
};

// A remote-service request held for its caller.
struct TsRecord
{
    TsBlock block;
    BYTE* raw = nullptr;
    IRP* irp = nullptr;
    bool cancelled = false;
};

// The device extension.
struct LDI
{
    bool tsadk = false;
    // The MAC-event entry of the event log is written once, until the next open.
    std::atomic<bool> macEventLogArmed{true};
    std::u16string adapterName;
    int openCount = 0;
    ULONG deviceState = 0;
    DEVICE_OBJECT* self = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    std::u16string sulvicLink;
    std::u16string dpLink;
    std::mutex createClose;
    std::unique_ptr<AdapterStack> stack;
    std::mutex recordsLock;
    std::map<IRP*, std::unique_ptr<TsRecord>> records;
    // The layer-2 channels (under the link lock), the request blocks given out and those
    // held (under recordsLock), the packets whose blocks use an exchange block.
    std::array<Channel, kChannels> channels;
    int generation = 0;
    std::set<BYTE*> apbs;
    std::map<int, std::unique_ptr<L2Record>> l2Records;
    int nextRecord = 0;
    std::set<IRP*> exchanges;
    std::vector<std::unique_ptr<L2Record>> orphans;
    // Opens and closes of channels one at a time (they wait for the adapter).
    std::mutex userGate;
    // The configuration in use and the station list of the MAC and live-list events.
    AdapterConfig config;
    AdapterSettings settings;
    std::array<BYTE, ENGINE_STATIONS> eventStations{};
    // SAPs in use on the device: 0..64, and the default SAP 255 last.
    std::array<bool, ENGINE_SAPS + 1> sapUsed{};
    // FDL requests waiting for the adapter's answer, by list.
    FdlList stationListWaiting;
    FdlList readValueWaiting;
    FdlList reportWaiting;
    FdlList stationStatusWaiting;
    bool liveListOutstanding = false;
    bool fdlOutstanding = false;
};

// The low word of an address, as the traces show packets and objects.
unsigned Low32Of(const void* address)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
}

LDI* LdiOf(DEVICE_OBJECT* device)
{
    return static_cast<LDI*>(device->DeviceExtension);
}

// The device table of a build: its one entry. State 0 free, 1 device object built, 2 device
// context made (at the first create, until the last close).
struct DeviceTableEntry
{
    std::atomic<ULONG> state{0};
    WORD index = 0;
    std::atomic<AdapterStack*> context{nullptr};
    std::atomic<LDI*> ldi{nullptr};
};
std::array<DeviceTableEntry, 2> g_deviceTables; // seradk, tsadk

DeviceTableEntry& DeviceTableOf(bool tsadk)
{
    return g_deviceTables[tsadk ? 1 : 0];
}

// The device of a build's table index (taken modulo 32; only index 0 exists) whose device
// context exists, or null.
LDI* dev_by_index(bool tsadk, ULONG index)
{
    const DeviceTableEntry& entry = DeviceTableOf(tsadk);
    if (index % 32 != entry.index || entry.state != 2 || entry.context == nullptr)
        return nullptr;
    return entry.ldi;
}

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

std::u16string ArenaText(ULONG address)
{
    std::u16string text;
    for (ULONG i = 0; i < 260; ++i)
    {
        const auto* unit = static_cast<const char16_t*>(LowMemoryArena::Pointer(address + 2 * i, 2));
        if (unit == nullptr || *unit == 0)
            break;
        text.push_back(*unit);
    }
    return text;
}

WORD Get16(const BYTE* p, ULONG at)
{
    return static_cast<WORD>(p[at] | p[at + 1] << 8);
}

void Put16(BYTE* p, ULONG at, WORD value)
{
    p[at] = static_cast<BYTE>(value & 0xFF);
    p[at + 1] = static_cast<BYTE>(value >> 8);
}

// The remote-service block of a device control, as the remote-service layer takes it.
bool ReadTsBlock(ULONG address, TsRecord* record)
{
    BYTE* head = static_cast<BYTE*>(LowMemoryArena::Pointer(address, TS_BLOCK_DATA));
    if (head == nullptr)
        return false;
    const WORD size = Get16(head, TS_BLOCK_SIZE);
    BYTE* whole = static_cast<BYTE*>(LowMemoryArena::Pointer(address, TS_BLOCK_DATA + size));
    if (whole == nullptr)
        return false;
    record->raw = whole;
    TsBlock& block = record->block;
    block.code = whole[TS_BLOCK_CODE];
    block.status = Get16(whole, TS_BLOCK_STATUS);
    block.bufferSize = size;
    block.dataLength = std::min<WORD>(Get16(whole, TS_BLOCK_LENGTH), size);
    block.value1 = l2::Get32(whole, TS_BLOCK_VALUE1);
    block.value2 = l2::Get32(whole, TS_BLOCK_VALUE2);
    block.data.assign(whole + TS_BLOCK_DATA, whole + TS_BLOCK_DATA + size);
    return true;
}

void WriteTsBlock(const TsRecord& record)
{
    Put16(record.raw, TS_BLOCK_STATUS, record.block.status);
    const WORD length = std::min<WORD>(record.block.dataLength, record.block.bufferSize);
    Put16(record.raw, TS_BLOCK_LENGTH, length);
    std::copy_n(record.block.data.begin(), length, record.raw + TS_BLOCK_DATA);
}

void Qnl2_CancelIrp(DEVICE_OBJECT* device, IRP* irp)
{
    IoReleaseCancelSpinLock(irp->CancelIrql);
    LDI* ldi = LdiOf(device);
    {
        // The record stays with the remote-service layer; it no longer names a packet.
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        auto it = ldi->records.find(irp);
        if (it != ldi->records.end())
            it->second->cancelled = true;
    }
    Complete(irp, STATUS_CANCELLED, 0);
}

// Completes the packet of a finished remote-service request, unless it was cancelled.
void ts_signal(LDI* ldi, IRP* irp)
{
    std::unique_ptr<TsRecord> record;
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        auto it = ldi->records.find(irp);
        if (it == ldi->records.end())
            return;
        record = std::move(it->second);
        ldi->records.erase(it);
    }
    if (record->cancelled)
        return;
    MAI6_TRACE(TRC_DETAIL, "drv_signal", "- - - S T A R T - - -");
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    const bool mine = IoSetCancelRoutine(irp, nullptr) != nullptr;
    MAI6_TRACE(TRC_DETAIL, "drv_signal", "CancelRoutine for IRP : 0x%08x set NULL.", Low32Of(irp));
    IoReleaseCancelSpinLock(irql);
    if (!mine)
        return; // being cancelled
    WriteTsBlock(*record);
    l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, 0);
    Complete(irp, STATUS_SUCCESS, 16);
}

NTSTATUS TsRequest(LDI* ldi, IRP* irp, BYTE* buffer)
{
    const ULONG handle = Get16(buffer, 0);
    auto record = std::make_unique<TsRecord>();
    if (!ReadTsBlock(l2::Get32(buffer, 4), record.get()))
    {
        l2::Put32(buffer, 12, TS_NO_RECORD);
        return Complete(irp, STATUS_SUCCESS, 16);
    }
    record->irp = irp;
    TsRecord* held = record.get();
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        ldi->records[irp] = std::move(record);
    }
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IoSetCancelRoutine(irp, Qnl2_CancelIrp);
    IoMarkIrpPending(irp);
    IoReleaseCancelSpinLock(irql);
    const ULONG result =
        ldi->stack->remote.ts_request_entry(handle, &held->block, [ldi, irp](TsBlock*) { ts_signal(ldi, irp); });
    if (result == 0)
        return STATUS_PENDING; // completed by ts_signal
    // Finished at once or refused: the packet completes here.
    IoAcquireCancelSpinLock(&irql);
    const bool mine = IoSetCancelRoutine(irp, nullptr) != nullptr;
    IoReleaseCancelSpinLock(irql);
    std::unique_ptr<TsRecord> done;
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        auto it = ldi->records.find(irp);
        if (it != ldi->records.end())
        {
            done = std::move(it->second);
            ldi->records.erase(it);
        }
    }
    if (!mine)
        return STATUS_PENDING; // the cancel completed it
    if (done)
        WriteTsBlock(*done);
    l2::Put32(buffer, 12, result);
    Complete(irp, STATUS_SUCCESS, 16);
    return STATUS_PENDING;
}

// ---------------------------------------------------------------------------------------
// Layer-2 channel

// The card request block of an APB, with its buffers.
void BlockFromApb(const BYTE* apb, CardBlock* block)
{
    *block = CardBlock{};
    block->opcode = apb[l2::APB_OPCODE];
    block->handle = CARD_HANDLE_USER;
    block->svc = apb[l2::APB_SVC];
    block->st = apb[l2::APB_ST];
    block->sap = apb[l2::APB_SAP];
    block->sapAttribute = apb[17];
    block->rsp_len = apb[l2::APB_RESP_LEN];
    block->rsp_st = apb[l2::APB_RSP_ST];
    block->snd_len = apb[l2::APB_REQ_LEN];
    block->rem_adr = apb[l2::APB_REM_ADR];
    block->addr2 = apb[l2::APB_BYTE20];
    block->req_fc = apb[l2::APB_REQ_FC];
    block->rsap = apb[l2::APB_RSAP];
    block->lsap = apb[l2::APB_LSAP];
    block->prefix.assign(apb + 24, apb + 28);
    if ((block->opcode & 0x1F) == L2_MAC_REQUEST_LOW || (block->opcode & 0x1F) == L2_MAC_REQUEST_HIGH ||
        block->opcode == L2_FLC_REQUEST)
    {
        const auto* data = static_cast<const BYTE*>(
            LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_REQ_BUF), block->snd_len == 0 ? 1 : block->snd_len));
        if (data != nullptr && block->snd_len != 0)
            block->snd_buf.assign(data, data + block->snd_len);
    }
}

// The confirmation back into the APB and its buffers.
void BlockToApb(const CardBlock& block, BYTE* apb)
{
    apb[l2::APB_OPCODE] = block.opcode;
    if (block.opcode == L2_FMA_CONFIRM || block.opcode == L2_FMA_INDICATION)
    {
        apb[l2::APB_ST] = block.st;
        return;
    }
    apb[l2::APB_RSP_ST] = block.rsp_st;
    apb[l2::APB_REM_ADR] = block.rem_adr;
    apb[l2::APB_BYTE20] = block.addr2;
    apb[l2::APB_REQ_FC] = block.req_fc;
    apb[l2::APB_RSAP] = block.rsap;
    apb[l2::APB_LSAP] = block.lsap;
    if (block.opcode == L2_MAC_INDICATION_LOW || block.opcode == L2_MAC_INDICATION_HIGH)
    {
        // Received data into the receive buffer, at most its size.
        const BYTE room = apb[l2::APB_REQ_LEN];
        auto* data = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_REQ_BUF), room == 0 ? 1 : room));
        const BYTE count = std::min<BYTE>(block.snd_len, room);
        if (data != nullptr)
            std::copy_n(block.snd_buf.begin(), std::min<size_t>(count, block.snd_buf.size()), data);
        apb[l2::APB_REQ_LEN] = data != nullptr ? count : 0;
        return;
    }
    // A response the adapter gave itself.
    const BYTE room = apb[l2::APB_RESP_LEN];
    auto* response =
        static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_RESP_BUF), room == 0 ? 1 : room));
    const size_t count = std::min<size_t>(block.rsp_buf.size(), room);
    if (response != nullptr)
        std::copy_n(block.rsp_buf.begin(), count, response);
    apb[l2::APB_RESP_LEN] = response != nullptr ? static_cast<BYTE>(count) : 0;
}

// ---------------------------------------------------------------------------------------
// FDL services answered through management requests

constexpr BYTE kFdlConfirm = 129;
constexpr BYTE kFdlDone = 130;

BYTE* FdlBuffer(BYTE* apb, size_t size)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), size == 0 ? 1 : size));
}

// A held packet is completed by whoever takes its block from the list or record that holds
// it; its cancel routine goes first, so a later cancel finds nothing to do.
void ReleaseCancel(IRP* irp)
{
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IoSetCancelRoutine(irp, nullptr);
    IoReleaseCancelSpinLock(irql);
}

// Exchange blocks: taken for a held block (false: the pool is empty), given back when the
// block goes back to its caller.
bool TakeExchange(LDI* ldi, IRP* irp)
{
    std::lock_guard<std::mutex> guard(ldi->recordsLock);
    if (ldi->exchanges.size() >= static_cast<size_t>(kExchangeBlocks))
        return false;
    ldi->exchanges.insert(irp);
    return true;
}

void GiveExchange(LDI* ldi, IRP* irp)
{
    std::lock_guard<std::mutex> guard(ldi->recordsLock);
    ldi->exchanges.erase(irp);
}

// A waiting FDL block goes back to its caller: the packet's result is 0, or 0x800000D7 for
// a block handed back without confirmation.
void FinishFdl(LDI* ldi, const FdlWait& wait, ULONG result = 0)
{
    ReleaseCancel(wait.irp);
    l2::export_layout(wait.apb, wait.word, false);
    GiveExchange(ldi, wait.irp);
    l2::Put32(static_cast<BYTE*>(wait.irp->AssociatedIrp.SystemBuffer), 12, result);
    Complete(wait.irp, STATUS_SUCCESS, 16);
}

// Hands every block of a list back with its result and data.
void complete_fdl_list(LDI* ldi, FdlList& list, BYTE status, const std::vector<BYTE>& data)
{
    FdlList done;
    done.swap(list);
    for (const FdlWait& wait : done)
    {
        BYTE* apb = wait.apb;
        apb[l2::APB_OPCODE] = kFdlDone;
        apb[l2::APB_FDL_ST] = status;
        BYTE* out = data.empty() ? nullptr : FdlBuffer(apb, data.size());
        if (out != nullptr)
            std::copy(data.begin(), data.end(), out);
        apb[l2::APB_FDL_LEN] = out != nullptr ? static_cast<BYTE>(data.size()) : 0;
        FinishFdl(ldi, wait);
    }
}

// The 31-octet bus parameter block of the configuration, patched for the reader.
std::vector<BYTE> ConfigBusParameters(const AdapterConfig& config)
{
    std::vector<BYTE> block(31, 0);
    block[0] = config.highest_adr;
    block[1] = config.ts_adr;
    Put16(block.data(), 2, config.act_station ? 1 : 0);
    Put16(block.data(), 4, config.baudrate);
    Put16(block.data(), 8, config.retries);
    block[10] = 255;
    Put16(block.data(), 12, config.tslot);
    Put16(block.data(), 14, config.tqui);
    const int idle = (static_cast<int>(config.tid1) - config.tqui - 35) / 2;
    Put16(block.data(), 16, static_cast<WORD>(idle > 0 ? idle : 0));
    Put16(block.data(), 18, config.trdy);
    Put16(block.data(), 20, config.tid2);
    l2::Put32(block.data(), 22, config.ttr * 256);
    block[26] = config.tgap;
    Put16(block.data(), 27, 1);
    return block;
}

// The adapter's 20-octet bus parameter answer as the 31-octet block.
std::vector<BYTE> AnswerBusParameters(const std::vector<BYTE>& answer)
{
    std::vector<BYTE> block(31, 0);
    if (answer.size() < 17)
        return block;
    block[0] = answer[14];
    block[1] = answer[13];
    Put16(block.data(), 2, answer[16]);
    static constexpr BYTE kIndexOfCode[] = {0, 1, 3, 4, 7, 12, 2, 5, 6, 8, 10, 11};
    const BYTE code = answer[12];
    Put16(block.data(), 4, code < sizeof(kIndexOfCode) && code != 2 ? kIndexOfCode[code] : 3);
    Put16(block.data(), 8, answer[15]);
    Put16(block.data(), 12, Get16(answer.data(), 2));
    Put16(block.data(), 14, answer[10]);
    const int idle = (static_cast<int>(Get16(answer.data(), 4)) - answer[10] - 35) / 2;
    Put16(block.data(), 16, static_cast<WORD>(idle > 0 ? idle : 0));
    Put16(block.data(), 18, Get16(answer.data(), 8));
    Put16(block.data(), 20, Get16(answer.data(), 6));
    l2::Put32(block.data(), 22, Get16(answer.data(), 0));
    block[26] = answer[11];
    return block;
}

// The adapter's statistics as the 60-octet report; the result by the report's kind.
BYTE AnswerReport(const std::vector<BYTE>& answer, std::vector<BYTE>* report)
{
    report->clear();
    if (answer.size() < 4 || answer[0] == 0)
        return 40;
    const auto be16 = [&](size_t at) -> WORD
    { return at + 1 < answer.size() ? static_cast<WORD>(answer[at] << 8 | answer[at + 1]) : 0; };
    const auto be32 = [&](size_t at) -> ULONG
    { return at + 3 < answer.size() ? static_cast<ULONG>(be16(at)) << 16 | be16(at + 2) : 0; };
    report->assign(60, 0);
    Put16(report->data(), 0, be16(1));
    const size_t one = 3;
    const size_t two = one + answer[one];
    BYTE* r = report->data();
    r[2] = 30;
    r[3] = 1;
    Put16(r, 4, 1);
    for (size_t at : {2, 8, 10, 12, 24, 26, 28})
        if (at >= 6)
            Put16(r, static_cast<ULONG>(2 + at), be16(one + at));
    l2::Put32(r, 2 + 16, be32(one + 16));
    r[32] = 28;
    r[33] = 2;
    Put16(r, 34, 1);
    for (size_t at : {8, 14})
        Put16(r, static_cast<ULONG>(32 + at), be16(two + at));
    for (size_t at : {4, 10, 22})
        l2::Put32(r, static_cast<ULONG>(32 + at), be32(two + at));
    switch (answer[0])
    {
    case 1:
        return 41;
    case 2:
        return 0;
    case 4:
        return 42;
    default:
        return 40;
    }
}

// Station-status blocks answered: the status, the partner's address and octet.
void station_status_compl(LDI* ldi, BYTE status, BYTE octet, BYTE address, BYTE own)
{
    FdlList done;
    done.swap(ldi->stationStatusWaiting);
    for (const FdlWait& wait : done)
    {
        BYTE* apb = wait.apb;
        apb[l2::APB_OPCODE] = kFdlDone;
        apb[l2::APB_FDL_ST] = status;
        apb[19] = static_cast<BYTE>(address & 0x7F);
        apb[20] = own;
        apb[21] = octet;
        FinishFdl(ldi, wait);
    }
}

// Older firmware: the station status from the live list, whose single partner is the
// station other than this one that is there.
void StationStatusFromList(LDI* ldi, BYTE status, const std::vector<BYTE>& states)
{
    const BYTE own = ldi->config.ts_adr;
    if (states.size() < 127)
    {
        station_status_compl(ldi, status, 16, 127, own);
        return;
    }
    int partner = -1;
    int found = 0;
    for (int address = 0; address <= ldi->config.highest_adr && address < 127; ++address)
    {
        if (address == own || states[static_cast<size_t>(address)] == 16)
            continue;
        if (partner < 0)
            partner = address;
        ++found;
    }
    if (found == 0)
        station_status_compl(ldi, 17, 16, 127, own);
    else
        station_status_compl(ldi, found > 1 ? 19 : status, states[static_cast<size_t>(partner)],
                             static_cast<BYTE>(partner), own);
}

// Starts the next management request a waiting FDL request needs.
void next_fdl_request(LDI* ldi)
{
    AdapterStack& stack = *ldi->stack;
    if (!ldi->stationListWaiting.empty() && !ldi->liveListOutstanding)
    {
        ldi->liveListOutstanding = stack.engine.request_live_list() == 0;
        return;
    }
    if (!ldi->stationStatusWaiting.empty())
    {
        if (stack.device.Messages().FirmwareVersion() > 56)
        {
            if (!ldi->fdlOutstanding)
                ldi->fdlOutstanding = stack.device.Messages().request_station_status() == 0;
        }
        else if (!ldi->liveListOutstanding)
        {
            ldi->liveListOutstanding = stack.engine.request_live_list() == 0;
        }
        return;
    }
    if (ldi->fdlOutstanding)
        return;
    if (!ldi->readValueWaiting.empty())
        ldi->fdlOutstanding = stack.device.Messages().request_bus_parameters() == 0;
    else if (!ldi->reportWaiting.empty())
        ldi->fdlOutstanding = stack.device.Messages().request_statistics() == 0;
}

void HookFdlCompletions(LDI* ldi)
{
    AdapterMessages::Sinks& sinks = ldi->stack->device.Messages().GetSinks();
    sinks.live_list_compl = [ldi](BYTE status, const std::vector<BYTE>& states)
    {
        ldi->liveListOutstanding = false;
        complete_fdl_list(ldi, ldi->stationListWaiting, status, states);
        const WORD version = ldi->stack->device.Messages().FirmwareVersion();
        if (version != 0 && version <= 56 && !ldi->stationStatusWaiting.empty())
            StationStatusFromList(ldi, status, states);
    };
    sinks.station_status_compl = [ldi](BYTE status, BYTE octet, BYTE address, BYTE own)
    {
        ldi->fdlOutstanding = false;
        station_status_compl(ldi, status, octet, address, own);
    };
    sinks.readvalue_compl = [ldi](BYTE status, const std::vector<BYTE>& answer)
    {
        BRC_TRACE(TRC_ENTRY, "readvalue_compl", "buffer = 0x%08x, status = 0x%02x\n",
                  answer.empty() ? 0u : Low32Of(answer.data()), status);
        ldi->fdlOutstanding = false;
        complete_fdl_list(ldi, ldi->readValueWaiting, status, answer.empty() ? answer : AnswerBusParameters(answer));
        BRC_TRACE(TRC_DETAIL, "readvalue_compl", "\n");
    };
    sinks.readreport_compl = [ldi](BYTE status, const std::vector<BYTE>& answer)
    {
        BRC_TRACE(TRC_ENTRY, "readreport_compl", "buffer = 0x%08x, buflen = 0x%02x, status = 0x%02x\n",
                  answer.empty() ? 0u : Low32Of(answer.data()), static_cast<unsigned>(answer.size()), status);
        ldi->fdlOutstanding = false;
        std::vector<BYTE> report;
        if (!answer.empty())
            status = AnswerReport(answer, &report);
        complete_fdl_list(ldi, ldi->reportWaiting, status, report);
        BRC_TRACE(TRC_DETAIL, "readreport_compl", "\n");
    };
    sinks.next_fdl_request = [ldi] { next_fdl_request(ldi); };
}

// An FDL request: answered at once (the result), or waiting in its list (0).
ULONG fdl_request(LDI* ldi, IRP* irp, BYTE* apb, ULONG word, int channel)
{
    const FdlWait wait{irp, apb, word, channel};
    AdapterStack& stack = *ldi->stack;
    const BYTE room = apb[l2::APB_FDL_LEN];
    std::lock_guard<std::recursive_mutex> guard(stack.device.Link().Lock());
    // Off the bus (or not started) the adapter is not asked: status 18.
    const bool running = stack.device.Status().state == 1;
    switch (apb[l2::APB_FDL_SVC])
    {
    case l2::L2_FDL_READ_BUSPAR:
        apb[l2::APB_OPCODE] = kFdlConfirm;
        if (stack.device.Status().state == 0)
        {
            apb[l2::APB_FDL_ST] = 18;
            return 1;
        }
        if (room < 31 || FdlBuffer(apb, 31) == nullptr)
        {
            apb[l2::APB_FDL_ST] = 11;
            return 1;
        }
        if (!stack.device.is_bus_adapter())
        {
            // The adapter tells its own bus parameters.
            ldi->readValueWaiting.push_back(wait);
            if (!ldi->fdlOutstanding)
                ldi->fdlOutstanding = stack.device.Messages().request_bus_parameters() == 0;
            return 0;
        }
        {
            const std::vector<BYTE> block = ConfigBusParameters(ldi->config);
            std::copy(block.begin(), block.end(), FdlBuffer(apb, 31));
        }
        apb[l2::APB_FDL_ST] = 0;
        return 1;
    case 23: // station status
        apb[l2::APB_OPCODE] = kFdlConfirm;
        if (!ldi->config.act_station || !running)
        {
            apb[l2::APB_FDL_ST] = ldi->config.act_station ? 18 : 21;
            return 1;
        }
        ldi->stationStatusWaiting.push_back(wait);
        if (stack.device.Messages().FirmwareVersion() > 56)
        {
            if (!ldi->fdlOutstanding)
                ldi->fdlOutstanding = stack.device.Messages().request_station_status() == 0;
        }
        else if (!ldi->liveListOutstanding)
        {
            ldi->liveListOutstanding = stack.engine.request_live_list() == 0;
        }
        return 0;
    case l2::L2_FDL_LIFELIST:
        if (room <= 126 || !ldi->config.act_station || FdlBuffer(apb, 127) == nullptr || !running)
        {
            apb[l2::APB_OPCODE] = kFdlConfirm;
            apb[l2::APB_FDL_LEN] = 0;
            apb[l2::APB_FDL_ST] = running ? 11 : 18;
            if (room <= 126 || !ldi->config.act_station)
                apb[l2::APB_FDL_ST] = 11;
            return 1;
        }
        ldi->stationListWaiting.push_back(wait);
        if (!ldi->liveListOutstanding)
            ldi->liveListOutstanding = stack.engine.request_live_list() == 0;
        return 0;
    case l2::L2_FDL_REPORT:
        apb[l2::APB_OPCODE] = kFdlConfirm;
        apb[l2::APB_FDL_LEN] = 0;
        if (room < 60 || FdlBuffer(apb, 60) == nullptr)
        {
            apb[l2::APB_FDL_ST] = 11;
            return 1;
        }
        if (!running)
        {
            apb[l2::APB_FDL_ST] = 18;
            return 1;
        }
        if (stack.device.Messages().FirmwareVersion() >= 80)
        {
            ldi->reportWaiting.push_back(wait);
            if (!ldi->fdlOutstanding)
                ldi->fdlOutstanding = stack.device.Messages().request_statistics() == 0;
            return 0;
        }
        {
            // Older firmware keeps no statistics: a report in which everything is unknown.
            BYTE* report = FdlBuffer(apb, 60);
            std::fill(report, report + 60, 0xFF);
            Put16(report, 0, 1);
            report[2] = 30;
            report[3] = 0;
            Put16(report, 4, 0);
            report[8] = ldi->config.ts_adr;
            report[32] = 28;
            report[33] = report[34] = report[35] = 0;
            apb[l2::APB_FDL_LEN] = 60;
        }
        apb[l2::APB_FDL_ST] = 42;
        return 1;
    default:
        apb[l2::APB_OPCODE] = kFdlConfirm;
        apb[l2::APB_FDL_ST] = 21; // not available
        return 1;
    }
}

// ---------------------------------------------------------------------------------------
// Channels, held blocks, live-list and MAC-event indications

int OpenChannels(const LDI* ldi)
{
    return static_cast<int>(std::count_if(ldi->channels.begin(), ldi->channels.end(),
                                          [](const Channel& channel) { return channel.handle != 0; }));
}

// The channel a handle or request word names: its number in bits 5-8, and the stored
// handle equal to the low 16 bits. None for a free or unknown channel.
Channel* get_channel(LDI* ldi, ULONG handle)
{
    const ULONG number = handle >> 5 & 0xF;
    if (number >= static_cast<ULONG>(kChannels))
        return nullptr;
    Channel& channel = ldi->channels[number];
    if (channel.handle == 0 || (channel.handle & 0xFFFF) != (handle & 0xFFFF))
        return nullptr;
    return &channel;
}

std::unique_ptr<L2Record> TakeRecord(LDI* ldi, int number)
{
    std::lock_guard<std::mutex> guard(ldi->recordsLock);
    auto it = ldi->l2Records.find(number);
    if (it == ldi->l2Records.end())
        return nullptr;
    std::unique_ptr<L2Record> record = std::move(it->second);
    ldi->l2Records.erase(it);
    return record;
}

// A held block goes back to its caller: usr and handle byte restored, the caller's layout,
// its exchange block given back. The packet's result is 0 for a block confirmed later,
// 1 for one answered at once, 0x800000D7 for one returned without confirmation.
void FinishRecord(LDI* ldi, L2Record& done, ULONG result = 0)
{
    ReleaseCancel(done.irp);
    Put16(done.apb, l2::APB_USR, done.usr);
    done.apb[l2::APB_HANDLE] = done.handleByte;
    l2::export_layout(done.apb, done.word, false);
    GiveExchange(ldi, done.irp);
    l2::Put32(static_cast<BYTE*>(done.irp->AssociatedIrp.SystemBuffer), 12, result);
    Complete(done.irp, STATUS_SUCCESS, 16);
}

// A block given back while the request engine still holds its card block: the card block
// is kept until the engine's queues are emptied (the next device start or the device's
// end), so that a late completion finds valid memory (and no request of that number).
void Orphan(LDI* ldi, std::unique_ptr<L2Record> record)
{
    if (record && record->atEngine)
        ldi->orphans.push_back(std::move(record));
}

// The completion of a held block the engine hands back. Only the record that gave this card
// block takes it: a block given back early (its number perhaps serving another block by
// now) is not taken again.
AdapterInterface::Completion EngineCompletion(LDI* ldi, int number)
{
    return [ldi, number](CardBlock* block)
    {
        std::unique_ptr<L2Record> done;
        {
            std::lock_guard<std::mutex> guard(ldi->recordsLock);
            auto it = ldi->l2Records.find(number);
            if (it == ldi->l2Records.end() || &it->second->block != block)
                return;
            done = std::move(it->second);
            ldi->l2Records.erase(it);
        }
        BlockToApb(done->block, done->apb);
        FinishRecord(ldi, *done);
    };
}

BYTE* FmaBuffer(BYTE* apb, size_t size)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FMA_BUF), size == 0 ? 1 : size));
}

// Copies event data into an indication block's buffer, at most its length.
void CopyEventData(BYTE* apb, const std::vector<BYTE>& data)
{
    const size_t count = std::min<size_t>(apb[l2::APB_FMA_LEN], data.size());
    BYTE* out = count != 0 ? FmaBuffer(apb, count) : nullptr;
    if (out != nullptr)
        std::copy_n(data.begin(), count, out);
}

// A waiting indication gets an event: opcode 17 and the event's data; a block of the
// live-list service 11 keeps its service, any other takes the event's service and result.
void GiveEvent(LDI* ldi, int number, BYTE service, const std::vector<BYTE>& data)
{
    std::unique_ptr<L2Record> done = TakeRecord(ldi, number);
    if (!done)
        return;
    BYTE* apb = done->apb;
    apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
    CopyEventData(apb, data);
    if (apb[l2::APB_SVC] != l2::L2_LAS_TRIGGER_PROVIDE)
        apb[l2::APB_SVC] = service;
    apb[l2::APB_ST] = 0;
    FinishRecord(ldi, *done);
}

// Every channel's waiting indications of one kind get the event; a MAC event that finds a
// channel without one is kept for that channel's next provision.
void distribute_event(LDI* ldi, std::deque<int> Channel::*list, BYTE service, const std::vector<BYTE>& data, bool keep)
{
    for (Channel& channel : ldi->channels)
    {
        if (channel.handle == 0)
            continue;
        std::deque<int> waiting;
        waiting.swap(channel.*list);
        if (waiting.empty() && keep)
            channel.keptEvent = data;
        for (int number : waiting)
            GiveEvent(ldi, number, service, data);
    }
}

// The channel's first waiting indication of one kind comes back (opcode 17); the
// withdrawing block is confirmed with 0, or 7 when nothing was waiting.
void withdraw_indication(LDI* ldi, Channel& channel, std::deque<int> Channel::*list, BYTE* apb)
{
    apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
    apb[l2::APB_ST] = 7;
    while (!(channel.*list).empty())
    {
        const int number = (channel.*list).front();
        (channel.*list).pop_front();
        std::unique_ptr<L2Record> done = TakeRecord(ldi, number);
        if (!done)
            continue;
        done->apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
        FinishRecord(ldi, *done);
        apb[l2::APB_ST] = 0;
        return;
    }
}

// A live-list event (under the link lock): the adapter interface's list (flag 0), or the
// kept list with every present station marked 8 (flag 1), goes to the live-list
// indications of every channel; the own station's entry decides the device state, and an
// open, a close or a port stop waiting for the adapter goes on. Without the flag the next
// list is asked for.
ULONG las_event(LDI* ldi, bool flag)
{
    AdapterStack& stack = *ldi->stack;
    DeviceStatus& status = stack.device.Status();
    std::array<BYTE, ENGINE_STATIONS> list{};
    if (flag)
    {
        list = ldi->eventStations;
        for (BYTE& station : list)
        {
            if (station & 0x06)
                station |= 0x08;
        }
    }
    else
    {
        list = stack.brc.las_read();
        ldi->eventStations = list;
    }
    distribute_event(ldi, &Channel::liveListIndications, l2::L2_LAS_TRIGGER_PROVIDE,
                     std::vector<BYTE>(list.begin(), list.end()), false);
    const BYTE own = list[ldi->config.ts_adr % ENGINE_STATIONS];
    if ((own & 0x06) == 0)
    {
        // Not on the bus.
        if (status.state == 3 && status.lastStatus == 0)
            status.lastStatus = kNotStarted;
        status.state = 0;
    }
    else if (stack.device.Messages().FirmwareVersion() != 0)
    {
        status.state = 1;
    }
    else
    {
        status.state = 0;
        status.lastStatus = kFirmwareUnknown;
    }
    stack.device.WakeWaiter({1, 2, 4});
    if (!flag)
        stack.brc.las_trigger();
    return 0;
}

// The live-list step: unless a start is running, the kept list goes out again.
void live_list_step(LDI* ldi)
{
    if (ldi->stack->device.Status().state != 3)
        las_event(ldi, true);
}

ULONG drv_start(LDI* ldi);

// A MAC event (under the link lock): its status is recorded, a live-list step runs when a
// code asks for one, the event goes to the MAC-event indications of every channel and,
// without the flag, a new MAC-event block is provided.
ULONG mac_event(LDI* ldi, const std::vector<BYTE>& codes, bool flag)
{
    DeviceStatus& status = ldi->stack->device.Status();
    for (BYTE code : codes)
    {
        if (ldi->macEventLogArmed.exchange(false))
        {
            const ULONG dump[4] = {code, status.lastStatus, status.state, ldi->config.soft_entry};
            write_event_log(-1, EVENT_MAC, dump, 4);
        }
    }
    bool liveListStep = false;
    const ULONG result = mac_event_status(codes, status.state, ldi->config.soft_entry, &liveListStep);
    if (result != 0)
        set_error_status(status, result, status.state);
    if (liveListStep)
        live_list_step(ldi);
    distribute_event(ldi, &Channel::macEventIndications, l2::L2_EVENT_PROVIDE, codes, true);
    if (!flag)
        ldi->stack->brc.mac_evt_prov(nullptr);
    // A running station that lost the bus is restarted while its channels are open, unless
    // the adapter refused the driver (it is not asked again then): the restart states 4
    // and 5 last until the adapter puts the station on the bus again.
    if (result != 0 && status.state == 1 && OpenChannels(ldi) != 0 &&
        !ldi->stack->device.Messages().ReconnectDisabled())
        drv_start(ldi);
    return result;
}

// The in-use flag of a SAP (0..64 or the default SAP 255), or none.
bool* SapUsed(LDI* ldi, BYTE sap)
{
    if (sap == 255)
        return &ldi->sapUsed[ENGINE_SAPS];
    return sap < ENGINE_SAPS ? &ldi->sapUsed[sap] : nullptr;
}

// A SAP modification the adapter took: the flags of octet 9 on entry select which of
// octets 16..19 replace the values of the channel's SAP record.
void sap_modified(Channel& channel, const BYTE* apb, BYTE flags)
{
    for (AdapterSapRecord& record : channel.saps)
    {
        if (record.sap != apb[l2::APB_SAP])
            continue;
        if (flags & 0x10)
            record.octet11 = apb[16];
        if (flags & 0x20)
            record.attribute = apb[17];
        if (flags & 0x40)
            record.octet13 = apb[18];
        if (flags & 0x80)
            record.octet14 = apb[19];
    }
}

// The FMA services the request layer serves itself (under the link lock): 1 answered at
// once, 0 held as an indication, 3 for the adapter, or the error result of a block
// answered at once (0x80000319: the SAP is not activated on this channel).
ULONG fma_request(LDI* ldi, int number, BYTE* apb, Channel& channel)
{
    const BYTE sapNumber = apb[l2::APB_SAP];
    auto sap = std::find_if(channel.saps.begin(), channel.saps.end(),
                            [sapNumber](const AdapterSapRecord& record) { return record.sap == sapNumber; });
    switch (apb[l2::APB_SVC])
    {
    case l2::L2_SAP_ACTIVATE:
    {
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        if (sapNumber != 255 && sapNumber > ldi->config.max_sapid)
        {
            apb[l2::APB_ST] = 11;
            return 1;
        }
        bool* used = SapUsed(ldi, sapNumber);
        if (used == nullptr || *used)
        {
            apb[l2::APB_ST] = 6;
            return 1;
        }
        AdapterSapRecord record;
        record.sap = sapNumber;
        record.octet9 = apb[14];
        record.octet11 = apb[16];
        record.attribute = apb[17];
        record.octet13 = apb[18];
        record.octet14 = apb[19];
        apb[l2::APB_ST] = ldi->stack->brc.sap_activate(record);
        if (apb[l2::APB_ST] == 0)
        {
            *used = true;
            channel.saps.push_back(record);
        }
        return 1;
    }
    case l2::L2_SAP_DEACTIVATE:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        if (sap == channel.saps.end())
            return kSapNotHere;
        apb[l2::APB_ST] = ldi->stack->brc.sap_deactivate(*sap);
        if (bool* used = SapUsed(ldi, sapNumber))
            *used = false;
        channel.saps.erase(sap);
        return 1;
    case l2::L2_SAP_MODIFY:
        if (sap == channel.saps.end())
        {
            apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
            return kSapNotHere;
        }
        return 3;
    case l2::L2_LAS_ACTIVATE:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 0;
        live_list_step(ldi);
        return 1;
    case l2::L2_LAS_TRIGGER_PROVIDE:
    case l2::L2_LAS_PROVIDE:
        channel.liveListWithdrawn = false;
        channel.liveListIndications.push_back(number);
        live_list_step(ldi); // may answer it at once
        return 0;
    case l2::L2_LAS_READ:
    {
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        BYTE* out = apb[l2::APB_FMA_LEN] < ENGINE_STATIONS ? nullptr : FmaBuffer(apb, ENGINE_STATIONS);
        if (out == nullptr)
        {
            apb[l2::APB_ST] = 11;
            return 1;
        }
        std::copy(ldi->eventStations.begin(), ldi->eventStations.end(), out);
        apb[l2::APB_ST] = 0;
        return 1;
    }
    case l2::L2_EVENT_PROVIDE:
        channel.macEventWithdrawn = false;
        if (!channel.keptEvent.empty())
        {
            apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
            CopyEventData(apb, channel.keptEvent);
            apb[l2::APB_ST] = 0;
            channel.keptEvent.clear();
            return 1;
        }
        channel.macEventIndications.push_back(number);
        return 0;
    case l2::L2_LAS_DEACTIVATE:
    case 38:
        withdraw_indication(ldi, channel, &Channel::liveListIndications, apb);
        channel.liveListWithdrawn = true;
        return 1;
    case l2::L2_EVENT_WITHDRAW:
        withdraw_indication(ldi, channel, &Channel::macEventIndications, apb);
        channel.macEventWithdrawn = true;
        return 1;
    case 24:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 11;
        return 1;
    default:
        return 3;
    }
}

// ---------------------------------------------------------------------------------------
// Device start and stop, channel open and close

void HookDeviceEvents(LDI* ldi)
{
    HookFdlCompletions(ldi);
    AdapterInterface& brc = ldi->stack->brc;
    brc.SetLiveListSink([ldi] { las_event(ldi, false); });
    brc.SetMacEventSink([ldi](const std::vector<BYTE>& codes) { mac_event(ldi, codes, false); });
}

// The port is released and the adapter interface shut down.
void l2_port_close(LDI* ldi)
{
    AdapterStack& stack = *ldi->stack;
    {
        std::lock_guard<std::recursive_mutex> guard(stack.device.Link().Lock());
        AdapterMessages::Sinks& sinks = stack.device.Messages().GetSinks();
        sinks.live_list_compl = nullptr;
        sinks.readvalue_compl = nullptr;
        sinks.readreport_compl = nullptr;
        sinks.station_status_compl = nullptr;
        sinks.next_fdl_request = nullptr;
        stack.brc.SetMacEventSink(nullptr);
        stack.brc.SetLiveListSink(nullptr);
    }
    stack.device.port_release(1);
    stack.brc.device_uninit();
}

// The start of the adapter: its configuration, the start timer (timer 0 with the default
// of the bus baud rate), the first live list and MAC-event block. 0, or the failure.
ULONG drv_start(LDI* ldi)
{
    AdapterStack& stack = *ldi->stack;
    DeviceStatus& status = stack.device.Status();
    std::unique_lock<std::recursive_mutex> lock(stack.device.Link().Lock());
    if (status.state == 0)
        return 0;
    const bool restart = status.state != 2;
    if (restart)
        status.state = 4;
    lock.unlock();
    const ULONG result = stack.brc.device_start(ldi->config);
    lock.lock();
    // A first start empties the engine's queues; a restart keeps the users' completed
    // blocks, so the cards of blocks given back early are kept until the next first start.
    if (!restart)
        ldi->orphans.clear();
    if (result != 0)
    {
        set_error_status(status, result, 0);
        return result;
    }
    if (!ldi->config.act_station)
        status.state = 1;
    else if (status.state == 4)
        status.state = 5;
    else if (status.state == 2)
    {
        status.state = 3;
        stack.device.drv_start_timer0(0, ldi->config.baudrate);
    }
    stack.brc.las_trigger();
    stack.brc.mac_evt_prov(nullptr);
    // Every channel's SAPs are activated at the adapter again, and the receive resources the
    // start took from the engine's SAP queues are handed over again (those of blocks given
    // back early stay with their kept records); one refused now goes back with opcode 10.
    for (const Channel& channel : ldi->channels)
    {
        if (channel.handle == 0)
            continue;
        for (const AdapterSapRecord& sap : channel.saps)
            stack.brc.sap_activate(sap);
    }
    for (CardBlock* block : stack.engine.TakeDroppedReceives())
    {
        int number = -1;
        {
            std::lock_guard<std::mutex> guard(ldi->recordsLock);
            for (const auto& [held, record] : ldi->l2Records)
            {
                if (&record->block == block)
                    number = held;
            }
        }
        if (number < 0 || stack.brc.drv_l2_req(number, block, EngineCompletion(ldi, number)) == L2_NOT_DIR_CON)
            continue;
        if (std::unique_ptr<L2Record> done = TakeRecord(ldi, number))
        {
            done->apb[l2::APB_OPCODE] = l2::L2_FLC_INDICATION;
            FinishRecord(ldi, *done);
        }
    }
    return 0;
}

// The device start of the first channel: the port (its layer-2 user registered and the
// line opened), the engine, the adapter interface and drv_start. 0, or the failure, after
// which the port is released again.
ULONG start_device(LDI* ldi)
{
    AdapterStack& stack = *ldi->stack;
    AdapterDevice& device = stack.device;
    {
        std::lock_guard<std::recursive_mutex> guard(device.Link().Lock());
        device.Status().state = 2;
        device.Status().lastStatus = 0;
        ldi->eventStations.fill(0);
        ldi->sapUsed.fill(false);
    }
    // Registering the layer-2 user opens the line unless the remote-service channel holds it.
    ULONG result = device.port_register(ldi->settings.deviceId, ldi->settings.portNumber, 1);
    if (result != 0)
        return result;
    stack.engine.engine_init();
    HookDeviceEvents(ldi);
    result = stack.brc.device_init();
    if (result == 0)
        result = drv_start(ldi);
    if (result != 0)
        l2_port_close(ldi);
    return result;
}

// A further open: true when the configuration in the registry is not the one in use (or
// cannot be read). The start modes that read the configuration from the bus compare only
// what they take from the registry.
bool config_changed(const LDI* ldi, const std::string& name)
{
    AdapterConfig config;
    AdapterSettings settings;
    if (read_config(name, &config, &settings) != 0)
        return true;
    const AdapterConfig& kept = ldi->config;
    if (config.soft_entry == 3)
        return config.ts_adr != kept.ts_adr || kept.soft_entry != 3;
    if (config.soft_entry == 2)
        return kept.soft_entry != 2 && kept.soft_entry != 3;
    return !(config == kept) || !(settings == ldi->settings);
}

// Opens a layer-2 channel: the first one starts the device and waits for the adapter's
// station to come on the bus; a further one must name the configuration in use on a
// started device. The handle (+ 0x300000, with the adapter's capabilities) or an error.
ULONG open_channel(LDI* ldi, const std::string& name)
{
    std::lock_guard<std::mutex> gate(ldi->userGate);
    AdapterStack& stack = *ldi->stack;
    AdapterDevice& device = stack.device;
    DeviceStatus& status = device.Status();
    std::unique_lock<std::recursive_mutex> lock(device.Link().Lock());
    if (status.state == 0 || status.openMode == 0)
        status.openMode = 1;
    // A restart state or the shut-down state: the device's error (an error, never a handle).
    if (status.state > 3 && status.openMode == 1)
        return status.lastStatus != 0 ? status.lastStatus : kNotStarted;
    if (OpenChannels(ldi) == 0)
    {
        AdapterConfig config;
        AdapterSettings settings;
        if (read_config(name, &config, &settings) != 0)
        {
            status.state = 0;
            return kNoConfig;
        }
        ldi->config = config;
        ldi->settings = settings;
        device.Settings() = settings;
        lock.unlock();
        const ULONG result = start_device(ldi);
        lock.lock();
        if (result != 0)
        {
            status.state = 0;
            return result;
        }
    }
    else
    {
        if (config_changed(ldi, name))
            return kNoChannel;
        if (status.state == 0)
            return kNotStarted;
    }
    auto free = std::find_if(ldi->channels.begin(), ldi->channels.end(),
                             [](const Channel& channel) { return channel.handle == 0; });
    if (free == ldi->channels.end())
        return ADAPTER_NO_MEMORY;
    const ULONG number = static_cast<ULONG>(free - ldi->channels.begin());
    const ULONG handle = 1 | number << 5 | static_cast<ULONG>(ldi->generation & 63) << 9;
    ldi->generation = (ldi->generation + 1) & 63;
    *free = Channel{};
    free->handle = handle;
    if (ldi->config.act_station && (status.state == 2 || status.state == 3) && status.openMode == 1)
    {
        device.WaitWakeup(1, lock);
        if (status.lastStatus == 0)
            status.state = 1;
        else if (OpenChannels(ldi) == 1)
            status.state = 0;
    }
    if (status.state == 1 || status.openMode == 0)
        return device.open_capabilities(handle + kChannelBase);
    free->handle = 0;
    const ULONG failure = status.lastStatus != 0 ? status.lastStatus : kNotStarted;
    if (OpenChannels(ldi) == 0)
    {
        lock.unlock();
        l2_port_close(ldi);
        lock.lock();
        status.state = 0;
    }
    return failure;
}

// Closes a channel: its waiting FDL requests and held blocks go back without confirmation
// (0x800000D7). The last channel stops the adapter (the stop is answered, or 20 s pass)
// and releases the port.
ULONG close_channel(LDI* ldi, ULONG handle)
{
    std::lock_guard<std::mutex> gate(ldi->userGate);
    AdapterStack& stack = *ldi->stack;
    AdapterDevice& device = stack.device;
    std::unique_lock<std::recursive_mutex> lock(device.Link().Lock());
    Channel* channel = get_channel(ldi, handle);
    if (channel == nullptr)
        return kNoChannel;
    const int number = static_cast<int>(channel - ldi->channels.data());
    for (const AdapterSapRecord& sap : channel->saps)
    {
        stack.brc.sap_deactivate(sap);
        if (bool* used = SapUsed(ldi, sap.sap))
            *used = false;
    }
    channel->saps.clear();
    for (FdlList* list :
         {&ldi->stationListWaiting, &ldi->readValueWaiting, &ldi->reportWaiting, &ldi->stationStatusWaiting})
    {
        FdlList all;
        all.swap(*list);
        for (const FdlWait& wait : all)
        {
            if (wait.channel == number)
                FinishFdl(ldi, wait, l2::L2_ERR_RETURNED);
            else
                list->push_back(wait);
        }
    }
    std::vector<std::unique_ptr<L2Record>> held;
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        for (auto it = ldi->l2Records.begin(); it != ldi->l2Records.end();)
        {
            if (it->second->channel == number)
            {
                held.push_back(std::move(it->second));
                it = ldi->l2Records.erase(it);
            }
            else
                ++it;
        }
    }
    for (std::unique_ptr<L2Record>& record : held)
    {
        FinishRecord(ldi, *record, l2::L2_ERR_RETURNED);
        Orphan(ldi, std::move(record));
    }
    *channel = Channel{};
    // After a system shutdown the port is gone already: the adapter is not asked to stop.
    if (OpenChannels(ldi) == 0 && device.Status().state != kStateShutDown)
    {
        // The adapter stops: the live list that follows its answer wakes this close.
        device.drv_start_timer0(20000);
        device.Status().waiter = 2;
        device.Messages().send_stop();
        device.WaitWakeup(2, lock);
        lock.unlock();
        l2_port_close(ldi);
        lock.lock();
        device.Status().state = 0;
    }
    return 0;
}

// Cancels a held layer-2 request: 1 completed here, 0 not found or left to run,
// 0x800000D7 for a block whose usr is not a record number. An FDL block waiting for a
// management answer comes back with opcode 130 and status 18; a receive resource of a
// running device is withdrawn at the adapter (its SAP's resources come back withdrawn); a
// send of a device that is not running comes back with status 159; a live-list or
// MAC-event indication comes back as opcode 17 with status 6, another management block of
// a device that is not running as opcode 13 with status 6. Other blocks finish as the
// adapter answers them.
ULONG cancel_request(LDI* ldi, IRP* irp)
{
    AdapterStack& stack = *ldi->stack;
    std::unique_lock<std::recursive_mutex> lock(stack.device.Link().Lock());
    for (FdlList* list :
         {&ldi->stationListWaiting, &ldi->readValueWaiting, &ldi->reportWaiting, &ldi->stationStatusWaiting})
    {
        for (auto it = list->begin(); it != list->end(); ++it)
        {
            if (it->irp != irp)
                continue;
            const FdlWait wait = *it;
            list->erase(it);
            wait.apb[l2::APB_OPCODE] = kFdlDone;
            wait.apb[l2::APB_FDL_ST] = 18;
            wait.apb[l2::APB_FDL_LEN] = 0;
            FinishFdl(ldi, wait);
            return 1;
        }
    }
    std::unique_ptr<L2Record> done;
    BYTE withdrawSap = 0;
    bool withdraw = false;
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        auto it = std::find_if(ldi->l2Records.begin(), ldi->l2Records.end(),
                               [irp](const auto& entry) { return entry.second->irp == irp; });
        if (it == ldi->l2Records.end())
            return 0;
        BYTE* apb = it->second->apb;
        const WORD usr = Get16(apb, l2::APB_USR);
        if (usr > 15103)
            return l2::L2_ERR_RETURNED;
        if (usr != it->first)
            return 0;
        const bool running = stack.device.Status().state == 1;
        const BYTE opcode = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
        const BYTE flags = apb[l2::APB_OPCODE] & l2::L2_VARIANT_BITS;
        switch (opcode)
        {
        case l2::L2_FLC_REQUEST:
        {
            const BYTE service = apb[l2::APB_REQ_FC] & 0x8F;
            if (running)
            {
                withdraw = service == 0 || service == 4 || service == 8;
                withdrawSap = apb[l2::APB_LSAP];
                break;
            }
            done = std::move(it->second);
            ldi->l2Records.erase(it);
            l2::negative_confirmation(apb);
            break;
        }
        case l2::L2_MAC_REQUEST_LOW:
        case l2::L2_MAC_REQUEST_HIGH:
            if (running)
                break;
            done = std::move(it->second);
            ldi->l2Records.erase(it);
            apb[l2::APB_OPCODE] = static_cast<BYTE>(flags | (opcode + 2));
            apb[l2::APB_RSP_ST] = 159;
            break;
        case l2::L2_FMA_REQUEST:
        {
            Channel& channel = ldi->channels[static_cast<size_t>(it->second->channel)];
            bool indication = false;
            for (std::deque<int>* list : {&channel.liveListIndications, &channel.macEventIndications})
            {
                auto at = std::find(list->begin(), list->end(), it->first);
                if (at != list->end())
                {
                    list->erase(at);
                    indication = true;
                }
            }
            if (indication)
                apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
            else if (!running && !it->second->atEngine)
                apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
            else
                break;
            apb[l2::APB_ST] = 6;
            done = std::move(it->second);
            ldi->l2Records.erase(it);
            break;
        }
        default:
            return 1;
        }
    }
    if (withdraw)
    {
        stack.engine.cancel_sap_requests(withdrawSap);
        return 0;
    }
    if (!done)
        return 0;
    FinishRecord(ldi, *done);
    Orphan(ldi, std::move(done));
    return 1;
}

void L2CancelIrp(DEVICE_OBJECT* device, IRP* irp)
{
    IoReleaseCancelSpinLock(irp->CancelIrql);
    // The driver's one device (table index 0), while its device context exists.
    LDI* ldi = dev_by_index(LdiOf(device)->tsadk, 0);
    if (ldi != nullptr)
        cancel_request(ldi, irp);
    else
        Complete(irp, STATUS_CANCELLED, 0); // no device context holds it any more
}

// A block refused before the driver holds it: its confirmation with status 11.
void refuse_block(BYTE* apb)
{
    switch (apb[l2::APB_OPCODE])
    {
    case l2::L2_FMA_REQUEST:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 11;
        break;
    case l2::L2_FDL_REQUEST:
        apb[l2::APB_OPCODE] = kFdlConfirm;
        apb[l2::APB_FDL_ST] = 11;
        break;
    default:
        l2::negative_confirmation(apb);
        apb[l2::APB_RSP_ST] = 11;
        break;
    }
}

// A layer-2 request block: answered at once, or held until the engine hands it back. The
// request word's layout bits select the block's layout; octet 19 of SAP blocks is passed on
// unchanged in every layout. While the driver holds a block, its usr is the record number.
// A block outside the driver's own block area, and every management block, takes an
// exchange block while it is held (none left: 0x800000CA); a block of the own area takes
// the device's handle byte instead.
NTSTATUS L2Request(LDI* ldi, IRP* irp, BYTE* buffer)
{
    const ULONG word = l2::Get32(buffer, 0);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(buffer, 4), l2::APB_SIZE));
    if (apb == nullptr || !l2::import_layout(apb, word, false))
    {
        l2::Put32(buffer, 12, kBadBlock);
        return Complete(irp, STATUS_SUCCESS, 16);
    }
    AdapterStack& stack = *ldi->stack;
    std::unique_lock<std::recursive_mutex> lock(stack.device.Link().Lock());
    bool full = false;
    bool own = false;
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        full = ldi->l2Records.size() >= static_cast<size_t>(ADAPTER_REQUESTS);
        own = ldi->apbs.count(apb) != 0;
    }
    Channel* channel = get_channel(ldi, word);
    if (channel == nullptr || full)
    {
        refuse_block(apb);
        l2::export_layout(apb, word, false);
        l2::Put32(buffer, 12, 1);
        return Complete(irp, STATUS_SUCCESS, 16);
    }
    const int channelNumber = static_cast<int>(channel - ldi->channels.data());
    const BYTE opcode = apb[l2::APB_OPCODE];
    const bool exchange = !own || opcode == l2::L2_FMA_REQUEST;
    if (exchange && !TakeExchange(ldi, irp))
    {
        l2::export_layout(apb, word, false);
        l2::Put32(buffer, 12, l2::L2_ERR_NO_RESOURCE);
        return Complete(irp, STATUS_SUCCESS, 16);
    }
    if (opcode == l2::L2_FDL_REQUEST)
    {
        IoMarkIrpPending(irp);
        KIRQL irql;
        IoAcquireCancelSpinLock(&irql);
        IoSetCancelRoutine(irp, L2CancelIrp);
        IoReleaseCancelSpinLock(irql);
        const ULONG result = fdl_request(ldi, irp, apb, word, channelNumber);
        if (result != 0)
            FinishFdl(ldi, FdlWait{irp, apb, word, channelNumber}, result);
        return STATUS_PENDING;
    }
    auto record = std::make_unique<L2Record>();
    BlockFromApb(apb, &record->block);
    record->apb = apb;
    record->irp = irp;
    record->word = word;
    record->usr = Get16(apb, l2::APB_USR);
    record->handleByte = apb[l2::APB_HANDLE];
    record->entryOctet9 = apb[l2::APB_ST];
    record->channel = channelNumber;
    if (!exchange)
        apb[l2::APB_HANDLE] = 0; // the device's
    L2Record* held = record.get();
    int number = 0;
    {
        std::lock_guard<std::mutex> guard(ldi->recordsLock);
        do
        {
            number = ldi->nextRecord;
            ldi->nextRecord = (ldi->nextRecord + 1) % ADAPTER_REQUESTS;
        } while (ldi->l2Records.count(number) != 0);
        Put16(apb, l2::APB_USR, static_cast<WORD>(number));
        ldi->l2Records[number] = std::move(record);
    }
    IoMarkIrpPending(irp);
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IoSetCancelRoutine(irp, L2CancelIrp);
    IoReleaseCancelSpinLock(irql);
    if (opcode == l2::L2_FMA_REQUEST)
    {
        const ULONG served = fma_request(ldi, number, apb, *channel);
        if (served == 0)
            return STATUS_PENDING; // an indication: given back with an event
        if (served != 3)
        {
            if (std::unique_ptr<L2Record> done = TakeRecord(ldi, number))
                FinishRecord(ldi, *done, served);
            return STATUS_PENDING;
        }
    }
    if (opcode != l2::L2_FMA_REQUEST && stack.device.Status().state != 1)
    {
        // The device is not running (off the bus, or a start or restart is under way): the
        // block is answered by the shared rule, a send through the callback pass, a receive
        // resource at once.
        std::unique_ptr<L2Record> done = TakeRecord(ldi, number);
        if (done)
        {
            const int direct = l2::negative_confirmation(apb);
            FinishRecord(ldi, *done, direct != 0 ? 1 : 0);
        }
        return STATUS_PENDING;
    }
    held->atEngine = true;
    lock.unlock();
    const LONG answer = stack.brc.drv_l2_req(number, &held->block, EngineCompletion(ldi, number));
    if (answer == L2_NOT_DIR_CON)
        return STATUS_PENDING; // completed when the block comes back
    // Complete on return (L2_DIR_CON), or refused.
    std::unique_ptr<L2Record> done = TakeRecord(ldi, number);
    if (!done)
        return STATUS_PENDING; // a cancel took the block and completed the packet
    if (answer == L2_DIR_CON)
        BlockToApb(done->block, apb);
    if (opcode == l2::L2_FMA_REQUEST && apb[l2::APB_SVC] == l2::L2_SAP_MODIFY && answer == L2_DIR_CON &&
        apb[l2::APB_ST] == 0)
    {
        lock.lock();
        if (Channel* still = get_channel(ldi, word))
            sap_modified(*still, apb, done->entryOctet9);
        lock.unlock();
    }
    FinishRecord(ldi, *done, static_cast<ULONG>(answer));
    return STATUS_PENDING;
}

NTSTATUS DeviceControlBody(LDI* ldi, IRP* irp, IO_STACK_LOCATION* stack)
{
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case IOCTL_L2_TS_OPEN:
    {
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "- - - S T A R T - - -");
        ldi->macEventLogArmed = true;
        std::string name;
        for (char16_t c : ArenaText(l2::Get32(buffer, 0)))
            name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        l2::Put32(buffer, 4, ldi->stack->remote.ts_open(name));
        return Complete(irp, STATUS_SUCCESS, 8);
    }
    case IOCTL_L2_TS_CLOSE:
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 4, ldi->stack->remote.ts_close(l2::Get32(buffer, 0)));
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_L2_TS_CANCEL:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, ldi->stack->remote.ts_cancel(Get16(buffer, 0)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_TS_REQUEST:
        if (input != 16)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        return TsRequest(ldi, irp, buffer);
    case IOCTL_L2_OPEN:
    {
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Open", "Qnl2_Open: start ... Irql=0x%2.2x",
                   static_cast<unsigned>(KeGetCurrentIrql()));
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        // The first MAC event after an open is logged again.
        ldi->macEventLogArmed = true;
        const std::u16string wide = ArenaText(l2::Get32(buffer, 0));
        std::string name;
        for (char16_t c : wide)
            name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        const ULONG result = open_channel(ldi, name);
        const ULONG dump[1] = {result};
        write_event_log(3, EVENT_L2_OPEN, dump, 1, 12, &wide);
        l2::Put32(buffer, 4, result);
        return Complete(irp, STATUS_SUCCESS, 8);
    }
    case IOCTL_L2_CLOSE:
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 4, close_channel(ldi, l2::Get32(buffer, 0)));
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_L2_ALLOC_APB:
    {
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(buffer, 4), 4));
        auto* apb = target != nullptr ? static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE)) : nullptr;
        if (apb != nullptr)
        {
            std::fill(apb, apb + l2::APB_SIZE, 0);
            std::lock_guard<std::mutex> guard(ldi->recordsLock);
            ldi->apbs.insert(apb);
            l2::Put32(target, 0, LowMemoryArena::Address32(apb));
        }
        l2::Put32(buffer, 8, apb != nullptr ? 0 : (target == nullptr ? kBadBlock : ADAPTER_NO_MEMORY));
        return Complete(irp, STATUS_SUCCESS, 12);
    }
    case IOCTL_L2_FREE_APB:
    {
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(buffer, 4), l2::APB_SIZE));
        bool known = false;
        {
            std::lock_guard<std::mutex> guard(ldi->recordsLock);
            known = apb != nullptr && ldi->apbs.erase(apb) != 0;
        }
        if (known)
            LowMemoryArena::Free(apb);
        l2::Put32(buffer, 8, known ? 0 : kBadBlock);
        return Complete(irp, STATUS_SUCCESS, 12);
    }
    case IOCTL_L2_REQUEST:
        if (input != 16)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        return L2Request(ldi, irp, buffer);
    default:
        // The open without waiting is not served by this driver.
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

// The entry and end lines of a device control, named after the control.
struct ControlTraces
{
    const char* start;
    const char* end;
};

ControlTraces TracesOf(ULONG code)
{
    switch (code)
    {
    case IOCTL_L2_OPEN:
        return {"-IOCTL_L2_OPEN- IRP=0x%x", "-IOCTL_L2_OPEN-END"};
    case IOCTL_L2_CLOSE:
        return {"-IOCTL_L2_CLOSE- IRP=0x%x", "-IOCTL_L2_CLOSE-END"};
    case IOCTL_L2_REQUEST:
        return {"-IOCTL_L2_REQUEST- IRP=0x%x", "-IOCTL_L2_REQUEST-END"};
    case IOCTL_L2_ALLOC_APB:
        return {"-IOCTL_L2_ALLOC_APB- IRP=0x%x", "-IOCTL_L2_ALLOC_APB-END"};
    case IOCTL_L2_FREE_APB:
        return {"-IOCTL_L2_FREE_APB- IRP=0x%x", "-IOCTL_L2_FREE_APB-END"};
    case IOCTL_L2_TS_OPEN:
        return {"-IOCTL_L2_TS_OPEN- IRP=0x%x", "-IOCTL_L2_TS_OPEN-END"};
    case IOCTL_L2_TS_CLOSE:
        return {"-IOCTL_L2_TS_CLOSE- IRP=0x%x", "-IOCTL_L2_TS_CLOSE-END"};
    case IOCTL_L2_TS_CANCEL:
        return {"-IOCTL_L2_TS_CANCEL- IRP=0x%x", "-IOCTL_L2_TS_CANCEL-END"};
    case IOCTL_L2_TS_REQUEST:
        return {"-IOCTL_L2_TS_REQUEST- IRP=0x%x", "-IOCTL_L2_TS_REQUEST-END"};
    case IOCTL_L2_OPEN_ASYNC:
        return {"-IOCTL_L2_OPEN_ASYNC- IRP=0x%x", "-IOCTL_L2_OPEN_ASYNC-END"};
    default:
        return {nullptr, nullptr};
    }
}

NTSTATUS DeviceControl(LDI* ldi, IRP* irp, IO_STACK_LOCATION* stack)
{
    const ControlTraces traces = TracesOf(stack->Parameters.DeviceIoControl.IoControlCode);
    if (traces.start != nullptr)
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", traces.start, Low32Of(irp));
    const NTSTATUS status = DeviceControlBody(ldi, irp, stack);
    if (traces.end != nullptr)
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "%s", traces.end);
    return status;
}

NTSTATUS DispatchBody(LDI* ldi, IRP* irp, IO_STACK_LOCATION* stack);

NTSTATUS Qnl2_Dispatch(DEVICE_OBJECT* device, IRP* irp)
{
    LDI* ldi = LdiOf(device);
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    const unsigned packet = Low32Of(irp); // the packet may be gone once it is completed
    const NTSTATUS status = DispatchBody(ldi, irp, stack);
    if (status == STATUS_PENDING)
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "---END--- return asynch. Status 0x%08x, IRP=0x%x",
                   static_cast<unsigned>(status), packet);
    else
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "---END--- return synch. Status 0x%08x, IRP=0x%x",
                   static_cast<unsigned>(status), packet);
    return status;
}

NTSTATUS DispatchBody(LDI* ldi, IRP* irp, IO_STACK_LOCATION* stack)
{
    if (ldi->deviceState != (kStateInitialised | kStateStarted))
    {
        MAI6_TRACE(TRC_WARNING, "Qnl2_Dispatch", "---Device not ready! --- return synch , IRP=0x%x", Low32Of(irp));
        return Complete(irp, STATUS_DEVICE_NOT_READY, 0);
    }
    MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "Qnl2_Dispatch...Code: 0x%08x Irql=0x%2.2x",
               static_cast<unsigned>(stack->MajorFunction), static_cast<unsigned>(KeGetCurrentIrql()));
    switch (stack->MajorFunction)
    {
    case IRP_MJ_CREATE:
    {
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "-IRP_MJ_CREATE- IRP=0x%x", Low32Of(irp));
        std::lock_guard<std::mutex> guard(ldi->createClose);
        if (ldi->openCount != 0)
            MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "device already created");
        if (ldi->openCount == 0)
        {
            // new_device: the device context with its channels.
            ldi->stack = std::make_unique<AdapterStack>(ldi->tsadk);
            ldi->channels = {};
            ldi->exchanges.clear();
            DeviceTableEntry& entry = DeviceTableOf(ldi->tsadk);
            entry.context = ldi->stack.get();
            entry.state = 2;
            MAI6_TRACE(TRC_DETAIL, "new_device", "Pldi       = 0x%8x", Low32Of(ldi));
            MAI6_TRACE(TRC_DETAIL, "new_device", "dev_father = 0x%8x", Low32Of(&entry));
            MAI6_TRACE(TRC_DETAIL, "new_device", "dev        = 0x%8x", Low32Of(ldi->stack.get()));
        }
        ++ldi->openCount;
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "-IRP_MJ_CREATE-END");
        return Complete(irp, STATUS_SUCCESS, 0);
    }
    case IRP_MJ_CLOSE:
    {
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "-IRP_MJ_CLOSE- IRP=0x%x", Low32Of(irp));
        std::unique_ptr<AdapterStack> gone;
        {
            std::lock_guard<std::mutex> guard(ldi->createClose);
            if (ldi->openCount > 0 && --ldi->openCount == 0)
            {
                std::vector<ULONG> open;
                {
                    std::lock_guard<std::recursive_mutex> lock(ldi->stack->device.Link().Lock());
                    for (const Channel& channel : ldi->channels)
                    {
                        if (channel.handle != 0)
                            open.push_back(channel.handle);
                    }
                }
                for (ULONG handle : open)
                    close_channel(ldi, handle);
                MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "Kill DpcThread ...");
                DeviceTableEntry& entry = DeviceTableOf(ldi->tsadk);
                entry.state = 1;
                entry.context = nullptr;
                gone = std::move(ldi->stack); // dispose_device
            }
        }
        gone.reset();
        if (!gone && ldi->openCount == 0)
            ldi->orphans.clear(); // the engine that held them is gone
        if (ldi->openCount == 0)
        {
            std::lock_guard<std::mutex> guard(ldi->recordsLock);
            for (BYTE* apb : ldi->apbs)
                LowMemoryArena::Free(apb);
            ldi->apbs.clear();
        }
        MAI6_TRACE(TRC_DETAIL, "Qnl2_Dispatch", "-IRP_MJ_CLOSE-END");
        return Complete(irp, STATUS_SUCCESS, 0);
    }
    case IRP_MJ_CLEANUP:
        return Complete(irp, STATUS_SUCCESS, 0);
    case IRP_MJ_SHUTDOWN:
    {
        // The system shuts down: an open device lets its port go and stays shut down.
        std::lock_guard<std::mutex> guard(ldi->createClose);
        if (ldi->openCount != 0 && ldi->stack)
        {
            std::lock_guard<std::mutex> gate(ldi->userGate);
            l2_port_close(ldi);
            std::lock_guard<std::recursive_mutex> lock(ldi->stack->device.Link().Lock());
            ldi->stack->device.Status().state = kStateShutDown;
        }
        return Complete(irp, STATUS_SUCCESS, 0);
    }
    case IRP_MJ_DEVICE_CONTROL:
        if (!ldi->stack)
            return Complete(irp, STATUS_DEVICE_NOT_READY, 0);
        return DeviceControl(ldi, irp, stack);
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

void Qnl2_SetIf(LDI* ldi, BOOLEAN enable)
{
    const NTSTATUS sulvic = IoSetDeviceInterfaceState(ldi->sulvicLink, enable);
    if (ldi->tsadk)
        return; // one interface, set without traces
    if (NT_SUCCESS(sulvic))
        MAI6_TRACE(TRC_INFO, "Qnl2_SetIf", "STANDARD_Sulvic IF Set to %d", static_cast<int>(enable));
    else
        MAI6_TRACE(TRC_WARNING, "Qnl2_SetIf", "Could not Set STANDARD_Sulvic IF to %d", static_cast<int>(enable));
    if (NT_SUCCESS(IoSetDeviceInterfaceState(ldi->dpLink, enable)))
        MAI6_TRACE(TRC_INFO, "Qnl2_SetIf", "STANDARD_DP IF Set to %d", static_cast<int>(enable));
    else
        MAI6_TRACE(TRC_WARNING, "Qnl2_SetIf", "Could not Set STANDARD_DP IF to %d", static_cast<int>(enable));
}

void Qnl2_StartDevice(LDI* ldi)
{
    MAI6_TRACE(TRC_INFO, "Qnl2_StartDevice", "device starts");
    Qnl2_SetIf(ldi, TRUE);
    ldi->deviceState |= kStateStarted;
    MAI6_TRACE(TRC_INFO, "Qnl2_StartDevice", "OK! device state %d (DevState at %x!)",
               static_cast<int>(ldi->deviceState), Low32Of(&ldi->deviceState));
}

void Qnl2_RemoveDevice(DEVICE_OBJECT* device, LDI* ldi, DEVICE_OBJECT* lower)
{
    MAI6_TRACE(TRC_DETAIL, "Qnl2_RemoveDevice", "- - - S T A R T - - -");
    MAI6_TRACE(TRC_DETAIL, "Qnl2_RemoveDevice", "device Object 0x%08x", Low32Of(device));
    Qnl2_SetIf(ldi, FALSE);
    ldi->deviceState = 0;
    DeviceTableEntry& entry = DeviceTableOf(ldi->tsadk);
    entry.state = 0;
    entry.context = nullptr;
    entry.ldi = nullptr;
    IoDetachDevice(lower);
    ldi->~LDI();
    IoUnregisterShutdownNotification(device);
    IoDeleteDevice(device);
}

NTSTATUS Qnl2_DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    LDI* ldi = LdiOf(device);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    DEVICE_OBJECT* lower = ldi->lower;
    if (minor == IRP_MN_START_DEVICE)
        Qnl2_StartDevice(ldi);
    if (minor == IRP_MN_STOP_DEVICE)
    {
        ldi->deviceState &= ~kStateStarted;
        Qnl2_SetIf(ldi, FALSE);
    }
    if (minor == IRP_MN_REMOVE_DEVICE)
        Qnl2_RemoveDevice(device, ldi, lower);
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(lower, irp);
}

NTSTATUS Qnl2_RegisterIf(LDI* ldi, DEVICE_OBJECT* physicalDevice)
{
    NTSTATUS status = IoRegisterDeviceInterface(physicalDevice, STANDARD_Sulvic, &ldi->sulvicLink);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(ldi->sulvicLink, "Unit", ldi->adapterName);
    if (!NT_SUCCESS(status) || ldi->tsadk)
        return status;
    status = IoRegisterDeviceInterface(physicalDevice, STANDARD_DP, &ldi->dpLink);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(ldi->dpLink, "Unit", ldi->adapterName);
    return status;
}

NTSTATUS Qnl2_InitWdmDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, bool tsadk)
{
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status = IoCreateDevice(driver, sizeof(LDI), nullptr, 0x8801, FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    auto* ldi = new (device->DeviceExtension) LDI;
    ldi->tsadk = tsadk;
    ldi->adapterName = tsadk ? kTsadkUnit : kSeradkUnit;
    ldi->self = device;
    IoRegisterShutdownNotification(device);
    status = Qnl2_RegisterIf(ldi, physicalDevice);
    if (!NT_SUCCESS(status))
    {
        ldi->~LDI();
        IoDeleteDevice(device);
        return status;
    }
    ldi->lower = IoAttachDeviceToDeviceStack(device, physicalDevice);
    DeviceTableEntry& entry = DeviceTableOf(tsadk);
    entry.ldi = ldi;
    entry.state = 1;
    device->Flags = (device->Flags & ~DO_DEVICE_INITIALIZING) | DO_BUFFERED_IO | DO_POWER_PAGABLE;
    ldi->deviceState |= kStateInitialised;
    MAI6_TRACE(TRC_INFO, "Qnl2_InitWdmDevice", "device state %d (DevState at %x!)", static_cast<int>(ldi->deviceState),
               Low32Of(&ldi->deviceState));
    return STATUS_SUCCESS;
}

NTSTATUS Qnl2_AddSeradk(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return Qnl2_InitWdmDevice(driver, physicalDevice, false);
}

NTSTATUS Qnl2_AddTsadk(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return Qnl2_InitWdmDevice(driver, physicalDevice, true);
}

void FillEntryPoints(DRIVER_OBJECT* driver)
{
    driver->MajorFunction[IRP_MJ_CREATE] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_SHUTDOWN] = &Qnl2_Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &Qnl2_DispatchPnp;
}

} // namespace

ULONG mac_event_status(const std::vector<BYTE>& codes, ULONG state, BYTE softEntry, bool* liveListStep)
{
    ULONG status = 0;
    *liveListStep = false;
    for (BYTE code : codes)
    {
        MAI6_TRACE(TRC_DETAIL, "mac_event", "MAC event 0x%02x", code);
        switch (code)
        {
        case 0x23:
            status = 0x80000315;
            break;
        case 0x24:
            status = 0x80000314;
            break;
        case 0x03:
        case 0x22:
        case 0x25:
        case 0x26:
        case 0x27:
        case 0x29:
            *liveListStep = true;
            status = 0x8000031B;
            break;
        case 0x02:
            if ((state == 3 || state == 5) && softEntry != 0)
                status = 0x8000031B;
            break;
        default:
            break;
        }
    }
    return status;
}

ULONG seradk_event_log_level()
{
    return g_eventLogLevel;
}

bool write_event_log(LONG level, ULONG code, const ULONG* dump, ULONG dumpCount, ULONG unique,
                     const std::u16string* text)
{
    const ULONG logLevel = g_eventLogLevel;
    if (logLevel == 0 || (level != -1 && static_cast<LONG>(logLevel) < level))
        return true;
    ULONG size = ERROR_LOG_HEADER_SIZE + 4 * dumpCount;
    // The insertion string is cut to what one entry holds, its terminator kept.
    size_t characters = 0;
    if (text != nullptr)
    {
        const ULONG room = ERROR_LOG_MAXIMUM_SIZE > size + 2 ? (ERROR_LOG_MAXIMUM_SIZE - size - 2) / 2 : 0;
        characters = std::min<size_t>(text->size(), room);
        size += static_cast<ULONG>(characters + 1) * 2;
    }
    IO_ERROR_LOG_PACKET* entry = IoAllocateErrorLogEntry(size);
    if (entry == nullptr)
        return false;
    entry->ErrorCode = static_cast<NTSTATUS>(code);
    entry->UniqueErrorValue = unique;
    entry->NumberOfStrings = text != nullptr ? 1 : 0;
    entry->StringOffset = static_cast<USHORT>(ERROR_LOG_HEADER_SIZE + 4 * dumpCount);
    entry->data.assign(size - ERROR_LOG_HEADER_SIZE, 0);
    for (ULONG i = 0; i < dumpCount; ++i)
        l2::Put32(entry->data.data(), 4 * i, dump[i]);
    for (size_t i = 0; i < characters; ++i)
    {
        entry->data[4 * dumpCount + 2 * i] = static_cast<BYTE>((*text)[i] & 0xFF);
        entry->data[4 * dumpCount + 2 * i + 1] = static_cast<BYTE>((*text)[i] >> 8);
    }
    IoWriteErrorLogEntry(entry);
    return true;
}

namespace
{
void ReadEventLogLevel(const std::u16string& registryPath)
{
    std::string key;
    for (char16_t c : registryPath)
        key.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    ULONG level = 1;
    g_eventLogLevel = NT_SUCCESS(KhRegQueryDword(key + "\\Parameters", "EventLogLevel", &level)) ? level : 1;
    const ULONG dump[1] = {g_eventLogLevel};
    write_event_log(3, EVENT_DRIVER_START, dump, 1, 1);
}
} // namespace

NTSTATUS SeradkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    MAI6_TRACE(TRC_DETAIL, "DriverEntry", "- - - S T A R T - - -");
    ReadEventLogLevel(registryPath);
    FillEntryPoints(driver);
    driver->DriverExtension->AddDevice = &Qnl2_AddSeradk;
    return STATUS_SUCCESS;
}

NTSTATUS TsadkDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    MAI6_TRACE(TRC_DETAIL, "DriverEntry", "- - - S T A R T - - -");
    ReadEventLogLevel(registryPath);
    FillEntryPoints(driver);
    driver->DriverExtension->AddDevice = &Qnl2_AddTsadk;
    return STATUS_SUCCESS;
}

} // namespace seradk
