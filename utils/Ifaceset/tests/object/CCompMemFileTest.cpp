// Tests of the compressing memory stream: zlib and uuid results checked against Python,
// the plain header, bounded reads of short and corrupt streams, and the typed byte forms.
#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <testing/TempDir.h>

namespace
{

using Bytes = std::string;

Bytes Contents(CCompMemFile& file)
{
    const DWORD position = file.GetPosition();
    Bytes bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(static_cast<LONG>(position), CFile::begin);
    return bytes;
}

void Fill(CCompMemFile& file, const Bytes& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

// A body that compresses well but not trivially.
Bytes SampleBody(size_t size)
{
    Bytes body(size, '\0');
    unsigned state = 12345;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        body[i] = static_cast<char>((i % 64 < 40) ? 'A' + (i % 7) : (state >> 16) & 0xFF);
    }
    return body;
}

// Runs the Python oracle and returns what it wrote.
Bytes Oracle(const std::string& verb, const std::string& argument, const zeltest::TempDir& dir)
{
    // The fixture folder comes from the test's environment: a compiler cache may hand the
    // compiler a relative source path, and then __FILE__ names no folder from here.
    const std::filesystem::path script = std::filesystem::path(std::getenv("ZEL_TEST_DATA")) / "stream_oracle.py";
    const std::filesystem::path out = dir / "oracle.out";
    const std::string command =
        "python3 '" + script.string() + "' " + verb + " '" + argument + "' '" + out.string() + "'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "oracle failed: " << command;
    return zeltest::ReadFileBytes(out);
}

Bytes OracleOnBytes(const std::string& verb, const Bytes& input, const zeltest::TempDir& dir)
{
    const std::filesystem::path in = dir / "oracle.in";
    zeltest::WriteFileBytes(in, input);
    return Oracle(verb, in.string(), dir);
}

TEST(CCompMemFileTest, CompressedBodyInflatesWithPythonToTheStoredLength)
{
    zeltest::TempDir dir;
    for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{70000}})
    {
        SCOPED_TRACE(size);
        const Bytes header(56, 'H');
        const Bytes body = SampleBody(size);
        CCompMemFile file;
        Fill(file, header + body);

        const LONG stored = file.CompressFrom(56);
        ASSERT_GT(stored, 56);
        const Bytes out = Contents(file);
        ASSERT_EQ(out.size(), static_cast<size_t>(stored));
        EXPECT_EQ(out.substr(0, 52), header.substr(0, 52));
        // The header's last four bytes hold the body length.
        const DWORD length = static_cast<BYTE>(out[52]) | (static_cast<BYTE>(out[53]) << 8) |
                             (static_cast<BYTE>(out[54]) << 16) |
                             (static_cast<DWORD>(static_cast<BYTE>(out[55])) << 24);
        EXPECT_EQ(length, size);
        EXPECT_EQ(OracleOnBytes("inflate", out.substr(56), dir), body);
    }
}

TEST(CCompMemFileTest, LevelSixOutputIsByteIdenticalToPython)
{
    zeltest::TempDir dir;
    for (const Bytes& body : {Bytes("x"), SampleBody(5000), Bytes(100000, 'z')})
    {
        CCompMemFile file;
        Fill(file, body);
        ASSERT_GT(file.CompressFrom(0), 0);
        EXPECT_EQ(Contents(file), OracleOnBytes("deflate6", body, dir));
    }
    // A stream that never held anything has no buffer to compress.
    CCompMemFile empty;
    EXPECT_EQ(empty.CompressFrom(0), 0);
}

TEST(CCompMemFileTest, GuidStoresAsPythonBytesLe)
{
    zeltest::TempDir dir;
    const GUID guid = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    CCompMemFile file;
    file.WriteGuid(guid);
    EXPECT_EQ(Contents(file), Oracle("guid", "12345678-9abc-def0-0123-456789abcdef", dir));
    file.SeekToBegin();
    EXPECT_EQ(file.ReadGuid(), guid);
}

