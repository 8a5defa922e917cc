// EXInstuctionLibProperties: what a project knows of one instruction library it uses.
#pragma once

#include "Ifaceset/codec/COperand.h"
#include "Ifaceset/object/EXVersion.h"

#include <afx/CString.h>
#include <win/WinTypes.h>

// Filled by the symbol object manager and handed through the service layer unchanged; it has
// no stored form of its own.
class EXInstuctionLibProperties
{
public:
    EXInstuctionLibProperties();
    EXInstuctionLibProperties(const EXInstuctionLibProperties& other);
    EXInstuctionLibProperties& operator=(const EXInstuctionLibProperties& other);

    // The library's name; its GUID text when the library has none.
    CString m_strName;
    GUID m_guid = GUID_NULL;
    EXVersion m_version;
    // First byte of V memory that the library's symbols use.
    ADDRESS_STRUCT m_addrData;
    // Bytes of V memory from m_addrData; -1 until the symbol object manager has filled it.
    LONG m_nDataLength = -1;
    // 1 when the first symbol of the library's table is not valid.
    LONG m_bSymbolError = 1;
    // 1 when the library's symbol table was found.
    LONG m_bFound = 0;
};
