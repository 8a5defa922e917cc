// The QnL4 transport engine: connection-oriented transport connections over FDL
// send-and-request services, one engine channel and device per logical device, and the
// system adaptation (sys_qnl4) through which it reaches pools, timers and the link layer.
#pragma once

#include <mtransk/TranRecords.h>

// Engine entries.
WORD qnl4_init(int channels, int connections);
void qnl4_exit();
void qnl4_open_channel(L4_RQB* rqb);
void qnl4_close_channel(L4_RQB* rqb);
void qnl4_request(L4_RQB* rqb);
void qnl4_lower_done(BYTE* apb);
void qnl4_timeout(USHORT timerId, ULONG userId);

// Engine codes of lower requests (converted to APB opcodes by QnL4_REQUEST_LOWER).
inline constexpr BYTE QNL4_LOWER_PROVIDE = 0x00;
inline constexpr BYTE QNL4_LOWER_INDICATION = 0x02;
inline constexpr BYTE QNL4_LOWER_SRD_LOW = 0x04;
inline constexpr BYTE QNL4_LOWER_SRD_HIGH = 0x05;
inline constexpr BYTE QNL4_LOWER_SRD_CON_LOW = 0x06;
inline constexpr BYTE QNL4_LOWER_SRD_CON_HIGH = 0x07;
inline constexpr BYTE QNL4_LOWER_OPEN = 0x80;
inline constexpr BYTE QNL4_LOWER_OPEN_CON = 0x81;
inline constexpr BYTE QNL4_LOWER_CLOSE = 0x82;
inline constexpr BYTE QNL4_LOWER_CLOSE_CON = 0x83;
inline constexpr BYTE QNL4_LOWER_SAP_ACT = 0x84;
inline constexpr BYTE QNL4_LOWER_SAP_ACT_CON = 0x85;
inline constexpr BYTE QNL4_LOWER_SAP_DEACT = 0x86;
inline constexpr BYTE QNL4_LOWER_SAP_DEACT_CON = 0x87;
inline constexpr BYTE QNL4_LOWER_SAP_MOD = 0x88;
inline constexpr BYTE QNL4_LOWER_SAP_MOD_CON = 0x89;
inline constexpr BYTE QNL4_LOWER_LAS_ACT = 0x8A;
inline constexpr BYTE QNL4_LOWER_LAS_ACT_CON = 0x8B;
inline constexpr BYTE QNL4_LOWER_LAS_READ = 0x8C;
inline constexpr BYTE QNL4_LOWER_LAS_READ_CON = 0x8D;
inline constexpr BYTE QNL4_LOWER_LAS_TRIGGER = 0x8E;
inline constexpr BYTE QNL4_LOWER_LAS_TRIGGER_IND = 0x8F;
inline constexpr BYTE QNL4_LOWER_LAS_DEACT = 0x90;
inline constexpr BYTE QNL4_LOWER_LAS_DEACT_CON = 0x91;
inline constexpr BYTE QNL4_LOWER_WITHDRAW = 0x92;
inline constexpr BYTE QNL4_LOWER_WITHDRAW_CON = 0x93;

// The system adaptation (sys_qnl4).
TRAN_PATH* QnL4_GET_PATH_INFO(BYTE path, BYTE** pathInfo);
WORD QnL4_RELEASE_PATH_INFO(TRAN_PATH* record, BYTE* pathInfo);
// Upper request blocks and upper memory belong to receive modes other than 1, which the
// path information never selects: each is a fatal error of the adaptation.
L4_RQB* QnL4_ALLOC_UPPER_RQB(TRAN_PATH* record);
WORD QnL4_FREE_UPPER_RQB(L4_RQB* rqb, TRAN_PATH* record);
BYTE* QnL4_ALLOC_UPPER_MEM(ULONG length, TRAN_PATH* record);
BYTE* QnL4_REALLOC_UPPER_MEM(BYTE* buffer, ULONG length, TRAN_PATH* record);
WORD QnL4_FREE_UPPER_MEM(BYTE* buffer, TRAN_PATH* record);
BYTE* QnL4_ALLOC_LOWER_RQB(TRAN_DEVICE* device);
WORD QnL4_FREE_LOWER_RQB(BYTE* apb, TRAN_DEVICE* device);
BYTE* QnL4_ALLOC_LOWER_MEM(ULONG length, TRAN_DEVICE* device);
WORD QnL4_FREE_LOWER_MEM(BYTE* buffer, TRAN_DEVICE* device);
BYTE QnL4_ALLOC_CN(TRAN_DEVICE* device);
WORD QnL4_FREE_CN(BYTE sap, TRAN_DEVICE* device);
WORD QnL4_ALLOC_TIMER(BYTE timerType, BYTE timeBase, USHORT* timerId);
WORD QnL4_FREE_TIMER(USHORT timerId);
WORD QnL4_START_TIMER(USHORT timerId, ULONG userId, WORD time);
WORD QnL4_STOP_TIMER(USHORT timerId);
// Converts an APB filled with an engine code and passes it down (or queues it done).
void QnL4_REQUEST_LOWER(BYTE* apb, TRAN_DEVICE* device);
void QnL4_OPEN_CHANNEL_LOWER(BYTE* apb, TRAN_DEVICE* device);
void QnL4_CLOSE_CHANNEL_LOWER(BYTE* apb, TRAN_DEVICE* device);
void QnL4_LAS_CHANGED(BYTE devId, BYTE station, BYTE state);
void QnL4_FATAL_ERROR(char letter, int check);
// Converts a completed APB back to engine codes; false for a combination outside the tables.
bool QnL4ConvertUp(BYTE* apb);
// Converts an engine code to an APB opcode and service; false for an unknown code.
bool QnL4ConvertDown(BYTE* apb);

// The run queues.
void qnl4_queue_lower_done(BYTE* apb);
void qnl4_queue_upper_done(L4_RQB* rqb, L4_DONE routine);
bool RunL2();
void TranRunRqbs();
bool TranProvideL2Resource(TRAN_DEVICE* device, ULONG rqbs, ULONG buffers);
void TranWithdrawL2Resource(TRAN_DEVICE* device, ULONG rqbs, ULONG buffers);
