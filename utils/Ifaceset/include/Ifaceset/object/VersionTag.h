// VERSION_TAG: the two version bytes (major, minor) of a symbol table, unit or configuration.
#pragma once

#include <win/WinTypes.h>

struct VERSION_TAG
{
    BYTE m_byMajor = 0;
    BYTE m_byMinor = 0;

    bool operator==(const VERSION_TAG& other) const = default;
};
