// What the high-speed counter wizard's pages share: the caption, the name length, the
// internal-fault status of a counter or mode beyond the counters', the counters' inputs.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <initializer_list>

namespace hscwiz
{

inline constexpr UINT kCaption = 10027;
inline constexpr UINT kNameEmpty = 1801;
inline constexpr LONG kBadCounter = static_cast<LONG>(0xE0000AF2u);
inline constexpr int kMaxName = 23;
// The name kind of the program units, for the uniqueness check.
inline constexpr int kUnitNames = 1004;

inline bool In(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

inline CString Whole(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

// What a counter in a mode has: the input options of the initialisation and the interrupt
// events beside CV=PV. Counters 0 and 4 have a reset input, 1 and 2 a reset and a start
// input, 3 and 5 neither; the modes with reset (and start) use them, the quadrature modes
// 9 to 11 have a counting rate, the modes with an external direction (3 to 11) a direction
// event. False for a counter above 5 or a mode above 12.
struct Inputs
{
    bool reset = false;
    bool start = false;
    bool rate = false;
    bool resetEvent = false;
    bool directionEvent = false;
};

inline bool InputsOf(int nCounter, int nMode, Inputs& inputs)
{
    inputs = Inputs();
    if (nCounter < 0 || nCounter > 5 || nMode < 0 || nMode > 12)
        return false;
    const bool small = nCounter == 3 || nCounter == 5;
    inputs.reset = !small && In(nMode, {1, 2, 4, 5, 7, 8, 10, 11});
    inputs.start = (nCounter == 1 || nCounter == 2) && In(nMode, {2, 5, 8, 11});
    inputs.rate = !small && nMode >= 9 && nMode <= 11;
    inputs.resetEvent = inputs.reset;
    inputs.directionEvent = !small && nMode >= 3 && nMode <= 11;
    return true;
}

} // namespace hscwiz
