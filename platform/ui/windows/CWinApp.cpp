// The application object, the guard at every dispatch point and the modal runner.
#include <ui/windows/CWinApp.h>

#include <ui/drawing/CDC.h>
#include <ui/windows/CDocView.h>
#include <ui/services/ZelClipboard.h>
#include <win/DebugOutput.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define ZEL_HAVE_XCB 1
#endif

#include <atomic>
#include <set>
#include <string>
#include <tuple>
#include <vector>

CWinApp* CWinApp::s_pApp = nullptr;

namespace
{

// QApplication whose notify is the last dispatch point: whatever a handler throws past our
// own guards stops here.
class ZelQApplication final : public QApplication
{
public:
    ZelQApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool result = false;
        ZelGuard([&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

#ifdef ZEL_HAVE_XCB
// Keys that the X server gives a window which a modal dialog blocks go to the dialog. The
// server sends keys to the window that has its focus, and that is still the owner for a
// moment after a dialog came up (while the focus goes back to the owner from a menu that
// chose the command, and on to the dialog); the toolkit drops a key for a blocked window, so
// the first keys typed into a dialog that had just shown were lost. A dialog of the window
// model takes the owner's keys, as the owner itself can take none while it runs.
class ModalKeyRoute final : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !modal->isVisible() || !modal->handle() || modal->modality() != Qt::ApplicationModal)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        QWindow* source = WindowOf(key->event);
        if (!source || !IsBlockedBy(source, modal))
            return false;
        key->event = static_cast<xcb_window_t>(modal->winId());
        key->child = XCB_NONE;
        if (kind == XCB_KEY_PRESS && !modal->isActive())
            modal->requestActivate();
        return false;
    }

private:
    static QWindow* WindowOf(xcb_window_t id)
    {
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle() && static_cast<xcb_window_t>(window->winId()) == id)
                return window;
        return nullptr;
    }
    // An application-modal window blocks every other top-level window but those it owns (its
    // pop-ups and the dialogs it opened) and the pop-ups of any window.
    static bool IsBlockedBy(QWindow* window, const QWindow* modal)
    {
        QWindow* top = window;
        while (top->parent())
            top = top->parent();
        if (top->type() == Qt::Popup || top->type() == Qt::ToolTip)
            return false;
        for (const QWindow* w = top; w; w = w->transientParent())
            if (w == modal)
                return false;
        return true;
    }
};
#endif

void InstallModalKeyRoute()
{
#ifdef ZEL_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    static ModalKeyRoute route;
    static bool installed = false;
    if (!installed)
    {
        QCoreApplication::instance()->installNativeEventFilter(&route);
        installed = true;
    }
#endif
}

ZelModalRunner& Runner()
{
    static ZelModalRunner runner;
    return runner;
}

std::atomic<int> g_nBeeps{0};

} // namespace

CWinApp::CWinApp(int& argc, char** argv)
{
    if (!QApplication::instance())
        m_pOwnApp = std::make_unique<ZelQApplication>(argc, argv);
    s_pApp = this;
    ZelInstallPasteGuard();
    InstallModalKeyRoute();
}

CWinApp::~CWinApp()
{
    m_templates.clear();
    if (s_pApp == this)
        s_pApp = nullptr;
}

int CWinApp::Run()
{
    BOOL started = FALSE;
    ZelGuard([&] { started = InitInstance(); });
    if (!started)
        return ExitInstance();
    QTimer idle;
    idle.setInterval(200);
    QObject::connect(&idle, &QTimer::timeout, [this] { ZelGuard([this] { OnIdle(0); }); });
    idle.start();
    QApplication::exec();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (m_pMainWnd)
        m_pMainWnd->UpdateCommandUI();
    return FALSE;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate)
{
    m_templates.push_back(std::move(pTemplate));
}

CDocTemplate* CWinApp::GetDocTemplate(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_templates.size()))
        return nullptr;
    return m_templates[nIndex].get();
}

BOOL CWinApp::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    return DispatchOwn(nID, pCmdUI);
}

void CWinApp::ReportException(std::exception_ptr e)
{
    ++m_nReported;
    if (m_reporter)
    {
        try
        {
            m_reporter(e);
        }
        catch (...)
        {
            OutputDebugStringA("The exception reporter failed itself\n");
        }
        return;
    }
    CString line;
    line.Format("Exception caught at a dispatch point: %s\n", ZelDescribeException(e).GetString());
    OutputDebugStringA(line);
}

CWnd* AfxGetMainWnd()
{
    CWinApp* app = CWinApp::Get();
    return app ? app->m_pMainWnd : nullptr;
}

CString ZelDescribeException(std::exception_ptr e)
{
    CString text;
    try
    {
        std::rethrow_exception(e);
    }
    catch (const std::exception& ex)
    {
        text = ex.what();
    }
    catch (LONG code)
    {
        text.Format("0x%08X", static_cast<unsigned>(code));
    }
    catch (...)
    {
        text = "unknown exception";
    }
    return text;
}

BOOL ZelGuard(const std::function<void()>& fn)
{
    try
    {
        fn();
        return TRUE;
    }
    catch (...)
    {
        std::exception_ptr e = std::current_exception();
        if (CWinApp* app = CWinApp::Get())
        {
            app->ReportException(e);
        }
        else
        {
            CString line;
            line.Format("Exception caught at a dispatch point: %s\n", ZelDescribeException(e).GetString());
            OutputDebugStringA(line);
        }
        return FALSE;
    }
}

