// The applet's entries and its settings dialog, driven as a user drives them.
#include <cardprog/CEpromDlg.h>

#include <cardprog/CCardprogApp.h>
#include <cardprog/CDialogResources.h>
#include <cardprog/CardprogApplet.h>
#include <cardprog/CardprogLibrary.h>
#include <cardprog/TrayChannel.h>
#include <testing/TempDir.h>
#include <trace/TraceClient.h>
#include <win/DebugOutput.h>

#include <ui/windows/CWinApp.h>
#include <ui/services/ZelHelp.h>
#include <ui/windows/ZelSingleInstance.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

// Plays the user for dialogs that would otherwise block in their modal loop. While the object
// lives, a dialog that runs takes the next step from the queue, and the step's return value
// becomes the result of the run. Message boxes are not shown but recorded in `boxes` and answered
// at once.
class ModalScript
{
public:
    using Step = std::function<int(CDialog&)>;
    ModalScript()
    {
        // Both callbacks capture `this`, so the object has to stay at its address until the
        // destructor puts the previous runner back.
        m_previous = ZelSetModalRunner({[this](QWidget* w)
                                        {
                                            auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
                                            // A dialog that no step expects, or a widget that is
                                            // not a CDialog, fails the test and is cancelled, so
                                            // the run ends instead of waiting for input that
                                            // nobody gives.
                                            if (m_steps.empty() || dialog == nullptr)
                                            {
                                                ADD_FAILURE() << "unscripted dialog";
                                                return IDCANCEL;
                                            }
                                            // The step leaves the queue before it runs. A step
                                            // that opens a further dialog then finds that dialog's
                                            // step at the front, not itself.
                                            Step step = std::move(m_steps.front());
                                            m_steps.erase(m_steps.begin());
                                            return step(*dialog);
                                        },
                                        [this](const CString& text, const CString&, UINT type)
                                        {
                                            boxes.push_back(text.GetString());
                                            // Read while the box is being asked: the context
                                            // belongs to the open dialog and is 0 again after it,
                                            // as the restart test checks.
                                            helpContexts.push_back(ZelGetMessageBoxHelpContext());
                                            // The low four bits of the type hold the set of
                                            // buttons. A question of 0x24 (MB_YESNO with the
                                            // question icon) gives 4, which is MB_YESNO, and gets
                                            // the scripted answer; other sets get IDOK.
                                            return (type & 0x0F) == MB_YESNO ? yesNo : IDOK;
                                        }});
    }
    ~ModalScript() { ZelSetModalRunner(m_previous); }
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    std::vector<std::string> boxes;
    // The help context of each box, as F1 on it would open.
    std::vector<DWORD> helpContexts;
    // The user's answer to a question with Yes and No.
    int yesNo = IDNO;

private:
    std::vector<Step> m_steps;
    ZelModalRunner m_previous;
};

