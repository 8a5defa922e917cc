// The cable driver's serial line over the platform's serial ports.
#include <ptplain/PtSerialLine.h>

#include <ktrace/KTrace.h>
#include <registry/Registry.h>

#include <chrono>

#define PTSER_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "Tarvic", function, __VA_ARGS__)

namespace
{

// How long one read waits for a byte, and one wait for line events; both threads look at
// their stop flags in between.
constexpr int kPtReadWaitMs = 20;
constexpr int kPtEventWaitMs = 20;
constexpr int kPtWriteTimeoutMs = 2500;
constexpr size_t kPtDeviceNameUnits = 20;
constexpr char kSerialDeviceMap[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr char kSerialDevicePrefix[] = "\\Device\\Serial";

} // namespace

PtSerialLine::PtSerialLine()
{
    m_opener = [](const std::string& path) { return serial::OpenPort(path); };
}

PtSerialLine::~PtSerialLine()
{
    CommExit();
}

bool PtSerialLine::BaudRateOf(BYTE baudIndex, DWORD* baudRate)
{
    static const DWORD kRates[] = {9600, 19200, 38400, 57600, 115200};
    if (baudIndex >= sizeof(kRates) / sizeof(kRates[0]))
        return false;
    *baudRate = kRates[baudIndex];
    return true;
}

void PtSerialLine::ser_match_com_name(BYTE portNumber, const std::string& valueName, const std::string& valueData,
                                      std::string* deviceName)
{
    if (valueData != "COM" + std::to_string(portNumber))
        return;
    if (deviceName->size() + valueName.size() > kPtDeviceNameUnits)
        return; // does not fit the name: the fallback name is used
    deviceName->append(valueName);
}

std::string PtSerialLine::DevicePath(const std::string& deviceName)
{
    const std::string prefix = kSerialDevicePrefix;
    if (deviceName.compare(0, prefix.size(), prefix) == 0 && deviceName.size() > prefix.size())
    {
        const std::string digits = deviceName.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 6)
            return serial::PortPath(std::stoi(digits) + 1);
    }
    return deviceName;
}

ULONG PtSerialLine::CommInit(BYTE portNumber, bool rtsPatch)
{
    CommExit();
    m_ser.receptionGate = true;
    m_rtsPatch = rtsPatch;
    m_status.errors = 0;
    m_status.line = serial::Settings{};
    m_deviceName.clear();
    // The serial device map names the device of each COM port.
    HKEY map = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSerialDeviceMap, 0, KEY_READ, &map) == ERROR_SUCCESS)
    {
        for (DWORD index = 0;; ++index)
        {
            char name[256];
            DWORD nameChars = sizeof(name);
            BYTE data[256];
            DWORD dataBytes = sizeof(data) - 1;
            DWORD type = 0;
            const LONG result = RegEnumValueA(map, index, name, &nameChars, nullptr, &type, data, &dataBytes);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            if (result != ERROR_SUCCESS || type != REG_SZ)
                continue;
            data[dataBytes] = 0;
            ser_match_com_name(portNumber, std::string(name, nameChars), reinterpret_cast<const char*>(data),
                               &m_deviceName);
        }
        RegCloseKey(map);
    }
    // Without an entry: the number below the port's (COM1 is \Device\Serial0).
    if (m_deviceName.empty())
        m_deviceName = kSerialDevicePrefix + std::to_string(portNumber == 0 ? 0 : portNumber - 1);
    m_ser.device = m_opener(DevicePath(m_deviceName));
    return m_ser.device ? 0 : PT_SER_FAILED;
}

ULONG PtSerialLine::CommOpen(BYTE parityCode, BYTE baudIndex, BYTE dataBits, BYTE stopBits)
{
    if (!m_ser.device || !m_sink)
        return PT_SER_FAILED;
    serial::Settings settings;
    // An index outside the table is refused here; the protocol start goes offline for it.
    if (!BaudRateOf(baudIndex, &settings.baudRate))
        return PT_SER_FAILED;
    switch (parityCode)
    {
    case 0:
        settings.parity = serial::Parity::None;
        break;
    case 1:
        settings.parity = serial::Parity::Even;
        break;
    case 2:
        settings.parity = serial::Parity::Odd;
        break;
    default:
        return PT_SER_FAILED;
    }
    if (dataBits != 7 && dataBits != 8)
        return PT_SER_FAILED;
    if (stopBits != 1 && stopBits != 2)
        return PT_SER_FAILED;
    settings.dataBits = dataBits;
    settings.stopBits = stopBits;
    if (!ser_set_queue_and_timeouts() || !ser_set_line(settings))
        return PT_SER_FAILED;
    m_ser.receptionGate = false;
    if (!ser_set_wait_mask(PT_SER_WAIT_MASK) || !ser_start_event_thread() || !ser_get_properties())
        return PT_SER_FAILED;
    m_rcvBuffer.requested = 1;
    if (!StartReadThread())
        return PT_SER_FAILED;
    return 0;
}

bool PtSerialLine::ser_set_queue_and_timeouts()
{
    m_status.queueIn = 1024;
    m_status.queueOut = 256;
    // A read completes as soon as a byte is there; a write must finish within 2500 ms.
    m_status.readInterval = 0xFFFFFFFF;
    m_status.readTotalMultiplier = 0;
    m_status.readTotalConstant = 2500;
    m_status.writeTotalMultiplier = 0;
    m_status.writeTotalConstant = kPtWriteTimeoutMs;
    return m_ser.device != nullptr;
}

