// One instruction signature: queries of its fields and parameters, and the edits by which the
// project model builds subroutine signatures.
#include "CSigZelSignature.h"

#include "CSigZelParameter.h"

#include "win/CodePage.h"

#include <cstring>

namespace
{

// Puts into *out the field that `pick` takes from a parameter, which must exist.
template <class T, class Pick> HRESULT PutParamField(const CSigZelParameter* param, T* out, Pick pick)
{
    // The out-pointer is tested first, so a null one gives E_POINTER even when the index was bad
    // as well. When the parameter is missing, *out is left untouched.
    if (out == nullptr)
        return E_POINTER;
    if (param == nullptr)
        return SIGZEL_E_NOT_FOUND;
    *out = pick(param->Record());
    return S_OK;
}

} // namespace

// Builds the object completely before `out` is assigned. If one parameter fails, the local
// reference releases the half-built signature and `out` keeps what it held.
HRESULT CSigZelSignature::Create(const sigzel::SigInstruction& record, CComPtr<ISigZelSignature>& out)
{
    CComPtr<ISigZelSignature> created;
    HRESULT hr = ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&created));
    if (FAILED(hr))
        return hr;
    auto* self = static_cast<CSigZelSignature*>(created.p);
    self->m_record = record;
    // The parameters live in the slots from here on. Leaving them in the record too would give two
    // sets, and edits such as InsertParameterAt change only the slots.
    self->m_record.params.clear();
    // Both mnemonic sets are converted from the ANSI code page once, here. The record's own narrow
    // strings stay as loaded and do not follow later renames.
    for (int set = 0; set < 2; ++set)
        self->m_mnemonic[set] = ZelToUtf16(record.mnemonic[set], CP_ACP);
    for (const sigzel::SigParameter& par : record.params)
    {
        CComPtr<ISigZelParameter> param;
        hr = CSigZelParameter::Create(par, ZelToUtf16(par.name, CP_ACP), param);
        if (FAILED(hr))
            return hr;
        // The implementation pointer has to be read before the move, because `param` is null once
        // its reference has gone into the slot. The slot's reference keeps the object, and so
        // `impl`, alive.
        auto* impl = static_cast<CSigZelParameter*>(param.p);
        self->m_params.push_back({std::move(param), impl});
    }
    out = std::move(created);
    return S_OK;
}

// Answers null for an index out of range. PutParamField and GetParameterName turn that null into
// SIGZEL_E_NOT_FOUND, while GetParameter does its own range check and answers E_INVALIDARG.
const CSigZelParameter* CSigZelSignature::Param(int index) const
{
    if (index < 0 || index >= ParamCount())
        return nullptr;
    return m_params[static_cast<std::size_t>(index)].impl;
}

void CSigZelSignature::SetIdAndName(int id, std::u16string_view name)
{
    m_record.id = id;
    SetName(name);
}

void CSigZelSignature::SetName(std::u16string_view name)
{
    // Both sets get the same text, so a subroutine has one name whichever set is asked for. The
    // change is reported after both strings are in place.
    m_mnemonic[0] = name;
    m_mnemonic[1] = name;
    SigZelNamesChanged();
}

sigzel::SigParamProfile CSigZelSignature::Profile(bool generateOnCall) const
{
    // The parameters are the slots' records (the signature's own record holds none since
    // Create): read in place instead of gathered into a copy of the record.
    return sigzel::ComputeParamProfile(
        m_record.instType, m_params.size(),
        [this](std::size_t i) -> const sigzel::SigParameter& { return m_params[i].impl->Record(); }, generateOnCall);
}

HRESULT CSigZelSignature::GetInstId(int* pId)
{
    return SigZelPut(m_record.id, pId);
}

HRESULT CSigZelSignature::GetInstructionType(eSIGZel_INST_TYPE* pType)
{
    // The number passes through unchanged, so the enum has to agree with the file parser's values:
    // contact 0, coil 1, function 2, block 3.
    return SigZelPut(static_cast<eSIGZel_INST_TYPE>(m_record.instType), pType);
}

