// The transport state machine over the Tarvic link (two transport connections, frame jobs
// with repeats, receive by polling) and the library's link-layer side: the device record,
// the start of the link layer, the routing of returned request blocks, the FDL services and
// the library timers.
#include <pttrans/PtTranLib.h>

#include <pttrans/PtTranFrame.h>

#include <kernel/KeClock.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <l2shell/L2Apb.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pttrans
{
namespace
{
constexpr char kMachineTag[] = "TarvicN";
constexpr char kLinkTag[] = "AMP2";

#define PTSM_TRACE(tag, level, function, ...)                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_NT_LAYER) != 0)                                         \
            trc_driver_print(function, level, tag, "Spi_tran", __LINE__, __VA_ARGS__);                                 \
    } while (0)

constexpr WORD kSendRepeats = 4;
// How long a job waits for the link that another job of the transport holds: the link layer
// answers every frame job within its own retries and start patience, well inside this. A
// block it never gives back must not hold the caller for ever.
constexpr int kLinkWaitMs = 5000;
constexpr int kSendWaitStepMs = 10;
constexpr int kCloseWaitStepMs = 100;
constexpr WORD kPollTicks = 2;
constexpr BYTE kHandleTransport = 0x40;
constexpr BYTE kHandleStart = 0x22;

struct Cn
{
    WORD index = 0;
    LONG state = 0;
    BYTE rem_adr = 255;
    WORD send_budget = kSendRepeats;
    SHORT timer_id = -1;
    WORD persistence = 0;
    BYTE* apb = nullptr;
    BYTE* job = nullptr;
    BYTE* receive_job = nullptr;
    LONG open_count = 0;
    WORD connect_left = 0;
    WORD send_left = 0;
    SHORT fd = 0;
};

struct Timer
{
    SHORT id = 0;
    SHORT value = -1;
    WORD expiry = 0;
};

Cn g_cn[2];
std::atomic<WORD> apb_active{0};
BYTE* g_cnApbs = nullptr; // the two connections' own request blocks
BYTE g_devState = 0;
BYTE* g_startApb = nullptr; // the start's request block and its 31-byte result
bool g_startHeld = false;
std::vector<BYTE*> g_heldStarts; // start blocks a link layer kept, valid until they come back
BYTE* fdl_slots[kFdlSlots] = {};
Timer g_timers[kTimers];
std::vector<SHORT> g_freeTimers;
std::vector<SHORT> g_activeTimers;
std::atomic<WORD> st_ticks{0};

bool NoAnswer(BYTE status)
{
    return status == 0x9F || status == 0xAF || status == 0xBF || status == 0xFF;
}

BYTE* Data(const BYTE* request)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(Rd32(request, IHI_DATA)));
}

// Finishes a request of the state machine.
void Finish(BYTE* request, WORD response)
{
    Wr16(request, IHI_RESPONSE, response);
    ST_RETURN_RB(request);
}

LONG amp_send(BYTE* apb)
{
    if (apb[l2::APB_LSAP] != 0xFF)
    {
        apb[l2::APB_REM_ADR] |= 0x80;
        apb[l2::APB_BYTE20] |= 0x80;
    }
    return CallL2VxDReq(0, apb, 0) == 0 ? 0 : -16;
}

BYTE* get_apb()
{
    return CallL2VxDAlloc_Apb(0, 0);
}
void free_apb(BYTE* apb)
{
    CallL2VxDFree_Apb(0, 0, apb);
}

LONGLONG LinkWaitDeadline()
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart + static_cast<LONGLONG>(kLinkWaitMs) * 10000;
}

bool LinkWaitOver(LONGLONG deadline)
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart >= deadline;
}

WORD Hand(Cn& cn)
{
    cn.apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
    apb_active = 1;
    if (amp_send(cn.apb) != 0)
    {
        apb_active = 0;
        return 127;
    }
    return 0;
}

