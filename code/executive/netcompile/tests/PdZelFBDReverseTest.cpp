// The block-diagram reverse compiler: which instruction lists draw and which do not, the
// boxes they draw, the conversion that stores all or nothing, and the power-flow colouring.
#include "FbdPictures.h"
#include "NetcompileFixture.h"

#include <Netcompile/PdZelFBDCompiler.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace
{
using namespace nctest;

struct Line
{
    WORD id;
    std::optional<FbdBit> bit;
};
Line L(WORD id, FbdBit bit)
{
    return {id, bit};
}
Line L(WORD id)
{
    return {id, std::nullopt};
}

PdInstructionList ListOf(const std::vector<Line>& lines)
{
    PdInstructionList list(g_pProject);
    for (const Line& line : lines)
    {
        PdInstruction instruction(g_pProject);
        instruction.SetID(line.id);
        if (line.bit)
        {
            const PdAddressOperand bit =
                BitOf(line.bit->area, static_cast<DWORD>(line.bit->bit / 8), static_cast<DWORD>(line.bit->bit % 8));
            instruction.AddOperand(&bit);
        }
        list.Add(instruction);
    }
    return list;
}

// A load followed by count AND (511) or OR (512) instructions and an assignment.
std::vector<Line> Chain(WORD id, int count)
{
    std::vector<Line> lines = {L(510, In(0))};
    for (int i = 1; i <= count; ++i)
        lines.push_back(L(id, In(i % 64)));
    lines.push_back(L(532, Out(0)));
    return lines;
}

bool Has(const std::vector<PdZelFBDCompiler::PICTURE_CELL>& picture, WORD id)
{
    return std::any_of(picture.begin(), picture.end(),
                       [&](const PdZelFBDCompiler::PICTURE_CELL& c) { return c.m_Element.instId == id; });
}

class PdZelFBDReverseTest : public NetcompileTest
{
protected:
    // Reverse compiles the list as the forward compiler's check does: nothing is stored.
    LONG Draw(const PdInstructionList& list, std::vector<PdZelFBDCompiler::PICTURE_CELL>& picture)
    {
        const WORD network = NewNetwork(PD_LANG_STL);
        PdZelFBDCompiler compiler(list);
        const LONG status = compiler.ReverseCompileNetwork(m_Pou, network, 0, 1, 0, 0, 1);
        picture = compiler.GetLastPicture();
        return status;
    }
};

TEST_F(PdZelFBDReverseTest, ListsDrawAsBoxesOrAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<Line> lines;
        LONG expected;
        std::vector<WORD> boxes; // ids that the picture must hold
    };
    const std::vector<Case> cases = {
        {"a load and thirty ANDs: one box of 31 inputs", Chain(511, 30), 0, {79, 122}},
        {"a thirty-first AND finds the box full", Chain(511, 31), SC_NC_BAD_STRUCTURE, {}},
        {"a load and thirty ORs", Chain(512, 30), 0, {114, 122}},
        {"a thirty-first OR", Chain(512, 31), SC_NC_BAD_STRUCTURE, {}},
        {"ALD of two loads", {L(510, In(0)), L(510, In(1)), L(527), L(532, Out(0))}, 0, {50, 122}},
        {"OLD of two loads", {L(510, In(0)), L(510, In(1)), L(528), L(532, Out(0))}, 0, {85, 122}},
        {"two AND boxes merge under ALD",
         {L(510, In(0)), L(511, In(1)), L(510, In(2)), L(511, In(3)), L(527), L(532, Out(0))},
         0,
         {52}},
        {"an OR box under a negated AND box",
         {L(510, In(0)), L(511, In(1)), L(522), L(510, In(2)), L(512, In(3)), L(527), L(532, Out(0))},
         0,
         {}},
        {"an AND after an OR box opens a new AND box",
         {L(510, In(0)), L(512, In(1)), L(511, In(2)), L(532, Out(0))},
         0,
         {85, 50}},
        {"a branch into two outputs",
         {L(510, In(0)), L(529), L(511, In(1)), L(532, Out(0)), L(531), L(514, In(2)), L(532, Out(1))},
         0,
         {}},
        {"a branch read twice",
         {L(510, In(0)), L(511, In(1)), L(529), L(511, In(2)), L(532, Out(0)), L(530), L(532, Out(1)), L(531),
          L(514, In(3)), L(532, Out(2))},
         0,
         {}},
        {"no output at the end", {L(510, In(0)), L(511, In(1))}, SC_NC_BAD_STRUCTURE, {}},
        {"a branch left open", {L(510, In(0)), L(529), L(511, In(1)), L(532, Out(0))}, SC_NC_BAD_STRUCTURE, {}},
        {"two layers left", {L(510, In(0)), L(510, In(1)), L(532, Out(0))}, SC_NC_BAD_STRUCTURE, {}},
        {"LPP without LPS", {L(510, In(0)), L(531), L(532, Out(0))}, SC_NC_BAD_STRUCTURE, {}},
        {"LRD without LPS", {L(510, In(0)), L(530), L(532, Out(0))}, SC_NC_BAD_STRUCTURE, {}},
        {"ALD with one layer", {L(510, In(0)), L(527), L(532, Out(0))}, SC_NC_BAD_STRUCTURE, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PdInstructionList list = ListOf(c.lines);
        std::vector<PdZelFBDCompiler::PICTURE_CELL> picture;
        ASSERT_EQ(Draw(list, picture), c.expected);
        for (WORD id : c.boxes)
            EXPECT_TRUE(Has(picture, id)) << id;
        if (c.expected != 0)
            continue;

        // The conversion stores a picture whose compile gives a list that computes what this
        // one does, over every input combination.
        const WORD network = NewNetwork(PD_LANG_STL);
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
        PdZelFBDCompiler compiler;
        ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
        int errors = -1;
        int size = -1;
        ASSERT_EQ(compiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        EXPECT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text) << Joined(FbdPicture(m_Pou, network));
        const PdInstructionList drawn = Instructions(network);
        int inputs = 0;
        for (const Line& line : c.lines)
        {
            if (line.bit && line.bit->area == AREA_I)
                inputs = std::max(inputs, line.bit->bit + 1);
        }
        const unsigned combinations = inputs <= 10 ? 1u << inputs : 1024u;
        for (unsigned n = 0; n < combinations; ++n)
        {
            const unsigned long long values = inputs <= 10 ? n : (n + 1) * 0x9E3779B97F4A7C15ULL;
            ASSERT_EQ(RunList(drawn, values).coils, RunList(list, values).coils) << "inputs " << values << "\n"
                                                                                 << Joined(FbdPicture(m_Pou, network));
        }
    }
}

// One compiler draws network after network, keeping its layers, cells and names for the
// next: what it draws, refuses or leaves behind after a refusal never shows in the next
// picture, which is the picture a new compiler draws of the same list.
TEST_F(PdZelFBDReverseTest, ACompilerUsedAgainDrawsAsANewOne)
{
    std::vector<Line> twoBoxes = {L(510, In(0)), L(511, In(1)), L(512, In(2)), L(511, In(3)), L(512, In(4))};
    twoBoxes.push_back(L(532, Out(0)));
    const std::vector<std::vector<Line>> lists = {
        Chain(511, 30),
        {L(510, In(0)), L(512, In(1)), L(511, In(2)), L(532, Out(0))},
        Chain(511, 31),
        twoBoxes,
        {L(510, In(0)), L(511, In(1))},
        {L(510, In(0)), L(529), L(511, In(1)), L(532, Out(0)), L(531), L(514, In(2)), L(532, Out(1))},
        {L(510, In(0)), L(510, In(1)), L(532, Out(0))},
        {L(510, In(0)), L(511, In(1)), L(510, In(2)), L(511, In(3)), L(527), L(532, Out(0))},
        {L(510, In(0)), L(529), L(511, In(1)), L(532, Out(0))},
        {L(510, In(0)), L(511, In(1)), L(522), L(510, In(2)), L(512, In(3)), L(527), L(532, Out(0))},
        Chain(512, 30),
    };
    PdZelFBDCompiler used;
    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < lists.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " list " << i);
            const PdInstructionList list = ListOf(lists[i]);
            const WORD again = NewNetwork(PD_LANG_STL);
            const WORD fresh = NewNetwork(PD_LANG_STL);
            ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, again, list), 0);
            ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, fresh, list), 0);
            PdZelFBDCompiler compiler;
            const LONG expected = compiler.ReverseCompileNetwork(m_Pou, fresh, 1, 0, 0, 0, 1);
            EXPECT_EQ(used.ReverseCompileNetwork(m_Pou, again, 1, 0, 0, 0, 1), expected);
            LANGUAGE language = PD_LANG_NONE;
            ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, again, language), 0);
            EXPECT_EQ(language, expected == 0 ? PD_LANG_FBD : PD_LANG_STL);
            EXPECT_EQ(FbdPicture(m_Pou, again), FbdPicture(m_Pou, fresh));
            EXPECT_EQ(Instructions(again).Compare(Instructions(fresh)), -1);
        }
    }
}

