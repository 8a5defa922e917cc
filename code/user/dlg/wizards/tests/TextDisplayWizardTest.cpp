// The text display wizard as the program runs it: walked page by page with keys and clicks
// through its steps (the basic setup, the operator menu with a screen, alarms with embedded
// data typed in the alarm editor, a second language set), finished through the executive's
// encoder, compiled, edited in place, deleted, cancelled without a trace; and the message
// editor's keys on the cells of a message.
#include "HeaderPicture.h"
#include "InsetPicture.h"
#include <shelltest/WizardWalkFixture.h>
#include <testing/KeypadFileBytes.h>

#include <Wizards/TextDisplayWizard.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>
#include <Execgate/ExecTab.h>

#include <Controls/PdColor.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecWiz.h>
#include <Regbroker/Regbroker.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <ui/controls/ZelFileDialog.h>

#include <QComboBox>
#include <QFileDialog>
#include <algorithm>
#include <array>
#include <fstream>
#include <utility>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

namespace
{

using wizardwalk::WizardWalk;
using Editor = TDBaseMessageEditorDlg;

// The fixture of the tests here. A test hands Run a script that drives the open wizard; boxes,
// file choices and dialogs that open inside a click are served from queues (m_answers, m_files,
// m_dialogs), so a script fills the queue before the click that needs it. An answer left unused
// would wait for a later question and be given there.
class TextDisplayWizard : public WizardWalk
{
protected:
    // The sheet behind a dialog widget: the window object is looked up from the Qt widget and cast
    // down to the wizard's type. It is meant for the dialog that Run hands to a script, not for
    // the editors and data dialogs opened from it.
    static CTDQ3WizardSheet& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CTDQ3WizardSheet*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // A click on a step button of the sheet's step bar.
    static void Step(QWidget* dialog, int nStep)
    {
        // The step buttons are areas of one widget, not widgets of their own, so the click is sent
        // to the bar at the middle of the button's rectangle: left 10 and right 50 give x = 30.
        // The button must be visible, which for some steps depends on what the display already
        // holds.
        CWizardMultiButton& bar = Sheet(dialog).GetStepBar();
        // An ASSERT in a helper returns from the helper only. The calling script goes on after it,
        // which is why scripts check the page again with ActiveTemplate after a step.
        ASSERT_TRUE(bar.IsButtonVisible(nStep)) << nStep;
        const CRect r = bar.GetButtonRect(nStep);
        QTest::mouseClick(bar.GetWidget(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        // Events posted by the click are worked off here, so the caller can check the new page
        // right away.
        QApplication::processEvents();
    }
    // The embedded data dialog's script: the address typed, OK.
    std::function<int(QWidget*)> DataAt(const char* address)
    {
        // The script is queued and runs later, when the data dialog opens. It holds the pointer
        // and not a copy of the text, so the address must still exist then; the callers pass
        // string literals.
        return [address](QWidget* data)
        {
            ShowAndActivate(data);
            QLineEdit* edit = Child<QLineEdit>(data, InsertPLCDataDlg::IDC_ADDRESS);
            edit->setFocus();
            // The whole field is selected so that the typed address replaces whatever the dialog
            // proposes instead of being added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(address));
            // Tab takes the focus out of the address field before OK, so the dialog has seen the
            // finished address by the time OK is clicked.
            QTest::keyClick(edit, Qt::Key_Tab);
            Click(data, IDOK);
            return Result(data);
        };
    }
    // Types the text at cell 0 of the editor's message and places data at the cell.
    void TypeMessage(QWidget* d, const char* text, int nDataCell, const char* address)
    {
        // The editor is brought to the front first, since the keys and the caret depend on which
        // window is active.
        ShowAndActivate(d);
        Editor& editor = EditorOf(d);
        // The text is typed from the caret on and the data cell is counted from cell 0, so a caret
        // anywhere else would shift the whole message.
        ASSERT_EQ(editor.GetCaret(), 0) << text;
        // The cell is looked up again for each character because each typed character moves the
        // caret on, and the key has to go to the cell that has the caret then.
        for (const char* p = text; *p; ++p)
            QTest::keyClick(CellOf(d, editor.GetCaret()), *p);
        // Right moves the caret over the free cells up to the data cell: "Level" leaves it at 5,
        // and three keys bring it to 8. The loop only goes forward, so the data cell must not lie
        // before the end of the text.
        while (editor.GetCaret() < nDataCell)
            QTest::keyClick(CellOf(d, editor.GetCaret()), Qt::Key_Right);
        // The data dialog is modal and runs inside the click on the data button, so its script has
        // to be in the queue before that click.
        OnDialog(DataAt(address));
        Click(d, Editor::IDC_DATA);
        // The data dialog took the activation with it; the editor gets it back so that the
        // caller's next keys arrive here.
        ShowAndActivate(d);
    }
    // A radio button takes the click on its circle or its text: the click goes to the circle.
    static void Choose(QWidget* root, int id)
    {
        auto* radio = Child<QRadioButton>(root, id);
        ASSERT_NE(radio, nullptr) << id;
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        EXPECT_TRUE(radio->isChecked()) << id;
    }
    // Queues the script for a dialog that has yet to open. Scripts may be nested: the script of an
    // outer dialog queues the one for its inner dialog while it runs, as TypeMessage does inside
    // the alarm editor's script.
    void OnDialog(std::function<int(QWidget*)> script) { m_dialogs.push_back(std::move(script)); }
    // Turns Qt's dialog result into the id that the program's modal calls return: Accepted gives
    // IDOK, and all else, a closed window included, gives IDCANCEL. The widget must be a QDialog,
    // as the cast does not check it.
    static int Result(QWidget* d) { return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL; }
    // A click on a cell of the keypad grid (rows and columns from 1).
    static void ClickCell(PdGridControl& grid, int row, int col)
    {
        // The grid counts rows and columns from 1 and the Qt model from 0, so cell (2, 2) is the
        // model's index (1, 1). The rectangle is in the viewport's coordinates, which is why the
        // click goes to the viewport and not to the view.
        QTableView* view = grid.GetView();
        ASSERT_NE(view, nullptr);
        const QRect r = view->visualRect(view->model()->index(row - 1, col - 1));
        ASSERT_TRUE(r.isValid()) << row << "," << col;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        // The click must have made the cell current, because the keys that follow act on the
        // current cell.
        ASSERT_TRUE(grid.IsCurrentCell(row, col)) << row << "," << col;
    }
    // Row and column as one pair, so that a test compares both in one check and a failure prints
    // both.
    static std::pair<int, int> CurrentCell(PdGridControl& grid)
    {
        int row = 0;
        int col = 0;
        grid.GetCurrentCell(row, col);
        return {row, col};
    }
    // A button's symbol typed: the cell clicked, F2, its text replaced key by key, Enter.
    static void TypeSymbol(PdGridControl& grid, int row, const char* text)
    {
        // Typing goes through the grid's own cell editor, so the grid's length limit and its
        // marking of symbols already in use apply as they do for a user.
        ClickCell(grid, row, CTDPanelButtonData::COL_SYMBOL);
        QTest::keyClick(grid.GetView(), Qt::Key_F2);
        // The cast gives null when F2 opened no editor or one of another kind, and the next line
        // stops the helper before a key is sent to it.
        auto* edit = qobject_cast<QLineEdit*>(grid.GetActiveEditor());
        ASSERT_NE(edit, nullptr) << row;
        // Select all and Delete empty the field first. With an empty text nothing is typed after
        // that, which is how the tests enter an empty symbol.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
        // The editor hands its text to the grid after the key, as the event loop goes on.
        QApplication::processEvents();
        EXPECT_FALSE(grid.IsActiveEditing()) << row;
    }
    // A button's action chosen: the cell clicked, F2 opens its list, the arrow keys pick.
    static void ChooseAction(PdGridControl& grid, int row, int nDown)
    {
        // nDown counts from the first entry of the list: 0 picks the first, 1 the second. Home is
        // pressed first, so the result does not depend on the action the cell had before.
        ClickCell(grid, row, CTDPanelButtonData::COL_ACTION);
        QTest::keyClick(grid.GetView(), Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(grid.GetActiveEditor());
        ASSERT_NE(combo, nullptr) << row;
        QWidget* list = combo->view();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < nDown; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // The first Return takes the entry in the open list, the second, sent to the combo box,
        // ends the editing of the cell. The check below shows whether the grid has left its edit
        // mode.
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(combo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(grid.IsActiveEditing()) << row;
    }
    // The value stored with the chosen entry, not its text, so the checks do not depend on the
    // wording. A missing combo box gives -1, which matches none of the values compared with it.
    static int ItemDataOf(QWidget* dialog, int id)
    {
        auto* combo = Child<QComboBox>(ActivePage(dialog), id);
        return combo ? combo->currentData().toInt() : -1;
    }
    // The alarm editor and the screen editor are both driven through this common base class, so
    // the cell and caret helpers serve either of them.
    static Editor& EditorOf(QWidget* d) { return *dynamic_cast<Editor*>(CWnd::FromWidget(d)); }
    // The cells have consecutive control ids from IDC_CELL0, so cell 20 is IDC_CELL0 + 20.
    static QLineEdit* CellOf(QWidget* d, int i) { return Child<QLineEdit>(d, Editor::IDC_CELL0 + i); }
    // Types into the focused cell of a message editor, key by key.
    static void TypeCells(QWidget* d, const char* text)
    {
        // The focus is asked for before each key, because a typed character can move it to the
        // next cell. The caller puts the focus on the first cell.
        for (const char* p = text; *p; ++p)
        {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, *p);
        }
    }
    // The key goes to whatever widget has the focus, not to the dialog passed in. A test that
    // changes the cell first sets the focus or clicks the cell.
    static void Key(QWidget* /*d*/, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    // The references of the stored displays, copied into a vector so that size() and indexing can
    // be checked directly. A result of 0 from the program's functions means success throughout
    // these tests.
    std::vector<EXTDQ3ConfigReference> Stored()
    {
        EXTDQ3ConfigReferenceArray refs;
        EXPECT_EQ(WIZ_FindTDQ3Configurations(refs), 0);
        std::vector<EXTDQ3ConfigReference> out;
        for (int i = 0; i < refs.GetSize(); ++i)
            out.push_back(refs[i]);
        return out;
    }
    // The stored display of the reference, read back from the project.
    EX_TDQ3WizardConfiguration ReadBack(const EXTDQ3ConfigReference& reference, PdTextDisplayConfiguration& common)
    {
        // Reading takes two steps: the stored record is read into the common part, then the text
        // display's own settings are decoded from it. The common part goes back to the caller as
        // well, because some tests read the starting address from it.
        EX_TDQ3WizardConfiguration display;
        EXPECT_EQ(WIZ_ReadTDQ3Configuration(reference, common), 0);
        EXPECT_TRUE(PdReadTextDisplayKind(common, display));
        return display;
    }
    static std::string CellText(const EX_TDQ3Message& message, int from, int count)
    {
        std::string text;
        for (int i = from; i < from + count; ++i)
            text += message.GetTextAsString(i).GetString();
        return text;
    }

    // Step 0 from the introduction to the step completion page: a TD Q3C, password 12.
    // The display stored before, if any, deleted on the introduction page.
    void DeleteStoredDisplay()
    {
        // With nothing stored the wizard is not opened at all, so the helper can be called at the
        // start of a round whatever the one before left behind.
        if (Stored().empty())
            return;
        EXPECT_EQ(Run(7009,
                      [this](QWidget* dialog)
                      {
                          // The question appears inside the click on the delete button, so its
                          // answer is queued first.
                          m_answers.push_back(IDYES);
                          Click(ActivePage(dialog), TDQ3WizIntroductionPage::IDC_DELETE);
                          // The deletion takes effect at once and not on Finish, so leaving by
                          // Cancel does not bring the display back; the caller's check below
                          // relies on that.
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_TRUE(Stored().empty());
    }
    // The basic setup step of a new display of the model of that radio button (a TD Q3C
    // when none is chosen); the models with message fonts show their font page.
    void BasicSetup(QWidget* dialog, int nModelRadio = 0, bool bFontPage = false)
    {
        // The helper expects the wizard on its introduction page and leaves it on the step
        // completion page: 703, 722, 704, 706, then 860 where the model has it, 707 and 30727.
        // Each page number is checked, so a refused Next is reported at the page where it
        // happened.
        ASSERT_EQ(ActiveTemplate(dialog), 703u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 722u);
        EXPECT_TRUE(Checked(dialog, TDQ3WizSelectVersionPage::IDC_V2)) << "a new display is a TD Q3C";
        // 0 stands for no choice, in which case the page keeps the model it proposes.
        if (nModelRadio != 0)
            Choose(ActivePage(dialog), nModelRadio);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 704u);
        // The password proposed for a new display is 9173. The 12 typed over it is stored with
        // leading zeros to four digits, so the tests read back 0012.
        EXPECT_EQ(Text(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD), "9173");
        Type(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD, "12");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 706u);
        Next(dialog);
        // The caller has to know whether its model shows the font page. A wrong flag fails on the
        // next page check and does not skip the page silently.
        if (bFontPage)
        {
            ASSERT_EQ(ActiveTemplate(dialog), 860u);
            Next(dialog);
        }
        ASSERT_EQ(ActiveTemplate(dialog), 707u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 30727u);
    }
    // From the introduction through the first-generation pages to the message page: the number
    // of messages and their length, the double-byte code page or the page's default, and the
    // three blocks' start bytes (a start byte other than 0 is not asked about the pointer).
    void ToFirstGenerationMessages(QWidget* dialog, const char* count, bool bLong, bool bDoubleByte, const char* start,
                                   const char* enables, const char* messages)
    {
        // The helper starts on the introduction page and passes 722, 323 to 327 and then the
        // message page. It takes the address texts as typed, so the byte offsets have to suit the
        // count and length chosen with them.
        Next(dialog);
        Choose(ActivePage(dialog), TDQ3WizSelectVersionPage::IDC_V0);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 323u);
        if (bDoubleByte)
        {
            auto* list = Child<QComboBox>(ActivePage(dialog), CTDQ3Languages::IDC_CODEPAGES);
            // findData gives -1 for a missing entry, and setting that index would leave the list
            // without a choice. The check stops the helper first.
            ASSERT_GE(list->findData(TD_CODEPAGE_MBCS), 0) << "a new display offers the double-byte code page";
            list->setCurrentIndex(list->findData(TD_CODEPAGE_MBCS));
        }
        // The three pages are passed with what they show; the code page set above is taken over on
        // the way out of 323.
        for (UINT t : {323u, 324u, 325u})
        {
            ASSERT_EQ(ActiveTemplate(dialog), t);
            Next(dialog);
        }
        ASSERT_EQ(ActiveTemplate(dialog), 326u);
        Type(dialog, CTDQ3MessageLengthAndCount::IDC_COUNT, count);
        Choose(ActivePage(dialog),
               bLong ? CTDQ3MessageLengthAndCount::IDC_LONG : CTDQ3MessageLengthAndCount::IDC_SHORT);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 327u);
        Type(dialog, CTDQ3SpecifyAddresses::IDC_START, start);
        Type(dialog, CTDQ3SpecifyAddresses::IDC_ENABLES, enables);
        Type(dialog, CTDQ3SpecifyAddresses::IDC_MESSAGES, messages);
        // With a start byte other than 0 an answer of No is queued for the question that Next then
        // asks. With start 0 nothing is queued, since an answer left over would be given to some
        // later question.
        if (std::string(start) != "0")
            m_answers.push_back(IDNO);
        Next(dialog);
        // The code page decides the message page: 276 for double-byte text, 328 for single-byte
        // text.
        ASSERT_EQ(ActiveTemplate(dialog), bDoubleByte ? 276u : 328u);
        // The callers go on with keys and clicks on the cells, which need the wizard to be the
        // active window.
        ShowAndActivate(dialog);
    }
    // From the step completion page through the allocation page to Finish.
    void AllocateAndFinish(QWidget* dialog, bool bAskPointer)
    {
        // Expects the step completion page and passes 641 and 523. The No is queued only on
        // request: a display that starts at the first byte raises no question about the pointer,
        // and an unused answer would stay in the queue.
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 641u);
        if (bAskPointer)
            m_answers.push_back(IDNO);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        EXPECT_EQ(Text(dialog, CWizardCompletionPage::IDC_NAME), "TD Q3C") << "the model names a new display";
        Finish(dialog);
    }
};

// One display through its whole life in three runs of the wizard. Each run starts from what the
// one before left in the project, so the order of the blocks matters.
TEST_F(TextDisplayWizard, NewDisplayStoredEditedDeleted)
{
    Start();
    ASSERT_TRUE(Stored().empty());
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      BasicSetup(dialog);
                      AllocateAndFinish(dialog, false);
                  }),
              ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    // A hard stop and not a mere failure, because the first reference is used right below. The
    // tests here check the count before they read refs[0].
    ASSERT_EQ(refs.size(), 1u);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_EQ(display.GetHardwareVersion(), 2);
    EXPECT_EQ(display.GetPasswordString(), CString("0012"));
    EXPECT_TRUE(UnitExists(display.GetControlSubroutineName().GetString())) << display.GetControlSubroutineName();
    // The starting address is remembered so that the second run can show that an edit leaves the
    // block where it was.
    const DWORD start = common.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the stored display is chosen, its password shown and changed in place.
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 703u);
                      // Delete is available because a display is stored, and the first generation
                      // cannot be chosen on the next page, since it is stored in another form than
                      // the later models.
                      EXPECT_TRUE(Enabled(dialog, TDQ3WizIntroductionPage::IDC_DELETE));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 722u);
                      EXPECT_FALSE(Enabled(dialog, TDQ3WizSelectVersionPage::IDC_V0));
                      Next(dialog);
                      // The stored password comes back with its leading zeros, not as the 12 that
                      // was typed.
                      EXPECT_EQ(Text(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD), "0012");
                      Type(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD, "4321");
                      // The three steps lead from the password page through 706 and 707 to the
                      // step completion page.
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      Next(dialog);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    refs = Stored();
    // Exactly one reference: a second one would mean that the edit had stored a copy beside the
    // old display.
    ASSERT_EQ(refs.size(), 1u) << "edited in place";
    PdTextDisplayConfiguration edited;
    display = ReadBack(refs[0], edited);
    EXPECT_EQ(display.GetPasswordString(), CString("4321"));
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    ExpectCompilesClean();

    // Delete on the introduction page: the display and what it generated go at once.
    const CString control = display.GetControlSubroutineName();
    // The name of the control subroutine was read out beforehand, because after the deletion there
    // is no display left to ask for it.
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      m_answers.push_back(IDYES);
                      Click(ActivePage(dialog), TDQ3WizIntroductionPage::IDC_DELETE);
                      EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), TDQ3WizIntroductionPage::IDC_LIST)->isVisible());
                      // Next compiles the project, whose data page is gone, and prepares a new display.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 722u);
                      // The wizard no longer treats its data as an existing display, so going on
                      // would create a new one.
                      EXPECT_FALSE(Sheet(dialog).Common().IsExistingConfig());
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // The wizard was cancelled, yet the display and its subroutine stay gone.
    EXPECT_TRUE(Stored().empty());
    EXPECT_FALSE(UnitExists(control.GetString()));
    ExpectCompilesClean();
}

