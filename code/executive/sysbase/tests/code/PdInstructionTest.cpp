// Tests of the model instruction and instruction list: stream records, status rules,
// comparison, code entry points and compile errors.
#include <Sysbase/code/PdInstructionList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{

CAddressOperand Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    CAddressOperand operand;
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = size;
    address.m_ulOffset = offset;
    operand.SetAddress(address);
    return operand;
}

PdInstruction Instruction(WORD id, DWORD offset)
{
    PdInstruction instruction;
    instruction.SetID(id);
    const CAddressOperand operand = Address(AREA_V, OPSIZE_WORD, offset);
    instruction.AddOperand(&operand);
    return instruction;
}

// The list's first `count` instructions read back from a record in which the slot `slot` is
// empty, as a stored list may hold one.
void EmptySlotAt(PdInstructionList& list, int count, int slot)
{
    CCompMemFile file;
    file.WriteByte(0);
    file.WriteByte(0);
    file.WriteWord(static_cast<WORD>(count));
    for (int i = 0; i < count; ++i)
    {
        file.WriteWord(i == slot ? 0xFFFF : 0);
        if (i != slot)
            list[i].Store(file);
    }
    file.SeekToBegin();
    list.Retrieve(file);
}

TEST(PdInstructionTest, StoreRetrieveKeepsIdAndOperandsButNotStatus)
{
    PdInstruction source = Instruction(510, 12);
    source.SetENO(1);
    CCompMemFile file;
    source.Store(file);
    file.SeekToBegin();
    EXPECT_EQ(file.ReadByte(), 0); // instruction version
    EXPECT_EQ(file.ReadByte(), 0); // core version
    EXPECT_EQ(file.ReadWord(), 510);
    file.SeekToBegin();

    PdInstruction read;
    read.Retrieve(file);
    EXPECT_EQ(read, source);
    EXPECT_EQ(read.GetENO(), 0);
    EXPECT_EQ(file.GetRemaining(), 0u);
}

TEST(PdInstructionTest, ShortRecordThrowsInsteadOfHalfReading)
{
    CCompMemFile cut;
    BYTE header[3] = {0, 0, 0xFE};
    cut.Write(header, sizeof(header));
    cut.SeekToBegin();
    PdInstruction read;
    EXPECT_THROW(read.Retrieve(cut), CStatusException);
}

TEST(PdInstructionTest, EqualityIgnoresStatus)
{
    PdInstruction a = Instruction(20, 4);
    PdInstruction b = Instruction(20, 4);
    b.SetStk0(1);
    EXPECT_TRUE(a == b);
    b.SetID(21);
    EXPECT_TRUE(a != b);
}

TEST(PdInstructionTest, StatusRules)
{
    PdInstruction instruction;
    instruction.SetID(29);
    EXPECT_EQ(instruction.ENO(0, 0), 1); // no evaluation: always power
    EXPECT_EQ(instruction.ENO(0, 1), 0);
    EXPECT_EQ(instruction.ENO(1, 1), 3); // power in, ENO off
    instruction.SetENO(1);
    instruction.SetStk0(1);
    EXPECT_EQ(instruction.ENO(1, 1), 1);

    instruction.SetID(433);
    instruction.SetValid(0);
    EXPECT_TRUE(instruction.WasScanned());
    instruction.SetID(20);
    EXPECT_FALSE(instruction.WasScanned());
    instruction.SetValid(1);
    EXPECT_TRUE(instruction.WasScanned());

    struct Case
    {
        WORD id;
        int type;
    };
    for (const Case c : {Case{510, 0}, Case{532, 1}, Case{513, 4}, Case{529, 3}, Case{600, 3}})
    {
        instruction.SetID(c.id);
        EXPECT_EQ(instruction.ContactType(), c.type) << c.id;
    }
    instruction.SetID(715);
    EXPECT_TRUE(instruction.IsInstructionType(0));
    EXPECT_TRUE(instruction.IsInstructionType(2));
    EXPECT_FALSE(instruction.IsInstructionType(3));

    const BYTE status[3] = {2, 0x41, 0x80}; // Stk0 and ENO; NHxAscii
    instruction.ReadTopOfStack(status);
    instruction.ReadENO(status);
    instruction.ReadNHxAscii(status);
    instruction.ReadValid(status);
    EXPECT_EQ(instruction.GetStk0(), 1);
    EXPECT_EQ(instruction.GetENO(), 1);
    EXPECT_EQ(instruction.GetNHxAscii(), 1);
    EXPECT_EQ(instruction.GetValid(), 0);
}

