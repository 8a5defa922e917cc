// Tests of the event log as compilers, downloads and the output window use it.
#include <Eventkeep/Eventkeep.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// The low 16 bits of a code are what the message shows in decimal: 0x0101 gives E257, 0x0102 gives
// E258, 0x0103 gives E259 and 0x0199 gives E409. The cast is needed because these values exceed
// the positive range of the signed 32-bit LONG.
constexpr LONG kBadOperand = static_cast<LONG>(0xA0000101);
constexpr LONG kTooBig = static_cast<LONG>(0xA0000102);
constexpr LONG kHostile = static_cast<LONG>(0xA0000103);
constexpr LONG kNoText = static_cast<LONG>(0xA0000199);

// Only the offset varies. The fixed GUID is not null, so an id made here always differs from the
// default id that ExpectDefaultId looks for.
Pd_ID Pou(WORD offset)
{
    return Pd_ID(PD_IDTYPE_SBR, offset, PD_PROT_UNPROTECTED, GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
}

// Owns a copy of the message, so it stays valid after TakeAll has cleared the log.
struct Event
{
    std::string text;
    EVENT_PATH_UNION path;
};

// What the output window does: take every event in order, then clear the log.
std::vector<Event> TakeAll()
{
    // Starting at -1 means a count that was never written gives no loop passes and an empty list,
    // which the size checks of the tests then catch.
    int count = -1;
    EXPECT_EQ(LOG_GetNumEvents(&count), 0u);
    std::vector<Event> events;
    for (int i = 0; i < count; ++i)
    {
        char buffer[EVENT_TEXT_BUFFER_SIZE];
        Event event;
        EXPECT_EQ(LOG_GetEventAt(i, buffer, &event.path), 0u);
        // The copy ends at the terminating zero, so the call must have written one; the buffer
        // itself is not initialised.
        event.text = buffer;
        events.push_back(event);
    }
    EXPECT_EQ(LOG_ClearEvents(), 0u);
    return events;
}

// A location that an event does not use must still hold this id, so the tests can prove that a
// sender filled its own location and left the others alone.
void ExpectDefaultId(const Pd_ID& id)
{
    EXPECT_EQ(id.type, 0);
    EXPECT_EQ(id.offset, 0);
    EXPECT_EQ(id.protection, 1u);
    EXPECT_EQ(id.guid, GUID_NULL);
}

// The log is shared by the whole process, with no handle to separate users. Clearing it on both
// sides keeps a test independent of events left by another, even one that stopped at a failed
// ASSERT before TakeAll.
class EventkeepTest : public ::testing::Test
{
protected:
    void SetUp() override { LOG_ClearEvents(); }
    void TearDown() override { LOG_ClearEvents(); }
};

TEST_F(EventkeepTest, CompileOfALadderUnitListsItsEventsInOrder)
{
    // A compile run as the main frame drives it: a start line, errors, a summary.
    LOG_SendInfo("Compiling...");
    // Row and column 255 name the whole network, so the text has no R or C part; row and column 0
    // in the next call are a real cell, shown as R1 C1.
    LOG_SendLADEvent(kBadOperand, Pou(3), 4, 255, 255, -1);
    LOG_SendLADEvent(kBadOperand, Pou(3), 4, 0, 0, -1);
    // Item 0 is the first operand and adds "I1" to the text, while -1 adds nothing.
    LOG_SendFBDEvent(kBadOperand, Pou(3), 0, 2, 1, 0);
    // An empty text still makes an event; only a null one logs nothing.
    LOG_SendInfo("");

    std::vector<Event> events = TakeAll();
    // ASSERT ends the test here on a wrong size, since the indexing below would otherwise read
    // past the vector.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].text, "Compiling...");
    EXPECT_EQ(events[0].path.pathType, static_cast<DWORD>(EVENT_PATH_NONE));
    EXPECT_EQ(events[0].path.status, 0);
    ExpectDefaultId(events[0].path.ladFbd.pouId);
    ExpectDefaultId(events[0].path.stl.pouId);
    ExpectDefaultId(events[0].path.db.dbId);
    ExpectDefaultId(events[0].path.other2.id);

    EXPECT_EQ(events[1].text, "N5 E257:bad operand");
    EXPECT_EQ(events[1].path.pathType, static_cast<DWORD>(EVENT_PATH_LAD));
    EXPECT_EQ(events[1].path.status, kBadOperand);
    EXPECT_EQ(events[1].path.ladFbd.depth, EVENT_DEPTH_NETWORK);
    EXPECT_EQ(events[1].path.ladFbd.network, 4);
    EXPECT_EQ(events[1].path.ladFbd.row, 255);
    EXPECT_EQ(events[1].path.ladFbd.pouId.offset, 3);
    EXPECT_EQ(events[1].path.ladFbd.pouId.guid, Pou(3).guid);

    EXPECT_EQ(events[2].text, "N5 R1 C1 E257:bad operand");
    EXPECT_EQ(events[2].path.ladFbd.depth, EVENT_DEPTH_CELL);

    EXPECT_EQ(events[3].text, "N1 R3 C2 E257:I1 bad operand");
    EXPECT_EQ(events[3].path.pathType, static_cast<DWORD>(EVENT_PATH_FBD));
    EXPECT_EQ(events[3].path.ladFbd.column, 1);

    EXPECT_EQ(events[4].text, "");
    // TakeAll has already cleared the log; the -1 shows that the 0 expected below was really
    // written by the call.
    int count = -1;
    LOG_GetNumEvents(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(EventkeepTest, StatementListAndDataBlockEvents)
{
    LOG_SendSTLEvent(kBadOperand, Pou(1), 2, 9, -1);
    LOG_SendSTLEvent(kBadOperand, Pou(1), 2, 9, 1);
    // The name carries a %s on purpose: it must come out unchanged.
    LOG_SendDBEvent(kBadOperand, Pd_ID(5000, 0, PD_PROT_UNPROTECTED, GUID_NULL), CString("DB%s1"), 0, -1);
    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].text, "N3 L10 E257:bad operand");
    EXPECT_EQ(events[0].path.pathType, static_cast<DWORD>(EVENT_PATH_STL));
    EXPECT_EQ(events[0].path.stl.network, 2);
    EXPECT_EQ(events[0].path.stl.line, 9u);
    EXPECT_EQ(events[0].path.stl.pouId.offset, 1);
    ExpectDefaultId(events[0].path.ladFbd.pouId);
    EXPECT_EQ(events[1].text, "N3 L10 E257:I2 bad operand");
    // The data block's name is a value, never a format.
    EXPECT_EQ(events[2].text, "DB DB%s1 L1 E257:bad operand");
    EXPECT_EQ(events[2].path.pathType, static_cast<DWORD>(EVENT_PATH_DATA_BLOCK));
    EXPECT_EQ(events[2].path.db.dbId.type, 5000);
}

TEST_F(EventkeepTest, CodeTextsAreInsertedAsTheyStandAndMissingOnesShowTheFallback)
{
    // A compile event inserts the code's text without filling it, so %s and %d survive; run-mode
    // edit and system-block events fill the same texts with a value.
    LOG_SendLADEvent(kHostile, Pou(0), 0, 255, 255, -1);
    LOG_SendLADEvent(kTooBig, Pou(0), 0, 255, 255, -1);
    LOG_SendLADEvent(kNoText, Pou(0), 0, 255, 255, -1);
    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].text, "N1 E259:%s%s%n");
    EXPECT_EQ(events[1].text, "N1 E258:value %d too big");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the fallback wording open.
    EXPECT_EQ(events[2].text.rfind("N1 E409:Translation Required!", 0), 0u) << events[2].text;
}

