// The DP transport engine: DP-V1 class-2 master connections to passive stations. All state
// lives in the engine's tables; every entry runs with MxCallback held.
#include <mtransk/DpEngine.h>

#include <mtransk/TranBinding.h>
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
constexpr char kDpTag[] = "DPT";

// Connection states.
constexpr BYTE kDpFree = 0;
// The codes are compared by range, so their order matters: up to kDpHeld no Initiate has gone out,
// kDpSendPrepare to kDpReceiveWaits belong to an established connection, and 225 to 234 mean a
// block is out for the running exchange. The bare values 3 to 6 are steps inside
// dpv2m_run_connection.
constexpr BYTE kDpOpened = 1;
constexpr BYTE kDpPreparing = 2;
constexpr BYTE kDpHeld = 7;
constexpr BYTE kDpSendPrepare = 8;
constexpr BYTE kDpFetchPrepare = 14;
constexpr BYTE kDpQuiet = 20;
constexpr BYTE kDpSendWaits = 21;
constexpr BYTE kDpReceiveWaits = 22;
constexpr BYTE kDpDisconnectWaits = 23;
constexpr BYTE kDpFailed = 24;
constexpr BYTE kDpEnded = 25;
constexpr BYTE kDpInitiateSent = 225;
constexpr BYTE kDpInitiatePoll = 226;
constexpr BYTE kDpInitiateFirst = 227;
constexpr BYTE kDpReceiveSent = 228;
constexpr BYTE kDpReceivePoll = 229;
constexpr BYTE kDpAbortSent = 230;
constexpr BYTE kDpDataSent = 233;
constexpr BYTE kDpDataPoll = 234;
// Idle sub-states.
constexpr BYTE kDpIdle = 241;
// These three values live in the connection's idle field, beside its state, so an Idle exchange
// can run while the state still says what the connection itself is waiting for.
constexpr BYTE kDpIdleSent = 242;
constexpr BYTE kDpIdleAnswered = 243;

constexpr BYTE kDpRemoteSap = 49;
constexpr BYTE kDpLocalSap = 50;
constexpr BYTE kDpMaxPdu = 240;
constexpr BYTE kDpSrdLow = 12;

// Fatal-error codes.
constexpr BYTE kDpErrNoRoutine = 0xF1;
constexpr BYTE kDpErrHandle = 0xF2;
constexpr BYTE kDpErrLower = 0xF6;
constexpr BYTE kDpErrDelay = 0xF8;
constexpr BYTE kDpErrSend = 0xF9;

// A non-null record in chans marks its handle as taken. The open and close requests are parked
// here until the link layer confirms them, and a set closeBlock is what the rest of the engine
// reads as "this channel is closing".
struct DpChannelRecord
{
    TRAN_CHANNEL* sys = nullptr;
    const BYTE* config = nullptr;
    BYTE handle = 0xFF;
    // The block of the successful open is kept here and used again for the close. It is set to
    // null when the close goes out, so the close cannot be sent twice.
    BYTE* apb = nullptr;
    L4_RQB* openBlock = nullptr;
    L4_RQB* closeBlock = nullptr;
};

// What a completion needs, indexed by handle: dpv2m_complete takes the routine and the channel id
// from here. Code that frees a handle must copy both first, because dpv2m_free_handle puts the
// entry back to its defaults.
struct DpHandleEntry
{
    BYTE channelId = 0xFF;
    BYTE lowerHandle = 0xFF;
    L4_DONE done = nullptr;
    TRAN_CHANNEL* sys = nullptr;
    const BYTE* config = nullptr;
};

// One connection and the requests it holds. A request sits in one place at a time: current,
// waiting, requests, receives or awaitDisconnect. dpv2m_end_connection goes through these places,
// so a new one must be added there too or its requests would not complete.
struct DpConnection
{
    L4_RQB* current = nullptr;
    WORD currentResponse = 0; // an error already decided for the current request
    bool currentOnWire = false;
    std::deque<L4_RQB*> requests; // disconnects and closes behind the running exchange
    L4_RQB* awaitDisconnect = nullptr;
    std::deque<L4_RQB*> receives[2]; // Data Transport, data records
    // One send that arrived while a fetch was waiting or running; dpv2m_look_for_work starts it
    // once the connection is quiet.
    L4_RQB* waiting = nullptr;
    // A response that came before its receive was posted, kept per direction until
    // dpv2m_queue_receive hands it over.
    std::vector<BYTE> held[2];
    BYTE* apbRequest = nullptr;
    BYTE* apbInitiate = nullptr;
    BYTE* apbAbort = nullptr;
    // The opcode each block was last sent with, indexed by DpRoleOf. Polling overwrites the opcode
    // in the block, so a repeat of the request takes it from here.
    BYTE sentOpcode[3] = {};
    BYTE* dataBuf = nullptr;
    BYTE* respBuf = nullptr;
    BYTE* initReqBuf = nullptr;
    BYTE* initRespBuf = nullptr;
    BYTE handle = 0xFF;
    BYTE station = 0;
    BYTE maxPdu = kDpMaxPdu;
    BYTE rsap = kDpRemoteSap;
    BYTE lsap = kDpLocalSap;
    BYTE state = kDpFree;
    BYTE idle = kDpIdle;
    // Per direction: 0xFF nothing outstanding, 0 a receive is posted, 1 a send started with no
    // receive posted, 2 its response lies in held. Values 1 and 2 block a further send in that
    // direction, so held has to store one response at most.
    BYTE marker[2] = {0xFF, 0xFF};
    USHORT timer = 0xFFFF;
    // Raised at each stop and carried in the timer's user id, so that an expiry already under way
    // when the timer was stopped can be recognised as stale.
    BYTE timerSeq = 0;
    bool timerRunning = false;
    WORD stopRaces = 0;
    WORD supervision = 0;
    WORD features = 0x200;
    BYTE userSeq = 0;
    // The Abort PDU as this side would send it. Byte 2 is the reason; a disconnect or close may
    // replace bytes 1 to 3 with its own.
    BYTE abortPdu[4] = {0x58, 0x01, 0x2D, 0x00};
    bool partnerHasData = false;
    // The reason dpv2m_handle_confirmation ends the connection with once the state is kDpFailed.
    BYTE failReason = 0x13;
};

struct DpDelayEntry
{
    BYTE* apb = nullptr;
    TRAN_CHANNEL* sys = nullptr;
    int ticks = 0;
    WORD connection = 0;
};

struct DpTables
{
    int channels = 0;
    int connections = 0;
    std::unique_ptr<DpChannelRecord> chans[DPV2M_CHANNELS];
    DpHandleEntry handles[DPV2M_CHANNELS];
    // The index in this array is the connection number that users, timers and blocks refer to, so
    // a record stays in its place for the life of the tables.
    DpConnection conns[DPV2M_CONNECTIONS];
    // Blocks waiting for their next turn on the wire. The entries hold bare pointers to blocks the
    // connections own, so a connection drops its entries before it frees its blocks.
    std::vector<DpDelayEntry> delay;
};

std::unique_ptr<DpTables> g_dp;

void DpFatal(BYTE code, WORD detail1, WORD detail2, int line)
{
    DPV2M_ERROR error;
    error.code = code;
    error.detail1 = detail1;
    error.detail2 = detail2;
    error.position = static_cast<WORD>(line);
    dpv2m_sys_fatal_error(error);
}

// A macro, so that __LINE__ is the line of the call and the reported position tells the places
// apart.
#define DP_FATAL(code, d1, d2) DpFatal(code, static_cast<WORD>(d1), static_cast<WORD>(d2), __LINE__)

void DpTrace(const char* function, const char* text, int a, int b)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print(function, TRC_INFO, kDpTag, __FILE__, __LINE__, "%s %d %d", text, a, b);
}

// Numbers inside the PDUs have the high byte first: the bytes 01 F4 give 500.
WORD DpBigWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] << 8 | p[1]);
}
void DpPutBigWord(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value >> 8);
    p[1] = static_cast<BYTE>(value);
}

bool DpIsDisconnect(const L4_RQB* rqb)
{
    return rqb != nullptr && (rqb->opcode == L4_OPC_DISCONNECT || rqb->opcode == L4_OPC_CLOSE);
}
bool DpIsDataRequest(const L4_RQB* rqb)
{
    return rqb != nullptr && (rqb->opcode == L4_OPC_SEND_EOM || rqb->opcode == L4_OPC_REC_SEND_EOM);
}
int DpDirectionOf(BYTE opcode)
{
    return opcode == L4_OPC_REC_SEND_EOM || opcode == L4_OPC_REC_RECEIVE ? 1 : 0;
}
bool DpOnTheWire(BYTE state)
{
    return state >= kDpInitiateSent && state <= kDpDataPoll;
}

// Needs the handle of an opened connection, because it indexes the handle table. It has to be
// called before the record is reset, which sets the handle to 0xFF.
TRAN_CHANNEL* DpSysOf(const DpConnection& c)
{
    return g_dp->handles[c.handle].sys;
}
// The number is the distance from the start of the table, so the argument must be the table's own
// element and not a copy of it.
WORD DpNumberOf(const DpConnection& c)
{
    return static_cast<WORD>(&c - g_dp->conns);
}

// A message longer than a PDU of the connection: 240 bytes of Data Transport (244 for a data
// record, which carries its own header), and never more than the negotiated size.
bool DpTooLong(const DpConnection& c, const L4_RQB* rqb)
{
    // With a negotiated size of 100, a Data Transport send may hold 100 bytes and a data record
    // 104, since the record's four header bytes are part of the user's data.
    const bool record = rqb->opcode == L4_OPC_REC_SEND_EOM;
    const WORD length = rqb->seg[0].seg_len;
    return length > (record ? 244 : kDpMaxPdu) || length > c.maxPdu + (record ? 4 : 0);
}

// Ordered completions of one step: delivered after the engine's records are consistent.
struct DpCompletions
{
    std::vector<std::pair<BYTE, L4_RQB*>> list;
    void Add(BYTE handle, L4_RQB* rqb, WORD response)
    {
        if (rqb == nullptr)
            return;
        rqb->response = response;
        list.emplace_back(handle, rqb);
    }
};

