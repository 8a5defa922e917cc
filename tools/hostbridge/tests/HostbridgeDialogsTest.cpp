// The module's property sheets and pages driven through the stand-in host: the edit sequence of
// "EDITATTR" in its own object set and read only, the sheet's title, the Dv/PC station's sheet
// and verbs, the assignment page's pairs and the interfaces page's commands.
#include <Hostbridge/sheets/CMyPropertySheet.h>
#include <Hostbridge/sheets/FremdStDlg.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbStationIcons.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/sheets/ZuordnungDlg.h>

#include "hostfake/FakeHost.h"
#include "testing/TempDir.h"

#include <registry/Registry.h>
#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{

constexpr LONG kDialogPlant = 0x145201;
constexpr LONG kSubnetProfibus = 0x145102;
constexpr LONG kNodeProfibus = 0x145202;
constexpr LONG kNodeSulvic = 0x145201;

// The exports the tests call, found by name as the host finds them.
struct DialogExports
{
    explicit DialogExports(const hostfake::ModuleLoader& module)
    {
        Open = module.Get<void* (*)(LONG)>("OMOpenObjectSet");
        Save = module.Get<LONG (*)(LONG)>("OMSaveObjectSet");
        Close = module.Get<LONG (*)()>("OMCloseObjectSet");
        SetCurrent = module.Get<LONG (*)(void*)>("OMSetCurrentObjectSet");
        Enter = module.Get<HSTOBJ (*)(HSTOBJ)>("OMEnterObjectSet");
        Create = module.Get<HSTOBJ (*)(LONG, const HbIdentity*)>("OMCreateObject");
        GetObject = module.Get<HSTOBJ (*)(LONG, LONG, LONG, LONG, LONG, LONG)>("OMGetObject");
        GetName = module.Get<LONG (*)(HSTOBJ, BSTR*)>("OMGetName");
        GetString = module.Get<LONG (*)(HSTOBJ, LONG, BSTR*)>("OMGetStringAttribute");
        SetLong = module.Get<LONG (*)(HSTOBJ, LONG, LONG)>("OMSetLongAttribute");
        GetByte = module.Get<LONG (*)(HSTOBJ, LONG, BYTE*)>("OMGetByteAttribute");
        AddLink = module.Get<LONG (*)(HSTOBJ, LONG, HSTOBJ)>("OMAddLink");
        DoVerb = module.Get<LONG (*)(HSTOBJ, const char*, LONG, LONG, LONG, const char*, LONG)>("OMDoVerb");
        Reload = module.Get<LONG (*)(LONG)>("OMReloadObjectSet");
        ObjectIcon = module.Get<LONG (*)(HSTOBJ, LONG, void**)>("OMGetObjectIcon");
    }
    void* (*Open)(LONG);
    LONG (*Save)(LONG);
    LONG (*Close)();
    LONG (*SetCurrent)(void*);
    HSTOBJ (*Enter)(HSTOBJ);
    HSTOBJ (*Create)(LONG, const HbIdentity*);
    HSTOBJ (*GetObject)(LONG, LONG, LONG, LONG, LONG, LONG);
    LONG (*GetName)(HSTOBJ, BSTR*);
    LONG (*GetString)(HSTOBJ, LONG, BSTR*);
    LONG (*SetLong)(HSTOBJ, LONG, LONG);
    LONG (*GetByte)(HSTOBJ, LONG, BYTE*);
    LONG (*AddLink)(HSTOBJ, LONG, HSTOBJ);
    LONG (*DoVerb)(HSTOBJ, const char*, LONG, LONG, LONG, const char*, LONG);
    LONG (*Reload)(LONG);
    LONG (*ObjectIcon)(HSTOBJ, LONG, void**);
};

// What a user did with a sheet the module showed.
struct SheetVisit
{
    std::string title;
    bool readOnly = false;
    std::vector<UINT> templates;
    std::vector<bool> editable;
    size_t active = 0;
};

class HostbridgeDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        host.Reset();
        ASSERT_TRUE(m_module.IsLoaded());
        host.deleteObject = [](HSTOBJ) { return 0; };
        m_plant = host.AddContainer(kDialogPlant, 1, (m_dir / "Plant").string());
        host.AllowRelation(kDialogPlant, kTypeKvStation, 3);
        host.AllowRelation(kDialogPlant, kTypeDvStation, 3);
        // The host opens, enters, saves and closes the module's object sets with its own.
        host.moduleSets.open = m_om.Open;
        host.moduleSets.setCurrent = m_om.SetCurrent;
        host.moduleSets.enter = m_om.Enter;
        host.moduleSets.save = m_om.Save;
        host.moduleSets.close = m_om.Close;
        m_hostSet = HbHost().OpenObjectSet(1);
        ASSERT_NE(m_hostSet, nullptr);
    }

    void TearDown() override
    {
        HbSetSheetRunner(nullptr);
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        while (!host.objectSets.empty())
            HbHost().CloseObjectSet(host.objectSets.back().get());
        host.moduleSets = hostfake::FakeModuleSets{};
    }

    HSTOBJ CreateStation(LONG type)
    {
        HbIdentity environment{};
        environment.objType = kDialogPlant;
        environment.objId = 1;
        HSTOBJ station = m_om.Create(type, &environment);
        hostfake::FakeHost::Instance().RememberObject(station);
        return station;
    }

    std::string Text(HSTOBJ station, LONG id)
    {
        BSTR text = nullptr;
        const LONG result = m_om.GetString(station, id, &text);
        std::string value = result == 0 ? ZelBytesFromBstr(text, CP_ACP) : "<" + std::to_string(result) + ">";
        SysFreeString(text);
        return value;
    }

    // Shows every sheet to a user who notes what the sheet showed, lets the change run on
    // the pages and then presses OK (or Cancel).
    void UseSheets(std::function<void(CMyPropertySheet&)> change, bool ok = true)
    {
        HbSetSheetRunner(
            [this, change, ok](CMyPropertySheet& sheet, CMyPropertySheet::Result& ended)
            {
                sheet.Show();
                SheetVisit visit;
                visit.title = sheet.Title();
                visit.readOnly = sheet.IsReadOnly();
                visit.active = sheet.ActivePage();
                for (size_t i = 0; i < sheet.PageCount(); ++i)
                {
                    visit.templates.push_back(sheet.Page(i)->TemplateId());
                    visit.editable.push_back(sheet.Page(i)->IsEditable());
                }
                m_visits.push_back(visit);
                if (change)
                    change(sheet);
                if (!ok || !sheet.PressOk(ended))
                    ended = sheet.PressCancel();
                return true;
            });
    }

    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_windows{"ZEL_WINDOWS_DIR", (m_dir / "windows").string()};
    zeltest::ScopedRegistry m_registry;
    hostfake::ModuleLoader m_module;
    DialogExports m_om{m_module};
    HSTOBJ m_plant = nullptr;
    HSTOBJSET m_hostSet = nullptr;
    std::vector<SheetVisit> m_visits;
};