bool PtSerialLine::ser_set_line(const serial::Settings& settings)
{
    const bool configured = m_ser.device->Configure(settings);
    if (configured)
        m_status.line = settings;
    if (m_rtsPatch)
        m_ser.device->SetRts(true); // the result is of no interest: a cable without RTS works
    return configured;
}

bool PtSerialLine::ser_set_wait_mask(ULONG mask)
{
    m_ser.waitMask = mask;
    return true;
}

bool PtSerialLine::ser_start_event_thread()
{
    if (!m_ser.eventStop)
        return true; // a second set-up of an open line keeps its threads
    m_ser.eventStop = false;
    m_eventThread = std::thread([this] { EventThread(); });
    return true;
}

bool PtSerialLine::ser_get_properties()
{
    m_status.maxBaud = 115200;
    return true;
}

bool PtSerialLine::StartReadThread()
{
    if (m_readThread.joinable())
        return true;
    m_ser.readStop = false;
    m_readThread = std::thread([this] { ReadThread(); });
    return true;
}

void PtSerialLine::ser_release_device()
{
    m_ser.device.reset();
}

ULONG PtSerialLine::CommExit()
{
    m_ser.readStop = true;
    m_ser.eventStop = true;
    if (m_readThread.joinable())
        m_readThread.join();
    if (m_eventThread.joinable())
        m_eventThread.join();
    ser_release_device();
    m_rcvBuffer.received = 0;
    return 0;
}

ULONG PtSerialLine::ComXmitBuff(const BYTE* frame, size_t length)
{
    if (!m_ser.device)
        return 255;
    const serial::IoResult result = m_ser.device->Write(frame, length, kPtWriteTimeoutMs);
    return result == serial::IoResult::Failed || result == serial::IoResult::Closed ? 255 : 0;
}

bool PtSerialLine::QnSerialRead()
{
    const serial::IoResult waited = m_ser.device->WaitReadable(kPtReadWaitMs);
    if (waited == serial::IoResult::TimedOut)
        return true; // nothing yet: an empty read
    // A line that has ended answers every wait at once: a failed read, so that the reader
    // pauses instead of spinning.
    if (waited != serial::IoResult::Ok)
        return false;
    size_t got = 0;
    const serial::IoResult result = m_ser.device->Read(m_rcvBuffer.data.data(), m_rcvBuffer.data.size(), &got);
    ser_read_complete(result, got);
    return result == serial::IoResult::Ok;
}

void PtSerialLine::ser_read_complete(serial::IoResult result, size_t count)
{
    if (result != serial::IoResult::Ok)
        return;
    m_rcvBuffer.lastStatus = 0;
    m_rcvBuffer.received = static_cast<ULONG>(count);
}

void PtSerialLine::ReadThread()
{
    while (!m_ser.readStop)
    {
        m_rcvBuffer.received = 0;
        if (!QnSerialRead())
        {
            // A failed read is tried again a moment later.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        const DWORD errors = m_status.errors.exchange(0) & 0x1F;
        if (errors != 0)
        {
            PTSER_TRACE("ReadThread", "COMM ERROR: %04X", static_cast<unsigned>(errors));
            m_sink->LineErrors(static_cast<BYTE>(errors));
        }
        const ULONG got = m_rcvBuffer.received;
        if (m_ser.readStop || got == 0 || m_ser.receptionGate)
            continue;
        for (ULONG i = 0; i < got && !m_ser.readStop; ++i)
        {
            m_rcvBuffer.received = got - i;
            PTSER_TRACE("ReadThread", "Read char: 0x%02X", m_rcvBuffer.data[i]);
            m_sink->ByteReceived(m_rcvBuffer.data[i]);
        }
        m_rcvBuffer.received = 0;
    }
    PTSER_TRACE("ReadThread", " - - - kill myself - - -");
}

void PtSerialLine::EventThread()
{
    while (!m_ser.eventStop)
        QnSerialWaitOnMask();
    PTSER_TRACE("EventThread", " - - - kill myself - - -");
}

void PtSerialLine::QnSerialWaitOnMask()
{
    DWORD lineErrors = 0;
    if (!m_ser.device->TakeLineErrors(&lineErrors))
    {
        // The port cannot tell (a pseudo-terminal): nothing to wait for.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPtEventWaitMs));
        return;
    }
    if (lineErrors == 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPtEventWaitMs));
        return;
    }
    ser_wait_complete(lineErrors);
}

void PtSerialLine::ser_wait_complete(DWORD lineErrors)
{
    ser_get_comm_status(lineErrors);
}

void PtSerialLine::ser_get_comm_status(DWORD lineErrors)
{
    DWORD bits = 0;
    if (lineErrors & serial::kLineBreak)
        bits |= 0x01;
    if (lineErrors & serial::kLineFrame)
        bits |= 0x02;
    if (lineErrors & serial::kLineOverrun)
        bits |= 0x04;
    if (lineErrors & serial::kLineRxOver)
        bits |= 0x08;
    if (lineErrors & serial::kLineParity)
        bits |= 0x10;
    m_status.errors |= bits;
}
