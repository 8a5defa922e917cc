// Every wizard kind driven as its window drives it, over the real service layer, data
// managers and project model: the system suggests the names, the store generates the
// components, the read back gives the stored configuration again, the generated program
// compiles, and the delete leaves the project as it was before.
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>

#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/wizard/PdWizardKind.h>

#include <Execgate/ExecSys.h>

#include "ExecInstall.h"
#include "ExecWizKinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// Named apart from the other wizard store tests, with which it shares a translation unit.
namespace wizkinds
{
namespace
{

using exectest::InstallAccessPoint;
using exectest::InstallServers;
using exectest::kAccessPoint;

// The names a configuration gives its components.
std::vector<std::string> Names(const PdWizardConfiguration& config)
{
    std::vector<std::string> names{config.GetSymTableName().Str(), config.GetDataPageName().Str()};
    if (const PdWizardKind* pKind = PdWizardKindOf(config))
        for (int slot = 0; slot < 12; ++slot)
            names.emplace_back(pKind->GetPOUName(WIZ_NAMES_CURRENT, slot).Str());
    return names;
}

unsigned short CompileErrors()
{
    unsigned short errors = 0;
    unsigned short size = 0;
    EXPECT_EQ(POU_CompilePous(errors, size, 0), 0);
    return errors;
}

std::string CompileEvents()
{
    std::string all;
    int count = 0;
    LOG_GetNumEvents(&count);
    for (int i = 0; i < count; ++i)
    {
        char text[EVENT_TEXT_BUFFER_SIZE] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(i, text, &path);
        all += std::string(text) + " | ";
    }
    return all;
}

class ExecWizKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LOG_ClearEvents();
        InstallAccessPoint();
        InstallServers();
        ASSERT_EQ(PdCreateCOMServers(CString(kAccessPoint), CString(), &m_Servers), 0) << m_Servers.FailedServer();
        OpenNew("CPU M3P", "02.01");
    }
    void TearDown() override
    {
        CloseAll();
        SYS_ReleaseCOMServers();
        LOG_ClearEvents();
    }
    static void CloseAll()
    {
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    static void OpenNew(const char* type, const char* version)
    {
        CloseAll();
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString(type), CString(version)), 0);
    }

    PdComServerStatus m_Servers;
};

// Each kind: the suggested names, the store, the read back equal to what was stored, a
// program that compiles, and a delete that leaves the project as it was.
TEST_F(ExecWizKinds, EveryKindStoresReadsBackCompilesAndDeletesCleanly)
{
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const ProjectItems before = Items();

        const std::unique_ptr<PdWizardConfiguration> config = kind.make();
        ASSERT_EQ(kind.start(*config, kind.key), 0);
        const PdWizardKind* pKind = PdWizardKindOf(*config);
        ASSERT_NE(pKind, nullptr);
        EXPECT_FALSE(pKind->GetPOUName(WIZ_NAMES_CURRENT, 0).IsEmpty()) << "a routine name is suggested";
        EXPECT_FALSE(config->GetSymTableName().IsEmpty()) << "a symbol table name is suggested";
        ASSERT_EQ(kind.store(*config), 0);
        const ProjectItems stored = Items();
        EXPECT_EQ(stored.configs, before.configs + 1);
        EXPECT_NE(stored.units, before.units) << "the store generates its routines";

        // The read back has the window's names and settings; stored again unchanged it
        // generates the same components (no second page) and reads back the same.
        const std::unique_ptr<PdWizardConfiguration> back = kind.make();
        ASSERT_EQ(kind.read(*back, KeyOf(*config)), 0);
        EXPECT_TRUE(back->IsExistingConfig());
        EXPECT_EQ(Names(*back), Names(*config));
        CString name;
        back->GetConfigurationName(name);
        EXPECT_FALSE(name.IsEmpty()) << "the project names a configuration stored without a name";
        LOG_ClearEvents();
        EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
        ASSERT_EQ(kind.store(*back), 0);
        EXPECT_EQ(Items(), stored);
        const std::unique_ptr<PdWizardConfiguration> again = kind.make();
        ASSERT_EQ(kind.read(*again, KeyOf(*config)), 0);
        EXPECT_TRUE(StoredForm(*again) == StoredForm(*back))
            << "the read back is the configuration stored: " << FirstDifference(StoredForm(*again), StoredForm(*back));

        ASSERT_EQ(Delete(kind, *back), 0);
        EXPECT_EQ(Items(), before);
    }
}

