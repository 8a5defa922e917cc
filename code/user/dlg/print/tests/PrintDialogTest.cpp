// The print dialog's choices of components, objects and ranges, its print order, and the
// print options sheet.
#include "PrintTestHost.h"

#include <PrintView/PdPrintDialog.h>
#include <PrintView/PdPrintOptionsSheet.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelPrint.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace
{

using printtest::FakePrintHost;

// Works the print dialog through its controls and handlers, without an event loop, and reads the
// result from the print options that OK fills. The fixture puts a fake host with a few named
// objects behind the dialog, and Open creates a dialog on the shared options and fetches its two
// lists again. The print order and the remembered choices outlive a dialog, so SetUp resets both
// before a test opens one. The options sheet has a test of its own, which runs the sheet through a
// replaced modal runner and checks the values in the user's registry.
class PrintDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is kept outside the dialog, so a component moved by one test would otherwise
        // still be moved in the next.
        PdResetPrintOrder();
        // Drops the choices remembered from an earlier dialog, so the first Open of a test finds
        // every object checked.
        PdPrintDialog::SetPrintSelectionStale();
        host.objects[1004] = {"MAIN", "SBR_0", "INT_0"};
        host.objects[3003] = {"USR1"};
        host.objects[4002] = {"CHT1", "CHT2"};
        host.objects[5002] = {"USER1"};
        PdSetPrintHost(&host);
    }
    void TearDown() override
    {
        // The host is a member of the fixture and is destroyed after TearDown, so the global
        // pointer to it has to be cleared here.
        PdSetPrintHost(nullptr);
        PdResetPrintOrder();
    }

    // Opens the dialog modeless; answers it initialised.
    void Open()
    {
        // A second Open in one test builds the new dialog first and then destroys the old one, so
        // list items taken from the old dialog must not be used afterwards.
        dialog = std::make_unique<PdPrintDialog>();
        dialog->m_pOptions = &options;
        ASSERT_TRUE(dialog->Create(1538, nullptr));
        components = dialog->GetComponentList();
        objects = dialog->GetObjectList();
    }
    // Looks the line up by the current print order, so it still finds the component after OnUp or
    // OnDown has moved it.
    QListWidgetItem* ComponentLine(PRT_EDITOR c) { return components->item(PdGetComponentPosition(c)); }
    // Answers null when the control is of another class than T.
    template <typename T> T* Control(int nID) { return qobject_cast<T*>(dialog->GetDlgItemWidget(nID)); }

    FakePrintHost host;
    PdPrintOptions options;
    // Declared after the options it points to, so it is destroyed before them.
    std::unique_ptr<PdPrintDialog> dialog;
    QListWidget* components = nullptr;
    QListWidget* objects = nullptr;
};

TEST_F(PrintDialogTest, OneComponentWithOneObjectOffersItsRange)
{
    Open();
    // The program units are preselected with every unit checked.
    ASSERT_EQ(ComponentLine(PRT_PROGRAM_UNITS)->checkState(), Qt::Checked);
    // Row 0 is the All line, so the unit with offset i stands in row i + 1: SBR_0, offset 1, is
    // row 2.
    ASSERT_EQ(objects->count(), 4);
    EXPECT_FALSE(Control<QRadioButton>(1170)->isEnabled()); // three units: no range
    // Unchecking All and checking one unit offers the range of its networks.
    objects->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Control<QPushButton>(IDOK)->isEnabled()); // nothing left to print
    objects->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(Control<QPushButton>(IDOK)->isEnabled());
    ASSERT_TRUE(Control<QRadioButton>(1170)->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(1009)->isChecked());
    // A click sends the clicked signal as a user's would, which setChecked alone does not.
    Control<QRadioButton>(1170)->click();
    QLineEdit* from = Control<QLineEdit>(1010);
    QLineEdit* to = Control<QLineEdit>(1011);
    ASSERT_TRUE(from->isEnabled());
    // From 7 and to 3: leaving the to field lowers from.
    from->setText("7");
    to->setText("3");
    // setText moves no focus, so the handler is called by hand; with 7 above 3 it brings from down
    // to 3.
    dialog->OnKillFocusTo();
    EXPECT_EQ(from->text(), QStringLiteral("3"));
    to->setText("5");
    dialog->OnOK();
    ASSERT_EQ(options.m_Ids[0].size(), 1u);
    EXPECT_EQ(options.m_Ids[0][0].offset, 1);
    EXPECT_EQ(options.m_nFirstRow, 3);
    QDir().mkpath(QStringLiteral(ZEL_PRINT_TEST_OUTPUT));
    dialog->GetWidget()->grab().save(QStringLiteral(ZEL_PRINT_TEST_OUTPUT "/print-dialog.png"));
    EXPECT_EQ(options.m_nLastRow, 5);
    EXPECT_EQ(options.m_bPrintAll, 0);
}

