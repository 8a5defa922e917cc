// EX_EMQ6WizardConfiguration: the position module's settings, limits and stored forms.
#include "Ifaceset/wizard/EX_EMQ6WizardConfiguration.h"

#include "win/Numbers.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// {E720EF20-C0E3-4173-9732-D15456976C12}
const GUID g_exEMQ6WizardConfigurationID = {
    0xE720EF20, 0xC0E3, 0x4173, {0x97, 0x32, 0xD1, 0x54, 0x56, 0x97, 0x6C, 0x12}};

PD_REGISTER_FACTORY(EX_EMQ6WizardConfiguration, g_exEMQ6WizardConfigurationID)

namespace
{
// Shared by the stored file record and the description record, so changing it makes both readers
// below refuse data written with the old number.
constexpr BYTE Emq6Format = 1;
// The key of the product version that holds the module's defaults.
constexpr LPCSTR Emq6DefaultsKey = "PositionModuleWizard";
} // namespace

// Registers the class id together with the factory function. The module defaults are not loaded
// here; InitializeFromRegistry does that and sets up the position base again with the same 4 and
// 25.
EX_EMQ6WizardConfiguration::EX_EMQ6WizardConfiguration(PdObject* pContainer)
    : EX_IMWizardConfiguration(PositionModuleType, pContainer), EX_PositionControlBase(4, 25)
{
    Register(g_exEMQ6WizardConfigurationID, &EX_EMQ6WizardConfiguration::Factory);
}

// The base copy constructors run first, then the assignment operator copies the members of this
// class. A new member therefore needs adding in the assignment operator only, and copies made by
// Clone pick it up from there.
EX_EMQ6WizardConfiguration::EX_EMQ6WizardConfiguration(const EX_EMQ6WizardConfiguration& other)
    : EX_IMWizardConfiguration(other), EX_PositionControlBase(other)
{
    *this = other;
}

EX_EMQ6WizardConfiguration::~EX_EMQ6WizardConfiguration() = default;

