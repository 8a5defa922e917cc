// Table documents and their master copies: what a document file holds for each shelf kind, and
// that the master copy holds the file's bytes as they are.
#include <Hostbridge/tables/CDocumentMgr.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableDocument.h>

#include "hostfake/FakeHost.h"
#include "testing/NamedPaths.h"
#include "testing/TempDir.h"

#include <registry/Registry.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace
{

DWORD WordAt(const std::string& bytes, size_t offset, size_t size)
{
    DWORD value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<DWORD>(static_cast<BYTE>(bytes[offset + i])) << (8 * i);
    return value;
}

// The schema stored with the first object of the class: the word before the name's length.
DWORD StoredSchema(const std::string& bytes, const std::string& className)
{
    const size_t at = bytes.find(className);
    return at == std::string::npos || at < 4 ? 0xFFFFFFFF : WordAt(bytes, at - 4, 2);
}

TEST(CDocumentMgrTest, TheShelfKindDecidesTheSchemaWordAndTheElementSchema)
{
    TableDocument document;
    std::unique_ptr<NamedTableElement> station = HbCreateStation(kTypeFremdStation, "S");
    ASSERT_TRUE(document.Stations().Add(station));

    // Kind 0 first: no schema word, elements with schema 1; then kind 3 in the same process:
    // the schema word and elements with schema 3.
    const std::string older = document.Write(0);
    EXPECT_NE(WordAt(older, 0, 4), kTableDocumentSchema);
    EXPECT_EQ(StoredSchema(older, "FremdStation"), 1u);
    const std::string newer = document.Write(3);
    EXPECT_EQ(WordAt(newer, 0, 4), kTableDocumentSchema);
    EXPECT_EQ(StoredSchema(newer, "FremdStation"), 3u);
    // Besides the schema word the newer record carries the link block, a zero word, the ten
    // reserved words and the routing list's count.
    EXPECT_EQ(newer.size(), older.size() + 4 + 4 + 4 + 4 * 10 + 2);

    for (const auto& [bytes, kind] : {std::pair<const std::string&, int>{older, 0}, {newer, 3}})
    {
        TableDocument back;
        back.Read(bytes, kind);
        ASSERT_EQ(back.Stations().Count(), 1u) << kind;
        EXPECT_EQ(back.Stations().At(0)->GetName(), "S");
    }
}

TEST(CDocumentMgrTest, TheMasterCopyHoldsTheFilesBytesAndIsReadOnce)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "ZelkorOMX.tab").string();
    zeltest::WriteFileBytes(path, std::string(10000, '\x07'));
    CDocumentMgr& manager = CDocumentMgr::Instance();
    manager.Clear();
    const size_t reads = manager.FileReads();
    // Not a table file: the document keeps what it could read, the master copy every byte.
    std::unique_ptr<TableDocument> first = manager.GetDocument(0x145201, 5, path, 3);
    ASSERT_NE(first, nullptr);
    const CDocumentMgr::MasterCopy* master = manager.GetCurrentMasterCopy(0x145201, 5);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->content.size(), 10000u);
    std::unique_ptr<TableDocument> second = manager.GetDocument(0x145201, 5, path, 3);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(manager.FileReads(), reads + 1);
    manager.Clear();
}

// The container's table file is a path the host names: a FIFO at the name never makes the module
// wait, what is not a regular file is not read, a regular file is.
TEST(CDocumentMgrTest, TheMasterCopyReadsOnlyARegularFileAndNeverWaits)
{
    zeltest::TempDir dir;
    CDocumentMgr& manager = CDocumentMgr::Instance();
    LONG container = 20;
    for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
    {
        const zeltest::NamedRead result =
            zeltest::ReadNamed(dir.Path(), "ZelkorOMX.tab", kind, "table bytes",
                               [&](const std::string& path)
                               {
                                   manager.Clear();
                                   manager.GetDocument(0x145201, ++container, path, 3);
                                   const CDocumentMgr::MasterCopy* master =
                                       manager.GetCurrentMasterCopy(0x145201, container);
                                   return master != nullptr && master->content == "table bytes";
                               });
        EXPECT_FALSE(result.waited) << zeltest::NamedKindName(kind);
        EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << zeltest::NamedKindName(kind);
    }
    manager.Clear();
}