ZelModalRunner ZelSetModalRunner(ZelModalRunner runner)
{
    ZelModalRunner old = Runner();
    Runner() = std::move(runner);
    return old;
}

namespace
{

// The answer of a box that cannot ask now: the choice that changes nothing.
int CautiousAnswer(UINT nType)
{
    switch (nType & 0x0F)
    {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

// The boxes asked for inside a paint pass and not yet closed: the same report from the
// paints of a window shows once.
std::set<std::tuple<std::string, std::string, UINT>>& DeferredBoxes()
{
    static std::set<std::tuple<std::string, std::string, UINT>> s_boxes;
    return s_boxes;
}

} // namespace

int ZelRunModal(QWidget* pDialog)
{
    if (ZelPaintPass::IsOn())
    {
        // A modal loop inside a paint would paint the windows again under the painter
        // still drawing; a dialog is never run from a paint.
        OutputDebugStringA("A modal dialog asked for inside a paint was not run\n");
        return IDCANCEL;
    }
    if (Runner().runDialog)
        return Runner().runDialog(pDialog);
    auto* dialog = qobject_cast<QDialog*>(pDialog);
    return dialog ? dialog->exec() : IDCANCEL;
}

namespace
{

// A caption shows no mnemonics: a button's text that doubles as a caption ("&Finish") loses
// its marker, and "&&" stands for one "&".
CString WithoutMnemonics(const CString& text)
{
    std::string out;
    const std::string in = text.Str();
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] == '&' && i + 1 < in.size())
            ++i;
        else if (in[i] == '&')
            continue;
        out.push_back(in[i]);
    }
    return CString(out.c_str());
}

} // namespace

namespace
{

ZelMessageBoxHelp& MessageBoxHelp()
{
    static ZelMessageBoxHelp s_help;
    return s_help;
}

} // namespace

ZelMessageBoxHelp ZelSetMessageBoxHelp(ZelMessageBoxHelp help)
{
    std::swap(MessageBoxHelp(), help);
    return help;
}

DWORD ZelGetMessageBoxHelpContext()
{
    return MessageBoxHelp().context;
}

int AfxMessageBox(const CString& text, UINT nType, const CString& shownCaption)
{
    const CString caption = WithoutMnemonics(shownCaption);
    if (ZelPaintPass::IsOn())
    {
        // A message box runs an event loop of its own, which would paint the windows again
        // under the painter still drawing. A report is shown once the paint has ended; a
        // question cannot wait for its answer and gets the answer that changes nothing.
        if ((nType & 0x0F) != MB_OK)
        {
            OutputDebugStringA("A question asked inside a paint was answered with its cautious choice: " + text + "\n");
            return CautiousAnswer(nType);
        }
        auto key = std::make_tuple(text.Str(), caption.Str(), nType);
        if (DeferredBoxes().insert(key).second)
            ZelPaintPass::AfterPaint(
                [text, caption, nType, key]
                {
                    AfxMessageBox(text, nType, caption);
                    DeferredBoxes().erase(key);
                });
        return IDOK;
    }
    if (Runner().messageBox)
        return Runner().messageBox(text, caption, nType);
    QMessageBox box;
    box.setText(ZelQString(text));
    box.setWindowTitle(ZelQString(caption));
    UINT icon = nType & 0xF0;
    box.setIcon(icon == MB_ICONSTOP          ? QMessageBox::Critical
                : icon == MB_ICONQUESTION    ? QMessageBox::Question
                : icon == MB_ICONEXCLAMATION ? QMessageBox::Warning
                : icon == MB_ICONINFORMATION ? QMessageBox::Information
                                             : QMessageBox::NoIcon);
    // The buttons in their order on the box; the default (the one Enter presses) is the one
    // the call names, the first when it names none or one the set does not have.
    const UINT buttons = nType & 0x0F;
    std::vector<QMessageBox::StandardButton> order;
    if (buttons == MB_OKCANCEL)
        order = {QMessageBox::Ok, QMessageBox::Cancel};
    else if (buttons == MB_YESNO)
        order = {QMessageBox::Yes, QMessageBox::No};
    else if (buttons == MB_YESNOCANCEL)
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    else
        order = {QMessageBox::Ok};
    QMessageBox::StandardButtons set;
    for (const QMessageBox::StandardButton button : order)
        set |= button;
    box.setStandardButtons(set);
    const size_t defaultIndex = (nType & MB_DEFMASK) >> 8;
    box.setDefaultButton(order[defaultIndex < order.size() ? defaultIndex : 0]);
    if (const ZelMessageBoxHelp help = MessageBoxHelp(); help.context != 0 && help.show)
    {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &box);
        QObject::connect(f1, &QShortcut::activated, &box, [help] { ZelGuard([&help] { help.show(help.context); }); });
    }
    QPointer<QWidget> owner = QApplication::activeWindow();
    int result = box.exec();
    if (owner)
        owner->activateWindow();
    switch (result)
    {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

int AfxMessageBox(UINT nTextID, UINT nType)
{
    CString text;
    if (!text.LoadString(nTextID))
        text.Format("%u", nTextID);
    return AfxMessageBox(text, nType);
}

void MessageBeep(UINT nType)
{
    ++g_nBeeps;
    QApplication::beep();
}

int ZelGetBeepCount()
{
    return g_nBeeps.load();
}
