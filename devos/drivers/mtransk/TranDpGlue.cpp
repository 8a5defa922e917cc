// The DP engine glue of the transport library: channel open and close, DP connections,
// data services and data records, and the completion routine HlpDptRequestUpperDone. It
// runs wherever the engine runs, always with MxCallback held.
#include <mtransk/TranDpGlue.h>

#include <mtransk/DpEngine.h>
#include <mtransk/QnL4Engine.h>
#include <mtransk/QnL4Frame.h>
#include <mtransk/TranBinding.h>
#include <mtransk/TranLib.h>

#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr char kGlueTag[] = "HLP";
constexpr ULONG kDpLowerBufferSize = 256;
constexpr ULONG kDpConnectRqbs = 5;
constexpr ULONG kDpConnectBuffers = 5;

#define GLUE_FATAL(p1, p2) OsFatalError(__FILE__, __LINE__, static_cast<ULONG>(p1), static_cast<ULONG>(p2))

void DptSetResponse(TRAN_REQ* request, WORD response)
{
    if (request != nullptr && request->copy != nullptr)
        TranPutWord(request->copy, scp_rb::response, response);
}

void DptSetConverted(TRAN_REQ* request, WORD engineResponse)
{
    DptSetResponse(request, TranConvertRspLSAToSCI(engineResponse));
}

// The DP connect parameter area of a SEND_CONN_EXT_REQ, or none.
BYTE* DptParameterArea(TRAN_REQ* request)
{
    if (request == nullptr || request->copy == nullptr || request->copy[scp_rb::opcode] != SEND_CONN_EXT_REQ)
        return nullptr;
    const WORD offset = TranWord(request->copy, scp_rb::offset_2);
    if (offset < scp_rb::header || offset + 17 > scp_rb::max_copy)
        return nullptr;
    return request->copy + offset;
}

void DptCall(L4_RQB* rqb, TRAN_CHANNEL* channel)
{
    rqb->handle = channel->dpHandle;
    dpv2m_request(rqb);
}

// One data request of a DP connection; without a request block the request completes with
// NO_RESOURCES at once.
void DptData(TRAN_REQ* request, BYTE opcode, BYTE* buffer, WORD length)
{
    L4_RQB* rqb = hlp_dpt_alloc_rqb();
    if (rqb == nullptr)
    {
        DptSetResponse(request, NO_RESOURCES);
        ReturnReq(request);
        return;
    }
    rqb->opcode = opcode;
    rqb->user = request;
    rqb->cn_id = request->conn->dpNumber;
    rqb->seg_count = 1;
    rqb->seg[0].seg_len = length;
    rqb->seg[0].seg_offset = 0;
    rqb->seg[0].seg_buf = buffer;
    DptCall(rqb, request->channel);
}

void DptTraceCompletion(const L4_RQB* rqb)
{
    if ((trc_level() & TRC_INFO) != 0)
        trc_driver_print("HlpDptRequestUpperDone()", TRC_INFO, kGlueTag, __FILE__, __LINE__, "opcode=%s, response=%s",
                         TranCodeName(rqb->opcode, g_l4OpcodeNames), TranCodeName(rqb->response, g_l4ResponseNames));
}
} // namespace

L4_RQB* hlp_dpt_alloc_rqb()
{
    return OsNew<L4_RQB>();
}
void hlp_dpt_free_rqb(L4_RQB* rqb)
{
    OsDelete(rqb);
}

