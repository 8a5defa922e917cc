// The network read/write wizard as the program runs it: walked page by page with keys and
// clicks, finished through the executive's store, compiled, edited in place, deleted, the
// refusals of its fields, Cancel from every page without a trace, and its pages' pictures.
#include "TransferPictureCheck.h"
#include <shelltest/WizardWalkFixture.h>

#include <Wizards/NETRWWizard.h>

#include <Execgate/ExecWiz.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include <utility>

namespace
{

constexpr Pd_IDType kNetworkWizard = 7012;

using Count = CWizardNETRWPropertyPage2;
using Port = CWizardNETRWPropertyPage3;
using Ops = CWizardNETDefineTransfers;

class NETRWWizard : public wizardwalk::WizardWalk
{
protected:
    static CWizardNETRWPropertySheet& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CWizardNETRWPropertySheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    static std::string Shown(QWidget* dialog, int id)
    {
        auto* label = Child<QLabel>(ActivePage(dialog), id);
        return label ? label->text().toStdString() : std::string("<none>");
    }
    static std::string Caption(QWidget* dialog)
    {
        return Child<QGroupBox>(ActivePage(dialog), Ops::IDC_GROUP)->title().toStdString();
    }
    static void ChooseType(QWidget* dialog, int index)
    {
        auto* combo = Child<QComboBox>(ActivePage(dialog), Ops::IDC_TYPE);
        combo->setFocus();
        QTest::keyClick(combo, index == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }
    // The stored configuration; false when the project has none.
    static bool Stored(EXNETWizardConfiguration& config)
    {
        EXPECT_EQ(WIZ_GetNETWizardConfig(&config), 0);
        return config.IsExistingConfig() != 0;
    }
    // Three operations defined, the last deleted again, the table where the wizard puts it.
    void WalkNewConfiguration(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 340u);
        EXPECT_TRUE(Child<QCheckBox>(ActivePage(dialog), Count::IDC_DELETE)->isHidden());
        EXPECT_EQ(Text(dialog, Count::IDC_COUNT), "1");
        Type(dialog, Count::IDC_COUNT, "3");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 341u);
        EXPECT_FALSE(Text(dialog, Port::IDC_NAME).empty()) << "a proposed name";
        Type(dialog, Port::IDC_NAME, "NET_RUN");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 342u);
        // A new operation: NETR from station 2, 2 bytes, VB0 to VB0.
        EXPECT_EQ(Caption(dialog), "Operation 1 of 3");
        EXPECT_EQ(Text(dialog, Ops::IDC_STATION), "2");
        EXPECT_EQ(Text(dialog, Ops::IDC_LENGTH), "2");
        EXPECT_EQ(Text(dialog, Ops::IDC_LOCAL), "VB0");
        EXPECT_EQ(Shown(dialog, Ops::IDC_LOCAL_END), "VB1");
        EXPECT_EQ(Shown(dialog, Ops::IDC_DIRECTION), TextOf(11322));
        EXPECT_FALSE(Enabled(dialog, Ops::IDC_PREVIOUS));
        // A bare number is a V byte; the length moves the end.
        Type(dialog, Ops::IDC_LOCAL, "100");
        EXPECT_EQ(Text(dialog, Ops::IDC_LOCAL), "VB100");
        Type(dialog, Ops::IDC_LENGTH, "16");
        EXPECT_EQ(Shown(dialog, Ops::IDC_LOCAL_END), "VB115");
        Type(dialog, Ops::IDC_REMOTE, "VB200");
        EXPECT_EQ(Shown(dialog, Ops::IDC_REMOTE_END), "VB215");
        Click(ActivePage(dialog), Ops::IDC_NEXT);
        EXPECT_EQ(Caption(dialog), "Operation 2 of 3");
        ChooseType(dialog, 1);
        EXPECT_EQ(Shown(dialog, Ops::IDC_DIRECTION), TextOf(11323));
        Type(dialog, Ops::IDC_STATION, "3");
        Type(dialog, Ops::IDC_LOCAL, "VB300");
        Type(dialog, Ops::IDC_REMOTE, "VB310");
        // The station's spin: each up arrow adds 1.
        QTest::mouseClick(Child<QWidget>(ActivePage(dialog), Ops::IDC_STATION_SPIN)
                              ->findChild<QAbstractButton*>(QStringLiteral("up")),
                          Qt::LeftButton);
        EXPECT_EQ(Text(dialog, Ops::IDC_STATION), "4");
        Click(ActivePage(dialog), Ops::IDC_NEXT);
        EXPECT_EQ(Caption(dialog), "Operation 3 of 3");
        EXPECT_FALSE(Enabled(dialog, Ops::IDC_NEXT));
        Click(ActivePage(dialog), Ops::IDC_DELETE);
        EXPECT_EQ(Caption(dialog), "Operation 2 of 2");
        EXPECT_EQ(Text(dialog, Ops::IDC_LOCAL), "VB300");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 500u);
        // 3 bytes and 7 for each operation with its data: 3 + 23 + 9.
        EXPECT_EQ(Sheet(dialog).m_Allocate.m_nBlockSize, 35);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        EXPECT_GT(Child<QListWidget>(ActivePage(dialog), CWizardCompletionPage::IDC_COMPONENTS)->count(), 0);
        Finish(dialog);
    }
};

