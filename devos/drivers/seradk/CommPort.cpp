// The serial port layer of the serial adapter driver: opening, line set-up, the write
// completions, the read thread and the line-event thread.
#include <seradk/CommPort.h>

#include <ktrace/KTrace.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#define COMNT_TRACE(level, function, ...) SBUS_TRACE(level, "**COMNT", function, __VA_ARGS__)

namespace
{

// How long the read and event threads wait before they look at their stop flags again.
constexpr int kCommPollMs = 20;
constexpr int kCommWriteTimeoutMs = 2000;

bool IsDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

CommPort::CommPort(ICommLink& link) : m_link(link)
{
    m_opener = [](const std::string& path) { return serial::OpenPort(path); };
    m_borrower = [](int handle) -> std::unique_ptr<serial::ISerialPort>
    {
        if (handle < 0 || ::fcntl(handle, F_GETFD) == -1)
            return nullptr;
        return serial::BorrowPort(handle);
    };
}

CommPort::~CommPort()
{
    CommExit();
}

std::string CommPort::SerialDeviceName(ULONG portNumber)
{
    return "\\Device\\Serial" + std::to_string((portNumber - 1) % 256);
}

std::string CommPort::DevicePath(const std::string& deviceName)
{
    static const std::string kPrefix = "\\Device\\Serial";
    if (deviceName.rfind(kPrefix, 0) == 0)
    {
        std::string number = deviceName.substr(kPrefix.size());
        if (IsDigits(number) && number.size() <= 3)
            return serial::PortPath(std::stoi(number) + 1);
    }
    return deviceName;
}

bool CommPort::BaudRateOf(ULONG baudCode, DWORD* baudRate)
{
    static const DWORD kRates[] = {2400, 4800, 9600, 19200, 38400, 19200, 19200, 1200, 19200, 19200};
    if (baudCode >= sizeof(kRates) / sizeof(kRates[0]))
        return false;
    *baudRate = kRates[baudCode];
    return true;
}

bool CommPort::ParityOf(ULONG parityCode, serial::Parity* parity)
{
    switch (parityCode)
    {
    case 0:
        *parity = serial::Parity::None;
        return true;
    case 8:
        *parity = serial::Parity::Odd;
        return true;
    case 24:
        *parity = serial::Parity::Even;
        return true;
    default:
        return false;
    }
}

BYTE CommPort::LineStatusOf(DWORD lineErrors)
{
    BYTE flags = 0;
    if (lineErrors & (serial::kLineRxOver | serial::kLineOverrun))
        flags |= COMM_LSR_OVERRUN;
    if (lineErrors & serial::kLineParity)
        flags |= COMM_LSR_PARITY;
    if (lineErrors & serial::kLineFrame)
        flags |= COMM_LSR_FRAMING;
    if (lineErrors & serial::kLineBreak)
        flags |= COMM_LSR_BREAK;
    return flags;
}

ULONG CommPort::CommInit(ULONG portNumber, int lineHandle, BYTE keepHandle, const std::string& deviceName)
{
    static const char* const kFn = "CommInit()";
    COMNT_TRACE(TRC_INFO, kFn, "Start of CommInit()");
    CommExit(); // a port still open from an earlier run is closed first
    m_keepHandle = keepHandle;
    m_txNotifyOff = 1;
    m_receptionGate = 1;
    m_deviceName.clear();
    m_lineHandle = -1;

    if (portNumber != 0)
    {
        m_modemLine = 0;
        COMNT_TRACE(TRC_INFO, kFn, "Direkt-Verbindung ...");
        if (deviceName.empty())
        {
            COMNT_TRACE(TRC_INFO, kFn, "CommNummer: %u", portNumber);
            m_deviceName = SerialDeviceName(portNumber);
        }
        else
        {
            m_deviceName = deviceName;
        }
        m_port = m_opener(DevicePath(m_deviceName));
        if (!m_port)
        {
            COMNT_TRACE(TRC_WARNING, kFn, "ERROR could not open COM Nr.! Status = 0x%08x", 0xC0000034u);
            m_deviceName.clear();
            m_closing = false;
            return COMM_NO_DEVICE;
        }
    }
    else
    {
        m_modemLine = 1;
        COMNT_TRACE(TRC_INFO, kFn, "Modem-Verbindung - Handle: 0x%08X", static_cast<unsigned>(lineHandle));
        m_port = m_borrower(lineHandle);
        if (!m_port)
        {
            COMNT_TRACE(TRC_WARNING, kFn, "ERROR on ObReferenceObjectByHandle !");
            m_closing = false;
            return COMM_BAD_HANDLE;
        }
        m_lineHandle = lineHandle;
    }
    COMNT_TRACE(TRC_INFO, kFn, "OK COM-Port open!");

    // The current settings are read back; all five are tried.
    ULONG result = COMM_OK;
    const struct
    {
        bool (CommPort::*read)();
        const char* failure;
    } readBacks[] = {{&CommPort::GetCommStats, "ERROR on GetCommStats !"},
                     {&CommPort::GetSerialChars, "ERROR on GetSerialChars !"},
                     {&CommPort::GetHandFlow, "ERROR on GetHandFlow !"},
                     {&CommPort::GetModemStatus, "ERROR on GetModemStatus !"},
                     {&CommPort::GetCommTimeouts, "ERROR on GetCommTimeouts !"}};
    for (const auto& readBack : readBacks)
    {
        if (!(this->*readBack.read)())
        {
            COMNT_TRACE(TRC_WARNING, kFn, "%s", readBack.failure);
            result = COMM_READBACK_FAILED;
        }
    }
    if (result != COMM_OK)
    {
        CommExit();
    }
    else
    {
        std::lock_guard<std::mutex> guard(m_writeLock);
        m_writeStop = false;
        m_writes.clear();
        m_writeThread = std::thread([this] { WriteThread(); });
    }
    m_closing = false;
    m_isOpen = true;
    COMNT_TRACE(TRC_INFO, kFn, "End of CommInit()");
    return result;
}

BYTE CommPort::CommOpen(ULONG baudCode, ULONG parityCode)
{
    static const char* const kFn = "CommOpen()";
    COMNT_TRACE(TRC_INFO, kFn, "Start of CommOpen()");
    if (!m_port)
    {
        COMNT_TRACE(TRC_INFO, kFn, "End of CommOpen()");
        return COMM_OPEN_OK;
    }
    if (!QnSetupComm())
    {
        COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on QnSetupComm !");
        return COMM_OPEN_FAILED;
    }
    if (m_modemLine == 0)
    {
        serial::Settings settings = m_settings;
        if (!BaudRateOf(baudCode, &settings.baudRate))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Baudrate CONV_ERROR");
            return COMM_OPEN_FAILED;
        }
        if (!ParityOf(parityCode, &settings.parity))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Parity CONV_ERROR");
            return COMM_OPEN_FAILED;
        }
        settings.dataBits = 8;
        settings.stopBits = 1;
        if (!SetSerialChars(SerialChars{0, 0, 0, 0, 0x11, 0x13}))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on SetSerialChars !");
            return COMM_OPEN_FAILED;
        }
        // DTR on without hardware handshake, RTS on without XON/XOFF.
        if (!SetHandFlow(SerialHandflow{0x01, 0x40, 512, 128}))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR(0x%08x) on SetHandFlow !", 0xC0000001u);
            return COMM_OPEN_FAILED;
        }
        if (!SetCommState(settings))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on SetCommState !");
            return COMM_OPEN_FAILED;
        }
    }
    if (!EnableCommNotification())
    {
        COMNT_TRACE(TRC_WARNING, kFn, "ERROR on EnableCommNotification !");
        return COMM_OPEN_FAILED;
    }
    if (m_modemLine == 0)
    {
        CommSetRTS(0);
        CommSetDTR(0);
    }
    if (!StartReadThread())
    {
        COMNT_TRACE(TRC_WARNING, kFn, "ERROR in StartReadThread !");
        return COMM_OPEN_FAILED;
    }
    if (m_modemLine == 0)
    {
        if (!GetCommProperties())
        {
            COMNT_TRACE(TRC_WARNING, kFn, "ERROR in GetCommProperties !");
            return COMM_OPEN_FAILED;
        }
        if (!GetCommState())
        {
            COMNT_TRACE(TRC_WARNING, kFn, "ERROR in GetCommState !");
            return COMM_OPEN_FAILED;
        }
    }
    COMNT_TRACE(TRC_INFO, kFn, "End of CommOpen()");
    return COMM_OPEN_OK;
}

