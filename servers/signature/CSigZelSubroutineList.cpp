// Subroutine signatures by number: registration, renaming, renumbering and removal.
#include "CSigZelSubroutineList.h"

#include "CSigZelSignature.h"

// Maps subroutine numbers to signatures, each entry holding a reference beside the implementation
// pointer it keeps alive. Changes to the map are reported through SigZelNamesChanged, as names
// then lead to other numbers.
HRESULT CSigZelSubroutineList::Create(CComPtr<ISigZelSignatureList>& out)
{
    return ZelCreateInstance<CSigZelSubroutineList>(ISigZelSignatureList::iid, reinterpret_cast<void**>(&out));
}

HRESULT CSigZelSubroutineList::RemoveAll()
{
    m_entries.clear();
    SigZelNamesChanged();
    return S_OK;
}

CSigZelSignature* CSigZelSubroutineList::Find(int number) const
{
    const auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : it->second.impl;
}

void CSigZelSubroutineList::Set(int number, CSigZelSignature* signature)
{
    m_entries[number] = Entry{CComPtr<ISigZelSignature>(signature), signature};
    SigZelNamesChanged();
}

bool CSigZelSubroutineList::Remove(int number)
{
    if (m_entries.erase(number) == 0)
        return false;
    SigZelNamesChanged();
    return true;
}

HRESULT CSigZelSubroutineList::Move(int oldNumber, int newNumber)
{
    const auto it = m_entries.find(oldNumber);
    if (it == m_entries.end())
        return SIGZEL_E_NOT_FOUND;
    if (oldNumber == newNumber)
        return S_OK;
    if (m_entries.count(newNumber) != 0)
        return E_FAIL;
    // The entry is moved out before the erase, which would otherwise drop the map's reference and
    // could destroy the signature that SetId is about to change.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    entry.impl->SetId(newNumber);
    m_entries.emplace(newNumber, std::move(entry));
    SigZelNamesChanged();
    return S_OK;
}

int CSigZelSubroutineList::FindByName(std::u16string_view name) const
{
    // The map runs in ascending order, so of two equal names the lowest number wins.
    for (const auto& [number, entry] : m_entries)
    {
        if (SigZelSameName(entry.impl->Mnemonic(0), name))
            return number;
    }
    return -1;
}
