// The soft devices' link-layer engine and the softbus's stations and message routing.
#include <sbusk/SbusSoftDevice.h>

#include <sbusk/SbusStationMachine.h>

#include <kernel/KeRegistry.h>
#include <kernel/KeSync.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace
{
constexpr char kEngine[] = "**L2DRV";
constexpr size_t kSoftBufferSize = 256;
constexpr size_t kSoftApbSize = 32;
constexpr int kStations = 127;

// APB fields (the native code set).
constexpr int kOpcode = 4;
constexpr int kRespLen = 12;
constexpr int kRspSt = 13;
constexpr int kReqBuf = 14;
constexpr int kReqLen = 18;
constexpr int kRemAdr = 19;
constexpr int kReqFc = 21;
constexpr int kRsap = 22;
constexpr int kLsap = 23;
constexpr int kExtension = 24;
constexpr int kSvc = 8;
constexpr int kSt = 9;
constexpr int kFmaBuf = 10;
constexpr int kFmaLen = 14;
constexpr int kSap = 15;
constexpr int kTs = 16;
constexpr int kFdlBuf = 8;
constexpr int kFdlSvc = 12;
constexpr int kFdlSt = 13;
constexpr int kFdlLen = 18;

struct SoftContext;
struct StationCopy;

// A request of a user. What it hands to the station protocol machine is its copy in the
// station memory, which goes back to it when the machine is done.
struct SoftRequest
{
    IRP* irp = nullptr;
    BYTE* apb = nullptr;
    int user = -1;
    StationCopy* copy = nullptr;
};

// A request's copy in the station memory: the station protocol machine takes requests only
// within reach of its station's control block. The data (and a send's reply area) lie in
// slots of the station memory as well.
struct StationCopy : AMPRO_MESSAGE
{
    SoftRequest* origin = nullptr;
    BYTE header[2] = {}; // a send's inline header (header mode 1)
    BYTE* dataSlot = nullptr;
    BYTE* replySlot = nullptr;
};

// A send that found no receive buffer at its destination: it waits there for the next one.
// Its message has left the sender's send queue; it returns to the sender as a confirmation.
struct WaitingSend
{
    SoftContext* sender = nullptr;
    AMPRO_MESSAGE* message = nullptr;
};

// A SAP as the engine keeps it: its owner and settings. Its receive buffers lie with the
// station protocol machine; the sends waiting for one are kept under the station lock.
struct SoftSap
{
    bool active = false;
    int owner = -1;
    BYTE maxLength = 0;
    BYTE access = 0xFF;
    BYTE remoteSap = 0xFF;
    BYTE service = 0;
    std::deque<WaitingSend> waiting;
};

struct SoftUser
{
    bool used = false;
    ULONG handle = 0;
    std::vector<void*> blocks;
    SoftRequest* lasActivate = nullptr;
    SoftRequest* lasTrigger = nullptr;
    SoftRequest* eventWait = nullptr;     // waits for a MAC event until it is withdrawn
    std::vector<SoftRequest*> stateWaits; // FDL service 43: held until withdrawn
    std::vector<SoftRequest*> liveWaits;  // FDL service 26: held until the live list ends
};

// The station memory's pool counts: they size the buffers behind the station control block.
constexpr size_t kSoftPoolCounts[5] = {650, 856, 107, 107, 107};
constexpr size_t kSoftPoolSizes[5] = {256, 32, 32, 16, 8};
constexpr int kSoftTasks = 3; // user task, confirmation task, live-list task

struct SoftContext : L2_CONTEXT
{
    int entry = 0;
    BYTE station = 0;
    bool onBus = false;
    SoftUser users[SOFT_USERS];
    SoftSap saps[256];
    std::deque<SoftRequest*> finished;
    bool pumpBusy = false; // a completion pump delivers the finished requests
    // The station in the station protocol machine.
    char stationName[6] = {};
    AMPRO_STATION amStation;
    std::unique_ptr<AMPRO_SCB> amControl;
    std::vector<BYTE> stationMemory;
    BYTE taskIds[kSoftTasks] = {};
    BYTE taskFlags[kSoftTasks] = {};
    BYTE stationRunning = 0;
    ULONG stationPoll = 0;
    ULONG stationLost = 0;
    LONG error = 0;
    ULONG openMode = 0;
    ULONG startWaiter = 0;
    USHORT watchdog = 0xFFFE; // 0xFFFE: switched off
    ULONG startWait = 0;
    BYTE liveList[kStations] = {};
    // Station-machine events of one poll, and the internal requests in the station memory:
    // the live-list buffer, the live-list request and the live-list read.
    std::vector<AMPRO_MESSAGE*> events;
    AMPRO_MESSAGE* liveBuffer = nullptr;
    AMPRO_MESSAGE* liveRequest = nullptr;
    AMPRO_MESSAGE* liveRead = nullptr;
    // The live list that users ask for: every station's FDL status, one status request at a
    // time through the station (0 idle, 1 running), the next address and the list so far.
    AMPRO_MESSAGE* liveStatus = nullptr;
    ULONG liveState = 0;
    BYTE liveIndex = 0;
    BYTE liveWork[kStations] = {};
    // The internal request of SAP management and buffer withdrawal, answered at once.
    AMPRO_MESSAGE* sapRequest = nullptr;
    // The free slots of the station memory for the copies of requests and their data.
    std::mutex copyLock;
    std::vector<BYTE*> freeCopies;
    std::vector<BYTE*> freeData;
};

// Where the internal requests and their live-list areas lie in the station memory; then the
// slots of the request copies up to the end of the machine's reach, and the data slots.
constexpr size_t kInternalRequest = 0x100;
constexpr size_t kLiveAreas = 0x400;
constexpr size_t kCopyArea = 0x800;
constexpr size_t kCopySlot = 0x80;
constexpr size_t kMachineReach = 0x10000;
constexpr size_t kDataSlot = kSoftBufferSize;
static_assert(sizeof(AMPRO_MESSAGE) <= kInternalRequest);
static_assert(sizeof(StationCopy) <= kCopySlot);
static_assert(4 * kInternalRequest <= kLiveAreas && kLiveAreas + kInternalRequest + AMPRO_LIVE_LIST <= kCopyArea);
static_assert(kLiveAreas + 3 * kInternalRequest <= kCopyArea); // the status request of the live list

std::unique_ptr<SoftContext> g_contexts[SBUS_ADAPTERS];
BYTE g_openSequence = 0; // the sequence number of the last open, 6 bits
SoftContext* g_stations[kStations] = {};

// A hard adapter's station: the station control block its partner lays out.
struct HardStation
{
    BYTE* scb = nullptr;
    int owner = -1;
};
HardStation g_hard[kStations];

// The station control block: 16-bit offsets from its start, little-endian.
namespace scb
{
constexpr int version = 0x00;
constexpr int flags = 0x02;
constexpr int result = 0x04;
constexpr int state = 0x05;
constexpr int highestSap = 0x06;
constexpr int sapAdjust = 0x07;
constexpr int moving = 0x08;
constexpr WORD send1 = 0x0C;
constexpr WORD send2 = 0x10;
constexpr WORD receive1 = 0x14;
constexpr WORD receive2 = 0x18;
constexpr int liveList = 0x38;
constexpr int header2 = 0xB7;
constexpr int minimumSize = 0xBA + 2 * 14;
} // namespace scb

WORD Get16(const BYTE* base, int offset)
{
    return static_cast<WORD>(base[offset] | base[offset + 1] << 8);
}
void Put16(BYTE* base, int offset, WORD value)
{
    base[offset] = static_cast<BYTE>(value & 0xFF);
    base[offset + 1] = static_cast<BYTE>(value >> 8);
}
ULONG Get32(const BYTE* base, int offset)
{
    return Get16(base, offset) | static_cast<ULONG>(Get16(base, offset + 2)) << 16;
}

// Lists of the block: a head {first, last}; members linked by {next, previous}; the last
// member's next and an empty head's first are the head's own offset.
WORD ListFirst(const BYTE* base, WORD head)
{
    const WORD first = Get16(base, head);
    return first == head ? 0xFFFF : first;
}

void ListRemove(BYTE* base, WORD member)
{
    const WORD next = Get16(base, member);
    const WORD previous = Get16(base, member + 2);
    Put16(base, previous, next);
    Put16(base, next + 2, previous);
}

void ListAppend(BYTE* base, WORD head, WORD member)
{
    const WORD last = Get16(base, head + 2);
    Put16(base, member, head);
    Put16(base, member + 2, last);
    Put16(base, last, member);
    Put16(base, head + 2, member);
}

int SapEntry(const BYTE* block, int index)
{
    return block[scb::sapAdjust] == 1 ? 0xB9 + index * 13 : 0xBA + index * 14;
}

USHORT PartnerCall(int owner, ULONG command)
{
    return Qnl2_NotifyPartner(owner, command);
}
void amp_lock_scb_l1(int owner)
{
    PartnerCall(owner, 1);
}
void amp_unlock_scb_l1(int owner)
{
    PartnerCall(owner, 2);
}
void amp_signal_dev_l1(int owner)
{
    PartnerCall(owner, 3);
}

ULONG Word(const BYTE* block, int offset)
{
    ULONG value = 0;
    std::memcpy(&value, block + offset, 4);
    return value;
}

BYTE* Pointer(const BYTE* apb, int offset, size_t bytes)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(Word(apb, offset), bytes));
}

void amp_lock_scb(SoftContext* context)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "amp_lock_scb()", "vmdid  0x%2d\n", context->station);
    blocking(context, 5);
}
void amp_unlock_scb(SoftContext* context)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "amp_unlock_scb()", "vmdid  0x%2d\n", context->station);
    unblocking(context, 5);
}
// The softbus semaphore; a thread that holds it may take it again (a send holds it until its
// station's poll has run).
thread_local int t_softbusDepth = 0;
void amp_lock_softbus()
{
    if (t_softbusDepth++ == 0)
        block_global(nullptr, 4);
}
void amp_unlock_softbus()
{
    if (--t_softbusDepth == 0)
        unblock_global(nullptr, 4);
}

// A send whose destination had no receive buffer (status 2): the softbus is given up for
// 20 ms, so that the destination can provide one, before the sender learns of it.
void amp_pause_softbus()
{
    const int depth = t_softbusDepth;
    t_softbusDepth = 0;
    unblock_global(nullptr, 4);
    LARGE_INTEGER interval;
    interval.QuadPart = -20 * 10000LL;
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
    block_global(nullptr, 4);
    t_softbusDepth = depth;
}

SoftUser* FindUser(SoftContext* context, ULONG handle, int* slot)
{
    const int index = static_cast<int>((handle >> 5) & 0xF);
    if (index >= SOFT_USERS)
        return nullptr;
    SoftUser& user = context->users[index];
    if (!user.used || (user.handle & 0xFFFF) != (handle & 0xFFFF))
        return nullptr;
    if (slot != nullptr)
        *slot = index;
    return &user;
}

int UsersOpen(const SoftContext* context)
{
    int count = 0;
    for (const SoftUser& user : context->users)
        count += user.used ? 1 : 0;
    return count;
}

// Finished requests go back to their IRPs from the callback thread.
void Finish(SoftContext* context, SoftRequest* request)
{
    amp_lock_scb(context);
    context->finished.push_back(request);
    amp_unlock_scb(context);
    SbusKickCallbackThread(context->device);
}