// An instruction holds a status of its own through copies, assignments, moves of its operands
// and status records of every word 0: a change to one instruction's status leaves every other
// instruction's as it was.
TEST(PdInstructionTest, EachInstructionKeepsAStatusOfItsOwn)
{
    PdInstruction fresh;
    EXPECT_EQ(fresh.GetENO(), 0);
    EXPECT_EQ(fresh.GetNoOperands(), 0);
    EXPECT_EQ(fresh.WasScanned(), FALSE);

    PdInstruction original = Instruction(510, 4);
    original.SetENO(1);
    original.SetValid(1);
    original.SetNoOperands(1);
    PdInstruction copy(original);
    copy.SetENO(0);
    EXPECT_EQ(original.GetENO(), 1);
    EXPECT_EQ(copy.GetValid(), 1);

    PdInstruction assigned;
    assigned = original;
    static_cast<PdINST_EXE_STATUS_DATA&>(assigned).Stk0 = 1;
    EXPECT_EQ(original.GetStk0(), 0);
    EXPECT_EQ(assigned.GetENO(), 1);
    // Assigning an instruction without status clears the status of the target.
    assigned = fresh;
    EXPECT_EQ(assigned.GetENO(), 0);
    EXPECT_EQ(assigned.GetStk0(), 0);

    PdInstruction taker;
    PdInstruction source = Instruction(510, 8);
    source.SetSCR(1);
    taker.TakeFrom(source);
    EXPECT_EQ(taker.GetSCR(), 1);
    taker.CopyExeStatus(fresh);
    EXPECT_EQ(taker.GetSCR(), 0);

    // A record of every word 0 reads back as 0; a record with a value replaces the status.
    original = PdINST_EXE_STATUS_DATA{};
    EXPECT_EQ(original.GetENO(), 0);
    EXPECT_EQ(original.GetNoOperands(), 0);
    PdINST_EXE_STATUS_DATA record;
    record.Illegal = 1;
    fresh = record;
    EXPECT_EQ(fresh.GetExeStatus().Illegal, 1);
    // Clearing leaves every word 0, as that record does, whether a status was held or not.
    PdINST_EXE_STATUS_DATA full;
    LONG word = 0;
    for (LONG* pWord : {&full.Stk0, &full.Stk1, &full.Stk2, &full.Stk3, &full.SCRR, &full.SCR, &full.ENO, &full.Valid,
                        &full.ZeroFlag, &full.OverFlow, &full.SignFlag, &full.DivByZero, &full.TableFull,
                        &full.TableEmpty, &full.Illegal, &full.NHxAscii, &full.NoOperands})
        *pWord = ++word;
    const PdINST_EXE_STATUS_DATA zero;
    PdInstruction held;
    held = full;
    held.ClearExeStatus();
    EXPECT_EQ(std::memcmp(&held.GetExeStatus(), &zero, sizeof zero), 0);
    PdInstruction never;
    never.ClearExeStatus();
    EXPECT_EQ(std::memcmp(&never.GetExeStatus(), &zero, sizeof zero), 0);
    held = full;
    EXPECT_EQ(std::memcmp(&held.GetExeStatus(), &full, sizeof full), 0);
    // Initialising the stack keeps only NoOperands.
    copy.InitializeStack();
    EXPECT_EQ(copy.GetValid(), 0);
    EXPECT_EQ(copy.GetNoOperands(), 1);
    PdInstruction none;
    none.InitializeStack();
    EXPECT_EQ(none.GetNoOperands(), 0);
}

TEST(PdInstructionTest, StatusRecordsCombineWordByWord)
{
    PdInstruction instruction;
    PdINST_EXE_STATUS_DATA scr;
    scr.SCR = 1;
    instruction |= scr;
    EXPECT_EQ(instruction.GetSCR(), 1);
    EXPECT_EQ(instruction.GetSCRR(), 0);

    PdINST_EXE_STATUS_DATA zero;
    instruction &= zero;
    EXPECT_EQ(instruction.GetSCR(), 0);
}

// The status display reads an instruction as scanned when it is valid and either lies in no
// sequence control segment (SCRR 0) or its segment ran (SCR 1). Records of the instructions of
// one element share their segment; combining such records must not change that answer, and an
// OR keeps what either record says was scanned.
TEST(PdInstructionTest, CombinedStatusKeepsTheScannedAnswer)
{
    struct Case
    {
        LONG scrr, scr;
        bool scanned;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {1, 0, false}, {0, 1, true}};
    for (const Case& c : cases)
    {
        PdINST_EXE_STATUS_DATA record;
        record.Valid = 1;
        record.SCRR = c.scrr;
        record.SCR = c.scr;
        for (int op = 0; op < 2; ++op)
        {
            PdInstruction instruction;
            instruction.SetValid(1);
            instruction.SetSCRR(c.scrr);
            instruction.SetSCR(c.scr);
            if (op == 0)
                instruction |= record;
            else
                instruction &= record;
            EXPECT_EQ(instruction.WasScanned() != 0, c.scanned)
                << (op == 0 ? "|=" : "&=") << " SCRR " << c.scrr << " SCR " << c.scr;
            EXPECT_EQ(instruction.GetSCRR(), c.scrr);
            EXPECT_EQ(instruction.GetSCR(), c.scr);
        }
    }
    // Outside any segment OR-ed with a segment that ran: still scanned.
    PdInstruction outside;
    outside.SetValid(1);
    PdINST_EXE_STATUS_DATA ran;
    ran.Valid = 1;
    ran.SCRR = 1;
    ran.SCR = 1;
    outside |= ran;
    EXPECT_TRUE(outside.WasScanned());
}

TEST(PdInstructionListTest, StoreKeepsEmptySlots)
{
    PdInstructionList list;
    list.Add(Instruction(510, 1));
    list.Add(Instruction(511, 2));
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();

    // A stream with an empty slot in the middle and one at the end.
    CCompMemFile fixture;
    fixture.WriteByte(0);
    fixture.WriteByte(0);
    fixture.WriteWord(4);
    fixture.WriteWord(0);
    list[0].Store(fixture);
    fixture.WriteWord(0xFFFF);
    fixture.WriteWord(2);
    list[1].Store(fixture);
    fixture.WriteWord(0xFFFF);
    fixture.SeekToBegin();

    PdInstructionList read;
    read.Retrieve(fixture);
    ASSERT_EQ(read.GetSize(), 4);
    EXPECT_EQ(read[0].GetID(), 510);
    EXPECT_EQ(read[2].GetID(), 511);
    PdInstruction out;
    EXPECT_EQ(read.GetAt(1, out), 0);
    EXPECT_EQ(read.GetAt(3, out), 0);
    EXPECT_THROW(read[1], CStatusException);
    EXPECT_THROW(read[4], CStatusException);
    EXPECT_EQ(read.Find(511, 0), 2);

    CCompMemFile again;
    read.Store(again);
    again.SeekToBegin();
    PdInstructionList twice;
    twice.Retrieve(again);
    EXPECT_EQ(twice.GetSize(), 4);
    EXPECT_EQ(twice.Compare(read), -1);
}

