// Typing statement-list keywords into the STL editor of the started program, key by key as the
// user types them: at the start, in the middle and at the end of a line, into an empty network
// and on the last line. After every key the network shows what the keys said, and Return and the
// next line go where the caret stood.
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

#include <string>
#include <vector>

namespace stltyping
{

using shelltest::ShellFrame;
using Lines = std::vector<std::string>;

// The lines STL shows for a network, blanks squeezed; empty lines left out.
Lines NetworkLines(const Pd_ID& unit, unsigned short network)
{
    Lines lines;
    int count = 0;
    if (TXT_GetLineCount(unit, network, count) != 0)
        return lines;
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        if (TXT_GetLines(unit, network, i, line) != 0)
            continue;
        std::string squeezed;
        for (char c : std::string(line.m_strBlock.GetString()))
            if ((c != ' ' && c != '\t') || (!squeezed.empty() && squeezed.back() != ' '))
                squeezed += c == '\t' ? ' ' : c;
        while (!squeezed.empty() && squeezed.back() == ' ')
            squeezed.pop_back();
        if (!squeezed.empty())
            lines.push_back(squeezed);
    }
    return lines;
}

std::string Squeezed(const std::string& text)
{
    std::string squeezed;
    for (char c : text)
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' '))
            squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return squeezed;
}

// Networks as NetworkLines reads them: empty lines left out.
std::vector<Lines> Cleaned(std::vector<Lines> networks)
{
    for (Lines& lines : networks)
        lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    return networks;
}

std::vector<Lines> Uncomma(std::vector<Lines> networks)
{
    for (Lines& lines : networks)
        for (std::string& line : lines)
        {
            std::string plain;
            for (std::size_t i = 0; i < line.size(); ++i)
                if (!(line[i] == ',' && i + 1 < line.size() && line[i + 1] == ' '))
                    plain += line[i];
            line = plain;
        }
    return networks;
}

// Every network of the unit, as STL shows it.
std::vector<Lines> UnitLines(const Pd_ID& unit)
{
    std::vector<Lines> all;
    unsigned short networks = 0;
    if (POU_GetNetCnt(unit, networks) != 0)
        return all;
    for (unsigned short n = 0; n < networks; ++n)
        all.push_back(NetworkLines(unit, n));
    return all;
}

std::string Describe(const std::vector<Lines>& unit)
{
    std::string text;
    for (std::size_t n = 0; n < unit.size(); ++n)
    {
        text += "network " + std::to_string(n + 1) + ":";
        for (const std::string& line : unit[n])
            text += " [" + line + "]";
        text += "\n";
    }
    return text;
}

class StlTyping : public ShellFrame
{
protected:
    // The main unit in the program editor, shown in STL, its view active.
    void OpenMainInStl() { OpenMainIn(ID_PD_VIEW_STL, m_view, m_main); }

    // The unit's text set to the networks given (each a list of lines), shown again.
    void SetUnit(const std::vector<Lines>& networks)
    {
        unsigned short count = 0;
        ASSERT_EQ(POU_GetNetCnt(m_main, count), 0);
        ASSERT_EQ(POU_InsNet(m_main, 0, static_cast<unsigned short>(networks.size())), 0);
        ASSERT_EQ(POU_DelNet(m_main, static_cast<unsigned short>(networks.size()), count), 0);
        for (std::size_t n = 0; n < networks.size(); ++n)
        {
            std::string text;
            for (const std::string& line : networks[n])
                text += (text.empty() ? "" : "\r\n") + line;
            if (text.empty())
                continue;
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(m_main, static_cast<unsigned short>(n), 0, 0, endLine, endColumn, text.c_str()), 0);
        }
        Frame().RefreshAll(7);
        QApplication::processEvents();
        ASSERT_EQ(UnitLines(m_main), networks);
    }

    PECodeTextCtrl* Stl(int network) { return dynamic_cast<PECodeTextCtrl*>(m_view->GetPart(network, PE_PART_STL)); }

    // The caret put into a network's text (the view brought to it first), then to the line's
    // start or end by its key.
    void PlaceCaret(int network, int line, int column)
    {
        m_view->SendMessage(WM_PE_CARET_TO_NETWORK, static_cast<WPARAM>(network),
                            static_cast<LPARAM>((line << 16) | std::max(column, 0)));
        QApplication::processEvents();
        PECodeTextCtrl* text = Stl(network);
        ASSERT_NE(text, nullptr) << network;
        ASSERT_EQ(QApplication::focusWidget(), text->GetWidget()) << network;
        if (column < 0)
            Key(Qt::Key_End);
        ASSERT_EQ(text->GetCaretLine(), line);
        if (column >= 0)
        {
            ASSERT_EQ(text->GetCaretColumn(), column);
        }
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    void Type(const std::string& text)
    {
        for (char c : text)
        {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c);
            QApplication::processEvents();
        }
    }

    std::string BoxTexts() const
    {
        std::string all;
        for (const shelltest::Box& box : m_boxes)
            all += std::string(box.text.GetString()) + " | ";
        return all;
    }

    PdEditorView* m_view = nullptr;
    Pd_ID m_main;
};

