// EX_ASiWizardConfiguration: the AS-Interface master configuration, its slave records, its
// project stream (format 2, the older formats 0 and 1 and the legacy layout) and its
// description block.
#include "Ifaceset/wizard/EX_ASiWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/codec/COperandTextSettings.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>

// {5DD730A7-DFD2-4A58-943A-74B82019EFED}
const GUID g_exASiWizardConfigurationID = {
    0x5DD730A7, 0xDFD2, 0x4A58, {0x94, 0x3A, 0x74, 0xB8, 0x20, 0x19, 0xEF, 0xED}};

PD_REGISTER_FACTORY(EX_ASiWizardConfiguration, g_exASiWizardConfigurationID)

namespace
{
// Store writes this number and Retrieve refuses a higher one. A change to the stream layout needs
// a new number and a branch in Retrieve that still reads the older layouts.
constexpr BYTE AsiStreamFormat = 2;
// Likewise for the description block: CreateDescriptionParam writes it, and
// InitFromDescriptionParam refuses a higher one.
constexpr BYTE AsiBlockFormat = 1;
constexpr int AsiDefaultNameTextId = 15592;
constexpr int AsiUsageTextIds[] = {15236, 15299};
constexpr int AsiSubroutineTextId = 10016;
constexpr int AsiSymbolTableTextId = 12925;
constexpr int AsiMemoryTextId = 15245;
constexpr int AsiAnalogTextId = 15273;
constexpr int AsiCountTextId = 15615;
constexpr int AsiPageTextIds[] = {18983, 18984, 18985};
constexpr int AsiPageIds[] = {591, 593, 594};

// Indexed by profile minus 1, for profiles 1 to 15.
constexpr BYTE AsiStandardPatterns[15] = {0xF0, 0xE1, 0xF1, 0xC3, 0xF3, 0x87, 0xF7, 0xFF,
                                          0x0F, 0x1E, 0x1F, 0x3C, 0x3F, 0x78, 0x7F};
// Indexed by profile minus 16; the 13 entries cover profiles 16 to 28, and GetInOutPattern relies
// on IsABProfile accepting no others.
constexpr BYTE AsiABPatterns[13] = {0xF0, 0xE0, 0xC2, 0xF2, 0x86, 0xF6, 0xFE, 0x0E, 0x1E, 0x3C, 0x3E, 0x78, 0x7E};

// Gives the address members a definite value in the constructors, since Empty does not assign
// them.
ADDRESS_STRUCT AsiUndefined()
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(3);
    a.m_eSize = OPSIZE_UNDEFINED;
    a.m_eArea = AREA_NONE;
    a.m_ulOffset = 0;
    return a;
}

ADDRESS_STRUCT AsiDirect(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// An address takes eleven bytes: form, mode and size in one byte each, then area and offset in
// four each. AsiReadAddress must follow the same order.
void AsiWriteAddress(CCompMemFile& file, const ADDRESS_STRUCT& a)
{
    file.WriteByte(2);
    file.WriteByte(static_cast<BYTE>(a.m_eMode));
    file.WriteByte(static_cast<BYTE>(a.m_eSize));
    file.WriteDWord(static_cast<DWORD>(a.m_eArea));
    file.WriteDWord(a.m_ulOffset);
}

ADDRESS_STRUCT AsiReadAddress(CCompMemFile& file)
{
    const BYTE form = file.ReadByte();
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadByte());
    BYTE size = file.ReadByte();
    // Forms below 2 number the sizes above 8 differently, so these are doubled: a stored 16
    // becomes 32 in form 1 but stays 16 in form 2.
    if (form < 2 && size > 8)
        size = static_cast<BYTE>(size * 2);
    a.m_eSize = static_cast<OPERAND_SIZE>(size);
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    // Form 0 holds a two-byte offset, later forms a four-byte one. Reading the wrong width would
    // misplace everything after it.
    a.m_ulOffset = form == 0 ? file.ReadWord() : file.ReadDWord();
    return a;
}

// The older layouts have no form byte and store mode, size, area and offset as four full-width
// values. It therefore cannot detect by itself that it was given a newer address.
ADDRESS_STRUCT AsiReadRawAddress(CCompMemFile& file)
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadLong());
    a.m_eSize = static_cast<OPERAND_SIZE>(file.ReadLong());
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    a.m_ulOffset = file.ReadDWord();
    return a;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// ASIWIZ_ASI_SLAVE

void ASIWIZ_ASI_SLAVE::Initialize(eASIWIZ_SLAVE_TYPE type)
{
    // The address is not touched here; callers set it separately.
    m_nProfile = 255;
    m_nType = type;
    for (auto& s : m_Symbols)
    {
        s.m_strName.Empty();
        s.m_bFlag1 = 1;
        s.m_bFlag2 = 1;
    }
}

// The type always follows from the profile here, which is why neither the stream nor the
// description block stores it. Setting a profile by this route keeps the two in step.
void ASIWIZ_ASI_SLAVE::SetProfileAndType(ASIWIZ_SLAVE_PROFILE profile)
{
    m_nProfile = profile;
    m_nType = IsAnalogProfile(profile) ? 1 : 0;
}

int ASIWIZ_ASI_SLAVE::GetDefinedSymbolCount() const
{
    int n = 0;
    for (const auto& s : m_Symbols)
        n += s.m_strName.IsEmpty() ? 0 : 1;
    return n;
}

// Only the analog profiles 49 to 54 have channels, in two runs of 1, 2 and 4. Every other profile
// gives 0.
int ASIWIZ_ASI_SLAVE::GetNumberOfChannels(ASIWIZ_SLAVE_PROFILE profile)
{
    switch (profile)
    {
    case 49:
    case 52:
        return 1;
    case 50:
    case 53:
        return 2;
    case 51:
    case 54:
        return 4;
    default:
        return 0;
    }
}