bool DptProvideL2Resource(TRAN_CHANNEL* channel, ULONG rqbs, ULONG buffers)
{
    std::vector<BYTE*> gotRqbs;
    std::vector<BYTE*> gotBuffers;
    bool ok = true;
    for (ULONG i = 0; ok && i < rqbs; ++i)
    {
        BYTE* apb = OsL2AllocRqb(channel->id, apb::size);
        ok = apb != nullptr;
        if (ok)
            gotRqbs.push_back(apb);
    }
    for (ULONG i = 0; ok && i < buffers; ++i)
    {
        BYTE* buffer = OsL2AllocBuffer(channel->id, kDpLowerBufferSize);
        ok = buffer != nullptr;
        if (ok)
            gotBuffers.push_back(buffer);
    }
    if (!ok)
    {
        for (BYTE* apb : gotRqbs)
            OsL2FreeRqb(channel->id, apb);
        for (BYTE* buffer : gotBuffers)
            OsL2FreeBuffer(channel->id, buffer);
        return false;
    }
    channel->dpLowerRqbs.insert(channel->dpLowerRqbs.end(), gotRqbs.begin(), gotRqbs.end());
    channel->dpLowerMem.insert(channel->dpLowerMem.end(), gotBuffers.begin(), gotBuffers.end());
    return true;
}

void DptWithdrawL2Resource(TRAN_CHANNEL* channel, ULONG rqbs, ULONG buffers)
{
    for (ULONG i = 0; i < rqbs; ++i)
    {
        if (channel->dpLowerRqbs.empty())
        {
            GLUE_FATAL(i, rqbs);
            return;
        }
        BYTE* apb = channel->dpLowerRqbs.front();
        channel->dpLowerRqbs.pop_front();
        OsL2FreeRqb(channel->id, apb);
    }
    for (ULONG i = 0; i < buffers; ++i)
    {
        if (channel->dpLowerMem.empty())
        {
            GLUE_FATAL(i, buffers);
            return;
        }
        BYTE* buffer = channel->dpLowerMem.front();
        channel->dpLowerMem.pop_front();
        OsL2FreeBuffer(channel->id, buffer);
    }
}

void hlp_dpt_open_channel(TRAN_CHANNEL* channel)
{
    L4_RQB* rqb = hlp_dpt_alloc_rqb();
    if (rqb == nullptr)
        return;
    rqb->opcode = L4_OPC_OPEN_CHANNEL;
    rqb->user = channel;
    rqb->user_handle = channel->id;
    rqb->path = channel->id;
    rqb->done = &HlpDptRequestUpperDone;
    dpv2m_open_channel(rqb);
    TranRunRqbs();
}

void hlp_dpt_call_request(L4_RQB* rqb)
{
    dpv2m_request(rqb);
}
void hlp_dpt_call_close_channel(L4_RQB* rqb)
{
    dpv2m_close_channel(rqb);
}

void hlp_dpt_connect(TRAN_REQ* request)
{
    TRAN_CONN* conn = request->conn;
    TRAN_CHANNEL* channel = request->channel;
    L4_RQB* connect = hlp_dpt_alloc_rqb();
    L4_RQB* close = hlp_dpt_alloc_rqb();
    BYTE* l4_address = hlp_alloc_address();
    TRAN_REQ* empty = tran_copy_request(channel, nullptr, 0, 0);
    const bool reserved = DptProvideL2Resource(channel, kDpConnectRqbs, kDpConnectBuffers);
    ULONG t = static_cast<ULONG>(channel->l4Timeout) * 52 / 20;
    auto giveUp = [&](WORD response)
    {
        DptSetResponse(request, response);
        hlp_dpt_free_rqb(connect);
        hlp_dpt_free_rqb(close);
        hlp_free_address(l4_address);
        tran_free_request(empty);
        if (reserved)
            DptWithdrawL2Resource(channel, kDpConnectRqbs, kDpConnectBuffers);
        conn->state = 1;
        ReturnReq(request);
    };
    if (connect == nullptr || close == nullptr || l4_address == nullptr || empty == nullptr || !reserved)
        return giveUp(NO_RESOURCES);
    // The address lies within what the caller sent.
    const ULONG sent = request->returnLength > scp_rb::header ? request->returnLength - scp_rb::header : 0;
    const ULONG fill = std::min<ULONG>({TranWord(request->copy, scp_rb::fill_length_1), sent, 1024});
    bool wildcard = false;
    if (!parse_connect_address(l4_address, request->copy + scp_rb::header, fill, channel->device->id, kAddressFormDp,
                               &wildcard))
        return giveUp(ILLEGAL_ADDRESS);
    t = std::max<ULONG>(t, 100);
    connect->opcode = L4_OPC_OPEN;
    connect->user = request;
    connect->response = L4_RSP_OK;
    DptCall(connect, channel);
    if (connect->response != L4_RSP_OK)
        return giveUp(NO_RESOURCES);
    close->opcode = L4_OPC_CLOSE;
    close->handle = channel->dpHandle;
    close->user = empty;
    close->cn_id = conn->dpNumber;
    close->dp_refusal[0] = 0;
    conn->closeBlock = close;
    empty->conn = conn;
    connect->opcode = L4_OPC_CONNECT;
    connect->user = request;
    connect->cn_id = conn->dpNumber;
    connect->max_pdu = 240;
    std::memset(connect->dp_refusal, 0, sizeof(connect->dp_refusal));
    WORD sendTimeout = 0;
    if (const BYTE* area = DptParameterArea(request))
    {
        sendTimeout = TranWord(area, 2);
        connect->dp_features = TranWord(area, 4);
        connect->dp_profile_features = TranWord(area, 6);
        connect->dp_profile_ident = TranWord(area, 8);
    }
    else
    {
        connect->dp_features = 0x8001;
        connect->dp_profile_features = 1;
        connect->dp_profile_ident = 0x8000;
    }
    if (sendTimeout == 0)
        sendTimeout = static_cast<WORD>(std::min<ULONG>(t, 0xFFFF));
    connect->conn_timeout = std::max<WORD>(sendTimeout, 20);
    connect->address = l4_address;
    DptCall(connect, channel);
}

