// PEController: the edit controller of the statement-list network control. It turns keys and
// commands into editing of the text or into messages to the host view, so that the caret
// moves on to the neighbouring parts and networks and the view lays out again when lines come
// or go; it formats a changed line when the focus leaves the control.
#pragma once

#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PEMessages.h>

#include <ExecgateInterfaces/OperandFlags.h>
#include <ui/controls/CZelTextView.h>

class PECodeTextCtrl;

// Commands of the statement-list and data block editors beyond the text view's own (the row
// and debug-property commands are the network controls' too, in PEMessages.h).
inline constexpr UINT ID_PE_NEXT_ADDRESS_LINE = 40187;
inline constexpr UINT ID_PE_EXTEND_PAGE_DOWN = 40157;
inline constexpr UINT ID_PE_EXTEND_PAGE_UP = 40158;
inline constexpr UINT ID_PE_DEFINE_SYMBOL_CMD = 33224;
inline constexpr UINT ID_PE_EDIT_SYMBOL_CMD = 40160;
inline constexpr UINT ID_PE_SELECT_SYMBOL_CMD = 40161;
// Messages to the host view: lay one network out, and the horizontal position to its ends.
inline constexpr UINT WM_PE_LAYOUT_NETWORK = 0x8039;
inline constexpr UINT WM_PE_HOME_POSITION = 0x801C;
inline constexpr UINT WM_PE_END_POSITION = 0x801D;
// A typed header made networks of the lines behind it: the caret goes on in the network of
// wParam, at the line and column of lParam (MAKELPARAM(column, line)).
inline constexpr UINT WM_PE_CARET_TO_NETWORK = 0x803B;

class PEController final : public CZelTextController, public PEBase
{
public:
    PEController(CZelTextView* pView, PECodeTextCtrl* pOwner);

    BOOL OnCommand(UINT nID) override;
    void OnCaretUpdate() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CPoint screenPoint) override;
    BOOL OnDrop(int nLine, int nColumn, const CString& text, BOOL bMove) override;
    // An operand is one word, whatever characters it holds.
    CString GetPunctuationDelimiters() const override { return CString(); }
    void OnTextNotInCodePage() override;

    // Whether a command is enabled now (the update handlers).
    BOOL IsCommandEnabled(UINT nID);
    // Whether the caret is on an operand; its flags when it is.
    BOOL IsOperandAtCaret(OPERAND_FLAGS* pFlags);
    // The help context of the token at the caret.
    DWORD GetHelpId();
    BOOL IsLineCheckOnKillFocus() const { return lineCheckOnKillFocus; }
    // Replaces the selection with a text (an instruction chosen in the instruction tree); the
    // host lays the network out again when the line count changed. FALSE when refused.
    BOOL ReplaceSelection(const CString& text);

private:
    LRESULT ToHost(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void End() { ToHost(WM_PE_END_SELECTION); }
    LRESULT Moved() { return ToHost(WM_PE_CURSOR_MOVED); }
    int CaretX();
    // The unit's networks (0 for a data block, which has none).
    int NetworkCount();
    int LineCount();
    // Enter: the control grows by a line at once, the new line follows, the view lays out.
    void NewLine();
    void AfterRowChange();

    PECodeTextCtrl* owner; // not owned
    BOOL lineCheckOnKillFocus = TRUE;
};
