// The memory card programmer's configuration: what is found installed, what the hardware is,
// and what applying a choice writes and removes.
#include <cardprog/CEpromModel.h>

#include <cardprog/CardprogLibrary.h>
#include <testing/OrdinaryUser.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Ends in a backslash, as kLog does, so a service or a deeper path is appended directly: kServices
// + "mcard\\Parameters".
const std::string kServices = "System\\CurrentControlSet\\Services\\";
const std::string kLog = std::string(kLogDevicesKey) + "\\";

// Stands in for the user and the desktop. Calls are recorded in order and nothing is shown or
// restarted, so a test can compare both which texts were used and how often.
class FakePrompt final : public ICardprogPrompt
{
public:
    bool AskYesNo(unsigned textId, unsigned) override
    {
        // The question is recorded by its text id and answered with no, so OnOK can be run to its
        // end without a restart being agreed to.
        questions.push_back(textId);
        return false;
    }
    void RestartComputer() override { ++restarts; }
    void PostTrayControl(unsigned long window, unsigned command) override { posted.push_back({window, command}); }
    void ShowWarning(unsigned textId, unsigned) override { warnings.push_back(textId); }
    std::vector<unsigned> questions;
    std::vector<unsigned> warnings;
    int restarts = 0;
    std::vector<std::pair<unsigned long, unsigned>> posted;
};

