// The transport library's core and user side: the fixed pools, the handle record, the
// connection records, the requests in progress with their event loop, and the SCP request
// blocks of the users with their conversion into internal request blocks.
#include <pttrans/PtTranLib.h>

#include <pttrans/PtTranFrame.h>

#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace pttrans
{
namespace
{
constexpr char kLibTag[] = "TarvicN";

#define PTLIB_TRACE(level, function, ...)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & (level)) != 0 && (trc_level() & TRC_NT_LAYER) != 0)                                         \
            trc_driver_print(function, level, kLibTag, "Sulvic", __LINE__, __VA_ARGS__);                               \
    } while (0)

// A first-in first-out free list over a fixed pool.
template <typename T, int N> class FreeList
{
public:
    void Clear()
    {
        m_head = 0;
        m_count = 0;
    }
    void Put(T* item)
    {
        if (item == nullptr || m_count == N)
            return;
        m_items[(m_head + m_count) % N] = item;
        ++m_count;
    }
    T* Take()
    {
        if (m_count == 0)
            return nullptr;
        T* item = m_items[m_head];
        m_head = (m_head + 1) % N;
        --m_count;
        return item;
    }
    int Count() const { return m_count; }

private:
    T* m_items[N] = {};
    int m_head = 0;
    int m_count = 0;
};

struct Conn;
struct UBlock;

struct Iop
{
    BYTE* rb = nullptr;
    ULONG saved_link = 0;
    WORD saved_user = 0;
    scp_copy* copy = nullptr;
    LONG cn_id = 0;
    LONG rb_type = 0;
};

struct Conn
{
    WORD cid_qnt = 0;
    LONG status = 6;
    LONG type = 0;
    UBlock* owner = nullptr;
};

struct UBlock
{
    WORD dev_id = 0;
    SHORT fd = 0;
    WORD l4_timeout = 0;
    LONG l2_handle = 0;
    ULONG error = 0;
    ULONG error_info = 0;
    LONG ts_flag = 0;
    UserInfo* user_info = nullptr;
    bool open = false;
    std::vector<Iop*> pending_iops;
    std::vector<Iop*> done_iops;
    std::vector<Conn*> conns;
};

struct q_element
{
    BYTE* apb = nullptr;
    ULONG apb_type = 0;
    WORD in_use = 0;
};

constexpr ULONG kCopyElement = 4 + 1108;
constexpr ULONG kIhiElement = 4 + kIhiRbSize + 2;

UBlock g_ublocks[kHandles];
Conn g_conns[kConns];
Iop g_iops[kIops];
FreeList<UBlock, kHandles> g_freeUBlocks;
FreeList<Conn, kConns> g_freeConns;
FreeList<Iop, kIops> g_freeIops;
FreeList<BYTE, kCopies> g_freeCopies;
FreeList<BYTE, kIhiRbs> g_freeIhi;
BYTE* g_copyPool = nullptr;
BYTE* g_ihiPool = nullptr;
BYTE* g_closeBlocks = nullptr; // the two internal close blocks
std::vector<UBlock*> g_openHandles;

q_element g_elements[kQueueElements];
std::deque<q_element*> g_queue;   // the event queue of device 0
std::deque<q_element> g_overflow; // events beyond the 40 elements, run after them
std::atomic<WORD> g_missedTicks{0};
LONG close_wait = 0;
SHORT g_closingFd = -1;
ULONG g_sendCount = 0;

UBlock* HandleOf(SHORT fd)
{
    if (fd < 0 || fd >= kHandles || !g_ublocks[fd].open)
        return nullptr;
    return &g_ublocks[fd];
}

void Remove(std::vector<Iop*>& list, Iop* iop)
{
    std::erase(list, iop);
}

BYTE* TakeIhi()
{
    BYTE* block = g_freeIhi.Take();
    if (block != nullptr)
        std::memset(block, 0, kIhiRbSize);
    return block;
}

BYTE* CopyOf(const BYTE* ihi)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(Rd32(ihi, IHI_LINK), kCopySize));
}

// Length of a transport address (0 when its fields run past the limit).
ULONG AddressLength(const BYTE* address, ULONG limit)
{
    if (limit == 0)
        return 0;
    const int fields = address[0] == 0 ? 3 : 5;
    ULONG length = 1;
    for (int i = 0; i < fields; ++i)
    {
        if (length >= limit)
            return 0;
        length += 1 + address[length];
    }
    return length <= limit ? length : 0;
}

BYTE RemoteAddress(const BYTE* address)
{
    return address[address[1] + 7];
}

// The connection record of a connection id (1 or 2), or null.
Conn* ConnOf(LONG cnId)
{
    if (cnId < 1 || cnId > kConns)
        return nullptr;
    return &g_conns[cnId - 1];
}

void FreeConn(UBlock* ub, Conn* conn)
{
    conn->status = 6;
    conn->type = 0;
    conn->owner = nullptr;
    std::erase(ub->conns, conn);
    g_freeConns.Put(conn);
}

void enter_iop(UBlock* ub, BYTE* block, Iop* iop)
{
    iop->saved_link = Rd32(block, IHI_LINK);
    iop->saved_user = Rd16(block, IHI_ROUTING);
    iop->rb = block;
    Wr16(block, IHI_ROUTING, static_cast<WORD>(ub->fd));
    ub->pending_iops.push_back(iop);
}

