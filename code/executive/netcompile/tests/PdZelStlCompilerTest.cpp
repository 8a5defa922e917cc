// The STL compiler: lines with problems become events with their line and operand, every
// line is visited, a network with errors or with an instruction the controller cannot hold
// keeps no instructions; the reverse compiler writes lines and leaves networks that were
// never compiled alone.
#include "NetcompileFixture.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Netcompile/Netcompile.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/data/PdReference.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace
{
using namespace nctest;

// Adds one helper to the shared fixture, whose project, m_Pou and m_PouMgr the tests below use
// directly. A test makes a network, writes its lines, compiles or lists it, and then reads the
// stored result back.
class PdZelStlCompilerTest : public NetcompileTest
{
protected:
    // Gives the network one instruction without operands, so that an empty list after a failed
    // compile shows that the compile removed the code and not that there never was any. The number
    // comes back unchanged so that the call can wrap NewNetwork.
    WORD WithOldInstructions(WORD network)
    {
        PdInstructionList old(g_pProject);
        old.AddNew(NC_ID_LD);
        EXPECT_EQ(m_PouMgr.SetInstructions(m_Pou, network, old), 0);
        // Whatever the store logs must not be counted among the events a test expects from the
        // compiler. A test that stores something after this call has to clear again.
        LOG_ClearEvents();
        return network;
    }
};

// Makes one statement with at most one bit operand. Line(0) is the empty line; an id without an
// area, such as Line(531), is an instruction without an operand.
LadCell Line(WORD id, MEMORY_AREA_MASK area = AREA_NONE, int bit = 0)
{
    // The bit number counts through the whole area and is split here: bit 9 becomes byte 1, bit 1,
    // since 9 / 8 = 1 and 9 % 8 = 1.
    return {0, 0, id, NO_ELEMENT, 0, area, static_cast<DWORD>(bit / 8), static_cast<DWORD>(bit % 8)};
}

// Returns the network's own line list, not a copy, so what a test changes through it is what the
// next reverse compile finds. The network must be a statement list: for another kind the cast to a
// reference throws std::bad_cast.
PdLineElementList& LinesOf(const Pd_ID& pou, WORD network)
{
    return dynamic_cast<PdLineNetwork&>(PdPouObjMgr::Network(pou, network)).GetElements();
}

// Every field a line and its address operands hold, stored or not.
std::string Describe(const PdLineElementList& lines)
{
    std::ostringstream text;
    for (int i = 0; i < lines.GetSize(); ++i)
    {
        // Stays null if GetAt hands out no line. Such a place is written as "-" and still takes a
        // row of the text, so the lines after it keep their positions in a comparison.
        PdLineElement* pLine = nullptr;
        lines.GetAt(static_cast<WORD>(i), pLine);
        if (pLine == nullptr)
        {
            text << "-\n";
            continue;
        }
        // The execution status is read through the line's conversion to this structure; stack,
        // valid and ENO bits are then part of the comparison like the other fields.
        const PdINST_EXE_STATUS_DATA status = *pLine;
        text << pLine->GetInstId() << " line " << pLine->GetLine() << " status " << pLine->GetStatus() << " scanned "
             << pLine->WasScanned() << " offset " << pLine->GetLineOffset() << " stack " << status.Stk0 << ','
             << status.Valid << ',' << status.ENO;
        for (int k = 0; k < pLine->GetOperandCnt(); ++k)
        {
            // The cast gives null for an operand that is absent as well as for one that is not an
            // address, so both appear as "[other]". The text cannot tell these two apart.
            const auto* pOperand = dynamic_cast<const PdAddressOperand*>(pLine->GetOperand(static_cast<WORD>(k)));
            if (pOperand == nullptr)
            {
                text << " [other]";
                continue;
            }
            const ADDRESS_STRUCT& a = pOperand->GetAddress();
            // The enumerations are cast so that they print as plain numbers. Of the status values
            // only their count goes in, not their contents: a value replaced by another one would
            // leave the text the same.
            text << " [" << static_cast<int>(a.m_eMode) << ',' << static_cast<int>(a.m_eSize) << ','
                 << static_cast<DWORD>(a.m_eArea) << ',' << a.m_ulOffset << " flags " << pOperand->GetFlags()
                 << " offset " << pOperand->GetLineOffset() << " values " << pOperand->GetOperandPtrCnt() << " at "
                 << pOperand->GetValueOffset() << " unscanned " << pOperand->IsUnScanned() << " error "
                 << pOperand->IsBoxError() << ']';
        }
        text << '\n';
    }
    return text.str();
}

// The line must exist and its first operand must be an address. There is no check for a missing
// line or operand, and another operand kind makes the cast throw. The reference leads to the
// operand in the list, so writes change the line itself.
PdAddressOperand& OperandOf(PdLineElementList& lines, WORD line)
{
    PdLineElement* pLine = nullptr;
    lines.GetAt(line, pLine);
    return dynamic_cast<PdAddressOperand&>(*pLine->GetOperand(0));
}

// The index must lie inside the list, because the pointer is dereferenced without a check. Tests
// assert the size first where it is in doubt.
PdLineElement& LineOf(PdLineElementList& lines, WORD line)
{
    PdLineElement* pLine = nullptr;
    lines.GetAt(line, pLine);
    return *pLine;
}

// Takes the uses of the network's one symbol away one by one: how many there were.
int SymbolUses(PdNetwork& network, const CBaseOperand& used)
{
    // Counting uses up what it counts: the network's symbol uses are gone afterwards, so a test
    // calls this once, as its last look at the network.
    int uses = 0;
    // The count is that of the whole network, which is why only one symbol may be in use there.
    // The limit of 100 ends the loop if an update does not lower the count, as with an operand
    // that does not match the symbol.
    while (network.GetSymUseCnt() > 0 && uses < 100)
    {
        network.UpdateSymUse(used, 1);
        ++uses;
    }
    return uses;
}

TEST_F(PdZelStlCompilerTest, EmptyAndCommentLinesGiveAnEmptyStoredList)
{
    const WORD network = WithOldInstructions(NewNetwork(PD_LANG_STL));
    WriteStl(network, {Line(0), Line(0)});
    // Starting at -1 makes the zeros expected below prove that the compiler wrote both results,
    // even for a network with nothing to compile.
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
}

TEST_F(PdZelStlCompilerTest, EveryBadLineIsLoggedAndTheOldInstructionsGo)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    // Rows count from 0, so the two lines marked below are the 511 and the last 510, each with a
    // good line before it.
    WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 1), Line(532, AREA_Q, 0), Line(510, AREA_I, 2)});
    // Lines 1 and 3 did not parse in the editor.
    PdTxtObjMgr txt;
    for (WORD line : {1, 3})
    {
        PdLineElement element;
        ASSERT_EQ(txt.GetLine(m_Pou, network, line, element), 0);
        element.SetStatus(1); // the editor's mark of a line that did not parse
        ASSERT_EQ(txt.StoreLine(m_Pou, network, line, element, 0), 0);
    }
    // Called after the lines are stored, so that it also clears the events of those stores. Only
    // its effect on the network matters here, not the number it returns.
    WithOldInstructions(network);
    int errors = -1;
    int size = -1;
    // The return value tells whether the compile could be carried out, not whether the lines were
    // good: it is 0 here although two lines are bad. The bad lines are reported through errors and
    // the event list.
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].row, 1);
    EXPECT_EQ(events[1].row, 3);
    EXPECT_EQ(events[1].network, network);
}

