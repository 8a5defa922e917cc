// The PLC information dialog, the module dialogs, the Ethernet module's sheet and the event
// log.
#include "FakeOnline.h"

#include <Online/CCPQ9InfoSheet.h>
#include <Online/CDialogInformation.h>
#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/UiTypes.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using onlinetest::FakeOnline;
using onlinetest::ModalScript;

std::string Item(CWnd& d, int nID)
{
    auto* label = qobject_cast<QLabel*>(d.GetDlgItemWidget(nID));
    return label ? label->text().toStdString() : std::string("<none>");
}

// Expectations name text ids rather than wording, so they do not depend on how a text is phrased.
std::string T(LONG id)
{
    return PdOnlineText(id).GetString();
}

// Builds one place of the module list. The offset is sixteen per position, so position 3 gets 48,
// and the one status argument fills both the general status and the intelligent module's error.
sCOMMZel_DEVICE_MODULE_INFORMATION Module(LONG type, LONG format, int position, int status, const char* name = "")
{
    sCOMMZel_DEVICE_MODULE_INFORMATION m{};
    m.eModuleType = type;
    m.eModuleFormat = format;
    m.nModulePosition = position;
    m.nModuleOffset = position * 16;
    // The record starts zeroed and the copy stops one byte short, so even a name that is too long
    // stays terminated.
    std::strncpy(m.aszIntelligentModuleType, name, sizeof(m.aszIntelligentModuleType) - 1);
    m.nModuleStatus = status;
    m.nIntelligentModuleErrorStatus = status;
    m.nInputPoints = 8;
    return m;
}

// Each test starts with a controller in mode 1 that has both a fatal and a non-fatal error, and
// with modules at places 0, 3 and 5. The remaining places are absent.
class InformationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::strcpy(m_online.m_info.aszDeviceType, "CPU M4X");
        std::strcpy(m_online.m_info.aszDeviceFirmware, "02.01");
        m_online.m_info.nOperatingMode = 1;
        m_online.m_info.nFatalError = 0x0A;
        m_online.m_info.nNonFatalError = 0x81;
        m_online.m_info.nBuildNumber = 5;
        m_online.m_modules.assign(8, Module(eCOMMZel_MODULE_IS_ABSENT, 0, 0, 0));
        m_online.m_modules[0] = Module(eCOMMZel_MODULE_IS_CPU, eCOMMZel_CPU_IS_BIG_BRICK, 0, 0x0A);
        m_online.m_modules[3] = Module(eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE, 0, 3, 7, "EMQ6 position");
        m_online.m_modules[5] = Module(eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE, 0, 5, 0x205, "EMQ2 modem");
        m_online.m_nExpansion = 2;
    }
    FakeOnline m_online;
    ModalScript m_script;
};

TEST_F(InformationTest, ShowsTheControllerAndOneRowPerPlace)
{
    CDialogInformation dialog(PdNetworkInfo(), nullptr);
    m_script.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(Item(d, 1030), T(10587));
            EXPECT_EQ(Item(d, 1098), "02.01 " + T(12327) + " 5");
            EXPECT_EQ(Item(d, 1108), "A");
            EXPECT_EQ(Item(d, 1112), T(4010));
            EXPECT_EQ(Item(d, 1113), T(4076));
            QTreeWidget* list = dialog.GetList();
            EXPECT_EQ(list->topLevelItemCount(), 6);
            // Places 1, 2 and 4 are absent and share one text. The status 0x205 at place 5 is
            // shown by its low byte, hence the " 5" after the text.
            const std::vector<std::string> status = {T(4131), T(4125), T(4125), T(13929), T(4125), T(12712) + " 5"};
            // EXPECT_EQ does not stop the step, so the second bound keeps the index inside the six
            // expected texts when the row count is wrong.
            for (int r = 0; r < list->topLevelItemCount() && r < 6; ++r)
                EXPECT_EQ(list->topLevelItem(r)->text(6).toStdString(), status[static_cast<size_t>(r)]) << r;
            EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), T(10589));
            EXPECT_EQ(list->topLevelItem(3)->text(0).toStdString(), "3");
            // Only the two intelligent modules count, not the CPU. The button stays disabled until
            // a row such as place 3 is selected.
            EXPECT_EQ(dialog.GetModules().size(), 2u);
            EXPECT_FALSE(d.GetDlgItemWidget(1114)->isEnabled());
            list->setCurrentItem(list->topLevelItem(3));
            EXPECT_TRUE(d.GetDlgItemWidget(1114)->isEnabled());
            return IDOK;
        });
    // The step above runs inside this call, so what the dialog asked of the fake can be checked
    // only afterwards.
    dialog.DoModal();
    // 129 is the 0x81 set up by the fixture, in decimal.
    EXPECT_NE(std::find(m_online.m_calls.begin(), m_online.m_calls.end(), "nonfatal 129 1"), m_online.m_calls.end());
}

