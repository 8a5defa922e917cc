// The soft devices' link-layer engine and the softbus's stations and message routing.
#include <sbusk/SbusSoftDevice.h>

#include <sbusk/SbusStationMachine.h>

#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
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

// A request of a user. A receive buffer that the softbus has filled travels as a message of
// the station protocol machine to the device's user task.
struct SoftRequest : AMPRO_MESSAGE
{
    IRP* irp = nullptr;
    BYTE* apb = nullptr;
    int user = -1;
};

// A send that found no receive buffer at its destination: it waits there for the next one.
struct WaitingSend
{
    SoftContext* sender = nullptr;
    SoftRequest* request = nullptr;
};

struct SoftSap
{
    bool active = false;
    int owner = -1;
    BYTE maxLength = 0;
    BYTE access = 0xFF;
    BYTE remoteSap = 0xFF;
    BYTE service = 0;
    std::deque<SoftRequest*> buffers;
    std::deque<WaitingSend> waiting;
};

struct SoftUser
{
    bool used = false;
    ULONG handle = 0;
    std::vector<void*> blocks;
    SoftRequest* lasActivate = nullptr;
    SoftRequest* lasTrigger = nullptr;
    std::vector<SoftRequest*> stateWaits; // FDL service 43: held until withdrawn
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
    BYTE sequence = 0;
    SoftUser users[SOFT_USERS];
    SoftSap saps[256];
    std::deque<SoftRequest*> finished;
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
    ULONG startWait = 0;
    BYTE liveList[kStations] = {};
    // Station-machine events of one poll, and the internal requests in the station memory:
    // the live-list buffer, the live-list request and the live-list read.
    std::vector<AMPRO_MESSAGE*> events;
    AMPRO_MESSAGE* liveBuffer = nullptr;
    AMPRO_MESSAGE* liveRequest = nullptr;
    AMPRO_MESSAGE* liveRead = nullptr;
};

// Where the internal requests and their live-list areas lie in the station memory.
constexpr size_t kInternalRequest = 0x100;
constexpr size_t kLiveAreas = 0x400;
static_assert(sizeof(AMPRO_MESSAGE) <= kInternalRequest);

std::unique_ptr<SoftContext> g_contexts[SBUS_ADAPTERS];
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

WORD Get16(const BYTE* base, int offset) { return static_cast<WORD>(base[offset] | base[offset + 1] << 8); }
void Put16(BYTE* base, int offset, WORD value)
{
    base[offset] = static_cast<BYTE>(value & 0xFF);
    base[offset + 1] = static_cast<BYTE>(value >> 8);
}
ULONG Get32(const BYTE* base, int offset) { return Get16(base, offset) | static_cast<ULONG>(Get16(base, offset + 2)) << 16; }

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

int SapEntry(const BYTE* block, int index) { return block[scb::sapAdjust] == 1 ? 0xB9 + index * 13 : 0xBA + index * 14; }

USHORT PartnerCall(int owner, ULONG command) { return Qnl2_NotifyPartner(owner, command); }
void amp_lock_scb_l1(int owner) { PartnerCall(owner, 1); }
void amp_unlock_scb_l1(int owner) { PartnerCall(owner, 2); }
void amp_signal_dev_l1(int owner) { PartnerCall(owner, 3); }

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

void amp_lock_scb(SoftContext* context) { blocking(context, 5); }
void amp_unlock_scb(SoftContext* context) { unblocking(context, 5); }
void amp_lock_softbus() { block_global(nullptr, 4); }
void amp_unlock_softbus() { unblock_global(nullptr, 4); }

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

// The completion pump: entered with the engine lock, gives it up before completing IRPs.
bool l2_completion_pump(L2_CONTEXT* base)
{
    auto* context = static_cast<SoftContext*>(base);
    amp_lock_scb(context);
    std::deque<SoftRequest*> done;
    done.swap(context->finished);
    amp_unlock_scb(context);
    unblocking(context, 2);
    for (SoftRequest* request : done)
    {
        drv_signal(request->irp, 0);
        delete request;
    }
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
            Finish(station, request);
        }
    }
}

// Wakes the soft device's layer-1 event thread.
void amp_signal_dev(SoftContext* context) { unblocking(context, 6); }

