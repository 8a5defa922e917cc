// PadwrightInstanceLine: the two messages of a later start, written and read.
#include "PadwrightInstanceLine.h"

#include <QFile>

namespace
{

constexpr char kActivate[] = "activate\n";
constexpr char kOpen[] = "open ";

} // namespace

QByteArray PadwrightInstanceLine(const QString& file)
{
    if (file.isEmpty())
        return QByteArray(kActivate);
    // For example, "/k/a b" becomes "open %2Fk%2Fa%20b" and a line feed.
    return QByteArray(kOpen) + QFile::encodeName(file).toPercentEncoding() + '\n';
}

PadwrightInstanceMessage PadwrightReadInstanceLine(const QByteArray& line)
{
    PadwrightInstanceMessage message;
    if (line.size() > kPadwrightLongestLine)
        return message;
    if (line == kActivate)
        message.kind = PadwrightInstanceMessage::Kind::Activate;
    else if (line.startsWith(kOpen) && line.endsWith('\n'))
    {
        message.kind = PadwrightInstanceMessage::Kind::Open;
        // sizeof kOpen is 6, as it counts the closing NUL. The path starts at 5, and taking 6 off
        // the length drops both prefix and line feed: "open a\n" has 7 bytes and yields the one
        // byte "a".
        message.file = QFile::decodeName(QByteArray::fromPercentEncoding(
            line.mid(sizeof kOpen - 1, line.size() - static_cast<qsizetype>(sizeof kOpen))));
    }
    return message;
}
