// Scrolling views (bars, wheel, caret, painting with the scroll position taken off),
// splitters, and drag and drop between windows.
#include <ui/windows/CScrollView.h>
#include <ui/windows/CSplitterWnd.h>
#include <ui/services/ZelClipboard.h>
#include <ui/services/ZelDragDrop.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

namespace
{

// A picture 1000 by 2000 pixels with a red block at (500, 1000) and the clicks it heard.
struct PictureView final : CScrollView
{
    PictureView()
    {
        // The null parent makes this a window of its own, so each test can build a view without a
        // frame around it.
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 100), 1);
        GetWidget()->resize(200, 100);
        // The last size is one line step, 10 across and 20 down. The wheel tests derive their
        // expected distances from it.
        SetScrollSizes(MM_TEXT, CSize(1000, 2000), CSize(0, 0), CSize(10, 20));
        GetWidget()->show();
    }
    void OnDraw(CDC* pDC) override
    {
        // Drawing uses picture coordinates and never subtracts the scroll position. The white
        // ground covers the whole picture, so a sampled pixel outside the block has a known
        // colour.
        pDC->FillSolidRect(CRect(0, 0, 1000, 2000), RGB(255, 255, 255));
        // Right and bottom edges are exclusive, so the block covers x 500 to 519 and y 1000 to
        // 1019.
        pDC->FillSolidRect(CRect(500, 1000, 520, 1020), RGB(255, 0, 0));
    }
    void OnLButtonDown(UINT, CPoint point) override { clicks.push_back(point); }
    void OnScrolled(CPoint position) override { scrolled.push_back(position); }
    // The cast is unchecked and relies on the view's widget being a scroll area. Painting, mouse,
    // wheel and drag events concern the viewport, not the outer widget with its bars.
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(GetWidget())->viewport(); }
    // Grabbing renders the viewport on the spot, so image coordinates are window coordinates and
    // no wait for a paint event is needed.
    QImage Picture() const { return Viewport()->grab().toImage(); }
    std::vector<CPoint> clicks;
    std::vector<CPoint> scrolled;
};

COLORREF ViewPixel(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// Sends one wheel event synchronously, so the scroll position can be read as soon as this returns.
// The pixel delta is left empty and only the angle delta is filled; 120 is one notch, and a
// negative value scrolls towards the end.
void SendWheel(QWidget* viewport, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

TEST(ScrollView, PaintsTheScrolledPartAndClampsThePosition)
{
    PictureView view;
    // The scroll bars may take room from the 200 by 100 window, so expected positions are computed
    // from the real viewport size.
    const QSize port = view.Viewport()->size();
    // Stopping 10 pixels short of the block puts it at 10 to 29 in the window: pixel (15, 15)
    // shows picture point (505, 1005), which is red, and (5, 5) shows (495, 995), which is white.
    view.ScrollToPosition(CPoint(500 - 10, 1000 - 10));
    EXPECT_EQ(view.GetScrollPosition(), CPoint(490, 990));
    ASSERT_FALSE(view.scrolled.empty());
    QImage image = view.Picture();
    EXPECT_EQ(ViewPixel(image, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(ViewPixel(image, 5, 5), RGB(255, 255, 255));

    // Beyond the end of the picture the last page stays in view.
    view.ScrollToPosition(CPoint(5000, 5000));
    EXPECT_EQ(view.GetScrollPosition(), CPoint(1000 - port.width(), 2000 - port.height()));
    view.ScrollToPosition(CPoint(-5, -5));
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));

    // EnsureVisible moves only as far as needed.
    view.EnsureVisible(CRect(500, 1000, 520, 1020));
    const CPoint pos = view.GetScrollPosition();
    // Coming from (0, 0), the block lies to the right and below, so the shortest move brings its
    // right and bottom edges exactly to those of the window.
    EXPECT_EQ(pos.x + port.width(), 520);
    EXPECT_EQ(pos.y + port.height(), 1020);
    image = view.Picture();
    EXPECT_EQ(ViewPixel(image, port.width() - 5, port.height() - 5), RGB(255, 0, 0));

    // A smaller picture than the window cannot scroll.
    view.SetScrollSizes(MM_TEXT, CSize(50, 50));
    // The position was not zero before the shrink, so this also proves that setting new sizes
    // pulls an old position back into range.
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));
    SendWheel(view.Viewport(), -120);
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));
}

