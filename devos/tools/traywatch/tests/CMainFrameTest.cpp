// The tray watchdog's logic: options, icons, and what it does when the programmer comes and
// goes.
#include <traywatch/CMainFrame.h>

#include <cardprog/CardprogLibrary.h>
#include <traywatch/UeventWatch.h>

#include <registry/Registry.h>
#include <trace/TraceClient.h>
#include <win/DebugOutput.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{

// Stands in for the tray, the windows and the device notification service. Calls that act are
// appended to lists or counted, and calls that ask are answered from plain fields a test sets
// beforehand, so the tests check CMainFrame through the order and content of what it asked for. No
// timer runs and no posted message is delivered: a test plays those parts itself by calling
// OnTimer or OnMyDevNotify.
class FakeHost final : public ITrayHost
{
public:
    // The list keeps the whole history, repeats included, while the flag tells the present state.
    // RemoveIcon leaves the history alone, so a test can still look at the icons shown before a
    // removal.
    void ShowIcon(UINT icon) override
    {
        icons.push_back(icon);
        visible = true;
    }
    void RemoveIcon() override { visible = false; }
    bool IsIconVisible() const override { return visible; }
    void Beep() override { ++beeps; }
    // The interval is dropped. A blink advances only when a test calls OnTimer with the recorded
    // number.
    void StartTimer(UINT id, UINT) override { timers.push_back(id); }
    void StopTimer(UINT id) override { stopped.push_back(id); }
    // Posting succeeds for any window, even one that IsWindow would deny, so a wrong target shows
    // up in the recorded posts rather than as a failed call.
    bool PostToWindow(unsigned long window, UINT message, WPARAM wParam) override
    {
        posts.push_back({window, message, wParam});
        return true;
    }
    // With liveWindow at its default 0, every nonzero window counts as gone, which is the state of
    // no settings dialog being open.
    bool IsWindow(unsigned long window) const override { return window == liveWindow; }
    // The callback runs inside the call, as events do that reach the watchdog while the applet is
    // open. Returning from here means the applet has closed.
    bool OpenApplet() override
    {
        ++applets;
        if (duringApplet)
            duringApplet();
        return true;
    }
    // Only the flag falls. The CMainFrame object stays usable, so a test can go on to inspect it
    // after the watchdog has ended.
    void CloseFrame() override { frame = false; }
    bool FrameExists() const override { return frame; }
    bool ProgrammerAttached() override { return attached; }
    bool NdisLockHeld() const override { return ndisLock; }
    // A fixed number that the tests find again in two places: as the text "0x1f2e" in the registry
    // value USBHWND, and as the target of messages the frame posts to itself.
    unsigned long OwnWindow() const override { return 0x1f2e; }
    // Shares the list with PostToWindow and is told apart by the window number. The message is
    // recorded even when the frame is closed, though the result is then false.
    bool PostToOwnWindow(UINT message, WPARAM wParam) override
    {
        posts.push_back({OwnWindow(), message, wParam});
        return frame;
    }
    // The class is noted before the outcome is decided, so it is recorded for a refused
    // registration too. The handle is the address of a member, which no other host object shares.
    void* RegisterDeviceNotification(const GUID& interfaceClass) override
    {
        registeredClass = interfaceClass;
        return registrationWorks ? &notification : nullptr;
    }
    // Records the handle before judging it, so a null or foreign handle would be seen in the list
    // as well as in the result.
    bool UnregisterDeviceNotification(void* handle) override
    {
        unregistered.push_back(handle);
        return handle == &notification;
    }
    bool IsAdministrator() const override { return false; }

