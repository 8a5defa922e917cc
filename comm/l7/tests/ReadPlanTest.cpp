// The read planner: requests, jobs and the results built from answers.
#include "CReadPlan.h"
#include "PduBytes.h"
#include "PduJob.h"
#include "VarItemCodec.h"

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

sCOMMZel_MEM_STRUCT Item(DWORD area, LONG type, LONG offset, LONG count, LONG bit = 0)
{
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_dwMemoryArea = area;
    item.m_sAddress.m_eMemType = type;
    item.m_sAddress.m_nByteOffset = offset;
    item.m_sAddress.m_nBitOffset = bit;
    item.m_nNumberOfAddr = count;
    return item;
}

struct Job
{
    std::vector<BYTE> bytes;
    int requests = 0;
};

// Plans the items and collects every job the planner fills.
std::vector<Job> Jobs(CReadPlan& plan, std::vector<sCOMMZel_MEM_STRUCT>& items, int pdu)
{
    plan.Plan(items.data(), static_cast<int>(items.size()));
    plan.SetPDUSize(pdu);
    std::vector<Job> jobs;
    BOOL more = TRUE;
    while (more)
    {
        BYTE job[kPduBufferSize] = {};
        int length = 0;
        EXPECT_EQ(plan.FillNextJob(&more, job, &length), S_OK);
        if (length == 0)
            break;
        jobs.push_back({std::vector<BYTE>(job, job + length), job[11]});
        // Answer every request with its bytes: the low byte of the address.
        std::vector<BYTE> response(14, 0);
        for (int i = 0; i < job[11]; ++i)
        {
            const BYTE* item = job + 12 + 12 * i;
            const int count = GetWord(item + 4);
            const int size = ElementSize(item[3]);
            const DWORD address = (DWORD(item[9]) << 16) | (DWORD(item[10]) << 8) | item[11];
            const bool element = item[8] == 30 || item[8] == 31 || item[8] == 32;
            response.insert(response.end(), {0xFF, static_cast<BYTE>(element ? 9 : 4), 0, 0});
            const int bytes = size * count;
            PutWord(response.data() + response.size() - 2, static_cast<WORD>(element ? bytes : bytes * 8));
            for (int b = 0; b < bytes; ++b)
                response.push_back(static_cast<BYTE>(element ? address * size + b : (address >> 3) + b));
            if (bytes % 2)
                response.push_back(0);
        }
        plan.TakeResponse(response.data(), static_cast<int>(response.size()));
        EXPECT_LE(static_cast<int>(response.size()), pdu);
        EXPECT_LE(length, pdu);
    }
    return jobs;
}

void FreeItems(std::vector<sCOMMZel_MEM_STRUCT>& items)
{
    for (auto& item : items)
        CoTaskMemFree(item.m_pData);
}

TEST(ReadPlan, NeighboursShareOneRequestAndResultsComeInPcOrder)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {Item(132, 4, 100, 1), Item(132, 2, 103, 1)};
    const auto jobs = Jobs(plan, items, 236);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].requests, 1);
    EXPECT_EQ(GetWord(jobs[0].bytes.data() + 12 + 4), 4); // 4 bytes from V100
    ASSERT_EQ(plan.CollectResults(items.data(), 2), S_OK);
    ASSERT_EQ(items[0].m_nDataLength, 2);
    EXPECT_EQ(items[0].m_pData[0], 101); // low byte first
    EXPECT_EQ(items[0].m_pData[1], 100);
    ASSERT_EQ(items[1].m_nDataLength, 1);
    EXPECT_EQ(items[1].m_pData[0], 103);
    FreeItems(items);
}

TEST(ReadPlan, JobsHoldAsManyRequestsAsThePduTakes)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {Item(132, 2, 0, 1), Item(132, 2, 20, 1)};
    auto jobs = Jobs(plan, items, 236);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].requests, 2);
    FreeItems(items);

    std::vector<sCOMMZel_MEM_STRUCT> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(Item(132, 2, i * 20, 1));
    jobs = Jobs(plan, thirty, 240);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].requests, 19);
    EXPECT_EQ(jobs[0].bytes.size(), 240u);
    EXPECT_EQ(jobs[1].requests, 11);
    ASSERT_EQ(plan.CollectResults(thirty.data(), 30), S_OK);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(thirty[i].m_pData[0], static_cast<BYTE>(i * 20));
    FreeItems(thirty);
}

TEST(ReadPlan, LongRunsAreCutSoNoAnswerOverflowsThePdu)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {Item(132, 2, 0, 1000)};
    const auto jobs = Jobs(plan, items, 236);
    EXPECT_GE(jobs.size(), 5u);
    ASSERT_EQ(plan.CollectResults(items.data(), 1), S_OK);
    ASSERT_EQ(items[0].m_nDataLength, 1000);
    for (int b = 0; b < 1000; ++b)
        ASSERT_EQ(items[0].m_pData[b], static_cast<BYTE>(b));
    FreeItems(items);
}