TEST(ScrollView, WheelScrollsThreeLinesAPageWithCtrlAndSidewaysWithShift)
{
    struct Case
    {
        int delta;
        Qt::KeyboardModifiers mods;
        CPoint expected;
    };
    // Lines are 10 by 20 pixels; the page is the window (at most the page size asked for).
    PictureView probe;
    // The probe view serves only to measure the page height, which depends on the room the bars
    // leave.
    const int pageY = probe.Viewport()->height();
    // One notch is three lines: 3 * 20 = 60 down, or 3 * 10 = 30 sideways with Shift. Two notches
    // give 120.
    const Case cases[] = {
        {-120, Qt::NoModifier, {0, 60}},
        {-240, Qt::NoModifier, {0, 120}},
        {-120, Qt::ControlModifier, {0, pageY}},
        {-120, Qt::ShiftModifier, {30, 0}},
    };
    for (const Case& c : cases)
    {
        // A fresh view for each case starts at (0, 0), so no case inherits the position of the one
        // before.
        PictureView view;
        SendWheel(view.Viewport(), c.delta, c.mods);
        EXPECT_EQ(view.GetScrollPosition(), c.expected) << c.delta << " " << c.mods;
        // Towards the user goes back.
        SendWheel(view.Viewport(), -c.delta, c.mods);
        EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0)) << c.delta;
    }
}

TEST(ScrollView, ClicksArriveInWindowCoordinates)
{
    PictureView view;
    view.ScrollToPosition(CPoint(100, 100));
    QTest::mouseClick(view.Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 9));
    ASSERT_EQ(view.clicks.size(), 1u);
    // The picture point under the click is (107, 109); the handler must get the point without the
    // scroll position added.
    EXPECT_EQ(view.clicks[0], CPoint(7, 9));
}

TEST(ScrollView, CaretShowsOnlyWhenEveryHideHadItsShow)
{
    PictureView view;
    view.ScrollToPosition(CPoint(0, 0));
    // At (30, 20) a caret of 2 by 12 covers x 30 to 31 and y 20 to 31. Pixel (30, 25) is therefore
    // inside it and (32, 25) is the first column past it.
    view.CreateSolidCaret(2, 12);
    view.SetCaretPos(CPoint(30, 20));
    EXPECT_FALSE(view.IsCaretVisible()); // hidden after creation
    EXPECT_EQ(ViewPixel(view.Picture(), 30, 25), RGB(255, 255, 255));
    view.ShowCaret();
    EXPECT_TRUE(view.IsCaretVisible());
    // The caret inverts what lies under it.
    EXPECT_EQ(ViewPixel(view.Picture(), 30, 25), RGB(0, 0, 0));
    EXPECT_EQ(ViewPixel(view.Picture(), 32, 25), RGB(255, 255, 255));
    view.HideCaret();
    view.HideCaret();
    // Two hides are outstanding, so the first show leaves one and the caret stays hidden until the
    // second.
    view.ShowCaret();
    EXPECT_FALSE(view.IsCaretVisible());
    view.ShowCaret();
    EXPECT_TRUE(view.IsCaretVisible());
    view.ShowCaret(); // a surplus show does not bank
    // Had the surplus show been counted, this single hide would leave the caret visible.
    view.HideCaret();
    EXPECT_FALSE(view.IsCaretVisible());
    view.ShowCaret();
    view.SetCaretPos(CPoint(60, 40));
    EXPECT_EQ(view.GetCaretPos(), CPoint(60, 40));
    // Moving a visible caret must restore the pixels at the old place as well as invert those at
    // the new one.
    const QImage moved = view.Picture();
    EXPECT_EQ(ViewPixel(moved, 60, 45), RGB(0, 0, 0));
    EXPECT_EQ(ViewPixel(moved, 30, 25), RGB(255, 255, 255));
    view.DestroyCaret();
    EXPECT_FALSE(view.IsCaretVisible());
    EXPECT_EQ(ViewPixel(view.Picture(), 60, 45), RGB(255, 255, 255));
}