    struct Post
    {
        unsigned long window;
        UINT message;
        WPARAM wParam;
        // Lets whole lists of posts be compared in one expectation, which checks their order and
        // number along with their content.
        bool operator==(const Post&) const = default;
    };
    std::vector<UINT> icons;
    std::vector<UINT> timers;
    std::vector<UINT> stopped;
    std::vector<Post> posts;
    bool visible = false;
    int beeps = 0;
    int applets = 0;
    std::function<void()> duringApplet;
    bool frame = true;
    bool attached = false;
    bool ndisLock = false;
    unsigned long liveWindow = 0;
    bool registrationWorks = true;
    int notification = 0;
    GUID registeredClass{};
    std::vector<void*> unregistered;
};

// Chooses the programmer when given 4: the icon tests expect the "chosen" icons after that and the
// "not selected" ones while the value is missing. The key is created if need be, so no earlier
// step is required.
void SetEpSetting(DWORD setting)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\DvMCP", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExA(key, "EpSetting", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&setting), 4);
    RegCloseKey(key);
}

std::string Value(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\DvMCP", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<none>";
    char data[64] = {};
    DWORD size = sizeof(data) - 1;
    const LONG r = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? data : "<none>";
}

TEST(TraywatchOptionsTest, OptionsAreReadWhateverTheirFirstCharacter)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool tray, close, help;
        const char* app;
    };
    // The rows also fix that letter case does not matter and that "ti0" asks for the icon just as
    // "ti1" does, while "tix" does not. In the "-close" row the tray flag stays false although
    // "-ti1" follows.
    const Case cases[] = {
        {{}, false, false, false, ""},
        {{"-App=Verrick"}, false, false, false, "Verrick"},
        {{"-ti1", "-LangExt=A"}, true, false, false, ""},
        {{"/TI0"}, true, false, false, ""},
        {{"xti1"}, true, false, false, ""},
        {{"-close", "-ti1"}, false, true, false, ""}, // nothing after -close is looked at
        {{"-h"}, false, false, true, ""},
        {{"-tix"}, false, false, false, ""},
    };
    for (const Case& c : cases)
    {
        const TraywatchOptions o = ParseTraywatchCommandLine(c.arguments);
        EXPECT_EQ(o.trayIcon, c.tray);
        EXPECT_EQ(o.close, c.close);
        EXPECT_EQ(o.help, c.help);
        EXPECT_EQ(o.app, c.app);
    }
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the usage text and leaves the rest free.
    EXPECT_EQ(TraywatchUsage().rfind("Usage: traywatch [-ti1][-close][-App=<..>][-LangExt=<..>]", 0), 0u);
}

TEST(TraywatchLibraryTest, LibrariesLoadFromTheWatchdogsFolderByNameOnly)
{
    for (const char* name :
         {"Cardprog.cpl", "../lib/libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6", "sub\\x.so", "", "libc.so.6"})
    {
        // Starts as a non-null value so that the check below proves the loader cleared it on
        // failure, rather than finding it null from the beginning.
        void* handle = reinterpret_cast<void*>(1);
        EXPECT_EQ(DvMSP_DllLoad(name, &handle), 8102) << name;
        EXPECT_EQ(handle, nullptr) << name;
    }
    // A missing name and a missing place for the handle must give the same error code, without
    // anything being written.
    EXPECT_EQ(DvMSP_DllLoad(nullptr, nullptr), 8102);
}

