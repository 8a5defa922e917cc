// The QnL4 transport engine: engine channels and devices, connection establishment and
// release, and data transfer with credit, sequence numbers and message acknowledgements.
#include <mtransk/QnL4Engine.h>

#include <mtransk/TranTimer.h>

#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace
{
constexpr char kEngineTag[] = "TRA";
// Bounds the device table, so a device index taken from path data or from byte 2 of an address is
// valid from 0 to 39 and has to be checked before it is used.
constexpr int kEngineDevices = 40;
// A time of 0xFFFF means "wait without limit": StartTimer returns at once for it, so a connection
// with this timeout stays in its waiting state until another event moves it on.
constexpr WORD kNoTimer = 0xFFFF;

struct QnDevice;

// One slot of Engine::channels, created by qnl4_open_channel and destroyed by FreeChannel. The
// vector owns it; device is a plain pointer to a record owned by Engine::devices. States 1 to 3
// follow the lower open and the device start, 5 to 8 the device stop and the lower close, and
// qnl4_request serves a channel in state 4 alone.
struct QnChannel
{
    BYTE state = 0; // 0 free, 1-3 opening, 4 open, 5-8 closing
    // The slot number in Engine::channels. Callers put it into rqb->handle of later requests, and
    // ChannelOf looks it up there.
    BYTE index = 0;
    // The owner's own number for the channel. GiveBack writes it into rqb->handle, so that field
    // holds the engine's index on the way in and the owner's number on the way out.
    BYTE user_handle = 0;
    // Taken from the lower open confirmation; SendLower stamps it on the requests it passes down,
    // so it has to be stored before the device start sends anything.
    BYTE lower_handle = 0;
    L4_DONE done = nullptr;
    // The open or close request that waits for the lower layer to finish. It is taken out of here
    // before it is answered.
    L4_RQB* pending = nullptr;
    TRAN_PATH* sys = nullptr;
    BYTE* path_info = nullptr;
    // The bytes read by this engine: 0 is the path type (1 opens without a device), 1 the device
    // index, 9 the repetitions per PDU, 11 the receive buffers kept at SAP 0, 14 and 15 the
    // default connection timeout, 16 and 17 the retry delay. Both words have their low byte first.
    BYTE path_copy[18] = {};
    // Counts the connection records of the channel, whether connected or idle. Together with
    // busy_conns it has to be zero before qnl4_close_channel goes ahead.
    WORD open_conns = 0;
    // Counts connections that hold link layer resources or a matched connect request;
    // holdsResources tells FreeResources whether a record still has its share in this count.
    WORD busy_conns = 0;
    QnDevice* device = nullptr;
};

// Link layer side of a path. dev_state runs 1 to 4 during the start and stays at 6 in service. The
// stop uses 7 to 9 for emptying SAP 0, 11 and 12 for deactivating it, 13 to 15 for ending the live
// list reporting and 16 for the lower close. Several checks compare these numbers by range, so
// their order matters.
struct QnDevice
{
    BYTE dev_index = 0;
    BYTE dev_state = 0;
    BYTE chan_index = 0;
    QnChannel* channel = nullptr;
    // Bit 0x01 says that a live list with the own station was read. The upper four mark requests
    // still held by the lower layer: 0x10 list activation, 0x20 list read, 0x40 change trigger,
    // 0x80 list deactivation. FinishDeviceStop waits until those four are clear.
    WORD dev_flags = 0;
    // Receive buffers currently lent to the lower layer at SAP 0; raised when one is provided and
    // lowered by its indication.
    BYTE dev_resources = 0;
    // Requests in progress at SAP 0 other than receive buffers, namely a withdraw or the refusals
    // sent by RejectAtSap0. SAP 0 is not deactivated while this is above zero.
    BYTE dev_out = 0;
    // Stays 0xFF until the first list arrives. Code that indexes the list with it tests for a
    // value below 127 first.
    BYTE own_station = 0xFF;
    BYTE* spare_apb = nullptr;
    BYTE* spare_buf = nullptr;
    // One byte for each of 127 stations: 0x04 means the station is in the ring, 0x08 that its
    // entry changed. The pointer is null while the buffer is away with a read, and connect
    // requests arriving then are put into deferred.
    BYTE* las = nullptr;
    const BYTE* dev_path = nullptr; // the channel's path_copy
    TRAN_DEVICE* sys = nullptr;
    std::deque<BYTE*> deferred; // connect requests waiting for a live list
};

// One transport connection. Phase 1 is idle (state 1 an await is pending, 2 matched and waiting
// for the accept), phase 2 is establishment (6 to 17), phase 3 is data transfer and phase 4 is
// release (18 to 26, or 7 and 11 while an earlier confirmation is outstanding). A step that lacks
// a request block or buffer leaves its state standing, and RetryPending takes it up again when one
// comes back.
struct qnl4_conn
{
    // The slot in Engine::conns, known to callers as cn_id. It also travels in the usr word of
    // lower requests, which is how qnl4_lower_done finds the connection again.
    WORD index = 0;
    BYTE kind = 1;
    BYTE phase = 1;
    BYTE state = 0;
    // 0 nothing under way, 27 waiting for a block or buffer, 28 a data PDU is out, 29 the last PDU
    // of a message is out, 30 waiting for credit, 31 waiting for the message acknowledgement, 32 a
    // message end without data is prepared.
    BYTE send_state = 0;
    // 0 when no acknowledgement is under way. 35 and 37 want to send a credit or a message
    // acknowledgement but lack resources; 36 and 38 have it out. Deliver rests while this is not
    // 0.
    BYTE ack_state = 0;
    QnChannel* channel = nullptr;
    QnDevice* device = nullptr;
    // Further connect attempts allowed after the first: 0 gives up at the first failure, 0xFFFF
    // repeats without limit and is not counted down.
    WORD connect_retries = 0;
    // Time for the waits on the partner. 0 is replaced by the path's default in ActivateSap, and
    // 0xFFFF runs no timer.
    WORD timeout = 0;
    // The response that ReturnToIdle gives to the requests still queued. It outlives the release,
    // so a later await disconnect on the idle connection can still report it.
    WORD reason = 0;
    // Size of the connection's buffers, so it has to be final before AllocateConnResources runs.
    // Two bytes of it are reserved for the data header, which leaves 240 of the default 242 for
    // user data.
    BYTE max_pdu = 242;
    BYTE priority = 1;
    WORD flags = 0;
    USHORT timer_id = 0;
    // Starts not yet matched by a stop or an expiry. An expiry already on its way cannot be
    // stopped, so the count stays up for it, and qnl4_timeout acts only when its expiry brings the
    // count to zero.
    BYTE timer_starts = 0;
    BYTE lsap = 0;
    BYTE rsap = 0;
    BYTE rem_adr = 0;
    // Repetitions left for the PDU being sent. A connect attempt sets 2, a disconnect 1, and a
    // delivered PDU restores the count from path byte 9.
    BYTE retries = 0;
    BYTE rcv_resources = 0;
    BYTE srd_out = 0;
    // Data PDUs the partner may still send. A grant is entered here when the acknowledgement
    // carrying it has been delivered, not when it is built.
    BYTE rcv_credit = 0;
    // Data PDUs that may still go to the partner. The last PDU of a message sets it to 0, whatever
    // was left, because the acknowledgement brings new credit.
    BYTE send_credit = 0;
    BYTE send_seq = 0;
    BYTE rcv_seq = 0;
    BYTE last_seq_sent = 0;
    BYTE last_seq_rcvd = 0;
    bool holdsResources = false; // counted in the channel's busy connections
    // Send cursor.
    BYTE sendSegment = 0;
    WORD sendLeft = 0;
    BYTE* sendPointer = nullptr;
    // True while the send cursor points at data, or at an empty message end, that has not yet gone
    // completely into PDUs.
    bool sendPrepared = false;
    // Receive cursor: bytes of the head PDU already delivered.
    WORD rcvOffset = 0;
    // The one request that waits for an event of the connection as a whole: connect, accept,
    // await, disconnect or close. Sends and receives have queues of their own.
    L4_RQB* current = nullptr;
    std::deque<L4_RQB*> receives;
    std::deque<L4_RQB*> sends;
    std::vector<BYTE*> free_apbs;
    std::vector<BYTE*> free_bufs;
    // The delivered connect request, kept so that the partner's confirmation can be compared with
    // the addresses that were sent.
    BYTE* sent_connect = nullptr;
    BYTE* rcvd_connect = nullptr; // the partner's connect request (its indication at SAP 0)
    // Data PDUs accepted in sequence whose bytes have not all reached receive requests. Their
    // buffers stay out of the pools meanwhile, which is what holds back new credit.
    std::deque<BYTE*> received;
    // Eight slots of 6 bytes. Bytes 0 and 1 of a slot receive the reply to the PDU, bytes 2 to 5
    // hold the PDU's header. The slot's address in a confirmation tells ConnSrdConfirm which PDU
    // it belongs to.
    BYTE* templates = nullptr;
    // Byte 1 of the partner's confirmation. Bit 0x04 decides whether both sides exchange
    // acknowledgements before the first data.
    BYTE partner_opts = 0;
    BYTE* address = nullptr; // the connect's l4_address
};

// Connection flags.
constexpr WORD kSapActive = 0x0001;
// Set for the side that sent the connect request. Without it the SAP activation leads to a
// confirmation instead of a connect request.
constexpr WORD kActiveSide = 0x0008;
constexpr WORD kLastSegment = 0x0040;
constexpr WORD kCopyData = 0x0080;
// Marks a state 10 or 18 that waits for the retry delay timer. RetryPending would otherwise repeat
// the PDU as soon as a block comes back.
constexpr WORD kRetryDelay = 0x0400;
// Makes the release continue as soon as the disconnect request is confirmed by the link layer,
// without waiting for the partner's answer.
constexpr WORD kNoDisconnectWait = 0x0800;

// Template slots.
constexpr int kSlotConnect = 0;
constexpr int kSlotConfirm = 1;
constexpr int kSlotDisconnect = 2;
constexpr int kSlotDisconnectConfirm = 3;
constexpr int kSlotAck = 4;
constexpr int kSlotMessageAck = 5;
constexpr int kSlotData = 6;
constexpr int kSlotLastData = 7;

constexpr BYTE PDU_CONNECT = 0xE0;
constexpr BYTE PDU_CONFIRM = 0xD0;
constexpr BYTE PDU_DISCONNECT = 0x80;
constexpr BYTE PDU_DISCONNECT_CONFIRM = 0xC0;
constexpr BYTE PDU_ACK = 0x05;
constexpr BYTE PDU_MESSAGE_ACK = 0xB0;
constexpr BYTE PDU_DATA = 0xF0;
constexpr BYTE PDU_LAST_DATA = 0xF1;
constexpr BYTE PDU_DROPPED = 0x60; // taken from the partner and dropped

// Owner of the channel, device and connection records. The two vectors get their size in qnl4_init
// and keep it, so loops over them stay valid even when a step inside the loop empties a slot.
struct Engine
{
    int channelCount = 0;
    int connectionCount = 0;
    std::vector<std::unique_ptr<QnChannel>> channels;
    std::unique_ptr<QnDevice> devices[kEngineDevices];
    std::vector<std::unique_ptr<qnl4_conn>> conns;
    // Pending await requests in arrival order, and wildcard awaits, newest first.
    std::deque<L4_RQB*> awaits;
    // These requests belong to no connection; IncomingConnect creates one when a partner's request
    // fits.
    std::deque<L4_RQB*> wildcards;
};

// Null before qnl4_init and after qnl4_exit. The lookup helpers test it, so with no engine they
// find nothing.
std::unique_ptr<Engine> g_engine;

// The do/while shape makes the macro a single statement that needs its semicolon, so it can stand
// in an if without braces. Callers do not rely on the call ending the program: they return or
// leave the step after it.
#define ENGINE_FATAL(letter, check)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        QnL4_FATAL_ERROR(letter, check);                                                                               \
    } while (0)

void Trace(const char* function, const char* text, ULONG a = 0, ULONG b = 0)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print(function, TRC_INFO, kEngineTag, __FILE__, __LINE__, text, a, b);
}

// Gives a block back to its channel's owner.
void GiveBack(QnChannel* channel, L4_RQB* rqb, WORD response)
{
    // The block leaves both await lists before its owner sees it, so neither list can hold a block
    // that was given back. The price is that a loop over these lists has to end, or work on a
    // collected copy, once it has called GiveBack.
    if (g_engine != nullptr)
    {
        std::erase(g_engine->awaits, rqb);
        std::erase(g_engine->wildcards, rqb);
    }
    rqb->response = response;
    rqb->handle = channel->user_handle;
    // Receive requests use the scratch bytes as their cursor. They go back filled with 0xFF,
    // whatever the block was used for.
    std::memset(rqb->work, 0xFF, sizeof(rqb->work));
    if (channel->done != nullptr)
        channel->done(rqb);
}

// Turns a caller's handle into a channel. A number beyond the table, an empty slot and a record
// still in state 0 give null alike.
QnChannel* ChannelOf(BYTE handle)
{
    if (g_engine == nullptr || handle >= g_engine->channels.size())
        return nullptr;
    QnChannel* channel = g_engine->channels[handle].get();
    return channel != nullptr && channel->state != 0 ? channel : nullptr;
}

// Turns a cn_id or a usr word into a connection, null for an unused slot. Whether the connection
// belongs to the requesting channel is checked by the callers.
qnl4_conn* ConnOf(WORD cnId)
{
    if (g_engine == nullptr || cnId >= g_engine->conns.size())
        return nullptr;
    return g_engine->conns[cnId].get();
}

// Lower requests.
BYTE* NewApb(TRAN_DEVICE* sys)
{
    BYTE* apb = QnL4_ALLOC_LOWER_RQB(sys);
    if (apb != nullptr)
        std::memset(apb, 0, 24);
    return apb;
}

// The common way down for an open channel. The block belongs to the lower layer from here on, so
// counters and states that its confirmation depends on are to be set before the call. The channel
// needs its device pointer set.
void SendLower(QnChannel* channel, BYTE* apb)
{
    apb[apb::handle] = channel->lower_handle;
    QnL4_REQUEST_LOWER(apb, channel->device->sys);
}

// Builds a management request for the device. The block has to arrive cleared, because a null
// buffer or a zero length leaves its field untouched. The usr word carries the device index here,
// not a connection.
void FmaRequest(QnDevice* device, BYTE* apb, BYTE code, BYTE sap, BYTE* buffer, BYTE length)
{
    apb[apb::opcode] = code;
    ApbPutWord(apb, apb::usr, device->dev_index);
    apb[apb::sap] = sap;
    if (buffer != nullptr)
        ApbPutPointer(apb, apb::fma_buf, buffer);
    if (length != 0)
        apb[apb::fma_len] = length;
    SendLower(device->channel, apb);
}

// Device handling.
void ProvideDeviceResources(QnDevice* device)
{
    // Fills SAP 0 up to the number of buffers in path byte 11. When a block or buffer cannot be
    // had the loop ends early with fewer, and the caller has to look at dev_resources to notice
    // it.
    const BYTE wanted = device->dev_path[11];
    while (device->dev_state == 6 && device->dev_resources < wanted)
    {
        BYTE* apb = device->spare_apb != nullptr ? device->spare_apb : NewApb(device->sys);
        if (apb == nullptr)
            return;
        device->spare_apb = nullptr;
        BYTE* buffer = device->spare_buf != nullptr ? device->spare_buf : QnL4_ALLOC_LOWER_MEM(244, device->sys);
        device->spare_buf = nullptr;
        if (buffer == nullptr)
        {
            // The block without a buffer is kept as the spare, so the next call uses it first and
            // nothing is lost.
            device->spare_apb = apb;
            return;
        }
        std::memset(apb, 0, 24);
        apb[apb::opcode] = QNL4_LOWER_PROVIDE;
        ApbPutWord(apb, apb::usr, device->dev_index);
        ApbPutPointer(apb, apb::req_buf, buffer);
        apb[apb::req_len] = 244;
        apb[apb::lsap] = 0;
        // Counted before the block goes down, so an indication for it finds itself in the count.
        ++device->dev_resources;
        SendLower(device->channel, apb);
    }
}