WORD ihi_send(UBlock* ub, BYTE* block, Iop* iop)
{
    PTLIB_TRACE(TRC_ENTRY, "ihi_send", "ihi_send");
    const BYTE subsystem = block[IHI_SUBSYSTEM];
    if (subsystem == SUBSYS_TRANSPORT && block[IHI_OPCODE] >= 1 && block[IHI_OPCODE] <= 4)
        PTLIB_TRACE(TRC_INFO, "ihi_send", "CONNECT: abort_Y=%d, l4_timeout=%d, persistence_count=%d",
                    Rd16(block, IHI_ABORT_Y), ub->l4_timeout, Rd16(block, IHI_PERSISTENCE));
    enter_iop(ub, block, iop);
    if (subsystem == SUBSYS_FDL)
        p_request(block, ub->fd);
    else if (subsystem == SUBSYS_TRANSPORT)
        t_request(block, ub->fd);
    else
    {
        Wr16(block, IHI_RESPONSE, 2);
        ST_RETURN_RB(block);
    }
    mpss_treiber(nullptr, 0, ub->dev_id);
    return 0;
}

// A request answered by the library at once: it waits in the finished list like any other.
void complete_iop(UBlock* ub, Iop* iop, WORD response)
{
    Wr16(iop->copy, SCP_RESPONSE, response);
    iop->rb_type = 1;
    iop->rb = iop->copy;
    ub->done_iops.push_back(iop);
    signal_l4_ready(ub->fd, ub->user_info);
}

SHORT get_done_iop(SHORT fd, BYTE** block, Iop** taken)
{
    *block = nullptr;
    UBlock* ub = HandleOf(fd);
    if (ub == nullptr)
        return -1;
    if (ub->done_iops.empty())
        return ub->pending_iops.empty() ? -2 : 0;
    Iop* iop = ub->done_iops.front();
    ub->done_iops.erase(ub->done_iops.begin());
    *block = iop->rb_type == 1 ? iop->copy : iop->rb;
    *taken = iop;
    g_freeIops.Put(iop);
    return 1;
}

SHORT local_to_scp(BYTE* user, BYTE* block, WORD* count, ULONG bufferLength);

void free_iop_res(Iop* iop)
{
    switch (iop->rb_type)
    {
    case 0:
        local_to_scp(nullptr, iop->rb, nullptr, 2048);
        break;
    case 1:
    case 2:
        g_freeCopies.Put(iop->copy);
        break;
    default:
        PTLIB_TRACE(TRC_ERROR, "free_iop_res", "ungueltiger rb_type: %d", static_cast<int>(iop->rb_type));
        break;
    }
}

void pop_conn(UBlock* ub, WORD cidQnt)
{
    PTLIB_TRACE(TRC_ENTRY, "pop_conn", "cid_qnt=%d", cidQnt);
    for (Conn* conn : ub->conns)
    {
        if (conn->type == CONN_TYPE_QnT && conn->cid_qnt == cidQnt)
        {
            FreeConn(ub, conn);
            return;
        }
    }
}

void FillCloseBlock(BYTE* block, WORD routing, WORD cidQnt)
{
    std::memset(block, 0, kIhiRbSize);
    block[IHI_H_LEN] = kIhiRbSize;
    Wr16(block, IHI_ROUTING, routing);
    block[IHI_SUBSYSTEM] = SUBSYS_TRANSPORT;
    block[IHI_OPCODE] = 12;
    Wr16(block, IHI_CONN, cidQnt);
}

void release_conn(Conn* conn)
{
    BYTE* block = g_closeBlocks + kIhiElement;
    FillCloseBlock(block, ROUTING_RELEASE_CONN, conn->cid_qnt);
    t_request(block, conn->owner->fd);
}

void dis_conn(WORD cidQnt, UBlock* ub)
{
    BYTE* block = g_closeBlocks;
    FillCloseBlock(block, ROUTING_DIS_CONN, cidQnt);
    close_wait = 1;
    g_closingFd = ub->fd;
    t_request(block, ub->fd);
    PTLIB_TRACE(TRC_INFO, "dis_conn", "Warten auf CLOSE_REQ: START");
    mpss_treiber(nullptr, 0, ub->dev_id);
    BYTE* done = nullptr;
    Iop* iop = nullptr;
    while (get_done_iop(ub->fd, &done, &iop) == 1)
    {
        wait_for_rb(ub->fd, ub->user_info);
        free_iop_res(iop);
    }
    while (close_wait != 0)
    {
        wait_for_rb(ub->fd, ub->user_info);
        if (get_done_iop(ub->fd, &done, &iop) == 1)
            free_iop_res(iop);
    }
    PTLIB_TRACE(TRC_INFO, "dis_conn", "Warten auf CLOSE_REQ: ENDE");
}

// Reads a decimal value of the logical device the way the system does: every character adds
// its distance from '0', digit or not.
WORD read_reg_number(const char* name, WORD fallback)
{
    char text[10] = {};
    if (read_reg(name, text, 9) == 0)
        return fallback;
    ULONG value = 0;
    for (int i = 0; i < 9 && text[i] != 0; ++i)
        value = value * 10 + static_cast<ULONG>(static_cast<int>(static_cast<unsigned char>(text[i])) - '0');
    return static_cast<WORD>(value);
}