TEST(TraywatchLanguageTest, TheOptionsChooseTheLanguage)
{
    // The registry and all three locale variables are pinned for this test, because the first
    // result is the fallback and would otherwise depend on the machine's own language.
    zeltest::ScopedRegistry registry;
    zeltest::ScopedEnv lang("LANG", "C");
    zeltest::ScopedEnv all("LC_ALL", "");
    zeltest::ScopedEnv messages("LC_MESSAGES", "");
    std::string language, extension;
    DvMSP_GetLanguage({}, &language, &extension);
    EXPECT_EQ(language, "ENGLISH");
    EXPECT_EQ(extension, "ENGLISH");

    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\DvSP\\WinLangConvert", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    // The sizes count the terminating zero: 2 for "A", 3 for "AB". The first value maps DE to
    // extension A, the second lists the one-letter extensions that are accepted, here A and B.
    RegSetValueExA(key, "DE", 0, REG_SZ, reinterpret_cast<const BYTE*>("A"), 2);
    RegSetValueExA(key, "SupportedLangExtensions", 0, REG_SZ, reinterpret_cast<const BYTE*>("AB"), 3);
    RegCloseKey(key);
    TraywatchOptions options;
    // DEUTSCH leads to the value DE, and that to extension A.
    options.winLang = "DEUTSCH";
    DvMSP_GetLanguage(options, &language, &extension);
    EXPECT_EQ(extension, "A");
    options.langExt = "E"; // not supported: passed over
    DvMSP_GetLanguage(options, &language, &extension);
    EXPECT_EQ(extension, "A");
    // B is in the list "AB", so it wins over the A that the language would give. The language then
    // comes back empty: an accepted extension replaces it.
    options.langExt = "B";
    DvMSP_GetLanguage(options, &language, &extension);
    EXPECT_EQ(language, "");
    EXPECT_EQ(extension, "B");
}

// The order of the members matters. The frame is built on the host, so the host must come first,
// and the scoped registry encloses both, being set up before them and taken down after them.
class CMainFrameTest : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
    FakeHost m_host;
    CMainFrame m_frame{m_host};
};

TEST_F(CMainFrameTest, TheSteadyIconTellsAttachmentAndChoice)
{
    // The first argument is whether the programmer is attached, the second whether it is the
    // chosen device.
    EXPECT_EQ(CMainFrame::SteadyIcon(true, true), IDI_PROMMER_ACTIVE);
    EXPECT_EQ(CMainFrame::SteadyIcon(true, false), IDI_PROMMER_NOT_SELECTED);
    EXPECT_EQ(CMainFrame::SteadyIcon(false, true), IDI_PROMMER_MISSING);
    EXPECT_EQ(CMainFrame::SteadyIcon(false, false), IDI_WATCH);
    // Code 4 with an unreadable setting counts as not chosen; a resume re-detects.
    m_frame.OnTrayControl(1);
    m_host.attached = true;
    m_frame.OnPowerEvent(7);
    EXPECT_EQ(m_host.icons.back(), IDI_PROMMER_NOT_SELECTED);
    SetEpSetting(4);
    m_host.attached = false;
    m_frame.OnPowerEvent(18);
    EXPECT_EQ(m_host.icons.back(), IDI_PROMMER_MISSING);
    m_frame.OnPowerEvent(4); // suspending: traced only
    // Three icons in all: one from code 1 and one from each of the power events 7 and 18. Event 4
    // added none.
    EXPECT_EQ(m_host.icons.size(), 3u);
    // A removed icon is not brought back by code 4.
    m_frame.OnTrayControl(2);
    m_frame.OnTrayControl(4);
    EXPECT_FALSE(m_host.visible);
}

TEST_F(CMainFrameTest, AnArrivalWithTheSettingsOpenIsPostedThereAndBlinks)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    // The settings dialog's window is found through this decimal text, 4242, and the host is told
    // that a window of that number lives. The size 5 is four digits and the zero.
    RegSetValueExA(key, "DvMCP_DlgOnlyInstance", 0, REG_SZ, reinterpret_cast<const BYTE*>("4242"), 5);
    RegCloseKey(key);
    m_host.liveWindow = 4242;
    m_frame.NotifyAdd();
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_EQ(Value("USBCTL"), "1");
    EXPECT_EQ(m_host.posts, (std::vector<FakeHost::Post>{{4242, WM_CPL_CONTROL, TRI_SET_ICON}}));
    EXPECT_EQ(m_host.icons, std::vector<UINT>{IDI_ADD_BLINK});
    // The member holds the number of the running blink timer, and 0 when none runs.
    EXPECT_EQ(m_frame.m_nTimer, 5u);
    EXPECT_EQ(m_host.applets, 0);
    // The blink alternates with the watch icon until the applet sends any control code.
    m_frame.OnTimer(5);
    m_frame.OnTimer(5);
    EXPECT_EQ(m_host.icons, (std::vector<UINT>{IDI_ADD_BLINK, IDI_WATCH, IDI_ADD_BLINK}));
    m_frame.OnTrayControl(4);
    EXPECT_EQ(m_frame.m_nTimer, 0u);
    EXPECT_EQ(m_host.stopped, std::vector<UINT>{5});
}