// Ends the life of a buffer that came up at SAP 0: it is lent again while the device is in service
// and below its number, otherwise buffer and block are freed. Either way the caller must not touch
// the block afterwards.
void ProvideAgainAtSap0(QnDevice* device, BYTE* apb)
{
    if (device->dev_state == 6 && device->dev_resources < device->channel->path_copy[11])
    {
        // The buffer's address is stored in the block itself and has to be read before the block
        // is cleared.
        BYTE* buffer = ApbPointer(apb, apb::req_buf, 244);
        std::memset(apb, 0, 24);
        apb[apb::opcode] = QNL4_LOWER_PROVIDE;
        ApbPutWord(apb, apb::usr, device->dev_index);
        ApbPutPointer(apb, apb::req_buf, buffer);
        apb[apb::req_len] = 244;
        ++device->dev_resources;
        SendLower(device->channel, apb);
        return;
    }
    QnL4_FREE_LOWER_MEM(ApbPointer(apb, apb::req_buf, 244), device->sys);
    QnL4_FREE_LOWER_RQB(apb, device->sys);
}

// Requests everything the start needs first, so it sends nothing unless all five pieces are there.
// Then list activation, first list read and SAP 0 activation go down one after the other without
// waiting. The SAP confirmation completes the channel open, while the list may come before or
// after it.
void StartDevice(QnDevice* device)
{
    device->dev_state = 1;
    BYTE* spare = QnL4_ALLOC_LOWER_MEM(127, device->sys);
    BYTE* lasBuffer = QnL4_ALLOC_LOWER_MEM(127, device->sys);
    BYTE* activate = NewApb(device->sys);
    BYTE* read = NewApb(device->sys);
    BYTE* sap = NewApb(device->sys);
    if (spare == nullptr || lasBuffer == nullptr || activate == nullptr || read == nullptr || sap == nullptr)
    {
        ENGINE_FATAL('P', 1);
        return;
    }
    std::memset(spare, 0, 127);
    std::memset(lasBuffer, 0, 127);
    FmaRequest(device, activate, QNL4_LOWER_LAS_ACT, 0, spare, 127);
    device->dev_flags |= 0x10;
    device->dev_state = 2;
    FmaRequest(device, read, QNL4_LOWER_LAS_READ, 0, lasBuffer, 127);
    device->dev_flags |= 0x20;
    device->dev_state = 3;
    // The same four bytes that ActivateSap fills for a connection: PDU size, partner station,
    // partner SAP and service. SAP 0 takes requests from partners not known in advance, so station
    // and SAP are 0xFF here.
    sap[16] = 244;
    sap[17] = 0xFF;
    sap[18] = 0xFF;
    sap[19] = 13;
    // Set before the request goes down, because the confirmation is treated as fatal in a state
    // other than 4.
    device->dev_state = 4;
    FmaRequest(device, sap, QNL4_LOWER_SAP_ACT, 0, nullptr, 0);
}

void FinishDeviceStop(QnDevice* device);
void ExamineStations(qnl4_conn* c);

void ConnLasEvent(QnDevice* device);
void ConnNetworkEvents(QnDevice* device, bool ownChanged, const std::vector<BYTE>& changed);
void IncomingConnect(QnDevice* device, BYTE* apb);
void TakeDeferred(QnDevice* device);
void SendConfirmation(struct qnl4_conn* c);

void LasReadDone(QnDevice* device, BYTE* apb)
{
    // One read at a time, answered with a list, or with no list (status 4).
    const BYTE readStatus = apb[apb::st];
    if (device->las != nullptr || (readStatus != 0 && readStatus != 7 && readStatus != 4))
    {
        ENGINE_FATAL('P', 30);
        return;
    }
    device->dev_flags &= ~0x20;
    BYTE* buffer = ApbPointer(apb, apb::fma_buf, 127);
    // The device is stopping: the read that was out has come back, so its buffer and block are
    // freed, and the stop may now be able to finish.
    if (device->dev_state == 15)
    {
        QnL4_FREE_LOWER_MEM(buffer, device->sys);
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        FinishDeviceStop(device);
        return;
    }
    device->las = buffer;
    const BYTE status = apb[apb::st];
    if (status == 4)
    {
        // Without a list the engine pretends that station 0 is its own, with the changed bit set
        // and the ring bit not set. The code below then sees the own station leave, and every
        // connection of the device gets the local network event.
        device->own_station = 0;
        buffer[0] = 0x08;
        device->dev_flags &= ~0x01;
    }
    else
    {
        for (BYTE station = 0; station < 127; ++station)
        {
            // Reports the changed stations upward with 1 for entering and 0 for leaving. This has
            // to happen before the changed bits are cleared below.
            if ((buffer[station] & 0x08) != 0)
                QnL4_LAS_CHANGED(device->dev_index, station, (buffer[station] & 0x04) != 0 ? 1 : 0);
        }
        device->own_station = apb[apb::ts];
        device->dev_flags |= 0x01;
    }
    // The changes reach the connections: the own station leaving aborts all of them, a
    // partner leaving the ones with it.
    const bool ownChanged = device->own_station < 127 && (buffer[device->own_station] & 0x08) != 0;
    std::vector<BYTE> changed;
    for (BYTE station = 0; station < 127; ++station)
    {
        if ((buffer[station] & 0x08) != 0)
            changed.push_back(station);
        // The changed bit has served its purpose once the station is noted; what remains is the
        // ring bit that later lookups test.
        buffer[station] &= static_cast<BYTE>(~0x08);
    }
    // Losses come first, so connections end by the new list before others act on it. Then
    // connections waiting for the ring are examined, and last the connect requests that arrived
    // while no list was there.
    ConnNetworkEvents(device, ownChanged, changed);
    ConnLasEvent(device);
    TakeDeferred(device);
    // The trigger is armed again: the next change of the list brings a new read.
    std::memset(apb, 0, 24);
    device->dev_flags |= 0x40;
    FmaRequest(device, apb, QNL4_LOWER_LAS_TRIGGER, 0, nullptr, 0);
}

// The list changed, or the reporting ended. In service the old list's buffer is sent down for the
// new read, and device->las stays null until it returns. During the stop the list and the block
// are freed instead.
void LasTriggered(QnDevice* device, BYTE* apb)
{
    device->dev_flags &= ~0x40;
    if (device->dev_state == 15 || device->las == nullptr)
    {
        if (device->las != nullptr)
            QnL4_FREE_LOWER_MEM(device->las, device->sys);
        device->las = nullptr;
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        FinishDeviceStop(device);
        return;
    }
    BYTE* buffer = device->las;
    device->las = nullptr;
    std::memset(apb, 0, 24);
    device->dev_flags |= 0x20;
    FmaRequest(device, apb, QNL4_LOWER_LAS_READ, 0, buffer, 127);
}

// Completes a channel open. The state becomes 4 before the owner is told, since qnl4_request
// refuses requests in another state and the owner may send one from its done routine.
void AnswerOpen(QnChannel* channel, WORD response)
{
    L4_RQB* pending = channel->pending;
    channel->pending = nullptr;
    if (response == L4_RSP_OK)
        channel->state = 4;
    if (pending != nullptr)
        GiveBack(channel, pending, response);
}

void StopDeviceStep(QnDevice* device);

// The device stop: withdraw SAP 0's resources, deactivate it, end the LAS reporting.
void StopDevice(QnDevice* device)
{
    // Begins the stop that ends with the lower close. With buffers still at SAP 0 a withdraw goes
    // down first; the returning indications and the withdraw confirmation then lead to
    // StopDeviceStep, in whichever order they arrive.
    device->dev_state = 7;
    if (device->dev_resources != 0)
    {
        BYTE* apb = device->spare_apb != nullptr ? device->spare_apb : NewApb(device->sys);
        device->spare_apb = nullptr;
        if (apb == nullptr)
        {
            ENGINE_FATAL('P', 2);
            return;
        }
        std::memset(apb, 0, 24);
        apb[apb::opcode] = QNL4_LOWER_WITHDRAW;
        ApbPutWord(apb, apb::usr, device->dev_index);
        apb[apb::lsap] = 0;
        ++device->dev_out;
        device->dev_state = 8;
        SendLower(device->channel, apb);
        return;
    }
    StopDeviceStep(device);
}

void RejectAtSap0(QnDevice* device, BYTE* apb);

// May be called after each returning block. It does nothing until SAP 0 holds no buffer and no
// request, and nothing once the deactivation has begun, since dev_state is then above 9.
void StopDeviceStep(QnDevice* device)
{
    if (device->dev_resources != 0 || device->dev_out != 0 || device->dev_state > 9)
        return;
    // Connect requests that waited for a live list are refused; SAP 0 goes only once every
    // refusal is confirmed.
    device->dev_state = 9;
    if (!device->deferred.empty())
    {
        std::deque<BYTE*> deferred;
        // The queue is emptied before the refusals are sent. When the last of them is confirmed
        // this function runs again, finds no deferred request and goes on to deactivate SAP 0.
        deferred.swap(device->deferred);
        for (BYTE* apb : deferred)
            RejectAtSap0(device, apb);
        return;
    }
    device->dev_state = 11;
    BYTE* apb = device->spare_apb != nullptr ? device->spare_apb : NewApb(device->sys);
    device->spare_apb = nullptr;
    if (apb == nullptr)
    {
        ENGINE_FATAL('P', 3);
        return;
    }
    std::memset(apb, 0, 24);
    device->dev_state = 12;
    FmaRequest(device, apb, QNL4_LOWER_SAP_DEACT, 0, nullptr, 0);
}

void SendLowerClose(QnChannel* channel);

// Called from the places that clear one of the outstanding marks. The call that finds none left
// closes the lower channel, and state 16 keeps a further call from closing it twice.
void FinishDeviceStop(QnDevice* device)
{
    if (device->dev_state != 15 || (device->dev_flags & 0xF0) != 0)
        return;
    device->dev_state = 16;
    SendLowerClose(device->channel);
}

// Connections.
void AnswerCurrent(qnl4_conn* c, WORD response)
{
    // The request is detached before its owner is called, so a new request issued from the done
    // routine finds the place free.
    L4_RQB* current = c->current;
    c->current = nullptr;
    if (current != nullptr)
        GiveBack(c->channel, current, response);
}

// Each connection has one timer for whatever it is waiting for. Starting it while it runs only
// gives it a new time and must not raise the count, since a single expiry will follow.
void StartTimer(qnl4_conn* c, WORD time)
{
    if (time == kNoTimer)
        return;
    const WORD result = QnL4_START_TIMER(c->timer_id, c->index, time);
    if (result == TRAN_TIMER_RESTARTED)
        return; // it was running: still one start
    if (result != TRAN_TIMER_OK)
    {
        ENGINE_FATAL('S', 5);
        return;
    }
    ++c->timer_starts;
}

// When the timer is no longer running, its expiry is still to come and the count is left alone.
// Example: one start, expiry under way, stop finds nothing running, count 1; a new start makes 2;
// the late expiry lowers it to 1 and is ignored; the real one reaches 0 and is acted on.
void StopTimer(qnl4_conn* c)
{
    if (c->timer_starts == 0)
        return;
    const WORD result = QnL4_STOP_TIMER(c->timer_id);
    if (result == TRAN_TIMER_OK)
        --c->timer_starts;
    else if (result != TRAN_TIMER_NOT_RUNNING)
        ENGINE_FATAL('S', 1);
}

// Takes a cleared block from the pool, already marked with the connection's index. Null means that
// the pool is empty; the callers then keep a waiting state instead of failing.
BYTE* ConnApb(qnl4_conn* c)
{
    if (c->free_apbs.empty())
        return nullptr;
    BYTE* apb = c->free_apbs.back();
    c->free_apbs.pop_back();
    std::memset(apb, 0, 24);
    ApbPutWord(apb, apb::usr, c->index);
    return apb;
}

BYTE* ConnBuffer(qnl4_conn* c)
{
    if (c->free_bufs.empty())
        return nullptr;
    BYTE* buffer = c->free_bufs.back();
    c->free_bufs.pop_back();
    return buffer;
}

// Common path for PDUs of a connection. Control and address PDUs lie completely in the data
// buffer; data PDUs (header true) have their two header bytes in the template and only user data
// in the buffer. The caller sets its state before the call.
void SendPdu(qnl4_conn* c, BYTE* apb, int slot, const BYTE* data, BYTE length, bool header)
{
    // Connect requests go with high priority whatever the connection uses; the other PDUs follow
    // c->priority.
    const bool high = c->priority == 1 || slot == kSlotConnect;
    apb[apb::opcode] = high ? QNL4_LOWER_SRD_HIGH : QNL4_LOWER_SRD_LOW;
    ApbPutWord(apb, apb::usr, c->index);
    // The reply area is the start of the template slot and doubles as the PDU's identity. For slot
    // 6 it is templates + 36, and ConnSrdConfirm computes 36 / 6 = 6 from it.
    ApbPutPointer(apb, apb::resp_buf, c->templates + slot * 6);
    apb[apb::resp_len] = 2;
    ApbPutPointer(apb, apb::req_buf, data);
    apb[apb::req_len] = length;
    apb[apb::rem_adr] = c->rem_adr;
    apb[apb::rsap] = c->rsap;
    apb[apb::lsap] = c->lsap;
    if (header)
    {
        apb[apb::ext_len] = 2;
        // The block has room for a 32-bit address only, which is why the templates are allocated
        // from LowMemoryArena.
        const ULONG address = LowMemoryArena::Address32(c->templates + slot * 6 + 2);
        std::memcpy(apb + apb::ext_ptr, &address, 4);
    }
    ++c->srd_out;
    SendLower(c->channel, apb);
}

// Keeps two receive buffers lent at the connection's SAP. It stops during the release, where
// returned buffers have to stay here, and before the SAP is active. With three buffers in the pool
// at most, one remains for sending.
void ProvideConnResources(qnl4_conn* c)
{
    while (c->rcv_resources < 2 && (c->flags & kSapActive) != 0 && c->phase != 4)
    {
        // Both pools are tested before anything is taken, so a block is not taken out without a
        // buffer to go with it.
        if (c->free_apbs.empty() || c->free_bufs.empty())
            return;
        BYTE* apb = ConnApb(c);
        BYTE* buffer = ConnBuffer(c);
        apb[apb::opcode] = QNL4_LOWER_PROVIDE;
        ApbPutPointer(apb, apb::req_buf, buffer);
        apb[apb::req_len] = c->max_pdu;
        apb[apb::lsap] = c->lsap;
        ++c->rcv_resources;
        SendLower(c->channel, apb);
    }
}

// Takes apart a block that came back: its buffer goes to one pool, the block to the other. The
// block must not be read afterwards for anything that matters, since the next ConnApb clears it.
void ReturnToPools(qnl4_conn* c, BYTE* apb)
{
    if (BYTE* buffer = ApbPointer(apb, apb::req_buf, 1); buffer != nullptr)
    {
        // Disconnect and acknowledgement PDUs point into the template area, which is 48 bytes long
        // and no pool buffer. The search keeps a buffer from being entered twice and later used
        // for two PDUs at once.
        if (std::find(c->free_bufs.begin(), c->free_bufs.end(), buffer) == c->free_bufs.end() &&
            (buffer < c->templates || buffer >= c->templates + 48))
            c->free_bufs.push_back(buffer);
    }
    c->free_apbs.push_back(apb);
}

