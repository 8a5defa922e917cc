// The statement-list text model: typed and rendered lines with their colour runs, edits that
// split networks and come back with one undo, and a failed edit that keeps the old line.
#include <Stashcheck/PdParser.h>
#include <Stashcheck/PdStore.h>

#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclInt.h>
#include <Stashcheck/PdSymbolCommands.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProject.h>
#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/codec/COperandTextSettings.h>
#include <Ifaceset/object/CCompMemFile.h>

#include <testing/DocumentFixture.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct ColourRun
{
    LONG length;
    LONG color;
    LONG sub;
    bool operator==(const ColourRun& other) const
    {
        return length == other.length && color == other.color && sub == other.sub;
    }
};

std::vector<ColourRun> Runs(const PdClrString& line)
{
    std::vector<ColourRun> runs;
    for (int i = 0; i < line.GetSize(); ++i)
        runs.push_back({line[i].nLength, line[i].nColor, line[i].nAttribute});
    return runs;
}

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const ColourRun& run)
{
    return out << "{" << run.length << "," << run.color << "," << run.sub << "}";
}

class StlText : public doctest::DocumentTest
{
protected:
    // Types the text at (line, column) as the editor does: one recorded edit.
    LONG Type(int line, int col, const char* text, int* pOutLine = nullptr, int* pOutCol = nullptr)
    {
        int outLine = 0;
        int outCol = 0;
        const LONG status = g_Store.TxtSetBlock(Main(), 0, line, col, outLine, outCol, text, 1);
        if (pOutLine != nullptr)
            *pOutLine = outLine;
        if (pOutCol != nullptr)
            *pOutCol = outCol;
        return status;
    }
    // The global symbol table's first rows: "Pump" for Q0.1 and, with the limit, "Limit" for
    // the value 100.
    static void DefineSymbols(bool bLimit = false)
    {
        Pd_ID table;
        ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetName(table, 0, "Pump"), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetValue(table, 0, "Q0.1"), 0);
        if (!bLimit)
            return;
        ASSERT_EQ(g_Store.SRV_SYM_SetName(table, 1, "Limit"), 0);
        ASSERT_EQ(g_Store.SRV_SYM_SetValue(table, 1, "100"), 0);
    }
    static CString Plain(WORD net, int line)
    {
        CString text;
        EXPECT_EQ(g_Store.TxtGetLine(Main(), net, line, text, 0), 0);
        return text;
    }
    static int Lines(WORD net)
    {
        int count = 0;
        EXPECT_EQ(g_Store.TxtGetLineCnt(Main(), net, count), 0);
        return count;
    }
    static std::string AllText(WORD net)
    {
        std::string text;
        for (int i = 0; i < Lines(net); ++i)
            text += Plain(net, i).Str();
        return text;
    }
};

TEST_F(StlText, TypedLineKeepsTheUsersTextAndFormattingLaysItOut)
{
    int outLine = -1;
    int outCol = -1;
    ASSERT_EQ(Type(0, 0, "ld I0.0", &outLine, &outCol), 0);
    EXPECT_EQ(outLine, 0);
    EXPECT_EQ(outCol, 7);
    EXPECT_EQ(Plain(0, 0), CString("ld I0.0\r\n"));

    // The typed text keeps its own characters, coloured by the parse.
    PdClrString typed;
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 0, typed), 0);
    EXPECT_EQ(typed.m_strBlock, CString("ld I0.0"));
    EXPECT_EQ(Runs(typed), (std::vector<ColourRun>{{2, 1, 0}, {1, 0, 0}, {4, 4, 0}}));
    EXPECT_TRUE(typed.IsLineValid());

    // Formatted: the operand at column 7, a comment at column 35.
    ASSERT_EQ(Type(0, 7, " // start"), 0);
    ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, 0), 0);
    PdClrString rendered;
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 0, rendered), 0);
    EXPECT_EQ(rendered.m_strBlock, CString("LD     I0.0                        // start"));
    EXPECT_EQ(Runs(rendered), (std::vector<ColourRun>{{2, 1, 0}, {5, 0, 0}, {4, 4, 0}, {24, 0, 0}, {8, 6, 0}}));
    int length = 0;
    EXPECT_EQ(g_Store.TxtGetLineLen(Main(), 0, 0, length), 0);
    EXPECT_EQ(length, 43);
    // A range of one line: the characters between the two columns.
    CString block;
    EXPECT_EQ(g_Store.TxtGetBlock(Main(), 0, 0, 2, 0, 5, block), 0);
    EXPECT_EQ(block, CString("   "));
}

TEST_F(StlText, RunsMarkMissingOperandsSymbolsAndUnmatchedText)
{
    ASSERT_EQ(Type(0, 0, "MOVB VB0\r\nLD Start\r\nFOO I0.0\r\n"), 0);
    PdClrString line;
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 1, line), 0);
    // A further line of a multi-line insert is formatted at once.
    EXPECT_EQ(line.m_strBlock, CString("LD     Start"));
    EXPECT_EQ(Runs(line), (std::vector<ColourRun>{{2, 1, 0}, {5, 0, 0}, {5, 3, 0}}));
    EXPECT_TRUE(line.IsLineValid());

    // The typed line shows what was typed; once formatted, the missing second operand of
    // MOVB makes it invalid.
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 0, line), 0);
    EXPECT_EQ(line.m_strBlock, CString("MOVB VB0"));
    ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, 0), 0);
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 0, line), 0);
    EXPECT_EQ(line.m_strBlock, CString("MOVB   VB0"));
    EXPECT_FALSE(line.IsLineValid());

    // The line that did not parse keeps its text, is never formatted, and is invalid.
    ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, 2), 0);
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 2, line), 0);
    EXPECT_EQ(line.m_strBlock, CString("FOO I0.0"));
    EXPECT_EQ(Runs(line), (std::vector<ColourRun>{{3, 3, 0}, {1, 0, 0}, {4, 4, 0}}));
    EXPECT_FALSE(line.IsLineValid());
}

