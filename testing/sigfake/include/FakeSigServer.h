// FakeSigServer: an in-memory signature server for the tests, benchmarks and fuzz targets of
// the instruction codec and the code model: a table of instruction signatures (ids, opcodes,
// compile formats, parameters), and subroutine signatures by number with their names, which a
// caller adds, renames, moves and removes as the project model does. Every other method is
// refused (FakeSigServerBase.h).
#pragma once

#include "FakeSigServerBase.h"

#include <com/Bstr.h>
#include <com/ComPtr.h>

#include <map>
#include <string>
#include <vector>

namespace zeltest
{

// One operand of a signature as plain data. The table below gives size 1 to the bit of LD, 2 to
// the operands of MOVB, 4 to those of MOVW and 8 to those of MOVD.
struct FakeParam
{
    int size = 2;
    eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_UNSIGNED;
    eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
    // A bit mask. 0 names no memory area, so a row that sets nothing here allows none.
    DWORD areas = 0;
    DWORD dataTypes = 0;
};

// Answers for one operand from its own copy of the row. The memory areas are not asked here but
// through the signature, by GetParameterMemoryAreas.
class FakeParameter final : public FakeComObject<FakeSigParameterBase>
{
public:
    explicit FakeParameter(const FakeParam& param) : m_Param(param) {}

    // The comma expression stores the value first and then yields S_OK. The pointer is written
    // without a check, so the caller must pass a valid one; the same holds for the short getters
    // below.
    HRESULT GetVarType(eSIGZel_VAR_TYPE* p) override { return *p = m_Param.varType, S_OK; }
    HRESULT GetDataTypes(DWORD* p) override { return *p = m_Param.dataTypes, S_OK; }
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE* p) override { return *p = m_Param.defaultType, S_OK; }
    HRESULT GetSize(int* p) override { return *p = m_Param.size, S_OK; }

    // Public because FakeSignature reads it directly for its per-index getters.
    FakeParam m_Param;
};

struct FakeSig
{
    int id = 0;
    // A negative opcode means the instruction has none: GetOpCode then answers E_FAIL.
    int opcode = -1;
    eSIGZel_COMPILE_FORMAT format = eSIGZel_COMPILE_FORMAT_NONE;
    // Only the pointer is kept, so the text must outlive the signature, as a string literal does.
    // It must not be null, because the name is read up to its terminating zero.
    const char* name = "";
    std::vector<FakeParam> params;
    int edgeBit = 0;
};

// Counted: the server keeps a reference to each signature of its table; one made by a caller
// (new FakeSignature) belongs to whoever holds it. Made without a row, it is the subroutine
// call's template, which the project model copies for each subroutine.
class FakeSignature final : public FakeComObject<FakeSignatureBase>
{
public:
    // The id must stay equal to FakeSigServer::kCall. The template has no parameters and no
    // opcode.
    FakeSignature() { m_Sig.id = 1001; }
    explicit FakeSignature(const FakeSig& sig) : m_Sig(sig)
    {
        // The getters answer from these objects and not from m_Sig.params, so changing
        // m_Sig.params after construction has no effect on them.
        for (const FakeParam& param : sig.params)
            m_Params.emplace_back(new FakeParameter(param));
    }

