// EXSBBackgroundTime: the communication share, parameter 2 and the stored forms.
#include "Ifaceset/sysblock/EXSBBackgroundTime.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"

#include <Featserver/IDeviceZelFeatures.h>

// {C6F8762A-B172-4842-8DA3-D8D0CE931F81}
const GUID g_pdEXSBBackgroundTimeID = {0xC6F8762A, 0xB172, 0x4842, {0x8D, 0xA3, 0xD8, 0xD0, 0xCE, 0x93, 0x1F, 0x81}};

namespace
{
constexpr int NAME_ID = 8284;
constexpr WORD ID_OFFSET = 6;
constexpr DWORD HELP_ID = 131384;
constexpr BYTE PAGE_VERSION = 1;
} // namespace

EXSB_IMPLEMENT_PAGE(EXSBBackgroundTime, g_pdEXSBBackgroundTimeID)

EXSBBackgroundTime::EXSBBackgroundTime(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBBackgroundTimeID, &EXSBBackgroundTime::Factory);
    EXSBBackgroundTime::Empty();
}

EXSBBackgroundTime& EXSBBackgroundTime::operator=(const EXSBBackgroundTime& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    m_nPercent = other.m_nPercent;
    return *this;
}

int EXSBBackgroundTime::operator==(const EXSBBackgroundTime& other) const
{
    if (!IsSupported() || !other.IsSupported())
        return 1;
    return m_nPercent == other.m_nPercent ? 1 : 0;
}

int EXSBBackgroundTime::Compare(const EXSBBackgroundTime& other, int) const
{
    return *this == other;
}

void EXSBBackgroundTime::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBBackgroundTime::GetBlockId(int) const
{
    return eDEVICEZel_SDBPARAM_COM_BACKGROUND_ID;
}

void EXSBBackgroundTime::SetPLCDefault()
{
    m_nPercent = 10;
}

int EXSBBackgroundTime::GetFeatures()
{
    EXSBBase::GetFeatures();
    if (IDeviceZelFeatures2* pFeatures = GetFeaturesObject())
    {
        int bSupported = IsSupported();
        ReadFlag([&](int* v) { return pFeatures->IsCommBackgroundSupported(v); }, bSupported);
        SetSupported(bSupported);
        SetSupportedCount(bSupported);
    }
    ValidateRanges();
    return 1;
}

CString EXSBBackgroundTime::GetBackgroundPercentString() const
{
    if (!IsSupported())
        return CString(".");
    return ConvertString(m_nPercent) + "%";
}

LONG EXSBBackgroundTime::GetBlockData(int nIndex, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    unsigned char* pBlock = nullptr;
    if (const LONG status = AllocBlock(nIndex, 2, pParameter, pLength, ppBytes, pBlock))
        return status;
    pBlock[0] = static_cast<unsigned char>(m_nPercent);
    return 0;
}

LONG EXSBBackgroundTime::SetBlockData(int, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (const LONG status = CheckLength(nLength, 2))
        return status;
    m_nPercent = pBytes[0];
    return 0;
}

void EXSBBackgroundTime::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    file.WriteLong(m_nPercent);
}

void EXSBBackgroundTime::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder && file.ReadByte() != 0)
        m_nPercent = file.ReadLong();
    else
        m_nPercent = file.ReadWord();
    ValidateRanges();
}

void EXSBBackgroundTime::GetDumpText(CString& text, int nIndex) const
{
    EXSBBase::GetDumpText(text, nIndex);
    text.AppendFormat("Background Time %d\n", m_nPercent);
}
