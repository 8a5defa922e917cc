// The plain serial transport programs the cable and a remote modem over a pseudo-terminal: the
// messages reach the far end at the line settings, and only the far end's "OK" is success.
#include "CSerialLink.h"
#include "L4Codes.h"

#include <BrightPeer/CBrightProgramPeer.h>

#include <com/ClassRegistry.h>
#include <com/ComPtr.h>
#include <testing/TempDir.h>
#include <serial/SerialPort.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

constexpr LONG kPort = 7;

class SerialLinkProgram : public ::testing::Test
{
protected:
    void Use(const CBrightProgramPeer& peer)
    {
        ASSERT_FALSE(peer.DevicePath().empty());
        serial::SetPortPath(kPort, peer.DevicePath());
    }
    void TearDown() override { serial::SetPortPath(kPort, ""); }
    static HRESULT Cable(const std::string& text)
    {
        CComPtr<ICommZelL4ModemProgram> link;
        link.Attach(new CSerialLink);
        link->AddRef();
        const sCOMMZel_SERIAL_CONNECTION line{eCOMMZel_SERIAL_BAUDRATE_57600, eCOMMZel_SERIAL_PARITY_NONE, 8, 0};
        std::string bytes = text;
        return link->ProgramCable(kPort, line, static_cast<int>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
    }
};

// The module registers itself and its object, created by class id alone, offers the programming.
TEST(SerialLinkModule, CreatedByClassId)
{
    zeltest::ScopedRegistry registry;
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_SERIALLINK_LIBRARY), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"CommZelL4.Serial", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Serial);
    CComPtr<ICommZelL4> transport;
    ASSERT_EQ(transport.CoCreateInstance(CLSID_Serial), S_OK);
    CComPtr<ICommZelL4ModemProgram> program;
    EXPECT_EQ(transport->QueryInterface(ICommZelL4ModemProgram::iid, reinterpret_cast<void**>(&program)), S_OK);
    BYTE request[4] = {};
    EXPECT_EQ(transport->SCP_Send(sCOMMZel_NETWORK_INFO{}, 4, request), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
}

const char kCableString[] = "hhh;MODE:0;DATA:8;PARITY:N;CMD1:ATS0=1;CMD2:;";

// The answer decides: "OK" is success, "ERR" a refusal, silence a time-out, a hang-up the
// lost connection.
TEST_F(SerialLinkProgram, CableAnswers)
{
    const struct
    {
        CBrightProgramPeer::Answer answer;
        HRESULT expected;
    } cases[] = {
        {CBrightProgramPeer::Answer::Accept, S_OK},
        {CBrightProgramPeer::Answer::Refuse, eCOMMZel_ERROR_INVALIDCONFIG},
        {CBrightProgramPeer::Answer::Silent, eCOMMZel_ERROR_TIMEOUT},
        // The line hangs up while the answer is awaited: the connection is lost, the port
        // was open.
        {CBrightProgramPeer::Answer::HangUp, eCOMMZel_ERROR_LOST_CONNECTION},
    };
    for (const auto& c : cases)
    {
        CBrightProgramPeer peer(c.answer);
        Use(peer);
        EXPECT_EQ(Cable(kCableString), c.expected) << static_cast<int>(c.answer);
        const auto seen = peer.Messages();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, kCableString);
        EXPECT_EQ(seen[0].rate, 57600u);
    }
}

// A port whose device is not there: no success, and the status says so.
TEST_F(SerialLinkProgram, NoPortNoSuccess)
{
    serial::SetPortPath(kPort, "/nonexistent/tty");
    EXPECT_EQ(Cable(kCableString), eCOMMZel_ERROR_PORT_MISSING);
}

// A modem: PIN and configuration at the command rate, then configuration and the save command
// at the line rate; a refused PIN stops before the configuration.
TEST_F(SerialLinkProgram, ModemSequence)
{
    CBrightProgramPeer peer;
    Use(peer);
    CComPtr<ICommZelL4ModemProgram> link;
    link.Attach(new CSerialLink);
    link->AddRef();
    std::string pin = "AT+CPIN=1234\r";
    std::string config = "ATE0S0=1\r";
    std::string save = "AT&W\r";
    const sCOMMZel_SERIAL_CONNECTION open{eCOMMZel_SERIAL_BAUDRATE_NONE, eCOMMZel_SERIAL_PARITY_EVEN, 8, 0};
    ASSERT_EQ(link->OpenPort(kPort, open), S_OK);
    ASSERT_EQ(link->SendPINAndConfig(static_cast<int>(pin.size()), reinterpret_cast<BYTE*>(pin.data()),
                                     static_cast<int>(config.size()), reinterpret_cast<BYTE*>(config.data())),
              S_OK);
    const sCOMMZel_SERIAL_CONNECTION line{eCOMMZel_SERIAL_BAUDRATE_19200, eCOMMZel_SERIAL_PARITY_EVEN, 8, 0};
    ASSERT_EQ(link->ProgramWithSuffix(kPort, line, static_cast<int>(config.size()),
                                      reinterpret_cast<BYTE*>(config.data()), static_cast<int>(save.size()),
                                      reinterpret_cast<BYTE*>(save.data())),
              S_OK);
    const auto seen = peer.Messages();
    ASSERT_EQ(seen.size(), 4u);
    const struct
    {
        const std::string& text;
        DWORD rate;
    } expected[] = {{pin, 9600}, {config, 9600}, {config, 19200}, {save, 19200}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seen[i].text, expected[i].text) << i;
        EXPECT_EQ(seen[i].rate, expected[i].rate) << i;
    }

    CBrightProgramPeer refusing(CBrightProgramPeer::Answer::Refuse);
    Use(refusing);
    ASSERT_EQ(link->OpenPort(kPort, open), S_OK);
    EXPECT_EQ(link->SendPINAndConfig(static_cast<int>(pin.size()), reinterpret_cast<BYTE*>(pin.data()),
                                     static_cast<int>(config.size()), reinterpret_cast<BYTE*>(config.data())),
              eCOMMZel_ERROR_INVALIDCONFIG);
    EXPECT_EQ(refusing.Messages().size(), 1u);
}

} // namespace
