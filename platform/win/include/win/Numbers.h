// Numbers in the program's one text form, the "C" locale's (a point before the fraction, no
// grouping), whatever locale the process runs in: the program's files, program texts, tables,
// reports and wire texts are read and written only through these. The application object sets
// the C library's locale from the environment at start, after which the plain printf and
// strtod families would write and read a comma in a German or French locale.
#pragma once

#include <cstdarg>
#include <ctime>
#include <string>
#include <string_view>

namespace ZelNumbers
{

// printf into a string in the "C" locale.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// vsnprintf in the "C" locale: the same return value and truncation.
int FormatInto(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int FormatIntoV(char* buffer, std::size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// strftime in the "C" locale: the program's times read "09:05:09 PM" and its dates carry the
// English day and month names in any locale (a German locale has no AM and PM at all).
std::size_t FormatTime(char* buffer, std::size_t size, const char* format, const std::tm& calendar);

// strtod and strtof in the "C" locale: the same prefix they read, the same end and errno.
double ReadDouble(const char* text, char** end = nullptr);
float ReadFloat(const char* text, char** end = nullptr);

// A whole text as a number, the way a user types one into a field: spaces around it are
// allowed, a sign, digits with one point, an exponent, "inf" and "nan" as strtod reads them;
// anything else (an empty text, a comma, a second number, a trailing letter) gives false and
// leaves `value` as it was. A float that the text puts beyond the float range is refused too,
// rather than turned into an infinity.
bool ParseDouble(std::string_view text, double& value);
bool ParseFloat(std::string_view text, float& value);

} // namespace ZelNumbers