// Every name each kind's window gets from the system when it starts a configuration: the
// routines in their slots, the symbol table and the data page (the AS-Interface module has
// none), each after the kind's key.
TEST_F(ExecWizKinds, EveryKindSuggestsEveryNameOfItsComponents)
{
    const struct
    {
        const char* kind;
        std::vector<std::string> routines;
        const char* table;
        const char* page;
    } expected[] = {
        {"PID loop", {"PID0_INIT", "PID_EXE"}, "PID0_SYM", "PID0_DATA"},
        {"network read/write", {"NET_EXE"}, "NET_SYMS", ""},
        {"text display", {}, "", ""}, // after its place in V memory: a test of its own
        {"position module",
         {"POS0_CTRL", "POS0_MAN", "POS0_RUN", "POS0_SRATE", "POS0_GOTO", "POS0_DIS", "POS0_LDOFF", "POS0_LDPOS",
          "POS0_RSEEK", "POS0_CLR", "POS0_CFG"},
         "POS0_SYM",
         "POS0_DATA"},
        {"pulse output", {"PTO0_CTRL", "PTO0_MAN", "PTO0_RUN", "PTO0_LDPOS", "PTO0_ADV"}, "PTO0_SYM", "PTO0_DATA"},
        {"modem module", {"MOD1_XFR", "MOD1_CTRL", "MOD1_MSG"}, "MOD1_SYM", "MOD1_DATA"},
        {"Ethernet module", {"ETH2_XFR", "ETH2_CTRL", "ETH2_CFG"}, "ETH2_SYM", "ETH2_DATA"},
        {"Internet module", {"ETH3_XFR", "ETH3_CTRL", "ETH3_CFG", "ETH3_EMAIL", "ETH3_FTPC"}, "ETH3_SYM", "ETH3_DATA"},
        {"AS-Interface module", {"ASI4_CTRL", "ASI4_READ", "ASI4_WRITE"}, "ASI4_SYM", ""},
        {"recipe", {"RCP0_READ", "RCP0_WRITE"}, "RCP0_SYM", "RCP0_DATA"},
        {"data log", {"DAT0_WRITE"}, "DAT0_SYM", "DAT0_DATA"},
    };
    ASSERT_EQ(std::size(expected), Kinds().size());
    for (std::size_t i = 0; i < Kinds().size(); ++i)
    {
        const Kind& kind = Kinds()[i];
        ASSERT_STREQ(expected[i].kind, kind.name);
        if (expected[i].routines.empty())
            continue;
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<PdWizardConfiguration> config = kind.make();
        ASSERT_EQ(kind.start(*config, kind.key), 0);
        const PdWizardKind* pKind = PdWizardKindOf(*config);
        ASSERT_NE(pKind, nullptr);
        std::vector<std::string> routines;
        for (int slot = 0; slot < 12; ++slot)
        {
            const CString name = pKind->GetPOUName(WIZ_NAMES_CURRENT, slot);
            if (!name.IsEmpty())
                routines.emplace_back(name.Str());
        }
        EXPECT_EQ(routines, expected[i].routines);
        EXPECT_EQ(std::string(config->GetSymTableName().Str()), expected[i].table);
        EXPECT_EQ(std::string(config->GetDataPageName().Str()), expected[i].page);
    }
}

