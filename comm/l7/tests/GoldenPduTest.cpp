// Every job the protocol server builds byte by byte, against the controller's layouts.
#include "PduJob.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

std::vector<BYTE> Hex(const std::string& text)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < text.size();)
    {
        if (text[i] == ' ')
        {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<BYTE>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

struct GoldenCase
{
    const char* name;
    std::function<int(BYTE*)> build;
    const char* expected;
};

TEST(GoldenPdu, EveryFixedJobIsBuiltByteForByte)
{
    const sCOMMZel_PROGRAM_MC_DATA modu{};
    const sCOMMZel_PROGRAM_MC_DATA pds{TRUE, TRUE, FALSE, TRUE};
    const BYTE scans[2] = {0x00, 0x05};
    const BYTE shortName[8] = {'0', 'B', '0', '0', '0', '0', '1', 'P'};
    const GoldenCase cases[] = {
        {"establish association", [](BYTE* j) { return BuildEstablishAssociation(j); },
         "32 01 0000 CCC1 0008 0000 F0 00 0001 0001 03C0"},
        {"load begin master/slave SDB 1",
         [](BYTE* j) { return BuildLoadBegin(j, 0x0102, false, "_0B00001P", 500, 0x1234); },
         "32 01 0000 0102 0020 0000 FA 00 01 00000000 00 09 5F3042303030303150 0D 01 303030353030 303034363630"},
        {"load begin master/master", [](BYTE* j) { return BuildLoadBegin(j, 7, true, "_0A00001P", 36, 0); },
         "32 01 0000 0007 0020 0000 1A 00 01 00000000 00 09 5F3041303030303150 0D 01 303030303336 303030303030"},
        {"upload begin DB 1 passive", [](BYTE* j) { return BuildUploadBegin(j, 3, "_0A00001P"); },
         "32 01 0000 0003 0012 0000 1D 00 00 00000000 00 09 5F3041303030303150"},
        {"upload segment", [](BYTE* j) { return BuildUploadStep(j, 4, 0x1E); },
         "32 01 0000 0004 0008 0000 1E 000000 00000001"},
        {"upload end", [](BYTE* j) { return BuildUploadStep(j, 5, 0x1F); },
         "32 01 0000 0005 0008 0000 1F 000000 00000001"},
        {"delete SDB 3 active", [](BYTE* j) { return BuildProgramInvocation(j, 6, "0B00003A", "_DELE"); },
         "32 01 0000 0006 001A 0000 28 0000000000 00 FD 000A 01 00 3042303030303341 05 5F44454C45"},
        {"insert OB 1 in RUN edit", [](BYTE* j) { return BuildProgramInvocation(j, 6, "0800001P", "+INSE"); },
         "32 01 0000 0006 001A 0000 28 0000000000 00 FD 000A 01 00 3038303030303150 05 2B494E5345"},
        {"go to stop", [](BYTE* j) { return BuildStop(j, 9); },
         "32 01 0000 0009 0010 0000 29 0000000000 09 505F50524F4752414D"},
        {"go to run", [](BYTE* j) { return BuildRun(j, 10); },
         "32 01 0000 000A 0014 0000 28 0000000000 00 FD 0000 09 505F50524F4752414D"},
        {"program cartridge, whole", [&](BYTE* j) { return BuildProgramMC(j, 11, modu); },
         "32 01 0000 000B 0012 0000 28 0000000000 00 FD 0002 4550 05 5F4D4F4455"},
        {"program cartridge, program and system", [&](BYTE* j) { return BuildProgramMC(j, 11, pds); },
         "32 01 0000 000B 0012 0000 28 0000000000 00 FD 0002 4550 05 5F505F535F"},
        {"read history bit list (long form, no data)",
         [](BYTE* j) { return BuildUserDataLong(j, 12, 19, 0, nullptr, 0, false); },
         "32 07 0000 000C 000C 0004 0001 1208 1248 13 00 00 00 00 00 0A000000"},
        {"scans (long form with data)", [&](BYTE* j) { return BuildUserDataLong(j, 13, 9, 0, scans, 2, true); },
         "32 07 0000 000D 000C 0006 0001 1208 1248 09 00 00 00 00 00 FF09 0002 0005"},
        {"read clock (short form)", [](BYTE* j) { return BuildUserDataShort(j, 14, 7, 1, nullptr, 0, false); },
         "32 07 0000 000E 0008 0004 0001 1204 1147 01 00 0A000000"},
        {"directory 3 (short form with data)",
         [&](BYTE* j) { return BuildUserDataShort(j, 15, 3, 3, shortName, 8, true); },
         "32 07 0000 000F 0008 000C 0001 1204 1143 03 00 FF09 0008 3042303030303150"},
        {"directory 1", [](BYTE* j) { return BuildUserDataShort(j, 16, 3, 1, nullptr, 0, false); },
         "32 07 0000 0010 0008 0004 0001 1204 1143 01 00 0A000000"},
    };
    for (const GoldenCase& c : cases)
    {
        BYTE job[kPduBufferSize] = {};
        const int length = c.build(job);
        const std::vector<BYTE> expected = Hex(c.expected);
        EXPECT_EQ(std::vector<BYTE>(job, job + length), expected) << c.name;
    }
}

TEST(GoldenPdu, BlockNamesFollowTypeNumberAndPlace)
{
    EXPECT_EQ("_" +
                  ShortBlockName(eCOMMZel_BLOCK_TYPE_DB, 1, BlockLetter(1, eCOMMZel_BLOCK_STATUS_PASSIVE, true, false)),
              "_0A00001P");
    EXPECT_EQ(ShortBlockName(eCOMMZel_BLOCK_TYPE_SDB, 3, BlockLetter(3, eCOMMZel_BLOCK_STATUS_ACTIVE, false, true)),
              "0B00003A");
    // Cartridge block numbers load to "M" whatever the status; a delete keeps the status letter.
    EXPECT_EQ(BlockLetter(0xFF01, eCOMMZel_BLOCK_STATUS_ACTIVE, true, false), 'M');
    EXPECT_EQ(BlockLetter(0xFFFF, eCOMMZel_BLOCK_STATUS_PASSIVE, false, true), 'P');
    EXPECT_EQ(BlockLetter(5, 7, false, true), 'A');
    EXPECT_EQ(BlockLetter(5, 7, true, false), 'P');
    EXPECT_STREQ(BlockTypeCode(eCOMMZel_BLOCK_TYPE_OB), "08");
    EXPECT_STREQ(BlockTypeCode(9), "");
}

TEST(GoldenPdu, PasswordIsScrambledInUpperCaseAndPaddedOrCut)
{
    BYTE out[8];
    ScramblePassword("abc", 0x5AC3, out);
    EXPECT_EQ(std::vector<BYTE>(out, out + 8), Hex("82 18 02 62 E1 18 02 62"));
    ScramblePassword("passwordXY", 0x5AC3, out);
    EXPECT_EQ(std::vector<BYTE>(out, out + 8), Hex("93 1B 03 12 97 07 06 19"));
    BYTE cut[8];
    ScramblePassword("PASSWORD", 0x5AC3, cut);
    EXPECT_EQ(std::vector<BYTE>(out, out + 8), std::vector<BYTE>(cut, cut + 8));
}

} // namespace
