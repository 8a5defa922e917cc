// EXPIDWizardConfiguration: a PID loop's settings, its stored forms and legacy layouts, its
// sample timer and the texts of its components.
#include "Ifaceset/wizard/EXPIDWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CDumpContext.h>
#include <afx/CFile.h>

#include <bit>

// {3F6719CE-E8ED-4F72-8FA7-5ACCD051BB36}
const GUID g_exPIDWizardConfigurationID = {
    0x3F6719CE, 0xE8ED, 0x4F72, {0x8F, 0xA7, 0x5A, 0xCC, 0xD0, 0x51, 0xBB, 0x36}};

PD_REGISTER_FACTORY(EXPIDWizardConfiguration, g_exPIDWizardConfigurationID)

namespace
{
constexpr WIZARD_CONFIG_TYPE PidType = WIZ_KIND_PID;
// Store and CreateDescriptionParam both write this version, and both readers refuse a higher one.
// In the stream, the auto-tune options exist from version 2 on, so a further field needs a new
// version and the same kind of check in Retrieve.
constexpr BYTE PidVersion = 2;
// Version of the sample timer's compact address inside the stream, counted apart from PidVersion.
// Version 0 has a 16-bit offset, and versions 0 and 1 use another numbering for sizes above 8.
// Retrieve converts both.
constexpr BYTE PidAddressVersion = 2;
constexpr DWORD LegacyAddressRecord = 48;
constexpr int PidDefaultNameTextId = 15600;
constexpr int PidExtensionTextId = 15610;
constexpr int PidSubroutineTextId = 10016;
constexpr int PidInterruptTextId = 10017;
constexpr int PidTimedInterruptTextId = 18836;
constexpr int PidTimerTextId = 18835;
constexpr int PidSymbolTableTextId = 12925;
constexpr int PidDataPageTextId = 10400;
// GetCompletionUsageText joins these texts in this order into one format string, so the order also
// decides which text gets which argument.
constexpr int PidUsageTextIds[] = {10186, 10397, 10398};
// Runs in step with PidPageIds: entry i here is the caption of page i there, and
// AddTreeNodesForConfig walks both with one index.
constexpr int PidPageTextIds[] = {18998, 18999, 19000};
constexpr int PidPageIds[] = {333, 334, 335};
constexpr int PidAnalogOutputTextId = 10317;
constexpr int PidDigitalOutputTextId = 10318;
constexpr int PidScalingTextId = 10319;
constexpr int PidOtherScalingTextId = 10320;

// Start value for the sample timer, sample counter, mode bit and symbol addresses until a load or
// an assignment replaces it. The area is AREA_NONE, so GetInterruptTimerType matches none of its
// special cases for such an address.
ADDRESS_STRUCT PidUndefinedAddress()
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(3);
    a.m_eSize = OPSIZE_UNDEFINED;
    a.m_eArea = AREA_NONE;
    a.m_ulOffset = 0;
    return a;
}

// Writes four 32-bit values, 16 bytes in all, in the order mode, size, area, offset.
// PidReadAddress16 has to read them back in the same order, as the stream carries no field tags.
void PidWriteAddress16(CCompMemFile& file, const ADDRESS_STRUCT& a)
{
    file.WriteLong(static_cast<LONG>(a.m_eMode));
    file.WriteLong(static_cast<LONG>(a.m_eSize));
    file.WriteLong(static_cast<LONG>(a.m_eArea));
    file.WriteLong(static_cast<LONG>(a.m_ulOffset));
}

ADDRESS_STRUCT PidReadAddress16(CCompMemFile& file)
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadLong());
    a.m_eSize = static_cast<OPERAND_SIZE>(file.ReadLong());
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadLong());
    a.m_ulOffset = file.ReadDWord();
    return a;
}

// The 48-byte address record of the legacy layouts: bytes 4 to 19 are mode, size, area and
// offset.
ADDRESS_STRUCT PidReadLegacyAddress(CCompMemFile& file)
{
    // The first four bytes are read and dropped, because the address proper starts at byte 4.
    file.ReadDWord();
    const ADDRESS_STRUCT a = PidReadAddress16(file);
    // 4 dropped bytes and 16 address bytes leave 48 - 20 = 28. They are read as well, so that the
    // next field starts at the right place.
    BYTE rest[LegacyAddressRecord - 20];
    file.ReadBytes(rest, sizeof rest);
    return a;
}

ADDRESS_STRUCT PidGetAddress16(EX_DescriptionReader& cursor)
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(cursor.ReadLong());
    a.m_eSize = static_cast<OPERAND_SIZE>(cursor.ReadLong());
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(cursor.ReadLong());
    a.m_ulOffset = cursor.ReadDWord();
    return a;
}

// Does for the in-memory parameter what PidReadLegacyAddress does for the stream: drops 4 bytes,
// takes 16 and passes over the last 28.
ADDRESS_STRUCT PidGetLegacyAddress(EX_DescriptionReader& cursor)
{
    cursor.ReadDWord();
    const ADDRESS_STRUCT a = PidGetAddress16(cursor);
    // The 28 bytes are asked for before the position moves, since SetPosition is given a plain
    // pointer computed here.
    cursor.Require(LegacyAddressRecord - 20);
    cursor.SetPosition(cursor.GetPosition() + (LegacyAddressRecord - 20));
    return a;
}