// Instructions that leave the list are kept for the next ones: whatever the list takes in next
// must not carry anything over from them (id, operands, status, container).
TEST(PdInstructionListTest, ReusedInstructionsStartClean)
{
    PdInstructionList list;
    for (int round = 0; round < 3; ++round)
    {
        for (WORD id = 510; id < 530; ++id)
        {
            PdInstruction used = Instruction(id, id);
            used.AddOperand(nullptr);
            used.SetENO(1);
            used.SetStk2(1);
            list.Add(used);
        }
        while (list.GetSize() > 0)
            list.RemoveAt(0);

        // A core instruction has no status: the copy's status is all zero.
        CComPtr<ISigZelServer> none;
        CInstruction core(none);
        core.SetID(700);
        const CAddressOperand operand = Address(AREA_M, OPSIZE_BYTE, 3);
        core.AddOperand(&operand);
        list.Add(core);
        PdInstruction& added = list.AddNew(701);
        ASSERT_EQ(list.GetSize(), 2);
        EXPECT_EQ(&list[1], &added);
        EXPECT_EQ(list[0].GetID(), 700);
        EXPECT_EQ(list[0].GetNumOperands(), 1);
        EXPECT_EQ(added.GetID(), 701);
        EXPECT_EQ(added.GetNumOperands(), 0);
        for (const PdInstruction* p : {&list[0], &added})
        {
            EXPECT_EQ(p->GetENO(), 0);
            EXPECT_EQ(p->GetStk2(), 0);
            EXPECT_EQ(p->GetContainer(), &list);
        }
        const CBaseOperand* pCopied = nullptr;
        list[0].GetOperandAt(0, pCopied);
        ASSERT_NE(pCopied, nullptr);
        EXPECT_TRUE(*pCopied == operand);
        list.Empty();
    }
}

// An emptied list keeps its instructions, emptied, for the next ones: they come back in the
// order they had, the first one first.
TEST(PdInstructionListTest, EmptyKeepsItsInstructionsForTheNextOnes)
{
    PdInstructionList list;
    const CAddressOperand operand = Address(AREA_M, OPSIZE_BYTE, 3);
    std::vector<const PdInstruction*> before;
    for (const WORD id : {WORD(700), WORD(701), WORD(702)})
    {
        PdInstruction& added = list.AddNew(id);
        added.AddOperand(&operand);
        before.push_back(&added);
    }
    list.Empty();
    EXPECT_EQ(list.GetSize(), 0);
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        PdInstruction& again = list.AddNew(static_cast<WORD>(800 + i));
        EXPECT_EQ(&again, before[i]) << i;
        EXPECT_EQ(again.GetID(), 800 + i);
        EXPECT_EQ(again.GetNumOperands(), 0) << i;
        EXPECT_EQ(again.GetContainer(), &list) << i;
    }
    EXPECT_EQ(list.GetSize(), 3);
}

// Taking an instruction over moves its operands instead of copying them: the new owner has
// them (each one's container is its own list), the old one is left empty, and a list that
// reports symbol uses is never swapped behind the network's back.
TEST(PdInstructionListTest, TakenInstructionsMoveTheirOperands)
{
    PdInstructionList list;
    for (int round = 0; round < 3; ++round)
    {
        PdInstruction source = Instruction(520, 40 + round);
        const CLiteralOperand literal;
        source.AddOperand(&literal);
        source.SetENO(1);
        const CBaseOperand* pMoved = nullptr;
        source.GetOperandAt(0, pMoved);
        ASSERT_EQ(list.AddTaken(source) >= 0, true);
        PdInstruction& taken = list[list.GetSize() - 1];
        EXPECT_EQ(taken.GetID(), 520);
        EXPECT_EQ(taken.GetENO(), 1);
        ASSERT_EQ(taken.GetNumOperands(), 2);
        const CBaseOperand* pHeld = nullptr;
        taken.GetOperandAt(0, pHeld);
        EXPECT_EQ(pHeld, pMoved) << "the operand itself moved";
        EXPECT_TRUE(*pHeld == Address(AREA_V, OPSIZE_WORD, 40 + round));
        for (WORD i = 0; i < 2; ++i)
            EXPECT_EQ(taken.GetModelOperands()->GetModelAt(i)->GetContainer(), taken.GetModelOperands());
        EXPECT_EQ(taken.GetContainer(), &list);
        EXPECT_EQ(source.GetNumOperands(), 0);
        if (round == 1)
            list.RemoveAt(0); // the next take reuses a kept instruction
    }
    EXPECT_EQ(list.GetSize(), 2);

    PdOperandList reporting;
    PdOperandList quiet;
    quiet.StopUseReports();
    const CAddressOperand operand = Address(AREA_M, OPSIZE_BYTE, 3);
    reporting.Add(&operand);
    EXPECT_FALSE(quiet.SwapOperands(reporting));
    EXPECT_EQ(reporting.GetSize(), 1);
    EXPECT_EQ(quiet.GetSize(), 0);

    PdInstruction into;
    into.TakeOperands(reporting);
    EXPECT_EQ(into.GetNumOperands(), 1) << "a reporting list is copied";
    EXPECT_EQ(reporting.GetSize(), 1);
}

