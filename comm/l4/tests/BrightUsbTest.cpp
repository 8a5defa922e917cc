// The intelligent cable on USB: its reports, and the cable's protocol over a fake HID bus
// whose cable passes the frames to the intelligent-cable peer on a pseudo-terminal.
#include "CBrightUSB.h"
#include "CableRecord.h"

#include <BrightPeer/CBrightPeer.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <map>

namespace
{

using Bytes = std::vector<BYTE>;

TEST(UsbReports, FramesInReportsAndBack)
{
    Bytes frame(40);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<BYTE>(i + 1);
    const Bytes report = usbhid::BuildOutputReport(frame.data(), frame.size(), 64);
    Bytes expected{0x00};
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.resize(64, 0);
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(usbhid::BuildOutputReport(frame.data(), 64, 64).empty());
    // An input report announces its frame by the length byte: LE + 8 bytes from byte 1.
    Bytes input(64, 0);
    input[1] = 0x68, input[2] = 4, input[3] = 4, input[4] = 0x68;
    const BYTE* inside = nullptr;
    size_t length = 0;
    ASSERT_TRUE(usbhid::ParseInputReport(input.data(), input.size(), &inside, &length));
    EXPECT_EQ(inside, input.data() + 1);
    EXPECT_EQ(length, 12u);
    EXPECT_FALSE(usbhid::ParseInputReport(input.data(), 12, &inside, &length));
    input[2] = 0xFF;
    EXPECT_FALSE(usbhid::ParseInputReport(input.data(), input.size(), &inside, &length));
}

struct HidJournal
{
    std::vector<std::string> opened;
    std::vector<std::string> closed;
    int reports = 0;
    bool corruptNextAnswer = false;
    bool foreignReference = false; // the next data answer carries another PDU reference
    // I/O errors of the device: the next write or read fails, or the next read times out.
    bool failNextWrite = false;
    bool failNextRead = false;
    bool timeoutNextRead = false;
};

// A HID device; the cable among them passes each frame to the peer's line and reads its
// answer frame back as an input report.
class CFakeHidDevice final : public usbhid::IHidDevice
{
public:
    CFakeHidDevice(std::string path, WORD vendor, WORD product, const std::string& line, HidJournal* journal)
        : m_path(std::move(path)), m_vendor(vendor), m_product(product), m_journal(journal)
    {
        if (!line.empty())
        {
            m_line = serial::OpenPort(line);
            if (m_line != nullptr)
                m_line->Configure({57600, serial::Parity::None, 8, 1});
        }
    }
    ~CFakeHidDevice() override { m_journal->closed.push_back(m_path); }