TEST(CCompMemFileTest, RoundTripThroughHeaderAndBody)
{
    const Bytes header(56, 'h');
    const Bytes body = SampleBody(20000);
    CCompMemFile file;
    Fill(file, header + body);
    const LONG stored = file.CompressFrom(56);
    ASSERT_GT(stored, 0);

    // Without a file, everything before the position is the plain header.
    file.Seek(56, CFile::begin);
    EXPECT_EQ(file.UncompressFrom(0), static_cast<LONG>(56 + body.size()));
    EXPECT_EQ(file.GetPosition(), 56u);
    EXPECT_EQ(Contents(file), header.substr(0, 52) + Bytes("\x20\x4e\0\0", 4) + body);
}

TEST(CCompMemFileTest, EmptyBodyBehindAHeaderStoresLengthZero)
{
    CCompMemFile file;
    Fill(file, Bytes(56, 'h'));
    const LONG stored = file.CompressFrom(56);
    ASSERT_GT(stored, 56);
    const Bytes out = Contents(file);
    EXPECT_EQ(out.substr(52, 4), Bytes(4, '\0'));
    file.Seek(56, CFile::begin);
    EXPECT_EQ(file.UncompressFrom(0), 56);
}

TEST(CCompMemFileTest, HeaderLengthsOneToThreeFailAndLeaveTheStreamEmpty)
{
    for (LONG h : {1, 2, 3, -1})
    {
        SCOPED_TRACE(h);
        CCompMemFile file;
        Fill(file, SampleBody(100));
        EXPECT_EQ(file.CompressFrom(h), 0);
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_EQ(file.GetStoredLength(), 0);

        CCompMemFile packed;
        Fill(packed, SampleBody(100));
        ASSERT_GT(packed.CompressFrom(0), 0);
        packed.Seek(h < 0 ? 0 : h, CFile::begin);
        if (h > 0)
        {
            EXPECT_EQ(packed.UncompressFrom(0, 100), 0);
        }
    }
}

TEST(CCompMemFileTest, GivenUncompressedLengthDecides)
{
    const Bytes body = SampleBody(3000);
    struct Case
    {
        LONG given;
        LONG expected;
    };
    // Too small fails; larger works and reports the real size; 0 without a header has no
    // length to go by; one the compressed data cannot produce is refused.
    for (const Case c :
         {Case{2999, 0}, Case{3000, 3000}, Case{5000, 3000}, Case{0, 0}, Case{0x7FFFFFF0, 0}, Case{-5, 0}})
    {
        SCOPED_TRACE(c.given);
        CCompMemFile file;
        Fill(file, body);
        ASSERT_GT(file.CompressFrom(0), 0);
        file.SeekToBegin();
        EXPECT_EQ(file.UncompressFrom(0, c.given), c.expected);
        const Bytes expected = c.expected != 0 ? body : Bytes();
        EXPECT_EQ(Contents(file), expected);
    }
}

TEST(CCompMemFileTest, HugeLengthInTheHeaderIsRefusedBeforeAllocating)
{
    CCompMemFile file;
    Fill(file, Bytes(8, 'h') + SampleBody(100));
    ASSERT_GT(file.CompressFrom(8), 0);
    Bytes out = Contents(file);
    out.replace(4, 4, Bytes("\xF0\xFF\xFF\x7F", 4));
    CCompMemFile corrupt;
    Fill(corrupt, out);
    corrupt.Seek(8, CFile::begin);
    EXPECT_EQ(corrupt.UncompressFrom(0), 0);

    // Garbage behind a header does not decompress either.
    CCompMemFile garbage;
    Fill(garbage, Bytes("\0\0\0\0\x10\0\0\0garbage!garbage!", 24));
    garbage.Seek(8, CFile::begin);
    EXPECT_EQ(garbage.UncompressFrom(0), 0);
}

TEST(CCompMemFileTest, FileSaveAndLoadFromAPositionBehindAHeader)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "p.bin").string();
    const Bytes body = SampleBody(9000);
    LONG written = 0;
    {
        CCompMemFile file;
        Fill(file, Bytes(56, 'h') + body);
        CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        written = file.CompressFrom(56, &out);
        EXPECT_GT(written, 56);
        EXPECT_EQ(file.GetLength(), 0u);
    }
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(written));

    CFile in(path.c_str(), CFile::modeRead);
    in.Seek(56, CFile::begin);
    CCompMemFile file;
    EXPECT_EQ(file.UncompressFrom(0, static_cast<LONG>(body.size()), &in), 9000);
    EXPECT_EQ(Contents(file), body);

    CFile again(path.c_str(), CFile::modeRead);
    CCompMemFile whole;
    EXPECT_EQ(whole.UncompressFrom(56, 0, &again), static_cast<LONG>(56 + body.size()));

    CFile empty((dir / "e.bin").string().c_str(), CFile::modeCreate | CFile::modeReadWrite);
    CCompMemFile none;
    EXPECT_EQ(none.LoadFromFile(&empty), 0);
    EXPECT_EQ(none.SaveToFile(&empty), 0);
}