void dpv2m_send_idle_poll(DpConnection& c);
void dpv2m_send_abort(DpConnection& c, BYTE reason);
void dpv2m_end_connection(DpConnection& c, BYTE reason);
void dpv2m_look_for_work(DpConnection& c);
void dpv2m_close_channel_continue(BYTE handle);
void dpv2m_send_data(DpConnection& c);
void dpv2m_send_fetch(DpConnection& c);

} // namespace

// Completes an engine request: its response, the transport channel id as its handle, and
// the handle's completion routine.
void dpv2m_complete(BYTE handle, L4_RQB* rqb, WORD response)
{
    // A null request is accepted and ignored, so callers may pass on a slot that turned out empty.
    if (rqb == nullptr || g_dp == nullptr || handle >= DPV2M_CHANNELS)
        return;
    const DpHandleEntry& entry = g_dp->handles[handle];
    rqb->response = response;
    rqb->handle = entry.channelId;
    if (entry.done != nullptr)
        entry.done(rqb);
}

namespace
{
void DpDeliver(DpCompletions& done)
{
    // The routines called here may post new requests at once, which is why callers finish their
    // changes to the connection before they deliver.
    for (auto& [handle, rqb] : done.list)
    {
        const WORD response = rqb->response;
        dpv2m_complete(handle, rqb, response);
    }
    done.list.clear();
}

// The engine's reason for a response that ends a connection.
BYTE dpv2m_abort_reason(WORD response)
{
    switch (response)
    {
    case L4_RSP_OK:
    case L4_RSP_OK_EOM:
        return 0x2D;
    case 2:
    case L4_RSP_ERR_REF:
    case L4_RSP_ERR_LOC_ABORT:
    case L4_RSP_ERR_SYS_PATH:
        return 0x15;
    case L4_RSP_ERR_SYNTAX:
    case L4_RSP_ERR_PARAM:
        return 0x12;
    case L4_RSP_ERR_RESOURCE:
    case L4_RSP_ERR_DEV:
        return 0x1F;
    case L4_RSP_ERR_SEQUENCE:
        return 0x11;
    case L4_RSP_ERR_REM_ABORT:
    case L4_RSP_ERR_PROTOCOL:
        return 0x14;
    case L4_RSP_ERR_TIMEOUT:
        return 0x13;
    case L4_RSP_ERR_LOWER_LAYER:
        return 0x0B;
    default:
        return 0x17;
    }
}

// What the queued receives get when a connection ends for a reason (0: they keep the
// local abort they were posted with).
WORD DpReceiveResponseFor(BYTE reason)
{
    switch (reason)
    {
    case 0x11:
        return L4_RSP_ERR_SEQUENCE;
    case 0x12:
        return L4_RSP_ERR_PARAM;
    case 0x13:
        return L4_RSP_ERR_TIMEOUT;
    case 0x14:
        return L4_RSP_ERR_PROTOCOL;
    case 0x17:
        return L4_RSP_ERR_LOC_NET;
    case 0x1F:
        return L4_RSP_ERR_RESOURCE;
    default:
        // Reasons up to 15 are taken as coming from the link layer: 0x0B is 11 and gives the
        // lower-layer error. 0x15 and 0x2D are in no case and above 15, so they give 0.
        return reason <= 15 ? L4_RSP_ERR_LOWER_LAYER : 0;
    }
}

// The abort bytes of an await-disconnect or the refusal of a connect: 0xFF, 1, reason, 0.
void dpv2m_set_abort_info(L4_RQB* rqb, BYTE reason)
{
    // The first writer wins. When the partner's own abort bytes were copied in before, they stay
    // and the reason decided here is not written over them.
    if (rqb == nullptr || rqb->dp_refusal[0] != 0)
        return;
    rqb->dp_refusal[0] = 0xFF;
    rqb->dp_refusal[1] = 0x01;
    rqb->dp_refusal[2] = reason;
    rqb->dp_refusal[3] = 0x00;
}

void dpv2m_stop_timer(DpConnection& c)
{
    if (c.timer == 0xFFFF)
        return;
    // A timer that is no longer running although the record says so has expired already, and its
    // callback may still come. Raising the sequence below makes that callback return without
    // effect.
    if (c.timerRunning && dpv2m_sys_stop_timer(c.timer) == TRAN_TIMER_NOT_RUNNING)
        ++c.stopRaces;
    c.timerRunning = false;
    ++c.timerSeq;
}

void dpv2m_restart_timer(DpConnection& c, ULONG time)
{
    if (c.timer == 0xFFFF)
        return;
    dpv2m_stop_timer(c);
    // The connection number goes into the low byte and the sequence above it: sequence 5 on
    // connection 3 gives 0x0503. The callback takes both apart again, so numbers have to fit in
    // one byte.
    const ULONG user = static_cast<ULONG>(c.timerSeq) << 8 | DpNumberOf(c);
    // The time is brought into 1 to 65535 before it is narrowed to a WORD. Twice a supervision
    // time of 40000 would be 80000 and is cut to 65535 instead of wrapping round to 14464.
    dpv2m_sys_start_timer(c.timer, user, static_cast<WORD>(std::clamp<ULONG>(time, 1, 0xFFFF)));
    c.timerRunning = true;
}

void dpv2m_delay_put(DpConnection& c, BYTE* apb, int ticks)
{
    if (g_dp->delay.size() >= DPV2M_DELAY_ENTRIES)
    {
        DP_FATAL(kDpErrDelay, DpNumberOf(c), g_dp->delay.size());
        return;
    }
    // At least one tick, because dpv2m_delay_tick counts down before it compares: a configured
    // delay of 0 leaves on the next tick.
    g_dp->delay.push_back(DpDelayEntry{apb, DpSysOf(c), std::max(ticks, 1), DpNumberOf(c)});
}

// Has to run before the connection's blocks are freed; an entry left behind would send a block
// that has gone back to the system.
void dpv2m_delay_drop(const DpConnection& c)
{
    const WORD number = DpNumberOf(c);
    std::erase_if(g_dp->delay, [number](const DpDelayEntry& e) { return e.connection == number; });
}

// The result indexes sentOpcode: 0 for data, fetch and Idle, 1 for the Initiate, 2 for the Abort.
// -1 means the block is not one this connection holds now, and dpv2m_lower_done turns such a block
// away.
int DpRoleOf(const DpConnection& c, const BYTE* apb)
{
    if (apb == c.apbRequest)
        return 0;
    if (apb == c.apbInitiate)
        return 1;
    if (apb == c.apbAbort)
        return 2;
    return -1;
}

// Puts a filled APB on the wire: its user id carries the response length and the
// connection, so that the block can go out again unchanged.
bool dpv2m_send_lower(DpConnection& c, BYTE* apb, BYTE state)
{
    apb[apb::handle] = g_dp->handles[c.handle].lowerHandle;
    // A confirmation puts the received length into resp_len, so the offered length is kept here
    // for later polls. An offer of 244 bytes on connection 3 gives 0xF403: the high byte restores
    // resp_len, the low byte finds the connection.
    ApbPutWord(apb, apb::usr, static_cast<WORD>(apb[apb::resp_len] << 8 | DpNumberOf(c)));
    apb[apb::rsp_st] = 11;
    const int role = DpRoleOf(c, apb);
    if (role >= 0)
        c.sentOpcode[role] = apb[apb::opcode];
    c.state = state;
    c.currentOnWire = true;
    return dpv2m_sys_request_lower(apb, DpSysOf(c)) == static_cast<LONG>(L2_NOT_DIR_CON);
}

// Puts a filled APB on the wire and supervises its answer for twice the supervision time. A
// block the link layer does not take ends the connection (the waiting request with a
// lower-layer error when `failRequest`): false then.
bool DpSendSupervised(DpConnection& c, BYTE* apb, BYTE state, BYTE fatalCode, bool failRequest)
{
    // On failure the connection has been ended and its record reset by the time this returns
    // false, so a caller must not go on with the exchange or touch the block.
    if (!dpv2m_send_lower(c, apb, state))
    {
        DP_FATAL(fatalCode, DpNumberOf(c), 0);
        if (failRequest)
            c.currentResponse = L4_RSP_ERR_LOWER_LAYER;
        dpv2m_end_connection(c, 0x0B);
        return false;
    }
    dpv2m_restart_timer(c, 2u * c.supervision);
    return true;
}

// The common addressing of the connection's frames.
void DpFillFrame(const DpConnection& c, BYTE* apb, BYTE opcode)
{
    // Clears the block from the opcode to its end and leaves what lies before it alone. Buffers,
    // lengths and extension bytes must therefore be filled in after this call.
    std::memset(apb + apb::opcode, 0, apb::size - apb::opcode);
    apb[apb::opcode] = opcode;
    apb[apb::rem_adr] = static_cast<BYTE>(c.station | 0x80);
    apb[apb::req_fc] = kDpSrdLow;
    apb[apb::rsap] = c.rsap;
    apb[apb::lsap] = c.lsap;
}

void dpv2m_free_resources(DpConnection& c)
{
    // Taken first, as every release below needs the channel. This function runs while the record
    // still has its handle, before dpv2m_reset_connection.
    TRAN_CHANNEL* sys = DpSysOf(c);
    for (BYTE** apb : {&c.apbRequest, &c.apbInitiate, &c.apbAbort})
    {
        dpv2m_sys_free_lower_rqb(*apb, sys);
        *apb = nullptr;
    }
    for (BYTE** buffer : {&c.dataBuf, &c.respBuf, &c.initReqBuf, &c.initRespBuf})
    {
        dpv2m_sys_free_lower_mem(*buffer, sys);
        *buffer = nullptr;
    }
    if (c.timer != 0xFFFF)
    {
        // Stopped before it is freed, so the sequence moves on and a late expiry no longer
        // matches.
        dpv2m_stop_timer(c);
        dpv2m_sys_free_timer(c.timer);
        c.timer = 0xFFFF;
    }
}

// The record back to its initial values; the handle stays with an opened connection.
void dpv2m_reset_connection(DpConnection& c, BYTE state)
{
    const BYTE handle = c.handle;
    const BYTE seq = c.timerSeq;
    c = DpConnection{};
    // The sequence outlives the reset. If it started again at 0, an old expiry could match the
    // next connection in this record when the same timer id is handed out again.
    c.timerSeq = seq;
    if (state != kDpFree)
    {
        c.handle = handle;
        c.state = state;
    }
}

// The oldest pending receive of a direction takes a response.
void dpv2m_take_held_response(DpConnection& c, int direction, const BYTE* data, size_t length, DpCompletions& done)
{
    // The caller has made sure that the direction has a receive; front on an empty queue is
    // undefined.
    L4_RQB* receive = c.receives[direction].front();
    c.receives[direction].pop_front();
    L4_SEGMENT& seg = receive->seg[0];
    // The posted size has to be read before seg_len is overwritten with the response's length; it
    // limits the copy below.
    const size_t room = seg.seg_len;
    std::memcpy(seg.seg_buf + seg.seg_offset, data, std::min(room, length));
    seg.seg_len = static_cast<WORD>(length);
    done.Add(c.handle, receive, L4_RSP_OK_EOM);
    if (c.receives[direction].empty())
        c.marker[direction] = 0xFF;
}

// The current exchange is over: what waited behind it goes on, or the connection is quiet.
void dpv2m_after_exchange(DpConnection& c)
{
    c.state = kDpQuiet;
    c.currentOnWire = false;
    if (!c.requests.empty())
    {
        L4_RQB* next = c.requests.front();
        c.requests.pop_front();
        // dpv2m_abort_current puts nothing but disconnects and closes into this queue. Another
        // opcode means the records are inconsistent, so the connection is ended rather than
        // continued.
        if (!DpIsDisconnect(next))
        {
            DP_FATAL(kDpErrLower, DpNumberOf(c), next->opcode);
            c.current = next;
            dpv2m_end_connection(c, 0x11);
            return;
        }
        c.current = next;
        dpv2m_send_abort(c, c.abortPdu[2]);
        return;
    }
    // The quiet timer is started before work is looked for: a send or fetch started there restarts
    // the same timer with twice the time, and the other order would undo that.
    dpv2m_restart_timer(c, c.supervision);
    dpv2m_look_for_work(c);
}

// A data response of the running exchange goes to the pending receive of its direction.
void dpv2m_deliver_data(DpConnection& c, const BYTE* pdu, size_t length, bool moreData)
{
    DpCompletions done;
    L4_RQB* request = c.current;
    const BYTE code = pdu[0];
    // A negative answer from the partner. 0xC1 ends the connection with reason 0x12, 0xC6 with
    // 0x14, and the other codes of this range with 0x15.
    if (code >= 0xC1 && code <= 0xCC)
    {
        c.currentResponse = L4_RSP_ERR_REM_ABORT;
        dpv2m_end_connection(c, code == 0xC1 ? 0x12 : code == 0xC6 ? 0x14 : 0x15);
        return;
    }
    if (code == 0x58)
    {
        // The partner's abort bytes go to the await-disconnect before the connection ends;
        // dpv2m_set_abort_info finds them there and leaves them.
        if (c.awaitDisconnect != nullptr)
            std::memcpy(c.awaitDisconnect->dp_refusal, pdu, std::min<size_t>(length, 4));
        c.currentResponse = L4_RSP_ERR_REM_ABORT;
        dpv2m_end_connection(c, length >= 3 ? pdu[2] : 0x2D);
        return;
    }
    const BYTE function = code & 0x7F;
    const bool fits = length >= 4 && (function == 0x51 || function == 0x5E || function == 0x5F);
    if (!fits || request == nullptr)
    {
        c.currentResponse = L4_RSP_ERR_PROTOCOL;
        // The reason is stored in the PDU as well as passed on, because the confirmation of the
        // Abort ends the connection with this byte and not with the argument given here.
        c.abortPdu[2] = 0x14;
        dpv2m_send_abort(c, 0x14);
        return;
    }
    c.partnerHasData = moreData;
    if (request->opcode == L4_OPC_RECEIVE)
    {
        // A fetch: the answer goes into the receive that asked for it.
        c.receives[0].push_front(request);
        // The receive was put back at the front just above, so it is the one taken here, ahead of
        // those posted later. An answer of 12 bytes fills it with 8, the four header bytes being
        // left out.
        dpv2m_take_held_response(c, 0, pdu + 4, length - 4, done);
    }
    else
    {
        const int direction = DpDirectionOf(request->opcode);
        // Data Transport loses its four header bytes, while a data record is passed on whole,
        // since its header belongs to the user's data.
        const BYTE* data = direction == 0 ? pdu + 4 : pdu;
        const size_t size = direction == 0 ? length - 4 : length;
        if (!c.receives[direction].empty())
            dpv2m_take_held_response(c, direction, data, size, done);
        else if (c.marker[direction] == 1)
        {
            c.held[direction].assign(data, data + size);
            c.marker[direction] = 2;
        }
        else
            c.marker[direction] = 0xFF;
        done.Add(c.handle, request, L4_RSP_OK);
    }
    // The record must be free of this exchange before dpv2m_after_exchange, which may put the next
    // request into current and allocate a new dataBuf.
    c.current = nullptr;
    c.currentResponse = 0;
    dpv2m_sys_free_lower_mem(c.dataBuf, DpSysOf(c));
    c.dataBuf = nullptr;
    // Copied because dpv2m_after_exchange can end the connection, and the reset may take the
    // handle out of the record.
    const BYTE handle = c.handle;
    dpv2m_after_exchange(c);
    DpDeliver(done);
    if (g_dp->chans[handle] != nullptr && g_dp->chans[handle]->closeBlock != nullptr)
        dpv2m_close_channel_continue(handle);
}

// A completed connect lets the first connect held back for its station send its Initiate.
void dpv2m_release_held_initiate(BYTE station)
{
    for (DpConnection& other : g_dp->conns)
    {
        if (other.state != kDpHeld || other.station != station)
            continue;
        // The connect was held with its blocks and PDU already built, so sending the block is all
        // that is left. When the send fails, that connection is ended and the search goes on.
        if (DpSendSupervised(other, other.apbInitiate, kDpInitiateSent, kDpErrHandle, true))
            return;
    }
}

// Initiate answers.
void dpv2m_initiate_answer(DpConnection& c, const BYTE* pdu, size_t length)
{
    // There are two ways to a connection. Either 0x57 comes at once, with the SAP in byte 1 and
    // the partner's time-out after it, or 0x56 comes first with those two values and a later 0x57,
    // fetched by polls, carries the PDU size and the features. The state tells which meaning a
    // 0x57 has.
    L4_RQB* connect = c.current;
    const BYTE code = pdu[0];
    auto fail = [&](WORD response)
    {
        c.currentResponse = response;
        dpv2m_end_connection(c, dpv2m_abort_reason(response));
    };
    auto assignSap = [&](BYTE sap)
    {
        c.rsap = sap;
        // Another connection to the station on the same SAP is stale.
        for (DpConnection& other : g_dp->conns)
        {
            // States below kDpQuiet have no SAP assigned by the partner yet. Larger values cover
            // quiet and waiting connections as well as those with an exchange running.
            if (&other == &c || other.state < kDpQuiet || other.station != c.station || other.rsap != sap)
                continue;
            if (other.currentOnWire)
                other.currentResponse = L4_RSP_ERR_PROTOCOL;
            dpv2m_end_connection(other, 0x14);
        }
    };
    const bool complete = code == 0x57 && length >= 16;
    if (complete && (c.state == kDpInitiateSent || c.state == kDpInitiatePoll))
    {
        if (pdu[1] > 48)
            return fail(L4_RSP_ERR_PROTOCOL);
        const WORD partnerTimeout = DpBigWord(pdu + 2);
        // A partner time-out shorter than our own is refused here, whereas the 0x56 answer takes
        // the larger of the two. With 100 on our side, an 80 in the 0x57 fails the connect, and an
        // 80 in the 0x56 leaves 100 in force.
        if (partnerTimeout < c.supervision)
            return fail(L4_RSP_ERR_PROTOCOL);
        assignSap(pdu[1]);
        c.supervision = partnerTimeout;
        connect->dp_features = 0x0200;
    }
    else if (code == 0x56 && length == 4 && c.state == kDpInitiateSent)
    {
        if (pdu[1] > 48)
            return fail(L4_RSP_ERR_PROTOCOL);
        assignSap(pdu[1]);
        c.supervision = std::max(DpBigWord(pdu + 2), c.supervision);
        c.state = kDpInitiateFirst;
        // The Initiate response is fetched by polls.
        BYTE* apb = c.apbInitiate;
        apb[apb::opcode] = L2_MAC_REQUEST_LOW;
        apb[apb::req_len] = 0;
        ApbPutPointer(apb, apb::req_buf, nullptr);
        // resp_len now holds the length of the answer just received, here 4; the full offer comes
        // back from the high byte of the user id.
        apb[apb::resp_len] = static_cast<BYTE>(ApbWord(apb, apb::usr) >> 8);
        apb[apb::rsp_st] = 11;
        dpv2m_restart_timer(c, 2u * c.supervision);
        dpv2m_delay_put(c, apb, g_dp->handles[c.handle].config[9]);
        return;
    }
    else if (complete && c.state == kDpInitiateFirst)
    {
        if (pdu[1] > 244)
            return fail(L4_RSP_ERR_PROTOCOL);
        // The size can only go down, so respBuf, allocated for the size proposed at the connect
        // plus four, stays large enough.
        c.maxPdu = std::min(c.maxPdu, pdu[1]);
        WORD features = DpBigWord(pdu + 2);
        if (features == 0x0000)
            features = 0x0200;
        else if (features == 0x8000)
            features = 0x0300;
        // Keeps what both sides have. A partner value of 0x8000 was turned into 0x0300, and 0x0381
        // with 0x0300 leaves 0x0300. Bit 0 is then clear, so this connection does no fetches.
        c.features &= features;
        connect->dp_features = c.features;
    }
    else
    {
        if ((code == 0x58 || code == 0xD7) && (length == 3 || length == 4))
        {
            // The partner's bytes are copied before fail runs. Their first byte is not 0, so the
            // end of the connection does not replace them with a reason of its own.
            std::memcpy(connect->dp_refusal, pdu, length);
            return fail(code == 0x58 ? L4_RSP_ERR_REM_ABORT : L4_RSP_ERR_PROTOCOL);
        }
        return fail(L4_RSP_ERR_PROTOCOL);
    }
    connect->dp_profile_features = DpBigWord(pdu + 4);
    connect->dp_profile_ident = DpBigWord(pdu + 6);
    connect->max_pdu = c.maxPdu;
    TRAN_CHANNEL* sys = DpSysOf(c);
    dpv2m_sys_free_lower_mem(c.initReqBuf, sys);
    dpv2m_sys_free_lower_mem(c.initRespBuf, sys);
    c.initReqBuf = c.initRespBuf = nullptr;
    c.apbRequest[apb::rsap] = c.rsap;
    c.apbAbort[apb::rsap] = c.rsap;
    // The connection is quiet and has no current request before the connect completes, because the
    // completion routine may post its first send or receive straight away.
    c.current = nullptr;
    c.currentResponse = 0;
    c.state = kDpQuiet;
    c.currentOnWire = false;
    dpv2m_restart_timer(c, c.supervision);
    dpv2m_complete(c.handle, connect, L4_RSP_OK);
    dpv2m_release_held_initiate(c.station);
    // A disconnect or close that came during the connect goes out now.
    if (c.state == kDpQuiet && !c.requests.empty())
    {
        c.current = c.requests.front();
        c.requests.pop_front();
        dpv2m_send_abort(c, c.abortPdu[2]);
    }
}

// A connect: the address, a timer, the blocks and buffers, the Abort and Initiate PDUs.
void dpv2m_run_connection(DpConnection& c)
{
    L4_RQB* connect = c.current;
    const BYTE* address = connect->address;
    // Frees what has been allocated so far and leaves the connection opened, so the user can try
    // another connect with the same connection number.
    auto refuse = [&](WORD response)
    {
        dpv2m_free_resources(c);
        c.state = kDpOpened;
        c.current = nullptr;
        dpv2m_complete(c.handle, connect, response);
    };
    if (address == nullptr || connect->conn_timeout == 0)
        return refuse(L4_RSP_ERR_PARAM);
    // The address starts with a word for the total length; nine length bytes stand at offsets 3 to
    // 11 and the fields follow from offset 12. If L3 and L4 are 0, L5 is 2, L6 and L7 are 0 and L8
    // is 1, then field 5 is at 12 and field 8 at 14.
    const BYTE* lengths = address + 3; // L3 .. L11
    size_t total = 0;
    size_t offsets[9] = {};
    for (int i = 0; i < 9; ++i)
    {
        offsets[i] = 12 + total;
        total += lengths[i];
    }
    // Both limits are needed: the fields must fit in the length the address itself gives, and in
    // the size of the address area. No field is read before this test.
    if (total > TranWord(address, 0) || 12 + total > kL4AddressSize)
        return refuse(L4_RSP_ERR_PARAM);
    auto field = [&](int l) { return address + offsets[l - 3]; };
    auto len = [&](int l) { return lengths[l - 3]; };
    if (len(11) == 0 && len(8) == 0)
        return refuse(L4_RSP_ERR_PARAM);
    // L11 is used when it is present, otherwise L8; one of them has just been shown to be
    // non-empty. Seven bits are kept, as DpFillFrame adds the top bit itself.
    c.station = static_cast<BYTE>((len(11) != 0 ? field(11)[0] : field(8)[0]) & 0x7F);
    c.rsap = kDpRemoteSap;
    c.lsap = kDpLocalSap;
    c.state = 3;
    const USHORT timer = dpv2m_sys_alloc_timer(1, TRAN_TIME_BASE_10MS, &dpv2m_timer_callback);
    if (timer == DPV2M_NO_TIMER)
        return refuse(L4_RSP_ERR_RESOURCE);
    c.timer = timer;
    c.supervision = connect->conn_timeout;
    TRAN_CHANNEL* sys = DpSysOf(c);
    const WORD number = DpNumberOf(c);
    // 0 stands for no wish of the user and gives the maximum; a wish above 240 is cut to 240.
    c.maxPdu = connect->max_pdu == 0 || connect->max_pdu > kDpMaxPdu ? kDpMaxPdu : connect->max_pdu;
    c.apbRequest = dpv2m_sys_alloc_lower_rqb(c.handle, sys);
    c.apbAbort = dpv2m_sys_alloc_lower_rqb(c.handle, sys);
    c.apbInitiate = dpv2m_sys_alloc_lower_rqb(c.handle, sys);
    // Four bytes more than the PDU size for the header: 244 bytes for the maximum of 240.
    c.respBuf = dpv2m_sys_alloc_lower_mem(number, static_cast<WORD>(c.maxPdu + 4), sys);
    c.initReqBuf = dpv2m_sys_alloc_lower_mem(number, 256, sys);
    c.initRespBuf = dpv2m_sys_alloc_lower_mem(number, 256, sys);
    if (c.apbRequest == nullptr || c.apbAbort == nullptr || c.apbInitiate == nullptr || c.respBuf == nullptr ||
        c.initReqBuf == nullptr || c.initRespBuf == nullptr)
        return refuse(L4_RSP_ERR_RESOURCE);
    c.state = 4;
    // The Abort PDU, ready for the end of the connection.
    DpFillFrame(c, c.apbAbort, static_cast<BYTE>(L2_MAC_REQUEST_LOW | 0x40));
    std::memcpy(c.apbAbort + apb::extension, c.abortPdu, 4);
    // The Initiate PDU.
    c.state = 5;
    const bool sourceRouted = len(3) != 0;
    const bool destinationRouted = len(11) != 0;
    BYTE* out = c.initReqBuf;
    DpPutBigWord(out, connect->conn_timeout);
    out[2] = 0x03;
    out[3] = 0x81;
    DpPutBigWord(out + 4, connect->dp_profile_features);
    DpPutBigWord(out + 6, connect->dp_profile_ident);
    // The first twelve bytes are the fixed part. The flags and lengths at 8 to 11 are written once
    // the addresses behind them have been appended and their sizes are known.
    size_t at = 12;
    auto append = [&](int l)
    {
        std::memcpy(out + at, field(l), len(l));
        at += len(l);
    };
    const size_t sourceStart = at;
    // The routing fields go in only when the length of L3 (source) or L11 (destination) says the
    // address is routed, with the main address field in front of them on both sides.
    append(5);
    if (sourceRouted)
    {
        append(3);
        append(4);
    }
    const size_t sourceLength = at - sourceStart;
    const size_t destinationStart = at;
    append(9);
    if (destinationRouted)
    {
        append(7);
        append(8);
    }
    const size_t destinationLength = at - destinationStart;
    // The answer is expected to be as long as the request plus its four extension bytes, and
    // resp_len is a single byte. With at = 16 the block asks for 20 bytes; above 251 the sum would
    // no longer fit.
    if (at + 4 > 255)
        return refuse(L4_RSP_ERR_PARAM);
    out[8] = sourceRouted ? 1 : 0;
    out[9] = static_cast<BYTE>(sourceLength);
    out[10] = destinationRouted ? 1 : 0;
    out[11] = static_cast<BYTE>(destinationLength);
    BYTE* apb = c.apbInitiate;
    DpFillFrame(c, apb, static_cast<BYTE>(L2_MAC_REQUEST_LOW | 0x40));
    apb[apb::extension] = 0x57;
    ApbPutPointer(apb, apb::req_buf, out);
    apb[apb::req_len] = static_cast<BYTE>(at);
    ApbPutPointer(apb, apb::resp_buf, c.initRespBuf);
    apb[apb::resp_len] = static_cast<BYTE>(at + 4);
    c.features = 0x0381;
    c.state = 6;
    // One Initiate at a time per station.
    for (const DpConnection& other : g_dp->conns)
    {
        if (&other != &c && other.station == c.station && other.state >= kDpInitiateSent &&
            other.state <= kDpInitiateFirst)
        {
            c.state = kDpHeld;
            return;
        }
    }
    DpSendSupervised(c, apb, kDpInitiateSent, kDpErrHandle, true);
}

// A send exchange: the data into a link-layer buffer, then out unless an Idle runs.
void dpv2m_prepare_send(DpConnection& c)
{
    L4_RQB* request = c.current;
    const int direction = DpDirectionOf(request->opcode);
    const L4_SEGMENT& seg = request->seg[0];
    // The user's data is copied because the link layer reads the buffer after this call has
    // returned. The buffer goes back when the answer arrives or the connection ends.
    c.dataBuf = dpv2m_sys_alloc_lower_mem(DpNumberOf(c), seg.seg_len, DpSysOf(c));
    if (c.dataBuf == nullptr)
    {
        c.currentResponse = L4_RSP_ERR_RESOURCE;
        dpv2m_end_connection(c, 0x1F);
        return;
    }
    if (seg.seg_len != 0)
        std::memcpy(c.dataBuf, dpv2m_sys_map_upper_mem(seg.seg_buf) + seg.seg_offset, seg.seg_len);
    // Notes that the answer may arrive before a receive is posted, so dpv2m_deliver_data keeps it
    // instead of dropping it.
    if (c.receives[direction].empty())
        c.marker[direction] = 1;
    c.state = kDpSendWaits;
    // The Idle exchange uses the same apbRequest, so the send must not fill that block now.
    // dpv2m_restart_after_idle sends it from kDpSendWaits when the Idle answer is in.
    if (c.idle == kDpIdle)
        dpv2m_send_data(c);
}

void dpv2m_send_data(DpConnection& c)
{
    L4_RQB* request = c.current;
    BYTE* apb = c.apbRequest;
    const WORD length = request->seg[0].seg_len;
    // Data Transport gets its four header bytes through the block's extension. A data record
    // already has them in its data, so it goes out without an extension; either way 244 bytes are
    // the most that go out.
    if (request->opcode == L4_OPC_SEND_EOM)
    {
        DpFillFrame(c, apb, static_cast<BYTE>(L2_MAC_REQUEST_LOW | 0x40));
        apb[apb::extension] = 0x51;
        apb[apb::extension + 1] = 0; // slot
        apb[apb::extension + 2] = 0; // index
        apb[apb::extension + 3] = static_cast<BYTE>(length);
    }
    else
    {
        DpFillFrame(c, apb, L2_MAC_REQUEST_LOW);
    }
    ApbPutPointer(apb, apb::req_buf, c.dataBuf);
    apb[apb::req_len] = static_cast<BYTE>(length);
    ApbPutPointer(apb, apb::resp_buf, c.respBuf);
    apb[apb::resp_len] = static_cast<BYTE>(c.maxPdu + 4);
    DpSendSupervised(c, apb, kDpDataSent, kDpErrHandle, true);
}

// A fetch of the data the partner announced, into the oldest pending receive.
void dpv2m_send_fetch(DpConnection& c)
{
    BYTE* apb = c.apbRequest;
    DpFillFrame(c, apb, static_cast<BYTE>(L2_MAC_REQUEST_LOW | 0x20));
    apb[apb::extension] = 0x49;
    apb[apb::extension + 1] = 0x00;
    ApbPutPointer(apb, apb::resp_buf, c.respBuf);
    apb[apb::resp_len] = static_cast<BYTE>(c.maxPdu + 4);
    DpSendSupervised(c, apb, kDpReceiveSent, kDpErrSend, true);
}

void dpv2m_look_for_work(DpConnection& c)
{
    // Called after each event that could make work possible; with an exchange still running it
    // does nothing, and dpv2m_after_exchange calls it again later.
    if (c.state != kDpQuiet)
        return;
    // A send that waited for the exchange before it starts now, unless its direction is busy.
    if (c.waiting != nullptr)
    {
        const int direction = DpDirectionOf(c.waiting->opcode);
        // While the waiting send is blocked by an unclaimed response, no fetch is started either,
        // so the send keeps its place ahead of fetches.
        if (c.marker[direction] == 1 || c.marker[direction] == 2)
            return;
        c.current = c.waiting;
        c.waiting = nullptr;
        c.state = kDpSendPrepare;
        dpv2m_prepare_send(c);
        return;
    }
    // A fetch needs bit 0 of the negotiated features, data announced by the partner and a receive
    // posted for Data Transport, which marker 0 stands for.
    if ((c.features & 1) == 0 || !c.partnerHasData || c.marker[0] != 0)
        return;
    c.state = kDpFetchPrepare;
    if (c.receives[0].empty())
    {
        dpv2m_end_connection(c, 0x1F);
        return;
    }
    c.current = c.receives[0].front();
    c.receives[0].pop_front();
    // The announcement is used up; the answer to this fetch says anew whether the partner has
    // more.
    c.partnerHasData = false;
    c.state = kDpReceiveWaits;
    if (c.idle == kDpIdle)
        dpv2m_send_fetch(c);
}

void dpv2m_send_abort(DpConnection& c, BYTE reason)
{
    BYTE* apb = c.apbAbort;
    // Without a block there is nothing to send, so the connection ends directly. Otherwise it ends
    // later, when the Abort is confirmed or its block is refused.
    if (apb == nullptr)
    {
        dpv2m_end_connection(c, reason);
        return;
    }
    DpFillFrame(c, apb, static_cast<BYTE>(L2_MAC_REQUEST_LOW | 0x40));
    apb[apb::extension] = 0x58;
    apb[apb::extension + 1] = c.abortPdu[1];
    apb[apb::extension + 2] = reason;
    apb[apb::extension + 3] = c.abortPdu[3];
    DpSendSupervised(c, apb, kDpAbortSent, kDpErrSend, false);
}

void dpv2m_send_idle_poll(DpConnection& c)
{
    BYTE* apb = c.apbRequest;
    DpFillFrame(c, apb, static_cast<BYTE>(L2_MAC_REQUEST_LOW | 0x20));
    apb[apb::extension] = 0x48;
    apb[apb::extension + 1] = 0x00;
    ApbPutPointer(apb, apb::resp_buf, c.respBuf);
    // The Idle answer is four bytes; dpv2m_handle_confirmation checks that its first byte is 0x48
    // again.
    apb[apb::resp_len] = 4;
    c.idle = kDpIdleSent;
    // The state is passed back in unchanged, because dpv2m_send_lower stores whatever state it is
    // given. The idle field alone shows that the block is out.
    const BYTE state = c.state;
    if (DpSendSupervised(c, apb, state, kDpErrSend, false))
        c.currentOnWire = false;
}

// After an Idle answer: what waited goes out now.
void dpv2m_restart_after_idle(DpConnection& c)
{
    // Set first, as the functions called below look at this field to decide whether apbRequest is
    // free.
    c.idle = kDpIdle;
    switch (c.state)
    {
    case kDpSendWaits:
        dpv2m_send_data(c);
        return;
    case kDpReceiveWaits:
        dpv2m_send_fetch(c);
        return;
    case kDpDisconnectWaits:
        dpv2m_send_abort(c, c.abortPdu[2]);
        return;
    default:
        dpv2m_restart_timer(c, c.supervision);
        dpv2m_look_for_work(c);
        return;
    }
}

// Every queued receive completes: with the given response, or with the local abort it was
// posted with (0).
void dpv2m_fail_receives(DpConnection& c, WORD response, DpCompletions& done)
{
    for (auto& receives : c.receives)
    {
        // With 0 the response written when the receive was queued is passed on;
        // dpv2m_queue_receive stores the local abort there for this purpose.
        for (L4_RQB* receive : receives)
            done.Add(c.handle, receive, response != 0 ? response : receive->response);
        receives.clear();
    }
}

// Held responses and the direction markers go with the receives.
void dpv2m_flush_receives(DpConnection& c)
{
    for (int direction = 0; direction < 2; ++direction)
    {
        c.held[direction].clear();
        c.marker[direction] = 0xFF;
    }
}

// A connection that waits for its next lower confirmation to end (time-out, closing channel).
void dpv2m_set_failed(DpConnection& c, BYTE reason, WORD response)
{
    if (c.current != nullptr && response != 0)
        c.currentResponse = response;
    // The connection does not end here because its block is still out or waiting in the delay
    // list. The next confirmation brings the block back, and only then are the resources freed.
    c.failReason = reason;
    c.state = kDpFailed;
}

// A request refused at once.
void dpv2m_fail_request(BYTE handle, L4_RQB* rqb, WORD response)
{
    dpv2m_complete(handle, rqb, response);
}

// Ends a connection: every request it holds completes, its resources go back and the
// record returns to its initial values.
void dpv2m_end_connection(DpConnection& c, BYTE reason)
{
    // Ending is not repeated: a nested call during the clean-up finds kDpEnded and returns, so no
    // request completes twice.
    if (c.state == kDpFree || c.state == kDpEnded)
        return;
    DpTrace("dpv2m_end_connection()", "cn reason", DpNumberOf(c), reason);
    const BYTE handle = c.handle;
    const BYTE station = c.station;
    // A connect may have been holding back others to the same station, so its end has to let the
    // next one go, whatever its result.
    const bool connectEnded = c.current != nullptr && c.current->opcode == L4_OPC_CONNECT;
    c.state = kDpEnded;
    dpv2m_delay_drop(c);
    DpCompletions done;
    bool closed = false;
    WORD receiveResponse = DpReceiveResponseFor(reason);
    // A response decided while the current request was on the wire is more exact than the one
    // derived from the reason, so the receives get it too.
    if (c.current != nullptr && c.currentOnWire && c.currentResponse != 0 && c.currentResponse != L4_RSP_OK)
        receiveResponse = c.currentResponse;
    dpv2m_fail_receives(c, receiveResponse, done);
    dpv2m_flush_receives(c);
    if (c.awaitDisconnect != nullptr)
    {
        dpv2m_set_abort_info(c.awaitDisconnect, reason);
        done.Add(handle, c.awaitDisconnect, L4_RSP_OK);
        c.awaitDisconnect = nullptr;
    }
    if (L4_RQB* current = c.current)
    {
        WORD response = c.currentResponse;
        if (response == 0)
        {
            // With nothing decided yet, a disconnect or close has reached its aim and succeeds. A
            // data request already on the wire gets the remote network error, as its fate is
            // unknown; the remaining requests get the local abort.
            if (DpIsDisconnect(current))
                response = L4_RSP_OK;
            else
                response = DpIsDataRequest(current) && c.currentOnWire ? L4_RSP_ERR_REM_NET : L4_RSP_ERR_LOC_ABORT;
        }
        // The three reasons excepted are those of an end this side asked for; the refusal bytes
        // then stay as they are.
        if (current->opcode == L4_OPC_CONNECT && reason != 0x2B && reason != 0x2D && reason != 0x2E)
            dpv2m_set_abort_info(current, reason);
        closed = closed || current->opcode == L4_OPC_CLOSE;
        done.Add(handle, current, response);
        c.current = nullptr;
    }
    if (c.waiting != nullptr)
        done.Add(handle, c.waiting, L4_RSP_ERR_LOC_ABORT);
    for (L4_RQB* queued : c.requests)
    {
        closed = closed || queued->opcode == L4_OPC_CLOSE;
        done.Add(handle, queued, DpIsDisconnect(queued) ? L4_RSP_OK : L4_RSP_ERR_LOC_ABORT);
    }
    c.requests.clear();
    // The order is fixed: free while the handle is known, reset the record, then deliver. A
    // completion routine that connects again at once finds an opened connection and not a
    // half-cleared one.
    dpv2m_free_resources(c);
    const bool channelClosing = g_dp->chans[handle] != nullptr && g_dp->chans[handle]->closeBlock != nullptr;
    // A disconnect leaves the connection opened under its number for another connect. A close, or
    // the closing of the channel, gives the number back.
    dpv2m_reset_connection(c, closed || channelClosing ? kDpFree : kDpOpened);
    DpDeliver(done);
    if (connectEnded)
        dpv2m_release_held_initiate(station);
    if (channelClosing)
        dpv2m_close_channel_continue(handle);
}

// A disconnect or close of a connection that holds a request.
void dpv2m_abort_current(DpConnection& c, L4_RQB* rqb)
{
    L4_RQB* current = c.current;
    const bool closeCurrent = current != nullptr && current->opcode == L4_OPC_CLOSE;
    const bool disconnectPending =
        DpIsDisconnect(current) || std::any_of(c.requests.begin(), c.requests.end(), DpIsDisconnect);
    // A second disconnect, or a request behind a close already under way, is refused, as the
    // connection is ending anyway.
    if (closeCurrent || (rqb->opcode == L4_OPC_DISCONNECT && disconnectPending))
    {
        dpv2m_complete(c.handle, rqb, L4_RSP_ERR_SEQUENCE);
        return;
    }
    // A close overtakes a disconnect that has not gone out: it takes its place as current, and the
    // later Abort serves the close. Once the Abort is out the close is queued instead and
    // completes with it.
    if (rqb->opcode == L4_OPC_CLOSE && current != nullptr && current->opcode == L4_OPC_DISCONNECT &&
        c.state != kDpAbortSent)
    {
        c.current = rqb;
        dpv2m_complete(c.handle, current, L4_RSP_ERR_LOC_ABORT);
        return;
    }
    // The send or fetch was held back by an Idle exchange and never reached the wire, so it can be
    // replaced on the spot. The Abort goes out when the Idle answer arrives.
    if (c.state == kDpSendWaits || c.state == kDpReceiveWaits)
    {
        c.current = rqb;
        c.state = kDpDisconnectWaits;
        if (current != nullptr)
        {
            if (current->opcode == L4_OPC_RECEIVE)
                c.receives[0].push_front(current); // a fetch that never went out stays a receive
            else
                dpv2m_complete(c.handle, current, L4_RSP_ERR_LOC_ABORT);
        }
        return;
    }
    // A queued disconnect gives its place to the close, so the one Abort frees the connection as
    // well.
    for (auto it = c.requests.begin(); it != c.requests.end(); ++it)
    {
        if ((*it)->opcode == L4_OPC_DISCONNECT && rqb->opcode == L4_OPC_CLOSE)
        {
            L4_RQB* replaced = *it;
            *it = rqb;
            dpv2m_complete(c.handle, replaced, L4_RSP_ERR_LOC_ABORT);
            return;
        }
    }
    // An exchange is running; dpv2m_after_exchange sends the Abort when it is over, or the end of
    // the connection completes the request.
    c.requests.push_back(rqb);
}

void dpv2m_queue_receive(DpConnection& c, L4_RQB* rqb)
{
    const BYTE s = c.state;
    // Receives are taken from an established connection, with or without an exchange running. They
    // are refused during the connect, once a disconnect waits, while the Abort is out, and after a
    // failure.
    const bool accepted =
        (s >= kDpSendPrepare && s <= kDpReceiveWaits) || (s >= kDpReceiveSent && s <= kDpDataPoll && s != kDpAbortSent);
    if (!accepted)
    {
        dpv2m_complete(c.handle, rqb, L4_RSP_ERR_SEQUENCE);
        return;
    }
    if (rqb->seg[0].seg_buf == nullptr)
    {
        dpv2m_complete(c.handle, rqb, L4_RSP_ERR_PARAM);
        return;
    }
    const int direction = DpDirectionOf(rqb->opcode);
    // Stored in advance as the answer for a connection that ends without a more exact response for
    // its receives.
    rqb->response = L4_RSP_ERR_LOC_ABORT;
    rqb->dp_queued = 1;
    c.receives[direction].push_back(rqb);
    // The response was here first, so the receive completes at once and does not wait in the
    // queue. The marker falls back to 0xFF, which lets the next send in this direction start.
    if (c.marker[direction] == 2)
    {
        DpCompletions done;
        std::vector<BYTE> held;
        held.swap(c.held[direction]);
        dpv2m_take_held_response(c, direction, held.data(), held.size(), done);
        if (!c.receives[direction].empty())
            c.marker[direction] = 0;
        DpDeliver(done);
        return;
    }
    if (c.marker[direction] == 0xFF)
        c.marker[direction] = 0;
    // The partner may have announced data earlier, when no receive was posted; the new one can now
    // be used for the fetch.
    dpv2m_look_for_work(c);
}

void dpv2m_close_channel_continue(BYTE handle)
{
    DpChannelRecord* chan = g_dp->chans[handle].get();
    // May be called at each end of a connection: it goes on when a close is pending and its block
    // has not been used yet.
    if (chan == nullptr || chan->closeBlock == nullptr || chan->apb == nullptr)
        return;
    for (const DpConnection& c : g_dp->conns)
    {
        // One connection of the channel is still open. Its own end calls this function again, so
        // the last one to go sends the close.
        if (c.state != kDpFree && c.handle == handle)
            return;
    }
    BYTE* apb = chan->apb;
    chan->apb = nullptr;
    std::memset(apb + apb::opcode, 0, apb::size - apb::opcode);
    apb[apb::opcode] = L2_CLOSE_CHANNEL;
    apb[8] = handle;
    dpv2m_sys_close_lower(apb, chan->sys);
}

BYTE dpv2m_alloc_handle(BYTE wanted)
{
    // A configured handle is given exactly or not at all; 0xFF asks for the lowest free one. 0xFF
    // as the result means there is none.
    if (wanted != 0xFF)
        return wanted < g_dp->channels && g_dp->chans[wanted] == nullptr ? wanted : 0xFF;
    for (int h = 0; h < g_dp->channels; ++h)
    {
        if (g_dp->chans[h] == nullptr)
            return static_cast<BYTE>(h);
    }
    return 0xFF;
}

void dpv2m_free_handle(BYTE handle)
{
    g_dp->chans[handle].reset();
    g_dp->handles[handle] = DpHandleEntry{};
}

bool dpv2m_check_handle(BYTE handle)
{
    return g_dp != nullptr && handle < g_dp->channels && g_dp->chans[handle] != nullptr;
}

void dpv2m_open_channel_done(BYTE* apb)
{
    const BYTE handle = apb[apb::handle];
    if (!dpv2m_check_handle(handle))
    {
        DP_FATAL(kDpErrLower, handle, apb[apb::opcode]);
        return;
    }
    DpChannelRecord* chan = g_dp->chans[handle].get();
    L4_RQB* open = chan->openBlock;
    chan->openBlock = nullptr;
    if (apb[apb::rsp_st] != 0)
    {
        TRAN_CHANNEL* sys = chan->sys;
        // Routine and channel id are copied, as dpv2m_free_handle clears the entry and
        // dpv2m_complete could no longer find them.
        const L4_DONE done = g_dp->handles[handle].done;
        const BYTE channelId = g_dp->handles[handle].channelId;
        dpv2m_sys_free_lower_rqb(apb, sys);
        dpv2m_free_handle(handle);
        open->chan_index = 0xFF;
        open->response = L4_RSP_ERR_LOWER_LAYER;
        open->handle = channelId;
        DP_FATAL(kDpErrLower, handle, apb[apb::rsp_st]);
        if (done != nullptr)
            done(open);
        return;
    }
    // The link layer's own number for the channel, which dpv2m_send_lower puts into each block
    // from now on.
    g_dp->handles[handle].lowerHandle = apb[9];
    chan->apb = apb;
    open->chan_index = handle;
    dpv2m_complete(handle, open, L4_RSP_OK);
}

void dpv2m_close_channel_done(BYTE* apb)
{
    const BYTE handle = apb[apb::handle];
    if (!dpv2m_check_handle(handle))
    {
        DP_FATAL(kDpErrLower, handle, apb[apb::opcode]);
        return;
    }
    DpChannelRecord* chan = g_dp->chans[handle].get();
    L4_RQB* close = chan->closeBlock;
    // A copy and not a reference, because the entry is reset before the close request completes
    // with its values.
    const DpHandleEntry entry = g_dp->handles[handle];
    const WORD response = apb[apb::rsp_st] == 0 ? L4_RSP_OK : L4_RSP_ERR_LOWER_LAYER;
    dpv2m_sys_free_lower_rqb(apb, chan->sys);
    dpv2m_free_handle(handle);
    if (close == nullptr)
        return;
    close->response = response;
    close->handle = entry.channelId;
    if (entry.done != nullptr)
        entry.done(close);
}

// A confirmation with status 0 or 9: the partner took the frame but has nothing yet.
void dpv2m_queue_poll(DpConnection& c, BYTE* apb)
{
    const BYTE* config = g_dp->handles[c.handle].config;
    // Two delays are configured: config[9] after a request and config[10] between polls. A data
    // request answered with status 0 waits config[9] ticks and becomes kDpDataPoll; a poll that
    // again brings nothing waits config[10].
    int ticks = config[10];
    bool afterRequest = true;
    switch (c.state)
    {
    case kDpInitiateSent:
        c.state = kDpInitiatePoll;
        break;
    case kDpReceiveSent:
        c.state = kDpReceivePoll;
        break;
    case kDpDataSent:
        c.state = kDpDataPoll;
        break;
    default:
        afterRequest = false;
        break;
    }
    // During an Idle exchange the connection's state says nothing about this block, so the choice
    // made above is replaced by one from the idle field.
    if (DpRoleOf(c, apb) == 0 && c.idle != kDpIdle)
    {
        afterRequest = c.idle == kDpIdleSent;
        c.idle = kDpIdleAnswered;
    }
    if (afterRequest)
        ticks = config[9];
    // The same block becomes an empty poll: no data, no extension bytes, and the length first
    // offered, restored from the user id.
    apb[apb::opcode] = L2_MAC_REQUEST_LOW;
    apb[apb::req_len] = 0;
    ApbPutPointer(apb, apb::req_buf, nullptr);
    apb[apb::extension] = apb[apb::extension + 1] = apb[apb::extension + 2] = apb[apb::extension + 3] = 0;
    apb[apb::resp_len] = static_cast<BYTE>(ApbWord(apb, apb::usr) >> 8);
    apb[apb::rsp_st] = 11;
    // The supervision runs from the request: polls that bring nothing do not extend it.
    if (afterRequest)
        dpv2m_restart_timer(c, 2u * c.supervision);
    dpv2m_delay_put(c, apb, ticks);
}

bool DpIsRequestState(const DpConnection& c, int role, bool notActiveOnly)
{
    // Status 3 is passed in as this flag and is repeated for the Initiate alone; elsewhere it ends
    // the connection. Status 2 is repeated for the other requests too.
    if (notActiveOnly)
        return c.state == kDpInitiateSent;
    if (role == 0 && c.idle == kDpIdleSent)
        return true;
    return c.state == kDpInitiateSent || c.state == kDpReceiveSent || c.state == kDpAbortSent || c.state == kDpDataSent;
}

bool DpIsPollState(const DpConnection& c, int role, bool notActiveOnly)
{
    if (notActiveOnly)
        return c.state == kDpInitiatePoll || c.state == kDpInitiateFirst;
    if (role == 0 && c.idle == kDpIdleAnswered)
        return true;
    return c.state == kDpInitiatePoll || c.state == kDpInitiateFirst || c.state == kDpReceivePoll ||
           c.state == kDpDataPoll;
}

void dpv2m_handle_confirmation(DpConnection& c, BYTE* apb, int role)
{
    const BYTE status = apb[apb::rsp_st] & 0x0F;
    // The block is back. The branches that send it again set the flag once more, except for an
    // Idle exchange, which stands for no user request.
    c.currentOnWire = false;
    // Tested before the status: after a time-out or a channel close even a good answer no longer
    // counts, it just returns the block so that the connection can end.
    if (c.state == kDpFailed)
    {
        dpv2m_end_connection(c, c.failReason);
        return;
    }
    const bool idleExchange = role == 0 && c.idle != kDpIdle;
    switch (status)
    {
    case 0:
    case 9:
        // For an Abort the acknowledgement is enough; there is no answer to poll for.
        if (c.state == kDpAbortSent && role == 2)
        {
            dpv2m_end_connection(c, c.abortPdu[2]);
            return;
        }
        c.currentOnWire = !idleExchange;
        dpv2m_queue_poll(c, apb);
        return;
    case 2:
    case 3:
    {
        const bool onlyInitiate = status == 3;
        if (DpIsRequestState(c, role, onlyInitiate))
        {
            // Sent again unchanged, one tick later, so a partner that keeps refusing cannot
            // hold the driver in a loop.
            apb[apb::opcode] = c.sentOpcode[role];
            apb[apb::resp_len] = static_cast<BYTE>(ApbWord(apb, apb::usr) >> 8);
            apb[apb::rsp_st] = 11;
            c.currentOnWire = !idleExchange;
            dpv2m_delay_put(c, apb, 1);
            return;
        }
        if (DpIsPollState(c, role, onlyInitiate))
        {
            c.currentOnWire = !idleExchange;
            apb[apb::opcode] = L2_MAC_REQUEST_LOW;
            apb[apb::resp_len] = static_cast<BYTE>(ApbWord(apb, apb::usr) >> 8);
            apb[apb::rsp_st] = 11;
            dpv2m_delay_put(c, apb, g_dp->handles[c.handle].config[10]);
            return;
        }
        c.currentResponse = L4_RSP_ERR_REM_NET;
        dpv2m_end_connection(c, 0x17);
        return;
    }
    case 8:
    case 10:
    {
        const BYTE length = apb[apb::resp_len];
        const BYTE* pdu = ApbPointer(apb, apb::resp_buf, std::max<BYTE>(length, 1));
        const bool dataExchange = !idleExchange && (c.state == kDpDataSent || c.state == kDpDataPoll ||
                                                    c.state == kDpReceiveSent || c.state == kDpReceivePoll);
        // Status 10 carries data and says that more is waiting. That makes sense only in a data
        // exchange on a connection with feature bit 0; elsewhere it counts as a link-layer error,
        // as does an empty answer.
        if (pdu == nullptr || length == 0 || (status == 10 && ((c.features & 1) == 0 || !dataExchange)))
        {
            c.currentResponse = L4_RSP_ERR_LOWER_LAYER;
            dpv2m_end_connection(c, 0x0B);
            return;
        }
        if (c.state == kDpAbortSent && role == 2)
        {
            dpv2m_end_connection(c, c.abortPdu[2]);
            return;
        }
        if (c.state >= kDpInitiateSent && c.state <= kDpInitiateFirst)
        {
            dpv2m_initiate_answer(c, pdu, length);
            return;
        }
        if (idleExchange)
        {
            if (pdu[0] != 0x48)
            {
                c.abortPdu[2] = 0x14;
                dpv2m_send_abort(c, 0x14);
                return;
            }
            dpv2m_restart_after_idle(c);
            return;
        }
        if (dataExchange)
        {
            dpv2m_deliver_data(c, pdu, length, status == 10);
            return;
        }
        DP_FATAL(kDpErrLower, DpNumberOf(c), c.state);
        dpv2m_end_connection(c, 0x0B);
        return;
    }
    case 15:
        if (DpIsDisconnect(c.current))
        {
            dpv2m_end_connection(c, 0x2D);
            return;
        }
        [[fallthrough]];
    case 1:
    case 5:
    case 12:
    case 13:
        c.currentResponse = L4_RSP_ERR_REM_ABORT;
        // The status itself is the reason. With status 12 the current request gets the remote
        // abort, and the queued receives get the lower-layer error, since 12 is not above 15.
        dpv2m_end_connection(c, status);
        return;
    default:
        c.currentResponse = L4_RSP_ERR_LOWER_LAYER;
        dpv2m_end_connection(c, 0x0B);
        return;
    }
}

} // namespace