WORD send_auftrag(BYTE* request, int number)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "send_auftrag", "send_auftrag");
    Cn& cn = g_cn[number];
    const LONGLONG deadline = LinkWaitDeadline();
    while (apb_active != 0)
    {
        if (LinkWaitOver(deadline))
        {
            // The link layer still holds the other job: this one is not handed over.
            PTSM_TRACE(kMachineTag, TRC_ERROR, "send_auftrag", "link still busy, job not handed over");
            return 127;
        }
        PTSM_TRACE(kMachineTag, TRC_INFO, "send_auftrag", "apb_activ! sleep()");
        sleep(kSendWaitStepMs);
        mpss_treiber(nullptr, 0, 0);
    }
    const BYTE opcode = request[IHI_OPCODE];
    if ((opcode == 6 || opcode == 7) && cn.state != 2)
    {
        PTSM_TRACE(kMachineTag, TRC_ERROR, "send_auftrag", "NOT CONNECTED!");
        return 6;
    }
    BYTE* apb = cn.apb;
    apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
    apb[l2::APB_REM_ADR] = cn.rem_adr;
    apb[l2::APB_BYTE20] = 0;
    l2::Put16(apb, l2::APB_USR, static_cast<USHORT>(number));
    apb[l2::APB_LSAP] = 0xFF;
    PTSM_TRACE(kMachineTag, TRC_INFO, "send_auftrag", "opcode=%d", opcode);
    l2::Put32(apb, l2::APB_RESP_BUF, 0);
    apb[l2::APB_RESP_LEN] = 0;
    l2::Put32(apb, l2::APB_REQ_BUF, 0);
    apb[l2::APB_REQ_LEN] = 0;
    if (opcode == 1)
        apb[l2::APB_REQ_FC] = l2::L2_FDL_STATUS;
    else
    {
        const WORD length = Rd16(request, IHI_LENGTH);
        if (length == 0 || Data(request) == nullptr)
            return 8;
        if (opcode == 6 && length > 240)
            return 10;
        apb[l2::APB_REQ_FC] = l2::L2_SRD_LOW;
        if (opcode == 6)
        {
            l2::Put32(apb, l2::APB_REQ_BUF, Rd32(request, IHI_DATA));
            apb[l2::APB_REQ_LEN] = static_cast<BYTE>(length);
        }
        else
        {
            l2::Put16(apb, l2::APB_USR, static_cast<USHORT>(0x8000 + number));
            l2::Put32(apb, l2::APB_RESP_BUF, Rd32(request, IHI_DATA));
            apb[l2::APB_RESP_LEN] = static_cast<BYTE>(std::min<WORD>(length, 240));
        }
    }
    return Hand(cn);
}

WORD connect(BYTE* request, int number)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "connect", "connect");
    Cn& cn = g_cn[number];
    const auto* ta = static_cast<const BYTE*>(LowMemoryArena::Pointer(Rd32(request, IHI_TA_BUFF), kTaBuffSize));
    cn.rem_adr = ta != nullptr ? ta[9] : 255;
    cn.persistence = Rd16(request, IHI_PERSISTENCE);
    cn.send_budget = kSendRepeats;
    cn.connect_left = cn.persistence;
    return send_auftrag(request, number);
}

WORD open(int number)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "open", "open");
    Cn& cn = g_cn[number];
    if (cn.open_count == 0)
    {
        l2::Put16(cn.apb, l2::APB_USR, static_cast<USHORT>(number));
        cn.apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
        cn.apb[l2::APB_LSAP] = 0xFE;
        cn.apb[l2::APB_RSAP] = 0xFE;
        cn.apb[l2::APB_HANDLE] = kHandleTransport;
    }
    ++cn.open_count;
    return 1;
}