// Takes the pointer by reference so that each put continues where the last one ended. The order
// has to match PidGetAddress16.
void PidPutAddress16(BYTE*& p, const ADDRESS_STRUCT& a)
{
    EX_DescriptionWriter::PutDWord(p, static_cast<DWORD>(a.m_eMode));
    EX_DescriptionWriter::PutDWord(p, static_cast<DWORD>(a.m_eSize));
    EX_DescriptionWriter::PutDWord(p, static_cast<DWORD>(a.m_eArea));
    EX_DescriptionWriter::PutDWord(p, a.m_ulOffset);
}

// Stores the bit pattern of the float and not its rounded value: 1.0F goes out as 0x3F800000, and
// PidGetFloat turns the same bits back into 1.0F.
void PidPutFloat(BYTE*& p, float value)
{
    EX_DescriptionWriter::PutDWord(p, std::bit_cast<DWORD>(value));
}

float PidGetFloat(EX_DescriptionReader& cursor)
{
    return std::bit_cast<float>(cursor.ReadDWord());
}
} // namespace

// Gives the ten addresses one common start value, a direct double word at offset 0 of area L. They
// are therefore identical until a caller sets each one's own area, size and offset.
EXPIDParams::EXPIDParams()
{
    for (ADDRESS_STRUCT* p :
         {&Setpoint_R, &PV_I, &Auto_Manual, &ManualOutput, &Output, &HighAlarm, &LowAlarm, &ModuleErr, &Tmp_DI, &Tmp_R})
    {
        p->m_eMode = ADDR_DIRECT;
        p->m_eSize = OPSIZE_DWORD;
        p->m_eArea = AREA_L;
        p->m_ulOffset = 0;
    }
}

// Sets up the addresses, the registration and the identifier. The wizard's default numbers are not
// assigned in this body; InitializeFromRegistry does that, and Retrieve or
// InitFromDescriptionParam brings in stored ones.
EXPIDWizardConfiguration::EXPIDWizardConfiguration(PdObject* pContainer)
    : PdWizardConfiguration(PidType, pContainer), m_SampleTimer(PidUndefinedAddress()),
      m_SampleCounter(PidUndefinedAddress()), m_ModeBit(PidUndefinedAddress())
{
    Register(g_exPIDWizardConfigurationID, &EXPIDWizardConfiguration::Factory);
    for (ADDRESS_STRUCT& a : m_SymbolAddresses)
        a = PidUndefinedAddress();
    SetUniqueIdentifier(m_nLoopNumber);
}

// Copies the base parts in the initialiser list, then leaves the members to operator=, so that the
// list of members to copy is kept in one place. The assignment also runs the base assignment
// again.
EXPIDWizardConfiguration::EXPIDWizardConfiguration(const EXPIDWizardConfiguration& other)
    : PdWizardConfiguration(other), PdWizardKind(other)
{
    *this = other;
}

EXPIDWizardConfiguration::~EXPIDWizardConfiguration() = default;

