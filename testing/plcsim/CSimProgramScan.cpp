// The simulated controller's program scan: bit logic, timers and counters.
#include "PlcSim/CSimProgramScan.h"

#include <algorithm>

namespace
{

constexpr int kTimerBytes = 5;
constexpr int kCounterBytes = 3;
constexpr int kMaxValue = 32767;
constexpr int kMinValue = -32768;

int Bytes(BYTE kind)
{
    return kind == CSimProgramScan::kAreaTimer ? kTimerBytes : kCounterBytes;
}

BYTE BitMask(BYTE kind)
{
    return kind == CSimProgramScan::kAreaTimer ? 0x02 : 0x10;
}

} // namespace

CSimProgramScan::CSimProgramScan()
{
    // The layout of the larger controllers; SetTimerRanges gives a controller type's own.
    m_ranges = {{0, 0, 1, true},     {1, 4, 10, true},     {5, 31, 100, true},   {32, 32, 1, false},
                {33, 36, 10, false}, {37, 63, 100, false}, {64, 64, 1, true},    {65, 68, 10, true},
                {69, 95, 100, true}, {96, 96, 1, false},   {97, 100, 10, false}, {101, 255, 100, false}};
}

void CSimProgramScan::SetProgram(std::vector<Instruction> program)
{
    m_program = std::move(program);
    m_timers.clear();
    m_previous.clear();
    m_status.assign(m_program.size(), 0);
}

int CSimProgramScan::Resolution(int timer, bool retentive) const
{
    for (const TimerRange& range : m_ranges)
        if (timer >= range.first && timer <= range.last && range.retentive == retentive)
            return range.milliseconds;
    return 0;
}

int CSimProgramScan::ElementValue(const std::vector<BYTE>& area, BYTE kind, int number)
{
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
    const WORD word = static_cast<WORD>(static_cast<SHORT>(value));
    area[at + size - 2] = static_cast<BYTE>(word >> 8);
    area[at + size - 1] = static_cast<BYTE>(word);
    area[at] = static_cast<BYTE>(bit ? (area[at] | BitMask(kind)) : (area[at] & ~BitMask(kind)));
}

bool CSimProgramScan::ReadBit(std::map<BYTE, std::vector<BYTE>>& areas, const Operand& operand) const
{
    if (operand.constant)
        return operand.value != 0;
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
        return ElementBit(areas[operand.area], operand.area, static_cast<int>(operand.offset));
    const std::vector<BYTE>& bytes = areas[operand.area];
    const DWORD byte = operand.offset >> 3;
    return byte < bytes.size() && ((bytes[byte] >> (operand.offset & 7)) & 1) != 0;
}

void CSimProgramScan::WriteBit(std::map<BYTE, std::vector<BYTE>>& areas, const Operand& operand, DWORD index,
                               bool value)
{
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
    {
        // Resetting a timer or counter clears its value and bit; setting one sets its bit.
        const int number = static_cast<int>(operand.offset + index);
        std::vector<BYTE>& area = areas[operand.area];
        if (value)
            SetElement(area, operand.area, number, ElementValue(area, operand.area, number), true);
        else
        {
            SetElement(area, operand.area, number, 0, false);
            if (operand.area == kAreaTimer)
                m_timers[number] = TimerState{};
        }
        return;
    }
    std::vector<BYTE>& bytes = areas[operand.area];
    const DWORD bit = operand.offset + index;
    if ((bit >> 3) >= bytes.size())
        return;
    BYTE& byte = bytes[bit >> 3];
    const BYTE mask = static_cast<BYTE>(1 << (bit & 7));
    byte = static_cast<BYTE>(value ? (byte | mask) : (byte & ~mask));
}

LONG CSimProgramScan::ReadWord(std::map<BYTE, std::vector<BYTE>>& areas, const Operand& operand) const
{
    if (operand.constant)
        return operand.value;
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
        return ElementValue(areas[operand.area], operand.area, static_cast<int>(operand.offset));
    const std::vector<BYTE>& bytes = areas[operand.area];
    if (operand.offset + 1 >= bytes.size())
        return 0;
    return static_cast<SHORT>((bytes[operand.offset] << 8) | bytes[operand.offset + 1]);
}

int CSimProgramScan::Advance(TimerState& state, int timer, bool retentive, int elapsedMs)
{
    const int resolution = Resolution(timer, retentive);
    if (resolution <= 0)
        return 0;
    state.carry += std::max(0, elapsedMs);
    const int ticks = state.carry / resolution;
    state.carry %= resolution;
    return ticks;
}

void CSimProgramScan::Restart(std::map<BYTE, std::vector<BYTE>>& areas)
{
    for (const Instruction& instruction : m_program)
        if (instruction.op == Op::Ton || instruction.op == Op::Tof)
            SetElement(areas[kAreaTimer], kAreaTimer, static_cast<int>(instruction.first.offset), 0, false);
    m_timers.clear();
    m_previous.clear();
}

