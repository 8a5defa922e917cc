// EX_EMQ6WizardConfiguration: the position module's transfer buffers of the motion control
// panel, the texts of its packed bytes, components and tree pages, and its module addresses.
#include "Ifaceset/wizard/EX_EMQ6WizardConfiguration.h"

#include <Ifaceset/object/EXString.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

namespace
{
// The five characters with which the module's configuration block begins.
constexpr char Emq6ModuleIdentifier[] = "MQ06A";
constexpr int Emq6IdentifierLength = 5;
constexpr int Emq6ConfigRecords = 7;
constexpr int Emq6SpeedRecords = 3;
constexpr int Emq6InteractiveRecords = 2;
constexpr int Emq6NoUnitsTextId = 12608;
constexpr int Emq6DefaultNameTextId = 15595;
constexpr int Emq6SymbolTableTextId = 12925;
constexpr int Emq6SubroutineTextId = 14248;
constexpr int Emq6RoutinesNoteTextId = 14249;
constexpr int Emq6UsageTextIds[] = {14250, 14589};

// Values travel in the order the connection server delivers them (low byte first).
DWORD Emq6GetValue(const BYTE* p, int i)
{
    p += 4 * i;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void Emq6PutValue(BYTE* p, int i, DWORD v)
{
    p += 4 * i;
    for (int b = 0; b < 4; ++b)
        p[b] = static_cast<BYTE>(v >> (8 * b));
}

float Emq6GetReal(const BYTE* p, int i)
{
    const DWORD bits = Emq6GetValue(p, i);
    float value = 0.0F;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void Emq6PutReal(BYTE* p, int i, float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Emq6PutValue(p, i, bits);
}

DWORD Emq6RealBits(double value)
{
    const auto f = static_cast<float>(value);
    DWORD bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

ADDRESS_STRUCT Emq6Operand(ADDRESSING_MODE eMode, OPERAND_SIZE eSize, MEMORY_AREA_MASK eArea, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = eMode;
    a.m_eSize = eSize;
    a.m_eArea = eArea;
    a.m_ulOffset = offset;
    return a;
}

CString Emq6LevelText(int level)
{
    return CString(EXString(level == 1 ? 14187 : 14186));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// EX_EMQ6TransferBuffer

EX_EMQ6TransferBuffer::EX_EMQ6TransferBuffer(const EX_EMQ6TransferBuffer& other)
{
    *this = other;
}

EX_EMQ6TransferBuffer& EX_EMQ6TransferBuffer::operator=(const EX_EMQ6TransferBuffer& other)
{
    if (this == &other)
        return *this;
    Release();
    if (!other.Exists() || !Allocate(other.m_nCount))
        return *this;
    for (int i = 0; i < m_nCount; ++i)
    {
        const sCOMMZel_MEM_STRUCT& source = other.m_pRecords[i];
        sCOMMZel_MEM_STRUCT& target = m_pRecords[i];
        target = source;
        target.m_pData = nullptr;
        if (source.m_pData == nullptr || source.m_nDataLength <= 0)
            continue;
        target.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<SIZE_T>(source.m_nDataLength)));
        if (target.m_pData == nullptr)
        {
            target.m_nDataLength = 0;
            continue;
        }
        std::memcpy(target.m_pData, source.m_pData, static_cast<size_t>(source.m_nDataLength));
    }
    return *this;
}

bool EX_EMQ6TransferBuffer::Allocate(int nCount)
{
    Release();
    auto* pRecords =
        static_cast<sCOMMZel_MEM_STRUCT*>(CoTaskMemAlloc(sizeof(sCOMMZel_MEM_STRUCT) * static_cast<size_t>(nCount)));
    if (pRecords == nullptr)
        return false;
    for (int i = 0; i < nCount; ++i)
        pRecords[i] = sCOMMZel_MEM_STRUCT{};
    m_pRecords = pRecords;
    m_nCount = nCount;
    return true;
}

void EX_EMQ6TransferBuffer::Release()
{
    if (m_pRecords == nullptr)
        return;
    for (int i = 0; i < m_nCount; ++i)
        CoTaskMemFree(m_pRecords[i].m_pData);
    CoTaskMemFree(m_pRecords);
    m_pRecords = nullptr;
    m_nCount = 0;
}

BYTE* EX_EMQ6TransferBuffer::GetData(int i, int nBytes) const
{
    if (m_pRecords == nullptr || i < 0 || i >= m_nCount)
        return nullptr;
    const sCOMMZel_MEM_STRUCT& record = m_pRecords[i];
    return record.m_pData != nullptr && record.m_nDataLength >= nBytes ? record.m_pData : nullptr;
}

BYTE* EX_EMQ6TransferBuffer::MakeData(int i, int nBytes)
{
    if (m_pRecords == nullptr || i < 0 || i >= m_nCount)
        return nullptr;
    if (BYTE* pData = GetData(i, nBytes))
        return pData;
    sCOMMZel_MEM_STRUCT& record = m_pRecords[i];
    auto* pData = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<SIZE_T>(nBytes)));
    if (pData == nullptr)
        return nullptr;
    std::memset(pData, 0, static_cast<size_t>(nBytes));
    CoTaskMemFree(record.m_pData);
    record.m_pData = pData;
    record.m_nDataLength = nBytes;
    return pData;
}

// ---------------------------------------------------------------------------------------------
// Transfer buffers

void EX_EMQ6WizardConfiguration::ReleaseTransferBuffers()
{
    m_ConfigBuffer.Release();
    m_SpeedBuffer.Release();
    m_InteractiveBuffer.Release();
}

void EX_EMQ6WizardConfiguration::SetRecord(sCOMMZel_MEM_STRUCT& record, LONG eType, int nOffset, int nValues) const
{
    record = sCOMMZel_MEM_STRUCT{};
    record.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
    record.m_sAddress.m_eMemType = eType;
    record.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    record.m_sAddress.m_nByteOffset = static_cast<LONG>(GetStartingAddressOffset()) + nOffset;
    record.m_nNumberOfAddr = nValues;
}

int EX_EMQ6WizardConfiguration::HandOut(EX_EMQ6TransferBuffer& buffer, sCOMMZel_MEM_STRUCT*& pRecords,
                                        int& nCount) const
{
    pRecords = buffer.GetRecords();
    nCount = buffer.GetCount();
    return 1;
}

int EX_EMQ6WizardConfiguration::BuildConfigAnyPtrsForRead(sCOMMZel_MEM_STRUCT*& pRecords, int& nCount)
{
    if (!m_ConfigBuffer.Allocate(Emq6ConfigRecords))
        return 0;
    sCOMMZel_MEM_STRUCT* r = m_ConfigBuffer.GetRecords();
    SetRecord(r[0], eCOMMZel_MEM_TYPE_BYTE, 0, 11);
    SetRecord(r[1], eCOMMZel_MEM_TYPE_BYTE, 13, 7);
    SetRecord(r[2], eCOMMZel_MEM_TYPE_BYTE, 28, 6);
    SetRecord(r[3], eCOMMZel_MEM_TYPE_DINT, 62, 4);
    SetRecord(r[4], eCOMMZel_MEM_TYPE_DWORD, 20, 1);
    SetRecord(r[5], eCOMMZel_MEM_TYPE_REAL, 24, 1);
    SetRecord(r[6], eCOMMZel_MEM_TYPE_DINT, 34, 1);
    return HandOut(m_ConfigBuffer, pRecords, nCount);
}

int EX_EMQ6WizardConfiguration::BuildSpeedAnyPtrsForRead(sCOMMZel_MEM_STRUCT*& pRecords, int& nCount)
{
    if (!m_SpeedBuffer.Allocate(Emq6SpeedRecords))
        return 0;
    sCOMMZel_MEM_STRUCT* r = m_SpeedBuffer.GetRecords();
    SetRecord(r[0], SpeedType(), 38, 6);
    SetRecord(r[1], SpeedType(), 70, 1);
    SetRecord(r[2], SpeedType(), 80, 3);
    return HandOut(m_SpeedBuffer, pRecords, nCount);
}

int EX_EMQ6WizardConfiguration::BuildInteractiveBlockAnyPtrsForRead(sCOMMZel_MEM_STRUCT*& pRecords, int& nCount)
{
    if (!m_InteractiveBuffer.Allocate(Emq6InteractiveRecords))
        return 0;
    sCOMMZel_MEM_STRUCT* r = m_InteractiveBuffer.GetRecords();
    SetRecord(r[0], eCOMMZel_MEM_TYPE_BYTE, 78, 1);
    SetRecord(r[1], SpeedType(), 80, 3);
    return HandOut(m_InteractiveBuffer, pRecords, nCount);
}

int EX_EMQ6WizardConfiguration::DecodeConfigAnyPtrs()
{
    const BYTE* p0 = m_ConfigBuffer.GetData(0, 11);
    const BYTE* p1 = m_ConfigBuffer.GetData(1, 7);
    const BYTE* p2 = m_ConfigBuffer.GetData(2, 6);
    const BYTE* p3 = m_ConfigBuffer.GetData(3, 16);
    const BYTE* p4 = m_ConfigBuffer.GetData(4, 4);
    const BYTE* p5 = m_ConfigBuffer.GetData(5, 4);
    const BYTE* p6 = m_ConfigBuffer.GetData(6, 4);
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr || p3 == nullptr || p4 == nullptr || p5 == nullptr ||
        p6 == nullptr)
        return 0;
    if (std::memcmp(p0, Emq6ModuleIdentifier, Emq6IdentifierLength) != 0)
        return 0;
    // The module may report more profiles than a configuration can hold: the rest is not taken.
    const int nProfiles = std::min<int>(p0[10], static_cast<int>(GetMaxNumProfiles()));
    while (GetNumProfiles() > nProfiles)
        m_Profiles.RemoveAt(GetNumProfiles() - 1);
    while (GetNumProfiles() < nProfiles)
        AddProfile(MotionProfile());
    DecodeInOutConfig(p1[0]);
    m_nStpResponse = p1[1];
    m_nLmtMinusResponse = p1[2];
    m_nLmtPlusResponse = p1[3];
    DecodeFilterTimeConfig(p1[4]);
    SetUseEngineeringUnits(p1[5]);
    if (UseEngineeringUnits() != 0)
    {
        const auto length = static_cast<int>(std::find(p2, p2 + 4, 0) - p2);
        ValidateAndSetEngineeringUnitsString(CString(reinterpret_cast<LPCSTR>(p2), length));
    }
    else
        ValidateAndSetEngineeringUnitsString(CString(EXString(Emq6NoUnitsTextId)));
    DecodeRPConfig(p2[4]);
    ValidateAndSetAccelTime(static_cast<int>(Emq6GetValue(p3, 0)));
    ValidateAndSetDecelTime(static_cast<int>(Emq6GetValue(p3, 1)));
    ValidateAndSetJerkTime(static_cast<int>(Emq6GetValue(p3, 3)));
    ValidateAndSetPulsesPerRevolution(static_cast<int>(Emq6GetValue(p4, 0)));
    ValidateAndSetUnitsPerRevolution(Emq6GetReal(p5, 0));
    m_nRpzCount = static_cast<int>(Emq6GetValue(p6, 0));
    return 1;
}