// Assigns from an object known only by its base type. A null source, or one whose QueryBase does
// not answer to this class id, leaves the object as it was.
PdObject& EXPIDWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // QueryBase returns void*, so this cast is valid only because the override below hands out a
    // pointer of exactly this class for this id.
    if (auto* pOther = static_cast<const EXPIDWizardConfiguration*>(pSource->QueryBase(g_exPIDWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

// Copies member by member, and the copy constructor and Clone depend on it. A new member has to be
// added here too, or clones will silently miss its value.
EXPIDWizardConfiguration& EXPIDWizardConfiguration::operator=(const EXPIDWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    PdWizardConfiguration::operator=(other);
    // Every member of the loop is a plain value.
    m_nMoveToLoopNumber = other.m_nMoveToLoopNumber;
    // The pending names and row numbers are copied as well, although Store leaves them out. A
    // clone thus keeps an edit that is still in progress, which a store and reload would lose.
    m_strNewSubroutineName = other.m_strNewSubroutineName;
    m_strNewInterruptName = other.m_strNewInterruptName;
    m_nFirstLoopRow = other.m_nFirstLoopRow;
    m_nLastLoopRow = other.m_nLastLoopRow;
    m_InterruptId = other.m_InterruptId;
    for (int i = 0; i < SYM_COUNT; ++i)
        m_SymbolAddresses[i] = other.m_SymbolAddresses[i];
    m_nLoopNumber = other.m_nLoopNumber;
    m_SampleTimer = other.m_SampleTimer;
    m_nReserved = other.m_nReserved;
    m_fSetpointHigh = other.m_fSetpointHigh;
    m_fSetpointLow = other.m_fSetpointLow;
    m_fSampleTime = other.m_fSampleTime;
    m_fGain = other.m_fGain;
    m_fIntegralTime = other.m_fIntegralTime;
    m_fDerivativeTime = other.m_fDerivativeTime;
    m_fGain2 = other.m_fGain2;
    m_fIntegralTime2 = other.m_fIntegralTime2;
    m_fDerivativeTime2 = other.m_fDerivativeTime2;
    m_fAutoTuneHysteresis = other.m_fAutoTuneHysteresis;
    m_fAutoTuneDeviation = other.m_fAutoTuneDeviation;
    m_nAutoTuneOptions = other.m_nAutoTuneOptions;
    m_fInitialOutputStep = other.m_fInitialOutputStep;
    m_fWatchdogTime = other.m_fWatchdogTime;
    m_nResponseOption = other.m_nResponseOption;
    m_nInputScaling = other.m_nInputScaling;
    m_bInput20Percent = other.m_bInput20Percent;
    m_bInputFiltering = other.m_bInputFiltering;
    m_nOutputScaling = other.m_nOutputScaling;
    m_bOutput20Percent = other.m_bOutput20Percent;
    m_nOutputType = other.m_nOutputType;
    m_fDutyCycle = other.m_fDutyCycle;
    m_nInputLow = other.m_nInputLow;
    m_nInputHigh = other.m_nInputHigh;
    m_fOutputLow = other.m_fOutputLow;
    m_fOutputHigh = other.m_fOutputHigh;
    m_bLowAlarm = other.m_bLowAlarm;
    m_fLowAlarmLimit = other.m_fLowAlarmLimit;
    m_bHighAlarm = other.m_bHighAlarm;
    m_fHighAlarmLimit = other.m_fHighAlarmLimit;
    m_bModuleError = other.m_bModuleError;
    m_nAnalogModulePosition = other.m_nAnalogModulePosition;
    m_bManualControl = other.m_bManualControl;
    m_strSubroutineName = other.m_strSubroutineName;
    m_strInterruptName = other.m_strInterruptName;
    m_nPIDTableLength = other.m_nPIDTableLength;
    m_bKeepInterrupt = other.m_bKeepInterrupt;
    m_SampleCounter = other.m_SampleCounter;
    m_ModeBit = other.m_ModeBit;
    return *this;
}

const GUID& EXPIDWizardConfiguration::GetClsId() const
{
    return g_exPIDWizardConfigurationID;
}

// Answers its own id with a pointer to this class and passes other ids up the base chain. The
// const is cast away because the interface returns a plain void*, so callers must keep to the
// constness of the object they asked.
void* EXPIDWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exPIDWizardConfigurationID)
        return const_cast<EXPIDWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

// Returns a new object made by the copy constructor; the caller takes it over.
PdObject* EXPIDWizardConfiguration::Clone() const
{
    return new EXPIDWizardConfiguration(*this);
}

PdObject* EXPIDWizardConfiguration::Factory()
{
    return PdMakeObject<EXPIDWizardConfiguration>();
}

// Puts the loop into the wizard's start state, with the settings below coming from constants. The
// base is emptied first, so that its reset cannot undo the values set here. The result is always
// 1.
int EXPIDWizardConfiguration::InitializeFromRegistry()
{
    PdWizardConfiguration::Empty();
    SetExistingConfiguration(0);
    // The loop starts with number -1, and a real number has to be set before texts built from it,
    // such as the default name, make sense.
    SetLoopNumber(-1);
    ResetUnstored();
    m_nReserved = 1;
    m_fSetpointHigh = 100.0F;
    m_fSetpointLow = 0.0F;
    m_fSampleTime = 1.0F;
    m_fGain = 1.0F;
    m_fIntegralTime = 10.0F;
    m_fDerivativeTime = 0.0F;
    m_fGain2 = 1.0F;
    m_fIntegralTime2 = 10.0F;
    m_fDerivativeTime2 = 0.0F;
    m_fAutoTuneHysteresis = 0.02F;
    m_fAutoTuneDeviation = 0.08F;
    m_nAutoTuneOptions = 3;
    m_fInitialOutputStep = 0.1F;
    m_fWatchdogTime = 7200.0F;
    m_nResponseOption = 1;
    m_nInputScaling = 0;
    m_bInput20Percent = 0;
    m_nOutputScaling = 0;
    m_bOutput20Percent = 0;
    m_nOutputType = 0;
    m_fDutyCycle = 1.0F;
    m_nInputLow = 0;
    m_nInputHigh = 32000;
    m_fOutputLow = 0.0F;
    m_fOutputHigh = 32000.0F;
    m_bLowAlarm = 0;
    m_fLowAlarmLimit = 0.1F;
    m_bHighAlarm = 0;
    m_fHighAlarmLimit = 0.9F;
    m_bModuleError = 0;
    m_nAnalogModulePosition = 0;
    m_bManualControl = 0;
    // New loops get the auto-tune table length, while both legacy readers set LegacyTableLength,
    // because their layouts hold no length.
    m_nPIDTableLength = AutoTuneTableLength;
    m_bKeepInterrupt = 0;
    return 1;
}

// Clears the pending move, the pending names and the row range, which Store does not write.
// Retrieve calls it last, so that a reused object does not carry an old edit into the loaded loop.
void EXPIDWizardConfiguration::ResetUnstored()
{
    m_nMoveToLoopNumber = -1;
    m_strNewSubroutineName.Empty();
    m_strNewInterruptName.Empty();
    m_nFirstLoopRow = -1;
    m_nLastLoopRow = -1;
}

// Writes the base record, the version byte and then the fields back to back without tags. Order
// and width are the whole format: each write must have a read of the same size at the same place
// in Retrieve or PidReadSettings, otherwise every later field shifts.
void EXPIDWizardConfiguration::Store(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    file.WriteByte(PidVersion);
    file.WriteLong(m_nLoopNumber);
    file.WriteByte(static_cast<BYTE>(m_nReserved));
    file.WriteFloat(m_fSetpointHigh);
    file.WriteFloat(m_fSetpointLow);
    file.WriteFloat(m_fSampleTime);
    // The sample timer has its own compact form: version, mode and size take one byte each, area
    // and offset four each, 11 bytes in all. The sample counter and mode bit further down use the
    // 16-byte form without a version.
    file.WriteByte(PidAddressVersion);
    file.WriteByte(static_cast<BYTE>(m_SampleTimer.m_eMode));
    file.WriteByte(static_cast<BYTE>(m_SampleTimer.m_eSize));
    file.WriteDWord(static_cast<DWORD>(m_SampleTimer.m_eArea));
    file.WriteDWord(m_SampleTimer.m_ulOffset);
    file.WriteWord(static_cast<WORD>(m_nInputScaling));
    file.WriteByte(static_cast<BYTE>(m_bInput20Percent));
    file.WriteByte(static_cast<BYTE>(m_bInputFiltering));
    file.WriteWord(static_cast<WORD>(m_nOutputScaling));
    file.WriteByte(static_cast<BYTE>(m_bOutput20Percent));
    file.WriteWord(static_cast<WORD>(m_nOutputType));
    file.WriteFloat(m_fDutyCycle);
    file.WriteLong(m_nInputLow);
    file.WriteLong(m_nInputHigh);
    file.WriteFloat(m_fOutputLow);
    file.WriteFloat(m_fOutputHigh);
    file.WriteByte(static_cast<BYTE>(m_bLowAlarm));
    file.WriteFloat(m_fLowAlarmLimit);
    file.WriteByte(static_cast<BYTE>(m_bHighAlarm));
    file.WriteFloat(m_fHighAlarmLimit);
    file.WriteByte(static_cast<BYTE>(m_bModuleError));
    file.WriteWord(m_nAnalogModulePosition);
    file.WriteByte(static_cast<BYTE>(m_bManualControl));
    file.WriteWordString(m_strSubroutineName);
    file.WriteWordString(m_strInterruptName);
    file.WriteByte(static_cast<BYTE>(m_bKeepInterrupt));
    PidWriteAddress16(file, m_SampleCounter);
    PidWriteAddress16(file, m_ModeBit);
    file.WriteFloat(m_fGain2);
    file.WriteFloat(m_fIntegralTime2);
    file.WriteFloat(m_fDerivativeTime2);
    file.WriteFloat(m_fAutoTuneDeviation);
    // This value is in the stream from version 2 on, and it sits between two floats. Retrieve must
    // therefore skip the read for older streams and not merely ignore the value.
    file.WriteLong(m_nAutoTuneOptions);
    file.WriteFloat(m_fAutoTuneHysteresis);
    file.WriteFloat(m_fInitialOutputStep);
    file.WriteFloat(m_fWatchdogTime);
    file.WriteLong(m_nResponseOption);
    file.WriteLong(m_nPIDTableLength);
}

namespace
{
// Fields 6 to 17 of the stream, shared by the current and the legacy layout.
void PidReadSettings(CCompMemFile& file, EXPIDWizardConfiguration& c)
{
    // Scaling and output type are words in the stream but single bytes in the description
    // parameter, which is why PidGetSettingBytes exists beside this function.
    c.m_nInputScaling = file.ReadWord();
    c.m_bInput20Percent = file.ReadByte();
    c.m_bInputFiltering = file.ReadByte();
    c.m_nOutputScaling = file.ReadWord();
    c.m_bOutput20Percent = file.ReadByte();
    c.m_nOutputType = file.ReadWord();
    c.m_fDutyCycle = file.ReadFloat();
    c.m_nInputLow = file.ReadLong();
    c.m_nInputHigh = file.ReadLong();
    c.m_fOutputLow = file.ReadFloat();
    c.m_fOutputHigh = file.ReadFloat();
    // Here each alarm flag is followed by its own limit, low alarm first. The description
    // parameter puts both flags first and then the high limit before the low one, so the two
    // orders must not be mixed.
    c.m_bLowAlarm = file.ReadByte();
    c.m_fLowAlarmLimit = file.ReadFloat();
    c.m_bHighAlarm = file.ReadByte();
    c.m_fHighAlarmLimit = file.ReadFloat();
    c.m_bModuleError = file.ReadByte();
    c.m_nAnalogModulePosition = file.ReadWord();
}
} // namespace

// Reads the old layout, which has no version byte of its own and carries the data page address and
// the symbol table name among the loop's fields. The second gain set, the auto-tune values and the
// watchdog time are not in it and keep what the object held before the call.
void EXPIDWizardConfiguration::RetrieveLegacy(CCompMemFile& file)
{
    SetLoopNumber(file.ReadLong());
    const ADDRESS_STRUCT dataPage = PidReadLegacyAddress(file);
    // Just the offset of the record is used; its mode, size and area are dropped.
    SetStartingAddress(static_cast<int>(dataPage.m_ulOffset));
    m_nReserved = file.ReadByte();
    m_fSetpointHigh = file.ReadFloat();
    m_fSetpointLow = file.ReadFloat();
    m_fSampleTime = file.ReadFloat();
    m_SampleTimer = PidReadLegacyAddress(file);
    PidReadSettings(file, *this);
    // A third address record stands here in the old layout. Its value is not kept, but its 48
    // bytes must be consumed before the manual control flag can be read.
    PidReadLegacyAddress(file);
    m_bManualControl = file.ReadByte();
    file.ReadWordString(m_strSubroutineName);
    file.ReadWordString(m_strInterruptName);
    CString symbolTable;
    file.ReadWordString(symbolTable);
    SetSymTableName(symbolTable);
    m_bKeepInterrupt = file.ReadByte();
    m_SampleCounter = PidReadAddress16(file);
    m_ModeBit = PidReadAddress16(file);
    m_nPIDTableLength = LegacyTableLength;
}

// Loads either layout. A zero result from the base selects the legacy one, which is accepted for
// major version 0 alone. An unknown version throws after the base has already read its part, so
// the object may then be partly changed.
int EXPIDWizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0)
    {
        if (GetVersion().m_byMajor != 0)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        RetrieveLegacy(file);
    }
    else
    {
        const BYTE version = file.ReadByte();
        if (version > PidVersion)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        SetLoopNumber(file.ReadLong());
        m_nReserved = file.ReadByte();
        m_fSetpointHigh = file.ReadFloat();
        m_fSetpointLow = file.ReadFloat();
        m_fSampleTime = file.ReadFloat();
        const BYTE addressVersion = file.ReadByte();
        m_SampleTimer.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadByte());
        BYTE size = file.ReadByte();
        // Before address version 2, size codes above 8 had half their present value: a stored 16
        // becomes 32, while 8 and below stay as they are.
        if (addressVersion < 2 && size > 8)
            size = static_cast<BYTE>(size * 2);
        m_SampleTimer.m_eSize = static_cast<OPERAND_SIZE>(size);
        m_SampleTimer.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
        // Address version 0 kept the offset in two bytes, later ones use four. Reading the wrong
        // width would shift everything after it.
        m_SampleTimer.m_ulOffset = addressVersion == 0 ? file.ReadWord() : file.ReadDWord();
        PidReadSettings(file, *this);
        m_bManualControl = file.ReadByte();
        file.ReadWordString(m_strSubroutineName);
        file.ReadWordString(m_strInterruptName);
        m_bKeepInterrupt = file.ReadByte();
        m_SampleCounter = PidReadAddress16(file);
        m_ModeBit = PidReadAddress16(file);
        m_fGain2 = file.ReadFloat();
        m_fIntegralTime2 = file.ReadFloat();
        m_fDerivativeTime2 = file.ReadFloat();
        m_fAutoTuneDeviation = file.ReadFloat();
        // The read happens only when the field is present, so an older stream goes straight on to
        // the hysteresis. The fallback 3 is the default that InitializeFromRegistry uses.
        m_nAutoTuneOptions = version >= 2 ? file.ReadLong() : 3;
        m_fAutoTuneHysteresis = file.ReadFloat();
        m_fInitialOutputStep = file.ReadFloat();
        m_fWatchdogTime = file.ReadFloat();
        m_nResponseOption = file.ReadLong();
        m_nPIDTableLength = file.ReadLong();
    }
    // An unnamed configuration gets a default name built from the loop number. This has to come
    // after both branches, as each of them sets that number.
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    ResetUnstored();
    return 1;
}

