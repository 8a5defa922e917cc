// A declared registry string value.
#include "Regcommon/CRegDeclString.h"

#include "Regcommon/CRegDeclHive.h"

CRegDeclString::CRegDeclString(LPCSTR name, LPCSTR defaultText)
    : m_strValue(defaultText != nullptr ? defaultText : ""), m_strDefault(defaultText != nullptr ? defaultText : "")
{
    Initialize(name);
}

CRegDeclString::~CRegDeclString()
{
    if (WantsWriteOnDestroy())
        CRegDeclString::WriteCache(1);
}

void CRegDeclString::ReadCache()
{
    LONG result = ERROR_INVALID_HANDLE;
    if (m_pHive != nullptr)
        result = m_pHive->QueryString(m_strPath, m_strName, m_strValue, m_strDefault);
    else
        m_strValue = m_strDefault;
    m_bFound = result == ERROR_SUCCESS ? 1 : 0;
    // Only a value that is not there at all is created with its default at the next
    // write-back; one that is there but does not read (too long, no access) is left
    // as the registry holds it.
    m_bChanged = IsAbsent(result) ? 1 : 0;
}

void CRegDeclString::WriteCache(int force)
{
    if (m_bChanged == 0 && force == 0)
        return;
    m_bFound = m_pHive != nullptr ? m_pHive->WriteString(m_strPath, m_strName, m_strValue) : 0;
    m_bChanged = 0;
}

void CRegDeclString::SetValue(LPCSTR text)
{
    // A change of letter case alone is not a change.
    if (text == nullptr || m_strValue.CompareNoCase(text) == 0)
        return;
    m_strValue = text;
    AfterChange();
}