// Gives back what AllocateConnResources obtained, and copes with a set that is only partly there.
// The device pointer is needed for the freeing and is therefore cleared last; from then on device
// events pass this connection by.
void FreeResources(qnl4_conn* c)
{
    TRAN_DEVICE* sys = c->device != nullptr ? c->device->sys : nullptr;
    if (sys != nullptr)
    {
        for (BYTE* apb : c->free_apbs)
            QnL4_FREE_LOWER_RQB(apb, sys);
        for (BYTE* buffer : c->free_bufs)
            QnL4_FREE_LOWER_MEM(buffer, sys);
    }
    c->free_apbs.clear();
    c->free_bufs.clear();
    if (c->templates != nullptr)
        LowMemoryArena::Free(c->templates);
    c->templates = nullptr;
    if (c->lsap != 0 && sys != nullptr)
        QnL4_FREE_CN(c->lsap, sys);
    c->lsap = 0;
    // The flag makes sure that the connection gives back its share of the count once, even when
    // this function runs again.
    if (c->holdsResources && c->channel->busy_conns > 0)
        --c->channel->busy_conns;
    c->holdsResources = false;
    c->device = nullptr;
}

// Whether the connection still holds something of the link layer or of its timer.
bool HoldsLowerResources(const qnl4_conn* c)
{
    return c->device != nullptr || c->timer_starts != 0 || c->rcv_resources != 0 || c->srd_out != 0 ||
           !c->free_apbs.empty() || !c->free_bufs.empty() || c->templates != nullptr || c->sent_connect != nullptr ||
           c->rcvd_connect != nullptr || !c->received.empty();
}

void FreeConn(qnl4_conn* c)
{
    // A record is freed only once everything it held has gone back.
    if (HoldsLowerResources(c) || c->current != nullptr || !c->receives.empty() || !c->sends.empty())
    {
        ENGINE_FATAL('S', 3);
        return;
    }
    QnL4_FREE_TIMER(c->timer_id);
    if (c->channel->open_conns > 0)
        --c->channel->open_conns;
    // Destroys the record, so c must not be used after this. Callers keep the channel and the
    // reason in local variables for the answer.
    g_engine->conns[c->index].reset();
}

void ReturnToIdle(qnl4_conn* c)
{
    if (HoldsLowerResources(c))
    {
        ENGINE_FATAL('S', 4);
        return;
    }
    // Copied out first, because FreeConn below may destroy the record before the last request is
    // answered.
    const WORD reason = c->reason;
    c->flags = 0;
    c->rsap = 0;
    c->phase = 1;
    c->state = 0;
    c->send_state = c->ack_state = 0;
    c->rcv_credit = c->send_credit = 0;
    c->send_seq = c->rcv_seq = 0;
    c->last_seq_sent = c->last_seq_rcvd = 0;
    c->sendPrepared = false;
    c->sendLeft = 0;
    c->rcvOffset = 0;
    c->priority = 1;
    QnChannel* channel = c->channel;
    // The queues are moved aside before the requests are answered, and the record already shows
    // the idle phase. FreeConn also insists on empty queues.
    std::deque<L4_RQB*> receives;
    std::deque<L4_RQB*> sends;
    receives.swap(c->receives);
    sends.swap(c->sends);
    for (L4_RQB* rqb : receives)
        GiveBack(channel, rqb, reason);
    for (L4_RQB* rqb : sends)
        GiveBack(channel, rqb, reason);
    L4_RQB* current = c->current;
    c->current = nullptr;
    if (current == nullptr)
        return;
    // The request that asked for the end gets OK, the others get the reason. For the two close
    // opcodes the record is freed before the answer, so its cn_id can be given out again as soon
    // as the owner hears of it.
    if (current->opcode == L4_OPC_DISCONNECT)
    {
        GiveBack(channel, current, L4_RSP_OK);
    }
    else if (current->opcode == L4_OPC_CLOSE || current->opcode == L4_OPC_AWAIT_CLOSE)
    {
        FreeConn(c);
        GiveBack(channel, current, current->opcode == L4_OPC_CLOSE ? L4_RSP_OK : reason);
    }
    else
    {
        GiveBack(channel, current, reason);
    }
}

// Last wait of a release. State 25 stands until no sent PDU, no lent receive buffer and no timer
// expiry is outstanding; the confirmation, indication and timeout routines call it again as these
// arrive.
void FinalStep(qnl4_conn* c)
{
    c->state = 25;
    StopTimer(c);
    if (c->srd_out != 0 || c->rcv_resources != 0 || c->timer_starts != 0)
        return;
    for (BYTE* apb : c->received)
        ReturnToPools(c, apb);
    c->received.clear();
    // The partner's connect request came in a buffer of SAP 0, not in one of the connection's own,
    // so it goes back there.
    if (c->rcvd_connect != nullptr && c->device != nullptr)
        ProvideAgainAtSap0(c->device, c->rcvd_connect);
    c->rcvd_connect = nullptr;
    // With no active SAP there is nothing to deactivate, and the connection becomes idle at once.
    // Otherwise state 26 waits for the deactivation before the SAP number is given back.
    if ((c->flags & kSapActive) == 0)
    {
        FreeResources(c);
        ReturnToIdle(c);
        return;
    }
    BYTE* apb = ConnApb(c);
    if (apb == nullptr)
        return;
    apb[apb::opcode] = QNL4_LOWER_SAP_DEACT;
    apb[apb::sap] = c->lsap;
    c->state = 26;
    SendLower(c->channel, apb);
}

// Fetches the receive buffers back from the connection's SAP. The kept connect request is returned
// to the pools first, which also frees a block for the withdraw. With nothing lent it goes
// straight to FinalStep.
void WithdrawStep(qnl4_conn* c)
{
    c->state = 23;
    if (c->sent_connect != nullptr)
    {
        ReturnToPools(c, c->sent_connect);
        c->sent_connect = nullptr;
    }
    if (c->rcv_resources == 0)
    {
        FinalStep(c);
        return;
    }
    BYTE* apb = ConnApb(c);
    if (apb == nullptr)
        return;
    apb[apb::opcode] = QNL4_LOWER_WITHDRAW;
    apb[apb::lsap] = c->lsap;
    c->state = 24;
    SendLower(c->channel, apb);
}

// Ends a connection without telling the partner; Disconnect is the way that sends a PDU. The
// reason is recorded only when the release begins here, so a later failure during the release does
// not replace the first cause.
void Release(qnl4_conn* c, WORD code)
{
    if (c->phase != 4)
        c->reason = code;
    c->phase = 4;
    WithdrawStep(c);
}

void SendDisconnectPdu(qnl4_conn* c, bool confirmation)
{
    BYTE* apb = ConnApb(c);
    if (apb == nullptr)
        return; // retried after the next confirmation
    // Both PDUs are a single byte and are sent straight from the template. The state is 19 for the
    // request and 22 for the confirmation, and each has its own handling when the link layer
    // answers.
    const int slot = confirmation ? kSlotDisconnectConfirm : kSlotDisconnect;
    c->state = confirmation ? 22 : 19;
    SendPdu(c, apb, slot, c->templates + slot * 6 + 2, 1, false);
}

// Release with a disconnect request to the partner. State 18 is set first and remains if no block
// is free; RetryPending then sends the PDU later. The send and acknowledgement states are cleared
// so that data transfer does not go on.
void Disconnect(qnl4_conn* c, WORD code)
{
    c->reason = code;
    c->retries = 1;
    c->send_state = c->ack_state = 0;
    c->phase = 4;
    c->state = 18;
    StopTimer(c);
    SendDisconnectPdu(c, false);
}

// Release as the answer to the partner's disconnect request. No reply to the confirmation is
// awaited: once it has been sent, the connection goes on to withdraw its buffers.
void ConfirmDisconnect(qnl4_conn* c, WORD code)
{
    c->reason = code;
    c->send_state = c->ack_state = 0;
    c->phase = 4;
    c->state = 21;
    StopTimer(c);
    SendDisconnectPdu(c, true);
}

// The address block of the connect request, from the connection's l4_address.
BYTE BuildConnectPdu(qnl4_conn* c, BYTE* buffer)
{
    // Builds 4 template bytes with the priority in byte 2, then for each side a form flag and a
    // length, then the calling and the called part. A routed part starts with its three field
    // lengths, a plain one is the selector alone. Plain selectors of 2 and 3 bytes give 8 + 2 + 3
    // = 13 bytes.
    const L4_ADDRESS_FIELDS f = TranAddressFields(c->address);
    enum
    {
        L3,
        L4,
        L5,
        L6,
        L7,
        L8,
        L9,
        L10,
        L11
    };
    std::vector<BYTE> calling;
    std::vector<BYTE> called;
    const bool routedCalling = f.length[L3] != 0 || f.length[L4] != 0;
    if (routedCalling)
    {
        calling = {f.length[L3], f.length[L4], f.length[L5]};
        for (int i : {L3, L4, L5})
            calling.insert(calling.end(), f.field[i], f.field[i] + f.length[i]);
    }
    else
    {
        calling.assign(f.field[L5], f.field[L5] + f.length[L5]);
    }
    const bool routedCalled = f.length[L7] != 0 || f.length[L8] == 0 || f.length[L11] != 0;
    if (routedCalled)
    {
        called = {f.length[L7], f.length[L8], f.length[L9]};
        for (int i : {L7, L8, L9})
            called.insert(called.end(), f.field[i], f.field[i] + f.length[i]);
    }
    else
    {
        called.assign(f.field[L9], f.field[L9] + f.length[L9]);
    }
    const size_t length = 8 + calling.size() + called.size();
    // 0 tells the caller that the addresses do not fit into one PDU. Nothing has been written to
    // the buffer at this point.
    if (length > c->max_pdu)
        return 0;
    std::memcpy(buffer, c->templates + kSlotConnect * 6 + 2, 4);
    buffer[2] = c->priority;
    buffer[4] = routedCalling ? 1 : 0;
    buffer[5] = static_cast<BYTE>(calling.size());
    buffer[6] = routedCalled ? 1 : 0;
    buffer[7] = static_cast<BYTE>(called.size());
    std::copy(calling.begin(), calling.end(), buffer + 8);
    std::copy(called.begin(), called.end(), buffer + 8 + calling.size());
    return static_cast<BYTE>(length);
}

// State 10 is left standing when a resource is lacking, and RetryPending calls again. A receive
// buffer has to be lent before the request goes out, or the partner's confirmation would find none
// at the connection's SAP.
void SendConnectRequest(qnl4_conn* c)
{
    c->state = 10;
    ProvideConnResources(c);
    if (c->rcv_resources == 0)
        return;
    if (c->free_apbs.empty() || c->free_bufs.empty())
        return;
    BYTE* apb = ConnApb(c);
    BYTE* buffer = ConnBuffer(c);
    const BYTE length = BuildConnectPdu(c, buffer);
    if (length == 0)
    {
        // Block and buffer were taken from the pools and not used; Release needs a block for its
        // own steps.
        c->free_bufs.push_back(buffer);
        c->free_apbs.push_back(apb);
        Release(c, L4_RSP_ERR_PARAM);
        return;
    }
    c->state = 11;
    SendPdu(c, apb, kSlotConnect, buffer, length, false);
}

// Decides by the live list whether a connect attempt can start. It also begins a repeated attempt,
// so the connect request of the last one is put back first.
void ExamineStations(qnl4_conn* c)
{
    if (c->sent_connect != nullptr)
    {
        ReturnToPools(c, c->sent_connect);
        c->sent_connect = nullptr;
    }
    QnDevice* device = c->device;
    if (device == nullptr || device->dev_state != 6 || device->las == nullptr)
    {
        // No list to judge by: ConnLasEvent examines the connection again when the next one
        // arrives.
        c->state = 8;
        return;
    }
    const bool own = device->own_station < 127 && (device->las[device->own_station] & 0x04) != 0;
    const bool partner = c->rem_adr < 127 && (device->las[c->rem_adr] & 0x04) != 0;
    if (own && partner)
    {
        SendConnectRequest(c);
        return;
    }
    // State 8 means that the own station is not in the ring, 9 that only the partner is absent. If
    // the timer runs out in either, qnl4_timeout reports the matching network error.
    c->state = own ? 9 : 8;
    const WORD code = own ? L4_RSP_ERR_REM_NET : L4_RSP_ERR_LOC_NET;
    c->reason = code;
    // Unlimited repetition waits for a new live list without a timer. With no repetition the
    // attempt fails at once, and in the remaining case the connection timeout limits the wait.
    if (c->connect_retries == 0xFFFF)
    {
        StopTimer(c);
        return;
    }
    if (c->connect_retries == 0)
    {
        Release(c, code);
        return;
    }
    StartTimer(c, c->timeout);
}

WORD RetryDelay(const qnl4_conn* c)
{
    // Low byte first: bytes 0x0A and 0x00 give 10. The callers read 0xFFFF as "no delay" and
    // repeat at once.
    return static_cast<WORD>(c->channel->path_copy[16] | c->channel->path_copy[17] << 8);
}

// Uses one repetition of a PDU the partner was not ready for: false when none is left, and the
// count starts again for the next PDU.
bool UseRetry(qnl4_conn* c)
{
    // Starting from 2, two not-ready answers are met with a repetition and the third returns
    // false.
    if (c->retries > 0)
    {
        --c->retries;
        return true;
    }
    c->retries = c->channel->path_copy[9];
    return false;
}

// The local (own station gone, no answer) or remote (partner gone, its SAP missing) network
// event, by phase and state.
void NetworkLost(qnl4_conn* c, WORD code)
{
    const bool local = code == L4_RSP_ERR_LOC_NET;
    switch (c->phase)
    {
    case 1:
        // A partner's request matched and waiting for its accept.
        if (c->state == 2)
            Release(c, code);
        return;
    case 2:
        switch (c->state)
        {
        // The connect request is out or waits for its confirmation, so the partner holds nothing
        // that needs a disconnect; the attempt is either given up or repeated.
        case 11:
        case 12:
            StopTimer(c);
            // Only a connect that may be repeated without limit tries again.
            if (c->connect_retries != 0xFFFF)
            {
                Release(c, code);
                return;
            }
            c->retries = 2;
            // With the own station gone a delay would not help, so the live list is examined at
            // once and the connection waits in state 8. When the partner is gone the delay runs
            // first, unless the path has none.
            if (local || RetryDelay(c) == 0xFFFF)
            {
                ExamineStations(c);
                return;
            }
            c->state = 10;
            c->flags |= kRetryDelay;
            StartTimer(c, RetryDelay(c));
            return;
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            StopTimer(c);
            Release(c, code);
            return;
        default:
            return; // the SAP activation, or waiting for the ring: the live list decides
        }
    case 3:
        // The partner may be gone: the disconnect request goes out without waiting for its
        // confirmation.
        c->flags |= kNoDisconnectWait;
        Disconnect(c, code);
        return;
    case 4:
        // Waits that the partner or the link can no longer end are cut short. States from 23 on
        // already return resources and need no push. The phase is 4 here, so Release keeps the
        // original reason.
        if (c->state == 11 || c->state == 12 || (c->state >= 16 && c->state <= 22))
        {
            StopTimer(c);
            c->flags &= ~kRetryDelay;
            Release(c, code);
        }
        return;
    default:
        return;
    }
}

