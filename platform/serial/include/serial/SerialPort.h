// Serial ports: the small interface that the link layers drive, the map from the system's
// port numbers to device paths, and the opening of a real port over termios.
#pragma once

#include <win/WinTypes.h>

#include <memory>
#include <string>

namespace serial
{

// Line errors seen since the last look, as flags (one port may report several at once).
enum LineError : DWORD
{
    kLineFrame = 0x01,
    kLineOverrun = 0x02,
    kLineParity = 0x04,
    kLineBreak = 0x08,
    kLineRxOver = 0x10,
};

enum class Parity
{
    None,
    Even,
    Odd,
};

struct Settings
{
    DWORD baudRate = 9600;
    Parity parity = Parity::Even;
    int dataBits = 8;
    int stopBits = 1;
};

// Results of the port operations. Kept free of any protocol's status codes: the link
// layers map them to their own.
enum class IoResult
{
    Ok,
    TimedOut,
    Failed,
    // The line has ended: the far end hung up (the other side of a pseudo-terminal closed,
    // a modem dropped the call) or the device went away (a USB adapter pulled out). The
    // port stays dead; only a new open can bring the line back.
    Closed,
};

// One open serial port. Not thread-safe: one link layer drives it at a time.
class ISerialPort
{
public:
    virtual ~ISerialPort() = default;

    virtual bool Configure(const Settings& settings) = 0;
    // The line's current settings; false when they cannot be read.
    virtual bool GetSettings(Settings* settings) = 0;
    // Writes all bytes, waiting at most timeoutMs for the line to take them; Closed when
    // the line has ended.
    virtual IoResult Write(const BYTE* data, size_t length, int timeoutMs) = 0;
    // Waits at most timeoutMs for input; Ok when there is some, Closed when the line has
    // ended and nothing is left to read.
    virtual IoResult WaitReadable(int timeoutMs) = 0;
    // Reads what is queued, at most `capacity` bytes, without waiting; *got the count
    // (0 when nothing is queued). Closed when the line has ended.
    virtual IoResult Read(BYTE* data, size_t capacity, size_t* got) = 0;
    // Bytes waiting in the input queue (-1 when that cannot be read).
    virtual int QueuedInput() = 0;
    virtual void PurgeInput() = 0;
    virtual void PurgeOutput() = 0;
    // The line errors counted since the last call (LineError flags); false when the port
    // cannot tell.
    virtual bool TakeLineErrors(DWORD* flags) = 0;
    // Modem control lines; a port without them answers false.
    virtual bool SetRts(bool on) = 0;
    virtual bool SetDtr(bool on) = 0;
    virtual bool GetDsr(bool* on) = 0;
};

// The device path of port `number` (1 for the first): the path set with SetPortPath,
// else the environment variable ZEL_SERIAL_PORT_<number>, else the device the serial device
// map names for it (PortList.h), else /dev/ttyS<number - 1>.
std::string PortPath(int number);
// Maps a port number to a device path; an empty path removes the mapping.
void SetPortPath(int number, const std::string& path);

// Opens a real port (termios) at `path`, exclusive, in raw mode. Null when it cannot be
// opened; *error then holds the errno (EBUSY when another opener has it; FailureOf in
// PortList.h says which kind of failure it is).
std::unique_ptr<ISerialPort> OpenPort(const std::string& path, int* error = nullptr);

// Wraps an already open descriptor (a modem line handed over by its owner); the port does
// not close it.
std::unique_ptr<ISerialPort> BorrowPort(int fd);

} // namespace serial
