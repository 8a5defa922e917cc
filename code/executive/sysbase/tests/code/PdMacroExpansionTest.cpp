// Macro expansion and recognition against the shipped signatures: round trips of every
// family, the sequences emitted, and the overlap errors with their location.
#include "Sysbase/code/PdMacroExpansion.h"

#include "SigServerLoader.h"
#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdMacroRecognition.h"

#include <Eventkeep/Eventkeep.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using Op = std::shared_ptr<CBaseOperand>;

// For an indirect address the offset names the place of the pointer, not of the value: V area,
// offset 20, ADDR_INDIRECT goes through the pointer kept at V20. The unit of the offset follows
// the size, so bit operands need the bit number that Bit works out.
Op Addr(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset, ADDRESSING_MODE mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT a;
    a.m_eMode = mode;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return std::make_shared<PdAddressOperand>(a);
}

// The value goes in through m_ulValue whatever the type is, so a signed literal is passed as its
// DWORD pattern.
Op Lit(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    LITERAL_STRUCT l;
    l.m_eType = type;
    l.m_eSize = size;
    l.m_Data.m_ulValue = value;
    return std::make_shared<PdLiteralOperand>(l);
}

// n is a byte offset, not a word index: VW(4) covers bytes 4 and 5 and VW(5) covers bytes 5 and 6,
// so these two overlap while VW(2) and VW(4) only touch.
Op VW(DWORD n)
{
    return Addr(AREA_V, OPSIZE_WORD, n);
}
// Covers bytes n to n + 3, with the low word at n + 2: VD(10) has its low word where VW(12) lies.
// The 16-bit multiply and divide overlap cases rely on this.
Op VD(DWORD n)
{
    return Addr(AREA_V, OPSIZE_DWORD, n);
}
Op VB(DWORD n)
{
    return Addr(AREA_V, OPSIZE_BYTE, n);
}
// The offset of a bit operand counts bits from the start of the area: byte 63, bit 7 gives 511 and
// byte 64, bit 0 gives 512. Nothing checks bit, so a value above 7 would run into the next byte.
Op Bit(MEMORY_AREA_MASK area, DWORD byte, DWORD bit)
{
    return Addr(area, OPSIZE_BIT, byte * 8 + bit);
}
// A null operand that keeps a position empty. In {none, VW(0), VW(2), none, VW(4)} the inputs stay
// at indexes 1 and 2 and the output at 4; leaving the nulls out would move the output to index 2.
const Op none;

// Adds the operands in order, nulls included, because expansion and recognition both go by operand
// position.
PdInstruction Make(WORD id, const std::vector<Op>& operands)
{
    PdInstruction instruction(nullptr, true);
    instruction.SetID(id);
    for (const Op& op : operands)
        instruction.AddOperand(op.get());
    return instruction;
}

// Reduces a list to its ids in order, so that one comparison covers both the length and the
// sequence and a failure prints both sides.
std::vector<WORD> Ids(const PdInstructionList& list)
{
    std::vector<WORD> ids;
    for (int i = 0; i < list.GetSize(); ++i)
        ids.push_back(list[i].GetID());
    return ids;
}

// One row of the round-trip table: the context and instruction that go into the expansion, the
// native ids expected out of it, and the id that recognition must give back.
struct RoundTrip
{
    const char* name;
    PROGRAMMING_MODE mode;
    LANGUAGE language;
    // Tells where the box stands in the network: in the rows below 0 is a load position, 1 is in
    // series and 2 is in parallel. The same counter (300) becomes the single native 872 at 0 but a
    // sequence of seven at 2.
    INSTRUCTION_VERSION version;
    int eno;
    WORD id;
    std::vector<Op> operands;
    // The whole sequence in order, including the 865 that follows each native when ENO is used:
    // {781, 725} without ENO becomes {781, 865, 725, 865} with it.
    std::vector<WORD> natives;
    WORD recognisedId; // 0: the source id
};

class PdMacroTest : public ::testing::Test
{
public:
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on without the
    // signatures.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
        // The event log lives outside the fixture, so events left by an earlier test would
        // otherwise still be in it.
        LOG_ClearEvents();
    }

    // Appends to the list and does not clear it first, so a second call adds its natives behind
    // those of the first. Row and column default to the 3 and 4 that the overlap test looks for in
    // the logged path.
    LONG Expand(PdInstructionList& list, const PdInstruction& source, const RoundTrip& c, CWordArray& errors,
                WORD row = 3, WORD column = 4)
    {
        Pd_ID pou;
        // The 7 is the network number, which comes back in the path of a logged error.
        return PdMacroExpansion::Run(list, c.mode, c.language, c.eno, source, pou, 7, row, column, errors, c.version);
    }

