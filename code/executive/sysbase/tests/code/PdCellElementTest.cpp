// Tests of the cell elements and their map: records of every version, refused widths,
// terminated texts, matrix records and the walks of the map.
#include "../FakeProgramHost.h"

#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdCellNetwork.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Checks that cells, their regions and their map keep to the stored record format and to the rules
// for comparing, copying and changing them. Region and Cell build small models. The tests write
// such models to a memory stream and read them back, or compare their bytes with those of a model
// built another way; the stored bytes are the reference for StoresAs, for swaps, for reserved room
// and for maps read from a record. A stream has to be rewound between writing and reading. Each
// test builds its own objects, so no state passes from one to the next.
GRID_REGION Region(const char* text1, const char* text2)
{
    GRID_REGION region;
    PdCopyGridText(region.text1, text1);
    PdCopyGridText(region.text2, text2);
    // The two values differ, so a round trip that drops or mixes up these fields shows.
    region.align1 = 2;
    region.tick2 = 3;
    return region;
}

PdCellElement Cell(WORD id, GRID_GRAPHIC graphic)
{
    PdCellElement cell;
    cell.SetInstId(id);
    cell.SetGraphicType(graphic);
    return cell;
}

// What the cell writes into a stream.
std::vector<BYTE> StoredBytes(const PdCellElement& cell)
{
    CCompMemFile file;
    // Store throws for a cell with a value too wide for its record. The exception is left to the
    // caller, which takes it to mean that the cell has no stored form.
    cell.Store(file);
    std::vector<BYTE> stored(file.GetLength());
    file.SeekToBegin();
    if (!stored.empty())
        file.ReadBytes(stored.data(), static_cast<UINT>(stored.size()));
    return stored;
}

TEST(PdCellElementTest, RoundTripThroughTheStream)
{
    PdCellElement cell = Cell(1001, BOX_POWER);
    cell.SetSubId(200);
    cell.SetVertType(3);
    cell.SetBoxLines(1, 2);
    cell.AddRegion(Region("SBR_200", "IN"));
    CLiteralOperand literal;
    literal.SetValue(DWORD{7});
    cell.AddOperand(&literal);

    CCompMemFile file;
    cell.Store(file);
    file.SeekToBegin();
    PdCellElement read;
    read.Retrieve(file);
    // Nothing may remain: a reader that took fewer bytes than Store wrote would leave the next
    // record in a stream to be read from the wrong place.
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.GetInstId(), 1001);
    EXPECT_EQ(read.GetSubId(), 200);
    EXPECT_EQ(read.GetGraphicType(), BOX_POWER);
    EXPECT_EQ(read.GetVertType(), 3);
    EXPECT_EQ(read.GetBoxTop(), 1);
    EXPECT_EQ(read.GetBoxBottom(), 2);
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_STREQ(read.GetRegion(0).text1, "SBR_200");
    EXPECT_EQ(read.GetRegion(0).align1, 2);
    EXPECT_EQ(read.GetRegion(0).tick2, 3);
    EXPECT_EQ(read.GetOperandCnt(), 1);
}

// StoresAs answers as comparing the stored bytes would: each change of a stored field makes
// the cells differ, a status word or the extra value (not stored) does not, and a cell that
// cannot be stored matches nothing.
TEST(PdCellElementTest, StoresAsAgreesWithTheStoredBytes)
{
    PdCellElement base = Cell(1001, BOX_POWER);
    base.SetSubId(20);
    base.SetVertType(3);
    base.SetBoxLines(1, 2);
    base.AddRegion(Region("SBR_20", "IN"));
    base.AddRegion(Region("", "OUT"));
    // Three regions, as every cell the grid managers store has.
    base.SetMatrixElement(base.GetMatrixElement());
    ASSERT_EQ(base.GetSize(), 3);
    CLiteralOperand literal;
    literal.SetValue(DWORD{7});
    base.AddOperand(&literal);
    // The null operand makes an empty slot at index 1, which the case that fills an empty slot
    // replaces later.
    base.AddOperand(nullptr);

    struct Change
    {
        const char* name;
        std::function<void(PdCellElement&)> apply;
        bool same;
    };
    // The changes below capture this literal by reference, so it has to be declared before them
    // and live until the loop has run.
    CLiteralOperand other;
    other.SetValue(DWORD{8});
    const std::vector<Change> changes = {
        {"nothing", [](PdCellElement&) {}, true},
        {"status word", [](PdCellElement& c) { c.SetStatusWord(2, 5); }, true},
        {"extra value", [](PdCellElement& c) { c.SetExtra(9); }, true},
        {"instruction", [](PdCellElement& c) { c.SetInstId(1002); }, false},
        {"sub id", [](PdCellElement& c) { c.SetSubId(21); }, false},
        {"graphic", [](PdCellElement& c) { c.SetGraphicType(BOX_NO_POWER); }, false},
        {"vertical", [](PdCellElement& c) { c.SetVertType(1); }, false},
        {"box lines", [](PdCellElement& c) { c.SetBoxLines(1, 0); }, false},
        {"a region more", [](PdCellElement& c) { c.AddRegion(GRID_REGION()); }, false},
        {"region text",
         [](PdCellElement& c)
         {
             // The record is taken out, changed in one field and set again. This alters only that
             // field because base already has three regions; with two, the number of regions would
             // change as well and the case would say nothing about the text.
             GRID_MATRIX_ELEMENT e = c.GetMatrixElement();
             PdCopyGridText(e.regions[1].text2, "OUT2");
             c.SetMatrixElement(e);
         },
         false},
        {"region tick",
         [](PdCellElement& c)
         {
             GRID_MATRIX_ELEMENT e = c.GetMatrixElement();
             e.regions[0].tick1 = 2;
             c.SetMatrixElement(e);
         },
         false},
        {"operand value", [&](PdCellElement& c) { c.ReplaceOperand(0, &other); }, false},
        {"empty slot filled", [&](PdCellElement& c) { c.ReplaceOperand(1, &other); }, false},
        {"an operand more", [&](PdCellElement& c) { c.AddOperand(&other); }, false},
        {"sub id beyond its byte", [](PdCellElement& c) { c.SetSubId(300); }, false},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        PdCellElement changed(base);
        change.apply(changed);
        // Both directions are asked, since a comparison that looked at the fields of one side only
        // could answer differently when the cells change places.
        EXPECT_EQ(base.StoresAs(changed), change.same);
        EXPECT_EQ(changed.StoresAs(base), change.same);
        bool storable = true;
        std::vector<BYTE> changedBytes;
        try
        {
            changedBytes = StoredBytes(changed);
        }
        catch (...)
        {
            storable = false;
        }
        // A cell that cannot be stored has no bytes to compare, so storable is tested first. For
        // sub id 300 the store throws, storable is false and the expected answer is false too.
        EXPECT_EQ(storable && changedBytes == StoredBytes(base), change.same);
    }
}