// Digital profiles take their pattern from the tables. For analog ones the top bits are set, one
// per channel, so two channels give 0xC0. A profile that fits neither gives 0.
BYTE ASIWIZ_ASI_SLAVE::GetInOutPattern(ASIWIZ_SLAVE_PROFILE profile)
{
    if (profile >= 1 && profile <= 15)
        return AsiStandardPatterns[profile - 1];
    if (IsABProfile(profile))
        return AsiABPatterns[profile - 16];
    switch (GetNumberOfChannels(profile))
    {
    case 1:
        return 0x80;
    case 2:
        return 0xC0;
    case 4:
        return 0xF0;
    default:
        return 0;
    }
}

// Two runs of texts are computed and the rest listed: profile 28 gives 15228 and profile 51 gives
// 15185. An unlisted profile falls back to 15141.
int ASIWIZ_ASI_SLAVE::GetProfileTextId(ASIWIZ_SLAVE_PROFILE profile)
{
    if (profile >= 1 && profile <= 28)
        return 15200 + static_cast<int>(profile);
    if (profile >= 49 && profile <= 54)
        return 15183 + static_cast<int>(profile - 49);
    switch (profile)
    {
    case 64:
        return 15142;
    case 241:
        return 15147;
    case 242:
        return 15148;
    case 243:
        return 15282;
    case 244:
        return 15283;
    default:
        return 15141;
    }
}

int ASIWIZ_ASI_SLAVE::GetNumberOfChannels() const
{
    return GetNumberOfChannels(m_nProfile);
}

BYTE ASIWIZ_ASI_SLAVE::GetInOutPattern() const
{
    return GetInOutPattern(m_nProfile);
}

CString ASIWIZ_ASI_SLAVE::GetProfileStringA() const
{
    return CString(EXString(GetProfileTextId(m_nProfile)));
}

// Digital keys from 32 up are B addresses, shown as the key less 31: 36 becomes "5B". Below 32, a
// digital profile above 15 adds an A, as in "5A". Analog slaves show the bare number.
CString ASIWIZ_ASI_SLAVE::AddressString(BYTE key, eASIWIZ_SLAVE_TYPE type, ASIWIZ_SLAVE_PROFILE profile)
{
    CString text;
    if (type == 0 && key >= 32)
        text.Format("%dB", key - 31);
    else
    {
        text.Format("%d", key);
        if (type == 0 && profile > 15)
            text += "A";
    }
    return text;
}

CString ASIWIZ_ASI_SLAVE::GetAddressString() const
{
    return AddressString(m_byAddress, m_nType, m_nProfile);
}

void ASIWIZ_ASI_SLAVE::Store(CCompMemFile& file) const
{
    // Record format, checked by Retrieve. It is followed by the address, a two-byte profile and
    // the symbol count, so a record without symbols takes eight bytes.
    file.WriteByte(0);
    file.WriteByte(m_byAddress);
    file.WriteWord(static_cast<WORD>(m_nProfile));
    // The count covers named signals only and must match the entries the loop writes, because
    // ReadSymbols relies on it to find the end of the record.
    file.WriteDWord(static_cast<DWORD>(GetDefinedSymbolCount()));
    for (int i = 0; i < SymbolCount; ++i)
    {
        if (m_Symbols[i].m_strName.IsEmpty())
            continue;
        // Unnamed signals are skipped, so each name carries its index and returns to the same
        // signal on reading.
        file.WriteDWord(static_cast<DWORD>(i));
        file.WriteWordString(m_Symbols[i].m_strName);
    }
}

void ASIWIZ_ASI_SLAVE::ReadSymbols(CCompMemFile& file)
{
    const DWORD n = file.ReadDWord();
    // Six bytes is the least one entry can take: four for the index and two for an empty name. The
    // count is checked against that before the loop starts.
    file.RequireBytes(n, 6);
    for (DWORD k = 0; k < n; ++k)
    {
        const DWORD index = file.ReadDWord();
        CString name;
        file.ReadWordString(name);
        // A slave has eight signals; an index past them cannot come from a sound stream.
        if (index >= static_cast<DWORD>(SymbolCount))
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        m_Symbols[index].m_strName = name;
    }
    // A slave stored without names is marked as needing symbols.
    m_bNeedSymbol = n == 0 ? 1 : 0;
}

// Returns 0 for an unknown record format with only the format byte consumed. The stream is then
// inside a record, so the caller cannot go on to the next slave.
int ASIWIZ_ASI_SLAVE::Retrieve(CCompMemFile& file)
{
    if (file.ReadByte() != 0)
        return 0;
    m_byAddress = file.ReadByte();
    SetProfileAndType(file.ReadWord());
    ReadSymbols(file);
    return 1;
}

// The older record has no format byte and holds the profile in four bytes instead of two, so it
// takes at least nine bytes.
void ASIWIZ_ASI_SLAVE::RetrieveOld(CCompMemFile& file)
{
    m_byAddress = file.ReadByte();
    SetProfileAndType(file.ReadLong());
    ReadSymbols(file);
}

// ---------------------------------------------------------------------------------------------
// EX_ASiWizardConfiguration

EX_ASiWizardConfiguration::EX_ASiWizardConfiguration(PdObject* pContainer)
    : EX_IMWizardConfiguration(ASiType, pContainer), m_FirstModuleRegister(AsiUndefined()),
      m_SecondModuleRegister(AsiUndefined()), m_StatusByte(AsiUndefined()), m_ControlByte(AsiUndefined()),
      m_AnalogInputsStart(AsiUndefined()), m_AnalogOutputsStart(AsiUndefined()), m_SpareOperand(AsiUndefined())
{
    Register(g_exASiWizardConfigurationID, &EX_ASiWizardConfiguration::Factory);
    EX_ASiWizardConfiguration::Empty();
}

