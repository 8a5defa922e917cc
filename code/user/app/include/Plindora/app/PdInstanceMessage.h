// PdInstanceMessage: the message a later start of the program sends on the instance channel,
// "start\n<path>\n", and how the running program reads what has arrived of it.
#pragma once

#include <QByteArray>

// A message longer than this holds no path of this system: it is refused.
inline constexpr qsizetype kPdInstanceMessageMax = 8192;

struct PdInstanceMessage
{
    enum class State
    {
        Incomplete, // all that arrived is the start of a message: more is to come
        Refused,    // not this program's message (or too long, or a path with a NUL)
        Complete,   // the message is whole: `path` is the path it named, empty for none
    };
    State state = State::Incomplete;
    QByteArray path;
};

// The message that hands `path` over (a path without line feeds).
QByteArray PdInstanceStartMessage(const QByteArray& path);
// Reads what has arrived so far: at most kPdInstanceMessageMax + 1 bytes of it are looked at.
PdInstanceMessage PdReadInstanceMessage(const QByteArray& received);