TEST_F(PrintDialogTest, OpensOnTheSelectionOfTheActiveEditor)
{
    host.selectionObject = 1; // SBR_0, networks 3 to 6 selected
    // The host counts rows from 0 and the fields show them from 1, so 2 to 5 appears as 3 to 6.
    host.selectionFirst = 2;
    host.selectionLast = 5;
    Open();
    EXPECT_EQ(objects->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(objects->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(objects->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Control<QRadioButton>(1170)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(1010)->text(), QStringLiteral("3"));
    EXPECT_EQ(Control<QLineEdit>(1011)->text(), QStringLiteral("6"));
}

TEST_F(PrintDialogTest, SeveralComponentsPrintEveryObjectWithoutRange)
{
    Open();
    // Starts from a single checked unit, the state that offers a range, so that checking further
    // components has something to withdraw.
    objects->item(0)->setCheckState(Qt::Unchecked);
    objects->item(1)->setCheckState(Qt::Checked);
    ComponentLine(PRT_STATUS_CHARTS)->setCheckState(Qt::Checked);
    ComponentLine(PRT_SYSTEM_BLOCK)->setCheckState(Qt::Checked);
    EXPECT_FALSE(objects->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(1010)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(IDOK)->isEnabled());
    dialog->OnOK();
    EXPECT_EQ(options.m_Ids[0].size(), 3u); // the single unit chosen before counts no more
    EXPECT_EQ(options.m_Ids[2].size(), 2u);
    EXPECT_TRUE(options.m_Ids[1].empty());
    EXPECT_EQ(options.SystemBlock(), 1);
    EXPECT_EQ(options.m_nFirstRow, -1);
}

TEST_F(PrintDialogTest, OrderAndAvailabilityOfTheComponents)
{
    Open();
    // No wizard configurations: that line cannot be chosen.
    EXPECT_FALSE(ComponentLine(PRT_WIZARD_CONFIGURATIONS)->flags() & Qt::ItemIsEnabled);
    // Moving the cross reference to the top makes it first in the print order.
    components->setCurrentRow(PdGetComponentPosition(PRT_CROSS_REFERENCE));
    // OnUp moves the current row together with its component, which is what brings this loop to an
    // end at row 0.
    while (components->currentRow() > 0)
        dialog->OnUp();
    EXPECT_EQ(PdGetComponentAt(0), PRT_CROSS_REFERENCE);
    EXPECT_EQ(components->item(0)->data(Qt::UserRole).toInt(), PRT_CROSS_REFERENCE);
    dialog->OnDown();
    EXPECT_EQ(PdGetComponentAt(1), PRT_CROSS_REFERENCE);
    // Cancel drops the choices of objects but leaves the changed print order in place.
    dialog->OnCancel();
    // ... and stays there for the next dialog.
    host.objects[7014] = {"PID0"};
    Open();
    EXPECT_EQ(components->item(1)->data(Qt::UserRole).toInt(), PRT_CROSS_REFERENCE);
    EXPECT_TRUE(ComponentLine(PRT_WIZARD_CONFIGURATIONS)->flags() & Qt::ItemIsEnabled);
}

TEST_F(PrintDialogTest, ChoicesAreRememberedUntilAProjectChanges)
{
    Open();
    objects->item(3)->setCheckState(Qt::Unchecked);
    // OK is what makes the choice remembered: the next dialog opens with this unit still
    // unchecked.
    dialog->OnOK();
    EXPECT_EQ(options.m_Ids[0].size(), 2u);
    Open();
    EXPECT_EQ(objects->item(3)->checkState(), Qt::Unchecked);
    dialog->OnCancel();
    PdPrintDialog::SetPrintSelectionStale();
    Open();
    EXPECT_EQ(objects->item(3)->checkState(), Qt::Checked);
}

// Print in Color follows what the printer can do, whatever the flag was; the PDF printer
// prints colour and a printer the system does not know prints none.
TEST_F(PrintDialogTest, PrintInColorFollowsThePrinter)
{
    EXPECT_TRUE(PdPrinterPrintsColor(QString()));
    EXPECT_FALSE(PdPrinterPrintsColor(QStringLiteral("no printer of this name")));

    const int old = PdGetPrintInColor();
    // With a system printer chosen the result would depend on that printer. The test leaves before
    // it changes the flag, so there is nothing to put back.
    if (!ZelGetAppPrinter()->printerName().isEmpty())
        GTEST_SKIP() << "a system printer is chosen";
    // Starts from 0, so that the 1 read after opening can only come from the dialog following the
    // printer.
    PdSetPrintInColor(0);
    Open();
    auto* color = Control<QCheckBox>(2553);
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->isChecked());
    EXPECT_TRUE(color->isEnabled());
    EXPECT_EQ(PdGetPrintInColor(), 1);
    // The click stores the flag at once, before OK or Cancel.
    color->click();
    EXPECT_EQ(PdGetPrintInColor(), 0);
    dialog->OnCancel();
    PdSetPrintInColor(old);
}

TEST(PrintOptionsSheet, PagesStoreTheirValuesInSeparateKeysOnlyOnOk)
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    ASSERT_NE(user, nullptr);
    // A first run shows every box checked.
    auto run = [&](bool bOk, bool bUncheckDataBlock)
    {
        // The runner stands in for the modal loop: it gets the sheet's window, works its controls
        // and returns the answer of the sheet.
        const ZelModalRunner old = ZelSetModalRunner(
            {[&](QWidget* w)
             {
                 auto* tabs = w->findChild<QTabBar*>();
                 EXPECT_EQ(tabs->count(), 2);
                 // Both tabs are selected once before the boxes are collected, so the four boxes
                 // found cover both pages.
                 tabs->setCurrentIndex(1);
                 tabs->setCurrentIndex(0);
                 const auto boxes = w->findChildren<QCheckBox*>();
                 EXPECT_EQ(boxes.size(), 4);
                 w->grab().save(QStringLiteral(ZEL_PRINT_TEST_OUTPUT "/print-options.png"));
                 for (QCheckBox* box : boxes)
                     EXPECT_TRUE(box->isChecked());
                 // The data block page's one box is alone on its page.
                 for (QCheckBox* box : boxes)
                     if (bUncheckDataBlock && box->parentWidget()->findChildren<QCheckBox*>().size() == 1)
                         box->setChecked(false);
                 if (bOk)
                     for (auto* b : w->findChildren<QPushButton*>())
                         if (ZelGetCtrlId(b) == IDOK)
                             b->click();
                 return bOk ? IDOK : IDCANCEL;
             },
             nullptr});
        PdShowPrintOptionsSheet();
        // The runner is global and the lambda refers to locals of this call, so the former one
        // must be back before returning.
        ZelSetModalRunner(old);
    };
    // Cancel with the box unchecked must store nothing; the next run checks this too, as it again
    // expects every box checked.
    run(false, true);
    EXPECT_EQ(user->m_Product.m_DBEditor.ReadIntValue("PrintProperties", 1), 1);
    // Both pages use the same value name under different keys, so after OK the data block key
    // holds 0 while the program editor key still reads 1.
    run(true, true);
    EXPECT_EQ(user->m_Product.m_DBEditor.ReadIntValue("PrintProperties", 1), 0);
    EXPECT_EQ(user->m_Product.m_ProgramEditor.ReadIntValue("PrintProperties", 1), 1);
    // Puts the box back to checked, the state that a later run of this test starts from.
    user->m_Product.m_DBEditor.WriteIntValue("PrintProperties", 1);
}

} // namespace
