// The module loaded by the stand-in host and driven through its exports: stations with their
// project folders, the start of the main program, refusals while a project is open, saving
// and reopening object sets, the shelf lock between writers, copies and renames.
#include <Hostbridge/host/HbExportSupport.h>
#include <Hostbridge/tables/CDocumentMgr.h>
#include <Hostbridge/sheets/CMyPropertySheet.h>
#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/sheets/FremdStDlg.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include "hostfake/FakeHost.h"
#include "testing/TempDir.h"

#include <SysbaseInterfaces/project/ISysDataZel.h>
#include <com/ClassRegistry.h>
#include <com/ComPtr.h>
#include <registry/Registry.h>
#include <win/CodePage.h>
#include <win/Profile.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace
{

namespace fs = std::filesystem;

constexpr LONG kPlant = 0x145201;
constexpr LONG kStation = 0x145504;
constexpr LONG kDvStation = 0x145503;
constexpr LONG kContainsRelation = 3;

// One folder for the process: the main program's folder with the template project and a
// stand-in main program that writes its arguments, one a line, into started.txt beside it.
class ProgramFolder final : public ::testing::Environment
{
public:
    static fs::path Bin() { return s_dir->Path() / "bin with blanks"; }
    static fs::path Started() { return Bin() / "started.txt"; }

    void SetUp() override
    {
        // Settings of their own: the cases run as processes side by side.
        s_registry = new zeltest::ScopedRegistry;
        s_dir = new zeltest::TempDir;
        fs::create_directories(Bin());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kHbProgramPathsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const std::string bin = Bin().string();
        RegSetValueExA(key, "Bin", 0, REG_SZ, reinterpret_cast<const BYTE*>(bin.c_str()),
                       static_cast<DWORD>(bin.size() + 1));
        RegCloseKey(key);

        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&hostfake::FakeHost::Instance), &info);
        const fs::path libraries = fs::absolute(info.dli_fname).parent_path();
        ASSERT_EQ(ZelRegisterServerLibrary((libraries / "libSysbase.so").c_str()), S_OK);
        CComPtr<ISysDataZel> server;
        ASSERT_EQ(server.CoCreateInstance(CLSID_SysDataZel), S_OK);
        const std::u16string path = ZelToUtf16((Bin() / "PlindoraTemplate.pdp").string(), CP_ACP);
        ASSERT_EQ(server->SaveProjectAs(path.c_str()), S_OK);

        const fs::path program = Bin() / kHbProgramFile;
        std::ofstream script(program);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/started.tmp\"\n"
                  "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started.txt\"\n";
        script.close();
        fs::permissions(program, fs::perms::owner_all);
    }

    void TearDown() override
    {
        delete s_dir;
        s_dir = nullptr;
        delete s_registry;
        s_registry = nullptr;
    }

private:
    static zeltest::TempDir* s_dir;
    static zeltest::ScopedRegistry* s_registry;
};

zeltest::TempDir* ProgramFolder::s_dir = nullptr;
zeltest::ScopedRegistry* ProgramFolder::s_registry = nullptr;
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolder);

// The exports the tests call, found by name as the host finds them.
struct ModuleExports
{
    explicit ModuleExports(const hostfake::ModuleLoader& module)
    {
        Open = module.Get<void* (*)(LONG)>("OMOpenObjectSet");
        Save = module.Get<LONG (*)(LONG)>("OMSaveObjectSet");
        Close = module.Get<LONG (*)()>("OMCloseObjectSet");
        SetCurrent = module.Get<LONG (*)(void*)>("OMSetCurrentObjectSet");
        Create = module.Get<HSTOBJ (*)(LONG, const HbIdentity*)>("OMCreateObject");
        Delete = module.Get<LONG (*)(HSTOBJ)>("OMDeleteObject");
        SetName = module.Get<LONG (*)(HSTOBJ, const char*)>("OMSetName");
        GetName = module.Get<LONG (*)(HSTOBJ, BSTR*)>("OMGetName");
        GetObject = module.Get<HSTOBJ (*)(LONG, LONG, LONG, LONG, LONG, LONG)>("OMGetObject");
        SetLong = module.Get<LONG (*)(HSTOBJ, LONG, LONG)>("OMSetLongAttribute");
        GetLong = module.Get<LONG (*)(HSTOBJ, LONG, LONG*)>("OMGetLongAttribute");
        SetString = module.Get<LONG (*)(HSTOBJ, LONG, BSTR)>("OMSetStringAttribute");
        GetString = module.Get<LONG (*)(HSTOBJ, LONG, BSTR*)>("OMGetStringAttribute");
        AddLink = module.Get<LONG (*)(HSTOBJ, LONG, HSTOBJ)>("OMAddLink");
        RemoveLink = module.Get<LONG (*)(HSTOBJ, LONG, HSTOBJ)>("OMRemoveLink");
        GetLinked = module.Get<LONG (*)(HSTOBJ, LONG, LONG, HSTARRAY)>("OMGetLinkedObjects");
        DoVerb = module.Get<LONG (*)(HSTOBJ, const char*, LONG, LONG, LONG, const char*, LONG)>("OMDoVerb");
        GetVerbs = module.Get<LONG (*)(HSTOBJ, BSTR*, BSTR*)>("OMGetVerbs");
        Copy = module.Get<HSTOBJ (*)(HSTOBJ, LONG, HSTOBJ)>("OMCopyObjectDuplicate");
        CopyDone = module.Get<LONG (*)(HSTOBJ)>("OMCopyObjectDone");
        CopyUpdate = module.Get<LONG (*)(HSTOBJ)>("OMCopyObjectUpdateLinks");
        GetCopied = module.Get<HSTOBJ (*)(HSTOBJ)>("OMGetCopiedObject");
        GetLinks = module.Get<LONG (*)(HSTOBJ, HSTARRAY, HSTOBJ)>("OMGetLinks");
        MoveUpdate = module.Get<LONG (*)(HSTOBJ)>("OMMoveObjectUpdateLinks");
        ObjectType = module.Get<LONG (*)(HSTOBJ)>("OMGetObjectType");
        ObjectId = module.Get<LONG (*)(HSTOBJ)>("OMGetObjectID");
        Reload = module.Get<LONG (*)(LONG)>("OMReloadObjectSet");
        Reopen = module.Get<LONG (*)(LONG)>("OMReopenObjectSet");
        Move = module.Get<HSTOBJ (*)(HSTOBJ, LONG*, HSTOBJ)>("OMMoveObjectDuplicate");
        MoveDone = module.Get<LONG (*)(HSTOBJ)>("OMMoveObjectDone");
        TypeVerb = module.Get<LONG (*)(LONG, LONG, LONG, LONG, LONG, LONG, LONG)>("OMDoTypeVerb");
        Enter = module.Get<HSTOBJ (*)(HSTOBJ)>("OMEnterObjectSet");
        ReloadObject = module.Get<LONG (*)(HSTOBJ)>("OMReloadObject");
    }
    void* (*Open)(LONG);
    LONG (*Save)(LONG);
    LONG (*Close)();
    LONG (*SetCurrent)(void*);
    HSTOBJ (*Create)(LONG, const HbIdentity*);
    LONG (*Delete)(HSTOBJ);
    LONG (*SetName)(HSTOBJ, const char*);
    LONG (*GetName)(HSTOBJ, BSTR*);
    HSTOBJ (*GetObject)(LONG, LONG, LONG, LONG, LONG, LONG);
    LONG (*SetLong)(HSTOBJ, LONG, LONG);
    LONG (*GetLong)(HSTOBJ, LONG, LONG*);
    LONG (*SetString)(HSTOBJ, LONG, BSTR);
    LONG (*GetString)(HSTOBJ, LONG, BSTR*);
    LONG (*AddLink)(HSTOBJ, LONG, HSTOBJ);
    LONG (*RemoveLink)(HSTOBJ, LONG, HSTOBJ);
    LONG (*GetLinked)(HSTOBJ, LONG, LONG, HSTARRAY);
    LONG (*DoVerb)(HSTOBJ, const char*, LONG, LONG, LONG, const char*, LONG);
    LONG (*GetVerbs)(HSTOBJ, BSTR*, BSTR*);
    HSTOBJ (*Copy)(HSTOBJ, LONG, HSTOBJ);
    LONG (*CopyDone)(HSTOBJ);
    LONG (*CopyUpdate)(HSTOBJ);
    HSTOBJ (*GetCopied)(HSTOBJ);
    LONG (*GetLinks)(HSTOBJ, HSTARRAY, HSTOBJ);
    LONG (*MoveUpdate)(HSTOBJ);
    LONG (*ObjectType)(HSTOBJ);
    LONG (*ObjectId)(HSTOBJ);
    LONG (*Reload)(LONG);
    LONG (*Reopen)(LONG);
    LONG (*TypeVerb)(LONG, LONG, LONG, LONG, LONG, LONG, LONG);
    HSTOBJ (*Move)(HSTOBJ, LONG*, HSTOBJ);
    LONG (*MoveDone)(HSTOBJ);
    HSTOBJ (*Enter)(HSTOBJ);
    LONG (*ReloadObject)(HSTOBJ);
};

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines the started program wrote into a file, once they are the ones wanted or after two
// minutes: the program is a process of its own, started, and writing its file, later on a busy
// machine.
std::vector<std::string> LinesOnceWritten(const fs::path& path, const std::vector<std::string>& wanted)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::vector<std::string> lines = ReadLines(path);
    while (lines != wanted && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = ReadLines(path);
    }
    return lines;
}

class HostbridgeModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        host.Reset();
        ASSERT_TRUE(m_module.IsLoaded());
        host.deleteObject = [this](HSTOBJ object) { return m_om.Delete(object); };
        m_plant = host.AddContainer(kPlant, 1, (m_dir / "Plant A").string());
        host.AllowRelation(kPlant, kStation, kContainsRelation);
        host.AllowRelation(kPlant, kDvStation, kContainsRelation);
        HbSetMainProgramProbe([this] { return m_mainRunning; });
        fs::remove(ProgramFolder::Started());
        m_set = m_om.Open(1);
        ASSERT_NE(m_set, nullptr);
    }

    void TearDown() override
    {
        if (m_set != nullptr)
        {
            m_om.SetCurrent(m_set);
            m_om.Close();
        }
        HbSetMainProgramProbe(nullptr);
    }

    HSTOBJ CreateStation(LONG type = kStation)
    {
        HbIdentity environment{};
        environment.objType = kPlant;
        environment.objId = 1;
        HSTOBJ station = m_om.Create(type, &environment);
        hostfake::FakeHost::Instance().RememberObject(station);
        return station;
    }

    std::string Name(HSTOBJ station)
    {
        BSTR text = nullptr;
        EXPECT_EQ(m_om.GetName(station, &text), 0);
        std::string name = ZelBytesFromBstr(text, CP_ACP);
        SysFreeString(text);
        return name;
    }

    fs::path Shelf() const { return m_dir / "Plant A" / "ZelkorOMX"; }
    fs::path ProjectOf(const std::string& name) const { return Shelf() / name / (name + ".pdp"); }

    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_windows{"ZEL_WINDOWS_DIR", (m_dir / "windows").string()};
    hostfake::ModuleLoader m_module;
    ModuleExports m_om{m_module};
    HSTOBJ m_plant = nullptr;
    void* m_set = nullptr;
    bool m_mainRunning = false;
};

