// Tests of the project's contents: what the user may do with each object, look-ups by name,
// the maps reached through the project and the typed wizard configurations.
#include <Sysbase/PdDataBlock.h>
#include <Sysbase/PdDataBlockMap.h>
#include <Sysbase/PdGlbTable.h>
#include <Sysbase/PdProject.h>
#include <Sysbase/PdStatusChart.h>
#include <Sysbase/PdWizardConfigList.h>

#include <Ifaceset/StatusCode.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

namespace {

// Runs a PdProject through its public calls and checks which actions it allows for each object,
// how it finds objects by name and how it keeps typed wizard configurations. Each test gets a
// project of its own from the fixture, so nothing added or deleted in one test reaches the next.
// The permission table passes ids made by Id without adding objects for them first. The tests on
// the last table or chart first delete what the project already holds, because the answer of
// CanDelete depends on how many objects are there.
Pd_ID Id(Pd_IDType type, WORD offset, Pd_PROTECTION protection = 0x001)
{
    return Pd_ID(type, offset, protection, GUID_NULL);
}

class PdProjectContentsTest : public ::testing::Test
{
protected:
    // Declared before m_Project, so it is constructed first and destroyed last, and the project
    // lives wholly within its scope. Swapping the two members would reverse that.
    zeltest::ScopedRegistry m_Registry;
    PdProject m_Project;
};

TEST_F(PdProjectContentsTest, PermissionsByKindOffsetAndProtection)
{
    struct Case
    {
        Pd_ID id;
        int copy, rename, properties, exportable;
    };
    // Rows that differ in one part of the id show what decides. For 1001/3, going from protection
    // 0x001 to 0x0F0 takes away copy, rename and export but leaves properties. For type 5000,
    // going from offset 126 to 127 takes away rename and properties but leaves copy and export.
    const Case cases[] = {
        {Id(1000, 0), 0, 1, 1, 1},
        {Id(1001, 3), 1, 1, 1, 1},
        {Id(1001, 3, 0x0F0), 0, 0, 1, 0},  // write protected
        {Id(1002, 0, 0x004), 0, 1, 1, 1},  // the wizard's own, unprotected
        {Id(3000, 0), 1, 1, 1, 0},
        {Id(3002, 0), 1, 0, 1, 0},
        {Id(4001, 0), 1, 1, 1, 0},
        {Id(5000, 126), 1, 1, 1, 1},
        {Id(5000, 127), 1, 0, 0, 1},  // tables from 127 on are the system's
        {Id(5002, 200, 0xF00), 0, 0, 0, 1},
        {Id(7003, 1), 0, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Project.CanCopy(c.id), c.copy) << c.id.type << "/" << c.id.offset;
        EXPECT_EQ(m_Project.CanRename(c.id), c.rename) << c.id.type << "/" << c.id.offset;
        EXPECT_EQ(m_Project.CanShowProperties(c.id), c.properties) << c.id.type << "/" << c.id.offset;
        EXPECT_EQ(m_Project.CanExport(c.id), c.exportable) << c.id.type << "/" << c.id.offset;
    }
    EXPECT_EQ(m_Project.CanDelete(Id(1001, 0)), 1);
    EXPECT_EQ(m_Project.CanCut(Id(1001, 0)), 1);
    EXPECT_EQ(m_Project.CanCut(Id(1001, 0, 0x0F0)), 0);
    EXPECT_EQ(m_Project.CanDelete(Id(1000, 0)), 0);
    EXPECT_EQ(m_Project.CanDelete(Id(7000, 0xFFFF)), 0);
    EXPECT_EQ(m_Project.CanDelete(Id(7012, 2)), 1);
    EXPECT_EQ(m_Project.CanDelete(Id(6000, 2)), 0);
}

TEST_F(PdProjectContentsTest, TheLastTableOrChartOfTheUserStays)
{
    // Symbol tables of type 3000.
    while (m_Project.GetSymTableCnt(3000) > 0)
        m_Project.DelSymTable(m_Project.GetSymTableId(3000, 0));
    // With all tables of type 3000 deleted this is the only one, so CanDelete gives 0. Once a
    // second is added the same id gives 1, so the answer follows the project's present count.
    const Pd_ID table = m_Project.AddSymTable(3000);
    EXPECT_EQ(m_Project.CanDelete(table), 0);
    m_Project.AddSymTable(3000);
    EXPECT_EQ(m_Project.CanDelete(table), 1);
    // A table of type 3001 may go only when it is a wizard's.
    const Pd_ID wizardTable = m_Project.AddSymTable(3001);
    EXPECT_EQ(m_Project.CanDelete(wizardTable), 0);
    // The protection is changed on the table itself, while wizardTable keeps the protection it was
    // returned with. The answer for the unchanged id still turns from 0 to 1, so CanDelete looks
    // at the stored table here.
    m_Project.GetSymTable(wizardTable)->SetProtection(0x444);
    EXPECT_EQ(m_Project.CanDelete(wizardTable), 1);

    // Status charts: only user-owned ones count.
    while (m_Project.GetStatusChartCnt(4002) > 0)
        m_Project.DelStatusChart(m_Project.GetStatusChartId(4002, 0));
    const Pd_ID chart = m_Project.AddStatusChart(4000);
    EXPECT_EQ(m_Project.CanDelete(chart), 0);
    // Besides showing that an id can be taken only once, this chart is the second one, which is
    // why CanDelete for the first turns to 1.
    EXPECT_TRUE(m_Project.AddStatusChart(Id(4000, 9)));
    EXPECT_FALSE(m_Project.AddStatusChart(Id(4000, 9))) << "the id is taken";
    EXPECT_EQ(m_Project.CanDelete(chart), 1);
    EXPECT_EQ(m_Project.CanCut(chart), 1);

    // Data block tables: the last one that is not a wizard's stays; a wizard's may always go.
    PdDataBlockMap& blocks = *m_Project.GetDBMap();
    while (blocks.GetCount() > 0)
    {
        // The start position is taken anew in each round because the deletion changes the map. The
        // assertion ends the test if a deletion fails, as the loop would otherwise never finish.
        PdDataBlockMap::POSITION pos = blocks.GetStartPosition();
        Pd_ID id;
        PdDataBlock* pBlock = nullptr;
        PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
        ASSERT_TRUE(m_Project.DelDataBlock(id));
    }
    const Pd_ID block = m_Project.AddDataBlock(5000);
    EXPECT_EQ(m_Project.CanDelete(block), 0);
    const Pd_ID wizardBlock = m_Project.AddDataBlock(5000);
    ASSERT_TRUE(blocks.SetProtectionLevel(wizardBlock, 0x444, CByteArray()));
    // SetProtectionLevel changes the map's entry and not the const wizardBlock, so the new level
    // is read into a copy of the id before CanDelete is asked with it.
    Pd_ID wizardNow = wizardBlock;
    blocks.GetProtectionLevel(wizardBlock, wizardNow.protection);
    EXPECT_EQ(m_Project.CanDelete(wizardNow), 1);
    EXPECT_EQ(m_Project.CanDelete(block), 0) << "the wizard's table does not count";
    m_Project.AddDataBlock(5000);
    EXPECT_EQ(m_Project.CanDelete(block), 1);
}

TEST_F(PdProjectContentsTest, ObjectsByNameIgnoreCase)
{
    const Pd_ID chart = m_Project.AddStatusChart(4000);
    m_Project.GetStatusChart(chart)->SetName(EXString("Pumps"));
    EXPECT_EQ(m_Project.GetStatusChart("PUMPS"), m_Project.GetStatusChart(chart));
    EXPECT_EQ(m_Project.GetStatusChart("Valves"), nullptr);
    EXPECT_EQ(m_Project.GetStatusChart(static_cast<const char*>(nullptr)), nullptr);

    const Pd_ID block = m_Project.AddDataBlock(5000);
    m_Project.GetDataBlock(block)->SetName(EXString("Recipes"));
    EXPECT_EQ(m_Project.GetDataBlock("recipes"), m_Project.GetDataBlock(block));
    EXPECT_EQ(m_Project.GetDataBlock(block.type, block.offset), m_Project.GetDataBlock(block));

    const Pd_ID table = m_Project.AddSymTable(3000);
    m_Project.GetSymTable(table)->SetName(EXString("Plant Symbols"));
    EXPECT_EQ(m_Project.GetSymTable("plant symbols"), m_Project.GetSymTable(table));
}

PdWizardConfiguration Config(WIZARD_CONFIG_TYPE type, LONG uniqueId)
{
    PdWizardConfiguration config(type);
    config.SetUniqueIdentifier(uniqueId);
    return config;
}

TEST_F(PdProjectContentsTest, TypedWizardGettersCountOnlyTheirType)
{
    ASSERT_NE(m_Project.GetWizardListPointer(), nullptr);
    m_Project.StoreWizardConfig(Config(2, 11));
    m_Project.StoreWizardConfig(Config(8, 12));
    m_Project.StoreWizardConfig(Config(2, 13));
    // Storing the same type and identifier again replaces it.
    m_Project.StoreWizardConfig(Config(2, 13));
    EXPECT_EQ(m_Project.GetNumWizardConfigs(), 3);
    EXPECT_EQ(m_Project.GetNumWizardConfigsOfType(2), 2);

    // A typed getter counts only entries of its own type. The list holds 2/11, 8/12 and 2/13, so
    // index 1 among type 2 skips 8/12 and gives 13.
    const auto second = m_Project.GetPIDWizardConfigAt(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetUniqueIdentifier(), 13);
    EXPECT_EQ(second->GetContainer(), nullptr) << "the caller owns a free copy";
    EXPECT_EQ(m_Project.GetNETWizardConfigAt(0)->GetUniqueIdentifier(), 12);

    using Getter = std::unique_ptr<PdWizardConfiguration> (PdProject::*)(int) const;
    // Each pair has an index with no entry behind it: 2 is the number of PID configurations, -1
    // lies below the range, and the last three getters have nothing stored for them.
    const std::pair<Getter, int> missing[] = {
        {&PdProject::GetPIDWizardConfigAt, 2},
        {&PdProject::GetPIDWizardConfigAt, -1},
        {&PdProject::GetNETWizardConfigAt, 1},
        {&PdProject::GetTDQ3WizardConfigAt, 0},
        {&PdProject::GetInternetWizardConfigAt, 0},
        {&PdProject::GetPTOWizardConfigAt, 0},
    };
    for (const auto& [getter, index] : missing)
    {
        try
        {
            (m_Project.*getter)(index);
            // Reached only when the getter returned; without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "index " << index;
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), ZelResult(0xE0000AF0));
        }
    }

    WIZARD_CONFIG_TYPE type = 0;
    LONG uniqueId = 0;
    m_Project.GetTypeAndUIForConfigAtAbsoluteIndex(1, type, uniqueId);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(uniqueId, 12);
    EXPECT_EQ(m_Project.RemoveWizardConfigAt(0), 1);
    EXPECT_EQ(m_Project.GetNumWizardConfigsOfType(2), 1);

    EXPECT_EQ(m_Project.SelectBlockVersion(0), -1);
    EXPECT_EQ(m_Project.SelectBlockVersion(1), 6);
}

} // namespace