// What a controller type offers the wizards, as its device features give it.
struct Controller
{
    const char* type;
    const char* version;
    bool netReadWrite; // NETR and NETW
    bool pidLoops;
    bool modules;
    bool cartridge; // recipes and data logs
    bool linearPulse;
    bool mx; // the Mx group, which offers pulse-width modulation
};

constexpr Controller kControllers[] = {
    {"CPU K0", "01.00", false, false, false, false, false, false},
    {"CPU K1", "01.00", true, false, false, false, false, false},
    {"CPU L1", "01.10", false, false, false, false, false, false},
    {"CPU L2", "01.11", true, false, false, false, false, false},
    {"CPU L3", "01.02", true, true, false, false, false, false},
    {"CPU L4", "01.02", true, true, false, false, false, false},
    {"CPU M1", "01.10", true, true, false, false, false, true},
    {"CPU M2", "01.20", true, true, true, false, false, true},
    {"CPU M3", "02.01", true, true, true, true, true, true},
    {"CPU M4", "02.01", true, true, true, true, true, true},
    {"CPU M4X", "02.01", true, true, true, true, true, true},
    {"CPU M3P", "02.01", true, true, true, true, true, true},
};

bool Offers(const Controller& controller, WIZARD_CONFIG_TYPE type)
{
    switch (type)
    {
    case 8:
        return controller.netReadWrite;
    case 2:
        return controller.pidLoops;
    case 16:
    case 32:
    case 64:
    case 128:
    case 129:
        return controller.modules;
    case 130:
    case 131:
        return controller.cartridge;
    case 132:
        return controller.linearPulse;
    default:
        return true;
    }
}

// On every controller type, the code every kind generates compiles without an error where
// the type offers the kind; where it does not, the store refuses and leaves the project.
TEST_F(ExecWizKinds, GeneratedCodeCompilesOnEveryControllerThatOffersTheKind)
{
    for (const Controller& controller : kControllers)
    {
        SCOPED_TRACE(controller.type);
        OpenNew(controller.type, controller.version);
        for (const Kind& kind : Kinds())
        {
            SCOPED_TRACE(kind.name);
            const ProjectItems before = Items();
            const std::unique_ptr<PdWizardConfiguration> config = kind.make();
            const long started = kind.start(*config, kind.key);
            const long stored = started == 0 ? kind.store(*config) : started;
            if (!Offers(controller, kind.type))
            {
                EXPECT_EQ(stored, SC_WIZ_KIND_NOT_OFFERED);
                EXPECT_EQ(Items(), before);
                continue;
            }
            ASSERT_EQ(stored, 0);
            LOG_ClearEvents();
            EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
            ASSERT_EQ(Delete(kind, *config), 0);
            EXPECT_EQ(Items(), before);
        }

        // Pulse-width modulation asks for a controller of the Mx group, not a linear output.
        EX_PTOWizardConfiguration pwm;
        ASSERT_EQ(WIZ_GetMotionPTOConfigAt(&pwm, static_cast<ePULSE_GENERATOR>(0)), 0);
        pwm.SetPulseConfigType(ePULSE_CONFIG_PWM);
        ASSERT_EQ(WIZ_SuggestPTOComponentNames(&pwm), 0);
        const long pwmStored = WIZ_StorePTOWizardConfig(pwm);
        if (controller.mx)
        {
            ASSERT_EQ(pwmStored, 0);
            LOG_ClearEvents();
            EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
            ASSERT_EQ(WIZ_DeleteWizardComponentsAndConfig(132, KeyOf(pwm)), 0);
        }
        else
            EXPECT_EQ(pwmStored, SC_WIZ_KIND_NOT_OFFERED);

        // The high-speed counter keeps no configuration: its routines are the user's to delete.
        EXHSCWizardConfiguration counter;
        ASSERT_EQ(WIZ_GetHSCWizardConfig(&counter), 0);
        EXPECT_EQ(counter.m_strInitName, CString("HSC_INIT"));
        ASSERT_EQ(WIZ_StoreHSCWizardConfig(counter), 0);
        LOG_ClearEvents();
        EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
    }
}

