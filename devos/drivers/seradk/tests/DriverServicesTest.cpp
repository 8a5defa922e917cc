// The shell's registry and text routines: the logical device key, a value read as bounded
// text, case-insensitive keywords and decimal numbers.
#include <seradk/AdapterConfig.h>
#include <seradk/DriverServices.h>

#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>

namespace seradk_services_tests
{
using namespace seradk;

// read_registry takes no key argument: it reads from whichever key open_logdevice_key last opened,
// so the order of calls is part of what is tested. A read gives 1 before a successful open and
// again after close_registry.
TEST(DriverServicesTest, LogicalDeviceValuesAreReadAsBoundedText)
{
    const std::string key = std::string(kLogDevicesPath) + "\\SRVKEY";
    // Values left by an earlier run would break the table below, which counts on "missing" not
    // existing.
    KhRegDeleteTree(key);
    KhRegSetString(key, "ts_adr", u"17 words");
    KhRegSetString(key, "empty", u"");
    KhRegSetString(key, "long", std::u16string(300, u'7'));

    EXPECT_EQ(open_logdevice_key(u"SRVMISSING"), 1);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 1) << "the key is missing";
    EXPECT_EQ(open_logdevice_key(u"..\\SRVKEY"), 1) << "the name stays inside the tree";
    EXPECT_EQ(open_logdevice_key(std::u16string(LOGDEVICE_NAME_MAX + 1, u'S')), 1);
    // A failed open ends the test here, since the reads that follow all depend on this key.
    ASSERT_EQ(open_logdevice_key(u"SRVKEY"), 0);

    struct Case
    {
        const char* value;
        ULONG size;
        // 0 means text was read, 1 that there is no value or an empty one, 2 that the caller gave
        // no room.
        int result;
        // Expected text without its padding; null leaves the buffer's content unchecked.
        const char* text;
    };
    const Case cases[] = {
        {"ts_adr", 16, 0, "17 words"}, {"ts_adr", 4, 0, "17 "}, // cut to the buffer, still terminated
        {"missing", 16, 1, nullptr},                            // value missing
        {"empty", 16, 1, ""},                                   // empty value
        {"ts_adr", 0, 2, nullptr},                              // no room at all
    };
    for (const Case& c : cases)
    {
        // One octet more than the largest size in the table, so text[c.size] is a valid guard
        // octet even for size 16. For size 0 the guard is text[0].
        char text[17];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(read_registry(c.value, text, c.size), c.result) << c.value << " " << c.size;
        if (c.text != nullptr)
        {
            // The whole buffer is zeroed first, and the text always leaves its terminator.
            const std::string padded = std::string(c.text) + std::string(c.size - std::strlen(c.text), '\0');
            // For "ts_adr" with size 4, three characters and one zero are compared. The empty
            // value returns 1, yet its 16 octets must all be zero.
            EXPECT_EQ(std::string(text, c.size), padded) << c.value << " " << c.size;
        }
        EXPECT_EQ(text[c.size], 'x') << "nothing written beyond the size";
    }
    // Larger than the 256 characters expected, so the cut of the 300-character value cannot come
    // from the caller's size.
    char wide[400];
    ASSERT_EQ(read_registry("long", wide, sizeof wide), 0);
    EXPECT_EQ(std::strlen(wide), 256u) << "the value buffer holds 256 characters";

    close_registry();
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 1) << "no key after the close";
    KhRegDeleteTree(key);
}

