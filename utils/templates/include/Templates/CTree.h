// Balanced ordered map with unique keys: a height-balanced search tree with parent links.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// How CTree orders its keys: pointers as unsigned addresses, whole numbers as unsigned
// numbers, every other type with its own less-than and greater-than operators. A key type
// with another order specialises this template; a specialisation may add a static
// Compare(a, b) (negative, 0 or positive, in the same order as Less and Greater), which the
// tree's walks then call once a node instead of Greater and Less (for keys such as texts,
// whose every comparison costs a walk along both).
template <class KEY> struct CTreeKeyOrder
{
    static bool Less(const KEY& a, const KEY& b)
    {
        if constexpr (std::is_pointer_v<KEY>)
            return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
        else if constexpr (std::is_integral_v<KEY>)
            return static_cast<std::make_unsigned_t<KEY>>(a) < static_cast<std::make_unsigned_t<KEY>>(b);
        else
            return a < b;
    }

    static bool Greater(const KEY& a, const KEY& b)
    {
        if constexpr (std::is_pointer_v<KEY> || std::is_integral_v<KEY>)
            return Less(b, a);
        else if constexpr (requires { a > b; })
            return a > b;
        else
            return b < a;
    }
};

// An ordered map from KEY to VALUE in which every key occurs once. A position is the address
// of a node; node addresses stay valid until their node is removed, since rebalancing relinks
// nodes and never moves them. Every operation walks the tree iteratively along one path, so
// neither the stack nor the time grows beyond the tree's height (about 1.44 log2 n).
//
// Nodes are taken from slabs of the tree's own and returned to a free list, so that a steady
// mix of insertions and removals allocates nothing. The fifth parameter is 0 in every
// instance and takes no part.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, int FLAGS = 0> class CTree
{
public:
    using KeyType = std::remove_cv_t<KEY>;
    using Order = CTreeKeyOrder<KeyType>;

    // The order of a key against a node's key: negative when it is less, positive when it
    // is greater, 0 when they are equal.
    static int CompareKeys(const KeyType& a, const KeyType& b)
    {
        if constexpr (requires { Order::Compare(a, b); })
            return Order::Compare(a, b);
        else
            return Order::Greater(a, b) ? 1 : Order::Less(a, b) ? -1 : 0;
    }

    struct SNode
    {
        int nLeftHeight;
        SNode* pLeft;
        int nRightHeight;
        SNode* pRight;
        SNode* pParent;
        KEY key;
        VALUE value;
    };

    CTree() = default;

    // Copies insert every entry of the source in ascending key order.
    CTree(const CTree& other) : m_bFlag(other.m_bFlag) { CopyFrom(other); }

    CTree& operator=(const CTree& other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        CopyFrom(other);
        return *this;
    }

    virtual ~CTree() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    SNode* GetRoot() const { return m_pRoot; }

    // 1 and the value copied out when the key is present; 0 and rValue untouched otherwise.
    int Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const SNode* pNode = FindNode(key);
        if (pNode == nullptr)
            return 0;
        rValue = pNode->value;
        return 1;
    }

    // Inserts a new entry; 0 and nothing changed when the key is already present.
    int SetAt(ARG_KEY key, ARG_VALUE value)
    {
        SNode* pParent = nullptr;
        bool bLeft = false;
        if (!FindInsertPlace(key, pParent, bLeft))
            return 0;
        InsertNode(NewNode(key, value), pParent, bLeft);
        return 1;
    }

    // Where a new key's node goes, for an owner that makes the value only once it knows the
    // key is new: false when the key is present. The place holds until the tree changes.
    struct InsertPlace
    {
        SNode* pParent = nullptr;
        bool bLeft = false;
    };
    // A key greater than the last one (entries put in in key order) goes right of the last
    // node, where the search from the root would end: found with one comparison.
    bool FindPlaceFor(ARG_KEY key, InsertPlace& place) const
    {
        if (m_pRoot != nullptr)
        {
            SNode* pLast = RightmostNode(m_pRoot);
            if (CompareKeys(key, pLast->key) > 0)
            {
                place.pParent = pLast;
                place.bLeft = false;
                return true;
            }
        }
        return FindInsertPlace(key, place.pParent, place.bLeft);
    }
    // Inserts the entry at the place FindPlaceFor gave for its key, the tree unchanged since.
    SNode* InsertAt(const InsertPlace& place, ARG_KEY key, ARG_VALUE value)
    {
        SNode* pNode = NewNode(key, value);
        InsertNode(pNode, place.pParent, place.bLeft);
        return pNode;
    }

    // 1 when an entry was removed, 0 when the key is absent.
    int RemoveKey(ARG_KEY key)
    {
        SNode* pNode = FindNode(key);
        if (pNode == nullptr)
            return 0;
        RemoveNode(pNode);
        return 1;
    }

    // Removes the entry at a position (a node of this tree).
    void RemoveNode(SNode* pNode)
    {
        SNode* pRetrace = nullptr;
        if (pNode->pLeft != nullptr && pNode->pRight != nullptr)
        {
            // The in-order successor takes the node's place.
            SNode* pSucc = LeftmostNode(pNode->pRight);
            if (pSucc->pParent != pNode)
            {
                SNode* pSuccParent = pSucc->pParent;
                pSuccParent->pLeft = pSucc->pRight;
                if (pSucc->pRight != nullptr)
                    pSucc->pRight->pParent = pSuccParent;
                pSucc->pRight = pNode->pRight;
                pSucc->pRight->pParent = pSucc;
                pRetrace = pSuccParent;
            }
            else
            {
                pRetrace = pSucc;
            }
            pSucc->pLeft = pNode->pLeft;
            pSucc->pLeft->pParent = pSucc;
            ReplaceChild(pNode->pParent, pNode, pSucc);
            pSucc->pParent = pNode->pParent;
        }
        else
        {
            SNode* pChild = pNode->pLeft != nullptr ? pNode->pLeft : pNode->pRight;
            ReplaceChild(pNode->pParent, pNode, pChild);
            if (pChild != nullptr)
                pChild->pParent = pNode->pParent;
            pRetrace = pNode->pParent;
        }
        FreeNode(pNode);
        --m_nCount;
        Retrace(pRetrace);
    }

    // Destroys every entry and frees the node storage.
    void RemoveAll()
    {
        SNode* pNode = m_pRoot ? LeftmostNode(m_pRoot) : nullptr;
        while (pNode != nullptr)
        {
            SNode* pNext = NextNode(pNode);
            pNode->~SNode();
            pNode = pNext;
        }
        while (m_pSlabs != nullptr)
        {
            Slab* pNext = m_pSlabs->pNext;
            if (!m_pSlabs->bLent)
                ::operator delete(static_cast<void*>(m_pSlabs));
            m_pSlabs = pNext;
        }
        m_pFree = nullptr;
        m_nSlabUsed = 0;
        m_pRoot = nullptr;
        m_nCount = 0;
    }

    // The bytes of a slab of nNodes nodes in storage lent to the tree (LendSlab).
    static constexpr std::size_t LentSlabBytes(int nNodes)
    {
        return SlabHeader() + sizeof(FreeSlot) * static_cast<std::size_t>(nNodes > 0 ? nNodes : 0);
    }
    // Storage of LentSlabBytes(nNodes) bytes, aligned for pointers, that the owner holds and
    // frees itself becomes the first slab of an empty tree that has none: a tree read from a
    // file with nNodes entries takes no allocation of its own. The tree frees nothing of it
    // and must be emptied (RemoveAll) before the storage goes. False, and nothing changed, for
    // a tree that holds a slab.
    bool LendSlab(void* pStorage, int nNodes)
    {
        static_assert(alignof(FreeSlot) <= alignof(void*), "a lent slab is aligned for pointers only");
        if (m_pSlabs != nullptr || m_pRoot != nullptr || pStorage == nullptr || nNodes <= 0)
            return false;
        auto* pSlab = new (pStorage) Slab{nullptr, nNodes, true};
        m_pSlabs = pSlab;
        m_nSlabUsed = 0;
        return true;
    }

    // Exchanges the entries and the node storage of the two trees; the nodes stay where they
    // are, so positions taken in either tree stay valid in the other.
    void Swap(CTree& other) noexcept
    {
        std::swap(m_pRoot, other.m_pRoot);
        std::swap(m_nCount, other.m_nCount);
        std::swap(m_pSlabs, other.m_pSlabs);
        std::swap(m_pFree, other.m_pFree);
        std::swap(m_nSlabUsed, other.m_nSlabUsed);
    }

    // The node with the key, or null.
    SNode* FindNode(ARG_KEY key) const
    {
        SNode* pCur = m_pRoot;
        while (pCur != nullptr)
        {
            const int order = CompareKeys(key, pCur->key);
            if (order > 0)
                pCur = pCur->pRight;
            else if (order < 0)
                pCur = pCur->pLeft;
            else
                return pCur;
        }
        return nullptr;
    }

    // The node with the smallest key not less than the key; null when every key is smaller.
    SNode* SuccessorNode(ARG_KEY key) const
    {
        SNode* pBest = nullptr;
        SNode* pCur = m_pRoot;
        while (pCur != nullptr)
        {
            const int order = CompareKeys(key, pCur->key);
            if (order > 0)
            {
                pCur = pCur->pRight;
            }
            else if (order < 0)
            {
                pBest = pCur;
                pCur = pCur->pLeft;
            }
            else
            {
                return pCur;
            }
        }
        return pBest;
    }

    // The node with the largest key not greater than the key; null when every key is larger.
    SNode* PredecessorNode(ARG_KEY key) const
    {
        SNode* pBest = nullptr;
        SNode* pCur = m_pRoot;
        while (pCur != nullptr)
        {
            const int order = CompareKeys(key, pCur->key);
            if (order < 0)
            {
                pCur = pCur->pLeft;
            }
            else if (order > 0)
            {
                pBest = pCur;
                pCur = pCur->pRight;
            }
            else
            {
                return pCur;
            }
        }
        return pBest;
    }

    SNode* GetStartNode() const { return m_pRoot ? LeftmostNode(m_pRoot) : nullptr; }
    SNode* GetEndNode() const { return m_pRoot ? RightmostNode(m_pRoot) : nullptr; }

    static SNode* LeftmostNode(SNode* pNode)
    {
        while (pNode->pLeft != nullptr)
            pNode = pNode->pLeft;
        return pNode;
    }

    static SNode* RightmostNode(SNode* pNode)
    {
        while (pNode->pRight != nullptr)
            pNode = pNode->pRight;
        return pNode;
    }

    // The in-order successor: the leftmost node of the right subtree, else the nearest
    // ancestor of which the node lies in the left subtree; null after the last.
    static SNode* NextNode(SNode* pNode)
    {
        if (pNode->pRight != nullptr)
            return LeftmostNode(pNode->pRight);
        SNode* pParent = pNode->pParent;
        while (pParent != nullptr && pNode == pParent->pRight)
        {
            pNode = pParent;
            pParent = pParent->pParent;
        }
        return pParent;
    }

    static SNode* PrevNode(SNode* pNode)
    {
        if (pNode->pLeft != nullptr)
            return RightmostNode(pNode->pLeft);
        SNode* pParent = pNode->pParent;
        while (pParent != nullptr && pNode == pParent->pLeft)
        {
            pNode = pParent;
            pParent = pParent->pParent;
        }
        return pParent;
    }

    // The map walk: for a node, copies its key and value out and moves the position to the
    // next (previous) node; a null position leaves all three arguments unchanged.
    static void GetNextAssoc(SNode*& rPos, KeyType& rKey, VALUE& rValue)
    {
        if (rPos == nullptr)
            return;
        rKey = rPos->key;
        rValue = rPos->value;
        rPos = NextNode(rPos);
    }

    static void GetPrevAssoc(SNode*& rPos, KeyType& rKey, VALUE& rValue)
    {
        if (rPos == nullptr)
            return;
        rKey = rPos->key;
        rValue = rPos->value;
        rPos = PrevNode(rPos);
    }

    static int Height(const SNode* pNode) { return pNode ? std::max(pNode->nLeftHeight, pNode->nRightHeight) : 0; }

    static int BalanceOf(const SNode* pNode) { return pNode->nRightHeight - pNode->nLeftHeight; }

    // Taken over by the copy constructor; no tree operation reads or changes it.
    unsigned char m_bFlag = 0;

