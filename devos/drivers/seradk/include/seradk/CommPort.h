// The serial adapter driver's serial port layer: a UART model (transmit-done notification,
// octet-wise reception, line-status flags) over one serial port of the platform.
#pragma once

#include <serial/SerialPort.h>
#include <win/WinTypes.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the port reports to the link protocol above it.
class ICommLink
{
public:
    virtual ~ICommLink() = default;
    // One received octet, in line order, from the read thread.
    virtual void ChrReceived(BYTE octet) = 0;
    // The end of a write, from the write completion; must not block.
    virtual void ChrSent() = 0;
    // UART line-status flags: 0x02 overrun, 0x04 parity, 0x08 framing, 0x10 break or lost line.
    virtual void ChrState(BYTE flags) = 0;
    // A call on a closed port (code 1).
    virtual void BrcException(int code) = 0;
};

// Results of CommInit and CommOpen.
inline constexpr ULONG COMM_OK = 0;
inline constexpr ULONG COMM_READBACK_FAILED = 255;
inline constexpr ULONG COMM_BAD_HANDLE = 819;
inline constexpr ULONG COMM_NO_DEVICE = 820;
inline constexpr BYTE COMM_OPEN_OK = 16;
inline constexpr BYTE COMM_OPEN_FAILED = 255;

// UART line-status flags built from the port's line errors.
inline constexpr BYTE COMM_LSR_OVERRUN = 0x02;
inline constexpr BYTE COMM_LSR_PARITY = 0x04;
inline constexpr BYTE COMM_LSR_FRAMING = 0x08;
inline constexpr BYTE COMM_LSR_BREAK = 0x10;

// Events the event thread waits for.
inline constexpr ULONG SERIAL_EV_DSR = 0x10;
inline constexpr ULONG SERIAL_EV_RLSD = 0x20;
inline constexpr ULONG SERIAL_EV_BREAK = 0x40;
inline constexpr ULONG SERIAL_EV_ERR = 0x80;

inline constexpr size_t COMM_BUFFER_SIZE = 512;

// Purge mask bits.
inline constexpr ULONG SERIAL_PURGE_TXABORT = 0x01;
inline constexpr ULONG SERIAL_PURGE_RXABORT = 0x02;
inline constexpr ULONG SERIAL_PURGE_TXCLEAR = 0x04;
inline constexpr ULONG SERIAL_PURGE_RXCLEAR = 0x08;
// Modem status bits.
inline constexpr ULONG SERIAL_DSR_STATE = 0x20;

// The port's settings as the layer keeps them (each "Get" reads one, each "Set" sends
// one). The termios port runs raw, without flow control or special characters: those
// records say so and are kept for the read-back.
struct SerialTimeouts
{
    ULONG readInterval = 0;
    ULONG readTotalMultiplier = 0;
    ULONG readTotalConstant = 0;
    ULONG writeTotalMultiplier = 0;
    ULONG writeTotalConstant = 0;
    bool operator==(const SerialTimeouts&) const = default;
};
struct SerialChars
{
    BYTE eofChar = 0;
    BYTE errorChar = 0;
    BYTE breakChar = 0;
    BYTE eventChar = 0;
    BYTE xonChar = 0x11;
    BYTE xoffChar = 0x13;
    bool operator==(const SerialChars&) const = default;
};
struct SerialHandflow
{
    ULONG controlHandshake = 0;
    ULONG flowReplace = 0;
    LONG xonLimit = 0;
    LONG xoffLimit = 0;
    bool operator==(const SerialHandflow&) const = default;
};
struct SerialStats
{
    ULONG receivedCount = 0;
    ULONG transmittedCount = 0;
    ULONG frameErrorCount = 0;
    ULONG serialOverrunErrorCount = 0;
    ULONG bufferOverrunErrorCount = 0;
    ULONG parityErrorCount = 0;
};
struct SerialProperties
{
    ULONG maxBaud = 115200;
    ULONG currentTxQueue = 0;
    ULONG currentRxQueue = 0;
};

class CommPort final
{
public:
    // Opens a device path; tests put an in-memory port here. Null when it cannot be opened.
    using Opener = std::function<std::unique_ptr<serial::ISerialPort>(const std::string& path)>;
    // Takes over an open descriptor (a modem line); null when it is no open descriptor.
    using Borrower = std::function<std::unique_ptr<serial::ISerialPort>(int handle)>;

    explicit CommPort(ICommLink& link);
    ~CommPort();
    CommPort(const CommPort&) = delete;
    CommPort& operator=(const CommPort&) = delete;

    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    void SetBorrower(Borrower borrower) { m_borrower = std::move(borrower); }

    // Port number 0 opens the line through `lineHandle` (a descriptor the caller owns);
    // otherwise `deviceName`, or "\Device\Serial<number - 1>" when it is empty.
    ULONG CommInit(ULONG portNumber, int lineHandle, BYTE keepHandle, const std::string& deviceName);
    BYTE CommOpen(ULONG baudCode, ULONG parityCode);
    ULONG CommExit();
    BYTE comm_is_modem() const { return m_modemLine; }

