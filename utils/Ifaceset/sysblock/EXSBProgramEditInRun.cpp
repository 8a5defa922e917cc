// EXSBProgramEditInRun: the edit-in-RUN switch, parameter 146 and the stored form.
#include "Ifaceset/sysblock/EXSBProgramEditInRun.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

// {5282470F-0410-4A6D-A7A8-359789831554}
const GUID g_pdEXSBProgramEditInRunID = {0x5282470F, 0x0410, 0x4A6D, {0xA7, 0xA8, 0x35, 0x97, 0x89, 0x83, 0x15, 0x54}};

namespace
{
constexpr int NAME_ID = 15887;
constexpr WORD ID_OFFSET = 9;
constexpr DWORD HELP_ID = 131751;
constexpr BYTE PAGE_VERSION = 1;
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBProgramEditInRun, g_pdEXSBProgramEditInRunID)

EXSBProgramEditInRun::EXSBProgramEditInRun(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBProgramEditInRunID, &EXSBProgramEditInRun::Factory);
    EXSBProgramEditInRun::Empty();
}

EXSBProgramEditInRun& EXSBProgramEditInRun::operator=(const EXSBProgramEditInRun& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    m_bEnabled = other.m_bEnabled;
    m_nBytesWith = other.m_nBytesWith;
    m_nBytesWithout = other.m_nBytesWithout;
    return *this;
}

int EXSBProgramEditInRun::operator==(const EXSBProgramEditInRun& other) const
{
    return EXSBBase::operator==(other) && m_bEnabled == other.m_bEnabled ? 1 : 0;
}

int EXSBProgramEditInRun::Compare(const EXSBProgramEditInRun& other, int) const
{
    return *this == other;
}

void EXSBProgramEditInRun::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBProgramEditInRun::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_RME_SELECT_ID;
}

void EXSBProgramEditInRun::SetPLCDefault()
{
    m_bEnabled = 0;
}

int EXSBProgramEditInRun::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsRMESelectionSupported(v); }, bSupported);
        SetSupported(bSupported);
        SetSupportedCount(bSupported);
        ReadFlag([&](int* v) { return pFeatures->GetMemoryLimits(eDEVICEZel_MEM_PROGRAM_RME, v); }, m_nBytesWith);
        ReadFlag([&](int* v) { return pFeatures->GetMemoryLimits(eDEVICEZel_MEM_PROGRAM, v); }, m_nBytesWithout);
    }
    ValidateRanges();
    return 1;
}

CString EXSBProgramEditInRun::GetEnabledString() const
{
    return GetString(m_bEnabled ? 8536 : 8537);
}

CString EXSBProgramEditInRun::GetWithRMEString() const
{
    CString text;
    text.Format("%d %s", m_nBytesWith, GetString(15893).GetString());
    return text;
}

CString EXSBProgramEditInRun::GetWithoutRMEString() const
{
    CString text;
    text.Format("%d %s", m_nBytesWithout, GetString(15893).GetString());
    return text;
}

LONG EXSBProgramEditInRun::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, 2, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[1] = static_cast<unsigned char>(m_bEnabled);
    return 0;
}

LONG EXSBProgramEditInRun::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, 2))
        return status;
    m_bEnabled = pBytes[1];
    return 0;
}

void EXSBProgramEditInRun::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    file.WriteLong(m_bEnabled);
}

void EXSBProgramEditInRun::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder)
    {
        file.ReadByte();
        m_bEnabled = file.ReadLong();
    }
    ValidateRanges();
}

void EXSBProgramEditInRun::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    text.AppendFormat("Edit Run mode: %d\n", m_bEnabled);
}
