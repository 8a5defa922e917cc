// The protocol machine's poll requests on the chip: poll requests queued as poll blocks in
// the low-priority send list, which the chip polls in turn, the buffer exchange and the
// withdrawal of a poll block, and the blocks that come back through the returned-block list.
#include <l2shell/L2Device.h>

#include "AmpArea.h"

#include <ktrace/KTrace.h>

namespace l2
{
namespace
{
constexpr char kAmpPoll[] = "**AMP";
// List heads of the machine area.
constexpr ULONG kPollLowSend = 12;
constexpr ULONG kPollLowDone = 20;
constexpr ULONG kPollReturned = 36;
// Codes of the poll blocks between the machine and the chip.
constexpr BYTE kPollQueued = 0x18;
constexpr BYTE kPollAppend = 0x19;
constexpr BYTE kPollConfirm = 0x1E;
constexpr BYTE kPollWithdrawn = 0x1F;
constexpr BYTE kPollPassed = 0x06; // a running exchange handed back
// Marks of byte 20 that the chip sets on a poll block.
constexpr BYTE kSendTaken = 0x40;
constexpr BYTE kNewReceive = 0x20;

bool PollBusy(const BYTE* block)
{
    return (block[APB_OPCODE] & 0x80) != 0;
}

bool IsInstalled(const L2Device* device, ULONG block)
{
    return block != 0 && (block == device->amp.pollInstalled[0] || block == device->amp.pollInstalled[1]);
}

// The chip sees data buffers relative to the host view base of the shared memory.
ULONG PollChipForm(const L2Device* device, ULONG address)
{
    return address == 0 ? 0 : address - CardAddress(device, 0);
}

ULONG PollHostForm(const L2Device* device, ULONG address)
{
    return address == 0 ? 0 : address + CardAddress(device, 0);
}

// Services whose reply data the chip remembers in the block (req_len, byte 20 bit 3) when
// they poll a station without SAPs; a withdrawal parks them in rsap and lsap.
bool PollKeepsReplyData(const BYTE* block)
{
    const BYTE service = block[APB_REQ_FC] & 0x0F;
    return (service == 7 || service == 12 || service == 13) && (block[APB_REM_ADR] & 0x80) == 0;
}

BYTE PollConfirmExchange(BYTE* block, BYTE status)
{
    block[APB_OPCODE] = static_cast<BYTE>((block[APB_OPCODE] & L2_VARIANT_BITS) | L2_EXCH_CONFIRM);
    block[APB_RSP_ST] = status;
    return status;
}

// Kinds 0 and 1: the send or receive buffer of a poll block changes hands while the chip's
// request processing is held. Status 0 when the chip had marked the buffer (its send data
// taken, new data received), 5 when not, 11 when nothing is held, 7 for no poll block.
BYTE PollExchangeHeld(L2Device* device, BYTE* request, BYTE* target)
{
    if (!device->amp.held)
        return 11;
    if ((target[APB_OPCODE] & L2_OPCODE_MASK) != kPollQueued)
        return 7;
    const bool send = request[APB_REQ_FC] == 0;
    const ULONG field = send ? APB_REQ_BUF : APB_RESP_BUF;
    const BYTE mark = send ? kSendTaken : kNewReceive;
    LockLists(device);
    const ULONG previous = Get32(target, field);
    Put32(target, field, PollChipForm(device, Get32(request, APB_REQ_BUF)));
    Put32(request, APB_REQ_BUF, PollHostForm(device, previous));
    const BYTE status = (target[APB_BYTE20] & mark) != 0 ? 0 : 5;
    target[APB_BYTE20] = static_cast<BYTE>(target[APB_BYTE20] & ~mark);
    UnlockLists(device);
    return status;
}

// Kind 2: the poll block leaves the poll list and comes back to its owner through the
// returned-block list, marked withdrawn (bit 7 of its handle).
BYTE PollWithdraw(L2Device* device, ULONG target)
{
    BYTE* t = device->memory + target;
    LockLists(device);
    if ((t[APB_OPCODE] & 0x1F) != kPollQueued || (t[APB_HANDLE] & 0x80) != 0 || !InList(device, kPollLowSend, target))
    {
        UnlockLists(device);
        return 7;
    }
    // A busy block, and an installed prepared poll block, which the chip polls for as long as
    // the machine runs and which never comes back through the returned-block list.
    if (PollBusy(t) || IsInstalled(device, target))
    {
        UnlockLists(device);
        return 11;
    }
    Unlink(device, kPollLowSend, target);
    Write16(device, 10, 0x20);
    t[APB_OPCODE] = static_cast<BYTE>((t[APB_OPCODE] & L2_VARIANT_BITS) | kPollConfirm);
    if (PollKeepsReplyData(t))
    {
        t[APB_RSAP] = t[APB_REQ_LEN];
        t[APB_LSAP] = t[APB_BYTE20];
        t[APB_REQ_LEN] = 0xFF;
        t[APB_BYTE20] = static_cast<BYTE>(t[APB_BYTE20] & ~0x08);
    }
    t[APB_HANDLE] = static_cast<BYTE>(t[APB_HANDLE] | 0x80);
    Append(device, kPollReturned, target);
    UnlockLists(device);
    Write16(device, 4, 0x2000);
    return 0;
}
// Kinds 32 and 64: the send (32) or receive (64) buffer of a poll block changes while the
// chip runs. The request goes through the returned-block list, straight away or, while the
// chip works on the target, from behind it in the send list once the chip has passed it.
int PollExchangeRunning(L2Device* device, ULONG block, ULONG target)
{
    BYTE* b = device->memory + block;
    BYTE* t = device->memory + target;
    const BYTE kind = b[APB_REQ_FC];
    const bool pending = device->amp.pendingTarget == target && (device->amp.pendingKinds & kind) != 0;
    const bool poll = (t[APB_OPCODE] & 0x1F) == kPollQueued;
    if (pending || (poll && (t[APB_HANDLE] & kind) != 0))
    {
        PollConfirmExchange(b, 6);
        return 1;
    }
    const BYTE variant = b[APB_OPCODE] & L2_VARIANT_BITS;
    b[APB_OPCODE] = variant;
    b[APB_RSP_ST] = 11;
    b[APB_REQ_LEN] = 0;
    b[APB_REQ_FC] = static_cast<BYTE>(kind | 0x88);
    // Both addresses in the chip's view, as the drain delivers them back to the host's.
    Put32(b, APB_REQ_BUF, PollChipForm(device, Get32(b, APB_REQ_BUF)));
    Put32(b, APB_RESP_BUF, target);
    LockLists(device);
    if (!poll)
    {
        b[APB_OPCODE] = static_cast<BYTE>(variant | kPollPassed);
        b[APB_RSP_ST] = 7;
        Append(device, kPollReturned, block);
        UnlockLists(device);
        Write16(device, 4, 0x2000);
        return 0;
    }
    const bool send = kind == 32;
    const ULONG field = send ? APB_REQ_BUF : APB_RESP_BUF;
    const BYTE mark = send ? kSendTaken : kNewReceive;
    const ULONG previous = Get32(t, field);
    Put32(t, field, Get32(b, APB_REQ_BUF));
    Put32(b, APB_REQ_BUF, previous);
    b[APB_RSP_ST] = (t[APB_BYTE20] & mark) != 0 ? 0 : 5;
    t[APB_BYTE20] = static_cast<BYTE>(t[APB_BYTE20] & ~mark);
    if (PollBusy(t))
    {
        // The chip passes the request on after the target and hands it back as 0x06.
        t[APB_HANDLE] = static_cast<BYTE>(t[APB_HANDLE] | kind);
        InsertAfter(device, kPollLowSend, target, block);
        UnlockLists(device);
        return 0;
    }
    b[APB_OPCODE] = static_cast<BYTE>(variant | kPollPassed);
    Append(device, kPollReturned, block);
    UnlockLists(device);
    Write16(device, 4, 0x2000);
    return 0;
}

// A running exchange that came back: its confirmation, unless its target left the chip
// before it (the pending state), when the target gets its old buffer back.
bool PollExchangeBack(L2Device* device, ULONG block)
{
    BYTE* b = device->memory + block;
    b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_EXCH_CONFIRM);
    b[APB_REQ_FC] = static_cast<BYTE>(b[APB_REQ_FC] & 0x77);
    const BYTE kind = b[APB_REQ_FC] & 0x60;
    const ULONG target = Get32(b, APB_RESP_BUF);
    if (target > 0x40000 - APB_SIZE)
        return false;
    amp_instance& amp = device->amp;
    if (amp.pendingTarget != target || (amp.pendingKinds & kind) == 0)
    {
        if (b[APB_RSP_ST] != 7)
            device->memory[target + APB_HANDLE] = static_cast<BYTE>(device->memory[target + APB_HANDLE] & ~kind);
        return false;
    }
    // The target left the chip first: it gets its old buffer back, the caller its own.
    BYTE* t = device->memory + target;
    const ULONG field = kind == 32 ? APB_REQ_BUF : APB_RESP_BUF;
    const ULONG old = Get32(b, APB_REQ_BUF);
    Put32(b, APB_REQ_BUF, Get32(t, field));
    Put32(t, field, old);
    b[APB_RSP_ST] = 7;
    amp.pendingKinds = static_cast<BYTE>(amp.pendingKinds & ~kind);
    if (amp.pendingKinds != 0)
    {
        amp.pendingKept = block;
        return true;
    }
    Append(device, kPollLowDone, target);
    if (amp.pendingKept != 0)
        Append(device, kPollLowDone, amp.pendingKept);
    amp.pendingTarget = 0;
    amp.pendingKept = 0;
    return false;
}
} // namespace

