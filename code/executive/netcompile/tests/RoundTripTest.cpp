// Round trips over one corpus of ladder networks (LAD -> STL -> LAD gives the same picture,
// the instructions survive STL) and one of block-diagram networks (FBD -> STL gives the same
// instructions, STL -> FBD draws a picture that compiles to them again, and FBD -> STL -> FBD
// of that picture gives the same picture), and a semantic check that no one tuned: every
// picture is evaluated as a Boolean function of its contacts and compared, over all input
// combinations, with its generated list run on a small logic-stack machine.
#include "FbdPictures.h"
#include "NetcompileFixture.h"

#include <Netcompile/PdZelFBDCompiler.h>

#include <map>
#include <set>

namespace
{
using namespace nctest;

struct Case
{
    // Shown through SCOPED_TRACE, so a failed check tells which picture it belongs to.
    const char* name;
    std::vector<LadCell> picture;
    // An empty list skips the comparison of ids; such a picture is still checked by evaluation and
    // by the round trip.
    std::vector<WORD> ids; // the expected list, ids only
};

// Branches of contacts and a coil each behind one contact at the rail, size by size.
std::vector<LadCell> Dense(int size)
{
    // The cells come out row by row and, within a row, column by column. The whole-grid test
    // compares them unsorted and relies on that order.
    std::vector<LadCell> cells;
    for (int row = 0; row < size; ++row)
    {
        // Bit 2 joins a cell to the row below and bit 1 to the row above. For size 8, row 0 gets
        // 2, rows 1 to 6 get 3 and row 7 gets 1, so column 0 ends in one junction that feeds all
        // eight rows.
        const GRID_VERTICAL links = row == 0 ? 2 : row == size - 1 ? 1 : 3;
        cells.push_back(row == 0 ? Contact(0, 0, 0, links) : Empty(row, 0, links));
        for (int col = 1; col < size - 1; ++col)
        {
            // The modulus keeps every input number within the 64 bits of the input word. Row 2,
            // column 3 gives 65 % 64 = 1, so the same input can drive several contacts.
            const int input = (row * 31 + col) % 64;
            cells.push_back((row + col) % 3 == 0 ? NotContact(row, col, input) : Contact(row, col, input));
        }
        cells.push_back(Coil(row, size - 1, row));
    }
    return cells;
}

std::vector<Case> Corpus()
{
    // The lists show how position decides the id. The first contact of a block gives 510, one in
    // series 511, one in parallel 512, and the negated forms of the first two are 513 and 514. In
    // "two parallel blocks in series" the second block starts with its own 510 and 527 joins it to
    // the first. Branches open with 529, go on with 530 and end with 531, so two branches have no
    // 530.
    return {
        {"dense 8 x 8", Dense(8), {}},
        {"series", {Contact(0, 0, 0), Contact(0, 1, 1), Coil(0, 2, 0)}, {510, 511, 532}},
        {"normally closed in series", {NotContact(0, 0, 0), NotContact(0, 1, 1), Coil(0, 2, 0)}, {513, 514, 532}},
        {"parallel at the rail", {Contact(0, 0, 0, 2), Coil(0, 1, 0), Contact(1, 0, 1, 1)}, {510, 512, 532}},
        {"parallel block after a contact",
         {Contact(0, 0, 0, 2), Contact(0, 1, 1, 2), Coil(0, 2, 0), Empty(1, 0, 1), Contact(1, 1, 2, 1)},
         {510, 510, 512, 527, 532}},
        {"two branches",
         {Contact(0, 0, 0, 2), Contact(0, 1, 1), Coil(0, 2, 0), Empty(1, 0, 1), Contact(1, 1, 2), Coil(1, 2, 1)},
         {510, 529, 511, 532, 531, 511, 532}},
        {"three branches",
         {Contact(0, 0, 0, 2), Contact(0, 1, 1), Coil(0, 2, 0), Empty(1, 0, 3), Contact(1, 1, 2), Coil(1, 2, 1),
          Empty(2, 0, 1), Contact(2, 1, 3), Coil(2, 2, 2)},
         {510, 529, 511, 532, 530, 511, 532, 531, 511, 532}},
        {"series pair in parallel with one contact",
         {Contact(0, 0, 0), Contact(0, 1, 1, 2), Coil(0, 2, 0), Contact(1, 0, 2), Wire(1, 1, 1)},
         {510, 511, 512, 532}},
        {"two parallel blocks in series",
         {Contact(0, 0, 0, 2), Contact(0, 1, 2, 2), Coil(0, 2, 0), Contact(1, 0, 1, 1), Contact(1, 1, 3, 1)},
         {510, 512, 510, 512, 527, 532}},
        {"parallel block then two coils",
         {Contact(0, 0, 0, 2), Contact(0, 1, 2), Coil(0, 2, 0), Contact(1, 0, 1, 3), Contact(1, 1, 3), Coil(1, 2, 1),
          Empty(2, 0, 1), NotContact(2, 1, 4), Coil(2, 2, 2)},
         {}},
        {"long series",
         {Contact(0, 0, 0), NotContact(0, 1, 1), Contact(0, 2, 2), Contact(0, 3, 3), NotContact(0, 4, 4),
          Coil(0, 5, 0)},
         {510, 514, 511, 511, 514, 532}},
    };
}

// ---------------------------------------------------------------------------------------
// The oracle: the picture as a circuit. Power enters every cell of column 0 from the rail;
// the right edges of a column's cells that are joined by vertical lines form one junction,
// whose power is the OR of what arrives there and which feeds every cell right of it.

Outputs EvaluatePicture(const std::vector<LadCell>& cells, unsigned long long inputs)
{
    // Indexed by position, because the cells may come in any order and a picture may have gaps.
    // Only the downward bit of the links is read below, so a junction exists where the upper cell
    // declares it.
    std::map<std::pair<int, int>, LadCell> at;
    int columns = 0;
    int rows = 0;
    for (const LadCell& c : cells)
    {
        at[{c.row, c.col}] = c;
        columns = std::max(columns, c.col + 1);
        rows = std::max(rows, c.row + 1);
    }
    Outputs result;
    // The rail feeds every row, also one whose first cell is missing; the missing cell then stops
    // the power.
    std::vector<bool> arriving(static_cast<size_t>(rows), true); // at column 0: the rail
    for (int col = 0; col < columns; ++col)
    {
        // Starts as false, so a gap or a cell that is no contact, wire or coil passes nothing on
        // by itself. Its row can still get power from the junction at its right edge, which is how
        // the lower branches behind an empty cell are fed.
        std::vector<bool> leaving(static_cast<size_t>(rows), false);
        for (int row = 0; row < rows; ++row)
        {
            auto it = at.find({row, col});
            if (it == at.end())
                continue;
            const LadCell& c = it->second;
            const bool in = arriving[static_cast<size_t>(row)];
            // The operand number must stay below 64, since a longer shift is undefined. It is
            // computed for coils too but used only for contacts, where id 21 inverts it.
            const bool value = ((inputs >> (c.byte * 8 + c.bit)) & 1) != 0;
            if (c.kind == CONTACT)
                leaving[static_cast<size_t>(row)] = in && (c.id == 21 ? !value : value);
            else if (c.kind == HORIZONTAL)
                leaving[static_cast<size_t>(row)] = in;
            else if (c.kind == COIL)
            {
                // The coil takes the power that arrives at it and passes the same power on, so it
                // does not break the row.
                result.coils[static_cast<int>(c.byte * 8 + c.bit)] = in;
                leaving[static_cast<size_t>(row)] = in;
            }
        }
        // Junctions at the right edges of this column.
        std::vector<bool> next(static_cast<size_t>(rows), false);
        for (int row = 0; row < rows;)
        {
            int last = row;
            // Extends the group while the cell at its lower end is linked downwards: links 2, 3, 1
            // in rows 0 to 2 give one group of three. The count test comes before the subscript
            // because operator[] would insert a default cell for a missing position.
            while (last + 1 < rows && at.count({last, col}) && (at[{last, col}].links & 2) != 0)
                ++last;
            // For "parallel at the rail" with only input 1 set, row 0 leaves false and row 1 true.
            // Their OR gives both rows power, so coil 0 is on. A row without links is a group of
            // one and keeps its own power.
            bool power = false;
            for (int r = row; r <= last; ++r)
                power = power || leaving[static_cast<size_t>(r)];
            for (int r = row; r <= last; ++r)
                next[static_cast<size_t>(r)] = power;
            // Continues below the group, so each row belongs to exactly one junction.
            row = last + 1;
        }
        arriving = next;
    }
    return result;
}

int InputCount(const std::vector<LadCell>& cells)
{
    // The result is the highest input number plus one, not the number of different inputs:
    // contacts on inputs 0 and 3 alone give 4 and thus 16 combinations. Coils lie in another area
    // and do not count.
    int count = 0;
    for (const LadCell& c : cells)
    {
        if (c.area == AREA_I)
            count = std::max(count, static_cast<int>(c.byte * 8 + c.bit) + 1);
    }
    return count;
}

class RoundTripTest : public NetcompileTest
{
};

TEST_F(RoundTripTest, LadThroughStlGivesThePictureBackAndTheListRunsLikeThePicture)
{
    for (const Case& c : Corpus())
    {
        SCOPED_TRACE(c.name);
        // The event log outlives a single picture. Without clearing it, the messages and the final
        // check for no events would pick up entries of earlier cases.
        LOG_ClearEvents();
        const WORD lad = NewNetwork(PD_LANG_LAD);
        Draw(lad, c.picture);
        // Vectors compare in order, so the cells are sorted first. This copy is also the reference
        // for the picture that comes back from STL, which is why the drawing itself is verified
        // before anything is compiled.
        std::vector<LadCell> drawn = c.picture;
        std::sort(drawn.begin(), drawn.end());
        ASSERT_EQ(Picture(lad), drawn);

        PdZelLADCompiler compiler;
        // Both start at -1, so a compile that returned 0 without setting them would fail the
        // checks on errors and size.
        int errors = -1;
        int size = -1;
        ASSERT_EQ(compiler.CompileNetwork(m_Pou, lad, errors, size, 0, 0), 0);
        ASSERT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text);
        const PdInstructionList compiled = Instructions(lad);
        if (!c.ids.empty())
        {
            EXPECT_EQ(Ids(compiled), c.ids);
        }
        EXPECT_GT(size, 0);

        // The semantic check over every input combination.
        // (Pictures with many inputs take a sample of combinations.)
        const int inputs = InputCount(c.picture);
        // Up to 12 inputs all combinations are run, at most 1 << 12 = 4096. Beyond that the same
        // number of samples is taken, which bounds the run time and keeps the shift within the
        // width of unsigned.
        const unsigned combinations = inputs <= 12 ? 1u << inputs : 4096u;
        for (unsigned n = 0; n < combinations; ++n)
        {
            // With few inputs the counter itself is the input word: bit k of n is the state of
            // input k.
            unsigned long long values = n;
            if (inputs > 12)
            {
                // splitmix64 of the sample number: every input bit takes both values.
                values = (n + 1) * 0x9E3779B97F4A7C15ULL;
                values = (values ^ (values >> 30)) * 0xBF58476D1CE4E5B9ULL;
                values = (values ^ (values >> 27)) * 0x94D049BB133111EBULL;
                values ^= values >> 31;
            }
            const Outputs expected = EvaluatePicture(c.picture, values);
            // The list that was compiled is run, not the expected ids, so a wrong operand shows up
            // here even where the ids agree.
            const Outputs actual = RunList(compiled, values);
            EXPECT_EQ(actual.coils, expected.coils) << "inputs " << values;
        }

        // LAD -> STL: the list written as lines compiles back to the same list.
        const WORD stl = NewNetwork(PD_LANG_STL);
        // The network receives only the list. ReverseCompileNetwork then writes the lines from it
        // and CompileNetwork builds a new list from those lines, so the comparison covers both
        // directions.
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, stl, compiled), 0);
        PdZelStlCompiler text;
        ASSERT_EQ(text.ReverseCompileNetwork(m_Pou, stl, 0, 0, 0), 0);
        ASSERT_EQ(text.CompileNetwork(m_Pou, stl, errors, size, 0), 0);
        ASSERT_EQ(errors, 0);
        // Compare answers -1 when the two lists do not differ.
        EXPECT_EQ(Instructions(stl).Compare(compiled), -1);

        // STL -> LAD: the conversion draws the original picture and keeps the list.
        ASSERT_EQ(compiler.ReverseCompileNetwork(m_Pou, stl, 1, 0, 0, 0, 1), 0);
        // Starts as PD_LANG_NONE, so the check below passes only if GetLanguage reports that the
        // conversion changed the STL network to LAD.
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, stl, language), 0);
        EXPECT_EQ(language, PD_LANG_LAD);
        EXPECT_EQ(Picture(stl), drawn) << Describe(Picture(stl));
        // The conversion must replace the lines by a picture without touching the instructions.
        EXPECT_EQ(Instructions(stl).Compare(compiled), -1);
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(RoundTripTest, TheWholeGridCompilesDrawsBackAndRunsLikeThePicture)
{
    const std::vector<LadCell> picture = Dense(32);
    const WORD lad = NewNetwork(PD_LANG_LAD);
    DrawDirect(lad, picture);
    PdZelLADCompiler compiler;
    int errors = -1;
    int size = 0;
    ASSERT_EQ(compiler.CompileNetwork(m_Pou, lad, errors, size, 0, 0), 0);
    ASSERT_EQ(errors, 0);
    const PdInstructionList compiled = Instructions(lad);
    // One contact at the rail, then for each of the 32 rows one branch instruction and 30
    // contacts, then 32 coils: 1 + 992 + 32 = 1025. The small "two branches" case follows the same
    // rule with 1 + 2 * 2 + 2 = 7.
    EXPECT_EQ(compiled.GetSize(), 1 + 32 * 31 + 32);
    // All 64 inputs are in use, so only a sample is possible. It depends on n alone and is
    // therefore the same on every run.
    for (unsigned long long n = 0; n < 512; ++n)
    {
        unsigned long long values = (n + 1) * 0x9E3779B97F4A7C15ULL;
        values ^= values >> 29;
        EXPECT_EQ(RunList(compiled, values).coils, EvaluatePicture(picture, values).coils);
    }
    // This compiler is built from the list itself, and the result is read from its last picture
    // instead of from the network.
    PdZelLADCompiler reverse(compiled);
    ASSERT_EQ(reverse.ReverseCompileNetwork(m_Pou, lad, 0, 1, 0, 0, 1), 0);
    std::vector<LadCell> shape = picture;
    // The picture drawn here is compared without operands, so they are cleared in the expected
    // cells; position, id, kind and links still have to match. The commas keep the three
    // assignments in the one statement of the loop.
    for (LadCell& c : shape)
        c.area = AREA_NONE, c.byte = 0, c.bit = 0;
    EXPECT_EQ(PictureOf(reverse.GetLastPicture()), shape);
}

