// The DP engine's system adaptation: memory from the driver's pools and from the request
// blocks and buffers reserved on the channel's link-layer connection, the transport timers,
// the link-layer requests and the channel's configuration record.
#include <mtransk/DpEngine.h>

#include <mtransk/QnL4Engine.h>
#include <mtransk/TranBinding.h>
#include <mtransk/TranLib.h>
#include <mtransk/TranTimer.h>

#include <ktrace/KTrace.h>

#include <cstdint>

namespace
{
constexpr char kDpSysTag[] = "DPS";

#define DPSYS_FATAL(p1, p2) OsFatalError(__FILE__, __LINE__, static_cast<ULONG>(p1), static_cast<ULONG>(p2))

bool DpSysTracing()
{
    return (trc_level() & TRC_DETAIL) != 0;
}

#define DPSYS_TRACE(function, ...)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        if (DpSysTracing())                                                                                            \
            trc_driver_print(function, TRC_DETAIL, kDpSysTag, __FILE__, __LINE__, __VA_ARGS__);                        \
    } while (0)

// The low 32 bits of an address, for the trace lines.
ULONG DpSysAddress(const void* pointer)
{
    return static_cast<ULONG>(reinterpret_cast<uintptr_t>(pointer));
}
} // namespace

void* dpv2m_sys_alloc_local_mem(WORD length)
{
    void* pointer = OsMallocPagable(length);
    DPSYS_TRACE("dpv2m_sys_alloc_local_mem()", "len=%3d ptr=0x%08x", length, DpSysAddress(pointer));
    if (pointer == nullptr)
        DPSYS_FATAL(length, 0);
    return pointer;
}

void dpv2m_sys_free_local_mem(void* pointer)
{
    DPSYS_TRACE("dpv2m_sys_free_local_mem()", "ptr=0x%08x", DpSysAddress(pointer));
    OsFree(pointer);
}

void* dpv2m_sys_alloc_upper_mem(WORD length)
{
    void* pointer = OsMallocPagable(length);
    DPSYS_TRACE("dpv2m_sys_alloc_upper_mem()", "ptr=0x%08x len=%3d", DpSysAddress(pointer), length);
    if (pointer == nullptr)
        DPSYS_FATAL(length, 0);
    return pointer;
}

void dpv2m_sys_free_upper_mem(void* pointer)
{
    DPSYS_TRACE("dpv2m_sys_free_upper_mem()", "ptr=0x%08x", DpSysAddress(pointer));
    OsFree(pointer);
}

BYTE* dpv2m_sys_alloc_lower_rqb(BYTE handle, TRAN_CHANNEL* channel)
{
    if (channel == nullptr || channel->dpLowerRqbs.empty())
    {
        DPSYS_FATAL(handle, channel != nullptr ? channel->id : 0xFF);
        return nullptr;
    }
    BYTE* apb = channel->dpLowerRqbs.front();
    channel->dpLowerRqbs.pop_front();
    DPSYS_TRACE("dpv2m_sys_alloc_lower_rqb()", "ptr=0x%08x", DpSysAddress(apb));
    return apb;
}

void dpv2m_sys_free_lower_rqb(BYTE* apb, TRAN_CHANNEL* channel)
{
    if (apb == nullptr || channel == nullptr)
        return;
    DPSYS_TRACE("dpv2m_sys_free_lower_rqb()", "ptr=0x%08x", DpSysAddress(apb));
    channel->dpLowerRqbs.push_back(apb);
}

BYTE* dpv2m_sys_alloc_lower_mem(WORD connection, WORD size, TRAN_CHANNEL* channel)
{
    if (channel == nullptr || channel->dpLowerMem.empty())
    {
        DPSYS_FATAL(connection, size);
        return nullptr;
    }
    BYTE* buffer = channel->dpLowerMem.front();
    channel->dpLowerMem.pop_front();
    DPSYS_TRACE("dpv2m_sys_alloc_lower_mem()", "con_id=%d size=%d ptr=0x%08x", connection, size, DpSysAddress(buffer));
    return buffer;
}

void dpv2m_sys_free_lower_mem(BYTE* buffer, TRAN_CHANNEL* channel)
{
    if (buffer == nullptr || channel == nullptr)
        return;
    DPSYS_TRACE("dpv2m_sys_free_lower_mem()", "ptr=0x%08x", DpSysAddress(buffer));
    channel->dpLowerMem.push_back(buffer);
}