TEST(DriverServicesTest, EachReadIsTracedWithItsValueOrWhyItHasNone)
{
    const std::string key = std::string(kLogDevicesPath) + "\\SRVTRACE";
    KhRegDeleteTree(key);
    KhRegSetString(key, "ts_adr", u"17");
    KhRegSetString(key, "empty", u"");
    std::mutex lock;
    std::string lines;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    // The hook refers to the local lock and string, so the previous hook must be back before they
    // go out of scope.
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
        });
    ASSERT_EQ(open_logdevice_key(u"SRVTRACE"), 0);
    char buffer[8];
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 0);
    // An empty and a missing value both return 1; only the trace tells them apart, by "Entry
    // Length NULL." against the failed query's status.
    EXPECT_EQ(read_registry("empty", buffer, sizeof buffer), 1);
    EXPECT_EQ(read_registry("missing", buffer, sizeof buffer), 1);
    close_registry();
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    KhRegDeleteTree(key);
    // Each line is searched for on its own, so neither order nor repetition is checked.
    for (const char* line :
         {"read_registry:Benutzer-Daten auslesen (ts_adr).", "read_registry:value=17.",
          "read_registry:Benutzer-Daten auslesen (empty).", "read_registry:Entry Length NULL.",
          "read_registry:Benutzer-Daten auslesen (missing).", "read_registry:Query returned 0xc0000034!"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
}

TEST(DriverServicesTest, KeywordsIgnoreCaseAndNumbersAreDecimal)
{
    struct Compare
    {
        const char* a;
        const char* b;
        bool equal;
    };
    // "[" (0x5B) and "{" (0x7B) differ only in bit 0x20, just as upper and lower case letters do,
    // so folding by that bit alone would wrongly make them equal.
    const Compare compares[] = {{"DP", "dp", true},
                                {"Get_Config_Go", "get_config_go", true},
                                {"get_config", "get_config_go", false},
                                {"yes", "ye", false},
                                {"", "", true},
                                {"[", "{", false}}; // only letters fold
    for (const Compare& c : compares)
        EXPECT_EQ(compare_text_nocase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;

    struct Number
    {
        const char* text;
        ULONG value;
    };
    // Conversion stops at the first character that is not a digit, and a leading blank already
    // counts as one. Text without a number gives 0, the same as "0", so the result alone does not
    // reveal bad input.
    const Number numbers[] = {{"42", 42}, {"0", 0}, {"x", 0}, {"", 0}, {"12abc", 12}, {" 7", 0}, {"65535", 65535}};
    for (const Number& n : numbers)
        EXPECT_EQ(text_to_int(n.text), n.value) << n.text;

    std::u16string wide;
    ASSERT_EQ(ansi_to_unicode(&wide, "SA01"), STATUS_SUCCESS);
    EXPECT_EQ(wide, u"SA01");
    EXPECT_EQ(ansi_to_unicode(&wide, nullptr), STATUS_INVALID_PARAMETER);
}

TEST(DriverServicesTest, ConfigurationKeywordsAreMatchedWithoutCase)
{
    const std::string key = std::string(kLogDevicesPath) + "\\SRVCFG";
    KhRegDeleteTree(key);
    KhRegSetString(key, "subnet_typ", u"Dp");
    KhRegSetString(key, "soft_entry", u"GET_CONFIG_GO");
    // Text after the keyword does not prevent the match: check_hd4 is still expected to be 1.
    KhRegSetString(key, "check_hd4", u"YES trailing");
    KhRegSetString(key, "ts_adr", u"17");
    KhRegSetString(key, "tgap", u"");
    AdapterConfig config;
    AdapterSettings settings;
    ASSERT_EQ(read_config("SRVCFG", &config, &settings), 0);
    EXPECT_EQ(config.subnet_typ, 1);
    EXPECT_EQ(config.soft_entry, 3);
    EXPECT_EQ(config.check_hd4, 1);
    EXPECT_EQ(config.ts_adr, 17);
    EXPECT_EQ(config.tgap, AdapterConfig{}.tgap) << "an empty value keeps the default";
    // text_to_int would turn a value like this into 17, as it turns "12abc" into 12, so
    // read_config has to reject the trailing letter itself.
    KhRegSetString(key, "ts_adr", u"17x");
    EXPECT_EQ(read_config("SRVCFG", &config, &settings), 1) << "not a number";
    EXPECT_EQ(read_config("SRVNONE", &config, &settings), 1);
    KhRegDeleteTree(key);
}
} // namespace seradk_services_tests
