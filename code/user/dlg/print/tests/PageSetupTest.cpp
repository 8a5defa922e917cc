// Page setup with its spin controls, and the header and footer dialog.
#include "PrintTestHost.h"

#include <PrintView/PdHeadFootOptions.h>
#include <PrintView/PdPageSetupDialog.h>
#include <PrintView/PdPrintGeometry.h>
#include <ui/windows/CWinApp.h>

#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

namespace
{

using printtest::FakePrintHost;

// The margin texts of the two units; the same under every locale (a German sscanf read "1.5" as 1).
void MarginTexts()
{
    QLineEdit edit;
    PdPrintSpinCtrl inches;
    inches.Attach(&edit, FALSE);
    inches.SetRange(0.75f, 2.0f);
    inches.SetValue(1.0f);
    EXPECT_EQ(edit.text(), QStringLiteral("1.00\""));
    inches.OnDeltaPos(-1); // the up arrow
    EXPECT_EQ(edit.text(), QStringLiteral("1.05\""));
    inches.SetValue(2.0f);
    inches.OnDeltaPos(-1);
    EXPECT_EQ(edit.text(), QStringLiteral("2.00\""));
    edit.setText("3"); // typed beyond the limit, clamped when the field is left
    inches.Normalize();
    EXPECT_EQ(edit.text(), QStringLiteral("2.00\""));
    edit.setText("1,5"); // a comma reads as a point
    EXPECT_FLOAT_EQ(inches.GetValue(), 1.5f);
    edit.setText("wide"); // not a number: 0, and so the minimum
    inches.Normalize();
    EXPECT_EQ(edit.text(), QStringLiteral("0.75\""));

    PdPrintSpinCtrl metric;
    metric.Attach(&edit, TRUE);
    metric.SetRange(20.0f, 50.0f);
    metric.SetValue(25.0f);
    EXPECT_EQ(edit.text(), QStringLiteral("25mm"));
    metric.OnDeltaPos(1); // the down arrow
    EXPECT_EQ(edit.text(), QStringLiteral("24mm"));
}

TEST(PrintSpinCtrl, MarginTextsInInchesAndMillimetres)
{
    testing_locale::ForEachNumberLocale([](const char*) { MarginTexts(); });
}

class PageSetupTest : public ::testing::Test
{
protected:
    void SetUp() override { PdSetPrintHost(&host); }
    void TearDown() override { PdSetPrintHost(nullptr); }
    // Runs the page setup; the script sees the dialog's widget.
    BOOL Run(PdPageSetup& setup, std::function<int(QWidget*)> script)
    {
        const ZelModalRunner old = ZelSetModalRunner({[&](QWidget* w) { return script(w); }, nullptr});
        const BOOL ok = PdRunPageSetup(setup, nullptr);
        ZelSetModalRunner(old);
        return ok;
    }
    static QLineEdit* Field(QWidget* w, int nID)
    {
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (ZelGetCtrlId(e) == nID)
                return e;
        return nullptr;
    }
    static void PressOk(QWidget* w)
    {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (ZelGetCtrlId(b) == IDOK)
                b->click();
    }
    FakePrintHost host;
};

TEST_F(PageSetupTest, MarginsOpenWithinTheirLimitsAndAreStoredInTwips)
{
    PdPageSetup setup;
    setup.leftMargin = 720; // half an inch opens as the minimum
    setup.topMargin = 1440;
    host.regional["System"] = 0;
    const BOOL ok = Run(setup,
                        [&](QWidget* w)
                        {
                            EXPECT_EQ(Field(w, 1155)->text(), QStringLiteral("0.75\""));
                            EXPECT_EQ(Field(w, 1156)->text(), QStringLiteral("1.00\""));
                            w->grab().save(QStringLiteral(ZEL_PRINT_TEST_OUTPUT "/page-setup.png"));
                            Field(w, 1157)->setText("3"); // typed, not left: OK still stores at most two inches
                            PressOk(w);
                            return IDOK;
                        });
    ASSERT_TRUE(ok);
    EXPECT_EQ(setup.leftMargin, 1080);
    EXPECT_EQ(setup.topMargin, 1440);
    EXPECT_EQ(setup.rightMargin, 2880);
    EXPECT_EQ(host.props.margins[2], 2880);
    EXPECT_EQ(host.props.paperWidth, setup.paperWidth);

    // Metric: 1417 twips are 2499 hundredths of a millimetre, rounded to 25mm.
    host.regional["System"] = 1;
    PdPageSetup metric;
    metric.leftMargin = 1417;
    PdPageSetup before = metric;
    EXPECT_FALSE(Run(metric,
                     [&](QWidget* w)
                     {
                         EXPECT_EQ(Field(w, 1155)->text(), QStringLiteral("25mm"));
                         return IDCANCEL;
                     }));
    EXPECT_EQ(metric, before); // cancelled: nothing changes
    EXPECT_EQ(PdRoundToTen(2499), 2500);
    EXPECT_EQ(PdRoundToTen(-15), -20);
}

// Shows the dialog and makes it the active window, so that focus moves as for a user.
void Activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QTest::qWait(1);
}