int amp_poll_request(L2Device* device, ULONG block)
{
    BYTE* b = device->memory + block;
    const BYTE variant = b[APB_OPCODE] & L2_VARIANT_BITS;
    const BYTE code = b[APB_OPCODE] & L2_OPCODE_MASK;
    if (b[APB_HANDLE] > 31)
        ampro_error(67, block);
    BYTE service = b[APB_REQ_FC] & 0x8F;
    if (service == 14 || service == 15)
    {
        b[APB_REQ_FC] = static_cast<BYTE>(b[APB_REQ_FC] & ~0x09);
        service = 0xFF;
    }
    // Services that need the per-station tables, which this system has not.
    if (service == 0xFF || service == 7 || service == 8 || service == 10)
    {
        b[APB_OPCODE] = static_cast<BYTE>(variant | kPollConfirm);
        b[APB_RSP_ST] = 11;
        return 1;
    }
    b[APB_BYTE20] = static_cast<BYTE>((b[APB_REM_ADR] & 0x80) | (b[APB_BYTE20] & 0x1D));
    Put32(b, APB_RESP_BUF, PollChipForm(device, Get32(b, APB_RESP_BUF)));
    Put32(b, APB_REQ_BUF, PollChipForm(device, Get32(b, APB_REQ_BUF)));
    b[APB_OPCODE] = static_cast<BYTE>(variant | kPollQueued);
    LockLists(device);
    const ULONG first = Link(device, kPollLowSend);
    if (const ULONG mark = device->amp.pollMark; mark != 0)
    {
        // Prepared poll blocks are installed: the poll sequence goes on right behind the mark.
        if ((device->memory[mark + APB_OPCODE] & 0x1F) != kPollQueued)
        {
            UnlockLists(device);
            ampro_error(100, mark);
        }
        InsertAfter(device, kPollLowSend, mark, block);
    }
    else if (code == kPollAppend || first == kPollLowSend)
        Append(device, kPollLowSend, block);
    else if (PollBusy(device->memory + first))
        InsertAfter(device, kPollLowSend, first, block);
    else
        InsertAfter(device, kPollLowSend, kPollLowSend, block);
    UnlockLists(device);
    Write16(device, 12, 0x10);
    return 0;
}

