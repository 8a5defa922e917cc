// The dialog manager: options by dialog id with their refusals, the clear that the clear
// options start, and buffers that carry their capacity.
#include <Datawarden/PdDialogMgr.h>

#include "DocumentFixture.h"
#include "PdStatusLoopFakes.h"

#include <gtest/gtest.h>

namespace
{

using namespace statustest;

TEST(PdDialogMgrTest, OptionsAreRefusedByIdPointerAndCapacity)
{
    PdDialogMgr mgr;
    WORD size = 0;
    LONG scans = 0;
    ASSERT_EQ(mgr.GetDialogOptions(DIALOG_ID_SCANS, &size, &scans, sizeof(scans)), 0);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_2, &size, &scans, sizeof(scans)), SC_DLG_NO_OPTIONS);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_COUNT, &size, &scans, sizeof(scans)), SC_DLG_ID_RANGE);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_SCANS, &size, nullptr, 0), SC_DLG_NULL_POINTER);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_SCANS, nullptr, &scans, sizeof(scans)), SC_DLG_NULL_POINTER);

    // A buffer too small for the record of the id is never written.
    BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_3, &size, small, sizeof(small)), SC_DLG_BUFFER_SMALL);
    EXPECT_EQ(small[0], 0xEE);
    EXPECT_EQ(mgr.SetDialogOptions("", DIALOG_ID_3, small, sizeof(small)), SC_DLG_BUFFER_SMALL);

    scans = 5;
    ASSERT_EQ(mgr.SetDialogOptions("", DIALOG_ID_SCANS, &scans, sizeof(scans)), 0);
    PdDialogMgr copy(mgr);
    LONG back = 0;
    ASSERT_EQ(copy.GetDialogOptions(DIALOG_ID_SCANS, &size, &back, sizeof(back)), 0);
    EXPECT_EQ(back, 5);

    DLG7_OPTIONS seven;
    ASSERT_EQ(mgr.GetDialogOptions(DIALOG_ID_7, &size, &seven, sizeof(seven)), 0);
    EXPECT_EQ(size, 128);
    EXPECT_EQ(seven.aValues[0], 2);
    EXPECT_EQ(seven.id.type, 1000);
}

class DialogProjectTest : public doctest::DocumentTest
{
protected:
    ScopedController m_Plc;
};

TEST_F(DialogProjectTest, TheClearOptionsClearWhatTheirFlagsSay)
{
    struct Case
    {
        LONG program, data, system;
        std::vector<std::pair<LONG, LONG>> clears;
    };
    const Case cases[] = {
        {1, 1, 1, {{0, 1}}},
        {0, 1, 1, {{10, 1}, {11, 0}}},
        {1, 0, 0, {{8, 1}}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        m_Plc->clears.clear();
        PdDialogMgr mgr;
        CLEAR_DLG_OPTIONS options;
        options.bClearProgram = c.program;
        options.bClearData = c.data;
        options.bClearSystem = c.system;
        EXPECT_EQ(mgr.SetDialogOptions("", DIALOG_ID_CLEAR, &options, sizeof(options)), 0);
        EXPECT_EQ(m_Plc->clears, c.clears) << c.program << c.data << c.system;
    }
}

TEST_F(DialogProjectTest, BlocksAndPasswordsRespectTheirBuffers)
{
    PdDialogMgr mgr;
    PdNetworkInfo dest;
    m_Plc->block = {1, 2, 3, 4, 5, 6};
    BYTE buffer[8] = {};
    int bytes = 0;
    ASSERT_EQ(mgr.UploadBlock(dest, 8, 1, 0, buffer, sizeof(buffer), bytes), 0);
    EXPECT_EQ(bytes, 6);
    EXPECT_EQ(buffer[5], 6);

    BYTE tight[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(mgr.UploadBlock(dest, 8, 1, 0, tight, sizeof(tight), bytes), SC_DLG_BUFFER_SMALL);
    EXPECT_EQ(bytes, 6) << "the size needed is still told";
    EXPECT_EQ(tight[0], 0xEE);

    ASSERT_EQ(mgr.Authorize(dest, "abc"), 0);
    const std::vector<char> padded{'a', 'b', 'c', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m_Plc->password, padded);
}

} // namespace
