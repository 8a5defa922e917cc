// Selection: the item and singly linked item list that the keypad's key and picture lists
// build on; the list owns its items and keeps them in the order appended.
#pragma once

#include <memory>

namespace Selection
{

class Item
{
public:
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item() = default;

    Item* GetNext() const { return m_pNext; }

private:
    friend class ItemList;
    Item* m_pNext = nullptr;
};

class ItemList
{
public:
    ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    virtual ~ItemList();

    bool IsEmpty() const { return m_pHead == nullptr; }
    int GetCount() const { return m_nCount; }
    Item* GetFirst() const { return m_pHead; }
    static Item* GetNext(const Item* pItem) { return pItem == nullptr ? nullptr : pItem->GetNext(); }
    // The list takes the item over and puts it at the end.
    void Append(std::unique_ptr<Item> pItem);
    // Deletes every item.
    void RemoveAll();
    void Swap(ItemList& other) noexcept;

private:
    Item* m_pHead = nullptr;
    Item* m_pTail = nullptr;
    int m_nCount = 0;
};

} // namespace Selection
