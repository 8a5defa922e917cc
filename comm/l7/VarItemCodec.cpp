// Encoders and decoders of single memory items.
#include "VarItemCodec.h"

#include "PduBytes.h"

int ElementSize(LONG memType)
{
    switch (memType)
    {
    case eCOMMZel_MEM_TYPE_BOOL:
    case eCOMMZel_MEM_TYPE_BYTE:
    case eCOMMZel_MEM_TYPE_CHAR:
        return 1;
    case eCOMMZel_MEM_TYPE_WORD:
    case eCOMMZel_MEM_TYPE_INT:
        return 2;
    case eCOMMZel_MEM_TYPE_DWORD:
    case eCOMMZel_MEM_TYPE_DINT:
    case eCOMMZel_MEM_TYPE_REAL:
        return 4;
    case eCOMMZel_MEM_TYPE_C:
        return 3;
    case eCOMMZel_MEM_TYPE_T:
    case eCOMMZel_MEM_TYPE_HC:
        return 5;
    default:
        return 0;
    }
}

bool IsElementArea(DWORD area)
{
    return area == eCOMMZel_MEM_AREA_C || area == eCOMMZel_MEM_AREA_T || area == eCOMMZel_MEM_AREA_HC;
}

HRESULT CheckAreaType(const sCOMMZel_MEM_STRUCT& item)
{
    const LONG type = item.m_sAddress.m_eMemType;
    const DWORD area = item.m_sAddress.m_dwMemoryArea;
    if ((area == eCOMMZel_MEM_AREA_AI || area == eCOMMZel_MEM_AREA_AQ) && type != eCOMMZel_MEM_TYPE_WORD &&
        type != eCOMMZel_MEM_TYPE_INT)
        return eCOMMZel_ERROR_AREA_TYPE_MISMATCH;
    const bool elementType = type == eCOMMZel_MEM_TYPE_C || type == eCOMMZel_MEM_TYPE_T || type == eCOMMZel_MEM_TYPE_HC;
    if ((elementType || IsElementArea(area)) && static_cast<DWORD>(type) != area)
        return eCOMMZel_ERROR_AREA_TYPE_MISMATCH;
    return S_OK;
}

HRESULT EncodeAnyPointer(const sCOMMZel_MEM_STRUCT& item, BYTE* out)
{
    const HRESULT hr = CheckAreaType(item);
    if (FAILED(hr))
        return hr;
    const sCOMMZel_ADDRESS& a = item.m_sAddress;
    out[0] = 0x10;
    out[1] = static_cast<BYTE>(a.m_eMemType);
    PutWord(out + 2, static_cast<WORD>(item.m_nNumberOfAddr));
    PutWord(out + 4, a.m_dwMemoryArea == eCOMMZel_MEM_AREA_V ? 1 : 0);
    out[6] = static_cast<BYTE>(a.m_dwMemoryArea);
    DWORD address = 0;
    if (IsElementArea(a.m_dwMemoryArea))
        address = static_cast<DWORD>(a.m_nByteOffset) & 0xFFFFFF;
    else
    {
        address = (static_cast<DWORD>(a.m_nByteOffset) & 0x1FFFFF) << 3;
        if (a.m_eMemType == eCOMMZel_MEM_TYPE_BOOL)
            address |= static_cast<DWORD>(a.m_nBitOffset) & 7;
    }
    out[7] = static_cast<BYTE>(address >> 16);
    out[8] = static_cast<BYTE>(address >> 8);
    out[9] = static_cast<BYTE>(address);
    return S_OK;
}

HRESULT EncodeVarSpec(const sCOMMZel_MEM_STRUCT& item, BYTE* out)
{
    BYTE pointer[kAnyPointerSize];
    const HRESULT hr = EncodeAnyPointer(item, pointer);
    if (FAILED(hr))
        return hr;
    out[0] = 0x12;
    out[1] = 0x0A;
    for (int i = 0; i < kAnyPointerSize; ++i)
        out[2 + i] = pointer[i];
    return S_OK;
}

