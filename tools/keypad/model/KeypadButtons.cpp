// KeypadButtons: key cells, button properties, the button list with its file records, and the
// name labels.
#include "Padwright/KeypadButtons.h"

#include "Padwright/ButtonName.h"
#include "Padwright/KeypadStream.h"

#include <algorithm>

namespace Padwright
{

namespace
{

// Holds the buttons of a keypad, each a set of grid keys with a name and function, together with
// their file records and their name labels. CButtonList owns the items, an item holds ButtonData
// and a rectangle, and the data holds a KeyCellList. Write and Read pass down these levels in the
// same field order; a list is a leading byte, a 1 before each entry and a closing 0. Reading
// checks values as they arrive and throws KeypadDataError on a bad one. Cell positions and key
// numbers depend on the grid family, which must be set before cells are read or moved.
void WriteRect(KeypadWriter& out, const Rect& r)
{
    out.WriteInt32(r.left);
    out.WriteInt32(r.top);
    out.WriteInt32(r.right);
    out.WriteInt32(r.bottom);
}

Rect ReadRect(KeypadReader& in)
{
    Rect r;
    r.left = in.ReadCoordinate();
    r.top = in.ReadCoordinate();
    r.right = in.ReadCoordinate();
    r.bottom = in.ReadCoordinate();
    return r;
}

} // namespace

// Codes have gaps, such as 49, so an entry is found by its code and not by its position. The table
// is built on the first call and the reference stays good afterwards.
const std::vector<FunctionEntry>& FunctionTable()
{
    static const std::vector<FunctionEntry> kTable{
        {1, "Set Bit", true, false},
        {41, "Enter", true, false},
        {42, "Escape", true, false},
        {43, "Shift", false, false},
        {44, "Up Arrow", true, false},
        {45, "Down Arrow", true, false},
        {46, "Left Arrow", true, false},
        {47, "Right Arrow", true, false},
        {48, "Clear Value", true, false},
        {50, "Display Alarms", true, false},
        {51, "Display User Menus", true, false},
        {52, "Menu 1 Screen 0", true, false},
        {53, "Menu 2 Screen 0", true, false},
        {54, "Menu 3 Screen 0", true, false},
        {55, "Menu 4 Screen 0", true, false},
        {56, "Menu 5 Screen 0", false, false},
        {57, "Menu 6 Screen 0", false, false},
        {58, "Menu 7 Screen 0", false, false},
        {59, "Menu 8 Screen 0", false, false},
        {60, "Menu Mode", true, false},
        {61, "View Messages", false, false},
        {62, "CPU Status", true, false},
        {63, "Force I/O", false, false},
        {64, "Set PLC Time and Date", true, false},
        {65, "TD Setup", true, false},
        {66, "Select Language Set", false, false},
        {67, "Program Memory Cartridge", false, false},
        {68, "Change PLC Mode", false, false},
        {69, "Edit Memory", false, false},
        {70, "Release Password", true, false},
        {71, "No Function", false, true},
    };
    return kTable;
}

bool IsStoredFunction(std::int32_t nCode)
{
    if (nCode == kFunctionNone)
        return true;
    // This test must precede the search, because the table also lists a "No Function" entry that
    // the search could accept.
    if (nCode == kFunctionNoFunction)
        return false;
    const auto& table = FunctionTable();
    return std::any_of(table.begin(), table.end(), [nCode](const FunctionEntry& e) { return e.nCode == nCode; });
}

// Moves by whole cells, since the division drops the remainder toward zero: with cells 47 wide, a
// dx of 46 moves nothing and -50 moves one column left. A move off the keys leaves key number 0,
// so CanMoveBy has to be asked first.
void KeyCell::MoveBy(int dx, int dy)
{
    nRow += dy / CellHeight();
    nColumn += dx / CellWidth();
    nKey = KeyNumberAt(nRow, nColumn);
    rect = CellRect(nRow, nColumn);
}

// Must divide exactly as MoveBy does, or a move could be approved for a different cell than the
// one reached.
bool KeyCell::CanMoveBy(int dx, int dy) const
{
    return KeyNumberAt(nRow + dy / CellHeight(), nColumn + dx / CellWidth()) != 0;
}

// The key number alone identifies a cell; if it is present, the given column and row are ignored.
// New cells go to the front, and nothing here checks that the place matches the number.
KeyCell& KeyCellList::FindOrAdd(std::int32_t nKey, std::int32_t nColumn, std::int32_t nRow)
{
    for (KeyCell& cell : m_Cells)
        if (cell.nKey == nKey)
            return cell;
    KeyCell cell;
    cell.nKey = nKey;
    cell.nRow = nRow;
    cell.nColumn = nColumn;
    cell.rect = CellRect(nRow, nColumn);
    m_Cells.insert(m_Cells.begin(), cell);
    return m_Cells.front();
}

void KeyCellList::AddAll(const KeyCellList& other)
{
    // Each cell goes first as it is added, as the cells of the other list come.
    for (const KeyCell& cell : other.m_Cells)
        FindOrAdd(cell.nKey, cell.nColumn, cell.nRow);
}

void KeyCellList::Remove(std::int32_t nKey)
{
    std::erase_if(m_Cells, [nKey](const KeyCell& c) { return c.nKey == nKey; });
}

void KeyCellList::RemoveAll(const KeyCellList& other)
{
    for (const KeyCell& cell : other.m_Cells)
        Remove(cell.nKey);
}

bool KeyCellList::Contains(std::int32_t nKey) const
{
    return std::any_of(m_Cells.begin(), m_Cells.end(), [nKey](const KeyCell& c) { return c.nKey == nKey; });
}

bool KeyCellList::SharesKeyWith(const KeyCellList& other) const
{
    return std::any_of(m_Cells.begin(), m_Cells.end(), [&other](const KeyCell& c) { return other.Contains(c.nKey); });
}

// UnionRect passes over an empty rectangle, so the starting value does not pull the bounds toward
// the origin. A list without cells gives that starting rectangle back.
Rect KeyCellList::BoundingRect() const
{
    Rect r;
    for (const KeyCell& cell : m_Cells)
        r = UnionRect(r, cell.rect);
    return r;
}

void KeyCellList::MoveBy(int dx, int dy)
{
    for (KeyCell& cell : m_Cells)
        cell.MoveBy(dx, dy);
}

void KeyCellList::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    for (const KeyCell& cell : m_Cells)
    {
        out.WriteInt32(1);
        out.WriteInt32(cell.nKey);
        out.WriteInt32(cell.nRow);
        out.WriteInt32(cell.nColumn);
        WriteRect(out, cell.rect);
    }
    out.WriteInt32(0);
}

