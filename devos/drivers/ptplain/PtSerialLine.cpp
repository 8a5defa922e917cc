// The cable driver's serial line over the platform's serial ports.
#include <ptplain/PtSerialLine.h>

#include <ktrace/KTrace.h>

#define PTSER_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "Tarvic", function, __VA_ARGS__)

namespace
{

// How long one read waits for a byte; the read thread looks at its stop flag in between.
constexpr int kPtReadWaitMs = 20;
constexpr int kPtWriteTimeoutMs = 2500;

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

ULONG PtSerialLine::CommInit(BYTE portNumber, bool rtsPatch)
{
    CommExit();
    m_receptionGate = true;
    m_rtsPatch = rtsPatch;
    m_port = m_opener(serial::PortPath(portNumber));
    return m_port ? 0 : PT_SER_FAILED;
}

ULONG PtSerialLine::CommOpen(BYTE parityCode, BYTE baudIndex, BYTE dataBits, BYTE stopBits)
{
    if (!m_port || !m_sink)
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
    if (!m_port->Configure(settings))
        return PT_SER_FAILED;
    m_settings = settings;
    if (m_rtsPatch)
        m_port->SetRts(true); // the result is of no interest: a cable without RTS works
    m_receptionGate = false;
    if (!m_readThread.joinable()) // a second set-up of an open line keeps its reader
    {
        m_readStop = false;
        m_readThread = std::thread([this] { ReadThread(); });
    }
    return 0;
}

ULONG PtSerialLine::CommExit()
{
    m_readStop = true;
    if (m_readThread.joinable())
        m_readThread.join();
    m_port.reset();
    m_rcvCount = 0;
    return 0;
}

ULONG PtSerialLine::ComXmitBuff(const BYTE* frame, size_t length)
{
    if (!m_port)
        return 255;
    return m_port->Write(frame, length, kPtWriteTimeoutMs) == serial::IoResult::Failed ? 255 : 0;
}

void PtSerialLine::ReadThread()
{
    BYTE buffer[512];
    while (!m_readStop)
    {
        DWORD errors = 0;
        if (m_port->TakeLineErrors(&errors))
        {
            BYTE bits = 0;
            if (errors & serial::kLineBreak)
                bits |= 0x01;
            if (errors & serial::kLineFrame)
                bits |= 0x02;
            if (errors & serial::kLineOverrun)
                bits |= 0x04;
            if (errors & serial::kLineRxOver)
                bits |= 0x08;
            if (errors & serial::kLineParity)
                bits |= 0x10;
            if (bits != 0)
            {
                PTSER_TRACE("ReadThread", "COMM ERROR: %04X", bits);
                m_sink->LineErrors(bits);
            }
        }
        if (m_port->WaitReadable(kPtReadWaitMs) != serial::IoResult::Ok)
            continue;
        size_t got = 0;
        if (m_port->Read(buffer, sizeof(buffer), &got) != serial::IoResult::Ok || got == 0)
            continue;
        if (m_receptionGate)
            continue;
        for (size_t i = 0; i < got && !m_readStop; ++i)
        {
            m_rcvCount = static_cast<ULONG>(got - i);
            PTSER_TRACE("ReadThread", "Read char: 0x%02X", buffer[i]);
            m_sink->ByteReceived(buffer[i]);
        }
        m_rcvCount = 0;
    }
    PTSER_TRACE("ReadThread", " - - - kill myself - - -");
}
