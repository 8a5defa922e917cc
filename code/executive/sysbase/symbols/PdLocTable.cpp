// Local variable tables: rows, look-ups, local address assignment and the stored form.
#include "Sysbase/symbols/PdLocTable.h"

#include <Ifaceset/codec/CBaseOperand.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

// {08728CD1-0649-4D98-8855-DFAE0EA8511E}
const GUID g_pdLocTableID = {0x08728CD1, 0x0649, 0x4D98, {0x88, 0x55, 0xDF, 0xAE, 0x0E, 0xA8, 0x51, 0x1E}};

PD_REGISTER_FACTORY(PdLocTable, g_pdLocTableID)

namespace
{
// A defined row: editable, and neither its data type nor its name is illegal.
bool IsDefinedRow(const PdLocal& local)
{
    // The mask covers bits 1 to 3, while PdLocal::IsValidParm tests bits 1 to 5 (0x3E). Flags of
    // 0x10 therefore still count as defined here, because 0x10 & 0x0E is 0, although the row is
    // not valid.
    return local.IsEditable() && (local.GetFlags() & 0x0E) == 0;
}

// The size of a variable of the data type; any other type keeps the previous size.
OPERAND_SIZE SizeOfType(DWORD type, OPERAND_SIZE previous)
{
    // The cases match the whole value, so a mix of types that is not listed falls to the default
    // and takes the size of the variable before it.
    switch (type)
    {
    case DT_BOOL:
    case DT_BOOL | DT_BOOL2:
        return OPSIZE_BIT;
    case DT_BYTE:
    case DT_CHAR:
    case DT_CHAR | DT_BYTE:
        return OPSIZE_BYTE;
    case DT_WORD:
    case DT_INT:
    case DT_WORD | DT_INT:
        return OPSIZE_WORD;
    case DT_DWORD:
    case DT_DINT:
    case DT_DWORD | DT_DINT:
    case DT_REAL:
    case DT_STRING:
        return OPSIZE_DWORD;
    default:
        return previous;
    }
}

// Advances the running offset from the previous variable to the next; true when the next one
// fits into local memory.
bool NextOffset(OPERAND_SIZE previous, OPERAND_SIZE next, DWORD& offset)
{
    // The offset counts bits for a bit variable and bytes for the other sizes, so every change
    // between the two kinds converts it. The first row comes in with OPSIZE_RESERVED as previous,
    // which leaves the offset at 0.
    switch (previous)
    {
    case OPSIZE_BIT:
        // After a bit, a larger variable starts at the next whole byte: with the last bit at
        // offset 10, 10 / 8 + 1 gives byte 2, and bits 11 to 15 stay unused.
        offset = next == OPSIZE_BIT ? offset + 1 : offset / 8 + 1;
        break;
    case OPSIZE_BYTE:
    case OPSIZE_WORD:
    case OPSIZE_DWORD:
    {
        const DWORD bytes = previous == OPSIZE_BYTE ? 1 : previous == OPSIZE_WORD ? 2 : 4;
        // The offset must pass the previous variable in bytes before it turns into bits: a word at
        // byte 1 followed by a bit gives (1 + 2) * 8 = 24, the first bit of byte 3.
        offset += bytes;
        if (next == OPSIZE_BIT)
            offset *= 8;
        break;
    }
    default:
        break;
    }
    // The limits describe 60 bytes, which is 480 bits. The last byte of the variable has to lie
    // inside too, so a word may start at 58 at the latest and a double word at 56.
    switch (next)
    {
    case OPSIZE_BIT:
        return offset < 480;
    case OPSIZE_BYTE:
        return offset < 60;
    case OPSIZE_WORD:
        return offset < 59;
    case OPSIZE_DWORD:
        return offset < 57;
    default:
        return true;
    }
}
} // namespace

PdLocTable::PdLocTable(PdObject* pContainer) : PdObject(pContainer) {}

// Starts from an empty table and leaves the copying to the assignment, so the copy gets rows of
// its own.
PdLocTable::PdLocTable(const PdLocTable& other) : PdObject(other)
{
    *this = other;
}

PdLocTable::~PdLocTable()
{
    // m_Rows holds plain pointers to rows that m_Pool constructed, so both are cleared together.
    Empty();
}

// Copies through QueryBase: a null source, or an object that does not answer to the table's id,
// leaves this table unchanged.
PdObject& PdLocTable::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdLocTableID))
        *this = *static_cast<const PdLocTable*>(p);
    return *this;
}

PdLocTable& PdLocTable::operator=(const PdLocTable& other)
{
    // Without this test, Empty would drop the very rows that are about to be copied.
    if (this == &other)
        return *this;
    Empty();
    // InsertAt copies each row into this table's pool and takes a null slot as null, so row
    // numbers stay the same as in the source.
    for (int i = 0; i < other.GetSize(); ++i)
        InsertAt(i, other.m_Rows.ElementAt(i));
    return *this;
}

const GUID& PdLocTable::GetClsId() const
{
    return g_pdLocTableID;
}