void drv_signal(IRP* irp, ULONG code)
{
    // The request is no longer cancellable: its block goes back with its result.
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    IoSetCancelRoutine(irp, nullptr);
    IoReleaseCancelSpinLock(irql);
    auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
    if (words != nullptr)
        words[3] = code;
    irp->IoStatus.Status = STATUS_SUCCESS;
    irp->IoStatus.Information = 16;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

// The completion pump: entered with the engine lock, gives it up around each completion and
// at its end. One pump runs at a time, so that requests complete in the order they finished:
// a pump that finds another one busy leaves its work to it.
bool l2_completion_pump(L2_CONTEXT* base)
{
    auto* context = static_cast<SoftContext*>(base);
    amp_lock_scb(context);
    if (!context->pumpBusy)
    {
        context->pumpBusy = true;
        while (!context->finished.empty())
        {
            SoftRequest* request = context->finished.front();
            context->finished.pop_front();
            amp_unlock_scb(context);
            unblocking(context, 2);
            drv_signal(request->irp, 0);
            delete request;
            blocking(context, 2);
            amp_lock_scb(context);
        }
        context->pumpBusy = false;
    }
    amp_unlock_scb(context);
    unblocking(context, 2);
    return true;
}

// Requests that go back without a confirmation (their user closes): no message.
void drv_return(SoftRequest* request)
{
    drv_signal(request->irp, 0x800000D7u);
    delete request;
}

// A station joined (0x0C) or left (0x08): every hard station's live list shows it; a hard
// station that joined learns the others.
void amp_announce_hard(BYTE address, bool added)
{
    const BYTE value = added ? 0x0C : 0x08;
    for (int station = 0; station < kStations; ++station)
    {
        HardStation& hard = g_hard[station];
        if (hard.scb == nullptr)
            continue;
        amp_lock_scb_l1(hard.owner);
        hard.scb[scb::liveList + address] = value;
        if (added && station == address)
        {
            for (int other = 0; other < kStations; ++other)
            {
                if (other != address && (g_stations[other] != nullptr || g_hard[other].scb != nullptr))
                    hard.scb[scb::liveList + other] = 0x0C;
            }
        }
        Put16(hard.scb, scb::flags, static_cast<WORD>(Get16(hard.scb, scb::flags) | 1));
        amp_unlock_scb_l1(hard.owner);
        amp_signal_dev_l1(hard.owner);
    }
}

void l2_live_list(BYTE* list, BYTE own);

// The live list changed: every user waiting for a change is told.
void amp_announce()
{
    for (SoftContext* station : g_stations)
    {
        if (station == nullptr)
            continue;
        std::vector<SoftRequest*> triggers;
        amp_lock_scb(station);
        for (SoftUser& user : station->users)
        {
            if (user.used && user.lasTrigger != nullptr)
            {
                triggers.push_back(user.lasTrigger);
                user.lasTrigger = nullptr;
            }
        }
        amp_unlock_scb(station);
        for (SoftRequest* request : triggers)
        {
            request->apb[kOpcode] = 0x11; // L2_FMA_INDICATION
            request->apb[kSt] = 0;
            if (request->apb[kSvc] == 0x25)
            {
                // A trigger with data brings the list it waited for (into its buffer, if
                // its user has not freed that meanwhile).
                request->apb[kSvc] = 0x28;
                BYTE* list = Pointer(request->apb, kFmaBuf, kStations);
                if (list != nullptr)
                    l2_live_list(list, station->station);
                request->apb[kFmaLen] = list != nullptr ? kStations : 0;
            }
            Finish(station, request);
        }
    }
}

// Wakes the soft device's layer-1 event thread.
void amp_signal_dev(SoftContext* context)
{
    unblocking(context, 6);
}

// The copies of requests in the station memory: its slots are made free when the station
// starts; a copy is taken for a request and given back when the machine is done with it.
void l2_init_copies(SoftContext* context)
{
    std::lock_guard<std::mutex> guard(context->copyLock);
    context->freeCopies.clear();
    context->freeData.clear();
    BYTE* base = context->stationMemory.data();
    const size_t size = context->stationMemory.size();
    for (size_t at = kMachineReach; at >= kCopyArea + kCopySlot; at -= kCopySlot)
        context->freeCopies.push_back(base + at - kCopySlot);
    for (size_t at = size - size % kDataSlot; at >= kMachineReach + kDataSlot; at -= kDataSlot)
        context->freeData.push_back(base + at - kDataSlot);
}

// A copy with a data slot when the request carries data and a reply slot when it asks for
// reply data; none when the station memory has no room left.
StationCopy* l2_new_copy(SoftContext* context, SoftRequest* origin, bool data, bool reply)
{
    std::lock_guard<std::mutex> guard(context->copyLock);
    const size_t slots = (data ? 1 : 0) + (reply ? 1 : 0);
    if (context->freeCopies.empty() || context->freeData.size() < slots)
        return nullptr;
    auto* copy = new (context->freeCopies.back()) StationCopy{};
    context->freeCopies.pop_back();
    copy->origin = origin;
    for (BYTE** slot : {data ? &copy->dataSlot : nullptr, reply ? &copy->replySlot : nullptr})
    {
        if (slot == nullptr)
            continue;
        *slot = context->freeData.back();
        context->freeData.pop_back();
        std::memset(*slot, 0, kDataSlot);
    }
    return copy;
}

void l2_free_copy(SoftContext* context, StationCopy* copy)
{
    std::lock_guard<std::mutex> guard(context->copyLock);
    for (BYTE* slot : {copy->dataSlot, copy->replySlot})
    {
        if (slot != nullptr)
            context->freeData.push_back(slot);
    }
    auto* at = reinterpret_cast<BYTE*>(copy);
    copy->~StationCopy();
    context->freeCopies.push_back(at);
}

// A message of the station that is the copy of a request (the internal requests of the
// live list lie below the copies).
StationCopy* CopyOf(const SoftContext* context, AMPRO_MESSAGE* message)
{
    const auto* at = reinterpret_cast<const BYTE*>(message);
    const BYTE* base = context->stationMemory.data();
    if (context->stationMemory.empty() || at < base + kCopyArea || at >= base + kMachineReach)
        return nullptr;
    return static_cast<StationCopy*>(message);
}

// The request of a copy, when it is the copy of one of a user's requests (any user for -1).
SoftRequest* OriginOf(const SoftContext* context, AMPRO_MESSAGE* message, int slot)
{
    StationCopy* copy = CopyOf(context, message);
    if (copy == nullptr || copy->origin == nullptr || (slot >= 0 && copy->origin->user != slot))
        return nullptr;
    return copy->origin;
}

// Data requests reach the station only while it runs: started, and neither failed nor closed.
bool StationUp(const SoftContext* context)
{
    return context->stationRunning != 0 && context->amControl != nullptr &&
           (context->phase == 1 || context->phase == 3 || context->phase == 5);
}

// The machine's SAP of a SAP number (0xFF the default SAP); none beyond the highest SAP.
AMPRO_SAP* MachineSap(SoftContext* context, BYTE sap)
{
    if (context->amControl == nullptr || (sap != 0xFF && sap > context->amStation.highestSap))
        return nullptr;
    return &context->amControl->saps[sap == 0xFF ? context->amStation.highestSap + 1 : sap];
}

// A fatal error of the station protocol machine (the machine has reported it): the device
// takes no more requests.
void l2_machine_fatal(SoftContext* context)
{
    context->error = SOFT_FATAL;
    context->phase = 9;
}

// A send as the softbus routes it: from a soft station's message or a hard station's block.
struct SendView
{
    bool queue2 = false;          // kind 4 (send queue 2) or 5 (send queue 1)
    const BYTE* header = nullptr; // two inline header bytes, or none
    const BYTE* data = nullptr;
    size_t length = 0;
    BYTE service = 0;
    BYTE localSap = 0xFF;
    BYTE* reply = nullptr; // the sender's reply area, or none
    size_t replyCapacity = 0;
};

SendView ViewOf(const SoftContext* sender, AMPRO_MESSAGE* message)
{
    SendView view;
    view.queue2 = (message->kind & 0x1F) == AMPRO_KIND_SEND_2;
    if (StationCopy* copy = CopyOf(sender, message); copy != nullptr && (message->kind & 0x20) != 0)
        view.header = copy->header;
    view.data = message->data;
    view.length = message->data != nullptr ? message->length : 0;
    view.service = message->service;
    view.localSap = message->localSap;
    view.reply = message->reply;
    view.replyCapacity = message->reply != nullptr ? message->replyLength : 0;
    return view;
}

size_t HeaderBytes(const SendView& view)
{
    return view.header != nullptr ? 2 : 0;
}

// A station joined (0x0C) or left (0x08) as the soft stations' station control blocks show
// it: every soft station's live list gets the value at that address, a station that joined
// learns the stations already there, and each one is woken (softbus semaphore held).
void amp_announce_soft(SoftContext* joined, BYTE address, bool added)
{
    const BYTE value = added ? 0x0C : 0x08;
    for (int station = 0; station < kStations; ++station)
    {
        SoftContext* other = g_stations[station];
        if (other == nullptr || other->amControl == nullptr)
            continue;
        {
            std::lock_guard<std::mutex> guard(other->amStation.lock);
            other->amControl->liveList[address] = value;
            other->amControl->flags |= 1;
        }
        amp_signal_dev(other);
    }
    if (!added || joined == nullptr || joined->amControl == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(joined->amStation.lock);
        for (int station = 0; station < kStations; ++station)
        {
            if (station != address && (g_stations[station] != nullptr || g_hard[station].scb != nullptr))
                joined->amControl->liveList[station] = 0x0C;
        }
        joined->amControl->flags |= 1;
    }
    amp_signal_dev(joined);
}

LONG amp_add_station(SoftContext* context)
{
    amp_lock_softbus();
    if (g_stations[context->station] != nullptr)
    {
        amp_unlock_softbus();
        return SOFT_START_REFUSED;
    }
    if (g_hard[context->station].scb != nullptr)
    {
        amp_unlock_softbus();
        return SOFT_START_REFUSED;
    }
    g_stations[context->station] = context;
    context->onBus = true;
    SBUS_TRACE(TRC_INFO, kEngine, "amp_reset_soft()", "ADD_STATION vmdid  0x%2d\n", context->station);
    amp_announce();
    amp_announce_hard(context->station, true);
    amp_announce_soft(context, context->station, true);
    amp_unlock_softbus();
    return 0;
}

void amp_remove_station(SoftContext* context)
{
    amp_lock_softbus();
    const bool wasOn = context->onBus && g_stations[context->station] == context;
    if (wasOn)
        g_stations[context->station] = nullptr;
    context->onBus = false;
    SBUS_TRACE(TRC_INFO, kEngine, "amp_reset_soft()", "REM_STATION vmdid  0x%2d\n", context->station);
    amp_announce();
    amp_announce_hard(context->station, false);
    if (wasOn)
        amp_announce_soft(nullptr, context->station, false);
    amp_unlock_softbus();
}

void ConfirmSend(BYTE* apb, BYTE status, BYTE replyLength = 0)
{
    apb[kOpcode] = static_cast<BYTE>((apb[kOpcode] & 0x60) | ((apb[kOpcode] & 0x9F) == 0x05 ? 0x07 : 0x06));
    apb[kRspSt] = status;
    apb[kRespLen] = replyLength;
}

// The SAP check of a send at a soft destination (its station locked): 0, or the status of
// the refusal. A SAP that is free or that takes other stations or SAPs only refuses (3), a
// send longer than the SAP's current maximum is refused with 0x0E.
BYTE amp_check_sap(const AMPRO_SAP* sap, const SendView& view, BYTE sender)
{
    if (sap == nullptr || sap->remoteSap == 0xFE)
        return 3;
    if (sap->access != 0x7F && sap->access != 0xFF && sap->access != sender)
        return 3;
    if (sap->remoteSap != 0xFF && sap->remoteSap != view.localSap)
        return 3;
    const size_t length = view.length + HeaderBytes(view);
    if (sap->maxLength != 0 && length > sap->maxLength)
        return 0x0E;
    return 0;
}

// Fills the first receive buffer of a soft destination's SAP (its station locked) and puts
// it into the station's receive queue: 2 for a sender's queue 2, else 1. The station's next
// poll hands it to its user task.
void amp_fill_buffer(SoftContext* destination, AMPRO_SAP& sap, const SendView& view, BYTE sender)
{
    AMPRO_MESSAGE* buffer = sap.receive.front();
    sap.receive.pop_front();
    const size_t capacity = buffer->data != nullptr ? buffer->length : 0;
    size_t at = 0;
    if (view.header != nullptr && capacity >= 2)
    {
        buffer->data[0] = view.header[0];
        buffer->data[1] = view.header[1];
        at = 2;
    }
    const size_t count = std::min(view.length, capacity - at);
    if (count != 0 && view.data != nullptr)
        std::memcpy(buffer->data + at, view.data, count);
    buffer->length = static_cast<USHORT>(at + count);
    buffer->service = view.service;
    buffer->remoteSap = view.localSap;
    buffer->address = static_cast<BYTE>(sender | (view.localSap != 0xFF ? 0x80 : 0));
    buffer->replyLength = 0;
    buffer->status = 0;
    buffer->kind = view.queue2 ? AMPRO_KIND_INDICATION_2 : AMPRO_KIND_INDICATION_1;
    (view.queue2 ? destination->amControl->receive2 : destination->amControl->receive1).push_back(buffer);
    destination->amControl->flags |= 2;
}

// The softbus returns a routed message to its sender's receive queue of the same number as
// the confirmation; the sender's next poll hands it to its task.
void amp_confirm_send(SoftContext* sender, AMPRO_MESSAGE* message, BYTE status, BYTE replyLength)
{
    {
        std::lock_guard<std::mutex> guard(sender->amStation.lock);
        const bool queue2 = (message->kind & 0x1F) == AMPRO_KIND_SEND_2;
        message->kind = queue2 ? AMPRO_KIND_CONFIRM_2 : AMPRO_KIND_CONFIRM_1;
        message->status = status;
        message->replyLength = replyLength;
        (queue2 ? sender->amControl->receive2 : sender->amControl->receive1).push_back(message);
        sender->amControl->flags |= 2;
    }
    amp_signal_dev(sender);
}

// Delivers a send into a receive buffer of a hard station's SAP; the status of the send:
// 9 delivered (no reply data), 0, 8 or 10 with reply data, 0xBF reply data too long, 2 no
// buffer, 3 refused by the SAP, 0x0E too long, 0x9F the partner refused the delivery.
BYTE amp_deliver_hard(HardStation& hard, BYTE sap, const SendView& view, BYTE sender, BYTE* replyLength)
{
    BYTE* block = hard.scb;
    const int index = sap == 255 ? 0 : sap + 1;
    if (PartnerCall(hard.owner, 4) != 0x44)
        return 0x9F;
    amp_lock_scb_l1(hard.owner);
    BYTE status = 9;
    const int entry = SapEntry(block, index);
    const size_t length = view.length + HeaderBytes(view);
    const WORD buffer = ListFirst(block, static_cast<WORD>(entry));
    if (index > block[scb::highestSap] + 1)
        status = 3;
    else if (buffer == 0xFFFF)
        status = 2;
    else if (block[entry + 9] == 0x7F || (block[entry + 9] != 0xFF && block[entry + 9] != sender))
        status = 3;
    else if (block[entry + 10] != 0xFF && block[entry + 10] != view.localSap)
        status = 3;
    else if (length > block[entry + 8])
        status = 0x0E;
    if (status == 9)
    {
        ListRemove(block, buffer);
        BYTE* data = block + Get32(block, buffer + 14);
        size_t at = 0;
        if (view.header != nullptr)
        {
            data[0] = view.header[0];
            data[1] = view.header[1];
            at = 2;
        }
        if (view.data != nullptr && view.length != 0)
            std::memcpy(data + at, view.data, view.length);
        block[buffer + 18] = static_cast<BYTE>(length);
        block[buffer + 21] = view.service;
        block[buffer + 22] = view.localSap;
        block[buffer + 19] = static_cast<BYTE>(sender | (view.localSap != 0xFF ? 0x80 : 0));
        block[buffer + 12] = 0;
        block[buffer + 4] = static_cast<BYTE>((block[buffer + 4] & 0x60) | (view.queue2 ? 2 : 3));
        ListAppend(block, view.queue2 ? scb::receive2 : scb::receive1, buffer);
        Put16(block, scb::flags, static_cast<WORD>(Get16(block, scb::flags) | 2));
        const BYTE service = view.service & 0x0F;
        const WORD reply = ListFirst(block, static_cast<WORD>(entry + 4));
        if ((service == 12 || service == 13) && reply != 0xFFFF)
        {
            // A send with request for reply data: the SAP's first reply buffer answers.
            ListRemove(block, reply);
            const BYTE replyData = block[reply + 18];
            if (replyData > view.replyCapacity || (replyData != 0 && view.reply == nullptr))
            {
                status = 0xBF;
            }
            else
            {
                if (replyData != 0)
                    std::memcpy(view.reply, block + Get32(block, reply + 14), replyData);
                *replyLength = replyData;
                status = replyData == 0 ? 0 : (service == 13 ? 10 : 8);
            }
            block[reply + 4] = static_cast<BYTE>((block[reply + 4] & 0x60) | 10);
            ListAppend(block, view.queue2 ? scb::receive2 : scb::receive1, reply);
        }
    }
    amp_unlock_scb_l1(hard.owner);
    if (status != 2 && status != 3 && status != 0x0E)
        amp_signal_dev_l1(hard.owner);
    return status;
}

// A send delivered to a soft station's SAP without waiting (softbus semaphore held): the
// status of the SAP check, 2 without a buffer, else 0 with the buffer filled.
BYTE amp_deliver_soft(SoftContext* destination, BYTE sap, const SendView& view, BYTE sender)
{
    BYTE status = 0;
    {
        std::lock_guard<std::mutex> guard(destination->amStation.lock);
        AMPRO_SAP* target = MachineSap(destination, sap);
        status = amp_check_sap(target, view, sender);
        if (status == 0 && target->receive.empty())
            status = 2;
        if (status == 0)
            amp_fill_buffer(destination, *target, view, sender);
    }
    if (status == 0)
        amp_signal_dev(destination);
    return status;
}

// An unacknowledged send (softbus semaphore held): to address 127 a copy goes to a receive
// buffer of the SAP at every other station that can take it, else to the one destination;
// a station without a buffer misses it. It never waits.
void amp_send_unacknowledged(BYTE sender, const SendView& view, BYTE sap, BYTE to)
{
    SendView once = view;
    once.reply = nullptr;
    once.replyCapacity = 0;
    for (int address = 0; address < kStations; ++address)
    {
        if (address == sender || (to != kStations && address != to))
            continue;
        if (SoftContext* destination = g_stations[address]; destination != nullptr)
        {
            amp_deliver_soft(destination, sap, once, sender);
        }
        else if (g_hard[address].scb != nullptr)
        {
            BYTE replyLength = 0;
            amp_deliver_hard(g_hard[address], sap, once, sender, &replyLength);
        }
    }
}

constexpr int kSendWaits = -1;

// Routes one message of a soft station's send queue (softbus semaphore held): its status,
// or kSendWaits when it waits at its destination's SAP for the next receive buffer.
int amp_route(SoftContext* sender, AMPRO_MESSAGE* message, BYTE* replyLength)
{
    const SendView view = ViewOf(sender, message);
    const BYTE address = message->address & 0x7F;
    const BYTE sap = (message->address & 0x80) != 0 ? message->remoteSap : 0xFF;
    const bool hard = address < kStations && g_hard[address].scb != nullptr;
    SoftContext* destination = address < kStations ? g_stations[address] : nullptr;
    switch (message->service)
    {
    case 9: // the FDL status of a station: on the softbus every station is active
        return destination != nullptr || hard ? 0x30 : 0x9F;
    case 4:
    case 6:
        amp_send_unacknowledged(sender->station, view, sap, address);
        return 0;
    default:
        break;
    }
    if (destination == nullptr && hard)
        return amp_deliver_hard(g_hard[address], sap, view, sender->station, replyLength);
    if (destination == nullptr)
        return 0x9F;
    {
        std::lock_guard<std::mutex> guard(destination->amStation.lock);
        AMPRO_SAP* target = MachineSap(destination, sap);
        const BYTE refusal = amp_check_sap(target, view, sender->station);
        if (refusal != 0)
            return refusal;
        // Sends reach a SAP in their order: one that finds others waiting waits behind them.
        std::deque<WaitingSend>& waiting = destination->saps[sap].waiting;
        if (target->receive.empty() || !waiting.empty())
        {
            waiting.push_back(WaitingSend{sender, message});
            return kSendWaits;
        }
        amp_fill_buffer(destination, *target, view, sender->station);
    }
    amp_signal_dev(destination);
    return 9; // acknowledged without reply data
}

// The softbus's send for a soft station: every message of its send queues (queue 1 first)
// is routed and, unless it waits for a buffer, returned to the station as its confirmation.
void amp_send_station(SoftContext* sender)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "amp_send()", "vmdid  %3d\n", sender->station);
    amp_lock_softbus();
    while (sender->amControl != nullptr)
    {
        AMPRO_MESSAGE* message = nullptr;
        {
            std::lock_guard<std::mutex> guard(sender->amStation.lock);
            AMPRO_SCB& control = *sender->amControl;
            std::deque<AMPRO_MESSAGE*>& queue = !control.send1.empty() ? control.send1 : control.send2;
            if (queue.empty())
                break;
            message = queue.front();
            queue.pop_front();
        }
        BYTE replyLength = 0;
        const int status = amp_route(sender, message, &replyLength);
        if (status == 2)
            amp_pause_softbus();
        if (status != kSendWaits)
            amp_confirm_send(sender, message, static_cast<BYTE>(status), replyLength);
    }
    amp_unlock_softbus();
}