protected:
    zeltest::ScopedSigServer m_server;
};

// Builds new operands on each call. The first row has to stay an add of exactly two natives, since
// the binary size test takes Cases()[0] and removes two instructions.
std::vector<RoundTrip> Cases()
{
    const Op timer = Addr(AREA_T, OPSIZE_WORD, 37);
    const Op counter = Addr(AREA_C, OPSIZE_WORD, 5);
    const Op pt = Lit(LITERAL_SIGNED, OPSIZE_WORD, 100);
    const Op q = Bit(AREA_M, 0, 0);
    const Op qd = Bit(AREA_M, 0, 1);
    const Op n = Lit(LITERAL_UNSIGNED, OPSIZE_BYTE, 3);
    // The sequence depends on which input shares the output's memory. An add into a separate VW4
    // moves first and then adds (781, 725); when OUT is IN2 the move is dropped (725). A
    // subtraction can't swap its inputs, so with OUT equal to IN2 it inverts, increments and adds
    // (761, 736, 725): with IN1 = 7 and IN2 = 5, VW4 goes from 5 to -6, to -5 and then to 2.
    return {
        {"A add, three operands", 0, PD_LANG_LAD, 1, 0, 345, {none, VW(0), VW(2), none, VW(4)}, {781, 725}, 0},
        {"A add, OUT is IN2", 0, PD_LANG_LAD, 1, 0, 345, {none, VW(0), VW(4), none, VW(4)}, {725}, 0},
        {"A real add", 0, PD_LANG_LAD, 1, 0, 330, {none, VD(0), VD(4), none, VD(8)}, {783, 710}, 0},
        {"A divide, OUT is IN1", 0, PD_LANG_LAD, 1, 0, 353, {none, VW(4), VW(2), none, VW(4)}, {733}, 0},
        {"A and bytes, FBD", 0, PD_LANG_FBD, 1, 0, 383, {none, VB(0), VB(1), none, VB(2)}, {780, 763}, 0},
        {"B increment", 0, PD_LANG_LAD, 1, 0, 356, {none, VW(0), none, VW(2)}, {781, 736}, 0},
        {"B invert in place", 0, PD_LANG_LAD, 1, 0, 381, {none, VW(2), none, VW(2)}, {761}, 0},
        {"C shift word", 0, PD_LANG_LAD, 1, 0, 471, {none, VW(0), n, none, VW(2)}, {781, 821}, 0},
        {"D integer to ASCII", 0, PD_LANG_LAD, 1, 0, 279, {none, VW(0), VB(20), none, VB(10)}, {679}, 0},
        {"E subtract", 0, PD_LANG_LAD, 1, 0, 347, {none, VW(0), VW(2), none, VW(4)}, {781, 727}, 0},
        {"E subtract, OUT is IN2", 0, PD_LANG_LAD, 1, 0, 347, {none, VW(0), VW(4), none, VW(4)}, {761, 736, 725}, 0},
        {"E subtract double, OUT is IN2",
         0,
         PD_LANG_LAD,
         1,
         0,
         348,
         {none, VD(0), VD(4), none, VD(4)},
         {762, 737, 726},
         0},
        {"real subtract", 0, PD_LANG_LAD, 1, 0, 331, {none, VD(0), VD(4), none, VD(8)}, {783, 711}, 0},
        {"real subtract, OUT is IN2", 0, PD_LANG_LAD, 1, 0, 331, {none, VD(0), VD(4), none, VD(4)}, {712, 710}, 0},
        {"F multiply into memory", 0, PD_LANG_LAD, 1, 0, 349, {none, VW(0), VW(2), none, VD(10)}, {781, 729}, 0},
        {"F divide through a pointer",
         0,
         PD_LANG_LAD,
         1,
         0,
         352,
         {none, VW(0), VW(2), none, Addr(AREA_V, OPSIZE_DWORD, 20, ADDR_INDIRECT)},
         {726, 781, 728, 732},
         0},
        {"A add with ENO", 0, PD_LANG_LAD, 1, 1, 345, {none, VW(0), VW(2), none, VW(4)}, {781, 865, 725, 865}, 0},
        {"E subtract, OUT is IN2, ENO",
         0,
         PD_LANG_FBD,
         1,
         1,
         347,
         {none, VW(0), VW(4), none, VW(4)},
         {761, 865, 736, 865, 725, 865},
         0},
        {"IEC TON", 1, PD_LANG_LAD, 1, 0, 505, {timer, none, pt, q, VW(10)}, {855, 510, 532, 781, 522, 781, 531}, 0},
        {"IEC TOF", 1, PD_LANG_LAD, 1, 0, 506, {timer, none, pt, q, VW(10)}, {857, 510, 532, 531, 510, 781, 531}, 0},
        {"IEC TP",
         1,
         PD_LANG_FBD,
         1,
         0,
         507,
         {timer, none, pt, q, VW(10)},
         {512, 855, 514, 532, 594, 781, 522, 781, 531},
         0},
        {"IEC CTU",
         1,
         PD_LANG_LAD,
         2,
         0,
         300,
         {counter, none, none, pt, q, VW(20)},
         {700, 597, 781, 531, 510, 532, 531},
         0},
        {"IEC CTD",
         1,
         PD_LANG_FBD,
         2,
         0,
         301,
         {counter, none, none, pt, q, VW(20)},
         {701, 510, 781, 531, 510, 532, 531},
         0},
        {"IEC CTUD",
         1,
         PD_LANG_LAD,
         2,
         0,
         302,
         {counter, none, none, none, none, pt, q, qd, VW(20)},
         {532, 531, 702, 597, 781, 532, 531, 522, 511, 596, 781, 532, 532, 510, 781, 531, 522, 510},
         0},
        // At a load or and position the bistables and counters become one instruction each.
        {"IEC CTU at a load position", 1, PD_LANG_LAD, 0, 0, 300, {counter, none, none, pt, q, VW(20)}, {872}, 0},
        {"IEC CTD in series, FBD", 1, PD_LANG_FBD, 1, 0, 301, {counter, none, none, pt, q, VW(20)}, {873}, 0},
        {"IEC CTUD at a load position",
         1,
         PD_LANG_LAD,
         0,
         0,
         302,
         {counter, none, none, none, none, pt, q, qd, VW(20)},
         {874},
         0},
        {"SR at a load position", 0, PD_LANG_LAD, 0, 0, 140, {Bit(AREA_M, 1, 0)}, {870}, 0},
        {"RS in series, FBD", 0, PD_LANG_FBD, 1, 0, 141, {Bit(AREA_M, 1, 0)}, {871}, 0},
        {"SR in parallel", 0, PD_LANG_LAD, 2, 0, 140, {Bit(AREA_M, 1, 0)}, {522, 511, 528, 532}, 0},
        {"RS in parallel", 0, PD_LANG_LAD, 2, 0, 141, {Bit(AREA_M, 1, 0)}, {522, 529, 511, 532, 531, 527, 512, 532}, 0},
        {"IEC set coil", 1, PD_LANG_LAD, 0, 0, 30, {Bit(AREA_Q, 0, 1)}, {534}, 0},
        {"contact", 0, PD_LANG_LAD, 0, 0, 20, {Bit(AREA_I, 0, 0)}, {510}, 0},
        {"string copy", 0, PD_LANG_LAD, 1, 0, 901, {none, VB(0), none, VB(100)}, {916}, 0},
        {"IEC add converts to the overloaded ADD",
         1,
         PD_LANG_LAD,
         1,
         0,
         345,
         {none, VW(0), VW(2), none, VW(4)},
         {781, 725},
         320},
    };
}