TEST(CCompMemFileTest, TypedValuesHaveTheirLittleEndianForms)
{
    CCompMemFile file;
    file.WriteByte(0x81);
    file.WriteWord(0x1234);
    file.WriteShort(-2);
    file.WriteDWord(0xA1B2C3D4);
    file.WriteLong(-1);
    file.WriteFloat(1.0f);
    file.WriteDouble(-2.0);
    const SYSTEMTIME time = {2024, 2, 4, 29, 23, 59, 58, 999};
    file.WriteSystemTime(time);
    const BYTE raw[3] = {7, 8, 9};
    file.WriteByteArray(raw, 3);
    file.WriteByteString("ab");
    file.WriteWordString("xyz");

    const Bytes expected =
        Bytes("\x81", 1) + Bytes("\x34\x12", 2) + Bytes("\xFE\xFF", 2) + Bytes("\xD4\xC3\xB2\xA1", 4) +
        Bytes("\xFF\xFF\xFF\xFF", 4) + Bytes("\0\0\x80\x3F", 4) + Bytes("\0\0\0\0\0\0\0\xC0", 8) +
        Bytes("\xE8\x07\x02\0\x04\0\x1D\0\x17\0\x3B\0\x3A\0\xE7\x03", 16) + Bytes("\x03\0\x07\x08\x09", 5) +
        Bytes("\x02"
              "ab",
              3) +
        Bytes("\x03\0xyz", 5);
    EXPECT_EQ(Contents(file), expected);

    file.SeekToBegin();
    EXPECT_EQ(file.ReadByte(), 0x81);
    EXPECT_EQ(file.ReadWord(), 0x1234);
    EXPECT_EQ(file.ReadShort(), -2);
    EXPECT_EQ(file.ReadDWord(), 0xA1B2C3D4u);
    EXPECT_EQ(file.ReadLong(), -1);
    EXPECT_EQ(file.ReadFloat(), 1.0f);
    EXPECT_EQ(file.ReadDouble(), -2.0);
    const SYSTEMTIME back = file.ReadSystemTime();
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMilliseconds, 999);
    CByteArray array;
    file.ReadByteArray(array);
    ASSERT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array[2], 9);
    CString text;
    file.ReadByteString(text);
    EXPECT_EQ(text, CString("ab"));
    file.ReadWordString(text);
    EXPECT_EQ(text, CString("xyz"));
    EXPECT_EQ(file.GetRemaining(), 0u);
}

// Each stream is one byte short of what its read needs: the read throws the corrupt-file
// code and leaves the destination and the position as they were.
TEST(CCompMemFileTest, ShortStreamsThrowTheCorruptFileCode)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        void (*read)(CCompMemFile&);
    };
    const Case cases[] = {
        {"byte", Bytes(), [](CCompMemFile& f) { f.ReadByte(); }},
        {"word", Bytes(1, 'x'), [](CCompMemFile& f) { f.ReadWord(); }},
        {"dword", Bytes(3, 'x'), [](CCompMemFile& f) { f.ReadDWord(); }},
        {"double", Bytes(7, 'x'), [](CCompMemFile& f) { f.ReadDouble(); }},
        {"guid", Bytes(15, 'x'), [](CCompMemFile& f) { f.ReadGuid(); }},
        {"time", Bytes(15, 'x'), [](CCompMemFile& f) { f.ReadSystemTime(); }},
        {"byte string",
         Bytes("\x05"
               "abcd",
               5),
         [](CCompMemFile& f)
         {
             CString s("keep");
             f.ReadByteString(s);
         }},
        {"word string",
         Bytes("\xFF\xFF"
               "abc",
               5),
         [](CCompMemFile& f)
         {
             CString s;
             f.ReadWordString(s);
         }},
        {"byte array",
         Bytes("\x04\0"
               "abc",
               5),
         [](CCompMemFile& f)
         {
             CByteArray a;
             f.ReadByteArray(a);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCompMemFile file;
        Fill(file, c.bytes);
        try
        {
            c.read(file);
            ADD_FAILURE() << "no exception";
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), SC_PRJ_FILE_CORRUPT);
        }
        EXPECT_EQ(file.GetPosition(), 0u);
    }

    // A count that the rest of the stream cannot hold is refused before allocating.
    CCompMemFile file;
    Fill(file, Bytes(10, 'x'));
    EXPECT_NO_THROW(file.RequireBytes(5, 2));
    EXPECT_THROW(file.RequireBytes(6, 2), CStatusException);
    EXPECT_THROW(file.RequireBytes(0xFFFFFFFFFFFFull, 0x10000), CStatusException);
}

