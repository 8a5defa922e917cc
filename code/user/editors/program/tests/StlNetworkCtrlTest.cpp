// The statement-list network control driven as a user drives it, over the real executive:
// typed lines reach the model and are formatted when the caret leaves them, a faulty line is
// kept with its wavy underline, the network survives a trip to LAD and back, a large paste
// is undone in one step, and the keys at the edges hand the cursor to the neighbouring parts.
#include <ProgramEditor/stl/PECodeTextCtrl.h>
#include <ProgramEditor/stl/PESymbolCommand.h>

#include <testing/StlProject.h>

#include <Controls/PdColor.h>
#include <Objkeep/ObjkeepTypes.h>
#include <testing/TestLocale.h>
#include <ui/drawing/CDC.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelClipboard.h>

#include <QTest>

#include <string>
#include <vector>

namespace
{

using stltest::RecordingHost;
using stltest::StlProject;

// The host is declared before the control, so the control is destroyed first, while the host it
// was created on still exists.
class StlNetworkCtrl : public StlProject
{
protected:
    // The window is shown and activated before the control takes the focus, because the tests send
    // real key events and check what happens when the focus goes away.
    void SetUp() override
    {
        StlProject::SetUp();
        m_ctrl.SetPouId(m_unit);
        ASSERT_TRUE(m_ctrl.Create(&m_host, PEPartControlId(0, PE_PART_STL)));
        ASSERT_TRUE(m_ctrl.Initialize(m_unit, 0, 0));
        Place();
        m_host.GetWidget()->show();
        m_host.GetWidget()->activateWindow();
        (void)QTest::qWaitForWindowActive(m_host.GetWidget());
        m_ctrl.SetFocus();
    }
    void Place()
    {
        // The height is asked from the control, so this runs after Initialize().
        RECT rect{0, 10, 600, 10 + m_ctrl.GetHeight(FALSE)};
        RECT visible{};
        const RECT clip{0, 0, 640, 480};
        m_ctrl.SetPosition(&rect, &visible, &clip);
    }
    QWidget* Widget() { return m_ctrl.GetWidget(); }
    // Sends one key event per character, so the text passes through the control's own key handling
    // instead of being put into the buffer.
    void Type(const char* text) { QTest::keyClicks(Widget(), text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Widget(), key, mods); }

