// PdStatus: values, formats, trend bookkeeping and the stored form of a status chart row.
#include "Sysbase/status/PdStatus.h"

#include <Sysbase/project/PdProject.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdTrendData.h>

#include <memory>

// {BA3FD7A8-B50B-493E-AF9F-13948D543E59}
const GUID g_pdStatusID = {0xBA3FD7A8, 0xB50B, 0x493E, {0xAF, 0x9F, 0x13, 0x94, 0x8D, 0x54, 0x3E, 0x59}};

PD_REGISTER_FACTORY(PdStatus, g_pdStatusID)

namespace
{

// Name text ids of the formats in the order names are matched.
struct FormatName
{
    STATUS_FORMAT format;
    int text;
};
// GetFormatFromString takes the first entry whose text matches, so the order counts if two texts
// are equal. A format without an entry here has no name in either direction.
constexpr FormatName g_FormatNames[] = {
    {STATUS_FORMAT_SIGNED, 11052}, {STATUS_FORMAT_UNSIGNED, 11053}, {STATUS_FORMAT_HEX, 11054},
    {STATUS_FORMAT_BINARY, 11055}, {STATUS_FORMAT_FLOAT, 11056},    {STATUS_FORMAT_ASCII, 11057},
    {STATUS_FORMAT_STRING, 11058}, {STATUS_FORMAT_BIT, 11060},
};

ADDRESS_STRUCT UndefinedAddress()
{
    return ADDRESS_STRUCT();
}

// Hex, binary and ASCII rows show raw bits, so their minimum and maximum are compared as unsigned
// numbers.
bool IsUnsignedFormat(STATUS_FORMAT f)
{
    return f == STATUS_FORMAT_UNSIGNED || f == STATUS_FORMAT_HEX || f == STATUS_FORMAT_BINARY ||
           f == STATUS_FORMAT_ASCII;
}

// The current value in the signed reading of the operand size.
LONG SignedBySize(DWORD value, OPERAND_SIZE size)
{
    // A byte 0xFF reads as -1 and a word 0x8000 as -32768. Other sizes are taken as full 32-bit
    // values.
    if (size == OPSIZE_BYTE)
        return static_cast<LONG>(ZelSignExtend8(value));
    if (size == OPSIZE_WORD)
        return static_cast<LONG>(ZelSignExtend16(value));
    return static_cast<LONG>(value);
}

int ProgrammingMode()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    // Without a registry object the mode is 0, which GetFormatStringArray treats like every mode
    // other than 1.
    return pMachine != nullptr ? pMachine->m_Product.m_Version.m_General.m_CurrentMode.GetValue() : 0;
}

} // namespace

// A new row is a variable without a name, which is what IsEmpty tests for. The operand flag value
// 2 also makes SwitchToSymbol and SwitchToValue leave the row alone, since both require the two
// low bits to be clear.
PdStatus::PdStatus(PdObject* pContainer) : PdObject(pContainer)
{
    m_Operand.m_nKind = OPERAND_VARIABLE;
    m_Operand.m_dwFlags = 2;
    m_Operand.m_Variable.m_wFlags = 1;
}

// Delegates to the normal constructor with no container, so the members have their starting state
// before the assignment runs. The assignment then brings in the container of the source.
PdStatus::PdStatus(const PdStatus& other) : PdStatus(static_cast<PdObject*>(nullptr))
{
    *this = other;
}

PdStatus::~PdStatus() = default;

// A null source, or one that does not answer to the id of this class, leaves the row unchanged.
PdObject& PdStatus::operator=(const PdObject* pSource)
{
    if (pSource != nullptr)
    {
        if (const auto* p = static_cast<const PdStatus*>(pSource->QueryBase(g_pdStatusID)))
            *this = *p;
    }
    return *this;
}