// Refilling a list in place leaves it as emptying it and appending each taken instruction
// does, whatever it held before (fewer, as many or more instructions, an empty slot), and
// nothing of the old instructions (status, operands) stays behind; an instruction given with
// a list of operands to copy, or with one operand to copy, ends as one that held them.
TEST(PdInstructionListTest, ReplaceByTakenLeavesWhatEmptyAndAddTakenLeave)
{
    struct Case
    {
        int m_nBefore;
        int m_nEmptySlot; // -1: none
        int m_nAfter;
    };
    const Case cases[] = {{3, -1, 2}, {3, -1, 3}, {2, -1, 5}, {0, -1, 2}, {3, 1, 3}, {4, 3, 2}, {3, -1, 0}};
    auto fill = [](PdInstructionList& list, const Case& c)
    {
        for (int i = 0; i < c.m_nBefore; ++i)
        {
            PdInstruction old = Instruction(static_cast<WORD>(600 + i), 70 + i);
            const CAddressOperand extra = Address(AREA_M, OPSIZE_BYTE, 5);
            old.AddOperand(&extra);
            old.SetStk2(1);
            list.Add(old);
        }
        if (c.m_nEmptySlot >= 0)
            EmptySlotAt(list, c.m_nBefore, c.m_nEmptySlot);
    };
    auto code = [](int count)
    {
        std::vector<std::unique_ptr<PdInstruction>> made;
        for (int i = 0; i < count; ++i)
        {
            made.push_back(std::make_unique<PdInstruction>(Instruction(static_cast<WORD>(510 + i), 10 + i)));
            made.back()->SetENO(i % 2);
        }
        return made;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nBefore << " slot " << c.m_nEmptySlot << " -> " << c.m_nAfter);
        PdInstructionList expected;
        fill(expected, c);
        expected.Empty();
        for (const auto& pInstruction : code(c.m_nAfter))
            expected.AddTaken(*pInstruction);

        PdInstructionList list;
        fill(list, c);
        std::vector<PdInstruction*> held;
        for (int i = 0; i < list.GetSize() && i != c.m_nEmptySlot; ++i)
            held.push_back(&list[i]);
        // Every third instruction brings its operands as a list to copy instead of its own,
        // and every third after it its one operand.
        const std::vector<std::unique_ptr<PdInstruction>> taken = code(c.m_nAfter);
        std::vector<PdOperandList> copied;
        copied.reserve(taken.size());
        std::vector<PdTakenInstruction> given;
        for (size_t i = 0; i < taken.size(); ++i)
        {
            given.push_back({taken[i].get(), nullptr});
            if (i % 3 == 0)
                continue;
            copied.emplace_back();
            copied.back().StopUseReports();
            copied.back() = *taken[i]->GetModelOperands();
            taken[i]->GetModelOperands()->Empty();
            if (i % 3 == 1)
                given.back().pOperandsOf = &copied.back();
            else
                given.back().pOperand = copied.back().GetAt(0);
        }
        list.ReplaceByTaken(given);

        ASSERT_EQ(list.GetSize(), c.m_nAfter);
        EXPECT_EQ(list.Compare(expected), -1);
        for (int i = 0; i < c.m_nAfter; ++i)
        {
            SCOPED_TRACE(i);
            PdInstruction& entry = list[i];
            EXPECT_EQ(entry.GetENO(), i % 2);
            EXPECT_EQ(entry.GetStk2(), 0);
            EXPECT_EQ(entry.GetContainer(), &list);
            ASSERT_EQ(entry.GetNumOperands(), 1);
            EXPECT_EQ(entry.GetModelOperands()->GetModelAt(0)->GetContainer(), entry.GetModelOperands());
            if (static_cast<size_t>(i) < held.size())
            {
                EXPECT_EQ(&entry, held[static_cast<size_t>(i)]) << "refilled where it was";
            }
            EXPECT_EQ(taken[static_cast<size_t>(i)]->GetNumOperands(), 0);
        }
    }
}

// A list refilled from its start by RefillNew, then cut to the count, holds what emptying it
// and appending new instructions with the operands leaves, whatever it held before (fewer,
// as many or more instructions, an empty slot): no status of the old ones stays behind.
TEST(PdInstructionListTest, RefillNewLeavesWhatEmptyAndAddNewLeave)
{
    struct Case
    {
        int m_nBefore;
        int m_nEmptySlot; // -1: none
        int m_nAfter;
    };
    const Case cases[] = {{3, -1, 2}, {3, -1, 3}, {2, -1, 5}, {0, -1, 2}, {3, 1, 3}, {4, 3, 2}, {3, -1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nBefore << " slot " << c.m_nEmptySlot << " -> " << c.m_nAfter);
        PdInstructionList list;
        for (int i = 0; i < c.m_nBefore; ++i)
        {
            // Every other one holds the operand the refill gives it.
            PdInstruction old = Instruction(static_cast<WORD>(600 + i), i % 2 == 0 ? 10 + i : 70);
            old.SetStk2(1);
            old.SetENO(1);
            list.Add(old);
        }
        if (c.m_nEmptySlot >= 0)
            EmptySlotAt(list, c.m_nBefore, c.m_nEmptySlot);
        PdInstructionList expected;
        std::vector<PdOperandList> operands(static_cast<size_t>(c.m_nAfter));
        for (int i = 0; i < c.m_nAfter; ++i)
        {
            const CAddressOperand address = Address(AREA_V, OPSIZE_WORD, static_cast<DWORD>(10 + i));
            operands[static_cast<size_t>(i)].Add(&address);
            expected.AddNew(static_cast<WORD>(510 + i)).SetOperands(operands[static_cast<size_t>(i)]);
        }

        for (int i = 0; i < c.m_nAfter; ++i)
            list.RefillNew(i, static_cast<WORD>(510 + i), operands[static_cast<size_t>(i)]);
        while (list.GetSize() > c.m_nAfter)
            list.RemoveAt(list.GetSize() - 1);

        ASSERT_EQ(list.GetSize(), c.m_nAfter);
        EXPECT_EQ(list.Compare(expected), -1);
        for (int i = 0; i < c.m_nAfter; ++i)
        {
            SCOPED_TRACE(i);
            const PdInstruction& entry = list[i];
            EXPECT_EQ(entry.GetENO(), 0);
            EXPECT_EQ(entry.GetStk2(), 0);
            EXPECT_EQ(entry.GetContainer(), &list);
        }
    }
}

