// EXSBConfigureLED: the two LED flags, parameter 147 and the stored form.
#include "Ifaceset/sysblock/EXSBConfigureLED.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

// {856FA5D5-1EE9-4B22-8F11-0F0F259C7965}
const GUID g_pdEXSBConfigureLEDID = {0x856FA5D5, 0x1EE9, 0x4B22, {0x8F, 0x11, 0x0F, 0x0F, 0x25, 0x9C, 0x79, 0x65}};

namespace
{
constexpr int NAME_ID = 15894;
constexpr WORD ID_OFFSET = 8;
constexpr DWORD HELP_ID = 131752;
constexpr BYTE PAGE_VERSION = 1;
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBConfigureLED, g_pdEXSBConfigureLEDID)

EXSBConfigureLED::EXSBConfigureLED(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBConfigureLEDID, &EXSBConfigureLED::Factory);
    EXSBConfigureLED::Empty();
}

EXSBConfigureLED& EXSBConfigureLED::operator=(const EXSBConfigureLED& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    m_bOnForced = other.m_bOnForced;
    m_bOnModuleError = other.m_bOnModuleError;
    return *this;
}

int EXSBConfigureLED::operator==(const EXSBConfigureLED& other) const
{
    return EXSBBase::operator==(other) && m_bOnForced == other.m_bOnForced && m_bOnModuleError == other.m_bOnModuleError
               ? 1
               : 0;
}

int EXSBConfigureLED::Compare(const EXSBConfigureLED& other, int) const
{
    return *this == other;
}

void EXSBConfigureLED::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBConfigureLED::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_LED_CONFIG_ID;
}

void EXSBConfigureLED::SetPLCDefault()
{
    m_bOnForced = 1;
    m_bOnModuleError = 0;
}

int EXSBConfigureLED::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsDiagnosticLEDSupported(v); }, bSupported);
        SetSupported(bSupported);
        SetSupportedCount(bSupported);
    }
    ValidateRanges();
    return 1;
}

CString EXSBConfigureLED::GetForcedLEDString() const
{
    return GetString(m_bOnForced ? 8536 : 8537);
}

CString EXSBConfigureLED::GetModuleLEDString() const
{
    return GetString(m_bOnModuleError ? 8536 : 8537);
}

LONG EXSBConfigureLED::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, 2, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[0] = static_cast<unsigned char>(m_bOnForced);
    pBlock[1] = static_cast<unsigned char>(m_bOnModuleError);
    return 0;
}

LONG EXSBConfigureLED::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, 2))
        return status;
    m_bOnForced = pBytes[0];
    m_bOnModuleError = pBytes[1];
    return 0;
}

void EXSBConfigureLED::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    file.WriteLong(m_bOnForced);
    file.WriteLong(m_bOnModuleError);
}

void EXSBConfigureLED::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder)
    {
        file.ReadByte();
        m_bOnForced = file.ReadLong();
        m_bOnModuleError = file.ReadLong();
    }
    ValidateRanges();
}

void EXSBConfigureLED::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    text.AppendFormat("LED IsOnForced: %d\n", m_bOnForced);
    text.AppendFormat("LED IsOnModuleError: %d\n", m_bOnModuleError);
}
