// A declared registry integer value.
#include "Regcommon/CRegDeclInt.h"

#include <cstdint>

#include "Regcommon/CRegDeclHive.h"

CRegDeclInt::CRegDeclInt(LPCSTR name, int defaultValue, int minimum, int maximum)
    : m_nValue(defaultValue), m_nDefault(defaultValue), m_nMin(minimum), m_nMax(maximum)
{
    Initialize(name);
}

CRegDeclInt::~CRegDeclInt()
{
    if (WantsWriteOnDestroy())
        CRegDeclInt::WriteCache(1);
}

void CRegDeclInt::ReadCache()
{
    LONG result = ERROR_INVALID_HANDLE;
    if (m_pHive != nullptr)
        result = m_pHive->QueryInt(m_strPath, m_strName, m_nValue, m_nDefault);
    else
        m_nValue = m_nDefault;
    m_bFound = result == ERROR_SUCCESS ? 1 : 0;
    m_bChanged = IsAbsent(result) ? 1 : 0;
}

void CRegDeclInt::WriteCache(int force)
{
    if (m_bChanged == 0 && force == 0)
        return;
    m_bFound = m_pHive != nullptr ? m_pHive->WriteInt(m_strPath, m_strName, m_nValue) : 0;
    m_bChanged = 0;
}

void CRegDeclInt::SetValue(int value)
{
    if (value == m_nValue)
        return;
    // The range compares as unsigned numbers: minimum 0 with maximum -1 takes everything.
    if (m_nMax != m_nMin)
    {
        auto number = static_cast<std::uint32_t>(value);
        if (number > static_cast<std::uint32_t>(m_nMax))
            value = m_nMax;
        else if (number < static_cast<std::uint32_t>(m_nMin))
            value = m_nMin;
    }
    if (value == m_nValue)
        return;
    m_nValue = value;
    AfterChange();
}
