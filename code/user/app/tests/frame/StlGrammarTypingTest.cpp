// Statement lists typed at random into the STL editor of the started program, key by key as the
// user types them: lines drawn from the grammar of the statement list (network headers alone or
// with a statement or a comment behind them, titles on lines of their own, comments, blank
// lines, statements with every operand form, and the block and declaration words the editor
// keeps as typed), each typed along a road of Return, Backspace, Delete, Home, End and the
// arrows at the caret places the road draws. The networks and lines the editor holds at the end
// must be those that Import reads of the same text. The lines that are no lines of the language
// (a header with a title or with a statement behind its number, a comparison of one equals
// sign, the block and declaration words) stay as typed and are shown as errors.
//
// Each seed gives one text and one road. The seeds in stl_typing_seeds.txt (beside this file)
// once failed and are replayed every run; ZEL_STL_TYPING_SEEDS ("first-last") runs a range of
// seeds beyond the fixed ones, to look for more.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>

#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/stl/PECodeTextCtrl.h>
#include <ProgramEditor/stl/PEController.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <Stashcheck/StlParser.h>

#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stlgrammar
{

using shelltest::ShellFrame;
using Lines = std::vector<std::string>;

// A small generator of our own, so that a seed gives the same text on every library.
class Draw
{
public:
    explicit Draw(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, std::size_t N> const T& Pick(const T (&items)[N])
    {
        return items[Below(static_cast<int>(N))];
    }

private:
    std::uint64_t m_state;
};

// What a line is to the text: a statement or comment line of its network, a network header
// (which ends the network before it, and may carry a title, a comment or the first statement of
// the new one), a blank line, or a word the editor keeps as the typed line it is (a title away
// from its header, a block's or a declaration's word: the editor edits one unit, Import makes
// blocks of them).
enum class Kind
{
    Statement,
    Comment,
    Blank,
    Header,
    Kept,
};

struct TextLine
{
    std::string text;
    Kind kind;
    // Drawn, with its road, from the seed's second stream (the lines added to the grammar's
    // first draw), so that a kept seed still types the text it failed on.
    bool more = false;
};

// Statements with each operand form: bits of each area, bytes, words and double words,
// accumulators, timers and counters, constants in decimal, hexadecimal, binary and real, a
// pointer, an indirect address, and the instructions without operand.
constexpr const char* kStatements[] = {
    "LD I0.0",
    "A I0.1",
    "O M0.2",
    "LDN Q0.3",
    "AN SM0.0",
    "ON V1.4",
    "= Q0.1",
    "= M2.0",
    "S Q0.2, 1",
    "R M1.0, 2",
    "NOT",
    "EU",
    "ED",
    "LPS",
    "LRD",
    "LPP",
    "ALD",
    "OLD",
    "MOVB 16#1F, VB5",
    "MOVW +12, VW10",
    "MOVW -3, AC0",
    "MOVD &VB100, AC1",
    "MOVD *AC1, VD20",
    "MOVR 1.5, VD8",
    "+I VW0, VW2",
    "MOVB VB2, VB3",
    "TON T37, +100",
    "LD T37",
    "CTU C1, +5",
    "A C1",
    "MOVD 2#1010, VD4",
    "LDB> VB1, 10",
    "INCW VW12",
    "A SM0.5",
    "= V3.1",
};

constexpr const char* kComments[] = {"// the pump", "// step 2: fill", "//", "// NETWORK is a word here"};

constexpr const char* kTitles[] = {"TITLE=Fill the tank", "TITLE=step 1", "TITLE="};

// What a kept line is to Import: a statement that no generated line is.
const std::string kKeptMark = "= M9.7";

// Lines of the grammar's words that are no line of the language: a header with a title
// (TITLE= belongs to a block's head), a header whose number a statement follows, and the
// comparisons of one equals sign (the words are LDW== and LDB==). The editor keeps each as the
// typed line it is and shows it as an error, and Import reports it.
constexpr const char* kRefused[] = {
    "NETWORK TITLE=Fill the tank", "NETWORK 3 TITLE=step 1", "NETWORK TITLE=", "NETWORK 2 LD I0.0", "NETWORK 7 = Q0.1",
    "NETWORK 4 MOVW +12, VW10",    "LDW= VW0, +3",           "LDB= VB2, 7",
};

// Whether the line begins with the network header's word.
bool IsHeaderText(const std::string& line)
{
    if (line.size() < 7)
        return false;
    std::string word = line.substr(0, 7);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    return word == "NETWORK" && (line.size() == 7 || line[7] == ' ');
}

std::string Upper(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    return word;
}

// One line of the grammar.
TextLine DrawLine(Draw& draw)
{
    const int roll = draw.Below(100);
    if (roll < 44)
        return {draw.Pick(kStatements), Kind::Statement};
    if (roll < 50)
        return {std::string(draw.Pick(kStatements)) + " " + draw.Pick(kComments), Kind::Statement};
    if (roll < 57)
        return {draw.Pick(kComments), Kind::Comment};
    if (roll < 62)
        return {"", Kind::Blank};
    if (roll < 80)
    {
        // A header (NETWORK with or without its number), alone or with a comment behind it
        // on its line; one without its number also with a statement (a file has none behind
        // a number).
        const bool numbered = draw.Chance(30);
        const std::string header = numbered ? "NETWORK " + std::to_string(1 + draw.Below(9)) : "NETWORK";
        switch (draw.Below(4))
        {
        case 0:
        case 1:
            return {header, Kind::Header};
        case 2:
            if (!numbered)
                return {header + " " + draw.Pick(kStatements), Kind::Header};
            return {header, Kind::Header};
        default:
            return {header + " " + draw.Pick(kComments), Kind::Header};
        }
    }
    if (roll < 86)
        return {draw.Pick(kTitles), Kind::Kept};
    // A word of the scanner's own, or an old block header.
    static const std::vector<std::string> words = []
    {
        std::vector<std::string> all;
        for (const std::string& word : PdStlKeywords())
            all.push_back(Upper(word));
        all.emplace_back("SBR 0");
        all.emplace_back("INT 1");
        return all;
    }();
    return {words[static_cast<std::size_t>(draw.Below(static_cast<int>(words.size())))], Kind::Kept};
}

// Whether two lines of these kinds may be joined and broken again where they met: they stand
// in the same network (no header between), and each is a line the network holds as read; a
// word kept as typed is held as typed, and the typing of its line is walked on its own. (A
// blank line before is joined as well, drawn from the second stream: the first draws what it
// drew for the kept seeds.)
bool Joinable(Kind before, Kind after)
{
    return before != Kind::Header && before != Kind::Blank && before != Kind::Kept && after != Kind::Header &&
           after != Kind::Kept;
}

std::vector<TextLine> DrawText(Draw& draw, Draw& more)
{
    std::vector<TextLine> text;
    const int count = 8 + draw.Below(10);
    for (int i = 0; i < count; ++i)
    {
        text.push_back(DrawLine(draw));
        // The second stream adds the refused lines between the grammar's.
        if (more.Chance(15))
            text.push_back({more.Pick(kRefused), Kind::Kept, true});
    }
    return text;
}

// A line as the comparison reads it: blanks squeezed, a comma between operands a blank.
std::string Normal(const std::string& line)
{
    std::string out;
    for (char c : line)
    {
        const char d = c == '\t' || c == ',' || c == '\r' || c == '\n' ? ' ' : c;
        if (d != ' ' || (!out.empty() && out.back() != ' '))
            out += d;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A network as the comparison reads it: its title; its comment, with the comment lines that
// stand before its first statement (a file gives the network's comment in those lines, the
// editor keeps its comment apart), each without its "//"; and its other lines. Blank lines
// are left out.
struct Network
{
    std::string title;
    Lines comment;
    Lines lines;
    bool operator==(const Network&) const = default;
};

std::string Describe(const std::vector<Network>& unit);

void PrintTo(const Network& network, std::ostream* out)
{
    *out << Describe({network});
}

bool IsComment(const std::string& line)
{
    return line.rfind("//", 0) == 0;
}

std::string CommentText(const std::string& line)
{
    return Normal(IsComment(line) ? line.substr(2) : line);
}

// The network made from its title, comment and lines as they stand.
Network Read(const std::string& title, const std::string& comment, const Lines& lines)
{
    Network network;
    network.title = Normal(title);
    std::istringstream in(comment);
    std::string part;
    while (std::getline(in, part))
        if (!CommentText(part).empty())
            network.comment.push_back(CommentText(part));
    bool statement = false;
    for (const std::string& line : lines)
    {
        const std::string text = Normal(line);
        if (text.empty())
            continue;
        statement = statement || !IsComment(text);
        if (statement)
            network.lines.push_back(text);
        else if (!CommentText(text).empty())
            network.comment.push_back(CommentText(text));
    }
    return network;
}

std::vector<Network> UnitNetworks(const Pd_ID& unit)
{
    std::vector<Network> all;
    unsigned short networks = 0;
    if (POU_GetNetCnt(unit, networks) != 0)
        return all;
    for (unsigned short n = 0; n < networks; ++n)
    {
        CString title;
        CString comment;
        POU_GetNetTitle(unit, n, title);
        POU_GetNetComment(unit, n, comment);
        Lines lines;
        int count = 0;
        TXT_GetLineCount(unit, n, count);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            if (TXT_GetLines(unit, n, i, line) == 0)
                lines.push_back(Normal(line.m_strBlock.GetString()));
        }
        all.push_back(Read(title.GetString(), comment.GetString(), lines));
    }
    return all;
}

// The lines of the unit that the editor shows as valid, as the comparison reads them.
Lines ShownValid(const Pd_ID& unit)
{
    Lines valid;
    unsigned short networks = 0;
    if (POU_GetNetCnt(unit, networks) != 0)
        return valid;
    for (unsigned short n = 0; n < networks; ++n)
    {
        int count = 0;
        TXT_GetLineCount(unit, n, count);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            if (TXT_GetLines(unit, n, i, line) == 0 && line.IsLineValid())
                valid.push_back(Normal(line.m_strBlock.GetString()));
        }
    }
    return valid;
}

std::string Describe(const std::vector<Network>& unit)
{
    std::string text;
    for (std::size_t n = 0; n < unit.size(); ++n)
    {
        text += "  network " + std::to_string(n + 1) + (unit[n].title.empty() ? "" : " '" + unit[n].title + "'") + ":";
        for (const std::string& line : unit[n].comment)
            text += " (" + line + ")";
        for (const std::string& line : unit[n].lines)
            text += " [" + line + "]";
        text += "\n";
    }
    return text;
}

// The seeds that once failed, one a line (# begins a note).
std::vector<std::uint64_t> KeptSeeds()
{
    std::vector<std::uint64_t> seeds;
    const char* data = std::getenv("ZEL_TEST_DATA");
    if (data == nullptr)
        return seeds;
    std::ifstream in(std::string(data) + "/../frame/stl_typing_seeds.txt");
    std::string line;
    while (std::getline(in, line))
    {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::uint64_t seed = 0;
        if (words >> seed)
            seeds.push_back(seed);
    }
    return seeds;
}

// The seeds of a run: the kept ones, then a fixed few, then the range the environment names.
std::vector<std::uint64_t> RunSeeds()
{
    std::vector<std::uint64_t> seeds = KeptSeeds();
    for (std::uint64_t seed = 1; seed <= 6; ++seed)
        seeds.push_back(seed);
    if (const char* range = std::getenv("ZEL_STL_TYPING_SEEDS"))
    {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        char dash = 0;
        std::istringstream in(range);
        if (in >> first >> dash >> last && dash == '-')
            for (std::uint64_t seed = first; seed <= last; ++seed)
                seeds.push_back(seed);
    }
    return seeds;
}

class StlGrammarTyping : public ShellFrame
{
protected:
    // The main unit in the program editor, shown in STL, its view active.
    void OpenMainInStl() { OpenMainIn(ID_PD_VIEW_STL, m_view, m_main); }

    // The unit emptied to one empty network, the caret in it.
    void EmptyUnit()
    {
        unsigned short count = 0;
        ASSERT_EQ(POU_GetNetCnt(m_main, count), 0);
        ASSERT_EQ(POU_InsNet(m_main, 0, 1), 0);
        ASSERT_EQ(POU_DelNet(m_main, 1, count), 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
        m_view->SendMessage(WM_PE_CARET_TO_NETWORK, 0, 0);
        QApplication::processEvents();
        auto* text = dynamic_cast<PECodeTextCtrl*>(m_view->GetPart(0, PE_PART_STL));
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), text->GetWidget());
    }

    // What Import reads of the text as the main program's file: its networks, the first of
    // them the network the typing began in. (The import goes on to compile the program and
    // to draw each network that compiles from its code: that is the compilers' part.)
    static std::vector<Network> Imported(const std::vector<TextLine>& text)
    {
        std::string file = "ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNETWORK 1\r\n";
        for (const TextLine& line : text)
            file += (line.kind == Kind::Kept ? kKeptMark : line.text) + "\r\n";
        file += "END_ORGANIZATION_BLOCK\r\n";
        PdStlParser parser;
        parser.SetImportFile(file);
        std::string log;
        parser.SetErrorLog(&log);
        int errors = 0;
        EXPECT_EQ(parser.ParseProgramText(errors), 0) << file;
        EXPECT_EQ(errors, 0) << log;
        std::vector<Network> networks;
        const auto main = parser.GetProgramBlocks().find({1000, 0});
        if (main == parser.GetProgramBlocks().end())
        {
            ADD_FAILURE() << "no main program in\n" << file;
            return networks;
        }
        for (const PdBlkNetwork& read : main->second.networks)
        {
            // The block's end stands in the text of the last line read; Import takes it for the
            // end of the block.
            Lines lines;
            for (const std::string& line : read.texts)
                if (Normal(line) != "END_ORGANIZATION_BLOCK")
                    lines.push_back(line);
            networks.push_back(Read(read.title, read.comment, lines));
        }
        return networks;
    }

    // Whether Import reports an error on the line, alone in a network of the main program.
    static bool ImportRefuses(const std::string& line)
    {
        PdStlParser parser;
        parser.SetImportFile("ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNETWORK 1\r\n" + line +
                             "\r\nEND_ORGANIZATION_BLOCK\r\n");
        int errors = 0;
        return parser.ParseProgramText(errors) != 0 || errors > 0;
    }

    // The kept lines of the text that are no errors: those the editor shows as valid, and those
    // Import reads without an error.
    static std::string KeptNoErrors(const Pd_ID& unit, const std::vector<TextLine>& text)
    {
        std::string faults;
        const Lines valid = ShownValid(unit);
        for (const TextLine& line : text)
        {
            if (line.kind != Kind::Kept)
                continue;
            if (std::find(valid.begin(), valid.end(), Normal(line.text)) != valid.end())
                faults += "  the editor shows " + line.text + " as valid\n";
            if (std::find(std::begin(kRefused), std::end(kRefused), line.text) != std::end(kRefused) &&
                !ImportRefuses(line.text))
                faults += "  Import reads " + line.text + " without an error\n";
        }
        return faults;
    }

    void Key(int key, std::string& road)
    {
        static const std::pair<int, const char*> names[] = {
            {Qt::Key_Return, "<Return>"}, {Qt::Key_Backspace, "<Backspace>"},
            {Qt::Key_Delete, "<Delete>"}, {Qt::Key_Home, "<Home>"},
            {Qt::Key_End, "<End>"},       {Qt::Key_Left, "<Left>"},
            {Qt::Key_Right, "<Right>"},   {Qt::Key_Up, "<Up>"},
            {Qt::Key_Down, "<Down>"},
        };
        for (const auto& [k, name] : names)
            if (k == key)
                road += name;
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << road;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        QApplication::processEvents();
    }

    void Type(const std::string& keys, std::string& road)
    {
        road += keys;
        for (char c : keys)
        {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << road;
            QTest::keyClick(target, c);
            QApplication::processEvents();
        }
    }

    void Keys(int key, int times, std::string& road)
    {
        for (int i = 0; i < times; ++i)
            Key(key, road);
    }

    // Types the text along a road the seed draws; the road is written down as it goes.
    void TypeText(Draw& first, Draw& more, const std::vector<TextLine>& text, std::string& road)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            Draw& draw = text[i].more ? more : first;
            const std::string& line = text[i].text;
            const int size = static_cast<int>(line.size());
            int at = draw.Below(size + 1);
            // Home goes to the first character that is no blank: the part typed after it
            // starts with one.
            while (at < size && line[static_cast<std::size_t>(at)] == ' ')
                ++at;
            // A line that stands in its network beside the one before it: the two may be
            // joined and broken again.
            const bool besidePrevious = i > 0 && Joinable(text[i - 1].kind, text[i].kind);
            // The line is the second of two typed as one: the Return that broke them ended the
            // line before it, and a header at once made its network.
            bool second = false;
            switch (draw.Below(7))
            {
            case 0:
                // Typed straight.
                Type(line, road);
                break;
            case 1:
                // A wrong key taken back with Backspace.
                Type(line.substr(0, static_cast<std::size_t>(at)) + "x", road);
                Key(Qt::Key_Backspace, road);
                Type(line.substr(static_cast<std::size_t>(at)), road);
                break;
            case 2:
                // The end first, then Home and the start, then End.
                Type(line.substr(static_cast<std::size_t>(at)), road);
                Key(Qt::Key_Home, road);
                Type(line.substr(0, static_cast<std::size_t>(at)), road);
                Key(Qt::Key_End, road);
                break;
            case 3:
                // A wrong key behind the line, the caret before it, Delete.
                Type(line + "q", road);
                Key(Qt::Key_Left, road);
                Key(Qt::Key_Delete, road);
                break;
            case 4:
                // The caret walks left and back right over the end of the line.
                Type(line, road);
                Keys(Qt::Key_Left, size - at, road);
                Keys(Qt::Key_Right, size - at, road);
                break;
            case 5:
                // This line and the next typed as one, broken by Return where they meet.
                if (i + 1 < text.size())
                {
                    const std::string& next = text[i + 1].text;
                    Type(line + next, road);
                    Keys(Qt::Key_Left, static_cast<int>(next.size()), road);
                    Key(Qt::Key_Return, road);
                    Key(Qt::Key_End, road);
                    ++i;
                    second = true;
                    break;
                }
                Type(line, road);
                break;
            default:
                // Broken at the caret by Return and joined again by Backspace, the caret in
                // front of a blank: leaving a line formats it (its blanks at the end go, a
                // number cut short is written in full), and the words before the caret are
                // whole.
                while (at < size && line[static_cast<std::size_t>(at)] != ' ')
                    ++at;
                if ((besidePrevious || (i == 0 && text[i].kind != Kind::Kept)) && text[i].kind != Kind::Header &&
                    !IsHeaderText(line) && (at == 0 || line[static_cast<std::size_t>(at) - 1] != ' '))
                {
                    Type(line.substr(0, static_cast<std::size_t>(at)), road);
                    Key(Qt::Key_Return, road);
                    Key(Qt::Key_Backspace, road);
                    Type(line.substr(static_cast<std::size_t>(at)), road);
                }
                else
                    Type(line, road);
                break;
            }
            if (::testing::Test::HasFatalFailure())
                return;
            // The line and the one before joined at the end of that one by Delete, broken again
            // (the line may be the second of two typed as one). A blank line before it, first
            // in its network or not, is joined the same way.
            const bool afterBlank = i > 0 && text[i - 1].kind == Kind::Blank && Joinable(Kind::Statement, text[i].kind);
            if ((i > 0 && Joinable(text[i - 1].kind, text[i].kind) && draw.Chance(15)) ||
                (afterBlank && more.Chance(20)))
            {
                Keys(Qt::Key_Home, 1, road);
                Key(Qt::Key_Up, road);
                Key(Qt::Key_End, road);
                Key(Qt::Key_Delete, road);
                Key(Qt::Key_Return, road);
                Key(Qt::Key_End, road);
            }
            // A header line joined to the line before it, by Backspace at its start or by Delete
            // at the end of that line, and broken again where they met: the header still
            // divides the network, and both lines stay as typed.
            // (Behind a statement that ends in a word or a number, NETWORK and a number behind it
            // join to one more operand of that statement, which the join formats with a comma
            // before it: no header any more when broken again.)
            const std::string& before = i > 0 ? text[i - 1].text : std::string();
            const bool numbered = text[i].text.size() > 8 && std::isdigit(static_cast<unsigned char>(text[i].text[8]));
            const bool glues = !before.empty() && std::isalnum(static_cast<unsigned char>(before.back())) &&
                               text[i - 1].kind == Kind::Statement && numbered;
            if (i > 0 && IsHeaderText(text[i].text) && !glues && !second &&
                (text[i - 1].kind == Kind::Statement || text[i - 1].kind == Kind::Comment) && more.Chance(30))
            {
                Key(Qt::Key_Home, road);
                if (more.Chance(50))
                    Key(Qt::Key_Backspace, road);
                else
                {
                    Key(Qt::Key_Up, road);
                    Key(Qt::Key_End, road);
                    Key(Qt::Key_Delete, road);
                }
                Key(Qt::Key_Return, road);
                Key(Qt::Key_End, road);
            }
            Key(Qt::Key_Return, road);
            // Up to the line above and back down.
            if (draw.Chance(15))
            {
                Key(Qt::Key_Up, road);
                Key(Qt::Key_End, road);
                Key(Qt::Key_Down, road);
                Key(Qt::Key_End, road);
            }
            road += "\n";
        }
    }

    // Plays a road written as its characters and its keys by name ("<Return>", "<Up>").
    void Play(const std::string& road)
    {
        static const std::pair<const char*, int> names[] = {
            {"<Return>", Qt::Key_Return}, {"<Backspace>", Qt::Key_Backspace},
            {"<Delete>", Qt::Key_Delete}, {"<Home>", Qt::Key_Home},
            {"<End>", Qt::Key_End},       {"<Left>", Qt::Key_Left},
            {"<Right>", Qt::Key_Right},   {"<Up>", Qt::Key_Up},
            {"<Down>", Qt::Key_Down},
        };
        std::string played;
        for (std::size_t at = 0; at < road.size() && !HasFatalFailure();)
        {
            bool named = false;
            for (const auto& [name, key] : names)
                if (road.compare(at, std::strlen(name), name) == 0)
                {
                    Key(key, played);
                    at += std::strlen(name);
                    named = true;
                    break;
                }
            if (!named)
                Type(road.substr(at++, 1), played);
        }
    }

    PdEditorView* m_view = nullptr;
    Pd_ID m_main;
};

