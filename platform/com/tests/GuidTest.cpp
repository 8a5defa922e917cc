// GUID text forms: round trips, case, rejects, and new GUIDs.
#include "com/ComApi.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Checks that GUID text survives conversion in both directions and that generated GUIDs have the
// right shape. The tests lean on one constant, kSample, parsed at compile time by ZelGuidLiteral;
// the runtime parser, the writer and the wide functions are then compared with it. Each test
// stands alone and leaves no state behind.
constexpr GUID kSample = ZelGuidLiteral("{878C4920-3721-4773-A384-51A99B4B99C6}");

TEST(GuidText, WritesUpperCaseBracedForm)
{
    EXPECT_EQ(ZelGuidToString(kSample), "{878C4920-3721-4773-A384-51A99B4B99C6}");
    EXPECT_EQ(kSample.Data1, 0x878C4920u);
    EXPECT_EQ(kSample.Data2, 0x3721);
    EXPECT_EQ(kSample.Data3, 0x4773);
    // Data4 keeps the last eight bytes in the order they are written: A3 84 from the fourth group,
    // then 51 to C6 from the fifth.
    EXPECT_EQ(kSample.Data4[0], 0xA3);
    EXPECT_EQ(kSample.Data4[7], 0xC6);
    EXPECT_EQ(ZelGuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidText, ReadsEitherCaseAndRoundTrips)
{
    GUID g{};
    ASSERT_TRUE(ZelGuidFromString("{2a513b1c-c0f1-4c8c-8a9c-d44dcb8f840e}", &g));
    EXPECT_EQ(ZelGuidToString(g), "{2A513B1C-C0F1-4C8C-8A9C-D44DCB8F840E}");
    ASSERT_TRUE(ZelGuidFromString(ZelGuidToString(kSample), &g));
    EXPECT_EQ(g, kSample);
    constexpr GUID mixed = ZelGuidLiteral("{2A513B1C-C0F1-4c8c-8A9C-D44DCB8F840E}");
    // The literal form also takes text without braces, which ZelGuidFromString refuses in the next
    // test.
    EXPECT_EQ(g = mixed, ZelGuidLiteral("2a513b1c-c0f1-4c8c-8a9c-d44dcb8f840e"));
}

TEST(GuidText, RejectsMalformedText)
{
    const char* const bad[] = {
        "",
        "878C4920-3721-4773-A384-51A99B4B99C6",    // no braces
        "{878C4920-3721-4773-A384-51A99B4B99C}",   // short
        "{878C4920-3721-4773-A384-51A99B4B99C6 }", // extra character
        "{878C4920-3721-4773-A384-51A99B4B99CG}",  // not hex
        "{878C4920+3721-4773-A384-51A99B4B99C6}",  // wrong separator
        "{878C49203-721-4773-A384-51A99B4B99C6}",  // dash moved
        "(878C4920-3721-4773-A384-51A99B4B99C6)",  // wrong brackets
        "{878C4920-3721-4773-A384-51A99B4B99C6",   // unclosed
        "{ 78C4920-3721-4773-A384-51A99B4B99C6}",  // blank
    };
    for (const char* text : bad)
    {
        GUID g = kSample;
        EXPECT_FALSE(ZelGuidFromString(text, &g)) << text;
    }
    EXPECT_FALSE(ZelGuidFromString("{878C4920-3721-4773-A384-51A99B4B99C6}", nullptr));
}

TEST(GuidText, WideFunctions)
{
    OLECHAR buffer[39];
    // The text is 38 characters and the terminator makes 39, so a room of 38 is one too few and
    // yields 0, not a cut string.
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
    ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{878C4920-3721-4773-A384-51A99B4B99C6}");

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(buffer, &clsid), S_OK);
    EXPECT_EQ(clsid, kSample);
    IID iid{};
    EXPECT_EQ(IIDFromString(u"{878c4920-3721-4773-a384-51a99b4b99c6}", &iid), S_OK);
    EXPECT_EQ(iid, kSample);

    EXPECT_EQ(CLSIDFromString(u"{878C4920-3721-4773-A384-51A99B4B99C\u00C6}", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"Zelkor.PdPrjFileServer", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
    // The same kind of bad text gives E_INVALIDARG here but CO_E_CLASSSTRING from CLSIDFromString.
    EXPECT_EQ(IIDFromString(u"", &iid), E_INVALIDARG);
}

TEST(GuidText, NewGuidsAreVersion4AndDistinct)
{
    std::set<GUID> seen;
    for (int i = 0; i < 64; ++i)
    {
        GUID g{};
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The top four bits of Data3 hold the version, and the top two bits of Data4[0] hold the
        // variant, so the fourth group starts with 8, 9, A or B.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

} // namespace
