// Files the user names for reading: every kind at the name, through each of the ways to read.
#include <win/NamedFile.h>

#include "testing/NamedPaths.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Puts each kind of file system entry at a name and tries to read it in three ways: through a
// descriptor, a FILE pointer and a whole read into a string. Each reader returns true only if it
// got exactly the text "bytes", and leaves its error code in a variable shared with the loop. The
// loop then checks that nothing waited, that only the regular file was read, and which error and
// refusal text came back. A second test covers the size limit and symbolic links.
TEST(NamedFile, EveryReaderRefusesWhatIsNotARegularFileWithoutWaiting)
{
    zeltest::TempDir dir;
    int error = 0;
    const struct
    {
        const char* name;
        std::function<bool(const std::string&)> read;
    } readers[] = {
        {"ZelOpenNamedFile",
         [&](const std::string& path)
         {
             const int fd = ZelOpenNamedFile(path.c_str());
             // errno is copied at once, before a later call can change it.
             error = fd < 0 ? errno : 0;
             // The buffer is larger than the 5 bytes expected, so surplus content would show as a
             // count above 5.
             char text[16] = {};
             const ssize_t n = fd < 0 ? -1 : ::read(fd, text, sizeof text);
             if (fd >= 0)
                 ::close(fd);
             return n == 5 && std::string(text, 5) == "bytes";
         }},
        {"ZelFopenNamedFile",
         [&](const std::string& path)
         {
             std::FILE* file = ZelFopenNamedFile(path.c_str());
             error = file == nullptr ? errno : 0;
             char text[16] = {};
             const size_t n = file == nullptr ? 0 : std::fread(text, 1, sizeof text, file);
             if (file != nullptr)
                 std::fclose(file);
             return std::string(text, n) == "bytes";
         }},
        {"ZelReadNamedFile",
         [&](const std::string& path)
         {
             std::string bytes;
             // This reader returns its error code directly; the other two report through errno.
             error = ZelReadNamedFile(path.c_str(), bytes);
             return error == 0 && bytes == "bytes";
         }},
    };
    for (const auto& reader : readers)
        for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
        {
            // Cleared so that a code from the previous round cannot pass for this one.
            error = 0;
            const zeltest::NamedRead result = zeltest::ReadNamed(dir.Path(), "named", kind, "bytes", reader.read);
            const std::string what = std::string(reader.name) + ", " + zeltest::NamedKindName(kind);
            EXPECT_FALSE(result.waited) << what;
            EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << what;
            if (kind == zeltest::NamedKind::Fifo || kind == zeltest::NamedKind::CharDevice)
            {
                EXPECT_EQ(error, EINVAL) << what;
                EXPECT_EQ(ZelNamedFileRefusalText(error), "not a regular file (a FIFO, a device or a socket)");
            }
            if (kind == zeltest::NamedKind::Folder)
            {
                EXPECT_EQ(error, EISDIR) << what;
                EXPECT_EQ(ZelNamedFileRefusalText(error), "a folder");
            }
        }
}

// A file larger than the reader's limit is refused whole; a link to a regular file reads.
TEST(NamedFile, ReadingWholeKeepsToItsLimitAndFollowsALink)
{
    zeltest::TempDir dir;
    zeltest::PlantNamed(dir.Path(), "big", zeltest::NamedKind::Regular, std::string(70000, 'b'));
    // The old content shows that a refused read empties the string.
    std::string bytes = "old";
    EXPECT_EQ(ZelReadNamedFile((dir.Path() / "big").c_str(), bytes, 69999), EFBIG);
    EXPECT_TRUE(bytes.empty());
    // The limit is inclusive: 70000 bytes pass at 70000 and fail at 69999.
    EXPECT_EQ(ZelReadNamedFile((dir.Path() / "big").c_str(), bytes, 70000), 0);
    EXPECT_EQ(bytes.size(), 70000u);
    // The relative target is resolved from the link's own folder, so it names the big file.
    std::filesystem::create_symlink("big", dir.Path() / "link");
    EXPECT_EQ(ZelReadNamedFile((dir.Path() / "link").c_str(), bytes), 0);
    EXPECT_EQ(bytes.size(), 70000u);
    // The caller's extra flags reach the open: with O_NOFOLLOW the same link is refused.
    EXPECT_EQ(ZelOpenNamedFile((dir.Path() / "link").c_str(), O_NOFOLLOW), -1);
}

} // namespace