// The fixed fields written after the base part add up to 100 bytes, which leaves 8 of the 108
// beyond the characters of the two names. A field added to CreateDescriptionParam must raise the
// constant by its width.
int EXPIDWizardConfiguration::GetDescriptionParamSize() const
{
    return PdWizardConfiguration::GetDescriptionParamSize() + 108 + m_strSubroutineName.GetLength() +
           m_strInterruptName.GetLength();
}

// Writes the parameter from where the base left the cursor, then puts the cursor back to its entry
// position. A caller that wants to write on behind the parameter must advance by its size itself.
void EXPIDWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    PdWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, PidVersion);
    // Second half of the version pair; InitFromDescriptionParam hands both bytes to SetVersion.
    PutByte(pCursor, 0);
    PutString(pCursor, m_strSubroutineName);
    PutString(pCursor, m_strInterruptName);
    // The loop number has one byte here, a range of 0 to 255, while the stream stores it as a
    // long.
    PutByte(pCursor, static_cast<BYTE>(m_nLoopNumber));
    PutByte(pCursor, static_cast<BYTE>(m_nReserved));
    PidPutFloat(pCursor, m_fSetpointHigh);
    PidPutFloat(pCursor, m_fSetpointLow);
    PidPutFloat(pCursor, m_fSampleTime);
    // Just the area and offset of the timer are written. Its mode and size are not kept, and the
    // reader fills in a direct byte address.
    PutDWord(pCursor, static_cast<DWORD>(m_SampleTimer.m_eArea));
    PutDWord(pCursor, m_SampleTimer.m_ulOffset);
    PutByte(pCursor, static_cast<BYTE>(m_nInputScaling));
    PutByte(pCursor, static_cast<BYTE>(m_bInput20Percent));
    PutByte(pCursor, static_cast<BYTE>(m_bInputFiltering));
    PutByte(pCursor, static_cast<BYTE>(m_nOutputScaling));
    PutByte(pCursor, static_cast<BYTE>(m_bOutput20Percent));
    PutByte(pCursor, static_cast<BYTE>(m_nOutputType));
    PidPutFloat(pCursor, m_fDutyCycle);
    PutDWord(pCursor, static_cast<DWORD>(m_nInputLow));
    PutDWord(pCursor, static_cast<DWORD>(m_nInputHigh));
    PidPutFloat(pCursor, m_fOutputLow);
    PidPutFloat(pCursor, m_fOutputHigh);
    PutByte(pCursor, static_cast<BYTE>(m_bLowAlarm));
    PutByte(pCursor, static_cast<BYTE>(m_bHighAlarm));
    PidPutFloat(pCursor, m_fHighAlarmLimit);
    PidPutFloat(pCursor, m_fLowAlarmLimit);
    PutByte(pCursor, static_cast<BYTE>(m_bModuleError));
    PutByte(pCursor, static_cast<BYTE>(m_nAnalogModulePosition));
    PutByte(pCursor, static_cast<BYTE>(m_bManualControl));
    PutByte(pCursor, static_cast<BYTE>(m_bKeepInterrupt));
    PutDWord(pCursor, static_cast<DWORD>(m_nPIDTableLength));
    PidPutAddress16(pCursor, m_SampleCounter);
    PidPutAddress16(pCursor, m_ModeBit);
    // Undoes the advance of all the puts above, the base part included.
    pCursor = pEntry;
}

