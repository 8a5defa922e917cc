// Tests of the project's contents: what the user may do with each object, look-ups by name,
// the maps reached through the project and the typed wizard configurations.
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/symbols/PdSymTableFile.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/StatusCode.h>
#include <Regbroker/Regbroker.h>
#include <com/ClassRegistry.h>
#include <testing/TempDir.h>

#include <Sysbase/code/PdCellElement.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{

Pd_ID Id(Pd_IDType type, WORD offset, Pd_PROTECTION protection = 0x001)
{
    return Pd_ID(type, offset, protection, GUID_NULL);
}

class PdProjectContentsTest : public ::testing::Test
{
protected:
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
    const Case cases[] = {
        {Id(1000, 0), 0, 1, 1, 1},          {Id(1001, 3), 1, 1, 1, 1},
        {Id(1001, 3, 0x0F0), 0, 0, 1, 0}, // write protected
        {Id(1002, 0, 0x004), 0, 1, 1, 1}, // the wizard's own, unprotected
        {Id(3000, 0), 1, 1, 1, 0},          {Id(3002, 0), 1, 0, 1, 0},
        {Id(4001, 0), 1, 1, 1, 0},          {Id(5000, 126), 1, 1, 1, 1},
        {Id(5000, 127), 1, 0, 0, 1}, // tables from 127 on are the system's
        {Id(5002, 200, 0xF00), 0, 0, 0, 1}, {Id(7003, 1), 0, 0, 1, 0},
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
    const Pd_ID table = m_Project.AddSymTable(3000);
    EXPECT_EQ(m_Project.CanDelete(table), 0);
    m_Project.AddSymTable(3000);
    EXPECT_EQ(m_Project.CanDelete(table), 1);
    // A table of type 3001 may go only when it is a wizard's.
    const Pd_ID wizardTable = m_Project.AddSymTable(3001);
    EXPECT_EQ(m_Project.CanDelete(wizardTable), 0);
    m_Project.GetSymTable(wizardTable)->SetProtection(0x444);
    EXPECT_EQ(m_Project.CanDelete(wizardTable), 1);

    // Status charts: only user-owned ones count.
    while (m_Project.GetStatusChartCnt(4002) > 0)
        m_Project.DelStatusChart(m_Project.GetStatusChartId(4002, 0));
    const Pd_ID chart = m_Project.AddStatusChart(4000);
    EXPECT_EQ(m_Project.CanDelete(chart), 0);
    EXPECT_TRUE(m_Project.AddStatusChart(Id(4000, 9)));
    EXPECT_FALSE(m_Project.AddStatusChart(Id(4000, 9))) << "the id is taken";
    EXPECT_EQ(m_Project.CanDelete(chart), 1);
    EXPECT_EQ(m_Project.CanCut(chart), 1);

    // Data block tables: the last one that is not a wizard's stays; a wizard's may always go.
    PdDataBlockMap& blocks = *m_Project.GetDBMap();
    while (blocks.GetCount() > 0)
    {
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
    m_Project.StoreWizardConfig(Config(WIZ_KIND_PID, 11));
    m_Project.StoreWizardConfig(Config(WIZ_KIND_NET_READ_WRITE, 12));
    m_Project.StoreWizardConfig(Config(WIZ_KIND_PID, 13));
    // Storing the same type and identifier again replaces it.
    m_Project.StoreWizardConfig(Config(WIZ_KIND_PID, 13));
    EXPECT_EQ(m_Project.GetNumWizardConfigs(), 3);
    EXPECT_EQ(m_Project.GetNumWizardConfigsOfType(WIZ_KIND_PID), 2);

    const auto second = m_Project.GetPIDWizardConfigAt(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetUniqueIdentifier(), 13);
    EXPECT_EQ(second->GetContainer(), nullptr) << "the caller owns a free copy";
    EXPECT_EQ(m_Project.GetNETWizardConfigAt(0)->GetUniqueIdentifier(), 12);

    using Getter = std::unique_ptr<PdWizardConfiguration> (PdProject::*)(int) const;
    const std::pair<Getter, int> missing[] = {
        {&PdProject::GetPIDWizardConfigAt, 2},      {&PdProject::GetPIDWizardConfigAt, -1},
        {&PdProject::GetNETWizardConfigAt, 1},      {&PdProject::GetTDQ3WizardConfigAt, 0},
        {&PdProject::GetInternetWizardConfigAt, 0}, {&PdProject::GetPTOWizardConfigAt, 0},
    };
    for (const auto& [getter, index] : missing)
    {
        try
        {
            (m_Project.*getter)(index);
            ADD_FAILURE() << "index " << index;
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), ZelResult(0xE0000AF0));
        }
    }

