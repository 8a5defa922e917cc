// The serial port layer of the serial adapter driver: opening, line set-up, the write
// completions, the read thread and the line-event thread.
#include <seradk/CommPort.h>

#include <kernel/KeSync.h>
#include <ktrace/KTrace.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

// Drives one serial port for the link layer, over a port that is either opened by name or borrowed
// from an existing handle. CommInit gets the port and starts the write thread; CommOpen then sets
// up the line and starts the event and read threads. Senders only queue requests, the write thread
// carries them out one by one, and EventNotifyProc records how each read or write ended. Received
// bytes, line errors and write completions reach the link as calls on these threads, and only
// while m_receptionGate is 0. CommExit joins all three threads before it releases the port,
// because they use m_port without taking m_portLock.
#define COMNT_TRACE(level, function, ...) SBUS_TRACE(level, "**COMNT", function, __VA_ARGS__)

namespace
{

// How long the read and event threads wait before they look at their stop flags again.
constexpr int kCommPollMs = 20;
// The time limit handed to the port for each write. The write thread handles one request at a
// time, so a stalled line holds back the requests queued behind it for about this long each.
constexpr int kCommWriteTimeoutMs = 2000;
constexpr NTSTATUS STATUS_PORT_DISCONNECTED = static_cast<NTSTATUS>(0xC0000037u);

// The status a request to the port ends with.
NTSTATUS CommStatusOf(serial::IoResult result)
{
    switch (result)
    {
    case serial::IoResult::Ok:
        return STATUS_SUCCESS;
    case serial::IoResult::TimedOut:
        return STATUS_TIMEOUT;
    case serial::IoResult::Closed:
        return STATUS_PORT_DISCONNECTED;
    default:
        return STATUS_UNSUCCESSFUL;
    }
}

// The trace of one request's end: its error line and status when it failed, else the status.
bool CommTraceRequest(const char* function, bool ok, const char* failure)
{
    if (!ok)
    {
        COMNT_TRACE(TRC_WARNING, function, "%s", failure);
        COMNT_TRACE(TRC_WARNING, function, "Status = 0x%08x", static_cast<unsigned>(STATUS_UNSUCCESSFUL));
    }
    else
    {
        COMNT_TRACE(TRC_INFO, function, "Status = 0x%08x", static_cast<unsigned>(STATUS_SUCCESS));
    }
    return ok;
}

// The low word of an address, as the traces show objects.
unsigned CommLow32(const void* address)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
}

// The line errors in the serial driver's error bits, as the status traces show them.
DWORD CommSerialErrorsOf(DWORD lineErrors)
{
    DWORD errors = 0;
    if (lineErrors & serial::kLineBreak)
        errors |= 0x01;
    if (lineErrors & serial::kLineFrame)
        errors |= 0x02;
    if (lineErrors & serial::kLineOverrun)
        errors |= 0x04;
    if (lineErrors & serial::kLineRxOver)
        errors |= 0x08;
    if (lineErrors & serial::kLineParity)
        errors |= 0x10;
    return errors;
}

// Accepts plain ASCII digits only, with no sign or space. Empty text is refused, since DevicePath
// passes accepted text to std::stoi, which throws when it finds no number.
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

// No port is opened here. The two function objects are the ways CommInit gets a port: by path for
// a direct connection, or from a handle that is already open for a modem connection.
CommPort::CommPort(ICommLink& link) : m_link(link)
{
    m_opener = [](const std::string& path) { return serial::OpenPort(path); };
    m_borrower = [](int handle) -> std::unique_ptr<serial::ISerialPort>
    {
        // F_GETFD changes nothing on the descriptor and fails when the number is not an open one,
        // so a stale handle is turned down before a port is built on it.
        if (handle < 0 || ::fcntl(handle, F_GETFD) == -1)
            return nullptr;
        return serial::BorrowPort(handle);
    };
}

CommPort::~CommPort()
{
    // The threads have to be joined before the members go: destroying a std::thread that is still
    // joinable ends the program.
    CommExit();
}

// Port numbers count from 1 and device numbers from 0, so port 1 gives \Device\Serial0. The
// remainder keeps the device number within 0 to 255: port 256 gives Serial255 and port 257 gives
// Serial0 again.
std::string CommPort::SerialDeviceName(ULONG portNumber)
{
    return "\\Device\\Serial" + std::to_string((portNumber - 1) % 256);
}

// Undoes the step from port to device number: \Device\Serial4 becomes PortPath(5). A name that
// does not fit the pattern, such as a plain path, is returned as it came and goes to the opener
// unchanged.
std::string CommPort::DevicePath(const std::string& deviceName)
{
    static const std::string kPrefix = "\\Device\\Serial";
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    if (deviceName.rfind(kPrefix, 0) == 0)
    {
        std::string number = deviceName.substr(kPrefix.size());
        // The limit of three digits keeps std::stoi within range; a longer number is treated as an
        // ordinary name.
        if (IsDigits(number) && number.size() <= 3)
            return serial::PortPath(std::stoi(number) + 1);
    }
    return deviceName;
}