void gen_interrupt(BYTE* apb, ULONG apbType)
{
    PTLIB_TRACE(TRC_ENTRY, "gen_interrupt", "apb_type=%d", static_cast<int>(apbType));
    if (apbType == 0)
        amp_interrupt(apb);
}

bool TakeQueued(BYTE** apb, ULONG* apbType)
{
    if (!g_queue.empty())
    {
        q_element* element = g_queue.front();
        g_queue.pop_front();
        *apb = element->apb;
        *apbType = element->apb_type;
        element->in_use = 0;
        return true;
    }
    if (!g_overflow.empty())
    {
        *apb = g_overflow.front().apb;
        *apbType = g_overflow.front().apb_type;
        g_overflow.pop_front();
        return true;
    }
    return false;
}

void RunQueued()
{
    BYTE* apb = nullptr;
    ULONG apbType = 0;
    while (TakeQueued(&apb, &apbType))
    {
        PTLIB_TRACE(TRC_INFO, "mpss_treiber", "Ereignis aus Queue");
        gen_interrupt(apb, apbType);
    }
}

// The internal block of a transport request back into the user's block.
SHORT local_to_scp(BYTE* user, BYTE* block, WORD* count, ULONG bufferLength)
{
    BYTE* copy = block;
    const bool transport = block[IHI_SUBSYSTEM] == SUBSYS_TRANSPORT && CopyOf(block) != nullptr;
    if (!transport)
    {
        Wr16(copy, SCP_OFFSET_1, kScpHeader);
        copy[SCP_OPCODE] = 1;
    }
    else
    {
        copy = CopyOf(block);
        Wr16(copy, SCP_RESPONSE, Rd16(block, IHI_RESPONSE));
        switch (copy[SCP_OPCODE])
        {
        case 0:
            Wr16(copy, SCP_CON_ID, Rd16(block, IHI_RESULT));
            Wr16(copy, SCP_FILL_1, 0);
            Wr16(copy, SCP_SEG_1, 0);
            Wr16(copy, SCP_FILL_2, 0);
            Wr16(copy, SCP_SEG_2, 0);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        {
            copy[39] = block[IHI_RESULT];
            copy[40] = block[IHI_CONNECT_WORD];
            copy[41] = block[IHI_CONNECT_WORD + 1];
            auto* ta = static_cast<BYTE*>(LowMemoryArena::Pointer(Rd32(block, IHI_TA_BUFF), kTaBuffSize));
            if (ta == nullptr)
                break;
            const ULONG offset = Rd16(copy, SCP_OFFSET_1);
            const ULONG room = offset < kCopySize ? kCopySize - offset : 0;
            ULONG length = copy[SCP_OPCODE] == 2 ? AddressLength(ta, kTaBuffSize) : block[IHI_TA_LEN];
            BYTE address[kTaBuffSize] = {};
            if (length == 0)
                ;
            else if (ta[0] != 0 || length == 20)
                std::memcpy(address, ta, std::min<ULONG>(length, kTaBuffSize));
            else
            {
                const BYTE shortForm[18] = {0,      1,      ta[2],  ta[4],  ta[5],  ta[6],  ta[7],  ta[8], ta[9],
                                            ta[10], ta[11], ta[12], ta[13], ta[14], ta[15], ta[16], 1,     ta[18]};
                std::memcpy(address, shortForm, sizeof shortForm);
                length = 18;
            }
            length = std::min(length, room);
            std::memcpy(copy + offset, address, length);
            Wr16(copy, SCP_FILL_1, static_cast<WORD>(length));
            LowMemoryArena::Free(ta);
            Wr32(block, IHI_TA_BUFF, 0);
            break;
        }
        case 5:
        case 6:
        case 12:
        case 13:
            copy[39] = block[IHI_RESULT];
            break;
        case 7:
        {
            const WORD received = Rd16(block, IHI_LENGTH);
            Wr16(block, IHI_RECEIVED, received);
            copy[39] = block[IHI_RESULT];
            Wr16(copy, SCP_FILL_1, std::min<WORD>(received, Rd16(copy, SCP_SEG_1)));
            break;
        }
        default:
            break;
        }
    }
    const ULONG length = std::min<ULONG>(copy[SCP_H_LEN] + Rd16(copy, SCP_FILL_1) + Rd16(copy, SCP_FILL_2), kCopySize);
    if (length > bufferLength)
        return -1;
    if (user != nullptr)
        std::memcpy(user, copy, length);
    if (count != nullptr)
        *count = static_cast<WORD>(length);
    g_freeCopies.Put(copy);
    if (transport)
    {
        BYTE* ta = static_cast<BYTE*>(LowMemoryArena::Pointer(Rd32(block, IHI_TA_BUFF), kTaBuffSize));
        if (ta != nullptr)
            LowMemoryArena::Free(ta);
        g_freeIhi.Put(block);
    }
    return 0;
}

