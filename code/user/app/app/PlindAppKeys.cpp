// The application's pre-translation of keys: the accelerators of the active editor window
// run their commands before the main frame's shortcuts see the key, and a control that owns
// a key (a grid's F2, the keys of a text field or of a cell being edited) keeps it.
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <EditorFramework/PdDocument.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <ui/windows/CCmdTarget.h>
#include <ui/windows/CDocView.h>
#include <ui/services/ZelClipboard.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <map>

namespace
{

// The accelerators of the program editor window (document template 261).
const std::map<int, UINT>& ProgramEditorAccelerators()
{
    using K = Qt::Key;
    auto Key = [](QKeyCombination combination) { return combination.toCombined(); };
    constexpr auto C = Qt::ControlModifier;
    constexpr auto S = Qt::ShiftModifier;
    constexpr auto A = Qt::AltModifier;
    constexpr auto N = Qt::NoModifier;
    static const std::map<int, UINT> table = {
        {Key(C | K::Key_Y), 33160},      {Key(C | K::Key_D), 40123},          {Key(C | K::Key_U), 40122},
        {Key(C | K::Key_C), 57634},      {Key(C | K::Key_F), 57636},          {Key(C | K::Key_G), 33151},
        {Key(C | K::Key_H), 57641},      {Key(C | K::Key_I), 33196},          {Key(C | S | K::Key_I), 33299},
        {Key(C | K::Key_N), 57600},      {Key(C | K::Key_O), 33274},          {Key(C | K::Key_P), 33265},
        {Key(C | K::Key_S), 33273},      {Key(C | K::Key_V), 57637},          {Key(A | K::Key_Backspace), 57643},
        {Key(S | K::Key_Delete), 57635}, {Key(S | K::Key_F1), 57669},         {Key(N | K::Key_Insert), 59140},
        {Key(C | K::Key_Insert), 57634}, {Key(S | K::Key_Insert), 57637},     {Key(C | K::Key_PageDown), 33328},
        {Key(C | K::Key_PageUp), 33329}, {Key(C | K::Key_X), 57635},          {Key(C | K::Key_Z), 57643},
        {Key(C | K::Key_A), 57642},      {Key(C | K::Key_T), 33330},          {Key(C | K::Key_F5), 33360},
        {Key(N | K::Key_F2), 45300},     {Key(C | K::Key_F2), 45267},         {Key(S | K::Key_F2), 45333},
        {Key(C | S | K::Key_F2), 45366}, {Key(C | A | S | K::Key_F8), 33381}, {Key(C | A | K::Key_F8), 33382},
        {Key(C | S | K::Key_F9), 40201}, {Key(C | S | K::Key_F11), 33372},    {Key(C | S | K::Key_F5), 33253},
        {Key(N | K::Key_F3), 33198},     {Key(S | K::Key_F3), 33203},
    };
    return table;
}

const std::map<int, UINT>* AcceleratorsOf(UINT nTemplateId)
{
    return nTemplateId == 261 ? &ProgramEditorAccelerators() : nullptr;
}

int CombinationOf(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key.key())).toCombined();
}

// The desktop's other copy and cut keys in an editor without accelerators of its own (the
// tables): Edit > Copy and Cut, as Ctrl+C and Ctrl+X are there. A grid knows only those two.
UINT OtherClipboardCommand(const QKeyEvent& key)
{
    const int combination = CombinationOf(key);
    if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Insert).toCombined())
        return ID_PD_EDIT_COPY;
    if (combination == QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete).toCombined())
        return ID_PD_EDIT_CUT;
    return 0;
}

// The keys a LAD or FBD network acts on itself while it has the focus: cursor travel, the
// line, contact, coil and box keys, operand entry and the FBD pin and input keys. They come
// before the frame's shortcuts (F6 opens the coils there). F2 stays the program editor's
// next bookmark, its window's accelerator.
bool NetworkOwnsKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool plain = !ctrl && !shift;
    switch (key.key())
    {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !(ctrl && shift);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !ctrl;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F4:
    case Qt::Key_F6:
    case Qt::Key_F9:
    case Qt::Key_Minus:
        return plain;
    case Qt::Key_F11:
    case Qt::Key_F12:
        return plain || (ctrl && !shift);
    case Qt::Key_Plus:
        // The keypad's + and the + of Shift+=.
        return !ctrl;
    default:
        return false;
    }
}

