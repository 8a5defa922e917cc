// EXSBRetentiveRanges: the ranges, their defaults per controller model, the pointer-record
// parameters and the stored forms.
#include "Ifaceset/sysblock/EXSBRetentiveRanges.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/codec/ICommZelAnyPointer.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <win/TaskMem.h>

#include <cstring>
#include <iterator>

// {B77D4AF1-FC20-44EB-B0FB-73A43B617D09}
const GUID g_pdEXSBRetentiveRangesID = {0xB77D4AF1, 0xFC20, 0x44EB, {0xB0, 0xFB, 0x73, 0xA4, 0x3B, 0x61, 0x7D, 0x09}};

namespace
{

constexpr int NAME_ID = 8394;
constexpr WORD ID_OFFSET = 1;
constexpr DWORD HELP_ID = 131365;
constexpr BYTE PAGE_VERSION = 1;

ADDRESS_STRUCT Address(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// Columns of the default table.
enum DefaultColumn
{
    COL_L1,
    COL_L2,
    COL_M2,
    COL_M3_OLD,
    COL_M3_NEW,
    COL_M4_OLD,
    COL_M4_NEW,
    COL_M4X,
    COL_M3P,
    COL_COUNT
};

constexpr int g_aDefaultCounts[EXSBRetentiveRanges::RANGE_COUNT][COL_COUNT] = {
    {1024, 4096, 2048, 5120, 8192, 5120, 10240, 10240, 10240},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {32, 32, 32, 32, 32, 32, 32, 32, 32},
    {0, 32, 32, 32, 32, 32, 32, 32, 32},
    {64, 128, 256, 256, 256, 256, 256, 256, 256},
    {2, 18, 18, 18, 18, 18, 18, 18, 18},
};

struct Selection
{
    OPERAND_SIZE size;
    MEMORY_AREA_MASK area;
};

constexpr Selection g_aSelections[] = {
    {OPSIZE_BYTE, AREA_V}, {OPSIZE_WORD, AREA_V},  {OPSIZE_DWORD, AREA_V}, {OPSIZE_BYTE, AREA_M},
    {OPSIZE_WORD, AREA_M}, {OPSIZE_DWORD, AREA_M}, {OPSIZE_WORD, AREA_T},  {OPSIZE_WORD, AREA_C},
};

} // namespace

EXSB_IMPLEMENT_PAGE(EXSBRetentiveRanges, g_pdEXSBRetentiveRangesID)

EXSBRetentiveRanges::EXSBRetentiveRanges(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBRetentiveRangesID, &EXSBRetentiveRanges::Factory);
    EXSBRetentiveRanges::Empty();
}

EXSBRetentiveRanges& EXSBRetentiveRanges::operator=(const EXSBRetentiveRanges& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    for (int i = 0; i < RANGE_COUNT; ++i)
    {
        m_aAddress[i] = other.m_aAddress[i];
        m_nElements[i] = other.m_nElements[i];
    }
    return *this;
}

int EXSBRetentiveRanges::operator==(const EXSBRetentiveRanges& other) const
{
    if (!EXSBBase::operator==(other))
        return 0;
    for (int i = 0; i < RANGE_COUNT; ++i)
    {
        if (!Compare(other, i))
            return 0;
    }
    return 1;
}

int EXSBRetentiveRanges::Compare(const EXSBRetentiveRanges& other, int nIndex) const
{
    if (!IsIndex(nIndex))
        return 1;
    return m_aAddress[nIndex] == other.m_aAddress[nIndex] && m_nElements[nIndex] == other.m_nElements[nIndex] ? 1 : 0;
}

void EXSBRetentiveRanges::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBRetentiveRanges::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_RETENTIVERANGE_ID;
}

void EXSBRetentiveRanges::DefaultOf(int nColumn, int nIndex, ADDRESS_STRUCT& address, int& nCount) const
{
    if (!IsIndex(nIndex))
        return;
    static const ADDRESS_STRUCT starts[RANGE_COUNT] = {
        Address(OPSIZE_BYTE, AREA_V, 0),  Address(OPSIZE_BYTE, AREA_V, 0), Address(OPSIZE_WORD, AREA_T, 0),
        Address(OPSIZE_WORD, AREA_T, 64), Address(OPSIZE_WORD, AREA_C, 0), Address(OPSIZE_BYTE, AREA_M, 14)};
    address = starts[nIndex];
    if (nIndex == 3 && nColumn == COL_L1)
        address = Address(OPSIZE_BYTE, AREA_V, 0);
    nCount = g_aDefaultCounts[nIndex][nColumn];
}