// The wizard is opened once for each page, walked to that page and cancelled there; the saved
// project must then be the same byte for byte.
TEST_F(TextDisplayWizard, CancelLeavesProject)
{
    Start();
    // The project is compiled before the bytes are taken, so that the reference state is the
    // compiled one and a compile at the start of the wizard makes no difference in the comparison.
    const std::string before = CompiledProjectBytes();
    // Cancel on each page of the first step, with the wizard's question answered Yes.
    for (UINT stop : {703u, 722u, 704u, 706u, 707u, 30727u, 641u, 523u})
    {
        EXPECT_EQ(Run(7009,
                      [this, stop](QWidget* dialog)
                      {
                          // The walk ends on the page where Cancel is to be tested. For 703 the
                          // loop body does not run at all.
                          while (ActiveTemplate(dialog) != stop)
                          {
                              const UINT at = ActiveTemplate(dialog);
                              // A password is typed on the way past this page, so that for the
                              // pages after it there is a change that Cancel has to drop.
                              if (at == 704u)
                                  Type(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD, "77");
                              Next(dialog);
                              // A page that refuses Next would keep the loop going for ever; the
                              // check leaves the script as soon as the page does not change.
                              ASSERT_NE(ActiveTemplate(dialog), at) << "stuck on " << at;
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL)
            << stop;
        EXPECT_EQ(SavedBytes(), before) << "cancelled on page " << stop;
    }
}

// Moves back and forth between the pages to show that each choice is carried over into the
// wizard's display, then has the button page refuse an empty name. The run ends in Cancel, so
// nothing may be stored.
TEST_F(TextDisplayWizard, PanelOptionsRefuseAndKeep)
{
    Start();
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 704u);
                      // Protection off stores the default password; on again shows it.
                      Click(ActivePage(dialog), TDQ3WizEnableMenusPage::IDC_PASSWORD_ON);
                      // Without protection the password field is hidden, not just disabled.
                      EXPECT_FALSE(
                          Child<QWidget>(ActivePage(dialog), TDQ3WizEnableMenusPage::IDC_PASSWORD)->isVisible());
                      Next(dialog);
                      // The page hands its fields to the display when it is left, so the display
                      // is read after Next and not right after the click.
                      EXPECT_FALSE(Sheet(dialog).GetDisplay().IsPasswordEnabled());
                      EXPECT_EQ(Sheet(dialog).GetDisplay().GetPasswordString(), CString("9173"));
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 704u);
                      Click(ActivePage(dialog), TDQ3WizEnableMenusPage::IDC_PASSWORD_ON);
                      EXPECT_EQ(Text(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD), "9173");
                      // The TD Q1C hides the force and the other C menus.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 722u);
                      Choose(ActivePage(dialog), TDQ3WizSelectVersionPage::IDC_V3);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 704u);
                      // The options are hidden for this model, so they are looked up one by one;
                      // the id in the failure text tells which of them still shows.
                      for (int id : {TDQ3WizEnableMenusPage::IDC_FORCE, TDQ3WizEnableMenusPage::IDC_CARTRIDGE,
                                     TDQ3WizEnableMenusPage::IDC_MODE, TDQ3WizEnableMenusPage::IDC_EDITV})
                          EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), id)->isVisible()) << id;
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 706u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 860u) << "the TD Q1C with a single-byte code page";
                      Choose(ActivePage(dialog), TDWizSelectFontPage::IDC_LARGE);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 707u);
                      // The choice of the font page is visible in the display only once that page
                      // has been left.
                      EXPECT_EQ(Sheet(dialog).GetDisplay().GetTDQ1MessageFont(), TD_FONT_LARGE);
                      // An empty button name is refused with its message; the row is selected.
                      CTDPanelButtonGrid& grid = Sheet(dialog).m_Buttons.m_Grid;
                      ASSERT_GT(grid.GetRowCount(), 1);
                      // Row 2 gets the empty name, and the next click moves the current cell to
                      // row 1. Only then does the check for (2, 2) show that the page itself went
                      // to the faulty row.
                      TypeSymbol(grid, 2, "");
                      ClickCell(grid, 1, 2);
                      // Messages runs the action and gives back the texts of the boxes shown
                      // meanwhile. One box is expected: the page stops at the first fault.
                      const std::vector<std::string> texts = Messages([&] { Next(dialog); });
                      ASSERT_EQ(texts.size(), 1u);
                      EXPECT_EQ(texts[0], TextOf(18627));
                      EXPECT_EQ(CurrentCell(grid), std::make_pair(2, 2));
                      EXPECT_EQ(ActiveTemplate(dialog), 707u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(Stored().empty());
}

// The keypad page's grid as the user types into it: the buttons' labels read-only, a symbol
// typed and cut to the symbol length, an action picked from its list; a symbol that an alarm of
// the display uses is marked as soon as it is entered; each kind of bad symbol keeps the page
// with its message and the row current; Finish stores what was typed.
TEST_F(TextDisplayWizard, KeypadGridTypedAndChecked)
{
    Start();
    // The project gets a symbol "Pump" at M5.0 before the wizard runs. One of the refusals below
    // needs a name that the project's own symbol table already uses.
    Pd_ID table;
    ASSERT_EQ(TAB_Insert(3000, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "M5.0"), 0);
    // Builds the expected message from the program's own text and the name put into it, so the
    // test checks which message appears and does not repeat its wording.
    auto format = [](UINT id, const char* name)
    {
        CString text;
        text.Format(PdLoadText(id).GetString(), name);
        return std::string(text.GetString());
    };
    EXPECT_EQ(Run(7009,
                  [&, this](QWidget* dialog)
                  {
                      // Four steps with nothing changed: 703, 722, 704, 706 and then the keypad
                      // page 707.
                      for (int i = 0; i < 4; ++i)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 707u);
                      ShowAndActivate(dialog);
                      CTDQ3WizardSheet& sheet = Sheet(dialog);
                      CTDPanelButtonGrid& grid = sheet.m_Buttons.m_Grid;
                      EX_TDQ3WizardConfiguration& config = sheet.GetDisplay();
                      // The grid has one row for each set-bit button of the display, and at least
                      // three rows are needed by the checks that follow.
                      ASSERT_EQ(grid.GetRowCount(), config.GetNumSetBitButtons());
                      ASSERT_GE(grid.GetRowCount(), 3);
                      ASSERT_EQ(grid.GetColCount(), 3);
                      // Row 0 holds the headings, and their texts have consecutive ids: column 1
                      // is 18621 and column 3 is 18623.
                      for (int col = 1; col <= 3; ++col)
                          EXPECT_EQ(grid.GetValueRowCol(0, col).GetString(), TextOf(18620 + static_cast<UINT>(col)));
                      // Column 0 is the row heading and shows the row's number.
                      EXPECT_STREQ(grid.GetValueRowCol(3, 0).GetString(), "3");
                      // The grid counts its rows from 1 and the display its buttons from 0, so row
                      // 1 shows button 0.
                      for (int row = 1; row <= grid.GetRowCount(); ++row)
                          EXPECT_EQ(grid.GetValueRowCol(row, 1), config.GetSetBitButtonNameAt(row - 1)) << row;

                      // One row per button: the keys that move on do not add one at the end.
                      const int rows = grid.GetRowCount();
                      // The last cell of the last row is where a grid that grows while typing
                      // would add a row.
                      ClickCell(grid, rows, 3);
                      QTest::keyClick(grid.GetView(), Qt::Key_Down);
                      QTest::keyClick(grid.GetView(), Qt::Key_Tab);
                      EXPECT_EQ(grid.GetRowCount(), rows);
                      EXPECT_EQ(grid.GetRowCount(), config.GetNumSetBitButtons());

                      // The label takes no editing; a long symbol is cut to 23 characters.
                      ClickCell(grid, 1, 1);
                      QTest::keyClick(grid.GetView(), Qt::Key_F2);
                      EXPECT_FALSE(grid.IsActiveEditing()) << "the button's label is read-only";
                      TypeSymbol(grid, 1, "Fill_valve_of_the_second_tank");
                      // The typed name has 29 characters, and the first 23 of them, up to "secon",
                      // are kept. The display holds the cut name as soon as the cell is left,
                      // before the page is.
                      EXPECT_STREQ(config.GetSetBitButtonSymbolNameAt(0).GetString(), "Fill_valve_of_the_secon");
                      // Colour 68 is the text colour of a symbol without a clash, 80 that of a
                      // marked one. A cell without a colour of its own gives 0 here and so fails
                      // the check.
                      EXPECT_EQ(grid.ComposeStyle(1, 2).textColor.value_or(0), PdColor::GetColor(68));
                      // One key down picks the second entry, whose text is 18620. Row 2 takes the
                      // first entry, 18619, further down, so the two buttons end with different
                      // actions.
                      ChooseAction(grid, 1, 1);
                      EXPECT_EQ(config.GetSetBitButtonActionAt(0).GetString(), TextOf(18620));
                      EXPECT_EQ(grid.GetValueRowCol(1, 3).GetString(), TextOf(18620));
                      ChooseAction(grid, 2, 0);
                      EXPECT_EQ(config.GetSetBitButtonActionAt(1).GetString(), TextOf(18619));

                      // An alarm's symbol typed for a button: marked at once, before any check.
                      config.ValidateAndSetNumMessagePerSet(1);
                      // The alarm is put straight into the wizard's display, without a visit to
                      // the alarm step, so that a button's symbol has something to clash with.
                      config.GetMessageRefAt(0).ValidateAndSetSymbolicName("Alarm_a");
                      TypeSymbol(grid, 2, "Alarm_a");
                      EXPECT_EQ(grid.ComposeStyle(2, 2).textColor.value_or(0), PdColor::GetColor(80));
                      // Only the row with the clash is marked; the symbol in row 1 keeps its
                      // ordinary colour.
                      EXPECT_EQ(grid.ComposeStyle(1, 2).textColor.value_or(0), PdColor::GetColor(68));

                      // Each bad symbol: its message, the page stays, its row current.
                      const struct
                      {
                          // Each entry pairs a symbol with the message it must raise: one used by
                          // an alarm, an empty one, one from the project's symbol table and one
                          // that is an address.
                          const char* name;
                          std::string message;
                      } refusals[] = {{"Alarm_a", format(18628, "Alarm_a")},
                                      {"", TextOf(18627)},
                                      {"Pump", format(18186, "Pump")},
                                      {"I0.0", format(18187, "I0.0")}};
                      for (const auto& c : refusals)
                      {
                          TypeSymbol(grid, 2, c.name);
                          // The current cell is moved to row 1 before Next, so that finding it on
                          // row 2 afterwards proves that the page put it there.
                          ClickCell(grid, 1, 1);
                          EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{c.message}) << c.name;
                          EXPECT_EQ(ActiveTemplate(dialog), 707u) << c.name;
                          EXPECT_EQ(CurrentCell(grid), std::make_pair(2, 2)) << c.name;
                          // The symbol is still wrong after the refused Next, so Back raises the
                          // same single message and stays on the page too.
                          EXPECT_EQ(Messages([&] { Back(dialog); }), std::vector<std::string>{c.message})
                              << "Back checks too: " << c.name;
                          EXPECT_EQ(ActiveTemplate(dialog), 707u) << c.name;
                      }
                      // The alarm made for the clash is taken out again before the page is left
                      // with a good symbol, so the display is stored without it.
                      config.ValidateAndSetNumMessagePerSet(0);
                      TypeSymbol(grid, 2, "Drain");
                      EXPECT_TRUE(Messages([&] { Next(dialog); }).empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      AllocateAndFinish(dialog, false);
                  }),
              ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_STREQ(display.GetSetBitButtonSymbolNameAt(0).GetString(), "Fill_valve_of_the_secon");
    EXPECT_EQ(display.GetSetBitButtonActionAt(0).GetString(), TextOf(18620));
    // Row 2 held several refused names before this one. The last one typed is what reaches the
    // project.
    EXPECT_STREQ(display.GetSetBitButtonSymbolNameAt(1).GetString(), "Drain");
    EXPECT_EQ(display.GetSetBitButtonActionAt(1).GetString(), TextOf(18619));
    ExpectCompilesClean();
}