// The user's block (as copied into the library) into an internal request block.
BYTE* scp_to_local(BYTE* copy)
{
    PTLIB_TRACE(TRC_ENTRY, "scp_to_local", "scp_to_local");
    if (copy[SCP_SUBSYSTEM] == SUBSYS_FDL)
        return copy;
    BYTE* block = TakeIhi();
    if (block == nullptr)
        return nullptr;
    Wr32(block, IHI_LINK, LowMemoryArena::Address32(copy));
    block[IHI_H_LEN] = kIhiRbSize;
    Wr16(block, IHI_ROUTING, Rd16(copy, SCP_USER_TAG));
    block[IHI_SUBSYSTEM] = copy[SCP_SUBSYSTEM];
    const BYTE opcode = copy[SCP_OPCODE];
    block[IHI_OPCODE] = opcode;
    switch (opcode)
    {
    case 0:
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    {
        Wr16(block, IHI_CONNECT_CONN, Rd16(copy, SCP_CON_ID));
        block[IHI_RESULT] = copy[39];
        block[IHI_CONNECT_WORD] = copy[40];
        block[IHI_CONNECT_WORD + 1] = copy[41];
        Wr16(block, IHI_PERSISTENCE, Rd16(copy, SCP_PERSISTENCE));
        Wr16(block, IHI_ABORT_Y, Rd16(copy, SCP_ABORT_Y));
        const BYTE* address = copy + Rd16(copy, SCP_OFFSET_1);
        const ULONG length = AddressLength(address, Rd16(copy, SCP_SEG_1));
        auto* ta = length <= kTaBuffSize ? static_cast<BYTE*>(LowMemoryArena::Allocate(kTaBuffSize)) : nullptr;
        if (ta == nullptr)
        {
            PTLIB_TRACE(TRC_ERROR, "scp_to_local", "ta_buff: NO_RESOURCES");
            g_freeIhi.Put(block);
            return nullptr;
        }
        BYTE stored = static_cast<BYTE>(length);
        if (length == 0 || address[0] != 0)
            std::memcpy(ta, address, length);
        else if (address[1] == 2)
        {
            std::memcpy(ta, address, 20);
            stored = 20;
        }
        else
        {
            const BYTE longForm[20] = {0,           2,           address[2],  0,           address[3],
                                       address[4],  address[5],  address[6],  address[7],  address[8],
                                       address[9],  address[10], address[11], address[12], address[13],
                                       address[14], address[15], 2,           address[17], 0};
            std::memcpy(ta, longForm, sizeof longForm);
            stored = 18;
        }
        block[IHI_TA_LEN] = stored;
        Wr32(block, IHI_TA_BUFF, LowMemoryArena::Address32(ta));
        break;
    }
    case 5:
    case 6:
    case 7:
        Wr16(block, IHI_CONN, Rd16(copy, SCP_CON_ID));
        Wr32(block, IHI_DATA, LowMemoryArena::Address32(copy + Rd16(copy, SCP_OFFSET_1)));
        Wr16(block, IHI_LENGTH, opcode == 7 ? Rd16(copy, SCP_SEG_1) : Rd16(copy, SCP_FILL_1));
        break;
    case 12:
    case 13:
        Wr16(block, IHI_CONN, Rd16(copy, SCP_CON_ID));
        break;
    default:
        g_freeIhi.Put(block);
        return nullptr;
    }
    return block;
}

// Gives back what a refused send took.
void GiveBack(Iop* iop, BYTE* copy, BYTE* ihi)
{
    if (ihi != nullptr && ihi != copy)
        local_to_scp(nullptr, ihi, nullptr, 0xFFFF);
    else if (copy != nullptr)
        g_freeCopies.Put(copy);
    g_freeIops.Put(iop);
}
} // namespace

// --- Set-up ---------------------------------------------------------------------------------

void initFreeQueue()
{
    for (q_element& element : g_elements)
        element = q_element{};
}

void init_apb_queue(WORD)
{
    g_queue.clear();
    g_overflow.clear();
}

WORD sulvic_init()
{
    initFreeQueue();
    init_apb_queue(0);
    g_missedTicks = 0;
    close_wait = 0;
    g_closingFd = -1;
    init_conn_tables();
    sulvic_exit();
    g_copyPool = static_cast<BYTE*>(LowMemoryArena::Allocate(kCopies * kCopyElement));
    g_ihiPool = static_cast<BYTE*>(LowMemoryArena::Allocate(kIhiRbs * kIhiElement));
    g_closeBlocks = static_cast<BYTE*>(LowMemoryArena::Allocate(2 * kIhiElement));
    if (g_copyPool == nullptr || g_ihiPool == nullptr || g_closeBlocks == nullptr)
    {
        sulvic_exit();
        return 1;
    }
    g_freeCopies.Clear();
    g_freeIhi.Clear();
    for (int i = 0; i < kCopies; ++i)
        g_freeCopies.Put(g_copyPool + i * kCopyElement + 4);
    for (int i = 0; i < kIhiRbs; ++i)
        g_freeIhi.Put(g_ihiPool + i * kIhiElement + 4);
    if (setup_devices() != 0)
    {
        sulvic_exit();
        return 6;
    }
    t_init();
    return 0;
}

void init_conn_tables()
{
    g_freeUBlocks.Clear();
    g_freeConns.Clear();
    g_freeIops.Clear();
    g_openHandles.clear();
    for (UBlock& ub : g_ublocks)
    {
        ub = UBlock{};
        ub.pending_iops.reserve(kIops);
        ub.done_iops.reserve(kIops);
        ub.conns.reserve(kConns);
        g_freeUBlocks.Put(&ub);
    }
    for (Conn& conn : g_conns)
    {
        conn = Conn{};
        g_freeConns.Put(&conn);
    }
    for (Iop& iop : g_iops)
    {
        iop = Iop{};
        g_freeIops.Put(&iop);
    }
}