BYTE amp_install_polls(L2Device* device, ULONG block)
{
    amp_instance& inst = device->amp;
    const BYTE* request = device->memory + block;
    if (inst.mode_word_4 != 0x2000 || inst.pollMark != 0)
        return 11;
    const ULONG base = CardAddress(device, 0);
    ULONG polls[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const ULONG address = Get32(request, 16 + 4 * i);
        if (address == 0)
            continue;
        if (address < base || address - base > 0x40000 - APB_SIZE)
            ampro_error(97, block);
        polls[i] = address - base;
        if ((device->memory[polls[i] + APB_OPCODE] & L2_OPCODE_MASK) != kPollAppend)
            return 11;
    }
    if (polls[0] == 0 && polls[1] == 0)
        return 11;
    for (ULONG poll : polls)
    {
        if (poll == 0)
            continue;
        BYTE* b = device->memory + poll;
        b[APB_HANDLE] = 0;
        b[APB_BYTE20] = static_cast<BYTE>((b[APB_REM_ADR] & 0x80) | (b[APB_BYTE20] & 0x1D));
        Put32(b, APB_RESP_BUF, PollChipForm(device, Get32(b, APB_RESP_BUF)));
        Put32(b, APB_REQ_BUF, PollChipForm(device, Get32(b, APB_REQ_BUF)));
        b[APB_OPCODE] = static_cast<BYTE>(b[APB_OPCODE] & ~0x03);
    }
    // The two go into the poll list as one chain; the first given is the insertion mark.
    LockLists(device);
    for (ULONG poll : polls)
    {
        if (poll != 0)
            Append(device, kPollLowSend, poll);
    }
    UnlockLists(device);
    Write16(device, 12, 0x10);
    inst.pollInstalled[0] = polls[0];
    inst.pollInstalled[1] = polls[1];
    inst.pollMark = polls[0] != 0 ? polls[0] : polls[1];
    return 0;
}