    WIZARD_CONFIG_TYPE type = WIZ_KIND_NONE;
    LONG uniqueId = 0;
    m_Project.GetTypeAndUIForConfigAtAbsoluteIndex(1, type, uniqueId);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(uniqueId, 12);
    // The position among the configurations of the type, found by the unique identifier.
    EXPECT_EQ(m_Project.GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_PID, 13), 1);
    EXPECT_EQ(m_Project.GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_PID, 11), 0);
    EXPECT_EQ(m_Project.GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_NET_READ_WRITE, 12), 0);
    EXPECT_EQ(m_Project.GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_NET_READ_WRITE, 13), -1);
    EXPECT_EQ(m_Project.RemoveWizardConfigAt(0), 1);
    EXPECT_EQ(m_Project.GetNumWizardConfigsOfType(WIZ_KIND_PID), 1);

    EXPECT_EQ(m_Project.SelectBlockVersion(0), -1);
    EXPECT_EQ(m_Project.SelectBlockVersion(1), 6);
}

std::filesystem::path BinFolder()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    return std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
}

constexpr GUID LibGuid = {0x5A1B2C3D, 0x0102, 0x0304, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr VERSION_TAG LibVersion{2, 1};

PdGlbTable Table(const VERSION_TAG& version, std::initializer_list<const char*> names)
{
    PdGlbTable table;
    table.SetVersion(version);
    table.SetName(EXString("Own"));
    for (const char* name : names)
    {
        PdGlobal symbol;
        symbol.SetName(PdString(name));
        table.Add(symbol);
    }
    return table;
}

// A loaded library (version 2.1, from its first subroutine) whose symbol table "Tools"
// holds two symbols, with the real signature server as the program's shared server.
class LibStartAddressTest : public PdProjectContentsTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libSignserver.so").c_str()), S_OK);
        m_pSaved = g_pISigServer;
        g_pISigServer.Release();
        ASSERT_EQ(g_pISigServer.CoCreateInstance(CLSID_SigZelServer), S_OK);
        ASSERT_EQ(g_pISigServer->CreateInstructionSignatures(nullptr), S_OK);
        ASSERT_EQ(g_pISigServer->CreateLibrarySignatureListMap(), S_OK);
        ASSERT_GE(g_Projects.CreateLibProject(LibGuid), 0);
        PdProject* pLib = g_Projects.GetLibAt(LibGuid);
        ASSERT_NE(pLib, nullptr);
        PdPou sbr;
        sbr.SetVersion(LibVersion);
        // The unit is stored even though the library has no unit symbol table to list it in.
        pLib->GetPouMap()->InsertAt(Pd_ID(PD_IDTYPE_SBR, 0, 0x001, GUID_NULL), &sbr);
        ASSERT_EQ(pLib->GetPouMap()->GetCnt(PD_IDTYPE_SBR), 1);
        PdGlbTable tools = Table(LibVersion, {"Start", "Stop"});
        tools.SetName(EXString("Tools"));
        ASSERT_TRUE(pLib->GetSymTableMap()->InsertAt(Pd_ID(3000, 0, 0x002, LibGuid), tools));
    }
    void TearDown() override
    {
        g_Projects.RemoveLibAt(LibGuid);
        g_pISigServer = m_pSaved;
    }

    CComPtr<ISigZelServer> m_pSaved;
};

