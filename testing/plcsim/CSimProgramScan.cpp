// The simulated controller's program scan (see CSimProgramScan.h and the instruction table).
#include "PlcSim/CSimProgramScan.h"

#include "PlcSim/CSimPidLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Executes a controller program, held as a list of instructions, against memory areas kept as byte
// vectors. SetProgram comes first: it cuts the list into routines and pairs loops, jumps and
// segments with their other ends. Scan then sets the clock bits, applies the forces, and lets a
// Run execute the main program and afterwards the interrupt routines whose events came up. Run
// holds what lasts for one scan, such as the logic stack and local frames; timer carries, edge
// memory and accumulators stay in CSimProgramScan between scans. An instruction that cannot reach
// its operand returns false to Routine, which records the fault.
constexpr int kTimerBytes = 5;
constexpr int kCounterBytes = 3;
constexpr int kMaxValue = 32767;
constexpr int kMinValue = -32768;
constexpr size_t kMaxNesting = 8;
// A cap on how often one timed interrupt runs after a single scan. Without it a long pause before
// the next scan, combined with a short interval, would make Scan catch up with a long burst of
// routine runs.
constexpr int kMaxInterruptsAScan = 16;
// The two timed interrupt events. Index t here goes with index t of kTimedIntervalByte and of
// m_timedCarry, so the three have to keep the same order.
constexpr int kTimedEvents[2] = {10, 11};
// Offsets in the special memory area of the bytes that hold the two intervals in milliseconds.
// Scan reads them afresh on each scan, so a program can change an interval while it runs, and a
// zero there turns that timed interrupt off.
constexpr DWORD kTimedIntervalByte[2] = {34, 35};
// The inputs whose edges are interrupt events: I0.0 to I0.3, the rising edge of I0.n event 2n,
// the falling edge event 2n + 1.
constexpr int kEdgeInputs = 4;
constexpr BYTE kAreaInputs = 129;
// The 1 ms timers whose current value reaching the preset is an interrupt event.
constexpr int kTimerEvents[2][2] = {{32, 21}, {96, 22}};

// The size of one element. The first byte of an element carries its status bit and the last two
// its current value, high byte first: timer 2 takes bytes 10 to 14 with the value in 13 and 14,
// counter 2 takes bytes 6 to 8 with the value in 7 and 8. A kind other than the timer area is
// taken as a counter.
int Bytes(BYTE kind)
{
    return kind == CSimProgramScan::kAreaTimer ? kTimerBytes : kCounterBytes;
}

// The place of the status bit within an element's first byte. The other bits of that byte are not
// this code's to change, so SetElement masks around them.
BYTE BitMask(BYTE kind)
{
    return kind == CSimProgramScan::kAreaTimer ? 0x02 : 0x10;
}

// Reinterprets the 32 bits as a float without converting the number. memcpy does this without
// breaking the aliasing rules, which a pointer cast would.
float Real(DWORD bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

DWORD Bits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A value of `width` bytes as a signed number.
long long Signed(DWORD value, int width)
{
    // Load hands values over zero-extended, so the sign has to be recovered from the width before
    // comparing or calculating: 0xFFFF is 65535 as it arrives and -1 after the cast for width 2.
    if (width == 1)
        return static_cast<std::int8_t>(value);
    if (width == 2)
        return static_cast<SHORT>(value);
    return static_cast<LONG>(value);
}

DWORD Mask(int width)
{
    // Width 4 is handled apart because shifting a 32-bit one by 32 is undefined. Width 2 gives (1
    // << 16) - 1 = 0xFFFF.
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

// The result flags of SMB1.
constexpr BYTE kZero = 0x01;
// Does double duty: arithmetic and conversions set it for a result out of range, while the shifts,
// rotates and the shift register put the last bit moved out into it.
constexpr BYTE kOverflow = 0x02;
constexpr BYTE kNegative = 0x04;
constexpr BYTE kDivideByZero = 0x08;
constexpr BYTE kTableFull = 0x10;
constexpr BYTE kTableEmpty = 0x20;
constexpr BYTE kNotBcd = 0x40;
constexpr BYTE kNotHex = 0x80;

// The longest string a length byte allows.
constexpr size_t kMaxString = 255;

// `magnitude` (not negative) with `digits` digits after the point, a minus sign before it
// when `negative`, right-justified with blanks in `width` characters; the field full of '*'
// when the number does not fit.
std::string FormatNumber(unsigned long long magnitude, bool negative, int digits, bool comma, int width)
{
    std::string text = std::to_string(magnitude);
    if (digits > 0)
    {
        // Pads with leading zeros so that at least one digit stands before the point: 5 with two
        // digits after the point becomes "005" and then "0.05".
        if (text.size() < static_cast<size_t>(digits) + 1)
            text.insert(0, static_cast<size_t>(digits) + 1 - text.size(), '0');
        text.insert(text.size() - static_cast<size_t>(digits), 1, comma ? ',' : '.');
    }
    // A magnitude of zero gets no minus sign, which matters for reals that round to zero: -0.001
    // with two digits gives "0.00", not "-0.00".
    if (negative && magnitude != 0)
        text.insert(0, 1, '-');
    if (text.size() > static_cast<size_t>(width))
        return std::string(static_cast<size_t>(width), '*');
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// The text of ITA, DTA, RTA (and their string forms) for the value `bits` of `width` bytes;
// false for a format out of its range.
bool NumberText(DWORD bits, int width, bool real, DWORD format, std::string& text)
{
    // The format byte holds the digits after the point in its low three bits, the choice of a
    // comma in bit 3 and, for reals, the field width in the high four bits. Format 2 turns the
    // 16-bit integer 1234 into "12.34" behind three blanks; format 0x62 turns the real 3.14159
    // into "3.14" behind two.
    const int digits = static_cast<int>(format & 7);
    const bool comma = (format & 8) != 0;
    if (digits > 5)
        return false;
    if (!real)
    {
        // Integers have a fixed field of 8 or 12 characters, so the bits that give a real its
        // width must be zero here.
        if ((format & 0xF0) != 0)
            return false;
        const LONG value = width == 2 ? static_cast<SHORT>(bits) : static_cast<LONG>(bits);
        // Widened before the sign is taken off, because 2147483648, the magnitude of the lowest
        // 32-bit integer, does not fit a LONG.
        const long long wide = value;
        text = FormatNumber(static_cast<unsigned long long>(wide < 0 ? -wide : wide), value < 0, digits, comma,
                            width == 2 ? 8 : 12);
        return true;
    }
    const int field = static_cast<int>(format >> 4);
    if (field < 3)
        return false;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // Scales the magnitude to a whole number and rounds there, halves away from zero, so that
    // FormatNumber can place the point in plain decimal digits.
    const double scaled = std::round(std::fabs(static_cast<double>(value)) * std::pow(10.0, digits));
    // Catches NaN, infinity and numbers too long for a field of at most 15 characters before the
    // cast to an integer, which would be undefined for values outside the integer's range.
    if (!std::isfinite(scaled) || scaled >= 1e15)
    {
        text = std::string(static_cast<size_t>(field), '*');
        return true;
    }
    text = FormatNumber(static_cast<unsigned long long>(scaled), value < 0, digits, comma, field);
    return true;
}

// The number STI, STD or STR reads from `text` at character `index` (from 1). False when no
// digit is there; `inRange` false when the value does not fit `width` bytes (or a real).
bool ParseNumber(const std::string& text, DWORD index, int width, bool real, DWORD& bits, bool& inRange)
{
    // The index counts from 1, so 0 is refused, as is an index past the last character. An empty
    // text fails here with whatever index comes in.
    if (index == 0 || index > text.size())
        return false;
    size_t k = index - 1;
    while (k < text.size() && text[k] == ' ')
        ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '-' || text[k] == '+'))
        negative = text[k++] == '-';
    double mantissa = 0;
    int fraction = 0;
    bool digit = false;
    bool point = false;
    for (; k < text.size(); ++k)
    {
        const char c = text[k];
        if (c >= '0' && c <= '9')
        {
            digit = true;
            mantissa = mantissa * 10 + (c - '0');
            // Digits go on collecting in the mantissa after the point and are counted, and the
            // scale is taken out at the end: "12.5" gives mantissa 125 and fraction 1, hence 12.5.
            // For an integer the point is simply the first character that does not belong, so the
            // same text gives 12.
            fraction += point ? 1 : 0;
        }
        else if (real && !point && (c == '.' || c == ','))
            point = true;
        else
            break;
    }
    // Blanks or a sign alone are no number. Text after the digits is no error: "42 kg" reads as
    // 42.
    if (!digit)
        return false;
    const double value = (negative ? -mantissa : mantissa) / std::pow(10.0, fraction);
    if (real)
    {
        inRange = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
        const float f = static_cast<float>(value);
        std::memcpy(&bits, &f, sizeof bits);
        return true;
    }
    const double low = width == 2 ? -32768.0 : -2147483648.0;
    const double high = width == 2 ? 32767.0 : 2147483647.0;
    inRange = value >= low && value <= high;
    // The cast is made only inside the range, since converting a double that does not fit the
    // integer is undefined; otherwise the caller's bits stay as they were. The mask cuts a
    // negative number to its width: -5 becomes 0xFFFB for width 2.
    if (inRange)
        bits = static_cast<DWORD>(static_cast<LONG>(value)) & Mask(width);
    return true;
}

// The instructions with an ENO: their power flow passes on as it came; an error switches
// their ENO off, which AENO joins into the power flow.
bool IsBox(CSimProgramScan::Op op)
{
    using Op = CSimProgramScan::Op;
    // A new instruction with an ENO has to be listed here as well as in Execute. If it is left
    // out, Execute does not set eno from the power flow before it, and AENO after it would read
    // the result of an earlier box.
    switch (op)
    {
    case Op::Move:
    case Op::BlockMove:
    case Op::Swap:
    case Op::Fill:
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::MultiplyWide:
    case Op::DivideWide:
    case Op::SquareRoot:
    case Op::Sine:
    case Op::Cosine:
    case Op::Tangent:
    case Op::Logarithm:
    case Op::Exponential:
    case Op::Increment:
    case Op::Decrement:
    case Op::Invert:
    case Op::WordAnd:
    case Op::WordOr:
    case Op::WordXor:
    case Op::ShiftLeft:
    case Op::ShiftRight:
    case Op::RotateLeft:
    case Op::RotateRight:
    case Op::ShiftRegister:
    case Op::ByteToInteger:
    case Op::IntegerToByte:
    case Op::IntegerToDouble:
    case Op::DoubleToInteger:
    case Op::DoubleToReal:
    case Op::Round:
    case Op::Truncate:
    case Op::BcdToInteger:
    case Op::IntegerToBcd:
    case Op::Segment:
    case Op::Decode:
    case Op::Encode:
    case Op::AsciiToHex:
    case Op::HexToAscii:
    case Op::NumberToAscii:
    case Op::NumberToString:
    case Op::StringToNumber:
    case Op::StringLength:
    case Op::StringCopy:
    case Op::SubstringCopy:
    case Op::StringConcat:
    case Op::StringFind:
    case Op::CharacterFind:
    case Op::Find:
    case Op::FirstOut:
    case Op::LastOut:
    case Op::ReadClock:
    case Op::WriteClock:
    case Op::Attach:
    case Op::Detach:
    case Op::Pid:
        return true;
    default:
        return false;
    }
}

} // namespace

// One scan's execution state: the stacks and the fault.
class CSimProgramScan::Run
{
public:
    // Binds to the scan object and the memory by reference, so both must outlive the Run. Scan
    // builds one Run for the whole scan and uses it for the main program and the interrupt
    // routines alike.
    Run(CSimProgramScan& scan, std::map<BYTE, std::vector<BYTE>>& areas, int elapsedMs)
        : s(scan), areas(areas), elapsed(elapsedMs)
    {
    }

