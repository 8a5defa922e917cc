// Numbered messages: sent, posted, posted once, posted from a worker thread, and posted to a
// window that is gone; the drawing context's basic output.
#include <ui/windows/CWinApp.h>
#include <ui/controls/CDialog.h>
#include <ui/windows/CWnd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <thread>

namespace
{

constexpr UINT WM_TICK = 0xA006;
constexpr UINT WM_ERROR = 0xA007;

struct Receiver final : CWnd
{
    Receiver()
    {
        Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 10, 10), 100);
        OnMessage(WM_TICK,
                  [this](WPARAM w, LPARAM l)
                  {
                      ticks.push_back(static_cast<int>(w));
                      return LRESULT(1);
                  });
        OnMessage(WM_ERROR, [](WPARAM, LPARAM) -> LRESULT { throw static_cast<LONG>(0xA0080010); });
    }
    std::vector<int> ticks;
};

TEST(Messages, SendRunsAtOncePostWaitsForTheLoop)
{
    Receiver r;
    EXPECT_EQ(r.SendMessage(WM_TICK, 1, 0), 1);
    EXPECT_EQ(r.ticks.size(), 1u);
    EXPECT_TRUE(r.PostMessage(WM_TICK, 2, 0));
    EXPECT_EQ(r.ticks.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.ticks, (std::vector<int>{1, 2}));
}

TEST(Messages, PostSingleKeepsOnlyTheLatestCopyQueued)
{
    Receiver r;
    for (int i = 0; i < 5; ++i)
        ZelWindowTable::PostSingle(r.GetSafeHwnd(), WM_TICK, static_cast<WPARAM>(i), 0);
    ZelWindowTable::Post(r.GetSafeHwnd(), WM_TICK, 10, 0);
    ZelWindowTable::Post(r.GetSafeHwnd(), WM_TICK, 11, 0);
    EXPECT_EQ(ZelWindowTable::PendingCount(), 3);
    ZelWindowTable::DeliverPending();
    EXPECT_EQ(r.ticks, (std::vector<int>{4, 10, 11}));
}

TEST(Messages, PostToAWindowThatIsGoneIsRefusedAndQueuedCopiesGoWithIt)
{
    HWND gone = nullptr;
    {
        Receiver r;
        gone = r.GetSafeHwnd();
        EXPECT_TRUE(r.PostMessage(WM_TICK, 1, 0));
    }
    EXPECT_EQ(ZelWindowTable::PendingCount(), 0);
    EXPECT_FALSE(ZelWindowTable::Post(gone, WM_TICK, 1, 0));
    EXPECT_EQ(CWnd::FromHandle(gone), nullptr);
    QCoreApplication::processEvents();
}

TEST(Messages, WorkerThreadsPostAndTheUserInterfaceThreadDelivers)
{
    Receiver r;
    HWND h = r.GetSafeHwnd();
    std::thread worker(
        [h]
        {
            for (int i = 0; i < 100; ++i)
                ZelWindowTable::Post(h, WM_TICK, static_cast<WPARAM>(i), 0);
        });
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(r.ticks.size(), 100u);
    EXPECT_EQ(r.ticks.back(), 99);
}

