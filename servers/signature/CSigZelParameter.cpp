// One formal parameter of a signature, with the size that follows from its data types.
#include "CSigZelParameter.h"

namespace
{

// DATA_TYPE_MASK groups by the operand size they need.
constexpr DWORD kDwordTypes =
    0x10 | 0x80 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000;  // DWORD DINT UDINT ANY_REAL REAL ANY_TIME TIME
constexpr DWORD kWordTypes = 0x8 | 0x40 | 0x200;             // WORD INT UINT
constexpr DWORD kByteTypes = 0x4 | 0x100 | 0x40000;          // BYTE USINT CHAR
constexpr DWORD kBitTypes = 0x2;                             // BOOL
constexpr DWORD kStringTypes = SIGZEL_DATA_STRING | 0x80000; // STRING ANY_STRING

} // namespace

CSigZelParameter::CSigZelParameter()
{
    m_record.size = 32;
    m_record.defStatusFormat = eSIGZel_LITERAL_NO_FORMAT;
}

HRESULT CSigZelParameter::Create(const sigzel::SigParameter& record, std::u16string name,
                                 CComPtr<ISigZelParameter>& out)
{
    CComPtr<ISigZelParameter> created;
    const HRESULT hr = ZelCreateInstance<CSigZelParameter>(ISigZelParameter::iid, reinterpret_cast<void**>(&created));
    if (FAILED(hr))
        return hr;
    auto* self = static_cast<CSigZelParameter*>(created.p);
    self->m_record = record;
    self->m_name = std::move(name);
    out = std::move(created);
    return S_OK;
}

HRESULT CSigZelParameter::GetName(BSTR* pName)
{
    return SigZelHandOutText(m_name, pName);
}

HRESULT CSigZelParameter::SetName(LPCOLESTR name)
{
    m_name = name == nullptr ? std::u16string() : std::u16string(name);
    return S_OK;
}

HRESULT CSigZelParameter::GetVarType(eSIGZel_VAR_TYPE* pVarType)
{
    if (pVarType == nullptr)
        return E_POINTER;
    *pVarType = static_cast<eSIGZel_VAR_TYPE>(m_record.varType);
    return S_OK;
}

HRESULT CSigZelParameter::SetVarType(eSIGZel_VAR_TYPE varType)
{
    m_record.varType = varType;
    UpdateDerived();
    return S_OK;
}

HRESULT CSigZelParameter::GetDataTypes(DWORD* pDataTypes)
{
    if (pDataTypes == nullptr)
        return E_POINTER;
    *pDataTypes = m_record.dataTypes;
    return S_OK;
}

HRESULT CSigZelParameter::SetDataTypes(DWORD dataTypes)
{
    m_record.dataTypes = dataTypes;
    UpdateDerived();
    return S_OK;
}

HRESULT CSigZelParameter::SetMemoryAreas(DWORD memoryAreas)
{
    m_record.memoryAreas = memoryAreas;
    return S_OK;
}

HRESULT CSigZelParameter::GetDefStatusFormat(eSIGZel_LITERAL_TYPE* pFormat)
{
    if (pFormat == nullptr)
        return E_POINTER;
    *pFormat = static_cast<eSIGZel_LITERAL_TYPE>(m_record.defStatusFormat);
    return S_OK;
}

HRESULT CSigZelParameter::SetDefStatusFormat(eSIGZel_LITERAL_TYPE format)
{
    m_record.defStatusFormat = format;
    return S_OK;
}

HRESULT CSigZelParameter::GetSize(int* pSize)
{
    if (pSize == nullptr)
        return E_POINTER;
    *pSize = m_record.size;
    return S_OK;
}

HRESULT CSigZelParameter::GetAddrRangeQual(int* pQual)
{
    if (pQual == nullptr)
        return E_POINTER;
    *pQual = m_record.addrRangeQual;
    return S_OK;
}

// The size (and the string qualifier) that the data types and direction call for, by the same
// rules the signature file keeps: a power-flow-only pin has no size, a string operand the
// string size with -8 on the input side and -9 otherwise, other operands the size of their
// widest type. A mask of no known type leaves the size as it was.
void CSigZelParameter::UpdateDerived()
{
    const DWORD types = m_record.dataTypes;
    m_record.addrRangeQual = 0;
    if (types == SIGZEL_DATA_POWER_FLOW)
        m_record.size = 32;
    else if ((types & kStringTypes) != 0)
    {
        m_record.size = 16;
        m_record.addrRangeQual = m_record.IsInputSide() ? -8 : -9;
    }
    else if ((types & kDwordTypes) != 0)
        m_record.size = 8;
    else if ((types & kWordTypes) != 0)
        m_record.size = 4;
    else if ((types & kByteTypes) != 0)
        m_record.size = 2;
    else if ((types & kBitTypes) != 0)
        m_record.size = 1;
}
