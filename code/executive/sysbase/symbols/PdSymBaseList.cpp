// Symbol lists: listing and unlisting symbols under one key.
#include "Sysbase/symbols/PdSymBaseList.h"
#include "Sysbase/symbols/PdSymRefsList.h"

#include <utility>
#include <vector>

PdSymBaseList& PdSymBaseList::operator=(const PdSymBaseList& other)
{
    if (this != &other)
        m_Symbols = other.m_Symbols;
    return *this;
}

PdSymBaseList::~PdSymBaseList() = default;

int PdSymBaseList::Add(PdSymbol* pSymbol)
{
    const int previous = m_Symbols.GetSize();
    m_Symbols.Add(pSymbol);
    return previous;
}

int PdSymBaseList::Remove(PdSymbol* pSymbol)
{
    for (int i = m_Symbols.GetSize() - 1; i >= 0; --i)
    {
        if (m_Symbols.ElementAt(i) != pSymbol)
            continue;
        m_Symbols.RemoveAt(i);
        return 1;
    }
    return 0;
}

int PdSymBaseList::GetAt(int nIndex, PdSymbol*& pSymbol) const
{
    if (nIndex < 0 || nIndex >= m_Symbols.GetSize())
        return 0;
    pSymbol = m_Symbols.ElementAt(nIndex);
    return 1;
}

int PdSymBaseList::Get(PdSymbol*& pSymbol) const
{
    pSymbol = nullptr;
    return GetAt(0, pSymbol);
}

int PdSymBaseList::Contains(const PdSymbol* pSymbol) const
{
    for (int i = 0; i < m_Symbols.GetSize(); ++i)
    {
        if (m_Symbols.ElementAt(i) == pSymbol)
            return 1;
    }
    return 0;
}

// ---- PdSymRefsList ----

PdSymRefsList::PdSymRefsList(const PdSymRefsList& other) : PdSymBaseList()
{
    CopyFrom(other);
}

PdSymRefsList& PdSymRefsList::operator=(const PdSymRefsList& other)
{
    if (this != &other)
    {
        Empty();
        CopyFrom(other);
    }
    return *this;
}

PdSymRefsList::~PdSymRefsList()
{
    Empty();
}

void PdSymRefsList::CopyFrom(const PdSymRefsList& other)
{
    // A stored symbol listed twice is copied once and listed twice.
    std::vector<std::pair<const PdSymbol*, PdSymbol*>> copies;
    for (int i = 0; i < other.GetSize(); ++i)
    {
        PdSymbol* pSymbol = other.m_Symbols.ElementAt(i);
        if (pSymbol != nullptr && other.Owns(pSymbol))
        {
            PdSymbol* pCopy = nullptr;
            for (const auto& [pFrom, pTo] : copies)
                if (pFrom == pSymbol)
                    pCopy = pTo;
            if (pCopy == nullptr)
            {
                pCopy = m_Store.Construct(*static_cast<const PdGlobal*>(pSymbol));
                copies.emplace_back(pSymbol, pCopy);
            }
            pSymbol = pCopy;
        }
        m_Symbols.Add(pSymbol);
    }
}

void PdSymRefsList::Empty()
{
    PdSymBaseList::Empty();
    m_Store.RemoveAll();
}

int PdSymRefsList::Add(PdSymbol* pSymbol)
{
    if (pSymbol == nullptr)
        pSymbol = m_Store.Construct();
    return PdSymBaseList::Add(pSymbol);
}

int PdSymRefsList::Remove(PdSymbol* pSymbol)
{
    if (PdSymBaseList::Remove(pSymbol) == 0)
        return 0;
    if (Owns(pSymbol) && !Contains(pSymbol))
        m_Store.Delete(static_cast<PdGlobal*>(pSymbol)); // a live stored symbol: Owns found it
    return 1;
}

int PdSymRefsList::Owns(const PdSymbol* pSymbol) const
{
    // By the address of each live stored symbol: the one asked about may be gone already.
    int owned = 0;
    m_Store.ForEach(
        [&](const PdGlobal* pStored)
        {
            if (static_cast<const PdSymbol*>(pStored) == pSymbol)
                owned = 1;
        });
    return pSymbol != nullptr ? owned : 0;
}
