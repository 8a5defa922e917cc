// The modem line controller with its call worker, against a fake AT modem on a
// pseudo-terminal: the cellular probe and PIN on the worker, the call placed by the same
// worker, the module's password, the hand-over to the protocol server and the hang-up.
#include "CModemLine.h"
#include "CTapiThread.h"

#include <AtModem/CFakeAtModem.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>
#include <registry/Registry.h>
#include <telephony/TelephonyCall.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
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
        auto line =
            std::make_unique<CModemLine>([&modem](int baud) { return OpenTerminalModemPort(modem.PortPath(), baud); },
                                         [this](UINT m, WPARAM w, LPARAM l) { Record(m, w, l); }, timeouts);
        line->SetInterfaces(nullptr, nullptr, m_l7);
        return line;
    }
    void Record(UINT m, WPARAM w, LPARAM l)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The text blocks are the receiver's to free.
        if (m == WM_MODEM_STATUS && w == 1)
        {
            if (m_textBlocks)
                m_texts.emplace_back(reinterpret_cast<const char*>(l));
            CoTaskMemFree(reinterpret_cast<void*>(l));
            l = 0;
        }
        m_messages.emplace_back(m, w, l);
        m_seen.emplace_back(m, w, l);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_messages.clear();
    }
    // Whether a status text that holds `part` was posted.
    bool TextPosted(const std::string& part)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& text : m_texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Waits for a message other than a status line; true when it came.
    bool Outcome(const Message& wanted, std::chrono::milliseconds within = std::chrono::seconds(10), bool clear = true)
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end)
        {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                for (const auto& m : m_messages)
                    if (m == wanted)
                    {
                        if (clear)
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
    // Every message, never cleared.
    std::vector<Message> m_seen;
    bool m_textBlocks = false;
    std::vector<std::string> m_texts;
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
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const auto& m : Messages())
        EXPECT_NE(std::get<0>(m), WM_MODEM_CLOSED);
    line->m_bSilent = false;

    // With the module's callback promised the worker stays and the line listens.
    ASSERT_EQ(line->StartCellAuthorization(), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PIN, 3, 0}));
    line->SetAwaitingCallback(true);
    EXPECT_EQ(line->EndCall(), S_OK);
    EXPECT_TRUE(line->HasWorker());
    bool told = false;
    for (const auto& m : Messages())
        told = told || m == Message{WM_MODEM_STATUS, 2, 332};
    EXPECT_TRUE(told);
    line->SetAwaitingCallback(false);
    ASSERT_EQ(line->EndCall(), S_OK);
    EXPECT_FALSE(line->HasWorker());
}

// Whether a status line of this id was posted.
bool Posted(const std::vector<Message>& messages, LPARAM id)
{
    return std::find(messages.begin(), messages.end(), Message{WM_MODEM_STATUS, 2, id}) != messages.end();
}

// The module promises to call back: the call ends, the line listens, and the module's call is
// answered and reported connected without any module dialogue; then handed over.
TEST_F(ModemLine, TheModulesCallbackIsAnsweredAndConnected)
{
    CFakeAtModem::Script script;
    script.callback = true;
    CFakeAtModem modem(script);
    auto line = Line(modem);
    m_textBlocks = true;
    ASSERT_EQ(line->PlaceCall(Connection("0301234567"), 9600, false), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_CALLBACK, 3, 0}));
    ASSERT_EQ(line->SendCallbackNumber("0897654321"), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_CALLBACK, 5, 0}));
    EXPECT_EQ(modem.CallbackNumber(), "0897654321");

    line->SetAwaitingCallback(true);
    ASSERT_EQ(line->EndCall(), S_OK);
    EXPECT_TRUE(line->HasWorker());
    EXPECT_TRUE(line->CallPlaced());
    // The modem rings until the line answers.
    bool connected = false;
    for (int i = 0; i < 40 && !connected; ++i)
    {
        modem.Ring();
        connected = Outcome({WM_MODEM_CONNECTED, 3, 0}, std::chrono::milliseconds(250), false);
    }
    ASSERT_TRUE(connected);
    const auto messages = Messages();
    EXPECT_TRUE(Posted(messages, 411));  // offered
    EXPECT_TRUE(Posted(messages, 330));  // answered
    EXPECT_TRUE(Posted(messages, 288));  // connected
    EXPECT_FALSE(Posted(messages, 318)); // no module dialogue
    // The new call's text with the line and the address.
    EXPECT_TRUE(TextPosted(CTapiThread::DialogText(328) + " 0/0"));
    EXPECT_TRUE(modem.InCall());
    const auto commands = modem.Commands();
    EXPECT_EQ(commands.back(), "ATA");

    ASSERT_EQ(line->Connect(), S_OK);
    EXPECT_EQ(m_l7->m_connects, 1);
    EXPECT_GE(m_l7->m_handle, 0);
    ASSERT_EQ(line->HangupCall(), S_OK);
    EXPECT_TRUE(Outcome({WM_MODEM_CLOSED, 3, 0}));
    EXPECT_TRUE(modem.HungUp());
}

