// Tests of the checked filling of message frames.
#include <Eventkeep/CEventFrame.h>

#include <gtest/gtest.h>

namespace
{

TEST(CEventFrameTest, FillsPlaceholdersInOrder)
{
    struct Case
    {
        const char* frame;
        CString expected;
    };
    // Arguments: 7, "abc", 0xA0000101 as unsigned.
    const Case cases[] = {
        {"N%d %s E%u", "N7 abc E2684354817"},
        {"%05d|%-4s|%x", "00007|abc |a0000101"},
        {"%X%%", "7%"},
        {"%s %d %d", "7 abc 2684354817"}, // mismatched kinds: shown as they are
        {"%c", "\x07"},
        {"%ld %hs %llu", "7 abc 2684354817"}, // length letters are read and ignored
        {"plain", "plain"},
        {"%d %d %d %d", "7 abc 2684354817 %d"}, // no argument left: kept as written
        {"%n %p %f %", "%n %p %f %"},           // never filled
        {"%.2s", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEventFrame::Fill(c.frame, {7, "abc", 0xA0000101u}), c.expected) << c.frame;
}

TEST(CEventFrameTest, WidthsAreBounded)
{
    CString text = CEventFrame::Fill("%999999999d", {1});
    EXPECT_EQ(text.GetLength(), 1024);
}

TEST(CEventFrameTest, ArgumentTextIsNeverAFormat)
{
    EXPECT_EQ(CEventFrame::Fill("<%s>", {"%s%n%d"}), CString("<%s%n%d>"));
    EXPECT_EQ(CEventFrame::Fill("%s", {static_cast<LPCSTR>(nullptr)}), CString(""));
}

} // namespace
