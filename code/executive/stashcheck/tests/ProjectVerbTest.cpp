// The project and program-unit verbs against real projects: the life of a project through
// the verbs (new, a subroutine, compile, save, close, open) and the verbs with logic of
// their own.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Stashcheck/TextExport.h>

#include <Eventkeep/Eventkeep.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <com/ClassRegistry.h>
#include <testing/PlantedNames.h>

#include "SigServerLoader.h"
#include "StlInstructionLines.h"

#include <testing/NamedPaths.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>
#include <fstream>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

constexpr Pd_IDType kMain = 1000;
constexpr Pd_IDType kSbr = 1001;

class ProjectVerbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Sig.Loaded());
        LOG_ClearEvents();
        m_Dir =
            std::filesystem::temp_directory_path() / ("zel-prjverbs-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
        ASSERT_EQ(NewProject(), 0);
    }
    void TearDown() override
    {
        WORD handle = 0;
        while (g_pProject != nullptr && g_Retrieve.SRV_PRJ_GetCurrentProject(handle) == 0 &&
               g_Store.SRV_PRJ_Close(handle) == 0)
        {
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_Dir, ignored);
        LOG_ClearEvents();
    }
    LONG NewProject()
    {
        const LONG status = g_Store.SRV_PRJ_InitNewPdProject();
        if (status == 0)
            g_pProject->SetSigServer(g_pISigServer);
        return status;
    }
    CString Path(const char* file) const { return CString((m_Dir / file).string().c_str()); }
    static Pd_ID Unit(Pd_IDType type, WORD offset = 0) { return Pd_ID(type, offset, 1, GUID_NULL); }

    zeltest::ScopedSigServer m_Sig;
    std::filesystem::path m_Dir;
};

TEST_F(ProjectVerbTest, NewAddSubroutineCompileSaveCloseOpen)
{
    WORD count = 0;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetCount(kSbr, count), 0);
    const WORD before = count;
    Pd_ID added;
    ASSERT_EQ(g_Store.SRV_POU_Insert(kSbr, added), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetCount(kSbr, count), 0);
    EXPECT_EQ(count, before + 1);
    ASSERT_EQ(g_Store.SRV_POU_SetName(added, "Mixer"), 0);

    WORD errors = 0;
    WORD size = 0;
    ASSERT_EQ(g_Store.SRV_POU_CompilePous(errors, size, FALSE), 0);
    EXPECT_EQ(errors, 0);

    const CString file = Path("Line3.pdp");
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(file), 0);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
    EXPECT_EQ(name, "Line3");
    BOOL isDefault = TRUE;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_IsDefaultName(isDefault), 0);
    EXPECT_FALSE(isDefault);
    ASSERT_TRUE(std::filesystem::exists(file.Str()));
    // A later save writes the same file.
    std::filesystem::remove(file.Str());
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0);
    ASSERT_TRUE(std::filesystem::exists(file.Str()));

    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);

    WORD opened = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Open(file, "", "", opened), 0);
    g_pProject->SetSigServer(g_pISigServer);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetCount(kSbr, count), 0);
    EXPECT_EQ(count, before + 1);
    CString unitName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(added, unitName), 0);
    EXPECT_EQ(unitName, "Mixer");
    BOOL dirty = TRUE;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_IsDirty(dirty), 0);
    EXPECT_FALSE(dirty);
}

TEST_F(ProjectVerbTest, OpenChoosesTheReaderByExtensionWithoutRegardToCase)
{
    // Neither legacy file exists: each reader reports its own failure, and the current
    // format's reader its own, so the three paths are told apart by their codes.
    WORD handle = 0;
    const LONG pre30 = g_Retrieve.SRV_PRJ_Open(Path("OLD.PRJ"), "", "", handle);
    const LONG plindos = g_Retrieve.SRV_PRJ_Open(Path("old.vpu"), "", "", handle);
    const LONG current = g_Retrieve.SRV_PRJ_Open(Path("noext"), "", "", handle);
    EXPECT_LT(pre30, 0);
    EXPECT_LT(plindos, 0);
    EXPECT_LT(current, 0);
    EXPECT_EQ(g_Retrieve.SRV_PRJ_VerifyPrj(Path("OLD.PRJ"), ""), g_Retrieve.SRV_PRJ_VerifyPrj(Path("x.prj"), ""));
}

TEST_F(ProjectVerbTest, SaveRefusesANameThatLeavesTheProjectFolder)
{
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(Path("Safe.pdp")), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_SetName("../escaped"), 0);
    EXPECT_EQ(g_Retrieve.SRV_PRJ_Save(), ZelResult(0xA00003E8));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.parent_path() / "escaped.pdp"));
}

// A project file in "Anlage Süd/Prüfstand.pdp" (the file system's UTF-8): the project's name
// is "Prüfstand" in the project's code page, saves go to the same file, and the name comes
// back the same when the file is opened again. A file name of letters the code page lacks is
// refused before anything changes.
TEST_F(ProjectVerbTest, NamesOfProjectFilesBeyondAscii)
{
    const std::filesystem::path folder = m_Dir / "Anlage S\xC3\xBC"
                                                 "d";
    std::filesystem::create_directories(folder);
    const CString file((folder / "Pr\xC3\xBC"
                                 "fstand.pdp")
                           .string()
                           .c_str());
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(file), 0);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
    EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                   "fstand");
    const auto folderOfProject = []
    {
        PdString text;
        EXPECT_EQ(g_Retrieve.SRV_PRJ_GetPath(text), 0);
        const CString folderText = text.m_Text;
        return std::string(folderText.GetString());
    };
    EXPECT_EQ(folderOfProject(), folder.string());
    ASSERT_TRUE(std::filesystem::is_regular_file(file.Str()));
    std::filesystem::remove(file.Str());
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(file.Str()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "the save wrote beside the file";

    // Refused: Greek, Chinese, and a letter beyond the basic plane; the project keeps its
    // name, folder and file, and nothing is written.
    const char* refused[] = {"\xCE\x94\xCE\xBF\xCE\xBA.pdp", "\xE4\xB8\xAD\xE6\x96\x87.pdp", "x\xF0\x9F\x98\x80.pdp"};
    for (const char* other : refused)
    {
        EXPECT_EQ(g_Retrieve.SRV_PRJ_SaveAs(CString((folder / other).string().c_str())), ZelResult(0xA00003ED))
            << other;
        EXPECT_FALSE(std::filesystem::exists(folder / other)) << other;
        ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
        EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                       "fstand");
        EXPECT_EQ(folderOfProject(), folder.string());
    }

    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
    WORD opened = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Open(file, "", "", opened), 0);
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
    EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                   "fstand");
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // A file of such a name, copied in from elsewhere, is not opened under a changed name
    // (its saves would go to another file).
    const std::filesystem::path greek = folder / "\xCE\x94\xCE\xBF\xCE\xBA.pdp";
    std::filesystem::copy_file(file.Str(), greek);
    WORD other = 0;
    EXPECT_EQ(g_Retrieve.SRV_PRJ_Open(CString(greek.string().c_str()), "", "", other), ZelResult(0xA00003ED));
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
    EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                   "fstand");
}

// A file named on an older file system, "Prüfstand.pdp" in Latin-1 bytes (not UTF-8): it is
// opened under that name, and its saves write that same file, not a UTF-8 "Prüfstand.pdp"
// beside it; a Save As to a UTF-8 name writes that name from then on.
TEST_F(ProjectVerbTest, AFileNameThatIsNotUtf8IsSavedUnderItsOwnBytes)
{
    const std::filesystem::path latin1 = m_Dir / "Pr\xFC"
                                                 "fstand.pdp";
    const std::filesystem::path utf8 = m_Dir / "Pr\xC3\xBC"
                                               "fstand.pdp";
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(CString(utf8.string().c_str())), 0);
    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
    std::filesystem::rename(utf8, latin1);
    const auto filesInFolder = [this]
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Dir))
            names.push_back(entry.path().filename().string());
        return names;
    };

    WORD opened = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Open(CString(latin1.string().c_str()), "", "", opened), 0);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetName(name), 0);
    EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                   "fstand");
    // Twice: the first save must not change where the second goes.
    for (int i = 0; i < 2; ++i)
    {
        std::filesystem::remove(latin1);
        ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0) << i;
        EXPECT_TRUE(std::filesystem::is_regular_file(latin1)) << i;
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{latin1.filename().string()}) << i;
    }

    // Saved as the UTF-8 name, the project's next Save goes there.
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(CString(utf8.string().c_str())), 0);
    std::filesystem::remove(utf8);
    std::filesystem::remove(latin1);
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{utf8.filename().string()});
}