TEST_F(PdZelStlCompilerTest, AWrongOperandCountIsLoggedOnceWithoutOperandChecks)
{
    const WORD network = WithOldInstructions(NewNetwork(PD_LANG_STL));
    WriteStl(network, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
    PdTxtObjMgr txt;
    const PdAddressOperand extra = BitOf(AREA_I, 0, 1);
    ASSERT_EQ(txt.StoreOperand(m_Pou, network, 0, 1, &extra, 0), 0);
    // The helper cleared the events before the lines and the extra operand were stored, so they
    // are cleared again just before the compile.
    LOG_ClearEvents();
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
    EXPECT_EQ(errors, 1);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, SC_NC_OPERAND_COUNT);
    EXPECT_EQ(events[0].row, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
}

// Outside an undo recording the code is written straight into the network, inside one through
// the object manager: the network ends with the same code and size either way, the old code is
// gone, and inside a recording Undo brings the old code back.
TEST_F(PdZelStlCompilerTest, ACompileStoresTheSameCodeInsideAndOutsideARecording)
{
    // Both arrays are indexed by the loop's bool: entry 0 holds the result outside a recording,
    // entry 1 the one inside.
    int sizes[2] = {-1, -1};
    // The network as stored after the compile, lines drawn back included.
    std::vector<BYTE> drawn[2];
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "inside a recording" : "outside a recording");
        const WORD network = NewNetwork(PD_LANG_STL);
        WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 9), Line(532, AREA_Q, 3)});
        // The old code goes in before the recording starts. Set inside it, the code would be part
        // of what Undo takes back, and the check for a single NC_ID_LD at the end would not hold.
        WithOldInstructions(network);
        EDT_PATH path;
        path.id = m_Pou;
        if (recording)
        {
            ASSERT_EQ(m_PouMgr.RecordOn(path, EDT_INS_NET), 0);
        }
        int errors = -1;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, sizes[recording], 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_GT(sizes[recording], 0);
        PdInstructionList stored = Instructions(network);
        ASSERT_EQ(stored.GetSize(), 3);
        // The size handed out by the compiler has to agree with the size computed afresh from the
        // list that was stored.
        EXPECT_EQ(stored.GetBinarySize(m_Pou), sizes[recording]);
        const WORD ids[] = {510, 511, 532};
        const int bits[] = {0, 9, 3};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(stored[i].GetID(), ids[i]);
            const CBaseOperand* pOperand = nullptr;
            ASSERT_TRUE(stored[i].GetOperandAt(0, pOperand));
            const auto* pAddress = dynamic_cast<const CAddressOperand*>(pOperand);
            ASSERT_NE(pAddress, nullptr);
            // Byte and bit are put together again to the number given to Line: byte 1, bit 1 gives
            // 1 * 8 + 1 = 9.
            EXPECT_EQ(pAddress->GetByteOffset() * 8 + pAddress->GetBitOffset(), static_cast<DWORD>(bits[i]));
        }
        // The whole network is written to memory to compare more than the instructions. This
        // happens before Undo, which would otherwise replace the compiled state.
        CCompMemFile file;
        PdPouObjMgr::Network(m_Pou, network).Store(file);
        drawn[recording].resize(file.GetLength());
        // Storing leaves the position at the end of the file, so it is rewound before the bytes
        // are read back.
        file.SeekToBegin();
        file.ReadBytes(drawn[recording].data(), static_cast<UINT>(drawn[recording].size()));
        if (!recording)
            continue;
        // The recording is closed before Undo, which then takes back the compile as one step.
        ASSERT_EQ(m_PouMgr.RecordOff(), 0);
        EDT_UNDO_EVENT event = EDT_NONE;
        ASSERT_EQ(m_PouMgr.Undo(path, event), 0);
        stored = Instructions(network);
        ASSERT_EQ(stored.GetSize(), 1);
        EXPECT_EQ(stored[0].GetID(), NC_ID_LD);
        EXPECT_EQ(stored[0].GetNumOperands(), 0);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    // Two empty buffers would also be equal, so the comparison below counts only if something was
    // stored.
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[0], drawn[1]);
}

