// The link file: its header, block chains, the free list, and the per-element link lists.
#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/tables/NamedTableElement.h>

#include "hostfake/FakeHost.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>
#include <string>

#include <filesystem>

namespace
{

DWORD WordAt(const std::string& bytes, size_t offset)
{
    return static_cast<DWORD>(static_cast<BYTE>(bytes[offset])) |
           (static_cast<DWORD>(static_cast<BYTE>(bytes[offset + 1])) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(bytes[offset + 2])) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(bytes[offset + 3])) << 24);
}

std::vector<HbLinkEntry> Links(int count)
{
    std::vector<HbLinkEntry> links;
    for (int i = 0; i < count; ++i)
        links.push_back({0x145201, 7, 0x145300 + i, 100 + i, 3, 1});
    return links;
}

class LinkFileTest : public ::testing::Test
{
protected:
    void SetUp() override { hostfake::FakeHost::Instance().Reset(); }
    std::string Bytes() const { return zeltest::ReadFileBytes(m_path); }

    zeltest::TempDir m_dir;
    std::string m_path = (m_dir / "ZelkorOMX.lnk").string();
};

TEST_F(LinkFileTest, ChainsGrowShrinkAndReuseFreedBlocks)
{
    CLinkFile file(m_path, true, 1, 2);
    ASSERT_EQ(file.EnsureOpen(), 0);
    DWORD first = 0;
    // An empty list that never had a block writes nothing.
    ASSERT_EQ(file.WriteList(first, {}), 0);
    EXPECT_EQ(first, 0u);
    std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), "KNIL");
    EXPECT_EQ(WordAt(bytes, 8), 512u);

    // 21 entries need two blocks of twenty.
    ASSERT_EQ(file.WriteList(first, Links(21)), 0);
    EXPECT_EQ(first, 512u);
    bytes = Bytes();
    EXPECT_EQ(WordAt(bytes, 16), 1024u);       // last block
    EXPECT_EQ(WordAt(bytes, 512 + 8), 21u);    // count in the first block
    EXPECT_EQ(WordAt(bytes, 512 + 12), 1024u); // next block
    EXPECT_EQ(WordAt(bytes, 1024 + 8), 21u);   // count in every block
    // The entries lie in reverse order: the first block starts with the last entry.
    EXPECT_EQ(WordAt(bytes, 512 + 16 + 12), 120u);

    std::vector<HbLinkEntry> read;
    DWORD header[4] = {};
    ASSERT_EQ(file.ReadList(first, read, header), 0);
    ASSERT_EQ(read.size(), 21u);
    EXPECT_EQ(read.front().objId, 120);
    EXPECT_EQ(read.back().objId, 100);

    // Shrinking to five frees the second block into the free list...
    ASSERT_EQ(file.WriteList(first, Links(5)), 0);
    bytes = Bytes();
    EXPECT_EQ(WordAt(bytes, 12), 1024u);
    EXPECT_EQ(WordAt(bytes, 512 + 12), 0u);
    // ...and the next allocation takes it again with its reuse count raised.
    DWORD other = 0;
    ASSERT_EQ(file.WriteList(other, Links(1)), 0);
    EXPECT_EQ(other, 1024u);
    bytes = Bytes();
    EXPECT_EQ(WordAt(bytes, 12), 0u);
    EXPECT_EQ(WordAt(bytes, 1024 + 4), 1u);

    // A list that shrinks to nothing keeps one block with count 0.
    ASSERT_EQ(file.WriteList(first, {}), 0);
    EXPECT_EQ(first, 512u);
    EXPECT_EQ(WordAt(Bytes(), 512 + 8), 0u);
}