private:
    // A tree's first slab holds a few nodes and each further one twice as many as the last,
    // up to kSlabNodes: most trees hold a handful of entries (the cells of a network), and a
    // project holds thousands of them.
    static constexpr int kFirstSlabNodes = 2;
    static constexpr int kSlabNodes = 64;

    struct Slab
    {
        Slab* pNext;
        int nNodes;
        // The storage belongs to the tree's owner (LendSlab): the tree does not free it.
        bool bLent;
    };

    union FreeSlot
    {
        FreeSlot* pNext;
        alignas(SNode) unsigned char aStorage[sizeof(SNode)];
    };

    static constexpr std::size_t SlabHeader()
    {
        return (sizeof(Slab) + alignof(FreeSlot) - 1) / alignof(FreeSlot) * alignof(FreeSlot);
    }

    void* TakeSlot()
    {
        if (m_pFree != nullptr)
        {
            FreeSlot* p = m_pFree;
            m_pFree = p->pNext;
            return p;
        }
        if (m_pSlabs == nullptr || m_nSlabUsed == m_pSlabs->nNodes)
        {
            const int nNodes = m_pSlabs == nullptr ? kFirstSlabNodes : std::min(2 * m_pSlabs->nNodes, kSlabNodes);
            void* pRaw = ::operator new(SlabHeader() + sizeof(FreeSlot) * static_cast<std::size_t>(nNodes));
            Slab* pSlab = static_cast<Slab*>(pRaw);
            pSlab->pNext = m_pSlabs;
            pSlab->nNodes = nNodes;
            pSlab->bLent = false;
            m_pSlabs = pSlab;
            m_nSlabUsed = 0;
        }
        unsigned char* pBase = reinterpret_cast<unsigned char*>(m_pSlabs) + SlabHeader();
        return pBase + sizeof(FreeSlot) * static_cast<std::size_t>(m_nSlabUsed++);
    }

    void ReturnSlot(void* p)
    {
        FreeSlot* pSlot = new (p) FreeSlot;
        pSlot->pNext = m_pFree;
        m_pFree = pSlot;
    }

    SNode* NewNode(ARG_KEY key, ARG_VALUE value)
    {
        void* p = TakeSlot();
        try
        {
            return new (p) SNode{0, nullptr, 0, nullptr, nullptr, key, value};
        }
        catch (...)
        {
            ReturnSlot(p);
            throw;
        }
    }

    void FreeNode(SNode* pNode)
    {
        pNode->~SNode();
        ReturnSlot(pNode);
    }

    void CopyFrom(const CTree& other)
    {
        for (SNode* p = other.GetStartNode(); p != nullptr; p = NextNode(p))
            SetAt(p->key, p->value);
    }

    void ReplaceChild(SNode* pParent, SNode* pOld, SNode* pNew)
    {
        if (pParent == nullptr)
            m_pRoot = pNew;
        else if (pParent->pLeft == pOld)
            pParent->pLeft = pNew;
        else
            pParent->pRight = pNew;
    }

    static void UpdateHeights(SNode* pNode)
    {
        pNode->nLeftHeight = pNode->pLeft ? Height(pNode->pLeft) + 1 : 0;
        pNode->nRightHeight = pNode->pRight ? Height(pNode->pRight) + 1 : 0;
    }

    SNode* RotateLeft(SNode* q)
    {
        SNode* r = q->pRight;
        q->pRight = r->pLeft;
        if (r->pLeft != nullptr)
            r->pLeft->pParent = q;
        r->pParent = q->pParent;
        ReplaceChild(q->pParent, q, r);
        r->pLeft = q;
        q->pParent = r;
        UpdateHeights(q);
        UpdateHeights(r);
        return r;
    }

    SNode* RotateRight(SNode* q)
    {
        SNode* l = q->pLeft;
        q->pLeft = l->pRight;
        if (l->pRight != nullptr)
            l->pRight->pParent = q;
        l->pParent = q->pParent;
        ReplaceChild(q->pParent, q, l);
        l->pRight = q;
        q->pParent = l;
        UpdateHeights(q);
        UpdateHeights(l);
        return l;
    }

    // Where a key would be inserted: its parent and side. False when the key is present.
    bool FindInsertPlace(ARG_KEY key, SNode*& pParent, bool& bLeft) const
    {
        pParent = nullptr;
        bLeft = false;
        SNode* pCur = m_pRoot;
        while (pCur != nullptr)
        {
            pParent = pCur;
            const int order = CompareKeys(key, pCur->key);
            if (order > 0)
            {
                pCur = pCur->pRight;
                bLeft = false;
            }
            else if (order < 0)
            {
                pCur = pCur->pLeft;
                bLeft = true;
            }
            else
            {
                return false;
            }
        }
        return true;
    }

    // Links a new node below its parent (as the root without one), counts it and rebalances
    // the path back to the root.
    void InsertNode(SNode* pNode, SNode* pParent, bool bLeft)
    {
        pNode->pParent = pParent;
        if (pParent == nullptr)
            m_pRoot = pNode;
        else if (bLeft)
            pParent->pLeft = pNode;
        else
            pParent->pRight = pNode;
        ++m_nCount;
        RetraceInsertion(pParent);
    }

    // Retrace after an insertion. The new leaf's ancestors kept their heights of the tree
    // before it, so the first subtree whose height the insertion leaves as it was (with or
    // without a rotation) ends the walk: above it every height and balance is as before.
    void RetraceInsertion(SNode* pNode)
    {
        while (pNode != nullptr)
        {
            const int nBefore = Height(pNode);
            SNode* pTop = Rebalance(pNode);
            if (Height(pTop) == nBefore)
                return;
            pNode = pTop->pParent;
        }
    }

    // The double rotations: the heavy child leans the other way.
    SNode* RotateRightLeft(SNode* q)
    {
        RotateRight(q->pRight);
        return RotateLeft(q);
    }

    SNode* RotateLeftRight(SNode* q)
    {
        RotateLeft(q->pLeft);
        return RotateRight(q);
    }

    // Recomputes the node's heights and restores its balance; gives the root of its subtree.
    SNode* Rebalance(SNode* pNode)
    {
        UpdateHeights(pNode);
        const int nBalance = BalanceOf(pNode);
        if (nBalance < -1)
            return BalanceOf(pNode->pLeft) > 0 ? RotateLeftRight(pNode) : RotateRight(pNode);
        if (nBalance > 1)
            return BalanceOf(pNode->pRight) < 0 ? RotateRightLeft(pNode) : RotateLeft(pNode);
        return pNode;
    }

    // Rebalances every node from the node up to the root. Every node of the tree keeps a
    // balance of -1 to 1.
    void Retrace(SNode* pNode)
    {
        while (pNode != nullptr)
            pNode = Rebalance(pNode)->pParent;
    }

    SNode* m_pRoot = nullptr;
    int m_nCount = 0;
    Slab* m_pSlabs = nullptr;
    FreeSlot* m_pFree = nullptr;
    // The nodes taken from the newest slab.
    int m_nSlabUsed = 0;
};