TEST_F(PdZelStlCompilerTest, ReverseCompileWritesOneLinePerInstruction)
{
    // The network starts as a ladder, so the language read further down shows that listing the
    // code also turned the network into a statement list.
    const WORD network = NewNetwork(PD_LANG_LAD);
    PdInstructionList list(g_pProject);
    for (WORD id : {510, 511, 532})
    {
        // Gives 510 the input bit 0, 511 the input bit 1 and 532 the output bit 0.
        const PdAddressOperand bit = BitOf(id == 532 ? AREA_Q : AREA_I, 0, id == 511 ? 1 : 0);
        list.AddNew(id).AddOperand(&bit);
    }
    ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
    ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
    EXPECT_EQ(language, PD_LANG_STL);
    PdTxtObjMgr txt;
    int lines = 0;
    ASSERT_EQ(txt.GetLineCnt(m_Pou, network, lines), 0);
    EXPECT_EQ(lines, 3);
    PdLineElement second;
    ASSERT_EQ(txt.GetLine(m_Pou, network, 1, second), 0);
    EXPECT_EQ(second.GetInstId(), 511);
    EXPECT_TRUE(Events().empty());

    // A network never compiled keeps its lines.
    const WORD written = NewNetwork(PD_LANG_STL);
    WriteStl(written, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
    // This network has lines but was never given instructions. The call still succeeds, and the
    // two typed lines stay; drawing from the missing code would have lost them.
    ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, written, 0, 0, 0), 0);
    ASSERT_EQ(txt.GetLineCnt(m_Pou, written, lines), 0);
    EXPECT_EQ(lines, 2);
}