// Expands the case into the list, checks the natives, recognises them into the target and
// checks that the source instruction came back, that the position passed every native and
// that the list stayed as it was; then empties the list for the next case.
void ExpectRoundTrip(PdMacroTest& test, PdInstructionList& list, PdInstruction& recognised, const RoundTrip& c)
{
    CWordArray errors;
    // Kept in a variable because its operands are compared with the recognised ones at the end.
    const PdInstruction source = Make(c.id, c.operands);
    // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next
    // case.
    ASSERT_EQ(test.Expand(list, source, c, errors), 0);
    EXPECT_EQ(errors.GetSize(), 0);
    // Holds only if the list came in empty, because expansion appends.
    EXPECT_EQ(Ids(list), c.natives);

    // Starts at a value that no row expects, so that the comparison with c.eno shows recognition
    // has written it.
    int eno = -1;
    INSTRUCTION_VERSION version = -1;
    // Recognition moves this index forward past the natives it used and leaves the list alone. For
    // {781, 725} it has to go from 0 to 2.
    int position = 0;
    ASSERT_EQ(list.MacroRecognition(position, c.mode, c.language, recognised, eno, version), 0);
    EXPECT_EQ(position, list.GetSize()) << "everything consumed";
    EXPECT_EQ(Ids(list), c.natives) << "the list is read, not changed";
    // A row with recognisedId 0 must return its own id. The IEC add is the exception: 345 goes in
    // and 320 comes back from the same natives {781, 725}.
    EXPECT_EQ(recognised.GetID(), c.recognisedId != 0 ? c.recognisedId : c.id);
    EXPECT_EQ(eno, c.eno);
    // FBD boxes show the unused ENO with the placeholder; compare the positions the source
    // holds.
    for (int i = 0; i < source.GetNumOperands(); ++i)
    {
        // Both pointers start as null, so an empty position reads as null on either side.
        const CBaseOperand* pExpected = nullptr;
        const CBaseOperand* pActual = nullptr;
        source.GetOperandAt(static_cast<WORD>(i), pExpected);
        recognised.GetOperandAt(static_cast<WORD>(i), pActual);
        // The placeholder is excused only where the source has no operand. One that stands in
        // place of a real operand still goes to the comparison and fails there.
        if (pExpected == nullptr && pActual != nullptr && (pActual->GetFlags() & 0x4) != 0)
            continue;
        // Positions that are empty on both sides come through here too, so two nulls have to count
        // as equal.
        EXPECT_EQ(PdMacroOperand::EqualOperands(pExpected, pActual), 1) << "operand " << i;
    }
    // A caller may pass the same list again, and natives left in it would come first in the next
    // case's sequence.
    list.Empty();
}