    HRESULT GetInstId(int* p) override { return *p = m_Sig.id, S_OK; }
    // Answers from the row itself, while the server's HasRunModeEdgeBit looks at
    // m_nEdgeBitInstruction instead.
    HRESULT GetRunModeEdgeBit(int* p) override { return *p = m_Sig.edgeBit, S_OK; }
    HRESULT GetParameterCount(int* p) override { return *p = static_cast<int>(m_Params.size()), S_OK; }
    HRESULT GetParameter(int index, ISigZelParameter** pp) override
    {
        // The target must be null on entry: writing over a pointer that still holds an object
        // would lose its reference.
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        // A bad index gives E_INVALIDARG here, but SIGZEL_E_NOT_FOUND in the per-index getters
        // that follow.
        if (!Valid(index))
            return E_INVALIDARG;
        *pp = m_Params[static_cast<std::size_t>(index)];
        (*pp)->AddRef();
        return S_OK;
    }
    HRESULT GetParameterSize(int index, int* p) override
    {
        // On a bad index *p keeps its old value, so a caller has to look at the result before
        // using it.
        return Valid(index) ? (*p = Param(index).size, S_OK) : SIGZEL_E_NOT_FOUND;
    }
    HRESULT GetParameterDefStatusType(int index, eSIGZel_LITERAL_TYPE* p) override
    {
        return Valid(index) ? (*p = Param(index).defaultType, S_OK) : SIGZEL_E_NOT_FOUND;
    }
    HRESULT GetParameterVarType(int index, eSIGZel_VAR_TYPE* p) override
    {
        return Valid(index) ? (*p = Param(index).varType, S_OK) : SIGZEL_E_NOT_FOUND;
    }
    HRESULT GetParameterMemoryAreas(int index, DWORD* p) override
    {
        return Valid(index) ? (*p = Param(index).areas, S_OK) : SIGZEL_E_NOT_FOUND;
    }
    HRESULT GetParameterDataTypes(int index, DWORD* p) override
    {
        return Valid(index) ? (*p = Param(index).dataTypes, S_OK) : SIGZEL_E_NOT_FOUND;
    }
    HRESULT SetEditors(int editors) override
    {
        m_nEditors = editors;
        return S_OK;
    }
    HRESULT SetGuid(REFGUID guid) override
    {
        m_Guid = guid;
        return S_OK;
    }
    HRESULT CopyTo(ISigZelSignature* pTarget) override
    {
        // The cast gives null both for a null target and for a signature of another class, so both
        // end in E_NOINTERFACE.
        auto* pFake = dynamic_cast<FakeSignature*>(pTarget);
        if (pFake == nullptr)
            return E_NOINTERFACE;
        // Only the editors are carried over; the target keeps its own id, parameters and GUID.
        pFake->m_nEditors = m_nEditors;
        return S_OK;
    }

    FakeSig m_Sig;
    int m_nEditors = 7;
    GUID m_Guid = GUID_NULL;

private:
    // With n parameters the range is 0 to n - 1, so a signature without parameters has no valid
    // index.
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_Params.size()); }
    // Does no range check of its own: call Valid first.
    const FakeParam& Param(int index) const { return m_Params[static_cast<std::size_t>(index)]->m_Param; }

    std::vector<CComPtr<FakeParameter>> m_Params;
};

// Owned by the test, a fixture or a stand-in project (its reference count only serves the
// callers' holders), so that it can live on the stack.
class FakeSigServer final : public FakeOwnedObject<FakeSigServerBase>
{
public:
    // The name stands beside the signature because AddSignature receives the two separately, and a
    // rename changes this name alone.
    struct Entry
    {
        std::u16string name;
        CComPtr<ISigZelSignature> signature;
    };

    FakeSigServer() = default;
    FakeSigServer(const FakeSigServer&) = delete;
    FakeSigServer& operator=(const FakeSigServer&) = delete;

    // Duplicates are not refused. The lookups return the first match, so a second row with the
    // same id is not reached by id.
    void AddInstruction(const FakeSig& sig) { m_Instructions.emplace_back(new FakeSignature(sig)); }
    // The signature of subroutine number subId (its parameter 0 is the subroutine itself).
    void AddSubroutine(int subId, const FakeSig& sig)
    {
        std::u16string name;
        // Each byte becomes one UTF-16 unit. The step through unsigned char prevents sign
        // extension: byte 0xE9 becomes 0x00E9, not 0xFFE9 where char is signed.
        for (const char* c = sig.name; *c != 0; ++c)
            name += static_cast<char16_t>(static_cast<unsigned char>(*c));
        // An entry already under this number is replaced.
        m_Subroutines[subId] = Entry{name, CComPtr<ISigZelSignature>(new FakeSignature(sig))};
    }

    // The instructions of the table, in the order they were added.
    const std::vector<CComPtr<FakeSignature>>& Instructions() const { return m_Instructions; }