// Code refilled where it lies from a cell's or a line's operands (ReplaceByTaken with the
// cell's list or with one of its operands, RefillNew): an entry that holds copies of them
// keeps its operand, and an operand that differs in any one field is copied anew, so that
// the entry always ends as a fresh copy would.
TEST(PdInstructionListTest, RefilledCodeKeepsOnlyOperandsAlikeInEveryField)
{
    using Change = void (*)(PdAddressOperand&);
    struct Case
    {
        const char* what;
        Change change;
    };
    const Case cases[] = {
        {"nothing", [](PdAddressOperand&) {}},
        {"a flag", [](PdAddressOperand& o) { o.SetFlags(o.GetFlags() | DF_FORCE_1); }},
        {"the mode",
         [](PdAddressOperand& o)
         {
             ADDRESS_STRUCT a = o.GetAddress();
             a.m_eMode = ADDR_INDIRECT;
             o.SetAddress(a);
         }},
        {"the size",
         [](PdAddressOperand& o)
         {
             ADDRESS_STRUCT a = o.GetAddress();
             a.m_eSize = OPSIZE_BYTE;
             o.SetAddress(a);
         }},
        {"the area",
         [](PdAddressOperand& o)
         {
             ADDRESS_STRUCT a = o.GetAddress();
             a.m_eArea = AREA_Q;
             o.SetAddress(a);
         }},
        {"the offset",
         [](PdAddressOperand& o)
         {
             ADDRESS_STRUCT a = o.GetAddress();
             a.m_ulOffset = 7;
             o.SetAddress(a);
         }},
        {"the line offset", [](PdAddressOperand& o) { o.SetLineOffset(3); }},
        {"the value offset", [](PdAddressOperand& o) { o.SetValueOffset(4); }},
        {"the pointer's value offset", [](PdAddressOperand& o) { o.SetIndAddrValueOffset(6); }},
        {"returned", [](PdAddressOperand& o) { o.SetReturned(TRUE); }},
        {"indirect", [](PdAddressOperand& o) { o.SetIndirect(TRUE); }},
        {"address of", [](PdAddressOperand& o) { o.SetAddressOf(TRUE); }},
        {"unscanned", [](PdAddressOperand& o) { o.SetUnScanned(TRUE); }},
        {"a box error", [](PdAddressOperand& o) { o.SetBoxError(TRUE); }},
        {"a status value", [](PdAddressOperand& o) { o.AddOperandPtr(Address(AREA_M, OPSIZE_BYTE, 1)); }},
    };
    const auto fields = [](const CBaseOperand* pOperand)
    {
        const auto& o = dynamic_cast<const PdAddressOperand&>(*pOperand);
        const ADDRESS_STRUCT& a = o.GetAddress();
        const CBaseOperand* pStatus = o.GetOperandPtr(0);
        return std::vector<long long>{o.GetFlags(),
                                      a.m_eMode,
                                      a.m_eSize,
                                      a.m_eArea,
                                      a.m_ulOffset,
                                      o.GetLineOffset(),
                                      o.GetValueOffset(),
                                      o.GetIndAddrValueOffset(),
                                      o.GetReturned(),
                                      o.GetIndirect(),
                                      o.GetAddressOf(),
                                      o.IsUnScanned(),
                                      o.IsBoxError(),
                                      o.IsEdgeBit(),
                                      o.GetOperandPtrCnt(),
                                      pStatus != nullptr ? static_cast<long long>(pStatus->GetOperandType()) : -1};
    };
    const auto cellOperands = [](Change change)
    {
        PdOperandList operands;
        operands.StopUseReports();
        const CAddressOperand address = Address(AREA_I, OPSIZE_BIT, 2);
        operands.Add(&address);
        operands.Add(&address);
        change(*dynamic_cast<PdAddressOperand*>(operands.GetAt(1)));
        return operands;
    };
    // Each way fills the list with one instruction of the id: taken with its status (ENO
    // set) and the list or its second operand to copy, or made new.
    using Fill = void (*)(PdInstructionList&, WORD, const PdOperandList&);
    struct Way
    {
        const char* what;
        Fill fill;
        bool taken;
        bool single;
    };
    const Way ways[] = {
        {"taken",
         [](PdInstructionList& list, WORD id, const PdOperandList& operands)
         {
             PdInstruction code;
             code.SetID(id);
             code.SetENO(1);
             list.ReplaceByTaken({{&code, &operands}});
         },
         true, false},
        {"taken with one operand",
         [](PdInstructionList& list, WORD id, const PdOperandList& operands)
         {
             PdInstruction code;
             code.SetID(id);
             code.SetENO(1);
             list.ReplaceByTaken({{&code, nullptr, operands.GetAt(1)}});
         },
         true, true},
        {"made new",
         [](PdInstructionList& list, WORD id, const PdOperandList& operands) { list.RefillNew(0, id, operands); },
         false, false},
    };
    for (const Way& way : ways)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << way.what << ", " << c.what);
            const WORD last = way.single ? 0 : 1;
            PdInstructionList list;
            const PdOperandList first = cellOperands([](PdAddressOperand&) {});
            way.fill(list, 20, first);
            ASSERT_EQ(list.GetSize(), 1);
            list[0].SetStk2(1);
            const CBaseOperand* pHeld = list[0].GetModelOperands()->GetAt(last);

            const PdOperandList next = cellOperands(c.change);
            way.fill(list, 21, next);

            ASSERT_EQ(list.GetSize(), 1);
            const PdInstruction& entry = list[0];
            EXPECT_EQ(entry.GetID(), 21);
            EXPECT_EQ(entry.GetENO(), way.taken ? 1 : 0);
            EXPECT_EQ(entry.GetStk2(), 0);
            ASSERT_EQ(entry.GetNumOperands(), last + 1);
            EXPECT_EQ(fields(entry.GetModelOperands()->GetAt(0)), fields(next.GetAt(way.single ? 1 : 0)));
            EXPECT_EQ(fields(entry.GetModelOperands()->GetAt(last)), fields(next.GetAt(1)));
            EXPECT_EQ(entry.GetModelOperands()->GetModelAt(last)->GetContainer(), entry.GetModelOperands());
            if (&c == &cases[0])
            {
                EXPECT_EQ(entry.GetModelOperands()->GetAt(last), pHeld) << "kept";
            }
            // Stored as a list that copied the operands into a new instruction.
            PdOperandList copied;
            if (way.single)
                copied.Add(next.GetAt(1));
            else
                copied = next;
            PdInstructionList fresh;
            fresh.AddNew(21).SetOperands(copied);
            const auto record = [](const PdInstructionList& stored)
            {
                CCompMemFile file;
                stored.Store(file);
                std::vector<BYTE> bytes(file.GetLength());
                file.SeekToBegin();
                if (!bytes.empty())
                    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
                return bytes;
            };
            EXPECT_EQ(record(list), record(fresh));
        }
}