TEST_F(RoundTripTest, StlThroughLadGivesTheSameInstructions)
{
    struct StlCase
    {
        const char* name;
        // LadCell serves as a plain carrier here: its position, kind and links are filler.
        std::vector<LadCell> lines; // id and operand of each line
    };
    // Splits a running bit number into byte and bit; number 10 would become byte 1, bit 2.
    auto line = [](WORD id, MEMORY_AREA_MASK area, int bit)
    { return LadCell{0, 0, id, NO_ELEMENT, 0, area, static_cast<DWORD>(bit / 8), static_cast<DWORD>(bit % 8)}; };
    // For instructions without an operand, such as the joins 527 and 528 and the branch
    // instructions 529 to 531.
    auto bare = [](WORD id) { return LadCell{0, 0, id, NO_ELEMENT, 0}; };
    const std::vector<StlCase> cases = {
        {"and", {line(510, AREA_I, 0), line(511, AREA_I, 1), line(532, AREA_Q, 0)}},
        {"or of and", {line(510, AREA_I, 0), line(511, AREA_I, 1), line(512, AREA_I, 2), line(532, AREA_Q, 0)}},
        {"and of or",
         {line(510, AREA_I, 0), line(510, AREA_I, 1), line(512, AREA_I, 2), bare(527), line(532, AREA_Q, 0)}},
        {"or of two ands",
         {line(510, AREA_I, 0), line(511, AREA_I, 1), line(510, AREA_I, 2), line(511, AREA_I, 3), bare(528),
          line(532, AREA_Q, 0)}},
        {"branches",
         {line(510, AREA_I, 0), bare(529), line(511, AREA_I, 1), line(532, AREA_Q, 0), bare(530), line(514, AREA_I, 2),
          line(532, AREA_Q, 1), bare(531), line(511, AREA_I, 3), line(532, AREA_Q, 2)}},
        {"negated load", {line(513, AREA_I, 0), line(512, AREA_I, 1), line(532, AREA_Q, 0)}},
    };
    for (const StlCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD net = NewNetwork(PD_LANG_STL);
        WriteStl(net, c.lines);
        PdZelStlCompiler text;
        int errors = -1;
        int size = -1;
        ASSERT_EQ(text.CompileNetwork(m_Pou, net, errors, size, 0), 0);
        ASSERT_EQ(errors, 0);
        const PdInstructionList compiled = Instructions(net);
        // Each line must give exactly one instruction. This pins the list before it is used as the
        // reference for the conversions.
        ASSERT_EQ(compiled.GetSize(), static_cast<int>(c.lines.size()));

        PdZelLADCompiler lad;
        ASSERT_EQ(lad.ReverseCompileNetwork(m_Pou, net, 1, 0, 0, 0, 1), 0);
        // No expected picture exists for these cases. It must be non-empty, and the list must
        // survive the way through it.
        EXPECT_FALSE(Picture(net).empty());
        EXPECT_EQ(Instructions(net).Compare(compiled), -1);

        // Turns the same network back from LAD into lines. The compile that follows rebuilds the
        // list from them, so the comparison cannot pass merely on the list stored earlier.
        ASSERT_EQ(text.ReverseCompileNetwork(m_Pou, net, 0, 0, 0), 0);
        ASSERT_EQ(text.CompileNetwork(m_Pou, net, errors, size, 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Instructions(net).Compare(compiled), -1);
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, net, language), 0);
        EXPECT_EQ(language, PD_LANG_STL);
    }
}

