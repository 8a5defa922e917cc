// The transport library: core, transport connections, the QnL4 glue, the management
// pass-through and the QnL4 system adaptation.
#include <mtransk/TranLib.h>

#include <mtransk/DpEngine.h>
#include <mtransk/QnL4Engine.h>
#include <mtransk/TranDpGlue.h>
#include <mtransk/TranBinding.h>
#include <mtransk/TranTimer.h>
#include <mtransk/TranWorkers.h>

#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr char kLibTag[] = "TRA";
constexpr size_t kLowerMemRing = 755;
constexpr ULONG kLowerBufferSize = 244;

std::unique_ptr<TranGlobal> g_tran;
// Probe blocks to be sent again at the next repetition tick.
std::deque<BYTE*> g_probeRepeats;

void scp_fdl_probe_retry();

#define LIB_FATAL(p1, p2) OsFatalError(__FILE__, __LINE__, static_cast<ULONG>(p1), static_cast<ULONG>(p2))
#define LIB_INFO(function, ...)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        if ((trc_level() & TRC_INFO) != 0)                                                                             \
            trc_driver_print(function, TRC_INFO, kLibTag, __FILE__, __LINE__, __VA_ARGS__);                            \
    } while (0)

// The low 32 bits of an address, as the trace lines print it.
unsigned Low32(const void* pointer)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pointer));
}

void ApbTrace(const char* where, const BYTE* block);

// The device number a connection's trace lines name; -1 for a connection without one.
int ConnDevId(const TRAN_CONN* conn)
{
    if (conn == nullptr || conn->channel == nullptr || conn->channel->device == nullptr)
        return -1;
    return static_cast<int>(conn->channel->device->id);
}

void LibTrace(const char* function, const char* text)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print(function, TRC_INFO, kLibTag, __FILE__, __LINE__, "%s", text);
}

std::string NarrowPath(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

bool StartsNoCase(const char* text, const char* prefix)
{
    for (; *prefix != 0; ++text, ++prefix)
    {
        if (*text == 0 || std::tolower(static_cast<unsigned char>(*text)) != *prefix)
            return false;
    }
    return true;
}

// The decimal number at the start of a text (at most eight digits), or the default.
ULONG ParseNumber(const char* text, ULONG defaultValue)
{
    if (!std::isdigit(static_cast<unsigned char>(text[0])))
        return defaultValue;
    ULONG value = 0;
    for (int i = 0; i < 8 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<ULONG>(text[i] - '0');
    return value;
}

} // namespace

// Request wrappers. The copy lives in the low arena: link-layer requests point into it.
TRAN_REQ* tran_copy_request(TRAN_CHANNEL* channel, const BYTE* block, ULONG returnLength, ULONG copyLength)
{
    auto* request = OsNew<TRAN_REQ>();
    if (request == nullptr)
        return nullptr;
    request->channel = channel;
    if (block != nullptr)
    {
        request->copy = static_cast<BYTE*>(LowMemoryArena::Allocate(scp_rb::max_copy));
        if (request->copy == nullptr)
        {
            OsDelete(request);
            return nullptr;
        }
        copyLength = std::min<ULONG>(copyLength, scp_rb::max_copy);
        std::memcpy(request->copy, block, copyLength);
        request->returnLength = std::min<ULONG>(returnLength, scp_rb::max_copy);
    }
    return request;
}

void tran_free_request(TRAN_REQ* request)
{
    if (request == nullptr)
        return;
    if (request->copy != nullptr)
        LowMemoryArena::Free(request->copy);
    OsDelete(request);
}

namespace
{
WORD rqb_index_alloc(TRAN_REQ* request)
{
    for (WORD i = 1; i <= kRequestIndices; ++i)
    {
        if (g_tran->indices[i] == nullptr)
        {
            g_tran->indices[i] = request;
            return i;
        }
    }
    return 0;
}

TRAN_REQ* rqb_index_get(WORD index)
{
    return index >= 1 && index <= kRequestIndices ? g_tran->indices[index] : nullptr;
}

void rqb_index_free(WORD index)
{
    if (index >= 1 && index <= kRequestIndices)
        g_tran->indices[index] = nullptr;
}

void SetResponse(TRAN_REQ* request, WORD response)
{
    if (request != nullptr && request->copy != nullptr)
        TranPutWord(request->copy, scp_rb::response, response);
}

L4_RQB* hlp_qnl4_alloc_rqb()
{
    return OsNew<L4_RQB>();
}
void hlp_qnl4_free_rqb(L4_RQB* rqb)
{
    OsDelete(rqb);
}
} // namespace

// A 256-byte l4_address whose head says how much it holds (a wildcard await's record is
// filled only when a partner's address is written into it).
BYTE* hlp_alloc_address()
{
    auto* address = static_cast<BYTE*>(OsMallocPagable(kL4AddressSize));
    if (address != nullptr)
    {
        std::memset(address, 0, kL4AddressSize);
        TranPutWord(address, 0, kL4AddressCapacity);
    }
    return address;
}
void hlp_free_address(BYTE* address)
{
    OsFree(address);
}

namespace
{

TRAN_DEVICE* DeviceOf(TRAN_CHANNEL* channel)
{
    return channel->device;
}

void FillConnectParameters(L4_RQB* rqb, TRAN_CHANNEL* channel, WORD connectParam, bool accept)
{
    rqb->max_pdu = 242;
    rqb->connect_retries = accept ? 3 : (connectParam == 0 ? 0 : static_cast<WORD>(connectParam - 1));
    const ULONG scaled = static_cast<ULONG>(channel->l4Timeout) * 55 / 1000;
    rqb->conn_timeout = static_cast<WORD>(std::max<ULONG>(40, scaled));
    rqb->timer2 = 40;
}

void QnL4Call(L4_RQB* rqb, TRAN_DEVICE* device)
{
    rqb->handle = device->engine_handle;
    qnl4_request(rqb);
}

void hlp_qnl4_call_request(L4_RQB* rqb)
{
    qnl4_request(rqb);
}

// The connect of a QnL4 connection.
void TranConnectQnL4(TRAN_REQ* request)
{
    TRAN_CONN* conn = request->conn;
    TRAN_CHANNEL* channel = request->channel;
    TRAN_DEVICE* device = DeviceOf(channel);
    const BYTE opcode = request->copy[scp_rb::opcode];
    L4_RQB* open = hlp_qnl4_alloc_rqb();
    BYTE* address = hlp_alloc_address();
    L4_RQB* close = hlp_qnl4_alloc_rqb();
    TRAN_REQ* empty = tran_copy_request(channel, nullptr, 0, 0);
    auto giveUp = [&](WORD response)
    {
        SetResponse(request, response);
        hlp_qnl4_free_rqb(open);
        hlp_free_address(address);
        hlp_qnl4_free_rqb(close);
        tran_free_request(empty);
        conn->state = 1;
        ReturnReq(request);
    };
    if (open == nullptr || address == nullptr || close == nullptr || empty == nullptr)
    {
        giveUp(NO_RESOURCES);
        return;
    }
    int form = kAddressFormActive;
    if (opcode == SEND_CONN_REQ || opcode == SEND_CONN_EXT_REQ)
        form = (channel->flags & 0x20) != 0 ? kAddressFormFixed : kAddressFormActive;
    else if (opcode == AWAIT_CONN_REQ_TRAN || opcode == AWAIT_CONN_REQ_USER)
        form = kAddressFormPassive;
    else
        LIB_FATAL(opcode, 0);
    bool wildcard = false;
    // The address lies within what the caller sent.
    const ULONG sent = request->returnLength > scp_rb::header ? request->returnLength - scp_rb::header : 0;
    const ULONG fill = std::min<ULONG>({TranWord(request->copy, scp_rb::fill_length_1), sent, 1024});
    if (!parse_connect_address(address, request->copy + scp_rb::header, fill, device->id, form, &wildcard))
    {
        giveUp(ILLEGAL_ADDRESS);
        return;
    }
    if (!wildcard)
    {
        open->opcode = L4_OPC_OPEN;
        open->user = request;
        open->response = L4_RSP_ERR_RESOURCE;
        QnL4Call(open, device);
        if (open->response != L4_RSP_OK)
        {
            giveUp(NO_RESOURCES);
            return;
        }
    }
    close->opcode = L4_OPC_CLOSE;
    close->handle = device->engine_handle;
    close->user = empty;
    close->cn_id = wildcard ? 0xFFFF : conn->cnId;
    conn->closeBlock = close;
    empty->conn = conn;
    if (wildcard)
    {
        open->opcode = L4_OPC_AWAIT_CONNECT_TG;
        open->user = conn;
        conn->pendingAwait = request;
        open->cn_id = 0xFFFF;
        if ((trc_level() & TRC_INFO) != 0)
            trc_driver_print("TranConnectQnL4()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                             "AWAIT_CONNECT_TG dev_id=%d handle=%d", static_cast<int>(device->id),
                             static_cast<int>(device->engine_handle));
    }
    else
    {
        open->opcode = opcode == AWAIT_CONN_REQ_TRAN   ? L4_OPC_AWAIT_CONNECT_T
                       : opcode == AWAIT_CONN_REQ_USER ? L4_OPC_AWAIT_CONNECT_U
                                                       : L4_OPC_CONNECT;
        open->user = request;
        open->cn_id = conn->cnId;
    }
    FillConnectParameters(open, channel, TranWord(request->copy, scp_rb::qnl4_connect_param), false);
    open->address = address;
    QnL4Call(open, device);
}

void HlpQnl4Data(TRAN_REQ* request, BYTE opcode, WORD length)
{
    TRAN_DEVICE* device = DeviceOf(request->channel);
    L4_RQB* rqb = hlp_qnl4_alloc_rqb();
    if (rqb == nullptr)
    {
        SetResponse(request, NO_RESOURCES);
        ReturnReq(request);
        return;
    }
    rqb->opcode = opcode;
    rqb->user = request;
    rqb->cn_id = request->conn->cnId;
    rqb->seg_count = 1;
    rqb->seg[0].seg_len = length;
    rqb->seg[0].seg_offset = 0;
    rqb->seg[0].seg_buf = request->copy + scp_rb::header;
    QnL4Call(rqb, device);
}

void hlp_qnl4_send(TRAN_REQ* request)
{
    const BYTE opcode = request->copy[scp_rb::opcode] == SEND_EOM_DATA ? L4_OPC_SEND_EOM : L4_OPC_SEND;
    HlpQnl4Data(request, opcode, TranWord(request->copy, scp_rb::fill_length_1));
}

void hlp_qnl4_receive(TRAN_REQ* request)
{
    HlpQnl4Data(request, L4_OPC_RECEIVE, TranWord(request->copy, scp_rb::seg_length_1));
}

void hlp_qnl4_accept(TRAN_REQ* request)
{
    L4_RQB* rqb = hlp_qnl4_alloc_rqb();
    if (rqb == nullptr)
    {
        SetResponse(request, NO_RESOURCES);
        ReturnReq(request);
        return;
    }
    rqb->opcode = L4_OPC_ACCEPT;
    rqb->user = request;
    rqb->cn_id = request->conn->cnId;
    FillConnectParameters(rqb, request->channel, 0, true);
    QnL4Call(rqb, request->channel->device);
}

// The QnL4 engine: 127 channels and 2000 connections.
void hlp_qnl4_init()
{
    qnl4_init(QNL4_USER_SLOTS, kRequestIndices);
}
void hlp_qnl4_exit()
{
    qnl4_exit();
}

void hlp_qnl4_open_device_channel(TRAN_CHANNEL* channel)
{
    L4_RQB& block = channel->engineBlock;
    block = L4_RQB{};
    block.opcode = L4_OPC_OPEN_CHANNEL;
    block.user = channel;
    block.user_handle = channel->device->id;
    block.path = static_cast<BYTE>(0x80 | channel->device->id);
    block.done = &HlpQnl4RequestUpperDone;
    qnl4_open_channel(&block);
    TranRunRqbs();
}

void CbQnL4OpenDeviceChannel(USHORT timerId, ULONG userId)
{
    LIB_INFO("CbQnL4OpenDeviceChannel()", "timer_id=0x%08x user_id=0x%08x", static_cast<unsigned>(timerId),
             static_cast<unsigned>(userId));
    TranFreeTimer(timerId);
    if (TRAN_CHANNEL* channel = TranGetChannel(static_cast<UCHAR>(userId)))
        hlp_qnl4_open_device_channel(channel);
}

// The device's engine channel opens one timer tick later.
void hlp_qnl4_init_device(UCHAR channelId)
{
    USHORT timerId = 0;
    if (TranAllocTimer(1, TRAN_TIME_BASE_10MS, &timerId, &CbQnL4OpenDeviceChannel) != TRAN_TIMER_OK)
    {
        OsEvent(channelId, TRAN_EVENT_INIT_DEVICE, SCP_RESOURCE);
        return;
    }
    TranStartTimer(timerId, channelId, 1);
}

void hlp_qnl4_uninit_device(TRAN_CHANNEL* channel)
{
    L4_RQB& block = channel->engineBlock;
    block = L4_RQB{};
    block.opcode = L4_OPC_CLOSE_CHANNEL;
    block.handle = channel->device->engine_handle;
    block.user = channel;
    block.done = &HlpQnl4RequestUpperDone;
    qnl4_close_channel(&block);
    TranRunRqbs();
}

// Management requests through the link layer (subsystem 0x22).
void SendFdl(TRAN_CHANNEL* channel, BYTE* apb)
{
    ++channel->inFlight;
    const LONG result = OsL2Request(channel->id, apb);
    if (result != 0)
        qnl4_queue_lower_done(apb);
}

BYTE scp_fdl_read_own_address(TRAN_DEVICE* device)
{
    BYTE* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(apb::size));
    BYTE* buffer = static_cast<BYTE*>(LowMemoryArena::Allocate(242));
    BYTE own = 0;
    if (apb != nullptr && buffer != nullptr)
    {
        apb[apb::opcode] = L2_FDL_REQUEST;
        apb[apb::fdl_svc] = L2_FDL_READ_BUSPAR;
        apb[apb::fdl_st] = 11;
        apb[apb::fdl_len] = 242;
        ApbPutPointer(apb, apb::fdl_buf, buffer);
        // The link layer answers this service at once.
        if (OsL2Request(static_cast<UCHAR>(0x80 | device->id), apb) == 1)
            own = buffer[1];
    }
    LowMemoryArena::Free(apb);
    LowMemoryArena::Free(buffer);
    return own;
}

} // namespace

