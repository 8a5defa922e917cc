// FakeStatusSigServer: a signature server for the program-status tests and the status fuzz
// target: signatures made up in the test (scheme, stack flag, category, expansion format and
// parameters), so that every execution-status scheme can be driven; every other method is
// refused.
#pragma once

#include <Signserver/SigZelInterfaces.h>
#include <com/ComPtr.h>

#include <cstddef>
#include <map>
#include <vector>

namespace zeltest
{
// Counted like a COM object; the creator holds it in a CComPtr.
template <class I>
class StatusComObject : public I
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (riid == I::iid || riid == IUnknown::iid)
        {
            *ppv = static_cast<I*>(this);
            // The reference taken here belongs to the caller, who has to give it back with
            // Release.
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    // Deletes the object when the last reference goes, so a caller must not touch its pointer
    // after its own Release.
    ULONG Release() override
    {
        // The new count goes into a local because m_nRefs is gone once delete this has run; the
        // return below must not read the member.
        const ULONG refs = --m_nRefs;
        if (refs == 0)
            delete this;
        return refs;
    }

protected:
    // Virtual, so that delete this in Release also destroys the derived part with its vector or
    // map. Protected, so that code outside cannot delete through a StatusComObject pointer and
    // bypass the count.
    virtual ~StatusComObject() = default;

private:
    // A new object has no owner yet: the first AddRef makes it 1 and the matching Release brings
    // it to 0 and deletes it. A Release without an AddRef would wrap the unsigned count to its
    // maximum and the object would stay.
    ULONG m_nRefs = 0;
};

// Plain data of one parameter. The defaults give an unsigned input of size 2, so a test sets only
// the fields it is about.
struct StatusParameterDef
{
    int m_nSize = 2; // OPERAND_SIZE
    eSIGZel_LITERAL_TYPE m_eDefType = eSIGZel_LITERAL_UNSIGNED;
    eSIGZel_VAR_TYPE m_eVarType = eSIGZel_VAR_INPUT;
    DWORD m_nDataTypes = 0;
    int m_nQualifier = 0;
};

// What the server knows about one instruction. The instruction id is not in here: it is the key of
// the server's map.
struct StatusSignatureDef
{
    // Passed on as it stands with no range check, so a test can also set a scheme that no real
    // instruction has.
    int m_nScheme = 1;
    bool m_bReturnsStack = false;
    int m_nCategory = 0;
    int m_nExpansionFormat = 0;
    // The position in this vector is the parameter index of the signature's GetParameter calls, so
    // the order matters.
    std::vector<StatusParameterDef> m_Parameters;
};

// Read-only view of one StatusParameterDef: the getters for which the definition has a field
// answer, while the name and the setters are refused.
class FakeStatusParameter final : public StatusComObject<ISigZelParameter>
{
public:
    explicit FakeStatusParameter(const StatusParameterDef& def) : m_Def(def) {}
    // As with the other refused calls, the out parameter is left untouched, so a caller has to
    // look at the result before it reads or frees the string.
    HRESULT GetName(BSTR* pName) override { return E_NOTIMPL; }
    HRESULT SetName(LPCOLESTR name) override { return E_NOTIMPL; }
    // This getter and those below write without a null test; the caller must pass a valid pointer.
    HRESULT GetVarType(eSIGZel_VAR_TYPE* pVarType) override
    {
        *pVarType = m_Def.m_eVarType;
        return S_OK;
    }
    HRESULT SetVarType(eSIGZel_VAR_TYPE varType) override { return E_NOTIMPL; }
    HRESULT GetDataTypes(DWORD* pDataTypes) override
    {
        *pDataTypes = m_Def.m_nDataTypes;
        return S_OK;
    }
    HRESULT SetDataTypes(DWORD dataTypes) override { return E_NOTIMPL; }
    HRESULT SetMemoryAreas(DWORD memoryAreas) override { return E_NOTIMPL; }
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE* pFormat) override
    {
        *pFormat = m_Def.m_eDefType;
        return S_OK;
    }
    HRESULT SetDefStatusFormat(eSIGZel_LITERAL_TYPE format) override { return E_NOTIMPL; }
    HRESULT GetSize(int* pSize) override
    {
        *pSize = m_Def.m_nSize;
        return S_OK;
    }
    HRESULT GetAddrRangeQual(int* pQual) override
    {
        *pQual = m_Def.m_nQualifier;
        return S_OK;
    }

private:
    // A copy, not a reference: the parameter stays usable after the signature or the server that
    // led to it has been released.
    StatusParameterDef m_Def;
};