// A control that takes its keys itself: text fields all of them, a grid (or list) F2, a
// network its own keys.
bool ControlOwnsKey(QWidget* focus, const QKeyEvent& key)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
    {
        if (dynamic_cast<PECodeGraphicsCtrl*>(CWnd::FromWidget(w)))
            return NetworkOwnsKey(key);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w))
            return true;
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
            return true;
        // A cell being edited has its own text field, which has the focus.
        if (qobject_cast<QAbstractItemView*>(w))
            return key.key() == Qt::Key_F2;
        if (dynamic_cast<PdChildFrame*>(CWnd::FromWidget(w)))
            return false;
    }
    return false;
}

// Offers a command (or its update, with `pCmdUI`) along the editor's route: the view that
// holds the focus with its document, the editor frame, then the main frame.
BOOL RouteEditorCommand(QWidget* focus, PdChildFrame* frame, UINT nID, CCmdUI* pCmdUI)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
    {
        CWnd* wnd = CWnd::FromWidget(w);
        if (wnd == frame)
            break;
        if (auto* view = dynamic_cast<CView*>(wnd))
        {
            if (view->OnCmdMsg(nID, pCmdUI))
                return TRUE;
            break;
        }
    }
    if (frame->OnCmdMsg(nID, pCmdUI))
        return TRUE;
    CWnd* main = AfxGetMainWnd();
    return main && main->OnCmdMsg(nID, pCmdUI);
}

// The program editor view around the focus while whole networks are selected in it (by the
// margin, a double click on a network's number, or Shift with the arrows).
PdEditorView* NetworkRangeViewOf(QWidget* focus)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
    {
        CWnd* wnd = CWnd::FromWidget(w);
        if (auto* view = dynamic_cast<PdEditorView*>(wnd))
            return view->HasRange() ? view : nullptr;
        // A view of its own inside the editor (its local variable table) copies its own
        // selection; a network's statement list is a part of the network.
        if (dynamic_cast<CView*>(wnd) && !dynamic_cast<PEBaseCtrl*>(wnd))
            return nullptr;
    }
    return nullptr;
}

// A title or comment of a program editor that holds the caret with no typing of its own: the
// undo key is the unit's Undo there.
bool UnitUndoOverField(QWidget* focus)
{
    auto* text = dynamic_cast<PETextBaseCtrl*>(CWnd::FromWidget(focus));
    return text && text->GetWidget() == focus && PdEditorView::TypingUndoField(focus) == nullptr;
}

bool IsCopyOrCut(UINT nID)
{
    return nID == ID_PD_EDIT_COPY || nID == ID_PD_EDIT_CUT;
}

// Offers an accelerator's command along the editor's route. The copy and cut keys over a
// selection of whole networks go to the program editor view that holds them: the caret
// stays in a title or a statement list while the margin selects, and those parts would
// copy their own (empty) text selection instead of the networks.
BOOL RouteKeyCommand(QWidget* focus, PdChildFrame* frame, UINT nID, CCmdUI* pCmdUI)
{
    if (IsCopyOrCut(nID))
        if (PdEditorView* view = NetworkRangeViewOf(focus))
            return view->OnCmdMsg(nID, pCmdUI);
    return RouteEditorCommand(focus, frame, nID, pCmdUI);
}

// The editor frame that holds the focus widget.
PdChildFrame* EditorFrameOf(QWidget* focus)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<PdChildFrame*>(CWnd::FromWidget(w)))
            return frame;
    return nullptr;
}

bool IsContextMenuKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

class PdKeyFilter final : public QObject
{
public:
    explicit PdKeyFilter(PdPlindoraApp* pApp) : m_pApp(pApp) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return m_pApp->PreTranslateMessage(watched, event) ? true : QObject::eventFilter(watched, event);
    }

private:
    PdPlindoraApp* m_pApp;
};

} // namespace