// A cell of address operands alone is compared by its operands' fields: each field that the
// stored form holds tells the cells apart, as their stored bytes do, and an empty slot or an
// operand of another kind in the same place does too.
TEST(PdCellElementTest, StoresAsComparesAddressOperandsAsTheyStore)
{
    ADDRESS_STRUCT address{};
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = AREA_V;
    address.m_eSize = OPSIZE_WORD;
    address.m_ulOffset = 100;
    // The first operand is built before the struct is changed for the second. The two therefore
    // differ: offset 100 in AREA_V as a word, and offset 3 in AREA_I as a bit.
    const PdAddressOperand first(address);
    address.m_eArea = AREA_I;
    address.m_eSize = OPSIZE_BIT;
    address.m_ulOffset = 3;
    const PdAddressOperand second(address);
    PdCellElement base = Cell(1001, BOX_POWER);
    base.SetMatrixElement(base.GetMatrixElement());
    base.AddOperand(&first);
    base.AddOperand(&second);

    const auto changeAddress = [](PdCellElement& c, WORD index, const std::function<void(ADDRESS_STRUCT&)>& change)
    {
        // Works on a copy of the operand, so base keeps its own. The cast holds only for slots
        // with an address operand, which in base are 0 and 1. The copy ends with this lambda while
        // the cell is compared later, so the cell must not depend on it after ReplaceOperand.
        PdAddressOperand changed(*static_cast<const PdAddressOperand*>(c.GetOperands().GetAt(index)));
        change(changed.GetAddress());
        c.ReplaceOperand(index, &changed);
    };
    // Like changeAddress, but for what the operand holds beside its address, such as the flags and
    // the line offset.
    const auto changeOperand = [](PdCellElement& c, WORD index, const std::function<void(PdAddressOperand&)>& change)
    {
        PdAddressOperand changed(*static_cast<const PdAddressOperand*>(c.GetOperands().GetAt(index)));
        change(changed);
        c.ReplaceOperand(index, &changed);
    };
    CLiteralOperand literal;
    literal.SetValue(DWORD{3});
    struct Change
    {
        const char* name;
        std::function<void(PdCellElement&)> apply;
        bool same;
    };
    const std::vector<Change> changes = {
        {"nothing", [](PdCellElement&) {}, true},
        {"the same address made anew", [&](PdCellElement& c) { c.ReplaceOperand(1, &second); }, true},
        {"area", [&](PdCellElement& c) { changeAddress(c, 1, [](ADDRESS_STRUCT& a) { a.m_eArea = AREA_Q; }); }, false},
        {"offset", [&](PdCellElement& c) { changeAddress(c, 0, [](ADDRESS_STRUCT& a) { a.m_ulOffset = 102; }); },
         false},
        {"size", [&](PdCellElement& c) { changeAddress(c, 0, [](ADDRESS_STRUCT& a) { a.m_eSize = OPSIZE_DWORD; }); },
         false},
        {"mode", [&](PdCellElement& c) { changeAddress(c, 0, [](ADDRESS_STRUCT& a) { a.m_eMode = ADDR_INDIRECT; }); },
         false},
        {"flags", [&](PdCellElement& c) { changeOperand(c, 1, [](PdAddressOperand& o) { o.SetFlags(DF_INITIAL); }); },
         false},
        {"line offset", [&](PdCellElement& c) { changeOperand(c, 0, [](PdAddressOperand& o) { o.SetLineOffset(4); }); },
         false},
        {"a literal in its place", [&](PdCellElement& c) { c.ReplaceOperand(1, &literal); }, false},
        {"an empty slot in its place", [](PdCellElement& c) { c.ReplaceOperand(1, nullptr); }, false},
        {"an address more", [&](PdCellElement& c) { c.AddOperand(&first); }, false},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        PdCellElement changed(base);
        change.apply(changed);
        EXPECT_EQ(base.StoresAs(changed), change.same);
        EXPECT_EQ(changed.StoresAs(base), change.same);
        // No exception is caught here, because each change in this table leaves a cell that can be
        // stored.
        EXPECT_EQ(StoredBytes(changed) == StoredBytes(base), change.same);
    }
}