// Hands the frame of a job (kind 0) or of a poll (kind 1) again; 0 handed over.
WORD repeat_auftrag(int kind, int number)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "repeat_auftrag", "%d", kind);
    Cn& cn = g_cn[number];
    BYTE* apb = cn.apb;
    BYTE* request = kind == 0 ? cn.job : cn.receive_job;
    Wr16(request, IHI_RESPONSE, 1);
    l2::Put32(apb, l2::APB_REQ_BUF, 0);
    apb[l2::APB_REQ_LEN] = 0;
    WORD* budget = nullptr;
    WORD once = 1;
    if (kind == 0)
    {
        l2::Put32(apb, l2::APB_RESP_BUF, 0);
        apb[l2::APB_RESP_LEN] = 0;
        l2::Put16(apb, l2::APB_USR, static_cast<USHORT>(number));
        if (request[IHI_OPCODE] == 6)
        {
            l2::Put32(apb, l2::APB_REQ_BUF, Rd32(request, IHI_DATA));
            apb[l2::APB_REQ_LEN] = static_cast<BYTE>(Rd16(request, IHI_LENGTH));
        }
        budget = request[IHI_OPCODE] == 1 ? &cn.connect_left : &cn.send_left;
    }
    else
    {
        l2::Put32(apb, l2::APB_RESP_BUF, Rd32(request, IHI_DATA));
        apb[l2::APB_RESP_LEN] = static_cast<BYTE>(std::min<WORD>(Rd16(request, IHI_LENGTH), 240));
        l2::Put16(apb, l2::APB_USR, static_cast<USHORT>(0x8000 + number));
        budget = &once;
    }
    if (*budget == 0)
        return 16;
    --*budget;
    return Hand(cn) == 0 ? 0 : 28;
}

void StartPoll(Cn& cn, int number)
{
    cn.timer_id = ST_START_TIMER(kPollTicks, static_cast<SHORT>(number));
}

void FinishReceive(Cn& cn, WORD response)
{
    BYTE* request = cn.receive_job;
    cn.receive_job = nullptr;
    Finish(request, response);
}

void poll_confirmation(int number, const BYTE* apb)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "poll_confirmation", "poll_confirmation");
    Cn& cn = g_cn[number];
    if (cn.receive_job == nullptr)
        PTSM_TRACE(kMachineTag, TRC_ERROR, "poll_confirmation", "rb == NULL");
    else
    {
        const BYTE status = apb[l2::APB_RSP_ST];
        PTSM_TRACE(kMachineTag, TRC_INFO, "poll_confirmation", "resp_status=0x%02X", status);
        if (status == 0x80)
        {
            StartPoll(cn, number);
            PTSM_TRACE(kMachineTag, TRC_INFO, "poll_confirmation", "START_TIM(poll1) %X",
                       static_cast<unsigned>(static_cast<WORD>(cn.timer_id)));
        }
        else if (NoAnswer(status))
        {
            PTSM_TRACE(kMachineTag, TRC_INFO, "poll_confirmation", "LOC_TIMEOUT resp_status=0x%X", status);
            FinishReceive(cn, 16);
        }
        else
        {
            PTSM_TRACE(kMachineTag, TRC_INFO, "poll_confirmation", "RESP_REMOTE = 0x%02X", status & 0x0F);
            switch (status & 0x0F)
            {
            case 0:
            case 2:
            case 9:
                StartPoll(cn, number);
                PTSM_TRACE(kMachineTag, TRC_INFO, "poll_confirmation", "START_TIM(poll2) %X",
                           static_cast<unsigned>(static_cast<WORD>(cn.timer_id)));
                break;
            case 8:
            case 12:
            {
                const WORD received = apb[l2::APB_RESP_LEN];
                Wr16(cn.receive_job, IHI_LENGTH, received);
                Wr16(cn.receive_job, IHI_RECEIVED, received);
                FinishReceive(cn, 3);
                break;
            }
            default:
                FinishReceive(cn, 28);
                break;
            }
        }
    }
    apb_active = 0;
}

// --- Link-layer side --------------------------------------------------------------------------

LONG amp_start()
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "amp_start", "amp_start");
    if (g_startHeld)
    {
        g_heldStarts.push_back(g_startApb);
        g_startApb = nullptr;
        g_startHeld = false;
    }
    if (g_startApb == nullptr)
        g_startApb = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE + 31));
    if (g_startApb == nullptr)
        return 2;
    BYTE* apb = g_startApb;
    std::memset(apb, 0, l2::APB_SIZE + 31);
    apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
    apb[l2::APB_HANDLE] = kHandleStart;
    l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(apb + l2::APB_SIZE));
    apb[l2::APB_FDL_SVC] = l2::L2_FDL_READ_BUSPAR;
    apb[l2::APB_FDL_LEN] = 31;
    const LONG answered = CallL2VxDReq(0, apb, 0);
    if (answered != 1)
    {
        // A block the link layer keeps stays valid until it comes back.
        g_startHeld = answered == 0;
        return 2;
    }
    if (apb[l2::APB_OPCODE] != l2::L2_FDL_CONFIRM)
        return 4;
    g_devState = 3;
    return 0;
}