// A statement list listed again from shorter code loses the lines the code no longer has,
// outside an undo recording as inside one; inside one, Undo brings the typed lines back.
TEST_F(PdZelStlCompilerTest, ListingAgainReplacesTheLinesAndIsUndoneInARecording)
{
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "inside a recording" : "outside a recording");
        const WORD network = NewNetwork(PD_LANG_STL);
        WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 1), Line(532, AREA_Q, 0)});
        // The code is set directly and not compiled from the lines, so the two disagree on
        // purpose: three lines are typed, but the code has only 510 and 532.
        PdInstructionList list(g_pProject);
        for (WORD id : {510, 532})
        {
            const PdAddressOperand bit = BitOf(id == 532 ? AREA_Q : AREA_I, 0, 0);
            list.AddNew(id).AddOperand(&bit);
        }
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
        EDT_PATH path;
        path.id = m_Pou;
        if (recording)
        {
            ASSERT_EQ(m_PouMgr.RecordOn(path, EDT_INS_NET), 0);
        }
        ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
        PdTxtObjMgr txt;
        int lines = 0;
        ASSERT_EQ(txt.GetLineCnt(m_Pou, network, lines), 0);
        EXPECT_EQ(lines, 2);
        PdLineElement second;
        ASSERT_EQ(txt.GetLine(m_Pou, network, 1, second), 0);
        // Row 1 held 511 before, so 532 here shows that the rows were rewritten from the code and
        // not just cut off at the end.
        EXPECT_EQ(second.GetInstId(), 532);
        if (!recording)
            continue;
        ASSERT_EQ(m_PouMgr.RecordOff(), 0);
        EDT_UNDO_EVENT event = EDT_NONE;
        ASSERT_EQ(m_PouMgr.Undo(path, event), 0);
        ASSERT_EQ(txt.GetLineCnt(m_Pou, network, lines), 0);
        EXPECT_EQ(lines, 3);
        ASSERT_EQ(txt.GetLine(m_Pou, network, 1, second), 0);
        // The count alone would not show which lines came back; 511 on row 1 is the typed line
        // that the shorter code does not have.
        EXPECT_EQ(second.GetInstId(), 511);
    }
}