    void SendChr(BYTE octet);
    void SendBuf(const BYTE* data, WORD length);
    void TxIntEnable() { m_txNotifyOff = 0; }
    void TxIntDisable() { m_txNotifyOff = 1; }
    void CommEnable() { m_receptionGate = 0; }
    void CommClearRcvQ();
    void CommSetDTR(BYTE level);
    void CommSetRTS(BYTE level);
    static void CommWait(ULONG milliseconds);

    // "\Device\Serial" + ((number - 1) mod 256).
    static std::string SerialDeviceName(ULONG portNumber);
    // The platform path of a device name: "\Device\Serial<k>" is port k + 1 of the port
    // map; any other name is a path as it stands.
    static std::string DevicePath(const std::string& deviceName);
    // Baud rate for a baud code, false for an unknown code.
    static bool BaudRateOf(ULONG baudCode, DWORD* baudRate);
    static bool ParityOf(ULONG parityCode, serial::Parity* parity);
    // The UART flags for the port's line errors.
    static BYTE LineStatusOf(DWORD lineErrors);

    // Named steps of the set-up and of reception (each true when the port took it).
    bool QnSetupComm();
    bool SetCommTimeouts(const SerialTimeouts& timeouts);
    bool GetCommTimeouts();
    bool SetSerialChars(const SerialChars& chars);
    bool GetSerialChars();
    bool SetHandFlow(const SerialHandflow& handflow);
    bool GetHandFlow();
    bool GetModemStatus();
    bool GetCommProperties();
    bool GetCommStats();
    bool SetCommState(const serial::Settings& settings);
    bool GetCommState();
    bool SetCommEventMask(ULONG mask);
    bool PurgeComm(ULONG mask);
    // Whether the port is there (CommExit has not let it go), under the port's lock.
    bool HasPort();

    bool IsOpen() const { return m_isOpen; }
    const SerialTimeouts& Timeouts() const { return m_timeouts; }
    const SerialChars& Chars() const { return m_chars; }
    const SerialHandflow& Handflow() const { return m_handflow; }
    ULONG ModemStatus() const { return m_modemStatus; }
    const SerialStats& Stats() const { return m_stats; }
    ULONG InputQueueSize() const { return m_queueIn; }
    ULONG OutputQueueSize() const { return m_queueOut; }
    const std::string& DeviceName() const { return m_deviceName; }
    ULONG WaitMask() const { return m_waitMask; }
    const serial::Settings& LineSettings() const { return m_settings; }
    bool ReceptionGateClosed() const { return m_receptionGate != 0; }

private:
    struct WriteRequest
    {
        std::vector<BYTE> data;
        ULONG number = 0; // the request's number in the traces
    };

    // Tags that tell the completion of a write from that of a read.
    static constexpr ULONG kSendTag = 2;
    static constexpr ULONG kReceiveTag = 3;

    void Transmit(const BYTE* data, size_t length, const char* function);
    void WriteThread();
    void ReadThread();
    void EventThread();
    bool StartReadThread();
    bool EnableCommNotification();
    void DisableCommNotification();
    // One look at the outstanding read of up to 512 octets into the receive buffer: true
    // with `completed` when it was delivered, true without when it is still outstanding,
    // false when the port failed.
    bool AsyncReadChr(size_t* got, bool* completed);
    void IssueRead();
    // The completion of a write (send tag) or a read (receive tag).
    void EventNotifyProc(ULONG tag, serial::IoResult result, size_t count);
    void GetLastCommError();
    void ClearCommError(DWORD lineErrors);
    void StopThreads();

    ICommLink& m_link;
    Opener m_opener;
    Borrower m_borrower;
    std::unique_ptr<serial::ISerialPort> m_port;
    std::string m_deviceName;
    int m_lineHandle = -1;
    serial::Settings m_settings;
    ULONG m_waitMask = 0;
    BYTE m_receiveBuffer[COMM_BUFFER_SIZE] = {};
    size_t m_readCount = 0;
    SerialTimeouts m_timeouts;
    SerialChars m_chars;
    SerialHandflow m_handflow;
    SerialStats m_stats;
    SerialProperties m_properties;
    ULONG m_modemStatus = 0;
    ULONG m_queueIn = 0;
    ULONG m_queueOut = 0;

    std::atomic<int> m_txNotifyOff{1};
    std::atomic<int> m_receptionGate{1};
    BYTE m_modemLine = 0;
    BYTE m_keepHandle = 0;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_isOpen{false}; // between a successful CommInit and CommExit
    // Held where the link's worker reaches for the port, and where CommExit lets it go.
    std::recursive_mutex m_portLock;

    std::mutex m_writeLock;
    std::condition_variable m_writeWake;
    std::deque<WriteRequest> m_writes;
    bool m_writeStop = false;
    ULONG m_writeNumber = 0;
    std::thread m_writeThread;

    std::atomic<bool> m_readStop{false};
    bool m_lineEnded = false;              // the reader found the line hung up and has reported it
    bool m_readFailing = false;            // the last read failed; the reader retries without tracing
    std::atomic<bool> m_readIssued{false}; // a read is outstanding (issued, not completed)
    std::thread m_readThread;
    std::atomic<bool> m_eventStop{true};
    // The event thread's pause between its looks at the line, which its stop cuts short.
    std::mutex m_eventLock;
    std::condition_variable m_eventWake;
    std::thread m_eventThread;
};
