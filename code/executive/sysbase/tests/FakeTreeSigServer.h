// A small signature server for the instruction tree tests: a table of signatures with their
// ids, editors, instruction sets, categories, kinds, names, support and parameters; every
// other call answers E_NOTIMPL.
#pragma once

#include <Signserver/SigZelInterfaces.h>

#include <memory>
#include <string>
#include <vector>

namespace zeltest {

// A parameter without a name fails GetName, as an unreadable parameter would.
struct TreeParam
{
    const char16_t* name = nullptr;
    eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
    DWORD dataTypes = 0;
};

struct TreeSig
{
    int id = 0;
    int editors = 0;
    int sets = 0;
    int category = 0;
    int iecCategory = 0;
    // For the look-ups by instruction id and sub id of the tree's leaves.
    int subId = 0;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    std::u16string name {};
    int supported = 1;
    // A failure here makes GetSupported fail.
    HRESULT supportedResult = S_OK;
    std::vector<TreeParam> params {};
};

class FakeTreeParameter final : public ISigZelParameter
{
public:
    explicit FakeTreeParameter(const TreeParam& param) : m_Param(param) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IUnknown::iid && riid != ISigZelParameter::iid)
            return E_NOINTERFACE;
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetName(BSTR* p) override
    {
        if (m_Param.name == nullptr)
            return E_FAIL;
        *p = SysAllocString(m_Param.name);
        return S_OK;
    }
    HRESULT GetVarType(eSIGZel_VAR_TYPE* p) override { return *p = m_Param.varType, S_OK; }
    HRESULT GetDataTypes(DWORD* p) override { return *p = m_Param.dataTypes, S_OK; }
    HRESULT SetName(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT SetVarType(eSIGZel_VAR_TYPE) override { return E_NOTIMPL; }
    HRESULT SetDataTypes(DWORD) override { return E_NOTIMPL; }
    HRESULT SetMemoryAreas(DWORD) override { return E_NOTIMPL; }
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE*) override { return E_NOTIMPL; }
    HRESULT SetDefStatusFormat(eSIGZel_LITERAL_TYPE) override { return E_NOTIMPL; }
    HRESULT GetSize(int*) override { return E_NOTIMPL; }
    HRESULT GetAddrRangeQual(int*) override { return E_NOTIMPL; }

private:
    TreeParam m_Param;
};

