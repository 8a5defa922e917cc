// Tests of the framework's files: errno mapped to cause codes, reading,
// writing and seeking on disk, and the memory file's growth and buffers.
#include "afx/CFile.h"

#include "AfxTestUtil.h"
#include "testing/NamedPaths.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The cause code of the CFileException that f throws, or -1.
template <class F> int ThrownCause(F&& f)
{
    // Only file exceptions are caught. Any other exception leaves this function and fails the
    // calling test instead of passing as a cause.
    try
    {
        f();
    }
    catch (CFileException* e)
    {
        // The cause is copied out before Delete, since the object must not be read afterwards.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// The test library builds a new fixture object for each test, so every test works in its own
// directory and may reuse names such as "victim" or "a".
class CFileTest : public ::testing::Test
{
protected:
    // The string is returned by value, so a pointer from Path(...).c_str() is good only until the
    // end of the full expression that makes the call.
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    zeltest::TempDir m_dir;
};

TEST_F(CFileTest, OpenFailuresMapErrnoToCauses)
{
    // Being a regular file, "plain" cannot serve as a folder: "plain/file" fails with ENOTDIR and
    // maps to badPath, while a folder that does not exist gives ENOENT and fileNotFound.
    zeltest::WriteFileBytes(m_dir / "plain", "x");
    struct Case
    {
        std::string path;
        UINT flags;
        int cause;
    };
    // The last name, 5000 bytes long, is over the system's limit for a file name. The folder is
    // tried with both modes because the system itself lets a folder be opened for reading, so the
    // refusal there cannot be left to the open call.
    const Case cases[] = {
        {Path("missing"), CFile::modeRead, CFileException::fileNotFound},
        {Path("nodir/file"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
        {Path("plain/file"), CFile::modeRead, CFileException::badPath},
        {m_dir.Path().string(), CFile::modeRead, CFileException::accessDenied},
        {m_dir.Path().string(), CFile::modeReadWrite, CFileException::accessDenied},
        {std::string(5000, 'n'), CFile::modeRead, CFileException::badPath},
    };
    for (const Case& c : cases)
    {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error)) << c.path;
        EXPECT_EQ(error.m_cause, c.cause) << c.path;
        EXPECT_GT(error.m_lOsError, 0) << c.path;
        EXPECT_EQ(error.m_strFileName, c.path.c_str());
        EXPECT_FALSE(file.IsOpen());
    }
    CFile file;
    EXPECT_FALSE(file.Open(Path("missing").c_str(), CFile::modeRead)); // no record asked for
    // A constructor has no result to return, so it throws where Open returns FALSE.
    EXPECT_EQ(ThrownCause([&] { CFile f(Path("missing").c_str(), CFile::modeRead); }), CFileException::fileNotFound);
}

// A file opened for writing is never reached through a link, and is only a regular file of the
// user's: a planted link, a FIFO and another user's file are refused and keep what they are;
// reading through a link still works.
TEST_F(CFileTest, WritingRefusesALinkAFifoAndAnotherUsersFile)
{
    zeltest::WriteFileBytes(m_dir / "victim", "victim");
    // A relative link target is resolved from the link's own folder, so this points at the file
    // written just above.
    ASSERT_EQ(::symlink("victim", Path("link").c_str()), 0);
    // Creating through this link would make the file "nowhere", which is why its absence is
    // checked after the loop.
    ASSERT_EQ(::symlink("nowhere", Path("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
    struct Case
    {
        std::string path;
        int cause;
        LONG error;
    };
    // ELOOP is what the system reports when an open that does not follow links meets one as the
    // last part of the path.
    std::vector<Case> cases = {
        {Path("link"), CFileException::badPath, ELOOP},
        {Path("dangling"), CFileException::badPath, ELOOP},
        {Path("fifo"), CFileException::accessDenied, EINVAL},
    };
    // Only root can normally give a file to another user, so the case of a foreign owner is added
    // only when the test runs as root.
    if (::geteuid() == 0)
    {
        zeltest::WriteFileBytes(m_dir / "theirs", "theirs");
        ASSERT_EQ(::chown(Path("theirs").c_str(), 65534, 65534), 0);
        cases.push_back({Path("theirs"), CFileException::accessDenied, EPERM});
    }
    // The modes cover creating with truncation, opening an existing file, and creating without
    // truncation; the refusal must be the same for each.
    for (const UINT flags : {UINT(CFile::modeCreate | CFile::modeWrite), UINT(CFile::modeReadWrite),
                             UINT(CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite)})
        for (const Case& c : cases)
        {
            CFile file;
            CFileException error;
            EXPECT_FALSE(file.Open(c.path.c_str(), flags, &error)) << c.path;
            EXPECT_EQ(error.m_cause, c.cause) << c.path;
            EXPECT_EQ(error.m_lOsError, c.error) << c.path;
        }
    // The first mode truncates, so unchanged contents show that the refusal came before any
    // truncation.
    EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "victim"), "victim");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "nowhere"));
    if (::geteuid() == 0)
    {
        EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "theirs"), "theirs");
    }
    CFile reader;
    ASSERT_TRUE(reader.Open(Path("link").c_str(), CFile::modeRead));
    char text[6] = {};
    EXPECT_EQ(reader.Read(text, 6), 6u);
    EXPECT_EQ(std::string(text, 6), "victim");
    // The same file opens for writing under its own name, so it was the link that was refused and
    // not its target. This open truncates the file, so it has to follow the checks of the
    // contents.
    CFile own;
    ASSERT_TRUE(own.Open(Path("victim").c_str(), CFile::modeCreate | CFile::modeWrite));
}