TEST_F(StlText, PasteOfTwoNetworksSplitsTheNetworkAndOneUndoRevertsIt)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\n= Q0.0\r\nLD I0.3"), 0);
    const WORD networksBefore = Networks(Main());
    const std::string before = AllText(0);
    ASSERT_EQ(Lines(0), 3);

    // Pasted at the start of line 1: the second network takes the lines from the caret on.
    int outLine = 0;
    int outCol = 0;
    ASSERT_EQ(Type(1, 0, "LD I0.1\r\nNETWORK\r\nLD I0.2\r\n", &outLine, &outCol), 0);
    EXPECT_EQ(Networks(Main()), networksBefore + 1);
    ASSERT_EQ(Lines(0), 2);
    EXPECT_EQ(Plain(0, 0), CString("LD I0.0\r\n"));
    EXPECT_EQ(Plain(0, 1), CString("LD     I0.1\r\n"));
    ASSERT_EQ(Lines(1), 3);
    EXPECT_EQ(Plain(1, 0), CString("LD     I0.2\r\n"));
    EXPECT_EQ(Plain(1, 1), CString("=      Q0.0\r\n"));
    EXPECT_EQ(Plain(1, 2), CString("LD     I0.3\r\n"));

    EDT_PATH path;
    path.id = Main();
    EDT_UNDO_EVENT event = 0;
    ASSERT_EQ(g_TxtDataMgr.Undo(path, event), 0);
    EXPECT_EQ(event, EDT_INS_NET);
    EXPECT_EQ(Networks(Main()), networksBefore);
    EXPECT_EQ(AllText(0), before);
}

// Undo keeps what a line edit changes, not the unit: every edit of a sequence (a paste of many
// lines, typing, a line split, deletes across lines, a replace) undone in reverse gives back,
// step by step, the network's text and the unit's stored form byte for byte.
TEST_F(StlText, UndoOfEachLineEditGivesBackTheUnitByteForByte)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\n= Q0.0 // out\r\nLD I0.3\r\nA M0.1\r\n= Q0.3"), 0);
    struct State
    {
        std::string text;
        int lines = 0;
        std::vector<BYTE> stored;
    };
    const auto state = [&]
    {
        State st;
        st.text = AllText(0);
        st.lines = Lines(0);
        const PdPou* pPou = g_pProject != nullptr ? g_pProject->GetPou(Main()) : nullptr;
        EXPECT_NE(pPou, nullptr);
        if (pPou == nullptr)
            return st;
        CCompMemFile file;
        pPou->Store(file);
        st.stored.resize(file.GetLength());
        file.SeekToBegin();
        if (!st.stored.empty())
            file.ReadBytes(st.stored.data(), static_cast<UINT>(st.stored.size()));
        return st;
    };
    std::string pasted;
    for (int i = 0; i < 200; ++i)
        pasted += (i % 2 ? "= Q" : "LD I") + std::to_string(i % 8) + ".1\r\n";
    struct Edit
    {
        const char* name;
        std::function<LONG()> run;
    };
    const Edit edits[] = {
        {"paste of 200 lines", [&] { return Type(1, 0, pasted.c_str()); }},
        {"a digit typed", [&] { return Type(0, 4, "7"); }},
        {"a line split", [&] { return Type(3, 3, "\r\n"); }},
        {"a delete across lines", [&] { return g_Store.TxtDelBlock(Main(), 0, 1, 2, 4, 1, 1); }},
        {"whole lines deleted", [&] { return g_Store.TxtDelBlock(Main(), 0, 50, 0, 90, 0, 1); }},
        {"a replace",
         [&]
         {
             int lastLine = 6;
             int lastCol = 0;
             return g_Store.TxtRepBlock(Main(), 0, 5, 0, lastLine, lastCol, "ON M1.0\r\nNOT\r\n", 1);
         }},
    };
    g_PouDataMgr.FlushUndo(Main());
    std::vector<State> before;
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.name);
        before.push_back(state());
        ASSERT_GE(edit.run(), 0);
        EXPECT_NE(state().text, before.back().text);
    }
    for (size_t i = std::size(edits); i-- > 0;)
    {
        SCOPED_TRACE(edits[i].name);
        EDT_PATH path;
        path.id = Main();
        EDT_UNDO_EVENT event = 0;
        ASSERT_EQ(g_TxtDataMgr.Undo(path, event), 0);
        const State now = state();
        EXPECT_EQ(now.text, before[i].text);
        EXPECT_EQ(now.lines, before[i].lines);
        EXPECT_TRUE(now.stored == before[i].stored);
    }
}

TEST_F(StlText, TypingRecordsTheEventOfTheCharacter)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0"), 0);
    // The caret leaves the line: what is typed next is a step of its own.
    g_TxtDataMgr.EndLineEdit(Main(), 0, 0);
    struct Case
    {
        const char* text;
        EDT_UNDO_EVENT event;
    };
    for (const Case& c : {Case{" ", 14}, Case{"x", 13}, Case{";", 14}, Case{"a\r\nb", 16}})
    {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Type(0, 2, c.text), 0);
        EDT_PATH path;
        path.id = Main();
        EDT_UNDO_EVENT event = 0;
        ASSERT_EQ(g_TxtDataMgr.Undo(path, event), 0);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(Plain(0, 0), CString("LD I0.0\r\n"));
    }
}

TEST_F(StlText, TabsExpandToTheNextMultipleOfSeven)
{
    int outCol = 0;
    ASSERT_EQ(Type(0, 0, "LD\tI0.0", nullptr, &outCol), 0);
    EXPECT_EQ(Plain(0, 0), CString("LD     I0.0\r\n"));
    EXPECT_EQ(outCol, 11);
}

TEST_F(StlText, AFailedEditKeepsTheOldLine)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\n= Q0.0"), 0);
    const std::string before = AllText(0);
    // A word longer than the parser's token buffer: the parse is refused.
    const std::string huge(70000, 'a');
    EXPECT_LT(Type(1, 2, huge.c_str()), 0);
    EXPECT_EQ(AllText(0), before);
    // Unrecorded (inside a caller's transaction) the old line comes back as well.
    int outLine = 0;
    int outCol = 0;
    EXPECT_LT(g_Store.TxtSetBlock(Main(), 0, 1, 2, outLine, outCol, huge.c_str(), 0), 0);
    EXPECT_EQ(AllText(0), before);
}