// Engine and link-layer buffers share one address space.
BYTE* dpv2m_sys_map_upper_mem(BYTE* address)
{
    return address;
}
BYTE* dpv2m_sys_map_lower_mem(BYTE* address)
{
    return address;
}

// Upper request blocks belong to a configuration mode this driver does not use.
void* dpv2m_sys_alloc_upper_rqb()
{
    DPSYS_FATAL(0, 0);
    return nullptr;
}

void dpv2m_sys_free_upper_rqb(void*)
{
    DPSYS_FATAL(0, 0);
}

LONG dpv2m_sys_request_lower(BYTE* apb, TRAN_CHANNEL* channel)
{
    // A response length without a response buffer would have the link layer write nowhere.
    if ((apb[apb::opcode] & 0x9F) == L2_MAC_REQUEST_LOW && apb[apb::resp_len] != 0 && TranLong(apb, apb::resp_buf) == 0)
    {
        DPSYS_FATAL(apb[apb::opcode], apb[apb::resp_len]);
        return -1;
    }
    const LONG result = OsL2Request(channel->id, apb);
    // A block the link layer confirmed at once comes back through the lower-done queue like a
    // later confirmation.
    if (result == static_cast<LONG>(L2_DIR_CON))
    {
        qnl4_queue_lower_done(apb);
        return static_cast<LONG>(L2_NOT_DIR_CON);
    }
    return result;
}

void dpv2m_sys_open_lower(BYTE* apb, TRAN_CHANNEL* channel)
{
    channel->dpLowerHandle = apb[apb::handle];
    channel->dpLowerDone = &dpv2m_lower_done;
    apb[apb::handle] = channel->id;
    apb[9] = channel->id; // the channel byte
    apb[apb::rsp_st] = 0;
    qnl4_queue_lower_done(apb);
}

void dpv2m_sys_close_lower(BYTE* apb, TRAN_CHANNEL* channel)
{
    apb[apb::handle] = channel->id;
    apb[apb::rsp_st] = 0;
    qnl4_queue_lower_done(apb);
}

WORD dpv2m_sys_get_path_info(BYTE channelId, TRAN_CHANNEL** channel, const BYTE** config)
{
    TRAN_CHANNEL* found = TranGetChannel(static_cast<UCHAR>(channelId & 0x7F));
    if (found == nullptr)
    {
        DPSYS_FATAL(channelId, 0);
        return 0;
    }
    *channel = found;
    *config = kDpv2mPathInfo;
    return 1;
}

void dpv2m_sys_release_path_info(TRAN_CHANNEL*, const BYTE*) {}

// The library's mutex MxCallback already serialises every entry of the engine.
void dpv2m_sys_enter() {}
void dpv2m_sys_exit() {}
void dpv2m_sys_enter_channel() {}
void dpv2m_sys_exit_channel() {}

USHORT dpv2m_sys_alloc_timer(BYTE timerType, BYTE timeBase, void (*callback)(USHORT, ULONG))
{
    USHORT timerId = 0;
    if (TranAllocTimer(timerType, timeBase, &timerId, callback) != TRAN_TIMER_OK)
        return DPV2M_NO_TIMER;
    if (timerId != DPV2M_NO_TIMER)
        return timerId;
    // The engine reads 160 as "no timer left": that timer is never its own.
    USHORT other = 0;
    const bool found = TranAllocTimer(timerType, timeBase, &other, callback) == TRAN_TIMER_OK;
    TranFreeTimer(timerId);
    return found ? other : DPV2M_NO_TIMER;
}

WORD dpv2m_sys_start_timer(USHORT timerId, ULONG userId, WORD time)
{
    return TranStartTimer(timerId, userId, time);
}

WORD dpv2m_sys_stop_timer(USHORT timerId)
{
    const WORD result = TranStopTimer(timerId);
    return result == TRAN_TIMER_NOT_RUNNING ? TRAN_TIMER_RESTARTED : result;
}

WORD dpv2m_sys_free_timer(USHORT timerId)
{
    TranFreeTimer(timerId);
    return 1;
}

void dpv2m_sys_fatal_error(const DPV2M_ERROR& error)
{
    const ULONG codeAndDetail = static_cast<ULONG>(error.code) << 16 | error.detail1;
    const ULONG detailAndPosition = static_cast<ULONG>(error.detail2) << 16 | error.position;
    OsFatalError("sys_dpt.c", error.position, codeAndDetail, detailAndPosition);
}