// The call's states and replies as the telephony stand-in tells them: each state its status
// line, a disconnect with its reason once per call, the drop's and the make-call's replies.
TEST_F(ModemLine, CallStatesAndRepliesBecomeStatusLines)
{
    CFakeAtModem modem(Script("", ""));
    auto line = Line(modem);
    m_textBlocks = true;
    TelephonyCall& call = line->Call();
    call.AddSink(line.get());
    const struct
    {
        DWORD state;
        LPARAM text;
    } states[] = {{LINECALLSTATE_IDLE, 281},       {LINECALLSTATE_OFFERING, 411},    {LINECALLSTATE_ACCEPTED, 282},
                  {LINECALLSTATE_DIALTONE, 283},   {LINECALLSTATE_DIALING, 284},     {LINECALLSTATE_RINGBACK, 285},
                  {LINECALLSTATE_BUSY, 286},       {LINECALLSTATE_SPECIALINFO, 287}, {LINECALLSTATE_CONNECTED, 288},
                  {LINECALLSTATE_PROCEEDING, 289}, {LINECALLSTATE_ONHOLD, 429}};
    for (const auto& c : states)
    {
        Clear();
        call.NotifyState(c.state);
        EXPECT_EQ(Messages(), (std::vector<Message>{{WM_MODEM_STATUS, 2, c.text}})) << c.state;
    }
    const struct
    {
        DWORD mode;
        LPARAM text;
    } modes[] = {{LINEDISCONNECTMODE_REJECT, 352},       {LINEDISCONNECTMODE_BUSY, 353},
                 {LINEDISCONNECTMODE_NOANSWER, 354},     {LINEDISCONNECTMODE_BADADDRESS, 355},
                 {LINEDISCONNECTMODE_UNREACHABLE, 356},  {LINEDISCONNECTMODE_CONGESTION, 357},
                 {LINEDISCONNECTMODE_INCOMPATIBLE, 358}, {LINEDISCONNECTMODE_UNAVAIL, 359},
                 {LINEDISCONNECTMODE_NODIALTONE, 360},   {LINEDISCONNECTMODE_NUMBERCHANGED, 361},
                 {LINEDISCONNECTMODE_OUTOFORDER, 362},   {LINEDISCONNECTMODE_UNKNOWN, 351}};
    for (const auto& c : modes)
    {
        // Each call placed is disconnected once; the line is then released.
        CFakeAtModem far(Script("", ""));
        auto placed = Line(far);
        ASSERT_EQ(placed->PlaceCall(Connection("0301"), 9600, false), S_OK);
        ASSERT_TRUE(Outcome({WM_MODEM_CONNECTED, 3, 0}));
        Clear();
        placed->Call().NotifyState(LINECALLSTATE_DISCONNECTED, c.mode);
        const auto first = Messages();
        ASSERT_GE(first.size(), 2u) << c.mode;
        EXPECT_EQ(first[0], (Message{WM_MODEM_STATUS, 2, 290}));
        EXPECT_EQ(first[1], (Message{WM_MODEM_STATUS, 2, c.text}));
        EXPECT_NE(std::find(first.begin(), first.end(), Message{WM_MODEM_CLOSED, 3, 0}), first.end()) << c.mode;
        EXPECT_FALSE(placed->HasWorker());
        EXPECT_FALSE(placed->CallPlaced());
        Clear();
        placed->Call().NotifyState(LINECALLSTATE_DISCONNECTED, c.mode);
        EXPECT_TRUE(Messages().empty()) << "a second disconnect of the same call";
    }

    // Replies: the drop's, and a make-call's failure with its texts or its code.
    Clear();
    call.NotifyReply(7, 0, TELEPHONY_REPLY_DROP);
    call.NotifyReply(8, LINEERR_OPERATIONFAILED, TELEPHONY_REPLY_DROP);
    call.NotifyReply(9, 0, TELEPHONY_REPLY_MAKECALL);
    call.NotifyReply(10, 0, TELEPHONY_REPLY_ANSWER);
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{WM_MODEM_STATUS, 2, 294}, {WM_MODEM_STATUS, 2, 295}, {WM_MODEM_STATUS, 2, 292}}));
    const std::string failed = CTapiThread::DialogText(405);
    ASSERT_FALSE(failed.empty());
    call.NotifyReply(11, LINEERR_NODEVICE, TELEPHONY_REPLY_MAKECALL);
    EXPECT_TRUE(TextPosted(failed + " " + CTapiThread::DialogText(389) + CTapiThread::DialogText(390)));
    // The failed call was released, and the line heard no more of it; a new call again.
    EXPECT_TRUE(Outcome({WM_MODEM_CLOSED, 3, 0}, std::chrono::seconds(1)));
    call.AddSink(line.get());
    call.NotifyReply(12, static_cast<LONG>(0x80000077), TELEPHONY_REPLY_MAKECALL);
    EXPECT_TRUE(TextPosted(failed + " 0x80000077"));
    EXPECT_TRUE(Posted(Messages(), 293));
}