// A cell compared with the record and operands that another cell would be made of answers
// as StoresAs with that cell, and from the fields wherever they tell: each field the stored
// form holds tells them apart, at every byte of a text up to the one SetMatrixElement ends it
// with, and a field it leaves out does not. Operands that differ, or one that is not an
// address, are left to the stored bytes of the cell made.
TEST(PdCellElementTest, StoresAsARecordAnswersAsTheCellItMakes)
{
    ADDRESS_STRUCT address{};
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = AREA_V;
    address.m_eSize = OPSIZE_WORD;
    address.m_ulOffset = 100;
    const PdAddressOperand first(address);
    address.m_eArea = AREA_I;
    address.m_eSize = OPSIZE_BIT;
    address.m_ulOffset = 3;
    const PdAddressOperand second(address);
    // Equal to second but a separate object, so the case that uses it passes only if the values
    // are compared and not the pointers.
    const PdAddressOperand again(second);
    CLiteralOperand literal;
    literal.SetValue(DWORD{3});

    GRID_MATRIX_ELEMENT record;
    record.instId = 1001;
    record.subId = 4;
    record.graphic = BOX_POWER;
    record.vertical = 2;
    record.boxTop = 1;
    record.boxBottom = 2;
    record.regions[0] = Region("SBR_4", "EN");
    // This text has exactly 23 characters, the most that fits in 24 bytes with a terminator. Byte
    // 22 is thus the last character and byte 23 the terminator, which puts the edge of the text
    // under test.
    record.regions[1] = Region("a name of 23 characters", "OUT");
    record.regions[2] = Region("", "ENO");
    const std::vector<const CBaseOperand*> operands = {&first, nullptr, &second};
    // Builds the cell that the record and the slots stand for. Inserting at the current size
    // appends, and a null pointer is passed on as well, so the slots keep their places: operands
    // gives an address, an empty slot and another address.
    const auto make = [](const GRID_MATRIX_ELEMENT& from, const std::vector<const CBaseOperand*>& slots)
    {
        PdCellElement cell;
        cell.SetMatrixElement(from);
        for (const CBaseOperand* pOperand : slots)
            cell.GetOperands().InsertAt(static_cast<WORD>(cell.GetOperands().GetSize()), pOperand);
        return cell;
    };
    const PdCellElement shown = make(record, operands);

    using Change = std::function<void(GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>&)>;
    struct Case
    {
        // The two expectations belong to two comparisons: same is for cell against cell, answer
        // for cell against record and slots. Where answer has a value it equals same. An address
        // that differs has same false but answer empty, since there the fields alone do not settle
        // it.
        std::string name;
        Change change;
        bool same;
        // What the fields answer: nothing where the stored bytes must.
        std::optional<bool> answer;
    };
    const auto addressChange = [&first](size_t slot, std::function<void(PdAddressOperand&)> change)
    {
        // The changed operand lives as long as the case.
        auto pChanged = std::make_shared<PdAddressOperand>(first);
        return Change(
            [=](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots)
            {
                *pChanged = *static_cast<const PdAddressOperand*>(slots[slot]);
                change(*pChanged);
                slots[slot] = pChanged.get();
            });
    };
    const auto recordChange = [](std::function<void(GRID_MATRIX_ELEMENT&)> change)
    { return Change([=](GRID_MATRIX_ELEMENT& e, std::vector<const CBaseOperand*>&) { change(e); }); };
    // The sub-id 0x104 has the low byte 4, which is also the sub-id of record. A comparison of
    // that byte alone would call the two alike, though one of them cannot be stored. The fields
    // that are not stored are expected to answer true without any look at the bytes.
    std::vector<Case> cases = {
        {"nothing", recordChange([](GRID_MATRIX_ELEMENT&) {}), true, true},
        {"instruction", recordChange([](GRID_MATRIX_ELEMENT& e) { e.instId = 1002; }), false, false},
        {"sub-id", recordChange([](GRID_MATRIX_ELEMENT& e) { e.subId = 5; }), false, false},
        {"a sub-id that does not fit its byte", recordChange([](GRID_MATRIX_ELEMENT& e) { e.subId = 0x104; }), false,
         false},
        {"graphic", recordChange([](GRID_MATRIX_ELEMENT& e) { e.graphic = BOX_NO_POWER; }), false, false},
        {"vertical", recordChange([](GRID_MATRIX_ELEMENT& e) { e.vertical = 3; }), false, false},
        {"top box line", recordChange([](GRID_MATRIX_ELEMENT& e) { e.boxTop = 0; }), false, false},
        {"bottom box line", recordChange([](GRID_MATRIX_ELEMENT& e) { e.boxBottom = 0; }), false, false},
        {"align 1", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[2].align1 = 1; }), false, false},
        {"tick 1", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[0].tick1 = 1; }), false, false},
        {"align 2", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[1].align2 = 1; }), false, false},
        {"tick 2", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[2].tick2 = 0; }), false, false},
        {"power 1, not stored", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[1].power1 = 1; }), true, true},
        {"power 2, not stored", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[0].power2 = 1; }), true, true},
        {"bracket, not stored", recordChange([](GRID_MATRIX_ELEMENT& e) { e.regions[2].bracket = 1; }), true, true},
        {"a status word, not stored", recordChange([](GRID_MATRIX_ELEMENT& e) { e.status3 = 9; }), true, true},
        {"the same address made anew",
         [&](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots) { slots[2] = &again; }, true, true},
        {"area", addressChange(0, [](PdAddressOperand& o) { o.GetAddress().m_eArea = AREA_Q; }), false, std::nullopt},
        {"offset", addressChange(2, [](PdAddressOperand& o) { o.GetAddress().m_ulOffset = 4; }), false, std::nullopt},
        {"size", addressChange(0, [](PdAddressOperand& o) { o.GetAddress().m_eSize = OPSIZE_DWORD; }), false,
         std::nullopt},
        {"mode", addressChange(2, [](PdAddressOperand& o) { o.GetAddress().m_eMode = ADDR_INDIRECT; }), false,
         std::nullopt},
        {"flags", addressChange(0, [](PdAddressOperand& o) { o.SetFlags(DF_INITIAL); }), false, std::nullopt},
        {"line offset", addressChange(2, [](PdAddressOperand& o) { o.SetLineOffset(4); }), false, std::nullopt},
        {"an address in the empty slot",
         [&](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots) { slots[1] = &first; }, false,
         std::nullopt},
        {"an empty slot in an address's place",
         [](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots) { slots[0] = nullptr; }, false,
         std::nullopt},
        {"a literal in an address's place",
         [&](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots) { slots[2] = &literal; }, false,
         std::nullopt},
        {"an operand more",
         [&](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots) { slots.push_back(&first); }, false,
         std::nullopt},
        {"an operand less", [](GRID_MATRIX_ELEMENT&, std::vector<const CBaseOperand*>& slots) { slots.pop_back(); },
         false, std::nullopt},
    };
    // Every byte of every text: the last one is ended by SetMatrixElement.
    for (int region = 0; region < 3; ++region)
    {
        // Together the loops add 3 * 2 * 24 = 144 cases, one for each byte of the six texts.
        for (int text = 1; text <= 2; ++text)
        {
            for (int at = 0; at < GRID_TEXT_SIZE; ++at)
            {
                // SetMatrixElement overwrites byte 23 with the terminator, so a change there is
                // lost and the cells stay alike. Each earlier byte must tell them apart, even one
                // behind the end of a short text such as SBR_4, because the whole text field is
                // stored.
                const bool ended = at == GRID_TEXT_SIZE - 1;
                cases.push_back({"region " + std::to_string(region) + " text " + std::to_string(text) + " byte " +
                                     std::to_string(at),
                                 recordChange(
                                     [=](GRID_MATRIX_ELEMENT& e)
                                     {
                                         char* pText = text == 1 ? e.regions[region].text1 : e.regions[region].text2;
                                         // Puts in a character that is sure to differ from the
                                         // present one: an x becomes y, anything else becomes x.
                                         pText[at] = static_cast<char>(pText[at] == 'x' ? 'y' : 'x');
                                     }),
                                 ended, ended});
            }
        }
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Record and slots are copied again for each case, so that changes do not add up from one
        // case to the next.
        GRID_MATRIX_ELEMENT changed = record;
        std::vector<const CBaseOperand*> slots = operands;
        c.change(changed, slots);
        const PdCellElement made = make(changed, slots);
        EXPECT_EQ(shown.StoresAs(made), c.same);
        // This comparison is given no finished cell. An empty result is not a failure but means
        // that the stored bytes have to be compared.
        const std::optional<bool> answer = shown.StoresAs(changed, slots);
        EXPECT_EQ(answer, c.answer);
    }
}

// The status words are left out of the stored form, and compared on their own: each of the
// five tells a cell from the record it was not made of.
TEST(PdCellElementTest, HasStatusOfComparesEveryStatusWord)
{
    GRID_MATRIX_ELEMENT record;
    record.instId = 20;
    record.graphic = CONTACT;
    record.status1 = 1;
    record.status2 = 2;
    record.status3 = 3;
    record.status4 = 4;
    record.status5 = 5;
    PdCellElement cell;
    cell.SetMatrixElement(record);
    EXPECT_TRUE(cell.HasStatusOf(record));
    // The pointer to member clears one word in each round. The words start as 1 to 5, so setting
    // one to 0 is a real change for each of them.
    for (LONG GRID_MATRIX_ELEMENT::*pWord :
         {&GRID_MATRIX_ELEMENT::status1, &GRID_MATRIX_ELEMENT::status2, &GRID_MATRIX_ELEMENT::status3,
          &GRID_MATRIX_ELEMENT::status4, &GRID_MATRIX_ELEMENT::status5})
    {
        GRID_MATRIX_ELEMENT other = record;
        other.*pWord = 0;
        EXPECT_FALSE(cell.HasStatusOf(other));
    }
}

