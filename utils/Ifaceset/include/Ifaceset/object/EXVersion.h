// EXVersion: the two-byte major.minor version of an instruction library.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

struct EXVersion
{
    BYTE m_nMajor = 1;
    BYTE m_nMinor = 0;

    bool operator==(const EXVersion& other) const { return m_nMajor == other.m_nMajor && m_nMinor == other.m_nMinor; }
    bool operator!=(const EXVersion& other) const { return !(*this == other); }

    // "major.minor", for example "2.10".
    CString GetText() const;
};