TEST_F(InformationTest, AFailedReadKeepsTheLastGoodValuesMarkedStale)
{
    CDialogInformation dialog(PdNetworkInfo(), nullptr);
    m_script.Then(
        [&](CDialog& d)
        {
            EXPECT_FALSE(dialog.IsStale());
            // The fake fills in the record even on a timeout, so mode 0 reaches the dialog along
            // with the failure. A dialog that ignored the status would switch to text 10588 here.
            m_online.m_lInfoStatus = PD_ONLINE_TIMEOUT;
            m_online.m_info.nOperatingMode = 0;
            // Message 1747 makes the dialog read the controller again, so the step can trigger a
            // refresh without waiting for one.
            d.SendMessage(1747);
            EXPECT_TRUE(dialog.IsStale());
            EXPECT_EQ(Item(d, 1030), T(10587)); // the last good value stays
            EXPECT_FALSE(d.GetDlgItemWidget(1030)->isEnabled());
            EXPECT_TRUE(d.GetDlgItemWidget(1138)->isVisibleTo(d.GetWidget()));
            EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 6);
            m_online.m_lInfoStatus = 0;
            d.SendMessage(1747);
            EXPECT_FALSE(dialog.IsStale());
            EXPECT_EQ(Item(d, 1030), T(10588));
            return IDOK;
        });
    dialog.DoModal();
    // ASSERT rather than EXPECT, because the next line indexes the first entry. Of the reads in
    // this test only the failed one is reported.
    ASSERT_EQ(m_online.m_reports.size(), 1u);
    EXPECT_EQ(m_online.m_reports[0], std::make_pair(UINT(10585), PD_ONLINE_TIMEOUT));
}

TEST_F(InformationTest, ResetScanRatesAsksThePasswordOnceAndRestoresTheTarget)
{
    // The fake gives this status once, so a second reset would succeed. The single "resetscan"
    // expected below shows that cancelling the password prevents the retry.
    m_online.m_lResetStatus = PD_ONLINE_NEEDS_PASSWORD;
    // Two different addresses make the switch visible: the dialog works on station 3 and must set
    // station 7 again when it is done, even after the cancel.
    m_online.m_remote.SetStationAddress(7);
    PdNetworkInfo target;
    target.SetStationAddress(3);
    CDialogInformation dialog(target, nullptr);
    m_script.Then(
        [&](CDialog& d)
        {
            // The scripted runner does not show the dialog, so the step does it before clicking.
            d.GetWidget()->show();
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItemWidget(1107)), Qt::LeftButton);
            // This is the fake's longest scan time, still displayed although the reset was
            // cancelled.
            EXPECT_EQ(Item(d, 1106), "9");
            return IDOK;
        });
    // Registered second because the click opens the password dialog while the first step is still
    // running.
    m_script.Then([](CDialog&) { return IDCANCEL; }); // the password: cancelled
    dialog.DoModal();
    const std::vector<std::string> expected = {"setremote 3", "resetscan", "setremote 7"};
    std::vector<std::string> calls;
    // rfind with position 0 tests for a prefix. The error text lookups are dropped so that the
    // remaining calls can be compared exactly, order included.
    for (const std::string& c : m_online.m_calls)
        if (c.rfind("nonfatal", 0) != 0)
            calls.push_back(c);
    EXPECT_EQ(calls, expected);
}

