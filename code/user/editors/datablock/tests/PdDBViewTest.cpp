// The data block page view driven as a user drives it, over the real executive: typed and
// pasted lines reach the page, a changed line is formatted when the caret leaves it, a faulty
// line is kept and marked while the rest compiles, Ctrl+Enter continues an address line, and
// a page prints with wrapping onto counted pages.
#include <DataBlockEditor/PdDBView.h>

#include <testing/StlProject.h>

#include <Controls/PdColor.h>
#include <ui/drawing/CDC.h>
#include <testing/TestLocale.h>
#include <ui/services/ZelClipboard.h>

#include <QTest>

namespace
{

using stltest::StlProject;

class DataBlockPage : public StlProject
{
protected:
    void SetUp() override
    {
        StlProject::SetUp();
        ASSERT_EQ(TAB_GetId(5002, 0, m_page), 0);
        // A new page holds the template's comment lines: start from an empty page.
        int count = 0;
        ASSERT_EQ(TXT_GetLineCount(m_page, 0, count), 0);
        if (count > 0)
        {
            int length = 0;
            ASSERT_EQ(TXT_GetLineLength(m_page, 0, count - 1, length), 0);
            ASSERT_EQ(TXT_DelBlock(m_page, 0, 0, 0, count - 1, length), 0);
        }
        m_view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 500, 400), 0xE900);
        m_view.SetDBId(m_page);
        m_view.GetWidget()->show();
        m_view.GetWidget()->activateWindow();
        (void)QTest::qWaitForWindowActive(m_view.GetWidget());
        m_view.SetFocus();
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        int count = 0;
        EXPECT_EQ(TXT_GetLineCount(m_page, 0, count), 0);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            EXPECT_EQ(TXT_GetLines(m_page, 0, i, line), 0);
            const CString text = line;
            std::string words;
            for (const char c : text.Str())
            {
                const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                if (blank && (words.empty() || words.back() == ' '))
                    continue;
                words += blank ? ' ' : c;
            }
            while (!words.empty() && words.back() == ' ')
                words.pop_back();
            lines.push_back(words);
        }
        return lines;
    }
    QWidget* Widget() { return m_view.GetWidget(); }
    void Type(const char* text) { QTest::keyClicks(Widget(), text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Widget(), key, mods); }

    Pd_ID m_page;
    PdDBView m_view;
};

TEST_F(DataBlockPage, ALineIsFormattedOnlyWhenTheCaretLeavesItAfterAChange)
{
    Type("vb100 1,2,3");
    Key(Qt::Key_Left);
    Key(Qt::Key_Home);
    EXPECT_TRUE(m_view.GetEditModel()->GetTextBuffer()->IsModified()) << "moving inside the line formats nothing";
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    EXPECT_EQ(Lines()[0], "VB100 1, 2, 3") << "leaving the line formatted it";
    EXPECT_FALSE(m_view.GetEditModel()->GetTextBuffer()->IsModified());
    Type("vw10 7");
    // Losing the focus formats the current line.
    QWidget other;
    other.show();
    other.activateWindow();
    (void)QTest::qWaitForWindowActive(&other);
    EXPECT_EQ(Lines()[1], "VW10 7");
    EXPECT_TRUE(m_shell.m_reports.empty());
}

TEST_F(DataBlockPage, AThousandLinesTypedAndPastedKeepTheirFaultyLineAndTheRest)
{
    Type("VB0 1");
    Key(Qt::Key_Return);
    Type("VB1 2");
    Key(Qt::Key_Return);
    std::string text;
    for (int i = 0; i < 1000; ++i)
    {
        if (i == 500)
            text += "VB9999999 oops\r\n";
        else
            text += "VW" + std::to_string(100 + 2 * i) + " " + std::to_string(i) + "\r\n";
    }
    ASSERT_TRUE(ZelSetClipboardText(CString(text.c_str())));
    Key(Qt::Key_V, Qt::ControlModifier);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 1002u);
    EXPECT_EQ(lines[2], "VW100 0");
    EXPECT_EQ(lines[502], "VB9999999 oops") << "the faulty line is kept as it is";
    EXPECT_EQ(lines[1001], "VW2098 999");

    // The faulty line, and only it, is marked.
    PECodeTextBlockBuffer* buffer = m_view.GetEditModel()->GetTextBuffer();
    const int count = m_view.GetLineCount();
    ASSERT_TRUE(buffer->LoadLines(0, count - 1));
    std::vector<int> invalid;
    for (int i = 0; i < count; ++i)
        if (!buffer->IsLineValid(i))
            invalid.push_back(i);
    EXPECT_EQ(invalid, (std::vector<int>{502}));

    // The gutter shows a cross beside it.
    m_view.SetCaret(502, 0);
    const int h = m_view.GetLineHeight();
    CMemDC dc(500, 400);
    m_view.DrawTo(&dc, CRect(0, 0, 500, 400));
    const QImage image = dc.ToImage();
    const QRgb cross = ZelQColor(PdColor::GetColor(109)).rgb() & 0xFFFFFF;
    const int row = static_cast<int>(m_view.PositionToPoint(502, 0).y);
    int inked = 0;
    for (int y = std::max(0, row); y < std::min(image.height(), row + h); ++y)
        for (int x = 0; x < DB_GUTTER_WIDTH; ++x)
            inked += (image.pixel(x, y) & 0xFFFFFF) == cross ? 1 : 0;
    EXPECT_GT(inked, 6);
}

