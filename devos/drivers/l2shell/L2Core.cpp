// The link-layer request core: request elements and channels, the check and dispatch of
// request blocks, their negative replies, the callback queue that hands finished blocks
// back, the start and stop of a card's bus operation, the FDL station services the driver
// answers itself, the exchange pools in card memory and the host pools of the device
// controls.
#include <l2shell/L2Device.h>
#include <l2shell/L2Os.h>

#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <tuple>

namespace l2
{
namespace
{
constexpr char kDrv[] = "**L2DRV";
std::atomic<USHORT> g_sequence{0};

// Card pool layout (offsets in the dual-port memory).
constexpr ULONG kPoolBase = 2342;
constexpr ULONG kPoolApbs = 256;
constexpr ULONG kPoolBufferSize = 256;
constexpr ULONG kPoolBuffers = 160;
constexpr std::size_t kHostBlocks = 512;

BYTE* ApbOf(ULONG address)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(address, APB_SIZE));
}
void EndOfLivePoll(L2Device* device, BYTE status);

bool ChannelOpen(const L2Device* device)
{
    for (int i = 1; i < kChannels; ++i)
    {
        if (device->channels[i].open)
            return true;
    }
    return false;
}

Channel* find_channel(L2Device* device, ULONG handle)
{
    const ULONG index = (handle >> 5) & 15;
    if (index >= kChannels)
        return nullptr;
    Channel& channel = device->channels[index];
    if (index == 0 || !channel.open || channel.id != (handle & 0xFFFF))
        return nullptr;
    return &channel;
}

bool Running(ULONG status)
{
    return status == 1 || status == 3 || status == 5;
}

// An element the callback thread is completing right now: that thread completes its request
// outside the device lock and releases the element itself, so no other path touches it.
bool InDelivery(const L2Device* device, const Iop* iop)
{
    const auto index = static_cast<USHORT>(iop - device->elements.data());
    return std::find(device->cbInProgress.begin(), device->cbInProgress.end(), index) != device->cbInProgress.end();
}

void uninit_iop(L2Device* device, Iop* iop)
{
    SBUS_TRACE(TRC_DETAIL, kDrv, "uninit_iop()", "iop_b  0x%08x\n",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(iop)));
    if (iop->exch != 0)
        SBUS_TRACE(TRC_WARNING, kDrv, "uninit_iop()", "puffer nicht frei bei 0x%08x\n",
                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(iop)));
    Channel& channel = device->channels[iop->channel];
    const auto index = static_cast<USHORT>(iop - device->elements.data());
    std::erase(channel.requests, index);
    const USHORT id = iop->iop_id;
    *iop = Iop{};
    iop->iop_id = id;
    device->freeElements.push_back(index);
}

// The older code sets: dialect 2 numbers a few opcodes, the management services and
// their body differently, dialect 1 the exchange request and the management services.
// The variant bits of the opcode always pass unchanged.
BYTE MapByte(BYTE value, std::initializer_list<std::pair<BYTE, BYTE>> table)
{
    for (const auto& [from, to] : table)
    {
        if (from == value)
            return to;
    }
    return value;
}

bool InTable(BYTE value, std::initializer_list<std::pair<BYTE, BYTE>> table)
{
    for (const auto& entry : table)
    {
        if (entry.first == value)
            return true;
    }
    return false;
}

void MoveBytes(BYTE* apb, std::initializer_list<std::tuple<ULONG, ULONG, ULONG>> moves)
{
    BYTE old[APB_SIZE];
    std::memcpy(old, apb, APB_SIZE);
    for (const auto& [to, from, count] : moves)
        std::memcpy(apb + to, old + from, count);
}

// Imports a block of a dialect; false when the dialect's block is refused.
bool ImportBlock(BYTE* apb, BYTE dialect, bool sapByte = true)
{
    const BYTE flags = apb[APB_OPCODE] & L2_VARIANT_BITS;
    const BYTE code = apb[APB_OPCODE] & L2_OPCODE_MASK;
    if (dialect == 2)
    {
        if (code == L2_FMA_REQUEST)
        {
            static const std::initializer_list<std::pair<BYTE, BYTE>> kSvc = {
                {3, 0},   {4, 2},   {5, 1},   {6, 3},   {7, 12}, {8, 13}, {9, 14},
                {10, 37}, {11, 38}, {14, 15}, {15, 16}, {17, 8}, {18, 9}, {21, 22}};
            const BYTE svc = apb[APB_SVC];
            if (!InTable(svc, kSvc))
            {
                apb[APB_OPCODE] = L2_FMA_CONFIRM;
                apb[APB_ST] = 0x0B;
                return false;
            }
            MoveBytes(apb, {{20, 14, 4}, {16, 20, 4}, {14, 18, 2}});
            apb[APB_SVC] = MapByte(svc, kSvc);
            if (sapByte && (svc == 3 || svc == 4))
                apb[19] = MapByte(apb[19], {{1, 0x0B}, {2, 1}, {7, 2}});
            return true;
        }
        switch (code)
        {
        case 0x09:
            apb[APB_OPCODE] = flags | 0x19;
            break;
        case 0x14:
        case 0x15:
        case 0x19:
        case 0x1C:
            apb[APB_OPCODE] = static_cast<BYTE>(flags | (code + 2));
            if (code == 0x19)
                apb[APB_OPCODE] = flags | 0x1A;
            else if (code == 0x1C)
                apb[APB_OPCODE] = flags | 0x1D;
            apb[APB_RSP_ST] = 0x0B;
            break;
        case 0x18:
            apb[APB_OPCODE] = flags | 0x0B;
            break;
        default:
            break;
        }
        return true;
    }
    if (dialect == 1)
    {
        if (code == 0x08)
        {
            apb[APB_OPCODE] = flags | 0x0B;
            apb[APB_REQ_FC] = MapByte(apb[APB_REQ_FC], {{0, 2}, {1, 0x40}, {2, 0x20}, {3, 1}, {4, 0}});
        }
        else if (code == L2_FMA_REQUEST)
        {
            apb[APB_SVC] = MapByte(apb[APB_SVC], {{4, 7},
                                                  {5, 10},
                                                  {6, 11},
                                                  {7, 12},
                                                  {8, 13},
                                                  {9, 14},
                                                  {10, 15},
                                                  {11, 16},
                                                  {12, 8},
                                                  {13, 9},
                                                  {14, 17},
                                                  {15, 18},
                                                  {16, 17},
                                                  {17, 20},
                                                  {18, 21},
                                                  {19, 22},
                                                  {20, 23},
                                                  {21, 24}});
            if (sapByte && (apb[APB_SVC] == 0 || apb[APB_SVC] == 2))
                apb[19] = MapByte(apb[19], {{1, 0x0B}, {2, 1}, {7, 2}});
        }
    }
    return true;
}

void ExportOpcode(BYTE* apb, BYTE dialect, bool sapByte = true)
{
    const BYTE flags = apb[APB_OPCODE] & L2_VARIANT_BITS;
    const BYTE code = apb[APB_OPCODE] & L2_OPCODE_MASK;
    const bool fma = code == L2_FMA_CONFIRM || code == L2_FMA_INDICATION;
    if (dialect == 2)
    {
        if (code == 0x1E || code == 0x1F)
            apb[APB_OPCODE] = static_cast<BYTE>(flags | (code - 0x10));
        if (!fma)
            return;
        const BYTE svc = apb[APB_SVC];
        apb[APB_SVC] = MapByte(svc, {{0, 3},
                                     {1, 5},
                                     {2, 4},
                                     {3, 6},
                                     {8, 17},
                                     {9, 18},
                                     {13, 1},
                                     {14, 9},
                                     {15, 14},
                                     {16, 15},
                                     {22, 21},
                                     {38, 11},
                                     {39, 2},
                                     {40, 3}});
        if (svc == 14 || svc == 38)
            std::memcpy(apb + 20, apb + 10, 4);
        if (sapByte && (svc == 0 || svc == 2))
            apb[19] = MapByte(apb[19], {{1, 2}, {2, 7}, {11, 1}});
        MoveBytes(apb, {{14, 20, 4}, {20, 16, 4}, {18, 14, 2}});
        return;
    }
    if (dialect == 1)
    {
        if (code == 0x0C)
        {
            apb[APB_OPCODE] = static_cast<BYTE>(flags | 0x14);
            apb[APB_REQ_FC] = MapByte(apb[APB_REQ_FC], {{0, 4}, {1, 3}, {2, 0}, {0x20, 2}, {0x40, 1}});
        }
        if (!fma)
            return;
        const BYTE svc = apb[APB_SVC];
        apb[APB_SVC] = MapByte(svc, {{7, 4},
                                     {8, 12},
                                     {9, 13},
                                     {10, 5},
                                     {11, 6},
                                     {12, 7},
                                     {13, 8},
                                     {14, 9},
                                     {15, 10},
                                     {16, 11},
                                     {17, 14},
                                     {18, 15},
                                     {19, 14},
                                     {20, 17},
                                     {21, 18},
                                     {22, 19},
                                     {23, 20},
                                     {24, 21}});
        if (sapByte && (svc == 0 || svc == 2))
            apb[19] = MapByte(apb[19], {{1, 2}, {2, 7}, {11, 1}});
    }
}

