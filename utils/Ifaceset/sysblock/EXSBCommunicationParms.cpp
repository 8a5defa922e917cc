// EXSBCommunicationParms: port settings, baud lists from the features, the port parameters
// with their bus timing and the stored forms.
#include "Ifaceset/sysblock/EXSBCommunicationParms.h"

#include "EXSBPageProtocol.h"
#include "Ifaceset/object/CCompMemFile.h"
#include "Ifaceset/sysblock/EXSBSettings.h"
#include "Ifaceset/object/EXString.h"

#include <Featserver/IDeviceZelFeatures.h>

// {1F7BAF6A-A6C9-42FF-B993-1DBDCFED7BA7}
const GUID g_pdEXSBCommunicationParmsID = {
    0x1F7BAF6A, 0xA6C9, 0x42FF, {0xB9, 0x93, 0x1D, 0xBD, 0xCF, 0xED, 0x7B, 0xA7}};

namespace
{

constexpr int NAME_ID = 8221;
constexpr WORD ID_OFFSET = 0;
constexpr DWORD HELP_ID = 131363;
constexpr BYTE PAGE_VERSION = 1;

constexpr BAUD_RATE BAUD_9K6 = 0;
constexpr BAUD_RATE BAUD_9K6_ALT = 1;
constexpr BAUD_RATE BAUD_19K2 = 2;
constexpr BAUD_RATE BAUD_187K5 = 4;

BAUD_RATE StoredRate(BYTE code)
{
    return code == BAUD_9K6_ALT ? BAUD_9K6 : code;
}

void PutWord(unsigned char* p, int nValue)
{
    p[0] = static_cast<unsigned char>(nValue >> 8);
    p[1] = static_cast<unsigned char>(nValue);
}

} // namespace

EXSB_IMPLEMENT_PAGE(EXSBCommunicationParms, g_pdEXSBCommunicationParmsID)

EXSBCommunicationParms::EXSBCommunicationParms(PdObject* pContainer) : EXSBBase(pContainer)
{
    Register(g_pdEXSBCommunicationParmsID, &EXSBCommunicationParms::Factory);
    m_aCandidateBauds.Add(BAUD_9K6);
    m_aCandidateBauds.Add(BAUD_19K2);
    m_aCandidateBauds.Add(BAUD_187K5);
    EXSBCommunicationParms::Empty();
}

EXSBCommunicationParms& EXSBCommunicationParms::operator=(const EXSBCommunicationParms& other)
{
    if (this == &other)
        return *this;
    Empty();
    EXSBBase::operator=(other);
    for (int i = 0; i < PORT_COUNT; ++i)
    {
        m_nNodeAddress[i] = other.m_nNodeAddress[i];
        m_nHighAddress[i] = other.m_nHighAddress[i];
        m_nBaudRate[i] = other.m_nBaudRate[i];
        m_nRetryCount[i] = other.m_nRetryCount[i];
        m_nGapUpdateFactor[i] = other.m_nGapUpdateFactor[i];
        m_aPortBauds[i].Copy(other.m_aPortBauds[i]);
    }
    m_aCandidateBauds.Copy(other.m_aCandidateBauds);
    m_nPortRecordVersion = other.m_nPortRecordVersion;
    return *this;
}

int EXSBCommunicationParms::operator==(const EXSBCommunicationParms& other) const
{
    if (!EXSBBase::operator==(other))
        return 0;
    return Compare(other, 0) && Compare(other, 1) ? 1 : 0;
}

int EXSBCommunicationParms::Compare(const EXSBCommunicationParms& other, int nPort) const
{
    const int p = Port(nPort);
    return m_nNodeAddress[p] == other.m_nNodeAddress[p] && m_nHighAddress[p] == other.m_nHighAddress[p] &&
                   m_nBaudRate[p] == other.m_nBaudRate[p] && m_nRetryCount[p] == other.m_nRetryCount[p] &&
                   m_nGapUpdateFactor[p] == other.m_nGapUpdateFactor[p]
               ? 1
               : 0;
}

void EXSBCommunicationParms::Empty()
{
    EXSBBase::Empty();
    EmptyPage(NAME_ID, ID_OFFSET, HELP_ID);
    SetPLCDefault();
}

eDEVICEZel_SDBPARAMS EXSBCommunicationParms::GetBlockId(int nPort) const
{
    return nPort != 0 ? eDEVICEZel_SDBPARAM_COMMPORT1_ID : eDEVICEZel_SDBPARAM_COMMPORT0_ID;
}

void EXSBCommunicationParms::SetPLCDefault()
{
    for (int i = 0; i < PORT_COUNT; ++i)
    {
        m_nNodeAddress[i] = 2;
        m_nHighAddress[i] = 31;
        m_nBaudRate[i] = BAUD_9K6;
        m_nRetryCount[i] = 3;
        m_nGapUpdateFactor[i] = 10;
    }
}