// Edge detection typed by hand in the main program compiles on every controller type, as the
// generators' routines use it.
TEST_F(ExecWizKinds, EdgeInstructionsTypedInTheMainProgramCompileOnEveryController)
{
    constexpr Pd_IDType kMain = 1000;
    constexpr LANGUAGE kStl = 6;
    for (const Controller& controller : kControllers)
    {
        SCOPED_TRACE(controller.type);
        OpenNew(controller.type, controller.version);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        const Pd_ID main(kMain, 0, 1, GUID_NULL);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn, "LD I0.0\r\nEU\r\n= Q0.0\r\nLD I0.1\r\nED\r\n= Q0.1"),
                  0);
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePou(main, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << CompileEvents();
        int count = 0;
        ASSERT_EQ(TXT_GetLineCount(main, 0, count), 0);
        EXPECT_EQ(count, 6);
    }
}

// Every kind in one project, each block in a V range of its own: the whole program compiles,
// and after a save and a reopen every configuration reads back as it was stored.
TEST_F(ExecWizKinds, EveryKindComesBackAfterSaveAndReopen)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zel-wizkinds-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    StoredKinds kinds;
    StoreEveryKind(kinds);
    if (HasFatalFailure())
        return;
    const ProjectItems stored = Items();
    LOG_ClearEvents();
    EXPECT_EQ(CompileErrors(), 0) << CompileEvents();

    const std::string file = (folder / "Kinds.pdp").string();
    ASSERT_EQ(PRJ_SaveAs(file.c_str()), 0);
    CloseAll();
    unsigned short project = 0;
    ASSERT_EQ(PRJ_Open(CString(file.c_str()), "", "", &project), 0);
    EXPECT_EQ(Items(), stored);
    for (std::size_t i = 0; i < Kinds().size(); ++i)
    {
        const Kind& kind = Kinds()[i];
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<PdWizardConfiguration> back = kind.make();
        ASSERT_EQ(kind.read(*back, kinds.keys[i]), 0);
        EXPECT_TRUE(StoredForm(*back) == kinds.forms[i]) << FirstDifference(StoredForm(*back), kinds.forms[i]);
    }
    CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The generators' other paths compile too: a loop with every option (digital output, alarms,