TEST_F(DataBlockPage, RealsTypedUnderAGermanOrFrenchLocaleKeepTheirValueAndACommaRealIsMarked)
{
    // The program sets the C library's locale from the environment at start; there a German
    // strtod read 1.5 as 1.0, and the line came back as "VD0 1,0".
    std::vector<std::string> expected;
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            const std::string address = "VD" + std::to_string(4 * expected.size());
            Type(("vd" + address.substr(2) + " 1.5, -2.5E-3").c_str());
            Key(Qt::Key_Return);
            expected.push_back(address + " 1.5, -0.0025");
            std::vector<std::string> lines = Lines();
            lines.resize(expected.size());
            EXPECT_EQ(lines, expected);
        });
    // What a comma locale made of 1.5 before is kept as typed and marked, not read as 1 and 5.0.
    Type("vd100 1,5.0");
    Key(Qt::Key_Return);
    PECodeTextBlockBuffer* buffer = m_view.GetEditModel()->GetTextBuffer();
    const int line = static_cast<int>(expected.size());
    ASSERT_TRUE(buffer->LoadLines(0, line));
    for (int i = 0; i < line; ++i)
        EXPECT_TRUE(buffer->IsLineValid(i)) << i;
    EXPECT_FALSE(buffer->IsLineValid(line));
    EXPECT_EQ(Lines()[static_cast<size_t>(line)], "vd100 1,5.0");
}

// Each edit made through the view, undone with Ctrl+Z, gives back the page's text exactly as
// the model held it before, character for character.
TEST_F(DataBlockPage, UndoAfterPasteTypingAndDeleteGivesBackTheTextExactly)
{
    const auto raw = [&]
    {
        std::vector<std::string> lines;
        int count = 0;
        EXPECT_EQ(TXT_GetLineCount(m_page, 0, count), 0);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            EXPECT_EQ(TXT_GetLines(m_page, 0, i, line), 0);
            lines.emplace_back(static_cast<CString>(line).Str());
        }
        return lines;
    };
    Type("VB0 1 // first");
    Key(Qt::Key_Return);
    Type("VW2 7,  8");
    Key(Qt::Key_Return);
    const std::vector<std::string> start = raw();

    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "VD" + std::to_string(100 + 4 * i) + " " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(ZelSetClipboardText(CString(text.c_str())));
    m_view.SetCaret(1, 0);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_GE(raw().size(), start.size() + 300);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(raw(), start) << "paste";

    m_view.SetCaret(1, 4);
    Type("9");
    Key(Qt::Key_Down);
    ASSERT_NE(raw(), start);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(raw(), start) << "typing";

    m_view.SetSelection(0, 3, 1, 2);
    Key(Qt::Key_Delete);
    ASSERT_NE(raw(), start);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(raw(), start) << "delete across lines";
    EXPECT_TRUE(m_shell.m_reports.empty());
}

TEST_F(DataBlockPage, CtrlEnterContinuesAnAddressLineAndRefusesAComment)
{
    Type("VB10 5");
    Key(Qt::Key_Return, Qt::ControlModifier);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "VB10 5");
    EXPECT_EQ(lines[1].substr(0, 4), "VB11");
    EXPECT_EQ(m_view.GetCaretLine(), 1);

    Key(Qt::Key_Return);
    Type("// a comment");
    const std::size_t before = m_shell.m_reports.size();
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Lines().size(), 3u) << "nothing changes";
    EXPECT_EQ(m_shell.m_reports.size(), before + 1);
    EXPECT_EQ(m_shell.m_reports.back().first, 4694u);
}

