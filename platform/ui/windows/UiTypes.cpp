// System colours, screen metrics and the code-page edge of the user interface.
#include <ui/windows/UiTypes.h>

#include <win/CodePage.h>

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

// Answers colour and metric queries from Qt's palette and primary screen, and converts text
// between QString and the byte strings of CString. Display text goes through UTF-8 and the
// code-page helpers, while paths go through QFile's file-name encoding. A string made by one pair
// must therefore go back through the same pair. Nothing is cached here.
COLORREF GetSysColor(int nIndex)
{
    QPalette pal = QGuiApplication::palette();
    switch (nIndex)
    {
    case COLOR_SCROLLBAR:
        return ZelColorRef(pal.color(QPalette::Mid));
    case COLOR_BACKGROUND:
        return ZelColorRef(pal.color(QPalette::Dark));
    case COLOR_WINDOW:
        return ZelColorRef(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT:
        return ZelColorRef(pal.color(QPalette::Text));
    case COLOR_HIGHLIGHT:
        return ZelColorRef(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return ZelColorRef(pal.color(QPalette::HighlightedText));
    case COLOR_BTNFACE:
        return ZelColorRef(pal.color(QPalette::Button));
    case COLOR_WINDOWFRAME:
        return ZelColorRef(pal.color(QPalette::Shadow));
    case COLOR_BTNSHADOW:
        return ZelColorRef(pal.color(QPalette::Dark));
    case COLOR_GRAYTEXT:
        return ZelColorRef(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT:
        return ZelColorRef(pal.color(QPalette::ButtonText));
    case COLOR_INACTIVECAPTIONTEXT:
        return ZelColorRef(pal.color(QPalette::Inactive, QPalette::WindowText));
    case COLOR_BTNHIGHLIGHT:
        return ZelColorRef(pal.color(QPalette::Light));
    case COLOR_3DLIGHT:
        return ZelColorRef(pal.color(QPalette::Midlight));
    default:
        // An index without a case gives black, which a caller cannot tell from a palette colour
        // that is black.
        return RGB(0, 0, 0);
    }
}

int GetSystemMetrics(int nIndex)
{
    // Answered before the screen is looked up, so scroll bar sizes hold even when there is no
    // screen.
    if (nIndex == SM_CXVSCROLL || nIndex == SM_CYHSCROLL || nIndex == SM_CXHSCROLL || nIndex == SM_CYVSCROLL)
        return 17;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    QRect geo = screen->geometry();
    return nIndex == SM_CXSCREEN ? geo.width() : nIndex == SM_CYSCREEN ? geo.height() : 0;
}

QString ZelQString(LPCSTR text)
{
    if (!text || !*text)
        return QString();
    // Plain ASCII reads the same in every code page: no conversion needed.
    const char* p = text;
    // The cast matters where char is signed: byte 0xE9 would be negative there and pass for ASCII.
    while (*p != 0 && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    // For "abc" the scan ends at the terminator with length 3; a high byte anywhere sends the
    // whole text to the conversion below.
    if (*p == 0)
        return QString::fromLatin1(text, static_cast<qsizetype>(p - text));
    return QString::fromStdString(ZelToUtf8(text));
}

QString ZelQString(const CString& text)
{
    // The pointer overload stops at the first zero byte, so text after an embedded one is dropped.
    return ZelQString(text.GetString());
}

CString ZelCString(const QString& text)
{
    if (text.isEmpty())
        return CString();
    return CString(ZelFromUtf8(text.toStdString()));
}

bool ZelTextFitsCodePage(const QString& text)
{
    // The view borrows the string's buffer for this call and counts UTF-16 units: a surrogate pair
    // counts as two.
    return ZelFitsCodePage(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

QString ZelPathQString(const CString& path)
{
    if (path.IsEmpty())
        return QString();
    return QFile::decodeName(QByteArray(path.GetString(), path.GetLength()));
}

CString ZelPathCString(const QString& path)
{
    if (path.isEmpty())
        return CString();
    const QByteArray bytes = QFile::encodeName(path);
    // The length is that of the encoded bytes, which can exceed path.size().
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}