// The addresses start undefined and the assignment then does the copying, so construction and
// assignment share one list of members.
EX_ASiWizardConfiguration::EX_ASiWizardConfiguration(const EX_ASiWizardConfiguration& other)
    : EX_IMWizardConfiguration(other), m_FirstModuleRegister(AsiUndefined()), m_SecondModuleRegister(AsiUndefined()),
      m_StatusByte(AsiUndefined()), m_ControlByte(AsiUndefined()), m_AnalogInputsStart(AsiUndefined()),
      m_AnalogOutputsStart(AsiUndefined()), m_SpareOperand(AsiUndefined())
{
    *this = other;
}

EX_ASiWizardConfiguration::~EX_ASiWizardConfiguration() = default;

// Takes over the source only if QueryBase recognises it as this class. A null source or another
// kind of object leaves this one unchanged.
PdObject& EX_ASiWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // QueryBase returns an untyped pointer. The cast is valid because this GUID is answered with a
    // pointer to exactly this class.
    if (auto* pOther = static_cast<const EX_ASiWizardConfiguration*>(pSource->QueryBase(g_exASiWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_ASiWizardConfiguration& EX_ASiWizardConfiguration::operator=(const EX_ASiWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    // The base copies its own part first. Every member listed below is copied by hand, so a new
    // member has to be added here as well.
    EX_IMWizardConfiguration::operator=(other);
    m_FirstModuleRegister = other.m_FirstModuleRegister;
    m_SecondModuleRegister = other.m_SecondModuleRegister;
    m_StatusByte = other.m_StatusByte;
    m_ControlByte = other.m_ControlByte;
    m_AnalogInputsStart = other.m_AnalogInputsStart;
    m_AnalogOutputsStart = other.m_AnalogOutputsStart;
    m_strControlName = other.m_strControlName;
    m_strReadName = other.m_strReadName;
    m_strWriteName = other.m_strWriteName;
    m_strNewControlName = other.m_strNewControlName;
    m_strNewReadName = other.m_strNewReadName;
    m_strNewWriteName = other.m_strNewWriteName;
    m_bStandard = other.m_bStandard;
    m_bExtendedA = other.m_bExtendedA;
    m_bExtendedB = other.m_bExtendedB;
    m_bAnalog = other.m_bAnalog;
    m_nWizardFlag1 = other.m_nWizardFlag1;
    m_nInputSize = other.m_nInputSize;
    m_nOutputSize = other.m_nOutputSize;
    m_Slaves = other.m_Slaves;
    return *this;
}

// Unlike the assignment from PdObject, this casts without asking QueryBase. The caller must pass a
// configuration of this class or null.
void EX_ASiWizardConfiguration::Copy(const PdWizardConfiguration* pSource)
{
    if (pSource != nullptr)
        *this = *static_cast<const EX_ASiWizardConfiguration*>(pSource);
}

const GUID& EX_ASiWizardConfiguration::GetClsId() const
{
    return g_exASiWizardConfigurationID;
}

// Answers for its own GUID and leaves the others to the base, so the object can also be reached as
// one of its base classes.
void* EX_ASiWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exASiWizardConfigurationID)
        return const_cast<EX_ASiWizardConfiguration*>(this);
    return EX_IMWizardConfiguration::QueryBase(clsid);
}

// The copy is allocated with new and belongs to the caller.
PdObject* EX_ASiWizardConfiguration::Clone() const
{
    return new EX_ASiWizardConfiguration(*this);
}

PdObject* EX_ASiWizardConfiguration::Factory()
{
    return PdMakeObject<EX_ASiWizardConfiguration>();
}

void EX_ASiWizardConfiguration::Empty()
{
    PdWizardConfiguration::Empty();
    SetMoveToPosition(0);
    // An emptied configuration counts as having standard slaves only. GetDigitalSize then gives
    // 32, and CalculateConfigSize gives 0 + 0 + 32 + 1 = 33.
    m_bStandard = 1;
    m_bExtendedA = 0;
    m_bExtendedB = 0;
    m_bAnalog = 0;
    m_nWizardFlag1 = 0;
    m_nWizardFlag2 = 0;
    m_nInputSize = 0;
    m_nOutputSize = 0;
}

// The slave table is keyed by address: 1 to 31 for standard and A slaves, 32 to 62 for B slaves.
// Analog slaves do not count as standard.
int EX_ASiWizardConfiguration::HasStandardSlaves() const
{
    for (const auto& [key, slave] : m_Slaves)
        if (slave.GetType() == 0 && key < 32 && !ASIWIZ_ASI_SLAVE::IsABProfile(slave.GetProfile()))
            return 1;
    return 0;
}

int EX_ASiWizardConfiguration::HasASlaves() const
{
    for (const auto& [key, slave] : m_Slaves)
        if (key < 32 && ASIWIZ_ASI_SLAVE::IsABProfile(slave.GetProfile()))
            return 1;
    return 0;
}

// The key alone decides here, whatever the slave's type or profile.
int EX_ASiWizardConfiguration::HasBSlaves() const
{
    for (const auto& entry : m_Slaves)
        if (entry.first > 31)
            return 1;
    return 0;
}

int EX_ASiWizardConfiguration::HasAnalogSlaves() const
{
    return GetNumberAnalogSlaves() > 0 ? 1 : 0;
}

int EX_ASiWizardConfiguration::GetNumberDigitalSlaves() const
{
    int n = 0;
    for (const auto& entry : m_Slaves)
        n += entry.second.GetType() == 0 ? 1 : 0;
    return n;
}

int EX_ASiWizardConfiguration::GetNumberAnalogSlaves() const
{
    int n = 0;
    for (const auto& entry : m_Slaves)
        n += entry.second.GetType() == 1 ? 1 : 0;
    return n;
}

// Reads the stored flags, not the slave table, so the flags must be up to date. B slaves beside
// standard or A slaves need 64, any one group alone or standard with A needs 32, and none needs 0.
int EX_ASiWizardConfiguration::GetDigitalSize() const
{
    if (m_bExtendedB != 0 && (m_bStandard != 0 || m_bExtendedA != 0))
        return 64;
    if (m_bExtendedB != 0 || m_bStandard != 0 || m_bExtendedA != 0)
        return 32;
    return 0;
}

// With 32 each for analog inputs and outputs and 64 for the digital slaves, the result is 129.
int EX_ASiWizardConfiguration::CalculateConfigSize() const
{
    return m_nInputSize + m_nOutputSize + GetDigitalSize() + 1;
}

CString EX_ASiWizardConfiguration::RenderStatusByteAddress() const
{
    return CBuildOperand().BuildAddressString(m_StatusByte);
}

CString EX_ASiWizardConfiguration::RenderControlByteAddress() const
{
    return CBuildOperand().BuildAddressString(m_ControlByte);
}

CString EX_ASiWizardConfiguration::RenderAnalogInputsStartAddress() const
{
    return CBuildOperand().BuildAddressString(m_AnalogInputsStart);
}

CString EX_ASiWizardConfiguration::RenderAnalogOutputsStartAddress() const
{
    return CBuildOperand().BuildAddressString(m_AnalogOutputsStart);
}

// Retrieve reads this back field by field, so the two must change together. The names not yet
// applied, held in the m_strNew members, and the wizard flags are not written here.
void EX_ASiWizardConfiguration::Store(CCompMemFile& file) const
{
    EX_IMWizardConfiguration::Store(file);
    file.WriteByte(AsiStreamFormat);
    for (const ADDRESS_STRUCT* a : {&m_FirstModuleRegister, &m_SecondModuleRegister, &m_StatusByte, &m_ControlByte,
                                    &m_AnalogInputsStart, &m_AnalogOutputsStart})
        AsiWriteAddress(file, *a);
    file.WriteLong(m_nInputSize);
    file.WriteLong(m_nOutputSize);
    file.WriteLong(m_bStandard);
    file.WriteLong(m_bExtendedA);
    file.WriteLong(m_bExtendedB);
    file.WriteLong(m_bAnalog);
    // The stream order is control, write, read, whereas the description block has control, read,
    // write. Swapping them in one place would exchange the two names without an error.
    file.WriteWordString(m_strControlName);
    file.WriteWordString(m_strWriteName);
    file.WriteWordString(m_strReadName);
    file.WriteDWord(static_cast<DWORD>(m_Slaves.size()));
    for (const auto& entry : m_Slaves)
        entry.second.Store(file);
}

// All stream layouts share this run of six values. The description block stores its flags as
// single bytes and does not use it.
void EX_ASiWizardConfiguration::ReadSizesAndFlags(CCompMemFile& file)
{
    m_nInputSize = file.ReadLong();
    m_nOutputSize = file.ReadLong();
    m_bStandard = file.ReadLong();
    m_bExtendedA = file.ReadLong();
    m_bExtendedB = file.ReadLong();
    m_bAnalog = file.ReadLong();
}

void EX_ASiWizardConfiguration::ReadSlavesOld(CCompMemFile& file)
{
    const DWORD n = file.ReadDWord();
    // Nine bytes is the smallest old record: address, four-byte profile and symbol count.
    file.RequireBytes(n, 9);
    for (DWORD k = 0; k < n; ++k)
    {
        ASIWIZ_ASI_SLAVE slave;
        slave.RetrieveOld(file);
        // The key comes from the record, so a repeated address replaces the slave read before it.
        m_Slaves[slave.GetAddress()] = slave;
    }
}

void EX_ASiWizardConfiguration::RetrieveLegacy(CCompMemFile& file)
{
    // In this layout the module position, starting address and symbol table name are read here,
    // among the fields of this class. Each read depends on the one before having consumed the
    // right number of bytes.
    SetModulePosition(file.ReadLong());
    ADDRESS_STRUCT* addresses[] = {&m_FirstModuleRegister, &m_SecondModuleRegister, &m_StatusByte,
                                   &m_ControlByte,         &m_AnalogInputsStart,    &m_AnalogOutputsStart};
    for (ADDRESS_STRUCT* a : addresses)
        *a = AsiReadRawAddress(file);
    SetStartingAddress(AsiReadRawAddress(file));
    // Four bytes that are not kept but must be consumed to reach the sizes.
    file.ReadDWord();
    ReadSizesAndFlags(file);
    file.ReadWordString(m_strControlName);
    file.ReadWordString(m_strWriteName);
    file.ReadWordString(m_strReadName);
    CString table;
    file.ReadWordString(table);
    SetSymTableName(table);
    ReadSlavesOld(file);
}

int EX_ASiWizardConfiguration::Retrieve(CCompMemFile& file)
{
    // A result of 0 from the base leads to the legacy layout, but only with major version 0. Any
    // other version throws, as its layout is not known.
    if (EX_IMWizardConfiguration::Retrieve(file) == 0)
    {
        if (GetVersion().m_byMajor != 0)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        RetrieveLegacy(file);
    }
    else
    {
        const BYTE format = file.ReadByte();
        if (format > AsiStreamFormat)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        ADDRESS_STRUCT* addresses[] = {&m_FirstModuleRegister, &m_SecondModuleRegister, &m_StatusByte,
                                       &m_ControlByte,         &m_AnalogInputsStart,    &m_AnalogOutputsStart};
        // Format 2 holds tagged addresses; formats 0 and 1 hold raw ones, followed by four bytes
        // that are read and dropped.
        for (ADDRESS_STRUCT* a : addresses)
            *a = format == AsiStreamFormat ? AsiReadAddress(file) : AsiReadRawAddress(file);
        if (format != AsiStreamFormat)
            file.ReadDWord();
        ReadSizesAndFlags(file);
        file.ReadWordString(m_strControlName);
        file.ReadWordString(m_strWriteName);
        file.ReadWordString(m_strReadName);
        if (format == AsiStreamFormat)
        {
            const DWORD n = file.ReadDWord();
            // Eight bytes is the least a current slave record takes: format, address, profile and
            // symbol count.
            file.RequireBytes(n, 8);
            for (DWORD k = 0; k < n; ++k)
            {
                ASIWIZ_ASI_SLAVE slave;
                // A slave record of another format cannot be stepped over.
                if (slave.Retrieve(file) == 0)
                    THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
                m_Slaves[slave.GetAddress()] = slave;
            }
        }
        else
            ReadSlavesOld(file);
    }
    // This has to wait until the fields are read, because the default name is built from the
    // module position.
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    SetMoveToPosition(0);
    return 1;
}

// Must equal what CreateDescriptionParam writes. The 23 is two leading bytes, four offsets, three
// four-byte values, four flags and the slave count. Each slave adds two bytes, and each of the
// four strings its length plus 4. Three slaves, three names of 8 and a table name of 7 give 76
// beyond the base part.
int EX_ASiWizardConfiguration::GetDescriptionParamSize() const
{
    return EX_IMWizardConfiguration::GetDescriptionParamSize() + 23 + (2 * static_cast<int>(m_Slaves.size()) + 4) +
           (m_strControlName.GetLength() + 4) + (m_strReadName.GetLength() + 4) + (m_strWriteName.GetLength() + 4) +
           GetSymTableName().GetLength();
}

void EX_ASiWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    // The cursor is the caller's own pointer and is set back to this position at the end. A caller
    // that wants the end of the block has to add the size itself.
    BYTE* pEntry = pCursor;
    EX_IMWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, AsiBlockFormat);
    PutByte(pCursor, 0);
    // Offsets are stored as one byte, so only values from 0 to 255 survive. Area and size are left
    // out, and the reader supplies them.
    PutByte(pCursor, static_cast<BYTE>(m_StatusByte.m_ulOffset));
    PutByte(pCursor, static_cast<BYTE>(m_ControlByte.m_ulOffset));
    PutByte(pCursor, static_cast<BYTE>(m_AnalogInputsStart.m_ulOffset));
    PutByte(pCursor, static_cast<BYTE>(m_AnalogOutputsStart.m_ulOffset));
    // A placeholder that InitFromDescriptionParam reads and drops.
    PutDWord(pCursor, 0);
    PutDWord(pCursor, static_cast<DWORD>(m_nInputSize));
    PutDWord(pCursor, static_cast<DWORD>(m_nOutputSize));
    PutByte(pCursor, static_cast<BYTE>(m_bStandard));
    PutByte(pCursor, static_cast<BYTE>(m_bExtendedA));
    PutByte(pCursor, static_cast<BYTE>(m_bExtendedB));
    PutByte(pCursor, static_cast<BYTE>(m_bAnalog));
    PutString(pCursor, m_strControlName);
    PutString(pCursor, m_strReadName);
    PutString(pCursor, m_strWriteName);
    PutString(pCursor, GetSymTableName());
    // One byte is enough for the count, since addresses run from 1 to 62.
    PutByte(pCursor, static_cast<BYTE>(m_Slaves.size()));
    for (const auto& entry : m_Slaves)
    {
        PutByte(pCursor, entry.first);
        // Only address and profile are written. Signal names are not part of the block, so a
        // configuration read from it has none.
        PutByte(pCursor, static_cast<BYTE>(entry.second.GetProfile()));
    }
    pCursor = pEntry;
}