// ---------------------------------------------------------------------------------------
// Named steps over the termios port

bool CommPort::QnSetupComm()
{
    m_queueIn = 1024;
    m_queueOut = 256;
    return SetCommTimeouts(SerialTimeouts{10, 0, 0, 0, 0});
}

bool CommPort::SetCommTimeouts(const SerialTimeouts& timeouts)
{
    if (!m_port)
        return false;
    // The read thread takes what has arrived within the interval; the port's own reads
    // never block, so the record is what the layer goes by.
    m_timeouts = timeouts;
    return true;
}

bool CommPort::GetCommTimeouts()
{
    return m_port != nullptr;
}

bool CommPort::SetSerialChars(const SerialChars& chars)
{
    if (!m_port)
        return false;
    m_chars = chars; // a raw termios line has no special characters
    return true;
}

bool CommPort::GetSerialChars()
{
    return m_port != nullptr;
}

bool CommPort::SetHandFlow(const SerialHandflow& handflow)
{
    if (!m_port)
        return false;
    m_handflow = handflow; // a raw termios line runs without flow control, as asked here
    return true;
}

bool CommPort::GetHandFlow()
{
    return m_port != nullptr;
}

bool CommPort::GetModemStatus()
{
    if (!m_port)
        return false;
    bool dsr = false;
    m_modemStatus = m_port->GetDsr(&dsr) && dsr ? SERIAL_DSR_STATE : 0;
    return true; // a line without modem lines reads as all off
}