TEST_F(HostbridgeModuleTest, CreatedStationsGetTheirProjectFromTheTemplate)
{
    HSTOBJ first = CreateStation();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_om.ObjectType(first), kStation);
    EXPECT_EQ(Name(first), "TESSALY Zel Station(1)");
    EXPECT_TRUE(fs::is_regular_file(ProjectOf("TESSALY Zel Station(1)")));
    // The project is a project of the main program, named after the station.
    CComPtr<ISysDataZel> server;
    ASSERT_EQ(server.CoCreateInstance(CLSID_SysDataZel), S_OK);
    const std::u16string path = ZelToUtf16(ProjectOf("TESSALY Zel Station(1)").string(), CP_ACP);
    EXPECT_EQ(server->OpenProject(path.c_str(), u""), S_OK);

    HSTOBJ second = CreateStation();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Name(second), "TESSALY Zel Station(2)");
    EXPECT_EQ(second->objId, 2);
    // The container is linked to each new station.
    const auto& links = hostfake::FakeHost::Instance().links;
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(std::get<0>(links[0]), m_plant);
    EXPECT_EQ(std::get<1>(links[0]), kContainsRelation);
    EXPECT_EQ(zeltest::ReadFileBytes(Shelf() / "ZelkorOMX.id"), std::string("\x02\0\0\0", 4));
    // The other station types get a folder but no project.
    HSTOBJ pc = CreateStation(kDvStation);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(Name(pc), "Dv/PC(1)");
    EXPECT_FALSE(fs::exists(Shelf() / "Dv"));
}

TEST_F(HostbridgeModuleTest, EditStartsTheMainProgramWithStarAndThePathAsOneArgument)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.SetName(station, "Line 2 \"Mixer\" $HOME"), -14); // quotes are refused
    ASSERT_EQ(m_om.SetName(station, "Line 2 Mixer; rm -rf x"), 0);
    const fs::path project = ProjectOf("Line 2 Mixer; rm -rf x");
    ASSERT_TRUE(fs::is_regular_file(project));

    ASSERT_EQ(m_om.DoVerb(station, "EDIT", 0, 0, 0, nullptr, 0), 0);
    const std::vector<std::string> started{"*", project.string()};
    EXPECT_EQ(LinesOnceWritten(ProgramFolder::Started(), started), started);
    // The station's identity went into the integration file before the start.
    EXPECT_EQ(GetPrivateProfileIntA("VERRICKINFO", "ObjType", 0, "Plindora.ini"), static_cast<UINT>(kStation));
    EXPECT_EQ(GetPrivateProfileIntA("VERRICKINFO", "envID", 0, "Plindora.ini"), 1u);
}

TEST_F(HostbridgeModuleTest, EditDoesNothingWhileTheMainProgramRunsOrWithoutProject)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    m_mainRunning = true;
    EXPECT_EQ(m_om.DoVerb(station, "EDIT", 0, 0, 0, nullptr, 0), 0);
    m_mainRunning = false;
    fs::remove(ProjectOf("TESSALY Zel Station(1)"));
    EXPECT_EQ(m_om.DoVerb(station, "EDIT", 0, 0, 0, nullptr, 0), 0);
    // A start would show in this time: nothing may come in it, and a busy machine can only
    // hide the fault, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(ProgramFolder::Started()));
    char type[32] = {};
    GetPrivateProfileStringA("VERRICKINFO", "ObjType", "none", type, sizeof type, "plindora.ini");
    EXPECT_STREQ(type, "none");
}

TEST_F(HostbridgeModuleTest, AFailedStartIsReported)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    const fs::path program = ProgramFolder::Bin() / kHbProgramFile;
    fs::rename(program, program.string() + ".away");
    hostfake::FakeHost::Instance().errors.clear();
    const LONG result = m_om.DoVerb(station, "EDIT", 0, 0, 0, nullptr, 0);
    fs::rename(program.string() + ".away", program);
    EXPECT_LT(result, 0);
    EXPECT_EQ(hostfake::FakeHost::Instance().ErrorNumbers(), std::vector<LONG>{56});
}

TEST_F(HostbridgeModuleTest, DeletingTheOpenProjectIsRefusedWith92)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    std::string open = ProjectOf("TESSALY Zel Station(1)").string();
    for (char& c : open)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(WritePrivateProfileStringA("VerrickInfo", "CurName", open.c_str(), "plindora.ini"));

    // Without a running main program the file says nothing: here it runs.
    m_mainRunning = true;
    hostfake::FakeHost::Instance().errors.clear();
    EXPECT_EQ(m_om.Delete(station), -1);
    EXPECT_EQ(hostfake::FakeHost::Instance().ErrorNumbers(), std::vector<LONG>{92});
    EXPECT_TRUE(fs::is_regular_file(ProjectOf("TESSALY Zel Station(1)")));
    // The host's answer 30 makes the refusal a success, and still nothing is deleted.
    hostfake::FakeHost::Instance().traceErrorOverride = 30;
    EXPECT_EQ(m_om.Delete(station), 0);
    EXPECT_TRUE(fs::is_regular_file(ProjectOf("TESSALY Zel Station(1)")));
    hostfake::FakeHost::Instance().traceErrorOverride = -1;

    m_mainRunning = false;
    EXPECT_EQ(m_om.Delete(station), 0);
    EXPECT_FALSE(fs::exists(Shelf() / "TESSALY Zel Station(1)"));
    // Deleting the station deleted only its own folder.
    EXPECT_TRUE(fs::exists(Shelf() / "ZelkorOMX.id"));
}

TEST_F(HostbridgeModuleTest, SavedObjectSetsReopenWithAttributesAndLinks)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    const LONG id = station->objId;
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 42), 0);
    BSTR comment = ZelBstrFromBytes("Filling line", CP_ACP);
    ASSERT_EQ(m_om.SetString(station, 0x1006, comment), 0);
    SysFreeString(comment);
    ASSERT_EQ(m_om.AddLink(station, 7, m_plant), 0);
    ASSERT_EQ(m_om.Save(1), 0);
    // The host heard of the new object.
    ASSERT_FALSE(hostfake::FakeHost::Instance().notices.empty());
    EXPECT_EQ(hostfake::FakeHost::Instance().notices.front().second, 1);
    ASSERT_EQ(m_om.Close(), 0);

    m_set = m_om.Open(2);
    HSTOBJ again = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    ASSERT_NE(again, nullptr);
    LONG tag = 0;
    EXPECT_EQ(m_om.GetLong(again, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 42);
    BSTR text = nullptr;
    EXPECT_EQ(m_om.GetString(again, 0x1006, &text), 0);
    EXPECT_EQ(ZelBytesFromBstr(text, CP_ACP), "Filling line");
    SysFreeString(text);
    EXPECT_EQ(Name(again), "TESSALY Zel Station(1)");
    hostfake::FakeArray linked;
    ASSERT_EQ(m_om.GetLinked(again, 7, 0, &linked), 0);
    EXPECT_EQ(linked.objects, std::vector<HSTOBJ>{m_plant});
    // A read-only set refuses writes without a report.
    hostfake::FakeHost::Instance().errors.clear();
    EXPECT_EQ(m_om.SetLong(again, 0x1007, 1), 29);
    EXPECT_TRUE(hostfake::FakeHost::Instance().errors.empty());
}

TEST_F(HostbridgeModuleTest, ASecondWriterGetsCode13)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    const LONG id = station->objId;
    ASSERT_EQ(m_om.Save(1), 0);
    // Writing again takes the lock again in the first set.
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 5), 0);

    void* second = m_om.Open(1);
    ASSERT_NE(second, nullptr);
    HSTOBJ other = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    ASSERT_NE(other, nullptr);
    hostfake::FakeHost::Instance().errors.clear();
    EXPECT_EQ(m_om.SetLong(other, 0x1007, 6), -1);
    EXPECT_EQ(hostfake::FakeHost::Instance().ErrorNumbers(), std::vector<LONG>{13});
    m_om.Close();

    // Once the first set saved, the lock is free for the next writer.
    ASSERT_EQ(m_om.SetCurrent(m_set), 0);
    ASSERT_EQ(m_om.Save(1), 0);
    void* third = m_om.Open(1);
    ASSERT_NE(third, nullptr);
    HSTOBJ later = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(m_om.SetLong(later, 0x1007, 7), 0);
    m_om.Close();
    EXPECT_TRUE(fs::exists(Shelf() / "ZelkorOMX.lck"));
}

TEST_F(HostbridgeModuleTest, CopiesNeverOverwriteAndRenamesNeverCollide)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.SetName(station, "A"), 0);
    const fs::path folder = Shelf() / "A";
    zeltest::WriteFileBytes(folder / "A.txt", "station text");
    zeltest::WriteFileBytes(folder / "B.pdp", "another project");

    // Renaming A to B would put A.pdp in the place of B.pdp: refused, nothing moves.
    hostfake::FakeHost::Instance().errors.clear();
    EXPECT_EQ(m_om.SetName(station, "B"), -14);
    EXPECT_EQ(Name(station), "A");
    EXPECT_TRUE(fs::exists(folder / "A.pdp"));
    EXPECT_EQ(zeltest::ReadFileBytes(folder / "B.pdp"), "another project");
    // Names that lead out of the shelf folder are refused the same way.
    for (const char* name : {"..", "../A", "x/y"})
        EXPECT_EQ(m_om.SetName(station, name), -14) << name;

    HSTOBJ copy = m_om.Copy(station, 0, m_plant);
    ASSERT_NE(copy, nullptr);
    hostfake::FakeHost::Instance().RememberObject(copy);
    EXPECT_EQ(Name(copy), "A(1)");
    const fs::path copied = Shelf() / "A(1)";
    // Each file keeps its own place: the project and text take the new name, B.pdp stays B.pdp.
    EXPECT_TRUE(fs::is_regular_file(copied / "A(1).pdp"));
    EXPECT_EQ(zeltest::ReadFileBytes(copied / "A(1).txt"), "station text");
    EXPECT_EQ(zeltest::ReadFileBytes(copied / "B.pdp"), "another project");
    EXPECT_EQ(m_om.CopyDone(station), 0);

    // Into another plant that has a station of that name: refused with 81; with replace into
    // the station's own plant: refused with 95.
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HbIdentity environment{};
    environment.objType = kPlant;
    environment.objId = 2;
    HSTOBJ namesake = m_om.Create(kStation, &environment);
    ASSERT_NE(namesake, nullptr);
    ASSERT_EQ(m_om.SetName(namesake, "A"), 0);
    host.errors.clear();
    EXPECT_EQ(m_om.Copy(station, 0, otherPlant), nullptr);
    EXPECT_EQ(m_om.Copy(station, 1, m_plant), nullptr);
    EXPECT_EQ(host.ErrorNumbers(), (std::vector<LONG>{81, 95}));
}

TEST_F(HostbridgeModuleTest, ForeignHandlesAndForbiddenModesAreRefused)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    // A handle of another object manager is none of the module's objects.
    HSTOBJ subnet = host.AddObject(0x145102, 9, "PROFIBUS(1)");
    EXPECT_EQ(m_om.ObjectType(subnet), 0);
    EXPECT_EQ(m_om.ObjectId(subnet), 0);
    // A station handle that the module never gave out is not followed.
    HbIdentity forged{};
    forged.objType = kStation;
    forged.objId = 1;
    forged.owner = &forged;
    host.errors.clear();
    EXPECT_EQ(m_om.SetLong(&forged, 0x1007, 1), -1);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{32});

    HbIdentity environment{};
    environment.objType = kPlant;
    environment.objId = 1;
    host.errors.clear();
    EXPECT_EQ(m_om.Create(0x145999, &environment), nullptr); // not served: nothing logged
    EXPECT_TRUE(host.errors.empty());
    void* readOnly = m_om.Open(2);
    EXPECT_EQ(m_om.Create(kStation, &environment), nullptr);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{29});
    m_om.Close();
    EXPECT_EQ(m_om.SetCurrent(readOnly), -1); // closed sets are gone
    EXPECT_EQ(m_om.SetCurrent(m_set), 0);
    EXPECT_EQ(m_om.TypeVerb(kStation, 43962, kPlant, 1, 0, 0, 0), 0);
    EXPECT_EQ(m_om.TypeVerb(kStation, 7, kPlant, 1, 0, 0, 0), -1);
}