AllgemeinDlg& GeneralPage(CMyPropertySheet& sheet)
{
    return static_cast<AllgemeinDlg&>(*sheet.Page(0));
}

TEST_F(HostbridgeDialogsTest, EditAttrShowsTheGeneralPageAndTakesItsTextsOnlyWithOk)
{
    HSTOBJ station = CreateStation(kTypeKvStation);
    ASSERT_NE(station, nullptr);
    // Without a window layer that can show it there is no sheet: the verb fails.
    HbSetSheetRunner([](CMyPropertySheet&, CMyPropertySheet::Result&) { return false; });
    EXPECT_EQ(m_om.DoVerb(station, "EDITATTR", 0, 0, 0, "\\Plant\\Kv", 0), 1);

    UseSheets([](CMyPropertySheet& sheet) { GeneralPage(sheet).m_author = "Ann"; });
    EXPECT_EQ(m_om.DoVerb(station, "EDITATTR", 0, 0, 0, "\\Plant\\Kv", 0), 0);
    EXPECT_EQ(Text(station, 0x1005), "Ann");
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_EQ(m_visits[0].templates, std::vector<UINT>{131});
    EXPECT_FALSE(m_visits[0].readOnly);

    UseSheets([](CMyPropertySheet& sheet) { GeneralPage(sheet).m_author = "Bob"; }, false);
    EXPECT_EQ(m_om.DoVerb(station, "EDITATTR", 0, 0, 0, "\\Plant\\Kv", 0), 1);
    EXPECT_EQ(Text(station, 0x1005), "Ann");

    // A name another station of the table carries is refused on the page: OK does nothing.
    HSTOBJ other = CreateStation(kTypeKvStation);
    ASSERT_NE(other, nullptr);
    const std::string taken = Text(other, 0x1001);
    UseSheets([taken](CMyPropertySheet& sheet) { GeneralPage(sheet).m_name = taken; });
    hostfake::FakeHost::Instance().errors.clear();
    EXPECT_EQ(m_om.DoVerb(station, "EDITATTR", 0, 0, 0, "\\Plant\\Kv", 0), 1);
    EXPECT_EQ(hostfake::FakeHost::Instance().ErrorNumbers(), std::vector<LONG>{782});
    EXPECT_NE(Text(station, 0x1001), taken);
}

TEST_F(HostbridgeDialogsTest, SheetTitlesFollowCaptionVersionAndLocation)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.typeNames[kTypeKvStation] = "TESSALY Kv";
    HSTOBJ station = CreateStation(kTypeKvStation);
    HSTOBJ module = host.AddObject(0x1B000, 70, "CPU");
    host.SetText(module, 0x1B058, "CPU K3");
    host.hwLocations[module] = HbHwLocation{0, 2, 0, 0};
    ASSERT_EQ(m_om.AddLink(station, 0x41, module), 0);

    struct Case
    {
        LONG version;
        LONG kind;
        HbHwLocation place;
        const char* title;
    };
    const Case cases[] = {
        {2, 1, {0, 2, 0, 0}, "Eigenschaften - TESSALY Kv  CPU K3 (R0/S2)"},
        {2, 1, {1, 4, 3, 0}, "Eigenschaften - TESSALY Kv  CPU K3 (R1/S4.3)"},
        {2, 1, {1, 4, 0, 2}, "Eigenschaften - TESSALY Kv  CPU K3 "},
        {1, 1, {0, 2, 0, 0}, "Eigenschaften - Tessaly Kv der Version 2.x"},
        {1, 2, {0, 2, 0, 0}, "Eigenschaften - Dv der Version 2.x"},
        {1, 3, {0, 2, 0, 0}, "Eigenschaften - TESSALY Kv  CPU K3 (R0/S2)"},
    };
    UseSheets(nullptr, false);
    for (const Case& c : cases)
    {
        host.hwLocations[module] = c.place;
        ASSERT_EQ(m_om.SetLong(station, 0x1008, c.version), 0);
        ASSERT_EQ(m_om.SetLong(station, 3, c.kind), 0);
        m_visits.clear();
        m_om.DoVerb(station, "EDITATTR", 0, 0, 0, "", 0);
        ASSERT_EQ(m_visits.size(), 1u);
        EXPECT_EQ(m_visits[0].title, c.title) << c.version << "/" << c.kind;
    }
}

