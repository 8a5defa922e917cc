// One instruction signature, as a COM object (class SigZelSignature): the loaded instructions,
// the subroutine call template and the subroutine and library signatures built at run time.
#pragma once

#include "SigRecord.h"
#include "SigZelInternal.h"

#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <string>
#include <vector>

class CSigZelParameter;

class CSigZelSignature final
    : public ZelComObject<CSigZelSignature, ISigZelSignature, ISigZelSignatureServerOnlyAccess, ISigZelSignatureAccess>
{
public:
    static constexpr CLSID clsid = CLSID_SigZelSignature;

    // A new signature object with the record's fields and a parameter object per parameter.
    static HRESULT Create(const sigzel::SigInstruction& record, CComPtr<ISigZelSignature>& out);

    // ISigZelSignature
    HRESULT GetInstId(int* pId) override;
    HRESULT GetInstructionType(eSIGZel_INST_TYPE* pType) override;
    HRESULT GetEditors(int* pEditors) override;
    HRESULT GetInstructionSets(int* pSets) override;
    HRESULT GetInstructionCategory(int* pCategory) override;
    HRESULT GetIECInstructionCategory(int* pCategory) override;
    HRESULT GetExecutionStatusScheme(int* pScheme) override;
    HRESULT GetMacroExpansionFormat(int* pFormat) override;
    HRESULT GetTessalyMnemonic(BSTR* pMnemonic) override;
    HRESULT GetSTLVersion(int* pId) override;
    HRESULT GetLADVersion(int* pId) override;
    HRESULT GetFBDVersion(int* pId) override;
    HRESULT GetReturnsStackInfo(int* pFlag) override;
    HRESULT GetStackUsage(int* pUsage) override;
    HRESULT GetSetsENO(int* pFlag) override;
    HRESULT GetIsOverloaded(int* pFlag) override;
    HRESULT GetRunModeEdgeBit(int* pEdgeBit) override;
    HRESULT HasPowerFlowIn(int* pFlag) override;
    HRESULT HasPowerFlowOut(int* pFlag) override;
    HRESULT GetGuid(GUID** ppGuid) override;
    HRESULT GetParameterCount(int* pCount) override;
    HRESULT GetParameter(int index, ISigZelParameter** ppParameter) override;
    HRESULT GetParameterName(int index, BSTR* pName) override;
    HRESULT GetParameterSize(int index, int* pSize) override;
    HRESULT GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* pType) override;
    HRESULT GetParameterVarType(int index, eSIGZel_VAR_TYPE* pType) override;
    HRESULT GetParameterMemoryAreas(int index, DWORD* pAreas) override;
    HRESULT GetParameterDataTypes(int index, DWORD* pTypes) override;
    HRESULT GetParamProfileInfo(int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex,
                                int* pOutputIndex, int* pPowerFlowCount, int* pInputCount, int* pOutputCount,
                                int generateOnCall) override;
    HRESULT SetGuid(REFGUID guid) override;
    HRESULT SetEditors(int editors) override;
    HRESULT SetExecutionStatusScheme(int scheme) override;
    HRESULT CopyTo(ISigZelSignature* pTarget) override;
    HRESULT DeleteAllParameters() override;
    HRESULT AddParameter(ISigZelParameter* pParameter, int* pIndex) override;
    HRESULT InsertParameterAt(int index, ISigZelParameter* pParameter) override;

    // ISigZelSignatureServerOnlyAccess
    HRESULT GetCompileFormat(eSIGZel_COMPILE_FORMAT* pFormat) override;

    CSigZelSignature* Self() override { return this; }

    // The record's fields; its parameter list is not kept up to date (see ParamCount, Param).
    const sigzel::SigInstruction& Record() const { return m_record; }
    // The mnemonic (or a subroutine's name) in one set: 0 the maker's, 1 international.
    const std::u16string& Mnemonic(int set) const { return m_mnemonic[set == 0 ? 0 : 1]; }
    int ParamCount() const { return static_cast<int>(m_params.size()); }
    const CSigZelParameter* Param(int index) const;
    // Makes this a subroutine or library unit signature: its id and its name in both sets.
    void SetIdAndName(int id, std::u16string_view name);
    void SetName(std::u16string_view name);
    void SetId(int id) { m_record.id = id; }
    bool Supported() const { return m_supported; }
    void SetSupported(bool supported) { m_supported = supported; }
    sigzel::SigParamProfile Profile(bool generateOnCall) const;

private:
    struct ParamSlot
    {
        CComPtr<ISigZelParameter> object;
        CSigZelParameter* impl = nullptr;
    };

    sigzel::SigInstruction m_record;
    std::u16string m_mnemonic[2];
    std::vector<ParamSlot> m_params;
    GUID m_guid{};
    bool m_supported = true;
};
