// The find, replace and go-to sheet driven as the user drives it, over a find target of each
// kind that searches the real model; a protected program unit is passed over.
#include <shelltest/ShellFixture.h>

#include <Plindora/find/CFindReplaceGoto.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/find/PdFindTarget.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Plindora/navigation/PdEditorTabs.h>

#include <EditorFramework/PdGridView.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Regbroker/Regbroker.h>
#include <EditorFramework/PdDocument.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

namespace
{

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
        const std::pair<const char*, int> defaults[] = {{"FRG_Direction", 2},
                                                        {"FRG_MatchCase", 0},
                                                        {"FRG_WholeWord", 0},
                                                        {"FRG_SpanTabs", 1},
                                                        {"FRG_Range", 0},
                                                        {"FRG_FindInPouComment", 1},
                                                        {"FRG_FindInNetTitle", 1},
                                                        {"FRG_FindInNetComment", 1},
                                                        {"FRG_FindInProgramCode", 1},
                                                        {"FRG_Begin", 1},
                                                        {"FRG_End", 100},
                                                        {"FRG_Less", 1}};
        for (auto [name, value] : defaults)
            key.WriteIntValue(name, value);
        key.WriteStringValue("FRG_FindString", CString());
        key.WriteStringValue("FRG_ReplaceString", CString());
    }

    CFindReplaceGoto& Sheet() { return *Frame().Edit().GetFindSheet(); }
    template <typename T> T* Control(int id) { return qobject_cast<T*>(Sheet().GetDlgItemWidget(id)); }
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
    Frame().Edit().ShowFindSheet(0);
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
    ASSERT_NE(Frame().Edit().GetFindSheet(), nullptr);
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
    Frame().Edit().ShowFindSheet(1);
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
    for (const Case& c : cases)
    {
        PdModelFindTarget target(c.kind);
        PdFindData(&target, c.kind);
        Frame().Edit().ShowFindSheet(0);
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

    Frame().Edit().ShowFindSheet(0);
    TypeFind("VW100");
    Click(1231);
    int row = 0;
    int col = 0;
    view->GetGrid().GetCurrentCell(row, col);
    EXPECT_EQ(row, 3) << "the hit's row is current";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());

    Frame().Edit().ShowFindSheet(1);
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
    Frame().Edit().ShowFindSheet(0);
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

// The program's networks as statement-list text, blanks collapsed.
std::string ProgramText(const Pd_ID& unit)
{
    std::string all;
    unsigned short networks = 0;
    POU_GetNetCnt(unit, networks);
    for (unsigned short network = 0; network < networks; ++network)
    {
        int count = 0;
        TXT_GetLineCount(unit, network, count);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            if (TXT_GetLines(unit, network, i, line) != 0)
                break;
            const CString read = line;
            for (const char c : read.Str())
            {
                const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                if (blank && (all.empty() || all.back() == ' '))
                    continue;
                all += blank ? ' ' : c;
            }
            all += "| ";
        }
        all += "# ";
    }
    return all;
}

class FindInEditors : public Find
{
protected:
    void StartActive()
    {
        Start();
        ShowActive();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    void Type(const char* text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, QString::fromLatin1(text));
        QApplication::processEvents();
    }
    // The sheet has the keyboard: its text field holds the focus.
    bool SheetHasFocus()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && Frame().Edit().GetFindSheet() != nullptr && Sheet().GetWidget() != nullptr &&
               Sheet().GetWidget()->isVisible() && focus->window() == Sheet().GetWidget()->window();
    }
    // Where the keyboard is, for a failure's message.
    std::string FocusName()
    {
        QWidget* focus = QApplication::focusWidget();
        const bool shown = Frame().Edit().GetFindSheet() != nullptr && Sheet().GetWidget() != nullptr &&
                           Sheet().GetWidget()->isVisible();
        if (!focus)
            return shown ? "nothing, the sheet shown" : "nothing";
        if (!shown)
            return std::string("no sheet shown; ") + focus->metaObject()->className();
        return std::string(focus->metaObject()->className()) + " in " + focus->window()->metaObject()->className() +
               " " + focus->window()->windowTitle().toStdString();
    }
    PdEditorView* OpenProgram() { return ActivateMainEditor(); }
    // The focus on the code of the first network, the cursor on its first element.
    bool FocusCode(PdEditorView* view, const Pd_ID& unit, int kind)
    {
        PEBaseCtrl* part = view->GetPart(0, kind);
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (!wnd || !wnd->GetWidget())
            return false;
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        if (kind == PE_PART_LAD || kind == PE_PART_FBD)
            PEGraphicsCursor(wnd, kind, unit, 0).SetCursorCellLine(GridCell(0, 0), 1);
        QApplication::processEvents();
        return QApplication::focusWidget() == wnd->GetWidget();
    }
};

