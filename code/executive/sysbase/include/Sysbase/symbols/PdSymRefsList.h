// PdSymRefsList: a symbol list that owns the symbols it makes. Listing no symbol makes a new
// global symbol in the list's own store; a stored symbol goes with its last entry, with the
// list's Empty and with the list. Symbols listed from elsewhere are only listed, as in the
// other symbol lists.
#pragma once

#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdSymBaseList.h>

#include <Templates/CDataBlockPool.h>

class PdSymRefsList final : public PdSymBaseList
{
public:
    PdSymRefsList() = default;
    // A copy owns copies of the stored symbols (listed in the same places); the symbols listed
    // from elsewhere are shared, as the other lists share them.
    PdSymRefsList(const PdSymRefsList& other);
    PdSymRefsList& operator=(const PdSymRefsList& other);
    ~PdSymRefsList() override;

    // Unlists every entry and destroys the stored symbols.
    void Empty() override;
    // A null symbol: a new global symbol in the store, listed at the end. Gives the previous
    // entry count.
    int Add(PdSymbol* pSymbol) override;
    // Unlists the last entry that is the symbol; a stored symbol no entry lists any longer is
    // destroyed. 1, or 0 when the symbol is not listed.
    int Remove(PdSymbol* pSymbol) override;
    // 1 when the symbol lives in the list's store.
    int Owns(const PdSymbol* pSymbol) const;

private:
    void CopyFrom(const PdSymRefsList& other);

    CDataBlockPool<PdGlobal> m_Store{8};
};
