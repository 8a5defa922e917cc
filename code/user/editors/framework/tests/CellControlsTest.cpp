// The table grids' editing cell controls: symbol completion and the status icons.
#include <testing/FakeEditorHost.h>

#include <EditorFramework/PdGridCellControls.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class NamesHost final : public FakeEditorHost
{
public:
    LONG GetNamesFromType(DWORD, EXSymbolsVector& names) override
    {
        ++loads;
        for (const char* n : list)
        {
            SYM_ELEMENT e;
            e.strName = n;
            names.Add(e);
        }
        return 0;
    }
    std::vector<const char*> list{"Motor", "mixer"};
    int loads = 0;
};

// How long a wait for a completion may last: far above what the slowest machine takes, below
// the test's own time-out.
constexpr int kCompletionWaitMs = 120000;

TEST(AutoCompletion, FirstMatchingNameInOrderCompletesWithTheRestSelected)
{
    NamesHost host;
    PdAutoCompletetionEditControl control;
    CZelGridStyle style;
    std::unique_ptr<QWidget> editor(control.CreateEditor(nullptr, 1, 3, style));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    edit->show();
    QTest::keyClick(edit, Qt::Key_M);
    // The completion comes from the event loop, after the key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("Motor"); }, kCompletionWaitMs))
        << edit->text().toStdString();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("otor"));
    EXPECT_EQ(host.loads, 1);
}

TEST(AutoCompletion, BackspaceStopsCompletingUntilAnotherKey)
{
    NamesHost host;
    PdAutoCompletetionEditControl control;
    CZelGridStyle style;
    std::unique_ptr<QWidget> editor(control.CreateEditor(nullptr, 1, 3, style));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    edit->show();
    QTest::keyClicks(edit, "mi");
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("mixer"); }, kCompletionWaitMs))
        << edit->text().toStdString();
    QTest::keyClick(edit, Qt::Key_Backspace); // removes the selected completion
    // The event loop runs what the key left for it; a completion then would be the fault, and
    // a busy machine can only hide it, never fail a sound control.
    QTest::qWait(20);
    EXPECT_EQ(edit->text(), QStringLiteral("mi"));
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("mixer"); }, kCompletionWaitMs))
        << edit->text().toStdString();
}

TEST(AutoCompletion, NamesAreReadAgainAfterTheEditorCloses)
{
    NamesHost host;
    PdAutoCompletetionEditControl control;
    QLineEdit edit;
    edit.setText("M");
    control.Complete(&edit);
    control.OnEditorClosed();
    host.list.push_back("Mover");
    edit.setText("M");
    control.Complete(&edit);
    EXPECT_EQ(host.loads, 2);
    EXPECT_EQ(control.GetNameCount(), 3);
}

TEST(IconEdit, FlagsDrawTheirIconsInOrder)
{
    EXPECT_EQ(PdIconEditControl::IconsOf(2 | 8), (std::vector<UINT>{362, 363}));
    EXPECT_EQ(PdIconEditControl::IconsOf(16 | 32), (std::vector<UINT>{565, 566}));
    EXPECT_TRUE(PdIconEditControl::IconsOf(0).empty());
    // The icon is drawn: a cell with flag 16 is no longer blank where the icon sits.
    CMemDC dc(40, 20);
    dc.FillSolidRect(CRect(0, 0, 40, 20), RGB(255, 255, 255));
    PdIconEditControl control;
    CZelGridStyle style;
    style.userFlags = 16;
    control.DrawOver(&dc, CRect(2 + 17, 1, 38, 19), 1, 1, style);
    const QImage image = dc.ToImage();
    int coloured = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++coloured;
    EXPECT_GT(coloured, 20);
}

} // namespace
