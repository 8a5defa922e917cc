// The tray watchdog's logic: options, icons, and what it does when the programmer comes and
// goes.
#include <traywatch/CMainFrame.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{

class FakeHost final : public ITrayHost
{
public:
    void ShowIcon(UINT icon) override
    {
        icons.push_back(icon);
        visible = true;
    }
    void RemoveIcon() override { visible = false; }
    bool IsIconVisible() const override { return visible; }
    void Beep() override { ++beeps; }
    void StartTimer(UINT id, UINT) override { timers.push_back(id); }
    void StopTimer(UINT id) override { stopped.push_back(id); }
    bool PostToWindow(unsigned long window, UINT message, WPARAM wParam) override
    {
        posts.push_back({window, message, wParam});
        return true;
    }
    bool IsWindow(unsigned long window) const override { return window == liveWindow; }
    bool OpenApplet() override
    {
        ++applets;
        if (duringApplet)
            duringApplet();
        return true;
    }
    void CloseFrame() override { frame = false; }
    bool FrameExists() const override { return frame; }
    bool ProgrammerAttached() override { return attached; }
    bool NdisLockHeld() const override { return ndisLock; }

    struct Post
    {
        unsigned long window;
        UINT message;
        WPARAM wParam;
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
};

void SetEpSetting(DWORD setting)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\DvMCP", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, "EpSetting", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&setting), 4);
    RegCloseKey(key);
}

std::string Value(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\DvMCP", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return "<none>";
    char data[64] = {};
    DWORD size = sizeof(data) - 1;
    const LONG r =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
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
    EXPECT_EQ(
        TraywatchUsage().rfind("Usage: traywatch [-ti1][-close][-App=<..>][-LangExt=<..>]", 0), 0u);
}

TEST(TraywatchLanguageTest, TheOptionsChooseTheLanguage)
{
    zeltest::ScopedRegistry registry;
    zeltest::ScopedEnv lang("LANG", "C");
    zeltest::ScopedEnv all("LC_ALL", "");
    zeltest::ScopedEnv messages("LC_MESSAGES", "");
    std::string language, extension;
    DvMSP_GetLanguage({}, &language, &extension);
    EXPECT_EQ(language, "ENGLISH");
    EXPECT_EQ(extension, "ENGLISH");

    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\DvSP\\WinLangConvert", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, "DE", 0, REG_SZ, reinterpret_cast<const BYTE*>("A"), 2);
    RegSetValueExA(key, "SupportedLangExtensions", 0, REG_SZ, reinterpret_cast<const BYTE*>("AB"),
                   3);
    RegCloseKey(key);
    TraywatchOptions options;
    options.winLang = "DEUTSCH";
    DvMSP_GetLanguage(options, &language, &extension);
    EXPECT_EQ(extension, "A");
    options.langExt = "E"; // not supported: passed over
    DvMSP_GetLanguage(options, &language, &extension);
    EXPECT_EQ(extension, "A");
    options.langExt = "B";
    DvMSP_GetLanguage(options, &language, &extension);
    EXPECT_EQ(language, "");
    EXPECT_EQ(extension, "B");
}

class CMainFrameTest : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
    FakeHost m_host;
    CMainFrame m_frame{m_host};
};

TEST_F(CMainFrameTest, TheSteadyIconTellsAttachmentAndChoice)
{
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
    EXPECT_EQ(m_host.icons.size(), 3u);
    // A removed icon is not brought back by code 4.
    m_frame.OnTrayControl(2);
    m_frame.OnTrayControl(4);
    EXPECT_FALSE(m_host.visible);
}

TEST_F(CMainFrameTest, AnArrivalWithTheSettingsOpenIsPostedThereAndBlinks)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    RegSetValueExA(key, "DvMCP_DlgOnlyInstance", 0, REG_SZ, reinterpret_cast<const BYTE*>("4242"),
                   5);
    RegCloseKey(key);
    m_host.liveWindow = 4242;
    m_frame.NotifyAdd();
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_EQ(Value("USBCTL"), "1");
    EXPECT_EQ(m_host.posts, (std::vector<FakeHost::Post>{{4242, WM_CPL_CONTROL, TRI_SET_ICON}}));
    EXPECT_EQ(m_host.icons, std::vector<UINT>{IDI_ADD_BLINK});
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
        FakeHost host;
        CMainFrame frame(host);
        frame.m_bReadOnly = readOnly;
        SetEpSetting(4);
        frame.NotifyAdd();
        EXPECT_EQ(host.applets, readOnly ? 0 : 1);
        EXPECT_EQ(host.icons.front(), IDI_ADD_BLINK);
        EXPECT_EQ(host.icons.back(), IDI_PROMMER_ACTIVE);
        EXPECT_EQ(frame.m_nTimer, 0u);
    }
}

TEST_F(CMainFrameTest, ARemovalWithoutASettingOnlyBeeps)
{
    m_frame.NotifyRemove();
    EXPECT_EQ(m_host.beeps, 1);
    EXPECT_EQ(Value("USBCTL"), "2");
    EXPECT_TRUE(m_host.icons.empty());
    EXPECT_EQ(m_host.applets, 0);

    SetEpSetting(4);
    m_frame.NotifyRemove();
    EXPECT_EQ(m_host.icons, (std::vector<UINT>{IDI_REMOVE_BLINK, IDI_PROMMER_MISSING}));
    EXPECT_EQ(m_host.applets, 1);
}

TEST_F(CMainFrameTest, ControlCodesSteerTheIconAndTheEnd)
{
    m_frame.OnTrayControl(1);
    EXPECT_TRUE(m_host.visible);
    EXPECT_EQ(Value("USBNOTIFY"), "YES");
    m_frame.OnTrayControl(2);
    EXPECT_FALSE(m_host.visible);
    EXPECT_EQ(Value("USBNOTIFY"), "NO");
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
    host.duringApplet = [&frame] { frame.OnTrayControl(2); };
    frame.OnCplOpen();
    EXPECT_FALSE(host.frame);
    EXPECT_FALSE(host.visible);
}

} // namespace