// A load and the ANDs (A), ORs (O), negated ANDs (a), negated ORs (o), immediate ANDs (i) and
// NOTs (N) of the text, each AND and OR with an input of its own.
std::vector<Line> Boxes(const std::string& text, int first)
{
    std::vector<Line> lines = {L(510, In(first % 64))};
    const std::map<char, WORD> ids = {{'A', 511}, {'O', 512}, {'a', 514}, {'o', 515}, {'i', 517}, {'N', 522}};
    int input = first;
    for (char c : text)
    {
        const WORD id = ids.at(c);
        lines.push_back(id == 522 ? L(id) : L(id, In(++input % 64)));
    }
    return lines;
}

// The text repeated until it holds count ANDs and ORs.
std::string Repeated(const std::string& text, int count)
{
    std::string out;
    for (size_t i = 0; count > 0; i = (i + 1) % text.size())
    {
        if (text[i] != 'N')
            --count;
        out += text[i];
    }
    return out;
}

std::vector<Line> Concat(std::initializer_list<std::vector<Line>> parts)
{
    std::vector<Line> lines;
    for (const std::vector<Line>& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// A list whose chains of boxes are so tall that joining them leaves the grid is refused
// before it is drawn. The refusal must be the drawing's own: for every list, drawn as the
// check draws it and converted, the compiler that may refuse undrawn and one that draws every
// list in full give the same status, the same exhausted grid and the same network.
TEST_F(PdZelFBDReverseTest, ATallListIsRefusedUndrawnOnlyWhereTheDrawingRefusesIt)
{
    // Chains of 30 ANDs and ORs take 32 rows, 29 take 31.
    const std::string mixed = "OAAON";
    const std::string other = "AAOAN";
    const auto chain = [](const std::string& text, int count, const std::string& last, int first)
    { return Boxes(Repeated(text, count) + last, first); };
    const std::vector<Line> out = {L(532, Out(0))};
    const std::vector<Line> OLD = {L(528)};
    const std::vector<Line> ALD = {L(527)};
    struct Case
    {
        const char* name;
        std::vector<Line> lines;
        bool undrawn; // refused before it is drawn
    };
    // The lists the drawing keeps; it refuses every other one.
    const std::set<std::string> drawn = {"30 rows and 3 rows draw", "31 rows and a load draw"};
    const std::vector<Case> cases = {
        {"32 rows under OR into 32 rows under AND",
         Concat({chain(mixed, 29, "A", 0), chain(other, 29, "O", 40), OLD, out}), true},
        {"the upper box takes a lower box of its own kind",
         Concat({chain(mixed, 29, "O", 0), chain(other, 29, "O", 40), OLD, out}), true},
        {"the lower box takes the upper one", Concat({chain(mixed, 29, "O", 0), chain(other, 29, "A", 40), OLD, out}),
         true},
        {"under ALD", Concat({chain(mixed, 29, "A", 0), chain(other, 29, "A", 40), ALD, out}), true},
        {"neither box takes the other: a join box",
         Concat({chain(mixed, 29, "A", 0), chain(other, 29, "A", 40), OLD, out}), false},
        {"a negated lower output", Concat({chain(mixed, 29, "ON", 0), chain(other, 29, "O", 40), OLD, out}), true},
        {"a negated upper output", Concat({chain(mixed, 29, "O", 0), chain(other, 29, "ON", 40), OLD, out}), true},
        {"negated and immediate inputs", Concat({chain("aaoiN", 29, "o", 0), chain("iiAoN", 29, "O", 40), OLD, out}),
         true},
        {"31 rows and 4 rows", Concat({chain(mixed, 28, "O", 0), chain(other, 1, "O", 40), OLD, out}), true},
        {"30 rows and 3 rows draw", Concat({chain("OA", 27, "O", 0), chain(other, 0, "O", 40), OLD, out}), false},
        {"31 rows and a load draw", Concat({chain(mixed, 28, "O", 0), Boxes("", 40), OLD, out}), false},
        {"31 rows and 3 rows", Concat({chain(mixed, 28, "O", 0), chain(other, 0, "O", 40), OLD, out}), false},
        {"30 rows under 32", Concat({chain(mixed, 27, "O", 0), chain(other, 29, "O", 40), OLD, out}), false},
        {"a load on top", Concat({chain(mixed, 29, "O", 0), Boxes("", 40), OLD, out}), false},
        {"a chain below the two",
         Concat({chain(mixed, 3, "O", 20), chain(mixed, 29, "O", 0), chain(other, 29, "O", 40), OLD, out}), true},
        {"one box of 31 inputs", Concat({chain("A", 29, "A", 0), chain(other, 29, "O", 40), OLD, out}), false},
        {"a chain past the grid's rows", Concat({chain(mixed, 31, "O", 0), chain(other, 29, "O", 40), OLD, out}),
         false},
        {"a chain past the grid's columns", Concat({chain("AO", 29, "A", 0), chain(other, 29, "O", 40), OLD, out}),
         false},
        {"a NOT after the load", Concat({Boxes("NAOAO", 0), chain(mixed, 29, "O", 2), OLD, out}), false},
        {"two NOTs", Concat({chain("OANNA", 29, "O", 0), chain(other, 29, "O", 40), OLD, out}), false},
        {"a branch in the lower chain", Concat({Boxes("AO", 0), {L(529)}, chain(mixed, 29, "O", 3), OLD, out}), false},
        {"an assignment between the chains",
         Concat({chain(mixed, 29, "O", 0), {L(532, Out(1))}, chain(other, 29, "O", 40), OLD, out}), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PdInstructionList list = ListOf(c.lines);
        // As the compile's check draws it.
        std::vector<PdZelFBDCompiler::PICTURE_CELL> pictures[2];
        LONG statuses[2] = {};
        int exhausted[2] = {};
        for (int full = 0; full < 2; ++full)
        {
            const WORD network = NewNetwork(PD_LANG_STL);
            PdZelFBDCompiler compiler(list);
            compiler.DrawInFull(full != 0);
            statuses[full] = compiler.ReverseCompileNetwork(m_Pou, network, 0, 1, 0, 0, 1);
            exhausted[full] = compiler.GridExhausted();
            pictures[full] = compiler.GetLastPicture();
            EXPECT_EQ(compiler.RefusedUndrawn(), full == 0 && c.undrawn ? 1 : 0);
        }
        EXPECT_EQ(statuses[1], drawn.count(c.name) != 0 ? 0 : SC_NC_BAD_STRUCTURE);
        EXPECT_EQ(statuses[0], statuses[1]);
        EXPECT_EQ(exhausted[0], exhausted[1]);
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        for (size_t i = 0; i < pictures[0].size(); ++i)
        {
            EXPECT_EQ(pictures[0][i].m_nRow, pictures[1][i].m_nRow);
            EXPECT_EQ(pictures[0][i].m_nCol, pictures[1][i].m_nCol);
            EXPECT_EQ(std::memcmp(&pictures[0][i].m_Element, &pictures[1][i].m_Element, sizeof(GRID_MATRIX_ELEMENT)),
                      0);
        }
        if (c.undrawn)
        {
            EXPECT_EQ(statuses[1], SC_NC_BAD_STRUCTURE);
            EXPECT_EQ(exhausted[1], 1);
        }

        // As a conversion stores it.
        WORD networks[2] = {};
        for (int full = 0; full < 2; ++full)
        {
            networks[full] = NewNetwork(PD_LANG_STL);
            ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, networks[full], list), 0);
            PdZelFBDCompiler compiler;
            compiler.DrawInFull(full != 0);
            statuses[full] = compiler.ReverseCompileNetwork(m_Pou, networks[full], 1, 0, 0, 0, 1);
        }
        EXPECT_EQ(statuses[0], statuses[1]);
        LANGUAGE languages[2] = {};
        for (int full = 0; full < 2; ++full)
            ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, networks[full], languages[full]), 0);
        EXPECT_EQ(languages[0], languages[1]);
        EXPECT_EQ(FbdPicture(m_Pou, networks[0]), FbdPicture(m_Pou, networks[1]));
        EXPECT_EQ(Instructions(networks[0]).Compare(Instructions(networks[1])), -1);
    }
}