int EX_EMQ6WizardConfiguration::EncodeConfigAnyPtrs()
{
    if (!m_ConfigBuffer.Exists() || !m_SpeedBuffer.Exists() || m_ConfigBuffer.GetCount() < Emq6ConfigRecords ||
        m_SpeedBuffer.GetCount() < Emq6SpeedRecords)
        return 0;
    BYTE* p0 = m_ConfigBuffer.MakeData(0, 11);
    BYTE* p1 = m_ConfigBuffer.MakeData(1, 7);
    BYTE* p2 = m_ConfigBuffer.MakeData(2, 6);
    BYTE* p3 = m_ConfigBuffer.MakeData(3, 16);
    BYTE* p4 = m_ConfigBuffer.MakeData(4, 4);
    BYTE* p5 = m_ConfigBuffer.MakeData(5, 4);
    BYTE* p6 = m_ConfigBuffer.MakeData(6, 4);
    BYTE* s0 = m_SpeedBuffer.MakeData(0, 24);
    BYTE* s1 = m_SpeedBuffer.MakeData(1, 4);
    BYTE* s2 = m_SpeedBuffer.MakeData(2, 12);
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr || p3 == nullptr || p4 == nullptr || p5 == nullptr ||
        p6 == nullptr || s0 == nullptr || s1 == nullptr || s2 == nullptr)
        return 0;
    std::memcpy(p0, Emq6ModuleIdentifier, Emq6IdentifierLength);
    p0[10] = static_cast<BYTE>(GetNumProfiles());
    CString text;
    GenerateInOutConfig(p1[0], text);
    p1[1] = static_cast<BYTE>(m_nStpResponse);
    p1[2] = static_cast<BYTE>(m_nLmtMinusResponse);
    p1[3] = static_cast<BYTE>(m_nLmtPlusResponse);
    GenerateFilterTimeConfig(p1[4], text);
    p1[5] = UseEngineeringUnits() != 0 ? 1 : 0;
    const bool engr = UseEngineeringUnits() != 0;
    if (engr)
    {
        const CString& units = GetEngineeringUnitsString();
        for (int i = 0; i < 4; ++i)
            p2[i] = i < units.GetLength() ? static_cast<BYTE>(units.GetAt(i)) : 0;
    }
    GenerateRPConfig(p2[4], text);
    Emq6PutValue(p3, 0, static_cast<DWORD>(GetAccelTime()));
    Emq6PutValue(p3, 1, static_cast<DWORD>(GetDecelTime()));
    Emq6PutValue(p3, 3, static_cast<DWORD>(GetJerkTime()));
    Emq6PutValue(p4, 0, static_cast<DWORD>(GetPulsesPerRevolution()));
    Emq6PutReal(p5, 0, GetUnitsPerRevolution());
    Emq6PutValue(p6, 0, static_cast<DWORD>(m_nRpzCount));
    if (engr)
    {
        Emq6PutReal(s0, 0, m_fRpFastSpeedEngr);
        Emq6PutReal(s0, 1, m_fRpSlowSpeedEngr);
        Emq6PutValue(s0, 2, Emq6RealBits(GetStartSpeedEngr()));
        Emq6PutValue(s0, 3, Emq6RealBits(GetMaxSpeedEngr()));
        Emq6PutValue(s0, 4, Emq6RealBits(GetJogSpeedEngr()));
        Emq6PutValue(s0, 5, Emq6RealBits(GetJogIncrementEngr()));
        Emq6PutReal(s1, 0, m_fBacklashEngr);
        Emq6PutReal(s2, 2, m_fRpOffsetEngr);
    }
    else
    {
        Emq6PutValue(s0, 0, static_cast<DWORD>(m_lRpFastSpeedPulses));
        Emq6PutValue(s0, 1, static_cast<DWORD>(m_lRpSlowSpeedPulses));
        Emq6PutValue(s0, 2, GetStartSpeedPulses());
        Emq6PutValue(s0, 3, GetMaxSpeedPulses());
        Emq6PutValue(s0, 4, GetJogSpeedPulses());
        Emq6PutValue(s0, 5, GetJogIncrementPulses());
        Emq6PutValue(s1, 0, static_cast<DWORD>(m_nBacklashPulses));
        Emq6PutValue(s2, 2, static_cast<DWORD>(m_nRpOffsetPulses));
    }
    return 1;
}

