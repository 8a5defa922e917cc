// EX_PTOWizardConfiguration: the pulse output's settings, routine names and stored forms.
#include "Ifaceset/wizard/EX_PTOWizardConfiguration.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/codec/COperandTextSettings.h>
#include <Ifaceset/object/EXString.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>

// {80F3758B-E1BD-48C1-8D1C-383AAA3F9F98}
const GUID g_exPTOWizardConfigurationID = {
    0x80F3758B, 0xE1BD, 0x48C1, {0x8D, 0x1C, 0x38, 0x3A, 0xAA, 0x3F, 0x9F, 0x98}};

PD_REGISTER_FACTORY(EX_PTOWizardConfiguration, g_exPTOWizardConfigurationID)

namespace
{
constexpr BYTE PtoFormat = 0;
// The key of the product version that holds the pulse output's defaults.
constexpr LPCSTR PtoDefaultsKey = "PTOWizard";

CString* PtoNames(EX_PTOWizardConfiguration& config, int index)
{
    CString* names[] = {&config.m_strControlName, &config.m_strManualName, &config.m_strRunName,
                        &config.m_strLoadPositionName, &config.m_strAdvanceName};
    return names[index];
}
} // namespace

EX_PTOWizardConfiguration::EX_PTOWizardConfiguration(PdObject* pContainer)
    : PdWizardConfiguration(WIZ_KIND_PULSE_OUTPUTS, pContainer)
{
    Register(g_exPTOWizardConfigurationID, &EX_PTOWizardConfiguration::Factory);
    InitializeFromRegistry();
}

EX_PTOWizardConfiguration::EX_PTOWizardConfiguration(const EX_PTOWizardConfiguration& other)
    : PdWizardConfiguration(other), EX_PTOProfileModel(other), PdWizardKind(other)
{
    *this = other;
}

EX_PTOWizardConfiguration::~EX_PTOWizardConfiguration() = default;