TEST(CCompMemFileTest, TooLongTextsAreRefusedNotTruncated)
{
    CCompMemFile file;
    const CString word(Bytes(70000, 'w').c_str());
    EXPECT_THROW(file.WriteWordString(word), CStatusException);
    EXPECT_THROW(file.WriteByteString(CString(Bytes(256, 'b').c_str())), CStatusException);
    const std::vector<BYTE> big(65536, 1);
    EXPECT_THROW(file.WriteByteArray(big.data(), static_cast<DWORD>(big.size())), CStatusException);
    EXPECT_EQ(file.GetLength(), 0u);

    // The longest texts that fit are stored whole.
    file.WriteWordString(CString(Bytes(65535, 'w').c_str()));
    file.WriteByteString(CString(Bytes(255, 'b').c_str()));
    file.SeekToBegin();
    CString text;
    file.ReadWordString(text);
    EXPECT_EQ(text.GetLength(), 65535);
    file.ReadByteString(text);
    EXPECT_EQ(text.GetLength(), 255);
}

TEST(CCompMemFileTest, WorksThroughTheRecordStreamInterface)
{
    CCompMemFile file;
    IRecordStream& stream = file;
    stream.WriteByteString("op");
    const BYTE two[2] = {1, 2};
    stream.Write(two, 2);
    file.SeekToBegin();
    CString text;
    stream.ReadByteString(text);
    EXPECT_EQ(text, CString("op"));
    BYTE back[4] = {9, 9, 9, 9};
    EXPECT_EQ(stream.Read(back, 4), 2u);
    EXPECT_EQ(back[1], 2);
    EXPECT_EQ(back[2], 9);
}

// The record stream's number reads are the file's own: the same values, little-endian, and a
// read that the rest cannot hold throws the corrupt-file code and leaves the position, also
// from a position at or past the end.
TEST(CCompMemFileTest, NumbersReadThroughTheRecordStreamAreBounded)
{
    CCompMemFile file;
    const BYTE bytes[] = {0x01, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1};
    file.Write(bytes, sizeof bytes);
    file.SeekToBegin();
    IRecordStream& stream = file;
    EXPECT_EQ(stream.ReadByte(), 0x01);
    EXPECT_EQ(stream.ReadWord(), 0x1234);
    EXPECT_EQ(stream.ReadDWord(), 0xA1B2C3D4u);

    struct Case
    {
        LONG position;
        int width;
    };
    const Case cases[] = {{7, 1}, {6, 2}, {4, 4}, {6, 4}, {9, 1}, {9, 2}, {9, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.position << ", " << c.width << " bytes");
        file.Seek(c.position, CFile::begin);
        const DWORD before = file.GetPosition();
        try
        {
            if (c.width == 1)
                stream.ReadByte();
            else if (c.width == 2)
                stream.ReadWord();
            else
                stream.ReadDWord();
            ADD_FAILURE() << "no exception";
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), SC_PRJ_FILE_CORRUPT);
        }
        EXPECT_EQ(file.GetPosition(), before);
    }
}

} // namespace

namespace
{
std::vector<BYTE> AllBytes(CCompMemFile& file)
{
    const DWORD position = file.GetPosition();
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Seek(static_cast<LONG>(position), CFile::begin);
    return bytes;
}
} // namespace