int EX_ASiWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    // Remembered so that a refused block leaves the cursor where it was. After success the cursor
    // stays behind the block.
    const BYTE* pEntry = cursor.GetPosition();
    const bool bCurrent = EX_IMWizardConfiguration::InitFromDescriptionParam(cursor) != 0;
    if (bCurrent)
    {
        const BYTE format = cursor.ReadByte();
        const BYTE second = cursor.ReadByte();
        if (format > AsiBlockFormat)
        {
            // A newer block format is refused before any field below is overwritten.
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetVersion(format, second);
    }
    else
    {
        // The base could not read the block as a current one, so reading starts again from the
        // beginning as the legacy layout.
        cursor.SetPosition(pEntry);
        // The legacy block: type, format 0, minor version, module position.
        const WORD type = cursor.ReadWord();
        const BYTE format = cursor.ReadByte();
        if (type != ASiType || format != 0)
        {
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetVersion(0, cursor.ReadByte());
        SetModulePosition(cursor.ReadByte());
    }
    m_StatusByte = AsiDirect(OPSIZE_BYTE, AREA_I, cursor.ReadByte());
    m_ControlByte = AsiDirect(OPSIZE_BYTE, AREA_Q, cursor.ReadByte());
    m_AnalogInputsStart = AsiDirect(OPSIZE_WORD, AREA_AI, cursor.ReadByte());
    m_AnalogOutputsStart = AsiDirect(OPSIZE_WORD, AREA_AQ, cursor.ReadByte());
    // Both branches have the module position by now. The special memory registers are computed
    // from it: position 2 gives offset 12 for the second register and 15 for the first.
    const auto p = static_cast<DWORD>(GetModulePosition());
    if (bCurrent)
        m_SecondModuleRegister = AsiDirect(OPSIZE_BYTE, AREA_SM, 2 * p + 8);
    else
        SetStartingAddress(static_cast<int>(cursor.ReadDWord()));
    m_FirstModuleRegister = AsiDirect(OPSIZE_BYTE, AREA_SM, 2 * p + 11);
    cursor.ReadDWord();
    m_nInputSize = cursor.ReadLong();
    m_nOutputSize = cursor.ReadLong();
    // Any nonzero byte counts as set and is stored as 1.
    m_bStandard = cursor.ReadByte() != 0 ? 1 : 0;
    m_bExtendedA = cursor.ReadByte() != 0 ? 1 : 0;
    m_bExtendedB = cursor.ReadByte() != 0 ? 1 : 0;
    m_bAnalog = cursor.ReadByte() != 0 ? 1 : 0;
    cursor.ReadString(m_strControlName);
    cursor.ReadString(m_strReadName);
    cursor.ReadString(m_strWriteName);
    CString table;
    cursor.ReadString(table);
    SetSymTableName(table);
    const BYTE n = cursor.ReadByte();
    // Two bytes per slave are asked for before the old table is cleared.
    cursor.Require(2U * n);
    // The block holds the whole slave table: what the configuration held before goes.
    m_Slaves.clear();
    for (int k = 0; k < n; ++k)
    {
        ASIWIZ_ASI_SLAVE slave;
        const BYTE key = cursor.ReadByte();
        slave.SetAddress(key);
        slave.SetProfileAndType(cursor.ReadByte());
        // The block has no signal names, so every slave read from it is marked as needing symbols.
        slave.SetNeedSymbol(1);
        m_Slaves[key] = slave;
    }
    return 1;
}

// An empty base name is replaced by a text formatted with the module position, so that position
// has to be set first.
void EX_ASiWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    if (name.IsEmpty())
        name.Format(static_cast<LPCSTR>(EXString(AsiDefaultNameTextId)), GetModulePosition());
    PdWizardConfiguration::AssignDefaultName(name);
}