// The returned pointer is already converted to the class whose id was asked for. A caller must
// cast it to exactly that class, since the void pointer carries no type that could adjust it
// later.
void* PdLocTable::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdLocTable*>(this);
    if (clsid == g_pdLocTableID)
        return pThis;
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(pThis);
    return nullptr;
}

PdObject* PdLocTable::Clone() const
{
    return new PdLocTable(*this);
}

void PdLocTable::Empty()
{
    m_Rows.RemoveAll();
    m_Pool.RemoveAll();
}

PdObject* PdLocTable::Factory()
{
    return PdMakeObject<PdLocTable>();
}

// Builds a row in the pool with this table as its container. A null argument gives null, which
// InsertAt and ReplaceAt store as an empty slot. The caller has to put the result into m_Rows or
// hand it to FreeRow.
PdLocal* PdLocTable::NewRow(const PdLocal* pLocal)
{
    if (pLocal == nullptr)
        return nullptr;
    PdLocal* pRow = m_Pool.Construct(this);
    *pRow = *pLocal;
    // The assignment above does not carry the overlap count, as PdSymbol::operator= leaves it out,
    // so it is copied separately.
    pRow->SetAddressOverlapping(pLocal->GetAddressOverlapping());
    return pRow;
}

void PdLocTable::FreeRow(PdLocal* pLocal)
{
    if (pLocal != nullptr)
        m_Pool.Delete(pLocal);
}

// Success means that the slot exists, not that it holds a row: pLocal may come back null with a
// result of 1. With a result of 0 pLocal is left as it was.
int PdLocTable::GetAt(WORD nRow, PdLocal*& pLocal)
{
    if (nRow >= GetSize())
        return 0;
    pLocal = m_Rows.ElementAt(nRow);
    return 1;
}

int PdLocTable::GetAt(WORD nRow, const PdLocal*& pLocal) const
{
    if (nRow >= GetSize())
        return 0;
    pLocal = m_Rows.ElementAt(nRow);
    return 1;
}

// Searches from the top, so of several rows with the same name the first one is found. Empty slots
// are passed over.
const PdLocal* PdLocTable::Find(const PdString& name) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLocal* pRow = m_Rows.ElementAt(i);
        if (pRow != nullptr && pRow->GetName().m_Text.Str() == name.m_Text.Str())
            return pRow;
    }
    return nullptr;
}

const PdLocal* PdLocTable::Find(const ADDRESS_STRUCT& address) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLocal* pRow = m_Rows.ElementAt(i);
        if (pRow == nullptr || !pRow->IsAddress())
            continue;
        const ADDRESS_STRUCT a = pRow->GetAddress();
        // The size takes part in the comparison, so a byte and a word that start at the same
        // offset are different addresses. The addressing mode is not compared.
        if (a.m_eArea == address.m_eArea && a.m_eSize == address.m_eSize && a.m_ulOffset == address.m_ulOffset)
            return pRow;
    }
    return nullptr;
}

bool PdLocTable::HoldsAddresses() const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLocal* pRow = m_Rows.ElementAt(i);
        if (pRow != nullptr && pRow->IsAddress())
            return true;
    }
    return false;
}

// Hands out a copy, overlap count included, so changes to it do not reach the table. When no row
// has the name, local keeps its content.
int PdLocTable::GetAt(const PdString& name, PdLocal& local) const
{
    const PdLocal* pFound = Find(name);
    if (pFound == nullptr)
        return 0;
    local = *pFound;
    local.SetAddressOverlapping(pFound->GetAddressOverlapping());
    return 1;
}

int PdLocTable::GetAt(const ADDRESS_STRUCT& address, PdLocal& local) const
{
    const PdLocal* pFound = Find(address);
    if (pFound == nullptr)
        return 0;
    local = *pFound;
    local.SetAddressOverlapping(pFound->GetAddressOverlapping());
    return 1;
}

// Looks up a variable by its name and an address by its area, size and offset. Other operand
// kinds, such as literals, have no row to match and give 0.
int PdLocTable::GetAt(const CBaseOperand& operand, PdLocal& local) const
{
    const COperand value = static_cast<COperand>(operand);
    if (value.m_nKind == OPERAND_VARIABLE)
        return GetAt(PdString(value.m_Variable.m_strName), local);
    if (value.m_nKind == OPERAND_ADDRESS)
        return GetAt(value.m_Address, local);
    return 0;
}

int PdLocTable::InsertAt(int nRow, const PdLocal* pLocal)
{
    // A row number equal to the size appends. The cap of 0xFFFF rows keeps the count within the
    // WORD that Store writes.
    if (nRow < 0 || nRow > GetSize() || GetSize() >= 0xFFFF)
        return 0;
    PdLocal* pRow = NewRow(pLocal);
    try
    {
        // Until the array has taken the pointer, nothing refers to the new row, so a failed
        // insertion must give it back to the pool.
        m_Rows.InsertAt(nRow, pRow);
    }
    catch (...)
    {
        FreeRow(pRow);
        throw;
    }
    return 1;
}