// ---------------------------------------------------------------------------------------
// Block diagrams.

struct FbdCase
{
    const char* name;
    std::vector<FbdCell> picture;
    std::vector<WORD> ids; // the expected list, ids only
};

// Chains of two-input AND and OR boxes, one chain on every second row, each box fed by the
// one on its left and by an input; an OR box of all chains and an assignment box fill the
// last two columns.
std::vector<FbdCell> DenseFbd(int size)
{
    // Size 8 gives 4 chains of 6 boxes on rows 0, 2, 4 and 6, an OR box with 4 inputs in column 6
    // and the assignment behind it.
    std::vector<FbdCell> cells;
    std::vector<Input> ends;
    for (int chain = 0; chain < size / 2; ++chain)
    {
        for (int col = 0; col < size - 2; ++col)
        {
            const int input = (chain * 7 + col * 3) % 64;
            // The first box of a chain has nothing on its left, so it takes a second input; the
            // others leave the operand empty, which means the wire from the left. That wire is
            // negated at columns 4, 8 and so on, and the box is an OR where chain + col is
            // divisible by 3, so the kinds and negations mix.
            const Input first = col == 0 ? Input{In((input + 1) % 64), false} : Input{std::nullopt, col % 4 == 0};
            const auto box =
                LogicBox(chain * 2, col, (chain + col) % 3 != 0, {first, {In(input), (col % 5) == 0}}, std::nullopt);
            cells.insert(cells.end(), box.begin(), box.end());
        }
        // One wire per chain, with those of the odd chains negated, so the closing OR box sees
        // both forms.
        ends.push_back({std::nullopt, chain % 2 == 1});
    }
    const auto all = LogicBox(0, size - 2, false, ends, Out(0), 1);
    cells.insert(cells.end(), all.begin(), all.end());
    return cells;
}