TEST_F(HostbridgeDialogsTest, EditAttrInAReadOnlySetRunsInAnObjectSetOfItsOwn)
{
    HSTOBJ station = CreateStation(kTypeKvStation);
    ASSERT_NE(station, nullptr);
    const LONG id = station->objId;
    ASSERT_EQ(HbHost().SaveObjectSet(1), 0);

    HSTOBJSET reader = HbHost().OpenObjectSet(2);
    HSTOBJ seen = m_om.GetObject(kTypeKvStation, id, 0, 0, kDialogPlant, 1);
    ASSERT_NE(seen, nullptr);
    UseSheets([](CMyPropertySheet& sheet) { GeneralPage(sheet).m_comment = "checked"; });
    EXPECT_EQ(m_om.DoVerb(seen, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_FALSE(m_visits[0].readOnly);
    // The host's and the module's sets are the reader's again; the change was saved.
    EXPECT_EQ(HbHost().GetCurrentObjectSet(), reader);
    EXPECT_EQ(hostfake::FakeHost::Instance().objectSets.size(), 2u);
    ASSERT_EQ(m_om.Reload(2), 0);
    EXPECT_EQ(Text(seen, 0x1006), "checked");
}

TEST_F(HostbridgeDialogsTest, AnObjectHeldByAnotherWriterIsShownReadOnly)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ station = CreateStation(kTypeKvStation);
    ASSERT_NE(station, nullptr);
    const LONG id = station->objId;
    ASSERT_EQ(HbHost().SaveObjectSet(1), 0);
    // The first set writes again and so holds the lock.
    ASSERT_EQ(m_om.SetLong(station, 0x1007, 5), 0);

    HbHost().OpenObjectSet(1);
    HSTOBJ other = m_om.GetObject(kTypeKvStation, id, 0, 0, kDialogPlant, 1);
    ASSERT_NE(other, nullptr);
    UseSheets([](CMyPropertySheet& sheet) { GeneralPage(sheet).m_comment = "lost"; });
    host.errors.clear();
    EXPECT_EQ(m_om.DoVerb(other, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_TRUE(m_visits[0].readOnly);
    EXPECT_EQ(m_visits[0].editable, std::vector<bool>{false});
    // The refusal, and 92 shown at once.
    const std::vector<LONG> numbers = host.ErrorNumbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 13), numbers.end());
    EXPECT_EQ(numbers.back(), 92);
    EXPECT_EQ(host.flushedErrors, 1);
    // Change enable is back as it was, and nothing was written.
    BYTE enable = 0;
    ASSERT_EQ(m_om.GetByte(other, kAttrChangeEnable, &enable), 0);
    EXPECT_EQ(enable, 1);
    EXPECT_NE(Text(other, 0x1006), "lost");

    // "Ja" for the verb opens read only without the message.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Common\\EDITATTR", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "OpenReadonly", 0, REG_SZ, reinterpret_cast<const BYTE*>("Ja"), 3);
    RegCloseKey(key);
    host.errors.clear();
    EXPECT_EQ(m_om.DoVerb(other, "EDITATTR", 0, 0, 0, "", 0), 0);
    EXPECT_EQ(host.flushedErrors, 1);
    const std::vector<LONG> quiet = host.ErrorNumbers();
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), 92), 0);
}

DvStation& DvOf(HSTOBJ handle)
{
    return dynamic_cast<DvStation&>(*HbRecord::FromHandle(handle)->Element());
}