void DecodeAnyPointerBytes(const BYTE* bytes, sCOMMZel_MEM_STRUCT* item)
{
    *item = sCOMMZel_MEM_STRUCT{};
    item->m_nNumberOfAddr = GetWord(bytes + 2);
    item->m_sAddress.m_eMemType = bytes[1];
    item->m_sAddress.m_dwMemoryArea = bytes[6];
    const DWORD address = (DWORD(bytes[7]) << 16) | (DWORD(bytes[8]) << 8) | bytes[9];
    if (item->m_sAddress.m_eMemType == eCOMMZel_MEM_TYPE_BOOL)
    {
        item->m_sAddress.m_nByteOffset = static_cast<LONG>(address >> 3);
        item->m_sAddress.m_nBitOffset = static_cast<LONG>(address & 7);
    }
    else if (IsElementArea(item->m_sAddress.m_dwMemoryArea))
        item->m_sAddress.m_nByteOffset = static_cast<LONG>(address);
    else
        item->m_sAddress.m_nByteOffset = static_cast<LONG>(address >> 3);
}

HRESULT ItemAccessStatus(BYTE result)
{
    switch (result)
    {
    case 0xFF:
        return S_OK;
    case 0x01:
        return eCOMMZel_ERROR_HARDWARE_FAULT;
    case 0x03:
        return eCOMMZel_ERROR_OBJ_ACCESS;
    case 0x05:
        return eCOMMZel_ERROR_ADDRESS;
    case 0x06:
        return eCOMMZel_ERROR_DATA_TYPE;
    case 0x07:
        return eCOMMZel_ERROR_DATA_TYPE_INCONSISTENT;
    case 0x0A:
        return eCOMMZel_ERROR_OBJECT_LENGTH;
    default:
        return eCOMMZel_ERROR_UNKNOWN;
    }
}

HRESULT AccessResultsToStatus(const BYTE* results, int count, int* pIndex)
{
    if (results == nullptr)
        return E_POINTER;
    for (int i = 0; i < count; ++i)
    {
        if (results[i] == 0xFF)
            continue;
        if (pIndex != nullptr)
            *pIndex = i;
        return ItemAccessStatus(results[i]);
    }
    return S_OK;
}

int ResponseDataBytes(BYTE transportSize, WORD length)
{
    switch (transportSize)
    {
    case 3:
        return 1;
    case 4:
    case 5:
        return (length / 8) & 0x1FFF;
    case 7:
    case 9:
        return length;
    default:
        return 0;
    }
}

namespace
{

// The byte `index` of the item's value, or 0 past its own data.
BYTE ValueByte(const sCOMMZel_MEM_STRUCT& item, LONG index)
{
    if (item.m_pData == nullptr || index < 0 || index >= item.m_nDataLength)
        return 0;
    return item.m_pData[index];
}

} // namespace

int AppendValue(const sCOMMZel_MEM_STRUCT& item, LONG elements, LONG firstElement, std::vector<BYTE>& out)
{
    const LONG type = item.m_sAddress.m_eMemType;
    int counted = 0;
    switch (type)
    {
    case eCOMMZel_MEM_TYPE_BOOL:
    case eCOMMZel_MEM_TYPE_BYTE:
    case eCOMMZel_MEM_TYPE_CHAR:
        for (LONG i = 0; i < elements; ++i)
            out.push_back(ValueByte(item, firstElement + i));
        counted = elements;
        if (elements % 2 != 0)
            out.push_back(0);
        return counted;
    case eCOMMZel_MEM_TYPE_WORD:
    case eCOMMZel_MEM_TYPE_INT:
        for (LONG i = 0; i < elements; ++i)
        {
            const LONG at = (firstElement + i) * 2;
            out.push_back(ValueByte(item, at + 1));
            out.push_back(ValueByte(item, at));
        }
        return elements * 2;
    case eCOMMZel_MEM_TYPE_HC:
        out.push_back(0);
        [[fallthrough]];
    case eCOMMZel_MEM_TYPE_DWORD:
    case eCOMMZel_MEM_TYPE_DINT:
    case eCOMMZel_MEM_TYPE_REAL:
        for (LONG i = 0; i < elements; ++i)
        {
            const LONG at = (firstElement + i) * 4;
            for (int b = 3; b >= 0; --b)
                out.push_back(ValueByte(item, at + b));
        }
        return elements * 4;
    case eCOMMZel_MEM_TYPE_C:
        for (LONG i = 0; i < elements; ++i)
        {
            const LONG at = (firstElement + i) * 3;
            out.insert(out.end(), {0, ValueByte(item, at + 2), ValueByte(item, at + 1), 0});
        }
        return elements * 3;
    case eCOMMZel_MEM_TYPE_T:
        for (LONG i = 0; i < elements; ++i)
        {
            const LONG at = (firstElement + i) * 3;
            out.insert(out.end(), {0, 0, 0, ValueByte(item, at + 2), ValueByte(item, at + 1), 0});
        }
        return elements * 5;
    default:
        return 0;
    }
}