WORD FdlSlot()
{
    for (WORD slot = 0; slot < kFdlSlots; ++slot)
    {
        if (fdl_slots[slot] == nullptr)
            return slot;
    }
    return kFdlSlots;
}

void FdlAnswer(BYTE* request, WORD response)
{
    Wr16(request, SCP_RESPONSE, response);
    Wr16(request, SCP_FDL_STATUS, response);
    request[SCP_OPCODE] = 1;
    ST_RETURN_RB(request);
}
} // namespace

// --- State machine --------------------------------------------------------------------------

void t_init()
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "t_init", "t_init");
    apb_active = 0;
    // The device's state record the transport works on.
    PTSM_TRACE(kMachineTag, TRC_INFO, "t_init", "devss=0x%X",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&g_devState)));
    for (int i = 0; i < 2; ++i)
    {
        g_cn[i] = Cn{};
        g_cn[i].index = static_cast<WORD>(i);
        g_cn[i].apb = g_cnApbs != nullptr ? g_cnApbs + i * l2::APB_SIZE : nullptr;
    }
}

void t_request(BYTE* ihi, SHORT fd)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "t_request", "t_request");
    Wr16(ihi, IHI_RESPONSE, 0);
    WORD result = 2;
    const BYTE opcode = ihi[IHI_OPCODE];
    const auto numberAt = [ihi](ULONG offset) { return static_cast<int>(Rd16(ihi, offset)) - 1; };
    switch (opcode)
    {
    case 0:
    {
        PTSM_TRACE(kMachineTag, TRC_INFO, "t_request", "T_OPEN");
        for (int n = 0; n < 2; ++n)
        {
            if (g_cn[n].state != 0)
                continue;
            open(n);
            g_cn[n].state = 1;
            g_cn[n].fd = fd;
            Wr16(ihi, IHI_RESULT, static_cast<WORD>(n + 1));
            result = 1;
            break;
        }
        break;
    }
    case 1:
    {
        const int n = numberAt(IHI_CONNECT_CONN);
        PTSM_TRACE(kMachineTag, TRC_INFO, "t_request", "T_CONNECT %d", n);
        if (n != 0 && n != 1)
            break;
        if (g_cn[n].job != nullptr)
        {
            // The job that is out stays; the new connect is refused like a duplicate.
            PTSM_TRACE(kMachineTag, TRC_ERROR, "t_request", "DUP_REQ!");
            result = 20;
            break;
        }
        g_cn[n].job = ihi;
        result = connect(ihi, n);
        if (result == 0)
            g_cn[n].state = 2;
        else
            g_cn[n].job = nullptr;
        break;
    }
    case 6:
    case 7:
    {
        const int n = numberAt(IHI_CONN);
        PTSM_TRACE(kMachineTag, TRC_INFO, "t_request", opcode == 6 ? "T_SEND_EOM %d" : "T_RECEIVE %d", n);
        if (n != 0 && n != 1)
            break;
        Cn& cn = g_cn[n];
        if (opcode == 6)
            cn.send_left = cn.send_budget;
        BYTE*& slot = opcode == 6 ? cn.job : cn.receive_job;
        if (cn.state != 2)
        {
            PTSM_TRACE(kMachineTag, TRC_ERROR, "t_request", "NOT CONNECTED!");
            result = 2;
        }
        else if (slot != nullptr)
        {
            PTSM_TRACE(kMachineTag, TRC_ERROR, "t_request", "DUP_REQ!");
            result = 20;
        }
        else
        {
            slot = ihi;
            result = send_auftrag(ihi, n);
            if (result != 0)
                slot = nullptr;
        }
        break;
    }
    case 12:
    {
        const int n = numberAt(IHI_CONN);
        PTSM_TRACE(kMachineTag, TRC_INFO, "t_request", "T_CLOSE %d", n);
        if (n != 0 && n != 1)
            break;
        // A job still out after the wait is left to its confirmation.
        const LONGLONG deadline = LinkWaitDeadline();
        while (apb_active != 0 && !LinkWaitOver(deadline))
        {
            PTSM_TRACE(kMachineTag, TRC_INFO, "t_request", "T_CLOSE sleep()");
            sleep(kCloseWaitStepMs);
            mpss_treiber(nullptr, 0, 0);
        }
        Cn& cn = g_cn[n];
        if (cn.receive_job != nullptr)
        {
            ST_STOP_TIMER(cn.timer_id, static_cast<SHORT>(n));
            cn.timer_id = -1;
            Wr16(cn.receive_job, IHI_LENGTH, 1);
            Wr16(cn.receive_job, IHI_RECEIVED, 1);
            FinishReceive(cn, 7);
        }
        cn.state = 0;
        PopConnection(fd, static_cast<WORD>(n + 1));
        result = 7;
        break;
    }
    default:
        PTSM_TRACE(kMachineTag, TRC_ERROR, "t_request", "default");
        break;
    }
    if (result != 0)
        Finish(ihi, result);
}