// The custom keypad of the keypad page: Next refused while no file is loaded; the file dialog
// opens in the keypad editor's projects folder, or the program's project folder without the
// keypad editor; a file the model refuses leaves the buttons as they were; a good file
// replaces them; clearing the box asks, and No keeps the keypad. A TD Q3 3.0 offers no
// custom keypad.
TEST_F(TextDisplayWizard, KeypadCustomFile)
{
    Start();
    // Writes a keypad file into the test's folder. The files differ in their version mark only, so
    // a refusal can have no other cause than that mark.
    auto write = [this](const char* name, const char* version)
    {
        const std::string path = (m_dir / name).string();
        const std::vector<BYTE> bytes = keypadfile::File("TQ3", version, keypadfile::SampleKeys(), {}, nullptr, 0);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return CString(path.c_str());
    };
    const CString good = write("good.tq3", "R01.00");
    const CString newer = write("newer.tq3", "R01.01");
    std::vector<std::string> folders;
    ZelFileDialogRunner fixture = ZelSetFileDialogRunner(
        [&](ZelFileRequest& request)
        {
            folders.emplace_back(request.initialFolder.GetString());
            EXPECT_STREQ(request.defaultExt.GetString(), "tq3");
            // With no file queued the dialog counts as cancelled, so an unexpected opening does
            // not end in a file being loaded.
            if (m_files.empty())
                return IDCANCEL;
            request.path = m_files.front();
            m_files.pop_front();
            return IDOK;
        });
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    const std::string projects = machine->m_Product.m_Version.m_General.m_Paths.m_Projects.GetValue().GetString();
    // The question's box with its answer; the texts of the boxes shown.
    auto answered = [this](int answer, const std::function<void()>& action)
    {
        // The boxes are cleared first, so the texts given back belong to this action alone. The
        // answers are cleared after it, so an answer that was not asked for cannot reach a later
        // question.
        m_boxes.clear();
        m_answers.push_back(answer);
        action();
        m_answers.clear();
        std::vector<std::string> texts;
        for (const shelltest::Box& box : m_boxes)
            texts.emplace_back(box.text.GetString());
        return texts;
    };
    EXPECT_EQ(
        Run(7009,
            [&, this](QWidget* dialog)
            {
                for (int i = 0; i < 4; ++i)
                    Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 707u);
                CTDQ3WizardSheet& sheet = Sheet(dialog);
                CTDPanelButtonGrid& grid = sheet.m_Buttons.m_Grid;
                EX_TDQ3WizardConfiguration& config = sheet.GetDisplay();
                QWidget* page = ActivePage(dialog);
                auto shown = [page](int id) { return Child<QWidget>(page, id)->isVisible(); };
                // The number of buttons on the model's own keypad, the value that the grid has to
                // return to after a refused file and after the custom keypad is given up.
                const int standard = grid.GetRowCount();
                ASSERT_EQ(standard, config.GetNumSetBitButtons());
                EXPECT_FALSE(shown(TDQ3WizConfigureButtons::IDC_SELECT));
                Click(page, TDQ3WizConfigureButtons::IDC_CUSTOM);
                EXPECT_TRUE(shown(TDQ3WizConfigureButtons::IDC_SELECT));
                // Ticking the box alone is not enough: as long as no file is loaded, the page
                // keeps the user with a message.
                EXPECT_EQ(Messages([&] { Next(dialog); }), std::vector<std::string>{TextOf(18626)});
                EXPECT_EQ(ActiveTemplate(dialog), 707u);

                // A newer keypad file: refused, the box cleared, the buttons kept.
                m_files.push_back(newer);
                EXPECT_EQ(Messages([&] { Click(page, TDQ3WizConfigureButtons::IDC_SELECT); }),
                          std::vector<std::string>{TextOf(18630)});
                // There was no custom keypad before, so the refusal goes all the way back: box
                // cleared, select button hidden, standard rows in the grid.
                EXPECT_FALSE(config.GetUseCustomPanel());
                EXPECT_FALSE(Checked(dialog, TDQ3WizConfigureButtons::IDC_CUSTOM));
                EXPECT_FALSE(shown(TDQ3WizConfigureButtons::IDC_SELECT));
                EXPECT_EQ(grid.GetRowCount(), standard);

                // The keypad editor installed: its projects folder; a good file loads.
                std::filesystem::create_directories(m_dir / "padwright" / "Projects");
                // The keypad editor's folder is found through the registry entry written here. The
                // Projects folder below it was created just before, since a missing folder is not
                // offered.
                machine->m_Product.WriteStringValue("Software\\Halvren\\Brunnel\\TD Padwright", "Path",
                                                    CString((m_dir / "padwright").string().c_str()));
                Click(page, TDQ3WizConfigureButtons::IDC_CUSTOM);
                m_files.push_back(good);
                Click(page, TDQ3WizConfigureButtons::IDC_SELECT);
                ASSERT_TRUE(config.GetUseCustomPanel());
                // The keys of the sample file include four set-bit buttons, and the grid now shows
                // those in place of the model's.
                ASSERT_EQ(grid.GetRowCount(), 4) << "the keypad's set-bit buttons";
                EXPECT_STREQ(grid.GetValueRowCol(1, 1).GetString(), "K1");
                // Only a folder that exists: a missing one would give the dialog its
                // name as the file name.
                const std::string first =
                    QDir(QString::fromStdString(projects)).exists() ? projects : QDir::homePath().toStdString();
                // The dialog was opened twice: first without the keypad editor, then with it. The
                // two recorded folders show that the change in the registry is seen within the
                // same run of the wizard.
                EXPECT_EQ(folders, (std::vector<std::string>{first, (m_dir / "padwright" / "Projects").string()}));
                // A symbol of the user's own is typed, so that the check after No can tell a
                // keypad left alone from one loaded afresh.
                TypeSymbol(grid, 1, "Key_one");

                // Clearing the box: No keeps the keypad, Yes goes back to the model's.
                EXPECT_EQ(answered(IDNO, [&] { Click(page, TDQ3WizConfigureButtons::IDC_CUSTOM); }),
                          std::vector<std::string>{TextOf(18629)});
                // The click has already cleared the box when the question appears, so No must tick
                // it again as well as keep the keypad.
                EXPECT_TRUE(Checked(dialog, TDQ3WizConfigureButtons::IDC_CUSTOM));
                EXPECT_TRUE(config.GetUseCustomPanel());
                EXPECT_EQ(grid.GetRowCount(), 4);
                EXPECT_STREQ(grid.GetValueRowCol(1, 2).GetString(), "Key_one");
                // The same question answered with Yes: the grid returns to the number of rows
                // noted at the start.
                EXPECT_EQ(answered(IDYES, [&] { Click(page, TDQ3WizConfigureButtons::IDC_CUSTOM); }),
                          std::vector<std::string>{TextOf(18629)});
                EXPECT_FALSE(config.GetUseCustomPanel());
                EXPECT_EQ(grid.GetRowCount(), standard);
                EXPECT_FALSE(shown(TDQ3WizConfigureButtons::IDC_SELECT));

                // The TD Q3 3.0: the button-press icon, no custom keypad.
                while (ActiveTemplate(dialog) != 722u)
                {
                    const UINT at = ActiveTemplate(dialog);
                    Back(dialog);
                    // A page that refuses to be left would keep this loop running; the check ends
                    // the script in that case.
                    ASSERT_NE(ActiveTemplate(dialog), at) << "stuck on " << at;
                }
                Choose(ActivePage(dialog), TDQ3WizSelectVersionPage::IDC_V1);
                while (ActiveTemplate(dialog) != 707u)
                {
                    const UINT at = ActiveTemplate(dialog);
                    Next(dialog);
                    ASSERT_NE(ActiveTemplate(dialog), at) << "stuck on " << at;
                }
                page = ActivePage(dialog);
                EXPECT_TRUE(shown(TDQ3WizConfigureButtons::IDC_ICON));
                EXPECT_FALSE(shown(TDQ3WizConfigureButtons::IDC_GROUP));
                EXPECT_FALSE(shown(TDQ3WizConfigureButtons::IDC_CUSTOM));
                Cancel(dialog);
            }),
        IDCANCEL);
    ZelSetFileDialogRunner(fixture);
    EXPECT_TRUE(Stored().empty());
}

// The keypad editor installed in a folder beyond ASCII ("Anlage Süd"): the program's own file
// dialog opens in its projects folder, and a keypad file chosen there loads.
TEST_F(TextDisplayWizard, KeypadFileInAFolderBeyondAscii)
{
    Start();
    // The two bytes are the letter u with two dots in UTF-8. The literal is split before the "d"
    // because a hex escape takes in all the hex digits that follow it: written in one piece, the
    // "d" would become part of the escape.
    const std::filesystem::path editor = m_dir /
                                         "Anlage S\xC3\xBC"
                                         "d" /
                                         "Padwright";
    const std::filesystem::path projects = editor / "Projects";
    std::filesystem::create_directories(projects);
    const std::filesystem::path keypad = projects / "Tafel f\xC3\xBC"
                                                    "r Kessel.tq3";
    {
        const std::vector<BYTE> bytes = keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(), {}, nullptr, 0);
        // Binary mode matters, as a text stream may change line-end bytes on some platforms and so
        // damage the file.
        std::ofstream out(keypad, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    machine->m_Product.WriteStringValue("Software\\Halvren\\Brunnel\\TD Padwright", "Path",
                                        CString(editor.string().c_str()));
    const ZelFileDialogRunner fixture = ZelSetFileDialogRunner({});
    QString openedIn;
    EXPECT_EQ(Run(7009,
                  [&, this](QWidget* dialog)
                  {
                      for (int i = 0; i < 4; ++i)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 707u);
                      CTDQ3WizardSheet& sheet = Sheet(dialog);
                      EX_TDQ3WizardConfiguration& config = sheet.GetDisplay();
                      QWidget* page = ActivePage(dialog);
                      Click(page, TDQ3WizConfigureButtons::IDC_CUSTOM);
                      // The file dialog is now a real Qt dialog, so it is driven by a queued
                      // script like the wizard's other dialogs and not through m_files.
                      m_dialogs.push_back(
                          [&](QWidget* w)
                          {
                              auto* files = qobject_cast<QFileDialog*>(w);
                              EXPECT_NE(files, nullptr);
                              // A lambda that returns a value cannot use ASSERT, which returns
                              // nothing. The pattern here is an EXPECT followed by a return of
                              // IDCANCEL.
                              if (!files)
                                  return IDCANCEL;
                              // The folder is read before the file is selected, since selecting a
                              // full path may change the dialog's directory.
                              openedIn = files->directory().absolutePath();
                              files->selectFile(QString::fromStdString(keypad.string()));
                              // accept is protected in QFileDialog but public in QDialog, hence
                              // the cast. The call is virtual, so the file dialog's own version
                              // still runs and checks the chosen file.
                              static_cast<QDialog*>(files)->accept();
                              return files->result();
                          });
                      Click(page, TDQ3WizConfigureButtons::IDC_SELECT);
                      // An empty queue shows that the dialog really opened and used the script.
                      // Without this check a click that did nothing would be noticed only through
                      // its effects.
                      EXPECT_TRUE(m_dialogs.empty());
                      // The text after the check is evaluated only when the check fails, so
                      // front() is not called on an empty list.
                      EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
                      ASSERT_TRUE(config.GetUseCustomPanel());
                      // The stored file name must be the same bytes as the path in the test, so
                      // the letter beyond ASCII has survived the way through Qt's strings and
                      // back.
                      EXPECT_STREQ(config.GetCustomPanelFileName().GetString(), keypad.string().c_str());
                      EXPECT_EQ(sheet.m_Buttons.m_Grid.GetRowCount(), 4) << "the keypad's set-bit buttons";
                      Cancel(dialog);
                  }),
              IDCANCEL);
    ZelSetFileDialogRunner(fixture);
    EXPECT_EQ(openedIn, QString::fromStdString(projects.string()));
}

// A keypad file the model refuses after a good one: the good keypad stays whole (the box
// ticked, its buttons and symbols in the grid, the message saying so) whether the file is
// damaged or drawn for another display, and Finish stores that keypad with its Shift. The
// file dialog opens in the keypad editor's own projects folder, with no name proposed.
TEST_F(TextDisplayWizard, KeypadRefusedFileKeepsTheKeypad)
{
    Start();
    DeleteStoredDisplay();
    // Writes a sample keypad under the given tag. A cut other than 0 shortens the file to that
    // many bytes: 60 leaves a beginning without the rest, which is the damaged file below.
    auto write = [this](const char* name, const char* tag, std::size_t cut = 0)
    {
        const std::string path = (m_dir / name).string();
        std::vector<BYTE> bytes = keypadfile::File(tag, "R01.00", keypadfile::SampleKeys(), {}, nullptr, 0);
        if (cut != 0)
            bytes.resize(cut);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return CString(path.c_str());
    };
    const CString good = write("good.tq3", "TDP");
    const CString damaged = write("damaged.tq3", "TDP", 60);
    const CString other = write("other.tq1", "TQ1");
    const std::filesystem::path keypads = m_dir / "keypads";
    std::filesystem::create_directories(keypads);
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    // This entry names the keypad editor's projects folder directly, unlike the installation path
    // that the tests before this one write.
    machine->m_Product.WriteStringValue("Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35\\General\\Paths",
                                        "Projects", CString(keypads.string().c_str()));
    std::vector<std::string> folders;
    std::vector<std::string> names;
    // Besides the folder, the proposed file name is recorded, since the dialog has to open with
    // none.
    ZelFileDialogRunner fixture = ZelSetFileDialogRunner(
        [&](ZelFileRequest& request)
        {
            folders.emplace_back(request.initialFolder.GetString());
            names.emplace_back(request.fileName.GetString());
            if (m_files.empty())
                return IDCANCEL;
            request.path = m_files.front();
            m_files.pop_front();
            return IDOK;
        });
    // The program's own dialog comes back however the test ends.
    struct RunnerBack
    {
        ZelFileDialogRunner runner;
        // The destructor runs on each way out of the test, also when an ASSERT returns early, so
        // the recording dialog does not outlive the vectors it writes to.
        ~RunnerBack() { ZelSetFileDialogRunner(std::move(runner)); }
    } back{std::move(fixture)};
    EXPECT_EQ(
        Run(7009,
            [&, this](QWidget* dialog)
            {
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 722u);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 704u);
                Next(dialog);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 707u);
                CTDQ3WizardSheet& sheet = Sheet(dialog);
                CTDPanelButtonGrid& grid = sheet.m_Buttons.m_Grid;
                EX_TDQ3WizardConfiguration& config = sheet.GetDisplay();
                QWidget* page = ActivePage(dialog);
                ASSERT_EQ(grid.GetRowCount(), 8) << "the TD Q3C's standard keypad";
                // The standard keypad has a Shift button, and so does the sample file. Both are
                // checked because a refused file must not lose this flag.
                ASSERT_TRUE(config.PanelHasShiftButton());

                // The box and the select button from the keyboard.
                auto* box = Child<QAbstractButton>(page, TDQ3WizConfigureButtons::IDC_CUSTOM);
                box->setFocus();
                // Space on the focused box and on the button below does what a click does; this
                // test covers the way with the keyboard.
                QTest::keyClick(box, Qt::Key_Space);
                ASSERT_TRUE(box->isChecked());
                auto* select = Child<QAbstractButton>(page, TDQ3WizConfigureButtons::IDC_SELECT);
                ASSERT_TRUE(select->isVisible());
                m_files.push_back(good);
                select->setFocus();
                QTest::keyClick(select, Qt::Key_Space);
                ASSERT_TRUE(config.GetUseCustomPanel());
                ASSERT_EQ(grid.GetRowCount(), 4);
                // A symbol typed by the user stands for the changes made since the file was
                // loaded. It has to survive both refusals.
                TypeSymbol(grid, 1, "Key_one");

                // This sentence is added to a refusal when a good keypad is already loaded; it
                // begins with a blank because it follows the first message directly.
                const std::string kept = TextOf(18641);
                EXPECT_EQ(kept, " The keypad chosen before stays in use.");
                // A result of 0 from find means that the text begins with these words. The rest of
                // it has a place for the model's name, which is filled in below.
                EXPECT_EQ(TextOf(18640).find("The keypad file was drawn for another text display"), 0u);
                CString otherFamily;
                otherFamily.Format(TextOf(18640).c_str(), sheet.Model().GetString());
                // A damaged file, then one drawn for a TD Q1C: refused with their messages;
                // the good keypad stays.
                const struct
                {
                    // A refused file with the whole message expected for it, the reason followed
                    // by the sentence about the keypad that stays.
                    CString path;
                    std::string message;
                } refused[] = {{damaged, TextOf(18630) + kept}, {other, std::string(otherFamily.GetString()) + kept}};
                for (const auto& r : refused)
                {
                    // The trace adds the file's path to the failures inside the loop, so it is
                    // clear which of the two files caused them.
                    SCOPED_TRACE(r.path.GetString());
                    m_files.push_back(r.path);
                    EXPECT_EQ(Messages([&] { Click(page, TDQ3WizConfigureButtons::IDC_SELECT); }),
                              std::vector<std::string>{r.message});
                    EXPECT_TRUE(config.GetUseCustomPanel());
                    // The path of the good file is kept as well. A display that held the old
                    // buttons with the new path would be stored with a keypad that does not match
                    // its file.
                    EXPECT_STREQ(config.GetKeypadFilePath().GetString(), good.GetString());
                    EXPECT_TRUE(Checked(dialog, TDQ3WizConfigureButtons::IDC_CUSTOM));
                    EXPECT_TRUE(select->isVisible());
                    ASSERT_EQ(grid.GetRowCount(), 4);
                    EXPECT_STREQ(grid.GetValueRowCol(1, 1).GetString(), "K1");
                    EXPECT_STREQ(grid.GetValueRowCol(1, 2).GetString(), "Key_one");
                    EXPECT_TRUE(config.PanelHasShiftButton());
                }
                // The folder for the pictures may not exist yet, and saving into a missing folder
                // would fail.
                QDir().mkpath(QStringLiteral(ZEL_SCREENSHOT_DIR));
                dialog->grab().save(QStringLiteral(ZEL_SCREENSHOT_DIR "/textdisplay-keypad-kept.png"));
                // Three openings, for the good file, the damaged one and the one of another
                // display: each time the same folder and no proposed name.
                EXPECT_EQ(folders, std::vector<std::string>(3, keypads.string()));
                EXPECT_EQ(names, std::vector<std::string>(3, std::string()));

                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                AllocateAndFinish(dialog, false);
            }),
        ID_WIZFINISH);
    // From here on the stored display is checked, so the keypad kept in the wizard's memory must
    // also have gone through the encoder.
    const std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_TRUE(display.GetUseCustomPanel());
    EXPECT_STREQ(display.GetKeypadFilePath().GetString(), good.GetString());
    EXPECT_EQ(display.GetNumSetBitButtons(), 4);
    EXPECT_TRUE(display.PanelHasShiftButton());
    EXPECT_STREQ(display.GetSetBitButtonSymbolNameAt(0).GetString(), "Key_one");
    ExpectCompilesClean();

    // Without the keypad editor's folder, a saved project's folder; a folder that does not
    // exist is never offered.
    const std::filesystem::path saved = m_dir / "plant";
    std::filesystem::create_directories(saved);
    // Saving the project gives it a folder of its own, which is the next choice when the keypad
    // editor's folder cannot be used.
    ASSERT_EQ(PRJ_SaveAs((saved / "Plant.pdp").string().c_str()), 0);
    machine->m_Product.WriteStringValue("Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35\\General\\Paths",
                                        "Projects", CString((m_dir / "missing").string().c_str()));
    // The folders recorded in the first run are dropped, so the list at the end holds the openings
    // of the second run only.
    folders.clear();
    ZelSetFileDialogRunner(
        [&](ZelFileRequest& request)
        {
            folders.emplace_back(request.initialFolder.GetString());
            return IDCANCEL;
        });
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      for (int i = 0; i < 4; ++i)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 707u);
                      // The second run opens the stored display, so its custom keypad is already
                      // ticked and the select button can be clicked at once.
                      EXPECT_TRUE(Checked(dialog, TDQ3WizConfigureButtons::IDC_CUSTOM));
                      Click(ActivePage(dialog), TDQ3WizConfigureButtons::IDC_SELECT);
                      EXPECT_EQ(Sheet(dialog).GetDisplay().GetNumSetBitButtons(), 4)
                          << "a cancelled choice changes nothing";
                      Cancel(dialog);
                  }),
              IDCANCEL);
    machine->m_Product.WriteStringValue("Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35\\General\\Paths",
                                        "Projects", CString());
    // One opening, in the folder of the saved project: the missing keypad folder was passed over
    // and not handed to the dialog.
    EXPECT_EQ(folders, std::vector<std::string>{saved.string()});
}