TEST_F(HostbridgeModuleTest, AReadOnlySetSeesWhatAnotherSetSavedAfterAReload)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    const LONG id = station->objId;
    ASSERT_EQ(m_om.Save(1), 0);

    void* reader = m_om.Open(3);
    HSTOBJ seen = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    ASSERT_NE(seen, nullptr);
    LONG tag = 0;
    ASSERT_EQ(m_om.GetLong(seen, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 1);

    ASSERT_EQ(m_om.SetCurrent(m_set), 0);
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 99), 0);
    ASSERT_EQ(m_om.Save(1), 0);

    ASSERT_EQ(m_om.SetCurrent(reader), 0);
    ASSERT_EQ(m_om.GetLong(seen, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 1); // the set keeps its own copy until it reloads
    ASSERT_EQ(m_om.Reload(0), 0);
    ASSERT_EQ(m_om.GetLong(seen, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 99);
    m_om.Close();
    m_om.SetCurrent(m_set);
}

TEST_F(HostbridgeModuleTest, TheFirstWriteInOneShelfKeepsUnsavedChangesOfAnother)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 11), 0);
    HbIdentity environment{};
    environment.objType = kPlant;
    environment.objId = 2;
    HSTOBJ other = m_om.Create(kStation, &environment);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(m_om.Save(1), 0);
    // Unsaved work in plant A, then the first write in plant B takes B's lock and reloads.
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 12), 0);
    ASSERT_EQ(m_om.SetLong(other, 0x1007, 21), 0);
    LONG tag = 0;
    ASSERT_EQ(m_om.GetLong(station, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 12);
    (void)otherPlant;
}

TEST_F(HostbridgeModuleTest, VerbsByType)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ station = CreateStation();
    HSTOBJ pc = CreateStation(kDvStation);
    ASSERT_NE(station, nullptr);
    ASSERT_NE(pc, nullptr);
    BSTR list = nullptr;
    BSTR second = nullptr;
    ASSERT_EQ(m_om.GetVerbs(station, &list, &second), 0);
    EXPECT_EQ(ZelBytesFromBstr(list, CP_ACP), "EDITATTR;EDIT;HELP;CONSISTENCYCHECK;");
    EXPECT_EQ(ZelBytesFromBstr(second, CP_ACP), ";");
    SysFreeString(list);
    SysFreeString(second);
    // An apostrophe is not the accent: the verb is unknown.
    host.errors.clear();
    EXPECT_EQ(m_om.DoVerb(pc, "THAT'S ME", 0, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{23});
    // EDIT of a Dv/PC station edits its attributes through the host.
    std::vector<std::string> verbs;
    host.doVerb = [&verbs](HSTOBJ, const char* verb)
    {
        verbs.emplace_back(verb);
        return 0;
    };
    EXPECT_EQ(m_om.DoVerb(pc, "EDIT", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(verbs, std::vector<std::string>{"EDITATTR"});
    EXPECT_EQ(m_om.DoVerb(station, "HELP", 0, 0, 0, nullptr, 0), 0);
}

TEST_F(HostbridgeModuleTest, ObjectSetsShareTheFileThroughTheMasterCopy)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    const LONG id = station->objId;
    ASSERT_EQ(m_om.Save(1), 0);
    CDocumentMgr& documents = CDocumentMgr::Instance();
    // The saved document is the container's master copy, byte for byte the file.
    const CDocumentMgr::MasterCopy* master = documents.GetCurrentMasterCopy(kPlant, 1);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->content, zeltest::ReadFileBytes((Shelf() / "ZelkorOMX.tab").string()));
    EXPECT_FALSE(master->content.empty());
    EXPECT_EQ(documents.GetCurrentMasterCopy(kPlant, 99), nullptr);

    // Two more sets get documents of their own without reading the file again.
    const size_t reads = documents.FileReads();
    void* second = m_om.Open(2);
    HSTOBJ inSecond = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    void* third = m_om.Open(2);
    HSTOBJ inThird = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    ASSERT_NE(inSecond, nullptr);
    ASSERT_NE(inThird, nullptr);
    EXPECT_NE(inSecond, inThird);
    EXPECT_EQ(documents.FileReads(), reads);

    // Another writer's file is read again on the next request.
    const fs::path table = Shelf() / "ZelkorOMX.tab";
    fs::last_write_time(table, fs::last_write_time(table) + std::chrono::seconds(5));
    ASSERT_EQ(m_om.Reload(0), 0);
    EXPECT_EQ(documents.FileReads(), reads + 1);
    ASSERT_EQ(m_om.SetCurrent(third), 0);
    m_om.Close();
    ASSERT_EQ(m_om.SetCurrent(second), 0);
    m_om.Close();
    ASSERT_EQ(m_om.SetCurrent(m_set), 0);
}

TEST_F(HostbridgeModuleTest, TypeVerbsCheckEveryObjectOfTheType)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ first = CreateStation();
    HSTOBJ second = CreateStation();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(m_om.AddLink(second, 7, m_plant), 0);
    std::vector<LONG> checked;
    host.checkObject = [&checked](LONG, HSTOBJ object)
    {
        checked.push_back(object->objId);
        return object->objId == 1 ? 5 : 0;
    };
    EXPECT_EQ(m_om.TypeVerb(kStation, 2, kPlant, 1, 0, 0, 0), 5);
    EXPECT_EQ(checked, (std::vector<LONG>{2, 1})); // the last first
    EXPECT_EQ(m_om.TypeVerb(kStation, 1, kPlant, 1, 3, 0, 0), 0);
    EXPECT_EQ(host.checkedLinks, (std::vector<std::tuple<LONG, LONG, LONG, LONG>>{{2, kPlant, 1, 7}}));
    EXPECT_EQ(m_om.TypeVerb(16, 1, kPlant, 1, 0, 0, 0), 0);
}

TEST_F(HostbridgeModuleTest, ShelvesOfTheOlderKindKeepLinksInTheHostsLinkTable)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ oldPlant = host.AddContainer(kPlant, 3, (m_dir / "Old plant").string(), 0);
    HbIdentity environment{};
    environment.objType = kPlant;
    environment.objId = 3;
    HSTOBJ station = m_om.Create(kStation, &environment);
    ASSERT_NE(station, nullptr);
    host.RememberObject(station);
    const LONG id = station->objId;
    host.errors.clear();
    ASSERT_EQ(m_om.AddLink(station, 7, oldPlant), 0);
    EXPECT_TRUE(host.errors.empty());
    // No link file: the links wait in the link table until the save.
    EXPECT_FALSE(fs::exists(m_dir / "Old plant" / "ZelkorOMX" / "ZelkorOMX.lnk"));
    const auto& table = host.dbTables.at((m_dir / "Old plant" / "ZelkorOMX" / "ZelkorOMX.dbf").string());
    EXPECT_EQ(table.records.size(), 1u);
    // Its table file has no schema word and element records of schema 1.
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[1].first, (std::vector<LONG>{kStation, id, 0, 0, kPlant, 0, 7}));
    const std::string tableFile = zeltest::ReadFileBytes(m_dir / "Old plant" / "ZelkorOMX" / "ZelkorOMX.tab");
    ASSERT_GE(tableFile.size(), 20u);
    EXPECT_EQ(tableFile.substr(0, 2), std::string("\x01\x00", 2)); // the first table's own flag
    EXPECT_NE(tableFile.find(std::string("\xFF\xFF\x01\x00\x0C\x00"
                                         "FremdStation",
                                         18)),
              std::string::npos);
    ASSERT_EQ(m_om.Close(), 0);

    m_set = m_om.Open(1);
    HSTOBJ again = m_om.GetObject(kStation, id, 0, 0, kPlant, 3);
    ASSERT_NE(again, nullptr);
    hostfake::FakeArray linked;
    ASSERT_EQ(m_om.GetLinked(again, 7, 0, &linked), 0);
    EXPECT_EQ(linked.objects, std::vector<HSTOBJ>{oldPlant});
    // Deleting the station takes its links out of the table with the save.
    ASSERT_EQ(m_om.Delete(again), 0);
    ASSERT_EQ(m_om.Save(1), 0);
    EXPECT_TRUE(table.records[1].second);
}

TEST_F(HostbridgeModuleTest, MovingToAnotherContainerTakesTheProjectAlong)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.SetName(station, "Mixer"), 0);
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 77), 0);
    LONG mode = 0;
    // Within its own container the station stays where it is, marked moved for the host.
    EXPECT_EQ(m_om.Move(station, &mode, m_plant), station);
    LONG apiFlags = 0;
    ASSERT_EQ(m_om.GetLong(station, 0x100F, &apiFlags), 0);
    EXPECT_EQ(apiFlags & 0x40, 0x40);
    HSTOBJ moved = m_om.Move(station, &mode, otherPlant);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, station);
    host.RememberObject(moved);
    const fs::path target = m_dir / "Plant B" / "ZelkorOMX" / "Mixer" / "Mixer.pdp";
    EXPECT_TRUE(fs::is_regular_file(target));
    LONG tag = 0;
    ASSERT_EQ(m_om.GetLong(moved, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 77);
    apiFlags = 0;
    ASSERT_EQ(m_om.GetLong(moved, 0x100F, &apiFlags), 0);
    EXPECT_EQ(apiFlags & 0x40, 0x40);
    ASSERT_EQ(m_om.MoveDone(moved), 0);
    // The station it came from is gone with its folder.
    EXPECT_FALSE(fs::exists(ProjectOf("Mixer")));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(m_om.GetLong(station, 0x1007, &tag), -1);
}