TEST_F(StlText, DeletingRangesReparsesWhatRemains)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nA I0.1\r\n= Q0.0"), 0);
    // One whole line.
    ASSERT_EQ(g_Store.TxtDelBlock(Main(), 0, 1, 0, 2, 0, 1), 0);
    ASSERT_EQ(Lines(0), 2);
    EXPECT_EQ(Plain(0, 1), CString("=      Q0.0\r\n"));
    // Across lines: the rest of line 0 joins what follows the range on line 1.
    ASSERT_EQ(g_Store.TxtDelBlock(Main(), 0, 0, 3, 1, 7, 1), 0);
    ASSERT_EQ(Lines(0), 1) << AllText(0);
    EXPECT_EQ(Plain(0, 0), CString("LD     Q0.0\r\n"));
    // The last line of the network.
    ASSERT_EQ(Type(1, 0, "= Q0.1"), 0);
    ASSERT_EQ(Lines(0), 2);
    ASSERT_EQ(g_Store.TxtDelBlock(Main(), 0, 1, 0, 2, 0, 1), 0);
    EXPECT_EQ(Lines(0), 1);
    EXPECT_EQ(Plain(0, 0), CString("LD     Q0.0\r\n"));
    // Replacing a line formats it, even a typed one.
    ASSERT_EQ(g_Store.TxtRepLine(Main(), 0, 0, "LD I1.0"), 0);
    EXPECT_EQ(Plain(0, 0), CString("LD     I1.0\r\n"));
}

// A line typed character by character changes nothing but itself until it is ended, also
// while it reads for a moment as a network header, a title or a block's start or end; the line
// end (Return) then gives it its meaning, and a header splits the network there.
TEST_F(StlText, TypingAKeywordChangesOnlyTheLineBeingTyped)
{
    // The line typed into: an empty one between two others.
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\n= Q0.0"), 0);
    ASSERT_EQ(Type(0, 7, "\r\n"), 0);
    ASSERT_EQ(Lines(0), 3);
    const WORD networks = Networks(Main());
    const CString first = Plain(0, 0);
    const CString last = Plain(0, 2);
    for (const char* text : {"NETWORK", "NETWORK 2", "network 3 // next", "TITLE=step one", "SBR 0", "INT 1", "MEND",
                             "RET", "RETI", "LSCR S0.1", "LD I0.3", "// a note"})
    {
        SCOPED_TRACE(text);
        const std::string typed = text;
        for (size_t n = 1; n <= typed.size(); ++n)
        {
            int outLine = -1;
            int outCol = -1;
            ASSERT_EQ(Type(1, static_cast<int>(n - 1), typed.substr(n - 1, 1).c_str(), &outLine, &outCol), 0);
            ASSERT_EQ(Networks(Main()), networks) << typed.substr(0, n);
            ASSERT_EQ(Lines(0), 3) << typed.substr(0, n) << ": " << AllText(0);
            EXPECT_EQ(Plain(0, 0), first);
            EXPECT_EQ(Plain(0, 1), CString((typed.substr(0, n) + "\r\n").c_str()));
            EXPECT_EQ(Plain(0, 2), last);
            EXPECT_EQ(outLine, 1);
            EXPECT_EQ(outCol, static_cast<int>(n));
        }
        // Deleting a character is typing too.
        ASSERT_EQ(
            g_Store.TxtDelBlock(Main(), 0, 1, static_cast<int>(typed.size()) - 1, 1, static_cast<int>(typed.size()), 1),
            0);
        ASSERT_EQ(Networks(Main()), networks);
        ASSERT_EQ(Lines(0), 3);
        EXPECT_EQ(Plain(0, 1), CString((typed.substr(0, typed.size() - 1) + "\r\n").c_str()));
        // Deleted, the line is empty again.
        ASSERT_EQ(g_Store.TxtDelBlock(Main(), 0, 1, 0, 1, static_cast<int>(typed.size()) - 1, 1), 0);
        ASSERT_EQ(Networks(Main()), networks);
        ASSERT_EQ(Lines(0), 3) << AllText(0);
        EXPECT_EQ(Plain(0, 1), CString("\r\n"));
        EXPECT_EQ(Plain(0, 2), last);
    }

    // Ended, the header starts the next network at its line.
    for (size_t n = 0; n < 7; ++n)
        ASSERT_EQ(Type(1, static_cast<int>(n), std::string(1, "NETWORK"[n]).c_str()), 0);
    ASSERT_EQ(Type(1, 7, "\r\n"), 0);
    EXPECT_EQ(Networks(Main()), networks + 1);
    ASSERT_EQ(Lines(0), 1) << AllText(0) << "|" << AllText(1);
    EXPECT_EQ(Plain(0, 0), first);
    EXPECT_NE(AllText(1).find("Q0.0"), std::string::npos) << AllText(1);
}

TEST_F(StlText, OperandUnderTheCaret)
{
    ASSERT_EQ(Type(0, 0, "MOVB VB0, VB1"), 0);
    struct Case
    {
        int position;
        int bOperand;
        const char* address;
    };
    for (const Case& c : {Case{1, 0, ""}, Case{5, 1, "VB0"}, Case{9, 1, "VB0"}, Case{12, 1, "VB1"}})
    {
        SCOPED_TRACE(c.position);
        int bOperand = -1;
        EXPECT_EQ(g_Store.TxtIsOperand(Main(), 0, 0, c.position, bOperand), 0);
        EXPECT_EQ(bOperand, c.bOperand);
        OPERAND_ELEMENT operand;
        EXPECT_EQ(g_Store.TxtGetOperand(Main(), 0, 0, c.position, operand), 0);
        EXPECT_EQ(operand.address, CString(c.address));
        if (c.bOperand)
        {
            EXPECT_NE(operand.flags.m_dwFlags & OPF_ADDRESS, 0u);
        }
    }
    int bValid = 0;
    EXPECT_EQ(g_Store.TxtIsWriteValid(Main(), 0, 0, 5, bValid), 0);
    EXPECT_EQ(bValid, 1);
    int bForced = 1;
    int bCanForce = 0;
    EXPECT_EQ(g_Store.TxtIsOperandForced(Main(), 0, 0, 5, bForced, bCanForce), 0);
    EXPECT_EQ(bForced, 0);
    EXPECT_EQ(bCanForce, 1);

    // A typed value that is no value, or is wider than the byte operand, is refused before
    // anything is written; where no operand lies nothing is written either.
    EXPECT_EQ(g_Store.TxtWriteOperand(Main(), 0, 0, 5, "x y"), ZelResult(0xA0000029));
    EXPECT_EQ(g_Store.TxtForceOperand(Main(), 0, 0, 12, "16#1234"), ZelResult(0xA0000024));
    EXPECT_EQ(g_Store.TxtWriteOperand(Main(), 0, 0, 1, "5"), 0);
}

} // namespace