    // Runs the routine `unit` with a fresh stack; false on a fault.
    bool Routine(const Unit& unit, size_t depth);
    bool Faulted() const { return fault; }
    // Keeps the first fault and ignores later ones. A fault deep in a subroutine makes the
    // callers' Routine loops end too, and their reports must not replace the place where the
    // trouble began.
    void Fail(WORD code, size_t at)
    {
        if (fault)
            return;
        fault = true;
        s.m_fault = {code, static_cast<DWORD>(at)};
    }
    // Locals of the routine running now.
    std::vector<std::vector<BYTE>> locals;

private:
    struct Address
    {
        BYTE area = 0;
        DWORD offset = 0;
    };

    bool Execute(size_t& at, size_t depth, bool& leave);
    // The byte vector of an area (the locals of the routine running, the accumulators).
    std::vector<BYTE>* AreaBytes(BYTE area);
    // Turns an operand into an area and a byte offset, following a pointer if the operand is
    // indirect. It does not check the offset against the size of the area; the callers do that
    // because they know how many bytes they need.
    bool Resolve(const Operand& operand, Address& address);
    // The operand as a direct one at the address it names: a table or a block named through a
    // pointer (*VD40) is stepped from the address the pointer holds, not from the pointer.
    bool Direct(const Operand& operand, Operand& direct);
    bool Load(const Operand& operand, int width, DWORD& value);
    bool Store(const Operand& operand, int width, DWORD value);
    bool LoadBit(const Operand& operand, bool& value);
    bool StoreBit(const Operand& operand, DWORD index, bool value);
    bool StoreByte(std::vector<BYTE>& bytes, BYTE area, DWORD offset, BYTE value);
    // Changes the result flags in special memory byte 1: the bits in clear go off first, then
    // those in set go on, so a bit named in both ends up on. Bits named in neither keep what an
    // earlier instruction left.
    void Flags(BYTE set, BYTE clear);
    bool Top() const { return stack.back(); }
    bool PopTop()
    {
        // The stack must not become empty, because Top reads its last entry without a check.
        // Popping the bottom entry therefore leaves a false in its place.
        const bool value = stack.back();
        if (stack.size() > 1)
            stack.pop_back();
        else
            stack.back() = false;
        return value;
    }
    // The scan ran longer on the clock than the watchdog allows (looked at every 1024 steps).
    bool WatchdogTimeIsUp() const
    {
        // Reading the clock for each instruction would slow the scan down, so it is read once in
        // 1024 steps. A watchdog time of zero turns the clock check off and leaves the step limit
        // alone in force.
        return s.m_watchdogTime.count() > 0 && (steps & 1023) == 0 &&
               std::chrono::steady_clock::now() - watchdogStart > s.m_watchdogTime;
    }
    // Looks down from the top without popping: depth 0 is the top itself. Below the bottom the
    // answer is false, as on a stack filled up with zeros, so a program that reads too deep gets
    // no power flow instead of an invalid access.
    bool Below(size_t depth) const { return stack.size() > depth ? stack[stack.size() - 1 - depth] : false; }
    // One remembered state per key, normally the index of the instruction, which is why two edge
    // instructions on the same input do not disturb each other. A key not seen yet counts as off,
    // so an input already on at the first look is reported as a rise.
    bool Rising(size_t at, bool now)
    {
        const bool before = s.m_previous[at];
        s.m_previous[at] = now;
        return now && !before;
    }
    void Mark(size_t at);
    bool Timer(const Instruction& i);
    bool Counter(const Instruction& i, size_t at);
    bool Arithmetic(const Instruction& i);
    bool Convert(const Instruction& i);
    bool Table(const Instruction& i);
    bool Text(const Instruction& i);
    // The memory from `operand`'s byte on, `count` bytes of it there; false when it is not.
    bool Span(const Operand& operand, size_t count, std::vector<BYTE>*& bytes, Address& at);
    bool LoadString(const Operand& operand, std::string& text);
    bool StoreString(const Operand& operand, const std::string& text);
    bool Call(const Instruction& i, size_t at, size_t depth);

    CSimProgramScan& s;
    std::map<BYTE, std::vector<BYTE>>& areas;
    int elapsed;
    std::vector<bool> stack = std::vector<bool>(1, false);
    bool fault = false;
    long steps = 0;
    // When the watchdog was last started: at the scan's start or at its last WDR.
    std::chrono::steady_clock::time_point watchdogStart = std::chrono::steady_clock::now();
    // The FOR loops open in the routine running now: the FOR's index.
    std::vector<size_t> loops;
    // The S bit of the segment the scan is in (an LSCR's operand), while it is in one.
    const Operand* segment = nullptr;
    // The ENO of the last box: on when it ran without an error (AENO and LDENO read it).
    bool eno = false;
};

CSimProgramScan::CSimProgramScan()
{
    // The layout of the larger controllers; SetTimerRanges gives a controller type's own.
    m_ranges = {{0, 0, 1, true},     {1, 4, 10, true},     {5, 31, 100, true},   {32, 32, 1, false},
                {33, 36, 10, false}, {37, 63, 100, false}, {64, 64, 1, true},    {65, 68, 10, true},
                {69, 95, 100, true}, {96, 96, 1, false},   {97, 100, 10, false}, {101, 255, 100, false}};
}

void CSimProgramScan::SetProgram(std::vector<Instruction> program)
{
    // The program counts as newly loaded from here on: timer carries, edge memory, interrupt
    // attachments and the last fault belong to the old instruction indexes or numbers and must not
    // leak into the new ones.
    m_program = std::move(program);
    m_timers.clear();
    m_previous.clear();
    m_status.assign(m_program.size(), 0);
    m_edgeInputsSeen = false;
    m_subroutines.clear();
    m_interrupts.clear();
    m_partner.clear();
    m_attached.clear();
    m_interruptsEnabled = false;
    m_firstScan = true;
    m_fault = {};
    // The routines: the main program up to its MEND (or the end), then SBR n and INT n up to
    // their RET and RETI (or the next label).
    m_main = {0, m_program.size()};
    std::map<int, Unit>* pUnits = nullptr;
    int number = 0;
    size_t begin = 0;
    bool inMain = true;
    // Ends the stretch being collected. pUnits goes back to null, so instructions between a
    // routine's end and the next label belong to no routine and cannot run. If a number is defined
    // twice, the later routine replaces the earlier.
    auto close = [&](size_t end)
    {
        if (inMain)
            m_main.end = end;
        else if (pUnits != nullptr)
            (*pUnits)[number] = {begin, end};
        inMain = false;
        pUnits = nullptr;
    };
    // Unit ranges are half open and leave out the label but take in the closing instruction. With
    // MEND at 3, SBR 0 at 4 and its RET at 7, main is 0 to 4 and subroutine 0 is 5 to 8. Only the
    // unconditional forms, marked by a constant operand, close a routine; a conditional return in
    // the middle does not.
    for (size_t at = 0; at < m_program.size(); ++at)
    {
        const Instruction& i = m_program[at];
        if (i.op == Op::Subroutine || i.op == Op::Interrupt)
        {
            close(at);
            pUnits = i.op == Op::Subroutine ? &m_subroutines : &m_interrupts;
            number = static_cast<int>(i.first.value);
            begin = at + 1;
        }
        else if (inMain && i.op == Op::End && i.first.constant)
            close(at + 1);
        else if (!inMain && pUnits != nullptr && (i.op == Op::Return || i.op == Op::ReturnInterrupt) &&
                 i.first.constant)
            close(at + 1);
    }
    close(m_program.size());
    // The other ends: FOR and NEXT, LSCR and SCRE, JMP and its label (in the same routine).
    std::vector<Unit> units = {m_main};
    for (const auto& [n, unit] : m_subroutines)
        units.push_back(unit);
    for (const auto& [n, unit] : m_interrupts)
        units.push_back(unit);
    // Partners are looked for within one routine, so a jump or loop cannot lead into another
    // routine's instructions. Nothing is reported here when an end has no partner; the instruction
    // raises the fault when it is executed and misses its entry.
    for (const Unit& unit : units)
    {
        // The FORs still open, innermost last, so that a NEXT is paired with the nearest one
        // before it. Both directions are stored: FOR needs its NEXT to skip the loop.
        std::vector<size_t> fors;
        std::map<LONG, size_t> labels;
        size_t scr = SIZE_MAX;
        for (size_t at = unit.begin; at < unit.end; ++at)
        {
            const Instruction& i = m_program[at];
            if (i.op == Op::For)
                fors.push_back(at);
            else if (i.op == Op::Next && !fors.empty())
            {
                m_partner[fors.back()] = at;
                m_partner[at] = fors.back();
                fors.pop_back();
            }
            else if (i.op == Op::LoadScr)
                scr = at;
            else if (i.op == Op::ScrEnd && scr != SIZE_MAX)
            {
                m_partner[scr] = at;
                scr = SIZE_MAX;
            }
            else if (i.op == Op::Label)
                labels[i.first.value] = at;
        }
        // A second pass, since a jump may go forward to a label that the first pass had not
        // reached yet when it saw the jump.
        for (size_t at = unit.begin; at < unit.end; ++at)
        {
            const Instruction& i = m_program[at];
            if (i.op == Op::ScrConditionalEnd)
            {
                // The segment's end that follows.
                for (size_t k = at + 1; k < unit.end; ++k)
                    if (m_program[k].op == Op::ScrEnd)
                    {
                        m_partner[at] = k;
                        break;
                    }
            }
            if (i.op == Op::Jump)
            {
                const auto label = labels.find(i.first.value);
                if (label != labels.end())
                    m_partner[at] = label->second;
            }
        }
    }
}

int CSimProgramScan::Resolution(int timer, bool retentive) const
{
    // A timer counts only if its number lies in a range of its own kind. With the ranges of the
    // constructor, T37 used as TON counts in 100 ms steps, while T37 used as TONR finds nothing,
    // gets 0 and stands still, because Advance then yields no ticks.
    for (const TimerRange& range : m_ranges)
        if (timer >= range.first && timer <= range.last && range.retentive == retentive)
            return range.milliseconds;
    return 0;
}

int CSimProgramScan::ElementValue(const std::vector<BYTE>& area, BYTE kind, int number)
{
    // Static and checked against the vector it is given, so it works on a live area as well as on
    // a copy. An element outside the area reads as 0.
    const size_t size = static_cast<size_t>(Bytes(kind));
    const size_t at = static_cast<size_t>(number) * size;
    if (number < 0 || at + size > area.size())
        return 0;
    return static_cast<SHORT>((area[at + size - 2] << 8) | area[at + size - 1]);
}

bool CSimProgramScan::ElementBit(const std::vector<BYTE>& area, BYTE kind, int number)
{
    const size_t size = static_cast<size_t>(Bytes(kind));
    const size_t at = static_cast<size_t>(number) * size;
    if (number < 0 || at + size > area.size())
        return false;
    return (area[at] & BitMask(kind)) != 0;
}

void CSimProgramScan::SetElement(std::vector<BYTE>& area, BYTE kind, int number, int value, bool bit)
{
    const size_t size = static_cast<size_t>(Bytes(kind));
    const size_t at = static_cast<size_t>(number) * size;
    if (number < 0 || at + size > area.size())
        return;
    // Writes value and status bit together, the value high byte first. Nothing happens for an
    // element outside the area, so callers that must report that check the size themselves before.
    const WORD word = static_cast<WORD>(static_cast<SHORT>(value));
    area[at + size - 2] = static_cast<BYTE>(word >> 8);
    area[at + size - 1] = static_cast<BYTE>(word);
    area[at] = static_cast<BYTE>(bit ? (area[at] | BitMask(kind)) : (area[at] & ~BitMask(kind)));
}

