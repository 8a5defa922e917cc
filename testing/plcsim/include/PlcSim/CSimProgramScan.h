// CSimProgramScan: the simulated controller's scan of its main program, for the bit logic,
// timers and counters a test program is made of. The program is a list of decoded
// instructions (see CSimProgramDecode); each scan runs them once over the controller's memory
// areas: the logic stack, the bits and the timer and counter elements. Timers count in their
// resolution (1, 10 or 100 ms by timer number, as the controller type gives them), counters
// on the rising edge of their count inputs. An instruction the scan does not know ends the
// scan there: a test program uses the ones below.
#pragma once

#include <win/WinTypes.h>

#include <map>
#include <vector>

class CSimProgramScan
{
public:
    enum class Op
    {
        Load, // LD, LDN (negated)
        And,  // A, AN
        Or,   // O, ON
        Not,
        AndLoad,    // ALD
        OrLoad,     // OLD
        Push,       // LPS
        Read,       // LRD
        Pop,        // LPP
        RisingEdge, // EU
        FallingEdge,
        Assign, // =
        Set,    // S bit, N
        Reset,  // R bit, N (timers and counters too)
        Ton,
        Tonr,
        Tof,
        Ctu,
        Ctd,
        Ctud,
        End, // the main program's end (MEND) or a conditional END
        Unknown,
    };
    // An operand: a memory bit or word (the area byte as on the wire; bits count bits, words
    // and elements count bytes or element numbers), or a constant.
    struct Operand
    {
        bool constant = false;
        BYTE area = 0;
        DWORD offset = 0;
        bool bit = true;
        LONG value = 0;
    };
    // A value an instruction's execution-status record carries: the operand and its bytes in
    // the record (a bit as one byte 0 or 1).
    struct StatusValue
    {
        Operand operand;
        int bytes = 1;
    };
    struct Instruction
    {
        Op op = Op::Unknown;
        bool negated = false;
        Operand first;  // the bit, or the timer or counter
        Operand second; // N of S/R, the preset of a timer or counter
        // The values of its execution-status record, in the record's order (the signature's
        // execution-status scheme).
        std::vector<StatusValue> status;
    };
    // The resolution of the timers first..last, in milliseconds; retentive ranges serve TONR.
    struct TimerRange
    {
        int first = 0;
        int last = 0;
        int milliseconds = 100;
        bool retentive = false;
    };

    static constexpr BYTE kAreaTimer = 31;
    static constexpr BYTE kAreaCounter = 30;

    CSimProgramScan();

    void SetProgram(std::vector<Instruction> program);
    const std::vector<Instruction>& Program() const { return m_program; }
    void SetTimerRanges(std::vector<TimerRange> ranges) { m_ranges = std::move(ranges); }
    // The resolution of a timer for TON/TOF (retentive false) or TONR; 0 when none serves it.
    int Resolution(int timer, bool retentive) const;

    // One scan over `areas` after `elapsedMs` milliseconds since the last.
    void Scan(std::map<BYTE, std::vector<BYTE>>& areas, int elapsedMs);
    // The first status byte of each instruction in the last scan: 0x80 scanned, 0x40 power
    // flow, 0x01 to 0x08 the top four levels of the logic stack; 0 for one the scan did not reach.
    const std::vector<BYTE>& StatusBits() const { return m_status; }
    // An instruction's status value as the controller records it: a bit 0 or 1, a timer or
    // counter its current value, a constant itself; `bytes` of it, high byte first.
    static std::vector<BYTE> StatusValueBytes(const std::map<BYTE, std::vector<BYTE>>& areas, const StatusValue& value);
    // A controller going to STOP keeps its values; one going to RUN starts with the timers of
    // the non-retentive kinds at 0 (as after a power-up).
    void Restart(std::map<BYTE, std::vector<BYTE>>& areas);

    // Timer and counter elements: the current value and the bit, as the element's bytes hold
    // them (a timer's bit in byte 0 bit 1, a counter's in byte 0 bit 4, the value in the last
    // two bytes high byte first).
    static int ElementValue(const std::vector<BYTE>& area, BYTE kind, int number);
    static bool ElementBit(const std::vector<BYTE>& area, BYTE kind, int number);
    static void SetElement(std::vector<BYTE>& area, BYTE kind, int number, int value, bool bit);

private:
    struct TimerState
    {
        int carry = 0;       // milliseconds not yet counted
        bool timing = false; // a TOF that runs after its input went off
    };

    bool ReadBit(std::map<BYTE, std::vector<BYTE>>& areas, const Operand& operand) const;
    void WriteBit(std::map<BYTE, std::vector<BYTE>>& areas, const Operand& operand, DWORD index, bool value);
    LONG ReadWord(std::map<BYTE, std::vector<BYTE>>& areas, const Operand& operand) const;
    int Advance(TimerState& state, int timer, bool retentive, int elapsedMs);

    std::vector<Instruction> m_program;
    std::vector<TimerRange> m_ranges;
    std::map<int, TimerState> m_timers;
    std::map<size_t, bool> m_previous; // an edge or counter instruction's input at the last scan
    std::vector<BYTE> m_status;
};
