// The base of every registry declaration: hive binding and the full path.
#include "Regcommon/CRegDeclObject.h"

#include "Regcommon/CRegDeclHive.h"

#include <atomic>

namespace
{

constinit std::atomic<std::uint64_t> g_bindingGeneration{0};

} // namespace

CRegDeclObject::CRegDeclObject() : m_pHive(CRegDeclHive::s_pHive)
{
    BindingsChanged();
}

CRegDeclObject::CRegDeclObject(const CRegDeclObject& other)
    : m_bFound(other.m_bFound), m_strPath(other.m_strPath), m_strName(other.m_strName), m_pHive(other.m_pHive),
      m_pParent(other.m_pParent)
{
    BindingsChanged();
}

CRegDeclObject::~CRegDeclObject()
{
    BindingsChanged();
}

std::uint64_t CRegDeclObject::GetBindingGeneration()
{
    return g_bindingGeneration.load(std::memory_order_acquire);
}

void CRegDeclObject::BindingsChanged()
{
    g_bindingGeneration.fetch_add(1, std::memory_order_acq_rel);
}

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