void CSimProgramScan::ApplyForces(std::map<BYTE, std::vector<BYTE>>& areas) const
{
    for (const auto& [place, forced] : m_forces)
    {
        // Each force is a mask and a value for one byte: bits in the mask take the value's bits,
        // the others stay. Memory 0xFF under mask 0x0F and value 0x05 becomes 0xF5. A force beyond
        // the end of its area has no effect.
        std::vector<BYTE>& bytes = areas[place.first];
        if (place.second < bytes.size())
            bytes[place.second] =
                static_cast<BYTE>((bytes[place.second] & ~forced.first) | (forced.second & forced.first));
    }
}

std::vector<BYTE>* CSimProgramScan::Run::AreaBytes(BYTE area)
{
    // Local operands mean the innermost frame, so what L0.0 refers to changes as Call pushes and
    // pops frames. Pointers into the local area are resolved against the same frame.
    if (area == kAreaLocal)
        return locals.empty() ? nullptr : &locals.back();
    if (area == kAreaAccumulator)
        return nullptr; // the accumulators are registers, not memory (see Load and Store)
    const auto found = areas.find(area);
    return found == areas.end() ? nullptr : &found->second;
}

// A pointer as the program holds it: the area byte in the high byte, the byte offset below.
bool CSimProgramScan::Run::Resolve(const Operand& operand, Address& address)
{
    if (operand.mode != Mode::Indirect)
    {
        address = {operand.area, operand.offset};
        return true;
    }
    // The same operand read as a direct double word gives the pointer. Setting the mode to Direct
    // also ends the recursion between Load and Resolve after one level.
    Operand holder = operand;
    holder.mode = Mode::Direct;
    holder.bit = false;
    DWORD pointer = 0;
    if (!Load(holder, 4, pointer))
        return false;
    // A pointer of 0x84000064 splits into area 0x84 and byte offset 100. Load builds the same
    // layout for an address-of operand, so pointers made by the program can be followed here.
    address = {static_cast<BYTE>(pointer >> 24), pointer & 0xFFFFFF};
    // Accumulators are registers, and timers and counters are addressed by element number, so a
    // byte offset into any of the three has no meaning and the pointer is refused.
    return address.area != kAreaAccumulator && address.area != kAreaTimer && address.area != kAreaCounter;
}

bool CSimProgramScan::Run::Direct(const Operand& operand, Operand& direct)
{
    direct = operand;
    if (operand.mode != Mode::Indirect)
        return true;
    Address address;
    if (!Resolve(operand, address))
        return false;
    direct.mode = Mode::Direct;
    direct.area = address.area;
    direct.offset = address.offset;
    return true;
}

// Reads an operand of 1, 2 or 4 bytes into the low end of value. Accumulators, timers and counters
// have their own ways; the rest goes through Resolve to a byte range. False means the operand lies
// outside its area, which Routine turns into an operand fault.
bool CSimProgramScan::Run::Load(const Operand& operand, int width, DWORD& value)
{
    if (operand.constant)
    {
        value = static_cast<DWORD>(operand.value) & Mask(width);
        return true;
    }
    if (operand.mode == Mode::AddressOf)
    {
        value = (static_cast<DWORD>(operand.area) << 24) | (operand.offset & 0xFFFFFF);
        return true;
    }
    if (operand.area == kAreaAccumulator && operand.mode == Mode::Direct)
    {
        if (operand.offset > 3)
            return false;
        value = s.m_accumulators[operand.offset] & Mask(width);
        return true;
    }
    if ((operand.area == kAreaTimer || operand.area == kAreaCounter) && operand.mode == Mode::Direct)
    {
        const std::vector<BYTE>& elements = areas[operand.area];
        if ((operand.offset + 1) * static_cast<DWORD>(Bytes(operand.area)) > elements.size())
            return false;
        // The current value is a signed 16-bit number and is sign-extended before the mask, so -1
        // reads as 0xFFFF in a word and 0xFFFFFFFF in a double word.
        value =
            static_cast<DWORD>(ElementValue(elements, operand.area, static_cast<int>(operand.offset))) & Mask(width);
        return true;
    }
    Address address;
    if (!Resolve(operand, address))
        return false;
    const std::vector<BYTE>* bytes = AreaBytes(address.area);
    if (bytes == nullptr || static_cast<size_t>(address.offset) + static_cast<size_t>(width) > bytes->size())
        return false;
    value = 0;
    // The controller keeps numbers high byte first whatever the host does: bytes 0x12 and 0x34
    // make 0x1234. Signed, Real and the calculations rely on this order having been undone here.
    for (int k = 0; k < width; ++k)
        value = (value << 8) | (*bytes)[address.offset + static_cast<DWORD>(k)];
    return true;
}

bool CSimProgramScan::Run::StoreByte(std::vector<BYTE>& bytes, BYTE area, DWORD offset, BYTE value)
{
    // Keeps a forced bit at its forced value at the moment of writing, so instructions later in
    // the same scan read the forced state and not what the program tried to store.
    const auto forced = s.m_forces.find({area, offset});
    if (forced != s.m_forces.end())
        value = static_cast<BYTE>((value & ~forced->second.first) | (forced->second.second & forced->second.first));
    bytes[offset] = value;
    return true;
}

bool CSimProgramScan::Run::Store(const Operand& operand, int width, DWORD value)
{
    // There is nothing to write to behind a constant or an address, so the instruction ends in an
    // operand fault.
    if (operand.constant || operand.mode == Mode::AddressOf)
        return false;
    if (operand.area == kAreaAccumulator && operand.mode == Mode::Direct)
    {
        if (operand.offset > 3)
            return false;
        // A byte or word into an accumulator replaces its low part, the rest stays.
        DWORD& ac = s.m_accumulators[operand.offset];
        ac = (ac & ~Mask(width)) | (value & Mask(width));
        return true;
    }
    if ((operand.area == kAreaTimer || operand.area == kAreaCounter) && operand.mode == Mode::Direct)
    {
        std::vector<BYTE>& elements = areas[operand.area];
        const int number = static_cast<int>(operand.offset);
        if ((operand.offset + 1) * static_cast<DWORD>(Bytes(operand.area)) > elements.size())
            return false;
        // Moving a number into a timer or counter replaces the current value but carries the old
        // status bit over. The bit is worked out again when the timer or counter box itself next
        // runs.
        SetElement(elements, operand.area, number, static_cast<SHORT>(value),
                   ElementBit(elements, operand.area, number));
        return true;
    }
    Address address;
    if (!Resolve(operand, address))
        return false;
    std::vector<BYTE>* bytes = AreaBytes(address.area);
    if (bytes == nullptr || address.area == kAreaAccumulator ||
        static_cast<size_t>(address.offset) + static_cast<size_t>(width) > bytes->size())
        return false;
    // High byte first, the mirror image of Load. The bytes go through StoreByte one at a time
    // because forces are kept per byte.
    for (int k = 0; k < width; ++k)
        StoreByte(*bytes, address.area, address.offset + static_cast<DWORD>(k),
                  static_cast<BYTE>(value >> (8 * (width - 1 - k))));
    return true;
}

bool CSimProgramScan::Run::LoadBit(const Operand& operand, bool& value)
{
    if (operand.constant)
    {
        value = operand.value != 0;
        return true;
    }
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
    {
        const std::vector<BYTE>& elements = areas[operand.area];
        if ((operand.offset + 1) * static_cast<DWORD>(Bytes(operand.area)) > elements.size())
            return false;
        value = ElementBit(elements, operand.area, static_cast<int>(operand.offset));
        return true;
    }
    const std::vector<BYTE>* bytes = AreaBytes(operand.area);
    // For a bit operand in ordinary memory the offset counts bits, not bytes: 35 means byte 4, bit
    // 3. For a timer or counter it is the element number, handled above.
    const DWORD byte = operand.offset >> 3;
    if (bytes == nullptr || operand.area == kAreaAccumulator || byte >= bytes->size())
        return false;
    value = (((*bytes)[byte] >> (operand.offset & 7)) & 1) != 0;
    return true;
}

bool CSimProgramScan::Run::StoreBit(const Operand& operand, DWORD index, bool value)
{
    if (operand.constant)
        return false;
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
    {
        // Resetting a timer or counter clears its value and bit; setting one sets its bit.
        const int number = static_cast<int>(operand.offset + index);
        std::vector<BYTE>& elements = areas[operand.area];
        if (static_cast<size_t>(number + 1) * static_cast<size_t>(Bytes(operand.area)) > elements.size())
            return false;
        if (value)
            SetElement(elements, operand.area, number, ElementValue(elements, operand.area, number), true);
        else
        {
            // Clearing the carry along with the value makes a timer that is reset start its next
            // count from a full tick, without milliseconds left over from before.
            SetElement(elements, operand.area, number, 0, false);
            if (operand.area == kAreaTimer)
                s.m_timers[number] = TimerState{};
        }
        return true;
    }
    std::vector<BYTE>* bytes = AreaBytes(operand.area);
    const DWORD bit = operand.offset + index;
    if (bytes == nullptr || operand.area == kAreaAccumulator || (bit >> 3) >= bytes->size())
        return false;
    const BYTE old = (*bytes)[bit >> 3];
    const BYTE mask = static_cast<BYTE>(1 << (bit & 7));
    return StoreByte(*bytes, operand.area, bit >> 3, static_cast<BYTE>(value ? (old | mask) : (old & ~mask)));
}

void CSimProgramScan::Run::Flags(BYTE set, BYTE clear)
{
    std::vector<BYTE>& special = areas[kAreaSpecial];
    if (special.size() > 1)
        special[1] = static_cast<BYTE>((special[1] & ~clear) | set);
}

void CSimProgramScan::Run::Mark(size_t at)
{
    // Builds the status byte shown for an executed instruction: 0x80 says that it ran, 0x41 stands
    // for the top of the stack, and bits 1 to 3 for the three entries below. Scan zeroes the list
    // first, so an instruction that was skipped stays 0.
    BYTE bits = 0x80;
    if (Top())
        bits |= 0x41;
    for (size_t depth = 1; depth <= 3; ++depth)
        if (Below(depth))
            bits |= static_cast<BYTE>(1 << depth);
    s.m_status[at] = bits;
}

void CSimProgramScan::TimerReached(int timer)
{
    // Only the timers in kTimerEvents have an event; others fall through. The event is queued, not
    // run, since the timer box is still executing and interrupt routines have to wait until the
    // main program is done.
    for (const auto& [number, event] : kTimerEvents)
        if (timer == number)
            m_timerEvents.push_back(event);
}

int CSimProgramScan::Advance(TimerState& state, int timer, bool retentive, int elapsedMs)
{
    const int resolution = Resolution(timer, retentive);
    if (resolution <= 0)
        return 0;
    // Milliseconds that do not fill a tick are carried to the next call, so a timer does not lose
    // time when scans are short. With a 10 ms resolution, a carry of 7 and 25 ms elapsed make 32:
    // three ticks, and 2 stay as carry.
    state.carry += std::max(0, elapsedMs);
    const int ticks = state.carry / resolution;
    state.carry %= resolution;
    return ticks;
}

void CSimProgramScan::Restart(std::map<BYTE, std::vector<BYTE>>& areas)
{
    // TON and TOF timers lose their value and bit on a restart, while TONR timers keep theirs,
    // which is what sets the retentive kind apart. Counters and other memory are not touched here.
    for (const Instruction& instruction : m_program)
        if (instruction.op == Op::Ton || instruction.op == Op::Tof)
            SetElement(areas[kAreaTimer], kAreaTimer, static_cast<int>(instruction.first.offset), 0, false);
    m_timers.clear();
    m_previous.clear();
    m_attached.clear();
    m_interruptsEnabled = false;
    m_timedCarry[0] = m_timedCarry[1] = 0;
    m_edgeInputsSeen = false;
    m_timerEvents.clear();
    m_firstScan = true;
    m_fault = {};
}

