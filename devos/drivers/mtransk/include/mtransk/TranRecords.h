// The transport library's records: the link-layer request block (APB, a 32-byte wire record
// in the low arena), the engine request block, and the channel, device, connection and
// request-wrapper records of the library.
#pragma once

#include <mtransk/TranCodes.h>

#include <deque>
#include <vector>

// APB field offsets (the native code set).
namespace apb
{
inline constexpr int opcode = 4;
inline constexpr int handle = 5;
inline constexpr int usr = 6;
// FLC and MAC.
inline constexpr int resp_buf = 8;
inline constexpr int resp_len = 12;
inline constexpr int rsp_st = 13;
inline constexpr int req_buf = 14;
inline constexpr int req_len = 18;
inline constexpr int rem_adr = 19;
inline constexpr int ext_len = 20;
inline constexpr int req_fc = 21;
inline constexpr int rsap = 22;
inline constexpr int lsap = 23;
inline constexpr int extension = 24;
inline constexpr int ext_ptr = 26;
// FMA.
inline constexpr int svc = 8;
inline constexpr int st = 9;
inline constexpr int fma_buf = 10;
inline constexpr int fma_len = 14;
inline constexpr int sap = 15;
inline constexpr int ts = 16;
// FDL.
inline constexpr int fdl_buf = 8;
inline constexpr int fdl_svc = 12;
inline constexpr int fdl_st = 13;
inline constexpr int fdl_len = 18;
inline constexpr int peer_adr = 19;
inline constexpr int own_adr = 20;
inline constexpr int peer_type = 21;
inline constexpr int size = 32;
} // namespace apb

// APB opcodes and codes.
inline constexpr BYTE L2_FLC_REQUEST = 0x00;
inline constexpr BYTE L2_FLC_CONFIRM = 0x01;
inline constexpr BYTE L2_MAC_INDICATION_LOW = 0x02;
inline constexpr BYTE L2_MAC_INDICATION_HIGH = 0x03;
inline constexpr BYTE L2_MAC_REQUEST_LOW = 0x04;
inline constexpr BYTE L2_MAC_REQUEST_HIGH = 0x05;
inline constexpr BYTE L2_MAC_CONFIRM_LOW = 0x06;
inline constexpr BYTE L2_MAC_CONFIRM_HIGH = 0x07;
inline constexpr BYTE L2_FLC_INDICATION = 0x0A;
inline constexpr BYTE L2_FMA_CONFIRM = 0x0D;
inline constexpr BYTE L2_FMA_REQUEST = 0x10;
inline constexpr BYTE L2_FMA_INDICATION = 0x11;
inline constexpr BYTE L2_FLC_IND_RES_WITHDRAW = 0x12;
inline constexpr BYTE L2_FDL_REQUEST = 0x80;
inline constexpr BYTE L2_FDL_CONFIRM = 0x81;
inline constexpr BYTE L2_FDL_INDICATION = 0x82;
inline constexpr BYTE L2_OPEN_CHANNEL = 0x90;
inline constexpr BYTE L2_CLOSE_CHANNEL = 0x91;
inline constexpr BYTE L2_IND_RESOURCE_PROVIDE = 0;
inline constexpr BYTE L2_IND_RESOURCE_WITHDRAW = 2;
inline constexpr BYTE L2_FDL_STATUS = 9;
inline constexpr BYTE L2_SRD_LOW = 0x0C;
inline constexpr BYTE L2_SRD_HIGH = 0x0D;
inline constexpr BYTE L2_SAP_ACTIVATE = 0;
inline constexpr BYTE L2_SAP_DEACTIVATE = 1;
inline constexpr BYTE L2_SAP_MODIFY = 2;
inline constexpr BYTE L2_LAS_ACTIVATE = 7;
inline constexpr BYTE L2_LAS_DEACTIVATE = 10;
inline constexpr BYTE L2_LAS_TRIGGER_PROVIDE = 11;
inline constexpr BYTE L2_LAS_READ = 12;
inline constexpr BYTE L2_FDL_READ_BUSPAR = 11;
inline constexpr BYTE L2_FDL_READ_SEARCH = 23;
inline constexpr BYTE L2_FDL_LIFELIST = 26;
inline constexpr BYTE L2_FDL_REPORT = 40;
inline constexpr BYTE L2_FDL_AWAIT_STATE = 43;
inline constexpr BYTE L2_FDL_WITHDRAW_STATE = 44;

// 16-bit and 32-bit little-endian fields of an APB; addresses are low-arena addresses.
WORD ApbWord(const BYTE* block, int offset);
void ApbPutWord(BYTE* block, int offset, WORD value);
BYTE* ApbPointer(const BYTE* block, int offset, size_t bytes = 1);
void ApbPutPointer(BYTE* block, int offset, const void* pointer);

struct L4_RQB;
using L4_DONE = void (*)(L4_RQB* rqb);

// One engine data segment.
struct L4_SEGMENT
{
    WORD seg_len = 0;
    WORD seg_offset = 0;
    BYTE* seg_buf = nullptr;
};

// The engine request block. It never leaves the driver, so its fields are named members
// rather than offsets in a packed record.
struct L4_RQB
{
    L4_RQB* next = nullptr;
    L4_RQB* prev = nullptr;
    L4_DONE routine = nullptr; // the upper-done queue's routine
    BYTE opcode = 0;
    BYTE handle = 0;
    void* user = nullptr;
    WORD response = 0;
    BYTE work[14] = {};
    using l4_rqb = L4_RQB;