TEST_F(CMainFrameTest, WithoutTheSettingsTheAppletIsOpenedUnlessReadOnly)
{
    for (const bool readOnly : {false, true})
    {
        // Each pass needs a host of its own, since icons and applet counts add up over a host's
        // life. The registry is still the fixture's.
        FakeHost host;
        CMainFrame frame(host);
        frame.m_bReadOnly = readOnly;
        SetEpSetting(4);
        frame.NotifyAdd();
        EXPECT_EQ(host.applets, readOnly ? 0 : 1);
        EXPECT_EQ(host.icons.front(), IDI_ADD_BLINK);
        // The host still says that nothing is attached, yet the icon is the one for an attached,
        // chosen programmer: after an arrival the frame goes by the news, not by a new look at the
        // device.
        EXPECT_EQ(host.icons.back(), IDI_PROMMER_ACTIVE);
        EXPECT_EQ(frame.m_nTimer, 0u);
    }
}

TEST_F(CMainFrameTest, ARemovalWithoutASettingOnlyBeeps)
{
    // No EpSetting exists yet, so the news is still written as USBCTL 2, but there is no choice to
    // change and neither icon nor applet follows.
    m_frame.NotifyRemove();
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_EQ(Value("USBCTL"), "2");
    EXPECT_TRUE(m_host.icons.empty());
    EXPECT_EQ(m_host.applets, 0);

    SetEpSetting(4);
    m_frame.NotifyRemove();
    // The blink gives way to the steady icon within the same call, because the applet has already
    // returned by then.
    EXPECT_EQ(m_host.icons, (std::vector<UINT>{IDI_REMOVE_BLINK, IDI_PROMMER_MISSING}));
    EXPECT_EQ(m_host.applets, 1);
}

// Each routine traces its entry at the level of a function start and its result at the
// level of a function end, under the watchdog's module tags.
TEST_F(CMainFrameTest, TheRoutinesTraceTheirEntryAndResult)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // The trace settings have to stand in the registry before trc_init is called.
    for (const auto& [name, value] : {std::pair{"Level", "0xff"}, std::pair{"Output", "Dbg"}, {"Format", "short"}})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(key);
    std::vector<std::string> lines;
    const ZelDebugOutputHook previous = ZelSetDebugOutputHook([&](const char* text) { lines.emplace_back(text); });
    trc_init(nullptr);
    m_frame.NotifyRemove(); // EpSetting cannot be read: the icon stays
    m_frame.CalcIcon();
    m_frame.OnPowerEvent(4);
    trc_close();
    // The hook writes into a local vector by reference, so the former hook must be back before the
    // test ends.
    ZelSetDebugOutputHook(previous);
    // The tag and module are matched with a space on either side, so that " FA MCP " is found as
    // separate words. Both parts must be in the same line. FA marks an entry, FE a result.
    const auto traced = [&](const std::string& tag, const std::string& module, const std::string& function)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) {
                               return line.find(" " + tag + " " + module + " ") != std::string::npos &&
                                      line.find(function) != std::string::npos;
                           });
    };
    EXPECT_TRUE(traced("FA", "MCP", "NotifyRemove: ")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(traced("FE", "MCP", "NotifyRemove: "));
    EXPECT_TRUE(traced("FA", "MCP", "CalcIcon: "));
    EXPECT_TRUE(traced("FE", "MCP", "CalcIcon: "));
    // The test does not call OnTrayControl itself, so this line shows that one of the three calls
    // above goes through it.
    EXPECT_TRUE(traced("FA", "MCP", "OnTrayControl: "));
    EXPECT_TRUE(traced("FA", "MCP", "OnPowerEvent: "));
}