// Byte helpers of the APB.
WORD ApbWord(const BYTE* block, int offset)
{
    return TranWord(block, offset);
}
void ApbPutWord(BYTE* block, int offset, WORD value)
{
    TranPutWord(block, offset, value);
}
BYTE* ApbPointer(const BYTE* block, int offset, size_t bytes)
{
    return static_cast<BYTE*>(LowMemoryArena::Pointer(TranLong(block, offset), bytes));
}
void ApbPutPointer(BYTE* block, int offset, const void* pointer)
{
    TranPutLong(block, offset, LowMemoryArena::Address32(pointer));
}

// Library core.

TRAN_CHANNEL* TranGetChannel(UCHAR channelId)
{
    if (g_tran == nullptr || channelId >= QNL4_USER_SLOTS)
        return nullptr;
    return g_tran->channels[channelId].get();
}

TRAN_DEVICE* TranGetDevice(LONG devIndex)
{
    if (g_tran == nullptr || devIndex < 0 || devIndex >= QNL4_DEVICE_SLOTS)
        return nullptr;
    return g_tran->devices[devIndex].get();
}

TranGlobal* TranGetGlobal()
{
    return g_tran.get();
}

LONG TranInit()
{
    g_tran = std::make_unique<TranGlobal>();
    TRAN_TIMER_HOOKS hooks;
    hooks.engineTimeout = &qnl4_timeout;
    hooks.runRqbs = &TranRunRqbs;
    hooks.probeRepeat = &scp_fdl_probe_retry;
    hooks.dpTick = &dpv2m_delay_tick;
    TranTimersInit(hooks);
    hlp_qnl4_init();
    dpv2m_init(DPV2M_CHANNELS, DPV2M_CONNECTIONS);
    return 1;
}

void TranExit()
{
    g_probeRepeats.clear();
    hlp_qnl4_exit();
    dpv2m_exit();
    TranTimersExit();
    g_tran.reset();
}

namespace
{
// One string value under a key, cut to the destination size less one: 1 found, 0 not (an
// empty value counts as missing).
int ReadRegText(const char* function, const std::string& key, const char* name, char* destination, size_t size)
{
    std::u16string text;
    const NTSTATUS status = KhRegQueryString(key, name, &text);
    if (!NT_SUCCESS(status))
    {
        // The value is optional: a key without it reads as the empty default; a key that
        // cannot be read fails the query.
        if (!KhRegKeyExists(key))
        {
            trc_driver_print(function, TRC_WARNING, kLibTag, __FILE__, __LINE__, "Query returnes 0x%x!",
                             static_cast<unsigned>(status));
            return 0;
        }
        text.clear();
    }
    if (text.empty())
    {
        trc_driver_print(function, TRC_DETAIL, kLibTag, __FILE__, __LINE__, "Entry Length NULL.");
        return 0;
    }
    const std::string narrow = NarrowPath(text);
    const size_t n = std::min(narrow.size(), size - 1);
    std::memcpy(destination, narrow.data(), n);
    destination[n] = 0;
    return 1;
}
} // namespace

int OsReadReg(UCHAR channelId, const char* name, char* destination, size_t size)
{
    if (destination == nullptr || size == 0)
        return 0;
    std::memset(destination, 0, size);
    UserTable* table = OsGetUserTable();
    UserInfo* user = table != nullptr && channelId < QNL4_USER_SLOTS ? table->users[channelId] : nullptr;
    if (user == nullptr || user->registryPath.empty())
        return 0;
    return ReadRegText("OsReadReg()", NarrowPath(user->registryPath), name, destination, size);
}

int OsReadGlobReg(const char* name, char* destination, size_t size)
{
    if (destination == nullptr || size == 0)
        return 0;
    std::memset(destination, 0, size);
    return ReadRegText("OsReadGlobReg()", kTranGlobalKey, name, destination, size);
}

ULONG TranReadNumber(TRAN_CHANNEL* channel, const char* name, ULONG defaultValue)
{
    char text[16];
    if (OsReadReg(channel->id, name, text, 9) == 0)
        return defaultValue;
    return ParseNumber(text, defaultValue);
}

LONG TranCreateChannel(UCHAR channelId, LONG devIndex, ULONG* channelFlags)
{
    if (g_tran == nullptr || devIndex < 0 || devIndex >= QNL4_DEVICE_SLOTS || channelId >= QNL4_USER_SLOTS ||
        g_tran->channels[channelId] != nullptr)
    {
        LIB_FATAL(channelId, devIndex);
        return SCP_RESOURCE;
    }
    auto channel = std::make_unique<TRAN_CHANNEL>();
    std::unique_ptr<TRAN_DEVICE>& slot = g_tran->devices[devIndex];
    const bool newDevice = slot == nullptr;
    if (newDevice)
    {
        slot = std::make_unique<TRAN_DEVICE>();
        TRAN_DEVICE* device = slot.get();
        device->id = static_cast<BYTE>(devIndex);
        device->path = static_cast<BYTE>(0x80 | devIndex);
        device->device = device;
        device->state = 1;
        device->channels = 1;
        char unit[20];
        channel->id = channelId; // the user's registry path is read through the channel id
        if (OsReadReg(channelId, "Unit", unit, 19) != 0)
        {
            if (StartsNoCase(unit, "sbus"))
                device->l2_rqb_count = device->l2_buf_count = 133;
            else if (StartsNoCase(unit, "pcicard") || StartsNoCase(unit, "pcmcard") || StartsNoCase(unit, "cbcard"))
            {
                device->check_lsaps = 1;
                LibTrace("TranCreateChannel()", "CheckLSAPs on");
            }
        }
    }
    else
    {
        ++slot->channels;
    }
    channel->is_channel = 1;
    channel->id = channelId;
    channel->path = channelId;
    channel->device = slot.get();
    char text[16];
    ULONG flags = 6;
    if (OsReadReg(channelId, "ts_device", text, sizeof(text)) != 0 && text[0] == '1')
        flags = 1;
    else if (OsReadReg(channelId, "soft_entry", text, sizeof(text)) != 0 &&
             (EqualNoCase(text, "GET_CONFIG") || EqualNoCase(text, "search_baud")))
        flags = 0;
    else if (OsReadReg(channelId, "L4_Force_Dpt", text, sizeof(text)) != 0 && EqualNoCase(text, "YES"))
        flags = 4;
    channel->flags = flags;
    g_tran->channels[channelId] = std::move(channel);
    TRAN_CHANNEL* created = g_tran->channels[channelId].get();
    created->l4Timeout = static_cast<WORD>(TranReadNumber(created, "l4_timeout", 181));
    *channelFlags = flags;
    return 0;
}

void TranSetChannelFlags(UCHAR channelId, ULONG flags)
{
    if (TRAN_CHANNEL* channel = TranGetChannel(channelId))
        channel->flags = flags;
}

namespace
{
// The exclusion list: numbers and ranges separated by commas. Marks SAPs excluded (state
// 2) into the set; false for a malformed list.
bool ParseExcludes(const char* text, bool marks[256])
{
    const char* p = text;
    while (*p != 0)
    {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        ULONG a = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            a = a * 10 + static_cast<ULONG>(*p++ - '0');
        ULONG b = a;
        if (*p == '-')
        {
            ++p;
            if (!std::isdigit(static_cast<unsigned char>(*p)))
                return false;
            b = 0;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                b = b * 10 + static_cast<ULONG>(*p++ - '0');
        }
        if (a > b || b > 250)
            return false;
        for (ULONG sap = a; sap <= b; ++sap)
            marks[sap] = true;
        if (*p == ',')
            ++p;
        else if (*p != 0)
            return false;
    }
    return true;
}
} // namespace

LONG TranReadSaps(TRAN_CHANNEL* channel, int initialise)
{
    TRAN_DEVICE* device = channel->device;
    const ULONG low = TranReadNumber(channel, "l4_min_sap", 20);
    const ULONG high = TranReadNumber(channel, "l4_max_sap", 48);
    if (low == 0 || high < low || high > 250)
        return SCP_SAPS_INVALID;
    if (initialise != 0)
    {
        device->minSap = low;
        device->maxSap = high;
        for (ULONG sap = 0; sap <= 250; ++sap)
            device->cn_table[sap].cn_state = 2;
        for (ULONG sap = low; sap <= high; ++sap)
            device->cn_table[sap].cn_state = 0;
    }
    else if (device->minSap != low || device->maxSap != high)
    {
        return SCP_SAPS_DIFFER;
    }
    const LONG excludes = TranReadExcludeSaps(channel, "l4_exclude_saps", initialise);
    if (excludes != 0 || initialise == 0)
        return excludes;
    device->cn_free_head = device->cn_free_tail = 0;
    for (ULONG sap = low; sap <= high; ++sap)
    {
        if (device->cn_table[sap].cn_state != 0)
            continue;
        device->cn_table[sap].next = 0;
        if (device->cn_free_tail != 0)
            device->cn_table[device->cn_free_tail].next = static_cast<WORD>(sap);
        else
            device->cn_free_head = sap;
        device->cn_free_tail = sap;
    }
    return 0;
}

LONG TranReadExcludeSaps(TRAN_CHANNEL* channel, const char* name, int initialise)
{
    TRAN_DEVICE* device = channel->device;
    bool marks[256] = {};
    char list[256];
    const bool present = OsReadReg(channel->id, name, list, sizeof(list)) != 0;
    const bool wellFormed = !present || ParseExcludes(list, marks);
    if (initialise != 0)
    {
        // SAPs named before a malformed item stay marked.
        for (ULONG sap = 0; sap <= 250; ++sap)
        {
            if (marks[sap])
                device->cn_table[sap].cn_state = 2;
        }
        return wellFormed ? 0 : SCP_SAPS_INVALID;
    }
    if (!wellFormed)
        return SCP_SAPS_INVALID;
    for (ULONG sap = device->minSap; sap <= device->maxSap; ++sap)
    {
        if (marks[sap] != (device->cn_table[sap].cn_state == 2))
            return SCP_SAPS_DIFFER;
    }
    return 0;
}