// Drawn back again, a line that differs in anything from what its instruction draws, stored or
// not, is drawn anew; lines alike in everything are left as they are.
TEST_F(PdZelStlCompilerTest, DrawingBackAgainRedrawsEveryLineThatDiffersInAnyField)
{
    // One way to disturb a freshly drawn list. The name labels failures and also picks out the
    // undisturbed case: "nothing" is compared as text twice below, so renaming it means changing
    // those places too.
    struct Change
    {
        const char* name;
        std::function<void(PdLineElementList&)> apply;
    };
    const Change changes[] = {
        {"nothing", [](PdLineElementList&) {}},
        {"the instruction", [](PdLineElementList& lines) { LineOf(lines, 1).SetInstId(510); }},
        {"the status", [](PdLineElementList& lines) { LineOf(lines, 1).SetStatus(1); }},
        {"the line number", [](PdLineElementList& lines) { LineOf(lines, 1).SetLine(7); }},
        {"the line offset", [](PdLineElementList& lines) { LineOf(lines, 1).SetLineOffset(4); }},
        {"the scan mark", [](PdLineElementList& lines) { LineOf(lines, 1).SetScanned(1); }},
        {"the execution status", [](PdLineElementList& lines) { LineOf(lines, 2).SetValid(1); }},
        {"a line more", [](PdLineElementList& lines) { ASSERT_TRUE(lines.Add(&LineOf(lines, 0))); }},
        {"a line less", [](PdLineElementList& lines) { ASSERT_TRUE(lines.RemoveAt(2)); }},
        {"an operand more",
         [](PdLineElementList& lines)
         {
             const PdAddressOperand extra = BitOf(AREA_I, 0, 5);
             ASSERT_TRUE(LineOf(lines, 0).AddOperand(&extra));
         }},
        {"an operand's address", [](PdLineElementList& lines) { OperandOf(lines, 1).GetAddress().m_ulOffset = 6; }},
        {"an operand's flags",
         [](PdLineElementList& lines) { OperandOf(lines, 1).SetFlags(OperandOf(lines, 1).GetFlags() | DF_FORCE_1); }},
        {"an operand's line offset", [](PdLineElementList& lines) { OperandOf(lines, 2).SetLineOffset(3); }},
        {"an operand's value offset", [](PdLineElementList& lines) { OperandOf(lines, 0).SetValueOffset(2); }},
        {"an operand's scan mark", [](PdLineElementList& lines) { OperandOf(lines, 0).SetUnScanned(TRUE); }},
        {"an operand's box error", [](PdLineElementList& lines) { OperandOf(lines, 2).SetBoxError(TRUE); }},
        {"an operand's status value",
         [](PdLineElementList& lines)
         {
             const PdAddressOperand value = BitOf(AREA_I, 0, 1);
             OperandOf(lines, 1).AddOperandPtr(value);
         }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // Each change gets a network of its own, so no case starts from lines that an earlier one
        // disturbed.
        const WORD network = NewNetwork(PD_LANG_STL);
        WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 1), Line(532, AREA_Q, 0)});
        int errors = -1;
        int size = -1;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 1), 0);
        ASSERT_EQ(errors, 0);
        PdLineElementList& lines = LinesOf(m_Pou, network);
        // Taken right after the compile, this text is the state that every case has to return to.
        const std::string drawn = Describe(lines);
        const PdLineElement* pFirst = &LineOf(lines, 0);
        change.apply(lines);
        if (std::string(change.name) != "nothing")
        {
            // Guards the test itself: if Describe did not show the changed field, the comparison
            // after the redraw would succeed whether or not the line was drawn anew.
            ASSERT_NE(Describe(lines), drawn);
        }
        ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
        // The list is fetched again because a redraw may have replaced it; the reference taken
        // earlier is not used after the call.
        EXPECT_EQ(Describe(LinesOf(m_Pou, network)), drawn);
        EXPECT_EQ(Instructions(network).GetSize(), 3);
        // Lines alike in everything are not made again.
        if (std::string(change.name) == "nothing")
        {
            // Only the addresses are compared. The same address shows that the line object was
            // left in place, which equal contents could not show.
            EXPECT_EQ(&LineOf(LinesOf(m_Pou, network), 0), pFirst);
        }
        EXPECT_TRUE(Events().empty());
    }
}

// A line left as it was reports the use of its symbol as a line drawn anew does: shown by
// addresses, two networks alike but for a field that no compile reads end with as many uses.
TEST_F(PdZelStlCompilerTest, ALineLeftAsItWasCountsItsSymbolUseAsARedrawnLine)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    // The same output bit that the 532 line below writes, so that line is the one that uses the
    // symbol.
    const PdAddressOperand output = BitOf(AREA_Q, 0, 0);
    ASSERT_EQ(InsertSymbol(symbols, table, 0, "Motor", output.GetAddress()), 0);
    // The mode belongs to the project and not to the network, so it is set back at the end of the
    // test.
    ASSERT_EQ(m_Prj.SetAddressMode(1), 0);
    int uses[2] = {-1, -1};
    std::string drawn[2];
    for (const bool redrawn : {false, true})
    {
        SCOPED_TRACE(redrawn ? "drawn anew" : "left as it was");
        const WORD network = NewNetwork(PD_LANG_STL);
        WriteStl(network, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
        int errors = -1;
        int size = -1;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 1), 0);
        ASSERT_EQ(errors, 0);
        if (redrawn)
            LineOf(LinesOf(m_Pou, network), 0).SetStk0(1);
        ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
        drawn[redrawn] = Describe(LinesOf(m_Pou, network));
        // Counted last, since counting takes the uses away from the network.
        uses[redrawn] = SymbolUses(PdPouObjMgr::Network(m_Pou, network), output);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // Without this, two networks that count no uses at all would pass as equal.
    EXPECT_GT(uses[1], 0);
    EXPECT_EQ(uses[0], uses[1]);
    ASSERT_EQ(m_Prj.SetAddressMode(0), 0);
    ASSERT_EQ(symbols.DeleteRow(table, 0), 0);
}

