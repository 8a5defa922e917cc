// Benchmark of the unit map: inserting N subroutines (names made unique against the symbol
// table, a signature each, tree filing) into a map inside a project stand-in.
#include "FakeSigServer.h"

#include <Sysbase/code/PdPouMap.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{

// A project stand-in whose unit symbols are indexed by name and by unit number, so that the
// benchmark measures the map and not a linear fake.
class BenchHost final : public PdObject, public IPdProgramHost, public IPdUnitSymbols
{
public:
    BenchHost() { m_Server = &m_ServerObject; }

    PdObject& operator=(const PdObject*) override { return *this; }
    const GUID& GetClsId() const override { return g_pdProgramHostID; }
    // The static_cast comes before the conversion to void* because the class has several bases: it
    // moves the pointer to the IPdProgramHost part, and the caller has to cast back to exactly
    // that type. Another class ID gives null.
    void* QueryBase(const GUID& clsid) const override
    {
        return clsid == g_pdProgramHostID ? static_cast<IPdProgramHost*>(const_cast<BenchHost*>(this)) : nullptr;
    }
    PdObject* Clone() const override { return nullptr; }
    void Empty() override {}

    CComPtr<ISigZelServer>& GetSigServer() override { return m_Server; }
    LANGUAGE GetLang() const override { return PD_LANG_STL; }
    BOOL IsInRunModeEdit() const override { return FALSE; }
    void AddSbr(DWORD) override {}
    void DelSbr(DWORD) override {}
    IPdUnitSymbols* GetUnitSymbols() override { return this; }
    PdPou* GetPou(const Pd_ID&) override { return nullptr; }
    HRESULT CreateSignature(ISigZelSignature** pp) override
    {
        *pp = new zeltest::FakeSignature;
        (*pp)->AddRef();
        return S_OK;
    }

    bool FindByName(const CString& name, const GUID&, PdUnitSymbol* pSymbol) override
    {
        auto it = m_ByName.find(name.GetString());
        if (it == m_ByName.end())
            return false;
        *pSymbol = it->second;
        return true;
    }
    // Takes two steps: the number leads to a name, the name to the symbol. A miss in either map
    // returns false and leaves *pSymbol as it was.
    bool FindByAddress(const ADDRESS_STRUCT& address, const GUID&, PdUnitSymbol* pSymbol) override
    {
        auto it = m_ByNumber.find(Key(address));
        if (it == m_ByNumber.end())
            return false;
        return FindByName(it->second.c_str(), GUID_NULL, pSymbol);
    }
    bool HasPouTable() override { return true; }
    bool Insert(bool, const GUID&, const PdUnitSymbol& symbol) override
    {
        m_ByName[symbol.m_strName.GetString()] = symbol;
        m_ByNumber[Key(symbol.m_Address)] = symbol.m_strName.GetString();
        return true;
    }
    bool Replace(bool, const GUID& table, const PdUnitSymbol& oldSymbol, const PdUnitSymbol& newSymbol) override
    {
        // The old symbol has to go first. When a unit is renamed but keeps its address, both
        // symbols share one number key, and removing afterwards would erase the entry just
        // inserted.
        Remove(true, table, oldSymbol);
        return Insert(true, table, newSymbol);
    }
    bool Remove(bool, const GUID&, const PdUnitSymbol& symbol) override
    {
        // The result speaks for the name only; a number that was not there goes unreported.
        m_ByNumber.erase(Key(symbol.m_Address));
        return m_ByName.erase(symbol.m_strName.GetString()) != 0;
    }

private:
    static unsigned long long Key(const ADDRESS_STRUCT& a)
    {
        // The area fills the upper 32 bits and the offset the lower: area 1 with offset 5 gives
        // 0x100000005. Mode and size are not part of the key.
        return (static_cast<unsigned long long>(a.m_eArea) << 32) | a.m_ulOffset;
    }

    zeltest::FakeSigServer m_ServerObject;
    // Declared after m_ServerObject and therefore destroyed before it, so the reference is
    // released while the server still exists.
    CComPtr<ISigZelServer> m_Server;
    std::map<std::string, PdUnitSymbol> m_ByName;
    std::map<unsigned long long, std::string> m_ByNumber;
};

void BM_InsertUnits(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    PdPou unit;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto host = std::make_unique<BenchHost>();
        // Each iteration starts with a fresh host and map, as the same IDs 0 to count - 1 are
        // inserted again. Their construction is not timed.
        auto map = std::make_unique<PdPouMap>(host.get());
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            map->InsertAt(Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(i), PD_PROT_DEFAULT, GUID_NULL), &unit);
        benchmark::DoNotOptimize(map->GetCount());
        state.PauseTiming();
        // The map was given a raw pointer to the host, so it is destroyed first; both go while the
        // clock is paused.
        map.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_InsertUnits)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
