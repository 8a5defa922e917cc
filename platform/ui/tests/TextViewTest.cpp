// The line-based text view: lines live in the model; every edit goes through its buffer, a
// refused edit leaves the view showing the model's text, colour runs paint with their wavy
// underlines, a controller sees every command first, and printing wraps long lines.
#include <ui/controls/CControls.h>
#include <ui/controls/CZelTextView.h>
#include <ui/services/ZelClipboard.h>
#include <ui/windows/UiTypes.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>
#include <testing/PictureFonts.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <array>
#include <string>
#include <vector>

namespace
{

// The text where it lives: a list of lines; "\r\n" in inserted text breaks lines.
class LineBuffer final : public IZelTextBuffer
{
public:
    BOOL InsertText(int line, int column, const CString& text, int* endLine, int* endColumn) override
    {
        ++inserts;
        if (refuse)
            return FALSE;
        std::string& at = lines[static_cast<std::size_t>(line)];
        const std::string tailText = at.substr(static_cast<std::size_t>(column));
        at.erase(static_cast<std::size_t>(column));
        std::vector<std::string> parts{""};
        const std::string& s = text.Str();
        for (std::size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            {
                parts.emplace_back();
                ++i;
            }
            else
                parts.back() += s[i];
        }
        at += parts[0];
        for (std::size_t k = 1; k < parts.size(); ++k)
            lines.insert(lines.begin() + line + static_cast<long>(k), parts[k]);
        const int last = line + static_cast<int>(parts.size()) - 1;
        const int lastColumn = static_cast<int>(lines[static_cast<std::size_t>(last)].size());
        lines[static_cast<std::size_t>(last)] += tailText;
        *endLine = last;
        *endColumn = lastColumn;
        return TRUE;
    }
    BOOL DeleteText(int l1, int c1, int l2, int c2) override
    {
        ++deletes;
        if (refuse)
            return FALSE;
        const std::string keep = lines[static_cast<std::size_t>(l2)].substr(static_cast<std::size_t>(c2));
        lines[static_cast<std::size_t>(l1)].erase(static_cast<std::size_t>(c1));
        lines[static_cast<std::size_t>(l1)] += keep;
        lines.erase(lines.begin() + l1 + 1, lines.begin() + l2 + 1);
        return TRUE;
    }
    int GetLineCount() override { return static_cast<int>(lines.size()); }
    int GetLineLength(int line) override { return static_cast<int>(lines[static_cast<std::size_t>(line)].size()); }
    CString GetText(int line, int c1, int line2, int c2) override
    {
        std::string out;
        for (int l = line; l <= line2; ++l)
        {
            const std::string& s = lines[static_cast<std::size_t>(l)];
            const std::size_t from = l == line ? static_cast<std::size_t>(c1) : 0;
            const std::size_t to = l == line2 && c2 >= 0 ? static_cast<std::size_t>(c2) : s.size();
            out += s.substr(from, to - from);
            if (l < line2)
                out += "\r\n";
        }
        return CString(out.c_str());
    }
    std::vector<std::string> lines{""};
    BOOL refuse = FALSE;
    int inserts = 0;
    int deletes = 0;
};

// Colours each word: words starting with "?" are errors (class 7, mark 1), the first word of a
// line an instruction (class 1), the rest operands (class 4).
class WordModel final : public CZelTextModel
{
public:
    explicit WordModel(LineBuffer* buffer) : m_buffer(buffer) {}
    BOOL IsOvertype() override { return overtype; }
    void GetLineRuns(int line, std::vector<ZelTextRun>& runs) override
    {
        runs.clear();
        const std::string& s = m_buffer->lines[static_cast<std::size_t>(line)];
        std::size_t i = 0;
        int word = 0;
        while (i < s.size())
        {
            std::size_t j = i;
            const bool blank = s[i] == ' ';
            while (j < s.size() && (s[j] == ' ') == blank)
                ++j;
            ZelTextRun run{static_cast<int>(j - i), 0, 0};
            if (!blank)
            {
                run.nColorClass = s[i] == '?' ? 7 : word == 0 ? 1 : 4;
                run.nErrorMark = s[i] == '?' ? 1 : 0;
                ++word;
            }
            runs.push_back(run);
            i = j;
        }
        ++runRequests;
    }
    void PrepareLines(int first, int last) override { prepared.push_back({first, last}); }
    BOOL overtype = FALSE;
    int runRequests = 0;
    std::vector<std::array<int, 2>> prepared;

protected:
    std::unique_ptr<IZelTextBuffer> CreateBuffer() override
    {
        return std::unique_ptr<IZelTextBuffer>(m_owned.release());
    }

public:
    std::unique_ptr<LineBuffer> m_owned;

private:
    LineBuffer* m_buffer;
};

// A controller that formats a changed line when the caret leaves it (what the editors do).
class FormatController final : public CZelTextController
{
public:
    using CZelTextController::CZelTextController;
    void OnCaretUpdate() override
    {
        const int line = GetView()->GetCaretLine();
        if (line != current && changed)
        {
            formatted.push_back(current);
            changed = false;
        }
        current = line;
    }
    BOOL OnCommand(UINT id) override
    {
        commands.push_back(id);
        if (id == ZTC_LINE_UP && GetView()->GetCaretLine() == 0)
        {
            leftUp = true;
            return TRUE;
        }
        return CZelTextController::OnCommand(id);
    }
    int current = 0;
    bool changed = false;
    bool leftUp = false;
    std::vector<int> formatted;
    std::vector<UINT> commands;
};

std::vector<ZelTextColor> TestColors()
{
    std::vector<ZelTextColor> table(10, ZelTextColor{RGB(0, 0, 0), RGB(255, 255, 255)});
    table[1].text = RGB(0, 0, 200);
    table[4].text = RGB(0, 128, 0);
    table[7].text = RGB(200, 0, 0);
    return table;
}

struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<LineBuffer>();
        buffer = owned.get();
        model = std::make_unique<WordModel>(buffer);
        model->m_owned = std::move(owned);
        view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 400, 200), 0xE900);
        QFont font(zeltest::kPictureMono);
        font.setPixelSize(12);
        view.SetTextFont(font);
        view.SetColorTable(TestColors());
        view.SetErrorMarkColors({RGB(0, 0, 0), RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 0, 255)}, RGB(255, 255, 255));
        auto c = std::make_unique<FormatController>(&view);
        controller = c.get();
        view.SetController(std::move(c));
        view.SetModel(model.get());
        view.GetWidget()->show();
        view.SetFocus();
        (void)QTest::qWaitForWindowExposed(view.GetWidget());
    }
    QWidget* Area() const { return view.GetWidget(); }
    LineBuffer* buffer = nullptr;
    std::unique_ptr<WordModel> model;
    FormatController* controller = nullptr;
    CZelTextView view;
};

