// Tests of the model operand list: stored form, symbol switching, calls, program status and the
// checks and fixes against an instruction's signature.
#include "Sysbase/code/PdOperandList.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/symbols/PdLocTable.h"

#include "FakeSigServerBase.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The area comes in as a plain DWORD and is cast here, so tests can pass AREA_ constants without a
// cast of their own. A call without a mode gives a direct address; the indirect and address-of
// cases name theirs.
ADDRESS_STRUCT Addr(DWORD area, OPERAND_SIZE size, DWORD offset, ADDRESSING_MODE mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT a;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    a.m_eMode = mode;
    return a;
}

// Sets the numeric member and leaves any text to the caller. The value goes in as given, without
// sign extension: Lit(0xFFFF, LITERAL_SIGNED) holds 0xFFFF in m_ulValue, not 0xFFFFFFFF.
LITERAL_STRUCT Lit(DWORD value, LITERAL_TYPE type = LITERAL_UNSIGNED, OPERAND_SIZE size = OPSIZE_WORD)
{
    LITERAL_STRUCT l;
    l.m_eType = type;
    l.m_eSize = size;
    l.m_Data.m_ulValue = value;
    return l;
}

// A signature whose parameters are given as (memory areas, data types, size).
struct Param
{
    // A mask of AREA_ bits, which may also hold AREA_CONSTANT and AREA_INDIRECT. The unit
    // parameter in the Validate test has 0 here and is described by its data type alone.
    DWORD areas;
    DWORD types;
    int size;
};

// A parameter's index is its position in the vector handed to the constructor, so a test's operand
// slot i is meant to be matched with entry i of its list. The tests keep the object on the stack.
class FakeSignature final : public zeltest::FakeSignatureBase
{
public:
    explicit FakeSignature(std::vector<Param> params) : m_Params(std::move(params)) {}

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    // The count is a constant and Release deletes nothing, because the tests hold the signature as
    // a local variable whose lifetime is that of the test body.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetParameterCount(int* pCount) override
    {
        *pCount = static_cast<int>(m_Params.size());
        return S_OK;
    }
    HRESULT GetParameterMemoryAreas(int index, DWORD* pAreas) override
    {
        // Both ends are checked before the cast to size_t, since a negative index would otherwise
        // become a huge one. On failure the output is left unwritten, so a caller must look at the
        // result before it reads the value.
        if (index < 0 || index >= static_cast<int>(m_Params.size()))
            return SIGZEL_E_NOT_FOUND;
        *pAreas = m_Params[static_cast<size_t>(index)].areas;
        return S_OK;
    }
    HRESULT GetParameterDataTypes(int index, DWORD* pTypes) override
    {
        if (index < 0 || index >= static_cast<int>(m_Params.size()))
            return SIGZEL_E_NOT_FOUND;
        *pTypes = m_Params[static_cast<size_t>(index)].types;
        return S_OK;
    }
    HRESULT GetParameterSize(int index, int* pSize) override
    {
        if (index < 0 || index >= static_cast<int>(m_Params.size()))
            return SIGZEL_E_NOT_FOUND;
        *pSize = m_Params[static_cast<size_t>(index)].size;
        return S_OK;
    }

private:
    std::vector<Param> m_Params;
};

// A project's symbols: table 3003/0 with Start = I0.0, Speed = VW10, Limit = 100 (constant),
// Sub = SBR3 (a unit symbol); the unit's locals: IN bit "en2" at L0.0 and TEMP word "tmp" at
// LW1.
struct SymbolFixture
{
    PdGlbTableMap globals;
    PdLocTable locals;
    // Holds raw pointers to the two members above. A copied or moved fixture would still point at
    // the tables of the first one, so use the fixture in place and keep it alive as long as the
    // context is in use.
    PdSymbolContext context;

    SymbolFixture()
    {
        PdGlbTable table;
        table.SetName("Table 1");
        auto add = [&](const char* name, const COperand& value)
        {
            PdGlobal g;
            g.SetName(PdString(name));
            g.SetValue(value);
            table.Add(g);
        };
        // One operand is reused for the address symbols: each SetAddress replaces the address that
        // the add before it has already put into the table.
        COperand v;
        v.SetAddress(Addr(AREA_I, OPSIZE_BIT, 0));
        add("Start", v);
        v.SetAddress(Addr(AREA_V, OPSIZE_WORD, 10));
        add("Speed", v);
        // The constant gets an operand of its own, so nothing of the addresses set in v goes along
        // with it. Kind and literal are written directly into the fields.
        COperand c;
        c.m_nKind = OPERAND_LITERAL;
        c.m_Literal = Lit(100, LITERAL_SIGNED, OPSIZE_WORD);
        add("Limit", c);
        // The same address as the operand "sub" in the symbol switching test. That operand has a
        // matching symbol and must still stay an address, because the symbol names a unit.
        v.SetAddress(Addr(AREA_SBR, OPSIZE_WORD, 3));
        add("Sub", v);
        globals.InsertAt(Pd_ID(3003, 0, PD_PROT_DEFAULT, GUID_NULL), table);

        PdLocal in;
        in.SetName(PdString("en2"));
        in.SetVarType(VAR_IN);
        in.SetEditable(1);
        in.SetAddress(Addr(AREA_L, OPSIZE_BIT, 0));
        locals.Add(&in);
        PdLocal temp;
        temp.SetName(PdString("tmp"));
        temp.SetVarType(VAR_TEMP);
        temp.SetEditable(1);
        temp.SetAddress(Addr(AREA_L, OPSIZE_WORD, 1));
        locals.Add(&temp);

        context.m_pGlobals = &globals;
        context.m_pLocals = &locals;
    }
};

