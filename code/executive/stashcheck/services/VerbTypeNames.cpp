// The data-type names of the type lists.
#include "VerbTypeNames.h"

#include <Ifaceset/COperandTextSettings.h>

namespace
{

struct TypeName
{
    const char* name;
    DWORD mask;
};

constexpr TypeName kGroups[] = {
    {"BOOL", 0xFF800002},
    {"BYTE", 0x4},
    {"WORD", 0x1F800048},
    {"DWORD", 0x1090},
};

constexpr TypeName kIecTypes[] = {
    {"BOOL", 0x80000002}, {"BYTE", 0x4},        {"INT", 0x40},        {"WORD", 0x8},       {"DINT", 0x80},
    {"DWORD", 0x10},      {"REAL", 0x1000},     {"CTU", 0x4000000},   {"CTD", 0x8000000},  {"CTUD", 0x10000000},
    {"TON", 0x800000},    {"TOF", 0x1000000},   {"TP", 0x2000000},    {"SR", 0x40000000},  {"RS", 0x20000000},
    {"STRING", 0x100000}, {"SBR", 0x8000},      {"INT", 0x10000},
};

} // namespace

long VerbDataTypeNames(DATA_TYPE_MASK filter, CStringArray& names, CUIntArray& masks)
{
    auto append = [&](const auto& table)
    {
        for (const TypeName& entry : table)
        {
            if ((entry.mask & filter) == 0)
                continue;
            names.Add(CString(entry.name));
            masks.Add(entry.mask);
        }
    };
    if (COperandTextSettings::GetProgrammingMode() != 0)
        append(kIecTypes);
    else
        append(kGroups);
    return 0;
}