// In a run-mode edit an instruction with an edge bit leads its operands with the edge-bit
// operand, which is not compared: cells that differ only there store alike; any other
// operand, another instruction or no run-mode edit still tells them apart.
TEST(PdCellElementTest, StoresAsLeavesOutTheEdgeBitOperandOfARunModeEdit)
{
    zeltest::FakeProgramHost host;
    // Makes 1001 the instruction with an edge bit, so 1002 in the cases stands for one without.
    host.m_pServer->m_nEdgeBitInstruction = 1001;
    CLiteralOperand one;
    one.SetValue(DWORD{1});
    CLiteralOperand two;
    two.SetValue(DWORD{2});
    const auto cell = [&](WORD id, std::vector<const CBaseOperand*> operands)
    {
        // The cell is made with the fake host, whose server holds the run-mode flag and the
        // edge-bit instruction that this test sets. The cells made by Cell have no host passed to
        // them.
        PdCellElement made(&host);
        made.SetInstId(id);
        made.SetGraphicType(BOX_POWER);
        for (const CBaseOperand* pOperand : operands)
            made.AddOperand(pOperand);
        return made;
    };
    struct Case
    {
        const char* name;
        int runModeEdit;
        WORD id;
        std::vector<const CBaseOperand*> a;
        std::vector<const CBaseOperand*> b;
        bool same;
    };
    // With the edge bit left out, {one, two} against {two, two} comes down to two against two,
    // which is alike, while {one, one} against {one, two} comes down to one against two. A list
    // holding nothing but the edge bit then compares as an empty one.
    const std::vector<Case> cases = {
        {"edge bit differs", 1, 1001, {&one, &two}, {&two, &two}, true},
        {"alike", 1, 1001, {&one, &two}, {&one, &two}, true},
        {"a later operand differs", 1, 1001, {&one, &one}, {&one, &two}, false},
        {"only the edge bit on one side", 1, 1001, {&one}, {}, true},
        {"no edge bit on that instruction", 1, 1002, {&one, &two}, {&two, &two}, false},
        {"no run-mode edit", 0, 1001, {&one, &two}, {&two, &two}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the cells are made, so that the making and both comparisons see the same
        // mode.
        host.m_pServer->m_nRunModeEdit = c.runModeEdit;
        const PdCellElement a = cell(c.id, c.a);
        const PdCellElement b = cell(c.id, c.b);
        EXPECT_EQ(a.StoresAs(b), c.same);
        EXPECT_EQ(b.StoresAs(a), c.same);
    }
}

TEST(PdCellElementTest, SubIdThatDoesNotFitItsByteIsRefused)
{
    PdCellElement cell = Cell(1001, BOX_POWER);
    cell.SetSubId(300);
    CCompMemFile file;
    EXPECT_THROW(cell.Store(file), CStatusException);
    // A length of 0 shows that the width is checked before the first byte is written. A throw
    // halfway through would leave a broken record in the stream.
    EXPECT_EQ(file.GetLength(), 0u);
    // Only the stored form is limited to a byte; the cell itself holds the full range of a WORD.
    cell.SetSubId(0xFFFF);
    EXPECT_EQ(cell.GetSubId(), 65535);
}

TEST(PdCellElementTest, OlderVersions)
{
    // Version 1: two graphic bytes a and b, then the operand list; no element byte.
    struct Case
    {
        BYTE a;
        BYTE b;
        GRID_GRAPHIC expected;
    };
    for (const Case c :
         {Case{2, 3, HORIZONTAL}, Case{9, 0, NO_ELEMENT}, Case{3, 0, CONTACT}, Case{0, 4, POWER_FLOW_REQUIRED}})
    {
        CCompMemFile file;
        // The record is put together by hand: version 1, the instruction as a word, sub id 5, the
        // two graphic bytes and, as the last of the zero bytes, a count of no regions. An empty
        // operand list closes it. The check on the remaining bytes then proves that the reader
        // takes this layout to its end.
        file.WriteByte(1);
        file.WriteWord(510);
        file.WriteByte(5);
        file.WriteByte(c.a);
        file.WriteByte(c.b);
        file.WriteByte(0);
        file.WriteByte(0);
        file.WriteByte(0);
        file.WriteByte(0); // regions
        PdOperandList().Store(file);
        file.SeekToBegin();
        PdCellElement read;
        read.Retrieve(file);
        EXPECT_EQ(read.GetGraphicType(), c.expected) << int(c.a) << "," << int(c.b);
        EXPECT_EQ(read.GetSubId(), 5);
        EXPECT_EQ(file.GetRemaining(), 0u);
    }

    // Version 2: no element byte; version 0 also no operand list.
    CCompMemFile v2;
    // The instruction is stored low byte first, so 0x10, 0x02 reads as 0x210. Sub id 0 follows and
    // then a single graphic byte, 4, which reads as COIL, where version 1 has two. The last byte
    // is the count of regions.
    const BYTE head[] = {2, 0x10, 0x02, 0, 4, 0, 0, 0, 0};
    v2.Write(head, sizeof(head));
    PdOperandList().Store(v2);
    v2.SeekToBegin();
    PdCellElement read;
    read.Retrieve(v2);
    EXPECT_EQ(read.GetInstId(), 0x210);
    EXPECT_EQ(read.GetGraphicType(), COIL);
    EXPECT_EQ(v2.GetRemaining(), 0u);
}

TEST(PdCellElementTest, RegionTextsAreAlwaysTerminated)
{
    // A stored text that fills all 24 bytes reads back cut to 23.
    CCompMemFile file;
    // A version 2 record whose last byte announces one region. Its two texts follow as 24 letters
    // each with no terminator, which the reader has to put in itself.
    const BYTE head[] = {2, 1, 0, 0, 1, 0, 0, 0, 1};
    file.Write(head, sizeof(head));
    file.WriteByte(0);
    const std::string full(24, 'A');
    file.Write(full.data(), 24);
    file.WriteByte(0);
    file.WriteByte(0);
    file.Write(full.data(), 24);
    file.WriteByte(0);
    file.WriteByte(0);
    PdOperandList().Store(file);
    file.SeekToBegin();
    PdCellElement cell;
    cell.Retrieve(file);
    EXPECT_EQ(std::strlen(cell.GetRegion(0).text1), 23u);

    // SetBoxMnemonic and RenameCall keep the 24th byte a terminator.
    cell.SetBoxMnemonic(PdString(std::string(40, 'M').c_str()));
    EXPECT_EQ(std::strlen(cell.GetRegion(0).text1), 23u);
    // The old name is 23 letters A because that is what the second text held after it was cut on
    // reading. It is found there and replaced, and of the 30 letters N given 23 are kept. The
    // first text holds the mnemonic by now.
    cell.RenameCall(CString(std::string(23, 'A').c_str()), CString(std::string(30, 'N').c_str()));
    EXPECT_EQ(std::strlen(cell.GetRegion(0).text2), 23u);
    EXPECT_EQ(cell.GetRegion(0).text2[0], 'N');
    PdString mnemonic;
    cell.GetBoxMnemonic(mnemonic);
    EXPECT_EQ(mnemonic.m_Text.GetLength(), 23);
}

// A cell's regions, held in the cell up to three and in storage of their own beyond, keep
// their order and contents across every size change, in both directions and back; copies
// are independent; a bad index throws and changes nothing.
TEST(PdCellElementTest, RegionsKeepTheirContentsAcrossEverySize)
{
    // Each region carries its own number in both texts and in power1, so one that is lost, doubled
    // or put in the wrong place shows.
    const auto region = [](int i)
    {
        const std::string text = "R" + std::to_string(i);
        GRID_REGION r = Region(text.c_str(), text.c_str());
        r.power1 = i;
        return r;
    };
    // Compares the whole struct byte by byte, so the text bytes behind a terminator have to be
    // carried over too.
    const auto same = [](const GRID_REGION& a, const GRID_REGION& b)
    { return std::memcmp(&a, &b, sizeof(GRID_REGION)) == 0; };
    PdCellRegions regions;
    // A plain vector that is taken through the same steps and so states what the regions must hold
    // after each of them.
    std::vector<GRID_REGION> oracle;
    const auto check = [&](const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(regions.GetSize(), static_cast<int>(oracle.size()));
        // The data pointer is null exactly when there are no regions. Otherwise it has to lead to
        // the same places as the index operator, which means the regions lie one behind the other
        // in either kind of storage.
        EXPECT_EQ(regions.GetData() == nullptr, oracle.empty());
        for (size_t i = 0; i < oracle.size(); ++i)
        {
            EXPECT_TRUE(same(regions[static_cast<int>(i)], oracle[i])) << i;
            EXPECT_EQ(&regions.GetData()[i], &regions[static_cast<int>(i)]);
        }
    };
    int next = 1;
    struct Step
    {
        const char* what;
        int size; // -1: add one
    };
    // The sizes run 1, 2, 3, 4, 5, 2, 3, 7, 3, 4, 0, 1, 1, 4, 1. The limit of three is thus passed
    // four times upwards and four times downwards, by one region and by several.
    const std::vector<Step> steps = {{"add", -1},        {"add", -1},        {"grow to 3", 3},  {"add past 3", -1},
                                     {"add", -1},        {"shrink to 2", 2}, {"grow to 3", 3},  {"grow to 7", 7},
                                     {"shrink to 3", 3}, {"add", -1},        {"to 0", 0},       {"add", -1},
                                     {"same size", 1},   {"grow to 4", 4},   {"shrink to 1", 1}};
    for (const Step& step : steps)
    {
        if (step.size < 0)
        {
            regions.Add(region(next));
            // The number moves on only in this second call, so both lists get the same region.
            oracle.push_back(region(next++));
        }
        else
        {
            regions.SetSize(step.size);
            // The vector adds fresh default regions when it grows, and SetSize must do the same.
            // After the shrink from 5 to 2, growing to 3 must therefore not bring back the region
            // that was third before.
            oracle.resize(static_cast<size_t>(step.size));
        }
        check(step.what);
        const PdCellRegions copy = regions;
        PdCellRegions assigned;
        // The target already holds a region, which must give way to the assigned ones, also when
        // regions is empty.
        assigned.Add(region(99));
        assigned = regions;
        ASSERT_EQ(copy.GetSize(), regions.GetSize());
        ASSERT_EQ(assigned.GetSize(), regions.GetSize());
        for (int i = 0; i < regions.GetSize(); ++i)
        {
            EXPECT_TRUE(same(copy[i], regions[i]));
            EXPECT_TRUE(same(assigned[i], regions[i]));
        }
    }
    // One of its own regions added: the copy is taken before the storage moves.
    while (regions.GetSize() < 4)
    {
        regions.Add(regions[0]);
        oracle.push_back(oracle[0]);
    }
    // There are four regions now, so this reference points into the separate storage and no longer
    // into the object itself, which is the second place a region of its own can come from.
    regions.Add(regions[3]);
    oracle.push_back(oracle[3]);
    check("own regions added");
    // The refusal is thrown as a pointer, so the handler has to release it with Delete. An
    // exception of another kind is not caught here and fails the test.
    const auto refused = [](const std::function<void()>& fn)
    {
        try
        {
            fn();
        }
        catch (CInvalidArgException* pError)
        {
            pError->Delete();
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { static_cast<void>(regions[regions.GetSize()]); }));
    // The const form picks the other index operator, so both are tried, one past the end and one
    // below the start.
    EXPECT_TRUE(refused([&] { static_cast<void>(std::as_const(regions)[-1]); }));
    EXPECT_TRUE(refused([&] { regions.SetSize(-1); }));
    check("after bad indices");
    regions.RemoveAll();
    oracle.clear();
    check("removed");
}

TEST(PdCellElementTest, MatrixRecord)
{
    PdCellElement cell = Cell(30, BOX_POWER);
    cell.AddRegion(Region("ADD_I", ""));
    // The cell has one region but the record has three, so the places beyond the first come out
    // empty.
    GRID_MATRIX_ELEMENT element = cell.GetMatrixElement();
    EXPECT_STREQ(element.regions[0].text1, "ADD_I");
    EXPECT_EQ(element.regions[1].text1[0], 0);
    std::memset(element.regions[2].text2, 'x', GRID_TEXT_SIZE);
    EXPECT_EQ(cell.SetMatrixElement(element), 1);
    EXPECT_EQ(cell.GetSize(), 3);
    EXPECT_EQ(std::strlen(cell.GetRegion(2).text2), 23u);
    // Index 3 is the first one past the three regions. The cell reports it with CStatusException,
    // whereas PdCellRegions throws a CInvalidArgException pointer for a bad index.
    EXPECT_THROW(cell.GetRegion(3), CStatusException);

    // Whatever regions the cell had (none, fewer, as many, more), the record's three take
    // their places field by field, each text ended at its last byte.
    GRID_MATRIX_ELEMENT record;
    for (int r = 0; r < 3; ++r)
    {
        // Each number gets a value of its own by field and region, from 10 for align1 of region 0
        // to 72 for bracket of region 2, so fields or regions that change places show. The texts
        // are filled to the last byte and have no terminator.
        GRID_REGION& region = record.regions[r];
        std::memset(region.text1, 'a' + r, GRID_TEXT_SIZE);
        std::memset(region.text2, 'A' + r, GRID_TEXT_SIZE);
        region.align1 = 10 + r;
        region.tick1 = 20 + r;
        region.power1 = 30 + r;
        region.align2 = 40 + r;
        region.tick2 = 50 + r;
        region.power2 = 60 + r;
        region.bracket = 70 + r;
    }
    // Five regions are more than the cell holds in itself, so that round also covers the way back
    // from the separate storage to three.
    for (const int before : {0, 1, 3, 5})
    {
        SCOPED_TRACE(before);
        PdCellElement target = Cell(30, BOX_POWER);
        for (int r = 0; r < before; ++r)
            target.AddRegion(Region("OLD", "OLD"));
        ASSERT_EQ(target.SetMatrixElement(record), 1);
        ASSERT_EQ(target.GetSize(), 3);
        for (int r = 0; r < 3; ++r)
        {
            GRID_REGION expected = record.regions[r];
            expected.text1[GRID_TEXT_SIZE - 1] = 0;
            expected.text2[GRID_TEXT_SIZE - 1] = 0;
            const GRID_REGION& got = target.GetRegion(r);
            EXPECT_EQ(std::memcmp(got.text1, expected.text1, GRID_TEXT_SIZE), 0) << r;
            EXPECT_EQ(std::memcmp(got.text2, expected.text2, GRID_TEXT_SIZE), 0) << r;
            EXPECT_EQ(got.align1, expected.align1);
            EXPECT_EQ(got.tick1, expected.tick1);
            EXPECT_EQ(got.power1, expected.power1);
            EXPECT_EQ(got.align2, expected.align2);
            EXPECT_EQ(got.tick2, expected.tick2);
            EXPECT_EQ(got.power2, expected.power2);
            EXPECT_EQ(got.bracket, expected.bracket);
        }
    }
}

TEST(PdCellElementTest, TopElementsAndOperandAccess)
{
    struct Case
    {
        LANGUAGE language;
        WORD id;
        GRID_GRAPHIC graphic;
        GRID_CELL_LINE top;
        int expected;
    };
    // The two coils differ only in their instruction, and 1001 is a top element while 1002 is not.
    // The box without power and with a top line of 1 counts as one in FBD but not in LAD, so the
    // same cell can answer differently by language.
    for (const Case c : {Case{PD_LANG_LAD, 1001, COIL, 0, 1}, Case{PD_LANG_LAD, 1002, COIL, 0, 0},
                         Case{PD_LANG_LAD, 1, HORIZONTAL, 0, 1}, Case{PD_LANG_LAD, 30, BOX_NO_POWER, 1, 0},
                         Case{PD_LANG_FBD, 30, BOX_NO_POWER, 1, 1}, Case{PD_LANG_FBD, 30, BOX_POWER, 0, 0},
                         Case{PD_LANG_STL, 30, BOX_POWER, 1, 0}})
    {
        PdCellElement cell = Cell(c.id, c.graphic);
        cell.SetBoxLines(c.top, 0);
        EXPECT_EQ(cell.IsTopElement(c.language), c.expected) << c.language << "/" << c.id;
    }

    PdCellElement cell;
    // With no operands there is no last one, and the answer is null.
    EXPECT_EQ(cell.GetOperand(PD_LAST_OPERAND), nullptr);
    for (DWORD v : {1u, 2u, 3u})
    {
        CLiteralOperand literal;
        literal.SetValue(v);
        // Each literal ends with its round of the loop, so the look-ups below count on the cell
        // having operands of its own.
        cell.AddOperand(&literal);
    }
    const CBaseOperand* pLast = cell.GetOperand(PD_LAST_OPERAND);
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast, cell.GetOperand(2));
    EXPECT_EQ(cell.GetOperand(3), nullptr);
    EXPECT_EQ(cell.RemoveOperand(PD_LAST_OPERAND), 1);
    EXPECT_EQ(cell.GetOperandCnt(), 2);
}

