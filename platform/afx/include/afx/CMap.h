// The framework's hash maps: CMap and the named maps keyed by strings, words
// and pointers.
#pragma once

#include "afx/AfxPosition.h"
#include "afx/CException.h"
#include "afx/CObject.h"
#include "afx/CString.h"

#include <new>
#include <type_traits>
#include <vector>

// Hash values as the framework computes them, so that maps visit their
// entries in the same order. A string hashes as h = h * 33 + c over its
// bytes, each taken as a signed char; integers and enumerations hash to
// their value shifted right by 4, pointers to their address shifted right
// by 4. Other key types supply a HashKey overload found by lookup.
inline UINT HashKey(LPCSTR key)
{
    UINT nHash = 0;
    if (key == nullptr)
        return nHash;
    while (*key != '\0')
        nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key++)));
    return nHash;
}
inline UINT HashKey(const CString& key)
{
    return HashKey(key.GetString());
}
template <class ARG_KEY> inline UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else
        return static_cast<UINT>(key) >> 4;
}

// A hash map with a fixed number of buckets (17 unless InitHashTable chose
// another) and chains of entries.
//
// Iteration order (GetStartPosition, GetNextAssoc): buckets in ascending
// order; within a bucket, the most recently added entry first. This is the
// framework's order, on which stored files depend.
//
// Removing the entry that GetNextAssoc has just returned is safe during a
// walk; any other change to the map invalidates the positions held.
//
// The block size of the framework's allocator is accepted and not used:
// entries are allocated one by one.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject
{
public:
    explicit CMap(int nBlockSize = 10) { (void)nBlockSize; }
    CMap(const CMap& other) : CObject() { CopyFrom(other); }
    CMap& operator=(const CMap& other)
    {
        if (&other != this)
        {
            RemoveAll();
            CopyFrom(other);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0 ? TRUE : FALSE; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const CAssoc* pAssoc = Find(key);
        if (pAssoc == nullptr)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    // The value of the key, added value-initialised when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* pAssoc = Find(key))
            return pAssoc->value;
        return NewAssoc(key)->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        CAssoc** ppPrev = &m_buckets[HashKey(key) % m_nHashTableSize];
        for (CAssoc* pAssoc = *ppPrev; pAssoc != nullptr; pAssoc = pAssoc->pNext)
        {
            if (pAssoc->key == key)
            {
                *ppPrev = pAssoc->pNext;
                delete pAssoc;
                --m_nCount;
                return TRUE;
            }
            ppPrev = &pAssoc->pNext;
        }
        return FALSE;
    }
    // Empties the map; the bucket count stays.
    void RemoveAll()
    {
        for (CAssoc*& pHead : m_buckets)
        {
            while (pHead != nullptr)
            {
                CAssoc* pNext = pHead->pNext;
                delete pHead;
                pHead = pNext;
            }
        }
        m_buckets.clear();
        m_nCount = 0;
    }

    // The first entry, or null for an empty map.
    POSITION GetStartPosition() const { return ToPosition(NextFrom(0)); }
    // Returns the entry at the position and moves the position to the next
    // entry (null after the last). A null position throws CInvalidArgException*.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (rNextPosition == nullptr)
            AfxThrowInvalidArgException();
        const CAssoc* pAssoc = reinterpret_cast<const CAssoc*>(rNextPosition);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
        const CAssoc* pNext = pAssoc->pNext;
        if (pNext == nullptr)
            pNext = NextFrom(pAssoc->nBucket + 1);
        rNextPosition = ToPosition(pNext);
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the bucket count (0 becomes 1). Entries already in the map are
    // moved to their new buckets.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        if (hashSize == 0)
            hashSize = 1;
        std::vector<CAssoc*> entries;
        for (const CAssoc* p = NextFrom(0); p != nullptr; p = Successor(p))
            entries.push_back(const_cast<CAssoc*>(p));
        m_buckets.clear();
        m_nHashTableSize = hashSize;
        if (bAllocNow || !entries.empty())
            m_buckets.assign(hashSize, nullptr);
        // Re-link in reverse walk order so each bucket keeps its relative order.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            Link(*it, HashKey(static_cast<ARG_KEY>((*it)->key)) % hashSize);
    }

protected:
    struct CAssoc
    {
        CAssoc* pNext = nullptr;
        UINT nBucket = 0;
        KEY key{};
        VALUE value{};
    };

    void Link(CAssoc* pAssoc, UINT nBucket)
    {
        pAssoc->nBucket = nBucket;
        pAssoc->pNext = m_buckets[nBucket];
        m_buckets[nBucket] = pAssoc;
    }
    CAssoc* Find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (CAssoc* pAssoc = m_buckets[HashKey(key) % m_nHashTableSize]; pAssoc != nullptr; pAssoc = pAssoc->pNext)
        {
            if (pAssoc->key == key)
                return pAssoc;
        }
        return nullptr;
    }
    CAssoc* NewAssoc(ARG_KEY key)
    {
        if (m_buckets.empty())
            m_buckets.assign(m_nHashTableSize, nullptr);
        CAssoc* pAssoc = nullptr;
        try
        {
            pAssoc = new CAssoc;
            pAssoc->key = key;
        }
        catch (const std::bad_alloc&)
        {
            delete pAssoc;
            AfxThrowMemoryException();
        }
        Link(pAssoc, HashKey(key) % m_nHashTableSize);
        ++m_nCount;
        return pAssoc;
    }
    const CAssoc* NextFrom(std::size_t nBucket) const
    {
        for (; nBucket < m_buckets.size(); ++nBucket)
        {
            if (m_buckets[nBucket] != nullptr)
                return m_buckets[nBucket];
        }
        return nullptr;
    }
    const CAssoc* Successor(const CAssoc* pAssoc) const
    {
        return pAssoc->pNext != nullptr ? pAssoc->pNext : NextFrom(pAssoc->nBucket + 1);
    }
    static POSITION ToPosition(const CAssoc* pAssoc) { return reinterpret_cast<POSITION>(const_cast<CAssoc*>(pAssoc)); }
    void CopyFrom(const CMap& other)
    {
        m_nHashTableSize = other.m_nHashTableSize;
        if (other.m_buckets.empty())
            return;
        m_buckets.assign(m_nHashTableSize, nullptr);
        for (std::size_t b = 0; b < other.m_buckets.size(); ++b)
        {
            CAssoc** ppTail = &m_buckets[b];
            for (const CAssoc* p = other.m_buckets[b]; p != nullptr; p = p->pNext)
            {
                CAssoc* pCopy = new CAssoc(*p);
                pCopy->pNext = nullptr;
                *ppTail = pCopy;
                ppTail = &pCopy->pNext;
                ++m_nCount;
            }
        }
    }

    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
};

// The named maps. Each is a run-time class of its own. Maps of pointers own
// nothing: removing an entry does not delete what it points to.
#define ZEL_DECLARE_NAMED_MAP(name, key, argKey, value, argValue)                                                      \
    class name : public CMap<key, argKey, value, argValue>                                                             \
    {                                                                                                                  \
        DECLARE_DYNAMIC(name)                                                                                          \
    public:                                                                                                            \
        using CMap<key, argKey, value, argValue>::CMap;                                                                \
    }

ZEL_DECLARE_NAMED_MAP(CMapStringToPtr, CString, LPCSTR, void*, void*);
ZEL_DECLARE_NAMED_MAP(CMapStringToOb, CString, LPCSTR, CObject*, CObject*);
ZEL_DECLARE_NAMED_MAP(CMapStringToString, CString, LPCSTR, CString, LPCSTR);
ZEL_DECLARE_NAMED_MAP(CMapPtrToPtr, void*, void*, void*, void*);
ZEL_DECLARE_NAMED_MAP(CMapWordToPtr, WORD, WORD, void*, void*);
