// EXSBEMConfiguration: module addresses, parameter 144 of seven pointer records and the
// stored forms.
#include "Ifaceset/sysblock/EXSBEMConfiguration.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/codec/ICommZelAnyPointer.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

// {8D4E8A1F-4850-4105-BE9D-563F429A7617}
const GUID g_pdEXSBEMConfigurationID = {0x8D4E8A1F, 0x4850, 0x4105, {0xBE, 0x9D, 0x56, 0x3F, 0x42, 0x9A, 0x76, 0x17}};

namespace
{
constexpr int NAME_ID = 8459;
constexpr WORD ID_OFFSET = 7;
constexpr DWORD HELP_ID = 131676;
constexpr BYTE PAGE_VERSION = 1;

// The value of a position without a module address: byte 0 of the input area.
// GetModuleAddressString recognizes it by area and offset and shows a fixed text in its place.
ADDRESS_STRUCT DefaultAddress()
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = OPSIZE_BYTE;
    a.m_eArea = AREA_I;
    a.m_ulOffset = 0;
    return a;
}
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBEMConfiguration, g_pdEXSBEMConfigurationID)

EXSBEMConfiguration::EXSBEMConfiguration(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBEMConfigurationID, &EXSBEMConfiguration::Factory);
    EXSBEMConfiguration::Empty();
}

EXSBEMConfiguration& EXSBEMConfiguration::operator=(const EXSBEMConfiguration& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    // Empty has set all addresses to the default by now, which is why an object assigned to itself
    // has to leave before that call.
    std::copy(std::begin(other.m_aAddress), std::end(other.m_aAddress), m_aAddress);
    return *this;
}

int EXSBEMConfiguration::operator==(const EXSBEMConfiguration& other) const
{
    if (!EXSBBase::operator==(other))
        return 0;
    for (int i = 0; i < POSITION_COUNT; ++i)
    {
        if (!Compare(other, i))
            return 0;
    }
    return 1;
}

// Compares one position only; operator== calls it for each in turn. A position out of range counts
// as equal, since there is nothing that could differ.
int EXSBEMConfiguration::Compare(const EXSBEMConfiguration& other, int nPosition) const
{
    if (!IsPosition(nPosition))
        return 1;
    return m_aAddress[nPosition] == other.m_aAddress[nPosition] ? 1 : 0;
}

void EXSBEMConfiguration::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBEMConfiguration::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_INTELIGENTMOD_ID;
}

void EXSBEMConfiguration::SetPLCDefault()
{
    for (int i = 0; i < POSITION_COUNT; ++i)
        DefaultItem(i);
}

void EXSBEMConfiguration::DefaultItem(int nPosition)
{
    if (IsPosition(nPosition))
        m_aAddress[nPosition] = DefaultAddress();
}

int EXSBEMConfiguration::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int nModules = 0;
        ReadFlag([&](int* v) { return pFeatures->GetTotalIntelligentModules(v); }, nModules);
        const int nCount = std::clamp(nModules, 0, POSITION_COUNT);
        SetSupportedCount(nCount);
        // The count also serves as the flag: a device that reports no modules makes the page
        // unsupported. A negative count is raised to 0 first, so it has the same effect.
        SetSupported(nCount);
    }
    ValidateRanges();
    return 1;
}

// Returns a copy, so changes need SetModuleAddress. A position out of range gives the default
// address, which looks the same as a position without a module.
ADDRESS_STRUCT EXSBEMConfiguration::GetModuleAddress(int nPosition) const
{
    return IsPosition(nPosition) ? m_aAddress[nPosition] : DefaultAddress();
}

void EXSBEMConfiguration::SetModuleAddress(int nPosition, const ADDRESS_STRUCT& address)
{
    if (IsPosition(nPosition))
        m_aAddress[nPosition] = address;
}

CString EXSBEMConfiguration::GetModuleAddressString(int nPosition) const
{
    const ADDRESS_STRUCT a = GetModuleAddress(nPosition);
    if ((a.m_eArea & AREA_I) != 0 && a.m_ulOffset == 0)
        return GetString(8521);
    return FormatAddress(a, 1);
}