bool CommPort::GetCommProperties()
{
    if (!m_port)
        return false;
    m_properties.currentRxQueue = m_queueIn;
    m_properties.currentTxQueue = m_queueOut;
    return true;
}

bool CommPort::GetCommStats()
{
    return m_port != nullptr; // the counters are the layer's own
}

bool CommPort::SetCommState(const serial::Settings& settings)
{
    if (!m_port || !m_port->Configure(settings))
        return false;
    m_settings = settings;
    return true;
}

bool CommPort::GetCommState()
{
    // The read-back only proves that the line answers: a pseudo-terminal does not keep
    // every setting, so the settings made by SetCommState are what the layer remembers.
    serial::Settings readBack;
    return m_port && m_port->GetSettings(&readBack);
}

bool CommPort::SetCommEventMask(ULONG mask)
{
    if (!m_port)
        return false;
    m_waitMask = mask;
    return true;
}

bool CommPort::HasPort()
{
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    return m_port != nullptr;
}

bool CommPort::PurgeComm(ULONG mask)
{
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    if (!m_port)
        return false;
    if (mask & (SERIAL_PURGE_RXABORT | SERIAL_PURGE_RXCLEAR))
        m_port->PurgeInput();
    if (mask & (SERIAL_PURGE_TXABORT | SERIAL_PURGE_TXCLEAR))
        m_port->PurgeOutput();
    return true;
}

bool CommPort::EnableCommNotification()
{
    if (!m_eventStop)
        return true; // already running
    // The event thread watches break and errors; on a modem line also DSR and carrier,
    // which are read but not reported.
    ULONG mask = SERIAL_EV_BREAK | SERIAL_EV_ERR;
    if (m_modemLine)
        mask |= SERIAL_EV_DSR | SERIAL_EV_RLSD;
    if (!SetCommEventMask(mask))
        return false;
    m_eventStop = false;
    m_eventThread = std::thread([this] { EventThread(); });
    return true;
}

void CommPort::DisableCommNotification()
{
    COMNT_TRACE(TRC_DETAIL, "DisableCommNotification()", "Disable CommNotification");
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_eventStop = true;
    }
    m_eventWake.notify_all();
    if (m_eventThread.joinable())
        m_eventThread.join();
}

bool CommPort::StartReadThread()
{
    if (m_readThread.joinable())
        return true; // a second set-up of an open line keeps its reader
    m_readStop = false;
    m_lineEnded = false;
    m_readThread = std::thread([this] { ReadThread(); });
    return true;
}

