// Global symbol tables: rows, indexes, sorting, protection and the stored form.
#include "Sysbase/symbols/PdGlbTable.h"

#include "Sysbase/symbols/PdGlbTableMap.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <algorithm>
#include <vector>

// {95BEE236-C6F7-4501-AEC8-D0ABACF937B2}
const GUID g_pdGlbTableID = {0x95BEE236, 0xC6F7, 0x4501, {0xAE, 0xC8, 0xD0, 0xAB, 0xAC, 0xF9, 0x37, 0xB2}};

PD_REGISTER_FACTORY(PdGlbTable, g_pdGlbTableID)

namespace
{
// The smallest stored row: three empty model strings, a value of no kind and the fixed fields.
constexpr ULONGLONG MinRowBytes = 1 + 3 + 6 + 4 + 3 + 1 + 3 + 2;

// Value order for sorting: addresses in address order, then constants, then rows without a
// value.
int ValueRank(const PdGlobal& symbol)
{
    if (symbol.IsAddress())
        return 0;
    if (symbol.IsLiteral())
        return 1;
    return 2;
}

bool ValueLess(const PdGlobal& a, const PdGlobal& b)
{
    const int ra = ValueRank(a);
    const int rb = ValueRank(b);
    if (ra != rb)
        return ra < rb;
    if (ra == 0)
        return a.GetAddress() < b.GetAddress();
    if (ra == 1)
        return a.GetLiteral().m_Data.m_ulValue < b.GetLiteral().m_Data.m_ulValue;
    return false;
}

LONG BitLength(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_BIT:
        return 1;
    case OPSIZE_WORD:
        return 16;
    case OPSIZE_DWORD:
        return 32;
    default:
        return 8;
    }
}

bool Holds(const ADDRESS_STRUCT& outer, const ADDRESS_STRUCT& inner)
{
    if (outer.m_eArea != inner.m_eArea || outer.m_eMode != inner.m_eMode)
        return false;
    if ((outer.m_eArea & (AREA_T | AREA_C | AREA_HC | AREA_AC | AREA_SBR | AREA_INT | AREA_OB)) != 0)
        return outer.m_ulOffset == inner.m_ulOffset;
    const LONGLONG o = outer.GetBitPosition();
    const LONGLONG i = inner.GetBitPosition();
    return o <= i && i + BitLength(inner.m_eSize) <= o + BitLength(outer.m_eSize);
}
} // namespace

PdGlbTable::PdGlbTable(PdObject* pContainer) : PdNode(pContainer)
{
    SetIDType(PD_IDTYPE_SYM_LAST);
}

PdGlbTable::PdGlbTable(const PdGlbTable& other) : PdNode(other)
{
    *this = other;
}

PdGlbTable::~PdGlbTable()
{
    RemoveAllRows();
}

PdObject& PdGlbTable::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdGlbTableID))
        *this = *static_cast<const PdGlbTable*>(p);
    return *this;
}

PdGlbTable& PdGlbTable::operator=(const PdGlbTable& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdNode::operator=(other);
    for (int i = 0; i < other.GetSize(); ++i)
        InsertAt(i, *other.GetAt(i));
    m_Password = other.m_Password;
    m_Version = other.m_Version;
    m_nLibOffset = other.m_nLibOffset;
    return *this;
}

const GUID& PdGlbTable::GetClsId() const
{
    return g_pdGlbTableID;
}

void* PdGlbTable::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdGlbTableID)
        return const_cast<PdGlbTable*>(this);
    return PdNode::QueryBase(clsid);
}

PdObject* PdGlbTable::Clone() const
{
    return new PdGlbTable(*this);
}

void PdGlbTable::Empty()
{
    RemoveAllRows();
    PdNode::Empty();
    SetIDType(PD_IDTYPE_SYM_LAST);
    m_Password.RemoveAll();
    m_Version = VERSION_TAG();
    m_nLibOffset = 0;
}

PdObject* PdGlbTable::Factory()
{
    return PdMakeObject<PdGlbTable>();
}

void PdGlbTable::RemoveAllRows()
{
    m_Names.RemoveAll();
    m_Addresses.RemoveAll();
    m_Overlaps.RemoveAll();
    m_Rows.RemoveAll();
    m_Pool.RemoveAll();
    Touch();
}

void PdGlbTable::Touch()
{
    ++m_nChanges;
    PdObject* pContainer = GetContainer();
    if (pContainer == nullptr)
        return;
    if (void* pMap = pContainer->QueryBase(g_pdGlbTableMapID))
        static_cast<PdGlbTableMap*>(pMap)->InvalidateNames();
}

PdGlobal* PdGlbTable::NewRow(const PdGlobal& symbol)
{
    PdGlobal* pRow = m_Pool.Construct(this);
    *pRow = symbol;
    pRow->SetAddressOverlapping(0);
    return pRow;
}