// Covers an indirect address, an empty slot, a signed literal and a local variable with the
// address-of mode, so each record carries at least one value that differs from a plain default
// operand.
TEST(PdOperandListTest, StoredFormRoundTripsEveryKindAndEmptySlots)
{
    PdOperandList list;
    PdAddressOperand address(Addr(AREA_V, OPSIZE_DWORD, 300, ADDR_INDIRECT));
    address.SetLineOffset(7);
    PdLiteralOperand literal(Lit(0xFFFF, LITERAL_SIGNED));
    PdVariableOperand variable;
    variable.SetName(PdString("Motor_On"));
    variable.SetScope(PD_SCOPE_LOCAL);
    variable.SetAddressingMode(ADDR_ADDRESSOF);
    variable.SetLineOffset(12);
    list.Add(&address);
    // A null operand is not skipped: it takes a slot of its own. This is why the count below is 4
    // and the literal sits at index 2.
    list.Add(nullptr);
    list.Add(&literal);
    list.Add(&variable);

    CCompMemFile file;
    list.Store(file);
    // Store leaves the position behind the last byte written, and Retrieve reads from the current
    // position, so without this step there would be nothing to read.
    file.SeekToBegin();
    PdOperandList back;
    back.Retrieve(file);
    // Retrieve has to use up exactly what Store wrote. One byte too few or too many would shift
    // whatever follows the list in a longer stream.
    EXPECT_EQ(file.GetRemaining(), 0u);

    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_TRUE(back == list);
    EXPECT_EQ(back.GetAt(1), nullptr);
    // Line offset, scope and addressing mode are checked one by one as well, so the test does not
    // depend on which of them the comparison of lists looks at.
    EXPECT_EQ(back.GetModelAt(0)->GetLineOffset(), 7);
    EXPECT_EQ(static_cast<PdAddressOperand*>(back.GetAt(0))->GetAddress().m_ulOffset, 300u);
    const auto* pVar = dynamic_cast<const PdVariableOperand*>(back.GetAt(3));
    ASSERT_NE(pVar, nullptr);
    EXPECT_EQ(pVar->GetScope(), PD_SCOPE_LOCAL);
    EXPECT_EQ(pVar->GetAddressingMode(), ADDR_ADDRESSOF);
    EXPECT_EQ(pVar->GetLineOffset(), 12);
}

// A list read from its record, or copied whole, holds its operands in a first block of just
// as many: operands added after them, removed from among them, and the list emptied, refilled
// and copied again keep every operand whole.
TEST(PdOperandListTest, AListReadOrCopiedWholeGrowsAndShrinksPastItsFirstRoom)
{
    PdOperandList source;
    const PdAddressOperand address(Addr(AREA_V, OPSIZE_WORD, 10));
    const PdLiteralOperand literal(Lit(77));
    PdVariableOperand variable;
    variable.SetName(PdString("Pump"));
    source.Add(&address);
    source.Add(nullptr);
    source.Add(&literal);
    CCompMemFile file;
    source.Store(file);
    file.SeekToBegin();
    PdOperandList read;
    read.Retrieve(file);
    PdOperandList copied(source);
    // Both lists start with the same three slots (address, empty, literal) but came about in
    // different ways, one by Retrieve and one by the copy constructor. The same steps then run on
    // each.
    for (PdOperandList* pList : {&read, &copied})
    {
        SCOPED_TRACE(pList == &read ? "read" : "copied");
        // The reference list goes through the same additions and removals. A wrong index or a lost
        // operand in the list under test shows up as a difference from it.
        PdOperandList expected(source);
        for (DWORD n = 0; n < 5; ++n)
        {
            const PdAddressOperand more(Addr(AREA_M, OPSIZE_BYTE, n));
            pList->Add(&more);
            pList->Add(&variable);
            expected.Add(&more);
            expected.Add(&variable);
        }
        EXPECT_TRUE(*pList == expected);
        // Ten additions bring the list to 13 slots. Removing index 0 takes the address and moves
        // the empty slot to the front; removing index 1 then takes the literal. Eleven slots
        // remain, the first of them empty.
        pList->RemoveAt(0);
        expected.RemoveAt(0);
        pList->RemoveAt(1);
        expected.RemoveAt(1);
        EXPECT_TRUE(*pList == expected);
        // The empty slot at the front has no model operand to ask, hence the null check. Every
        // other operand must name this list as its container, whether it was there from the start
        // or added later.
        for (WORD i = 0; i < pList->GetCount(); ++i)
        {
            if (pList->GetAt(i) != nullptr)
            {
                EXPECT_EQ(pList->GetModelAt(i)->GetContainer(), pList) << i;
            }
        }
        // Taken before the list is emptied and compared once more after the refill, which shows
        // that the copy shares no operand with the list it was made from.
        const PdOperandList again(*pList);
        EXPECT_TRUE(again == expected);
        pList->Empty();
        EXPECT_TRUE(pList->IsBare());
        pList->Add(&literal);
        ASSERT_EQ(pList->GetCount(), 1);
        EXPECT_TRUE(*pList->GetAt(0) == literal);
        EXPECT_TRUE(again == expected);
    }
}

// An instruction's list is emptied and refilled all the time (the compilers, the macro
// engine): every round holds exactly what was put in, in its slots and at the index given,
// the emptied list is bare, and the operands' attached values go with them.
TEST(PdOperandListTest, EmptiedListsRefillWithExactlyTheNewOperands)
{
    // The same list serves all four rounds, while the expected list is built anew in each.
    // Anything left over from an earlier round would therefore make the two differ.
    PdOperandList list;
    PdLiteralOperand value(Lit(7));
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        PdOperandList expected;
        const DWORD base = static_cast<DWORD>(round * 10);
        PdAddressOperand status(Addr(AREA_V, OPSIZE_WORD, base));
        // The attached value has to travel with the copy that the list keeps; the count of 1
        // checked further down shows that it arrived once and that no value of an earlier round
        // was added to it.
        status.AddOperandPtr(&value);
        const PdAddressOperand second(Addr(AREA_M, OPSIZE_BIT, base + 1));
        const PdLiteralOperand constant(Lit(base + 2));
        PdVariableOperand variable;
        variable.SetName(PdString("Valve"));
        // Round by round more operands of each kind, so that the pool needs more blocks.
        for (int i = 0; i <= round; ++i)
        {
            for (PdOperandList* pList : {&list, &expected})
            {
                pList->Add(&status);
                pList->Add(&second);
                pList->Add(&constant);
                pList->Add(&variable);
            }
        }
        // Inserting past the end fills the gap with empty slots. In round 0 the list holds 4
        // operands, so the insert goes to index 6, slots 4 and 5 stay empty and the count becomes
        // 7; in round 3 it is 16 operands, index 18 and a count of 19.
        list.InsertAt(static_cast<WORD>(list.GetCount() + 2), &second);
        expected.Add(nullptr);
        expected.Add(nullptr);
        expected.Add(&second);
        EXPECT_TRUE(list == expected);
        ASSERT_NE(list.GetModelAt(0), nullptr);
        EXPECT_EQ(list.GetModelAt(0)->GetOperandPtrCnt(), 1);
        EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(0))->GetOffset(), base);
        list.Empty();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_TRUE(list.IsBare());
    }
}