void t_confirmation(WORD, BYTE* apb)
{
    const WORD usr = l2::Get16(apb, l2::APB_USR);
    const int n = usr & 0x7FFF;
    PTSM_TRACE(kMachineTag, TRC_ERROR, "t_confirmation", "cn_id=0x%X", usr);
    if (n > 1)
        return;
    if ((usr & 0x8000) != 0)
    {
        poll_confirmation(n, apb);
        return;
    }
    Cn& cn = g_cn[n];
    if (cn.job == nullptr)
    {
        apb_active = 0;
        return;
    }
    const BYTE status = static_cast<BYTE>(apb[l2::APB_RSP_ST] & ~0x40);
    PTSM_TRACE(kMachineTag, TRC_ERROR, "t_confirmation", "resp_status=0x%02X", status);
    WORD response = 0;
    if (status == 0x80)
        response = 1;
    else if (NoAnswer(status))
        response = 16;
    else
    {
        PTSM_TRACE(kMachineTag, TRC_ERROR, "t_confirmation", "RESP_REMOTE=0x%02X", status & 0x0F);
        switch (status & 0x0F)
        {
        case 0:
        case 9:
            response = 1;
            break;
        case 2:
            response = repeat_auftrag(0, n);
            break;
        case 8:
        case 12:
            response = 30;
            break;
        default:
            PTSM_TRACE(kMachineTag, TRC_ERROR, "t_confirmation", "T_TI_ERROR resp_status=0x%X", status);
            response = 34;
            break;
        }
    }
    BYTE* job = cn.job;
    if (job[IHI_OPCODE] == 1 && response != 1 && response != 0)
    {
        PTSM_TRACE(kMachineTag, TRC_ERROR, "t_confirmation", "DISCONNECTED!");
        cn.state = 1;
    }
    else if (job[IHI_OPCODE] != 1 && response != 0 && response != 1 && response != 3)
        PTSM_TRACE(kMachineTag, TRC_ERROR, "t_confirmation", "response=0x%04X", response);
    if (response == 0)
        return;
    cn.job = nullptr;
    apb_active = 0;
    Finish(job, response);
}

void t_timeout(SHORT timerId, SHORT number)
{
    PTSM_TRACE(kMachineTag, TRC_ENTRY, "t_timeout", "sys_timer_id=%d t_timer_id=%d", timerId, number);
    if (number < 0 || number > 1)
        return;
    Cn& cn = g_cn[number];
    if (timerId != cn.timer_id)
        return;
    PTSM_TRACE(kMachineTag, TRC_ERROR, "t_timeout", "sys_timer_id == cn->timer_id");
    cn.timer_id = -1;
    if (cn.receive_job == nullptr)
        return;
    if (apb_active == 0)
    {
        const WORD response = repeat_auftrag(1, number);
        if (response != 0)
            FinishReceive(cn, response);
        return;
    }
    PTSM_TRACE(kMachineTag, TRC_ERROR, "t_timeout", "TIM_CONFLICT! sys_timer_id = cn->timer_id");
    StartPoll(cn, number);
}

WORD st_ticks_now()
{
    return st_ticks;
}

LONG t_connection_state(int number)
{
    return number >= 0 && number < 2 ? g_cn[number].state : -1;
}
bool t_apb_active()
{
    return apb_active != 0;
}