TEST_F(LibStartAddressTest, KeepsCopiesOrCreatesTheLibraryTable)
{
    const GUID otherGuid = {0x11111111, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
    struct Case
    {
        const char* what;
        GUID guid;
        int ownVersion; // -1: no table of the GUID yet, else its major version (minor 0)
        VERSION_TAG asked;
        const char* name;
        int rows;
    };
    const Case cases[] = {
        {"same version keeps the project's rows", LibGuid, 2, {2, 0}, "Own", 1},
        {"other version takes the library's table", LibGuid, 1, LibVersion, "Tools", 2},
        {"no table takes the library's table", LibGuid, -1, LibVersion, "Tools", 2},
        {"library of another version: empty table", LibGuid, 1, {3, 0}, "LIB5", 0},
        {"no table, library of another version", LibGuid, -1, {3, 0}, "LIB0", 0},
        {"library not loaded", otherGuid, -1, {1, 0}, "LIB0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdProject project;
        PdGlbTableMap* pTables = project.GetSymTableMap();
        if (c.ownVersion >= 0)
        {
            ASSERT_TRUE(pTables->InsertAt(Pd_ID(PD_IDTYPE_SYM_LIB, 5, 0x001, c.guid),
                                          Table({static_cast<BYTE>(c.ownVersion), 0}, {"Mine"})));
        }
        sBLOCKZel_ADDRESS_STRUCT address;
        address.dwOffset = 40;
        project.SetLibSymbolTableStartAddress(c.guid, c.asked, address);

        ASSERT_EQ(project.GetNumLibsInUse(), 1);
        const PdGlbTable* pTable = project.GetSymTable(c.guid);
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(pTable->GetIDOffset(), c.ownVersion >= 0 ? 5 : 0);
        EXPECT_EQ(pTable->GetIDType(), PD_IDTYPE_SYM_LIB);
        EXPECT_STREQ(pTable->GetName().GetString(), c.name);
        EXPECT_EQ(pTable->GetSize(), c.rows);
        EXPECT_EQ(pTable->GetLibOffset(), 40);
        EXPECT_EQ(pTable->GetVersion(), (c.ownVersion == 2 ? VERSION_TAG{2, 0} : c.asked));
    }
}

} // namespace

namespace
{

TEST_F(PdProjectContentsTest, TreeOrderListsTheMapsOwnEntriesThenItsSubFolders)
{
    const Pd_ID main = Id(1000, 0);
    const Pd_ID sbr = Id(1001, 0);
    const Pd_ID wizardSbr = Id(1001, 1);
    const Pd_ID librarySbr = Id(1001, 2);
    const Pd_ID intr = Id(1002, 0);
    ASSERT_TRUE(m_Project.AddSymTable(Id(3001, 0)));
    for (const Pd_ID& id : {main, sbr, wizardSbr, librarySbr, intr})
        ASSERT_TRUE(m_Project.AddPou(id));
    const CByteArray none;
    ASSERT_EQ(m_Project.SetProtectionLevel(wizardSbr, 0x444, none), 1);
    ASSERT_EQ(m_Project.SetProtectionLevel(librarySbr, 0x222, none), 1);

    const Pd_ID expected[] = {main, sbr, intr, wizardSbr, librarySbr};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pd_ID::CompareKeys(m_Project.GetPouId(1004, i), expected[i]), 0);
        EXPECT_EQ(m_Project.GetPouOffset(expected[i], 1004), i);
    }
    EXPECT_EQ(Pd_ID::CompareKeys(m_Project.GetPouId(1004, 5), g_cStdPouID), 0);
    EXPECT_EQ(m_Project.GetPouOffset(Id(1001, 9), 1004), 0);
    // Other types keep the map's own numbering.
    EXPECT_EQ(Pd_ID::CompareKeys(m_Project.GetPouId(1001, 2), librarySbr), 0);

    // Data block tables: the wizard's table follows the user's.
    const Pd_ID wizardTab = Id(5000, 1);
    ASSERT_TRUE(m_Project.AddDataBlock(Id(5000, 0)));
    ASSERT_TRUE(m_Project.AddDataBlock(wizardTab));
    ASSERT_TRUE(m_Project.AddDataBlock(Id(5000, 2)));
    ASSERT_EQ(m_Project.SetProtectionLevel(wizardTab, 0x444, none), 1);
    EXPECT_EQ(Pd_ID::CompareKeys(m_Project.GetDataBlockId(5002, 2), wizardTab), 0);
    EXPECT_EQ(m_Project.GetDataBlockOffset(wizardTab, 5002), 2);
    EXPECT_EQ(m_Project.GetDataBlockOffset(Id(5000, 2), 5002), 1);
    EXPECT_EQ(m_Project.GetDataBlockId(5002, 3).offset, 0xFFFF);
}

// A unit with networks: each entry is a network's title and code line ("" for an empty
// network).
void AddNetworks(PdPou& pou, std::initializer_list<const char*> lines)
{
    WORD index = 0;
    for (const char* pLine : lines)
    {
        ASSERT_TRUE(pou.InsertNetwork(index, PD_LANG_STL, 1));
        PdNetwork* pNetwork = pou.GetNetwork(index);
        ASSERT_NE(pNetwork, nullptr);
        if (*pLine != '\0')
        {
            PdString line;
            line.m_Text = pLine;
            pNetwork->SetTitle(line);
            pNetwork->GetCodeLines().Add(&line);
        }
        ++index;
    }
}