int EX_EMQ6WizardConfiguration::DecodeSpeedAnyPtrs()
{
    const BYTE* s0 = m_SpeedBuffer.GetData(0, 24);
    const BYTE* s1 = m_SpeedBuffer.GetData(1, 4);
    const BYTE* s2 = m_SpeedBuffer.GetData(2, 12);
    if (s0 == nullptr || s1 == nullptr || s2 == nullptr)
        return 0;
    // A value that a setter refuses is dropped.
    if (UseEngineeringUnits() != 0)
    {
        m_fRpFastSpeedEngr = Emq6GetReal(s0, 0);
        m_fRpSlowSpeedEngr = Emq6GetReal(s0, 1);
        ValidateAndSetStartSpeedEngr(Emq6GetReal(s0, 2));
        ValidateAndSetMaxSpeedEngr(Emq6GetReal(s0, 3));
        ValidateAndSetJogSpeedEngr(Emq6GetReal(s0, 4));
        ValidateAndSetJogIncrementEngr(Emq6GetReal(s0, 5));
        m_fBacklashEngr = Emq6GetReal(s1, 0);
        m_fRpOffsetEngr = Emq6GetReal(s2, 2);
        return 1;
    }
    m_lRpFastSpeedPulses = static_cast<LONG>(Emq6GetValue(s0, 0));
    m_lRpSlowSpeedPulses = static_cast<LONG>(Emq6GetValue(s0, 1));
    ValidateAndSetStartSpeedPulses(Emq6GetValue(s0, 2));
    ValidateAndSetMaxSpeedPulses(Emq6GetValue(s0, 3));
    ValidateAndSetJogSpeedPulses(Emq6GetValue(s0, 4));
    ValidateAndSetJogIncrementPulses(Emq6GetValue(s0, 5));
    m_nBacklashPulses = static_cast<int>(Emq6GetValue(s1, 0));
    m_nRpOffsetPulses = static_cast<int>(Emq6GetValue(s2, 2));
    return 1;
}

