// Value conversions of the data-block scanner's literal rules: numbers, reals and strings.
#include "DBLiterals.h"

#include "win/Numbers.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace dblit
{

namespace
{

// Turns the text of a literal into an operand record that holds its type, a 32-bit value and a
// size. Whole numbers beyond 32 bits are clamped instead of refused and get the smallest size that
// holds the result. Reals are kept as the bits of a single, and quoted text goes decoded into the
// record's text. IsCommaReal and BeforeComma only look at raw text and build no record.
DBOperandRecord Literal(BYTE type, DWORD value, BYTE size)
{
    DBOperandRecord literal;
    literal.kind = DBOperandKind::Literal;
    literal.literalType = type;
    literal.value = value;
    literal.size = size;
    return literal;
}

// Any other character counts as 0 with no error, so callers depend on the scanner passing digits
// only.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

BYTE SizeUnsigned(DWORD value)
{
    if (value <= 1)
        return PD_DB_SIZE_BIT;
    if (value <= 0xff)
        return PD_DB_SIZE_BYTE;
    if (value <= 0xffff)
        return PD_DB_SIZE_WORD;
    return PD_DB_SIZE_DWORD;
}

// Only 0 and 1 fit a bit; -1 already takes a byte and 128 a word, because the byte range is
// signed.
BYTE SizeSigned(LONG value)
{
    if (value == 0 || value == 1)
        return PD_DB_SIZE_BIT;
    if (value >= -128 && value <= 127)
        return PD_DB_SIZE_BYTE;
    if (value >= -32768 && value <= 32767)
        return PD_DB_SIZE_WORD;
    return PD_DB_SIZE_DWORD;
}

DWORD RealBits(double value)
{
    constexpr double largest = 3.4028234663852886e+38;
    constexpr double smallest = 1.1754943508222875e-38;
    if (value > largest)
        return 0x7f800000;
    if (value < -largest)
        return 0xff800000;
    // Negative zero also lands here and loses its sign. The smallest normal value itself passes on
    // to the cast.
    if (value > -smallest && value < smallest)
        return 0;
    // The range checks above keep this cast within what a float can hold. A NaN fails all of those
    // comparisons and comes through here as a NaN.
    const float single = static_cast<float>(value);
    DWORD bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

DBOperandRecord Infinity(bool bNegative)
{
    return Literal(PD_DB_LIT_REAL, bNegative ? 0xff800000 : 0x7f800000, PD_DB_SIZE_DWORD);
}

DBOperandRecord Bool(DWORD value)
{
    return Literal(PD_DB_LIT_BASE2, value, PD_DB_SIZE_BIT);
}

DBOperandRecord Based(const char* digits, int base, BYTE literalType)
{
    // Saturates like the run-time library's unsigned conversion.
    std::uint64_t value = 0;
    for (const char* p = digits; *p; ++p)
    {
        if (*p == '_')
            continue;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(HexValue(*p));
        // Holding the value at 2^32 marks the overflow and keeps the next multiplication far from
        // the 64-bit limit. Further digits cannot bring it back into range.
        if (value > 0xffffffffu)
            value = 0xffffffffu + std::uint64_t{1};
    }
    const DWORD v = value > 0xffffffffu ? 0xffffffffu : static_cast<DWORD>(value);
    return Literal(literalType, v, SizeUnsigned(v));
}

// Expects both quotes to be included in the length, which must not be 0, since the index of the
// closing quote is length - 1.
std::string DecodeQuoted(const char* text, size_t length)
{
    // The scanner hands only whole quoted tokens: every $ starts a complete escape.
    std::string out;
    const size_t last = length - 1;
    for (size_t i = 1; i < last; ++i)
    {
        const char c = text[i];
        // A $ directly before the closing quote has nothing to escape and is copied as it is.
        if (c != '$' || i + 1 >= last)
        {
            out += c;
            continue;
        }
        switch (text[i + 1])
        {
        case '"':
            out += '"';
            ++i;
            continue;
        case '$':
            out += '$';
            ++i;
            continue;
        case '\'':
            out += '\'';
            ++i;
            continue;
        case 'L':
        case 'l':
        case 'N':
        case 'n':
            out += '\n';
            ++i;
            continue;
        case 'P':
        case 'p':
            out += '\f';
            ++i;
            continue;
        case 'R':
        case 'r':
            out += '\r';
            ++i;
            continue;
        case 'T':
        case 't':
            out += '\t';
            ++i;
            continue;
        default:
            break;
        }
        // Two hex digits give one character: $41 is 4 * 16 + 1 = 65, the letter A. With only one
        // character left before the closing quote, the $ is kept and that character is copied on
        // the next pass.
        if (i + 2 < last)
        {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
        else
            out += c;
    }
    return out;
}

DBOperandRecord Quoted(const char* text, size_t length, BYTE literalType)
{
    DBOperandRecord literal = Literal(literalType, 0, PD_DB_SIZE_STRING);
    literal.text = DecodeQuoted(text, length);
    return literal;
}

DBOperandRecord Unsigned(const char* text)
{
    errno = 0;
    unsigned long long value = std::strtoull(text, nullptr, 10);
    // For a number beyond 64 bits strtoull returns its largest value, so both kinds of overflow
    // end at 0xffffffff.
    if (errno == ERANGE || value > 0xffffffffull)
        value = 0xffffffffull;
    const DWORD v = static_cast<DWORD>(value);
    return Literal(PD_DB_LIT_UNSIGNED, v, SizeUnsigned(v));
}

DBOperandRecord Signed(const char* text)
{
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    // strtoll itself stops at the 64-bit limits, so clamping the value covers every overflow
    // without a look at errno.
    if (value > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        value = std::numeric_limits<std::int32_t>::min();
    const LONG v = static_cast<LONG>(value);
    // The cast keeps the two's complement bits: -1 is stored as 0xffffffff with byte size.
    return Literal(PD_DB_LIT_SIGNED, static_cast<DWORD>(v), SizeSigned(v));
}

DBOperandRecord Real(const char* text)
{
    std::string s(text);
    // The number reader gets an e for the exponent letter d, so 1.5d3 is read as 1.5e3.
    for (char& c : s)
        if (c == 'd' || c == 'D')
            c = 'e';
    const double value = ZelNumbers::ReadDouble(s.c_str());
    return Literal(PD_DB_LIT_REAL, RealBits(value), PD_DB_SIZE_DWORD);
}

bool IsCommaReal(const char* text)
{
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    // Moves p past a run of digits and tells whether there was at least one.
    const auto digits = [&p]
    {
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        return p > start;
    };
    // The order matters: each test moves p for the next one, and a text that ends before the comma
    // fails before p is read again.
    if (!digits() || *p++ != ',' || !digits())
        return false;
    if (p[0] == '.')
        return p[1] == '0' && p[2] == '\0';
    if (p[0] != 'e' && p[0] != 'E')
        return false;
    ++p;
    // The exponent needs its sign: "1,5E+20" matches, "1,5E20" does not.
    if (*p != '+' && *p != '-')
        return false;
    ++p;
    return digits() && *p == '\0';
}

// Needs a text with a comma, as strchr gives null without one. A sign counts: "-0,25.0" gives 2.
size_t BeforeComma(const char* text)
{
    return static_cast<size_t>(std::strchr(text, ',') - text);
}

} // namespace dblit