void SetDword(const std::string& key, const char* name, DWORD value)
{
    // The key is created before the value is written, so callers may name a key that no earlier
    // step made, such as the Parameters key below a fresh service.
    DvSP_RegCreateKey(key.c_str());
    DvSP_RegSetValueTyped(key.c_str(), name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

DWORD GetDword(const std::string& key, const char* name)
{
    // A start value that no case expects. A read that delivers nothing then shows up as 0xDEAD
    // instead of passing for a stored 0, which is a valid port number in these tests.
    DWORD value = 0xDEAD;
    unsigned long type = 0, size = 4;
    DvSP_RegGetValueTyped(key.c_str(), name, type, reinterpret_cast<BYTE*>(&value), size);
    return value;
}

std::string GetText(const std::string& key, const char* name)
{
    std::string text = "<none>";
    DvSP_RegGetValue(key.c_str(), name, &text);
    return text;
}

bool Exists(const std::string& key)
{
    return DvMCP_RegKeyExists(key.c_str(), KEY_READ) != 0;
}

void Service(const std::string& name)
{
    DvSP_RegCreateKey((kServices + name).c_str());
    DvSP_RegSetValue((kServices + name).c_str(), "Marker", "installed before");
}

void LogDev(const std::string& name)
{
    // The key is left without values. An L2DRIVER found there later must therefore have been
    // written by the model, as when MCDCENT ends up with "template of MCDCENT".
    DvSP_RegCreateKey((kLog + name).c_str());
}

// Installed configurations, as the applet leaves them.
void InstalledInt31ff()
{
    Service("mcard");
    LogDev("MCDDv");
}

void InstalledExternalCnt()
{
    Service("mcard");
    LogDev("MCDCENT");
    SetDword(kServices + "mcard\\Parameters", "LptNumber", 1);
}

void Flash(const char* driver, const char* drive)
{
    // The service itself also gets the marker. The drive letter goes one level deeper, into
    // Parameters, where the apply cases look for it again.
    Service(driver);
    DvSP_RegCreateKey((kServices + driver + "\\Parameters").c_str());
    DvSP_RegSetValue((kServices + driver + "\\Parameters").c_str(), "DriveLetter", drive);
}

class CEpromModelTest : public ::testing::Test
{
protected:
    // Fills whichever registry is active at the time of the call. Tests that open their own
    // ScopedRegistry for a case call it again afterwards, as the default devices and applet values
    // are needed there too. Repeating it does no harm to the Drivers folder, since
    // create_directories accepts an existing one.
    void SetUp() override
    {
        for (const char* device : {"MCDDv", "MCDCENT", "*_/MCARDUSBMCK", "*_/MCARDUSBMMC"})
        {
            const std::string key = std::string(kDefaultLogDevicesKey) + "\\" + device;
            DvSP_RegCreateKey(key.c_str());
            DvSP_RegSetValue(key.c_str(), "L2DRIVER", std::string("template of ") + device);
        }
        DvSP_RegCreateKey(kAppletKey);
        // Leftovers for OnOK to clear: the apply test expects all three to be gone after each
        // case, including the one where nothing changes.
        for (const char* name : {"CallingApp", "LangExt", "WinLang"})
            DvSP_RegSetValue(kAppletKey, name, "x");
        std::filesystem::create_directories(m_system.Path() / "Drivers");
    }
    // Kept out of SetUp because the file's presence decides a result: with usbprogk registered but
    // no driver file, the USB devices count as stale and are removed.
    void UsbDriverFile() { zeltest::WriteFileBytes(m_system / "Drivers" / "usbprogk.SYS", "driver"); }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_system;
    // Its initializer uses m_system, so it has to be declared after it. Members are destroyed in
    // reverse order, so this object also goes before the folder it points to.
    zeltest::ScopedEnv m_systemEnv{"ZEL_SYSTEM_DIR", m_system.Path().string()};
    FakePrompt m_prompt;
};

// Reading the settings also changes the registry: missing logical devices are added and useless
// entries removed. Each case therefore checks the returned setting and the keys left afterwards.
TEST_F(CEpromModelTest, TheInstalledSettingIsFoundAndRepaired)
{
    struct Case
    {
        const char* name;
        std::function<void()> install;
        int setting;
        // Compared for EXTERNAL_CNT alone; the 0 in the other cases is a filler.
        int port;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"built-in programmer", InstalledInt31ff, INT31FF, 0, {kLog + "MCDDv"}, {}},
        {"parallel port 2",
         []()
         {
             InstalledExternalCnt();
             SetDword(kServices + "mcard\\Parameters", "LptNumber", 2);
         },
         EXTERNAL_CNT,
         2,
         {},
         {}},
        {"port unreadable",
         []()
         {
             // The service has no Parameters key here, so no LptNumber can be read and the model
             // is expected to fall back to port 1.
             Service("mcard");
             LogDev("MCDCENT");
         },
         EXTERNAL_CNT,
         1,
         {},
         {}},
        {"flash driver of the port, no logical device",
         []()
         {
             // With no logical device to go by, the flash driver's name decides: flashxk leads to
             // the parallel port and the missing MCDCENT is created, while flashk in the next case
             // leads to INT31FF and MCDDv.
             Service("mcard");
             Flash("flashxk", "E:");
         },
         EXTERNAL_CNT,
         0,
         {kLog + "MCDCENT"},
         {}},
        {"flash driver of the built-in programmer",
         []()
         {
             Service("mcard");
             Flash("flashk", "E:");
         },
         INT31FF,
         0,
         {kLog + "MCDDv"},
         {}},
        {"programmer alone is removed", []() { Service("mcard"); }, NONE, 0, {}, {kServices + "mcard"}},
        {"stale USB devices",
         []()
         {
             Service("usbprogk");
             LogDev("*_/MCARDUSBMCK");
             LogDev("*_/MCARDUSBMMC");
         },
         NONE,
         0,
         {},
         {kLog + "*_/MCARDUSBMCK", kLog + "*_/MCARDUSBMMC"}},
        {"nothing installed", []() {}, NONE, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        // A registry of its own for each pass, so keys that one case installs or repairs do not
        // reach the next. It has to be opened before SetUp, which would otherwise fill the
        // fixture's registry.
        zeltest::ScopedRegistry registry;
        SetUp();
        c.install();
        CEpromModel model(m_prompt);
        // The flash driver is looked up before the programmer, because two of the cases can be
        // decided only by which flash driver is installed.
        model.GetFlashSettings();
        EXPECT_EQ(model.GetEPROMSettings(), c.setting) << c.name;
        EXPECT_EQ(model.epOld, c.setting) << c.name;
        if (c.setting == EXTERNAL_CNT)
        {
            EXPECT_EQ(model.iLpt, c.port) << c.name;
        }
        for (const std::string& key : c.present)
            EXPECT_TRUE(Exists(key)) << c.name << ": " << key;
        for (const std::string& key : c.absent)
            EXPECT_FALSE(Exists(key)) << c.name << ": " << key;
        if (std::string(c.name) == "flash driver of the port, no logical device")
        {
            // The repaired device must hold a written 0, matching the expected port 0. If the
            // value were missing, GetDword would give 0xDEAD and the check would fail.
            EXPECT_EQ(GetDword(kLog + "MCDCENT", "LptNumber"), 0u);
        }
    }

    // With the driver file and the default devices, the USB programmer is the setting.
    zeltest::ScopedRegistry registry;
    SetUp();
    // Written after the loop on purpose: m_system lasts for the whole test, and the stale USB case
    // above needs the driver file to be absent.
    UsbDriverFile();
    Service("usbprogk");
    LogDev("*_/MCARDUSBMCK");
    CEpromModel model(m_prompt);
    EXPECT_EQ(model.GetEPROMSettings(), EXTERNAL_USB);
    // -1 marks that no parallel port belongs to the setting. 0 would not do, since it occurs as a
    // port value in the flashxk case.
    EXPECT_EQ(model.iLptOld, -1);
}

TEST_F(CEpromModelTest, ApplyingAChoiceWritesItsConfiguration)
{
    struct Expect
    {
        std::vector<std::string> present;
        std::vector<std::string> absent;
        // Maps a pair of key and value name to the expected number. GetDword returns 0xDEAD for a
        // value that is not there, so a listed number also proves that it exists.
        std::map<std::pair<std::string, std::string>, DWORD> numbers;
        std::map<std::pair<std::string, std::string>, std::string> texts;
        // Cases that leave out the fifth initializer expect no restart; those that change the
        // port, letter or presence of a flash-file driver set it to true.
        bool restart = false;
    };
    struct Case
    {
        const char* name;
        std::function<void()> install;
        int choice;
        int port;
        int flash;
        const char* drive;
        Expect expect;
    };
    const Case cases[] = {
        {"built-in to parallel port keeps the programmer's service",
         InstalledInt31ff,
         EXTERNAL_CNT,
         2,
         0,
         "",
         {{kLog + "MCDCENT"},
          {kLog + "MCDDv"},
          {{{kLog + "MCDCENT", "LptNumber"}, 2}, {{kServices + "mcard\\Parameters", "LptNumber"}, 2}},
          {{{kServices + "mcard", "Marker"}, "installed before"},
           {{kLog + "MCDCENT", "L2DRIVER"}, "template of MCDCENT"}}}},
        {"parallel port to built-in keeps it too",
         InstalledExternalCnt,
         INT31FF,
         1,
         0,
         "",
         {{kLog + "MCDDv"}, {kLog + "MCDCENT"}, {}, {{{kServices + "mcard", "Marker"}, "installed before"}}}},
        {"parallel port to USB removes the programmer's service",
         InstalledExternalCnt,
         EXTERNAL_USB,
         -1,
         0,
         "",
         {{kLog + "*_/MCARDUSBMCK", kLog + "*_/MCARDUSBMMC"}, {kLog + "MCDCENT", kServices + "mcard"}, {}, {}}},
        {"none removes everything",
         InstalledInt31ff,
         NONE,
         0,
         0,
         "",
         {{}, {kLog + "MCDDv", kServices + "mcard"}, {}, {}}},
        {"nothing to built-in installs the programmer",
         []() {},
         INT31FF,
         0,
         0,
         "",
         {{kLog + "MCDDv", kServices + "mcard"}, {}, {}, {{{kServices + "mcard", "Marker"}, "<none>"}}}},
        {"no change",
         InstalledInt31ff,
         INT31FF,
         0,
         0,
         "",
         {{kLog + "MCDDv"}, {}, {{{kAppletKey, "EpSetting"}, 1}}, {{{kAppletKey, "CallingApp"}, "<none>"}}}},
        {"a new port with the flash-file driver",
         []()
         {
             // The port goes from 1 to 3 while flashxk is installed. Both services keep their own
             // LptNumber, so the new number must reach both Parameters keys, and the change needs
             // a restart.
             InstalledExternalCnt();
             Flash("flashxk", "E:");
         },
         EXTERNAL_CNT,
         3,
         1,
         "E:",
         {{},
          {},
          {{{kServices + "mcard\\Parameters", "LptNumber"}, 3}, {{kServices + "flashxk\\Parameters", "LptNumber"}, 3}},
          {},
          true}},
        {"a new drive letter",
         []()
         {
             InstalledInt31ff();
             Flash("flashk", "E:");
         },
         INT31FF,
         0,
         1,
         "F:",
         {{}, {}, {}, {{{kServices + "flashk\\Parameters", "DriveLetter"}, "F:"}}, true}},
        {"the same letter in another case",
         []()
         {
             // Drive letters are compared without regard to case: choosing "e:" over a stored "E:"
             // is no change, so the stored text stays "E:" and no restart is asked for.
             InstalledInt31ff();
             Flash("flashk", "E:");
         },
         INT31FF,
         0,
         1,
         "e:",
         {{}, {}, {}, {{{kServices + "flashk\\Parameters", "DriveLetter"}, "E:"}}, false}},
        {"switching the flash-file driver on",
         InstalledInt31ff,
         INT31FF,
         0,
         1,
         "G:",
         {{kServices + "flashk"}, {}, {}, {{{kServices + "flashk\\Parameters", "DriveLetter"}, "G:"}}, true}},
        {"switching it off",
         []()
         {
             // A choice of 0 for the flash-file driver removes its service completely, and that
             // counts as a change needing a restart, just as installing it does.
             InstalledInt31ff();
             Flash("flashk", "E:");
         },
         INT31FF,
         0,
         0,
         "",
         {{}, {kServices + "flashk"}, {}, {}, true}},
    };
    for (const Case& c : cases)
    {
        zeltest::ScopedRegistry registry;
        SetUp();
        // Present in all cases, so that the choice of the USB programmer finds its driver file.
        UsbDriverFile();
        c.install();
        // The prompt belongs to the fixture and outlives the pass. Without clearing, a question
        // from one case would be counted in the next.
        m_prompt.questions.clear();
        CEpromModel model(m_prompt);
        // The installed state is read first and the choice is set over it afterwards, as a dialog
        // would do. In the other order the reads could replace the choice, and OnOK would have no
        // installed state to compare with.
        model.GetFlashSettings();
        model.GetEPROMSettings();
        model.epSettings = c.choice;
        model.iLpt = c.port;
        model.m_FlashFile = c.flash;
        model.m_sDriveSelected = c.drive;
        model.OnOK();
        EXPECT_EQ(GetDword(kAppletKey, "EpSetting"), static_cast<DWORD>(c.choice)) << c.name;
        for (const std::string& key : c.expect.present)
            EXPECT_TRUE(Exists(key)) << c.name << ": " << key;
        for (const std::string& key : c.expect.absent)
            EXPECT_FALSE(Exists(key)) << c.name << ": " << key;
        for (const auto& [where, value] : c.expect.numbers)
            EXPECT_EQ(GetDword(where.first, where.second.c_str()), value) << c.name << ": " << where.second;
        for (const auto& [where, value] : c.expect.texts)
            EXPECT_EQ(GetText(where.first, where.second.c_str()), value) << c.name << ": " << where.second;
        EXPECT_EQ(model.m_bRestart, c.expect.restart) << c.name;
        // Comparing the whole list proves that question 65 came exactly once when a restart is
        // needed, and that nothing was asked otherwise.
        EXPECT_EQ(m_prompt.questions, c.expect.restart ? std::vector<unsigned>{65} : std::vector<unsigned>{}) << c.name;
        for (const char* name : {"CallingApp", "LangExt", "WinLang"})
            EXPECT_EQ(GetText(kAppletKey, name), "<none>") << c.name;
    }
}

// With bSetup set, OnOK asks nothing and stores the need for a restart as YES or NO under the
// Setup key. NO is written out too, so its absence is not taken as the answer.
TEST_F(CEpromModelTest, ASetupRunLeavesTheRestartNeedInsteadOfAsking)
{
    for (const bool newDrive : {true, false})
    {
        zeltest::ScopedRegistry registry;
        SetUp();
        InstalledInt31ff();
        Flash("flashk", "E:");
        // The tray window is stored as hexadecimal text: "0x4a2" has to arrive in PostTrayControl
        // as the number 0x4a2, which is 1186.
        DvSP_RegSetValue(kAppletKey, "USBHWND", "0x4a2");
        m_prompt.questions.clear();
        CEpromModel model(m_prompt);
        model.GetFlashSettings();
        model.GetEPROMSettings();
        model.m_sDriveSelected = newDrive ? "H:" : "E:";
        model.bSetup = 1;
        model.OnOK();
        EXPECT_TRUE(m_prompt.questions.empty());
        EXPECT_EQ(GetText("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Setup", "Restart"), newDrive ? "YES" : "NO");
    }
    // The tray watchdog heard of the setting each time.
    ASSERT_EQ(m_prompt.posted.size(), 2u);
    EXPECT_EQ(m_prompt.posted[0], (std::pair<unsigned long, unsigned>{0x4a2, 4}));
}

TEST(DriveLettersTest, TheFirstLetterThatIsNoFloppyIsPreselected)
{
    // Bit 0 stands for A: and bit 25 for Z:, and a set bit means the letter is taken. 0x03FFFFFC
    // has bits 2 to 25 set, which leaves A: and B: free; 0x03FFFFFF leaves none.
    const unsigned long allButAB = 0x03FFFFFCul;
    EXPECT_EQ(FreeDriveLetters(~0ul & 0x03FFFFFFul), std::vector<std::string>{});
    EXPECT_EQ(FreeDriveLetters(allButAB), (std::vector<std::string>{"A:", "B:"}));
    // A: and B: free with more: the third entry; only A: free before others: the second.
    EXPECT_EQ(PreselectedDrive({"A:", "B:", "E:"}), 2);
    EXPECT_EQ(PreselectedDrive({"A:", "E:", "F:"}), 1);
    EXPECT_EQ(PreselectedDrive({"B:", "E:"}), 1);
    EXPECT_EQ(PreselectedDrive({"E:", "F:"}), 0);
    // An empty list has no entry to select, so the index is -1 and callers must not use it
    // unchecked.
    EXPECT_EQ(PreselectedDrive({}), -1);
}

TEST_F(CEpromModelTest, ASetupRunInstallsTheBuiltInProgrammerOnce)
{
    // Both passes share the fixture's registry, because the second depends on what the first one
    // recorded there.
    for (int run = 0; run < 2; ++run)
    {
        CEpromModel model(m_prompt);
        model.bSetup = 1;
        model.m_HwKind = HW_INTPROMMER;
        model.GetFlashSettings();
        model.GetEPROMSettings();
        if (run == 1)
        {
            // The first run's installation was undone by hand: nothing is installed again.
            MCP_NT_DeinstallDriver("mcard");
            DvSP_RegDelKey((kLog + "MCDDv").c_str());
            // The first read of this pass still saw the installed programmer. Reading again after
            // the removal brings the model to NONE, the state in which an automatic installation
            // would otherwise be due.
            model.GetEPROMSettings();
        }
        model.FirstAutomaticInstallation();
        EXPECT_EQ(model.epSettings, run == 0 ? INT31FF : NONE) << run;
        EXPECT_EQ(model.m_bRestart, run == 0) << run;
        EXPECT_EQ(Exists(kServices + "mcard"), run == 0) << run;
    }
    // The mark is kept with the default devices and not in the MCDDv key deleted above. That is
    // why it survives the removal and prevents a second installation.
    EXPECT_EQ(GetText(std::string(kDefaultLogDevicesKey) + "\\MCDDv", "OnceAutoInstalled"), "YES");
    EXPECT_EQ(GetText("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Setup", "Restart"), "YES");
}

TEST_F(CEpromModelTest, TheHardwareComesFromTheBiosIdentificationOrTheFirmwareTables)
{
    const std::string dump = zeltest::ReadFileBytes(ZEL_SMBIOS_SAMPLE);
    // The first 31 bytes of the sample are the SMBIOS entry point and the table starts at offset
    // 32; byte 31 belongs to neither. The sample must hold at least 32 bytes for these iterators
    // to be valid.
    const std::vector<BYTE> entry(dump.begin(), dump.begin() + 31);
    const std::vector<BYTE> table(dump.begin() + 32, dump.end());
    const SmBiosReader firmware(entry, table);
    const SmBiosReader none({}, {});
    struct Case
    {
        const char* name;
        const char* rom; // null: no identification stored
        int epr;         // the Dvs key's programmer kind; 0: no key
        const SmBiosReader& reader;
        int kind;
    };
    const Case cases[] = {
        {"programming device with built-in programmer", "HALVREN Dv32 V01", 2, none, HW_INTPROMMER},
        {"programming device with the EEPROM programmer", "HALVREN Dv34 V01", 1, none, HW_PC},
        {"programming device without its key", "HALVREN Dv32 V01", 0, none, HW_PC},
        {"another PC of the maker", "HALVREN PC V01", 0, none, HW_PC},
        {"no identification, no tables", nullptr, 0, none, HW_NT},
        {"no identification, the tables name it", nullptr, 0, firmware, HW_INTPROMMER},
    };
    for (const Case& c : cases)
    {
        zeltest::ScopedRegistry registry;
        if (c.rom != nullptr)
        {
            DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE\\DvSP");
            // Stored as binary without a terminating zero, so the reader has to rely on the stored
            // size for the end of the text.
            DvSP_RegSetValueTyped("SOFTWARE\\HALVREN\\VARNE\\DvSP", "DvSP_ROM", REG_BINARY,
                                  reinterpret_cast<const BYTE*>(c.rom), static_cast<DWORD>(std::strlen(c.rom)));
        }
        // A case with a programmer kind must also have an identification, since the text becomes
        // the last part of the key and must not be null.
        if (c.epr != 0)
        {
            const std::string key = std::string("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\Dvs\\") + c.rom;
            DvSP_RegCreateKey(key.c_str());
            DvSP_RegSetValue(key.c_str(), "EPR", std::to_string(c.epr));
        }
        CEpromModel model(m_prompt);
        EXPECT_EQ(model.GetHardware(c.reader), c.kind) << c.name;
    }
}

// Runs a test body on the newer platform and restores the version this system reports.
class NewerPlatform final
{
public:
    NewerPlatform() : m_saved(DvSP_GetPlatformVersion())
    {
        // Starts from the saved version, so the major number is the one field that differs.
        DvSP_PlatformVersion newer = m_saved;
        newer.dwMajorVersion = 6;
        DvSP_SetPlatformVersion(newer);
    }
    // Runs also when a failed ASSERT leaves the test body early, so later tests do not inherit the
    // newer version.
    ~NewerPlatform() { DvSP_SetPlatformVersion(m_saved); }

private:
    DvSP_PlatformVersion m_saved;
};

// Answers the two interface classes differently: the resources answer is the same however often it
// is asked, while the programmer's answers are used up one by one in order.
class FakeDevices final : public ICardprogDevices
{
public:
    DeviceInterfaceAnswer QueryPresentInterface(const GUID& interfaceClass) override
    {
        if (interfaceClass == GUID_QnSDD_MCD_RESOURCES)
            return resources;
        EXPECT_TRUE(interfaceClass == GUID_QnSDD_MCD_PROMMER);
        // Checked before front(), which is undefined on an empty vector. The extra query is
        // reported as a failure and still gets an answer, so the test can go on.
        if (prommer.empty())
        {
            ADD_FAILURE() << "the programmer's interface asked once too often";
            return DeviceInterfaceAnswer::NoDeviceSet;
        }
        const DeviceInterfaceAnswer answer = prommer.front();
        prommer.erase(prommer.begin());
        return answer;
    }
    DeviceInterfaceAnswer resources = DeviceInterfaceAnswer::NoInterface;
    std::vector<DeviceInterfaceAnswer> prommer;
};

TEST_F(CEpromModelTest, OnTheNewerPlatformTheBuiltInProgrammersDriverIsInstalledOnce)
{
    using A = DeviceInterfaceAnswer;
    struct Case
    {
        const char* name;
        A resources;
        const char* isDv; // the PCI card driver's IsDv; null: none
        // The number of answers is an expectation as well. One query too many fails in
        // FakeDevices, and one too few leaves an entry that the check after GetHardware finds.
        std::vector<A> prommer;
        const char* installedBefore;
        const char* installResult;
        bool setupLibrary;
        int kind;
        // Tells whether the setup library was called, not whether it succeeded: with result "5" it
        // is true, yet IntDrvInstalled stays unwritten.
        bool installs;
        const char* installedAfter;
    };
    const Case cases[] = {
        {"a PC", A::NoInterface, nullptr, {}, nullptr, "0", true, HW_PC, false, "<none>"},
        {"a PC whose card says no", A::NoInterface, "NO", {}, nullptr, "0", true, HW_PC, false, "<none>"},
        {"the programmer's interface is there",
         A::NoInterface,
         "yes",
         {A::Present},
         nullptr,
         "0",
         true,
         HW_INTPROMMER,
         false,
         "<none>"},
        {"installed once already", A::Present, nullptr, {A::NoInterface}, "yes", "0", true, HW_PC, false, "yes"},
        {"installed now, the interface appears",
         A::Present,
         nullptr,
         {A::NoInterface, A::Present},
         nullptr,
         "0",
         true,
         HW_INTPROMMER,
         true,
         "YES"},
        {"installed now, not yet seen",
         A::Present,
         nullptr,
         {A::NoInterface, A::NoInterface},
         nullptr,
         "0",
         true,
         HW_PC,
         true,
         "YES"},
        {"installed after a failed query: no second look",
         A::Present,
         nullptr,
         {A::NoDeviceSet},
         nullptr,
         "0",
         true,
         HW_PC,
         true,
         "YES"},
        {"the installation fails", A::Present, nullptr, {A::NoInterface}, nullptr, "5", true, HW_PC, true, "<none>"},
        {"no setup library", A::Present, nullptr, {A::NoInterface}, nullptr, "0", false, HW_PC, false, "<none>"},
    };
    NewerPlatform newer;
    const SmBiosReader none({}, {});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zeltest::ScopedRegistry registry;
        zeltest::TempDir folder;
        // Without the library, the system directory is the case's own empty folder, so there is
        // nothing to load.
        zeltest::ScopedEnv system("ZEL_SYSTEM_DIR", c.setupLibrary ? ZEL_TEST_SYSTEM_DIR : folder.Path().string());
        zeltest::ScopedEnv log("ZEL_TEST_REINSTALL_LOG", (folder / "install.log").string());
        zeltest::ScopedEnv result("ZEL_TEST_INSTALL_RESULT", c.installResult);
        if (c.isDv != nullptr)
        {
            DvSP_RegCreateKey("System\\CurrentControlSet\\Services\\pcicardk");
            DvSP_RegSetValue("System\\CurrentControlSet\\Services\\pcicardk", "IsDv", c.isDv);
        }
        if (c.installedBefore != nullptr)
        {
            DvSP_RegCreateKey(kAppletKey);
            DvSP_RegSetValue(kAppletKey, "IntDrvInstalled", c.installedBefore);
        }
        FakeDevices devices;
        devices.resources = c.resources;
        devices.prommer = c.prommer;
        FakePrompt prompt;
        CEpromModel model(prompt, devices);
        EXPECT_EQ(model.GetHardware(none), c.kind);
        EXPECT_TRUE(devices.prommer.empty());
        const std::string installed = zeltest::ReadFileBytes(folder / "install.log");
        // The exact text proves one single call with these arguments; a second call would add a
        // line to the log.
        EXPECT_EQ(installed, c.installs ? "installed mcard32 EPROM\\mcard32.inf *QNMA093 17\n" : "");
        // The warning is expected before it is known whether the library can be loaded, so the
        // case without the library counts as an attempt although nothing was logged.
        const bool attempted = c.installs || !c.setupLibrary;
        EXPECT_EQ(prompt.warnings, attempted ? std::vector<unsigned>{32784} : std::vector<unsigned>{});
        EXPECT_EQ(GetText(kAppletKey, "IntDrvInstalled"), c.installedAfter);
    }
}

TEST_F(CEpromModelTest, TheOlderPlatformNeverAsksForTheProgrammingDevicesInterfaces)
{
    DvSP_RegCreateKey("System\\CurrentControlSet\\Services\\pcicardk");
    DvSP_RegSetValue("System\\CurrentControlSet\\Services\\pcicardk", "IsDv", "YES");
    FakeDevices devices;
    devices.resources = DeviceInterfaceAnswer::Present;
    CEpromModel model(m_prompt, devices);
    EXPECT_EQ(model.IsDvWithInternalPrommer(), 0);
    // The same model is asked again after the version changes, which shows that the platform is
    // looked up at the call and not fixed when the model is created.
    NewerPlatform newer;
    EXPECT_EQ(model.IsDvWithInternalPrommer(), 1);
}

TEST_F(CEpromModelTest, OnTheNewerPlatformTheSettingComesFromTheLogicalName)
{
    const char* name = "SOFTWARE\\HALVREN\\VARNE\\LogNames\\QnEPR_0";
    struct Case
    {
        const char* logDevice; // null: no key; "": the key without the value
        int setting;
    };
    const Case cases[] = {
        {nullptr, NONE},
        {"", NONE},
        {"MCDDv", INT31FF},
        {"mcddV", INT31FF},
        {"*_/MCARDUSBMCK,*_/MCARDUSBMMC", EXTERNAL_USB},
        {"MCDCENT", NONE},
    };
    // An older installation's services and flash-file driver count for nothing here.
    InstalledInt31ff();
    Service("flashk");
    NewerPlatform newer;
    for (const Case& c : cases)
    {
        // The cases share one registry, so the key left by the previous one has to go first;
        // otherwise the null case would see an old LogDevice.
        DvSP_RegDelKey(name);
        if (c.logDevice != nullptr)
        {
            DvSP_RegCreateKey(name);
            if (*c.logDevice != 0)
                DvSP_RegSetValue(name, "LogDevice", c.logDevice);
        }
        CEpromModel model(m_prompt);
        // Set to 1 beforehand to show that GetFlashSettings resets it to 0 and does not merely
        // leave it alone.
        model.m_FlashFile = 1;
        EXPECT_EQ(model.GetFlashSettings(), 0);
        EXPECT_EQ(model.m_FlashFile, 0);
        // The null case gets a text of its own, because streaming a null character pointer is
        // undefined.
        EXPECT_EQ(model.GetEPROMSettings(), c.setting) << (c.logDevice ? c.logDevice : "no key");
        EXPECT_EQ(model.epOld, c.setting);
    }
    EXPECT_TRUE(Exists(kServices + "mcard")); // nothing repaired or removed
}

// A user who may look at the settings but not change the services: the programmer's service
// without its logical devices cannot be removed, and the search for the setting still ends.
TEST_F(CEpromModelTest, AServiceThatCannotBeRemovedStillEndsTheSearch)
{
    Service("mcard");
    Service("zzother");
    const std::string folder = m_registry.Path().string();
    ::chmod(folder.c_str(), 0755);
    // Other users can now list the folder and read its entries, but cannot write, create or delete
    // any. That makes the removal of mcard fail in the child.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        ::chmod(entry.path().c_str(), 0644);
    zeltest::OrdinaryUserHome home;
    // The search runs in a child process, and its result comes back as a number: 0 if the setting
    // was NONE, 1 for any other.
    const int result = zeltest::RunAsOrdinaryUser(home,
                                                  [&]()
                                                  {
                                                      ::setenv("ZEL_REGISTRY_DIR", folder.c_str(), 1);
                                                      ::alarm(120); // an endless search ends the child
                                                      FakePrompt prompt;
                                                      CEpromModel model(prompt);
                                                      model.GetFlashSettings();
                                                      return model.GetEPROMSettings() == NONE ? 0 : 1;
                                                  });
    EXPECT_EQ(result, 0);
    // Confirms that the removal really failed. Had the service disappeared, the test would not
    // have exercised the search past an entry that stays.
    EXPECT_TRUE(Exists(kServices + "mcard"));
}

// On the newer platform the choice lives in the programmer's logical name: applying writes it
// (and the next opening reads it back), installs or removes no driver service and asks for
// no restart.
TEST_F(CEpromModelTest, OnTheNewerPlatformApplyingWritesTheLogicalName)
{
    struct Case
    {
        const char* name;
        int from;
        int to;
        const char* logDevice; // null: the value is gone
        // False for the change to NONE, after which the mcard service is expected to be gone; the
        // three other cases keep it.
        bool mcardStays;
    };
    const Case cases[] = {
        {"none to built-in", NONE, INT31FF, "MCDDv", true},
        {"built-in to USB", INT31FF, EXTERNAL_USB, "*_/MCARDUSBMCK,*_/MCARDUSBMMC", true},
        {"USB to none", EXTERNAL_USB, NONE, nullptr, false},
        {"built-in unchanged", INT31FF, INT31FF, "MCDDv", true},
    };
    NewerPlatform newer;
    for (const Case& c : cases)
    {
        DvSP_RegDelKey(kLogNameKey);
        if (c.from != NONE)
        {
            DvSP_RegCreateKey(kLogNameKey);
            DvSP_RegSetValue(kLogNameKey, "LogDevice", c.from == INT31FF ? "MCDDv" : "*_/MCARDUSBMCK,*_/MCARDUSBMMC");
        }
        // Set up again in each pass, since the case that ends in NONE removes the service and OnOK
        // clears LangExt.
        Service("mcard");
        DvSP_RegCreateKey(kAppletKey);
        DvSP_RegSetValue(kAppletKey, "LangExt", "x");
        CEpromModel model(m_prompt);
        // If the starting point is not recognised, the rest of the case means nothing, so the test
        // stops here.
        ASSERT_EQ(model.GetEPROMSettings(), c.from) << c.name;
        model.epSettings = c.to;
        model.m_bRestart = true; // what the dialog's life collected asks for nothing here
        model.OnOK();
        EXPECT_EQ(GetText(kLogNameKey, "LogDevice"), c.logDevice != nullptr ? c.logDevice : "<none>") << c.name;
        EXPECT_EQ(Exists(kServices + "mcard"), c.mcardStays) << c.name;
        EXPECT_EQ(GetText(kAppletKey, "LangExt"), "<none>") << c.name;
        EXPECT_EQ(GetDword(kAppletKey, "EpSetting"), static_cast<DWORD>(c.to)) << c.name;
        // A second model has no memory of the first, so it can know the choice only from what OnOK
        // stored.
        CEpromModel next(m_prompt);
        EXPECT_EQ(next.GetEPROMSettings(), c.to) << c.name;
    }
    // The prompt is not cleared between the cases, so these two checks cover all four, although
    // m_bRestart was true in each.
    EXPECT_TRUE(m_prompt.questions.empty());
    EXPECT_EQ(m_prompt.restarts, 0);
}

} // namespace
