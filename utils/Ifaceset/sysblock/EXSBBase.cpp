// EXSBBase: features, node type, text helpers and the default hooks of the system-block pages.
#include "Ifaceset/sysblock/EXSBBase.h"

#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/object/EXString.h"
#include "Ifaceset/codec/ICommZelAnyPointer.h"

#include <Featserver/IDeviceZelFeatures.h>

#include <afx/CDumpContext.h>
#include <win/TaskMem.h>

#include <cstring>

// {3FE4ADB6-E358-43E9-A0D4-440D003BA181}
const GUID g_pdEXSBDBaseID = {0x3FE4ADB6, 0xE358, 0x43E9, {0xA0, 0xD4, 0x44, 0x0D, 0x00, 0x3B, 0xA1, 0x81}};

PD_REGISTER_FACTORY(EXSBBase, g_pdEXSBDBaseID)

EXSBBase::EXSBBase(PdObject* pContainer) : PdLeaf(pContainer)
{
    Register(g_pdEXSBDBaseID, &EXSBBase::Factory);
    EXSBBase::Empty();
}

EXSBBase::EXSBBase(const EXSBBase& other) : EXSBBase()
{
    *this = other;
}

EXSBBase::~EXSBBase() = default;

PdObject& EXSBBase::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pBase = static_cast<const EXSBBase*>(pSource->QueryBase(g_pdEXSBDBaseID)))
        EXSBBase::operator=(*pBase);
    return *this;
}

EXSBBase& EXSBBase::operator=(const EXSBBase& other)
{
    if (this == &other)
        return *this;
    EXSBBase::Empty();
    PdLeaf::operator=(other);
    m_nSupportedCount = other.m_nSupportedCount;
    m_bSupported = other.m_bSupported;
    std::memcpy(m_bModel, other.m_bModel, sizeof(m_bModel));
    m_pFeatures = other.m_pFeatures;
    m_pComm = other.m_pComm;
    m_nDeviceVersion = other.m_nDeviceVersion;
    return *this;
}

int EXSBBase::operator==(const EXSBBase&) const
{
    return 1;
}

const GUID& EXSBBase::GetClsId() const
{
    return g_pdEXSBDBaseID;
}

void* EXSBBase::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdEXSBDBaseID)
        return const_cast<EXSBBase*>(this);
    return PdLeaf::QueryBase(clsid);
}

PdObject* EXSBBase::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* EXSBBase::Factory()
{
    return PdMakeObject<EXSBBase>();
}

void EXSBBase::Empty()
{
    PdLeaf::Empty();
    m_pFeatures = nullptr;
    m_pComm = nullptr;
    m_nSupportedCount = 0;
    m_bSupported = 0;
    std::memset(m_bModel, 0, sizeof(m_bModel));
    m_nDeviceVersion = 0;
}

PdNodeType EXSBBase::GetNodeType() const
{
    return m_bSupported ? PD_NODETYPE_SB_SUPPORTED : PD_NODETYPE_SB_UNSUPPORTED;
}

eDEVICEZel_SDBPARAMS EXSBBase::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_NONE;
}

int EXSBBase::IsPLCDefault() const
{
    return 0;
}

void EXSBBase::SetPLCDefault() {}

void EXSBBase::ValidateRanges() {}

void EXSBBase::Store(CCompMemFile&) const {}

void EXSBBase::Retrieve(CCompMemFile&, int) {}

LONG EXSBBase::SetBlockData(int, int, unsigned char*)
{
    return 0;
}

LONG EXSBBase::GetBlockData(int, int*, int*, unsigned char**)
{
    return 0;
}

void EXSBBase::Dump(CDumpContext& dc, int nIndex) const
{
    CString text;
    GetDumpText(text, nIndex);
    dc << text;
}

void EXSBBase::GetDumpText(CString& text, int) const
{
    text.Format("\n\n\nSystem Data Parameter Id: %d\nNumber supported items: %d\n", static_cast<int>(GetBlockId(0)),
                m_nSupportedCount);
}

void EXSBBase::SetPLCFeaturesAccess(IDeviceZelFeatures2* pFeatures, ICommZelAnyPointer* pComm)
{
    m_pFeatures = pFeatures;
    m_pComm = pComm;
    GetFeatures();
}