LONG TranInitDevice(UCHAR channelId, LONG devIndex)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    TRAN_DEVICE* device = TranGetDevice(devIndex);
    if (channel == nullptr || device == nullptr || device->state != 1)
    {
        LIB_FATAL(channelId, devIndex);
        return SCP_RESOURCE;
    }
    const LONG saps = TranReadSaps(channel, 1);
    if (saps < 0)
    {
        trc_driver_print("TranInitDevice()", TRC_WARNING, kLibTag, __FILE__, __LINE__,
                         "channel_id=%2d, device_id=%2d SAPs in Registry not OK", channelId, devIndex);
        return saps;
    }
    device->initialised = 1;
    device->ownAddress = (channel->flags & 8) != 0 ? 1 : scp_fdl_read_own_address(device);
    if (!TranProvideL2Resource(device, device->l2_rqb_count, device->l2_buf_count))
    {
        trc_driver_print("TranInitDevice()", TRC_WARNING, kLibTag, __FILE__, __LINE__,
                         "TranProvideL2Resource failed -> SCP_RESOURCE");
        return SCP_RESOURCE;
    }
    device->resourcesReserved = 1;
    hlp_qnl4_init_device(channelId);
    return 0;
}

LONG TranCheckDevice(UCHAR channelId, LONG)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    return channel != nullptr ? TranReadSaps(channel, 0) : SCP_RESOURCE;
}

LONG TranUninitDevice(UCHAR channelId, LONG devIndex)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    TRAN_DEVICE* device = TranGetDevice(devIndex);
    if (channel == nullptr || device == nullptr)
        return SCP_RESOURCE;
    if ((device->initialised & 1) == 0)
        device->state = 3;
    hlp_qnl4_uninit_device(channel);
    return 0;
}

LONG TranSCPOpen(UCHAR channelId, LONG)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    if (channel == nullptr || channel->id != channelId)
    {
        LIB_FATAL(channelId, 0);
        return SCP_RESOURCE;
    }
    if ((channel->flags & 4) != 0)
    {
        if (!DptProvideL2Resource(channel, 1, 0))
            return SCP_RESOURCE;
        hlp_dpt_open_channel(channel);
    }
    TranRunRqbs();
    return 0;
}

LONG TranSCPClose(UCHAR channelId, LONG)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    if (channel == nullptr)
        return SCP_RESOURCE;
    channel->state = 2;
    scp_fdl_close(channel);
    if (channel->conns.empty())
    {
        TranCheckSCPClose(channel);
        TranRunRqbs();
        return 0;
    }
    for (bool again = true; again;)
    {
        again = false;
        for (TRAN_CONN* conn : channel->conns)
        {
            if (conn->state != 5)
            {
                TranCloseConnection(conn, false);
                again = true;
                break;
            }
        }
    }
    TranRunRqbs();
    return 0;
}

int TranFarlinkRequestActive(const TRAN_CHANNEL* channel)
{
    if (g_tran == nullptr)
        return 0;
    for (const TRAN_REQ* request = g_tran->farlinkHead; request != nullptr; request = request->next)
    {
        if (request->channel == channel)
            return 1;
    }
    return 0;
}

LONG TranFarlinkSend(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = tran_copy_request(channel, block, length, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    request->next = nullptr;
    if (g_tran->farlinkTail != nullptr)
        g_tran->farlinkTail->next = request;
    else
        g_tran->farlinkHead = request;
    g_tran->farlinkTail = request;
    // The copy itself is the request block of the remote-service path.
    const LONG sent = OsL2TsRequest(channel->id, request->copy);
    if (sent == 0)
        return 0;
    if (sent < 0)
    {
        // The link layer could not be called: the block comes back unserved.
        request->copy[scp_rb::response] = TRAN_FARLINK_UNSERVED;
    }
    TranFarlinkDone(request->copy);
    return 0;
}

void TranFarlinkDone(BYTE* block)
{
    TRAN_REQ* previous = nullptr;
    TRAN_REQ* request = g_tran != nullptr ? g_tran->farlinkHead : nullptr;
    while (request != nullptr && request->copy != block)
    {
        previous = request;
        request = request->next;
    }
    if (request == nullptr)
    {
        LIB_FATAL(LowMemoryArena::Address32(block), 0);
        return;
    }
    (previous != nullptr ? previous->next : g_tran->farlinkHead) = request->next;
    if (g_tran->farlinkTail == request)
        g_tran->farlinkTail = previous;
    request->next = nullptr;
    const WORD fill2 = TranWord(block, scp_rb::fill_length_2);
    const ULONG returned = fill2 != 0 ? scp_rb::header + TranWord(block, scp_rb::seg_length_1) + fill2
                                      : scp_rb::header + TranWord(block, scp_rb::fill_length_1);
    request->returnLength = std::min<ULONG>(returned, scp_rb::max_copy);
    TRAN_CHANNEL* channel = request->channel;
    if (channel == nullptr)
    {
        tran_free_request(request);
        return;
    }
    ReturnReq(request);
    TranCheckSCPClose(channel);
}

void TranCheckSCPClose(TRAN_CHANNEL* channel)
{
    if (channel->state != 2 || !channel->conns.empty() || TranFarlinkRequestActive(channel) != 0 ||
        channel->inFlight != 0)
        return;
    // The DP engine's channel closes first; its confirmation signals the close.
    if (L4_RQB* close = channel->dpCloseBlock)
    {
        channel->dpCloseBlock = nullptr;
        qnl4_queue_upper_done(close, &hlp_dpt_call_close_channel);
        return;
    }
    OsEvent(channel->id, TRAN_EVENT_SCP_CLOSE, 0);
}

void TranDeleteChannel(UCHAR channelId)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    if (channel == nullptr)
        return;
    for (TRAN_REQ* request : channel->done)
        tran_free_request(request);
    channel->done.clear();
    // A remote-service block that the link layer still holds stays allocated until it comes
    // back; it then has no channel to go to.
    for (TRAN_REQ* request = g_tran->farlinkHead; request != nullptr; request = request->next)
    {
        if (request->channel == channel)
            request->channel = nullptr;
    }
    TRAN_DEVICE* device = channel->device;
    if (--device->channels <= 0)
        g_tran->devices[device->id].reset();
    g_tran->channels[channelId].reset();
}

LONG TranSCPSend(UCHAR channelId, BYTE* block, ULONG length)
{
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    if (channel == nullptr)
        return SCP_RESOURCE;
    if (length < scp_rb::header)
    {
        trc_driver_print("TranSCPSend()", TRC_WARNING, kLibTag, __FILE__, __LINE__, "channel_id=%2d   ERROR: SCP_PARAM",
                         channelId);
        return SCP_PARAM;
    }
    LONG result = SCP_ILLEGAL_SUBSYSTEM;
    switch (block[scp_rb::subsystem])
    {
    case SCP_SUBSYS_L2:
        result = scp_fdl_request(channel, block, length);
        break;
    case SCP_SUBSYS_TRAN:
        if ((channel->flags & 6) != 0)
            result = SCPSendTran(channel, block, length);
        break;
    case SCP_SUBSYS_DP_DIAG:
        if ((channel->flags & 2) != 0 && ((channel->flags & 8) == 0 || (channel->flags & 4) != 0))
            result = scp_fdl_dp_diag_request(channel, block, length);
        break;
    case SCP_SUBSYS_FARLINK:
        if ((channel->flags & 1) != 0)
            result = TranFarlinkSend(channel, block, length);
        break;
    default:
        break;
    }
    if (result == SCP_ILLEGAL_SUBSYSTEM)
    {
        trc_driver_print("TranSCPSend()", TRC_WARNING, kLibTag, __FILE__, __LINE__,
                         "channel_id=%2d   ERROR: SCP_ILLEGAL_SUBSYSTEM", channelId);
        return result;
    }
    TranRunRqbs();
    LibTrace("TranSCPSend()", "TranRunRqbs() returned");
    return result;
}

LONG TranSCPReceive(UCHAR channelId, BYTE* buffer, ULONG room, ULONG* length)
{
    *length = 0;
    TRAN_CHANNEL* channel = TranGetChannel(channelId);
    if (channel == nullptr || channel->done.empty())
        return 0;
    TRAN_REQ* request = channel->done.front();
    if (room < request->returnLength)
    {
        OsSignalUser(channelId);
        return SCP_PARAM;
    }
    channel->done.pop_front();
    if (request->copy != nullptr)
        OsMemCopy(buffer, request->copy, request->returnLength);
    *length = request->returnLength;
    tran_free_request(request);
    return 0;
}

// Transport connections.

TRAN_CONN* tran_find_connection(TRAN_CHANNEL* channel, WORD reference)
{
    const BYTE slot = static_cast<BYTE>(reference & 0xFF);
    TRAN_DEVICE* device = channel->device;
    if (slot >= kTranConnSlots || device->connSeq[slot] != (reference >> 8))
        return nullptr;
    TRAN_CONN* conn = device->connTable[slot];
    return conn != nullptr && conn->channel == channel ? conn : nullptr;
}

void ReturnReq(TRAN_REQ* request)
{
    TRAN_CHANNEL* channel = request->channel;
    if (request->copy == nullptr)
    {
        if ((trc_level() & TRC_INFO) != 0)
            trc_driver_print("ReturnReq()", TRC_INFO, kLibTag, __FILE__, __LINE__, "rb2_ptr == TRAN_NULL");
        tran_free_request(request);
        return;
    }
    if ((trc_level() & TRC_INFO) != 0)
    {
        const BYTE* copy = request->copy;
        trc_driver_print("ReturnReq()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                         "ch=%3d opc=%s resp=%.16s s1=%4d f1=%4d s2=%4d f2=%4d len=%4d", static_cast<int>(channel->id),
                         TranCodeName(copy[scp_rb::opcode], g_scpOpcodeNames),
                         TranCodeName(TranWord(copy, scp_rb::response), g_tranResponseNames),
                         static_cast<int>(TranWord(copy, scp_rb::seg_length_1)),
                         static_cast<int>(TranWord(copy, scp_rb::fill_length_1)),
                         static_cast<int>(TranWord(copy, scp_rb::seg_length_2)),
                         static_cast<int>(TranWord(copy, scp_rb::fill_length_2)),
                         static_cast<int>(request->returnLength));
    }
    channel->done.push_back(request);
    OsSignalUser(channel->id);
}

void TranRemoveConnection(TRAN_CONN* conn)
{
    TRAN_CHANNEL* channel = conn->channel;
    std::erase(channel->conns, conn);
    if (conn->pendingClose != nullptr)
        ReturnReq(conn->pendingClose);
    TRAN_DEVICE* device = channel->device;
    if (device->connTable[conn->slot] == conn)
        device->connTable[conn->slot] = nullptr;
    OsDelete(conn);
    TranCheckSCPClose(channel);
}

void TranCloseConnection(TRAN_CONN* conn, bool deferred)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print("TranCloseConnection()", TRC_INFO, kLibTag, __FILE__, __LINE__, "l4_rqb_ptr=0x%08x",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(conn->closeBlock)));
    if (conn->pendingAwaitClose != nullptr)
    {
        if ((trc_level() & TRC_INFO) != 0)
            trc_driver_print("TranCloseConnection()", TRC_INFO, kLibTag, __FILE__, __LINE__, "return AWAIT_CLOSE");
        SetResponse(conn->pendingAwaitClose, OK_RESP);
        ReturnReq(conn->pendingAwaitClose);
        conn->pendingAwaitClose = nullptr;
    }
    if (conn->state == 1)
    {
        TranRemoveConnection(conn);
        return;
    }
    conn->state = 5;
    L4_RQB* close = conn->closeBlock;
    conn->closeBlock = nullptr;
    if (close == nullptr)
        return;
    if (conn->kind == 0)
    {
        close->handle = conn->channel->dpHandle;
        if (deferred)
            qnl4_queue_upper_done(close, &hlp_dpt_call_request);
        else
            dpv2m_request(close);
        return;
    }
    if (conn->kind != 1)
        return;
    TRAN_DEVICE* device = conn->channel->device;
    if (conn->pendingAwait != nullptr)
    {
        tran_free_request(static_cast<TRAN_REQ*>(close->user));
        close->opcode = L4_OPC_WITHDRAW_AWAIT_CONNECT_TG;
        close->user = conn;
    }
    if (close->handle != device->engine_handle)
        LIB_FATAL(close->handle, device->engine_handle);
    close->handle = device->engine_handle;
    if (deferred)
        qnl4_queue_upper_done(close, &hlp_qnl4_call_request);
    else
        qnl4_request(close);
}