namespace
{
// The operands of each kind a list may hold, all from its one pool: 'l' a constant, 'a' an
// address (with a status value, which only the operand's destruction frees), 'v' a symbol.
void Fill(PdOperandList& list, const char* kinds, DWORD base)
{
    // The number follows the position, so each operand can be told from its neighbours: Fill(list,
    // "lav", 900) adds the literal 900, the address VW901 with the status value 1901, and the
    // symbol "Sym902". Operands are appended; the list is not emptied first.
    DWORD n = base;
    for (const char* p = kinds; *p != 0; ++p, ++n)
    {
        if (*p == 'l')
        {
            const PdLiteralOperand constant(Lit(n));
            list.Add(&constant);
        }
        else if (*p == 'a')
        {
            PdAddressOperand address(Addr(AREA_V, OPSIZE_WORD, n));
            const PdLiteralOperand status(Lit(n + 1000));
            address.AddOperandPtr(&status);
            list.Add(&address);
        }
        else
        {
            PdVariableOperand symbol;
            symbol.SetName(PdString(("Sym" + std::to_string(n)).c_str()));
            list.Add(&symbol);
        }
    }
}
} // namespace

TEST(PdOperandListTest, SwappedListsKeepEveryOperandWhicheverPoolsEachOneUsed)
{
    // Lists that held different kinds, or none, or more than one block of the pool: every
    // operand moves with its pool to the other list and stays whole after the list it came
    // from is emptied, refilled and destroyed (a pool left behind would take it along).
    const char* const mixes[] = {"", "l", "a", "v", "aaa", "lav", "vvvvval"};
    // Every mix is paired with every mix, itself included, which makes 49 swaps. The empty mix
    // covers a swap in which one side, or both, has nothing to give.
    for (const char* mine : mixes)
    {
        for (const char* theirs : mixes)
        {
            SCOPED_TRACE(std::string("'") + mine + "' with '" + theirs + "'");
            PdOperandList list;
            // Called on both lists before their first operand goes in, so the swap is exercised
            // here on lists that do not report symbol uses.
            list.StopUseReports();
            // A list emptied after using a pool, then filled from others.
            Fill(list, "lav", 900);
            list.Empty();
            Fill(list, mine, 100);
            auto pOther = std::make_unique<PdOperandList>();
            pOther->StopUseReports();
            Fill(*pOther, theirs, 200);
            // These copies are taken before the swap and stand for what each list held. They own
            // their operands, so they stay usable as a reference after the other list is gone.
            PdOperandList wasMine(list);
            PdOperandList wasTheirs(*pOther);

            ASSERT_TRUE(list.SwapOperands(*pOther));
            EXPECT_TRUE(list == wasTheirs);
            EXPECT_TRUE(*pOther == wasMine);
            // The operands have changed lists, so their link to the container must have been
            // changed too. No null check is needed, because Fill never leaves an empty slot.
            for (WORD i = 0; i < list.GetCount(); ++i)
                EXPECT_EQ(list.GetModelAt(i)->GetContainer(), &list) << i;
            for (WORD i = 0; i < pOther->GetCount(); ++i)
                EXPECT_EQ(pOther->GetModelAt(i)->GetContainer(), pOther.get()) << i;

            // Emptying, refilling and destroying the other list puts its memory to new use. An
            // operand of this list that still lived there would be overwritten or freed, and the
            // comparison below would fail.
            pOther->Empty();
            Fill(*pOther, "lavlav", 300);
            pOther.reset();
            EXPECT_TRUE(list == wasTheirs);
            // The list must also be able to grow after the swap. Both sides get the same three
            // operands, numbered 400 to 402, so they must still be equal.
            Fill(list, "val", 400);
            Fill(wasTheirs, "val", 400);
            EXPECT_TRUE(list == wasTheirs);
            list.Empty();
            EXPECT_TRUE(list.IsBare());
        }
    }
}

// A failed read must not leave half a list behind: the exception is the report, and the list ends
// up empty whatever it held before.
TEST(PdOperandListTest, ShortOrUnknownRecordsThrowAndLeaveTheListEmpty)
{
    PdOperandList list;
    PdLiteralOperand literal(Lit(5));
    list.Add(&literal);
    CCompMemFile file;
    list.Store(file);
    const DWORD length = static_cast<DWORD>(file.GetLength());
    // The cuts leave one byte, four bytes and everything but the last byte, so the record ends
    // early at its start, further in and at its very end.
    for (DWORD cut : {1u, 4u, length - 1})
    {
        CCompMemFile shortFile;
        file.SeekToBegin();
        std::vector<BYTE> bytes(length);
        file.ReadBytes(bytes.data(), length);
        shortFile.Write(bytes.data(), cut);
        shortFile.SeekToBegin();
        PdOperandList back;
        // The list starts with an operand in it. The count of 0 afterwards therefore proves that
        // Retrieve drops the old content too, and not merely that nothing was added.
        back.Add(&literal);
        EXPECT_THROW(back.Retrieve(shortFile), CStatusException) << cut;
        EXPECT_EQ(back.GetCount(), 0) << cut;
    }
    CCompMemFile wrong;
    wrong.WriteByte(9);
    wrong.SeekToBegin();
    PdOperandList back;
    EXPECT_THROW(back.Retrieve(wrong), CStatusException);
}

