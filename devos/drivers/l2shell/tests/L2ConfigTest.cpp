// The bus configuration of a logical device: ranges, keywords, defaults, the first-word
// rule, the rules that refuse an open, and the comparison for a further opener.
#include <l2shell/L2Device.h>

#include <kernel/IoManager.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <ktrace/KTrace.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
using namespace l2;

class L2ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { init_globals(); }
    static void Write(const std::string& device, const std::map<std::string, std::u16string>& values)
    {
        for (const auto& [name, text] : values)
            KhRegSetString(std::string(kLogDevicesPath) + "\\" + device, name, text);
    }
    zeltest::ScopedRegistry m_registry;
};

TEST_F(L2ConfigTest, DefaultsFillAKeyWithoutValues)
{
    Write("EMPTY", {{"hwtype", u"anything"}});
    BusConfig config;
    config.tslot = 1;
    ASSERT_EQ(read_config(u"EMPTY", &config), 0);
    EXPECT_EQ(config, BusConfig{});
    EXPECT_EQ(config.tslot, 415);
    EXPECT_EQ(config.soft_entry, 1);
    EXPECT_EQ(config.cs_ctrl_in_ring, 0xFFFF);
    EXPECT_EQ(read_config(u"MISSING", &config), 1);
    // A name that would leave the logical-device tree is no key of it.
    EXPECT_EQ(read_config(u"..\\EMPTY", &config), 1);
}

TEST_F(L2ConfigTest, ValuesAreCheckedAgainstTheirRangesAndKeywords)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        int result;
    };
    const Case cases[] = {
        {"tslot", u"16383", 0},        {"tslot", u"16384", 1},        {"baudrate", u"12", 0},
        {"baudrate", u"13", 1},        {"ttr", u"65536", 1},          {"max_sapid", u"64", 1},
        {"max_sapid", u"0", 1},        {"ts_adr", u"-1", 1},          {"tid1", u"34", 1},
        {"tid1", u"abc", 1},           {"soft_entry", u"maybe", 1},   {"act_station", u"YES", 0},
        {"tdp_cyc", u"4294967295", 0}, {"tdp_cyc", u"4294967296", 1}, {"retries_token", u"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string device = std::string("RANGE_") + c.name + "_" + std::to_string(c.result) +
                                   std::to_string(std::char_traits<char16_t>::length(c.text));
        Write(device, {{c.name, c.text}});
        BusConfig config;
        std::u16string name(device.begin(), device.end());
        EXPECT_EQ(read_config(name, &config), c.result);
    }
}

TEST_F(L2ConfigTest, TheFirstWordCountsAndTheSpecialRulesHold)
{
    Write("WORD", {{"soft_entry", u" \tGET_CONFIG_GO  later words"},
                   {"subnet_typ", u"dp"},
                   {"ttr", u"65536"},
                   {"baudrate", u"12"}});
    BusConfig config;
    ASSERT_EQ(read_config(u"WORD", &config), 0);
    EXPECT_EQ(config.soft_entry, 3);
    EXPECT_EQ(config.subnet_typ, 1);
    EXPECT_EQ(config.ttr, 65535u); // too large on a DP network: the largest value instead
    EXPECT_EQ(config.baudrate, 12);

    Write("OWNADDR", {{"check_own_addr", u"yes"}, {"soft_entry", u"no"}});
    EXPECT_EQ(read_config(u"OWNADDR", &config), 1);
    Write("OWNADDR2", {{"check_own_addr", u"yes"}, {"soft_entry", u"yes"}});
    EXPECT_EQ(read_config(u"OWNADDR2", &config), 0);
}