// Over chains of every mix of boxes and lengths about the grid's rows, joined to short chains
// by ALD and OLD: the refusal before the drawing agrees with the drawing on each list, and
// the lists where it must refuse are found.
TEST_F(PdZelFBDReverseTest, TheRefusalBeforeTheDrawingAgreesWithTheDrawing)
{
    int undrawn = 0;
    int drawn = 0;
    for (const char* lower : {"O", "A", "OA", "OAAON", "AAAO", "OOOA", "AN"})
    {
        for (const char* last : {"O", "A", "AN"})
        {
            for (const char* upper : {"", "O", "A", "OO", "AA", "OA", "AO", "ON", "AN", "OAOA", "AAAAN"})
            {
                for (WORD join : {527, 528})
                {
                    for (int count : {26, 27, 28, 29})
                    {
                        const std::string name = std::string(lower) + " x " + std::to_string(count) + " " + last +
                                                 ", " + upper + (join == 527 ? ", ALD" : ", OLD");
                        SCOPED_TRACE(name);
                        const PdInstructionList list = ListOf(Concat(
                            {Boxes(Repeated(lower, count) + last, 0), Boxes(upper, 40), {L(join)}, {L(532, Out(0))}}));
                        const WORD network = NewNetwork(PD_LANG_STL);
                        PdZelFBDCompiler bounded(list);
                        PdZelFBDCompiler full(list);
                        full.DrawInFull(true);
                        const LONG status = full.ReverseCompileNetwork(m_Pou, network, 0, 1, 0, 0, 1);
                        ASSERT_EQ(bounded.ReverseCompileNetwork(m_Pou, network, 0, 1, 0, 0, 1), status);
                        ASSERT_EQ(bounded.GridExhausted(), full.GridExhausted());
                        undrawn += bounded.RefusedUndrawn();
                        drawn += status == 0 ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(undrawn, 100);
    EXPECT_GT(drawn, 100);
}

// A NOT is drawn as a negated pin that compiles back to the NOT: after a load the operand
// becomes a one-input AND box whose output is negated (the load keeps its own form on the
// box's input), and a NOT after a negated output feeds a one-input AND box of its own by a
// negated input. The assignment's input pin carries the last negation.
TEST_F(PdZelFBDReverseTest, NegationIsANegatedPinThatKeepsTheNot)
{
    struct Case
    {
        const char* name;
        std::vector<Line> lines;
        GRID_TICK_TYPE tick;                   // of the assignment's input pin
        std::vector<GRID_TICK_TYPE> oneInputs; // the input pins of the one-input AND boxes, left to right
    };
    const std::vector<Case> cases = {
        {"plain", {L(510, In(0)), L(532, Out(0))}, NORMAL_TICK, {}},
        {"negated", {L(510, In(0)), L(522), L(532, Out(0))}, NEG_TICK, {NORMAL_TICK}},
        {"negated twice", {L(510, In(0)), L(522), L(522), L(532, Out(0))}, NEG_TICK, {NORMAL_TICK, NEG_TICK}},
        {"negated three times",
         {L(510, In(0)), L(522), L(522), L(522), L(532, Out(0))},
         NEG_TICK,
         {NORMAL_TICK, NEG_TICK, NEG_TICK}},
        {"negated load negated", {L(513, In(0)), L(522), L(532, Out(0))}, NEG_TICK, {NEG_TICK}},
        {"immediate negated", {L(516, In(0)), L(522), L(532, Out(0))}, NEG_TICK, {IMMEDIATE_TICK}},
        {"a negated box output", {L(510, In(0)), L(511, In(1)), L(522), L(532, Out(0))}, NEG_TICK, {}},
        {"a box output negated twice",
         {L(510, In(0)), L(511, In(1)), L(522), L(522), L(532, Out(0))},
         NEG_TICK,
         {NEG_TICK}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<PdZelFBDCompiler::PICTURE_CELL> picture;
        ASSERT_EQ(Draw(ListOf(c.lines), picture), 0);
        const auto assignment =
            std::find_if(picture.begin(), picture.end(),
                         [](const PdZelFBDCompiler::PICTURE_CELL& cell)
                         { return cell.m_Element.instId == 122 && cell.m_Element.graphic == BOX_POWER; });
        ASSERT_NE(assignment, picture.end());
        EXPECT_EQ(assignment->m_Element.regions[0].tick1, c.tick);
        std::vector<const PdZelFBDCompiler::PICTURE_CELL*> boxes;
        for (const auto& cell : picture)
            if (cell.m_Element.instId == 49)
                boxes.push_back(&cell);
        std::sort(boxes.begin(), boxes.end(), [](const auto* a, const auto* b) { return a->m_nCol < b->m_nCol; });
        std::vector<GRID_TICK_TYPE> inputs;
        for (const auto* pBox : boxes)
            inputs.push_back(pBox->m_Element.regions[0].tick1);
        EXPECT_EQ(inputs, c.oneInputs);
    }
}

TEST_F(PdZelFBDReverseTest, AConversionThatCannotDrawFailsAndLeavesTheNetworkAsItWas)
{
    const WORD network = NewNetwork(PD_LANG_FBD);
    DrawFbd(m_Pou, network, LogicBox(0, 0, true, {{In(0)}, {In(1)}}, Out(0)));
    int errors = -1;
    int size = -1;
    PdZelFBDCompiler compiler;
    ASSERT_EQ(compiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
    ASSERT_EQ(errors, 0);
    const std::vector<std::string> before = FbdPicture(m_Pou, network);
    const PdInstructionList open = ListOf({L(510, In(0)), L(511, In(1))});
    ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, open), 0);

    EXPECT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), SC_NC_BAD_STRUCTURE);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
    EXPECT_EQ(language, PD_LANG_FBD);
    EXPECT_EQ(FbdPicture(m_Pou, network), before);
    EXPECT_EQ(Instructions(network).Compare(open), -1);

    // Status colouring does not stop at a network it cannot draw.
    EXPECT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 1, 1, 1), 0);
    EXPECT_EQ(FbdPicture(m_Pou, network), before);

    // A statement list that cannot be drawn stays a statement list.
    const WORD stl = NewNetwork(PD_LANG_STL);
    ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, stl, open), 0);
    EXPECT_EQ(compiler.ReverseCompileNetwork(m_Pou, stl, 1, 0, 0, 0, 1), SC_NC_BAD_STRUCTURE);
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, stl, language), 0);
    EXPECT_EQ(language, PD_LANG_STL);
    EXPECT_EQ(Instructions(stl).Compare(open), -1);
}