// Add accepts an operand of the core class but keeps a model operand in its place, so GetModelAt
// and casts to the Pd classes work on whatever was added.
TEST(PdOperandListTest, CoreOperandsAreStoredAsModelOperandsAndCopiesAreDeep)
{
    PdOperandList list;
    CAddressOperand core(Addr(AREA_M, OPSIZE_BYTE, 4));
    list.Add(&core);
    ASSERT_NE(list.GetModelAt(0), nullptr);
    EXPECT_NE(dynamic_cast<PdAddressOperand*>(list.GetAt(0)), nullptr);

    PdOperandList copy(list);
    EXPECT_TRUE(copy == list);
    // Changing the copy must not reach the original: the copy goes to offset 5, the lists become
    // unequal, and the first list still has offset 4.
    static_cast<PdAddressOperand*>(copy.GetAt(0))->SetOffset(5);
    EXPECT_FALSE(copy == list);
    EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(0))->GetOffset(), 4u);
}

TEST(PdOperandListTest, SwitchToSymbolPrefersLocalsAndSkipsUnitSymbols)
{
    SymbolFixture f;
    PdOperandList list;
    // Slot by slot: VW10 has the symbol Speed, L0.0 is the local en2, VW12 has no symbol, SBR3 has
    // a unit symbol, and the last is the address of VW10.
    PdAddressOperand speed(Addr(AREA_V, OPSIZE_WORD, 10));
    PdAddressOperand local(Addr(AREA_L, OPSIZE_BIT, 0));
    PdAddressOperand none(Addr(AREA_V, OPSIZE_WORD, 12));
    PdAddressOperand sub(Addr(AREA_SBR, OPSIZE_WORD, 3));
    PdAddressOperand pointer(Addr(AREA_V, OPSIZE_WORD, 10, ADDR_ADDRESSOF));
    for (const CBaseOperand* p : std::initializer_list<const CBaseOperand*>{&speed, &local, &none, &sub, &pointer})
        list.Add(p);

    // Three operands change: slots 0, 1 and 4. The return value counts the operands switched, not
    // the slots looked at.
    EXPECT_EQ(list.SwitchToSymbol(f.context, 1), 3);
    // Fetched after the switch on purpose: an address and a variable are different classes, so the
    // slot now holds another object. For the same reason these pointers must not be used after
    // SwitchToValue below.
    const auto* p0 = dynamic_cast<const PdVariableOperand*>(list.GetAt(0));
    const auto* p1 = dynamic_cast<const PdVariableOperand*>(list.GetAt(1));
    const auto* p4 = dynamic_cast<const PdVariableOperand*>(list.GetAt(4));
    ASSERT_TRUE(p0 && p1 && p4);
    EXPECT_EQ(p0->GetName().m_Text.Str(), "Speed");
    EXPECT_TRUE(p0->IsGlobal());
    EXPECT_EQ(p1->GetName().m_Text.Str(), "en2");
    EXPECT_TRUE(p1->IsLocal());
    EXPECT_EQ(p4->GetAddressingMode(), ADDR_ADDRESSOF);
    EXPECT_NE(p0->GetOperandPtr(0), nullptr); // mode 1 keeps the address attached
    EXPECT_NE(dynamic_cast<const PdAddressOperand*>(list.GetAt(2)), nullptr);
    EXPECT_NE(dynamic_cast<const PdAddressOperand*>(list.GetAt(3)), nullptr);

    // And back: the same addresses, the address-of prefix kept.
    EXPECT_EQ(list.SwitchToValue(f.context, 0), 3);
    EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(0))->GetAddress(), speed.GetAddress());
    EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(1))->GetAddress(), local.GetAddress());
    EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(4))->GetAddressingMode(), ADDR_ADDRESSOF);
}

// Two names are tried: one that the table knows as a constant and one that it does not know, but
// which has an address attached.
TEST(PdOperandListTest, SwitchToValueResolvesConstantsAndFallsBackToTheAttachedValue)
{
    SymbolFixture f;
    PdOperandList list;
    PdVariableOperand limit;
    limit.SetName(PdString("Limit"));
    limit.SetScope(PD_SCOPE_GLOBAL);
    PdVariableOperand gone;
    gone.SetName(PdString("Gone"));
    gone.SetScope(PD_SCOPE_GLOBAL);
    PdAddressOperand written(Addr(AREA_V, OPSIZE_BYTE, 7));
    gone.AddOperandPtr(written);
    list.Add(&limit);
    list.Add(&gone);

    // With mode 0 an unknown name stays as it is, even though a value is attached to it. Only
    // "Limit" is replaced, by the literal 100 from the table.
    EXPECT_EQ(list.SwitchToValue(f.context, 0), 1);
    const auto* pLimit = dynamic_cast<const PdLiteralOperand*>(list.GetAt(0));
    ASSERT_NE(pLimit, nullptr);
    EXPECT_EQ(pLimit->GetLiteral().m_Data.m_ulValue, 100u);
    EXPECT_NE(dynamic_cast<const PdVariableOperand*>(list.GetAt(1)), nullptr);

    // Mode 1 lets the attached value step in, so "Gone" becomes VB7. The result is 1 and not 2,
    // because slot 0 is already a literal by now.
    EXPECT_EQ(list.SwitchToValue(f.context, 1), 1);
    const auto* pGone = dynamic_cast<const PdAddressOperand*>(list.GetAt(1));
    ASSERT_NE(pGone, nullptr);
    EXPECT_EQ(pGone->GetAddress().m_ulOffset, 7u);
}

