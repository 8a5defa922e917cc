// The block image: parsing and composing the header and areas, sections and time stamps.
#include <testing/BlockTestSupport.h>

#include "BlockTime.h"

#include <win/TaskMem.h>

#include <gtest/gtest.h>

namespace
{

// A data block image: header with the given area lengths, then the area bytes.
std::vector<BYTE> Image(std::vector<BYTE> area1, std::vector<BYTE> area3, WORD area2 = 0, int extra = 0)
{
    std::vector<BYTE> image(36, 0);
    image[0] = image[1] = 0x70;
    image[4] = 0x12;
    image[5] = 0x0A;
    image[7] = 1;
    image[28] = static_cast<BYTE>(area2 >> 8);
    image[29] = static_cast<BYTE>(area2);
    image[30] = static_cast<BYTE>(area3.size() >> 8);
    image[31] = static_cast<BYTE>(area3.size());
    image[34] = static_cast<BYTE>(area1.size() >> 8);
    image[35] = static_cast<BYTE>(area1.size());
    image.insert(image.end(), area1.begin(), area1.end());
    image.insert(image.end(), area2, 0xEE);
    image.insert(image.end(), area3.begin(), area3.end());
    if (extra > 0)
        image.insert(image.end(), static_cast<std::size_t>(extra), 0);
    if (extra < 0)
        image.resize(image.size() - static_cast<std::size_t>(-extra));
    return image;
}

std::vector<BYTE> Section(CBlockZel& builder, const std::vector<BYTE>& image, LONG section, HRESULT expected = S_OK)
{
    BYTE* pBytes = nullptr;
    LONG nBytes = -1;
    EXPECT_EQ(builder.ParseAndReturnSection(image.data(), static_cast<LONG>(image.size()), section, &pBytes, &nBytes),
              expected);
    return TakeBlock(pBytes, nBytes);
}

TEST(BlockImageTest, ParsingChecksEveryLength)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const std::vector<BYTE> empty = Image({}, {});
    EXPECT_TRUE(Section(*builder, empty, eBLOCKZel_SECTION_AREA1).empty());
    EXPECT_TRUE(Section(*builder, empty, eBLOCKZel_SECTION_AREA3).empty());
    EXPECT_EQ(Section(*builder, empty, eBLOCKZel_SECTION_HEADER).size(), 36u);
    const std::vector<BYTE> shortImage(empty.begin(), empty.end() - 1);
    Section(*builder, shortImage, eBLOCKZel_SECTION_AREA1, eBLOCKZel_ERROR_INVALID_BLOCK);
    Section(*builder, Image({1, 2}, {3}, 0, 1), eBLOCKZel_SECTION_AREA1, eBLOCKZel_ERROR_INVALID_BLOCK);
    Section(*builder, Image({1, 2}, {3}, 0, -1), eBLOCKZel_SECTION_AREA1, eBLOCKZel_ERROR_INVALID_BLOCK);
    // An area 2 is skipped.
    EXPECT_EQ(Section(*builder, Image({1, 2}, {3, 4}, 5), eBLOCKZel_SECTION_AREA3), (std::vector<BYTE>{3, 4}));
    // Other sections and block types.
    BYTE* pBytes = nullptr;
    LONG nBytes = 9;
    EXPECT_EQ(builder->ParseAndReturnSection(empty.data(), 36, 3, &pBytes, &nBytes), E_INVALIDARG);
    EXPECT_EQ(nBytes, 0);
    std::vector<BYTE> badType = empty;
    badType[5] = 0x09;
    Section(*builder, badType, 1, eBLOCKZel_ERROR_INVALID_BLOCK_TYPE);
    // An expanded area-3 field too small for its own prefix.
    std::vector<BYTE> expanded = empty;
    expanded[2] = 0x80;
    expanded[31] = 4;
    Section(*builder, expanded, 1, eBLOCKZel_ERROR_INVALID_BLOCK);
}