TEST(TextView, TypedLinesGoStraightToTheModelAndLeavingAChangedLineFormatsIt)
{
    Fixture f;
    QTest::keyClicks(f.Area(), "LD I0.0");
    f.controller->changed = true;
    QTest::keyClick(f.Area(), Qt::Key_Return);
    QTest::keyClicks(f.Area(), "= Q0.0");
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0", "= Q0.0"}));
    EXPECT_EQ(f.view.GetCaretLine(), 1);
    EXPECT_EQ(f.view.GetCaretColumn(), 6);
    EXPECT_EQ(f.controller->formatted, (std::vector<int>{0})) << "Enter left line 0 after it changed";

    // Moving inside the line formats nothing; Up leaves it.
    f.controller->changed = true;
    QTest::keyClick(f.Area(), Qt::Key_Left);
    QTest::keyClick(f.Area(), Qt::Key_Home);
    EXPECT_EQ(f.controller->formatted.size(), 1u);
    QTest::keyClick(f.Area(), Qt::Key_Up);
    EXPECT_EQ(f.controller->formatted, (std::vector<int>{0, 1}));
    // On line 0 the controller takes Up itself (it hands the cursor to the part above).
    QTest::keyClick(f.Area(), Qt::Key_Up);
    EXPECT_TRUE(f.controller->leftUp);

    // Backspace at a line start joins the lines; Delete at the end joins the next.
    f.view.SetCaret(1, 0);
    QTest::keyClick(f.Area(), Qt::Key_Backspace);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0= Q0.0"}));
    f.view.SetCaret(0, 7);
    QTest::keyClick(f.Area(), Qt::Key_Return);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0", "= Q0.0"}));
    f.view.SetCaret(0, 7);
    QTest::keyClick(f.Area(), Qt::Key_Delete);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0= Q0.0"}));
}