namespace
{
TRAN_REQ* CopyWhole(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    return tran_copy_request(channel, block, length, length);
}

LONG scp_tran_open(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    TRAN_DEVICE* device = channel->device;
    int slot = -1;
    for (int i = 0; i < kTranConnSlots; ++i)
    {
        if (device->connTable[i] == nullptr)
        {
            slot = i;
            break;
        }
    }
    auto* conn = slot >= 0 ? OsNew<TRAN_CONN>() : nullptr;
    if (conn == nullptr)
    {
        SetResponse(request, NO_RESOURCES);
        ReturnReq(request);
        return 0;
    }
    BYTE& seq = device->connSeq[slot];
    seq = seq >= 127 ? 1 : static_cast<BYTE>(seq + 1);
    conn->slot = static_cast<ULONG>(slot);
    conn->channel = channel;
    conn->state = 1;
    device->connTable[slot] = conn;
    channel->conns.push_back(conn);
    TranPutWord(request->copy, scp_rb::reference, static_cast<WORD>(seq << 8 | slot));
    SetResponse(request, OK_RESP);
    ReturnReq(request);
    return 0;
}

// The probe of a partner's FDL status: which engine serves a partner that the live list
// does not show.

void scp_fdl_probe_timeout(USHORT, ULONG userId)
{
    TRAN_REQ* request = rqb_index_get(static_cast<WORD>(userId));
    if (request != nullptr && request->conn != nullptr)
        request->conn->probeTimedOut = 1;
}

// Ends a probe: its timer, index and block go; the request comes back.
void EndProbe(TRAN_REQ* request, BYTE* apb, bool remove)
{
    TRAN_CONN* conn = request->conn;
    TranStopTimer(conn->probeTimer);
    TranFreeTimer(conn->probeTimer);
    rqb_index_free(ApbWord(apb, apb::usr));
    OsL2FreeRqb(request->channel->id, apb);
    if (remove)
    {
        ReturnReq(request);
        TranRemoveConnection(conn);
    }
}

bool scp_fdl_probe_send(TRAN_CHANNEL* channel, BYTE* apb)
{
    const LONG result = OsL2Request(channel->id, apb);
    // A link layer that answers at once has the confirmation in the block already.
    if (result == 1)
        qnl4_queue_lower_done(apb);
    return result == 0 || result == 1;
}

bool scp_fdl_probe_start(TRAN_REQ* request, BYTE station)
{
    TRAN_CONN* conn = request->conn;
    TRAN_CHANNEL* channel = request->channel;
    if (TranAllocTimer(1, TRAN_TIME_BASE_10MS, &conn->probeTimer, &scp_fdl_probe_timeout) != TRAN_TIMER_OK)
        return false;
    BYTE* apb = OsL2AllocRqb(channel->id, apb::size);
    const WORD index = apb != nullptr ? rqb_index_alloc(request) : 0;
    if (index == 0)
    {
        if (apb != nullptr)
            OsL2FreeRqb(channel->id, apb);
        TranFreeTimer(conn->probeTimer);
        return false;
    }
    conn->probeTimedOut = 0;
    const ULONG time = static_cast<ULONG>(TranWord(request->copy, scp_rb::probe_time)) * 52 / 10;
    TranStartTimer(conn->probeTimer, index, static_cast<WORD>(std::min<ULONG>(time, 0xFFFF)));
    std::memset(apb, 0, 24);
    apb[apb::opcode] = L2_MAC_REQUEST_LOW;
    ApbPutWord(apb, apb::usr, index);
    apb[apb::rem_adr] = station;
    apb[apb::req_fc] = L2_FDL_STATUS;
    if (!scp_fdl_probe_send(channel, apb))
    {
        TranStopTimer(conn->probeTimer);
        TranFreeTimer(conn->probeTimer);
        rqb_index_free(index);
        OsL2FreeRqb(channel->id, apb);
        return false;
    }
    return true;
}

void scp_fdl_probe_confirm(BYTE* apb)
{
    TRAN_REQ* request = rqb_index_get(ApbWord(apb, apb::usr));
    if (request == nullptr || request->conn == nullptr)
    {
        LIB_FATAL(ApbWord(apb, apb::usr), 0);
        return;
    }
    TRAN_CONN* conn = request->conn;
    BYTE status = apb[apb::rsp_st];
    // A DP-only connection takes every station that answers as passive.
    if (conn->kind == 0 && (status == 0x20 || status == 0x30))
        status = 0x00;
    if (conn->state == 5)
    {
        SetResponse(request, OK_CLOSED_RESP);
        EndProbe(request, apb, true);
        return;
    }
    if (status == 0x30)
    {
        // An active station: the QnL4 engine serves it.
        EndProbe(request, apb, false);
        conn->kind = 1;
        TranConnectQnL4(request);
        return;
    }
    if (status == 0x00)
    {
        // A passive station: the DP engine serves it.
        EndProbe(request, apb, false);
        conn->kind = 0;
        hlp_dpt_connect(request);
        return;
    }
    if (conn->probeTimedOut == 0)
    {
        apb[apb::opcode] = L2_MAC_REQUEST_LOW;
        g_probeRepeats.push_back(apb);
        return;
    }
    EndProbe(request, apb, true); // LOC_TIMEOUT stays the response
}

void scp_fdl_probe_retry()
{
    std::deque<BYTE*> repeats;
    repeats.swap(g_probeRepeats);
    for (BYTE* apb : repeats)
    {
        TRAN_REQ* request = rqb_index_get(ApbWord(apb, apb::usr));
        if (request == nullptr)
            continue;
        if (!scp_fdl_probe_send(request->channel, apb))
            EndProbe(request, apb, true);
    }
}

LONG scp_tran_connect(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    SetResponse(request, LOC_TIMEOUT);
    auto refuse = [&](WORD response)
    {
        SetResponse(request, response);
        ReturnReq(request);
        return 0;
    };
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    if (conn == nullptr)
        return refuse(UNKNOWN_REFERENCE);
    if (conn->state != 1)
        return refuse(INVALID_REQ);
    const BYTE opcode = block[scp_rb::opcode];
    bool wildcard = false;
    // The address lies within what the caller sent.
    const ULONG fill = std::min<ULONG>({TranWord(block, scp_rb::fill_length_1), length - scp_rb::header, 1024});
    const BYTE* data = request->copy + scp_rb::header;
    const bool passive = opcode == AWAIT_CONN_REQ_TRAN || opcode == AWAIT_CONN_REQ_USER;
    if (!parse_connect_address(nullptr, data, fill, 0, passive ? kAddressFormPassive : kAddressFormActive, &wildcard))
        return refuse(ILLEGAL_ADDRESS);
    BYTE station = 0;
    if (!passive)
    {
        // The station is byte 4 of remote_address (after routed and the local selector).
        const BYTE* remote_address = data + 2 + data[1] + 1;
        station = remote_address[4];
        if (station >= 127)
            return refuse(ILLEGAL_ADDRESS);
    }
    if (opcode == SEND_CONN_EXT_REQ)
    {
        const WORD offset2 = TranWord(block, scp_rb::offset_2);
        if (offset2 + 2 <= scp_rb::max_copy)
        {
            request->copy[offset2] = 0x30;
            request->copy[offset2 + 1] = 0;
        }
    }
    const ULONG flags = channel->flags;
    if (passive)
    {
        if ((flags & 2) == 0)
            return refuse(INVALID_REQ);
        conn->kind = 1;
    }
    else if ((flags & 6) == 4)
        conn->kind = 0;
    else if ((flags & 6) == 2)
        conn->kind = 1;
    else if ((flags & 6) == 0)
        return refuse(INVALID_REQ);
    else if ((flags & 8) != 0)
        conn->kind = 2;
    else
        conn->kind = channel->device->stationTable[station] != 0 ? 1 : 2;
    conn->state = 3;
    request->conn = conn;
    if (conn->kind == 1)
    {
        TranConnectQnL4(request);
        return 0;
    }
    // The partner's FDL status decides which engine serves it.
    if (scp_fdl_probe_start(request, station))
        return 0;
    conn->state = 1;
    return refuse(NO_RESOURCES);
}

// A DP connection reaches its engine connection only once the engine has opened one for
// it (the connect's close block stands for that); before, the engine number would name
// another connection's.
bool DpEngineHolds(const TRAN_CONN* conn)
{
    return conn->kind == 0 && conn->closeBlock != nullptr;
}

LONG scp_tran_send(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    auto refuse = [&](WORD response)
    {
        SetResponse(request, response);
        ReturnReq(request);
        return 0;
    };
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    if (conn == nullptr)
        return refuse(UNKNOWN_REFERENCE);
    const WORD fill = TranWord(block, scp_rb::fill_length_1);
    if (conn->kind == 0)
    {
        if (block[scp_rb::opcode] == SEND_DATA)
            return refuse(INVALID_REQ);
        if (fill > 240 || static_cast<ULONG>(scp_rb::header + fill) > length)
            return refuse(BUFFER_TOO_LONG);
        if (!DpEngineHolds(conn))
            return refuse(INVALID_REQ);
        request->conn = conn;
        hlp_dpt_send(request);
        return 0;
    }
    if (conn->kind != 1)
        return refuse(INVALID_REQ);
    if (fill > 1024 || static_cast<ULONG>(scp_rb::header + fill) > length)
        return refuse(BUFFER_TOO_LONG);
    request->conn = conn;
    hlp_qnl4_send(request);
    return 0;
}

LONG scp_tran_receive(TRAN_CHANNEL* channel, const BYTE* block, ULONG)
{
    // Only the header is copied; the data comes from the partner.
    TRAN_REQ* request = tran_copy_request(channel, block, scp_rb::header, scp_rb::header);
    if (request == nullptr)
        return SCP_RESOURCE;
    auto refuse = [&](WORD response)
    {
        SetResponse(request, response);
        ReturnReq(request);
        return 0;
    };
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    if (conn == nullptr)
        return refuse(UNKNOWN_REFERENCE);
    const WORD segment = TranWord(block, scp_rb::seg_length_1);
    if (segment > 1024)
        return refuse(BUFFER_TOO_LONG);
    if (conn->kind != 1 && !DpEngineHolds(conn))
        return refuse(INVALID_REQ);
    request->conn = conn;
    if (conn->kind == 0)
        hlp_dpt_receive(request);
    else
        hlp_qnl4_receive(request);
    return 0;
}

LONG scp_tran_close(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
    {
        if (conn != nullptr && conn->state != 5)
            TranCloseConnection(conn, false);
        return SCP_RESOURCE;
    }
    if (conn == nullptr || conn->state == 5)
    {
        SetResponse(request, UNKNOWN_REFERENCE);
        ReturnReq(request);
        return 0;
    }
    if (conn->pendingClose != nullptr)
    {
        SetResponse(request, DUP_REQ);
        ReturnReq(request);
        return 0;
    }
    conn->pendingClose = request;
    SetResponse(request, OK_RESP);
    TranCloseConnection(conn, false);
    return 0;
}

LONG scp_tran_await_close(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
    {
        if (conn != nullptr && conn->state != 5)
            TranCloseConnection(conn, false);
        return SCP_RESOURCE;
    }
    if (conn == nullptr || conn->state == 5 || conn->closeBlock == nullptr)
    {
        SetResponse(request, UNKNOWN_REFERENCE);
        ReturnReq(request);
        return 0;
    }
    if (conn->pendingAwaitClose != nullptr)
    {
        SetResponse(request, DUP_REQ);
        ReturnReq(request);
        return 0;
    }
    SetResponse(request, OK_RESP);
    conn->pendingAwaitClose = request;
    return 0;
}

LONG scp_tran_accept(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    if (conn == nullptr || conn->kind != 1)
    {
        SetResponse(request, conn == nullptr ? UNKNOWN_REFERENCE : INVALID_REQ);
        ReturnReq(request);
        return 0;
    }
    request->conn = conn;
    hlp_qnl4_accept(request);
    return 0;
}

// The data records of a DP connection: a read copies only the header, the data comes from
// the partner.
LONG scp_tran_ds_read(TRAN_CHANNEL* channel, const BYTE* block, ULONG)
{
    TRAN_REQ* request = tran_copy_request(channel, block, scp_rb::header, scp_rb::header);
    if (request == nullptr)
        return SCP_RESOURCE;
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    // The answer is written at offset_1 of the private copy: it must fit there.
    const bool fits = TranWord(block, scp_rb::offset_1) + 244 <= scp_rb::max_copy;
    if (conn == nullptr || !DpEngineHolds(conn) || !fits)
    {
        SetResponse(request, conn == nullptr ? UNKNOWN_REFERENCE : INVALID_REQ);
        ReturnReq(request);
        return 0;
    }
    request->conn = conn;
    hlp_dpt_ds_read(request);
    return 0;
}

LONG scp_tran_ds_write(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    TRAN_CONN* conn = tran_find_connection(channel, TranWord(block, scp_rb::reference));
    const WORD offset = TranWord(block, scp_rb::offset_1);
    const WORD fill = TranWord(block, scp_rb::fill_length_1);
    WORD response = 0;
    if (conn == nullptr)
        response = UNKNOWN_REFERENCE;
    else if (!DpEngineHolds(conn) || offset < scp_rb::header || offset + 4 + 244 > scp_rb::max_copy)
        response = INVALID_REQ;
    else if (fill > 240 || static_cast<ULONG>(offset) + fill > length)
        response = BUFFER_TOO_LONG;
    if (response != 0)
    {
        SetResponse(request, response);
        ReturnReq(request);
        return 0;
    }
    request->conn = conn;
    hlp_dpt_ds_write(request);
    return 0;
}
} // namespace