TEST_F(PageSetupTest, HeaderAlignmentPlaceholdersAndTheAnnotationFields)
{
    host.props.annotation = 1;
    host.props.footer = "kept %[PAGE]";
    host.props.footerAlign = 2;
    PdHeadFootOptions dialog;
    const ZelModalRunner old =
        ZelSetModalRunner({[&](QWidget* w)
                           {
                               Activate(w);
                               w->grab().save(QStringLiteral(ZEL_PRINT_TEST_OUTPUT "/header-footer.png"));
                               auto field = [&](int id) { return PageSetupTest::Field(w, id); };
                               // The box replaces the footer line.
                               EXPECT_TRUE(field(1001)->isVisible());
                               EXPECT_FALSE(field(1413)->isVisible());
                               // Focus order of the box's fields wraps.
                               field(1006)->setFocus();
                               QTest::keyClick(field(1006), Qt::Key_Down);
                               EXPECT_TRUE(field(1001)->hasFocus());
                               QTest::keyClick(field(1001), Qt::Key_Up);
                               EXPECT_TRUE(field(1006)->hasFocus());
                               // Alignment buttons are off outside the header and footer.
                               EXPECT_FALSE(w->findChild<QToolBar*>()->actions().back()->isEnabled());
                               field(1408)->setFocus();
                               field(1408)->clear();
                               dialog.OnToolbarCommand(33242);
                               dialog.OnToolbarCommand(33239);
                               EXPECT_EQ(field(1408)->text(), QStringLiteral("%[PAGE]"));
                               w->findChild<QCheckBox*>()->setFocus();
                               dialog.OnToolbarCommand(33235); // no text field: nothing
                               PageSetupTest::PressOk(w);
                               return IDOK;
                           },
                           nullptr});
    dialog.DoModal();
    ZelSetModalRunner(old);
    EXPECT_EQ(host.props.headerAlign, 3);
    EXPECT_EQ(host.props.footerAlign, 2);
    EXPECT_EQ(host.props.header, CString("%[PAGE]"));
    EXPECT_EQ(host.props.footer, CString("kept %[PAGE]"));
    EXPECT_EQ(host.props.annotation, 1);
    EXPECT_EQ(PdEditBox::NextField(1006), 1001);
    EXPECT_EQ(PdEditBox::PreviousField(1001), 1006);
    EXPECT_EQ(PdEditBox::NextField(1408), 0);
}

TEST_F(PageSetupTest, UnreadablePropertiesKeepTheDialogOpenOnOk)
{
    host.propsStatus = static_cast<LONG>(0xA0000010);
    PdHeadFootOptions dialog;
    const ZelModalRunner old = ZelSetModalRunner({[&](QWidget* w)
                                                  {
                                                      PageSetupTest::PressOk(w);
                                                      return IDCANCEL;
                                                  },
                                                  nullptr});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ZelSetModalRunner(old);
    EXPECT_EQ(host.reported.size(), 2u); // at opening and at OK
}

} // namespace
