// FakeSigServerBase: shared ground for the fake signature servers of the tests: bases whose every
// parameter, signature and server method answers E_NOTIMPL, and two ways of counting references.
// A fake derives from a base and overrides only the methods it serves.
#pragma once

#include <Signserver/SigZelInterfaces.h>

namespace zeltest
{

// Counted like a COM object; the creator holds it in a CComPtr. Base is one of the
// not-implemented bases below.
template <class Base> class FakeComObject : public Base
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (riid == Base::Interface::iid || riid == IUnknown::iid)
        {
            *ppv = static_cast<typename Base::Interface*>(this);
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

// Owned by the test or by another fake; reference counts only serve the callers' holders.
template <class Base> class FakeOwnedObject : public Base
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IUnknown::iid && riid != Base::Interface::iid)
            return E_NOINTERFACE;
        *ppv = static_cast<typename Base::Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

class FakeSigParameterBase : public ISigZelParameter
{
public:
    using Interface = ISigZelParameter;

    HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetName(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetVarType(eSIGZel_VAR_TYPE*) override { return E_NOTIMPL; }
    HRESULT SetVarType(eSIGZel_VAR_TYPE) override { return E_NOTIMPL; }
    HRESULT GetDataTypes(DWORD*) override { return E_NOTIMPL; }
    HRESULT SetDataTypes(DWORD) override { return E_NOTIMPL; }
    HRESULT SetMemoryAreas(DWORD) override { return E_NOTIMPL; }
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE*) override { return E_NOTIMPL; }
    HRESULT SetDefStatusFormat(eSIGZel_LITERAL_TYPE) override { return E_NOTIMPL; }
    HRESULT GetSize(int*) override { return E_NOTIMPL; }
    HRESULT GetAddrRangeQual(int*) override { return E_NOTIMPL; }
};

class FakeSignatureBase : public ISigZelSignature
{
public:
    using Interface = ISigZelSignature;

    HRESULT GetInstId(int*) override { return E_NOTIMPL; }
    HRESULT GetInstructionType(eSIGZel_INST_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetEditors(int*) override { return E_NOTIMPL; }
    HRESULT GetInstructionSets(int*) override { return E_NOTIMPL; }
    HRESULT GetInstructionCategory(int*) override { return E_NOTIMPL; }
    HRESULT GetIECInstructionCategory(int*) override { return E_NOTIMPL; }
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
};

class FakeSigServerBase : public ISigZelServer
{
public:
    using Interface = ISigZelServer;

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
    HRESULT GetInstructionSignatureCount(int*) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByIndex(int, ISigZelSignature**) override { return E_NOTIMPL; }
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
    HRESULT GetParamProfileInfo(int, int, int*, int*, int*, int*, int*, int*, int*, int*, int) override
    {
        return E_NOTIMPL;
    }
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
    // No stamp: a fake's names are asked for every time.
    HRESULT GetNameStamp(ULONGLONG*) override { return E_NOTIMPL; }
};

} // namespace zeltest