TEST_F(HostbridgeDialogsTest, TheDvSheetAsksBeforeItTakesTheAssignmentOver)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ first = CreateStation(kTypeDvStation);
    HSTOBJ second = CreateStation(kTypeDvStation);
    ASSERT_NE(second, nullptr);
    // The first station stands for this computer.
    ZuordnungDlg(DvOf(first), first).StoreComputerName(DvOf(first));
    UseSheets(nullptr, true);

    // "No" to 802: the sheet goes without the assignment page and the first keeps its mark.
    host.answers[802] = 7;
    EXPECT_EQ(m_om.DoVerb(second, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_EQ(m_visits[0].templates, (std::vector<UINT>{131, 100}));
    EXPECT_EQ(Text(first, kAttrComputerName), HbThisComputerName());

    // "Yes": the first station is released, the assignment page comes first to the user and
    // OK tells that the second took the computer over.
    host.answers[802] = 6;
    host.errors.clear();
    m_visits.clear();
    const LONG mode = HbReporter::Instance().GetErrorMode();
    EXPECT_EQ(m_om.DoVerb(second, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_EQ(m_visits[0].templates, (std::vector<UINT>{131, 100, 133}));
    EXPECT_EQ(m_visits[0].active, 2u);
    // Every page gave back the error mode it found.
    EXPECT_EQ(HbReporter::Instance().GetErrorMode(), mode);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.front().number, 802);
    EXPECT_EQ(host.errors.back().number, 1826);
    EXPECT_EQ(Text(first, kAttrComputerName), "<-1>");

    // A station assigned to another computer asks 803; "no" hides the assignment page.
    ASSERT_EQ(m_om.SetLong(second, 0x1007, 1), 0);
    DvOf(second).DeclareString(HbStringAttribute::Declare(kAttrComputerName, "ComputerName", true, "elsewhere"));
    host.answers[803] = 7;
    m_visits.clear();
    EXPECT_EQ(m_om.DoVerb(second, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_EQ(m_visits[0].templates, (std::vector<UINT>{131, 100}));
    // The properties shown without changes (0x800000) make every page read only; the one
    // button ends with OK as the station allows changes.
    m_visits.clear();
    EXPECT_EQ(m_om.DoVerb(second, "EDITATTR", 0, 0, 0, "", 0x800000), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_TRUE(m_visits[0].readOnly);
    EXPECT_EQ(m_visits[0].editable, (std::vector<bool>{false, false}));
}

TEST_F(HostbridgeDialogsTest, AssignmentVerbsByFlag)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ pc = CreateStation(kTypeDvStation);
    HSTOBJ node = host.AddObject(kNodeProfibus, 50, "Bus node");
    ASSERT_EQ(m_om.AddLink(pc, 10, node), 0);
    std::vector<std::string> verbs;
    LONG suspendAnswer = 0;
    host.doVerb = [&](HSTOBJ, const char* verb)
    {
        verbs.emplace_back(verb);
        return std::string(verb) == "THAT\xB4S ME SUSPEND/RESUME" ? suspendAnswer : 0;
    };
    ZuordnungDlg(DvOf(pc), pc).StoreComputerName(DvOf(pc));

    // "THAT WAS ME" while the station's own dialog runs does nothing.
    UseSheets([this, pc](CMyPropertySheet&) { m_om.DoVerb(pc, "THAT WAS ME", 0, 0, 0, nullptr, 0); }, false);
    EXPECT_EQ(m_om.DoVerb(pc, "EDITATTR", 0, 0, 0, "", 0), 1);
    EXPECT_EQ(Text(pc, kAttrComputerName), HbThisComputerName());

    // The query asks the nodes; with the suspend flag a node that cannot follow undoes the
    // assignment with the host's error display off.
    EXPECT_EQ(m_om.DoVerb(pc, "THAT\xB4S ME?", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(verbs, std::vector<std::string>{"THAT\xB4S ME?"});
    verbs.clear();
    EXPECT_EQ(m_om.DoVerb(pc, "THAT\xB4S ME?", 0, 0, 0, nullptr, 0x8000), 0);
    EXPECT_EQ(verbs, std::vector<std::string>{"THAT\xB4S ME SUSPEND/RESUME"});
    EXPECT_EQ(Text(pc, kAttrComputerName), HbThisComputerName());
    suspendAnswer = -1;
    host.errMode = 3;
    verbs.clear();
    EXPECT_EQ(m_om.DoVerb(pc, "THAT\xB4S ME?", 0, 0, 0, nullptr, 0x10000 | 0x8000), 0);
    EXPECT_EQ(Text(pc, kAttrComputerName), "<-1>");
    EXPECT_EQ(host.errMode, 3);
    // A verb written with an apostrophe is not an identity verb.
    host.errors.clear();
    EXPECT_EQ(m_om.DoVerb(pc, "THAT'S ME", 0, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{23});
}

TEST_F(HostbridgeDialogsTest, TheAssignedStationShowsTheOnlineIconOnlyWithAnOnlineNode)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ pc = CreateStation(kTypeDvStation);
    HSTOBJ node = host.AddObject(kNodeProfibus, 50, "Bus node");
    node->envType = pc->objType;
    node->envId = pc->objId;
    host.baseTypes[kNodeProfibus] = 11;
    void* icon = nullptr;
    ASSERT_EQ(m_om.ObjectIcon(pc, 0, &icon), 0);
    EXPECT_EQ(HbIconId(icon), 103);
    ZuordnungDlg(DvOf(pc), pc).StoreComputerName(DvOf(pc));
    ASSERT_EQ(m_om.ObjectIcon(pc, 0, &icon), 0);
    EXPECT_EQ(HbIconId(icon), 103);
    host.SetLongAttribute(node, 0xB013, 1);
    ASSERT_EQ(m_om.ObjectIcon(pc, 0, &icon), 0);
    EXPECT_EQ(HbIconId(icon), 134);
    HSTOBJ kv = CreateStation(kTypeKvStation);
    ASSERT_EQ(m_om.ObjectIcon(kv, 0, &icon), 0);
    EXPECT_EQ(HbIconId(icon), 104);
}

class AssignmentPageTest : public HostbridgeDialogsTest
{
protected:
    void SetUp() override
    {
        HostbridgeDialogsTest::SetUp();
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        m_pc = CreateStation(kTypeDvStation);
        HSTOBJ sulvicNet = host.AddObject(0x145101, 40, "Sulvic(1)");
        HSTOBJ profibusNet = host.AddObject(kSubnetProfibus, 41, "PROFIBUS(1)");
        m_sulvic = host.AddObject(kNodeSulvic, 50, "Sulvic node");
        m_profibus = host.AddObject(kNodeProfibus, 51, "Bus node");
        m_loose = host.AddObject(kNodeProfibus, 52, "Loose node");
        host.Link(m_sulvic, 9, sulvicNet);
        host.Link(m_profibus, 9, profibusNet);
        for (HSTOBJ node : {m_sulvic, m_profibus, m_loose})
            ASSERT_EQ(m_om.AddLink(m_pc, 10, node), 0);
        host.logDevices["Any bus"] = {{"LOC_SUBNET_NB", "1"}, {"CP_TYPE", "Sulvic | L2"}};
        host.logDevices["Bus card"] = {{"LOC_SUBNET_NB", "2"}, {"CP_TYPE", "L2"}};
        host.accessPoints["QnONLINE"] = {{"LogDevice", "Bus card"}};
        host.doVerb = [](HSTOBJ, const char*) { return 0; };
    }

    int NodeRow(ZuordnungDlg& page, HSTOBJ node)
    {
        return page.NodeList().FindData(reinterpret_cast<std::intptr_t>(node));
    }
    int DeviceRow(ZuordnungDlg& page, const std::string& name)
    {
        for (int row = 0; row < page.DeviceList().Count(); ++row)
        {
            if (page.DeviceList().Text(row, 0) == name)
                return row;
        }
        return -1;
    }
    void Pair(ZuordnungDlg& page, HSTOBJ node, const std::string& device)
    {
        page.NodeList().Select(NodeRow(page, node));
        page.DeviceList().Select(DeviceRow(page, device));
        page.OnAssign();
    }

    HSTOBJ m_pc = nullptr;
    HSTOBJ m_sulvic = nullptr;
    HSTOBJ m_profibus = nullptr;
    HSTOBJ m_loose = nullptr;
};

TEST_F(AssignmentPageTest, AssignIsOfferedForFittingTypesOnASubnet)
{
    ZuordnungDlg page(DvOf(m_pc), m_pc);
    page.Initialise();
    page.OnSetActive();
    EXPECT_EQ(page.NodeList().Count(), 3);
    EXPECT_EQ(page.DeviceList().Count(), 2);
    EXPECT_EQ(page.PairList().Columns().size(), 4u);
    EXPECT_EQ(page.NodeList().Text(NodeRow(page, m_loose), 2), "--- nicht vernetzt ---");
    struct Case
    {
        HSTOBJ node;
        const char* device;
        bool offered;
    };
    // A device for both buses fits a Sulvic and a PROFIBUS node; a node without subnet none.
    const Case cases[] = {{m_sulvic, "Any bus", true},
                          {m_profibus, "Any bus", true},
                          {m_sulvic, "Bus card", false},
                          {m_profibus, "Bus card", true},
                          {m_loose, "Bus card", false}};
    for (const Case& c : cases)
    {
        page.NodeList().Select(NodeRow(page, c.node));
        page.DeviceList().Select(DeviceRow(page, c.device));
        page.OnDeviceOrPairSelected();
        EXPECT_EQ(page.AssignEnabled(), c.offered) << c.device;
    }
    // Selecting a node moves the device selection to the first device of its type.
    page.DeviceList().Select(DeviceRow(page, "Any bus"));
    page.OnNodeSelected(NodeRow(page, m_profibus));
    EXPECT_EQ(page.DeviceList().Selected(), DeviceRow(page, "Bus card"));

    // The interface-setting panel for the online access, then a fresh reading.
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.logDevices["New card"] = {{"LOC_SUBNET_NB", "3"}, {"CP_TYPE", "PTP"}};
    page.OnPanel();
    EXPECT_EQ(host.panelRuns, std::vector<std::string>{"QnONLINE"});
    EXPECT_EQ(page.DeviceList().Count(), 3);
    // A device index the tool does not know is reported.
    host.errors.clear();
    std::string name;
    EXPECT_EQ(page.LogDevNameByIndex(99, name), 1828);
    EXPECT_EQ(host.ErrorNumbers(), std::vector<LONG>{1828});
    EXPECT_EQ(page.LogDevNameByIndex(0, name), 0);
    EXPECT_EQ(name, "Any bus");
}

TEST_F(AssignmentPageTest, TheOnlineAccessFollowsThePairsAndClosingWritesTheAssignment)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    {
        ZuordnungDlg page(DvOf(m_pc), m_pc);
        page.Initialise();
        page.OnSetActive();
        // The only pair that can carry the access gets it.
        Pair(page, m_sulvic, "Any bus");
        ASSERT_EQ(page.PairList().Count(), 1);
        EXPECT_EQ(page.PairList().Text(0, 3), "aktiv");
        EXPECT_EQ(page.PairList().Text(0, 1), "Any bus");
        // The next pair is on the device of "QnONLINE" but the first keeps the access.
        Pair(page, m_profibus, "Bus card");
        ASSERT_EQ(page.PairList().Count(), 2);
        EXPECT_EQ(page.PairList().Text(0, 3), "aktiv");
        EXPECT_EQ(page.PairList().Text(1, 3), "");
        EXPECT_EQ(page.NodeList().Count(), 1);
        EXPECT_EQ(page.DeviceList().Count(), 0);
        // Releasing the pair with the access moves it to the first remaining one.
        page.PairList().Select(0);
        page.OnRelease();
        ASSERT_EQ(page.PairList().Count(), 1);
        EXPECT_EQ(page.PairList().Text(0, 0), "Bus node");
        EXPECT_EQ(page.PairList().Text(0, 3), "aktiv");
        EXPECT_EQ(page.DeviceList().Count(), 1);
        // The check box toggles the selected pair's access.
        page.PairList().Select(0);
        page.OnActive();
        EXPECT_FALSE(page.ActiveChecked());
        EXPECT_EQ(page.PairList().Text(0, 3), "");
        page.OnActive();
        EXPECT_TRUE(page.ActiveChecked());
        // Closing writes the assignment: the station stands for this computer.
        EXPECT_TRUE(page.CanClose());
        EXPECT_EQ(page.FurtherWord(), 1);
    }
    EXPECT_EQ(Text(m_pc, kAttrComputerName), HbThisComputerName());
    EXPECT_EQ(host.logDevices["Bus card"]["PID:00000001:Dv"], "00000001");
    EXPECT_EQ((host.longAttributes[{m_profibus, 45075}]), 1);

    // Closing with no pair marked active releases the station.
    m_profibus->envId = 1;
    host.SetByte(m_profibus, 45069, 1);
    host.SetText(m_profibus, 45068, "Bus card");
    host.logDevices["Bus card"]["PID:00000001:Node"] = "00000033";
    ZuordnungDlg page(DvOf(m_pc), m_pc);
    page.Initialise();
    page.OnSetActive();
    ASSERT_EQ(page.PairList().Count(), 1);
    page.PairList().Select(0);
    page.OnActive();
    EXPECT_EQ(page.PairList().Text(0, 3), "");
    EXPECT_TRUE(page.CanClose());
    EXPECT_EQ(Text(m_pc, kAttrComputerName), "<-1>");
}

TEST_F(AssignmentPageTest, PairingADeviceWithItsOwnSoftwareIsToldAbout)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.logDevices["Bus card"]["LOG_DEV_ACTIVE"] = "1";
    host.typeNames[kNodeProfibus] = "PROFIBUS";
    ZuordnungDlg page(DvOf(m_pc), m_pc);
    page.Initialise();
    page.OnSetActive();
    host.errors.clear();
    Pair(page, m_profibus, "Bus card");
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].number, 809);
    EXPECT_EQ(host.errors[0].inserts, std::vector<std::string>{"PROFIBUS"});
    EXPECT_EQ(page.PairList().Count(), 1);
}

TEST_F(HostbridgeDialogsTest, AutoAssignCreatesNodesForLoneDevicesAndLinksThemToTheirSubnet)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ pc = CreateStation(kTypeDvStation);
    HSTOBJ profibus = host.AddObject(kSubnetProfibus, 41, "PROFIBUS(1)");
    HSTOBJ ethernet = host.AddObject(0x145103, 42, "Ethernet(1)");
    for (HSTOBJ subnet : {profibus, ethernet})
    {
        subnet->envType = kDialogPlant;
        subnet->envId = 1;
    }
    host.SetByte(ethernet, 4063, 1);
    host.SetText(ethernet, 4002, "08000600A0FE");
    host.AllowRelation(kNodeProfibus, kSubnetProfibus, 9);
    host.AllowRelation(0x145203, 0x145103, 9);
    host.logDevices["Bus card"] = {{"LOC_SUBNET_NB", "2"}, {"CP_TYPE", "L2"}, {"TS_ADR", "7"}};
    host.logDevices["Ethernet card"] = {{"LOC_SUBNET_NB", "3"}, {"CP_TYPE", "E1"}, {"L4_PROTOCOL", "TCPIP"}};
    host.accessPoints["QnONLINE"] = {{"LogDevice", "Bus card"}};
    // The host links a new node to its station; an Ethernet address is unique from A100 on.
    host.onCreate = [this](HSTOBJ created, HSTOBJ container)
    {
        created->envType = container->objType;
        created->envId = container->objId;
        m_om.AddLink(container, 10, created);
    };
    host.onSetText = [&host](HSTOBJ object, LONG id, const std::string& text)
    {
        if (id == 4002)
            host.SetByte(object, 45070, text == "08000600A100" ? 1 : 0);
    };
    host.doVerb = [](HSTOBJ, const char*) { return 0; };

    host.errors.clear();
    EXPECT_EQ(m_om.DoVerb(pc, "THAT\xB4S ME", 0, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(host.createdObjects.size(), 2u);
    HSTOBJ dpNode = nullptr;
    HSTOBJ ieNode = nullptr;
    for (const auto& created : host.createdObjects)
    {
        if (created->objType == kNodeProfibus)
            dpNode = created.get();
        if (created->objType == 0x145203)
            ieNode = created.get();
    }
    ASSERT_NE(dpNode, nullptr);
    ASSERT_NE(ieNode, nullptr);
    EXPECT_EQ((host.longAttributes[{dpNode, 2129}]), 1);
    EXPECT_EQ((host.byteAttributes[{dpNode, 2102}]), 7);
    EXPECT_EQ((host.byteAttributes[{ieNode, 4063}]), 1);
    EXPECT_EQ((host.textAttributes[{ieNode, 4002}]), "08000600A100");
    const auto linked = [&host](HSTOBJ node, HSTOBJ subnet) {
        return std::find(host.links.begin(), host.links.end(), std::make_tuple(node, LONG{9}, subnet)) !=
               host.links.end();
    };
    EXPECT_TRUE(linked(dpNode, profibus));
    EXPECT_TRUE(linked(ieNode, ethernet));
    // Both are paired; the access stays on the device "QnONLINE" already used.
    EXPECT_EQ(host.logDevices["Bus card"]["PID:00000001:Dv"], "00000001");
    EXPECT_EQ(host.logDevices["Ethernet card"]["PID:00000001:Dv"], "00000001");
    EXPECT_EQ((host.longAttributes[{dpNode, 45075}]), 1);
    EXPECT_EQ((host.longAttributes[{ieNode, 45075}]), 0);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.back().number, 808);
    EXPECT_EQ(host.errors.back().inserts, std::vector<std::string>{"Bus card"});
}

class InterfacesPageTest : public HostbridgeDialogsTest
{
protected:
    void SetUp() override
    {
        HostbridgeDialogsTest::SetUp();
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        host.typeNames[0x145204] = "Point-to-point";
        host.typeNames[0x145203] = "Ethernet node";
        host.typeInfos[11] = {0x145204, 0x145203};
        host.onCreate = [this](HSTOBJ created, HSTOBJ container) { m_om.AddLink(container, 10, created); };
        host.deleteObject = [this, &host](HSTOBJ object)
        {
            m_deleted.push_back(object);
            host.links.clear();
            return 0;
        };
        m_pc = CreateStation(kTypeDvStation);
    }

    HSTOBJ AddPpi(LONG id, const std::string& name, BYTE number)
    {
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        HSTOBJ node = host.AddObject(0x145204, id, name);
        host.SetByte(node, 1401, number);
        EXPECT_EQ(m_om.AddLink(m_pc, 10, node), 0);
        return node;
    }

    HSTOBJ m_pc = nullptr;
    std::vector<HSTOBJ> m_deleted;
};

TEST_F(InterfacesPageTest, NewNodesTakeTheFirstFreeNameAndTheNextPointToPointNumber)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    AddPpi(60, "Point-to-point(2)", 2);
    AddPpi(61, "Other", 5);
    std::vector<std::string> edited;
    host.doVerb = [&edited, &host](HSTOBJ object, const char* verb)
    {
        edited.push_back(std::string(verb) + " " + host.names[object]);
        return 0;
    };
    FremdStDlg page(DvOf(m_pc), m_pc, "\\Plant\\PC", 0);
    page.OnSetActive();
    EXPECT_TRUE(page.NewEnabled());
    EXPECT_FALSE(page.DeleteEnabled());
    EXPECT_EQ(page.HighestPtpNumber(), 5);
    page.OnNew(
        [](NodeTypeDlg& choice)
        {
            EXPECT_EQ(choice.Items().front().text, "Point-to-point");
            choice.Choose(0);
            return true;
        });
    ASSERT_EQ(host.createdObjects.size(), 1u);
    HSTOBJ created = host.createdObjects[0].get();
    EXPECT_EQ(host.names[created], "Point-to-point(1)");
    EXPECT_EQ((host.byteAttributes[{created, 1401}]), 6);
    EXPECT_EQ((host.byteAttributes[{created, 45060}]), 6);
    EXPECT_EQ((host.longAttributes[{created, 2129}]), 1);
    EXPECT_EQ(edited, std::vector<std::string>{"EDITATTR Point-to-point(1)"});
    EXPECT_EQ(page.List().Count(), 3);
    EXPECT_TRUE(m_deleted.empty());

    // With Point-to-point(1) and (2) present the next is (3); a node whose editing fails goes again.
    host.doVerb = [](HSTOBJ, const char*) { return 1; };
    page.OnNew(
        [](NodeTypeDlg& choice)
        {
            choice.Choose(0);
            return true;
        });
    ASSERT_EQ(host.createdObjects.size(), 2u);
    EXPECT_EQ(host.names[host.createdObjects[1].get()], "Point-to-point(3)");
    EXPECT_EQ(m_deleted, std::vector<HSTOBJ>{host.createdObjects[1].get()});
}

TEST_F(InterfacesPageTest, EthernetIpIsOfferedOnlyWhereTheProjectAllowsIt)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    // The project's attribute 4104 (its version) decides.
    host.SetLongAttribute(m_plant, 4104, 0);
    NodeTypeDlg plain(m_pc);
    plain.Fill();
    ASSERT_EQ(plain.Items().size(), 2u);
    EXPECT_EQ(plain.Items()[1].text, "Ethernet node");
    host.SetLongAttribute(m_plant, 4104, 1);
    NodeTypeDlg offered(m_pc);
    offered.Fill();
    ASSERT_EQ(offered.Items().size(), 3u);
    EXPECT_EQ(offered.Items()[2].text, "Ethernet/IP Schnittstelle");
    EXPECT_EQ(offered.Items()[2].type, 131);
    offered.Choose(-1);
    EXPECT_EQ(offered.ChosenType(), 0);

    // The choice 131 makes an Ethernet node with IP.
    host.doVerb = [](HSTOBJ, const char*) { return 0; };
    FremdStDlg page(DvOf(m_pc), m_pc, "\\Plant\\PC", 0);
    page.OnSetActive();
    page.OnNew(
        [](NodeTypeDlg& choice)
        {
            choice.Choose(2);
            return true;
        });
    ASSERT_EQ(host.createdObjects.size(), 1u);
    EXPECT_EQ(host.createdObjects[0]->objType, 0x145203);
    EXPECT_EQ((host.byteAttributes[{host.createdObjects[0].get(), 4063}]), 1);
    ASSERT_EQ(page.List().Count(), 1);
    EXPECT_EQ(page.List().Text(0, 1), "Ethernet/IP Schnittstelle");
}