    // Open channel.
    BYTE chan_index = 0;
    BYTE user_handle = 0;
    BYTE path = 0;
    L4_DONE done = nullptr;
    // Connect, accept and await.
    WORD cn_id = 0;
    BYTE max_pdu = 0;
    WORD connect_retries = 0;
    WORD conn_timeout = 0;
    WORD timer2 = 0;
    BYTE* address = nullptr;
    WORD tg_info = 0;
    // DP connect: features, profile features and profile ident number; the refusal code and
    // its three detail bytes (the abort bytes of an await-disconnect).
    WORD dp_features = 0;
    WORD dp_profile_features = 0;
    WORD dp_profile_ident = 0;
    BYTE dp_refusal[4] = {};
    // DP data: set to 1 by the engine when it queues a receive.
    WORD dp_queued = 0;
    // Data.
    BYTE seg_count = 0;
    L4_SEGMENT seg[2];
};

struct TRAN_CHANNEL;
struct TRAN_DEVICE;
struct TRAN_CONN;

// The response of a remote-service block that its link layer refused or never served.
inline constexpr BYTE TRAN_FARLINK_UNSERVED = 0x60;

// A transport request in flight.
struct TRAN_REQ
{
    TRAN_REQ* next = nullptr;
    TRAN_CHANNEL* channel = nullptr;
    TRAN_CONN* conn = nullptr;
    BYTE* copy = nullptr; // the private copy of the block, or none
    ULONG returnLength = 0;
};

inline constexpr int kTranConnSlots = 150;

// What channel and device records share.
struct TRAN_PATH
{
    ULONG is_channel = 0;
    BYTE path = 0;
    BYTE pathInfo[18] = {};
    TRAN_DEVICE* device = nullptr;
    BYTE id = 0;
};

struct TRAN_CHANNEL : TRAN_PATH
{
    ULONG state = 0; // 0 open, 2 closing
    ULONG flags = 0;
    WORD l4Timeout = 181;
    LONG inFlight = 0;
    LONG outstanding43 = 0;
    std::vector<TRAN_CONN*> conns;
    std::deque<TRAN_REQ*> done;
    L4_RQB engineBlock; // the device's engine open and close block
    // The channel's DP engine side: its engine handle, the close block kept from the open,
    // and the lower side of the engine (handle byte, completion routine, and the request
    // blocks and buffers reserved on the channel's own link-layer connection).
    BYTE dpHandle = 0xFF;
    L4_RQB* dpCloseBlock = nullptr;
    BYTE dpLowerHandle = 0xFF;
    void (*dpLowerDone)(BYTE* apb) = nullptr;
    std::deque<BYTE*> dpLowerRqbs;
    std::deque<BYTE*> dpLowerMem;
};

struct TRAN_DEVICE : TRAN_PATH
{
    ULONG state = 1; // 1 engine channel closed, 3 open
    LONG channels = 0;
    ULONG initialised = 0;
    ULONG minSap = 0;
    ULONG maxSap = 0;
    // Per local SAP number: the next free SAP (0 = none) and its state (0 free, 1 in use by
    // a QnL4 connection, 2 taken by another service of the device).
    struct CN_ENTRY
    {
        WORD next = 0;
        ULONG cn_state = 0;
    } cn_table[256];
    ULONG cn_free_head = 0;
    ULONG cn_free_tail = 0;
    BYTE ownAddress = 0;
    ULONG resourcesReserved = 0;
    ULONG l2_rqb_count = 5;
    ULONG l2_buf_count = 5;
    ULONG check_lsaps = 0;
    // QnL4 resources.
    // Free APBs for the engine, linked through the APB's link word (taken at the head,
    // returned at the tail), and the ring of free 244-byte link-layer buffers.
    BYTE* lower_rqb_head = nullptr;
    BYTE* lower_rqb_tail = nullptr;
    ULONG lower_mem_count = 0;
    ULONG lower_mem_get = 0;
    ULONG lower_mem_put = 0;
    BYTE* lower_mem[755] = {};
    BYTE las_image[127] = {};
    BYTE engine_handle = 0;
    void (*engine_lower_done)(BYTE* apb) = nullptr;
    // Connections.
    TRAN_CONN* connTable[kTranConnSlots] = {};
    BYTE connSeq[kTranConnSlots] = {};
    BYTE stationTable[127] = {};
};

struct TRAN_CONN
{
    ULONG slot = 0;
    WORD cnId = 0;
    WORD dpNumber = 0;
    TRAN_CHANNEL* channel = nullptr;
    ULONG kind = 0;  // 0 DP engine, 1 QnL4 engine, 2 not yet decided
    ULONG state = 1; // 1 open, 3 connecting, 4 connected, 5 closing
    L4_RQB* closeBlock = nullptr;
    TRAN_REQ* pendingAwait = nullptr;
    TRAN_REQ* pendingClose = nullptr;
    TRAN_REQ* pendingAwaitClose = nullptr;
    USHORT probeTimer = 0;
    ULONG probeTimedOut = 0;
    BYTE dpMaxPdu = 0;
};

// The engine request block by the name the engines' interfaces give it.
using l4_rqb = L4_RQB;
