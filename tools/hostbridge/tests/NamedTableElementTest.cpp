// Table elements: attribute reads and writes with their rules, the host's time stamps, and the
// stored record for both schemas.
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>

#include "testing/TempDir.h"

#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Checks how table elements and stations behave through the calls other code makes on them. The
// fixture declares the attributes on a fresh element for each test, so no test sees the writes of
// another. The station tests write an object into an HbArchive and read it back from the bytes;
// the schema comes from the shared HbDocumentKind, which they set back to 1. The last tests cover
// the text form of host time stamps and the start state of the attribute descriptors.
class NamedTableElementTest : public ::testing::Test
{
protected:
    void SetUp() override { m_element.DeclareAttributes(); }
    NamedTableElement m_element;
};

// The size follows from the declared attributes: ten at 64 give 640, and with 52 and 336 the sum
// is 1028. Another attribute in DeclareAttributes changes the number expected here.
TEST_F(NamedTableElementTest, SizeIsComputedFromTheTables)
{
    LONG size = 0;
    ASSERT_EQ(m_element.GetLongAttribute(kAttrSize, size), 0);
    // Four texts, two time stamps and four longs at 64, one byte at 52, base 336.
    EXPECT_EQ(size, 64 * 10 + 52 + 336);
}

TEST_F(NamedTableElementTest, WriteRuleTracksChangesAndPrevious)
{
    ASSERT_EQ(m_element.SetLongAttribute(kAttrTag, 1, 0), 0); // unchanged value
    ASSERT_EQ(m_element.SetLongAttribute(kAttrTag, 5, 0), 0);
    // Writing 5 twice must not make 5 the value to go back to: the reset below has to return 1,
    // from before the first change.
    ASSERT_EQ(m_element.SetLongAttribute(kAttrTag, 5, 0), 0);
    LONG tag = 0;
    ASSERT_EQ(m_element.GetLongAttribute(kAttrTag, tag), 0);
    EXPECT_EQ(tag, 5);
    ASSERT_EQ(m_element.ResetLongAttribute(kAttrTag), 0);
    ASSERT_EQ(m_element.GetLongAttribute(kAttrTag, tag), 0);
    EXPECT_EQ(tag, 1);
}

TEST_F(NamedTableElementTest, MergeAddsWhatTheDestinationLacksAndTakesTheVersion)
{
    NamedTableElement older;
    older.DeclareLong(HbLongAttribute::Declare(kAttrTag, "Tag", true, 5, 0, 100, true));
    older.DeclareLong(HbLongAttribute::Declare(kAttrVersion, "Version", true, 1, 0, 100, true));
    ASSERT_EQ(m_element.SetLongAttribute(kAttrVersion, 4, 0), 0);
    m_element.m_exchange[0].push_back({{1, 2, 3, 4}});
    // The first element is the source and the second the destination, so the checks that follow
    // look at older.
    NamedTableElement::MergeAttributes(m_element, older);
    EXPECT_EQ(older.AttributeCount(), m_element.AttributeCount());
    LONG value = 0;
    ASSERT_EQ(older.GetLongAttribute(kAttrTag, value), 0);
    EXPECT_EQ(value, 5); // kept
    ASSERT_EQ(older.GetLongAttribute(kAttrVersion, value), 0);
    EXPECT_EQ(value, 4); // taken over
    EXPECT_EQ(older.GetName(), "NewName");
    EXPECT_EQ(older.m_exchange[0].size(), 1u);
}