bool CommPort::AsyncReadChr(size_t* got)
{
    *got = 0;
    const serial::IoResult waited = m_port->WaitReadable(kCommPollMs);
    if (waited == serial::IoResult::TimedOut)
        return true;
    const serial::IoResult result =
        waited == serial::IoResult::Ok ? m_port->Read(m_receiveBuffer, sizeof(m_receiveBuffer), got) : waited;
    if (result == serial::IoResult::Closed)
    {
        // The line has hung up (the adapter was pulled out): every wait now returns at once.
        // Reported once, like a break; the reader then pauses between its looks.
        if (!m_lineEnded && m_receptionGate == 0)
            m_link.ChrState(COMM_LSR_BREAK);
        m_lineEnded = true;
        return false;
    }
    if (result != serial::IoResult::Ok)
        return false;
    EventNotifyProc(kReceiveTag, result, *got);
    return true;
}

void CommPort::EventNotifyProc(ULONG tag, serial::IoResult result, size_t count)
{
    if (tag == kReceiveTag)
    {
        if (result == serial::IoResult::Ok)
        {
            m_readCount = count;
            m_stats.receivedCount += static_cast<ULONG>(count);
        }
        return;
    }
    if (result == serial::IoResult::Failed || result == serial::IoResult::Closed)
    {
        // A lost line is reported like a break.
        if (m_receptionGate == 0)
            m_link.ChrState(COMM_LSR_BREAK);
        return;
    }
    m_stats.transmittedCount += static_cast<ULONG>(count);
    if (m_txNotifyOff == 0 && m_receptionGate == 0)
        m_link.ChrSent();
}

void CommPort::StopThreads()
{
    m_readStop = true;
    if (m_readThread.joinable())
        m_readThread.join();
    DisableCommNotification();
    {
        std::lock_guard<std::mutex> guard(m_writeLock);
        m_writeStop = true;
    }
    m_writeWake.notify_all();
    if (m_writeThread.joinable())
        m_writeThread.join();
}

ULONG CommPort::CommExit()
{
    static const char* const kFn = "CommExit()";
    m_deviceName.clear();
    if (!m_port)
        return 0;
    COMNT_TRACE(TRC_INFO, kFn, "Shutdown CommPort !");
    // Closed from here on for the link's worker, which may still be handling a line event
    // (a hang-up reported as a break) while the port goes.
    m_isOpen = false;
    m_closing = true;
    // The read thread goes first, then the receive side is purged, then the event thread.
    m_readStop = true;
    if (m_readThread.joinable())
        m_readThread.join();
    if (m_modemLine == 0)
        PurgeComm(SERIAL_PURGE_RXABORT | SERIAL_PURGE_RXCLEAR);
    StopThreads();
    {
        // The link's worker may still be handling a line event (a hang-up reported as a
        // break) and reach for the port meanwhile.
        std::lock_guard<std::recursive_mutex> hold(m_portLock);
        m_port.reset();
    }
    if (m_modemLine && m_lineHandle >= 0 && m_keepHandle == 0)
    {
        COMNT_TRACE(TRC_INFO, kFn, "Return Handle !");
        ::close(m_lineHandle);
    }
    m_lineHandle = -1;
    return 0;
}

void CommPort::SendChr(BYTE octet)
{
    Transmit(&octet, 1, "SendChr()");
}

void CommPort::SendBuf(const BYTE* data, WORD length)
{
    // Frames of the link are shorter than the transmit buffer; a longer buffer is refused
    // rather than cut, so that no half frame goes out.
    if (length > COMM_BUFFER_SIZE)
    {
        COMNT_TRACE(TRC_WARNING, "SendBuf()", "SendBufferLength = %u too long", static_cast<unsigned>(length));
        return;
    }
    Transmit(data, length, "SendBuf()");
}

void CommPort::Transmit(const BYTE* data, size_t length, const char* function)
{
    if (!HasPort())
    {
        m_link.BrcException(1);
        COMNT_TRACE(TRC_WARNING, function, "**** %s after CommExit ! ***", function);
        return;
    }
    if (m_txNotifyOff)
        TxIntEnable();
    {
        std::lock_guard<std::mutex> guard(m_writeLock);
        m_writes.push_back(WriteRequest{std::vector<BYTE>(data, data + length)});
    }
    m_writeWake.notify_one();
}

