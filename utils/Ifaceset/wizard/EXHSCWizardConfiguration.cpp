// EXHSCWizardConfiguration: the counter's settings, steps and the texts the wizard shows.
#include "Ifaceset/wizard/EXHSCWizardConfiguration.h"

#include <Ifaceset/object/EXString.h>

// {D7DA54F3-65B0-44F5-BE22-0D727512AA7D}
const GUID g_exHSCWizardConfigurationID = {
    0xD7DA54F3, 0x65B0, 0x44F5, {0xBE, 0x22, 0x0D, 0x72, 0x75, 0x12, 0xAA, 0x7D}};

// The constructor, GetClsId and QueryBase use this same id, so they have to change together.
PD_REGISTER_FACTORY(EXHSCWizardConfiguration, g_exHSCWizardConfigurationID)

namespace
{
constexpr WIZARD_CONFIG_TYPE HscType = WIZ_KIND_HIGH_SPEED_COUNTER;
// Modes 1 to 11 use this id plus the mode: mode 11 gives 10095, just below the text of mode 12.
constexpr int ModeTextBase = 10084;
constexpr int ModeTwelveTextId = 10096;
constexpr int SubroutineTextId = 10016;
constexpr int InterruptTextId = 10017;

// Makes the unsigned double word 0 with which both the preset and the current value start.
COperand LiteralDoubleWordZero()
{
    COperand operand;
    operand.m_nKind = OPERAND_LITERAL;
    operand.m_Literal.m_eType = LITERAL_UNSIGNED;
    operand.m_Literal.m_eSize = OPSIZE_DWORD;
    operand.m_Literal.m_Data.m_ulValue = 0;
    return operand;
}

CString FormatText(int nId, const CString& value)
{
    CString text;
    // The loaded text is the format and needs one %s. The casts pass plain character pointers,
    // because a variadic call does not convert objects by itself.
    text.Format(static_cast<LPCSTR>(EXString(nId)), static_cast<LPCSTR>(value));
    return text;
}
} // namespace

EXHSCWizardConfiguration::EXHSCWizardConfiguration(PdObject* pContainer)
    : PdWizardConfiguration(HscType, pContainer), m_Preset(LiteralDoubleWordZero()), m_Current(LiteralDoubleWordZero())
{
    Register(g_exHSCWizardConfigurationID, &EXHSCWizardConfiguration::Factory);
}

// The base constructor copies the base part and the assignment the members of this class, so a new
// member belongs in operator=.
EXHSCWizardConfiguration::EXHSCWizardConfiguration(const EXHSCWizardConfiguration& other) : PdWizardConfiguration(other)
{
    *this = other;
}

EXHSCWizardConfiguration::~EXHSCWizardConfiguration() = default;

// A null source, or one that does not answer to this class's id, changes nothing.
PdObject& EXHSCWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther = static_cast<const EXHSCWizardConfiguration*>(pSource->QueryBase(g_exHSCWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EXHSCWizardConfiguration& EXHSCWizardConfiguration::operator=(const EXHSCWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    m_nCounter = other.m_nCounter;
    m_nMode = other.m_nMode;
    m_strInitName = other.m_strInitName;
    m_nDirection = other.m_nDirection;
    m_nResetLevel = other.m_nResetLevel;
    m_nStartLevel = other.m_nStartLevel;
    m_nRate = other.m_nRate;
    m_Preset = other.m_Preset;
    m_Current = other.m_Current;
    m_bCvEqPvAttached = other.m_bCvEqPvAttached;
    m_strCvEqPvName = other.m_strCvEqPvName;
    m_bDirectionAttached = other.m_bDirectionAttached;
    m_strDirectionName = other.m_strDirectionName;
    m_bExternalResetAttached = other.m_bExternalResetAttached;
    m_strExternalResetName = other.m_strExternalResetName;
    m_Steps = other.m_Steps;
    return *this;
}

const GUID& EXHSCWizardConfiguration::GetClsId() const
{
    return g_exHSCWizardConfigurationID;
}

// For its own id it returns a pointer of exactly this class, on which the static_cast from void*
// in operator= relies.
void* EXHSCWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exHSCWizardConfigurationID)
        return const_cast<EXHSCWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

PdObject* EXHSCWizardConfiguration::Clone() const
{
    return new EXHSCWizardConfiguration(*this);
}

PdObject* EXHSCWizardConfiguration::Factory()
{
    return PdMakeObject<EXHSCWizardConfiguration>();
}

// Mode 0 and modes above 12 fall through to text 10084.
CString EXHSCWizardConfiguration::GetCounterModeDescription(unsigned int nCounter, unsigned int nMode)
{
    if (nMode >= 1 && nMode <= 11)
        return EXString(ModeTextBase + static_cast<int>(nMode));
    if (nMode == 12)
    {
        CString text;
        // Only this mode's text depends on the counter: counter 0 puts 0 into it, any other
        // counter 1.
        text.Format(static_cast<LPCSTR>(EXString(ModeTwelveTextId)), nCounter != 0 ? 1 : 0);
        return text;
    }
    return EXString(ModeTextBase);
}

// m_strInitName gives a line in every case; an interrupt name gives one only when its attached
// flag is set.
void EXHSCWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    texts.Add(FormatText(SubroutineTextId, m_strInitName));
    if (m_bCvEqPvAttached != 0)
        texts.Add(FormatText(InterruptTextId, m_strCvEqPvName));
    if (m_bDirectionAttached != 0)
        texts.Add(FormatText(InterruptTextId, m_strDirectionName));
    if (m_bExternalResetAttached != 0)
        texts.Add(FormatText(InterruptTextId, m_strExternalResetName));
    // With a single step, even one with an interrupt, no step line is added.
    if (m_Steps.size() > 1)
    {
        for (const EXHSC_Step& step : m_Steps)
        {
            if (step.m_bInterruptAttached != 0)
                texts.Add(FormatText(InterruptTextId, step.m_strInterruptName));
        }
    }
}

namespace
{
// Maps a slot to the member that holds its name, so that SetPOUName and GetPOUName cannot
// disagree. Null means there is no such name: only the current set has names here.
CString* HscRoutineName(EXHSCWizardConfiguration& config, WIZ_NAME_SET set, int slot)
{
    if (set != WIZ_NAMES_CURRENT)
        return nullptr;
    switch (slot)
    {
    case WIZ_POU_HSC_INT0:
        return &config.m_strCvEqPvName;
    case WIZ_POU_HSC_INT1:
        return &config.m_strDirectionName;
    case WIZ_POU_HSC_INIT:
        return &config.m_strInitName;
    case WIZ_POU_HSC_INT2:
        return &config.m_strExternalResetName;
    default:
        return nullptr;
    }
}
} // namespace

bool EXHSCWizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    CString* pName = HscRoutineName(*this, set, slot);
    if (pName == nullptr)
        return false;
    *pName = name;
    return true;
}

CString EXHSCWizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    // The const_cast only lets the shared lookup be used; the name is copied, not changed.
    const CString* pName = HscRoutineName(const_cast<EXHSCWizardConfiguration&>(*this), set, slot);
    return pName != nullptr ? *pName : CString();
}