TEST_F(NETRWWizard, StoredCompiledEditedInPlaceDeleted)
{
    Start();
    EXPECT_EQ(Run(kNetworkWizard, [this](QWidget* dialog) { WalkNewConfiguration(dialog); }), ID_WIZFINISH);
    EXNETWizardConfiguration net;
    ASSERT_TRUE(Stored(net));
    ASSERT_EQ(net.GetNumDataTransfers(), 2);
    const EXNetTransfer& first = net.GetTransfers()[0];
    EXPECT_EQ(first.m_nOpType, 0);
    EXPECT_EQ(first.m_nDataLength, 16);
    EXPECT_EQ(first.m_LocalTableStart.m_ulOffset, 100u);
    EXPECT_EQ(first.m_RemoteTableStart.m_ulOffset, 200u);
    const EXNetTransfer& second = net.GetTransfers()[1];
    EXPECT_EQ(second.m_nOpType, 1);
    EXPECT_EQ(second.m_nRemoteAddress, 4);
    EXPECT_EQ(second.m_LocalTableStart.m_ulOffset, 300u);
    // The table keeps clear of the operations' local data.
    const int start = static_cast<int>(net.GetStartingAddressOffset());
    for (const EXNetTransfer& t : net.GetTransfers())
        EXPECT_FALSE(PdWizardAllocateConfigTablePage::RegionsOverlap(
            start, net.CalculateConfigSize(), static_cast<int>(t.m_LocalTableStart.m_ulOffset), t.m_nDataLength));
    EXPECT_TRUE(UnitExists("NET_RUN"));
    ExpectCompilesClean();

    // Again: the stored values, changed in place (the same block, one configuration).
    EXPECT_EQ(Run(kNetworkWizard,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 340u);
                      EXPECT_FALSE(Child<QCheckBox>(ActivePage(dialog), Count::IDC_DELETE)->isHidden());
                      EXPECT_EQ(Text(dialog, Count::IDC_COUNT), "2");
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, Port::IDC_NAME), "NET_RUN");
                      Next(dialog);
                      EXPECT_EQ(Text(dialog, Ops::IDC_LOCAL), "VB100");
                      Type(dialog, Ops::IDC_STATION, "9");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXNETWizardConfiguration edited;
    ASSERT_TRUE(Stored(edited));
    EXPECT_EQ(edited.GetTransfers()[0].m_nRemoteAddress, 9);
    EXPECT_EQ(static_cast<int>(edited.GetStartingAddressOffset()), start);
    EXPECT_TRUE(UnitExists("NET_RUN"));
    ExpectCompilesClean();

    // Delete: the box turns Next into Finish; the configuration and its subroutine go.
    EXPECT_EQ(Run(kNetworkWizard,
                  [this](QWidget* dialog)
                  {
                      Click(ActivePage(dialog), Count::IDC_DELETE);
                      EXPECT_FALSE(Child<QAbstractButton>(dialog, ID_WIZNEXT)->isEnabled());
                      EXPECT_FALSE(Enabled(dialog, Count::IDC_COUNT));
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXNETWizardConfiguration gone;
    EXPECT_FALSE(Stored(gone));
    EXPECT_FALSE(UnitExists("NET_RUN"));
    ExpectCompilesClean();
}

// Refusals keep the page with the message: a count outside 1 to 24, an empty subroutine name,
// local data in SM, S or L memory or given by a symbol; an invalid operation cannot be left.
TEST_F(NETRWWizard, BadInputIsRefusedWithTheMessageAndKeepsThePage)
{
    Start();
    EXPECT_EQ(Run(kNetworkWizard,
                  [this](QWidget* dialog)
                  {
                      // The count takes 1 to 24 as it is typed: a digit that leaves the range is
                      // dropped, and an empty field is refused with its message.
                      for (const auto& [typed, shown] :
                           {std::pair{"0", ""}, {"25", "2"}, {"99", "9"}, {"240", "24"}, {"x", ""}})
                      {
                          Type(dialog, Count::IDC_COUNT, typed);
                          EXPECT_EQ(Text(dialog, Count::IDC_COUNT), shown) << typed;
                      }
                      Type(dialog, Count::IDC_COUNT, "");
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(10209)});
                      EXPECT_EQ(ActiveTemplate(dialog), 340u);
                      // The field takes digits only.
                      Type(dialog, Count::IDC_COUNT, "-2");
                      EXPECT_EQ(Text(dialog, Count::IDC_COUNT), "2");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 341u);
                      Type(dialog, Port::IDC_NAME, "  ");
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(0xA0000709)});
                      EXPECT_EQ(ActiveTemplate(dialog), 341u);
                      Type(dialog, Port::IDC_NAME, "NET_RUN");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 342u);
                      struct Case
                      {
                          const char* text;
                          UINT message;
                      };
                      for (const Case& c : {Case{"SMB10", 0xA000070C}, Case{"SB0", 0xA000070C}, Case{"LB0", 0xA000070C},
                                            Case{"Pump", 0xA000070F}, Case{"VB10", 0}})
                      {
                          Type(dialog, Ops::IDC_LOCAL, c.text);
                          const std::vector<std::string> shown = Messages([&] { Next(dialog); });
                          if (c.message == 0)
                          {
                              EXPECT_TRUE(shown.empty()) << c.text;
                              ASSERT_EQ(ActiveTemplate(dialog), 500u);
                              Back(dialog);
                              continue;
                          }
                          EXPECT_EQ(shown, std::vector<std::string>{TextOf(c.message)}) << c.text;
                          EXPECT_EQ(ActiveTemplate(dialog), 342u) << c.text;
                          EXPECT_TRUE(Shown(dialog, Ops::IDC_LOCAL_END).empty()) << c.text;
                          // Back is refused too, and so is the next operation.
                          EXPECT_EQ(Messages([&] { Back(dialog); }).size(), 1u);
                          EXPECT_EQ(ActiveTemplate(dialog), 342u);
                      }
                      // The delete button is there while two operations are left.
                      Click(ActivePage(dialog), Ops::IDC_DELETE);
                      EXPECT_FALSE(Enabled(dialog, Ops::IDC_DELETE));
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXNETWizardConfiguration none;
    EXPECT_FALSE(Stored(none));
}

