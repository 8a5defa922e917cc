// The PDU trace: names, errors, access results, and no password in the output.
#include "CPDUTrace.h"
#include "PduJob.h"

#include <LinksevenInterfaces/PduSecrets.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(PduTrace, ShortPdusAndUnknownUserData)
{
    CPDUTrace trace(true);
    const BYTE one[1] = {0x32};
    EXPECT_EQ(trace.Decode(one, 1, true), "Ack");
    const BYTE five[5] = {0x32, 1, 0, 0, 0};
    EXPECT_EQ(trace.Decode(five, 5, false), "Empty PDU (len:5)");
    BYTE job[kPduBufferSize] = {};
    const int length = BuildUserDataShort(job, 1, 4, 1, nullptr, 0, false);
    EXPECT_EQ(trace.Decode(job, length, false), "Undefined\n  service = 0,  class = 4,  id1 = 1");
}

TEST(PduTrace, ResponsesShowTheirErrorAndAccessResults)
{
    CPDUTrace trace(true);
    const BYTE readError[14] = {0x32, 3, 0, 0, 0, 1, 0, 2, 0, 0, 0x85, 0x00, 0x04, 0};
    EXPECT_EQ(trace.Decode(readError, 14, true), "Read response\nError: Length field error in request");
    const BYTE write[16] = {0x32, 3, 0, 0, 0, 1, 0, 2, 0, 2, 0, 0, 0x05, 2, 0xFF, 0x0A};
    EXPECT_EQ(trace.Decode(write, 16, true), "Write response\nAccess result OK\nObject does not exist");
    EXPECT_EQ(CPDUTrace::ErrorText(0xD209), "Error: Block not found");
    EXPECT_EQ(CPDUTrace::ErrorText(0x1234), "Error: Unknown error 0x1234");
    EXPECT_EQ(CPDUTrace::AccessResultText(0x42), "Unknown access error 0x42");
}

TEST(PduTrace, LoadBeginNamesItsBlock)
{
    CPDUTrace trace(true);
    BYTE job[kPduBufferSize] = {};
    const int length = BuildLoadBegin(job, 1, true, "_0800001P", 120, 64);
    EXPECT_EQ(trace.Decode(job, length, false),
              "Load Begin (Master/Master) request (OB1)\nTotal block length = 120\nExecution length = 64");
}

TEST(PduTrace, CountsThatPointPastThePduStayInside)
{
    CPDUTrace trace(true);
    // A read request that claims 200 items in 14 bytes, a read response likewise.
    const BYTE request[14] = {0x32, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0x04, 200, 0x12, 0x0A};
    EXPECT_EQ(trace.Decode(request, 14, false), "Read request");
    const BYTE response[18] = {0x32, 3, 0, 0, 0, 1, 0, 2, 0, 4, 0, 0, 0x04, 200, 0xFF, 0x04, 0xFF, 0xF0};
    EXPECT_EQ(trace.Decode(response, 18, true).rfind("Read response", 0), 0u);
}

TEST(PduTrace, NoPasswordReachesTheTrace)
{
    BYTE job[kPduBufferSize] = {};
    BYTE scrambled[8];
    ScramblePassword("secret", 0, scrambled); // mask 0: the first word is the text itself
    const int length = BuildUserDataShort(job, 1, 5, 1, scrambled, 8, true);
    CPDUTrace trace(true);
    const std::string text = trace.Decode(job, length, false);
    EXPECT_EQ(text, "Legitimize Password request");
    EXPECT_EQ(text.find("SE"), std::string::npos);
    // The mask for any dump: the 8 password bytes become '*'.
    std::vector<BYTE> copy(job, job + length);
    EXPECT_TRUE(ZelMaskPduSecrets(copy.data(), length));
    EXPECT_EQ(std::string(copy.begin() + 22, copy.begin() + 30), "********");
    EXPECT_EQ(std::vector<BYTE>(copy.begin(), copy.begin() + 22), std::vector<BYTE>(job, job + 22));
    // Other PDUs are left alone.
    const int clock = BuildUserDataShort(job, 1, 7, 1, nullptr, 0, false);
    EXPECT_FALSE(ZelMaskPduSecrets(job, clock));
}

} // namespace
