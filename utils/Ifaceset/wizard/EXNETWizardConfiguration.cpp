// EXNETWizardConfiguration: network read/write operations and their stored forms.
#include "Ifaceset/wizard/EXNETWizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

// {8DB60F00-5419-4ED0-BA82-B9528C8E99FC}
const GUID g_exNETWizardConfigurationID = {
    0x8DB60F00, 0x5419, 0x4ED0, {0xBA, 0x82, 0xB9, 0x52, 0x8C, 0x8E, 0x99, 0xFC}};

PD_REGISTER_FACTORY(EXNETWizardConfiguration, g_exNETWizardConfigurationID)

namespace
{
constexpr WIZARD_CONFIG_TYPE NetType = WIZ_KIND_NET_READ_WRITE;
// Retrieve only distinguishes form 0, which has no base step address, from the other forms.
constexpr BYTE StreamForm = 2;
constexpr BYTE ParamForm = 1;
constexpr BYTE TransferStreamForm = 1;
constexpr BYTE AddressForm = 2;
// More transfers than this do not fit any controller's V memory; a larger count is refused.
constexpr DWORD MaxTransfers = 0x10000;

ADDRESS_STRUCT Address(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// Takes 11 bytes: form, mode and size in one byte each, area and offset in four each.
void WriteAddressRecord(CCompMemFile& file, const ADDRESS_STRUCT& a)
{
    file.WriteByte(AddressForm);
    file.WriteByte(static_cast<BYTE>(a.m_eMode));
    file.WriteByte(static_cast<BYTE>(a.m_eSize));
    file.WriteDWord(static_cast<DWORD>(a.m_eArea));
    file.WriteDWord(a.m_ulOffset);
}

// Form 0 has a 2-byte offset and the other forms 4 bytes, so the form must be known before the
// offset is read.
ADDRESS_STRUCT ReadAddressRecord(CCompMemFile& file)
{
    const BYTE form = file.ReadByte();
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadByte());
    BYTE size = file.ReadByte();
    // In forms 0 and 1 a size above 8 stands for twice its value: 16 becomes 32, while 8 stays 8.
    if (form < 2 && size > 8)
        size = static_cast<BYTE>(size * 2);
    a.m_eSize = static_cast<OPERAND_SIZE>(size);
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    a.m_ulOffset = form != 0 ? file.ReadDWord() : file.ReadWord();
    return a;
}

// Four double words, 16 bytes in all, with no form byte; the layout can only be told from the form
// of the record around it.
void WriteAddress16(CCompMemFile& file, const ADDRESS_STRUCT& a)
{
    file.WriteDWord(static_cast<DWORD>(a.m_eMode));
    file.WriteDWord(static_cast<DWORD>(a.m_eSize));
    file.WriteDWord(static_cast<DWORD>(a.m_eArea));
    file.WriteDWord(a.m_ulOffset);
}

ADDRESS_STRUCT ReadAddress16(CCompMemFile& file)
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadDWord());
    a.m_eSize = static_cast<OPERAND_SIZE>(file.ReadDWord());
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    a.m_ulOffset = file.ReadDWord();
    return a;
}

void PutAddress16(BYTE*& p, const ADDRESS_STRUCT& a)
{
    EX_DescriptionWriter::PutDWord(p, static_cast<DWORD>(a.m_eMode));
    EX_DescriptionWriter::PutDWord(p, static_cast<DWORD>(a.m_eSize));
    EX_DescriptionWriter::PutDWord(p, static_cast<DWORD>(a.m_eArea));
    EX_DescriptionWriter::PutDWord(p, a.m_ulOffset);
}

ADDRESS_STRUCT GetAddress16(EX_DescriptionReader& cursor)
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(cursor.ReadDWord());
    a.m_eSize = static_cast<OPERAND_SIZE>(cursor.ReadDWord());
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(cursor.ReadDWord());
    a.m_ulOffset = cursor.ReadDWord();
    return a;
}

// A transfer count that the rest of the record can hold (each transfer takes nEach bytes).
DWORD CheckedCount(DWORD nCount, DWORD nRemaining, DWORD nEach)
{
    // Dividing the remaining bytes avoids a product that could overflow: with 100 bytes left and
    // 42 for each transfer, a count of 2 passes and 3 throws.
    if (nCount > MaxTransfers || nCount > nRemaining / nEach)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    return nCount;
}
} // namespace

// The step bits set here are what a transfer read from a form 0 stream record keeps, as that form
// does not contain them.
EXNetTransfer::EXNetTransfer()
    : m_LocalTableStart(Address(OPSIZE_BYTE, AREA_V, 0)), m_RemoteTableStart(Address(OPSIZE_BYTE, AREA_V, 0)),
      m_StepBit2(Address(OPSIZE_BYTE, AREA_S, 0)), m_StepBit1(Address(OPSIZE_BYTE, AREA_S, 0))
{
}