// Mirrors Write and replaces the old cells. The leading byte is read and ignored. Key numbers
// below 1 are refused separately, because KeyNumberAt gives 0 for a place without a key and a
// stored 0 would match it.
void KeyCellList::Read(KeypadReader& in)
{
    m_Cells.clear();
    in.ReadByte();
    while (in.ReadListFlag())
    {
        KeyCell cell;
        cell.nKey = in.ReadInt32();
        cell.nRow = in.ReadInt32();
        cell.nColumn = in.ReadInt32();
        cell.rect = ReadRect(in);
        // A cell must be a key of the family's grid at the place its number says.
        if (cell.nKey < 1 || KeyNumberAt(cell.nRow, cell.nColumn) != cell.nKey)
            throw KeypadDataError("a button cell is not a key of this keypad family");
        if (Contains(cell.nKey))
            throw KeypadDataError("a button holds the same key twice");
        // Appending keeps the order of the file; FindOrAdd would reverse it, and a keypad read and
        // written again would list its cells differently.
        m_Cells.push_back(cell);
    }
}

void ButtonData::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    out.WriteInt32(id);
    out.WriteWordString(name);
    out.WriteInt32(reserved);
    out.WriteInt32(function);
    out.WriteInt32(setBitOption);
    cells.Write(out);
    out.WriteInt32(0);
}