TEST_F(ProjectVerbTest, DeviceIdsGetTheirPointAndRelease)
{
    struct Case
    {
        const char* storedType;
        const char* storedVersion;
        const char* type;
        const char* version;
        const char* cpuOnly;
    } const cases[] = {
        {"CPU M3", "0230", "CPU M3 REL 02.30", "02.30", "CPU M3"},
        {"CPU M1 REL 01.10", "01.10", "CPU M1 REL 01.10", "01.10", "CPU M1"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(g_Store.SRV_PRJ_SetDeviceIDs(c.storedType, c.storedVersion), 0);
        CString type;
        CString version;
        ASSERT_EQ(g_Retrieve.SRV_PRJ_GetDeviceIDs(type, version), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(version, c.version);
        ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCPUOnlyDeviceIDs(type, version), 0);
        EXPECT_EQ(type, c.cpuOnly);
    }
}

TEST_F(ProjectVerbTest, VersionTextRoundTrip)
{
    const Pd_ID main = Unit(kMain);
    struct Case
    {
        const char* text;
        const char* back;
    } const cases[] = {{"3", "3.0"}, {"2.15", "2.15"}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(g_Store.SRV_POU_SetVersion(main, c.text), 0);
        CString back;
        ASSERT_EQ(g_Retrieve.SRV_POU_GetVersion(main, back), 0);
        EXPECT_EQ(back, c.back);
    }
}

TEST_F(ProjectVerbTest, DisplayProtectionRisesFreelyAndLowersOnlyWithThePassword)
{
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    Pd_PROTECTION value = 0;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(sbr, value), 0);
    EXPECT_EQ(value, 0x100u);
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetDisplayProtection(sbr, style), 0);
    EXPECT_EQ(style, DISPLAY_READ_WRITE_PROTECTED);
    CString info;
    EXPECT_EQ(g_Retrieve.SRV_POU_GetProtectionInfo(sbr, info), 0);
    EXPECT_FALSE(info.IsEmpty());

    // A wrong password leaves the unit protected.
    EXPECT_LT(g_Store.SRV_POU_SetDisplayProtection(sbr, "nope", DISPLAY_UNPROTECTED), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(sbr, value), 0);
    EXPECT_EQ(value, 0x100u);

    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_UNPROTECTED), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_GetProtectionCategory(sbr, value), 0);
    EXPECT_EQ(value & 0xFu, value);
    EXPECT_EQ(g_Retrieve.SRV_POU_GetProtectionInfo(sbr, info), ZelResult(0xE0000AFE));
}

TEST_F(ProjectVerbTest, NamesAreCheckedAsSymbolNames)
{
    const Pd_ID main = Unit(kMain);
    CString mainName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(main, mainName), 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique("   "), ZelResult(0xA0000709));
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique(mainName), ZelResult(0xA000070A));
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique("FreeName"), 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_IsNameUnique("I0.0"), ZelResult(0xA0000712));
    EXPECT_EQ(g_Store.SRV_POU_SetName(main, "12 34"), ZelResult(0xA0000712));
    CString still;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(main, still), 0);
    EXPECT_EQ(still, mainName);
}

TEST_F(ProjectVerbTest, CommentOfAUnitAndOfTheDataBlock)
{
    const Pd_ID main = Unit(kMain);
    const Pd_ID db(5000, 0, 1, GUID_NULL);
    ASSERT_EQ(g_Store.SRV_POU_SetComment(main, CString("unit words")), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetComment(db, CString("block words")), 0);
    CString text;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetComment(main, text), 0);
    EXPECT_EQ(text, "unit words");
    ASSERT_EQ(g_Retrieve.SRV_POU_GetComment(db, text), 0);
    EXPECT_EQ(text, "block words");
}

TEST_F(ProjectVerbTest, SymbolInformationRowOfAnUnknownName)
{
    // The row itself comes from the network; a network without symbols has no row 0.
    SYM_ELEMENT row;
    row.strName = "stale";
    row.flags = 7;
    const LONG status = g_Retrieve.SRV_POU_GetSITRow(Unit(kMain), 0, 0, row);
    EXPECT_LT(status, 0);
    EXPECT_TRUE(row.strName.IsEmpty());
    EXPECT_EQ(row.flags, 0u);
}

TEST_F(ProjectVerbTest, CpuTypeAndCounters)
{
    int modes = 0;
    EXPECT_EQ(g_Retrieve.SRV_PRJ_GetNumHSCModes(3, modes), 0);
    EXPECT_EQ(modes, 16);
    // The profile of a project whose features were never loaded fails every model test:
    // the failure comes back and the mask stays as it was.
    CPU_TYPE_MASK mask = 0x77;
    EXPECT_LT(g_Retrieve.SRV_PRJ_GetCPUType(mask), 0);
    EXPECT_EQ(mask, 0x77u);
}

// The product settings the verbs read, set for one test and put back.
class ScopedMachineSetting
{
public:
    ScopedMachineSetting(const char* name, int value) : m_Name(name)
    {
        auto& general = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General;
        m_Old = general.ReadIntValue(name, 0);
        general.WriteIntValue(name, value);
    }
    ~ScopedMachineSetting()
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.WriteIntValue(m_Name, m_Old);
    }

private:
    const char* m_Name;
    int m_Old = 0;
};

class ScopedIecMode
{
public:
    explicit ScopedIecMode(int mode)
    {
        auto& general = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General;
        m_Old = general.m_CurrentMode.GetValue();
        general.m_CurrentMode.SetValue(mode);
    }
    ~ScopedIecMode() { GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentMode.SetValue(m_Old); }

private:
    int m_Old = 0;
};

TEST_F(ProjectVerbTest, DataTypeNamesByFilterAndMode)
{
    struct Case
    {
        int iec;
        DWORD filter;
        int appended;
        const char* first;
        UINT firstMask;
    } const cases[] = {
        {0, 0, 0, nullptr, 0},
        {0, 0xFFFFFFFF, 4, "BOOL", 0xFF800002},
        {0, 0x40, 1, "WORD", 0x1F800048},
        {1, 0xFFFFFFFF, 18, "BOOL", 0x80000002},
        {1, 0x40, 1, "INT", 0x40},
        {1, 0x10000, 1, "INT", 0x10000},
    };
    for (const Case& c : cases)
    {
        ScopedIecMode mode(c.iec);
        CStringArray names;
        CUIntArray masks;
        names.Add(CString("kept"));
        masks.Add(7);
        EXPECT_EQ(g_Retrieve.SRV_SYS_GetDataTypes(static_cast<DATA_TYPE_MASK>(c.filter), names, masks), 0);
        ASSERT_EQ(names.GetSize(), 1 + c.appended) << c.filter;
        ASSERT_EQ(masks.GetSize(), 1 + c.appended);
        EXPECT_EQ(names[0], "kept");
        if (c.first != nullptr)
        {
            EXPECT_EQ(names[1], c.first);
            EXPECT_EQ(masks[1], c.firstMask);
        }
        // A second call appends again.
        g_Retrieve.SRV_SYS_GetDataTypes(static_cast<DATA_TYPE_MASK>(c.filter), names, masks);
        EXPECT_EQ(names.GetSize(), 1 + 2 * c.appended);
    }
}

TEST_F(ProjectVerbTest, ProfilePathIsCutTerminatedAndReported)
{
    BYTE whole[512];
    std::memset(whole, 'x', sizeof(whole));
    const LONG status = g_Retrieve.SRV_SYS_GetSigProfilePath(whole, sizeof(whole));
    const std::string path(reinterpret_cast<const char*>(whole));
    BYTE cut[4];
    std::memset(cut, 'x', sizeof(cut));
    // A path that does not fit is no success.
    const bool longer = status == 0 && path.size() >= sizeof(cut);
    EXPECT_EQ(g_Retrieve.SRV_SYS_GetSigProfilePath(cut, sizeof(cut)), longer ? SC_SRV_BUFFER_TOO_SMALL : status);
    EXPECT_EQ(cut[3], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut)), path.substr(0, 3));
    // Without a feature server the failure comes back with an empty, terminated text.
    BYTE none[8];
    std::memset(none, 'x', sizeof(none));
    if (g_pIDeviceZelFeatureServer == nullptr)
    {
        EXPECT_LT(g_Retrieve.SRV_SYS_GetDevProfilePath(none, sizeof(none)), 0);
        EXPECT_EQ(none[0], 0);
        EXPECT_EQ(none[7], 0);
    }
}

TEST_F(ProjectVerbTest, FormatNamesAreTerminatedAndAShortBufferIsAnError)
{
    unsigned short count = 0;
    ASSERT_EQ(g_Retrieve.SRV_SYS_GetNumFormatTypes(&count), 0);
    ASSERT_EQ(count, 9);
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    ASSERT_EQ(g_Retrieve.SRV_SYS_GetFormatType(11052, buffer, sizeof(buffer)), 0);
    const std::size_t length = std::strlen(buffer);
    ASSERT_GT(length, 1u);
    // Room for the text and its terminator: success; one byte less: the cut text, terminated,
    // and an error.
    std::vector<char> exact(length + 1, 'x');
    EXPECT_EQ(g_Retrieve.SRV_SYS_GetFormatType(11052, exact.data(), static_cast<unsigned short>(exact.size())), 0);
    EXPECT_EQ(std::string(exact.data()), std::string(buffer));
    std::vector<char> shorter(length, 'x');
    EXPECT_EQ(g_Retrieve.SRV_SYS_GetFormatType(11052, shorter.data(), static_cast<unsigned short>(shorter.size())),
              SC_SRV_BUFFER_TOO_SMALL);
    EXPECT_EQ(shorter.back(), 0);
    EXPECT_EQ(std::string(shorter.data()), std::string(buffer, length - 1));
}

class OperandRoutineTest : public ProjectVerbTest
{
protected:
    void SetUp() override
    {
        ProjectVerbTest::SetUp();
        ASSERT_EQ(m_Symbols.GetId(3000, 0, m_Table), 0);
        AddSymbol("Pump", Address(AREA_Q, OPSIZE_BIT, 3));
        AddSymbol("Delay", Address(AREA_T, OPSIZE_BIT, 37));
        COperand limit;
        limit.m_nKind = OPERAND_LITERAL;
        limit.m_Literal.m_eType = LITERAL_SIGNED;
        limit.m_Literal.m_eSize = OPSIZE_WORD;
        limit.m_Literal.m_Data.m_ulValue = 100;
        AddSymbol("Limit", limit);
    }
    static COperand Address(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = area;
        address.m_eSize = size;
        address.m_ulOffset = offset;
        COperand operand;
        operand.SetAddress(address);
        return operand;
    }
    static COperand Symbol(const char* name, WORD scope = 0)
    {
        VARIABLE_STRUCT variable;
        variable.m_eKind = ADDR_DIRECT;
        variable.m_wFlags = scope;
        variable.m_strName = name;
        COperand operand;
        operand.SetVariable(variable);
        return operand;
    }
    void AddSymbol(const char* name, const COperand& value)
    {
        PdGlobal symbol;
        symbol.SetName(PdString(name));
        symbol.SetValue(value);
        ASSERT_EQ(m_Symbols.InsertRow(m_Table, m_nRow, symbol), 0);
        ++m_nRow;
    }
    static void SetMode(OPRND_ADDRESS_MODE mode) { ASSERT_EQ(g_Store.SRV_PRJ_SetAddressMode(mode), 0); }