TEST_F(InterfacesPageTest, PropertiesWithoutChangesKeepTheListAndDeleteSelectsTheNextRow)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ first = AddPpi(60, "Point-to-point(1)", 1);
    AddPpi(61, "Point-to-point(2)", 2);
    host.doVerb = [&host, first](HSTOBJ, const char*)
    {
        host.names[first] = "Renamed";
        return 0;
    };
    FremdStDlg noChanges(DvOf(m_pc), m_pc, "", 0x800000);
    noChanges.OnSetActive();
    const int row = noChanges.List().FindData(reinterpret_cast<std::intptr_t>(first));
    noChanges.OnSelect(row);
    noChanges.OnProperties();
    EXPECT_EQ(noChanges.List().Text(row, 0), "Point-to-point(1)");
    EXPECT_EQ(noChanges.List().Selected(), row);

    FremdStDlg page(DvOf(m_pc), m_pc, "", 0);
    page.OnSetActive();
    page.OnSelect(row);
    page.OnProperties();
    EXPECT_EQ(page.List().Text(row, 0), "Renamed");

    // Deleting asks the host to delete the row's node; a row stays selected.
    host.deleteObject = [this](HSTOBJ object)
    {
        m_deleted.push_back(object);
        return 0;
    };
    page.OnSelect(1);
    EXPECT_TRUE(page.DeleteEnabled());
    EXPECT_TRUE(page.GenerateEnabled());
    page.OnDelete();
    ASSERT_EQ(m_deleted.size(), 1u);
    EXPECT_EQ(page.List().Selected(), 1);
}