    RecordingHost m_host;
    PESTLCtrl m_ctrl;
};

TEST_F(StlNetworkCtrl, ANetworkTypedLineByLineIsFormattedAsTheCaretLeavesEachLine)
{
    EXPECT_EQ(m_ctrl.GetHeight(FALSE), 2 * m_ctrl.GetLineHeight() + 1) << "an empty network is two lines high";
    Type("ld i0.0");
    EXPECT_EQ(Words(), (std::vector<std::string>{"ld i0.0"})) << "typed text goes to the model as it is";
    const int grownFrom = Widget()->height();
    Key(Qt::Key_Return);
    EXPECT_EQ(Widget()->height(), grownFrom + m_ctrl.GetLineHeight()) << "Enter grows the control at once";
    ASSERT_NE(m_host.Last(0x8039), nullptr) << "and has the view lay the network out";
    EXPECT_EQ(Words()[0], "LD I0.0") << "leaving the line formatted it";
    Type("A I0.1");
    Key(Qt::Key_Return);
    Type("= q0.0");
    // Up leaves the line without opening a new one, so "= q0.0" is formatted and the row count
    // stays at 3.
    Key(Qt::Key_Up);
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0", "A I0.1", "= Q0.0"}));
    EXPECT_GT(m_host.Count(WM_PE_LAYOUT), 0);
    EXPECT_EQ(m_ctrl.GetRowCount(), 3);
    EXPECT_TRUE(m_shell.m_reports.empty());
    // The status bar shows the caret's line and column.
    EXPECT_EQ(m_shell.m_position.Find("2"), m_shell.m_position.Find(' ') + 1);

    // Losing the focus formats the line the caret is on.
    m_ctrl.SetCursorLocation(2, 6, 0);
    // Column 6 is the end of "= Q0.0", so the comment is appended there. Moving the focus to the
    // host then has to clear the modified state without any caret movement.
    Type(" ");
    Type("//done");
    m_host.SetFocus();
    EXPECT_FALSE(m_ctrl.GetTextBuffer()->IsModified());
}

TEST_F(StlNetworkCtrl, AFaultyLineIsKeptAndDrawnWithItsWavyUnderline)
{
    Type("LD I0.9");
    Key(Qt::Key_Return);
    Type("= Q0.0");
    Key(Qt::Key_Return);
    EXPECT_EQ(Words()[0], "LD I0.9") << "the line is kept as typed";
    m_ctrl.GetTextBuffer()->LoadLines(0, 1);
    EXPECT_FALSE(m_ctrl.GetTextBuffer()->IsLineValid(0));
    EXPECT_TRUE(m_ctrl.GetTextBuffer()->IsLineValid(1));

    const int h = m_ctrl.GetLineHeight();
    CMemDC dc(400, 4 * h);
    m_ctrl.DrawTo(&dc, CRect(0, 0, 400, 4 * h));
    const QImage image = dc.ToImage();
    // The alpha byte is masked off here and for each pixel below, so only red, green and blue are
    // compared.
    const QRgb wave = ZelQColor(PdColor::GetColor(49)).rgb() & 0xFFFFFF;
    // Counts the pixels of the wave colour over the full width, from row top up to but not
    // including row bottom.
    const auto count = [&](int top, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == wave ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(h - 3, h + 1), 3) << "the faulty operand of line 0 is underlined";
    EXPECT_EQ(count(2 * h - 3, 2 * h + 1), 0) << "line 1 is fine";
}

TEST_F(StlNetworkCtrl, TheNetworkIsCompiledAndComesBackFromLadWithTheSameText)
{
    Type("LD I0.0");
    Key(Qt::Key_Return);
    Type("O I0.1");
    Key(Qt::Key_Return);
    Type("= Q0.0");
    // The last line was typed without Enter, so the loss of focus is what formats it before the
    // unit is compiled.
    m_host.SetFocus();
    const std::vector<std::string> typed = Words();
    ASSERT_EQ(typed, (std::vector<std::string>{"LD I0.0", "O I0.1", "= Q0.0"}));

    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(m_unit, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    // The language is set before each reverse compile, and the unit is compiled again while it is
    // in LAD, so the trip runs through both languages before the text is compared.
    ASSERT_EQ(PRJ_SetLanguage(PD_LANG_LAD), 0);
    ASSERT_EQ(POU_ReverseCompilePou(m_unit), 0);
    ASSERT_EQ(POU_CompilePou(m_unit, errors, size, 0), 0);
    ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
    ASSERT_EQ(POU_ReverseCompilePou(m_unit), 0);
    // The calls above went to the executive and not through the control, so the control has to
    // read the network again.
    m_ctrl.Reload();
    EXPECT_EQ(Words(), typed);
    EXPECT_EQ(m_ctrl.GetRowCount(), 3);
}

TEST_F(StlNetworkCtrl, RealsTypedUnderAGermanOrFrenchLocaleKeepTheirValue)
{
    // The program sets the C library's locale from the environment at start; there a German
    // strtod read MOVR 1.5 as 1.0 and the line came back as "MOVR 1,0, VD0".
    Type("LD SM0.0");
    Key(Qt::Key_Return);
    std::vector<std::string> expected{"LD SM0.0"};
    // The lines typed so far, without the empty one the last Enter opened.
    const auto typed = [this]
    {
        std::vector<std::string> lines = Words();
        // Only empty lines at the end are dropped; one between two instructions would still make
        // the comparison fail.
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    };
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            // The address follows from the lines expected so far. One line gives VD0; each locale
            // adds two lines, so the next ones use VD8 and VD16. That keeps the lines of one
            // locale apart from those of another.
            const std::string address = "VD" + std::to_string(4 * (expected.size() - 1));
            Type(("movr 1.5, " + address).c_str());
            Key(Qt::Key_Return);
            Type(("movr -2.5E-3, " + address).c_str());
            Key(Qt::Key_Return);
            expected.push_back("MOVR 1.5, " + address);
            // The exponent form comes back as a plain decimal number.
            expected.push_back("MOVR -0.0025, " + address);
            EXPECT_EQ(typed(), expected);
        });
    m_host.SetFocus();
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePou(m_unit, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    // Read again after the compile, outside the locale loop, to show that the values in the model
    // are right and not just their display.
    m_ctrl.Reload();
    EXPECT_EQ(typed(), expected);

    // The text a comma locale made of 1.5 before is refused, not read as the operands 1 and 5.0.
    m_ctrl.SetCursorLocation(static_cast<int>(expected.size()), 0, 0);
    // Lines count from 0, so expected.size() is the index of the empty line below the last
    // instruction.
    Type("movr 1,5.0, vd100");
    Key(Qt::Key_Return);
    // The call itself still returns 0 for a faulty line; the fault shows up in the error count.
    ASSERT_EQ(POU_CompilePou(m_unit, errors, size, 0), 0);
    EXPECT_GT(errors, 0);
}

TEST_F(StlNetworkCtrl, TwoHundredPastedLinesAreUndoneInOneStep)
{
    Type("LD I0.0");
    // Taking the focus away and back finishes the typed line before the paste starts.
    m_host.SetFocus();
    m_ctrl.SetFocus();
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "A M" + std::to_string(i / 8) + "." + std::to_string(i % 8) + "\r\n";
    ASSERT_TRUE(ZelSetClipboardText(CString(text.c_str())));
    m_ctrl.SetCursorLocation(0, 7, 0);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    // Counted after Enter, so it includes the empty line that receives the paste.
    const int before = m_ctrl.GetRowCount();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_ctrl.GetRowCount(), before + 200);
    EXPECT_EQ(Words()[1], "A M0.0");
    EXPECT_EQ(Words()[200], "A M24.7");
    ASSERT_NE(m_host.Last(WM_PE_LAYOUT), nullptr);