TEST_F(PdZelFBDReverseTest, ACommitThatDrawsWhatTheNetworkShowsStoresNothing)
{
    // Converted once, the network shows the picture of its instructions: compiled with
    // commit, it stays byte for byte and the unit gets no undo step. A status word or an
    // operand slot the picture lacks makes the redraw store the picture, as one step that
    // Undo takes back.
    struct Alteration
    {
        const char* name;
        std::function<void(PdCellElement&)> alter;
        bool redrawn;
    };
    const std::vector<Alteration> cases = {
        {"nothing", [](PdCellElement&) {}, false},
        {"a status word a colouring left", [](PdCellElement& cell) { cell.SetStatusWord(1, 5); }, true},
        {"an empty slot after the last operand",
         [](PdCellElement& cell)
         { cell.GetOperands().InsertAt(static_cast<WORD>(cell.GetOperands().GetSize()), nullptr); },
         true},
    };
    const PdInstructionList list = ListOf({L(510, In(0)), L(511, In(1)), L(532, Out(0))});
    for (const Alteration& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD network = NewNetwork(PD_LANG_STL);
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
        PdZelFBDCompiler compiler;
        ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
        int errors = -1;
        int size = -1;
        ASSERT_EQ(compiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        ASSERT_EQ(errors, 0);
        const std::vector<BYTE> drawn = StoredForm(network);
        const PdInstructionList compiled = Instructions(network);
        m_PouMgr.FlushUndo(m_Pou);
        // The box, the first cell with operands.
        auto& cells = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, network));
        PdCellElement* pBox = nullptr;
        cells.GetElements().ForEachCell(
            [&](PdCellElement& cell)
            {
                if (pBox == nullptr && cell.GetOperands().GetSize() > 0)
                    pBox = &cell;
            });
        ASSERT_NE(pBox, nullptr);
        c.alter(*pBox);
        const std::vector<BYTE> altered = StoredForm(network);

        ASSERT_EQ(compiler.CompileNetwork(m_Pou, network, errors, size, 1, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Instructions(network).Compare(compiled), -1);
        EXPECT_EQ(StoredForm(network), drawn);
        cells.GetElements().ForEachCell([](const PdCellElement& cell) { EXPECT_EQ(cell.GetStatusWord(1), 0); });
        const bool undoable = UndoAvailable();
        EXPECT_EQ(undoable, c.redrawn);
        if (!undoable)
            continue;
        ASSERT_EQ(UndoUnit(), 0);
        EXPECT_EQ(StoredForm(network), altered);
    }
}

