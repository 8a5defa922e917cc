// CButtonList: key items and key definitions of the keypad layout, with bounded readers.
#include "Ifaceset/textdisplay/CButtonList.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

#include <memory>

namespace
{

// Four longs in the order left, top, right, bottom; ReadKeyRect depends on that order.
void WriteKeyRect(IRecordStream& stream, const RECT& rect)
{
    stream.WriteLong(rect.left);
    stream.WriteLong(rect.top);
    stream.WriteLong(rect.right);
    stream.WriteLong(rect.bottom);
}

RECT ReadKeyRect(IRecordStream& stream)
{
    RECT rect{};
    rect.left = stream.ReadLong();
    rect.top = stream.ReadLong();
    rect.right = stream.ReadLong();
    rect.bottom = stream.ReadLong();
    return rect;
}

// The flag before each list entry: true when an entry follows; anything but 0 and 1 is refused.
bool ReadKeyListFlag(IRecordStream& stream)
{
    const DWORD nFlag = stream.ReadDWord();
    if (nFlag > 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    return nFlag == 1;
}

} // namespace

void CKeyDefinition::Write(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteLong(m_nKey);
    stream.WriteWordString(m_strName);
    stream.WriteLong(m_nEditorValue);
    stream.WriteLong(m_nFunction);
    stream.WriteLong(m_nEditorFlag);
    stream.WriteByte(0);
    for (const CKeyCell& cell : m_Cells)
    {
        stream.WriteDWord(1);
        stream.WriteLong(cell.nCell);
        stream.WriteLong(cell.nRow);
        stream.WriteLong(cell.nColumn);
        WriteKeyRect(stream, cell.rect);
    }
    // The first zero is the flag that ends the cell list; the second is the closing value that
    // Read consumes after its loop.
    stream.WriteDWord(0);
    stream.WriteDWord(0);
}

// Fields are overwritten as they arrive, so a throw leaves the definition partly read.
// CButtonList::Read therefore fills a new item and appends it only once it is complete.
void CKeyDefinition::Read(IRecordStream& stream)
{
    stream.ReadByte(); // the version is not looked at
    m_nKey = stream.ReadLong();
    TDReadBoundedWordString(stream, m_strName, kMaxNameLength);
    m_nEditorValue = stream.ReadLong();
    m_nFunction = stream.ReadLong();
    m_nEditorFlag = stream.ReadLong();
    stream.ReadByte();
    m_Cells.clear();
    while (ReadKeyListFlag(stream))
    {
        // Tested before the cell is read: exactly kMaxCells cells are accepted, and one more flag
        // of 1 throws.
        if (m_Cells.size() >= kMaxCells)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        CKeyCell cell;
        cell.nCell = stream.ReadLong();
        // Cell numbers count from 1, so 0 is refused as well as anything above kMaxCellNumber.
        if (cell.nCell < 1 || cell.nCell > kMaxCellNumber)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        cell.nRow = stream.ReadLong();
        cell.nColumn = stream.ReadLong();
        cell.rect = ReadKeyRect(stream);
        m_Cells.push_back(cell);
    }
    // Must still be consumed, or the key rectangle that follows would be read four bytes too
    // early.
    stream.ReadDWord(); // written 0, not looked at
}

void CButtonList::Item::Write(IRecordStream& stream) const
{
    stream.WriteByte(0);
    m_Key.Write(stream);
    WriteKeyRect(stream, m_Rect);
}

void CButtonList::Item::Read(IRecordStream& stream)
{
    stream.ReadByte();
    m_Key.Read(stream);
    m_Rect = ReadKeyRect(stream);
}

CButtonList& CButtonList::operator=(const CButtonList& other)
{
    // Without this test, assigning a list to itself would empty it before the copying starts.
    if (&other == this)
        return *this;
    RemoveAll();
    // Builds new items from the key and rectangle of each source item, so the lists share none.
    // Items that are not key items are left out.
    for (const Selection::Item* pItem = other.GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
        if (const Item* pKey = AsKeyItem(pItem))
            AppendKey(pKey->m_Key, pKey->m_Rect);
    return *this;
}

void CButtonList::AppendKey(const CKeyDefinition& key, const RECT& rect)
{
    auto pItem = std::make_unique<Item>();
    pItem->m_Key = key;
    pItem->m_Rect = rect;
    // Ownership passes to the list; pItem is empty afterwards.
    Append(std::move(pItem));
}

void CButtonList::Write(IRecordStream& stream) const
{
    stream.WriteByte(0);
    for (const Selection::Item* pItem = GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
    {
        // The check stands before the flag, so a skipped item leaves no trace and each flag of 1
        // is followed by an entry. An empty list is written as one byte and one zero DWord.
        const Item* pKey = AsKeyItem(pItem);
        if (pKey == nullptr)
            continue;
        stream.WriteDWord(1);
        pKey->Write(stream);
    }
    stream.WriteDWord(0);
}

void CButtonList::Read(IRecordStream& stream)
{
    stream.ReadByte();
    // The old items go before the new ones are read, so after a throw the list holds just the
    // entries completed so far. CPanelData::Load reads into a temporary panel for that reason.
    RemoveAll();
    while (ReadKeyListFlag(stream))
    {
        if (GetCount() >= kMaxItems)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        auto pItem = std::make_unique<Item>();
        pItem->Read(stream);
        Append(std::move(pItem));
    }
}
