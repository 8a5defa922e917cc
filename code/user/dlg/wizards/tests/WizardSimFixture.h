// The wizard walks against the simulated controller behind the cable: the walk's helpers, the
// load dialog's request and transfer, the blocks the controller holds, the units' counts.
#pragma once

#include <testing/ExecPlcRoadTransfer.h>
#include <shelltest/SimStationFixture.h>
#include <shelltest/WizardWalkFixture.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>

#include <vector>

namespace wizardwalk
{

class WizardSim : public WizardWalkOn<shelltest::SimStationFrame>
{
protected:
    static constexpr Pd_IDType kSubroutines = 1001;
    static constexpr Pd_IDType kInterrupts = 1002;

    static long Transfer(bool bUpload, bool bCartridge = false) { return roadtest::Transfer(bUpload, bCartridge); }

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

} // namespace wizardwalk
