// Block vector: an indexed sequence stored in a bounded number of separately allocated blocks.
#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Elements live in up to m_nMaxBlocks blocks, so that an insertion or removal moves the
// elements of one block only. When an insertion takes the block count past the bound, the
// smallest block (other than the last) is joined with its successor.
//
// T is stored by value; ARG is the form in which an element is passed in. The vector owns its
// blocks and their elements; a pointer element does not own what it points to.
template <class T, class ARG = const T&> class CVector
{
public:
    // One block: storage for m_nMaxSize elements of which the first m_nSize are live.
    class SBlk
    {
    public:
        // A block with room for at least nWanted elements (at least 1), rounded up to a
        // multiple of nGrowBy; the storage is zero-filled.
        SBlk(int nWanted, int nGrowBy)
        {
            const int nGrow = std::max(nGrowBy, 1);
            const int nMin = std::max(nWanted, 1);
            m_nMaxSize = (nMin + nGrow - 1) / nGrow * nGrow;
            m_pData = Allocate(m_nMaxSize);
        }

        // Same size and capacity; the live elements are copied.
        SBlk(const SBlk& other) : m_nMaxSize(other.m_nMaxSize)
        {
            m_pData = Allocate(m_nMaxSize);
            try
            {
                for (; m_nSize < other.m_nSize; ++m_nSize)
                    new (Raw(m_pData + m_nSize)) T(other.m_pData[m_nSize]);
            }
            catch (...)
            {
                DestroyAll();
                throw;
            }
        }

        SBlk& operator=(const SBlk&) = delete;

        virtual ~SBlk() { DestroyAll(); }

        // Moves q's elements to the end of this block, as many as fit; q is left empty and
        // without storage. Callers make room first, so all of q's elements move.
        void MergeFrom(SBlk& q)
        {
            const int k = std::min(q.m_nSize, m_nMaxSize - m_nSize);
            Relocate(m_pData + m_nSize, q.m_pData, k);
            m_nSize += k;
            q.DestroyRange(k, q.m_nSize);
            q.m_nSize = 0;
            Deallocate(q.m_pData);
            q.m_pData = nullptr;
            q.m_nMaxSize = 0;
        }

        // Moves the live elements into new storage for nNewMax elements.
        void Reserve(int nNewMax)
        {
            T* pNew = Allocate(nNewMax);
            Relocate(pNew, m_pData, m_nSize);
            Deallocate(m_pData);
            m_pData = pNew;
            m_nMaxSize = nNewMax;
        }

        void DestroyRange(int nFrom, int nTo)
        {
            for (int i = nFrom; i < nTo; ++i)
                m_pData[i].~T();
        }

        void DestroyAll()
        {
            DestroyRange(0, m_nSize);
            m_nSize = 0;
            Deallocate(m_pData);
            m_pData = nullptr;
        }

        int m_nSize = 0;
        int m_nMaxSize = 0;
        T* m_pData = nullptr;
    };

    // An entry of the block table; a free entry holds -1 and null.
    struct SBlkInfo
    {
        int nStart;
        SBlk* pBlk;
    };

    explicit CVector(int nGrowBy = 8, int nMaxBlocks = 8)
        : m_nGrowBy(std::max(nGrowBy, 1)), m_nMaxBlocks(std::max(nMaxBlocks, 1))
    {
        // The block table is made with the first block: many vectors stay empty.
    }

    CVector(const CVector& other) : CVector(other.m_nGrowBy, other.m_nMaxBlocks) { *this = other; }

    virtual ~CVector()
    {
        RemoveAll();
        delete m_pSpare;
        delete[] m_pBlocks;
    }

    int GetSize() const { return m_nSize; }

    // Requires 0 <= nIndex < GetSize().
    T& ElementAt(int nIndex) { return *Address(nIndex); }
    const T& ElementAt(int nIndex) const { return *Address(nIndex); }

    // Copies the element out; 0 and nothing touched for an index outside the vector.
    int GetAt(int nIndex, T& rElement) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            return 0;
        rElement = *Address(nIndex);
        return 1;
    }

    // Inserts a copy of newElement at nIndex (>= 0); an index beyond the end grows the vector
    // with default elements up to it.
    int InsertAt(int nIndex, ARG newElement)
    {
        // The argument may refer to an element of this vector, which the insertion moves.
        T copy(newElement);
        if (nIndex == m_nSize && m_nBlocks > 0)
        {
            // Appending to a last block with room: nothing moves, no block changes.
            SBlk* pLast = m_pBlocks[m_nBlocks - 1].pBlk;
            if (pLast->m_nSize < pLast->m_nMaxSize)
            {
                std::memset(Raw(pLast->m_pData + pLast->m_nSize), 0, sizeof(T));
                new (Raw(pLast->m_pData + pLast->m_nSize)) T(std::move(copy));
                ++pLast->m_nSize;
                ++m_nSize;
                return 1;
            }
        }
        InsertSlot(FindBlock(nIndex), nIndex);
        JoinIfOverBound();
        ElementAt(nIndex) = std::move(copy);
        return 1;
    }

    int Add(ARG newElement)
    {
        const int nIndex = m_nSize;
        InsertAt(nIndex, newElement);
        return nIndex;
    }

    int RemoveAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            return 0;
        RemoveFromBlock(FindBlock(nIndex), nIndex);
        return 1;
    }

    // Destroys every element and block; the table and the bounds stay. The storage of one
    // small block is kept for the next insertion into the empty vector.
    void RemoveAll()
    {
        for (int b = 0; b < m_nBlocks; ++b)
        {
            Retire(m_pBlocks[b].pBlk);
            m_pBlocks[b] = {-1, nullptr};
        }
        m_nBlocks = 0;
        m_nSize = 0;
    }

    // Resizes to nNewSize elements (a negative size keeps the current one) and compacts them
    // into one block; the bounds become nGrowBy and nMaxBlocks.
    void SetSize(int nNewSize, int nGrowBy = 8, int nMaxBlocks = 8)
    {
        m_nGrowBy = std::max(nGrowBy, 1);
        nMaxBlocks = std::max(nMaxBlocks, 1);
        if (nNewSize < 0)
            nNewSize = m_nSize;
        if (nNewSize == 0)
        {
            RemoveAll();
        }
        else
        {
            SBlk* pNew = new SBlk(nNewSize, m_nGrowBy);
            const int nKeep = std::min(m_nSize, nNewSize);
            int nMoved = 0;
            for (int b = 0; b < m_nBlocks; ++b)
            {
                SBlk* pOld = m_pBlocks[b].pBlk;
                const int k = std::min(pOld->m_nSize, nKeep - nMoved);
                Relocate(pNew->m_pData + nMoved, pOld->m_pData, k);
                pOld->DestroyRange(k, pOld->m_nSize);
                pOld->m_nSize = 0;
                nMoved += k;
                delete pOld;
                m_pBlocks[b] = {-1, nullptr};
            }
            pNew->m_nSize = nMoved;
            for (; pNew->m_nSize < nNewSize; ++pNew->m_nSize)
                ConstructDefault(pNew->m_pData + pNew->m_nSize);
            m_nSize = nNewSize;
            EnsureTable();
            m_pBlocks[0] = {0, pNew};
            m_nBlocks = 1;
        }
        if (nMaxBlocks != m_nMaxBlocks)
        {
            if (m_pBlocks != nullptr)
            {
                SBlkInfo* pTable = NewTable(nMaxBlocks);
                pTable[0] = m_pBlocks[0];
                delete[] m_pBlocks;
                m_pBlocks = pTable;
            }
            m_nMaxBlocks = nMaxBlocks;
        }
    }

    // Exchanges the contents (elements, blocks and layout) of the two vectors; nothing is
    // copied or allocated.
    void Swap(CVector& other) noexcept
    {
        std::swap(m_nGrowBy, other.m_nGrowBy);
        std::swap(m_nSize, other.m_nSize);
        std::swap(m_nBlocks, other.m_nBlocks);
        std::swap(m_nMaxBlocks, other.m_nMaxBlocks);
        std::swap(m_pBlocks, other.m_pBlocks);
        std::swap(m_pSpare, other.m_pSpare);
    }

    // Deep copy with the same block layout as the source.
    CVector& operator=(const CVector& other)
    {
        if (this == &other)
            return *this;
        RemoveAll();
        delete[] m_pBlocks;
        m_pBlocks = nullptr;
        m_nBlocks = 0;
        m_nSize = 0;
        m_nMaxBlocks = other.m_nMaxBlocks;
        m_nGrowBy = other.m_nGrowBy;
        if (other.m_nBlocks > 0)
            EnsureTable();
        for (int b = 0; b < other.m_nBlocks; ++b)
        {
            m_pBlocks[b] = {other.m_pBlocks[b].nStart, new SBlk(*other.m_pBlocks[b].pBlk)};
            ++m_nBlocks;
            m_nSize += m_pBlocks[b].pBlk->m_nSize;
        }
        return *this;
    }

    // The number of the block that holds nIndex (0 when there is at most one block).
    int FindBlock(int nIndex) const
    {
        int b = 0;
        while (b + 1 < m_nBlocks && nIndex >= m_pBlocks[b + 1].nStart)
            ++b;
        return b;
    }

