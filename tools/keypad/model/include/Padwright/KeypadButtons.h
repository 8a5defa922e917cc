// KeypadButtons: the buttons of a keypad: their grid cells, properties and list, and the name
// labels the view shows beside them.
#pragma once

#include "Padwright/KeypadCanvas.h"
#include "Padwright/KeypadGrid.h"
#include "Padwright/Selection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Padwright
{

class KeypadReader;
class KeypadWriter;

// Function codes a button can carry.
inline constexpr std::int32_t kFunctionNone = 0;
inline constexpr std::int32_t kFunctionSetBit = 1;
inline constexpr std::int32_t kFunctionNoFunction = 71; // TD Q5c only; stored as 0

struct FunctionEntry
{
    std::int32_t nCode;
    const char* pszText;
    bool bOfferedInQ1;
    bool bOnlyQ5;
};

// The codes the properties dialog offers, in the order of the table.
const std::vector<FunctionEntry>& FunctionTable();
// Whether a stored function code is one the file may carry (0, or a code of the table but 71).
bool IsStoredFunction(std::int32_t nCode);

struct KeyCell
{
    std::int32_t nKey = 0;
    std::int32_t nRow = -1;
    std::int32_t nColumn = -1;
    Rect rect;

    Rect GetRect() const { return rect; }
    Point GetOrigin() const { return {rect.left, rect.top}; }
    // Moves by whole cells (offset / cell size, truncated) and takes the new key number.
    void MoveBy(int dx, int dy);
    // Whether the moved cell lands on a key cell of the grid.
    bool CanMoveBy(int dx, int dy) const;
};

// The cells of one button; a new cell goes first.
class KeyCellList
{
public:
    void Clear() { m_Cells.clear(); }
    void CopyFrom(const KeyCellList& other) { m_Cells = other.m_Cells; }
    // The cell with this key number, or a new one (rectangle from the grid) put first.
    KeyCell& FindOrAdd(std::int32_t nKey, std::int32_t nColumn, std::int32_t nRow);
    void AddAll(const KeyCellList& other);
    void Remove(std::int32_t nKey);
    void RemoveAll(const KeyCellList& other);
    bool Contains(std::int32_t nKey) const;
    bool SharesKeyWith(const KeyCellList& other) const;
    Rect BoundingRect() const;
    void MoveBy(int dx, int dy);
    bool IsEmpty() const { return m_Cells.empty(); }
    std::size_t Count() const { return m_Cells.size(); }
    const std::vector<KeyCell>& Cells() const { return m_Cells; }

    void Write(KeypadWriter& out) const;
    void Read(KeypadReader& in);

    bool operator==(const KeyCellList&) const = default;

private:
    std::vector<KeyCell> m_Cells;
};

struct ButtonData
{
    ButtonData() = default;
    explicit ButtonData(std::int32_t nId) : id(nId) {}

    KeyCellList cells;
    std::int32_t id = 0;
    std::string name;
    std::int32_t reserved = 1;
    std::int32_t function = kFunctionNone;
    std::int32_t setBitOption = 0;

    void Reset() { *this = ButtonData(); }
    void CopyFrom(const ButtonData& other) { *this = other; }
    void AddCells(const KeyCellList& add) { cells.AddAll(add); }
    void RemoveCells(const KeyCellList& remove) { cells.RemoveAll(remove); }
    bool SharesKeyWith(const ButtonData& other) const { return cells.SharesKeyWith(other.cells); }

    void Write(KeypadWriter& out) const;
    void Read(KeypadReader& in);

    bool operator==(const ButtonData&) const = default;
};

class CButtonList final : public Selection::ItemList
{
public:
    class Item final : public Selection::Item
    {
    public:
        ButtonData data;
        Rect rect;
        bool bMarked = false;

        bool HitTest(Point point) const override;
        Rect GetRect() const override { return rect; }
        void Place(const Rect& target) override;
        bool CanDropAt(Point point, const Selection::ItemList& list,
                       const Selection::ItemSet& selection) const override;
        bool RemoveIfSelected(const Selection::ItemSet& selection) const override { return selection.Contains(this); }
        const KeyCellList& GetKeyCells() const override { return data.cells; }

        void Write(KeypadWriter& out) const;
        void Read(KeypadReader& in);
    };

    CButtonList() = default;
    CButtonList(const CButtonList& other) { CopyFrom(other); }
    CButtonList& operator=(const CButtonList& other)
    {
        CopyFrom(other);
        return *this;
    }

    Selection::Item* GetLast() const override;
    Selection::Item* GetPrevious(const Selection::Item* pItem) const override;

    // The data of the button with the id; a new button (appended, with the rectangle) when none.
    ButtonData& GetOrCreate(std::int32_t nId, const Rect& rect = {});
    bool Exists(std::int32_t nId) const { return Find(nId) != nullptr; }
    Item* Find(std::int32_t nId) const;
    void RemoveCellsEverywhere(const KeyCellList& cells);
    void RemoveEmpty();
    void RemoveSelected(const Selection::ItemSet& selection);
    void Clear() { m_Items.clear(); }
    void CopyFrom(const CButtonList& other);
    void Append(std::unique_ptr<Item> pItem) { m_Items.push_back(std::move(pItem)); }
    // Whether the item's cells, moved by the offset, would share a key with an unselected button.
    bool Overlaps(const Item& item, int dx, int dy, const Selection::ItemSet& selection) const;
    // The lowest id not in use.
    std::int32_t NextFreeId() const;

    std::size_t Count() const { return m_Items.size(); }
    bool IsEmpty() const { return m_Items.empty(); }
    Item& At(std::size_t i) const { return *m_Items[i]; }
    const std::vector<std::unique_ptr<Item>>& Items() const { return m_Items; }

    void Write(KeypadWriter& out) const;
    // Empties the list, then reads it.
    void Read(KeypadReader& in);

private:
    std::vector<std::unique_ptr<Item>> m_Items;
};

// The name labels of the buttons as the view shows them.
struct ButtonLabel
{
    std::int32_t id = 0;
    std::string text;
    int x = 0;
    int y = 0;
    int nColumn = 0;
    int nRow = 0;
    int nScore = 0;
    Rect rect;
};

class ButtonLabelList
{
public:
    // Width and height of a text in the label font.
    using Measure = std::function<std::pair<int, int>(const std::string&)>;

    ButtonLabel& GetOrCreate(std::int32_t nId);
    void ResetScores();
    void Offer(std::int32_t nId, int nRow, int nColumn, int nScore);
    void DropUnplaced();
    void SetPosition(std::int32_t nId, int x, int y);
    std::string GetText(std::int32_t nId) const;
    void SetText(std::int32_t nId, const std::string& text);
    // Measures and sorts the labels and moves overlapping neighbours in a row apart.
    void Layout(const Measure& measure, const ViewGeometry& view, bool bFreeFamily);
    const ButtonLabel* LabelAt(Point point) const;
    bool AnyAt(Point point) const { return LabelAt(point) != nullptr; }
    void Clear() { m_Labels.clear(); }
    bool NameInUse(std::int32_t nId, const std::string& name) const;
    const std::vector<ButtonLabel>& Labels() const { return m_Labels; }
    // Each label with a text: a white ground one pixel larger, then the text.
    void DrawAll(KeypadCanvas& canvas) const;

private:
    ButtonLabel* Find(std::int32_t nId);
    std::vector<ButtonLabel> m_Labels;
};

} // namespace Padwright