// Receive buffers provided at a SAP serve the sends waiting there.
void amp_serve_waiting(SoftContext* context, BYTE sap)
{
    std::vector<WaitingSend> served;
    amp_lock_softbus();
    if (g_stations[context->station] == context && context->amControl != nullptr)
    {
        std::lock_guard<std::mutex> guard(context->amStation.lock);
        AMPRO_SAP* target = MachineSap(context, sap);
        std::deque<WaitingSend>& waiting = context->saps[sap].waiting;
        while (target != nullptr && !waiting.empty() && !target->receive.empty())
        {
            const WaitingSend send = waiting.front();
            waiting.pop_front();
            amp_fill_buffer(context, *target, ViewOf(send.sender, send.message), send.sender->station);
            served.push_back(send);
        }
    }
    if (!served.empty())
        amp_signal_dev(context);
    for (const WaitingSend& send : served)
        amp_confirm_send(send.sender, send.message, 9, 0);
    amp_unlock_softbus();
}

// The sends waiting at a SAP of the station (every SAP for -1) are refused (3): the SAP
// takes no more buffers. Softbus semaphore held.
void amp_refuse_waiting_locked(SoftContext* context, int sap)
{
    std::vector<WaitingSend> refused;
    {
        std::lock_guard<std::mutex> guard(context->amStation.lock);
        for (int one = sap < 0 ? 0 : sap; one <= (sap < 0 ? 255 : sap); ++one)
        {
            std::deque<WaitingSend>& waiting = context->saps[one].waiting;
            refused.insert(refused.end(), waiting.begin(), waiting.end());
            waiting.clear();
        }
    }
    for (const WaitingSend& send : refused)
        amp_confirm_send(send.sender, send.message, 3, 0);
}

void amp_refuse_waiting(SoftContext* context, int sap)
{
    amp_lock_softbus();
    amp_refuse_waiting_locked(context, sap);
    amp_unlock_softbus();
}

// The sends of a station's user (every user for -1) that wait at other stations' SAPs come
// back from there (softbus semaphore held).
std::vector<AMPRO_MESSAGE*> amp_recall_waiting(SoftContext* sender, int slot)
{
    std::vector<AMPRO_MESSAGE*> recalled;
    for (SoftContext* destination : g_stations)
    {
        if (destination == nullptr)
            continue;
        std::lock_guard<std::mutex> guard(destination->amStation.lock);
        for (SoftSap& sap : destination->saps)
        {
            for (auto it = sap.waiting.begin(); it != sap.waiting.end();)
            {
                if (it->sender == sender && (slot < 0 || OriginOf(sender, it->message, slot) != nullptr))
                {
                    recalled.push_back(it->message);
                    it = sap.waiting.erase(it);
                }
                else
                {
                    ++it;
                }
            }
        }
    }
    return recalled;
}

// Takes the copies of a user's requests (every user's for -1) out of the station: its SAPs'
// receive buffers, its send queues and its receive queues; their requests go back to their
// IRPs without a message. The sends that wait at other stations come back first.
void amp_return_copies(SoftContext* context, int slot)
{
    if (context->amControl == nullptr)
        return;
    std::vector<AMPRO_MESSAGE*> taken;
    amp_lock_softbus();
    taken = amp_recall_waiting(context, slot);
    amp_unlock_softbus();
    {
        std::lock_guard<std::mutex> guard(context->amStation.lock);
        AMPRO_SCB& control = *context->amControl;
        auto takeFrom = [&](std::deque<AMPRO_MESSAGE*>& queue)
        {
            for (auto it = queue.begin(); it != queue.end();)
            {
                if (OriginOf(context, *it, slot) != nullptr)
                {
                    taken.push_back(*it);
                    it = queue.erase(it);
                }
                else
                {
                    ++it;
                }
            }
        };
        for (std::deque<AMPRO_MESSAGE*>* queue : {&control.send1, &control.send2, &control.receive1, &control.receive2})
            takeFrom(*queue);
        for (AMPRO_SAP& sap : control.saps)
            takeFrom(sap.receive);
    }
    for (AMPRO_MESSAGE* message : taken)
    {
        StationCopy* copy = CopyOf(context, message);
        SoftRequest* request = copy->origin;
        request->copy = nullptr;
        l2_free_copy(context, copy);
        drv_return(request);
    }
}

// A request of a user's task on the station that the machine answers at once (SAP
// management and the withdrawal of receive buffers), made with the station's internal
// request: its status, 0xFF when the machine ended it with a fatal error.
BYTE l2_station_request(SoftContext* context, BYTE kind, BYTE code, BYTE sap, const BYTE* apb)
{
    AMPRO_MESSAGE* request = context->sapRequest;
    if (request == nullptr)
        return 0xFF;
    *request = AMPRO_MESSAGE{};
    request->kind = kind;
    request->task = context->taskIds[0];
    request->service = code;
    request->localSap = sap;
    if (apb != nullptr)
    {
        // The SAP's settings; an access of 0xFF (or 0x7F) lets every station in.
        request->mask = apb[kSt];
        request->maxLength = apb[16];
        request->access = apb[17] == 0xFF || apb[17] == 0x7F ? 0x7F : static_cast<BYTE>(apb[17] & 0x7F);
        request->sapRemote = apb[18];
        request->sapService = apb[19];
    }
    if (ampro_request(&context->amStation, request) != 0)
    {
        l2_machine_fatal(context);
        return 0xFF;
    }
    return request->status;
}

LONG flc_request(SoftContext* context, SoftRequest* request)
{
    BYTE* apb = request->apb;
    const BYTE sap = apb[kLsap];
    const SoftSap& target = context->saps[sap];
    auto answer = [apb](BYTE status)
    {
        apb[kOpcode] = 0x01;
        apb[kRspSt] = status;
        return 1;
    };
    if (!StationUp(context))
        return answer(6);
    if (apb[kReqFc] == 2)
    {
        // Withdraw: the station gives the SAP's buffers back through its receive queue, the
        // request is confirmed at once; sends waiting at the SAP are refused.
        if (sap != 0xFF && (!target.active || target.owner != request->user))
            return answer(6);
        const BYTE status = l2_station_request(context, AMPRO_KIND_DATA_LINK, 2, sap, nullptr);
        amp_refuse_waiting(context, sap);
        return answer(status == 0xFF ? 0x0B : status);
    }
    if (!target.active || target.owner != request->user || Pointer(apb, kReqBuf, kSoftBufferSize) == nullptr)
        return answer(3);
    // The buffer goes to the station's SAP as a copy in the station memory, where the
    // softbus fills it.
    StationCopy* copy = l2_new_copy(context, request, true, false);
    if (copy == nullptr)
        return answer(0x0B);
    copy->kind = AMPRO_KIND_DATA_LINK;
    copy->task = context->taskIds[0];
    copy->service = 0;
    copy->localSap = sap;
    copy->data = copy->dataSlot;
    copy->length = static_cast<USHORT>(kDataSlot);
    request->copy = copy;
    BYTE status = 0;
    if (ampro_request(&context->amStation, copy) != 0)
    {
        l2_machine_fatal(context);
        status = 0x0B;
    }
    else if ((copy->kind & AMPRO_KIND_CONFIRM) != 0)
    {
        status = copy->status;
    }
    if (status != 0)
    {
        request->copy = nullptr;
        l2_free_copy(context, copy);
        return answer(status);
    }
    amp_serve_waiting(context, sap);
    return 0;
}