void ConnNetworkEvents(QnDevice* device, bool ownChanged, const std::vector<BYTE>& changed)
{
    // NetworkLost may end a connection and empty its slot. The vector does not change its size, so
    // the loop goes on with the next slot.
    for (auto& slot : g_engine->conns)
    {
        qnl4_conn* c = slot.get();
        if (c == nullptr || c->device != device)
            continue;
        // An own station outside the ring affects the device's connections alike. A missing
        // partner concerns those with its address, except in states 11 and 16, where a PDU is out
        // and its confirmation will report the failure.
        if (ownChanged && (device->las[device->own_station] & 0x04) == 0)
            NetworkLost(c, L4_RSP_ERR_LOC_NET);
        else if (std::find(changed.begin(), changed.end(), c->rem_adr) != changed.end() &&
                 (device->las[c->rem_adr] & 0x04) == 0 && c->state != 11 && c->state != 16)
            NetworkLost(c, L4_RSP_ERR_REM_NET);
    }
}

void ConnLasEvent(QnDevice* device)
{
    for (auto& slot : g_engine->conns)
    {
        qnl4_conn* c = slot.get();
        // Only connections waiting for the ring react. Others are either past the question or are
        // handled by ConnNetworkEvents.
        if (c == nullptr || c->device != device || c->phase != 2 || (c->state != 8 && c->state != 9))
            continue;
        c->retries = 2;
        ExamineStations(c);
    }
}

// Sends new credit, or the acknowledgement of a whole message, which carries credit too. States 35
// and 37 mean "wanted", and RetryPending tries again from them; 36 and 38 mean "sent".
void SendAck(qnl4_conn* c, bool message)
{
    c->ack_state = message ? 37 : 35;
    ProvideConnResources(c);
    // A pure credit PDU waits for both receive buffers, as it would have no credit to offer
    // before. A message acknowledgement goes out regardless, so that the partner's send can end,
    // and may grant 0.
    if (!message && c->rcv_resources < 2)
        return;
    BYTE* apb = ConnApb(c);
    if (apb == nullptr)
        return;
    const int slot = message ? kSlotMessageAck : kSlotAck;
    BYTE* pdu = c->templates + slot * 6 + 2;
    // One buffer is held back from the credit for PDUs that use none, such as acknowledgements and
    // disconnects. Two lent buffers therefore grant 1.
    pdu[1] = static_cast<BYTE>(c->rcv_resources > 0 ? c->rcv_resources - 1 : 0);
    if (message)
        pdu[2] = c->last_seq_rcvd;
    c->ack_state = message ? 38 : 36;
    SendPdu(c, apb, slot, pdu, message ? 3 : 2, false);
}

BYTE NextSeq(BYTE seq)
{
    // Numbers run 0, 1, up to 255 and then continue with 1, so 0 is used for the first data PDU of
    // a connection and not again. Both directions use this rule.
    return seq == 255 ? 1 : static_cast<BYTE>(seq + 1);
}

// Takes the next non-empty segment of the head send request; false when none is left.
bool PrepareSegment(qnl4_conn* c)
{
    while (!c->sends.empty())
    {
        L4_RQB* head = c->sends.front();
        // A request has at most two segments; a greater seg_count is cut off at 2 here and below.
        while (c->sendSegment < head->seg_count && c->sendSegment < 2 && head->seg[c->sendSegment].seg_len == 0)
            ++c->sendSegment;
        if (c->sendSegment < head->seg_count && c->sendSegment < 2)
        {
            const L4_SEGMENT& seg = head->seg[c->sendSegment];
            c->sendPointer = seg.seg_buf + seg.seg_offset;
            c->sendLeft = seg.seg_len;
            c->flags |= kCopyData;
            // The segment ends the message if the request says so and no later segment has data.
            // With segments of 100 and 0 bytes the first is the last one, with 100 and 50 it is
            // the second.
            bool last = head->opcode == L4_OPC_SEND_EOM;
            for (int i = c->sendSegment + 1; i < head->seg_count && i < 2; ++i)
            {
                if (head->seg[i].seg_len != 0)
                    last = false;
            }
            if (last)
                c->flags |= kLastSegment;
            else
                c->flags &= ~kLastSegment;
            ++c->sendSegment;
            c->sendPrepared = true;
            return true;
        }
        // A plain send is answered once its bytes have been copied into PDUs. A send with message
        // end stays at the head of the queue until AcknowledgeMessage answers it.
        if (head->opcode == L4_OPC_SEND)
        {
            c->sends.pop_front();
            c->sendSegment = 0;
            GiveBack(c->channel, head, L4_RSP_OK);
            continue;
        }
        // A message end without data.
        c->send_state = 32;
        c->sendLeft = 0;
        c->sendPointer = nullptr;
        c->flags |= kLastSegment | kCopyData;
        c->sendPrepared = true;
        return true;
    }
    return false;
}

// Sends at most one data PDU and then waits for its confirmation, which calls here again. The
// calls come from many places, so the states with a PDU out or an acknowledgement awaited are
// turned away first.
void Send(qnl4_conn* c)
{
    if (c->phase != 3 || c->send_state == 28 || c->send_state == 29 || c->send_state == 31)
        return;
    if (!c->sendPrepared && !PrepareSegment(c))
    {
        c->send_state = 0;
        return;
    }
    if (c->send_credit == 0)
    {
        // The timer starts on entering the wait. Later calls, for instance for another queued
        // send, must not start it afresh, or a partner that grants nothing would not be noticed.
        if (c->send_state != 30)
        {
            c->send_state = 30;
            StartTimer(c, c->timeout);
        }
        return;
    }
    // Stands while block or buffer is lacking, and the prepared segment keeps its place.
    // RetryPending calls again when something returns.
    c->send_state = 27;
    if (c->free_apbs.empty() || c->free_bufs.empty())
        return;
    BYTE* apb = ConnApb(c);
    BYTE* buffer = ConnBuffer(c);
    // With a max_pdu of 242, a segment of 500 bytes goes out as 240, 240 and 20.
    const WORD length = std::min<WORD>(c->sendLeft, static_cast<WORD>(c->max_pdu - 2));
    if (length != 0)
        std::memcpy(buffer, c->sendPointer, length);
    c->sendPointer += length;
    c->sendLeft = static_cast<WORD>(c->sendLeft - length);
    int slot = kSlotData;
    if (c->sendLeft == 0)
        c->sendPrepared = false;
    if (c->sendLeft == 0 && (c->flags & kLastSegment) != 0)
    {
        slot = kSlotLastData;
        // After the message end the partner's acknowledgement has to come before more data, so
        // unused credit is dropped.
        c->send_credit = 0;
        c->send_state = 29;
    }
    else
    {
        --c->send_credit;
        c->send_state = 28;
    }
    BYTE* header = c->templates + slot * 6 + 2;
    // The header is written into the shared template and is read from there during the sending.
    // This works because no second data PDU is started while one is out.
    header[1] = c->send_seq;
    if (slot == kSlotLastData)
        c->last_seq_sent = c->send_seq;
    c->send_seq = NextSeq(c->send_seq);
    SendPdu(c, apb, slot, buffer, static_cast<BYTE>(length), true);
}

// Copies received PDUs into the waiting receive requests. It pauses while an acknowledgement is
// under way, and the confirmation of that acknowledgement calls here again.
void Deliver(qnl4_conn* c)
{
    if (c->phase != 3 || c->ack_state != 0)
        return;
    while (!c->received.empty())
    {
        BYTE* apb = c->received.front();
        BYTE* pdu = ApbPointer(apb, apb::req_buf, 2);
        const WORD total = apb[apb::req_len];
        const bool last = pdu[0] == PDU_LAST_DATA;
        // The first two bytes are type and sequence number. rcvOffset counts the user bytes that
        // earlier calls delivered from the same PDU.
        WORD offset = static_cast<WORD>(2 + c->rcvOffset);
        while (offset < total && !c->receives.empty())
        {
            L4_RQB* rqb = c->receives.front();
            // The receive cursor lives in the block's scratch bytes: segment and filling.
            BYTE& segment = rqb->work[0];
            if (segment == 0xFF)
                segment = 0;
            while (segment < rqb->seg_count && segment < 2 && rqb->work[2 + segment] == 0xFF)
                ++segment;
            // The request is answered as full only when more data is there for the next one. A
            // request filled exactly by the end of a PDU stays at the head, so that a message end
            // following it can still be reported in it.
            if (segment >= rqb->seg_count || segment >= 2)
            {
                c->receives.pop_front();
                GiveBack(c->channel, rqb, L4_RSP_OK);
                continue;
            }
            L4_SEGMENT& seg = rqb->seg[segment];
            // work[4 + 2*segment] holds the segment's room, seg_len counts what it received.
            WORD room = static_cast<WORD>(rqb->work[4 + 2 * segment] | rqb->work[5 + 2 * segment] << 8);
            // Example: 240 user bytes meet a request with room for 100. The request gets 100 and
            // is answered with OK; with no further request rcvOffset becomes 100, and the next
            // call goes on at PDU byte 102.
            const WORD n = std::min<WORD>(static_cast<WORD>(room - seg.seg_len), static_cast<WORD>(total - offset));
            std::memcpy(seg.seg_buf + seg.seg_offset + seg.seg_len, pdu + offset, n);
            seg.seg_len = static_cast<WORD>(seg.seg_len + n);
            offset = static_cast<WORD>(offset + n);
            if (seg.seg_len == room)
                rqb->work[2 + segment] = 0xFF; // full
        }
        if (offset < total)
        {
            // The rest of the PDU waits for more receive requests. Its buffer stays occupied, so
            // no new credit goes out on its account.
            c->rcvOffset = static_cast<WORD>(offset - 2);
            return;
        }
        if (last && c->receives.empty())
        {
            // The message ends in this PDU: it waits for a receive request to end in.
            c->rcvOffset = static_cast<WORD>(offset - 2);
            return;
        }
        c->rcvOffset = 0;
        // The PDU is finished and its buffer returns to the pool before an acknowledgement is
        // built, since SendAck computes the credit from the buffers it can lend.
        c->received.pop_front();
        ReturnToPools(c, apb);
        if (last)
        {
            L4_RQB* rqb = c->receives.front();
            c->receives.pop_front();
            GiveBack(c->channel, rqb, L4_RSP_OK_EOM);
            SendAck(c, true);
            return;
        }
    }
    // Everything has been delivered and the partner has used up its credit, so new credit is sent.
    if (c->rcv_credit == 0)
        SendAck(c, false);
}

// A PDU or reply that does not fit: once the SAP has been modified for the partner, or in
// the data phase, the disconnect request goes out; elsewhere nothing is done.
void ProtocolError(qnl4_conn* c)
{
    if (c->phase == 3 || (c->phase == 2 && (c->state == 13 || c->state == 14 || c->state == 17)))
        Disconnect(c, L4_RSP_ERR_PROTOCOL);
}

// Begins data transfer on the active side, after the SAP was bound to the partner. With bit 0x04
// the credit is exchanged first: an acknowledgement goes out, and sending waits for the partner's.
// Without it both sides start with a credit of 1.
void OpenDataPhase(qnl4_conn* c)
{
    c->phase = 3;
    c->state = 0;
    c->send_state = 0;
    c->ack_state = 0;
    if ((c->partner_opts & 0x04) != 0)
    {
        SendAck(c, false);
    }
    else
    {
        c->send_credit = 1;
        c->rcv_credit = 1;
    }
    if (c->current != nullptr && (c->current->opcode == L4_OPC_CONNECT || c->current->opcode == L4_OPC_ACCEPT))
        AnswerCurrent(c, L4_RSP_OK);
    Send(c);
}

// The address blocks of a confirmation and the request it answers must match.
bool ConfirmationMatches(const BYTE* confirmation, const BYTE* request)
{
    // The partner answers with the two address parts exchanged, so the confirmation's first part
    // is compared with the request's called part. For 2 calling and 3 called bytes, the 3 called
    // bytes stand at offset 8 and the 2 calling bytes at 11.
    if (confirmation[4] != request[6] || confirmation[5] != request[7])
        return false;
    const BYTE* requestCalling = request + 8;
    const BYTE* requestCalled = request + 8 + request[5];
    if (std::memcmp(confirmation + 8, requestCalled, request[7]) != 0)
        return false;
    // With 0xFF as the form of the second part, that part is not compared and the first one
    // decides.
    if (confirmation[6] == 0xFF)
        return true;
    return confirmation[6] == request[4] && confirmation[7] == request[5] &&
           std::memcmp(confirmation + 8 + confirmation[5], requestCalling, request[5]) == 0;
}

// Puts a handled block back and lends a receive buffer again. The PDU may be overwritten from then
// on, so callers read credit, sequence number and partner SAP before.
void ProvideAgain(qnl4_conn* c, BYTE* apb)
{
    ReturnToPools(c, apb);
    ProvideConnResources(c);
}

// Picks up the step that stopped for want of a block or buffer, recognised by the "wanted" states.
// During a retry delay the flag keeps states 10 and 18 waiting for the timer. In the data phase
// acknowledgements get the free resources before user data.
void RetryPending(qnl4_conn* c)
{
    if (c->phase == 2 && c->state == 10 && (c->flags & kRetryDelay) == 0)
        SendConnectRequest(c);
    else if (c->phase == 2 && c->state == 15)
        SendConfirmation(c);
    else if (c->phase == 4 && c->state == 18 && (c->flags & kRetryDelay) == 0)
        SendDisconnectPdu(c, false);
    else if (c->phase == 4 && c->state == 21)
        SendDisconnectPdu(c, true);
    else if (c->phase == 4 && c->state == 23)
        WithdrawStep(c);
    else if (c->phase == 4 && c->state == 25)
        FinalStep(c);
    if (c->phase == 3)
    {
        if (c->ack_state == 35 || c->ack_state == 37)
            SendAck(c, c->ack_state == 37);
        Send(c);
        Deliver(c);
    }
}

void RefuseReceivedConnect(qnl4_conn* c);

// The partner acknowledged the message whose last data PDU went out: the send ends and the
// next one starts.
void AcknowledgeMessage(qnl4_conn* c, BYTE credit)
{
    StopTimer(c);
    // A credit of 0 leaves send_credit as it was; the next send then waits until a separate credit
    // PDU arrives.
    if (credit != 0)
        c->send_credit = credit;
    c->send_state = 0;
    if (!c->sends.empty())
    {
        L4_RQB* head = c->sends.front();
        c->sends.pop_front();
        c->sendSegment = 0;
        GiveBack(c->channel, head, L4_RSP_OK);
    }
    Send(c);
}

