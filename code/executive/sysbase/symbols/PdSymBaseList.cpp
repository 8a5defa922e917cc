// Symbol lists: listing and unlisting symbols under one key.
#include "Sysbase/symbols/PdSymBaseList.h"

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