// A file opened for reading is a path the user named: a FIFO never makes the open wait, and what
// is not a regular file is refused with the reason; a regular file reads.
TEST_F(CFileTest, ReadingOpensOnlyARegularFileAndNeverWaits)
{
    for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
    {
        // The record is declared outside the callback so that the reason for a refusal can still
        // be examined after the callback has returned.
        CFileException error;
        const zeltest::NamedRead result =
            zeltest::ReadNamed(m_dir.Path(), "named", kind, "project",
                               [&](const std::string& path)
                               {
                                   CFile file;
                                   if (!file.Open(path.c_str(), CFile::modeRead, &error))
                                       return false;
                                   char text[16] = {};
                                   // Read is an argument of the string's constructor, so it has
                                   // filled the buffer before the constructor copies from it; its
                                   // result gives the length to compare.
                                   return std::string(text, file.Read(text, 16)) == "project";
                               });
        const char* name = zeltest::NamedKindName(kind);
        EXPECT_FALSE(result.waited) << name;
        EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << name;
        if (kind == zeltest::NamedKind::Fifo || kind == zeltest::NamedKind::CharDevice)
        {
            // These kinds are refused by the file class's own rule and share EINVAL, the code that
            // writing to a FIFO also gives. The message must state both the reason and the file's
            // name.
            EXPECT_EQ(error.m_cause, CFileException::accessDenied) << name;
            EXPECT_EQ(error.m_lOsError, EINVAL) << name;
            char text[200] = {};
            ASSERT_TRUE(error.GetErrorMessage(text, sizeof text));
            EXPECT_NE(std::string(text).find("not a regular file"), std::string::npos) << text;
            EXPECT_NE(std::string(text).find("named"), std::string::npos) << text;
        }
        if (kind == zeltest::NamedKind::Folder)
        {
            // A folder keeps the system's more exact code instead of the EINVAL used for the other
            // kinds.
            EXPECT_EQ(error.m_lOsError, EISDIR);
        }
    }
}

