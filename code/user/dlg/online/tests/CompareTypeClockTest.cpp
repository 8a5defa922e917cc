// The compare and time-stamp mismatch dialogs, the PLC Type dialog and the clock dialog.
#include "FakeOnline.h"

#include <Online/CDialogCPUType.h>
#include <Online/CDialogCompare.h>
#include <Online/CTODClockDialog.h>
#include <Online/PdOnlineCodes.h>

#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using onlinetest::FakeOnline;
using onlinetest::ModalScript;

// Presses a button the way a user would, with a real mouse click, so a disabled button does not
// react and the dialog's own handlers run. The id must name a button, because the cast's result is
// used unchecked. A checkable button is hit 6 pixels from its left edge at half height, where a
// check box has its indicator; the middle of a wide box may lie beyond its label and miss. For
// other buttons the null point means the centre.
void ClickItem(CDialog& d, int nID)
{
    d.GetWidget()->show();
    auto* button = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(nID));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      button->isCheckable() ? QPoint(6, button->height() / 2) : QPoint());
}

// Answers null when the id names no combo box. The tests use the result directly, so a wrong id
// crashes instead of failing an expectation.
QComboBox* ComboItem(CDialog& d, int nID)
{
    return qobject_cast<QComboBox*>(d.GetDlgItemWidget(nID));
}

TEST(CompareTest, ListsDifferencesInRedAndEqualPartsInGreen)
{
    // Declared before the dialog and therefore destroyed after it, so the dialog can still reach
    // the fake while it is being torn down.
    FakeOnline online;
    ModalScript script;
    online.m_nRecipes = 0;
    CDialogCompare dialog;
    // Checked before DoModal: the recipe count must be in the fake before the dialog is
    // constructed, since the option is already expected to be 0 here.
    EXPECT_EQ(dialog.m_options.bRecipes, 0);
    // The step is queued before DoModal and works on the open dialog; DoModal returns only when
    // the dialog has ended. Captures by reference are fine because the step runs within this
    // test's scope.
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_TRUE(d.GetDlgItemWidget(3970)->isEnabled());
            ClickItem(d, 3970);
            // An equal part still gets one line, the text 12095, so an empty list never has to be
            // read as "no difference".
            EXPECT_EQ(ComboItem(d, 40207)->count(), 1);
            EXPECT_EQ(ComboItem(d, 40207)->itemText(0).toStdString(), PdOnlineText(12095).GetString());
            EXPECT_EQ(dialog.GetListColour(0), CDialogCompare::kSame);
            // After an edit the program block differs.
            online.m_differences = {"Network 1 differs"};
            ClickItem(d, 3970);
            EXPECT_EQ(ComboItem(d, 40207)->itemText(0).toStdString(), "Network 1 differs");
            EXPECT_EQ(dialog.GetListColour(0), CDialogCompare::kDifferent);
            // With a recipe count of 0 the list 40210 stays off, even after two comparisons.
            EXPECT_FALSE(ComboItem(d, 40210)->isEnabled());
            // No box ticked: Begin is off.
            for (int id : {40202, 40203, 40204})
                ClickItem(d, id);
            EXPECT_FALSE(d.GetDlgItemWidget(3970)->isEnabled());
            return IDCANCEL;
        });
    dialog.DoModal();
    EXPECT_TRUE(dialog.m_bCompiled);
    // One comparison for each of the two clicks on 3970; ticking boxes off starts none.
    EXPECT_EQ(online.m_compares.size(), 2u);
}

TEST(CompareTest, RestrictedUploadComparesOnlyRecipesAndDataLogs)
{
    FakeOnline online;
    ModalScript script;
    online.m_bRestricted = 1;
    online.m_nRecipes = 1;
    CDialogCompare dialog;
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_FALSE(d.GetDlgItemWidget(40202)->isEnabled());
            ClickItem(d, 3970);
            // The part that may not be compared gets the text 4235 in its list, while the recipes
            // beside it are compared and reported equal.
            EXPECT_EQ(ComboItem(d, 40207)->itemText(0).toStdString(), PdOnlineText(4235).GetString());
            EXPECT_EQ(ComboItem(d, 40210)->itemText(0).toStdString(), PdOnlineText(12095).GetString());
            return IDCANCEL;
        });
    dialog.DoModal();
    ASSERT_EQ(online.m_compares.size(), 1u);
    // The restriction must reach the request itself, not only grey out the box.
    EXPECT_EQ(online.m_compares[0].bProgram, 0);
    EXPECT_EQ(online.m_compares[0].bRecipes, 1);
}