// The code is an index into the table, so 0 to 9 are valid: 2 gives 9600 and 7 gives 1200, while
// 5, 6, 8 and 9 all give 19200. A code past the end returns false and leaves *baudRate untouched.
bool CommPort::BaudRateOf(ULONG baudCode, DWORD* baudRate)
{
    static const DWORD kRates[] = {2400, 4800, 9600, 19200, 38400, 19200, 19200, 1200, 19200, 19200};
    if (baudCode >= sizeof(kRates) / sizeof(kRates[0]))
        return false;
    *baudRate = kRates[baudCode];
    return true;
}

// Only the codes 0, 8 and 24 are known. Any other returns false without writing *parity, so the
// caller has to test the result before using it.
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

// Two kinds of overrun, kLineRxOver and kLineOverrun, fall together into COMM_LSR_OVERRUN, so the
// link cannot tell them apart; the counters in ClearCommError keep them separate. The result is 0
// when none of the five errors is set.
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

// Chooses the connection by portNumber: nonzero opens a port by name, zero borrows lineHandle. On
// a direct connection a non-empty deviceName takes the place of the name built from the number.
// The line is not configured here and nothing is read yet; that is left to CommOpen.
ULONG CommPort::CommInit(ULONG portNumber, int lineHandle, BYTE keepHandle, const std::string& deviceName)
{
    static const char* const kFn = "CommInit()";
    COMNT_TRACE(TRC_INFO, kFn, "Start of CommInit()");
    // This also joins the old threads. Without it, assigning a new thread to a joinable
    // m_writeThread further down would end the program.
    CommExit(); // a port still open from an earlier run is closed first
    m_keepHandle = keepHandle;
    // While this is nonzero, EventNotifyProc does not report finished writes through ChrSent.
    // Transmit calls TxIntEnable when it finds it set.
    m_txNotifyOff = 1;
    // A closed gate makes ReadThread drop what it reads, and holds back ChrState and ChrSent calls
    // to the link.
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
            // The CommExit call above leaves m_closing set if it had a port to close, so the early
            // returns have to clear it as well.
            m_closing = false;
            return COMM_NO_DEVICE;
        }
        COMNT_TRACE(TRC_INFO, kFn, "OK COM-Port open!");
    }
    else
    {
        m_modemLine = 1;
        COMNT_TRACE(TRC_INFO, kFn, "Modem-Verbindung - Handle: 0x%08X", static_cast<unsigned>(lineHandle));
        m_port = m_borrower(lineHandle);
        if (!m_port)
        {
            COMNT_TRACE(TRC_WARNING, kFn, "ERROR on ObReferenceObjectByHandle !");
            COMNT_TRACE(TRC_WARNING, kFn, "Status : 0x%08x", static_cast<unsigned>(STATUS_INVALID_HANDLE));
            m_closing = false;
            return COMM_BAD_HANDLE;
        }
        // Noted only once the port has been borrowed. CommExit may close the handle it finds here,
        // so one that was turned down stays untouched.
        m_lineHandle = lineHandle;
        COMNT_TRACE(TRC_INFO, kFn, "OK COM-Port open!");
        COMNT_TRACE(TRC_INFO, kFn, "FileObject  : 0x%08x", static_cast<unsigned>(lineHandle));
        COMNT_TRACE(TRC_INFO, kFn, "DeviceObject: 0x%08x", CommLow32(m_port.get()));
    }

    // The current settings are read back; all five are tried.
    ULONG result = COMM_OK;
    // A table of member functions lets one loop run every read-back. A failure does not end the
    // loop, so each failing request gets its own trace line, and a single failure is enough for
    // COMM_READBACK_FAILED.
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
        // The queue and stop flag are reset before the thread starts. A stop flag left over from
        // the last close would make the new thread return at once on an empty queue, and old
        // requests would go out on the new line.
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

