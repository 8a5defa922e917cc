// Numbers read and written in the "C" locale's one text form, whatever the process's locale.
#include "win/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace ZelNumbers
{

namespace
{

// The "C" locale as an object of its own, made once and kept for the life of the process.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for as long as it lives; other threads and the
// process's global locale are not touched.
class CLocaleScope final
{
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

int FormatIntoV(char* buffer, std::size_t size, const char* format, va_list args)
{
    const CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, args);
}

int FormatInto(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = FormatIntoV(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string FormatV(const char* format, va_list args)
{
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = FormatIntoV(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n), '\0');
    FormatIntoV(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

std::size_t FormatTime(char* buffer, std::size_t size, const char* format, const std::tm& calendar)
{
    return strftime_l(buffer, size, format, &calendar, CLocale());
}

double ReadDouble(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}

float ReadFloat(const char* text, char** end)
{
    return strtof_l(text, end, CLocale());
}

bool ParseDouble(std::string_view text, double& value)
{
    const std::string s(Trimmed(text));
    if (s.empty())
        return false;
    // strtod would also read a hexadecimal number; nobody types one into a decimal field.
    if (s.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = ReadDouble(s.c_str(), &end);
    if (end != s.c_str() + s.size())
        return false;
    if (errno == ERANGE && std::isinf(v))
        return false;
    value = v;
    return true;
}

bool ParseFloat(std::string_view text, float& value)
{
    double v = 0;
    if (!ParseDouble(text, v))
        return false;
    // A text that rounds to the largest float ("3.402823E+38" as the program shows it) is kept;
    // from halfway to the next power of two on, the float would be an infinity.
    if (std::isfinite(v) && std::fabs(v) >= 0x1.ffffffp127)
        return false;
    value = static_cast<float>(v);
    return true;
}

} // namespace ZelNumbers