// Switches the module's trace on, every level, into the given file.
void TraceEveryLevelTo(const std::string& file)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Debug", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD values[] = {1, 0, 1000};
    const char* const names[] = {"DoTrace", "LevelMin", "LevelMax"};
    for (int i = 0; i < 3; ++i)
        RegSetValueExA(key, names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof values[i]);
    RegSetValueExA(key, "TraceFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>(file.size() + 1));
    RegCloseKey(key);
    HbTrace::Instance().Start();
}

// Each way through the master copy leaves its own line in the trace, and only that one.
TEST(CDocumentMgrTest, EachWayThroughTheMasterCopyIsTraced)
{
    zeltest::ScopedRegistry registry;
    zeltest::TempDir dir;
    const std::string trace = (dir / "trace.txt").string();
    const std::string path = (dir / "ZelkorOMX.tab").string();
    const std::string unreachable = (dir / "missing" / "ZelkorOMX.tab").string();
    CDocumentMgr& manager = CDocumentMgr::Instance();
    manager.Clear();
    hostfake::FakeHost::Instance().Reset();
    TraceEveryLevelTo(trace);
    ASSERT_TRUE(HbTrace::Instance().IsOn());

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    const std::string prefix = "ZelkorOMX: CDocumentMgr::";
    const Step steps[] = {
        {"first opening",
         [&] { manager.GetDocument(0x145201, 5, path, 3); },
         {"GetDocument: no document found create one\n", "GetMasterCopy: no master copy found, create one\n"},
         {"already read once before", "document could not be opened", "hFile == NULL"}},
        {"same file again",
         [&] { manager.GetDocument(0x145201, 5, path, 3); },
         {"GetDocument: document already existing\n", "GetDocument: already read once before\n",
          "GetDocument: document is up to date\n"},
         {"obsolete", "GetMasterCopy"}},
        {"file changed by another process",
         [&]
         {
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
             manager.GetDocument(0x145201, 5, path, 3);
         },
         {"GetDocument: document is obsolete -> reload the document\n", "GetMasterCopy: already read once before\n",
          "GetMasterCopy: master copy is obsolete, read once again\n"},
         {"up to date"}},
        {"file in a folder that is not there",
         [&] { manager.GetDocument(0x145201, 6, unreachable, 3); },
         {"GetMasterCopy: hFile == NULL ???\n", "GetMasterCopy: Something wrong( path = " + unreachable + " ) \n",
          "GetMasterCopy: document could not be opened\n"},
         {}},
        {"save over a changed file",
         [&]
         {
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
             manager.SaveMasterCopy(0x145201, 5, path, 3, "x");
         },
         {"SaveMasterCopy: master copy is obsolete, copy saved document instead of read from file\n"},
         {"SaveMasterCopy: master copy is up to date"}},
        {"save into a folder that is not there",
         [&] { manager.SaveMasterCopy(0x145201, 6, unreachable, 3, "x"); },
         {"SaveMasterCopy: hFile == NULL ???\n", "SaveMasterCopy: Something wrong( path = " + unreachable + " ) \n"},
         {}},
    };
    for (const Step& step : steps)
    {
        step.act();
        // Each start of the trace begins the file anew: it holds what this step wrote.
        HbTrace::Instance().Stop();
        const std::string added = zeltest::ReadFileBytes(trace);
        for (const std::string& line : step.lines)
            EXPECT_NE(added.find(prefix + line), std::string::npos) << step.what << ": " << line << "\n" << added;
        for (const std::string& text : step.absent)
            EXPECT_EQ(added.find(text), std::string::npos) << step.what << ": " << text << "\n" << added;
        HbTrace::Instance().Start();
    }
    // The unreadable file time is reported to the user too, once for each of the two ways.
    size_t reports = 0;
    for (const hostfake::LoggedError& logged : hostfake::FakeHost::Instance().errors)
        reports += logged.number == 57 ? 1 : 0;
    EXPECT_EQ(reports, 2u);
    HbTrace::Instance().Stop();
    manager.Clear();
}

// The table file a document is made from is created when missing, never through a link: a
// dangling link at its name makes no file where it points.
TEST(CDocumentMgrTest, AMissingTableFileIsNotMadeThroughALink)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "ZelkorOMX.tab").string();
    ASSERT_EQ(::symlink((dir / "elsewhere.tab").c_str(), path.c_str()), 0);
    CDocumentMgr& manager = CDocumentMgr::Instance();
    manager.Clear();
    manager.GetDocument(0x145201, 5, path, 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.tab"));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    manager.Clear();
}

} // namespace