// Handles what arrived at the connection's own SAP. Each path has to pass the block on, to the
// pools or to the received queue, because a block that gets lost would lower the number of receive
// buffers for good.
void ConnIndication(qnl4_conn* c, BYTE* apb)
{
    if (c->rcv_resources > 0)
        --c->rcv_resources;
    if (apb[apb::rsp_st] == 0xA6)
    {
        ReturnToPools(c, apb);
        // During the withdrawal the buffers are collected and not lent again. In state 24 the
        // withdraw confirmation takes the next step, in state 25 the last returning buffer does.
        if (c->phase == 4 && (c->state == 25 || c->state == 24))
        {
            if (c->state == 25)
                FinalStep(c);
            return;
        }
        ProvideConnResources(c);
        return;
    }
    const BYTE* pdu = ApbPointer(apb, apb::req_buf, 1);
    const BYTE length = apb[apb::req_len];
    const BYTE source = static_cast<BYTE>(apb[apb::rem_adr] & 0x7F);
    // PDUs count when they come from the partner's station and SAP. A confirmation is let through
    // from another SAP as well, because the active side sent its request to SAP 0 and learns the
    // partner's real SAP from the answer.
    const bool fromPartner = source == c->rem_adr && (apb[apb::rsap] == c->rsap || pdu[0] == PDU_CONFIRM);
    if (pdu == nullptr || length == 0 || !fromPartner)
    {
        ProvideAgain(c, apb);
        return;
    }
    switch (pdu[0])
    {
    case PDU_CONFIRM:
        if (c->phase == 2 && c->state == 12 && c->sent_connect != nullptr &&
            ConfirmationMatches(pdu, ApbPointer(c->sent_connect, apb::req_buf, 8)))
        {
            c->partner_opts = pdu[1];
            ReturnToPools(c, c->sent_connect);
            c->sent_connect = nullptr;
            StopTimer(c);
            // Read before ProvideAgain gives the block back. From here on PDUs from this partner
            // SAP pass the test above.
            c->rsap = apb[apb::rsap];
            ProvideAgain(c, apb);
            BYTE* modify = ConnApb(c);
            if (modify == nullptr)
            {
                c->state = 13;
                return;
            }
            // Binds the active SAP, opened for an unknown partner SAP, to the one just learned.
            // Data transfer begins only when this change is confirmed, in ConnFmaConfirm.
            modify[apb::opcode] = QNL4_LOWER_SAP_MOD;
            modify[apb::sap] = c->lsap;
            modify[16] = c->max_pdu;
            modify[17] = c->rem_adr;
            modify[18] = c->rsap;
            modify[19] = 12;
            c->state = 14;
            SendLower(c->channel, modify);
            return;
        }
        {
            // Outside the wait for it, a confirmation from the partner's SAP does not fit.
            const bool fromPartnerSap = apb[apb::rsap] == c->rsap && !(c->phase == 2 && c->state == 12);
            ProvideAgain(c, apb);
            if (fromPartnerSap)
                ProtocolError(c);
        }
        return;
    case PDU_DISCONNECT:
        ProvideAgain(c, apb);
        if (c->phase == 2 && c->state == 12)
        {
            // Refused: the connect request goes out again after the retry delay while
            // repetitions are left.
            StopTimer(c);
            if (c->connect_retries == 0)
            {
                Release(c, L4_RSP_ERR_REM_ABORT);
                return;
            }
            // Unlimited repetition is not counted down; otherwise 0xFFFF would turn into an
            // ordinary large number.
            if (c->connect_retries != 0xFFFF)
                --c->connect_retries;
            c->retries = 2;
            const WORD delay = static_cast<WORD>(c->channel->path_copy[16] | c->channel->path_copy[17] << 8);
            if (delay == 0xFFFF)
            {
                ExamineStations(c);
                return;
            }
            c->state = 10;
            c->flags |= kRetryDelay;
            StartTimer(c, delay);
        }
        else if (c->phase == 2 && c->state == 15)
        {
            // The confirmation was not sent yet: the partner's request is refused from SAP 0.
            RefuseReceivedConnect(c);
            Release(c, L4_RSP_ERR_REM_ABORT);
        }
        else if (c->phase == 3 || (c->phase == 2 && c->state >= 13))
            ConfirmDisconnect(c, L4_RSP_ERR_REM_ABORT);
        else if (c->phase == 4 && (c->state == 19 || c->state == 20))
        {
            // The partner's own request crossed the one sent from here. That serves as the answer,
            // and the release goes on.
            StopTimer(c);
            WithdrawStep(c);
        }
        else if (c->phase == 4 && (c->state == 17 || c->state == 18))
        {
            // Both sides release: the partner's request is confirmed.
            c->flags &= ~kRetryDelay;
            ConfirmDisconnect(c, c->reason);
        }
        return;
    case PDU_DISCONNECT_CONFIRM:
        ProvideAgain(c, apb);
        if (c->phase == 4 && c->state == 20)
        {
            StopTimer(c);
            WithdrawStep(c);
        }
        else if (c->phase != 4)
            ProtocolError(c);
        return;
    case PDU_ACK:
    {
        // An acknowledgement without a credit byte grants 1.
        const BYTE credit = length >= 2 ? pdu[1] : 1;
        ProvideAgain(c, apb);
        if (c->phase == 2 && c->state == 17)
        {
            // The partner's first acknowledgement opens the data phase of the passive side.
            StopTimer(c);
            c->phase = 3;
            c->state = 0;
            c->send_credit = credit;
            SendAck(c, false);
            if (c->current != nullptr && c->current->opcode == L4_OPC_ACCEPT)
                AnswerCurrent(c, L4_RSP_OK);
            Send(c);
            return;
        }
        if (c->phase == 3 && c->send_state == 31 && (c->flags & kActiveSide) != 0 && (c->partner_opts & 0x04) == 0)
        {
            // A partner without the acknowledgement exchange acknowledges a message with this
            // PDU: it ends the message.
            AcknowledgeMessage(c, credit);
            return;
        }
        // New credit is expected only after the old has been used up; an acknowledgement that
        // comes earlier falls through to the protocol error.
        if (c->phase == 3 && c->send_credit == 0)
        {
            c->send_credit = credit;
            // The sender was waiting with the timer running; a stop here keeps the coming data
            // transfer from being ended by it.
            if (c->send_state == 30)
            {
                StopTimer(c);
                c->send_state = 0;
            }
            Send(c);
            return;
        }
        if (c->phase != 4)
            ProtocolError(c);
        return;
    }
    case PDU_MESSAGE_ACK:
    {
        const BYTE credit = length >= 2 ? pdu[1] : 0;
        const BYTE seq = length >= 3 ? pdu[2] : 0;
        ProvideAgain(c, apb);
        // The number has to name the last PDU of the message just sent, so an acknowledgement for
        // another message does not end this one.
        if (c->phase == 3 && c->send_state == 31 && seq == c->last_seq_sent)
        {
            AcknowledgeMessage(c, credit);
            return;
        }
        if (c->phase != 4)
            ProtocolError(c);
        return;
    }
    case PDU_DROPPED:
        ProvideAgain(c, apb);
        return;
    case PDU_DATA:
    case PDU_LAST_DATA:
        // Data is accepted within the granted credit and with the expected number. Anything else
        // returns its buffer and, outside the release, counts as a protocol error.
        if (c->phase == 3 && c->rcv_credit != 0 && length >= 2 && pdu[1] == c->rcv_seq)
        {
            c->rcv_seq = NextSeq(c->rcv_seq);
            if (pdu[0] == PDU_DATA)
            {
                --c->rcv_credit;
            }
            else
            {
                // The partner gives up its remaining credit with the message end, so it is
                // cancelled here as well to keep both counts equal.
                c->rcv_credit = 0;
                c->last_seq_rcvd = pdu[1];
            }
            // The block now belongs to the received queue. Another buffer may be lent at once,
            // while Deliver copies as far as receive requests allow.
            c->received.push_back(apb);
            ProvideConnResources(c);
            Deliver(c);
            return;
        }
        ProvideAgain(c, apb);
        if (c->phase != 4)
            ProtocolError(c);
        return;
    default:
        ProvideAgain(c, apb);
        if (c->phase != 4)
            ProtocolError(c);
        return;
    }
}

// A confirmation of a sent PDU: 0 delivered, 1 not ready, 2 partner SAP missing, 3 no answer.
int ConfirmClass(BYTE status)
{
    switch (status)
    {
    case 0:
    case 8:
    case 10:
        return 0;
    case 2:
    case 12:
    case 13:
        return 1;
    case 3:
    case 15:
        return 2;
    // Status values not listed above count as no answer, which callers turn into a local network
    // event.
    default:
        return 3;
    }
}

// Looks at the bytes the partner returned together with the link layer confirmation. An
// acknowledgement in reply to a data PDU brings new credit this way, without a PDU of its own;
// unexpected content is a protocol error.
void ExamineReply(qnl4_conn* c, BYTE* apb, int slot)
{
    const BYTE received = apb[apb::resp_len];
    if (received == 0 || apb[apb::rsp_st] == 0)
        return;
    const BYTE* reply = c->templates + slot * 6;
    if (reply[0] == PDU_ACK && (slot == kSlotData || slot == kSlotLastData))
        c->send_credit = received >= 2 ? reply[1] : 1;
    else if (reply[0] != 0 && reply[0] != 4 && reply[0] != PDU_ACK)
        ProtocolError(c);
}

// Continues after the link layer has dealt with a sent PDU. Cases that leave with break go to the
// common end, where a waiting release or a step short of resources is resumed with the block that
// was just returned.
void ConnSrdConfirm(qnl4_conn* c, BYTE* apb)
{
    if (c->srd_out > 0)
        --c->srd_out;
    BYTE* slotStart = ApbPointer(apb, apb::resp_buf, 6);
    // The reply address is the start of a template slot, so its distance from the templates
    // divided by 6 is the slot number. -1 leads to the default case, which merely returns the
    // block.
    const int slot =
        c->templates != nullptr && slotStart != nullptr ? static_cast<int>((slotStart - c->templates) / 6) : -1;
    const int kind = ConfirmClass(apb[apb::rsp_st]);
    // A delivered PDU ends its series of repetitions, and the next one starts with the full
    // number.
    if (kind == 0)
        c->retries = c->channel->path_copy[9];
    switch (slot)
    {
    case kSlotConnect:
        if (c->phase == 2 && c->state == 11 && kind == 0)
        {
            // Block and buffer are not returned yet: the confirmation is compared with this
            // request when it comes.
            c->sent_connect = apb;
            c->state = 12;
            StartTimer(c, c->timeout);
            return;
        }
        ReturnToPools(c, apb);
        if (c->state != 11)
            break; // the connection went on without it
        // LocalAbort ended the connection while the request was out and left the release to this
        // confirmation.
        if (c->phase == 4)
        {
            WithdrawStep(c);
            return;
        }
        if (kind == 1 && UseRetry(c))
            SendConnectRequest(c);
        else if (kind != 0)
            NetworkLost(c, kind == 3 ? L4_RSP_ERR_LOC_NET : L4_RSP_ERR_REM_NET);
        return;
    case kSlotConfirm:
        ReturnToPools(c, apb);
        if (c->phase == 2 && c->state == 16)
        {
            if (kind == 0)
            {
                // The partner's request goes back to SAP 0 as a receive buffer.
                if (c->rcvd_connect != nullptr && c->device != nullptr)
                    ProvideAgainAtSap0(c->device, c->rcvd_connect);
                c->rcvd_connect = nullptr;
                c->state = 17;
                StartTimer(c, c->timeout);
                return;
            }
            if (kind == 1 && UseRetry(c))
            {
                SendConfirmation(c);
                return;
            }
            NetworkLost(c, kind == 3 ? L4_RSP_ERR_LOC_NET : L4_RSP_ERR_REM_NET);
            return;
        }
        break;
    case kSlotDisconnect:
        ReturnToPools(c, apb);
        if (c->state != 19)
            break;
        if ((c->flags & kNoDisconnectWait) != 0)
        {
            WithdrawStep(c);
        }
        else if (kind == 0)
        {
            // The request has reached the partner; the timer limits the wait for its disconnect
            // confirmation.
            c->state = 20;
            StartTimer(c, c->timeout);
        }
        else if (c->retries > 0)
        {
            // Any failure counts as a partner not ready: the request goes out again after
            // the retry delay (or at once without one).
            --c->retries;
            c->state = 18;
            const WORD delay = static_cast<WORD>(c->channel->path_copy[16] | c->channel->path_copy[17] << 8);
            if (delay == 0xFFFF)
            {
                SendDisconnectPdu(c, false);
                return;
            }
            c->flags |= kRetryDelay;
            StartTimer(c, delay);
        }
        else
        {
            c->retries = c->channel->path_copy[9];
            Release(c, L4_RSP_ERR_REM_NET);
        }
        return;
    case kSlotDisconnectConfirm:
        ReturnToPools(c, apb);
        if (c->state == 22)
        {
            // A partner not ready gets it again at once while repetitions are left.
            if (kind == 1 && UseRetry(c))
                SendDisconnectPdu(c, true);
            else
                WithdrawStep(c);
            return;
        }
        break;
    case kSlotAck:
    case kSlotMessageAck:
    {
        const bool message = slot == kSlotMessageAck;
        if (kind == 1 && c->phase == 3 && UseRetry(c))
        {
            ReturnToPools(c, apb);
            // The acknowledgement is built anew instead of repeated, so it carries the credit that
            // holds now.
            SendAck(c, message);
            return;
        }
        ExamineReply(c, apb, slot);
        ReturnToPools(c, apb);
        if (kind != 0)
        {
            if (c->phase == 4 && c->state == 25)
                break; // the final step waited for this confirmation
            NetworkLost(c, kind == 3 ? L4_RSP_ERR_LOC_NET : L4_RSP_ERR_REM_NET);
            return;
        }
        // The partner has the PDU now, so the credit written into it takes effect. It is read back
        // from the template, since the number of lent buffers may have changed since.
        c->rcv_credit = (c->templates + slot * 6 + 2)[1];
        c->ack_state = 0;
        // A message acknowledgement may have granted 0. The partner could then not go on sending,
        // so a credit PDU follows.
        if (message && c->rcv_credit == 0)
            SendAck(c, false);
        else
            Deliver(c);
        break;
    }
    case kSlotData:
    case kSlotLastData:
        if (kind == 1 && c->phase == 3 && UseRetry(c))
        {
            // The same block goes down again unchanged; header and reply area are still in the
            // template, and the send state still shows a PDU under way.
            ++c->srd_out;
            SendLower(c->channel, apb);
            return;
        }
        ExamineReply(c, apb, slot);
        ReturnToPools(c, apb);
        if (kind != 0)
        {
            if (c->phase == 4 && c->state == 25)
                break; // the final step waited for this confirmation
            NetworkLost(c, kind == 3 ? L4_RSP_ERR_LOC_NET : L4_RSP_ERR_REM_NET);
            return;
        }
        if (slot == kSlotLastData && c->phase == 3)
        {
            // The message has been sent completely. The send request stays unanswered until the
            // partner acknowledges it or the timer ends the connection.
            c->send_state = 31;
            StartTimer(c, c->timeout);
            return;
        }
        if (c->phase == 3)
        {
            c->send_state = 0;
            Send(c);
        }
        break;
    default:
        ReturnToPools(c, apb);
        break;
    }
    if (c->phase == 4 && c->state == 25)
        FinalStep(c);
    else
        RetryPending(c);
}

void ConnFmaConfirm(qnl4_conn* c, BYTE code, BYTE* apb)
{
    const BYTE status = apb[apb::st];
    // Returned first, because the steps below take a block from the same pool.
    ReturnToPools(c, apb);
    switch (code)
    {
    case QNL4_LOWER_SAP_ACT_CON:
        if (status != 0)
        {
            // The SAP was not activated and kSapActive is not set, so the release will skip its
            // deactivation.
            Release(c, L4_RSP_ERR_RESOURCE);
            return;
        }
        c->flags |= kSapActive;
        // The connection was aborted while the activation was under way. FinalStep now finds the
        // SAP active and deactivates it.
        if (c->phase == 4)
        {
            FinalStep(c);
            return;
        }
        if ((c->flags & kActiveSide) == 0)
        {
            c->retries = c->channel->path_copy[9];
            SendConfirmation(c);
            return;
        }
        c->retries = 2;
        // The active side can send only when both stations are in the ring, so the live list
        // decides how it goes on.
        ExamineStations(c);
        return;
    case QNL4_LOWER_SAP_MOD_CON:
        if (c->phase == 2 && c->state == 14 && status == 0)
            OpenDataPhase(c);
        else if (c->phase == 4)
            RetryPending(c);
        return;
    case QNL4_LOWER_WITHDRAW_CON:
        if (c->state == 24)
            FinalStep(c);
        return;
    case QNL4_LOWER_SAP_DEACT_CON:
        // Cleared before the resources are freed, so the SAP number returns to the pool only after
        // the link layer has let go of it.
        c->flags &= ~kSapActive;
        if (c->state == 26)
        {
            FreeResources(c);
            ReturnToIdle(c);
        }
        return;
    default:
        ENGINE_FATAL('P', 10);
    }
}

