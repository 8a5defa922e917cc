// FakeSigServer: an in-memory signature server for the code-model tests and benchmarks: it
// keeps subroutine signatures by number with their names; every other method is refused.
#pragma once

#include <Signserver/SigZelInterfaces.h>
#include <com/ComPtr.h>

#include <map>
#include <string>

namespace zeltest {

// Counted like a COM object; tests hold it in a CComPtr.
template <class I>
class FakeComObject : public I
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (riid == I::iid || riid == IUnknown::iid)
        {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override
    {
        const ULONG refs = --m_nRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

protected:
    ~FakeComObject() override = default;

private:
    ULONG m_nRefs = 0;
};

class FakeSignature final : public FakeComObject<ISigZelSignature>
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
        if (pFake == nullptr)
            return E_NOINTERFACE;
        pFake->m_nEditors = m_nEditors;
        return S_OK;
    }
    HRESULT GetInstructionType(eSIGZel_INST_TYPE* pType) override { return E_NOTIMPL; }
    HRESULT GetEditors(int* pEditors) override { return E_NOTIMPL; }
    HRESULT GetInstructionSets(int* pSets) override { return E_NOTIMPL; }
    HRESULT GetInstructionCategory(int* pCategory) override { return E_NOTIMPL; }
    HRESULT GetIECInstructionCategory(int* pCategory) override { return E_NOTIMPL; }
    HRESULT GetExecutionStatusScheme(int* pScheme) override { return E_NOTIMPL; }
    HRESULT GetMacroExpansionFormat(int* pFormat) override { return E_NOTIMPL; }
    HRESULT GetTessalyMnemonic(BSTR* pMnemonic) override { return E_NOTIMPL; }
    HRESULT GetSTLVersion(int* pId) override { return E_NOTIMPL; }
    HRESULT GetLADVersion(int* pId) override { return E_NOTIMPL; }
    HRESULT GetFBDVersion(int* pId) override { return E_NOTIMPL; }
    HRESULT GetReturnsStackInfo(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetStackUsage(int* pUsage) override { return E_NOTIMPL; }
    HRESULT GetSetsENO(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetIsOverloaded(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetRunModeEdgeBit(int* pEdgeBit) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowIn(int* pFlag) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowOut(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetGuid(GUID** ppGuid) override { return E_NOTIMPL; }
    HRESULT GetParameterCount(int* pCount) override { return E_NOTIMPL; }
    HRESULT GetParameter(int index, ISigZelParameter** ppParameter) override { return E_NOTIMPL; }
    HRESULT GetParameterName(int index, BSTR* pName) override { return E_NOTIMPL; }
    HRESULT GetParameterSize(int index, int* pSize) override { return E_NOTIMPL; }
    HRESULT GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* pType) override { return E_NOTIMPL; }
    HRESULT GetParameterVarType(int index, eSIGZel_VAR_TYPE* pType) override { return E_NOTIMPL; }
    HRESULT GetParameterMemoryAreas(int index, DWORD* pAreas) override { return E_NOTIMPL; }
    HRESULT GetParameterDataTypes(int index, DWORD* pTypes) override { return E_NOTIMPL; }
    HRESULT GetParamProfileInfo(int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount, int* pInputCount, int* pOutputCount, int generateOnCall) override { return E_NOTIMPL; }
    HRESULT SetExecutionStatusScheme(int scheme) override { return E_NOTIMPL; }
    HRESULT DeleteAllParameters() override { return E_NOTIMPL; }
    HRESULT AddParameter(ISigZelParameter* pParameter, int* pIndex) override { return E_NOTIMPL; }
    HRESULT InsertParameterAt(int index, ISigZelParameter* pParameter) override { return E_NOTIMPL; }

    int m_nInstId = 1001;
    int m_nEditors = 7;
    GUID m_Guid = GUID_NULL;
};

class FakeSigServer final : public FakeComObject<ISigZelServer>
{
public:
    struct Entry
    {
        std::u16string name;
        CComPtr<ISigZelSignature> signature;
    };

    HRESULT GetSignature(int instId, int subId, ISigZelSignature** pp) override
    {
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        if (instId != 1001)
            return SIGZEL_E_NOT_FOUND;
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
        Entry entry = it->second;
        m_Subroutines.erase(it);
        m_Subroutines[newSubId] = entry;
        return S_OK;
    }
    HRESULT RemoveByInstId(int instId, int subId) override
    {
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
    HRESULT CreateInstructionSignatures(LPCOLESTR fileName) override { return E_NOTIMPL; }
    HRESULT CreateLibrarySignatureListMap() override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureList(ISigZelSignatureList** ppList) override { return E_NOTIMPL; }
    HRESULT SetInstructionList(ISigZelSignatureList* pList) override { return E_NOTIMPL; }
    HRESULT GetLibrarySignatureListMap(ISigZelSignatureListMap** ppMap) override { return E_NOTIMPL; }
    HRESULT SetLibrarySignatureListMap(ISigZelSignatureListMap* pMap) override { return E_NOTIMPL; }
    HRESULT GetSubroutineSignatureList(ISigZelSignatureList** ppList) override { return E_NOTIMPL; }
    HRESULT GetLibraryNumFromIndex(int libraryIndex, int* pLibraryNum) override { return E_NOTIMPL; }
    HRESULT GetProfilePath(LPOLESTR* pPath) override { return E_NOTIMPL; }
    HRESULT SetMnemonic(eSIGZel_MNEMONICS mnemonics) override { return E_NOTIMPL; }
    HRESULT SetRunModeEditMode(int runModeEdit) override { return E_NOTIMPL; }
    HRESULT UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes) override { return E_NOTIMPL; }
    HRESULT GetCPUSupportsENO(int* pSupportsEno) override { return E_NOTIMPL; }
    HRESULT GetSubroutineSignature(int subroutine, ISigZelSignature** ppSignature) override { return E_NOTIMPL; }
    HRESULT GetLibrarySignatureByIndex(int libraryNum, int unit, ISigZelSignature** ppSignature) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByID(int instId, ISigZelSignature** ppSignature) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByOpcode(int opcode, ISigZelSignature** ppSignature) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureCount(int* pCount) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByIndex(int index, ISigZelSignature** ppSignature) override { return E_NOTIMPL; }
    HRESULT HasASignature(int instId, int subId, int* pHasSignature) override { return E_NOTIMPL; }
    HRESULT GetSignatureParameter(int instId, int subId, int index, ISigZelParameter** ppParameter) override { return E_NOTIMPL; }
    HRESULT GetSignatureParameterCount(int instId, int subId, int* pCount) override { return E_NOTIMPL; }
    HRESULT GetSignatureName(int instId, int subId, BSTR* pName) override { return E_NOTIMPL; }
    HRESULT GetIdsByName(int* pInstId, int* pSubId, LPCOLESTR name) override { return E_NOTIMPL; }
    HRESULT GetInstructionType(int instId, int subId, eSIGZel_INST_TYPE* pType) override { return E_NOTIMPL; }
    HRESULT GetInstructionSets(int instId, int subId, int* pSets) override { return E_NOTIMPL; }
    HRESULT GetInstructionIsOverloaded(int instId, int subId, int* pOverloaded) override { return E_NOTIMPL; }
    HRESULT GetSignatureSetsENO(int instId, int subId, int useStlVersion, int* pSetsEno) override { return E_NOTIMPL; }
    HRESULT GetSupported(int instId, int subId, int* pSupported) override { return E_NOTIMPL; }
    HRESULT GetParamProfileInfo(int instId, int subId, int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount, int* pInputCount, int* pOutputCount, int generateOnCall) override { return E_NOTIMPL; }
    HRESULT GetSTLVersion(int instId, int* pId) override { return E_NOTIMPL; }
    HRESULT GetSTLConversionVersion(int instId, int conversion, int* pId) override { return E_NOTIMPL; }
    HRESULT GetLADVersion(int instId, int* pId) override { return E_NOTIMPL; }
    HRESULT GetFBDVersion(int instId, int* pId) override { return E_NOTIMPL; }
    HRESULT GetOpCode(int instId, int subId, int numOperands, int* pOpcode) override { return E_NOTIMPL; }
    HRESULT GetCompileFormat(int opcode, eSIGZel_COMPILE_FORMAT* pFormat) override { return E_NOTIMPL; }

    std::map<int, Entry> m_Subroutines;
    int m_nRunModeEdit = 0;
    int m_nEdgeBitInstruction = -1;
};

} // namespace zeltest