// The text id passed in is ignored; the title of this class is used instead.
CString EX_ASiWizardConfiguration::GetWizardTitle(int /*nTextId*/, int bWithName) const
{
    return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
}

CString EX_ASiWizardConfiguration::GetCompletionUsageText() const
{
    CString format;
    // The two texts are joined before formatting, so together they may hold only one string
    // placeholder.
    for (int id : AsiUsageTextIds)
        format += CString(EXString(id));
    CString text;
    text.Format(static_cast<LPCSTR>(format), static_cast<LPCSTR>(CurrentName(m_strControlName, m_strNewControlName)));
    return text;
}

void EX_ASiWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    CString text;
    // The order is control, read, write, followed by the symbol table, the memory range and the
    // analog inputs.
    for (const CString& name :
         {CurrentName(m_strControlName, m_strNewControlName), CurrentName(m_strReadName, m_strNewReadName),
          CurrentName(m_strWriteName, m_strNewWriteName)})
    {
        text.Format(static_cast<LPCSTR>(EXString(AsiSubroutineTextId)), static_cast<LPCSTR>(name));
        texts.Add(text);
    }
    text.Format(static_cast<LPCSTR>(EXString(AsiSymbolTableTextId)),
                static_cast<LPCSTR>(CurrentName(GetSymTableName(), GetNewSymTableName())));
    texts.Add(text);
    const int start = static_cast<int>(GetStartingAddressOffset());
    // Both ends are inclusive, hence the minus 1: a start of 100 and a size of 129 give 100 to
    // 228.
    text.Format(static_cast<LPCSTR>(EXString(AsiMemoryTextId)), start, start + CalculateConfigSize() - 1);
    texts.Add(text);
    const int ai = static_cast<int>(m_AnalogInputsStart.m_ulOffset);
    CString range;
    // The range covers eight words, and the second number is the address of the last: a start of 4
    // gives 4 to 18. The mnemonic set decides between AIW and AEW.
    range.Format(COperandTextSettings::GetMnemonicSet() == 1 ? "AIW%d-%d" : "AEW%d-%d", ai, ai + 14);
    text.Format(static_cast<LPCSTR>(EXString(AsiAnalogTextId)), static_cast<LPCSTR>(range));
    texts.Add(text);
}