// Saves the widget as it looks now under the given name, replacing a picture from an earlier run.
// The result of the save is not checked, so a picture that cannot be written does not fail the
// test.
void Screenshot(QWidget* w, const char* name)
{
    if (!w->isVisible())
        w->show();
    w->adjustSize();
    const QString folder = QStringLiteral(ZEL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    w->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

TEST(CardprogAppletTest, TheControlPanelFindsOneItem)
{
    EXPECT_EQ(CPlApplet(nullptr, CPL_INIT, 0, 0), 1);
    EXPECT_EQ(CPlApplet(nullptr, CPL_GETCOUNT, 0, 0), 1);
    // Filled with -1 so that the checks prove the applet wrote each field, above all `lData`,
    // whose expected value is 0.
    CPLINFO info{-1, -1, -1, -1};
    EXPECT_EQ(CPlApplet(nullptr, CPL_INQUIRE, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.idIcon, 128);
    EXPECT_EQ(info.idName, 32);
    EXPECT_EQ(info.idInfo, 33);
    EXPECT_EQ(info.lData, 0);
    NEWCPLINFO wrong{};
    // A structure of another size is refused with 1 and left as it was; the 77 in `dwFlags` shows
    // that nothing was written. The size 244 below is accepted.
    wrong.dwSize = 200;
    wrong.dwFlags = 77;
    EXPECT_EQ(CPlApplet(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&wrong)), 1);
    EXPECT_EQ(wrong.dwFlags, 77u);
    NEWCPLINFO right{};
    right.dwSize = 244;
    EXPECT_EQ(CPlApplet(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&right)), 0);
    EXPECT_STREQ(right.szName, "Memory Card Parameter Assignmt.");
    EXPECT_STREQ(right.szInfo, "Assigning Parameters to the Memory Card in Verrick");
    EXPECT_EQ(CPlApplet(nullptr, 10, 0, 0), 0);
    EXPECT_EQ(CPlApplet(nullptr, CPL_EXIT, 0, 0), 0);
}

TEST(CardprogAppletTest, TheLanguageNamesTheHelpFileAndTheExitClearsThePassingValues)
{
    zeltest::ScopedRegistry registry;
    const char* dvmcp = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
    DvSP_RegCreateKey(dvmcp);
    DvSP_RegSetValue(dvmcp, "LangExt", "A");
    DvSP_RegSetValue(dvmcp, "WinLang", "DEU");
    CCardprogApp app;
    // The error return does not undo the language choice: the extension "A" from LangExt is kept
    // and gives the help file "Cardprog" + "A" + ".CHM".
    EXPECT_EQ(app.GetAppLanguage(21), DvSP_ERR_CANT_FIND_DLL); // no language library: own texts
    EXPECT_EQ(app.m_sAppLaguageExt, "A");
    EXPECT_EQ(app.m_sHelpFile, "CardprogA.CHM");
    app.ExitInstance();
    std::string text;
    EXPECT_NE(DvSP_RegGetValue(dvmcp, "LangExt", &text), 0);
    EXPECT_NE(DvSP_RegGetValue(dvmcp, "WinLang", &text), 0);
    EXPECT_EQ(sLoadResString(32), "Memory Card Parameter Assignmt.");
    DvSP_SetLanguageExtension("");

    // On the newer platform the passing values stay at unload: the dialog clears them.
    const DvSP_PlatformVersion saved = DvSP_GetPlatformVersion();
    // Only the major number differs from the saved version. It applies to the whole process, so
    // the saved one is put back as soon as ExitInstance has run.
    DvSP_PlatformVersion newer = saved;
    newer.dwMajorVersion = 6;
    DvSP_SetPlatformVersion(newer);
    DvSP_RegSetValue(dvmcp, "LangExt", "A");
    CCardprogApp second;
    second.ExitInstance();
    DvSP_SetPlatformVersion(saved);
    EXPECT_EQ(DvSP_RegGetValue(dvmcp, "LangExt", &text), 0);
}

// The library's start traces the program that loaded it, whenever anything is traced.
TEST(CardprogAppletTest, TheStartTracesTheProgramThatLoadedTheApplet)
{
    zeltest::ScopedRegistry registry;
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // The values are stored as text with their terminating zero, hence the + 1: "0x01" takes 5
    // bytes and "Dbg" takes 4.
    for (const auto& [name, value] : {std::pair{"Level", "0x01"}, std::pair{"Output", "Dbg"}})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    std::vector<std::string> lines;
    // The hook writes into the local `lines`, so it must be taken away again before the test ends.
    // It is in place before the trace starts, and the trace before InitInstance, or the line
    // looked for would be missed.
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook([&](const char* text) { lines.emplace_back(text); });
    trc_init(nullptr);
    CCardprogApp app;
    EXPECT_EQ(app.InitInstance(), 1);
    trc_close();
    ZelSetDebugOutputHook(previous);
    EXPECT_EQ(app.m_dwPlatformId, 2u);
    // In this test the program that loaded the applet is the test program itself, and the kernel's
    // link gives its full path.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The text is searched inside the lines, so whatever the trace puts before it or on other
    // lines does not matter. The two blanks after the colon belong to it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line)
                            { return line.find("InitInstance:  loaded by " + self) != std::string::npos; }))
        << ::testing::PrintToString(lines);
}

TEST(CardprogAppletTest, EveryTextTheAppletLoadsHasItsEnglishText)
{
    for (const unsigned id : {21u, 32u, 33u, 50u, 51u, 64u, 65u, 32774u, 32775u, 32776u, 32777u, 32778u, 32780u, 32781u,
                              32782u, 32783u, 32784u, 32785u, 512u})
        EXPECT_FALSE(sLoadResString(id).empty()) << id;
    // A number without a text gives an empty string. The 0x10015 below is 0x10000 + 21: cut to 16
    // bits it would be 21, which has a text in the list above.
    EXPECT_TRUE(sLoadResString(99).empty());
    // A number beyond the applet's range never reaches the texts of another range.
    EXPECT_TRUE(sLoadResString(0x10015).empty());
}