TEST(BlockImageTest, ComposingChoosesTheExpandedFormat)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const std::vector<BYTE> area1 = {9, 8, 7};
    const std::vector<BYTE> area3(65536, 0x5A);
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(builder->ComposeBlock(2, 1, 1, 1, FALSE, area1.data(), 3, area3.data(), 65536, &pBlock, &nBlock), S_OK);
    const std::vector<BYTE> image = TakeBlock(pBlock, nBlock);
    ASSERT_EQ(image.size(), 36u + 3 + 65544);
    EXPECT_EQ(image[2], 0x80);
    EXPECT_EQ(std::vector<BYTE>(image.begin() + 28, image.begin() + 32), (std::vector<BYTE>{0, 1, 0, 8}));
    EXPECT_EQ(std::vector<BYTE>(image.begin() + 39, image.begin() + 47), (std::vector<BYTE>{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Section(*builder, image, eBLOCKZel_SECTION_AREA3), area3);

    ASSERT_EQ(builder->ComposeBlock(2, 1, 1, 1, TRUE, area1.data(), 3, nullptr, 0, &pBlock, &nBlock), S_OK);
    const std::vector<BYTE> forced = TakeBlock(pBlock, nBlock);
    ASSERT_EQ(forced.size(), 39u);
    EXPECT_EQ(forced[2], 0x80);
    EXPECT_EQ(std::vector<BYTE>(forced.begin() + 28, forced.begin() + 32), (std::vector<BYTE>{0, 0, 0, 0}));

    const std::vector<BYTE> tooLong(65536, 1);
    EXPECT_EQ(builder->ComposeBlock(2, 1, 1, 1, FALSE, tooLong.data(), 65536, nullptr, 0, &pBlock, &nBlock),
              eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(builder->ComposeBlock(2, 1, 1, 1, FALSE, nullptr, 0, nullptr, 0, nullptr, &nBlock), E_POINTER);
}

TEST(BlockImageTest, UpdateDBReplacesAreaOneAndDropsAreaTwo)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const std::vector<BYTE> old = Image({1, 2}, {3, 4}, 3);
    BYTE* pDB = static_cast<BYTE*>(CoTaskMemAlloc(old.size()));
    std::copy(old.begin(), old.end(), pDB);
    LONG nDB = static_cast<LONG>(old.size());
    const BYTE fresh[] = {7, 7, 7};
    ASSERT_EQ(builder->UpdateDB(&pDB, &nDB, fresh, 3, FALSE), S_OK);
    const std::vector<BYTE> image = TakeBlock(pDB, nDB);
    EXPECT_EQ(Section(*builder, image, 1), (std::vector<BYTE>{7, 7, 7}));
    EXPECT_EQ(Section(*builder, image, 2), (std::vector<BYTE>{3, 4}));
    EXPECT_EQ(image[28], 0);
    EXPECT_EQ(image[29], 0);
    BYTE* pNone = nullptr;
    LONG nNone = 0;
    EXPECT_EQ(builder->UpdateDB(&pNone, &nNone, fresh, 3, FALSE), eBLOCKZel_ERROR_INVALID_BLOCK_TYPE);
    EXPECT_EQ(builder->UpdateDB(&pNone, &nNone, fresh, 0, FALSE), E_INVALIDARG);
}

struct StampCase
{
    const char* name;
    DWORD ms;
    WORD days;
    LONG year, month, day, hour, minute, second, milli;
};

TEST(BlockImageTest, TimeStampsReadTheWholeDayCount)
{
    const StampCase cases[] = {
        {"worked example", 52205250, 13315, 2020, 6, 15, 14, 30, 5, 250},
        {"a day and a millisecond", 86400001, 0, 1984, 1, 2, 0, 0, 0, 1},
        {"day 15000", 0, 15000, 2025, 1, 25, 0, 0, 0, 0},
        // Days above 15000 were read as 1 January 1984; they are the dates they say.
        {"day 15001", 0, 15001, 2025, 1, 26, 0, 0, 0, 0},
        {"a 2026 date", 3600000, 15409, 2026, 3, 10, 1, 0, 0, 0},
        {"a 2100 date", 86399999, 42428, 2100, 3, 1, 23, 59, 59, 999},
        {"the last day", 0, 65535, 2163, 6, 6, 0, 0, 0, 0},
    };
    for (const StampCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const sBLOCKZel_TIMESTAMP t = FromBlockStamp(c.ms, c.days);
        EXPECT_EQ(t.nYear, c.year);
        EXPECT_EQ(t.nMonth, c.month);
        EXPECT_EQ(t.nDay, c.day);
        EXPECT_EQ(t.nHour, c.hour);
        EXPECT_EQ(t.nMin, c.minute);
        EXPECT_EQ(t.nSec, c.second);
        EXPECT_EQ(t.nMilliSec, c.milli);
        if (c.ms < 86400000)
        {
            const BlockStamp back = ToBlockStamp(t);
            EXPECT_EQ(back.m_wDays, c.days);
            EXPECT_EQ(back.m_dwMilliseconds, c.ms);
        }
    }
    EXPECT_EQ(FromBlockStamp(52205250, 13315).nDOW, 1); // a Monday
    const BlockStamp none = ToBlockStamp(sBLOCKZel_TIMESTAMP());
    EXPECT_EQ(none.m_wDays, 0);
    EXPECT_EQ(none.m_dwMilliseconds, 0u);
}

TEST(BlockImageTest, HeaderTimeStampsReadBackUnchanged)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    CComPtr<FakeBlockProject> project = NewProject();
    project->m_SysParams.emplace_back(3, std::vector<BYTE>{1});
    for (const sBLOCKZel_TIMESTAMP& stamp :
         {FromBlockStamp(52205250, 13315), FromBlockStamp(3600000, 15409), FromBlockStamp(86399999, 42428)})
    {
        project->m_Created = stamp;
        project->m_Modified = FromBlockStamp(1000, 16000);
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        ASSERT_EQ(builder->AssembleBlock(project.p, nullptr, 3, 0, 0, FALSE, FALSE, FALSE, &pBlock, &nBlock, nullptr,
                                         nullptr),
                  S_OK);
        const std::vector<BYTE> image = TakeBlock(pBlock, nBlock);
        sBLOCKZel_TIMESTAMP created;
        sBLOCKZel_TIMESTAMP modified;
        ASSERT_EQ(builder->GetBlockTimestamps(image.data(), static_cast<LONG>(image.size()), &created, &modified),
                  S_OK);
        EXPECT_EQ(created.nYear, stamp.nYear);
        EXPECT_EQ(created.nMonth, stamp.nMonth);
        EXPECT_EQ(created.nDay, stamp.nDay);
        EXPECT_EQ(created.nMilliSec + 1000 * (created.nSec + 60 * (created.nMin + 60 * created.nHour)),
                  stamp.nMilliSec + 1000 * (stamp.nSec + 60 * (stamp.nMin + 60 * stamp.nHour)));
        EXPECT_EQ(modified.nYear, 2027);
    }
}

