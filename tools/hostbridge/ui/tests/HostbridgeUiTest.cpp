// The windows of the module's property sheets: the pattern edit box, the full-row list's cut
// texts, the sunken frame, and the sheet of a Dv/PC station with its three pages, shown over
// the module loaded by the stand-in host (pictures in <build>/screenshots/hostbridge).
#include "HostbridgeUi/HbControls.h"
#include "HostbridgeUi/HbSheetDialog.h"

#include <Hostbridge/sheets/FremdStDlg.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include "hostfake/FakeHost.h"
#include "testing/QtWorkersAtExit.h"
#include "testing/TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// Exercises the edit box, the list and the frame as lone widgets through key clicks, computed
// texts and rendered pixels, then runs whole property sheets over a station record created in the
// loaded module. The fixture resets the one shared host instance, opens the object set and creates
// the station; a test then fills the host, builds the page models, adds them to a sheet and wraps
// that sheet in a dialog. The dialog holds the sheet by reference, so the sheet is declared first
// and outlives it. Where a call blocks in a modal window, a zero timer queued beforehand acts as
// the user.
void Screenshot(QWidget& widget, const char* name)
{
#ifdef ZEL_SCREENSHOT_DIR
    // Without ZEL_SCREENSHOT_DIR the body is empty, so a test must show its window itself and not
    // rely on this call to do it.
    if (!widget.isVisible())
        widget.show();
    const QString folder = QStringLiteral(ZEL_SCREENSHOT_DIR);
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it exists already.
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
#endif
}

TEST(CIsoEditboxTest, TypingAndPastingPastThePatternIsTakenBack)
{
    CIsoEditbox edit;
    // The return value 1 says only that a pattern object exists, not that the text compiled. The
    // limits of 1 and 24 characters are proved by the typing that follows.
    ASSERT_EQ(edit.SetPattern(".{1,24}"), 1);
    edit.show();
    edit.setFocus();
    // An empty field takes the first character.
    QTest::keyClicks(&edit, "a");
    EXPECT_EQ(edit.text(), "a");
    // One character is there already, so 23 more reach the upper limit of 24 exactly.
    QTest::keyClicks(&edit, QString(23, QLatin1Char('b')));
    EXPECT_EQ(edit.text().size(), 24);
    // The 25th character is taken back.
    QTest::keyClicks(&edit, "c");
    // The whole text is compared, not just its length, so dropping an older character in place of
    // the new one would fail too.
    EXPECT_EQ(edit.text(), "a" + QString(23, QLatin1Char('b')));
    // Backspace is never checked: the field may become empty.
    for (int i = 0; i < 24; ++i)
        QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "");
    // A paste that makes the text too long comes back out with the old selection.
    edit.setText("0123456789");
    // Start 2 and length 3 select "234". Pasting 20 characters over them would give 10 - 3 + 20 =
    // 27, above the limit of 24.
    edit.setSelection(2, 3);
    QApplication::clipboard()->setText(QString(20, QLatin1Char('x')));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "0123456789");
    EXPECT_EQ(edit.selectionStart(), 2);
    EXPECT_EQ(edit.selectedText(), "234");
    // A paste that fits is taken.
    QApplication::clipboard()->setText("zz");
    // This paste works on the selection that the refused one restored: "234" is replaced by "zz",
    // leaving 10 - 3 + 2 = 9 characters.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "01zz56789");
    // F2 and the focus leaving are told to the parent.
    int f2 = 0;
    edit.onF2 = [&f2](CIsoEditbox*) { ++f2; };
    QTest::keyClick(&edit, Qt::Key_F2);
    EXPECT_EQ(f2, 1);
}

TEST(CFullRowListCtrlTest, TooWideTextsAreCutWithDots)
{
    CFullRowListCtrl list;
    const QFontMetrics metrics(list.font());
    const QString text = QStringLiteral("A rather long interface name");
    // The text is far narrower than 1000 - 12 pixels, so it must come back without dots.
    EXPECT_EQ(CFullRowListCtrl::ShortenText(metrics, text, 1000, 12), text);
    const QString cut = CFullRowListCtrl::ShortenText(metrics, text, 60, 12);
    EXPECT_TRUE(cut.endsWith("..."));
    // The margin counts against the width: the cut text, dots included, may take at most 60 - 12 =
    // 48 pixels.
    EXPECT_LE(metrics.horizontalAdvance(cut) + 12, 60);
    // With the three dots removed, the rest must be a prefix of the text, which shows that
    // characters are dropped from the end.
    EXPECT_TRUE(text.startsWith(cut.chopped(3)));
    // At least one character stays.
    EXPECT_EQ(CFullRowListCtrl::ShortenText(metrics, text, 1, 12), "A...");
}

