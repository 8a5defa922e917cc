// The program with the world around it: an integrated start that takes the host tool's
// mnemonic set, opens the project the host's dialog program chose and gives everything back
// at the end; component applications started with their argument lists; help by context.
#include <shelltest/AppDriver.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/frame/PdWindowCommands.h>
#include <Plindora/app/PdAbout.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdHostIntegration.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Regbroker/Regbroker.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regcommon/Regcommon.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <testing/TestLocale.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>
#include <texts/Resbroker.h>
#include <ui/services/ZelHelp.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kProduct = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35";

void SetMachineInt(const std::string& key, const char* name, DWORD value)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
}

void WriteScript(const fs::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test has settings and a host-integration file of its own: tests run side by side in
// processes of their own.
class HostApp : public ::testing::Test, protected PlindoraAppDriver
{
protected:
    zeltest::ScopedRegistry m_registry;
    void SetUp() override
    {
        m_dir = zeltest::SocketFolderBase() /
                ("zel-hostapp-" + std::to_string(getpid()) + "-" +
                 zeltest::ShortName(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir);
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        m_old = ZelSetModalRunner({[](QWidget*) { return IDCANCEL; },
                                   [](const CString& text, const CString&, UINT)
                                   {
                                       ADD_FAILURE() << "unexpected message box: " << text.GetString();
                                       return IDCANCEL;
                                   }});
        m_oldFiles = ZelSetFileDialogRunner(
            [this](ZelFileRequest& request)
            {
                ++m_fileDialogs;
                if (m_files.empty())
                    return IDCANCEL;
                request.path = m_files.back();
                m_files.pop_back();
                return IDOK;
            });
    }

    void TearDown() override
    {
        Stop();
        ZelSetModalRunner(m_old);
        ZelSetFileDialogRunner(m_oldFiles);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kProduct) + "\\HostTool").c_str());
        zeltest::RemoveTree(m_dir);
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
    }

    static int Mnemonic() { return GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic.GetValue(); }

    ZelModalRunner m_old;
    ZelFileDialogRunner m_oldFiles;
    std::vector<CString> m_files;
    int m_fileDialogs = 0;
};

TEST_F(HostApp, AnIntegratedStartUsesTheHostsDialogAndGivesItsSettingsBack)
{
    // A project to be chosen.
    Start();
    m_files.push_back(Path("Host.pdp"));
    m_app->GetMainFrame()->RouteCommand(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(m_dir / "Host.pdp"));
    Stop();
    m_fileDialogs = 0;

    // The host tool: its mnemonic set is the maker's own, its dialog program answers with
    // the project of the run mode it was asked for.
    const fs::path host = m_dir / "host";
    fs::create_directories(host);
    std::ofstream(host / "choice-0") << Path("Host.pdp").GetString();
    WriteScript(host / "Plindoradlg.exe",
                "ini=\"${ZEL_REGISTRY_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/zelkor}/plindora.ini\"\n"
                "mode=$(sed -n 's/^RunMode=//p' \"$ini\")\n"
                "sed -i '/^PrjName=/d' \"$ini\"\n"
                "printf '[VERRICKINFO]\\nPrjName=%s\\n' \"$(cat \"$(dirname \"$0\")/choice-$mode\")\" >> \"$ini\"\n");
    SetMachineString(std::string(kProduct) + "\\HostTool\\Install", "VERRICK_Dir", host.string());
    SetMachineString(std::string(kProduct) + "\\HostTool", "MnemonicSet", "TESSALY");
    GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic.SetValue(1);
    PdWriteHostKey("PrjName", "left from before");

    Start({"*"});
    EXPECT_TRUE(m_app->IsIntegrated());
    EXPECT_STREQ(PdReadHostKey("Open").GetString(), "1");
    EXPECT_EQ(m_app->GetStartMnemonic(), 1);
    EXPECT_EQ(Mnemonic(), 0); // the host's set

    m_app->GetMainFrame()->RouteCommand(ID_PD_FILE_OPEN);
    EXPECT_EQ(m_fileDialogs, 0) << "an integrated open asks the host, not a file dialog";
    EXPECT_STREQ(PdReadHostKey("RunMode").GetString(), "0");
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Host.pdp").GetString());
    EXPECT_STREQ(PdReadHostKey("CurName").GetString(), Path("Host.pdp").GetString());

    // Save As asks the host in create mode.
    std::ofstream(host / "choice-1") << Path("Created.pdp").GetString();
    m_app->GetMainFrame()->RouteCommand(ID_PD_FILE_SAVE_AS);
    EXPECT_EQ(m_fileDialogs, 0);
    EXPECT_STREQ(PdReadHostKey("RunMode").GetString(), "1");
    EXPECT_TRUE(fs::exists(m_dir / "Created.pdp"));
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), Path("Created.pdp").GetString());

    Stop();
    EXPECT_STREQ(PdReadHostKey("Open").GetString(), "0");
    EXPECT_STREQ(PdReadHostKey("CurName", "missing").GetString(), "");
    EXPECT_EQ(Mnemonic(), 1); // given back

    // Without the host's dialog program an integrated open does nothing.
    fs::remove(host / "Plindoradlg.exe");
    Start({"*"});
    const CString before = m_app->GetProjectPath();
    m_app->GetMainFrame()->RouteCommand(ID_PD_FILE_OPEN);
    EXPECT_EQ(m_fileDialogs, 0);
    EXPECT_STREQ(m_app->GetProjectPath().GetString(), before.GetString());
}

