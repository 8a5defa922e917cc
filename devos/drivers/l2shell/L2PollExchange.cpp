// The buffer exchange on a held poll request: the new buffer is staged into card memory,
// the protocol machine swaps it with the poll block's send or receive buffer (or withdraws
// the block), and the request core moves the staging over to the poll request, so that its
// caller sees only its own buffers.
#include <l2shell/L2Device.h>

#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

namespace l2
{
namespace
{
constexpr char kPollExch[] = "**L2DRV";

bool PollInCardPool(const L2Device* device, ULONG address)
{
    const ULONG base = CardAddress(device, 0);
    return address >= base && address - base < 0x40000;
}

void PollConfirmCaller(BYTE* apb, BYTE status, ULONG buffer)
{
    apb[APB_OPCODE] = L2_EXCH_CONFIRM;
    apb[APB_RSP_ST] = status;
    Put32(apb, APB_REQ_BUF, buffer);
}
} // namespace

bool is_poll_request(BYTE opcode)
{
    const BYTE code = opcode & L2_OPCODE_MASK;
    return code == 0x19 || code == 0x1B;
}

namespace
{
// The poll request goes on with the new buffer; its previous one comes back in the
// confirmation, with what the chip received into it. Without the chip's mark (status 5)
// nothing was received into it, and the caller's buffer is handed back as it was. The
// result lands in `out` (the caller's block or the exchange APB copied back to it).
void PollSettle(L2Device* device, Iop* target, BYTE* out, bool send, BYTE status, ULONG previous, ULONG staged,
                ULONG fresh)
{
    if (status != 0 && status != 5)
    {
        if (staged != 0)
            device->freeBuffers.push_back(staged);
        PollConfirmCaller(out, status, fresh);
        return;
    }
    ULONG& targetStage = send ? target->req_stage : target->resp_stage;
    ULONG& targetOrig = send ? target->req_orig : target->resp_orig;
    ULONG given = previous;
    if (targetStage != 0)
    {
        if (!send && status == 0)
        {
            const BYTE received = device->memory[target->exch + APB_RESP_LEN];
            if (BYTE* copy = static_cast<BYTE*>(LowMemoryArena::Pointer(targetOrig, received == 0 ? 1 : received));
                copy != nullptr)
                std::memcpy(copy, device->memory + targetStage, received);
        }
        device->freeBuffers.push_back(targetStage);
        given = targetOrig;
    }
    targetStage = staged;
    targetOrig = fresh;
    if (BYTE* owner = static_cast<BYTE*>(LowMemoryArena::Pointer(target->apb, APB_SIZE)); owner != nullptr)
        Put32(owner, send ? APB_REQ_BUF : APB_RESP_BUF, fresh);
    PollConfirmCaller(out, status, given);
}
} // namespace

int exchange_poll_buffers(L2Device* device, Iop* iop, Iop* target, BYTE* apb)
{
    const BYTE kind = apb[APB_REQ_FC];
    const ULONG fresh = Get32(apb, APB_REQ_BUF);
    const bool running = kind == 32 || kind == 64;
    if (kind != 0 && kind != 1 && kind != 2 && !running)
    {
        PollConfirmCaller(apb, 11, fresh);
        return 1;
    }
    BYTE* owner = static_cast<BYTE*>(LowMemoryArena::Pointer(target->apb, APB_SIZE));
    if (alloc_exchange_apb(device, iop, apb) != 0 || owner == nullptr)
    {
        PollConfirmCaller(apb, 7, fresh);
        if (iop->exch != 0)
            device->freeApbs.push_back(iop->exch);
        iop->exch = 0;
        return 1;
    }
    BYTE* exch = device->memory + iop->exch;
    Put32(exch, APB_RESP_BUF, CardAddress(device, target->exch));
    // The new buffer, of the length of the target's buffer, staged unless it lies in the
    // card already; a new send buffer carries its data in.
    const bool send = kind == 0 || kind == 32;
    const BYTE length = send ? owner[APB_REQ_LEN] : owner[APB_RESP_LEN];
    ULONG staged = 0;
    if (kind != 2 && length != 0 && !PollInCardPool(device, fresh))
    {
        const BYTE* source = static_cast<const BYTE*>(LowMemoryArena::Pointer(fresh, length));
        if (source == nullptr || device->freeBuffers.empty())
        {
            device->freeApbs.push_back(iop->exch);
            iop->exch = 0;
            PollConfirmCaller(apb, source == nullptr ? 11 : 7, fresh);
            return 1;
        }
        staged = device->freeBuffers.back();
        device->freeBuffers.pop_back();
        if (send)
            std::memcpy(device->memory + staged, source, length);
        Put32(exch, APB_REQ_BUF, CardAddress(device, staged));
    }
    int done = 0;
    try
    {
        done = amp_request(device, iop->exch);
    }
    catch (const AmpError& error)
    {
        SBUS_TRACE(TRC_ERROR, kPollExch, "exchange_poll_buffers()", "machine error %d", error.number);
        error_handler(device, L2_ERR_MACHINE);
        exch[APB_RSP_ST] = 11;
    }
    if (running && done == 0)
    {
        // The machine hands the exchange back through its completions.
        iop->exchTarget = static_cast<USHORT>(target - device->elements.data());
        iop->exchTargetApb = target->apb;
        iop->exchFresh = fresh;
        iop->exchStage = staged;
        return 0;
    }
    const BYTE status = done == 1 ? exch[APB_RSP_ST] : 11;
    const ULONG previous = Get32(exch, APB_REQ_BUF);
    device->freeApbs.push_back(iop->exch);
    iop->exch = 0;
    if (kind == 2)
    {
        // The withdrawn poll request comes back to its owner through the completions.
        PollConfirmCaller(apb, status, fresh);
        return 1;
    }
    PollSettle(device, target, apb, send, status, previous, staged, fresh);
    return 1;
}

void finish_poll_exchange(L2Device* device, Iop* iop, bool copyBack)
{
    if (iop->exchTarget == kNoChain)
        return;
    const USHORT index = iop->exchTarget;
    const ULONG stage = iop->exchStage;
    const ULONG fresh = iop->exchFresh;
    const ULONG targetApb = iop->exchTargetApb;
    iop->exchTarget = kNoChain;
    iop->exchTargetApb = 0;
    iop->exchStage = 0;
    iop->exchFresh = 0;
    BYTE* exch = device->memory + iop->exch;
    Put32(exch, APB_RESP_BUF, targetApb);
    Iop* target = index < device->elements.size() ? &device->elements[index] : nullptr;
    // A poll request that came back meanwhile keeps nothing of the exchange.
    const bool held = target != nullptr && target->inUse && target->apb == targetApb && target->exch != 0;
    const BYTE status = copyBack && held ? exch[APB_RSP_ST] : 7;
    const bool send = (exch[APB_REQ_FC] & 0x60) == 32;
    if (!held)
    {
        if (stage != 0)
            device->freeBuffers.push_back(stage);
        PollConfirmCaller(exch, status, fresh);
        return;
    }
    PollSettle(device, target, exch, send, status, Get32(exch, APB_REQ_BUF), stage, fresh);
}
} // namespace l2