TEST(CompareTest, CompileErrorsEndTheDialogBeforeAnyCommunication)
{
    FakeOnline online;
    ModalScript script;
    online.m_nCompileErrors = 2;
    CDialogCompare dialog;
    script.Then(
        [&](CDialog& d)
        {
            ClickItem(d, 3970);
            return d.GetDialog()->result() == QDialog::Rejected ? IDCANCEL : IDOK;
        });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The compile comes first: its two errors stop the run before a comparison is requested, and
    // one message box tells the user.
    EXPECT_TRUE(online.m_compares.empty());
    ASSERT_EQ(script.m_boxes.size(), 1u);
    EXPECT_EQ(script.m_boxes[0], PdOnlineText(12114).GetString());
}

// The picture control `id` shows the style's icon `icon`, and no text in its place.
::testing::AssertionResult ShowsIcon(CDialog& d, int id, QStyle::StandardPixmap icon)
{
    auto* label = qobject_cast<QLabel*>(d.GetDlgItemWidget(id));
    if (!label)
        return ::testing::AssertionFailure() << id << " is no picture";
    if (!label->text().isEmpty())
        return ::testing::AssertionFailure() << id << " shows the text " << label->text().toStdString();
    const QPixmap shown = label->pixmap();
    const QStyle* style = label->style();
    // Size, style and widget are the same as the label's own, so that the two pictures can be
    // compared pixel by pixel.
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, label);
    // The null check comes first because two null pixmaps give equal images, and a label without a
    // picture would pass if the style had no such icon.
    if (shown.isNull() || shown.toImage() != style->standardIcon(icon, nullptr, label).pixmap(size).toImage())
        return ::testing::AssertionFailure() << id << " shows another picture";
    return ::testing::AssertionSuccess();
}