TEST(CardprogAppletTest, TheProgrammersFirmwareMustBeRecentEnough)
{
    EXPECT_FALSE(IsProgrammerVersionAccepted(0x0010, 0x0F));
    EXPECT_TRUE(IsProgrammerVersionAccepted(0x0010, 0x10));
    EXPECT_TRUE(IsProgrammerVersionAccepted(0x5010, 0x10)); // the top bits are the version's letter
    // As a plain number 0x5000 is far above 0x0010, but without the letter's bits it is 0, and
    // even the highest second value, 0xFF, does not make up for that.
    EXPECT_FALSE(IsProgrammerVersionAccepted(0x5000, 0xFF));
}

TEST(CardprogAppletTest, OnlyTheProgrammersRecentFirmwareRefusesNothing)
{
    using Bytes = std::vector<BYTE>;
    // Builds a device string of two bytes per character, low byte first, filled with zeros to 256
    // bytes: "PROMMER V1" becomes 20 bytes of text and 236 zeros. It suits plain ASCII only, as
    // the high byte is fixed at 0.
    auto wide = [](const char* text)
    {
        Bytes bytes;
        for (const char* c = text; *c != 0; ++c)
            bytes.insert(bytes.end(), {static_cast<BYTE>(*c), 0});
        bytes.resize(256, 0);
        return bytes;
    };
    // Builds an 18-byte version record with the two values that the check compares: the second one
    // in byte 5 and the word in bytes 12 and 13, low byte first, so 0x0010 is stored as 10 00.
    auto version = [](WORD word, BYTE minor)
    {
        Bytes record(18, 0);
        record[5] = minor;
        record[12] = static_cast<BYTE>(word);
        record[13] = static_cast<BYTE>(word >> 8);
        return record;
    };
    // Nine bytes are enough for the check to go on, while the eight of "short information" are
    // treated like no answer. Byte 6 is the number of the string to ask for, here 3.
    Bytes info(9, 0);
    info[6] = 3;
    struct Case
    {
        const char* name;
        std::optional<Bytes> info, text, version;
        ProgrammerFirmware result;
    };
    // The columns are the answers to the three requests, with nullopt for a request that fails. A
    // missing or short answer allows the programmer; refusal needs a text that was read and names
    // something else, or a version that was read and is too old. "PROMMER V1" shows that more text
    // may follow the name, "narrow text" that one byte per character is not recognised.
    const Case cases[] = {
        {"no answer", std::nullopt, std::nullopt, std::nullopt, ProgrammerFirmware::Allowed},
        {"short information", Bytes(8, 0), wide("PROMMER"), version(0x10, 0x10), ProgrammerFirmware::Allowed},
        {"no string", info, std::nullopt, version(0, 0), ProgrammerFirmware::Allowed},
        {"another device", info, wide("PRINTER"), version(0x10, 0x10), ProgrammerFirmware::NotTheProgrammer},
        {"narrow text", info, Bytes{'P', 'R', 'O', 'M', 'M', 'E', 'R', 0}, version(0x10, 0x10),
         ProgrammerFirmware::NotTheProgrammer},
        {"old firmware", info, wide("PROMMER V1"), version(0x10, 0x0F), ProgrammerFirmware::TooOld},
        {"recent firmware", info, wide("PROMMER V1"), version(0x10, 0x10), ProgrammerFirmware::Allowed},
        {"no version", info, wide("PROMMER"), std::nullopt, ProgrammerFirmware::Allowed},
    };
    for (const Case& c : cases)
    {
        std::vector<DWORD> asked;
        // Plays the device. Requests are noted before they are answered, so failing ones count
        // too, and a code other than the two tested here gets the version record.
        const ProgrammerFirmware result = CheckProgrammerFirmware(
            [&](DWORD code, const Bytes& input) -> std::optional<Bytes>
            {
                asked.push_back(code);
                if (code == IOCTL_MCARDUSB_GET_INFO)
                    return c.info;
                if (code == IOCTL_MCARDUSB_GET_STRING)
                {
                    EXPECT_EQ(input, Bytes{3}) << c.name; // byte 6 of the information
                    return c.text;
                }
                return c.version;
            });
        EXPECT_EQ(result, c.result) << c.name;
        if (c.result == ProgrammerFirmware::NotTheProgrammer)
        {
            EXPECT_EQ(asked.size(), 2u) << c.name; // the version is not asked for
        }
    }
}