TEST_F(PdZelFBDReverseTest, AnEmptyNetworkWithoutSourceBecomesAnEmptyBlockDiagram)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    PdZelFBDCompiler compiler;
    ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
    EXPECT_EQ(language, PD_LANG_FBD);
    EXPECT_TRUE(FbdPicture(m_Pou, network).empty());
}

// Status data on the instructions colour the AND box: power flows out only when both of its
// operand inputs conduct.
TEST_F(PdZelFBDReverseTest, TheStatusColouringMarksWherePowerFlows)
{
    struct Case
    {
        const char* name;
        LONG first;
        LONG second;
        bool powered;
    };
    const std::vector<Case> cases = {
        {"both conduct", 1, 1, true},
        {"the second does not", 1, 0, false},
        {"the first does not", 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PdInstructionList list = ListOf({L(510, In(0)), L(514, In(1)), L(532, Out(0))});
        const LONG enos[3] = {c.first, c.second, c.first && c.second};
        for (int i = 0; i < 3; ++i)
        {
            PdInstruction& instruction = static_cast<PdInstruction&>(list[i]);
            instruction.SetValid(1);
            instruction.SetENO(enos[i]);
            instruction.SetStk0(enos[i]);
        }
        const WORD network = NewNetwork(PD_LANG_FBD);
        PdZelFBDCompiler compiler(list);
        ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 1, 1, 1, 1), 0);
        PdFbdObjMgr fbd;
        PdCellElementMap* pMap = nullptr;
        ASSERT_EQ(fbd.GetNetwork(m_Pou, network, pMap), 0);
        int boxes = 0;
        pMap->ForEachCell(
            [&](const PdCellElement& cell)
            {
                const GRID_MATRIX_ELEMENT e = cell.GetMatrixElement();
                EXPECT_NE(e.Status(0) & 2, 0) << "every stored cell was visited";
                if (e.instId != 50)
                    return;
                ++boxes;
                EXPECT_EQ((e.Status(3) & 4) != 0, c.powered) << cell.Row();
                if (e.boxTop != 0)
                {
                    EXPECT_EQ(e.regions[0].power2 != 0, c.powered);
                }
            });
        EXPECT_EQ(boxes, 2);
    }
}

