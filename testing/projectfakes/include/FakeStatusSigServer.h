// FakeStatusSigServer: a signature server for the program-status tests and the status fuzz
// target: signatures made up in the test (scheme, stack flag, category, expansion format and
// parameters), so that every execution-status scheme can be driven; every other method is
// refused.
#pragma once

#include "FakeSigServerBase.h"

#include <com/ComPtr.h>

#include <cstddef>
#include <map>
#include <vector>

namespace zeltest
{
// Serves signatures built on demand from plain definitions that a test puts into the server's map
// by instruction number. GetSignature wraps a copy of the definition in a signature object, and
// that object's GetParameter wraps a copy of one parameter definition in turn. Objects already
// handed out therefore don't follow later changes to the map, so a test sets a definition before
// the code under test fetches it. Parameter facts can be read from the parameter object or by
// index from the signature, and both give the same values.
struct StatusParameterDef
{
    int m_nSize = 2; // OPERAND_SIZE
    eSIGZel_LITERAL_TYPE m_eDefType = eSIGZel_LITERAL_UNSIGNED;
    eSIGZel_VAR_TYPE m_eVarType = eSIGZel_VAR_INPUT;
    DWORD m_nDataTypes = 0;
    int m_nQualifier = 0;
};

// One instruction as the test describes it. Left at its defaults it has scheme 1 and no
// parameters, so GetParameterCount gives 0 and every index is refused.
struct StatusSignatureDef
{
    int m_nScheme = 1;
    bool m_bReturnsStack = false;
    int m_nCategory = 0;
    int m_nExpansionFormat = 0;
    std::vector<StatusParameterDef> m_Parameters;
};

class FakeStatusParameter final : public FakeComObject<FakeSigParameterBase>
{
public:
    explicit FakeStatusParameter(const StatusParameterDef& def) : m_Def(def) {}
    HRESULT GetVarType(eSIGZel_VAR_TYPE* pVarType) override
    {
        *pVarType = m_Def.m_eVarType;
        return S_OK;
    }
    HRESULT GetDataTypes(DWORD* pDataTypes) override
    {
        *pDataTypes = m_Def.m_nDataTypes;
        return S_OK;
    }
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE* pFormat) override
    {
        *pFormat = m_Def.m_eDefType;
        return S_OK;
    }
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
    // Held by value, so the parameter stays usable after the signature that made it is released.
    StatusParameterDef m_Def;
};

class FakeStatusSignature final : public FakeComObject<FakeSignatureBase>
{
public:
    FakeStatusSignature(int id, const StatusSignatureDef& def) : m_nId(id), m_Def(def) {}
    HRESULT GetInstId(int* pId) override
    {
        *pId = m_nId;
        return S_OK;
    }
    HRESULT GetInstructionCategory(int* pCategory) override
    {
        *pCategory = m_Def.m_nCategory;
        return S_OK;
    }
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
    HRESULT GetReturnsStackInfo(int* pFlag) override
    {
        *pFlag = m_Def.m_bReturnsStack ? 1 : 0;
        return S_OK;
    }
    HRESULT GetParameterCount(int* pCount) override
    {
        *pCount = static_cast<int>(m_Def.m_Parameters.size());
        return S_OK;
    }
    HRESULT GetParameter(int index, ISigZelParameter** ppParameter) override
    {
        // The output pointer is checked before the index, so a pointer that isn't null gives
        // E_POINTER even when the index is out of range as well.
        if (ppParameter == nullptr || *ppParameter != nullptr)
            return E_POINTER;
        if (!Has(index))
            return SIGZEL_E_NOT_FOUND;
        *ppParameter = new FakeStatusParameter(m_Def.m_Parameters[static_cast<std::size_t>(index)]);
        (*ppParameter)->AddRef();
        return S_OK;
    }
    HRESULT GetParameterSize(int index, int* pSize) override
    {
        // On a bad index the output is left untouched; the other getters by index do the same.
        if (!Has(index))
            return SIGZEL_E_NOT_FOUND;
        *pSize = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_nSize;
        return S_OK;
    }
    HRESULT GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* pType) override
    {
        if (!Has(index))
            return SIGZEL_E_NOT_FOUND;
        *pType = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_eDefType;
        return S_OK;
    }
    HRESULT GetParameterVarType(int index, eSIGZel_VAR_TYPE* pType) override
    {
        if (!Has(index))
            return SIGZEL_E_NOT_FOUND;
        *pType = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_eVarType;
        return S_OK;
    }
    HRESULT GetParameterDataTypes(int index, DWORD* pTypes) override
    {
        if (!Has(index))
            return SIGZEL_E_NOT_FOUND;
        *pTypes = m_Def.m_Parameters[static_cast<std::size_t>(index)].m_nDataTypes;
        return S_OK;
    }

private:
    // The bounds test behind every access to m_Parameters by index, which operator[] would not
    // check itself. With two parameters, 0 and 1 pass while -1 and 2 fail.
    bool Has(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_Def.m_Parameters.size(); }

    int m_nId;
    StatusSignatureDef m_Def;
};

class FakeStatusSigServer final : public FakeComObject<FakeSigServerBase>
{
public:
    // The subroutine number plays no part in the lookup: every subId of an instruction gets the
    // same definition. Each call makes a new object, so two fetches of one instruction give
    // different pointers with equal contents.
    HRESULT GetSignature(int instId, int subId, ISigZelSignature** ppSignature) override
    {
        if (ppSignature == nullptr || *ppSignature != nullptr)
            return E_POINTER;
        auto it = m_Signatures.find(instId);
        if (it == m_Signatures.end())
            return SIGZEL_E_NOT_FOUND;
        *ppSignature = new FakeStatusSignature(instId, it->second);
        (*ppSignature)->AddRef();
        return S_OK;
    }
    // No instruction counts as overloaded here. The output is set to 0 even when the instruction
    // is unknown and the call returns SIGZEL_E_NOT_FOUND.
    HRESULT GetInstructionIsOverloaded(int instId, int subId, int* pOverloaded) override
    {
        *pOverloaded = 0;
        return m_Signatures.count(instId) != 0 ? S_OK : SIGZEL_E_NOT_FOUND;
    }

    // Filled directly by the test; the key is also the number that the signature reports from
    // GetInstId.
    std::map<int, StatusSignatureDef> m_Signatures;
};
} // namespace zeltest