void amp_forget_poll(L2Device* device, ULONG block)
{
    amp_instance& inst = device->amp;
    for (ULONG& installed : inst.pollInstalled)
    {
        if (installed == block)
            installed = 0;
    }
    if (inst.pollMark == block)
        inst.pollMark = inst.pollInstalled[0] != 0 ? inst.pollInstalled[0] : inst.pollInstalled[1];
}

int amp_exchange_request(L2Device* device, ULONG block)
{
    BYTE* b = device->memory + block;
    const ULONG address = Get32(b, APB_RESP_BUF);
    const ULONG base = CardAddress(device, 0);
    if (address < base || address - base > 0x40000 - APB_SIZE)
        ampro_error(97, block);
    const ULONG target = address - base;
    switch (b[APB_REQ_FC])
    {
    case 0:
    case 1:
        PollConfirmExchange(b, PollExchangeHeld(device, b, device->memory + target));
        return 1;
    case 2:
        PollConfirmExchange(b, PollWithdraw(device, target));
        return 1;
    case 32:
    case 64:
        return PollExchangeRunning(device, block, target);
    default:
        ampro_error(74, block);
    }
}

void amp_returned_blocks(L2Device* device)
{
    for (int guard = 0; guard < 4096; ++guard)
    {
        LockLists(device);
        const ULONG block = Link(device, kPollReturned);
        if (block == kPollReturned)
        {
            UnlockLists(device);
            return;
        }
        Unlink(device, kPollReturned, block);
        Write16(device, 6, 0x2000);
        BYTE* b = device->memory + block;
        if ((b[APB_OPCODE] & L2_OPCODE_MASK) == kPollPassed && (b[APB_REQ_FC] & 0x88) == 0x88)
        {
            if (!PollExchangeBack(device, block))
                Append(device, kPollLowDone, block);
            UnlockLists(device);
            continue;
        }
        if ((b[APB_OPCODE] & L2_OPCODE_MASK) == kPollConfirm && IsInstalled(device, block))
        {
            UnlockLists(device);
            ampro_error(100, block);
        }
        // A poll block that leaves the chip while running exchanges wait behind it stays
        // here until they come back.
        if ((b[APB_OPCODE] & L2_OPCODE_MASK) == kPollConfirm && (b[APB_HANDLE] & 0x60) != 0)
        {
            device->amp.pendingTarget = block;
            device->amp.pendingKinds = b[APB_HANDLE] & 0x60;
            b[APB_HANDLE] = static_cast<BYTE>(b[APB_HANDLE] & ~0x60);
            UnlockLists(device);
            continue;
        }
        // The buffers go back to host addresses when the drain delivers the block.
        if ((b[APB_OPCODE] & L2_OPCODE_MASK) == kPollConfirm && (b[APB_HANDLE] & 0x80) != 0)
        {
            b[APB_HANDLE] = static_cast<BYTE>(b[APB_HANDLE] & 0x7F);
            b[APB_OPCODE] = static_cast<BYTE>(b[APB_OPCODE] | kPollWithdrawn);
            if (PollKeepsReplyData(b))
            {
                b[APB_REQ_LEN] = b[APB_RSAP];
                b[APB_BYTE20] = static_cast<BYTE>(b[APB_BYTE20] | (b[APB_LSAP] & 0x08));
                b[APB_RSAP] = 0xFF;
                b[APB_LSAP] = 0xFF;
            }
        }
        Append(device, kPollLowDone, block);
        UnlockLists(device);
    }
    SBUS_TRACE(TRC_ERROR, kAmpPoll, "amp_returned_blocks()", "returned-block list does not end");
}
} // namespace l2
