// The clipboard over QClipboard, with the registered formats as MIME types.
#include <ui/services/ZelClipboard.h>

#include <ui/windows/UiTypes.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <map>
#include <mutex>
#include <vector>

namespace
{

// Puts the program's clipboard calls on top of Qt's clipboard and keeps the paste key away from
// text fields when there is nothing to paste. A format name is registered first; the number it
// gets then leads through MimeOf to the MIME type under which bytes are stored and read.
// Registration and lookup share the name list, guarded by g_formatsLock. The application-wide
// filter and ZelPasteIntoTextControl both ask ZelClipboardHasText, and both answer a clipboard
// without text through the one refusal callback.
std::mutex g_formatsLock;
std::vector<std::string>& Formats()
{
    static std::vector<std::string> formats;
    return formats;
}
constexpr UINT kFirstFormat = 0xC000;

QString MimeOf(UINT nFormat)
{
    std::lock_guard lock(g_formatsLock);
    const auto& formats = Formats();
    // The lower bound is tested first, so the unsigned subtraction cannot wrap. With two names
    // registered, 0xC001 gives index 1 and the second name; 0xC002 gives index 2, past the end,
    // and so the empty string that callers read as an unknown format.
    if (nFormat < kFirstFormat || nFormat - kFirstFormat >= formats.size())
        return QString();
    return QStringLiteral("application/x-zel-") + QString::fromStdString(formats[nFormat - kFirstFormat]);
}

QClipboard* Board()
{
    // QGuiApplication::clipboard() needs an application object, so callers get null before one
    // exists and must test for it.
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

std::function<void()>& Refusal()
{
    static std::function<void()> refusal;
    return refusal;
}

// The text field (plain or rich text control, line edit) a key event goes to (the control or its viewport); null for
// any other widget and for a read-only control.
QWidget* EditableTextControl(QObject* receiver)
{
    for (QObject* o = receiver; o; o = o->parent())
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
            return plain->isReadOnly() ? nullptr : plain;
        if (auto* rich = qobject_cast<QTextEdit*>(o))
            return rich->isReadOnly() ? nullptr : rich;
        if (auto* line = qobject_cast<QLineEdit*>(o))
            return line->isReadOnly() ? nullptr : line;
        // Only the receiver and its direct parent are looked at: the parent step finds the control
        // behind a viewport, and the break stops the climb there.
        if (o != receiver)
            break;
    }
    return nullptr;
}

// Watches the paste key of every text field: the toolkit's text control reads the first format
// of the clipboard without asking whether there is one, so a clipboard with no format (empty,
// or emptied by another program) must never reach it; a line edit would take the selection
// away for nothing.
class PasteGuard final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste) || !EditableTextControl(watched) || ZelClipboardHasText())
            return false;
        ZelRefusePaste();
        // True ends the event here, so the text field never sees the key.
        return true;
    }
};

} // namespace

bool ZelClipboardHasText()
{
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && !data->formats().isEmpty() && data->hasText() && !data->text().isEmpty();
}

void ZelSetPasteRefusal(std::function<void()> refusal)
{
    Refusal() = std::move(refusal);
}

void ZelRefusePaste()
{
    if (Refusal())
        Refusal()();
    else
        QApplication::beep();
}

BOOL ZelPasteIntoTextControl(QWidget* pEdit)
{
    QWidget* edit = EditableTextControl(pEdit);
    if (!edit)
        return FALSE;
    // A paste started from code sends no key event and so does not pass the guard; the same test
    // is made here.
    if (!ZelClipboardHasText())
    {
        ZelRefusePaste();
        return FALSE;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->paste();
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->paste();
    else if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->paste();
    return TRUE;
}

void ZelInstallPasteGuard()
{
    static QPointer<QObject> s_guard;
    QCoreApplication* app = QCoreApplication::instance();
    // The guard is a child of the application and goes with it. The QPointer then turns null, so a
    // later application object gets a new guard, while a second call under the same one does
    // nothing.
    if (!app || s_guard)
        return;
    s_guard = new PasteGuard;
    s_guard->setParent(app);
    app->installEventFilter(s_guard);
}

BOOL ZelSetClipboardText(const CString& text)
{
    QClipboard* board = Board();
    if (!board)
        return FALSE;
    board->setText(ZelQString(text));
    return TRUE;
}

CString ZelGetClipboardText()
{
    QClipboard* board = Board();
    return board ? ZelCString(board->text()) : CString();
}

bool ZelClipboardTextFitsCodePage()
{
    QClipboard* board = Board();
    return !board || ZelTextFitsCodePage(board->text());
}

// A name keeps its number for the life of the process, since names are only appended. A null or
// empty name gives 0, which lies below kFirstFormat and so has no MIME type.
UINT ZelRegisterClipboardFormat(const char* name)
{
    if (!name || !*name)
        return 0;
    std::lock_guard lock(g_formatsLock);
    auto& formats = Formats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == name)
            return kFirstFormat + static_cast<UINT>(i);
    formats.emplace_back(name);
    return kFirstFormat + static_cast<UINT>(formats.size() - 1);
}

BOOL ZelSetClipboardData(UINT nFormat, const std::string& bytes)
{
    QClipboard* board = Board();
    const QString mime = MimeOf(nFormat);
    if (!board || mime.isEmpty())
        return FALSE;
    auto* data = new QMimeData;
    data->setData(mime, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the data object, and what it held before, text included, is
    // replaced as a whole.
    board->setMimeData(data);
    return TRUE;
}

BOOL ZelGetClipboardData(UINT nFormat, std::string& bytes)
{
    QClipboard* board = Board();
    const QString mime = MimeOf(nFormat);
    if (!board || mime.isEmpty() || !board->mimeData() || !board->mimeData()->hasFormat(mime))
        return FALSE;
    const QByteArray data = board->mimeData()->data(mime);
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return TRUE;
}

BOOL ZelIsClipboardFormatAvailable(UINT nFormat)
{
    QClipboard* board = Board();
    const QString mime = MimeOf(nFormat);
    return board && !mime.isEmpty() && board->mimeData() && board->mimeData()->hasFormat(mime);
}

std::string ZelClipboardMimeType(UINT nFormat)
{
    return MimeOf(nFormat).toStdString();
}