// A record takes 54 bytes: 10 for form, type, remote address and length, and 11 for each of the
// four addresses.
void EXNetTransfer::Store(CCompMemFile& file) const
{
    file.WriteByte(TransferStreamForm);
    file.WriteByte(static_cast<BYTE>(m_nOpType));
    file.WriteLong(m_nRemoteAddress);
    file.WriteLong(m_nDataLength);
    WriteAddressRecord(file, m_LocalTableStart);
    WriteAddressRecord(file, m_RemoteTableStart);
    WriteAddressRecord(file, m_StepBit2);
    WriteAddressRecord(file, m_StepBit1);
}

void EXNetTransfer::Retrieve(CCompMemFile& file)
{
    const BYTE form = file.ReadByte();
    m_nOpType = file.ReadByte();
    m_nRemoteAddress = file.ReadLong();
    m_nDataLength = file.ReadLong();
    // The length must be at least 1, since the table end is rendered as start plus length minus 1;
    // it is checked before the addresses are read.
    if (m_nDataLength < 1 || m_nDataLength > MaxDataLength)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    // Form 0 has two 16-byte addresses and no step bits, which makes 42 bytes, the figure the
    // configuration's Retrieve uses as the minimum.
    if (form != 0)
    {
        m_LocalTableStart = ReadAddressRecord(file);
        m_RemoteTableStart = ReadAddressRecord(file);
        m_StepBit2 = ReadAddressRecord(file);
        m_StepBit1 = ReadAddressRecord(file);
    }
    else
    {
        m_LocalTableStart = ReadAddress16(file);
        m_RemoteTableStart = ReadAddress16(file);
    }
}

// Writes 50 bytes: 10 for the head, 32 for the two table addresses and 8 for the step bits.
// DescriptionParamSize must stay equal to this, because the configuration computes its size and
// checks counts with it.
void EXNetTransfer::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    PutByte(pCursor, 0);
    PutByte(pCursor, static_cast<BYTE>(m_nOpType));
    PutDWord(pCursor, static_cast<DWORD>(m_nRemoteAddress));
    PutDWord(pCursor, static_cast<DWORD>(m_nDataLength));
    PutAddress16(pCursor, m_LocalTableStart);
    PutAddress16(pCursor, m_RemoteTableStart);
    // Only the offsets are written; InitFromDescriptionParam supplies the bit size and the S area
    // again.
    PutDWord(pCursor, m_StepBit2.m_ulOffset);
    PutDWord(pCursor, m_StepBit1.m_ulOffset);
}

// Returns 0 for a form byte other than 0 or a length out of range. The cursor then stays where the
// reading stopped, and the configuration puts it back.
int EXNetTransfer::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    if (cursor.ReadByte() != 0)
        return 0;
    m_nOpType = cursor.ReadByte();
    m_nRemoteAddress = cursor.ReadLong();
    m_nDataLength = cursor.ReadLong();
    if (m_nDataLength < 1 || m_nDataLength > MaxDataLength)
        return 0;
    m_LocalTableStart = GetAddress16(cursor);
    m_RemoteTableStart = GetAddress16(cursor);
    m_StepBit2 = Address(OPSIZE_BIT, AREA_S, cursor.ReadDWord());
    m_StepBit1 = Address(OPSIZE_BIT, AREA_S, cursor.ReadDWord());
    return 1;
}

EXNETWizardConfiguration::EXNETWizardConfiguration(PdObject* pContainer)
    : PdWizardConfiguration(NetType, pContainer), m_Transfers(1), m_BaseStepBit(Address(OPSIZE_BIT, AREA_S, 0))
{
    Register(g_exNETWizardConfigurationID, &EXNETWizardConfiguration::Factory);
}

EXNETWizardConfiguration::EXNETWizardConfiguration(const EXNETWizardConfiguration& other)
    : PdWizardConfiguration(other), PdWizardKind(other)
{
    *this = other;
}

EXNETWizardConfiguration::~EXNETWizardConfiguration() = default;

