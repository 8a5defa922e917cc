// The model libraries' clipboard over QClipboard.
#include <Plindora/services/PdDesktopClipboard.h>

#include <Execgate/ExecSys.h>
#include <Ifaceset/object/COleDataSource.h>
#include <ui/windows/UiTypes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace
{

// Named format the managers offer their text under, and the row clipboard's text ids.
constexpr const char* kTextFormat = "Text";
constexpr UINT kTextId = 1;
constexpr UINT kWideTextId = 13;

// The two clipboard interfaces of the model libraries over QClipboard: ids 1 and 13 are text
// (model text and UTF-16, each with its terminator), ids from 0xC000 the registered names.
class PdDesktopClipboard final : public IPdDesktopClipboard, public IZelClipboardAccess
{
public:
    // Named formats are the base of both interfaces: the numbered calls below translate an id into
    // a name and come back here, except that wide text is read directly.
    bool IsFormatAvailable(const char* format) const override;
    bool GetData(const char* format, std::vector<BYTE>& data) const override;
    bool SetFormats(const PdClipFormats& formats) override;

    bool IsFormatAvailable(UINT format) const override;
    bool GetData(UINT format, std::vector<BYTE>& data) const override;
    bool SetSource(const COleDataSource& source) override;

private:
    const QMimeData* Contents() const;
};

QClipboard* DesktopBoard()
{
    // Without an application object there is no clipboard to ask for, so callers get null and
    // report the format as absent or the write as failed.
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

bool IsTextFormat(const char* format)
{
    // The null test must come first, because a std::string cannot be built from a null pointer.
    // The comparison is case-sensitive.
    return format != nullptr && std::string(format) == kTextFormat;
}

// Model text up to its terminator (the managers' text has none, the row clipboard's has one).
QString ModelTextOf(const std::vector<BYTE>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    if (const auto end = text.find('\0'); end != std::string::npos)
        text.resize(end);
    return ZelQString(text.c_str());
}

// Other programs on this desktop read and write text with LF line ends; the model writes and
// parses CRLF. Text crosses with the line ends of its side, CRLF accepted from others too.
QString DesktopLineEnds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString ModelLineEnds(const QString& text)
{
    // Existing CRLF pairs are reduced to LF first; otherwise their LF would be expanded again into
    // CR CR LF. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    return DesktopLineEnds(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Reads pairs of bytes, low byte first, up to a zero unit; an odd last byte is dropped. The bytes
// 41 00 AC 20 00 00 give "A" and U+20AC.
QString UnicodeTextOf(const std::vector<BYTE>& bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const char16_t ch = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (ch == 0)
            break;
        text.push_back(ch);
    }
    return QString::fromStdU16String(text);
}

PdDesktopClipboard& Desktop()
{
    static PdDesktopClipboard clipboard;
    return clipboard;
}

IZelClipboardAccess* g_pPreviousAccess = nullptr;
bool g_bInstalled = false;

} // namespace

// Builds a distinct MIME type for each name: letters, digits, '-' and '.' stay, any other byte
// becomes '_' and two hex digits. "Row Set" ends in "Row_20Set", and '_' itself becomes "_5F", so
// two names cannot collide. Changing this breaks exchange with instances that use the present
// spelling.
QString PdDesktopClipboardMimeType(const char* format)
{
    static const char hex[] = "0123456789ABCDEF";
    QString mime = QStringLiteral("application/x-plindora-");
    for (const char* p = format ? format : ""; *p; ++p)
    {
        // The unsigned type keeps bytes above 0x7F positive, so both halves below index the 16 hex
        // digits.
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (plain)
        {
            mime += QChar(c);
        }
        else
        {
            mime += QChar('_');
            mime += QChar(hex[c >> 4]);
            mime += QChar(hex[c & 0xF]);
        }
    }
    return mime;
}

// The returned data belongs to the clipboard and may be replaced when its contents change, so it
// is fetched for each request and not kept.
const QMimeData* PdDesktopClipboard::Contents() const
{
    QClipboard* board = DesktopBoard();
    return board ? board->mimeData() : nullptr;
}

bool PdDesktopClipboard::IsFormatAvailable(const char* format) const
{
    const QMimeData* data = Contents();
    if (!data || !format || !*format)
        return false;
    return IsTextFormat(format) ? data->hasText() : data->hasFormat(PdDesktopClipboardMimeType(format));
}

bool PdDesktopClipboard::GetData(const char* format, std::vector<BYTE>& bytes) const
{
    if (!IsFormatAvailable(format))
        return false;
    const QMimeData* data = Contents();
    if (IsTextFormat(format))
    {
        const CString text = ZelCString(ModelLineEnds(data->text()));
        const char* p = text.GetString();
        // The length stops at the terminator, so named text is delivered without one.
        bytes.assign(p, p + std::char_traits<char>::length(p));
        return true;
    }
    const QByteArray raw = data->data(PdDesktopClipboardMimeType(format));
    bytes.assign(raw.constData(), raw.constData() + raw.size());
    return true;
}

// Gathers all formats in one object before touching the desktop, so a failure leaves the old
// contents in place. Text goes in as desktop text, other formats as raw bytes under their private
// MIME type.
bool PdDesktopClipboard::SetFormats(const PdClipFormats& formats)
{
    QClipboard* board = DesktopBoard();
    if (!board)
        return false;
    auto data = std::make_unique<QMimeData>();
    for (const auto& [name, bytes] : formats)
    {
        if (name.empty())
            return false;
        if (IsTextFormat(name.c_str()))
            data->setText(DesktopLineEnds(ModelTextOf(bytes)));
        else
            data->setData(
                PdDesktopClipboardMimeType(name.c_str()),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    if (formats.empty())
    {
        // An empty list means clear; the unused data object is freed by its unique_ptr.
        board->clear();
        return true;
    }
    // The clipboard takes ownership, hence the release; keeping the pointer would delete the
    // object twice.
    board->setMimeData(data.release());
    return true;
}

bool PdDesktopClipboard::IsFormatAvailable(UINT format) const
{
    const QMimeData* data = Contents();
    if (!data)
        return false;
    if (format == kTextId || format == kWideTextId)
        return data->hasText();
    // The range is tested before the cast to WORD, since 0x1C000 would otherwise be cut to 0xC000
    // and match another format.
    const char* name = format <= 0xFFFF ? SYS_GetClipFormatName(static_cast<WORD>(format)) : nullptr;
    return name != nullptr && IsFormatAvailable(name);
}

bool PdDesktopClipboard::GetData(UINT format, std::vector<BYTE>& bytes) const
{
    // This check also ensures that the id fits a WORD and has a name, which the last line of the
    // method relies on.
    if (!IsFormatAvailable(format))
        return false;
    if (format == kWideTextId)
    {
        const QString text = ModelLineEnds(Contents()->text());
        bytes.clear();
        for (const QChar ch : text)
        {
            // Low byte first, the order UnicodeTextOf reads: U+20AC is stored as AC 20, and two
            // zero bytes end the text.
            bytes.push_back(static_cast<BYTE>(ch.unicode() & 0xFF));
            bytes.push_back(static_cast<BYTE>(ch.unicode() >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        return true;
    }
    if (format == kTextId)
    {
        if (!GetData(kTextFormat, bytes))
            return false;
        // Numbered text carries the terminator that named text lacks: "Hi" becomes 48 69 00.
        bytes.push_back(0);
        return true;
    }
    return GetData(SYS_GetClipFormatName(static_cast<WORD>(format)), bytes);
}

bool PdDesktopClipboard::SetSource(const COleDataSource& source)
{
    PdClipFormats formats;
    for (const auto& [format, bytes] : source.Items())
    {
        if (format == kTextId || format == kWideTextId)
        {
            // Both text ids end up under the one named text format. If a source offers both, the
            // later item wins, because SetFormats sets the text again.
            const QString text = format == kTextId ? ModelTextOf(bytes) : UnicodeTextOf(bytes);
            const CString model = ZelCString(text);
            const char* p = model.GetString();
            formats.emplace_back(kTextFormat, std::vector<BYTE>(p, p + std::char_traits<char>::length(p)));
            continue;
        }
        const char* name = format <= 0xFFFF ? SYS_GetClipFormatName(static_cast<WORD>(format)) : nullptr;
        // One id without a registered name fails the whole source, before the clipboard is
        // changed.
        if (name == nullptr)
            return false;
        formats.emplace_back(name, bytes);
    }
    return SetFormats(formats);
}

void PdInstallDesktopClipboard()
{
    // A second install would save this object as its own predecessor, and removal could then not
    // restore the earlier one.
    if (g_bInstalled)
        return;
    g_pPreviousAccess = ZelGetClipboardAccess();
    SYS_SetDesktopClipboard(&Desktop());
    ZelSetClipboardAccess(&Desktop());
    g_bInstalled = true;
}

void PdRemoveDesktopClipboard()
{
    if (!g_bInstalled)
        return;
    SYS_SetDesktopClipboard(nullptr);
    // The earlier access is put back only while this object is still the current one, so an access
    // set by someone else in the meantime stays.
    if (ZelGetClipboardAccess() == &Desktop())
        ZelSetClipboardAccess(g_pPreviousAccess);
    g_pPreviousAccess = nullptr;
    g_bInstalled = false;
}