TEST(Splitter, PanesSitInTheirCellsAndColumnsStayAligned)
{
    CSplitterWnd splitter;
    // No rows is refused and leaves the splitter uncreated, so the valid call that follows can
    // still succeed.
    EXPECT_FALSE(splitter.CreateStatic(static_cast<QWidget*>(nullptr), 0, 2));
    ASSERT_TRUE(splitter.CreateStatic(static_cast<QWidget*>(nullptr), 2, 2));
    EXPECT_FALSE(splitter.CreateStatic(static_cast<QWidget*>(nullptr), 1, 1)); // exists already
    CWnd panes[4];
    // Panes are filled row by row: index 2 goes to row 1, column 0, which is what GetPane(1, 0)
    // checks below.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(splitter.CreateView(i / 2, i % 2, &panes[i]));
    EXPECT_FALSE(splitter.CreateView(0, 0, &panes[1])); // taken
    EXPECT_FALSE(splitter.CreateView(2, 0, &panes[1])); // outside
    EXPECT_EQ(splitter.GetPane(1, 0), &panes[2]);
    EXPECT_EQ(splitter.GetPane(2, 0), nullptr);

    QWidget* w = splitter.GetWidget();
    w->resize(400, 300);
    w->show();
    splitter.SetColumnInfo(0, 120, 40);
    splitter.SetRowInfo(0, 100, 30);
    // The sizes are set first and laid out here, before they are read back.
    splitter.RecalcLayout();
    int cur = 0;
    int min = 0;
    splitter.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 120);
    EXPECT_EQ(min, 40);
    splitter.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, 100);
    EXPECT_EQ(min, 30);

    // The user drags the bar of the lower row: the upper row follows.
    QSplitter* lower = splitter.GetColumnSplitter(1);
    // The first column grows to 200 and the second gets the rest, so the total is unchanged and
    // the splitter has no reason to rescale the sizes. With 120 and 275, for example, the result
    // is 200 and 195.
    const QList<int> sizes{200, lower->sizes().value(0) + lower->sizes().value(1) - 200};
    lower->setSizes(sizes);
    // QSplitter does not emit this signal for setSizes, only when a handle moves, so the test
    // emits it to stand in for the user's drag. Handle 1 is the one between the two columns.
    emit lower->splitterMoved(200, 1);
    EXPECT_EQ(splitter.GetColumnSplitter(0)->sizes(), lower->sizes());
    EXPECT_TRUE(panes[0].GetWidget()->isVisibleTo(w));
}

// A target that takes the instruction format only, copying with Ctrl held and moving else.
struct InstructionTarget final : COleDropTarget
{
    explicit InstructionTarget(UINT format) : m_nFormat(format) {}
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint) override
    {
        // Recorded before the format check, so it is set even for data that is then refused.
        fromHere = data->IsFromThisProcess();
        if (!data->IsDataAvailable(m_nFormat))
            return DROPEFFECT_NONE;
        return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        std::string bytes;
        data->GetData(m_nFormat, bytes);
        drops.push_back({bytes, effect, point});
        return TRUE;
    }
    struct Drop
    {
        std::string bytes;
        DROPEFFECT effect;
        CPoint point;
    };
    UINT m_nFormat;
    std::vector<Drop> drops;
    // Starts as TRUE so that finding FALSE later proves OnDragOver ran and wrote it.
    BOOL fromHere = TRUE;
};

