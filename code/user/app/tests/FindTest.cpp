// The find, replace and go-to sheet driven as the user drives it, over a find target of each
// kind that searches the real model; a protected program unit is passed over.
#include "ShellFixture.h"

#include <Plindora/CFindReplaceGoto.h>
#include <Plindora/PdFindData.h>
#include <Plindora/PdFindTarget.h>
#include <Plindora/PdCommandIds.h>
#include <Plindora/PdShellCommandIds.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Regbroker/Regbroker.h>
#include <EditorFramework/PdDocument.h>
#include <TableEditors/PdStatusChartDoc.h>
#include <TableEditors/PdStatusChartView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using shelltest::ShellFrame;

class Find : public ShellFrame
{
protected:
    // The settings objects live for the whole process: every test starts from the defaults.
    void Start()
    {
        ShellFrame::Start();
        CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
        user->m_Product.m_ProgramEditor.WriteIntValue("POUCommentsVisible", 1);
        user->m_Product.m_ProgramEditor.WriteIntValue("NetCommentsVisible", 1);
        CRegDeclKey& key = user->m_Product.m_Find;
        const std::pair<const char*, int> defaults[] = {
            {"FRG_Direction", 2},        {"FRG_MatchCase", 0},        {"FRG_WholeWord", 0},
            {"FRG_SpanTabs", 1},         {"FRG_Range", 0},            {"FRG_FindInPouComment", 1},
            {"FRG_FindInNetTitle", 1},   {"FRG_FindInNetComment", 1}, {"FRG_FindInProgramCode", 1},
            {"FRG_Begin", 1},            {"FRG_End", 100},            {"FRG_Less", 1}};
        for (auto [name, value] : defaults)
            key.WriteIntValue(name, value);
        key.WriteStringValue("FRG_FindString", CString());
        key.WriteStringValue("FRG_ReplaceString", CString());
    }

