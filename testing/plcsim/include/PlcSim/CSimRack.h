// CSimRack: the expansion rack and the PID loops of the simulated controller a user starts
// (PlcSimPeer) and the tests of the program's panels and module wizards use: a position
// module, an Ethernet module, an Internet module, a modem module and an AS-Interface master
// beside the controller, and PID loops whose tables lie in V memory. Test equipment only.
//
// The rack, from the controller outwards (position: module, its input and output bytes):
//   0: EMQ6 position module, IB3 and QB2 (its configuration block at the V offset given)
//   1: CPQ9-1 Ethernet module, IB4 and QB3
//   2: CPQ9-1 INTERNET module, IB5 and QB4
//   3: EMQ2 modem module, IB6 and QB5
//   4, 5: CPQ9-2 AS-Interface master: its discrete part at IB7 and QB6, its analog part at
//      AIW0 and AQW0
// A PID loop samples its table while the controller is in RUN, once the table holds a loop
// (a sample time of 0.1 s to 3200 s and a normalised process variable and setpoint, as a
// downloaded loop table has them; see CSimPidLoop::IsConfigured), and answers auto-tune. A
// program's own words at the table's address are left as the program wrote them.
#pragma once

#include <PlcSim/CSimAsiMaster.h>
#include <PlcSim/CSimController.h>
#include <PlcSim/CSimPidLoop.h>
#include <PlcSim/CSimPositionModule.h>

#include <memory>
#include <string>
#include <vector>

class CSimRack
{
public:
    struct Options
    {
        // The modules of the rack above (false: the controller alone).
        bool modules = true;
        // The position module's configuration block (a V byte offset).
        DWORD positionConfig = 0;
        // The V byte offsets of the PID loop tables, at most eight.
        std::vector<DWORD> pidTables{0};
        // Set by the first --pid of a command line (which replaces the default loop).
        bool pidGiven = false;
    };

    static constexpr int kPositionModule = 0;
    static constexpr int kPositionOutputByte = 2;
    static constexpr int kAsiStatusByte = 7;
    static constexpr int kAsiControlByte = 6;
    // The version text the master answers with.
    static constexpr const char* kAsiVersion = "CP Q9-2 V2.01";

    // Puts the rack into the controller and becomes its scan and write hook. Call while no
    // exchange runs (under the station's Configure); the controller must outlive the rack.
    CSimRack(CSimController& plc, const Options& options);
    ~CSimRack();
    CSimRack(const CSimRack&) = delete;
    CSimRack& operator=(const CSimRack&) = delete;

    // Reads the options of the command line that are the rack's ("--pid VB100", "--no-pid",
    // "--position VB600", "--no-modules") from argv[i]; false when argv[i] is none of them.
    // An option with a bad value sets `error`.
    static bool ParseOption(int argc, char** argv, int& i, Options& options, std::string& error);
    // The lines of the usage text that name the rack's options.
    static const char* Usage();
    // One line of what the rack holds, for the simulator's start-up text.
    static std::string Describe(const Options& options);

    CSimPositionModule* PositionModule() { return m_pPosition.get(); }
    CSimAsiMaster* AsiMaster() { return m_pAsi.get(); }
    CSimPidLoop* PidLoop(size_t n) { return n < m_loops.size() ? m_loops[n].get() : nullptr; }

private:
    // One scan of every module and loop (the controller locked).
    void Scan();
    void OnWrite(BYTE area, DWORD offset);

    CSimController& m_plc;
    std::unique_ptr<CSimPositionModule> m_pPosition;
    std::unique_ptr<CSimAsiMaster> m_pAsi;
    std::vector<std::unique_ptr<CSimPidLoop>> m_loops;
};