void EX_ASiWizardConfiguration::AddTreeNodesForConfig()
{
    EX_IMWizardConfiguration::AddTreeNodesForConfig();
    AddPageNode(CString(EXString(AsiPageTextIds[0])), AsiPageIds[0], 0);
    // Count i belongs to page i + 1, so digital must come before analog to match the page texts
    // and ids.
    const int counts[] = {GetNumberDigitalSlaves(), GetNumberAnalogSlaves()};
    for (int i = 0; i < 2; ++i)
    {
        CString count;
        count.Format(static_cast<LPCSTR>(EXString(AsiCountTextId)), counts[i]);
        CString text;
        text.Format("%s %s", static_cast<LPCSTR>(EXString(AsiPageTextIds[i + 1])), static_cast<LPCSTR>(count));
        AddPageNode(text, AsiPageIds[i + 1], 0);
    }
}

// Takes the byte offsets as they are at this moment; a later change to the configuration does not
// reach these addresses.
EX_ASIAddresses::EX_ASIAddresses(const EX_ASiWizardConfiguration& config)
{
    const DWORD s = config.m_StatusByte.m_ulOffset;
    const DWORD c = config.m_ControlByte.m_ulOffset;
    const DWORD e = config.m_FirstModuleRegister.m_ulOffset;
    // Bit addresses count in bits, so the byte offset is multiplied by 8 and the bit number added:
    // status byte 4, bit 1 gives 33. The index of each entry is what users of the array depend on.
    m_Addresses[0] = AsiDirect(OPSIZE_BIT, AREA_I, s * 8 + 1);
    m_Addresses[1] = AsiDirect(OPSIZE_BIT, AREA_I, s * 8 + 6);
    m_Addresses[2] = AsiDirect(OPSIZE_BIT, AREA_Q, c * 8 + 6);
    m_Addresses[3] = AsiDirect(OPSIZE_BIT, AREA_Q, c * 8 + 7);
    m_Addresses[4] = AsiDirect(OPSIZE_BIT, AREA_SM, e * 8 + 2);
    m_Addresses[5] = AsiDirect(OPSIZE_BIT, AREA_SM, e * 8 + 0);
}

// ---------------------------------------------------------------------------------------------
// Comparison with the online configuration