TEST_F(L2ConfigTest, AFurtherOpenerMustNameTheRunningConfiguration)
{
    Write("RUN", {{"tel", u"3"}, {"soft_entry", u"no"}, {"ts_adr", u"4"}});
    BusConfig running;
    ASSERT_EQ(read_config(u"RUN", &running), 0);
    running.cs_ctrl_in_ring = 31; // computed at the start
    Write("SAME_BUT_TIMES", {{"tel", u"3"}, {"soft_entry", u"no"}, {"ts_adr", u"4"}, {"cs_ctrl_in_ring", u"99"}});
    Write("OTHER_TEL", {{"tel", u"4"}, {"soft_entry", u"no"}, {"ts_adr", u"4"}});
    Write("REPORT_ONLY", {{"tel", u"3"}, {"soft_entry", u"no"}, {"ts_adr", u"4"}, {"tdp_cyc", u"7"}});
    EXPECT_EQ(compare_config(running, u"RUN", 1), 0);
    EXPECT_EQ(compare_config(running, u"SAME_BUT_TIMES", 1), 0);
    EXPECT_EQ(compare_config(running, u"OTHER_TEL", 1), 1);
    EXPECT_EQ(compare_config(running, u"REPORT_ONLY", 1), 0);
    EXPECT_EQ(compare_config(running, u"MISSING", 1), 1);
    EXPECT_EQ(running.cs_ctrl_in_ring, 31); // never replaced by a re-read

    Write("SEARCH", {{"soft_entry", u"search_baud"}, {"tel", u"3"}, {"ts_adr", u"4"}});
    EXPECT_EQ(compare_config(running, u"SEARCH", 1), 0);
    EXPECT_EQ(compare_config(running, u"SEARCH", 7), 3); // not comparable while stopped
    Write("GETCFG", {{"soft_entry", u"get_config"}});
    EXPECT_EQ(compare_config(running, u"GETCFG", 1), 1);
}
} // namespace

namespace
{
// Each read of a logical-device value is traced with the value or why it has none, the close
// of the key too, and each block of the driver's memory as it is taken and given back.
TEST_F(L2ConfigTest, EachRegistryReadIsTraced)
{
    Write("TRACED", {{"ts_adr", u"17"}, {"empty", u""}});
    std::mutex lock;
    std::string lines;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
        });
    ASSERT_EQ(log_device_key_exists(u"TRACED"), 0);
    char buffer[8];
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 0);
    EXPECT_EQ(read_registry("empty", buffer, sizeof buffer), 1);
    EXPECT_EQ(read_registry("missing", buffer, sizeof buffer), 1);
    close_registry();
    void* block = drv_alloc_mem(24);
    drv_free_mem(block);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line : {"drv_alloc_mem():Buffer = 0x", ", size = 24", "drv_free_mem():Buffer = 0x",
                             "read_registry:Benutzer-Daten auslesen (ts_adr).", "read_registry:value=17.",
                             "read_registry:Entry Length NULL.", "read_registry:Benutzer-Daten auslesen (missing).",
                             "read_registry:Query returned 0xc0000034!", "close_registry:Registry closed."})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
}

