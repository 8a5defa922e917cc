// BSTR lengths, embedded zeros, null handling and code-page conversion.
#include "com/Bstr.h"

#include "win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Checks the BSTR functions and the CComBSTR holder against the layout callers rely on: a byte
// count in front of the text and a terminator behind it that the count leaves out. Strings made by
// the plain functions are freed by hand in each test, while holders free their own.
TEST(Bstr, LengthsAndTerminator)
{
    BSTR text = SysAllocString(u"Zelkor");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 6u);
    EXPECT_EQ(SysStringByteLen(text), 12u);
    EXPECT_EQ(text[6], 0);
    // The four bytes before the first character hold the length in bytes: 6 characters of 2 bytes
    // give 12.
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, 4);
    EXPECT_EQ(prefix, 12u);
    SysFreeString(text);

    BSTR empty = SysAllocString(u"");
    // An empty source still yields an allocated string, unlike a null source.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    SysFreeString(empty);
}

TEST(Bstr, EmbeddedZerosAndOddByteCounts)
{
    const char16_t withZero[] = {u'a', 0, u'b'};
    BSTR text = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[2], u'b');
    EXPECT_EQ(text[3], 0);
    CComBSTR copy;
    // Detach takes the string from the temporary before it is destroyed, and Attach makes copy its
    // owner.
    copy.Attach(CComBSTR(3, text).Detach());
    EXPECT_EQ(copy.View(), std::u16string_view(withZero, 3));
    SysFreeString(text);

    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // Three bytes hold one whole 2-byte character, so the character count rounds down to 1.
    EXPECT_EQ(SysStringLen(bytes), 1u);
    EXPECT_EQ(reinterpret_cast<const char*>(bytes)[3], 0);
    EXPECT_EQ(reinterpret_cast<const char*>(bytes)[4], 0);
    SysFreeString(bytes);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    // The loop runs to index 4 inclusive to cover the terminator behind the four zeroed
    // characters.
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(zeros[i], 0);
    SysFreeString(zeros);
}

TEST(Bstr, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(ZelBstrFromBytes(static_cast<const char*>(nullptr), CP_ACP), nullptr);
    EXPECT_EQ(ZelBytesFromBstr(nullptr, CP_ACP), "");

    BSTR text = nullptr;
    EXPECT_TRUE(SysReAllocString(&text, u"one"));
    EXPECT_EQ(SysStringLen(text), 3u);
    // Reallocating from the string's own text is safe.
    EXPECT_TRUE(SysReAllocStringLen(&text, text + 1, 2));
    EXPECT_EQ(std::u16string_view(text, SysStringLen(text)), u"ne");
    // A null source leaves the variable null and still counts as success, so nothing is left to
    // free.
    EXPECT_TRUE(SysReAllocString(&text, nullptr));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(Bstr, HolderAndCodePage)
{
    CComBSTR a(u"Motor \u00C4");
    CComBSTR b = a;
    // A copy owns a string of its own; the move below hands the string over and leaves its source
    // null.
    EXPECT_NE(a.m_str, b.m_str);
    EXPECT_EQ(b.View(), u"Motor \u00C4");
    CComBSTR c = std::move(b);
    EXPECT_EQ(b.m_str, nullptr);
    BSTR out = nullptr;
    EXPECT_EQ(c.CopyTo(&out), S_OK);
    // Code page 1252 stores U+00C4 as the single byte C4, so the text shrinks from two bytes a
    // character to one.
    EXPECT_EQ(ZelBytesFromBstr(out, 1252), "Motor \xC4");
    SysFreeString(out);

    BSTR fromBytes = ZelBstrFromBytes("Pumpe \xE4", 1252);
    EXPECT_EQ(std::u16string_view(fromBytes, SysStringLen(fromBytes)), u"Pumpe \u00E4");
    SysFreeString(fromBytes);
    // The explicit length 3 carries the text past its embedded zero, where a plain C string would
    // end after the first letter.
    BSTR withZero = ZelBstrFromBytes(std::string_view("a\0b", 3), 1252);
    EXPECT_EQ(SysStringLen(withZero), 3u);
    EXPECT_EQ(ZelBytesFromBstr(withZero, 1252), std::string("a\0b", 3));
    SysFreeString(withZero);
}

} // namespace