// Gives each test its own registry and a folder tree that takes the place of sysfs, the system
// folder and the user's runtime folder. The order of the members matters: the variables are built
// from `m_root`, and as destruction runs backwards, the modal runner and the variables are
// restored before the folder goes.
class CEpromDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These two ports are the two entries of the port list; parport1 is entry 1 and is stored
        // as LptNumber 2.
        std::filesystem::create_directories(m_root.Path() / "sys/class/parport/parport0");
        std::filesystem::create_directories(m_root.Path() / "sys/class/parport/parport1");
        std::filesystem::create_directories(m_root.Path() / "system/Drivers");
        const char* key = "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\MCDCENT";
        DvSP_RegCreateKey(key);
        DvSP_RegSetValue(key, "L2DRIVER", "mcard");
    }
    zeltest::ScopedRegistry m_registry;
    // The tray sockets are created below this folder through XDG_RUNTIME_DIR. The path of a local
    // socket must fit into 108 bytes on Linux, which a deeply nested base folder would exceed.
    zeltest::TempDir m_root{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv m_sysfs{"ZEL_SYSFS_ROOT", (m_root / "sys").string()};
    zeltest::ScopedEnv m_system{"ZEL_SYSTEM_DIR", (m_root / "system").string()};
    // No test creates this folder, so the results do not depend on the firmware tables of the
    // machine that runs them.
    zeltest::ScopedEnv m_tables{"ZEL_DMI_TABLES", (m_root / "no-tables").string()};
    zeltest::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_root.Path().string()};
    ModalScript m_script;
};

TEST_F(CEpromDlgTest, ChoosingTheSecondParallelPortInstallsTheExternalProgrammer)
{
    m_script.Then(
        [&](CDialog& d)
        {
            Screenshot(d.GetWidget(), "settings");
            auto* ports = qobject_cast<QComboBox*>(d.GetDlgItemWidget(1013));
            EXPECT_FALSE(ports->isEnabled());
            EXPECT_EQ(ports->count(), 2);
            // Asks whether the control would be seen if the dialog were, so the answer does not
            // depend on the dialog being on the screen.
            EXPECT_FALSE(d.GetDlgItemWidget(1019)->isVisibleTo(d.GetWidget()));
            // Clicks near the left edge, on the button's mark. Qt's radio buttons and check boxes
            // react only over their mark and label, and the middle of a wide one, where mouseClick
            // aims by default, can lie beyond both.
            QTest::mouseClick(d.GetDlgItemWidget(1005), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
            EXPECT_TRUE(ports->isEnabled());
            ports->setCurrentIndex(1);
            // setCurrentIndex does not send `activated`, which Qt reserves for a choice by the
            // user, so the test sends it itself.
            emit ports->activated(1);
            // A second opening while this one runs is refused: it brings this dialog forward,
            // and only when the dialog cannot be reached does it say so.
            d.GetWidget()->showMinimized();
            EXPECT_TRUE(d.GetWidget()->isMinimized());
            // The queue has no step left here, so if this call opened a second dialog instead of
            // refusing, the script would report it as unscripted.
            EXPECT_EQ(StartCpl(nullptr, 0), DvSP_ERR_ONE_INSTANCE_ACTIVE);
            EXPECT_TRUE(m_script.boxes.empty());
            // The dialog is brought forward from the event loop, which has to run meanwhile. The
            // wait ends as soon as the dialog is restored, and after 250 times 20 ms, 5 seconds,
            // at the latest.
            for (int i = 0; i < 250 && d.GetWidget()->isMinimized(); ++i)
                QTest::qWait(20);
            EXPECT_FALSE(d.GetWidget()->isMinimized());
            // Overwrites the window that the open dialog published, so the next StartCpl cannot
            // reach it and shows the one box that is checked after the run.
            DvSP_RegSetValue("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", "");
            EXPECT_EQ(StartCpl(nullptr, 0), DvSP_ERR_ONE_INSTANCE_ACTIVE);
            Screenshot(d.GetWidget(), "settings-external");
            // The click carries out the dialog's OK; the value returned after it is just the
            // result of the modal run.
            QTest::mouseClick(d.GetDlgItemWidget(IDOK), Qt::LeftButton);
            return IDOK;
        });
    EXPECT_EQ(StartCpl(nullptr, 0), 0);
    EXPECT_EQ(m_script.boxes, std::vector<std::string>{"The memory card settings are open already."});
    std::string text;
    EXPECT_EQ(DvSP_RegGetValue("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\MCDCENT", "L2DRIVER", &text), 0);
    DWORD port = 0;
    unsigned long type = 0, size = 4;
    DvSP_RegGetValueTyped("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\MCDCENT", "LptNumber", type,
                          reinterpret_cast<BYTE*>(&port), size);
    EXPECT_EQ(port, 2u);
    EXPECT_EQ(DvMCP_RegKeyExists("System\\CurrentControlSet\\Services\\mcard", KEY_READ), 1);
    DvSP_RegGetValue("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", &text);
    EXPECT_EQ(text, "");
}

TEST_F(CEpromDlgTest, TheNewerPlatformListsNoParallelPorts)
{
    const DvSP_PlatformVersion saved = DvSP_GetPlatformVersion();
    DvSP_PlatformVersion newer = saved;
    newer.dwMajorVersion = 6;
    DvSP_SetPlatformVersion(newer);
    m_script.Then(
        [&](CDialog& d)
        {
            // The two port folders from SetUp are there in this test too, so the empty list comes
            // from the platform version alone.
            EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItemWidget(1013))->count(), 0);
            return IDCANCEL;
        });
    StartCpl(nullptr, 0);
    DvSP_SetPlatformVersion(saved);
}