// A send to another station goes to the station's send queue as a copy in the station
// memory; the softbus routes it at once, and the station's next poll confirms it.
LONG l2_send(SoftContext* context, SoftRequest* request)
{
    BYTE* apb = request->apb;
    if (!StationUp(context))
    {
        ConfirmSend(apb, 6);
        return 1;
    }
    const size_t length = apb[kReqLen];
    const BYTE* data = length != 0 ? Pointer(apb, kReqBuf, length) : nullptr;
    const BYTE service = apb[kReqFc] & 0x0F;
    const size_t replyCapacity = service == 12 || service == 13 ? apb[kRespLen] : 0;
    BYTE* reply = replyCapacity != 0 ? Pointer(apb, 8, replyCapacity) : nullptr;
    if (length != 0 && data == nullptr)
    {
        ConfirmSend(apb, 0x0B);
        return 1;
    }
    StationCopy* copy = l2_new_copy(context, request, data != nullptr, reply != nullptr);
    if (copy == nullptr)
    {
        ConfirmSend(apb, 0x0B);
        return 1;
    }
    copy->kind = static_cast<BYTE>((apb[kOpcode] & 0x60) |
                                   ((apb[kOpcode] & 0x9F) == 0x05 ? AMPRO_KIND_SEND_1 : AMPRO_KIND_SEND_2));
    copy->task = context->taskIds[1];
    copy->service = apb[kReqFc];
    copy->address = apb[kRemAdr];
    copy->remoteSap = apb[kRsap];
    copy->localSap = apb[kLsap];
    copy->header[0] = apb[kExtension];
    copy->header[1] = apb[kExtension + 1];
    if (data != nullptr)
    {
        std::memcpy(copy->dataSlot, data, length);
        copy->data = copy->dataSlot;
        copy->length = static_cast<USHORT>(length);
    }
    if (reply != nullptr)
    {
        copy->reply = copy->replySlot;
        copy->replyLength = static_cast<USHORT>(replyCapacity);
    }
    request->copy = copy;
    // The softbus stays taken until the station's poll, which follows at once as its event
    // thread's would before anything else runs, has handed over what the send left in the
    // station's receive queues: nothing the destination answers can overtake the send's
    // confirmation.
    amp_lock_softbus();
    const bool refused = ampro_request(&context->amStation, copy) != 0;
    if (!refused && context->l2_int_handler != nullptr)
        context->l2_int_handler(context);
    amp_unlock_softbus();
    if (refused)
    {
        l2_machine_fatal(context);
        request->copy = nullptr;
        l2_free_copy(context, copy);
        ConfirmSend(apb, 0x0B);
        return 1;
    }
    return 0;
}

void l2_live_list(BYTE* list, BYTE own)
{
    for (int station = 0; station < kStations; ++station)
        list[station] = g_stations[station] != nullptr || g_hard[station].scb != nullptr ? 0x04 : 0;
    (void)own;
}

// SAP deactivate: the block is confirmed (13) with the status; 1 when the user held the SAP,
// 0x80000319 when not. A SAP that still holds receive buffers stays active (7); sends that
// wait at it are refused.
LONG fma_sap_deactivate(SoftContext* context, SoftRequest* request)
{
    BYTE* apb = request->apb;
    const BYTE sap = apb[kSap];
    SoftSap& target = context->saps[sap];
    apb[kOpcode] = 0x0D; // L2_FMA_CONFIRM
    apb[kSt] = 6;
    if (!target.active || target.owner != request->user)
        return SOFT_SAP_NOT_OWNED;
    if (context->stationRunning != 0 && l2_station_request(context, AMPRO_KIND_MANAGEMENT, 1, sap, nullptr) == 7)
    {
        apb[kSt] = 7;
        return 1;
    }
    amp_refuse_waiting(context, sap);
    target.active = false;
    target.owner = -1;
    apb[kSt] = 0;
    return 1;
}

LONG fma_request(SoftContext* context, SoftRequest* request, SoftUser* user)
{
    BYTE* apb = request->apb;
    const BYTE sap = apb[kSap];
    const BYTE service = apb[kSvc];
    auto confirm = [&](BYTE status)
    {
        apb[kOpcode] = 0x0D; // L2_FMA_CONFIRM
        apb[kSt] = status;
        return 1;
    };
    switch (service)
    {
    case 0:
    { // SAP activate: on the station first, then recorded for the user
        if (sap > 253 && sap != 255)
        {
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "sap nr  %03d invalid", sap);
            return confirm(0x0B);
        }
        SoftSap& target = context->saps[sap];
        if (target.active)
        {
            if (sap == 255)
                SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "sap nr %03d not free", sap);
            return confirm(6);
        }
        if (!StationUp(context))
            return confirm(6);
        const BYTE status = l2_station_request(context, AMPRO_KIND_MANAGEMENT, 0, sap, apb);
        SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "sap nr %3d, result %02x", sap, status);
        if (status != 0)
            return confirm(status == 6 ? 6 : 0x0B);
        target.active = true;
        target.owner = request->user;
        target.maxLength = apb[16];
        target.access = apb[17] == 0xFF ? 0xFF : static_cast<BYTE>(apb[17] & 0x7F);
        target.remoteSap = apb[18];
        target.service = apb[19];
        return confirm(0);
    }
    case 1: // SAP deactivate
        fma_sap_deactivate(context, request);
        return 1;
    case 2:
    { // SAP change: on the station, then the fields the mask selects
        SoftSap& target = context->saps[sap];
        if (!target.active || target.owner != request->user)
            return confirm(6);
        if (!StationUp(context))
            return confirm(6);
        const BYTE status = l2_station_request(context, AMPRO_KIND_MANAGEMENT, 2, sap, apb);
        if (status != 0)
            return confirm(status == 0xFF ? 0x0B : status);
        const BYTE mask = apb[kSt];
        if ((mask & 0x10) != 0)
            target.maxLength = apb[16];
        if ((mask & 0x20) != 0)
            target.access = apb[17] == 0xFF ? 0xFF : static_cast<BYTE>(apb[17] & 0x7F);
        if ((mask & 0x40) != 0)
            target.remoteSap = apb[18];
        if ((mask & 0x80) != 0)
            target.service = apb[19];
        return confirm(0);
    }
    case 3:
    { // SAP read: the station's settings of the SAP, its service as the user names it
        if (sap > 253 && sap != 255)
            return confirm(0x0B);
        if (!StationUp(context))
            return confirm(6);
        AMPRO_MESSAGE* answer = context->sapRequest;
        const BYTE status = l2_station_request(context, AMPRO_KIND_MANAGEMENT, 3, sap, nullptr);
        if (status == 0xFF)
            return confirm(0x0B);
        if (status == 0)
        {
            apb[16] = static_cast<BYTE>(std::min<USHORT>(answer->maxLength, 0xFF));
            apb[17] = answer->access;
            apb[18] = answer->sapRemote;
            apb[19] = answer->sapService;
        }
        return confirm(status);
    }
    case 0x25: // the next change of the live list, which comes with the request
        if (Pointer(apb, kFmaBuf, kStations) == nullptr || apb[kFmaLen] < kStations)
            return confirm(0x0B);
        [[fallthrough]];
    case 7: // live-list reporting on: held until it is switched off
    case 11:
    { // the next change of the live list
        SoftRequest** held = service == 7 ? &user->lasActivate : &user->lasTrigger;
        amp_lock_scb(context);
        const bool taken = *held != nullptr;
        if (!taken)
            *held = request;
        amp_unlock_scb(context);
        return taken ? confirm(6) : 0;
    }
    case 12:
    { // live-list read
        BYTE* list = Pointer(apb, kFmaBuf, kStations);
        if (list == nullptr || apb[kFmaLen] < kStations)
            return confirm(0x0B);
        amp_lock_softbus();
        l2_live_list(list, context->station);
        amp_unlock_softbus();
        apb[kFmaLen] = kStations;
        apb[kTs] = context->station;
        return confirm(0);
    }
    case 10:
    case 0x26:
    { // live-list reporting off: the held requests come back first
        std::vector<SoftRequest*> back;
        amp_lock_scb(context);
        for (SoftRequest** held : {&user->lasActivate, &user->lasTrigger})
        {
            if (*held != nullptr)
                back.push_back(*held);
            *held = nullptr;
        }
        amp_unlock_scb(context);
        for (SoftRequest* held : back)
        {
            held->apb[kOpcode] = 0x11; // L2_FMA_INDICATION
            held->apb[kSt] = 0;
            Finish(context, held);
        }
        return confirm(0);
    }
    case 13:
    { // a MAC event: the request waits for one until it is withdrawn
        if (apb[kFmaLen] == 0)
            return confirm(0x0B);
        amp_lock_scb(context);
        const bool taken = user->eventWait != nullptr;
        if (!taken)
            user->eventWait = request;
        amp_unlock_scb(context);
        return taken ? confirm(0x0B) : 0;
    }
    case 14:
    { // the waiting MAC-event request comes back without an event
        amp_lock_scb(context);
        SoftRequest* waiting = user->eventWait;
        user->eventWait = nullptr;
        amp_unlock_scb(context);
        if (waiting == nullptr)
            return confirm(7);
        waiting->apb[kOpcode] = 0x11; // L2_FMA_INDICATION
        waiting->apb[kSt] = 0;
        waiting->apb[kFmaLen] = 0;
        Finish(context, waiting);
        return confirm(0);
    }
    case 0x16:
    { // the watchdog: read (0xFFFF), switched off (0xFFFE) or set; the previous value back
        const USHORT value = static_cast<USHORT>(apb[16] | apb[17] << 8);
        if (value == 0xFFFF)
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "read watchdog\n");
        else if (value == 0xFFFE)
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "deactivate watchdog\n");
        else
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "new watchdog value %05d\n", value);
        const USHORT old = context->watchdog;
        if (value != 0xFFFF)
            context->watchdog = value;
        if (old == 0)
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "mac stopped !\n");
        else if (old == 0xFFFE)
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "watchdog was deactivated\n");
        else
            SBUS_TRACE(TRC_DETAIL, kEngine, "fma_request()", "old watchdog value %05d\n", old);
        apb[18] = static_cast<BYTE>(old & 0xFF);
        apb[19] = static_cast<BYTE>(old >> 8);
        return confirm(0);
    }
    default:
        // The station protocol machine knows no other management code (it would take them
        // for a fatal error and end the device for all its users).
        return confirm(0x0B);
    }
}

// The live list ends: every user's waiting live-list request gets the list (status 0) or
// only the status.
void l2_end_lifelist(SoftContext* context, BYTE status)
{
    context->liveState = 0;
    std::vector<SoftRequest*> waits;
    amp_lock_scb(context);
    for (SoftUser& user : context->users)
    {
        waits.insert(waits.end(), user.liveWaits.begin(), user.liveWaits.end());
        user.liveWaits.clear();
    }
    amp_unlock_scb(context);
    for (SoftRequest* waiting : waits)
    {
        BYTE* apb = waiting->apb;
        apb[kOpcode] = 0x82; // L2_FDL_INDICATION
        apb[kFdlSt] = status;
        apb[kFdlLen] = 0;
        if (status == 0)
        {
            if (BYTE* buffer = Pointer(apb, kFdlBuf, kStations); buffer != nullptr)
            {
                std::memcpy(buffer, context->liveWork, kStations);
                apb[kFdlLen] = kStations;
            }
        }
        Finish(context, waiting);
    }
}

// Starts (from station 0) or continues the live list: the own address is entered without a
// request, every other address gets a status request of the live-list task through the
// station, whose answer continues the list from the station's poll. False when the list
// ended here; a list that cannot go on (the device is not online, or the machine's recovery
// ended the request) ends without a list.
bool build_lifelist(SoftContext* context, bool start)
{
    if (start)
    {
        context->liveState = 1;
        context->liveIndex = 0;
        std::memset(context->liveWork, 0, sizeof(context->liveWork));
    }
    while (context->liveIndex == context->station)
        context->liveWork[context->liveIndex++] = 0x30;
    if (context->liveIndex >= kStations)
    {
        SBUS_TRACE(TRC_INFO, kEngine, "build_lifelist()", "Lifelist ends successfully");
        l2_end_lifelist(context, 0);
        return false;
    }
    AMPRO_MESSAGE* status = context->liveStatus;
    if (context->phase != 1 || status == nullptr || context->taskFlags[2] == 0)
    {
        l2_end_lifelist(context, 0x12);
        return false;
    }
    *status = AMPRO_MESSAGE{};
    status->kind = AMPRO_KIND_SEND_2;
    status->task = context->taskIds[2];
    status->address = context->liveIndex;
    status->service = 9; // the FDL status of the station
    status->localSap = 0xFF;
    status->remoteSap = 0xFF;
    SBUS_TRACE(TRC_DETAIL, kEngine, "build_lifelist()", "FDL Status adr %d3 mode %d1", context->liveIndex,
               static_cast<int>(context->liveState));
    if (ampro_request(&context->amStation, status) != 0)
    {
        context->error = SOFT_FATAL;
        context->phase = 9;
        l2_end_lifelist(context, 0x12);
        return false;
    }
    return true;
}