WORD dpv2m_init(int channels, int connections)
{
    // The tables have a fixed size, so larger counts are refused here and the loops over the
    // configured counts stay inside them.
    if (channels > DPV2M_CHANNELS || connections > DPV2M_CONNECTIONS || channels <= 0 || connections <= 0)
        return L4_RSP_ERR_RESOURCE;
    g_dp = std::make_unique<DpTables>();
    g_dp->channels = channels;
    g_dp->connections = connections;
    dpv2m_delay_init();
    return L4_RSP_OK;
}

void dpv2m_exit()
{
    // The entries test this pointer, so a confirmation or timer expiry arriving afterwards finds
    // no tables and returns.
    g_dp.reset();
}

void dpv2m_delay_init()
{
    if (g_dp != nullptr)
        g_dp->delay.clear();
}

void dpv2m_open_channel(L4_RQB* rqb)
{
    dpv2m_sys_enter();
    // Without a completion routine there is nobody to report a response to, so a fatal error is
    // raised instead.
    if (rqb->done == nullptr || g_dp == nullptr)
    {
        DP_FATAL(kDpErrNoRoutine, rqb->user_handle, 0);
        dpv2m_sys_exit();
        return;
    }
    // Completes through the request's own routine, as the handle table has no entry for this
    // channel yet or there is no handle at all.
    auto refuse = [&](WORD response)
    {
        rqb->chan_index = 0xFF;
        rqb->response = response;
        rqb->handle = rqb->user_handle;
        rqb->done(rqb);
    };
    TRAN_CHANNEL* sys = nullptr;
    const BYTE* config = nullptr;
    if (dpv2m_sys_get_path_info(rqb->user_handle, &sys, &config) != 1)
    {
        refuse(L4_RSP_ERR_RESOURCE);
        dpv2m_sys_exit();
        return;
    }
    const BYTE handle = dpv2m_alloc_handle(config[1]);
    BYTE* apb = handle != 0xFF ? dpv2m_sys_alloc_lower_rqb(handle, sys) : nullptr;
    if (apb == nullptr)
    {
        dpv2m_sys_release_path_info(sys, config);
        refuse(L4_RSP_ERR_RESOURCE);
        dpv2m_sys_exit();
        return;
    }
    auto chan = std::make_unique<DpChannelRecord>();
    chan->sys = sys;
    chan->config = config;
    chan->handle = handle;
    chan->openBlock = rqb;
    // Record and entry are in place before the block goes down, because the confirmation finds the
    // open request through them.
    g_dp->chans[handle] = std::move(chan);
    DpHandleEntry& entry = g_dp->handles[handle];
    entry.channelId = rqb->user_handle;
    entry.done = rqb->done;
    entry.sys = sys;
    entry.config = config;
    std::memset(apb + apb::opcode, 0, apb::size - apb::opcode);
    apb[apb::opcode] = L2_OPEN_CHANNEL;
    apb[apb::handle] = handle;
    ApbPutWord(apb, apb::usr, 0);
    apb[8] = rqb->user_handle;
    dpv2m_sys_open_lower(apb, sys);
    dpv2m_sys_exit();
}

