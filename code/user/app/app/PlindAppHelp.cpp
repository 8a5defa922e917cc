// The application's help: F1 on the window in front (its dialog, sheet page or editor), Help
// Contents, in the program's own help window.
#include <Plindora/app/PdPlindoraApp.h>

#include <EditorFramework/PdDocument.h>
#include <Plindora/frame/MainFrm.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <ui/controls/CDialog.h>
#include <ui/windows/CDocView.h>
#include <ui/services/ZelHelp.h>
#include <ui/services/ZelHelpWindow.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

// The framework's context of a help system that could not be started: no help either.
constexpr DWORD kHelpLaunchFailed = 0x3F107;
// Dialogs and pages answer F1 with this base plus their template id.
constexpr DWORD kDialogHelpBase = 0x20000;

// The help of a dialog or sheet page: what it answers itself, else the base plus its template.
DWORD DialogContext(CDialog* pDialog)
{
    if (auto* sheet = dynamic_cast<CPropertySheet*>(pDialog))
    {
        if (CPropertyPage* page = sheet->GetActivePage())
            return DialogContext(page);
    }
    if (const LRESULT context = pDialog->SendMessage(WM_ZEL_HELP_CONTEXT))
        return static_cast<DWORD>(context);
    return pDialog->GetTemplateId() != 0 ? kDialogHelpBase + pDialog->GetTemplateId() : 0;
}

// The help of an editor window by its kind (document template), for a focus that no control of
// the editor answers for.
DWORD EditorContext(const PdChildFrame& frame)
{
    if (!frame.m_pTemplate)
        return 0;
    switch (frame.m_pTemplate->GetResourceId())
    {
    case 261:
        return static_cast<DWORD>(PdEditorView::GetHelpContext());
    case 104:
        return 14519;
    case 264:
        return 24010;
    case 263:
        return 24000;
    case 267:
        return 24040;
    default:
        return 0;
    }
}

PdChildFrame* ChildFrameOf(QWidget* pWidget)
{
    for (QWidget* w = pWidget; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<PdChildFrame*>(CWnd::FromWidget(w)))
            return frame;
    return nullptr;
}

} // namespace

DWORD PdPlindoraApp::HelpContextOf(QWidget* pFocus) const
{
    if (!pFocus)
        return 0;
    // The innermost window on the focus's way up that knows its help: a control or view that
    // answers for itself, a sheet by its page, a dialog by its template.
    for (QWidget* w = pFocus; w; w = w->parentWidget())
    {
        CWnd* wnd = CWnd::FromWidget(w);
        if (!wnd)
            continue;
        if (auto* dialog = dynamic_cast<CDialog*>(wnd))
        {
            if (const DWORD context = DialogContext(dialog))
                return context;
            continue;
        }
        if (const LRESULT context = wnd->SendMessage(WM_ZEL_HELP_CONTEXT))
            return static_cast<DWORD>(context);
        if (auto* frame = dynamic_cast<PdChildFrame*>(wnd))
            return EditorContext(*frame);
    }
    // The main window with the focus outside the editors (the project tree, a bar): the editor
    // in front, if any.
    if (m_pFrame && pFocus->window() == m_pFrame->GetMainWindow())
        if (QMdiArea* area = m_pFrame->GetMdiArea())
            if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->isVisible())
                if (PdChildFrame* frame = ChildFrameOf(sub->widget()))
                    return EditorContext(*frame);
    return 0;
}

void PdPlindoraApp::OnHelp()
{
    QWidget* focus = QApplication::focusWidget();
    ShowHelpFor(focus ? focus : QApplication::activeWindow());
}

void PdPlindoraApp::ShowHelpFor(QWidget* pWindow)
{
    // A box of the reporter is up (context -1), or the help system failed before: no help.
    if (m_dwPromptContext == static_cast<DWORD>(-1) || m_dwPromptContext == kHelpLaunchFailed)
        return;
    const DWORD context = m_dwPromptContext != 0 ? m_dwPromptContext : HelpContextOf(pWindow);
    ZelHelp::SetBook(GetHelpBookPath());
    ZelHelp::ShowContextOrContents(context);
}

void PdPlindoraApp::OnHelpContents()
{
    ZelHelp::SetBook(GetHelpBookPath());
    ZelHelp::ShowContents();
}

BOOL PdPlindoraApp::TakeHelpKey(QWidget* pReceiver, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ShortcutOverride && pEvent->type() != QEvent::KeyPress)
        return FALSE;
    auto* key = static_cast<QKeyEvent*>(pEvent);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return FALSE;
    // The main window's own F1 runs the help command; the help window answers no F1 of its own.
    QWidget* top = pReceiver->window();
    if ((m_pFrame && top == m_pFrame->GetMainWindow()) || dynamic_cast<ZelHelpWindow*>(top))
        return FALSE;
    pEvent->accept();
    if (pEvent->type() == QEvent::KeyPress)
        ShowHelpFor(pReceiver);
    return TRUE;
}