TEST_F(NamedTableElementTest, ChecksAndMissingAttributes)
{
    struct Case
    {
        const char* what;
        LONG result;
    };
    m_element.m_changeEnable = 0;
    // The calls run while the array is built, from top to bottom. The name is first refused and
    // then written with the force argument 1, which passes the change check; that is why it reads
    // A at the end.
    const Case cases[] = {
        {"name without change enable", m_element.SetStringAttribute(kAttrObjName, "A", 0)},
        {"forced name", m_element.SetStringAttribute(kAttrObjName, "A", 1)},
        {"long without change enable", m_element.SetLongAttribute(kAttrTag, 3, 0)},
        {"init byte out of range", m_element.InitByteAttribute(kAttrChangeEnable, 2)},
        {"init long unknown", m_element.InitLongAttribute(0x7777, 1)},
    };
    const LONG expected[] = {kHbRefused, 0, kHbRefused, kHbOutOfRange, kHbNoAttribute};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;
    // The start value 9 shows that the read really wrote its output. The result is 1 because the
    // refused init to 2 left the attribute alone, and because clearing the field m_changeEnable
    // does not touch the attribute.
    BYTE enable = 9;
    ASSERT_EQ(m_element.GetByteAttribute(kAttrChangeEnable, enable), 0);
    EXPECT_EQ(enable, 1);
    SHORT bus = 0;
    EXPECT_EQ(m_element.GetShortAttribute(0x8AD, bus), kHbNoAttribute);
    EXPECT_EQ(m_element.GetName(), "A");
}

