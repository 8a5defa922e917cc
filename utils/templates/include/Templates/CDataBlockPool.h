// Object pool: hands out object slots from node blocks and takes them back.
#pragma once

#include "Templates/CDataBlock.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// The pool owns its blocks and, through them, the objects that live in them. It is embedded
// in its owner and is not copied; owners copy their objects themselves.
template <class T> class CDataBlockPool
{
public:
    using Block = CDataBlock<T>;

    // With bKeepLastBlock the pool keeps its only block when that block empties, so an owner
    // that fills and empties it again and again does not allocate a block each time. Without
    // bZeroSlots a new block's slots are not zero-filled: for large objects whose
    // constructors set every member.
    explicit CDataBlockPool(int nBlockSize = 8, bool bKeepLastBlock = false, bool bZeroSlots = true)
        : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1), m_bKeepLastBlock(bKeepLastBlock), m_bZeroSlots(bZeroSlots)
    {
    }

    CDataBlockPool(const CDataBlockPool&) = delete;
    CDataBlockPool& operator=(const CDataBlockPool&) = delete;

    // A pool that never got a block (most operand lists, for one) has nothing to free.
    ~CDataBlockPool()
    {
        if (m_Blocks.front() != nullptr)
            RemoveAll();
    }

    // A free slot (unconstructed), from the first block with room at or after the search
    // hint; a new block is appended when none has room.
    T* New()
    {
        // Nearly always the search starts at the first block and finds room there: that
        // case takes no call (owners such as operand lists make objects by the million).
        if (m_nFirstFree == 0)
        {
            if (Block* pFirst = m_Blocks.front())
            {
                if (T* p = pFirst->GetFreeSlot())
                    return p;
            }
        }
        return SearchNew();
    }

    // A slot with an object constructed from the arguments; the slot goes back to the pool
    // when the construction throws.
    template <class... Args> T* Construct(Args&&... args)
    {
        T* p = New();
        try
        {
            return new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
        }
        catch (...)
        {
            const int i = FindBlockOf(p);
            if (i >= 0)
                m_Blocks[i]->ForgetSlot(p);
            throw;
        }
    }

private:
    // New past its common case: the blocks searched from the hint on, a new one appended
    // when none has room. Kept out of line so that the common case stays small enough to be
    // inlined.
    [[gnu::noinline]] T* SearchNew()
    {
        int i = m_nFirstFree;
        for (;;)
        {
            if (i >= m_Blocks.size())
            {
                Block* pBlock = NewBlock();
                try
                {
                    m_Blocks.push_back(pBlock);
                }
                catch (...)
                {
                    DeleteBlock(pBlock);
                    throw;
                }
            }
            if (T* p = m_Blocks[i]->GetFreeSlot())
            {
                m_nFirstFree = i;
                return p;
            }
            ++i;
            m_nFirstFree = i;
        }
    }