void sulvic_exit()
{
    LowMemoryArena::Free(g_copyPool);
    LowMemoryArena::Free(g_ihiPool);
    LowMemoryArena::Free(g_closeBlocks);
    g_copyPool = nullptr;
    g_ihiPool = nullptr;
    g_closeBlocks = nullptr;
    g_freeCopies.Clear();
    g_freeIhi.Clear();
    ResetLinkSide();
}

// --- Handles ----------------------------------------------------------------------------------

LONG SCP_open(const std::u16string& name, WORD devId, LONG tsFlag, UserInfo* user)
{
    PTLIB_TRACE(TRC_ENTRY, "SCP_open", "%s", std::string(name.begin(), name.end()).c_str());
    UBlock* ub = g_freeUBlocks.Take();
    if (ub == nullptr)
        return static_cast<LONG>(SCP_ERR_RESOURCE);
    ub->dev_id = devId;
    ub->user_info = user;
    ub->ts_flag = tsFlag;
    ub->l4_timeout = read_reg_number("l4_timeout", 0);
    const WORD minSap = read_reg_number("l4_min_sap", 20);
    const WORD maxSap = read_reg_number("l4_max_sap", 48);
    if (minSap < 1 || minSap > 63 || maxSap > 63 || maxSap < minSap)
    {
        g_freeUBlocks.Put(ub);
        return static_cast<LONG>(SCP_ERR_SAP_RANGE);
    }
    const LONG l2Handle = CallL2VxDOpen(name, devId);
    if (l2Handle < 0)
    {
        g_freeUBlocks.Put(ub);
        return l2Handle;
    }
    ub->fd = static_cast<SHORT>(ub - g_ublocks);
    ub->l2_handle = l2Handle;
    ub->error = 0;
    ub->error_info = 0;
    ub->pending_iops.clear();
    ub->done_iops.clear();
    ub->conns.clear();
    ub->open = true;
    if (tsFlag == 0 && start_device(ub->fd) != 0)
    {
        ub->open = false;
        CallL2VxDClose(l2Handle, devId);
        g_freeUBlocks.Put(ub);
        return static_cast<LONG>(SCP_ERR_DEVICE);
    }
    g_openHandles.push_back(ub);
    mpss_treiber(nullptr, 0, devId);
    PTLIB_TRACE(TRC_INFO, "SCP_open", "u_block=%X", static_cast<unsigned>(ub->fd));
    return ub->fd;
}

SHORT SCP_close(SHORT fd, WORD* devId)
{
    UBlock* ub = HandleOf(fd);
    if (ub == nullptr)
        return -1;
    PTLIB_TRACE(TRC_ENTRY, "SCP_close", "fd=%d, dev_id=%d, u_block=%X", fd, ub->dev_id, static_cast<unsigned>(ub->fd));
    *devId = ub->dev_id;
    g_closingFd = fd;
    const std::vector<Conn*> conns = ub->conns;
    for (Conn* conn : conns)
    {
        PTLIB_TRACE(TRC_INFO, "SCP_close", "cn_id=%d, cid_qnt=0x%X, type=%d, status=%d",
                    static_cast<int>(conn - g_conns) + 1, conn->cid_qnt, static_cast<int>(conn->type),
                    static_cast<int>(conn->status));
        switch (conn->status)
        {
        case 0:
            release_conn(conn);
            FreeConn(ub, conn);
            break;
        case 2:
        case 4:
            if (conn->type == 1)
                dis_conn(conn->cid_qnt, ub);
            break;
        case 6:
            PTLIB_TRACE(TRC_INFO, "SCP_close", "CONN_STATUS_UNUSED");
            break;
        default:
            break;
        }
    }
    BYTE* block = nullptr;
    Iop* iop = nullptr;
    SHORT last = 0;
    while ((last = get_done_iop(fd, &block, &iop)) == 1)
    {
        wait_for_rb(fd, ub->user_info);
        free_iop_res(iop);
    }
    PTLIB_TRACE(TRC_INFO, "SCP_close", "warten auf letzte RBs");
    // Every request still out is waited for; one ready signal belongs to each.
    while (!ub->pending_iops.empty() || !ub->done_iops.empty())
    {
        wait_for_rb(fd, ub->user_info);
        if (get_done_iop(fd, &block, &iop) == 1)
            free_iop_res(iop);
    }
    mpss_treiber(nullptr, 0, ub->dev_id);
    deinit_tarvict_device(ub->dev_id, ub->ts_flag);
    mpss_treiber(nullptr, 0, ub->dev_id);
    SHORT result = 0;
    PTLIB_TRACE(TRC_INFO, "SCP_close", "->CallL2VxDClose");
    const LONG closed = CallL2VxDClose(ub->l2_handle, ub->dev_id);
    PTLIB_TRACE(TRC_INFO, "SCP_close", "<-CallL2VxDClose: %X", static_cast<unsigned>(closed));
    if (closed < 0)
        result = -8;
    std::erase(g_openHandles, ub);
    ub->open = false;
    ub->user_info = nullptr;
    g_freeUBlocks.Put(ub);
    return result;
}