// Code whose operands hold status values is drawn from a copy that shows them adjusted: the
// network's own code keeps its values. An add whose second input is its output's memory shows
// that input without its value.
TEST_F(PdZelStlCompilerTest, CodeWithStatusValuesIsDrawnFromAnAdjustedCopy)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    const auto word = [](DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = AREA_V;
        address.m_eSize = OPSIZE_WORD;
        address.m_ulOffset = offset;
        return PdAddressOperand(address);
    };
    LITERAL_STRUCT one;
    one.m_eType = LITERAL_SIGNED;
    one.m_eSize = OPSIZE_WORD;
    one.m_Data.m_ulValue = 1;
    const PdLiteralOperand value(one);
    // EN, IN1, IN2 (the output's memory), ENO, OUT.
    PdInstructionList code(g_pProject);
    // This is a reference to the instruction inside the list, so the operands and the status value
    // added through it are there when the list is stored.
    PdInstruction& add = code.AddNew(345);
    const PdAddressOperand in1 = word(0);
    const PdAddressOperand shared = word(10);
    // The order of the operands is fixed by position. The null entries keep the places of EN and
    // ENO, so IN2 stays at index 2 and OUT at index 4.
    for (const CBaseOperand* pOperand :
         {static_cast<const CBaseOperand*>(nullptr), static_cast<const CBaseOperand*>(&in1),
          static_cast<const CBaseOperand*>(&shared), static_cast<const CBaseOperand*>(nullptr),
          static_cast<const CBaseOperand*>(&shared)})
        add.AddOperand(pOperand);
    CBaseOperand* pIn2 = nullptr;
    ASSERT_TRUE(add.GetOperandAt(2, pIn2));
    // The status value is hung on IN2 before the code is stored; its count of one is what must be
    // missing in the line and still be present in the network's code.
    ASSERT_TRUE(PdBaseOperand::FromCore(pIn2)->AddOperandPtr(&value));
    ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, code), 0);

    ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
    PdLineElementList& lines = LinesOf(m_Pou, network);
    ASSERT_EQ(lines.GetSize(), 1);
    const auto* pShown = PdBaseOperand::FromCore(LineOf(lines, 0).GetOperand(2));
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->GetOperandPtrCnt(), 0);
    // Reads the network's own code by reference after the listing. A count of 0 at the end would
    // mean that the adjustment was made on the stored code instead of on the copy.
    const PdInstructionList& stored = PdPouObjMgr::Network(m_Pou, network).GetCompInsts();
    ASSERT_EQ(stored.GetSize(), 1);
    const CBaseOperand* pStored = nullptr;
    ASSERT_TRUE(stored[0].GetOperandAt(2, pStored));
    EXPECT_EQ(PdBaseOperand::FromCore(pStored)->GetOperandPtrCnt(), 1);
}

// Each address of a line is referenced under the line, with the line's instruction, once
// for every line that reads it, in the order of the lines; a line without an operand is not
// referenced.
TEST_F(PdZelStlCompilerTest, EachAddressIsReferencedUnderTheLineThatReadsIt)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    WriteStl(network, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0), Line(511, AREA_Q, 0), Line(531),
                       Line(512, AREA_I, 9), Line(532, AREA_Q, 1), Line(514, AREA_I, 0)});
    PdXrefObjMgr xref;
    // The references are counted for the whole table, so entries from earlier compiles have to go
    // first.
    xref.Clear();
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 1), 0);
    ASSERT_EQ(errors, 0);
    WORD count = 0;
    xref.GetNumberReferences(&count);
    std::ostringstream entered;
    for (WORD i = 0; i < count; ++i)
    {
        ADDRESS_STRUCT address;
        PdReference reference;
        xref.GetReference(i, address, reference);
        const XR_PATH_UNION path = reference.GetPath();
        // The kind is tested first because the path is a union, and the network and POU of its
        // statement list part mean something only for that kind. A reference to any other place
        // gets the word "elsewhere" and so fails the text comparison.
        const bool here = path.m_eKind == XR_PATH_STL && path.m_Stl.m_nNetwork == network &&
                          Pd_ID::CompareKeys(path.m_Stl.m_Pou, m_Pou) == 0;
        entered << (here ? "" : "elsewhere ") << static_cast<DWORD>(address.m_eArea) << ' '
                << static_cast<int>(address.m_eSize) << ' ' << address.m_ulOffset << " by " << reference.GetInstId()
                << '.' << reference.GetSubId() << " on " << path.m_Stl.m_nLine << '\n';
    }
    std::ostringstream expected;
    // Writes one expected row in the same form as the loop above; the ".0" is the sub id of each
    // reference. The two formats have to be changed together.
    const auto bit = [&](MEMORY_AREA_MASK area, int offset, int id, int line)
    {
        expected << static_cast<DWORD>(area) << ' ' << OPSIZE_BIT << ' ' << offset << " by " << id << ".0 on " << line
                 << '\n';
    };
    bit(AREA_I, 0, 510, 0);
    bit(AREA_I, 0, 514, 6);
    bit(AREA_I, 9, 512, 4);
    bit(AREA_Q, 0, 532, 1);
    bit(AREA_Q, 0, 511, 2);
    bit(AREA_Q, 1, 532, 5);
    EXPECT_EQ(entered.str(), expected.str());
}