// The answer to a status request of the live list: no station (0x9F) enters 0x10, an answer
// with an error bit (0 to 2) ends the list without one, else its station-type bits are entered.
void l2_lifelist_answer(SoftContext* context, const AMPRO_MESSAGE* answer)
{
    if (context->liveState == 0)
        return;
    if (answer->status == 0x9F)
        context->liveWork[context->liveIndex] = 0x10;
    else if ((answer->status & 0x07) != 0)
    {
        l2_end_lifelist(context, 0x12);
        return;
    }
    else
        context->liveWork[context->liveIndex] = static_cast<BYTE>(answer->status & 0x30);
    ++context->liveIndex;
    build_lifelist(context, false);
}

LONG fdl_request(SoftContext* context, SoftRequest* request, SoftUser* user)
{
    BYTE* apb = request->apb;
    const BYTE service = apb[kFdlSvc];
    apb[kOpcode] = 0x81; // L2_FDL_CONFIRM
    BYTE* buffer = Pointer(apb, kFdlBuf, 1);
    switch (service)
    {
    case 11:
    { // bus parameters: octet 1 is the own station address
        buffer = Pointer(apb, kFdlBuf, 31);
        if (buffer == nullptr || apb[kFdlLen] < 31)
        {
            apb[kFdlSt] = 0x0B;
            return 1;
        }
        std::memset(buffer, 0, 31);
        buffer[1] = context->station;
        buffer[2] = kStations - 1;
        apb[kFdlLen] = 31;
        apb[kFdlSt] = 0;
        return 1;
    }
    case 43: // the next change of the device's state: held until it is withdrawn
        if (user == nullptr)
        {
            apb[kFdlSt] = 0x12;
            return 1;
        }
        amp_lock_scb(context);
        user->stateWaits.push_back(request);
        amp_unlock_scb(context);
        return 0;
    case 44:
    { // withdraw the state requests: they come back first, then this one
        if (user != nullptr)
        {
            std::vector<SoftRequest*> waits;
            amp_lock_scb(context);
            waits.swap(user->stateWaits);
            amp_unlock_scb(context);
            for (SoftRequest* waiting : waits)
            {
                waiting->apb[kOpcode] = 0x81;
                waiting->apb[kFdlSt] = 0;
                std::memset(waiting->apb + kFdlBuf, 0, 4); // the device's error status: none
                Finish(context, waiting);
            }
        }
        apb[kFdlSt] = 0;
        return 1;
    }
    case 26:
    { // the live list: every station's FDL status, asked through the station
        buffer = Pointer(apb, kFdlBuf, kStations);
        if (buffer == nullptr || apb[kFdlLen] < kStations)
        {
            apb[kFdlSt] = 0x0B;
            return 1;
        }
        if (user == nullptr)
        {
            apb[kFdlSt] = 0x12;
            return 1;
        }
        // A list that cannot start ends at once without one.
        if (context->liveState == 0 && !build_lifelist(context, true))
        {
            apb[kOpcode] = 0x82; // L2_FDL_INDICATION
            apb[kFdlSt] = 0x12;
            apb[kFdlLen] = 0;
            return 1;
        }
        // It waits for the list in progress, also when that list began before it.
        amp_lock_scb(context);
        user->liveWaits.push_back(request);
        amp_unlock_scb(context);
        return 0;
    }
    default:
        (void)buffer;
        apb[kFdlSt] = 0x12;
        return 1;
    }
}

// A user record made new for a handle: no blocks, no held requests.
void l2_reset_user(SoftContext* context, ULONG handle)
{
    SoftUser& user = context->users[(handle >> 5) & 0xF];
    user = SoftUser{};
    user.handle = handle;
}

// Every buffer and request block the user holds goes back.
void l2_free_user_buffers(SoftUser* user)
{
    for (void* block : user->blocks)
        LowMemoryArena::Free(block);
    user->blocks.clear();
}

// Requests of a closed user that still wait for delivery go back to their IRPs.
void l2_close_pending(SoftContext* context, int slot)
{
    std::deque<SoftRequest*> mine;
    amp_lock_scb(context);
    for (auto it = context->finished.begin(); it != context->finished.end();)
    {
        if ((*it)->user == slot)
        {
            mine.push_back(*it);
            it = context->finished.erase(it);
        }
        else
        {
            ++it;
        }
    }
    amp_unlock_scb(context);
    for (SoftRequest* request : mine)
        drv_return(request);
}

// The changes between the last live list and a new one, as trace lines.
void print_las(const BYTE* before, const BYTE* after)
{
    for (int station = 0; station < kStations; ++station)
    {
        const bool was = (before[station] & 0x04) != 0;
        const bool is = (after[station] & 0x04) != 0;
        if (was && is)
            SBUS_TRACE(TRC_DETAIL, kEngine, "print_las()", "node %03d EXISTS", station);
        else if (was)
            SBUS_TRACE(TRC_DETAIL, kEngine, "print_las()", "node %03d GONE", station);
        else if (is)
            SBUS_TRACE(TRC_DETAIL, kEngine, "print_las()", "node %03d NEW", station);
    }
}

// The station is gone from the softbus: every station it knew shows as gone (8), and its
// users waiting for a change of the live list are told with that list.
void l2_go_offline(SoftContext* context)
{
    if (context->phase == 3)
        return;
    BYTE gone[kStations];
    for (int station = 0; station < kStations; ++station)
        gone[station] = context->liveList[station] != 0 ? 0x08 : 0;
    print_las(context->liveList, gone);
    std::memcpy(context->liveList, gone, sizeof(gone));
    std::vector<SoftRequest*> triggers;
    amp_lock_scb(context);
    for (SoftUser& user : context->users)
    {
        if (user.used && user.lasTrigger != nullptr)
        {
            triggers.push_back(user.lasTrigger);
            user.lasTrigger = nullptr;
        }
    }
    amp_unlock_scb(context);
    for (SoftRequest* request : triggers)
    {
        request->apb[kOpcode] = 0x11; // L2_FMA_INDICATION
        request->apb[kSt] = 0x28;
        if (BYTE* list = Pointer(request->apb, kFmaBuf, kStations);
            list != nullptr && request->apb[kFmaLen] >= kStations)
            std::memcpy(list, gone, sizeof(gone));
        request->apb[kFmaLen] = kStations;
        Finish(context, request);
    }
}

void l2_close_user(SoftContext* context, int slot)
{
    SoftUser& user = context->users[slot];
    for (int sap = 0; sap < 256; ++sap)
    {
        if (context->saps[sap].active && context->saps[sap].owner == slot)
        {
            // Its buffers come back from the station, sends waiting at it are refused, and
            // the station's SAP is deactivated.
            SBUS_TRACE(TRC_DETAIL, kEngine, "sap_deactivate()", "SAP nr. 0x%2x\n", sap);
            if (context->stationRunning != 0)
                l2_station_request(context, AMPRO_KIND_DATA_LINK, 2, static_cast<BYTE>(sap), nullptr);
            amp_refuse_waiting(context, sap);
            if (context->stationRunning != 0)
                l2_station_request(context, AMPRO_KIND_MANAGEMENT, 1, static_cast<BYTE>(sap), nullptr);
            context->saps[sap].active = false;
            context->saps[sap].owner = -1;
        }
    }
    std::vector<SoftRequest*> held;
    amp_lock_scb(context);
    for (SoftRequest** one : {&user.lasActivate, &user.lasTrigger, &user.eventWait})
    {
        if (*one != nullptr)
            held.push_back(*one);
        *one = nullptr;
    }
    held.insert(held.end(), user.stateWaits.begin(), user.stateWaits.end());
    user.stateWaits.clear();
    held.insert(held.end(), user.liveWaits.begin(), user.liveWaits.end());
    user.liveWaits.clear();
    amp_unlock_scb(context);
    for (SoftRequest* request : held)
        drv_return(request);
    // Whatever of the user's requests the station or the softbus still holds goes back.
    amp_return_copies(context, slot);
    l2_free_user_buffers(&user);
    user = SoftUser{};
    l2_close_pending(context, slot);
}

// Tasks of the station in the station protocol machine. The user task gets the receive
// buffers that the softbus filled and those withdrawn: each goes back to its request.
void user_callback(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "user_callback()", "kind 0x%02x", message->kind);
    auto* context = static_cast<SoftContext*>(station->context);
    StationCopy* copy = CopyOf(context, message);
    if (copy == nullptr || copy->origin == nullptr)
        return;
    SoftRequest* request = copy->origin;
    BYTE* apb = request->apb;
    switch (message->kind)
    {
    case AMPRO_KIND_INDICATION_1:
    case AMPRO_KIND_INDICATION_2:
    {
        BYTE* target = Pointer(apb, kReqBuf, kSoftBufferSize);
        const size_t length = std::min<size_t>(message->length, kSoftBufferSize);
        if (target != nullptr && message->data != nullptr)
            std::memcpy(target, message->data, length);
        apb[kOpcode] = message->kind == AMPRO_KIND_INDICATION_1 ? 0x03 : 0x02;
        apb[kRspSt] = 0;
        apb[kReqLen] = static_cast<BYTE>(length);
        apb[kRemAdr] = message->address;
        apb[kRsap] = message->remoteSap;
        apb[kReqFc] = message->service;
        break;
    }
    case AMPRO_KIND_WITHDRAWN:
        apb[kOpcode] = 0x12; // L2_FLC_IND_RES_WITHDRAW
        apb[kRspSt] = 0;
        break;
    default:
        return;
    }
    request->copy = nullptr;
    l2_free_copy(context, copy);
    Finish(context, request);
}

// The confirmation task: a confirmed send goes back to its request with its status and
// reply data; management and live-list answers wait on the context's event list for the
// poll's end.
void l2_confirm_handler(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "l2_confirm_handler()", "kind 0x%02x", message->kind);
    auto* context = static_cast<SoftContext*>(station->context);
    StationCopy* copy = CopyOf(context, message);
    if (copy == nullptr)
    {
        context->events.push_back(message);
        return;
    }
    SoftRequest* request = copy->origin;
    if (request == nullptr || (message->kind != AMPRO_KIND_CONFIRM_1 && message->kind != AMPRO_KIND_CONFIRM_2))
        return;
    BYTE* apb = request->apb;
    BYTE replyLength = 0;
    if (message->replyLength != 0 && message->reply != nullptr)
    {
        BYTE* area = Pointer(apb, 8, message->replyLength);
        if (area != nullptr)
        {
            std::memcpy(area, message->reply, message->replyLength);
            replyLength = static_cast<BYTE>(message->replyLength);
        }
    }
    ConfirmSend(apb, message->status, replyLength);
    request->copy = nullptr;
    l2_free_copy(context, copy);
    Finish(context, request);
}

// A management request of the live-list task on the station: its status (0xFF when the
// machine's recovery ended it).
BYTE LiveListManagement(SoftContext* context, AMPRO_MESSAGE* message, BYTE code)
{
    message->kind = AMPRO_KIND_MANAGEMENT;
    message->task = context->taskIds[2];
    message->service = code;
    message->status = 0;
    if (ampro_request(&context->amStation, message) != 0)
        return 0xFF;
    return message->kind == AMPRO_KIND_MANAGEMENT_DONE ? message->status : 0;
}

// Reads the live list into the read request's 127-byte area (management code 12): its status.
BYTE l2_read_live_list(SoftContext* context)
{
    context->liveRead->length = AMPRO_LIVE_LIST;
    return LiveListManagement(context, context->liveRead, 12);
}

// Asks the station for the next change of the live list (management code 11): its status.
BYTE l2_request_live_list(SoftContext* context)
{
    return LiveListManagement(context, context->liveRequest, 11);
}

// Command 0x84 for the station with the parameter block (none: the block it has): 0, 0x80000312
// when the station refused, 0x8000031C when the machine's recovery ended the command.
LONG station_start_stop(SoftContext* context, BYTE mode, BYTE* parameters)
{
    AMPRO_COMMAND command{.command = 0x84, .mode = mode, .first = &context->amStation, .second = parameters};
    if (ampro_command(&command) != 0)
    {
        l2_machine_fatal(context);
        return SOFT_FATAL;
    }
    return command.result != 0 ? SOFT_START_REFUSED : 0;
}

// The internal requests in a new station memory.
void l2_init_requests(SoftContext* context)
{
    BYTE* base = context->stationMemory.data();
    context->liveBuffer = new (base) AMPRO_MESSAGE{};
    context->liveRequest = new (base + kInternalRequest) AMPRO_MESSAGE{};
    context->liveRead = new (base + 2 * kInternalRequest) AMPRO_MESSAGE{};
    context->sapRequest = new (base + 3 * kInternalRequest) AMPRO_MESSAGE{};
    context->liveBuffer->data = base + kLiveAreas;
    context->liveBuffer->length = AMPRO_LIVE_LIST;
    context->liveRead->data = base + kLiveAreas + kInternalRequest;
    context->liveStatus = new (base + kLiveAreas + 2 * kInternalRequest) AMPRO_MESSAGE{};
    context->liveState = 0;
    context->events.clear();
}