int scp_get_errno(SHORT fd, ULONG* numbers, int count)
{
    UBlock* ub = HandleOf(fd);
    if (ub == nullptr || count < 1)
        return 0;
    int written = 1;
    numbers[0] = ub->error;
    if (ub->error == SCP_ERR_BUFFER && count >= 2)
    {
        numbers[1] = ub->error_info;
        written = 2;
    }
    ub->error = 0;
    return written;
}

void scp_close_all()
{
    const std::vector<UBlock*> open = g_openHandles;
    for (UBlock* ub : open)
    {
        WORD count = 0;
        do
        {
            count = 0;
            SCP_receive(ub->fd, &count, 2048, nullptr);
        } while (count != 0);
        // The ready signals of the requests still out release the closing user.
        UserInfo* user = ub->user_info;
        if (user != nullptr)
            user->closing = 1;
        WORD devId = 0;
        SCP_close(ub->fd, &devId);
        if (user != nullptr)
            user->closing = 0;
    }
}

void PopConnection(SHORT fd, WORD cidQnt)
{
    UBlock* ub = HandleOf(fd);
    if (ub != nullptr)
        pop_conn(ub, cidQnt);
}

int open_handles()
{
    return static_cast<int>(g_openHandles.size());
}

LONG handle_l2(SHORT fd)
{
    UBlock* ub = HandleOf(fd);
    return ub != nullptr ? ub->l2_handle : 0;
}

// --- Event loop ---------------------------------------------------------------------------------

void cb_enq(BYTE* apb, ULONG apbType, WORD)
{
    PTLIB_TRACE(TRC_ENTRY, "cb_enq", "ANF");
    for (q_element& element : g_elements)
    {
        if (element.in_use != 0)
            continue;
        element.in_use = 1;
        element.apb = apb;
        element.apb_type = apbType;
        g_queue.push_back(&element);
        PTLIB_TRACE(TRC_DETAIL, "cb_enq", "END");
        return;
    }
    // No element is free: the event is kept beyond the pool rather than lost.
    PTLIB_TRACE(TRC_ERROR, "cb_enq", "***FATAL ERROR*** cb_enq(): keine q_elements mehr");
    g_overflow.push_back(q_element{apb, apbType, 1});
}

void mpss_treiber(BYTE* apb, ULONG apbType, WORD)
{
    RunQueued();
    if (apb != nullptr)
        gen_interrupt(apb, apbType);
    RunQueued();
    if (g_missedTicks.exchange(0) != 0)
        st_timer_tick(1);
}

void count_missed_tick()
{
    ++g_missedTicks;
}
WORD missed_ticks()
{
    return g_missedTicks;
}

void ST_PROG_ERROR(const char* file, int line)
{
    PTLIB_TRACE(TRC_ERROR, "ST_PROG_ERROR", "%s, %d", file, line);
}

void ST_RETURN_RB(BYTE* block)
{
    PTLIB_TRACE(TRC_ENTRY, "ST_RETURN_RB", "ST_RETURN_RB");
    const WORD routing = routing_word(block);
    if (routing == ROUTING_DIS_CONN)
    {
        close_wait = 0;
        UBlock* closing = HandleOf(g_closingFd);
        signal_l4_ready(g_closingFd, closing != nullptr ? closing->user_info : nullptr);
        return;
    }
    if (routing == ROUTING_RELEASE_CONN)
        return;
    UBlock* ub = HandleOf(static_cast<SHORT>(routing));
    if (ub == nullptr)
        return;
    auto found = std::find_if(ub->pending_iops.begin(), ub->pending_iops.end(),
                              [block](const Iop* iop) { return iop->rb == block; });
    if (found == ub->pending_iops.end())
        return;
    Iop* iop = *found;
    Wr32(block, IHI_LINK, iop->saved_link);
    Wr16(block, IHI_ROUTING, iop->saved_user);
    if (block[IHI_SUBSYSTEM] == SUBSYS_TRANSPORT && block != iop->copy)
    {
        const BYTE opcode = block[IHI_OPCODE];
        const WORD response = Rd16(block, IHI_RESPONSE);
        PTLIB_TRACE(TRC_INFO, "ST_RETURN_RB", "opcode=%02X, response=%02X", opcode, response);
        Conn* conn = ConnOf(iop->cn_id);
        if (opcode == 0)
        {
            if (conn != nullptr)
                conn->cid_qnt = Rd16(block, IHI_RESULT);
            g_freeIhi.Put(block);
            iop->rb = iop->copy;
            PTLIB_TRACE(TRC_INFO, "ST_RETURN_RB", "IOP=0x%X, cid_qnt=%d", static_cast<unsigned>(iop - g_iops),
                        conn != nullptr ? conn->cid_qnt : 0);
        }
        else if ((opcode == 1 || opcode == 2) && conn != nullptr)
        {
            const bool connected = response == 1 || (opcode == 2 && response == 5);
            conn->type = connected ? 1 : 0;
            conn->status = connected ? 4 : 0;
        }
    }
    Remove(ub->pending_iops, iop);
    ub->done_iops.push_back(iop);
    signal_l4_ready(ub->fd, ub->user_info);
}

// --- User side ---------------------------------------------------------------------------------

