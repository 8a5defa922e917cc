// The data block (versions 0 to 2 and wizard data blocks) and the system data block.
#include <testing/BlockTestSupport.h>

#include "BlockZlib.h"

#include <testing/TestTimeZone.h>
#include <texts/Resbroker.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

void WizardCheckBytes(const BYTE* pHeader, std::size_t nSize, BYTE& first, BYTE& second);

namespace
{

FakeItem Item(LONG type, LONG size, std::vector<BYTE> value)
{
    FakeItem item;
    item.m_eType = type;
    item.m_eSize = size;
    item.m_Value = std::move(value);
    return item;
}

FakeLine Line(LONG rowType, LONG size, DWORD offset, std::vector<FakeItem> items)
{
    FakeLine line;
    line.m_Info.nRowType = rowType;
    line.m_Info.sAddress.eAddrMode = 0;
    line.m_Info.sAddress.eSize = size;
    line.m_Info.sAddress.dwMemoryArea = 0x10;
    line.m_Info.sAddress.dwOffset = offset;
    line.m_Items = std::move(items);
    return line;
}

// VB0 = 16#12, VW2 = 300.
void TwoLines(FakeBlockProject& p)
{
    FakeTab tab;
    tab.m_nId = 0;
    tab.m_strName = "Main";
    tab.m_Lines.push_back(Line(1, 2, 0, {Item(4, 2, {0x12, 0, 0, 0})}));
    tab.m_Lines.push_back(Line(1, 4, 2, {Item(1, 4, {0x2C, 0x01, 0, 0})}));
    p.m_Tabs.push_back(tab);
}

class BlockDataTest : public ::testing::Test
{
protected:
    void SetUp() override { m_pBuilder = NewBlockZel(); }

    std::vector<BYTE> Assemble(FakeBlockProject& project, LONG type, LONG number, LONG version, HRESULT expected = S_OK)
    {
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        EXPECT_EQ(m_pBuilder->AssembleBlock(&project, nullptr, type, number, version, FALSE, FALSE, FALSE, &pBlock,
                                            &nBlock, nullptr, nullptr),
                  expected);
        return TakeBlock(pBlock, nBlock);
    }

    HRESULT Disassemble(FakeBlockProject& project, const std::vector<BYTE>& block)
    {
        LONG version = 0;
        BOOL ordered = FALSE;
        CComPtr<ISigZelServer> sig = CallerSigServer();
        return m_pBuilder->DisassembleBlock(&project, sig, block.data(), static_cast<LONG>(block.size()), nullptr, 0, 1,
                                            FALSE, &version, &ordered);
    }

    std::vector<BYTE> Part(const std::vector<BYTE>& block, LONG section)
    {
        BYTE* p = nullptr;
        LONG n = 0;
        EXPECT_EQ(m_pBuilder->ParseAndReturnSection(block.data(), static_cast<LONG>(block.size()), section, &p, &n),
                  S_OK);
        return TakeBlock(p, n);
    }

    std::vector<BYTE> Content(const std::vector<BYTE>& area3)
    {
        std::vector<BYTE> content;
        EXPECT_TRUE(ZlibInflate(area3.data() + 3, area3.size() - 3, area3[1] | (area3[2] << 8), content));
        return content;
    }