std::vector<FbdCase> FbdCorpus()
{
    // A negated operand is folded into its instruction as 513 or 514, while a negated wire needs
    // its own 522 because its value has already been computed. A branch into assignments alone
    // needs no 529 to 531, since 532 leaves the value in place for the next one; one leaf with a
    // box is enough to bring them in.
    return {
        {"and box", LogicBox(0, 0, true, {{In(0)}, {In(1), true}}, Out(0)), {510, 514, 532}},
        {"or box of three", LogicBox(0, 0, false, {{In(0), true}, {In(1)}, {In(2)}}, Out(0)), {513, 512, 512, 532}},
        {"or of two and boxes",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, std::nullopt),
               LogicBox(2, 0, true, {{In(2)}, {In(3)}}, std::nullopt), LogicBox(0, 1, false, {{}, {}}, Out(0), 1)}),
         {510, 511, 510, 511, 528, 532}},
        {"negated wire into an or box",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, std::nullopt),
               LogicBox(0, 1, false, {{std::nullopt, true}, {In(2)}}, Out(0))}),
         {510, 511, 522, 512, 532}},
        {"wire between boxes",
         Join({LogicBox(0, 0, false, {{In(0)}, {In(1)}}, std::nullopt),
               {FbdWire(0, 1)},
               LogicBox(0, 2, true, {{}, {In(2)}}, Out(1))}),
         {510, 512, 511, 532}},
        {"branch into two boxes",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, std::nullopt),
               {FbdWire(0, 1, 2), Connector(1, 1, 3), Connector(2, 1, 1)},
               LogicBox(0, 2, true, {{}, {In(2)}}, Out(0)),
               LogicBox(2, 2, true, {{}, {In(3), true}}, Out(1))}),
         {510, 511, 529, 511, 532, 531, 514, 532}},
        {"branch into three boxes",
         Join({LogicBox(0, 0, false, {{In(0)}, {In(1)}}, std::nullopt),
               {FbdWire(0, 1, 2), Connector(1, 1, 3), Connector(2, 1, 3), Connector(3, 1, 3), Connector(4, 1, 1)},
               LogicBox(0, 2, true, {{}, {In(2)}}, Out(0)),
               LogicBox(2, 2, false, {{}, {In(3)}}, Out(1)),
               LogicBox(4, 2, true, {{std::nullopt, true}, {In(4)}}, Out(2))}),
         {}},
        {"branch into two assignments",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1), true}}, std::nullopt),
               {FbdWire(0, 1, 2), Connector(1, 1, 1), Assign(0, 2, Out(0)), Assign(1, 2, Out(1))}}),
         {510, 514, 532, 532}},
        {"branch of three where only the first leaf changes the stack",
         Join({LogicBox(0, 0, true, {{In(0)}, {In(1)}}, std::nullopt),
               {FbdWire(0, 1, 2), Connector(1, 1, 3), Connector(2, 1, 3), Connector(3, 1, 1)},
               LogicBox(0, 2, true, {{}, {In(2)}}, Out(0)),
               {Assign(2, 2, Out(1)), Assign(3, 2, Out(2))}}),
         {510, 511, 529, 511, 532, 530, 532, 531, 532}},
        {"dense 8 x 8", DenseFbd(8), {}},
    };
}