HRESULT CSigZelSignature::GetEditors(int* pEditors)
{
    return SigZelPut(m_record.editors, pEditors);
}

HRESULT CSigZelSignature::GetInstructionSets(int* pSets)
{
    return SigZelPut(m_record.sets, pSets);
}

HRESULT CSigZelSignature::GetInstructionCategory(int* pCategory)
{
    return SigZelPut(m_record.category, pCategory);
}

HRESULT CSigZelSignature::GetIECInstructionCategory(int* pCategory)
{
    return SigZelPut(m_record.iecCategory, pCategory);
}

HRESULT CSigZelSignature::GetExecutionStatusScheme(int* pScheme)
{
    return SigZelPut(m_record.execScheme, pScheme);
}

HRESULT CSigZelSignature::GetMacroExpansionFormat(int* pFormat)
{
    return SigZelPut(m_record.expFormat, pFormat);
}

HRESULT CSigZelSignature::GetTessalyMnemonic(BSTR* pMnemonic)
{
    // Set 0 is handed out. For a signature renamed through SetName this is the subroutine's or
    // library unit's name.
    return SigZelHandOutText(m_mnemonic[0], pMnemonic);
}

HRESULT CSigZelSignature::GetSTLVersion(int* pId)
{
    return SigZelPut(m_record.stlVersion, pId);
}

HRESULT CSigZelSignature::GetLADVersion(int* pId)
{
    return SigZelPut(m_record.ladVersion, pId);
}

HRESULT CSigZelSignature::GetFBDVersion(int* pId)
{
    return SigZelPut(m_record.fbdVersion, pId);
}

HRESULT CSigZelSignature::GetReturnsStackInfo(int* pFlag)
{
    return SigZelPut(m_record.returnsStackInfo ? 1 : 0, pFlag);
}

// The instruction's use of the logic stack, which is what its stack information reports.
HRESULT CSigZelSignature::GetStackUsage(int* pUsage)
{
    return SigZelPut(m_record.returnsStackInfo ? 1 : 0, pUsage);
}

HRESULT CSigZelSignature::GetSetsENO(int* pFlag)
{
    return SigZelPut(m_record.setsEno ? 1 : 0, pFlag);
}

HRESULT CSigZelSignature::GetIsOverloaded(int* pFlag)
{
    return SigZelPut(m_record.overloaded ? 1 : 0, pFlag);
}

HRESULT CSigZelSignature::GetRunModeEdgeBit(int* pEdgeBit)
{
    return SigZelPut(m_record.runModeEdgeBit ? 1 : 0, pEdgeBit);
}

HRESULT CSigZelSignature::HasPowerFlowIn(int* pFlag)
{
    // A parameter that allows power flow among other data types counts here too, not just a pure
    // power-flow pin. Without parameters the answer is 0.
    bool found = false;
    for (const ParamSlot& slot : m_params)
        found = found || (slot.impl->Record().IsPowerFlow() && slot.impl->Record().IsInputSide());
    return SigZelPut(found ? 1 : 0, pFlag);
}

HRESULT CSigZelSignature::HasPowerFlowOut(int* pFlag)
{
    // A power-flow parameter that is not on the input side counts as an output, so each such
    // parameter is found by exactly one of the two queries.
    bool found = false;
    for (const ParamSlot& slot : m_params)
        found = found || (slot.impl->Record().IsPowerFlow() && !slot.impl->Record().IsInputSide());
    return SigZelPut(found ? 1 : 0, pFlag);
}

// Hands out a copy that the caller must free with CoTaskMemFree. Without a GUID the answer is
// S_FALSE and a null pointer; since S_FALSE passes SUCCEEDED, callers must look at the pointer or
// the exact code before reading it.
HRESULT CSigZelSignature::GetGuid(GUID** ppGuid)
{
    if (ppGuid == nullptr)
        return E_POINTER;
    *ppGuid = nullptr;
    if (m_guid == GUID{})
        return S_FALSE;
    auto* copy = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    *copy = m_guid;
    *ppGuid = copy;
    return S_OK;
}