TEST_F(DataBlockPage, APageWithoutWriteAccessRefusesEveryEdit)
{
    Type("VB0 1");
    Pd_ID locked = m_page;
    locked.protection &= ~0xFu;
    m_view.SetDBId(locked);
    Key(Qt::Key_End);
    Type("2");
    Key(Qt::Key_Return);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"VB0 1"}));
    EXPECT_FALSE(m_view.GetDBController()->IsCommandEnabled(ID_DB_INSERT_ROW));
    // Program status disables the row commands but leaves typing to the buffer's rule.
    m_view.SetDBId(m_page);
    m_shell.m_bStatusOn = TRUE;
    EXPECT_FALSE(m_view.GetDBController()->IsCommandEnabled(ID_DB_INSERT_ROW));
    EXPECT_FALSE(m_view.GetDBController()->IsCommandEnabled(ID_DB_NEXT_ADDRESS_LINE));
    Key(Qt::Key_End);
    Type("2");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"VB0 12"}));
    // Edit-in-RUN mode refuses typing too.
    m_shell.m_bStatusOn = FALSE;
    m_shell.m_bRunModeEdit = TRUE;
    Type("3");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"VB0 12"}));
}

TEST_F(DataBlockPage, BookmarksToggleAndShowInTheGutter)
{
    Type("VB0 1");
    Key(Qt::Key_Return);
    Type("VB1 2");
    Key(Qt::Key_Up);
    Key(Qt::Key_F2, Qt::ControlModifier);
    m_view.SendEditCommand(ID_DB_TOGGLE_BOOKMARK);
    int set = 0;
    ASSERT_EQ(TAB_GetBookmark(m_page, 0, 0, set), 0);
    EXPECT_TRUE(set);
    const QRgb mark = ZelQColor(PdColor::GetColor(54)).rgb() & 0xFFFFFF;
    CMemDC dc(500, 400);
    m_view.DrawTo(&dc, CRect(0, 0, 500, 400));
    const QImage image = dc.ToImage();
    int inked = 0;
    for (int y = 0; y < m_view.GetLineHeight(); ++y)
        for (int x = 0; x < DB_GUTTER_WIDTH; ++x)
            inked += (image.pixel(x, y) & 0xFFFFFF) == mark ? 1 : 0;
    EXPECT_GT(inked, 20);
    m_view.SendEditCommand(ID_DB_TOGGLE_BOOKMARK);
    ASSERT_EQ(TAB_GetBookmark(m_page, 0, 0, set), 0);
    EXPECT_FALSE(set);
}

TEST_F(DataBlockPage, PagesCountWrappedLinesAndHonourALineRange)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "VW" + std::to_string(2 * i) + " " + std::to_string(i) + " // setting " + std::to_string(i) +
                (i < 39 ? "\r\n" : "");
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_page, 0, 0, 0, endLine, endColumn, CString(text.c_str())), 0);
    m_view.GetEditModel()->NotifyObservers();
    CMemDC dc(600, 800);
    const int h = m_view.PrintLines(&dc, 0, 0);
    ASSERT_GT(h, 0);
    // Ten lines a page: 40 lines make four pages.
    EXPECT_EQ(m_view.CountPages(&dc, CRect(0, 0, 600, 10 * h), -1, -1, FALSE), 4);
    // Lines 3..5 (1-based) print lines 2..4.
    EXPECT_EQ(m_view.CountPages(&dc, CRect(0, 0, 600, 10 * h), 3, 5, FALSE), 1);
    EXPECT_EQ(m_view.PrintPageLines(&dc, 1), 3 * h);
    // A narrow page wraps each line onto further rows.
    EXPECT_GT(m_view.CountPages(&dc, CRect(0, 0, 10 * m_view.GetCharWidth(), 10 * h), -1, -1, FALSE), 4);
    // Preview of an empty range still shows one page.
    EXPECT_EQ(m_view.CountPages(&dc, CRect(0, 0, 600, 10 * h), 100, 120, TRUE), 1);
    m_view.EndPrinting();
    EXPECT_EQ(m_view.GetPageCount(), 0);
}

} // namespace