TEST_F(InformationTest, PositionModuleDialogShowsItsErrorAndPointer)
{
    // The fake returns "VB&16" in all three cases, so the pointer value decides what is shown: the
    // text itself, a fixed message for 0x09000000, or nothing for 0. The ampersand is doubled
    // because a QLabel can take a single one as a shortcut mark.
    struct Case
    {
        int error;
        int pointer;
        LONG errorText;
        std::string pointerText;
    } cases[] = {{24, 0x08000010, 13946, "VB&&16"}, {25, 0x09000000, 12704, T(12325)}, {0, 0, 4126, ""}};
    for (const Case& c : cases)
    {
        m_online.m_motion.header.nErrorStatus = c.error;
        m_online.m_motion.nConfigPointer = c.pointer;
        m_online.m_pointer = "VB&16";
        PdEMQ6ModuleInfo dialog(PdNetworkInfo(), 16, nullptr);
        m_script.Then(
            [&](CDialog& d)
            {
                EXPECT_EQ(Item(d, 2523), T(c.errorText)) << c.error;
                onlinetest::Screenshot(d, "position-module");
                EXPECT_EQ(Item(d, 3505), c.pointerText) << c.error;
                return IDOK;
            });
        dialog.DoModal();
    }
    // As in the module list, only the low byte is shown: 0x0105 gives 5.
    m_online.m_modem.header.nErrorStatus = 0x0105;
    m_online.m_modem.nModemStatus = 0xC4;
    PdEMQ2ModuleInfo modem(PdNetworkInfo(), 16, nullptr);
    m_script.Then(
        [&](CDialog& d)
        {
            EXPECT_EQ(Item(d, 2523), T(12711) + " 5");
            onlinetest::Screenshot(d, "modem-module");
            const std::vector<std::string> bits = {T(13905), T(13903), T(13907), T(13909), T(13912), T(13913)};
            // The six labels have consecutive ids, 2524 to 2529, and 0xC4 has bits 7, 6 and 2 set.
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(Item(d, 2524 + i), bits[static_cast<size_t>(i)]) << i;
            return IDOK;
        });
    modem.DoModal();
}

TEST_F(InformationTest, EthernetSheetWithoutDetailsAndTheInternetVariant)
{
    m_online.m_ethernet.nModuleStatus = 2 | 0x40;
    m_online.m_ethernet.nConfigPointer = 0x09000000;
    m_online.m_ethernet.nChannelType[0] = 1;
    m_online.m_ethernet.nCmdStatusChannel[0] = 0x20;
    CCPQ9InfoSheet ethernet(14790, PdNetworkInfo(), 1, 1, nullptr);
    m_script.Then(
        [&](CDialog&)
        {
            EXPECT_EQ(ethernet.GetPageCount(), 6);
            EXPECT_EQ(Item(*ethernet.GetCPQ9Page(1), 3782), "0.0.0.0");
            EXPECT_EQ(Item(*ethernet.GetCPQ9Page(1), 3785), "00:00:00:00:00:00");
            EXPECT_EQ(Item(*ethernet.GetCPQ9Page(3), 3750), T(12325));
            QTreeWidget* channels = ethernet.GetCPQ9Page(4)->GetList();
            EXPECT_EQ(channels->topLevelItemCount(), 8);
            EXPECT_TRUE(channels->topLevelItem(0)->text(2).isEmpty());
            EXPECT_EQ(Item(*ethernet.GetCPQ9Page(2), 2530), PdFormatText(PdOnlineText(14933), "").GetString());
            return IDCANCEL;
        });
    ethernet.DoModal();
    // The Internet module: a services page, " IT" in the state texts, and a channel of type 1
    // that is active without a remote address.
    m_online.m_ethernet.nModuleStatus = 0x40;
    // 0x100 is 256, in step with the text "VB256". Only the module status, pointer and text
    // change; channel 0 keeps its type and command status from the first half.
    m_online.m_ethernet.nConfigPointer = 0x08000100;
    m_online.m_pointer = "VB256";
    CCPQ9InfoSheet internet(15650, PdNetworkInfo(), 1, 2, nullptr);
    m_script.Then(
        [&](CDialog&)
        {
            EXPECT_EQ(internet.GetPageCount(), 7);
            // Brings the channel list to the front, so that the picture shows that page.
            internet.SetActivePage(4);
            onlinetest::Screenshot(internet, "internet-module-channels");
            EXPECT_EQ(Item(*internet.GetCPQ9Page(2), 2530), PdFormatText(PdOnlineText(14933), " IT").GetString());
            EXPECT_EQ(internet.GetCPQ9Page(4)->GetList()->topLevelItem(0)->text(3).toStdString(), T(14960));
            EXPECT_EQ(Item(*internet.GetCPQ9Page(3), 3750), "VB256");
            EXPECT_EQ(internet.GetCPQ9Page(6)->GetList()->topLevelItemCount(), 4);
            return IDCANCEL;
        });
    internet.DoModal();
}