TEST_F(PdMacroTest, ExpansionThenRecognitionGivesBackTheInstruction)
{
    for (const RoundTrip& c : Cases())
    {
        // Names the row in every failure reported from the helper, which otherwise shows only the
        // helper's own lines.
        SCOPED_TRACE(c.name);
        // A new list and target for each case, so a failure here can't come from what an earlier
        // case left behind.
        PdInstructionList list;
        PdInstruction recognised(nullptr, true);
        ExpectRoundTrip(*this, list, recognised, c);
    }
}

// The compilers keep one list and one target instruction for a whole program: instructions
// and operands that left them are used again, and nothing of an earlier instruction may show.
TEST_F(PdMacroTest, OneListServesAWholeProgram)
{
    PdInstructionList list;
    PdInstruction recognised(nullptr, true);
    // The second pass makes the first rows run on objects that have already been through the whole
    // table.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const RoundTrip& c : Cases())
        {
            SCOPED_TRACE(c.name);
            // The target is reused and not rebuilt, so its operands and its id are both cleared
            // before the next recognition.
            recognised.Empty();
            recognised.SetID(CInstruction::ID_NONE);
            ExpectRoundTrip(*this, list, recognised, c);
        }
    }
}

// The list's size in bytes is kept between edits: every insertion and removal renews it.
TEST_F(PdMacroTest, BinarySizeFollowsTheListsEdits)
{
    PdInstructionList list;
    CWordArray errors;
    const RoundTrip add = Cases()[0]; // two native instructions
    ASSERT_EQ(Expand(list, Make(add.id, add.operands), add, errors), 0);
    // Read before the next edit, so that a size is already kept when the second expansion has to
    // renew it.
    const int two = list.GetBinarySize();
    ASSERT_GT(two, 0);
    ASSERT_EQ(Expand(list, Make(add.id, add.operands), add, errors), 0);
    EXPECT_EQ(list.GetBinarySize(), 2 * two);
    // Removing index 0 twice takes out one whole expansion, as the second native moves down to
    // index 0 after the first removal.
    list.RemoveAt(0);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetBinarySize(), two);
    list.Empty();
    EXPECT_EQ(list.GetBinarySize(), 0);
}

// A list's code size is the sum of its instructions' sizes, each as it encodes alone: equal
// instructions met again in the list take the size measured for the first, and an address in
// another area, byte or form is measured for itself.
TEST_F(PdMacroTest, MeasuredCodeIsTheSumOfEachInstructionMeasuredAlone)
{
    // A null operand here means an instruction without operands; the helper then adds nothing, not
    // even an empty position.
    struct Entry
    {
        WORD id;
        Op operand;
    };
    const WORD load = 510;
    const WORD assign = 532;
    // The order matters, as the checks below use indexes: 0 is I0.0, 2 is I64.0 and 5 is V0.1.
    // I0.0 comes again right after I64.0, so a size taken merely from the previous instruction
    // would be wrong there.
    const std::vector<Entry> entries = {{load, Bit(AREA_I, 0, 0)},
                                        {load, Bit(AREA_I, 0, 0)},
                                        {load, Bit(AREA_I, 64, 0)},
                                        {load, Bit(AREA_I, 0, 0)},
                                        {load, Bit(AREA_I, 63, 7)},
                                        {load, Bit(AREA_V, 0, 1)},
                                        {load, Bit(AREA_Q, 0, 0)},
                                        {529, none},
                                        {529, none},
                                        {531, none},
                                        {assign, Bit(AREA_Q, 0, 0)},
                                        {assign, Bit(AREA_Q, 0, 0)},
                                        {assign, Bit(AREA_M, 200, 3)}};
    // AddNew returns the instruction inside the list, so the operand is added in place.
    const auto add = [](PdInstructionList& list, const Entry& entry)
    {
        PdInstruction& instruction = list.AddNew(entry.id);
        if (entry.operand != nullptr)
            instruction.AddOperand(entry.operand.get());
    };
    const Pd_ID pou;
    int expected = 0;
    std::vector<int> alone;
    for (const Entry& entry : entries)
    {
        // A list of its own for each entry, so the list holds no equal instruction whose size
        // could be taken over.
        PdInstructionList single;
        add(single, entry);
        int size = 0;
        ASSERT_EQ(single.MeasureCode(pou, size), 0);
        // A size of 0 would let the sums agree without anything having been measured.
        ASSERT_GT(size, 0) << entry.id;
        alone.push_back(size);
        expected += size;
    }
    // The long forms are among the cases: a size taken from the wrong instruction shows.
    EXPECT_NE(alone[2], alone[0]);
    EXPECT_NE(alone[5], alone[0]);

    PdInstructionList list;
    for (const Entry& entry : entries)
        add(list, entry);
    int total = 0;
    ASSERT_EQ(list.MeasureCode(pou, total), 0);
    EXPECT_EQ(total, expected);
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(list[static_cast<int>(i)].GetBinarySize(pou), alone[i]) << i;
}