// A filled receive buffer goes to the station's receive queue (1 for high priority) as an
// indication for the user task; the station's next poll hands it over. Entered with the
// softbus lock, so the station is on the softbus and its control block in place.
void amp_indicate(SoftContext* destination, SoftRequest* buffer)
{
    AMPRO_MESSAGE& message = *buffer;
    const bool high = buffer->apb[kOpcode] == 0x03;
    message.kind = high ? AMPRO_KIND_INDICATION_1 : AMPRO_KIND_INDICATION_2;
    message.task = destination->taskIds[0];
    message.service = buffer->apb[kReqFc];
    message.status = 0;
    message.data = nullptr;
    message.reply = nullptr;
    message.replyLength = 0;
    {
        std::lock_guard<std::mutex> guard(destination->amStation.lock);
        (high ? destination->amControl->receive1 : destination->amControl->receive2).push_back(&message);
        destination->amControl->flags |= 2;
    }
    amp_signal_dev(destination);
}

// Indications of a user (every user for -1) that the station has not yet handed over.
std::vector<SoftRequest*> amp_take_indications(SoftContext* context, int slot)
{
    std::vector<SoftRequest*> taken;
    if (context->amControl == nullptr)
        return taken;
    std::lock_guard<std::mutex> guard(context->amStation.lock);
    for (std::deque<AMPRO_MESSAGE*>* queue : {&context->amControl->receive1, &context->amControl->receive2})
    {
        for (auto it = queue->begin(); it != queue->end();)
        {
            const bool indication = (*it)->kind == AMPRO_KIND_INDICATION_1 || (*it)->kind == AMPRO_KIND_INDICATION_2;
            SoftRequest* request = indication && (*it)->task == context->taskIds[0] ? static_cast<SoftRequest*>(*it) : nullptr;
            if (request != nullptr && (slot < 0 || request->user == slot))
            {
                taken.push_back(request);
                it = queue->erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    return taken;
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

// Delivers a send into a receive buffer of the destination SAP (destination locked).
void amp_deliver(SoftContext* destination, BYTE sap, SoftRequest* buffer, const BYTE* send, BYTE sender)
{
    BYTE* indication = buffer->apb;
    BYTE* target = Pointer(indication, kReqBuf, kSoftBufferSize);
    const bool header = (send[kOpcode] & 0x20) != 0;
    size_t length = 0;
    if (target != nullptr)
    {
        if (header)
        {
            target[0] = send[kExtension];
            target[1] = send[kExtension + 1];
            length = 2;
        }
        const BYTE* data = Pointer(send, kReqBuf, 1);
        const size_t count = std::min<size_t>(send[kReqLen], kSoftBufferSize - length);
        if (data != nullptr && count != 0 && LowMemoryArena::Pointer(Word(send, kReqBuf), count) != nullptr)
            std::memcpy(target + length, data, count);
        length += count;
    }
    const bool high = (send[kOpcode] & 0x9F) == 0x05;
    indication[kOpcode] = high ? 0x03 : 0x02;
    indication[kRspSt] = 0;
    indication[kReqLen] = static_cast<BYTE>(length);
    indication[kRemAdr] = static_cast<BYTE>(sender | 0x80);
    indication[kRsap] = send[kLsap];
    indication[kLsap] = sap;
    indication[kReqFc] = send[kReqFc];
    (void)destination;
}

// The SAP check of a send at its destination: 0, or the status of the refusal.
BYTE amp_check_sap(const SoftSap& sap, const BYTE* send, BYTE sender)
{
    if (!sap.active)
        return 3;
    if (sap.access != 0xFF && sap.access != sender)
        return 3;
    if (sap.remoteSap != 0xFF && sap.remoteSap != send[kLsap])
        return 3;
    const size_t length = send[kReqLen] + ((send[kOpcode] & 0x20) != 0 ? 2 : 0);
    if (sap.maxLength != 0 && length > sap.maxLength)
        return 0x0E;
    return 0;
}

void ConfirmSend(BYTE* apb, BYTE status, BYTE replyLength = 0)
{
    apb[kOpcode] = static_cast<BYTE>((apb[kOpcode] & 0x60) | ((apb[kOpcode] & 0x9F) == 0x05 ? 0x07 : 0x06));
    apb[kRspSt] = status;
    apb[kRespLen] = replyLength;
}

// Delivers a soft station's send into a receive buffer of a hard station's SAP; the status
// of the send: 9 delivered (no reply data), 2 no buffer, 3 refused by the SAP, 0x0E too long,
// 0x9F the partner refused the delivery.
BYTE amp_deliver_hard(HardStation& hard, BYTE sap, BYTE* send, BYTE sender, BYTE* replyLength)
{
    BYTE* block = hard.scb;
    const int index = sap == 255 ? 0 : sap + 1;
    if (PartnerCall(hard.owner, 4) != 0x44)
        return 0x9F;
    amp_lock_scb_l1(hard.owner);
    BYTE status = 9;
    const int entry = SapEntry(block, index);
    const bool header = (send[kOpcode] & 0x20) != 0;
    const size_t length = send[kReqLen] + (header ? 2 : 0);
    const WORD buffer = ListFirst(block, static_cast<WORD>(entry));
    if (index > block[scb::highestSap] + 1)
        status = 3;
    else if (buffer == 0xFFFF)
        status = 2;
    else if (block[entry + 9] == 0x7F || (block[entry + 9] != 0xFF && block[entry + 9] != sender))
        status = 3;
    else if (block[entry + 10] != 0xFF && block[entry + 10] != send[kLsap])
        status = 3;
    else if (length > block[entry + 8])
        status = 0x0E;
    if (status == 9)
    {
        ListRemove(block, buffer);
        BYTE* data = block + Get32(block, buffer + 14);
        size_t at = 0;
        if (header)
        {
            data[0] = send[kExtension];
            data[1] = send[kExtension + 1];
            at = 2;
        }
        const BYTE* payload = Pointer(send, kReqBuf, 1);
        if (payload != nullptr && send[kReqLen] != 0 && LowMemoryArena::Pointer(Word(send, kReqBuf), send[kReqLen]) != nullptr)
            std::memcpy(data + at, payload, send[kReqLen]);
        block[buffer + 18] = static_cast<BYTE>(length);
        block[buffer + 21] = send[kReqFc];
        block[buffer + 22] = send[kLsap];
        block[buffer + 19] = static_cast<BYTE>(sender | (send[kLsap] != 0xFF ? 0x80 : 0));
        block[buffer + 12] = 0;
        const bool queue2 = (send[kOpcode] & 0x9F) == 0x04;
        block[buffer + 4] = static_cast<BYTE>((block[buffer + 4] & 0x60) | (queue2 ? 2 : 3));
        ListAppend(block, queue2 ? scb::receive2 : scb::receive1, buffer);
        Put16(block, scb::flags, static_cast<WORD>(Get16(block, scb::flags) | 2));
        const BYTE service = send[kReqFc] & 0x0F;
        const WORD reply = ListFirst(block, static_cast<WORD>(entry + 4));
        if ((service == 12 || service == 13) && reply != 0xFFFF)
        {
            // A send with request for reply data: the SAP's first reply buffer answers.
            ListRemove(block, reply);
            const BYTE replyData = block[reply + 18];
            BYTE* area = Pointer(send, 8, replyData != 0 ? replyData : 1);
            if (replyData > send[kRespLen] || (replyData != 0 && area == nullptr))
            {
                status = 0xBF;
            }
            else
            {
                if (replyData != 0)
                    std::memcpy(area, block + Get32(block, reply + 14), replyData);
                *replyLength = replyData;
                status = replyData == 0 ? 0 : (service == 13 ? 10 : 8);
            }
            block[reply + 4] = static_cast<BYTE>((block[reply + 4] & 0x60) | 10);
            ListAppend(block, queue2 ? scb::receive2 : scb::receive1, reply);
        }
    }
    amp_unlock_scb_l1(hard.owner);
    if (status != 2 && status != 3 && status != 0x0E)
        amp_signal_dev_l1(hard.owner);
    return status;
}

// An unacknowledged send (entered with the softbus lock, which it gives up): to address
// 127 a copy goes to a receive buffer of the SAP at every other station that can take it,
// else to the one destination; a station without a buffer misses it. It never waits.
void amp_send_unacknowledged(SoftContext* sender, BYTE* apb, BYTE sap, BYTE to)
{
    for (int address = 0; address < kStations; ++address)
    {
        if (address == sender->station || (to != kStations && address != to))
            continue;
        if (SoftContext* destination = g_stations[address]; destination != nullptr)
        {
            amp_lock_scb(destination);
            SoftSap& target = destination->saps[sap];
            SoftRequest* buffer = nullptr;
            if (amp_check_sap(target, apb, sender->station) == 0 && !target.buffers.empty())
            {
                buffer = target.buffers.front();
                target.buffers.pop_front();
                amp_deliver(destination, sap, buffer, apb, sender->station);
            }
            amp_unlock_scb(destination);
            if (buffer != nullptr)
                amp_indicate(destination, buffer);
        }
        else if (g_hard[address].scb != nullptr)
        {
            BYTE copy[kSoftApbSize];
            std::memcpy(copy, apb, sizeof copy);
            copy[kRemAdr] = static_cast<BYTE>((apb[kRemAdr] & 0x80) | address);
            BYTE replyLength = 0;
            amp_deliver_hard(g_hard[address], sap, copy, sender->station, &replyLength);
        }
    }
    amp_unlock_softbus();
}

// A send-and-request to another station: 1 when confirmed at once, 0 when it waits at the
// destination for a receive buffer.
LONG amp_send(SoftContext* sender, SoftRequest* request)
{
    BYTE* apb = request->apb;
    const BYTE address = apb[kRemAdr] & 0x7F;
    const BYTE sap = (apb[kRemAdr] & 0x80) != 0 ? apb[kRsap] : 255;
    amp_lock_softbus();
    SoftContext* destination = address < kStations ? g_stations[address] : nullptr;
    if (apb[kReqFc] == 9)
    {
        // The FDL status of a station: on the softbus every station is active.
        const bool present = destination != nullptr || (address < kStations && g_hard[address].scb != nullptr);
        amp_unlock_softbus();
        ConfirmSend(apb, present ? 0x30 : 0x9F);
        return 1;
    }
    if (apb[kReqFc] == 4 || apb[kReqFc] == 6)
    {
        amp_send_unacknowledged(sender, apb, sap, address);
        ConfirmSend(apb, 0);
        return 1;
    }
    if (destination == nullptr && address < kStations && g_hard[address].scb != nullptr)
    {
        BYTE replyLength = 0;
        const BYTE status = amp_deliver_hard(g_hard[address], sap, apb, sender->station, &replyLength);
        amp_unlock_softbus();
        ConfirmSend(apb, status, replyLength);
        return 1;
    }
    if (destination == nullptr)
    {
        amp_unlock_softbus();
        ConfirmSend(apb, 0x9F);
        return 1;
    }
    amp_lock_scb(destination);
    SoftSap& target = destination->saps[sap];
    const BYTE refusal = amp_check_sap(target, apb, sender->station);
    if (refusal != 0)
    {
        amp_unlock_scb(destination);
        amp_unlock_softbus();
        ConfirmSend(apb, refusal);
        return 1;
    }
    if (target.buffers.empty())
    {
        target.waiting.push_back(WaitingSend{sender, request});
        amp_unlock_scb(destination);
        amp_unlock_softbus();
        return 0;
    }
    SoftRequest* buffer = target.buffers.front();
    target.buffers.pop_front();
    amp_deliver(destination, sap, buffer, apb, sender->station);
    amp_unlock_scb(destination);
    amp_indicate(destination, buffer);
    amp_unlock_softbus();
    // Acknowledged without reply data.
    ConfirmSend(apb, 9);
    return 1;
}

// A receive buffer provided at a SAP serves the first send waiting there.
void amp_serve_waiting(SoftContext* context, BYTE sap)
{
    std::vector<WaitingSend> served;
    std::vector<SoftRequest*> filled;
    amp_lock_softbus();
    if (g_stations[context->station] != context || context->amControl == nullptr)
    {
        // Off the softbus: the buffer waits, and so do the sends.
        amp_unlock_softbus();
        return;
    }
    amp_lock_scb(context);
    SoftSap& target = context->saps[sap];
    while (!target.waiting.empty() && !target.buffers.empty())
    {
        WaitingSend waiting = target.waiting.front();
        target.waiting.pop_front();
        SoftRequest* buffer = target.buffers.front();
        target.buffers.pop_front();
        amp_deliver(context, sap, buffer, waiting.request->apb, waiting.sender->station);
        filled.push_back(buffer);
        ConfirmSend(waiting.request->apb, 9);
        served.push_back(waiting);
    }
    amp_unlock_scb(context);
    for (SoftRequest* buffer : filled)
        amp_indicate(context, buffer);
    amp_unlock_softbus();
    for (const WaitingSend& waiting : served)
        Finish(waiting.sender, waiting.request);
}

// Gives back every buffer of a SAP as withdrawn, and refuses its waiting sends.
void l2_empty_sap(SoftContext* context, BYTE sap, bool withdrawn)
{
    std::deque<SoftRequest*> buffers;
    std::deque<WaitingSend> waiting;
    amp_lock_scb(context);
    buffers.swap(context->saps[sap].buffers);
    waiting.swap(context->saps[sap].waiting);
    amp_unlock_scb(context);
    for (SoftRequest* buffer : buffers)
    {
        if (withdrawn)
        {
            buffer->apb[kOpcode] = 0x12; // L2_FLC_IND_RES_WITHDRAW
            buffer->apb[kRspSt] = 0;
            Finish(context, buffer);
        }
        else
        {
            drv_return(buffer);
        }
    }
    for (const WaitingSend& send : waiting)
    {
        ConfirmSend(send.request->apb, 3);
        Finish(send.sender, send.request);
    }
}

LONG flc_request(SoftContext* context, SoftRequest* request)
{
    BYTE* apb = request->apb;
    const BYTE sap = apb[kLsap];
    SoftSap& target = context->saps[sap];
    if (apb[kReqFc] == 2)
    {
        // Withdraw: the buffers come back as indications, the request is confirmed at once.
        l2_empty_sap(context, sap, true);
        apb[kOpcode] = 0x01;
        apb[kRspSt] = 0;
        return 1;
    }
    if (!target.active || target.owner != request->user || Pointer(apb, kReqBuf, 1) == nullptr)
    {
        apb[kOpcode] = 0x01;
        apb[kRspSt] = 3;
        return 1;
    }
    amp_lock_scb(context);
    target.buffers.push_back(request);
    amp_unlock_scb(context);
    amp_serve_waiting(context, sap);
    return 0;
}

void l2_live_list(BYTE* list, BYTE own)
{
    for (int station = 0; station < kStations; ++station)
        list[station] = g_stations[station] != nullptr || g_hard[station].scb != nullptr ? 0x04 : 0;
    (void)own;
}

// SAP deactivate: the block is confirmed (13) with the status; 1 when the user held the SAP,
// 0x80000319 when not.
LONG fma_sap_deactivate(SoftContext* context, SoftRequest* request)
{
    BYTE* apb = request->apb;
    const BYTE sap = apb[kSap];
    SoftSap& target = context->saps[sap];
    apb[kOpcode] = 0x0D; // L2_FMA_CONFIRM
    apb[kSt] = 6;
    if (!target.active || target.owner != request->user)
        return SOFT_SAP_NOT_OWNED;
    if (!target.buffers.empty())
    {
        apb[kSt] = 7;
        return 1;
    }
    l2_empty_sap(context, sap, false);
    amp_lock_scb(context);
    target = SoftSap{};
    amp_unlock_scb(context);
    apb[kSt] = 0;
    return 1;
}

LONG fma_request(SoftContext* context, SoftRequest* request, SoftUser* user)
{
    BYTE* apb = request->apb;
    const BYTE sap = apb[kSap];
    const BYTE service = apb[kSvc];
    auto confirm = [&](BYTE status) {
        apb[kOpcode] = 0x0D; // L2_FMA_CONFIRM
        apb[kSt] = status;
        return 1;
    };
    switch (service)
    {
    case 0: { // SAP activate
        if (sap > 253 && sap != 255)
            return confirm(0x0B);
        amp_lock_scb(context);
        SoftSap& target = context->saps[sap];
        if (target.active)
        {
            amp_unlock_scb(context);
            return confirm(6);
        }
        target.active = true;
        target.owner = request->user;
        target.maxLength = apb[16];
        target.access = apb[17] == 0xFF ? 0xFF : static_cast<BYTE>(apb[17] & 0x7F);
        target.remoteSap = apb[18];
        target.service = apb[19];
        amp_unlock_scb(context);
        return confirm(0);
    }
    case 1: // SAP deactivate
        fma_sap_deactivate(context, request);
        return 1;
    case 2: { // SAP change
        SoftSap& target = context->saps[sap];
        if (!target.active || target.owner != request->user)
            return confirm(6);
        const BYTE mask = apb[kSt];
        amp_lock_scb(context);
        if ((mask & 0x10) != 0)
            target.maxLength = apb[16];
        if ((mask & 0x20) != 0)
            target.access = apb[17] == 0xFF ? 0xFF : static_cast<BYTE>(apb[17] & 0x7F);
        if ((mask & 0x40) != 0)
            target.remoteSap = apb[18];
        if ((mask & 0x80) != 0)
            target.service = apb[19];
        amp_unlock_scb(context);
        return confirm(0);
    }
    case 7:  // live-list reporting on: held until it is switched off
    case 11: { // the next change of the live list
        SoftRequest** held = service == 7 ? &user->lasActivate : &user->lasTrigger;
        amp_lock_scb(context);
        const bool taken = *held != nullptr;
        if (!taken)
            *held = request;
        amp_unlock_scb(context);
        return taken ? confirm(6) : 0;
    }
    case 12: { // live-list read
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
    case 10: { // live-list reporting off: the held requests come back first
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
    default:
        return confirm(0x0B);
    }
}

LONG fdl_request(SoftContext* context, SoftRequest* request, SoftUser* user)
{
    BYTE* apb = request->apb;
    const BYTE service = apb[kFdlSvc];
    apb[kOpcode] = 0x81; // L2_FDL_CONFIRM
    BYTE* buffer = Pointer(apb, kFdlBuf, 1);
    switch (service)
    {
    case 11: { // bus parameters: octet 1 is the own station address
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
    case 44: { // withdraw the state requests: they come back first, then this one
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
    case 26: { // life list
        buffer = Pointer(apb, kFdlBuf, kStations);
        if (buffer == nullptr || apb[kFdlLen] < kStations)
        {
            apb[kFdlSt] = 0x0B;
            return 1;
        }
        SbusLifeList(buffer);
        apb[kFdlLen] = kStations;
        apb[kFdlSt] = 0;
        return 1;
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
    for (SoftRequest* request : amp_take_indications(context, slot))
        mine.push_back(request);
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
        if (BYTE* list = Pointer(request->apb, kFmaBuf, kStations); list != nullptr && request->apb[kFmaLen] >= kStations)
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
            SBUS_TRACE(TRC_DETAIL, kEngine, "sap_deactivate()", "SAP nr. 0x%2x\n", sap);
            l2_empty_sap(context, static_cast<BYTE>(sap), false);
            amp_lock_scb(context);
            context->saps[sap] = SoftSap{};
            amp_unlock_scb(context);
        }
    }
    std::vector<SoftRequest*> held;
    amp_lock_scb(context);
    for (SoftRequest** one : {&user.lasActivate, &user.lasTrigger})
    {
        if (*one != nullptr)
            held.push_back(*one);
        *one = nullptr;
    }
    held.insert(held.end(), user.stateWaits.begin(), user.stateWaits.end());
    user.stateWaits.clear();
    amp_unlock_scb(context);
    for (SoftRequest* request : held)
        drv_return(request);
    l2_free_user_buffers(&user);
    user = SoftUser{};
    l2_close_pending(context, slot);
}

// Tasks of the station in the station protocol machine. The user task gets the receive
// buffers that the softbus filled: they go back to their users.
void user_callback(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "user_callback()", "kind 0x%02x", message->kind);
    if (message->kind == AMPRO_KIND_INDICATION_1 || message->kind == AMPRO_KIND_INDICATION_2)
        Finish(static_cast<SoftContext*>(station->context), static_cast<SoftRequest*>(message));
}
// Management and live-list answers wait on the context's event list for the poll's end.
void l2_confirm_handler(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    SBUS_TRACE(TRC_DETAIL, kEngine, "l2_confirm_handler()", "kind 0x%02x", message->kind);
    static_cast<SoftContext*>(station->context)->events.push_back(message);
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

// The internal requests in a new station memory.
void l2_init_requests(SoftContext* context)
{
    BYTE* base = context->stationMemory.data();
    context->liveBuffer = new (base) AMPRO_MESSAGE{};
    context->liveRequest = new (base + kInternalRequest) AMPRO_MESSAGE{};
    context->liveRead = new (base + 2 * kInternalRequest) AMPRO_MESSAGE{};
    context->liveBuffer->data = base + kLiveAreas;
    context->liveBuffer->length = AMPRO_LIVE_LIST;
    context->liveRead->data = base + kLiveAreas + kInternalRequest;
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
    // Off the softbus first, so nothing more arrives; buffers the station has not handed
    // over yet go back to their users.
    amp_remove_station(context);
    for (SoftRequest* request : amp_take_indications(context, -1))
        drv_return(request);
    if (context->stationRunning != 0)
    {
        block_global(context, 1);
        AMPRO_COMMAND stop{.command = 0x84, .mode = 8, .first = &context->amStation};
        ampro_command(&stop);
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
    context->liveBuffer = context->liveRequest = context->liveRead = nullptr;
    context->events.clear();
    context->stationMemory.clear();
    context->stationMemory.shrink_to_fit();
    context->startWait = 0;
}

// Attaches the station, registers its tasks and takes it onto the softbus: 0, or the
// status of a refusal.
LONG l2_start_station(SoftContext* context)
{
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
        AMPRO_COMMAND reg{.command = 0x90, .first = reinterpret_cast<void*>(handlers[i]),
                          .second = &context->taskFlags[i], .station = &station, .direction = 1};
        refused = ampro_command(&reg) != 0 || reg.registration != 0;
        if (!refused)
        {
            context->taskIds[i] = reg.result;
            context->taskFlags[i] = 1;
        }
    }
    // The live-list buffer of the live-list task, then the station onto the softbus.
    l2_init_requests(context);
    refused = refused || LiveListManagement(context, context->liveBuffer, 7) != 0;
    BYTE parameters[48] = {};
    parameters[0] = context->station;
    AMPRO_COMMAND start{.command = 0x84, .mode = 1, .first = &station, .second = parameters};
    refused = refused || ampro_command(&start) != 0 || start.result != 0;
    // The machine reports the next change of the live list.
    refused = refused || LiveListManagement(context, context->liveRequest, 11) != 0;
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

// The layer-1 event handler: the station's poll, then what its live list says.
void l2_int_handler(L2_CONTEXT* base)
{
    auto* context = static_cast<SoftContext*>(base);
    if (context->stationPoll != 1)
        return;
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
        l2_go_offline(context);
        return;
    }
    bool liveListChanged = false;
    for (const AMPRO_MESSAGE* event : context->events)
        liveListChanged = liveListChanged || event == context->liveRequest;
    context->events.clear();
    if (!liveListChanged)
        return;
    // The list of active stations: read it, trace its changes, and see whether the own
    // station is in the ring; then ask for the next change.
    // The read swaps its area with the buffer's: each time it brings the list just copied.
    AMPRO_MESSAGE* read = context->liveRead;
    read->length = AMPRO_LIVE_LIST;
    const BYTE status = LiveListManagement(context, read, 12);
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
    if (LiveListManagement(context, context->liveRequest, 11) == 0xFF)
    {
        context->error = SOFT_FATAL;
        context->phase = 9;
    }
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

// The adapter entry of a logical device: its "Unit" (or "L2DRIVER") names a soft device.
int EntryOfLogicalDevice(const std::u16string& name)
{
    const std::string key = std::string(kLogDevicesPath) + "\\" + NarrowName(name);
    std::u16string unit;
    for (const char* value : {"Unit", "unit", "L2DRIVER"})
    {
        if (NT_SUCCESS(KhRegQueryString(key, value, &unit)) && !unit.empty())
            break;
        unit.clear();
    }
    if (unit.empty())
        return -1;
    return Qnl2_AdapterIndexFromName(unit.c_str());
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
        slot->device = record;
        slot->entry = entry;
        slot->completionPump = &l2_completion_pump;
        slot->startTimeout = &l2_start_timeout;
        slot->l2_int_handler = &l2_int_handler;
        record->context = slot.get();
        timer_init(slot.get());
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
    auto closeIfUnused = [&] {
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
    context->sequence = static_cast<BYTE>((context->sequence + 1) & 0x3F);
    const ULONG handle = static_cast<ULONG>(entry) | static_cast<ULONG>(free) << 5 |
                         static_cast<ULONG>(context->sequence) << 9 | SOFT_HANDLE_MARK;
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

// Takes a held request out of a context by its IRP (station locked); none when it is not
// held there (it may be finishing).
SoftRequest* TakeHeld(SoftContext* context, const IRP* irp)
{
    auto match = [irp](const SoftRequest* request) { return request != nullptr && request->irp == irp; };
    for (SoftSap& sap : context->saps)
    {
        for (auto it = sap.buffers.begin(); it != sap.buffers.end(); ++it)
        {
            if (match(*it))
            {
                SoftRequest* found = *it;
                sap.buffers.erase(it);
                return found;
            }
        }
        for (auto it = sap.waiting.begin(); it != sap.waiting.end(); ++it)
        {
            if (match(it->request))
            {
                SoftRequest* found = it->request;
                sap.waiting.erase(it);
                return found;
            }
        }
    }
    for (SoftUser& user : context->users)
    {
        for (SoftRequest** held : {&user.lasActivate, &user.lasTrigger})
        {
            if (match(*held))
            {
                SoftRequest* found = *held;
                *held = nullptr;
                return found;
            }
        }
        for (auto it = user.stateWaits.begin(); it != user.stateWaits.end(); ++it)
        {
            if (match(*it))
            {
                SoftRequest* found = *it;
                user.stateWaits.erase(it);
                return found;
            }
        }
    }
    return nullptr;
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
    for (auto& slot : g_contexts)
    {
        SoftContext* context = slot.get();
        if (context == nullptr)
            continue;
        amp_lock_scb(context);
        found = TakeHeld(context, irp);
        amp_unlock_scb(context);
        if (found != nullptr)
            break;
    }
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
                         : code == IOCTL_L2_ALLOC_BUFFER                                                 ? 16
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
    BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(block, kSoftApbSize));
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
        result = amp_send(context, request);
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
    SbusStopThreads(record);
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
void SoftbusRemoveStation(AMPRO_STATION* station) { amp_remove_station(static_cast<SoftContext*>(station->context)); }
void SoftbusSignalStation(AMPRO_STATION* station) { amp_signal_dev(static_cast<SoftContext*>(station->context)); }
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

// A hard station's message delivered to a soft station's SAP: the status of the send.
BYTE amp_route_soft(SoftContext* destination, BYTE sap, const BYTE* send, BYTE sender, BYTE service)
{
    amp_lock_scb(destination);
    SoftSap& soft = destination->saps[sap];
    BYTE status = amp_check_sap(soft, send, sender);
    if (status == 0 && soft.buffers.empty())
        status = 2;
    SoftRequest* buffer = nullptr;
    if (status == 0)
    {
        buffer = soft.buffers.front();
        soft.buffers.pop_front();
        amp_deliver(destination, sap, buffer, send, sender);
        status = service == 12 || service == 13 ? 9 : 0;
    }
    amp_unlock_scb(destination);
    if (buffer != nullptr)
        amp_indicate(destination, buffer);
    return status;
}

// A hard station's message delivered to another hard station's SAP. Reply data goes back to
// soft senders only: a hard sender's request for reply data is delivered without a reply.
BYTE amp_route_hard(HardStation& destination, BYTE address, BYTE sap, const BYTE* send, BYTE sender)
{
    BYTE copy[kSoftApbSize] = {};
    std::memcpy(copy, send, sizeof copy);
    copy[kRemAdr] = static_cast<BYTE>((send[kRemAdr] & 0x80) | address);
    copy[kRespLen] = 0;
    std::memset(copy + 8, 0, 4); // no reply area
    BYTE replyLength = 0;
    const BYTE status = amp_deliver_hard(destination, sap, copy, sender, &replyLength);
    return status == 0xBF ? 9 : status;
}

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
            // The message in the form of a send request block of the softbus.
            BYTE send[32] = {};
            send[kOpcode] = static_cast<BYTE>((copy[4] & 0x1F) == 4 ? 0x04 : 0x05);
            send[kReqLen] = copy[18];
            send[kRemAdr] = copy[19];
            send[kReqFc] = copy[21];
            send[kLsap] = copy[23];
            const ULONG dataAddress = LowMemoryArena::Address32(block + Get32(copy, 14));
            std::memcpy(send + kReqBuf, &dataAddress, 4);
            const bool unacknowledged = service == 4 || service == 6;
            if (unacknowledged && target == kStations)
            {
                // A broadcast: every other station that can take it; confirmed with 0.
                for (int other = 0; other < kStations; ++other)
                {
                    if (other == station)
                        continue;
                    if (g_stations[other] != nullptr)
                        amp_route_soft(g_stations[other], sap, send, station, service);
                    else if (g_hard[other].scb != nullptr)
                        amp_route_hard(g_hard[other], static_cast<BYTE>(other), sap, send, station);
                }
                status = 0;
            }
            else
            {
                if (destination != nullptr)
                    status = amp_route_soft(destination, sap, send, station, service);
                else if (target < kStations && target != station && g_hard[target].scb != nullptr)
                    status = amp_route_hard(g_hard[target], target, sap, send, station);
                else
                    status = 0x9F;
                if (unacknowledged)
                    status = 0; // delivered or missed, never refused
            }
        }
        // The message returns to its sender as the confirmation.
        amp_lock_scb_l1(hard.owner);
        Put16(block, scb::moving, message);
        ListRemove(block, message);
        copy[13] = status;
        const bool queue2 = (copy[4] & 0x1F) == 4;
        std::memcpy(block + message, copy, 24);
        block[message + 4] = static_cast<BYTE>((copy[4] & 0x60) | (queue2 ? 6 : 7));
        ListAppend(block, queue2 ? scb::receive2 : scb::receive1, message);
        Put16(block, scb::moving, 0xFFFF);
        Put16(block, scb::flags, static_cast<WORD>(Get16(block, scb::flags) | 2));
        amp_unlock_scb_l1(hard.owner);
        amp_signal_dev_l1(hard.owner);
    }
    amp_unlock_softbus();
    return result;
}