TEST(ReadPlan, ElementsAnalogWordsBitsAndMismatches)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {
        Item(7, 4, 0, 3),       // AQ words: one WORD request of 3
        Item(31, 31, 5, 3),     // timers 5..7
        Item(6, 2, 0, 1),       // AI as BYTE: refused
        Item(132, 1, 10, 2, 3), // V10.3 and V11.3
    };
    const auto jobs = Jobs(plan, items, 236);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(plan.CollectResults(items.data(), 4), eCOMMZel_ERROR_AREA_TYPE_MISMATCH);
    EXPECT_EQ(items[0].m_lErrorCode, S_OK);
    EXPECT_EQ(items[0].m_nDataLength, 6);
    // Every timer asked for comes back, 3 bytes each: element 5's bytes are 25..29.
    EXPECT_EQ(items[1].m_lErrorCode, S_OK);
    ASSERT_EQ(items[1].m_nDataLength, 9);
    EXPECT_EQ(items[1].m_pData[0], (25 >> 1) & 0x7F);
    EXPECT_EQ(items[1].m_pData[1], 29);
    EXPECT_EQ(items[1].m_pData[2], 28);
    EXPECT_EQ(items[2].m_lErrorCode, eCOMMZel_ERROR_AREA_TYPE_MISMATCH);
    EXPECT_EQ(items[2].m_pData, nullptr);
    ASSERT_EQ(items[3].m_nDataLength, 2);
    EXPECT_EQ(items[3].m_pData[0], (10 >> 3) & 1);
    EXPECT_EQ(items[3].m_pData[1], (11 >> 3) & 1);
    FreeItems(items);
}

TEST(ReadPlan, AllRefusedGivesAnEmptyFirstJob)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {Item(6, 2, 0, 1)};
    EXPECT_EQ(plan.Plan(items.data(), 1), eCOMMZel_ERROR_AREA_TYPE_MISMATCH);
    plan.SetPDUSize(236);
    BYTE job[kPduBufferSize] = {};
    int length = -1;
    BOOL more = TRUE;
    EXPECT_EQ(plan.FillNextJob(&more, job, &length), S_OK);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(more);
}

TEST(ReadPlan, ARefusedRunFailsItsItemsOnly)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {Item(132, 2, 0, 1), Item(131, 2, 0, 1)};
    plan.Plan(items.data(), 2);
    plan.SetPDUSize(236);
    BYTE job[kPduBufferSize] = {};
    int length = 0;
    BOOL more = FALSE;
    plan.FillNextJob(&more, job, &length);
    ASSERT_EQ(job[11], 2);
    // M first in area order? No: byte areas in ascending area order, M (131) before V (132).
    const std::vector<BYTE> response = {
        0x32, 3,    0,    0,    0,    0,    0,    2,    0,    0,
        0,    0,    0x04, 2,    0x05, 0x00, 0x00, 0x00, 0x00, // M: invalid address, a fill byte
        0xFF, 0x04, 0x00, 0x08, 0x77};                        // V: one byte
    plan.TakeResponse(response.data(), static_cast<int>(response.size()));
    EXPECT_EQ(plan.CollectResults(items.data(), 2), eCOMMZel_ERROR_ADDRESS);
    EXPECT_EQ(items[0].m_lErrorCode, S_OK);
    EXPECT_EQ(items[0].m_pData[0], 0x77);
    EXPECT_EQ(items[1].m_lErrorCode, eCOMMZel_ERROR_ADDRESS);
    FreeItems(items);
}

TEST(ReadPlan, AShortAnswerFailsWhatItDoesNotHold)
{
    CReadPlan plan;
    std::vector<sCOMMZel_MEM_STRUCT> items = {Item(132, 2, 0, 4), Item(132, 2, 100, 1)};
    plan.Plan(items.data(), 2);
    plan.SetPDUSize(236);
    BYTE job[kPduBufferSize] = {};
    int length = 0;
    BOOL more = FALSE;
    plan.FillNextJob(&more, job, &length);
    // The first data item announces 4 bytes but the reply ends after 2 of them.
    const std::vector<BYTE> response = {0x32, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0x04, 2, 0xFF, 0x04, 0x00, 0x20, 1, 2};
    plan.TakeResponse(response.data(), static_cast<int>(response.size()));
    EXPECT_EQ(plan.CollectResults(items.data(), 2), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(items[0].m_lErrorCode, eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(items[1].m_lErrorCode, eCOMMZel_ERROR_RECEIVE_ERROR);
    FreeItems(items);
}

} // namespace