int EX_EMQ6WizardConfiguration::DecodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD& cmd, int& a, int& b, int& c) const
{
    const BYTE* p0 = m_InteractiveBuffer.GetData(0, 1);
    const BYTE* p1 = m_InteractiveBuffer.GetData(1, 12);
    if (UseEngineeringUnits() != 0 || p0 == nullptr || p1 == nullptr)
        return 0;
    cmd = static_cast<EMQ6_MOVE_CMD>(p0[0]);
    a = static_cast<int>(Emq6GetValue(p1, 0));
    b = static_cast<int>(Emq6GetValue(p1, 1));
    c = static_cast<int>(Emq6GetValue(p1, 2));
    return 1;
}

int EX_EMQ6WizardConfiguration::DecodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD& cmd, float& a, float& b, float& c) const
{
    const BYTE* p0 = m_InteractiveBuffer.GetData(0, 1);
    const BYTE* p1 = m_InteractiveBuffer.GetData(1, 12);
    if (UseEngineeringUnits() == 0 || p0 == nullptr || p1 == nullptr)
        return 0;
    cmd = static_cast<EMQ6_MOVE_CMD>(p0[0]);
    a = Emq6GetReal(p1, 0);
    b = Emq6GetReal(p1, 1);
    c = Emq6GetReal(p1, 2);
    return 1;
}