PdStatus& PdStatus::operator=(const PdStatus& other)
{
    if (this == &other)
        return *this;
    m_Operand = other.m_Operand;
    m_eFormat = other.m_eFormat;
    m_eReadFormat = other.m_eReadFormat;
    m_wFlags = other.m_wFlags;
    m_nTCRead = other.m_nTCRead;
    m_WriteLiteral = other.m_WriteLiteral;
    m_bRangeLocked = other.m_bRangeLocked;
    m_bFirstAssignment = other.m_bFirstAssignment;
    m_Minimum = other.m_Minimum;
    m_Maximum = other.m_Maximum;
    m_Current = other.m_Current;
    m_nRowHeight = other.m_nRowHeight;
    m_MinRange = other.m_MinRange;
    m_MaxRange = other.m_MaxRange;
    m_aWrite.Copy(other.m_aWrite);
    m_aRead.Copy(other.m_aRead);
    // The copy points to the same container as its source, so chart, project and symbol lookups
    // work from it at once. This does not enter the copy in that container's own lists.
    SetContainer(const_cast<PdObject*>(other.GetContainer()));
    // Trend data stays with the source row. The copy reports inactive, and SetCurrent does not
    // seed its extremes, until trend data is attached to it.
    m_pTrendData = nullptr;
    return *this;
}

const GUID& PdStatus::GetClsId() const
{
    return g_pdStatusID;
}

void* PdStatus::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdStatusID)
        return const_cast<PdStatus*>(this);
    // The cast to PdObject comes before the conversion to void*, because a caller casting the
    // void* back needs the address of exactly the type that the id stands for.
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdStatus*>(this));
    return nullptr;
}

PdObject* PdStatus::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdStatus::Factory()
{
    return PdMakeObject<PdStatus>();
}

PdStatusChart* PdStatus::GetChart() const
{
    return static_cast<PdStatusChart*>(QueryContainer(g_pdStatChartID));
}

PdProject* PdStatus::GetProject() const
{
    return static_cast<PdProject*>(QueryContainer(g_pdProjectID));
}

// An address or literal operand counts as filled whatever its value; just the variable kind can be
// blank.
bool PdStatus::IsEmpty() const
{
    return m_Operand.m_nKind == OPERAND_VARIABLE && m_Operand.m_Variable.m_strName.IsEmpty();
}

bool PdStatus::FindSymbol(const CString& name, ADDRESS_STRUCT& address) const
{
    // A row without a name is a blank row: it never takes the address of a nameless row of
    // the symbol table (and a chart of blank rows opens without a symbol search).
    if (name.IsEmpty())
        return false;
    IPdProgramHost* pHost = PdFindProgramHost(this);
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    PdUnitSymbol symbol;
    // The tests run left to right, so the host's symbols are used only when present. The caller's
    // address is written on success alone.
    if (pSymbols == nullptr || !pSymbols->FindByName(name, GUID_NULL, &symbol) || !symbol.IsValid())
        return false;
    address = symbol.m_Address;
    return true;
}

ADDRESS_STRUCT PdStatus::GetAddressStruct() const
{
    return GetAddressStruct(m_Operand);
}

// An address operand is returned as it stands, and a variable is looked up by name. Unresolved
// names and all other operand kinds give the undefined address, so callers must be ready for one.
ADDRESS_STRUCT PdStatus::GetAddressStruct(const COperand& operand) const
{
    ADDRESS_STRUCT address = UndefinedAddress();
    if (operand.m_nKind == OPERAND_ADDRESS)
        return operand.m_Address;
    if (operand.m_nKind == OPERAND_VARIABLE && !FindSymbol(operand.m_Variable.m_strName, address))
        return UndefinedAddress();
    return address;
}

void PdStatus::SwitchToSymbol()
{
    if (m_Operand.m_nKind != OPERAND_ADDRESS || (m_Operand.m_dwFlags & 0x3) != 0)
        return;
    IPdProgramHost* pHost = PdFindProgramHost(this);
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    PdUnitSymbol symbol;
    if (pSymbols == nullptr || !pSymbols->FindByAddress(m_Operand.m_Address, GUID_NULL, &symbol) || !symbol.IsValid())
        return;
    // The kind changes after the lookup has succeeded, so an address without a symbol stays an
    // address row.
    m_Operand.m_nKind = OPERAND_VARIABLE;
    m_Operand.m_Variable.m_strName = symbol.m_strName;
}

void PdStatus::SwitchToValue()
{
    if (m_Operand.m_nKind != OPERAND_VARIABLE || (m_Operand.m_dwFlags & 0x3) != 0)
        return;
    // The symbol's address goes into a local first: a failed lookup leaves both the name and the
    // kind of the operand intact.
    ADDRESS_STRUCT address;
    if (!FindSymbol(m_Operand.m_Variable.m_strName, address))
        return;
    m_Operand.m_nKind = OPERAND_ADDRESS;
    m_Operand.m_Address = address;
}