TEST_F(PdProjectContentsTest, PrepPouForLoadEmptiesKeepsOrDeletesUnits)
{
    EXPECT_EQ(m_Project.PrepPouForLoad(Id(1001, 7)), static_cast<LONG>(eBLOCKZel_ERROR_ASSEMBLE_ERROR));

    // A subroutine with code, a trailing empty network, locals of every kind and a password.
    ASSERT_TRUE(m_Project.AddSymTable(Id(3001, 0)));
    const Pd_ID sbr = Id(1001, 0);
    ASSERT_TRUE(m_Project.AddPou(sbr));
    PdPou* pPou = m_Project.GetPou(sbr);
    ASSERT_NE(pPou, nullptr);
    AddNetworks(*pPou, {"LD I0.0", "", "= Q0.0", ""});
    for (VAR_TYPE kind : {VAR_IN, VAR_TEMP, VAR_OUT})
    {
        PdLocal local;
        local.SetVarType(kind);
        pPou->GetLocTable().Add(&local);
    }
    CByteArray password;
    for (BYTE b : {'a', 'b', '1', '2'})
        password.Add(b);
    ASSERT_EQ(m_Project.SetProtectionLevel(sbr, 0xF00, password), 1);

    // A subroutine with a comment and nothing but empty networks, and such a main program.
    const Pd_ID commented = Id(1001, 1);
    ASSERT_TRUE(m_Project.AddPou(commented));
    PdString comment;
    comment.m_Text = "from the library";
    m_Project.GetPou(commented)->SetComment(comment);
    AddNetworks(*m_Project.GetPou(commented), {"", ""});
    const Pd_ID main = Id(1000, 0);
    ASSERT_TRUE(m_Project.AddPou(main));
    m_Project.GetPou(main)->SetComment(comment);
    AddNetworks(*m_Project.GetPou(main), {""});

    ASSERT_EQ(m_Project.PrepPousForLoad(), 0);

    pPou = m_Project.GetPou(sbr);
    ASSERT_NE(pPou, nullptr);
    Pd_PROTECTION level = 0;
    ASSERT_EQ(m_Project.GetProtectionLevel(sbr, level), 1);
    EXPECT_NE(level & 0x00F, 0u);
    // The trailing empty network went; the empty one between code networks stays.
    ASSERT_EQ(pPou->GetNumNetworks(), 3);
    for (WORD n = 0; n < 3; ++n)
    {
        EXPECT_EQ(pPou->GetNetwork(n)->GetLanguage(), 6);
        EXPECT_EQ(pPou->GetNetwork(n)->GetCodeLineCnt(), 0);
    }
    ASSERT_EQ(pPou->GetLocTable().GetSize(), 1);
    const PdLocal* pLocal = nullptr;
    ASSERT_TRUE(pPou->GetLocTable().GetAt(0, pLocal));
    EXPECT_EQ(pLocal->GetVarType(), VAR_TEMP);

    EXPECT_EQ(m_Project.GetPou(commented), nullptr);
    ASSERT_NE(m_Project.GetPou(main), nullptr);
    EXPECT_EQ(m_Project.GetPou(main)->GetNumNetworks(), 0);
}

