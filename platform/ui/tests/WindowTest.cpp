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
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>

#include <functional>
#include <memory>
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

// What a window posted goes out before the next input the window system hands to a window,
// though the loop has not run between them: a click that posts its selection and the copy key
// behind it, taken in one pass of the loop, find the selection made. Anything else reaching
// the window waits for the loop, and a delivery under way (a handler's modal loop) does not
// deliver the messages behind its own before it returned.
TEST(Messages, PostedMessagesGoOutBeforeTheNextInputOfAWindow)
{
    const QPointF at(3, 3);
    const struct
    {
        const char* name;
        std::function<QEvent*()> make;
        bool delivers;
    } cases[] = {
        {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier); }, true},
        {"key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier); }, true},
        {"shortcut override",
         [] { return new QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Insert, Qt::ControlModifier); }, true},
        {"mouse press",
         [at] { return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {}); }, true},
        {"mouse release", [at] { return new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, {}, {}); },
         true},
        {"double click",
         [at] { return new QMouseEvent(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, {}); },
         true},
        {"mouse move", [at] { return new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, {}, {}); }, true},
        {"wheel",
         [at] { return new QWheelEvent(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false); },
         true},
        {"not an input", [] { return new QEvent(QEvent::User); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Receiver r;
        r.GetWidget()->winId();
        QWindow* window = r.GetWidget()->windowHandle();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(r.PostMessage(WM_TICK, 1, 0));
        std::unique_ptr<QEvent> event(c.make());
        QCoreApplication::sendEvent(window, event.get());
        EXPECT_EQ(r.ticks.size(), c.delivers ? 1u : 0u) << "the posted message was not out before the input";
        QCoreApplication::processEvents();
        EXPECT_EQ(r.ticks, std::vector<int>{1});
    }
    {
        // The window system's shortcut check, made before the key with a widget of the window
        // holding the focus; the program's own events to a widget wait for the loop.
        Receiver r;
        QWidget* child = new QWidget(r.GetWidget());
        ASSERT_TRUE(r.PostMessage(WM_TICK, 1, 0));
        QKeyEvent own(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::sendEvent(child, &own);
        EXPECT_TRUE(r.ticks.empty()) << "a key the program sent a widget delivered the messages";
        child->setFocus();
        r.GetWidget()->winId();
        ASSERT_NE(r.GetWidget()->windowHandle(), nullptr);
        qt_sendShortcutOverrideEvent(r.GetWidget()->windowHandle(), 0, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(r.ticks, std::vector<int>{1}) << "the shortcut check came before the posted message";
    }

    {
        // A message that closes the window the input was headed for: the input goes nowhere.
        Receiver r;
        r.GetWidget()->winId();
        QPointer<QWindow> window = r.GetWidget()->windowHandle();
        ASSERT_NE(window, nullptr);
        constexpr UINT WM_GONE = 0xA009;
        r.OnMessage(WM_GONE,
                    [&r](WPARAM, LPARAM)
                    {
                        r.DestroyWindow();
                        return LRESULT(0);
                    });
        ASSERT_TRUE(r.PostMessage(WM_GONE));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::sendEvent(window.data(), &press);
        EXPECT_TRUE(window.isNull());
    }

    // A handler whose own loop takes an input: the message posted behind it waits.
    Receiver r;
    r.GetWidget()->winId();
    QWindow* window = r.GetWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    constexpr UINT WM_NESTED = 0xA008;
    std::size_t seenInside = 99;
    r.OnMessage(WM_NESTED,
                [&](WPARAM, LPARAM)
                {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(window, &press);
                    seenInside = r.ticks.size();
                    return LRESULT(0);
                });
    ASSERT_TRUE(r.PostMessage(WM_NESTED));
    ASSERT_TRUE(r.PostMessage(WM_TICK, 2, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(seenInside, 0u) << "the message behind the handler ran inside it";
    EXPECT_EQ(r.ticks, std::vector<int>{2});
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