// The sizes kept while a list is measured are told apart by every field of the address: a
// list of many entries, each one field away from others (the id, the area, the size, the
// mode, the offset in its low and high bits, the flags), more of them than the kept sizes
// have room for, met again in a second list of the same compile pass, measures each one as
// it measures alone.
TEST_F(PdMacroTest, KeptSizesTellEveryFieldOfTheAddressApart)
{
    struct Entry
    {
        WORD id;
        Op operand;
    };
    std::vector<Entry> entries;
    // Sets the flags on the operand itself, not on a copy of it. That is fine for the operand VW
    // has just made, but one shared with another entry would change there as well.
    const auto flagged = [](Op operand, DWORD flags)
    {
        operand->SetFlags(flags);
        return operand;
    };
    // These loops give 3 ids x 5 areas x 10 bytes x 2 bits = 300 entries, and the index checks
    // below depend on that order. An entry sits at id * 100 + area * 20 + byte * 2 + bit, each
    // counted by its place in its list: I64.0 is at 5 * 2 = 10 and V0.0 at 3 * 20 = 60.
    for (const WORD id : {WORD{510}, WORD{511}, WORD{532}})
    {
        for (const MEMORY_AREA_MASK area : {AREA_I, AREA_Q, AREA_M, AREA_V, AREA_SM})
        {
            // Values on both sides of 16, 64 and 256, and one whose bit offset (0x10000 * 8 =
            // 0x80000) differs from byte 0 only in the high bits.
            for (const DWORD byte : {0U, 1U, 15U, 16U, 63U, 64U, 255U, 256U, 4095U, 0x10000U})
            {
                entries.push_back({id, Bit(area, byte, 0)});
                entries.push_back({id, Bit(area, byte, 7)});
            }
        }
    }
    const WORD move = 736;
    // Six entries for each offset, so those for 0x10000, the fourth offset, start 18 after the
    // first move.
    for (const DWORD offset : {0U, 2U, 200U, 0x10000U})
    {
        entries.push_back({move, VW(offset)});
        entries.push_back({move, VB(offset)});
        entries.push_back({move, VD(offset)});
        entries.push_back({move, Addr(AREA_V, OPSIZE_WORD, offset, ADDR_INDIRECT)});
        // The remainder keeps the accumulator number between 0 and 3; offsets 0, 200 and 0x10000
        // all give 0, so this entry repeats.
        entries.push_back({move, Addr(AREA_AC, OPSIZE_WORD, offset % 4)});
        // Differs from the plain VW entry of the same offset in its flags alone.
        entries.push_back({move, flagged(VW(offset), 1)});
    }
    entries.push_back({529, none});
    entries.push_back({531, none});
    // One address under two ids.
    const size_t loadWord = entries.size();
    // Together with the next entry this pairs one address with two ids: VW0 under 510 and 736,
    // then I0.0 under 736 and 510.
    entries.push_back({510, VW(0)});
    entries.push_back({move, Bit(AREA_I, 0, 0)});
    const auto add = [](PdInstructionList& list, const Entry& entry)
    {
        PdInstruction& instruction = list.AddNew(entry.id);
        if (entry.operand != nullptr)
            instruction.AddOperand(entry.operand.get());
    };
    const Pd_ID pou;
    std::vector<int> alone;
    for (const Entry& entry : entries)
    {
        PdInstructionList single;
        add(single, entry);
        int size = 0;
        // The status is not asserted here; size starts at 0, and what the call leaves in it is the
        // entry's share of the expected total.
        single.MeasureCode(pou, size);
        alone.push_back(size);
    }
    // Entries one field apart that measure differently alone: a size kept for the wrong one
    // shows in the totals below.
    const size_t firstMove = 300;
    // Guards the index arithmetic: a value added to or taken from the loops above moves the first
    // move entry, and the checks after this would compare other pairs.
    ASSERT_EQ(entries[firstMove].id, move);
    const auto differ = [&](size_t a, size_t b) { return alone[a] != alone[b]; };
    EXPECT_TRUE(differ(0, 10)) << "I0.0 and I64.0";
    EXPECT_TRUE(differ(0, 60)) << "I0.0 and V0.0";
    // Offset 0 against 0x10000, which agree in their low 16 bits, so a key that cut the offset
    // short would mix them up.
    EXPECT_TRUE(differ(firstMove, firstMove + 18)) << "VW0 and VW65536";
    EXPECT_TRUE(differ(firstMove, firstMove + 4)) << "VW0 and AC0";
    EXPECT_TRUE(differ(loadWord, firstMove)) << "VW0 under two ids";
    EXPECT_TRUE(differ(loadWord + 1, 0)) << "I0.0 under two ids";

    // Every entry twice, the second time in the reverse order, so that the sizes kept from
    // the first round are found again in the second.
    const auto measure = [&](int& total)
    {
        // A new list on each call, so whatever two calls share has to come from the compile pass
        // and not from the list.
        PdInstructionList list;
        for (const Entry& entry : entries)
            add(list, entry);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            add(list, *it);
        return list.MeasureCode(pou, total);
    };
    // Each entry is measured once forwards and once backwards, hence twice the sum of the single
    // sizes.
    const int expected = 2 * std::accumulate(alone.begin(), alone.end(), 0);
    int total = 0;
    measure(total);
    EXPECT_EQ(total, expected);
    {
        // In one compile pass the second list finds the first list's sizes.
        const PdInstructionList::CompilePassScope pass;
        // Separate totals, so a wrong size met while the sizes are first kept can be told from one
        // met when they are found again.
        int first = 0;
        int second = 0;
        measure(first);
        measure(second);
        EXPECT_EQ(first, expected);
        EXPECT_EQ(second, expected);
    }
}