TEST_F(CEpromDlgTest, TheResourcesDialogShowsOffersAndClosesWithoutThem)
{
    const std::string ndi = "System\\CurrentControlSet\\Services\\mcard\\Ndi";
    // No offer at all: the mark is written and the dialog ends at once with 0.
    {
        CDialogResources resources(sLoadResString(50), "mcard");
        m_script.Then([](CDialog&) { return 0; });
        resources.DoModal();
        std::string mark;
        EXPECT_EQ(DvSP_RegGetValue(ndi.c_str(), "NoResources", &mark), 0);
        EXPECT_EQ(mark, "YES");
        EXPECT_EQ(resources.Caption(), "Properties - EPROM Driver for Dv 31, Dv 32, Dv 33");
    }
    // The key exists already, as the mark was written into it above. That earlier mark does not
    // keep the new offers from being shown.
    DvSP_RegSetValue(ndi.c_str(), "IRQConfig", "5,7,9");
    DvSP_RegSetValue(ndi.c_str(), "IOConfig", "0378-037F,0278-027F");
    CDialogResources resources(sLoadResString(50), "mcard");
    m_script.Then(
        [&](CDialog& d)
        {
            auto* interrupts = qobject_cast<QComboBox*>(d.GetDlgItemWidget(1040));
            EXPECT_EQ(interrupts->count(), 3);
            EXPECT_FALSE(interrupts->isEnabled());
            EXPECT_FALSE(d.GetDlgItemWidget(1041)->isEnabled());
            Screenshot(d.GetWidget(), "resources");
            return IDOK;
        });
    resources.DoModal();
}

TEST_F(CEpromDlgTest, TheResourcesDialogsHelpShowsItsOwnPage)
{
    std::vector<std::string> opened;
    ZelHelp::SetOpener(
        [&](const CString& path)
        {
            opened.emplace_back(path.GetString());
            return TRUE;
        });
    const std::string ndi = "System\\CurrentControlSet\\Services\\mcard\\Ndi";
    DvSP_RegCreateKey(ndi.c_str());
    DvSP_RegSetValue(ndi.c_str(), "IRQConfig", "5");
    // The "&" that marks a shortcut letter in the title is dropped from the caption.
    CDialogResources resources("&Title", "mcard");
    EXPECT_EQ(resources.Caption(), "Properties - Title");
    m_script.Then(
        [&](CDialog& d)
        {
            QTest::mouseClick(d.GetDlgItemWidget(9), Qt::LeftButton);
            return IDOK;
        });
    resources.DoModal();
    // Taken away before the ASSERT below, which leaves the test on failure: the opener refers to
    // the local `opened`.
    ZelHelp::SetOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/help/CardprogB/resources.html")) << opened[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0])) << opened[0];
}