SHORT SCP_send(SHORT fd, ULONG length, const BYTE* block)
{
    PTLIB_TRACE(TRC_ENTRY, "SCP_send", "SCP_COUNT: %u", static_cast<unsigned>(++g_sendCount));
    UBlock* ub = HandleOf(fd);
    if (ub == nullptr)
        return -1;
    if (length < kScpHeader)
    {
        ub->error = SCP_ERR_RESOURCE;
        return -1;
    }
    const BYTE subsystem = block[SCP_SUBSYSTEM];
    if (subsystem != SUBSYS_FDL && subsystem != SUBSYS_TRANSPORT)
    {
        ub->error = SCP_ERR_SUBSYSTEM;
        return -1;
    }
    const ULONG seg1 = Rd16(block, SCP_SEG_1);
    const ULONG seg2 = Rd16(block, SCP_SEG_2);
    const ULONG fill1 = Rd16(block, SCP_FILL_1);
    const ULONG fill2 = Rd16(block, SCP_FILL_2);
    const ULONG off1 = Rd16(block, SCP_OFFSET_1);
    const ULONG off2 = Rd16(block, SCP_OFFSET_2);
    PTLIB_TRACE(TRC_INFO, "SCP_send", "fd=0x%x,subsystem=0x%02x,op=0x%02x,sl=%u,fl=%u", fd, subsystem,
                block[SCP_OPCODE], static_cast<unsigned>(seg1), static_cast<unsigned>(fill1));
    const ULONG size = seg1 + seg2 + kScpHeader;
    const ULONG copied = fill1 + fill2 + kScpHeader;
    Iop* iop = g_freeIops.Take();
    const bool fits = size <= kCopySize && fill1 <= seg1 && fill2 <= seg2 && off1 + seg1 <= size &&
                      off2 + seg2 <= size && copied <= length;
    BYTE* copy = iop != nullptr && fits ? g_freeCopies.Take() : nullptr;
    if (copy == nullptr)
    {
        g_freeIops.Put(iop);
        ub->error = SCP_ERR_RESOURCE;
        return -1;
    }
    std::memset(copy, 0, kCopySize);
    std::memcpy(copy, block, copied);
    *iop = Iop{};
    iop->copy = copy;
    iop->rb_type = 1;
    PTLIB_TRACE(TRC_INFO, "SCP_send", "%X", static_cast<unsigned>(LowMemoryArena::Address32(copy)));
    if (subsystem == SUBSYS_FDL)
    {
        iop->rb_type = 0;
        ihi_send(ub, copy, iop);
        return 0;
    }
    const BYTE opcode = copy[SCP_OPCODE];
    PTLIB_TRACE(TRC_INFO, "SCP_send", "TRANSPORT: %d", opcode);
    if (opcode == 0)
    {
        BYTE* ihi = scp_to_local(copy);
        Conn* conn = g_freeConns.Take();
        if (ihi == nullptr || conn == nullptr)
        {
            PTLIB_TRACE(TRC_INFO, "SCP_send", "SCP_RESOURCE SCP_send(OPEN_REQ)");
            if (conn == nullptr)
                PTLIB_TRACE(TRC_INFO, "SCP_send", "keine CONNECTs mehr");
            if (ihi == nullptr)
                PTLIB_TRACE(TRC_INFO, "SCP_send", "keine IHI_RBs mehr");
            g_freeConns.Put(conn);
            GiveBack(iop, copy, ihi);
            ub->error = SCP_ERR_RESOURCE;
            return -1;
        }
        conn->type = 0;
        conn->status = 0;
        conn->owner = ub;
        const LONG cnId = static_cast<LONG>(conn - g_conns) + 1;
        Wr16(copy, SCP_CON_ID, static_cast<WORD>(cnId));
        Wr16(copy, SCP_RESPONSE, 1);
        ub->conns.push_back(conn);
        iop->cn_id = cnId;
        ihi_send(ub, ihi, iop);
        return 0;
    }
    static constexpr BYTE kWithConnection[] = {1, 2, 3, 5, 6, 7, 12, 13, 30, 31, 32};
    if (std::find(std::begin(kWithConnection), std::end(kWithConnection), opcode) == std::end(kWithConnection))
    {
        complete_iop(ub, iop, 2);
        return 0;
    }
    const LONG cnId = Rd16(copy, SCP_CON_ID);
    PTLIB_TRACE(TRC_INFO, "SCP_send", "con_id aus SCP: %d", static_cast<int>(cnId));
    Conn* conn = ConnOf(cnId);
    if (conn == nullptr || conn->status == 6 || conn->owner != ub)
    {
        complete_iop(ub, iop, 6);
        return 0;
    }
    iop->cn_id = cnId;
    switch (opcode)
    {
    case 1:
    {
        const BYTE* address = copy + Rd16(copy, SCP_OFFSET_1);
        if (AddressLength(address, Rd16(copy, SCP_SEG_1)) > 9)
            PTLIB_TRACE(TRC_INFO, "SCP_send", "get_rem_addr_from_ta()=%d", RemoteAddress(address));
        PTLIB_TRACE(TRC_INFO, "SCP_send", "dpv2 abkoppeln");
        conn->type = 1;
        conn->status = 2;
        break;
    }
    case 2:
        conn->status = 2;
        conn->type = 1;
        break;
    case 3:
    case 32:
        complete_iop(ub, iop, 2);
        return 0;
    case 12:
        PTLIB_TRACE(TRC_INFO, "SCP_send", "CLOSE_REQ: conn->status=%d", static_cast<int>(conn->status));
        if (conn->status == 0)
        {
            release_conn(conn);
            FreeConn(ub, conn);
            complete_iop(ub, iop, 1);
            return 0;
        }
        conn->status = 5;
        break;
    default:
        break;
    }
    if (conn->type == 0)
    {
        PTLIB_TRACE(TRC_ERROR, "SCP_send", "falsche con_id: conn->status=%d", static_cast<int>(conn->status));
        complete_iop(ub, iop, 2);
        return 0;
    }
    if (opcode == 30 || opcode == 31)
    {
        complete_iop(ub, iop, 2);
        return 0;
    }
    BYTE* ihi = scp_to_local(copy);
    if (ihi == nullptr)
    {
        GiveBack(iop, copy, nullptr);
        ub->error = SCP_ERR_RESOURCE;
        return -1;
    }
    Wr16(ihi, opcode <= 3 ? IHI_CONNECT_CONN : IHI_CONN, conn->cid_qnt);
    iop->rb_type = 0;
    ihi_send(ub, ihi, iop);
    return 0;
}