TEST_F(HostbridgeDialogsTest, StationLinksAreTracedByKindAndUnknownOnesMadeAllTheSame)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    const std::string file = (m_dir / "trace.txt").string();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Debug", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    const DWORD low = 90;
    const DWORD high = 100;
    RegSetValueExA(key, "DoTrace", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegSetValueExA(key, "LevelMin", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&low), sizeof low);
    RegSetValueExA(key, "LevelMax", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&high), sizeof high);
    RegSetValueExA(key, "TraceFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>(file.size() + 1));
    RegCloseKey(key);
    HbTrace::Instance().Start();

    HSTOBJ station = CreateStation(kTypeKvStation);
    HSTOBJ node = host.AddObject(kNodeProfibus, 50, "Bus node");
    HSTOBJ other = host.AddObject(0x1B000, 51, "Other");
    ASSERT_EQ(m_om.AddLink(station, 10, node), 0);
    ASSERT_EQ(m_om.AddLink(station, 7, other), 0);
    HbTrace::Instance().Stop();
    const std::string text = zeltest::ReadFileBytes(file);
    // Level 96 lies within 90 to 100, level 72 does not.
    EXPECT_NE(text.find("ZelkorOMX: StationOM: AddLink: unknown link (id = 7), adding anyway\n"), std::string::npos);
    EXPECT_EQ(text.find("Station->Node"), std::string::npos);
    // The unknown link was made.
    HSTARRAY linked = HbHost().ObjectArrayCreate();
    auto getLinked = m_module.Get<LONG (*)(HSTOBJ, LONG, LONG, HSTARRAY)>("OMGetLinkedObjects");
    ASSERT_EQ(getLinked(station, 7, 0, linked), 0);
    ASSERT_EQ(HbHost().ObjectArraySize(linked), 1);
    EXPECT_EQ(HbHost().ObjectArrayGetAt(linked, 0), other);
    HbHost().ObjectArrayDelete(linked);
}