int PdLocTable::ReplaceAt(int nRow, const PdLocal* pLocal)
{
    if (nRow < 0 || nRow >= GetSize())
        return 0;
    PdLocal*& rRow = m_Rows.ElementAt(nRow);
    // Replacing a row with itself, or an empty slot with null, is already done. Going on would
    // copy the row only to free the original.
    if (rRow == pLocal)
        return 1;
    // The new row is built before the old one is freed, so the slot still holds the old row if the
    // copy throws.
    PdLocal* pNew = NewRow(pLocal);
    FreeRow(rRow);
    rRow = pNew;
    return 1;
}

int PdLocTable::RemoveAt(int nRow)
{
    if (nRow < 0 || nRow >= GetSize())
        return 0;
    // The row is freed while the slot still names it. Removing the slot then moves the later rows
    // up by one number.
    FreeRow(m_Rows.ElementAt(nRow));
    m_Rows.RemoveAt(nRow);
    return 1;
}

// Lays out the defined rows one after another in local memory, in row order, and returns how many
// rows changed. Types BOOL, BOOL, WORD, BOOL get bit 0, bit 1, the word at byte 1 and then bit 24.
// The offset only grows, so once a row does not fit, the rows placed after it do not fit either.
int PdLocTable::AssignAddresses()
{
    ADDRESS_STRUCT running;
    running.m_eMode = ADDR_DIRECT;
    running.m_eArea = AREA_L;
    running.m_ulOffset = 0;
    OPERAND_SIZE previous = OPSIZE_RESERVED;
    int parameters = 0;
    int changed = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        PdLocal* pRow = m_Rows.ElementAt(i);
        // Empty slots and rows that are not defined take no memory, and whatever address they had
        // stays.
        if (pRow == nullptr || !IsDefinedRow(*pRow))
            continue;
        // Flags and value are noted before any setter runs, so that the comparison at the end
        // counts a row once, however many of its parts changed.
        const LOC_FLAGS before = pRow->GetFlags();
        const COperand valueBefore = pRow->GetValue();
        // The limit applies to parameters alone. Other rows are placed wherever they stand in the
        // table, even after surplus parameters.
        const bool placed = !pRow->IsParameter() || parameters < MaxParameters;
        if (pRow->IsParameter())
            ++parameters;
        if (placed)
        {
            const OPERAND_SIZE size = SizeOfType(pRow->GetDataType(), previous);
            const bool fits = NextOffset(previous, size, running.m_ulOffset);
            previous = size;
            running.m_eSize = size;
            // A row that does not fit still gets its address and is marked, and the offset has
            // moved on past the end for the rows below it.
            pRow->SetIllegalUseValue(fits ? 0 : 1);
            pRow->SetIllegalSyntaxValue(0);
            pRow->SetAddress(running);
        }
        else
        {
            // A surplus parameter is marked and given the address of the last placed row. Neither
            // the offset nor the previous size moves, so it takes no memory from the rows that
            // follow.
            pRow->SetIllegalUseValue(1);
            pRow->SetAddress(running);
        }
        if (pRow->GetFlags() != before || !(pRow->GetValue() == valueBefore))
            ++changed;
    }
    return changed;
}

// Writes a version byte, the row count and then a presence byte for every slot, followed by the
// row's record if there is one. Retrieve reads in exactly this order, so the two must change
// together.
void PdLocTable::Store(CCompMemFile& file) const
{
    if (GetSize() > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(1);
    file.WriteWord(static_cast<WORD>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLocal* pRow = m_Rows.ElementAt(i);
        file.WriteByte(pRow != nullptr ? 1 : 0);
        if (pRow != nullptr)
            pRow->Store(file);
    }
}

// Replaces the whole content. The old rows go first, so when a later step throws, the table holds
// just the rows read up to then.
void PdLocTable::Retrieve(CCompMemFile& file)
{
    Empty();
    if (file.ReadByte() != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const WORD count = file.ReadWord();
    // Every slot takes at least its presence byte, hence the element size of 1 for the count read
    // from the file.
    file.RequireBytes(count, 1);
    // One row object serves the whole loop: PdLocal::Retrieve empties it first, and InsertAt
    // stores a copy. A full table of 65535 rows still loads, as the last insertion sees a size of
    // 65534.
    PdLocal row;
    for (WORD i = 0; i < count; ++i)
    {
        const BYTE present = file.ReadByte();
        if (present > 1)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        if (present == 0)
        {
            InsertAt(i, nullptr);
            continue;
        }
        row.Retrieve(file);
        InsertAt(i, &row);
    }
}

bool PdLocTable::operator==(const PdLocTable& other) const
{
    if (GetSize() != other.GetSize())
        return false;
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLocal* a = m_Rows.ElementAt(i);
        const PdLocal* b = other.m_Rows.ElementAt(i);
        // An empty slot equals only another empty slot. After this test a and b are either both
        // null or both rows.
        if ((a == nullptr) != (b == nullptr))
            return false;
        if (a != nullptr && *a != *b)
            return false;
    }
    return true;
}
