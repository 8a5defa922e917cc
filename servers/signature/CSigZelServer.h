// The instruction signature server (class SigZelServer): the loaded instruction signatures,
// shared between servers, and this server's own subroutine signatures; the library signature
// map is shared as well.
#pragma once

#include "SigZelInternal.h"

#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <string>

class CSigZelInstructionList;
class CSigZelSignature;
class CSigZelSignatureListMap;
class CSigZelSubroutineList;

class CSigZelServer final : public ZelComObject<CSigZelServer, ISigZelServer>
{
public:
    static constexpr CLSID clsid = CLSID_SigZelServer;

    HRESULT FinalConstruct();

    HRESULT CreateInstructionSignatures(LPCOLESTR fileName) override;
    HRESULT CreateLibrarySignatureListMap() override;
    HRESULT GetInstructionSignatureList(ISigZelSignatureList** ppList) override;
    HRESULT SetInstructionList(ISigZelSignatureList* pList) override;
    HRESULT GetLibrarySignatureListMap(ISigZelSignatureListMap** ppMap) override;
    HRESULT SetLibrarySignatureListMap(ISigZelSignatureListMap* pMap) override;
    HRESULT GetSubroutineSignatureList(ISigZelSignatureList** ppList) override;
    HRESULT GetLibraryNumFromIndex(int libraryIndex, int* pLibraryNum) override;
    HRESULT GetProfilePath(LPOLESTR* pPath) override;

    HRESULT SetMnemonic(eSIGZel_MNEMONICS mnemonics) override;
    HRESULT SetRunModeEditMode(int runModeEdit) override;
    HRESULT GetRunModeEditMode(int* pRunModeEdit) override;
    HRESULT UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes) override;
    HRESULT GetCPUSupportsENO(int* pSupportsEno) override;

    HRESULT GetSignature(int instId, int subId, ISigZelSignature** ppSignature) override;
    HRESULT GetSubroutineSignature(int subroutine, ISigZelSignature** ppSignature) override;
    HRESULT GetLibrarySignatureByIndex(int libraryNum, int unit, ISigZelSignature** ppSignature) override;
    HRESULT GetInstructionSignatureByID(int instId, ISigZelSignature** ppSignature) override;
    HRESULT GetInstructionSignatureByOpcode(int opcode, ISigZelSignature** ppSignature) override;
    HRESULT GetInstructionSignatureCount(int* pCount) override;
    HRESULT GetInstructionSignatureByIndex(int index, ISigZelSignature** ppSignature) override;
    HRESULT HasASignature(int instId, int subId, int* pHasSignature) override;
    HRESULT GetSignatureParameter(int instId, int subId, int index, ISigZelParameter** ppParameter) override;
    HRESULT GetSignatureParameterCount(int instId, int subId, int* pCount) override;

    HRESULT GetSignatureName(int instId, int subId, BSTR* pName) override;
    HRESULT GetIdsByName(int* pInstId, int* pSubId, LPCOLESTR name) override;
    HRESULT GetInstructionType(int instId, int subId, eSIGZel_INST_TYPE* pType) override;
    HRESULT GetInstructionSets(int instId, int subId, int* pSets) override;
    HRESULT GetInstructionIsOverloaded(int instId, int subId, int* pOverloaded) override;
    HRESULT GetSignatureSetsENO(int instId, int subId, int useStlVersion, int* pSetsEno) override;
    HRESULT HasRunModeEdgeBit(int instId, int subId, int* pEdgeBit) override;
    HRESULT GetSupported(int instId, int subId, int* pSupported) override;
    HRESULT GetParamProfileInfo(int instId, int subId, int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex,
                                int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount, int* pInputCount,
                                int* pOutputCount, int generateOnCall) override;

    HRESULT GetSTLVersion(int instId, int* pId) override;
    HRESULT GetSTLConversionVersion(int instId, int conversion, int* pId) override;
    HRESULT GetLADVersion(int instId, int* pId) override;
    HRESULT GetFBDVersion(int instId, int* pId) override;

    HRESULT GetOpCode(int instId, int subId, int numOperands, int* pOpcode) override;
    HRESULT GetCompileFormat(int opcode, eSIGZel_COMPILE_FORMAT* pFormat) override;

    HRESULT AddSignature(int instId, int subId, LPCOLESTR name, ISigZelSignature* pSignature) override;
    HRESULT ChangeSignatureName(int instId, int subId, LPCOLESTR name) override;
    HRESULT MoveSubroutine(int oldSubId, int newSubId) override;
    HRESULT RemoveByInstId(int instId, int subId) override;
    HRESULT GetNameStamp(ULONGLONG* pStamp) override;

private:
    // The signature of (id, sub-id) as GetSignature finds it; borrowed, valid while this server
    // holds its lists.
    HRESULT Find(int instId, int subId, CSigZelSignature** signature) const;
    // The list that keeps the run-time signatures of an id: 1001 the subroutines, a library
    // number that library's units; null for any other id.
    CSigZelSubroutineList* ListFor(int instId) const;
    // A loaded instruction signature by id (no subroutines or libraries).
    HRESULT FindInstruction(int instId, CSigZelSignature** signature) const;
    HRESULT VersionOf(int instId, int* out, int (*pick)(const CSigZelSignature&)) const;
    // Checks the out-parameter, finds the signature of (id, sub-id) as Find does and lets
    // `answer` fill the out-parameter from it.
    template <class T, class Answer> HRESULT AnswerFrom(int instId, int subId, T* out, Answer answer) const;

    CComPtr<ISigZelSignatureList> m_instructionList;
    CSigZelInstructionList* m_instructions = nullptr;
    CComPtr<ISigZelSignatureList> m_subroutineList;
    CSigZelSubroutineList* m_subroutines = nullptr;
    CComPtr<ISigZelSignatureListMap> m_libraryMap;
    CSigZelSignatureListMap* m_libraries = nullptr;
    int m_mnemonic = eSIGZel_MNEMONICS_TESSALY;
    // What the current controller type supports; all until a device says otherwise.
    bool m_supportsEno = true;
    bool m_callSupported = true;
    bool m_parameterCallSupported = true;
};
