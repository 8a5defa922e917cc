// Tests of the debug-output sink: the test hook, stderr and the file sink.
#include "win/DebugOutput.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Sends texts through OutputDebugStringA and ZelModelTraceA and checks what arrives at three
// places: a hook that collects them, captured standard error, and a file named by
// ZEL_DEBUG_OUTPUT. The hook and the environment variables belong to the whole process, so a test
// sets them before it writes and puts the former hook back when it is done. The last test writes
// from several threads at once and then takes the file apart line by line.
TEST(DebugOutput, HookCapturesEachTextExactly)
{
    std::vector<std::string> lines;
    ZelDebugOutputHook previous = ZelSetDebugOutputHook([&lines](const char* text) { lines.emplace_back(text); });
    OutputDebugStringA("Throw!!!! STATUSCODE -1610610905 (0xa0000727) on LINE:1154 in FILE:a.cpp\n");
    OutputDebugStringA("");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("no line break");
    // Setting a hook hands back the one it replaces, so this both restores the former hook and
    // returns the lambda. The lambda refers to the local lines and must not stay installed after
    // the test.
    ZelDebugOutputHook mine = ZelSetDebugOutputHook(std::move(previous));

    ASSERT_TRUE(static_cast<bool>(mine));
    // Four calls leave three entries: the empty text is delivered, the null pointer is not.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Throw!!!! STATUSCODE -1610610905 (0xa0000727) on LINE:1154 in FILE:a.cpp\n");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "no line break");
}

// The terminal stays quiet unless the user asks for the debug output on standard error.
TEST(DebugOutput, IsSilentUnlessAskedForOnStderr)
{
    struct Case
    {
        const char* value; // null: unset
        bool shown;
    };
    for (const Case& c :
         {Case{nullptr, false}, Case{"", false}, Case{"off", false}, Case{"-", true}, Case{"stderr", true}})
    {
        // The optional keeps the variable set past the if below, until the end of this round.
        std::optional<zeltest::ScopedEnv> sink;
        if (c.value != nullptr)
            sink.emplace("ZEL_DEBUG_OUTPUT", c.value);
        else
            sink.emplace("ZEL_DEBUG_OUTPUT", std::nullopt);
        testing::internal::CaptureStderr();
        OutputDebugStringA("debug line\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown ? "debug line\n" : "")
            << (c.value != nullptr ? c.value : "unset");
    }
}

// The model's trace stays off the terminal unless ZEL_MODEL_TRACE asks for it; other debug
// output is not held back, and a hook (the tests' debugger) receives the trace always.
TEST(DebugOutput, TheModelTraceReachesTheSinkOnlyWhenAskedFor)
{
    const char* line = "Throw!!!! STATUSCODE -1610610905 (0xa0000727) on LINE:1 in FILE:a.cpp\n";
    // The sink stays on standard error throughout, so only ZEL_MODEL_TRACE decides what the loop
    // sees.
    zeltest::ScopedEnv sink("ZEL_DEBUG_OUTPUT", "-");
    struct Case
    {
        const char* value; // null: unset
        bool shown;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true}})
    {
        std::optional<zeltest::ScopedEnv> trace;
        if (c.value != nullptr)
            trace.emplace("ZEL_MODEL_TRACE", c.value);
        else
            trace.emplace("ZEL_MODEL_TRACE", std::nullopt);
        testing::internal::CaptureStderr();
        ZelModelTraceA(line);
        OutputDebugStringA("other\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.shown ? line : "") + "other\n")
            << (c.value != nullptr ? c.value : "unset");
    }
    zeltest::ScopedEnv unset("ZEL_MODEL_TRACE", std::nullopt);
    std::vector<std::string> lines;
    ZelDebugOutputHook previous = ZelSetDebugOutputHook([&lines](const char* text) { lines.emplace_back(text); });
    // The variable is unset here, a case where the loop saw no trace on standard error, yet the
    // hook must get the line.
    ZelModelTraceA(line);
    ZelSetDebugOutputHook(std::move(previous));
    EXPECT_EQ(lines, std::vector<std::string>{line});
}

TEST(DebugOutput, AppendsWholeTextsToTheNamedFileFromManyThreads)
{
    zeltest::TempDir dir;
    const auto path = dir / "debug.log";
    // These 8 bytes must survive, which shows that the sink appends; the scan below therefore
    // starts at 8.
    zeltest::WriteFileBytes(path, "earlier\n");
    {
        zeltest::ScopedEnv sink("ZEL_DEBUG_OUTPUT", path.string());
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [t]
                {
                    const std::string line = "thread " + std::to_string(t) + std::string(200, 'x') + "\n";
                    for (int i = 0; i < 50; ++i)
                        OutputDebugStringA(line.c_str());
                });
        // Joining inside the block keeps the variable set until the last thread has written.
        for (auto& thread : threads)
            thread.join();
    }
    const std::string text = zeltest::ReadFileBytes(path);
    ASSERT_EQ(text.rfind("earlier\n", 0), 0u);
    size_t lines = 0;
    for (size_t pos = 8; pos < text.size();)
    {
        const size_t end = text.find('\n', pos);
        // Without this stop, npos + 1 would wrap to 0 and the scan would start over without end.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        // "thread 3" is 8 characters and the filler 200; texts mixed into each other would break
        // the length or the filler.
        ASSERT_EQ(line.size(), 208u) << line;
        EXPECT_EQ(line.substr(8), std::string(200, 'x'));
        ++lines;
        pos = end + 1;
    }
    EXPECT_EQ(lines, 200u);
}

} // namespace