    CComPtr<CBlockZel> m_pBuilder;
};

TEST_F(BlockDataTest, VersionOneAndTwoLayout)
{
    CComPtr<FakeBlockProject> project = NewProject();
    TwoLines(*project);
    const std::vector<BYTE> v1 = Assemble(*project, 2, 1, 1);
    EXPECT_EQ(Part(v1, 1), (std::vector<BYTE>{0x12, 0x00, 0x01, 0x2C}));
    const std::vector<BYTE> area3 = Part(v1, 2);
    ASSERT_GE(area3.size(), 3u);
    EXPECT_EQ(area3[0], 1);
    EXPECT_EQ(Content(area3), (std::vector<BYTE>{0x02, 0x00, 0x00, 0x0B, 0x00}));

    const std::vector<BYTE> v2 = Assemble(*project, 2, 1, 2);
    EXPECT_EQ(Content(Part(v2, 2)), (std::vector<BYTE>{1, 4, 'M', 'a', 'i', 'n',  0,    0,    0,    0,    0,    0,
                                                       0, 2, 0,   0,   0,   0x02, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00}));
}

TEST_F(BlockDataTest, TabsLinesAndTextRoundTrip)
{
    CComPtr<FakeBlockProject> source = NewProject();
    FakeTab first;
    first.m_nId = 0;
    first.m_strName = "Setpoints";
    first.m_Lines.push_back(Line(1, 4, 0, {Item(1, 4, {0xE8, 0x03}), Item(2, 4, {0x30, 0xF8})}));
    first.m_Lines.push_back(Line(1, 8, 10, {Item(7, 8, {0, 0, 0x20, 0x41})}));
    first.m_Lines.push_back(Line(2, 64, 20, {Item(8, 16, {'a', 'b', 'c'})}));
    FakeTab second;
    second.m_nId = 1;
    second.m_strName = "Limits";
    second.m_Password[0] = 9;
    second.m_nAttributes = 2;
    second.m_Lines.push_back(Line(1, 2, 40, {Item(5, 2, {0x81})}));
    source->m_Tabs = {first, second};
    source->m_Created.nYear = 2026;
    source->m_Created.nMonth = 1;
    source->m_Created.nDay = 31;
    source->m_Created.nDOW = 6;
    source->m_Modified = source->m_Created;
    const std::vector<BYTE> block = Assemble(*source, 2, 1, 2);
    CComPtr<FakeBlockProject> read = NewProject();
    ASSERT_EQ(Disassemble(*read, block), S_OK);
    EXPECT_EQ(read->Serialize(), source->Serialize());
}

TEST_F(BlockDataTest, OverlapsAndBadItemsAreRefused)
{
    CComPtr<FakeBlockProject> project = NewProject();
    FakeTab tab;
    tab.m_Lines.push_back(Line(1, 4, 0, {Item(1, 4, {1, 0, 0, 0})}));
    tab.m_Lines.push_back(Line(1, 2, 1, {Item(1, 2, {1})}));
    project->m_Tabs.push_back(tab);
    Assemble(*project, 2, 1, 1, eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    Assemble(*project, 2, 1, 2, eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    project->m_Tabs[0].m_Lines = {Line(1, 4, 0, {Item(7, 4, {1, 0, 0, 0})})}; // a REAL word
    Assemble(*project, 2, 1, 1, eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    // The refusal is shown with a text of its own: a bad item of a data page is no parameter
    // of the system block (which has a code of its own).
    std::string text;
    ASSERT_TRUE(Resbroker_GetStringA(static_cast<int>(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE), text));
    EXPECT_EQ(text.find("system block"), std::string::npos) << text;
    EXPECT_NE(text.find("item"), std::string::npos) << text;
}

TEST_F(BlockDataTest, UndescribedBytesBecomeHexLines)
{
    // Area 1 of 00 05 with an empty description: only the non-zero byte becomes a line.
    const BYTE area1[] = {0x00, 0x05};
    ByteVec content = {0, 0}; // two gap bytes
    ByteVec area3 = {1, 2, 0};
    const ByteVec packed = ZlibCompress(content);
    area3.insert(area3.end(), packed.begin(), packed.end());
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(m_pBuilder->ComposeBlock(2, 1, 1, 1, FALSE, area1, 2, area3.data(), static_cast<LONG>(area3.size()),
                                       &pBlock, &nBlock),
              S_OK);
    const std::vector<BYTE> block = TakeBlock(pBlock, nBlock);
    CComPtr<FakeBlockProject> read = NewProject();
    ASSERT_EQ(Disassemble(*read, block), S_OK);
    ASSERT_EQ(read->m_Tabs.size(), 1u);
    ASSERT_EQ(read->m_Tabs[0].m_Lines.size(), 1u);
    EXPECT_EQ(read->m_Tabs[0].m_Lines[0].m_Info.sAddress.dwOffset, 1u);
    EXPECT_EQ(read->m_Tabs[0].m_Lines[0].m_Items[0].m_Value, (std::vector<BYTE>{5}));
    // A word described by type 11 reaches the project as 300 in its own order.
    CComPtr<FakeBlockProject> words = NewProject();
    TwoLines(*words);
    CComPtr<FakeBlockProject> back = NewProject();
    ASSERT_EQ(Disassemble(*back, Assemble(*words, 2, 1, 1)), S_OK);
    ASSERT_EQ(back->m_Tabs.size(), 1u);
    ASSERT_EQ(back->m_Tabs[0].m_Lines.size(), 2u);
    EXPECT_EQ(back->m_Tabs[0].m_Lines[1].m_Items[0].m_Value, (std::vector<BYTE>{0x2C, 0x01}));
}

TEST_F(BlockDataTest, DamagedDataBlocksLeaveTheProjectAlone)
{
    CComPtr<FakeBlockProject> project = NewProject();
    TwoLines(*project);
    const std::vector<BYTE> block = Assemble(*project, 2, 1, 2);
    CComPtr<FakeBlockProject> read = NewProject();
    read->m_DbBinary = {1, 2, 3};
    const std::string before = read->Serialize();
    // The item description claims more area-1 bytes than there are, then a bad type code.
    std::vector<BYTE> area3 = Part(block, 2);
    ByteVec content = Content(area3);
    content.resize(content.size() - 3);
    content.push_back(31);
    content.push_back(0);
    content.push_back(0);
    content.push_back(200);
    ByteVec bad = {2, static_cast<BYTE>(content.size()), 0};
    const ByteVec packed = ZlibCompress(content);
    bad.insert(bad.end(), packed.begin(), packed.end());
    const std::vector<BYTE> area1 = Part(block, 1);
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    ASSERT_EQ(m_pBuilder->ComposeBlock(2, 1, 2, 1, FALSE, area1.data(), static_cast<LONG>(area1.size()), bad.data(),
                                       static_cast<LONG>(bad.size()), &pBlock, &nBlock),
              S_OK);
    EXPECT_EQ(Disassemble(*read, TakeBlock(pBlock, nBlock)), eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(read->Serialize(), before);
}

TEST_F(BlockDataTest, WizardDataBlocks)
{
    CComPtr<FakeBlockProject> project = NewProject();
    FakeBlockProject::WizardBlock recipe;
    recipe.m_nNumber = 0xFF01;
    recipe.m_Definition = std::vector<BYTE>(200, 0x41);
    recipe.m_Instance = {1, 2, 3, 4};
    recipe.m_Info.nCount = 2;
    recipe.m_Info.nSize = 2;
    recipe.m_Info.dtCreated = 45000.5;
    recipe.m_Info.dtModified = 45001.25;
    std::strcpy(recipe.m_Info.szName, "Recipe A");
    project->m_WizardBlocks.push_back(recipe);
    const std::vector<BYTE> block = Assemble(*project, 2, 0xFF01, -1);
    const std::vector<BYTE> area1 = Part(block, 1);
    ASSERT_GE(area1.size(), 9u + 98);
    EXPECT_EQ(area1[0], 7);
    // The check bytes make both Fletcher sums over header and check bytes 0.
    unsigned sum1 = 0x5A, sum2 = 0x5A;
    for (std::size_t i = 0; i < 9; ++i)
    {
        sum1 = (sum1 + area1[i]) % 255;
        sum2 = (sum2 + sum1) % 255;
    }
    EXPECT_EQ(sum1, 0u);
    EXPECT_EQ(sum2, 0u);
    EXPECT_EQ(Part(block, 2), recipe.m_Instance);
    // Split for the caller, and decoded into the project.
    BYTE *pCpu = nullptr, *pWiz = nullptr, *pRaw = nullptr;
    LONG nCpu = 0, nWiz = 0, nRaw = 0;
    ASSERT_EQ(m_pBuilder->ParseExtendedDBArea1(0xFF01, area1.data(), static_cast<LONG>(area1.size()), &pCpu, &nCpu,
                                               &pWiz, &nWiz, &pRaw, &nRaw),
              S_OK);
    EXPECT_EQ(nCpu, 7);
    EXPECT_EQ(nWiz, 98);
    EXPECT_EQ(TakeBlock(pRaw, nRaw), recipe.m_Definition);
    CoTaskMemFree(pCpu);
    CoTaskMemFree(pWiz);
    CComPtr<FakeBlockProject> read = NewProject();
    ASSERT_EQ(Disassemble(*read, block), S_OK);
    ASSERT_EQ(read->m_WizardBlocks.size(), 1u);
    EXPECT_EQ(read->m_WizardBlocks[0].m_Definition, recipe.m_Definition);
    EXPECT_EQ(read->m_WizardBlocks[0].m_Instance, recipe.m_Instance);
    EXPECT_STREQ(read->m_WizardBlocks[0].m_Info.szName, "Recipe A");
    // Only the length: success, raw data untouched.
    const BYTE lengthOnly[] = {0, 0, 0, 0};
    BYTE* pUntouched = reinterpret_cast<BYTE*>(0x1);
    LONG nUntouched = 77;
    EXPECT_EQ(m_pBuilder->ParseExtendedDBArea1(0xFFFF, lengthOnly, 4, nullptr, nullptr, nullptr, nullptr, &pUntouched,
                                               &nUntouched),
              S_OK);
    EXPECT_EQ(nUntouched, 77);
    EXPECT_EQ(m_pBuilder->ParseExtendedDBArea1(0xFF01, lengthOnly, 4, &pCpu, &nCpu, &pWiz, &nWiz, &pRaw, &nRaw),
              eBLOCKZel_ERROR_INVALID_BLOCK);
}

TEST_F(BlockDataTest, DataLogAreaOneLimit)
{
    std::mt19937 random(3);
    CComPtr<FakeBlockProject> project = NewProject();
    FakeBlockProject::WizardBlock log;
    log.m_nNumber = 0xFF80;
    log.m_Definition.resize(40000);
    for (BYTE& b : log.m_Definition)
        b = static_cast<BYTE>(random());
    project->m_WizardBlocks.push_back(log);
    Assemble(*project, 2, 0xFF80, -1, eBLOCKZel_ERROR_INVALID_BLOCK);
    project->m_WizardBlocks[0].m_Definition.resize(30000);
    EXPECT_FALSE(Assemble(*project, 2, 0xFF80, -1).empty());
}

TEST_F(BlockDataTest, DataLogTimesKeepTheirHoursAcrossDaylightSavingChanges)
{
    // Created at 02:30 on 29 March 2026, the hour Central European time skips, and modified at
    // 02:30 on 25 October 2026, the hour it has twice (days since 30 December 1899).
    const double created = 46110.0 + 2.5 / 24;
    const double modified = 46320.0 + 2.5 / 24;
    testing_timezone::ForEachTimeZone(
        [&](const char*)
        {
            CComPtr<FakeBlockProject> project = NewProject();
            FakeBlockProject::WizardBlock log;
            log.m_nNumber = 0xFF80;
            log.m_Definition = std::vector<BYTE>(40, 0x11);
            log.m_Info.nCount = 1001;
            log.m_Info.nSize = 12;
            log.m_Info.dtCreated = created;
            log.m_Info.dtModified = modified;
            std::strcpy(log.m_Info.szName, "Log 0");
            project->m_WizardBlocks.push_back(log);
            const std::vector<BYTE> block = Assemble(*project, 2, 0xFF80, -1);
            CComPtr<FakeBlockProject> read = NewProject();
            ASSERT_EQ(Disassemble(*read, block), S_OK);
            ASSERT_EQ(read->m_WizardBlocks.size(), 1u);
            EXPECT_NEAR(read->m_WizardBlocks[0].m_Info.dtCreated, created, 1e-8);
            EXPECT_NEAR(read->m_WizardBlocks[0].m_Info.dtModified, modified, 1e-8);
            // The block header's own stamps are those times as the wall times they were.
            sBLOCKZel_TIMESTAMP stampCreated;
            sBLOCKZel_TIMESTAMP stampModified;
            ASSERT_EQ(m_pBuilder->GetBlockTimestamps(block.data(), static_cast<LONG>(block.size()), &stampCreated,
                                                     &stampModified),
                      S_OK);
            const auto wall = [](const sBLOCKZel_TIMESTAMP& t)
            { return std::vector<LONG>{t.nYear, t.nMonth, t.nDay, t.nHour, t.nMin, t.nSec}; };
            EXPECT_EQ(wall(stampCreated), (std::vector<LONG>{2026, 3, 29, 2, 30, 0}));
            EXPECT_EQ(wall(stampModified), (std::vector<LONG>{2026, 10, 25, 2, 30, 0}));
        });
}

TEST_F(BlockDataTest, SystemBlockParameters)
{
    CComPtr<FakeBlockProject> project = NewProject();
    project->m_SysParams = {{3, {1, 2, 3}}, {15, {'p', 'w'}}, {6, {}}};
    const std::vector<BYTE> block = Assemble(*project, 3, 0, 0);
    EXPECT_EQ(Part(block, 1), (std::vector<BYTE>{5, 3, 1, 2, 3, 4, 15, 'p', 'w', 2, 6}));
    CComPtr<FakeBlockProject> read = NewProject();
    ASSERT_EQ(Disassemble(*read, block), S_OK);
    EXPECT_EQ(read->m_SysParams, project->m_SysParams);
    // A parameter length below 2, or beyond the area, is refused before anything is stored.
    for (const std::vector<BYTE>& bad : {std::vector<BYTE>{1, 3}, std::vector<BYTE>{9, 3, 1}})
    {
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        ASSERT_EQ(m_pBuilder->ComposeBlock(3, 0, 0, 1, FALSE, bad.data(), static_cast<LONG>(bad.size()), nullptr, 0,
                                           &pBlock, &nBlock),
                  S_OK);
        CComPtr<FakeBlockProject> untouched = NewProject();
        EXPECT_EQ(Disassemble(*untouched, TakeBlock(pBlock, nBlock)), eBLOCKZel_ERROR_INVALID_BLOCK);
        EXPECT_EQ(untouched->m_nStoreCalls, 0);
    }
}

} // namespace