TEST_F(PdMacroTest, TimerSequenceInTessalyModeIsRecognisedInstructionByInstruction)
{
    PdInstructionList list;
    CWordArray errors;
    // Only the mode, language, version and ENO are used from this row. Its native list stays empty
    // because nothing compares against it.
    RoundTrip c{
        "TON", 1, PD_LANG_LAD, 1, 0, 505, {Addr(AREA_T, OPSIZE_WORD, 37), none, VW(0), Bit(AREA_M, 0, 0), VW(10)},
        {},    0};
    ASSERT_EQ(Expand(list, Make(505, c.operands), c, errors), 0);
    PdInstruction recognised(nullptr, true);
    int eno = 0;
    INSTRUCTION_VERSION version = 0;
    int position = 0;
    // The timer was expanded in mode 1 and is read back in mode 0, where the seven natives no
    // longer form one box.
    ASSERT_EQ(PdMacroRecognition::Run(list, position, 0, PD_LANG_LAD, recognised, eno, version), 0);
    EXPECT_EQ(recognised.GetID(), 500) << "the maker's TON box";
    // Seven natives were emitted and only the first, 855, is used for the box: 7 - 1 = 6 are left
    // for later calls.
    EXPECT_EQ(list.GetSize() - position, 6);
}

struct OverlapCase
{
    const char* name;
    WORD id;
    std::vector<Op> operands;
    // The full status as logged. The error array holds its low 16 bits only: 0xA0000002 is entered
    // as 2 and 0xE0000AF0 as 0x0AF0.
    DWORD code;
    // Whether the logged path names the box. If not, row and column both read 255 while the
    // network is still given.
    bool atElement;
    // What is in the list after the error. An error doesn't always stop the expansion: some rows
    // still get the full sequence, some a part of it and some nothing.
    std::vector<WORD> natives;
};