namespace
{
// The A and B halves of one address lie 31 apart: 5 gives 36, and 36 gives 5. Only keys from 1 to
// 62 have a meaningful partner.
BYTE AsiPartner(BYTE key)
{
    return static_cast<BYTE>(key < 32 ? key + 31 : key - 31);
}

// Builds the address from the key alone, for places where no slave record with type and profile is
// at hand. Key 36 gives "5B", and an A is never added.
CString AsiPlainAddress(BYTE key)
{
    CString text;
    if (key < 32)
        text.Format("%d", key);
    else
        text.Format("%dB", key - 31);
    return text;
}

// Appends one message, closed by a line break.
void AsiAppendLine(CString& text, const CString& line)
{
    text += line;
    if (line.IsEmpty() || line[line.GetLength() - 1] != '\n')
        text += "\n";
}

bool AsiSameAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    return a.m_eMode == b.m_eMode && a.m_eSize == b.m_eSize && a.m_eArea == b.m_eArea && a.m_ulOffset == b.m_ulOffset;
}
} // namespace

void EX_ASiWizardConfiguration::CompareResult(const ASIWIZ_ASI_SLAVE& onlineSlave, BYTE onlineKey,
                                              const ASIWIZ_ASI_SLAVE& configured, BYTE configuredKey, int result,
                                              CString& text)
{
    const CString onlineAddress = GetAddressString(onlineSlave, onlineKey);
    const CString configuredAddress = GetAddressString(configured, configuredKey);
    CString line;
    // Result 1 means equal profiles, 2 different or conflicting slaves, 3 a configured slave
    // facing an unsupported one, 4 online only, 5 unsupported with nothing configured, 6
    // configured only. Anything else, such as 0, adds no line.
    switch (result)
    {
    case 1:
        line.Format(static_cast<LPCSTR>(EXString(15296)), static_cast<LPCSTR>(onlineAddress),
                    static_cast<LPCSTR>(onlineSlave.GetProfileStringA()));
        break;
    case 2:
        line.Format(static_cast<LPCSTR>(EXString(15252)), static_cast<LPCSTR>(configuredAddress),
                    static_cast<LPCSTR>(configured.GetProfileStringA()), static_cast<LPCSTR>(onlineAddress),
                    static_cast<LPCSTR>(onlineSlave.GetProfileStringA()));
        break;
    case 3:
        // For an unsupported slave only the key is known, so the plain address is shown without a
        // profile. Result 5 does the same.
        line.Format(static_cast<LPCSTR>(EXString(15300)), static_cast<LPCSTR>(configuredAddress),
                    static_cast<LPCSTR>(configured.GetProfileStringA()),
                    static_cast<LPCSTR>(AsiPlainAddress(onlineKey)));
        break;
    case 4:
        line.Format(static_cast<LPCSTR>(EXString(15251)), static_cast<LPCSTR>(onlineAddress),
                    static_cast<LPCSTR>(onlineSlave.GetProfileStringA()));
        break;
    case 5:
        line.Format(static_cast<LPCSTR>(EXString(15301)), static_cast<LPCSTR>(AsiPlainAddress(onlineKey)));
        break;
    case 6:
        line.Format(static_cast<LPCSTR>(EXString(15278)), static_cast<LPCSTR>(configuredAddress),
                    static_cast<LPCSTR>(configured.GetProfileStringA()));
        break;
    default:
        return;
    }
    AsiAppendLine(text, line);
}

void EX_ASiWizardConfiguration::CompareSlaves(const EX_ASiWizardConfiguration& online, BYTE key, bool& blocked,
                                              CString& text, bool& differs, const ASIWIZ_SLAVE_MAP& unsupported) const
{
    // Picks one result for this key and the two slaves to name in the message. The caller passes
    // the lower key of a pair first and hands the same blocked flag to both calls. The differs
    // flag is only ever raised here, so it collects over all calls.
    ASIWIZ_ASI_SLAVE s1;
    ASIWIZ_ASI_SLAVE s2;
    BYTE a1 = key;
    BYTE a2 = key;
    int r = 0;
    const BYTE partner = AsiPartner(key);
    const auto& o = online.m_Slaves;
    const auto& c = m_Slaves;
    if (o.count(key) != 0)
    {
        s1 = o.at(key);
        if (c.count(key) != 0)
        {
            s2 = c.at(key);
            r = s1.GetProfile() == s2.GetProfile() ? 1 : 2;
            if (r == 2)
                differs = true;
        }
        else
        {
            // Online only, unless the configuration has a slave at the partner address that cannot
            // stand beside this one; then it is reported as a difference between the two.
            r = 4;
            a2 = partner;
            if (c.count(partner) != 0)
            {
                s2 = c.at(partner);
                if (key < 32 && IsConflictingType(s1))
                {
                    r = 2;
                    // Tells the later call for the B address that this conflict has already been
                    // reported.
                    blocked = true;
                }
                else if (key >= 32 && IsConflictingType(s2))
                    r = blocked ? 0 : 2;
            }
            if (r != 0)
                differs = true;
        }
    }
    else if (c.count(key) != 0)
    {
        s2 = c.at(key);
        // A slave found only in the configuration gives a message but does not raise differs;
        // neither do results 3 and 5.
        r = 6;
        a1 = partner;
        if (o.count(partner) != 0)
        {
            if (key < 32 && IsConflictingType(s2))
            {
                s1 = o.at(partner);
                r = 2;
                blocked = true;
            }
            else if (key >= 32)
            {
                s1 = o.at(partner);
                // With a conflicting slave online at 5 and one configured at 36, the call for 5
                // reports result 2 and sets blocked. The call for 36 arrives here and yields 0, so
                // the pair appears once.
                if (IsConflictingType(s1))
                    r = blocked ? 0 : 2;
            }
        }
        // An unsupported slave at the partner address overrides the result so far, and one at this
        // key overrides both, because it is checked last and resets the address shown.
        if (unsupported.count(a1) != 0)
            r = 3;
        if (unsupported.count(key) != 0)
        {
            r = 3;
            a1 = key;
        }
        else if (r == 2)
            differs = true;
    }
    else
        r = unsupported.count(key) != 0 ? 5 : 0;
    CompareResult(s1, a1, s2, a2, r, text);
}