// A host tool of version 4.02 or later is announced at an ordinary start; the notice's
// "Don't show this dialog again" box starts ticked, and as the user leaves it the notice
// comes again at the next start or not.
TEST_F(HostApp, AnInstalledHostToolIsAnnouncedUntilTheUserKeepsTheBoxTicked)
{
    struct Seen
    {
        QString text;
        bool ticked = false;
    };
    std::vector<Seen> notices;
    bool untick = false;
    ZelSetModalRunner({[&](QWidget* dialog)
                       {
                           Seen seen;
                           for (QLabel* label : dialog->findChildren<QLabel*>())
                               if (label->text().contains(QStringLiteral("host engineering tool")))
                                   seen.text = label->text();
                           auto* check = dialog->findChild<QCheckBox*>();
                           if (check == nullptr || seen.text.isEmpty())
                               return IDCANCEL; // another dialog of the start
                           seen.ticked = check->isChecked();
                           if (untick)
                           {
                               dialog->show();
                               QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
                           }
                           notices.push_back(seen);
                           return IDOK;
                       },
                       [](const CString& text, const CString&, UINT)
                       {
                           ADD_FAILURE() << "unexpected message box: " << text.GetString();
                           return IDCANCEL;
                       }});
    auto shown = [&](const char* version)
    {
        SetMachineString(std::string(kProduct) + "\\HostTool", "Version", version);
        const size_t before = notices.size();
        Start();
        Stop();
        return notices.size() - before;
    };
    EXPECT_EQ(shown("4.01"), 0u) << "an older host tool is not announced";
    ASSERT_EQ(shown("4.1"), 1u);
    EXPECT_TRUE(notices.back().ticked);
    EXPECT_EQ(shown("4.1"), 0u) << "the box was left ticked";
    // Shown again once the value is back; cleared, the notice comes at the next start too.
    GetCurrentUserRegistryObject()->m_Product.WriteIntValue("VERRICK Installed Notification", 1);
    untick = true;
    ASSERT_EQ(shown("4.1"), 1u);
    untick = false;
    ASSERT_EQ(shown("4.1"), 1u);
    EXPECT_EQ(shown("4.1"), 0u);
}