TEST_F(EventkeepTest, DownloadEventsAndTheirNames)
{
    LOG_SendLADDownloadEvent(kBadOperand, 7, Pou(2), "SBR_%n", 3);
    LOG_SendFBDDownloadEvent(kBadOperand, 7, Pou(2), nullptr, 3);
    LOG_SendSTLDownloadEvent(kBadOperand, 8, Pou(2), "MAIN", 0, 4);
    LOG_SendSTLDownloadEvent(kBadOperand, 8, Pou(2), nullptr, 0, 4);
    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 2u); // the null names logged nothing
    // The frame's own %n and %p stay as written, and its last %s has no argument left.
    EXPECT_EQ(events[0].text, "D7 [SBR_%n/4]: bad operand %n %p %s");
    EXPECT_EQ(events[0].path.ladFbd.depth, EVENT_DEPTH_NETWORK);
    // Row and column are 0 here, not 255 as in a compile event for a whole network, so depth is
    // what tells the two kinds of location apart.
    EXPECT_EQ(events[0].path.ladFbd.row, 0);
    EXPECT_EQ(events[0].path.ladFbd.column, 0);
    EXPECT_EQ(events[0].path.ladFbd.network, 3);
    EXPECT_EQ(events[1].text, "D8 [MAIN/1/5]: bad operand %n %p %s");
    EXPECT_EQ(events[1].path.pathType, static_cast<DWORD>(EVENT_PATH_STL));
    EXPECT_EQ(events[1].path.stl.line, 4u);
}

