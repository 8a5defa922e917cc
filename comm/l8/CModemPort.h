// The modem's serial port as the modem line controller uses it: a small interface, so that
// the serial layer of the transports, a terminal device opened here or a test's pseudo-
// terminal can stand behind it.
#pragma once

#include <win/WinTypes.h>

#include <memory>
#include <string>

class IModemPort
{
public:
    virtual ~IModemPort() = default;
    virtual bool IsOpen() const = 0;
    // Writes all bytes; false on failure.
    virtual bool Write(const BYTE* data, size_t length) = 0;
    // Waits up to `timeoutMs` for bytes and reads what is queued: the count, 0 on time-out,
    // -1 when the port failed.
    virtual int Read(BYTE* buffer, size_t capacity, int timeoutMs) = 0;
    // Drops what is queued in both directions.
    virtual void Purge() = 0;
    virtual void Close() = 0;
    // The descriptor handed to the modem transport once the line carries data; -1 when none.
    virtual int Handle() const = 0;
};

// A terminal device (a modem's serial port or a pseudo-terminal) in raw mode, 8 data bits,
// no parity, one stop bit, at `baud`. Null when it cannot be opened or set up.
std::unique_ptr<IModemPort> OpenTerminalModemPort(const std::string& path, int baud);