// The host's dialog program in a folder beyond ASCII names a project in "Anlage Süd" under a
// German locale: Save As writes "Prüfstand.pdp" there, the project is named so, and Save
// writes the same file again.
TEST_F(HostApp, AnIntegratedSaveAsBeyondAsciiUnderAGermanLocale)
{
    testing_locale::ScopedLocale german("de_DE.UTF-8");
    if (!german.Selected())
        GTEST_SKIP() << "this machine lacks the locale de_DE.UTF-8 (make deps generates it)";
    const fs::path host = m_dir / "Werkzeug S\xC3\xBC"
                                  "d";
    const fs::path folder = m_dir / "Anlage S\xC3\xBC"
                                    "d";
    fs::create_directories(host);
    fs::create_directories(folder);
    const fs::path file = folder / "Pr\xC3\xBC"
                                   "fstand.pdp";
    std::ofstream(host / "choice-1") << file.string();
    WriteScript(host / "Plindoradlg.exe",
                "ini=\"${ZEL_REGISTRY_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/zelkor}/plindora.ini\"\n"
                "mode=$(sed -n 's/^RunMode=//p' \"$ini\")\n"
                "sed -i '/^PrjName=/d' \"$ini\"\n"
                "printf '[VERRICKINFO]\\nPrjName=%s\\n' \"$(cat \"$(dirname \"$0\")/choice-$mode\")\" >> \"$ini\"\n");
    SetMachineString(std::string(kProduct) + "\\HostTool\\Install", "VERRICK_Dir", host.string());

    Start({"*"});
    ASSERT_TRUE(m_app->IsIntegrated());
    m_app->GetMainFrame()->RouteCommand(ID_PD_FILE_SAVE_AS);
    EXPECT_EQ(m_fileDialogs, 0);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(m_app->GetProjectPath().Str(), file.string());
    CString name;
    ASSERT_GE(PRJ_GetName(name), 0);
    EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                   "fstand");

    // A save writes a new file in the old one's place (another inode).
    struct stat before = {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    m_app->GetMainFrame()->RouteCommand(ID_PD_FILE_SAVE);
    struct stat after = {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "Save did not write the file";
    size_t projects = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pdp")
            ++projects;
    EXPECT_EQ(projects, 1u) << "the save wrote beside the file";
}

TEST_F(HostApp, ComponentApplicationsStartWithTheirArgumentListAndNoShell)
{
    const std::string components = std::string(kProduct) + "\\Components";
    const fs::path folder = m_dir / "comp";
    fs::create_directories(folder);
    WriteScript(folder / "run.sh", "for a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                                   "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    SetMachineString(components + "\\App1", "Path", folder.string());
    SetMachineString(components + "\\App1", "ExeName", "run.sh");
    SetMachineString(components + "\\App1", "ExeParams", "--flag \"two words\" ;touch PWNED $(touch PWNED2)");
    SetMachineString(components + "\\Padwright", "ExeName", "Padwright");
    SetMachineString(components + "\\NotKnown", "ExeName", "x");

    Start();
    // Only components the text service knows are listed, with their display names.
    bool keypad = false;
    for (int i = 0; i < m_app->GetComponentApplicationCount(); ++i)
    {
        const PdComponentApplication* app = m_app->GetComponentApplication(i);
        EXPECT_STRNE(app->m_strKey.GetString(), "NotKnown");
        keypad = keypad || app->m_strDisplayName == "Keypad Designer";
    }
    EXPECT_TRUE(keypad);

    // The designer's display name stands for the key "App1".
    CString name = "Trellis Designer";
    EXPECT_EQ(m_app->GetMainFrame()->SendMessage(WM_PD_START_COMPONENT, 0, reinterpret_cast<LPARAM>(&name)), 1);
    // Two minutes at the most: far above what the slowest machine takes to start the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(folder / "args.txt") && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(20);
    EXPECT_EQ(ReadAll(folder / "args.txt"), "--flag\ntwo words\n;touch\nPWNED\n$(touch\nPWNED2)\n");
    EXPECT_FALSE(fs::exists("PWNED"));
    EXPECT_FALSE(fs::exists("PWNED2"));
    EXPECT_FALSE(fs::exists(folder / "PWNED"));

    CString missing = "No Such Tool";
    EXPECT_EQ(m_app->GetMainFrame()->SendMessage(WM_PD_START_COMPONENT, 0, reinterpret_cast<LPARAM>(&missing)), 0);
    for (const char* key : {"App1", "Padwright", "NotKnown"})
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (components + "\\" + key).c_str());
}

TEST_F(HostApp, HelpOpensThePageOfTheContextOrTheContents)
{
    auto& help = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_Paths.m_Help;
    const CString oldHelp = help.GetValue();
    help.SetValue(m_dir.c_str());
    const CString letter =
        REG_LangIDToLangChar(static_cast<DWORD>(GetCmnCUser()->m_Common.m_Languages.m_CurrentLangId.GetValue()));
    const fs::path book = m_dir / ("zlk-pd3" + std::string(letter.GetString()));
    fs::create_directories(book);
    std::ofstream(book / "index.html") << "contents";
    std::ofstream(book / "frame.html") << "frame";
    std::ofstream(book / "contexts.tsv") << "0x20001\tframe.html\n";
    std::vector<std::string> opened;
    ZelHelp::SetOpener(
        [&](const CString& path)
        {
            opened.push_back(fs::path(path.GetString()).filename().string());
            return TRUE;
        });

    Start();
    struct Case
    {
        DWORD context;
        const char* page; // null: no help
    };
    const Case cases[] = {{0, "index.html"},
                          {0x20001, "frame.html"},
                          {static_cast<DWORD>(-1), nullptr},
                          {0x3F107, nullptr},
                          {0x20002, "index.html"}}; // no page of its own: the contents
    for (const Case& c : cases)
    {
        opened.clear();
        m_app->SetHelpContext(c.context);
        m_app->GetMainFrame()->RouteCommand(ID_PD_HELP);
        if (c.page)
            EXPECT_EQ(opened, std::vector<std::string>{c.page}) << c.context;
        else
            EXPECT_TRUE(opened.empty()) << c.context;
    }
    // The key F1 on the main window.
    opened.clear();
    m_app->SetHelpContext(0x20001);
    QWidget* window = m_app->GetMainFrame()->GetMainWindow();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 120000));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_F1);
    EXPECT_EQ(opened, std::vector<std::string>{"frame.html"});

    opened.clear();
    m_app->GetMainFrame()->RouteCommand(ID_PD_HELP_FINDER);
    EXPECT_EQ(opened, std::vector<std::string>{"index.html"});

    // Without a book in the help folder the program's own book is used; every context it
    // lists has its page.
    help.SetValue(Path("nohelp"));
    const CString shipped = m_app->GetHelpBookPath();
    ASSERT_TRUE(fs::is_directory(shipped.GetString())) << shipped.GetString();
    ZelHelp::SetBook(shipped);
    std::ifstream map(fs::path(shipped.GetString()) / "contexts.tsv");
    int contexts = 0;
    for (std::string line; std::getline(map, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        const DWORD id = static_cast<DWORD>(std::stoul(line.substr(0, line.find('\t')), nullptr, 0));
        EXPECT_FALSE(ZelHelp::PageOf(id).IsEmpty()) << line;
        ++contexts;
    }
    EXPECT_GT(contexts, 0);
    ZelHelp::SetOpener(nullptr);
    help.SetValue(oldHelp);
}

