// The archive conventions: counted texts and counts, object tags, and refusal of short or
// oversized input.
#include <Hostbridge/host/HbArchive.h>

#include <gtest/gtest.h>

namespace
{

TEST(HbArchiveTest, TextsAndCountsUseTheFrameworkEncoding)
{
    HbArchive out;
    out.WriteString("abc");
    out.WriteString(std::string(300, 'x'));
    out.WriteCount(5);
    out.WriteCount(70000);
    const std::string& bytes = out.Bytes();
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03"
                                              "abc"));
    EXPECT_EQ(bytes.substr(4, 3), std::string("\xFF\x2C\x01", 3));
    HbArchive in(bytes);
    EXPECT_EQ(in.ReadString(), "abc");
    EXPECT_EQ(in.ReadString().size(), 300u);
    EXPECT_EQ(in.ReadCount(0), 5u);
    EXPECT_EQ(in.ReadCount(0), 70000u);
}

TEST(HbArchiveTest, ShortAndOversizedInputIsRefused)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut word", std::string("\x01", 1)},
        {"text longer than input", std::string("\x05"
                                               "ab",
                                               3)},
        {"count larger than input", std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6)},
        {"unknown class", std::string("\xFF\xFF\x01\x00\x03\x00"
                                      "Foo",
                                      9)},
        {"class index never seen", std::string("\x05\x80", 2)},
        {"object reference", std::string("\x05\x00", 2)},
    };
    for (const Case& c : cases)
    {
        HbArchive in(c.bytes);
        EXPECT_THROW(
            {
                if (std::string(c.what).find("count") != std::string::npos)
                    in.ReadCount(1);
                else if (std::string(c.what).find("text") != std::string::npos)
                    in.ReadString();
                else if (std::string(c.what) == "cut word")
                    in.ReadWord();
                else
                    in.ReadObject();
            },
            HbArchiveError)
            << c.what;
    }
}

} // namespace