void ButtonData::Read(KeypadReader& in)
{
    in.ReadByte();
    id = in.ReadInt32();
    // Number 0 stands for "no button" in the grid cells, so a button may not carry it.
    if (id < 1)
        throw KeypadDataError("a button number is not 1 or more");
    name = in.ReadWordString();
    reserved = in.ReadInt32();
    function = in.ReadInt32();
    // The function is checked before the name, since it decides whether the name must be an
    // identifier.
    if (!IsStoredFunction(function))
        throw KeypadDataError("a button has an unknown function");
    // A button with a function lends its name to the project as an identifier; the
    // properties dialog takes any name for a button without one ("No Function").
    if (!name.empty() && function != kFunctionNone && !IsValidButtonName(name))
        throw KeypadDataError("a button name is not a valid identifier");
    setBitOption = in.ReadInt32();
    cells.Read(in);
    // Takes up the closing integer that Write puts after the cells; without this read the
    // following rectangle would start 4 bytes early.
    in.ReadInt32();
}

// In the Q5 family a button may have no cells, so its rectangle counts first. In the other
// families a gap inside the bounding rectangle of an L-shaped button is not a hit.
bool CButtonList::Item::HitTest(Point point) const
{
    if (GetGridFamily() == kFamilyQ5 && rect.Contains(point.x, point.y))
        return true;
    return std::any_of(data.cells.Cells().begin(), data.cells.Cells().end(),
                       [point](const KeyCell& c) { return c.rect.Contains(point.x, point.y); });
}

// The cells decide the final rectangle, not the target. In the Q3 grid a cell in column 4 has its
// left at 200; a target left of 260 is 60 pixels away, which is one column, so the button ends at
// 247. An empty target just refreshes the rectangle, and a button without cells is left alone.
void CButtonList::Item::Place(const Rect& target)
{
    if (data.cells.IsEmpty())
        return;
    const Rect bounds = data.cells.BoundingRect();
    if (!target.IsEmpty())
        data.cells.MoveBy(target.left - bounds.left, target.top - bounds.top);
    rect = data.cells.BoundingRect();
}

// The point is where the top left of the button's bounds would go. Each cell must land on a key
// before overlap is tested, and a list of another kind skips the overlap test.
bool CButtonList::Item::CanDropAt(Point point, const Selection::ItemList& list,
                                  const Selection::ItemSet& selection) const
{
    const Rect bounds = data.cells.BoundingRect();
    const int dx = point.x - bounds.left;
    const int dy = point.y - bounds.top;
    for (const KeyCell& cell : data.cells.Cells())
        if (!cell.CanMoveBy(dx, dy))
            return false;
    const auto* pButtons = dynamic_cast<const CButtonList*>(&list);
    return pButtons == nullptr || !pButtons->Overlaps(*this, dx, dy, selection);
}

void CButtonList::Item::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    data.Write(out);
    WriteRect(out, rect);
}

void CButtonList::Item::Read(KeypadReader& in)
{
    in.ReadByte();
    data.Read(in);
    rect = ReadRect(in);
}

Selection::Item* CButtonList::GetLast() const
{
    return m_Items.empty() ? nullptr : m_Items.back().get();
}

// Gives null for the first item and for an item that is not in the list.
Selection::Item* CButtonList::GetPrevious(const Selection::Item* pItem) const
{
    for (std::size_t i = 1; i < m_Items.size(); ++i)
        if (m_Items[i].get() == pItem)
            return m_Items[i - 1].get();
    return nullptr;
}

CButtonList::Item* CButtonList::Find(std::int32_t nId) const
{
    for (const auto& p : m_Items)
        if (p->data.id == nId)
            return p.get();
    return nullptr;
}

// The rectangle is used just for a new button; an existing one keeps its own. Items are held by
// pointer, so the returned reference survives growth of the list but not removal of the button.
ButtonData& CButtonList::GetOrCreate(std::int32_t nId, const Rect& rect)
{
    if (Item* pItem = Find(nId))
        return pItem->data;
    auto pItem = std::make_unique<Item>();
    pItem->data = ButtonData(nId);
    pItem->rect = rect;
    m_Items.push_back(std::move(pItem));
    return m_Items.back()->data;
}

