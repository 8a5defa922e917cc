// EXInstuctionLibProperties: defaults and whole-record copies.
#include "Ifaceset/object/EXInstuctionLibProperties.h"

EXInstuctionLibProperties::EXInstuctionLibProperties()
{
    m_addrData.m_eMode = ADDR_DIRECT;
    m_addrData.m_eSize = OPSIZE_BYTE;
    m_addrData.m_eArea = AREA_V;
    m_addrData.m_ulOffset = 0;
}

EXInstuctionLibProperties::EXInstuctionLibProperties(const EXInstuctionLibProperties& other)
{
    *this = other;
}

EXInstuctionLibProperties& EXInstuctionLibProperties::operator=(const EXInstuctionLibProperties& other)
{
    if (this == &other)
        return *this;
    m_strName = other.m_strName;
    m_guid = other.m_guid;
    m_version = other.m_version;
    // The address is copied whole, every field of it.
    m_addrData = other.m_addrData;
    m_nDataLength = other.m_nDataLength;
    m_bSymbolError = other.m_bSymbolError;
    m_bFound = other.m_bFound;
    return *this;
}