// Local abort (disconnect or close) by phase and state.
void RejectAtSap0(QnDevice* device, BYTE* apb);

void RefuseReceivedConnect(qnl4_conn* c)
{
    // The request's buffer goes out as the refusal and later returns to SAP 0 through the
    // confirmation. The pointer is cleared so that FinalStep does not return it a second time.
    if (c->rcvd_connect != nullptr && c->device != nullptr)
        RejectAtSap0(c->device, c->rcvd_connect);
    c->rcvd_connect = nullptr;
}

void LocalAbort(qnl4_conn* c)
{
    const WORD code = L4_RSP_ERR_LOC_ABORT;
    switch (c->phase)
    {
    case 1:
        c->reason = code;
        // A partner whose request was matched but not yet answered is refused from SAP 0.
        RefuseReceivedConnect(c);
        FreeResources(c);
        ReturnToIdle(c);
        return;
    case 2:
        // An activation or a connect request is still with the link layer. Only the phase changes
        // here; the state is kept, because the confirmation recognises its own case by it.
        if (c->state == 7 || c->state == 11)
        {
            c->reason = code;
            c->phase = 4; // the outstanding confirmation continues the release
            return;
        }
        // The passive side that has not answered its partner yet refuses it from SAP 0.
        if (c->state == 15 || (c->state == 6 && (c->flags & kActiveSide) == 0))
        {
            RefuseReceivedConnect(c);
            Release(c, code);
            return;
        }
        // From state 12 on the partner may know of the connection and is told of its end. In the
        // earlier states nothing has reached it, and the resources are simply taken back.
        if (c->state >= 12)
            Disconnect(c, code);
        else
            Release(c, code);
        return;
    case 3:
        Disconnect(c, code);
        return;
    default:
        return;
    }
}

// Obtains the SAP, five blocks, three buffers and the templates. On false some of it may already
// be held; the caller then runs FreeResources, which finds the parts through c->device, and that
// is why the device is set first.
bool AllocateConnResources(qnl4_conn* c, QnDevice* device)
{
    c->device = device;
    c->lsap = QnL4_ALLOC_CN(device->sys);
    if (c->lsap == 0)
        return false;
    c->holdsResources = true;
    for (int i = 0; i < 5; ++i)
    {
        BYTE* apb = NewApb(device->sys);
        if (apb == nullptr)
            return false;
        c->free_apbs.push_back(apb);
    }
    for (int i = 0; i < 3; ++i)
    {
        BYTE* buffer = QnL4_ALLOC_LOWER_MEM(c->max_pdu, device->sys);
        if (buffer == nullptr)
            return false;
        c->free_bufs.push_back(buffer);
    }
    c->templates = static_cast<BYTE*>(LowMemoryArena::Allocate(48));
    if (c->templates == nullptr)
        return false;
    // The rows have to stand in the order of the kSlot constants. Each row fills bytes 2 to 5 of
    // its slot: the row for slot 4 is copied to templates + 26.
    static const BYTE kTemplate[8][4] = {{PDU_CONNECT, 4, 0, 0x80},
                                         {PDU_CONFIRM, 4, 0, 0x80},
                                         {PDU_DISCONNECT},
                                         {PDU_DISCONNECT_CONFIRM},
                                         {PDU_ACK},
                                         {PDU_MESSAGE_ACK},
                                         {PDU_DATA},
                                         {PDU_LAST_DATA}};
    for (int slot = 0; slot < 8; ++slot)
        std::memcpy(c->templates + slot * 6 + 2, kTemplate[slot], 4);
    return true;
}

void ActivateSap(qnl4_conn* c)
{
    c->phase = 2;
    c->state = 6;
    // A request without a timeout of its own gets the path's, low byte first: 0x2C and 0x01 give
    // 300.
    if (c->timeout == 0)
        c->timeout = static_cast<WORD>(c->channel->path_copy[14] | c->channel->path_copy[15] << 8);
    BYTE* apb = ConnApb(c);
    if (apb == nullptr)
        return;
    apb[apb::opcode] = QNL4_LOWER_SAP_ACT;
    apb[apb::sap] = c->lsap;
    apb[16] = c->max_pdu;
    apb[17] = c->rem_adr;
    // The active side learns its partner's SAP only with the confirmation.
    const bool active = (c->flags & kActiveSide) != 0;
    apb[18] = active ? 0xFF : c->rsap;
    apb[19] = active ? 11 : 12;
    // State 7 marks the activation as outstanding. LocalAbort relies on this to leave the release
    // to the confirmation.
    c->state = 7;
    SendLower(c->channel, apb);
}

void Connect(QnChannel* channel, L4_RQB* rqb)
{
    qnl4_conn* c = ConnOf(rqb->cn_id);
    if (c == nullptr || c->channel != channel)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_REF);
        return;
    }
    // Only an idle connection may connect. One with a pending await is in phase 1 as well, but in
    // state 1, and is refused.
    if (c->phase != 1 || c->state != 0)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
        return;
    }
    BYTE* address = rqb->address;
    const BYTE devIndex = address != nullptr ? address[2] : 0xFF;
    if (address == nullptr || devIndex >= kEngineDevices)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_PARAM);
        return;
    }
    const L4_ADDRESS_FIELDS f = TranAddressFields(address);
    enum
    {
        L3,
        L4,
        L5,
        L6,
        L7,
        L8,
        L9,
        L10,
        L11
    };
    // Finds the station to send to. A single byte in L8 with L7 and L11 empty is the station
    // itself, so {5} gives 5; with L11 of one byte that byte is taken instead. L7 and L8 without
    // L11 are answered as a route error. In the other cases 0xFFFF remains, which the range check
    // below refuses.
    WORD station = 0xFFFF;
    if (f.length[L7] == 0 && f.length[L8] == 1 && f.length[L11] == 0)
        station = f.field[L8][0];
    else if (f.length[L8] != 0 && f.length[L11] == 1)
        station = f.field[L11][0];
    else if (f.length[L7] != 0 && f.length[L8] != 0 && f.length[L11] == 0)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_ROUTE);
        return;
    }
    QnDevice* device = g_engine->devices[devIndex].get();
    if (station > 126 || device == nullptr)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_PARAM);
        return;
    }
    // The block is not copied. BuildConnectPdu reads it for each attempt, so the caller has to
    // leave it unchanged until the connect is answered.
    c->address = address;
    c->rem_adr = static_cast<BYTE>(station);
    c->max_pdu = rqb->max_pdu != 0 ? rqb->max_pdu : 242;
    c->connect_retries = rqb->connect_retries;
    c->timeout = rqb->conn_timeout;
    c->priority = 0;
    c->current = rqb;
    ++channel->busy_conns;
    c->flags |= kActiveSide;
    // The request goes to SAP 0 of the partner, where awaits are served; the confirmation supplies
    // the real SAP.
    c->rsap = 0;
    if (!AllocateConnResources(c, device))
    {
        c->reason = L4_RSP_ERR_RESOURCE;
        FreeResources(c);
        if (!c->holdsResources && channel->busy_conns > 0 && c->lsap == 0)
            --channel->busy_conns;
        ReturnToIdle(c);
        return;
    }
    ActivateSap(c);
}

// Sends the open by its own call, since there is no lower handle yet. The channel's index travels
// in the block, and DeviceLowerDone continues with the confirmation.
void SendLowerOpen(QnChannel* channel)
{
    QnDevice* device = channel->device;
    BYTE* apb = NewApb(device->sys);
    if (apb == nullptr)
    {
        ENGINE_FATAL('U', 1);
        return;
    }
    apb[apb::opcode] = QNL4_LOWER_OPEN;
    apb[8] = channel->index;
    apb[14] = channel->sys->path;
    channel->state = 2;
    QnL4_OPEN_CHANNEL_LOWER(apb, device->sys);
}

// The last request of a channel. Its confirmation frees the device and the channel and answers the
// close.
void SendLowerClose(QnChannel* channel)
{
    QnDevice* device = channel->device;
    channel->state = 7;
    BYTE* apb = NewApb(device->sys);
    if (apb == nullptr)
    {
        ENGINE_FATAL('U', 2);
        return;
    }
    apb[apb::opcode] = QNL4_LOWER_CLOSE;
    apb[apb::handle] = channel->lower_handle;
    ApbPutWord(apb, apb::usr, 0xFFFF);
    channel->state = 8;
    QnL4_CLOSE_CHANNEL_LOWER(apb, device->sys);
}

// The path information is released through the record, so this comes before the slot is emptied.
// The channel pointer is invalid afterwards.
void FreeChannel(QnChannel* channel)
{
    QnL4_RELEASE_PATH_INFO(channel->sys, channel->path_info);
    g_engine->channels[channel->index].reset();
}

// Handles confirmations and indications for the device and SAP 0, and drives both its start and
// its stop. Each case reuses, stores or frees the block it was given.
void DeviceLowerDone(QnDevice* device, BYTE code, BYTE* apb)
{
    QnChannel* channel = device->channel;
    switch (code)
    {
    case QNL4_LOWER_OPEN_CON:
    {
        const BYTE openStatus = apb[16];
        // Both values are copied because the block is freed before they are used.
        const BYTE lowerHandle = apb[9];
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        if (openStatus != 0)
        {
            // The channel goes with its path information, and so does a device it brought.
            L4_RQB* pending = channel->pending;
            channel->pending = nullptr;
            const BYTE userHandle = channel->user_handle;
            // A device still in state 0 was not started by another channel and goes with this one.
            if (device->dev_state == 0)
                g_engine->devices[device->dev_index].reset();
            FreeChannel(channel);
            if (pending != nullptr)
            {
                // GiveBack needs the channel, which no longer exists here. The same fields are
                // filled by hand from the saved handle, and the request's own done routine is
                // called.
                pending->response = L4_RSP_ERR_LOWER_LAYER;
                pending->handle = userHandle;
                std::memset(pending->work, 0xFF, sizeof(pending->work));
                if (pending->done != nullptr)
                    pending->done(pending);
            }
            return;
        }
        channel->lower_handle = lowerHandle;
        // The device is already running for another open, so nothing has to be started and the
        // channel opens at once.
        if (device->dev_state != 0)
        {
            AnswerOpen(channel, L4_RSP_OK);
            return;
        }
        channel->state = 3;
        StartDevice(device);
        return;
    }
    case QNL4_LOWER_CLOSE_CON:
    {
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        // The device record goes only once nothing of the link layer is left in it.
        if (device->dev_resources != 0 || device->dev_out != 0 || (device->dev_flags & 0xF0) != 0 ||
            device->las != nullptr || !device->deferred.empty())
        {
            ENGINE_FATAL('P', 21);
            return;
        }
        if (device->spare_apb != nullptr)
            QnL4_FREE_LOWER_RQB(device->spare_apb, device->sys);
        if (device->spare_buf != nullptr)
            QnL4_FREE_LOWER_MEM(device->spare_buf, device->sys);
        g_engine->devices[device->dev_index].reset();
        L4_RQB* pending = channel->pending;
        const BYTE userHandle = channel->user_handle;
        channel->pending = nullptr;
        FreeChannel(channel);
        if (pending != nullptr)
        {
            pending->response = L4_RSP_OK;
            pending->handle = userHandle;
            std::memset(pending->work, 0xFF, sizeof(pending->work));
            if (pending->done != nullptr)
                pending->done(pending);
        }
        return;
    }
    case QNL4_LOWER_SAP_ACT_CON:
        if (device->dev_state != 4 || apb[apb::st] != 0)
        {
            ENGINE_FATAL('P', 20);
            return;
        }
        // The confirmed block becomes the first receive block of SAP 0: ProvideDeviceResources
        // takes the spare before it allocates. State 6 has to be set first, or that function would
        // provide nothing.
        device->spare_apb = apb;
        device->dev_state = 6;
        ProvideDeviceResources(device);
        // The channel opens with every receive resource of SAP 0 in place.
        if (device->dev_resources != device->dev_path[11])
        {
            ENGINE_FATAL('P', 24);
            return;
        }
        AnswerOpen(channel, L4_RSP_OK);
        return;
    case QNL4_LOWER_LAS_READ_CON:
        LasReadDone(device, apb);
        return;
    case QNL4_LOWER_LAS_TRIGGER_IND:
        LasTriggered(device, apb);
        return;
    case QNL4_LOWER_LAS_ACT_CON:
        QnL4_FREE_LOWER_MEM(ApbPointer(apb, apb::fma_buf, 1), device->sys);
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        device->dev_flags &= ~0x10;
        FinishDeviceStop(device);
        return;
    case QNL4_LOWER_LAS_DEACT_CON:
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        device->dev_flags &= ~0x80;
        FinishDeviceStop(device);
        return;
    case QNL4_LOWER_WITHDRAW_CON:
        if (device->dev_out > 0)
            --device->dev_out;
        QnL4_FREE_LOWER_RQB(apb, device->sys);
        // The withdraw confirmation and the returned buffers may come in either order. Both places
        // make this test, and the later one moves the stop on.
        if (device->dev_state == 8 && device->dev_resources == 0 && device->dev_out == 0)
        {
            device->dev_state = 9;
            StopDeviceStep(device);
        }
        return;
    case QNL4_LOWER_SAP_DEACT_CON:
        device->dev_state = 13;
        std::memset(apb, 0, 24);
        device->dev_state = 14;
        // Marked before the request goes down, so FinishDeviceStop waits for its confirmation. The
        // block of the SAP confirmation is used again for it.
        device->dev_flags |= 0x80;
        device->dev_state = 15;
        FmaRequest(device, apb, QNL4_LOWER_LAS_DEACT, 0, nullptr, 0);
        return;
    case QNL4_LOWER_INDICATION:
    {
        if (device->dev_resources > 0)
            --device->dev_resources;
        BYTE* pdu = ApbPointer(apb, apb::req_buf, 1);
        // The device is stopping: returned buffers are freed rather than lent again, and the last
        // one may let the stop proceed.
        if (device->dev_state >= 7)
        {
            QnL4_FREE_LOWER_MEM(pdu, device->sys);
            QnL4_FREE_LOWER_RQB(apb, device->sys);
            if ((device->dev_state == 7 || device->dev_state == 8) && device->dev_resources == 0 &&
                device->dev_out == 0)
            {
                device->dev_state = 9;
                StopDeviceStep(device);
            }
            return;
        }
        if (apb[apb::rsp_st] != 0 && apb[apb::rsp_st] != 0xA6)
        {
            ENGINE_FATAL('P', 22);
            return;
        }
        // SAP 0 takes connect requests only. Other PDUs are dropped, and their buffer is lent
        // again.
        if (apb[apb::rsp_st] == 0 && pdu != nullptr && pdu[0] == PDU_CONNECT)
        {
            IncomingConnect(device, apb);
            return;
        }
        ProvideAgainAtSap0(device, apb);
        return;
    }
    case QNL4_LOWER_SRD_CON_LOW:
    case QNL4_LOWER_SRD_CON_HIGH:
        // What is confirmed here is a refusal sent by RejectAtSap0. Its buffer becomes a receive
        // buffer again, or is freed when the device is stopping.
        if (device->dev_out > 0)
            --device->dev_out;
        ProvideAgainAtSap0(device, apb);
        if (device->dev_state >= 7 && device->dev_state <= 9 && device->dev_resources == 0 && device->dev_out == 0)
        {
            device->dev_state = 9;
            StopDeviceStep(device);
        }
        return;
    default:
        ENGINE_FATAL('L', code);
    }
}