TEST_F(HostbridgeModuleTest, AMoveWithinTheEnvironmentSwapsTheParentLinkForOneFromTheDestination)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    constexpr LONG kProjectRelation = 3; // the parent relation of a station
    constexpr LONG kHoldsRelation = 12;  // its inverse, from the parent
    constexpr LONG kDeep = 9;
    host.inverseRelations[{kStation, kProjectRelation}] = kHoldsRelation;
    host.deepRelations.insert({kStation, kDeep});
    // The host tells the station of every link to it by the inverse relation.
    host.onAddLink = [this](HSTOBJ source, LONG relation, HSTOBJ target)
    {
        if (relation == kHoldsRelation)
            m_om.AddLink(target, kProjectRelation, source);
    };
    const auto inPlant = [&host](LONG id, const char* name)
    {
        HSTOBJ object = host.AddObject(0x3002, id, name);
        object->envType = kPlant;
        object->envId = 1;
        return object;
    };
    HSTOBJ projectA = inPlant(31, "A");
    HSTOBJ projectB = inPlant(32, "B");
    HSTOBJ deep = host.AddObject(0x3001, 11, "deep");
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.AddLink(station, kProjectRelation, projectA), 0);
    ASSERT_EQ(m_om.AddLink(station, kDeep, deep), 0);
    const auto parents = [this, station]
    {
        hostfake::FakeArray linked;
        EXPECT_EQ(m_om.GetLinked(station, kProjectRelation, 0, &linked), 0);
        return linked.objects;
    };
    const auto hostLinksTo = [&host, station]
    {
        std::vector<HSTOBJ> sources;
        for (const auto& [source, relation, target] : host.links)
            if (relation == kHoldsRelation && target == station)
                sources.push_back(source);
        return sources;
    };
    NamedTableElement* element = HbRecord::FromHandle(station)->Element();
    LONG mode = 0;

    // Onto its current parent only the deep objects move; the links stay.
    host.copyMoveCalls.clear();
    EXPECT_EQ(m_om.Move(station, &mode, projectA), station);
    EXPECT_EQ(parents(), std::vector<HSTOBJ>{projectA});
    EXPECT_TRUE(hostLinksTo().empty());
    EXPECT_EQ(host.copyMoveCalls.size(), 1u);

    // A deep object that cannot move fails the move: the station keeps its parent.
    host.moveDuplicate = [](HSTOBJ, LONG*, HSTOBJ) -> HSTOBJ { return nullptr; };
    EXPECT_EQ(m_om.Move(station, &mode, projectB), nullptr);
    EXPECT_EQ(parents(), std::vector<HSTOBJ>{projectA});
    EXPECT_EQ(element->GetParent(), projectA);
    EXPECT_TRUE(hostLinksTo().empty());
    host.moveDuplicate = nullptr;

    // Onto another object of the plant: the old parent link goes, the destination links it.
    EXPECT_EQ(m_om.Move(station, &mode, projectB), station);
    EXPECT_EQ(parents(), std::vector<HSTOBJ>{projectB});
    EXPECT_EQ(hostLinksTo(), std::vector<HSTOBJ>{projectB});
    EXPECT_EQ(element->GetParent(), projectB);
    LONG apiFlags = 0;
    ASSERT_EQ(m_om.GetLong(station, 0x100F, &apiFlags), 0);
    EXPECT_EQ(apiFlags & 0x40, 0x40);
    ASSERT_EQ(m_om.MoveDone(station), 0);

    // Without a known inverse the destination cannot link it: refused, nothing changed.
    host.inverseRelations.clear();
    EXPECT_EQ(m_om.Move(station, &mode, projectA), nullptr);
    EXPECT_EQ(parents(), std::vector<HSTOBJ>{projectB});

    // A station without a parent link belongs to its container: a move onto the container
    // keeps it there and links nothing new.
    HSTOBJ loose = CreateStation();
    ASSERT_NE(loose, nullptr);
    const std::size_t hostLinks = host.links.size();
    EXPECT_EQ(m_om.Move(loose, &mode, m_plant), loose);
    EXPECT_EQ(host.links.size(), hostLinks);
    ASSERT_EQ(m_om.MoveDone(loose), 0);
}

TEST_F(HostbridgeModuleTest, AddressConflictsOfTheAddLinkExportAreReportedInModeTwoWithTheAddress)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    // A subnet with its address byte (base 2200 + 2), and a node without one whose target has it.
    HSTOBJ subnet = host.AddObject(0x145201, 41, "Net");
    host.SetByte(subnet, 2202, 5);
    HSTOBJ node = host.AddObject(0x145202, 42, "Node");
    HSTOBJ bus = host.AddObject(0x145204, 43, "Bus");
    host.SetByte(bus, 1402, 9);
    struct Case
    {
        LONG code;
        HSTOBJ source;
        HSTOBJ target;
        LONG result;
        const char* catalogue;
        LONG mode;
        std::vector<std::string> inserts;
    };
    const std::vector<Case> cases = {
        {0x702, subnet, bus, 0x702, kHbOwnCatalogue, 2, {"5"}},
        {0x70D, node, bus, 0x70D, kHbOwnCatalogue, 2, {"9"}},
        {0x707, node, bus, 0x707, kHbOwnCatalogue, 2, {"9", "Node"}},
        {0x707, subnet, node, 0x707, kHbOwnCatalogue, 2, {"5", "Net"}},
        {0x708, subnet, bus, 0x708, kHbOwnCatalogue, 2, {}},                 // another conflict: plain
        {0x307, subnet, bus, 768 - 0x307, kHbOwnCatalogue, 1, {"5", "Net"}}, // current mode
        {39, subnet, bus, -1, kHbCommonCatalogue, 1, {kHbModuleName}},
    };
    HbReporter& reporter = HbReporter::Instance();
    const LONG before = reporter.GetErrorMode();
    reporter.PushErrorMode(1);
    for (const Case& c : cases)
    {
        host.errors.clear();
        EXPECT_EQ(HbConventionD(c.code, c.source, c.target), c.result) << c.code;
        ASSERT_EQ(host.errors.size(), 1u) << c.code;
        EXPECT_EQ(host.errors[0].catalogue, c.catalogue) << c.code;
        EXPECT_EQ(host.errors[0].number, c.code);
        EXPECT_EQ(host.errors[0].mode, c.mode) << c.code;
        EXPECT_EQ(host.errors[0].inserts, c.inserts) << c.code;
        // The mode before the report is back afterwards.
        EXPECT_EQ(reporter.GetErrorMode(), 1) << c.code;
    }
    host.errors.clear();
    EXPECT_EQ(HbConventionD(0, subnet, bus), 0);
    EXPECT_EQ(HbConventionD(-1, subnet, bus), -1);
    EXPECT_TRUE(host.errors.empty());
    reporter.PushErrorMode(before);
}

TEST_F(HostbridgeModuleTest, TheShelfKeepsItsOpenSheetsNewestFirstAndForgetsEachAsItCloses)
{
    HSTOBJ first = CreateStation();
    HSTOBJ second = CreateStation();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HbRecord* record = HbRecord::FromHandle(first);
    CNetShelf* shelf = record->m_pShelf;
    ASSERT_NE(shelf, nullptr);
    auto a = std::make_unique<CMyPropertySheet>(*record->Element(), "");
    auto b = std::make_unique<CMyPropertySheet>(*HbRecord::FromHandle(second)->Element(), "");
    auto c = std::make_unique<CMyPropertySheet>(*record->Element(), "");
    EXPECT_EQ(a->Shelf(), shelf);
    EXPECT_EQ(shelf->OpenSheets(), (std::vector<CMyPropertySheet*>{c.get(), b.get(), a.get()}));
    // A sheet that is not the newest closes: its own entry goes, not the head's.
    b.reset();
    EXPECT_EQ(shelf->OpenSheets(), (std::vector<CMyPropertySheet*>{c.get(), a.get()}));
    c.reset();
    EXPECT_EQ(shelf->OpenSheets(), std::vector<CMyPropertySheet*>{a.get()});
    // The shelf goes with its object set while a sheet is still open: the sheet lets it be.
    ASSERT_EQ(m_om.Close(), 0);
    m_set = nullptr;
    EXPECT_EQ(a->Shelf(), nullptr);
    a.reset();
}

TEST_F(HostbridgeModuleTest, ALinkQueryThatRunsOutOfMemoryLeavesTheCallersArrayAsItWas)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ before = host.AddObject(0x3001, 20, "before");
    struct Kind
    {
        LONG id;
        LONG version; // 0: the host's link table, 3: the module's link file
        std::vector<std::string> inserts;
    };
    // The table is named by its folder and name (no extension) in the report.
    const fs::path table = m_dir / "Plant 5" / "ZelkorOMX" / "ZelkorOMX";
    for (const Kind& kind :
         {Kind{4, 3, {kHbModuleName, "LINKMANAGER"}}, Kind{5, 0, {kHbModuleName, "LinkMGR", table.string()}}})
    {
        SCOPED_TRACE(kind.version);
        host.AddContainer(kPlant, kind.id, (m_dir / ("Plant " + std::to_string(kind.id))).string(), kind.version);
        HbIdentity environment{};
        environment.objType = kPlant;
        environment.objId = kind.id;
        HSTOBJ station = m_om.Create(kStation, &environment);
        ASSERT_NE(station, nullptr);
        host.RememberObject(station);
        // Three modules of the same plant.
        const auto inPlant = [&host, &kind](LONG id)
        {
            HSTOBJ object = host.AddObject(0x3001, kind.id * 10 + id, "module");
            object->envType = kPlant;
            object->envId = kind.id;
            return object;
        };
        HSTOBJ a = inPlant(1);
        HSTOBJ b = inPlant(2);
        HSTOBJ c = inPlant(3);
        for (HSTOBJ target : {a, b, c})
            ASSERT_EQ(m_om.AddLink(station, 7, target), 0);
        ASSERT_EQ(m_om.AddLink(station, 8, a), 0);
        const LONG openTables = host.openDbTables;

        // Memory runs out at the second object: the first one the query appended goes again.
        hostfake::FakeArray objects;
        objects.objects.push_back(before);
        host.errors.clear();
        host.arrayAddsLeft = 1;
        EXPECT_EQ(m_om.GetLinked(station, 7, 0, &objects), -1);
        EXPECT_EQ(objects.objects, std::vector<HSTOBJ>{before});
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0].catalogue, kHbCommonCatalogue);
        EXPECT_EQ(host.errors[0].number, 1);
        EXPECT_EQ(host.errors[0].inserts, kind.inserts);
        EXPECT_EQ(host.openDbTables, openTables);

        // The same for the relations between two objects.
        hostfake::FakeArray relations;
        relations.ids.push_back(99);
        host.arrayAddsLeft = 1;
        EXPECT_EQ(m_om.GetLinks(station, &relations, a), -1);
        EXPECT_EQ(relations.ids, std::vector<LONG>{99});
        EXPECT_EQ(host.openDbTables, openTables);

        // With memory enough, both queries answer in full behind what the arrays held.
        host.arrayAddsLeft = -1;
        ASSERT_EQ(m_om.GetLinked(station, 7, 0, &objects), 0);
        EXPECT_EQ(objects.objects, (std::vector<HSTOBJ>{before, a, b, c}));
        ASSERT_EQ(m_om.GetLinks(station, &relations, a), 0);
        EXPECT_EQ(relations.ids, (std::vector<LONG>{99, 7, 8}));
    }
}

// An element that answers its shelf's close as told.
class CloseAnsweringElement final : public NamedTableElement
{
public:
    LONG OnShelfClose() override
    {
        ++calls;
        return answer;
    }
    LONG answer = 0;
    int calls = 0;
};

TEST_F(HostbridgeModuleTest, ClosingTheSetAsksEveryObjectAndAnObjectionKeepsItOpen)
{
    HSTOBJ first = CreateStation();
    HSTOBJ second = CreateStation();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HbRecord* record = HbRecord::FromHandle(second);
    NamedTableElement* own = record->Element();
    CloseAnsweringElement objecting;
    objecting.answer = 5;
    record->SetElement(&objecting);
    EXPECT_EQ(m_om.Close(), 5);
    EXPECT_EQ(objecting.calls, 1);
    // The set stays open with its objects.
    EXPECT_EQ(HbRecord::FromHandle(first), HbRecord::FromHandle(first)->Element()->m_pRecord);
    EXPECT_EQ(HbRecord::FromHandle(second), record);

    // A discarded record has nothing to ask.
    const DWORD flags = record->m_flags;
    record->m_flags = kHbRecordDiscarded;
    EXPECT_EQ(record->ForwardClose(), 0);
    EXPECT_EQ(objecting.calls, 1);
    record->m_flags = flags;

    objecting.answer = 0;
    record->SetElement(own);
    ASSERT_EQ(m_om.Close(), 0);
    m_set = nullptr;
}

