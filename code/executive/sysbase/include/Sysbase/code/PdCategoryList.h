// PdCategoryList: the instruction signatures of one category of the instruction tree, in the
// order the signature server gives them; PdCategoryMap: the lists of one language by
// category value.
#pragma once

#include <Signserver/SigZelInterfaces.h>
#include <com/ComPtr.h>

#include <map>
#include <vector>

// Holds a counted reference to each signature (the entries are interfaces, not numbers that
// stand for them).
class PdCategoryList
{
public:
    PdCategoryList() = default;
    PdCategoryList(const PdCategoryList&) = default;
    PdCategoryList& operator=(const PdCategoryList&) = default;
    virtual ~PdCategoryList() = default;

    int GetSize() const { return static_cast<int>(m_aSignatures.size()); }
    ISigZelSignature* GetAt(int nIndex) const
    {
        return nIndex >= 0 && nIndex < GetSize() ? m_aSignatures[static_cast<std::size_t>(nIndex)].p : nullptr;
    }
    void Add(ISigZelSignature* pSignature) { m_aSignatures.emplace_back(pSignature); }
    // 1 when the entry was there and is gone, else 0.
    virtual int RemoveAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= GetSize())
            return 0;
        m_aSignatures.erase(m_aSignatures.begin() + nIndex);
        return 1;
    }

    auto begin() const { return m_aSignatures.begin(); }
    auto end() const { return m_aSignatures.end(); }

private:
    std::vector<CComPtr<ISigZelSignature>> m_aSignatures;
};

using PdCategoryMap = std::map<int, PdCategoryList>;