namespace
{
// Row 8 of the parameter: the six single-byte settings.
void PidGetSettingBytes(EX_DescriptionReader& cursor, EXPIDWizardConfiguration& c)
{
    c.m_nInputScaling = cursor.ReadByte();
    c.m_bInput20Percent = cursor.ReadByte();
    c.m_bInputFiltering = cursor.ReadByte();
    c.m_nOutputScaling = cursor.ReadByte();
    c.m_bOutput20Percent = cursor.ReadByte();
    c.m_nOutputType = cursor.ReadByte();
}
} // namespace

// Tries the current form first and, if the base does not accept it, the legacy form from the same
// position. It returns 1 on success. On refusal it returns 0 with the cursor back at its entry
// position, so the caller can offer the same bytes to another reader.
int EXPIDWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    if (PdWizardConfiguration::InitFromDescriptionParam(cursor) != 0)
    {
        const BYTE version = cursor.ReadByte();
        // The version byte is read before the type is checked, and the position reset below takes
        // that back too. A newer version is refused at once and not tried as a legacy parameter.
        if (GetConfigType() != PidType || version > PidVersion)
        {
            // The base may have taken another type from the data, so this object's own type is put
            // back before the refusal. Other fields the base has read are not restored.
            SetConfigType(PidType);
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetVersion(version, cursor.ReadByte());
        cursor.ReadString(m_strSubroutineName);
        cursor.ReadString(m_strInterruptName);
        SetLoopNumber(cursor.ReadByte());
        m_nReserved = cursor.ReadByte();
        m_fSetpointHigh = PidGetFloat(cursor);
        m_fSetpointLow = PidGetFloat(cursor);
        m_fSampleTime = PidGetFloat(cursor);
        m_SampleTimer.m_eMode = ADDR_DIRECT;
        m_SampleTimer.m_eSize = OPSIZE_BYTE;
        m_SampleTimer.m_eArea = static_cast<MEMORY_AREA_MASK>(cursor.ReadDWord());
        m_SampleTimer.m_ulOffset = cursor.ReadDWord();
        PidGetSettingBytes(cursor, *this);
        m_fDutyCycle = PidGetFloat(cursor);
        m_nInputLow = cursor.ReadLong();
        m_nInputHigh = cursor.ReadLong();
        m_fOutputLow = PidGetFloat(cursor);
        m_fOutputHigh = PidGetFloat(cursor);
        m_bLowAlarm = cursor.ReadByte();
        m_bHighAlarm = cursor.ReadByte();
        m_fHighAlarmLimit = PidGetFloat(cursor);
        m_fLowAlarmLimit = PidGetFloat(cursor);
        m_bModuleError = cursor.ReadByte();
        m_nAnalogModulePosition = cursor.ReadByte();
        m_bManualControl = cursor.ReadByte();
        m_bKeepInterrupt = cursor.ReadByte();
        m_nPIDTableLength = cursor.ReadLong();
        m_SampleCounter = PidGetAddress16(cursor);
        m_ModeBit = PidGetAddress16(cursor);
        return 1;
    }

    // The legacy parameter, from where the cursor stood.
    cursor.SetPosition(pEntry);
    // The legacy form opens with the type as a word and a version byte. Versions 0 and 1 are
    // known; any other version, or a foreign type, is refused with the cursor reset.
    const WORD type = cursor.ReadWord();
    const BYTE version = cursor.ReadByte();
    if (type != PidType || version > 1)
    {
        SetConfigType(PidType);
        cursor.SetPosition(pEntry);
        return 0;
    }
    SetConfigType(PidType);
    SetVersion(version, cursor.ReadByte());
    cursor.ReadString(m_strSubroutineName);
    cursor.ReadString(m_strInterruptName);
    CString symbolTable;
    // Version 1 carries the symbol table's name at this place, ahead of the loop number. Version 0
    // has none, so reading one there would swallow the fields that follow.
    if (version == 1)
        cursor.ReadString(symbolTable);
    SetLoopNumber(cursor.ReadByte());
    // For version 0 the name is derived from the loop number, so this must come after
    // SetLoopNumber: loop 3 gives PID3_SYM.
    if (version == 0)
        symbolTable.Format("PID%d_SYM", m_nLoopNumber);
    SetSymTableName(symbolTable);
    m_nReserved = cursor.ReadByte();
    m_fSetpointHigh = PidGetFloat(cursor);
    m_fSetpointLow = PidGetFloat(cursor);
    m_fSampleTime = PidGetFloat(cursor);
    SetStartingAddress(PidGetLegacyAddress(cursor));
    m_SampleTimer = PidGetLegacyAddress(cursor);
    PidGetSettingBytes(cursor, *this);
    m_fDutyCycle = PidGetFloat(cursor);
    m_nInputLow = cursor.ReadLong();
    m_nInputHigh = cursor.ReadLong();
    m_fOutputLow = PidGetFloat(cursor);
    m_fOutputHigh = PidGetFloat(cursor);
    m_bLowAlarm = cursor.ReadByte();
    m_bHighAlarm = cursor.ReadByte();
    m_fHighAlarmLimit = PidGetFloat(cursor);
    m_fLowAlarmLimit = PidGetFloat(cursor);
    m_bModuleError = cursor.ReadByte();
    m_nAnalogModulePosition = cursor.ReadByte();
    // Passes over a third address record whose value is not kept, as RetrieveLegacy does.
    PidGetLegacyAddress(cursor);
    m_bManualControl = cursor.ReadByte();
    m_bKeepInterrupt = cursor.ReadByte();
    m_SampleCounter = PidGetAddress16(cursor);
    m_ModeBit = PidGetAddress16(cursor);
    m_nPIDTableLength = LegacyTableLength;
    return 1;
}