TEST_F(LibStartAddressTest, LibrariesInUseAndTheirExplicitUnits)
{
    PdProject project;
    PdGlbTable table = Table(LibVersion, {"First", "Second"});
    PdGlobal* pFirst = table.GetAt(0);
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BYTE;
    address.m_eArea = AREA_V;
    address.m_ulOffset = 40;
    pFirst->SetAddress(address);
    ASSERT_TRUE(project.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_LIB, 0, 0x001, LibGuid), table));

    GUID guid = GUID_NULL;
    EXPECT_EQ(project.GetLibInUseAt(0, guid), 1);
    EXPECT_EQ(guid, LibGuid);
    EXPECT_EQ(project.GetLibInUseAt(1, guid), 0);
    EXPECT_EQ(project.GetLibInUseAt(-1, guid), 0);

    VERSION_TAG version{};
    sBLOCKZel_ADDRESS_STRUCT start;
    EXPECT_EQ(project.GetLibSymbolTableStartAddress(LibGuid, version, start), 1);
    EXPECT_EQ(version, LibVersion);
    EXPECT_EQ(start.dwOffset, 40u);
    EXPECT_EQ(start.dwMemoryArea, static_cast<DWORD>(AREA_V));
    const GUID other = {0x22222222, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_EQ(project.GetLibSymbolTableStartAddress(other, version, start), 0);
    EXPECT_EQ(start.dwOffset, 0xFFFFFFFFu);

    // Library instructions among the subroutines: 0 and 2 are, 1 is not.
    for (WORD n = 0; n < 3; ++n)
    {
        PdPou sbr;
        sbr.SetInst(n == 1 ? 0 : 1);
        project.GetPouMap()->InsertAt(Pd_ID(PD_IDTYPE_SBR, n, 0x001, GUID_NULL), &sbr);
    }
    EXPECT_EQ(project.GetNumLibExplicitPous(), 2);
    int number = -1;
    const PdPou* pSecond = project.GetLibExplicitPou(1, number);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(pSecond->GetIDOffset(), 2);
    EXPECT_EQ(project.GetLibExplicitPou(2, number), nullptr);

    // Through the project list, by the library's index and by its node.
    const PdProject* pLib = g_Projects.GetLibAt(LibGuid);
    ASSERT_NE(pLib, nullptr);
    const int index = g_Projects.GetLibIndex(pLib->GetHandle());
    ASSERT_GE(index, 0);
    EXPECT_EQ(g_Projects.GetLibAt(index), pLib);
    EXPECT_EQ(g_Projects.GetLibIndex(project.GetHandle()), -1);
    EXPECT_EQ(g_Projects.GetNumLibExplicitPous(index), 1);
    EXPECT_EQ(g_Projects.GetNumLibExplicitPous(99), 0);
    EXPECT_EQ(g_Projects.GetLibExplicitPou(99, 0, number), nullptr);
}

TEST_F(LibStartAddressTest, OpeningALibraryWithoutASignatureServerFails)
{
    zeltest::TempDir folder;
    PdProject lib;
    lib.SetProjectType(1);
    const GUID guid = {0x33333333, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
    lib.SetGuid(guid);
    const std::filesystem::path path = folder.Path() / "tools.pdl";
    ASSERT_EQ(lib.SavePrj(CString(path.c_str())), 0);
    const int before = g_Projects.GetNumLibs();
    // Without the program's signature server no library project can be added.
    CComPtr<ISigZelServer> saved = g_pISigServer;
    g_pISigServer.Release();
    EXPECT_EQ(g_Projects.OpenLib(CString(path.c_str()), 0), static_cast<LONG>(0xA00008CA));
    g_pISigServer = saved;
    EXPECT_EQ(g_Projects.GetNumLibs(), before);
    EXPECT_EQ(g_Projects.GetLibAt(guid), nullptr);
    // With it the same file loads.
    EXPECT_EQ(g_Projects.OpenLib(CString(path.c_str()), 0), 0);
    EXPECT_NE(g_Projects.GetLibAt(guid), nullptr);
    g_Projects.RemoveLibAt(guid);
}

} // namespace

namespace
{

PdDBLine DbLine(DWORD byteOffset, OPERAND_SIZE size, int nValues)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = AREA_V;
    address.m_ulOffset = byteOffset;
    PdDBLine line;
    PdAddressOperand addressOperand(address);
    line.AddOperand(&addressOperand);
    for (int i = 0; i < nValues; ++i)
    {
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = size;
        literal.m_Data.m_ulValue = 1;
        PdLiteralOperand value(literal);
        line.AddOperand(&value);
    }
    return line;
}

