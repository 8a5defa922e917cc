// PdCellElementMap: ownership, walks and the stored forms of a network's cells.
#include "Sysbase/code/PdCellElementMap.h"

#include "Sysbase/code/PdPou.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <optional>
#include <typeinfo>

// {4AF2EA73-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdCellElementMapID = {0x4AF2EA73, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdCellElementMap, g_pdCellElementMapID)

namespace
{
constexpr BYTE MAP_VERSION = 1;

void StoreKey(CCompMemFile& file, const PdCellPos& key)
{
    file.WriteByte(0);
    file.WriteByte(static_cast<BYTE>(key.m_nRow));
    file.WriteByte(static_cast<BYTE>(key.m_nCol));
}

PdCellPos RetrieveKey(CCompMemFile& file)
{
    PdCellPos key;
    file.ReadByte();
    key.m_nRow = file.ReadByte();
    key.m_nCol = file.ReadByte();
    return key;
}
} // namespace

PdCellElementMap::PdCellElementMap(PdObject* pContainer) : PdObject(pContainer) {}

PdCellElementMap::PdCellElementMap(const PdCellElementMap& other) : PdObject(nullptr)
{
    *this = other;
}

PdCellElementMap::~PdCellElementMap()
{
    Empty();
}

PdCellElementMap& PdCellElementMap::operator=(const PdCellElementMap& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdObject::operator=(other);
    other.ForEachCell([this](const PdCellElement& cell) { InsertAt(cell.Row(), cell.Col(), &cell); });
    return *this;
}

PdObject& PdCellElementMap::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdCellElementMap*>(pSource->QueryBase(g_pdCellElementMapID)))
        *this = *pOther;
    return *this;
}

const GUID& PdCellElementMap::GetClsId() const
{
    return g_pdCellElementMapID;
}

void* PdCellElementMap::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdCellElementMapID)
        return const_cast<PdCellElementMap*>(this);
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdCellElementMap*>(this));
    return nullptr;
}

PdObject* PdCellElementMap::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdCellElementMap::Factory()
{
    return PdMakeObject<PdCellElementMap>();
}

void PdCellElementMap::Empty()
{
    // Every cell lives in the pool, which destroys them with its blocks.
    m_Cells.RemoveAll();
    m_Pool.RemoveAll();
}

void PdCellElementMap::Reserve(int count)
{
    // The cells come from one block of as many slots, which also holds their tree's nodes:
    // one allocation for the whole map. A map that holds storage already keeps it.
    if (count <= 0 || m_Cells.GetCount() != 0)
        return;
    if (!m_Cells.LendSlab(m_Pool.ReserveExactWithTail(count, Tree::LentSlabBytes(count)), count))
        m_Pool.ReserveExact(count);
}

PdCellElement* PdCellElementMap::GetAt(WORD row, WORD col) const
{
    POSITION pos = m_Cells.FindNode(PdCellPos{row, col});
    return pos != nullptr ? pos->value : nullptr;
}

int PdCellElementMap::GetAt(WORD row, WORD col, PdCellElement*& pElement) const
{
    POSITION pos = m_Cells.FindNode(PdCellPos{row, col});
    if (pos == nullptr)
        return 0;
    pElement = pos->value;
    return 1;
}