TEST(TextView, ARefusedEditLeavesViewAndModelAlike)
{
    Fixture f;
    f.buffer->lines = {"LD I0.0", "= Q0.0"};
    f.model->NotifyObservers();
    f.view.SetCaret(1, 6);
    f.buffer->refuse = TRUE;
    QTest::keyClicks(f.Area(), "X");
    QTest::keyClick(f.Area(), Qt::Key_Return);
    f.view.SetSelection(0, 0, 1, 2);
    QTest::keyClick(f.Area(), Qt::Key_Delete);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0", "= Q0.0"}));
    EXPECT_GT(f.buffer->inserts + f.buffer->deletes, 0) << "the model was asked and refused";
    EXPECT_FALSE(f.view.ReplaceSelection("LD"));
    // The caret is still inside the model's text.
    EXPECT_LE(f.view.GetCaretLine(), 1);
    EXPECT_LE(f.view.GetCaretColumn(), f.model->GetLineLength(f.view.GetCaretLine()));
    // A model that shrank behind the view's back pulls the caret in on the next change.
    f.buffer->refuse = FALSE;
    f.view.SetCaret(1, 6);
    f.buffer->lines = {"LD"};
    f.model->NotifyObservers();
    EXPECT_EQ(f.view.GetCaretLine(), 0);
    EXPECT_EQ(f.view.GetCaretColumn(), 2);
}

