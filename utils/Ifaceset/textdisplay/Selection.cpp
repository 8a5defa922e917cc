// Selection: the owning singly linked item list.
#include "Ifaceset/textdisplay/Selection.h"

#include <utility>

namespace Selection
{

ItemList::~ItemList()
{
    RemoveAll();
}

void ItemList::Append(std::unique_ptr<Item> pItem)
{
    if (!pItem)
        return;
    Item* pNew = pItem.release();
    pNew->m_pNext = nullptr;
    if (m_pTail == nullptr)
        m_pHead = pNew;
    else
        m_pTail->m_pNext = pNew;
    m_pTail = pNew;
    ++m_nCount;
}

void ItemList::RemoveAll()
{
    // Iterative, so that a long list does not recurse through its links.
    Item* pItem = m_pHead;
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
    while (pItem != nullptr)
    {
        Item* pNext = pItem->m_pNext;
        delete pItem;
        pItem = pNext;
    }
}

void ItemList::Swap(ItemList& other) noexcept
{
    std::swap(m_pHead, other.m_pHead);
    std::swap(m_pTail, other.m_pTail);
    std::swap(m_nCount, other.m_nCount);
}

} // namespace Selection
