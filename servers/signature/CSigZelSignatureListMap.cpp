// Library signature lists: numbering on add, removal, look-up.
#include "CSigZelSignatureListMap.h"

#include "CSigZelSubroutineList.h"

// Keeps library signature lists in the order they were added and gives each a number, by which
// Find returns the list. Index and number are independent: removing a library shifts the indexes
// behind it, but the other numbers stay. Adding and removing are both reported as name changes.
HRESULT CSigZelSignatureListMap::Create(CComPtr<ISigZelSignatureListMap>& out)
{
    return ZelCreateInstance<CSigZelSignatureListMap>(ISigZelSignatureListMap::iid, reinterpret_cast<void**>(&out));
}

HRESULT CSigZelSignatureListMap::Add(ISigZelSignatureList* pList, int* pLibraryNum)
{
    if (pList == nullptr || pLibraryNum == nullptr)
        return E_POINTER;
    CSigZelSubroutineList* impl = SigZelImplOf<ISigZelSubroutineListAccess>(pList);
    if (impl == nullptr)
        return E_NOINTERFACE;
    // The first free number, so that the same libraries opened in the same order get the
    // same numbers.
    int number = kFirstLibraryNum;
    // With 2000 to 2002 in use and 2001 removed, the next list gets 2001. It still goes to the
    // end, so NumAt(2) is then 2001.
    while (number <= kLastLibraryNum && Find(number) != nullptr)
        ++number;
    if (number > kLastLibraryNum)
        return E_FAIL;
    m_entries.push_back(Entry{number, CComPtr<ISigZelSignatureList>(pList), impl});
    SigZelNamesChanged();
    *pLibraryNum = number;
    return S_OK;
}

HRESULT CSigZelSignatureListMap::RemoveAt(int libraryNum)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if (it->number != libraryNum)
            continue;
        m_entries.erase(it);
        SigZelNamesChanged();
        return S_OK;
    }
    return SIGZEL_E_NOT_FOUND;
}

CSigZelSubroutineList* CSigZelSignatureListMap::Find(int libraryNum) const
{
    for (const Entry& entry : m_entries)
    {
        if (entry.number == libraryNum)
            return entry.impl;
    }
    return nullptr;
}

int CSigZelSignatureListMap::NumAt(int index) const
{
    if (index < 0 || index >= Count())
        return -1;
    return m_entries[static_cast<std::size_t>(index)].number;
}