// Text is written only for a format in the table. For STATUS_FORMAT_NONE the caller's string keeps
// its content, so it should start out empty.
void PdStatus::GetFormatString(STATUS_FORMAT format, CString& text)
{
    for (const FormatName& f : g_FormatNames)
    {
        if (f.format == format)
        {
            text = EXString(f.text);
            return;
        }
    }
}

void PdStatus::GetFormatFromString(STATUS_FORMAT& format, const CString& text)
{
    for (const FormatName& f : g_FormatNames)
    {
        if (EXString(f.text).Str() == text.Str())
        {
            format = f.format;
            return;
        }
    }
    // Unknown text resets the format instead of keeping the caller's old one, unlike
    // GetFormatString, which leaves its output alone.
    format = STATUS_FORMAT_NONE;
}

void PdStatus::GetFormatStringArray(CStringArray& names) const
{
    GetFormatStringArray(names, m_Operand);
}

// The names depend on the size and area the operand resolves to, so a variable row can offer other
// formats once its symbol changes. Operands that are neither address nor variable get an empty
// list.
void PdStatus::GetFormatStringArray(CStringArray& names, const COperand& operand) const
{
    names.RemoveAll();
    if (operand.m_nKind != OPERAND_ADDRESS && operand.m_nKind != OPERAND_VARIABLE)
        return;
    const ADDRESS_STRUCT a = GetAddressStruct(operand);
    const bool bTimerCounter = a.m_eArea == AREA_T || a.m_eArea == AREA_C;
    auto add = [&names](STATUS_FORMAT f)
    {
        CString text;
        GetFormatString(f, text);
        names.Add(text);
    };
    // Timers and counters are kept out of this shortcut because they have a numeric value besides
    // their bit, so they go on to the number formats even with a bit-sized address.
    if (a.m_eSize == OPSIZE_BIT && !bTimerCounter)
    {
        add(STATUS_FORMAT_BIT);
        return;
    }
    add(STATUS_FORMAT_SIGNED);
    add(STATUS_FORMAT_UNSIGNED);
    add(STATUS_FORMAT_HEX);
    add(STATUS_FORMAT_BINARY);
    // A float fills 32 bits, so it is offered for double words alone.
    if (a.m_eSize == OPSIZE_DWORD)
        add(STATUS_FORMAT_FLOAT);
    add(STATUS_FORMAT_ASCII);
    // A string is named by its first byte, hence the byte size. A byte in AREA_V gets signed,
    // unsigned, hex, binary, ASCII and string, but not float.
    if (a.m_eArea == AREA_V && a.m_eSize == OPSIZE_BYTE)
        add(STATUS_FORMAT_STRING);
    if (bTimerCounter && ProgrammingMode() != 1)
        add(STATUS_FORMAT_BIT);
}

// Follows the same size and area rules as GetFormatStringArray, but does not ask for the
// programming mode before adding the bit format. Flags are added to those the caller passed in;
// none are cleared, and the format argument has no influence.
void PdStatus::SetChtElementFormatFlags(STATUS_FORMAT, CHT_ELEMENT_FLAGS& flags) const
{
    if (m_Operand.m_nKind != OPERAND_ADDRESS && m_Operand.m_nKind != OPERAND_VARIABLE)
        return;
    const ADDRESS_STRUCT a = GetAddressStruct();
    const bool bTimerCounter = a.m_eArea == AREA_T || a.m_eArea == AREA_C;
    if (a.m_eSize == OPSIZE_BIT && !bTimerCounter)
    {
        flags |= CHT_ELEMENT_FMT_BIT;
        return;
    }
    flags |= CHT_ELEMENT_FMT_SIGNED | CHT_ELEMENT_FMT_UNSIGNED | CHT_ELEMENT_FMT_HEX | CHT_ELEMENT_FMT_BINARY |
             CHT_ELEMENT_FMT_ASCII;
    if (a.m_eSize == OPSIZE_DWORD)
        flags |= CHT_ELEMENT_FMT_FLOAT;
    if (a.m_eArea == AREA_V && a.m_eSize == OPSIZE_BYTE)
        flags |= CHT_ELEMENT_FMT_STRING;
    if (bTimerCounter)
        flags |= CHT_ELEMENT_FMT_BIT;
}