// --- Link-layer side ----------------------------------------------------------------------

LONG amp_init()
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "amp_init", "ANF");
    if (g_devState != 0)
        return 6;
    g_devState = 5;
    PTSM_TRACE(kLinkTag, TRC_DETAIL, "amp_init", "END");
    return 0;
}

// The device record's stop operation: nothing calls it; the link layer is closed by the
// transport's close.
LONG amp_stop()
{
    return 0;
}

// The device record's event operation: in this build neither side keeps a waiting request.
void p_event(WORD, WORD) {}
void t_event(WORD, WORD) {}

void timer_expired(SHORT id, SHORT value)
{
    t_timeout(id, value);
}

int setup_devices()
{
    if (amp_init() != 0)
        return 6;
    g_cnApbs = static_cast<BYTE*>(LowMemoryArena::Allocate(2 * l2::APB_SIZE));
    if (g_cnApbs == nullptr)
        return 6;
    g_freeTimers.clear();
    g_activeTimers.clear();
    g_freeTimers.reserve(kTimers);
    g_activeTimers.reserve(kTimers);
    for (SHORT id = 0; id < kTimers; ++id)
    {
        g_timers[id] = Timer{id, -1, 0};
        g_freeTimers.push_back(id);
    }
    st_ticks = 0;
    std::fill(std::begin(fdl_slots), std::end(fdl_slots), nullptr);
    return 0;
}

void ResetLinkSide()
{
    g_devState = 0;
    LowMemoryArena::Free(g_cnApbs);
    g_cnApbs = nullptr;
    // A start block the link layer still holds is left to it; the arena keeps it valid.
    // The link layer is closed by now: blocks it kept are no longer in use.
    LowMemoryArena::Free(g_startApb);
    for (BYTE* block : g_heldStarts)
        LowMemoryArena::Free(block);
    g_heldStarts.clear();
    g_startApb = nullptr;
    g_startHeld = false;
    for (Cn& cn : g_cn)
        cn.apb = nullptr;
}

BYTE dev_state()
{
    return g_devState;
}

WORD start_device(SHORT)
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "start_device", "start_device");
    if (g_devState == 0)
        return 14;
    PTSM_TRACE(kLinkTag, TRC_INFO, "start_device", "devss->dev_state=%d", g_devState);
    if (g_devState != 5)
        return 0;
    p_event(0, 1);
    t_event(0, 1);
    return amp_start() == 0 ? 0 : 14;
}

WORD amp_interrupt(BYTE* apb)
{
    if (apb == nullptr)
        return 2;
    if (apb == g_startApb && g_startHeld)
    {
        g_startHeld = false; // the start's block came back after the start had failed
        return 0;
    }
    if (std::erase(g_heldStarts, apb) != 0)
    {
        LowMemoryArena::Free(apb);
        return 0;
    }
    const BYTE opcode = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
    PTSM_TRACE(kLinkTag, TRC_INFO, "amp_interrupt", "op=0x%02X", opcode);
    switch (opcode)
    {
    case 6:
    case 7:
    case 129:
    case 130:
        DEV_CONFIRMATION(0, apb);
        break;
    case 18:
        PTSM_TRACE(kLinkTag, TRC_INFO, "amp_interrupt", "Ind:L2_FLC_IND_RES_WITHDRAW");
        [[fallthrough]];
    case 2:
    case 3:
        apb[l2::APB_REM_ADR] &= 0x7F;
        apb[l2::APB_BYTE20] &= 0x7F;
        if (apb[l2::APB_HANDLE] != kHandleTransport)
            ST_PROG_ERROR("ST_SYS", 330);
        break;
    default:
        break;
    }
    return 0;
}

