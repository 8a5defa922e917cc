// The modem line controller with its call worker, against a fake AT modem on a
// pseudo-terminal: the cellular probe and PIN on the worker, the call placed by the same
// worker, the module's password, the hand-over to the protocol server and the hang-up.
#include "CModemLine.h"

#include <AtModem/CFakeAtModem.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace
{

using Message = std::tuple<UINT, WPARAM, LPARAM>;

class FakeL7Modem final : public ZelComObject<FakeL7Modem, ICommZelL7Modem>
{
public:
    HRESULT IsConfigured(LONG* p) override { return *p = 1, S_OK; }
    HRESULT IsConnected(LONG* p) override { return *p = m_handle >= 0, S_OK; }
    HRESULT Connect(sCOMMZel_MODEM_CONNECTION* psMC) override
    {
        ++m_connects;
        m_handle = psMC->m_hCommDev;
        return S_OK;
    }
    HRESULT Disconnect() override { return m_handle = -1, S_OK; }
    HRESULT ProgramRemote(BOOL, BOOL, int, BYTE*, int, BYTE*, int, BYTE*) override { return E_NOTIMPL; }
    LONG m_handle = -1;
    int m_connects = 0;
};

class ModemLine : public ::testing::Test
{
protected:
    std::unique_ptr<CModemLine> Line(CFakeAtModem& modem)
    {
        CModemLine::Timeouts timeouts;
        timeouts.find = 500;
        timeouts.delay = 5;
        timeouts.connect = 2000;
        timeouts.initialInfo = 300;
        auto line = std::make_unique<CModemLine>(
            [&modem](int baud) { return OpenTerminalModemPort(modem.PortPath(), baud); },
            [this](UINT m, WPARAM w, LPARAM l)
            {
                // The text blocks are the receiver's to free.
                if (m == WM_MODEM_STATUS && w == 1)
                {
                    CoTaskMemFree(reinterpret_cast<void*>(l));
                    l = 0;
                }
                std::lock_guard<std::mutex> hold(m_lock);
                m_messages.emplace_back(m, w, l);
            },
            timeouts);
        line->SetInterfaces(nullptr, nullptr, m_l7);
        return line;
    }
    // Waits for a message other than a status line; true when it came.
    bool Outcome(const Message& wanted)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end)
        {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                for (const auto& m : m_messages)
                    if (m == wanted)
                    {
                        m_messages.clear();
                        return true;
                    }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::vector<Message> Messages()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_messages;
    }
    static sCOMMZel_MODEM_CONNECTION Connection(const char* dialable)
    {
        sCOMMZel_MODEM_CONNECTION connection{};
        std::strncpy(connection.m_szDialable, dialable, sizeof connection.m_szDialable - 1);
        connection.m_hCommDev = -1;
        return connection;
    }

    FakeL7Modem* m_l7 = new FakeL7Modem;
    CComPtr<ICommZelL7Modem> m_held{m_l7};
    std::mutex m_lock;
    std::vector<Message> m_messages;
};

CFakeAtModem::Script Script(std::string pin, std::string password)
{
    CFakeAtModem::Script script;
    script.pin = std::move(pin);
    script.password = std::move(password);
    return script;
}

TEST_F(ModemLine, ProbePinCallPasswordHandOverAndHangUpOnTheWorker)
{
    CFakeAtModem modem(Script("0815", "geheim"));
    auto line = Line(modem);
    // Nothing to hand over before a call.
    EXPECT_EQ(line->Connect(), eCOMMZel_ERROR_NOT_CONNECTED);
    EXPECT_EQ(m_l7->m_connects, 0);

    ASSERT_EQ(line->StartCellAuthorization(), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PIN, 3, 0}));
    ASSERT_EQ(line->SendPin("+CPIN=", "0815", 1000), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PIN, 5, 8}));

    ASSERT_EQ(line->PlaceCall(Connection("0301234567"), 9600, false), S_OK);
    EXPECT_TRUE(line->CallPlaced());
    ASSERT_TRUE(Outcome({WM_MODEM_PASSWORD, 3, 0}));
    ASSERT_EQ(line->SendPassword("geheim"), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PASSWORD, 5, 0}));
    EXPECT_TRUE(modem.InCall());

    ASSERT_EQ(line->Connect(), S_OK);
    EXPECT_EQ(m_l7->m_connects, 1);
    EXPECT_GE(m_l7->m_handle, 0);
    EXPECT_FALSE(line->CallPlaced());

    ASSERT_EQ(line->HangupCall(), S_OK);
    EXPECT_TRUE(Outcome({WM_MODEM_CLOSED, 3, 0}));
    EXPECT_TRUE(modem.HungUp());
    EXPECT_EQ(m_l7->m_handle, -1);
    EXPECT_FALSE(line->HasWorker());
    // The probe's worker placed the call: the modem saw one session of commands.
    const auto commands = modem.Commands();
    EXPECT_EQ(commands.front(), "AT");
    EXPECT_EQ(commands.back(), "ATH");
}

TEST_F(ModemLine, TheDebugSwitchTracesTheNumberButNoSecret)
{
    zeltest::ScopedRegistry registry;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\Debug\\Comm", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExA(key, "DebugModem", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    std::mutex traceLock;
    std::string trace;
    const auto previous = ZelSetDebugOutputHook(
        [&](const char* text)
        {
            std::lock_guard<std::mutex> hold(traceLock);
            trace += text;
        });

    CFakeAtModem modem(Script("", "geheim"));
    auto line = Line(modem);
    ASSERT_EQ(line->PlaceCall(Connection("0301234567"), 9600, false), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PASSWORD, 3, 0}));
    ASSERT_EQ(line->SendPassword("geheim"), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PASSWORD, 5, 0}));
    ASSERT_EQ(line->HangupCall(), S_OK);
    ZelSetDebugOutputHook(previous);
    std::lock_guard<std::mutex> hold(traceLock);
    EXPECT_NE(trace.find("Placing call to (Dialable) : 0301234567"), std::string::npos);
    EXPECT_EQ(trace.find("geheim"), std::string::npos);
}

TEST_F(ModemLine, WrongPinSilentHangUpAndAPendingCallback)
{
    CFakeAtModem modem(Script("0815", ""));
    auto line = Line(modem);
    ASSERT_EQ(line->StartCellAuthorization(), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PIN, 3, 0}));
    ASSERT_EQ(line->SendPin("+CPIN=", "1111", 1000), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PIN, 6, 0}));

    // The silent connect's dialog gets no closing message.
    line->m_bSilent = true;
    ASSERT_EQ(line->EndCall(), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const auto& m : Messages())
        EXPECT_NE(std::get<0>(m), WM_MODEM_CLOSED);
    line->m_bSilent = false;

    // With the module's callback promised the worker stays; this line cannot answer calls.
    ASSERT_EQ(line->StartCellAuthorization(), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PIN, 3, 0}));
    line->SetAwaitingCallback(true);
    EXPECT_EQ(line->EndCall(), eCOMMZel_ERROR_NO_OPEN_INCOMING_LINE);
    EXPECT_TRUE(line->HasWorker());
    bool told = false;
    for (const auto& m : Messages())
        told = told || m == Message{WM_MODEM_STATUS, 2, 332};
    EXPECT_TRUE(told);
}

} // namespace