void hlp_dpt_send(TRAN_REQ* request)
{
    DptData(request, L4_OPC_SEND_EOM, request->copy + scp_rb::header, TranWord(request->copy, scp_rb::fill_length_1));
}

void hlp_dpt_receive(TRAN_REQ* request)
{
    DptData(request, L4_OPC_RECEIVE, request->copy + scp_rb::header, 240);
}

void hlp_dpt_ds_read(TRAN_REQ* request)
{
    BYTE* copy = request->copy;
    BYTE* pdu = copy + TranWord(copy, scp_rb::offset_1);
    pdu[0] = 0x5E;
    pdu[1] = copy[scp_rb::slot];
    pdu[2] = copy[scp_rb::index];
    pdu[3] = static_cast<BYTE>(TranWord(copy, scp_rb::seg_length_1));
    DptData(request, L4_OPC_REC_SEND_EOM, pdu, 4);
}

void hlp_dpt_ds_write(TRAN_REQ* request)
{
    BYTE* copy = request->copy;
    BYTE* pdu = copy + TranWord(copy, scp_rb::offset_1);
    const WORD fill = TranWord(copy, scp_rb::fill_length_1);
    std::memmove(pdu + 4, pdu, fill);
    pdu[0] = 0x5F;
    pdu[1] = copy[scp_rb::slot];
    pdu[2] = copy[scp_rb::index];
    pdu[3] = static_cast<BYTE>(fill);
    DptData(request, L4_OPC_REC_SEND_EOM, pdu, static_cast<WORD>(fill + 4));
}

