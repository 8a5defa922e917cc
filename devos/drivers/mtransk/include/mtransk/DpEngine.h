// The DP transport engine: transport connections to passive stations as DP-V1 class-2
// master connections (Initiate, Data Transport, Read, Write, Idle and Abort PDUs), and the
// system adaptation (sys_dpt) through which it reaches pools, timers and the link layer.
// Every entry runs with MxCallback held.
#pragma once

#include <mtransk/TranRecords.h>

inline constexpr int DPV2M_CHANNELS = 127;
inline constexpr int DPV2M_CONNECTIONS = 64;
inline constexpr WORD DPV2M_NO_TIMER = 160; // what the adaptation answers when no timer is left
inline constexpr int DPV2M_DELAY_ENTRIES = 64;

// Engine entries.
WORD dpv2m_init(int channels, int connections);
void dpv2m_exit();
void dpv2m_open_channel(L4_RQB* rqb);
void dpv2m_close_channel(L4_RQB* rqb);
void dpv2m_request(L4_RQB* rqb);
void dpv2m_lower_done(BYTE* apb);
void dpv2m_timer_callback(USHORT timerId, ULONG userId);
// One fast tick: sends the delayed polls whose count has run down.
void dpv2m_delay_tick();
void dpv2m_delay_init();
// Completes a request of an engine handle through the handle's completion routine.
void dpv2m_complete(BYTE handle, L4_RQB* rqb, WORD response);

// The state byte of an engine connection (0 free), for diagnosis and tests.
BYTE dpv2m_connection_state(WORD number);
// Polls waiting in the delay queue.
int dpv2m_delayed_polls();

// The engine's error record of an internal inconsistency (class 5).
struct DPV2M_ERROR
{
    BYTE errClass = 5;
    BYTE code = 0;
    WORD detail1 = 0;
    WORD detail2 = 0;
    WORD position = 0;
};

// The system adaptation. The system handle of an engine channel is the transport channel.
void* dpv2m_sys_alloc_local_mem(WORD length);
void dpv2m_sys_free_local_mem(void* pointer);
void* dpv2m_sys_alloc_upper_mem(WORD length);
void dpv2m_sys_free_upper_mem(void* pointer);
BYTE* dpv2m_sys_alloc_lower_rqb(BYTE handle, TRAN_CHANNEL* channel);
void dpv2m_sys_free_lower_rqb(BYTE* apb, TRAN_CHANNEL* channel);
BYTE* dpv2m_sys_alloc_lower_mem(WORD connection, WORD size, TRAN_CHANNEL* channel);
void dpv2m_sys_free_lower_mem(BYTE* buffer, TRAN_CHANNEL* channel);
BYTE* dpv2m_sys_map_upper_mem(BYTE* address);
BYTE* dpv2m_sys_map_lower_mem(BYTE* address);
void* dpv2m_sys_alloc_upper_rqb();
void dpv2m_sys_free_upper_rqb(void* rqb);
// L2_NOT_DIR_CON (0) when the link layer took the block; a block confirmed at once is queued
// as done and counts as taken.
LONG dpv2m_sys_request_lower(BYTE* apb, TRAN_CHANNEL* channel);
void dpv2m_sys_open_lower(BYTE* apb, TRAN_CHANNEL* channel);
void dpv2m_sys_close_lower(BYTE* apb, TRAN_CHANNEL* channel);
// 1 with the channel and the configuration record; 0 for an unknown channel (after the
// fatal-error report).
WORD dpv2m_sys_get_path_info(BYTE channelId, TRAN_CHANNEL** channel, const BYTE** config);
void dpv2m_sys_release_path_info(TRAN_CHANNEL* channel, const BYTE* config);
void dpv2m_sys_enter();
void dpv2m_sys_exit();
void dpv2m_sys_enter_channel();
void dpv2m_sys_exit_channel();
// The timer id, or DPV2M_NO_TIMER.
USHORT dpv2m_sys_alloc_timer(BYTE timerType, BYTE timeBase, void (*callback)(USHORT, ULONG));
WORD dpv2m_sys_start_timer(USHORT timerId, ULONG userId, WORD time);
WORD dpv2m_sys_stop_timer(USHORT timerId);
WORD dpv2m_sys_free_timer(USHORT timerId);
void dpv2m_sys_fatal_error(const DPV2M_ERROR& error);

// The configuration record every channel gets.
inline constexpr BYTE kDpv2mPathInfo[12] = {0x00, 0xFF, 0x20, 0x40, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00};
