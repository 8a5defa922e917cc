// Tests of throwing status codes: the trace line, the exception and the catch helper.
#include "Ifaceset/object/StatusCode.h"

#include <win/DebugOutput.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Collects every debug-output line while it lives.
class DebugCapture final
{
public:
    DebugCapture()
    {
        m_old = ZelSetDebugOutputHook([this](const char* text) { m_lines.emplace_back(text); });
    }
    ~DebugCapture() { ZelSetDebugOutputHook(m_old); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    ZelDebugOutputHook m_old;
};

TEST(StatusCodeTest, ThrowWritesTheExactTraceLine)
{
    DebugCapture capture;
    LONG caught = 0;
    try
    {
        // The code as callers write it: a positive literal in a 64-bit long.
        ThrowStatusCode(0xA0000727, 1154, "EXWizardConfiguration.cpp");
    }
    catch (const CStatusException& code)
    {
        caught = code;
    }
    EXPECT_EQ(caught, SC_RECORD_VERSION_UNKNOWN);
    EXPECT_EQ(caught, -1610610905);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], "Throw!!!! STATUSCODE -1610610905 (0xa0000727) on LINE:1154 in "
                                  "FILE:EXWizardConfiguration.cpp\n");
}

TEST(StatusCodeTest, CodeZeroIsThrownWithoutTrace)
{
    DebugCapture capture;
    try
    {
        ThrowStatusCode(0, 12, "x.cpp");
        FAIL() << "no exception";
    }
    catch (const CStatusException& code)
    {
        EXPECT_EQ(code.GetStatusCode(), 0);
    }
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(StatusCodeTest, MacroPassesLineAndFile)
{
    DebugCapture capture;
    const int line = __LINE__ + 1;
    const LONG status = ZelCatchStatus([] { THROW_STATUS(SC_NAME_EMPTY); });
    EXPECT_EQ(status, SC_NAME_EMPTY);
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string expected = "on LINE:" + std::to_string(line) + " in FILE:" + __FILE__ + "\n";
    EXPECT_NE(capture.Lines()[0].find(expected), std::string::npos) << capture.Lines()[0];
}

TEST(StatusCodeTest, CatchHelperMapsWhatTheBodyThrows)
{
    DebugCapture capture;
    EXPECT_EQ(ZelCatchStatus([] {}), 0);
    EXPECT_EQ(ZelCatchStatus([] { return SC_NAME_IN_USE; }), SC_NAME_IN_USE);
    EXPECT_EQ(ZelCatchStatus([] { return E_POINTER; }), E_POINTER);
    EXPECT_EQ(ZelCatchStatus([] { throw CStatusException(SC_INTERNAL_INDEX_OUT_OF_RANGE); }),
              SC_INTERNAL_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(ZelCatchStatus([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(ZelCatchStatus([] { AfxThrowMemoryException(); }), E_OUTOFMEMORY);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(StatusCodeTest, UnknownExceptionsBecomeFailureWithTrace)
{
    DebugCapture capture;
    EXPECT_EQ(ZelCatchStatus([] { throw std::runtime_error("disk on fire"); }), E_FAIL);
    EXPECT_EQ(ZelCatchStatus([] { throw 42; }), E_FAIL);
    EXPECT_EQ(ZelCatchStatus([] { AfxThrowInvalidArgException(); }), E_FAIL);
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_NE(capture.Lines()[0].find("disk on fire"), std::string::npos);
}

} // namespace