// Brings one timer box up to date with the time since the last scan. The top of the stack is its
// input and stays there, so the box does not change the power flow. The timer advances once for
// each time its box is executed, by the whole elapsed time of the scan.
bool CSimProgramScan::Run::Timer(const Instruction& i)
{
    const int number = static_cast<int>(i.first.offset);
    std::vector<BYTE>& timers = areas[kAreaTimer];
    if (i.first.area != kAreaTimer || static_cast<size_t>(number + 1) * kTimerBytes > timers.size())
        return false;
    TimerState& state = s.m_timers[number];
    DWORD presetBits = 0;
    if (!Load(i.second, 2, presetBits))
        return false;
    const LONG preset = static_cast<SHORT>(presetBits);
    int value = ElementValue(timers, kAreaTimer, number);
    const bool enabled = Top();
    if (i.op == Op::Tof)
    {
        // While its input is on, an off-delay timer holds value 0 with its bit on. That bit is
        // also the sign in the branch below that there is something to time: once it has dropped,
        // the timer rests until the input comes on again.
        if (enabled)
        {
            state = TimerState{};
            SetElement(timers, kAreaTimer, number, 0, true);
        }
        else if (ElementBit(timers, kAreaTimer, number))
        {
            // Timing after the input went off: the bit drops at the preset.
            state.timing = true;
            const int before = value;
            // Stops at the preset, unlike TON and TONR, which go on counting up to 32767. The bit
            // stays on as long as the value is below the preset.
            value = std::min<LONG>(preset, value + s.Advance(state, number, false, elapsed));
            SetElement(timers, kAreaTimer, number, value, value < preset);
            if (before < preset && value >= preset)
                s.TimerReached(number);
        }
        return true;
    }
    const bool retentive = i.op == Op::Tonr;
    if (enabled)
    {
        const int before = value;
        value = std::min(kMaxValue, value + s.Advance(state, number, retentive, elapsed));
        SetElement(timers, kAreaTimer, number, value, value >= preset);
        // The event belongs to the crossing and not to the state above the preset. With preset 10
        // and value 8, three ticks give 11 and raise it; on the next scan the value before is
        // already 11 and nothing is raised.
        if (before < preset && value >= preset)
            s.TimerReached(number);
    }
    else if (!retentive)
    {
        state = TimerState{};
        SetElement(timers, kAreaTimer, number, 0, false);
    }
    else
        state.carry = 0;
    return true;
}

bool CSimProgramScan::Run::Counter(const Instruction& i, size_t at)
{
    const int number = static_cast<int>(i.first.offset);
    std::vector<BYTE>& counters = areas[kAreaCounter];
    if (i.first.area != kAreaCounter || static_cast<size_t>(number + 1) * kCounterBytes > counters.size())
        return false;
    DWORD presetBits = 0;
    if (!Load(i.second, 2, presetBits))
        return false;
    const LONG preset = static_cast<SHORT>(presetBits);
    int value = ElementValue(counters, kAreaCounter, number);
    // The inputs from the bottom of the box up: the count input(s), then reset (CTU, CTUD)
    // or load (CTD) on the top of the stack.
    const bool last = Top();
    if (i.op == Op::Ctu)
    {
        // The edge is taken even while reset is on. A count input that comes on during a reset is
        // thereby remembered as already on and does not count when the reset goes away.
        const bool up = Rising(at, Below(1));
        value = last ? 0 : (up ? std::min(kMaxValue, value + 1) : value);
        SetElement(counters, kAreaCounter, number, value, value >= preset);
        // Takes the reset input off, which leaves the count input as the power flow after the box.
        PopTop();
    }
    else if (i.op == Op::Ctd)
    {
        const bool down = Rising(at, Below(1));
        // Counts down to 0 and stays there. Loading puts the preset back and holds the bit off in
        // that scan, even when the preset is 0.
        value = last ? static_cast<int>(preset) : (down ? std::max(0, value - 1) : value);
        SetElement(counters, kAreaCounter, number, value, !last && value == 0);
        PopTop();
    }
    else
    {
        // The up and down inputs keep their own edges: at and at + the program's size.
        const bool up = Rising(at, Below(2));
        const bool down = Rising(at + s.m_program.size(), Below(1));
        if (last)
            value = 0;
        else
        {
            // The value runs round at both ends instead of stopping: 32767 up gives -32768, and
            // down from there gives 32767 again. When both inputs rise in the same scan the two
            // steps cancel out, at the ends of the range too.
            if (up)
                value = value == kMaxValue ? kMinValue : value + 1;
            if (down)
                value = value == kMinValue ? kMaxValue : value - 1;
        }
        SetElement(counters, kAreaCounter, number, value, value >= preset);
        PopTop();
        PopTop();
    }
    return true;
}

bool CSimProgramScan::Run::Arithmetic(const Instruction& i)
{
    const int w = i.width;
    // The output doubles as the left operand: b comes from it and a from the input, so subtracting
    // 3 from an output of 10 leaves 7 there. With a single operand given, input and output are the
    // same place.
    const Operand& in = i.operands.size() > 1 ? i.operands[0] : i.first;
    const Operand& out = i.operands.size() > 1 ? i.operands[1] : i.first;
    DWORD a = 0;
    DWORD b = 0;
    const bool unary = i.op == Op::SquareRoot || i.op == Op::Sine || i.op == Op::Cosine || i.op == Op::Tangent ||
                       i.op == Op::Logarithm || i.op == Op::Exponential;
    if (!Load(in, i.op == Op::MultiplyWide || i.op == Op::DivideWide ? 2 : w, a))
        return false;
    // The one-operand functions do not use the old output, so it is not read for them.
    if (!unary && !Load(out, w, b))
        return false;
    BYTE flags = 0;
    DWORD result = 0;
    if (i.real)
    {
        const double x = Real(b);
        const double y = Real(a);
        double r = 0;
        switch (i.op)
        {
        case Op::Add:
            r = x + y;
            break;
        case Op::Subtract:
            r = x - y;
            break;
        case Op::Multiply:
            r = x * y;
            break;
        case Op::Divide:
            // A division by zero is an error of the box and not a fault: the flags are set, the
            // output stays as it was, ENO goes off and the scan continues. Returning true is what
            // keeps it from being reported as an operand fault.
            if (y == 0)
            {
                Flags(kDivideByZero | kOverflow, kZero | kNegative);
                eno = false;
                return true;
            }
            r = x / y;
            break;
        case Op::SquareRoot:
            r = std::sqrt(y);
            break;
        case Op::Sine:
            r = std::sin(y);
            break;
        case Op::Cosine:
            r = std::cos(y);
            break;
        case Op::Tangent:
            r = std::tan(y);
            break;
        case Op::Logarithm:
            r = std::log(y);
            break;
        default:
            r = std::exp(y);
            break;
        }
        // The calculation runs in double and is judged after narrowing to the 32-bit format that
        // is stored. 3e38 + 3e38 is finite as a double but infinite as a float, so it counts as an
        // overflow, as does the logarithm of a negative number, which is NaN.
        const float f = static_cast<float>(r);
        if (!std::isfinite(f))
            flags |= kOverflow;
        else
        {
            if (f == 0)
                flags |= kZero;
            if (f < 0)
                flags |= kNegative;
        }
        result = Bits(f);
    }
    else
    {
        // 64-bit arithmetic holds the exact result of 32-bit operands, including a product, so the
        // range check further down can compare it with the limits instead of guessing from a
        // wrapped value.
        const long long x = Signed(b, w);
        const long long y = Signed(a, i.op == Op::MultiplyWide || i.op == Op::DivideWide ? 2 : w);
        long long r = 0;
        switch (i.op)
        {
        case Op::Add:
            r = x + y;
            break;
        case Op::Subtract:
            r = x - y;
            break;
        case Op::Multiply:
            r = x * y;
            break;
        case Op::MultiplyWide:
            // The factor in the output is its low word alone, taken as signed, and the product
            // then fills the output's whole width.
            r = static_cast<SHORT>(b) * y;
            break;
        case Op::Divide:
        case Op::DivideWide:
        {
            if (y == 0)
            {
                Flags(kDivideByZero, kZero | kOverflow | kNegative);
                eno = false;
                return true;
            }
            if (i.op == Op::DivideWide)
            {
                const long long dividend = static_cast<SHORT>(b);
                const long long quotient = dividend / y;
                const long long remainder = dividend % y;
                // The one quotient of two 16-bit numbers that does not fit is -32768 / -1 = 32768.
                if (quotient > kMaxValue || quotient < kMinValue)
                    flags |= kOverflow;
                // Packs the remainder into the high word and the quotient into the low one: 17 / 5
                // gives 0x00020003. With -17 / 5 both parts are negative, -2 and -3, and the masks
                // keep their sign bits from spilling into each other: 0xFFFEFFFD.
                r = static_cast<long long>((static_cast<DWORD>(remainder & 0xFFFF) << 16) |
                                           static_cast<DWORD>(quotient & 0xFFFF));
                // Zero and negative follow the quotient, not the packed double word, whose top bit
                // is the sign of the remainder.
                if (quotient == 0)
                    flags |= kZero;
                if (quotient < 0)
                    flags |= kNegative;
                result = static_cast<DWORD>(r);
                break;
            }
            r = x / y;
            break;
        }
        default:
            break;
        }
        if (i.op != Op::DivideWide)
        {
            const long long high = w == 2 ? kMaxValue : std::numeric_limits<LONG>::max();
            const long long low = w == 2 ? kMinValue : std::numeric_limits<LONG>::min();
            if (r > high || r < low)
                flags |= kOverflow;
            result = static_cast<DWORD>(r) & Mask(w);
            const long long stored = Signed(result, w);
            if (stored == 0)
                flags |= kZero;
            if (stored < 0)
                flags |= kNegative;
        }
    }
    Flags(flags, kZero | kOverflow | kNegative | kDivideByZero);
    if ((flags & kOverflow) != 0)
    {
        // The result out of range is not stored; the power flow goes off.
        eno = false;
        return true;
    }
    return Store(out, w, result);
}