// The alarm editor's cells as the user types into them: insert and overwrite, the caret keys,
// an icon, embedded data placed through its dialog and deleted again, copy and paste between
// alarms, and OK handing back the edited sets.
// The free cells have the display window's colour unless the machine's "ShowTDEditCells" is 1.
TEST_F(TextDisplayWizard, FreeCellsShownOnRequest)
{
    Start();
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    // Three values with the colour expected for each: 1 alone gives the other colour, and 2
    // behaves like 0, so the setting is compared with 1 and not just with zero.
    for (const auto& [value, colour] : {std::pair{0, "80e680"}, std::pair{1, "c8e680"}, std::pair{2, "80e680"}})
    {
        // The setting is written before the editor is created, so each round's editor finds the
        // value of its own round.
        machine->m_Product.m_Version.m_General.WriteIntValue("ShowTDEditCells", value);
        EX_TDQ3WizardConfiguration config;
        config.SetHardwareVersion(2);
        EX_TDQ3Message first;
        // The alarm needs a symbolic name of its own before it goes into the sets; the two zeros
        // place it in the first set as the first alarm.
        first.GenerateDefaultSymbol(0, 0);
        config.GetLanguageSets().AddMessage(first);
        TDQ3AlarmEditorDlg editor(config, config.GetLanguageSets(), nullptr);
        // DoModal returns only when the dialog is closed, so the script must be queued before it.
        // For the same reason the script may refer to local variables of this round.
        OnDialog(
            [&](QWidget* d)
            {
                ShowAndActivate(d);
                EXPECT_TRUE(CellOf(d, 0)->styleSheet().contains(QLatin1String(colour)))
                    << value << ": " << CellOf(d, 0)->styleSheet().toStdString();
                Click(d, Editor::IDC_CANCEL);
                return Result(d);
            });
        EXPECT_EQ(editor.DoModal(), IDCANCEL);
    }
    // The setting goes back to 0, so that the free cells have the window's colour again.
    machine->m_Product.m_Version.m_General.WriteIntValue("ShowTDEditCells", 0);
}

// One long session in a single dialog, where each step goes on from the cells and the caret that
// the step before left. A key added in the middle shifts the positions expected after it.
TEST_F(TextDisplayWizard, AlarmEditorKeys)
{
    Start();
    EX_TDQ3WizardConfiguration config;
    config.SetHardwareVersion(2);
    EX_TDQ3Message first;
    first.GenerateDefaultSymbol(0, 0);
    config.GetLanguageSets().AddMessage(first);
    ASSERT_EQ(config.GetNumberAlarmsPerSet(), 1);
    // The editor is given the display's sets, but the script reads them through the editor, which
    // works on a copy of its own until OK.
    TDQ3AlarmEditorDlg editor(config, config.GetLanguageSets(), nullptr);
    OnDialog(
        [&](QWidget* d)
        {
            ShowAndActivate(d);
            // The first alarm in the editor's own sets. The checks read the message here and not
            // only the cells on the screen.
            EX_TDQ3Message& alarm = editor.GetLanguageSets().GetMessageRefAt(0);
            EXPECT_EQ(QApplication::focusWidget(), CellOf(d, 0)) << "the caret starts on cell 0";
            EXPECT_EQ(editor.GetActualCells(), 40) << "two rows of 20 cells";
            EXPECT_EQ(Child<QLabel>(d, Editor::IDC_MODE)->text().toStdString(), "INS");
            TypeCells(d, "AB");
            // Two characters from cell 0 on give "AB" with a blank behind, and the caret stands on
            // 2.
            EXPECT_EQ(CellText(alarm, 0, 3), "AB ");
            EXPECT_EQ(editor.GetCaret(), 2);
            Key(d, Qt::Key_Home);
            EXPECT_EQ(editor.GetCaret(), 0);
            // In insert mode X at cell 0 pushes A and B one cell to the right, and the caret moves
            // to cell 1.
            TypeCells(d, "X");
            EXPECT_EQ(CellText(alarm, 0, 4), "XAB ") << "insert moves the row right";
            Key(d, Qt::Key_Insert);
            EXPECT_EQ(Child<QLabel>(d, Editor::IDC_MODE)->text().toStdString(), "OVR");
            // In overwrite mode Y takes the place of the A at cell 1. The caret is then at 2, so
            // the two Left keys below bring it back to 0.
            TypeCells(d, "Y");
            EXPECT_EQ(CellText(alarm, 0, 4), "XYB ") << "overwrite replaces the caret's character";
            Key(d, Qt::Key_Left);
            Key(d, Qt::Key_Left);
            EXPECT_EQ(editor.GetCaret(), 0);
            // Delete takes the X away and draws the rest of the row left, so "XYB" becomes "YB".
            Key(d, Qt::Key_Delete);
            EXPECT_EQ(CellText(alarm, 0, 3), "YB ");
            Key(d, Qt::Key_Backspace);
            EXPECT_EQ(CellText(alarm, 0, 3), "YB ") << "backspace on cell 0 does nothing";
            Key(d, Qt::Key_Down);
            // A row has 20 cells, so Down adds 20 to the caret and Up takes 20 off.
            EXPECT_EQ(editor.GetCaret(), 20);
            Key(d, Qt::Key_Up);
            EXPECT_EQ(editor.GetCaret(), 0);
            Key(d, Qt::Key_Return);
            EXPECT_EQ(editor.GetCaret(), 20) << "Enter goes to the next row's first cell";
            Key(d, Qt::Key_End);
            // End goes to the last cell of the caret's row, here 20 + 19 = 39, which is also the
            // last cell of the message.
            EXPECT_EQ(editor.GetCaret(), 39);
            TypeCells(d, "Z");
            EXPECT_EQ(CellText(alarm, 39, 1), "Z");
            EXPECT_EQ(editor.GetCaret(), 39) << "the last cell keeps the caret";
            // With no cell left to go to, Tab leaves the message for the name field.
            Key(d, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(d, Editor::IDC_NAME)) << "Tab on the last cell";
            // An icon at cell 5: two cells, read-only.
            CellOf(d, 5)->setFocus();
            // The icon covers cells 5 and 6, so the caret goes on to 7. One step to the left lands
            // on the icon, and Delete there removes it as a whole.
            Click(d, 4585);
            EXPECT_EQ(alarm.GetIconTypeAtMsgOffset(5), 7940);
            EXPECT_TRUE(CellOf(d, 6)->isReadOnly());
            EXPECT_EQ(editor.GetCaret(), 7);
            Key(d, Qt::Key_Left);
            Key(d, Qt::Key_Delete);
            EXPECT_EQ(alarm.GetIconTypeAtMsgOffset(5), 0) << "Delete on an icon removes it without a question";
            // Embedded data at cell 10, typed in lower case.
            CellOf(d, 10)->setFocus();
            // The inner dialog's script is queued from within the outer one, just before the click
            // that opens it. The dialog proposes a name of its own for the data.
            OnDialog(
                [&](QWidget* data)
                {
                    ShowAndActivate(data);
                    EXPECT_EQ(Child<QLineEdit>(data, InsertPLCDataDlg::IDC_NAME)->text().toStdString(), "Data_0");
                    QLineEdit* address = Child<QLineEdit>(data, InsertPLCDataDlg::IDC_ADDRESS);
                    address->setFocus();
                    address->selectAll();
                    QTest::keyClicks(address, QStringLiteral("v10.3"));
                    // A bit cannot be shown as a value, so v10.3 is refused with one message and
                    // the dialog stays open. The same field is then filled again.
                    const std::vector<std::string> refused = Messages([&] { Click(data, IDOK); });
                    EXPECT_EQ(refused.size(), 1u) << "a bit address is refused";
                    address->setFocus();
                    address->selectAll();
                    QTest::keyClicks(address, QStringLiteral("vd100"));
                    // The list of formats depends on the size of the address, so it is read after
                    // Tab has taken the focus out of the field.
                    QTest::keyClick(address, Qt::Key_Tab);
                    EXPECT_EQ(Child<QComboBox>(data, InsertPLCDataDlg::IDC_FORMAT)->count(), 3)
                        << "a double word offers real";
                    Click(data, IDOK);
                    return Result(data);
                });
            Click(d, Editor::IDC_DATA);
            ShowAndActivate(d);
            EXPECT_EQ(alarm.GetDataCount(), 1);
            EXPECT_EQ(alarm.GetDataRefAt(0).GetMessageOffset(), 10);
            // The address was typed in small letters and is shown in capitals.
            EXPECT_EQ(alarm.GetDataRefAt(0).RenderAddress(), CString("VD100"));
            // The data covers the four cells 10 to 13, which can no longer be typed into, and the
            // caret stands on 14, the first free cell behind them.
            for (int c = 10; c < 14; ++c)
                EXPECT_TRUE(CellOf(d, c)->isReadOnly()) << c;
            EXPECT_EQ(editor.GetCaret(), 14);
            // Typing onto the data does nothing; Delete asks, and No keeps it.
            CellOf(d, 11)->setFocus();
            TypeCells(d, "Q");
            EXPECT_EQ(alarm.GetDataCount(), 1);
            // Unlike an icon, embedded data is deleted only after a question. The answer No is
            // queued here, so the data count stays at 1.
            m_answers.push_back(IDNO);
            Key(d, Qt::Key_Delete);
            EXPECT_EQ(alarm.GetDataCount(), 1);
            // Copy, a new alarm, paste over it.
            Click(d, Editor::IDC_COPY);
            // Next on the last alarm adds a new one, so the count goes from 1 to 2 and the new
            // alarm is the current one.
            Click(d, Editor::IDC_NEXT);
            EXPECT_EQ(editor.GetLanguageSets().GetNumberAlarmsPerSet(), 2);
            EXPECT_EQ(editor.CurrentAlarm(), 1);
            // Pasting replaces the whole alarm and asks first. The text and the data are taken
            // over, but not the symbolic name, as two alarms must not share one.
            m_answers.push_back(IDYES);
            Click(d, Editor::IDC_PASTE);
            EX_TDQ3Message& second = editor.GetLanguageSets().GetMessageRefAt(1);
            EXPECT_EQ(CellText(second, 0, 2), "YB");
            EXPECT_EQ(second.GetDataCount(), 1);
            EXPECT_NE(second.GetSymbolicName(), editor.GetLanguageSets().GetMessageRefAt(0).GetSymbolicName())
                << "the pasted alarm gets a name of its own";
            Click(d, Editor::IDC_OK);
            return Result(d);
        });
    // The result is read after DoModal. The display passed in still has one alarm, because the
    // editor changed a copy that the caller may take or leave.
    ASSERT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(editor.GetLanguageSets().GetNumberAlarmsPerSet(), 2);
    EXPECT_EQ(config.GetNumberAlarmsPerSet(), 1) << "the caller's sets change only when it takes the copy";
}