public:
    // Destroys the object and returns its slot; drops the following block when it holds no
    // object. An address that no block holds is ignored. The search hint never stays above
    // a block with a free slot: every block below it is full, so New finds every freed slot
    // again and a pool that is emptied and refilled does not grow.
    void Delete(T* p)
    {
        const int i = FindBlockOf(p);
        if (i < 0)
            return;
        const int n = m_Blocks.size();
        m_Blocks[i]->ReleaseSlot(p);
        if (n == 1 && m_bKeepLastBlock)
        {
            // The only block stays, empty or not (the search starts there, as below).
            m_nFirstFree = 0;
            return;
        }
        const int j = (i + 1) % n;
        Block* pNext = m_Blocks[j];
        if (j == 0 && m_bTailed)
        {
            // The first block holds the owner's tail: it stays until the pool is emptied.
            if (m_nFirstFree > i)
                m_nFirstFree = i;
            return;
        }
        if (pNext->IsEmpty())
        {
            DeleteBlock(pNext);
            m_Blocks.erase(j);
            m_nFirstFree = 0;
        }
        else if (m_nFirstFree > i)
        {
            m_nFirstFree = i;
        }
    }

    // Room for nSlots objects (at most kMaxReserve) in one first block when the pool has no
    // block yet and more than a block's worth is asked for: an owner about to be filled with
    // that many objects (a list read from a file) takes one allocation instead of one for
    // every block.
    static constexpr int kMaxReserve = 64;
    void Reserve(int nSlots)
    {
        if (m_Blocks.size() != 0 || nSlots <= m_nBlockSize)
            return;
        m_Blocks.push_back(NewBlockOf(nSlots < kMaxReserve ? nSlots : kMaxReserve));
        m_nFirstFree = 0;
        m_nLastFound = 0;
    }

    // As Reserve, also for fewer slots than a block's worth (none for 0): an owner read from a
    // file with a few objects (the cells or instructions of a network) gets a first block of
    // just that many, since a project holds thousands of such owners. The next object opens a
    // block of the usual size.
    void ReserveExact(int nSlots)
    {
        if (m_Blocks.size() != 0 || nSlots <= 0)
            return;
        m_Blocks.push_back(NewBlockOf(nSlots < kMaxReserve ? nSlots : kMaxReserve));
        m_nFirstFree = 0;
        m_nLastFound = 0;
    }

    // As ReserveExact (at least one slot), with nTailBytes more behind the first block's
    // bitmap for the owner to use, aligned for pointers: the owner of a few objects read from
    // a file (a network's instructions or cells) keeps the index of those objects there, and
    // the network costs one allocation less. The first block then stays until the pool is
    // emptied as a whole (RemoveAll, RemoveAllBut, RemoveAllUndestroyed), however many
    // objects leave it; the tail lives and goes with it. Null, and nothing reserved, when the
    // pool already holds a block.
    void* ReserveExactWithTail(int nSlots, std::size_t nTailBytes)
    {
        if (m_Blocks.size() != 0)
            return nullptr;
        const int n = nSlots < 1 ? 1 : (nSlots < kMaxReserve ? nSlots : kMaxReserve);
        const std::size_t nOffset = TailOffset(n);
        void* p = ::operator new(nOffset + nTailBytes);
        m_Blocks.push_back(new (p) Block(n, static_cast<char*>(p) + HeaderSize, m_bZeroSlots));
        m_bTailed = true;
        m_nFirstFree = 0;
        m_nLastFound = 0;
        return static_cast<char*>(p) + nOffset;
    }

    // 1 while the first block carries a tail (ReserveExactWithTail).
    bool HasTail() const { return m_bTailed; }

    // Exchanges the blocks, and so the objects, of the two pools; the objects stay where
    // they are.
    void Swap(CDataBlockPool& other) noexcept
    {
        m_Blocks.swap(other.m_Blocks);
        std::swap(m_nBlockSize, other.m_nBlockSize);
        std::swap(m_bKeepLastBlock, other.m_bKeepLastBlock);
        std::swap(m_bZeroSlots, other.m_bZeroSlots);
        std::swap(m_nFirstFree, other.m_nFirstFree);
        std::swap(m_nLastFound, other.m_nLastFound);
        std::swap(m_bTailed, other.m_bTailed);
    }

    // Destroys every object and every block.
    void RemoveAll()
    {
        for (int i = 0; i < m_Blocks.size(); ++i)
            DeleteBlock(m_Blocks[i], i);
        m_Blocks.clear();
        m_nFirstFree = 0;
        m_bTailed = false;
    }

    // As RemoveAll, but an object that bare(object) finds owning nothing outside its slot is
    // not destroyed, its storage freed with its block (see CDataBlock::ReleaseAllBut): an
    // owner that goes as a whole (a network's instructions when a project closes) does not
    // walk through the memory of objects that hold nothing else.
    template <class Bare> void RemoveAllBut(Bare&& bare)
    {
        for (int i = 0; i < m_Blocks.size(); ++i)
        {
            Block* pBlock = m_Blocks[i];
            pBlock->ReleaseAllBut(bare);
            DeleteBlock(pBlock, i);
        }
        m_Blocks.clear();
        m_nFirstFree = 0;
        m_bTailed = false;
    }

    // As RemoveAll, but no object is destroyed and neither the slots nor the bitmaps are
    // read: for an owner that knows that every object it made holds nothing outside its slot
    // (see RemoveAllBut), so that its storage can simply be freed.
    void RemoveAllUndestroyed()
    {
        for (int i = 0; i < m_Blocks.size(); ++i)
        {
            Block* pBlock = m_Blocks[i];
            pBlock->ForgetAll();
            DeleteBlock(pBlock, i);
        }
        m_Blocks.clear();
        m_nFirstFree = 0;
        m_bTailed = false;
    }

    // 1 when the pool holds no block and no memory of its own: destroying it would free
    // nothing.
    bool HoldsNoMemory() const { return m_Blocks.HoldsNoMemory(); }

    // Destroys every object and keeps every block for the objects to come: for an owner
    // that is emptied and filled again with about as many objects.
    void DestroyAll()
    {
        if (Block* pFirst = m_Blocks.front())
        {
            pFirst->ReleaseAll();
            const int n = m_Blocks.size();
            for (int i = 1; i < n; ++i)
                m_Blocks[i]->ReleaseAll();
        }
        m_nFirstFree = 0;
        m_nLastFound = 0;
    }

    // 1 when no block holds an object.
    int IsEmpty() const
    {
        for (int i = 0; i < m_Blocks.size(); ++i)
        {
            if (!m_Blocks[i]->IsEmpty())
                return 0;
        }
        return 1;
    }

    int GetBlockCount() const { return m_Blocks.size(); }
    int GetFirstFree() const { return m_nFirstFree; }
    const Block* GetBlock(int i) const { return m_Blocks[i]; }

    // Calls fn for every live object, block by block in slot order.
    template <class Fn> void ForEach(Fn&& fn) const
    {
        for (int i = 0; i < m_Blocks.size(); ++i)
        {
            const Block* pBlock = m_Blocks[i];
            for (int s = 0; s < pBlock->m_nSlots; ++s)
            {
                if (pBlock->IsUsed(s))
                    fn(pBlock->m_pData + s);
            }
        }
    }

    // 1 when the address is a slot of one of the pool's blocks.
    int Holds(const T* p) const
    {
        for (int i = 0; i < m_Blocks.size(); ++i)
        {
            if (m_Blocks[i]->Holds(p))
                return 1;
        }
        return 0;
    }

