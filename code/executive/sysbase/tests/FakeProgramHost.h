// FakeProgramHost: a project stand-in for the code-model tests and benchmarks: it answers the
// program host with a fake signature server, a language and a flat unit symbol table.
#pragma once

#include "FakeSigServer.h"

#include <Sysbase/code/PdProgramHost.h>

#include <vector>

namespace zeltest
{

class FakeProgramHost final : public PdObject, public IPdProgramHost, public IPdUnitSymbols
{
public:
    FakeProgramHost() { m_Server = m_pServer; }

    // PdObject: only the host id is answered.
    PdObject& operator=(const PdObject*) override { return *this; }
    const GUID& GetClsId() const override { return g_pdProgramHostID; }
    void* QueryBase(const GUID& clsid) const override
    {
        if (clsid == g_pdProgramHostID)
            return static_cast<IPdProgramHost*>(const_cast<FakeProgramHost*>(this));
        return nullptr;
    }
    PdObject* Clone() const override { return nullptr; }
    void Empty() override {}

    // IPdProgramHost.
    CComPtr<ISigZelServer>& GetSigServer() override { return m_Server; }
    LANGUAGE GetLang() const override { return m_nLanguage; }
    BOOL IsInRunModeEdit() const override { return m_bRunModeEdit; }
    void AddSbr(DWORD) override { ++m_nFiled; }
    void DelSbr(DWORD) override { --m_nFiled; }
    IPdUnitSymbols* GetUnitSymbols() override { return m_bSymbols ? this : nullptr; }
    PdPou* GetPou(const Pd_ID&) override { return nullptr; }
    HRESULT CreateSignature(ISigZelSignature** pp) override
    {
        *pp = new FakeSignature;
        (*pp)->AddRef();
        return S_OK;
    }

    // IPdUnitSymbols: one flat table; the table GUID is ignored.
    bool FindByName(const CString& name, const GUID&, PdUnitSymbol* pSymbol) override
    {
        for (const PdUnitSymbol& s : m_Symbols)
        {
            if (s.m_strName == name)
                return *pSymbol = s, true;
        }
        return false;
    }
    bool FindByAddress(const ADDRESS_STRUCT& address, const GUID&, PdUnitSymbol* pSymbol) override
    {
        for (const PdUnitSymbol& s : m_Symbols)
        {
            if (s.m_Address == address)
                return *pSymbol = s, true;
        }
        return false;
    }
    bool HasPouTable() override { return true; }
    bool Insert(bool, const GUID&, const PdUnitSymbol& symbol) override
    {
        m_Symbols.push_back(symbol);
        return true;
    }
    bool Replace(bool, const GUID&, const PdUnitSymbol& oldSymbol, const PdUnitSymbol& newSymbol) override
    {
        for (PdUnitSymbol& s : m_Symbols)
        {
            if (s.m_strName == oldSymbol.m_strName && s.m_Address == oldSymbol.m_Address)
                return s = newSymbol, true;
        }
        return false;
    }
    bool Remove(bool, const GUID&, const PdUnitSymbol& symbol) override
    {
        for (size_t i = 0; i < m_Symbols.size(); ++i)
        {
            if (m_Symbols[i].m_strName == symbol.m_strName && m_Symbols[i].m_Address == symbol.m_Address)
            {
                m_Symbols.erase(m_Symbols.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    FakeSigServer m_ServerObject;
    FakeSigServer* m_pServer = &m_ServerObject;
    CComPtr<ISigZelServer> m_Server;
    std::vector<PdUnitSymbol> m_Symbols;
    LANGUAGE m_nLanguage = PD_LANG_LAD;
    BOOL m_bRunModeEdit = FALSE;
    bool m_bSymbols = true;
    int m_nFiled = 0;
};

} // namespace zeltest