TEST(PdOperandListTest, RenameAndRenumberCalls)
{
    PdOperandList list;
    PdVariableOperand global;
    global.SetName(PdString("Pump"));
    global.SetScope(PD_SCOPE_GLOBAL);
    // The same name with local scope. Renaming a call must leave it alone, since a local that
    // happens to share the name is a different symbol.
    PdVariableOperand local(global);
    local.SetScope(PD_SCOPE_LOCAL);
    PdAddressOperand call(Addr(AREA_SBR, OPSIZE_WORD, 3));
    PdAddressOperand other(Addr(AREA_SBR, OPSIZE_WORD, 4));
    list.Add(&global);
    list.Add(&local);
    list.Add(&call);
    list.Add(&other);

    EXPECT_EQ(list.RenameCall(PdString("Pump"), PdString("Pump_2")), 1);
    EXPECT_EQ(static_cast<PdVariableOperand*>(list.GetAt(0))->GetName().m_Text.Str(), "Pump_2");
    EXPECT_EQ(static_cast<PdVariableOperand*>(list.GetAt(1))->GetName().m_Text.Str(), "Pump");

    // The second part of the ID is compared with the operand's offset: SBR3 becomes SBR9, while
    // SBR4 does not match and keeps its number.
    EXPECT_EQ(list.RenumberCall(Pd_ID(1001, 3, PD_PROT_DEFAULT, GUID_NULL), Pd_ID(1001, 9, PD_PROT_DEFAULT, GUID_NULL)),
              1);
    EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(2))->GetOffset(), 9u);
    EXPECT_EQ(static_cast<PdAddressOperand*>(list.GetAt(3))->GetOffset(), 4u);
}

TEST(PdOperandListTest, ProgramStatusMarksAndExit)
{
    PdOperandList list;
    PdAddressOperand a(Addr(AREA_V, OPSIZE_BYTE, 1));
    // As the checks below show, the three arguments stand for actually, partially and indirectly
    // forced, in that order.
    a.SetForceFlags(1, 0, 1);
    a.SetValueOffset(8);
    PdLiteralOperand value(Lit(3));
    a.AddOperandPtr(value);
    list.Add(&a);

    struct Case
    {
        int flags;
        BOOL unscanned;
        BOOL boxError;
    };
    // Bit 0 clear means not scanned, so 0 gives unscanned without an error. 1 gives scanned, and 3
    // gives unscanned together with a box error. The order matters for the next step, which starts
    // from the state left by 3.
    for (const Case& c : {Case{0, TRUE, FALSE}, Case{1, FALSE, FALSE}, Case{3, TRUE, TRUE}})
    {
        list.SetStatusFlags(c.flags);
        EXPECT_EQ(list.GetModelAt(0)->IsUnScanned(), c.unscanned) << c.flags;
        EXPECT_EQ(list.GetModelAt(0)->IsBoxError(), c.boxError) << c.flags;
    }
    list.SetStatusFlags(2); // changes nothing
    EXPECT_TRUE(list.GetModelAt(0)->IsBoxError());

    // Read both before and after ExitStatus, which works because leaving the status changes the
    // operand in place and does not put a new one into the slot.
    const PdBaseOperand* pModel = list.GetModelAt(0);
    EXPECT_TRUE(pModel->IsActuallyForced());
    EXPECT_TRUE(pModel->IsIndirectlyForced());
    EXPECT_FALSE(pModel->IsPartiallyForced());
    EXPECT_EQ(pModel->GetOperandPtrCnt(), 1);

    // Leaving the status takes back all that it had put on the operand: force marks, the attached
    // value, the value offset (back to -1, meaning none) and the box error.
    list.ExitStatus();
    EXPECT_FALSE(pModel->IsActuallyForced());
    EXPECT_EQ(pModel->GetOperandPtr(0), nullptr);
    EXPECT_EQ(pModel->GetValueOffset(), -1);
    EXPECT_FALSE(pModel->IsBoxError());
}

TEST(PdOperandListTest, ExitRunModeEditRemovesOnlyTheEdgeBitOperand)
{
    PdOperandList list;
    // The cast picks the constructor that takes a signature parameter. Given a null parameter, it
    // makes an operand that is an edge bit and still in its initial state.
    PdAddressOperand edge(static_cast<ISigZelParameter*>(nullptr));
    EXPECT_TRUE(edge.IsEdgeBit());
    EXPECT_TRUE(edge.IsInitial());
    PdAddressOperand plain(Addr(AREA_V, OPSIZE_BIT, 0));
    list.Add(&plain);
    // Without an edge bit nothing is removed and the result is 0, so the plain bit address is not
    // mistaken for one.
    EXPECT_EQ(list.ExitRunModeEdit(), 0);
    // Goes in front of the plain operand, which moves to slot 1. After the removal the plain one
    // is back at slot 0, as the last check shows.
    list.InsertAt(0, &edge);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.ExitRunModeEdit(), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.GetModelAt(0)->IsEdgeBit());
}

