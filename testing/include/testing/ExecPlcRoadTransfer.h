// One run of the up/down dialog's steps for the road tests: the request, then the transfer.
#pragma once

#include <testing/ExecPlcRoadRecord.h>

#include <Execgate/ExecPrj.h>

#include <gtest/gtest.h>

#include <ios>

namespace roadtest
{

// The transfer's result; with the cartridge, recipes and data logs go along.
inline long Transfer(bool bUpload, bool bCartridge = false)
{
    void* pRecord = nullptr;
    EXPECT_EQ(PRJ_GetUDMStateStruct(&pRecord), 0);
    if (pRecord == nullptr)
        return E_POINTER;
    Request(pRecord, bUpload);
    PRJ_SetUDMState(kStateInit);
    EXPECT_TRUE(AllClear(pRecord)) << std::hex << Error(pRecord);
    if (bCartridge)
        TakeCartridge(pRecord);
    else
        LeaveOutCartridge(pRecord);
    return PRJ_SetUDMState(kStateCompile);
}

} // namespace roadtest
