// FakeSigServer: an in-memory signature server for the code-model tests and benchmarks: it
// keeps subroutine signatures by number with their names; every other method is refused.
#pragma once

#include "FakeSigServerBase.h"

#include <com/ComPtr.h>

#include <map>
#include <string>

namespace zeltest
{

// Keeps subroutine signatures in a map keyed by subroutine number and hands them out as counted
// COM pointers. A test can fill the map through AddSignature or directly, since the fields are
// public. Stored signatures are shared: GetSignature returns the very object that was added, so an
// edit through one pointer shows in later lookups. Instruction number 1001 is the one that the
// lookup, add, rename and remove calls accept.
class FakeSignature final : public FakeComObject<FakeSignatureBase>
{
public:
    HRESULT GetInstId(int* pId) override
    {
        *pId = m_nInstId;
        return S_OK;
    }
    HRESULT SetEditors(int editors) override
    {
        m_nEditors = editors;
        return S_OK;
    }
    HRESULT SetGuid(REFGUID guid) override
    {
        m_Guid = guid;
        return S_OK;
    }
    HRESULT CopyTo(ISigZelSignature* pTarget) override
    {
        auto* pFake = dynamic_cast<FakeSignature*>(pTarget);
        // The cast also yields null for a null target, so that case ends here too.
        if (pFake == nullptr)
            return E_NOINTERFACE;
        // Just the editors value is copied; the target keeps its own instruction number and GUID.
        pFake->m_nEditors = m_nEditors;
        return S_OK;
    }

    int m_nInstId = 1001;
    int m_nEditors = 7;
    GUID m_Guid = GUID_NULL;
};

class FakeSigServer final : public FakeComObject<FakeSigServerBase>
{
public:
    struct Entry
    {
        std::u16string name;
        CComPtr<ISigZelSignature> signature;
    };

    HRESULT GetSignature(int instId, int subId, ISigZelSignature** pp) override
    {
        // The caller's pointer must start out null, so a reference it still holds is not
        // overwritten.
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        if (instId != 1001)
            return SIGZEL_E_NOT_FOUND;
        // Number -1 gives a new default signature on each call and stores nothing in the map.
        if (subId == -1)
        {
            *pp = new FakeSignature;
            (*pp)->AddRef();
            return S_OK;
        }
        auto it = m_Subroutines.find(subId);
        if (it == m_Subroutines.end())
            return SIGZEL_E_NOT_FOUND;
        *pp = it->second.signature;
        (*pp)->AddRef();
        return S_OK;
    }
    HRESULT AddSignature(int instId, int subId, LPCOLESTR name, ISigZelSignature* pSignature) override
    {
        if (instId != 1001)
            return SIGZEL_E_NOT_FOUND;
        if (subId < 0)
            return E_INVALIDARG;
        if (pSignature == nullptr)
            return E_POINTER;
        // Adding under a number already in use replaces the name and signature, and the old
        // signature's reference is released.
        m_Subroutines[subId] = Entry{name, CComPtr<ISigZelSignature>(pSignature)};
        return S_OK;
    }
    HRESULT ChangeSignatureName(int instId, int subId, LPCOLESTR name) override
    {
        auto it = m_Subroutines.find(subId);
        if (instId != 1001 || it == m_Subroutines.end())
            return SIGZEL_E_NOT_FOUND;
        it->second.name = name;
        return S_OK;
    }
    HRESULT MoveSubroutine(int oldSubId, int newSubId) override
    {
        auto it = m_Subroutines.find(oldSubId);
        if (it == m_Subroutines.end())
            return SIGZEL_E_NOT_FOUND;
        if (m_Subroutines.count(newSubId) != 0)
            return E_FAIL;
        // The copy holds a reference to the signature, which keeps it alive while erase destroys
        // the old entry. A move onto the same number has already failed above, as that number is
        // taken.
        Entry entry = it->second;
        m_Subroutines.erase(it);
        m_Subroutines[newSubId] = entry;
        return S_OK;
    }
    HRESULT RemoveByInstId(int instId, int subId) override
    {
        // The instruction number is tested first, so a wrong one erases nothing.
        if (instId != 1001 || m_Subroutines.erase(subId) == 0)
            return SIGZEL_E_NOT_FOUND;
        return S_OK;
    }
    HRESULT GetRunModeEditMode(int* pRunModeEdit) override
    {
        *pRunModeEdit = m_nRunModeEdit;
        return S_OK;
    }
    HRESULT HasRunModeEdgeBit(int instId, int, int* pEdgeBit) override
    {
        *pEdgeBit = instId == m_nEdgeBitInstruction ? 1 : 0;
        return S_OK;
    }

    std::map<int, Entry> m_Subroutines;
    int m_nRunModeEdit = 0;
    int m_nEdgeBitInstruction = -1;
};

} // namespace zeltest