TEST(TextView, OvertypeReadOnlyAndClipboard)
{
    Fixture f;
    f.buffer->lines = {"LD I0.0"};
    f.model->NotifyObservers();
    f.model->overtype = TRUE;
    f.view.SetCaret(0, 3);
    QTest::keyClicks(f.Area(), "M9");
    EXPECT_EQ(f.buffer->lines[0], "LD M9.0");
    f.view.SetCaret(0, 7);
    QTest::keyClicks(f.Area(), "1");
    EXPECT_EQ(f.buffer->lines[0], "LD M9.01") << "overtype at the line end appends";

    f.model->overtype = FALSE;
    f.model->SetReadOnly(TRUE);
    const int asked = f.buffer->inserts + f.buffer->deletes;
    QTest::keyClicks(f.Area(), "zz");
    QTest::keyClick(f.Area(), Qt::Key_Backspace);
    QTest::keyClick(f.Area(), Qt::Key_Return);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD M9.01"}));
    EXPECT_EQ(f.buffer->inserts + f.buffer->deletes, asked) << "read-only never reaches the buffer";
    // Moving and copying still work.
    QTest::keyClick(f.Area(), Qt::Key_Home);
    QTest::keyClick(f.Area(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.Area(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.Area(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ZelGetClipboardText(), "LD");

    f.model->SetReadOnly(FALSE);
    ZelSetClipboardText("A I0.1\nO I0.2");
    f.view.SetCaret(0, 8);
    QTest::keyClick(f.Area(), Qt::Key_Return);
    QTest::keyClick(f.Area(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD M9.01", "A I0.1", "O I0.2"}))
        << "a bare line feed from elsewhere becomes a line break";
    f.view.SetSelection(1, 0, 2, 6);
    QTest::keyClick(f.Area(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD M9.01", ""}));
    EXPECT_EQ(ZelGetClipboardText(), "A I0.1\r\nO I0.2");
}

TEST(TextView, DropCopiesFromElsewhereAndMovesItsOwnText)
{
    Fixture f;
    f.buffer->lines = {"LD I0.0", "A I0.1", "= Q0.0"};
    f.model->NotifyObservers();
    // Move "A I0.1" (line 1) behind line 2: the drop place follows the removed text.
    f.view.SetSelection(1, 0, 1, 6);
    EXPECT_TRUE(f.view.DropText(2, 6, " A I0.1", TRUE));
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0", "", "= Q0.0 A I0.1"}));
    // A drop inside the dragged text changes nothing.
    f.view.SetSelection(2, 0, 2, 6);
    EXPECT_FALSE(f.view.DropText(2, 3, "= Q0.0", TRUE));
    EXPECT_EQ(f.buffer->lines[2], "= Q0.0 A I0.1");

    // A drop event from another window copies even without Ctrl.
    QMimeData mime;
    mime.setText(QStringLiteral("NOT"));
    const QPoint at(f.view.PositionToPoint(1, 0).x + 1, f.view.PositionToPoint(1, 0).y + 2);
    auto* area = qobject_cast<QAbstractScrollArea*>(f.Area());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &enter);
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &drop);
    EXPECT_EQ(f.buffer->lines, (std::vector<std::string>{"LD I0.0", "NOT", "= Q0.0 A I0.1"}));
}

// The pixels of a colour in a band of rows of the view's picture.
int CountColor(const QImage& image, QRgb color, int top, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                ++n;
    return n;
}

TEST(TextView, RunsPaintInTheirColoursWithAWavyUnderlineUnderErrors)
{
    Fixture f;
    f.buffer->lines = {"LD I0.0", "?XY I0.1", "= Q0.0"};
    f.model->NotifyObservers();
    f.view.SetCaret(2, 0);
    CMemDC dc(400, 200);
    f.view.DrawTo(&dc, CRect(0, 0, 400, 200));
    const QImage image = dc.ToImage();
    const int h = f.view.GetLineHeight();
    // Line 1 carries the red underline in its last two pixel rows; lines 0 and 2 none.
    EXPECT_GT(CountColor(image, qRgb(255, 0, 0), h, 2 * h + 1), 5);
    EXPECT_EQ(CountColor(image, qRgb(255, 0, 0), 0, h), 0);
    EXPECT_EQ(CountColor(image, qRgb(255, 0, 0), 2 * h + 1, 3 * h), 0);
    EXPECT_GT(CountColor(image, qRgb(0, 0, 200), 0, h), 0) << "instruction colour";
    EXPECT_GT(CountColor(image, qRgb(0, 128, 0), 0, h), 0) << "operand colour";
    EXPECT_GT(CountColor(image, qRgb(200, 0, 0), h, 2 * h), 0) << "error text colour";
    ASSERT_FALSE(f.model->prepared.empty());
    EXPECT_EQ(f.model->prepared.back(), (std::array<int, 2>{0, 2})) << "one fetch per paint for the visible lines";

    // A selection over the whole error line paints the selection colours and the underline in
    // the selected text's colour.
    f.view.SetSelectionColors(RGB(255, 255, 255), RGB(0, 0, 128));
    f.view.SetSelection(1, 0, 1, 8);
    CMemDC selected(400, 200);
    f.view.DrawTo(&selected, CRect(0, 0, 400, 200));
    const QImage image2 = selected.ToImage();
    EXPECT_EQ(CountColor(image2, qRgb(255, 0, 0), h, 2 * h + 1), 0);
    EXPECT_GT(CountColor(image2, qRgb(0, 0, 128), h, 2 * h), 8 * 3);
}

TEST(TextView, OwnScrollingByLinesAndHostScrolling)
{
    Fixture f;
    f.buffer->lines.assign(100, "LD I0.0");
    f.model->NotifyObservers();
    auto* area = qobject_cast<QAbstractScrollArea*>(f.Area());
    const int visible = f.view.GetVisibleLineCount();
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 100 - visible);
    f.view.SetCaret(60, 0);
    EXPECT_LE(f.view.GetFirstVisibleLine(), 60);
    EXPECT_GT(f.view.GetFirstVisibleLine() + visible, 60) << "the caret is scrolled into sight";
    EXPECT_EQ(f.view.GetViewportOffset().y % f.view.GetLineHeight(), 0) << "whole lines";
    QTest::keyClick(f.Area(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.view.GetFirstVisibleLine(), 0);

    // Host mode: no bars; the host sets the offset and the caret does not scroll.
    f.view.SetScrollMode(CZelTextView::ScrollByHost);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    f.view.SetViewportOffset(0, 5 * f.view.GetLineHeight());
    EXPECT_EQ(f.view.GetFirstVisibleLine(), 5);
    f.view.SetCaret(90, 0);
    EXPECT_EQ(f.view.GetFirstVisibleLine(), 5);
    int line = 0;
    int column = 0;
    f.view.PointToPosition(CPoint(0, 1), line, column);
    EXPECT_EQ(line, 5);
}

// A mouse move with the left button held, as a selecting drag sends it.
void DragMouseTo(QWidget* viewport, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// How long a wait for the view's timed steps may last: far above what the slowest machine
// takes, below the test's own time-out.
constexpr int kStepsWaitMs = 120000;

TEST(TextView, ASelectionDraggedPastTheEdgeKeepsScrollingUntilTheMouseComesBack)
{
    Fixture f;
    f.buffer->lines.assign(100, "LD I0.0");
    f.model->NotifyObservers();
    auto* area = qobject_cast<QAbstractScrollArea*>(f.Area());
    QWidget* viewport = area->viewport();
    const int h = f.view.GetLineHeight();
    const int visible = f.view.GetVisibleLineCount();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2 * h + h / 2));
    DragMouseTo(viewport, QPoint(5, viewport->height() + 20));
    EXPECT_TRUE(f.view.IsAutoScrolling());
    // The mouse stays below the window: the view goes on scrolling by itself (the steps come
    // from its timer, so a busy machine only takes longer to make them).
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.view.GetFirstVisibleLine() >= 3; }, kStepsWaitMs))
        << "several steps while the mouse stood still";
    const int first = f.view.GetFirstVisibleLine();
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    f.view.GetSelection(l1, c1, l2, c2);
    EXPECT_EQ(l1, 2) << "the selection starts where the drag began";
    EXPECT_EQ(l2, first + visible - 1) << "and reaches the last line in sight";

    // Back inside, scrolling stops and the selection follows the mouse.
    DragMouseTo(viewport, QPoint(5, h + h / 2));
    // Three of the timer's periods in which no step may come: a step then would be the fault,
    // and a busy machine can only hide it, never fail a sound view.
    QTest::qWait(3 * CZelTextView::AutoScrollMs);
    EXPECT_FALSE(f.view.IsAutoScrolling());
    EXPECT_EQ(f.view.GetFirstVisibleLine(), first);
    f.view.GetSelection(l1, c1, l2, c2);
    EXPECT_EQ(l2, first + 1);

    // Past the top edge it scrolls back up; the button's release ends it.
    DragMouseTo(viewport, QPoint(5, -10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.view.GetFirstVisibleLine() < first; }, kStepsWaitMs));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, -10));
    EXPECT_FALSE(f.view.IsAutoScrolling());
    const int stopped = f.view.GetFirstVisibleLine();
    // No step may come after the release (as above, only a fault fails here).
    QTest::qWait(3 * CZelTextView::AutoScrollMs);
    EXPECT_EQ(f.view.GetFirstVisibleLine(), stopped);
}