LONG SCPSendTran(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print("SCPSendTran()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                         "opc=%s            s1=%4d f1=%4d s2=%4d f2=%4d len=%4d",
                         TranCodeName(block[scp_rb::opcode], g_scpOpcodeNames),
                         static_cast<int>(TranWord(block, scp_rb::seg_length_1)),
                         static_cast<int>(TranWord(block, scp_rb::fill_length_1)),
                         static_cast<int>(TranWord(block, scp_rb::seg_length_2)),
                         static_cast<int>(TranWord(block, scp_rb::fill_length_2)), static_cast<int>(length));
    switch (block[scp_rb::opcode])
    {
    case OPEN_REQ:
        return scp_tran_open(channel, block, length);
    case SEND_CONN_REQ:
    case AWAIT_CONN_REQ_TRAN:
    case AWAIT_CONN_REQ_USER:
    case SEND_CONN_EXT_REQ:
        return scp_tran_connect(channel, block, length);
    case SEND_DATA:
    case SEND_EOM_DATA:
        return scp_tran_send(channel, block, length);
    case RECEIVE_DATA:
        return scp_tran_receive(channel, block, length);
    case CLOSE_REQ:
        return scp_tran_close(channel, block, length);
    case AWAIT_CLOSE:
        return scp_tran_await_close(channel, block, length);
    case ACCEPT_CONN_REQ:
        return scp_tran_accept(channel, block, length);
    case DS_READ_REQ:
        return scp_tran_ds_read(channel, block, length);
    case DS_WRITE_REQ:
        return scp_tran_ds_write(channel, block, length);
    default:
        return SCP_ILLEGAL_OPCODE;
    }
}

// The QnL4 completion routine.
void HlpQnl4RequestUpperDone(L4_RQB* rqb)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print("HlpQnl4RequestUpperDone()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                         "opcode=%s, response=%s, cn_id=%3d, handle=0x%02x", TranCodeName(rqb->opcode, g_l4OpcodeNames),
                         TranCodeName(rqb->response, g_l4ResponseNames), rqb->cn_id, rqb->handle);
    const WORD converted = TranConvertRspLSAToSCI(rqb->response);
    switch (rqb->opcode)
    {
    case L4_OPC_OPEN:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        request->conn->cnId = rqb->cn_id;
        SetResponse(request, converted);
        if (rqb->response == L4_RSP_OK && (trc_level() & TRC_INFO) != 0)
            trc_driver_print("HlpQnl4RequestUpperDone()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                             "ALLOC_CN dev_id=%2d cn_id=%d", ConnDevId(request->conn), static_cast<int>(rqb->cn_id));
        return;
    }
    case L4_OPC_AWAIT_CONNECT_TG:
    case L4_OPC_CONNECT:
    case L4_OPC_AWAIT_CONNECT_T:
    case L4_OPC_AWAIT_CONNECT_U:
    {
        const bool wildcard = rqb->opcode == L4_OPC_AWAIT_CONNECT_TG;
        TRAN_CONN* conn = nullptr;
        TRAN_REQ* request = nullptr;
        if (wildcard)
        {
            conn = static_cast<TRAN_CONN*>(rqb->user);
            request = conn->pendingAwait;
            conn->pendingAwait = nullptr;
            conn->cnId = rqb->cn_id;
            if (rqb->response != L4_RSP_OK)
            {
                SetResponse(request, converted);
                hlp_free_address(rqb->address);
                hlp_qnl4_free_rqb(rqb);
                ReturnReq(request);
                return;
            }
            if ((trc_level() & TRC_INFO) != 0)
            {
                const int devId = ConnDevId(conn);
                trc_driver_print("HlpQnl4RequestUpperDone()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                                 "ALLOC_CN dev_id=%2d cn_id=%d", devId, static_cast<int>(rqb->cn_id));
                trc_driver_print("HlpQnl4RequestUpperDone()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                                 "AWAIT_CONNECT_TG dev_id=%d handle=%d", devId, static_cast<int>(rqb->handle));
            }
        }
        else
        {
            request = static_cast<TRAN_REQ*>(rqb->user);
            conn = request->conn;
        }
        SetResponse(request, converted);
        if (conn->closeBlock != nullptr)
            conn->closeBlock->cn_id = rqb->cn_id;
        if (conn->state == 5)
        {
            hlp_free_address(rqb->address);
            hlp_qnl4_free_rqb(rqb);
            TranCloseConnection(conn, true);
        }
        else if (rqb->response == L4_RSP_OK)
        {
            if (rqb->opcode != L4_OPC_CONNECT)
            {
                // The partner's address goes back to the caller in the connect-address format.
                BYTE* copy = request->copy;
                const WORD offset = TranWord(copy, scp_rb::offset_1);
                if (offset + 300 <= scp_rb::max_copy)
                {
                    const WORD length = static_cast<WORD>(write_partner_address(rqb->address, copy + offset));
                    TranPutWord(copy, scp_rb::fill_length_1, length);
                    if (TranWord(copy, scp_rb::seg_length_1) < length)
                        TranPutWord(copy, scp_rb::seg_length_1, length);
                    request->returnLength = std::max<ULONG>(request->returnLength, offset + length);
                }
            }
            hlp_free_address(rqb->address);
            rqb->address = nullptr;
            conn->state = 4;
            rqb->handle = conn->channel->device->engine_handle;
            if (wildcard)
            {
                // The automatic accept; the request is returned when it completes.
                rqb->opcode = L4_OPC_ACCEPT;
                rqb->user = request;
                request->conn = conn;
                FillConnectParameters(rqb, conn->channel, 0, true);
                qnl4_queue_upper_done(rqb, &hlp_qnl4_call_request);
                return;
            }
            if (rqb->opcode == L4_OPC_AWAIT_CONNECT_U)
            {
                hlp_qnl4_free_rqb(rqb); // the user accepts with ACCEPT_CONN_REQ
            }
            else
            {
                rqb->opcode = L4_OPC_AWAIT_DISCONNECT;
                rqb->user = conn;
                qnl4_queue_upper_done(rqb, &hlp_qnl4_call_request);
            }
        }
        else
        {
            if (rqb->response == L4_RSP_ERR_REM_ABORT)
                SetResponse(request, CONN_REJECT);
            hlp_free_address(rqb->address);
            hlp_qnl4_free_rqb(rqb);
            TranCloseConnection(conn, true);
        }
        ReturnReq(request);
        return;
    }
    case L4_OPC_ACCEPT:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        TRAN_CONN* conn = request->conn;
        SetResponse(request, converted);
        if (rqb->response == L4_RSP_OK && conn != nullptr)
        {
            rqb->opcode = L4_OPC_AWAIT_DISCONNECT;
            rqb->user = conn;
            rqb->handle = conn->channel->device->engine_handle;
            qnl4_queue_upper_done(rqb, &hlp_qnl4_call_request);
        }
        else
        {
            hlp_qnl4_free_rqb(rqb);
        }
        ReturnReq(request);
        return;
    }
    case L4_OPC_SEND:
    case L4_OPC_SEND_EOM:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        SetResponse(request, converted);
        hlp_qnl4_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    case L4_OPC_RECEIVE:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        SetResponse(request, converted);
        WORD fill = 0;
        if (rqb->response == L4_RSP_OK || rqb->response == L4_RSP_OK_EOM)
            fill = rqb->seg[0].seg_len;
        TranPutWord(request->copy, scp_rb::fill_length_1, fill);
        request->returnLength = TranWord(request->copy, scp_rb::offset_1) + fill;
        hlp_qnl4_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    case L4_OPC_AWAIT_DISCONNECT:
    {
        auto* conn = static_cast<TRAN_CONN*>(rqb->user);
        hlp_qnl4_free_rqb(rqb);
        if (conn->state != 5)
            TranCloseConnection(conn, true);
        return;
    }
    case L4_OPC_CLOSE:
    {
        auto* wrapper = static_cast<TRAN_REQ*>(rqb->user);
        TRAN_CONN* conn = wrapper->conn;
        if (wrapper->copy != nullptr && wrapper->copy[scp_rb::opcode] == CLOSE_REQ)
            SetResponse(wrapper, converted);
        if (rqb->response == L4_RSP_OK && conn != nullptr && (trc_level() & TRC_INFO) != 0)
            trc_driver_print("HlpQnl4RequestUpperDone()", TRC_INFO, kLibTag, __FILE__, __LINE__,
                             " FREE_CN dev_id=%2d cn_id=%d", ConnDevId(conn), static_cast<int>(rqb->cn_id));
        hlp_qnl4_free_rqb(rqb);
        wrapper->conn = nullptr;
        if (conn != nullptr)
            TranRemoveConnection(conn);
        tran_free_request(wrapper);
        return;
    }
    case L4_OPC_OPEN_CHANNEL:
    {
        auto* channel = static_cast<TRAN_CHANNEL*>(rqb->user);
        TRAN_DEVICE* device = channel->device;
        if (rqb->response == L4_RSP_OK)
        {
            device->engine_handle = rqb->chan_index;
            device->state = 3;
            LibTrace("HlpQnl4RequestUpperDone()", "QnL4-Device-Kanal geoeffnet!!!");
            OsEvent(channel->id, TRAN_EVENT_INIT_DEVICE, 0);
        }
        else
        {
            LibTrace("HlpQnl4RequestUpperDone()", "QnL4-Device-Kanal nicht geoeffnet!!!");
            OsEvent(channel->id, TRAN_EVENT_INIT_DEVICE, SCP_RESOURCE);
        }
        return;
    }
    case L4_OPC_CLOSE_CHANNEL:
    {
        auto* channel = static_cast<TRAN_CHANNEL*>(rqb->user);
        TRAN_DEVICE* device = channel->device;
        TranWithdrawL2Resource(device, device->l2_rqb_count, device->l2_buf_count);
        device->resourcesReserved = 0;
        device->state = 1;
        OsEvent(channel->id, TRAN_EVENT_UNINIT_DEVICE, 0);
        return;
    }
    case L4_OPC_WITHDRAW_AWAIT_CONNECT_TG:
    {
        auto* conn = static_cast<TRAN_CONN*>(rqb->user);
        hlp_qnl4_free_rqb(rqb);
        TranRemoveConnection(conn);
        return;
    }
    default:
        LIB_FATAL(rqb->opcode, rqb->response);
        return;
    }
}

// Link-layer management (subsystem 0x22).

