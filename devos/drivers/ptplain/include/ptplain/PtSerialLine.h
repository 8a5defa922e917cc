// The cable driver's serial line: finds the COM port through the serial device map, sets
// the line up, hands received bytes one by one to the token protocol from a read thread,
// fetches line errors in an event thread and writes whole frames.
#pragma once

#include <serial/SerialPort.h>
#include <win/WinTypes.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

inline constexpr ULONG PT_SER_FAILED = 0x80000301;
inline constexpr ULONG PT_SER_NO_BUFFER = 820;
inline constexpr ULONG PT_SER_WAIT_MASK = 0xC0; // break and line errors

// Receives the line's bytes and line errors, in the read thread.
class IPtLineSink
{
public:
    virtual ~IPtLineSink() = default;
    // The low five bits of the serial error word (0x01 break, 0x02 framing, 0x04 overrun,
    // 0x08 queue overrun, 0x10 parity), reported before the bytes read after them.
    virtual void LineErrors(BYTE errors) = 0;
    virtual void ByteReceived(BYTE octet) = 0;
};

// The receive buffer: the bytes of the last read and their count.
struct ser_rcv_buffer
{
    std::array<BYTE, 512> data{};
    ULONG lastStatus = 0;
    ULONG requested = 1;
    std::atomic<ULONG> received{0};
};

// The line's status and settings as the driver last set or read them.
struct ser_status
{
    std::atomic<DWORD> errors{0}; // 0x01 break, 0x02 framing, 0x04 overrun, 0x08 queue, 0x10 parity
    ULONG holdReasons = 0;
    ULONG inQueue = 0;
    ULONG outQueue = 0;
    ULONG maxBaud = 0; // properties: kept, not evaluated
    serial::Settings line;
    ULONG readInterval = 0;
    ULONG readTotalMultiplier = 0;
    ULONG readTotalConstant = 0;
    ULONG writeTotalMultiplier = 0;
    ULONG writeTotalConstant = 0;
    ULONG queueIn = 0;
    ULONG queueOut = 0;
};

class PtSerialLine final
{
public:
    using Opener = std::function<std::unique_ptr<serial::ISerialPort>(const std::string& path)>;

    PtSerialLine();
    ~PtSerialLine();
    PtSerialLine(const PtSerialLine&) = delete;
    PtSerialLine& operator=(const PtSerialLine&) = delete;

    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    // The protocol that takes the received bytes; set before CommOpen. Not owned.
    void SetSink(IPtLineSink* sink) { m_sink = sink; }

    // Opens COM<portNumber>: the device the serial device map names for it, else
    // "\Device\Serial<portNumber - 1>".
    ULONG CommInit(BYTE portNumber, bool rtsPatch);
    // Parity code 0 none, 1 even, 2 odd; baud index 0..4 (9600 to 115200); data bits 7
    // or 8; stop bits 1 or 2.
    ULONG CommOpen(BYTE parityCode, BYTE baudIndex, BYTE dataBits, BYTE stopBits);
    ULONG CommExit();
    // Writes a whole frame; 0 written, 255 not.
    ULONG ComXmitBuff(const BYTE* frame, size_t length);
    // Bytes of the current read not yet handed to the protocol.
    ULONG ser_rcv_count() const { return m_rcvBuffer.received; }

    static bool BaudRateOf(BYTE baudIndex, DWORD* baudRate);
    // The device-map entry (value name: device, value data: "COM<n>") for port `portNumber`:
    // appends the device to `deviceName` when it matches and fits (20 UTF-16 units).
    static void ser_match_com_name(BYTE portNumber, const std::string& valueName, const std::string& valueData,
                                   std::string* deviceName);
    // The platform path of a serial device name: "\Device\Serial<k>" is port k + 1 of the
    // port map.
    static std::string DevicePath(const std::string& deviceName);

    bool IsOpen() const { return m_ser.device != nullptr; }
    const serial::Settings& LineSettings() const { return m_status.line; }
    const std::string& DeviceName() const { return m_deviceName; }
    const ser_status& Status() const { return m_status; }
    ULONG WaitMask() const { return m_ser.waitMask; }

private:
    bool ser_set_queue_and_timeouts();
    bool ser_set_line(const serial::Settings& settings);
    bool ser_set_wait_mask(ULONG mask);
    bool ser_start_event_thread();
    bool ser_get_properties();
    bool StartReadThread();
    void ReadThread();
    // One read; false when the port failed.
    bool QnSerialRead();
    void ser_read_complete(serial::IoResult result, size_t count);
    void EventThread();
    void QnSerialWaitOnMask();
    void ser_wait_complete(DWORD lineErrors);
    void ser_get_comm_status(DWORD lineErrors);
    void ser_release_device();

    IPtLineSink* m_sink = nullptr;
    Opener m_opener;
    // The port record: the open port, the threads' stop flags, the reception gate.
    struct ser_port
    {
        std::unique_ptr<serial::ISerialPort> device;
        std::atomic<bool> readStop{false};
        std::atomic<bool> eventStop{true};
        std::atomic<bool> receptionGate{true};
        ULONG waitMask = 0;
    };
    ser_port m_ser;
    std::string m_deviceName;
    bool m_rtsPatch = true;
    std::thread m_readThread;
    std::thread m_eventThread;
    ser_rcv_buffer m_rcvBuffer;
    ser_status m_status;
};