// In ladder and statement list: Ctrl+F gives the sheet the keyboard, so the typed text never reaches the
// operand under the cursor; Find finds a timer operand in another network, Replace replaces
// it at the second press, and Replace All changes and counts an input operand.
// A click that activates the sheet after the user worked elsewhere makes the next Find start
// again where the target stands, unless the sheet had just asked whether to go on at the
// other end; the developers' switch "FRG_Debug" makes every such click count.
class FindActivation : public FindInEditors
{
protected:
    void Run(bool bDebugSwitch)
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.WriteIntValue("FRG_Debug", bDebugSwitch ? 1 : 0);
        StartActive();
        // The data block editor searches on from the caret and asks at the end.
        Pd_ID page;
        ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 5 // Pump\r\nVW2 1000 // Pump\r\n"), 0);
        Frame().View().ActivateEditor(2, PD_LANG_NONE);
        PdTabManager* pages = PdGetEditorTabManager(1);
        ASSERT_NE(pages, nullptr);
        pages->ActivateTabAndFocus(0, 1);
        QApplication::processEvents();
        ASSERT_NE(pages->GetActivePane(), nullptr);
        pages->GetActivePane()->GetWidget()->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(PdFindData().GetKind(), 5) << FocusName();
        Key(Qt::Key_Down); // the caret to the second line
        Frame().Edit().ShowFindSheet(0);
        ASSERT_NE(Frame().Edit().GetFindSheet(), nullptr);
        QWidget* sheet = Sheet().GetWidget();
        const auto elsewhere = [&]
        {
            Window()->activateWindow();
            for (int i = 0; i < 2000 && sheet->isActiveWindow(); ++i)
                QTest::qWait(5);
            ASSERT_FALSE(sheet->isActiveWindow());
        };
        const auto clickSheet = [&]
        {
            QTest::mouseClick(Sheet().GetDlgItemWidget(1222), Qt::LeftButton);
            QApplication::processEvents();
        };
        // Find Next from the second line to the end: the sheet asks whether to go on at the
        // start, and Yes finds the first line.
        TypeFind("Pump");
        Click(1231);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        EXPECT_EQ(Sheet().IsOptionsChanged(), 0);
        // A click inside the active sheet is no activation.
        clickSheet();
        EXPECT_EQ(Sheet().IsOptionsChanged(), 0);
        m_answers.push_back(IDYES);
        Click(1231);
        ASSERT_EQ(m_boxes.size(), 1u) << m_boxes.back().text.GetString();
        EXPECT_EQ(m_boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO)) << m_boxes[0].text.GetString();
        m_answers.clear();
        m_boxes.clear();
        EXPECT_EQ(Sheet().IsQuestionShown(), 1);
        EXPECT_EQ(Sheet().IsOptionsChanged(), 0);
        // The click that brings the sheet back right after the question goes on from there.
        elsewhere();
        clickSheet();
        EXPECT_EQ(Sheet().IsOptionsChanged(), bDebugSwitch ? 1 : 0);
        EXPECT_EQ(Sheet().IsQuestionShown(), 0);
        // Leaving the sheet changes nothing; the next click that brings it back restarts the
        // search (the question counted for one activation only), and the sheet is active.
        elsewhere();
        EXPECT_EQ(Sheet().IsOptionsChanged(), bDebugSwitch ? 1 : 0);
        clickSheet();
        EXPECT_EQ(Sheet().IsOptionsChanged(), 1);
        EXPECT_TRUE(sheet->isActiveWindow());
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.WriteIntValue("FRG_Debug", 0);
    }
};