void dpv2m_close_channel(L4_RQB* rqb)
{
    dpv2m_sys_enter();
    const BYTE handle = rqb->handle;
    if (!dpv2m_check_handle(handle))
    {
        DP_FATAL(kDpErrHandle, handle, 0);
        dpv2m_sys_exit();
        return;
    }
    dpv2m_sys_enter_channel();
    // Set before the connections are ended: they then go back to free instead of opened, and the
    // last one sends the channel's close.
    g_dp->chans[handle]->closeBlock = rqb;
    for (DpConnection& c : g_dp->conns)
    {
        if (c.state == kDpFree || c.handle != handle)
            continue;
        if (c.state == kDpHeld)
            c.state = 6;
        if (c.current != nullptr)
        {
            // With no block out the connection can end now. Otherwise its block must come back
            // first, so it is marked failed and ends at the next confirmation.
            if (!DpOnTheWire(c.state) && c.idle == kDpIdle)
            {
                dpv2m_end_connection(c, 0x2E);
                continue;
            }
            dpv2m_set_failed(c, 0x2E, L4_RSP_ERR_LOC_ABORT);
            continue;
        }
        if (c.awaitDisconnect != nullptr)
        {
            L4_RQB* await = c.awaitDisconnect;
            c.awaitDisconnect = nullptr;
            dpv2m_complete(handle, await, L4_RSP_OK);
        }
        if (c.idle != kDpIdle)
        {
            dpv2m_set_failed(c, 0x2E, 0);
            continue;
        }
        dpv2m_end_connection(c, 0x2E);
    }
    // Needed for a channel that had no connections. Where the loop already sent the close, the
    // block is gone and this call does nothing.
    dpv2m_close_channel_continue(handle);
    dpv2m_sys_exit_channel();
    dpv2m_sys_exit();
}