TEST(TextView, AutoscrollStepsByWhereTheMouseIs)
{
    Fixture f;
    f.buffer->lines.assign(100, std::string(200, 'x'));
    f.model->NotifyObservers();
    auto* area = qobject_cast<QAbstractScrollArea*>(f.Area());
    const QRect client = area->viewport()->rect();
    const int h = f.view.GetLineHeight();
    const int w = f.view.GetCharWidth();
    const int midX = client.center().x();
    const int midY = client.center().y();
    const struct
    {
        const char* where;
        QPoint point;
        BOOL dragOver;
        int lines;   // expected change of the first visible line
        int columns; // and of the first visible column
    } cases[] = {
        {"the middle", {midX, midY}, FALSE, 0, 0},
        {"the middle, text hovering", {midX, midY}, TRUE, 0, 0},
        {"below the window", {midX, client.bottom() + 5}, FALSE, 1, 0},
        {"above the window", {midX, -5}, FALSE, -1, 0},
        {"inside the last line, selecting", {midX, client.bottom() - h / 2}, FALSE, 0, 0},
        {"inside the last line, text hovering", {midX, client.bottom() - h / 2}, TRUE, 1, 0},
        {"inside the first line, text hovering", {midX, h / 2}, TRUE, -1, 0},
        {"right of the window", {client.right() + 5, midY}, FALSE, 0, 1},
        {"on the last character, text hovering", {client.right() - w / 2, midY}, TRUE, 0, 1},
        {"left of the window", {-5, midY}, FALSE, 0, -1},
        {"past the bottom right corner", {client.right() + 5, client.bottom() + 5}, FALSE, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        f.view.ScrollToLine(50);
        area->horizontalScrollBar()->setValue(20);
        const int line = f.view.GetFirstVisibleLine();
        const int column = f.view.GetFirstVisibleColumn();
        EXPECT_EQ(f.view.AutoScrollStep(CPoint(c.point), c.dragOver), c.lines != 0 || c.columns != 0);
        EXPECT_EQ(f.view.GetFirstVisibleLine() - line, c.lines);
        EXPECT_EQ(f.view.GetFirstVisibleColumn() - column, c.columns);
    }
    // At the end of the text there is nothing further to scroll to.
    f.view.ScrollToLine(100);
    EXPECT_FALSE(f.view.AutoScrollStep(CPoint(midX, client.bottom() + 5), FALSE));
    // A view its host scrolls does not scroll itself.
    f.view.SetScrollMode(CZelTextView::ScrollByHost);
    EXPECT_FALSE(f.view.AutoScrollStep(CPoint(midX, -5), FALSE));
}

// A text view freed while its area lives in a parent window: the area hides, calls nothing on
// the freed view (a resize, a paint, a key) and goes with the next turn of the
// event loop.
// A byte of the upper half is as wide as the character the process code page shows it as: a
// view made in another code page measures the same font again.
TEST(TextView, AByteIsAsWideAsTheCharacterOfTheCodePageInUse)
{
    QFont font(zeltest::kPictureSans);
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const CString dash("\x97\x97\x97");
    const UINT saved = GetACP();
    std::vector<int> widths;
    for (const UINT codePage : {1252u, 936u, 1252u})
    {
        ZelSetACP(codePage);
        CZelTextView view;
        ASSERT_TRUE(view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 100), 1));
        view.SetTextFont(font);
        const CString one("\x97");
        EXPECT_EQ(view.ColumnToX(dash, 3), 3 * metrics.horizontalAdvance(ZelQString(one))) << codePage;
        widths.push_back(view.ColumnToX(dash, 3));
    }
    ZelSetACP(saved);
    // An em dash in 1252; a lone lead byte, which 936 cannot show as that, in 936.
    EXPECT_NE(widths[0], widths[1]);
    EXPECT_EQ(widths[0], widths[2]);
}