void PdGlbTable::FreeRow(PdGlobal* pRow)
{
    m_Pool.Delete(pRow);
}

void PdGlbTable::Index(PdGlobal* pRow)
{
    m_Names.InsertAt(PdSymNameKey(pRow->GetName()), pRow);
    if (!pRow->IsAddress())
        return;
    m_Addresses.InsertAt(pRow->GetAddress(), pRow);
    m_Overlaps.InsertAt(pRow->GetAddress(), pRow);
}

void PdGlbTable::Unindex(PdGlobal* pRow)
{
    m_Names.RemoveAt(PdSymNameKey(pRow->GetName()), pRow);
    if (!pRow->IsAddress())
        return;
    m_Addresses.RemoveAt(pRow->GetAddress(), pRow);
    m_Overlaps.RemoveAt(pRow->GetAddress(), pRow);
}

void PdGlbTable::Reindex()
{
    m_Names.RemoveAll();
    m_Addresses.RemoveAll();
    m_Overlaps.RemoveAll();
    for (int i = 0; i < GetSize(); ++i)
    {
        PdGlobal* pRow = m_Rows.ElementAt(i);
        pRow->SetAddressOverlapping(0);
        Index(pRow);
    }
    Touch();
}

PdGlobal* PdGlbTable::GetAt(int nRow)
{
    return nRow >= 0 && nRow < GetSize() ? m_Rows.ElementAt(nRow) : nullptr;
}

const PdGlobal* PdGlbTable::GetAt(int nRow) const
{
    return nRow >= 0 && nRow < GetSize() ? m_Rows.ElementAt(nRow) : nullptr;
}

bool PdGlbTable::InsertAt(int nRow, const PdGlobal& symbol)
{
    if (nRow < 0 || nRow > GetSize())
        return false;
    PdGlobal* pRow = NewRow(symbol);
    try
    {
        m_Rows.InsertAt(nRow, pRow);
    }
    catch (...)
    {
        FreeRow(pRow);
        throw;
    }
    Index(pRow);
    Touch();
    return true;
}

bool PdGlbTable::ReplaceAt(int nRow, const PdGlobal& symbol)
{
    PdGlobal* pRow = GetAt(nRow);
    if (pRow == nullptr)
        return false;
    if (pRow == &symbol)
    {
        // A row changed in place: its old keys are unknown, so every index is rebuilt.
        Reindex();
        return true;
    }
    Unindex(pRow);
    *pRow = symbol;
    pRow->SetAddressOverlapping(0);
    Index(pRow);
    Touch();
    return true;
}

bool PdGlbTable::RemoveAt(int nRow)
{
    PdGlobal* pRow = GetAt(nRow);
    if (pRow == nullptr)
        return false;
    Unindex(pRow);
    m_Rows.RemoveAt(nRow);
    FreeRow(pRow);
    Touch();
    return true;
}

bool PdGlbTable::SwapAt(int nRow1, int nRow2)
{
    PdGlobal* p1 = GetAt(nRow1);
    PdGlobal* p2 = GetAt(nRow2);
    if (p1 == nullptr || p2 == nullptr)
        return false;
    m_Rows.ElementAt(nRow1) = p2;
    m_Rows.ElementAt(nRow2) = p1;
    Touch();
    return true;
}

bool PdGlbTable::Find(const PdGlobal& symbol, int& nRow) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (m_Rows.ElementAt(i) == &symbol)
        {
            nRow = i;
            return true;
        }
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdGlobal* pRow = m_Rows.ElementAt(i);
        if (pRow->GetName().m_Text.Str() == symbol.GetName().m_Text.Str() && pRow->GetValue() == symbol.GetValue())
        {
            nRow = i;
            return true;
        }
    }
    return false;
}

const PdGlobal* PdGlbTable::FindName(const PdString& name) const
{
    PdSymbol* pSymbol = nullptr;
    m_Names.Lookup(PdSymNameKey(name), pSymbol);
    return static_cast<const PdGlobal*>(pSymbol);
}

PdGlobal* PdGlbTable::FindName(const PdString& name)
{
    return const_cast<PdGlobal*>(static_cast<const PdGlbTable*>(this)->FindName(name));
}

const PdGlobal* PdGlbTable::FindAddress(const ADDRESS_STRUCT& address, int bExact) const
{
    PdSymbol* pSymbol = nullptr;
    if (m_Addresses.Lookup(address, pSymbol) != 0)
        return static_cast<const PdGlobal*>(pSymbol);
    if (bExact != 0)
        return nullptr;
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdGlobal* pRow = m_Rows.ElementAt(i);
        if (pRow->IsAddress() && Holds(pRow->GetAddress(), address))
            return pRow;
    }
    return nullptr;
}

