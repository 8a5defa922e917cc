// Selection: the selectable items of a keypad (buttons and pictures), their lists, and the set
// of items the user has selected.
#pragma once

#include "Padwright/KeypadGrid.h"

#include <algorithm>
#include <vector>

namespace Padwright
{

class KeyCellList;

namespace Selection
{

class Item;

// The selected items, in the order they were selected. The items belong to their lists.
class ItemSet
{
public:
    bool Contains(const Item* pItem) const { return std::find(m_Items.begin(), m_Items.end(), pItem) != m_Items.end(); }
    void Add(Item* pItem)
    {
        if (!Contains(pItem))
            m_Items.push_back(pItem);
    }
    void Remove(const Item* pItem) { std::erase(m_Items, pItem); }
    void Clear() { m_Items.clear(); }
    bool IsEmpty() const { return m_Items.empty(); }
    std::size_t Count() const { return m_Items.size(); }
    const std::vector<Item*>& Items() const { return m_Items; }

private:
    std::vector<Item*> m_Items;
};

class ItemList
{
public:
    virtual ~ItemList() = default;
    // The topmost item in drawing order, or null.
    virtual Item* GetLast() const = 0;
    // The item drawn below the given one, or null.
    virtual Item* GetPrevious(const Item* pItem) const = 0;
};

class Item
{
public:
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item() = default;

    virtual bool HitTest(Point point) const = 0;
    virtual Rect GetRect() const = 0;
    virtual void Place(const Rect& rect) = 0;
    // Whether the item may move so that its top-left lands on the point.
    virtual bool CanDropAt(Point point, const ItemList& list, const ItemSet& selection) const = 0;
    // Whether the item goes when the selection is removed: its list then deletes it.
    virtual bool RemoveIfSelected(const ItemSet& selection) const = 0;
    virtual const KeyCellList& GetKeyCells() const = 0;
};

} // namespace Selection

} // namespace Padwright