// Each opening loads the language library and frees it when the dialog has ended, so the
// next opening takes the language chosen meanwhile.
TEST_F(CEpromDlgTest, EachOpeningLoadsTheLanguageLibraryAndFreesItAtTheEnd)
{
    std::filesystem::copy_file(ZEL_TEST_LANGUAGE_LIBRARY, m_root / "system" / "CardprogB.so");
    // The application object is shared by the tests, so a library may still be loaded from an
    // earlier one. Starting from null proves that the handle seen during the dialog comes from
    // this opening.
    TheCardprogApp().FreeLanguageLibrary();
    ASSERT_EQ(TheCardprogApp().m_hiResourceDLL, nullptr);
    void* during = nullptr;
    m_script.Then(
        [&](CDialog&)
        {
            // Kept for the comparison with null only: the library is unloaded when the dialog has
            // ended, and the handle is no longer valid then.
            during = TheCardprogApp().m_hiResourceDLL;
            return IDCANCEL;
        });
    EXPECT_EQ(StartCpl(nullptr, 0), 0);
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(TheCardprogApp().m_hiResourceDLL, nullptr);
}

// The watchdog saw the programmer arrive and opened the applet: the dialog takes the event
// unseen and switches to USB without asking, since the user accepted it before.
TEST_F(CEpromDlgTest, AnArrivalReportedByTheWatchdogSwitchesToUsb)
{
    // With this file and the registry entries below, "USB" becomes the last entry of the port
    // list; the first dialog test, without them, sees just the two parallel ports.
    zeltest::WriteFileBytes(m_root / "system" / "Drivers" / "usbprogk.SYS", "driver");
    for (const char* device : {"*_/MCARDUSBMCK", "*_/MCARDUSBMMC"})
        DvSP_RegCreateKey((std::string("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\") + device).c_str());
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE\\DvMCP");
    // The news of the arrival, left for the dialog to find. The dialog removes the value once it
    // has taken it, which is checked at the end.
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "USBCTL", "1");
    // The setting the user accepted before. It makes the question unnecessary, and the same 4 is
    // expected in EpSetting after the switch.
    const DWORD accepted = 4;
    DvSP_RegSetValueTyped("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "SetbefUSB", REG_DWORD,
                          reinterpret_cast<const BYTE*>(&accepted), 4);
    // Holding the watchdog's single-instance lock makes the watchdog count as running, without
    // starting the program.
    ZelSingleInstance watchdog("_Qn_EPR_USB_EXE_MUTEX_");
    ASSERT_TRUE(watchdog.Acquire());
    m_script.Then(
        [&](CDialog& d)
        {
            auto* usb = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(1025));
            EXPECT_TRUE(usb->isChecked());
            auto* ports = qobject_cast<QComboBox*>(d.GetDlgItemWidget(1013));
            EXPECT_EQ(ports->itemText(ports->count() - 1), QStringLiteral("USB"));
            // The event timer and the posted control message run in the event loop; the
            // dialog leaves the screen meanwhile.
            for (int i = 0; i < 50 && !d.GetWidget()->testAttribute(Qt::WA_DontShowOnScreen); ++i)
                QTest::qWait(20);
            EXPECT_TRUE(d.GetWidget()->testAttribute(Qt::WA_DontShowOnScreen));
            QTest::qWait(50);
            return IDOK;
        });
    EXPECT_EQ(StartCpl(nullptr, 0), 0);
    EXPECT_TRUE(m_script.boxes.empty());
    std::string text = "<none>";
    EXPECT_NE(DvSP_RegGetValue("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "USBCTL", &text), 0);
    DWORD setting = 0;
    unsigned long type = 0, size = 4;
    DvSP_RegGetValueTyped("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "EpSetting", type, reinterpret_cast<BYTE*>(&setting),
                          size);
    EXPECT_EQ(setting, 4u);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\*_/MCARDUSBMCK", KEY_READ), 1);
    EXPECT_EQ(DvMCP_RegKeyExists("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\*_/MCARDUSBMMC", KEY_READ), 1);
}

// The USB check box steers the watchdog over its window: the one that opened the dialog
// stops (2) and starts (1) watching; one that runs on its own ends (3) or starts (1). This
// test process listens as the watchdog's window.
TEST_F(CEpromDlgTest, TheUsbCheckBoxTellsTheWatchdogThatOpenedTheDialogOrTheOneThatRuns)
{
    zeltest::WriteFileBytes(m_root / "system" / "Drivers" / "usbprogk.SYS", "driver");
    for (const char* device : {"*_/MCARDUSBMCK", "*_/MCARDUSBMMC"})
        DvSP_RegCreateKey((std::string("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices\\") + device).c_str());
    ZelSingleInstance lock("_Qn_EPR_USB_EXE_MUTEX_");
    ASSERT_TRUE(lock.Acquire());
    // A process has one listening end at a time, so the test takes it before the dialog opens.
    TrayEndpoint watchdog;
    ASSERT_TRUE(watchdog.Listen());
    char published[32];
    // The window is published as hexadecimal text of the process id: 4660 would become "0x1234".
    std::snprintf(published, sizeof(published), "0x%lx", TrayOwnWindow());
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE\\DvMCP");
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "USBHWND", published);

    const auto toggleTwice = [&](CDialog& d)
    {
        auto* usb = qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(1025));
        // The box starts checked, so the first click switches USB off and the second on again; the
        // order of the expected codes rests on that.
        EXPECT_TRUE(usb->isChecked());
        QTest::mouseClick(usb, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        QTest::mouseClick(usb, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        return IDCANCEL;
    };
    // Receive hands over what is waiting and thereby empties the channel, so each comparison sees
    // only the messages of the run before it.
    const auto codes = [&]
    {
        std::vector<WPARAM> heard;
        for (const TrayMessage& message : watchdog.Receive())
        {
            EXPECT_EQ(message.message, WM_TRAY_CONTROL);
            heard.push_back(message.code);
        }
        return heard;
    };
    const unsigned long self = TrayOwnWindow();
    m_script.Then(toggleTwice);
    // The handle given to StartCpl names the same window as USBHWND, which tells the dialog that
    // the watchdog opened it; the second run passes null and gets the codes for a watchdog that
    // runs on its own.
    StartCpl(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(self)), 0);
    EXPECT_EQ(codes(), (std::vector<WPARAM>{2, 1}));
    m_script.Then(toggleTwice);
    StartCpl(nullptr, 0);
    EXPECT_EQ(codes(), (std::vector<WPARAM>{3, 1}));
}

// A flash-file driver left from before (this system has no drive letters for it) makes OK
// need a restart: Yes to the question restarts the computer through the session manager, or
// says why it was not restarted.
TEST_F(CEpromDlgTest, YesToTheRestartQuestionRestartsTheComputerOrSaysWhyNot)
{
    zeltest::TempDir bin;
    const std::string script = (bin / "systemctl").string();
    const std::string noted = (bin / "noted").string();
    DvSP_RegCreateKey(kRestartKey);
    // This must succeed before any dialog opens: the value names the script as the restart
    // program, and without it a Yes could reach the real systemctl and restart the machine that
    // runs the tests.
    ASSERT_EQ(DvSP_RegSetValue(kRestartKey, kRestartProgram, script), 0);
    const std::string question =
        "You must restart your computer before the new setting will take effect.\n\nDo you want to "
        "restart your computer now?";
    // The script's exit code: 0 for a restart that was accepted, 1 for one that failed.
    for (const int answer : {0, 1})
    {
        {
            // The inner block closes the file, so the script is completely written before it is
            // run. It notes its arguments and ends with this round's code.
            std::ofstream out(script);
            out << "#!/bin/sh\necho \"$@\" > '" << noted << "'\nexit " << answer << "\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // Removes the note of the round before, so the one read below can only come from this
        // round.
        std::filesystem::remove(noted);
        const char* flash = "System\\CurrentControlSet\\Services\\flashk\\Parameters";
        // Written anew in each round, so the second OK needs a restart as well, whatever the first
        // one did to the key.
        DvSP_RegCreateKey(flash);
        DvSP_RegSetValue(flash, "DriveLetter", "E:");
        m_script.boxes.clear();
        m_script.helpContexts.clear();
        m_script.yesNo = IDYES;
        m_script.Then(
            [&](CDialog& d)
            {
                QTest::mouseClick(d.GetDlgItemWidget(IDOK), Qt::LeftButton);
                return IDOK;
            });
        // The 1 reports that a restart is needed. It is the same whether the restart worked,
        // failed or was declined.
        EXPECT_EQ(StartCpl(nullptr, 0), 1) << answer;
        // The script was called with the single argument "reboot"; the line break comes from echo.
        EXPECT_EQ(zeltest::ReadFileBytes(noted), "reboot\n") << answer;
        const std::vector<std::string> expected =
            answer == 0
                ? std::vector<std::string>{question}
                : std::vector<std::string>{question, "The computer was not restarted (systemctl reboot answered "
                                                     "1). Restart it yourself before you use the new setting."};
        EXPECT_EQ(m_script.boxes, expected) << answer;
        // Every box of the dialog has the dialog's help topic; the host's have none again.
        EXPECT_EQ(m_script.helpContexts, std::vector<DWORD>(expected.size(), 0x20065)) << answer;
        EXPECT_EQ(ZelGetMessageBoxHelpContext(), 0u);
    }
    // No to the question: nothing is restarted.
    DvSP_RegCreateKey("System\\CurrentControlSet\\Services\\flashk\\Parameters");
    // The last round left a note, which has to go first: its absence at the end then proves that
    // No started nothing.
    std::filesystem::remove(noted);
    m_script.boxes.clear();
    m_script.yesNo = IDNO;
    m_script.Then(
        [&](CDialog& d)
        {
            QTest::mouseClick(d.GetDlgItemWidget(IDOK), Qt::LeftButton);
            return IDOK;
        });
    EXPECT_EQ(StartCpl(nullptr, 0), 1);
    EXPECT_EQ(m_script.boxes, std::vector<std::string>{question});
    EXPECT_FALSE(std::filesystem::exists(noted));
}

TEST_F(CEpromDlgTest, HelpShowsTheDialogsPageOfTheAppletsBook)
{
    std::vector<std::string> opened;
    ZelHelp::SetOpener(
        [&](const CString& path)
        {
            opened.emplace_back(path.GetString());
            return TRUE;
        });
    // The help file's name lives in the shared application object and is changed below, so it is
    // kept and put back for the tests that follow.
    const std::string saved = TheCardprogApp().m_sHelpFile;
    m_script.Then(
        [&](CDialog& d)
        {
            QTest::mouseClick(d.GetDlgItemWidget(57670), Qt::LeftButton);
            return IDCANCEL;
        });
    StartCpl(nullptr, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/help/CardprogB/eprom-sheet.html")) << opened[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0])) << opened[0];

    // The book of the help file's language, else the English one; another topic and the
    // command that closes help show the contents.
    struct Case
    {
        const char* helpFile;
        DWORD data;
        UINT command;
        const char* page;
    };
    // CardprogA leads to the English page, as the help for that language has no book here. The
    // name with "../../" leads to the same page as the plain one, so folders in the name do not
    // change where the book is looked for.
    for (const Case& c : {Case{"CardprogB.CHM", 0x20066, 1, "/help/CardprogB/eprom-sheet.html"},
                          Case{"CardprogA.CHM", 0x20066, 1, "/help/CardprogB/eprom-sheet.html"},
                          Case{"../../CardprogB.CHM", 0x20066, 1, "/help/CardprogB/eprom-sheet.html"},
                          Case{"CardprogB.CHM", 0x20001, 1, "/help/CardprogB/index.html"},
                          Case{"CardprogB.CHM", 0x20066, 2, "/help/CardprogB/index.html"}})
    {
        TheCardprogApp().m_sHelpFile = c.helpFile;
        // Emptied for each case, so the count of 1 below stands for this call alone.
        opened.clear();
        EXPECT_TRUE(CEpromDlg::WinHelp(c.data, c.command)) << c.helpFile;
        ASSERT_EQ(opened.size(), 1u) << c.helpFile;
        EXPECT_TRUE(opened[0].ends_with(c.page)) << c.helpFile << " " << opened[0];
    }
    TheCardprogApp().m_sHelpFile = saved;
    ZelHelp::SetOpener(nullptr);
}

} // namespace