protected:
    static T* Allocate(int nCount)
    {
        const std::size_t nBytes = sizeof(T) * static_cast<std::size_t>(nCount);
        void* p = ::operator new(nBytes);
        std::memset(p, 0, nBytes);
        return static_cast<T*>(p);
    }

    static void Deallocate(T* p) { ::operator delete(static_cast<void*>(p)); }

    static void* Raw(T* p) { return static_cast<void*>(p); }

    // Elements start as zero-filled storage with the default constructor run over it.
    static void ConstructDefault(T* p)
    {
        std::memset(Raw(p), 0, sizeof(T));
        new (Raw(p)) T();
    }

    // Moves n live elements from src to the raw storage at dst (the ranges may overlap);
    // src is left as raw storage.
    static void Relocate(T* dst, T* src, int n)
    {
        if (n <= 0 || dst == src)
            return;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            std::memmove(Raw(dst), Raw(src), sizeof(T) * static_cast<std::size_t>(n));
        }
        else if (dst < src)
        {
            for (int i = 0; i < n; ++i)
            {
                new (Raw(dst + i)) T(std::move(src[i]));
                src[i].~T();
            }
        }
        else
        {
            for (int i = n - 1; i >= 0; --i)
            {
                new (Raw(dst + i)) T(std::move(src[i]));
                src[i].~T();
            }
        }
    }

    void EnsureTable()
    {
        if (m_pBlocks == nullptr)
            m_pBlocks = NewTable(m_nMaxBlocks);
    }

    static SBlkInfo* NewTable(int nMaxBlocks)
    {
        SBlkInfo* pTable = new SBlkInfo[static_cast<std::size_t>(nMaxBlocks) + 1];
        for (int b = 0; b <= nMaxBlocks; ++b)
            pTable[b] = {-1, nullptr};
        return pTable;
    }

    T* Address(int nIndex) const
    {
        if (m_nBlocks == 1)
            return m_pBlocks[0].pBlk->m_pData + nIndex;
        const SBlkInfo& info = m_pBlocks[FindBlock(nIndex)];
        return info.pBlk->m_pData + (nIndex - info.nStart);
    }

    // Places a new entry at table position nAt; later entries move up one place and, when
    // bShift is set, their start grows by 1.
    void InsertEntry(int nAt, int nStart, SBlk* pBlk, bool bShift)
    {
        for (int b = m_nBlocks; b > nAt; --b)
        {
            m_pBlocks[b] = m_pBlocks[b - 1];
            if (bShift)
                ++m_pBlocks[b].nStart;
        }
        m_pBlocks[nAt] = {nStart, pBlk};
        ++m_nBlocks;
    }

    void ShiftStarts(int nFrom, int nDelta)
    {
        for (int b = nFrom; b < m_nBlocks; ++b)
            m_pBlocks[b].nStart += nDelta;
    }

    // A new block holding nCount default elements.
    SBlk* NewBlockOfDefaults(int nWanted, int nCount)
    {
        SBlk* pBlk = new SBlk(nWanted, m_nGrowBy);
        for (; pBlk->m_nSize < nCount; ++pBlk->m_nSize)
            ConstructDefault(pBlk->m_pData + pBlk->m_nSize);
        return pBlk;
    }

    // Makes room for a default element at index i, found in block b.
    void InsertSlot(int b, int i)
    {
        if (m_nBlocks == 0)
        {
            EnsureTable();
            SBlk* pFirst = nullptr;
            if (m_pSpare != nullptr && m_pSpare->m_nMaxSize > i)
                std::swap(pFirst, m_pSpare);
            else
                pFirst = new SBlk(i + 1, m_nGrowBy);
            m_pBlocks[0] = {0, pFirst};
            m_nBlocks = 1;
            b = 0;
        }
        SBlk* pBlk = m_pBlocks[b].pBlk;
        const int s = m_pBlocks[b].nStart;
        const int n = pBlk->m_nSize;
        const int c = pBlk->m_nMaxSize;
        const int d = i - s;

        if (i >= s + c)
        {
            if (i < m_nSize)
            {
                // Block b is full and i is the first index of the next block.
                InsertEntry(b + 1, i, NewBlockOfDefaults(m_nGrowBy, 1), true);
                ++m_nSize;
            }
            else
            {
                const int nCount = i - m_nSize + 1;
                InsertEntry(b + 1, m_nSize, NewBlockOfDefaults(nCount, nCount), false);
                m_nSize = i + 1;
            }
            return;
        }
        if (n < c)
        {
            int nAdded = 1;
            if (d >= n)
            {
                nAdded = d - n + 1;
                for (int k = n; k <= d; ++k)
                    ConstructDefault(pBlk->m_pData + k);
            }
            else
            {
                Relocate(pBlk->m_pData + d + 1, pBlk->m_pData + d, n - d);
                ConstructDefault(pBlk->m_pData + d);
            }
            pBlk->m_nSize += nAdded;
            m_nSize += nAdded;
            ShiftStarts(b + 1, nAdded);
            return;
        }
        if (d == 0)
        {
            if (b > 0)
            {
                InsertSlot(b - 1, i);
                return;
            }
            InsertEntry(0, 0, NewBlockOfDefaults(m_nGrowBy, 1), true);
            ++m_nSize;
            return;
        }
        // Block b is full and i lies inside it: split at i.
        SBlk* pNew = new SBlk(n - d + 1, m_nGrowBy);
        ConstructDefault(pNew->m_pData);
        Relocate(pNew->m_pData + 1, pBlk->m_pData + d, n - d);
        pNew->m_nSize = n - d + 1;
        pBlk->m_nSize = d;
        InsertEntry(b + 1, i, pNew, true);
        ++m_nSize;
    }

    // After an insertion: when the block count exceeds the bound, joins the smallest block
    // (other than the last; the lower one on a tie) with its successor.
    void JoinIfOverBound()
    {
        if (m_nBlocks <= m_nMaxBlocks)
            return;
        int nSmallest = 0;
        for (int b = 1; b <= m_nBlocks - 2; ++b)
        {
            if (m_pBlocks[b].pBlk->m_nSize < m_pBlocks[nSmallest].pBlk->m_nSize)
                nSmallest = b;
        }
        MergeWithNext(nSmallest);
    }

    void RemoveFromBlock(int b, int i)
    {
        SBlk* pBlk = m_pBlocks[b].pBlk;
        const int d = i - m_pBlocks[b].nStart;
        pBlk->m_pData[d].~T();
        --pBlk->m_nSize;
        --m_nSize;
        if (pBlk->m_nSize > 0)
        {
            Relocate(pBlk->m_pData + d, pBlk->m_pData + d + 1, pBlk->m_nSize - d);
            ShiftStarts(b + 1, -1);
            return;
        }
        Retire(pBlk);
        for (int k = b; k + 1 < m_nBlocks; ++k)
        {
            m_pBlocks[k] = m_pBlocks[k + 1];
            --m_pBlocks[k].nStart;
        }
        --m_nBlocks;
        m_pBlocks[m_nBlocks] = {-1, nullptr};
    }

    // Disposes of a block that leaves the table: the first one of at most nGrowBy elements
    // is kept, without elements, as the spare storage of the next first block. Vectors that
    // are emptied and refilled all the time (an instruction's operands) thus stop allocating.
    void Retire(SBlk* pBlk)
    {
        if (m_pSpare == nullptr && pBlk->m_nMaxSize <= m_nGrowBy)
        {
            pBlk->DestroyRange(0, pBlk->m_nSize);
            pBlk->m_nSize = 0;
            m_pSpare = pBlk;
            return;
        }
        delete pBlk;
    }

    void MergeWithNext(int b)
    {
        if (b + 1 >= m_nBlocks || b < 0)
            return;
        SBlk* p = m_pBlocks[b].pBlk;
        SBlk* q = m_pBlocks[b + 1].pBlk;
        const int nSum = p->m_nSize + q->m_nSize;
        if (p->m_nMaxSize < nSum)
            p->Reserve((nSum + m_nGrowBy - 1) / m_nGrowBy * m_nGrowBy);
        p->MergeFrom(*q);
        delete q;
        for (int k = b + 1; k + 1 < m_nBlocks; ++k)
            m_pBlocks[k] = m_pBlocks[k + 1];
        --m_nBlocks;
        m_pBlocks[m_nBlocks] = {-1, nullptr};
    }

    int m_nGrowBy;
    int m_nSize = 0;
    int m_nBlocks = 0;
    int m_nMaxBlocks;
    SBlkInfo* m_pBlocks = nullptr;
    // Storage without elements for the next first block, or null (see Retire).
    SBlk* m_pSpare = nullptr;
};