// The whole wizard: the basic setup, an operator menu choice with a screen that shows a word,
// four alarms each with a value, and a second language set; stored, compiled, read back.
// For both models that a new display offers with menus and alarms in language sets.
TEST_F(TextDisplayWizard, MenuAlarmsAndLanguageSets)
{
    Start();
    for (const int model : {TDQ3WizSelectVersionPage::IDC_V2, TDQ3WizSelectVersionPage::IDC_V1})
    {
        // The trace names the model in each failure below, since the same code runs for both.
        SCOPED_TRACE(model);
        DeleteStoredDisplay();
        EXPECT_EQ(
            Run(7009,
                [this, model](QWidget* dialog)
                {
                    BasicSetup(dialog, model);
                    // The step for languages has nothing to translate while there are no messages,
                    // so its button is hidden. It is checked again after the alarms have been
                    // made.
                    EXPECT_FALSE(Sheet(dialog).IsStepVisible(3)) << "no messages yet: no language step";
                    Step(dialog, 1);
                    ASSERT_EQ(ActiveTemplate(dialog), 719u);
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 721u);
                    Type(dialog, TDQ3WizDefineMenuPage::IDC_CHOICE0, "Pumps");
                    // The field gets the focus back after typing, so the next click moves it out
                    // of the choice's text as a user's click would.
                    Child<QLineEdit>(ActivePage(dialog), TDQ3WizDefineMenuPage::IDC_CHOICE0)->setFocus();
                    // This script is for the screen editor, which opens from the button of the
                    // first choice. The text takes cells 0 to 4 and the value starts at cell 8.
                    OnDialog(
                        [this](QWidget* d)
                        {
                            ShowAndActivate(d);
                            TypeMessage(d, "Level", 8, "VW200");
                            Click(d, Editor::IDC_OK);
                            return Result(d);
                        });
                    // The choice has no screen yet, so the button asks before it makes one. The
                    // answer must be queued together with the script of the editor that opens
                    // after it.
                    m_answers.push_back(IDYES);
                    Click(ActivePage(dialog), TDQ3WizDefineMenuPage::IDC_SCREEN0);
                    ShowAndActivate(dialog);
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                    Step(dialog, 2);
                    ASSERT_EQ(ActiveTemplate(dialog), 718u);
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 731u);
                    OnDialog(
                        [this](QWidget* d)
                        {
                            ShowAndActivate(d);
                            const char* addresses[] = {"VW300", "VD310", "VB320", "VW330"};
                            for (int i = 0; i < 4; ++i)
                            {
                                // The first alarm exists when the editor opens; for the other
                                // three, Next on the last alarm adds one. The caret of a new alarm
                                // starts at cell 0, as TypeMessage requires.
                                if (i > 0)
                                {
                                    Click(d, Editor::IDC_NEXT);
                                    ShowAndActivate(d);
                                }
                                const std::string text = "Alarm" + std::to_string(i);
                                // "Alarm0" fills six cells, so four Right keys lead to cell 10.
                                // The four addresses are two words, a double word and a byte, so
                                // the sizes differ between the alarms.
                                TypeMessage(d, text.c_str(), 10, addresses[i]);
                            }
                            Click(d, Editor::IDC_OK);
                            return Result(d);
                        });
                    m_answers.push_back(IDYES); // the first alarm
                    Next(dialog);
                    // The alarm editor ran inside Next. The wizard is made the active window again
                    // before the clicks that follow.
                    ShowAndActivate(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                    ASSERT_TRUE(Sheet(dialog).IsStepVisible(3));
                    Step(dialog, 3);
                    ASSERT_EQ(ActiveTemplate(dialog), 720u);
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 710u);
                    auto* sets = Child<QComboBox>(ActivePage(dialog), TDQ3WizAddLanguageSetPage::IDC_SETS);
                    ASSERT_EQ(sets->count(), 2) << "one set and the new-set entry";
                    sets->setFocus();
                    // The second entry stands for a new set. It is chosen with the keyboard, as a
                    // user would do it, and the box for copying an existing set then appears.
                    QTest::keyClick(sets, Qt::Key_Down);
                    ASSERT_EQ(sets->currentIndex(), 1);
                    EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), TDQ3WizAddLanguageSetPage::IDC_COPY)->isVisible());
                    Next(dialog);
                    // Page 706 is used again, this time for the new set: here it also shows the
                    // field for the set's name.
                    ASSERT_EQ(ActiveTemplate(dialog), 706u);
                    ASSERT_TRUE(Child<QWidget>(ActivePage(dialog), TDQ3WizLocalizeDisplayPage::IDC_NAME)->isVisible());
                    Type(dialog, TDQ3WizLocalizeDisplayPage::IDC_NAME, "Second");
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 641u) << "the display grew";
                    Next(dialog);
                    ASSERT_EQ(ActiveTemplate(dialog), 523u);
                    Finish(dialog);
                }),
            ID_WIZFINISH);
        std::vector<EXTDQ3ConfigReference> refs = Stored();
        ASSERT_EQ(refs.size(), 1u);
        PdTextDisplayConfiguration common;
        EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
        ASSERT_EQ(display.GetNumberLanguageSets(), 2);
        EXPECT_EQ(display.GetLanguageSetNameAt(1), CString("Second"));
        // Only the first set was typed. The second was made as a copy, so both must hold the same
        // alarms, values, menu choice and screen.
        for (int set = 0; set < 2; ++set)
        {
            display.SetCurrentLanguageSet(set);
            ASSERT_EQ(display.GetNumberAlarmsPerSet(), 4) << set;
            for (int i = 0; i < 4; ++i)
            {
                const EX_TDQ3Message& alarm = display.GetMessageRefAt(i);
                EXPECT_EQ(CellText(alarm, 0, 6), "Alarm" + std::to_string(i)) << set << " " << i;
                ASSERT_EQ(alarm.GetDataCount(), 1) << set << " " << i;
                EXPECT_EQ(alarm.GetDataRefAt(0).GetMessageOffset(), 10);
            }
            // The two addresses are read from the last set looked at. VD310 belongs to alarm 1,
            // and alarm 2 has the byte VB320.
            EXPECT_EQ(display.GetMessageRefAt(1).GetDataRefAt(0).RenderAddress(), CString("VD310"));
            EXPECT_EQ(display.GetMessageRefAt(2).GetDataRefAt(0).GetDisplayFormat(), 4) << "a byte shows as a byte";
            EXTDOperatorMenu& menu = display.GetOperatorMenuRef();
            EXPECT_EQ(menu.GetAt(0).GetChoiceString(), CString("Pumps"));
            ASSERT_EQ(menu.GetAt(0).GetNumberTopicScreens(), 1);
            EXPECT_EQ(CellText(menu.GetAt(0).GetTopicScreenRefAt(0), 0, 5), "Level");
            EXPECT_EQ(menu.GetAt(0).GetTopicScreenRefAt(0).GetDataCount(), 1);
        }
        EXPECT_EQ(display.GetHardwareVersion(), model == TDQ3WizSelectVersionPage::IDC_V1 ? 1 : 2);
        EXPECT_TRUE(UnitExists(display.GetAlarmSubroutineName().GetString())) << display.GetAlarmSubroutineName();
        ExpectCompilesClean();
    }
}

// A display of each model walked through its basic setup to Finish; the project compiles. A
// new display offers versions 0 to 3; the TD Q5C models are chosen for a stored display, so
// the display of version 3 is edited in place into each of them.
TEST_F(TextDisplayWizard, EachModelCompiles)
{
    Start();
    // One round of the walk: the radio button to choose, the hardware version expected in the
    // project, whether the font page appears, whether a stored display is edited, and the picture
    // of the model.
    struct Case
    {
        int nRadio;
        int nVersion;
        bool bFontPage;
        bool bExisting;
        UINT nPicture;
    };
    // The order matters: the display made for version 3 stays in the project, is turned into
    // version 4 and then that one into version 5. A new case between them must leave a stored
    // display behind.
    const Case cases[] = {{TDQ3WizSelectVersionPage::IDC_V1, 1, false, false, 742},
                          {TDQ3WizSelectVersionPage::IDC_V2, 2, false, false, 743},
                          {TDQ3WizSelectVersionPage::IDC_V3, 3, true, false, 862},
                          {TDQ3WizSelectVersionPage::IDC_V4, 4, false, true, 864},
                          {TDQ3WizSelectVersionPage::IDC_V5, 5, false, true, 864}};
    for (const Case& c : cases)
    {
        if (!c.bExisting)
            DeleteStoredDisplay();
        // The state each case starts from is checked first, so a failed case before it shows here
        // and not somewhere inside the wizard.
        ASSERT_EQ(Stored().size(), c.bExisting ? 1u : 0u) << c.nVersion;
        EXPECT_EQ(Run(7009,
                      [&](QWidget* dialog)
                      {
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 722u);
                          EXPECT_EQ(Enabled(dialog, c.nRadio), true) << c.nVersion;
                          // The first generation can be chosen for a new display only.
                          EXPECT_EQ(Enabled(dialog, TDQ3WizSelectVersionPage::IDC_V0), !c.bExisting);
                          Choose(ActivePage(dialog), c.nRadio);
                          EXPECT_TRUE(insetpicture::Shows(dialog, TDQ3WizSelectVersionPage::IDC_PICTURE, c.nPicture))
                              << c.nVersion;
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 704u);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 706u);
                          Next(dialog);
                          if (c.bFontPage)
                          {
                              ASSERT_EQ(ActiveTemplate(dialog), 860u);
                              Next(dialog);
                          }
                          ASSERT_EQ(ActiveTemplate(dialog), 707u);
                          Next(dialog);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 641u);
                          // The question about the pointer is expected for a new display that does
                          // not start at VB0. The answer is queued under just this condition, so
                          // none is left over for the next model.
                          const bool ask =
                              !c.bExisting && Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS) != "VB0";
                          if (ask)
                              m_answers.push_back(IDNO);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 523u);
                          Finish(dialog);
                      }),
                  ID_WIZFINISH)
            << c.nVersion;
        std::vector<EXTDQ3ConfigReference> refs = Stored();
        ASSERT_EQ(refs.size(), 1u) << c.nVersion;
        PdTextDisplayConfiguration common;
        // The version is read back from the project, so the model must have been stored and not
        // just shown by the wizard.
        EXPECT_EQ(ReadBack(refs[0], common).GetHardwareVersion(), c.nVersion);
        ExpectCompilesClean();
    }
}

// Pictures of every page of a new display's walk, of the keypad page with a custom keypad
// and of the alarm editor over that keypad's panel.
TEST_F(TextDisplayWizard, PagesGolden)
{
    Start();
    // The keypad file for the pictures has a background image of 300 by 160 points, so the custom
    // keypad looks different from the standard one.
    const std::string keypad = (m_dir / "panel.tq3").string();
    {
        const std::vector<BYTE> background = keypadfile::Dib24(300, 160, 90);
        const std::vector<BYTE> bytes =
            keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(), {}, &background, 0xFFFFFF);
        std::ofstream out(keypad, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Pictures that differ are collected and not asserted one by one, so that a single run tells
    // how many pages have changed and the walk still goes on to its end.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(7009,
                  [&](QWidget* dialog)
                  {
                      // Takes the picture of the current page and checks the header picture on it.
                      // The number in the name is the page's template, which the script has to
                      // keep in step with its own moves.
                      auto shoot = [&](const char* name)
                      {
                          Shoot(dialog, std::string("textdisplay-page-") + name, failures);
                          EXPECT_TRUE(headerpicture::Shows(dialog, 740)) << "page " << name;
                      };
                      shoot("703");
                      EXPECT_TRUE(insetpicture::Shows(dialog, 3877, 378)) << "the compile notice's mark";
                      Next(dialog);
                      shoot("722");
                      Next(dialog);
                      shoot("704");
                      Next(dialog);
                      shoot("706");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 707u);
                      shoot("707");
                      Click(ActivePage(dialog), TDQ3WizConfigureButtons::IDC_CUSTOM);
                      m_files.push_back(CString(keypad.c_str()));
                      Click(ActivePage(dialog), TDQ3WizConfigureButtons::IDC_SELECT);
                      ASSERT_TRUE(Sheet(dialog).GetDisplay().GetUseCustomPanel()) << "the keypad file loads";
                      {
                          // A symbol used twice shows both rows marked; a second action.
                          CTDPanelButtonGrid& grid = Sheet(dialog).m_Buttons.m_Grid;
                          TypeSymbol(grid, 2, "K1");
                          ChooseAction(grid, 3, 1);
                          shoot("707-custom");
                          // The doubled symbol is only for the picture. It is replaced before
                          // Next, which would otherwise refuse the page.
                          TypeSymbol(grid, 2, "S_K1");
                      }
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      shoot("30727");
                      Step(dialog, 1);
                      shoot("719");
                      Next(dialog);
                      shoot("721");
                      Next(dialog);
                      Step(dialog, 2);
                      shoot("718");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 731u);
                      shoot("731");
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              TypeMessage(d, "Tank high", 12, "VW100");
                              // The dialog gets the size it asks for itself before it is taken, so
                              // the picture does not depend on how the window was opened.
                              d->resize(d->sizeHint());
                              QApplication::processEvents();
                              if (!sheetstest::MatchesGolden(d->grab().toImage(), "textdisplay-alarm-editor"))
                                  failures.push_back("textdisplay-alarm-editor");
                              Click(d, Editor::IDC_OK);
                              return Result(d);
                          });
                      m_answers.push_back(IDYES);
                      Next(dialog);
                      ShowAndActivate(dialog);
                      Step(dialog, 3);
                      shoot("720");
                      Next(dialog);
                      shoot("710");
                      Next(dialog);
                      shoot("706-set");
                      // Two steps, from the set's page to the step completion page and on to the
                      // allocation page.
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 641u);
                      shoot("641");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      shoot("523");
                      // The walk is only for the pictures, so it ends without storing anything.
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pictures differ, the first " << failures.front();
}

// A TD Q5C screen: the fonts button opens the row fonts; a large first row hides row 4 and
// the screen lays out one row less; the editor's OK hands back the screen with its fonts.
TEST_F(TextDisplayWizard, ScreenEditorRowFonts)
{
    Start();
    EX_TDQ3WizardConfiguration config;
    // Version 5 has rows of 24 cells and a font for each row, which the alarm editor test with its
    // 20 cells does not cover.
    config.SetHardwareVersion(5);
    EXTDLanguageSetArray& sets = config.GetLanguageSets();
    // A screen belongs to a choice of the menu, so the first choice gets a text and one screen.
    // The two zeros passed to the editor name that choice and that screen.
    sets.GetMenuRef().GetAt(0).ValidateAndSaveChoiceString("Pumps");
    sets.AddTopicScreenAt(0);
    TDScreenEditorDlg editor(config, sets, 0, 0, nullptr);
    OnDialog(
        [&](QWidget* d)
        {
            ShowAndActivate(d);
            EXPECT_EQ(editor.GetActualRows(), 4);
            // The rows start in the small font: 4 rows of 24 cells are 96, and cell 95 is the last
            // of them.
            EXPECT_EQ(editor.GetActualCells(), 96) << "four rows of 24 cells";
            EXPECT_FALSE(CellOf(d, 95)->isHidden());
            OnDialog(
                [&](QWidget* f)
                {
                    ShowAndActivate(f);
                    auto* first = Child<QComboBox>(f, TDQ5MessageFontsDlg::kLists[0]);
                    EXPECT_NE(first, nullptr);
                    if (!first)
                        return IDCANCEL;
                    first->setFocus();
                    // One key up reaches the first entry of the list, the large font. A large row
                    // takes the height of two, so the list of row 4 disappears and that of row 3
                    // can no longer be changed.
                    QTest::keyClick(first, Qt::Key_Up);
                    EXPECT_EQ(first->currentIndex(), 0);
                    EXPECT_TRUE(Child<QWidget>(f, TDQ5MessageFontsDlg::kLists[3])->isHidden()) << "row 4 is covered";
                    EXPECT_FALSE(Child<QWidget>(f, TDQ5MessageFontsDlg::kLists[2])->isEnabled());
                    Click(f, IDOK);
                    return Result(f);
                });
            Click(d, Editor::IDC_FONTS);
            ShowAndActivate(d);
            EXPECT_EQ(editor.GetCurrentMessage()->GetFontForRow(0), TD_FONT_LARGE);
            EXPECT_EQ(editor.GetActualRows(), 3);
            // A large row has 16 cells and the two others 24 each, which makes 64. The cells from
            // 64 to 95 are kept but hidden.
            EXPECT_EQ(editor.GetActualCells(), 16 + 24 + 24);
            EXPECT_TRUE(CellOf(d, 95)->isHidden()) << "the cells past the laid-out rows are hidden";
            Click(d, Editor::IDC_OK);
            return Result(d);
        });
    // The editor's copy of the sets is read after OK, so the fonts must have gone from the fonts
    // dialog into the screen.
    ASSERT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(editor.GetLanguageSets().GetMenuRef().GetAt(0).GetTopicScreenRefAt(0).GetFontForRow(0), TD_FONT_LARGE);
}