// The road of the report: two statements, NETWORK on a line of its own, Return, two more
// statements. The first network keeps the first two, the second holds the last two.
TEST_F(StlTyping, NetworkTypedOnTheLastLineStartsTheNextNetworkWhereTheTypingGoesOn)
{
    OpenMainInStl();
    SetUnit({{}});
    PlaceCaret(0, 0, 0);
    for (const char* text : {"LD I0.0\n", "= Q0.0\n", "NETWORK\n", "LD I0.1\n", "= Q0.1"})
    {
        const std::string keys(text);
        Type(keys.substr(0, keys.size() - (keys.back() == '\n' ? 1 : 0)));
        if (keys.back() == '\n')
            Key(Qt::Key_Return);
    }
    Key(Qt::Key_Up);
    const std::vector<Lines> expected = {{"LD I0.0", "= Q0.0"}, {"LD I0.1", "= Q0.1"}};
    EXPECT_EQ(UnitLines(m_main), expected) << Describe(UnitLines(m_main));
    EXPECT_TRUE(m_boxes.empty()) << BoxTexts();
}

// Where the keyword is typed: the network, the line and the column of the caret in the unit of
// kStart (-1: the line's end), the keys typed before it (Return on the last line opens a new one) and around it.
struct Place
{
    const char* name;
    int network;
    int line;
    int column;
    bool newLineFirst;
    const char* before;
    const char* after;
};

// Two networks of two lines and an empty third one.
const std::vector<Lines> kStart = {{"LD I0.0", "= Q0.0"}, {"LD I0.5", "= Q0.5"}, {}};

constexpr Place kPlaces[] = {
    {"the start of a line", 0, 1, 0, false, "", ""}, {"the middle of a line", 0, 1, 2, false, "", " "},
    {"the end of a line", 0, 0, -1, false, " ", ""}, {"an empty network", 2, 0, 0, false, "", ""},
    {"the last line", 1, 1, -1, true, "", ""},
};

// The words typed: the scanner's keywords in capitals, and the words its rules know at the
// start of a line (a network header with and without its number, a title, the old block
// headers and ends).
std::vector<std::string> TypedWords()
{
    std::vector<std::string> words;
    for (std::string word : PdStlKeywords())
    {
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
        words.push_back(word);
    }
    for (const char* word : {"NETWORK", "NETWORK 2", "TITLE=step one", "SBR 0", "INT 1", "MEND", "RET", "RETI"})
        words.emplace_back(word);
    return words;
}

bool IsNetworkHeader(const std::string& line)
{
    return line == "NETWORK" || line == "NETWORK 2";
}

