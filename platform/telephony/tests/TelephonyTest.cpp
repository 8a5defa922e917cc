// The dialling translation of the telephony stand-in.
#include <telephony/Telephony.h>

#include <gtest/gtest.h>

TEST(Telephony, TranslatesByCountryAndArea)
{
    const TelephonyLocation home{"Home", 7, "49", "89"};
    struct Case
    {
        const char* canonical;
        bool ok;
        const char* dialable;
    } const cases[] = {
        {"+49 (89) 1234-56", true, "123456"},   // same country and area
        {"+49 (30) 1234", true, "0301234"},     // another area
        {"+49 1234", true, "1234"},             // no area code
        {"+1 (555) 222 33 44", true, "0015552223344"},
        {"49 (89) 1234", false, ""},            // no "+"
        {"+49(89) 1234", false, ""},            // no blank after the country
        {"+49 (89 1234", false, ""},            // unclosed area code
        {"+49 (89) ", false, ""},               // no number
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
    EXPECT_TRUE(Telephony().Lines().empty());
    SetTelephony(nullptr);
    EXPECT_EQ(Telephony().Lines().size(), 1u);
}
