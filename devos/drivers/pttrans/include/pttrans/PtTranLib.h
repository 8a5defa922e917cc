// The point-to-point transport library: transport handles, connection records, requests in
// progress and their event loop; the SCP request blocks of the users; the transport state
// machine over the Tarvic link; the link-layer side with its FDL services and timers.
// Every routine runs with the frame's MxCallback held (the user requests with MxGlobal too).
#pragma once

#include <win/WinTypes.h>

#include <string>

namespace pttrans
{
struct UserInfo;

// Error numbers kept per handle.
inline constexpr ULONG SCP_ERR_RESOURCE = 0xAAAA00CA;
inline constexpr ULONG SCP_ERR_SAP_RANGE = 0xAAAA00CB;
inline constexpr ULONG SCP_ERR_DEVICE = 0xAAAA00CF;
inline constexpr ULONG SCP_ERR_NOMESS = 0xAAAA00D7;
inline constexpr ULONG SCP_ERR_BUFFER = 0xAAAA00D8;
inline constexpr ULONG SCP_ERR_SUBSYSTEM = 0xAAAA00F5;

// Pool sizes.
inline constexpr int kHandles = 1;
inline constexpr int kConns = 2;
inline constexpr int kIops = 8;
inline constexpr int kCopies = 8;
inline constexpr int kIhiRbs = 8;
inline constexpr int kQueueElements = 40;
inline constexpr int kFdlSlots = 30;
inline constexpr int kTimers = 4;
inline constexpr ULONG kCopySize = 1104;
inline constexpr ULONG kScpHeader = 80;
inline constexpr ULONG kIhiRbSize = 50;
inline constexpr ULONG kTaBuffSize = 250;

// SCP request block offsets.
inline constexpr ULONG SCP_H_LEN = 4;
inline constexpr ULONG SCP_USER_TAG = 5;
inline constexpr ULONG SCP_SUBSYSTEM = 12;
inline constexpr ULONG SCP_OPCODE = 13;
inline constexpr ULONG SCP_RESPONSE = 14;
inline constexpr ULONG SCP_FILL_1 = 16;
inline constexpr ULONG SCP_SEG_1 = 19;
inline constexpr ULONG SCP_OFFSET_1 = 21;
inline constexpr ULONG SCP_FILL_2 = 25;
inline constexpr ULONG SCP_SEG_2 = 28;
inline constexpr ULONG SCP_OFFSET_2 = 30;
inline constexpr ULONG SCP_CON_ID = 34;
inline constexpr ULONG SCP_SERVICE = 38;
inline constexpr ULONG SCP_PERSISTENCE = 42;
inline constexpr ULONG SCP_ABORT_Y = 44;
inline constexpr ULONG SCP_FDL_STATUS = 60;

inline constexpr BYTE SUBSYS_FDL = 0x22;
inline constexpr BYTE SUBSYS_TRANSPORT = 0x40;

// Internal request block (IHI_RB) offsets.
inline constexpr ULONG IHI_LINK = 0;
inline constexpr ULONG IHI_H_LEN = 4;
inline constexpr ULONG IHI_ROUTING = 5;
inline constexpr ULONG IHI_SUBSYSTEM = 12;
inline constexpr ULONG IHI_OPCODE = 13;
inline constexpr ULONG IHI_RESPONSE = 14;
inline constexpr ULONG IHI_RESULT = 16;
inline constexpr ULONG IHI_TA_LEN = 19;
inline constexpr ULONG IHI_TA_BUFF = 23;
inline constexpr ULONG IHI_PERSISTENCE = 27;
inline constexpr ULONG IHI_ABORT_Y = 29;
inline constexpr ULONG IHI_CONNECT_CONN = 31;
inline constexpr ULONG IHI_CONN = 32;
inline constexpr ULONG IHI_CONNECT_WORD = 34;
inline constexpr ULONG IHI_RECEIVED = 35;
inline constexpr ULONG IHI_DATA = 38;
inline constexpr ULONG IHI_LENGTH = 42;

inline constexpr WORD ROUTING_DIS_CONN = 0x8000;
inline constexpr LONG CONN_TYPE_QnT = 1;   // a connection record that is a transport connection
inline constexpr BYTE FDL_READ_VALUE = 11; // the FDL service that reads the bus parameters
// A kernel copy of a user's request block (at most 1104 bytes, in the low arena).
using scp_copy = BYTE;
// The routing word of an internal block: the handle number while it is in the protocol.
inline WORD routing_word(const BYTE* ihi)
{
    return static_cast<WORD>(ihi[5] | ihi[6] << 8);
}
inline constexpr WORD ROUTING_RELEASE_CONN = 0x8001;

// Core (set-up, handles, event loop).
WORD sulvic_init();
void initFreeQueue();
// The free lists of the handle record, the connection records and the requests in progress.
void init_conn_tables();
void init_apb_queue(WORD device);
// Frees every pool of the library (device removal or unload, after scp_close_all).
void sulvic_exit();
LONG SCP_open(const std::u16string& name, WORD devId, LONG tsFlag, UserInfo* user);
SHORT SCP_close(SHORT fd, WORD* devId);
int scp_get_errno(SHORT fd, ULONG* numbers, int count);
void scp_close_all();
void cb_enq(BYTE* apb, ULONG apbType, WORD device);
void mpss_treiber(BYTE* apb, ULONG apbType, WORD device);
// A timer tick that fell while a thread was inside the library.
void count_missed_tick();
WORD missed_ticks();
void ST_RETURN_RB(BYTE* block);
void ST_PROG_ERROR(const char* file, int line);
// Frees the connection record of a transport connection the state machine closed.
void PopConnection(SHORT fd, WORD cidQnt);
// The number of open handles (0 or 1).
int open_handles();

// User side.
SHORT SCP_send(SHORT fd, ULONG length, const BYTE* block);
SHORT SCP_receive(SHORT fd, WORD* count, ULONG bufferLength, BYTE* buffer);

// Transport state machine.
void t_init();
void t_request(BYTE* ihi, SHORT fd);
void t_confirmation(WORD device, BYTE* apb);
void t_timeout(SHORT timerId, SHORT number);
// Test view: a transport connection's state (0 free, 1 opened, 2 connected) and the link flag.
LONG t_connection_state(int number);
bool t_apb_active();

// Link-layer side.
WORD start_device(SHORT fd);
void p_request(BYTE* request, SHORT fd);
// The FDL services of p_request: bus parameters, life list, report.
void p_get_params(BYTE* request, SHORT fd);
void get_lifelist_start(BYTE* request, SHORT fd);
void get_report_start(BYTE* request, SHORT fd);
void FdlService(BYTE* request, SHORT fd, WORD service);
// The device record's start and stop operations, its set-up and its event hook.
LONG amp_init();
LONG amp_stop();
void p_event(WORD device, WORD kind);
void t_event(WORD device, WORD kind);
void timer_expired(SHORT id, SHORT value);
WORD amp_interrupt(BYTE* apb);
void DEV_CONFIRMATION(WORD device, BYTE* apb);
SHORT ST_START_TIMER(WORD ticks, SHORT value);
SHORT ST_STOP_TIMER(SHORT id, SHORT value);
void st_timer_tick(WORD ticks);
// The library's tick counter.
WORD st_ticks_now();
void remove_dev_res(WORD device);
BYTE dev_state();
int setup_devices();
// Forgets the device record, the timers and the blocks of the link-layer side.
void ResetLinkSide();
// The layer-2 handle of an open transport handle (0 when there is none).
LONG handle_l2(SHORT fd);

// Byte helpers over the little-endian blocks.
inline WORD Rd16(const BYTE* p, ULONG at)
{
    return static_cast<WORD>(p[at] | p[at + 1] << 8);
}
inline void Wr16(BYTE* p, ULONG at, WORD v)
{
    p[at] = static_cast<BYTE>(v);
    p[at + 1] = static_cast<BYTE>(v >> 8);
}
inline ULONG Rd32(const BYTE* p, ULONG at)
{
    return static_cast<ULONG>(p[at]) | static_cast<ULONG>(p[at + 1]) << 8 | static_cast<ULONG>(p[at + 2]) << 16 |
           static_cast<ULONG>(p[at + 3]) << 24;
}
inline void Wr32(BYTE* p, ULONG at, ULONG v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<BYTE>(v >> (8 * i));
}
} // namespace pttrans