CString EX_ASiWizardConfiguration::Compare(const EX_ASiWizardConfiguration& online, bool& differs,
                                           const ASIWIZ_SLAVE_MAP& unsupported) const
{
    // Cleared once here, then raised by the header checks and by CompareSlaves.
    differs = false;
    CString text;
    // Each header row holds a condition and its message, so one loop can report them all.
    // Addresses are compared by offset only.
    const VERSION_TAG mine = GetVersion();
    const VERSION_TAG theirs = online.GetVersion();
    const struct
    {
        bool differ;
        int textId;
    } header[] = {
        {mine.m_byMajor != theirs.m_byMajor || mine.m_byMinor != theirs.m_byMinor, 15247},
        {GetConfigType() != online.GetConfigType(), 15248},
        {m_ControlByte.m_ulOffset != online.m_ControlByte.m_ulOffset, 15249},
        {m_StatusByte.m_ulOffset != online.m_StatusByte.m_ulOffset, 15250},
        {m_AnalogInputsStart.m_ulOffset != online.m_AnalogInputsStart.m_ulOffset, 15270},
        {m_AnalogOutputsStart.m_ulOffset != online.m_AnalogOutputsStart.m_ulOffset, 15271},
    };
    for (const auto& h : header)
    {
        if (!h.differ)
            continue;
        AsiAppendLine(text, CString(EXString(h.textId)));
        differs = true;
    }
    // Walks the address pairs, so messages come as 1, 1B, 2, 2B and so on. The A half must go
    // first, and blocked starts fresh for every pair, since it carries a conflict from the first
    // call to the second.
    for (BYTE n = 1; n <= 31; ++n)
    {
        bool blocked = false;
        CompareSlaves(online, n, blocked, text, differs, unsupported);
        CompareSlaves(online, static_cast<BYTE>(n + 31), blocked, text, differs, unsupported);
    }
    return text;
}

// Adopts what is online without removing configured slaves that are merely absent there. The
// argument must be another object, because the slave table changes while the online one is walked.
void EX_ASiWizardConfiguration::Update(const EX_ASiWizardConfiguration& online)
{
    const VERSION_TAG theirs = online.GetVersion();
    if (GetVersion().m_byMajor != theirs.m_byMajor || GetVersion().m_byMinor != theirs.m_byMinor)
        SetVersion(theirs);
    if (GetConfigType() != online.GetConfigType())
        SetConfigType(online.GetConfigType());
    // The two arrays are matched by index and must list the same members in the same order.
    ADDRESS_STRUCT* mine[] = {&m_ControlByte, &m_StatusByte, &m_AnalogInputsStart, &m_AnalogOutputsStart};
    const ADDRESS_STRUCT* theirsAddr[] = {&online.m_ControlByte, &online.m_StatusByte, &online.m_AnalogInputsStart,
                                          &online.m_AnalogOutputsStart};
    for (int i = 0; i < 4; ++i)
        if (!AsiSameAddress(*mine[i], *theirsAddr[i]))
            *mine[i] = *theirsAddr[i];
    for (const auto& [key, slave] : online.m_Slaves)
    {
        const auto it = m_Slaves.find(key);
        // With an equal profile the configured slave stays as it is and so keeps its signal names.
        // Otherwise the online record replaces it whole.
        if (it != m_Slaves.end() && it->second.GetProfile() == slave.GetProfile())
            continue;
        m_Slaves[key] = slave;
        const auto partner = m_Slaves.find(AsiPartner(key));
        // If either slave of a pair cannot share its address, the newly adopted one wins: adopting
        // a conflicting slave at 5 removes the configured one at 36.
        if (partner != m_Slaves.end() && (IsConflictingType(slave) || IsConflictingType(partner->second)))
            m_Slaves.erase(partner);
    }
    // The flags are derived from the merged table, so this must follow the loop. GetDigitalSize
    // depends on them.
    m_bStandard = HasStandardSlaves();
    m_bExtendedA = HasASlaves();
    m_bExtendedB = HasBSlaves();
    m_bAnalog = HasAnalogSlaves();
    // Without analog slaves no analog memory is needed, and stale sizes would enlarge
    // CalculateConfigSize.
    if (m_bAnalog == 0)
    {
        m_nInputSize = 0;
        m_nOutputSize = 0;
    }
}

// Maps slot 0 to the control name, 1 to the read name and 2 to the write name. The former set and
// other slots give null. The pointer leads into this object and is valid only as long as it lives.
CString* EX_ASiWizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    if (set == WIZ_NAMES_FORMER)
        return nullptr;
    const bool bNew = set == WIZ_NAMES_NEW;
    switch (slot)
    {
    case 0:
        return bNew ? &m_strNewControlName : &m_strControlName;
    case 1:
        return bNew ? &m_strNewReadName : &m_strReadName;
    case 2:
        return bNew ? &m_strNewWriteName : &m_strWriteName;
    default:
        return nullptr;
    }
}

// Returns false and changes nothing when the set or slot has no name here.
bool EX_ASiWizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    CString* pName = POUNameOf(set, slot);
    if (pName == nullptr)
        return false;
    *pName = name;
    return true;
}

CString EX_ASiWizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    // The cast lets the const getter share one lookup with the setter; the name is only read
    // through it. A slot without a name gives an empty string, which looks the same as a name that
    // is empty.
    const CString* pName = const_cast<EX_ASiWizardConfiguration*>(this)->POUNameOf(set, slot);
    return pName != nullptr ? *pName : CString();
}
