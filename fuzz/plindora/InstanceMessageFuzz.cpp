// Arbitrary bytes as what a later start sent so far on the instance channel: refused, to be
// continued or whole; a whole message names a path without a line feed or NUL, and a message
// made of a path reads back as that path, whatever arrived of it first.
#include <Plindora/app/PdInstanceMessage.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2 * kPdInstanceMessageMax)
        return 0;
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PdInstanceMessage read = PdReadInstanceMessage(received);
    if (read.state == PdInstanceMessage::State::Complete && (read.path.contains('\n') || read.path.contains('\0')))
        std::abort();
    if (read.state != PdInstanceMessage::State::Complete && !read.path.isEmpty())
        std::abort();
    // Any prefix of a message that is whole is still to come, never refused.
    if (read.state != PdInstanceMessage::State::Refused)
    {
        for (qsizetype cut : {qsizetype(0), received.size() / 2, received.size() - 1})
            if (cut >= 0 && PdReadInstanceMessage(received.left(cut)).state == PdInstanceMessage::State::Refused)
                std::abort();
    }

    // The input as a path: the message that hands it over reads back as it.
    if (!received.contains('\n') && !received.contains('\0'))
    {
        const QByteArray message = PdInstanceStartMessage(received);
        const PdInstanceMessage back = PdReadInstanceMessage(message);
        const bool fits = message.size() <= kPdInstanceMessageMax;
        if (fits && (back.state != PdInstanceMessage::State::Complete || back.path != received))
            std::abort();
        if (!fits && back.state != PdInstanceMessage::State::Refused)
            std::abort();
    }
    return 0;
}