TEST_F(PdMacroTest, OverlapErrorsAreLoggedWithTheirLocation)
{
    // The overlaps go by bytes. OUT VW4 holds bytes 4 and 5, so IN2 VW5 shares byte 5. In the
    // 16-bit multiply into VD10 the low word is bytes 12 and 13, and IN2 VW11 reaches into it with
    // byte 12. VW21 lies inside the pointer kept at V20.
    const std::vector<OverlapCase> cases = {
        {"direct IN2 overlaps OUT", 345, {none, VW(0), VW(5), none, VW(4)}, 0xA0000002, true, {781, 725}},
        {"non-commutative OUT is IN2", 353, {none, VW(0), VW(4), none, VW(4)}, 0xA0000002, true, {}},
        {"indirect IN2 overlaps OUT",
         345,
         {none, VW(0), Addr(AREA_V, OPSIZE_WORD, 3, ADDR_INDIRECT), none, VW(4)},
         0xA0000003,
         true,
         {781, 725}},
        {"IN2 indirect through the OUT accumulator",
         345,
         {none, VW(0), Addr(AREA_AC, OPSIZE_WORD, 1, ADDR_INDIRECT), none, Addr(AREA_AC, OPSIZE_WORD, 1)},
         0xA0000004,
         true,
         {781, 725}},
        {"16-bit divide, IN2 is the low word", 352, {none, VW(0), VW(12), none, VD(10)}, 0xA0000002, true, {}},
        {"16-bit multiply, IN2 overlaps the low word",
         349,
         {none, VW(0), VW(11), none, VD(10)},
         0xA0000005,
         true,
         {781}},
        {"16-bit multiply, IN1 overlaps the pointer",
         349,
         {none, VW(21), VW(0), none, Addr(AREA_V, OPSIZE_DWORD, 20, ADDR_INDIRECT)},
         0xA0000007,
         true,
         {726, 781, 728}},
        {"16-bit multiply into an address-of",
         349,
         {none, VW(0), VW(2), none, Addr(AREA_V, OPSIZE_DWORD, 20, ADDR_ADDRESSOF)},
         0xE0000AF0,
         false,
         {}},
        {"OUT without an address",
         345,
         {none, VW(0), VW(2), none, Lit(LITERAL_SIGNED, OPSIZE_WORD, 1)},
         0xE0000AF0,
         false,
         {}},
    };
    for (const OverlapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because the count must be exactly 1 and the event is read at
        // index 0.
        LOG_ClearEvents();
        PdInstructionList list;
        CWordArray errors;
        RoundTrip context{c.name, 0, PD_LANG_LAD, 1, 0, c.id, {}, {}, 0};
        // A return of 0 doesn't mean the expansion was free of errors: a caller has to look at the
        // error array or the log as well.
        EXPECT_EQ(Expand(list, Make(c.id, c.operands), context, errors, 3, 4), 0)
            << "families report errors only through the log";
        ASSERT_EQ(errors.GetSize(), 1);
        EXPECT_EQ(errors[0], static_cast<WORD>(c.code & 0xFFFF));
        EXPECT_EQ(Ids(list), c.natives);
        int count = 0;
        LOG_GetNumEvents(&count);
        ASSERT_EQ(count, 1);
        EVENT_PATH_UNION path;
        LOG_GetEventAt(0, nullptr, &path);
        EXPECT_EQ(path.status, ZelResult(c.code));
        EXPECT_EQ(path.ladFbd.network, 7);
        EXPECT_EQ(path.ladFbd.row, c.atElement ? 3 : 255);
        EXPECT_EQ(path.ladFbd.column, c.atElement ? 4 : 255);
    }
}

TEST_F(PdMacroTest, SubroutineCallWithEnoIsEmittedPackedAndLogged)
{
    PdInstructionList list;
    CWordArray errors;
    // In or position the controller is not asked about the call.
    RoundTrip c{"call", 0, PD_LANG_LAD, 2, 1, 1001, {}, {}, 0};
    const Op sbr = Addr(AREA_SBR, OPSIZE_WORD, 0);
    // Unlike the overlap errors above, this one also comes back as the return value, and the call
    // is still put into the list.
    EXPECT_EQ(Expand(list, Make(1001, {sbr, none, VW(0), none, VW(2)}), c, errors), ZelResult(0xA0000001));
    ASSERT_EQ(list.GetSize(), 1);
    // Five positions went in, two of them empty. The emitted call keeps the three real operands
    // without gaps: the subroutine, VW0 and VW2.
    EXPECT_EQ(list[0].GetNumOperands(), 3);
    EXPECT_EQ(errors.GetSize(), 1);
}

TEST_F(PdMacroTest, RecognitionRefusesABusyInstructionAndAnEmptyList)
{
    PdInstructionList list;
    PdInstruction target(nullptr, true);
    int eno = 0;
    INSTRUCTION_VERSION version = 0;
    int position = 0;
    // With an empty list, position 0 is already at the end, and the answer is an error status
    // rather than a success with nothing recognised.
    EXPECT_EQ(PdMacroRecognition::Run(list, position, 0, PD_LANG_LAD, target, eno, version), ZelResult(0xE0000AF0));
}