PdObject& EXNETWizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther = static_cast<const EXNETWizardConfiguration*>(pSource->QueryBase(g_exNETWizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EXNETWizardConfiguration& EXNETWizardConfiguration::operator=(const EXNETWizardConfiguration& other)
{
    if (this == &other)
        return *this;
    PdWizardConfiguration::operator=(other);
    m_nPort = other.m_nPort;
    m_strSubroutineName = other.m_strSubroutineName;
    m_strNewSubroutineName = other.m_strNewSubroutineName;
    m_strFormerSubroutineName = other.m_strFormerSubroutineName;
    m_BaseStepBit = other.m_BaseStepBit;
    m_Transfers = other.m_Transfers;
    return *this;
}

const GUID& EXNETWizardConfiguration::GetClsId() const
{
    return g_exNETWizardConfigurationID;
}

void* EXNETWizardConfiguration::QueryBase(const GUID& clsid) const
{
    if (clsid == g_exNETWizardConfigurationID)
        return const_cast<EXNETWizardConfiguration*>(this);
    return PdWizardConfiguration::QueryBase(clsid);
}

PdObject* EXNETWizardConfiguration::Clone() const
{
    return new EXNETWizardConfiguration(*this);
}

PdObject* EXNETWizardConfiguration::Factory()
{
    return PdMakeObject<EXNETWizardConfiguration>();
}

// The base record comes first, then the form byte; each transfer carries its own form byte, so the
// two layouts can change separately.
void EXNETWizardConfiguration::Store(CCompMemFile& file) const
{
    PdWizardConfiguration::Store(file);
    file.WriteByte(StreamForm);
    file.WriteLong(m_nPort);
    file.WriteByteString(m_strSubroutineName);
    file.WriteDWord(static_cast<DWORD>(m_Transfers.size()));
    for (const EXNetTransfer& transfer : m_Transfers)
        transfer.Store(file);
    WriteAddress16(file, m_BaseStepBit);
}

// A base record that cannot be read gives 0, while an impossible transfer count or a bad data
// length throws.
int EXNETWizardConfiguration::Retrieve(CCompMemFile& file)
{
    if (PdWizardConfiguration::Retrieve(file) == 0)
    {
        // Older layouts than the base record's form 5 are not read: the record is kept as
        // it stands by the list.
        return 0;
    }
    const BYTE form = file.ReadByte();
    m_nPort = file.ReadLong();
    file.ReadByteString(m_strSubroutineName);
    // 42 bytes is the shortest transfer record, that of form 0, so the limit holds for both forms.
    // A count that is too large is refused before the list is allocated.
    const DWORD n = CheckedCount(file.ReadDWord(), file.GetRemaining(), 42);
    m_Transfers.assign(n, EXNetTransfer());
    for (EXNetTransfer& transfer : m_Transfers)
        transfer.Retrieve(file);
    // Form 0 ends after the transfers, so the base step address gets a start value instead.
    m_BaseStepBit = form != 0 ? ReadAddress16(file) : Address(OPSIZE_BYTE, AREA_S, 0);
    CString name;
    GetConfigurationName(name);
    // The empty argument makes AssignDefaultName build the name from the starting address.
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

int EXNETWizardConfiguration::GetDescriptionParamSize() const
{
    // The 18 bytes are the two leading bytes, 4 each for port, base step offset and transfer
    // count, and 4 that go with the name besides its characters. A name of 8 characters and two
    // transfers of 50 bytes add 126 to the base size.
    return PdWizardConfiguration::GetDescriptionParamSize() + 18 + m_strSubroutineName.GetLength() +
           EXNetTransfer::DescriptionParamSize * GetNumDataTransfers();
}

void EXNETWizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    PdWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, ParamForm);
    PutByte(pCursor, 0);
    PutDWord(pCursor, static_cast<DWORD>(m_nPort));
    PutDWord(pCursor, m_BaseStepBit.m_ulOffset);
    PutString(pCursor, m_strSubroutineName);
    PutDWord(pCursor, static_cast<DWORD>(m_Transfers.size()));
    for (const EXNetTransfer& transfer : m_Transfers)
        transfer.CreateDescriptionParam(pCursor);
    pCursor = pEntry;
}

// On a result of 0 the cursor stands at the entry position again; an impossible transfer count
// throws instead.
int EXNETWizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    // A parameter of another kind is not read as this one.
    if (PdWizardConfiguration::InitFromDescriptionParam(cursor) == 0 || GetConfigType() != NetType ||
        cursor.ReadByte() != ParamForm)
    {
        // Reading the base part may have changed the type, so it is set back to that of this
        // class.
        SetConfigType(NetType);
        cursor.SetPosition(pEntry);
        return 0;
    }
    SetVersion(ParamForm, cursor.ReadByte());
    m_nPort = cursor.ReadLong();
    m_BaseStepBit = Address(OPSIZE_BIT, AREA_S, cursor.ReadDWord());
    cursor.ReadString(m_strSubroutineName);
    const DWORD n = CheckedCount(cursor.ReadDWord(), cursor.GetRemaining(), EXNetTransfer::DescriptionParamSize);
    m_Transfers.assign(n, EXNetTransfer());
    for (EXNetTransfer& transfer : m_Transfers)
    {
        if (transfer.InitFromDescriptionParam(cursor) == 0)
        {
            cursor.SetPosition(pEntry);
            return 0;
        }
    }
    return 1;
}

