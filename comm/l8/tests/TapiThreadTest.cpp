// The call worker's serial side against a fake AT modem on a pseudo-terminal: the cellular
// probe and PIN, dialling, the module's password prompt, refusals and hang-up.
#include "CTapiThread.h"

#include <telephony/TelephonyCall.h>

#include <AtModem/CFakeAtModem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <tuple>
#include <vector>

namespace
{

using Message = std::tuple<UINT, WPARAM, LPARAM>;

// Empty strings switch a feature off: without a password the module connects with no prompt, as
// the last test relies on.
CFakeAtModem::Script Script(std::string pin, std::string password, std::string busy = "", bool silent = false)
{
    CFakeAtModem::Script script;
    script.pin = std::move(pin);
    script.password = std::move(password);
    script.busyNumber = std::move(busy);
    script.silent = silent;
    return script;
}

// What the telephony stand-in's call object tells the controller: states and replies.
class CallRecorder final : public ITelephonyCallSink
{
public:
    // Keeps each state with its mode in order of arrival, so tests can compare the whole course of
    // a call.
    void OnCallState(TelephonyCall&, DWORD state, DWORD mode, DWORD) override { states.emplace_back(state, mode); }
    // Stored as kind, then result, the reverse of the argument order. The id is only checked to be
    // positive, as TAPI request ids are; zero or a negative value would mean that no request was
    // started.
    void OnCallReply(TelephonyCall&, LONG id, LONG result, DWORD kind) override
    {
        EXPECT_GT(id, 0);
        replies.emplace_back(kind, result);
    }
    // The mode has to match too: a busy disconnect is found only when asked for with
    // LINEDISCONNECTMODE_BUSY.
    bool Told(DWORD state, DWORD mode = 0) const
    {
        return std::find(states.begin(), states.end(), std::pair<DWORD, DWORD>(state, mode)) != states.end();
    }
    std::vector<std::pair<DWORD, DWORD>> states;
    std::vector<std::pair<DWORD, LONG>> replies;
};

// The worker reports along two paths, both recorded here: window messages go to m_messages, and
// call states and replies go through m_call to m_calls. The tests read these right after each
// call, so they rely on the reports having been made by the time it returns.
class TapiThread : public ::testing::Test
{
protected:
    // The worker keeps a callback that refers to modem, so the modem must be declared before the
    // line and outlive it. The short timeouts keep failing cases quick, and findMs can be cut
    // further for a modem that never answers.
    std::unique_ptr<CTapiThread> Line(CFakeAtModem& modem, DWORD findMs = 500)
    {
        CTapiThread::Timeouts timeouts;
        timeouts.find = findMs;
        timeouts.delay = 5;
        timeouts.connect = 2000;
        timeouts.initialInfo = 300;
        auto line = std::make_unique<CTapiThread>(
            [&modem, this](int baud)
            {
                ++m_opens;
                return OpenTerminalModemPort(modem.PortPath(), baud);
            },
            [this](UINT m, WPARAM w, LPARAM l) { m_messages.emplace_back(m, w, l); }, timeouts);
        // The sink and the call objects are attached before the line is handed out, so that no
        // state or reply of a call is missed.
        m_call.AddSink(&m_calls);
        line->SetCallObjects(&m_call, &m_line);
        return line;
    }
    // The messages other than status lines.
    std::vector<Message> Outcomes() const
    {
        std::vector<Message> out;
        for (const auto& m : m_messages)
            if (std::get<0>(m) != WM_MODEM_STATUS)
                out.push_back(m);
        return out;
    }
    // Matches a status line only if its middle field is 2 and its last field is the given id.
    bool StatusPosted(LPARAM id) const
    {
        for (const auto& m : m_messages)
            if (m == Message{WM_MODEM_STATUS, 2, id})
                return true;
        return false;
    }