int PdCellElementMap::InsertAt(WORD row, WORD col, const PdCellElement* pElement)
{
    const PdCellPos key{row, col};
    if (m_Cells.FindNode(key) != nullptr)
        return 0;
    PdCellElement* pCopy = MakeCopy(pElement);
    if (pCopy != nullptr)
        pCopy->SetRowCol(row, col);
    try
    {
        m_Cells.SetAt(key, pCopy);
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
    return 1;
}

PdCellElement* PdCellElementMap::Emplace(WORD row, WORD col)
{
    const PdCellPos key{row, col};
    // One search tells whether the position is free and where its node goes (making the
    // cell leaves the tree as it is).
    Tree::InsertPlace place;
    if (!m_Cells.FindPlaceFor(key, place))
        return nullptr;
    PdCellElement* pCell = New();
    pCell->SetRowCol(row, col);
    try
    {
        m_Cells.InsertAt(place, key, pCell);
    }
    catch (...)
    {
        FreeCopy(pCell);
        throw;
    }
    return pCell;
}

int PdCellElementMap::ReplaceAt(WORD row, WORD col, const PdCellElement* pElement)
{
    if (RemoveAt(row, col) == 0)
        return 0;
    const int result = InsertAt(row, col, pElement);
    if (PdCellElement* pCell = GetAt(row, col))
        pCell->FixOperands();
    return result;
}

int PdCellElementMap::RemoveAt(WORD row, WORD col)
{
    POSITION pos = m_Cells.FindNode(PdCellPos{row, col});
    if (pos == nullptr)
        return 0;
    PdCellElement* pElement = pos->value;
    m_Cells.RemoveNode(pos);
    FreeCopy(pElement);
    return 1;
}

void PdCellElementMap::GetNextAssoc(POSITION& pos, PdCellPos& key, PdCellElement*& pElement)
{
    if (pos == nullptr)
        return;
    Tree::GetNextAssoc(pos, key, pElement);
}

void PdCellElementMap::GetPrevAssoc(POSITION& pos, PdCellPos& key, PdCellElement*& pElement)
{
    if (pos == nullptr)
        return;
    Tree::GetPrevAssoc(pos, key, pElement);
}

PdCellElementMap::POSITION PdCellElementMap::GetStartElement(PdCellPos& key, PdCellElement*& pElement) const
{
    POSITION pos = GetStartPosition();
    GetNextAssoc(pos, key, pElement);
    return pos;
}

PdCellElementMap::POSITION PdCellElementMap::GetEndElement(PdCellPos& key, PdCellElement*& pElement,
                                                           LANGUAGE language) const
{
    POSITION pos = GetEndPosition();
    while (pos != nullptr)
    {
        GetPrevAssoc(pos, key, pElement);
        if (pElement != nullptr && pElement->IsTopElement(language))
            break;
    }
    return pos;
}

PdCellElement* PdCellElementMap::GetElementWithOperands(WORD row, WORD col, LANGUAGE language, WORD& rowOut) const
{
    for (DWORD current = row; current <= 0xFFFF; ++current)
    {
        rowOut = static_cast<WORD>(current);
        PdCellElement* pCell = GetAt(rowOut, col);
        if (pCell == nullptr)
            return nullptr;
        if (pCell->GetOperandCnt() > 0 || language == PD_LANG_LAD)
            return pCell;
    }
    return nullptr;
}

int PdCellElementMap::GetElementOperandCnt(WORD row, WORD col, LANGUAGE language) const
{
    WORD rowOut = 0;
    const PdCellElement* pCell = GetElementWithOperands(row, col, language, rowOut);
    return pCell != nullptr ? pCell->GetOperandCnt() : 0;
}

// The unit's symbol context is the same for every cell: made once, before the first. A unit
// whose context has no symbol for any address leaves every cell as it is. A cell of a derived
// class switches as its class does.
void PdCellElementMap::SwitchToSymbol(const PdPou& pou, int mode)
{
    if (GetStartPosition() == nullptr)
        return;
    std::optional<PdSymbolContext> context = PdSymbolContext::For(&pou);
    if (!context->NamesAddresses())
        return;
    ForEachCell(
        [&](PdCellElement& cell)
        {
            if (typeid(cell) == typeid(PdCellElement))
                cell.PdElement::SwitchToSymbol(pou, mode, context);
            else
                cell.SwitchToSymbol(pou, mode);
        });
}

void PdCellElementMap::SwitchToValue(const PdPou& pou, int mode)
{
    std::optional<PdSymbolContext> context;
    ForEachCell(
        [&](PdCellElement& cell)
        {
            if (typeid(cell) == typeid(PdCellElement))
                cell.PdElement::SwitchToValue(pou, mode, context);
            else
                cell.SwitchToValue(pou, mode);
        });
}

void PdCellElementMap::FixLitPouOps()
{
    ForEachCell([](PdCellElement& cell) { cell.FixLitPouOps(); });
}

void PdCellElementMap::RenameCall(const CString& oldName, const CString& newName)
{
    ForEachCell([&](PdCellElement& cell) { cell.RenameCall(oldName, newName); });
}

void PdCellElementMap::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    ForEachCell([&](PdCellElement& cell) { cell.RenumberCall(oldId, newId); });
}