void EXSBRetentiveRanges::DefaultL1(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(COL_L1, i, a, n);
}
void EXSBRetentiveRanges::DefaultL2(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(COL_L2, i, a, n);
}
void EXSBRetentiveRanges::DefaultM2(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(COL_M2, i, a, n);
}
void EXSBRetentiveRanges::DefaultM3(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(GetDeviceVersion() >= 200 ? COL_M3_NEW : COL_M3_OLD, i, a, n);
}
void EXSBRetentiveRanges::DefaultM4(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(GetDeviceVersion() >= 200 ? COL_M4_NEW : COL_M4_OLD, i, a, n);
}
void EXSBRetentiveRanges::DefaultM4X(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(COL_M4X, i, a, n);
}
void EXSBRetentiveRanges::DefaultM3P(int i, ADDRESS_STRUCT& a, int& n) const
{
    DefaultOf(COL_M3P, i, a, n);
}

void EXSBRetentiveRanges::SetPLCDefault()
{
    using DefaultFn = void (EXSBRetentiveRanges::*)(int, ADDRESS_STRUCT&, int&) const;
    DefaultFn pfn = &EXSBRetentiveRanges::DefaultM3;
    if (IsCPUK1())
        pfn = &EXSBRetentiveRanges::DefaultM3;
    else if (IsCPUL1())
        pfn = &EXSBRetentiveRanges::DefaultL1;
    else if (IsCPUL2())
        pfn = &EXSBRetentiveRanges::DefaultL2;
    else if (IsCPUM1() || IsCPUM2())
        pfn = &EXSBRetentiveRanges::DefaultM2;
    else if (IsCPUM4())
        pfn = &EXSBRetentiveRanges::DefaultM4;
    else if (IsCPUM4X())
        pfn = &EXSBRetentiveRanges::DefaultM4X;
    else if (IsCPUM3P())
        pfn = &EXSBRetentiveRanges::DefaultM3P;
    for (int i = 0; i < RANGE_COUNT; ++i)
        (this->*pfn)(i, m_aAddress[i], m_nElements[i]);
}

void EXSBRetentiveRanges::ValidateRanges()
{
    for (int i = 0; i < RANGE_COUNT && i < GetSupportedCount(); ++i)
    {
        if (m_aAddress[i].m_eArea == AREA_NONE || m_aAddress[i].m_eSize == 0)
        {
            SetPLCDefault();
            return;
        }
    }
}

int EXSBRetentiveRanges::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsRetentiveRangeSupported(v); }, bSupported);
        SetSupported(bSupported);
        SetSupportedCount(bSupported ? RANGE_COUNT : 0);
    }
    ValidateRanges();
    return 1;
}

ADDRESS_STRUCT EXSBRetentiveRanges::GetAddress(int nIndex) const
{
    return IsIndex(nIndex) ? m_aAddress[nIndex] : ADDRESS_STRUCT();
}

void EXSBRetentiveRanges::SetAddress(int nIndex, const ADDRESS_STRUCT& address)
{
    if (IsIndex(nIndex))
        m_aAddress[nIndex] = address;
}

int EXSBRetentiveRanges::GetNumberElements(int nIndex) const
{
    return IsIndex(nIndex) ? m_nElements[nIndex] : 0;
}

void EXSBRetentiveRanges::SetNumberElements(int nIndex, int nCount)
{
    if (IsIndex(nIndex))
        m_nElements[nIndex] = nCount;
}

void EXSBRetentiveRanges::SetAddressSelection(int nIndex, int nSelection, int nOffset)
{
    if (!IsIndex(nIndex))
        return;
    if (nSelection < 0 || nSelection >= static_cast<int>(std::size(g_aSelections)))
        nSelection = 0;
    m_aAddress[nIndex] =
        Address(g_aSelections[nSelection].size, g_aSelections[nSelection].area, static_cast<DWORD>(nOffset));
}