// The far end hangs up normally: with a dialog open it is only told; without one the main
// window hears of it, and without a main window the line ends the connection itself.
TEST_F(ModemLine, ARemoteHangUpGoesToTheMainWindowOrEndsTheLine)
{
    CFakeAtModem modem(Script("", ""));
    auto line = Line(modem);
    TelephonyCall& call = line->Call();
    std::vector<Message> mainWindow;
    line->SetMainWindow([&](UINT m, WPARAM w, LPARAM l) { mainWindow.emplace_back(m, w, l); });
    for (const bool dialog : {true, false})
    {
        ASSERT_EQ(line->PlaceCall(Connection("0301"), 9600, false), S_OK);
        ASSERT_TRUE(Outcome({WM_MODEM_CONNECTED, 3, 0}));
        ASSERT_EQ(line->Connect(), S_OK);
        if (!dialog)
            line->SetNotify(nullptr);
        call.NotifyState(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL);
        EXPECT_EQ(mainWindow.empty(), dialog);
        if (dialog)
        {
            EXPECT_TRUE(Posted(Messages(), 350));
            ASSERT_EQ(line->EndCall(), S_OK);
        }
    }
    EXPECT_EQ(mainWindow, (std::vector<Message>{{WM_MODEM_REMOTE_HANGUP, 0, 0}}));
    ASSERT_EQ(line->EndCall(), S_OK);
    EXPECT_EQ(m_l7->m_handle, -1);

    // No main window: the line disconnects itself.
    line->SetMainWindow(nullptr);
    line->SetNotify([this](UINT m, WPARAM w, LPARAM l) { Record(m, w, l); });
    ASSERT_EQ(line->PlaceCall(Connection("0301"), 9600, false), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_CONNECTED, 3, 0}));
    ASSERT_EQ(line->Connect(), S_OK);
    EXPECT_GE(m_l7->m_handle, 0);
    line->SetNotify(nullptr);
    call.NotifyState(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL);
    EXPECT_EQ(m_l7->m_handle, -1);
    EXPECT_FALSE(line->HasWorker());
    EXPECT_TRUE(modem.HungUp());
}

// A line that cannot be opened is a telephony error: status 407, text 405 and the error's
// text, then the final WM_MODEM_PASSWORD 7.
TEST_F(ModemLine, ATelephonyErrorIsReportedWithItsText)
{
    CFakeAtModem modem(Script("", ""));
    CModemLine::Timeouts timeouts;
    m_textBlocks = true;
    CModemLine line([](int) { return std::unique_ptr<IModemPort>(); },
                    [this](UINT m, WPARAM w, LPARAM l) { Record(m, w, l); }, timeouts);
    line.SetInterfaces(nullptr, nullptr, m_l7);
    ASSERT_EQ(line.PlaceCall(Connection("0301"), 9600, false), S_OK);
    ASSERT_TRUE(Outcome({WM_MODEM_PASSWORD, 7, 0}));
    EXPECT_TRUE(TextPosted(CTapiThread::DialogText(405) + " " + CTapiThread::DialogText(402)));
    EXPECT_TRUE(Posted(m_seen, 407));
    ASSERT_EQ(line.EndCall(), S_OK);
}

} // namespace
