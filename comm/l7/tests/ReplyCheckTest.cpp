// Replies are outside input: short or inconsistent ones give a clear status and are never
// read past their end.
#include "SimFixture.h"

#include <win/TaskMem.h>

#include <vector>

namespace
{

class ReplyCheck : public SimFixture
{
};

TEST_F(ReplyCheck, ShortRepliesGiveAReceiveError)
{
    m_plc->PutBlock('A', 1, 'A', std::vector<BYTE>(80, 1));
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK); // negotiated once

    // Too short to hold the error bytes of a job.
    m_plc->TruncateNextReply(11);
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), eCOMMZel_ERROR_RECEIVE_ERROR);

    // A directory entry without its header.
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    m_plc->TruncateNextReply(40);
    sCOMMZel_DIR3_DATA header{};
    EXPECT_EQ(m_server->Directory3(m_dest, eCOMMZel_BLOCK_TYPE_DB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &header),
              eCOMMZel_ERROR_RECEIVE_ERROR);

    // A clock answer without its time.
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    m_plc->TruncateNextReply(28);
    sCOMMZel_SYSTEMTIME time{};
    EXPECT_EQ(m_server->GetClockData(m_dest, &time), eCOMMZel_ERROR_RECEIVE_ERROR);

    // A read answer that stops inside its data item.
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    item.m_nNumberOfAddr = 100;
    m_plc->TruncateNextReply(40);
    EXPECT_EQ(m_server->DataRead(m_dest, &item, 1), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(item.m_pData, nullptr);
}

TEST_F(ReplyCheck, UploadAnswersAreCheckedBeforeUse)
{
    m_plc->PutBlock('B', 2, 'A', std::vector<BYTE>(400, 9));
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    BYTE* bytes = nullptr;
    int count = 0;
    // Upload Begin cut before its length digits.
    m_plc->TruncateNextReply(24);
    EXPECT_EQ(m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 2, eCOMMZel_BLOCK_STATUS_ACTIVE, &bytes, &count),
              eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(bytes, nullptr);
    // Upload Begin announces 4 bytes; the first segment then claims 900 in a 20-byte reply.
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    m_plc->QueueReply(
        {0x32, 3, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0, 0x1D, 0, 0, 0, 0, 0, 0, 0, 0, 0, '0', '0', '0', '0', '0', '4'});
    m_plc->QueueReply({0x32, 3, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0x1E, 0, 0x03, 0x84, 0x00, 0xFB, 1, 2});
    EXPECT_EQ(m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 2, eCOMMZel_BLOCK_STATUS_ACTIVE, &bytes, &count),
              eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(bytes, nullptr);
    // A segment that says "more" but carries nothing would keep the server asking forever.
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    m_plc->QueueReply(
        {0x32, 3, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0, 0x1D, 0, 0, 0, 0, 0, 0, 0, 0, 0, '0', '0', '0', '0', '0', '4'});
    m_plc->QueueReply({0x32, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0x1E, 1, 0x00, 0x00, 0x00, 0xFB});
    EXPECT_EQ(m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 2, eCOMMZel_BLOCK_STATUS_ACTIVE, &bytes, &count),
              eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(bytes, nullptr);
}

// The length Upload Begin announces is the controller's word only: the block is what the
// segments bring, whether that is more than announced, less, or with nothing announced.
TEST_F(ReplyCheck, UploadTakesWhatTheSegmentsBringWhateverLengthWasAnnounced)
{
    struct Case
    {
        const char* announced;
        std::vector<int> segments;
    };
    const Case cases[] = {
        {"000004", {200, 200, 150}}, // grows past what was announced, more than once
        {"000550", {200, 200, 150}}, // as announced
        {"999999", {10}},            // far less than announced
        {"000000", {1, 0}},          // nothing announced; the last segment empty
    };
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.announced);
        std::vector<BYTE> begin = {0x32, 3, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0, 0x1D, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        begin.insert(begin.end(), c.announced, c.announced + 6);
        m_plc->QueueReply(begin);
        std::vector<BYTE> expected;
        for (size_t i = 0; i < c.segments.size(); ++i)
        {
            const int n = c.segments[i];
            const BYTE more = i + 1 < c.segments.size() ? 1 : 0;
            // Parameters 0x1E and "more"; data: its length, then the bytes.
            std::vector<BYTE> reply = {0x32, 3, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0x1E, more, 0, 0, 0x00, 0xFB};
            reply[8] = static_cast<BYTE>((n + 4) >> 8);
            reply[9] = static_cast<BYTE>(n + 4);
            reply[14] = static_cast<BYTE>(n >> 8);
            reply[15] = static_cast<BYTE>(n);
            for (int b = 0; b < n; ++b)
                reply.push_back(static_cast<BYTE>(expected.size() + b));
            expected.insert(expected.end(), reply.begin() + 18, reply.end());
            m_plc->QueueReply(reply);
        }
        m_plc->QueueReply({0x32, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0x1F});
        BYTE* bytes = nullptr;
        int count = -1;
        ASSERT_EQ(
            m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 2, eCOMMZel_BLOCK_STATUS_ACTIVE, &bytes, &count),
            S_OK);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + count), expected);
        CoTaskMemFree(bytes);
        m_plc->ClearQueuedReplies();
    }
}

TEST_F(ReplyCheck, GatherLengthShorterThanItsHeadGivesNoData)
{
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    CComPtr<ICommZelL7NonPublic> nonPublic;
    ASSERT_EQ(m_server->QueryInterface(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&nonPublic)), S_OK);
    // The first gather answer announces 3 data bytes: fewer than its 4-byte head. The
    // server takes none instead of a negative count.
    m_plc->QueueReply({0x32, 7,  0, 0, 0, 1, 0, 12,   0,    7,    0,    1, 0x12, 8, 0x12,
                       0x88, 17, 0, 0, 0, 0, 0, 0xFF, 0x09, 0x00, 0x03, 0, 0,    0});
    BYTE* bytes = nullptr;
    int count = -1;
    ASSERT_EQ(nonPublic->GatherExecutionStatus(m_dest, &bytes, &count), S_OK);
    EXPECT_EQ(count, 4); // the head without data (bytes 24..27) and no data
    CoTaskMemFree(bytes);
    // A directory 2 answer counting more entries than it carries.
    m_plc->QueueReply({0x32, 7, 0, 0, 0, 1, 0, 12,   0,    8,    0,    1, 0x12, 8,    0x12,
                       0x83, 2, 0, 0, 0, 0, 0, 0xFF, 0x09, 0x00, 0x40, 0, 1,    0x22, 5});
    sCOMMZel_DIR2_DATA* list = nullptr;
    int entries = -1;
    EXPECT_EQ(m_server->Directory2(m_dest, eCOMMZel_BLOCK_TYPE_OB, &list, &entries), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(entries, 0);
}

} // namespace
