// The base of the declared registry values: declaration, the changed mark and deletion.
#include "Regcommon/CRegDeclValue.h"

#include "Regcommon/CRegDeclHive.h"

// Write-back has to happen in the derived destructor, as in CRegDeclString: by this point the
// derived text is destroyed and WriteCache no longer dispatches to it.
CRegDeclValue::~CRegDeclValue() = default;

BOOL CRegDeclValue::Delete()
{
    if (m_pParent == nullptr)
        return FALSE;
    return m_pParent->DeleteRegValue(this);
}

void CRegDeclValue::Initialize(LPCSTR name)
{
    m_strName = name != nullptr ? name : "";
    m_bFound = 0;
    m_bChanged = 0;
    CRegDeclHive::s_aChildren.Add(this);
}

bool CRegDeclValue::WantsWriteOnDestroy() const
{
    return m_bChanged != 0 && m_pHive != nullptr && m_pHive->GetWriteCacheOnDelete() != 0;
}

void CRegDeclValue::AfterChange()
{
    m_bChanged = 1;
    // With the hive's flag at 0 the change is written at once; at 1 the mark set above waits for
    // the destructor.
    if (m_pHive != nullptr && m_pHive->GetWriteCacheOnDelete() == 0)
        WriteCache(1);
}

bool CRegDeclValue::IsAbsent(LONG result)
{
    return result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND;
}
