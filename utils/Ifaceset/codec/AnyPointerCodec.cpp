// AnyPointerCodec: encoding and decoding of the controller's 10-byte pointer record.
#include "Ifaceset/codec/AnyPointerCodec.h"

#include <win/TaskMem.h>

#include <cstring>

namespace
{

// Translates between a direct address and a pointer record in which numbers of several bytes stand
// with the high byte first. Two tables pair areas and sizes with their codes, and lookup functions
// search them in either direction; a value not listed is refused. Encode and Decode hold the range
// checks and the byte layout. The two longer-named methods wrap them with pointer checks, and the
// building one also hands the record out in a block from the task allocator.
struct AreaCode
{
    MEMORY_AREA_MASK area;
    BYTE code;
};

// The memory areas a pointer record can name, with the controller's area codes.
constexpr AreaCode g_aAreaCodes[] = {
    {AREA_I, 0x81}, {AREA_Q, 0x82},  {AREA_M, 0x83}, {AREA_V, 0x84}, {AREA_AI, 0x06}, {AREA_AQ, 0x07},
    {AREA_S, 0x04}, {AREA_SM, 0x05}, {AREA_T, 0x1F}, {AREA_C, 0x1E}, {AREA_HC, 0x20}, {AREA_AC, 0x21},
};

struct SizeCode
{
    OPERAND_SIZE size;
    BYTE code;
};

constexpr SizeCode g_aSizeCodes[] = {
    {OPSIZE_BIT, 0x01}, {OPSIZE_BYTE, 0x02}, {OPSIZE_WORD, 0x04}, {OPSIZE_DWORD, 0x06}};

// Compares the whole area value, not single bits, and leaves the code untouched when nothing
// matches.
bool AreaToCode(MEMORY_AREA_MASK area, BYTE& code)
{
    for (const AreaCode& entry : g_aAreaCodes)
    {
        if (entry.area != area)
            continue;
        code = entry.code;
        return true;
    }
    return false;
}

// The reverse search is unambiguous because each code stands only once in the table.
bool CodeToArea(BYTE code, MEMORY_AREA_MASK& area)
{
    for (const AreaCode& entry : g_aAreaCodes)
    {
        if (entry.code != code)
            continue;
        area = entry.area;
        return true;
    }
    return false;
}

bool SizeToCode(OPERAND_SIZE size, BYTE& code)
{
    for (const SizeCode& entry : g_aSizeCodes)
    {
        if (entry.size != size)
            continue;
        code = entry.code;
        return true;
    }
    return false;
}

bool CodeToSize(BYTE code, OPERAND_SIZE& size)
{
    for (const SizeCode& entry : g_aSizeCodes)
    {
        if (entry.code != code)
            continue;
        size = entry.size;
        return true;
    }
    return false;
}

// The record keeps the position in three bytes, always counted in bits.
constexpr DWORD MAX_BIT_POSITION = 0xFFFFFF;

} // namespace

// The record is written only after all checks have passed, so a refused address leaves out as it
// was.
HRESULT AnyPointerCodec::Encode(const ADDRESS_STRUCT& address, int nElements, BYTE (&out)[RECORD_SIZE])
{
    BYTE sizeCode = 0;
    BYTE areaCode = 0;
    if (address.m_eMode != ADDR_DIRECT || !SizeToCode(address.m_eSize, sizeCode) ||
        !AreaToCode(address.m_eArea, areaCode))
        return E_INVALIDARG;
    // The count has two bytes in the record, so 65535 is the largest that fits.
    if (nElements < 0 || nElements > 0xFFFF)
        return E_INVALIDARG;
    // Offsets of bytes, words and double words count bytes, so their limit is 0xFFFFFF / 8 =
    // 2097151. Checking before the multiplication by 8 also keeps it from overflowing.
    const DWORD limit = address.m_eSize == OPSIZE_BIT ? MAX_BIT_POSITION : MAX_BIT_POSITION / 8;
    if (address.m_ulOffset > limit)
        return E_INVALIDARG;
    // A word at byte offset 100 becomes bit 800, or 0x000320, and is stored as 00 03 20.
    const DWORD bits = address.m_eSize == OPSIZE_BIT ? address.m_ulOffset : address.m_ulOffset * 8;
    const WORD block = address.m_eArea == AREA_V ? 1 : 0;

    out[0] = SYNTAX_ID;
    out[1] = sizeCode;
    out[2] = static_cast<BYTE>(nElements >> 8);
    out[3] = static_cast<BYTE>(nElements);
    out[4] = static_cast<BYTE>(block >> 8);
    out[5] = static_cast<BYTE>(block);
    out[6] = areaCode;
    out[7] = static_cast<BYTE>(bits >> 16);
    out[8] = static_cast<BYTE>(bits >> 8);
    out[9] = static_cast<BYTE>(bits);
    return S_OK;
}

// The address and the count are set only once the whole record has been accepted; on failure the
// caller's values stay. The count pointer may be null.
HRESULT AnyPointerCodec::Decode(const BYTE* pBytes, int nSize, ADDRESS_STRUCT& address, int* pnElements)
{
    if (pBytes == nullptr)
        return E_POINTER;
    // A longer buffer is accepted, and the bytes after the record are ignored.
    if (nSize < RECORD_SIZE || pBytes[0] != SYNTAX_ID)
        return E_INVALIDARG;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    MEMORY_AREA_MASK area = AREA_NONE;
    if (!CodeToSize(pBytes[1], size) || !CodeToArea(pBytes[6], area))
        return E_INVALIDARG;
    // The casts widen each byte before the shift. The bytes 00 03 21 give 801, which is a valid
    // bit address but is refused for a word, since 801 % 8 is 1.
    const DWORD bits = (static_cast<DWORD>(pBytes[7]) << 16) | (static_cast<DWORD>(pBytes[8]) << 8) | pBytes[9];
    // A byte, word or double word starts on a byte boundary.
    if (size != OPSIZE_BIT && (bits % 8) != 0)
        return E_INVALIDARG;

    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = size == OPSIZE_BIT ? bits : bits / 8;
    if (pnElements != nullptr)
        *pnElements = (pBytes[2] << 8) | pBytes[3];
    return S_OK;
}

HRESULT AnyPointerCodec::BuildAnyPointerFromAddrStruct(const ADDRESS_STRUCT& address, int nElements, BYTE** ppBytes,
                                                       int* pnSize)
{
    if (ppBytes == nullptr || pnSize == nullptr)
        return E_POINTER;
    // Encoding into a local record first means that a refused address allocates nothing.
    BYTE record[RECORD_SIZE] = {};
    const HRESULT hr = Encode(address, nElements, record);
    if (FAILED(hr))
        return hr;
    // On success the block belongs to the caller, who releases it with CoTaskMemFree. On failure
    // neither output is written.
    auto* pBlock = static_cast<BYTE*>(CoTaskMemAlloc(RECORD_SIZE));
    if (pBlock == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(pBlock, record, RECORD_SIZE);
    *ppBytes = pBlock;
    *pnSize = RECORD_SIZE;
    return S_OK;
}

HRESULT AnyPointerCodec::DecodeAnyPointerFromAddrStruct(const BYTE* pBytes, int nSize, ADDRESS_STRUCT* pAddress)
{
    if (pAddress == nullptr)
        return E_POINTER;
    // No count pointer is passed, so the number of elements in the record is not reported here.
    return Decode(pBytes, nSize, *pAddress);
}