// LD / NOT / NOT / =: the one-input box of the load carries the load's power, the one fed by
// its negated output the power turned over; the assignment's negated input turns it back.
TEST_F(PdZelFBDReverseTest, TheStatusColouringFollowsEachNot)
{
    for (const LONG loaded : {0L, 1L})
    {
        SCOPED_TRACE(loaded);
        PdInstructionList list = ListOf({L(510, In(0)), L(522), L(522), L(532, Out(0))});
        const LONG enos[4] = {loaded, !loaded, loaded, loaded};
        for (int i = 0; i < 4; ++i)
        {
            PdInstruction& instruction = static_cast<PdInstruction&>(list[i]);
            instruction.SetValid(1);
            instruction.SetENO(enos[i]);
            instruction.SetStk0(enos[i]);
        }
        const WORD network = NewNetwork(PD_LANG_FBD);
        PdZelFBDCompiler compiler(list);
        ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 1, 1, 1, 1), 0);
        PdFbdObjMgr fbd;
        PdCellElementMap* pMap = nullptr;
        ASSERT_EQ(fbd.GetNetwork(m_Pou, network, pMap), 0);
        std::map<int, bool> powered; // the one-input boxes by column
        pMap->ForEachCell(
            [&](const PdCellElement& cell)
            {
                const GRID_MATRIX_ELEMENT e = cell.GetMatrixElement();
                EXPECT_NE(e.Status(0) & 2, 0) << "every stored cell was visited";
                if (e.instId == 49)
                    powered[cell.Col()] = (e.Status(3) & 4) != 0;
            });
        ASSERT_EQ(powered.size(), 2u);
        EXPECT_EQ(powered.begin()->second, loaded != 0);
        EXPECT_EQ(powered.rbegin()->second, loaded == 0);
    }
}