TEST(PdInstructionListTest, Compare)
{
    PdInstructionList a;
    PdInstructionList b;
    for (WORD id : {510, 511, 512})
    {
        a.Add(Instruction(id, id));
        b.Add(Instruction(id, id));
    }
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(a.Compare(5, b), -1);
    b.ReplaceAt(1, Instruction(599, 0));
    EXPECT_EQ(a.Compare(b), 1);
    b.RemoveAt(1);
    b.RemoveAt(1);
    EXPECT_EQ(a.Compare(b), 1); // prefix: the shorter count
    PdInstructionList prefix;
    prefix.Add(Instruction(510, 510));
    EXPECT_EQ(a.Compare(prefix), 1);
}

// The editors give a string's address the string's size, the controller's code its first byte:
// both name the same string. Any other change of size, place or addressing is a difference.
TEST(PdInstructionTest, AStringAddressEqualsItsFirstByte)
{
    const struct
    {
        OPERAND_SIZE mine;
        DWORD mineOffset;
        OPERAND_SIZE theirs;
        DWORD theirOffset;
        bool equal;
    } cases[] = {
        {OPSIZE_STRING, 50, OPSIZE_BYTE, 50, true},   {OPSIZE_BYTE, 50, OPSIZE_STRING, 50, true},
        {OPSIZE_STRING, 50, OPSIZE_STRING, 50, true}, {OPSIZE_STRING, 50, OPSIZE_BYTE, 51, false},
        {OPSIZE_STRING, 50, OPSIZE_WORD, 50, false},  {OPSIZE_WORD, 50, OPSIZE_BYTE, 50, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.mine << "@" << c.mineOffset << " " << c.theirs << "@" << c.theirOffset);
        PdInstruction mine;
        PdInstruction theirs;
        mine.SetID(915);
        theirs.SetID(915);
        const CAddressOperand a = Address(AREA_V, c.mine, c.mineOffset);
        const CAddressOperand b = Address(AREA_V, c.theirs, c.theirOffset);
        mine.AddOperand(&a);
        theirs.AddOperand(&b);
        EXPECT_EQ(mine == theirs, c.equal);
    }
    // Indirect through a pointer the sizes still differ.
    CAddressOperand pointer = Address(AREA_V, OPSIZE_STRING, 50);
    pointer.SetAddressingMode(ADDR_INDIRECT);
    CAddressOperand pointerByte = Address(AREA_V, OPSIZE_BYTE, 50);
    pointerByte.SetAddressingMode(ADDR_INDIRECT);
    PdInstruction mine;
    PdInstruction theirs;
    mine.AddOperand(&pointer);
    theirs.AddOperand(&pointerByte);
    EXPECT_FALSE(mine == theirs);
}

TEST(PdInstructionListTest, CodeEntryPoints)
{
    PdInstructionList list;
    CByteArray bytes;
    CEdgeTable edges;
    EXPECT_EQ(list.DisAssemble(bytes, edges, Pd_ID()), 0);
    EXPECT_EQ(list.GetSize(), 0);
    bytes.Add(0x55);
    EXPECT_EQ(list.Assemble(bytes, edges, Pd_ID()), 0);
    EXPECT_EQ(bytes.GetSize(), 0);

    list.Add(Instruction(510, 1));
    list.Add(Instruction(510, 2));
    list.Add(Instruction(510, 3));
    EXPECT_EQ(list.SetExeBaseOffset(100), 3);
    EXPECT_EQ(list.GetExeBaseOffset(), 100);
    EXPECT_EQ(list.GetLast(), 2);
}

TEST(PdInstructionListTest, LogErrorRecordsTheCode)
{
    PdInstructionList list;
    EXPECT_EQ(list.LogError(0, 1, 2, 3), 0);
    EXPECT_EQ(list.GetErrorCount(), 0);
    list.SetCompileContext(0, PD_LANG_STL, 0, Pd_ID(), 1, 0, 0);
    const LONG code = ZelResult(0xA0001234);
    EXPECT_EQ(list.LogError(code, 300, 2, 3), code);
    ASSERT_EQ(list.GetErrorCount(), 1);
    EXPECT_EQ(list.GetError(0).m_nRow, 300);
    EXPECT_EQ(list.GetErrorCodes()[0], 0x1234);
    EXPECT_THROW(list.GetError(1), CStatusException);

    PdInstructionList copy(list);
    EXPECT_EQ(copy.GetErrorCount(), 1);
    EXPECT_EQ(copy.GetAENO().GetID(), 865);
}

} // namespace