namespace
{

TEST_F(StlText, StatusColumnsAndOperandValuesWhileStatusIsOn)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nA I0.1\r\n"), 0);
    // The first line carries status data: the stack bits and a value for its operand.
    PdLineElement element;
    ASSERT_EQ(g_TxtDataMgr.GetLine(Main(), 0, 0, element), 0);
    element.SetValid(1);
    element.SetStk0(1);
    element.SetStk2(1);
    PdBaseOperand* pModel = PdBaseOperand::FromCore(element.GetOperand(0));
    ASSERT_NE(pModel, nullptr);
    LITERAL_STRUCT value;
    value.m_eType = LITERAL_BOOL;
    value.m_eSize = OPSIZE_BIT;
    value.m_Data.m_ulValue = 1;
    PdLiteralOperand current(value);
    pModel->AddOperandPtr(&current);
    ASSERT_EQ(g_TxtDataMgr.SetLine(Main(), 0, 0, element), 0);

    // Execution status off (the user's setting): the stack column shows set bits only.
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    ASSERT_NE(pUser, nullptr);
    pUser->m_Product.WriteIntValue("ExecutionStatus", 0);

    // Status on for an STL view (its region set for a window).
    STAT_RECTANGLE region;
    region.nFirstNetwork = 0;
    region.nLastNetwork = 0;
    region.nLastLine = 1;
    ASSERT_EQ(g_Store.TxtSetStatusRegion(reinterpret_cast<HWND>(0x1), Main(), region), 0);
    int bOn = 0;
    ASSERT_EQ(g_Store.TxtIsStatusOn(bOn), 0);
    ASSERT_EQ(bOn, 1);

    PdClrString line;
    const LONG withData = g_Store.TxtGetLine(Main(), 0, 0, line);
    PdClrString without;
    const LONG withoutData = g_Store.TxtGetLine(Main(), 0, 1, without);
    EXPECT_EQ(g_Store.TxtStatusOff(), 0);
    pUser->m_Product.WriteIntValue("ExecutionStatus", 1);
    ASSERT_EQ(withData, 0);
    ASSERT_EQ(withoutData, 0);

    // Colour runs as ever; the status columns behind them.
    EXPECT_EQ(line.m_strBlock, CString("LD I0.0"));
    ASSERT_EQ(line.m_astrStatus.GetSize(), 30);
    EXPECT_EQ(line.m_nStatusKind, 3);
    EXPECT_EQ(line.m_astrStatus[18], CString("1 1 "));
    EXPECT_EQ(line.m_astrStatus[19], CString(" "));
    EXPECT_FALSE(line.m_astrStatus[1].IsEmpty());
    EXPECT_EQ(line.m_aForcing[1], 0);
    // A line without status data shows dashes.
    EXPECT_EQ(without.m_nStatusKind, 2);
    ASSERT_EQ(without.m_astrStatus.GetSize(), 30);
    EXPECT_EQ(without.m_astrStatus[18], CString("   -"));
    EXPECT_EQ(without.m_astrStatus[25], CString("-"));

    // With status on, the operand index is the status column less one.
    int bOperand = 0;
    ASSERT_EQ(g_Store.TxtSetStatusRegion(reinterpret_cast<HWND>(0x1), Main(), region), 0);
    EXPECT_EQ(g_Store.TxtIsOperand(Main(), 0, 0, 1, bOperand), 0);
    EXPECT_EQ(g_Store.TxtStatusOff(), 0);
    EXPECT_EQ(bOperand, 1);
}

} // namespace

namespace
{

TEST_F(StlText, TextManagerValidatesCountsInstructionsAndKeepsAnStlNetwork)
{
    ASSERT_EQ(Type(0, 0, "// head\r\nLD I0.0\r\nFOO\r\nMOVB VB0\r\n= Q0.0\r\n"), 0);
    // A comment line: as many records as operands, no signature asked.
    PdOpFlags flags;
    ASSERT_EQ(g_TxtDataMgr.ValidateLine(Main(), 0, 0, flags), 0);
    EXPECT_EQ(flags.GetSize(), 0);
    // More parameters than operands: one record per parameter.
    ASSERT_EQ(g_TxtDataMgr.ValidateLine(Main(), 0, 3, flags), 0);
    EXPECT_EQ(flags.GetSize(), 2);
    // Instruction numbers count the valid lines only.
    struct Case
    {
        WORD line;
        int instruction;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3, 1}, Case{4, 2}})
    {
        int n = -1;
        EXPECT_EQ(g_TxtDataMgr.GetInstFromLine(Main(), 0, c.line, n), 0);
        EXPECT_EQ(n, c.instruction) << c.line;
    }
    // Switching an STL network to STL records nothing.
    int bBefore = 0;
    g_PouDataMgr.IsUndoAvailable(Main(), bBefore);
    g_PouDataMgr.FlushUndo(Main());
    EXPECT_EQ(g_TxtDataMgr.SetNetLang(Main(), 0), 0);
    int bAvailable = 1;
    g_PouDataMgr.IsUndoAvailable(Main(), bAvailable);
    EXPECT_EQ(bAvailable, 0);
    // Completing an ordinary instruction line does nothing.
    EXPECT_EQ(g_TxtDataMgr.CompleteLine(Main(), 0, 1), 0);
}

} // namespace

namespace
{

TEST_F(StlText, ExportTextKeepsUndefinedSymbolsByName)
{
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nLD Missing\r\n"), 0);
    CString text;
    ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 1, text, 1), 0);
    EXPECT_EQ(text, CString("LD     Missing\r\n"));
}

} // namespace

namespace
{

// One value of an editor's registry key, set for the length of a scope.
class ScopedEditorSetting
{
public:
    ScopedEditorSetting(CRegDeclKey& key, const char* name, int value) : m_Key(key), m_Name(name)
    {
        // Read with the editor's own default, so a value that was missing comes back as it.
        const std::string text = name;
        const int fallback = text.find("Format") == 0                       ? 1
                             : text.find("MinSpacing") != std::string::npos ? 1
                             : text.find("Operand") != std::string::npos    ? 7
                             : text.find("Comment") != std::string::npos    ? 35
                                                                            : 0;
        m_Old = key.ReadIntValue(name, fallback);
        key.WriteIntValue(name, value);
    }
    ~ScopedEditorSetting() { m_Key.WriteIntValue(m_Name, m_Old); }

private:
    CRegDeclKey& m_Key;
    const char* m_Name;
    int m_Old = 0;
};

struct LayoutCase
{
    const char* setting; // null: the defaults
    int value;
    const char* typed;
    const char* rendered;
};

} // namespace

