// HbAttribute: an attribute descriptor of a table element: the current, previous, default,
// minimum and maximum value of one host attribute with its write state.
#pragma once

#include <Hostbridge/host/HbArchive.h>

#include <com/Bstr.h>
#include <win/WinTypes.h>

#include <ctime>
#include <type_traits>
#include <string>

// Result codes of attribute operations (host common messages).
inline constexpr LONG kHbRefused = 38;
inline constexpr LONG kHbNoAttribute = 39;
inline constexpr LONG kHbOutOfRange = 40;

// What every descriptor has: its id, its name and its write state.
struct CAbstractAttribute
{
    LONG id = 0;
    std::string name;
    WORD writable = 1;
    WORD set = 0;
    WORD changed = 0; // not stored
    WORD modified = 0;
    WORD rangeChecked = 0;
    WORD derived = 0;
};

template <typename T> struct HbAttribute : CAbstractAttribute
{
    T current{};
    T previous{};
    T defaultValue{};
    T minimum{};
    T maximum{};
    LONG extra = 0;
    std::string format;

    // Declares a descriptor with its default; bounds in either order.
    static HbAttribute Declare(LONG id, std::string name, bool writable, T value, T low = T{}, T high = T{},
                               bool ranged = false)
    {
        HbAttribute a;
        a.id = id;
        a.name = std::move(name);
        a.writable = writable ? 1 : 0;
        a.current = a.previous = a.defaultValue = value;
        a.minimum = low < high ? low : high;
        a.maximum = low < high ? high : low;
        a.rangeChecked = ranged ? 1 : 0;
        return a;
    }

    // The write rule that every host write, reset and initial write applies.
    LONG Write(const T& value)
    {
        if (writable == 0)
            return kHbRefused;
        changed = !(value == current) ? 1 : 0;
        modified = (modified != 0 || changed != 0) ? 1 : 0;
        set = 1;
        if (modified != 0)
        {
            previous = current;
            current = value;
        }
        return 0;
    }

    bool InRange(const T& value) const { return rangeChecked == 0 || (!(value < minimum) && !(maximum < value)); }
};

// The five descriptor kinds. The declaring constructors set current, previous and default to
// the default, the bounds in order, and the range check for long and byte attributes.
struct CLongAttribute : HbAttribute<LONG>
{
    CLongAttribute() = default;
    CLongAttribute(const HbAttribute<LONG>& other) : HbAttribute<LONG>(other) {}
    CLongAttribute(LONG id, std::string name, bool writable, LONG bound1, LONG bound2, LONG value)
        : HbAttribute<LONG>(Declare(id, std::move(name), writable, value, bound1, bound2, true))
    {
    }
};

struct CByteAttribute : HbAttribute<BYTE>
{
    CByteAttribute() = default;
    CByteAttribute(const HbAttribute<BYTE>& other) : HbAttribute<BYTE>(other) {}
    CByteAttribute(LONG id, std::string name, bool writable, BYTE bound1, BYTE bound2, BYTE value)
        : HbAttribute<BYTE>(Declare(id, std::move(name), writable, value, bound1, bound2, true))
    {
    }
};

struct CShortAttribute : HbAttribute<SHORT>
{
    CShortAttribute() = default;
    CShortAttribute(const HbAttribute<SHORT>& other) : HbAttribute<SHORT>(other) {}
};

struct CStringAttribute : HbAttribute<std::string>
{
    CStringAttribute() = default;
    CStringAttribute(const HbAttribute<std::string>& other) : HbAttribute<std::string>(other) {}
    CStringAttribute(LONG id, std::string name, bool writable, std::string value)
        : HbAttribute<std::string>(Declare(id, std::move(name), writable, std::move(value)))
    {
    }
};

// Seconds since 1970-01-01 00:00 UTC.
struct CTimestampAttribute : HbAttribute<LONG>
{
    CTimestampAttribute() = default;
    CTimestampAttribute(const HbAttribute<LONG>& other) : HbAttribute<LONG>(other) {}
    // Current, previous, default and both bounds take the time of declaration.
    CTimestampAttribute(LONG id, std::string name, bool writable)
    {
        const LONG now = static_cast<LONG>(std::time(nullptr));
        *this = CTimestampAttribute(Declare(id, std::move(name), writable, now, now, now));
    }
};

using HbLongAttribute = CLongAttribute;
using HbByteAttribute = CByteAttribute;
using HbShortAttribute = CShortAttribute;
using HbStringAttribute = CStringAttribute;
using HbTimestampAttribute = CTimestampAttribute;

// Stored form of a descriptor: id, name, five flags as 16-bit words, the five values, the
// extra word and the format text. Byte and short values take a 32-bit word each.
template <typename T> void HbSerializeAttribute(HbArchive& ar, HbAttribute<T>& a)
{
    T* values[] = {&a.current, &a.previous, &a.defaultValue, &a.minimum, &a.maximum};
    if (ar.IsStoring())
    {
        ar.WriteLong(a.id);
        ar.WriteString(a.name);
        for (WORD flag : {a.writable, a.set, a.modified, a.rangeChecked, a.derived})
            ar.WriteWord(flag);
        for (T* value : values)
        {
            if constexpr (std::is_same_v<T, std::string>)
                ar.WriteString(*value);
            else
                ar.WriteDword(static_cast<DWORD>(static_cast<LONG>(*value)));
        }
        ar.WriteLong(a.extra);
        ar.WriteString(a.format);
        return;
    }
    a.id = ar.ReadLong();
    a.name = ar.ReadString();
    for (WORD* flag : {&a.writable, &a.set, &a.modified, &a.rangeChecked, &a.derived})
        *flag = ar.ReadWord();
    a.changed = 0;
    for (T* value : values)
    {
        if constexpr (std::is_same_v<T, std::string>)
            *value = ar.ReadString();
        else
            *value = static_cast<T>(ar.ReadDword());
    }
    a.extra = ar.ReadLong();
    a.format = ar.ReadString();
}

// The host's date-and-time: milliseconds since midnight and days since 1 January 1984, both
// most significant byte first, in local time.
void HbTimeToHost(std::time_t time, BYTE out[6]);
std::time_t HbTimeFromHost(const BYTE in[6]);
// The host's date-and-time as display text, "dd.mm.yyyy   hh:mm:ss" (the hours counted from
// the milliseconds, not limited to 23); "01.01.1984 00:00:00" when the date cannot be formed.
std::string HbHostDateTimeText(const BYTE in[6]);
// The same into a host string; 0.
LONG FormatHostDateTime(const BYTE in[6], BSTR* text);