// The result of a station start: waiting report requests and a waiting opener learn it.
void l2_start_result(SoftContext* context, LONG code, LONG phase)
{
    context->error = code;
    const bool starting = context->phase == 2 || context->phase == 3;
    if (context->openMode == 1)
    {
        if (starting && code == 0)
        {
            drv_stop_timer(context, 0);
            context->phase = phase;
        }
        else if (!starting)
        {
            context->phase = phase;
        }
    }
    else if (code == 0)
    {
        context->phase = 1;
    }
    if (context->startWaiter != 0)
    {
        context->startWaiter = 0;
        unblocking(context, 1);
    }
}

// Timer 0 ran out while the station waited to see itself on the softbus.
void l2_start_timeout(L2_CONTEXT* base)
{
    auto* context = static_cast<SoftContext*>(base);
    SBUS_TRACE(TRC_WARNING, kEngine, "l2_start_timeout()", "phase %d", static_cast<int>(context->phase));
    l2_start_result(context, context->phase == 3 ? SOFT_START_TIMEOUT : 0, 7);
}

// Stops the station: off the softbus, its tasks gone, detached; its memory freed.
void l2_stop_station(SoftContext* context)
{
    context->stationPoll = 0;
    drv_stop_timer(context, 1);
    // A live list in progress ends without a list: its answers no longer come.
    l2_end_lifelist(context, 0x12);
    // Off the softbus first, so nothing more arrives; sends that wait at its SAPs are
    // refused, and every request the station or the softbus still holds for it goes back.
    amp_remove_station(context);
    amp_refuse_waiting(context, -1);
    amp_return_copies(context, -1);
    if (context->stationRunning != 0)
    {
        block_global(context, 1);
        station_start_stop(context, 8, nullptr);
        if (context->taskFlags[2] != 0 && context->liveBuffer != nullptr)
            LiveListManagement(context, context->liveRead, 10);
        for (int i = 0; i < kSoftTasks; ++i)
        {
            if (context->taskFlags[i] != 0)
            {
                AMPRO_COMMAND off{.command = 0x91, .task = context->taskIds[i]};
                ampro_command(&off);
                context->taskFlags[i] = 0;
            }
        }
        context->amStation.online = 0;
        AMPRO_COMMAND detach{.command = 0x83, .first = &context->amStation};
        ampro_command(&detach);
        context->stationRunning = 0;
        unblock_global(context, 1);
    }
    context->amControl.reset();
    context->liveBuffer = context->liveRequest = context->liveRead = context->sapRequest = nullptr;
    context->liveStatus = nullptr;
    context->events.clear();
    context->stationMemory.clear();
    context->stationMemory.shrink_to_fit();
    context->startWait = 0;
}

// Attaches the station, registers its tasks and takes it onto the softbus: 0, or the
// status of a refusal.
LONG l2_start_station(SoftContext* context)
{
    // A station started again while its users stay open keeps the restart phase.
    if (context->phase != 4)
        context->phase = 2;
    context->error = 0;
    size_t size = 4 * 24;
    for (int i = 0; i < 5; ++i)
        size += kSoftPoolCounts[i] * kSoftPoolSizes[i];
    try
    {
        context->stationMemory.assign(size, 0);
        context->amControl = std::make_unique<AMPRO_SCB>();
    }
    catch (const std::bad_alloc&)
    {
        context->stationMemory.clear();
        return SOFT_NO_RESOURCE;
    }
    context->startWait = 1;
    std::memcpy(context->stationName, "SOFT ", 6);
    AMPRO_STATION& station = context->amStation;
    station.kind = 4;
    station.highestAddress = 126;
    station.headerLength[0] = 2;
    station.headerLength[1] = 1;
    station.setting = 16;
    station.highestSap = 253;
    station.context = context;
    station.control = context->amControl.get();
    station.base = context->stationMemory.data();
    KeClearEvent(&context->device->startEvent);
    std::memset(context->liveList, 0, sizeof(context->liveList));

    block_global(context, 1);
    AMPRO_COMMAND attach{.command = 0x82, .first = &station};
    if (ampro_command(&attach) != 0 || attach.result != 0)
    {
        unblock_global(context, 1);
        l2_stop_station(context);
        return SOFT_START_REFUSED;
    }
    context->stationRunning = 1;
    const AMPRO_HANDLER handlers[kSoftTasks] = {&user_callback, &l2_confirm_handler, &l2_confirm_handler};
    bool refused = false;
    for (int i = 0; i < kSoftTasks && !refused; ++i)
    {
        AMPRO_COMMAND reg{.command = 0x90,
                          .first = reinterpret_cast<void*>(handlers[i]),
                          .second = &context->taskFlags[i],
                          .station = &station,
                          .direction = 1};
        refused = ampro_command(&reg) != 0 || reg.registration != 0;
        if (!refused)
        {
            context->taskIds[i] = reg.result;
            context->taskFlags[i] = 1;
        }
    }
    // The live-list buffer of the live-list task, then the station onto the softbus.
    l2_init_requests(context);
    l2_init_copies(context);
    refused = refused || LiveListManagement(context, context->liveBuffer, 7) != 0;
    BYTE parameters[48] = {};
    parameters[0] = context->station;
    refused = refused || station_start_stop(context, 1, parameters) != 0;
    // The machine reports the next change of the live list.
    refused = refused || l2_request_live_list(context) != 0;
    unblock_global(context, 1);
    if (refused)
    {
        l2_stop_station(context);
        context->error = SOFT_FATAL;
        context->phase = 7;
        return SOFT_START_REFUSED;
    }
    // An opener that does not wait has its device online at once; one that waits sees it
    // online when the station finds itself on the softbus, or fails after 3 seconds.
    if (context->openMode == 0)
        context->phase = 1;
    else if (context->phase == 4)
        context->phase = 5;
    else if (context->phase == 2)
    {
        context->phase = 3;
        drv_start_timer(context, 0, 0);
    }
    context->stationPoll = 1;
    amp_signal_dev(context);
    return 0;
}

// The station left the softbus while its users are open: it is started again (phase 4)
// and gets back the SAPs its users hold and the receive buffers they gave it, which stay
// with their requests meanwhile. A station that cannot start again gives them back.
void l2_restart_station(SoftContext* context)
{
    SBUS_TRACE(TRC_WARNING, kEngine, "l2_restart_station()", "restart station %d", context->station);
    std::vector<SoftRequest*> buffers;
    if (context->amControl != nullptr)
    {
        std::vector<StationCopy*> copies;
        {
            std::lock_guard<std::mutex> guard(context->amStation.lock);
            for (AMPRO_SAP& sap : context->amControl->saps)
            {
                for (auto it = sap.receive.begin(); it != sap.receive.end();)
                {
                    if (OriginOf(context, *it, -1) != nullptr)
                    {
                        copies.push_back(CopyOf(context, *it));
                        it = sap.receive.erase(it);
                    }
                    else
                    {
                        ++it;
                    }
                }
            }
        }
        for (StationCopy* copy : copies)
        {
            SoftRequest* request = copy->origin;
            request->copy = nullptr;
            l2_free_copy(context, copy);
            buffers.push_back(request);
        }
    }
    l2_stop_station(context);
    context->phase = 4;
    if (l2_start_station(context) != 0)
    {
        for (SoftRequest* request : buffers)
            drv_return(request);
        return;
    }
    for (int sap = 0; sap < 256; ++sap)
    {
        const SoftSap& held = context->saps[sap];
        if (!held.active)
            continue;
        BYTE settings[24] = {};
        settings[16] = held.maxLength;
        settings[17] = held.access;
        settings[18] = held.remoteSap;
        settings[19] = held.service;
        const BYTE status = l2_station_request(context, AMPRO_KIND_MANAGEMENT, 0, static_cast<BYTE>(sap), settings);
        SBUS_TRACE(TRC_DETAIL, kEngine, "l2_restart_station()", "sap nr %3d, result %02x", sap, status);
    }
    for (SoftRequest* request : buffers)
    {
        if (flc_request(context, request) != 0)
            Finish(context, request);
    }
}

// The layer-1 event handler: the station's poll, then what its live list says.
void l2_int_handler(L2_CONTEXT* base)
{
    auto* context = static_cast<SoftContext*>(base);
    if (context->stationPoll != 1)
        return;
    SBUS_TRACE(TRC_DETAIL, kEngine, "l2_int_handler()", "device  0x%8x\n",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(context)));
    const BYTE wasInRing = context->amStation.inRing;
    context->events.clear();
    if (ampro_poll(&context->amStation) != 0)
    {
        context->error = SOFT_FATAL;
        context->phase = 9;
        return;
    }
    context->stationLost = wasInRing != 0 && context->amStation.inRing == 0 ? 1 : 0;
    if (context->stationLost != 0 && (context->phase == 3 || context->phase == 5 || context->phase == 1))
    {
        // A live list in progress ends without a list: the station is off the softbus.
        if (context->liveState != 0)
            l2_end_lifelist(context, 0x12);
        l2_go_offline(context);
        if (context->phase == 1 || context->phase == 5)
            l2_restart_station(context);
        return;
    }
    bool liveListChanged = false;
    // The events of the poll are management answers (the live-list request among them says
    // that the live list changed), but for the answers to the live list's status requests.
    std::vector<AMPRO_MESSAGE*> events;
    events.swap(context->events);
    for (const AMPRO_MESSAGE* event : events)
    {
        if (event == context->liveStatus)
        {
            SBUS_TRACE(TRC_DETAIL, kEngine, "l2_int_handler()", "lifelist event\n");
            l2_lifelist_answer(context, event);
            continue;
        }
        SBUS_TRACE(TRC_DETAIL, kEngine, "l2_int_handler()", "fma event\n");
        liveListChanged = liveListChanged || event == context->liveRequest;
    }
    if (!liveListChanged)
        return;
    // The list of active stations: read it, trace its changes, and see whether the own
    // station is in the ring; then ask for the next change.
    // The read swaps its area with the buffer's: each time it brings the list just copied.
    AMPRO_MESSAGE* read = context->liveRead;
    const BYTE status = l2_read_live_list(context);
    if (status == 0xFF)
    {
        context->error = SOFT_FATAL;
        context->phase = 9;
        return;
    }
    if (status == 0 && read->data != nullptr)
    {
        BYTE now[kStations];
        for (int station = 0; station < kStations; ++station)
            now[station] = static_cast<BYTE>(read->data[station] & 0x04);
        if (std::memcmp(now, context->liveList, sizeof(now)) != 0)
        {
            print_las(context->liveList, now);
            std::memcpy(context->liveList, now, sizeof(now));
        }
        if ((read->data[context->station] & 0x06) == 0x04 && (context->phase == 2 || context->phase == 3))
            l2_start_result(context, 0, 1);
    }
    if (l2_request_live_list(context) == 0xFF)
    {
        context->error = SOFT_FATAL;
        context->phase = 9;
    }
}

// A new context of a soft device: its device and adapter entry, the shell's hooks for its
// completions, its start timeout and its event work, and its timers.
void l2_init_context(SoftContext* context, SBUS_DEVICE* record, int entry)
{
    context->device = record;
    context->entry = entry;
    context->completionPump = &l2_completion_pump;
    context->startTimeout = &l2_start_timeout;
    context->l2_int_handler = &l2_int_handler;
    timer_init(context);
}

SoftContext* ContextOfHandle(ULONG handle)
{
    const int entry = static_cast<int>(handle & 0x1F);
    if (entry < SBUS_HARD_ADAPTERS || entry >= SBUS_ADAPTERS - 1)
        return nullptr;
    return g_contexts[entry].get();
}

