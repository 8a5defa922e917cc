// Node block: a fixed number of object slots with one in-use bit per slot.
#pragma once

#include <bit>
#include <cstring>
#include <functional>
#include <new>

// Slots are handed out unconstructed; the caller constructs the object in place, of type T
// itself (never a class derived from it): the block destroys its objects as T without a
// virtual call, so that a small destructor is inlined where a pool is emptied. The block owns
// its storage, its bitmap and the live objects in its slots.
template <class T> class CDataBlock
{
public:
    // Storage and bitmap share one allocation (the bitmap follows the slots): blocks are
    // made and dropped all the time, and every allocation counts.
    explicit CDataBlock(int nSlots) : m_nSlots(nSlots > 0 ? nSlots : 0)
    {
        const std::size_t nBytes = sizeof(T) * static_cast<std::size_t>(m_nSlots);
        const std::size_t nBitmap = static_cast<std::size_t>(m_nSlots / 8 + 1);
        void* p = ::operator new(nBytes + nBitmap);
        std::memset(p, 0, nBytes + nBitmap);
        m_pData = static_cast<T*>(p);
        m_pUsed = static_cast<unsigned char*>(p) + nBytes;
    }

    // Slots and bitmap in storage the caller provides, at least StorageSize(nSlots) bytes
    // aligned for T; the block zero-fills it (only the bitmap without bZeroSlots, for objects
    // whose constructors set every member) and does not free it.
    CDataBlock(int nSlots, void* pStorage, bool bZeroSlots = true)
        : m_nSlots(nSlots > 0 ? nSlots : 0), m_bOwnsStorage(false)
    {
        const std::size_t nSlotBytes = sizeof(T) * static_cast<std::size_t>(m_nSlots);
        if (bZeroSlots)
            std::memset(pStorage, 0, StorageSize(m_nSlots));
        else
            std::memset(static_cast<unsigned char*>(pStorage) + nSlotBytes, 0, StorageSize(m_nSlots) - nSlotBytes);
        m_pData = static_cast<T*>(pStorage);
        m_pUsed = static_cast<unsigned char*>(pStorage) + nSlotBytes;
    }

    // The bytes of the slots and the bitmap of a block of nSlots slots.
    static std::size_t StorageSize(int nSlots)
    {
        const std::size_t n = static_cast<std::size_t>(nSlots > 0 ? nSlots : 0);
        return sizeof(T) * n + n / 8 + 1;
    }

    CDataBlock(const CDataBlock&) = delete;
    CDataBlock& operator=(const CDataBlock&) = delete;

    ~CDataBlock()
    {
        ReleaseAll();
        Free();
    }

    // Marks the lowest free slot from the search hint on as used and returns it; null when
    // the block is full.
    T* GetFreeSlot()
    {
        const int nLastByte = m_nSlots / 8;
        for (int j = m_nFirstFreeByte; j <= nLastByte; ++j)
        {
            const unsigned nFree = ~static_cast<unsigned>(m_pUsed[j]) & 0xFFu;
            if (nFree == 0)
                continue;
            // The lowest free bit; in the last byte, bits past the last slot count as full.
            const int k = std::countr_zero(nFree);
            const int s = 8 * j + k;
            if (s >= m_nSlots)
                break;
            m_pUsed[j] = static_cast<unsigned char>(m_pUsed[j] | (1u << k));
            m_nFirstFreeByte = j;
            return m_pData + s;
        }
        return nullptr;
    }

    // Destroys the object in the slot and marks the slot free; 0 for an address that is not a
    // slot of this block.
    int ReleaseSlot(T* p)
    {
        const int s = SlotOf(p);
        if (s < 0)
            return 0;
        p->T::~T();
        MarkFree(s);
        return 1;
    }

    // Destroys every object and marks every slot free; the storage stays.
    void ReleaseAll()
    {
        // Read once: the destructors cannot change where the slots lie.
        unsigned char* const pUsed = m_pUsed;
        T* const pData = m_pData;
        const int nLastByte = m_nSlots / 8;
        for (int j = 0; pUsed != nullptr && j <= nLastByte; ++j)
        {
            // Only the used slots' bits, lowest first.
            const unsigned used = pUsed[j];
            if (used == 0)
                continue;
            for (unsigned bits = used; bits != 0; bits &= bits - 1)
                pData[8 * j + std::countr_zero(bits)].T::~T();
            pUsed[j] = 0;
        }
        m_nFirstFreeByte = 0;
    }

    // As ReleaseAll, except that an object for which bare(object) is true is not destroyed:
    // the predicate must answer true only for an object whose destructor would do nothing but
    // end its own life (no memory outside its slot, no registration), so that its storage can
    // simply be reused or freed. Such objects are only read, never written.
    template <class Bare> void ReleaseAllBut(Bare&& bare)
    {
        unsigned char* const pUsed = m_pUsed;
        T* const pData = m_pData;
        const int nLastByte = m_nSlots / 8;
        for (int j = 0; pUsed != nullptr && j <= nLastByte; ++j)
        {
            const unsigned used = pUsed[j];
            if (used == 0)
                continue;
            for (unsigned bits = used; bits != 0; bits &= bits - 1)
            {
                T& object = pData[8 * j + std::countr_zero(bits)];
                if (!bare(static_cast<const T&>(object)))
                    object.T::~T();
            }
            pUsed[j] = 0;
        }
        m_nFirstFreeByte = 0;
    }

    // Leaves every object undestroyed and the bitmap unread, for a block that is freed next:
    // the predicate of ReleaseAllBut is known to hold for all its objects. The block holds no
    // slot afterwards.
    void ForgetAll()
    {
        m_pUsed = nullptr;
        m_nFirstFreeByte = 0;
    }

    // Marks the slot free without destroying anything: for a slot whose object could not be
    // constructed.
    int ForgetSlot(T* p)
    {
        const int s = SlotOf(p);
        if (s < 0)
            return 0;
        MarkFree(s);
        return 1;
    }

    int IsEmpty() const
    {
        for (int j = 0; j <= m_nSlots / 8; ++j)
        {
            if (m_pUsed != nullptr && m_pUsed[j] != 0)
                return 0;
        }
        return 1;
    }

    // 1 when the address lies in this block's storage.
    int Holds(const T* p) const { return SlotOf(p) >= 0 ? 1 : 0; }

    // Frees storage and bitmap (when the block owns them) without destroying objects.
    void Free()
    {
        if (m_bOwnsStorage)
            ::operator delete(static_cast<void*>(m_pData));
        m_pData = nullptr;
        m_pUsed = nullptr;
        m_nSlots = 0;
        m_nFirstFreeByte = 0;
    }

    bool IsUsed(int s) const { return (m_pUsed[s / 8] & (1u << (s % 8))) != 0; }

    T* m_pData = nullptr;
    unsigned char* m_pUsed = nullptr;
    int m_nSlots;
    int m_nFirstFreeByte = 0;
    bool m_bOwnsStorage = true;

private:
    int SlotOf(const T* p) const
    {
        if (p == nullptr || m_pData == nullptr)
            return -1;
        const std::less<const T*> less;
        if (less(p, m_pData) || !less(p, m_pData + m_nSlots))
            return -1;
        return static_cast<int>(p - m_pData);
    }

    void MarkFree(int s)
    {
        const int j = s / 8;
        if (j < m_nFirstFreeByte)
            m_nFirstFreeByte = j;
        m_pUsed[j] = static_cast<unsigned char>(m_pUsed[j] & ~(1u << (s % 8)));
    }
};
