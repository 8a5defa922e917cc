// Symbol lists: listing and unlisting symbols under one key.
#include "Sysbase/symbols/PdSymBaseList.h"
#include "Sysbase/symbols/PdSymRefsList.h"

#include <utility>
#include <vector>

// Keeps symbol pointers in the order they were added, repeats included, and gives PdSymRefsList
// the means to own some of them. Once a list reaches kCountedSize entries, a map with the number
// of listings of each symbol stands beside the array, so that look-ups need no scan. Add and
// Remove change array and map together, and the map stays until Empty even if the list shrinks. A
// base list copies pointers alone, whereas the derived list makes its own copies of the symbols in
// its store and deletes one when its last listing goes.
PdSymBaseList::PdSymBaseList(const PdSymBaseList& other)
    : m_Symbols(other.m_Symbols),
      m_pCounts(other.m_pCounts != nullptr ? std::make_unique<Counts>(*other.m_pCounts) : nullptr)
{
}

PdSymBaseList& PdSymBaseList::operator=(const PdSymBaseList& other)
{
    if (this != &other)
    {
        // The new map is built before anything is changed, so this list keeps its content if the
        // allocation fails.
        std::unique_ptr<Counts> pCounts =
            other.m_pCounts != nullptr ? std::make_unique<Counts>(*other.m_pCounts) : nullptr;
        m_Symbols = other.m_Symbols;
        m_pCounts = std::move(pCounts);
    }
    return *this;
}

PdSymBaseList::~PdSymBaseList() = default;

void PdSymBaseList::Empty()
{
    m_Symbols.RemoveAll();
    m_pCounts.reset();
}

// Returns the index of the new entry, which is the size before the call. The same symbol may be
// added again and is then listed twice.
int PdSymBaseList::Add(PdSymbol* pSymbol)
{
    const int previous = m_Symbols.GetSize();
    if (m_pCounts != nullptr)
        ++(*m_pCounts)[pSymbol];
    else if (previous + 1 >= kCountedSize)
    {
        // The entry being added brings the list to kCountedSize, so the earlier entries are
        // counted once here along with it. The map becomes a member only when complete; an
        // exception on the way leaves the list uncounted but correct.
        auto pCounts = std::make_unique<Counts>();
        for (int i = 0; i < previous; ++i)
            ++(*pCounts)[m_Symbols.ElementAt(i)];
        ++(*pCounts)[pSymbol];
        m_pCounts = std::move(pCounts);
    }
    m_Symbols.Add(pSymbol);
    return previous;
}

// Takes out one listing, the last one, and returns 0 if there is none. With a map, a symbol that
// is not listed is refused without a scan.
int PdSymBaseList::Remove(PdSymbol* pSymbol)
{
    const int size = m_Symbols.GetSize();
    int found = -1;
    Counts::iterator counted;
    if (m_pCounts != nullptr)
    {
        counted = m_pCounts->find(pSymbol);
        if (counted == m_pCounts->end())
            return 0;
        if (counted->second == 1)
        {
            // Listed once: the last entry that is the symbol is its only one, and the nearer
            // end finds it.
            for (int low = 0, high = size - 1; low <= high && found < 0; ++low, --high)
            {
                if (m_Symbols.ElementAt(high) == pSymbol)
                    found = high;
                else if (m_Symbols.ElementAt(low) == pSymbol)
                    found = low;
            }
        }
    }
    // Runs for lists without a map and for symbols listed more than once, where the last listing
    // has to be found from the back.
    for (int i = size - 1; found < 0 && i >= 0; --i)
    {
        if (m_Symbols.ElementAt(i) == pSymbol)
            found = i;
    }
    if (found < 0)
        return 0;
    m_Symbols.RemoveAt(found);
    // The iterator was set only if the map exists, hence the order of the tests. A count of 0 is
    // erased because Contains takes the mere presence of a key as a listing.
    if (m_pCounts != nullptr && --counted->second == 0)
        m_pCounts->erase(counted);
    return 1;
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
    // GetAt leaves its argument alone on failure, so null is set first and an empty list gives
    // null.
    pSymbol = nullptr;
    return GetAt(0, pSymbol);
}

int PdSymBaseList::Contains(const PdSymbol* pSymbol) const
{
    if (m_pCounts != nullptr)
        return m_pCounts->count(pSymbol) != 0 ? 1 : 0;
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
    // The base part starts empty on purpose: copying it would list pointers to symbols that belong
    // to the other list's store.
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

// Symbols from the other list's store are copied into this one's store, and foreign symbols are
// shared by pointer. Both callers start with an empty list, and the order of entries is kept.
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
        // The base version is named because this class's own Add would turn a null entry into a
        // new stored symbol.
        PdSymBaseList::Add(pSymbol);
    }
}

void PdSymRefsList::Empty()
{
    // The entries go before the store, so the list does not point at symbols that are already
    // destroyed.
    PdSymBaseList::Empty();
    m_Store.RemoveAll();
}

int PdSymRefsList::Add(PdSymbol* pSymbol)
{
    // Null asks the list to make a symbol of its own. The caller reaches it through GetAt with the
    // returned index.
    if (pSymbol == nullptr)
        pSymbol = m_Store.Construct();
    return PdSymBaseList::Add(pSymbol);
}

int PdSymRefsList::Remove(PdSymbol* pSymbol)
{
    if (PdSymBaseList::Remove(pSymbol) == 0)
        return 0;
    // Comes after the listing is gone, so Contains sees what is left. A stored symbol listed twice
    // survives the first Remove and is deleted by the second.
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
