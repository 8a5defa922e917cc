// The link table of the older kind of shelf, kept through the stand-in host's database.
#include <Hostbridge/shelves/LinkMGR.h>

#include <Hostbridge/host/HbRecord.h>

#include "hostfake/FakeHost.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

constexpr LONG kPlantType = 0x1001;
constexpr LONG kStationType = 0x145504;
constexpr LONG kModuleType = 0x3001;

// Each test runs against one shared host singleton that outlives the fixture, so the host is reset
// on both sides of a test. The members depend on their order: m_links takes its folder from m_dir,
// so m_dir must be declared first, and it is then also destroyed after m_links.
class LinkMGRTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.Reset();
        m_plant = m_host.AddContainer(kPlantType, 1, m_dir.Path().string());
        m_module.objType = kModuleType;
        m_module.objId = 11;
        m_module.envType = kPlantType;
        m_module.envId = 1;
        // Table rows hold only numbers, so a stored link can yield &m_module again only if the
        // host knows the object by its identity.
        m_host.RememberObject(&m_module);
        ASSERT_EQ(m_links.Create(), 0);
    }

    // The host has been given the address of m_module, so it must forget it before the fixture's
    // members go away.
    void TearDown() override { m_host.Reset(); }

    // Looks the table up by its full path; at() fails the test for an unknown name instead of
    // adding an empty table.
    const hostfake::FakeDbTable& Table() { return m_host.dbTables.at((m_dir / "ZelkorOMX.dbf").string()); }

    std::vector<LONG> Relations(HSTOBJ target)
    {
        HSTARRAY array = HbHost().RelIDArrayCreate();
        // EXPECT rather than ASSERT: the helper returns a value, which ASSERT does not allow, and
        // an early return would leak the host array.
        EXPECT_EQ(m_links.GetLinks(m_source, array, target), 0);
        std::vector<LONG> relations;
        for (LONG i = 0; i < HbHost().RelIDArraySize(array); ++i)
            relations.push_back(HbHost().RelIDArrayGetAt(array, i));
        HbHost().RelIDArrayDelete(array);
        return relations;
    }

    // Relation 0 and type 0 each mean no filter. The handles are copied out before the host array
    // is deleted.
    std::vector<HSTOBJ> Linked(LONG relation, LONG type = 0)
    {
        HSTARRAY array = HbHost().ObjectArrayCreate();
        EXPECT_EQ(m_links.GetLinkedObjects(m_source, relation, type, array), 0);
        std::vector<HSTOBJ> objects;
        for (LONG i = 0; i < HbHost().ObjectArraySize(array); ++i)
            objects.push_back(HbHost().ObjectArrayGetAt(array, i));
        HbHost().ObjectArrayDelete(array);
        return objects;
    }

    hostfake::FakeHost& m_host = hostfake::FakeHost::Instance();
    zeltest::TempDir m_dir;
    HSTOBJ m_plant = nullptr;
    HbIdentity m_module{};
    HbRecord m_source{HbIdentity{kStationType, 5, 0, 0, kPlantType, 1, 0, nullptr}, 0, nullptr, nullptr};
    LinkMGR m_links{m_dir.Path().string(), "ZelkorOMX"};
};

TEST_F(LinkMGRTest, AFreshTableHoldsOnlyTheDeletedCounterRecord)
{
    EXPECT_TRUE(std::filesystem::exists(m_dir / "ZelkorOMX.dbf"));
    const hostfake::FakeDbTable& table = Table();
    EXPECT_EQ(table.fields, (std::vector<std::string>{"SOT", "SOI", "TUT", "TUI", "TOT", "TOI", "RID"}));
    ASSERT_EQ(table.records.size(), 1u);
    EXPECT_TRUE(table.records[0].second);
    // Column 6 (RID) of this record holds the number of deletions instead of a relation.
    EXPECT_EQ(table.records[0].first[6], 0);
    EXPECT_TRUE(Relations(&m_module).empty());
    EXPECT_TRUE(Linked(0).empty());
    // The manager opens the table per operation and leaves none open in between.
    EXPECT_EQ(m_host.openDbTables, 0);
}