TEST(PdCellElementMapTest, InsertWalkAndOperandSearch)
{
    PdCellElementMap map;
    PdCellElement box = Cell(30, BOX_POWER);
    EXPECT_EQ(map.InsertAt(0, 1, &box), 1);
    // The position is held already, so the second insertion is refused and the count below comes
    // to 3 and not 4.
    EXPECT_EQ(map.InsertAt(0, 1, &box), 0);
    CLiteralOperand literal;
    PdCellElement withOperands = Cell(30, BOX_POWER);
    withOperands.AddOperand(&literal);
    map.InsertAt(1, 1, &withOperands);
    map.InsertAt(2, 0, nullptr);
    EXPECT_EQ(map.GetCount(), 3);
    PdCellElement* pCell = nullptr;
    // The return value tells whether the position is held, the pointer whether a cell is there.
    // Position 2, 0 was given a null cell, so it answers 1 with a null pointer, while 5, 5 was
    // never given and answers 0.
    EXPECT_EQ(map.GetAt(2, 0, pCell), 1);
    EXPECT_EQ(pCell, nullptr);
    EXPECT_EQ(map.GetAt(5, 5, pCell), 0);
    EXPECT_EQ(map.GetAt(0, 1)->Row(), 0);
    EXPECT_EQ(map.GetAt(1, 1)->Row(), 1);

    WORD row = 0;
    // The box in row 0 has no operands. In FBD the search goes on down the column to row 1 and
    // reports that row through the last argument; in LAD it stays with the cell asked for.
    EXPECT_EQ(map.GetElementWithOperands(0, 1, PD_LANG_FBD, row), map.GetAt(1, 1));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(map.GetElementWithOperands(0, 1, PD_LANG_LAD, row), map.GetAt(0, 1));
    EXPECT_EQ(map.GetElementOperandCnt(0, 1, PD_LANG_FBD), 1);

    // Empty positions are not stored.
    CCompMemFile file;
    map.Store(file);
    file.SeekToBegin();
    PdCellElementMap read;
    read.Retrieve(file);
    EXPECT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetAt(1, 1)->GetOperandCnt(), 1);
    EXPECT_EQ(read.GetAt(1, 1)->GetContainer(), &read);
}