// module error, manual control), a network read/write routine with a read and a write, a
// counter with all three interrupt routines, text displays of the later formats.
TEST_F(ExecWizKinds, TheGeneratorsOptionsCompile)
{
    const auto compiled = []
    {
        LOG_ClearEvents();
        EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
    };
    {
        SCOPED_TRACE("PID loop with every option");
        EXPIDWizardConfiguration loop;
        ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&loop, 1), 0);
        loop.SetOutputType(1);
        loop.SetEnableLowAlarm(1);
        loop.SetEnableHighAlarm(1);
        loop.SetEnableModuleError(1);
        loop.SetEnableManualControl(1);
        ASSERT_EQ(WIZ_StorePIDWizardConfig(loop), 0);
        compiled();
    }
    {
        SCOPED_TRACE("network read and write");
        EXNETWizardConfiguration net;
        ASSERT_EQ(WIZ_GetNETWizardConfig(&net), 0);
        EXNetTransfer write;
        write.m_nOpType = 1;
        write.m_nRemoteAddress = 3;
        write.m_nDataLength = 4;
        write.m_LocalTableStart = Direct(OPSIZE_BYTE, AREA_V, 600);
        write.m_RemoteTableStart = Direct(OPSIZE_BYTE, AREA_V, 700);
        net.GetTransfers().push_back(write);
        ASSERT_EQ(WIZ_AssignNET_SCRs(net), 0);
        net.SetStartingAddress(800);
        ASSERT_EQ(WIZ_StoreNETWizardConfig(net), 0);
        compiled();
    }
    {
        SCOPED_TRACE("counter with its interrupt routines");
        EXHSCWizardConfiguration counter;
        ASSERT_EQ(WIZ_GetHSCWizardConfig(&counter), 0);
        counter.m_nCounter = 1;
        counter.m_nMode = 11;
        counter.m_bCvEqPvAttached = 1;
        counter.m_bDirectionAttached = 1;
        counter.m_bExternalResetAttached = 1;
        ASSERT_EQ(WIZ_StoreHSCWizardConfig(counter), 0);
        compiled();
    }
    for (const int version : {3, 4})
    {
        SCOPED_TRACE(testing::Message() << "text display of format " << version);
        EX_TDQ3WizardConfiguration display = SmallDisplay();
        display.SetHardwareVersion(version);
        const auto offset = static_cast<int>(900 + 400 * (version - 3));
        display.ValidateAnSetStartingAddressOffset(offset);
        PdTextDisplayConfiguration config;
        config.SetStartingAddress(offset);
        config.SetUniqueIdentifier(offset);
        PdWriteTextDisplayKind(display, config);
        PdObject* pList = nullptr;
        ASSERT_EQ(WIZ_GetWizardContainer(pList), 0);
        config.SetContainer(pList);
        ASSERT_EQ(WIZ_SuggestTDQ3ComponentNames(config), 0);
        ASSERT_EQ(WIZ_EncodeTDQ3(config), 0);
        compiled();
    }
}

// A counter, or a counting mode, the controller type lacks is refused before anything is
// generated; one it has is generated.
TEST_F(ExecWizKinds, ACounterOrModeTheControllerLacksIsRefused)
{
    OpenNew("CPU K0", "01.00");
    const struct
    {
        WORD counter;
        WORD mode;
        long status;
    } cases[] = {{2, 0, SC_WIZ_KIND_NOT_OFFERED}, {0, 5, SC_WIZ_KIND_NOT_OFFERED}, {0, 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "HC" << c.counter << " mode " << c.mode);
        const ProjectItems before = Items();
        EXHSCWizardConfiguration counter;
        ASSERT_EQ(WIZ_GetHSCWizardConfig(&counter), 0);
        counter.m_nCounter = c.counter;
        counter.m_nMode = c.mode;
        EXPECT_EQ(WIZ_StoreHSCWizardConfig(counter), c.status);
        if (c.status != 0)
            EXPECT_EQ(Items(), before);
        else
            EXPECT_NE(Items(), before);
    }
}

// The text display names its two subroutines, its table and its page after its starting byte.
TEST_F(ExecWizKinds, TheTextDisplaySuggestsItsRoutineTableAndPageNames)
{
    PdTextDisplayConfiguration display;
    ASSERT_EQ(StartTextDisplay(display, 0), 0);
    const LONG n = display.GetStartingAddressOffset();
    const auto named = [n](const char* format)
    {
        CString name;
        name.Format(format, static_cast<int>(n));
        return name;
    };
    EXPECT_EQ(display.GetPOUName(WIZ_NAMES_CURRENT, 0), named("TD_ALM_%d"));
    EXPECT_EQ(display.GetPOUName(WIZ_NAMES_CURRENT, 1), named("TD_CTRL_%d"));
    EXPECT_EQ(display.GetSymTableName(), named("TD_SYM_%d"));
    EXPECT_EQ(display.GetDataPageName(), named("TD_DATA_%d"));

    // A move fills the new names only; the current ones stay.
    display.SetUpdateType(2);
    ASSERT_EQ(WIZ_SuggestTDQ3ComponentNames(display), 0);
    EXPECT_EQ(display.GetPOUName(WIZ_NAMES_NEW, 0), named("TD_ALM_%d"));
    EXPECT_EQ(display.GetPOUName(WIZ_NAMES_NEW, 1), named("TD_CTRL_%d"));
    EXPECT_EQ(display.GetPOUName(WIZ_NAMES_CURRENT, 0), named("TD_ALM_%d"));
    EX_TDQ3WizardConfiguration part;
    ASSERT_TRUE(PdReadTextDisplayKind(display, part));
    EXPECT_EQ(part.GetNewAlarmSubroutineName(), named("TD_ALM_%d")) << "the encoder sees the new names";
}