void dpv2m_request(L4_RQB* rqb)
{
    dpv2m_sys_enter();
    const BYTE handle = rqb->handle;
    if (!dpv2m_check_handle(handle))
    {
        DP_FATAL(kDpErrHandle, handle, rqb->opcode);
        // There is no valid handle and so no routine to call; the response is left in the request
        // for the caller to read.
        rqb->response = L4_RSP_ERR_DEV;
        dpv2m_sys_exit();
        return;
    }
    rqb->response = L4_RSP_OK;
    const BYTE opcode = rqb->opcode;
    // Cleared because a first byte other than 0 would later be taken for abort bytes of the
    // partner and kept.
    if (opcode == L4_OPC_CONNECT || opcode == L4_OPC_AWAIT_DISCONNECT)
        std::memset(rqb->dp_refusal, 0, sizeof(rqb->dp_refusal));
    if (opcode == L4_OPC_OPEN)
    {
        for (int n = 0; n < g_dp->connections; ++n)
        {
            DpConnection& c = g_dp->conns[n];
            if (c.state != kDpFree)
                continue;
            dpv2m_reset_connection(c, kDpOpened);
            // Set after the reset, which for a record that was free leaves 0xFF here.
            c.handle = handle;
            rqb->cn_id = static_cast<WORD>(n);
            dpv2m_complete(handle, rqb, L4_RSP_OK);
            dpv2m_sys_exit();
            return;
        }
        dpv2m_complete(handle, rqb, L4_RSP_ERR_RESOURCE);
        dpv2m_sys_exit();
        return;
    }
    switch (opcode)
    {
    case L4_OPC_CONNECT:
    case L4_OPC_SEND_EOM:
    case L4_OPC_RECEIVE:
    case L4_OPC_DISCONNECT:
    case L4_OPC_AWAIT_DISCONNECT:
    case L4_OPC_CLOSE:
    case L4_OPC_REC_SEND_EOM:
    case L4_OPC_REC_RECEIVE:
        break;
    default:
        dpv2m_fail_request(handle, rqb, L4_RSP_ERR_PARAM);
        dpv2m_sys_exit();
        return;
    }
    if (rqb->cn_id >= g_dp->connections)
    {
        dpv2m_complete(handle, rqb, L4_RSP_ERR_RESOURCE);
        dpv2m_sys_exit();
        return;
    }
    DpConnection& c = g_dp->conns[rqb->cn_id];
    // A connection number is valid only on the channel that opened it, so one channel cannot reach
    // another's connections.
    if (c.state == kDpFree || c.handle != handle)
    {
        dpv2m_fail_request(handle, rqb, L4_RSP_ERR_SEQUENCE);
        dpv2m_sys_exit();
        return;
    }
    dpv2m_sys_enter_channel();
    // The user may give his own abort bytes, marked by 0x58 in front. They are stored first, so
    // that the Abort carries them whenever it goes out.
    if (DpIsDisconnect(rqb) && rqb->dp_refusal[0] == 0x58)
        std::memcpy(c.abortPdu + 1, rqb->dp_refusal + 1, 3);
    const BYTE s = c.state;
    if (opcode == L4_OPC_RECEIVE || opcode == L4_OPC_REC_RECEIVE)
    {
        dpv2m_queue_receive(c, rqb);
    }
    else if (opcode == L4_OPC_AWAIT_DISCONNECT)
    {
        if (s == kDpEnded)
            dpv2m_complete(handle, rqb, L4_RSP_OK);
        else if (s >= kDpSendPrepare && c.awaitDisconnect == nullptr)
            c.awaitDisconnect = rqb;
        else
            dpv2m_fail_request(handle, rqb, L4_RSP_ERR_SEQUENCE);
    }
    else if (s == kDpOpened)
    {
        if (opcode == L4_OPC_CONNECT)
        {
            c.idle = kDpIdle;
            c.state = kDpPreparing;
            c.current = rqb;
            dpv2m_run_connection(c);
        }
        else if (opcode == L4_OPC_CLOSE)
        {
            c.current = rqb;
            dpv2m_end_connection(c, 0x2D);
        }
        else
            dpv2m_fail_request(handle, rqb, L4_RSP_ERR_SEQUENCE);
    }
    else if (s >= kDpPreparing && s <= kDpHeld)
    {
        if (DpIsDisconnect(rqb))
        {
            // The connect ends before its Initiate went out; the disconnect itself succeeds.
            c.requests.push_back(rqb);
            dpv2m_end_connection(c, 0x2B);
        }
        else
            dpv2m_fail_request(handle, rqb, L4_RSP_ERR_SEQUENCE);
    }
    else if (s == kDpQuiet)
    {
        if (DpIsDataRequest(rqb))
        {
            const int direction = DpDirectionOf(opcode);
            if (DpTooLong(c, rqb))
                dpv2m_fail_request(handle, rqb, L4_RSP_ERR_PARAM);
            else if (c.marker[direction] == 1 || c.marker[direction] == 2)
                dpv2m_complete(handle, rqb, L4_RSP_ERR_RESOURCE);
            else
            {
                c.current = rqb;
                c.state = kDpSendPrepare;
                dpv2m_prepare_send(c);
            }
        }
        else if (DpIsDisconnect(rqb))
        {
            c.current = rqb;
            // While an Idle exchange runs, the disconnect waits for its answer.
            if (c.idle == kDpIdle)
                dpv2m_send_abort(c, c.abortPdu[2]);
            else
                c.state = kDpDisconnectWaits;
        }
        else
            dpv2m_fail_request(handle, rqb, L4_RSP_ERR_SEQUENCE);
    }
    else if (DpIsDisconnect(rqb))
    {
        dpv2m_abort_current(c, rqb);
    }
    else if (DpIsDataRequest(rqb))
    {
        // Only where a send may wait for its turn is its length looked at.
        const bool slotState = s == kDpReceiveWaits || s == kDpReceiveSent || s == kDpReceivePoll;
        if (slotState && c.waiting == nullptr && DpTooLong(c, rqb))
            dpv2m_fail_request(handle, rqb, L4_RSP_ERR_PARAM);
        else if (slotState && c.waiting == nullptr)
            c.waiting = rqb;
        else
            dpv2m_complete(handle, rqb, s == kDpFailed ? L4_RSP_ERR_LOC_ABORT : L4_RSP_ERR_SEQUENCE);
    }
    else
    {
        dpv2m_fail_request(handle, rqb, L4_RSP_ERR_SEQUENCE);
    }
    dpv2m_sys_exit_channel();
    dpv2m_sys_exit();
}