bool CSimProgramScan::Run::Convert(const Instruction& i)
{
    const Operand& in = i.first;
    const Operand& out = i.operands.size() > 1 ? i.operands[1] : i.first;
    DWORD a = 0;
    // For a value that does not fit its target: the flag goes on, ENO goes off and the output
    // keeps its old value. It returns true because the operands were fine and the scan should go
    // on.
    auto overflow = [&]()
    {
        Flags(kOverflow, kOverflow);
        eno = false;
        return true;
    };
    switch (i.op)
    {
    case Op::ByteToInteger:
        return Load(in, 1, a) && Store(out, 2, a);
    case Op::IntegerToByte:
        if (!Load(in, 2, a))
            return false;
        // The word arrives zero-extended, so this one comparison also catches negative integers:
        // -1 is 65535 here.
        if (a > 255)
            return overflow();
        return Store(out, 1, a);
    case Op::IntegerToDouble:
        return Load(in, 2, a) && Store(out, 4, static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(a))));
    case Op::DoubleToInteger:
    {
        if (!Load(in, 4, a))
            return false;
        const LONG v = static_cast<LONG>(a);
        if (v > kMaxValue || v < kMinValue)
            return overflow();
        return Store(out, 2, a);
    }
    case Op::DoubleToReal:
        return Load(in, 4, a) && Store(out, 4, Bits(static_cast<float>(static_cast<LONG>(a))));
    case Op::Round:
    case Op::Truncate:
    {
        if (!Load(in, 4, a))
            return false;
        const double v = Real(a);
        // std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; truncation
        // gives 2 and -2.
        const double r = i.op == Op::Round ? std::round(v) : std::trunc(v);
        if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0)
            return overflow();
        return Store(out, 4, static_cast<DWORD>(static_cast<LONG>(r)));
    }
    case Op::BcdToInteger:
    {
        if (!Load(in, 2, a))
            return false;
        DWORD value = 0;
        // Goes through the four decimal digits from the highest down: 0x1234 becomes 1234. A digit
        // above 9, as in 0x12A4, ends it with the not-BCD flag before anything is stored.
        for (int shift = 12; shift >= 0; shift -= 4)
        {
            const DWORD digit = (a >> shift) & 0xF;
            if (digit > 9)
            {
                Flags(kNotBcd, kNotBcd);
                eno = false;
                return true;
            }
            value = value * 10 + digit;
        }
        Flags(0, kNotBcd);
        return Store(in, 2, value);
    }
    case Op::IntegerToBcd:
    {
        if (!Load(in, 2, a))
            return false;
        // Four BCD digits end at 9999. A negative integer is refused here too, because it arrives
        // as 32768 or more.
        if (a > 9999)
        {
            Flags(kNotBcd, kNotBcd);
            eno = false;
            return true;
        }
        Flags(0, kNotBcd);
        const DWORD bcd = ((a / 1000) << 12) | ((a / 100 % 10) << 8) | ((a / 10 % 10) << 4) | (a % 10);
        return Store(in, 2, bcd);
    }
    case Op::Segment:
    {
        static const BYTE kSegments[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                           0x7F, 0x67, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};
        return Load(in, 1, a) && Store(out, 1, kSegments[a & 0xF]);
    }
    case Op::Decode:
        // Only the low four bits of the input choose the bit, so 5 and 0x15 both give 0x0020.
        return Load(in, 1, a) && Store(out, 2, 1u << (a & 0xF));
    case Op::Encode:
    {
        if (!Load(in, 2, a))
            return false;
        // Finds the lowest bit that is on: 0x0028 gives 3. With no bit on, n stops at 16 and the
        // mask below turns that into 0.
        DWORD n = 0;
        while (n < 16 && ((a >> n) & 1) == 0)
            ++n;
        return Store(out, 1, n & 0xF);
    }
    default:
        return false;
    }
}

// Checks a whole block once before its bytes are touched, so the text instructions can index
// freely afterwards. The vector is handed out by pointer and is used together with the resolved
// offset in at.
bool CSimProgramScan::Run::Span(const Operand& operand, size_t count, std::vector<BYTE>*& bytes, Address& at)
{
    if (operand.constant || operand.mode == Mode::AddressOf || !Resolve(operand, at))
        return false;
    bytes = AreaBytes(at.area);
    return bytes != nullptr && static_cast<size_t>(at.offset) + count <= bytes->size();
}

bool CSimProgramScan::Run::LoadString(const Operand& operand, std::string& text)
{
    if (operand.constant)
    {
        if (!operand.string)
            return false;
        text = operand.text;
        return true;
    }
    std::vector<BYTE>* bytes = nullptr;
    Address at;
    if (!Span(operand, 1, bytes, at))
        return false;
    // A string in memory is a length byte followed by its characters. The length can be read only
    // after the first byte is known to exist, and the second check then covers the characters it
    // announces.
    const size_t length = (*bytes)[at.offset];
    if (!Span(operand, 1 + length, bytes, at))
        return false;
    const auto first = bytes->begin() + at.offset + 1;
    text.assign(first, first + static_cast<long>(length));
    return true;
}

bool CSimProgramScan::Run::StoreString(const Operand& operand, const std::string& text)
{
    std::vector<BYTE>* bytes = nullptr;
    Address at;
    // The limit comes from the length byte. The room for length and characters is checked before
    // the first write, so a string that does not fit leaves its target unchanged.
    if (text.size() > kMaxString || !Span(operand, 1 + text.size(), bytes, at))
        return false;
    StoreByte(*bytes, at.area, at.offset, static_cast<BYTE>(text.size()));
    for (size_t k = 0; k < text.size(); ++k)
        StoreByte(*bytes, at.area, at.offset + 1 + static_cast<DWORD>(k), static_cast<BYTE>(text[k]));
    return true;
}

bool CSimProgramScan::Run::Text(const Instruction& i)
{
    const std::vector<Operand>& o = i.operands;
    // Ends a text instruction that got input it cannot use: ENO goes off, and a flag goes on where
    // the instruction has one for this case. As in Convert, true means that the scan continues.
    auto refuse = [&](BYTE flag)
    {
        if (flag != 0)
            Flags(flag, flag);
        eno = false;
        return true;
    };
    std::string a;
    std::string b;
    DWORD n = 0;
    switch (i.op)
    {
    case Op::AsciiToHex:
    case Op::HexToAscii:
    {
        std::vector<BYTE>* in = nullptr;
        std::vector<BYTE>* out = nullptr;
        Address source;
        Address target;
        if (o.size() < 3 || !Load(o[2], 1, n))
            return false;
        const bool toHex = i.op == Op::AsciiToHex;
        // Two hex characters share one byte, so the byte side needs half the count rounded up:
        // three characters take two bytes.
        if (!Span(o[0], toHex ? n : (n + 1) / 2, in, source) || !Span(o[1], toHex ? (n + 1) / 2 : n, out, target))
            return false;
        const DWORD from = source.offset;
        const DWORD to = target.offset;
        // The digits are collected before anything is written. A character that is no hex digit
        // can then be refused with the target untouched, and source and target may overlap.
        std::vector<BYTE> result;
        for (DWORD k = 0; k < n; ++k)
            if (toHex)
            {
                const BYTE c = (*in)[from + k];
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : -1;
                if (digit < 0)
                    return refuse(kNotHex);
                result.push_back(static_cast<BYTE>(digit));
            }
            else
            {
                // The high half of a byte comes out first: 0x1F gives '1' and then 'F'.
                const BYTE digit = static_cast<BYTE>(((*in)[from + k / 2] >> (k % 2 == 0 ? 4 : 0)) & 0xF);
                result.push_back(static_cast<BYTE>(digit < 10 ? '0' + digit : 'A' + digit - 10));
            }
        const BYTE area = target.area;
        for (DWORD k = 0; k < n; ++k)
            if (!toHex)
                StoreByte(*out, area, to + k, result[k]);
            else
            {
                const DWORD at = to + k / 2;
                const BYTE old = (*out)[at];
                // Each digit replaces its own half and keeps the other. The characters "1F3" write
                // 0x1F into the first byte and 3 into the high half of the second, whose low half
                // stays as it was.
                StoreByte(*out, area, at,
                          static_cast<BYTE>(k % 2 == 0 ? (old & 0x0F) | (result[k] << 4) : (old & 0xF0) | result[k]));
            }
        if (toHex)
            Flags(0, kNotHex);
        return true;
    }
    case Op::NumberToAscii:
    case Op::NumberToString:
    {
        const bool ascii = i.op == Op::NumberToAscii;
        if (o.size() < 3)
            return false;
        DWORD value = 0;
        DWORD format = 0;
        // The operand order differs between the two forms: the ASCII ones take value, output,
        // format, and the string ones value, format, output.
        if (!Load(o[0], i.width, value) || !Load(ascii ? o[2] : o[1], 1, format))
            return false;
        std::string text;
        if (ascii && !i.real && (format & 0xF0) == 0 && (format & 7) > 5)
            text.assign(i.width == 2 ? 8 : 12, ' '); // ITA and DTA blank their field
        else if (!NumberText(value, i.width, i.real, format, text))
            return refuse(0);
        const Operand& out = ascii ? o[1] : o[2];
        if (!ascii)
            return StoreString(out, text);
        std::vector<BYTE>* bytes = nullptr;
        Address to;
        if (!Span(out, text.size(), bytes, to))
            return false;
        for (size_t k = 0; k < text.size(); ++k)
            StoreByte(*bytes, to.area, to.offset + static_cast<DWORD>(k), static_cast<BYTE>(text[k]));
        return true;
    }
    case Op::StringToNumber:
    {
        if (o.size() < 3 || !LoadString(o[0], a) || !Load(o[2], 1, n))
            return false;
        DWORD value = 0;
        bool inRange = true;
        if (!ParseNumber(a, n, i.width, i.real, value, inRange))
            return refuse(0);
        if (!inRange)
            return refuse(kOverflow);
        Flags(0, kOverflow);
        return Store(o[1], i.width, value);
    }
    case Op::StringLength:
        return o.size() >= 2 && LoadString(o[0], a) && Store(o[1], 1, static_cast<DWORD>(a.size()));
    case Op::StringCopy:
        return o.size() >= 2 && LoadString(o[0], a) && StoreString(o[1], a);
    case Op::SubstringCopy:
    {
        DWORD count = 0;
        if (o.size() < 4 || !LoadString(o[0], a) || !Load(o[1], 1, n) || !Load(o[2], 1, count))
            return false;
        // Start and count have to lie wholly inside the string. From "ABCDE", start 2 and count 3
        // reach up to character 4 and give "BCD"; count 5 would reach 6 and is refused with the
        // overflow flag.
        if (n == 0 || count == 0 || n - 1 + count > a.size())
            return refuse(kOverflow);
        Flags(0, kOverflow);
        return StoreString(o[3], a.substr(n - 1, count));
    }
    case Op::StringConcat:
    {
        if (o.size() < 2 || !LoadString(o[0], a) || !LoadString(o[1], b))
            return false;
        if (a.size() + b.size() > kMaxString)
            return refuse(kOverflow);
        Flags(0, kOverflow);
        // The first operand is appended to the second, which is both the front part and the
        // target.
        return StoreString(o[1], b + a);
    }
    case Op::StringFind:
    case Op::CharacterFind:
    {
        if (o.size() < 3 || !LoadString(o[0], a) || !LoadString(o[1], b) || !Load(o[2], 1, n))
            return false;
        size_t found = std::string::npos;
        // The third operand is the start position on the way in and the result on the way out,
        // both counted from 1. Looking for "B" in "ABCB" from position 3 gives 4. Not found, or a
        // start outside the string, gives 0, so a program has to set the start again before the
        // next search.
        if (n >= 1 && n <= a.size())
            found =
                i.op == Op::StringFind ? (b.empty() ? std::string::npos : a.find(b, n - 1)) : a.find_first_of(b, n - 1);
        return Store(o[2], 1, found == std::string::npos ? 0 : static_cast<DWORD>(found + 1));
    }
    default:
        return false;
    }
}