HRESULT CSigZelSignature::GetParameterCount(int* pCount)
{
    return SigZelPut(ParamCount(), pCount);
}

HRESULT CSigZelSignature::GetParameter(int index, ISigZelParameter** ppParameter)
{
    if (SigZelBadOut(ppParameter))
        return E_POINTER;
    // With three parameters, 0 to 2 are accepted and 3 gives E_INVALIDARG.
    if (index < 0 || index >= ParamCount())
        return E_INVALIDARG;
    ISigZelParameter* param = m_params[static_cast<std::size_t>(index)].object;
    if (param == nullptr)
        return SIGZEL_E_NOT_FOUND;
    return SigZelHandOut(param, ppParameter);
}

HRESULT CSigZelSignature::GetParameterName(int index, BSTR* pName)
{
    if (pName == nullptr)
        return E_POINTER;
    const CSigZelParameter* param = Param(index);
    if (param == nullptr)
        return SIGZEL_E_NOT_FOUND;
    return SigZelHandOutText(param->Name(), pName);
}

HRESULT CSigZelSignature::GetParameterSize(int index, int* pSize)
{
    return PutParamField(Param(index), pSize, [](const sigzel::SigParameter& par) { return par.size; });
}

HRESULT CSigZelSignature::GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* pType)
{
    return PutParamField(Param(index), pType,
                         [](const sigzel::SigParameter& par)
                         { return static_cast<eSIGZel_LITERAL_TYPE>(par.defStatusFormat); });
}

HRESULT CSigZelSignature::GetParameterVarType(int index, eSIGZel_VAR_TYPE* pType)
{
    return PutParamField(Param(index), pType,
                         [](const sigzel::SigParameter& par) { return static_cast<eSIGZel_VAR_TYPE>(par.varType); });
}

HRESULT CSigZelSignature::GetParameterMemoryAreas(int index, DWORD* pAreas)
{
    return PutParamField(Param(index), pAreas, [](const sigzel::SigParameter& par) { return par.memoryAreas; });
}

HRESULT CSigZelSignature::GetParameterDataTypes(int index, DWORD* pTypes)
{
    return PutParamField(Param(index), pTypes, [](const sigzel::SigParameter& par) { return par.dataTypes; });
}

HRESULT CSigZelSignature::GetParamProfileInfo(int* pTopIndex, int* pPowerFlowIndex, int* pInputIndex, int* pEnoIndex,
                                              int* pOutputIndex, int* pPowerFlowCount, int* pInputCount,
                                              int* pOutputCount, int generateOnCall)
{
    // All eight pointers are required and are checked before the first write, so a failed call
    // leaves none of the results half filled.
    if (pTopIndex == nullptr || pPowerFlowIndex == nullptr || pInputIndex == nullptr || pEnoIndex == nullptr ||
        pOutputIndex == nullptr || pPowerFlowCount == nullptr || pInputCount == nullptr || pOutputCount == nullptr)
        return E_POINTER;
    const sigzel::SigParamProfile profile = Profile(generateOnCall != 0);
    *pTopIndex = profile.topIndex;
    *pPowerFlowIndex = profile.powerFlowIndex;
    *pInputIndex = profile.inputIndex;
    *pEnoIndex = profile.enoIndex;
    *pOutputIndex = profile.outputIndex;
    *pPowerFlowCount = profile.powerFlowCount;
    *pInputCount = profile.inputCount;
    *pOutputCount = profile.outputCount;
    return S_OK;
}

HRESULT CSigZelSignature::SetGuid(REFGUID guid)
{
    m_guid = guid;
    return S_OK;
}

HRESULT CSigZelSignature::SetEditors(int editors)
{
    // A bit mask as in the signature file: 1 LAD, 2 FBD, 4 STL, so 3 means both graphic editors.
    // The value is stored without a check.
    m_record.editors = editors;
    return S_OK;
}