TEST_F(LinkMGRTest, ChangesWaitForTheCommitAndCancelEachOther)
{
    // Added and removed again before a save: nothing pending, nothing stored.
    ASSERT_EQ(m_links.AddLink(m_source, 7, &m_module), 0);
    EXPECT_NE(m_source.m_flags & 4, 0u);
    EXPECT_EQ(Relations(&m_module), std::vector<LONG>{7});
    ASSERT_EQ(m_links.RemoveLink(m_source, 7, &m_module), 0);
    EXPECT_TRUE(m_links.Pending().empty());
    ASSERT_EQ(m_links.Commit(), 0);
    EXPECT_EQ(Table().records.size(), 1u);

    // Stored, then removed: hidden at once, deleted by the next successful commit only.
    ASSERT_EQ(m_links.AddLink(m_source, 7, &m_module), 0);
    ASSERT_EQ(m_links.AddLink(m_source, 8, &m_module), 0);
    ASSERT_EQ(m_links.Commit(), 0);
    EXPECT_TRUE(m_links.Pending().empty());
    ASSERT_EQ(Table().records.size(), 3u);
    // Columns 2 and 3 (TUT, TUI) are 0 although the module has environment 0x1001/1, which is also
    // the source's.
    EXPECT_EQ(Table().records[1].first, (std::vector<LONG>{kStationType, 5, 0, 0, kModuleType, 11, 7}));
    ASSERT_EQ(m_links.RemoveLink(m_source, 7, &m_module), 0);
    EXPECT_EQ(Relations(&m_module), std::vector<LONG>{8});
    // The failure is used up by one Commit: the later one succeeds without any reset here. The
    // removal has to stay pending after the failed try, so the link remains hidden and the retry
    // can delete it.
    m_host.dbFailures[36] = 1; // the move to the record to delete fails
    m_host.errors.clear();
    EXPECT_NE(m_links.Commit(), 0);
    EXPECT_EQ(m_host.ErrorNumbers(), std::vector<LONG>{35});
    ASSERT_EQ(m_links.Pending().size(), 1u);
    EXPECT_EQ(Relations(&m_module), std::vector<LONG>{8});
    ASSERT_EQ(m_links.Commit(), 0);
    // Deleting only marks the row; it keeps its place in the table until a pack.
    EXPECT_TRUE(Table().records[1].second);
    // The counter record counts the deletion.
    EXPECT_EQ(Table().records[0].first[6], 1);
    EXPECT_EQ(Relations(&m_module), std::vector<LONG>{8});
    EXPECT_EQ(m_host.openDbTables, 0);
}

