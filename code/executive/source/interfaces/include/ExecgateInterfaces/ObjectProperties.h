// ObjectProperties: the properties of a program unit (name, author, dates, comment and id)
// as the executive reads and writes them for the property sheets and printouts.
#pragma once

#include <win/WinTypes.h>

// The unit properties record; text fields are fixed-width and zero-filled.
struct OBJECT_PROPERTIES
{
    char m_szName[24];
    char m_szAuthor[48];
    SYSTEMTIME m_Created;
    SYSTEMTIME m_Modified;
    char m_szComment[4096];
    GUID m_Guid;
};