TEST_F(StlText, FormattedLinesFollowTheEditorsLayoutSettings)
{
    const std::string pad35 = std::string(35 - 11, ' ');
    const std::string behindOperand = "LD     I0.0" + pad35 + "//x\r\n";
    const LayoutCase cases[] = {
        {nullptr, 0, "LD I0.0", "LD     I0.0\r\n"},
        {nullptr, 0, "LD I0.0 //x", behindOperand.c_str()},
        // A comment that starts the line takes no padding.
        {nullptr, 0, "//x", "//x\r\n"},
        {"STLOperandColOffset", 4, "LD I0.0", "LD  I0.0\r\n"},
        {"STLCommentColOffset", 15, "LD I0.0 //x", "LD     I0.0    //x\r\n"},
        // A statement as long as the comment column: the comment follows at the spacing.
        {"STLCommentColOffset", 8, "LD I0.0 //x", "LD     I0.0 //x\r\n"},
        // The mnemonic starts the line whatever the starting column says.
        {"STLStartingColOffset", 5, "LD I0.0", "LD     I0.0\r\n"},
        {"STLMinSpacing", 9, "LD I0.0", "LD         I0.0\r\n"},
        // Unformatted: the columns the user typed, but never closer than the spacing.
        {"FormatSTL", 0, "LD    I0.0", "LD    I0.0\r\n"},
        {"FormatSTL", 0, "LD I0.0", "LD I0.0\r\n"},
    };
    auto& key = GetCurrentUserRegistryObject()->m_Product.m_STLEditor;
    ASSERT_GE(Type(0, 0, "NOT"), 0);
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.setting != nullptr ? c.setting : "defaults") + ": " + c.typed);
        std::unique_ptr<ScopedEditorSetting> setting;
        if (c.setting != nullptr)
            setting = std::make_unique<ScopedEditorSetting>(key, c.setting, c.value);
        ASSERT_GE(g_Store.TxtRepLine(Main(), 0, 0, c.typed), 0);
        EXPECT_EQ(std::string(Plain(0, 0).Str()), std::string(c.rendered));
    }
    // Unformatted with a spacing of 3: the operand typed one blank behind the mnemonic moves.
    ScopedEditorSetting unformatted(key, "FormatSTL", 0);
    ScopedEditorSetting spacing(key, "STLMinSpacing", 3);
    ASSERT_GE(g_Store.TxtRepLine(Main(), 0, 0, "LD I0.0"), 0);
    EXPECT_EQ(Plain(0, 0), CString("LD   I0.0\r\n"));
}

// The layout is read from the key's values at every render, also when a value is changed
// behind the key's back, or taken off the key (and destroyed) and declared again.
TEST_F(StlText, TheLayoutFollowsItsValuesWhenTheyAreChangedOrDeclaredAgain)
{
    auto& key = GetCurrentUserRegistryObject()->m_Product.m_STLEditor;
    ASSERT_GE(Type(0, 0, "NOT"), 0);
    ASSERT_GE(g_Store.TxtRepLine(Main(), 0, 0, "LD I0.0"), 0);
    EXPECT_EQ(Plain(0, 0), CString("LD     I0.0\r\n"));
    CRegDeclInt* pOperand = key.GetChildInt("STLOperandColOffset", 7);
    ASSERT_NE(pOperand, nullptr);
    const int old = pOperand->GetValue();
    pOperand->m_nValue = 4;
    EXPECT_EQ(Plain(0, 0), CString("LD  I0.0\r\n"));
    pOperand->m_nValue = old;
    EXPECT_EQ(Plain(0, 0), CString("LD     I0.0\r\n"));
    // Taken off and destroyed: the next render must not read the value that is gone.
    key.RemoveChild(pOperand, FALSE);
    EXPECT_EQ(Plain(0, 0), CString("LD     I0.0\r\n"));
    key.WriteIntValue("STLOperandColOffset", 9);
    EXPECT_EQ(Plain(0, 0), CString("LD       I0.0\r\n"));
    key.WriteIntValue("STLOperandColOffset", old);
    EXPECT_EQ(Plain(0, 0), CString("LD     I0.0\r\n"));
}

namespace
{

// After a switch to the block diagram and back, the lines shown (and exported) are those of
// the code: the typed "LD I0.0" comes back laid out as the code's line, the NOT (a negated
// pin in the block diagram) as its own line, and no blank line stays behind. (A pasted line
// after the first is laid out at once.)
TEST_F(StlText, AfterAConversionTheLinesAreThoseOfTheCode)
{
    PdSetNetCompiler(&PdNetcompileCompilers());
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nNOT\r\n= Q0.0"), 0);
    EXPECT_EQ(AllText(0), "LD I0.0\r\nNOT\r\n=      Q0.0\r\n");
    WORD errors = 9;
    WORD size = 0;
    LANGUAGE language = 0;
    ASSERT_EQ(g_PouDataMgr.CompileNetwork(Main(), 0, errors, size, 0, &language), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, 1), 0);
    ASSERT_EQ(g_PouDataMgr.ReverseCompileNetwork(Main(), 0, 6), 0);
    EXPECT_EQ(Lines(0), 3);
    EXPECT_EQ(AllText(0), "LD     I0.0\r\nNOT\r\n=      Q0.0\r\n");
}