TEST_F(LinkMGRTest, TargetsAreResolvedAndFilteredByRelationTypeAndDepth)
{
    // The plant has no environment: stored with target id 0 and found through the source's.
    ASSERT_EQ(m_links.AddLink(m_source, 3, m_plant), 0);
    ASSERT_EQ(m_links.AddLink(m_source, 9, &m_module), 0);
    ASSERT_EQ(m_links.Commit(), 0);
    EXPECT_EQ(Table().records[1].first[5], 0);
    // Makes relation 9 deep for the source's type. The query with relation -2 then selects only
    // deep relations: the module through 9, but not the plant through 3.
    m_host.deepRelations.insert({kStationType, 9});
    struct Case
    {
        LONG relation;
        LONG type;
        std::vector<HSTOBJ> expected;
    };
    const std::vector<Case> cases = {
        {0, 0, {m_plant, &m_module}}, {3, 0, {m_plant}},    {0, kModuleType, {&m_module}},
        {9, kPlantType, {}},          {-2, 0, {&m_module}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Linked(c.relation, c.type), c.expected) << c.relation << " " << c.type;
    // A pending addition counts before the save, once.
    HbIdentity other{kModuleType, 12, 0, 0, kPlantType, 1, 0, nullptr};
    m_host.RememberObject(&other);
    ASSERT_EQ(m_links.AddLink(m_source, 9, &other), 0);
    ASSERT_EQ(m_links.AddLink(m_source, 9, &other), 0);
    EXPECT_EQ(m_links.Pending().size(), 1u);
    // The stored target comes first, then the pending one, and the repeated AddLink adds no second
    // entry.
    EXPECT_EQ(Linked(-2), (std::vector<HSTOBJ>{&m_module, &other}));
}

TEST_F(LinkMGRTest, MoreThanAThousandDeletionsArePackedWhenTheEngineIsFree)
{
    const std::string path = (m_dir / "ZelkorOMX.dbf").string();
    {
        // A manager of its own scope, because the pack happens when the manager is destroyed at
        // the closing brace.
        LinkMGR links(m_dir.Path().string(), "ZelkorOMX");
        for (LONG relation = 1; relation <= 1001; ++relation)
            ASSERT_EQ(links.AddLink(m_source, relation, &m_module), 0);
        ASSERT_EQ(links.Commit(), 0);
        // Over two saves.
        for (LONG relation = 1; relation <= 1001; ++relation)
        {
            ASSERT_EQ(links.RemoveLink(m_source, relation, &m_module), 0);
            // Saving in two parts, 500 and then 501 deletions, shows that the counter is added to
            // across commits: 500 + 501 = 1001, just over the thousand.
            if (relation == 500)
            {
                ASSERT_EQ(links.Commit(), 0);
            }
        }
        ASSERT_EQ(links.Commit(), 0);
        EXPECT_EQ(m_host.dbTables.at(path).records[0].first[6], 1001);
        EXPECT_TRUE(links.PackPending());
        // While another holds the engine, the table stays as it is.
        m_host.dbEngineBusy = true;
    }
    // 1001 rows marked as deleted plus the counter record.
    EXPECT_EQ(m_host.dbTables.at(path).records.size(), 1002u);
    m_host.dbEngineBusy = false;
    {
        LinkMGR links(m_dir.Path().string(), "ZelkorOMX");
        ASSERT_EQ(links.AddLink(m_source, 4, &m_module), 0);
        // Each removal cancels its own pending addition and no Commit follows, so this manager
        // never reads the counter of 1001 and its destructor leaves the table alone.
        ASSERT_EQ(links.RemoveLink(m_source, 4, &m_module), 0);
        ASSERT_EQ(links.AddLink(m_source, 1, &m_module), 0);
        ASSERT_EQ(links.RemoveLink(m_source, 1, &m_module), 0);
    }
    // A manager that never saw the deletions does not pack; one that counted them does.
    EXPECT_EQ(m_host.dbTables.at(path).records.size(), 1002u);
    {
        LinkMGR links(m_dir.Path().string(), "ZelkorOMX");
        ASSERT_EQ(links.AddLink(m_source, 2, &m_module), 0);
        ASSERT_EQ(links.Commit(), 0);
        ASSERT_EQ(links.RemoveLink(m_source, 2, &m_module), 0);
        // One committed deletion is enough here: it raises the stored counter from 1001 to 1002,
        // and that total makes the pack pending.
        ASSERT_EQ(links.Commit(), 0);
        EXPECT_TRUE(links.PackPending());
    }
    const auto& records = m_host.dbTables.at(path).records;
    // The pack drops the deleted links but the counter record survives, still marked as deleted
    // and set back to 0.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].second);
    EXPECT_EQ(records[0].first[6], 0);
    // Packing takes the engine exclusively, so both the engine and the exclusive open must have
    // been given back afterwards.
    EXPECT_FALSE(m_host.dbEngineTaken);
    EXPECT_EQ(m_host.dbEngine.exclusiveOpen, 0);
}

} // namespace