// A held request completed with its reply is traced with its block's fields and ends with
// the result word 0 in 16 bytes; one the cancel routine took already is left alone, and
// traced. The device context traces the card resources it takes.
TEST_F(L2ConfigTest, CompletingAHeldRequestIsTraced)
{
    std::mutex lock;
    std::string lines;
    const ULONG level = trc_level();
    trc_set_level(TRC_LAYER2 | 0xFF);
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook(
        [&](const char* line)
        {
            std::lock_guard<std::mutex> guard(lock);
            lines += line;
            lines += '\n';
        });
    DEVICE_OBJECT target;
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    BYTE buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    IRP* irp = IoBuildDeviceIoControlRequest(0x88012098, &target, buffer, sizeof buffer, buffer, sizeof buffer, FALSE,
                                             &done, &status);
    ASSERT_NE(irp, nullptr);
    auto* apb = static_cast<BYTE*>(LowMemoryArena::Allocate(APB_SIZE));
    apb[APB_OPCODE] = 4;
    apb[APB_REM_ADR] = 0x21;
    apb[APB_REQ_FC] = 0x0C;
    apb[APB_RSP_ST] = 0x03;
    Iop element;
    element.apb = LowMemoryArena::Address32(apb);
    element.irp = irp;
    element.irpTaken = false;
    drv_signal(&element);
    EXPECT_EQ(status.Status, STATUS_SUCCESS);
    EXPECT_EQ(status.Information, 16u);
    EXPECT_EQ(Get32(buffer, 12), 0u);
    EXPECT_EQ(element.irp, nullptr);
    // Taken by the cancel routine in the meantime.
    Iop taken;
    taken.irp = reinterpret_cast<IRP*>(&target);
    taken.irpTaken = true;
    drv_return(&taken);
    Pldi pldi;
    pldi.interruptVector = 11;
    ASSERT_EQ(new_device(&pldi), STATUS_SUCCESS);
    dispose_device(&pldi);
    LowMemoryArena::Free(apb);
    ZelSetDebugOutputHook(previous);
    trc_set_level(level);
    for (const char* line :
         {"drv_signal():- - - S T A R T - - -", "drv_signal():iop_b  0x", "**** apb = 0x", "**** opcode = 0x4 ****",
          "**** rem_adr = 0x21   ****", "**** fct = 0xc   ****", "**** Status = 0x3   ****",
          "drv_signal():CancelRoutine for IRP : 0x", "drv_signal():- - - returned from Completion - - -",
          "drv_return():- - - IRP invalid - - -", "get_config():- - - R E T U R N (11 / 0x0)"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << lines;
}

TEST_F(L2ConfigTest, RegistryValuesAreReadAsBoundedTextOfTheCheckedKey)
{
    Write("TEXT", {{"ts_adr", u"  17 words"}, {"empty", u""}, {"long", std::u16string(300, u'7')}});
    char buffer[8];
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 1) << "no key checked yet";
    ASSERT_EQ(log_device_key_exists(u"TEXT"), 0);
    ASSERT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "  17 wo") << "cut to the buffer, terminated";
    EXPECT_EQ(read_registry("empty", buffer, sizeof buffer), 1);
    EXPECT_EQ(read_registry("missing", buffer, sizeof buffer), 1);
    char wide[400];
    ASSERT_EQ(read_registry("long", wide, sizeof wide), 0);
    EXPECT_EQ(std::string(wide).size(), 256u) << "at most 256 characters";
    close_registry();
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 1);
    EXPECT_EQ(log_device_key_exists(u"NOWHERE"), 1);
    // Each check replaces the key the reads go to; a value written after it is read as it
    // is now.
    Write("OTHER", {{"ts_adr", u"5"}});
    ASSERT_EQ(log_device_key_exists(u"TEXT"), 0);
    ASSERT_EQ(log_device_key_exists(u"OTHER"), 0);
    ASSERT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "5") << "the last key checked is read";
    Write("OTHER", {{"ts_adr", u"6"}});
    ASSERT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "6");
    EXPECT_EQ(log_device_key_exists(u"NOWHERE"), 1);
    EXPECT_EQ(read_registry("ts_adr", buffer, sizeof buffer), 1) << "a failed check leaves no key to read";
    close_registry();

    struct Case
    {
        const char* text;
        ULONGLONG value;
    };
    const Case numbers[] = {{"42", 42}, {"x", 0}, {"", 0}, {"12abc", 12}, {"-1", ~0ULL}, {"4294967296", ~0ULL}};
    for (const Case& c : numbers)
        EXPECT_EQ(drv_atoi(c.text), c.value) << c.text;
    ULONG value = 0;
    EXPECT_EQ(eval_config_keywords("DP", "subnet_typ", &value), 0);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(eval_config_keywords("Search_Baud", "soft_entry", &value), 0);
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(eval_config_keywords("maybe", "soft_entry", &value), 1);
    EXPECT_EQ(drv_strcmp("Yes", "yES"), 0);
    EXPECT_NE(drv_strcmp("yes", "yesno"), 0);
}
} // namespace
