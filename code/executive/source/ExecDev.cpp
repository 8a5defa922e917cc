// The DEV_ functions: plain forwards to the device-feature queries.
#include <Execgate/ExecDev.h>

#include "ExecVerbs.h"

long DEV_GetLadMemWords(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetLadMemWords(value));
}
long DEV_GetNumPorts(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetNumPorts(value));
}
long DEV_GetNumHSCs(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetNumHSCs(value));
}
long DEV_GetTotalPIDs(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetTotalPIDs(value));
}
long DEV_GetMaxSubroutines(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetMaxSubroutines(value));
}
long DEV_GetMaxInterruptRoutines(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetMaxInterruptRoutines(value));
}
long DEV_GetVMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetVMemBytes(value));
}
long DEV_GetQMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetQMemBytes(value));
}
long DEV_GetIMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetIMemBytes(value));
}
long DEV_GetAIMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetAIMemBytes(value));
}
long DEV_GetAQMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetAQMemBytes(value));
}
long DEV_GetOnBoardAIMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetOnBoardAIMemBytes(value));
}
long DEV_GetOnBoardAQMemBytes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetOnBoardAQMemBytes(value));
}
long DEV_GetNumRecipes(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetNumRecipes(value));
}
long DEV_IsCPUK0(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUK0(value));
}
long DEV_IsCPUK1(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUK1(value));
}
long DEV_IsCPUL1(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUL1(value));
}
long DEV_IsCPUL2(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUL2(value));
}
long DEV_IsCPUL3(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUL3(value));
}
long DEV_IsCPUL4(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUL4(value));
}
long DEV_IsCPULx(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPULx(value));
}
long DEV_IsCPUM1(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUM1(value));
}
long DEV_IsCPUM2(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUM2(value));
}
long DEV_IsCPUM3(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUM3(value));
}
long DEV_IsCPUM4(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUM4(value));
}
long DEV_IsCPUM4X(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUM4X(value));
}
long DEV_IsCPUMx(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsCPUMx(value));
}
long DEV_IsAutoTuneSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsAutoTuneSupported(value));
}
long DEV_IsExecutionStatusSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsExecutionStatusSupported(value));
}
long DEV_IsSTLStatusSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsSTLStatusSupported(value));
}
long DEV_IsResetScanSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsResetScanSupported(value));
}
long DEV_IsWriteAnyModeSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsWriteAnyModeSupported(value));
}
long DEV_IsForceSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsForceSupported(value));
}
long DEV_IsMultipleScanSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsMultipleScanSupported(value));
}
long DEV_IsPowerupResetSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsPowerupResetSupported(value));
}
long DEV_IsReadTODSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsReadTODSupported(value));
}
long DEV_IsWriteTODSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsWriteTODSupported(value));
}
long DEV_IsReadVarSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsReadVarSupported(value));
}
long DEV_IsWriteVarSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsWriteVarSupported(value));
}
long DEV_IsWriteMCSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsWriteMCSupported(value));
}
long DEV_IsStartSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsStartSupported(value));
}
long DEV_IsStopSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsStopSupported(value));
}
long DEV_IsUploadSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsUploadBeginSupported(value));
}
long DEV_IsDownloadSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsDownloadBeginSupported(value));
}
long DEV_IsDataBlockSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsDataBlockSupported(value));
}
long DEV_IsLinearPTOSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsLinearPTOSupported(value));
}
long DEV_GetLinearPTOClockSpeed(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetLinearPTOClockSpeed(value));
}
long DEV_IsDSTSupported(int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsDSTSupported(value));
}

long DEV_GetNumHSCModes(int counter, int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetNumHSCModes(counter, value));
}

long DEV_IsHSCSupported(int counter, int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsHSCSupported(counter, value));
}

long DEV_IsHSCModeSupported(int counter, int mode, int& value)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_IsHSCModeSupported(counter, mode, value));
}

long DEV_GetNumDataLogsAndMaxRecordSize(int& logs, int& recordSize)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetNumDataLogsAndMaxRecordSize(logs, recordSize));
}

long DEV_GetCPUType(CPU_TYPE_MASK& mask)
{
    return FilterStatus(ExecRetrieve().SRV_PRJ_GetCPUType(mask));
}