// Can leave buttons without cells, which stay in the list until RemoveEmpty is called.
void CButtonList::RemoveCellsEverywhere(const KeyCellList& cells)
{
    for (auto& p : m_Items)
        p->data.RemoveCells(cells);
}

// A button placed by its rectangle alone has no cells either, so it would be dropped here too.
void CButtonList::RemoveEmpty()
{
    std::erase_if(m_Items, [](const std::unique_ptr<Item>& p) { return p->data.cells.IsEmpty(); });
}

void CButtonList::RemoveSelected(const Selection::ItemSet& selection)
{
    std::erase_if(m_Items, [&selection](const std::unique_ptr<Item>& p) { return p->RemoveIfSelected(selection); });
}

void CButtonList::CopyFrom(const CButtonList& other)
{
    // Clearing the list below would destroy the source if a list were copied onto itself.
    if (&other == this)
        return;
    m_Items.clear();
    for (const auto& p : other.m_Items)
    {
        // Copies are new objects, so pointers to items of the other list, as in a selection, do
        // not match them.
        auto pCopy = std::make_unique<Item>();
        pCopy->data = p->data;
        pCopy->rect = p->rect;
        pCopy->bMarked = p->bMarked;
        m_Items.push_back(std::move(pCopy));
    }
}

// Tests a moved copy of the cells, leaving the item untouched. The item itself and the other
// selected ones are passed over, so a group moving together does not block itself.
bool CButtonList::Overlaps(const Item& item, int dx, int dy, const Selection::ItemSet& selection) const
{
    KeyCellList moved;
    moved.CopyFrom(item.data.cells);
    moved.MoveBy(dx, dy);
    for (const auto& p : m_Items)
    {
        if (p.get() == &item || selection.Contains(p.get()))
            continue;
        if (moved.SharesKeyWith(p->data.cells))
            return true;
    }
    return false;
}

// Fills gaps: with buttons 1, 2 and 4 the result is 3.
std::int32_t CButtonList::NextFreeId() const
{
    std::int32_t nId = 1;
    while (Exists(nId))
        ++nId;
    return nId;
}

void CButtonList::Write(KeypadWriter& out) const
{
    out.WriteByte(0);
    for (const auto& p : m_Items)
    {
        out.WriteInt32(1);
        p->Write(out);
    }
    out.WriteInt32(0);
}

// Each record is compared with those already read before it joins the list. The old buttons are
// gone from the start, so after a throw the list holds the records accepted so far.
void CButtonList::Read(KeypadReader& in)
{
    m_Items.clear();
    in.ReadByte();
    while (in.ReadListFlag())
    {
        auto pItem = std::make_unique<Item>();
        pItem->Read(in);
        if (Exists(pItem->data.id))
            throw KeypadDataError("two buttons have the same number", KeypadDataError::Why::NumberHeldTwice);
        for (const auto& p : m_Items)
            if (p->data.SharesKeyWith(pItem->data))
                throw KeypadDataError("two buttons hold the same key", KeypadDataError::Why::KeyHeldTwice);
        m_Items.push_back(std::move(pItem));
    }
}

ButtonLabel* ButtonLabelList::Find(std::int32_t nId)
{
    for (ButtonLabel& label : m_Labels)
        if (label.id == nId)
            return &label;
    return nullptr;
}

ButtonLabel& ButtonLabelList::GetOrCreate(std::int32_t nId)
{
    if (ButtonLabel* p = Find(nId))
        return *p;
    ButtonLabel label;
    label.id = nId;
    m_Labels.insert(m_Labels.begin(), label);
    return m_Labels.front();
}

void ButtonLabelList::ResetScores()
{
    for (ButtonLabel& label : m_Labels)
        label.nScore = 0;
}

// Takes a strictly higher score, so with runs of 2, 3 and 3 cells the label stays at the first run
// of 3. ResetScores must come before a round of offers, or old scores would block shorter runs.
void ButtonLabelList::Offer(std::int32_t nId, int nRow, int nColumn, int nScore)
{
    ButtonLabel& label = GetOrCreate(nId);
    if (nScore <= label.nScore)
        return;
    label.nScore = nScore;
    label.nRow = nRow;
    label.nColumn = nColumn;
}