// Within a compile pass the compiler keeps the server's box and parameter names from one
// network to the next; once the pass lets go of what it kept, or the server takes a new name
// stamp, a name changed meanwhile is drawn as it is now, as a new compiler draws it.
TEST_F(PdZelFBDReverseTest, ANameChangedInThePassIsDrawnOnceTheKeptNamesNoLongerHold)
{
    const PdInstructionList list = ListOf({L(510, In(0)), L(512, In(1)), L(511, In(2)), L(532, Out(0))});
    std::vector<PdZelFBDCompiler::PICTURE_CELL> picture;
    ASSERT_EQ(Draw(list, picture), 0);
    std::set<WORD> boxes;
    for (const PdZelFBDCompiler::PICTURE_CELL& cell : picture)
    {
        if (cell.m_Element.graphic == BOX_POWER)
            boxes.insert(cell.m_Element.instId);
    }
    ASSERT_FALSE(boxes.empty());
    const auto draw = [&](PdZelFBDCompiler& compiler)
    {
        const WORD network = NewNetwork(PD_LANG_STL);
        EXPECT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
        EXPECT_EQ(compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
        return FbdPicture(m_Pou, network);
    };

    struct Case
    {
        const char* name;
        std::function<void()> letGo;
    };
    const std::vector<Case> cases = {
        {"the pass lets go of what it kept", [] { PdInstructionList::DropPassMemo(); }},
        // The set in force, chosen again: the names it gives stay, the stamp moves on.
        {"the server takes a new name stamp",
         [] { EXPECT_EQ(g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_TESSALY), S_OK); }},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE(cases[c].name);
        const PdInstructionList::CompilePassScope pass;
        PdZelFBDCompiler used;
        // The first network stored in the pass starts what the pass keeps: the names are
        // kept from the second on.
        draw(used);
        const std::vector<std::string> before = draw(used);

        // Every parameter of the boxes drawn gets another name.
        std::vector<std::pair<CComPtr<ISigZelParameter>, CComBSTR>> renamed;
        for (WORD id : boxes)
        {
            CComPtr<ISigZelSignature> signature;
            ASSERT_EQ(g_pISigServer->GetSignature(id, 0, &signature), S_OK) << id;
            int count = 0;
            ASSERT_EQ(signature->GetParameterCount(&count), S_OK);
            for (int i = 0; i < count; ++i)
            {
                CComPtr<ISigZelParameter> parameter;
                ASSERT_EQ(signature->GetParameter(i, &parameter), S_OK);
                CComBSTR name;
                ASSERT_EQ(parameter->GetName(&name), S_OK);
                const std::u16string other = {u'Q', static_cast<char16_t>(u'A' + c), static_cast<char16_t>(u'A' + i)};
                ASSERT_EQ(parameter->SetName(other.c_str()), S_OK);
                renamed.emplace_back(parameter, name);
            }
        }
        ASSERT_FALSE(renamed.empty());
        cases[c].letGo();
        const std::vector<std::string> after = draw(used);
        PdZelFBDCompiler fresh;
        EXPECT_EQ(after, draw(fresh));
        EXPECT_NE(after, before);
        for (auto& [parameter, name] : renamed)
            EXPECT_EQ(parameter->SetName(name.m_str), S_OK);
    }
}

} // namespace