// One native instruction at the front of the list, recognised into a fresh instruction.
TEST_F(PdMacroTest, SingleNativesWithoutAGroupOrRefused)
{
    // Covers three outcomes: no group (status 0, nothing used), refused (error status, nothing
    // used) and recognised (status 0, the native used up).
    struct Row
    {
        const char* name;
        PROGRAMMING_MODE mode;
        LANGUAGE language;
        WORD native;
        std::vector<Op> operands;
        LONG status;
        WORD id;  // ID_NONE: nothing set
        int left; // instructions left in the list
    };
    const Op n = Lit(LITERAL_UNSIGNED, OPSIZE_BYTE, 2);
    const Op unit = Lit(LITERAL_UNSIGNED, OPSIZE_BYTE, 3);
    const std::vector<Row> rows = {
        {"no group: the second stack load", 0, PD_LANG_LAD, 813, {n}, 0, CInstruction::ID_NONE, 1},
        {"no group: LDS", 1, PD_LANG_FBD, 539, {n}, 0, CInstruction::ID_NONE, 1},
        {"bit logic is the FBD compiler's own", 0, PD_LANG_FBD, 510, {Bit(AREA_I, 0, 0)}, 0, CInstruction::ID_NONE, 1},
        {"interrupt label", 0, PD_LANG_LAD, 750, {unit}, ZelResult(0xE0000AF0), CInstruction::ID_NONE, 1},
        {"end of an interrupt routine", 0, PD_LANG_LAD, 751, {}, ZelResult(0xE0000AF0), CInstruction::ID_NONE, 1},
        {"subroutine label", 0, PD_LANG_FBD, 802, {unit}, ZelResult(0xE0000AF0), CInstruction::ID_NONE, 1},
        {"end of a subroutine", 0, PD_LANG_LAD, 804, {}, ZelResult(0xE0000AF0), CInstruction::ID_NONE, 1},
        {"end of the main program", 1, PD_LANG_LAD, 806, {}, ZelResult(0xE0000AF0), CInstruction::ID_NONE, 1},
        {"single SR", 0, PD_LANG_LAD, 870, {Bit(AREA_M, 0, 1)}, 0, 140, 0},
        {"single CTUD", 1, PD_LANG_LAD, 874, {Addr(AREA_C, OPSIZE_WORD, 5)}, 0, 302, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PdInstructionList list;
        PdInstruction native = Make(row.native, row.operands);
        // Both marks are set on the native so that copying shows: the target must still read 0 for
        // them when nothing is recognised.
        native.SetValid(1);
        native.SetENO(1);
        list.Add(native);
        PdInstruction target(nullptr, true);
        int eno = -1;
        INSTRUCTION_VERSION version = -1;
        int position = 0;
        EXPECT_EQ(PdMacroRecognition::Run(list, position, row.mode, row.language, target, eno, version), row.status);
        // Measured from the position, as the list keeps its size: 1 means the native was not
        // touched, 0 that it was used.
        EXPECT_EQ(list.GetSize() - position, row.left);
        EXPECT_EQ(target.GetID(), row.id);
        if (row.id == CInstruction::ID_NONE)
        {
            EXPECT_EQ(target.GetNumOperands(), 0);
            EXPECT_EQ(target.GetValid(), 0) << "no status copied";
            EXPECT_EQ(target.GetENO(), 0);
            // Has to leave before the operand check below, since some of these rows have no
            // operand and operands[0] would not exist.
            continue;
        }
        // The single natives for SR and CTUD stand for the box at a load position, hence 0 in
        // place of the -1 set above.
        EXPECT_EQ(version, 0);
        EXPECT_EQ(target.GetValid(), 1) << "the status comes along";
        const CBaseOperand* pFirst = nullptr;
        target.GetOperandAt(0, pFirst);
        EXPECT_EQ(PdMacroOperand::EqualOperands(pFirst, row.operands[0].get()), 1);
    }
}

TEST_F(PdMacroTest, IecConversionTables)
{
    // The LAD and FBD tables differ, and an id without an entry comes back unchanged: 29 becomes
    // 30 for LAD but stays 29 for FBD, and 501 stays 501 for LAD while its neighbour 502 becomes
    // 506.
    EXPECT_EQ(PdMacroRecognition::ConvertToIECLD(29), 30);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECLD(188), 200);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECFBD(228), 240);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECFBD(29), 29);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECLD(391), 403);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECFBD(481), 463);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECLD(277), 255);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECLD(502), 506);
    EXPECT_EQ(PdMacroRecognition::ConvertToIECLD(501), 501);
}
} // namespace
