// The plain record of one controller type and version, as the feature file holds it.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace featzel
{

// The controller models; exactly one per record.
enum class FeatModel
{
    K0,
    K1,
    L1,
    L2,
    L3,
    L4,
    M1,
    M2,
    M3,
    M4,
    M4X,
    M3P,
};

// The yes/no features of the `supports` line, in the order of kSupportNames.
enum class FeatFlag
{
    Retentive,
    Password,
    PasswordLevel4,
    Background,
    DiagLed,
    RmeSelection,
    ImAddressing,
    PidAutoTune,
    ExecStatus,
    StlStatus,
    GatherStatus,
    DefineStatus,
    ReadAq,
    ResetScan,
    WriteAnyMode,
    Force,
    MultipleScan,
    PowerupReset,
    ReadTod,
    WriteTod,
    Dst,
    ReadVar,
    WriteVar,
    WriteMc,
    ReadMcSize,
    Start,
    Stop,
    Upload,
    Download,
    DataBlock,
    RunModeEdit,
    EventLog,
    Eno,
    Count
};

// The counts of single-number lines, in the order of kCountNames.
enum class FeatCount
{
    OutputTable,
    AqOutputTable,
    DiFilters,
    AiFilters,
    PulseCatch,
    Modules,
    IntelligentModules,
    Recipes,
    DataLogs,
    DataLogRecordSize,
    Pids,
    Subroutines,
    Interrupts,
    StatusBuffer,
    StatusLines,
    PtoSpeed,
    SdbComm,
    SdbDiFilter,
    SdbPulse,
    Count
};

// A range of timers that share a kind and a resolution.
struct FeatTimerRange
{
    int first = 0;
    int last = 0;
    int milliseconds = 0;
    bool retentive = false; // TONR; otherwise TON, TOF and TP
};

struct FeatRecord
{
    std::string type;    // "CPU M3"
    std::string version; // "0201"
    FeatModel model = FeatModel::M1;
    bool china = false;
    std::map<int, std::set<int>> ports;     // port -> baud-rate codes
    std::set<std::array<int, 4>> protocols; // port, device type, protocol, protocol type
    std::map<int, long> memory;             // eDEVICEZel_MEM_TYPES -> limit
    std::array<long, static_cast<int>(FeatCount::Count)> counts{};
    std::array<bool, static_cast<int>(FeatFlag::Count)> flags{};
    std::map<int, std::set<int>> hsc; // counter -> modes
    std::map<int, bool> pto;          // pulse output -> linear acceleration
    std::vector<FeatTimerRange> timers;
    std::set<int> cartridgeSizes;  // programmable cartridge size codes
    std::set<long> missingOpcodes; // opcodes the controller does not execute

    // The record's own lines ("device" to "end"), kept so that it can be
    // handed out and written back exactly as read.
    std::string text;
    int line = 0; // where the record starts in its file

    bool Has(FeatFlag flag) const { return flags[static_cast<int>(flag)]; }
    long Count(FeatCount count) const { return counts[static_cast<int>(count)]; }
    long Memory(int type) const
    {
        auto it = memory.find(type);
        return it == memory.end() ? 0 : it->second;
    }
    bool IsLx() const { return model >= FeatModel::L1 && model <= FeatModel::L4; }
    bool IsMx() const { return model >= FeatModel::M1; }
};

} // namespace featzel