// The first-generation TD Q3: its own chain of pages, three 20-character messages placed at
// VB100 onwards, the first one typed; stored in its data page, compiled, read back.
TEST_F(TextDisplayWizard, FirstGenerationDisplay)
{
    Start();
    EXPECT_EQ(
        Run(7009,
            [this](QWidget* dialog)
            {
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 722u);
                Choose(ActivePage(dialog), TDQ3WizSelectVersionPage::IDC_V0);
                // The picture follows the radio button, so it is checked before the page is left.
                EXPECT_TRUE(insetpicture::Shows(dialog, TDQ3WizSelectVersionPage::IDC_PICTURE, 741));
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 323u);
                EXPECT_EQ(ItemDataOf(dialog, CTDQ3Languages::IDC_CODEPAGES), 2) << "a new display: code page 2";
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 324u);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 325u);
                // The byte number typed here is stored as it stands; it is read back as 5 further
                // down and changed to 7 in the second run.
                Type(dialog, CTDQ3FunctionKeysPage::IDC_BYTE, "5");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 326u);
                Type(dialog, CTDQ3MessageLengthAndCount::IDC_COUNT, "3");
                Choose(ActivePage(dialog), CTDQ3MessageLengthAndCount::IDC_SHORT);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 327u);
                // Three blocks in V memory that must not overlap: the parameters from byte 100,
                // the enable bits from 120 and three messages of 20 bytes from 130.
                Type(dialog, CTDQ3SpecifyAddresses::IDC_START, "100");
                Type(dialog, CTDQ3SpecifyAddresses::IDC_ENABLES, "120");
                Type(dialog, CTDQ3SpecifyAddresses::IDC_MESSAGES, "130");
                m_answers.push_back(IDNO); // no pointer in VW0
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 328u);
                EXPECT_FALSE(Child<QWidget>(ActivePage(dialog), CTDQ3SingleByteEditorPage::IDC_CELL0 + 20)->isVisible())
                    << "a 20-character message has one row";
                auto* start = Child<QLabel>(ActivePage(dialog), CTDQ3SingleByteEditorPage::IDC_START);
                EXPECT_EQ(start->text().toStdString(), "VB130");
                Child<QWidget>(ActivePage(dialog), CTDQ3SingleByteEditorPage::IDC_CELL0)->setFocus();
                // Each character goes to the widget that has the focus at that moment, because the
                // page moves on by one cell after each of them.
                for (char c : std::string("Hello"))
                    QTest::keyClick(QApplication::focusWidget(), c);
                Click(ActivePage(dialog), CTDQ3SingleByteEditorPage::IDC_NEXT);
                // Messages follow each other without a gap: 130 + 20 = 150 is where the second
                // begins.
                EXPECT_EQ(start->text().toStdString(), "VB150");
                // The enable bits are counted down from bit 7: message 1 has V120.7, so message 2
                // has V120.6.
                EXPECT_EQ(
                    Child<QLabel>(ActivePage(dialog), CTDQ3SingleByteEditorPage::IDC_ENABLE)->text().toStdString(),
                    "V120.6");
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 523u);
                // This page has no question about a generated subroutine's display name to settle:
                // for the first generation the name is fixed and cannot be edited.
                EXPECT_FALSE(Enabled(dialog, CWizardCompletionPage::IDC_NAME)) << "no renaming";
                Finish(dialog);
            }),
        ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_TRUE(refs[0].IsOriginalTDQ3());
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_EQ(display.GetHardwareVersion(), 0);
    ASSERT_EQ(display.GetNumberAlarmsPerSet(), 3);
    EXPECT_EQ(CellText(display.GetMessageRefAt(0), 0, 5), "Hello");
    // The pages' values as the data page gives them back.
    EXPECT_EQ(display.GetStartingAddressOffset(), 100);
    EXPECT_EQ(static_cast<int>(display.GetEncodedFKeyByte()), 5);
    EXPECT_EQ(display.GetEnablesAddressOffset(), 120);
    EXPECT_EQ(display.GetMessagesAddressOffset(), 130);
    EXPECT_EQ(display.GetOriginalTDMessageLength(), 20);
    ExpectCompilesClean();

    // Again: the pages show the stored values; a new function key byte replaces the block.
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 703u);
                      Next(dialog);
                      // The completion page is a second way out of the loop, so the walk cannot go
                      // past the end if page 325 does not appear. The check after it then reports
                      // the failure.
                      while (ActiveTemplate(dialog) != 325u && ActiveTemplate(dialog) != 523u)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 325u);
                      EXPECT_EQ(Text(dialog, CTDQ3FunctionKeysPage::IDC_BYTE), "5");
                      Type(dialog, CTDQ3FunctionKeysPage::IDC_BYTE, "7");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 326u);
                      EXPECT_EQ(Text(dialog, CTDQ3MessageLengthAndCount::IDC_COUNT), "3");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 327u);
                      EXPECT_EQ(Text(dialog, CTDQ3SpecifyAddresses::IDC_MESSAGES), "130");
                      // The start address is the same as before and not 0, so the pointer question
                      // comes again in this run.
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 328u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    refs = Stored();
    ASSERT_EQ(refs.size(), 1u) << "edited in place";
    // The text typed in the first run must still be there, although only the function key byte was
    // changed and the whole block was written anew.
    display = ReadBack(refs[0], common);
    EXPECT_EQ(static_cast<int>(display.GetEncodedFKeyByte()), 7);
    EXPECT_EQ(CellText(display.GetMessageRefAt(0), 0, 5), "Hello");
    ExpectCompilesClean();
}

// A first-generation display moved: its start byte changed on a second run replaces its block
// (the project holds one block, at the new start, with the messages it had).
TEST_F(TextDisplayWizard, FirstGenerationMoved)
{
    Start();
    // Through the pages to the addresses page; there the start typed (the rest kept), then
    // on to Finish.
    auto walk = [this](QWidget* dialog, const char* start)
    {
        // One walk for a new display and for a stored one: pages 722 and 326 get their input when
        // they are met, and any other page is passed as it stands.
        while (ActiveTemplate(dialog) != 327u)
        {
            const UINT at = ActiveTemplate(dialog);
            if (at == 722u)
                Choose(ActivePage(dialog), TDQ3WizSelectVersionPage::IDC_V0);
            else if (at == 326u)
                Type(dialog, CTDQ3MessageLengthAndCount::IDC_COUNT, "2");
            Next(dialog);
            ASSERT_NE(ActiveTemplate(dialog), at) << "stuck on " << at;
        }
        Type(dialog, CTDQ3SpecifyAddresses::IDC_START, start);
        // The other two addresses are typed with the same values in each run, so the start is the
        // only thing that differs.
        Type(dialog, CTDQ3SpecifyAddresses::IDC_ENABLES, "120");
        Type(dialog, CTDQ3SpecifyAddresses::IDC_MESSAGES, "130");
        m_answers.push_back(IDNO);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 328u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Finish(dialog);
    };
    EXPECT_EQ(Run(7009, [&](QWidget* dialog) { walk(dialog, "100"); }), ID_WIZFINISH);
    ASSERT_EQ(Stored().size(), 1u);
    // In the second run the start alone goes from 100 to 300. The reference must then carry the
    // new start, and the block at 100 must be gone.
    EXPECT_EQ(Run(7009, [&](QWidget* dialog) { walk(dialog, "300"); }), ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u) << "the block moved, not copied";
    EXPECT_TRUE(refs[0].IsOriginalTDQ3());
    EXPECT_EQ(refs[0].GetUI(), 300);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_EQ(display.GetStartingAddressOffset(), 300);
    EXPECT_EQ(display.GetNumberAlarmsPerSet(), 2);
    // The messages stay at 130: moving the block with the parameters does not move the text.
    EXPECT_EQ(display.GetMessagesAddressOffset(), 130);
    ExpectCompilesClean();
    // A third run moves it back: still one block.
    EXPECT_EQ(Run(7009, [&](QWidget* dialog) { walk(dialog, "100"); }), ID_WIZFINISH);
    refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    // Going back to the old address works only if nothing was left there by the first move.
    EXPECT_EQ(refs[0].GetUI(), 100);
    ExpectCompilesClean();
}

// A display of the later models moved on a second run: the allocation page's new address
// takes its block there; the project still holds one display, and it compiles.
TEST_F(TextDisplayWizard, MovedDisplayKeepsOne)
{
    Start();
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      BasicSetup(dialog);
                      AllocateAndFinish(dialog, false);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      // The stored display is passed with nothing changed up to the allocation
                      // page, so the address typed there is the only difference.
                      while (ActiveTemplate(dialog) != 641u)
                      {
                          const UINT at = ActiveTemplate(dialog);
                          Next(dialog);
                          ASSERT_NE(ActiveTemplate(dialog), at) << "stuck on " << at;
                      }
                      Type(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS, "VB500");
                      // The new address is not the start of V memory, so the pointer question
                      // appears and is answered with No.
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u) << "moved, not copied";
    EXPECT_EQ(refs[0].GetUI(), 500) << "known by its new start";
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_EQ(common.GetStartingAddressOffset(), 500u);
    EXPECT_EQ(display.GetPasswordString(), CString("0012"));
    // The subroutine must still exist under the name that the moved display gives, as it was
    // generated anew for the new address.
    EXPECT_TRUE(UnitExists(display.GetControlSubroutineName().GetString())) << display.GetControlSubroutineName();
    ExpectCompilesClean();
    // Edited again where it now is: still the one display.
    EXPECT_EQ(Run(7009,
                  [this](QWidget* dialog)
                  {
                      while (ActiveTemplate(dialog) != 523u)
                      {
                          const UINT at = ActiveTemplate(dialog);
                          if (at == 704u)
                              Type(dialog, TDQ3WizEnableMenusPage::IDC_PASSWORD, "55");
                          // The display now starts at 500, so the question comes up although the
                          // address is not touched in this run.
                          if (at == 641u)
                              m_answers.push_back(IDNO); // no pointer in VW0
                          Next(dialog);
                          ASSERT_NE(ActiveTemplate(dialog), at) << "stuck on " << at;
                      }
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    display = ReadBack(refs[0], common);
    EXPECT_EQ(common.GetStartingAddressOffset(), 500u);
    // The password typed in the third run shows that the display at the new address was the one
    // edited, and it comes back as four digits.
    EXPECT_EQ(display.GetPasswordString(), CString("0055"));
    ExpectCompilesClean();
}

// The first-generation message page's embedded data: a value of V memory placed in the message
// text, its cells marked on the page, its addresses in the message area, kept by Finish.
TEST_F(TextDisplayWizard, FirstGenerationData)
{
    using Page = CTDQ3SingleByteEditorPage;
    using Data = CDialogSingleByteEmbeddedData;
    std::vector<std::string> failures;
    Start();
    EXPECT_EQ(Run(7009,
                  [&, this](QWidget* dialog)
                  {
                      Next(dialog);
                      Choose(ActivePage(dialog), TDQ3WizSelectVersionPage::IDC_V0);
                      Next(dialog);
                      for (UINT t : {323u, 324u, 325u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), t);
                          Next(dialog);
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), 326u);
                      Type(dialog, CTDQ3MessageLengthAndCount::IDC_COUNT, "3");
                      Choose(ActivePage(dialog), CTDQ3MessageLengthAndCount::IDC_LONG);
                      Next(dialog);
                      // The numbers below follow from these three: a message has 40 bytes, so
                      // message 3 begins at 100 + 2 * 40 = 180.
                      Type(dialog, CTDQ3SpecifyAddresses::IDC_START, "10");
                      Type(dialog, CTDQ3SpecifyAddresses::IDC_ENABLES, "50");
                      Type(dialog, CTDQ3SpecifyAddresses::IDC_MESSAGES, "100");
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 328u);
                      ShowAndActivate(dialog);
                      QWidget* page = ActivePage(dialog);
                      // The page's own object gives the caret and the items, which cannot be read
                      // from the widgets alone.
                      auto& editor = *dynamic_cast<Page*>(CWnd::FromWidget(page));
                      // The text of a run of cells as one string, with an underscore for each
                      // empty cell, so that gaps and their places show in the comparison.
                      auto text = [page](int from, int count)
                      {
                          std::string out;
                          for (int c = from; c < from + count; ++c)
                          {
                              const QString t = Child<QLineEdit>(page, Page::IDC_CELL0 + c)->text();
                              out += t.isEmpty() ? "_" : t.toStdString();
                          }
                          return out;
                      };
                      auto mode = [page] { return Child<QLabel>(page, Page::IDC_MODE)->text().toStdString(); };
                      // The keys of the cells: overtype, then insert, Backspace, Delete, the arrows.
                      Child<QWidget>(page, Page::IDC_CELL0)->setFocus();
                      TypeCells(dialog, "ABC");
                      // The page starts in overtype mode, unlike the alarm editor, which starts
                      // with insert. Three characters move the caret to 3.
                      EXPECT_EQ(editor.Caret(), 3);
                      EXPECT_EQ(mode(), TextOf(10544));
                      Key(dialog, Qt::Key_Left);
                      Key(dialog, Qt::Key_Left);
                      Key(dialog, Qt::Key_Insert);
                      EXPECT_EQ(mode(), TextOf(10543));
                      // The two Left keys put the caret on 1, so the inserted x goes between A and
                      // B and the rest moves right.
                      TypeCells(dialog, "x");
                      EXPECT_EQ(text(0, 5), "AxBC_");
                      // Backspace takes the x before the caret away again and leaves the caret on
                      // 1; Delete then removes the B under it, which leaves "AC".
                      Key(dialog, Qt::Key_Backspace);
                      EXPECT_EQ(text(0, 5), "ABC__");
                      EXPECT_EQ(editor.Caret(), 1);
                      Key(dialog, Qt::Key_Delete);
                      EXPECT_EQ(text(0, 5), "AC___");
                      Key(dialog, Qt::Key_Down);
                      // The caret goes from 1 to 21, one row of 20 cells further on.
                      EXPECT_EQ(editor.Caret(), 21) << "a 40-character message has two rows";
                      Key(dialog, Qt::Key_Up);
                      Key(dialog, Qt::Key_Left);
                      Key(dialog, Qt::Key_Left);
                      EXPECT_EQ(editor.Caret(), 0) << "not before the first cell";
                      // Back to overtype, the state that the steps further down count on when they
                      // press Insert again.
                      Key(dialog, Qt::Key_Insert);
                      Click(page, Page::IDC_NEXT);
                      Click(page, Page::IDC_NEXT);
                      ASSERT_EQ(editor.m_nMessage, 3);
                      auto cell = [page](int i) { return Child<QLineEdit>(page, Page::IDC_CELL0 + i); };
                      auto at = [&](int i)
                      {
                          ShowAndActivate(dialog);
                          QTest::mouseClick(cell(i), Qt::LeftButton);
                          // The steps below rely on the caret being where the click was, so this
                          // is checked each time.
                          ASSERT_EQ(editor.Caret(), i);
                      };
                      auto label = [](QWidget* d, int id) { return Child<QLabel>(d, id)->text().toStdString(); };

                      // A double word typed at cell 17 ends on cell 19 of its row.
                      at(17);
                      // The addresses in the dialog follow from the cell: 180 + 17 = 197 is the
                      // item's first byte. Two bytes are used ahead of the value, so the value
                      // itself is at VD199.
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_EQ(label(d, Data::IDC_NOTIFY), "V197.2");
                              EXPECT_FALSE(Child<QWidget>(d, Data::IDC_DELETE)->isEnabled()) << "a new item";
                              // A real number needs a double word, so this choice shows only after
                              // that size has been picked.
                              EXPECT_FALSE(Child<QWidget>(d, Data::IDC_REAL)->isVisible());
                              Choose(d, Data::IDC_DWORD);
                              EXPECT_TRUE(Child<QWidget>(d, Data::IDC_REAL)->isVisible());
                              EXPECT_TRUE(Child<QRadioButton>(d, Data::IDC_SIGNED)->isChecked());
                              EXPECT_EQ(label(d, Data::IDC_ADDRESS), "VD199");
                              Choose(d, Data::IDC_REAL);
                              Click(d, IDOK);
                              return Result(d);
                          });
                      Click(page, Page::IDC_DATA);
                      // The item needs six cells, two bytes ahead of the value and four for the
                      // double word. From cell 17 it would run past the end of the row, so it is
                      // moved back to 20 - 6 = 14.
                      for (int c = 0; c < 20; ++c)
                          EXPECT_EQ(cell(c)->isReadOnly(), c >= 14) << c;
                      EXPECT_EQ(editor.ItemStartAt(19), 14);
                      // Insert mode with an item on the row's last cells refuses the insertion.
                      at(2);
                      TypeCells(dialog, "Q");
                      Key(dialog, Qt::Key_Insert);
                      at(1);
                      // Inserting here would push the value off the end of its row, so the key is
                      // refused as a whole: the Q stays on cell 2 and nothing moves.
                      TypeCells(dialog, "z");
                      EXPECT_EQ(text(0, 4), "__Q_") << "the row stays unchanged";
                      at(15);
                      TypeCells(dialog, "z");
                      EXPECT_EQ(text(14, 6), "______") << "a value's cells take nothing";
                      Key(dialog, Qt::Key_Insert);
                      at(2);
                      // Delete draws the rest of the row left, the value included: it goes from 14
                      // to 13, and cell 19 becomes free.
                      Key(dialog, Qt::Key_Delete);
                      EXPECT_EQ(text(0, 4), "____");
                      EXPECT_EQ(editor.ItemStartAt(18), 13) << "Delete moves the value left with the text";
                      EXPECT_FALSE(cell(19)->isReadOnly());

                      // A word at cell 5: the first item of the message, so it carries the
                      // acknowledgement; edit allowed with a password, then cleared again.
                      at(5);
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_TRUE(Child<QWidget>(d, Data::IDC_ACKNOWLEDGE)->isVisible());
                              Choose(d, Data::IDC_WORD);
                              // Cell 5 of message 3 is byte 180 + 5 = 185, and the word follows
                              // two bytes later at 187.
                              EXPECT_EQ(label(d, Data::IDC_NOTIFY), "V185.2");
                              EXPECT_EQ(label(d, Data::IDC_ADDRESS), "VW187");
                              Click(d, Data::IDC_EDIT);
                              Click(d, Data::IDC_PASSWORD);
                              Click(d, Data::IDC_AUTO);
                              EXPECT_TRUE(Child<QWidget>(d, Data::IDC_PW_LABEL)->isVisible());
                              EXPECT_TRUE(Child<QLabel>(d, Data::IDC_PW_TEXT)->text().isEmpty())
                                  << "never the password";
                              // Without permission to edit, the password and the automatic setting
                              // have no meaning, so clearing the first box clears both of them
                              // too.
                              Click(d, Data::IDC_EDIT);
                              EXPECT_FALSE(Child<QAbstractButton>(d, Data::IDC_PASSWORD)->isChecked());
                              EXPECT_FALSE(Child<QAbstractButton>(d, Data::IDC_AUTO)->isChecked());
                              Click(d, Data::IDC_EDIT);
                              Click(d, Data::IDC_ACKNOWLEDGE);
                              // The box for editing is switched off for the picture and on again
                              // after it. The value is therefore stored as editable, but with
                              // neither of the two cleared options.
                              Click(d, Data::IDC_EDIT);
                              QApplication::processEvents();
                              if (!sheetstest::MatchesGolden(d->grab().toImage(), "textdisplay-dialog-244"))
                                  failures.push_back("textdisplay-dialog-244");
                              Click(d, Data::IDC_EDIT);
                              Click(d, IDOK);
                              return Result(d);
                          });
                      Click(page, Page::IDC_DATA);
                      // A word item has 2 + 2 = 4 cells, 5 to 8, so the caret goes on to 9.
                      EXPECT_EQ(editor.Caret(), 9) << "past the item's cells";
                      // V193 is 180 + 13, the first byte of the double word's item, which was
                      // moved to cell 13 above.
                      EXPECT_EQ(label(page, Page::IDC_ACK), "V193.1");

                      // A second item: no acknowledgement; overlapping the double word is refused.
                      at(12);
                      std::vector<std::string> refusals;
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_FALSE(Child<QWidget>(d, Data::IDC_ACKNOWLEDGE)->isVisible());
                              Choose(d, Data::IDC_WORD);
                              // A word at cell 12 would take cells 12 to 15 and run into the item
                              // that starts at 13. The dialog stays open after the message, so the
                              // script has to cancel it.
                              refusals = Messages([&] { Click(d, IDOK); });
                              EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
                              Click(d, IDCANCEL);
                              return Result(d);
                          });
                      Click(page, Page::IDC_DATA);
                      EXPECT_EQ(refusals, std::vector<std::string>{TextOf(10574)});
                      EXPECT_FALSE(cell(12)->isReadOnly());

                      // The word item opened again at one of its cells, deleted, then made again.
                      at(7);
                      // Cell 7 is inside the word item and not its first cell; the dialog must
                      // still open that item and show its size instead of offering a new one.
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_TRUE(Child<QAbstractButton>(d, Data::IDC_WORD)->isChecked());
                              Click(d, Data::IDC_DELETE);
                              return Result(d);
                          });
                      Click(page, Page::IDC_DATA);
                      EXPECT_FALSE(cell(5)->isReadOnly());
                      // Items are counted in the order they are held in the message. With the word
                      // gone, the double word has index 0.
                      EXPECT_EQ(editor.ItemAt(15), 0) << "the double word is now the first item";
                      at(5);
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              Choose(d, Data::IDC_WORD);
                              // The new item is made editable again, which is the 1 at the end of
                              // its entry in the stored list below.
                              Click(d, Data::IDC_EDIT);
                              Click(d, IDOK);
                              return Result(d);
                          });
                      Click(page, Page::IDC_DATA);
                      Shoot(dialog, "textdisplay-page-328", failures);
                      const EX_TDQ3Message& typed = editor.HostConfig().GetMessageRefAt(2);
                      ASSERT_EQ(typed.GetDataCount(), 2);
                      // The double word was there first, so it comes before the word that was made
                      // again: size class 2, then 1. The word's width of 4 counts its two bytes
                      // ahead of the value as well.
                      EXPECT_EQ(typed.GetDataRefAt(0).GetDataFormat(), 2);
                      EXPECT_EQ(typed.GetDataRefAt(1).GetDataFormat(), 1);
                      EXPECT_EQ(typed.GetDataRefAt(0).GetDisplayFormat(), 3);
                      EXPECT_EQ(typed.GetDataRefAt(1).GetFieldWidth(), 4);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    ASSERT_EQ(display.GetNumberAlarmsPerSet(), 3);
    const EX_TDQ3Message& message = display.GetMessageRefAt(2);
    ASSERT_EQ(message.GetDataCount(), 2);
    // Each item as four numbers: its offset, its size class, its display format and whether it may
    // be edited.
    std::vector<std::array<int, 4>> items;
    for (int i = 0; i < message.GetDataCount(); ++i)
    {
        const EX_TDQ3EmbeddedData& item = message.GetDataRefAt(i);
        items.push_back({item.GetOffset(), static_cast<int>(item.GetDataFormat()), item.GetDisplayFormat(),
                         item.IsEditAllowed() ? 1 : 0});
    }
    // Sorting by offset makes the comparison independent of the order in which the items are read
    // back.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::array<int, 4>>{{5, 1, 1, 1}, {13, 2, 3, 0}}));
    EXPECT_TRUE(failures.empty()) << failures.size() << " pictures differ";
    ExpectCompilesClean();
}