void CSimProgramScan::Scan(std::map<BYTE, std::vector<BYTE>>& areas, int elapsedMs)
{
    std::vector<bool> stack(1, false);
    auto top = [&]() -> bool { return stack.back(); };
    auto pop = [&]() -> bool
    {
        const bool value = stack.back();
        if (stack.size() > 1)
            stack.pop_back();
        else
            stack.back() = false;
        return value;
    };
    // The input of the stack level below the top (`depth` 1) and further down.
    auto below = [&](size_t depth) { return stack.size() > depth ? stack[stack.size() - 1 - depth] : false; };
    auto rising = [&](size_t at, bool now)
    {
        const bool before = m_previous[at];
        m_previous[at] = now;
        return now && !before;
    };

    // What the instruction left: scanned, its power flow and the top four levels of the stack.
    m_status.assign(m_program.size(), 0);
    auto mark = [&](size_t at)
    {
        BYTE bits = 0x80;
        if (top())
            bits |= 0x41;
        for (size_t depth = 1; depth <= 3; ++depth)
            if (below(depth))
                bits |= static_cast<BYTE>(1 << depth);
        m_status[at] = bits;
    };

    for (size_t at = 0; at < m_program.size(); ++at)
    {
        const Instruction& i = m_program[at];
        switch (i.op)
        {
        case Op::Load:
            stack.push_back(ReadBit(areas, i.first) != i.negated);
            break;
        case Op::And:
            stack.back() = top() && (ReadBit(areas, i.first) != i.negated);
            break;
        case Op::Or:
            stack.back() = top() || (ReadBit(areas, i.first) != i.negated);
            break;
        case Op::Not:
            stack.back() = !top();
            break;
        case Op::AndLoad:
        {
            const bool a = pop();
            stack.back() = top() && a;
            break;
        }
        case Op::OrLoad:
        {
            const bool a = pop();
            stack.back() = top() || a;
            break;
        }
        case Op::Push:
            stack.push_back(top());
            break;
        case Op::Read:
            stack.back() = below(1);
            break;
        case Op::Pop:
            pop();
            break;
        case Op::RisingEdge:
            stack.back() = rising(at, top());
            break;
        case Op::FallingEdge:
            stack.back() = rising(at, !top());
            break;
        case Op::Assign:
            WriteBit(areas, i.first, 0, top());
            break;
        case Op::Set:
        case Op::Reset:
            if (top())
                for (LONG n = 0; n < std::max<LONG>(1, i.second.value); ++n)
                    WriteBit(areas, i.first, static_cast<DWORD>(n), i.op == Op::Set);
            break;
        case Op::Ton:
        case Op::Tonr:
        case Op::Tof:
        {
            const int number = static_cast<int>(i.first.offset);
            std::vector<BYTE>& timers = areas[kAreaTimer];
            TimerState& state = m_timers[number];
            const LONG preset = ReadWord(areas, i.second);
            int value = ElementValue(timers, kAreaTimer, number);
            const bool enabled = top();
            if (i.op == Op::Tof)
            {
                if (enabled)
                {
                    state = TimerState{};
                    SetElement(timers, kAreaTimer, number, 0, true);
                }
                else if (ElementBit(timers, kAreaTimer, number))
                {
                    // Timing after the input went off: the bit drops at the preset.
                    state.timing = true;
                    value = std::min<LONG>(preset, value + Advance(state, number, false, elapsedMs));
                    SetElement(timers, kAreaTimer, number, value, value < preset);
                }
                break;
            }
            const bool retentive = i.op == Op::Tonr;
            if (enabled)
            {
                value = std::min(kMaxValue, value + Advance(state, number, retentive, elapsedMs));
                SetElement(timers, kAreaTimer, number, value, value >= preset);
            }
            else if (!retentive)
            {
                state = TimerState{};
                SetElement(timers, kAreaTimer, number, 0, false);
            }
            else
                state.carry = 0;
            break;
        }
        case Op::Ctu:
        case Op::Ctd:
        case Op::Ctud:
        {
            const int number = static_cast<int>(i.first.offset);
            std::vector<BYTE>& counters = areas[kAreaCounter];
            const LONG preset = ReadWord(areas, i.second);
            int value = ElementValue(counters, kAreaCounter, number);
            // The inputs from the bottom of the box up: the count input(s), then reset (CTU,
            // CTUD) or load (CTD) on the top of the stack.
            const bool last = top();
            if (i.op == Op::Ctu)
            {
                const bool up = rising(at, below(1));
                value = last ? 0 : (up ? std::min(kMaxValue, value + 1) : value);
                SetElement(counters, kAreaCounter, number, value, value >= preset);
                pop();
            }
            else if (i.op == Op::Ctd)
            {
                const bool down = rising(at, below(1));
                value = last ? static_cast<int>(preset) : (down ? std::max(0, value - 1) : value);
                SetElement(counters, kAreaCounter, number, value, !last && value == 0);
                pop();
            }
            else
            {
                // The up and down inputs keep their own edges: at and at + the program's size.
                const bool up = rising(at, below(2));
                const bool down = rising(at + m_program.size(), below(1));
                if (last)
                    value = 0;
                else
                {
                    if (up)
                        value = value == kMaxValue ? kMinValue : value + 1;
                    if (down)
                        value = value == kMinValue ? kMaxValue : value - 1;
                }
                SetElement(counters, kAreaCounter, number, value, value >= preset);
                pop();
                pop();
            }
            break;
        }
        case Op::End:
            mark(at);
            if (i.first.constant || top())
                return;
            break;
        case Op::Unknown:
            return;
        }
        mark(at);
    }
}

std::vector<BYTE> CSimProgramScan::StatusValueBytes(const std::map<BYTE, std::vector<BYTE>>& areas,
                                                    const StatusValue& value)
{
    const Operand& operand = value.operand;
    const int bytes = std::max(1, value.bytes);
    std::vector<BYTE> out(static_cast<size_t>(bytes), 0);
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
    const auto found = areas.find(operand.area);
    if (found == areas.end())
        return out;
    const std::vector<BYTE>& area = found->second;
    if (operand.area == kAreaTimer || operand.area == kAreaCounter)
    {
        const int number = static_cast<int>(operand.offset);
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
    for (int k = 0; k < bytes; ++k)
        if (operand.offset + static_cast<DWORD>(k) < area.size())
            out[static_cast<size_t>(k)] = area[operand.offset + static_cast<DWORD>(k)];
    return out;
}