void PdCellElementMap::ExitRunModeEdit()
{
    ForEachCell([](PdCellElement& cell) { cell.ExitRunModeEdit(); });
}

void PdCellElementMap::ExitStatus()
{
    ForEachCell([](PdCellElement& cell) { cell.ExitStatus(); });
}

void PdCellElementMap::ShallowCopy(const PdCellElementMap& source)
{
    POSITION mine = GetStartPosition();
    POSITION theirs = source.GetStartPosition();
    while (mine != nullptr && theirs != nullptr)
    {
        if (mine->value != nullptr && theirs->value != nullptr)
            mine->value->ShallowCopy(*theirs->value);
        mine = Tree::NextNode(mine);
        theirs = Tree::NextNode(theirs);
    }
}

void PdCellElementMap::Swap(PdCellElementMap& other) noexcept
{
    m_Cells.Swap(other.m_Cells);
    m_Pool.Swap(other.m_Pool);
    ForEachCell([this](PdCellElement& cell) { cell.SetContainer(this); });
    other.ForEachCell([&other](PdCellElement& cell) { cell.SetContainer(&other); });
}

namespace
{
// The number of held cells, or -1 when one of them lies beyond the stored form's byte.
int StorableCount(const PdCellElementMap& map)
{
    int count = 0;
    bool fits = true;
    map.ForEachCell(
        [&](const PdCellElement& cell)
        {
            ++count;
            fits = fits && cell.Row() <= 0xFF && cell.Col() <= 0xFF;
        });
    return fits && count <= 0xFFFF ? count : -1;
}
} // namespace

void PdCellElementMap::CheckStorable() const
{
    if (StorableCount(*this) < 0)
        THROW_STATUS(SC_STREAM_TOO_LONG);
}

void PdCellElementMap::Store(CCompMemFile& file) const
{
    const int count = StorableCount(*this);
    if (count < 0)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(MAP_VERSION);
    file.WriteWord(static_cast<WORD>(count));
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        if (pos->value == nullptr)
            continue;
        StoreKey(file, pos->key);
        pos->value->Store(file);
    }
}

void PdCellElementMap::Retrieve(CCompMemFile& file)
{
    Empty();
    try
    {
        const BYTE version = file.ReadByte();
        if (version > MAP_VERSION)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        const int count = file.ReadWord();
        // Every cell needs at least its key and its fixed fields.
        file.RequireBytes(static_cast<ULONGLONG>(count), 3 + 9);
        Reserve(count);
        for (int i = 0; i < count; ++i)
        {
            const PdCellPos key = RetrieveKey(file);
            PdCellElement* pCell = New();
            try
            {
                pCell->Retrieve(file);
            }
            catch (...)
            {
                FreeCopy(pCell);
                throw;
            }
            pCell->SetRowCol(key.m_nRow, key.m_nCol);
            if (m_Cells.FindNode(key) != nullptr || m_Cells.SetAt(key, pCell) == 0)
                FreeCopy(pCell);
        }
        if (version >= 1)
            return;
        // Version 0 keeps the operand lists behind the cells.
        file.ReadByte();
        const int lists = file.ReadWord();
        file.RequireBytes(static_cast<ULONGLONG>(lists), 3);
        PdOperandList operands;
        for (int i = 0; i < lists; ++i)
        {
            const PdCellPos key = RetrieveKey(file);
            operands.Retrieve(file);
            if (PdCellElement* pCell = GetAt(key.m_nRow, key.m_nCol))
                pCell->ReplaceOperands(&operands);
        }
    }
    catch (...)
    {
        Empty();
        throw;
    }
}

PdCellElement* PdCellElementMap::New()
{
    return m_Pool.Construct(this);
}

PdCellElement* PdCellElementMap::MakeCopy(const PdCellElement* pElement)
{
    if (pElement == nullptr)
        return nullptr;
    PdCellElement* pCopy = New();
    try
    {
        *pCopy = *pElement;
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
    return pCopy;
}

void PdCellElementMap::FreeCopy(PdCellElement* pElement)
{
    if (pElement == nullptr)
        return;
    pElement->Empty();
    pElement->SetContainer(nullptr);
    m_Pool.Delete(pElement);
}