// Refuses a connect request: its own buffer carries the disconnect PDU from SAP 0 back to
// the sender's SAP.
void RejectAtSap0(QnDevice* device, BYTE* apb)
{
    QnChannel* channel = device->channel;
    // Buffer, station and SAP are stored in the block that is about to be cleared, so they are
    // read first.
    BYTE* pdu = ApbPointer(apb, apb::req_buf, 1);
    const BYTE source = static_cast<BYTE>(apb[apb::rem_adr] & 0x7F);
    const BYTE sourceSap = apb[apb::rsap];
    pdu[0] = PDU_DISCONNECT;
    std::memset(apb, 0, 24);
    apb[apb::opcode] = QNL4_LOWER_SRD_HIGH;
    ApbPutWord(apb, apb::usr, device->dev_index);
    ApbPutPointer(apb, apb::req_buf, pdu);
    apb[apb::req_len] = 1;
    apb[apb::rem_adr] = source;
    apb[apb::rsap] = sourceSap;
    apb[apb::lsap] = 0;
    // Counted as outstanding so that SAP 0 stays active until the refusal has been sent.
    ++device->dev_out;
    SendLower(channel, apb);
}

// The address parts of an incoming connect request.
struct IncomingAddress
{
    // Station from which the PDU came over the link. For a routed request this is the last station
    // on the way, while route_1b names the caller.
    BYTE source = 0;
    std::vector<BYTE> route_1a, route_1b, callingSelector, route_2a, calledStation, calledSelector;
    bool hasRoute1b = false;
    bool calledRouted = false;
};

// Splits one address part. A plain part is the selector alone. A routed one starts with three
// lengths: 1, 1, 2 followed by 0A, 05, 41, 42 gives a = {0A}, b = {05} and the selector {41, 42},
// using 3 + 1 + 1 + 2 = 7 bytes.
bool ParsePart(const BYTE* part, size_t length, bool routed, std::vector<BYTE>* a, std::vector<BYTE>* b,
               std::vector<BYTE>* selector)
{
    if (!routed)
    {
        selector->assign(part, part + length);
        return true;
    }
    // The three lengths come from the partner and are checked against the part before a byte is
    // copied. A part may be longer than its fields; the surplus is ignored.
    if (length < 3 || static_cast<size_t>(3 + part[0] + part[1] + part[2]) > length)
        return false;
    const BYTE* at = part + 3;
    a->assign(at, at + part[0]);
    at += part[0];
    b->assign(at, at + part[1]);
    at += part[1];
    selector->assign(at, at + part[2]);
    return true;
}

bool ParseIncoming(const BYTE* pdu, size_t length, BYTE source, IncomingAddress* in)
{
    // The header of 8 bytes and both announced parts have to lie within the received length, which
    // covers the reads that follow.
    if (length < 8 || static_cast<size_t>(8 + pdu[5] + pdu[7]) > length)
        return false;
    in->source = source;
    in->calledRouted = pdu[6] == 1;
    if (!ParsePart(pdu + 8, pdu[5], pdu[4] == 1, &in->route_1a, &in->route_1b, &in->callingSelector))
        return false;
    in->hasRoute1b = !in->route_1b.empty();
    return ParsePart(pdu + 8 + pdu[5], pdu[7], in->calledRouted, &in->route_2a, &in->calledStation,
                     &in->calledSelector);
}

bool SameField(const BYTE* field, BYTE length, const std::vector<BYTE>& value)
{
    // The lengths are compared first, so the byte comparison stays within both values. Two empty
    // fields are equal.
    return length == value.size() && std::equal(value.begin(), value.end(), field);
}

// How well an await request's address fits the incoming one: -1 when it does not.
int Score(const L4_RQB* rqb, BYTE devIndex, const IncomingAddress& in)
{
    const BYTE* address = rqb->address;
    if (address == nullptr || address[2] != devIndex)
        return -1;
    const L4_ADDRESS_FIELDS f = TranAddressFields(address);
    enum
    {
        L3,
        L4,
        L5,
        L6,
        L7,
        L8,
        L9,
        L10,
        L11
    };
    // An empty field in the await accepts anything and adds nothing. The own selector raises the
    // score to 2, and each partner field given adds 1: an await naming selector and partner
    // station has 3 and wins over one naming the selector alone with 2.
    int score = 1;
    if (f.length[L5] != 0)
    {
        const bool fits = SameField(f.field[L5], f.length[L5], in.calledSelector) ||
                          (f.length[L6] != 0 && SameField(f.field[L6], f.length[L6], in.calledSelector));
        if (!fits)
            return -1;
        score = 2;
    }
    if (f.length[L7] != 0)
    {
        if (!SameField(f.field[L7], f.length[L7], in.route_1a))
            return -1;
        ++score;
    }
    if (f.length[L8] != 0)
    {
        // Without a routed caller, the await's L8 has to be the single byte of the sending
        // station.
        const bool fits = in.hasRoute1b ? SameField(f.field[L8], f.length[L8], in.route_1b)
                                        : f.length[L8] == 1 && f.field[L8][0] == in.source;
        if (!fits)
            return -1;
        ++score;
    }
    if (f.length[L9] != 0)
    {
        ++score;
        const bool fits = SameField(f.field[L9], f.length[L9], in.callingSelector) ||
                          (f.length[L10] != 0 && SameField(f.field[L10], f.length[L10], in.callingSelector));
        if (!fits)
            return -1;
    }
    return score;
}

// Writes the partner's address into a request's l4_address; false when it is too small.
bool WritePartnerAddress(BYTE* address, BYTE devIndex, const IncomingAddress& in)
{
    const std::vector<BYTE> station = {in.source};
    // The address is written from the local point of view: the called fields come first as the own
    // ones, then the calling fields as the partner's. When the request came routed, the sending
    // station goes into the last field.
    const std::vector<BYTE>* fields[9] = {&in.route_2a,
                                          &in.calledStation,
                                          &in.calledSelector,
                                          nullptr,
                                          &in.route_1a,
                                          in.hasRoute1b ? &in.route_1b : &station,
                                          &in.callingSelector,
                                          nullptr,
                                          in.hasRoute1b ? &station : nullptr};
    // 12 bytes precede the fields: the capacity word, the device index and nine lengths. With
    // selectors of 2 bytes on both sides and a station of 1 byte the total is 17.
    size_t total = 12;
    for (const auto* field : fields)
        total += field != nullptr ? field->size() : 0;
    const WORD capacity = TranWord(address, 0);
    // Tested before the first byte is written, so a block that is too small keeps its contents and
    // IncomingConnect can go on to the next await.
    if (total > capacity || total > kL4AddressSize)
        return false;
    address[2] = devIndex;
    BYTE* at = address + 12;
    for (int i = 0; i < 9; ++i)
    {
        const size_t length = fields[i] != nullptr ? fields[i]->size() : 0;
        address[3 + i] = static_cast<BYTE>(length);
        if (length != 0)
            std::memcpy(at, fields[i]->data(), length);
        at += length;
    }
    return true;
}

// A channel of path type 1 has no device of its own and takes requests from whichever device they
// come in on. The others serve just the device they opened.
bool ChannelServes(const QnChannel* channel, const QnDevice* device)
{
    return channel != nullptr && (channel->path_copy[0] == 1 || channel->device == device);
}

// Starts the passive side after an await or accept has taken the request. max_pdu has to be set
// before, since the buffers are allocated with that size.
void StartPassive(qnl4_conn* c)
{
    if (!AllocateConnResources(c, c->device))
    {
        // The partner is refused from SAP 0; the connection is released.
        if (c->rcvd_connect != nullptr)
            RejectAtSap0(c->device, c->rcvd_connect);
        c->rcvd_connect = nullptr;
        c->reason = c->kind == 3 || (c->current != nullptr && c->current->opcode == L4_OPC_ACCEPT)
                        ? L4_RSP_ERR_RESOURCE
                        : L4_RSP_ERR_LOC_ABORT;
        FreeResources(c);
        ReturnToIdle(c);
        return;
    }
    ActivateSap(c);
}

// Waits in state 15 until a receive buffer is lent and a block, a buffer and the partner's request
// are at hand; RetryPending repeats the attempt. The lent buffer has to come first, as the
// partner's first acknowledgement will need it.
void SendConfirmation(qnl4_conn* c)
{
    c->state = 15;
    ProvideConnResources(c);
    if (c->rcv_resources == 0 || c->free_apbs.empty() || c->free_bufs.empty() || c->rcvd_connect == nullptr)
        return;
    const BYTE* request = ApbPointer(c->rcvd_connect, apb::req_buf, 8);
    BYTE* apb = ConnApb(c);
    BYTE* buffer = ConnBuffer(c);
    // The request's address parts exchanged.
    buffer[0] = PDU_CONFIRM;
    // Tells the partner that acknowledgements are exchanged before data; the active side finds the
    // bit in partner_opts.
    buffer[1] = 0x04;
    buffer[2] = c->priority;
    buffer[3] = 0x80;
    buffer[4] = request[6];
    buffer[5] = request[7];
    buffer[6] = request[4];
    buffer[7] = request[5];
    // The called part moves to the front. For a request with 2 calling and 3 called bytes, the 3
    // bytes from offset 10 go to 8 and the 2 bytes from 8 go to 11.
    std::memcpy(buffer + 8, request + 8 + request[5], request[7]);
    std::memcpy(buffer + 8 + request[7], request + 8, request[5]);
    c->state = 16;
    SendPdu(c, apb, kSlotConfirm, buffer, static_cast<BYTE>(8 + request[5] + request[7]), false);
}

