// PdInstanceMessage: "start\n<path>\n" read from what a connection has sent so far.
#include <Plindora/app/PdInstanceMessage.h>

namespace
{

constexpr char kStart[] = "start\n";

} // namespace

QByteArray PdInstanceStartMessage(const QByteArray& path)
{
    QByteArray message(kStart);
    message += path;
    message += '\n';
    return message;
}

PdInstanceMessage PdReadInstanceMessage(const QByteArray& received)
{
    PdInstanceMessage read;
    const QByteArray message = received.left(kPdInstanceMessageMax + 1);
    const QByteArray head(kStart);
    if (message.size() > kPdInstanceMessageMax)
    {
        read.state = PdInstanceMessage::State::Refused;
        return read;
    }
    if (!message.startsWith(head))
    {
        // The rest of the head may still be to come.
        if (!head.startsWith(message))
            read.state = PdInstanceMessage::State::Refused;
        return read;
    }
    const qsizetype end = message.indexOf('\n', head.size());
    if (end < 0)
        return read; // the path's line is still to come
    read.path = message.mid(head.size(), end - head.size());
    read.state = read.path.contains('\0') ? PdInstanceMessage::State::Refused : PdInstanceMessage::State::Complete;
    if (read.state == PdInstanceMessage::State::Refused)
        read.path.clear();
    return read;
}