TEST_F(CMainFrameTest, ControlCodesSteerTheIconAndTheEnd)
{
    m_frame.OnTrayControl(1);
    EXPECT_TRUE(m_host.visible);
    EXPECT_EQ(Value("USBNOTIFY"), "YES");
    m_frame.OnTrayControl(2);
    EXPECT_FALSE(m_host.visible);
    EXPECT_EQ(Value("USBNOTIFY"), "NO");
    // With no applet open, code 2 takes the icon away but leaves the watchdog running. The last
    // part of this test shows the other case.
    EXPECT_TRUE(m_host.frame);
    m_frame.OnTrayControl(TRI_SUSPEND);
    EXPECT_FALSE(m_host.frame);

    // While the other component's lock is held, opening does nothing.
    {
        FakeHost locked;
        CMainFrame frame(locked);
        locked.ndisLock = true;
        EXPECT_FALSE(frame.OnUpdateCplOpen());
        frame.OnCplOpen();
        EXPECT_EQ(locked.applets, 0);
    }
    // The icon removed while the applet is open: the watchdog ends only when it returns.
    {
        FakeHost open;
        CMainFrame running(open);
        running.InitIcon();
        open.duringApplet = [&running, &open]
        {
            // The frame must outlive this call, since OnCplOpen is still on the stack and uses it
            // after the applet returns.
            running.OnIconRemove();
            EXPECT_TRUE(open.frame);
        };
        running.OnCplOpen();
        EXPECT_FALSE(open.frame);
    }
    // An applet that took the icon away (code 2) ends the watchdog when it returns.
    FakeHost host;
    CMainFrame frame(host);
    frame.OnTrayControl(1);
    // The code arrives while OnCplOpen waits, so the end of the watchdog is decided on return,
    // when the icon is found gone.
    host.duringApplet = [&frame] { frame.OnTrayControl(2); };
    frame.OnCplOpen();
    EXPECT_FALSE(host.frame);
    EXPECT_FALSE(host.visible);
}

TEST_F(CMainFrameTest, CodeOneRegistersForTheProgrammerAndCodeTwoUnregisters)
{
    m_frame.m_bReadOnly = true; // the services key is writable here: the user may change drivers
    m_frame.OnTrayControl(1);
    EXPECT_EQ(m_host.icons, std::vector<UINT>{IDI_WATCH});
    EXPECT_EQ(m_frame.m_hDevNotify, &m_host.notification);
    EXPECT_TRUE(m_host.registeredClass == kProgrammerInterfaceClass);
    // Code 1 works out the read-only state afresh, overwriting what the test had set.
    EXPECT_FALSE(m_frame.m_bReadOnly);
    EXPECT_EQ(Value("USBHWND"), "0x1f2e");
    EXPECT_EQ(Value("USBNOTIFY"), "YES");

    m_frame.OnTrayControl(2);
    EXPECT_EQ(m_host.unregistered, std::vector<void*>{&m_host.notification});
    EXPECT_EQ(m_frame.m_hDevNotify, nullptr);
    EXPECT_EQ(Value("USBHWND"), "<none>");
    EXPECT_EQ(Value("USBNOTIFY"), "NO");
    // A second code 2 has nothing left to unregister.
    m_frame.OnTrayControl(2);
    // The handle was cleared by the first code 2, which is what keeps it from being given back
    // twice.
    EXPECT_EQ(m_host.unregistered.size(), 1u);

    m_host.registrationWorks = false;
    m_frame.OnTrayControl(1);
    EXPECT_EQ(m_frame.m_hDevNotify, nullptr);
    EXPECT_EQ(Value("USBNOTIFY"), "NO");
    // The window is published even when the registration fails. Only USBNOTIFY tells whether
    // device news can be expected.
    EXPECT_EQ(Value("USBHWND"), "0x1f2e");
}