void dpv2m_lower_done(BYTE* apb)
{
    dpv2m_sys_enter();
    // Takes off the 0x20 and 0x40 that the senders add for blocks with extension bytes, so the
    // opcodes compare equal with and without them.
    const BYTE opcode = apb[apb::opcode] & 0x9F;
    if (g_dp == nullptr)
    {
        dpv2m_sys_exit();
        return;
    }
    if (opcode == L2_OPEN_CHANNEL)
    {
        dpv2m_open_channel_done(apb);
        dpv2m_sys_exit();
        return;
    }
    if (opcode == L2_CLOSE_CHANNEL)
    {
        dpv2m_close_channel_done(apb);
        dpv2m_sys_exit();
        return;
    }
    const WORD number = ApbWord(apb, apb::usr) & 0xFF;
    DpConnection* c = number < g_dp->connections ? &g_dp->conns[number] : nullptr;
    // The number alone is not enough: the block must also be one the connection holds now. A
    // confirmation for a block it no longer has is reported and not processed.
    const int role = c != nullptr ? DpRoleOf(*c, apb) : -1;
    if ((opcode != L2_MAC_CONFIRM_LOW && opcode != L2_MAC_REQUEST_LOW) || role < 0)
    {
        DP_FATAL(kDpErrLower, number, opcode);
        dpv2m_sys_exit();
        return;
    }
    dpv2m_sys_enter_channel();
    dpv2m_handle_confirmation(*c, apb, role);
    dpv2m_sys_exit_channel();
    dpv2m_sys_exit();
}

