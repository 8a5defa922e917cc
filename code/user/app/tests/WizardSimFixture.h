// The wizard walks against the simulated controller behind the cable: the walk's helpers, the
// load dialog's request and transfer, the blocks the controller holds, the units' counts.
#pragma once

#include "ExecPlcRoadRecord.h"
#include "SimStationFixture.h"
#include "WizardWalkFixture.h"

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>

#include <vector>

namespace wizardwalk {

class WizardSim : public WizardWalkOn<shelltest::SimStationFrame>
{
protected:
    static constexpr Pd_IDType kSubroutines = 1001;
    static constexpr Pd_IDType kInterrupts = 1002;

    // One run of the load dialog's steps: the request, then the transfer; the memory
    // cartridge's recipes and data logs go along when asked.
    static long Transfer(bool bUpload, bool bCartridge = false)
    {
        void* pRecord = nullptr;
        EXPECT_EQ(PRJ_GetUDMStateStruct(&pRecord), 0);
        if (pRecord == nullptr)
            return E_POINTER;
        roadtest::Request(pRecord, bUpload);
        PRJ_SetUDMState(roadtest::kStateInit);
        EXPECT_TRUE(roadtest::AllClear(pRecord)) << std::hex << roadtest::Error(pRecord);
        if (bCartridge)
            roadtest::TakeCartridge(pRecord);
        else
            roadtest::LeaveOutCartridge(pRecord);
        return PRJ_SetUDMState(roadtest::kStateCompile);
    }

    std::vector<BYTE> Block(char type, WORD number)
    {
        std::vector<BYTE> block;
        m_station.Configure([&](CSimController& plc) { block = plc.Block(type, number, 'A'); });
        return block;
    }

    static unsigned short Count(Pd_IDType kind)
    {
        unsigned short count = 0;
        EXPECT_EQ(TAB_GetCount(kind, count), 0);
        return count;
    }
};

}  // namespace wizardwalk
