// The glue between transport requests and the DP engine: the engine's channel of a
// transport channel, DP connections and their data services, and the completion routine
// that turns the engine's confirmations into responses of the SCP request blocks.
#pragma once

#include <mtransk/TranRecords.h>

void hlp_dpt_open_channel(TRAN_CHANNEL* channel);
void hlp_dpt_call_request(L4_RQB* rqb);
void hlp_dpt_call_close_channel(L4_RQB* rqb);
void hlp_dpt_connect(TRAN_REQ* request);
void hlp_dpt_send(TRAN_REQ* request);
void hlp_dpt_receive(TRAN_REQ* request);
void hlp_dpt_ds_read(TRAN_REQ* request);
void hlp_dpt_ds_write(TRAN_REQ* request);
void HlpDptRequestUpperDone(L4_RQB* rqb);

// The 52-byte DP engine request block.
L4_RQB* hlp_dpt_alloc_rqb();
void hlp_dpt_free_rqb(L4_RQB* rqb);

// Request blocks and buffers reserved on a channel's own link-layer connection for its DP
// engine side; false (nothing reserved) when the link layer cannot give them all.
bool DptProvideL2Resource(TRAN_CHANNEL* channel, ULONG rqbs, ULONG buffers);
void DptWithdrawL2Resource(TRAN_CHANNEL* channel, ULONG rqbs, ULONG buffers);