std::string NarrowName(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

constexpr char kAdapterTag[] = "**CRLC";

// The adapter entry of a logical device: its "Unit" (or "L2DRIVER") names a soft device.
int EntryOfLogicalDevice(const std::u16string& name)
{
    const std::string key = std::string(kLogDevicesPath) + "\\" + NarrowName(name);
    SBUS_TRACE(TRC_INFO, kAdapterTag, "Qnl2_OpenSoftDevice()", "regpath %s ", key.c_str());
    std::u16string unit;
    for (const char* value : {"Unit", "unit", "L2DRIVER"})
    {
        if (NT_SUCCESS(KhRegQueryString(key, value, &unit)) && !unit.empty())
            break;
        unit.clear();
    }
    if (unit.empty())
    {
        SBUS_TRACE(TRC_WARNING, kAdapterTag, "Qnl2_OpenSoftDevice()", "No Registry Entry");
        return -1;
    }
    const int entry = Qnl2_AdapterIndexFromName(unit.c_str());
    if (entry < 0)
        SBUS_TRACE(TRC_WARNING, kAdapterTag, "Qnl2_OpenSoftDevice()", "No Adapter Found");
    return entry;
}

// Opens a user of the soft device that a logical device names: the request's status says
// whether the registry's configuration allows the open at all, the result (handle or
// error) goes into the record.
NTSTATUS Qnl2_OpenSoftDevice(ULONG nameAddress, ULONG* result, bool synchronous)
{
    std::u16string name;
    for (ULONG at = nameAddress; name.size() < 128; at += 2)
    {
        const auto* c = static_cast<const char16_t*>(LowMemoryArena::Pointer(at, 2));
        if (c == nullptr)
            return STATUS_INVALID_PARAMETER;
        if (*c == 0)
            break;
        name.push_back(*c);
    }
    // Only soft devices open; anything else the configuration names is refused.
    const int entry = EntryOfLogicalDevice(name);
    if (entry < SBUS_HARD_ADAPTERS || entry >= SBUS_ADAPTERS - 1)
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    SBUS_ADAPTER& adapter = SbusAdapterTable()[entry];
    if (adapter.state == 0)
        SBUS_TRACE(TRC_WARNING, kAdapterTag, "Qnl2_OpenSoftDevice()", "FTHR_FREE");
    if (adapter.state != 1 && adapter.state != 2)
        return STATUS_DEVICE_CONFIGURATION_ERROR;
    const NTSTATUS numberCheck = Qnl2_CheckStationNumber(adapter.stationNumber, entry);
    if (numberCheck != STATUS_SUCCESS)
        return numberCheck;
    auto* record = static_cast<SBUS_DEVICE*>(adapter.device);
    KeWaitForSingleObject(&record->deviceSemaphore, Executive, KernelMode, FALSE, nullptr);
    struct Release
    {
        SBUS_DEVICE* record;
        ~Release() { KeReleaseSemaphore(&record->deviceSemaphore, 0, 1, FALSE); }
    } release{record};
    std::unique_ptr<SoftContext>& slot = g_contexts[entry];
    if (slot == nullptr)
    {
        slot = std::make_unique<SoftContext>();
        record->context = slot.get();
        l2_init_context(slot.get(), record, entry);
    }
    SoftContext* context = slot.get();
    if (UsersOpen(context) == 0)
    {
        context->station = static_cast<BYTE>(adapter.stationNumber);
        record->openCount = 1;
        if (record->callback.thread == nullptr && !NT_SUCCESS(DpcThreadStart(record)))
        {
            *result = static_cast<ULONG>(SOFT_START_REFUSED);
            return STATUS_SUCCESS;
        }
        adapter.context = context;
        adapter.state = 2;
        adapter.stationArea = context;
    }
    blocking(context, 0);
    if (context->phase == 0 || !synchronous)
        context->openMode = synchronous ? 1 : 0;
    const LONG phase = context->phase;
    if (phase == 9 || phase == 10 || (synchronous && phase >= 4 && phase <= 7))
    {
        const LONG error = context->error != 0 ? context->error : SOFT_FATAL;
        unblocking(context, 0);
        *result = static_cast<ULONG>(error);
        return STATUS_SUCCESS;
    }
    // The device closes again when its first open fails.
    auto closeIfUnused = [&]
    {
        if (UsersOpen(context) != 0)
            return;
        unblocking(context, 0);
        Qnl2_CloseSoftDevice(entry);
    };
    if (UsersOpen(context) == 0)
    {
        const LONG started = l2_start_station(context);
        if (started != 0)
        {
            context->phase = 0;
            closeIfUnused();
            *result = static_cast<ULONG>(started);
            return STATUS_SUCCESS;
        }
    }
    int free = -1;
    for (int i = 0; i < SOFT_USERS && free < 0; ++i)
    {
        if (!context->users[i].used)
            free = i;
    }
    if (free < 0)
    {
        unblocking(context, 0);
        *result = static_cast<ULONG>(SOFT_NO_RESOURCE);
        return STATUS_SUCCESS;
    }
    // The sequence number counts the opens of all soft devices.
    g_openSequence = static_cast<BYTE>((g_openSequence + 1) & 0x3F);
    const ULONG handle = static_cast<ULONG>(entry) | static_cast<ULONG>(free) << 5 |
                         static_cast<ULONG>(g_openSequence) << 9 | SOFT_HANDLE_MARK;
    l2_reset_user(context, handle);
    SoftUser& user = context->users[free];
    user.used = true;
    // A synchronous open of a starting station waits until the station is on the softbus
    // or its start failed.
    if (synchronous && (context->phase == 2 || context->phase == 3) && context->startWait != 0)
    {
        context->startWaiter = 1;
        unblocking(context, 0);
        blocking(context, 1);
        blocking(context, 0);
        if (context->error == 0)
            context->phase = 1;
        else if (UsersOpen(context) == 1)
        {
            l2_stop_station(context);
            context->phase = 0;
        }
    }
    if (synchronous && context->phase != 1 && context->phase != 8)
    {
        const LONG error = context->error != 0 ? context->error : SOFT_START_REFUSED;
        user = SoftUser{};
        closeIfUnused();
        *result = static_cast<ULONG>(error);
        return STATUS_SUCCESS;
    }
    record->openCount = UsersOpen(context);
    ++adapter.openCount;
    unblocking(context, 0);
    *result = user.handle;
    return STATUS_SUCCESS;
}

ULONG Qnl2_Close(ULONG handle)
{
    SoftContext* context = ContextOfHandle(handle);
    if (context == nullptr)
        return static_cast<ULONG>(SOFT_BAD_HANDLE);
    SBUS_DEVICE* record = context->device;
    KeWaitForSingleObject(&record->deviceSemaphore, Executive, KernelMode, FALSE, nullptr);
    blocking(context, 0);
    int slot = -1;
    if (FindUser(context, handle, &slot) == nullptr)
    {
        unblocking(context, 0);
        KeReleaseSemaphore(&record->deviceSemaphore, 0, 1, FALSE);
        return static_cast<ULONG>(SOFT_BAD_HANDLE);
    }
    l2_close_user(context, slot);
    const bool last = UsersOpen(context) == 0;
    unblocking(context, 0);
    if (last)
        Qnl2_CloseSoftDevice(context->entry);
    else
        record->openCount = UsersOpen(context);
    KeReleaseSemaphore(&record->deviceSemaphore, 0, 1, FALSE);
    return 0;
}

// Buffers and request blocks of a user, from the low arena.
ULONG Qnl2_AllocSoftbus(ULONG handle, ULONG variable, size_t size)
{
    SoftContext* context = ContextOfHandle(handle);
    if (context == nullptr)
        return static_cast<ULONG>(SOFT_BAD_HANDLE);
    blocking(context, 0);
    SoftUser* user = FindUser(context, handle, nullptr);
    auto* target = static_cast<ULONG*>(LowMemoryArena::Pointer(variable, 4));
    ULONG status = 0;
    if (user == nullptr)
        status = static_cast<ULONG>(SOFT_BAD_HANDLE);
    else if (target == nullptr)
        status = static_cast<ULONG>(SOFT_BAD_BLOCK);
    else if (void* block = LowMemoryArena::Allocate(size); block == nullptr)
        status = static_cast<ULONG>(SOFT_NO_RESOURCE);
    else
    {
        user->blocks.push_back(block);
        *target = LowMemoryArena::Address32(block);
    }
    unblocking(context, 0);
    return status;
}

ULONG Qnl2_FreeSoftbus(ULONG handle, ULONG address)
{
    SoftContext* context = ContextOfHandle(handle);
    if (context == nullptr)
        return static_cast<ULONG>(SOFT_BAD_HANDLE);
    blocking(context, 0);
    SoftUser* user = FindUser(context, handle, nullptr);
    ULONG status = static_cast<ULONG>(SOFT_BAD_BLOCK);
    if (user == nullptr)
        status = static_cast<ULONG>(SOFT_BAD_HANDLE);
    else
    {
        void* block = LowMemoryArena::Pointer(address);
        auto found = std::find(user->blocks.begin(), user->blocks.end(), block);
        if (block != nullptr && found != user->blocks.end())
        {
            user->blocks.erase(found);
            LowMemoryArena::Free(block);
            status = 0;
        }
    }
    unblocking(context, 0);
    return status;
}

// Request blocks go to the soft device that the handle's low five bits name, when it is in
// use; else the record answers 0x800000CF.
ULONG Qnl2_AllocApBSoftbus(ULONG handle, ULONG variable)
{
    const SBUS_ADAPTER& adapter = SbusAdapterTable()[handle & 0x1F];
    if (adapter.state != 2)
        return static_cast<ULONG>(SOFT_BAD_HANDLE);
    return Qnl2_AllocSoftbus(handle, variable, kSoftApbSize);
}

ULONG Qnl2_FreeApBSoftbus(ULONG handle, ULONG address)
{
    const SBUS_ADAPTER& adapter = SbusAdapterTable()[handle & 0x1F];
    if (adapter.state != 2)
        return static_cast<ULONG>(SOFT_BAD_HANDLE);
    return Qnl2_FreeSoftbus(handle, address);
}

// Takes a held request out of a context by its IRP (station mutex held); none when it is not
// held there (it may be finishing).
SoftRequest* TakeHeld(SoftContext* context, const IRP* irp)
{
    auto match = [irp](const SoftRequest* request) { return request != nullptr && request->irp == irp; };
    for (SoftUser& user : context->users)
    {
        for (SoftRequest** held : {&user.lasActivate, &user.lasTrigger, &user.eventWait})
        {
            if (match(*held))
            {
                SoftRequest* found = *held;
                *held = nullptr;
                return found;
            }
        }
        for (std::vector<SoftRequest*>* list : {&user.stateWaits, &user.liveWaits})
        {
            for (auto it = list->begin(); it != list->end(); ++it)
            {
                if (match(*it))
                {
                    SoftRequest* found = *it;
                    list->erase(it);
                    return found;
                }
            }
        }
    }
    return nullptr;
}

// Takes a held request out of the station by its IRP (softbus semaphore held): a receive
// buffer on one of the station's SAPs, or a send that waits at one of them. Its copy is
// given back.
SoftRequest* TakeHeldCopy(SoftContext* context, const IRP* irp)
{
    if (context->amControl == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(context->amStation.lock);
    for (AMPRO_SAP& sap : context->amControl->saps)
    {
        for (auto it = sap.receive.begin(); it != sap.receive.end(); ++it)
        {
            SoftRequest* request = OriginOf(context, *it, -1);
            if (request != nullptr && request->irp == irp)
            {
                sap.receive.erase(it);
                l2_free_copy(context, request->copy);
                request->copy = nullptr;
                return request;
            }
        }
    }
    for (SoftSap& sap : context->saps)
    {
        for (auto it = sap.waiting.begin(); it != sap.waiting.end(); ++it)
        {
            SoftRequest* request = OriginOf(it->sender, it->message, -1);
            if (request != nullptr && request->irp == irp)
            {
                SoftContext* sender = it->sender;
                sap.waiting.erase(it);
                l2_free_copy(sender, request->copy);
                request->copy = nullptr;
                return request;
            }
        }
    }
    return nullptr;
}

// Withdraws the pending request of an IRP from a context: a copy the softbus holds, else a
// request the station holds (a receive request leaves its SAP). The entry, or null when the
// context does not hold it.
SoftRequest* l2_withdraw_request(SoftContext* context, IRP* irp)
{
    SoftRequest* found = TakeHeldCopy(context, irp);
    if (found == nullptr)
    {
        amp_lock_scb(context);
        found = TakeHeld(context, irp);
        amp_unlock_scb(context);
    }
    return found;
}

// The caller's request block, when its whole extent lies in the caller's memory; else null
// (the request's result is then 0x800000CE).
BYTE* l2_check_request_memory(ULONG block)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(block, kSoftApbSize));
}

NTSTATUS Done(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}
} // namespace