TEST(C3dFrameTest, GreyAboveAndLeftWhiteBelowAndRight)
{
    QWidget parent;
    // Black differs from both line colours, so a pixel the frame leaves unpainted cannot pass for
    // grey or white.
    parent.setStyleSheet("background: black");
    C3dFrame frame(&parent);
    frame.setGeometry(0, 0, 40, 10);
    parent.resize(40, 10);
    const QImage image = frame.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 5), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(128, 128, 128));
    // The frame covers columns 0 to 39 and rows 0 to 9. The white lines are probed at column 38
    // and row 8, one pixel inside the outer edge.
    EXPECT_EQ(image.pixelColor(38, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 8), QColor(Qt::white));
}

// Supplies an open object set and one station for each test. The member order matters: m_dir comes
// before m_windows, which uses its path, and m_module is last, so the environment and registry
// members exist before the module loads and are destroyed after it.
class HostbridgeSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host is a single instance shared by all tests, so entries of an earlier test are
        // cleared before the module uses it.
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        host.Reset();
        // A failed ASSERT here leaves SetUp, and the test body is then not run.
        ASSERT_TRUE(m_module.IsLoaded());
        // Type 0x145201 and id 1 name the same container as the identity filled in below; the
        // station is created under it.
        host.AddContainer(0x145201, 1, (m_dir / "Plant").string());
        host.AllowRelation(0x145201, kTypeDvStation, 3);
        // The functions are looked up by name, so each template argument has to repeat the
        // exported function's signature exactly.
        auto open = m_module.Get<void* (*)(LONG)>("OMOpenObjectSet");
        auto create = m_module.Get<HSTOBJ (*)(LONG, const HbIdentity*)>("OMCreateObject");
        m_close = m_module.Get<LONG (*)()>("OMCloseObjectSet");
        m_addLink = m_module.Get<LONG (*)(HSTOBJ, LONG, HSTOBJ)>("OMAddLink");
        ASSERT_NE(open(1), nullptr);
        // The braces zero the fields that are not set below.
        HbIdentity environment{};
        environment.objType = 0x145201;
        environment.objId = 1;
        m_pc = create(kTypeDvStation, &environment);
        ASSERT_NE(m_pc, nullptr);
        host.RememberObject(m_pc);
    }
    // Runs before the members are destroyed, so the module is still loaded when its object set is
    // closed.
    void TearDown() override { m_close(); }

    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_windows{"ZEL_WINDOWS_DIR", (m_dir / "windows").string()};
    zeltest::ScopedRegistry m_registry;
    hostfake::ModuleLoader m_module;
    LONG (*m_close)() = nullptr;
    LONG (*m_addLink)(HSTOBJ, LONG, HSTOBJ) = nullptr;
    HSTOBJ m_pc = nullptr;
};