bool CSimProgramScan::Run::Table(const Instruction& i)
{
    if (i.op == Op::Fill)
    {
        DWORD value = 0;
        DWORD count = 0;
        Operand out;
        if (i.operands.size() < 3 || !Load(i.operands[0], 2, value) || !Load(i.operands[2], 1, count) ||
            !Direct(i.operands[1], out))
            return false;
        // The count is in words, so the offset moves on by two bytes each time. A count of 0
        // writes nothing. Direct has already followed a pointer, so the steps move the address and
        // not the pointer.
        for (DWORD n = 0; n < count; ++n, out.offset += 2)
            if (!Store(out, 2, value))
                return false;
        return true;
    }
    Operand table;
    if (i.operands.size() < 2 || !Direct(i.operands[0], table))
        return false;
    if (i.op == Op::Find)
    {
        // FND's table starts at its count of entries in use (the word after the one FIFO and
        // LIFO start at); its entries follow that word.
        DWORD count = 0;
        DWORD pattern = 0;
        DWORD index = 0;
        if (i.operands.size() < 3 || !Load(table, 2, count) || !Load(i.operands[1], 2, pattern) ||
            !Load(i.operands[2], 2, index))
            return false;
        // An index equal to the count is the answer for no match, here for a start already past
        // the entries and below when the loop runs out. The search begins at the index it is
        // given, so a program sets it to 0 first and adds 1 after a hit to look for the next one.
        if (index >= count)
            return Store(i.operands[2], 2, count);
        for (; index < count; ++index)
        {
            DWORD value = 0;
            Operand e = table;
            e.offset += 2 + 2 * index;
            if (!Load(e, 2, value))
                return false;
            const long long x = static_cast<SHORT>(value);
            const long long p = static_cast<SHORT>(pattern);
            const bool hit = i.relation == Relation::Equal      ? x == p
                             : i.relation == Relation::NotEqual ? x != p
                             : i.relation == Relation::Less     ? x < p
                                                                : x > p;
            if (hit)
                break;
        }
        return Store(i.operands[2], 2, index);
    }
    DWORD used = 0;
    Operand usedWord = table;
    usedWord.offset += 2;
    if (!Load(usedWord, 2, used))
        return false;
    // The FIFO and LIFO table has the number of entries in use in its second word and the entries
    // after that. For a table at byte 100 the count is at 102 and entry 0 at 104.
    auto entry = [&](DWORD n)
    {
        Operand e = table;
        e.offset += 4 + 2 * n;
        return e;
    };
    // FIFO, LIFO
    if (used == 0)
    {
        Flags(kTableEmpty, kTableEmpty);
        eno = false;
        return true;
    }
    Flags(0, kTableEmpty);
    DWORD value = 0;
    // LIFO takes the newest entry and needs no move. FIFO takes entry 0 and then moves the rest
    // down by one, from the front, so that each entry is read before it is overwritten.
    if (i.op == Op::LastOut)
    {
        if (!Load(entry(used - 1), 2, value))
            return false;
    }
    else
    {
        if (!Load(entry(0), 2, value))
            return false;
        for (DWORD n = 1; n < used; ++n)
        {
            DWORD next = 0;
            if (!Load(entry(n), 2, next) || !Store(entry(n - 1), 2, next))
                return false;
        }
    }
    // Lowering the count is what removes the entry; its old word stays in the table behind the
    // last one in use.
    return Store(usedWord, 2, used - 1) && Store(i.operands[1], 2, value);
}

bool CSimProgramScan::Run::Call(const Instruction& i, size_t at, size_t depth)
{
    const auto found = s.m_subroutines.find(static_cast<int>(i.first.value));
    if (found == s.m_subroutines.end())
    {
        Fail(kFaultProgram, at);
        return false;
    }
    // The main program runs at depth 0, so calls can nest eight deep from there. Interrupt
    // routines start at depth 1 and have one level less.
    if (depth >= kMaxNesting)
    {
        Fail(kFaultNesting, at);
        return false;
    }
    // The parameters go into the new local memory in their order: bits one after the other
    // from L0.0, every other parameter from the next whole byte on in its own size.
    struct Place
    {
        const Operand* operand;
        DWORD bit; // the place in bits
        int width; // 0 a bit, else bytes
    };
    std::vector<Place> places;
    DWORD cursor = 0;
    for (size_t k = 1; k < i.operands.size(); ++k)
    {
        const Operand& p = i.operands[k];
        if (p.size == 0)
            places.push_back({&p, cursor++, 0});
        else
        {
            // Rounds up to the next whole byte. Two bits followed by a word put the bits at 0 and
            // 1, raise the cursor from 2 to 8 and place the word in bytes 1 and 2, leaving the
            // cursor at 24.
            cursor = (cursor + 7) & ~7u;
            places.push_back({&p, cursor, p.size});
            cursor += 8 * static_cast<DWORD>(p.size);
        }
    }
    if (cursor > 8 * kLocalBytes)
    {
        Fail(kFaultOperand, at);
        return false;
    }
    // The new frame is filled while it is still outside locals. An argument that is itself a local
    // of the caller is thereby read from the caller's frame and not from the empty new one.
    std::vector<BYTE> frame(kLocalBytes, 0);
    for (const Place& place : places)
    {
        if (place.width == 0)
        {
            bool value = false;
            if (!LoadBit(*place.operand, value))
                return false;
            if (value)
                frame[place.bit >> 3] = static_cast<BYTE>(frame[place.bit >> 3] | (1 << (place.bit & 7)));
            continue;
        }
        DWORD value = 0;
        if (!Load(*place.operand, place.width, value))
            return false;
        for (int b = 0; b < place.width; ++b)
            frame[(place.bit >> 3) + static_cast<DWORD>(b)] = static_cast<BYTE>(value >> (8 * (place.width - 1 - b)));
    }
    locals.push_back(std::move(frame));
    // Routine starts with a fresh stack, and the callee has its own loops and segment, so the
    // caller's are put aside and restored. The power flow after the call is thus the one before
    // it, whatever the subroutine did.
    std::vector<bool> saved = stack;
    std::vector<size_t> savedLoops = loops;
    const Operand* savedSegment = segment;
    loops.clear();
    segment = nullptr;
    const bool ok = Routine(found->second, depth + 1);
    stack = std::move(saved);
    loops = std::move(savedLoops);
    segment = savedSegment;
    // The callee's frame is saved and popped before the outputs are written, so that output
    // operands in local memory mean the caller's frame again.
    const std::vector<BYTE> back = std::move(locals.back());
    locals.pop_back();
    // The fault has been recorded by the inner Routine. Returning true avoids a second report as
    // an operand fault; the caller's Routine sees the fault flag and stops.
    if (!ok)
        return true;
    // The outputs and in-outs take their locals' values back.
    for (const Place& place : places)
    {
        const Operand& p = *place.operand;
        if (!p.output || p.constant || p.mode == Mode::AddressOf)
            continue;
        if (place.width == 0)
        {
            const bool value = ((back[place.bit >> 3] >> (place.bit & 7)) & 1) != 0;
            bool old = false;
            // Writes back only a value that changed. This is more than saving work: storing false
            // into a timer or counter bit would also clear its current value, even though the bit
            // was off already.
            if (!LoadBit(p, old) || (old != value && !StoreBit(p, 0, value)))
                return false;
            continue;
        }
        DWORD value = 0;
        for (int b = 0; b < place.width; ++b)
            value = (value << 8) | back[(place.bit >> 3) + static_cast<DWORD>(b)];
        DWORD old = 0;
        if (!Load(p, place.width, old) || (old != value && !Store(p, place.width, value)))
            return false;
    }
    return true;
}

bool CSimProgramScan::Run::Routine(const Unit& unit, size_t depth)
{
    // Starts with a single false, so a routine has no power flow until its first load instruction.
    stack.assign(1, false);
    for (size_t at = unit.begin; at < unit.end && at < s.m_program.size(); ++at)
    {
        bool leave = false;
        // The steps add up over all routines of the scan, because they share one Run. This ends an
        // endless loop or backward jump, which would otherwise keep Scan from returning.
        if (++steps > kWatchdogSteps || WatchdogTimeIsUp())
        {
            Fail(kFaultWatchdog, at);
            return false;
        }
        if (!Execute(at, depth, leave))
        {
            Fail(kFaultOperand, at);
            return false;
        }
        if (fault)
            return false;
        // STOP ends the scan, in a subroutine or interrupt routine too.
        if (leave || s.m_stop)
            return true;
    }
    return true;
}