TEST_F(LinkFileTest, AnotherFileIsRefusedWithCode87)
{
    struct BadHeader
    {
        const char* what;
        std::string bytes;
    };
    const BadHeader cases[] = {
        {"magic", std::string("KNIX\x01\0\0\0\0\x02\0\0\0\0\0\0\0\0\0\0", 20)},
        {"version", std::string("KNIL\x02\0\0\0\0\x02\0\0\0\0\0\0\0\0\0\0", 20)},
        {"short", std::string("KNIL\x01\0", 6)},
    };
    for (const BadHeader& c : cases)
    {
        hostfake::FakeHost::Instance().Reset();
        zeltest::WriteFileBytes(m_path, c.bytes);
        CLinkFile file(m_path, false, 1, 2);
        EXPECT_EQ(file.EnsureOpen(), -1) << c.what;
        const auto numbers = hostfake::FakeHost::Instance().ErrorNumbers();
        EXPECT_FALSE(numbers.empty()) << c.what;
    }
    hostfake::FakeHost::Instance().Reset();
    zeltest::WriteFileBytes(m_path, cases[0].bytes);
    CLinkFile file(m_path, false, 1, 2);
    file.EnsureOpen();
    EXPECT_EQ(hostfake::FakeHost::Instance().ErrorNumbers(), std::vector<LONG>{87});
}

TEST_F(LinkFileTest, ListsKeepOneLinkPerTargetAndRelationAndSurviveAFlush)
{
    CLinkFile file(m_path, true, 1, 2);
    std::unique_ptr<CLinkList> list = file.CreateList(0);
    const HbLinkEntry project{0, 0, 0x145201, 9, 3, 1};
    ASSERT_EQ(list->AddLink(project), 0);
    ASSERT_EQ(list->AddLink(project), 0);
    HbLinkEntry other = project;
    other.relation = 4;
    ASSERT_EQ(list->AddLink(other), 0);
    EXPECT_EQ(list->Entries().size(), 2u);
    bool exists = false;
    EXPECT_EQ(list->CountLinks(3, project, exists), 0);
    EXPECT_TRUE(exists);

    DWORD first = 0;
    ASSERT_EQ(list->Flush(first), 0);
    EXPECT_EQ(first, 512u);
    file.ReleaseList(std::move(list), false);

    std::unique_ptr<CLinkList> again = file.CreateList(first);
    std::set<LONG> relations;
    ASSERT_EQ(again->GetLinks(project, relations), 0);
    EXPECT_EQ(relations, (std::set<LONG>{3, 4}));
    ASSERT_EQ(again->RemoveLink(project, 3), 0);
    std::vector<HbLinkEntry> left;
    ASSERT_EQ(again->GetLinkedEntries(0, 0, left), 0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().relation, 4);
    // Releasing with the free flag gives the chain back.
    file.ReleaseList(std::move(again), true);
    EXPECT_EQ(WordAt(Bytes(), 12), 512u);
}

TEST_F(LinkFileTest, CorruptChainsAreRefusedNotFollowed)
{
    CLinkFile file(m_path, true, 1, 2);
    DWORD first = 0;
    ASSERT_EQ(file.WriteList(first, Links(3)), 0);
    std::string bytes = Bytes();
    // The first block claims more entries than its chain holds, and points at itself.
    bytes[512 + 8] = static_cast<char>(0xFF);
    bytes[512 + 12] = 0;
    bytes[512 + 13] = 2;
    zeltest::WriteFileBytes(m_path, bytes);
    CLinkFile reopened(m_path, false, 1, 2);
    std::vector<HbLinkEntry> read;
    DWORD header[4] = {};
    EXPECT_EQ(reopened.ReadList(first, read, header), -1);
    // A block offset that is not a block is refused too.
    EXPECT_EQ(reopened.ReadList(700, read, header), -1);
}