namespace
{

// The command of an editor accelerator for a key pressed in `focus` that someone on the
// editor's route carries, with whether it is enabled now; 0 when there is none.
UINT EditorKeyCommand(QWidget* focus, const QKeyEvent& key, bool& enabled)
{
    enabled = false;
    if (!focus)
        return 0;
    PdChildFrame* frame = EditorFrameOf(focus);
    if (!frame || !frame->m_pTemplate)
        return 0;
    const std::map<int, UINT>* table = AcceleratorsOf(frame->m_pTemplate->GetResourceId());
    if (!table)
    {
        const UINT nID = OtherClipboardCommand(key);
        if (nID == 0 || ControlOwnsKey(focus, key))
            return 0;
        CCmdUI state(nID);
        if (!RouteEditorCommand(focus, frame, nID, &state))
            return 0;
        enabled = state.m_bEnabled != FALSE;
        return nID;
    }
    const auto it = table->find(CombinationOf(key));
    if (it == table->end())
        return 0;
    // The field's own key, unless the command is the program editor's over the field: copy or
    // cut of the networks selected, or Undo where the field has no typing to take back.
    const bool networks = IsCopyOrCut(it->second) && NetworkRangeViewOf(focus) != nullptr;
    const bool unitUndo = it->second == ID_PD_EDIT_UNDO && UnitUndoOverField(focus);
    if (!networks && !unitUndo && ControlOwnsKey(focus, key))
        return 0;
    CCmdUI state(it->second);
    if (!RouteKeyCommand(focus, frame, it->second, &state))
        return 0;
    enabled = state.m_bEnabled != FALSE;
    return it->second;
}

// Whether the paste key pressed in `focus` finds an editor whose paste cannot take what the
// clipboard holds: its accelerator's command, or in an editor without accelerators (the
// tables, whose keys the main frame's Edit menu carries) Edit > Paste, is on the editor's
// route and disabled.
bool PasteKeyRefused(QWidget* focus, const QKeyEvent& key)
{
    if (!focus || !key.matches(QKeySequence::Paste))
        return false;
    bool enabled = false;
    if (EditorKeyCommand(focus, key, enabled) != 0)
        return !enabled;
    PdChildFrame* frame = EditorFrameOf(focus);
    if (!frame || !frame->m_pTemplate || ControlOwnsKey(focus, key) ||
        AcceleratorsOf(frame->m_pTemplate->GetResourceId()) != nullptr)
        return false;
    CCmdUI state(ID_PD_EDIT_PASTE);
    return RouteEditorCommand(focus, frame, ID_PD_EDIT_PASTE, &state) && !state.m_bEnabled;
}

} // namespace

UINT PdPlindoraApp::TranslateEditorKey(QWidget* pFocus, const QKeyEvent& key)
{
    // A command that nobody on the editor's route carries out now leaves the key alone.
    bool enabled = false;
    const UINT nID = EditorKeyCommand(pFocus, key, enabled);
    return enabled ? nID : 0;
}

BOOL PdPlindoraApp::PreTranslateMessage(QObject* pReceiver, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ShortcutOverride && pEvent->type() != QEvent::KeyPress)
        return FALSE;
    auto* focus = qobject_cast<QWidget*>(pReceiver);
    if (focus && TakeHelpKey(focus, pEvent))
        return TRUE;
    if (!focus || focus != QApplication::focusWidget())
        return FALSE;
    auto* key = static_cast<QKeyEvent*>(pEvent);
    if (IsContextMenuKey(*key) && EditorFrameOf(focus))
    {
        // The menu key and Shift+F10 open the context menu of what has the focus in an
        // editor, as the right button does where the pointer is.
        pEvent->accept();
        if (pEvent->type() == QEvent::KeyPress)
        {
            const QPoint at = focus->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers());
            QApplication::sendEvent(focus, &menu);
        }
        return TRUE;
    }
    const bool network = dynamic_cast<PECodeGraphicsCtrl*>(CWnd::FromWidget(focus)) != nullptr;
    if ((qobject_cast<QAbstractItemView*>(focus) || network) && ControlOwnsKey(focus, *key) && EditorFrameOf(focus))
    {
        // A grid's or a network's own key in an editor: the frame's shortcuts do not take it
        // away.
        if (pEvent->type() == QEvent::ShortcutOverride)
            pEvent->accept();
        return FALSE;
    }
    const UINT nID = TranslateEditorKey(focus, *key);
    if (nID == 0)
    {
        // The paste key where the editor's paste cannot take what the clipboard holds (nothing,
        // text in a network, another program's data): refused with the message, not ignored.
        if (!PasteKeyRefused(focus, *key))
            return FALSE;
        pEvent->accept();
        if (pEvent->type() == QEvent::KeyPress)
            ZelRefusePaste();
        return TRUE;
    }
    // The shortcut map is told the key is taken; the key press that follows runs the command.
    pEvent->accept();
    if (pEvent->type() == QEvent::ShortcutOverride)
        return TRUE;
    if (PdChildFrame* frame = EditorFrameOf(focus))
        RouteKeyCommand(focus, frame, nID, nullptr);
    return TRUE;
}

void PdPlindoraApp::InstallKeyTranslation()
{
    if (m_pKeyFilter || !QApplication::instance())
        return;
    m_pKeyFilter = std::make_unique<PdKeyFilter>(this);
    QApplication::instance()->installEventFilter(m_pKeyFilter.get());
}

void PdPlindoraApp::RemoveKeyTranslation()
{
    if (m_pKeyFilter && QApplication::instance())
        QApplication::instance()->removeEventFilter(m_pKeyFilter.get());
    m_pKeyFilter.reset();
}