TEST_F(NamedTableElementTest, BusParametersComeFromTheRateTheElementNames)
{
    zeltest::ScopedRegistry registry;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\NTOBJX\\NETZE\\Sulvic\\BUSPARAMETER", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char* rate2 = "10,20,30,40,50,60,70,80,90,100";
    // The length counts the closing zero: 30 characters and 1 make 31.
    RegSetValueExA(key, "BAUDRATE2", 0, REG_SZ, reinterpret_cast<const BYTE*>(rate2), 31);
    const DWORD number = 5;
    RegSetValueExA(key, "BAUDRATE3", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);

    SHORT value = 0;
    EXPECT_EQ(m_element.GetShortAttribute(0x8AD, value), kHbNoAttribute); // no rate byte
    // Rate byte 3 must lead to BAUDRATE2, the number in the value name being one lower than the
    // byte. From that text 0x8AD takes the fourth number, 40, 0x8AE the third, 30, and 0x8AF the
    // second, 20.
    m_element.DeclareByte(HbByteAttribute::Declare(0x89C, "rate", true, 3, 0, 10, true));
    struct Case
    {
        LONG id;
        LONG result;
        SHORT value;
    };
    for (const Case& c : {Case{0x8AD, 0, 40}, Case{0x8AE, 0, 30}, Case{0x8AF, 0, 20}, Case{0x8B0, kHbNoAttribute, 0}})
    {
        value = 0;
        EXPECT_EQ(m_element.GetShortAttribute(c.id, value), c.result) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
    // A number where a text is expected is no parameter set.
    ASSERT_EQ(m_element.InitByteAttribute(0x89C, 4), 0);
    EXPECT_EQ(m_element.GetShortAttribute(0x8AD, value), kHbNoAttribute);
}

TEST_F(NamedTableElementTest, TimeStampsCrossInTheHostForm)
{
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv; after that, old
    // only tells whether the variable existed.
    const std::string saved = old != nullptr ? old : "";
    // With the zone at UTC, a conversion through local time gives the same clock time as timegm.
    // The tzset call makes the new zone take effect.
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 29;
    when.tm_hour = 13;
    when.tm_min = 5;
    when.tm_sec = 7;
    BYTE host[6] = {};
    HbTimeToHost(timegm(&when), host);
    // The first four bytes are the milliseconds since midnight, high byte first: 13:05:07 is 47107
    // seconds, so 47107000 or 0x02CECBB8. The last two are the days since 1 January 1984: 40 years
    // are 14610 days, 59 more reach 29 February, and 14669 is 0x394D.
    const BYTE expected[6] = {0x02, 0xCE, 0xCB, 0xB8, 0x39, 0x4D};
    EXPECT_EQ(std::vector<BYTE>(host, host + 6), std::vector<BYTE>(expected, expected + 6));
    ASSERT_EQ(m_element.SetTimestampAttribute(kAttrCreationTime, expected), 0);
    BYTE back[6] = {};
    ASSERT_EQ(m_element.GetTimestampAttribute(kAttrCreationTime, back), 0);
    EXPECT_EQ(std::vector<BYTE>(back, back + 6), std::vector<BYTE>(expected, expected + 6));
    if (old != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(StationRecordTest, RecordsRoundTripInBothSchemas)
{
    HbRegisterStationClasses();
    for (int kind : {0, 2})
    {
        std::unique_ptr<StationV0> station = HbCreateStation(kTypeFremdStation, "Mixer 1");
        station->m_linkBlock = 1536;
        station->m_words = {7, 8};
        station->m_exchange[1].push_back({{1, 2, 3, 4}});
        CRoutingTableEntry routing;
        for (int i = 0; i < 7; ++i)
            routing.words[i] = i + 1;
        station->m_routing.push_back(routing);
        ASSERT_EQ(station->SetLongAttribute(kAttrTag, 42, 0), 0);

        // Writer and reader both run under this kind, so it is set before WriteObject and stays
        // until ReadObject has returned.
        HbDocumentKind() = kind;
        HbArchive out;
        out.WriteObject(station.get());
        HbArchive in(out.Bytes());
        std::unique_ptr<HbPersistent> object = in.ReadObject();
        // Nothing left over means the reader consumed just what the writer produced; a field
        // written but not read would show here even if the values matched.
        EXPECT_EQ(in.Remaining(), 0u) << kind;
        auto* back = dynamic_cast<FremdStation*>(object.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetName(), "Mixer 1");
        LONG tag = 0;
        EXPECT_EQ(back->GetLongAttribute(kAttrTag, tag), 0);
        EXPECT_EQ(tag, 42);
        EXPECT_EQ(back->m_words, station->m_words);
        EXPECT_EQ(back->m_exchange[1].size(), 1u);
        std::string typeName;
        EXPECT_EQ(back->GetStringAttribute(kAttrObjectTypeName, typeName), 0);
        EXPECT_EQ(typeName, "TESSALY Zel Station");
        if (kind == 0)
        {
            // Schema 1 keeps no link block and no routing list.
            EXPECT_EQ(back->m_linkBlock, 0u);
            EXPECT_TRUE(back->m_routing.empty());
            continue;
        }
        EXPECT_EQ(back->m_linkBlock, 1536u);
        ASSERT_EQ(back->m_routing.size(), 1u);
        // Words 3 and 6 are not stored.
        const LONG expected[7] = {1, 2, 0, 4, 5, 0, 7};
        EXPECT_EQ(std::vector<LONG>(back->m_routing[0].words, back->m_routing[0].words + 7),
                  std::vector<LONG>(expected, expected + 7));
    }
    HbDocumentKind() = 1;
}

TEST(StationRecordTest, ManyShortTextsAtTheEndReadBack)
{
    // Text attributes with empty texts are the smallest entries a record can hold.
    NamedTableElement element;
    for (LONG id = 1; id <= 3; ++id)
        element.DeclareString(HbStringAttribute::Declare(id, "", true, ""));
    HbRegisterStationClasses();
    HbDocumentKind() = 0;
    HbArchive out;
    out.WriteObject(&element);
    HbArchive in(out.Bytes());
    std::unique_ptr<HbPersistent> object = in.ReadObject();
    // Set back before the checks, so that a failed assertion cannot leave the kind at 0 for later
    // tests.
    HbDocumentKind() = 1;
    auto* back = dynamic_cast<NamedTableElement*>(object.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->AttributeCount(), 3u);
}

// The refusal code is 782. Both kinds of slash, the dot names, a colon, a pipe and the empty name
// are turned away, while inner spaces and digits pass.
TEST(StationRecordTest, NamesThatLeaveTheFolderAreRefused)
{
    std::unique_ptr<StationV0> station = HbCreateStation(kTypeFremdStation, "Mixer");
    for (const char* name : {"..", ".", "a/b", "a\\b", "", "x:y", "a|b"})
        EXPECT_EQ(station->SetName(name), 782) << name;
    EXPECT_EQ(station->SetName("Line 2 Mixer"), 0);
    EXPECT_EQ(station->GetName(), "Line 2 Mixer");
}

TEST(HostDateTimeTextTest, DaysAndMillisecondsAreShownAsDateAndTime)
{
    struct Case
    {
        BYTE bytes[6];
        const char* text;
    };
    // Bytes 0 to 3 hold milliseconds and bytes 4 and 5 the days since 01.01.1984, high byte first.
    // 0x0036EE80 is 3600000, one hour, with day 1. 0x05265818 is 86399000, one second short of a
    // day, and 0x016E is 366. 0x055D4A80 is 90000000, 25 hours, which does not carry into the
    // date.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "01.01.1984   00:00:00"},
        {{0x00, 0x36, 0xEE, 0x80, 0x00, 0x01}, "02.01.1984   01:00:00"},
        // 366 days: 1984 is a leap year; 23:59:59.
        {{0x05, 0x26, 0x58, 0x18, 0x01, 0x6E}, "01.01.1985   23:59:59"},
        // The hours are not limited to a day.
        {{0x05, 0x5D, 0x4A, 0x80, 0x00, 0x00}, "01.01.1984   25:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HbHostDateTimeText(c.bytes), c.text) << c.text;
    BSTR text = nullptr;
    EXPECT_EQ(FormatHostDateTime(cases[1].bytes, &text), 0);
    EXPECT_EQ(ZelBytesFromBstr(text, CP_ACP), "02.01.1984   01:00:00");
    SysFreeString(text);
}

TEST(AttributeDescriptorTest, DeclaringConstructorsSetValuesBoundsAndRangeCheck)
{
    // The numbers are maximum, minimum and start value, unlike HbLongAttribute::Declare above,
    // where the start value comes before minimum and maximum. A swapped order would still compile.
    const CLongAttribute longs(7, "Seven", true, 100, -5, 3);
    EXPECT_EQ(longs.minimum, -5);
    EXPECT_EQ(longs.maximum, 100);
    EXPECT_EQ(longs.current, 3);
    EXPECT_EQ(longs.previous, 3);
    EXPECT_EQ(longs.defaultValue, 3);
    EXPECT_EQ(longs.rangeChecked, 1);
    EXPECT_FALSE(longs.InRange(101));

    const CByteAttribute bytes(101, "Aenderungsfreigabe", false, 1, 0, 1);
    EXPECT_EQ(bytes.writable, 0);
    EXPECT_EQ(bytes.rangeChecked, 1);
    EXPECT_EQ(bytes.maximum, 1);

    const CStringAttribute text(0x1001, "ObjName", true, "NewName");
    EXPECT_EQ(text.rangeChecked, 0);
    EXPECT_EQ(text.current, "NewName");
    EXPECT_EQ(text.minimum, "");

    // Read before the descriptor is built, so that the descriptor's own clock reading is equal or
    // later.
    const LONG before = static_cast<LONG>(std::time(nullptr));
    const CTimestampAttribute stamp(0x1003, "creation  time", true);
    EXPECT_GE(stamp.current, before);
    EXPECT_EQ(stamp.previous, stamp.current);
    EXPECT_EQ(stamp.defaultValue, stamp.current);
    EXPECT_EQ(stamp.minimum, stamp.current);
    EXPECT_EQ(stamp.maximum, stamp.current);
    EXPECT_EQ(stamp.rangeChecked, 0);

    // Every kind is a descriptor with the common write state.
    const CAbstractAttribute& common = text;
    EXPECT_EQ(common.id, 0x1001);
    EXPECT_EQ(common.set, 0);
}

} // namespace