int EX_EMQ6WizardConfiguration::EncodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD cmd, int a, int b, int c)
{
    if (UseEngineeringUnits() != 0 || !m_InteractiveBuffer.Exists() ||
        m_InteractiveBuffer.GetCount() < Emq6InteractiveRecords)
        return 0;
    BYTE* p0 = m_InteractiveBuffer.MakeData(0, 1);
    BYTE* p1 = m_InteractiveBuffer.MakeData(1, 12);
    if (p0 == nullptr || p1 == nullptr)
        return 0;
    p0[0] = static_cast<BYTE>(cmd);
    Emq6PutValue(p1, 0, static_cast<DWORD>(a));
    Emq6PutValue(p1, 1, static_cast<DWORD>(b));
    Emq6PutValue(p1, 2, static_cast<DWORD>(c));
    return 1;
}

int EX_EMQ6WizardConfiguration::EncodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD cmd, float a, float b, float c)
{
    if (UseEngineeringUnits() == 0 || !m_InteractiveBuffer.Exists() ||
        m_InteractiveBuffer.GetCount() < Emq6InteractiveRecords)
        return 0;
    BYTE* p0 = m_InteractiveBuffer.MakeData(0, 1);
    BYTE* p1 = m_InteractiveBuffer.MakeData(1, 12);
    if (p0 == nullptr || p1 == nullptr)
        return 0;
    p0[0] = static_cast<BYTE>(cmd);
    Emq6PutReal(p1, 0, a);
    Emq6PutReal(p1, 1, b);
    Emq6PutReal(p1, 2, c);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Packed bytes with their texts

void EX_EMQ6WizardConfiguration::GenerateInOutConfig(unsigned char& out, CString& text) const
{
    out = GenerateInOutConfigByte();
    text.Format(" LMT- %s, ", static_cast<LPCSTR>(Emq6LevelText(m_bLmtMinusActiveLevel)));
    text.AppendFormat("LMT+ %s, ", static_cast<LPCSTR>(Emq6LevelText(m_bLmtPlusActiveLevel)));
    text.AppendFormat("STP %s, ", static_cast<LPCSTR>(Emq6LevelText(m_bStpActiveLevel)));
    text.AppendFormat("RPS %s, ", static_cast<LPCSTR>(Emq6LevelText(m_bRpsActiveLevel)));
    text.AppendFormat("%s", static_cast<LPCSTR>(CString(EXString(m_bOutputPolarity == 1 ? 14189 : 14188))));
}

void EX_EMQ6WizardConfiguration::GenerateRPConfig(unsigned char& out, CString& text) const
{
    out = GenerateRPConfigByte();
    text.Format(" %s, ", static_cast<LPCSTR>(CString(EXString(m_bRpSearchDirection == 1 ? 14200 : 14199))));
    text.AppendFormat("%s, ", static_cast<LPCSTR>(CString(EXString(m_bRpApproachDirection == 1 ? 14202 : 14201))));
    text.AppendFormat(static_cast<LPCSTR>(CString(EXString(14203))), m_nRpSearchSequence);
}

void EX_EMQ6WizardConfiguration::GenerateFilterTimeConfig(unsigned char& out, CString& text) const
{
    out = GenerateFilterTimeConfigByte();
    text = CString(EXString(14193));
}

// ---------------------------------------------------------------------------------------------
// Texts, components and tree pages

void EX_EMQ6WizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    if (name.IsEmpty())
        name.Format(static_cast<LPCSTR>(CString(EXString(Emq6DefaultNameTextId))), GetModulePosition());
    PdWizardConfiguration::AssignDefaultName(name);
}