// Creates a connection for a wildcard await in the first free slot. Null means that no slot or no
// timer was left. Counting it in open_conns is left to the caller.
qnl4_conn* NewConn(QnChannel* channel, BYTE kind)
{
    for (int i = 0; i < g_engine->connectionCount; ++i)
    {
        if (g_engine->conns[static_cast<size_t>(i)] != nullptr)
            continue;
        auto c = std::make_unique<qnl4_conn>();
        c->index = static_cast<WORD>(i);
        c->kind = kind;
        c->channel = channel;
        if (QnL4_ALLOC_TIMER(1, TRAN_TIME_BASE_1S, &c->timer_id) != TRAN_TIMER_OK)
            return nullptr;
        g_engine->conns[static_cast<size_t>(i)] = std::move(c);
        return g_engine->conns[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

// Finds an owner for a partner's connect request. In the end the block is stored as deferred, kept
// by a connection as rcvd_connect, or sent back as a refusal.
void IncomingConnect(QnDevice* device, BYTE* apb)
{
    const BYTE source = static_cast<BYTE>(apb[apb::rem_adr] & 0x7F);
    if (device->dev_state >= 7)
    {
        RejectAtSap0(device, apb);
        return;
    }
    if (device->las == nullptr)
    {
        device->deferred.push_back(apb);
        return;
    }
    // A request is refused unless both the own station and the sender are in the ring by the
    // current list.
    const bool inRing = device->own_station < 127 && (device->las[device->own_station] & 0x04) != 0 && source < 127 &&
                        (device->las[source] & 0x04) != 0;
    IncomingAddress in;
    const BYTE* pdu = ApbPointer(apb, apb::req_buf, 8);
    if (!inRing || pdu == nullptr || !ParseIncoming(pdu, apb[apb::req_len], source, &in))
    {
        RejectAtSap0(device, apb);
        return;
    }
    auto take = [&](qnl4_conn* c)
    {
        c->priority = pdu[2];
        c->rem_adr = source;
        c->rsap = apb[apb::rsap];
        // The connection now owns the block, and with it a buffer of SAP 0, until the confirmation
        // or the refusal returns it.
        c->rcvd_connect = apb;
        c->device = device;
        // Counted among the channel's busy connections from the match on, so that a release
        // before the accept, or a passive connect without resources, gives the count back.
        ++c->channel->busy_conns;
        c->holdsResources = true;
    };
    // Requests with a routed called address skip the ordinary awaits and go to the wildcards
    // directly.
    if (!in.calledRouted)
    {
        L4_RQB* best = nullptr;
        int bestScore = -1;
        for (L4_RQB* rqb : g_engine->awaits)
        {
            QnChannel* channel = ChannelOf(rqb->handle);
            if (!ChannelServes(channel, device))
                continue;
            const int score = Score(rqb, device->dev_index, in);
            // Only a better score replaces the choice, so among equal ones the await that was
            // posted first wins.
            if (score > bestScore)
                best = rqb, bestScore = score;
        }
        qnl4_conn* c = best != nullptr ? ConnOf(best->cn_id) : nullptr;
        if (best != nullptr && (c == nullptr || c->phase != 1 || c->state != 1 || c->current != best))
        {
            // A pending await belongs to its idle connection.
            ENGINE_FATAL('P', 23);
            return;
        }
        if (c != nullptr && c->phase == 1 && c->state == 1 && c->current == best &&
            WritePartnerAddress(best->address, device->dev_index, in))
        {
            const bool user = best->opcode == L4_OPC_AWAIT_CONNECT_U;
            c->current = nullptr;
            take(c);
            // This kind of await is answered and the connection goes on by itself, so size and
            // timeout come from the await. The other kind waits in state 2 for an accept, which
            // brings its own values.
            if (!user)
            {
                c->max_pdu = best->max_pdu != 0 ? best->max_pdu : 242;
                c->timeout = best->conn_timeout;
            }
            c->state = user ? 2 : 3;
            GiveBack(c->channel, best, L4_RSP_OK);
            if (!user)
                StartPassive(c);
            return;
        }
    }
    // A wildcard await takes the request, or nobody does.
    for (L4_RQB* rqb : g_engine->wildcards)
    {
        QnChannel* channel = ChannelOf(rqb->handle);
        if (!ChannelServes(channel, device) || !WritePartnerAddress(rqb->address, device->dev_index, in))
            continue;
        qnl4_conn* c = NewConn(channel, 3);
        if (c == nullptr)
            break;
        c->state = 2;
        c->flags |= kCopyData;
        c->max_pdu = 242;
        take(c);
        ++channel->open_conns;
        rqb->cn_id = c->index;
        rqb->tg_info = apb[20];
        // This removes the request from the list the loop is running over, so the function has to
        // return right after it.
        GiveBack(channel, rqb, L4_RSP_OK);
        return;
    }
    RejectAtSap0(device, apb);
}

void TakeDeferred(QnDevice* device)
{
    std::deque<BYTE*> deferred;
    // Swapped out because IncomingConnect may append to the device's queue again, which must not
    // happen to the queue being walked through.
    deferred.swap(device->deferred);
    for (BYTE* apb : deferred)
        IncomingConnect(device, apb);
}
} // namespace

WORD qnl4_init(int channels, int connections)
{
    // Limits of the index types and tables: 127 channels and 2000 connections. Zero is accepted
    // and leaves an engine that refuses each open for want of a slot.
    if (channels > 127 || connections > 2000 || channels < 0 || connections < 0)
        return L4_RSP_ERR_RESOURCE;
    g_engine = std::make_unique<Engine>();
    g_engine->channelCount = channels;
    g_engine->connectionCount = connections;
    // The vectors get their final size here. The slots stay empty until an open fills them.
    g_engine->channels.resize(static_cast<size_t>(channels));
    g_engine->conns.resize(static_cast<size_t>(connections));
    return L4_RSP_OK;
}

void qnl4_exit()
{
    // Destroys the records without answering requests or calling the lower layer. The orderly end
    // of a channel is qnl4_close_channel, which does both.
    g_engine.reset();
}

void qnl4_open_channel(L4_RQB* rqb)
{
    if (g_engine == nullptr)
        return;
    int free = -1;
    for (int i = 0; i < g_engine->channelCount; ++i)
    {
        if (g_engine->channels[static_cast<size_t>(i)] == nullptr)
        {
            free = i;
            break;
        }
    }
    // Answers directly while no channel record can do it, or for paths that finish within this
    // call. It fills the same fields as GiveBack.
    auto answer = [&](WORD response)
    {
        rqb->response = response;
        rqb->handle = rqb->user_handle;
        std::memset(rqb->work, 0xFF, sizeof(rqb->work));
        if (rqb->done != nullptr)
            rqb->done(rqb);
    };
    if (free < 0)
    {
        answer(L4_RSP_ERR_RESOURCE);
        return;
    }
    auto channel = std::make_unique<QnChannel>();
    channel->index = static_cast<BYTE>(free);
    channel->user_handle = rqb->user_handle;
    channel->done = rqb->done;
    rqb->handle = channel->index;
    // The owner learns the index to use in later requests from this field, because rqb->handle is
    // overwritten with the owner's own number when the request is answered.
    rqb->chan_index = channel->index;
    BYTE* pathInfo = nullptr;
    channel->sys = QnL4_GET_PATH_INFO(rqb->path, &pathInfo);
    if (channel->sys == nullptr)
    {
        answer(L4_RSP_ERR_SYS_PATH);
        return;
    }
    channel->path_info = pathInfo;
    std::memcpy(channel->path_copy, pathInfo, 18);
    QnChannel* opened = channel.get();
    g_engine->channels[static_cast<size_t>(free)] = std::move(channel);
    // This path type has no device to open, so the channel is ready at once. Its connections come
    // from the devices of other channels.
    if (pathInfo[0] == 1)
    {
        opened->state = 4;
        answer(L4_RSP_OK);
        return;
    }
    const BYTE devIndex = pathInfo[1];
    if (devIndex >= kEngineDevices)
    {
        QnL4_RELEASE_PATH_INFO(opened->sys, pathInfo);
        g_engine->channels[static_cast<size_t>(free)].reset();
        answer(L4_RSP_ERR_RESOURCE);
        return;
    }
    // The device record is made by the first channel that needs it. Its dev_state of 0 tells
    // DeviceLowerDone later that it still has to be started.
    if (g_engine->devices[devIndex] == nullptr)
    {
        auto device = std::make_unique<QnDevice>();
        device->dev_index = devIndex;
        device->sys = static_cast<TRAN_DEVICE*>(opened->sys);
        g_engine->devices[devIndex] = std::move(device);
    }
    QnDevice* device = g_engine->devices[devIndex].get();
    device->channel = opened;
    device->chan_index = opened->index;
    device->dev_path = opened->path_copy;
    opened->device = device;
    opened->pending = rqb;
    opened->state = 1;
    // The request stays in pending from here. It is answered after the lower open and, for a new
    // device, after the activation of SAP 0.
    SendLowerOpen(opened);
}

void qnl4_close_channel(L4_RQB* rqb)
{
    QnChannel* channel = ChannelOf(rqb->handle);
    if (channel == nullptr)
    {
        ENGINE_FATAL('U', 3);
        return;
    }
    // Connections have to be closed before their channel; even an idle one counts in open_conns.
    if (channel->open_conns != 0 || channel->busy_conns != 0)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
        return;
    }
    channel->state = 5;
    channel->done = rqb->done != nullptr ? rqb->done : channel->done;
    // The channel's await requests end.
    std::vector<L4_RQB*> ending;
    // Collected first, because GiveBack removes requests from the lists these loops run over.
    for (L4_RQB* await : g_engine->awaits)
        if (await->handle == channel->index)
            ending.push_back(await);
    for (L4_RQB* await : g_engine->wildcards)
        if (await->handle == channel->index)
            ending.push_back(await);
    for (L4_RQB* await : ending)
    {
        // The connection lets go of the request before it is answered, so it keeps no pointer to a
        // block its owner has back.
        if (qnl4_conn* c = ConnOf(await->cn_id); c != nullptr && c->current == await)
            c->current = nullptr;
        GiveBack(channel, await, L4_RSP_ERR_LOC_ABORT);
    }
    // A channel without a device has nothing to stop. It is freed here, with the done routine
    // copied beforehand because it is stored in the record.
    if (channel->device == nullptr)
    {
        const L4_DONE done = channel->done;
        rqb->handle = channel->user_handle;
        FreeChannel(channel);
        rqb->response = L4_RSP_OK;
        std::memset(rqb->work, 0xFF, sizeof(rqb->work));
        if (done != nullptr)
            done(rqb);
        return;
    }
    rqb->done = channel->done;
    channel->pending = rqb;
    channel->state = 6;
    // The remainder runs through the device stop, and the close is answered by the lower close
    // confirmation.
    StopDevice(channel->device);
}

void qnl4_request(L4_RQB* rqb)
{
    QnChannel* channel = ChannelOf(rqb->handle);
    if (channel == nullptr)
    {
        ENGINE_FATAL('U', 4);
        return;
    }
    if (channel->state != 4)
    {
        GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
        return;
    }
    switch (rqb->opcode)
    {
    case L4_OPC_OPEN:
    {
        // The number of the first free slot becomes the cn_id, so numbers of freed connections are
        // given out again.
        int free = -1;
        for (int i = 0; i < g_engine->connectionCount; ++i)
        {
            if (g_engine->conns[static_cast<size_t>(i)] == nullptr)
            {
                free = i;
                break;
            }
        }
        if (free < 0)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_RESOURCE);
            return;
        }
        auto c = std::make_unique<qnl4_conn>();
        c->index = static_cast<WORD>(free);
        c->channel = channel;
        if (QnL4_ALLOC_TIMER(1, TRAN_TIME_BASE_1S, &c->timer_id) != TRAN_TIMER_OK)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_RESOURCE);
            return;
        }
        g_engine->conns[static_cast<size_t>(free)] = std::move(c);
        ++channel->open_conns;
        rqb->cn_id = static_cast<WORD>(free);
        GiveBack(channel, rqb, L4_RSP_OK);
        return;
    }
    case L4_OPC_CONNECT:
        Connect(channel, rqb);
        return;
    case L4_OPC_SEND:
    case L4_OPC_SEND_EOM:
    case L4_OPC_RECEIVE:
    {
        qnl4_conn* c = ConnOf(rqb->cn_id);
        if (c == nullptr || c->channel != channel)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_REF);
            return;
        }
        // Sends and receives are accepted as soon as the connection is being set up and wait in
        // their queues for the data phase. If it does not come to that, ReturnToIdle answers them
        // with the reason.
        if (c->phase == 1)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
            return;
        }
        if (rqb->opcode == L4_OPC_RECEIVE)
        {
            // The receive cursor: segment index, full marks and each segment's room.
            std::memset(rqb->work, 0, sizeof(rqb->work));
            rqb->work[0] = 0xFF;
            for (int i = 0; i < 2; ++i)
            {
                // seg_len brings the room and takes back the number of bytes received, so the room
                // is saved here first: 300 is stored as 0x2C and 0x01. A segment without room is
                // marked full at once and is skipped by Deliver.
                rqb->work[4 + 2 * i] = static_cast<BYTE>(rqb->seg[i].seg_len & 0xFF);
                rqb->work[5 + 2 * i] = static_cast<BYTE>(rqb->seg[i].seg_len >> 8);
                if (rqb->seg[i].seg_len == 0)
                    rqb->work[2 + i] = 0xFF;
                rqb->seg[i].seg_len = 0;
            }
            c->receives.push_back(rqb);
            Deliver(c);
            return;
        }
        c->sends.push_back(rqb);
        Send(c);
        return;
    }
    case L4_OPC_DISCONNECT:
    case L4_OPC_CLOSE:
    {
        qnl4_conn* c = ConnOf(rqb->cn_id);
        if (c == nullptr || c->channel != channel)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_REF);
            return;
        }
        // A pending close must not be displaced by a disconnect, since the record would then not
        // be freed.
        if (rqb->opcode == L4_OPC_DISCONNECT && c->current != nullptr && c->current->opcode == L4_OPC_CLOSE)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
            return;
        }
        // The request that waited so far, such as a connect or an await, ends with the local abort
        // and makes room for this one. Awaits leave their list through GiveBack.
        if (c->current != nullptr)
            AnswerCurrent(c, L4_RSP_ERR_LOC_ABORT);
        c->current = rqb;
        if (c->phase == 4)
            return; // the release in progress answers it
        LocalAbort(c);
        return;
    }
    case L4_OPC_AWAIT_DISCONNECT:
    case L4_OPC_AWAIT_CLOSE:
    {
        qnl4_conn* c = ConnOf(rqb->cn_id);
        if (c == nullptr || c->channel != channel)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_REF);
            return;
        }
        // The connection is already idle, so the event has happened and its stored reason is
        // reported at once. The reason is copied first because a close frees the record.
        if (c->phase == 1)
        {
            const WORD reason = c->reason;
            if (rqb->opcode == L4_OPC_AWAIT_CLOSE)
                FreeConn(c);
            GiveBack(channel, rqb, reason);
            return;
        }
        if (c->current != nullptr)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
            return;
        }
        c->current = rqb;
        return;
    }
    case L4_OPC_AWAIT_CONNECT_T:
    case L4_OPC_AWAIT_CONNECT_U:
    {
        qnl4_conn* c = ConnOf(rqb->cn_id);
        if (c == nullptr || c->channel != channel)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_REF);
            return;
        }
        if (c->phase != 1 || c->current != nullptr)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
            return;
        }
        c->current = rqb;
        // State 1 together with current marks the connection as waiting; IncomingConnect insists
        // on both when it picks this await.
        c->state = 1;
        g_engine->awaits.push_back(rqb);
        return;
    }
    case L4_OPC_AWAIT_CONNECT_TG:
        g_engine->wildcards.push_front(rqb);
        return;
    case L4_OPC_ACCEPT:
    {
        qnl4_conn* c = ConnOf(rqb->cn_id);
        if (c == nullptr || c->channel != channel)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_REF);
            return;
        }
        // An accept is possible only in state 2, after a partner's request was matched and its
        // owner was told.
        if (c->phase != 1 || c->state != 2)
        {
            GiveBack(channel, rqb, L4_RSP_ERR_SEQUENCE);
            return;
        }
        c->max_pdu = rqb->max_pdu != 0 ? rqb->max_pdu : 242;
        c->timeout = rqb->conn_timeout;
        c->current = rqb;
        StartPassive(c);
        return;
    }
    case L4_OPC_WITHDRAW_AWAIT_CONNECT_TG:
    {
        for (L4_RQB* await : g_engine->wildcards)
        {
            // The await is identified by channel and user value, and the first that fits is
            // withdrawn. The loop has to end there, as GiveBack changes the list.
            if (await->handle == rqb->handle && await->user == rqb->user)
            {
                GiveBack(channel, await, L4_RSP_ERR_LOC_ABORT);
                GiveBack(channel, rqb, L4_RSP_OK);
                return;
            }
        }
        GiveBack(channel, rqb, L4_RSP_ERR_WITHDRAW);
        return;
    }
    case L4_OPC_WITHDRAW_AWAIT_CONNECT_N:
        GiveBack(channel, rqb, L4_RSP_ERR_WITHDRAW);
        return;
    default:
        // The awaits that open a connection of their own (_NT, _NU), _AWAIT_CONNECT_R and the
        // data-record opcodes are not served by this engine.
        GiveBack(channel, rqb, L4_RSP_ERR_SYNTAX);
        return;
    }
}

// Entry for blocks coming up from the lower layer. It finds the channel by the handle and then
// decides between the device and one connection, whose routines take over the block.
void qnl4_lower_done(BYTE* apb)
{
    if (g_engine == nullptr)
        return;
    if (!QnL4ConvertUp(apb))
    {
        ENGINE_FATAL('L', apb[apb::opcode]);
        return;
    }
    QnChannel* channel = ChannelOf(apb[apb::handle]);
    if (channel == nullptr || channel->device == nullptr)
    {
        ENGINE_FATAL('L', 100);
        return;
    }
    QnDevice* device = channel->device;
    const BYTE code = apb[apb::opcode];
    const WORD usr = ApbWord(apb, apb::usr);
    const bool fma = code >= QNL4_LOWER_SAP_ACT_CON && code <= QNL4_LOWER_LAS_DEACT_CON;
    bool toDevice = code == QNL4_LOWER_OPEN_CON || code == QNL4_LOWER_CLOSE_CON;
    // The comparisons rely on the numeric order of the lower codes. Live list codes belong to the
    // device; SAP management and data services do so when they concern SAP 0, and the others go to
    // the connection named in the usr word.
    if (!toDevice && fma)
        toDevice = code >= QNL4_LOWER_LAS_ACT_CON || apb[apb::sap] == 0;
    if (!toDevice && !fma)
        toDevice = apb[apb::lsap] == 0;
    if (toDevice)
    {
        DeviceLowerDone(device, code, apb);
        return;
    }
    qnl4_conn* c = ConnOf(usr);
    if (c == nullptr)
    {
        ENGINE_FATAL('L', 101);
        return;
    }
    switch (code)
    {
    case QNL4_LOWER_INDICATION:
        ConnIndication(c, apb);
        return;
    case QNL4_LOWER_SRD_CON_LOW:
    case QNL4_LOWER_SRD_CON_HIGH:
        ConnSrdConfirm(c, apb);
        return;
    default:
        ConnFmaConfirm(c, code, apb);
        return;
    }
}

void qnl4_timeout(USHORT timerId, ULONG userId)
{
    qnl4_conn* c = ConnOf(static_cast<WORD>(userId));
    if (c == nullptr || c->timer_id != timerId || c->timer_starts == 0)
    {
        ENGINE_FATAL('S', 2);
        return;
    }
    // An expiry that was overtaken by a stop and a new start; the timer that counts is still
    // running.
    if (--c->timer_starts != 0)
        return;
    Trace("qnl4_timeout()", "cn_id=%d phase=%d", c->index, c->phase);
    if (c->phase == 2)
    {
        if (c->state == 8)
            Release(c, L4_RSP_ERR_LOC_NET);
        else if (c->state == 9)
            Release(c, L4_RSP_ERR_REM_NET);
        else if (c->state == 10)
        {
            // The retry delay is over. The live list is examined again before the request is
            // repeated, because a station may have left in the meantime.
            c->flags &= ~kRetryDelay;
            ExamineStations(c);
        }
        else if (c->state == 12)
        {
            // A repetition left: one is used and the connect request goes out again.
            if (c->connect_retries != 0)
            {
                if (c->connect_retries != 0xFFFF)
                    --c->connect_retries;
                c->retries = 2;
                ExamineStations(c);
            }
            else
            {
                Release(c, L4_RSP_ERR_TIMEOUT);
            }
        }
        else if (c->state == 17)
        {
            // The partner never sent its first acknowledgement.
            Release(c, L4_RSP_ERR_TIMEOUT);
        }
        return;
    }
    if (c->phase == 3)
    {
        // In the data phase the timer runs while waiting for credit or for a message
        // acknowledgement. In both cases the partner is silent, and the connection is ended with a
        // disconnect request.
        Disconnect(c, L4_RSP_ERR_TIMEOUT);
        return;
    }
    if (c->phase != 4)
        return;
    switch (c->state)
    {
    case 12:
    case 17:
    case 20:
        // Waiting for the partner during the release: it goes on without it.
        Release(c, c->reason);
        break;
    case 18:
        // The retry delay of a disconnect request the partner was not ready for.
        c->flags &= ~kRetryDelay;
        SendDisconnectPdu(c, false);
        break;
    case 25:
        // The final step was held up by this very expiry, and the count is zero now.
        FinalStep(c);
        break;
    default:
        break;
    }
}
