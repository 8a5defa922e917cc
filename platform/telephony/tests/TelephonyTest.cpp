// The dialling translation of the telephony stand-in, and its line and call notices.
#include <telephony/Telephony.h>
#include <telephony/TelephonyCall.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks how canonical numbers become dialable ones from a given location, how the shared
// telephony service is swapped and put back, and how call and line objects report to their sinks.
// The recorder turns each notice into a short string, so order and arguments are compared as text.
// The service is shared by its users, so the test that replaces it restores the default before it
// ends.
TEST(Telephony, TranslatesByCountryAndArea)
{
    // Country 49 and area 89 decide the prefixes: a match on both drops both, another area keeps
    // its code behind a 0 (30 gives 030), and another country gets 00, as in 00 + 1 + 555 +
    // 2223344.
    const TelephonyLocation home{"Home", 7, "49", "89"};
    struct Case
    {
        const char* canonical;
        bool ok;
        const char* dialable;
    } const cases[] = {
        {"+49 (89) 1234-56", true, "123456"}, // same country and area
        {"+49 (30) 1234", true, "0301234"},   // another area
        {"+49 1234", true, "1234"},           // no area code
        {"+1 (555) 222 33 44", true, "0015552223344"},
        {"49 (89) 1234", false, ""}, // no "+"
        {"+49(89) 1234", false, ""}, // no blank after the country
        {"+49 (89 1234", false, ""}, // unclosed area code
        {"+49 (89) ", false, ""},    // no number
    };
    for (const Case& c : cases)
    {
        std::string dialable;
        EXPECT_EQ(TelephonyTranslate(home, c.canonical, &dialable), c.ok) << c.canonical;
        if (c.ok)
        {
            EXPECT_EQ(dialable, c.dialable) << c.canonical;
        }
    }
}

TEST(Telephony, DefaultServiceHasOneDataModemLineAndCanBeReplaced)
{
    ASSERT_EQ(Telephony().Lines().size(), 1u);
    EXPECT_TRUE(IsDataModemLine(Telephony().Lines()[0]));
    std::string shown, dialable;
    EXPECT_FALSE(Telephony().Translate(5, "+1 (555) 1234", &shown, &dialable));
    EXPECT_TRUE(Telephony().Translate(0, "+1 (555) 1234", &shown, &dialable));
    // One leading 0 and no 00 is the form of a number in the same country but another area.
    EXPECT_EQ(dialable, "05551234");

    struct NoLines final : ITelephony
    {
        std::vector<TelephonyLine> Lines() override { return {}; }
        std::vector<TelephonyLocation> Locations() override { return {}; }
        LONG CurrentLocation() override { return -1; }
        bool SetCurrentLocation(LONG) override { return false; }
        std::vector<TelephonyCountry> Countries() override { return {}; }
        bool Translate(LONG, const std::string&, std::string*, std::string*) override { return false; }
        bool DialingProperties(LONG) override { return false; }
    } none;
    SetTelephony(&none);
    // EXPECT and not ASSERT: a failing ASSERT would leave the test here and skip the restoring
    // below.
    EXPECT_TRUE(Telephony().Lines().empty());
    // Null brings the default service back. It has to happen while `none` is still in scope, since
    // the service in use is that local object.
    SetTelephony(nullptr);
    EXPECT_EQ(Telephony().Lines().size(), 1u);
}

// The call and line objects tell each registered sink, in order; a sink that another takes
// off on the way is not told; an offered call can be answered, an idle one cannot.

namespace
{

struct Recorder final : ITelephonyCallSink, ITelephonyLineSink
{
    // When set, each state notice empties this call's sink list from inside the notification.
    TelephonyCall* clearOnState = nullptr;
    std::vector<std::string> heard;
    void OnCallState(TelephonyCall& call, DWORD state, DWORD mode, DWORD) override
    {
        heard.push_back("state " + std::to_string(state) + "/" + std::to_string(mode));
        if (clearOnState != nullptr)
            clearOnState->ClearSinks();
    }
    void OnCallReply(TelephonyCall&, LONG id, LONG result, DWORD kind) override
    {
        heard.push_back("reply " + std::to_string(id) + "/" + std::to_string(result) + "/" + std::to_string(kind));
    }
    void OnLineNewCall(TelephonyLineObject& line, ULONG_PTR call, DWORD address, DWORD) override
    {
        heard.push_back("new " + std::to_string(line.DeviceIndex()) + "/" + std::to_string(call) + "/" +
                        std::to_string(address));
    }
    void OnLineClose(TelephonyLineObject& line) override { heard.push_back(line.IsOpen() ? "close open" : "close"); }
};

} // namespace

TEST(TelephonyNotices, CallAndLineTellTheirSinks)
{
    TelephonyCall call;
    Recorder first, second;
    call.AddSink(&first);
    call.AddSink(&second);
    call.AddSink(&first); // once only
    EXPECT_EQ(call.Features(), 0u);
    call.Attach(7);
    call.NotifyState(LINECALLSTATE_OFFERING);
    EXPECT_EQ(call.Features(), LINECALLFEATURE_ANSWER);
    const LONG id = call.NextRequest();
    EXPECT_GT(id, 0);
    EXPECT_GT(call.NextRequest(), id);
    call.NotifyReply(id, 0, TELEPHONY_REPLY_ANSWER);
    // The texts hold LINECALLSTATE_OFFERING as 2 with mode 0, then the request id, result 0 and
    // TELEPHONY_REPLY_ANSWER as 2. Two entries and not four show that the repeated AddSink had no
    // effect.
    EXPECT_EQ(first.heard, (std::vector<std::string>{"state 2/0", "reply " + std::to_string(id) + "/0/2"}));
    EXPECT_EQ(second.heard, first.heard);

    // The first sink ends the call's sinks: the second is not told.
    first.clearOnState = &call;
    call.NotifyState(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY);
    // The recorder notes the state before it clears the sinks, so its own entry is there, while
    // the second stays at its two earlier ones.
    EXPECT_EQ(first.heard.back(), "state 16384/8");
    EXPECT_EQ(second.heard.size(), 2u);
    call.Deallocate();
    EXPECT_EQ(call.Handle(), 0u);
    EXPECT_EQ(call.State(), LINECALLSTATE_IDLE);

    TelephonyLineObject line;
    line.AddSink(&first);
    line.Open(3);
    line.NotifyNewCall(9, 1);
    line.NotifyClose();
    EXPECT_EQ(first.heard[first.heard.size() - 2], "new 3/9/1");
    // Plain "close" and not "close open": the line already counts as closed when its sinks are
    // told.
    EXPECT_EQ(first.heard.back(), "close");
    EXPECT_FALSE(line.IsOpen());
}
