// A small signature server for the instruction tree tests: a table of signatures with their
// ids, editors, instruction sets, categories, kinds, names, support and parameters; every
// other call answers E_NOTIMPL.
#pragma once

#include "FakeSigServerBase.h"

#include <memory>
#include <string>
#include <vector>

namespace zeltest
{

// A parameter without a name fails GetName, as an unreadable parameter would.
struct TreeParam
{
    // Not owned, and copies of this struct copy only the pointer. The characters must outlive the
    // server, as those of a string literal do.
    const char16_t* name = nullptr;
    eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
    DWORD dataTypes = 0;
};

struct TreeSig
{
    // The tests fill this struct by position, so the order of the fields counts: {14, 1, 1, 8320,
    // 8320} sets id, editors, sets, category and iecCategory and leaves the rest at the defaults.
    // A new field belongs at the end.
    int id = 0;
    int editors = 0;
    int sets = 0;
    int category = 0;
    int iecCategory = 0;
    // For the look-ups by instruction id and sub id of the tree's leaves.
    int subId = 0;
    eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
    std::u16string name{};
    int supported = 1;
    // A failure here makes GetSupported fail.
    HRESULT supportedResult = S_OK;
    std::vector<TreeParam> params{};
};

class FakeTreeParameter final : public FakeOwnedObject<FakeSigParameterBase>
{
public:
    explicit FakeTreeParameter(const TreeParam& param) : m_Param(param) {}
    HRESULT GetName(BSTR* p) override
    {
        // Without this test SysAllocString would return null for the null name and the call would
        // still report success. On success the caller owns the string and frees it with
        // SysFreeString.
        if (m_Param.name == nullptr)
            return E_FAIL;
        *p = SysAllocString(m_Param.name);
        return S_OK;
    }
    // The comma operator stores the value first and then yields S_OK as the result.
    HRESULT GetVarType(eSIGZel_VAR_TYPE* p) override { return *p = m_Param.varType, S_OK; }
    HRESULT GetDataTypes(DWORD* p) override { return *p = m_Param.dataTypes, S_OK; }

private:
    TreeParam m_Param;
};

// Objects live as long as the server.
class FakeTreeSignature final : public FakeOwnedObject<FakeSignatureBase>
{
public:
    explicit FakeTreeSignature(const TreeSig& sig) : m_Sig(sig)
    {
        // One object per definition in the same order, so index i means the same in m_Params and
        // in m_Sig.params.
        for (const TreeParam& param : sig.params)
            m_Params.push_back(std::make_unique<FakeTreeParameter>(param));
    }
    const TreeSig& Sig() const { return m_Sig; }
    // Gives nullptr outside the range instead of failing. The pointer is borrowed: the signature
    // keeps the ownership.
    ISigZelParameter* Param(int i) const
    {
        return i >= 0 && i < static_cast<int>(m_Params.size()) ? m_Params[i].get() : nullptr;
    }
    HRESULT GetInstId(int* p) override { return *p = m_Sig.id, S_OK; }
    HRESULT GetEditors(int* p) override { return *p = m_Sig.editors, S_OK; }
    HRESULT GetInstructionSets(int* p) override { return *p = m_Sig.sets, S_OK; }
    HRESULT GetInstructionCategory(int* p) override { return *p = m_Sig.category, S_OK; }
    HRESULT GetIECInstructionCategory(int* p) override { return *p = m_Sig.iecCategory, S_OK; }

private:
    TreeSig m_Sig;
    std::vector<std::unique_ptr<FakeTreeParameter>> m_Params;
};

class FakeTreeSigServer final : public FakeOwnedObject<FakeSigServerBase>
{
public:
    explicit FakeTreeSigServer(const std::vector<TreeSig>& sigs)
    {
        for (const TreeSig& sig : sigs)
            m_Sigs.push_back(std::make_unique<FakeTreeSignature>(sig));
    }
    HRESULT GetInstructionSignatureCount(int* p) override { return *p = static_cast<int>(m_Sigs.size()), S_OK; }
    // Hands out the server's own object and adds no reference, so the same index gives the same
    // pointer each time.
    HRESULT GetInstructionSignatureByIndex(int i, ISigZelSignature** pp) override
    {
        if (i < 0 || i >= static_cast<int>(m_Sigs.size()))
            return SIGZEL_E_NOT_FOUND;
        *pp = m_Sigs[i].get();
        return S_OK;
    }
    HRESULT GetSignatureParameter(int inst, int sub, int i, ISigZelParameter** pp) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        // The order matters: pSig may be null, and Param may only be called once that is ruled
        // out.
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
    HRESULT GetInstructionType(int inst, int sub, eSIGZel_INST_TYPE* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        // The parentheses make the assignment and S_OK one operand, so *p is written only when the
        // signature was found.
        return pSig == nullptr ? SIGZEL_E_NOT_FOUND : (*p = pSig->Sig().type, S_OK);
    }
    HRESULT GetInstructionSets(int inst, int sub, int* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        return pSig == nullptr ? SIGZEL_E_NOT_FOUND : (*p = pSig->Sig().sets, S_OK);
    }
    HRESULT GetSupported(int inst, int sub, int* p) override
    {
        const FakeTreeSignature* pSig = Find(inst, sub);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        // Only failure codes stop here and leave *p untouched. A success code such as S_FALSE goes
        // on, and the caller gets S_OK with the value.
        if (FAILED(pSig->Sig().supportedResult))
            return pSig->Sig().supportedResult;
        *p = pSig->Sig().supported;
        return S_OK;
    }

private:
    // Both ids must match: an entry with id 10 and the default sub id is found by (10, 0) but not
    // by (10, 1). Of two entries with equal ids the first wins; the second is reached only by
    // index.
    const FakeTreeSignature* Find(int inst, int sub) const
    {
        for (const auto& pSig : m_Sigs)
        {
            if (pSig->Sig().id == inst && pSig->Sig().subId == sub)
                return pSig.get();
        }
        return nullptr;
    }

    // Filled by the constructor only. Each signature has its own allocation, so growth of the
    // vector does not move the objects.
    std::vector<std::unique_ptr<FakeTreeSignature>> m_Sigs;
};

} // namespace zeltest
