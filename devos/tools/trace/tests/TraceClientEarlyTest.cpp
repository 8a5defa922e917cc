// The earlier build of the trace client: no change counter, new settings only through the
// consult interval or the process's own announcement.
#include <trace/TraceClient.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace
{

void SetParams(const char* level, const char* consult)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY);
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const std::pair<const char*, const char*> values[] = {
        {"Level", level}, {"Output", "DBG"}, {"Format", "text"}, {"Consult", consult}};
    for (const auto& [name, value] : values)
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
}

TEST(TraceClientEarlyTest, SettingsAreReadAgainOnlyWhenTheConsultIntervalElapses)
{
    zeltest::ScopedRegistry registry;
    zeltest::TempDir folder;
    zeltest::ScopedEnv traceDir("ZEL_TRACE_DIR", (folder / "trace").string());
    std::vector<std::string> lines;
    const auto previous = ZelSetDebugOutputHook([&lines](const char* text) { lines.push_back(text); });
    const auto site = [](const char* message)
    {
        if (!trc_should_trace(TRC_FM))
            return;
        trc_lock();
        trc_write("f", TRC_FM, "MCP", 0, 0, __FILE__, __LINE__, trc_format("%s", message));
        trc_unlock();
    };

    SetParams("0x40", "1");
    site("first");
    EXPECT_EQ(lines, std::vector<std::string>{"f first \n"});
    // No counter: another process's announcement goes unseen, and the earlier build keeps no
    // counter file of its own.
    SetParams("0x10", "1");
    site("still written");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "trace" / "QnTRACE_SECTION"));
    // Once the interval has elapsed, the next site that gets through reads the settings anew.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    site("dropped after the new settings");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(trc_level_mask(), 0x10u);
    // The process's own announcement re-reads at once.
    SetParams("0x40", "0");
    trc_settings_changed();
    site("again");
    EXPECT_EQ(lines.back(), "f again \n");
    trc_close();
    ZelSetDebugOutputHook(previous);
}

} // namespace