TEST_F(HostbridgeModuleTest, DeepLinkedObjectsAreCopiedAndMovedByTheHostLastFirst)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    constexpr LONG kModule = 0x3001;
    constexpr LONG kDeep = 9;
    constexpr LONG kPlain = 7;
    host.deepRelations.insert({kStation, kDeep});
    HSTOBJ first = host.AddObject(kModule, 11, "first");
    HSTOBJ second = host.AddObject(kModule, 12, "second");
    HSTOBJ peer = host.AddObject(kModule, 13, "peer");
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.SetName(station, "S"), 0);
    ASSERT_EQ(m_om.AddLink(station, kDeep, first), 0);
    ASSERT_EQ(m_om.AddLink(station, kDeep, second), 0);
    ASSERT_EQ(m_om.AddLink(station, kPlain, peer), 0);
    using Calls = std::vector<std::pair<std::string, HSTOBJ>>;

    // Copy: the host copies the deep objects into the copy, the last first; the plain link is
    // repeated to the peer's copy; the deep objects update their links and finish.
    HSTOBJ peerCopy = host.AddObject(kModule, 14, "peer copy");
    host.copies[peer] = peerCopy;
    HSTOBJ copy = m_om.Copy(station, 0, m_plant);
    ASSERT_NE(copy, nullptr);
    host.RememberObject(copy);
    ASSERT_EQ(m_om.CopyUpdate(station), 0);
    ASSERT_EQ(m_om.CopyDone(station), 0);
    EXPECT_EQ(host.copyMoveCalls, (Calls{{"HSTCopyObjectDuplicate", second},
                                         {"HSTCopyObjectDuplicate", first},
                                         {"HSTCopyObjectUpdateLinks", second},
                                         {"HSTCopyObjectUpdateLinks", first},
                                         {"HSTCopyObjectDone", first},
                                         {"HSTCopyObjectDone", second}}));
    HSTARRAY relations = HbHost().RelIDArrayCreate();
    ASSERT_EQ(m_om.GetLinks(copy, relations, peerCopy), 0);
    ASSERT_EQ(HbHost().RelIDArraySize(relations), 1);
    EXPECT_EQ(HbHost().RelIDArrayGetAt(relations, 0), kPlain);
    HbHost().RelIDArrayDelete(relations);

    // A deep copy that fails is ignored unless the host's last trace says the copy must be
    // abandoned (service 0x8000, error 91): then the new station goes again.
    host.copyDuplicate = [](HSTOBJ, LONG, HSTOBJ) -> HSTOBJ { return nullptr; };
    HSTOBJ tolerated = m_om.Copy(station, 0, m_plant);
    ASSERT_NE(tolerated, nullptr);
    ASSERT_EQ(m_om.CopyDone(station), 0);
    host.traceService = 0x8000;
    host.traceErrorOverride = 91;
    EXPECT_EQ(m_om.Copy(station, 0, m_plant), nullptr);
    EXPECT_EQ(m_om.GetCopied(station), nullptr);
    EXPECT_FALSE(fs::exists(Shelf() / "S(3)"));
    host.traceService = 0;
    host.traceErrorOverride = -1;

    // Move into another plant: a deep object that cannot move fails the whole move and the
    // station stays; else the deep objects move last first, and survive the old station.
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    host.copyMoveCalls.clear();
    host.moveDuplicate = [second](HSTOBJ object, LONG*, HSTOBJ) { return object == second ? nullptr : object; };
    LONG mode = 0;
    EXPECT_EQ(m_om.Move(station, &mode, otherPlant), nullptr);
    EXPECT_EQ(Name(station), "S");
    EXPECT_FALSE(fs::exists(m_dir / "Plant B" / "ZelkorOMX" / "S"));
    host.moveDuplicate = nullptr;
    host.copyMoveCalls.clear();
    std::vector<HSTOBJ> deleted;
    host.deleteObject = [this, &deleted](HSTOBJ object)
    {
        deleted.push_back(object);
        return m_om.Delete(object);
    };
    HSTOBJ moved = m_om.Move(station, &mode, otherPlant);
    ASSERT_NE(moved, nullptr);
    host.RememberObject(moved);
    ASSERT_EQ(m_om.MoveUpdate(moved), 0);
    ASSERT_EQ(m_om.MoveDone(moved), 0);
    EXPECT_EQ(host.copyMoveCalls, (Calls{{"HSTMoveObjectDuplicate", second},
                                         {"HSTMoveObjectDuplicate", first},
                                         {"HSTMoveObjectUpdateLinks", first},
                                         {"HSTMoveObjectUpdateLinks", second},
                                         {"HSTMoveObjectDone", first},
                                         {"HSTMoveObjectDone", second}}));
    EXPECT_TRUE(std::find(deleted.begin(), deleted.end(), first) == deleted.end());
    EXPECT_TRUE(std::find(deleted.begin(), deleted.end(), second) == deleted.end());
}

TEST_F(HostbridgeModuleTest, LinksMarkedToFollowAMoveGoOverToTheMovedObjects)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    constexpr LONG kModule = 0x3001;
    constexpr LONG kFollow = 5;
    constexpr LONG kStay = 6;
    host.SetLinkFlag(kStation, kFollow, kModule, 4);
    HSTOBJ movedAlong = host.AddObject(kModule, 21, "moved along");
    HSTOBJ movedAlongCopy = host.AddObject(kModule, 22, "moved along, new");
    HSTOBJ leftBehind = host.AddObject(kModule, 23, "left behind");
    HSTOBJ plain = host.AddObject(kModule, 24, "plain");
    host.SetLongAttribute(movedAlong, 0x100F, 0x40);
    host.SetLongAttribute(leftBehind, 0x100F, 0);
    host.copies[movedAlong] = movedAlongCopy;

    auto relationsBetween = [this](HSTOBJ source, HSTOBJ target)
    {
        HSTARRAY relations = HbHost().RelIDArrayCreate();
        std::vector<LONG> found;
        if (m_om.GetLinks(source, relations, target) == 0)
        {
            for (LONG i = 0; i < HbHost().RelIDArraySize(relations); ++i)
                found.push_back(HbHost().RelIDArrayGetAt(relations, i));
        }
        HbHost().RelIDArrayDelete(relations);
        return found;
    };

    // Into another container: the new station takes the link to the copy of a target that
    // moves too; a link to a target that stays is dropped; other links are not touched.
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HSTOBJ station = CreateStation();
    ASSERT_EQ(m_om.SetName(station, "Mover"), 0);
    ASSERT_EQ(m_om.AddLink(station, kFollow, movedAlong), 0);
    ASSERT_EQ(m_om.AddLink(station, kFollow, leftBehind), 0);
    ASSERT_EQ(m_om.AddLink(station, kStay, plain), 0);
    LONG mode = 0;
    HSTOBJ moved = m_om.Move(station, &mode, otherPlant);
    ASSERT_NE(moved, nullptr);
    host.RememberObject(moved);
    ASSERT_EQ(m_om.MoveUpdate(moved), 0);
    EXPECT_EQ(relationsBetween(moved, movedAlongCopy), std::vector<LONG>{kFollow});
    EXPECT_TRUE(relationsBetween(moved, leftBehind).empty());
    EXPECT_TRUE(relationsBetween(station, movedAlong).empty());
    EXPECT_TRUE(relationsBetween(station, leftBehind).empty());
    EXPECT_EQ(relationsBetween(station, plain), std::vector<LONG>{kStay});
    ASSERT_EQ(m_om.MoveDone(moved), 0);

    // Within its own container the station keeps its identity; its link goes over to the
    // copy of the target.
    HSTOBJ stays = CreateStation();
    ASSERT_EQ(m_om.SetName(stays, "Stayer"), 0);
    ASSERT_EQ(m_om.AddLink(stays, kFollow, movedAlong), 0);
    ASSERT_EQ(m_om.Move(stays, &mode, m_plant), stays);
    ASSERT_EQ(m_om.MoveUpdate(stays), 0);
    EXPECT_EQ(relationsBetween(stays, movedAlongCopy), std::vector<LONG>{kFollow});
    EXPECT_TRUE(relationsBetween(stays, movedAlong).empty());

    // An unreadable moved mark stops the update with a failure.
    HSTOBJ unknown = host.AddObject(kModule, 25, "no attributes");
    HSTOBJ third = CreateStation();
    ASSERT_EQ(m_om.SetName(third, "Third"), 0);
    ASSERT_EQ(m_om.AddLink(third, kFollow, unknown), 0);
    HSTOBJ thirdMoved = m_om.Move(third, &mode, otherPlant);
    ASSERT_NE(thirdMoved, nullptr);
    host.RememberObject(thirdMoved);
    EXPECT_EQ(m_om.MoveUpdate(thirdMoved), -1);
}

TEST_F(HostbridgeModuleTest, DeleteAllTakesEveryObjectOfTheTypeFromTheShelvesOfTheSet)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    auto deleteAll = m_module.Get<LONG (*)(LONG, LONG)>("OMDeleteAll");
    ASSERT_NE(deleteAll, nullptr);
    HSTOBJ first = CreateStation();
    HSTOBJ second = CreateStation();
    HSTOBJ dv = CreateStation(kDvStation);
    ASSERT_NE(dv, nullptr);
    const LONG firstId = first->objId;
    const LONG secondId = second->objId;
    const LONG dvId = dv->objId;
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(m_om.Close(), 0);

    // A new set that has fetched one station only: the other one goes too.
    m_set = m_om.Open(1);
    HSTOBJ fetched = m_om.GetObject(kStation, firstId, 0, 0, kPlant, 1);
    ASSERT_NE(fetched, nullptr);
    std::vector<LONG> deleted;
    host.deleteObject = [this, &deleted](HSTOBJ object)
    {
        deleted.push_back(object->objId);
        return m_om.Delete(object);
    };
    ASSERT_EQ(deleteAll(kStation, 0), 0);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<LONG>{firstId, secondId}));
    HSTOBJ stillThere = m_om.GetObject(kDvStation, dvId, 0, 0, kPlant, 1);
    ASSERT_NE(stillThere, nullptr);
    EXPECT_EQ(Name(stillThere), "Dv/PC(1)");

    // A deletion the host refuses fails the call.
    host.deleteObject = [](HSTOBJ) { return -1; };
    EXPECT_EQ(deleteAll(kDvStation, 0), -1);
    host.deleteObject = [this](HSTOBJ object) { return m_om.Delete(object); };
    void* readOnly = m_om.Open(2);
    EXPECT_EQ(deleteAll(kStation, 0), -1); // code 29 outside the update mode
    ASSERT_EQ(m_om.Close(), 0);
    (void)readOnly;
    ASSERT_EQ(m_om.SetCurrent(m_set), 0);
}

TEST_F(HostbridgeModuleTest, TheParentIsCachedFromItsLinkAndACopyTakesItsDestination)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    constexpr LONG kProjectRelation = 3; // the parent relation of a station
    HSTOBJ project = host.AddObject(0x3002, 31, "project");
    HSTOBJ station = CreateStation();
    ASSERT_EQ(m_om.SetName(station, "Child"), 0);
    NamedTableElement* element = HbRecord::FromHandle(station)->Element();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Parent(), nullptr);
    ASSERT_EQ(m_om.AddLink(station, 7, project), 0); // not the parent relation
    EXPECT_EQ(element->Parent(), nullptr);
    ASSERT_EQ(m_om.AddLink(station, kProjectRelation, project), 0);
    EXPECT_EQ(element->Parent(), project);

    // Without the cache the parent is found again through the link.
    element->SetParentCache(nullptr);
    EXPECT_EQ(element->GetParent(), project);

    HSTOBJ copy = m_om.Copy(station, 0, m_plant);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(HbRecord::FromHandle(copy)->Element()->Parent(), m_plant);
    ASSERT_EQ(m_om.CopyDone(station), 0);

    ASSERT_EQ(element->RemoveLink(kProjectRelation, project), 0);
    EXPECT_EQ(element->Parent(), nullptr);
    EXPECT_EQ(element->GetParent(), nullptr);
}

