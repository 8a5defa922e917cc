// Undo in an editor: the enabling of the command and the command itself follow one rule,
// whichever way the command comes (the Edit menu, its key, a toolbar button, the context
// menu). A key reaches the editor whatever the menu says, so the command asks the rule again
// and does nothing where the menu would be greyed: the executive takes an undo of an empty
// list as an internal error, and no door may lead a user there.
#pragma once

#include <ui/windows/UiTypes.h>

#include <functional>

class CCmdTarget;
class QWidget;

// Where an Undo goes now.
enum class PdUndoTarget
{
    Nothing,  // greyed; the command does nothing
    Editor,   // the text field of the cell (or part) being edited takes its own typing back
    Document, // the document's last recorded step is taken back
};

// The rule. An open editor has the command to itself: it takes its typing back when it has
// any, and otherwise nothing happens (the document's steps are not taken back under an open
// editor). Without one, the document's last step goes back when the document may be changed
// and its undo list holds a step.
constexpr PdUndoTarget PdUndoTargetOf(bool bEditorOpen, bool bEditorCanUndo, bool bEditable, bool bDocumentCanUndo)
{
    if (bEditorOpen)
        return bEditorCanUndo ? PdUndoTarget::Editor : PdUndoTarget::Nothing;
    return bEditable && bDocumentCanUndo ? PdUndoTarget::Document : PdUndoTarget::Nothing;
}

// Whether a text field (a line edit or a text edit) has typing to take back, and taking it
// back; other widgets have none.
bool PdEditorCanUndo(QWidget* pEditor);
void PdEditorUndo(QWidget* pEditor);

// What an editor tells the rule.
struct PdUndoSource
{
    // The text field being edited in the editor, null when none is open (may be left empty).
    std::function<QWidget*()> editor{};
    // Whether the document may be changed now (not read-only, no status shown, no pause).
    std::function<bool()> editable{};
    // Asks the document's undo list whether it holds a step: the executive's status code.
    std::function<LONG(int& available)> available{};
    // Takes the editor's typing back (may be left empty: the text field's own undo).
    std::function<void()> editorUndo{};
    // Takes the document's last step back; called only when the rule names the document.
    std::function<void()> undo{};
    // Shows a status code the question gave. The command reports it and does nothing; the
    // enabling reports it too when `bReportWhenEnabling` is set, and leaves the entry as it was.
    std::function<void(LONG)> report{};
    bool bReportWhenEnabling = false;
};

// Where an Undo goes now by the rule. A failed question of the undo list gives Nothing and
// its status code in `*pFailure` (0 otherwise).
PdUndoTarget PdUndoTargetNow(const PdUndoSource& source, LONG* pFailure = nullptr);
// Binds the command and its enabling on `target` to the rule.
void PdBindUndo(CCmdTarget& target, UINT nID, PdUndoSource source);