TEST(PdOperandListTest, ValidateChecksEachOperandAgainstItsParameter)
{
    // IN: V/M bytes or constants; OUT: V words, indirect allowed; a unit parameter.
    FakeSignature signature({{AREA_V | AREA_M | AREA_CONSTANT, DT_BYTE, OPSIZE_BYTE},
                             {AREA_V | AREA_INDIRECT, DT_WORD, OPSIZE_WORD},
                             {0, DT_SBR, OPSIZE_WORD}});
    // The last two fields are the expected outcome: the flags that Validate sets and the status
    // that it returns.
    struct Case
    {
        const char* what;
        WORD index;
        COperand operand;
        DWORD flags;
        STATUSCODE status;
    };
    auto address = [](ADDRESS_STRUCT a)
    {
        COperand o;
        o.SetAddress(a);
        return o;
    };
    COperand literal;
    literal.m_nKind = OPERAND_LITERAL;
    literal.m_Literal = Lit(4, LITERAL_UNSIGNED, OPSIZE_BYTE);
    // The address itself would suit parameter 0, as the first case shows. Its flag alone decides
    // the outcome, and the same holds for the placeholder below.
    COperand unparsed = address(Addr(AREA_V, OPSIZE_BYTE, 0));
    unparsed.m_dwFlags = DF_ILLEGAL_SYNTAX;
    COperand placeholder = address(Addr(AREA_V, OPSIZE_BYTE, 0));
    placeholder.m_dwFlags = DF_INITIAL;
    // Some outcomes are not obvious. The indirect operand is a double word and still fits the word
    // parameter, since that parameter allows indirect access. The unit parameter has no memory
    // area but takes a literal as the unit's number. Without a parameter the kind of operand is
    // not reported either, just OPF_INVALID with a status of its own.
    const std::vector<Case> cases = {
        {"byte in V", 0, address(Addr(AREA_V, OPSIZE_BYTE, 1)), OPF_ADDRESS, 0},
        {"byte in I", 0, address(Addr(AREA_I, OPSIZE_BYTE, 1)), OPF_ADDRESS | OPF_INVALID, SC_OPERAND_REFUSED},
        {"word for a byte", 0, address(Addr(AREA_V, OPSIZE_WORD, 1)), OPF_ADDRESS | OPF_INVALID, SC_OPERAND_REFUSED},
        {"constant", 0, literal, OPF_LITERAL, 0},
        {"constant for an output", 1, literal, OPF_LITERAL | OPF_INVALID, SC_OPERAND_REFUSED},
        {"indirect", 1, address(Addr(AREA_V, OPSIZE_DWORD, 4, ADDR_INDIRECT)), OPF_ADDRESS, 0},
        {"address of", 1, address(Addr(AREA_V, OPSIZE_BYTE, 4, ADDR_ADDRESSOF)), OPF_ADDRESS | OPF_INVALID,
         SC_OPERAND_REFUSED},
        {"unit number", 2, literal, OPF_LITERAL, 0},
        {"no parameter", 3, literal, OPF_INVALID, SC_OPERAND_NO_PARAMETER},
        {"unparsed", 0, unparsed, OPF_ADDRESS | OPF_SYNTAX, SC_OPERAND_REFUSED},
        {"placeholder", 0, placeholder, OPF_ADDRESS | OPF_PLACEHOLDER, 0},
    };
    for (const Case& c : cases)
    {
        // Empty slots go in front so that the operand lands at the index under test: one index
        // selects both the operand in the list and the parameter in the signature.
        PdOperandList list;
        for (WORD i = 0; i < c.index; ++i)
            list.Add(nullptr);
        std::unique_ptr<CBaseOperand> pOperand(PdBaseOperand::CreateOperand(c.operand));
        list.Add(pOperand.get());
        OPERAND_FLAGS flags;
        // Validate may change its own bits and no others, so a bit set beforehand must come out
        // again next to the expected flags.
        flags.m_dwFlags = 0x40000000; // bits of the editors stay
        EXPECT_EQ(list.Validate(&signature, c.index, flags, 0), c.status) << c.what;
        EXPECT_EQ(flags.m_dwFlags, c.flags | 0x40000000) << c.what;
    }
}

// Slot i belongs to parameter i: a number where an interrupt unit is asked for, a text literal and
// a byte address where strings are asked for, and a byte accumulator where a double word is asked
// for.
TEST(PdOperandListTest, FixesBringOperandsIntoTheFormTheSignatureAsks)
{
    FakeSignature signature({{AREA_CONSTANT, DT_INT_POU, OPSIZE_BYTE},
                             {AREA_V | AREA_CONSTANT, DT_STRING, OPSIZE_STRING},
                             {AREA_V | AREA_CONSTANT, DT_STRING, OPSIZE_STRING},
                             {AREA_AC | AREA_V, DT_DWORD, OPSIZE_DWORD}});
    PdOperandList list;
    PdLiteralOperand interruptNumber(Lit(5, LITERAL_UNSIGNED, OPSIZE_BYTE));
    interruptNumber.SetLineOffset(6);
    LITERAL_STRUCT text = Lit(0, LITERAL_ASCII, OPSIZE_BYTE);
    text.m_Data.m_strText = "ab";
    PdLiteralOperand textLiteral(text);
    PdAddressOperand stringAddress(Addr(AREA_V, OPSIZE_BYTE, 100));
    PdAddressOperand accumulator(Addr(AREA_AC, OPSIZE_BYTE, 1));
    for (const CBaseOperand* p :
         std::initializer_list<const CBaseOperand*>{&interruptNumber, &textLiteral, &stringAddress, &accumulator})
        list.Add(p);

    // The three fixes run one after another on the same list, and the checks come after the last
    // one. They therefore also show that no fix spoils what another one has done.
    EXPECT_EQ(list.FixLitPouOps(&signature), 0);
    EXPECT_EQ(list.FixStrOps(&signature), 0);
    EXPECT_EQ(list.FixAccumlators(&signature), 0);

    // The literal 5 has become the address INT5. As that is an object of another class, the line
    // offset 6 had to be carried over to it.
    const auto* pUnit = dynamic_cast<const PdAddressOperand*>(list.GetAt(0));
    ASSERT_NE(pUnit, nullptr);
    EXPECT_EQ(pUnit->GetMemoryArea(), AREA_INT);
    EXPECT_EQ(pUnit->GetOffset(), 5u);
    EXPECT_EQ(pUnit->GetSize(), OPSIZE_BYTE);
    EXPECT_EQ(pUnit->GetLineOffset(), 6);
    const auto* pText = dynamic_cast<const PdLiteralOperand*>(list.GetAt(1));
    EXPECT_EQ(pText->GetType(), LITERAL_STRING);
    EXPECT_EQ(pText->GetSize(), OPSIZE_STRING);
    EXPECT_EQ(static_cast<const PdAddressOperand*>(list.GetAt(2))->GetSize(), OPSIZE_STRING);
    EXPECT_EQ(static_cast<const PdAddressOperand*>(list.GetAt(3))->GetSize(), OPSIZE_DWORD);
    // A missing signature is reported as an error and not dereferenced.
    EXPECT_EQ(list.FixStrOps(nullptr), E_POINTER);
}