LONG EXSBEMConfiguration::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    if (pParameter == nullptr || pLength == nullptr || ppBytes == nullptr)
        return E_OUTOFMEMORY;
    ICommZelAnyPointer* pComm = GetCommObject();
    if (pComm == nullptr)
        return SC_SDB_NO_CONNECTION;
    // The records are built in this local buffer first. If one of them fails, the method returns
    // before AllocBlock and the caller gets no half-filled block. Zeroing the buffer gives a
    // defined rest to a record shorter than RECORD_SIZE.
    unsigned char records[PARAM_SIZE] = {};
    for (int i = 0; i < POSITION_COUNT; ++i)
    {
        ADDRESS_STRUCT address = m_aAddress[i];
        // The mode is forced on a local copy, so the block always carries direct addresses while
        // the page keeps what it holds.
        address.m_eMode = ADDR_DIRECT;
        BYTE* pRecord = nullptr;
        int nSize = 0;
        const HRESULT hr = pComm->BuildAnyPointerFromAddrStruct(address, 1, &pRecord, &nSize);
        // Record i starts at i * RECORD_SIZE, and SetBlockData reads it from there. A longer
        // record is cut to RECORD_SIZE so that it cannot run into the next one.
        if (SUCCEEDED(hr) && pRecord != nullptr)
            std::memcpy(records + i * RECORD_SIZE, pRecord, static_cast<size_t>(std::min(nSize, RECORD_SIZE)));
        // The record is released before the result is tested, so the error return below does not
        // leak it. CoTaskMemFree accepts null.
        CoTaskMemFree(pRecord);
        if (FAILED(hr))
            return hr;
    }
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, PARAM_SIZE, pParameter, pLength, ppBytes, pBlock))
        return status;
    std::memcpy(pBlock, records, PARAM_SIZE);
    return 0;
}

LONG EXSBEMConfiguration::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    // No data counts as success and changes nothing, and this is settled before the connection is
    // looked at.
    if (pBytes == nullptr)
        return 0;
    ICommZelAnyPointer* pComm = GetCommObject();
    if (pComm == nullptr)
        return SC_SDB_NO_CONNECTION;
    if (const LONG status = CheckLength(nLength, PARAM_SIZE))
        return status;
    // All records are decoded into this local array and copied to the page only at the end. If
    // record 3 fails, the page still has its former addresses and not a mix of old and new ones.
    ADDRESS_STRUCT decoded[POSITION_COUNT];
    for (int i = 0; i < POSITION_COUNT; ++i)
    {
        // Gives each field a defined value before the decoder gets the address.
        decoded[i] = ADDRESS_STRUCT{ADDR_DIRECT, static_cast<OPERAND_SIZE>(0), AREA_NONE, 0};
        const HRESULT hr = pComm->DecodeAnyPointerFromAddrStruct(pBytes + i * RECORD_SIZE, RECORD_SIZE, &decoded[i]);
        if (FAILED(hr))
            return hr;
    }
    std::copy(std::begin(decoded), std::end(decoded), m_aAddress);
    return 0;
}

void EXSBEMConfiguration::Store(CCompMemFile& file) const
{
    // Must differ from 0, because Retrieve takes a zero here as a sign of older data.
    file.WriteByte(PAGE_VERSION);
    // Every position is written, supported or not, so the stored size does not depend on the
    // device. The four fields have no tags and must keep this order and these widths for Retrieve.
    for (const ADDRESS_STRUCT& a : m_aAddress)
    {
        file.WriteLong(a.m_eMode);
        file.WriteLong(a.m_eSize);
        file.WriteDWord(a.m_eArea);
        file.WriteDWord(a.m_ulOffset);
    }
}

void EXSBEMConfiguration::Retrieve(CCompMemFile& file, int nOlder, int bHasModules)
{
    // For newer data the version byte is consumed here, and a zero in it puts the data on the same
    // path as an older file.
    if (!nOlder && file.ReadByte() == 0)
        nOlder = 1;
    // Older data without module records takes no further bytes from the file: the page is reset,
    // and the next page starts at the current position. Older data with records has the same four
    // fields per position as the current form and goes through the loop below.
    if (nOlder && !bHasModules)
    {
        Empty();
        ValidateRanges();
        return;
    }
    for (ADDRESS_STRUCT& a : m_aAddress)
    {
        a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadLong());
        a.m_eSize = static_cast<OPERAND_SIZE>(file.ReadLong());
        a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
        a.m_ulOffset = file.ReadDWord();
    }
    ValidateRanges();
}