TEST_F(CMainFrameTest, TheProgrammersInterfaceEventsAnnounceItsArrivalAndRemoval)
{
    DevInterfaceRecord programmer;
    programmer.dbcc_classguid = kProgrammerInterfaceClass;
    DevInterfaceRecord other;
    other.dbcc_classguid = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // Carries the programmer's class but another device type, so it must be turned down for its
    // type alone.
    DevInterfaceRecord handle = programmer;
    handle.dbcc_devicetype = 6;
    m_frame.m_bReadOnly = true; // no applet opens

    // Without the icon nothing is looked at.
    EXPECT_EQ(m_frame.OnDeviceChange(DBT_DEVICEARRIVAL, &programmer), FALSE);
    EXPECT_EQ(m_host.beeps, 0);

    m_frame.InitIcon();
    for (const UINT event : {DBT_DEVNODES_CHANGED, DBT_DEVICEREMOVEPENDING, DBT_DEVICEQUERYREMOVEFAILED})
        EXPECT_EQ(m_frame.OnDeviceChange(event, &programmer), TRUE);
    // A foreign class, a foreign type and a missing record are each answered with TRUE but cause
    // no beep, unlike the FALSE given while there is no icon.
    EXPECT_EQ(m_frame.OnDeviceChange(DBT_DEVICEARRIVAL, &other), TRUE);
    EXPECT_EQ(m_frame.OnDeviceChange(DBT_DEVICEARRIVAL, &handle), TRUE);
    EXPECT_EQ(m_frame.OnDeviceChange(DBT_DEVICEARRIVAL, nullptr), TRUE);
    EXPECT_EQ(m_host.beeps, 0);

    // Older platform: handled at once.
    EXPECT_EQ(m_frame.OnDeviceChange(DBT_DEVICEARRIVAL, &programmer), TRUE);
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_EQ(Value("USBCTL"), "1");
    EXPECT_TRUE(m_frame.m_bEprConn);
    EXPECT_EQ(m_host.icons.back(), IDI_PROMMER_NOT_SELECTED); // read-only: at once
    EXPECT_TRUE(m_host.posts.empty());

    // Newer platform: handed to the own window, handled when that message comes.
    const DvSP_PlatformVersion saved = DvSP_GetPlatformVersion();
    DvSP_PlatformVersion newer = saved;
    newer.dwMajorVersion = 6;
    DvSP_SetPlatformVersion(newer);
    EXPECT_EQ(m_frame.OnDeviceChange(DBT_DEVICEREMOVECOMPLETE, &programmer), TRUE);
    DvSP_SetPlatformVersion(saved);
    // The 2 in the message stands for a removal and is the number OnMyDevNotify takes below; 1
    // stands for an arrival. The beep count remains 1, which shows that nothing was handled yet.
    EXPECT_EQ(m_host.posts, (std::vector<FakeHost::Post>{{0x1f2e, WM_MY_DEV_NOTIFY, 2}}));
    EXPECT_EQ(m_host.beeps, 1);
    SetEpSetting(4);
    m_frame.OnMyDevNotify(2);
    EXPECT_EQ(m_host.beeps, 2);
    EXPECT_FALSE(m_frame.m_bEprConn);
    EXPECT_EQ(Value("USBCTL"), "2");
    EXPECT_EQ(m_host.icons.back(), IDI_PROMMER_MISSING);
    m_frame.OnMyDevNotify(1);
    EXPECT_TRUE(m_frame.m_bEprConn);
    EXPECT_EQ(m_host.icons.back(), IDI_PROMMER_ACTIVE);
}