    HRESULT SetRunModeEditMode(int mode) override { return m_nRunModeEdit = mode, S_OK; }
    HRESULT GetRunModeEditMode(int* p) override { return *p = m_nRunModeEdit, S_OK; }
    // The rows' edgeBit is not consulted: EU (id 30) has it set in the table, yet the answer is 0
    // until m_nEdgeBitInstruction is 30.
    HRESULT HasRunModeEdgeBit(int instId, int, int* pEdgeBit) override
    {
        *pEdgeBit = instId == m_nEdgeBitInstruction ? 1 : 0;
        return S_OK;
    }
    // A subroutine's signature by its number; the call's template (a new signature each time)
    // when the table has no row of the call.
    HRESULT GetSignature(int instId, int subId, ISigZelSignature** pp) override
    {
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        // Subroutine number -1 stands for the call itself and falls through to the table. After
        // FillTable, number 5 finds SBR_5, while number 6 gives SIGZEL_E_NOT_FOUND.
        if (instId == kCall && subId != -1)
        {
            auto it = m_Subroutines.find(subId);
            if (it == m_Subroutines.end())
                return SIGZEL_E_NOT_FOUND;
            *pp = it->second.signature;
            (*pp)->AddRef();
            return S_OK;
        }
        // A call row in the table wins over the template, so after FillTable a request for 1001
        // and -1 returns the CALL row with its one parameter.
        if (FakeSignature* pSig = ById(instId))
            return HandOut(pSig, pp);
        if (instId != kCall)
            return SIGZEL_E_NOT_FOUND;
        *pp = new FakeSignature;
        (*pp)->AddRef();
        return S_OK;
    }
    HRESULT GetInstructionSignatureByOpcode(int opcode, ISigZelSignature** pp) override
    {
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        return HandOut(ByOpcode(opcode), pp);
    }
    HRESULT GetSignatureName(int instId, int, BSTR* p) override
    {
        // The subroutine number is ignored: for 1001 and 5 the answer is the table's "CALL", not
        // "SBR_5". The caller frees the returned BSTR with SysFreeString.
        FakeSignature* pSig = ById(instId);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        std::u16string wide;
        for (const char* c = pSig->m_Sig.name; *c != 0; ++c)
            wide += static_cast<char16_t>(static_cast<unsigned char>(*c));
        *p = SysAllocString(wide.c_str());
        return S_OK;
    }
    HRESULT GetOpCode(int instId, int subId, int numOperands, int* p) override
    {
        // The call has two opcodes and needs no table row for them. Subroutine 5 with one operand
        // gives 0xD5, and with its four operands 0xFE23; without a subroutine number it is 0xD5
        // whatever the count.
        if (instId == kCall)
        {
            *p = numOperands < 2 || subId == -1 ? 0xD5 : 0xFE23;
            return S_OK;
        }
        FakeSignature* pSig = ById(instId);
        // An unknown id and a row without an opcode give the same E_FAIL.
        if (pSig == nullptr || pSig->m_Sig.opcode < 0)
            return E_FAIL;
        *p = pSig->m_Sig.opcode;
        return S_OK;
    }
    HRESULT GetCompileFormat(int opcode, eSIGZel_COMPILE_FORMAT* p) override
    {
        FakeSignature* pSig = ByOpcode(opcode);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        // Keeps a known opcode without a format (E_FAIL) apart from an unknown opcode
        // (SIGZEL_E_NOT_FOUND).
        if (pSig->m_Sig.format == eSIGZel_COMPILE_FORMAT_NONE)
            return E_FAIL;
        *p = pSig->m_Sig.format;
        return S_OK;
    }
    HRESULT AddSignature(int instId, int subId, LPCOLESTR name, ISigZelSignature* pSignature) override
    {
        if (instId != kCall)
            return SIGZEL_E_NOT_FOUND;
        // Negative numbers are refused, which keeps -1 free for the call without a subroutine.
        if (subId < 0)
            return E_INVALIDARG;
        if (pSignature == nullptr)
            return E_POINTER;
        // Stores the caller's object itself with a reference, not a copy, so later changes to it
        // show through GetSignature. An existing entry is replaced, and the name must not be null.
        m_Subroutines[subId] = Entry{name, CComPtr<ISigZelSignature>(pSignature)};
        return S_OK;
    }
    HRESULT ChangeSignatureName(int instId, int subId, LPCOLESTR name) override
    {
        auto it = m_Subroutines.find(subId);
        if (instId != kCall || it == m_Subroutines.end())
            return SIGZEL_E_NOT_FOUND;
        it->second.name = name;
        return S_OK;
    }
    HRESULT MoveSubroutine(int oldSubId, int newSubId) override
    {
        auto it = m_Subroutines.find(oldSubId);
        if (it == m_Subroutines.end())
            return SIGZEL_E_NOT_FOUND;
        // A taken number is refused and both entries stay as they were. Moving a subroutine to its
        // own number fails here too.
        if (m_Subroutines.count(newSubId) != 0)
            return E_FAIL;
        // The copy comes before the erase, which invalidates the iterator; it also holds a
        // reference that keeps the signature alive in between.
        Entry entry = it->second;
        m_Subroutines.erase(it);
        m_Subroutines[newSubId] = entry;
        return S_OK;
    }
    HRESULT RemoveByInstId(int instId, int subId) override
    {
        // The id is tested first, so a request for another instruction erases nothing.
        if (instId != kCall || m_Subroutines.erase(subId) == 0)
            return SIGZEL_E_NOT_FOUND;
        return S_OK;
    }