void EXSBCommunicationParms::ValidateRanges()
{
    for (int i = 0; i < PORT_COUNT && i < GetSupportedCount(); ++i)
    {
        if (GetBaudRateIndex(i) < 0)
            m_nBaudRate[i] = BAUD_9K6;
    }
}

int EXSBCommunicationParms::GetFeatures()
{
    EXSBBase::GetFeatures();
    m_aCandidateBauds.RemoveAll();
    m_aCandidateBauds.Add(BAUD_9K6);
    m_aCandidateBauds.Add(BAUD_19K2);
    m_aCandidateBauds.Add(BAUD_187K5);

    IDeviceZelFeatures2* pFeatures = GetFeaturesObject();
    if (pFeatures != nullptr)
    {
        int nPorts = 0;
        for (int nPort = 0; nPort < PORT_COUNT; ++nPort)
        {
            m_aPortBauds[nPort].RemoveAll();
            int bExists = 0;
            ReadFlag([&](int* v) { return pFeatures->IsPortSupported(nPort, v); }, bExists);
            if (!bExists)
                continue;
            ++nPorts;
            for (int i = 0; i < m_aCandidateBauds.GetSize(); ++i)
            {
                const BAUD_RATE rate = m_aCandidateBauds[i];
                int bRate = 0;
                ReadFlag([&](int* v) { return pFeatures->IsBaudRateSupported(nPort, rate, v); }, bRate);
                if (bRate)
                    m_aPortBauds[nPort].Add(rate);
            }
        }
        ReadFlag([&](int* v) { return pFeatures->GetSDBCommStructVersion(v); }, m_nPortRecordVersion);
        SetSupportedCount(nPorts);
        SetSupported(nPorts != 0 ? 1 : 0);
    }
    ValidateRanges();
    return 1;
}

int EXSBCommunicationParms::GetBaudRateIndex(int nPort) const
{
    const int p = Port(nPort);
    for (int i = 0; i < m_aPortBauds[p].GetSize(); ++i)
    {
        if (m_aPortBauds[p][i] == m_nBaudRate[p])
            return i;
    }
    return -1;
}

void EXSBCommunicationParms::SetBaudRateIndex(int nPort, int nIndex)
{
    const int p = Port(nPort);
    if (nIndex < 0 || nIndex >= m_aPortBauds[p].GetSize())
        return;
    m_nBaudRate[p] = m_aPortBauds[p][nIndex];
}

int EXSBCommunicationParms::GetNumberBaudRateStrings(int nPort) const
{
    return m_aPortBauds[Port(nPort)].GetSize();
}

CString EXSBCommunicationParms::GetBaudRateIndexString(int nPort, int nIndex) const
{
    const int p = Port(nPort);
    if (nIndex < 0 || nIndex >= m_aPortBauds[p].GetSize())
        return GetString(0);
    switch (m_aPortBauds[p][nIndex])
    {
    case BAUD_9K6:
        return GetString(10680);
    case BAUD_19K2:
        return GetString(10681);
    case BAUD_187K5:
        return GetString(10682);
    default:
        return GetString(0);
    }
}

CString EXSBCommunicationParms::GetNodeAddressString(int nPort) const
{
    return IsSupported(nPort) ? ConvertString(GetNodeAddress(nPort)) : CString(".");
}

CString EXSBCommunicationParms::GetHighAddressString(int nPort) const
{
    return IsSupported(nPort) ? ConvertString(GetHighAddress(nPort)) : CString(".");
}

CString EXSBCommunicationParms::GetRetryCountString(int nPort) const
{
    return IsSupported(nPort) ? ConvertString(GetRetryCount(nPort)) : CString(".");
}

CString EXSBCommunicationParms::GetGapUpdateFactorString(int nPort) const
{
    return IsSupported(nPort) ? ConvertString(GetGapUpdateFactor(nPort)) : CString(".");
}

CString EXSBCommunicationParms::GetBaudRateString(int nPort) const
{
    if (!IsSupported(nPort))
        return CString(".");
    return GetBaudRateIndexString(nPort, GetBaudRateIndex(nPort));
}

void EXSBCommunicationParms::FillPortRecord(int nPort, unsigned char* r) const
{
    const int p = Port(nPort);
    const bool bFast = m_nBaudRate[p] == BAUD_187K5;
    r[0] = 0x20;
    r[2] = 1;
    r[3] = 1;
    r[4] = 1;
    r[6] = static_cast<unsigned char>(m_nHighAddress[p]);
    r[7] = static_cast<unsigned char>(m_nNodeAddress[p]);
    r[8] = static_cast<unsigned char>(m_nRetryCount[p]);
    r[9] = static_cast<unsigned char>(m_nBaudRate[p]);
    r[13] = static_cast<unsigned char>(m_nGapUpdateFactor[p]);
    r[15] = bFast ? 22 : 11;
    PutWord(r + 18, bFast ? 415 : 100);
    PutWord(r + 20, bFast ? 60 : 39);
    PutWord(r + 22, bFast ? 400 : 39);
    PutWord(r + 24, 1);

    const EXSBTimingOverride timing = EXSBSettings::ReadTimingOverride();
    if (timing.m_nOverride == 0)
        return;
    PutWord(r + 18, timing.m_nPortTslot[p]);
    PutWord(r + 24, timing.m_nPortTtrMul[p]);
}

