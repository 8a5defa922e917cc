// Helpers for declared trees: a value class with a fixed name, default and range.
#pragma once

#include <Regcommon/CRegDeclBinary.h>
#include <Regcommon/CRegDeclInt.h>
#include <Regcommon/CRegDeclString.h>

// Declares a nested integer value class: a default constructor with the fixed name,
// default and range, a copy constructor, and assignment from a number (SetValue) and
// from its own class (member-wise).
#define REGDECL_INT_CLASS(ClassName, ValueName, Default, Minimum, Maximum)                                             \
    class ClassName final : public CRegDeclInt                                                                         \
    {                                                                                                                  \
    public:                                                                                                            \
        ClassName() : CRegDeclInt(ValueName, Default, Minimum, Maximum) {}                                             \
        ClassName(const ClassName&) = default;                                                                         \
        ClassName& operator=(const ClassName&) = default;                                                              \
        ClassName& operator=(int value)                                                                                \
        {                                                                                                              \
            SetValue(value);                                                                                           \
            return *this;                                                                                              \
        }                                                                                                              \
    }

// The same for a string value with a fixed name and default.
#define REGDECL_STRING_CLASS(ClassName, ValueName, Default)                                                            \
    class ClassName final : public CRegDeclString                                                                      \
    {                                                                                                                  \
    public:                                                                                                            \
        ClassName() : CRegDeclString(ValueName, Default) {}                                                            \
        ClassName(const ClassName&) = default;                                                                         \
        ClassName& operator=(const ClassName&) = default;                                                              \
        ClassName& operator=(LPCSTR text)                                                                              \
        {                                                                                                              \
            SetValue(text);                                                                                            \
            return *this;                                                                                              \
        }                                                                                                              \
    }