TEST_F(HostbridgeDialogsTest, HelpShowsTheContextOfTheStationsType)
{
    HSTOBJ kv = CreateStation(kTypeKvStation);
    HSTOBJ pc = CreateStation(kTypeDvStation);
    EXPECT_EQ(m_om.DoVerb(kv, "HELP", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(HbLastHelpContext(), 0x10102);
    EXPECT_EQ(m_om.DoVerb(pc, "HELP", 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(HbLastHelpContext(), 0x10103);
}

TEST_F(HostbridgeDialogsTest, ANameChangedInItsOwnObjectSetTakesTheStationFolderAlong)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.AllowRelation(kDialogPlant, kTypeFremdStation, 3);
    HSTOBJ station = CreateStation(kTypeFremdStation);
    ASSERT_NE(station, nullptr);
    const std::string old = Text(station, 0x1001);
    const std::filesystem::path shelf = m_dir / "Plant" / "ZelkorOMX";
    ASSERT_TRUE(std::filesystem::is_directory(shelf / old));
    std::ofstream(shelf / old / (old + ".dat")) << "data";
    std::ofstream(shelf / old / "notes.txt") << "notes";
    const LONG id = station->objId;
    ASSERT_EQ(HbHost().SaveObjectSet(1), 0);

    HbHost().OpenObjectSet(2);
    HSTOBJ seen = m_om.GetObject(kTypeFremdStation, id, 0, 0, kDialogPlant, 1);
    ASSERT_NE(seen, nullptr);
    UseSheets([](CMyPropertySheet& sheet) { GeneralPage(sheet).m_name = "Mixer"; });
    EXPECT_EQ(m_om.DoVerb(seen, "EDITATTR", 0, 0, 0, "", 0), 0);
    EXPECT_FALSE(std::filesystem::exists(shelf / old));
    EXPECT_TRUE(std::filesystem::is_regular_file(shelf / "Mixer" / "Mixer.dat"));
    EXPECT_TRUE(std::filesystem::is_regular_file(shelf / "Mixer" / "notes.txt"));
    ASSERT_EQ(m_om.Reload(2), 0);
    EXPECT_EQ(Text(seen, 0x1001), "Mixer");
}

TEST_F(HostbridgeDialogsTest, TheRangeCheckNamesTheAttributeAndItsBounds)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    EXPECT_TRUE(AllgemeinDlg::CheckRange("Adresse", 5, 0, 126));
    EXPECT_TRUE(host.errors.empty());
    EXPECT_FALSE(AllgemeinDlg::CheckRange("Adresse", 127, 0, 126));
    EXPECT_FALSE(AllgemeinDlg::CheckRange("", -1, 0, 126));
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_EQ(host.errors[0].catalogue, "OM Fremd");
    EXPECT_EQ(host.errors[0].number, 784);
    EXPECT_EQ(host.errors[0].mode, 3);
    EXPECT_EQ(host.errors[0].inserts, (std::vector<std::string>{"Adresse", "0", "126"}));
    EXPECT_EQ(host.errors[1].inserts.front(), "ERROR");
}

TEST_F(HostbridgeDialogsTest, AnUnsynchronisedSetShowsThePropertiesWithoutChangesWhenTheTypeSaysSo)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    HSTOBJ station = CreateStation(kTypeDvStation);
    const LONG id = station->objId;
    ASSERT_EQ(HbHost().SaveObjectSet(1), 0);
    HbHost().OpenObjectSet(3);
    HSTOBJ seen = m_om.GetObject(kTypeDvStation, id, 0, 0, kDialogPlant, 1);
    ASSERT_NE(seen, nullptr);
    UseSheets(nullptr, true);

    // Without the type attribute the sheet may change things.
    EXPECT_EQ(m_om.DoVerb(seen, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_FALSE(m_visits[0].readOnly);

    // "ENABLE_DIALOG" other than 1: read only, told with 92 before the sheet shows.
    host.typeAttributes[{kTypeDvStation, "ENABLE_DIALOG"}] = "0";
    host.errors.clear();
    m_visits.clear();
    EXPECT_EQ(m_om.DoVerb(seen, "EDITATTR", 0, 0, 0, "", 0), 0);
    ASSERT_EQ(m_visits.size(), 1u);
    EXPECT_TRUE(m_visits[0].readOnly);
    ASSERT_FALSE(host.errors.empty());
    EXPECT_EQ(host.errors.back().number, 92);
    EXPECT_EQ(host.errors.back().mode, 3);
}

} // namespace