// A swap moves the cells, each with its map as its container: the operands of the cells a
// network gave away no longer reach the network's symbol uses, those it took in do; both maps
// store what the other stored before and go on inserting into their new pools. A cell beyond
// the stored form's byte is refused by the check as by the store.
TEST(PdCellElementMapTest, SwapMovesTheCellsWithTheirContainer)
{
    const auto bytes = [](const PdCellElementMap& map)
    {
        CCompMemFile file;
        map.Store(file);
        std::vector<BYTE> out(file.GetLength());
        file.SeekToBegin();
        file.ReadBytes(out.data(), static_cast<UINT>(out.size()));
        return out;
    };
    PdCellNetwork network;
    CLiteralOperand literal;
    PdCellElement box = Cell(30, BOX_POWER);
    box.AddOperand(&literal);
    for (WORD col = 0; col < 12; ++col)
        ASSERT_EQ(network.GetElements().InsertAt(0, col, &box), 1);
    PdCellElementMap aside;
    ASSERT_EQ(aside.InsertAt(4, 4, &box), 1);
    // Both byte forms are taken before the swap, since afterwards the maps no longer hold what
    // they are compared with.
    const std::vector<BYTE> networkCells = bytes(network.GetElements());
    const std::vector<BYTE> asideCells = bytes(aside);

    aside.Swap(network.GetElements());
    EXPECT_EQ(bytes(aside), networkCells);
    EXPECT_EQ(bytes(network.GetElements()), asideCells);
    aside.ForEachCell([&](const PdCellElement& cell) { EXPECT_EQ(cell.GetContainer(), &aside); });
    // This map belongs to no network, so the search outwards from the operand list finds no symbol
    // use sink. The cell at 4, 4 went the other way and finds the one of the network.
    EXPECT_EQ(aside.GetAt(0, 3)->GetOperands().QueryContainer(g_pdSymUseSinkID), nullptr);
    const PdCellElement* pTaken = network.GetElement(4, 4);
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(pTaken->GetContainer(), &network.GetElements());
    EXPECT_NE(pTaken->GetOperands().QueryContainer(g_pdSymUseSinkID), nullptr);
    // Nine rows are added to each map: the network goes from 1 cell to 10 and aside from 12 to 21.
    // None of them collides, as aside held only row 0 and the network only 4, 4. A pool left with
    // its former map would show here.
    for (WORD row = 1; row < 10; ++row)
    {
        ASSERT_EQ(network.GetElements().InsertAt(row, 0, &box), 1);
        ASSERT_EQ(aside.InsertAt(row, 0, &box), 1);
    }
    EXPECT_EQ(network.GetElements().GetCount(), 10);
    EXPECT_EQ(aside.GetCount(), 21);
    EXPECT_EQ(aside.RemoveAt(0, 5), 1);

    aside.CheckStorable();
    // Row 256 is the first that does not fit in a byte. The map itself accepts it, and only the
    // check and the store refuse it.
    ASSERT_EQ(aside.InsertAt(256, 0, &box), 1);
    EXPECT_THROW(aside.CheckStorable(), CStatusException);
    CCompMemFile file;
    EXPECT_THROW(aside.Store(file), CStatusException);
}