// 3 for the configuration and 7 for each transfer besides its data: transfers with lengths 4 and
// 16 give 3 + 11 + 23 = 37.
int EXNETWizardConfiguration::CalculateConfigSize() const
{
    int n = 3;
    for (const EXNetTransfer& transfer : m_Transfers)
        n += 7 + transfer.m_nDataLength;
    return n;
}

// A given base name goes straight to the base class; an empty one is replaced by the default text
// with the starting address offset filled in.
void EXNETWizardConfiguration::AssignDefaultName(const CString& baseName)
{
    if (!baseName.IsEmpty())
    {
        PdWizardConfiguration::AssignDefaultName(baseName);
        return;
    }
    CString name;
    name.Format(static_cast<LPCSTR>(EXString(DefaultNameTextId)), static_cast<int>(GetStartingAddressOffset()));
    PdWizardConfiguration::AssignDefaultName(name);
}

namespace
{
// Areas other than I, Q and M show as V, and sizes other than word and double word as B. A byte
// address in V at offset 100 with nExtra 3 gives VB103.
CString NetOperandText(const ADDRESS_STRUCT& a, int nExtra)
{
    const char* pszArea = a.m_eArea == AREA_I ? "I" : a.m_eArea == AREA_Q ? "Q" : a.m_eArea == AREA_M ? "M" : "V";
    const char* pszSize = a.m_eSize == OPSIZE_WORD ? "W" : a.m_eSize == OPSIZE_DWORD ? "D" : "B";
    CString text;
    text.Format("%s%s%lu", pszArea, pszSize, static_cast<unsigned long>(a.m_ulOffset + static_cast<DWORD>(nExtra)));
    return text;
}
} // namespace

CString EXNetTransfer::RenderLocalTableStart() const
{
    return NetOperandText(m_LocalTableStart, 0);
}

CString EXNetTransfer::RenderRemoteTableStart() const
{
    return NetOperandText(m_RemoteTableStart, 0);
}

// The end is the last byte of the table, not the one after it: 16 bytes from VB100 end at VB115.
CString EXNetTransfer::RenderLocalTableEnd() const
{
    return NetOperandText(m_LocalTableStart, m_nDataLength - 1);
}

CString EXNetTransfer::RenderRemoteTableEnd() const
{
    return NetOperandText(m_RemoteTableStart, m_nDataLength - 1);
}

void EXNETWizardConfiguration::AddTreeNodesForConfig()
{
    PdWizardConfiguration::AddTreeNodesForConfig();
    CString count;
    count.Format(static_cast<LPCSTR>(EXString(15615)), GetNumDataTransfers());
    CString text;
    text.Format("%s %s", static_cast<LPCSTR>(CString(EXString(18996))), static_cast<LPCSTR>(count));
    AddPageNode(text, 342, 0);
    text.Format("%s (%d)", static_cast<LPCSTR>(CString(EXString(18997))), m_nPort);
    AddPageNode(text, 341, 0);
}

// A set other than current and new means the former name, as in GetPOUName; WIZ_POU_NET_EXE is the
// only slot accepted.
bool EXNETWizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    if (slot != WIZ_POU_NET_EXE)
        return false;
    if (set == WIZ_NAMES_CURRENT)
        m_strSubroutineName = name;
    else if (set == WIZ_NAMES_NEW)
        m_strNewSubroutineName = name;
    else
        m_strFormerSubroutineName = name;
    return true;
}

CString EXNETWizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    if (slot != WIZ_POU_NET_EXE)
        return CString();
    if (set == WIZ_NAMES_CURRENT)
        return m_strSubroutineName;
    if (set == WIZ_NAMES_NEW)
        return m_strNewSubroutineName;
    return m_strFormerSubroutineName;
}

void EXNETWizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    // An existing configuration shows its new routine name if one has been given; otherwise the
    // current name is used.
    const CString& routine =
        IsExistingConfig() && !m_strNewSubroutineName.IsEmpty() ? m_strNewSubroutineName : m_strSubroutineName;
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(10016)), static_cast<LPCSTR>(routine));
    texts.Add(text);
    text.Format(static_cast<LPCSTR>(EXString(12925)), static_cast<LPCSTR>(GetSymTableName()));
    texts.Add(text);
}

CString EXNETWizardConfiguration::GetCompletionUsageText() const
{
    const CString& routine =
        IsExistingConfig() && !m_strNewSubroutineName.IsEmpty() ? m_strNewSubroutineName : m_strSubroutineName;
    CString format;
    // The four texts are joined into one format string before filling, so the arguments count
    // across all of them.
    for (int id = 10246; id <= 10249; ++id)
        format += CString(EXString(id));
    CString text;
    // The placeholders must come in this order: routine, routine, symbol table name.
    text.Format(static_cast<LPCSTR>(format), static_cast<LPCSTR>(routine), static_cast<LPCSTR>(routine),
                static_cast<LPCSTR>(GetSymTableName()));
    return text;
}
