// The sheet framework: whole-number and real parsing, the tree-navigated sheet's topics (a page
// that refuses its input keeps its topic; collapsing is refused; unknown topics change
// nothing), pages removed and created anew, and the step bar's hit test and step selection.
#include <Sheets/CHeaderDlg.h>
#include <Sheets/CTreePropertySheet.h>
#include <Sheets/CWizardSheetBase.h>
#include <Sheets/PdWizardPage.h>

#include <ui/windows/CWinApp.h>

#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace
{

// Each row holds a text, the status ParseInteger must return and the number it must leave in the
// output. Refused rows expect 0 there, so a caller that ignores the status still reads a defined
// value.
TEST(WizardPageParse, IntegersAreTakenWholeAndWithinRange)
{
    // The last two rows overflow in different ways: 2147483648 is one past INT32_MAX, while the
    // twenty-digit text is too large even for 64 bits, so parsing into a wider integer and then
    // checking the range would not be enough for it.
    struct Case
    {
        const char* text;
        LONG status;
        LONG value;
    } cases[] = {
        {"  +7 ", 0, 7},
        {"-0", 0, 0},
        {"-2147483648", 0, INT32_MIN},
        {"2147483647", 0, INT32_MAX},
        {"12a", PD_WIZ_BAD_ENTRY, 0},
        {"", PD_WIZ_BAD_ENTRY, 0},
        {"   ", PD_WIZ_BAD_ENTRY, 0},
        {"12-3", PD_WIZ_BAD_ENTRY, 0},
        {"+", PD_WIZ_BAD_ENTRY, 0},
        {"2147483648", PD_WIZ_BAD_ENTRY, 0},
        {"99999999999999999999", PD_WIZ_BAD_ENTRY, 0},
    };
    for (const Case& c : cases)
    {
        CString text(c.text);
        // No row expects 99, so a refused text must be seen to write 0 and cannot pass by leaving
        // the variable alone.
        LONG value = 99;
        EXPECT_EQ(PdWizardPage::ParseInteger(text, value), c.status) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(WizardPageParse, RealsTakeAPointNotAComma)
{
    // Whatever the locale: a German strtof stopped at the point and so refused "1.5".
    testing_locale::ForEachNumberLocale(
        [](const char*)
        {
            // The first element spells out std::pair so that the list's type can be deduced; the
            // bare braces after it convert to that type. A leading plus, blanks around the number
            // and a point with no digits after it are all accepted.
            for (auto [good, expected] : {std::pair{"1.5", 1.5f}, {" -0.25 ", -0.25f}, {"+12.", 12.0f}})
            {
                CString text(good);
                float value = 0;
                EXPECT_EQ(PdWizardPage::ParseReal(text, value), 0) << good;
                EXPECT_FLOAT_EQ(value, expected) << good;
            }
            // An exponent is refused although strtof would take it, and "1.5.2" must not be cut
            // short to 1.5.
            for (const char* bad : {"1,5", "1.5.2", "", "1e5", "-"})
            {
                CString t(bad);
                float value = 0;
                EXPECT_EQ(PdWizardPage::ParseReal(t, value), PD_WIZ_BAD_ENTRY) << bad;
                EXPECT_EQ(value, 0.0f);
            }
        });
}

// A page with one edit; it refuses to be left while the edit holds "bad".
class EditPage : public PdWizardPage
{
public:
    explicit EditPage(const char* caption) : PdWizardPage(900) { m_strCaption = caption; }
    // The edit is a child of the dialog and is deleted with it, so m_pEdit may be read only while
    // the page has its window. Each new creation points it at a new edit and raises m_nCreated,
    // which is how a test tells a recreated page from a kept one.
    void CreateControls(QDialog* pDialog) override
    {
        auto* layout = new QVBoxLayout(pDialog);
        m_pEdit = new QLineEdit(pDialog);
        ZelSetCtrlId(m_pEdit, 1000);
        layout->addWidget(m_pEdit);
        ++m_nCreated;
    }
    BOOL OnInitDialog() override
    {
        ++m_nInits;
        return PdWizardPage::OnInitDialog();
    }
    // Before the controls exist there is no edit to object to, so leaving is allowed; after that
    // only the exact text "bad" refuses.
    BOOL OnKillActive() override { return !(m_pEdit && m_pEdit->text() == QStringLiteral("bad")); }
    // Applying always succeeds here; the counter shows whether a page was applied before its sheet
    // removed it.
    BOOL OnApply() override
    {
        ++m_nApplies;
        return TRUE;
    }
    CString GetHeaderTitle() override { return m_strCaption; }

    QLineEdit* m_pEdit = nullptr;
    int m_nCreated = 0;
    int m_nInits = 0;
    int m_nApplies = 0;
};

// Topic 1 shows page A, topic 2 shows pages B and C. The pages are members of the sheet, so
// removing one takes away its window while the object, its counters and its address stay valid for
// adding it again.
class TopicSheet : public CTreePropertySheet
{
public:
    explicit TopicSheet(int bBanner) : CTreePropertySheet(nullptr, bBanner), m_a("A"), m_b("B"), m_c("C")
    {
        AddPage(&m_a);
    }
    void CreateNavigationTree() override
    {
        CTreePropertySheet::CreateNavigationTree();
        CSheetTreeCtrl& tree = GetTreeCtrl();
        HTREEITEM root = tree.InsertItem("Topics");
        tree.InsertItem("First", root);
        tree.InsertItem("Second", root);
        // The children get the numbers 1 and 2 in order, and these are what ShowPagesForItem and
        // SelectItemByData work with. The first child is selected only afterwards, when it already
        // has its number.
        NumberChildItems(root);
        tree.SelectItem(tree.GetChildItem(root));
    }
    // Swaps the whole set of pages for the topic's own. For topic 2 that means A is applied and
    // removed, B and C are added, and index 0 makes B the active page.
    void ShowPagesForItem(int n) override
    {
        ++m_nShows;
        // Pages go from the last to the first, so the remaining indices do not shift. OnApply has
        // to come before RemovePage, while the page still has its controls.
        while (GetPageCount() > 0)
        {
            GetPage(GetPageCount() - 1)->OnApply();
            RemovePage(GetPageCount() - 1);
        }
        if (n == 1)
            AddPage(&m_a);
        if (n == 2)
        {
            AddPage(&m_b);
            AddPage(&m_c);
        }
        SetActivePage(0);
    }
    EditPage m_a;
    EditPage m_b;
    EditPage m_c;
    // Counts the calls, so a test can tell that no switch was attempted even if the pages would
    // look the same afterwards.
    int m_nShows = 0;
};

// n counts from 1 like the topic numbers, while Qt counts children from 0: topic 2 is child(1).
QTreeWidgetItem* Topic(TopicSheet& sheet, int n)
{
    return sheet.GetTreeCtrl().GetTree()->topLevelItem(0)->child(n - 1);
}

TEST(TreeSheet, TopicsReplaceThePagesAndARefusingPageKeepsItsTopic)
{
    TopicSheet sheet(1);
    // The runner takes the place of the modal loop: DoModal calls it once the sheet is up and
    // returns its answer. The checks on pages and tabs sit inside it because the windows exist
    // during that call.
    ZelSetModalRunner({[&](QWidget*)
                       {
                           QTreeWidget* tree = sheet.GetTreeCtrl().GetTree();
                           EXPECT_EQ(sheet.GetPageCount(), 1);
                           EXPECT_EQ(sheet.GetActivePage(), &sheet.m_a);
                           // The second topic shows its two pages as two tabs.
                           tree->setCurrentItem(Topic(sheet, 2));
                           EXPECT_EQ(sheet.GetPageCount(), 2);
                           EXPECT_EQ(sheet.GetTabControl()->count(), 2);
                           EXPECT_EQ(sheet.GetActivePage(), &sheet.m_b);
                           EXPECT_EQ(sheet.m_a.GetWidget(), nullptr) << "a removed page has no window";
                           // The page refuses: the tree keeps the second topic and the page.
                           sheet.m_b.m_pEdit->setText("bad");
                           // Qt moves the current item first and reports it afterwards, so a
                           // refusal means that the sheet has to set the selection back; the next
                           // line checks the tree itself and not just the page.
                           tree->setCurrentItem(Topic(sheet, 1));
                           EXPECT_EQ(tree->currentItem(), Topic(sheet, 2));
                           EXPECT_EQ(sheet.GetActivePage(), &sheet.m_b);
                           // Unknown topics change nothing; collapsing is refused.
                           sheet.m_b.m_pEdit->setText("good");
                           const int shows = sheet.m_nShows;
                           // No topic has the number 42, so ShowPagesForItem must not be called at
                           // all.
                           sheet.SelectItemByData(42);
                           EXPECT_EQ(sheet.m_nShows, shows);
                           tree->collapseItem(tree->topLevelItem(0));
                           EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
                           // Back to the first topic: its page is created anew.
                           const int created = sheet.m_a.m_nCreated;
                           sheet.SelectItemByData(1);
                           EXPECT_EQ(tree->currentItem(), Topic(sheet, 1));
                           EXPECT_GT(sheet.m_a.m_nCreated, created);
                           EXPECT_NE(sheet.m_a.GetWidget(), nullptr);
                           EXPECT_EQ(sheet.GetActivePage(), &sheet.m_a);
                           EXPECT_GE(sheet.m_b.m_nApplies, 1) << "a page applies before it goes";
                           return IDCANCEL;
                       },
                       nullptr});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The constructor's flag decides the banner: 1 gives it a height, 0 leaves none.
    EXPECT_EQ(sheet.GetBannerHeight(), 68);
    TopicSheet plain(0);
    EXPECT_EQ(plain.GetBannerHeight(), 0);
}

TEST(StepBar, HitTestClampsAndHiddenOrCurrentButtonsPostNothing)
{
    CWizardSheetBase sheet;
    EditPage first("1");
    EditPage second("2");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ZelSetModalRunner({[&](QWidget*)
                       {
                           CWizardMultiButton& bar = sheet.GetStepBar();
                           // With no buttons there is nothing to clamp to, so the result is -1 and
                           // not 0.
                           EXPECT_EQ(bar.HitTest(10), -1) << "no buttons";
                           sheet.AddStepHeader("One", "first step");
                           sheet.AddStepHeader("Two", "second step");
                           sheet.AddStepButton("One", 0, 0, TRUE);
                           sheet.AddStepButton("Two", 0, 0, TRUE);
                           sheet.AddStepButton("Three", 0, 0, FALSE);
                           sheet.AddStepPage(&first);
                           sheet.AddStepPage(&second);
                           // The hidden third step has a page too, so a click on it that changes
                           // nothing is refused for being hidden and not for lack of a page.
                           sheet.AddStepPage(&second);
                           // A position past the end gives the last button, and the hidden one
                           // counts: three buttons, so index 2.
                           EXPECT_EQ(bar.HitTest(10000), 2);
                           // Buttons are 76 high and start 3 down: button 1 runs from 3 + 76 = 79
                           // to 155. The clicks below rely on this: y = 96 lies in the second
                           // button and y = 172 in the third.
                           EXPECT_EQ(bar.GetButtonRect(1), CRect(3, 79, 87, 155));
                           // The bar must be tall enough for the click at y = 172 to fall inside
                           // the widget.
                           bar.GetWidget()->resize(90, 400);
                           // A click on the hidden third button changes nothing.
                           QTest::mouseClick(bar.GetWidget(), Qt::LeftButton, {}, QPoint(40, 2 * 76 + 20));
                           QApplication::processEvents();
                           EXPECT_EQ(bar.GetCurrent(), 0);
                           QTest::mouseClick(bar.GetWidget(), Qt::LeftButton, {}, QPoint(40, 76 + 20));
                           // A click on a step only posts a message; the page changes when that
                           // message is delivered, so this must come before the checks.
                           ZelWindowTable::DeliverPending();
                           QApplication::processEvents();
                           EXPECT_EQ(bar.GetCurrent(), 1);
                           EXPECT_EQ(sheet.GetActivePage(), &second);
                           EXPECT_EQ(sheet.GetCurrentHeaderTitle(), CString("Two"));
                           // The current button again: nothing is posted.
                           QTest::mouseClick(bar.GetWidget(), Qt::LeftButton, {}, QPoint(40, 76 + 20));
                           // The count is read before anything is delivered, since delivery would
                           // empty the queue and hide a posted message.
                           EXPECT_EQ(ZelWindowTable::PendingCount(), 0);
                           return IDCANCEL;
                       },
                       nullptr});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

} // namespace

namespace
{

// A dialog with two controls under a header band of the given height.
class BandDialog : public CHeaderDlg
{
public:
    // The height is set before Create, which lays out the controls below the band.
    explicit BandDialog(int nHeight) { SetHeaderHeight(nHeight); }
    void CreateControls(QDialog* pDialog) override
    {
        pDialog->resize(300, 200);
        auto* edit = new QLineEdit(pDialog);
        ZelSetCtrlId(edit, 1000);
        edit->setGeometry(10, 10, 100, 20);
    }
};

TEST(HeaderDialog, TheBandPushesTheControlsDownAndStretchesAcrossTheWidth)
{
    // A negative height must act like 0. With 60 the edit moves from y = 10 to 70 and the dialog
    // grows from 200 to 260. The value -5 also shows that the footer can exist without a band.
    for (const int height : {-5, 0, 60})
    {
        BandDialog dialog(height);
        dialog.SetShowFooter(height != 0);
        dialog.Create();
        QWidget* edit = dialog.GetDlgItemWidget(1000);
        EXPECT_EQ(edit->y(), 10 + std::max(height, 0)) << height;
        EXPECT_EQ(dialog.GetDialog()->height(), 200 + std::max(height, 0)) << height;
        EXPECT_EQ(dialog.GetBand().GetWidget() != nullptr, height > 0) << height;
        EXPECT_EQ(dialog.GetFooterButton().GetWidget() != nullptr, height != 0) << height;
        if (height > 0)
        {
            dialog.GetDialog()->resize(420, 300);
            // OnSize is called directly with the new size, so the checks do not depend on when Qt
            // delivers the resize event.
            dialog.OnSize(0, 420, 300);
            EXPECT_EQ(dialog.GetBand().GetWidget()->width(), 420);
            const QWidget* footer = dialog.GetFooterButton().GetWidget();
            EXPECT_EQ(footer->y() + footer->height(), 300 - 5) << "the footer stays at the bottom";
        }
    }
}

} // namespace
