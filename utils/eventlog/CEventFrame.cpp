// Checked filling of message frames.
#include "Eventkeep/CEventFrame.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int kMaxWidth = 1024;

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsNumberConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

// Reads a decimal number, cut to kMaxWidth.
int ReadNumber(const char*& p)
{
    int value = 0;
    while (IsDigit(*p))
    {
        if (value <= kMaxWidth)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value > kMaxWidth ? kMaxWidth : value;
}

// Formats one value with a format that this file builds itself from checked parts, so the
// format and the argument always agree.
template <class T> std::string Snprintf(const std::string& format, T value)
{
    std::vector<char> buffer(2 * kMaxWidth + 64);
    int written = std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    if (written < 0)
        return std::string();
    return std::string(buffer.data(), std::min<size_t>(static_cast<size_t>(written), buffer.size() - 1));
}

} // namespace

CString CEventFrame::Fill(const CString& frame, std::initializer_list<CFrameArg> args)
{
    const CFrameArg* next = args.begin();
    std::string out;
    const char* p = frame.GetString();
    while (*p != '\0')
    {
        if (*p != '%')
        {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%')
        {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (IsFlag(*p))
            flags += *p++;
        bool hasWidth = IsDigit(*p);
        int width = hasWidth ? ReadNumber(p) : 0;
        bool hasPrecision = false;
        int precision = 0;
        if (*p == '.')
        {
            ++p;
            hasPrecision = true;
            precision = ReadNumber(p);
        }
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't')
            ++p;
        const char conversion = *p;
        const bool known = IsNumberConversion(conversion) || conversion == 'c' || conversion == 's';
        if (!known || next == args.end())
        {
            // Not a placeholder this function fills: keep the text as written.
            if (conversion != '\0')
                ++p;
            out.append(start, static_cast<size_t>(p - start));
            continue;
        }
        ++p;
        const CFrameArg& arg = *next++;
        std::string pattern = "%" + flags;
        if (hasWidth)
            pattern += std::to_string(width);
        if (hasPrecision)
        {
            // Appended in two steps: g++ 12 warns falsely on "." + std::string&& (-Wrestrict).
            pattern += '.';
            pattern += std::to_string(precision);
        }

        if (conversion == 's' || arg.IsText())
        {
            std::string text = arg.IsText() ? arg.GetText() : std::to_string(arg.GetNumber());
            out += Snprintf(pattern + "s", text.c_str());
        }
        else if (conversion == 'c')
        {
            out += Snprintf(pattern + "c", static_cast<int>(static_cast<unsigned char>(arg.GetNumber())));
        }
        else if (conversion == 'd' || conversion == 'i')
        {
            out += Snprintf(pattern + "lld", arg.GetNumber());
        }
        else
        {
            // Unsigned conversions show the value as the 32-bit number it is.
            auto value = static_cast<unsigned long long>(static_cast<ULONG>(arg.GetNumber()));
            out += Snprintf(pattern + "ll" + conversion, value);
        }
    }
    return CString(out);
}
