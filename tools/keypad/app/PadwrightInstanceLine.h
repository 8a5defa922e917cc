// The line a later start of the keypad editor sends to the running one: "activate", or "open "
// and the file's path, percent-encoded so that no byte of a name can end the line early.
#pragma once

#include <QByteArray>
#include <QString>

// A line longer than this is no message of ours.
inline constexpr qint64 kPadwrightLongestLine = 3 * 4096 + 16;

struct PadwrightInstanceMessage
{
    enum class Kind
    {
        None, // not one of the two messages: ignored
        Activate,
        Open,
    };
    Kind kind = Kind::None;
    QString file; // the file to open (Open only)
};

// The line that asks the running editor to come to the front, and to open `file` when one is
// given.
QByteArray PadwrightInstanceLine(const QString& file);

// The message of a line as read from the socket (with its line feed).
PadwrightInstanceMessage PadwrightReadInstanceLine(const QByteArray& line);