// The symbol commands the editor offers on the operand under the caret: a symbol the table
// holds can be edited, anything else can get a symbol defined for it, and every operand can
// take a symbol chosen from the table.
TEST_F(StlText, OperandFlagsCarryTheSymbolCommands)
{
    ASSERT_NO_FATAL_FAILURE(DefineSymbols());
    constexpr DWORD kCommands = OPF_DEFINE_SYMBOL | OPF_EDIT_SYMBOL | OPF_SELECT_SYMBOL;
    const struct
    {
        const char* text;
        int position;
        DWORD commands;
    } cases[] = {
        {"LD I0.0", 4, OPF_DEFINE_SYMBOL | OPF_SELECT_SYMBOL},
        {"LD Pump", 4, OPF_EDIT_SYMBOL | OPF_SELECT_SYMBOL},
        {"LD Nothing", 4, OPF_DEFINE_SYMBOL | OPF_SELECT_SYMBOL},
        {"MOVB 5, VB1", 5, OPF_DEFINE_SYMBOL | OPF_SELECT_SYMBOL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Type(0, 0, (std::string(c.text) + "\r\n").c_str()), 0);
        ASSERT_EQ(Plain(0, 0).Left(3), CString(c.text).Left(3));
        OPERAND_FLAGS flags;
        flags.m_dwFlags = kCommands;
        g_Store.TxtGetOperandFlags(Main(), 0, 0, c.position, flags);
        EXPECT_EQ(flags.m_dwFlags & kCommands, c.commands);
        OPERAND_ELEMENT operand;
        g_Store.TxtGetOperand(Main(), 0, 0, c.position, operand);
        EXPECT_EQ(operand.flags.m_dwFlags & kCommands, c.commands);
    }
}

} // namespace

namespace
{

// A line read as text is the text of its coloured form, for every kind of piece a line holds:
// operands of each kind, a symbol with the value behind it (resolved for the export), an
// operand missing, one that did not parse, comments of each kind and a line of none.
TEST_F(StlText, ALineReadAsTextIsTheTextOfItsColouredForm)
{
    ASSERT_NO_FATAL_FAILURE(DefineSymbols(true));
    const struct
    {
        const char* typed;
        const char* text;     // read as text, and the coloured line's text
        const char* exported; // resolved for the export
    } cases[] = {
        {"LD I0.0", "LD     I0.0", "LD     I0.0"},
        {"LD Pump", "LD     Pump:Q0.1", "LD     Q0.1"},
        {"MOVW Limit, VW10", "MOVW   Limit:100, VW10", "MOVW   100, VW10"},
        {"MOVB VB0", "MOVB   VB0", "MOVB   VB0"},
        {"MOVD &VB100, AC1", "MOVD   &VB100, AC1", "MOVD   &VB100, AC1"},
        {"MOVD *AC1, VD4294967295", "MOVD   *AC1, VD4294967295", "MOVD   *AC1, VD4294967295"},
        {"TON T37, +100 // timer", "TON    T37, +100                   // timer",
         "TON    T37, +100                   // timer"},
        {"MOVB 16#0F, VB2", "MOVB   16#0F, VB2", "MOVB   16#0F, VB2"},
        {"// a line of comment", "// a line of comment", "// a line of comment"},
        {"", "", ""},
    };
    std::string all;
    for (const auto& c : cases)
        all += std::string(c.typed) + "\r\n";
    ASSERT_EQ(Type(0, 0, all.c_str()), 0);
    for (int i = 0; i < Lines(0); ++i)
        ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, i), 0);
    ASSERT_GE(Lines(0), static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.typed);
        PdClrString coloured;
        ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, i, coloured), 0);
        EXPECT_EQ(std::string(coloured.m_strBlock.Str()), std::string(c.text));
        EXPECT_EQ(std::string(Plain(0, i).Str()), std::string(c.text) + "\r\n");
        CString exported;
        ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, i, exported, 1), 0);
        EXPECT_EQ(std::string(exported.Str()), std::string(c.exported) + "\r\n");
    }
}

// Lines read one after the other into one text, as the search reads them, long behind short
// and short behind long, a typed one among them: each reads as it reads into a text of its
// own, and a read that fails leaves the text empty.
TEST_F(StlText, LinesReadIntoOneTextReadAsEachReadsAlone)
{
    ASSERT_NO_FATAL_FAILURE(DefineSymbols(true));
    const char* const typed[] = {
        "TON T37, +100 // a timer with a comment long enough to need room",
        "LD I0.0",
        "MOVW Limit, VW10 // the limit",
        "",
        "// a line of comment only, and a long one at that",
        "= Q0.0",
        // It does not parse: it keeps its typed text.
        "LD  I0.1,, Q0.0 // kept as typed",
    };
    std::string all;
    for (const char* line : typed)
        all += std::string(line) + "\r\n";
    ASSERT_EQ(Type(0, 0, all.c_str()), 0);
    const int count = Lines(0);
    ASSERT_GE(count, static_cast<int>(std::size(typed)));
    for (int i = 0; i + 1 < static_cast<int>(std::size(typed)); ++i)
        ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, i), 0);
    EXPECT_EQ(std::string(Plain(0, 6).Str()), "LD  I0.1,, Q0.0 // kept as typed\r\n");
    EXPECT_EQ(std::string(Plain(0, 0).Str()),
              "TON    T37, +100                   // a timer with a comment long enough to need room\r\n");
    for (const int bResolve : {0, 1})
    {
        SCOPED_TRACE(bResolve);
        std::vector<std::string> alone;
        for (int i = 0; i < count; ++i)
        {
            CString text;
            ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, i, text, bResolve), 0);
            alone.push_back(text.Str());
        }
        CString text;
        for (const bool bReverse : {false, true})
        {
            for (int k = 0; k < count; ++k)
            {
                const int i = bReverse ? count - 1 - k : k;
                SCOPED_TRACE(i);
                ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, i, text, bResolve), 0);
                EXPECT_EQ(std::string(text.Str()), alone[static_cast<size_t>(i)]);
            }
        }
        EXPECT_LT(g_Store.TxtGetLine(Main(), 0, count, text, bResolve), 0);
        EXPECT_TRUE(text.IsEmpty()) << text.GetString();
        ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, 1, text, bResolve), 0);
        EXPECT_EQ(std::string(text.Str()), alone[1]);
    }
}

} // namespace