// The first-generation message page of a double-byte code page: cells of two bytes in rows
// of 10, typed with key events (a double-byte character is its lead byte then its second
// byte, never split over two cells), the embedded value's cells and addresses in bytes, the
// text behind a value kept, a value moved by an insertion at its first cell; kept by Finish.
TEST_F(TextDisplayWizard, FirstGenerationDoubleByte)
{
    using Page = CTDQ3MultiByteEditorPage;
    using Data = CDialogMultiByteEmbeddedData;
    std::vector<std::string> failures;
    Start();
    EXPECT_EQ(
        Run(7009,
            [&, this](QWidget* dialog)
            {
                // Three long double-byte messages with the blocks at 10, 50 and 100. The
                // double-byte code page leads to the other message page.
                ToFirstGenerationMessages(dialog, "3", true, true, "10", "50", "100");
                QWidget* page = ActivePage(dialog);
                auto& editor = *dynamic_cast<Page*>(CWnd::FromWidget(page));
                auto cell = [page](int i) { return Child<QLineEdit>(page, Page::IDC_CELL0 + i); };
                // Reads the cell's two bytes from the message itself and not from the widget, so
                // blanks and halves of characters can be told apart. The page counts messages from
                // 1, the display from 0.
                auto bytes = [&](int i) {
                    return std::string(
                        editor.HostConfig().GetMessageRefAt(editor.m_nMessage - 1).GetTextAsString(i).GetString());
                };
                auto at = [&](int i)
                {
                    ShowAndActivate(dialog);
                    // The click goes near the left edge, so the caret lands on the first byte of
                    // the cell and not on the second.
                    QTest::mouseClick(cell(i), Qt::LeftButton, {}, QPoint(2, cell(i)->height() / 2));
                    ASSERT_EQ(editor.Caret(), i);
                    ASSERT_EQ(editor.BytePos(), 0);
                };
                auto label = [](QWidget* d, int id) { return Child<QLabel>(d, id)->text().toStdString(); };
                EXPECT_TRUE(cell(19)->isVisible()) << "a 40-character message is two rows of 10 cells";
                // 20 cells of two bytes make 40 characters, so this page has no cell with the
                // number 20.
                EXPECT_FALSE(Child<QWidget>(page, CTDQ3SingleByteEditorPage::IDC_CELL0 + 20))
                    << "not the single-byte page";
                EXPECT_EQ(label(page, Page::IDC_START), "VB100");
                EXPECT_EQ(bytes(0), "  ") << "a new display's cells are two blanks";

                // Overtype: two single-byte characters fill a cell; a lead byte waits for its
                // second; a double-byte character typed at a cell's second byte goes whole
                // into the next cell.
                at(0);
                QTest::keyClicks(cell(0), QStringLiteral("AB"));
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1("\xC4x"));
                EXPECT_EQ(bytes(0), "AB");
                EXPECT_EQ(bytes(1), "\xC4x");
                EXPECT_EQ(editor.Caret(), 2);
                // The c takes the first byte of cell 2. The lead byte that follows would have to
                // share that cell, so the cell is filled with a blank and the whole character goes
                // to cell 3.
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1("c\xC4y"));
                EXPECT_EQ(bytes(2), "c ") << "the half cell filled with a blank";
                EXPECT_EQ(bytes(4), "  ");
                EXPECT_EQ(bytes(3), "\xC4y");

                // Left and Right by whole characters.
                at(0);
                // Each key with the cell and the byte expected after it. In cell 0, "AB" takes two
                // steps; cell 1 holds one double-byte character and takes one. Left stops at the
                // very first byte, and Down goes on by 10 cells.
                const std::vector<std::pair<Qt::Key, std::pair<int, int>>> moves = {
                    {Qt::Key_Right, {0, 1}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Right, {2, 0}},
                    {Qt::Key_Left, {1, 0}},  {Qt::Key_Left, {0, 1}},  {Qt::Key_Left, {0, 0}},
                    {Qt::Key_Left, {0, 0}},  {Qt::Key_Down, {10, 0}}, {Qt::Key_Up, {0, 0}}};
                for (auto [key, where] : moves)
                {
                    Key(dialog, key);
                    EXPECT_EQ(std::make_pair(editor.Caret(), editor.BytePos()), where) << key;
                }
                // Delete and Backspace close the gap within the cell a double-byte character
                // follows; Backspace at a row's start does nothing.
                Key(dialog, Qt::Key_Delete);
                // A is gone, B moves to the first byte and a blank fills the second. The character
                // in cell 1 stays where it is, because drawing it left by one byte would split it.
                EXPECT_EQ(bytes(0), "B ");
                Key(dialog, Qt::Key_Backspace);
                EXPECT_EQ(bytes(0), "B ");
                at(2);
                Key(dialog, Qt::Key_Right);
                // The caret is on the second byte of cell 2, behind the c, so Backspace removes
                // the c and leaves two blanks. Cell 3 does not move.
                Key(dialog, Qt::Key_Backspace);
                EXPECT_EQ(bytes(2), "  ");
                EXPECT_EQ(bytes(3), "\xC4y");

                // Tab and Shift+Tab go through the cells, out at either end.
                at(18);
                Key(dialog, Qt::Key_Tab);
                EXPECT_EQ(editor.Caret(), 19);
                Key(dialog, Qt::Key_Tab);
                // Beyond the last cell Tab goes to the data button, and before the first one
                // Shift+Tab goes to the sheet's Cancel button.
                EXPECT_EQ(ZelGetCtrlId(QApplication::focusWidget()), Page::IDC_DATA);
                at(1);
                Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
                EXPECT_EQ(editor.Caret(), 0);
                Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
                EXPECT_EQ(ZelGetCtrlId(QApplication::focusWidget()), IDCANCEL);

                // Message 3: a word at cell 5 takes cells 5 and 6, bytes 10 to 13.
                Click(page, Page::IDC_NEXT);
                Click(page, Page::IDC_NEXT);
                ASSERT_EQ(editor.m_nMessage, 3);
                // Message 3 begins at 100 + 2 * 40 = 180, and its enable bit is the third one
                // counted down from V50.7.
                EXPECT_EQ(label(page, Page::IDC_START), "VB180");
                EXPECT_EQ(label(page, Page::IDC_ENABLE), "V50.5");
                at(5);
                // Six characters fill cells 5, 6 and 7 in pairs. The word will cover the first two
                // cells, and the PQ in the third shows what happens to the text behind it.
                QTest::keyClicks(cell(5), QStringLiteral("WXYZPQ"));
                EXPECT_EQ(bytes(7), "PQ");
                at(5);
                OnDialog(
                    [&](QWidget* d)
                    {
                        ShowAndActivate(d);
                        // Cells count two bytes here, so cell 5 is byte 180 + 10 = 190, and the
                        // word follows at 192.
                        EXPECT_EQ(label(d, Data::IDC_NOTIFY), "V190.2");
                        Choose(d, Data::IDC_WORD);
                        EXPECT_EQ(label(d, Data::IDC_ADDRESS), "VW192");
                        EXPECT_FALSE(Child<QWidget>(d, Data::IDC_AUTO)->isVisible()) << "single-byte dialog only";
                        Click(d, Data::IDC_ACKNOWLEDGE);
                        // With the acknowledgement ticked the OK button carries another text.
                        EXPECT_EQ(Child<QAbstractButton>(d, IDOK)->text(), QString::fromStdString(TextOf(10556)));
                        Click(d, IDOK);
                        return Result(d);
                    });
                Click(page, Page::IDC_DATA);
                // The item has four bytes and so covers two cells, 5 and 6; the cells on both
                // sides of it stay free.
                for (int c = 4; c < 9; ++c)
                    EXPECT_EQ(cell(c)->isReadOnly(), c == 5 || c == 6) << c;
                EXPECT_EQ(editor.Caret(), 7) << "the first free cell after the value";
                EXPECT_EQ(bytes(7), "PQ") << "the text behind the value stays";
                EXPECT_EQ(cell(7)->text().toStdString(), "PQ");
                EXPECT_EQ(label(page, Page::IDC_ACK), "V190.1");
                // Typing into the value does nothing; inserting at its first cell moves it.
                at(6);
                QTest::keyClicks(cell(6), QStringLiteral("z"));
                EXPECT_EQ(bytes(6), "  ");
                Key(dialog, Qt::Key_Insert);
                at(5);
                // The caret is on the value's first cell, where a key in overtype would do
                // nothing. In insert mode the k takes cell 5, a blank fills its second byte, and
                // the value and the PQ each move one cell to the right.
                QTest::keyClicks(cell(5), QStringLiteral("k"));
                EXPECT_EQ(bytes(5), "k ");
                EXPECT_EQ(editor.ItemStartAt(7), 6);
                EXPECT_FALSE(cell(5)->isReadOnly());
                EXPECT_EQ(bytes(8), "PQ");
                // The acknowledge bit moves with the value: cell 6 is byte 180 + 12 = 192.
                EXPECT_EQ(label(page, Page::IDC_ACK), "V192.1");
                Shoot(dialog, "textdisplay-page-276", failures);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 523u);
                Finish(dialog);
            }),
        ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    EXPECT_TRUE(display.GetCurrentLanguageSetRef().CodePageIsMBCS());
    ASSERT_EQ(display.GetNumberAlarmsPerSet(), 3);
    // Four cells in one string: "B " after the deletions, the character from the first line, two
    // blanks where the c was, and the character that was moved on whole.
    EXPECT_EQ(CellText(display.GetMessageRefAt(0), 0, 4), "B \xC4x  \xC4y");
    const EX_TDQ3Message& third = display.GetMessageRefAt(2);
    ASSERT_EQ(third.GetDataCount(), 1);
    EXPECT_EQ(third.GetDataRefAt(0).GetOffset(), 6);
    EXPECT_EQ(third.GetDataRefAt(0).GetDataFormat(), 1);
    // Two cells on the page, but four bytes in the record: two ahead of the value and two for the
    // word.
    EXPECT_EQ(third.GetDataRefAt(0).GetFieldWidth(), 4) << "the first-generation width is in bytes";
    EXPECT_TRUE(third.GetRequireAcknowledge());
    EXPECT_EQ(CellText(third, 8, 1), "PQ");
    EXPECT_TRUE(failures.empty()) << failures.size() << " pictures differ";
    ExpectCompilesClean();

    // Again: the code page stays double-byte, the page shows the stored text and value.
    EXPECT_EQ(Run(7009,
                  [&, this](QWidget* dialog)
                  {
                      Next(dialog);
                      while (ActiveTemplate(dialog) != 323u && ActiveTemplate(dialog) != 523u)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 323u);
                      EXPECT_EQ(ItemDataOf(dialog, CTDQ3Languages::IDC_CODEPAGES), TD_CODEPAGE_MBCS);
                      EXPECT_FALSE(Enabled(dialog, CTDQ3Languages::IDC_CODEPAGES));
                      // One No for the question on the addresses page, queued before the loop,
                      // which passes that page on its way to the messages.
                      m_answers.push_back(IDNO);
                      while (ActiveTemplate(dialog) != 276u && ActiveTemplate(dialog) != 523u)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 276u);
                      QWidget* page = ActivePage(dialog);
                      auto& editor = *dynamic_cast<Page*>(CWnd::FromWidget(page));
                      EXPECT_EQ(Child<QLineEdit>(page, Page::IDC_CELL0 + 1)->text(), QString::fromLatin1("\xC4x"));
                      Click(page, Page::IDC_NEXT);
                      Click(page, Page::IDC_NEXT);
                      // The value and the text behind it are found again on the same cells, so the
                      // order of the bytes in the block is read as it was written.
                      EXPECT_EQ(editor.ItemStartAt(7), 6);
                      EXPECT_EQ(Child<QLineEdit>(page, Page::IDC_CELL0 + 8)->text().toStdString(), "PQ");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    refs = Stored();
    ASSERT_EQ(refs.size(), 1u) << "edited in place";
    display = ReadBack(refs[0], common);
    EXPECT_EQ(CellText(display.GetMessageRefAt(2), 8, 1), "PQ");
    ASSERT_EQ(display.GetMessageRefAt(2).GetDataCount(), 1);
    ExpectCompilesClean();
}