// An element asks for its signature only for a list that holds an accumulator: the list holds
// one exactly where the sizing changes an operand.
TEST(PdOperandListTest, HoldsAnAccumulatorExactlyWhereTheSizingChangesAnOperand)
{
    FakeSignature signature({{AREA_AC | AREA_V, DT_DWORD, OPSIZE_DWORD},
                             {AREA_AC | AREA_V, DT_DWORD, OPSIZE_DWORD},
                             {AREA_AC | AREA_V, DT_DWORD, OPSIZE_DWORD}});
    const PdLiteralOperand literal(Lit(5, LITERAL_UNSIGNED, OPSIZE_BYTE));
    const PdAddressOperand memory(Addr(AREA_V, OPSIZE_BYTE, 100));
    const PdAddressOperand input(Addr(AREA_I, OPSIZE_BYTE, 0));
    const PdAddressOperand accumulator(Addr(AREA_AC, OPSIZE_BYTE, 1));
    struct Case
    {
        const char* what;
        std::vector<const CBaseOperand*> operands; // null: an empty slot
        bool bHolds;
    };
    const Case cases[] = {
        {"no operand", {}, false},
        {"literal and addresses", {&literal, &memory, &input}, false},
        {"only an empty slot", {nullptr}, false},
        {"accumulator first", {&accumulator, &memory}, true},
        {"accumulator behind an empty slot", {&literal, nullptr, &accumulator}, true},
    };
    for (const Case& c : cases)
    {
        PdOperandList list;
        for (const CBaseOperand* p : c.operands)
            list.Add(p);
        EXPECT_EQ(list.HoldsAccumulator(), c.bHolds) << c.what;
        // Sizes by slot, with -1 for an empty slot or a literal. In the last case this gives -1,
        // -1, OPSIZE_BYTE before the sizing and -1, -1, OPSIZE_DWORD after it, so a change is
        // seen.
        std::vector<int> before;
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const auto* p = dynamic_cast<const PdAddressOperand*>(list.GetAt(static_cast<WORD>(i)));
            before.push_back(p != nullptr ? p->GetSize() : -1);
        }
        EXPECT_EQ(list.FixAccumlators(&signature), 0) << c.what;
        bool bChanged = false;
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const auto* p = dynamic_cast<const PdAddressOperand*>(list.GetAt(static_cast<WORD>(i)));
            // One changed slot is enough, and the flag stays set for the slots that follow.
            bChanged = bChanged || (p != nullptr ? p->GetSize() : -1) != before[static_cast<size_t>(i)];
        }
        EXPECT_EQ(bChanged, c.bHolds) << c.what;
    }
}

// What an operand list reports its operands' symbol uses to, as a network is; what it is told
// is the derived sink's.
class TestSymUseSink : public PdObject, public IPdSymUseSink
{
public:
    PdObject& operator=(const PdObject*) override { return *this; }
    const GUID& GetClsId() const override { return g_pdSymUseSinkID; }
    void* QueryBase(const GUID& clsid) const override
    {
        // The cast to the interface has to come before the conversion to void*. The class has two
        // bases, so the interface part may lie at another address than the object, and a caller
        // that casts the void* back would otherwise get a wrong pointer. Any other ID gives null.
        return clsid == g_pdSymUseSinkID ? static_cast<IPdSymUseSink*>(const_cast<TestSymUseSink*>(this)) : nullptr;
    }
    PdObject* Clone() const override { return nullptr; }
    void Empty() override {}
};

// The symbol-use list of a network: the operand list reports what it gains and loses.
class RecordingNetwork final : public TestSymUseSink
{
public:
    void UpdateSymUse(const CBaseOperand& operand, int bRemove) override
    {
        // Just the kind and the direction are kept, not the operand, which is passed by reference
        // and may be gone once a removal has been reported.
        m_Events.push_back({operand.GetOperandType(), bRemove});
    }
    std::vector<std::pair<OPERAND_TYPE, int>> m_Events;
};

TEST(PdOperandListTest, InsertRemoveAndReplaceReportSymbolUses)
{
    // Declared before the list, so it is destroyed after it: the list holds a pointer to it for
    // its whole life.
    RecordingNetwork network;
    PdOperandList list(&network);
    PdVariableOperand name;
    name.SetName(PdString("X"));
    PdAddressOperand address(Addr(AREA_V, OPSIZE_BIT, 0));
    list.InsertAt(0, &name);
    // A replacement is reported as two events, first the loss of the old operand and then the gain
    // of the new one. With the insert before and the removal after it, that makes the four events
    // expected below.
    list.ReplaceAt(0, &address);
    list.RemoveAt(0);
    const std::vector<std::pair<OPERAND_TYPE, int>> expected = {
        {OPERAND_VARIABLE, 0}, {OPERAND_VARIABLE, 1}, {OPERAND_ADDRESS, 0}, {OPERAND_ADDRESS, 1}};
    EXPECT_EQ(network.m_Events, expected);
}

// What a symbol-use sink is told of each operand the list reports: its kind, flags and, for a
// variable, its scope.
class ReportedUses final : public TestSymUseSink
{
public:
    void UpdateSymUse(const CBaseOperand& operand, int bRemove) override
    {
        const auto* pVariable = dynamic_cast<const PdVariableOperand*>(&operand);
        // One string per report, in the order kind, flags, scope, removal, with -1 as the scope of
        // anything but a variable. Two sinks can then be compared as a whole, and a difference can
        // be read in the test's output.
        m_Events.push_back(std::to_string(operand.GetOperandType()) + "/" + std::to_string(operand.GetFlags()) + "/" +
                           std::to_string(pVariable != nullptr ? pVariable->GetScope() : -1) + "/" +
                           std::to_string(bRemove));
    }
    std::vector<std::string> m_Events;
};