// Objects live as long as the server; reference counts only serve the callers' holders.
class FakeTreeSignature final : public ISigZelSignature
{
public:
    explicit FakeTreeSignature(const TreeSig& sig) : m_Sig(sig)
    {
        for (const TreeParam& param : sig.params)
            m_Params.push_back(std::make_unique<FakeTreeParameter>(param));
    }
    const TreeSig& Sig() const { return m_Sig; }
    ISigZelParameter* Param(int i) const
    {
        return i >= 0 && i < static_cast<int>(m_Params.size()) ? m_Params[i].get() : nullptr;
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IUnknown::iid && riid != ISigZelSignature::iid)
            return E_NOINTERFACE;
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetInstId(int* p) override { return *p = m_Sig.id, S_OK; }
    HRESULT GetEditors(int* p) override { return *p = m_Sig.editors, S_OK; }
    HRESULT GetInstructionSets(int* p) override { return *p = m_Sig.sets, S_OK; }
    HRESULT GetInstructionCategory(int* p) override { return *p = m_Sig.category, S_OK; }
    HRESULT GetIECInstructionCategory(int* p) override { return *p = m_Sig.iecCategory, S_OK; }
    HRESULT GetInstructionType(eSIGZel_INST_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetExecutionStatusScheme(int*) override { return E_NOTIMPL; }
    HRESULT GetMacroExpansionFormat(int*) override { return E_NOTIMPL; }
    HRESULT GetTessalyMnemonic(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetSTLVersion(int*) override { return E_NOTIMPL; }
    HRESULT GetLADVersion(int*) override { return E_NOTIMPL; }
    HRESULT GetFBDVersion(int*) override { return E_NOTIMPL; }
    HRESULT GetReturnsStackInfo(int*) override { return E_NOTIMPL; }
    HRESULT GetStackUsage(int*) override { return E_NOTIMPL; }
    HRESULT GetSetsENO(int*) override { return E_NOTIMPL; }
    HRESULT GetIsOverloaded(int*) override { return E_NOTIMPL; }
    HRESULT GetRunModeEdgeBit(int*) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowIn(int*) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowOut(int*) override { return E_NOTIMPL; }
    HRESULT GetGuid(GUID**) override { return E_NOTIMPL; }
    HRESULT GetParameterCount(int*) override { return E_NOTIMPL; }
    HRESULT GetParameter(int, ISigZelParameter**) override { return E_NOTIMPL; }
    HRESULT GetParameterName(int, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetParameterSize(int, int*) override { return E_NOTIMPL; }
    HRESULT GetParameterDefStatusType(int, eSIGZel_LITERAL_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetParameterVarType(int, eSIGZel_VAR_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetParameterMemoryAreas(int, DWORD*) override { return E_NOTIMPL; }
    HRESULT GetParameterDataTypes(int, DWORD*) override { return E_NOTIMPL; }
    HRESULT GetParamProfileInfo(int*, int*, int*, int*, int*, int*, int*, int*, int) override { return E_NOTIMPL; }
    HRESULT SetGuid(REFGUID) override { return E_NOTIMPL; }
    HRESULT SetEditors(int) override { return E_NOTIMPL; }
    HRESULT SetExecutionStatusScheme(int) override { return E_NOTIMPL; }
    HRESULT CopyTo(ISigZelSignature*) override { return E_NOTIMPL; }
    HRESULT DeleteAllParameters() override { return E_NOTIMPL; }
    HRESULT AddParameter(ISigZelParameter*, int*) override { return E_NOTIMPL; }
    HRESULT InsertParameterAt(int, ISigZelParameter*) override { return E_NOTIMPL; }

private:
    TreeSig m_Sig;
    std::vector<std::unique_ptr<FakeTreeParameter>> m_Params;
};

class FakeTreeSigServer final : public ISigZelServer
{
public:
    explicit FakeTreeSigServer(const std::vector<TreeSig>& sigs)
    {
        for (const TreeSig& sig : sigs)
            m_Sigs.push_back(std::make_unique<FakeTreeSignature>(sig));
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IUnknown::iid && riid != ISigZelServer::iid)
            return E_NOINTERFACE;
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetInstructionSignatureCount(int* p) override { return *p = static_cast<int>(m_Sigs.size()), S_OK; }
    HRESULT GetInstructionSignatureByIndex(int i, ISigZelSignature** pp) override
    {
        if (i < 0 || i >= static_cast<int>(m_Sigs.size()))
            return SIGZEL_E_NOT_FOUND;
        *pp = m_Sigs[i].get();
        return S_OK;
    }
    HRESULT CreateInstructionSignatures(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT CreateLibrarySignatureListMap() override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureList(ISigZelSignatureList**) override { return E_NOTIMPL; }
    HRESULT SetInstructionList(ISigZelSignatureList*) override { return E_NOTIMPL; }
    HRESULT GetLibrarySignatureListMap(ISigZelSignatureListMap**) override { return E_NOTIMPL; }
    HRESULT SetLibrarySignatureListMap(ISigZelSignatureListMap*) override { return E_NOTIMPL; }
    HRESULT GetSubroutineSignatureList(ISigZelSignatureList**) override { return E_NOTIMPL; }
    HRESULT GetLibraryNumFromIndex(int, int*) override { return E_NOTIMPL; }
    HRESULT GetProfilePath(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT SetMnemonic(eSIGZel_MNEMONICS) override { return E_NOTIMPL; }
    HRESULT SetRunModeEditMode(int) override { return E_NOTIMPL; }
    HRESULT GetRunModeEditMode(int*) override { return E_NOTIMPL; }
    HRESULT UpdateOpcodeSupport(IDeviceZelOpcode*) override { return E_NOTIMPL; }
    HRESULT GetCPUSupportsENO(int*) override { return E_NOTIMPL; }
    HRESULT GetSignature(int, int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetSubroutineSignature(int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetLibrarySignatureByIndex(int, int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByID(int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByOpcode(int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT HasASignature(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSignatureParameter(int inst, int sub, int i, ISigZelParameter** pp) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        if (pSig == nullptr || pSig->Param(i) == nullptr)
            return SIGZEL_E_NOT_FOUND;
        *pp = pSig->Param(i);
        return S_OK;
    }
    HRESULT GetSignatureParameterCount(int inst, int sub, int* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        *p = static_cast<int>(pSig->Sig().params.size());
        return S_OK;
    }
    HRESULT GetSignatureName(int inst, int sub, BSTR* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        *p = SysAllocString(pSig->Sig().name.c_str());
        return S_OK;
    }
    HRESULT GetIdsByName(int*, int*, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetInstructionType(int inst, int sub, eSIGZel_INST_TYPE* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        return pSig == nullptr ? SIGZEL_E_NOT_FOUND : (*p = pSig->Sig().type, S_OK);
    }
    HRESULT GetInstructionSets(int inst, int sub, int* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        return pSig == nullptr ? SIGZEL_E_NOT_FOUND : (*p = pSig->Sig().sets, S_OK);
    }
    HRESULT GetInstructionIsOverloaded(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSignatureSetsENO(int, int, int, int*) override { return E_NOTIMPL; }
    HRESULT HasRunModeEdgeBit(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSupported(int inst, int sub, int* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        if (FAILED(pSig->Sig().supportedResult))
            return pSig->Sig().supportedResult;
        *p = pSig->Sig().supported;
        return S_OK;
    }
    HRESULT GetParamProfileInfo(int, int, int*, int*, int*, int*, int*, int*, int*, int*, int) override { return E_NOTIMPL; }
    HRESULT GetSTLVersion(int, int*) override { return E_NOTIMPL; }
    HRESULT GetSTLConversionVersion(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetLADVersion(int, int*) override { return E_NOTIMPL; }
    HRESULT GetFBDVersion(int, int*) override { return E_NOTIMPL; }
    HRESULT GetOpCode(int, int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetCompileFormat(int, eSIGZel_COMPILE_FORMAT*) override { return E_NOTIMPL; }
    HRESULT AddSignature(int, int, LPCOLESTR, ISigZelSignature*) override { return E_NOTIMPL; }
    HRESULT ChangeSignatureName(int, int, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT MoveSubroutine(int, int) override { return E_NOTIMPL; }
    HRESULT RemoveByInstId(int, int) override { return E_NOTIMPL; }

private:
    const FakeTreeSignature* Find(int inst, int sub) const
    {
        for (const auto& pSig : m_Sigs)
        {
            if (pSig->Sig().id == inst && pSig->Sig().subId == sub)
                return pSig.get();
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<FakeTreeSignature>> m_Sigs;
};

} // namespace zeltest