void EX_EMQ6WizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    EX_IMWizardConfiguration::GetProjectComponentsStrings(texts);
    const bool moving = GetUpdateType() == 2;
    CString text;
    if (GetNumProfiles() > 0)
    {
        text.Format(static_cast<LPCSTR>(CString(EXString(Emq6SymbolTableTextId))),
                    static_cast<LPCSTR>(moving ? GetNewSymTableName() : GetSymTableName()));
        texts.Add(text);
    }
    text.Format(static_cast<LPCSTR>(CString(EXString(Emq6SubroutineTextId))),
                static_cast<LPCSTR>(moving ? m_strNewNames[0] : m_strNames[0]));
    texts.Add(text);
    texts.Add(CString(EXString(Emq6RoutinesNoteTextId)));
}

CString EX_EMQ6WizardConfiguration::GetCompletionUsageText() const
{
    CString format;
    for (int id : Emq6UsageTextIds)
        format += CString(EXString(id));
    CString text;
    text.Format(static_cast<LPCSTR>(format),
                static_cast<LPCSTR>(GetUpdateType() == 2 ? m_strNewNames[0] : m_strNames[0]));
    return text;
}

void EX_EMQ6WizardConfiguration::AddTreeNodesForConfig()
{
    EX_IMWizardConfiguration::AddTreeNodesForConfig();
    const CString units =
        UseEngineeringUnits() != 0 ? GetEngineeringUnitsString() : CString(EXString(Emq6NoUnitsTextId));
    CString text;
    text.Format("%s (%s)", static_cast<LPCSTR>(CString(EXString(18995))), static_cast<LPCSTR>(units));
    AddPageNode(text, 384, 0);
    AddPageNode(CString(EXString(18717)), 419, 0);
    const int referencePage = GetUseReferencePoint() != 0 ? 386 : 466;
    AddPageNode(CString(EXString(14400)), referencePage, 0);
    CString count;
    count.Format(static_cast<LPCSTR>(CString(EXString(15615))), GetNumProfiles());
    text.Format("%s %s", static_cast<LPCSTR>(CString(EXString(18718))), static_cast<LPCSTR>(count));
    AddPageNode(text, 383, 0);
}

