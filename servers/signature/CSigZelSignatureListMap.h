// The signature lists of the instruction libraries, by library number; servers share it.
#pragma once

#include "SigZelInternal.h"

#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <vector>

class CSigZelSubroutineList;

class CSigZelSignatureListMap final
    : public ZelComObject<CSigZelSignatureListMap, ISigZelSignatureListMap, ISigZelListMapAccess>
{
public:
    // Library numbers are instruction ids: 2000 and above, below 65536.
    static constexpr int kFirstLibraryNum = 2000;
    static constexpr int kLastLibraryNum = 0xFFFF;

    static HRESULT Create(CComPtr<ISigZelSignatureListMap>& out);

    HRESULT Add(ISigZelSignatureList* pList, int* pLibraryNum) override;
    HRESULT RemoveAt(int libraryNum) override;

    CSigZelSignatureListMap* Self() override { return this; }

    CSigZelSubroutineList* Find(int libraryNum) const;
    // The number of the library at that index (in the order they were added), or -1.
    int NumAt(int index) const;
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry
    {
        int number = 0;
        CComPtr<ISigZelSignatureList> object;
        CSigZelSubroutineList* impl = nullptr;
    };

    std::vector<Entry> m_entries;
};