PdObject& EX_PTOWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther = static_cast<const EX_PTOWizardConfiguration*>(pSource->QueryBase(g_exPTOWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_PTOWizardConfiguration& EX_PTOWizardConfiguration::operator=(const EX_PTOWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    PdWizardConfiguration::operator=(other);
    EX_PTOProfileModel::operator=(other);
    m_strControlName = other.m_strControlName;
    m_strRunName = other.m_strRunName;
    m_strAdvanceName = other.m_strAdvanceName;
    m_strManualName = other.m_strManualName;
    m_strLoadPositionName = other.m_strLoadPositionName;
    m_strNewControlName = other.m_strNewControlName;
    m_strNewManualName = other.m_strNewManualName;
    m_strNewRunName = other.m_strNewRunName;
    m_strNewLoadPositionName = other.m_strNewLoadPositionName;
    m_strNewAdvanceName = other.m_strNewAdvanceName;
    m_ePulseConfigType = other.m_ePulseConfigType;
    m_ePulseGenerator = other.m_ePulseGenerator;
    m_eTimeBase = other.m_eTimeBase;
    m_bUseHSC = other.m_bUseHSC;
    m_eNewGenerator = other.m_eNewGenerator;
    return *this;
}

const GUID& EX_PTOWizardConfiguration::GetClsId() const
{
    return g_exPTOWizardConfigurationID;
}

void* EX_PTOWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exPTOWizardConfigurationID)
        return const_cast<EX_PTOWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

PdObject* EX_PTOWizardConfiguration::Clone() const
{
    return new EX_PTOWizardConfiguration(*this);
}

PdObject* EX_PTOWizardConfiguration::Factory()
{
    return PdMakeObject<EX_PTOWizardConfiguration>();
}

void EX_PTOWizardConfiguration::SetPulseGenerator(ePULSE_GENERATOR generator)
{
    m_ePulseGenerator = generator;
    SetUniqueIdentifier(generator);
}

int EX_PTOWizardConfiguration::InitializeFromRegistry()
{
    EX_PositionControlBase::Initialize(MaxStepsPerProfile, MaxProfiles);
    Empty();
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    CRegDeclKey* pKey = pMachine != nullptr ? pMachine->m_Product.m_Version.GetChildKey(PtoDefaultsKey) : nullptr;
    // Without the machine's settings the fallbacks still make a usable configuration.
    const auto readInt = [pKey](LPCSTR name, int fallback)
    { return pKey != nullptr ? pKey->ReadIntValue(name, fallback) : fallback; };
    ValidateAndSetAccelTime(readInt("ACCEL_DECEL_Default", 1000));
    ValidateAndSetDecelTime(readInt("ACCEL_DECEL_Default", 1000));
    ValidateAndSetJerkTime(readInt("JerkTime", 0));
    ValidateAndSetMaxSpeedPulses(static_cast<unsigned long>(readInt("MAX_SPEED_Default", 100000)));
    ValidateAndSetStartSpeedPulses(static_cast<unsigned long>(readInt("SS_SPEED_Default", 5000)));
    ValidateAndSetJogSpeedPulses(GetStartSpeedPulses());
    ValidateAndSetJogIncrementEngr(readInt("JogIncrement", 1));
    m_ePulseConfigType = ePULSE_CONFIG_PTO;
    SetPulseGenerator(ePULSE_GENERATOR_0);
    m_eNewGenerator = ePULSE_GENERATOR_0;
    m_eTimeBase = eTIME_BASE_1;
    m_bUseHSC = 0;
    ResetRampFields();
    SetUseEngineeringUnits(0);
    return pKey != nullptr ? 1 : 0;
}

int EX_PTOWizardConfiguration::GetHSCNumber() const
{
    const ePULSE_GENERATOR generator = GetUpdateType() == 2 ? m_eNewGenerator : m_ePulseGenerator;
    return generator == ePULSE_GENERATOR_1 ? 3 : 0;
}

CString EX_PTOWizardConfiguration::GetPulseConfigTypeString() const
{
    return EXString(m_ePulseConfigType == ePULSE_CONFIG_PTO ? 12650 : 12651);
}

CString EX_PTOWizardConfiguration::GetTimeBaseString() const
{
    return EXString(m_eTimeBase == eTIME_BASE_0 ? 12652 : 12653);
}

int EX_PTOWizardConfiguration::NeedRunSubroutine() const
{
    return m_ePulseConfigType == ePULSE_CONFIG_PTO && GetNumProfiles() > 0 ? 1 : 0;
}

int EX_PTOWizardConfiguration::NeedSTOPSubroutine() const
{
    for (int i = 0; i < GetNumProfiles(); ++i)
    {
        if (GetProfile(i).GetMode() == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
            return 1;
    }
    return 0;
}

void EX_PTOWizardConfiguration::Store(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    EX_PositionControlBase::Store(file);
    file.WriteByte(PtoFormat);
    file.WriteWordString(m_strControlName);
    file.WriteWordString(m_strManualName);
    file.WriteWordString(m_strRunName);
    file.WriteWordString(m_strLoadPositionName);
    file.WriteWordString(m_strAdvanceName);
    StoreProfiles(file);
    file.WriteByte(static_cast<BYTE>(m_ePulseConfigType));
    file.WriteByte(static_cast<BYTE>(m_ePulseGenerator));
    file.WriteByte(static_cast<BYTE>(m_eTimeBase));
    file.WriteByte(static_cast<BYTE>(m_bUseHSC));
    file.WriteLong(m_nClockFrequency);
}

int EX_PTOWizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0 || EX_PositionControlBase::Retrieve(file) == 0)
        return 0;
    if (file.ReadByte() != PtoFormat)
        return 0;
    for (int i = 0; i < 5; ++i)
    {
        CString name;
        file.ReadWordString(name);
        if (name.GetLength() > MotionProfile::MaxNameLength)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        *PtoNames(*this, i) = name;
    }
    RetrieveProfiles(file);
    m_ePulseConfigType = static_cast<ePULSE_CONFIG_TYPE>(file.ReadByte());
    SetPulseGenerator(static_cast<ePULSE_GENERATOR>(file.ReadByte()));
    m_eTimeBase = static_cast<eTIME_BASE>(file.ReadByte());
    m_bUseHSC = file.ReadByte();
    m_nClockFrequency = file.ReadLong();
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

int EX_PTOWizardConfiguration::GetDescriptionParamSize() const
{
    int size = PdWizardConfiguration::GetDescriptionParamSize() + 30 + 4 * 5;
    auto& self = const_cast<EX_PTOWizardConfiguration&>(*this);
    for (int i = 0; i < 5; ++i)
        size += PtoNames(self, i)->GetLength();
    for (int i = 0; i < GetNumProfiles(); ++i)
    {
        const MotionProfile& profile = GetProfile(i);
        size += 1;
        switch (static_cast<int>(profile.GetMode()))
        {
        case MOTION_PROFILE_RELATIVE:
            size += 4 + 8 * profile.GetNumSteps();
            break;
        case MOTION_PROFILE_PTO_SINGLE_SPEED:
            size += 4;
            break;
        case MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED:
            size += 9;
            break;
        default:
            break;
        }
    }
    return size;
}

void EX_PTOWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    PdWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, PtoFormat);
    PutByte(pCursor, 0);
    PutByte(pCursor, static_cast<BYTE>(m_ePulseConfigType));
    PutByte(pCursor, static_cast<BYTE>(m_ePulseGenerator));
    PutByte(pCursor, static_cast<BYTE>(m_eTimeBase));
    PutByte(pCursor, static_cast<BYTE>(m_bUseHSC));
    PutDWord(pCursor, static_cast<DWORD>(m_nClockFrequency));
    PutDWord(pCursor, GetMaxSpeedPulses());
    PutDWord(pCursor, GetStartSpeedPulses());
    PutDWord(pCursor, static_cast<DWORD>(GetAccelTime()));
    PutDWord(pCursor, static_cast<DWORD>(GetDecelTime()));
    auto& self = const_cast<EX_PTOWizardConfiguration&>(*this);
    for (int i = 0; i < 5; ++i)
        PutString(pCursor, *PtoNames(self, i));
    PutDWord(pCursor, static_cast<DWORD>(GetNumProfiles()));
    for (int i = 0; i < GetNumProfiles(); ++i)
    {
        const MotionProfile& profile = GetProfile(i);
        PutByte(pCursor, static_cast<BYTE>(profile.GetMode()));
        const int mode = static_cast<int>(profile.GetMode());
        if (mode == MOTION_PROFILE_RELATIVE)
        {
            PutDWord(pCursor, static_cast<DWORD>(profile.GetNumSteps()));
            for (int s = 0; s < profile.GetNumSteps(); ++s)
            {
                PutDWord(pCursor, static_cast<DWORD>(profile.GetStep(s).m_lTargetPosPulses));
                PutDWord(pCursor, profile.GetStep(s).m_dwEndingSpeedPulses);
            }
        }
        else if (mode == MOTION_PROFILE_PTO_SINGLE_SPEED || mode == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
        {
            const MotionStep first = profile.GetNumSteps() > 0 ? profile.GetStep(0) : MotionStep();
            PutDWord(pCursor, first.m_dwEndingSpeedPulses);
            if (mode == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
            {
                PutByte(pCursor, static_cast<BYTE>(profile.GetInterruptEvent()));
                PutDWord(pCursor, static_cast<DWORD>(first.m_lTargetPosPulses));
            }
        }
    }
    pCursor = pEntry;
}

int EX_PTOWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    if (PdWizardConfiguration::InitFromDescriptionParam(cursor) == 0)
        return 0;
    const BYTE format = cursor.ReadByte();
    if (format != PtoFormat)
    {
        cursor.SetPosition(pEntry);
        return 0;
    }
    SetVersion(0, cursor.ReadByte());
    InitializeFromRegistry();
    m_ePulseConfigType = static_cast<ePULSE_CONFIG_TYPE>(cursor.ReadByte());
    SetPulseGenerator(static_cast<ePULSE_GENERATOR>(cursor.ReadByte()));
    m_eTimeBase = static_cast<eTIME_BASE>(cursor.ReadByte());
    m_bUseHSC = cursor.ReadByte();
    m_nClockFrequency = static_cast<int>(cursor.ReadDWord());
    ValidateAndSetMaxSpeedPulses(cursor.ReadDWord());
    ValidateAndSetStartSpeedPulses(cursor.ReadDWord());
    ValidateAndSetAccelTime(static_cast<int>(cursor.ReadDWord()));
    ValidateAndSetDecelTime(static_cast<int>(cursor.ReadDWord()));
    for (int i = 0; i < 5; ++i)
        cursor.ReadString(*PtoNames(*this, i));
    const DWORD count = cursor.ReadDWord();
    // Every profile takes at least its mode byte.
    cursor.Require(count);
    RemoveAllProfiles();
    for (DWORD i = 0; i < count; ++i)
    {
        MotionProfile profile(static_cast<MOTION_PROFILE_MODE>(cursor.ReadByte()));
        profile.RemoveAllSteps();
        const int mode = static_cast<int>(profile.GetMode());
        if (mode == MOTION_PROFILE_RELATIVE)
        {
            const DWORD steps = cursor.ReadDWord();
            cursor.Require(steps > 0xFFFFFFFFU / 8 ? 0xFFFFFFFFU : steps * 8);
            for (DWORD s = 0; s < steps; ++s)
            {
                MotionStep step;
                step.m_lTargetPosPulses = static_cast<LONG>(cursor.ReadDWord());
                step.m_dwEndingSpeedPulses = cursor.ReadDWord();
                profile.AddStep(step);
            }
        }
        else if (mode == MOTION_PROFILE_PTO_SINGLE_SPEED || mode == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
        {
            MotionStep step;
            step.m_dwEndingSpeedPulses = cursor.ReadDWord();
            if (mode == MOTION_PROFILE_PTO_SINGLE_SPEED_TRIGGERED)
            {
                profile.SetInterruptEvent(cursor.ReadByte());
                step.m_lTargetPosPulses = static_cast<LONG>(cursor.ReadDWord());
            }
            profile.AddStep(step);
        }
        AddProfile(profile);
    }
    return 1;
}

CString* EX_PTOWizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    if (set == WIZ_NAMES_FORMER)
        return nullptr;
    const bool bNew = set == WIZ_NAMES_NEW;
    switch (slot)
    {
    case 0:
        return bNew ? &m_strNewControlName : &m_strControlName;
    case 1:
        return bNew ? &m_strNewManualName : &m_strManualName;
    case 2:
        return bNew ? &m_strNewRunName : &m_strRunName;
    case 3:
        return bNew ? &m_strNewLoadPositionName : &m_strLoadPositionName;
    case 4:
        return bNew ? &m_strNewAdvanceName : &m_strAdvanceName;
    default:
        return nullptr;
    }
}

bool EX_PTOWizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    CString* pName = POUNameOf(set, slot);
    if (pName == nullptr)
        return false;
    *pName = name;
    return true;
}

CString EX_PTOWizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    const CString* pName = const_cast<EX_PTOWizardConfiguration*>(this)->POUNameOf(set, slot);
    return pName != nullptr ? *pName : CString();
}
