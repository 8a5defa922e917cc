// CSimController: a simulated controller for tests, benchmarks and fuzzing. It holds one
// controller's memory areas, blocks, operating mode, clock, password, force and output
// tables, event log and execution-status buffer, and answers the protocol server's PDUs
// in the controller's layouts. Faults can be injected: error class and code pairs, failed
// exchanges, delays and short replies. Test equipment only: no product library links it.
#pragma once

#include "PlcSim/CSimProgramScan.h"

#include <win/WinTypes.h>

#include <atomic>
#include <chrono>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CSimController
{
public:
    CSimController();

    // One exchange: the answer to a request PDU.
    std::vector<BYTE> Handle(const BYTE* request, int length);

    // The PDU size the controller offers in Establish Association.
    void SetPDUSize(int size) { m_nPDUSize = size; }
    int PDUSize() const { return m_nPDUSize; }

    // The port the link arrives at, which the controller names when asked (0 its first port,
    // 1 its second; bits 4 to 7 set: the link ends at the expansion module whose position the
    // low four bits give). A link reaches the first port unless a test says otherwise.
    void SetPortReachedOn(BYTE port)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_byPortReachedOn = port;
    }

    // The controller the simulator shows a user (and the tests of the program as a user meets
    // it): a CPU M4X of release 02.01 with ASIC 01.00, 24 inputs and 16 outputs on board and no
    // expansion module, scan times of a running program, and a PDU size of 240.
    void SetUpAsCpuM4X();

    // Memory: the area byte (as on the wire) and its bytes; element areas (30, 31, 32) by
    // element number, each element of its own size (3, 5, 5 bytes).
    std::vector<BYTE>& Area(BYTE area) { return m_areas[area]; }
    std::vector<BYTE> Element(BYTE area, int number) const;
    void SetElement(BYTE area, int number, const std::vector<BYTE>& bytes);

    // Blocks by type character ('8' OB, 'A' DB, 'B' SDB), number and place ('A' active,
    // 'P' passive, 'M' cartridge).
    void PutBlock(char type, int number, char place, const std::vector<BYTE>& bytes);
    bool HasBlock(char type, int number, char place) const;
    std::vector<BYTE> Block(char type, int number, char place) const;

    int OpMode() const { return m_nOpMode; }
    void SetOpMode(int mode);
    void SetClockUnset() { m_bClockSet = false; }
    bool IsClockSet() const { return m_bClockSet; }
    // The controller's password (empty: none) and the mask it shares with the server.
    void SetPassword(const std::string& password, WORD mask);
    bool IsLegitimized() const { return m_bLegitimized; }
    // The protection a system block gives: level 1 full access (no password kept), 2 writing
    // needs the password, 3 reading and writing need it, 4 as 3 and no block is uploaded at all.
    // SD word 186 shows the level. A system block that comes in (its parameter 15) sets both.
    void SetProtection(int level, const std::string& password);
    int ProtectionLevel() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_nLevel;
    }
    // The key of the system block's password scramble (the program's setting of the same name).
    void SetSystemBlockKey(WORD key) { m_wBlockKey = key; }
    // The value forced at an area byte and bit address, or empty.
    std::vector<BYTE> Forced(BYTE area, DWORD bitAddress) const;
    // Forces `value` (of the item type `type`: 1 a bit) at an area byte and bit address, as a
    // force request does, for a test that needs a controller that forces something.
    void Force(BYTE area, DWORD bitAddress, BYTE type, std::vector<BYTE> value);
    size_t ForcedCount() const { return m_forced.size(); }
    void AddEvent(BYTE code, int year, int month, int day, int hour, int minute, int second, WORD fatal);
    void SetExecutionStatus(const std::vector<BYTE>& bytes) { m_executionStatus = bytes; }
    // Program status by instruction. Each instruction of the program block (in program order)
    // has its two status bytes (scanned 0x80, power flow 0x40, top of stack 0x01, ...) and the
    // operands whose values its record carries, read from the memory areas at each gather: a
    // bit operand (bytes 0) as one byte 0 or 1, others as that many bytes. Once they are set, a
    // gather answers one record (a length byte, then the status bytes and the values) for each
    // instruction of the range the last definition named; an instruction the program lacks
    // answers as not scanned.
    struct StatusOperand
    {
        BYTE area = 0;
        DWORD bitAddress = 0;
        int bytes = 0;
    };
    struct InstructionStatus
    {
        BYTE bits[2] = {0, 0};
        std::vector<StatusOperand> operands;
    };
    void SetProgramStatus(std::vector<InstructionStatus> instructions) { m_programStatus = std::move(instructions); }
    // The range the last status definition named (its first instruction and count).
    std::pair<int, int> StatusRange() const { return {m_nStatusStart, m_nStatusCount}; }
    void SetFeatureList(const std::vector<BYTE>& bytes) { m_featureList = bytes; }
    // The history bit list as the controller holds it (its three leading words big-endian).
    std::vector<BYTE> EdgeTable() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_edgeTable;
    }
    // The command codes the controller took in place of a password ("clear", "reset").
    std::vector<std::string> Commands() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_commands;
    }
    void SetRoleSwap(bool masterMaster) { m_bRoleSwap = masterMaster; }
    bool RoleSwap() const { return m_bRoleSwap; }

    // Faults. The next answer to `function` (a job's function byte, or 0x100 + subfunction
    // for user data; -1 any) carries this error class and code.
    void InjectError(int function, BYTE errorClass, BYTE errorCode);
    // The next answer is cut to `bytes` bytes.
    void TruncateNextReply(int bytes) { m_nTruncate = bytes; }
    // The next answers are these bytes in turn, whatever was asked (malformed or hostile
    // replies).
    void QueueReply(const std::vector<BYTE>& bytes)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queuedReplies.push_back(bytes);
    }
    void ClearQueuedReplies()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queuedReplies.clear();
    }
    // Each answer waits this long first.
    void SetDelayMs(int ms) { m_nDelayMs = ms; }
    int DelayMs() const { return m_nDelayMs; }

    // Called after every item written into memory, with the controller locked: the area and
    // the first byte written. A module behind the process image answers through it, using
    // Area() only (the lock is held).
    using WriteHook = std::function<void(BYTE area, DWORD byteOffset)>;
    void SetWriteHook(WriteHook hook)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_writeHook = std::move(hook);
    }

    // Called at the start of every exchange, with the controller locked: one scan of the
    // controller's cyclic work (a PID loop, a module that moves). It reaches memory through
    // Area() only and reads the operating mode through OpModeLocked().
    using ScanHook = std::function<void()>;
    void SetScanHook(ScanHook hook)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_scanHook = std::move(hook);
    }
    int OpModeLocked() const { return m_nOpMode; }

    // The program scan. Once a decoder is given, the controller runs the program of its
    // active program block at the start of every exchange while it is in RUN (the time since
    // the last scan advances the timers); the decoder reads each new program block once.
    // Forced inputs and outputs hold their values against the program and the image. A
    // fault of the scan is the controller's fatal error: SD 470 holds its code and SD 476 the
    // instruction's place, the event log records it, and the controller goes to STOP; the
    // program's STOP goes to STOP too.
    using ProgramDecoder = std::function<std::vector<CSimProgramScan::Instruction>(const std::vector<BYTE>& block)>;
    void RunProgram(ProgramDecoder decoder);
    // One scan now, `elapsedMs` after the last, whatever the clock says (tests).
    void ScanProgram(int elapsedMs);
    // Time passes for the program only through ScanProgram (tests that count the time
    // themselves): an exchange still scans the program once, as none of the clock's time
    // passed since the last scan, however long the machine took to get to it.
    void HoldScanClock(bool held);
    void SetTimerRanges(std::vector<CSimProgramScan::TimerRange> ranges);
    // The instructions of the program the scan runs.
    std::vector<CSimProgramScan::Instruction> ScannedProgram() const;

    // What the controller saw: the functions of the jobs in order ("F0", "FA", "FB:204"...).
    std::vector<std::string> Journal() const;
    void ClearJournal();