TEST(TimestampMismatchTest, ContinueOnlyAfterAComparisonWithoutDifference)
{
    FakeOnline online;
    ModalScript script;
    online.m_differences = {"Network 2 differs"};
    CDialogTimestampMismatch dialog;
    script.Then(
        [&](CDialog& d)
        {
            // The stamps alone raise a question; a difference found turns it into a warning.
            EXPECT_TRUE(ShowsIcon(d, 2557, QStyle::SP_MessageBoxQuestion));
            // 2555 and 2557 take turns: one is hidden while the other shows. isHidden() looks at
            // the control's own state, so the answer does not depend on the dialog being on
            // screen.
            EXPECT_TRUE(d.GetDlgItemWidget(2555)->isHidden());
            EXPECT_FALSE(d.GetDlgItemWidget(2455)->isEnabled());
            ClickItem(d, 2454);
            EXPECT_FALSE(d.GetDlgItemWidget(2455)->isEnabled());
            EXPECT_EQ(ComboItem(d, 2461)->itemText(0).toStdString(), "Network 2 differs");
            EXPECT_TRUE(ShowsIcon(d, 2555, QStyle::SP_MessageBoxWarning));
            EXPECT_TRUE(d.GetDlgItemWidget(2557)->isHidden());
            onlinetest::Screenshot(d, "timestamp-mismatch");
            online.m_differences.clear();
            // The second comparison in the same dialog must undo the first one's result: 2455
            // comes on and the question replaces the warning.
            ClickItem(d, 2454);
            EXPECT_TRUE(d.GetDlgItemWidget(2455)->isEnabled());
            EXPECT_TRUE(ShowsIcon(d, 2557, QStyle::SP_MessageBoxQuestion));
            EXPECT_TRUE(d.GetDlgItemWidget(2555)->isHidden());
            ClickItem(d, 2455);
            // Only the click on 2455 can have set Accepted, so IDOK below proves that the button
            // closes the dialog.
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // A restricted upload ends it at once.
    online.m_bRestricted = 1;
    CDialogTimestampMismatch restricted;
    // No step is queued for this dialog; it has to end by itself, after the message 15779.
    EXPECT_EQ(restricted.DoModal(), IDCANCEL);
    EXPECT_EQ(script.m_boxes.back(), PdOnlineText(15779).GetString());
}

// The record starts zeroed and at most size - 1 characters are copied, so both texts stay
// terminated; a longer text is cut.
sDEVICEZel_TYPE_AND_VERSION TypeRecord(const char* type, const char* version)
{
    sDEVICEZel_TYPE_AND_VERSION r{};
    std::strncpy(r.aszDeviceType, type, sizeof(r.aszDeviceType) - 1);
    std::strncpy(r.aszDeviceVersion, version, sizeof(r.aszDeviceVersion) - 1);
    return r;
}

TEST(CpuTypeTest, TypesAreListedOnceWithTheirVersionsAndReadFromTheController)
{
    FakeOnline online;
    ModalScript script;
    online.m_types = {TypeRecord("CPU M4", "01.00"), TypeRecord("CPU M4X", "02.00"), TypeRecord("CPU M4", "01.10"),
                      TypeRecord("CPU L2", "01.00")};
    online.m_projectType = "CPU K1"; // not in the list: the first type is chosen
    CDialogCPUType dialog(nullptr, ePLC_TYPE_INTELLIGENT_MODULES);
    script.Then(
        [&](CDialog& d)
        {
            QComboBox* types = ComboItem(d, 1660);
            QComboBox* versions = ComboItem(d, 1661);
            // Four records give three types, in the order of their first appearance: CPU M4 (0),
            // CPU M4X (1), CPU L2 (2). The two CPU M4 records merge into one entry with the
            // versions 01.00 and 01.10.
            EXPECT_EQ(types->count(), 3);
            EXPECT_EQ(types->currentText().toStdString(), "CPU M4");
            onlinetest::Screenshot(d, "plc-type");
            EXPECT_EQ(versions->count(), 2);
            EXPECT_EQ(versions->itemText(1).toStdString(), "01.10");
            // Read CPU: "CPU M4X" is found by its whole text, not by the prefix "CPU M4".
            ClickItem(d, 1208);
            EXPECT_EQ(types->currentText().toStdString(), "CPU M4X");
            EXPECT_EQ(versions->currentText().toStdString(), "02.00");
            EXPECT_EQ(online.m_reports.size(), 1u); // version 02.01 is not offered
            // A controller type the filter excludes is reported and changes nothing.
            online.m_plcType = "CPU Z9";
            ClickItem(d, 1208);
            EXPECT_EQ(dialog.GetTypeIndex(), 1);
            EXPECT_EQ(online.m_reports.back(), std::make_pair(UINT(8082), PD_ONLINE_TYPE_FILTERED));
            // Picking in the list without choosing is set back while idle.
            types->setCurrentIndex(2);
            // setCurrentIndex moves the list without the activated signal that a user's choice
            // sends, so the dialog still holds index 1 and the idle update returns the list to it.
            dialog.OnIdleUpdate();
            EXPECT_EQ(types->currentIndex(), 1);
            ClickItem(d, IDOK);
            return IDOK;
        });
    dialog.DoModal();
    EXPECT_EQ(online.m_calls.back(), "setdevice CPU M4X 02.00");
}

TEST(ClockTest, DaylightSavingRulesOfTheYear)
{
    // This record has no end month or day, so no row can take its rule from it; even selection 255
    // must produce computed dates.
    const sCOMMZel_DST_STATUS none{};
    // A row is year, selection, then start and end as month, day and hour. In 2024 selection 2
    // runs from 31 March, the last Sunday, to 27 October, also the last. Selections 17 and 19
    // start in October and end in March, so the end date lies before the start date within the
    // same year.
    struct Case
    {
        int year;
        LONG selection;
        int startMonth, startDay, startHour, endMonth, endDay, endHour;
    } cases[] = {
        {2024, 2, 3, 31, 2, 10, 27, 3}, {2024, 16, 4, 7, 2, 10, 27, 2},  {2009, 19, 10, 4, 2, 3, 15, 3},
        {2024, 8, 3, 31, 0, 10, 27, 1}, {2024, 17, 10, 27, 2, 3, 31, 3}, {2024, 255, 3, 31, 1, 10, 27, 2},
    };
    for (const Case& c : cases)
    {
        const sCOMMZel_DST_STATUS s = CTODClockDialog::RuleFor(c.year, c.selection, none);
        EXPECT_EQ(s.m_sConvertFromTime.wMonth, c.startMonth) << c.selection;
        EXPECT_EQ(s.m_sConvertFromTime.wDay, c.startDay) << c.selection;
        EXPECT_EQ(s.m_sConvertFromTime.wHour, c.startHour) << c.selection;
        EXPECT_EQ(s.m_sConvertToTime.wMonth, c.endMonth) << c.selection;
        EXPECT_EQ(s.m_sConvertToTime.wDay, c.endDay) << c.selection;
        EXPECT_EQ(s.m_sConvertToTime.wHour, c.endHour) << c.selection;
        EXPECT_EQ(s.m_nDeltaHour, 1);
    }
    // February 2024 has Sundays on 4, 11, 18 and 25. A fifth is asked for, so the last one found
    // is answered.
    EXPECT_EQ(CTODClockDialog::NthSunday(2024, 2, 1, 5), 25);
    // The inputs are local times months outside the range, so the time zone cannot change the
    // outcome. The limits are in UTC, and QDateTime compares instants, so the specification
    // matters here.
    EXPECT_EQ(CTODClockDialog::Clamp(QDateTime(QDate(1999, 5, 1), QTime(1, 0))),
              QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(CTODClockDialog::Clamp(QDateTime(QDate(2100, 5, 1), QTime(1, 0))),
              QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC));
}

TEST(ClockTest, SetWritesTheClockAndAClockNotSetIsNoError)
{
    FakeOnline online;
    ModalScript script;
    // The controller's year has two digits: 24 is shown as 2024 and must be written back as 24.
    online.m_dst.m_sCurrentTime = {24, 6, 1, 15, 12, 30, 45, 0};
    online.m_dst.m_eSelection = 2;
    CTODClockDialog dialog;
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_TRUE(dialog.IsDSTSupported());
            EXPECT_EQ(qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4378))->date(), QDate(2024, 6, 15));
            EXPECT_EQ(ComboItem(d, 4381)->currentData().toInt(), 2);
            // A failed Read PLC keeps the shown time, marked as not current.
            online.m_lDstStatus = static_cast<LONG>(0xA0088004);
            // Both reads have to fail, because a plain clock read can stand in for the daylight
            // saving read, as the last dialog of this test shows.
            online.m_lTimeDateStatus = static_cast<LONG>(0xA0088004);
            ClickItem(d, 4188);
            EXPECT_TRUE(dialog.IsStale());
            EXPECT_EQ(qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4378))->date(), QDate(2024, 6, 15));
            EXPECT_TRUE(d.GetDlgItemWidget(IDOK)->isEnabled());
            online.m_lDstStatus = 0;
            online.m_lTimeDateStatus = 0;
            // Drops the report of the failed read, so that the check for no reports further down
            // covers only the writing and the clock that is not set.
            online.m_reports.clear();
            qobject_cast<QDateTimeEdit*>(d.GetDlgItemWidget(4379))->setTime(QTime(8, 5, 0));
            ClickItem(d, IDOK);
            return d.GetDialog()->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(online.m_written.m_sCurrentTime.wYear, 24);
    EXPECT_EQ(online.m_written.m_sCurrentTime.wHour, 8);
    EXPECT_EQ(online.m_written.m_sCurrentTime.wMinute, 5);
    // The rule travels in the same record as the time: 31 is the March start day of selection 2 in
    // 2024, as in the table of the rules test.
    EXPECT_EQ(online.m_written.m_sConvertFromTime.wDay, 31);

    // The controller's clock is not set: Set waits for Read PC.
    online.m_lDstStatus = PD_ONLINE_CLOCK_NOT_SET;
    CTODClockDialog unset;
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_FALSE(unset.IsTimeValid());
            EXPECT_FALSE(d.GetDlgItemWidget(IDOK)->isEnabled());
            EXPECT_FALSE(d.GetDlgItemWidget(4397)->isHidden());
            ClickItem(d, 4380);
            EXPECT_TRUE(d.GetDlgItemWidget(IDOK)->isEnabled());
            return IDCANCEL;
        });
    unset.DoModal();
    EXPECT_TRUE(online.m_reports.empty());

    // Any other read failure ends the dialog after the report; a controller without the
    // daylight saving service is read and written through the plain clock.
    online.m_lDstStatus = static_cast<LONG>(0xA0080005);
    online.m_lTimeDateStatus = static_cast<LONG>(0xA0088004);
    CTODClockDialog failing;
    // No step is queued, so the dialog must end by itself. The report carries the status of the
    // plain clock read, the second attempt, not that of the daylight saving read.
    EXPECT_EQ(failing.DoModal(), IDCANCEL);
    EXPECT_EQ(online.m_reports.back(), std::make_pair(UINT(4694), static_cast<LONG>(0xA0088004)));
    // The daylight saving status stays at its failure, so this dialog can only work through the
    // plain clock.
    online.m_lTimeDateStatus = 0;
    online.m_clock.year = 23;
    online.m_clock.month = 2;
    online.m_clock.day = 3;
    CTODClockDialog plain;
    script.Then(
        [&](CDialog& d)
        {
            EXPECT_FALSE(plain.IsDSTSupported());
            EXPECT_FALSE(d.GetDlgItemWidget(4381)->isEnabled());
            ClickItem(d, IDOK);
            return IDOK;
        });
    plain.DoModal();
    EXPECT_EQ(online.m_calls.back(), "settime");
    EXPECT_EQ(online.m_clock.year, 23);
    // The weekday is counted from Sunday as 1, which makes Friday 6; QDate counts from Monday and
    // would give 5.
    EXPECT_EQ(online.m_clock.dayOfWeek, 6); // 2023-02-03 was a Friday
}

} // namespace