void dpv2m_timer_callback(USHORT timerId, ULONG userId)
{
    if (g_dp == nullptr)
        return;
    dpv2m_sys_enter();
    const WORD number = static_cast<WORD>(userId & 0xFF);
    DpConnection* c = number < g_dp->connections ? &g_dp->conns[number] : nullptr;
    // A stale expiry: the timer was restarted or stopped since.
    if (c == nullptr || c->timer != timerId || c->timerSeq != static_cast<BYTE>(userId >> 8) || !c->timerRunning)
    {
        dpv2m_sys_exit();
        return;
    }
    c->timerRunning = false;
    // No supervision runs before the Initiate is out, so an expiry here shows inconsistent records
    // and the connection is ended.
    if (c->state <= kDpHeld)
    {
        DP_FATAL(kDpErrLower, number, c->state);
        dpv2m_end_connection(*c, 0x11);
        dpv2m_sys_exit();
        return;
    }
    const bool busy = c->state == kDpFailed || c->state == kDpEnded || DpOnTheWire(c->state);
    // The connection was quiet for one supervision time, so the partner is asked whether it is
    // still there. The Idle poll restarts the timer with twice that time; if it expires as well,
    // the connection fails below.
    if (!busy && c->idle == kDpIdle)
    {
        dpv2m_send_idle_poll(*c);
        dpv2m_sys_exit();
        return;
    }
    dpv2m_set_failed(*c, 0x13, L4_RSP_ERR_TIMEOUT);
    dpv2m_sys_exit();
}