TEST(BlockImageTest, ProgramBlockLanguageByte)
{
    CComPtr<CBlockZel> builder = NewBlockZel();
    const BYTE area1[] = {0xE2};
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(builder->ComposeBlock(1, 1, -1, 0, FALSE, area1, 1, nullptr, 0, &pBlock, &nBlock), S_OK);
    std::vector<BYTE> image = TakeBlock(pBlock, nBlock);
    EXPECT_EQ(image[4], 0x13);
    // IEC blocks and IEC callers do not mix; an unknown byte is refused.
    image[4] = 0x23;
    Section(*builder, image, 1); // language -1: not checked
    CComPtr<FakeBlockProject> project = NewProject();
    LONG version = 0;
    BOOL ordered = FALSE;
    CComPtr<ISigZelServer> sig = CallerSigServer();
    EXPECT_EQ(builder->DisassembleBlock(project.p, sig, image.data(), static_cast<LONG>(image.size()), nullptr, 0, 0,
                                        FALSE, &version, &ordered),
              eBLOCKZel_CANNOT_OPEN_IEC1131_PRJ);
    image[4] = 0x12;
    EXPECT_EQ(builder->DisassembleBlock(project.p, sig, image.data(), static_cast<LONG>(image.size()), nullptr, 0, 3,
                                        FALSE, &version, &ordered),
              eBLOCKZel_CANNOT_OPEN_TESSALY_PRJ);
    image[4] = 0x77;
    EXPECT_EQ(builder->DisassembleBlock(project.p, sig, image.data(), static_cast<LONG>(image.size()), nullptr, 0, 0,
                                        FALSE, &version, &ordered),
              eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(builder->ComposeBlock(1, 1, -1, 9, FALSE, area1, 1, nullptr, 0, &pBlock, &nBlock),
              eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
}

} // namespace