// Executes the instruction at `at` (which a jump, loop or segment moves on); false for an
// operand outside its area. `leave` ends the routine.
bool CSimProgramScan::Run::Execute(size_t& at, size_t depth, bool& leave)
{
    const Instruction& i = s.m_program[at];
    // Finds the other end of a loop, jump or segment. If there is none it records a program fault;
    // the cases below then return true, since Routine looks at the fault flag next and false would
    // mean a bad operand.
    auto partner = [&](size_t& target)
    {
        const auto found = s.m_partner.find(at);
        if (found == s.m_partner.end())
        {
            Fail(kFaultProgram, at);
            return false;
        }
        target = found->second;
        return true;
    };
    // The index before a jump or loop moves at, so that Mark reports the instruction that ran and
    // not its target.
    const size_t here = at;
    bool ok = true;
    // A box begins with its ENO equal to its power flow: off when it is not powered, on when it
    // is, until an error inside switches it off.
    if (IsBox(i.op))
        eno = Top();
    switch (i.op)
    {
    case Op::AndEno:
        stack.back() = Top() && eno;
        break;
    case Op::LoadEno:
        stack.push_back(eno);
        break;
    case Op::Load:
    {
        bool value = false;
        ok = LoadBit(i.first, value);
        // Comparing with negated inverts the bit for the negated forms and passes it through for
        // the plain ones.
        stack.push_back(value != i.negated);
        break;
    }
    case Op::And:
    case Op::Or:
    {
        bool value = false;
        ok = LoadBit(i.first, value);
        value = value != i.negated;
        stack.back() = i.op == Op::And ? (Top() && value) : (Top() || value);
        break;
    }
    case Op::Not:
        stack.back() = !Top();
        break;
    case Op::AndLoad:
    case Op::OrLoad:
    {
        const bool a = PopTop();
        stack.back() = i.op == Op::AndLoad ? (Top() && a) : (Top() || a);
        break;
    }
    case Op::Push:
        stack.push_back(Top());
        break;
    case Op::Read:
        // Replaces the top with a copy of the entry below it. With Push before and Pop at the end,
        // several branches can start from the same saved power flow.
        stack.back() = Below(1);
        break;
    case Op::Pop:
        PopTop();
        break;
    case Op::LoadStack:
        stack.push_back(Below(static_cast<size_t>(i.first.value)));
        break;
    case Op::RisingEdge:
        stack.back() = Rising(at, Top());
        break;
    case Op::FallingEdge:
        // Watches the inverted input, so that the input going off is the rise that Rising reports.
        stack.back() = Rising(at, !Top());
        break;
    case Op::Assign:
        ok = StoreBit(i.first, 0, Top());
        break;
    case Op::Set:
    case Op::Reset:
        if (Top())
        {
            const LONG count = i.operands.size() > 1 ? i.second.value : 1;
            // A count below 1 still handles one bit. For timers and counters the index moves on by
            // whole elements, so a reset with count 3 at T37 clears T37, T38 and T39 with their
            // values.
            for (LONG n = 0; ok && n < std::max<LONG>(1, count); ++n)
                ok = StoreBit(i.first, static_cast<DWORD>(n), i.op == Op::Set);
        }
        break;
    case Op::Nop:
        break;
    case Op::SetDominant:
    case Op::ResetDominant:
    {
        // The reset input is on top and the set input below it. When both are on, the set-dominant
        // form yields on and the reset-dominant form yields off; when both are off, the stored bit
        // decides.
        const bool reset = PopTop();
        const bool set = Top();
        bool value = false;
        if (!i.operands.empty())
            ok = LoadBit(i.first, value);
        value = i.op == Op::SetDominant ? (set || (!reset && value)) : (!reset && (set || value));
        stack.back() = value;
        if (ok && !i.operands.empty())
            ok = StoreBit(i.first, 0, value);
        break;
    }
    case Op::Ton:
    case Op::Tonr:
    case Op::Tof:
        ok = Timer(i);
        break;
    case Op::Ctu:
    case Op::Ctd:
    case Op::Ctud:
        ok = Counter(i, at);
        break;
    case Op::Compare:
    {
        DWORD a = 0;
        DWORD b = 0;
        ok = Load(i.first, i.width, a) && Load(i.second, i.width, b);
        bool result = false;
        if (i.real)
        {
            // IEEE 754 single: a NaN is unordered, so only <> holds against it; each
            // relation is asked of the floats themselves, never through an order.
            const float x = Real(a);
            const float y = Real(b);
            result = i.relation == Relation::Equal          ? x == y
                     : i.relation == Relation::NotEqual     ? x != y
                     : i.relation == Relation::GreaterEqual ? x >= y
                     : i.relation == Relation::LessEqual    ? x <= y
                     : i.relation == Relation::Greater      ? x > y
                                                            : x < y;
        }
        else
        {
            int order = 0;
            // Bytes are compared unsigned, wider integers signed: as a byte, 200 is above 100
            // although its top bit is on.
            if (i.width == 1)
                order = a < b ? -1 : a > b ? 1 : 0;
            else
            {
                const long long x = Signed(a, i.width);
                const long long y = Signed(b, i.width);
                order = x < y ? -1 : x > y ? 1 : 0;
            }
            result = i.relation == Relation::Equal          ? order == 0
                     : i.relation == Relation::NotEqual     ? order != 0
                     : i.relation == Relation::GreaterEqual ? order >= 0
                     : i.relation == Relation::LessEqual    ? order <= 0
                     : i.relation == Relation::Greater      ? order > 0
                                                            : order < 0;
        }
        if (i.join == Join::Load)
            stack.push_back(result);
        else if (i.join == Join::And)
            stack.back() = Top() && result;
        else
            stack.back() = Top() || result;
        break;
    }
    case Op::Move:
        if (Top())
        {
            DWORD value = 0;
            ok = Load(i.first, i.width, value) && Store(i.second, i.width, value);
        }
        break;
    case Op::BlockMove:
        if (Top())
        {
            DWORD count = 0;
            ok = i.operands.size() > 2 && Load(i.operands[2], 1, count);
            // Through a copy: the areas may overlap.
            std::vector<DWORD> values;
            Operand from;
            Operand to;
            ok = ok && Direct(i.first, from) && Direct(i.second, to);
            for (DWORD n = 0; ok && n < count; ++n, from.offset += static_cast<DWORD>(i.width))
            {
                DWORD value = 0;
                ok = Load(from, i.width, value);
                values.push_back(value);
            }
            for (DWORD n = 0; ok && n < count; ++n, to.offset += static_cast<DWORD>(i.width))
                ok = Store(to, i.width, values[n]);
        }
        break;
    case Op::Swap:
        if (Top())
        {
            DWORD value = 0;
            ok = Load(i.first, 2, value) && Store(i.first, 2, ((value & 0xFF) << 8) | ((value >> 8) & 0xFF));
        }
        break;
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::MultiplyWide:
    case Op::DivideWide:
    case Op::SquareRoot:
    case Op::Sine:
    case Op::Cosine:
    case Op::Tangent:
    case Op::Logarithm:
    case Op::Exponential:
        if (Top())
            ok = Arithmetic(i);
        break;
    case Op::Increment:
    case Op::Decrement:
        if (Top())
        {
            DWORD value = 0;
            ok = Load(i.first, i.width, value);
            BYTE flags = 0;
            DWORD result = 0;
            if (i.width == 1)
            {
                // Bytes count unsigned and wrap.
                const int r = static_cast<int>(value) + (i.op == Op::Increment ? 1 : -1);
                if (r > 255 || r < 0)
                    flags |= kOverflow;
                result = static_cast<DWORD>(r) & 0xFF;
            }
            else
            {
                // The step is made in 64 bits and compared with what remains after cutting to the
                // width: 32767 + 1 is 32768, but the word 0x8000 reads back as -32768, and the
                // difference shows the overflow.
                const long long r = Signed(value, i.width) + (i.op == Op::Increment ? 1 : -1);
                result = static_cast<DWORD>(r) & Mask(i.width);
                if (Signed(result, i.width) != r)
                    flags |= kOverflow;
                if (Signed(result, i.width) < 0)
                    flags |= kNegative;
            }
            if (result == 0)
                flags |= kZero;
            Flags(flags, kZero | kOverflow | kNegative);
            // The wrapped result is stored even on an overflow, unlike in Arithmetic; ENO alone
            // goes off. A byte of 255 therefore counts on to 0 with the overflow and zero flags
            // set.
            ok = ok && Store(i.first, i.width, result);
            if ((flags & kOverflow) != 0)
                eno = false;
        }
        break;
    case Op::Invert:
    case Op::WordAnd:
    case Op::WordOr:
    case Op::WordXor:
        if (Top())
        {
            // Invert works on its operand in place. The others combine the first operand with the
            // second and store into the second.
            const Operand& out = i.op == Op::Invert ? i.first : i.second;
            DWORD a = 0;
            DWORD b = 0;
            ok = Load(i.first, i.width, a) && Load(out, i.width, b);
            const DWORD r = (i.op == Op::Invert    ? ~a
                             : i.op == Op::WordAnd ? (a & b)
                             : i.op == Op::WordOr  ? (a | b)
                                                   : (a ^ b)) &
                            Mask(i.width);
            Flags(r == 0 ? kZero : 0, kZero);
            ok = ok && Store(out, i.width, r);
        }
        break;
    case Op::ShiftLeft:
    case Op::ShiftRight:
    case Op::RotateLeft:
    case Op::RotateRight:
        if (Top())
        {
            DWORD value = 0;
            DWORD count = 0;
            ok = Load(i.first, i.width, value) && Load(i.second, 1, count);
            const DWORD bits = static_cast<DWORD>(8 * i.width);
            const DWORD mask = Mask(i.width);
            DWORD r = value;
            bool out = false;
            if (i.op == Op::RotateLeft || i.op == Op::RotateRight)
            {
                // Full turns drop out. A remainder of zero must skip the shifts, since bits - n
                // would be the whole width and a 32-bit shift by 32 is undefined.
                const DWORD n = count % bits;
                if (n != 0)
                    r = i.op == Op::RotateLeft ? (((value << n) | (value >> (bits - n))) & mask)
                                               : (((value >> n) | (value << (bits - n))) & mask);
                // The last bit rotated out is the one now at the far end.
                if (count != 0)
                    out = i.op == Op::RotateLeft ? (r & 1) != 0 : ((r >> (bits - 1)) & 1) != 0;
            }
            else if (count != 0)
            {
                // Shifting by the width or more empties the value, so a larger count is cut to the
                // width, which also keeps the shift for the last bit out in range. The byte 0x81
                // shifted left by 1 gives 0x02 with a 1 moved out.
                const DWORD n = std::min(count, bits);
                out = i.op == Op::ShiftLeft ? ((value >> (bits - n)) & 1) != 0 : ((value >> (n - 1)) & 1) != 0;
                r = n >= bits ? 0 : (i.op == Op::ShiftLeft ? (value << n) & mask : value >> n);
            }
            Flags(static_cast<BYTE>((r == 0 ? kZero : 0) | (out ? kOverflow : 0)), kZero | kOverflow);
            ok = ok && Store(i.first, i.width, r);
        }
        break;
    case Op::ShiftRegister:
        if (Top() && i.operands.size() > 2)
        {
            bool data = false;
            DWORD countBits = 0;
            ok = LoadBit(i.operands[0], data) && Load(i.operands[2], 1, countBits);
            // The sign of the length gives the direction and its magnitude the number of bits.
            // With length 0 no bit moves and the overflow flag is cleared.
            const LONG n = static_cast<std::int8_t>(countBits);
            const DWORD length = static_cast<DWORD>(std::abs(n));
            Operand start = i.operands[1];
            auto bitAt = [&](DWORD k)
            {
                Operand b = start;
                b.offset += k;
                return b;
            };
            bool out = false;
            if (ok && length > 0)
            {
                // Forward (N > 0): from S_BIT towards the high end; backward the other way.
                const DWORD first = n > 0 ? length - 1 : 0;
                ok = LoadBit(bitAt(first), out);
                // Works from the end where the bit drops out, so each source is read before it is
                // overwritten. For N = 4 bit 3 goes out, then 2 moves to 3, 1 to 2 and 0 to 1, and
                // the data bit lands in 0.
                for (DWORD k = 0; ok && k + 1 < length; ++k)
                {
                    const DWORD to = n > 0 ? length - 1 - k : k;
                    const DWORD from = n > 0 ? to - 1 : to + 1;
                    bool value = false;
                    ok = LoadBit(bitAt(from), value) && StoreBit(bitAt(to), 0, value);
                }
                ok = ok && StoreBit(bitAt(n > 0 ? 0 : length - 1), 0, data);
            }
            Flags(out ? kOverflow : 0, kOverflow);
        }
        break;
    case Op::ByteToInteger:
    case Op::IntegerToByte:
    case Op::IntegerToDouble:
    case Op::DoubleToInteger:
    case Op::DoubleToReal:
    case Op::Round:
    case Op::Truncate:
    case Op::BcdToInteger:
    case Op::IntegerToBcd:
    case Op::Segment:
    case Op::Decode:
    case Op::Encode:
        if (Top())
            ok = Convert(i);
        break;
    case Op::Fill:
    case Op::Find:
    case Op::FirstOut:
    case Op::LastOut:
        if (Top())
            ok = Table(i);
        break;
    case Op::AsciiToHex:
    case Op::HexToAscii:
    case Op::NumberToAscii:
    case Op::NumberToString:
    case Op::StringToNumber:
    case Op::StringLength:
    case Op::StringCopy:
    case Op::SubstringCopy:
    case Op::StringConcat:
    case Op::StringFind:
    case Op::CharacterFind:
        if (Top())
            ok = Text(i);
        break;
    case Op::Jump:
        if (Top())
        {
            size_t target = 0;
            if (!partner(target))
                return true;
            Mark(here);
            // Routine adds one after each instruction, so execution goes on behind the label. The
            // label itself is not executed and its status stays 0.
            at = target;
            return true;
        }
        break;
    case Op::Label:
        break;
    case Op::For:
    {
        size_t next = 0;
        if (!partner(next))
            return true;
        if (loops.size() >= kMaxNesting)
        {
            Fail(kFaultNesting, at);
            return true;
        }
        DWORD init = 0;
        DWORD final = 0;
        if (i.operands.size() < 3 || !Load(i.operands[1], 2, init) || !Load(i.operands[2], 2, final))
            return false;
        if (Top())
            ok = Store(i.operands[0], 2, init);
        Mark(here);
        // A loop whose start is above its end does not run at all, though the index has been
        // stored by then. It is not entered in loops, since its NEXT is skipped too.
        if (!Top() || static_cast<SHORT>(init) > static_cast<SHORT>(final))
        {
            at = next; // past NEXT at the loop's increment
            return ok;
        }
        loops.push_back(at);
        return ok;
    }
    case Op::Next:
    {
        if (loops.empty())
            break; // the NEXT of a loop that did not start
        const size_t start = loops.back();
        const Instruction& f = s.m_program[start];
        DWORD index = 0;
        DWORD final = 0;
        // Index and end value are read again on each pass, so the loop body can change them and
        // end the loop early or stretch it.
        if (!Load(f.operands[0], 2, index) || !Load(f.operands[2], 2, final))
            return false;
        const long long nextIndex = static_cast<SHORT>(index) + 1;
        ok = Store(f.operands[0], 2, static_cast<DWORD>(nextIndex));
        Mark(here);
        // From 1 to 3 the body runs with 1, 2 and 3, and the index is left at 4, one past the end.
        if (nextIndex <= static_cast<SHORT>(final) && nextIndex <= kMaxValue)
        {
            // The body had power when FOR let it start, so each further pass begins with power
            // flow as well, whatever the stack held at NEXT.
            stack.back() = true;
            at = start; // the loop body after FOR
            return ok;
        }
        loops.pop_back();
        return ok;
    }
    case Op::End:
        Mark(here);
        // A constant operand marks the unconditional form; without it the instruction ends the
        // routine only with power flow.
        if (i.first.constant || Top())
            leave = true;
        return true;
    case Op::Stop:
        if (Top())
        {
            s.m_stop = true;
            Mark(here);
            leave = true;
            return true;
        }
        break;
    case Op::Watchdog:
        if (Top())
        {
            // Restarts both watchdogs, the step count and the clock, so a long scan can go on as
            // long as it comes past here often enough.
            steps = 0;
            watchdogStart = std::chrono::steady_clock::now();
        }
        break;
    case Op::Call:
        if (Top())
        {
            // The status is recorded before the call because this case returns directly and does
            // not reach the Mark at the bottom.
            Mark(here);
            return Call(i, at, depth) || fault;
        }
        break;
    case Op::Subroutine:
    case Op::Interrupt:
        break;
    case Op::Return:
    case Op::ReturnInterrupt:
        Mark(here);
        if (i.first.constant || Top())
            leave = true;
        return true;
    case Op::LoadScr:
    {
        bool active = false;
        ok = LoadBit(i.first, active);
        // A segment starts with a stack of its own, holding its S bit. Inactive segments are
        // skipped as a whole, SCRE included, because at moves to the SCRE and Routine steps past
        // it.
        stack.assign(1, active);
        if (ok && !active)
        {
            size_t end = 0;
            if (!partner(end))
                return true;
            Mark(here);
            at = end;
            return true;
        }
        segment = &i.first;
        break;
    }
    case Op::ScrTransition:
        if (Top())
        {
            // Switches the current segment off and the next one on. The rest of the current
            // segment still runs in this scan, since the S bit is tested at LSCR and not in
            // between.
            if (segment != nullptr)
                ok = StoreBit(*segment, 0, false);
            ok = ok && StoreBit(i.first, 0, true);
        }
        break;
    case Op::ScrConditionalEnd:
        if (Top())
        {
            size_t end = 0;
            if (!partner(end))
                return true;
            Mark(here);
            at = end - 1; // the segment's SCRE runs next
            return true;
        }
        break;
    case Op::ScrEnd:
        segment = nullptr;
        break;
    case Op::EnableInterrupts:
        if (Top())
            s.m_interruptsEnabled = true;
        break;
    case Op::DisableInterrupts:
        if (Top())
            s.m_interruptsEnabled = false;
        break;
    case Op::Attach:
        if (Top() && i.operands.size() > 1)
        {
            DWORD event = 0;
            ok = Load(i.operands[1], 1, event);
            // Links an event to a routine number and replaces an earlier link for that event.
            // Whether such a routine exists is looked up when the event comes.
            s.m_attached[static_cast<int>(event)] = static_cast<int>(i.first.value);
        }
        break;
    case Op::Detach:
        if (Top())
        {
            DWORD event = 0;
            ok = Load(i.first, 1, event);
            s.m_attached.erase(static_cast<int>(event));
        }
        break;
    case Op::ReadClock:
    case Op::WriteClock:
        if (Top())
        {
            // Without a clock connected the instruction cannot be carried out, which is reported
            // as an instruction fault instead of reading through a null pointer.
            if (s.m_clock == nullptr)
            {
                Fail(kFaultInstruction, at);
                return true;
            }
            Operand byte = i.first;
            for (int k = 0; ok && k < 8; ++k, ++byte.offset)
            {
                DWORD value = 0;
                if (i.op == Op::ReadClock)
                    ok = Store(byte, 1, s.m_clock[k]);
                else if ((ok = Load(byte, 1, value)))
                    s.m_clock[k] = static_cast<BYTE>(value);
            }
        }
        break;
    case Op::Pid:
        if (Top())
        {
            // The table in V memory, the loop number 0 to 7.
            DWORD loop = 0;
            std::vector<BYTE>& v = areas[CSimPidLoop::kAreaV];
            ok = i.operands.size() > 1 && i.first.mode == Mode::Direct && i.first.area == CSimPidLoop::kAreaV &&
                 static_cast<size_t>(i.first.offset) + 80 <= v.size() && Load(i.operands[1], 1, loop) && loop < 8;
            // Sample gets a raw pointer and no size, so the check above for 80 bytes inside V
            // memory is what bounds its access. The loop number is checked for its range and plays
            // no further part here.
            if (ok)
                CSimPidLoop::Sample(v.data() + i.first.offset);
        }
        break;
    case Op::Unknown:
        Fail(kFaultInstruction, at);
        return true;
    }
    // Reached by the instructions that simply run on. Those that return earlier mark themselves
    // first, since at may have moved by then.
    Mark(here);
    return ok;
}