LONG scp_fdl_request(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    if (block[scp_rb::opcode] != 0)
    {
        tran_free_request(request);
        return SCP_ILLEGAL_OPCODE;
    }
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(apb::size));
    const WORD index = apb != nullptr ? rqb_index_alloc(request) : 0;
    if (index == 0)
    {
        LowMemoryArena::Free(apb);
        tran_free_request(request);
        return SCP_RESOURCE;
    }
    BYTE* copy = request->copy;
    TranPutWord(copy, scp_rb::response, 21);
    TranPutWord(copy, scp_rb::response_copy, 21);
    copy[scp_rb::opcode] = 1;
    apb[apb::opcode] = L2_FDL_REQUEST;
    ApbPutWord(apb, apb::usr, index);
    const WORD service = TranWord(copy, scp_rb::service);
    const WORD segment = TranWord(copy, scp_rb::seg_length_1);
    int offered = -1;
    WORD minimum = 0;
    switch (service)
    {
    case L2_FDL_READ_BUSPAR:
        offered = 242, minimum = 31;
        break;
    case L2_FDL_READ_SEARCH:
        offered = 0, minimum = 0;
        break;
    case L2_FDL_LIFELIST:
        offered = 128, minimum = 127;
        break;
    case L2_FDL_REPORT:
    case L2_FDL_AWAIT_STATE:
    case L2_FDL_WITHDRAW_STATE:
        offered = segment, minimum = segment;
        break;
    default:
        break;
    }
    const WORD offset = TranWord(copy, scp_rb::offset_1);
    if (offered < 0 || segment < minimum || offset + std::max<int>(offered, minimum) > scp_rb::max_copy)
    {
        rqb_index_free(index);
        LowMemoryArena::Free(apb);
        ReturnReq(request);
        TranRunRqbs();
        return 0;
    }
    apb[apb::fdl_svc] = static_cast<BYTE>(service & 0xFF);
    ApbPutPointer(apb, apb::fdl_buf, copy + offset);
    apb[apb::fdl_len] = static_cast<BYTE>(std::min(offered, 255));
    apb[apb::fdl_st] = 11;
    if (service == L2_FDL_AWAIT_STATE)
        ++channel->outstanding43;
    SendFdl(channel, apb);
    TranRunRqbs();
    return 0;
}

void scp_fdl_close(TRAN_CHANNEL* channel)
{
    if (channel->outstanding43 <= 0)
        return;
    // The withdraw of the outstanding state requests: an empty wrapper, a block and an index;
    // without any of them nothing is sent.
    TRAN_REQ* request = tran_copy_request(channel, nullptr, 0, 0);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(apb::size));
    const WORD index = request != nullptr && apb != nullptr ? rqb_index_alloc(request) : 0;
    if (index == 0)
    {
        tran_free_request(request);
        LowMemoryArena::Free(apb);
        return;
    }
    apb[apb::opcode] = L2_FDL_REQUEST;
    ApbPutWord(apb, apb::usr, index);
    apb[apb::fdl_svc] = L2_FDL_WITHDRAW_STATE;
    apb[apb::fdl_len] = 0;
    apb[apb::fdl_st] = 11;
    SendFdl(channel, apb);
}

LONG scp_fdl_dp_diag_request(TRAN_CHANNEL* channel, const BYTE* block, ULONG length)
{
    TRAN_REQ* request = CopyWhole(channel, block, length);
    if (request == nullptr)
        return SCP_RESOURCE;
    if (block[scp_rb::opcode] != 48)
    {
        tran_free_request(request);
        return SCP_ILLEGAL_OPCODE;
    }
    TRAN_DEVICE* device = channel->device;
    BYTE* apb = OsL2AllocRqb(device->path, apb::size);
    BYTE* buffer = apb != nullptr ? OsL2AllocBuffer(device->path, kLowerBufferSize) : nullptr;
    const WORD index = buffer != nullptr ? rqb_index_alloc(request) : 0;
    if (index == 0)
    {
        if (buffer != nullptr)
            OsL2FreeBuffer(device->path, buffer);
        if (apb != nullptr)
            OsL2FreeRqb(device->path, apb);
        tran_free_request(request);
        return SCP_RESOURCE;
    }
    TranPutWord(request->copy, scp_rb::response, 22);
    std::memset(apb, 0, 24);
    apb[apb::opcode] = L2_MAC_REQUEST_HIGH;
    apb[apb::handle] = static_cast<BYTE>(device->path + 0x28);
    ApbPutWord(apb, apb::usr, index);
    apb[apb::req_fc] = L2_SRD_HIGH;
    apb[apb::rsap] = 60;
    apb[apb::lsap] = 62;
    apb[apb::rem_adr] = static_cast<BYTE>(TranWord(request->copy, scp_rb::service) | 0x80);
    apb[apb::resp_len] =
        static_cast<BYTE>(std::min<WORD>(TranWord(request->copy, scp_rb::seg_length_1), kLowerBufferSize));
    ApbPutPointer(apb, apb::resp_buf, buffer);
    ++channel->inFlight;
    const LONG result = OsL2Request(device->path, apb);
    if (result == 1)
    {
        qnl4_queue_lower_done(apb);
    }
    else if (result != 0)
    {
        // Refused by the link layer: the request comes back without diagnosis.
        apb[apb::rsp_st] = 5;
        qnl4_queue_lower_done(apb);
    }
    return 0;
}

void scp_fdl_dp_diag_confirm(BYTE* apb)
{
    const WORD index = ApbWord(apb, apb::usr);
    TRAN_REQ* request = rqb_index_get(index);
    rqb_index_free(index);
    if (request == nullptr)
    {
        LIB_FATAL(index, 0);
        return;
    }
    TRAN_CHANNEL* channel = request->channel;
    TRAN_DEVICE* device = channel->device;
    BYTE* copy = request->copy;
    TranPutWord(copy, scp_rb::fill_length_1, 0);
    TranPutWord(copy, scp_rb::response, 22);
    BYTE* buffer = ApbPointer(apb, apb::resp_buf, 1);
    const BYTE status = apb[apb::rsp_st] & 0x0F;
    const BYTE received = apb[apb::resp_len];
    // Response data received: status 8, or 10 for the high-priority service that asked for it.
    if ((status == 8 || status == 10) && received >= 6 && buffer != nullptr)
    {
        WORD fill = received;
        if (fill > 244)
        {
            fill = 244;
            buffer[2] |= 0x80;
        }
        if (buffer[3] != 0xFF && buffer[3] != device->ownAddress)
            buffer[0] |= 0x80;
        const WORD offset = TranWord(copy, scp_rb::offset_1);
        if (offset + fill <= scp_rb::max_copy)
        {
            std::memcpy(copy + 80, buffer, fill);
            TranPutWord(copy, scp_rb::fill_length_1, fill);
            TranPutWord(copy, scp_rb::response, 0);
            request->returnLength = std::max<ULONG>(request->returnLength, 80u + fill);
        }
    }
    apb[apb::handle] = 0;
    if (buffer != nullptr)
        OsL2FreeBuffer(device->path, buffer);
    OsL2FreeRqb(device->path, apb);
    ReturnReq(request);
    --channel->inFlight;
    TranCheckSCPClose(channel);
}

void scp_fdl_confirm(BYTE* apb)
{
    const WORD index = ApbWord(apb, apb::usr);
    TRAN_REQ* request = rqb_index_get(index);
    rqb_index_free(index);
    if (request == nullptr)
    {
        LIB_FATAL(index, 0);
        return;
    }
    TRAN_CHANNEL* channel = request->channel;
    const BYTE service = apb[apb::fdl_svc];
    if (request->copy == nullptr)
    {
        if (service == L2_FDL_WITHDRAW_STATE)
            channel->outstanding43 = std::max<LONG>(0, channel->outstanding43 - 1);
        else
            LIB_FATAL(service, 0);
    }
    else
    {
        BYTE* copy = request->copy;
        const BYTE status = apb[apb::fdl_st];
        TranPutWord(copy, scp_rb::response, status);
        TranPutWord(copy, scp_rb::response_copy, status);
        const WORD offset = TranWord(copy, scp_rb::offset_1);
        switch (service)
        {
        case L2_FDL_READ_BUSPAR:
            if (status == 0)
            {
                TranPutWord(copy, scp_rb::fill_length_1, 242);
                const WORD value = TranWord(copy, offset + 4);
                const WORD mapped = value == 9 ? 255 : value == 10 ? 9 : value == 11 ? 10 : value;
                TranPutWord(copy, offset + 4, mapped);
            }
            break;
        case L2_FDL_READ_SEARCH:
            if (status == 0)
            {
                copy[40] = apb[apb::own_adr];
                copy[44] = apb[apb::peer_adr];
                copy[45] = apb[apb::peer_type];
            }
            break;
        case L2_FDL_LIFELIST:
            if (status == 0)
                TranPutWord(copy, scp_rb::fill_length_1, 127);
            break;
        case L2_FDL_REPORT:
            TranPutWord(copy, scp_rb::fill_length_1, apb[apb::fdl_len]);
            break;
        case L2_FDL_AWAIT_STATE:
            --channel->outstanding43;
            TranPutLong(copy, scp_rb::result_48, TranLong(apb, apb::fdl_buf));
            break;
        default:
            break;
        }
    }
    LowMemoryArena::Free(apb);
    ReturnReq(request);
    --channel->inFlight;
    TranCheckSCPClose(channel);
}

// The QnL4 system adaptation.

TRAN_PATH* QnL4_GET_PATH_INFO(BYTE path, BYTE** pathInfo)
{
    LIB_INFO("QnL4_GET_PATH_INFO()", "path=0x%x", static_cast<unsigned>(path));
    TRAN_PATH* record = nullptr;
    TRAN_DEVICE* device = nullptr;
    if ((path & 0x80) != 0)
    {
        device = TranGetDevice(path & 0x7F);
        record = device;
    }
    else
    {
        TRAN_CHANNEL* channel = TranGetChannel(path);
        record = channel;
        device = channel != nullptr ? channel->device : nullptr;
    }
    if (record == nullptr || device == nullptr)
        return nullptr;
    BYTE* info = record->pathInfo;
    std::memset(info, 0, 18);
    info[0] = (path & 0x80) != 0 ? 0 : 1;
    info[1] = device->id;
    info[4] = 0xFF;
    info[5] = 1; // tx_copy
    info[6] = 1; // rcv_mode
    info[7] = 1; // upper_mem
    TranPutWord(info, 8, 480);
    info[9] = 10; // retry_count (the low byte of max_rcv_len is not read in receive mode 1)
    info[11] = static_cast<BYTE>(device->l2_rqb_count - 3);
    TranPutWord(info, 12, 4);
    TranPutWord(info, 14, 40); // conn_timeout
    TranPutWord(info, 16, 1);  // retry_delay
    *pathInfo = info;
    return record;
}

WORD QnL4_RELEASE_PATH_INFO(TRAN_PATH*, BYTE*)
{
    return 1;
}

L4_RQB* QnL4_ALLOC_UPPER_RQB(TRAN_PATH*)
{
    QnL4_FATAL_ERROR('S', 1);
    return nullptr;
}
WORD QnL4_FREE_UPPER_RQB(L4_RQB*, TRAN_PATH*)
{
    QnL4_FATAL_ERROR('S', 2);
    return 0;
}
BYTE* QnL4_ALLOC_UPPER_MEM(ULONG, TRAN_PATH*)
{
    QnL4_FATAL_ERROR('S', 3);
    return nullptr;
}
BYTE* QnL4_REALLOC_UPPER_MEM(BYTE*, ULONG, TRAN_PATH*)
{
    QnL4_FATAL_ERROR('S', 4);
    return nullptr;
}
WORD QnL4_FREE_UPPER_MEM(BYTE*, TRAN_PATH*)
{
    QnL4_FATAL_ERROR('S', 5);
    return 0;
}

namespace
{
// The device's free APBs, linked through the APB's link word (offset 0).
BYTE* LowerRqbTake(TRAN_DEVICE* device)
{
    BYTE* apb = device->lower_rqb_head;
    if (apb == nullptr)
        return nullptr;
    device->lower_rqb_head = TranLong(apb, 0) != 0 ? ApbPointer(apb, 0, apb::size) : nullptr;
    if (device->lower_rqb_head == nullptr)
        device->lower_rqb_tail = nullptr;
    TranPutLong(apb, 0, 0);
    return apb;
}

void LowerRqbPut(TRAN_DEVICE* device, BYTE* apb)
{
    TranPutLong(apb, 0, 0);
    if (device->lower_rqb_tail != nullptr)
        ApbPutPointer(device->lower_rqb_tail, 0, apb);
    else
        device->lower_rqb_head = apb;
    device->lower_rqb_tail = apb;
}

// The ring of free link-layer buffers.
BYTE* LowerMemTake(TRAN_DEVICE* device)
{
    if (device->lower_mem_count == 0)
        return nullptr;
    BYTE* buffer = device->lower_mem[device->lower_mem_get];
    device->lower_mem[device->lower_mem_get] = nullptr;
    device->lower_mem_get = (device->lower_mem_get + 1) % kLowerMemRing;
    --device->lower_mem_count;
    return buffer;
}

bool LowerMemPut(TRAN_DEVICE* device, BYTE* buffer)
{
    if (device->lower_mem_count >= kLowerMemRing)
        return false;
    device->lower_mem[device->lower_mem_put] = buffer;
    device->lower_mem_put = (device->lower_mem_put + 1) % kLowerMemRing;
    ++device->lower_mem_count;
    return true;
}
} // namespace