TEST(EventLogTest, RowsAndTheirTexts)
{
    sCOMMZel_EVENT_LOG fatal{255, {7, 4, 0, 3, 13, 5, 9, 0}, 5, 1};
    sCOMMZel_EVENT_LOG powerUp{1, {7, 4, 0, 3, 0, 15, 0, 0}, 0, 0};
    sCOMMZel_EVENT_LOG none{0, {}, 0, 1};
    // The time holds year 7, month 4, day 3. A last argument of 1 puts the day first with dots, 0
    // the month first with slashes, and FALSE gives a single space instead of a date.
    EXPECT_EQ(std::string(CEventLogDlg::FormatDate(fatal.m_sEventTime, TRUE, 1).GetString()), "03.04.07");
    EXPECT_EQ(std::string(CEventLogDlg::FormatDate(fatal.m_sEventTime, TRUE, 0).GetString()), "04/03/07");
    EXPECT_EQ(std::string(CEventLogDlg::FormatDate(fatal.m_sEventTime, FALSE, 1).GetString()), " ");
    // Covers the edges of the twelve-hour clock: hour 0 is written as 12 with one half-day text,
    // hour 12 stays 12 with the other, and 13 becomes 01.
    const struct
    {
        WORD hour, minute, second;
        const char* text;
        LONG half;
    } times[] = {{0, 15, 0, "12:15:00", 8123}, {12, 30, 0, "12:30:00", 8122}, {13, 5, 9, "01:05:09", 8122}};
    for (const auto& t : times)
    {
        sCOMMZel_SYSTEMTIME s{7, 4, 0, 3, t.hour, t.minute, t.second, 0};
        EXPECT_EQ(std::string(CEventLogDlg::FormatTime(s, TRUE, 0).GetString()), std::string(t.text) + " " + T(t.half));
    }
    EXPECT_EQ(std::string(CEventLogDlg::DetailText(fatal).GetString()), T(4005));
    // Code 5 has a text of its own, 4005, while 21 gets text 12704, the one the position module's
    // dialog shows for error 25.
    fatal.m_nFatalErrorCode = 21;
    EXPECT_EQ(std::string(CEventLogDlg::DetailText(fatal).GetString()), T(12704));
    EXPECT_EQ(std::string(CEventLogDlg::DetailText(powerUp).GetString()), T(8153));

    FakeOnline online;
    ModalScript script;
    // Three events but two rows: the event of type 0 is left out of the list. The last column is
    // also narrower when the log is empty.
    for (const auto& [events, width, rows] : std::vector<std::tuple<std::vector<sCOMMZel_EVENT_LOG>, int, int>>{
             {{}, 175, 0}, {{none, powerUp, fatal}, 350, 2}})
    {
        online.m_events = events;
        CEventLogDlg dialog(PdNetworkInfo(), nullptr);
        script.Then(
            [&, width = width, rows = rows](CDialog&)
            {
                EXPECT_EQ(dialog.GetLastColumnWidth(), width);
                EXPECT_EQ(dialog.GetList()->topLevelItemCount(), rows);
                // The empty log has no first item, and topLevelItem(0) would return null there.
                if (rows == 2)
                {
                    EXPECT_EQ(dialog.GetList()->topLevelItem(0)->text(2).toStdString(), T(18946));
                }
                return IDCANCEL;
            });
        dialog.DoModal();
    }
}

} // namespace