    PdSymObjMgr m_Symbols;
    Pd_ID m_Table;
    WORD m_nRow = 0;
};

TEST_F(OperandRoutineTest, ConvertOperandFollowsTheAddressMode)
{
    const Pd_ID main = Unit(kMain);
    COperand out;
    SetMode(0);
    ASSERT_EQ(g_Store.ConvertOperand(main, Address(AREA_Q, OPSIZE_BIT, 3), out), 0);
    ASSERT_EQ(out.m_nKind, OPERAND_VARIABLE);
    EXPECT_EQ(out.m_Variable.m_strName, "Pump");
    EXPECT_EQ(out.m_Variable.m_wFlags, 1);
    // A timer's word address finds the symbol of the timer (looked up as a bit).
    ASSERT_EQ(g_Store.ConvertOperand(main, Address(AREA_T, OPSIZE_WORD, 37), out), 0);
    ASSERT_EQ(out.m_nKind, OPERAND_VARIABLE);
    EXPECT_EQ(out.m_Variable.m_strName, "Delay");
    // No symbol: the copy.
    const COperand free = Address(AREA_Q, OPSIZE_BIT, 4);
    ASSERT_EQ(g_Store.ConvertOperand(main, free, out), 0);
    EXPECT_EQ(out, free);

    SetMode(1);
    ASSERT_EQ(g_Store.ConvertOperand(main, Symbol("Pump"), out), 0);
    ASSERT_EQ(out.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(out.m_Address.m_eArea, AREA_Q);
    EXPECT_EQ(out.m_Address.m_ulOffset, 3u);
    // A symbolic constant stays a symbol; an address stays an address.
    ASSERT_EQ(g_Store.ConvertOperand(main, Symbol("Limit"), out), 0);
    ASSERT_EQ(out.m_nKind, OPERAND_VARIABLE);
    EXPECT_EQ(out.m_Variable.m_strName, "Limit");
    ASSERT_EQ(g_Store.ConvertOperand(main, Address(AREA_Q, OPSIZE_BIT, 3), out), 0);
    EXPECT_EQ(out.m_nKind, OPERAND_ADDRESS);
    // The symbol of a program unit stays as it is in absolute mode.
    CString mainName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(main, mainName), 0);
    const COperand unit = Symbol(mainName.Str().c_str());
    ASSERT_EQ(g_Store.ConvertOperand(main, unit, out), 0);
    EXPECT_EQ(out.m_nKind, OPERAND_VARIABLE);
    // A subroutine's address becomes its symbol even in absolute mode.
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    CString sbrName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(sbr, sbrName), 0);
    const COperand sbrAddress = Address(AREA_SBR, OPSIZE_WORD, sbr.offset);
    ASSERT_EQ(g_Store.ConvertOperand(main, sbrAddress, out), 0);
    ASSERT_EQ(out.m_nKind, OPERAND_VARIABLE);
    EXPECT_EQ(out.m_Variable.m_strName, sbrName);
}