TEST_F(HostbridgeModuleTest, CopyingWithReplaceTakesThePlaceOfTheNamesakeUnlessTheParentIsCopiedToo)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HbIdentity environment{};
    environment.objType = kPlant;
    environment.objId = 2;
    HSTOBJ namesake = m_om.Create(kStation, &environment);
    ASSERT_NE(namesake, nullptr);
    host.RememberObject(namesake);
    ASSERT_EQ(m_om.SetName(namesake, "A"), 0);
    HSTOBJ station = CreateStation();
    ASSERT_EQ(m_om.SetName(station, "A"), 0);
    std::vector<HSTOBJ> deleted;
    host.deleteObject = [this, &deleted](HSTOBJ object)
    {
        deleted.push_back(object);
        return m_om.Delete(object);
    };

    // Replace: the station of that name goes first and the copy takes its name.
    HSTOBJ copy = m_om.Copy(station, 1, otherPlant);
    ASSERT_NE(copy, nullptr);
    host.RememberObject(copy);
    EXPECT_EQ(deleted, std::vector<HSTOBJ>{namesake});
    EXPECT_EQ(Name(copy), "A");
    ASSERT_EQ(m_om.CopyDone(station), 0);

    // The station's own plant is copied too: nothing is deleted; in the plant's copy the copy
    // keeps the name, and where the name is taken all the same it gets a number rather than
    // share the other station's folder.
    HSTOBJ plantCopy = host.AddContainer(kPlant, 3, (m_dir / "Plant C").string());
    host.copies[m_plant] = plantCopy;
    for (const auto& [destination, expected] :
         {std::pair<HSTOBJ, const char*>{plantCopy, "A"}, std::pair<HSTOBJ, const char*>{otherPlant, "A(1)"}})
    {
        deleted.clear();
        HSTOBJ withParent = m_om.Copy(station, 1, destination);
        ASSERT_NE(withParent, nullptr);
        host.RememberObject(withParent);
        EXPECT_TRUE(deleted.empty());
        EXPECT_EQ(Name(withParent), expected);
        EXPECT_EQ(HbRecord::FromHandle(withParent)->Element()->m_flags & 0xF0, 0xF0u);
        ASSERT_EQ(m_om.CopyDone(station), 0);
    }

    // The mark holds for that copy only: a later copy without replace is named anew.
    host.copies.erase(m_plant);
    HSTOBJ again = m_om.Copy(station, 0, m_plant);
    ASSERT_NE(again, nullptr);
    host.RememberObject(again);
    EXPECT_EQ(Name(again), "A(1)");
    ASSERT_EQ(m_om.CopyDone(station), 0);
}

TEST_F(HostbridgeModuleTest, AMoveOntoANamesakeAsksFirstUnlessTheModeSaysSo)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HbIdentity environment{};
    environment.objType = kPlant;
    environment.objId = 2;
    auto namesakeIn = [&](const char* name)
    {
        HSTOBJ object = m_om.Create(kStation, &environment);
        host.RememberObject(object);
        EXPECT_EQ(m_om.SetName(object, name), 0);
        return object;
    };
    HSTOBJ namesake = namesakeIn("M");
    HSTOBJ station = CreateStation();
    ASSERT_EQ(m_om.SetName(station, "M"), 0);
    std::vector<HSTOBJ> deleted;
    host.deleteObject = [this, &deleted](HSTOBJ object)
    {
        deleted.push_back(object);
        return m_om.Delete(object);
    };

    // Cancel and no leave everything in place, with the mode the answer gives.
    for (const auto& [answer, expectedMode] : {std::pair<LONG, LONG>{2, -1}, std::pair<LONG, LONG>{7, 3}})
    {
        host.errors.clear();
        host.errorAnswer = [answer = answer](const hostfake::LoggedError& error)
        { return error.number == 83 ? answer : 0; };
        LONG mode = 0;
        EXPECT_EQ(m_om.Move(station, &mode, otherPlant), nullptr) << answer;
        EXPECT_EQ(mode, expectedMode);
        EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{83});
        EXPECT_EQ(Name(station), "M");
        EXPECT_TRUE(deleted.empty());
    }

    // Yes: the namesake goes and the moved station takes the name.
    host.errorAnswer = [](const hostfake::LoggedError& error) { return error.number == 83 ? 6 : 0; };
    LONG mode = 0;
    HSTOBJ moved = m_om.Move(station, &mode, otherPlant);
    ASSERT_NE(moved, nullptr);
    host.RememberObject(moved);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(deleted, std::vector<HSTOBJ>{namesake});
    EXPECT_EQ(Name(moved), "M");
    ASSERT_EQ(m_om.MoveDone(moved), 0);

    // A mode that already says yes deletes the next namesake without asking.
    HSTOBJ second = CreateStation();
    ASSERT_EQ(m_om.SetName(second, "N"), 0);
    HSTOBJ secondNamesake = namesakeIn("N");
    host.errors.clear();
    deleted.clear();
    mode = 2;
    HSTOBJ movedToo = m_om.Move(second, &mode, otherPlant);
    ASSERT_NE(movedToo, nullptr);
    host.RememberObject(movedToo);
    EXPECT_EQ(deleted, std::vector<HSTOBJ>{secondNamesake});
    EXPECT_TRUE(host.ErrorNumbers().empty());
    ASSERT_EQ(m_om.MoveDone(movedToo), 0);
}

TEST_F(HostbridgeModuleTest, AStationLeavesItsParentWhenItMovesAwayAndKeepsItWhenTheMoveFails)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    constexpr LONG kProjectRelation = 3;
    constexpr LONG kDeep = 9;
    host.deepRelations.insert({kStation, kDeep});
    HSTOBJ project = host.AddObject(0x3002, 41, "project");
    HSTOBJ part = host.AddObject(0x3001, 42, "deep part");
    HSTOBJ otherPlant = host.AddContainer(kPlant, 2, (m_dir / "Plant B").string());
    HSTOBJ station = CreateStation();
    ASSERT_EQ(m_om.SetName(station, "Leaver"), 0);
    ASSERT_EQ(m_om.AddLink(station, kProjectRelation, project), 0);
    ASSERT_EQ(m_om.AddLink(station, kDeep, part), 0);
    auto linkedToProject = [&]
    {
        HSTARRAY relations = HbHost().RelIDArrayCreate();
        const bool linked = m_om.GetLinks(station, relations, project) == 0 && HbHost().RelIDArraySize(relations) == 1;
        HbHost().RelIDArrayDelete(relations);
        return linked;
    };

    // A deep object that cannot move fails the move: the parent link is back.
    host.moveDuplicate = [](HSTOBJ, LONG*, HSTOBJ) -> HSTOBJ { return nullptr; };
    LONG mode = 0;
    EXPECT_EQ(m_om.Move(station, &mode, otherPlant), nullptr);
    EXPECT_TRUE(linkedToProject());
    EXPECT_EQ(HbRecord::FromHandle(station)->Element()->Parent(), project);

    host.moveDuplicate = nullptr;
    HSTOBJ moved = m_om.Move(station, &mode, otherPlant);
    ASSERT_NE(moved, nullptr);
    host.RememberObject(moved);
    EXPECT_FALSE(linkedToProject());
    EXPECT_EQ(HbRecord::FromHandle(station)->Element()->Parent(), nullptr);
}

TEST_F(HostbridgeModuleTest, TheInterfacesPageListsTheNodesAndGeneratesTheirDatabase)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.typeNames[0x145204] = "Point-to-point";
    host.typeNames[0x145203] = "Ethernet node";
    HSTOBJ pc = CreateStation(kDvStation);
    ASSERT_NE(pc, nullptr);
    HSTOBJ subnet = host.AddObject(0x145103, 40, "Ethernet(1)");
    HSTOBJ ptp = host.AddObject(0x145204, 51, "Point-to-point(1)");
    host.SetByte(ptp, 1401, 5);
    HSTOBJ ethernet = host.AddObject(0x145203, 52, "Ethernet node(1)");
    host.SetByte(ethernet, 4063, 1);
    host.SetText(ethernet, 45062, "192.168.0.2");
    host.Link(ethernet, 9, subnet);
    ASSERT_EQ(m_om.AddLink(pc, 10, ptp), 0);
    ASSERT_EQ(m_om.AddLink(pc, 10, ethernet), 0);

    NamedTableElement* element = HbRecord::FromHandle(pc)->Element();
    ASSERT_NE(element, nullptr);
    FremdStDlg page(*element, pc, "/Plant A/Dv/PC(1)", 0);
    EXPECT_EQ(page.TemplateId(), 100u);
    ASSERT_EQ(page.Refresh(), 0);
    ASSERT_EQ(page.Rows().size(), 2u);
    EXPECT_EQ(page.HighestPtpNumber(), 5);
    const FremdStDlg::Row& ethernetRow = page.Rows()[1].node == ethernet ? page.Rows()[1] : page.Rows()[0];
    const FremdStDlg::Row& ptpRow = page.Rows()[1].node == ethernet ? page.Rows()[0] : page.Rows()[1];
    EXPECT_EQ(ethernetRow.type, "Ethernet/IP Schnittstelle");
    EXPECT_EQ(ethernetRow.address, "192.168.0.2");
    EXPECT_EQ(ethernetRow.subnet, "Ethernet(1)");
    EXPECT_EQ(ptpRow.type, "Point-to-point");
    EXPECT_EQ(ptpRow.subnet, "--- nicht vernetzt ---");
    EXPECT_TRUE(page.OffersDatabase());

    // The outcome of a generation is told by the module's messages.
    const size_t ethernetIndex = &ethernetRow == &page.Rows()[0] ? 0 : 1;
    host.errors.clear();
    EXPECT_EQ(page.GenerateDatabase(ethernetIndex, (m_dir / "startup.ldb").string()), 1854); // no connections
    EXPECT_EQ(page.GenerateDatabase(ethernetIndex, (m_dir / "startup12.txt").string()), 1856);
    EXPECT_EQ(host.ErrorNumbers(), (std::vector<LONG>{1854, 1856}));
}