    WORD VendorId() override { return m_vendor; }
    WORD ProductId() override { return m_product; }
    size_t InputReportLength() override { return 300; }
    size_t OutputReportLength() override { return 300; }
    serial::IoResult Write(const Bytes& report, int timeoutMs) override
    {
        if (m_line == nullptr || report.size() != 300 || report[0] != 0)
            return serial::IoResult::Failed;
        if (m_journal->failNextWrite)
        {
            m_journal->failNextWrite = false;
            return serial::IoResult::Failed;
        }
        ++m_journal->reports;
        const size_t frame = static_cast<size_t>(report[2]) + 8;
        return m_line->Write(report.data() + 1, frame, timeoutMs);
    }
    serial::IoResult Read(BYTE* report, size_t capacity, int timeoutMs, size_t* got) override
    {
        Bytes frame;
        while (frame.size() < 3 || frame.size() < static_cast<size_t>(frame[1]) + 8)
        {
            const serial::IoResult waited = m_line->WaitReadable(timeoutMs);
            if (waited != serial::IoResult::Ok)
                return waited;
            BYTE chunk[300];
            size_t n = 0;
            const size_t want = frame.size() < 3 ? 3 - frame.size() : static_cast<size_t>(frame[1]) + 8 - frame.size();
            if (m_line->Read(chunk, std::min(want, sizeof(chunk)), &n) != serial::IoResult::Ok)
                return serial::IoResult::Failed;
            frame.insert(frame.end(), chunk, chunk + n);
        }
        // The answer's report is lost on the way.
        if (m_journal->failNextRead || m_journal->timeoutNextRead)
        {
            const bool failed = m_journal->failNextRead;
            m_journal->failNextRead = m_journal->timeoutNextRead = false;
            return failed ? serial::IoResult::Failed : serial::IoResult::TimedOut;
        }
        // A data answer (message type at frame byte 9) with another PDU reference, its frame
        // check and CRC made anew.
        if (m_journal->foreignReference && frame.size() > 20 && frame[9] == bright::kData)
        {
            m_journal->foreignReference = false;
            frame[17] ^= 0x01;
            BYTE sum = 0;
            for (size_t i = 4; i < frame.size() - 4; ++i)
                sum = static_cast<BYTE>(sum + frame[i]);
            frame[frame.size() - 4] = sum;
            tarvic::AppendCrc(frame.data(), frame.size() - 2, frame.size());
        }
        if (m_journal->corruptNextAnswer)
        {
            m_journal->corruptNextAnswer = false;
            frame[frame.size() - 5] ^= 0x01; // the last data byte: frame check and CRC now wrong
        }
        std::fill(report, report + capacity, 0);
        std::copy(frame.begin(), frame.end(), report + 1);
        *got = capacity;
        return serial::IoResult::Ok;
    }

private:
    std::string m_path;
    WORD m_vendor, m_product;
    HidJournal* m_journal;
    std::unique_ptr<serial::ISerialPort> m_line;
};

class CFakeHidBus final : public usbhid::IHidBus
{
public:
    struct Entry
    {
        WORD vendor, product;
        std::string line;
    };
    std::vector<std::string> List() override
    {
        std::vector<std::string> paths;
        for (const auto& [path, entry] : devices)
            paths.push_back(path);
        return paths;
    }
    std::unique_ptr<usbhid::IHidDevice> Open(const std::string& path) override
    {
        journal.opened.push_back(path);
        const Entry& e = devices.at(path);
        return std::make_unique<CFakeHidDevice>(path, e.vendor, e.product, e.line, &journal);
    }
    std::map<std::string, Entry> devices;
    HidJournal journal;
};

class CableOnUsb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_record = CableRecord(0);
        m_record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_USB;
        m_record.m_sTimeouts.RCV_BC_USB_SHORT_TIMEOUT = 200;
        m_record.m_sTimeouts.RCV_BC_USB_TIMEOUT = 500;
        m_record.m_sTimeouts.SND_BC_USB_TIMEOUT = 500;
        m_bus.devices["/hid/0"] = {0x1234, 0x0001, ""};
        m_bus.devices["/hid/1"] = {CBrightUSB::VendorId(), usbhid::kCableProduct, m_peer.DevicePath()};
        m_cable = new CBrightUSB(&m_bus);
        m_holder = static_cast<ICommZelL4*>(m_cable);
    }

    HRESULT Read(LONG address, BYTE* value)
    {
        BYTE pdu[24];
        int length = 0;
        CBaseComm::BuildKeepAliveRequest(&length, pdu);
        pdu[20] = 0x84; // V memory
        sCOMMZel_NETWORK_INFO station{};
        station.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        station.m_nPROFIBUSAddress = address;
        station.m_lProcessID = 77;
        HRESULT hr = m_cable->SCP_Send(station, length, pdu);
        BYTE* answer = nullptr;
        int answerLength = 0;
        if (SUCCEEDED(hr))
            hr = m_cable->SCP_Receive(&answerLength, &answer, 240);
        if (SUCCEEDED(hr) && answerLength > 0)
            *value = answer[answerLength - 1];
        CoTaskMemFree(answer);
        return hr;
    }

    CBrightPeer m_peer{57600};
    CFakeHidBus m_bus;
    CBrightUSB* m_cable = nullptr;
    CComPtr<ICommZelL4> m_holder;
    sCOMMZel_AP_DATA m_record{};
};

TEST_F(CableOnUsb, TheCableIsFoundAfterAForeignDeviceAndReachesTheController)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    // The foreign device was opened first, found foreign and closed before the cable.
    ASSERT_GE(m_bus.journal.opened.size(), 2u);
    EXPECT_EQ(m_bus.journal.opened[0], "/hid/0");
    EXPECT_EQ(m_bus.journal.opened[1], "/hid/1");
    ASSERT_FALSE(m_bus.journal.closed.empty());
    EXPECT_EQ(m_bus.journal.closed[0], "/hid/0");
    EXPECT_EQ(m_peer.NetworkParameterRequests(), 1);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x3C); });
    BYTE value = 0;
    ASSERT_EQ(Read(2, &value), S_OK);
    EXPECT_EQ(value, 0x3C);
    EXPECT_EQ(m_cable->SCP_Close(), S_OK);
}

TEST_F(CableOnUsb, AnAnswerWithAWrongCrcIsRefusedOnUsbToo)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x3C); });
    m_bus.journal.corruptNextAnswer = true;
    BYTE value = 0;
    const HRESULT hr = Read(2, &value);
    // The damaged answer is refused, never taken: the request fails or a sound answer
    // comes in its place.
    EXPECT_FALSE(m_bus.journal.corruptNextAnswer);
    EXPECT_TRUE(FAILED(hr) || value == 0x3C) << std::hex << hr << " " << int(value);
    EXPECT_NE(value, 0x3D);
}