bool CSimProgramScan::Scan(std::map<BYTE, std::vector<BYTE>>& areas, int elapsedMs)
{
    m_status.assign(m_program.size(), 0);
    m_stop = false;
    m_fault = {};
    // SMB0: always on, first scan, power-up, the minute clock (30 s off, 30 s on), the second
    // clock (0.5 s off, 0.5 s on), the scan clock (on every other scan).
    m_clockMs += std::max(0, elapsedMs);
    m_scanClock = !m_scanClock;
    std::vector<BYTE>& special = areas[kAreaSpecial];
    // SMB0 and SMB1 are written in each scan, so the area is made large enough here.
    if (special.size() < 2)
        special.resize(2, 0);
    BYTE sm0 = 0x01;
    if (m_firstScan)
        sm0 |= 0x02 | 0x08;
    if (m_clockMs % 60000 >= 30000)
        sm0 |= 0x10;
    if (m_clockMs % 1000 >= 500)
        sm0 |= 0x20;
    if (m_scanClock)
        sm0 |= 0x40;
    // Bit 7 is the one bit not worked out here and keeps its value.
    special[0] = static_cast<BYTE>((special[0] & 0x80) | sm0);
    m_firstScan = false;

    // Before the program runs, so that it reads the forced values from its first instruction on.
    ApplyForces(areas);
    // The edges of the event inputs since the last scan (a forced input's too), as the input
    // image shows them now.
    std::vector<int> events;
    const std::vector<BYTE>& inputs = areas[kAreaInputs];
    const BYTE edgeInputs = static_cast<BYTE>((inputs.empty() ? 0 : inputs[0]) & ((1 << kEdgeInputs) - 1));
    // The first scan has no earlier image to compare with. Without this condition an input that is
    // on at the start would look like an edge.
    for (int n = 0; m_edgeInputsSeen && n < kEdgeInputs; ++n)
    {
        const bool was = (m_edgeInputs >> n) & 1;
        const bool is = (edgeInputs >> n) & 1;
        // A rise of I0.2 gives event 4, its fall event 5.
        if (is != was)
            events.push_back(2 * n + (is ? 0 : 1));
    }
    m_edgeInputs = edgeInputs;
    m_edgeInputsSeen = true;
    m_timerEvents.clear();

    Run run(*this, areas, elapsedMs);
    // The main program has its local memory too (the compiler's scratch bits live there).
    run.locals.push_back(std::vector<BYTE>(kLocalBytes, 0));
    bool ok = run.Routine(m_main, 0);
    run.locals.pop_back();
    // The routines of events that occurred run after the main program: the input edges first
    // (the inputs' events go before the timed ones), each once for its edge; an event that
    // comes while interrupts are disabled or with no routine attached is lost.
    auto raise = [&](int event)
    {
        const auto attached = m_attached.find(event);
        // Stands between events as well: a fault or a STOP in one interrupt routine keeps the
        // following ones from running, and a routine that disables interrupts affects those after
        // it.
        if (!ok || m_stop || !m_interruptsEnabled || attached == m_attached.end())
            return;
        const auto routine = m_interrupts.find(attached->second);
        if (routine == m_interrupts.end())
            return;
        run.locals.push_back(std::vector<BYTE>(kLocalBytes, 0));
        ok = run.Routine(routine->second, 1);
        run.locals.pop_back();
    };
    for (const int event : events)
        raise(event);
    // The timed interrupts due by now run after the main program.
    for (int t = 0; ok && !m_stop && t < 2; ++t)
    {
        const auto attached = m_attached.find(kTimedEvents[t]);
        const DWORD interval = special.size() > kTimedIntervalByte[t] ? special[kTimedIntervalByte[t]] : 0;
        if (attached == m_attached.end() || interval == 0 || !m_interruptsEnabled)
        {
            // The time starts from zero once the event is attached, given an interval and enabled
            // again, so no runs pile up in the meantime.
            m_timedCarry[t] = 0;
            continue;
        }
        const auto routine = m_interrupts.find(attached->second);
        m_timedCarry[t] += std::max(0, elapsedMs);
        // Works out how many intervals have passed. At 10 ms, 25 ms elapsed give two runs and
        // leave 5 ms for the next scan.
        int due = std::min<int>(kMaxInterruptsAScan, m_timedCarry[t] / static_cast<int>(interval));
        m_timedCarry[t] -= due * static_cast<int>(interval);
        // At the cap the remaining time is dropped. With 5 ms and 100 ms elapsed, 20 runs are due,
        // 16 are made and the others do not follow later.
        if (due == kMaxInterruptsAScan)
            m_timedCarry[t] = 0;
        for (; ok && due > 0 && routine != m_interrupts.end(); --due)
        {
            run.locals.push_back(std::vector<BYTE>(kLocalBytes, 0));
            ok = run.Routine(routine->second, 1);
            run.locals.pop_back();
        }
    }
    // A 1 ms timer that reached its preset in this scan (events 21 and 22), in the order the
    // scan's timer boxes reached it.
    const std::vector<int> reached = std::move(m_timerEvents);
    // Puts the moved-from queue into a known empty state. The loop below walks the local copy, so
    // a timer box inside an interrupt routine can queue an event without disturbing it.
    m_timerEvents.clear();
    for (const int event : reached)
        raise(event);
    // A second time after the program, since result flags and timer and counter elements are
    // written without going through StoreByte and may have overwritten forced bits.
    ApplyForces(areas);
    // False after a STOP as well as after a fault; m_stop and m_fault tell the two apart.
    return ok && !run.Faulted() && !m_stop;
}

std::vector<BYTE> CSimProgramScan::StatusValueBytes(const std::map<BYTE, std::vector<BYTE>>& areas,
                                                    const StatusValue& value)
{
    const Operand& operand = value.operand;
    const int bytes = std::max(1, value.bytes);
    std::vector<BYTE> out(static_cast<size_t>(bytes), 0);
    // Writes the number right-aligned with the high byte first: 1234 in four bytes is 00 00 04 D2.
    auto put = [&](DWORD number)
    {
        for (int k = 0; k < bytes; ++k)
            out[static_cast<size_t>(bytes - 1 - k)] = static_cast<BYTE>(number >> (8 * k));
    };
    if (operand.constant)
    {
        put(static_cast<DWORD>(operand.value));
        return out;
    }
    // Pointers are not followed for the status display; such a value shows as zeros, as does an
    // area that does not exist.
    if (operand.mode != Mode::Direct)
        return out;
    const auto found = areas.find(operand.area);
    if (found == areas.end())
        return out;
    const std::vector<BYTE>& area = found->second;
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
    {
        const int number = static_cast<int>(operand.offset);
        // The current value goes out as an unsigned word, so -1 in four bytes shows as 00 00 FF FF
        // without sign extension.
        put(operand.bit ? (ElementBit(area, operand.area, number) ? 1u : 0u)
                        : static_cast<DWORD>(static_cast<WORD>(ElementValue(area, operand.area, number))));
        return out;
    }
    if (operand.bit)
    {
        const DWORD byte = operand.offset >> 3;
        put(byte < area.size() ? (area[byte] >> (operand.offset & 7)) & 1u : 0u);
        return out;
    }
    // Memory is already high byte first and is copied straight across. Bytes past the end of the
    // area keep the zero they were given at the start.
    for (int k = 0; k < bytes; ++k)
        if (operand.offset + static_cast<DWORD>(k) < area.size())
            out[static_cast<size_t>(k)] = area[operand.offset + static_cast<DWORD>(k)];
    return out;
}
