// The framework's doubly linked lists: CList and the named lists of pointers,
// strings and objects, walked with POSITION values.
#pragma once

#include "afx/AfxPosition.h"
#include "afx/CException.h"
#include "afx/CObject.h"
#include "afx/CString.h"

#include <new>

// A position is an element of the list; it stays valid until that element is
// removed. A null position, or asking an empty list for its head or tail,
// throws CInvalidArgException* (the framework asserts there).
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject
{
public:
    // The block size is accepted and ignored, because nodes are allocated one at a time in
    // NewNode.
    explicit CList(int nBlockSize = 10) { (void)nBlockSize; }
    // The member initialisers have already made this list empty when AddTail runs, so the copy
    // gets its own nodes in the same order.
    CList(const CList& other) : CObject() { AddTail(&other); }
    CList& operator=(const CList& other)
    {
        // Without this test, self-assignment would empty the source before it could be copied.
        if (&other != this)
        {
            RemoveAll();
            AddTail(&other);
        }
        return *this;
    }
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0 ? TRUE : FALSE; }

    TYPE& GetHead() { return NonEmpty(m_pHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pTail)->data; }

    TYPE RemoveHead()
    {
        CNode* pNode = NonEmpty(m_pHead);
        // The value is copied out first because Unlink deletes the node that holds it.
        TYPE value(pNode->data);
        Unlink(pNode);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* pNode = NonEmpty(m_pTail);
        TYPE value(pNode->data);
        Unlink(pNode);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(ToPosition(m_pHead), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(ToPosition(m_pTail), newElement); }
    void AddHead(const CList* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        // The walk runs from tail to head since each AddHead puts its element in front of the last
        // one. Adding the list 1, 2 to the list 3 inserts 2, then 1, and gives 1, 2, 3.
        const CList copy(*pNewList); // the list may be this one
        for (CNode* p = copy.m_pTail; p != nullptr; p = p->pPrev)
            AddHead(p->data);
    }
    void AddTail(const CList* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        // Appending a list to itself needs a snapshot: the loop below would otherwise keep meeting
        // the nodes it has just added and never reach the end.
        if (pNewList == this)
        {
            const CList copy(*pNewList);
            AddTail(&copy);
            return;
        }
        for (CNode* p = pNewList->m_pHead; p != nullptr; p = p->pNext)
            AddTail(p->data);
    }
    void RemoveAll()
    {
        // Unlink moves m_pHead on to the next node, so the loop ends with both end pointers null
        // and the count at 0.
        while (m_pHead != nullptr)
            Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pTail); }
    // Return the element at the position and move it to the next (previous)
    // element, null past the end.
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = FromPosition(rPosition);
        // The position advances before the element is returned, so a caller may remove the element
        // just returned, through a saved copy of its position, and continue the walk.
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
    const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { FromPosition(pos)->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(FromPosition(position)); }

    // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        // In an empty list pOld is null, so both links of the new node stay null and
        // LinkNeighbours makes it head and tail at once. NewNode runs before any link changes, so
        // the list is untouched if it throws.
        CNode* pOld = position == nullptr ? m_pHead : FromPosition(position);
        CNode* pNode = NewNode(newElement);
        pNode->pNext = pOld;
        pNode->pPrev = pOld == nullptr ? nullptr : pOld->pPrev;
        LinkNeighbours(pNode);
        return ToPosition(pNode);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position == nullptr ? m_pTail : FromPosition(position);
        CNode* pNode = NewNode(newElement);
        pNode->pPrev = pOld;
        pNode->pNext = pOld == nullptr ? nullptr : pOld->pNext;
        LinkNeighbours(pNode);
        return ToPosition(pNode);
    }

    // The first element equal to the value after startAfter (from the head
    // when null), or null.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // Passing the last result back continues the search. In the list 5, 7, 5, Find(5) gives
        // the first element, a second call starting after it gives the third, and a further call
        // gives null.
        CNode* pNode = startAfter == nullptr ? m_pHead : FromPosition(startAfter)->pNext;
        for (; pNode != nullptr; pNode = pNode->pNext)
        {
            if (pNode->data == searchValue)
                return ToPosition(pNode);
        }
        return nullptr;
    }
    // The element at a zero-based index, or null when there is none.
    POSITION FindIndex(int nIndex) const
    {
        // The range check guarantees that the walk below never steps onto a null node. Index 2
        // follows two links from the head, so the cost grows with the index.
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* pNode = m_pHead;
        while (nIndex-- > 0)
            pNode = pNode->pNext;
        return ToPosition(pNode);
    }

protected:
    struct CNode
    {
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        TYPE data{};
    };

    // A position is simply the node's address. FromPosition can detect only null, so callers must
    // pass the position of an element still in this list.
    static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static CNode* FromPosition(POSITION position)
    {
        if (position == nullptr)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(position);
    }
    static CNode* NonEmpty(CNode* pNode)
    {
        if (pNode == nullptr)
            AfxThrowInvalidArgException();
        return pNode;
    }
    // Builds an unlinked node by default construction followed by assignment, so TYPE must support
    // both. Running out of memory in either step surfaces as CMemoryException*.
    CNode* NewNode(ARG_TYPE newElement)
    {
        CNode* pNode = nullptr;
        try
        {
            pNode = new CNode;
            pNode->data = newElement;
        }
        catch (const std::bad_alloc&)
        {
            // pNode is still null if the node allocation itself failed, which delete ignores;
            // otherwise the element assignment failed and the node must be freed here.
            delete pNode;
            AfxThrowMemoryException();
        }
        return pNode;
    }
    // The caller must have set both links of pNode first; this points the neighbours, or the list
    // ends where there is no neighbour, back at it. With B placed between A and C, A's pNext and
    // C's pPrev become B.
    void LinkNeighbours(CNode* pNode)
    {
        if (pNode->pPrev != nullptr)
            pNode->pPrev->pNext = pNode;
        else
            m_pHead = pNode;
        if (pNode->pNext != nullptr)
            pNode->pNext->pPrev = pNode;
        else
            m_pTail = pNode;
        ++m_nCount;
    }
    // Joins the neighbours to each other before freeing the node. Removing the sole element sets
    // both m_pHead and m_pTail to null.
    void Unlink(CNode* pNode)
    {
        if (pNode->pPrev != nullptr)
            pNode->pPrev->pNext = pNode->pNext;
        else
            m_pHead = pNode->pNext;
        if (pNode->pNext != nullptr)
            pNode->pNext->pPrev = pNode->pPrev;
        else
            m_pTail = pNode->pPrev;
        delete pNode;
        --m_nCount;
    }

    // Both ends are null exactly when the list is empty, which is what NonEmpty relies on.
    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
};

// The named lists. Lists of pointers own nothing.
#define ZEL_DECLARE_NAMED_LIST(name, type, argType)                                                                    \
    class name : public CList<type, argType>                                                                           \
    {                                                                                                                  \
        DECLARE_DYNAMIC(name)                                                                                          \
    public:                                                                                                            \
        using CList<type, argType>::CList;                                                                             \
    }

ZEL_DECLARE_NAMED_LIST(CPtrList, void*, void*);
ZEL_DECLARE_NAMED_LIST(CObList, CObject*, CObject*);
// Elements are stored as CString but passed as LPCSTR, so NewNode assigns, and Find compares,
// across the two types.
ZEL_DECLARE_NAMED_LIST(CStringList, CString, LPCSTR);
