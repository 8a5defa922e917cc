// PdUpDownState: the one record of an upload, download, clear or cartridge programming run
// (its type comes from the executive's records) as the state machine (CUpDownMgr) holds it,
// with the texts of its steps.
#pragma once

#include <ExecgateInterfaces/UpDownRecords.h>

#include <win/WinTypes.h>

// The text id of a step's status line, 0 for an unknown step.
LONG UDM_StepTextId(LONG nStep);

// The record of the run; the dialog reads and writes it on the user-interface thread.
extern UDMGR_DATA g_sState;

// The record's address and a state request, for the service layer and tests. The executive's
// own PRJ_GetUDMStateStruct and PRJ_SetUDMState (Execgate) reach them through the service
// layer; the names differ so that no exported name has two owners in one process.
UDMGR_DATA* UDM_GetStateStruct();
HRESULT UDM_SetState(LONG nState);