// The roads of the reports, and the joins that the generated roads found: a network header
// typed in front of a statement (or a comment, or a title) and ended by Return, the typing
// going on behind it; a line joined by Backspace or Delete to a title typed on a line of its
// own, and broken again by Return. Each gives the networks and lines of its text read by
// Import, the title kept as the typed line it is.
TEST_F(StlGrammarTyping, HeadersInFrontOfAStatementAndJoinsGiveTheTextTyped)
{
    struct Road
    {
        const char* keys;
        std::vector<TextLine> text;
    };
    const Road roads[] = {
        {"LD I0.0<Return>= Q0.0<Return>NETWORK LD I0.1<Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement},
          {"= Q0.0", Kind::Statement},
          {"NETWORK LD I0.1", Kind::Header},
          {"= Q0.1", Kind::Statement}}},
        {"LD I0.0<Return>= Q0.0<Return>NETWORK = Q0.5<Return>= Q0.6<Return>= Q0.7<Return>LD I0.2<Return>= Q0.2",
         {{"LD I0.0", Kind::Statement},
          {"= Q0.0", Kind::Statement},
          {"NETWORK = Q0.5", Kind::Header},
          {"= Q0.6", Kind::Statement},
          {"= Q0.7", Kind::Statement},
          {"LD I0.2", Kind::Statement},
          {"= Q0.2", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK 2 // the pump<Return>LD I0.3<Return>= Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK 2 // the pump", Kind::Header},
          {"LD I0.3", Kind::Statement},
          {"= Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK<Return>LD I0.4<Return>NETWORK LD I0.5<Return>= Q0.5<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"LD I0.4", Kind::Statement},
          {"NETWORK LD I0.5", Kind::Header},
          {"= Q0.5", Kind::Statement}}},
        {"LD I0.0<Return>TITLE=step 1<Return>AN I0.1<Home><Up><End><Delete><Return><End><Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement},
          {"TITLE=step 1", Kind::Kept},
          {"AN I0.1", Kind::Statement},
          {"= Q0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK<Return>BYTE<Return>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"BYTE", Kind::Kept},
          {"LDN Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK<Return>BYTE<Return><Up><Down>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"BYTE", Kind::Kept},
          {"LDN Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>BYTE<Return><Up><Down>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement}, {"BYTE", Kind::Kept}, {"LDN Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>NETWORKBYTE<Left><Left><Left><Left><Return><End><Return>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"BYTE", Kind::Kept},
          {"LDN Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>NETWORKBYTE<Left><Left><Left><Left><Return><End><Return><Up><End><Down><End>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"BYTE", Kind::Kept},
          {"LDN Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK<Return>BYTE<Return><Up><End><Down><End>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"BYTE", Kind::Kept},
          {"LDN Q0.3", Kind::Statement}}},
        {"LD "
         "I0.0<Return>NETWORKTITLE=Fill<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Return><End><"
         "Return>LDN Q0.3<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"TITLE=Fill", Kind::Kept},
          {"LDN Q0.3", Kind::Statement}}},
        {"LD I0.0<Return>DATE<Home><Up><End><Delete><Return><End><Return>LD I0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"DATE", Kind::Kept}, {"LD I0.1", Kind::Statement}}},
        {"LD I0.0<Return>DATE<Return>LD I0.1<Home><Up><End><Delete><Return><End><Return>",
         {{"LD I0.0", Kind::Statement}, {"DATE", Kind::Kept}, {"LD I0.1", Kind::Statement}}},
        {"LD I0.0<Return>TITLE=Fill the tan<Return><Backspace>k<Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"TITLE=Fill the tank", Kind::Kept}, {"= Q0.1", Kind::Statement}}},
        // A header with a title, or with a statement behind its number: no header of the
        // language, kept as typed where it stands, ended by Return or left by Up.
        {"LD I0.0<Return>NETWORK TITLE=x<Return>LD I0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK TITLE=x", Kind::Kept}, {"LD I0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK 5 TITLE=x<Return>LD I0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK 5 TITLE=x", Kind::Kept}, {"LD I0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK 5 LD I0.1<Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK 5 LD I0.1", Kind::Kept}, {"= Q0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK 5 LD I0.1<Up><Down><End><Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK 5 LD I0.1", Kind::Kept}, {"= Q0.1", Kind::Statement}}},
        {"NETWORK 2 = Q0.1LD I0.0<Left><Left><Left><Left><Left><Left><Left><Return><End><Return>",
         {{"NETWORK 2 = Q0.1", Kind::Kept}, {"LD I0.0", Kind::Statement}}},
        // The comparisons of one equals sign.
        {"LDW= VW0, +3<Return>LD I0.0<Return>LDB= VB2, 7<Return>= Q0.0<Return>",
         {{"LDW= VW0, +3", Kind::Kept},
          {"LD I0.0", Kind::Statement},
          {"LDB= VB2, 7", Kind::Kept},
          {"= Q0.0", Kind::Statement}}},
        // Two words kept as typed, typed as one and broken by Return where they meet.
        {"LD I0.0<Return>BYTEDATE<Left><Left><Left><Left><Return><End><Return>= Q0.0<Return>",
         {{"LD I0.0", Kind::Statement}, {"BYTE", Kind::Kept}, {"DATE", Kind::Kept}, {"= Q0.0", Kind::Statement}}},
        {"LD I0.0<Return>END_VARSTRUCT<Left><Left><Left><Left><Left><Left><Return><End><Return>= Q0.0<Return>",
         {{"LD I0.0", Kind::Statement}, {"END_VAR", Kind::Kept}, {"STRUCT", Kind::Kept}, {"= Q0.0", Kind::Statement}}},
        // A header line joined to the line before it by Backspace at its start, or by Delete at
        // the end of that line, and broken again.
        {"LD I0.0<Return>NETWORK<Home><Backspace><Return><End><Return>LD I0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK", Kind::Header}, {"LD I0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK 3 // c<Home><Up><End><Delete><Return><End><Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK 3 // c", Kind::Header}, {"= Q0.1", Kind::Statement}}},
        {"// the pump<Return>NETWORK LD I0.1<Home><Backspace><Return><End><Return>= Q0.1<Return>",
         {{"// the pump", Kind::Comment}, {"NETWORK LD I0.1", Kind::Header}, {"= Q0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK 5 LD I0.1<Home><Up><End><Delete><Return><End><Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement}, {"NETWORK 5 LD I0.1", Kind::Kept}, {"= Q0.1", Kind::Statement}}},
        // A blank line typed first in a network stays: Up from the line behind it goes to it.
        {"<Return>LD I0.1<Home><Up>LD I0.0<End><Down><End><Return>",
         {{"LD I0.0", Kind::Statement}, {"LD I0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK<Return><Return>= Q0.1<Home><Up>LD I0.1<End><Down><End><Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"LD I0.1", Kind::Statement},
          {"= Q0.1", Kind::Statement}}},
        // Backspace at the start of a network's first line, Delete at the end of its last: the
        // networks stay as they are.
        {"LD I0.0<Return>NETWORK<Return>LD I0.1<Home><Backspace><End><Return>= Q0.1<Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"LD I0.1", Kind::Statement},
          {"= Q0.1", Kind::Statement}}},
        {"LD I0.0<Return>NETWORK<Return>LD I0.1<Return>= Q0.1<Delete><Return>",
         {{"LD I0.0", Kind::Statement},
          {"NETWORK", Kind::Header},
          {"LD I0.1", Kind::Statement},
          {"= Q0.1", Kind::Statement}}},
    };
    OpenMainInStl();
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.keys);
        EmptyUnit();
        ASSERT_FALSE(HasFatalFailure());
        Play(road.keys);
        ASSERT_FALSE(HasFatalFailure());
        std::string ignored;
        Key(Qt::Key_Up, ignored);
        std::vector<Network> typed = UnitNetworks(m_main);
        for (Network& network : typed)
            for (std::string& line : network.lines)
                for (const TextLine& kept : road.text)
                    if (kept.kind == Kind::Kept && line == Normal(kept.text))
                        line = kKeptMark;
        const std::vector<Network> imported = Imported(road.text);
        EXPECT_EQ(typed, imported) << "typed:\n" << Describe(typed) << "imported:\n" << Describe(imported);
        EXPECT_EQ(KeptNoErrors(m_main, road.text), "");
        EXPECT_TRUE(m_boxes.empty()) << std::string(m_boxes.empty() ? "" : m_boxes[0].text.GetString());
        m_boxes.clear();
    }
}

// Each seed's text typed along its road into an emptied main program: its networks, titles and
// lines are those of the same text imported, and the lines the editor keeps as typed are where
// they were typed, in order.
TEST_F(StlGrammarTyping, TextTypedAlongARoadOfKeysIsTheTextImported)
{
    OpenMainInStl();
    std::string failures;
    for (const std::uint64_t seed : RunSeeds())
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Draw draw(seed);
        Draw more(seed ^ 0x2545F4914F6CDD1Dull);
        const std::vector<TextLine> text = DrawText(draw, more);
        EmptyUnit();
        if (HasFatalFailure())
            return;
        std::string road;
        TypeText(draw, more, text, road);
        if (HasFatalFailure())
            return;
        // Off the last line, so that it is formatted as the others.
        Key(Qt::Key_Up, road);
        std::vector<Network> typed = UnitNetworks(m_main);
        // The words kept as typed stand in the networks as lines, in the order typed: each
        // is a statement of its own to Import, the mark.
        Lines kept;
        Lines keptTyped;
        for (const TextLine& line : text)
            if (line.kind == Kind::Kept)
                kept.push_back(Normal(line.text));
        for (Network& network : typed)
            for (std::string& line : network.lines)
                if (std::find(kept.begin(), kept.end(), line) != kept.end())
                {
                    keptTyped.push_back(line);
                    line = kKeptMark;
                }
        const std::vector<Network> imported = Imported(text);
        std::string textShown;
        for (const TextLine& line : text)
            textShown += "  " + line.text + "\n";
        const std::string keptFaults = KeptNoErrors(m_main, text);
        if (typed != imported || keptTyped != kept || !keptFaults.empty())
            failures += "seed " + std::to_string(seed) + ": the text\n" + textShown + "typed along\n" + road +
                        "gives\n" + Describe(typed) + "where Import gives\n" + Describe(imported) +
                        (keptTyped != kept ? "and the kept lines differ\n" : "") + keptFaults;
        if (!m_boxes.empty())
        {
            failures +=
                "seed " + std::to_string(seed) + ": a message box: " + std::string(m_boxes[0].text.GetString()) + "\n";
            m_boxes.clear();
        }
    }
    EXPECT_EQ(failures, "");
}

} // namespace stlgrammar