// Assigns from an object whose concrete type is unknown. A null source, or one that does not
// answer to this class id, leaves the target unchanged.
PdObject& EX_EMQ6WizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // QueryBase hands back a void pointer made from this exact class. With two base classes the
    // address of a base part can differ, so the cast has to name the same class that QueryBase
    // returned.
    if (auto* pOther =
            static_cast<const EX_EMQ6WizardConfiguration*>(pSource->QueryBase(g_exEMQ6WizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_EMQ6WizardConfiguration& EX_EMQ6WizardConfiguration::operator=(const EX_EMQ6WizardConfiguration& other)
{
    if (this == &other)
        return *this;
    // The target keeps its own profile index offset. It is saved before the base assignments,
    // which may overwrite it, and put back at the end, so everything else is copied but this
    // value.
    const int profileIndexOffset = m_nProfileIndexOffset;
    EX_IMWizardConfiguration::operator=(other);
    EX_PositionControlBase::operator=(other);
    m_bLmtPlusActiveLevel = other.m_bLmtPlusActiveLevel;
    m_bLmtMinusActiveLevel = other.m_bLmtMinusActiveLevel;
    m_bStpActiveLevel = other.m_bStpActiveLevel;
    m_bRpsActiveLevel = other.m_bRpsActiveLevel;
    m_nFilterTime1 = other.m_nFilterTime1;
    m_nFilterTime2 = other.m_nFilterTime2;
    m_bOutputPolarity = other.m_bOutputPolarity;
    m_bDirectionalConfig = other.m_bDirectionalConfig;
    m_nLmtPlusResponse = other.m_nLmtPlusResponse;
    m_nLmtMinusResponse = other.m_nLmtMinusResponse;
    m_nStpResponse = other.m_nStpResponse;
    m_bUseReferencePoint = other.m_bUseReferencePoint;
    m_lRpFastSpeedPulses = other.m_lRpFastSpeedPulses;
    m_lRpSlowSpeedPulses = other.m_lRpSlowSpeedPulses;
    m_fRpFastSpeedEngr = other.m_fRpFastSpeedEngr;
    m_fRpSlowSpeedEngr = other.m_fRpSlowSpeedEngr;
    m_bRpSearchDirection = other.m_bRpSearchDirection;
    m_bRpApproachDirection = other.m_bRpApproachDirection;
    m_nRpSearchSequence = other.m_nRpSearchSequence;
    m_nRpzCount = other.m_nRpzCount;
    m_fRpOffsetEngr = other.m_fRpOffsetEngr;
    m_nRpOffsetPulses = other.m_nRpOffsetPulses;
    m_nBacklashPulses = other.m_nBacklashPulses;
    m_fBacklashEngr = other.m_fBacklashEngr;
    for (int i = 0; i < NameCount; ++i)
    {
        m_strNames[i] = other.m_strNames[i];
        m_strNewNames[i] = other.m_strNewNames[i];
    }
    m_ConfigBuffer = other.m_ConfigBuffer;
    m_SpeedBuffer = other.m_SpeedBuffer;
    m_InteractiveBuffer = other.m_InteractiveBuffer;
    m_nProfileIndexOffset = profileIndexOffset;
    return *this;
}

const GUID& EX_EMQ6WizardConfiguration::GetClsId() const
{
    return g_exEMQ6WizardConfigurationID;
}

// Answers for its own id and passes other ids up the base chain. The const is cast away because
// the interface returns a plain void pointer even from a const object.
void* EX_EMQ6WizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exEMQ6WizardConfigurationID)
        return const_cast<EX_EMQ6WizardConfiguration*>(this);
    return EX_IMWizardConfiguration::QueryBase(clsid);
}

// Returns a new heap object that the caller has to dispose of.
PdObject* EX_EMQ6WizardConfiguration::Clone() const
{
    return new EX_EMQ6WizardConfiguration(*this);
}

PdObject* EX_EMQ6WizardConfiguration::Factory()
{
    return PdMakeObject<EX_EMQ6WizardConfiguration>();
}

// Resets the object and fills it with the module defaults. The result only tells whether the
// defaults key was found: 1 if so, 0 if the fallbacks were used throughout. The object is filled
// in either case.
int EX_EMQ6WizardConfiguration::InitializeFromRegistry()
{
    Empty();
    EX_PositionControlBase::Initialize(4, 25);
    ReleaseTransferBuffers();
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    // Either a missing machine object or a missing child key ends up as a null key, which the two
    // readers below turn into their fallback values.
    CRegDeclKey* pKey = pMachine != nullptr ? pMachine->m_Product.m_Version.GetChildKey(Emq6DefaultsKey) : nullptr;
    // Without the machine's settings the fallbacks still make a usable configuration.
    const auto readInt = [pKey](LPCSTR name, int fallback)
    { return pKey != nullptr ? pKey->ReadIntValue(name, fallback) : fallback; };
    const auto readReal = [pKey](LPCSTR name, double fallback)
    {
        if (pKey == nullptr)
            return fallback;
        CString text;
        pKey->ReadStringValue(name, text, "");
        char* pEnd = nullptr;
        const double value = ZelNumbers::ReadDouble(static_cast<LPCSTR>(text), &pEnd);
        // The fallback is used for empty text, for text where no number could be read at the
        // start, and for infinity or NaN. Characters following a number that was read do not
        // trigger it.
        return text.IsEmpty() || pEnd == static_cast<LPCSTR>(text) || !std::isfinite(value) ? fallback : value;
    };
    ValidateAndSetAccelTime(readInt("AccelTime", 1000));
    ValidateAndSetDecelTime(readInt("DecelTime", 1000));
    ValidateAndSetJerkTime(readInt("JerkTime", 0));
    // Only a stored 1 selects engineering units; any other number selects pulses.
    SetUseEngineeringUnits(readInt("UseEngineeringUnits", 1) == 1 ? 1 : 0);
    m_nFilterTime1 = m_nFilterTime2 = readInt("DefaultFilterTime", 6);
    m_bLmtPlusActiveLevel = m_bLmtMinusActiveLevel = m_bStpActiveLevel = m_bRpsActiveLevel =
        readInt("DefaultActiveLevel", 0);
    ValidateAndSetMaxSpeedPulses(static_cast<unsigned long>(readInt("MaxSpeed", 200000)));
    ValidateAndSetStartSpeedPulses(static_cast<unsigned long>(readInt("StartSpeed", 10000)));
    // The jog speed starts out equal to the start speed, so the start speed has to be set before
    // these two lines.
    ValidateAndSetJogSpeedPulses(GetStartSpeedPulses());
    ValidateAndSetJogSpeedEngr(GetStartSpeedEngr());
    m_dJogIncrement = readInt("JogIncrement", 1);
    // Two thirds of the maximum speed, so this must follow the maximum speed setting: 200000 gives
    // 400000 / 3 = 133333 after integer division. The product is formed in unsigned 32-bit
    // arithmetic, where overflow wraps instead of being undefined.
    m_lRpFastSpeedPulses =
        static_cast<LONG>(static_cast<uint32_t>(2U * static_cast<uint32_t>(GetMaxSpeedPulses())) / 3U);
    m_lRpSlowSpeedPulses = static_cast<LONG>(GetStartSpeedPulses());
    m_fBacklashEngr = static_cast<float>(readReal("Backlash", 0.0));
    m_nRpSearchSequence = readInt("RPSearchSequence", 1);
    ValidateAndSetPulsesPerRevolution(readInt("PulsesPerRevolution", 10000));
    ValidateAndSetUnitsPerRevolution(static_cast<float>(readReal("UnitsPerRevolution", 1.0)));
    m_bRpSearchDirection = readInt("RPSearchDirection", 1);
    m_bRpApproachDirection = readInt("RPApproachDirection", 0);
    CString units = "cm";
    if (pKey != nullptr)
        pKey->ReadStringValue("EngineeringUnit", units, "cm");
    ValidateAndSetEngineeringUnitsString(units);
    m_nLmtPlusResponse = m_nLmtMinusResponse = readInt("LimPosResponse", 1);
    m_nStpResponse = readInt("StopResponse", 1);
    m_fRpOffsetEngr = static_cast<float>(readReal("RPOffset", 0.0));
    m_nRpzCount = readInt("RPZCount", 1);
    m_bDirectionalConfig = readInt("DirectionalConfig", 0);
    m_bOutputPolarity = readInt("Polarity", 0);
    m_fRpFastSpeedEngr = m_fRpSlowSpeedEngr = 0.0F;
    m_nBacklashPulses = 0;
    m_nRpOffsetPulses = 0;
    return pKey != nullptr ? 1 : 0;
}

// The limit is 200000 pulses, returned in the unit currently selected. With engineering units and
// a ratio of 10000 pulses per unit the result is 20. A ratio of zero gives 0 instead of a division
// by zero.
float EX_EMQ6WizardConfiguration::GetMaxLegalSpeed() const
{
    if (UseEngineeringUnits() == 0)
        return 200000.0F;
    const float ratio = GetPulsesPerEngrUnit();
    return ratio != 0.0F ? 200000.0F / ratio : 0.0F;
}

// Picks the lowest speed that goes with a given top speed, or with the configured maximum when
// useGiven is 0. The steps are defined in pulses, so engineering values are converted to pulses
// first and the result is converted back. With a ratio of 10000, a top speed of 5 becomes 50000
// pulses, which selects 500 and returns 0.05.
double EX_EMQ6WizardConfiguration::GetMinSpeed(int useGiven, double speed, double /*b*/) const
{
    double p = useGiven != 0 ? speed : m_dMaxSpeed;
    const double ratio = GetPulsesPerEngrUnit();
    const bool engr = UseEngineeringUnits() != 0;
    if (engr)
        p *= ratio;
    // Converting a double that does not fit into long long is undefined, and 9.2e18 lies just
    // below that limit. Values that are too large or not finite count as 0 and so fall into the
    // lowest step. The fraction is cut off, so 2000.9 still selects 20.
    const long long top = std::isfinite(p) && std::fabs(p) < 9.2e18 ? static_cast<long long>(p) : 0;
    double minimum = top <= 2000 ? 20.0 : top <= 10000 ? 100.0 : top <= 50000 ? 500.0 : 2000.0;
    if (engr)
        minimum = ratio != 0.0 ? minimum / ratio : 0.0;
    return minimum;
}

// Values outside 0 to 3 all share the text of the default branch.
CString EX_EMQ6WizardConfiguration::GetRpSearchSequenceString() const
{
    switch (m_nRpSearchSequence)
    {
    case 0:
        return EXString(12609);
    case 1:
        return EXString(12668);
    case 2:
        return EXString(12612);
    case 3:
        return EXString(12610);
    default:
        return EXString(12611);
    }
}

// Packs the flags into one byte, leaving bits 4 and 5 clear. Any nonzero flag sets its bit:
// directional config, stop level and plus limit level together give 0x80 + 0x08 + 0x01 = 0x89.
// DecodeInOutConfig uses the same positions, so both must change together.
BYTE EX_EMQ6WizardConfiguration::GenerateInOutConfigByte() const
{
    return static_cast<BYTE>((m_bDirectionalConfig != 0 ? 0x80 : 0) | (m_bOutputPolarity != 0 ? 0x40 : 0) |
                             (m_bStpActiveLevel != 0 ? 0x08 : 0) | (m_bRpsActiveLevel != 0 ? 0x04 : 0) |
                             (m_bLmtMinusActiveLevel != 0 ? 0x02 : 0) | (m_bLmtPlusActiveLevel != 0 ? 0x01 : 0));
}

// The search sequence shares the byte with the two directions, and only its low four bits fit. The
// fallback defaults, search direction 1, approach direction 0 and sequence 1, give 0x81.
BYTE EX_EMQ6WizardConfiguration::GenerateRPConfigByte() const
{
    return static_cast<BYTE>((m_bRpSearchDirection != 0 ? 0x80 : 0) | (m_bRpApproachDirection != 0 ? 0x40 : 0) |
                             (m_nRpSearchSequence & 0x0F));
}

// The first filter time goes into the high nibble and the second into the low one, so the default
// of 6 for both gives 0x66. Higher bits are dropped.
BYTE EX_EMQ6WizardConfiguration::GenerateFilterTimeConfigByte() const
{
    return static_cast<BYTE>(((m_nFilterTime1 & 0x0F) << 4) | (m_nFilterTime2 & 0x0F));
}

void EX_EMQ6WizardConfiguration::DecodeInOutConfig(BYTE value)
{
    m_bDirectionalConfig = (value >> 7) & 1;
    m_bOutputPolarity = (value >> 6) & 1;
    m_bStpActiveLevel = (value >> 3) & 1;
    m_bRpsActiveLevel = (value >> 2) & 1;
    m_bLmtMinusActiveLevel = (value >> 1) & 1;
    m_bLmtPlusActiveLevel = value & 1;
}

// The use of a reference point has no bit of its own in this byte. It is derived from the
// sequence: 0x81 has sequence 1 and turns it on, while 0x80 has sequence 0 and turns it off.
void EX_EMQ6WizardConfiguration::DecodeRPConfig(BYTE value)
{
    m_bRpSearchDirection = (value >> 7) & 1;
    m_bRpApproachDirection = (value >> 6) & 1;
    m_nRpSearchSequence = value & 0x0F;
    m_bUseReferencePoint = m_nRpSearchSequence != 0 ? 1 : 0;
}

void EX_EMQ6WizardConfiguration::DecodeFilterTimeConfig(BYTE value)
{
    // Code 4 is read as 3, so 0x64 decodes to 6 and 3, and generating the byte again from these
    // gives 0x63.
    auto code = [](int nibble) { return nibble == 4 ? 3 : nibble; };
    m_nFilterTime1 = code(value >> 4);
    m_nFilterTime2 = code(value & 0x0F);
}

// Writes the two base parts, the format byte, the names, the profiles and then the settings. The
// record carries no field tags, so Retrieve depends on the same order and widths. The new names
// and the transfer buffers are not stored.
void EX_EMQ6WizardConfiguration::Store(CCompMemFile& file) const
{
    EX_IMWizardConfiguration::Store(file);
    EX_PositionControlBase::Store(file);
    file.WriteByte(Emq6Format);
    for (const CString& name : m_strNames)
        file.WriteWordString(name);
    StoreProfiles(file);
    // Each of these settings takes one byte, so only values from 0 to 255 survive storing and
    // reading back. The list in Retrieve must keep the same sequence.
    for (int value : {m_bLmtPlusActiveLevel, m_bLmtMinusActiveLevel, m_bStpActiveLevel, m_bRpsActiveLevel,
                      m_nFilterTime1, m_nFilterTime2, m_bOutputPolarity, m_bDirectionalConfig, m_nLmtPlusResponse,
                      m_nLmtMinusResponse, m_nStpResponse, m_bUseReferencePoint})
        file.WriteByte(static_cast<BYTE>(value));
    file.WriteLong(m_lRpFastSpeedPulses);
    file.WriteLong(m_lRpSlowSpeedPulses);
    file.WriteLong(m_nBacklashPulses);
    file.WriteFloat(m_fRpFastSpeedEngr);
    file.WriteFloat(m_fRpSlowSpeedEngr);
    file.WriteFloat(m_fBacklashEngr);
    file.WriteByte(static_cast<BYTE>(m_bRpApproachDirection));
    file.WriteByte(static_cast<BYTE>(m_bRpSearchDirection));
    file.WriteLong(m_nRpSearchSequence);
    file.WriteFloat(m_fRpOffsetEngr);
    file.WriteLong(m_nRpOffsetPulses);
    file.WriteLong(m_nRpzCount);
}

int EX_EMQ6WizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (EX_IMWizardConfiguration::Retrieve(file) == 0)
    {
        // The older layout is not read: refused as an unknown record.
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    }
    EX_PositionControlBase::Retrieve(file);
    if (file.ReadByte() != Emq6Format)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    for (CString& name : m_strNames)
    {
        // Read into a temporary first, so that a name longer than the limit refuses the record
        // before it can replace the current name.
        CString read;
        file.ReadWordString(read);
        if (read.GetLength() > MotionProfile::MaxNameLength)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        name = read;
    }
    RetrieveProfiles(file);
    for (int* pValue : {&m_bLmtPlusActiveLevel, &m_bLmtMinusActiveLevel, &m_bStpActiveLevel, &m_bRpsActiveLevel,
                        &m_nFilterTime1, &m_nFilterTime2, &m_bOutputPolarity, &m_bDirectionalConfig,
                        &m_nLmtPlusResponse, &m_nLmtMinusResponse, &m_nStpResponse, &m_bUseReferencePoint})
        *pValue = file.ReadByte();
    m_lRpFastSpeedPulses = file.ReadLong();
    m_lRpSlowSpeedPulses = file.ReadLong();
    m_nBacklashPulses = file.ReadLong();
    m_fRpFastSpeedEngr = file.ReadFloat();
    m_fRpSlowSpeedEngr = file.ReadFloat();
    m_fBacklashEngr = file.ReadFloat();
    // The approach direction comes before the search direction here, as in Store; swapping the two
    // lines would exchange the settings without any error.
    m_bRpApproachDirection = file.ReadByte();
    m_bRpSearchDirection = file.ReadByte();
    m_nRpSearchSequence = file.ReadLong();
    m_fRpOffsetEngr = file.ReadFloat();
    m_nRpOffsetPulses = file.ReadLong();
    m_nRpzCount = file.ReadLong();
    return 1;
}