TEST_F(CFileTest, ReadOnlyFileRefusesWriting)
{
    // Permission bits do not stop root, so the open below would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    zeltest::WriteFileBytes(m_dir / "ro", "x");
    ::chmod(Path("ro").c_str(), 0444);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Path("ro").c_str(), CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST_F(CFileTest, WriteReadSeekAndLength)
{
    const std::string path = Path("data.bin");
    CFile out;
    ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    out.Write("hello world", 11);
    EXPECT_EQ(out.GetPosition(), 11u);
    // With 11 bytes written, five back from the end is offset 6, the start of "world", which the
    // next write replaces.
    EXPECT_EQ(out.Seek(-5, CFile::end), 6);
    out.Write("WORLD", 5);
    // Cutting "hello WORLD" to 8 bytes leaves "hello WO", as the read from disk confirms.
    out.SetLength(8);
    EXPECT_EQ(out.GetLength(), 8u);
    EXPECT_EQ(out.GetFilePath(), path.c_str());
    EXPECT_EQ(out.GetFileName(), "data.bin");
    EXPECT_EQ(out.GetFileTitle(), "data");
    EXPECT_EQ(ThrownCause([&] { out.Seek(-1, CFile::begin); }), CFileException::badSeek);
    // The file is closed before its bytes are read back by other means, so that the comparison
    // sees the finished file.
    out.Close();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(zeltest::ReadFileBytes(path), "hello WO");

    CFile in(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    char buffer[16] = {};
    // A read asking for more than is left returns the bytes there are, and the next one returns 0:
    // the end of the file is not an error.
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 8u);
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u);
    in.SeekToBegin();
    EXPECT_EQ(in.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(in.SeekToEnd(), 8u);
    // Writing to a file opened for reading fails with the descriptor's error.
    EXPECT_EQ(ThrownCause([&] { in.Write("x", 1); }), CFileException::invalidFile);

    // Create without truncation keeps the contents.
    CFile again(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    // With modeCreate alone the length would be 0 here.
    EXPECT_EQ(again.GetLength(), 8u);
}

TEST_F(CFileTest, RenameNeverReplacesAndRemoveReportsCauses)
{
    zeltest::WriteFileBytes(m_dir / "a", "A");
    zeltest::WriteFileBytes(m_dir / "b", "B");
    // The system's plain rename silently replaces an existing target, so the refusal must be made
    // on purpose. The failed call leaves "a" in place for the rename that follows.
    EXPECT_EQ(ThrownCause([&] { CFile::Rename(Path("a").c_str(), Path("b").c_str()); }), CFileException::accessDenied);
    EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "b"), "B");
    CFile::Rename(Path("a").c_str(), Path("c").c_str());
    EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "c"), "A");
    CFile::Remove(Path("c").c_str());
    // Removing the same name twice shows that the second call reports the missing file instead of
    // passing quietly.
    EXPECT_EQ(ThrownCause([&] { CFile::Remove(Path("c").c_str()); }), CFileException::fileNotFound);
    EXPECT_EQ(ThrownCause([&] { CFile::Remove(m_dir.Path().c_str()); }), CFileException::accessDenied);
}

TEST(CFileExceptionTest, ErrnoToCause)
{
    struct Case
    {
        LONG error;
        int cause;
    };
    // Several errno values share a cause, such as EACCES and EISDIR. EXDEV stands for the errors
    // without a cause of their own, which become genericException.
    const Case cases[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EISDIR, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ETXTBSY, CFileException::sharingViolation},
        {ENOLCK, CFileException::lockViolation},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {ENOSPC, CFileException::diskFull},
        {EXDEV, CFileException::genericException},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;

    CFileException e(CFileException::fileNotFound, ENOENT, "x.prj");
    char text[64];
    EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::strstr(text, "x.prj"), nullptr);
}

std::string Contents(CMemFile& file)
{
    // Reading everything moves the file position to the end, so callers that care about the
    // position must seek again afterwards.
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    EXPECT_EQ(file.Read(bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    return bytes;
}

TEST(CMemFileTest, GrowsInStepsAndZeroFillsGaps)
{
    CMemFile file(16);
    EXPECT_EQ(file.GetLength(), 0u);
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    file.Write("abc", 3);
    EXPECT_EQ(file.Seek(10, CFile::begin), 10); // past the end: no growth yet
    EXPECT_EQ(file.GetLength(), 3u);
    // The position is 10 and the length 3, so there is nothing to read and no error.
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    // Writing at offset 10 makes the length 11: three letters, seven zero bytes for offsets 3 to
    // 9, then the z. The expected string is given its length because a zero byte would otherwise
    // end it.
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(Contents(file), std::string("abc\0\0\0\0\0\0\0z", 11));

    const std::string big(100, 'q');
    file.SeekToEnd();
    // A single write may need far more room than one growth step: 11 bytes plus 100 give 111 with
    // a step of 16.
    file.Write(big.data(), 100);
    EXPECT_EQ(file.GetLength(), 111u);
    file.SetLength(120);
    EXPECT_EQ(Contents(file).substr(111), std::string(9, '\0'));
    // The call to Contents left the position at 120, so shortening must also pull it back to the
    // new end, 4.
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(Contents(file), std::string("abc\0", 4));

    EXPECT_EQ(file.Seek(-1, CFile::end), 3);
    EXPECT_EQ(file.Seek(-3, CFile::current), 0);
    EXPECT_EQ(ThrownCause([&] { file.Seek(-1, CFile::current); }), CFileException::badSeek);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CFile)));
}