HRESULT CSigZelSignature::SetExecutionStatusScheme(int scheme)
{
    m_record.execScheme = scheme;
    return S_OK;
}

// Makes the target equal to this signature, including its instruction id; a caller building a
// subroutine from a template has to set the new id and name afterwards. The parameters are
// duplicated first and the target is changed last, so a failure on the way leaves the target as it
// was.
HRESULT CSigZelSignature::CopyTo(ISigZelSignature* pTarget)
{
    if (pTarget == nullptr)
        return E_POINTER;
    // The copy writes private fields, so the target must be this server's own implementation. An
    // object without the access interface is refused.
    CSigZelSignature* target = SigZelImplOf<ISigZelSignatureAccess>(pTarget);
    if (target == nullptr)
        return E_NOINTERFACE;
    // Copying onto itself changes nothing, so no name change is reported either.
    if (target == this)
        return S_OK;
    // Copies of the parameters, so that editing the target's parameters leaves ours alone.
    std::vector<ParamSlot> params;
    params.reserve(m_params.size());
    for (const ParamSlot& slot : m_params)
    {
        CComPtr<ISigZelParameter> copy;
        const HRESULT hr = CSigZelParameter::Create(slot.impl->Record(), slot.impl->Name(), copy);
        if (FAILED(hr))
            return hr;
        auto* impl = static_cast<CSigZelParameter*>(copy.p);
        params.push_back({std::move(copy), impl});
    }
    // Nothing below returns an error, so the target does not end up with a new record and old
    // parameters because of a failed call.
    target->m_record = m_record;
    target->m_mnemonic[0] = m_mnemonic[0];
    target->m_mnemonic[1] = m_mnemonic[1];
    SigZelNamesChanged();
    // The target's former parameter objects are released here. A caller still holding one keeps a
    // parameter that no longer belongs to the signature.
    target->m_params = std::move(params);
    target->m_guid = m_guid;
    target->m_supported = m_supported;
    return S_OK;
}

HRESULT CSigZelSignature::DeleteAllParameters()
{
    // Just the slots are emptied; id, names, GUID and the other record fields stay.
    m_params.clear();
    return S_OK;
}

HRESULT CSigZelSignature::AddParameter(ISigZelParameter* pParameter, int* pIndex)
{
    // The count before the insertion is the index of the new last parameter: with three present,
    // the new one gets 3. `pIndex` may be null, and it is written on success only.
    const int index = ParamCount();
    const HRESULT hr = InsertParameterAt(index, pParameter);
    if (SUCCEEDED(hr) && pIndex != nullptr)
        *pIndex = index;
    return hr;
}

// Stores a reference to the caller's object, not a copy as CopyTo does, so later edits of that
// object show in this signature. Parameters at and behind the index move up by one. The pin order
// that the file parser enforces is not checked here.
HRESULT CSigZelSignature::InsertParameterAt(int index, ISigZelParameter* pParameter)
{
    if (pParameter == nullptr)
        return E_POINTER;
    CSigZelParameter* impl = SigZelImplOf<ISigZelParameterAccess>(pParameter);
    if (impl == nullptr)
        return E_NOINTERFACE;
    // The index may equal the count, which appends: with three parameters, 0 to 3 are accepted and
    // 4 gives E_FAIL.
    if (index < 0 || index > ParamCount())
        return E_FAIL;
    m_params.insert(m_params.begin() + index, ParamSlot{CComPtr<ISigZelParameter>(pParameter), impl});
    return S_OK;
}

HRESULT CSigZelSignature::GetCompileFormat(eSIGZel_COMPILE_FORMAT* pFormat)
{
    if (pFormat == nullptr)
        return E_POINTER;
    // A negative format means that the instruction has none, which the file writes as '-'.
    // Otherwise 0 to 9 stand for the file's letters A to J.
    if (m_record.compileFormat < 0)
        return E_FAIL;
    *pFormat = static_cast<eSIGZel_COMPILE_FORMAT>(m_record.compileFormat);
    return S_OK;
}
