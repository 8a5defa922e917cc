// Tests of the model strings, comments and their lists: line operations and stream records,
// including short and corrupt records.
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/project/PdStringList.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Builds the string from the counted length and not from a terminator, so a zero byte inside the
// text would show up in a comparison.
std::string Text(const PdString& s)
{
    return std::string(s.m_Text.GetString(), static_cast<size_t>(s.m_Text.GetLength()));
}

// Returns the stream from its first byte to its last, wherever the position stood, and leaves it
// rewound. Tests rely on that: they call Retrieve on the same stream straight afterwards.
std::string Bytes(CCompMemFile& file)
{
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return bytes;
}

// Writes the bytes and rewinds, so the next read starts at the first of them. Callers pass a
// string with an explicit length when the record holds zero bytes, since a plain literal would end
// at the first one.
void Fill(CCompMemFile& file, const std::string& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

TEST(PdStringTest, LineOperations)
{
    PdString s("ab");
    // Inserting past the end fills the gap with blanks: positions 2 to 4 are padded, x lands at 5,
    // and the new length 6 is returned.
    EXPECT_EQ(s.Insert(5, 'x'), 6);
    EXPECT_EQ(Text(s), "ab   x");

    struct Tab
    {
        const char* in;
        const char* out;
    };
    // A tab runs to the next multiple of 4, so its width depends on the column: after "a" it gives
    // three blanks, after "abc" just one. The column restarts after a line break, which is why the
    // tab before "c" gives four.
    for (const Tab& t :
         {Tab{"a\tb", "a   b"}, Tab{"\t", "    "}, Tab{"abc\td", "abc d"}, Tab{"a\tb\r\n\tc", "a   b\r\n    c"}})
    {
        PdString u(t.in);
        u.Untabify(4);
        EXPECT_EQ(Text(u), t.out) << t.in;
    }

    // A line comes back with its line break still attached, and an index past the last line gives
    // the last line.
    const PdString lines("A\r\nB");
    EXPECT_EQ(Text(lines.GetAt(0)), "A\r\n");
    EXPECT_EQ(Text(lines.GetAt(1)), "B");
    EXPECT_EQ(Text(lines.GetAt(7)), "B");

    char ch = '?';
    // FirstDelta returns the index of the first difference and puts the argument's character there
    // in ch. If the argument has ended, ch gets the object's own character, here 'c' at index 2.
    // Equal texts return their length and leave ch untouched, hence the reset to '?'.
    EXPECT_EQ(PdString("abc").FirstDelta(CString("abd"), ch), 2);
    EXPECT_EQ(ch, 'd');
    EXPECT_EQ(PdString("abcd").FirstDelta(CString("ab"), ch), 2);
    EXPECT_EQ(ch, 'c');
    ch = '?';
    EXPECT_EQ(PdString("same").FirstDelta(CString("same"), ch), 4);
    EXPECT_EQ(ch, '?');
    // Compared from the end, the shared tail "abc" starts at index 1, and that index is the
    // result.
    EXPECT_EQ(PdString("xabc").LastDelta(CString("yabc"), ch), 1);

    const PdString find("xxabyyab");
    // The index given and the index returned both refer to the last character of a match. The text
    // has "ab" at 2-3 and 6-7, so a search back from 7 answers 7 and one from 5 answers 3.
    EXPECT_EQ(find.ReverseFind(CString("ab"), 7), 7);
    EXPECT_EQ(find.ReverseFind(CString("ab"), 5), 3);
    EXPECT_LT(find.ReverseFind(CString("zz"), 7), 0);

    int x = 0;
    int y = 0;
    PdString("ab\r\ncde").OffsetToXY(0, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    PdString("abc").OffsetToXY(4, x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);

    // The second argument is the index where the work starts: the 'a' at 0 survives Remove, and
    // Count finds the matches at 2 and 5 but not the one at 0.
    EXPECT_EQ(Text(PdString("aXaYa").Remove('a', 2)), "aXY");
    EXPECT_EQ(PdString("abab ab").Count(CString("ab"), 1), 2);
    // The two operators are not mirror images: >> drops that many leading characters, while <<
    // keeps that many.
    EXPECT_EQ(Text(PdString("abc") >> 1), "bc");
    EXPECT_EQ(Text(PdString("abc") << 2), "ab");
    PdString pad("ab\r\ncd");
    // The blanks go in front of the line break, and the last line, which has no break, is not
    // padded.
    pad.Pad(5);
    EXPECT_EQ(Text(pad), "ab   \r\ncd");
}

TEST(PdStringTest, RecordsInEveryForm)
{
    PdString s("Hi");
    CCompMemFile file;
    s.Store(file);
    // The record is a zero byte, a 16-bit length with the low byte first, and the text without a
    // terminator.
    EXPECT_EQ(Bytes(file), std::string("\0\x02\0Hi", 5));

    struct Form
    {
        int form;
        std::string bytes;
    };
    // The forms differ in what precedes the text. Form 0 has one byte and a 16-bit length, form 1
    // an 8-bit length, form 2 a 16-bit length alone, and form 4 two bytes and then a 16-bit
    // length.
    for (const Form& f : {Form{0, std::string("\x09\x02\0Hi", 5)}, Form{1, std::string("\x02Hi", 3)},
                          Form{2, std::string("\x02\0Hi", 4)}, Form{4, std::string("\x01\x02\x02\0Hi", 6)}})
    {
        CCompMemFile in;
        Fill(in, f.bytes);
        PdString back("old");
        back.Retrieve(in, f.form);
        EXPECT_EQ(Text(back), "Hi") << f.form;
    }
    // Form 3 is not one that Retrieve reads, so the string keeps its old text.
    CCompMemFile other;
    Fill(other, "\x02Hi");
    PdString keep("old");
    keep.Retrieve(other, 3);
    EXPECT_EQ(Text(keep), "old");
}

TEST(PdStringTest, ShortOrOversizedRecordsFail)
{
    // A length that runs past the end of the stream fails and keeps the old text.
    CCompMemFile in;
    Fill(in, std::string("\0\xFF\xFFHi", 5));
    PdString s("old");
    EXPECT_THROW(s.Retrieve(in), CStatusException);
    EXPECT_EQ(Text(s), "old");

    // A text too long for its length field is refused, not cut to 16 bits.
    CCompMemFile out;
    // Cut to 16 bits, 70000 would be stored as 4464. The length is checked before anything is
    // written, so the stream stays empty.
    const PdString big(CString(std::string(70000, 'w').c_str()));
    EXPECT_THROW(big.Store(out), CStatusException);
    EXPECT_EQ(out.GetLength(), 0u);
}

TEST(PdStringTest, CommentKindsAndRecords)
{
    PdCommentList list(nullptr);
    // Indexing an empty list creates the comment. It has no kind until text is assigned, which
    // makes it a line comment and leaves the line offset set earlier alone.
    PdComment& made = list[0];
    EXPECT_EQ(made.GetType(), PD_COMMENT_NONE);
    made.SetLineOffset(4);
    made = "text";
    EXPECT_EQ(made.GetType(), PD_COMMENT_LINE);
    EXPECT_EQ(made.GetLineOffset(), 4);

    PdComment c("abc");
    c.SetType(PD_COMMENT_CODE);
    c.SetLineOffset(-2);
    CCompMemFile file;
    c.Store(file);
    // Version 2, the kind, the line offset as a 32-bit number with the low byte first (-2 is FE FF
    // FF FF), then a string record with its own leading zero byte: 1 + 1 + 4 + 6 = 12 bytes.
    EXPECT_EQ(Bytes(file), std::string("\x02\x03\xFE\xFF\xFF\xFF\0\x03\0abc", 12));
    PdComment back;
    back.Retrieve(file);
    EXPECT_EQ(back.GetType(), PD_COMMENT_CODE);
    EXPECT_EQ(back.GetLineOffset(), -2);
    EXPECT_EQ(Text(back), "abc");

    // Version 1 has no line offset; version 0 reads the text without its version byte.
    CCompMemFile v1;
    Fill(v1, std::string("\x01\x02\0\x01\0z", 6));
    PdComment one;
    // A value set beforehand shows that reading version 1 leaves the offset as it was and does not
    // reset it.
    one.SetLineOffset(9);
    one.Retrieve(v1);
    EXPECT_EQ(one.GetLineOffset(), 9);
    EXPECT_EQ(Text(one), "z");
    CCompMemFile v0;
    Fill(v0, std::string("\0\x01\x01\0z", 5));
    PdComment zero;
    zero.Retrieve(v0);
    EXPECT_EQ(Text(zero), "z");
}

TEST(PdStringTest, ListsOwnCopyJoinAndStore)
{
    PdStringList list;
    // Indexing past the end grows the list to six slots and leaves 0 to 4 as holes. GetAt tells
    // whether the index exists, not whether the slot is filled: slot 2 gives true with a null
    // pointer, index 6 gives false.
    list[5] = "five";
    EXPECT_EQ(list.GetSize(), 6);
    PdString* p = nullptr;
    EXPECT_TRUE(list.GetAt(2, p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(list.GetAt(6, p));
    EXPECT_EQ(list.ReplaceAt(6, nullptr), 0);
    const PdString first("first");
    // The insertion moves "five" from slot 5 to 6, and removing hole 1 brings it back to 5. What
    // is stored is "first", four holes and "five".
    EXPECT_NE(list.InsertAt(0, &first), 0);
    EXPECT_EQ(list.GetSize(), 7);
    EXPECT_NE(list.RemoveAt(1), 0);

    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdStringList back;
    back.Retrieve(file);
    ASSERT_EQ(back.GetSize(), 6);
    EXPECT_EQ(Text(back[0]), "first");
    EXPECT_TRUE(back.GetAt(1, p));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Text(back[5]), "five");

    const PdStringList copy(back);
    EXPECT_EQ(copy.GetSize(), 6);
    EXPECT_EQ(Text(copy[5]), "five");

    // Version 0 elements carry two bytes ahead of their length.
    CCompMemFile v0;
    Fill(v0, std::string("\0\x01\0\0\0\xAA\xBB\x02\0ok", 11));
    PdStringList old;
    old.Retrieve(v0);
    ASSERT_EQ(old.GetSize(), 1);
    EXPECT_EQ(Text(old[0]), "ok");

    PdCommentList comments;
    const PdComment a("A");
    const PdComment b("B");
    comments.Add(&a);
    comments.Add(nullptr);
    comments.Add(&b);
    const PdString joined = comments.GetAllComments(0);
    // The literal is in two pieces because a hex escape takes in all hex digits that follow, and B
    // is one. The hole counts as an empty text between two separators, so splitting gives three
    // comments again.
    EXPECT_EQ(Text(joined), std::string("A\x10\x13\x10\x13"
                                        "B"));
    PdCommentList split;
    EXPECT_EQ(split.AddComments(joined), 3);
    EXPECT_EQ(Text(split[1]), "");
}

// A list read from a file (holes among its slots, none, a few, more than a pool block) keeps
// every text, takes more texts after them, gives some back and reads another file over itself.
TEST(PdStringTest, AListReadFromAFileTakesAndGivesBackTextsAfterwards)
{
    for (const int slots : {0, 1, 3, 64, 65, 150})
    {
        SCOPED_TRACE(slots);
        PdCommentList written;
        // At pass i the list holds exactly i slots, so both branches append at index i. Slots 1,
        // 4, 7 and so on become holes.
        for (int i = 0; i < slots; ++i)
        {
            if (i % 3 == 1)
                written.Add(nullptr);
            else
                written[i] = ("c" + std::to_string(i)).c_str();
        }
        CCompMemFile file;
        written.Store(file);
        file.SeekToBegin();
        PdCommentList read;
        read.Retrieve(file);
        ASSERT_EQ(read.GetSize(), slots);
        for (int i = slots; i < slots + 70; ++i)
            read[i] = ("n" + std::to_string(i)).c_str();
        // Going down from the top keeps the indexes still to be visited valid. Of the 70 added
        // texts the odd-numbered ones go and 35 stay: with 3 slots read, index 3 holds "n3" and
        // index 4 holds "n5".
        for (int i = slots + 69; i >= slots; i -= 2)
            EXPECT_NE(read.RemoveAt(i), 0);
        for (int i = 0; i < read.GetSize(); ++i)
        {
            PdComment* p = nullptr;
            ASSERT_TRUE(read.GetAt(i, p));
            if (i < slots && i % 3 == 1)
                EXPECT_EQ(p, nullptr) << i;
            else if (i < slots)
                EXPECT_EQ(Text(*p), "c" + std::to_string(i));
            else
                EXPECT_EQ(Text(*p), "n" + std::to_string(slots + 2 * (i - slots)));
        }
        // The second read must replace the contents, including the added texts, and not append to
        // them.
        file.SeekToBegin();
        read.Retrieve(file);
        ASSERT_EQ(read.GetSize(), slots);
        if (slots > 0)
        {
            EXPECT_EQ(Text(read[0]), "c0");
        }
    }
}

// A data page may hold 65,535 lines: the list of that many slots stores and reads back; one
// more does not fit the count.
TEST(PdStringTest, AListOfTheMostSlotsStoresAndOneMoreIsRefused)
{
    PdStringList full;
    full[0xFFFE] = "last";
    full[0] = "first";
    ASSERT_EQ(full.GetSize(), 0xFFFF);
    CCompMemFile file;
    full.Store(file);
    file.SeekToBegin();
    PdStringList back;
    back.Retrieve(file);
    ASSERT_EQ(back.GetSize(), 0xFFFF);
    EXPECT_EQ(Text(back[0]), "first");
    EXPECT_EQ(Text(back[0xFFFE]), "last");
    PdString* p = nullptr;
    EXPECT_TRUE(back.GetAt(1, p));
    EXPECT_EQ(p, nullptr);

    PdStringList over;
    over[0xFFFF] = "one too many";
    CCompMemFile out;
    try
    {
        over.Store(out);
        ADD_FAILURE() << "65,536 slots were stored";
    }
    catch (const CStatusException& e)
    {
        EXPECT_EQ(e.GetStatusCode(), SC_STREAM_TOO_LONG);
    }
}

TEST(PdStringTest, ListCountBeyondTheStreamIsRefusedBeforeSizing)
{
    // 65535 slots claimed, two bytes present.
    CCompMemFile file;
    // The claimed count is rejected against the bytes that remain. Unlike a single string, which
    // keeps its old text after a failed read, the list ends up empty and "keep" is gone.
    Fill(file, std::string("\x01\xFF\xFF\xFF\xFF", 5));
    PdStringList list;
    list[0] = "keep";
    EXPECT_THROW(list.Retrieve(file), CStatusException);
    EXPECT_EQ(list.GetSize(), 0);

    // An element cut off inside its text fails too.
    CCompMemFile cut;
    // The element claims nine characters, but only two follow.
    Fill(cut, std::string("\x01\x01\0\0\0\0\x09\0ab", 10));
    PdStringList list2;
    EXPECT_THROW(list2.Retrieve(cut), CStatusException);
}

} // namespace