    CFindReplaceGoto& Sheet() { return *Frame().GetFindSheet(); }
    template <typename T>
    T* Control(int id)
    {
        return qobject_cast<T*>(Sheet().GetDlgItemWidget(id));
    }
    void TypeFind(const char* text)
    {
        QLineEdit* edit = Control<QComboBox>(1246)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    void TypeReplace(const char* text)
    {
        QLineEdit* edit = Control<QComboBox>(1662)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    void Click(int id)
    {
        auto* button = Control<QPushButton>(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The long form, so that the option controls are there.
    void LongForm()
    {
        if (Sheet().IsShortForm())
            Click(1235);
    }
};

TEST_F(Find, WithoutATargetEverythingButCancelIsGrey)
{
    Start();
    PdFindData(nullptr, 0);
    Frame().ShowFindSheet(0);
    LongForm();
    EXPECT_FALSE(Control<QPushButton>(1231)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(1246)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(1224)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(1232)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(1232)->isDefault());
    // The menu commands follow the registration.
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_FALSE(MenuAction(ID_PD_FIND)->isEnabled());
    PdModelFindTarget target(1);
    PdFindData(&target, 1);
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_TRUE(MenuAction(ID_PD_FIND)->isEnabled());
    EXPECT_TRUE(MenuAction(ID_PD_REPLACE)->isEnabled());
    EXPECT_TRUE(MenuAction(ID_PD_GOTO)->isEnabled());
}

TEST_F(Find, ProgramUnitsAreSearchedAndAProtectedOneIsPassedOver)
{
    Start();
    const Pd_ID main(1000, 0, 0, GUID_NULL);
    const Pd_ID sbr(1001, 0, 0, GUID_NULL);
    const Pd_ID isr(1002, 0, 0, GUID_NULL);
    for (const Pd_ID& unit : {main, sbr, isr})
        ASSERT_EQ(POU_SetComment(unit, "starts the Pump"), 0);
    ASSERT_EQ(TAB_SetDisplayProtection(sbr, "abcd", DISPLAY_WRITE_PROTECTED), 0);

    PdModelFindTarget target(1);
    PdFindData(&target, 1);
    ChooseMenu(ID_PD_FIND);
    ASSERT_NE(Frame().GetFindSheet(), nullptr);
    EXPECT_EQ(Sheet().GetPage(), 0);
    TypeFind("Pump");
    Click(1231);
    EXPECT_EQ(target.GetHitId().type, 1000);
    Click(1231);
    EXPECT_EQ(target.GetHitId().type, 1002) << "the protected subroutine is passed over";
    // At the end the sheet asks whether to go on; No ends the search.
    m_answers.push_back(IDNO);
    Click(1231);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Sheet().IsOptionsChanged(), 1);

    // Replace All changes the unprotected units only.
    ChooseMenu(ID_PD_REPLACE);
    EXPECT_EQ(Sheet().GetPage(), 1);
    TypeReplace("Fan");
    m_answers.push_back(IDOK);
    Click(1234);
    ASSERT_EQ(m_boxes.size(), 2u);
    CString comment;
    POU_GetComment(main, comment);
    EXPECT_STREQ(comment.GetString(), "starts the Fan");
    POU_GetComment(sbr, comment);
    EXPECT_STREQ(comment.GetString(), "starts the Pump");
    // One history entry per text, the latest first.
    EXPECT_STREQ(Sheet().GetFindHistory().front().GetString(), "Pump");
    EXPECT_EQ(std::count(Sheet().GetFindHistory().begin(), Sheet().GetFindHistory().end(), CString("Pump")), 1);
}

TEST_F(Find, EmptyTextIsRefusedAndReplaceAllReportsItsCount)
{
    Start();
    PdModelFindTarget target(1);
    PdFindData(&target, 1);
    Frame().ShowFindSheet(1);
    TypeFind("");
    m_answers.push_back(IDOK);
    Click(1233);
    ASSERT_EQ(m_boxes.size(), 1u);
    // No hit: the target's "nothing more" is no failure, the count 0 is reported.
    TypeFind("Nowhere");
    m_answers.push_back(IDOK);
    Click(1234);
    ASSERT_EQ(m_boxes.size(), 2u);
    CString zero;
    zero.Format(PdLoadText(10877).GetString(), 0u);
    EXPECT_STREQ(m_boxes.back().text.GetString(), zero.GetString());
}

TEST_F(Find, EachTargetKindFindsItsText)
{
    Start();
    Pd_ID table;
    ASSERT_EQ(TAB_Insert(3000, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetComment(table, 0, "the Pump"), 0);
    const Pd_ID chart(4000, 0, 0, GUID_NULL);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW100"), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 1, "VW100"), 0);
    struct Case
    {
        int kind;
        const char* text;
        Pd_IDType type;
    };
    const Case cases[] = {{3, "Pump", 3000}, {4, "VW100", 4000}};
    for (const Case& c : cases) {
        PdModelFindTarget target(c.kind);
        PdFindData(&target, c.kind);
        Frame().ShowFindSheet(0);
        TypeFind(c.text);
        Click(1231);
        EXPECT_EQ(target.GetHitId().type, c.type) << c.kind;
        EXPECT_TRUE(m_boxes.empty()) << c.kind << " " << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();
        m_answers.clear();
    }
}

// The status chart window registers its view when it gains the focus: the sheet finds in
// the chart's rows through its tab manager, replaces there and goes to a row.
TEST_F(Find, TheSheetReachesTheStatusChartWindow)
{
    Start();
    const Pd_ID chart(4000, 0, 0, GUID_NULL);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW0"), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 1, "VW0"), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 2, "VW100"), 0);
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    QApplication::processEvents();
    auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
    ASSERT_NE(frame, nullptr);
    PdStatusChartView* view = frame->m_TabManager.GetActiveChartView();
    ASSERT_NE(view, nullptr);
    view->GetGrid().SetCurrentCell(1, 1);
    view->MakeFindTarget();
    ASSERT_EQ(PdFindData().GetKind(), 4);
    ASSERT_NE(dynamic_cast<PdFindTarget*>(PdFindData().GetTarget()), nullptr);

    Frame().ShowFindSheet(0);
    TypeFind("VW100");
    Click(1231);
    int row = 0;
    int col = 0;
    view->GetGrid().GetCurrentCell(row, col);
    EXPECT_EQ(row, 3) << "the hit's row is current";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());

    Frame().ShowFindSheet(1);
    TypeFind("VW100");
    TypeReplace("VW200");
    m_answers.push_back(IDOK);
    Click(1234);
    CHT_ELEMENT element;
    ASSERT_EQ(CHT_GetRow(chart, 2, element, CHT_REFRESH_NO_TREND), 0);
    EXPECT_NE(element.operandText.Find("VW200"), -1) << element.operandText.GetString();

    ChooseMenu(ID_PD_GOTO);
    auto* edit = Control<QLineEdit>(1245);
    edit->setText(QStringLiteral("2"));
    Click(1239);
    view->GetGrid().GetCurrentCell(row, col);
    EXPECT_EQ(row, 2);
}

TEST_F(Find, GoToIsLimitedToTheTargetsRows)
{
    Start();
    PdModelFindTarget target(1);
    PdFindData(&target, 1);
    ChooseMenu(ID_PD_GOTO);
    EXPECT_EQ(Sheet().GetPage(), 2);
    auto* edit = Control<QLineEdit>(1245);
    EXPECT_FALSE(Control<QPushButton>(1239)->isEnabled()) << "nothing typed";
    QTest::keyClicks(edit, QStringLiteral("50"));
    EXPECT_TRUE(Control<QPushButton>(1239)->isEnabled());
    Click(1239);
    int first = 0;
    int last = 0;
    target.GetRowRange(first, last);
    EXPECT_EQ(target.GetGoToNumber(), last);
    EXPECT_EQ(edit->text(), QString::number(last + 1));
    edit->setText(QStringLiteral("0"));
    Click(1239);
    EXPECT_EQ(target.GetGoToNumber(), 0);
}

TEST_F(Find, OptionsAreStoredAndFollowTheText)
{
    Start();
    PdModelFindTarget target(1);
    PdFindData(&target, 1);
    Frame().ShowFindSheet(0);
    LongForm();
    auto* whole = Control<QCheckBox>(1225);
    whole->click();
    EXPECT_TRUE(whole->isChecked());
    // A text with a blank greys Whole Word and shows it off; the stored option stays.
    TypeFind("two words");
    EXPECT_FALSE(whole->isEnabled());
    EXPECT_FALSE(whole->isChecked());
    EXPECT_EQ(Sheet().GetOptions().wholeWord, 1);
    CRegDeclKey& key = GetCurrentUserRegistryObject()->m_Product.m_Find;
    EXPECT_EQ(key.ReadIntValue("FRG_WholeWord", 0), 1);
    CString stored;
    key.ReadStringValue("FRG_FindString", stored, "");
    EXPECT_STREQ(stored.GetString(), "two words");

    // The range and spanning all tabs exclude each other.
    auto* span = Control<QCheckBox>(1226);
    auto* range = Control<QCheckBox>(1229);
    if (!span->isChecked())
        span->click();
    EXPECT_TRUE(span->isChecked());
    EXPECT_FALSE(range->isEnabled());
    span->click();
    range->click();
    EXPECT_TRUE(range->isChecked());
    EXPECT_FALSE(span->isChecked());
    EXPECT_EQ(key.ReadIntValue("FRG_SpanTabs", 1), 0);
    EXPECT_TRUE(Control<QLineEdit>(1248)->isEnabled());

    // With the program editor's POU comments hidden, the option is off and grey.
    GetCurrentUserRegistryObject()->m_Product.m_ProgramEditor.WriteIntValue("POUCommentsVisible", 0);
    Sheet().Refresh(TRUE);
    EXPECT_FALSE(Control<QCheckBox>(1230)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(1230)->isChecked());
    EXPECT_EQ(key.ReadIntValue("FRG_FindInPouComment", 1), 0);

    // All four places off: Find Next is grey.
    for (int id : {1227, 1237, 1228})
        if (Control<QCheckBox>(id)->isChecked())
            Control<QCheckBox>(id)->click();
    EXPECT_FALSE(Control<QPushButton>(1231)->isEnabled());
}

}  // namespace