void PdStatus::SetRead(DWORD value)
{
    // The format in force at the time of reading is kept with the bytes, because IsReadValid must
    // know later whether they were read as a string or as a number.
    m_eReadFormat = m_eFormat;
    m_aRead.SetSize(4);
    // Bytes are kept lowest first, whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
    // GetRead rebuilds the value in the same order.
    for (int i = 0; i < 4; ++i)
        m_aRead[i] = static_cast<BYTE>(value >> (8 * i));
}

void PdStatus::SetStrRead(const BYTE* pBytes, int nLength)
{
    m_eReadFormat = m_eFormat;
    m_aRead.RemoveAll();
    // A null pointer or a length of zero or less leaves the read value empty, and GetRead then
    // gives 0.
    for (int i = 0; pBytes != nullptr && i < nLength; ++i)
        m_aRead.Add(pBytes[i]);
}

DWORD PdStatus::GetRead() const
{
    DWORD value = 0;
    // Stops at the shorter of four bytes and the stored length. Two string bytes 41 42 give
    // 0x4241, with the missing high bytes zero.
    for (int i = 0; i < 4 && i < m_aRead.GetSize(); ++i)
        value |= static_cast<DWORD>(m_aRead[i]) << (8 * i);
    return value;
}

void PdStatus::SetTCRead(LONG bit)
{
    m_eReadFormat = m_eFormat;
    m_nTCRead = bit;
}

bool PdStatus::IsReadValid() const
{
    if (!Bit(5))
        return false;
    // A change between number formats keeps the value valid, since the same bytes are just shown
    // differently. A change to or from string makes it invalid until the next read, because the
    // two kinds are read with different lengths.
    if (m_eFormat == STATUS_FORMAT_STRING)
        return m_eReadFormat == STATUS_FORMAT_STRING;
    return m_eReadFormat != STATUS_FORMAT_STRING;
}