// An operand converted in place (the same operand given for both) ends as its conversion into
// another operand does, the words it carries too, in either address mode, whether it turns
// into a symbol, into an address or stays as it is.
TEST_F(OperandRoutineTest, ConvertOperandInPlaceEndsAsIntoAnotherOperand)
{
    const Pd_ID main = Unit(kMain);
    const struct
    {
        const char* name;
        OPRND_ADDRESS_MODE mode;
        COperand operand;
    } cases[] = {
        {"an address with a symbol", 0, Address(AREA_Q, OPSIZE_BIT, 3)},
        {"a timer's word address", 0, Address(AREA_T, OPSIZE_WORD, 37)},
        {"an address without a symbol", 0, Address(AREA_Q, OPSIZE_BIT, 4)},
        {"a symbol of an address", 1, Symbol("Pump")},
        {"a symbolic constant", 1, Symbol("Limit")},
        {"an address in absolute mode", 1, Address(AREA_Q, OPSIZE_BIT, 3)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetMode(c.mode);
        COperand given = c.operand;
        given.m_dwWordA = 7;
        given.m_dwWordB = 9;
        COperand out;
        ASSERT_EQ(g_Store.ConvertOperand(main, given, out), 0);
        COperand inPlace = given;
        ASSERT_EQ(g_Store.ConvertOperand(main, inPlace, inPlace), 0);
        EXPECT_EQ(inPlace.m_nKind, out.m_nKind);
        EXPECT_EQ(inPlace.m_Variable.m_strName, out.m_Variable.m_strName);
        EXPECT_EQ(inPlace.m_Variable.m_wFlags, out.m_Variable.m_wFlags);
        EXPECT_EQ(inPlace.m_Address.m_eArea, out.m_Address.m_eArea);
        EXPECT_EQ(inPlace.m_Address.m_ulOffset, out.m_Address.m_ulOffset);
        EXPECT_EQ(inPlace.m_Address.m_eMode, out.m_Address.m_eMode);
        EXPECT_EQ(inPlace.m_dwWordA, 7u);
        EXPECT_EQ(inPlace.m_dwWordB, 9u);
        EXPECT_EQ(out.m_dwWordA, 7u);
        EXPECT_EQ(out.m_dwWordB, 9u);
    }
}

TEST_F(OperandRoutineTest, ScopeAndValidity)
{
    const Pd_ID main = Unit(kMain);
    for (WORD scope : {1, 2})
    {
        COperand operand = Symbol("Pump", scope);
        ASSERT_EQ(g_Store.ScopeOperand(main, operand), 0);
        EXPECT_EQ(operand.m_Variable.m_wFlags, scope);
    }
    COperand unknown = Symbol("Nobody");
    ASSERT_EQ(g_Store.ScopeOperand(main, unknown), 0);
    EXPECT_EQ(unknown.m_Variable.m_wFlags, 1);
    COperand pump = Symbol("Pump");
    EXPECT_TRUE(g_Retrieve.SRV_IsValidSymbol(main, pump));
    EXPECT_FALSE(g_Retrieve.SRV_IsValidSymbol(main, unknown));
    COperand address = Address(AREA_Q, OPSIZE_BIT, 3);
    EXPECT_FALSE(g_Retrieve.SRV_IsValidSymbol(main, address));
}

TEST_F(OperandRoutineTest, MixedOperandOnlyWithTheDisplaySetting)
{
    const Pd_ID main = Unit(kMain);
    COperand pump = Symbol("Pump", 1);
    COperand out;
    BOOL built = TRUE;
    {
        ScopedMachineSetting off("ShowSymbolsWithAddresses", 0);
        EXPECT_EQ(g_Retrieve.SRV_BuildMixedOperand(main, built, pump, out), 0);
        EXPECT_FALSE(built);
    }
    ScopedMachineSetting on("ShowSymbolsWithAddresses", 1);
    ASSERT_EQ(g_Retrieve.SRV_BuildMixedOperand(main, built, pump, out), 0);
    EXPECT_TRUE(built);
    ASSERT_EQ(out.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(out.m_Address.m_ulOffset, 3u);
    COperand limit = Symbol("Limit", 1);
    ASSERT_EQ(g_Retrieve.SRV_BuildMixedOperand(main, built, limit, out), 0);
    EXPECT_TRUE(built);
    ASSERT_EQ(out.m_nKind, OPERAND_LITERAL);
    EXPECT_EQ(out.m_Literal.m_Data.m_ulValue, 100u);
    COperand nobody = Symbol("Nobody", 1);
    EXPECT_LT(g_Retrieve.SRV_BuildMixedOperand(main, built, nobody, out), 0);
    EXPECT_FALSE(built);
}

TEST_F(OperandRoutineTest, SelectOperandPrefersTheResolvedAddressOfTheSameSymbol)
{
    PdVariableOperand element(Symbol("Pump").m_Variable);
    const COperand q = Address(AREA_Q, OPSIZE_BIT, 3);
    PdAddressOperand resolved(q);
    element.AddOperandPtr(&resolved);
    COperand out;
    ASSERT_EQ(g_Store.SelectOperand(Symbol("Pump"), &element, out), 0);
    EXPECT_EQ(out.m_nKind, OPERAND_ADDRESS);
    ASSERT_EQ(g_Store.SelectOperand(Symbol("Other"), &element, out), 0);
    EXPECT_EQ(out.m_nKind, OPERAND_VARIABLE);
    COperand untouched = q;
    ASSERT_EQ(g_Store.SelectOperand(Symbol("Pump"), nullptr, untouched), 0);
    EXPECT_EQ(untouched, q);
}

TEST_F(OperandRoutineTest, CrossReferenceRowsNameUnitPlaceAndElement)
{
    SetMode(0);
    // Symbols alone first, whatever the machine's setting is.
    ScopedMachineSetting off("ShowSymbolsWithAddresses", 0);
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    CString sbrName;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(sbr, sbrName), 0);
    PdXrefObjMgr xref;
    ASSERT_EQ(g_Retrieve.SRV_XREF_Clear(), 0);
    // Q0.3 (Pump) loaded in line 2 of network 1 of the subroutine, and the subroutine called
    // from network 4 of the main program's ladder.
    ASSERT_EQ(xref.AddSTLReference(sbr, 0, 1, 0, Address(AREA_Q, OPSIZE_BIT, 3), 510, 0), 0);
    ASSERT_EQ(
        xref.AddLADReference(Unit(kMain), 3, 0, 1, 0, Address(AREA_SBR, OPSIZE_WORD, sbr.offset), 1001, sbr.offset), 0);
    WORD count = 0;
    ASSERT_EQ(g_Retrieve.SRV_XREF_GetNumberReferences(&count), 0);
    ASSERT_EQ(count, 2);

    std::vector<VIEW_XR_REFERENCE> rows(count);
    for (WORD i = 0; i < count; ++i)
        ASSERT_EQ(g_Retrieve.SRV_XREF_GetReference(i, rows[i]), 0) << i;
    const VIEW_XR_REFERENCE* pLoad = nullptr;
    const VIEW_XR_REFERENCE* pCall = nullptr;
    for (const VIEW_XR_REFERENCE& row : rows)
        (row.m_strElement == "Pump" ? pLoad : pCall) = &row;
    ASSERT_NE(pLoad, nullptr);
    ASSERT_NE(pCall, nullptr);
    EXPECT_EQ(pLoad->m_strPou, sbrName + " (SBR0)");
    EXPECT_EQ(pLoad->m_strLocation, CString("Network 1, Line 2"));
    EXPECT_TRUE(pLoad->m_strAddress.IsEmpty());
    EXPECT_EQ(pCall->m_strContext, sbrName);
    EXPECT_EQ(pCall->m_strLocation, CString("Network 4"));
    EXPECT_EQ(pCall->m_strPou.Right(6), CString(" (OB1)"));

    // With the symbol-and-address display on, a symbol carries its address.
    {
        ScopedMachineSetting on("ShowSymbolsWithAddresses", 1);
        for (WORD i = 0; i < count; ++i)
        {
            VIEW_XR_REFERENCE row;
            ASSERT_EQ(g_Retrieve.SRV_XREF_GetReference(i, row), 0);
            if (row.m_strElement == "Pump")
            {
                EXPECT_FALSE(row.m_strAddress.IsEmpty());
            }
        }
    }
    // A read-protected unit hides the place but still names the unit.
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    for (WORD i = 0; i < count; ++i)
    {
        VIEW_XR_REFERENCE row;
        ASSERT_EQ(g_Retrieve.SRV_XREF_GetReference(i, row), 0);
        if (row.m_strPou == sbrName + " (SBR0)")
        {
            EXPECT_EQ(row.m_strLocation, "***");
        }
    }
    VIEW_XR_REFERENCE past;
    EXPECT_LT(g_Retrieve.SRV_XREF_GetReference(count, past), 0);
}

TEST_F(ProjectVerbTest, CrossReferenceNullPointers)
{
    EXPECT_EQ(g_Retrieve.SRV_XREF_GetTimeStamp(nullptr), ZelResult(0xE0000AF1));
    EXPECT_EQ(g_Retrieve.SRV_XREF_GetNumberEdgeRows(8, nullptr), ZelResult(0xE0000AF1));
    BOOL current = 7;
    EXPECT_EQ(g_Retrieve.SRV_XREF_IsXrefCurrent(&current), 0);
    EXPECT_TRUE(current == 0 || current == 1);
    WORD rows = 7;
    EXPECT_EQ(g_Retrieve.SRV_XREF_GetByteUsageRows(10, &rows), 0);
}

class ImportExportTest : public ProjectVerbTest
{
protected:
    // Main program network 1 and the first subroutine's network 1 in statement list.
    void FillProgram()
    {
        const Pd_ID main = Unit(kMain);
        ASSERT_EQ(g_Store.SRV_POU_Insert(main, 0, 1, PD_LANG_STL), 0);
        int line = 0;
        int col = 0;
        ASSERT_GE(g_Store.TxtSetBlock(main, 0, 0, 0, line, col, "LD I0.0\r\n= Q0.0", 1), 0);
        ASSERT_EQ(g_Store.SRV_POU_SetTitle(main, 0, "Start"), 0);
        Pd_ID sbr;
        ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
        ASSERT_EQ(g_Store.SRV_POU_SetName(sbr, "Mixer"), 0);
        ASSERT_EQ(g_Store.SRV_POU_Insert(sbr, 0, 1, PD_LANG_STL), 0);
        ASSERT_GE(g_Store.TxtSetBlock(sbr, 0, 0, 0, line, col, "LD I0.1\r\n= Q0.1", 1), 0);
    }
    std::string ExportText(const char* file)
    {
        const CString path = Path(file);
        EXPECT_EQ(g_Retrieve.SRV_PRJ_Export(Unit(kMain), path), 0);
        std::ifstream in(path.Str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every unit's networks with their languages: what an export must not change.
    static std::string Languages()
    {
        std::string all;
        PdPouObjMgr units(FALSE);
        for (Pd_IDType type : {kMain, kSbr, static_cast<Pd_IDType>(1002)})
        {
            WORD count = 0;
            g_PouDataMgr.GetCount(type, count);
            for (WORD i = 0; i < count; ++i)
            {
                Pd_ID id;
                g_PouDataMgr.GetId(type, i, id);
                WORD networks = 0;
                g_PouDataMgr.GetNetCnt(id, networks);
                for (WORD n = 0; n < networks; ++n)
                {
                    LANGUAGE language = PD_LANG_NONE;
                    units.GetLanguage(id, n, language);
                    all += std::to_string(language);
                }
                all += '|';
            }
        }
        return all;
    }
    void WriteFile(const char* file, const std::string& text)
    {
        std::ofstream out(Path(file).Str(), std::ios::binary);
        out << text;
    }
    static std::string Collapsed(const std::string& text)
    {
        std::string out;
        for (char c : text)
        {
            if (c == ' ' && !out.empty() && out.back() == ' ')
                continue;
            out += c;
        }
        return out;
    }
    // A unit's networks, titles and lines as text.
    static std::string UnitLines(const Pd_ID& id)
    {
        std::string all;
        WORD networks = 0;
        g_PouDataMgr.GetNetCnt(id, networks);
        for (WORD n = 0; n < networks; ++n)
        {
            CString title;
            g_Retrieve.SRV_POU_GetTitle(id, n, title);
            all += std::string("#") + title.Str() + "\n";
            int count = 0;
            g_Store.TxtGetLineCnt(id, n, count);
            CStringArray lines;
            if (count > 0)
                g_Store.TxtGetLines(id, n, 0, count - 1, lines);
            for (INT_PTR i = 0; i < lines.GetSize(); ++i)
                all += lines[i].Str() + "\n";
        }
        return all;
    }
    bool Exists(const char* file) const { return std::filesystem::exists(Path(file).Str()); }
};

TEST_F(ImportExportTest, ExportThenImportIntoANewProjectGivesTheSameUnits)
{
    FillProgram();
    const std::string languages = Languages();
    const std::string exported = ExportText("program.awl");
    ASSERT_NE(exported.find("LD I0.0"), std::string::npos) << exported;
    ASSERT_NE(exported.find("Mixer:SBR0"), std::string::npos) << exported;
    // The export converted a copy: the project's networks keep their languages.
    EXPECT_EQ(Languages(), languages);

    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
    ASSERT_EQ(NewProject(), 0);
    WORD errors = 0xFFFF;
    ASSERT_EQ(g_Store.PrjImport(Path("program.awl"), errors), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(Exists("program.awl.ERR"));
    // The same units, networks, titles, comments and statements; the imported lines are laid
    // out in the editor's columns.
    EXPECT_EQ(Collapsed(ExportText("again.awl")), Collapsed(exported));
}

// Every instruction name of both mnemonic sets, typed alone in the main program's network 1:
// what the export writes, an import into a new project reads back as the same network (its
// export again is the same text, its line the same instruction). A line the export refuses
// (an instruction that does not compile alone: a jump without its label, a loop without its
// end) writes nothing to read back; the parser's walk reads every name.
TEST_F(ImportExportTest, EveryInstructionNameGoesOutAndComesBackInBothSets)
{
    for (const eSIGZel_MNEMONICS set : {eSIGZel_MNEMONICS_INTERNATIONAL, eSIGZel_MNEMONICS_TESSALY})
    {
        ASSERT_EQ(g_pISigServer->SetMnemonic(set), S_OK);
        const std::vector<zeltest::StlInstructionLine> lines = zeltest::StlInstructionLines();
        ASSERT_GT(lines.size(), 200u);
        int exported = 0;
        int back = 0;
        std::string failed;
        std::string refused;
        for (const zeltest::StlInstructionLine& entry : lines)
        {
            WORD handle = 0;
            ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
            ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
            ASSERT_EQ(NewProject(), 0);
            ASSERT_EQ(g_Store.SRV_PRJ_SetLang(PD_LANG_STL), 0);
            ASSERT_EQ(g_Store.SRV_POU_Insert(Unit(kMain), 0, 1, PD_LANG_STL), 0);
            // The newest controller type takes every instruction (the string compares too).
            ASSERT_EQ(g_Store.SRV_PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
            int line = 0;
            int col = 0;
            const LONG typed = g_Store.TxtSetBlock(Unit(kMain), 0, 0, 0, line, col, CString(entry.line.c_str()), 1);
            if (typed < 0)
            {
                refused += " '" + entry.line + "' (typed: " + std::to_string(typed) + ")";
                continue;
            }
            const CString out = Path("out.awl");
            std::filesystem::remove(out.Str());
            if (const LONG status = g_Retrieve.SRV_PRJ_Export(Unit(kMain), out); status != 0)
            {
                refused += " '" + entry.line + "' (export: " + std::to_string(status) + ")";
                continue;
            }
            ++exported;
            std::ifstream first(out.Str(), std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
            ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
            ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
            ASSERT_EQ(NewProject(), 0);
            WORD errors = 0xFFFF;
            const LONG imported = g_Store.PrjImport(out, errors);
            const std::string lineBack = UnitLines(Unit(kMain));
            const CString again = Path("again.awl");
            std::filesystem::remove(again.Str());
            const LONG second = imported == 0 && errors == 0 ? g_Retrieve.SRV_PRJ_Export(Unit(kMain), again) : -1;
            std::ifstream in(again.Str(), std::ios::binary);
            const std::string rewritten((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (imported == 0 && errors == 0 && second == 0 && Collapsed(rewritten) == Collapsed(written))
                ++back;
            else
            {
                // The statements of the two exports, line by line, where they differ.
                std::istringstream one(written);
                std::istringstream two(rewritten);
                std::string a;
                std::string b;
                std::string differ;
                while (std::getline(one, a) && std::getline(two, b))
                    if (Collapsed(a) != Collapsed(b))
                        differ += "    out: " + a + "\n    back: " + b + "\n";
                failed += "  " + std::to_string(entry.id) + " '" + entry.line + "': import " +
                          std::to_string(imported) + ", " + std::to_string(errors) + " errors; lines back:\n" +
                          lineBack + differ;
            }
            std::filesystem::remove(Path("out.awl.ERR").Str());
        }
        std::cout << "set " << set << ": " << lines.size() << " names, " << exported << " exported alone, " << back
                  << " read back the same; the export refused alone:" << refused << "\n";
        EXPECT_EQ(failed, "") << "set " << set << ", exports that do not read back:\n" << failed;
        EXPECT_GT(exported, 150) << refused;
    }
    ASSERT_EQ(g_pISigServer->SetMnemonic(eSIGZel_MNEMONICS_TESSALY), S_OK);
}

TEST_F(ImportExportTest, AnImportWithErrorsKeepsTheErrorFileAndTheMainProgram)
{
    // In a statement-list project the import converts nothing back.
    ASSERT_EQ(g_Store.SRV_PRJ_SetLang(PD_LANG_STL), 0);
    FillProgram();
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    const std::string main = UnitLines(Unit(kMain));
    const std::string mixer = UnitLines(sbr);
    WriteFile("broken.awl", "SUBROUTINE_BLOCK Extra:SBR1\r\nBEGIN\r\nNetwork 1 \r\nLD I0.0\r\nLDX !!\r\n"
                            "END_SUBROUTINE_BLOCK\r\n");
    WORD errors = 0;
    EXPECT_GE(g_Store.PrjImport(Path("broken.awl"), errors), 0);
    EXPECT_GT(errors, 0);
    EXPECT_TRUE(Exists("broken.awl.ERR"));
    std::ifstream log(Path("broken.awl.ERR").Str());
    EXPECT_TRUE(log.good());
    // The units the file does not hold are as they were; the program is not stamped as
    // compiled.
    EXPECT_EQ(UnitLines(Unit(kMain)), main);
    EXPECT_EQ(UnitLines(sbr), mixer);
    Pd_ID extra(kSbr, 1, 1, GUID_NULL);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetName(extra, name), 0);
    EXPECT_EQ(name, "Extra");
}

TEST_F(ImportExportTest, AFailedImportLeavesTheProgramAsItWas)
{
    FillProgram();
    const std::string before = ExportText("before.awl");
    // The file replaces the main program, then gives its second subroutine the name of its
    // first: that step fails after the program was already emptied.
    WriteFile("clash.awl", "ORGANIZATION_BLOCK Other:OB1\r\nBEGIN\r\nNetwork 1 \r\nLD I1.0\r\n"
                           "END_ORGANIZATION_BLOCK\r\n"
                           "SUBROUTINE_BLOCK Twin:SBR0\r\nBEGIN\r\nNetwork 1 \r\nLD I1.1\r\nEND_SUBROUTINE_BLOCK\r\n"
                           "SUBROUTINE_BLOCK Twin:SBR1\r\nBEGIN\r\nNetwork 1 \r\nLD I1.2\r\nEND_SUBROUTINE_BLOCK\r\n");
    WORD errors = 0;
    EXPECT_LT(g_Store.PrjImport(Path("clash.awl"), errors), 0);
    EXPECT_TRUE(Exists("clash.awl.ERR"));
    EXPECT_EQ(ExportText("after.awl"), before);

    // A protected unit in the project stops the import before anything changes.
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    WriteFile("protected.awl", "SUBROUTINE_BLOCK Mixer:SBR0\r\nBEGIN\r\nNetwork 1 \r\nLD I1.1\r\n"
                               "END_SUBROUTINE_BLOCK\r\n");
    EXPECT_EQ(g_Store.PrjImport(Path("protected.awl"), errors), ZelResult(0xA0000A94));
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(sbr, "abcd", DISPLAY_UNPROTECTED), 0);
    // The unit shown again is drawn from its code, so its lines are laid out in the editor's
    // columns; the statements are the same.
    EXPECT_EQ(Collapsed(ExportText("last.awl")), Collapsed(before));
    // A file that cannot be read.
    EXPECT_EQ(g_Store.PrjImport(Path("missing.awl"), errors), ZelResult(0xA0000A8F));
}

// A project opened and a file imported are paths the user named: a FIFO at the name never makes
// the program wait, a FIFO, a device or a folder is refused with the status that says so, a file
// the user may not read is refused, and a regular file opens or imports.
TEST_F(ImportExportTest, OpenAndImportReadOnlyARegularFileAndNeverWait)
{
    FillProgram();
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(Path("saved.pdp")), 0);
    std::ifstream saved(Path("saved.pdp").Str(), std::ios::binary);
    const std::string project((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    const std::string program = "ORGANIZATION_BLOCK Other:OB1\r\nBEGIN\r\nNetwork 1 \r\nLD I1.0\r\n"
                                "END_ORGANIZATION_BLOCK\r\n";
    LONG status = 0;
    const struct
    {
        const char* name;
        const char* file;
        const std::string& contents;
        LONG refused; // the status for a FIFO or a device (a folder: not a regular file)
        std::function<bool(const std::string&)> read;
    } readers[] = {
        {"Import", "named.awl", program, ZelResult(0xA00003FD),
         [&](const std::string& path)
         {
             WORD errors = 0;
             status = g_Store.PrjImport(CString(path.c_str()), errors);
             return status >= 0 && errors == 0;
         }},
        {"File > Open", "named.pdp", project, ZelResult(0xA00003EA), // the path is not valid
         [&](const std::string& path)
         {
             WORD handle = 0;
             status = g_Retrieve.SRV_PRJ_Open(CString(path.c_str()), "", "", handle);
             if (status == 0)
                 g_Store.SRV_PRJ_Close(handle);
             return status == 0;
         }},
    };
    for (const auto& reader : readers)
        for (const zeltest::NamedKind kind : zeltest::kEveryNamedKind)
        {
            status = 0;
            const zeltest::NamedRead result =
                zeltest::ReadNamed(m_Dir, reader.file, kind, reader.contents, reader.read);
            const std::string what = std::string(reader.name) + ", " + zeltest::NamedKindName(kind);
            EXPECT_FALSE(result.waited) << what;
            EXPECT_EQ(result.read, kind == zeltest::NamedKind::Regular) << what;
            if (kind == zeltest::NamedKind::Fifo || kind == zeltest::NamedKind::CharDevice)
            {
                EXPECT_EQ(status, reader.refused) << what;
            }
            if (kind == zeltest::NamedKind::Folder)
            {
                EXPECT_EQ(status, ZelResult(0xA00003FD)) << what;
            }
        }
}

// Every unit with its protection, its password's presence and its times: what an export and
// a failed import must leave exactly as it was.
static std::string UnitStates()
{
    std::string all;
    WORD count = 0;
    g_PouDataMgr.GetCount(1003, count);
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id;
        g_PouDataMgr.GetId(1003, i, id);
        Pd_PROTECTION protection = 0;
        g_PouDataMgr.GetProtection(id, protection);
        OBJECT_PROPERTIES properties{};
        g_PouDataMgr.GetProperties(id, properties);
        PdPou* pPou = nullptr;
        g_PouDataMgr.GetPou(id, pPou);
        const SYSTEMTIME& m = properties.m_Modified;
        const SYSTEMTIME& c = properties.m_Created;
        char line[160];
        std::snprintf(line, sizeof line, "%d.%d prot %#x pw %d created %d:%d:%d.%d modified %d:%d:%d.%d\n",
                      static_cast<int>(id.type), id.offset, static_cast<unsigned>(protection),
                      pPou != nullptr ? static_cast<int>(pPou->GetPassword().GetSize()) : -1, c.wHour, c.wMinute,
                      c.wSecond, c.wMilliseconds, m.wHour, m.wMinute, m.wSecond, m.wMilliseconds);
        all += line;
    }
    return all;
}

TEST_F(ImportExportTest, ExportAndAFailedImportKeepTimesAndProtection)
{
    FillProgram();
    Pd_ID routine;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(1002, 0, routine), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(routine, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    const std::string before = UnitStates();
    // A time that moved would show in the milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ExportText("out.awl");
    EXPECT_EQ(UnitStates(), before);

    WriteFile("clash.awl", "ORGANIZATION_BLOCK Other:OB1\r\nBEGIN\r\nNetwork 1 \r\nLD I1.0\r\n"
                           "END_ORGANIZATION_BLOCK\r\n"
                           "SUBROUTINE_BLOCK Twin:SBR0\r\nBEGIN\r\nNetwork 1 \r\nLD I1.1\r\nEND_SUBROUTINE_BLOCK\r\n"
                           "SUBROUTINE_BLOCK Twin:SBR1\r\nBEGIN\r\nNetwork 1 \r\nLD I1.2\r\nEND_SUBROUTINE_BLOCK\r\n");
    WORD errors = 0;
    EXPECT_LT(g_Store.PrjImport(Path("clash.awl"), errors), 0);
    EXPECT_EQ(UnitStates(), before);

    // The routine is still locked by its own password.
    EXPECT_EQ(g_Store.SRV_POU_SetDisplayProtection(routine, "evil", DISPLAY_UNPROTECTED), ZelResult(0xA000013E));
    CString info;
    EXPECT_EQ(g_Retrieve.SRV_POU_GetProtectionInfo(routine, info), 0);
    EXPECT_EQ(g_Store.SRV_POU_SetDisplayProtection(routine, "abcd", DISPLAY_UNPROTECTED), 0);
}

// The names the unit symbol table gives each unit (type.offset=name), as a compile and a
// call resolve them.
static std::string UnitSymbolNames()
{
    std::string all;
    WORD count = 0;
    g_PouDataMgr.GetCount(1003, count);
    IPdProgramHost* pHost = PdFindProgramHost(g_pProject);
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    for (WORD i = 0; i < count && pSymbols != nullptr; ++i)
    {
        Pd_ID id;
        g_PouDataMgr.GetId(1003, i, id);
        PdUnitSymbol symbol;
        const bool found = pSymbols->FindByAddress(PdUnitAddress(id), GUID_NULL, &symbol);
        all += std::to_string(id.type) + "." + std::to_string(id.offset) + "=" +
               (found ? symbol.m_strName.Str() : std::string("-")) + "\n";
    }
    return all;
}

static std::string FileBytes(const CString& path)
{
    std::ifstream in(path.Str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ImportExportTest, AnImportRefusedAfterARenameLeavesTheSavedProjectAsItWas)
{
    // The subroutine Mixer is called from the main program.
    FillProgram();
    const Pd_ID main = Unit(kMain);
    int line = 0;
    int col = 0;
    ASSERT_GE(g_Store.TxtSetBlock(main, 0, 2, 0, line, col, "\r\nLD SM0.0\r\nCALL Mixer", 1), 0);
    WORD compileErrors = 0;
    WORD size = 0;
    ASSERT_EQ(g_Store.SRV_POU_CompilePous(compileErrors, size, FALSE), 0);
    const WORD errorsBefore = compileErrors;
    const CString file = Path("Mixer.pdp");
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(file), 0);
    const std::string saved = FileBytes(file);
    const std::string symbols = UnitSymbolNames();
    ASSERT_NE(symbols.find("1001.0=Mixer"), std::string::npos) << symbols;
    const std::string states = UnitStates();

    // The subroutine is renamed A1 first; the interrupt routine's A1 then clashes with it.
    WriteFile("twins.awl", "SUBROUTINE_BLOCK A1:SBR0\r\nBEGIN\r\nNetwork 1 \r\nLD I1.1\r\nEND_SUBROUTINE_BLOCK\r\n"
                           "INTERRUPT_BLOCK A1:INT0\r\nBEGIN\r\nNetwork 1 \r\nLD I1.2\r\nEND_INTERRUPT_BLOCK\r\n");
    WORD errors = 0;
    EXPECT_EQ(g_Store.PrjImport(Path("twins.awl"), errors), ZelResult(0xA0000190));
    EXPECT_EQ(UnitSymbolNames(), symbols);
    EXPECT_EQ(UnitStates(), states);
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Save(), 0);
    EXPECT_TRUE(FileBytes(file) == saved) << "the saved project changed";

    // The call by the kept name compiles as it did.
    ASSERT_EQ(g_Store.SRV_POU_CompilePous(compileErrors, size, FALSE), 0);
    EXPECT_EQ(compileErrors, errorsBefore);
}

TEST_F(ProjectVerbTest, DialogOptionsAreKeptByDialog)
{
    BYTE written[512] = {};
    for (size_t i = 0; i < sizeof(written); ++i)
        written[i] = static_cast<BYTE>(i * 7 + 1);
    ASSERT_EQ(g_Store.SRV_DLG_SetDialogOptions("", DIALOG_ID_3, written, sizeof(written)), 0);
    BYTE read[512] = {};
    unsigned short size = 0;
    ASSERT_EQ(g_Retrieve.SRV_DLG_GetDialogOptions(DIALOG_ID_3, &size, read, sizeof(read)), 0);
    EXPECT_EQ(size, PdDialogMgr::RecordSize(DIALOG_ID_3));
    EXPECT_EQ(std::memcmp(read, written, size), 0);
    EXPECT_LT(g_Retrieve.SRV_DLG_GetDialogOptions(DIALOG_ID_3, nullptr, read, sizeof(read)), 0);
    EXPECT_EQ(g_Store.SRV_DLG_SetDialogOptions("", DIALOG_ID_3, nullptr, 0), ZelResult(0xE0000AF1));
    // A buffer smaller than the dialog's record is neither read nor written.
    BYTE small[2] = {0xEE, 0xEE};
    EXPECT_EQ(g_Retrieve.SRV_DLG_GetDialogOptions(DIALOG_ID_3, &size, small, sizeof(small)), SC_DLG_BUFFER_SMALL);
    EXPECT_EQ(small[0], 0xEE);
}

TEST_F(ProjectVerbTest, AUnitCanBeDeletedWhileNoStatusRuns)
{
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    BOOL can = FALSE;
    ASSERT_EQ(g_Store.SRV_POU_CanDelete(sbr, can), 0);
    EXPECT_TRUE(can);
    ASSERT_EQ(g_pProject != nullptr, true);
}

TEST_F(ProjectVerbTest, ANewProjectHoldsNoWizardConfiguration)
{
    int count = -1;
    ASSERT_EQ(g_PrjDataMgr.GetNumPIDWizardConfigs(count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(g_PrjDataMgr.GetNumPTOConfigs(count), 0);
    EXPECT_EQ(count, 0);
    std::unique_ptr<PdWizardConfiguration> config;
    EXPECT_LT(g_PrjDataMgr.GetPIDWizardConfigAt(0, config), 0);
    EXPECT_EQ(config, nullptr);
}

} // namespace

TEST_F(ImportExportTest, ExportWritesBlocksTitlesAndNetworksAndReportsWriteErrors)
{
    FillProgram();
    const Pd_ID main = Unit(kMain);
    ASSERT_EQ(g_Store.SRV_POU_SetTitle(main, 0, "Start\r\nmotor"), 0);
    const std::string exported = ExportText("layout.awl");
    const size_t begin = exported.find("ORGANIZATION_BLOCK");
    ASSERT_NE(begin, std::string::npos) << exported;
    const size_t end = exported.find("END_ORGANIZATION_BLOCK\r\n");
    ASSERT_NE(end, std::string::npos) << exported;
    std::string block = exported.substr(begin, end - begin);
    // Header with the unit's address, the title, BEGIN, the network with its two-line title
    // on one line, its statements, and a network comment behind "// ".
    EXPECT_NE(block.find("MAIN:OB1\r\nTITLE=Main program comments\r\nBEGIN\r\nNetwork 1 // Start motor\r\nLD"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("Network 2 // Network title\r\n// Network comment\r\n"), std::string::npos) << block;
    EXPECT_NE(block.find("LD"), std::string::npos) << block;
    EXPECT_NE(exported.find("SUBROUTINE_BLOCK Mixer:SBR0\r\n"), std::string::npos) << exported;

    // A disk that takes nothing more: the export fails instead of reporting success (in a
    // child, whose file size limit stops the write).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(g_Retrieve.SRV_PRJ_Export(main, Path("full.awl")) == ZelResult(0xA00003E8) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // A device is no file of the user's: the export leaves it alone and says so.
    EXPECT_EQ(g_Retrieve.SRV_PRJ_Export(main, "/dev/full"), ZelResult(0xA00003FC));
}

// What the program writes beside the user's files in an export and an import (the exported
// text, the data block text and the import's error list ".ERR"): a planted link, a FIFO and
// another user's file at the name are refused with their own status and left as they are;
// nothing is written through the link.
TEST_F(ImportExportTest, ExportsAndTheErrorListRefuseALinkAFifoAndAnotherUsersFile)
{
    ASSERT_EQ(g_Store.SRV_PRJ_SetLang(PD_LANG_STL), 0);
    FillProgram();
    const Pd_ID main = Unit(kMain);
    WriteFile("victim.txt", "victim");
    WriteFile("broken.awl", "SUBROUTINE_BLOCK Extra:SBR1\r\nBEGIN\r\nNetwork 1 \r\nLD I0.0\r\nLDX !!\r\n"
                            "END_SUBROUTINE_BLOCK\r\n");
    struct Plant
    {
        const char* what;
        std::function<bool(const std::string&)> make;
    };
    std::vector<Plant> plants = {
        {"a link",
         [this](const std::string& at) { return ::symlink(Path("victim.txt").Str().c_str(), at.c_str()) == 0; }},
        {"a FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0; }},
    };
    if (::geteuid() == 0)
        plants.push_back({"another user's file", [](const std::string& at)
                          {
                              std::ofstream(at) << "theirs";
                              return ::chown(at.c_str(), 65534, 65534) == 0;
                          }});
    const auto kindOf = [](const std::string& at) { return std::filesystem::symlink_status(at).type(); };
    for (const Plant& plant : plants)
    {
        SCOPED_TRACE(plant.what);
        const std::string exported = Path("out.awl").Str();
        const std::string errors = Path("broken.awl.ERR").Str();
        std::filesystem::remove(exported);
        std::filesystem::remove(errors);
        ASSERT_TRUE(plant.make(exported));
        ASSERT_TRUE(plant.make(errors));
        EXPECT_EQ(g_Retrieve.SRV_PRJ_Export(main, Path("out.awl")), ZelResult(0xA00003FC));
        WORD count = 0;
        EXPECT_EQ(g_Store.PrjImport(Path("broken.awl"), count), ZelResult(0xA00003FC));
        EXPECT_EQ(kindOf(exported), kindOf(errors));
        if (kindOf(exported) == std::filesystem::file_type::regular)
        {
            std::ifstream in(exported);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "theirs");
        }
    }
    std::ifstream in(Path("victim.txt").Str());
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "victim");
    // The user's own files at those names are written.
    std::filesystem::remove(Path("out.awl").Str());
    std::filesystem::remove(Path("broken.awl.ERR").Str());
    EXPECT_EQ(g_Retrieve.SRV_PRJ_Export(main, Path("out.awl")), 0);
    WORD count = 0;
    EXPECT_GE(g_Store.PrjImport(Path("broken.awl"), count), 0);
    EXPECT_TRUE(Exists("broken.awl.ERR"));
}

// A program that does not compile is not exported, whichever unit is asked for: no file is
// made, and a file of that name from an earlier export stays as it was.
TEST_F(ImportExportTest, AProgramWithErrorsWritesNoFileAndKeepsAnOldOne)
{
    FillProgram();
    const Pd_ID main = Unit(kMain);
    Pd_ID sbr;
    ASSERT_EQ(g_Retrieve.SRV_POU_GetId(kSbr, 0, sbr), 0);
    const std::string good = ExportText("kept.awl");
    ASSERT_NE(good.find("ORGANIZATION_BLOCK"), std::string::npos) << good;
    int line = 0;
    int col = 0;
    ASSERT_GE(g_Store.TxtSetBlock(main, 0, 0, 0, line, col, "LDX !!\r\n", 1), 0);
    for (const Pd_ID& unit : {main, sbr})
    {
        EXPECT_EQ(g_Retrieve.SRV_PRJ_Export(unit, Path("main.stl")), ZelResult(0xA0000A90)) << unit.type;
        EXPECT_FALSE(Exists("main.stl")) << unit.type;
        EXPECT_EQ(g_Retrieve.SRV_PRJ_Export(unit, Path("kept.awl")), ZelResult(0xA0000A90)) << unit.type;
        std::ifstream in(Path("kept.awl").Str(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), good) << unit.type;
    }
}

namespace
{

class DataBlockImportTest : public ImportExportTest
{
protected:
    // The data block compiler asks the project's device profile for the size of V memory:
    // the shipped feature server stands behind it.
    void SetUp() override
    {
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pFeatures.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        m_pOldFeatures = g_pIDeviceZelFeatureServer;
        g_pIDeviceZelFeatureServer = m_pFeatures;
        ImportExportTest::SetUp();
        Equip();
    }
    void TearDown() override
    {
        ImportExportTest::TearDown();
        g_pIDeviceZelFeatureServer = m_pOldFeatures;
    }
    static void Equip()
    {
        ASSERT_NE(g_pProject, nullptr);
        ASSERT_EQ(g_pProject->CreateProfile(), S_OK);
        ASSERT_EQ(g_pProject->SetDeviceIDs("CPU M3P", "02.01"), S_OK);
    }
    static Pd_ID FirstPage()
    {
        Pd_ID page;
        EXPECT_EQ(g_DBDataMgr.GetId(5001, 0, page), 0);
        return page;
    }
    // Types the text behind the page's last line and lays every line out.
    static void Fill(const Pd_ID& page, const char* text)
    {
        int count = 0;
        ASSERT_EQ(g_DBDataMgr.GetLineCnt(page, count), 0);
        int line = 0;
        int col = 0;
        ASSERT_GE(g_Store.DBSetBlock(page, count - 1, 0, line, col, text, 1), 0);
    }
    // Every page's name and lines as the editor shows them.
    static std::string Pages()
    {
        std::string all;
        WORD count = 0;
        g_DBDataMgr.GetCount(5001, count);
        for (WORD p = 0; p < count; ++p)
        {
            Pd_ID page;
            g_DBDataMgr.GetId(5001, p, page);
            CString name;
            g_DBDataMgr.GetName(page, name);
            all += std::string("[") + name.Str() + "]\n";
            int lines = 0;
            g_DBDataMgr.GetLineCnt(page, lines);
            for (int i = 0; i < lines; ++i)
            {
                CString text;
                g_Store.DBGetLine(page, i, text);
                all += text.Str();
            }
        }
        return all;
    }
    std::string Read(const char* file) const
    {
        std::ifstream in(Path(file).Str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static BOOL DataBlockNeedsCompile()
    {
        BOOL needs = FALSE;
        EXPECT_EQ(g_Store.SRV_PRJ_NeedsCompile(static_cast<eBLOCKZel_BLOCKTYPES>(2), TRUE, needs), 0);
        return needs;
    }

    CComPtr<IDeviceZelFeatureServer> m_pFeatures;
    IDeviceZelFeatureServer* m_pOldFeatures = nullptr;
};

// The export writes the user's file like every writer of the user's files: in a sticky and in
// a group folder, as a user who is not root, every planted name but a file of the user's is
// refused (the export follows no link at all) and what it names is left as it was.
TEST_F(DataBlockImportTest, TheExportWalksThePlantedNames)
{
    if (std::string reason; zeltest::PlantedNamesSkipped(reason))
        GTEST_SKIP() << reason;
    const Pd_ID page = FirstPage();
    Fill(page, "VB100 1, 2, 3 //first\r\n 4, 5\r\nVW200 7");
    const std::vector<std::string> problems = zeltest::WalkPlantedNames(
        "pages.txt", zeltest::OwnLinks::Refused,
        [&](const std::string& path) { return g_Retrieve.SRV_PRJ_ExportDB(page, CString(path.c_str())) == 0; });
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(DataBlockImportTest, ExportThenImportIntoANewProjectGivesTheSamePages)
{
    const Pd_ID page = FirstPage();
    Fill(page, "VB100 1, 2, 3 //first\r\n 4, 5\r\nVW200 7");
    // The export leaves the pages as they were.
    const std::string typed = Pages();
    ASSERT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, Path("first.txt")), 0);
    EXPECT_EQ(Pages(), typed);
    // A link at the export's name is left as it is, and nothing is written through it.
    std::ofstream(Path("victim.txt").Str()) << "victim";
    ASSERT_EQ(::symlink(Path("victim.txt").Str().c_str(), Path("linked.txt").Str().c_str()), 0);
    EXPECT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, Path("linked.txt")), ZelResult(0xA00003FC));
    EXPECT_EQ(Read("victim.txt"), "victim");
    ASSERT_EQ(::mkfifo(Path("fifo.txt").Str().c_str(), 0666), 0);
    EXPECT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, Path("fifo.txt")), ZelResult(0xA00003FC));
    // The import lays every line out: so do the lines compared with.
    int count = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(page, count), 0);
    for (int i = 0; i < count; ++i)
        g_Store.DBFmtLine(page, i);
    const std::string before = Pages();
    ASSERT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, Path("data.txt")), 0);
    const std::string text = Read("data.txt");
    EXPECT_EQ(text.rfind("DATA_BLOCK_TAB ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nBEGIN\r\n//"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nVB100  1, 2, 3"), std::string::npos) << text;
    EXPECT_NE(text.find("END_DATA_BLOCK_TAB\r\n"), std::string::npos) << text;

    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
    ASSERT_EQ(NewProject(), 0);
    Equip();
    WORD errors = 0xFFFF;
    ASSERT_EQ(g_Store.PrjImport(Path("data.txt"), errors), 0) << Read("data.txt.ERR");
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(Exists("data.txt.ERR"));
    EXPECT_EQ(Pages(), before);
    EXPECT_FALSE(DataBlockNeedsCompile());
    // The continuation line takes the address behind the line above it.
    const Pd_ID imported = FirstPage();
    int lines = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(imported, lines), 0);
    bool seen = false;
    for (int i = 0; i < lines; ++i)
    {
        const PdDBLine* pLine = nullptr;
        if (g_DBDataMgr.GetLine(imported, static_cast<WORD>(i), pLine) != 0 || pLine == nullptr || pLine->GetType() < 3)
            continue;
        ADDRESS_STRUCT address;
        ASSERT_EQ(g_DBDataMgr.GetAddress(imported, static_cast<WORD>(i), address), 0);
        EXPECT_EQ(address.m_ulOffset, 103u);
        seen = true;
    }
    EXPECT_TRUE(seen);
}

TEST_F(DataBlockImportTest, FilesThatCannotComeInLeaveThePagesAsTheyWere)
{
    const Pd_ID page = FirstPage();
    Fill(page, "VB0 1");
    const std::string before = Pages();
    WORD errors = 0;

    // A page numbered above 128.
    std::string many;
    for (int i = 0; i <= 129; ++i)
        many += "DATA_BLOCK_TAB P" + std::to_string(i) + "\r\nBEGIN\r\nVB" + std::to_string(i) +
                " 1\r\nEND_DATA_BLOCK_TAB\r\n";
    WriteFile("many.txt", many);
    EXPECT_EQ(g_Store.PrjImport(Path("many.txt"), errors), ZelResult(0xA0000ADD));
    EXPECT_TRUE(Exists("many.txt.ERR"));
    EXPECT_EQ(Pages(), before);

    // A protected page of the project.
    ASSERT_EQ(g_Store.SRV_DB_SetDisplayProtection(page, "abcd", DISPLAY_READ_WRITE_PROTECTED), 0);
    WriteFile("one.txt", "data_block_tab Other\r\nBEGIN\r\nVB9 9\r\nEND_DATA_BLOCK_TAB\r\n");
    EXPECT_EQ(g_Store.PrjImport(Path("one.txt"), errors), ZelResult(0xA0000ADA));
    ASSERT_EQ(g_Store.SRV_DB_SetDisplayProtection(page, "abcd", DISPLAY_UNPROTECTED), 0);
    EXPECT_EQ(Pages(), before);

    // Two pages of one name: the second cannot take it after the pages were replaced, and
    // the project gets its own pages back.
    WriteFile("twins.txt", "DATA_BLOCK_TAB Twin\r\nBEGIN\r\nVB1 1\r\nEND_DATA_BLOCK_TAB\r\n"
                           "DATA_BLOCK_TAB Twin\r\nBEGIN\r\nVB2 2\r\nEND_DATA_BLOCK_TAB\r\n");
    EXPECT_LT(g_Store.PrjImport(Path("twins.txt"), errors), 0);
    EXPECT_TRUE(Exists("twins.txt.ERR"));
    EXPECT_EQ(Pages(), before);

    // The header in lower case is still a data block; the import replaces the pages.
    ASSERT_EQ(g_Store.PrjImport(Path("one.txt"), errors), 0) << Read("one.txt.ERR");
    EXPECT_EQ(errors, 0);
    EXPECT_NE(Pages().find("[Other]\nVB9"), std::string::npos) << Pages();
}

TEST_F(DataBlockImportTest, LinesWithErrorsKeepTheErrorFileAndTheBlockUncompiled)
{
    WriteFile("bad.txt", "DATA_BLOCK_TAB Bad\r\nBEGIN\r\nVB0 1\r\nVB1 ]]\r\nEND_DATA_BLOCK_TAB\r\n");
    WORD errors = 0;
    EXPECT_GE(g_Store.PrjImport(Path("bad.txt"), errors), 0);
    EXPECT_GT(errors, 0);
    EXPECT_TRUE(Exists("bad.txt.ERR"));
    EXPECT_TRUE(DataBlockNeedsCompile());
    // Such a block is not exported: the compile finds its errors first, and no file is made.
    EXPECT_EQ(g_Retrieve.SRV_PRJ_ExportDB(FirstPage(), Path("out.txt")), ZelResult(0xA0000A90));
    EXPECT_FALSE(Exists("out.txt"));
}

TEST_F(ImportExportTest, ImportedUnitsBringTheirLocalVariables)
{
    WriteFile("locals.awl", "SUBROUTINE_BLOCK Scale:SBR0\r\nTITLE=\r\nVAR_INPUT\r\nspeed:INT;\r\nEND_VAR\r\n"
                            "VAR\r\ntmp:WORD;\t// scratch\r\nEND_VAR\r\nBEGIN\r\nNetwork 1 \r\nLD I0.0\r\n"
                            "END_SUBROUTINE_BLOCK\r\n");
    WORD errors = 0;
    ASSERT_EQ(g_Store.PrjImport(Path("locals.awl"), errors), 0);
    EXPECT_EQ(errors, 0);
    const Pd_ID sbr(kSbr, 0, 1, GUID_NULL);
    VAR_ELEMENT speed;
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetLocal(sbr, CString("speed"), speed), 0);
    EXPECT_EQ(speed.strVarType, CBuildOperand().BuildVarTypeString(VAR_IN));
    EXPECT_EQ(speed.strDataType, CString("INT"));
    VAR_ELEMENT tmp;
    ASSERT_EQ(g_Retrieve.SRV_VAR_GetLocal(sbr, CString("tmp"), tmp), 0);
    EXPECT_EQ(tmp.strVarType, CBuildOperand().BuildVarTypeString(VAR_TEMP));
    EXPECT_EQ(tmp.strComment, CString("scratch"));
    // They go out again with the unit.
    const std::string text = ExportText("again.awl");
    EXPECT_NE(text.find("VAR_INPUT\r\nspeed:INT;\r\nEND_VAR\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tmp:WORD;\t// scratch\r\n"), std::string::npos) << text;
}

} // namespace

TEST_F(ProjectVerbTest, AUserLibraryIsSavedWithItsSymbolTable)
{
    // A library project takes a signature server of its own.
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_SIGNSERVER_LIBRARY), S_OK);
    ASSERT_EQ(g_pISigServer->CreateLibrarySignatureListMap(), S_OK);
    EXCompilerProperties properties;
    properties.SetCompileAsLibrary();
    properties.m_strName = "Mine";
    properties.m_strPath = Path("Mine.pdl");
    properties.m_guid = GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_EQ(g_Store.SRV_PRJ_SetCompilerProperties(properties), 0);
    COMPILER_SWITCH compilerSwitch = COMPILE_AS_PROJECT;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCompilerSwitch(compilerSwitch), 0);
    EXPECT_EQ(compilerSwitch, COMPILE_AS_LIBRARY);
    WORD before = 0;
    ASSERT_EQ(g_SymDataMgr.GetCount(PD_IDTYPE_SYM_LIB, before), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_CreateUserLibrary(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("Mine.pdl").Str()));
    WORD after = 0;
    ASSERT_EQ(g_SymDataMgr.GetCount(PD_IDTYPE_SYM_LIB, after), 0);
    EXPECT_EQ(after, before + 1);
    // Building the same library again, in a new version, replaces the file and the project's
    // table of the library; the project still holds one table of it.
    std::filesystem::remove(Path("Mine.pdl").Str());
    properties.m_version.m_nMinor = 4;
    ASSERT_EQ(g_Store.SRV_PRJ_SetCompilerProperties(properties), 0);
    for (int again = 0; again < 2; ++again)
    {
        ASSERT_EQ(g_Store.SRV_PRJ_CreateUserLibrary(), 0) << again;
        EXPECT_TRUE(std::filesystem::exists(Path("Mine.pdl").Str()));
        ASSERT_EQ(g_SymDataMgr.GetCount(PD_IDTYPE_SYM_LIB, after), 0);
        EXPECT_EQ(after, before + 1);
        PdGlbTable* pTable = nullptr;
        ASSERT_EQ(PdSymObjMgr(FALSE).GetSymTable(properties.m_guid, pTable), 0);
        EXPECT_EQ(pTable->GetVersion().m_byMinor, 4);
    }
    std::filesystem::remove(Path("Mine.pdl").Str());

    // A library file that the project file names is no choice of the user's: after the project
    // was saved and opened again, nothing is written there until the user names the file.
    properties.m_guid = GUID{0x1234567A, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_EQ(g_Store.SRV_PRJ_SetCompilerProperties(properties), 0);
    ASSERT_EQ(g_Retrieve.SRV_PRJ_SaveAs(Path("Library.pdp")), 0);
    WORD handle = 0;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCurrentProject(handle), 0);
    ASSERT_EQ(g_Store.SRV_PRJ_Close(handle), 0);
    ASSERT_EQ(g_Retrieve.SRV_PRJ_Open(Path("Library.pdp"), "", "", handle), 0);
    g_pProject->SetSigServer(g_pISigServer);
    EXCompilerProperties stored;
    ASSERT_EQ(g_Retrieve.SRV_PRJ_GetCompilerProperties(stored), 0);
    ASSERT_EQ(stored.m_strPath, Path("Mine.pdl"));
    EXPECT_EQ(g_Store.SRV_PRJ_CreateUserLibrary(), ZelResult(0xA00003E8));
    EXPECT_FALSE(std::filesystem::exists(Path("Mine.pdl").Str()));
    ASSERT_EQ(g_Store.SRV_PRJ_SetCompilerProperties(stored), 0);
    EXPECT_EQ(g_Store.SRV_PRJ_CreateUserLibrary(), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("Mine.pdl").Str()));

    // A library file named in the project must be a library file.
    properties.m_strPath = Path("Other.pdp");
    properties.m_guid = GUID{0x12345679, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_EQ(g_Store.SRV_PRJ_SetCompilerProperties(properties), 0);
    EXPECT_EQ(g_Store.SRV_PRJ_CreateUserLibrary(), ZelResult(0xA00003E8));
    EXPECT_FALSE(std::filesystem::exists(Path("Other.pdp").Str()));
}