TEST_F(CableOnUsb, AnAnswerWithAForeignPduReferenceIsTakenAsLost)
{
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x3C); });
    BYTE value = 0;
    m_bus.journal.foreignReference = true;
    EXPECT_TRUE(FAILED(Read(2, &value)));
    EXPECT_FALSE(m_bus.journal.foreignReference);
    EXPECT_FALSE(m_cable->HoldsLinkLock());
    // The next request goes through again.
    value = 0;
    EXPECT_EQ(Read(2, &value), S_OK);
    EXPECT_EQ(value, 0x3C);
}

// Every USB I/O error closes the device and stops the connections; the request fails with
// the error's code, and the next request finds and opens the device again, sends the close
// request and the network parameters, and goes through on a fresh connection.
TEST_F(CableOnUsb, AnIoErrorClosesTheDeviceAndTheNextRequestOpensItAgain)
{
    const struct
    {
        const char* name;
        bool HidJournal::*fault;
        HRESULT expected;
    } cases[] = {
        {"write fails", &HidJournal::failNextWrite, eCOMMZel_ERROR_TRANSMIT_ERROR},
        {"read fails", &HidJournal::failNextRead, eCOMMZel_ERROR_RECEIVE_ERROR},
        {"read times out", &HidJournal::timeoutNextRead, eCOMMZel_ERROR_LOST_ALL_CONNECTIONS},
    };
    ASSERT_EQ(m_cable->SCP_Open(&m_record), S_OK);
    m_peer.Configure([](CSimController& plc) { plc.Area(0x84) = Bytes(600, 0x3C); });
    BYTE value = 0;
    ASSERT_EQ(Read(2, &value), S_OK);
    for (const auto& c : cases)
    {
        const size_t closedBefore = m_bus.journal.closed.size();
        const int paramsBefore = m_peer.NetworkParameterRequests();
        m_bus.journal.*c.fault = true;
        value = 0;
        EXPECT_EQ(Read(2, &value), c.expected) << c.name;
        EXPECT_FALSE(m_cable->HoldsLinkLock()) << c.name;
        // The cable was closed after the error.
        const std::vector<std::string> closed(m_bus.journal.closed.begin() + static_cast<std::ptrdiff_t>(closedBefore),
                                              m_bus.journal.closed.end());
        EXPECT_NE(std::find(closed.begin(), closed.end(), "/hid/1"), closed.end()) << c.name;
        value = 0;
        EXPECT_EQ(Read(2, &value), S_OK) << c.name;
        EXPECT_EQ(value, 0x3C) << c.name;
        EXPECT_FALSE(m_cable->NeedsOpening()) << c.name;
        EXPECT_GT(m_peer.NetworkParameterRequests(), paramsBefore) << c.name;
    }
}

TEST(CableOnUsbBus, AnUnansweredCloseRequestReopensTheDeviceOnce)
{
    // A cable whose line runs at another rate: it hears nothing the PC sends.
    CBrightPeer deaf{19200};
    CFakeHidBus bus;
    bus.devices["/hid/0"] = {CBrightUSB::VendorId(), usbhid::kCableProduct, deaf.DevicePath()};
    CComPtr<ICommZelL4> holder(new CBrightUSB(&bus));
    sCOMMZel_AP_DATA record = CableRecord(0);
    record.m_sTimeouts.RCV_BC_USB_SHORT_TIMEOUT = 60;
    record.m_sTimeouts.SND_BC_USB_TIMEOUT = 200;
    EXPECT_EQ(holder->SCP_Open(&record), eCOMMZel_ERROR_TIMEOUT);
    EXPECT_EQ(bus.journal.opened, (std::vector<std::string>{"/hid/0", "/hid/0"}));
    EXPECT_EQ(bus.journal.reports, 2);
    EXPECT_EQ(deaf.NetworkParameterRequests(), 0);
}

TEST(CableOnUsbBus, NoCableNoDevice)
{
    CFakeHidBus bus;
    bus.devices["/hid/0"] = {0x1234, usbhid::kCableProduct, ""};
    CComPtr<ICommZelL4> holder(new CBrightUSB(&bus));
    sCOMMZel_AP_DATA record = CableRecord(0);
    EXPECT_EQ(holder->SCP_Open(&record), eCOMMZel_ERROR_NO_USB_DEVICE_FOUND);
    EXPECT_EQ(holder->SCP_Open(nullptr), E_POINTER);
}

} // namespace