BYTE* QnL4_ALLOC_LOWER_RQB(TRAN_DEVICE* device)
{
    BYTE* apb = LowerRqbTake(device);
    LIB_INFO("QnL4_ALLOC_LOWER_RQB()", "ptr=0x%08x", Low32(apb));
    return apb;
}

WORD QnL4_FREE_LOWER_RQB(BYTE* apb, TRAN_DEVICE* device)
{
    LIB_INFO("QnL4_FREE_LOWER_RQB()", "lower_rqb_ptr=0x%08x", Low32(apb));
    LowerRqbPut(device, apb);
    return 1;
}

BYTE* QnL4_ALLOC_LOWER_MEM(ULONG length, TRAN_DEVICE* device)
{
    BYTE* buffer = LowerMemTake(device);
    LIB_INFO("QnL4_ALLOC_LOWER_MEM()", "ptr=0x%08x length=0x%08x", Low32(buffer), static_cast<unsigned>(length));
    return buffer;
}

WORD QnL4_FREE_LOWER_MEM(BYTE* buffer, TRAN_DEVICE* device)
{
    LIB_INFO("QnL4_FREE_LOWER_MEM()", "lower_mem_ptr=0x%08x", Low32(buffer));
    if (!LowerMemPut(device, buffer))
    {
        LIB_FATAL(device->lower_mem_count, 0);
        return 0;
    }
    return 1;
}

namespace
{
// Whether the SAP is free at the link layer: it is activated and, when that succeeds, at
// once deactivated again. The link layer answers these management requests before the call
// returns; one that it holds, or does not take, counts as a SAP in use.
bool SapProbe(TRAN_DEVICE* device, BYTE* apb, BYTE sap)
{
    const UCHAR commonId = static_cast<UCHAR>(0x80 | device->id);
    auto send = [&](BYTE service)
    {
        std::memset(apb + apb::opcode, 0, apb::size - apb::opcode);
        apb[apb::opcode] = L2_FMA_REQUEST;
        apb[apb::handle] = commonId;
        apb[apb::svc] = service;
        apb[apb::st] = 0;
        apb[apb::fma_len] = 2;
        apb[apb::sap] = sap;
        apb[16] = 0;
        apb[17] = 0xFF;
        apb[18] = 0xFF;
        apb[19] = 0x0D;
        return OsL2Request(commonId, apb) == static_cast<LONG>(L2_DIR_CON);
    };
    if (!send(L2_SAP_ACTIVATE) || apb[apb::st] != 0)
    {
        LIB_INFO("QnL4_ALLOC_CN()", "SAP %d in use at the link layer (st=0x%02x)", sap, apb[apb::st]);
        return false;
    }
    send(L2_SAP_DEACTIVATE);
    return true;
}
} // namespace

BYTE QnL4_ALLOC_CN(TRAN_DEVICE* device)
{
    if (device->is_channel != 0)
    {
        LIB_FATAL(0, 0);
        return 0;
    }
    if (device->cn_free_head == 0)
        return 0;
    if (!TranProvideL2Resource(device, 5, 4))
        return 0;
    const ULONG sap = device->cn_free_head;
    if (device->check_lsaps != 0)
    {
        BYTE* apb = LowerRqbTake(device);
        const bool free = apb != nullptr && SapProbe(device, apb, static_cast<BYTE>(sap));
        if (apb != nullptr)
            LowerRqbPut(device, apb);
        if (!free)
        {
            TranWithdrawL2Resource(device, 5, 4);
            return 0;
        }
    }
    if (device->cn_table[sap].cn_state != 0)
    {
        LIB_FATAL(sap, device->cn_table[sap].cn_state);
        return 0;
    }
    device->cn_table[sap].cn_state = 1;
    device->cn_free_head = device->cn_table[sap].next;
    if (device->cn_free_head == 0)
        device->cn_free_tail = 0;
    device->cn_table[sap].next = 0;
    return static_cast<BYTE>(sap);
}

WORD QnL4_FREE_CN(BYTE sap, TRAN_DEVICE* device)
{
    if (sap == 0 || sap > 254 || device->cn_table[sap].cn_state != 1)
    {
        LIB_FATAL(sap, device->cn_table[sap].cn_state);
        return 0;
    }
    TranWithdrawL2Resource(device, 5, 4);
    device->cn_table[sap].cn_state = 0;
    device->cn_table[sap].next = 0;
    if (device->cn_free_tail != 0)
        device->cn_table[device->cn_free_tail].next = sap;
    else
        device->cn_free_head = sap;
    device->cn_free_tail = sap;
    return 1;
}

WORD QnL4_ALLOC_TIMER(BYTE timerType, BYTE timeBase, USHORT* timerId)
{
    return TranAllocTimer(timerType, timeBase, timerId, nullptr);
}
WORD QnL4_FREE_TIMER(USHORT timerId)
{
    TranFreeTimer(timerId);
    return 1;
}
WORD QnL4_START_TIMER(USHORT timerId, ULONG userId, WORD time)
{
    return TranStartTimer(timerId, userId, time);
}
WORD QnL4_STOP_TIMER(USHORT timerId)
{
    return TranStopTimer(timerId);
}

bool QnL4ConvertDown(BYTE* apb)
{
    BYTE& opcode = apb[apb::opcode];
    switch (opcode)
    {
    case 0x00:
        opcode = L2_FLC_REQUEST;
        apb[apb::req_fc] = L2_IND_RESOURCE_PROVIDE;
        apb[apb::req_len] = 0xFF;
        apb[apb::resp_len] = 0;
        return true;
    case 0x92:
        opcode = L2_FLC_REQUEST;
        apb[apb::req_fc] = L2_IND_RESOURCE_WITHDRAW;
        return true;
    case 0x04:
    case 0x05:
    {
        const bool high = opcode == 0x05;
        opcode = high ? L2_MAC_REQUEST_HIGH : L2_MAC_REQUEST_LOW;
        apb[apb::req_fc] = high ? L2_SRD_HIGH : L2_SRD_LOW;
        apb[apb::rem_adr] |= 0x80;
        if (apb[apb::ext_len] != 0)
        {
            opcode |= 0x20;
            const BYTE* header = ApbPointer(apb, apb::ext_ptr, 2);
            if (header == nullptr)
                return false;
            apb[apb::extension] = header[0];
            apb[apb::extension + 1] = header[1];
        }
        return true;
    }
    case 0x80:
        opcode = L2_OPEN_CHANNEL;
        apb[15] = 0;
        return true;
    case 0x82:
        opcode = L2_CLOSE_CHANNEL;
        return true;
    case 0x84:
    case 0x86:
    case 0x88:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x90:
    {
        static const BYTE services[] = {L2_SAP_ACTIVATE, L2_SAP_DEACTIVATE,      L2_SAP_MODIFY,    L2_LAS_ACTIVATE,
                                        L2_LAS_READ,     L2_LAS_TRIGGER_PROVIDE, L2_LAS_DEACTIVATE};
        const BYTE code = opcode;
        opcode = L2_FMA_REQUEST;
        apb[apb::svc] = services[(code - 0x84) / 2];
        if (code == 0x84)
        {
            apb[17] |= 0x80;
            apb[apb::st] = 0;
            apb[apb::fma_len] = 2;
        }
        else if (code == 0x88)
        {
            apb[17] |= 0x80;
            apb[apb::st] = 0xF0;
        }
        else if (code == 0x8E)
        {
            apb[apb::st] = 0;
        }
        return true;
    }
    default:
        return false;
    }
}

bool QnL4ConvertUp(BYTE* apb)
{
    BYTE& opcode = apb[apb::opcode];
    const BYTE variant = opcode & 0x60;
    switch (opcode & 0x9F)
    {
    case L2_FLC_CONFIRM:
        if (apb[apb::req_fc] == L2_IND_RESOURCE_PROVIDE)
        {
            opcode = 0x02;
            apb[apb::rsp_st] = 0xA6;
            return true;
        }
        if (apb[apb::req_fc] == L2_IND_RESOURCE_WITHDRAW)
        {
            opcode = 0x93;
            if (apb[apb::rsp_st] == 7)
                apb[apb::rsp_st] = 0;
            return true;
        }
        return false;
    case L2_MAC_INDICATION_LOW:
    case L2_MAC_INDICATION_HIGH:
        opcode = 0x02;
        apb[apb::rem_adr] &= 0x7F;
        apb[apb::rsp_st] = 0;
        return true;
    case L2_FLC_IND_RES_WITHDRAW:
        opcode = 0x02;
        apb[apb::rsp_st] = 0xA6;
        return true;
    case L2_MAC_CONFIRM_LOW:
    case L2_MAC_CONFIRM_HIGH:
    {
        opcode = static_cast<BYTE>(opcode & 0x9F);
        apb[apb::ext_len] = (variant & 0x20) != 0 ? 2 : 0;
        apb[apb::rem_adr] &= 0x7F;
        BYTE status = apb[apb::rsp_st] & 0x0F;
        if (status == 1)
            status = 3;
        else if (status == 9)
            status = 0;
        apb[apb::rsp_st] = status;
        return true;
    }
    case L2_FMA_CONFIRM:
    case L2_FMA_REQUEST:
        switch (apb[apb::svc])
        {
        case L2_SAP_ACTIVATE:
            opcode = 0x85;
            apb[17] &= 0x7F;
            return true;
        case L2_SAP_DEACTIVATE:
            opcode = 0x87;
            return true;
        case L2_SAP_MODIFY:
            opcode = 0x89;
            apb[17] &= 0x7F;
            return true;
        case L2_LAS_READ:
            opcode = 0x8D;
            return true;
        case L2_LAS_DEACTIVATE:
            opcode = 0x91;
            apb[apb::st] = 0;
            return true;
        default:
            return false;
        }
    case L2_FMA_INDICATION:
        if (apb[apb::svc] == L2_LAS_ACTIVATE)
        {
            opcode = 0x8B;
            return true;
        }
        if (apb[apb::svc] == L2_LAS_TRIGGER_PROVIDE)
        {
            opcode = 0x8F;
            return true;
        }
        return false;
    case L2_OPEN_CHANNEL:
        opcode = 0x81;
        return true;
    case L2_CLOSE_CHANNEL:
        opcode = 0x83;
        return true;
    default:
        return false;
    }
}

void QnL4_REQUEST_LOWER(BYTE* apb, TRAN_DEVICE* device)
{
    const BYTE code = apb[apb::opcode];
    if (!QnL4ConvertDown(apb))
    {
        LIB_FATAL(code, 0);
        return;
    }
    const LONG result = OsL2Request(device->path, apb);
    if (result == 1)
        qnl4_queue_lower_done(apb);
    else if (result != 0)
        LIB_FATAL(result, apb[apb::opcode]);
}

void QnL4_OPEN_CHANNEL_LOWER(BYTE* apb, TRAN_DEVICE* device)
{
    QnL4ConvertDown(apb);
    ApbTrace("L2Req", apb);
    device->engine_handle = apb[8];
    device->engine_lower_done = &qnl4_lower_done;
    apb[9] = static_cast<BYTE>(device->id | 0x80);
    apb[apb::handle] = static_cast<BYTE>(device->id | 0x80);
    apb[16] = 0;
    qnl4_queue_lower_done(apb);
}

void QnL4_CLOSE_CHANNEL_LOWER(BYTE* apb, TRAN_DEVICE* device)
{
    QnL4ConvertDown(apb);
    ApbTrace("L2Req", apb);
    apb[apb::handle] = static_cast<BYTE>(device->id | 0x80);
    qnl4_queue_lower_done(apb);
}