TEST_F(LinkFileTest, QueriesCountUnresolvedTargetsAndSelectByFlagAndAbstractType)
{
    auto& host = hostfake::FakeHost::Instance();
    HSTOBJ known = host.AddObject(0x145301, 101, "known");
    host.abstractTypes.insert(0x145300);
    host.baseTypes[0x145301] = 0x145300;
    CLinkFile file(m_path, true, 1, 2);
    std::unique_ptr<CLinkList> list = file.CreateList(0);
    ASSERT_EQ(list->AddLink({0, 0, 0x145301, 101, 3, 1}), 0);
    ASSERT_EQ(list->AddLink({0, 0, 0x145302, 0, 3, 2}), 0);   // no environment, unknown
    ASSERT_EQ(list->AddLink({5, 6, 0x145303, 103, 4, 2}), 0); // unknown

    const HbHostApi& api = HbHost();
    HbIdentity source{0x145504, 9, 0, 0, 0x1000, 77};
    HSTARRAY objects = api.ObjectArrayCreate();
    HSTARRAY types = api.TypeArrayCreate();
    EXPECT_EQ(list->GetLinkedObjectsCounting(source, 0, 0, objects, types), 2);
    ASSERT_EQ(api.ObjectArraySize(objects), 1);
    EXPECT_EQ(api.ObjectArrayGetAt(objects, 0), known);
    const std::vector<LONG> expected = {0x145302, 77, 0, 0, 0, 0, 0x145303, 103, 5, 6, 0x1000, 77};
    ASSERT_EQ(api.TypeArraySize(types), static_cast<LONG>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(api.TypeArrayGetAt(types, static_cast<LONG>(i)), expected[i]) << i;

    // An abstract type selects the types derived from it; a plain one only itself.
    HSTARRAY derived = api.ObjectArrayCreate();
    EXPECT_EQ(list->GetLinkedObjectsCounting(source, 0, 0x145300, derived, nullptr), 0);
    EXPECT_EQ(api.ObjectArraySize(derived), 1);
    std::vector<HbLinkEntry> entries;
    ASSERT_EQ(list->GetLinkedEntries(0, 0x145303, entries), 0);
    EXPECT_EQ(entries.size(), 1u);

    // By flag: entries whose flag shares a bit with the mask, resolved ones only.
    HSTARRAY flagged = api.ObjectArrayCreate();
    EXPECT_EQ(list->GetLinkedObjectsByFlag(flagged, 1), 0);
    ASSERT_EQ(api.ObjectArraySize(flagged), 1);
    EXPECT_EQ(api.ObjectArrayGetAt(flagged, 0), known);
    HSTARRAY none = api.ObjectArrayCreate();
    EXPECT_EQ(list->GetLinkedObjectsByFlag(none, 4), 0);
    EXPECT_EQ(api.ObjectArraySize(none), 0);

    // Removal by values needs relation and the whole target.
    EXPECT_EQ(list->RemoveLinkByValues(0x145303, 103, 5, 6, 3), 0);
    EXPECT_EQ(list->Entries().size(), 3u);
    EXPECT_EQ(list->RemoveLinkByValues(0x145303, 103, 5, 6, 4), 0);
    ASSERT_EQ(list->Entries().size(), 2u);
    EXPECT_EQ(list->Entries()[1].objType, 0x145302);
    for (HSTARRAY array : {objects, derived, flagged, none})
        api.ObjectArrayDelete(array);
    api.TypeArrayDelete(types);
    file.ReleaseList(std::move(list), false);
}

TEST_F(LinkFileTest, AReloadedElementReadsWhatAnotherListWroteIntoItsChain)
{
    CLinkFile file(m_path, true, 1, 2);
    DWORD first = 0;
    ASSERT_EQ(file.WriteList(first, Links(2)), 0);
    HbRecord record(HbIdentity{}, 0, nullptr, nullptr);
    NamedTableElement element;
    element.m_pRecord = &record;
    element.m_shelfKind = 1;
    element.m_pLinks = file.CreateList(first);
    std::vector<HbLinkEntry> seen;
    ASSERT_EQ(element.m_pLinks->GetLinkedEntries(0, 0, seen), 0);
    ASSERT_EQ(seen.size(), 2u);

    // Another user of the file writes the same chain.
    std::unique_ptr<CLinkList> other = file.CreateList(first);
    ASSERT_EQ(other->AddLink({1, 1, 0x3001, 99, 5, 0}), 0);
    DWORD written = first;
    ASSERT_EQ(other->Flush(written), 0);
    ASSERT_EQ(written, first);
    file.ReleaseList(std::move(other), false);

    // A changed or created object refuses; a saved one reads the chain again.
    for (const DWORD unsaved : {kHbRecordChanged, kHbRecordCreated})
    {
        record.m_flags = unsaved;
        EXPECT_EQ(element.Reload(), -1);
    }
    record.m_flags = 0;
    seen.clear();
    ASSERT_EQ(element.m_pLinks->GetLinkedEntries(0, 0, seen), 0);
    EXPECT_EQ(seen.size(), 2u); // still the list as read before
    ASSERT_EQ(element.Reload(), 0);
    seen.clear();
    ASSERT_EQ(element.m_pLinks->GetLinkedEntries(0, 0, seen), 0);
    EXPECT_EQ(seen.size(), 3u);

    // On a shelf of the older kind there is nothing to read again.
    element.m_shelfKind = 0;
    EXPECT_EQ(element.Reload(), 0);
    element.m_pRecord = nullptr;
}

TEST(LinkEntriesTest, BlockTransferRunsBackwardsOnWriteAndForwardOnRead)
{
    const std::vector<HbLinkEntry> links = Links(25);
    constexpr DWORD kPerBlock = 20;
    std::vector<BYTE> first(512);
    std::vector<BYTE> second(512);
    size_t next = links.size();
    CLinkList::WriteEntries(links, first.data(), kPerBlock, next);
    EXPECT_EQ(next, 5u);
    CLinkList::WriteEntries(links, second.data(), kPerBlock, next);
    EXPECT_EQ(next, 0u);

    // Reading replaces what the array holds and appends the rest.
    std::vector<HbLinkEntry> read(3);
    DWORD remaining = 25;
    size_t index = 0;
    CLinkList::ReadEntries(read, first.data(), kPerBlock, remaining, index);
    EXPECT_EQ(remaining, 5u);
    CLinkList::ReadEntries(read, second.data(), kPerBlock, remaining, index);
    EXPECT_EQ(remaining, 0u);
    ASSERT_EQ(read.size(), 25u);
    EXPECT_EQ(read[0].objId, links[24].objId);
    EXPECT_EQ(read[19].objId, links[5].objId);
    EXPECT_EQ(read[20].objId, links[4].objId);
    EXPECT_EQ(read[24].objId, links[0].objId);
}

// The link file is never created or opened through a link, and is only written when it is a
// regular file of the user's: a planted link, a FIFO and another user's file are refused and
// left as they are (another user's file may still be read).
TEST_F(LinkFileTest, ALinkAFifoOrAnotherUsersFileIsNotWritten)
{
    // A link file of the user's elsewhere, which a planted link names.
    const std::string victim = (m_dir / "victim.lnk").string();
    {
        CLinkFile other(victim, true, 1, 2);
        ASSERT_EQ(other.EnsureOpen(), 0);
    }
    const std::string before = zeltest::ReadFileBytes(victim);
    // A planted link, a FIFO and (as root) another user's file at the name.
    const auto plant = [&](const std::string& at, int kind)
    {
        if (kind == 0)
            return ::symlink(victim.c_str(), at.c_str()) == 0;
        if (kind == 1)
            return ::mkfifo(at.c_str(), 0666) == 0;
        zeltest::WriteFileBytes(at, "theirs");
        return ::chmod(at.c_str(), 0666) == 0 && ::chown(at.c_str(), 65534, 65534) == 0;
    };
    const int kinds = ::geteuid() == 0 ? 3 : 2;
    for (int kind = 0; kind < kinds; ++kind)
    {
        hostfake::FakeHost::Instance().Reset();
        const std::string path = (m_dir / ("planted" + std::to_string(kind) + ".lnk")).string();
        ASSERT_TRUE(plant(path, kind));
        // Made when missing, and opened when there.
        CLinkFile made(path, true, 1, 2);
        EXPECT_EQ(made.EnsureOpen(), -1) << kind;
        CLinkFile opened(path, false, 1, 2);
        EXPECT_EQ(opened.EnsureOpen(), -1) << kind;
    }
    EXPECT_EQ(zeltest::ReadFileBytes(victim), before);
    if (kinds == 3)
    {
        EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "planted2.lnk"), "theirs");
    }
}

} // namespace