TEST_F(PdProjectContentsTest, FindAddressOffsetNamesTheLastEnclosingLine)
{
    // Table 0: VW10 (2 bytes), VD30 with two values (8 bytes). Table 1, write protected:
    // VB11 (1 byte).
    const Pd_ID first = Id(5000, 0);
    const Pd_ID second = Id(5000, 1);
    ASSERT_TRUE(m_Project.AddDataBlock(first));
    ASSERT_TRUE(m_Project.AddDataBlock(second));
    PdDataBlock* pFirst = m_Project.GetDataBlock(first);
    PdDataBlock* pSecond = m_Project.GetDataBlock(second);
    const PdDBLine vw10 = DbLine(10, OPSIZE_WORD, 1);
    const PdDBLine vd30 = DbLine(30, OPSIZE_DWORD, 2);
    const PdDBLine vb11 = DbLine(11, OPSIZE_BYTE, 1);
    ASSERT_TRUE(pFirst->InsertAt(0, &vw10));
    ASSERT_TRUE(pFirst->InsertAt(1, &vd30));
    ASSERT_TRUE(pSecond->InsertAt(0, &vb11));
    const std::string values = pFirst->GetName().GetString();
    const std::string locked = pSecond->GetName().GetString();
    ASSERT_NE(values, locked);
    ASSERT_EQ(m_Project.SetProtectionLevel(second, 0x0F0, CByteArray()), 1);

    struct Case
    {
        LONG offset;
        std::string name;
        int line;
        int bProtected;
    };
    const Case cases[] = {
        {10, values, 0, 0}, {11, locked, 0, 1}, {12, "", -1, 7}, {30, values, 1, 0},
        {37, values, 1, 0}, {38, "", -1, 7},    {9, "", -1, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        CString name("stale");
        int line = 99;
        int bProtected = 7;
        EXPECT_EQ(m_Project.FindAddressOffset(c.offset, name, line, bProtected), 0);
        EXPECT_EQ(std::string(name.GetString()), c.name);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(bProtected, c.bProtected);
    }
}

TEST_F(PdProjectContentsTest, LoadSystemTableReadsTheInstalledSymbolFile)
{
    Pd_ID id;
    // No installation folder: nothing to load.
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_Paths.m_InstallDir.SetValue("");
    EXPECT_EQ(m_Project.LoadSystemTable(id), 0);

    zeltest::TempDir folder;
    PdGlbTable symbols;
    PdGlobal symbol;
    symbol.SetName(PdString("FirstScan"));
    symbols.Add(symbol);
    CString file;
    file.Format("%s/Zelkor Symbols%x.sym", folder.Path().c_str(), 1033u);
    ASSERT_EQ(PdSymTableFile::Write(symbols, file), 0);
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_Paths.m_InstallDir.SetValue(
        CString(folder.Path().c_str()));

    // A table of the name exists already: the new one takes the next free name.
    const CString base = EXString(12357).GetString();
    const Pd_ID mine = m_Project.AddSymTable(3000);
    m_Project.GetSymTable(mine)->SetName(EXString(base));

    ASSERT_EQ(m_Project.LoadSystemTable(id), 1);
    EXPECT_EQ(id.type, 3000);
    EXPECT_EQ(id.offset, 0xFFFF);
    const PdGlbTable* pLoaded = m_Project.GetSymTable(id);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetSize(), 1);
    EXPECT_EQ(CString(pLoaded->GetName().GetString()), base + "_0");

    // In the IEC mode the IEC file is asked for, and there is none.
    PdProject iec;
    iec.SetEditor(PD_EDITOR_IEC_LD);
    EXPECT_EQ(iec.LoadSystemTable(id), 0);
}

struct DebugCall
{
    int calls = 0;
    LANGUAGE language = PD_LANG_NONE;
    LONG view = 0;
    Pd_ID unit;
    WORD network = 0;
    GRID_OPERAND_LOCATION location;
};
DebugCall g_DebugCall;

TEST_F(PdProjectContentsTest, DebugPropertiesRunsTheInstalledView)
{
    const GRID_OPERAND_LOCATION location = GridOperand(4, 3, 1);
    // Without a view library nothing is shown.
    PdSetDebugPropertiesHandler(nullptr);
    EXPECT_EQ(m_Project.DebugProperties(PD_LANG_LAD, 1, Id(1001, 0), 5, location), 0);

    g_DebugCall = DebugCall();
    PdSetDebugPropertiesHandler(
        [](LANGUAGE language, LONG view, const Pd_ID& unit, WORD network, const GRID_OPERAND_LOCATION& where)
        {
            ++g_DebugCall.calls;
            g_DebugCall.language = language;
            g_DebugCall.view = view;
            g_DebugCall.unit = unit;
            g_DebugCall.network = network;
            g_DebugCall.location = where;
        });
    EXPECT_EQ(m_Project.DebugProperties(PD_LANG_LAD, 1, Id(1001, 7), 5, location), 0);
    PdSetDebugPropertiesHandler(nullptr);
    EXPECT_EQ(g_DebugCall.calls, 1);
    EXPECT_EQ(g_DebugCall.language, 2);
    EXPECT_EQ(g_DebugCall.view, 1);
    EXPECT_EQ(g_DebugCall.unit.offset, 7);
    EXPECT_EQ(g_DebugCall.network, 5);
    EXPECT_EQ(g_DebugCall.location, location);
}

} // namespace