void PdStatus::SetWrite(DWORD value)
{
    // Always four bytes, lowest first, even for a byte operand, so a value set here replaces any
    // longer string written before.
    m_aWrite.SetSize(4);
    for (int i = 0; i < 4; ++i)
        m_aWrite[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD PdStatus::GetWrite() const
{
    DWORD value = 0;
    for (int i = 0; i < 4 && i < m_aWrite.GetSize(); ++i)
        value |= static_cast<DWORD>(m_aWrite[i]) << (8 * i);
    return value;
}

BOOL PdStatus::SetStrWrite(const CByteArray& bytes)
{
    // Bytes over the limit are refused and the earlier write value stays. Store tests the same
    // limit again and throws.
    if (bytes.GetSize() > PdStatusMaxWriteBytes)
        return FALSE;
    m_aWrite.Copy(bytes);
    return TRUE;
}

bool PdStatus::IsActive() const
{
    return m_pTrendData != nullptr && m_pTrendData->GetActive() != 0;
}

// Without trend data the call has no effect, and IsActive goes on returning false.
void PdStatus::SetRowActive(int bActive)
{
    if (m_pTrendData != nullptr)
        m_pTrendData->SetActive(bActive);
}

void PdStatus::SetCurrent(const TREND_VALUE& value)
{
    m_Current = value;
    // The first value after TrendClear becomes both minimum and maximum, so that extremes from an
    // earlier trend do not survive. While no trend data is attached the flag stays set, and
    // seeding waits for the first value that arrives with it.
    if (m_pTrendData != nullptr && m_bFirstAssignment)
    {
        m_Minimum = value;
        m_Maximum = value;
        m_bFirstAssignment = 0;
    }
}

void PdStatus::SetMinimum(const TREND_VALUE& value)
{
    // With a locked range the argument is ignored and the fixed limit is used.
    m_Minimum = m_bRangeLocked ? m_MinRange : value;
}

void PdStatus::SetMaximum(const TREND_VALUE& value)
{
    m_Maximum = m_bRangeLocked ? m_MaxRange : value;
}

// Lowers the stored minimum to the current value if that is smaller, so SetCurrent must come
// first. The format chooses the comparison: the bits 0xFFFFFFFF are -1 when signed but the largest
// number when unsigned.
void PdStatus::SetMinimum(OPERAND_SIZE size)
{
    if (m_bRangeLocked)
    {
        m_Minimum = m_MinRange;
        return;
    }
    const DWORD cur = m_Current.m_dwValue;
    DWORD& stored = m_Minimum.m_dwValue;
    if (m_eFormat == STATUS_FORMAT_SIGNED)
    {
        // A byte 0xFE becomes -2 and is stored as 0xFFFFFFFE; with a stored minimum of 5 it
        // becomes the new minimum. Without the extension it would compare as 254.
        const LONG c = SignedBySize(cur, size);
        if (c < static_cast<LONG>(stored))
            stored = static_cast<DWORD>(c);
    }
    else if (IsUnsignedFormat(m_eFormat))
    {
        if (cur < stored)
            stored = cur;
    }
    else if (m_eFormat == STATUS_FORMAT_FLOAT)
    {
        // The comparison is done on floats, but the raw bits are stored. A current value that is
        // NaN compares false and leaves the minimum as it was.
        if (m_Current.AsFloat() < m_Minimum.AsFloat())
            stored = cur;
    }
    else if (m_eFormat == STATUS_FORMAT_BIT)
    {
        stored = 1;
    }
}

// Counterpart of SetMinimum for the upper end, with the same need for a SetCurrent beforehand and
// the same choice of comparison by format.
void PdStatus::SetMaximum(OPERAND_SIZE size)
{
    if (m_bRangeLocked)
    {
        m_Maximum = m_MaxRange;
        return;
    }
    const DWORD cur = m_Current.m_dwValue;
    DWORD& stored = m_Maximum.m_dwValue;
    if (m_eFormat == STATUS_FORMAT_SIGNED)
    {
        const LONG c = SignedBySize(cur, size);
        if (c > static_cast<LONG>(stored))
            stored = static_cast<DWORD>(c);
    }
    else if (IsUnsignedFormat(m_eFormat))
    {
        if (cur > stored)
            stored = cur;
    }
    else if (m_eFormat == STATUS_FORMAT_FLOAT)
    {
        if (m_Current.AsFloat() > m_Maximum.AsFloat())
            stored = cur;
    }
    else if (m_eFormat == STATUS_FORMAT_BIT)
    {
        stored = 1;
    }
}

// Takes the current value into account without storing it, so the answer is right even if
// SetMinimum(size) has not run since the last SetCurrent. Unsigned, a stored 20 and a current 15
// give 15, while the member stays 20.
void PdStatus::GetMinimum(TREND_VALUE& value) const
{
    const DWORD stored = m_Minimum.m_dwValue;
    const DWORD cur = m_Current.m_dwValue;
    switch (m_eFormat)
    {
    case STATUS_FORMAT_SIGNED:
        value.m_dwValue = m_bRangeLocked                                       ? m_MinRange.m_dwValue
                          : static_cast<LONG>(cur) < static_cast<LONG>(stored) ? cur
                                                                               : stored;
        break;
    case STATUS_FORMAT_UNSIGNED:
    case STATUS_FORMAT_HEX:
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_ASCII:
        value.m_dwValue = m_bRangeLocked ? m_MinRange.m_dwValue : cur < stored ? cur : stored;
        break;
    case STATUS_FORMAT_FLOAT:
        value.m_dwValue = m_bRangeLocked                              ? m_MinRange.m_dwValue
                          : m_Current.AsFloat() < m_Minimum.AsFloat() ? cur
                                                                      : stored;
        break;
    case STATUS_FORMAT_BIT:
        value.m_dwValue = 0;
        break;
    // String and undefined formats have no numeric order, so the caller's value is left untouched.
    default:
        break;
    }
}

void PdStatus::GetMaximum(TREND_VALUE& value) const
{
    const DWORD stored = m_Maximum.m_dwValue;
    const DWORD cur = m_Current.m_dwValue;
    switch (m_eFormat)
    {
    case STATUS_FORMAT_SIGNED:
        value.m_dwValue = m_bRangeLocked ? stored : static_cast<LONG>(cur) > static_cast<LONG>(stored) ? cur : stored;
        break;
    case STATUS_FORMAT_UNSIGNED:
    case STATUS_FORMAT_HEX:
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_ASCII:
        value.m_dwValue = m_bRangeLocked ? stored : cur > stored ? cur : stored;
        break;
    case STATUS_FORMAT_FLOAT:
        value.m_dwValue = m_bRangeLocked ? stored : m_Current.AsFloat() > m_Maximum.AsFloat() ? cur : stored;
        break;
    case STATUS_FORMAT_BIT:
        // A bit row spans 0 to 1 whatever has been read, which gives it a fixed scale.
        value.m_dwValue = 1;
        break;
    default:
        break;
    }
}

TREND_VALUE PdStatus::GetMinimum() const
{
    // Starts from the stored value because the overload writes nothing for formats without a
    // numeric order; the result is then the stored one rather than something undefined.
    TREND_VALUE v = m_Minimum;
    GetMinimum(v);
    return v;
}

TREND_VALUE PdStatus::GetMaximum() const
{
    TREND_VALUE v = m_Maximum;
    GetMaximum(v);
    return v;
}

// Sets the limits as bit patterns to be read in the given format: for signed, 0x80000000 is
// -2147483648. The limits take effect once the range is locked. Formats without a case keep their
// earlier limits.
void PdStatus::SetDefaultRanges(STATUS_FORMAT format)
{
    switch (format)
    {
    case STATUS_FORMAT_SIGNED:
        m_MinRange.m_dwValue = 0x80000000u;
        m_MaxRange.m_dwValue = 0x7FFFFFFFu;
        break;
    case STATUS_FORMAT_UNSIGNED:
    case STATUS_FORMAT_HEX:
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_ASCII:
        m_MinRange.m_dwValue = 0;
        m_MaxRange.m_dwValue = 0xFFFFFFFFu;
        break;
    case STATUS_FORMAT_FLOAT:
        m_MinRange.m_dwValue = 0x00800000u;
        m_MaxRange.m_dwValue = 0x7F7FFFFFu;
        break;
    case STATUS_FORMAT_BIT:
        m_MinRange.m_dwValue = 0;
        m_MaxRange.m_dwValue = 1;
        break;
    default:
        break;
    }
}

void PdStatus::TrendClear()
{
    // Old extremes are not erased here. They stay readable until SetCurrent, seeing the flag set
    // below, overwrites them.
    m_bRangeLocked = 0;
    m_bFirstAssignment = 1;
}

// Writes version, type, size, a constant byte, the number and the text. RetrieveLiteral reads in
// exactly this order, so a change here needs a new version number and a matching branch there.
void PdStatus::StoreLiteral(CCompMemFile& file, const LITERAL_STRUCT& literal)
{
    file.WriteByte(1);
    file.WriteByte(static_cast<BYTE>(literal.m_eType));
    file.WriteByte(static_cast<BYTE>(literal.m_eSize));
    file.WriteByte(1);
    file.WriteDWord(literal.m_Data.m_ulValue);
    file.WriteByteString(literal.m_Data.m_strText);
}

void PdStatus::RetrieveLiteral(CCompMemFile& file, LITERAL_STRUCT& literal)
{
    LITERAL_STRUCT read;
    const BYTE version = file.ReadByte();
    read.m_eType = static_cast<LITERAL_TYPE>(file.ReadByte());
    BYTE size = file.ReadByte();
    if (version == 0)
    {
        // The oldest record has half-sized size codes above a byte and no text.
        if (size > 8)
            size = static_cast<BYTE>(size * 2);
        read.m_eSize = static_cast<OPERAND_SIZE>(size);
        read.m_Data.m_ulValue = file.ReadDWord();
        literal = read;
        return;
    }
    read.m_eSize = static_cast<OPERAND_SIZE>(size);
    // Skips the constant byte that StoreLiteral writes after the size; without this the number
    // would be read one byte too early.
    file.ReadByte();
    read.m_Data.m_ulValue = file.ReadDWord();
    CString text;
    file.ReadByteString(text);
    // The text is read in any case to move the file on to the next field, but it is kept only
    // beside a zero number. A literal with number 5 and some text comes back with 5 and no text.
    if (read.m_Data.m_ulValue == 0)
        read.m_Data.m_strText = text;
    literal = read;
}

void PdStatus::Store(CCompMemFile& file) const
{
    // Tested before the first write, so a refused row adds nothing to the file. The length is also
    // stored in a single byte further down.
    if (m_aWrite.GetSize() > PdStatusMaxWriteBytes)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(1);
    file.WriteByte(static_cast<BYTE>(m_Operand.m_nKind));
    // Kinds in this range are followed by an operand body; for others the kind byte stands alone.
    // Retrieve makes the same test, and both must agree or all later fields shift.
    if (m_Operand.m_nKind >= OPERAND_LITERAL && m_Operand.m_nKind <= OPERAND_VARIABLE)
    {
        std::unique_ptr<CBaseOperand> pOperand(PdBaseOperand::CreateOperand(m_Operand));
        if (pOperand == nullptr)
            THROW_STATUS(E_OUTOFMEMORY);
        pOperand->Store(file);
    }
    file.WriteByte(static_cast<BYTE>(m_eFormat));
    file.WriteByte(static_cast<BYTE>(m_aWrite.GetSize()));
    if (m_aWrite.GetSize() > 0)
        file.Write(m_aWrite.GetData(), static_cast<UINT>(m_aWrite.GetSize()));
    StoreLiteral(file, m_WriteLiteral);
    // Forcing and read validity belong to the controller's state of the moment.
    file.WriteWord(static_cast<WORD>(m_wFlags & ~0x003Cu));
    // Filler that Retrieve reads and drops.
    file.WriteByte(0);
    file.WriteByte(static_cast<BYTE>(m_bRangeLocked));
    // The order of the five values is part of the stored form and must match the list in Retrieve.
    for (const TREND_VALUE* p : {&m_Minimum, &m_Maximum, &m_Current, &m_MinRange, &m_MaxRange})
    {
        file.WriteDWord(p->m_dwValue);
        file.WriteDWord(p->m_dwActive);
    }
    file.WriteDWord(m_dwReserved);
    file.WriteLong(m_nRowHeight);
}

void PdStatus::Retrieve(CCompMemFile& file)
{
    const BYTE version = file.ReadByte();
    const LONG kind = file.ReadByte();
    if (kind >= OPERAND_LITERAL && kind <= OPERAND_VARIABLE)
    {
        COperand prototype;
        // The kind alone selects the operand class, which then reads its own body from the file.
        prototype.m_nKind = kind;
        std::unique_ptr<CBaseOperand> pOperand(PdBaseOperand::CreateOperand(prototype));
        if (pOperand == nullptr)
            THROW_STATUS(E_OUTOFMEMORY);
        pOperand->Retrieve(file);
        m_Operand = static_cast<COperand>(*pOperand);
    }
    // Set again for kinds without a body, where the operand still holds its earlier content.
    m_Operand.m_nKind = kind;
    m_eFormat = static_cast<STATUS_FORMAT>(file.ReadByte());
    const BYTE nWrite = file.ReadByte();
    CByteArray write;
    write.SetSize(nWrite);
    if (nWrite > 0)
        file.ReadBytes(write.GetData(), nWrite);
    m_aWrite.Copy(write);
    RetrieveLiteral(file, m_WriteLiteral);
    m_wFlags = file.ReadWord();
    // Version 0 ends with the flags. Range, trend values and row height then keep what the object
    // had before the call.
    if (version > 0)
    {
        // Asks for the whole tail before any of it is assigned: 2 single bytes, 5 values of 8
        // bytes, and 8 for the reserved and row height fields, 50 in all.
        file.RequireBytes(2 + 5 * 8 + 8);
        file.ReadByte();
        m_bRangeLocked = file.ReadByte();
        for (TREND_VALUE* p : {&m_Minimum, &m_Maximum, &m_Current, &m_MinRange, &m_MaxRange})
        {
            p->m_dwValue = file.ReadDWord();
            p->m_dwActive = file.ReadDWord();
        }
        m_dwReserved = file.ReadDWord();
        m_nRowHeight = file.ReadLong();
    }
    // Trend data is not part of the stored form, so a retrieved row is inactive until some is
    // attached.
    m_pTrendData = nullptr;
}