// The V bytes a kind's configuration takes: its block, as the window places it.
struct VBlock
{
    int start = -1;
    int size = 0;
};

VBlock BlockOf(const PdWizardConfiguration& config)
{
    EX_TDQ3WizardConfiguration display;
    if (PdReadTextDisplayKind(config, display))
        return {static_cast<int>(display.GetStartingAddressOffset()), display.CalculateConfigSize()};
    return {static_cast<int>(config.GetStartingAddressOffset()), config.CalculateConfigSize()};
}

// Every pair of kinds that take V memory: with a configuration of the first stored at the
// start of V memory (the text display places itself), the free-block search for the second's
// size, begun inside the first one's block, proposes a block clear of it, of its data page
// and of its symbols.
TEST_F(ExecWizKinds, TheFreeBlockSearchStepsOverWhatEveryStoredKindHolds)
{
    std::vector<const Kind*> takers;
    for (const Kind& kind : Kinds())
    {
        const std::unique_ptr<PdWizardConfiguration> config = kind.make();
        ASSERT_EQ(kind.start(*config, kind.key), 0) << kind.name;
        if (BlockOf(*config).size > 0)
            takers.push_back(&kind);
    }
    ASSERT_GE(takers.size(), 8u) << "the kinds with a block in V memory";

    std::string table = "stored kind (block) | searched kind (size) | proposed block\n";
    for (const Kind* pStored : takers)
    {
        for (const Kind* pSearched : takers)
        {
            SCOPED_TRACE(std::string(pStored->name) + " stored, " + pSearched->name + " searched");
            OpenNew("CPU M3P", "02.01");
            const std::unique_ptr<PdWizardConfiguration> stored = pStored->make();
            ASSERT_EQ(pStored->start(*stored, pStored->key), 0);
            if (pStored->type != 1)
                stored->SetStartingAddress(0);
            ASSERT_EQ(pStored->store(*stored), 0);
            const VBlock held = BlockOf(*stored);

            const std::unique_ptr<PdWizardConfiguration> next = pSearched->make();
            ASSERT_EQ(pSearched->start(*next, pSearched->key), 0);
            const int size = BlockOf(*next).size;
            int offset = -1;
            ASSERT_EQ(WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, size, held.start, offset), 0);
            ASSERT_GE(offset, 0);
            EXPECT_TRUE(offset + size <= held.start || held.start + held.size <= offset)
                << "VB" << offset << "-VB" << offset + size - 1 << " lies over the stored VB" << held.start << "-VB"
                << held.start + held.size - 1;

            // Nothing the store wrote is handed out again: its page's values and symbols.
            ASSERT_EQ(pSearched->store(*next), 0) << "the proposed block takes the second store";
            LOG_ClearEvents();
            EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
            table += std::string(pStored->name) + " (VB" + std::to_string(held.start) + "-VB" +
                     std::to_string(held.start + held.size - 1) + ") | " + pSearched->name + " (" +
                     std::to_string(size) + ") | VB" + std::to_string(offset) + "-VB" +
                     std::to_string(offset + size - 1) + "\n";
        }
    }
    std::cout << table;
}