// A start naming a station makes a project with the seven standard objects in their fixed
// order; giving it the station's address asks the controller for its port, so without a
// reachable controller that step fails, is reported once as a new-project failure, and the
// partly built project stays and is shown.
TEST_F(HostApp, AStationOnTheCommandLineStartsAProjectForThatStation)
{
    std::vector<std::pair<CString, CString>> boxes;
    ZelModalRunner old = ZelSetModalRunner({[](QWidget*) { return IDCANCEL; },
                                            [&](const CString& text, const CString& caption, UINT)
                                            {
                                                boxes.emplace_back(text, caption);
                                                return IDOK;
                                            }});
    Start({"+5"});
    ZelSetModalRunner(old);
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    const Pd_IDType kinds[] = {1000, 1001, 1002, 3000, 3001, 4000, 5000};
    for (Pd_IDType kind : kinds)
    {
        unsigned short count = 0;
        ASSERT_EQ(TAB_GetCount(kind, count), 0) << kind;
        EXPECT_EQ(count, 1) << kind;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].second.GetString(), PdLoadText(4604).GetString());
    EXPECT_TRUE(m_app->GetMainFrame()->IsProjectLayout());
}

// The editors' shared menus are translated together, or not at all when one is missing.
TEST_F(HostApp, EditorMenusAreTranslatedTogetherOrNotAtAll)
{
    Start();
    QMenu menus[5];
    QAction* saves[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        saves[i] = menus[i].addAction(QStringLiteral("***"));
        saves[i]->setProperty("zelCmd", ID_PD_FILE_SAVE);
    }
    CMainFrame& frame = *m_app->GetMainFrame();
    frame.TranslateEditorMenus(&menus[0], &menus[1], nullptr, &menus[3], &menus[4]);
    for (QAction* save : saves)
        EXPECT_EQ(save->text(), QStringLiteral("***"));
    EXPECT_EQ(frame.GetEditorMenu(0), nullptr);
    frame.TranslateEditorMenus(&menus[0], &menus[1], &menus[2], &menus[3], &menus[4]);
    for (QAction* save : saves)
        EXPECT_EQ(save->text(), ZelQString(PdLoadText(4149)));
    EXPECT_EQ(frame.GetEditorMenu(2), &menus[2]);
    EXPECT_EQ(frame.GetEditorMenu(5), nullptr);
}