namespace
{

// Only an instruction whose destruction would free nothing counts as holding no memory: its
// list then drops it with its block unseen (a wrong answer leaks, which the leak checker of
// the checked tree reports when the lists below go).
TEST(PdInstructionListTest, OnlyInstructionsThatHoldNothingGoUndestroyed)
{
    const CAddressOperand operand = Address(AREA_M, OPSIZE_BYTE, 3);
    struct Case
    {
        const char* what;
        void (*make)(PdInstruction& instruction, const CAddressOperand& operand);
        bool bHoldsNoMemory;
    };
    const Case cases[] = {
        {"fresh", [](PdInstruction&, const CAddressOperand&) {}, true},
        {"an id only", [](PdInstruction& i, const CAddressOperand&) { i.SetID(510); }, true},
        {"an operand", [](PdInstruction& i, const CAddressOperand& o) { i.AddOperand(&o); }, false},
        {"an empty operand slot", [](PdInstruction& i, const CAddressOperand&) { i.AddOperand(nullptr); }, false},
        {"an operand removed again",
         [](PdInstruction& i, const CAddressOperand& o)
         {
             i.AddOperand(&o);
             i.RemoveOperandAt(0);
         },
         false},
        {"emptied after operands",
         [](PdInstruction& i, const CAddressOperand& o)
         {
             i.AddOperand(&o);
             i.Empty();
         },
         false},
        {"a status", [](PdInstruction& i, const CAddressOperand&) { i.SetENO(1); }, false},
        {"a status of zeros", [](PdInstruction& i, const CAddressOperand&) { i.SetStk0(0); }, false},
        {"a scratch operand", [](PdInstruction& i, const CAddressOperand&) { i.NewOperand(OPERAND_LITERAL); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdInstruction alone;
        c.make(alone, operand);
        EXPECT_EQ(alone.HoldsNoMemory(), c.bHoldsNoMemory);

        // The same in a list, between bare ones, and as a spare one the list keeps.
        PdInstructionList list;
        list.AddNew(500);
        PdInstruction& held = list.AddNew(501);
        c.make(held, operand);
        list.AddNew(502);
        EXPECT_EQ(held.HoldsNoMemory(), c.bHoldsNoMemory);
        PdInstructionList spares;
        c.make(spares.AddNew(503), operand);
        spares.AddNew(504);
        spares.RemoveAt(0);
    }
    PdInstruction without(nullptr, false);
    EXPECT_TRUE(without.HoldsNoMemory());
}

// A list whose instructions all hold nothing frees its blocks unread when it goes; memory that
// an instruction takes after it joined the list, in any of the ways below, must make the list
// destroy it (a way the list is not told of leaks, which the leak checker of the checked tree
// reports when the lists below go). Each way is tried on a list filled with bare instructions,
// on one read from a record of them, and on one whose instructions were kept and reused.
TEST(PdInstructionListTest, MemoryTakenInTheListMakesTheListDestroyTheInstruction)
{
    const CAddressOperand operand = Address(AREA_M, OPSIZE_BYTE, 3);
    struct Case
    {
        const char* what;
        void (*take)(PdInstructionList& list, const CAddressOperand& operand);
    };
    const Case cases[] = {
        {"nothing", [](PdInstructionList&, const CAddressOperand&) {}},
        {"an operand added to the operand list",
         [](PdInstructionList& l, const CAddressOperand& o) { l[1].GetModelOperands()->Add(&o); }},
        {"empty slots past the room inside the list",
         [](PdInstructionList& l, const CAddressOperand&)
         {
             for (int k = 0; k < 9; ++k)
                 l[1].GetModelOperands()->Add(nullptr);
         }},
        {"an empty slot inserted far behind the end",
         [](PdInstructionList& l, const CAddressOperand&) { l[1].GetModelOperands()->InsertAt(12, nullptr); }},
        {"a status", [](PdInstructionList& l, const CAddressOperand&) { l[1].SetENO(1); }},
        {"a scratch operand", [](PdInstructionList& l, const CAddressOperand&) { l[1].NewOperand(OPERAND_ADDRESS); }},
        {"assigned an instruction with operands",
         [](PdInstructionList& l, const CAddressOperand&) { l[1] = Instruction(520, 4); }},
        {"operands set from another list",
         [](PdInstructionList& l, const CAddressOperand& o)
         {
             COperandList operands;
             operands.Add(&o);
             l[1].SetOperands(operands);
         }},
        {"operands taken over from a quiet list",
         [](PdInstructionList& l, const CAddressOperand& o)
         {
             PdOperandList quiet;
             quiet.StopUseReports();
             quiet.Add(&o);
             l[1].TakeOperands(quiet);
         }},
        {"an instruction taken over",
         [](PdInstructionList& l, const CAddressOperand&)
         {
             PdInstruction source = Instruction(521, 5);
             l[1].TakeFrom(source);
         }},
        {"read from a record with operands",
         [](PdInstructionList& l, const CAddressOperand&)
         {
             CCompMemFile file;
             Instruction(522, 6).Store(file);
             file.SeekToBegin();
             l[1].Retrieve(file);
         }},
        {"the list assigned a longer one with operands",
         [](PdInstructionList& l, const CAddressOperand&)
         {
             PdInstructionList other;
             for (WORD i = 0; i < 5; ++i)
                 other.Add(Instruction(530, i));
             l = other;
         }},
        {"an instruction with operands appended as taken",
         [](PdInstructionList& l, const CAddressOperand&)
         {
             PdInstruction source = Instruction(523, 7);
             l.AddTaken(source);
         }},
        {"refilled by taken instructions",
         [](PdInstructionList& l, const CAddressOperand&)
         {
             PdInstruction first = Instruction(524, 8);
             PdInstruction second;
             second.SetID(525);
             PdOperandList operands;
             const CLiteralOperand literal;
             operands.Add(&literal);
             l.ReplaceByTaken({{&first, nullptr}, {&second, &operands}});
         }},
        {"an instruction with operands appended",
         [](PdInstructionList& l, const CAddressOperand&) { l.Add(Instruction(526, 9)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdInstructionList filled;
        for (WORD id = 500; id < 503; ++id)
            filled.AddNew(id);
        c.take(filled, operand);

        PdInstructionList bare;
        for (WORD id = 500; id < 503; ++id)
            bare.AddNew(id);
        CCompMemFile bareFile;
        bare.Store(bareFile);
        bareFile.SeekToBegin();
        PdInstructionList read;
        read.Retrieve(bareFile);
        c.take(read, operand);

        // Instructions that held memory, emptied and kept, are used again.
        PdInstructionList reused;
        reused.Add(Instruction(540, 1));
        reused.Add(Instruction(541, 2));
        reused.Add(Instruction(542, 3));
        reused.Empty();
        for (WORD id = 500; id < 503; ++id)
            reused.AddNew(id);
        c.take(reused, operand);
        EXPECT_GE(filled.GetSize(), 2);
        EXPECT_GE(read.GetSize(), 2);
    }
}

// The ids of a list's slots, 0 for an empty one.
std::vector<WORD> SlotIds(const PdInstructionList& list)
{
    std::vector<WORD> ids;
    PdInstruction out;
    for (int i = 0; i < list.GetSize(); ++i)
        ids.push_back(list.GetAt(i, out) != 0 ? out.GetID() : WORD{0});
    return ids;
}

// The record of a list with these slots (0: an empty slot), each instruction with an operand.
void StoreSlots(CCompMemFile& file, const std::vector<WORD>& ids)
{
    file.WriteByte(0);
    file.WriteByte(0);
    file.WriteWord(static_cast<WORD>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == 0)
        {
            file.WriteWord(0xFFFF);
            continue;
        }
        file.WriteWord(static_cast<WORD>(i));
        Instruction(ids[i], static_cast<DWORD>(i)).Store(file);
    }
}

// A list read from a record keeps its entries beside its instructions, in their block: every
// change after the reading (entries added past that room, inserted, removed, replaced, the
// list emptied, read again, copied, assigned, taken over) must leave the same slots as on a
// list that was filled entry by entry, and nothing may use that room once the block is gone
// (the address checker of the checked tree reports such a use, and a leak of either).
TEST(PdInstructionListTest, AListReadFromARecordChangesAsAFilledOne)
{
    std::vector<WORD> many;
    for (WORD i = 0; i < 70; ++i)
        many.push_back(static_cast<WORD>(600 + i));
    const std::vector<std::vector<WORD>> records = {
        {510}, {510, 511, 512}, {510, 0, 512, 0}, {0, 0, 513}, {510, 511, 512, 513, 514, 515, 516, 517}, many};
    struct Change
    {
        const char* what;
        void (*apply)(PdInstructionList& list, std::vector<WORD>& ids);
    };
    const Change changes[] = {
        {"nothing", [](PdInstructionList&, std::vector<WORD>&) {}},
        {"entries appended past the room",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             for (WORD k = 0; k < 20; ++k)
             {
                 l.Add(Instruction(static_cast<WORD>(700 + k), k));
                 ids.push_back(static_cast<WORD>(700 + k));
             }
         }},
        {"inserted at the front, removed in the middle, replaced at the end",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             l.InsertAt(0, Instruction(701, 1));
             ids.insert(ids.begin(), WORD{701});
             const int middle = l.GetSize() / 2;
             l.RemoveAt(middle);
             ids.erase(ids.begin() + middle);
             l.ReplaceAt(l.GetSize() - 1, Instruction(702, 2));
             ids.back() = 702;
         }},
        {"emptied and filled again",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             l.Empty();
             ids.clear();
             for (WORD k = 0; k < 12; ++k)
             {
                 l.AddNew(static_cast<WORD>(710 + k));
                 ids.push_back(static_cast<WORD>(710 + k));
             }
         }},
        {"every entry removed from the front, then one added",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             while (l.GetSize() > 0)
                 l.RemoveAt(0);
             l.AddNew(720);
             ids = {720};
         }},
        {"read again from a longer record",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             ids = {730, 0, 731, 732, 733, 734, 735, 736, 737, 738};
             CCompMemFile file;
             StoreSlots(file, ids);
             file.SeekToBegin();
             l.Retrieve(file);
         }},
        {"assigned a shorter list",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             PdInstructionList other;
             other.Add(Instruction(740, 0));
             l = other;
             ids = {740};
         }},
        {"refilled by taken instructions",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             std::vector<PdInstruction> sources;
             for (WORD k = 0; k < 15; ++k)
                 sources.push_back(Instruction(static_cast<WORD>(750 + k), k));
             std::vector<PdTakenInstruction> taken;
             for (PdInstruction& source : sources)
                 taken.push_back({&source, nullptr});
             l.ReplaceByTaken(taken);
             ids.clear();
             for (WORD k = 0; k < 15; ++k)
                 ids.push_back(static_cast<WORD>(750 + k));
         }},
        {"a cut record read after it",
         [](PdInstructionList& l, std::vector<WORD>& ids)
         {
             CCompMemFile file;
             StoreSlots(file, {760, 761, 762});
             file.SeekToBegin();
             CCompMemFile cut;
             std::vector<BYTE> bytes(file.GetRemaining() - 3);
             file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
             cut.Write(bytes.data(), static_cast<UINT>(bytes.size()));
             cut.SeekToBegin();
             EXPECT_ANY_THROW(l.Retrieve(cut));
             ids.clear();
             l.AddNew(763);
             ids.push_back(763);
         }},
    };
    for (const std::vector<WORD>& record : records)
    {
        for (const Change& change : changes)
        {
            SCOPED_TRACE(testing::Message() << record.size() << " slots, " << change.what);
            CCompMemFile file;
            StoreSlots(file, record);
            file.SeekToBegin();
            auto read = std::make_unique<PdInstructionList>();
            read->Retrieve(file);
            ASSERT_EQ(SlotIds(*read), record);
            std::vector<WORD> ids = record;
            change.apply(*read, ids);
            EXPECT_EQ(SlotIds(*read), ids);
            // A copy of the changed list, and the list stored and read again, hold the same.
            const PdInstructionList copy(*read);
            EXPECT_EQ(SlotIds(copy), ids);
            CCompMemFile again;
            read->Store(again);
            again.SeekToBegin();
            PdInstructionList reread;
            reread.Retrieve(again);
            EXPECT_EQ(SlotIds(reread), ids);
            // The read list goes before its copy: the copy holds nothing of its storage.
            read.reset();
            EXPECT_EQ(SlotIds(copy), ids);
        }
    }
}

} // namespace