    std::map<int, Entry> m_Subroutines;
    int m_nRunModeEdit = 0;
    // Set by the test to the one instruction that HasRunModeEdgeBit reports.
    int m_nEdgeBitInstruction = -1;

private:
    // The subroutine call's instruction id.
    static constexpr int kCall = 1001;

    // The returned pointer is borrowed: no reference is added, and the table keeps the object
    // alive.
    FakeSignature* ById(int id) const
    {
        for (const auto& pSig : m_Instructions)
        {
            if (pSig->m_Sig.id == id)
                return pSig;
        }
        return nullptr;
    }
    FakeSignature* ByOpcode(int opcode) const
    {
        for (const auto& pSig : m_Instructions)
        {
            if (pSig->m_Sig.opcode == opcode)
                return pSig;
        }
        return nullptr;
    }
    static HRESULT HandOut(FakeSignature* pSig, ISigZelSignature** pp)
    {
        // Takes the result of a lookup directly, so a miss becomes SIGZEL_E_NOT_FOUND here. The
        // caller has already checked pp.
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        *pp = pSig;
        pSig->AddRef();
        return S_OK;
    }

    std::vector<CComPtr<FakeSignature>> m_Instructions;
};

// Ids, opcodes and parameters of the small instruction table that the codec's tests use.
namespace fakesig
{

// The bits add up to 0x26F3.
inline constexpr DWORD kBitAreas = 0x1 | 0x2 | 0x20 | 0x40 | 0x80 | 0x200 | 0x400 | 0x10 | 0x2000;
// Covers the low 16 bits only. The areas 0x20000 of the calls and 0x40000 of ATCH lie outside it
// and must be named explicitly.
inline constexpr DWORD kAnyAreas = 0xFFFF;

inline FakeParam Param(int size, eSIGZel_LITERAL_TYPE type = eSIGZel_LITERAL_UNSIGNED, DWORD areas = kAnyAreas,
                       eSIGZel_VAR_TYPE var = eSIGZel_VAR_INPUT, DWORD dataTypes = 0)
{
    FakeParam param;
    param.size = size;
    param.defaultType = type;
    param.areas = areas;
    param.varType = var;
    param.dataTypes = dataTypes;
    return param;
}

// Fills the server with one instruction of every compile format and the special cases.
inline void FillTable(FakeSigServer& server)
{
    using P = FakeParam;
    // The names passed here are literals, so the pointer kept in each row stays valid.
    auto add =
        [&](int id, int opcode, eSIGZel_COMPILE_FORMAT format, const char* name, std::vector<P> params, int edgeBit = 0)
    {
        FakeSig sig;
        sig.id = id;
        sig.opcode = opcode;
        sig.format = format;
        sig.name = name;
        sig.params = std::move(params);
        sig.edgeBit = edgeBit;
        server.AddInstruction(sig);
    };
    const auto bit = Param(1, eSIGZel_LITERAL_BOOL, kBitAreas);
    add(1, 0, eSIGZel_COMPILE_FORMAT_A, "LD", {bit});
    add(2, 1, eSIGZel_COMPILE_FORMAT_A, "A", {bit});
    add(3, 3, eSIGZel_COMPILE_FORMAT_A, "O", {bit});
    add(8, 7, eSIGZel_COMPILE_FORMAT_A, "LDN", {bit});
    add(20, 0x87, eSIGZel_COMPILE_FORMAT_B, "LDI", {bit});
    // The name LSCR appears again with id 61, so ids and opcodes tell rows apart, not names.
    add(21, 0xDB, eSIGZel_COMPILE_FORMAT_B, "LSCR", {Param(1, eSIGZel_LITERAL_BOOL, 0x400)});
    add(30, 0x90, eSIGZel_COMPILE_FORMAT_C, "EU", {Param(2)}, 1);
    add(31, 0x93, eSIGZel_COMPILE_FORMAT_C, "EC", {Param(2), Param(2)}, 1);
    add(32, 0xDE, eSIGZel_COMPILE_FORMAT_C, "MEND", {});
    add(40, 0xA0, eSIGZel_COMPILE_FORMAT_D, "MOVW",
        {Param(4, eSIGZel_LITERAL_SIGNED), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(41, 0xA1, eSIGZel_COMPILE_FORMAT_D, "MOVB", {Param(2, eSIGZel_LITERAL_HEX), Param(2)});
    add(42, 0xA2, eSIGZel_COMPILE_FORMAT_D, "MOVD", {Param(8), Param(8)});
    add(44, 0xA3, eSIGZel_COMPILE_FORMAT_D, "INCW", {Param(4, eSIGZel_LITERAL_SIGNED)});
    add(855, 0xA6, eSIGZel_COMPILE_FORMAT_D, "TON",
        {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x40), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(700, 0xA8, eSIGZel_COMPILE_FORMAT_D, "CTU",
        {Param(4, eSIGZel_LITERAL_SIGNED, 0x80), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(755, 0xB0, eSIGZel_COMPILE_FORMAT_D, "ATCH", {Param(2, eSIGZel_LITERAL_UNSIGNED, 0x40000), Param(2)});
    add(43, 0xFE05, eSIGZel_COMPILE_FORMAT_I, "MOVR", {Param(8, eSIGZel_LITERAL_REAL), Param(8, eSIGZel_LITERAL_REAL)});
    // Takes the same operands as TON but another format, so the two differ in encoding alone.
    add(856, 0xFE0F, eSIGZel_COMPILE_FORMAT_I, "TOF",
        {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x40), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(50, 0xFE30, eSIGZel_COMPILE_FORMAT_E, "TBL",
        {Param(4, eSIGZel_LITERAL_SIGNED), Param(8, eSIGZel_LITERAL_HEX), Param(1, eSIGZel_LITERAL_BOOL)});
    add(60, 0xF6, eSIGZel_COMPILE_FORMAT_F, "JMP", {Param(2)});
    add(61, 0xF7, eSIGZel_COMPILE_FORMAT_G, "LSCR", {Param(4)});
    add(62, 0xF8, eSIGZel_COMPILE_FORMAT_H, "SETD", {Param(8)});
    add(1001, 0xD5, eSIGZel_COMPILE_FORMAT_G, "CALL", {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x20000)});
    // Gives the second opcode of GetOpCode's call a row, so that 0xFE23 can be looked up for its
    // signature and format.
    add(810, 0xFE23, eSIGZel_COMPILE_FORMAT_J, "CALLP", {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x20000)});
    add(70, 0xFE40, eSIGZel_COMPILE_FORMAT_J, "SCPY",
        {Param(4, eSIGZel_LITERAL_SIGNED), Param(16, eSIGZel_LITERAL_STRING), Param(8)});
    // The row that reaches the E_FAIL branch of GetCompileFormat.
    add(71, 0xFE41, eSIGZel_COMPILE_FORMAT_NONE, "NOFMT", {});
    // A single-instruction counter with a power-flow pin, and a string compare.
    add(72, 0xFE42, eSIGZel_COMPILE_FORMAT_E, "CTUS",
        {Param(4, eSIGZel_LITERAL_SIGNED, 0x80), Param(32, eSIGZel_LITERAL_BOOL, 0), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(73, 0xFE43, eSIGZel_COMPILE_FORMAT_I,
        "LDS==", {Param(16, eSIGZel_LITERAL_STRING), Param(16, eSIGZel_LITERAL_STRING)});

    FakeSig sub;
    // GetInstId of this signature therefore answers 5, the subroutine's number, and not 1001.
    sub.id = 5;
    sub.name = "SBR_5";
    // Parameter 0 is followed by one input, one in-out and one output, so a full call has four
    // operands.
    sub.params = {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x20000),
                  Param(4, eSIGZel_LITERAL_SIGNED, kAnyAreas, eSIGZel_VAR_INPUT),
                  Param(16, eSIGZel_LITERAL_STRING, kAnyAreas, eSIGZel_VAR_IN_OUT, 0x100000),
                  Param(8, eSIGZel_LITERAL_UNSIGNED, kAnyAreas, eSIGZel_VAR_OUTPUT)};
    server.AddSubroutine(5, sub);
}

} // namespace fakesig

} // namespace zeltest