// Must agree with what CreateDescriptionParam writes. The 2 covers the format byte and the zero
// byte after it, and each name counts its length plus 4, so a name of eight characters takes 12.
int EX_EMQ6WizardConfiguration::GetDescriptionParamSize() const
{
    int size = EX_IMWizardConfiguration::GetDescriptionParamSize() + 2;
    for (const CString& name : m_strNames)
        size += 4 + name.GetLength();
    return size;
}

void EX_EMQ6WizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    EX_IMWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, Emq6Format);
    PutByte(pCursor, 0);
    for (const CString& name : m_strNames)
        PutString(pCursor, name);
    // The caller gets the cursor back where it started and must advance by the size itself.
    pCursor = pEntry;
}

// Description data carries only the base part, a version byte and the names, so everything is
// first reset to the defaults. On a refusal the result is 0 and the reader is back at its starting
// position, but the object has already been reset.
int EX_EMQ6WizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    InitializeFromRegistry();
    if (EX_IMWizardConfiguration::InitFromDescriptionParam(cursor) == 0)
    {
        cursor.SetPosition(pEntry);
        return 0;
    }
    if (cursor.ReadByte() != Emq6Format)
    {
        cursor.SetPosition(pEntry);
        return 0;
    }
    // This is the byte that CreateDescriptionParam writes as 0 right after the format.
    SetVersion(1, cursor.ReadByte());
    for (CString& name : m_strNames)
        cursor.ReadString(name);
    return 1;
}

// Common lookup for the setter and getter below. It yields null for a slot out of range and for
// the former names, which this class does not keep. Any set other than the new names means the
// current ones. The pointer refers into this object, so it must not outlive it.
CString* EX_EMQ6WizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    if (slot < 0 || slot >= NameCount || set == WIZ_NAMES_FORMER)
        return nullptr;
    return set == WIZ_NAMES_NEW ? &m_strNewNames[slot] : &m_strNames[slot];
}

bool EX_EMQ6WizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    CString* pName = POUNameOf(set, slot);
    if (pName == nullptr)
        return false;
    *pName = name;
    return true;
}

// The const is cast away only to share the lookup; the name is just read. An invalid slot or set
// returns an empty string, which callers cannot tell from a name that is itself empty.
CString EX_EMQ6WizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    const CString* pName = const_cast<EX_EMQ6WizardConfiguration*>(this)->POUNameOf(set, slot);
    return pName != nullptr ? *pName : CString();
}