TEST_F(RoundTripTest, FbdThroughStlKeepsTheInstructionsAndTheListRunsLikeThePicture)
{
    for (const FbdCase& c : FbdCorpus())
    {
        SCOPED_TRACE(c.name);
        LOG_ClearEvents();
        const WORD fbd = NewNetwork(PD_LANG_FBD);
        DrawFbd(m_Pou, fbd, c.picture);
        PdZelFBDCompiler compiler;
        int errors = -1;
        int size = -1;
        ASSERT_EQ(compiler.CompileNetwork(m_Pou, fbd, errors, size, 0, 0), 0);
        ASSERT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text);
        const PdInstructionList compiled = Instructions(fbd);
        ASSERT_GT(compiled.GetSize(), 0);
        if (!c.ids.empty())
        {
            EXPECT_EQ(Ids(compiled), c.ids);
        }
        EXPECT_GT(size, 0);

        // Small diagrams are run exhaustively and larger ones sampled, with the same limit of 12
        // inputs as for the ladder pictures.
        const int inputs = FbdInputCount(c.picture);
        const unsigned combinations = inputs <= 12 ? 1u << inputs : 4096u;
        for (unsigned n = 0; n < combinations; ++n)
        {
            unsigned long long values = n;
            if (inputs > 12)
            {
                // Uses n + 1 because zero would stay zero through all the steps. Unsigned overflow
                // wraps by definition, so the samples are reproducible.
                values = (n + 1) * 0x9E3779B97F4A7C15ULL;
                values = (values ^ (values >> 30)) * 0xBF58476D1CE4E5B9ULL;
                values = (values ^ (values >> 27)) * 0x94D049BB133111EBULL;
                values ^= values >> 31;
            }
            EXPECT_EQ(RunList(compiled, values).coils, EvaluateFbd(c.picture, values)) << "inputs " << values;
        }

        // FBD -> STL: the list written as lines compiles back to the same list.
        const WORD stl = NewNetwork(PD_LANG_STL);
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, stl, compiled), 0);
        PdZelStlCompiler text;
        ASSERT_EQ(text.ReverseCompileNetwork(m_Pou, stl, 0, 0, 0), 0);
        ASSERT_EQ(text.CompileNetwork(m_Pou, stl, errors, size, 0), 0);
        ASSERT_EQ(errors, 0);
        EXPECT_EQ(Instructions(stl).Compare(compiled), -1);

        // STL -> FBD: the conversion draws a picture that compiles to the same list, and
        // FBD -> STL -> FBD of that picture gives the same picture again.
        PdZelFBDCompiler back;
        ASSERT_EQ(back.ReverseCompileNetwork(m_Pou, stl, 1, 0, 0, 0, 1), 0);
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, stl, language), 0);
        EXPECT_EQ(language, PD_LANG_FBD);
        EXPECT_EQ(Instructions(stl).Compare(compiled), -1);
        // The layout drawn from a list may differ from the hand-made one, so this first drawing,
        // not the picture of the case, is the reference for the second.
        const std::vector<std::string> drawn = FbdPicture(m_Pou, stl);
        ASSERT_FALSE(drawn.empty());
        // Compiles the drawn picture in place. The check before it showed that the conversion kept
        // the list; the one after it shows that the picture itself means the same list.
        ASSERT_EQ(compiler.CompileNetwork(m_Pou, stl, errors, size, 0, 0), 0);
        ASSERT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text) << Joined(drawn);
        EXPECT_EQ(Instructions(stl).Compare(compiled), -1);
        ASSERT_EQ(text.ReverseCompileNetwork(m_Pou, stl, 0, 0, 0), 0);
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, stl, language), 0);
        EXPECT_EQ(language, PD_LANG_STL);
        // Draws once more from the lines. An equal picture shows that the drawing is stable and
        // depends on nothing left over from the first one.
        ASSERT_EQ(back.ReverseCompileNetwork(m_Pou, stl, 1, 0, 0, 0, 1), 0);
        EXPECT_EQ(FbdPicture(m_Pou, stl), drawn) << Joined(FbdPicture(m_Pou, stl)) << "---\n" << Joined(drawn);
        EXPECT_EQ(Instructions(stl).Compare(compiled), -1);
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(RoundTripTest, TheWholeFbdGridCompilesAndRunsLikeThePicture)
{
    // 16 chains of 30 boxes make 480 two-input boxes, with one OR box of 16 inputs behind them.
    const std::vector<FbdCell> picture = DenseFbd(32);
    const WORD fbd = NewNetwork(PD_LANG_FBD);
    DrawFbd(m_Pou, fbd, picture);
    PdZelFBDCompiler compiler;
    int errors = -1;
    int size = 0;
    ASSERT_EQ(compiler.CompileNetwork(m_Pou, fbd, errors, size, 0, 0), 0);
    ASSERT_EQ(errors, 0) << (Events().empty() ? "" : Events()[0].text);
    const PdInstructionList compiled = Instructions(fbd);
    // The inputs number up to 63, so a fixed sample of 512 words stands in for all combinations.
    for (unsigned long long n = 0; n < 512; ++n)
    {
        unsigned long long values = (n + 1) * 0x9E3779B97F4A7C15ULL;
        values ^= values >> 29;
        EXPECT_EQ(RunList(compiled, values).coils, EvaluateFbd(picture, values));
    }
}

} // namespace