// Signature built from one definition. Parameters can be read in two ways, as an object from
// GetParameter or field by field through the getters that take an index; both read the same
// definition and so agree.
class FakeStatusSignature final : public StatusComObject<ISigZelSignature>
{
public:
    // The id is handed in by the server's look-up, since the definition does not hold it.
    FakeStatusSignature(int id, const StatusSignatureDef& def) : m_nId(id), m_Def(def) {}
    HRESULT GetInstId(int* pId) override
    {
        *pId = m_nId;
        return S_OK;
    }
    HRESULT GetInstructionType(eSIGZel_INST_TYPE* pType) override { return E_NOTIMPL; }
    HRESULT GetEditors(int* pEditors) override { return E_NOTIMPL; }
    HRESULT GetInstructionSets(int* pSets) override { return E_NOTIMPL; }
    HRESULT GetInstructionCategory(int* pCategory) override
    {
        *pCategory = m_Def.m_nCategory;
        return S_OK;
    }
    HRESULT GetIECInstructionCategory(int* pCategory) override { return E_NOTIMPL; }
    HRESULT GetExecutionStatusScheme(int* pScheme) override
    {
        *pScheme = m_Def.m_nScheme;
        return S_OK;
    }
    HRESULT GetMacroExpansionFormat(int* pFormat) override
    {
        *pFormat = m_Def.m_nExpansionFormat;
        return S_OK;
    }
    HRESULT GetTessalyMnemonic(BSTR* pMnemonic) override { return E_NOTIMPL; }
    HRESULT GetSTLVersion(int* pId) override { return E_NOTIMPL; }
    HRESULT GetLADVersion(int* pId) override { return E_NOTIMPL; }
    HRESULT GetFBDVersion(int* pId) override { return E_NOTIMPL; }
    // The interface wants an int, so the bool of the definition goes out as exactly 1 or 0.
    HRESULT GetReturnsStackInfo(int* pFlag) override
    {
        *pFlag = m_Def.m_bReturnsStack ? 1 : 0;
        return S_OK;
    }
    HRESULT GetStackUsage(int* pUsage) override { return E_NOTIMPL; }
    HRESULT GetSetsENO(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetIsOverloaded(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetRunModeEdgeBit(int* pEdgeBit) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowIn(int* pFlag) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowOut(int* pFlag) override { return E_NOTIMPL; }
    HRESULT GetGuid(GUID** ppGuid) override { return E_NOTIMPL; }
    // Valid indexes run from 0 to one below this count. With no parameters the count is 0 and each
    // access by index answers SIGZEL_E_NOT_FOUND.
    HRESULT GetParameterCount(int* pCount) override
    {
        *pCount = static_cast<int>(m_Def.m_Parameters.size());
        return S_OK;
    }
    // Makes a new object on each call, so asking twice for index 0 gives two different pointers
    // with equal contents. The AddRef makes the caller its only owner.
    HRESULT GetParameter(int index, ISigZelParameter** ppParameter) override
    {
        // The caller's pointer has to be null on entry; overwriting one that still holds an object
        // would lose that reference. The test for ppParameter itself must stay first, as the
        // second one dereferences it.
        if (ppParameter == nullptr || *ppParameter != nullptr) return E_POINTER;
        // Needed before the access below, because operator[] of a vector does not check its index.
        // On this path the caller's pointer stays null.
        if (!Has(index)) return SIGZEL_E_NOT_FOUND;
        *ppParameter = new FakeStatusParameter(m_Def.m_Parameters[static_cast<std::size_t>(index)]);
        (*ppParameter)->AddRef();
        return S_OK;
    }
    HRESULT GetParameterName(int index, BSTR* pName) override { return E_NOTIMPL; }
    // Reads the definition directly and makes no parameter object. An index out of range leaves
    // *pSize as it was.
    HRESULT GetParameterSize(int index, int* pSize) override
    {
        if (!Has(index)) return SIGZEL_E_NOT_FOUND;
        *pSize = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_nSize;
        return S_OK;
    }
    // The same value that GetDefStatusFormat gives on the parameter object.
    HRESULT GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* pType) override
    {
        if (!Has(index)) return SIGZEL_E_NOT_FOUND;
        *pType = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_eDefType;
        return S_OK;
    }
    HRESULT GetParameterVarType(int index, eSIGZel_VAR_TYPE* pType) override
    {
        if (!Has(index)) return SIGZEL_E_NOT_FOUND;
        *pType = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_eVarType;
        return S_OK;
    }
    HRESULT GetParameterMemoryAreas(int index, DWORD* pAreas) override { return E_NOTIMPL; }
    HRESULT GetParameterDataTypes(int index, DWORD* pTypes) override
    {
        if (!Has(index)) return SIGZEL_E_NOT_FOUND;
        *pTypes = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_nDataTypes;
        return S_OK;
    }
    HRESULT GetParamProfileInfo(int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount, int* pInputCount, int* pOutputCount, int generateOnCall) override { return E_NOTIMPL; }
    HRESULT SetGuid(REFGUID guid) override { return E_NOTIMPL; }
    HRESULT SetEditors(int editors) override { return E_NOTIMPL; }
    HRESULT SetExecutionStatusScheme(int scheme) override { return E_NOTIMPL; }
    HRESULT CopyTo(ISigZelSignature* pTarget) override { return E_NOTIMPL; }
    HRESULT DeleteAllParameters() override { return E_NOTIMPL; }
    HRESULT AddParameter(ISigZelParameter* pParameter, int* pIndex) override { return E_NOTIMPL; }
    HRESULT InsertParameterAt(int index, ISigZelParameter* pParameter) override { return E_NOTIMPL; }

private:
    // Guards each access by index. With three parameters 0, 1 and 2 pass, while -1 fails the sign
    // test and 3 fails the size test.
    bool Has(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_Def.m_Parameters.size();
    }

    int m_nId;
    // Copied when the signature is made, so a later change to the server's map shows only in
    // signatures fetched after it.
    StatusSignatureDef m_Def;
};

// Looks signatures up in a map the test fills. Only GetSignature and GetInstructionIsOverloaded
// answer; code under test that calls another method gets E_NOTIMPL.
class FakeStatusSigServer final : public StatusComObject<ISigZelServer>
{
public:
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
    HRESULT GetRunModeEditMode(int* pRunModeEdit) override { return E_NOTIMPL; }
    HRESULT UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes) override { return E_NOTIMPL; }
    HRESULT GetCPUSupportsENO(int* pSupportsEno) override { return E_NOTIMPL; }
    // The sub id is ignored: one definition serves every sub id of an instruction. Each call makes
    // a new signature that the caller owns through the AddRef below.
    HRESULT GetSignature(int instId, int subId, ISigZelSignature** ppSignature) override
    {
        // Same rule as in GetParameter: the place for the result must exist and be empty.
        if (ppSignature == nullptr || *ppSignature != nullptr) return E_POINTER;
        // find and not operator[], which would insert a default definition for an unknown id; the
        // id would then count as known here and in GetInstructionIsOverloaded.
        auto it = m_Signatures.find(instId);
        if (it == m_Signatures.end()) return SIGZEL_E_NOT_FOUND;
        *ppSignature = new FakeStatusSignature(instId, it->second);
        (*ppSignature)->AddRef();
        return S_OK;
    }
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
    // No instruction is overloaded here. The flag is written even for an unknown id, so only the
    // result tells whether the id is in the map.
    HRESULT GetInstructionIsOverloaded(int instId, int subId, int* pOverloaded) override
    {
        *pOverloaded = 0;
        return m_Signatures.count(instId) != 0 ? S_OK : SIGZEL_E_NOT_FOUND;
    }
    HRESULT GetSignatureSetsENO(int instId, int subId, int useStlVersion, int* pSetsEno) override { return E_NOTIMPL; }
    HRESULT HasRunModeEdgeBit(int instId, int subId, int* pEdgeBit) override { return E_NOTIMPL; }
    HRESULT GetSupported(int instId, int subId, int* pSupported) override { return E_NOTIMPL; }
    HRESULT GetParamProfileInfo(int instId, int subId, int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount, int* pInputCount, int* pOutputCount, int generateOnCall) override { return E_NOTIMPL; }
    HRESULT GetSTLVersion(int instId, int* pId) override { return E_NOTIMPL; }
    HRESULT GetSTLConversionVersion(int instId, int conversion, int* pId) override { return E_NOTIMPL; }
    HRESULT GetLADVersion(int instId, int* pId) override { return E_NOTIMPL; }
    HRESULT GetFBDVersion(int instId, int* pId) override { return E_NOTIMPL; }
    HRESULT GetOpCode(int instId, int subId, int numOperands, int* pOpcode) override { return E_NOTIMPL; }
    HRESULT GetCompileFormat(int opcode, eSIGZel_COMPILE_FORMAT* pFormat) override { return E_NOTIMPL; }
    HRESULT AddSignature(int instId, int subId, LPCOLESTR name, ISigZelSignature* pSignature) override { return E_NOTIMPL; }
    HRESULT ChangeSignatureName(int instId, int subId, LPCOLESTR name) override { return E_NOTIMPL; }
    HRESULT MoveSubroutine(int oldSubId, int newSubId) override { return E_NOTIMPL; }
    HRESULT RemoveByInstId(int instId, int subId) override { return E_NOTIMPL; }

    // Public, because the test fills it directly, with the instruction id as key. An id has one
    // definition at most, and an entry must be there before the code under test asks for it.
    std::map<int, StatusSignatureDef> m_Signatures;
};
} // namespace zeltest
