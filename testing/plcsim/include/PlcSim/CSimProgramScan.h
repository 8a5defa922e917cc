// CSimProgramScan: the simulated controller's scan of a downloaded program. The program is
// the list of decoded instructions of the whole program block (see CSimProgramDecode): the
// main program up to its end, then the subroutines (SBR n ... RET) and the interrupt routines
// (INT n ... RETI). Each scan runs the main program once over the controller's memory areas,
// with the logic stack, the accumulators, local memory for each subroutine and interrupt
// routine, the special memory the controller keeps (the clock and first-scan bits of SMB0,
// the result flags of SMB1) and the interrupt events: the timed interrupts of SMB34 and SMB35
// (events 10 and 11), the edges of I0.0 to I0.3 (events 0 to 7: the rising edge of I0.n 2n,
// the falling edge 2n + 1) and the 1 ms timers T32 and T96 reaching their presets (21, 22). What each instruction
// does is written down in the simulator's instruction table (CSimInstructionTable.h). An
// instruction the scan cannot execute, or an operand outside its memory area, stops the scan
// with a fault that the controller reports as its fatal error.
#pragma once

#include <win/WinTypes.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class CSimProgramScan
{
public:
    enum class Op
    {
        Load, // LD, LDN (negated), LDI, LDNI
        And,  // A, AN
        Or,   // O, ON
        Not,
        AndLoad,    // ALD
        OrLoad,     // OLD
        Push,       // LPS
        Read,       // LRD
        Pop,        // LPP
        LoadStack,  // LDS n
        AndEno,     // AENO: the last box's ENO joins the top
        LoadEno,    // LDENO: the last box's ENO onto a new top
        RisingEdge, // EU
        FallingEdge,
        Assign, // =, =I
        Set,    // S bit, N
        Reset,  // R bit, N (timers and counters too)
        Nop,
        SetDominant,   // SR bit: Q := S or (not R and Q)
        ResetDominant, // RS bit: Q := not R and (S or Q)
        Ton,
        Tonr,
        Tof,
        Ctu,
        Ctd,
        Ctud,
        Compare,   // LDx, Ax, Ox with a relation, of bytes, words, double words or reals
        Move,      // MOVB, MOVW, MOVD, MOVR, BIR, BIW
        BlockMove, // BMB, BMW, BMD
        Swap,
        Fill,
        Add, // +I, +D, +R: OUT := OUT + IN1
        Subtract,
        Multiply,
        Divide,
        MultiplyWide, // MUL: 16 x 16 -> 32
        DivideWide,   // DIV: 32 / 16 -> remainder and quotient
        SquareRoot,
        Sine,
        Cosine,
        Tangent,
        Logarithm,
        Exponential,
        Increment,
        Decrement,
        Invert,
        WordAnd,
        WordOr,
        WordXor,
        ShiftLeft,
        ShiftRight,
        RotateLeft,
        RotateRight,
        ShiftRegister, // SHRB
        ByteToInteger,
        IntegerToByte,
        IntegerToDouble,
        DoubleToInteger,
        DoubleToReal,
        Round,
        Truncate,
        BcdToInteger,
        IntegerToBcd,
        Segment,
        Decode,
        Encode,
        AsciiToHex,     // ATH
        HexToAscii,     // HTA
        NumberToAscii,  // ITA, DTA, RTA
        NumberToString, // ITS, DTS, RTS
        StringToNumber, // STI, STD, STR
        StringLength,
        StringCopy,
        SubstringCopy,
        StringConcat,
        StringFind,
        CharacterFind,
        Find, // FND=, FND<>, FND<, FND>
        FirstOut,
        LastOut,
        Jump,
        Label,
        For,
        Next,
        End, // the main program's end (MEND) or a conditional END
        Stop,
        Watchdog,
        Call,
        Subroutine, // SBR n: a subroutine's start
        Return,     // RET, CRET
        Interrupt,  // INT n: an interrupt routine's start
        ReturnInterrupt,
        LoadScr, // LSCR
        ScrTransition,
        ScrEnd,
        ScrConditionalEnd,
        EnableInterrupts,
        DisableInterrupts,
        Attach,
        Detach,
        ReadClock,
        WriteClock,
        Pid,
        Unknown,
    };
    // Compares: the relation and how the result joins the stack (load, and, or).
    enum class Relation
    {
        Equal,
        NotEqual,
        GreaterEqual,
        LessEqual,
        Greater,
        Less,
    };
    enum class Join
    {
        Load,
        And,
        Or,
    };
    enum class Mode
    {
        Direct,
        Indirect,  // *VD, *AC, *LD: the operand holds a pointer
        AddressOf, // &VB: the pointer itself, a constant
    };
    // An operand: a memory bit or word (the area byte as on the wire; bits count bits, words
    // and elements count bytes or element numbers), or a constant. Accumulators, local memory
    // and high-speed counters have area bytes of the scan's own (below).
    struct Operand
    {
        bool constant = false;
        BYTE area = 0;
        DWORD offset = 0;
        bool bit = true;
        LONG value = 0;
        Mode mode = Mode::Direct;
        // The operand's size in bytes (0 a bit), as the code gives it.
        int size = 0;
        // A call's parameter that takes its local's value back at the return (an output or
        // an in-out).
        bool output = false;
        // A string constant: its characters (the operand is constant).
        bool string = false;
        std::string text;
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
        // The signature id the instruction came from (0 for a test's own instruction), and
        // where its first byte lies in the block's code (as the program finds an address of
        // an error in it).
        WORD id = 0;
        DWORD byteOffset = 0;
        // The width of the operation in bytes (1, 2, 4); reals are 4 bytes with `real` set.
        int width = 0;
        bool real = false;
        Relation relation = Relation::Equal;
        Join join = Join::Load;
        Operand first;  // the bit, or the timer or counter
        Operand second; // N of S/R, the preset of a timer or counter
        // Every operand in the instruction's order (first and second are the first two).
        std::vector<Operand> operands;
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
    // Why the last scan stopped short: none, or the fatal error the controller reports
    // (its code, and the program's instruction at which it happened).
    struct Fault
    {
        WORD code = 0;
        DWORD instruction = 0;
    };
    // The fatal error codes of the simulated controller.
    static constexpr WORD kFaultInstruction = 11; // an instruction the simulator cannot execute
    static constexpr WORD kFaultOperand = 12;     // an operand outside its memory area
    static constexpr WORD kFaultNesting = 13;     // calls, FOR loops or interrupts nested too deep
    static constexpr WORD kFaultWatchdog = 14;    // a scan longer than the watchdog allows
    static constexpr WORD kFaultProgram = 15;     // a jump, loop or segment without its other end

    static constexpr BYTE kAreaTimer = 31;
    static constexpr BYTE kAreaCounter = 30;
    static constexpr BYTE kAreaSpecial = 5;
    static constexpr BYTE kAreaS = 4;
    static constexpr BYTE kAreaHighSpeed = 0x20;
    static constexpr BYTE kAreaAccumulator = 0x21;
    static constexpr BYTE kAreaLocal = 0x23;
    // Local memory of one subroutine or interrupt routine, in bytes.
    static constexpr size_t kLocalBytes = 64;
    // Instructions one scan may execute before the watchdog ends it (WDR starts it again).
    static constexpr long kWatchdogSteps = 2000000;
    // How long one scan may run on the clock before the watchdog ends it (WDR starts it again),
    // besides the count of instructions; zero: the count alone. A controller answers its link
    // between scans, so this bounds how long an answer can wait for a scan that does not end,
    // however slowly the machine runs it.
    void SetWatchdogTime(std::chrono::milliseconds time) { m_watchdogTime = time; }

    CSimProgramScan();

    void SetProgram(std::vector<Instruction> program);
    const std::vector<Instruction>& Program() const { return m_program; }
    void SetTimerRanges(std::vector<TimerRange> ranges) { m_ranges = std::move(ranges); }
    // The resolution of a timer for TON/TOF (retentive false) or TONR; 0 when none serves it.
    int Resolution(int timer, bool retentive) const;
    // The controller's real-time clock (8 BCD bytes: year, month, day, hour, minute, second,
    // 0, weekday) that TODR reads and TODW sets; none: they fault.
    void SetClock(BYTE* clock) { m_clock = clock; }
    // Forced bits: by area and byte, the mask of the forced bits and their values. A write of
    // the program leaves them as they are.
    using Forces = std::map<std::pair<BYTE, DWORD>, std::pair<BYTE, BYTE>>;
    void SetForces(Forces forces) { m_forces = std::move(forces); }
    // Writes the forced values into `areas` (the physical image gives way to them).
    void ApplyForces(std::map<BYTE, std::vector<BYTE>>& areas) const;

    // One scan over `areas` after `elapsedMs` milliseconds since the last; false when it
    // stopped with a fault (Fault() says which) or at STOP (StopRequested()).
    bool Scan(std::map<BYTE, std::vector<BYTE>>& areas, int elapsedMs);
    const Fault& LastFault() const { return m_fault; }
    // The program executed STOP in the last scan.
    bool StopRequested() const { return m_stop; }
    // The first status byte of each instruction in the last scan: 0x80 scanned, 0x40 power
    // flow, 0x01 to 0x08 the top four levels of the logic stack; 0 for one the scan did not reach.
    const std::vector<BYTE>& StatusBits() const { return m_status; }
    // An instruction's status value as the controller records it: a bit 0 or 1, a timer or
    // counter its current value, a constant itself; `bytes` of it, high byte first.
    static std::vector<BYTE> StatusValueBytes(const std::map<BYTE, std::vector<BYTE>>& areas, const StatusValue& value);
    // A controller going to STOP keeps its values; one going to RUN starts with the timers of
    // the non-retentive kinds at 0 (as after a power-up), the first-scan bit on, interrupts
    // detached and disabled.
    void Restart(std::map<BYTE, std::vector<BYTE>>& areas);
    // The accumulators (AC0 to AC3) as the program left them.
    DWORD Accumulator(int n) const { return n >= 0 && n < 4 ? m_accumulators[n] : 0; }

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
    // Where each routine starts and ends in the program (the indexes of its first instruction
    // after the label and of its end).
    struct Unit
    {
        size_t begin = 0;
        size_t end = 0;
    };
    class Run;
    friend class Run;

    int Advance(TimerState& state, int timer, bool retentive, int elapsedMs);
    // A timer's current value reached its preset (T32 and T96 raise their events).
    void TimerReached(int timer);

    std::vector<Instruction> m_program;
    Unit m_main;
    std::map<int, Unit> m_subroutines;
    std::map<int, Unit> m_interrupts;
    // The matching other end of FOR/NEXT, LSCR/SCRE and the label of each JMP, by index.
    std::map<size_t, size_t> m_partner;
    std::vector<TimerRange> m_ranges;
    std::map<int, TimerState> m_timers;
    std::map<size_t, bool> m_previous; // an edge or counter instruction's input at the last scan
    std::vector<BYTE> m_status;
    DWORD m_accumulators[4] = {0, 0, 0, 0};
    BYTE* m_clock = nullptr;
    Forces m_forces;
    Fault m_fault;
    bool m_stop = false;
    std::chrono::milliseconds m_watchdogTime{0};
    bool m_firstScan = true;
    bool m_scanClock = false;
    long long m_clockMs = 0;
    // Interrupts: the routine attached to each event, whether they are enabled, and the time
    // gathered towards each timed interrupt.
    std::map<int, int> m_attached;
    bool m_interruptsEnabled = false;
    int m_timedCarry[2] = {0, 0};
    // I0.0 to I0.3 as the last scan saw them (none before the first scan after a start), and
    // the timer events raised in the scan running now.
    BYTE m_edgeInputs = 0;
    bool m_edgeInputsSeen = false;
    std::vector<int> m_timerEvents;
};