// The single-byte message page's Tab keys, go-to field and spin, and Paste: a 40-character
// message pasted whole with the value in its second row; pasted into 20-character messages it
// loses what lies past the first row, the values there with it, and keeps the rest.
TEST_F(TextDisplayWizard, FirstGenerationNavigation)
{
    using Page = CTDQ3SingleByteEditorPage;
    Start();
    EXPECT_EQ(Run(7009,
                  [&, this](QWidget* dialog)
                  {
                      // The block starts at 0 here, so the helper queues no answer for the pointer
                      // question.
                      ToFirstGenerationMessages(dialog, "3", true, false, "0", "20", "30");
                      QWidget* page = ActivePage(dialog);
                      auto& editor = *dynamic_cast<Page*>(CWnd::FromWidget(page));
                      auto cell = [page](int i) { return Child<QLineEdit>(page, Page::IDC_CELL0 + i); };
                      auto message = [&](int n) -> const EX_TDQ3Message&
                      { return editor.HostConfig().GetMessageRefAt(n - 1); };
                      auto at = [&](int i)
                      {
                          ShowAndActivate(dialog);
                          QTest::mouseClick(cell(i), Qt::LeftButton);
                          ASSERT_EQ(editor.Caret(), i);
                      };
                      // Places a value of the given size at a cell through the dialog, with the
                      // rest of the dialog as proposed.
                      auto item = [&](int nCell, int nFormatRadio)
                      {
                          at(nCell);
                          OnDialog(
                              [&](QWidget* d)
                              {
                                  ShowAndActivate(d);
                                  Choose(d, nFormatRadio);
                                  Click(d, IDOK);
                                  return Result(d);
                              });
                          Click(page, Page::IDC_DATA);
                      };
                      // Tab through the cells: from the last to the data button, Shift+Tab from the
                      // first to the sheet's Cancel.
                      at(38);
                      Key(dialog, Qt::Key_Tab);
                      EXPECT_EQ(editor.Caret(), 39);
                      Key(dialog, Qt::Key_Tab);
                      EXPECT_EQ(ZelGetCtrlId(QApplication::focusWidget()), Page::IDC_DATA);
                      at(20);
                      // Qt reports Shift+Tab as a key of its own, Backtab. This form and the Tab
                      // with the Shift modifier below must both go back.
                      Key(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
                      EXPECT_EQ(editor.Caret(), 19) << "Shift+Tab crosses the rows";
                      at(0);
                      Key(dialog, Qt::Key_Tab, Qt::ShiftModifier);
                      EXPECT_EQ(ZelGetCtrlId(QApplication::focusWidget()), IDCANCEL);

                      // Message 1: text in both rows, a word in each row; copied and pasted into
                      // message 2 whole.
                      at(0);
                      QTest::keyClicks(cell(0), QStringLiteral("Hi"));
                      at(22);
                      QTest::keyClicks(cell(22), QStringLiteral("lo"));
                      // A word at cells 5 to 8 in the first row and a double word from cell 30 in
                      // the second, so that a copy can show whether values of both rows are taken
                      // along.
                      item(5, CDialogSingleByteEmbeddedData::IDC_WORD);
                      item(30, CDialogSingleByteEmbeddedData::IDC_DWORD);
                      Click(page, Page::IDC_COPY);
                      Click(page, Page::IDC_NEXT);
                      // Paste can be used once something has been copied, also on another message
                      // than the one it came from.
                      ASSERT_TRUE(Enabled(dialog, Page::IDC_PASTE));
                      Click(page, Page::IDC_PASTE);
                      ASSERT_EQ(message(2).GetDataCount(), 2) << "the second row's value is pasted too";
                      EXPECT_TRUE(cell(31)->isReadOnly());
                      EXPECT_EQ(cell(23)->text().toStdString(), "o");

                      // The go-to number stays within the messages; its spin steps it.
                      auto* number = Child<QLineEdit>(page, Page::IDC_GOTO_NUMBER);
                      ASSERT_NE(number, nullptr);
                      ShowAndActivate(dialog);
                      Type(dialog, Page::IDC_GOTO_NUMBER, "9");
                      // There are three messages, so 9 becomes 3 and 0 becomes 1. The field is
                      // corrected when it is left, before the go-to button is used.
                      EXPECT_EQ(number->text().toStdString(), "3");
                      Type(dialog, Page::IDC_GOTO_NUMBER, "0");
                      EXPECT_EQ(number->text().toStdString(), "1");
                      auto* spin = Child<QWidget>(page, Page::IDC_GOTO_SPIN);
                      auto* up = spin->findChild<QAbstractButton*>(QStringLiteral("up"));
                      auto* down = spin->findChild<QAbstractButton*>(QStringLiteral("down"));
                      // Three clicks from 1 would lead to 4, but the number stays on 3. One step
                      // down gives 2, and one up gives the 3 that the go-to button then uses.
                      QTest::mouseClick(up, Qt::LeftButton);
                      QTest::mouseClick(up, Qt::LeftButton);
                      QTest::mouseClick(up, Qt::LeftButton);
                      EXPECT_EQ(number->text().toStdString(), "3") << "not past the last message";
                      QTest::mouseClick(down, Qt::LeftButton);
                      EXPECT_EQ(number->text().toStdString(), "2");
                      QTest::mouseClick(up, Qt::LeftButton);
                      Click(page, Page::IDC_GOTO);
                      EXPECT_EQ(editor.m_nMessage, 3);
                      EXPECT_FALSE(Enabled(dialog, Page::IDC_NEXT));

                      // Back to 20-character messages: the copy keeps its two rows; pasted, it
                      // loses the second.
                      Back(dialog);
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 326u);
                      // The copied message was taken at 40 characters and is now pasted into
                      // messages of 20, which is the case where a part has to be dropped.
                      Choose(ActivePage(dialog), CTDQ3MessageLengthAndCount::IDC_SHORT);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 328u);
                      ASSERT_EQ(editor.m_nMessage, 3) << "the page comes back to its message";
                      Click(page, Page::IDC_PASTE);
                      const EX_TDQ3Message& pasted = message(3);
                      // The word at cell 5 fits into the one row that is left; the double word at
                      // cell 30 does not and is taken out together with the text of its row.
                      ASSERT_EQ(pasted.GetDataCount(), 1) << "the value past the first row is dropped";
                      EXPECT_EQ(pasted.GetDataRefAt(0).GetOffset(), 5);
                      EXPECT_EQ(CellText(pasted, 0, 2), "Hi");
                      // The cells past the first row hold blanks and not the old text, which would
                      // otherwise come back if the length were set to 40 again.
                      EXPECT_EQ(CellText(pasted, 20, 20), std::string(20, ' '));
                      EXPECT_TRUE(cell(5)->isReadOnly());
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    std::vector<EXTDQ3ConfigReference> refs = Stored();
    ASSERT_EQ(refs.size(), 1u);
    PdTextDisplayConfiguration common;
    EX_TDQ3WizardConfiguration display = ReadBack(refs[0], common);
    ASSERT_EQ(display.GetNumberAlarmsPerSet(), 3);
    const EX_TDQ3Message& third = display.GetMessageRefAt(2);
    ASSERT_EQ(third.GetDataCount(), 1);
    EXPECT_EQ(third.GetDataRefAt(0).GetOffset(), 5);
    EXPECT_EQ(CellText(third, 0, 2), "Hi");
    ExpectCompilesClean();
}

// A value of a size class other than none, word and double word (a damaged record) is
// reported as an internal state by either message page, and its cells stay free text; Cancel
// on either page, after typing, leaves the project as it was.
TEST_F(TextDisplayWizard, FirstGenerationBadSizeClass)
{
    Start();
    // The bytes of the compiled project are the reference for both rounds, as neither of them may
    // change anything.
    const std::string before = CompiledProjectBytes();
    for (const bool doubleByte : {false, true})
    {
        std::vector<std::string> shown;
        EXPECT_EQ(Run(7009,
                      [&, this](QWidget* dialog)
                      {
                          ToFirstGenerationMessages(dialog, "2", true, doubleByte, "0", "20", "30");
                          // The bad record is put into the second message while the page shows the
                          // first, so it is met only when the page moves on to it.
                          EX_TDQ3Message& message = Sheet(dialog).GetDisplay().GetMessageRefAt(1);
                          EX_TDQ3EmbeddedData item(3);
                          // Size class 3 is none of the known ones. The width of 8 must not lead
                          // to read-only cells either, so cell 3 is checked below.
                          item.SetDataFormat(3);
                          item.SetFieldWidth(8);
                          ASSERT_GE(message.AddData(item), 0);
                          // The constants of the two pages have types of their own; the braces
                          // turn both into int, so that the two branches have one type.
                          const int next = doubleByte ? int{CTDQ3MultiByteEditorPage::IDC_NEXT}
                                                      : int{CTDQ3SingleByteEditorPage::IDC_NEXT};
                          const int cell = doubleByte ? int{CTDQ3MultiByteEditorPage::IDC_CELL0}
                                                      : int{CTDQ3SingleByteEditorPage::IDC_CELL0};
                          // The message comes up inside the click on Next, when the second message
                          // is laid out.
                          shown = Messages([&] { Click(ActivePage(dialog), next); });
                          EXPECT_FALSE(Child<QLineEdit>(ActivePage(dialog), cell + 3)->isReadOnly());
                          ShowAndActivate(dialog);
                          Child<QLineEdit>(ActivePage(dialog), cell)->setFocus();
                          // Typing makes a change that Cancel has to drop, so the comparison of
                          // the bytes is not passed by a page that was never touched.
                          TypeCells(dialog, "Lost");
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_EQ(shown, std::vector<std::string>{TextOf(static_cast<UINT>(SC_TD_BAD_DATA_FORMAT))}) << doubleByte;
        EXPECT_EQ(SavedBytes(), before) << doubleByte;
    }
}

// A display with a custom keypad: its report's keypad stands in the page's body in print
// preview as in the printout (the preview's page is a printed page), never at the page's
// origin over the heading.
TEST_F(TextDisplayWizard, TheCustomKeypadPreviewsAsItPrints)
{
    // The printed PDF is turned into pictures by an outside tool. Without it there is nothing to
    // compare with, so the test is skipped and does not fail.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    Start();
    const std::string keypad = (m_dir / "panel.tq3").string();
    {
        const std::vector<BYTE> background = keypadfile::Dib24(300, 160, 90);
        const std::vector<BYTE> bytes =
            keypadfile::File("TQ3", "R01.00", keypadfile::SampleKeys(), {}, &background, 0xFFFFFF);
        std::ofstream out(keypad, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(Run(7009,
                  [&](QWidget* dialog)
                  {
                      for (int i = 0; i < 4; ++i)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 707u);
                      Click(ActivePage(dialog), TDQ3WizConfigureButtons::IDC_CUSTOM);
                      m_files.push_back(CString(keypad.c_str()));
                      Click(ActivePage(dialog), TDQ3WizConfigureButtons::IDC_SELECT);
                      ASSERT_TRUE(Sheet(dialog).GetDisplay().GetUseCustomPanel()) << "the keypad file loads";
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 30727u);
                      AllocateAndFinish(dialog, false);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(Stored().size(), 1u);

    Frame().RouteCommand(ID_PD_PRINT_PREVIEW);
    QApplication::processEvents();
    PdPreviewView* preview = Frame().File().GetPreviewView();
    ASSERT_NE(preview, nullptr);
    // The preview is set to the configurations alone, so its pages correspond to the print job
    // below, which holds nothing else.
    preview->ShowComponent(PD_PREVIEW_CONFIGURATIONS);
    ASSERT_EQ(preview->GetCurrentComponent(), PD_PREVIEW_CONFIGURATIONS);
    ASSERT_GE(preview->GetMaxPage(), 1u);

    // The same configurations printed.
    PdPrintOptions options;
    unsigned short count = 0;
    ASSERT_EQ(TAB_GetCount(7014, count), 0);
    // The job gets the id of each table of this kind in the project, so that preview and printout
    // cover the same configurations.
    for (unsigned short i = 0; i < count; ++i)
    {
        Pd_ID id;
        ASSERT_EQ(TAB_GetId(7014, i, id), 0);
        options.m_Ids[4].push_back(id);
    }
    const QString pdf = QString::fromStdString((m_dir / "display.pdf").string());
    const PdPageSetup& setup = PdGetPageSetup();
    {
        // The printer lives in a block of its own: it is destroyed at the closing brace, so the
        // PDF is complete before the tool opens it.
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, setup);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The print numbers its pages within the job; the preview within the component: the
        // same here, the configurations being all there is.
        PdPrintSetInPreview(FALSE);
        // Printing must give as many pages as the preview shows; otherwise the pages compared
        // below would not belong together.
        ASSERT_EQ(Frame().File().PrintComponentsTo(printer, options), static_cast<LONG>(preview->GetMaxPage()));
        // The preview is still open and renders its pages after this, so the flag is set back
        // first.
        PdPrintSetInPreview(TRUE);
    }
    const QString prefix = QString::fromStdString((m_dir / "display").string());
    QProcess process;
    // 96 points per inch is the size at which the printed pages match those of the preview; the
    // loop checks that the sizes are equal before it compares points.
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf, prefix});
    ASSERT_TRUE(process.waitForFinished(60000));
    bool keypadSeen = false;
    for (UINT page = 1; page <= preview->GetMaxPage(); ++page)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        QImage printed;
        // The tool fills the page number with zeros to the width of the last one: page 1 of 9 is
        // "-1", page 1 of 12 is "-01". Both names are tried, and the first that loads is used.
        for (const QString& name : {QStringLiteral("%1-%2.png").arg(prefix).arg(page),
                                    QStringLiteral("%1-%2.png").arg(prefix).arg(page, 2, 10, QLatin1Char('0'))})
            if (printed.isNull())
                printed.load(name);
        ASSERT_FALSE(printed.isNull());
        // Both pictures are brought into the same format, so that reading the points gives
        // comparable values.
        const QImage shown = preview->RenderPage(page).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), printed.size());
        shown.save(QStringLiteral(ZEL_SCREENSHOT_DIR "/preview-textdisplay-%1.png").arg(page));
        printed.save(QStringLiteral(ZEL_SCREENSHOT_DIR "/print-textdisplay-%1.png").arg(page));
        // Nothing in the top-left corner, outside the margins.
        const int left = static_cast<int>(setup.leftMargin * shown.width() / setup.paperWidth);
        // The margin is turned from paper units into points of the picture: a margin of 20 on
        // paper 200 high is a tenth, so 80 points of a picture 800 high.
        const int top = static_cast<int>(setup.topMargin * shown.height() / setup.paperHeight);
        int corner = 0;
        // Points darker than 200 count as drawn. Two points next to the margin are left out, so
        // the soft edge of a line on the margin does not count.
        for (int y = 0; y < top - 2; ++y)
            for (int x = 0; x < left - 2; ++x)
                corner += qGray(shown.pixel(x, y)) < 200 ? 1 : 0;
        EXPECT_EQ(corner, 0) << "the preview draws in the page's corner";
        // The keypad's picture (its red stays at 90 while blue and green run): on the page.
        for (int y = top; y < shown.height() && !keypadSeen; y += 2)
            for (int x = left; x < shown.width() && !keypadSeen; x += 2)
            {
                // The background has the fixed red value 90, and asking for green and blue as well
                // keeps grey text of the same red apart from dark areas. Each second point is
                // enough for a picture of this size.
                const QRgb p = shown.pixel(x, y);
                keypadSeen = qRed(p) == 90 && qGreen(p) > 20 && qBlue(p) > 20;
            }
        // Preview and print agree, compared at half size where the anti-aliasing of the two
        // renderers no longer differs.
        const QSize half = shown.size() / 2;
        const QImage a = shown.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b =
            printed.convertToFormat(QImage::Format_RGB32).scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A point counts as different when its grey value is off by more than 64 of 255. Fewer
        // than one in 200 may be: a page of 400 by 500 points at half size has 200000, so fewer
        // than 1000.
        int off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                off += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
        EXPECT_LT(off, a.width() * a.height() / 200);
    }
    // Checked after all pages, as the keypad may stand on any one of them. It guards against two
    // empty pages that agree with each other.
    EXPECT_TRUE(keypadSeen) << "the keypad's picture is on no page of the preview";
    preview->OnPreviewCommand(58112);
    QApplication::processEvents();
}

} // namespace