// The order matters: line settings first, then the event thread, the modem outputs and last the
// read thread, so that reading starts on a configured line. A modem connection keeps the settings
// it came with and skips those steps. An error return does not close the port or stop threads
// already started; CommExit does that.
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
        static const char* const kBaudNames[] = {
            "SERIAL_BAUD_2400", "SERIAL_BAUD_4800", "SERIAL_BAUD_9600", "SERIAL_BAUD_19200", "SERIAL_BAUD_38400",
            "NOT_DEFINED",      "NOT_DEFINED",      "SERIAL_BAUD_1200", "SERIAL_BAUD_56K",   "SERIAL_BAUD_128K"};
        // Works on a copy, so a bad baud or parity code leaves m_settings as it was. SetCommState
        // stores the new values once the port has accepted them.
        serial::Settings settings = m_settings;
        if (!BaudRateOf(baudCode, &settings.baudRate))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Baudrate CONV_ERROR");
            return COMM_OPEN_FAILED;
        }
        // The index is in range because BaudRateOf has just accepted the same code. This table and
        // the one in BaudRateOf must keep the same length.
        COMNT_TRACE(TRC_INFO, kFn, "%s", kBaudNames[baudCode]);
        if (!ParityOf(parityCode, &settings.parity))
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Parity CONV_ERROR");
            return COMM_OPEN_FAILED;
        }
        COMNT_TRACE(TRC_INFO, kFn, "%s",
                    settings.parity == serial::Parity::None  ? "NO_PARITY"
                    : settings.parity == serial::Parity::Odd ? "ODD_PARITY"
                                                             : "EVEN_PARITY");
        settings.dataBits = 8;
        settings.stopBits = 1;
        COMNT_TRACE(TRC_INFO, kFn, "STOP_BIT_1");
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
        // Of the set-up requests in this function, this is the one that reaches the port's
        // Configure; the queue sizes, time-outs, special characters, handshake and event mask are
        // only recorded in members.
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
        // For both calls level 0 means on and 1 means off, so these two lines raise RTS and DTR.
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
    // The sizes are only remembered, for GetCommProperties to copy out later; no buffer is resized
    // here.
    m_queueIn = 1024;
    m_queueOut = 256;
    if (!CommTraceRequest("QnSetupComm()", m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_SET_QUEUE_SIZE !"))
        return false;
    return SetCommTimeouts(SerialTimeouts{10, 0, 0, 0, 0});
}

bool CommPort::SetCommTimeouts(const SerialTimeouts& timeouts)
{
    if (!CommTraceRequest("SetCommTimeouts()", m_port != nullptr,
                          "Driver returned ERROR on IOCTL_SERIAL_SET_TIMEOUTS !"))
        return false;
    // The read thread takes what has arrived within the interval; the port's own reads
    // never block, so the record is what the layer goes by.
    m_timeouts = timeouts;
    return true;
}

bool CommPort::GetCommTimeouts()
{
    return CommTraceRequest("GetCommTimeouts()", m_port != nullptr,
                            "Driver returned ERROR on IOCTL_SERIAL_GET_TIMEOUTS !");
}

bool CommPort::SetSerialChars(const SerialChars& chars)
{
    if (!CommTraceRequest("SetSerialChars()", m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_SET_CHARS !"))
        return false;
    m_chars = chars; // a raw termios line has no special characters
    return true;
}

bool CommPort::GetSerialChars()
{
    return CommTraceRequest("GetSerialChars()", m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_GET_CHARS !");
}

bool CommPort::SetHandFlow(const SerialHandflow& handflow)
{
    if (!CommTraceRequest("SetHandFlow()", m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_SET_HANDFLOW !"))
        return false;
    m_handflow = handflow; // a raw termios line runs without flow control, as asked here
    return true;
}

bool CommPort::GetHandFlow()
{
    return CommTraceRequest("GetHandFlow()", m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_GET_HANDFLOW !");
}

bool CommPort::GetModemStatus()
{
    if (!CommTraceRequest("GetModemStatus()", m_port != nullptr,
                          "Driver returned ERROR on IOCTL_SERIAL_GET_MODEMSTATUS !"))
        return false;
    bool dsr = false;
    // The && binds tighter than the ?:, so the state bit is set only when the query worked and DSR
    // is on. A failed query therefore gives 0, not an error.
    m_modemStatus = m_port->GetDsr(&dsr) && dsr ? SERIAL_DSR_STATE : 0;
    return true; // a line without modem lines reads as all off
}

bool CommPort::GetCommProperties()
{
    if (!CommTraceRequest("GetCommProperties()", m_port != nullptr,
                          "Driver returned ERROR on IOCTL_SERIAL_GET_PROPERTIES !"))
        return false;
    m_properties.currentRxQueue = m_queueIn;
    m_properties.currentTxQueue = m_queueOut;
    return true;
}

bool CommPort::GetCommStats()
{
    // The counters are the layer's own.
    return CommTraceRequest("GetCommStats()", m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_GET_STATS !");
}

bool CommPort::SetCommState(const serial::Settings& settings)
{
    // The port is tested first, so Configure is not called through a null pointer. If it fails,
    // m_settings still holds the last settings that were accepted.
    if (!CommTraceRequest("SetCommState()", m_port && m_port->Configure(settings),
                          "Driver returned ERROR on IOCTL_SERIAL_SET_BAUD_RATE !"))
        return false;
    m_settings = settings;
    return true;
}

bool CommPort::GetCommState()
{
    // The read-back only proves that the line answers: a pseudo-terminal does not keep
    // every setting, so the settings made by SetCommState are what the layer remembers.
    serial::Settings readBack;
    return CommTraceRequest("GetCommState()", m_port && m_port->GetSettings(&readBack),
                            "Driver returned ERROR on IOCTL_SERIAL_GET_BAUD_RATE !");
}

bool CommPort::SetCommEventMask(ULONG mask)
{
    if (!CommTraceRequest("SetCommEventMask()", m_port != nullptr,
                          "Driver returned ERROR on IOCTL_SERIAL_SET_WAIT_MASK !"))
        return false;
    m_waitMask = mask;
    return true;
}

// Takes the lock because CommExit releases the port under it, possibly while the link's worker is
// asking. The answer describes the moment of the call only; PurgeComm, CommSetDTR and CommSetRTS
// test the port again under their own hold of the lock.
bool CommPort::HasPort()
{
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    return m_port != nullptr;
}

bool CommPort::PurgeComm(ULONG mask)
{
    static const char* const kFn = "PurgeComm()";
    // Held over both the test and the purge, so that CommExit cannot release the port in between.
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    if (!CommTraceRequest(kFn, m_port != nullptr, "Driver returned ERROR on IOCTL_SERIAL_PURGE !"))
        return false;
    if (mask & (SERIAL_PURGE_RXABORT | SERIAL_PURGE_RXCLEAR))
    {
        m_port->PurgeInput();
        // The purge ends the outstanding read; unless the port is closing, the read thread
        // issues the next one.
        m_readIssued = false;
        if (!m_closing)
            COMNT_TRACE(TRC_INFO, kFn, "Restart Read");
    }
    if (mask & (SERIAL_PURGE_TXABORT | SERIAL_PURGE_TXCLEAR))
        m_port->PurgeOutput();
    return true;
}

bool CommPort::EnableCommNotification()
{
    static const char* const kFn = "EnableCommNotification()";
    // m_eventStop serves two purposes: it tells the thread to end, and it marks that no event
    // thread is wanted. A second CommOpen on an open line therefore returns here and does not
    // start another thread.
    if (!m_eventStop)
        return true; // already running
    COMNT_TRACE(TRC_DETAIL, kFn, "EventThread starten ... Pldi=0x%08x Irql=0x%2.2x", CommLow32(this),
                static_cast<unsigned>(KeGetCurrentIrql()));
    // The event thread watches break and errors; on a modem line also DSR and carrier,
    // which are read but not reported.
    ULONG mask = SERIAL_EV_BREAK | SERIAL_EV_ERR;
    if (m_modemLine)
        mask |= SERIAL_EV_DSR | SERIAL_EV_RLSD;
    if (!SetCommEventMask(mask))
    {
        COMNT_TRACE(TRC_WARNING, kFn, "ERROR on SetCommEventMask !");
        return false;
    }
    // Has to be cleared before the thread starts, since EventThread tests it first and would end
    // at once. The catch block sets it again, so that a later call can retry.
    m_eventStop = false;
    try
    {
        m_eventThread = std::thread([this] { EventThread(); });
    }
    catch (const std::system_error&)
    {
        m_eventStop = true;
        COMNT_TRACE(TRC_ERROR, kFn, "!!!! COULD NOT START EVENT-THREAD !!!!");
        return false;
    }
    return true;
}

void CommPort::DisableCommNotification()
{
    static const char* const kFn = "DisableCommNotification()";
    COMNT_TRACE(TRC_DETAIL, kFn, "Disable CommNotification");
    // Both conditions are needed: a thread that was told to stop but has not been joined still has
    // to go through the join below.
    if (m_eventStop && !m_eventThread.joinable())
    {
        COMNT_TRACE(TRC_DETAIL, kFn, "EventThread already stopped !");
        return;
    }
    {
        // The flag is changed under the lock that EventThread holds while it tests it. Otherwise
        // the change and its wake-up could fall between the test and the sleep, and the thread
        // would sleep out its full pause.
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_eventStop = true;
    }
    if (SetCommEventMask(0))
        COMNT_TRACE(TRC_DETAIL, kFn, "SetCommEventMask(0) OK");
    else
        COMNT_TRACE(TRC_DETAIL, kFn, "SetCommEventMask(0) failed");
    m_eventWake.notify_all();
    if (m_eventThread.joinable())
    {
        COMNT_TRACE(TRC_DETAIL, kFn, "WaitForEventThread ...");
        m_eventThread.join();
        COMNT_TRACE(TRC_DETAIL, kFn, "... WaitForEventThread: OK");
    }
}

// The flags are reset before the thread exists, so the reader does not see a stop request or
// failure state from an earlier run. A failed start leaves m_readThread not joinable, and the next
// call tries again.
bool CommPort::StartReadThread()
{
    static const char* const kFn = "StartReadThread()";
    if (m_readThread.joinable())
        return true; // a second set-up of an open line keeps its reader
    COMNT_TRACE(TRC_DETAIL, kFn, "ReadThread starten ... Pldi=0x%08x Irql=0x%2.2x", CommLow32(this),
                static_cast<unsigned>(KeGetCurrentIrql()));
    m_readStop = false;
    m_lineEnded = false;
    m_readFailing = false;
    IssueRead(); // the first read is out before the reader runs
    try
    {
        m_readThread = std::thread([this] { ReadThread(); });
    }
    catch (const std::system_error&)
    {
        COMNT_TRACE(TRC_ERROR, kFn, "!!!! COULD NOT START READ-THREAD !!!!");
        return false;
    }
    return true;
}

// Only sets the flag that marks a read as outstanding and writes the trace. The bytes are fetched
// from the port later, in AsyncReadChr.
void CommPort::IssueRead()
{
    // One read is outstanding at a time: it is issued here and stays until it completes.
    COMNT_TRACE(TRC_DETAIL, "AsyncReadChr()", "Start AsyncReadChr()");
    m_readIssued = true;
    COMNT_TRACE(TRC_DETAIL, "AsyncReadChr()", "CurrentReadIrp = 0x%8x", CommLow32(m_receiveBuffer));
}

// Has three outcomes. True with *completed false means nothing has arrived yet; true with
// *completed true means *got bytes are in m_receiveBuffer; false means that the wait or the read
// failed. It waits at most about kCommPollMs per call, so that ReadThread gets to look at its stop
// flag.
bool CommPort::AsyncReadChr(size_t* got, bool* completed)
{
    static const char* const kFn = "AsyncReadChr()";
    *got = 0;
    *completed = false;
    if (!m_readIssued)
        IssueRead();
    const serial::IoResult waited = m_port->WaitReadable(kCommPollMs);
    if (waited == serial::IoResult::TimedOut)
        return true; // still outstanding
    // Read is called only after a successful wait; any other wait result is passed on as the
    // result of the read.
    const serial::IoResult result =
        waited == serial::IoResult::Ok ? m_port->Read(m_receiveBuffer, sizeof(m_receiveBuffer), got) : waited;
    if (result == serial::IoResult::TimedOut)
        return true;
    if (result == serial::IoResult::Closed)
    {
        // The line has hung up (the adapter was pulled out): every wait now returns at once.
        // Reported once, like a break; the reader then pauses between its looks.
        if (!m_lineEnded && m_receptionGate == 0)
            m_link.ChrState(COMM_LSR_BREAK);
        m_lineEnded = true;
    }
    if (result != serial::IoResult::Ok)
    {
        // A failing line is traced once, not at every look; its retries are no new reads.
        if (!m_readFailing)
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on IRP_MJ_READ !");
            EventNotifyProc(kReceiveTag, result, 0);
        }
        // EventNotifyProc has just cleared this flag on the first failure. Setting it again keeps
        // the next look from issuing, and tracing, another read.
        m_readIssued = true;
        return false;
    }
    EventNotifyProc(kReceiveTag, result, *got);
    *completed = true;
    return true;
}

// Common end point for reads and writes, told apart by tag. A completed read is only booked here
// and ReadThread delivers the bytes; a completed write is reported to the link from here, on the
// write thread.
void CommPort::EventNotifyProc(ULONG tag, serial::IoResult result, size_t count)
{
    static const char* const kFn = "EventNotifyProc()";
    const unsigned status = static_cast<unsigned>(CommStatusOf(result));
    if (tag == kReceiveTag)
    {
        m_readIssued = false;
        COMNT_TRACE(TRC_DETAIL, kFn, "Start RECEIVE_CALLBACK! Status = 0x%08x", status);
        if (result == serial::IoResult::Ok)
        {
            m_readCount = count;
            m_stats.receivedCount += static_cast<ULONG>(count);
        }
        return;
    }
    COMNT_TRACE(TRC_DETAIL, kFn, "Start SEND_CALLBACK! Status = 0x%08X", status);
    if (result == serial::IoResult::Closed)
    {
        // A lost line is reported like a break; any other failed write ends as a sent one
        // (the link's acknowledge time-out finds what did not arrive).
        if (m_receptionGate == 0)
        {
            COMNT_TRACE(TRC_INFO, kFn, "Calling ChrState(0x%02X)", COMM_LSR_BREAK);
            m_link.ChrState(COMM_LSR_BREAK);
        }
    }
    else
    {
        // For a write, count is the size of the request as queued, not a number of bytes reported
        // back by the port.
        m_stats.transmittedCount += static_cast<ULONG>(count);
        if (m_txNotifyOff == 0 && m_receptionGate == 0)
        {
            COMNT_TRACE(TRC_DETAIL, kFn, "Calling ChrSent()");
            m_link.ChrSent();
        }
    }
    COMNT_TRACE(TRC_DETAIL, kFn, "Callback completed !");
}

// Can be called when some or all of the threads have already ended, because each join is guarded
// by joinable(). CommExit relies on this, having joined the read thread itself beforehand.
void CommPort::StopThreads()
{
    m_readStop = true;
    if (m_readThread.joinable())
        m_readThread.join();
    DisableCommNotification();
    {
        // Setting the flag under the queue lock means WriteThread cannot miss the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> guard(m_writeLock);
        m_writeStop = true;
    }
    m_writeWake.notify_all();
    if (m_writeThread.joinable())
        m_writeThread.join();
}

// Can be called repeatedly; without a port it only clears the device name. It joins the read,
// event and write threads, so it must not be called from one of them, and that includes the link's
// ChrReceived, ChrState and ChrSent, which run on these threads.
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
    {
        // The reader can take up to one poll interval to notice the flag. Purging after the join
        // means that no running reader can issue a new read behind the purge.
        m_readThread.join();
        COMNT_TRACE(TRC_INFO, kFn, "WaitForReadThread: OK");
    }
    if (m_modemLine == 0)
    {
        PurgeComm(SERIAL_PURGE_RXABORT | SERIAL_PURGE_RXCLEAR);
    }
    else if (m_readIssued)
    {
        // The read still outstanding on a modem line ended with its thread.
        COMNT_TRACE(TRC_INFO, kFn, "Cancelling CurrentReadIrp");
        m_readIssued = false;
        COMNT_TRACE(TRC_INFO, kFn, "Cancel CurrentReadIrp: OK");
    }
    StopThreads();
    {
        // The link's worker may still be handling a line event (a hang-up reported as a
        // break) and reach for the port meanwhile.
        std::lock_guard<std::recursive_mutex> hold(m_portLock);
        COMNT_TRACE(TRC_INFO, kFn, "Return FileObject !");
        COMNT_TRACE(TRC_INFO, kFn, "FileObject : 0x%08x !", CommLow32(m_port.get()));
        m_port.reset();
    }
    // The handle is closed only if it came from the caller of CommInit and that caller did not ask
    // to keep it. This comes after the port object built on it has been released.
    if (m_modemLine && m_lineHandle >= 0 && m_keepHandle == 0)
    {
        COMNT_TRACE(TRC_INFO, kFn, "Return Handle !");
        COMNT_TRACE(TRC_INFO, kFn, "Handle : 0x%08x !", static_cast<unsigned>(m_lineHandle));
        ::close(m_lineHandle);
    }
    // Forgetting the number keeps a later CommExit from closing a descriptor that the system may
    // have given to something else by then.
    m_lineHandle = -1;
    return 0;
}

// Returns as soon as the byte is queued; its completion arrives later through EventNotifyProc.
// Passing the address of the parameter works because Transmit copies the data.
void CommPort::SendChr(BYTE octet)
{
    static const char* const kFn = "SendChr()";
    COMNT_TRACE(TRC_DETAIL, kFn, "Start SendChr() !");
    if (!HasPort())
    {
        m_link.BrcException(1);
        COMNT_TRACE(TRC_WARNING, kFn, "**** SendChr after CommExit ! ***");
        return;
    }
    COMNT_TRACE(TRC_DETAIL, kFn, "SendBuffer[0] = 0x%x", octet);
    Transmit(&octet, 1, kFn);
}

void CommPort::SendBuf(const BYTE* data, WORD length)
{
    static const char* const kFn = "SendBuf()";
    COMNT_TRACE(TRC_DETAIL, kFn, "Start SendBuf() !");
    if (!HasPort())
    {
        m_link.BrcException(1);
        COMNT_TRACE(TRC_WARNING, kFn, "**** SendBuf after CommExit ! ***");
        return;
    }
    // Frames of the link are shorter than the transmit buffer; a longer buffer is refused
    // rather than cut, so that no half frame goes out.
    if (length > COMM_BUFFER_SIZE)
    {
        COMNT_TRACE(TRC_WARNING, kFn, "SendBufferLength = %u too long", static_cast<unsigned>(length));
        return;
    }
    // data[1] is read only when there is a second byte; shorter buffers show 0 in the trace.
    COMNT_TRACE(TRC_DETAIL, kFn, "SendBufferLength = %d Control = 0x%02x", static_cast<int>(length),
                length > 1 ? data[1] : 0);
    Transmit(data, length, kFn);
}

void CommPort::Transmit(const BYTE* data, size_t length, const char* function)
{
    // Comes before the queueing because the write thread may finish the request at once, and
    // EventNotifyProc looks at m_txNotifyOff at that moment.
    if (m_txNotifyOff)
        TxIntEnable();
    ULONG number = 0;
    {
        std::lock_guard<std::mutex> guard(m_writeLock);
        // Numbered under the same lock as the push, so the numbers follow the order in the queue
        // even with several senders. The local copy is used for the trace after the lock is
        // released.
        number = ++m_writeNumber;
        // Copies the bytes into the request, so the caller may reuse its buffer as soon as the
        // call returns.
        m_writes.push_back(WriteRequest{std::vector<BYTE>(data, data + length), number});
    }
    COMNT_TRACE(TRC_DETAIL, function, "IRP: 0x%8x", static_cast<unsigned>(number));
    m_writeWake.notify_one();
}

// Takes requests from the front of the queue, so they go out in the order they were queued, and
// finishes each one with EventNotifyProc before it takes the next.
void CommPort::WriteThread()
{
    static const char* const kFn = "WriteThread()";
    for (;;)
    {
        WriteRequest request;
        {
            std::unique_lock<std::mutex> guard(m_writeLock);
            // The condition covers requests queued before the thread got here as well as wake-ups
            // without a cause. The thread leaves only on an empty queue, so after a stop it first
            // works through what is still queued.
            m_writeWake.wait(guard, [this] { return m_writeStop || !m_writes.empty(); });
            if (m_writes.empty())
                return; // stopped; pending writes of a closing port are cancelled
            request = std::move(m_writes.front());
            m_writes.pop_front();
        }
        // Written with the queue lock released. Senders can go on queueing while a slow write
        // runs, for up to kCommWriteTimeoutMs.
        const serial::IoResult result = m_port->Write(request.data.data(), request.data.size(), kCommWriteTimeoutMs);
        const unsigned status = static_cast<unsigned>(CommStatusOf(result));
        if (result != serial::IoResult::Ok)
        {
            COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on IRP_MJ_WRITE !");
            COMNT_TRACE(TRC_WARNING, kFn, "Status = 0x%08x", status);
        }
        else
        {
            COMNT_TRACE(TRC_INFO, kFn, "Status = 0x%08x", status);
        }
        EventNotifyProc(kSendTag, result, request.data.size());
    }
}

// The only thread that fills m_receiveBuffer and reads from it. The bytes are handed to the link
// before the next read starts, so the buffer needs no lock, but a slow ChrReceived delays further
// reading.
void CommPort::ReadThread()
{
    static const char* const kFn = "ReadThread()";
    COMNT_TRACE(TRC_DETAIL, kFn, "ReadThread started!.. Pldi=0x%08x Irql=0x%2.2x", CommLow32(this),
                static_cast<unsigned>(KeGetCurrentIrql()));
    while (!m_readStop)
    {
        size_t got = 0;
        bool completed = false;
        if (!AsyncReadChr(&got, &completed))
        {
            if (!m_readFailing)
                COMNT_TRACE(TRC_WARNING, kFn, "ERROR in AsyncReadChr !");
            m_readFailing = true;
            // A failed read is not delivered; wait a moment so that a dead line does not spin.
            CommWait(kCommPollMs);
            continue;
        }
        m_readFailing = false;
        if (!completed)
            continue;
        if (got == 0)
        {
            COMNT_TRACE(TRC_DETAIL, kFn, "Information = %zu!", got);
            continue;
        }
        if (m_receptionGate != 0)
            continue; // read and dropped before the link is enabled
        // This choice affects the trace only; the bytes are delivered the same way in both cases.
        // Testing got > 1 makes sure that the second byte shown belongs to this read.
        if (m_receiveBuffer[0] == 0x7E && got > 1)
            COMNT_TRACE(TRC_DETAIL, kFn, "ReceiveBufferLength = %d Control = 0x%02x", static_cast<int>(got),
                        m_receiveBuffer[1]);
        else
            COMNT_TRACE(TRC_DETAIL, kFn, "ReceiveBufferLength = %d Control = 0xXX", static_cast<int>(got));
        // The stop flag is looked at before each byte, so a close does not wait for the whole
        // buffer to be delivered; the remaining bytes are dropped.
        for (size_t i = 0; i < got && !m_readStop; ++i)
            m_link.ChrReceived(m_receiveBuffer[i]);
    }
    COMNT_TRACE(TRC_DETAIL, kFn, "ReadThread: killing myself");
}

// Looks at the line errors about every kCommPollMs and sleeps in between. Testing the flag inside
// the wait lets DisableCommNotification end the pause early.
void CommPort::EventThread()
{
    while (!m_eventStop)
    {
        GetLastCommError();
        // A close does not wait out the pause.
        std::unique_lock<std::mutex> guard(m_eventLock);
        m_eventWake.wait_for(guard, std::chrono::milliseconds(kCommPollMs), [this] { return m_eventStop.load(); });
    }
    COMNT_TRACE(TRC_DETAIL, "EventThread()", "DisableEventNotification == TRUE");
    COMNT_TRACE(TRC_DETAIL, "EventThread()", "killing myself");
}

void CommPort::GetLastCommError()
{
    static const char* const kFn = "GetLastCommError()";
    DWORD errors = 0;
    // Uses m_port without the lock. This works because CommExit joins the event thread before it
    // releases the port.
    if (!m_port->TakeLineErrors(&errors))
        return; // the port cannot tell (a pseudo-terminal)
    if (errors == 0)
        return; // nothing happened on the line since the last look
    // A line event: what the event thread would have been woken for.
    COMNT_TRACE(TRC_DETAIL, "EventThread()", "DisableEventNotification == FALSE");
    COMNT_TRACE(TRC_DETAIL, "EventThread()", "EventStatus = 0x%08X", static_cast<unsigned>(STATUS_SUCCESS));
    // The trace names one event per look, and a break comes before the rest: break and parity
    // together show SERIAL_EV_BREAK.
    COMNT_TRACE(TRC_DETAIL, "EventThread()", "SubEvent = 0x%08X",
                static_cast<unsigned>((errors & serial::kLineBreak) ? SERIAL_EV_BREAK : SERIAL_EV_ERR));
    COMNT_TRACE(TRC_DETAIL, kFn, "IOCTL_SERIAL_GET_COMMSTATUS returned Status = 0x%08x",
                static_cast<unsigned>(STATUS_SUCCESS));
    ClearCommError(errors);
}

// Turns one set of errors into traces, counters and at most one ChrState call. For example
// kLineRxOver with kLineFrame traces 0x08 | 0x02 = 0x0A, adds one to bufferOverrunErrorCount and
// frameErrorCount, and reports COMM_LSR_OVERRUN and COMM_LSR_FRAMING together.
void CommPort::ClearCommError(DWORD errors)
{
    static const char* const kFn = "ClearCommError()";
    COMNT_TRACE(TRC_DETAIL, kFn, "CommErrors = 0x%08X", static_cast<unsigned>(CommSerialErrorsOf(errors)));
    if (errors & serial::kLineRxOver)
        COMNT_TRACE(TRC_INFO, kFn, "SERIAL_ERROR_QUEUEOVERRUN");
    if (errors & serial::kLineOverrun)
        COMNT_TRACE(TRC_INFO, kFn, "SERIAL_ERROR_OVERRUN");
    if (errors & serial::kLineParity)
        COMNT_TRACE(TRC_INFO, kFn, "SERIAL_ERROR_PARITY");
    if (errors & serial::kLineFrame)
        COMNT_TRACE(TRC_INFO, kFn, "SERIAL_ERROR_FRAMING");
    if (errors & serial::kLineBreak)
        COMNT_TRACE(TRC_INFO, kFn, "SERIAL_ERROR_BREAK");
    // Each counter goes up by one per look that found the error, however many bytes were hit.
    // Breaks have no counter here, and counting goes on while the reception gate is closed.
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
        COMNT_TRACE(TRC_INFO, kFn, "Calling ChrState(0x%02X)", flags);
        m_link.ChrState(flags);
    }
}

// Drops input that has not been read yet. Bytes that the read thread has already taken into
// m_receiveBuffer are not affected and still go to the link.
void CommPort::CommClearRcvQ()
{
    static const char* const kFn = "CommClearRcvQ()";
    COMNT_TRACE(TRC_DETAIL, kFn, "Start");
    if (!HasPort())
    {
        m_link.BrcException(1);
        COMNT_TRACE(TRC_WARNING, kFn, "**** CommClearRcvQ after CommExit ! ***");
        return;
    }
    if (!PurgeComm(SERIAL_PURGE_RXABORT | SERIAL_PURGE_RXCLEAR))
        COMNT_TRACE(TRC_WARNING, kFn, "ERROR in PurgeComm !");
}

// Level 0 switches DTR on and 1 switches it off; anything higher is refused before the port is
// touched. Without a port the call does nothing beyond the trace.
void CommPort::CommSetDTR(BYTE level)
{
    static const char* const kFn = "CommSetDTR()";
    if (level > 1)
    {
        COMNT_TRACE(TRC_WARNING, kFn, "STATUS_INVALID_PARAMETER!");
        return;
    }
    COMNT_TRACE(TRC_INFO, kFn, "%s", level == 0 ? "IOCTL_SERIAL_SET_DTR" : "IOCTL_SERIAL_CLR_DTR");
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    if (m_port && !m_port->SetDtr(level == 0))
        COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on IOCTL_SERIAL_SET/CLR_DTR !");
}

// Uses the same levels as CommSetDTR: 0 is on, 1 is off. The lock covers both the test of m_port
// and its use, so a close on another thread cannot come between them.
void CommPort::CommSetRTS(BYTE level)
{
    static const char* const kFn = "CommSetRTS()";
    if (level > 1)
    {
        COMNT_TRACE(TRC_WARNING, kFn, "STATUS_INVALID_PARAMETER!");
        return;
    }
    COMNT_TRACE(TRC_INFO, kFn, "%s", level == 0 ? "IOCTL_SERIAL_SET_RTS" : "IOCTL_SERIAL_CLR_RTS");
    std::lock_guard<std::recursive_mutex> hold(m_portLock);
    if (m_port && !m_port->SetRts(level == 0))
        COMNT_TRACE(TRC_WARNING, kFn, "Driver returned ERROR on IOCTL_SERIAL_SET/CLR_RTS !");
}

// Blocks the calling thread for the full time and cannot be woken early. ReadThread uses it for
// its pause after a failed read, so a close may have to wait for that pause to end.
void CommPort::CommWait(ULONG milliseconds)
{
    COMNT_TRACE(TRC_DETAIL, "CommWait()", "function start");
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    COMNT_TRACE(TRC_DETAIL, "CommWait()", "function end");
}
