// Fuzz target: any bytes as the line a later start of the keypad editor sends to the running
// one. A line is either no message, the activation or a file to open; the line a later start
// writes for that file reads back as the same message.
#include "PadwrightInstanceLine.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(kPadwrightLongestLine) + 64)
        return 0;
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PadwrightInstanceMessage message = PadwrightReadInstanceLine(line);
    switch (message.kind)
    {
    case PadwrightInstanceMessage::Kind::None:
        if (line == "activate\n")
            std::abort();
        break;
    case PadwrightInstanceMessage::Kind::Activate:
        if (line != "activate\n" || !message.file.isEmpty())
            std::abort();
        break;
    case PadwrightInstanceMessage::Kind::Open:
    {
        if (!line.endsWith('\n') || !line.startsWith("open "))
            std::abort();
        // A file of an empty name is sent as the activation; any other reads back as itself.
        const PadwrightInstanceMessage again = PadwrightReadInstanceLine(PadwrightInstanceLine(message.file));
        const auto expected =
            message.file.isEmpty() ? PadwrightInstanceMessage::Kind::Activate : PadwrightInstanceMessage::Kind::Open;
        if (again.kind != expected || again.file != message.file)
            std::abort();
        break;
    }
    }
    return 0;
}
