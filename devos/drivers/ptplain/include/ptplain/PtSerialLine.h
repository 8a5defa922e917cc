// The cable driver's serial line: opens the COM port, sets the line up, hands received
// bytes one by one to the token protocol from a read thread and writes whole frames.
#pragma once

#include <serial/SerialPort.h>
#include <win/WinTypes.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

inline constexpr ULONG PT_SER_FAILED = 0x80000301;
inline constexpr ULONG PT_SER_NO_BUFFER = 820;

// Receives the line's bytes and line errors, in the read thread.
class IPtLineSink
{
public:
    virtual ~IPtLineSink() = default;
    // The low five bits of the serial error word (0x01 break, 0x02 framing, 0x04 overrun,
    // 0x08 queue overrun, 0x10 parity), reported before the byte they came with.
    virtual void LineErrors(BYTE errors) = 0;
    virtual void ByteReceived(BYTE octet) = 0;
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

    // Opens COM<portNumber> (the port map's path for that number).
    ULONG CommInit(BYTE portNumber, bool rtsPatch);
    // Parity code 0 none, 1 even, 2 odd; baud index 0..4 (9600 to 115200); data bits 7
    // or 8; stop bits 1 or 2.
    ULONG CommOpen(BYTE parityCode, BYTE baudIndex, BYTE dataBits, BYTE stopBits);
    ULONG CommExit();
    // Writes a whole frame; 0 written, 255 not.
    ULONG ComXmitBuff(const BYTE* frame, size_t length);
    // Bytes of the current read not yet handed to the protocol.
    ULONG ser_rcv_count() const { return m_rcvCount; }

    static bool BaudRateOf(BYTE baudIndex, DWORD* baudRate);
    bool IsOpen() const { return m_port != nullptr; }
    const serial::Settings& LineSettings() const { return m_settings; }

private:
    void ReadThread();

    IPtLineSink* m_sink = nullptr;
    Opener m_opener;
    std::unique_ptr<serial::ISerialPort> m_port;
    serial::Settings m_settings;
    bool m_rtsPatch = true;
    std::atomic<bool> m_receptionGate{true};
    std::atomic<bool> m_readStop{false};
    std::atomic<ULONG> m_rcvCount{0};
    std::thread m_readThread;
};