private:
    struct Fault
    {
        int function;
        BYTE errorClass;
        BYTE errorCode;
    };
    struct Upload
    {
        std::vector<BYTE> bytes;
        size_t sent = 0;
        bool active = false;
    };
    struct Load
    {
        std::string key;
        std::vector<BYTE> bytes;
        DWORD total = 0;
        bool active = false;
    };

    // The program scan of an exchange (the lock held).
    void ScanLocked(int elapsedMs);
    // The forced bits as the scan holds them (the lock held).
    CSimProgramScan::Forces ForcesLocked() const;
    // The forces as a controller shows them in its system data, renewed whenever a force
    // request (or a test's Force) changes them, so that other system data a test set stays as
    // it was (the lock held).
    void PublishForcesLocked();
    // A data block newly loaded as the active one gives V memory its values (the lock held).
    void ApplyDataBlockLocked();
    void ScanOnExchange();
    std::vector<BYTE> HandleJob(const BYTE* request, int length, WORD reference);
    std::vector<BYTE> HandleUserData(const BYTE* request, int length, WORD reference);
    // The records of the defined program status range (see SetProgramStatus).
    std::vector<BYTE> GatherProgramStatus();
    std::vector<BYTE> JobReply(WORD reference, BYTE errorClass, BYTE errorCode, const std::vector<BYTE>& parameter,
                               const std::vector<BYTE>& data);
    std::vector<BYTE> UserReply(WORD reference, BYTE group, BYTE sub, BYTE errorClass, BYTE errorCode,
                                const std::vector<BYTE>& data, BYTE lastUnit = 0, BYTE sequence = 0, BYTE unit = 0);
    bool TakeFault(int function, BYTE* errorClass, BYTE* errorCode);
    // Reads or writes `count` bytes of an area at byte `offset`; false when outside it.
    bool Bytes(BYTE area, DWORD offset, DWORD count, std::vector<BYTE>* out);
    bool WriteBytes(BYTE area, DWORD offset, const BYTE* data, DWORD count);
    std::vector<BYTE> ReadItem(const BYTE* pointer, BYTE* result, BYTE* transport);
    BYTE WriteItem(const BYTE* pointer, const BYTE* data, int dataLength);
    static std::string Key(char type, int number, char place);
    // The protection (the lock held): a service the level keeps from a partner without the
    // password answers "password required".
    enum class Access
    {
        Open,
        Read,
        Write,
        Upload
    };
    bool RefusedLocked(Access access) const;
    void SetProtectionLocked(int level, const std::string& password);
    // A system block placed as the active one brings its protection (parameter 15).
    void ApplySystemBlockLocked(const std::vector<BYTE>& block);
    std::vector<BYTE> BlockHeader(const std::string& key) const;

    mutable std::mutex m_lock;
    WriteHook m_writeHook;
    ScanHook m_scanHook;
    int m_nPDUSize = 240;
    std::map<BYTE, std::vector<BYTE>> m_areas;
    std::map<std::string, std::vector<BYTE>> m_blocks;
    // Counts the changes of m_blocks; the data block is compared with V memory's source only
    // after one (m_nAppliedEdits is the count it was last compared at).
    unsigned long long m_nBlockEdits = 0;
    unsigned long long m_nAppliedEdits = 0;
    int m_nOpMode = 0;
    bool m_bClockSet = true;
    BYTE m_clock[8] = {0x26, 0x12, 0x17, 0x10, 0x30, 0x00, 0x00, 0x05};
    std::string m_password;
    std::vector<std::string> m_commands;
    WORD m_wMask = 0x5AC3;
    WORD m_wBlockKey = 0x5A3C;
    int m_nLevel = 1;
    bool m_bLegitimized = false;
    std::map<std::pair<BYTE, DWORD>, std::vector<BYTE>> m_forced;
    // The type of each forced item (1 a bit, else bytes).
    std::map<std::pair<BYTE, DWORD>, BYTE> m_forcedTypes;
    std::vector<std::vector<BYTE>> m_outputTable;
    bool m_bFrozen = false;
    BYTE m_byPortReachedOn = 0;
    std::vector<std::vector<BYTE>> m_events;
    std::vector<BYTE> m_executionStatus;
    std::vector<InstructionStatus> m_programStatus;
    int m_nStatusStart = 0;
    int m_nStatusCount = 0;
    std::vector<BYTE> m_gathered;
    std::vector<BYTE> m_featureList;
    std::vector<BYTE> m_edgeTable;
    std::vector<BYTE> m_edgeIncoming;
    BYTE m_dst[11] = {};
    size_t m_continuedSent = 0;
    bool m_bRoleSwap = false;
    std::vector<Fault> m_faults;
    int m_nTruncate = -1;
    std::vector<std::vector<BYTE>> m_queuedReplies;
    std::atomic<int> m_nDelayMs{0};
    Upload m_upload;
    Load m_load;
    std::vector<std::string> m_journal;
    ProgramDecoder m_decoder;
    CSimProgramScan m_scan;
    std::vector<BYTE> m_scannedBlock;
    std::vector<BYTE> m_appliedDataBlock;
    int m_nScannedMode = 0;
    std::chrono::steady_clock::time_point m_lastScan;
    bool m_scanClockHeld = false;
};