TEST(CMemFileTest, AttachedBufferWithoutGrowthIsTheFile)
{
    BYTE buffer[4] = {'w', 'x', 'y', 'z'};
    // Without a growth step the four bytes count as the file's contents at once, and the file
    // cannot become longer than the buffer.
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(file.GetLength(), 4u);
    char out[4];
    EXPECT_EQ(file.Read(out, 4), 4u);
    file.SeekToBegin();
    file.Write("W", 1);
    EXPECT_EQ(buffer[0], 'W');
    file.SeekToEnd();
    // Running out of room is reported as a memory exception and not a file exception, so the test
    // compares classes instead of causes.
    EXPECT_EQ(ThrownClass([&] { file.Write("!", 1); }), RUNTIME_CLASS(CMemoryException));
    EXPECT_EQ(file.GetLength(), 4u);
    // The buffer is an array on the stack, so the file must hand it back and never free it.
    EXPECT_EQ(file.Detach(), buffer); // still the caller's
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(CMemFileTest, AttachWithGrowthAndDetach)
{
    // The buffer comes from malloc because, with a growth step, the file may reallocate it; an
    // array on the stack could not be used here.
    auto* buffer = static_cast<BYTE*>(std::malloc(4));
    CMemFile file;
    file.Write("old", 3);
    file.Attach(buffer, 4, 8); // frees the file's own buffer; starts empty
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("0123456789", 10); // grows the attached buffer
    EXPECT_EQ(file.GetLength(), 10u);
    // Detach passes ownership to the caller. Growth may have moved the block, so the old pointer
    // must not be used again and the returned one is what gets freed.
    BYTE* detached = file.Detach();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(std::memcmp(detached, "0123456789", 10), 0);
    std::free(detached);
    EXPECT_EQ(file.Detach(), nullptr);
    // After Detach the file allocates, and frees, a buffer of its own again.
    file.Write("own", 3);
    EXPECT_EQ(file.GetLength(), 3u);

    CFileException error;
    // A memory file has no name on disk to open, so the call fails with the general cause.
    EXPECT_FALSE(file.Open("anything", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::genericException);
}

// A derived memory file that counts its allocations, as the compressing
// stream overrides them.
class CountingMemFile final : public CMemFile
{
public:
    using CMemFile::CMemFile;
    // Once the base destructor runs, virtual calls no longer reach this class. Closing here lets
    // the buffer go through the Free override below.
    ~CountingMemFile() override { Close(); }
    int m_allocs = 0;
    int m_frees = 0;

protected:
    BYTE* Alloc(DWORD nBytes) override
    {
        ++m_allocs;
        return CMemFile::Alloc(nBytes);
    }
    BYTE* Realloc(BYTE* lpMem, DWORD nBytes) override
    {
        // Reallocations count as allocations too, which is why the test expects 2 in all.
        ++m_allocs;
        return CMemFile::Realloc(lpMem, nBytes);
    }
    void Free(BYTE* lpMem) override
    {
        ++m_frees;
        CMemFile::Free(lpMem);
    }
};

TEST(CMemFileTest, DerivedClassSeesAllocations)
{
    CountingMemFile file(4);
    // Eight is already a multiple of the step of 4, so the buffer is exactly full and the ninth
    // byte forces it to grow.
    file.Write("12345678", 8); // one allocation of 8
    file.Write("9", 1);        // one reallocation to 12
    EXPECT_EQ(file.m_allocs, 2);
    file.Close();
    // Growing went through Realloc and not through Alloc and Free, so closing makes the only call
    // to Free.
    EXPECT_EQ(file.m_frees, 1);
    EXPECT_EQ(file.GetLength(), 0u);
}

} // namespace