TEST_F(FindActivation, AClickThatActivatesTheSheetRestartsTheSearchUnlessItHadJustAsked)
{
    Run(false);
}

TEST_F(FindActivation, TheDebugSwitchMakesEveryActivatingClickRestartTheSearch)
{
    Run(true);
}

TEST_F(FindInEditors, TheProgramEditorFindsAndReplacesOperandsInLadderAndStatementList)
{
    struct Case
    {
        UINT view;
        int part;
        const char* name;
    };
    const Case cases[] = {{ID_PD_VIEW_LADDER, PE_PART_LAD, "ladder"}, {ID_PD_VIEW_STL, PE_PART_STL, "stl"}};
    StartActive();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PdEditorView* view = OpenProgram();
        ASSERT_NE(view, nullptr);
        const Pd_ID main = view->GetObjectId();
        ChooseMenu(ID_PD_VIEW_STL);
        QApplication::processEvents();
        unsigned short networks = 0;
        ASSERT_EQ(POU_GetNetCnt(main, networks), 0);
        ASSERT_GE(networks, 3);
        const char* const texts[] = {"LD I0.3\r\n= Q0.0\r\n", "LD T37\r\n= Q0.1\r\n", "LD I0.2\r\n= Q0.2\r\n"};
        for (unsigned short network = 0; network < 3; ++network)
        {
            int count = 0;
            TXT_GetLineCount(main, network, count);
            int endLine = 0;
            int endColumn = 0;
            int length = 0;
            if (count > 0 && TXT_GetLineLength(main, network, count - 1, length) == 0)
            {
                ASSERT_EQ(TXT_DelBlock(main, network, 0, 0, count - 1, length), 0);
            }
            ASSERT_EQ(TXT_InsBlock(main, network, 0, 0, endLine, endColumn, CString(texts[network])), 0);
        }
        ChooseLanguageAfterEdits(c.view);
        QApplication::processEvents();
        view = OpenProgram();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(FocusCode(view, main, c.part));

        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_NE(Frame().Edit().GetFindSheet(), nullptr);
        EXPECT_EQ(Sheet().GetPage(), 0);
        ASSERT_TRUE(SheetHasFocus()) << "Ctrl+F leaves the keyboard with the editor: " << FocusName();
        EXPECT_TRUE(QApplication::focusWidget() == Control<QComboBox>(1246)->lineEdit() ||
                    QApplication::focusWidget() == Control<QComboBox>(1246))
            << FocusName();
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("T37");
        Key(Qt::Key_Return);
        EXPECT_TRUE(SheetHasFocus()) << "the sheet keeps the keyboard after a hit: " << FocusName();
        shelltest::Screenshot(Window(), (std::string("find_hit_") + c.name).c_str());
        shelltest::Screenshot(Sheet().GetWidget(), (std::string("find_sheet_") + c.name).c_str());
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();

        Frame().Edit().ShowFindSheet(1);
        ASSERT_TRUE(SheetHasFocus());
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("T37");
        TypeReplace("T38");
        // The first press finds, the second replaces and finds no further hit.
        Click(1233);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_answers.push_back(IDOK);
        Click(1233);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes.back().text, PdStatusText(static_cast<LONG>(0xA000026C)));
        m_boxes.clear();
        TypeFind("I0.2");
        TypeReplace("I0.4");
        m_answers.push_back(IDOK);
        Click(1234);
        ASSERT_FALSE(m_boxes.empty());
        CString one;
        one.Format(PdLoadText(10878).GetString(), 1u);
        EXPECT_STREQ(m_boxes.back().text.GetString(), one.GetString());
        m_boxes.clear();
        m_answers.clear();
        Sheet().GetWidget()->hide();

        // The replacements are steps to undo: the switch asks before it ends them.
        ChooseLanguageAfterEdits(ID_PD_VIEW_STL);
        QApplication::processEvents();
        const std::string program = ProgramText(main);
        EXPECT_NE(program.find("LD I0.3"), std::string::npos) << program;
        EXPECT_NE(program.find("LD T38"), std::string::npos) << program;
        EXPECT_EQ(program.find("T37"), std::string::npos) << program;
        EXPECT_NE(program.find("LD I0.4"), std::string::npos) << program;
        EXPECT_EQ(program.find("I0.2"), std::string::npos) << program;
    }
}