// An empty base name is replaced by the text resource filled with the loop number; any other name
// goes to the base unchanged. The loop number must be set before an empty name is passed.
void EXPIDWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    if (name.IsEmpty())
        name.Format(static_cast<LPCSTR>(EXString(PidDefaultNameTextId)), m_nLoopNumber);
    PdWizardConfiguration::AssignDefaultName(name);
}

// The text id given by the caller is ignored, as this wizard has one title of its own.
CString EXPIDWizardConfiguration::GetWizardTitle(int /*nTextId*/, int bWithName) const
{
    return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
}

CString EXPIDWizardConfiguration::GetWizardUIExtensionString() const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(PidExtensionTextId)), m_nLoopNumber);
    return text;
}

// Adds five texts in a fixed order: subroutine, interrupt, timer, symbol table and data page. They
// are appended, so whatever the array already holds stays in front.
void EXPIDWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(PidSubroutineTextId)), static_cast<LPCSTR>(CurrentSubroutineName()));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(PidInterruptTextId)), static_cast<LPCSTR>(CurrentInterruptName()));
    texts.Add(text);
    const int nEvent = GetInterruptEventNumber();
    // The two timer texts take different third arguments, a number for a special memory timer and
    // a string otherwise, so text and argument list must be changed together. With SM offset 34
    // the event is 10 and the number is 0; with offset 35 the event is 11 and the number is 1.
    if (GetTimerType() == 1)
        text.Format(static_cast<LPCSTR>(EXString(PidTimedInterruptTextId)), nEvent,
                    static_cast<int>(m_SampleTimer.m_ulOffset), nEvent != 10 ? 1 : 0);
    else
        text.Format(static_cast<LPCSTR>(EXString(PidTimerTextId)), nEvent, static_cast<int>(m_SampleTimer.m_ulOffset),
                    static_cast<LPCSTR>(GetTimerResolutionString()));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(PidSymbolTableTextId)), static_cast<LPCSTR>(GetSymTableName()));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(PidDataPageTextId)), static_cast<int>(GetStartingAddressOffset()),
                GetEndingAddressOffset(), static_cast<LPCSTR>(GetDataPageName()));
    texts.Add(text);
}