// A draw-back that finds the lines as they would be drawn still shows each address its symbol
// names by the symbol, and the cross reference of the line under the address.
TEST_F(PdZelStlCompilerTest, ALineLeftAsItWasShowsTheSymbolNamingItsAddress)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    ASSERT_EQ(InsertSymbol(symbols, table, 0, "Motor", BitOf(AREA_Q, 0, 0).GetAddress()), 0);
    const WORD network = NewNetwork(PD_LANG_STL);
    WriteStl(network, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
    PdXrefObjMgr xref;
    xref.Clear();
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 1), 0);
    ASSERT_EQ(errors, 0);
    PdLineElementList& lines = LinesOf(m_Pou, network);
    const CBaseOperand* pInput = LineOf(lines, 0).GetOperand(0);
    const CBaseOperand* pNamed = LineOf(lines, 1).GetOperand(0);
    ASSERT_NE(pInput, nullptr);
    ASSERT_NE(pNamed, nullptr);
    // No symbol names input bit 0, so this operand stays an address. It shows that only the
    // operand with a matching symbol is turned into a variable.
    EXPECT_FALSE(pInput->IsVariable());
    ASSERT_TRUE(pNamed->IsVariable());
    // The name is read only after the assertion that the operand is a variable, since it has a
    // meaning only then.
    EXPECT_EQ(std::string(static_cast<COperand>(*pNamed).m_Variable.m_strName.GetString()), "Motor");
    WORD count = 0;
    xref.GetNumberReferences(&count);
    // One reference for each of the two lines: showing the second by its symbol neither drops its
    // reference nor adds another.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(symbols.DeleteRow(table, 0), 0);
}

// A draw-back that finds the lines as they would be drawn still gives a comment line the row
// of its own that it was written in front of, and references the lines where they are then.
TEST_F(PdZelStlCompilerTest, ALineLeftAsItWasStillGivesItsCommentARow)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    WriteStl(network, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
    PdCommentList& comments = PdPouObjMgr::Network(m_Pou, network).GetCodeComments();
    PdComment none("");
    none.SetType(PD_COMMENT_NONE);
    while (comments.GetSize() < 2)
        comments.Add(&none);
    PdComment note("note");
    note.SetType(PD_COMMENT_LINE);
    comments.ReplaceAt(0, &note);
    PdXrefObjMgr xref;
    xref.Clear();
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 1), 0);
    ASSERT_EQ(errors, 0);
    PdLineElementList& lines = LinesOf(m_Pou, network);
    // Two lines were written and the compile alone makes them three: the comment takes row 0, 510
    // moves to row 1 and 532 to row 2.
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(LineOf(lines, 1).GetInstId(), 510);
    EXPECT_EQ(LineOf(lines, 2).GetInstId(), 532);
    WORD count = 0;
    xref.GetNumberReferences(&count);
    ASSERT_EQ(count, 2);
    std::vector<int> referenced;
    for (WORD i = 0; i < count; ++i)
    {
        ADDRESS_STRUCT address;
        PdReference reference;
        xref.GetReference(i, address, reference);
        referenced.push_back(reference.GetPath().m_Stl.m_nLine);
    }
    // The rows are those after the comment was given its place. References entered before the
    // lines moved would read 0 and 1.
    EXPECT_EQ(referenced, (std::vector<int>{1, 2}));
}

} // namespace