// Turns a request into its negative reply; 1 = return it directly, 0 = through the queue.
int set_negative_confirmation(BYTE* apb)
{
    const BYTE flags = apb[APB_OPCODE] & L2_VARIANT_BITS;
    switch (apb[APB_OPCODE] & L2_OPCODE_MASK)
    {
    case 0x00:
        apb[APB_OPCODE] = flags | 0x01;
        apb[APB_RSP_ST] = 0x0B;
        return 1;
    case 0x04:
        apb[APB_OPCODE] = flags | 0x06;
        apb[APB_RSP_ST] = 0x9F;
        return 0;
    case 0x05:
        apb[APB_OPCODE] = flags | 0x07;
        apb[APB_RSP_ST] = 0x9F;
        return 0;
    case 0x0B:
        apb[APB_OPCODE] = 0x0C;
        apb[APB_RSP_ST] = 0x07;
        return apb[APB_REQ_FC] == 0x20 || apb[APB_REQ_FC] == 0x40 ? 0 : 1;
    case 0x10:
    {
        const BYTE svc = apb[APB_SVC];
        apb[APB_OPCODE] = L2_FMA_CONFIRM;
        apb[APB_ST] = (svc == 8 || svc == 9 || svc == 15 || svc == 16 || svc == 22) ? 0 : 0x0B;
        return svc == 15 ? 0 : 1;
    }
    case 0x19:
    case 0x1B:
        apb[APB_OPCODE] = 0x1E;
        apb[APB_RSP_ST] = 0x9F;
        return 0;
    default:
        return 1;
    }
}

int drv_reject(L2Device* device, Iop* iop)
{
    BYTE* target = iop->exch != 0 ? device->memory + iop->exch : ApbOf(iop->apb);
    const int direct = set_negative_confirmation(target);
    if (direct != 0)
    {
        if (iop->exch != 0)
            release_exchange(device, iop, true);
        return 1;
    }
    if (iop->exch != 0)
        release_exchange(device, iop, true);
    put_callback(iop, device, 0);
    return 0;
}

} // namespace

int drv_l2_req(L2Device* device, Iop* iop)
{
    if (!Running(device->l2_online_status))
        return drv_reject(device, iop);
    if (card_failed(device))
    {
        error_handler(device, L2_ERR_CARD);
        return drv_reject(device, iop);
    }
    if (iop->exch == 0 && alloc_exchange(device, iop) != 0)
        return drv_reject(device, iop);
    int result = 0;
    try
    {
        result = amp_request(device, iop->exch);
    }
    catch (const AmpError& error)
    {
        // A block the machine cannot take (a buffer outside the card's memory, a function it
        // does not know) is refused to its caller; the machine and the other users go on.
        SBUS_TRACE(TRC_ERROR, kDrv, "drv_l2_req()", "machine error %d, request refused", error.number);
        return drv_reject(device, iop);
    }
    if (result == 1)
        release_exchange(device, iop, true);
    return result;
}

namespace
{

// --- FDL station services ------------------------------------------------------------------

void FillBusParameterSet(const BusConfig& c, BYTE* out)
{
    std::memset(out, 0, 31);
    out[0] = c.highest_adr;
    out[1] = c.ts_adr;
    Put16(out, 2, c.act_station);
    Put16(out, 4, c.baudrate);
    Put16(out, 8, c.retries);
    out[10] = 0xFF;
    Put16(out, 12, c.tslot);
    Put16(out, 14, c.tqui);
    Put16(out, 16, c.trdy);
    Put16(out, 18, c.tid1);
    Put16(out, 20, c.tid2);
    Put32(out, 22, c.ttr);
    out[26] = c.tgap;
    Put16(out, 27, 1);
}

BYTE SetupTime(const BusConfig& c)
{
    const LONG setup = (static_cast<LONG>(c.tid1) - static_cast<LONG>(c.tqui) - 35) / 2;
    return static_cast<BYTE>(setup < 0 ? 0 : setup);
}

void FdlConfirm(BYTE* apb, BYTE opcode, BYTE status)
{
    apb[APB_OPCODE] = opcode;
    apb[APB_FDL_ST] = status;
}

} // namespace

BYTE layout_dialect(ULONG requestWord)
{
    const ULONG layout = (requestWord >> 24) & 3;
    return layout == 2 ? 0 : (layout == 1 ? 1 : 2);
}

bool import_layout(BYTE* apb, ULONG requestWord, bool sapByte)
{
    return ImportBlock(apb, layout_dialect(requestWord), sapByte);
}

void export_layout(BYTE* apb, ULONG requestWord, bool sapByte)
{
    ExportOpcode(apb, layout_dialect(requestWord), sapByte);
}

int negative_confirmation(BYTE* apb)
{
    return set_negative_confirmation(apb);
}

int fdl_report(L2Device* device, BYTE* apb)
{
    if (apb[APB_FDL_LEN] < 60)
    {
        SBUS_TRACE(TRC_ERROR, kDrv, "fdl_report()", "buffer is %x : should be %x ", apb[APB_FDL_LEN], 60);
        FdlConfirm(apb, L2_FDL_CONFIRM, 11);
        apb[APB_FDL_LEN] = 0;
        return 1;
    }
    if (device->l2_online_status != 1 && device->l2_online_status != 8)
    {
        FdlConfirm(apb, L2_FDL_CONFIRM, 18);
        apb[APB_FDL_LEN] = 0;
        return 1;
    }
    if (device->report.state == 0)
    {
        FdlConfirm(apb, L2_FDL_CONFIRM, 40);
        apb[APB_FDL_LEN] = 0;
        return 1;
    }
    BYTE* buffer = static_cast<BYTE*>(LowMemoryArena::Pointer(Get32(apb, APB_FDL_BUF), 60));
    if (buffer == nullptr)
    {
        FdlConfirm(apb, L2_FDL_CONFIRM, 11);
        apb[APB_FDL_LEN] = 0;
        return 1;
    }
    std::memcpy(buffer, device->report.bytes.data(), 60);
    apb[APB_FDL_LEN] = 60;
    FdlConfirm(apb, L2_FDL_CONFIRM, device->report.state == 1 ? 41 : 0);
    return 1;
}

namespace
{
int fdl_request(L2Device* device, Iop* iop)
{
    BYTE* apb = ApbOf(iop->apb);
    const BYTE svc = apb[APB_FDL_SVC];
    const BusConfig& c = device->config;
    switch (svc)
    {
    case L2_FDL_READ_BUSPAR:
    {
        if (device->l2_online_status == 0)
        {
            FdlConfirm(apb, L2_FDL_CONFIRM, 18);
            return 1;
        }
        if (apb[APB_FDL_LEN] < 31)
        {
            FdlConfirm(apb, L2_FDL_CONFIRM, 11);
            return 1;
        }
        BYTE* buffer = static_cast<BYTE*>(LowMemoryArena::Pointer(Get32(apb, APB_FDL_BUF), 31));
        if (buffer == nullptr)
        {
            FdlConfirm(apb, L2_FDL_CONFIRM, 11);
            return 1;
        }
        FillBusParameterSet(c, buffer);
        Put16(buffer, 16, SetupTime(c));
        Put16(buffer, 18, c.trdy);
        Put32(buffer, 22, c.ttr * 256);
        FdlConfirm(apb, L2_FDL_CONFIRM, 0);
        return 1;
    }
    case L2_FDL_READ_SEARCH:
        if (c.soft_entry == 0)
        {
            FdlConfirm(apb, L2_FDL_CONFIRM, 21);
            return 1;
        }
        if (device->l2_online_status == 1)
        {
            FdlConfirm(apb, L2_FDL_INDICATION, device->searchStatus);
            apb[APB_PEER_ADR] = device->searchAddress & 0x7F;
            apb[APB_OWN_ADR] = c.ts_adr;
            apb[APB_PEER_TYPE] = device->searchType;
            put_callback(iop, device, 0);
            return 0;
        }
        FdlConfirm(apb, L2_FDL_CONFIRM, 18);
        return 1;
    case L2_FDL_REPORT:
        return fdl_report(device, apb);
    case L2_FDL_AWAIT_STATE:
    {
        const ULONG status = device->l2_online_status;
        if (status == 2 || status == 3)
        {
            device->awaitState.push_back(iop);
            return 0;
        }
        FdlConfirm(apb, L2_FDL_INDICATION, status == 1 ? 0 : 45);
        Put32(apb, APB_FDL_BUF, device->l2_error_status);
        put_callback(iop, device, 0);
        return 0;
    }
    case L2_FDL_WITHDRAW_STATE:
    {
        FdlConfirm(apb, L2_FDL_CONFIRM, device->awaitState.empty() ? 47 : 0);
        std::vector<Iop*> waiting;
        waiting.swap(device->awaitState);
        for (Iop* held : waiting)
        {
            BYTE* block = ApbOf(held->apb);
            FdlConfirm(block, L2_FDL_CONFIRM, 46);
            Put32(block, APB_FDL_BUF, device->l2_error_status);
            put_callback(held, device, 0);
        }
        put_callback(iop, device, 0);
        return 0;
    }
    case L2_FDL_LIFELIST:
    {
        if (device->l2_online_status != 1 || c.act_station == 0 || apb[APB_FDL_LEN] < 127)
        {
            FdlConfirm(apb, L2_FDL_CONFIRM, device->l2_online_status == 1 ? 11 : 18);
            apb[APB_FDL_LEN] = 0;
            return 1;
        }
        if (!device->livePoll)
        {
            device->liveWork.fill(0x10);
            if (build_lifelist(device, true) != 0)
            {
                FdlConfirm(apb, L2_FDL_CONFIRM, 18);
                apb[APB_FDL_LEN] = 0;
                return 1;
            }
            device->livePoll = device->liveMode != 0;
        }
        device->liveWaiting.push_back(iop);
        if (!device->livePoll)
            EndOfLivePoll(device, 0);
        return 0;
    }
    default:
        return 3;
    }
}

// End of the live-list poll: every waiting block comes back with the status and the list.
void EndOfLivePoll(L2Device* device, BYTE status)
{
    device->livePoll = false;
    std::vector<Iop*> waiting;
    waiting.swap(device->liveWaiting);
    for (Iop* iop : waiting)
    {
        BYTE* apb = ApbOf(iop->apb);
        FdlConfirm(apb, L2_FDL_INDICATION, status);
        apb[APB_FDL_LEN] = 0;
        if (status == 0)
        {
            if (BYTE* out = static_cast<BYTE*>(LowMemoryArena::Pointer(Get32(apb, APB_FDL_BUF), 127)); out != nullptr)
            {
                std::memcpy(out, device->liveWork.data(), 127);
                apb[APB_FDL_LEN] = 127;
            }
        }
        put_callback(iop, device, 0);
    }
}

// Indication resources (req_fc 0, 4) and reply buffers (1, 5): lent on an activated local SAP,
// handed to the machine while the bus runs, withdrawn again with req_fc 2 and 3.
} // namespace

