// The subroutine signatures of one server, by subroutine number; also the unit signatures of
// an instruction library once its list is added to the library map.
#pragma once

#include "SigZelInternal.h"

#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <map>
#include <string_view>

class CSigZelSignature;

class CSigZelSubroutineList final
    : public ZelComObject<CSigZelSubroutineList, ISigZelSignatureList, ISigZelSubroutineListAccess>
{
public:
    static HRESULT Create(CComPtr<ISigZelSignatureList>& out);

    HRESULT RemoveAll() override;

    CSigZelSubroutineList* Self() override { return this; }

    CSigZelSignature* Find(int number) const;
    // Registers (or replaces) the signature under the number; it keeps a reference.
    void Set(int number, CSigZelSignature* signature);
    bool Remove(int number);
    // Renumbers a signature (its instruction id follows): SIGZEL_E_NOT_FOUND when the old
    // number is missing, E_FAIL when the new one is taken (nothing changes then).
    HRESULT Move(int oldNumber, int newNumber);
    // The number of the signature with that name (case-insensitive), or -1.
    int FindByName(std::u16string_view name) const;

private:
    struct Entry
    {
        CComPtr<ISigZelSignature> object;
        CSigZelSignature* impl = nullptr;
    };

    std::map<int, Entry> m_entries;
};
