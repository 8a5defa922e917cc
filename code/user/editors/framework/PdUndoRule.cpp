// The editors' one rule for Undo.
#include <EditorFramework/PdUndoRule.h>

#include <ui/windows/CCmdTarget.h>
#include <ui/windows/CWinApp.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <memory>

// Routes an Undo command to a focused text widget, to the document behind it, or nowhere.
// PdBindUndo attaches two handlers to a command id, one enabling the menu item and one carrying
// the command out. Both ask PdUndoTargetNow afresh and keep no result between calls, so the
// command acts on the state at that moment and not on what the menu last showed. A failed
// availability query travels back beside the target as a negative status.
bool PdEditorCanUndo(QWidget* pEditor)
{
    if (auto* line = qobject_cast<QLineEdit*>(pEditor))
        return line->isUndoAvailable() && !line->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(pEditor))
        return plain->document()->isUndoAvailable() && !plain->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(pEditor))
        return text->document()->isUndoAvailable() && !text->isReadOnly();
    // A null pointer also ends here, since qobject_cast passes null through; PdUndoTargetNow
    // relies on this when there is no editor.
    return false;
}

void PdEditorUndo(QWidget* pEditor)
{
    if (!PdEditorCanUndo(pEditor))
        return;
    if (auto* line = qobject_cast<QLineEdit*>(pEditor))
        line->undo();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(pEditor))
        plain->undo();
    else if (auto* text = qobject_cast<QTextEdit*>(pEditor))
        text->undo();
}

PdUndoTarget PdUndoTargetNow(const PdUndoSource& source, LONG* pFailure)
{
    if (pFailure)
        *pFailure = 0;
    QWidget* editor = source.editor ? source.editor() : nullptr;
    const bool bEditable = !source.editable || source.editable();
    int available = 0;
    // The document is queried only when no editor is present and editing is allowed; otherwise
    // available stays 0. A missing editable callback counts as editable.
    if (!editor && bEditable && source.available)
    {
        // Only negative values are failures: -5 is handed to the caller with Nothing, while 1 goes
        // on to use available.
        if (const LONG status = source.available(available); status < 0)
        {
            if (pFailure)
                *pFailure = status;
            return PdUndoTarget::Nothing;
        }
    }
    return PdUndoTargetOf(editor != nullptr, PdEditorCanUndo(editor), bEditable, available != 0);
}

void PdBindUndo(CCmdTarget& target, UINT nID, PdUndoSource source)
{
    // Both handlers hold this one copy, so the callbacks live as long as either handler does.
    auto shared = std::make_shared<const PdUndoSource>(std::move(source));
    target.OnUpdateCommandUI(nID,
                             [shared](CCmdUI* ui)
                             {
                                 LONG failure = 0;
                                 const PdUndoTarget now = PdUndoTargetNow(*shared, &failure);
                                 if (failure < 0)
                                 {
                                     // Reporting here skips Enable for this update; without the
                                     // flag or a reporter, the failure just disables the item.
                                     if (shared->bReportWhenEnabling && shared->report)
                                     {
                                         shared->report(failure);
                                         return;
                                     }
                                 }
                                 ui->Enable(now != PdUndoTarget::Nothing);
                             });
    target.OnCommand(nID,
                     [shared]
                     {
                         LONG failure = 0;
                         switch (PdUndoTargetNow(*shared, &failure))
                         {
                         case PdUndoTarget::Editor:
                             if (shared->editorUndo)
                                 shared->editorUndo();
                             else
                                 PdEditorUndo(shared->editor());
                             break;
                         case PdUndoTarget::Document:
                             shared->undo();
                             break;
                         case PdUndoTarget::Nothing:
                             if (failure < 0 && shared->report)
                                 shared->report(failure);
                             else
                                 // A key pressed where the menu's Undo is greyed.
                                 MessageBeep(MB_OK);
                             break;
                         }
                     });
}