TEST_F(EventkeepTest, RunModeEditEventsFillTheCodeTextWithTheValue)
{
    // Value 300 replaces the %d of the code's text; row 1 and column 2 count from 0 and show as R2
    // C3.
    LOG_SendLADRMEEvent(kTooBig, Pou(1), "OB1", 0, 1, 2, 300);
    LOG_SendFBDRMEEvent(kTooBig, Pou(1), nullptr, 0, 1, 2, 300);
    LOG_SendSTLRMEEvent(kHostile, Pou(1), "OB1", 5, 6, 1);
    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "RME OB1 N1 R2 C3 E258:value 300 too big");
    EXPECT_EQ(events[0].path.ladFbd.depth, EVENT_DEPTH_CELL);
    // A code text used as a frame is filled with checks: its second %s and %n stay.
    EXPECT_EQ(events[1].text, "RME OB1 N6 L7 E259:1%s%n");
    EXPECT_EQ(events[1].path.pathType, static_cast<DWORD>(EVENT_PATH_STL));
    EXPECT_EQ(events[1].path.stl.network, 5);
    EXPECT_EQ(events[1].path.stl.line, 6u);
}

TEST_F(EventkeepTest, SystemBlockEventsByClass)
{
    LOG_SendSDBEvent(LOG_EVENT_CLASS_ERROR, kTooBig, 4);
    LOG_SendSDBEvent(LOG_EVENT_CLASS_WARNING, kTooBig, 5);
    // Class 3 has no enumerator, but the enum's underlying type is fixed as int, so the cast is
    // well defined. The event is still counted, with an empty message.
    LOG_SendSDBEvent(static_cast<LOG_EVENT_CLASS>(3), kTooBig, 6);
    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].text, "F258 value 4 too big");
    EXPECT_EQ(events[0].path.pathType, static_cast<DWORD>(EVENT_PATH_NONE));
    EXPECT_EQ(events[0].path.status, kTooBig);
    EXPECT_EQ(events[1].text, "W258 value 5 too big");
    EXPECT_EQ(events[2].text, "");
}

TEST_F(EventkeepTest, ReadingIsBoundedAndOutOfRangeCopiesNothing)
{
    const std::string longText(300, 'x');
    LOG_SendInfo(longText.c_str());
    LOG_SendInfo(nullptr);
    int count = 0;
    LOG_GetNumEvents(&count);
    ASSERT_EQ(count, 1);

    // The 8 extra bytes keep their '#' unless the call writes past its 256: 255 characters fill 0
    // to 254, the zero goes to 255, and index 256 must be untouched.
    char buffer[EVENT_TEXT_BUFFER_SIZE + 8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(LOG_GetEventAt(0, buffer, nullptr), 0u);
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    EXPECT_EQ(buffer[256], '#');

    EVENT_PATH_UNION path;
    path.status = 42;
    std::memset(buffer, '#', sizeof(buffer));
    // With one event logged, 1 is the first index past the end and -1 lies below the range. Both
    // return 0 like a success, so only the unchanged '#' and 42 show that nothing was copied.
    EXPECT_EQ(LOG_GetEventAt(1, buffer, &path), 0u);
    EXPECT_EQ(LOG_GetEventAt(-1, buffer, &path), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(path.status, 42);
    EXPECT_EQ(LOG_DumpEvents(), 0u);
}

// Reads the count without clearing, unlike TakeAll, so it can be called between truncations.
int Count()
{
    int count = 0;
    LOG_GetNumEvents(&count);
    return count;
}

TEST_F(EventkeepTest, TruncateKeepsOnlyTheEarlierEvents)
{
    LOG_SendInfo("first");
    LOG_SendInfo("second");
    LOG_SendInfo("third");
    // A count above the 3 events held, or a negative one, drops nothing; 1 then drops "second" and
    // "third".
    EXPECT_EQ(LOG_TruncateEvents(5), 0u);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(LOG_TruncateEvents(-1), 0u);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(LOG_TruncateEvents(1), 0u);
    EXPECT_EQ(Count(), 1);
    char text[EVENT_TEXT_BUFFER_SIZE] = {};
    LOG_GetEventAt(0, text, nullptr);
    EXPECT_STREQ(text, "first");
}

} // namespace