void dpv2m_delay_tick()
{
    if (g_dp == nullptr || g_dp->delay.empty())
        return;
    dpv2m_sys_enter();
    // The due blocks are gathered before the first is sent, because a refused block ends its
    // connection, and that erases entries from the list being walked.
    std::vector<DpDelayEntry> due;
    for (auto it = g_dp->delay.begin(); it != g_dp->delay.end();)
    {
        // Counted down first, so an entry put in with 3 ticks leaves on the third call.
        if (--it->ticks <= 0)
        {
            due.push_back(*it);
            it = g_dp->delay.erase(it);
        }
        else
            ++it;
    }
    for (const DpDelayEntry& entry : due)
    {
        if (dpv2m_sys_request_lower(entry.apb, entry.sys) != static_cast<LONG>(L2_NOT_DIR_CON))
        {
            DP_FATAL(kDpErrDelay, entry.connection, 0);
            DpConnection& c = g_dp->conns[entry.connection];
            c.currentResponse = L4_RSP_ERR_LOWER_LAYER;
            dpv2m_end_connection(c, 0x0B);
        }
    }
    dpv2m_sys_exit();
}

BYTE dpv2m_connection_state(WORD number)
{
    if (g_dp == nullptr || number >= g_dp->connections)
        return 0;
    return g_dp->conns[number].state;
}

int dpv2m_delayed_polls()
{
    // Counts all blocks in the delay list, which includes requests waiting to be repeated.
    return g_dp != nullptr ? static_cast<int>(g_dp->delay.size()) : 0;
}