namespace
{

// A line read again after a switch of the mnemonic set shows the new set's mnemonic and area,
// and the old ones once the set is switched back: no mnemonic read before the switch stays.
TEST_F(StlText, ALineReadAgainAfterASwitchOfTheMnemonicSetShowsTheNewSet)
{
    const auto before = static_cast<MNEMONIC_SET>(COperandTextSettings::GetMnemonicSet() == 1 ? 1 : 0);
    ASSERT_EQ(g_Store.SRV_SYS_SetMnemonic(MNEMONIC_INTERNATIONAL), 0);
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nA I0.1\r\n"), 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, i), 0);
    const struct
    {
        MNEMONIC_SET set;
        const char* lines;
    } cases[] = {
        {MNEMONIC_INTERNATIONAL, "LD     I0.0\r\nA      I0.1\r\n"},
        {MNEMONIC_TESSALY, "LD     E0.0\r\nU      E0.1\r\n"},
        {MNEMONIC_INTERNATIONAL, "LD     I0.0\r\nA      I0.1\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        ASSERT_EQ(g_Store.SRV_SYS_SetMnemonic(c.set), 0);
        // Twice: the second read may take what the first one found.
        EXPECT_EQ((Plain(0, 0) + Plain(0, 1)).Str(), std::string(c.lines));
        EXPECT_EQ((Plain(0, 0) + Plain(0, 1)).Str(), std::string(c.lines));
    }
    EXPECT_EQ(g_Store.SRV_SYS_SetMnemonic(before), 0);
}

} // namespace

namespace
{

// An operand as the stored line holds it: its kind, whether it parsed, the scope of a symbol
// and the column it was typed at.
std::string Described(const CBaseOperand* pOperand)
{
    if (pOperand == nullptr)
        return "none";
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(pOperand);
    const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
    const OPERAND_TYPE type = pOperand->GetOperandType();
    const char* const kind = type == OPERAND_LITERAL    ? "literal"
                             : type == OPERAND_ADDRESS  ? "address"
                             : type == OPERAND_VARIABLE ? "symbol"
                                                        : "other";
    return std::string(kind) + (pOperand->IsIllegalSyntax() ? " illegal" : "") +
           (pVariable != nullptr ? " scope " + std::to_string(pVariable->GetScope()) : "") + " at " +
           std::to_string(pModel != nullptr ? pModel->GetLineOffset() : -1);
}

// Each operand of a typed line is stored as its parse read it: its kind, the scope of a symbol
// (local by the mark it was typed with, or by the unit's own variable, else global), the mark
// of an operand that did not parse, and the column it was typed at; the line then reads back
// as it was typed.
TEST_F(StlText, TypedOperandsAreStoredAsTheParseReadThem)
{
    ASSERT_NO_FATAL_FAILURE(DefineSymbols());
    auto& key = GetCurrentUserRegistryObject()->m_Product.m_STLEditor;
    ScopedEditorSetting unformatted(key, "FormatSTL", 0);
    const struct
    {
        const char* typed;
        std::vector<std::string> operands;
    } cases[] = {
        {"LD   I0.0", {"address at 5"}},
        {"LD #Local", {"symbol scope 2 at 3"}},
        {"LDN Pump", {"symbol scope 1 at 4"}},
        {"=  Nothing", {"symbol scope 1 at 3"}},
        {"MOVW +75,  VW7", {"literal at 5", "address at 11"}},
        {"MOVD &VB100, *AC1", {"address at 5", "address at 13"}},
        {"LD I0.1 +", {"address at 3", "symbol illegal scope 1 at 8"}},
        {"TON T37, +10 // timer", {"address at 4", "literal at 9"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ASSERT_GE(Type(0, 0, (std::string(c.typed) + "\r\n").c_str()), 0);
        const PdLineElement* pElement = nullptr;
        ASSERT_EQ(g_TxtDataMgr.GetLine(Main(), 0, 0, pElement), 0);
        ASSERT_NE(pElement, nullptr);
        std::vector<std::string> operands;
        for (int i = 0; i < pElement->GetOperandCnt(); ++i)
        {
            const CBaseOperand* pOperand = nullptr;
            pElement->GetOperand(static_cast<WORD>(i), pOperand);
            operands.push_back(Described(pOperand));
        }
        EXPECT_EQ(operands, c.operands);
        EXPECT_EQ(std::string(Plain(0, 0).Str()), std::string(c.typed) + "\r\n");
    }
}

LONG g_nTestMnemonicSet = 1;
LONG g_nTestProgrammingMode = 0;
LONG TestMnemonicSet()
{
    return g_nTestMnemonicSet;
}
LONG TestProgrammingMode()
{
    return g_nTestProgrammingMode;
}

// A line read as text shows each address and literal as its coloured form does, in both
// mnemonic sets and in the programming mode that puts "%" in front, and also an operand the
// line holds as a placeholder (a bit or not), one that did not parse and an address of an area
// that has no mnemonic.
// The stored operand is marked by hand, as the parser never leaves such a line.
TEST_F(StlText, AnOperandReadAsTextIsTheTextOfItsColouredForm)
{
    constexpr DWORD kNoArea = 0;
    const struct
    {
        const char* typed;
        WORD operand; // the operand marked
        DWORD flags;  // added to its flags
        bool bNoArea; // its area set to one without a mnemonic
        LONG mnemonicSet;
        LONG mode;
        const char* text;
    } cases[] = {
        {"LD I0.0", 0, 0, false, 1, 0, "LD     I0.0"},
        {"LD I0.1", 0, 0, false, 0, 0, "LD     E0.1"},
        {"LD I0.2", 0, 0, false, 1, 1, "LD     %I0.2"},
        {"MOVD *AC1, &VB4", 0, 0, false, 0, 1, "MOVD   %*AC1, %&VB4"},
        {"MOVW AIW2, AQW4", 0, 0, false, 0, 0, "MOVW   AEW2, AAW4"},
        {"LD I0.3", 0, DF_INITIAL, false, 1, 0, "LD     ??.?"},
        {"MOVB VB0, VB1", 0, DF_INITIAL, false, 1, 0, "MOVB   ????, VB1"},
        {"MOVB VB0, QB1", 1, DF_INITIAL, false, 0, 1, "MOVB   %VB0, ????"},
        {"LD I0.4", 0, DF_ILLEGAL_SYNTAX, false, 0, 1, "LD     %E0.4"},
        {"MOVB VB2, VB3", 1, 0, true, 1, 0, "MOVB   VB2, "},
        // A literal behind an address, as a placeholder and as one that did not parse.
        {"TON T37, +100", 1, DF_INITIAL, false, 1, 1, "TON    %T37, ????"},
        {"MOVB 16#0F, VB2", 0, DF_ILLEGAL_SYNTAX, false, 0, 0, "MOVB   16#0F, VB2"},
    };
    std::string all;
    for (const auto& c : cases)
        all += std::string(c.typed) + "\r\n";
    ASSERT_EQ(Type(0, 0, all.c_str()), 0);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, i), 0);
        const PdLineElement* pElement = nullptr;
        ASSERT_EQ(g_TxtDataMgr.GetLine(Main(), 0, static_cast<WORD>(i), pElement), 0);
        ASSERT_NE(pElement, nullptr);
        auto* pOperand = const_cast<CBaseOperand*>(pElement->GetOperand(cases[i].operand));
        ASSERT_NE(pOperand, nullptr);
        pOperand->SetFlags(pOperand->GetFlags() | cases[i].flags);
        if (cases[i].bNoArea)
            CAddressOperand::From(pOperand)->SetMemoryArea(kNoArea);
    }
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.typed);
        g_nTestMnemonicSet = c.mnemonicSet;
        g_nTestProgrammingMode = c.mode;
        COperandTextSettings::SetReaders(&TestMnemonicSet, &TestProgrammingMode);
        PdClrString coloured;
        ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, i, coloured), 0);
        const std::string plain = Plain(0, i).Str();
        COperandTextSettings::SetReaders(nullptr, nullptr);
        EXPECT_EQ(std::string(coloured.m_strBlock.Str()), std::string(c.text));
        EXPECT_EQ(plain, std::string(c.text) + "\r\n");
    }
}

} // namespace