    // Messages pile up over a whole test. The tests clear the list between steps so that an exact
    // comparison sees only the latest step.
    std::vector<Message> m_messages;
    int m_opens = 0;
    CallRecorder m_calls;
    TelephonyCall m_call;
    TelephonyLineObject m_line;
};

TEST_F(TapiThread, CellularModemPinDialPasswordAndHangUp)
{
    CFakeAtModem modem(Script("0815", "geheim"));
    auto line = Line(modem);
    line->ProbeCellModem();
    ASSERT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PIN, 3, 0}}));
    // A probe that ends in a PIN request leaves the port open, and SendPin goes on over it.
    ASSERT_TRUE(line->IsPortOpen());
    m_messages.clear();

    line->SendPin("+CPIN=", "0815", 1000);
    // The second field tells the outcome: 3 came with the request, 5 follows the right PIN, and a
    // wrong one gives 6 in the next test.
    EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PIN, 5, 8}}));
    EXPECT_TRUE(StatusPosted(345));
    m_messages.clear();

    // S_OK means that the call is connected, not that the module has let the caller in; the
    // password is still to be sent.
    ASSERT_EQ(line->InitiateCall("0301234567", 9600), S_OK);
    // The dial command taken (the make-call reply), dialling, connected; then the worker's
    // connected handling reads the module's prompt.
    EXPECT_EQ(m_calls.replies, (std::vector<std::pair<DWORD, LONG>>{{TELEPHONY_REPLY_MAKECALL, 0}}));
    EXPECT_EQ(m_calls.states,
              (std::vector<std::pair<DWORD, DWORD>>{{LINECALLSTATE_DIALING, 0}, {LINECALLSTATE_CONNECTED, 0}}));
    EXPECT_TRUE(StatusPosted(318));
    EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PASSWORD, 3, 0}}));
    m_messages.clear();

    line->SendPassword("geheim");
    EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PASSWORD, 5, 0}}));
    EXPECT_TRUE(modem.InCall());

    // The open line is the one handed to the protocol server's modem side.
    EXPECT_GE(line->CommHandle(), 0);
    m_messages.clear();

    EXPECT_EQ(line->HangupCall(), S_OK);
    // The hang-up is the drop's reply, and the call is idle after it.
    EXPECT_EQ(m_calls.replies.back(), (std::pair<DWORD, LONG>{TELEPHONY_REPLY_DROP, 0}));
    EXPECT_TRUE(m_calls.Told(LINECALLSTATE_IDLE));
    // The handle is gone once the call is hung up, so whoever took it from CommHandle() must not
    // go on using it.
    EXPECT_EQ(line->CommHandle(), -1);
    EXPECT_TRUE(modem.HungUp());
    EXPECT_FALSE(modem.InCall());
    const auto commands = modem.Commands();
    // The probe's "AT" opens the exchange and the "ATH" closes it, so the hang-up went out as a
    // modem command and not just as a closed port.
    EXPECT_EQ(commands.front(), "AT");
    EXPECT_EQ(commands.back(), "ATH");
}

TEST_F(TapiThread, WrongPinAndWrongPasswordAreRefused)
{
    CFakeAtModem modem(Script("0815", "geheim"));
    auto line = Line(modem);
    line->ProbeCellModem();
    m_messages.clear();
    line->SendPin("+CPIN=", "1111", 1000);
    EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PIN, 6, 0}}));
    EXPECT_TRUE(StatusPosted(346));
    // A refused PIN closes the port, so another try has to begin with a new probe, as it does
    // further down.
    EXPECT_FALSE(line->IsPortOpen());

    // The SIM is still locked: the modem refuses to dial.
    m_messages.clear();
    EXPECT_EQ(line->InitiateCall("0301234567", 9600), eCOMMZel_ERROR_NO_MODEM_CONNECT);
    // A failed dial is reported through the password message with 7, even though here it is the
    // PIN that stands in the way.
    EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PASSWORD, 7, 0}}));

    line->ProbeCellModem();
    line->SendPin("+CPIN=", "0815", 1000);
    m_messages.clear();
    ASSERT_EQ(line->InitiateCall("0301234567", 9600), S_OK);
    m_messages.clear();
    line->SendPassword("falsch");
    EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PASSWORD, 6, 0}}));
    EXPECT_TRUE(StatusPosted(321));
}

TEST_F(TapiThread, BusyLinesSilentModemsAndUnsafeNumbers)
{
    {
        // Each block has its own modem and line, destroyed before the next begins. The recorded
        // messages and the open count belong to the fixture and carry over, which is why they are
        // reset by hand.
        CFakeAtModem modem(Script("", "", "555"));
        auto line = Line(modem);
        EXPECT_EQ(line->InitiateCall("555", 9600), eCOMMZel_ERROR_NO_MODEM_CONNECT);
        EXPECT_TRUE(m_calls.Told(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY));
        EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_PASSWORD, 7, 0}}));
        // A number that would carry another command never reaches the modem.
        m_messages.clear();
        // A carriage return ends an AT command, so "123\rATH" would dial 123 and then hang up. An
        // empty number is refused in the same way.
        for (const char* number : {"123\rATH", "123;ATZ", "", "12\n3"})
            EXPECT_EQ(line->InitiateCall(number, 9600), E_INVALIDARG) << number;
        // Four numbers, four outcomes: a refused number is reported by message as well as by the
        // return value.
        EXPECT_EQ(Outcomes().size(), 4u);
        // The busy call's dial is all the modem has seen. It also shows that InitiateCall sends no
        // "AT" ahead of the dial command.
        for (const auto& command : modem.Commands())
            EXPECT_EQ(command, "ATD555");
    }
    {
        // A module without security: connected at once.
        m_messages.clear();
        CFakeAtModem modem(Script("", ""));
        auto line = Line(modem);
        ASSERT_EQ(line->InitiateCall("0301", 9600), S_OK);
        // With no password to ask for, WM_MODEM_CONNECTED takes the place of the password request.
        EXPECT_EQ(Outcomes(), (std::vector<Message>{{WM_MODEM_CONNECTED, 3, 0}}));
        EXPECT_EQ(line->HangupCall(), S_OK);
    }
    {
        m_messages.clear();
        // The two lines before this one opened ports as well, so the count has to start again for
        // the check below.
        m_opens = 0;
        CFakeAtModem modem(Script("", "", "", true));
        auto line = Line(modem, 30);
        line->ProbeCellModem();
        // A modem that stays silent does not end the probe at the first try: the port is opened
        // four times before it gives up.
        EXPECT_EQ(m_opens, 4);
        EXPECT_TRUE(StatusPosted(347));
        EXPECT_EQ(Outcomes().back(), (Message{WM_MODEM_PIN, 7, 0}));
    }
}

} // namespace