    int available = 0;
    ASSERT_EQ(TAB_IsUndoAvailable(m_unit, available), 0);
    ASSERT_TRUE(available);
    EDT_PATH path;
    path.id = m_unit;
    EDT_UNDO_EVENT event = 0;
    // The undo goes straight to the executive, so the control shows the old rows only after
    // Reload().
    ASSERT_EQ(TAB_Undo(path, event), 0);
    m_ctrl.Reload();
    EXPECT_EQ(m_ctrl.GetRowCount(), before) << "one undo takes the whole paste back";
    EXPECT_EQ(Words()[0], "LD I0.0");
}

TEST_F(StlNetworkCtrl, KeysAtTheEdgesHandTheCursorToTheNeighbouringParts)
{
    Type("LD I0.0");
    Key(Qt::Key_Return);
    Type("= Q0.0");
    m_ctrl.SetCursorLocation(0, 3, 0);
    Key(Qt::Key_Up);
    const RecordingHost::Message* up = m_host.Last(WM_PE_LEAVE_UP);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->wParam, 38u);
    // For Up, lParam is the caret's x position in pixels, which lets the receiver keep the cursor
    // in the same column. wParam names the key: 38 for Up, 37 for Left and 39 for Right.
    EXPECT_EQ(up->lParam, m_ctrl.PositionToPoint(0, 3).x);
    EXPECT_EQ(m_ctrl.GetCaretLine(), 0) << "the caret stays; the view moves the cursor";

    m_ctrl.SetCursorLocation(0, 0, 0);
    Key(Qt::Key_Left);
    // Asked for again, because the earlier pointer belongs to the message sent for Up.
    up = m_host.Last(WM_PE_LEAVE_UP);
    EXPECT_EQ(up->wParam, 37u);
    // Left and Right send an extreme in place of a caret position: 32767 when leaving upwards and
    // 0 when leaving downwards.
    EXPECT_EQ(up->lParam, 32767);

    m_ctrl.SetCursorLocation(1, 99, 0);
    EXPECT_EQ(m_ctrl.GetCaretColumn(), m_ctrl.GetEditModel()->GetLineLength(1)) << "clamped to the line end";
    Key(Qt::Key_Right);
    const RecordingHost::Message* down = m_host.Last(WM_PE_LEAVE_DOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->wParam, 39u);
    EXPECT_EQ(down->lParam, 0);

    // With networks selected in the view, Delete deletes them and leaves the text alone.
    m_host.answers[WM_PE_DELETE_KEY] = 1;
    // The 2 makes this more than a plain caret: the single Delete at the end takes away all three
    // characters of "LD ".
    m_ctrl.SetCursorLocation(0, 0, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0", "= Q0.0"}));
    // Without an answer from the host the same key acts on the text again.
    m_host.answers.erase(WM_PE_DELETE_KEY);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Words()[0], "I0.0");
}