CString EXPIDWizardConfiguration::GetCompletionUsageText() const
{
    CString format;
    // The parts are joined before formatting, so the two names are spread over the placeholders of
    // the whole text, subroutine first and interrupt second.
    for (int id : PidUsageTextIds)
        format += CString(EXString(id));
    CString text;
    text.Format(static_cast<LPCSTR>(format), static_cast<LPCSTR>(CurrentSubroutineName()),
                static_cast<LPCSTR>(CurrentInterruptName()));
    return text;
}

void EXPIDWizardConfiguration::AddTreeNodesForConfig()
{
    PdWizardConfiguration::AddTreeNodesForConfig();
    // The count 3 is the length of both PidPageTextIds and PidPageIds; a further page needs an
    // entry in each and a higher count.
    for (int i = 0; i < 3; ++i)
        AddPageNode(CString(EXString(PidPageTextIds[i])), PidPageIds[i], 0);
}

void EXPIDWizardConfiguration::Dump(CDumpContext& dc) const
{
    PdWizardConfiguration::Dump(dc);
    CString text;
    // Format takes variable arguments, so order and type must match the placeholders exactly.
    // Setpoints are printed low to high, although the stored forms hold the high one first.
    text.Format("Loop %d: table length %d, sample time %g s, gain %g, integral %g min, derivative %g min\r\n"
                "Setpoint %g to %g, input %d to %d, output %g to %g, output type %ld, alarms %d/%d\r\n"
                "Subroutine \"%s\", interrupt \"%s\", timer area 0x%lX offset %lu\r\n",
                m_nLoopNumber, m_nPIDTableLength, static_cast<double>(m_fSampleTime), static_cast<double>(m_fGain),
                static_cast<double>(m_fIntegralTime), static_cast<double>(m_fDerivativeTime),
                static_cast<double>(m_fSetpointLow), static_cast<double>(m_fSetpointHigh), m_nInputLow, m_nInputHigh,
                static_cast<double>(m_fOutputLow), static_cast<double>(m_fOutputHigh), static_cast<long>(m_nOutputType),
                m_bLowAlarm, m_bHighAlarm, static_cast<LPCSTR>(m_strSubroutineName),
                static_cast<LPCSTR>(m_strInterruptName), static_cast<unsigned long>(m_SampleTimer.m_eArea),
                static_cast<unsigned long>(m_SampleTimer.m_ulOffset));
    dc << text;
}