int EXSBBase::GetFeatures()
{
    IDeviceZelFeatures2* p = m_pFeatures;
    if (p == nullptr)
        return 1;
    ReadFlag([p](int* v) { return p->IsCPUK0(v); }, m_bModel[CPU_K0]);
    ReadFlag([p](int* v) { return p->IsCPUK1(v); }, m_bModel[CPU_K1]);
    ReadFlag([p](int* v) { return p->IsCPUL1(v); }, m_bModel[CPU_L1]);
    ReadFlag([p](int* v) { return p->IsCPUL2(v); }, m_bModel[CPU_L2]);
    ReadFlag([p](int* v) { return p->IsCPUL3(v); }, m_bModel[CPU_L3]);
    ReadFlag([p](int* v) { return p->IsCPUL4(v); }, m_bModel[CPU_L4]);
    ReadFlag([p](int* v) { return p->IsCPULx(v); }, m_bModel[CPU_Lx]);
    ReadFlag([p](int* v) { return p->IsCPUM1(v); }, m_bModel[CPU_M1]);
    ReadFlag([p](int* v) { return p->IsCPUM2(v); }, m_bModel[CPU_M2]);
    ReadFlag([p](int* v) { return p->IsCPUM3(v); }, m_bModel[CPU_M3]);
    ReadFlag([p](int* v) { return p->IsCPUM4(v); }, m_bModel[CPU_M4]);
    ReadFlag([p](int* v) { return p->IsCPUM4X(v); }, m_bModel[CPU_M4X]);
    ReadFlag([p](int* v) { return p->IsCPUMx(v); }, m_bModel[CPU_Mx]);
    ReadFlag([p](int* v) { return p->IsCPUM3P(v); }, m_bModel[CPU_M3P]);

    m_nDeviceVersion = 0;
    char16_t* pVersion = nullptr;
    if (SUCCEEDED(p->GetDeviceVersion(&pVersion)) && pVersion != nullptr)
    {
        int nValue = 0;
        for (const char16_t* c = pVersion; *c >= u'0' && *c <= u'9' && nValue < 100000000; ++c)
            nValue = nValue * 10 + (*c - u'0');
        m_nDeviceVersion = nValue;
    }
    CoTaskMemFree(pVersion);
    return 1;
}

CString EXSBBase::ConvertString(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return text;
}

CString EXSBBase::GetString(int nId)
{
    return EXString(nId);
}

CString EXSBBase::FormatAddress(const ADDRESS_STRUCT& address, int bWithOffset)
{
    const char* pszSize = ".";
    switch (address.m_eSize)
    {
    case OPSIZE_BIT:
        pszSize = "";
        break;
    case OPSIZE_BYTE:
        pszSize = "B";
        break;
    case OPSIZE_WORD:
        pszSize = "W";
        break;
    case OPSIZE_DWORD:
        pszSize = "D";
        break;
    default:
        break;
    }
    CString text;
    switch (address.m_eArea)
    {
    case AREA_V:
        text.Format("V%s", pszSize);
        break;
    case AREA_M:
        text.Format("M%s", pszSize);
        break;
    case AREA_T:
        text = "T";
        break;
    case AREA_C:
        text = "C";
        break;
    default:
        text = ".";
        break;
    }
    if (bWithOffset)
        text.AppendFormat("%lu", static_cast<unsigned long>(address.m_ulOffset));
    return text;
}

void EXSBBase::EmptyPage(int nNameId, WORD nIdOffset, DWORD nHelp)
{
    SetName(EXString(nNameId));
    SetID(Pd_ID(PD_IDTYPE_SYSTEMBLOCK, nIdOffset, PD_PROT_SB_PAGE, GUID_NULL));
    SetHelp(nHelp);
}

void EXSBBase::WriteLongs(CCompMemFile& file, const LONG* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        file.WriteLong(pValues[i]);
}

LONG EXSBBase::CheckLength(int nLength, int nNeeded)
{
    return nLength >= nNeeded ? 0 : SC_SDB_PARAM_INVALID;
}

LONG EXSBBase::AllocBlock(int nIndex, int nLength, int* pParameter, int* pLength, unsigned char** ppBytes,
                          unsigned char*& pBlock) const
{
    pBlock = nullptr;
    if (pParameter == nullptr || pLength == nullptr || ppBytes == nullptr)
        return E_OUTOFMEMORY;
    auto* p = static_cast<unsigned char*>(CoTaskMemAlloc(static_cast<SIZE_T>(nLength)));
    if (p == nullptr)
        return E_OUTOFMEMORY;
    std::memset(p, 0, static_cast<size_t>(nLength));
    *pLength = nLength;
    *pParameter = GetBlockId(nIndex);
    *ppBytes = p;
    pBlock = p;
    return 0;
}