private:
    // The block holding p, searched cyclically from the hint; -1 when none does.
    int FindBlockOf(const T* p) const
    {
        const int n = m_Blocks.size();
        if (p == nullptr || n == 0)
            return -1;
        // Owners mostly free their objects in order, from the front or from the back of a
        // list: the block found last and its neighbours are looked at first, so that freeing
        // a long list does not scan the blocks for every object.
        for (int d = 0; d <= 2; ++d)
        {
            const int near = m_nLastFound + (d == 2 ? -1 : d);
            if (near >= 0 && near < n && m_Blocks[near]->Holds(p))
                return m_nLastFound = near;
        }
        int i = m_nFirstFree < n ? m_nFirstFree : 0;
        for (int k = 0; k < n; ++k, i = (i + 1) % n)
        {
            if (m_Blocks[i]->Holds(p))
                return m_nLastFound = i;
        }
        return -1;
    }

    // A block in one allocation: its header, then its slots and bitmap.
    static constexpr std::size_t HeaderSize =
        (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

    Block* NewBlock() const { return NewBlockOf(m_nBlockSize); }

    Block* NewBlockOf(int nSlots) const
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "pool objects need no extended alignment");
        void* p = TakeSpareMemory(nSlots);
        if (p == nullptr)
            p = ::operator new(HeaderSize + Block::StorageSize(nSlots));
        return new (p) Block(nSlots, static_cast<char*>(p) + HeaderSize, m_bZeroSlots);
    }

    // Where the tail of a first block of nSlots slots starts (ReserveExactWithTail).
    static std::size_t TailOffset(int nSlots)
    {
        constexpr std::size_t align = alignof(void*);
        return (HeaderSize + Block::StorageSize(nSlots) + align - 1) / align * align;
    }

    // The memory of a dropped block is kept for the next block of as many slots, whether of
    // the pool's own size or a first block of another (ReserveExact): one stack per number of
    // slots, so that neither stands in the way of the other. One with a tail is larger than
    // its slots and is freed. The block is the pool's block i.
    void DeleteBlock(Block* pBlock, int i = -1) const
    {
        const int nSlots = pBlock->m_nSlots;
        const bool bTail = i == 0 && m_bTailed;
        pBlock->~Block();
        if (bTail || !KeepSpareMemory(pBlock, nSlots))
            ::operator delete(static_cast<void*>(pBlock));
    }

    // The memory of blocks that this thread's pools of T dropped, kept for the next blocks of
    // as many slots: small pools are made and dropped by the hundred thousand (the operand
    // lists of the cells and instructions a compile makes and drops, a network's worth at a
    // time), each with a block of its own, and a kept block costs no allocation. Blocks of at
    // most kSpareSlots slots are kept, at most kSpares of each size and kSpareBytes bytes in
    // all; they are freed when the thread ends. Kept memory is poisoned for the address
    // sanitizer, so that an object used after its pool went is still caught.
    struct SpareMemory
    {
        static constexpr int kSpareSlots = 8;
        static constexpr int kSpares = 512;
        static constexpr std::size_t kSpareBytes = 256 * 1024;
        // Per number of slots (index nSlots - 1), a stack of kept blocks.
        void* m_aMemory[kSpareSlots][kSpares];
        int m_aCount[kSpareSlots];
        std::size_t m_nBytes;
        // The closer that frees the kept memory at the thread's end has been set up.
        bool m_bArmed;
        // The thread is ending: nothing more is kept.
        bool m_bClosed;
    };
    struct SpareCloser
    {
        ~SpareCloser()
        {
            SpareMemory& spares = t_Spares;
            for (int s = 0; s < SpareMemory::kSpareSlots; ++s)
            {
                for (int i = 0; i < spares.m_aCount[s]; ++i)
                {
                    UnpoisonBlock(spares.m_aMemory[s][i], s + 1);
                    ::operator delete(spares.m_aMemory[s][i]);
                }
                spares.m_aCount[s] = 0;
            }
            spares.m_nBytes = 0;
            spares.m_bClosed = true;
        }
        bool m_bSet = false;
    };
    // Kept memory is closed to the address sanitizer until it is taken again.
    static void PoisonBlock(void* p, int nSlots)
    {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(p, HeaderSize + Block::StorageSize(nSlots));
#else
        static_cast<void>(p);
        static_cast<void>(nSlots);
#endif
    }
    static void UnpoisonBlock(void* p, int nSlots)
    {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(p, HeaderSize + Block::StorageSize(nSlots));
#else
        static_cast<void>(p);
        static_cast<void>(nSlots);
#endif
    }
    static inline thread_local SpareMemory t_Spares{};
    static inline thread_local SpareCloser t_Closer;

    static void* TakeSpareMemory(int nSlots)
    {
        if (nSlots < 1 || nSlots > SpareMemory::kSpareSlots)
            return nullptr;
        SpareMemory& spares = t_Spares;
        int& nCount = spares.m_aCount[nSlots - 1];
        if (nCount == 0)
            return nullptr;
        void* p = spares.m_aMemory[nSlots - 1][--nCount];
        spares.m_nBytes -= HeaderSize + Block::StorageSize(nSlots);
        UnpoisonBlock(p, nSlots);
        return p;
    }

    static bool KeepSpareMemory(void* p, int nSlots)
    {
        if (nSlots < 1 || nSlots > SpareMemory::kSpareSlots)
            return false;
        SpareMemory& spares = t_Spares;
        const std::size_t nBytes = HeaderSize + Block::StorageSize(nSlots);
        int& nCount = spares.m_aCount[nSlots - 1];
        if (spares.m_bClosed || nCount >= SpareMemory::kSpares || spares.m_nBytes + nBytes > SpareMemory::kSpareBytes)
            return false;
        if (!spares.m_bArmed)
        {
            // The first use on this thread sets up the closer's end-of-thread call.
            t_Closer.m_bSet = true;
            spares.m_bArmed = true;
        }
        PoisonBlock(p, nSlots);
        spares.m_aMemory[nSlots - 1][nCount] = p;
        ++nCount;
        spares.m_nBytes += nBytes;
        return true;
    }

    // The blocks in order: the first one held here, the others in an array made with the
    // second block. Most pools never need a second block (an instruction's operands), so a new
    // pool's first block costs one allocation, and a pool is small (a program holds millions).
    // The array is one allocation, its count and room in front of the pointers: a pool that
    // grows past its first block (an operand list given a third operand) takes one allocation
    // for it, not two.
    class BlockList
    {
    public:
        BlockList() = default;
        BlockList(const BlockList&) = delete;
        BlockList& operator=(const BlockList&) = delete;
        ~BlockList() { FreeRest(); }

        int size() const { return m_pFirst == nullptr ? 0 : 1 + (m_pRest != nullptr ? m_pRest->m_nSize : 0); }
        Block* front() const { return m_pFirst; }
        bool HoldsNoMemory() const { return m_pFirst == nullptr && m_pRest == nullptr; }
        Block* operator[](int i) const { return i == 0 ? m_pFirst : m_pRest->Items()[i - 1]; }
        // Throws only before anything changed.
        void push_back(Block* pBlock)
        {
            if (m_pFirst == nullptr)
            {
                m_pFirst = pBlock;
                return;
            }
            if (m_pRest == nullptr || m_pRest->m_nSize == m_pRest->m_nRoom)
            {
                const int nRoom = m_pRest == nullptr ? kFirstRoom : 2 * m_pRest->m_nRoom;
                Rest* pNew = NewRest(nRoom);
                if (m_pRest != nullptr)
                {
                    std::copy(m_pRest->Items(), m_pRest->Items() + m_pRest->m_nSize, pNew->Items());
                    pNew->m_nSize = m_pRest->m_nSize;
                    FreeRest();
                }
                m_pRest = pNew;
            }
            m_pRest->Items()[m_pRest->m_nSize++] = pBlock;
        }
        void erase(int i)
        {
            if (i > 0)
            {
                EraseRest(i - 1);
                return;
            }
            if (m_pRest == nullptr || m_pRest->m_nSize == 0)
            {
                m_pFirst = nullptr;
                return;
            }
            m_pFirst = m_pRest->Items()[0];
            EraseRest(0);
        }
        void clear()
        {
            m_pFirst = nullptr;
            FreeRest();
        }
        void swap(BlockList& other) noexcept
        {
            std::swap(m_pFirst, other.m_pFirst);
            std::swap(m_pRest, other.m_pRest);
        }

    private:
        struct Rest
        {
            int m_nSize;
            int m_nRoom;
            Block** Items() { return reinterpret_cast<Block**>(reinterpret_cast<char*>(this) + kItemsOffset); }
        };
        static constexpr int kFirstRoom = 4;
        static constexpr std::size_t kItemsOffset =
            (sizeof(Rest) + alignof(Block*) - 1) / alignof(Block*) * alignof(Block*);

        static Rest* NewRest(int nRoom)
        {
            void* p = ::operator new(kItemsOffset + sizeof(Block*) * static_cast<std::size_t>(nRoom));
            Rest* pRest = ::new (p) Rest;
            pRest->m_nSize = 0;
            pRest->m_nRoom = nRoom;
            return pRest;
        }
        void FreeRest()
        {
            if (m_pRest != nullptr)
                ::operator delete(static_cast<void*>(m_pRest));
            m_pRest = nullptr;
        }
        void EraseRest(int i)
        {
            Block** pItems = m_pRest->Items();
            std::copy(pItems + i + 1, pItems + m_pRest->m_nSize, pItems + i);
            --m_pRest->m_nSize;
        }

        Block* m_pFirst = nullptr;
        Rest* m_pRest = nullptr;
    };

    BlockList m_Blocks;
    int m_nBlockSize;
    bool m_bKeepLastBlock;
    bool m_bZeroSlots;
    // The first block carries a tail (ReserveExactWithTail) and stays until RemoveAll.
    bool m_bTailed = false;
    int m_nFirstFree = 0;
    // The block where the last search found its object (a hint only).
    mutable int m_nLastFound = 0;
};