std::vector<BYTE> StoredBytes(PdOperandList& list)
{
    CCompMemFile file;
    list.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    // EXPECT and not ASSERT, because the fatal checks of the test library return without a value
    // and so cannot be used in a function that returns one.
    EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    return bytes;
}

// An operand made in the list from its record ends as the copy that Add keeps of the operand
// PdBaseOperand::CreateOperand makes of that record, set up the same way: alike in the stored
// form and in what is never stored (line offset, scope, flags), set up before the list reports
// it to the network, behind the operands already there. A record of no kind adds nothing.
TEST(PdOperandListTest, AnOperandMadeInTheListEndsAsTheCopyAddKeeps)
{
    COperand address;
    address.SetAddress(Addr(AREA_V, OPSIZE_WORD, 300, ADDR_INDIRECT));
    COperand literal;
    literal.m_nKind = OPERAND_LITERAL;
    literal.m_Literal = Lit(0xFFFF, LITERAL_SIGNED);
    // The literal carries its written text besides its number, so both ways of making the operand
    // have to bring the text along.
    literal.m_Literal.m_Data.m_strText = CString("16#FFFF");
    VARIABLE_STRUCT name;
    name.m_eKind = ADDR_ADDRESSOF;
    name.m_strName = CString("Motor_On");
    COperand local;
    local.SetVariable(name);
    name.m_eKind = ADDR_DIRECT;
    name.m_strName = CString("Pump");
    COperand global;
    global.SetVariable(name);
    // A default operand has no kind. CreateOperand gives null for it, and the test expects the
    // same from AddMadeFrom.
    const COperand none;
    const struct
    {
        const char* name;
        // A reference, so the operands above must stay alive and unchanged while the cases run.
        const COperand& value;
        WORD scope;
        DWORD flags;
        LONG offset;
    } cases[] = {
        {"an address", address, PD_SCOPE_UNKNOWN, DF_ILLEGAL_SYNTAX, 7},
        {"a literal", literal, PD_SCOPE_UNKNOWN, 0, 12},
        {"a local", local, PD_SCOPE_LOCAL, 0, 3},
        {"a global", global, PD_SCOPE_GLOBAL, DF_ILLEGAL_SYNTAX, 21},
        {"of no kind", none, PD_SCOPE_UNKNOWN, 0, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One function sets up the operand on both ways, called by hand before Add and handed to
        // AddMadeFrom, so that a difference can only come from the list. The scope is set for
        // variables alone, as the cast would be wrong for any other kind.
        auto setUp = [&](CBaseOperand& operand)
        {
            if (operand.GetOperandType() == OPERAND_VARIABLE)
                static_cast<PdVariableOperand&>(operand).SetScope(c.scope);
            operand.SetFlags(c.flags);
            PdBaseOperand::FromCore(&operand)->SetLineOffset(c.offset);
        };
        ReportedUses addedUses;
        ReportedUses madeUses;
        PdOperandList added(&addedUses);
        PdOperandList made(&madeUses);
        // One operand before: the new one goes behind it.
        PdAddressOperand first(Addr(AREA_M, OPSIZE_BIT, 9));
        added.Add(&first);
        made.Add(&first);

        // This operand belongs to the test and is freed at the end of the round; the list keeps
        // its own copy of it.
        std::unique_ptr<CBaseOperand> pCreated(PdBaseOperand::CreateOperand(c.value));
        if (pCreated != nullptr)
        {
            setUp(*pCreated);
            added.Add(pCreated.get());
        }
        // The pointer returned is the operand inside the list, as the comparison with GetAt(1)
        // shows. The list owns it, so it must not be deleted here.
        CBaseOperand* pMade = made.AddMadeFrom(c.value, setUp);

        EXPECT_EQ(pMade == nullptr, pCreated == nullptr);
        ASSERT_EQ(made.GetCount(), added.GetCount());
        EXPECT_TRUE(made == added);
        EXPECT_EQ(StoredBytes(made), StoredBytes(added));
        // One report for the operand already there and one for the new one. An extra report, such
        // as one made before the set-up and another after it, would raise the count.
        EXPECT_EQ(madeUses.m_Events.size(), pCreated != nullptr ? 2u : 1u);
        // The strings hold flags and scope, so they agree only if the set-up ran before the
        // report. Reported earlier, the local would not yet show the scope given to it.
        EXPECT_EQ(madeUses.m_Events, addedUses.m_Events);
        // With no operand made there is no slot 1 to look at.
        if (pCreated == nullptr)
            continue;
        EXPECT_EQ(made.GetAt(1), pMade);
        EXPECT_EQ(made.GetModelAt(1)->GetLineOffset(), added.GetModelAt(1)->GetLineOffset());
        EXPECT_EQ(made.GetAt(1)->GetFlags(), added.GetAt(1)->GetFlags());
        EXPECT_EQ(made.GetModelAt(1)->GetContainer(), &made);
        const auto* pMadeVariable = dynamic_cast<const PdVariableOperand*>(made.GetAt(1));
        const auto* pAddedVariable = dynamic_cast<const PdVariableOperand*>(added.GetAt(1));
        // Fatal, because the block below uses both pointers after testing just one of them.
        ASSERT_EQ(pMadeVariable == nullptr, pAddedVariable == nullptr);
        if (pMadeVariable != nullptr)
        {
            EXPECT_EQ(pMadeVariable->GetScope(), pAddedVariable->GetScope());
            EXPECT_EQ(pMadeVariable->GetVariable().m_wFlags, pAddedVariable->GetVariable().m_wFlags);
        }
        // The copy of the list copies the made operand as it copies the added one.
        PdOperandList madeCopy(made);
        PdOperandList addedCopy(added);
        EXPECT_EQ(StoredBytes(madeCopy), StoredBytes(addedCopy));
    }
}
} // namespace