// The initialisation slot stands for the subroutine name and the execution slot for the interrupt
// name. WIZ_NAMES_NEW selects the pending pair, any other set the stored pair. Another slot
// changes nothing and returns false.
bool EXPIDWizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    if (slot != WIZ_POU_PID_INIT && slot != WIZ_POU_PID_EXE)
        return false;
    if (set == WIZ_NAMES_NEW)
        (slot == WIZ_POU_PID_INIT ? m_strNewSubroutineName : m_strNewInterruptName) = name;
    else
        (slot == WIZ_POU_PID_INIT ? m_strSubroutineName : m_strInterruptName) = name;
    return true;
}

// Mirrors SetPOUName with the same slot mapping. An unknown slot gives an empty string, which
// looks the same as a name that is not set.
CString EXPIDWizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    if (slot != WIZ_POU_PID_INIT && slot != WIZ_POU_PID_EXE)
        return CString();
    if (set == WIZ_NAMES_NEW)
        return slot == WIZ_POU_PID_INIT ? m_strNewSubroutineName : m_strNewInterruptName;
    return slot == WIZ_POU_PID_INIT ? m_strSubroutineName : m_strInterruptName;
}

// Two bytes per module position, starting at 8: position 0 gives 8, position 3 gives 14 and
// position 6 gives 20. Positions above 6 give 0.
int EXPIDWizardConfiguration::GetModulesSpecialMemoryOffset() const
{
    return m_nAnalogModulePosition <= 6 ? 8 + 2 * static_cast<int>(m_nAnalogModulePosition) : 0;
}

// Returns 1 for special memory and otherwise sorts by timer number: 2, 3 and 4 stand for the
// resolutions 1, 10 and 100. Timer 34 gives 3 and timer 40 gives 4.
TIMER_TYPE EXPIDWizardConfiguration::GetTimerType() const
{
    if (m_SampleTimer.m_eArea == AREA_SM)
        return 1;
    const unsigned long n = m_SampleTimer.m_ulOffset;
    if (n == 32 || n == 96)
        return 2;
    if ((n >= 33 && n <= 36) || (n >= 97 && n <= 100))
        return 3;
    if ((n >= 37 && n <= 63) || (n >= 101 && n <= 255))
        return 4;
    // Numbers outside the ranges, such as 5 or 300, fall back to type 2. So does the undefined
    // start address, whose offset is 0.
    return 2;
}

CString EXPIDWizardConfiguration::GetTimerResolutionString() const
{
    switch (GetTimerType())
    {
    case 2:
        return "1";
    case 3:
        return "10";
    case 4:
        return "100";
    // Reached for type 1, special memory, which has no timer resolution.
    // GetProjectComponentsStrings asks for this string only for the other types.
    default:
        return "INVALID";
    }
}

// Singles out three sources: timer 96, SM offset 34 and SM offset 35. Everything else gives 0,
// including timer 32 and an undefined address. The results serve as indexes in
// GetInterruptEventNumber.
INTERRUPT_TIMER_TYPE EXPIDWizardConfiguration::GetInterruptTimerType() const
{
    if (m_SampleTimer.m_eArea == AREA_T && m_SampleTimer.m_ulOffset == 96)
        return 1;
    if (m_SampleTimer.m_eArea == AREA_SM && m_SampleTimer.m_ulOffset == 34)
        return 2;
    if (m_SampleTimer.m_eArea == AREA_SM && m_SampleTimer.m_ulOffset == 35)
        return 3;
    return 0;
}

INTERRUPT_TIMER_EVENT EXPIDWizardConfiguration::GetInterruptEventNumber() const
{
    // Indexed by the 0 to 3 of GetInterruptTimerType, so the order must follow it: timer 96 gives
    // index 1 and event 22, SM offset 34 gives index 2 and event 10. Index 0, the fallback, gives
    // event 21.
    static constexpr int Events[] = {21, 22, 10, 11};
    return Events[GetInterruptTimerType()];
}

// Type 0 has its own text, and every other value shares the second one, so an unexpected type
// still yields a text.
CString EXPIDWizardConfiguration::GetScalingTypeString(ePID_SCALING_TYPE type)
{
    return CString(EXString(type == 0 ? PidScalingTextId : PidOtherScalingTextId));
}

// Type 0 is the analog output; any other value is reported as digital.
CString EXPIDWizardConfiguration::GetOutputTypeString(ePID_OUTPUT_TYPE type)
{
    return CString(EXString(type == 0 ? PidAnalogOutputTextId : PidDigitalOutputTextId));
}