// A cell made in place is the map's own at a position not held, and filled there it stores
// as the copy InsertAt makes of the same cell built aside; a held position, empty or not,
// gets none.
TEST(PdCellElementMapTest, EmplaceMakesTheCellThatInsertAtWouldCopy)
{
    PdCellElement box = Cell(30, BOX_POWER);
    box.SetSubId(4);
    box.AddRegion(Region("IN", "OUT"));
    // SetMatrixElement always leaves three regions. The cell made in place is filled that way, so
    // box needs three as well; with its single region the stored bytes would differ.
    box.SetMatrixElement(box.GetMatrixElement());
    PdCellElementMap copied;
    ASSERT_EQ(copied.InsertAt(3, 2, &box), 1);
    PdCellElementMap made;
    // Holds the position without a cell, so that Emplace can be shown to refuse a held position
    // that is empty.
    ASSERT_EQ(made.InsertAt(0, 0, nullptr), 1);
    PdCellElement* pCell = made.Emplace(3, 2);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetContainer(), &made);
    EXPECT_EQ(pCell->Row(), 3);
    EXPECT_EQ(pCell->Col(), 2);
    EXPECT_EQ(made.GetAt(3, 2), pCell);
    ASSERT_TRUE(pCell->SetMatrixElement(box.GetMatrixElement()));
    EXPECT_EQ(StoredBytes(*pCell), StoredBytes(*copied.GetAt(3, 2)));

    EXPECT_EQ(made.Emplace(3, 2), nullptr);
    EXPECT_EQ(made.Emplace(0, 0), nullptr);
    // The two refused calls added nothing: there are still the empty position and the one cell.
    EXPECT_EQ(made.GetCount(), 2);
}

// Positions order by row, then column, over the whole range of both.
TEST(PdCellElementMapTest, PositionsOrderByRowThenColumn)
{
    // The values lie on both sides of the byte and sign edges. A comparison that took a word as
    // signed would put 0x8000 before 0x7FFF, and one that let the column run into the row would
    // fail near 0xFFFF. Ten values in four places give 10,000 pairs.
    const std::vector<WORD> values = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (const WORD r1 : values)
        for (const WORD c1 : values)
            for (const WORD r2 : values)
                for (const WORD c2 : values)
                {
                    const PdCellPos a{r1, c1};
                    const PdCellPos b{r2, c2};
                    // The rule written out plainly: the column counts only when the rows are
                    // equal.
                    const bool bLess = r1 != r2 ? r1 < r2 : c1 < c2;
                    const int order = PdCellElementMap::Tree::CompareKeys(a, b);
                    ASSERT_EQ(order < 0, bLess) << r1 << "," << c1 << " " << r2 << "," << c2;
                    ASSERT_EQ(order == 0, r1 == r2 && c1 == c2);
                    ASSERT_EQ(order > 0, !bLess && !(r1 == r2 && c1 == c2));
                }
}