void QnL4_LAS_CHANGED(BYTE devId, BYTE station, BYTE state)
{
    LIB_INFO("QnL4_LAS_CHANGED()", "dev_id=0x%2x, addr=%d, state=%d", static_cast<unsigned>(devId),
             static_cast<int>(station), static_cast<int>(state));
    TRAN_DEVICE* device = TranGetDevice(devId);
    if (device == nullptr || station >= 127)
        return;
    device->las_image[station] = state;
    device->stationTable[station] = state;
}

void QnL4_FATAL_ERROR(char letter, int check)
{
    OsFatalError("sys_qnl4.c", check, static_cast<ULONG>(letter), static_cast<ULONG>(check));
}

void qnl4_queue_lower_done(BYTE* apb)
{
    if (g_tran != nullptr)
        g_tran->lowerDone.push_back(apb);
}

void qnl4_queue_upper_done(L4_RQB* rqb, L4_DONE routine)
{
    rqb->next = nullptr;
    rqb->routine = routine;
    if (g_tran != nullptr)
        g_tran->upperDone.push_back(rqb);
}

namespace
{
// A code's name from its table, or its decimal digits when the table has none.
std::string ApbCodeName(BYTE code, std::initializer_list<std::pair<BYTE, const char*>> table)
{
    for (const auto& [value, name] : table)
        if (value == code)
            return name;
    return std::to_string(code);
}

// The link-layer request block on its way down ("L2Req") or back ("RunL2"): a header line and
// one line by the kind of request.
void ApbTrace(const char* where, const BYTE* block)
{
    if ((trc_level() & TRC_INFO) == 0)
        return;
    const BYTE code = block[apb::opcode];
    LIB_INFO("ApbTrace()", "%s apb=0x%08x, handle=0x%02x, usr=0x%4x opcode=0x%02x", where, Low32(block),
             static_cast<unsigned>(block[apb::handle]), static_cast<unsigned>(TranWord(block, apb::usr)),
             static_cast<unsigned>(code));
    const BYTE kind = code & 0x9F;
    const std::string op = ApbCodeName(kind, {{0x90, "L2_OPEN_CHANNEL"},
                                              {0x91, "L2_CLOSE_CHANNEL"},
                                              {0x10, "L2_FMA_REQUEST"},
                                              {0x0D, "L2_FMA_CONFIRM"},
                                              {0x11, "L2_FMA_INDICATION"},
                                              {3, "L2_MAC_INDICATION_HIGH"},
                                              {2, "L2_MAC_INDICATION_LOW"},
                                              {0x12, "L2_FLC_IND_RES_WITHDRAW"},
                                              {0, "L2_FLC_REQUEST"},
                                              {1, "L2_FLC_CONFIRM"},
                                              {0x0A, "L2_FLC_INDICATION"},
                                              {7, "L2_MAC_CONFIRM_HIGH"},
                                              {6, "L2_MAC_CONFIRM_LOW"},
                                              {5, "L2_MAC_REQUEST_HIGH"},
                                              {4, "L2_MAC_REQUEST_LOW"},
                                              {0x80, "L2_FDL_REQUEST"},
                                              {0x81, "L2_FDL_CONFIRM"},
                                              {0x82, "L2_FDL_INDICATION"}});
    const int rsap = block[apb::rsap];
    const int lsap = block[apb::lsap];
    const int remote = block[apb::rem_adr];
    const unsigned status = block[apb::rsp_st];
    switch (kind)
    {
    case 0x00:
    case 0x01:
    case 0x0A:
    case 0x12:
    {
        const std::string fc = ApbCodeName(block[apb::req_fc], {{0x0C, "L2_SRD_LOW"},
                                                                {0x0D, "L2_SRD_HIGH"},
                                                                {0, "L2_IND_RESOURCE_PROVIDE"},
                                                                {2, "L2_IND_RESOURCE_WITHDRAW"}});
        LIB_INFO("ApbTrace()", "%s op=%s req_fc=%s lsap=%3d rsp_st=0x%x", where, op.c_str(), fc.c_str(), lsap, status);
        break;
    }
    case 0x02:
    case 0x03:
    case 0x06:
    case 0x07:
        LIB_INFO("ApbTrace()", "%s op=%s rsap=%3d lsap=%3d rem_adr=%3d rsp_st=0x%2x", where, op.c_str(), rsap, lsap,
                 remote, status);
        break;
    case 0x04:
    case 0x05:
        LIB_INFO("ApbTrace()", "%s op=%s rsap=%3d lsap=%3d rem_adr=%3d", where, op.c_str(), rsap, lsap, remote);
        break;
    case 0x0D:
    case 0x10:
    case 0x11:
    {
        const BYTE service = block[apb::svc];
        const std::string svc = ApbCodeName(service, {{0, "L2_SAP_ACTIVATE"},
                                                      {1, "L2_SAP_DEACTIVATE"},
                                                      {2, "L2_SAP_MODIFY"},
                                                      {12, "L2_LAS_READ"},
                                                      {7, "L2_LAS_ACTIVATE"},
                                                      {10, "L2_LAS_DEACTIVATE"},
                                                      {11, "L2_LAS_TRIGGER_PROVIDE"}});
        const unsigned st = block[apb::st];
        if (service <= 2)
            LIB_INFO("ApbTrace()", "%s op=%s svc=%s sap=%3d st=0x%02x", where, op.c_str(), svc.c_str(),
                     static_cast<int>(block[apb::sap]), st);
        else if (service == 7 || service == 10 || service == 11)
            LIB_INFO("ApbTrace()", "%s op=%s svc=%s           st=0x%02x", where, op.c_str(), svc.c_str(), st);
        else if (service == 12)
            LIB_INFO("ApbTrace()", "%s op=%s svc=%s  ts=%3d st=0x%02x", where, op.c_str(), svc.c_str(),
                     static_cast<int>(block[apb::ts]), st);
        else
            LIB_INFO("ApbTrace()", "%s op=%s svc=%s", where, op.c_str(), svc.c_str());
        break;
    }
    default:
        LIB_INFO("ApbTrace()", "%s op=%s", where, op.c_str());
        break;
    }
}
} // namespace

bool RunL2()
{
    bool any = false;
    while (g_tran != nullptr && !g_tran->lowerDone.empty())
    {
        any = true;
        BYTE* apb = g_tran->lowerDone.front();
        g_tran->lowerDone.pop_front();
        ApbTrace("RunL2", apb);
        const BYTE opcode = apb[apb::opcode] & 0x9F;
        const BYTE caller = apb[apb::handle] & 0x7F;
        if (opcode >= L2_FDL_REQUEST && opcode <= L2_FDL_INDICATION)
        {
            scp_fdl_confirm(apb);
            continue;
        }
        if ((opcode == L2_MAC_REQUEST_LOW || opcode == L2_MAC_CONFIRM_LOW) && apb[apb::req_fc] == L2_FDL_STATUS)
        {
            scp_fdl_probe_confirm(apb);
            continue;
        }
        if (apb[apb::handle] >= 0xA8 && apb[apb::handle] <= 0xCF)
        {
            scp_fdl_dp_diag_confirm(apb);
            continue;
        }
        if ((apb[apb::handle] & 0x80) == 0)
        {
            // A channel path: the channel's DP engine side.
            TRAN_CHANNEL* channel = TranGetChannel(apb[apb::handle]);
            void (*lowerDone)(BYTE*) = channel != nullptr ? channel->dpLowerDone : nullptr;
            if (lowerDone == nullptr)
            {
                LIB_FATAL(apb[apb::handle], opcode);
                continue;
            }
            apb[apb::handle] = channel->dpLowerHandle;
            if (opcode == L2_CLOSE_CHANNEL)
                channel->dpLowerDone = nullptr;
            lowerDone(apb);
            continue;
        }
        TRAN_DEVICE* device = TranGetDevice(caller);
        if (device == nullptr)
        {
            LIB_FATAL(caller, opcode);
            continue;
        }
        if ((opcode == L2_FMA_CONFIRM || opcode == L2_FMA_REQUEST) && apb[apb::svc] == L2_LAS_READ)
        {
            BYTE* las = ApbPointer(apb, apb::fma_buf, 127);
            for (int station = 0; las != nullptr && station < 127; ++station)
            {
                const bool known = device->las_image[station] != 0;
                const bool present = (las[station] & 0x04) != 0;
                if (known != present)
                    las[station] |= 0x08;
                else
                    las[station] &= static_cast<BYTE>(~0x08);
            }
            apb[apb::ts] = device->ownAddress;
        }
        apb[apb::handle] = device->engine_handle;
        void (*done)(BYTE*) = device->engine_lower_done;
        if (opcode == L2_CLOSE_CHANNEL)
            device->engine_lower_done = nullptr;
        if (done != nullptr)
            done(apb);
    }
    return any;
}

void TranRunRqbs()
{
    bool again = true;
    while (again && g_tran != nullptr)
    {
        again = false;
        while (g_tran != nullptr && !g_tran->upperDone.empty())
        {
            L4_RQB* rqb = g_tran->upperDone.front();
            g_tran->upperDone.pop_front();
            again = true;
            if (rqb->routine != nullptr)
                rqb->routine(rqb);
        }
        if (RunL2())
            again = true;
    }
}

bool TranProvideL2Resource(TRAN_DEVICE* device, ULONG rqbs, ULONG buffers)
{
    rqbs = std::min<ULONG>(rqbs, 133);
    buffers = std::min<ULONG>(buffers, 133);
    std::vector<BYTE*> gotRqbs;
    std::vector<BYTE*> gotBuffers;
    bool ok = true;
    for (ULONG i = 0; ok && i < rqbs; ++i)
    {
        BYTE* apb = OsL2AllocRqb(device->path, apb::size);
        ok = apb != nullptr;
        if (ok)
            gotRqbs.push_back(apb);
    }
    for (ULONG i = 0; ok && i < buffers; ++i)
    {
        BYTE* buffer = OsL2AllocBuffer(device->path, kLowerBufferSize);
        ok = buffer != nullptr;
        if (ok)
            gotBuffers.push_back(buffer);
    }
    if (!ok || device->lower_mem_count + gotBuffers.size() > kLowerMemRing)
    {
        for (BYTE* apb : gotRqbs)
            OsL2FreeRqb(device->path, apb);
        for (BYTE* buffer : gotBuffers)
            OsL2FreeBuffer(device->path, buffer);
        return false;
    }
    for (BYTE* apb : gotRqbs)
        LowerRqbPut(device, apb);
    for (BYTE* buffer : gotBuffers)
        LowerMemPut(device, buffer);
    return true;
}

void TranWithdrawL2Resource(TRAN_DEVICE* device, ULONG rqbs, ULONG buffers)
{
    for (ULONG i = 0; i < rqbs; ++i)
    {
        BYTE* apb = LowerRqbTake(device);
        if (apb == nullptr)
        {
            LIB_FATAL(i, rqbs);
            return;
        }
        OsL2FreeRqb(device->path, apb);
    }
    for (ULONG i = 0; i < buffers; ++i)
    {
        BYTE* buffer = LowerMemTake(device);
        if (buffer == nullptr)
        {
            LIB_FATAL(i, buffers);
            return;
        }
        OsL2FreeBuffer(device->path, buffer);
    }
}

void TranInstallLibrary()
{
    TRAN_LIBRARY library;
    TranBindingFillLibrary(&library);
    library.TranInit = &TranInit;
    library.TranExit = &TranExit;
    library.TranCreateChannel = &TranCreateChannel;
    library.TranSCPOpen = &TranSCPOpen;
    library.TranDeleteChannel = &TranDeleteChannel;
    library.TranSCPSend = &TranSCPSend;
    library.TranSCPReceive = &TranSCPReceive;
    library.TranSCPClose = &TranSCPClose;
    library.TranInitDevice = &TranInitDevice;
    library.TranCheckDevice = &TranCheckDevice;
    library.TranUninitDevice = &TranUninitDevice;
    library.TranSetChannelFlags = &TranSetChannelFlags;
    QnL4SetLibrary(library);
    TRAN_COMPLETION_HOOKS hooks;
    hooks.queueLowerDone = &qnl4_queue_lower_done;
    hooks.runQueues = &TranRunRqbs;
    hooks.farlinkDone = &TranFarlinkDone;
    TranSetCompletionHooks(hooks);
}

NTSTATUS MtranskDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath)
{
    TranInstallLibrary();
    return QnL4DriverEntry(driver, registryPath);
}

void TranApbTrace(const char* where, const BYTE* apb)
{
    ApbTrace(where, apb);
}