// A user's data page and symbol table hold V memory too, before any program uses it.
TEST_F(ExecWizKinds, TheFreeBlockSearchStepsOverTheDataPageAndTheSymbols)
{
    const Pd_ID page(5000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 1, 2, 3, 4\r\nVW4 16#1234\r\n"), 0);
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(kUserTables, 0, table), 0);
    ASSERT_EQ(SYM_InsertRow(table, 0, 1), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Level"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "VD8"), 0);
    ASSERT_EQ(SYM_InsertRow(table, 1, 1), 0);
    ASSERT_EQ(SYM_SetName(table, 1, "Alarm"), 0);
    ASSERT_EQ(SYM_SetValue(table, 1, "V20.3"), 0);

    const struct
    {
        int start;
        int count;
        int expected;
    } cases[] = {
        {0, 4, 12},   // VB0-VB5 on the page, VB8-VB11 by the symbol
        {0, 2, 6},    // the gap between the page and the symbol
        {12, 10, 21}, // the bit symbol takes its byte
        {13, 4, 13},
    };
    for (const auto& c : cases)
    {
        int offset = -1;
        EXPECT_EQ(WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, c.count, c.start, offset), 0);
        EXPECT_EQ(offset, c.expected) << c.count << " bytes from VB" << c.start;
    }
}

// An operand a wizard field takes for an instruction: a name no symbol table defines is
// answered with the code of an undefined symbol (not the misfit's), so that the window asks
// whether to define it; once defined it is taken.
TEST_F(ExecWizKinds, AnOperandNamedByNoSymbolIsNotTaken)
{
    constexpr unsigned short kMoveByte = 780;
    const auto check = [&](const char* typed, OPERAND_TYPE& type, CString& text)
    {
        text = typed;
        return static_cast<std::uint32_t>(WIZ_IsValidOperand(text, kMoveByte, 0, &type));
    };
    OPERAND_TYPE type = OPERAND_NONE;
    CString text;
    EXPECT_EQ(check("Preset1", type, text), 0xA000071Du);
    EXPECT_EQ(type, OPERAND_VARIABLE);
    EXPECT_EQ(check("VB100", type, text), 0u);
    EXPECT_EQ(type, OPERAND_ADDRESS);
    EXPECT_EQ(check("+,", type, text), 0xA000070Cu);
    // An address the parameter does not take is refused with the operand's own code.
    EXPECT_EQ(check("VW100", type, text), 0xA000004Bu);

    Pd_ID table;
    ASSERT_EQ(TAB_GetId(kUserTables, 0, table), 0);
    ASSERT_EQ(SYM_InsertRow(table, 0, 1), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Preset1"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "VB100"), 0);
    EXPECT_EQ(check("Preset1", type, text), 0u);
    EXPECT_EQ(type, OPERAND_VARIABLE);
    EXPECT_NE(std::string(text.GetString()).find("Preset1"), std::string::npos) << text.GetString();
}

// A counter whose preset names a symbol that no table defines (a project stored before the
// check, or a symbol deleted since) does not compile: Compile All says so at its line.
TEST_F(ExecWizKinds, ACounterPresetNamedByNoSymbolIsACompileError)
{
    EXHSCWizardConfiguration counter;
    ASSERT_EQ(WIZ_GetHSCWizardConfig(&counter), 0);
    COperand preset;
    preset.m_nKind = OPERAND_VARIABLE;
    preset.m_Variable.m_wFlags = 1;
    preset.m_Variable.m_strName = "Preset1";
    counter.m_Preset = preset;
    ASSERT_EQ(WIZ_StoreHSCWizardConfig(counter), 0);
    LOG_ClearEvents();
    EXPECT_GE(CompileErrors(), 1) << CompileEvents();
    const std::string events = CompileEvents();
    EXPECT_NE(events.find("A global symbol used here cannot be turned into an address."), std::string::npos) << events;

    // Defined, it compiles.
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(kUserTables, 0, table), 0);
    ASSERT_EQ(SYM_InsertRow(table, 0, 1), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Preset1"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "VD100"), 0);
    LOG_ClearEvents();
    EXPECT_EQ(CompileErrors(), 0) << CompileEvents();
}

} // namespace
} // namespace wizkinds
