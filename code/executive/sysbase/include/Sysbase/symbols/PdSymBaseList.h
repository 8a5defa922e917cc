// PdSymBaseList and the name, address and overlap lists: the symbols listed under one key of
// a symbol map. The lists do not own the symbols.
#pragma once

#include <Templates/CVector.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class PdSymbol;

// The entries of a symbol list. Nearly every key of a table lists one symbol: that one is
// held in place, and only a second one moves the entries to the heap.
class PdSymbolSlots
{
public:
    int GetSize() const { return m_nSize; }
    PdSymbol* ElementAt(int nIndex) const { return m_nSize == 1 ? m_pOne : m_Many[static_cast<std::size_t>(nIndex)]; }
    void Add(PdSymbol* pSymbol)
    {
        if (m_nSize == 0)
            m_pOne = pSymbol;
        else if (m_nSize == 1)
        {
            std::vector<PdSymbol*> many;
            many.reserve(4);
            many.push_back(m_pOne);
            many.push_back(pSymbol);
            m_Many.swap(many);
            m_pOne = nullptr;
        }
        else
            m_Many.push_back(pSymbol);
        ++m_nSize;
    }
    void RemoveAt(int nIndex)
    {
        if (m_nSize == 1)
            m_pOne = nullptr;
        else
        {
            m_Many.erase(m_Many.begin() + nIndex);
            if (m_nSize == 2)
            {
                m_pOne = m_Many.front();
                std::vector<PdSymbol*>().swap(m_Many);
            }
        }
        --m_nSize;
    }
    void RemoveAll()
    {
        std::vector<PdSymbol*>().swap(m_Many);
        m_pOne = nullptr;
        m_nSize = 0;
    }

private:
    // One entry: m_pOne; two or more: m_Many.
    PdSymbol* m_pOne = nullptr;
    std::vector<PdSymbol*> m_Many;
    int m_nSize = 0;
};

class PdSymBaseList
{
public:
    PdSymBaseList() = default;
    // The same symbol pointers; the symbols are shared, not copied.
    PdSymBaseList(const PdSymBaseList& other);
    PdSymBaseList& operator=(const PdSymBaseList& other);
    virtual ~PdSymBaseList();

    virtual void Empty();
    // Lists the symbol at the end; gives the previous entry count.
    virtual int Add(PdSymbol* pSymbol);
    // Unlists the last entry that is the symbol: 1, or 0 when it is not listed.
    virtual int Remove(PdSymbol* pSymbol);

    int GetSize() const { return m_Symbols.GetSize(); }
    int GetLast() const { return m_Symbols.GetSize() - 1; }
    // For an index from 0 to the count - 1 the entry and 1; otherwise 0, pointer unchanged.
    int GetAt(int nIndex, PdSymbol*& pSymbol) const;
    // The first entry and 1; null and 0 for an empty list.
    int Get(PdSymbol*& pSymbol) const;
    int Contains(const PdSymbol* pSymbol) const;

protected:
    // Entries are added and removed through Add and Remove only, which keep the counts.
    PdSymbolSlots m_Symbols;

private:
    // From kCountedSize entries on, a list counts its entries by symbol: a symbol listed once
    // is then looked for from both ends at once (a table's rows renamed in order leave the
    // list of empty names from its front), and an absent one is not looked for at all.
    static constexpr int kCountedSize = 32;
    using Counts = std::unordered_map<const PdSymbol*, int>;
    std::unique_ptr<Counts> m_pCounts;
};

class PdSymNameList final : public PdSymBaseList
{
};

class PdSymAddrList final : public PdSymBaseList
{
};

class PdSymOverList final : public PdSymBaseList
{
};