// In function block diagram, over networks drawn in ladder first: Ctrl+F gives the sheet the
// keyboard, Find finds an operand, a symbol and a comment, Replace replaces an operand at the
// second press, and Replace All changes and counts operands and comment words.
TEST_F(FindInEditors, TheProgramEditorFindsAndReplacesInFunctionBlockDiagram)
{
    StartActive();
    Pd_ID symbols;
    ASSERT_EQ(TAB_GetId(3000, 0, symbols), 0);
    ASSERT_EQ(SYM_SetName(symbols, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(symbols, 0, "I0.5"), 0);
    PdEditorView* view = OpenProgram();
    ASSERT_NE(view, nullptr);
    const Pd_ID main = view->GetObjectId();
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(main, networks), 0);
    ASSERT_GE(networks, 3);
    const char* const texts[] = {"LD Pump\r\n= Q0.0\r\n", "LD T37\r\n= Q0.1\r\n", "LD I0.2\r\n= Q0.2\r\n"};
    for (unsigned short network = 0; network < 3; ++network)
    {
        int count = 0;
        TXT_GetLineCount(main, network, count);
        int endLine = 0;
        int endColumn = 0;
        int length = 0;
        if (count > 0 && TXT_GetLineLength(main, network, count - 1, length) == 0)
        {
            ASSERT_EQ(TXT_DelBlock(main, network, 0, 0, count - 1, length), 0);
        }
        ASSERT_EQ(TXT_InsBlock(main, network, 0, 0, endLine, endColumn, CString(texts[network])), 0);
    }
    ASSERT_EQ(POU_SetNetComment(main, 2, "the valve opens"), 0);
    // Drawn in ladder, then shown in function block diagram.
    ChooseLanguageAfterEdits(ID_PD_VIEW_LADDER);
    QApplication::processEvents();
    ChooseLanguageAfterEdits(ID_PD_VIEW_FBD);
    QApplication::processEvents();
    view = OpenProgram();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(FocusCode(view, main, PE_PART_FBD));

    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Frame().Edit().GetFindSheet(), nullptr);
    ASSERT_TRUE(SheetHasFocus()) << "Ctrl+F leaves the keyboard with the editor: " << FocusName();
    // An operand, a symbol and a comment word are found.
    for (const char* text : {"T37", "Pump", "valve"})
    {
        SCOPED_TRACE(text);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(text);
        Key(Qt::Key_Return);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();
    }
    shelltest::Screenshot(Window(), "find_hit_fbd");

    Frame().Edit().ShowFindSheet(1);
    ASSERT_TRUE(SheetHasFocus());
    TypeFind("T37");
    TypeReplace("T38");
    // The first press finds, the second replaces and finds no further hit.
    Click(1233);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
    m_answers.push_back(IDOK);
    Click(1233);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.back().text, PdStatusText(static_cast<LONG>(0xA000026C)));
    m_boxes.clear();
    CString one;
    one.Format(PdLoadText(10878).GetString(), 1u);
    for (const auto& [find, replace] : {std::pair<const char*, const char*>{"I0.2", "I0.4"}, {"valve", "gate"}})
    {
        SCOPED_TRACE(find);
        TypeFind(find);
        TypeReplace(replace);
        m_answers.push_back(IDOK);
        Click(1234);
        ASSERT_FALSE(m_boxes.empty());
        EXPECT_STREQ(m_boxes.back().text.GetString(), one.GetString());
        m_boxes.clear();
        m_answers.clear();
    }
    Sheet().GetWidget()->hide();

    CString comment;
    ASSERT_EQ(POU_GetNetComment(main, 2, comment), 0);
    EXPECT_STREQ(comment.GetString(), "the gate opens");
    ChooseLanguageAfterEdits(ID_PD_VIEW_STL);
    QApplication::processEvents();
    const std::string program = ProgramText(main);
    EXPECT_NE(program.find("LD T38"), std::string::npos) << program;
    EXPECT_EQ(program.find("T37"), std::string::npos) << program;
    EXPECT_NE(program.find("LD I0.4"), std::string::npos) << program;
    EXPECT_EQ(program.find("I0.2"), std::string::npos) << program;
}

