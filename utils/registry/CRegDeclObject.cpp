// The base of every registry declaration: hive binding and the full path.
#include "Regcommon/CRegDeclObject.h"

#include "Regcommon/CRegDeclHive.h"

CRegDeclObject::CRegDeclObject() : m_pHive(CRegDeclHive::s_pHive) {}

CRegDeclObject::~CRegDeclObject() = default;

BOOL CRegDeclObject::KeyExists(LPCSTR path)
{
    CRegDeclHive* hive = GetHive();
    if (hive == nullptr || hive->GetRootKey() == nullptr)
        return FALSE;
    // The hive's open key belongs to whoever opened it last; use one of our own.
    BOOL ok = hive->OpenKeyForRead(hive->GetRootKey(), path != nullptr ? path : "");
    hive->Close();
    return ok;
}

void CRegDeclObject::GetFullPath(CString& out) const
{
    out = m_strPath;
    if (!out.IsEmpty() && out[out.GetLength() - 1] != '\\')
        out += '\\';
    out += m_strName;
}

CString CRegDeclObject::GetFullPath() const
{
    CString out;
    GetFullPath(out);
    return out;
}