// Plays a drag as an enter followed by a drop, with no move between. Returns whether the drop was
// accepted; if the enter is refused, no drop is sent and chosen keeps the caller's value. The data
// stays owned by the caller.
bool SendDrag(QWidget* target, const QMimeData* data, Qt::DropActions offered, QPoint at, Qt::KeyboardModifiers mods,
              Qt::DropAction* chosen)
{
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &drop);
    *chosen = drop.dropAction();
    return drop.isAccepted();
}

TEST(DragDrop, TargetTakesItsFormatWithTheEffectItChose)
{
    const UINT format = ZelRegisterClipboardFormat("INST_CLIPBOARD_FORMAT");
    PictureView view;
    InstructionTarget target(format);
    ASSERT_TRUE(target.Register(&view));
    EXPECT_FALSE(target.Register(&view));
    QWidget* port = view.Viewport();
    // Registering the view turns on drops for its viewport, which is why the events below are sent
    // there.
    EXPECT_TRUE(port->acceptDrops());

    COleDataSource source;
    // The explicit length of 7 carries the characters without a terminator.
    source.CacheData(format, std::string("LD I0.0", 7));
    source.CacheText("LD I0.0");
    // Detach hands the data over, and this pointer keeps it alive for the reader and for every
    // drag below.
    std::unique_ptr<QMimeData> data(source.Detach());
    COleDataObject reader(data.get());
    EXPECT_TRUE(reader.IsDataAvailable(CF_TEXT));
    EXPECT_EQ(reader.GetText(), CString("LD I0.0"));

    struct Case
    {
        Qt::DropActions offered;
        Qt::KeyboardModifiers mods;
        bool taken;
        // Not compared for a refused case, since the loop moves on before reaching that check.
        DROPEFFECT effect;
    };
    const Case cases[] = {
        {Qt::CopyAction | Qt::MoveAction, Qt::NoModifier, true, DROPEFFECT_MOVE},
        {Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier, true, DROPEFFECT_COPY},
        // The source allows copying only and the target wants a move: refused.
        {Qt::CopyAction, Qt::NoModifier, false, DROPEFFECT_NONE},
    };
    for (const Case& c : cases)
    {
        // Clearing first makes the count of one below hold for each case by itself.
        target.drops.clear();
        Qt::DropAction chosen = Qt::IgnoreAction;
        EXPECT_EQ(SendDrag(port, data.get(), c.offered, QPoint(12, 34), c.mods, &chosen), c.taken);
        if (!c.taken)
        {
            EXPECT_TRUE(target.drops.empty());
            continue;
        }
        ASSERT_EQ(target.drops.size(), 1u);
        EXPECT_FALSE(target.fromHere); // events made here carry no drag source of this process
        EXPECT_EQ(target.drops[0].bytes, "LD I0.0");
        EXPECT_EQ(target.drops[0].effect, c.effect);
        EXPECT_EQ(target.drops[0].point, CPoint(12, 34));
    }

    // Text alone is refused by this target; after Revoke nothing is heard.
    QMimeData text;
    text.setText("LD I0.1");
    Qt::DropAction chosen = Qt::IgnoreAction;
    target.drops.clear();
    EXPECT_FALSE(SendDrag(port, &text, Qt::CopyAction, QPoint(1, 1), Qt::NoModifier, &chosen));
    target.Revoke();
    EXPECT_FALSE(port->acceptDrops());
    // A move of the target's own format without Ctrl matches what OnDragOver asks for, so the
    // refusal here comes from Revoke and not from the format or the effect.
    EXPECT_FALSE(SendDrag(port, data.get(), Qt::MoveAction, QPoint(1, 1), Qt::NoModifier, &chosen));
    EXPECT_TRUE(target.drops.empty());

    // Nothing to carry: no drag starts.
    COleDataSource empty;
    EXPECT_EQ(empty.DoDragDrop(port, DROPEFFECT_COPY), DROPEFFECT_NONE);
}

} // namespace