TEST(TraywatchUeventTest, TheProgrammersDriverBindingIsItsInterfaceArrival)
{
    // Builds a message in the kernel's form, with a zero byte after every field, the last one
    // included.
    auto uevent = [](std::initializer_list<const char*> fields)
    {
        std::string buffer;
        for (const char* field : fields)
            buffer.append(field).push_back('\0');
        return buffer;
    };
    struct Case
    {
        // Holds zero bytes inside, so it has to be passed on with its size; read as a C string it
        // would end after the first field.
        std::string message;
        int event; // 0: nothing
    };
    // Differs on purpose from the path in the first line of the messages, so the name check below
    // shows that the record takes its name from DEVPATH.
    const char* path = "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";
    // The cut-off row gives its length because its literal contains zeros. The first three fields
    // take 8, 12 and 14 bytes, 34 together, so 48 bytes end after "DEVTYPE=usb_in", with no
    // closing zero.
    const Case cases[] = {
        {uevent({"bind@/devices/x/1-2:1.0", "ACTION=bind", path, "SUBSYSTEM=usb", "DEVTYPE=usb_interface",
                 "PRODUCT=7a3c/2/100", "SEQNUM=1"}),
         DBT_DEVICEARRIVAL},
        {uevent({"unbind@/devices/x/1-2:1.0", "ACTION=unbind", path, "SUBSYSTEM=usb", "DEVTYPE=usb_interface",
                 "PRODUCT=7a3c/2/100"}),
         DBT_DEVICEREMOVECOMPLETE},
        // The device itself, before its driver binds, and its other actions.
        {uevent({"add@/devices/x/1-2", "ACTION=add", "SUBSYSTEM=usb", "DEVTYPE=usb_device", "PRODUCT=7a3c/2/100"}), 0},
        {uevent(
             {"add@/devices/x/1-2:1.0", "ACTION=add", "SUBSYSTEM=usb", "DEVTYPE=usb_interface", "PRODUCT=7a3c/2/100"}),
         0},
        // Another device, and a product whose number only begins like the programmer's.
        {uevent({"bind@/devices/x/1-3:1.0", "ACTION=bind", "SUBSYSTEM=usb", "DEVTYPE=usb_interface",
                 "PRODUCT=46d/c52b/1211"}),
         0},
        {uevent({"bind@/devices/x/1-3:1.0", "ACTION=bind", "SUBSYSTEM=usb", "DEVTYPE=usb_interface",
                 "PRODUCT=7a3c/20/100"}),
         0},
        // A message of a device library, not of the kernel.
        {uevent({"libudev", "ACTION=bind", "SUBSYSTEM=usb", "DEVTYPE=usb_interface", "PRODUCT=7a3c/2/100"}), 0},
        // Cut off inside a field.
        {std::string("bind@/x\0ACTION=bind\0SUBSYSTEM=usb\0DEVTYPE=usb_interf", 48), 0},
        {std::string(), 0},
    };
    for (const Case& c : cases)
    {
        const auto event = ParseProgrammerUevent(c.message.data(), c.message.size());
        EXPECT_EQ(event ? static_cast<int>(event->event) : 0, c.event) << c.message.c_str();
        // Only the bind and unbind rows of the programmer's interface get past this point; they
        // are the ones that carry a DEVPATH.
        if (!event)
            continue;
        EXPECT_TRUE(event->record.dbcc_classguid == kProgrammerInterfaceClass);
        EXPECT_EQ(event->record.dbcc_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
        EXPECT_EQ(event->record.dbcc_name, "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
    }
}

TEST(TraywatchUeventTest, ReadingWithNothingWaitingReturnsAtOnce)
{
    // The watch runs on the user-interface thread: a read must never wait for the kernel.
    std::unique_ptr<UeventWatch> watch = UeventWatch::Open();
    if (watch == nullptr)
        GTEST_SKIP() << "no kernel device events here";
    EXPECT_GE(watch->Fd(), 0);
    // The list is usually empty, but a real programmer may be plugged in while the test runs, so
    // any event is allowed as long as it is the programmer's.
    for (const DeviceEvent& event : watch->ReadEvents())
        EXPECT_TRUE(event.record.dbcc_classguid == kProgrammerInterfaceClass);
}

} // namespace