TEST(TextView, AnAreaOutlivingItsViewCallsNothingAndGoes)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    auto view = std::make_unique<CZelTextView>();
    ASSERT_TRUE(view->Create(&parent, CRect(0, 0, 200, 100), 1));
    QPointer<QWidget> area = view->GetWidget();
    ASSERT_TRUE(area);
    view.reset();
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->isVisible());
    area->resize(250, 150);
    parent.grab();
    QTest::keyClick(area.data(), Qt::Key_A);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.isNull());
}

TEST(TextView, PrintingWrapsLongLinesOntoIndentedRows)
{
    Fixture f;
    f.buffer->lines = {"LD I0.0", "A I0.1 AND VW100 AND VW102 AND VW104 AND VW106", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
    f.model->NotifyObservers();
    CMemDC dc(600, 400);
    ZelTextPrintLayout layout;
    const int charWidth = f.view.GetCharWidth();
    layout.nRight = 20 * charWidth;
    layout.nIndent = 7 * charWidth;
    const int one = f.view.PrintLines(&dc, 0, 0, layout);
    EXPECT_GT(one, 0);
    EXPECT_EQ(f.view.PrintLines(&dc, 0, 0, layout), one) << "a short line is one row";
    const int two = f.view.PrintLines(&dc, 1, 1, layout);
    EXPECT_GE(two, 3 * one) << "a long line continues on further rows";
    const int word = f.view.PrintLines(&dc, 2, 2, layout);
    EXPECT_GE(word, 2 * one) << "a single word wider than the page is cut";
    // Continuation rows start at the indent: nothing is drawn left of it below the first row.
    CMemDC page(600, 400);
    page.FillSolidRect(CRect(0, 0, 600, 400), RGB(255, 255, 255));
    layout.bColor = FALSE;
    layout.monoColor = RGB(0, 0, 0);
    const int used = f.view.PrintLines(&page, 1, 1, layout);
    const QImage image = page.ToImage();
    int leftInk = 0;
    for (int y = one; y < used; ++y)
        for (int x = 0; x < 7 * charWidth - 1; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++leftInk;
    EXPECT_EQ(leftInk, 0);
    EXPECT_EQ(f.view.PrintLines(&page, 0, 2, layout), one + two + word);
}

} // namespace

namespace
{

class DrawnTree final : public CTreeCtrl
{
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemData); }
    std::vector<DWORD_PTR> drawn;
};