// The record stream's number writes are the file's own too: little-endian over what stands
// there, appended at the end (the buffer grown when full), and past the end with the gap
// filled with zeros, as Write does; the position ends behind them.
TEST(CCompMemFileTest, NumbersWrittenThroughTheRecordStreamLandWhereWriteWouldPutThem)
{
    struct Case
    {
        const char* name;
        DWORD length;
        LONG position;
        int width;
    };
    const Case cases[] = {
        {"over the middle", 8, 2, 4},
        {"over the end", 8, 6, 4},
        {"at the end", 8, 8, 2},
        {"past the end", 8, 11, 1},
        {"into an empty file", 0, 0, 4},
        {"filling the first buffer", 1023, 1022, 2},
        {"past a full buffer", 1024, 1024, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DWORD value = 0xA1B2C3D4u;
        CCompMemFile typed;
        CCompMemFile written;
        for (DWORD i = 0; i < c.length; ++i)
        {
            const BYTE b = static_cast<BYTE>(i + 1);
            typed.Write(&b, 1);
            written.Write(&b, 1);
        }
        typed.Seek(c.position, CFile::begin);
        written.Seek(c.position, CFile::begin);
        IRecordStream& stream = typed;
        const BYTE le[4] = {0xD4, 0xC3, 0xB2, 0xA1};
        if (c.width == 1)
            stream.WriteByte(static_cast<BYTE>(value));
        else if (c.width == 2)
            stream.WriteWord(static_cast<WORD>(value));
        else
            stream.WriteDWord(value);
        written.Write(le, static_cast<UINT>(c.width));
        EXPECT_EQ(typed.GetPosition(), static_cast<DWORD>(c.position + c.width));
        EXPECT_EQ(AllBytes(typed), AllBytes(written));
        EXPECT_EQ(typed.GetLength(), std::max<DWORD>(c.length, static_cast<DWORD>(c.position + c.width)));
    }
}

// Bytes go in at the place asked, with what stood before and after kept; at or past the end
// they are appended; the position ends just behind them.
TEST(CCompMemFileTest, InsertBytesKeepsWhatStoodAround)
{
    const struct
    {
        DWORD position;
        std::vector<BYTE> expected;
        DWORD behind;
    } cases[] = {
        {0, {9, 8, 1, 2, 3}, 2},
        {1, {1, 9, 8, 2, 3}, 3},
        {3, {1, 2, 3, 9, 8}, 5},
        {40, {1, 2, 3, 9, 8}, 5},
    };
    const BYTE inserted[] = {9, 8};
    for (const auto& c : cases)
    {
        CCompMemFile file;
        const BYTE start[] = {1, 2, 3};
        file.Write(start, 3);
        EXPECT_EQ(file.InsertBytes(c.position, inserted, 2), 1);
        EXPECT_EQ(AllBytes(file), c.expected) << c.position;
        EXPECT_EQ(file.GetPosition(), c.behind) << c.position;
    }
}

namespace
{

// A stream that counts how often its buffer is moved to a larger one.
class CountingCompMemFile : public CCompMemFile
{
public:
    int m_nReallocs = 0;

protected:
    BYTE* Realloc(BYTE* lpMem, DWORD nBytes) override
    {
        ++m_nReallocs;
        return CCompMemFile::Realloc(lpMem, nBytes);
    }
};

} // namespace

// A large stored form written a few bytes at a time moves its buffer a few dozen times, not
// once per kilobyte (which made saving grow with the square of the project), and every byte
// reads back, through a compression too.
TEST(CCompMemFileTest, LargeStreamsGrowGeometrically)
{
    const Bytes body = SampleBody(4 * 1024 * 1024 + 5);
    CountingCompMemFile file;
    for (size_t at = 0; at < body.size(); at += 7)
        file.Write(body.data() + at, static_cast<UINT>(std::min<size_t>(7, body.size() - at)));
    EXPECT_LT(file.m_nReallocs, 40);
    EXPECT_EQ(Contents(file), body);
    file.SeekToBegin();
    const LONG stored = file.CompressFrom(0);
    ASSERT_GT(stored, 0);
    EXPECT_GT(file.UncompressFrom(0, static_cast<LONG>(body.size())), 0);
    EXPECT_EQ(Contents(file), body);
}