void ButtonLabelList::DropUnplaced()
{
    std::erase_if(m_Labels, [](const ButtonLabel& l) { return l.nScore == 0; });
}

void ButtonLabelList::SetPosition(std::int32_t nId, int x, int y)
{
    ButtonLabel& label = GetOrCreate(nId);
    label.x = x;
    label.y = y;
}

std::string ButtonLabelList::GetText(std::int32_t nId) const
{
    for (const ButtonLabel& label : m_Labels)
        if (label.id == nId)
            return label.text;
    return {};
}

void ButtonLabelList::SetText(std::int32_t nId, const std::string& text)
{
    GetOrCreate(nId).text = text;
}

// Sizes each label from its measured text, then places it. With cells of 47 by 43 and an origin of
// 11, a label at row 4, column 2 starts at (109, 187); a text of 30 by 12 ends it at (141, 200).
void ButtonLabelList::Layout(const Measure& measure, const ViewGeometry& view, bool bFreeFamily)
{
    for (ButtonLabel& label : m_Labels)
    {
        const auto [nWidth, nHeight] = measure(label.text);
        if (bFreeFamily)
            label.rect.left = label.x, label.rect.top = label.y;
        else
        {
            label.rect.left = view.nCellWidth * label.nColumn + view.nOriginX + 4;
            label.rect.top = view.nCellHeight * label.nRow + view.nOriginY + 4;
        }
        label.rect.right = label.rect.left + nWidth + 2;
        label.rect.bottom = label.rect.top + nHeight + 1;
    }
    // The overlap pass compares neighbours in the list, so labels of one row must stand together
    // from left to right.
    std::stable_sort(m_Labels.begin(), m_Labels.end(),
                     [](const ButtonLabel& a, const ButtonLabel& b)
                     { return a.nRow != b.nRow ? a.nRow < b.nRow : a.nColumn < b.nColumn; });
    if (bFreeFamily)
        return;
    // Adding 1 to the index, and not taking 1 from the size, keeps an empty list from wrapping the
    // unsigned value.
    for (std::size_t i = 0; i + 1 < m_Labels.size();)
    {
        ButtonLabel& first = m_Labels[i];
        ButtonLabel& next = m_Labels[i + 1];
        if (first.nRow == next.nRow && next.rect.left < first.rect.right)
        {
            const int nShift = view.nCellHeight / 2;
            next.rect.top += nShift;
            next.rect.bottom += nShift;
            // Steps past the lowered label, so the one after it starts a new pair. If A, B and C
            // in one row each overlap the next, B drops by half a cell while A and C stay on the
            // upper line.
            i += 2;
            continue;
        }
        ++i;
    }
}

// Where labels overlap, the first in list order wins, which after Layout is the upper or left one.
const ButtonLabel* ButtonLabelList::LabelAt(Point point) const
{
    for (const ButtonLabel& label : m_Labels)
        if (label.rect.Contains(point.x, point.y))
            return &label;
    return nullptr;
}

void ButtonLabelList::DrawAll(KeypadCanvas& canvas) const
{
    for (const ButtonLabel& label : m_Labels)
    {
        if (label.text.empty())
            continue;
        canvas.FillRect({label.rect.left, label.rect.top, label.rect.right + 1, label.rect.bottom + 1}, 0xFFFFFF);
        canvas.DrawText({label.rect.left + 1, label.rect.top, label.rect.right, label.rect.bottom}, label.text);
    }
}

// Compares label texts, not the names in ButtonData, so the labels must be up to date. The
// button's own label is passed over so that it can keep its name, and an empty name does not
// clash.
bool ButtonLabelList::NameInUse(std::int32_t nId, const std::string& name) const
{
    if (name.empty())
        return false;
    return std::any_of(m_Labels.begin(), m_Labels.end(),
                       [&](const ButtonLabel& l) { return l.id != nId && l.text == name; });
}

} // namespace Padwright