TEST(TreeCtrl, ItemsByHandleAndOwnerDrawing)
{
    DrawnTree tree;
    tree.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 200), 0x1234);
    HTREEITEM project = tree.InsertItem("Project");
    HTREEITEM blocks = tree.InsertItem("Program Block", project);
    HTREEITEM main = tree.InsertItem("MAIN", blocks);
    HTREEITEM sbr = tree.InsertItem("SBR_0", blocks);
    HTREEITEM first = tree.InsertItem("INT_0", blocks, TVI_FIRST);
    tree.SetItemData(main, 1000);
    EXPECT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(tree.GetRootItem(), project);
    EXPECT_EQ(tree.GetParentItem(main), blocks);
    EXPECT_EQ(tree.GetChildItem(blocks), first);
    EXPECT_EQ(tree.GetNextSiblingItem(main), sbr);
    EXPECT_EQ(tree.GetNextSiblingItem(sbr), nullptr);
    EXPECT_EQ(tree.GetItemData(main), 1000u);
    EXPECT_STREQ(tree.GetItemText(sbr), "SBR_0");
    tree.SelectItem(sbr);
    EXPECT_EQ(tree.GetSelectedItem(), sbr);
    tree.DeleteItem(blocks);
    EXPECT_EQ(tree.GetCount(), 1);

    HTREEITEM a = tree.InsertItem("A");
    tree.SetItemData(a, 77);
    tree.SetOwnerDraw(TRUE);
    tree.GetWidget()->grab();
    EXPECT_NE(std::find(tree.drawn.begin(), tree.drawn.end(), 77u), tree.drawn.end());
}

} // namespace