TEST_F(HostbridgeSheetTest, TheDvSheetShowsItsThreePages)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.typeNames[0x145204] = "Point-to-point";
    host.typeNames[0x145202] = "PROFIBUS";
    host.typeNames[kTypeDvStation] = "Dv/PC";
    HSTOBJ subnet = host.AddObject(0x145102, 40, "PROFIBUS(1)");
    HSTOBJ busNode = host.AddObject(0x145202, 50, "Bus card A (PROFIBUS)");
    HSTOBJ ptp = host.AddObject(0x145204, 51, "Point-to-point(1)");
    // Just the bus node gets this text and a link to the subnet; the point-to-point node stays
    // without either.
    host.SetText(busNode, 45062, "2");
    host.Link(busNode, 9, subnet);
    ASSERT_EQ(m_addLink(m_pc, 10, busNode), 0);
    ASSERT_EQ(m_addLink(m_pc, 10, ptp), 0);
    host.logDevices["CardA(PROFIBUS)"] = {{"LOC_SUBNET_NB", "1"}, {"CP_TYPE", "L2"}};
    host.logDevices["Bus adapter(Sulvic)"] = {{"LOC_SUBNET_NB", "2"}, {"CP_TYPE", "Sulvic | L2"}};

    // A cast to a reference throws std::bad_cast when the element is no DvStation, so the test
    // stops here instead of going on with a wrong object.
    auto& station = dynamic_cast<DvStation&>(*HbRecord::FromHandle(m_pc)->Element());
    CMyPropertySheet sheet(station, "\\Plant\\Dv/PC(1)");
    sheet.AddPage(std::make_unique<AllgemeinDlg>(sheet, station, true, "\\Plant\\Dv/PC(1)"));
    sheet.AddPage(std::make_unique<FremdStDlg>(station, m_pc, "\\Plant\\Dv/PC(1)", 0));
    auto assignment = std::make_unique<ZuordnungDlg>(station, m_pc);
    // The plain pointer is taken before the move empties the unique_ptr; the test needs the page
    // model later to find a node's row.
    ZuordnungDlg* pairs = assignment.get();
    sheet.AddPage(std::move(assignment));
    HbSheetDialog dialog(sheet);
    dialog.show();
    // The title is compared exactly, including its two trailing spaces.
    EXPECT_EQ(dialog.windowTitle(), "Eigenschaften - Dv/PC  ");
    EXPECT_EQ(dialog.OkButton()->text(), "OK");
    ASSERT_EQ(dialog.Tabs()->count(), 3);
    EXPECT_EQ(dialog.Tabs()->tabText(1), " Schnittstellen ");
    Screenshot(dialog, "dv-general");

    dialog.Tabs()->setCurrentIndex(1);
    // The cast is unchecked. Index 1 is the interfaces page because it was added second; a change
    // in the AddPage order must be followed here.
    auto* interfaces = static_cast<HbInterfacesPageWidget*>(dialog.PageWidget(1));
    EXPECT_EQ(interfaces->List()->topLevelItemCount(), 2);
    EXPECT_FALSE(interfaces->Button(FremdStDlg::kIdDelete)->isEnabled());
    // Making an item current has to reach the page model and come back as an enabled button,
    // without a call to Sync from here.
    interfaces->List()->setCurrentItem(interfaces->List()->topLevelItem(0));
    EXPECT_TRUE(interfaces->Button(FremdStDlg::kIdDelete)->isEnabled());
    Screenshot(dialog, "dv-interfaces");

    dialog.Tabs()->setCurrentIndex(2);
    auto* page = static_cast<HbAssignmentPageWidget*>(dialog.PageWidget(2));
    EXPECT_EQ(page->List(ZuordnungDlg::kIdNodes)->topLevelItemCount(), 2);
    EXPECT_EQ(page->List(ZuordnungDlg::kIdDevices)->topLevelItemCount(), 2);
    // Pair the PROFIBUS node with its card by hand.
    const int node = pairs->NodeList().FindData(reinterpret_cast<std::intptr_t>(busNode));
    // The row found in the model serves directly as the row of the widget, so both must keep the
    // same order.
    page->List(ZuordnungDlg::kIdNodes)->setCurrentItem(page->List(ZuordnungDlg::kIdNodes)->topLevelItem(node));
    EXPECT_TRUE(page->Button(ZuordnungDlg::kIdAssign)->isEnabled());
    // click() runs the connected handlers before it returns, so the new pair can be checked on the
    // next line.
    page->Button(ZuordnungDlg::kIdAssign)->click();
    ASSERT_EQ(page->List(ZuordnungDlg::kIdPairs)->topLevelItemCount(), 1);
    EXPECT_EQ(page->List(ZuordnungDlg::kIdPairs)->topLevelItem(0)->text(3), "aktiv");
    Screenshot(dialog, "dv-assignment");
    // Escape ends the sheet with Cancel; nothing of the pairing is written.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // The dialog's result starts as Cancel, so the hidden window is the sign that Escape really
    // ended the sheet.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), CMyPropertySheet::Result::Cancel);
    EXPECT_EQ(host.logDevices["CardA(PROFIBUS)"].count("PID:00000001:Dv"), 0u);
}

TEST_F(HostbridgeSheetTest, AStationWithoutChangesShowsOneClosingButton)
{
    auto& station = dynamic_cast<DvStation&>(*HbRecord::FromHandle(m_pc)->Element());
    // Set before the sheet and dialog are built, so that they see a station closed to changes from
    // the start.
    ASSERT_EQ(station.InitByteAttribute(kAttrChangeEnable, 0), 0);
    CMyPropertySheet sheet(station, "");
    sheet.AddPage(std::make_unique<AllgemeinDlg>(sheet, station, true, "\\Plant\\Dv/PC(1)"));
    HbSheetDialog dialog(sheet);
    dialog.show();
    EXPECT_EQ(dialog.OkButton()->text(), QString::fromUtf8("Schließen"));
    // A child of a hidden window is never visible, so this check has meaning only after show().
    EXPECT_FALSE(dialog.CancelButton()->isVisible());
    auto* general = static_cast<HbGeneralPageWidget*>(dialog.PageWidget(0));
    EXPECT_FALSE(general->findChildren<QLineEdit*>().empty());
    Screenshot(dialog, "read-only");
    // Closing ends with Cancel, as the station takes no changes.
    dialog.PressOk();
    EXPECT_EQ(dialog.Result(), CMyPropertySheet::Result::Cancel);
}