// ---------------------------------------------------------------------------------------------
// EX_EMQ6ModuleAddresses

EX_EMQ6ModuleAddresses::EX_EMQ6ModuleAddresses(const EX_EMQ6WizardConfiguration& config) : EX_IMModuleAddresses(config)
{
    const auto p = static_cast<DWORD>(m_nModulePosition);
    const ADDRESSING_MODE smMode = m_StatusWord.m_eMode;
    const MEMORY_AREA_MASK sm = m_StatusWord.m_eArea;
    const auto sm8 = [&](DWORD byte, DWORD bit)
    { return Emq6Operand(smMode, OPSIZE_BIT, sm, 8 * (byte + 50 * p) + bit); };
    const auto smx = [&](OPERAND_SIZE eSize, DWORD byte) { return Emq6Operand(smMode, eSize, sm, byte + 50 * p); };
    const ADDRESS_STRUCT start = config.GetStartingAddress();
    const DWORD s = start.m_ulOffset;
    const auto n = static_cast<DWORD>(config.CalculateConfigSize());
    const DWORD last = s + n - 1;
    const auto at = [&](OPERAND_SIZE eSize, DWORD offset)
    { return Emq6Operand(start.m_eMode, eSize, start.m_eArea, offset); };
    const auto lastBit = [&](DWORD bit) { return at(OPSIZE_BIT, 8 * last + bit); };
    const ADDRESS_STRUCT entries[AddressCount] = {sm8(222, 7),
                                                  sm8(223, 1),
                                                  sm8(223, 2),
                                                  smx(OPSIZE_BYTE, 224),
                                                  smx(OPSIZE_BYTE, 225),
                                                  smx(OPSIZE_DWORD, 226),
                                                  smx(OPSIZE_DWORD, 230),
                                                  smx(OPSIZE_BYTE, 234),
                                                  sm8(234, 7),
                                                  smx(OPSIZE_BYTE, 245),
                                                  smx(OPSIZE_DWORD, 246),
                                                  start,
                                                  at(OPSIZE_DWORD, s + 62),
                                                  at(OPSIZE_DWORD, s + 66),
                                                  at(OPSIZE_DWORD, s + 74),
                                                  at(start.m_eSize, s + 78),
                                                  at(OPSIZE_DWORD, s + 80),
                                                  at(OPSIZE_DWORD, s + 84),
                                                  lastBit(0),
                                                  lastBit(1),
                                                  at(OPSIZE_WORD, s + n),
                                                  lastBit(2),
                                                  at(OPSIZE_WORD, s + n + 2),
                                                  lastBit(3),
                                                  lastBit(4)};
    for (int i = 0; i < AddressCount; ++i)
        m_Addresses[i] = entries[i];
}