namespace
{
void TracePending(const char* function, const char* format, const L2Device* device, const Iop* held)
{
    const BYTE* apb = held->exch != 0 ? device->memory + held->exch : ApbOf(held->apb);
    SBUS_TRACE(TRC_DETAIL, kDrv, function, format, static_cast<unsigned>(held->apb),
               apb != nullptr ? apb[APB_OPCODE] : 0u, apb != nullptr ? apb[APB_REQ_FC] : 0u);
}
} // namespace

void flc_withdraw_reply(L2Device* device, Iop* held)
{
    TracePending("flc_withdraw()", "FOUND PENDING: apb %8x, opc %02x, service %02x\n", device, held);
    amp_withdraw(device, held->exch);
    BYTE* exch = device->memory + held->exch;
    exch[APB_OPCODE] = static_cast<BYTE>((exch[APB_OPCODE] & L2_VARIANT_BITS) | 0x1A);
    release_exchange(device, held, true);
    put_callback(held, device, 0);
}

void flc_withdraw(L2Device* device, Iop* held)
{
    TracePending("flc_withdraw()", "FOUND PENDING: apb %8x, opc %02x, service %02x\n", device, held);
    if (held->exch != 0)
    {
        amp_withdraw(device, held->exch);
        BYTE* exch = device->memory + held->exch;
        exch[APB_OPCODE] = static_cast<BYTE>((exch[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_IND_RES_WITHDRAW);
        release_exchange(device, held, true);
    }
    else if (BYTE* caller = ApbOf(held->apb); caller != nullptr)
        caller[APB_OPCODE] = static_cast<BYTE>((caller[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_IND_RES_WITHDRAW);
    put_callback(held, device, 0);
}

namespace
{
int flc_chain_request(L2Device* device, Iop* head, BYTE* first);

int flc_request(L2Device* device, Iop* iop, BYTE* apb)
{
    const BYTE service = apb[APB_REQ_FC] & 0x8F;
    const BYTE reply = static_cast<BYTE>((apb[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_CONFIRM);
    if (apb[APB_LSAP] != 0xFF && sap_check(device, iop->channel, apb[APB_LSAP]) == 0)
    {
        apb[APB_OPCODE] = reply;
        apb[APB_RSP_ST] = 6;
        return 1;
    }
    if (service == L2_IND_RESOURCE_WITHDRAW)
    {
        // Every resource of this channel lent with 0 or 4 comes back as withdrawn.
        Channel& channel = device->channels[iop->channel];
        const std::vector<USHORT> requests = channel.requests;
        for (USHORT index : requests)
        {
            Iop* held = &device->elements[index];
            if (held == iop || !held->inUse || held->queued || held->chainWait || held->opcode != L2_FLC_REQUEST ||
                !receive_resource(held->req_fc))
                continue;
            TracePending("flc_request()", "SET PENDING apb %8x, opc %02x, service %02x\n", device, held);
            flc_withdraw(device, held);
        }
        apb[APB_OPCODE] = reply;
        apb[APB_RSP_ST] = 0;
        return 1;
    }
    if (service == 3)
    {
        // Every reply buffer of this channel on the SAP comes back (opcode 0x1A).
        Channel& channel = device->channels[iop->channel];
        const std::vector<USHORT> requests = channel.requests;
        BYTE status = 7;
        for (USHORT index : requests)
        {
            Iop* held = &device->elements[index];
            if (held == iop || held->queued || held->exch == 0 || held->opcode != L2_FLC_REQUEST ||
                (held->req_fc & 0x8F) % 4 != 1 || device->memory[held->exch + APB_LSAP] != apb[APB_LSAP])
                continue;
            TracePending("flc_request()", "SET PENDING apb %8x, opc %02x, service %02x\n", device, held);
            flc_withdraw_reply(device, held);
            status = 0;
        }
        apb[APB_OPCODE] = reply;
        apb[APB_RSP_ST] = status;
        return 1;
    }
    if ((service == 6 || service == 7) && Running(device->l2_online_status))
        return drv_l2_req(device, iop); // fetch or discard the latest data: confirmed at once
    if (service == 11 && Running(device->l2_online_status))
        return flc_chain_request(device, iop, apb);
    if (service != 0 && service != 4 && service != 1 && service != 5)
    {
        apb[APB_OPCODE] = reply;
        apb[APB_RSP_ST] = 7;
        return 1;
    }
    if (Running(device->l2_online_status))
        return drv_l2_req(device, iop);
    // The bus does not run: the resource waits for the next start.
    return alloc_exchange(device, iop) == 0 ? 0 : drv_reject(device, iop);
}

// --- Chains of receive buffers -------------------------------------------------------------

// Every block of a refused chain comes back at once as L2_FLC_CONFIRM with the status; the
// first block's request is finished by the caller of the request core.
void RefuseChain(BYTE* first, ULONG count, BYTE status)
{
    BYTE* block = first;
    for (ULONG i = 0; i < count && block != nullptr; ++i)
    {
        const BYTE service = block[APB_REQ_FC] & 0x8F;
        block[APB_OPCODE] = static_cast<BYTE>((block[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_CONFIRM);
        block[APB_RSP_ST] = status;
        if (service != 11)
            break;
        block = ApbOf(Get32(block, APB_RESP_BUF));
    }
}

// A further block of a chain back with the caller: its element is free again.
void FreeChainBlock(L2Device* device, Iop* head, Iop* iop)
{
    for (Iop* at = head; at->chainNext != kNoChain; at = &device->elements[at->chainNext])
    {
        if (&device->elements[at->chainNext] == iop)
        {
            at->chainNext = iop->chainNext;
            break;
        }
    }
    if (BYTE* apb = ApbOf(iop->apb); apb != nullptr)
    {
        Put16(apb, APB_USR, iop->saved_usr);
        ExportOpcode(apb, iop->dialect);
    }
    uninit_iop(device, iop);
}

// A chain that the machine did not take (or could not be staged): every block goes back to
// the caller at once, its exchange undone.
void UndoChain(L2Device* device, Iop* head)
{
    for (USHORT next = head->chainNext; next != kNoChain;)
    {
        Iop* iop = &device->elements[next];
        next = iop->chainNext;
        release_exchange(device, iop, true);
        FreeChainBlock(device, head, iop);
    }
    release_exchange(device, head, true);
    head->chainHead = kNoChain;
    head->chainNext = kNoChain;
    head->chainOpen = 0;
}

// Lends a chain of receive buffers (req_fc 11): the caller's blocks follow each other through
// resp_buf; 11 goes on, 0 ends the chain and 4 ends it with a buffer for the SAP's latest data.
// Each block gets a request element and an exchange block of its own, so that each comes back
// by itself from the chip, with its data or withdrawn; the caller's request (that of the
// first block) completes once every block of the chain is back. A chain that is not taken
// comes back whole and at once, every block with the status.
int flc_chain_request(L2Device* device, Iop* head, BYTE* first)
{
    // The whole chain is checked before anything is taken; its length is bounded by the free
    // elements, which also ends a chain that runs in a circle.
    const std::size_t limit = device->freeElements.size() + 1;
    BYTE status = 0;
    ULONG count = 0;
    for (BYTE* block = first;;)
    {
        // The first fault gives the status; the walk goes on to the chain's end.
        ++count;
        const BYTE service = block[APB_REQ_FC] & 0x8F;
        if (count > limit)
        {
            status = 11;
            break;
        }
        if (status == 0 &&
            ((block[APB_OPCODE] & L2_OPCODE_MASK) != L2_FLC_REQUEST || (service != 11 && service != 0 && service != 4)))
            status = 11;
        else if (status == 0 && block[APB_LSAP] != 0xFF && sap_check(device, head->channel, block[APB_LSAP]) == 0)
            status = 6;
        if (service != 11)
            break;
        block = ApbOf(Get32(block, APB_RESP_BUF));
        if (block == nullptr)
        {
            if (status == 0)
                status = 11;
            break;
        }
    }
    if (status != 0)
    {
        RefuseChain(first, count, status);
        return 1;
    }
    if (card_failed(device))
    {
        error_handler(device, L2_ERR_CARD);
        RefuseChain(first, count, 0x0B);
        return 1;
    }
    const auto headIndex = static_cast<USHORT>(head - device->elements.data());
    head->chainHead = headIndex;
    head->chainOpen = 0;
    Iop* previous = nullptr;
    ULONG error = 0;
    ULONG address = head->apb;
    for (ULONG i = 0; i < count && error == 0; ++i)
    {
        BYTE* block = ApbOf(address);
        Iop* iop = head;
        if (i != 0)
        {
            const USHORT index = device->freeElements.back();
            device->freeElements.pop_back();
            device->channels[head->channel].requests.push_back(index);
            iop = &device->elements[index];
            iop->inUse = true;
            iop->apb = address;
            iop->channel_handle = head->channel_handle;
            iop->channel = head->channel;
            iop->irp = nullptr;
            iop->irpTaken = true;
            iop->dialect = head->dialect;
            iop->opcode = block[APB_OPCODE];
            iop->req_fc = block[APB_REQ_FC];
            iop->saved_usr = Get16(block, APB_USR);
            iop->caller_byte = block[APB_HANDLE];
            iop->chainHead = headIndex;
            Put16(block, APB_USR, iop->iop_id);
            previous->chainNext = index;
        }
        ++head->chainOpen;
        // The receive buffer is staged without its old contents; resp_buf is the chain's link.
        iop->resp_orig = Get32(block, APB_RESP_BUF);
        error = alloc_exchange_apb(device, iop, block);
        if (error == 0)
            error = stage_request_buffer(device, iop, true);
        if (error == 0)
        {
            Put32(device->memory + iop->exch, APB_RESP_BUF, 0);
            if (previous != nullptr)
                Put32(device->memory + previous->exch, APB_RESP_BUF, CardAddress(device, iop->exch));
        }
        previous = iop;
        address = iop->resp_orig;
    }
    bool refused = false;
    if (error == 0)
    {
        try
        {
            refused = amp_request(device, head->exch) == 1;
        }
        catch (const AmpError& machine)
        {
            SBUS_TRACE(TRC_ERROR, kDrv, "lend_chain()", "machine error %d, chain refused", machine.number);
            error = 1;
        }
    }
    if (error != 0 || refused)
    {
        UndoChain(device, head);
        if (error != 0)
            RefuseChain(first, count, 0x0B);
        return 1;
    }
    return 0;
}

// A block of a chain is back. A further block is the caller's again at once; the chain's first
// block, which carries the caller's request, is queued when every block of the chain is back.
// The element to queue now, or null.
Iop* ChainBlockBack(L2Device* device, Iop* iop)
{
    Iop* head = &device->elements[iop->chainHead];
    if (iop == head)
        head->chainWait = true;
    else
        FreeChainBlock(device, head, iop);
    if (head->chainOpen != 0)
        --head->chainOpen;
    if (head->chainOpen != 0 || !head->chainWait)
        return nullptr;
    head->chainHead = kNoChain;
    head->chainNext = kNoChain;
    head->chainWait = false;
    return head;
}

// The caller gives up its chain: every block still lent is taken back from the chip.
void WithdrawChain(L2Device* device, Iop* head)
{
    std::vector<USHORT> blocks;
    for (USHORT at = static_cast<USHORT>(head - device->elements.data()); at != kNoChain;
         at = device->elements[at].chainNext)
        blocks.push_back(at);
    for (USHORT index : blocks)
    {
        Iop* iop = &device->elements[index];
        if (iop->inUse && iop->exch != 0 && !iop->queued && !iop->chainWait)
            flc_withdraw(device, iop);
    }
}

} // namespace

// The caller's prepared poll blocks go to the machine with the request that installs them.
// Each becomes a held poll request of the caller's channel (no device control waits for it),
// so that a buffer exchange can name it by its usr and it comes back when the channel closes
// or the device stops; the request itself is confirmed at once with the machine's status.
int install_poll_blocks(L2Device* device, Iop* iop, BYTE* apb)
{
    apb[APB_OPCODE] = L2_FMA_CONFIRM;
    apb[APB_ST] = 11;
    if (!Running(device->l2_online_status))
        return 1;
    if (card_failed(device))
    {
        error_handler(device, L2_ERR_CARD);
        return 1;
    }
    const ULONG given[2] = {Get32(apb, 16), Get32(apb, 20)};
    Iop* lent[2] = {};
    bool staged = alloc_exchange_apb(device, iop, apb) == 0;
    if (staged)
        device->memory[iop->exch + APB_OPCODE] = L2_FMA_REQUEST; // the confirmation is written already
    for (int i = 0; i < 2 && staged; ++i)
    {
        if (given[i] == 0)
            continue;
        BYTE* block = ApbOf(given[i]);
        if (block == nullptr || (block[APB_OPCODE] & L2_OPCODE_MASK) != 0x19 || device->freeElements.empty())
        {
            staged = false;
            break;
        }
        const USHORT index = device->freeElements.back();
        device->freeElements.pop_back();
        device->channels[iop->channel].requests.push_back(index);
        Iop* poll = &device->elements[index];
        poll->inUse = true;
        poll->apb = given[i];
        poll->channel_handle = iop->channel_handle;
        poll->channel = iop->channel;
        poll->irp = nullptr;
        poll->irpTaken = true;
        poll->dialect = iop->dialect;
        poll->opcode = block[APB_OPCODE];
        poll->req_fc = block[APB_REQ_FC];
        poll->saved_usr = Get16(block, APB_USR);
        poll->caller_byte = block[APB_HANDLE];
        Put16(block, APB_USR, poll->iop_id);
        lent[i] = poll;
        if (alloc_exchange(device, poll) != 0)
        {
            staged = false;
            break;
        }
        Put32(device->memory + iop->exch, 16 + 4 * i, CardAddress(device, poll->exch));
    }
    BYTE status = 11;
    if (staged)
    {
        try
        {
            amp_request(device, iop->exch);
            status = device->memory[iop->exch + APB_ST];
        }
        catch (const AmpError& error)
        {
            SBUS_TRACE(TRC_ERROR, kDrv, "install_poll_blocks()", "machine error %d", error.number);
            error_handler(device, L2_ERR_MACHINE);
        }
    }
    if (iop->exch != 0)
    {
        device->freeApbs.push_back(iop->exch);
        iop->exch = 0;
    }
    apb[APB_OPCODE] = L2_FMA_CONFIRM;
    apb[APB_ST] = status;
    if (status == 0)
        return 1;
    // Not installed: every block is the caller's again, as it gave it.
    for (Iop* poll : lent)
    {
        if (poll == nullptr)
            continue;
        release_exchange(device, poll, false);
        if (BYTE* block = ApbOf(poll->apb); block != nullptr)
            Put16(block, APB_USR, poll->saved_usr);
        uninit_iop(device, poll);
    }
    return 1;
}

namespace
{
// End of the start-up: the blocks that wait for it come back with the status.
void EndOfStart(L2Device* device, BYTE status)
{
    std::vector<Iop*> waiting;
    waiting.swap(device->awaitState);
    for (Iop* iop : waiting)
    {
        BYTE* apb = ApbOf(iop->apb);
        FdlConfirm(apb, L2_FDL_CONFIRM, status);
        Put32(apb, APB_FDL_BUF, device->l2_error_status);
        put_callback(iop, device, 0);
    }
}

void terminate_channel_requests(L2Device* device, Channel& channel)
{
    const std::vector<USHORT> requests = channel.requests;
    for (USHORT index : requests)
    {
        Iop* iop = &device->elements[index];
        if (iop->exch == 0 || iop->queued)
            continue;
        BYTE* exch = device->memory + iop->exch;
        const BYTE flags = exch[APB_OPCODE] & L2_VARIANT_BITS;
        // The card's work has ended: a block the chip was working on (bit 7) comes back too.
        switch (exch[APB_OPCODE] & 0x1F)
        {
        case 0x04:
        case 0x05:
            exch[APB_OPCODE] = static_cast<BYTE>(flags | ((exch[APB_OPCODE] & 1) ? 0x07 : 0x06));
            exch[APB_RSP_ST] = 0x9F;
            break;
        case 0x18: // a poll request queued in the chip's poll list
        case 0x19:
        case 0x1B:
            exch[APB_OPCODE] = 0x1E;
            exch[APB_RSP_ST] = 0x9F;
            break;
        case L2_FMA_REQUEST:
            // A hold that waited for the chip.
            amp_withdraw(device, iop->exch);
            exch[APB_OPCODE] = L2_FMA_CONFIRM;
            exch[APB_ST] = 6;
            break;
        default:
            continue;
        }
        release_exchange(device, iop, true);
        put_callback(iop, device, 0);
    }
}

void ring_reached(L2Device* device)
{
    device->busStartConfirmed = true;
    set_l2_status(device, 0, 1);
}

// The caller's blocks of a channel that are still held: back to their callers.
void return_held(L2Device* device, Channel& channel, bool closing)
{
    const auto index = static_cast<BYTE>(&channel - device->channels);
    std::vector<Iop*> live;
    for (Iop* iop : device->liveWaiting)
    {
        if (iop->channel == index)
            live.push_back(iop);
    }
    std::erase_if(device->liveWaiting, [&](Iop* iop) { return iop->channel == index; });
    for (Iop* iop : live)
    {
        BYTE* apb = ApbOf(iop->apb);
        FdlConfirm(apb, L2_FDL_INDICATION, 18);
        apb[APB_FDL_LEN] = 0;
        Put16(apb, APB_USR, iop->saved_usr);
        drv_return(iop);
        uninit_iop(device, iop);
    }
    std::vector<Iop*> waiting;
    for (Iop* iop : device->awaitState)
    {
        if (iop->channel == &channel - device->channels)
            waiting.push_back(iop);
    }
    std::erase_if(device->awaitState, [&](Iop* iop) { return iop->channel == &channel - device->channels; });
    for (Iop* iop : waiting)
    {
        BYTE* apb = ApbOf(iop->apb);
        FdlConfirm(apb, L2_FDL_INDICATION, 46);
        Put16(apb, APB_USR, iop->saved_usr);
        drv_return(iop);
        uninit_iop(device, iop);
    }
    const std::vector<USHORT> requests = channel.requests;
    for (USHORT index : requests)
    {
        Iop* iop = &device->elements[index];
        if (iop->queued || InDelivery(device, iop))
            continue;
        if (iop->exch != 0)
        {
            amp_withdraw(device, iop->exch);
            release_exchange(device, iop, true);
        }
        if (BYTE* apb = ApbOf(iop->apb); apb != nullptr)
        {
            Put16(apb, APB_USR, iop->saved_usr);
            // A poll comes back unserved under its own code, not the chip's poll-block code.
            if (is_poll_request(iop->opcode))
                apb[APB_OPCODE] = iop->opcode;
        }
        if (closing)
            drv_return(iop);
        uninit_iop(device, iop);
    }
}

void purge_channel_callbacks(L2Device* device, USHORT handle)
{
    // The one in delivery (cbInProgress) stays with the callback thread, which completes its
    // request with the confirmation and then releases it. A block still queued goes back as
    // the callback run would give it back; the others keep their order. The lists are
    // compacted in place: a close allocates nothing.
    auto purge = [&](std::deque<USHORT>& list)
    {
        auto kept = list.begin();
        for (auto it = list.begin(); it != list.end(); ++it)
        {
            Iop* iop = &device->elements[*it];
            if (iop->channel_handle != handle)
            {
                *kept++ = *it;
                continue;
            }
            if (BYTE* apb = ApbOf(iop->apb); apb != nullptr)
            {
                Put16(apb, APB_USR, iop->saved_usr);
                ExportOpcode(apb, iop->dialect);
            }
            drv_return(iop);
            uninit_iop(device, iop);
        }
        list.erase(kept, list.end());
    };
    purge(device->cbMain);
    purge(device->cbDelayed);
}
} // namespace

void init_device_lists(L2Device* device)
{
    device->elements.assign(device->elementCount, Iop{});
    device->freeElements.clear();
    for (USHORT i = device->elementCount; i-- > 0;)
    {
        device->elements[i].iop_id = static_cast<USHORT>(i << 5 | device->adapterIndex);
        device->freeElements.push_back(i);
    }
    for (int i = 1; i < kChannels; ++i)
        device->channels[i].id = static_cast<USHORT>(device->adapterIndex | i << 5 | 0xFE00);
    device->channels[0].id = 0;
}

// --- Exchange pools ------------------------------------------------------------------------

void init_exchange_pools(L2Device* device)
{
    device->poolApbStart = kPoolBase + (kPoolBase & 1);
    device->poolBufferStart = device->poolApbStart + kPoolApbs * APB_SIZE;
    device->freeApbs.clear();
    device->freeBuffers.clear();
    for (ULONG i = kPoolApbs; i-- > 0;)
        device->freeApbs.push_back(device->poolApbStart + i * APB_SIZE);
    for (ULONG i = kPoolBuffers; i-- > 0;)
        device->freeBuffers.push_back(device->poolBufferStart + i * kPoolBufferSize);
}

namespace
{
bool InCard(const L2Device* device, ULONG address)
{
    const ULONG base = CardAddress(device, 0);
    return address >= base && address - base < 0x40000;
}

// Stages one caller buffer into a pool buffer; 0, or a link-layer error.
ULONG StageBuffer(L2Device* device, ULONG caller, ULONG length, bool copy, ULONG* staged)
{
    *staged = 0;
    if (length == 0 || InCard(device, caller))
        return 0;
    const BYTE* source = static_cast<const BYTE*>(LowMemoryArena::Pointer(caller, length));
    if (source == nullptr || length > kPoolBufferSize)
        return L2_ERR_BAD_APB;
    if (device->freeBuffers.empty())
        return L2_ERR_NO_RESOURCE;
    *staged = device->freeBuffers.back();
    device->freeBuffers.pop_back();
    if (copy)
        std::memcpy(device->memory + *staged, source, length);
    return 0;
}
} // namespace

ULONG alloc_exchange_apb(L2Device* device, Iop* iop, const BYTE* apb)
{
    if (device->freeApbs.empty())
        return L2_ERR_NO_RESOURCE;
    const ULONG exch = device->freeApbs.back();
    device->freeApbs.pop_back();
    BYTE* block = device->memory + exch;
    std::memcpy(block, apb, APB_SIZE);
    Put32(block, APB_LINK, 0);
    block[APB_HANDLE] = device->ampChannel[0]; // the machine channel of the device's requests
    Put16(block, APB_USR, iop->iop_id);
    iop->exch = exch;
    return 0;
}

ULONG stage_request_buffer(L2Device* device, Iop* iop, bool noCopy)
{
    const BYTE* apb = ApbOf(iop->apb);
    iop->req_orig = Get32(apb, APB_REQ_BUF);
    const ULONG error = StageBuffer(device, iop->req_orig, apb[APB_REQ_LEN], !noCopy, &iop->req_stage);
    if (error == 0 && iop->req_stage != 0)
        Put32(device->memory + iop->exch, APB_REQ_BUF, CardAddress(device, iop->req_stage));
    return error;
}

ULONG stage_response_buffer(L2Device* device, Iop* iop, bool noCopy)
{
    const BYTE* apb = ApbOf(iop->apb);
    iop->resp_orig = Get32(apb, APB_RESP_BUF);
    const ULONG error = StageBuffer(device, iop->resp_orig, apb[APB_RESP_LEN], !noCopy, &iop->resp_stage);
    if (error == 0 && iop->resp_stage != 0)
        Put32(device->memory + iop->exch, APB_RESP_BUF, CardAddress(device, iop->resp_stage));
    return error;
}

ULONG alloc_exchange(L2Device* device, Iop* iop)
{
    BYTE* apb = ApbOf(iop->apb);
    if (apb == nullptr)
        return L2_ERR_BAD_APB;
    if (const ULONG error = alloc_exchange_apb(device, iop, apb); error != 0)
        return error;
    const BYTE code = apb[APB_OPCODE] & L2_OPCODE_MASK;
    if (code == L2_FMA_REQUEST || code == L2_FDL_REQUEST)
        return 0;
    // Reply buffers carry their data out to the chip; other response buffers receive.
    const bool reply = code == L2_FLC_REQUEST && (apb[APB_REQ_FC] & 0x8F) % 4 == 1;
    ULONG error = stage_request_buffer(device, iop, false);
    if (error == 0)
        error = stage_response_buffer(device, iop, !reply);
    if (error != 0)
    {
        release_exchange(device, iop, false);
        return error;
    }
    return 0;
}

void free_flc_exch_buff(L2Device* device, Iop* iop, BYTE* apb)
{
    // Data received into a lent buffer goes to the caller's buffer.
    const BYTE opcode = apb[APB_OPCODE] & L2_OPCODE_MASK;
    if (opcode == L2_FLC_CONFIRM && (apb[APB_REQ_FC] & 0x8F) == 6 && apb[APB_RSP_ST] == 0)
    {
        // A fetch: the machine gave this request the buffer of the request that lent it with
        // 4 and that one took this request's. The data go to the lender's caller buffer, which
        // this request's caller receives; the lender goes on with this request's buffers.
        const ULONG given = Get32(apb, APB_REQ_BUF) - CardAddress(device, 0);
        for (Iop& lender : device->elements)
        {
            if (!lender.inUse || &lender == iop || lender.req_stage != given || lender.exch == 0)
                continue;
            if (lender.channel != iop->channel)
                break;
            const BYTE length = apb[APB_REQ_LEN];
            if (BYTE* out = static_cast<BYTE*>(LowMemoryArena::Pointer(lender.req_orig, length == 0 ? 1 : length));
                out != nullptr)
                std::memcpy(out, device->memory + given, length);
            Put32(apb, APB_REQ_BUF, lender.req_orig);
            device->freeBuffers.push_back(given);
            lender.req_stage = iop->req_stage;
            lender.req_orig = iop->req_orig;
            iop->req_stage = 0;
            return;
        }
        // The buffer that came back is no buffer of this channel: this request's own buffer
        // stays with the block the chip holds, and neither is freed here.
        SBUS_TRACE(TRC_ERROR, kDrv, "free_flc_exch_buff()", "Bad ID in mem-desc or bad fd");
        iop->req_stage = 0;
        Put32(apb, APB_REQ_BUF, iop->req_orig);
        return;
    }
    if (opcode == L2_MAC_INDICATION_LOW || opcode == L2_MAC_INDICATION_HIGH)
    {
        const BYTE length = apb[APB_REQ_LEN];
        if (BYTE* out = static_cast<BYTE*>(LowMemoryArena::Pointer(iop->req_orig, length)); out != nullptr)
            std::memcpy(out, device->memory + iop->req_stage, length);
    }
    Put32(apb, APB_REQ_BUF, iop->req_orig);
}

void free_exch_buff(BYTE* apb, BYTE status, ULONG previous)
{
    apb[APB_OPCODE] = static_cast<BYTE>((apb[APB_OPCODE] & L2_VARIANT_BITS) | L2_EXCH_CONFIRM);
    apb[APB_RSP_ST] = status;
    if (status == 0)
        Put32(apb, APB_REQ_BUF, previous);
}

int alloc_exch_buff(L2Device* device, Iop* iop, BYTE* apb)
{
    // The target must be a block of the same channel that the link layer still holds.
    const ULONG target = Get32(apb, APB_LINK + 8);
    const BYTE* held = ApbOf(target);
    const USHORT limit = device->pldi != nullptr && device->pldi->cardBus ? 0xAC00 : 0xB100;
    Iop* element = nullptr;
    if (held != nullptr && Get16(held, APB_USR) < limit)
    {
        const ULONG index = Get16(held, APB_USR) >> 5;
        if (index < device->elementCount)
            element = &device->elements[index];
    }
    if (element == nullptr || !element->inUse || element->apb != target || element->exch == 0 || element->queued ||
        element->channel != iop->channel || element == iop)
    {
        free_exch_buff(apb, 7, 0);
        return 1;
    }
    if (is_poll_request(element->opcode))
        return exchange_poll_buffers(device, iop, element, apb);
    const BYTE kind = apb[APB_REQ_FC];
    BYTE* exch = device->memory + element->exch;
    if (kind == 2)
    {
        if ((element->opcode & L2_OPCODE_MASK) != L2_FLC_REQUEST || (element->req_fc & 0x8F) % 4 != 0)
        {
            free_exch_buff(apb, 7, 0);
            return 1;
        }
        flc_withdraw(device, element);
        free_exch_buff(apb, 0, Get32(apb, APB_REQ_BUF));
        return 1;
    }
    const bool send = kind == 0 || kind == 32;
    if (!send && kind != 1 && kind != 64)
    {
        free_exch_buff(apb, 11, 0);
        return 1;
    }
    // The chip works on the block right now: it keeps its buffer.
    if ((exch[APB_OPCODE] & 0x80) != 0)
    {
        free_exch_buff(apb, 5, 0);
        return 1;
    }
    const ULONG fresh = Get32(apb, APB_REQ_BUF);
    const BYTE length = send ? exch[APB_REQ_LEN] : exch[APB_RESP_LEN];
    const ULONG staged = send ? element->req_stage : element->resp_stage;
    BYTE* freshData = static_cast<BYTE*>(LowMemoryArena::Pointer(fresh, length == 0 ? 1 : length));
    if (staged == 0 || freshData == nullptr)
    {
        free_exch_buff(apb, 11, 0);
        return 1;
    }
    amp_withdraw(device, element->exch);
    ULONG previous = 0;
    if (send)
    {
        previous = element->req_orig;
        std::memcpy(device->memory + staged, freshData, length);
        element->req_orig = fresh;
    }
    else
    {
        // What was received so far belongs to the previous buffer.
        previous = element->resp_orig;
        if (BYTE* out = static_cast<BYTE*>(LowMemoryArena::Pointer(previous, length == 0 ? 1 : length)); out != nullptr)
            std::memcpy(out, device->memory + staged, length);
        element->resp_orig = fresh;
    }
    if (amp_request(device, element->exch) == 1)
    {
        release_exchange(device, element, true);
        put_callback(element, device, 0);
    }
    free_exch_buff(apb, 0, previous);
    return 1;
}

void release_exchange(L2Device* device, Iop* iop, bool copyBack)
{
    if (iop->exch == 0)
        return;
    finish_poll_exchange(device, iop, copyBack);
    BYTE* block = device->memory + iop->exch;
    BYTE* apb = ApbOf(iop->apb);
    if (copyBack && apb != nullptr)
    {
        const ULONG link = Get32(apb, APB_LINK);
        const USHORT usr = Get16(apb, APB_USR);
        const BYTE caller = apb[APB_HANDLE];
        std::memcpy(apb, block, APB_SIZE);
        Put32(apb, APB_LINK, link);
        Put16(apb, APB_USR, usr);
        apb[APB_HANDLE] = caller;
        const BYTE code = apb[APB_OPCODE] & L2_OPCODE_MASK;
        if (code != L2_FMA_CONFIRM && code != L2_FMA_INDICATION && (code & 0x80) == 0)
        {
            if (iop->resp_stage != 0)
            {
                const BYTE received = apb[APB_RESP_LEN];
                if (BYTE* out = static_cast<BYTE*>(LowMemoryArena::Pointer(iop->resp_orig, received)); out != nullptr)
                    std::memcpy(out, device->memory + iop->resp_stage, received);
                Put32(apb, APB_RESP_BUF, iop->resp_orig);
            }
            if (iop->req_stage != 0)
                free_flc_exch_buff(device, iop, apb);
            // A block of a chain keeps its link to the next block.
            if (iop->chainHead != kNoChain)
                Put32(apb, APB_RESP_BUF, iop->resp_orig);
        }
    }
    for (ULONG* staged : {&iop->req_stage, &iop->resp_stage})
    {
        if (*staged != 0)
            device->freeBuffers.push_back(*staged);
        *staged = 0;
    }
    device->freeApbs.push_back(iop->exch);
    iop->exch = 0;
}

// --- Host pools ----------------------------------------------------------------------------

ULONG alloc_host_block(L2Device* device, ULONG handle, USHORT length, ULONG* address)
{
    *address = 0;
    if (find_channel(device, handle) == nullptr)
        return L2_ERR_BAD_HANDLE;
    if (length == 0 || length > 256)
        return L2_ERR_SIZE;
    if (device->hostBlocks.size() >= kHostBlocks)
        return L2_ERR_NO_RESOURCE;
    void* block = LowMemoryArena::Allocate(length);
    if (block == nullptr)
        return L2_ERR_NO_RESOURCE;
    device->hostBlocks.emplace_back(block, static_cast<USHORT>(handle));
    *address = LowMemoryArena::Address32(block);
    return 0;
}

ULONG find_pool_block(L2Device* device, ULONG address, USHORT owner, std::size_t* index)
{
    for (std::size_t i = 0; i < device->hostBlocks.size(); ++i)
    {
        if (LowMemoryArena::Address32(device->hostBlocks[i].first) != address)
            continue;
        // A block of another channel is not the caller's to free.
        if (device->hostBlocks[i].second != owner)
            return L2_ERR_BAD_APB;
        *index = i;
        return 0;
    }
    return L2_ERR_BAD_APB;
}

ULONG free_host_block(L2Device* device, ULONG handle, ULONG address)
{
    if (find_channel(device, handle) == nullptr)
        return L2_ERR_BAD_HANDLE;
    std::size_t index = 0;
    if (const ULONG error = find_pool_block(device, address, static_cast<USHORT>(handle), &index); error != 0)
        return error;
    LowMemoryArena::Free(device->hostBlocks[index].first);
    device->hostBlocks.erase(device->hostBlocks.begin() + static_cast<std::ptrdiff_t>(index));
    return 0;
}

// --- Requests ------------------------------------------------------------------------------

LONG drv_request(L2Device* device, ULONG handle, ULONG address, IRP* irp)
{
    BYTE* apb = ApbOf(address);
    if (apb == nullptr)
        return static_cast<LONG>(L2_ERR_BAD_APB);
    const ULONG set = (handle >> 24) & 3;
    const BYTE dialect = set == 2 ? 0 : (set == 1 ? 1 : 2);
    if (!ImportBlock(apb, dialect))
        return static_cast<LONG>(L2_ERR_BAD_APB);
    Channel* channel = find_channel(device, handle);
    bool refused = channel == nullptr || device->freeElements.empty();
    if (!refused && device->l2_online_status == 8)
        refused = !((apb[APB_OPCODE] & L2_OPCODE_MASK) == L2_FDL_REQUEST && apb[APB_FDL_SVC] == L2_FDL_REPORT);
    if (refused)
    {
        switch (apb[APB_OPCODE] & L2_OPCODE_MASK)
        {
        case L2_FMA_REQUEST:
            apb[APB_OPCODE] = L2_FMA_CONFIRM;
            apb[APB_ST] = 0x0B;
            break;
        case L2_FDL_REQUEST:
            apb[APB_OPCODE] = L2_FDL_CONFIRM;
            apb[APB_FDL_ST] = 0x0B;
            break;
        default:
            set_negative_confirmation(apb);
            apb[APB_RSP_ST] = 0x0B;
            break;
        }
        ExportOpcode(apb, dialect);
        return L2_DIR_CON;
    }
    const USHORT index = device->freeElements.back();
    device->freeElements.pop_back();
    channel->requests.push_back(index);
    Iop* iop = &device->elements[index];
    iop->inUse = true;
    iop->apb = address;
    iop->exch = 0;
    iop->channel_handle = static_cast<USHORT>(handle);
    iop->channel = static_cast<BYTE>(channel - device->channels);
    iop->irp = irp;
    iop->irpTaken = irp == nullptr;
    iop->dialect = dialect;
    iop->opcode = apb[APB_OPCODE];
    iop->saved_usr = Get16(apb, APB_USR);
    iop->caller_byte = apb[APB_HANDLE];
    Put16(apb, APB_USR, iop->iop_id);
    int result = 0;
    const unsigned apbAddress = static_cast<unsigned>(address);
    switch (apb[APB_OPCODE])
    {
    case L2_FLC_REQUEST:
        iop->req_fc = apb[APB_REQ_FC];
        SBUS_TRACE(TRC_DETAIL, kDrv, "drv_request()", "flc_request 0x%02x apb 0x%8x\n", apb[APB_REQ_FC], apbAddress);
        result = flc_request(device, iop, apb);
        break;
    case L2_FMA_REQUEST:
        if (apb[APB_SVC] == 20 || apb[APB_SVC] == 21)
        {
            apb[APB_OPCODE] = L2_FMA_CONFIRM;
            apb[APB_ST] = 11;
            result = 1;
        }
        else
            result = fma_request(device, iop);
        break;
    case L2_EXCH_REQUEST:
        result = Running(device->l2_online_status) ? alloc_exch_buff(device, iop, apb) : drv_reject(device, iop);
        break;
    case L2_FDL_REQUEST:
        result = fdl_request(device, iop);
        if (result == 3)
        {
            FdlConfirm(apb, L2_FDL_CONFIRM, 18);
            result = 1;
        }
        break;
    default:
        iop->req_fc = apb[APB_REQ_FC];
        SBUS_TRACE(TRC_DETAIL, kDrv, "drv_request()", "opcode =  0x%02x, req_fc 0x%02x apb 0x%8x\n", apb[APB_OPCODE],
                   apb[APB_REQ_FC], apbAddress);
        result = device->l2_online_status == 1 ? drv_l2_req(device, iop) : drv_reject(device, iop);
        break;
    }
    if (result == 0)
    {
        SBUS_TRACE(TRC_DETAIL, kDrv, "drv_request()", "L2_NOT_DIR_CON\n");
        return L2_NOT_DIR_CON;
    }
    Put16(apb, APB_USR, iop->saved_usr);
    ExportOpcode(apb, dialect);
    uninit_iop(device, iop);
    SBUS_TRACE(TRC_DETAIL, kDrv, "drv_request()", "L2_DIR_CON\n");
    return L2_DIR_CON;
}

LONG drv_cancel(L2Device* device, ULONG handle, ULONG address, IRP* irp, bool closing)
{
    BYTE* apb = ApbOf(address);
    if (apb == nullptr)
        return static_cast<LONG>(L2_ERR_RETURNED);
    const ULONG index = (Get16(apb, APB_USR) >> 5) & 0xFFF;
    if (index >= device->elementCount)
        return static_cast<LONG>(L2_ERR_RETURNED);
    Iop* iop = &device->elements[index];
    if (!iop->inUse || iop->apb != address || iop->channel_handle != (handle & 0xFFFF))
        return 0;
    // A queued element is completed by the callback run; one in delivery is being completed
    // by the callback thread right now (its request field is that thread's until it is done).
    if (iop->queued || InDelivery(device, iop))
    {
        iop->cancelMark = true;
        return 0;
    }
    if (iop->irp != irp)
        return 0;
    iop->cancelMark = true;
    const BYTE code = iop->opcode & L2_OPCODE_MASK;
    if (code == L2_FLC_REQUEST && iop->chainHead != kNoChain)
    {
        // A chain of receive buffers: every block still lent comes back withdrawn; the
        // request completes through the callback queue with the last of them.
        WithdrawChain(device, iop);
        return 0;
    }
    if (code == L2_FLC_REQUEST && iop->exch != 0 && (iop->req_fc & 0x8F) % 4 == 0)
    {
        // A lent receive resource: the chip gives it back and it returns withdrawn, through
        // the callback queue, on the request that lent it.
        amp_withdraw(device, iop->exch);
        BYTE* exch = device->memory + iop->exch;
        exch[APB_OPCODE] = static_cast<BYTE>((exch[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_IND_RES_WITHDRAW);
        release_exchange(device, iop, true);
        put_callback(iop, device, 0);
        return 0;
    }
    const bool fdl = code == L2_FDL_REQUEST;
    const bool exchange =
        (code == 0x04 || code == 0x05) && iop->exch != 0 && (device->l2_online_status != 1 || closing);
    if (!fdl && !exchange)
        return 0;
    // The request becomes the cancel's only if no completion took it first; the block is
    // withdrawn only then.
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    const bool taken = !iop->irpTaken && iop->irp == irp;
    if (taken)
    {
        iop->irpTaken = true;
        iop->irp = nullptr;
    }
    IoReleaseCancelSpinLock(irql);
    if (!taken)
        return 0;
    if (fdl)
    {
        std::erase(device->awaitState, iop);
        FdlConfirm(apb, L2_FDL_INDICATION, 0x12);
    }
    else
    {
        amp_withdraw(device, iop->exch);
        BYTE* exch = device->memory + iop->exch;
        exch[APB_OPCODE] = static_cast<BYTE>((exch[APB_OPCODE] & L2_VARIANT_BITS) | (code == 0x05 ? 0x07 : 0x06));
        exch[APB_RSP_ST] = 0x9F;
        release_exchange(device, iop, true);
    }
    Put16(apb, APB_USR, iop->saved_usr);
    ExportOpcode(apb, iop->dialect);
    uninit_iop(device, iop);
    return 1;
}

// --- Callback queue ------------------------------------------------------------------------

void put_callback(Iop* iop, L2Device* device, int priority)
{
    if (iop->chainHead != kNoChain)
    {
        iop = ChainBlockBack(device, iop);
        if (iop == nullptr)
            return;
    }
    const auto index = static_cast<USHORT>(iop - device->elements.data());
    iop->queued = true;
    if (priority == 1)
    {
        SBUS_TRACE(TRC_DETAIL, kDrv, "put_callback()", "apb 0x%8x high prior", static_cast<unsigned>(iop->apb));
        device->cbMain.push_front(index);
    }
    else if (priority == 0 && device->cbBusy == 1)
    {
        SBUS_TRACE(TRC_DETAIL, kDrv, "put_callback()", "apb 0x%8x delayed", static_cast<unsigned>(iop->apb));
        device->cbDelayed.push_back(index);
        if (device->cbDelayed.size() == 1)
            drv_start_timer(device, 7, 0);
    }
    else
    {
        if (priority == 0)
            SBUS_TRACE(TRC_DETAIL, kDrv, "put_callback()", "apb 0x%8x", static_cast<unsigned>(iop->apb));
        device->cbMain.push_back(index);
    }
    kick_callback_thread(device->pldi);
}

int exec_callback(L2Device* device)
{
    if (device->cbBusy != 0)
        return 1;
    device->cbBusy = 1;
    while (!device->cbMain.empty())
    {
        const USHORT index = device->cbMain.front();
        device->cbMain.pop_front();
        Iop* iop = &device->elements[index];
        iop->queued = false;
        if (BYTE* apb = ApbOf(iop->apb); apb != nullptr)
        {
            SBUS_TRACE(TRC_DETAIL, kDrv, "exec_callback()", "CallBack Opcode 0x%02x aufrufen\n", apb[APB_OPCODE]);
            Put16(apb, APB_USR, iop->saved_usr);
            ExportOpcode(apb, iop->dialect);
        }
        device->cbInProgress.push_back(index);
        unblocking(device, 2);
        drv_signal(iop);
        if (device->cbBusy == -1)
            return 0;
        blocking(device, 2);
        std::erase(device->cbInProgress, index);
        if (device->elements[index].inUse && device->elements[index].apb == iop->apb)
            uninit_iop(device, iop);
    }
    device->cbBusy = 0;
    return 1;
}

void resume_callback(L2Device* device)
{
    std::deque<USHORT> delayed;
    delayed.swap(device->cbDelayed);
    for (USHORT index : delayed)
        put_callback(&device->elements[index], device, 0);
    if (exec_callback(device) == 0)
        blocking(device, 2);
}

int callback_queue_state(L2Device* device)
{
    if (device->cbBusy == 1)
        return 2;
    return device->cbMain.empty() ? 0 : 1;
}

// --- Open, close, start and stop ---------------------------------------------------------

namespace
{
LONG drv_first_start(L2Device* device)
{
    device->l2_online_status = 2;
    device->channels[0].id = 0;
    device->channels[0].requests.clear();
    LONG error = hw_start_card(device);
    if (error == 0)
    {
        compute_timing_defaults(&device->config, static_cast<BYTE>(device->config.baudrate));
        if (device->config.act_station == 0)
        {
            device->config.cs_ctrl_in_ring = 0;
            device->config.cs_ctrl_out_of_ring = 0;
        }
        init_exchange_pools(device);
        if (device->config.soft_entry != 0 && device->config.act_station != 0)
            error = start_soft_entry(device);
        else
        {
            reset_station_report(device);
            error = drv_start(device);
        }
    }
    if (error != 0)
        set_l2_status(device, static_cast<ULONG>(error), 10);
    return error;
}
} // namespace

ULONG drv_open(L2Device* device, const std::u16string& logicalDevice, BYTE mode)
{
    ULONG status = device->l2_online_status;
    if (status == 0 || mode == 0)
        device->openMode = mode;
    if (status == 9 || status == 10 || (mode == 1 && status >= 4 && status <= 7))
        return device->l2_error_status;
    const bool first = !ChannelOpen(device);
    ULONG error = 0;
    if (first)
    {
        if (read_config(logicalDevice, &device->config) != 0)
        {
            device->l2_online_status = 0;
            device->channels[0].id |= 0xFE00;
            return L2_ERR_CONFIG;
        }
        device->logicalDevice = logicalDevice;
        device->l2_error_status = 0;
        error = static_cast<ULONG>(drv_first_start(device));
    }
    else
    {
        const int compared = compare_config(device->config, logicalDevice, static_cast<BYTE>(status));
        if (compared == 1)
            return L2_ERR_BAD_HANDLE;
        if (compared == 3)
            return device->l2_error_status;
    }
    if (error != 0)
    {
        if (!ChannelOpen(device))
        {
            hw_power_down(device);
            device->l2_online_status = 0;
        }
        return error;
    }
    Channel* channel = nullptr;
    for (int i = 1; i < kChannels && channel == nullptr; ++i)
    {
        if (!device->channels[i].open)
            channel = &device->channels[i];
    }
    if (channel == nullptr)
        return L2_ERR_NO_RESOURCE;
    const USHORT sequence = static_cast<USHORT>(g_sequence.fetch_add(1) & 0x3F);
    channel->id = static_cast<USHORT>((channel->id & 0x01FF) | sequence << 9);
    init_channel(channel);
    const ULONG handle = channel->id | 0x380000u;
    status = device->l2_online_status;
    if (device->config.act_station != 0 && (status == 2 || status == 3) && mode == 1)
    {
        device->openerWaiting = true;
        KeClearEvent(&device->pldi->startEvent);
        unblocking(device, 2);
        blocking(device, 1);
        blocking(device, 2);
        // A start that ended in "configuration read only" (8) stays there: the bus is not run.
        const ULONG reached = device->l2_online_status;
        if (device->l2_error_status == 0 && (reached == 2 || reached == 3))
            device->l2_online_status = 1;
    }
    device->busStartConfirmed = false;
    status = device->l2_online_status;
    if (status == 1 || status == 8 || mode == 0)
        return handle;
    channel->open = false;
    channel->id |= 0xFE00;
    if (!ChannelOpen(device))
    {
        hw_power_down(device);
        device->l2_online_status = 0;
    }
    return device->l2_error_status;
}

ULONG drv_close(L2Device* device, ULONG handle)
{
    Channel* channel = find_channel(device, handle);
    if (channel == nullptr)
        return L2_ERR_BAD_HANDLE;
    fma_close_channel(device, static_cast<BYTE>(channel - device->channels));
    return_held(device, *channel, true);
    for (auto it = device->hostBlocks.begin(); it != device->hostBlocks.end();)
    {
        if (it->second == static_cast<USHORT>(handle))
        {
            LowMemoryArena::Free(it->first);
            it = device->hostBlocks.erase(it);
        }
        else
            ++it;
    }
    channel->open = false;
    channel->id |= 0xFE00;
    if (!ChannelOpen(device))
    {
        return_held(device, device->channels[0], true);
        hw_power_down(device);
        device->l2_online_status = 0;
    }
    purge_channel_callbacks(device, static_cast<USHORT>(handle));
    return 0;
}

void resubmit_channel_requests(L2Device* device, Channel& channel)
{
    // Resources lent while the bus was down go to the machine now.
    for (USHORT index : channel.requests)
    {
        Iop* iop = &device->elements[index];
        if (iop->opcode != L2_FLC_REQUEST || iop->exch == 0 || iop->queued)
            continue;
        // The machine's channels are opened afresh at every start. The block is filled from
        // the element again: the machine changed its code and gave its buffer the chip's form.
        BYTE* exch = device->memory + iop->exch;
        exch[APB_HANDLE] = device->ampChannel[0];
        exch[APB_OPCODE] = iop->opcode;
        if (iop->req_stage != 0)
            Put32(exch, APB_REQ_BUF, CardAddress(device, iop->req_stage));
        else if (const ULONG buffer = Get32(exch, APB_REQ_BUF); buffer != 0 && buffer < 0x40000)
            Put32(exch, APB_REQ_BUF, CardAddress(device, buffer));
        // The blocks of a chain are lent again one by one.
        if ((exch[APB_REQ_FC] & 0x8F) == 11)
        {
            exch[APB_REQ_FC] = L2_IND_RESOURCE_PROVIDE;
            Put32(exch, APB_RESP_BUF, 0);
        }
        if (amp_request(device, iop->exch) == 1)
        {
            release_exchange(device, iop, true);
            if (BYTE* apb = ApbOf(iop->apb); apb != nullptr)
                apb[APB_OPCODE] = L2_FLC_INDICATION;
            put_callback(iop, device, 0);
        }
    }
}

LONG drv_start(L2Device* device)
{
    SBUS_TRACE(TRC_DETAIL, kDrv, "drv_start()", "starts\n");
    if (device->l2_online_status == 0)
    {
        SBUS_TRACE(TRC_DETAIL, kDrv, "drv_start()", "driver OFFLINE\n");
        return 0;
    }
    if (device->l2_online_status != 2)
        device->l2_online_status = 4;
    if (device_start(device) != 0)
    {
        set_l2_status(device, L2_ERR_MACHINE, 7);
        SBUS_TRACE(TRC_WARNING, kDrv, "drv_start()", "ends with device_start error\n");
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    const ULONG status = device->l2_online_status;
    if (device->config.act_station == 0)
        device->l2_online_status = 1;
    else if (status == 4)
        device->l2_online_status = 5;
    else if (status == 2)
    {
        device->l2_online_status = 3;
        drv_start_timer(device, 0, 0);
    }
    device->softwareIntEnable = 1;
    fma_restart(device);
    for (Channel& channel : device->channels)
        resubmit_channel_requests(device, channel);
    device->busStartConfirmed = false;
    int_enable(device);
    // The chip takes the station into the ring as soon as it runs; this is the moment the
    // bus start is confirmed.
    if (device->l2_online_status == 3 || device->l2_online_status == 5)
        ring_reached(device);
    SBUS_TRACE(TRC_DETAIL, kDrv, "drv_start()", "ends with success\n");
    return 0;
}

void drv_stop(L2Device* device, ULONG reason)
{
    if (device->interruptEnableCount > 0)
        int_disable(device);
    device->softwareIntEnable = 0;
    drv_stop_timer(device, 8);
    if (device->l2_error_status != L2_ERR_CARD)
        hw_reset(device);
    device->l2_online_status = 7;
    device->l2_error_status = reason;
    if (device->device_started)
        device_stop(device);
    SBUS_TRACE(TRC_DETAIL, kDrv, "drv_stop()", "l2_online_status %08x\n",
               static_cast<unsigned>(device->l2_online_status));
    SBUS_TRACE(TRC_DETAIL, kDrv, "drv_stop()", "l2_error_status %08x\n",
               static_cast<unsigned>(device->l2_error_status));
    for (Channel& channel : device->channels)
        terminate_channel_requests(device, channel);
    device->liveMode = 0;
    EndOfLivePoll(device, 18);
    EndOfStart(device, 46);
    if (reason == L2_ERR_ALONE || (reason == L2_ERR_BUS_FAULT && device->config.soft_entry != 0))
    {
        if (device->config.soft_entry == 0)
            drv_start(device);
        else
            start_soft_entry(device);
        return;
    }
    if (reason != L2_ERR_MACHINE && reason != L2_ERR_CARD && reason != 0x390)
        drv_start_timer(device, 3, 0);
}

void set_l2_status(L2Device* device, ULONG error, ULONG state)
{
    device->l2_error_status = error;
    const ULONG status = device->l2_online_status;
    if (status == 2 || status == 3)
        EndOfStart(device, error != 0 ? 45 : 0);
    if (device->openMode == 1)
    {
        if (status != 2 && status != 3)
            device->l2_online_status = state;
        else if (error != 0)
        {
            if (state != 10)
                drv_stop(device, error);
        }
        else
        {
            drv_stop_timer(device, 0);
            device->l2_online_status = state;
        }
    }
    else if (error != 0)
    {
        if (state != 10)
            drv_stop(device, error);
    }
    else
        device->l2_online_status = 1;
    if (device->openerWaiting)
    {
        device->openerWaiting = false;
        unblocking(device, 1);
    }
}

void start_timeout(L2Device* device)
{
    SBUS_TRACE(TRC_DETAIL, kDrv, "start_timeout()", "start_timeout\n");
    ULONG error = 0;
    if (device->l2_online_status == 3)
        error = L2_ERR_START_TIMEOUT;
    set_l2_status(device, error, 7);
}

void restart_device(L2Device* device)
{
    if (device->openerWaiting)
        device->l2_online_status = 2;
    if (device->config.soft_entry != 0)
        start_soft_entry(device);
    else
        drv_start(device);
}

void error_handler(L2Device* device, ULONG error)
{
    SBUS_TRACE(TRC_ERROR, "**AMP", "error_handler()", "type 0x%08x\n", static_cast<unsigned>(error));
    const ULONG status = device->l2_online_status;
    if (status == 9)
        return;
    // On the CardBus card a machine error over a failed card is the card's failure: it may
    // have been pulled.
    if (error == L2_ERR_MACHINE && device->pldi != nullptr && device->pldi->cardBus && card_failed(device))
        error = L2_ERR_CARD;
    device->intsPending = 0;
    report_device_error(device, error);
    if (status == 2 || status == 3)
        set_l2_status(device, error, 7);
    else if (status == 1)
    {
        device->l2_error_status = error;
        drv_stop(device, error);
    }
    device->l2_online_status = 9;
}
BYTE build_lifelist(L2Device* device, bool start)
{
    BYTE* block = device->memory != nullptr ? device->memory + L2_LIVE_BLOCK : nullptr;
    if (block == nullptr)
        return 18;
    if (start)
    {
        // On a DP subnet the slaves are first polled for 5 seconds (timer 5 ends it).
        device->liveIndex = 0;
        if (device->config.subnet_typ == 1)
        {
            device->liveMode = 2;
            drv_start_timer(device, 5, 0);
            SBUS_TRACE(TRC_DETAIL, kDrv, "build_lifelist()", "Slave Poll starts");
        }
        else
        {
            device->liveMode = 1;
            SBUS_TRACE(TRC_DETAIL, kDrv, "build_lifelist()", "lifelist starts");
        }
    }
    else
    {
        if (device->liveMode == 0)
            return 0;
        const BYTE status = block[APB_RSP_ST];
        BYTE entry = 0x10;
        if (status != 0x9F)
        {
            if ((status & 0x07) != 0)
            {
                device->liveMode = 0;
                EndOfLivePoll(device, 18);
                return 18;
            }
            entry = status & 0x30;
        }
        device->liveWork[device->liveIndex++] = entry;
    }
    if (device->liveMode == 3)
    {
        // The slave poll is over: one last pass over every address.
        device->liveMode = 1;
        device->liveIndex = 0;
        SBUS_TRACE(TRC_DETAIL, kDrv, "build_lifelist()", "Slave Poll ends");
    }
    if (device->liveIndex == device->config.ts_adr && device->liveIndex < 127)
        device->liveWork[device->liveIndex++] = 0x30;
    if (device->liveIndex >= 127 && device->liveMode == 2)
    {
        device->liveIndex = 0;
        if (device->config.ts_adr == 0)
            device->liveWork[device->liveIndex++] = 0x30;
    }
    if (device->liveIndex >= 127)
    {
        device->liveMode = 0;
        if (!start)
            EndOfLivePoll(device, 0);
        SBUS_TRACE(TRC_DETAIL, kDrv, "build_lifelist()", "Lifelist ends successfully");
        return 0;
    }
    if (device->l2_online_status == 1 && !card_failed(device))
    {
        std::memset(block, 0, 24);
        block[APB_OPCODE] = L2_MAC_REQUEST_LOW;
        Put16(block, APB_USR, static_cast<USHORT>(device->adapterIndex));
        block[APB_REM_ADR] = device->liveIndex;
        block[APB_REQ_FC] = L2_FDL_STATUS;
        SBUS_TRACE(TRC_DETAIL, kDrv, "build_lifelist()", "FDL Status adr %3d mode %1d", device->liveIndex,
                   static_cast<int>(device->liveMode));
        if (amp_request(device, L2_LIVE_BLOCK) == 0)
            return 0;
    }
    device->liveMode = 0;
    if (!start)
        EndOfLivePoll(device, 18);
    return 18;
}
} // namespace l2
