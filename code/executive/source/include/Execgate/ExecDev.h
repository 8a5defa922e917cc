// The DEV_ functions: what the controller type of the current project supports and how
// large it is. Each forwards to one device-feature query of the service layer.
#pragma once

#include <Execgate/ExecTypes.h>

long DEV_GetLadMemWords(int& value);
long DEV_GetNumPorts(int& value);
long DEV_GetNumHSCs(int& value);
long DEV_GetTotalPIDs(int& value);
long DEV_GetMaxSubroutines(int& value);
long DEV_GetMaxInterruptRoutines(int& value);
long DEV_GetVMemBytes(int& value);
long DEV_GetQMemBytes(int& value);
long DEV_GetIMemBytes(int& value);
long DEV_GetAIMemBytes(int& value);
long DEV_GetAQMemBytes(int& value);
long DEV_GetOnBoardAIMemBytes(int& value);
long DEV_GetOnBoardAQMemBytes(int& value);
long DEV_GetNumRecipes(int& value);
long DEV_IsCPUK0(int& value);
long DEV_IsCPUK1(int& value);
long DEV_IsCPUL1(int& value);
long DEV_IsCPUL2(int& value);
long DEV_IsCPUL3(int& value);
long DEV_IsCPUL4(int& value);
long DEV_IsCPULx(int& value);
long DEV_IsCPUM1(int& value);
long DEV_IsCPUM2(int& value);
long DEV_IsCPUM3(int& value);
long DEV_IsCPUM4(int& value);
long DEV_IsCPUM4X(int& value);
long DEV_IsCPUMx(int& value);
long DEV_IsAutoTuneSupported(int& value);
long DEV_IsExecutionStatusSupported(int& value);
long DEV_IsSTLStatusSupported(int& value);
long DEV_IsResetScanSupported(int& value);
long DEV_IsWriteAnyModeSupported(int& value);
long DEV_IsForceSupported(int& value);
long DEV_IsMultipleScanSupported(int& value);
long DEV_IsPowerupResetSupported(int& value);
long DEV_IsReadTODSupported(int& value);
long DEV_IsWriteTODSupported(int& value);
long DEV_IsReadVarSupported(int& value);
long DEV_IsWriteVarSupported(int& value);
long DEV_IsWriteMCSupported(int& value);
long DEV_IsStartSupported(int& value);
long DEV_IsStopSupported(int& value);
long DEV_IsUploadSupported(int& value);
long DEV_IsDownloadSupported(int& value);
long DEV_IsDataBlockSupported(int& value);
long DEV_IsLinearPTOSupported(int& value);
long DEV_GetLinearPTOClockSpeed(int& value);
long DEV_IsDSTSupported(int& value);
long DEV_GetNumHSCModes(int counter, int& value);
long DEV_IsHSCSupported(int counter, int& value);
long DEV_IsHSCModeSupported(int counter, int mode, int& value);
long DEV_GetNumDataLogsAndMaxRecordSize(int& logs, int& recordSize);
long DEV_GetCPUType(CPU_TYPE_MASK& mask);