// A map given room for its cells before it is filled stores what a map filled without it
// stores: cells in and out of order, more than the room holds, a position given twice, and
// removals and refills after; room asked for a map that holds cells changes nothing.
TEST(PdCellElementMapTest, RoomForTheCellsKeepsWhatTheMapStores)
{
    std::vector<PdCellPos> keys;
    for (WORD row = 0; row < 9; ++row)
        for (WORD col = 0; col < 8; ++col)
            keys.push_back({row, col});
    // The grid gives 9 * 8 = 72 positions in order. Of these six, the first three repeat positions
    // of the grid and the last three are new and out of order, so all 78 keys make 75 cells.
    keys.insert(keys.end(), {{3, 3}, {0, 0}, {8, 7}, {20, 1}, {1, 20}, {15, 0}});
    const auto fill = [&keys](PdCellElementMap& map, bool bRoom, size_t count)
    {
        if (bRoom)
            map.Reserve(static_cast<int>(count));
        for (size_t i = 0; i < count && i < keys.size(); ++i)
        {
            const PdCellPos key = keys[i];
            PdCellElement* pCell = map.Emplace(key.m_nRow, key.m_nCol);
            // A position given twice gets no second cell, so the first one stays as it was filled.
            if (pCell == nullptr)
                continue;
            PdCellElement model = Cell(static_cast<WORD>(100 + i), CONTACT);
            model.AddRegion(Region("A", "B"));
            ASSERT_TRUE(pCell->SetMatrixElement(model.GetMatrixElement()));
        }
    };
    const auto stored = [](const PdCellElementMap& map)
    {
        CCompMemFile file;
        map.Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    // Only the last count reaches the repeated and unordered keys, which start at index 72.
    for (const size_t count : {size_t{1}, size_t{5}, size_t{64}, keys.size()})
    {
        SCOPED_TRACE(count);
        PdCellElementMap plain;
        PdCellElementMap roomy;
        fill(plain, false, count);
        fill(roomy, true, count);
        EXPECT_EQ(roomy.GetCount(), plain.GetCount());
        EXPECT_EQ(stored(roomy), stored(plain));

        // Asked again with cells held, and filled further.
        roomy.Reserve(100);
        EXPECT_EQ(stored(roomy), stored(plain));
        for (PdCellElementMap* pMap : {&plain, &roomy})
        {
            pMap->RemoveAt(0, 0);
            // With a count of 1 this is 0, 0 again, which the line before has just removed, so
            // both maps also meet the removal of a position they do not hold.
            pMap->RemoveAt(keys[count - 1].m_nRow, keys[count - 1].m_nCol);
            pMap->Emplace(30, 30);
            pMap->Emplace(0, 0);
        }
        EXPECT_EQ(stored(roomy), stored(plain));

        // Moved to another map and read back into one given room the same way.
        PdCellElementMap moved;
        // The swap leaves roomy with the contents of a new map, so the reading below fills it from
        // the record alone.
        moved.Swap(roomy);
        EXPECT_EQ(stored(moved), stored(plain));
        CCompMemFile file;
        plain.Store(file);
        file.SeekToBegin();
        roomy.Retrieve(file);
        EXPECT_EQ(stored(roomy), stored(plain));
    }
}

TEST(PdCellElementMapTest, RowsBeyondTheirByteAreRefused)
{
    PdCellElementMap map;
    PdCellElement cell = Cell(510, CONTACT);
    map.InsertAt(256, 0, &cell);
    CCompMemFile file;
    // The map took row 256 without complaint; the limit belongs to the stored byte. As with a
    // cell, the refusal has to come before anything is written, which the length of 0 shows.
    EXPECT_THROW(map.Store(file), CStatusException);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(PdCellElementMapTest, VersionZeroCarriesOperandListsBehindTheCells)
{
    CCompMemFile file;
    file.WriteByte(0);
    file.WriteWord(1);
    // The last two bytes are row 3 and column 4, the position asked for below.
    const BYTE key[] = {0, 3, 4};
    file.Write(key, sizeof(key));
    const BYTE cell[] = {0, 0x0A, 0x02, 0, 1, 0, 0, 0, 0, 0}; // version 0: no operand list
    file.Write(cell, sizeof(cell));
    file.WriteByte(0);
    // The operand lists form a second part with a count of their own. The same key is written
    // again, which ties this list of two operands to the cell at 3, 4.
    file.WriteWord(1);
    file.Write(key, sizeof(key));
    PdOperandList operands;
    CLiteralOperand literal;
    operands.Add(&literal);
    operands.Add(&literal);
    operands.Store(file);
    file.SeekToBegin();

    PdCellElementMap map;
    map.Retrieve(file);
    ASSERT_NE(map.GetAt(3, 4), nullptr);
    EXPECT_EQ(map.GetAt(3, 4)->GetInstId(), 0x20A);
    EXPECT_EQ(map.GetAt(3, 4)->GetOperandCnt(), 2);
    EXPECT_EQ(file.GetRemaining(), 0u);
}

TEST(PdCellElementMapTest, CountBeyondTheStreamFailsTheRecord)
{
    CCompMemFile file;
    file.WriteByte(1);
    // Announces 5000 cells with no byte behind the count. The reading has to fail and leave the
    // map empty instead of holding cells that were never in the stream.
    file.WriteWord(5000);
    file.SeekToBegin();
    PdCellElementMap map;
    EXPECT_THROW(map.Retrieve(file), CStatusException);
    EXPECT_EQ(map.GetCount(), 0);
}

// The stored bytes of a map.
std::vector<BYTE> MapBytes(const PdCellElementMap& map)
{
    CCompMemFile file;
    map.Store(file);
    std::vector<BYTE> out(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// A map read from a record keeps its tree's first nodes beside its cells, in their block:
// every change after the reading (all cells removed from the front or the back and others put
// in, many more cells, a swap, an assignment, the map emptied or read again) must store as the
// same change does on a map filled cell by cell, and nothing may use those nodes once the
// block is gone (the address checker of the checked tree reports such a use, and a leak).
TEST(PdCellElementMapTest, AMapReadFromARecordChangesAsAFilledOne)
{
    CLiteralOperand literal;
    const auto cellAt = [&literal](WORD row, WORD col)
    {
        // Instruction and operands follow from the position: 500 + row + col, with an operand
        // where the sum is even. Both maps therefore get equal cells at equal positions, while a
        // cell that lands in the wrong place is likely to show in the bytes.
        PdCellElement cell = Cell(static_cast<WORD>(500 + row + col), CONTACT);
        if ((row + col) % 2 == 0)
            cell.AddOperand(&literal);
        return cell;
    };
    const auto fill = [&cellAt](PdCellElementMap& map, WORD rows, WORD cols, WORD firstRow = 0)
    {
        for (WORD row = firstRow; row < firstRow + rows; ++row)
        {
            for (WORD col = 0; col < cols; ++col)
            {
                const PdCellElement cell = cellAt(row, col);
                map.InsertAt(row, col, &cell);
            }
        }
    };
    struct Change
    {
        const char* what;
        std::function<void(PdCellElementMap&)> apply;
    };
    const std::vector<Change> changes = {
        {"nothing", [](PdCellElementMap&) {}},
        {"every cell removed from the front, others put in",
         [&fill](PdCellElementMap& map)
         {
             while (map.GetCount() > 0)
             {
                 PdCellPos key;
                 PdCellElement* pCell = nullptr;
                 // The first element is asked for anew in each round, because the removal changes
                 // the tree that the last answer came from.
                 map.GetStartElement(key, pCell);
                 map.RemoveAt(key.m_nRow, key.m_nCol);
             }
             fill(map, 2, 3, 7);
         }},
        {"every cell removed from the back, one put in",
         [&fill](PdCellElementMap& map)
         {
             std::vector<PdCellPos> keys;
             // The positions are gathered before anything is removed, so the map does not change
             // during the walk. The walk goes by row and column, and the keys are then taken from
             // the end.
             map.ForEachCell([&keys](const PdCellElement& cell) { keys.push_back({cell.Row(), cell.Col()}); });
             for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                 map.RemoveAt(it->m_nRow, it->m_nCol);
             fill(map, 1, 1, 9);
         }},
        {"many cells more", [&fill](PdCellElementMap& map) { fill(map, 9, 9, 20); }},
        {"swapped with a map of its own and changed",
         [&fill](PdCellElementMap& map)
         {
             auto other = std::make_unique<PdCellElementMap>();
             fill(*other, 1, 2, 40);
             // Other now holds the cells that were read, and map holds the two from row 40. Nine
             // cells are added to other and one is removed, so after the second swap map has its
             // own cells and eight more.
             other->Swap(map);
             fill(*other, 3, 3, 50);
             other->RemoveAt(50, 1);
             map.Swap(*other);
             // Destroys the two cells of row 40 together with their map. Had a node of map stayed
             // behind in that block, the fill that follows would use released memory.
             other.reset();
             fill(map, 1, 4, 60);
         }},
        {"assigned another map",
         [&fill](PdCellElementMap& map)
         {
             PdCellElementMap other;
             fill(other, 2, 2, 30);
             // Other ends with this function, so the map must have cells and nodes of its own
             // after the assignment.
             map = other;
         }},
        {"emptied and filled",
         [&fill](PdCellElementMap& map)
         {
             map.Empty();
             fill(map, 2, 5);
         }},
    };
    struct Shape
    {
        WORD rows;
        WORD cols;
    };
    // The shapes hold 1, 3 and 70 cells. With seven changes that makes 21 rounds.
    for (const Shape shape : {Shape{1, 1}, Shape{1, 3}, Shape{7, 10}})
    {
        for (const Change& change : changes)
        {
            SCOPED_TRACE(testing::Message() << shape.rows << " x " << shape.cols << " cells, " << change.what);
            PdCellElementMap filled;
            fill(filled, shape.rows, shape.cols);
            CCompMemFile file;
            filled.Store(file);
            file.SeekToBegin();
            // Held by pointer so that it can be destroyed before the end of the round, while the
            // copy is still in use.
            auto read = std::make_unique<PdCellElementMap>();
            read->Retrieve(file);
            // Both maps must agree before the change, so that a difference afterwards can only
            // come from the change.
            ASSERT_EQ(MapBytes(*read), MapBytes(filled));
            change.apply(*read);
            // The map filled cell by cell goes through the same change and is the reference for
            // the one that was read.
            change.apply(filled);
            EXPECT_EQ(MapBytes(*read), MapBytes(filled));
            const PdCellElementMap copy(*read);
            // Read again into the changed map, and a copy that outlives it.
            CCompMemFile again;
            filled.Store(again);
            again.SeekToBegin();
            // The map still holds the changed cells here; reading has to replace them and not add
            // to them, or the bytes would differ from those of filled.
            read->Retrieve(again);
            EXPECT_EQ(MapBytes(*read), MapBytes(filled));
            read.reset();
            // The map it was copied from is gone, so this comparison holds only if the copy shares
            // neither cells nor nodes with it.
            EXPECT_EQ(MapBytes(copy), MapBytes(filled));
        }
    }
}

} // namespace