// Each word typed key by key at each place: after every key the line holds the keys typed so
// far where the caret stood and nothing else changed; Return breaks the line at the caret and
// the next statement typed goes onto the new line. A network header alone on its line makes a
// network of the lines behind it, where the typing goes on.
TEST_F(StlTyping, EveryKeywordTypedAtEveryPlaceGivesWhatTheKeysSay)
{
    OpenMainInStl();
    std::string failures;
    int cases = 0;
    for (const std::string& word : TypedWords())
        for (const Place& place : kPlaces)
        {
            SCOPED_TRACE(word + " at " + place.name);
            SetUnit(kStart);
            std::vector<Lines> expected = kStart;
            Lines& network = expected[static_cast<std::size_t>(place.network)];
            int line = place.line;
            if (place.newLineFirst)
            {
                PlaceCaret(place.network, place.line, place.column);
                Key(Qt::Key_Return);
                line = place.line + 1;
                network.insert(network.begin() + line, "");
            }
            else
            {
                PlaceCaret(place.network, place.line, place.column);
            }
            if (network.empty())
                network.push_back("");
            // The line as it stands, with the blanks the formatting gave it.
            PECodeTextCtrl* text = Stl(place.network);
            ASSERT_NE(text, nullptr);
            const int column = text->GetCaretColumn();
            PdClrString raw;
            std::string original;
            if (TXT_GetLines(m_main, static_cast<unsigned short>(place.network), line, raw) == 0)
                original = raw.m_strBlock.GetString();
            const std::string head = original.substr(0, std::min<std::size_t>(column, original.size()));
            const std::string tail = original.substr(head.size());
            const std::string keys = std::string(place.before) + word + place.after;
            bool typedRight = true;
            for (std::size_t n = 1; n <= keys.size() && typedRight; ++n)
            {
                Type(keys.substr(n - 1, 1));
                std::vector<Lines> now = expected;
                now[static_cast<std::size_t>(place.network)][static_cast<std::size_t>(line)] =
                    Squeezed(head + keys.substr(0, n) + tail);
                const std::vector<Lines> shown = UnitLines(m_main);
                if (shown != Cleaned(now))
                {
                    failures += word + " at " + place.name + ", after '" + keys.substr(0, n) + "':\n" +
                                Describe(shown) + "expected:\n" + Describe(Cleaned(now));
                    typedRight = false;
                }
            }
            if (!typedRight)
            {
                // The caret leaves the typed line, as the user's next key would.
                Key(Qt::Key_Up);
                cases += typedRight ? 1 : 0;
                continue;
            }
            Key(Qt::Key_Return);
            Type("LD I0.1");
            Key(Qt::Key_Return);
            const std::string typedLine = Squeezed(head + keys);
            Lines& edited = expected[static_cast<std::size_t>(place.network)];
            edited.erase(edited.begin() + line);
            if (IsNetworkHeader(typedLine))
            {
                // The lines above stay; the new network holds the new statement and the rest.
                Lines next(edited.begin() + line, edited.end());
                edited.erase(edited.begin() + line, edited.end());
                next.insert(next.begin(), {"LD I0.1", Squeezed(tail)});
                expected.insert(expected.begin() + place.network + 1, next);
            }
            else
            {
                edited.insert(edited.begin() + line, {typedLine, "LD I0.1", Squeezed(tail)});
            }
            // Leaving a line formats it: blanks between operands become a comma.
            const std::vector<Lines> shown = Uncomma(UnitLines(m_main));
            if (shown != Cleaned(expected))
                failures += word + " at " + place.name + ", after Return and LD I0.1:\n" + Describe(shown) +
                            "expected:\n" + Describe(Cleaned(expected));
            // The statements around the typed line read as statements still.
            for (unsigned short n = 0; n < shown.size(); ++n)
            {
                int count = 0;
                TXT_GetLineCount(m_main, n, count);
                for (int l = 0; l < count; ++l)
                {
                    PdClrString read;
                    if (TXT_GetLines(m_main, n, l, read) != 0)
                        continue;
                    const std::string text = Squeezed(read.m_strBlock.GetString());
                    const bool statement = text == "LD I0.1" || text == "LD I0.0" || text == "= Q0.0" ||
                                           text == "LD I0.5" || text == "= Q0.5";
                    if (statement && !read.IsLineValid())
                        failures += word + " at " + place.name + ": the statement '" + text + "' is not valid\n";
                }
            }
            if (!m_boxes.empty())
                failures += word + " at " + place.name + ": a message box: " + BoxTexts() + "\n";
            m_boxes.clear();
            ++cases;
        }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(cases, static_cast<int>(TypedWords().size() * std::size(kPlaces)));
}

} // namespace stltyping