namespace
{

// Formatting a line shows its operands as the address mode asks: an address that a symbol
// stands for by the symbol, and, in absolute mode, a symbol by its address; a line replaced
// as Replace does it ends formatted the same way.
TEST_F(StlText, FormattedLinesShowOperandsAsTheAddressModeAsks)
{
    ASSERT_NO_FATAL_FAILURE(DefineSymbols());
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\n"), 0);
    ASSERT_EQ(Type(1, 0, "= Q0.1"), 0);
    ASSERT_EQ(g_Store.TxtFmtLine(Main(), 0, 1), 0);
    EXPECT_EQ(Plain(0, 1), CString("=      Pump:Q0.1\r\n"));
    ASSERT_GE(g_Store.TxtRepLine(Main(), 0, 0, "LDN Q0.1"), 0);
    EXPECT_EQ(Plain(0, 0), CString("LDN    Pump:Q0.1\r\n"));
    ASSERT_EQ(g_Store.SRV_PRJ_SetAddressMode(1), 0);
    ASSERT_GE(g_Store.TxtRepLine(Main(), 0, 0, "LD Pump"), 0);
    EXPECT_EQ(Plain(0, 0), CString("LD     Q0.1\r\n"));
    EXPECT_EQ(Plain(0, 1), CString("=      Q0.1\r\n"));
}

} // namespace

namespace
{
// A compile that finds no error leaves no line marked: an edge instruction without the edge
// number the compiler gives it, and a call that names its subroutine by address, read as
// valid as the compiler reads them.
TEST_F(StlText, ACompileWithoutErrorsLeavesNoLineMarked)
{
    PdSetNetCompiler(&PdNetcompileCompilers());
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nEU\r\nCALL SBR0\r\nLD I0.1\r\nED\r\nCALL SBR0\r\n"), 0);
    WORD errors = 9;
    WORD size = 0;
    ASSERT_EQ(g_PouDataMgr.CompilePous(errors, size, 1), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(Lines(0), 6);
    for (int i = 0; i < Lines(0); ++i)
    {
        PdClrString line;
        ASSERT_EQ(g_Store.TxtGetLine(Main(), 0, i, line), 0);
        SCOPED_TRACE(line.m_strBlock.GetString());
        EXPECT_TRUE(line.IsLineValid());
        for (const ColourRun& run : Runs(line))
            EXPECT_EQ(run.sub, 0) << run;
    }
}
} // namespace

namespace
{
// A sequence step that logic feeds, shown in FBD: the editor reads the operand of its EN and
// the step's own bit at their pins, walks them in pin order, and the compile of the picture
// gives the lines back.
TEST_F(StlText, AProgramControlBoxFedByLogicShowsItsOperandsInFbd)
{
    PdSetNetCompiler(&PdNetcompileCompilers());
    ASSERT_EQ(Type(0, 0, "LD I0.0\r\nSCRT S0.2\r\n"), 0);
    WORD errors = 9;
    WORD size = 0;
    ASSERT_EQ(g_PouDataMgr.CompilePous(errors, size, 1), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(g_PouDataMgr.ReverseCompilePou(Main(), PD_LANG_FBD), 0);
    g_FbdDataMgr.CloseCurrentNetwork();
    // The box stands in column 1 with its title row on top: EN left of row 1, S_bit right.
    const GRID_CELL_LOCATION box = GridCell(1, 1);
    const GRID_CELL_LOCATION enable = GridCell(1, 0);
    const GRID_CELL_LOCATION step = GridCell(1, 2);
    struct Read
    {
        GRID_CELL_LOCATION cell;
        const char* text;
    };
    for (const Read& read : {Read{enable, "I0.0"}, Read{step, "S0.2"}})
    {
        COperand operand;
        CBaseOperand* pBase = nullptr;
        OPERAND_FLAGS flags;
        GRID_TICK_TYPE tick = 0;
        eSIGZel_LITERAL_TYPE literal{};
        ASSERT_EQ(g_FbdDataMgr.GetOperand(Main(), 0, read.cell, operand, pBase, &flags, tick, literal), 0) << read.text;
        ASSERT_NE(pBase, nullptr) << read.text;
        EXPECT_EQ(CString(CBuildOperand().BuildAddressString(operand.m_Address)), CString(read.text));
    }
    int bOperand = 0;
    ASSERT_EQ(g_FbdDataMgr.IsOperand(Main(), 0, step, &bOperand), 0);
    EXPECT_EQ(bOperand, 1);
    GRID_CELL_LOCATION at;
    ASSERT_EQ(g_FbdDataMgr.GetClosestInstOperand(Main(), 0, box, &at, 1), 0);
    EXPECT_EQ(at, enable);
    ASSERT_EQ(g_FbdDataMgr.GetNextInstOperandLoc(Main(), 0, at, &at), 0);
    EXPECT_EQ(at, step);
    g_FbdDataMgr.CloseCurrentNetwork();
    ASSERT_EQ(g_PouDataMgr.CompilePous(errors, size, 1), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(g_PouDataMgr.ReverseCompilePou(Main(), PD_LANG_STL), 0);
    EXPECT_EQ(AllText(0), "LD     I0.0\r\nSCRT   S0.2\r\n");
}
} // namespace