LONG EXSBCommunicationParms::GetBlockData(int nPort, int* pParameter, int* pLength, unsigned char** ppBytes)
{
    if (nPort != 0 && nPort != 1)
        return E_OUTOFMEMORY;
    unsigned char* pBlock = nullptr;
    if (nPort == 0 && m_nPortRecordVersion == 0)
    {
        const LONG status = AllocBlock(nPort, 2, pParameter, pLength, ppBytes, pBlock);
        if (status != 0)
            return status;
        pBlock[1] = static_cast<unsigned char>(m_nNodeAddress[0]);
        return 0;
    }
    if (nPort == 0)
    {
        const LONG status = AllocBlock(nPort, PORT_RECORD_SIZE, pParameter, pLength, ppBytes, pBlock);
        if (status != 0)
            return status;
        FillPortRecord(0, pBlock);
        return 0;
    }
    const LONG status = AllocBlock(nPort, PORT_RECORD_SIZE + 2, pParameter, pLength, ppBytes, pBlock);
    if (status != 0)
        return status;
    pBlock[0] = 1;
    FillPortRecord(1, pBlock + 2);
    return 0;
}

LONG EXSBCommunicationParms::SetBlockData(int nPort, int nLength, unsigned char* pBytes)
{
    if (pBytes == nullptr)
        return 0;
    if (nPort != 0)
    {
        // The port number and a zero byte, then the record.
        if (const LONG status = CheckLength(nLength, PORT_RECORD_SIZE + 2))
            return status;
        m_nNodeAddress[1] = pBytes[9];
        m_nHighAddress[1] = pBytes[8];
        m_nRetryCount[1] = pBytes[10];
        m_nGapUpdateFactor[1] = pBytes[15];
        m_nBaudRate[1] = StoredRate(pBytes[11]);
        return 0;
    }
    if (nLength == 2)
    {
        m_nNodeAddress[0] = pBytes[1];
        return 0;
    }
    if (const LONG status = CheckLength(nLength, PORT_RECORD_SIZE))
        return status;
    m_nNodeAddress[0] = pBytes[7];
    m_nHighAddress[0] = pBytes[6];
    m_nRetryCount[0] = pBytes[8];
    m_nGapUpdateFactor[0] = pBytes[13];
    m_nBaudRate[0] = StoredRate(pBytes[9]);
    return 0;
}

void EXSBCommunicationParms::Store(CCompMemFile& file) const
{
    file.WriteByte(PAGE_VERSION);
    for (int i = 0; i < PORT_COUNT; ++i)
    {
        file.WriteLong(m_nNodeAddress[i]);
        file.WriteLong(m_nHighAddress[i]);
        file.WriteLong(m_nBaudRate[i]);
        file.WriteLong(m_nRetryCount[i]);
        file.WriteLong(m_nGapUpdateFactor[i]);
    }
}

void EXSBCommunicationParms::Retrieve(CCompMemFile& file, int nOlder)
{
    if (!nOlder && file.ReadByte() != 0)
    {
        for (int i = 0; i < PORT_COUNT; ++i)
        {
            m_nNodeAddress[i] = file.ReadLong();
            m_nHighAddress[i] = file.ReadLong();
            m_nBaudRate[i] = file.ReadLong();
            m_nRetryCount[i] = file.ReadLong();
            m_nGapUpdateFactor[i] = file.ReadLong();
        }
    }
    else
    {
        BYTE block[PORT_COUNT][16];
        file.ReadBytes(block, sizeof(block));
        for (int i = 0; i < PORT_COUNT; ++i)
        {
            const BYTE* b = block[i];
            m_nNodeAddress[i] = b[0];
            m_nHighAddress[i] = b[1];
            m_nBaudRate[i] = static_cast<LONG>(b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<DWORD>(b[7]) << 24));
            m_nRetryCount[i] = b[8];
            m_nGapUpdateFactor[i] = b[9];
        }
    }
    ValidateRanges();
}

void EXSBCommunicationParms::GetDumpText(CString& text, int nPort) const
{
    EXSBBase::GetDumpText(text, nPort);
    text.AppendFormat("Node Address: %d\n", GetNodeAddress(nPort));
    text.AppendFormat("High Address: %d\n", GetHighAddress(nPort));
    text.AppendFormat("Retries: %d\n", GetRetryCount(nPort));
    text.AppendFormat("Baud Rate: %s\n", GetBaudRateIndexString(nPort, GetBaudRateIndex(nPort)).GetString());
    text.AppendFormat("Gap update factor: %d\n", GetGapUpdateFactor(nPort));
}