TEST_F(ImportExportTest, DataBlockExportWritesTheBlocksTextAndReportsWriteErrors)
{
    // The compile before the export needs the controller's memory limits.
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
    CComPtr<IDeviceZelFeatureServer> features;
    ASSERT_EQ(features.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
    IDeviceZelFeatureServer* const pOldFeatures = g_pIDeviceZelFeatureServer;
    g_pIDeviceZelFeatureServer = features;
    struct Restore
    {
        IDeviceZelFeatureServer* p;
        ~Restore() { g_pIDeviceZelFeatureServer = p; }
    } restore{pOldFeatures};
    ASSERT_EQ(g_pProject->CreateProfile(), S_OK);
    ASSERT_EQ(g_pProject->SetDeviceIDs("CPU M3P", "02.01"), S_OK);
    Pd_ID page;
    ASSERT_EQ(g_Retrieve.SRV_DB_GetId(5001, 0, page), 0);
    int line = 0;
    int col = 0;
    ASSERT_EQ(g_Store.DBSetBlock(page, 0, 0, line, col, "VB0 1, 2, 3\r\nVW4 4", 1), 0);
    std::string expected;
    ASSERT_GE(ExportDataBlocks(expected, true), 0);
    EXPECT_NE(expected.find("VW4"), std::string::npos) << expected;

    const CString path = Path("block.txt");
    ASSERT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, path), 0);
    std::ifstream in(path.Str(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), expected);

    // A disk that takes nothing more: the export fails instead of reporting success (in a
    // child, whose file size limit stops the write).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(g_Retrieve.SRV_PRJ_ExportDB(page, Path("full.txt")) == ZelResult(0xA00003E8) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // A device is no file of the user's: the export leaves it alone and says so.
    EXPECT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, "/dev/full"), ZelResult(0xA00003FC));

    // Lines that overlap do not compile: no file is made.
    ASSERT_EQ(g_Store.DBSetBlock(page, 0, 0, line, col, "VW1 7\r\n", 1), 0);
    const CString second = Path("overlap.txt");
    EXPECT_EQ(g_Retrieve.SRV_PRJ_ExportDB(page, second), ZelResult(0xA0000A90));
    EXPECT_FALSE(std::filesystem::exists(second.Str()));
}

// The version check of a library reaches the project's object manager: a library that is
// not loaded is a user error (not an internal one), the report kept.
TEST_F(ProjectVerbTest, TheLibraryVersionCheckAnswersForTheCurrentProject)
{
    const GUID absent = {0x0DDBA11, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
    CString report = "kept";
    EXPECT_EQ(g_Store.SRV_PRJ_VersionCheckLibraryUsage(absent, report, 0), ZelResult(0xA00008DA));
    EXPECT_EQ(report, CString("kept"));
}
