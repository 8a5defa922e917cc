// The clipboard over QClipboard, with the registered formats as MIME types.
#include <ui/ZelClipboard.h>

#include <ui/UiTypes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <mutex>
#include <vector>

namespace
{

// Puts text and named formats on Qt's clipboard and reads them back. A registered name becomes a
// number, its position in a process-wide list plus kFirstFormat, and MimeOf turns the number back
// into the MIME type that the bytes are stored under. The number depends on the order of
// registration and the MIME type on the name alone, so two processes share the type but not
// necessarily the number. g_formatsLock guards the list.
std::mutex g_formatsLock;
std::vector<std::string>& Formats()
{
    static std::vector<std::string> formats;
    return formats;
}
constexpr UINT kFirstFormat = 0xC000;

// Gives an empty string for an unknown number: with two names registered, 0xC000 and 0xC001 are
// known and 0xC002 is not. The lower bound is tested first because the unsigned subtraction would
// wrap.
QString MimeOf(UINT nFormat)
{
    std::lock_guard lock(g_formatsLock);
    const auto& formats = Formats();
    if (nFormat < kFirstFormat || nFormat - kFirstFormat >= formats.size())
        return QString();
    return QStringLiteral("application/x-zel-") + QString::fromStdString(formats[nFormat - kFirstFormat]);
}

QClipboard* Board()
{
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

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

// A known name gets its old number again. 0 can mean failure because real numbers start at
// kFirstFormat.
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
    // The clipboard takes ownership of data and drops its earlier contents, text included.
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
    // The explicit length keeps zero bytes inside the data.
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