void DEV_CONFIRMATION(WORD, BYTE* apb)
{
    if (g_devState == 0)
        return;
    const BYTE handle = apb[l2::APB_HANDLE];
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "DEV_CONFIRMATION", "ud_byte=0x%X", handle);
    if (handle == kHandleTransport)
    {
        t_confirmation(0, apb);
        return;
    }
    if (handle != 11 && handle != 23 && handle != 26 && handle != 40)
    {
        ST_PROG_ERROR("ST_SYS", 305);
        return;
    }
    const WORD slot = l2::Get16(apb, l2::APB_USR);
    BYTE* request = slot < kFdlSlots ? fdl_slots[slot] : nullptr;
    if (request == nullptr)
    {
        ST_PROG_ERROR("ST_SYS", 305);
        return;
    }
    fdl_slots[slot] = nullptr;
    const BYTE status = apb[l2::APB_FDL_ST];
    if (handle == 11)
    {
        PTSM_TRACE(kLinkTag, TRC_INFO, "DEV_CONFIRMATION", "FDL_READ_FALUE: confirmation");
        PTSM_TRACE(kLinkTag, TRC_INFO, "DEV_CONFIRMATION", "FDL_READ_FALUE response=%d", status);
    }
    if (handle == 23)
    {
        request[40] = apb[l2::APB_OWN_ADR];
        request[44] = apb[l2::APB_PEER_ADR];
        request[45] = apb[l2::APB_PEER_TYPE];
    }
    if (handle == 26 || handle == 40)
        Wr16(request, SCP_FILL_1, apb[l2::APB_FDL_LEN]);
    FdlAnswer(request, status);
    free_apb(apb);
}

void p_request(BYTE* request, SHORT fd)
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "p_request", "p_request");
    Wr16(request, SCP_RESPONSE, 0);
    if (request[SCP_OPCODE] != 0)
    {
        FdlAnswer(request, 2);
        return;
    }
    const WORD service = Rd16(request, SCP_SERVICE);
    PTSM_TRACE(kLinkTag, TRC_INFO, "p_request", "FDL-Request service.code=0x%0X", service);
    switch (service)
    {
    case FDL_READ_VALUE:
        p_get_params(request, fd);
        break;
    case 23:
        FdlService(request, fd, 23);
        break;
    case 26:
        get_lifelist_start(request, fd);
        break;
    case 40:
        get_report_start(request, fd);
        break;
    default:
        FdlAnswer(request, 2);
        break;
    }
}

void p_get_params(BYTE* request, SHORT fd)
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "p_get_params", "FDL_READ_VALUE START");
    FdlService(request, fd, FDL_READ_VALUE);
}

void get_lifelist_start(BYTE* request, SHORT fd)
{
    FdlService(request, fd, 26);
}
void get_report_start(BYTE* request, SHORT fd)
{
    FdlService(request, fd, 40);
}

