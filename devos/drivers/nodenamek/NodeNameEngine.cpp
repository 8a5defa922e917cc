// The station request engine of the node naming driver: it opens itself on the link-layer
// device, sends one station request at a time (read diagnosis, set station address), polls a
// station whose answer is not ready, guards each request with a timer and checks the
// diagnosis before it reports the result.
#include <nodenamek/NodeName.h>

#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>

#include <cstring>

namespace nodenamek
{
namespace
{
constexpr BYTE kTagOpen = 0x5A;
constexpr BYTE kTagStation = 0x5B;
constexpr BYTE kSapSetAddress = 55;
constexpr BYTE kSapDiagnosis = 60;
// The local access point of both station services; the two constants above are the remote ones.
constexpr BYTE kSapMaster = 62;
constexpr WORD kFatalOpen = 0x8001;
constexpr WORD kFatalConfirm = 0x8002;

// Holds the one request the engine can have under way. A default value means closed and idle,
// which is what drx_bind restores.
struct Engine
{
    bool opening = false;
    bool open = false;
    // Stays set until drx_bind, so a closed engine keeps refusing requests.
    bool closing = false;
    bool running = false;
    // Set by the first expiry. The next not-ready confirmation then ends the polling, and an
    // expiry while it is still set is fatal.
    bool timed_out = false;
    DRX_PARAM* param = nullptr;
    DRX_REQUEST* current = nullptr;
};

Engine g_engine;

// These values leave the low bits clear, so drx_request can add a service code: 0x20 | 5 gives
// 0x25.
bool ValidClass(BYTE bits)
{
    return bits == 0x20 || bits == 0x40 || bits == 0x60;
}

// The hook may close the channel and reset the engine, so callers do not use the engine's state
// afterwards.
void Fatal(WORD kind, WORD code, WORD reason, WORD detail = 0)
{
    if (g_engine.param != nullptr && g_engine.param->fatal_error != nullptr)
        g_engine.param->fatal_error(kind, code, reason, detail);
}

void Timer(ULONG ms)
{
    if (g_engine.param != nullptr && g_engine.param->request_timer != nullptr)
        g_engine.param->request_timer(ms);
}

// Clears the marks before calling the completion, so that code sees an idle engine and could start
// a new request.
void Finish(DRX_REQUEST* request, WORD result)
{
    g_engine.timed_out = false;
    g_engine.running = false;
    g_engine.current = nullptr;
    request->result = result;
    if (request->completion != nullptr)
        request->completion(request);
}

// Checks and adjusts a diagnosis answer; the received length goes into the descriptor.
WORD CheckDiagnosis(DRX_REQUEST* request, const BYTE* apb)
{
    WORD length = apb[l2::APB_RESP_LEN];
    // The checks below read bytes 0, 2 and 3 of the answer, so a shorter one is rejected first.
    if (length < 6)
        return DRX_SHORT_DIAGNOSIS;
    // The length is one byte, so 245 to 255 end up here and are reported as 244 with the overflow
    // bit set.
    if (length > 244)
    {
        length = 244;
        request->answer[2] |= 0x80; // diagnosis overflow
    }
    const BYTE master = request->answer[3];
    if (master != 255 && master != g_engine.param->own_address)
        request->answer[0] |= 0x80; // locked by another master
    // The field changes its meaning from room offered to bytes received; SCP_receive reports it as
    // the length.
    request->room = length;
    return DRX_OK;
}

// Ends the open through open_confirmation or the fatal hook, unless the link layer asks for a
// repeat.
void OpenConfirmation(BYTE* apb)
{
    const BYTE status = apb[l2::APB_RSP_ST];
    if ((status & 0x0F) == 0 || (status & 0x0F) == 4)
    {
        // Set before the hook wakes SCP_open, whose caller may send a request next.
        g_engine.open = true;
        g_engine.opening = false;
        if (g_engine.param->open_confirmation != nullptr)
            g_engine.param->open_confirmation(DRX_OK);
        return;
    }
    // The mask ignores bit 6, so 0x9F and 0xDF both match. The same block is sent again and the
    // engine stays in its opening phase.
    if ((status & 0xBF) == 0x9F)
    {
        apb[l2::APB_RSP_ST] = DRX_INSTANCE;
        apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
        if (CallL2VxDReq(g_engine.param->channel, apb, &OpenConfirmation) == 0)
            return;
        g_engine.opening = false;
        Fatal(kFatalOpen, 0x8003, DRX_UNEXPECTED);
        return;
    }
    g_engine.opening = false;
    Fatal(kFatalOpen, 0x8003, 9, status == 14 ? 0x9001 : 0x9005);
}

// Sorts confirmations by the low four status bits: finish the request, poll the station again, or
// report a fatal error.
void RequestConfirmation(BYTE* apb)
{
    DRX_REQUEST* request = g_engine.current;
    // A confirmation without a current request is a leftover and is dropped.
    if (request == nullptr)
        return;
    const BYTE code = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
    const BYTE status = apb[l2::APB_RSP_ST];
    // Status in the high byte and station in the low one: status 0x09 from station 5 gives 0x0905.
    const WORD detail = static_cast<WORD>(status << 8 | request->station);
    if (code != l2::L2_MAC_CONFIRM_LOW && code != l2::L2_MAC_CONFIRM_HIGH)
    {
        g_engine.running = false;
        Fatal(kFatalConfirm, 0x8029, DRX_UNEXPECTED, detail);
        return;
    }
    switch (status & 0x0F)
    {
    case 0:
    case 9:
        // The timer itself does not end the request; its mark is honoured here, which stops the
        // polling.
        if (g_engine.timed_out)
        {
            Timer(0);
            Finish(request, DRX_NO_ANSWER);
        }
        else if (request->service == 0x31)
        {
            Timer(0);
            Finish(request, DRX_OK);
        }
        else
        {
            // The station has no answer ready yet: poll it again.
            apb[l2::APB_REQ_LEN] = 0;
            // The confirmation may have changed these fields, so they are set again before the
            // block is reused.
            apb[l2::APB_RESP_LEN] = 244;
            apb[l2::APB_RSP_ST] = 0;
            apb[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
            if (CallL2VxDReq(g_engine.param->channel, apb, &RequestConfirmation) != 0)
            {
                request->result = DRX_NEGATIVE;
                g_engine.running = false;
                Fatal(kFatalConfirm, 0x8029, DRX_NEGATIVE,
                      static_cast<WORD>(apb[l2::APB_OPCODE] << 8 | request->station));
            }
        }
        break;
    case 8:
        Timer(0);
        // Returned data is expected for a diagnosis, but counts as a refusal of a set-address
        // request.
        Finish(request, request->service == 0x31 ? DRX_NEGATIVE : CheckDiagnosis(request, apb));
        break;
    case 4:
        Timer(0);
        Finish(request, DRX_NO_ANSWER);
        break;
    case 1:
    case 2:
    case 3:
    case 12:
    case 13:
    case 15:
        Timer(0);
        Finish(request, DRX_NEGATIVE);
        break;
    default:
        // Finish is not called on this path; the channel's fatal handling closes it and frees the
        // job.
        g_engine.running = false;
        Fatal(kFatalConfirm, 0x8029, DRX_UNEXPECTED, detail);
        break;
    }
}
} // namespace

// Forgets the engine's marks when a channel binds it anew.
void drx_bind()
{
    g_engine = Engine{};
}

// DRX_OK means that the open is under way; the outcome follows through open_confirmation or
// fatal_error.
WORD drx_open(DRX_PARAM* param)
{
    if (g_engine.opening)
        return DRX_BUSY;
    if (g_engine.open)
        return DRX_ALREADY_OPEN;
    g_engine.opening = true;
    g_engine.running = false;
    g_engine.timed_out = false;
    g_engine.param = param;
    if (!ValidClass(param->class_a) || !ValidClass(param->class_b))
    {
        g_engine.opening = false;
        return DRX_BAD_PARAMETER;
    }
    // The open has a block of its own, apart from blocks[3], which serves the station requests.
    BYTE* block = param->blocks[5];
    std::memset(block, 0, l2::APB_SIZE);
    block[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
    block[l2::APB_HANDLE] = kTagOpen;
    l2::Put16(block, l2::APB_USR, 0);
    block[l2::APB_REM_ADR] = param->own_address;
    block[l2::APB_RSP_ST] = DRX_INSTANCE;
    block[l2::APB_REQ_FC] = 4;
    block[l2::APB_RSAP] = 255;
    block[l2::APB_LSAP] = 255;
    const LONG sent = CallL2VxDReq(param->channel, block, &OpenConfirmation);
    if (sent == 0)
        return DRX_OK;
    // No confirmation is pending, so the mark is cleared here to keep later opens from being
    // refused as busy.
    g_engine.opening = false;
    if (sent == 1)
        Fatal(kFatalOpen, 0x8027, DRX_UNEXPECTED);
    return DRX_UNEXPECTED;
}

// Starts one station request. The parameter checks come before the marks and the timer, so a
// refused request leaves the engine idle.
WORD drx_request(DRX_REQUEST* request)
{
    if (g_engine.closing || !g_engine.open)
        return DRX_NOT_OPEN;
    if (g_engine.running || g_engine.opening)
        return DRX_BUSY;
    DRX_PARAM* param = g_engine.param;
    BYTE* block = param->blocks[3];
    std::memset(block, 0, l2::APB_SIZE);
    l2::Put16(block, l2::APB_USR, 1);
    block[l2::APB_RSP_ST] = DRX_INSTANCE;
    // The top bit is added to the address, station 5 becoming 0x85, so the range checks below use
    // the plain value.
    block[l2::APB_REM_ADR] = static_cast<BYTE>(request->station | 0x80);
    block[l2::APB_REQ_FC] = 12;
    block[l2::APB_HANDLE] = kTagStation;
    if (request->service == 0x31)
    {
        // Besides the range, a station may not be given the address of this device.
        if (request->new_address > 126 || request->station > 126 || request->new_address == param->own_address)
            return DRX_BAD_PARAMETER;
        if (request->length > 240)
            return DRX_BAD_LENGTH;
        block[l2::APB_OPCODE] = static_cast<BYTE>(param->class_b | 5);
        block[l2::APB_RSAP] = kSapSetAddress;
        block[l2::APB_LSAP] = kSapMaster;
        block[l2::APB_RESP_LEN] = 0;
        l2::Put32(block, l2::APB_REQ_BUF, LowMemoryArena::Address32(request->data));
        block[l2::APB_REQ_LEN] = static_cast<BYTE>(request->length);
        block[24] = request->new_address;
        // The high byte goes first: an ident of 0x1234 is sent as 0x12, 0x34.
        block[25] = static_cast<BYTE>(request->ident >> 8);
        block[26] = static_cast<BYTE>(request->ident);
        block[27] = request->flag != 0 ? 0xFF : 0x00;
    }
    else
    {
        // The length field of the block is one byte wide; FillStationRequest has already capped
        // the room at 244.
        const BYTE room = static_cast<BYTE>(request->room);
        if (request->station > 126)
            return DRX_BAD_PARAMETER;
        if (room < 6 || room > 244)
            return DRX_BAD_LENGTH;
        block[l2::APB_OPCODE] = l2::L2_MAC_REQUEST_LOW;
        block[l2::APB_REQ_FC] = 13;
        block[l2::APB_RSAP] = kSapDiagnosis;
        block[l2::APB_LSAP] = kSapMaster;
        block[l2::APB_RSP_ST] = 0;
        block[l2::APB_RESP_LEN] = room;
        l2::Put32(block, l2::APB_RESP_BUF, LowMemoryArena::Address32(request->answer));
    }
    request->block = block;
    request->result = DRX_OK;
    // Marks and timer are set before sending, because RequestConfirmation ignores a confirmation
    // while current is null.
    g_engine.running = true;
    g_engine.current = request;
    Timer(param->request_time);
    const LONG sent = CallL2VxDReq(param->channel, block, &RequestConfirmation);
    if (sent == 0)
        return DRX_OK;
    // Confirmed at once (no station request is), or not sent at all: nothing will finish it.
    Timer(0);
    g_engine.timed_out = false;
    g_engine.running = false;
    g_engine.current = nullptr;
    if (sent == 1)
        Fatal(kFatalOpen, 0x8027, DRX_UNEXPECTED);
    return DRX_UNEXPECTED;
}

// The first expiry just leaves a mark for RequestConfirmation. An expiry during the open, or with
// the mark still set, is fatal, and DRX_BUSY makes the channel latch its global failure.
WORD drx_timeout()
{
    if (g_engine.param != nullptr && g_engine.param->second_notification != nullptr)
        g_engine.param->second_notification();
    if (g_engine.timed_out || g_engine.opening)
    {
        // Cleared first, since the fatal hook can lead to drx_close, which refuses while this mark
        // stands.
        g_engine.timed_out = false;
        Fatal(kFatalOpen, 0x8027, DRX_NO_ANSWER);
        return DRX_BUSY;
    }
    g_engine.timed_out = true;
    return DRX_OK;
}

// Changes the engine's marks and sends nothing; the channel closes the link layer itself. A
// request under way is answered with DRX_BUSY.
WORD drx_close(BYTE instance)
{
    if (instance != DRX_INSTANCE)
        return DRX_WRONG_ID;
    if (g_engine.running || g_engine.opening || g_engine.timed_out)
        return DRX_BUSY;
    if (g_engine.closing)
        return DRX_NOT_OPEN;
    g_engine.closing = true;
    g_engine.open = false;
    // From here on no hook of the channel can be reached.
    g_engine.param = nullptr;
    return DRX_OK;
}
} // namespace nodenamek