TEST_F(HostbridgeSheetTest, TheTypeChoiceListsTheHostsNodeTypes)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.typeNames[0x145204] = "Point-to-point";
    host.typeNames[0x145203] = "Ethernet node";
    host.typeInfos[11] = {0x145204, 0x145203};
    NodeTypeDlg choice(m_pc);
    choice.Fill();
    HbNodeTypeDialog dialog(choice, nullptr);
    dialog.show();
    // The host lists two types; the third entry, checked next, comes from the module's side and
    // not from typeInfos.
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->item(2)->text(), "Ethernet/IP Schnittstelle");
    Screenshot(dialog, "node-type");
    dialog.List()->setCurrentRow(1);
    dialog.TakeChoice();
    // Row 1 is the second entry of the host's list, so the dialog keeps the host's order.
    EXPECT_EQ(choice.ChosenType(), 0x145203);
}

TEST_F(HostbridgeSheetTest, EditAttrShowsTheSheetModallyThroughTheWindowLayer)
{
    // SetUp allows only the Dv station under the container; creating this other type needs its own
    // relation.
    hostfake::FakeHost::Instance().AllowRelation(0x145201, kTypeKvStation, 3);
    HbIdentity environment{};
    environment.objType = 0x145201;
    environment.objId = 1;
    HSTOBJ kv = m_module.Get<HSTOBJ (*)(LONG, const HbIdentity*)>("OMCreateObject")(kTypeKvStation, &environment);
    ASSERT_NE(kv, nullptr);
    auto doVerb = m_module.Get<LONG (*)(HSTOBJ, const char*, LONG, LONG, LONG, const char*, LONG)>("OMDoVerb");
    // The user types an author on the general page and presses OK.
    QString title;
    // Queued before OMDoVerb, which blocks in the dialog's modal loop. That loop runs the lambda,
    // and title is still alive then because the call has not returned.
    QTimer::singleShot(0,
                       [&title]
                       {
                           auto* dialog = dynamic_cast<HbSheetDialog*>(QApplication::activeModalWidget());
                           ASSERT_NE(dialog, nullptr);
                           title = dialog->windowTitle();
                           auto* author = dialog->PageWidget(0)->findChild<QLineEdit*>();
                           // The first edit found is just a starting value; the loop replaces it
                           // with the one whose "hbId" property names the author field.
                           for (QLineEdit* edit : dialog->PageWidget(0)->findChildren<QLineEdit*>())
                           {
                               if (edit->property("hbId").toInt() == AllgemeinDlg::kIdAuthor)
                                   author = edit;
                           }
                           author->setText("Ann");
                           // Ends the modal loop, so the blocked OMDoVerb call below can return.
                           dialog->PressOk();
                       });
    EXPECT_EQ(doVerb(kv, "EDITATTR", 0, 0, 0, "\\Plant\\Kv", 0), 0);
    EXPECT_TRUE(title.startsWith(QString::fromUtf8("Eigenschaften - ")));
    std::string author;
    // The value is read from the station's element, not from the window, so it proves that OK
    // carried the text through the page model.
    EXPECT_EQ(HbRecord::FromHandle(kv)->Element()->GetStringAttribute(0x1005, author), 0);
    EXPECT_EQ(author, "Ann");
}

TEST(HbMessageBoxTest, TheModulesMessageShowsAsAnErrorBox)
{
    QString title;
    QString text;
    // HbShowMessage does not return until its box is closed, so the timer must be queued first;
    // accept() in the lambda releases it.
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           ASSERT_NE(box, nullptr);
                           title = box->windowTitle();
                           text = box->text();
                           EXPECT_EQ(box->icon(), QMessageBox::Critical);
                           box->accept();
                       });
    HbShowMessage("Verrick-Plindora", "Verrick-Plindora darf nur einmal aktiviert sein.");
    EXPECT_EQ(title, "Verrick-Plindora");
    EXPECT_EQ(text, "Verrick-Plindora darf nur einmal aktiviert sein.");
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Created before the tests run, as no widget may exist without it, and after InitGoogleTest,
    // which has then removed its own flags from the arguments.
    QApplication app(argc, argv);
    zeltest::AwaitQtWorkersAtExit();
    return RUN_ALL_TESTS();
}