TEST_F(StlNetworkCtrl, ANetworkWithoutWriteAccessRefusesEveryEdit)
{
    Type("LD I0.0");
    m_host.SetFocus();
    Pd_ID locked = m_unit;
    // Only the copy handed to the control loses its low four protection bits. m_unit stays as it
    // was, so passing it again later gives write access back.
    locked.protection &= ~0xFu;
    m_ctrl.SetPouId(locked);
    m_ctrl.SetFocus();
    m_ctrl.SetCursorLocation(0, 7, 0);
    // A character, Enter and Backspace are tried in turn; any one of them getting through would
    // change the words.
    Type("X");
    Key(Qt::Key_Return);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0"}));
    EXPECT_FALSE(m_ctrl.CanPaste());
    // Program status makes a program unit read-only too.
    m_ctrl.SetPouId(m_unit);
    // The control has the writable id again, so a refusal here can come only from the status being
    // on.
    m_shell.m_bStatusOn = TRUE;
    Type("X");
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0"}));
    m_shell.m_bStatusOn = FALSE;
    Key(Qt::Key_End);
    Type("X");
    // Editing works again once the status is off. The X stays as typed because the caret has not
    // left the line.
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0X"}));
}

TEST_F(StlNetworkCtrl, TheInstructionChosenInTheTreeGoesInAtTheCaretInPlaceOfNothing)
{
    Type("LD I0.0");
    Key(Qt::Key_Return);
    m_shell.m_chosen = "O";
    m_ctrl.InsertInstruction(1, 0);
    // The mnemonic goes in without a space after it, so the test types one.
    Type(" I0.1");
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0", "O I0.1"}));
    // A selection is dropped first, not replaced: the mnemonic goes in at the caret.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    m_shell.m_chosen = "N";
    m_ctrl.InsertInstruction(1, 0);
    EXPECT_FALSE(m_ctrl.HasSelection());
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0", "O I0N.1"}));
    // Nothing chosen, or a unit without write access: nothing goes in.
    m_shell.m_chosen = "";
    m_ctrl.InsertInstruction(1, 0);
    Pd_ID locked = m_unit;
    locked.protection &= ~0xFu;
    m_ctrl.SetPouId(locked);
    // An instruction is chosen this time, so only the missing write access can stop it.
    m_shell.m_chosen = "AN";
    m_ctrl.InsertInstruction(1, 0);
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0", "O I0N.1"}));
}

TEST_F(StlNetworkCtrl, ASymbolDialogThatIsCancelledChangesNothing)
{
    Type("ld Start");
    // Moves the caret back inside the operand but stays on the line, so the line remains
    // unformatted and modified.
    Key(Qt::Key_Left);
    ASSERT_TRUE(m_ctrl.GetTextBuffer()->IsModified());
    PEController* controller = m_ctrl.GetPEController();
    OPERAND_FLAGS flags;
    ASSERT_TRUE(controller->IsOperandAtCaret(&flags));
    int dialogs = 0;
    // The runner answers each dialog with Cancel and counts it. It refers to the local counter, so
    // the previous runner has to be back before the test ends. The checks in between are EXPECTs,
    // which do not return early and skip that.
    const ZelModalRunner previous = ZelSetModalRunner({[&](QWidget*)
                                                       {
                                                           ++dialogs;
                                                           return IDCANCEL;
                                                       },
                                                       {}});
    // The command follows the operand's flags: without the permission bits nothing opens.
    m_ctrl.SendEditCommand(40161);
    EXPECT_EQ(dialogs, (flags.m_dwFlags & 0x100000) ? 1 : 0);
    // Called directly, the symbol command reports FALSE on Cancel. The count is checked afterwards
    // to be at least one, so that this result comes from a dialog that was really run.
    EXPECT_FALSE(PERunSymbolCommand(40161, m_ctrl, m_unit, 0, TRUE));
    ZelSetModalRunner(previous);
    EXPECT_GE(dialogs, 1);
    EXPECT_EQ(Words(), (std::vector<std::string>{"ld Start"})) << "Cancel changes nothing";
    // Lines are also formatted when the focus goes, so this check has to be on again after the
    // dialog.
    EXPECT_TRUE(controller->IsLineCheckOnKillFocus());
    // On a line without an operand the symbol commands are disabled.
    m_ctrl.SetCursorLocation(0, 0, 0);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    Type("// note");
    EXPECT_FALSE(controller->IsCommandEnabled(33224));
    EXPECT_FALSE(controller->IsCommandEnabled(40160));
}

} // namespace
