// A declared registry binary value.
#include "Regcommon/CRegDeclBinary.h"

#include <algorithm>
#include <cstring>

#include "Regcommon/CRegDeclHive.h"

namespace
{

std::unique_ptr<BYTE[]> NewZeroedBuffer(int size)
{
    if (size <= 0)
        return nullptr;
    return std::make_unique<BYTE[]>(static_cast<size_t>(size));
}

} // namespace

CRegDeclBinary::CRegDeclBinary(LPCSTR name, int size) : m_pData(NewZeroedBuffer(size)), m_nSize(size > 0 ? size : 0)
{
    Initialize(name);
}

CRegDeclBinary::CRegDeclBinary(const CRegDeclBinary& other)
    : CRegDeclValue(other), m_pData(NewZeroedBuffer(other.m_nSize)), m_nSize(other.m_nSize)
{
    if (m_pData && other.m_pData)
        std::memcpy(m_pData.get(), other.m_pData.get(), static_cast<size_t>(m_nSize));
}

CRegDeclBinary& CRegDeclBinary::operator=(const CRegDeclBinary& other)
{
    if (this == &other)
        return *this;
    CRegDeclValue::operator=(other);
    m_pData = NewZeroedBuffer(other.m_nSize);
    m_nSize = other.m_nSize;
    if (m_pData && other.m_pData)
        std::memcpy(m_pData.get(), other.m_pData.get(), static_cast<size_t>(m_nSize));
    return *this;
}

CRegDeclBinary::~CRegDeclBinary()
{
    if (WantsWriteOnDestroy())
        CRegDeclBinary::WriteCache(0);
}

void CRegDeclBinary::ReadCache()
{
    if (m_nSize == 0 || !m_pData)
        return;
    LONG result = ERROR_INVALID_HANDLE;
    if (m_pHive != nullptr)
        result = m_pHive->QueryBinary(m_strPath, m_strName, m_pData.get(), m_nSize);
    else
        std::memset(m_pData.get(), 0, static_cast<size_t>(m_nSize));
    m_bFound = result == ERROR_SUCCESS ? 1 : 0;
    m_bChanged = IsAbsent(result) ? 1 : 0;
}

void CRegDeclBinary::WriteCache(int force)
{
    if (m_bChanged == 0 && force == 0)
        return;
    if (m_pData && m_pHive != nullptr)
        m_bFound = m_pHive->WriteBinary(m_strPath, m_strName, m_pData.get(), m_nSize);
    m_bChanged = 0;
}

void CRegDeclBinary::SetValue(const BYTE* bytes)
{
    if (bytes == nullptr || !m_pData || m_nSize == 0)
        return;
    if (std::memcmp(bytes, m_pData.get(), static_cast<size_t>(m_nSize)) == 0)
        return;
    std::memcpy(m_pData.get(), bytes, static_cast<size_t>(m_nSize));
    AfterChange();
}

void CRegDeclBinary::GetValue(BYTE* buffer) const
{
    if (buffer != nullptr && m_pData)
        std::memcpy(buffer, m_pData.get(), static_cast<size_t>(m_nSize));
}

void CRegDeclBinary::SetSize(int size)
{
    size = std::max(size, 0);
    if (size == m_nSize)
        return;
    m_pData = NewZeroedBuffer(size);
    m_nSize = size;
    if (!m_pData)
    {
        m_bFound = 0;
        m_bChanged = 0;
        return;
    }
    ReadCache();
}