TEST_F(HostbridgeModuleTest, AHostMayEndWithObjectSetsStillOpen)
{
    // The module's objects go at exit in an order that lets open sets release their links.
    EXPECT_EXIT(
        {
            HSTOBJ station = CreateStation();
            m_om.AddLink(station, 7, m_plant);
            std::exit(station != nullptr ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HostbridgeModuleTest, NoCreateLeavesProjectFoldersAlone)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(WritePrivateProfileStringA("VERRICKINFO", "NoCreate", "1", "plindora.ini"));
    // A new station gets no folder; renaming renames the object only.
    HSTOBJ second = CreateStation();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Name(second), "TESSALY Zel Station(2)");
    EXPECT_FALSE(fs::exists(Shelf() / "TESSALY Zel Station(2)"));
    ASSERT_EQ(m_om.SetName(station, "Renamed"), 0);
    EXPECT_EQ(Name(station), "Renamed");
    EXPECT_TRUE(fs::is_regular_file(ProjectOf("TESSALY Zel Station(1)")));
    EXPECT_FALSE(fs::exists(Shelf() / "Renamed"));
}

TEST_F(HostbridgeModuleTest, ThatsMeAssignsTheStationAndThatWasMeReleasesIt)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ station = CreateStation(kDvStation);
    ASSERT_NE(station, nullptr);
    HSTOBJ subnet = host.AddObject(0x145102, 40, "PROFIBUS(1)");
    HSTOBJ node = host.AddObject(0x145202, 50, "Bus card A");
    node->envId = 1;
    host.Link(node, 9, subnet);
    ASSERT_EQ(m_om.AddLink(station, 10, node), 0);
    host.logDevices["CardA"] = {{"LOC_SUBNET_NB", "0001"}, {"CP_TYPE", "L2"}, {"LOG_DEV_ACTIVE", "1"}};
    // Neither a hidden device nor one without a subnet number is a candidate.
    host.logDevices["Hidden"] = {{"LOC_SUBNET_NB", "0001"}, {"CP_TYPE", "L2"}, {"Ndi\\hidden", "yes"}};
    host.logDevices["Loose"] = {{"CP_TYPE", "L2"}};
    std::vector<std::pair<HSTOBJ, std::string>> verbs;
    host.doVerb = [&verbs](HSTOBJ object, const char* verb)
    {
        verbs.emplace_back(object, verb);
        return 0;
    };

    ASSERT_EQ(m_om.DoVerb(station, "THAT\xB4S ME", 0, 0, 0, nullptr, 0), 0);
    // A device with an active value needs no suspend or resume.
    ASSERT_EQ(verbs.size(), 1u);
    EXPECT_EQ(verbs[0], std::make_pair(node, std::string("THAT\xB4S ME")));
    EXPECT_EQ(host.logDevices["CardA"]["PID:00000001:Node"], "00000032");
    EXPECT_EQ(host.logDevices["CardA"]["SUBNET_TYP"], "dp");
    EXPECT_EQ((host.longAttributes[{node, 45075}]), 1);
    // The station now stands for this computer.
    BSTR computer = nullptr;
    ASSERT_EQ(m_om.GetString(station, 101, &computer), 0);
    EXPECT_EQ(ZelBytesFromBstr(computer, CP_ACP), HbThisComputerName());
    SysFreeString(computer);
    BSTR list = nullptr;
    BSTR second = nullptr;
    ASSERT_EQ(m_om.GetVerbs(station, &list, &second), 0);
    EXPECT_EQ(ZelBytesFromBstr(list, CP_ACP), "EDITATTR;EDIT;HELP;CONSISTENCYCHECK;THAT\xB4S ME;THAT WAS ME;");

    // The node's object manager recorded the device; releasing clears the station's mark.
    host.SetText(node, 45068, "CardA");
    verbs.clear();
    ASSERT_EQ(m_om.DoVerb(station, "THAT WAS ME", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(verbs, (std::vector<std::pair<HSTOBJ, std::string>>{{node, "THAT WAS ME"}}));
    EXPECT_EQ(host.logDevices["CardA"]["PID:00000001:Dv"], "");
    SysFreeString(list);
    list = nullptr;
    ASSERT_EQ(m_om.GetVerbs(station, &list, &second), 0);
    EXPECT_EQ(ZelBytesFromBstr(list, CP_ACP), "EDITATTR;EDIT;HELP;CONSISTENCYCHECK;THAT\xB4S ME;");
    SysFreeString(list);
    SysFreeString(second);

    // A copy is told to give the assignment back.
    HSTOBJ copy = m_om.Copy(station, 0, m_plant);
    ASSERT_NE(copy, nullptr);
    verbs.clear();
    ASSERT_EQ(m_om.CopyDone(station), 0);
    EXPECT_EQ(verbs, (std::vector<std::pair<HSTOBJ, std::string>>{{copy, "THAT WAS ME"}}));
    ASSERT_EQ(m_om.Delete(copy), 0);

    // Deleting the station that stands for this computer gives the assignment back first;
    // deleting one that does not sends nothing.
    ASSERT_EQ(m_om.DoVerb(station, "THAT\xB4S ME", 0, 0, 0, nullptr, 0), 0);
    HSTOBJ otherPc = CreateStation(kDvStation);
    ASSERT_NE(otherPc, nullptr);
    verbs.clear();
    ASSERT_EQ(m_om.Delete(otherPc), 0);
    EXPECT_TRUE(verbs.empty());
    ASSERT_EQ(m_om.Delete(station), 0);
    ASSERT_FALSE(verbs.empty());
    EXPECT_EQ(verbs.front(), std::make_pair(node, std::string("THAT WAS ME")));
}

TEST_F(HostbridgeModuleTest, AnAmbiguousAssignmentChangesNothing)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ station = CreateStation(kDvStation);
    ASSERT_NE(station, nullptr);
    HSTOBJ subnet = host.AddObject(0x145102, 40, "PROFIBUS(1)");
    HSTOBJ node = host.AddObject(0x145202, 50, "Bus card A");
    host.Link(node, 9, subnet);
    ASSERT_EQ(m_om.AddLink(station, 10, node), 0);
    host.logDevices["CardA"] = {{"LOC_SUBNET_NB", "0001"}, {"CP_TYPE", "L2"}};
    host.logDevices["CardB"] = {{"LOC_SUBNET_NB", "0002"}, {"CP_TYPE", "L2"}};
    int verbs = 0;
    host.doVerb = [&verbs](HSTOBJ, const char*) { return ++verbs, 0; };
    // Without a window layer no sheet can offer the pairing by hand: the verb fails (1).
    EXPECT_EQ(m_om.DoVerb(station, "THAT\xB4S ME", 0, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(verbs, 0);
    BSTR computer = nullptr;
    EXPECT_EQ(m_om.GetString(station, 101, &computer), -1);
    SysFreeString(computer);
    EXPECT_EQ(host.logDevices["CardA"].count("PID:00000001:Dv"), 0u);
}

TEST_F(HostbridgeModuleTest, ALostOrResetIdCounterNeverHandsOutAnIdTheShelfHolds)
{
    // The counter file gone, reset to 0 or cut short: each time the next station still gets an
    // id of its own, and the handles kept of the others stay theirs.
    const std::vector<std::pair<const char*, std::string>> counters = {
        {"removed", ""}, {"reset", std::string("\0\0\0\0", 4)}, {"short", std::string("\x01", 1)}};
    std::vector<HSTOBJ> kept;
    kept.push_back(CreateStation());
    ASSERT_NE(kept.back(), nullptr);
    ASSERT_EQ(m_om.Save(1), 0);
    for (const auto& [what, bytes] : counters)
    {
        if (bytes.empty())
            fs::remove(Shelf() / "ZelkorOMX.id");
        else
            zeltest::WriteFileBytes(Shelf() / "ZelkorOMX.id", bytes);
        HSTOBJ next = CreateStation();
        ASSERT_NE(next, nullptr) << what;
        EXPECT_EQ(next->objId, static_cast<LONG>(kept.size() + 1)) << what;
        kept.push_back(next);
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(Name(kept[i]), "TESSALY Zel Station(" + std::to_string(i + 1) + ")") << what;
    }
    // The counter file carries on from the id given out last.
    EXPECT_EQ(zeltest::ReadFileBytes(Shelf() / "ZelkorOMX.id"), std::string("\x04\0\0\0", 4));
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(m_om.Close(), 0);
    m_set = m_om.Open(2);
    for (LONG id = 1; id <= 4; ++id)
        EXPECT_NE(m_om.GetObject(kStation, id, 0, 0, kPlant, 1), nullptr) << id;
}

TEST_F(HostbridgeModuleTest, AHandleKeptPastTheEndOfItsSetIsRefusedBeforeAnythingBehindItIsRead)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(m_om.Close(), 0);
    m_set = m_om.Open(1);
    ASSERT_NE(m_set, nullptr);
    // The old handle points at a record that is gone: every export refuses it with 32.
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.errors.clear();
    BSTR text = nullptr;
    EXPECT_NE(m_om.GetName(station, &text), 0);
    EXPECT_EQ(text, nullptr);
    LONG tag = 0;
    EXPECT_NE(m_om.GetLong(station, 0x1007, &tag), 0);
    EXPECT_NE(m_om.SetLong(station, 0x1007, 3), 0);
    EXPECT_EQ(m_om.Enter(station), nullptr);
    EXPECT_EQ(m_om.ObjectType(station), 0);
    EXPECT_EQ(m_om.ObjectId(station), 0);
    EXPECT_EQ(host.ErrorNumbers(), (std::vector<LONG>{32, 32, 32, 32}));
    // The link, verb, copy, move and delete exports refuse it the same way, before their
    // traces or checks read the type or the container through it.
    host.errors.clear();
    HSTOBJ net = host.AddObject(0x145102, 9, "Net(1)");
    EXPECT_NE(m_om.AddLink(station, 7, net), 0);
    EXPECT_NE(m_om.RemoveLink(station, 7, net), 0);
    hostfake::FakeArray linked;
    EXPECT_NE(m_om.GetLinked(station, 7, 0, &linked), 0);
    BSTR verbs = nullptr;
    BSTR second = nullptr;
    EXPECT_NE(m_om.GetVerbs(station, &verbs, &second), 0);
    SysFreeString(verbs);
    SysFreeString(second);
    EXPECT_NE(m_om.DoVerb(station, "EDITATTR", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(m_om.DoVerb(station, "HELP", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(m_om.Copy(station, 0, m_plant), nullptr);
    LONG mode = 0;
    EXPECT_EQ(m_om.Move(station, &mode, m_plant), nullptr);
    EXPECT_NE(m_om.Delete(station), 0);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>(8, 32));
    // The object itself is reached again through the new set.
    HSTOBJ again = m_om.GetObject(kStation, 1, 0, 0, kPlant, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Name(again), "TESSALY Zel Station(1)");
}

TEST_F(HostbridgeModuleTest, ADamagedTableFileIsReportedAndNotSavedOverUnlessTheUserSaysSo)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    std::vector<HSTOBJ> stations;
    for (const char* comment : {"Intact one", "Damaged here", "Intact three"})
    {
        stations.push_back(CreateStation());
        ASSERT_NE(stations.back(), nullptr);
        BSTR text = ZelBstrFromBytes(comment, CP_ACP);
        ASSERT_EQ(m_om.SetString(stations.back(), 0x1006, text), 0);
        SysFreeString(text);
    }
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(m_om.Close(), 0);
    m_set = nullptr;
    // The second station's comment claims to be longer than the file.
    const fs::path table = Shelf() / "ZelkorOMX.tab";
    std::string bytes = zeltest::ReadFileBytes(table);
    const size_t at = bytes.find(std::string("\x0c") + "Damaged here");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 1, "\xff\xfe\xff");
    const auto time = fs::last_write_time(table);
    zeltest::WriteFileBytes(table, bytes);
    fs::last_write_time(table, time + std::chrono::seconds(2));

    host.errors.clear();
    m_set = m_om.Open(1);
    ASSERT_NE(m_set, nullptr);
    // The station read before the damage stays; the error log names the file.
    HSTOBJ first = m_om.GetObject(kStation, 1, 0, 0, kPlant, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Name(first), "TESSALY Zel Station(1)");
    ASSERT_EQ(host.ErrorNumbers(), std::vector<LONG>{87});
    ASSERT_GE(host.errors.front().inserts.size(), 2u);
    EXPECT_EQ(host.errors.front().inserts[1], table.string());

    // A change and a save: the user is asked, and without a Yes the file stays as it was.
    ASSERT_EQ(m_om.SetLong(first, 0x1007, 77), 0);
    host.errors.clear();
    EXPECT_NE(m_om.Save(1), 0);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{87});
    EXPECT_EQ(zeltest::ReadFileBytes(table), bytes);
    // The user says Yes: the station that was read is saved with its change.
    host.answers[87] = 6;
    EXPECT_EQ(m_om.Save(1), 0);
    EXPECT_NE(zeltest::ReadFileBytes(table), bytes);
    ASSERT_EQ(m_om.Close(), 0);
    m_set = m_om.Open(2);
    host.errors.clear();
    HSTOBJ again = m_om.GetObject(kStation, 1, 0, 0, kPlant, 1);
    ASSERT_NE(again, nullptr);
    LONG tag = 0;
    EXPECT_EQ(m_om.GetLong(again, 0x1007, &tag), 0);
    EXPECT_EQ(tag, 77);
    EXPECT_TRUE(host.errors.empty());
}

// A station with 27 links keeps them in a chain of two blocks of the link file (512, 1024).
// Each case has a plant of its own: the module keeps a container's link file for the process.
class LinkChainDamageTest : public HostbridgeModuleTest
{
protected:
    void SetUp() override
    {
        HostbridgeModuleTest::SetUp();
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        static LONG s_plants = 70;
        m_plantId = ++s_plants;
        m_linkPlant = host.AddContainer(kPlant, m_plantId, (m_dir / "Plant L").string());
        m_station = NewStation();
        ASSERT_NE(m_station, nullptr);
        for (LONG i = 0; i < 28; ++i)
            m_targets.push_back(host.AddObject(0x145102, 100 + i, "Net(" + std::to_string(i) + ")"));
        for (LONG i = 0; i < 27; ++i)
            ASSERT_EQ(m_om.AddLink(m_station, 7, m_targets[i]), 0);
        ASSERT_EQ(m_om.Save(1), 0);
        ASSERT_EQ(m_om.Close(), 0);
        m_set = m_om.Open(1);
        ASSERT_NE(m_set, nullptr);
    }

    HSTOBJ NewStation()
    {
        HbIdentity environment{};
        environment.objType = kPlant;
        environment.objId = m_plantId;
        HSTOBJ station = m_om.Create(kStation, &environment);
        hostfake::FakeHost::Instance().RememberObject(station);
        return station;
    }

    // Sets a word of the link file as another program might have left it.
    void PutWord(size_t offset, DWORD value)
    {
        std::string bytes = zeltest::ReadFileBytes(LinkFile());
        ASSERT_GE(bytes.size(), offset + 4);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (8 * i));
        zeltest::WriteFileBytes(LinkFile(), bytes);
    }

    HSTOBJ Station(LONG id) { return m_om.GetObject(kStation, id, 0, 0, kPlant, m_plantId); }

    std::vector<HSTOBJ> LinkedOf(LONG id)
    {
        HSTOBJ station = Station(id);
        EXPECT_NE(station, nullptr);
        hostfake::FakeArray linked;
        EXPECT_EQ(m_om.GetLinked(station, 7, 0, &linked), 0);
        std::sort(linked.objects.begin(), linked.objects.end());
        return linked.objects;
    }

    fs::path LinkFile() const { return m_dir / "Plant L" / "ZelkorOMX" / "ZelkorOMX.lnk"; }

    LONG m_plantId = 0;
    HSTOBJ m_linkPlant = nullptr;
    HSTOBJ m_station = nullptr;
    std::vector<HSTOBJ> m_targets;
};

TEST_F(LinkChainDamageTest, AChainThatTurnsBackOnItselfIsWrittenWholeAndNoBlockInUseIsFreed)
{
    PutWord(1024 + 12, 512); // the second block points back at the first
    HSTOBJ station = Station(1);
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.AddLink(station, 7, m_targets[27]), 0);
    // A second station with links of its own takes the next free block.
    HSTOBJ other = NewStation();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(m_om.AddLink(other, 7, m_targets[0]), 0);
    const LONG otherId = other->objId;
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(m_om.Close(), 0);

    m_set = m_om.Open(2);
    std::vector<HSTOBJ> all = m_targets;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(LinkedOf(1), all);
    EXPECT_EQ(LinkedOf(otherId), std::vector<HSTOBJ>{m_targets[0]});
}