TEST(Messages, AHandlerThatThrowsIsReportedAndDeliveryGoesOn)
{
    Receiver r;
    int before = AfxGetApp()->GetReportedExceptionCount();
    r.PostMessage(WM_ERROR);
    r.PostMessage(WM_TICK, 7, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(AfxGetApp()->GetReportedExceptionCount(), before + 1);
    EXPECT_EQ(r.ticks, (std::vector<int>{7}));
}

// A control is found by its id anywhere below the window, the first in the order the children
// were made, depth first: a grandchild under an earlier child before a later child with the same
// id, never a plain object that carries the id; widgets without an id are not found as id 0,
// and an id nothing holds finds nothing.
TEST(Windows, AControlIsFoundByItsIdDepthFirstInTheOrderOfTheChildren)
{
    Receiver window;
    QWidget* top = window.GetWidget();
    auto* first = new QWidget(top);
    auto* grandchild = new QWidget(first);
    auto* later = new QWidget(top);
    auto* holder = new QObject(top);
    ZelSetCtrlId(grandchild, 5);
    ZelSetCtrlId(later, 5);
    holder->setProperty("zelId", 7);
    auto* plain = new QWidget(top);
    auto* zero = new QWidget(plain);
    ZelSetCtrlId(zero, 0);
    auto* cwnd = new CWnd;
    cwnd->Create(later, CRect(0, 0, 5, 5), 9);

    const struct
    {
        int id;
        QWidget* found;
    } cases[] = {{5, grandchild}, {7, nullptr}, {0, zero}, {9, cwnd->GetWidget()}, {11, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(window.GetDlgItemWidget(c.id), c.found) << "id " << c.id;
    EXPECT_EQ(window.GetDlgItem(9), cwnd);
    EXPECT_EQ(window.GetDlgItem(11), nullptr);
    // Without the id it is gone from the search; the later child with the same id is found.
    grandchild->setProperty("zelId", QVariant());
    EXPECT_EQ(window.GetDlgItemWidget(5), later);
    delete cwnd;
}

// Once a window is gone, or has let go of its widget, nothing finds it through the widget,
// whoever owns the widget: not the widget itself, a child of it, the parent's control search,
// nor a child window's parent. A widget taken over again finds its new window.
TEST(Windows, AWindowThatIsGoneIsFoundThroughNoWidget)
{
    enum class End
    {
        Destroyed,
        Unsubclassed
    };
    const struct
    {
        const char* name;
        bool created; // made by Create under a parent, else a subclassed widget of the parent's
        End end;
    } cases[] = {{"created child destroyed", true, End::Destroyed},
                 {"subclassed control destroyed", false, End::Destroyed},
                 {"subclassed control released", false, End::Unsubclassed}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Receiver window;
        QWidget* widget = nullptr;
        auto* wnd = new CWnd;
        if (c.created)
        {
            ASSERT_TRUE(wnd->Create(&window, CRect(0, 0, 5, 5), 12));
            widget = wnd->GetWidget();
        }
        else
        {
            widget = new QWidget(window.GetWidget());
            ZelSetCtrlId(widget, 12);
            ASSERT_TRUE(wnd->SubclassWindow(widget));
        }
        auto* inner = new QWidget(widget);
        CWnd child;
        ASSERT_TRUE(child.Create(inner, CRect(0, 0, 2, 2), 13));
        ASSERT_EQ(CWnd::FromWidget(widget), wnd);
        ASSERT_EQ(CWnd::FromWidget(inner), wnd);
        ASSERT_EQ(child.GetParent(), wnd);
        ASSERT_EQ(window.GetDlgItem(12), wnd);

        if (c.end == End::Destroyed)
            delete wnd;
        else
            EXPECT_EQ(wnd->UnsubclassWindow(), widget);
        // The widget lives on under its parent.
        ASSERT_EQ(window.GetDlgItemWidget(12), widget);
        // A widget without a window of its own answers its parent's.
        EXPECT_EQ(CWnd::FromWidget(widget), &window);
        EXPECT_EQ(CWnd::FromWidget(inner), nullptr);
        EXPECT_EQ(child.GetParent(), &window);
        EXPECT_EQ(window.GetDlgItem(12), nullptr);

        CWnd again;
        ASSERT_TRUE(again.SubclassWindow(widget));
        EXPECT_EQ(CWnd::FromWidget(widget), &again);
        EXPECT_EQ(child.GetParent(), &again);
        EXPECT_EQ(window.GetDlgItem(12), &again);
        if (c.end == End::Unsubclassed)
            delete wnd;
    }
}

TEST(DrawingContext, FillsLinesAndMeasuresText)
{
    CMemDC dc(40, 20);
    dc.FillSolidRect(CRect(0, 0, 40, 20), RGB(255, 255, 255));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    QImage img = dc.ToImage();
    EXPECT_EQ(img.pixelColor(9, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(10, 5), QColor(255, 255, 255)) << "the end point is not drawn";
    CRect calc(0, 0, 0, 0);
    int h = dc.DrawText(CString("A\nB\nC"), &calc, DT_CALCRECT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_GE(h, 3 * tm.tmHeight - 3);
    EXPECT_GT(dc.GetTextExtent(CString("Motor")).cx, dc.GetTextExtent(CString("M")).cx);
}

// A single line wider than its rectangle: with DT_END_ELLIPSIS it ends in "..." (the text Qt
// elides for that width in the context's font), without it it is cut at the edge; a line that
// fits is drawn the same either way.
TEST(DrawingContext, ALineThatDoesNotFitEndsInAnEllipsisWhereAsked)
{
    const CString value("2.236068");
    const auto draw = [&](const QString& text, int width, UINT format)
    {
        CMemDC dc(120, 20);
        dc.FillSolidRect(CRect(0, 0, 120, 20), RGB(255, 255, 255));
        CRect rect(0, 0, width, 20);
        dc.DrawText(text, &rect, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return dc.ToImage();
    };
    CMemDC measure(10, 10);
    const int full = measure.GetTextExtent(value).cx;
    ASSERT_GT(full, 20);
    const QString text = QString::fromLatin1(value.GetString());
    const int narrow = full - 3;
    const QString elided = QFontMetrics(measure.GetQFont()).elidedText(text, Qt::ElideRight, narrow);
    ASSERT_NE(elided, text);
    EXPECT_EQ(draw(text, narrow, DT_END_ELLIPSIS), draw(elided, narrow, 0)) << "not elided";
    EXPECT_NE(draw(text, narrow, DT_END_ELLIPSIS), draw(text, narrow, 0)) << "cut at the edge";
    EXPECT_EQ(draw(text, full + 2, DT_END_ELLIPSIS), draw(text, full + 2, 0)) << "a line that fits";
}

} // namespace

namespace
{
struct KeyReceiver final : CWnd
{
    KeyReceiver() { Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 10, 10), 101); }
    void OnKeyDown(UINT nChar, UINT, UINT) override { downs.push_back(nChar); }
    void OnKeyUp(UINT nChar, UINT, UINT) override { ups.push_back(nChar); }
    std::vector<UINT> downs;
    std::vector<UINT> ups;
};
} // namespace

// The keys a window's handlers hear: the modifier and lock keys by codes of their own, never as
// the cursor keys their Qt codes' low bits would name (Alt pressed for a menu mnemonic moved a
// network's cursor to its last column as End); a key without a code reaches no handler.
TEST(Keys, ModifierAndLockKeysAreNotTakenForCursorKeys)
{
    struct Case
    {
        Qt::Key key;
        UINT code;
    };
    const Case cases[] = {{Qt::Key_Alt, 0x12},           {Qt::Key_AltGr, 0x12},   {Qt::Key_Meta, 0x5B},
                          {Qt::Key_CapsLock, 0x14},      {Qt::Key_NumLock, 0x90}, {Qt::Key_End, VK_END},
                          {Qt::Key_Control, VK_CONTROL}, {Qt::Key_A, 'A'}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        KeyReceiver receiver;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver.GetWidget(), &press);
        QCoreApplication::sendEvent(receiver.GetWidget(), &release);
        EXPECT_EQ(receiver.downs, std::vector<UINT>{c.code});
        EXPECT_EQ(receiver.ups, std::vector<UINT>{c.code});
    }
    KeyReceiver receiver;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Hyper_L, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver.GetWidget(), &press);
    EXPECT_TRUE(receiver.downs.empty());
}