void Qnl2_CancelIrp(DEVICE_OBJECT*, IRP* irp)
{
    IoReleaseCancelSpinLock(irp->CancelIrql);
    SoftRequest* found = nullptr;
    amp_lock_softbus();
    for (auto& slot : g_contexts)
    {
        SoftContext* context = slot.get();
        if (context == nullptr)
            continue;
        found = l2_withdraw_request(context, irp);
        if (found != nullptr)
            break;
    }
    amp_unlock_softbus();
    // A request that is not held any more is finishing: its completion is under way.
    if (found == nullptr)
        return;
    delete found;
    irp->IoStatus.Status = STATUS_CANCELLED;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

bool Qnl2_SoftDeviceControl(IRP* irp, IO_STACK_LOCATION* stack, NTSTATUS* status)
{
    const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    const ULONG length = stack->Parameters.DeviceIoControl.InputBufferLength;
    auto* words = static_cast<ULONG*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG needed = code == IOCTL_L2_OPEN || code == IOCTL_L2_OPEN_ASYNC || code == IOCTL_L2_CLOSE ? 8
                         : code == IOCTL_L2_ALLOC_BUFFER                                                ? 16
                                                                                                        : 12;
    switch (code)
    {
    case IOCTL_L2_OPEN:
    case IOCTL_L2_OPEN_ASYNC:
    case IOCTL_L2_CLOSE:
    case IOCTL_L2_ALLOC_BUFFER:
    case IOCTL_L2_FREE_BUFFER:
    case IOCTL_L2_ALLOC_APB:
    case IOCTL_L2_FREE_APB:
        break;
    default:
        return false;
    }
    // The records carry kernel addresses: a user program may not send them.
    if (irp->RequestorMode != KernelMode)
    {
        *status = Done(irp, STATUS_ACCESS_DENIED, 0);
        return true;
    }
    if (words == nullptr || length < needed)
    {
        *status = Done(irp, STATUS_INVALID_PARAMETER, 0);
        return true;
    }
    switch (code)
    {
    case IOCTL_L2_OPEN:
    case IOCTL_L2_OPEN_ASYNC:
        *status = Done(irp, Qnl2_OpenSoftDevice(words[0], &words[1], code == IOCTL_L2_OPEN), 8);
        return true;
    case IOCTL_L2_CLOSE:
        words[1] = Qnl2_Close(words[0]);
        break;
    case IOCTL_L2_ALLOC_BUFFER:
        words[3] = Qnl2_AllocSoftbus(words[0], words[1], kSoftBufferSize);
        break;
    case IOCTL_L2_ALLOC_APB:
        words[2] = Qnl2_AllocApBSoftbus(words[0], words[1]);
        break;
    case IOCTL_L2_FREE_BUFFER:
        words[2] = Qnl2_FreeSoftbus(words[0], words[1]);
        break;
    case IOCTL_L2_FREE_APB:
        words[2] = Qnl2_FreeApBSoftbus(words[0], words[1]);
        break;
    default:
        break;
    }
    *status = Done(irp, STATUS_SUCCESS, length);
    return true;
}

LONG Qnl2_SoftRequest(L2_CONTEXT* base, ULONG handle, ULONG block, IRP* irp)
{
    auto* context = static_cast<SoftContext*>(base);
    BYTE* apb = l2_check_request_memory(block);
    if (apb == nullptr)
        return SOFT_BAD_BLOCK;
    int slot = -1;
    SoftUser* user = FindUser(context, handle, &slot);
    const BYTE opcode = apb[kOpcode] & 0x9F;
    if (user == nullptr)
    {
        // A handle that names no user: the block comes back with its refusal.
        if (opcode == 0x10)
            apb[kOpcode] = 0x0D, apb[kSt] = 0x0B;
        else if (opcode == 0x80)
            apb[kOpcode] = 0x81, apb[kFdlSt] = 0x0B;
        else
            apb[kRspSt] = 0x0B;
        return 1;
    }
    auto* request = new SoftRequest{};
    request->irp = irp;
    request->apb = apb;
    request->user = slot;
    LONG result = 1;
    switch (opcode)
    {
    case 0x00:
        result = flc_request(context, request);
        break;
    case 0x04:
    case 0x05:
        result = l2_send(context, request);
        Qnl2_RetryPartners();
        break;
    case 0x10:
        result = fma_request(context, request, user);
        break;
    case 0x80:
        result = fdl_request(context, request, user);
        break;
    case 0x90:
    case 0x91:
        apb[16] = 0;
        break;
    default:
        apb[kRspSt] = 3;
        break;
    }
    if (result != 0)
    {
        delete request;
        return result;
    }
    // A held request may be cancelled by its sender.
    IoSetCancelRoutine(irp, &Qnl2_CancelIrp);
    return result;
}

void Qnl2_CloseSoftDevice(int entry)
{
    SoftContext* context = g_contexts[entry].get();
    if (context == nullptr)
        return;
    blocking(context, 0);
    for (int slot = 0; slot < SOFT_USERS; ++slot)
    {
        if (context->users[slot].used)
            l2_close_user(context, slot);
    }
    l2_stop_station(context);
    context->phase = 0;
    unblocking(context, 0);
    SBUS_DEVICE* record = context->device;
    // The worker threads end at their next wake-up; requests still finished go back first.
    blocking(context, 2);
    l2_completion_pump(context);
    record->openCount = 0;
    l2_stop_threads(record);
    SBUS_ADAPTER& adapter = SbusAdapterTable()[entry];
    adapter.context = nullptr;
    adapter.stationArea = nullptr;
    if (adapter.state == 2)
        adapter.state = 1;
    record->context = nullptr;
    g_contexts[entry].reset();
}

namespace
{
// The station table's memory while the softbus is open.
void* g_softbusTable = nullptr;

void SoftbusAddStation(AMPRO_STATION* station)
{
    // A taken address leaves the station off the softbus: it never sees itself in a live
    // list, and its start runs out of time.
    amp_add_station(static_cast<SoftContext*>(station->context));
}
void SoftbusRemoveStation(AMPRO_STATION* station)
{
    amp_remove_station(static_cast<SoftContext*>(station->context));
}
void SoftbusSignalStation(AMPRO_STATION* station)
{
    amp_signal_dev(static_cast<SoftContext*>(station->context));
}
void SoftbusSendStation(AMPRO_STATION* station)
{
    amp_send_station(static_cast<SoftContext*>(station->context));
}
} // namespace

USHORT l1_startup(void* tableMemory)
{
    SBUS_TRACE(TRC_INFO, kEngine, "l1_startup()", "l1_startup");
    if (tableMemory == nullptr)
        return 0x52;
    amp_lock_softbus();
    if (g_softbusTable != nullptr)
    {
        amp_unlock_softbus();
        return 0x55;
    }
    g_softbusTable = tableMemory;
    for (int station = 0; station < kStations; ++station)
    {
        g_stations[station] = nullptr;
        g_hard[station] = HardStation{};
    }
    AMPRO_SOFTBUS calls;
    calls.add = &SoftbusAddStation;
    calls.remove = &SoftbusRemoveStation;
    calls.signal = &SoftbusSignalStation;
    calls.send = &SoftbusSendStation;
    ampro_set_softbus(calls);
    amp_unlock_softbus();
    return 0x44;
}

USHORT l1_shutdown()
{
    amp_lock_softbus();
    for (int station = 0; station < kStations; ++station)
    {
        if (g_stations[station] != nullptr || g_hard[station].scb != nullptr)
        {
            amp_unlock_softbus();
            return 0x53;
        }
    }
    const USHORT result = g_softbusTable != nullptr ? 0x44 : 0x54;
    g_softbusTable = nullptr;
    amp_unlock_softbus();
    return result;
}

void SbusLifeList(BYTE list[127])
{
    amp_lock_softbus();
    for (int station = 0; station < kStations; ++station)
        list[station] = g_stations[station] != nullptr || g_hard[station].scb != nullptr ? 0x30 : 0x10;
    amp_unlock_softbus();
}

int SbusStationCount()
{
    amp_lock_softbus();
    int count = 0;
    for (int station = 0; station < kStations; ++station)
        count += g_stations[station] != nullptr || g_hard[station].scb != nullptr ? 1 : 0;
    amp_unlock_softbus();
    return count;
}

USHORT SbusAddHardStation(int owner, ULONG address, BYTE* block)
{
    if (block == nullptr)
        return 0x52;
    if (Get16(block, scb::version) < 2)
        block[scb::sapAdjust] = 1;
    else
        Put16(block, scb::version, 2);
    const BYTE station = static_cast<BYTE>(address % 128);
    amp_lock_softbus();
    if (station >= kStations || g_stations[station] != nullptr || g_hard[station].scb != nullptr)
    {
        block[scb::result] = 0x56;
        block[scb::state] = 3;
        amp_unlock_softbus();
        return 0x56;
    }
    block[scb::result] = 0x44;
    block[scb::state] = 1;
    g_hard[station] = HardStation{block, owner};
    amp_announce();
    amp_announce_hard(station, true);
    amp_announce_soft(nullptr, station, true);
    amp_unlock_softbus();
    return 0x44;
}

USHORT SbusRemoveHardStation(ULONG address)
{
    const BYTE station = static_cast<BYTE>(address % 128);
    amp_lock_softbus();
    if (station >= kStations || g_hard[station].scb == nullptr)
    {
        amp_unlock_softbus();
        return 0x57;
    }
    BYTE* block = g_hard[station].scb;
    amp_announce_hard(station, false);
    amp_announce_soft(nullptr, station, false);
    g_hard[station] = HardStation{};
    block[scb::result] = 0x44;
    block[scb::state] = 4;
    amp_announce();
    amp_unlock_softbus();
    return 0x44;
}

namespace
{
// A hard station's message delivered to a soft station's SAP: the status of the send.
BYTE amp_route_soft(SoftContext* destination, BYTE sap, const SendView& view, BYTE sender)
{
    const BYTE status = amp_deliver_soft(destination, sap, view, sender);
    if (status != 0)
        return status;
    const BYTE service = view.service & 0x0F;
    return service == 12 || service == 13 ? 9 : 0;
}

// A hard station's message delivered to another hard station's SAP. A send with request for
// reply data gets the destination SAP's first reply buffer into the sender's reply area
// (`view.reply`; the sender's reply length comes back in `replyLength`): 0, 8 or 10 with the
// reply, 0xBF when it does not fit, 9 when the SAP has no reply buffer.
BYTE amp_route_hard(HardStation& destination, BYTE sap, const SendView& view, BYTE sender, BYTE* replyLength)
{
    return amp_deliver_hard(destination, sap, view, sender, replyLength);
}
} // namespace

USHORT SbusSendHardStation(ULONG address)
{
    const BYTE station = static_cast<BYTE>(address % 128);
    amp_lock_softbus();
    if (station >= kStations || g_hard[station].scb == nullptr)
    {
        amp_unlock_softbus();
        return 0x57;
    }
    HardStation hard = g_hard[station];
    BYTE* block = hard.scb;
    USHORT result = 0x44;
    for (;;)
    {
        amp_lock_scb_l1(hard.owner);
        WORD message = ListFirst(block, scb::send1);
        if (message == 0xFFFF)
            message = ListFirst(block, scb::send2);
        if (message == 0xFFFF)
        {
            amp_unlock_scb_l1(hard.owner);
            break;
        }
        block[message + 4] |= 0x80; // taken by the softbus
        BYTE copy[56];
        std::memcpy(copy, block + message, sizeof(copy));
        amp_unlock_scb_l1(hard.owner);
        if (PartnerCall(hard.owner, 4) != 0x44)
        {
            result = 0x70;
            break;
        }
        // Routed to a soft station's SAP (a hard station's partner reads its own block).
        BYTE status = 0x0B;
        const BYTE service = copy[21] & 0x0F;
        const BYTE target = copy[19] & 0x7F;
        SoftContext* destination = target < kStations ? g_stations[target] : nullptr;
        if (service == 0x0B)
            status = 0; // no operation
        else if (service == 9)
            status = destination != nullptr || (target < kStations && g_hard[target].scb != nullptr) ? 0x30 : 0x9F;
        else if (service == 3 || service == 5 || service == 12 || service == 13 || service == 4 || service == 6)
        {
            const BYTE sap = (copy[19] & 0x80) != 0 ? copy[22] : 255;
            // The message as the softbus routes it; its data lie in the station's block.
            SendView send;
            send.queue2 = (copy[4] & 0x1F) == 4;
            send.data = block + Get32(copy, 14);
            send.length = copy[18];
            send.service = copy[21];
            send.localSap = copy[23];
            if (service == 12 || service == 13)
            {
                // The sender's reply area: its position and length in the message.
                send.reply = block + Get32(copy, 8);
                send.replyCapacity = copy[12];
            }
            const bool unacknowledged = service == 4 || service == 6;
            if (unacknowledged && target == kStations)
            {
                // A broadcast: every other station that can take it; confirmed with 0.
                for (int other = 0; other < kStations; ++other)
                {
                    if (other == station)
                        continue;
                    if (g_stations[other] != nullptr)
                        amp_route_soft(g_stations[other], sap, send, station);
                    else if (g_hard[other].scb != nullptr)
                    {
                        BYTE none = 0;
                        amp_route_hard(g_hard[other], sap, send, station, &none);
                    }
                }
                status = 0;
            }
            else
            {
                if (destination != nullptr)
                    status = amp_route_soft(destination, sap, send, station);
                else if (target < kStations && target != station && g_hard[target].scb != nullptr)
                {
                    BYTE replyLength = 0;
                    status = amp_route_hard(g_hard[target], sap, send, station, &replyLength);
                    if (service == 12 || service == 13)
                        copy[12] = replyLength; // the sender's reply length
                }
                else
                    status = 0x9F;
                if (unacknowledged)
                    status = 0; // delivered or missed, never refused
            }
        }
        // The message returns to its sender as the confirmation, unless the partner refuses
        // the delivery now: then it stays in its send queue, taken.
        amp_lock_scb_l1(hard.owner);
        if (PartnerCall(hard.owner, 4) != 0x44)
        {
            amp_unlock_scb_l1(hard.owner);
            result = 0x70;
            break;
        }
        Put16(block, scb::moving, message);
        ListRemove(block, message);
        copy[13] = status;
        const bool queue2 = (copy[4] & 0x1F) == 4;
        std::memcpy(block + message, copy, 24);
        block[message + 4] = static_cast<BYTE>((copy[4] & 0x60) | (queue2 ? 6 : 7));
        ListAppend(block, queue2 ? scb::receive2 : scb::receive1, message);
        Put16(block, scb::moving, 0xFFFF);
        amp_unlock_scb_l1(hard.owner);
        if (status == 2)
            amp_pause_softbus();
        amp_lock_scb_l1(hard.owner);
        Put16(block, scb::flags, static_cast<WORD>(Get16(block, scb::flags) | 2));
        amp_unlock_scb_l1(hard.owner);
        amp_signal_dev_l1(hard.owner);
    }
    amp_unlock_softbus();
    return result;
}