TEST_F(LinkChainDamageTest, AChainThatCannotBeReadIsReportedAndKeptAsItIs)
{
    PutWord(512 + 8, 200); // the first block claims more links than its chain holds
    const std::string before = zeltest::ReadFileBytes(LinkFile());
    HSTOBJ station = Station(1);
    ASSERT_NE(station, nullptr);
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.errors.clear();
    EXPECT_NE(m_om.AddLink(station, 7, m_targets[27]), 0);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.front().number, 87);
    // A second try does not take the unread list for an empty one either.
    EXPECT_NE(m_om.AddLink(station, 7, m_targets[27]), 0);
    m_om.Save(1);
    EXPECT_EQ(zeltest::ReadFileBytes(LinkFile()), before);
}

TEST_F(HostbridgeModuleTest, ARenameTheFolderCannotFollowLeavesNameFolderAndFilesAsTheyWere)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    const fs::path folder = Shelf() / "TESSALY Zel Station(1)";
    zeltest::WriteFileBytes(folder / "TESSALY Zel Station(1).txt", "station text");
    const std::string longName(300, 'x');
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.errors.clear();
    EXPECT_EQ(m_om.SetName(station, longName.c_str()), -1);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{56});
    EXPECT_EQ(Name(station), "TESSALY Zel Station(1)");
    EXPECT_TRUE(fs::is_regular_file(ProjectOf("TESSALY Zel Station(1)")));
    EXPECT_EQ(zeltest::ReadFileBytes(folder / "TESSALY Zel Station(1).txt"), "station text");
    // The station is found under its old name after a save, and a later rename works whole.
    ASSERT_EQ(m_om.Save(1), 0);
    ASSERT_EQ(m_om.SetName(station, "Line 3"), 0);
    EXPECT_EQ(Name(station), "Line 3");
    EXPECT_TRUE(fs::is_regular_file(ProjectOf("Line 3")));
    EXPECT_EQ(zeltest::ReadFileBytes(Shelf() / "Line 3" / "Line 3.txt"), "station text");
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(HostbridgeModuleTest, ACopyOfATakenLongNameKeepsToTwentyFourCharacters)
{
    // The copy's name is the name and (n) while that fits in 24 characters; a longer one keeps
    // the name's front and ends in ~(n).
    struct Case
    {
        std::string name;
        std::vector<std::string> copies;
    };
    const std::vector<Case> cases = {
        {"Line 21 characters ab", {"Line 21 characters ab(1)", "Line 21 characters ab(2)"}},
        {"Line of 23 characters x", {"Line of 23 character~(1)", "Line of 23 character~(2)"}},
        {"Line of 24 characters xy", {"Line of 24 character~(1)", "Line of 24 character~(2)"}},
    };
    for (const Case& c : cases)
    {
        HSTOBJ station = CreateStation();
        ASSERT_NE(station, nullptr);
        ASSERT_EQ(m_om.SetName(station, c.name.c_str()), 0) << c.name;
        for (const std::string& expected : c.copies)
        {
            HSTOBJ copy = m_om.Copy(station, 0, m_plant);
            ASSERT_NE(copy, nullptr) << c.name;
            hostfake::FakeHost::Instance().RememberObject(copy);
            ASSERT_EQ(m_om.CopyUpdate(station), 0);
            ASSERT_EQ(m_om.CopyDone(station), 0);
            EXPECT_EQ(Name(copy), expected);
            EXPECT_LE(Name(copy).size(), 24u);
        }
    }
}

TEST_F(HostbridgeModuleTest, TheProgramFolderIsReadAsTextWhateverTheValuesRegistryType)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    // "Bin" stored as binary data: its bytes up to the first zero are the folder.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kHbProgramPathsKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    std::string bin = ProgramFolder::Bin().string();
    const std::string bytes = bin + std::string("\0trailing", 9);
    ASSERT_EQ(RegSetValueExA(key, "Bin", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    HbForgetProgramFolder();
    EXPECT_EQ(HbProgramFolder(), bin);
    ASSERT_EQ(m_om.DoVerb(station, "EDIT", 0, 0, 0, nullptr, 0), 0);
    const std::vector<std::string> started{"*", ProjectOf("TESSALY Zel Station(1)").string()};
    EXPECT_EQ(LinesOnceWritten(ProgramFolder::Started(), started), started);
    RegSetValueExA(key, "Bin", 0, REG_SZ, reinterpret_cast<const BYTE*>(bin.c_str()),
                   static_cast<DWORD>(bin.size() + 1));
    RegCloseKey(key);
    HbForgetProgramFolder();
    // Reading the settings wrote nothing back.
    HKEY other = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\General\\PhoneBook", 0, KEY_READ,
                            &other),
              ERROR_SUCCESS);
}

// The module's trace on at every level into a file of the test's folder, and off again at the end.
class ModuleTraceScope
{
public:
    explicit ModuleTraceScope(const fs::path& file) : m_file(file)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTraceKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD values[] = {1, 0, 1000};
        const char* const names[] = {"DoTrace", "LevelMin", "LevelMax"};
        for (int i = 0; i < 3; ++i)
            RegSetValueExA(key, names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof values[i]);
        const std::string name = file.string();
        RegSetValueExA(key, "TraceFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>(name.size() + 1));
        RegCloseKey(key);
        HbTrace::Instance().Start();
    }
    ~ModuleTraceScope()
    {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTraceKey);
        HbTrace::Instance().Start();
    }
    // What was traced since the last call (each start begins the file anew).
    std::string Take()
    {
        HbTrace::Instance().Stop();
        std::ifstream in(m_file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HbTrace::Instance().Start();
        return text;
    }

private:
    static constexpr const char* kTraceKey = "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Debug";
    fs::path m_file;
};

// Choosing a set, reloading it, reopening it and deleting a station's links each leave their
// lines in the trace; a reload after the table file went keeps the stations the set holds.
TEST_F(HostbridgeModuleTest, ObjectSetAndShelfStepsAreTracedAndAVanishedFileLosesNoStation)
{
    HSTOBJ station = CreateStation();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(m_om.SetName(station, "Kept"), 0);
    const LONG id = station->objId;
    ASSERT_EQ(m_om.Save(1), 0);
    void* reader = m_om.Open(3);
    ASSERT_NE(reader, nullptr);
    HSTOBJ seen = m_om.GetObject(kStation, id, 0, 0, kPlant, 1);
    ASSERT_NE(seen, nullptr);
    std::vector<fs::path> tables;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path()))
        if (entry.path().extension() == ".tab")
            tables.push_back(entry.path());
    ASSERT_EQ(tables.size(), 1u);
    const std::string table = zeltest::ReadFileBytes(tables.front().string());

    ModuleTraceScope trace(m_dir / "module-trace.txt");
    char setLine[80];
    std::snprintf(setLine, sizeof setLine, "ZelkorOMX: OMSetCurrentObjectSet, ObjectSet-Id = %p\n", reader);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> lines;
    };
    const Step steps[] = {
        {"set chosen", [&] { ASSERT_EQ(m_om.SetCurrent(reader), 0); }, {setLine}},
        {"reload", [&] { ASSERT_EQ(m_om.Reload(0), 0); }, {"ZelkorOMX: UpdateDocumentOmods, ObjectSet-Id = "}},
        {"reload without a table file",
         [&]
         {
             fs::remove(tables.front());
             ASSERT_EQ(m_om.Reload(0), 0);
             EXPECT_EQ(Name(seen), "Kept");
             EXPECT_FALSE(fs::exists(tables.front()));
             zeltest::WriteFileBytes(tables.front().string(), table);
         },
         {"ZelkorOMX: Nothing to Reload due to no data file exists\n"}},
        {"a station deleted with its link",
         [&]
         {
             ASSERT_EQ(m_om.SetCurrent(m_set), 0);
             HSTOBJ project = hostfake::FakeHost::Instance().AddObject(0x3002, 31, "project");
             ASSERT_EQ(m_om.AddLink(station, 7, project), 0);
             hostfake::FakeArray relations;
             ASSERT_EQ(m_om.GetLinks(station, &relations, project), 0);
             EXPECT_EQ(relations.ids, (std::vector<LONG>{7}));
             ASSERT_EQ(m_om.Delete(station), 0);
         },
         {"ZelkorOMX: GetLinks: type = " + std::to_string(kStation) + "\n", "ZelkorOMX: try to delete a link\n",
          "ZelkorOMX: link deleted successfully\n"}},
        {"reopen for reading",
         [&] { ASSERT_EQ(m_om.Reopen(2), 0); },
         {"ZelkorOMX: CNetShelf::ReopenObjectSet: ReloadObjects, Lock was set\n"}},
    };
    for (const Step& step : steps)
    {
        step.act();
        const std::string text = trace.Take();
        for (const std::string& line : step.lines)
            EXPECT_NE(text.find(line), std::string::npos) << step.what << ": " << line << "\n" << text;
    }
    EXPECT_EQ(trace.Take().find("deletion error"), std::string::npos);
    ASSERT_EQ(m_om.SetCurrent(reader), 0);
    m_om.Close();
    m_om.SetCurrent(m_set);
}

} // namespace