// The symbol table editor: the sheet takes the keyboard, finds a name, an address and a
// comment word, and Replace All changes and counts names and comments.
TEST_F(FindInEditors, TheSymbolTableFindsAndReplaces)
{
    StartActive();
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(3000, 0, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "Q0.0"), 0);
    ASSERT_EQ(SYM_SetComment(table, 0, "the Pump runs"), 0);
    ASSERT_EQ(SYM_SetName(table, 1, "Valve"), 0);
    ASSERT_EQ(SYM_SetValue(table, 1, "Q0.1"), 0);
    Frame().View().ActivateEditor(4, PD_LANG_NONE);
    PdTabManager* tabs = PdGetEditorTabManager(3);
    ASSERT_NE(tabs, nullptr);
    tabs->ActivateTabAndFocus(0, 1);
    QApplication::processEvents();
    auto* grid = dynamic_cast<PdGridView*>(tabs->GetActivePane());
    ASSERT_NE(grid, nullptr);
    grid->GetGrid().GetWidget()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(PdFindData().GetKind(), 3) << FocusName();
    Frame().UpdateCommandUI();

    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(SheetHasFocus()) << "Ctrl+F leaves the keyboard with the symbol table: " << FocusName();
    for (const char* text : {"Valve", "Q0.1", "runs"})
    {
        SCOPED_TRACE(text);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(text);
        Key(Qt::Key_Return);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();
    }

    Frame().Edit().ShowFindSheet(1);
    TypeFind("Pump");
    TypeReplace("Motor");
    m_answers.push_back(IDOK);
    Click(1234);
    ASSERT_FALSE(m_boxes.empty());
    CString two;
    two.Format(PdLoadText(10877).GetString(), 2u);
    EXPECT_STREQ(m_boxes.back().text.GetString(), two.GetString());
    m_boxes.clear();
    m_answers.clear();
    Sheet().GetWidget()->hide();
    SYM_ELEMENT row;
    ASSERT_EQ(SYM_GetRow(table, 0, row), 0);
    EXPECT_STREQ(row.strName.GetString(), "Motor");
    EXPECT_STREQ(row.strComment.GetString(), "the Motor runs");
}

// The data block editor: the sheet takes the keyboard, and Replace and Replace All change its
// lines.
TEST_F(FindInEditors, TheDataBlockEditorFindsAndReplaces)
{
    StartActive();
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 5\r\nVW2 1000 // Pump\r\nVW4 1000\r\n"), 0);
    Frame().View().ActivateEditor(2, PD_LANG_NONE);
    PdTabManager* pages = PdGetEditorTabManager(1);
    ASSERT_NE(pages, nullptr);
    pages->ActivateTabAndFocus(0, 1);
    QApplication::processEvents();
    ASSERT_NE(pages->GetActivePane(), nullptr);
    pages->GetActivePane()->GetWidget()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(PdFindData().GetKind(), 5) << FocusName();
    // The menu follows the new target, as it does when the program is idle.
    Frame().UpdateCommandUI();

    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(SheetHasFocus()) << "Ctrl+F leaves the keyboard with the data block: " << FocusName();
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("Pump");
    Key(Qt::Key_Return);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());

    Frame().Edit().ShowFindSheet(1);
    TypeFind("1000");
    TypeReplace("2000");
    m_answers.push_back(IDOK);
    Click(1234);
    ASSERT_FALSE(m_boxes.empty());
    CString two;
    two.Format(PdLoadText(10877).GetString(), 2u);
    EXPECT_STREQ(m_boxes.back().text.GetString(), two.GetString());
    std::string lines;
    int count = 0;
    ASSERT_EQ(TXT_GetLineCount(page, 0, count), 0);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        if (TXT_GetLines(page, 0, i, line) == 0)
            lines += CString(line).Str() + "|";
    }
    EXPECT_EQ(lines.find("1000"), std::string::npos) << lines;
    const std::size_t first = lines.find("2000");
    ASSERT_NE(first, std::string::npos) << lines;
    EXPECT_NE(lines.find("2000", first + 4), std::string::npos) << lines;
}

} // namespace
