// The kernel trace module: the level word from the registry, and which lines are logged.
#include <ktrace/KTrace.h>

#include <kernel/IoErrorLog.h>
#include <kernel/KeRegistry.h>

#include <gtest/gtest.h>

namespace
{

const std::string kService = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\ktracetest";

TEST(KTraceTest, TheLevelTextIsANumberInItsBase)
{
    struct Case
    {
        const char16_t* text;
        ULONG level;
    };
    const Case cases[] = {
        {u"0x40000040", 0x40000040}, {u"64", 64}, {u"0o17", 15}, {u"0b101", 5}, {u"x12", 0}, {u"", 0}, {u"0x", 0},
    };
    for (const Case& c : cases)
    {
        KhRegSetString(kService + "\\TrcParams", "Level", c.text);
        TrcInit(u"\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\ktracetest");
        EXPECT_EQ(trc_level(), c.level) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    KhRegDeleteTree(kService);
    TrcInit(u"\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\ktracetest");
    EXPECT_EQ(trc_level(), 0u);
}

TEST(KTraceTest, PrintedLinesAreLoggedUnderTheirLowestClass)
{
    KhClearErrorLog();
    trc_set_level(TRC_EVENT_LOG | TRC_INFO | TRC_ERROR | 0x100);
    trc_driver_print("f()", TRC_INFO, "TRA", __FILE__, __LINE__, "detail %d", 1);
    trc_driver_print("f()", TRC_ERROR, "TRA", __FILE__, __LINE__, "error");
    trc_driver_print("f()", 0x100, "TRA", __FILE__, __LINE__, "printed, never logged");
    trc_driver_print("f()", TRC_WARNING, "TRA", __FILE__, __LINE__, "not enabled");
    const auto entries = KhErrorLogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].ErrorCode, static_cast<NTSTATUS>(0x40070007u));
    EXPECT_EQ(entries[1].ErrorCode, static_cast<NTSTATUS>(0xC0070005u));
    EXPECT_EQ(entries[0].data[4], 'd');

    // Without bit 31 nothing is logged; a long line is cut to the largest entry.
    trc_set_level(TRC_INFO);
    trc_driver_print("f()", TRC_INFO, "TRA", __FILE__, __LINE__, "printed only");
    EXPECT_EQ(KhErrorLogEntries().size(), 2u);
    EXPECT_EQ(TrcWriteEventLog(nullptr, nullptr, std::u16string(150, u'z'), 1), STATUS_SUCCESS);
    EXPECT_EQ(KhErrorLogEntries().back().size, ERROR_LOG_MAXIMUM_SIZE);
    trc_set_level(0);
}

} // namespace