// One FDL service request: a slot, a request block, the call; finished now or by its
// confirmation.
void FdlService(BYTE* request, SHORT fd, WORD service)
{
    const WORD slot = FdlSlot();
    if (g_devState == 0 || slot == kFdlSlots)
    {
        FdlAnswer(request, 20);
        return;
    }
    const LONG l2Handle = handle_l2(fd);
    BYTE* apb = service == 40 ? CallL2VxDAlloc_Apb(l2Handle, 0) : get_apb();
    if (apb == nullptr)
    {
        PTSM_TRACE(kLinkTag, TRC_INFO, "p_request", "kein APB bekommen");
        FdlAnswer(request, 20);
        return;
    }
    const auto giveBack = [&]
    {
        if (service == 40)
            CallL2VxDFree_Apb(l2Handle, 0, apb);
        else
            free_apb(apb);
    };
    const WORD seg1 = Rd16(request, SCP_SEG_1);
    if ((service == 11 && seg1 < 31) || (service == 26 && seg1 < 127))
    {
        if (service == 11)
            PTSM_TRACE(kLinkTag, TRC_INFO, "p_get_params", "seg_length_1 < sizeof(bus_parameter_block_t)");
        giveBack();
        FdlAnswer(request, 21);
        return;
    }
    std::memset(apb, 0, l2::APB_SIZE);
    apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
    apb[l2::APB_HANDLE] = static_cast<BYTE>(service);
    apb[l2::APB_FDL_SVC] = static_cast<BYTE>(service);
    l2::Put16(apb, l2::APB_USR, slot);
    const ULONG area = LowMemoryArena::Address32(request + Rd16(request, SCP_OFFSET_1));
    switch (service)
    {
    case 11:
        Wr16(request, SCP_FILL_1, 31);
        l2::Put32(apb, l2::APB_FDL_BUF, area);
        apb[l2::APB_FDL_LEN] = 31;
        break;
    case 26:
        l2::Put32(apb, l2::APB_FDL_BUF, area);
        apb[l2::APB_FDL_LEN] = 127;
        break;
    case 40:
        l2::Put32(apb, l2::APB_FDL_BUF, area);
        apb[l2::APB_FDL_LEN] = static_cast<BYTE>(seg1);
        break;
    default:
        break;
    }
    fdl_slots[slot] = request;
    const LONG answered = CallL2VxDReq(static_cast<ULONG>(l2Handle), apb, 0);
    if (service == 11)
        PTSM_TRACE(kLinkTag, TRC_INFO, "p_get_params", "FDL_READ_VALUE result=%d", static_cast<int>(answered));
    else
        PTSM_TRACE(kLinkTag, TRC_INFO, "p_request", "FDL result=%d", static_cast<int>(answered));
    if (answered == 0)
    {
        if (service == 11)
        {
            PTSM_TRACE(kLinkTag, TRC_INFO, "p_get_params", "Warten auf FDL_READ_VALUE");
            PTSM_TRACE(kLinkTag, TRC_INFO, "p_get_params", "p_get_params: response=%d", 0);
        }
        return; // the confirmation comes through the completion thread
    }
    fdl_slots[slot] = nullptr;
    WORD response = apb[l2::APB_FDL_ST];
    if (service == 11)
    {
        const bool good = answered == 1 && apb[l2::APB_OPCODE] == l2::L2_FDL_CONFIRM && response == 0;
        if (good)
            request[34] = 1;
        else if (response == 0)
            response = 20; // response 0 stays reserved for bus parameters delivered
    }
    else if (answered != 1 && response == 0)
        response = 20;
    if (service == 26 || service == 40)
        Wr16(request, SCP_FILL_1, apb[l2::APB_FDL_LEN]);
    giveBack();
    if (service == 11)
        PTSM_TRACE(kLinkTag, TRC_INFO, "p_get_params", "p_get_params: response=%d", static_cast<int>(response));
    FdlAnswer(request, response);
}

void remove_dev_res(WORD)
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "remove_dev_res", "remove_dev_res");
}

// --- Timers --------------------------------------------------------------------------------

SHORT ST_START_TIMER(WORD ticks, SHORT value)
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "ST_START_TIMER", "ticks=%d", ticks);
    if (g_freeTimers.empty())
        return -1;
    const SHORT id = g_freeTimers.front();
    g_freeTimers.erase(g_freeTimers.begin());
    Timer& timer = g_timers[id];
    timer.value = value;
    timer.expiry = static_cast<WORD>(st_ticks + ticks + ticks / 4);
    auto at = std::find_if(g_activeTimers.begin(), g_activeTimers.end(),
                           [&timer](SHORT other) { return g_timers[other].expiry > timer.expiry; });
    g_activeTimers.insert(at, id);
    return id;
}

SHORT ST_STOP_TIMER(SHORT id, SHORT value)
{
    PTSM_TRACE(kLinkTag, TRC_ENTRY, "ST_STOP_TIMER", "ST_STOP_TIMER");
    if (id < 0 || id >= kTimers || g_timers[id].value != value)
        return -1;
    g_timers[id].value = -1;
    std::erase(g_activeTimers, id);
    g_freeTimers.push_back(id);
    return id;
}

void st_timer_tick(WORD ticks)
{
    for (WORD i = 0; i < ticks; ++i)
    {
        if (st_ticks > 0x7FFF)
        {
            for (SHORT id : g_activeTimers)
                g_timers[id].expiry =
                    g_timers[id].expiry <= 0x8000 ? 1 : static_cast<WORD>(g_timers[id].expiry - 0x8000);
            st_ticks = 0;
        }
        st_ticks = static_cast<WORD>(st_ticks + 1);
        while (!g_activeTimers.empty() && g_timers[g_activeTimers.front()].expiry <= st_ticks)
        {
            const SHORT id = g_activeTimers.front();
            g_activeTimers.erase(g_activeTimers.begin());
            const SHORT value = g_timers[id].value;
            timer_expired(id, value);
            g_timers[id].value = -1;
            g_freeTimers.push_back(id);
        }
    }
}
} // namespace pttrans