PdGlobal* PdGlbTable::FindAddress(const ADDRESS_STRUCT& address, int bExact)
{
    return const_cast<PdGlobal*>(static_cast<const PdGlbTable*>(this)->FindAddress(address, bExact));
}

void PdGlbTable::SortNames(int bAscending)
{
    std::vector<PdGlobal*> rows;
    for (int i = 0; i < GetSize(); ++i)
        rows.push_back(m_Rows.ElementAt(i));
    std::stable_sort(rows.begin(), rows.end(),
                     [bAscending](const PdGlobal* a, const PdGlobal* b) {
                         return bAscending != 0 ? a->GetName().m_Text < b->GetName().m_Text
                                                : a->GetName().m_Text > b->GetName().m_Text;
                     });
    for (int i = 0; i < GetSize(); ++i)
        m_Rows.ElementAt(i) = rows[static_cast<size_t>(i)];
    Touch();
}

void PdGlbTable::SortValues(int bAscending)
{
    std::vector<PdGlobal*> rows;
    for (int i = 0; i < GetSize(); ++i)
        rows.push_back(m_Rows.ElementAt(i));
    std::stable_sort(rows.begin(), rows.end(),
                     [bAscending](const PdGlobal* a, const PdGlobal* b)
                     { return bAscending != 0 ? ValueLess(*a, *b) : ValueLess(*b, *a); });
    for (int i = 0; i < GetSize(); ++i)
        m_Rows.ElementAt(i) = rows[static_cast<size_t>(i)];
    Touch();
}

PdNodeType PdGlbTable::GetNodeType() const
{
    if (IsWizProtected())
        return 27;
    switch (GetIDType())
    {
    case PD_IDTYPE_SYM_FIRST:
        return 22;
    case PD_IDTYPE_SYM_POU:
        return 23;
    case PD_IDTYPE_SYM_LIB:
        return 25;
    default:
        return PdNode::GetNodeType();
    }
}

void PdGlbTable::SetProtection(Pd_PROTECTION protection, const CByteArray& password)
{
    SetProtection(protection);
    const Pd_PROTECTION applied = GetProtection();
    if (&password == &m_Password)
    {
        if ((applied & PD_PROT_UNPROTECTED) != 0)
            m_Password.RemoveAll();
        return;
    }
    m_Password.RemoveAll();
    if ((applied & PD_PROT_UNPROTECTED) == 0)
        m_Password.Copy(password);
}

void PdGlbTable::Store(CCompMemFile& file) const
{
    file.WriteByte(1);
    PdString(GetName()).Store(file);
    file.WriteGuid(GetGUID());
    file.WriteDWord(GetProtection());
    file.WriteByte(m_Version.m_byMajor);
    file.WriteByte(m_Version.m_byMinor);
    file.WriteLong(m_nLibOffset);
    file.WriteByteArray(m_Password);
    file.WriteDWord(static_cast<DWORD>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
        m_Rows.ElementAt(i)->Store(file);
}

void PdGlbTable::Retrieve(CCompMemFile& file)
{
    const Pd_IDType type = GetIDType();
    const WORD offset = GetIDOffset();
    Empty();
    SetIDType(type);
    SetIDOffset(offset);
    if (file.ReadByte() != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    PdString name;
    name.Retrieve(file);
    SetName(name.m_Text);
    RecordGUID(file.ReadGuid());
    PdNode::SetProtection(file.ReadDWord());
    m_Version.m_byMajor = file.ReadByte();
    m_Version.m_byMinor = file.ReadByte();
    m_nLibOffset = file.ReadLong();
    file.ReadByteArray(m_Password);
    const DWORD count = file.ReadDWord();
    file.RequireBytes(count, MinRowBytes);
    // Each row is read into the slot the table keeps it in (a row read is what a copy of it
    // holds: name, value, type, comment, bad value and flags), and the change counted once.
    for (DWORD i = 0; i < count; ++i)
    {
        PdGlobal* pRow = m_Pool.Construct(this);
        try
        {
            pRow->Retrieve(file);
            m_Rows.InsertAt(GetSize(), pRow);
        }
        catch (...)
        {
            FreeRow(pRow);
            throw;
        }
        Index(pRow);
    }
    if (count > 0)
        Touch();
}

bool PdGlbTable::operator==(const PdGlbTable& other) const
{
    if (GetSize() != other.GetSize() || GetName().Str() != other.GetName().Str() || GetGUID() != other.GetGUID() ||
        !(m_Version == other.m_Version) || m_nLibOffset != other.m_nLibOffset ||
        m_Password.GetSize() != other.m_Password.GetSize())
        return false;
    for (int i = 0; i < m_Password.GetSize(); ++i)
    {
        if (m_Password[i] != other.m_Password[i])
            return false;
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        if (*GetAt(i) != *other.GetAt(i))
            return false;
    }
    return true;
}
