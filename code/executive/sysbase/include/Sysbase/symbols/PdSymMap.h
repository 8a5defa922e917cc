// PdSymMap: the symbol maps of the symbol tables: by name (PdSymNameMap), by address
// (PdSymAddrMap) and by overlapping address range (PdSymOverMap, which also keeps the
// symbols' overlap counts).
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/EXString.h>
#include <Sysbase/project/PdString.h>
#include <Sysbase/symbols/PdSymBaseList.h>

#include <Templates/CDataBlockPool.h>
#include <Templates/CTree.h>

// A name key: the text order of EXString (case-blind first, then case-sensitive).
struct PdSymNameKey
{
    EXString m_Text;

    PdSymNameKey() = default;
    PdSymNameKey(const PdString& name) : m_Text(name.m_Text) {}
    bool operator<(const PdSymNameKey& other) const { return m_Text < other.m_Text; }
    bool operator>(const PdSymNameKey& other) const { return m_Text > other.m_Text; }
};

// The name trees compare two names once a node (a comparison of texts costs a case-blind walk
// along both, and an exact one when they are equal but for case).
template <> struct CTreeKeyOrder<PdSymNameKey>
{
    static int Compare(const PdSymNameKey& a, const PdSymNameKey& b)
    {
        return EXString::Order(a.m_Text.GetString(), b.m_Text.GetString());
    }
    static bool Less(const PdSymNameKey& a, const PdSymNameKey& b) { return Compare(a, b) < 0; }
    static bool Greater(const PdSymNameKey& a, const PdSymNameKey& b) { return Compare(a, b) > 0; }
};

// A tree from key to a list of the symbols under it; the map owns its lists, every key has a
// list with at least one symbol, and key and list go together when the last symbol leaves.
template <class KEY, class LIST> class PdSymMap
{
public:
    using Tree = CTree<KEY, const KEY&, LIST*, LIST*>;
    using Node = typename Tree::SNode;

    PdSymMap() = default;
    PdSymMap(const PdSymMap& other) { CopyFrom(other); }
    PdSymMap& operator=(const PdSymMap& other)
    {
        if (this != &other)
        {
            RemoveAll();
            CopyFrom(other);
        }
        return *this;
    }
    virtual ~PdSymMap() { RemoveAll(); }

    virtual void RemoveAll()
    {
        m_Tree.RemoveAll();
        m_Lists.RemoveAll();
    }

    // The first symbol under the key and 1; null and 0 when the key is absent.
    int Lookup(const KEY& key, PdSymbol*& pSymbol) const
    {
        pSymbol = nullptr;
        LIST* pList = nullptr;
        if (m_Tree.Lookup(key, pList) == 0 || pList == nullptr)
            return 0;
        return pList->Get(pSymbol);
    }
    int Lookup(const KEY& key, PdSymBaseList*& pList) const
    {
        pList = nullptr;
        LIST* pFound = nullptr;
        if (m_Tree.Lookup(key, pFound) == 0)
            return 0;
        pList = pFound;
        return 1;
    }

    // Lists the symbol under the key; the list's Add result.
    virtual int InsertAt(const KEY& key, PdSymbol* pSymbol)
    {
        // A new key is the common case (a table's names are mostly unique): one walk down the
        // tree inserts it, and only a key already there takes the second walk to its list.
        LIST* pList = m_Lists.Construct();
        int inserted = 0;
        try
        {
            inserted = m_Tree.SetAt(key, pList);
        }
        catch (...)
        {
            m_Lists.Delete(pList);
            throw;
        }
        if (inserted == 0)
        {
            m_Lists.Delete(pList);
            pList = nullptr;
            if (m_Tree.Lookup(key, pList) == 0 || pList == nullptr)
                return 0;
        }
        return pList->Add(pSymbol);
    }

    // Unlists the symbol; drops the key with its last symbol. 0 when the key is absent.
    virtual int RemoveAt(const KEY& key, PdSymbol* pSymbol)
    {
        LIST* pList = nullptr;
        if (m_Tree.Lookup(key, pList) == 0 || pList == nullptr)
            return 0;
        const int result = pList->Remove(pSymbol);
        if (pList->GetSize() > 0)
            return result;
        m_Tree.RemoveKey(key);
        m_Lists.Delete(pList);
        return result & 1;
    }

    int GetCount() const { return m_Tree.GetCount(); }
    const Tree& GetTree() const { return m_Tree; }

protected:
    void CopyFrom(const PdSymMap& other)
    {
        for (Node* pNode = other.m_Tree.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
        {
            LIST* pList = m_Lists.Construct(*pNode->value);
            m_Tree.SetAt(pNode->key, pList);
        }
    }

    Tree m_Tree;
    CDataBlockPool<LIST> m_Lists{8};
};

class PdSymNameMap final : public PdSymMap<PdSymNameKey, PdSymNameList>
{
};

class PdSymAddrMap final : public PdSymMap<ADDRESS_STRUCT, PdSymAddrList>
{
};

// Keeps, for every listed symbol, the number of other listed symbols whose address range
// overlaps its own. Addresses of timers, counters, high-speed counters, accumulators and
// program units are elements: they overlap only at the same element number.
class PdSymOverMap final : public PdSymMap<ADDRESS_STRUCT, PdSymOverList>
{
public:
    int InsertAt(const ADDRESS_STRUCT& key, PdSymbol* pSymbol) override;
    int RemoveAt(const ADDRESS_STRUCT& key, PdSymbol* pSymbol) override;

    // True when the two addresses share memory.
    static bool Overlap(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b);

private:
    // Adds delta to the overlap counts of the symbol and of every other symbol listed under
    // an overlapping key.
    void CountOverlaps(const ADDRESS_STRUCT& key, PdSymbol* pSymbol, int delta);
};
