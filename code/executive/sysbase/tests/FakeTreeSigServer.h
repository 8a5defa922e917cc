// A small signature server for the instruction tree tests: a table of signatures with their
// ids, editors, instruction sets and categories; every other call answers E_NOTIMPL.
#pragma once

#include <Signserver/SigZelInterfaces.h>

#include <memory>
#include <vector>

namespace zeltest {

struct TreeSig
{
    int id = 0;
    int editors = 0;
    int sets = 0;
    int category = 0;
    int iecCategory = 0;
};

// Objects live as long as the server; reference counts only serve the callers' holders.
class FakeTreeSignature final : public ISigZelSignature
{
public:
    explicit FakeTreeSignature(const TreeSig& sig) : m_Sig(sig) {}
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
    HRESULT GetSignatureParameter(int, int, int, ISigZelParameter**) override { return E_NOTIMPL; }
    HRESULT GetSignatureParameterCount(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSignatureName(int, int, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetIdsByName(int*, int*, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetInstructionType(int, int, eSIGZel_INST_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetInstructionSets(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetInstructionIsOverloaded(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSignatureSetsENO(int, int, int, int*) override { return E_NOTIMPL; }
    HRESULT HasRunModeEdgeBit(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSupported(int, int, int*) override { return E_NOTIMPL; }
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
    std::vector<std::unique_ptr<FakeTreeSignature>> m_Sigs;
};

} // namespace zeltest