int EXSBRetentiveRanges::GetAddressSelection(int nIndex) const
{
    if (!IsIndex(nIndex))
        return -1;
    const ADDRESS_STRUCT& a = m_aAddress[nIndex];
    if (a.m_eArea == AREA_T)
        return 6;
    if (a.m_eArea == AREA_C)
        return 7;
    if (a.m_eArea != AREA_V && a.m_eArea != AREA_M)
        return -1;
    const int nBase = a.m_eArea == AREA_V ? 0 : 3;
    switch (a.m_eSize)
    {
    case OPSIZE_BYTE:
        return nBase;
    case OPSIZE_WORD:
        return nBase + 1;
    case OPSIZE_DWORD:
        return nBase + 2;
    default:
        return -1;
    }
}

CString EXSBRetentiveRanges::GetAddressString(int nIndex) const
{
    if (!IsSupported() || !IsIndex(nIndex))
        return CString(".");
    return FormatAddress(m_aAddress[nIndex], 0);
}

CString EXSBRetentiveRanges::GetAddressOffsetString(int nIndex) const
{
    if (!IsSupported() || !IsIndex(nIndex))
        return CString(".");
    return ConvertString(static_cast<int>(m_aAddress[nIndex].m_ulOffset));
}

CString EXSBRetentiveRanges::GetNumberElementsString(int nIndex) const
{
    if (!IsSupported() || !IsIndex(nIndex))
        return CString(".");
    return ConvertString(m_nElements[nIndex]);
}

LONG EXSBRetentiveRanges::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    // Ranges outside 0..5 and a missing connection fail before anything is handed out.
    if (pParameter == nullptr || pLength == nullptr || ppBytes == nullptr)
        return E_OUTOFMEMORY;
    if (!IsIndex(nIndex))
        return E_INVALIDARG;
    ICommZelAnyPointer* pComm = GetCommObject();
    if (pComm == nullptr)
        return SC_SDB_NO_CONNECTION;
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, PARAM_SIZE, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[0] = static_cast<unsigned char>(nIndex);

    ADDRESS_STRUCT address = m_aAddress[nIndex];
    address.m_eMode = ADDR_DIRECT;
    BYTE* pRecord = nullptr;
    int nSize = 0;
    const HRESULT hr = pComm->BuildAnyPointerFromAddrStruct(address, m_nElements[nIndex], &pRecord, &nSize);
    if (SUCCEEDED(hr) && pRecord != nullptr)
        std::memcpy(pBlock + 2, pRecord, static_cast<size_t>(nSize < 10 ? nSize : 10));
    CoTaskMemFree(pRecord);
    return FAILED(hr) ? hr : 0;
}

LONG EXSBRetentiveRanges::SetBlockData(int nIndex, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (!IsIndex(nIndex))
        return E_INVALIDARG;
    ICommZelAnyPointer* pComm = GetCommObject();
    if (pComm == nullptr)
        return SC_SDB_NO_CONNECTION;
    if (const LONG status = CheckLength(nLength, PARAM_SIZE))
        return status;
    ADDRESS_STRUCT address{};
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = static_cast<OPERAND_SIZE>(0);
    const HRESULT hr = pComm->DecodeAnyPointerFromAddrStruct(pBytes + 2, nLength - 2, &address);
    if (FAILED(hr))
        return SC_SDB_PARAM_INVALID;
    m_aAddress[nIndex] = address;
    m_nElements[nIndex] = (pBytes[4] << 8) | pBytes[5];
    return hr;
}

void EXSBRetentiveRanges::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    for (int i = 0; i < RANGE_COUNT; ++i)
    {
        file.WriteLong(m_aAddress[i].m_eMode);
        file.WriteLong(m_aAddress[i].m_eSize);
        file.WriteLong(static_cast<LONG>(m_aAddress[i].m_eArea));
        file.WriteLong(static_cast<LONG>(m_aAddress[i].m_ulOffset));
        file.WriteLong(m_nElements[i]);
    }
}

void EXSBRetentiveRanges::Retrieve(CCompMemFile& file, int nOlder)
{
    const bool bCurrent = !nOlder && file.ReadByte() != 0;
    for (int i = 0; i < RANGE_COUNT; ++i)
    {
        m_aAddress[i].m_eMode = static_cast<ADDRESSING_MODE>(file.ReadLong());
        m_aAddress[i].m_eSize = static_cast<OPERAND_SIZE>(file.ReadLong());
        m_aAddress[i].m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
        m_aAddress[i].m_ulOffset = file.ReadDWord();
        if (bCurrent)
        {
            m_nElements[i] = file.ReadLong();
            continue;
        }
        m_nElements[i] = file.ReadWord();
        file.ReadWord();
    }
    if (!bCurrent)
        file.ReadDWord();
    ValidateRanges();
}