// From the keyboard as with the mouse: Next on the allocation page takes the address typed
// (the focus still in its field) or refuses it with the message a click gets, and the
// operations page keeps its width while addresses of every length are typed.
TEST_F(NETRWWizard, KeyboardNextTakesTheTypedAddressAndTheSheetKeepsItsWidth)
{
    Start();
    EXPECT_EQ(Run(kNetworkWizard,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 340u);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 342u);
                      QApplication::processEvents();
                      const int width = dialog->width();
                      for (const char* local : {"VB1", "VB10000", "5", "VB100"})
                      {
                          QLineEdit* edit = Child<QLineEdit>(ActivePage(dialog), Ops::IDC_LOCAL);
                          edit->setFocus();
                          edit->selectAll();
                          QTest::keyClicks(edit, QString::fromLatin1(local));
                          QTest::keyClick(edit, Qt::Key_Tab);
                          QApplication::processEvents();
                          EXPECT_EQ(dialog->width(), width) << local;
                      }
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      auto typeOnly = [&](const char* text)
                      {
                          QLineEdit* edit =
                              Child<QLineEdit>(ActivePage(dialog), PdWizardAllocateConfigTablePage::IDC_ADDRESS);
                          edit->setFocus();
                          edit->selectAll();
                          QTest::keyClicks(edit, QString::fromLatin1(text));
                          EXPECT_TRUE(edit->hasFocus());
                      };
                      // Next pressed from the keyboard leaves the focus in the field (the button
                      // is pressed without taking it). Not a V byte: refused as a click does.
                      auto* next = Child<QAbstractButton>(dialog, ID_WIZNEXT);
                      typeOnly("MB0");
                      EXPECT_EQ(Messages([&] { next->click(); }), std::vector<std::string>{TextOf(0xA000070D)});
                      EXPECT_EQ(ActiveTemplate(dialog), 500u);
                      typeOnly("MB0");
                      EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(0xA000070D)});
                      EXPECT_EQ(ActiveTemplate(dialog), 500u);
                      // A V byte typed and Next from the keyboard: the block starts there.
                      typeOnly("vb40");
                      m_boxes.clear();
                      next->click();
                      EXPECT_TRUE(m_boxes.empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      EXPECT_EQ(Sheet(dialog).GetConfiguration().GetStartingAddressOffset(), 40u);
                      Back(dialog);
                      EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS), "VB40");
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// Cancel on any page, after the user changed values there, leaves the saved project as it was.
TEST_F(NETRWWizard, CancelOnAnyPageLeavesTheProjectByteForByte)
{
    Start();
    const std::string before = CompiledProjectBytes();
    for (int pages = 0; pages <= 4; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(kNetworkWizard,
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              const UINT at = ActiveTemplate(dialog);
                              if (at == 340u)
                                  Type(dialog, Count::IDC_COUNT, "4");
                              if (at == 342u)
                                  Type(dialog, Ops::IDC_LOCAL, "VB500");
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// The arrow between the two controllers follows the operation type, as the user picks it and as
// each operation is shown again when stepping between them.
TEST_F(NETRWWizard, ArrowFollowsOperationType)
{
    using pdwiz::PdTransferDirection;
    using transferpicture::Look;
    Start();
    EXPECT_EQ(Run(kNetworkWizard,
                  [&](QWidget* dialog)
                  {
                      Type(dialog, Count::IDC_COUNT, "2");
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 342u);
                      const transferpicture::Seen read = Look(ActivePage(dialog), Ops::IDC_ARROW);
                      EXPECT_EQ(read.direction, PdTransferDirection::Read) << "a new operation is a NETR";
                      EXPECT_EQ(read.controllers, 2);
                      ChooseType(dialog, 1);
                      const transferpicture::Seen write = Look(ActivePage(dialog), Ops::IDC_ARROW);
                      EXPECT_EQ(write.direction, PdTransferDirection::Write);
                      EXPECT_TRUE(write.image != read.image) << "the arrow is drawn the other way";
                      ChooseType(dialog, 0);
                      EXPECT_TRUE(Look(ActivePage(dialog), Ops::IDC_ARROW).image == read.image);
                      // Operation 1 a NETW, operation 2 left a NETR: each shows its own arrow.
                      ChooseType(dialog, 1);
                      Click(ActivePage(dialog), Ops::IDC_NEXT);
                      ASSERT_EQ(Caption(dialog), "Operation 2 of 2");
                      EXPECT_EQ(Look(ActivePage(dialog), Ops::IDC_ARROW).direction, PdTransferDirection::Read);
                      Click(ActivePage(dialog), Ops::IDC_PREVIOUS);
                      ASSERT_EQ(Caption(dialog), "Operation 1 of 2");
                      EXPECT_EQ(Look(ActivePage(dialog), Ops::IDC_ARROW).direction, PdTransferDirection::Write);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// Every page as committed: a person looks at them for clipped texts and overlapping controls.
TEST_F(NETRWWizard, EveryPageAsCommitted)
{
    Start();
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kNetworkWizard,
                  [&](QWidget* dialog)
                  {
                      Shoot(dialog, "netrw-page-340", failures);
                      Type(dialog, Count::IDC_COUNT, "2");
                      Next(dialog);
                      Shoot(dialog, "netrw-page-341", failures);
                      Next(dialog);
                      Type(dialog, Ops::IDC_LOCAL, "VB100");
                      Shoot(dialog, "netrw-page-342", failures);
                      Click(ActivePage(dialog), Ops::IDC_NEXT);
                      ChooseType(dialog, 1);
                      Shoot(dialog, "netrw-page-342-write", failures);
                      Next(dialog);
                      Shoot(dialog, "netrw-page-500", failures);
                      Next(dialog);
                      Shoot(dialog, "netrw-page-523", failures);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(Run(kNetworkWizard,
                  [&](QWidget* dialog)
                  {
                      Shoot(dialog, "netrw-page-340-existing", failures);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace
