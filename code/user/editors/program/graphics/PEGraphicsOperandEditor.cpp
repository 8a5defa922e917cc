// PEGraphicsOperandEditor: starting, committing and leaving the in-place operand edit.
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>

#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/model/PENetworkModel.h>

#include <Controls/PEOperand.h>
#include <Controls/PdFont.h>

#include <QLineEdit>

namespace
{
// Runs the in-place edit of one operand, whose place is kept in m_location. StartEditAtCursor or
// StartEditWithChar finds the operand near the shared cursor, and BeginEdit loads its text, places
// the window over the cell and resets the click flags. Enter and Tab come back as a posted message
// that commits and moves to the next operand, while Escape and the symbol keys discard the text.
// Losing the focus commits as well, except while the editor hides itself. The modify flag decides
// throughout whether there is something to store.
constexpr int kOperandEditFont = 10;
// Private messages the editor posts to itself from OnKeyDown; PreSubclassWindow binds them to
// their handlers.
constexpr UINT kNextOperandMessage = WM_APP + 0x380;
constexpr UINT kCancelEditMessage = WM_APP + 0x381;
constexpr UINT kSymbolMessage = WM_APP + 0x382;
// The operand flag of a text that did not parse.
constexpr DWORD kIllegalSyntax = 0x20;
} // namespace

PEGraphicsOperandEditor::PEGraphicsOperandEditor() = default;

PEGraphicsOperandEditor::~PEGraphicsOperandEditor() = default;

void PEGraphicsOperandEditor::PreSubclassWindow()
{
    CAutoCompleteEditCtrl::PreSubclassWindow();
    if (QLineEdit* edit = GetEdit())
    {
        edit->setMaxLength(PE_OPERAND_MAX_LENGTH);
        edit->setAccessibleName("Operand");
    }
    OnMessage(kNextOperandMessage,
              [this](WPARAM, LPARAM)
              {
                  OnNextOperand();
                  return 0;
              });
    OnMessage(kCancelEditMessage,
              [this](WPARAM, LPARAM)
              {
                  OnCancelEdit();
                  return 0;
              });
    OnMessage(kSymbolMessage,
              [this](WPARAM command, LPARAM)
              {
                  OnSymbolKey(static_cast<UINT>(command));
                  return 0;
              });
    OnCommand(33269, [this] { Clear(); });
    OnUpdateCommandUI(33269,
                      [this](CCmdUI* pCmdUI)
                      {
                          int start = 0;
                          int end = 0;
                          GetSel(start, end);
                          // Clear is offered only when some text is selected and the field may be
                          // changed.
                          pCmdUI->Enable(start != end && !IsReadOnly());
                      });
}

// Sets m_objectId along with the base's id, so the two must be changed through here to stay equal.
void PEGraphicsOperandEditor::SetPouId(const Pd_ID& id)
{
    PEGraphicsBase::SetPouId(id);
    m_objectId = id;
}

CWnd* PEGraphicsOperandEditor::GetHostWnd() const
{
    CWnd* parent = GetParent();
    return parent != nullptr ? parent->GetParent() : nullptr;
}

// The temporary cursor object moves the shared cursor, as the position is static. m_location must
// be set before the call, and the parent is told afterwards so that it sees the new position.
void PEGraphicsOperandEditor::PlaceCursorOnOperand()
{
    PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorCell(m_location.cell);
    if (CWnd* parent = GetParent())
        parent->SendMessage(32781);
}

void PEGraphicsOperandEditor::HideWindow()
{
    // Moving the focus away or hiding the window can bring OnKillFocus, which would commit. The
    // flag makes it return early, so text worth keeping must be committed before this call.
    m_bHiding = TRUE;
    // A hidden widget passes its keys on to the next one in the window's tab order (the
    // network's symbol table), and the view would take the cursor for being there. The keys go
    // back to the network control first, so the cursor messages that follow find it there.
    if (m_pCtrl != nullptr && HasFocus())
        m_pCtrl->SetFocus();
    ShowWindow(FALSE);
    m_bHiding = FALSE;
}

void PEGraphicsOperandEditor::HideEditor()
{
    HideWindow();
    if (CWnd* parent = GetParent())
    {
        parent->SendMessage(32778);
        parent->SendMessage(32781);
    }
}

BOOL PEGraphicsOperandEditor::StartEditAtCursor(BOOL show)
{
    if (PEModel().IsProgramStatusOn())
        return FALSE;
    const PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    GRID_OPERAND_LOCATION location;
    const LONG status = PEModel().GetClosestInstOperand(m_pouId, static_cast<WORD>(m_nNetwork), cell, &location);
    if (status != 0)
    {
        // Finding no operand is an ordinary outcome and is not reported; other errors are.
        if (status != PE_SC_NO_MORE_OPERANDS)
            ReportError(status);
        // PlaceCursorOnOperand reads m_location, so the cursor's own cell is stored there before
        // the edit is given up.
        m_location.cell = cell;
        PlaceCursorOnOperand();
        HideEditor();
        return FALSE;
    }
    m_location = location;
    PlaceCursorOnOperand();
    return BeginEdit(location, show);
}

void PEGraphicsOperandEditor::PlaceWindow()
{
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int lineHeight = PEGraphicsProperties::LineHeight();
    const int hScroll = m_pCtrl != nullptr ? m_pCtrl->GetHScroll() : 0;
    // Same split of the scroll as in the cursor's frame: with width 80 and scroll 100, column 3 is
    // placed at 140.
    const int x = (m_location.cell.column - hScroll / width) * width - hScroll % width;
    const int y = table.IndexOf(m_location.cell.row, m_location.region) * lineHeight;
    MoveWindow(CRect(x, y, x + width, y + lineHeight), TRUE);
}

void PEGraphicsOperandEditor::SelectAllAndScroll()
{
    if (QLineEdit* edit = GetEdit())
    {
        edit->setSelection(0, edit->text().length());
        edit->end(true);
    }
}

// With show FALSE the editor is filled and placed but not shown, so StartEditWithChar can replace
// the text first. FALSE is returned, and nothing opened, while program status is on or if the
// operand cannot be read.
BOOL PEGraphicsOperandEditor::BeginEdit(GRID_OPERAND_LOCATION location, BOOL show)
{
    if (PEModel().IsProgramStatusOn())
        return FALSE;
    m_location = location;
    PE_OPERAND operand;
    const LONG status = PEModel().GetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, operand);
    if (status != 0)
    {
        ReportError(status);
        HideEditor();
        return FALSE;
    }
    OPERAND_ELEMENT element;
    element.strSymbol = operand.symbol;
    element.strAddress = operand.address;
    element.strValue = operand.value;
    element.dwFlags = operand.flags;
    PEOperand formatter(0, 0, 0, 0);
    SetWindowText(formatter.Format(element, 0, 0));
    // Loading the text is not an edit; with the flag cleared, CommitEdit writes nothing back
    // unless the user changes something.
    SetModify(FALSE);
    PlaceWindow();
    SelectAllAndScroll();
    // Start state for the mouse handlers: all text selected, no click kept yet and no press
    // awaiting its release.
    m_bWholeSelected = TRUE;
    m_bClickKept = FALSE;
    m_bKeptPress = FALSE;
    if (show)
    {
        ShowWindow(TRUE);
        SetFocus();
    }
    return TRUE;
}

BOOL PEGraphicsOperandEditor::StartEditWithChar(UINT ch)
{
    SetModify(FALSE);
    if (!StartEditAtCursor(FALSE))
        return FALSE;
    // The typed character replaces the operand, so there is no whole selection to protect and the
    // first click already places the caret.
    m_bWholeSelected = FALSE;
    char text[2] = {static_cast<char>(ch), 0};
    SetWindowText(CString(text));
    // Text set from code has to be marked as changed by hand, or CommitEdit would skip the typed
    // character.
    SetModify(TRUE);
    SetSel(1, 1);
    ShowWindow(TRUE);
    SetFocus();
    TriggerCompletion();
    return TRUE;
}

// Moves on from m_location. At the last operand, or on an error, the editor closes, the cursor
// stays on the operand just edited and the network control gets the focus.
BOOL PEGraphicsOperandEditor::EditNextOperand()
{
    GRID_OPERAND_LOCATION next;
    LONG status = PEModel().GetNextInstOperandLoc(m_pouId, static_cast<WORD>(m_nNetwork), m_location, &next);
    // A model that names the same operand again has no further one.
    if (status == 0 && next == m_location)
        status = PE_SC_NO_MORE_OPERANDS;
    if (status != 0)
    {
        if (status != PE_SC_NO_MORE_OPERANDS)
            ReportError(status);
        HideWindow();
        PlaceCursorOnOperand();
        if (m_pCtrl != nullptr)
            m_pCtrl->SetFocus();
        return FALSE;
    }
    m_location = next;
    PlaceCursorOnOperand();
    return BeginEdit(next, TRUE);
}

// TRUE means the caller may go on, also when nothing was changed. FALSE means the model refused
// the text; the error is then reported and the editor hidden.
BOOL PEGraphicsOperandEditor::CommitEdit()
{
    if (!GetModify())
        return TRUE;
    // Cleared before storing, so a further call, for instance from OnKillFocus, does not store the
    // same text twice.
    SetModify(FALSE);
    const CString text = GetWindowText().Left(PE_OPERAND_MAX_LENGTH);
    const LONG status = PEModel().SetOperand(m_pouId, static_cast<WORD>(m_nNetwork), m_location, text.GetString());
    if (status != 0)
    {
        ReportError(status);
        HideEditor();
        return FALSE;
    }
    // The model keeps a text that is neither an operand nor a symbol name as it was typed, and
    // marks it; the user hears of it now rather than at the next compile.
    PE_OPERAND stored;
    // A text marked as illegal is already stored, so this only reports it and the method still
    // returns TRUE. An empty text is not checked.
    if (!text.IsEmpty() && PEModel().GetOperand(m_pouId, static_cast<WORD>(m_nNetwork), m_location, stored) == 0 &&
        (stored.flags & kIllegalSyntax) != 0)
        ReportError(PE_SC_NOT_AN_OPERAND);
    return TRUE;
}

void PEGraphicsOperandEditor::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter, Tab, Escape and the symbol keys move the focus. They run as posted messages, after
    // the key's own event has ended, so that the focus events they cause are not taken for the
    // key's handling.
    m_bWholeSelected = FALSE;
    switch (nChar)
    {
    case VK_RETURN:
    case VK_TAB:
        PostMessage(kNextOperandMessage);
        return;
    case VK_ESCAPE:
        PostMessage(kCancelEditMessage);
        return;
    case PE_VK_F4:
    case PE_VK_F5:
    case PE_VK_F6:
        PostMessage(kSymbolMessage, nChar == PE_VK_F4 ? ID_PE_DEFINE_SYMBOL
                                                      : (nChar == PE_VK_F5 ? ID_PE_EDIT_SYMBOL : ID_PE_SELECT_SYMBOL));
        return;
    default:
        CAutoCompleteEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
}

void PEGraphicsOperandEditor::OnNextOperand()
{
    // The message is handled after the key event; if the editor was hidden in between, the request
    // is dropped.
    if (!IsWindowVisible())
        return;
    // A refused text stops the move to the next operand, but the control is refreshed either way.
    if (CommitEdit())
        EditNextOperand();
    if (m_pCtrl != nullptr)
        m_pCtrl->Refresh();
}

// Clearing the modify flag first is what discards the typed text, since a later CommitEdit then
// finds nothing to store.
void PEGraphicsOperandEditor::OnCancelEdit()
{
    SetModify(FALSE);
    HideEditor();
    if (m_pCtrl != nullptr)
    {
        m_pCtrl->SetFocus();
        m_pCtrl->Refresh();
    }
}

void PEGraphicsOperandEditor::OnSymbolKey(UINT command)
{
    SetModify(FALSE);
    HideEditor();
    // The command is sent once the editor is hidden and its change dropped, so it works on the
    // operand as the model holds it.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, command, 0);
}

void PEGraphicsOperandEditor::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter and Escape were dealt with in OnKeyDown; their characters must not reach the base
    // class as input.
    if (nChar == '\r' || nChar == 27)
        return;
    CAutoCompleteEditCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void PEGraphicsOperandEditor::OnSetFocus(CWnd* pOldWnd)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(32808);
    CAutoCompleteEditCtrl::OnSetFocus(pOldWnd);
    SetFont(PdFont::GetFont(kOperandEditFont), TRUE);
}

void PEGraphicsOperandEditor::OnKillFocus(CWnd* pNewWnd)
{
    CAutoCompleteEditCtrl::OnKillFocus(pNewWnd);
    // A focus loss caused by HideWindow, or one reaching an editor that is already hidden, must
    // not commit.
    if (m_bHiding || !IsWindowVisible())
        return;
    // The result is not needed: the editor closes whether or not the model took the text.
    CommitEdit();
    HideEditor();
    if (m_pCtrl != nullptr)
        m_pCtrl->Refresh();
}

void PEGraphicsOperandEditor::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    // The first click after the edit opened keeps the operand selected; the next places the
    // caret.
    if (!m_bWholeSelected || m_bClickKept)
    {
        m_bWholeSelected = FALSE;
        Default();
        return;
    }
    // Two flags with different lives: m_bClickKept lasts until the next edit begins and lets the
    // second press through, while m_bKeptPress lasts only until the button is released.
    m_bClickKept = TRUE;
    m_bKeptPress = TRUE;
    SelectAllAndScroll();
}

void PEGraphicsOperandEditor::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    // The second half of the click that opened the edit, or of the one kept.
    if (!m_bWholeSelected)
    {
        Default();
        return;
    }
    m_bKeptPress = TRUE;
    SelectAllAndScroll();
}

// The release belonging to a kept press is withheld from the default handling and the selection
// made again; other releases pass through.
void PEGraphicsOperandEditor::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    if (!m_bKeptPress)
    {
        Default();
        return;
    }
    m_bKeptPress = FALSE;
    SelectAllAndScroll();
}

// The network control's menu takes the place of the edit field's own.
void PEGraphicsOperandEditor::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (m_pCtrl != nullptr)
        m_pCtrl->OnContextMenu(pWnd, point);
}