SHORT SCP_receive(SHORT fd, WORD* count, ULONG bufferLength, BYTE* buffer)
{
    PTLIB_TRACE(TRC_ENTRY, "SCP_receive", "SCP_receive");
    *count = 0;
    BYTE* block = nullptr;
    Iop* iop = nullptr;
    const SHORT status = get_done_iop(fd, &block, &iop);
    PTLIB_TRACE(TRC_INFO, "SCP_receive", "status=%d", status);
    UBlock* ub = HandleOf(fd);
    if (status != 1)
    {
        if (ub != nullptr)
            ub->error = SCP_ERR_NOMESS;
        return status;
    }
    PTLIB_TRACE(TRC_INFO, "SCP_receive", "IOP_RB_TYPE: %d", static_cast<int>(iop->rb_type));
    PTLIB_TRACE(TRC_INFO, "SCP_receive", "p_iop=0x%X, rb_type=%d",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(iop)), static_cast<int>(iop->rb_type));
    SHORT result = 0;
    ULONG needed = 0;
    if (iop->rb_type == 0)
    {
        WORD copied = 0;
        const SHORT converted = local_to_scp(buffer, block, &copied, bufferLength);
        PTLIB_TRACE(TRC_INFO, "SCP_receive", "local_to_scp() status=%d", static_cast<int>(converted));
        if (converted == 0 && buffer != nullptr)
            PTLIB_TRACE(TRC_INFO, "SCP_receive", "fd=0x%X, subsystem=0x%02X, op=0x%02X", static_cast<unsigned>(fd),
                        buffer[SCP_SUBSYSTEM], buffer[SCP_OPCODE]);
        if (converted == 0)
            *count = copied;
        else
        {
            const BYTE* copy = block[IHI_SUBSYSTEM] == SUBSYS_TRANSPORT ? CopyOf(block) : block;
            needed = copy[SCP_H_LEN] + Rd16(copy, SCP_FILL_1) + Rd16(copy, SCP_FILL_2);
            local_to_scp(nullptr, block, nullptr, 0xFFFF);
            result = -1;
        }
    }
    else if (iop->rb_type == 1 || iop->rb_type == 2)
    {
        if (iop->rb_type == 2)
            PTLIB_TRACE(TRC_INFO, "SCP_receive", "DPV2-RB abholen");
        BYTE* copy = iop->copy;
        const ULONG fill2 = Rd16(copy, SCP_FILL_2);
        const ULONG length = std::min<ULONG>(
            fill2 + kScpHeader + (fill2 != 0 ? Rd16(copy, SCP_SEG_1) : Rd16(copy, SCP_FILL_1)), kCopySize);
        PTLIB_TRACE(TRC_INFO, "SCP_receive", "copy_len=%u, buf_len=%u, scp=%X", static_cast<unsigned>(length),
                    static_cast<unsigned>(bufferLength), static_cast<unsigned>(LowMemoryArena::Address32(copy)));
        if (length <= bufferLength)
        {
            if (buffer != nullptr)
                std::memcpy(buffer, copy, length);
            *count = static_cast<WORD>(length);
        }
        else
        {
            needed = length;
            result = -1;
        }
        g_freeCopies.Put(copy);
    }
    else
        PTLIB_TRACE(TRC_ERROR, "SCP_receive", "ungueltiger IOP!!!");
    if (result == 0 && buffer != nullptr && *count >= kScpHeader)
        PTLIB_TRACE(TRC_INFO, "SCP_receive", "fd=0x%X, subsystem=0x%02X, op=0x%02X, resp=0x%02X, data_len=%d",
                    static_cast<unsigned>(fd), buffer[SCP_SUBSYSTEM], buffer[SCP_OPCODE], buffer[SCP_RESPONSE],
                    static_cast<int>(*count));
    else
        PTLIB_TRACE(TRC_INFO, "SCP_receive", "fd=0x%X, *data_len=%d", static_cast<unsigned>(fd),
                    static_cast<int>(*count));
    if (result < 0 && ub != nullptr)
    {
        ub->error = SCP_ERR_BUFFER;
        ub->error_info = needed;
        PTLIB_TRACE(TRC_ERROR, "SCP_receive", "error=0x%X", static_cast<unsigned>(ub->error));
    }
    mpss_treiber(nullptr, 0, ub != nullptr ? ub->dev_id : 0);
    return result;
}
} // namespace pttrans