// Every save of a settings file renames a new file over it, in this process or in the
// connection host's: counted from the folder's events, the machine's file is saved at most
// twice at a first start and exit, and not at all at a start and exit after it that change
// nothing. The host started by the program came up with what the start saved for it, and no
// lock file stays in the folder.
TEST_F(HostApp, AFirstStartAndExitSaveTheMachineSettingsAtMostTwice)
{
    const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(inotify_add_watch(events, m_registry.Path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    auto machineSaves = [events]
    {
        int saves = 0;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t got; (got = read(events, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::strcmp(event->name, "machine.reg") == 0)
                    ++saves;
                at += sizeof(inotify_event) + event->len;
            }
        return saves;
    };

    Start();
    EXPECT_TRUE(SUCCEEDED(SYS_GetComServerStatus().m_hrHost)) << std::hex << SYS_GetComServerStatus().m_hrHost;
    Stop();
    const int first = machineSaves();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2);

    Start();
    Stop();
    EXPECT_EQ(machineSaves(), 0);
    close(events);
    for (const auto& entry : fs::directory_iterator(m_registry.Path()))
        EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
}

// The About box lists the installed options: the edition's description, then each
// registered component by its name and version, up to the first one without a name.
TEST(AboutComponents, ListedByNumberUntilOneHasNoName)
{
    zeltest::ScopedRegistry registry;
    const std::string components = std::string(kProduct) + "\\Components";
    SetMachineInt(components, "EN", 1);
    SetMachineString(components, "Description", "Trial edition");
    SetMachineInt(components, "Count", 5);
    SetMachineString(components + "\\App1", "Version", "1.2");
    SetMachineString(components + "\\App3", "Version", "3.0");
    SetMachineString(components + "\\App4", "Version", "4.0"); // no name for a fourth
    SetMachineString(components + "\\App5", "Version", "5.0");
    CAboutDlg about;
    const std::vector<CString> lines = about.ComponentLines();
    auto has = [&](const char* start)
    { return std::any_of(lines.begin(), lines.end(), [&](const CString& l) { return l.Find(start) == 0; }); };
    EXPECT_TRUE(has("Trial edition"));
    char first[64] = {};
    char third[64] = {};
    ASSERT_EQ(Resbroker_GetComponentApplicationString(1, RESBROKER_COMPONENT_NAME_ID, first, sizeof first), 0);
    ASSERT_EQ(Resbroker_GetComponentApplicationString(3, RESBROKER_COMPONENT_NAME_ID, third, sizeof third), 0);
    EXPECT_TRUE(has((std::string(first) + " V1.2").c_str()));
    EXPECT_TRUE(has((std::string(third) + " V3.0").c_str()));
    for (const CString& line : lines)
        EXPECT_EQ(line.Find(" V5.0"), -1) << line.GetString(); // the list ended at the fourth
    ASSERT_EQ(lines.back(), CString(third) + " V3.0");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, components.c_str());
}

// The About box's two links open the pages the settings name, else the maker's home and
// support pages, each in the user's language.
TEST(AboutLinks, OpenTheStoredPageOrTheMakersInTheUsersLanguage)
{
    zeltest::ScopedRegistry registry;
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    ASSERT_NE(machine, nullptr);
    CRegDeclKey* links = machine->m_Product.m_Version.GetChildKey("Links");
    ASSERT_NE(links, nullptr);
    links->WriteStringValue("About Help", "https://help.example.com/en/plc/");
    CRDCLg_oRegCmnCUser* common = GetCmnCUser();
    ASSERT_NE(common, nullptr);
    common->m_Common.m_Languages.m_CurrentLangId.SetValue(1031);
    std::vector<CString> opened;
    PdWindowCommands::SetWebOpener(
        [&opened](const CString& address)
        {
            opened.push_back(address);
            return TRUE;
        });
    {
        CAboutDlg about;
        ASSERT_TRUE(about.Create());
        for (int id : {1093, 1090})
        {
            auto* link = qobject_cast<QLabel*>(about.GetDlgItemWidget(id));
            ASSERT_NE(link, nullptr) << id;
            EXPECT_NE(link->text().indexOf(QStringLiteral("<a href=")), -1) << id << ": " << link->text().toStdString();
            EXPECT_TRUE(link->textInteractionFlags() & Qt::LinksAccessibleByMouse) << id;
            Q_EMIT link->linkActivated(QString());
        }
        about.DestroyWindow();
    }
    PdWindowCommands::SetWebOpener(nullptr);
    common->m_Common.m_Languages.m_CurrentLangId.SetValue(1033);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_STREQ(opened[0].GetString(), "https://help.example.com/de/plc/");
    EXPECT_STREQ(opened[1].GetString(), "https://www.halvren.example/de/support/");
}

} // namespace