void HlpDptRequestUpperDone(L4_RQB* rqb)
{
    DptTraceCompletion(rqb);
    switch (rqb->opcode)
    {
    case L4_OPC_OPEN_CHANNEL:
    {
        auto* channel = static_cast<TRAN_CHANNEL*>(rqb->user);
        channel->dpHandle = rqb->chan_index;
        // The block closes the engine's channel at the end of the transport channel.
        rqb->opcode = L4_OPC_CLOSE_CHANNEL;
        rqb->handle = rqb->chan_index;
        channel->dpCloseBlock = rqb->response == L4_RSP_OK ? rqb : nullptr;
        if (channel->dpCloseBlock == nullptr)
        {
            // No engine channel: the block reserved for it goes back.
            DptWithdrawL2Resource(channel, 1, 0);
            hlp_dpt_free_rqb(rqb);
        }
        return;
    }
    case L4_OPC_CLOSE_CHANNEL:
    {
        auto* channel = static_cast<TRAN_CHANNEL*>(rqb->user);
        DptWithdrawL2Resource(channel, 1, 0);
        channel->dpHandle = 0xFF;
        hlp_dpt_free_rqb(rqb);
        OsEvent(channel->id, TRAN_EVENT_SCP_CLOSE, 0);
        return;
    }
    case L4_OPC_OPEN:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        request->conn->dpNumber = rqb->cn_id;
        DptSetConverted(request, rqb->response);
        return;
    }
    case L4_OPC_CONNECT:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        TRAN_CONN* conn = request->conn;
        TRAN_CHANNEL* channel = request->channel;
        DptSetConverted(request, rqb->response);
        if (conn->state != 5)
            conn->state = 4;
        BYTE* area = DptParameterArea(request);
        if (rqb->response == L4_RSP_OK)
        {
            if (area != nullptr)
            {
                area[0] = 0;
                area[1] = 1;
                TranPutWord(area, 4, rqb->dp_features);
                TranPutWord(area, 6, rqb->dp_profile_features);
                TranPutWord(area, 8, rqb->dp_profile_ident);
            }
            hlp_free_address(rqb->address);
            rqb->address = nullptr;
            conn->dpMaxPdu = rqb->max_pdu;
            if ((trc_level() & TRC_INFO) != 0)
                trc_driver_print(
                    "HlpDptRequestUpperDone()", TRC_INFO, kGlueTag, __FILE__, __LINE__,
                    "max_pdu_size=%d, features_supported=0x%x, profile_features=0x%x, profile_ident_nr=0x%x",
                    rqb->max_pdu, rqb->dp_features, rqb->dp_profile_features, rqb->dp_profile_ident);
            // A connection that is closing already needs no standing await: its close
            // removes it, and an await still queued then would name a record that is gone.
            if (conn->state == 5)
            {
                hlp_dpt_free_rqb(rqb);
                ReturnReq(request);
                return;
            }
            rqb->opcode = L4_OPC_AWAIT_DISCONNECT;
            rqb->handle = channel->dpHandle;
            rqb->user = conn;
            qnl4_queue_upper_done(rqb, &hlp_dpt_call_request);
            ReturnReq(request);
            return;
        }
        if ((channel->flags & 6) == 4 && rqb->response == L4_RSP_ERR_TIMEOUT)
            DptSetResponse(request, CONN_REJECT);
        if (area != nullptr)
        {
            const BYTE* refusal = rqb->dp_refusal;
            if (refusal[0] == 0x58)
            {
                area[0] = 0;
                area[1] = 8;
                area[13] = refusal[1];
                area[14] = refusal[2];
                TranPutWord(area, 15, 0);
                DptSetResponse(request, CONN_REJECT);
            }
            else if (refusal[0] == 0xD7)
            {
                area[0] = 0;
                area[1] = 4;
                std::memcpy(area + 10, refusal + 1, 3);
                DptSetResponse(request, CONN_REJECT);
            }
            else if (refusal[0] == 0xFF)
            {
                area[0] = 0;
                area[1] = 24;
                area[13] = refusal[1];
                area[14] = refusal[2];
                TranPutWord(area, 15, 0);
            }
        }
        TranCloseConnection(conn, true);
        hlp_free_address(rqb->address);
        hlp_dpt_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    case L4_OPC_SEND_EOM:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        DptSetConverted(request, rqb->response);
        hlp_dpt_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    case L4_OPC_RECEIVE:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        BYTE* copy = request->copy;
        DptSetConverted(request, rqb->response);
        const WORD offset = TranWord(copy, scp_rb::offset_1);
        WORD fill = 0;
        if (rqb->response == L4_RSP_OK_EOM)
        {
            if (rqb->seg[0].seg_len > TranWord(copy, scp_rb::seg_length_1))
                DptSetResponse(request, BUFFER_TOO_SHORT);
            else
                fill = rqb->seg[0].seg_len;
        }
        TranPutWord(copy, scp_rb::fill_length_1, fill);
        request->returnLength = std::min<ULONG>(static_cast<ULONG>(offset) + fill, scp_rb::max_copy);
        hlp_dpt_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    case L4_OPC_AWAIT_DISCONNECT:
    {
        auto* conn = static_cast<TRAN_CONN*>(rqb->user);
        hlp_dpt_free_rqb(rqb);
        TranCloseConnection(conn, true);
        return;
    }
    case L4_OPC_CLOSE:
    {
        auto* wrapper = static_cast<TRAN_REQ*>(rqb->user);
        TRAN_CONN* conn = wrapper->conn;
        TRAN_CHANNEL* channel = wrapper->channel;
        DptWithdrawL2Resource(channel, kDpConnectRqbs, kDpConnectBuffers);
        if (wrapper->copy != nullptr && wrapper->copy[scp_rb::opcode] == CLOSE_REQ)
            DptSetConverted(wrapper, rqb->response);
        hlp_dpt_free_rqb(rqb);
        wrapper->conn = nullptr;
        if (conn != nullptr)
            TranRemoveConnection(conn);
        tran_free_request(wrapper);
        return;
    }
    case L4_OPC_REC_SEND_EOM:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        BYTE* copy = request->copy;
        DptSetConverted(request, rqb->response);
        if (rqb->response == L4_RSP_OK)
        {
            // The answer of the data record comes with a receive of its own.
            rqb->opcode = L4_OPC_REC_RECEIVE;
            rqb->handle = request->channel->dpHandle;
            rqb->seg[0].seg_buf = copy + TranWord(copy, scp_rb::offset_1);
            rqb->seg[0].seg_len = 244;
            rqb->seg[0].seg_offset = 0;
            rqb->dp_queued = 0;
            qnl4_queue_upper_done(rqb, &hlp_dpt_call_request);
            return;
        }
        if (copy[scp_rb::opcode] == DS_READ_REQ)
            request->returnLength = TranWord(copy, scp_rb::offset_1);
        hlp_dpt_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    case L4_OPC_REC_RECEIVE:
    {
        auto* request = static_cast<TRAN_REQ*>(rqb->user);
        BYTE* copy = request->copy;
        const BYTE opcode = copy[scp_rb::opcode];
        const WORD offset = TranWord(copy, scp_rb::offset_1);
        BYTE* pdu = copy + offset;
        const WORD received = rqb->seg[0].seg_len;
        bool readData = false;
        DptSetConverted(request, rqb->response);
        if (rqb->response == L4_RSP_OK_EOM)
        {
            const BYTE function = received >= 1 ? pdu[0] : 0;
            if (function == 0x5E && opcode == DS_READ_REQ && received >= 4)
            {
                const WORD fill = static_cast<WORD>(std::min<WORD>(received, 244) - 4);
                std::memmove(pdu, pdu + 4, fill);
                TranPutWord(copy, scp_rb::fill_length_1, fill);
                request->returnLength = static_cast<ULONG>(offset) + fill;
                DptSetResponse(request, OK_RESP);
                readData = true;
            }
            else if (function == 0x5F && opcode == DS_WRITE_REQ && received >= 4)
            {
                std::memmove(pdu, pdu + 4, std::min<WORD>(received, 244) - 4);
            }
            else if ((function == 0xDE && opcode == DS_READ_REQ) || (function == 0xDF && opcode == DS_WRITE_REQ))
            {
                copy[38] = received >= 2 ? pdu[1] : 0;
                copy[39] = received >= 3 ? pdu[2] : 0;
                copy[40] = received >= 4 ? pdu[3] : 0;
                DptSetResponse(request, 48);
            }
            else
            {
                DptSetResponse(request, PROTOCOL_ERR);
                if (request->conn != nullptr)
                    TranCloseConnection(request->conn, true);
            }
        }
        if (opcode == DS_READ_REQ && !readData)
        {
            TranPutWord(copy, scp_rb::fill_length_1, 0);
            request->returnLength = offset;
        }
        hlp_dpt_free_rqb(rqb);
        ReturnReq(request);
        return;
    }
    default:
        GLUE_FATAL(rqb->opcode, rqb->response);
        return;
    }
}
