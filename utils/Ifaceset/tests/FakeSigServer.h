// A small in-memory signature server for the codec's tests, benchmark and fuzz target: a
// table of signatures with opcodes, compile formats and parameters, answering the calls that
// the instruction codec makes through the server's interfaces.
#pragma once

#include <Signserver/SigZelInterfaces.h>

#include <com/Bstr.h>
#include <com/ComPtr.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zeltest
{

// Objects of the table live as long as the table; the reference counts only serve the
// callers' CComPtrs.
class FakeUnknownBase
{
protected:
    // Starts at 1 for the table's own hold. Balanced AddRef and Release calls bring it back to 1.
    ULONG m_nRefs = 1;
};

// Plain values behind one parameter. Tests fill them in, and the fake objects below hand them out
// unchanged.
struct FakeParam
{
    int size = 2;
    eSIGZel_LITERAL_TYPE defaultType = eSIGZel_LITERAL_UNSIGNED;
    eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
    // A bit mask, with one bit for each permitted memory area; 0 permits none.
    DWORD areas = 0;
    DWORD dataTypes = 0;
};

// Keeps its own copy of a FakeParam and answers the read calls from it. Calls without an answer
// here return E_NOTIMPL. The getters write straight through the pointer they are given, so a
// caller must pass a valid one.
class FakeParameter final : public ISigZelParameter, FakeUnknownBase
{
public:
    explicit FakeParameter(const FakeParam& param) : m_Param(param) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        // IUnknown and the parameter interface lead to the same pointer. It is cast to the
        // interface before it becomes a void pointer, because the object has two bases and the
        // caller will read the result as that interface.
        if (riid == IUnknown::iid || riid == ISigZelParameter::iid)
        {
            *ppv = static_cast<ISigZelParameter*>(this);
            // The caller now owns one reference and has to release it.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    // Deletes nothing even at 0: a unique_ptr in the signature owns the object, and a delete here
    // would destroy it twice.
    ULONG Release() override { return --m_nRefs; }

    HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetName(LPCOLESTR) override { return E_NOTIMPL; }
    // The comma first stores the value and then makes S_OK the returned result. The other one-line
    // getters work in the same way.
    HRESULT GetVarType(eSIGZel_VAR_TYPE* p) override { return *p = m_Param.varType, S_OK; }
    HRESULT SetVarType(eSIGZel_VAR_TYPE) override { return E_NOTIMPL; }
    HRESULT GetDataTypes(DWORD* p) override { return *p = m_Param.dataTypes, S_OK; }
    HRESULT SetDataTypes(DWORD) override { return E_NOTIMPL; }
    HRESULT SetMemoryAreas(DWORD) override { return E_NOTIMPL; }
    HRESULT GetDefStatusFormat(eSIGZel_LITERAL_TYPE* p) override { return *p = m_Param.defaultType, S_OK; }
    HRESULT SetDefStatusFormat(eSIGZel_LITERAL_TYPE) override { return E_NOTIMPL; }
    HRESULT GetSize(int* p) override { return *p = m_Param.size, S_OK; }
    HRESULT GetAddrRangeQual(int*) override { return E_NOTIMPL; }

    FakeParam m_Param;
};

// Describes one row of the table. id and opcode are the two keys that the server searches by.
struct FakeSig
{
    int id = 0;
    // -1 means that there is no opcode, and GetOpCode then fails. Zero cannot serve for this,
    // because LD uses opcode 0.
    int opcode = -1;
    eSIGZel_COMPILE_FORMAT format = eSIGZel_COMPILE_FORMAT_NONE;
    // Only the pointer is copied with the struct, so the text must outlive the server. String
    // literals do.
    const char* name = "";
    std::vector<FakeParam> params;
    int edgeBit = 0;
};

// Holds a FakeSig and one FakeParameter object for each of its parameters. The parameter calls
// read those objects and not m_Sig.params, so changing that list after construction has no effect
// on the answers.
class FakeSignature final : public ISigZelSignature, FakeUnknownBase
{
public:
    explicit FakeSignature(const FakeSig& sig) : m_Sig(sig)
    {
        // Each parameter gets its own heap object, so interface pointers already handed out stay
        // valid wherever the vector keeps its elements.
        for (const FakeParam& param : sig.params)
            m_Params.push_back(std::make_unique<FakeParameter>(param));
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        // Follows the same rules as FakeParameter: a known interface gains a reference, and an
        // unknown one yields a null pointer with E_NOINTERFACE.
        if (riid == IUnknown::iid || riid == ISigZelSignature::iid)
        {
            *ppv = static_cast<ISigZelSignature*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override { return --m_nRefs; }

    HRESULT GetInstId(int* p) override { return *p = m_Sig.id, S_OK; }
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
    HRESULT GetRunModeEdgeBit(int* p) override { return *p = m_Sig.edgeBit, S_OK; }
    HRESULT HasPowerFlowIn(int*) override { return E_NOTIMPL; }
    HRESULT HasPowerFlowOut(int*) override { return E_NOTIMPL; }
    HRESULT GetGuid(GUID**) override { return E_NOTIMPL; }
    HRESULT GetParameterCount(int* p) override { return *p = static_cast<int>(m_Params.size()), S_OK; }
    HRESULT GetParameter(int index, ISigZelParameter** pp) override
    {
        // The output pointer must be null on entry. One that still holds an object is refused, so
        // a reference the caller owns is not overwritten and lost.
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        // A bad index gives E_INVALIDARG here, while the calls below that return a single property
        // give SIGZEL_E_NOT_FOUND.
        if (!Valid(index))
            return E_INVALIDARG;
        *pp = m_Params[static_cast<std::size_t>(index)].get();
        (*pp)->AddRef();
        return S_OK;
    }
    HRESULT GetParameterName(int, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetParameterSize(int index, int* p) override
    {
        // The value is written only when the index is valid; otherwise the caller's variable keeps
        // what it had. The next four getters follow the same pattern.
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
    HRESULT GetParamProfileInfo(int*, int*, int*, int*, int*, int*, int*, int*, int) override { return E_NOTIMPL; }
    HRESULT SetGuid(REFGUID) override { return E_NOTIMPL; }
    HRESULT SetEditors(int) override { return E_NOTIMPL; }
    HRESULT SetExecutionStatusScheme(int) override { return E_NOTIMPL; }
    HRESULT CopyTo(ISigZelSignature*) override { return E_NOTIMPL; }
    HRESULT DeleteAllParameters() override { return E_NOTIMPL; }
    HRESULT AddParameter(ISigZelParameter*, int*) override { return E_NOTIMPL; }
    HRESULT InsertParameterAt(int, ISigZelParameter*) override { return E_NOTIMPL; }

    // Public because the server reads id, opcode, format and name directly when it searches.
    FakeSig m_Sig;

private:
    // Negative indexes are refused as well, and a signature without parameters, such as MEND,
    // refuses index 0 too.
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_Params.size()); }
    // Does no checking of its own, so Valid must have accepted the index first.
    const FakeParam& Param(int index) const { return m_Params[static_cast<std::size_t>(index)]->m_Param; }

    std::vector<std::unique_ptr<FakeParameter>> m_Params;
};

// Keeps instructions and subroutines in two separate tables. Lookups go through ById, ByOpcode or
// the subroutine map, and HandOut turns what they find into a counted interface pointer or an
// error code.
class FakeSigServer final : public ISigZelServer, FakeUnknownBase
{
public:
    FakeSigServer() = default;
    // Pointers handed out lead to signatures owned by this one object, so the server is passed by
    // reference.
    FakeSigServer(const FakeSigServer&) = delete;
    FakeSigServer& operator=(const FakeSigServer&) = delete;

    // Duplicates are not rejected. The searches run from the front, so the row added first is the
    // one found.
    void AddInstruction(const FakeSig& sig) { m_Instructions.push_back(std::make_unique<FakeSignature>(sig)); }
    // The signature of subroutine number subId (its parameter 0 is the subroutine itself).
    void AddSubroutine(int subId, const FakeSig& sig) { m_Subroutines[subId] = std::make_unique<FakeSignature>(sig); }
    // Just remembers what SetRunModeEditMode was given; no lookup depends on it.
    int m_nRunModeEdit = 0;

    // The instructions of the table, in the order they were added.
    const std::vector<std::unique_ptr<FakeSignature>>& Instructions() const { return m_Instructions; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (riid == IUnknown::iid || riid == ISigZelServer::iid)
        {
            *ppv = static_cast<ISigZelServer*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override { return --m_nRefs; }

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
    HRESULT SetRunModeEditMode(int mode) override { return m_nRunModeEdit = mode, S_OK; }
    HRESULT GetRunModeEditMode(int* p) override { return *p = m_nRunModeEdit, S_OK; }
    HRESULT UpdateOpcodeSupport(IDeviceZelOpcode*) override { return E_NOTIMPL; }
    HRESULT GetCPUSupportsENO(int*) override { return E_NOTIMPL; }
    HRESULT GetSignature(int instId, int subId, ISigZelSignature** pp) override
    {
        // The same rule as in GetParameter: the output pointer has to be null on entry.
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        FakeSignature* pSig = nullptr;
        // Id 1001 is the call instruction, and a subId other than -1 selects the signature of the
        // called subroutine. With FillTable's data, (1001, 5) gives SBR_5, (1001, -1) gives the
        // CALL row, and (1001, 6) is not found.
        if (instId == 1001 && subId != -1)
        {
            auto it = m_Subroutines.find(subId);
            if (it != m_Subroutines.end())
                pSig = it->second.get();
        }
        else
        {
            pSig = ById(instId);
        }
        return HandOut(pSig, pp);
    }
    HRESULT GetSubroutineSignature(int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetLibrarySignatureByIndex(int, int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByID(int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByOpcode(int opcode, ISigZelSignature** pp) override
    {
        if (pp == nullptr || *pp != nullptr)
            return E_POINTER;
        return HandOut(ByOpcode(opcode), pp);
    }
    HRESULT GetInstructionSignatureCount(int*) override { return E_NOTIMPL; }
    HRESULT GetInstructionSignatureByIndex(int, ISigZelSignature**) override { return E_NOTIMPL; }
    HRESULT HasASignature(int, int, int*) override { return E_NOTIMPL; }
    HRESULT GetSignatureParameter(int, int, int, ISigZelParameter**) override { return E_NOTIMPL; }
    HRESULT GetSignatureParameterCount(int, int, int*) override { return E_NOTIMPL; }
    // Looks only in the instruction table and ignores the subroutine number, so id 1001 is named
    // "CALL" whichever subroutine is meant. The caller owns the returned string and frees it with
    // SysFreeString.
    HRESULT GetSignatureName(int instId, int, BSTR* p) override
    {
        FakeSignature* pSig = ById(instId);
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        std::u16string wide;
        // Going through unsigned char keeps a byte above 127 from turning negative and widening to
        // a wrong character.
        for (const char* c = pSig->m_Sig.name; *c != 0; ++c)
            wide += static_cast<char16_t>(static_cast<unsigned char>(*c));
        *p = SysAllocString(wide.c_str());
        return S_OK;
    }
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
    HRESULT GetOpCode(int instId, int subId, int numOperands, int* p) override
    {
        // A call has two opcodes. Operand 0 is the subroutine itself, so fewer than two operands
        // means that no arguments are passed, which gives 0xD5. With subId 5 and four operands the
        // result is 0xFE23; with subId -1 it is 0xD5 whatever the count.
        if (instId == 1001)
        {
            *p = numOperands < 2 || subId == -1 ? 0xD5 : 0xFE23;
            return S_OK;
        }
        FakeSignature* pSig = ById(instId);
        // An unknown id and a row without an opcode give the same E_FAIL, so a caller cannot tell
        // them apart.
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
        // The opcode exists but has no format. This is E_FAIL, distinct from the
        // SIGZEL_E_NOT_FOUND of an unknown opcode; the NOFMT row takes this path.
        if (pSig->m_Sig.format == eSIGZel_COMPILE_FORMAT_NONE)
            return E_FAIL;
        *p = pSig->m_Sig.format;
        return S_OK;
    }
    HRESULT AddSignature(int, int, LPCOLESTR, ISigZelSignature*) override { return E_NOTIMPL; }
    HRESULT ChangeSignatureName(int, int, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT MoveSubroutine(int, int) override { return E_NOTIMPL; }
    HRESULT RemoveByInstId(int, int) override { return E_NOTIMPL; }

private:
    // Searches the instructions only. The ids of subroutine signatures are never compared, so
    // SBR_5 with id 5 cannot be found this way.
    FakeSignature* ById(int id) const
    {
        for (const auto& pSig : m_Instructions)
        {
            if (pSig->m_Sig.id == id)
                return pSig.get();
        }
        return nullptr;
    }
    // Scans in the order of adding, like ById. The table is small, so no index is kept.
    FakeSignature* ByOpcode(int opcode) const
    {
        for (const auto& pSig : m_Instructions)
        {
            if (pSig->m_Sig.opcode == opcode)
                return pSig.get();
        }
        return nullptr;
    }
    // The one way a signature leaves the server: the caller receives a reference it must release.
    // When nothing was found the output pointer stays null, as it was on entry.
    static HRESULT HandOut(FakeSignature* pSig, ISigZelSignature** pp)
    {
        if (pSig == nullptr)
            return SIGZEL_E_NOT_FOUND;
        *pp = pSig;
        pSig->AddRef();
        return S_OK;
    }

    // Holding pointers keeps each signature at its address while the vector grows, so instructions
    // can still be added after some have been handed out.
    std::vector<std::unique_ptr<FakeSignature>> m_Instructions;
    // One signature for each subroutine number. Adding a number again destroys the earlier
    // signature, so pointers to it must no longer be in use.
    std::map<int, std::unique_ptr<FakeSignature>> m_Subroutines;
};

// Ids, opcodes and parameters of the small instruction table that the codec's tests use.
namespace fakesig
{

// The flags combine to 0x26F3, the areas that the table's bit operands accept.
inline constexpr DWORD kBitAreas = 0x1 | 0x2 | 0x20 | 0x40 | 0x80 | 0x200 | 0x400 | 0x10 | 0x2000;
// Covers the low 16 bits only. The masks 0x20000 and 0x40000 used by CALL and ATCH below lie
// outside it.
inline constexpr DWORD kAnyAreas = 0xFFFF;

// Defaults suit an ordinary input operand. The arguments go by position, so a row that sets the
// direction must also spell out the type and the areas.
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
    // Builds a FakeSig from one table row. An edge bit of 0 is assumed unless the row ends with
    // another value.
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
    // Shared by the plain bit instructions; each row gets its own copy.
    const auto bit = Param(1, eSIGZel_LITERAL_BOOL, kBitAreas);
    add(1, 0, eSIGZel_COMPILE_FORMAT_A, "LD", {bit});
    add(2, 1, eSIGZel_COMPILE_FORMAT_A, "A", {bit});
    add(3, 3, eSIGZel_COMPILE_FORMAT_A, "O", {bit});
    add(8, 7, eSIGZel_COMPILE_FORMAT_A, "LDN", {bit});
    add(20, 0x87, eSIGZel_COMPILE_FORMAT_B, "LDI", {bit});
    // Accepts area 0x400 alone, so a bit from any other area does not match its mask.
    add(21, 0xDB, eSIGZel_COMPILE_FORMAT_B, "LSCR", {Param(1, eSIGZel_LITERAL_BOOL, 0x400)});
    // The closing 1 sets the edge bit, which GetRunModeEdgeBit reports. EU and EC are the only
    // rows that have it.
    add(30, 0x90, eSIGZel_COMPILE_FORMAT_C, "EU", {Param(2)}, 1);
    add(31, 0x93, eSIGZel_COMPILE_FORMAT_C, "EC", {Param(2), Param(2)}, 1);
    // Has no parameters, which covers an instruction that is nothing but its opcode.
    add(32, 0xDE, eSIGZel_COMPILE_FORMAT_C, "MEND", {});
    add(40, 0xA0, eSIGZel_COMPILE_FORMAT_D, "MOVW",
        {Param(4, eSIGZel_LITERAL_SIGNED), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(41, 0xA1, eSIGZel_COMPILE_FORMAT_D, "MOVB", {Param(2, eSIGZel_LITERAL_HEX), Param(2)});
    add(42, 0xA2, eSIGZel_COMPILE_FORMAT_D, "MOVD", {Param(8), Param(8)});
    add(44, 0xA3, eSIGZel_COMPILE_FORMAT_D, "INCW", {Param(4, eSIGZel_LITERAL_SIGNED)});
    // The first operand is limited to area 0x40. TOF has the same operands under format I, so the
    // pair differs in format and opcode only.
    add(855, 0xA6, eSIGZel_COMPILE_FORMAT_D, "TON",
        {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x40), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(700, 0xA8, eSIGZel_COMPILE_FORMAT_D, "CTU",
        {Param(4, eSIGZel_LITERAL_SIGNED, 0x80), Param(4, eSIGZel_LITERAL_SIGNED)});
    // Mask 0x40000 is not part of kAnyAreas, so the first operand is kept apart from ordinary
    // memory operands.
    add(755, 0xB0, eSIGZel_COMPILE_FORMAT_D, "ATCH", {Param(2, eSIGZel_LITERAL_UNSIGNED, 0x40000), Param(2)});
    add(43, 0xFE05, eSIGZel_COMPILE_FORMAT_I, "MOVR", {Param(8, eSIGZel_LITERAL_REAL), Param(8, eSIGZel_LITERAL_REAL)});
    add(856, 0xFE0F, eSIGZel_COMPILE_FORMAT_I, "TOF",
        {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x40), Param(4, eSIGZel_LITERAL_SIGNED)});
    // Mixes operand sizes 4, 8 and 1 in one instruction, so each operand has to be handled by its
    // own size.
    add(50, 0xFE30, eSIGZel_COMPILE_FORMAT_E, "TBL",
        {Param(4, eSIGZel_LITERAL_SIGNED), Param(8, eSIGZel_LITERAL_HEX), Param(1, eSIGZel_LITERAL_BOOL)});
    add(60, 0xF6, eSIGZel_COMPILE_FORMAT_F, "JMP", {Param(2)});
    // Shares its name with row 21 but has another id, opcode and format. Lookups use the id or the
    // opcode, so the two do not collide.
    add(61, 0xF7, eSIGZel_COMPILE_FORMAT_G, "LSCR", {Param(4)});
    add(62, 0xF8, eSIGZel_COMPILE_FORMAT_H, "SETD", {Param(8)});
    // Id 1001 and opcode 0xD5 must agree with the values written into GetSignature and GetOpCode.
    add(1001, 0xD5, eSIGZel_COMPILE_FORMAT_G, "CALL", {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x20000)});
    // GetOpCode returns 0xFE23 for a call with arguments, and this row is what lets
    // GetCompileFormat resolve that opcode, to format J.
    add(810, 0xFE23, eSIGZel_COMPILE_FORMAT_J, "CALLP", {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x20000)});
    add(70, 0xFE40, eSIGZel_COMPILE_FORMAT_J, "SCPY",
        {Param(4, eSIGZel_LITERAL_SIGNED), Param(16, eSIGZel_LITERAL_STRING), Param(8)});
    // GetOpCode succeeds for this row but GetCompileFormat fails, which lets a test reach the
    // error path between the two calls.
    add(71, 0xFE41, eSIGZel_COMPILE_FORMAT_NONE, "NOFMT", {});
    // A single-instruction counter with a power-flow pin, and a string compare.
    add(72, 0xFE42, eSIGZel_COMPILE_FORMAT_E, "CTUS",
        {Param(4, eSIGZel_LITERAL_SIGNED, 0x80), Param(32, eSIGZel_LITERAL_BOOL, 0), Param(4, eSIGZel_LITERAL_SIGNED)});
    add(73, 0xFE43, eSIGZel_COMPILE_FORMAT_I,
        "LDS==", {Param(16, eSIGZel_LITERAL_STRING), Param(16, eSIGZel_LITERAL_STRING)});

    // opcode and format keep their defaults, since a subroutine is called through id 1001 and has
    // no opcode of its own.
    FakeSig sub;
    sub.id = 5;
    sub.name = "SBR_5";
    // Parameter 0 uses the same 0x20000 mask as CALL. The three after it are one input, one in-out
    // string with data type mask 0x100000 and one output, so each direction occurs once among the
    // arguments.
    sub.params = {Param(4, eSIGZel_LITERAL_UNSIGNED, 0x20000),
                  Param(4, eSIGZel_LITERAL_SIGNED, kAnyAreas, eSIGZel_VAR_INPUT),
                  Param(16, eSIGZel_LITERAL_STRING, kAnyAreas, eSIGZel_VAR_IN_OUT, 0x100000),
                  Param(8, eSIGZel_LITERAL_UNSIGNED, kAnyAreas, eSIGZel_VAR_OUTPUT)};
    // The map key is the number that GetSignature receives as subId; it is not taken from sub.id,
    // so the two have to be kept equal by hand.
    server.AddSubroutine(5, sub);
}

} // namespace fakesig

} // namespace zeltest