void CommPort::WriteThread()
{
    for (;;)
    {
        WriteRequest request;
        {
            std::unique_lock<std::mutex> guard(m_writeLock);
            m_writeWake.wait(guard, [this] { return m_writeStop || !m_writes.empty(); });
            if (m_writes.empty())
                return; // stopped; pending writes of a closing port are cancelled
            request = std::move(m_writes.front());
            m_writes.pop_front();
        }
        EventNotifyProc(kSendTag, m_port->Write(request.data.data(), request.data.size(), kCommWriteTimeoutMs),
                        request.data.size());
    }
}

void CommPort::ReadThread()
{
    while (!m_readStop)
    {
        size_t got = 0;
        if (!AsyncReadChr(&got))
        {
            // A failed read is not delivered; wait a moment so that a dead line does not spin.
            CommWait(kCommPollMs);
            continue;
        }
        if (got == 0)
        {
            COMNT_TRACE(TRC_DETAIL, "ReadThread()", "Information = %zu!", got);
            continue;
        }
        if (m_receptionGate != 0)
            continue; // read and dropped before the link is enabled
        for (size_t i = 0; i < got && !m_readStop; ++i)
            m_link.ChrReceived(m_receiveBuffer[i]);
    }
}

void CommPort::EventThread()
{
    while (!m_eventStop)
    {
        GetLastCommError();
        // A close does not wait out the pause.
        std::unique_lock<std::mutex> guard(m_eventLock);
        m_eventWake.wait_for(guard, std::chrono::milliseconds(kCommPollMs), [this] { return m_eventStop.load(); });
    }
}

void CommPort::GetLastCommError()
{
    DWORD errors = 0;
    if (!m_port->TakeLineErrors(&errors))
        return; // the port cannot tell (a pseudo-terminal)
    ClearCommError(errors);
}

void CommPort::ClearCommError(DWORD errors)
{
    if (errors & serial::kLineFrame)
        ++m_stats.frameErrorCount;
    if (errors & serial::kLineOverrun)
        ++m_stats.serialOverrunErrorCount;
    if (errors & serial::kLineRxOver)
        ++m_stats.bufferOverrunErrorCount;
    if (errors & serial::kLineParity)
        ++m_stats.parityErrorCount;
    BYTE flags = LineStatusOf(errors);
    if (flags != 0 && m_receptionGate == 0)
    {
        COMNT_TRACE(TRC_INFO, "ClearCommError()", "Calling ChrState(0x%02X)", flags);
        m_link.ChrState(flags);
    }
}

void CommPort::CommClearRcvQ()
{
    if (!HasPort())
    {
        m_link.BrcException(1);
        COMNT_TRACE(TRC_WARNING, "CommClearRcvQ()", "**** CommClearRcvQ after CommExit ! ***");
        return;
    }
    if (!PurgeComm(SERIAL_PURGE_RXABORT | SERIAL_PURGE_RXCLEAR))
        COMNT_TRACE(TRC_WARNING, "CommClearRcvQ()", "ERROR in PurgeComm !");
}

void CommPort::CommSetDTR(BYTE level)
{
    if (level > 1)
    {
        COMNT_TRACE(TRC_WARNING, "CommSetDTR()", "STATUS_INVALID_PARAMETER!");
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    if (m_port && !m_port->SetDtr(level == 0))
        COMNT_TRACE(TRC_WARNING, "CommSetDTR()", "Driver returned ERROR on IOCTL_SERIAL_%s_DTR !",
                    level == 0 ? "SET" : "CLR");
}

void CommPort::CommSetRTS(BYTE level)
{
    if (level > 1)
    {
        COMNT_TRACE(TRC_WARNING, "CommSetRTS()", "STATUS_INVALID_PARAMETER!");
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    if (m_port && !m_port->SetRts(level == 0))
        COMNT_TRACE(TRC_WARNING, "CommSetRTS()", "Driver returned ERROR on IOCTL_SERIAL_%s_RTS !",
                    level == 0 ? "SET" : "CLR");
}

void CommPort::CommWait(ULONG milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
