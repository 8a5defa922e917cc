// The shell's online and debug commands, the password dialog and its retry, and the user
// tools with their file.
#include <shelltest/ShellFixture.h>

#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/commands/PdUserTools.h>

#include <Regbroker/Regbroker.h>
#include <ui/controls/CDialog.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <testing/TempDir.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace
{

using shelltest::ShellFrame;

constexpr LONG kNeedsPassword = static_cast<LONG>(0xA0080010);

QLineEdit* Edit(QWidget* dialog, int id)
{
    for (auto* edit : dialog->findChildren<QLineEdit*>())
        if (ZelGetCtrlId(edit) == id)
            return edit;
    return nullptr;
}

QAbstractButton* Button(QWidget* dialog, int id)
{
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (ZelGetCtrlId(button) == id)
            return button;
    return nullptr;
}

class ShellCommands : public ShellFrame
{
};

TEST_F(ShellCommands, PasswordDialogSetModeRefusesDifferingTexts)
{
    Start();
    int shownBoxes = 0;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            QLineEdit* password = Edit(dialog, 834);
            QLineEdit* verify = Edit(dialog, 835);
            auto* check = qobject_cast<QCheckBox*>(Button(dialog, 836));
            // A project without protection: the fields wait for the box.
            EXPECT_FALSE(check->isChecked());
            EXPECT_FALSE(password->isEnabled());
            check->click();
            EXPECT_TRUE(password->isEnabled());
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            EXPECT_EQ(verify->echoMode(), QLineEdit::Password);
            // A 17th character cannot be typed.
            QTest::keyClicks(password, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
            EXPECT_EQ(password->text().size(), 16);
            password->setText(QStringLiteral("abcd"));
            verify->setText(QStringLiteral("abce"));
            m_answers.push_back(IDOK);
            Button(dialog, IDOK)->click();
            shownBoxes = static_cast<int>(m_boxes.size());
            EXPECT_TRUE(dialog->isVisible() || qobject_cast<QDialog*>(dialog)->result() == 0) << "stays open";
            // With the box cleared the fields are grey, and leftovers are still compared.
            check->click();
            EXPECT_FALSE(password->isEnabled());
            m_answers.push_back(IDOK);
            Button(dialog, IDOK)->click();
            verify->setText(QStringLiteral("abcd"));
            check->click();
            Button(dialog, IDOK)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_SET_PASSWORD);
    EXPECT_EQ(shownBoxes, 1);
    EXPECT_EQ(m_boxes.size(), 2u);
    int isProtected = 0;
    PRJ_IsProtected(isProtected);
    EXPECT_EQ(isProtected, 1);
}

TEST_F(ShellCommands, SetPasswordWipesTheFieldsOnceUsed)
{
    Start();
    QString heldPassword;
    QString heldVerify;
    bool emptied = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            QLineEdit* password = Edit(dialog, 834);
            QLineEdit* verify = Edit(dialog, 835);
            qobject_cast<QCheckBox*>(Button(dialog, 836))->click();
            QTest::keyClicks(password, QStringLiteral("Secret12"));
            QTest::keyClicks(verify, QStringLiteral("Secret12"));
            // These copies share the fields' buffers: what they read after OK is what the
            // fields left in memory.
            heldPassword = password->text();
            heldVerify = verify->text();
            Button(dialog, IDOK)->click();
            emptied = password->text().isEmpty() && verify->text().isEmpty() && !password->isUndoAvailable() &&
                      !verify->isUndoAvailable();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_SET_PASSWORD);
    EXPECT_TRUE(emptied);
    for (const QString* held : {&heldPassword, &heldVerify})
    {
        ASSERT_EQ(held->size(), 8);
        EXPECT_EQ(held->count(QChar(u'\0')), 8) << held->toStdString();
    }
    int isProtected = 0;
    PRJ_IsProtected(isProtected);
    EXPECT_EQ(isProtected, 1);
}

TEST_F(ShellCommands, ProtectedControllerGetsOnePasswordAttempt)
{
    Start();
    int calls = 0;
    auto call = [&calls]() -> LONG
    {
        ++calls;
        return kNeedsPassword;
    };
    // Cancel ends the command silently, and not as a success: the callers would tell the user
    // the controller did what it never did.
    m_dialogs.push_back([](QWidget*) { return IDCANCEL; });
    EXPECT_EQ(Frame().Plc().CallWithPasswordRetry(call), PdPlcCommands::kPasswordCancelled);
    EXPECT_NE(PdPlcCommands::kPasswordCancelled, 0);
    EXPECT_EQ(calls, 1);

    // In asking mode any text closes the dialog; without a controller the authorisation
    // fails, and its status ends the command without a second call.
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            EXPECT_FALSE(Button(dialog, 836)->isVisible());
            EXPECT_FALSE(Edit(dialog, 835)->isVisible());
            Edit(dialog, 834)->setText(QStringLiteral("pw"));
            Button(dialog, IDOK)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    const LONG status = Frame().Plc().CallWithPasswordRetry(call);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, kNeedsPassword);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(m_dialogs.empty());
    // Any other answer passes through untouched.
    EXPECT_EQ(Frame().Plc().CallWithPasswordRetry([] { return LONG(0); }), 0);
}

TEST_F(ShellCommands, EnableOutputsAsksOnlyToSwitchOn)
{
    Start();
    CRegDeclInt& setting = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_EnableOutputs;
    setting.SetValue(0);
    m_answers.push_back(IDNO);
    ChooseMenu(ID_PD_DEBUG_ENABLE_OUTPUTS);
    EXPECT_EQ(setting.GetValue(), 0);
    m_answers.push_back(IDYES);
    ChooseMenu(ID_PD_DEBUG_ENABLE_OUTPUTS);
    EXPECT_EQ(setting.GetValue(), 1);
    EXPECT_EQ(m_boxes.size(), 2u);
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_TRUE(MenuAction(ID_PD_DEBUG_ENABLE_OUTPUTS)->isChecked());
    ChooseMenu(ID_PD_DEBUG_ENABLE_OUTPUTS);
    EXPECT_EQ(setting.GetValue(), 0);
    EXPECT_EQ(m_boxes.size(), 2u) << "switching off asks nothing";
}

TEST_F(ShellCommands, ExecutionStatusTogglesTheStoredValue)
{
    Start();
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    const int before = user->m_Product.ReadIntValue("ExecutionStatus", 1);
    ChooseMenu(ID_PD_DEBUG_EXECUTION_STATUS);
    EXPECT_EQ(user->m_Product.ReadIntValue("ExecutionStatus", 1), before ? 0 : 1);
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_EQ(MenuAction(ID_PD_DEBUG_EXECUTION_STATUS)->isChecked(), before == 0);
    // The settings object outlives the test's settings folder: the value goes back, so that
    // the next test starts status as a first start does.
    ChooseMenu(ID_PD_DEBUG_EXECUTION_STATUS);
    EXPECT_EQ(user->m_Product.ReadIntValue("ExecutionStatus", 1), before);
}

TEST_F(ShellCommands, StopAndRunAskFirstAndReportAMissingController)
{
    Start();
    // No in the STOP confirmation: nothing happens.
    std::vector<UINT> templates;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            templates.push_back(dynamic_cast<CDialog*>(CWnd::FromWidget(dialog))->GetTemplateId());
            Button(dialog, 1696)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_PLC_STOP);
    EXPECT_TRUE(m_boxes.empty());
    // Yes in the RUN confirmation without a reachable controller: the failure is reported.
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            templates.push_back(dynamic_cast<CDialog*>(CWnd::FromWidget(dialog))->GetTemplateId());
            m_answers.push_back(IDOK);
            Button(dialog, 1149)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_PLC_RUN);
    EXPECT_EQ(templates, (std::vector<UINT>{316, 314}));
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(ShellCommands, ProgramStatusItemShowsTheNewStateWhileSwitching)
{
    Start();
    // The open program editor takes the switch; without a controller its start fails and says so.
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_EQ(m_boxes.size(), 1u);
    // The items were ruled while the command switched: they show the state it goes to.
    QAction* item = MenuAction(ID_PD_DEBUG_PROGRAM_STATUS);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), ZelQString(PdLoadText(4351)));
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(PdIsProgramStatusSwitching(), 0);
    // The start failed, so the next idle pass shows status off again.
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_EQ(item->text(), ZelQString(PdLoadText(4240)));
    EXPECT_FALSE(item->isChecked());
}

// The tools list is written beside its file and renamed over it: a link, a dangling link or a
// FIFO at its name is left as it is, and nothing is written where a link points.
TEST(UserTools, WhatIsPlantedAtTheListsNameIsLeftAsItIs)
{
    namespace fs = std::filesystem;
    const zeltest::TempDir dir;
    const zeltest::ScopedEnv config("XDG_CONFIG_HOME", dir.Path().string());
    const fs::path list = dir / "Plindora" / "tools.dat";
    const fs::path victim = dir / "victim.txt";
    zeltest::WriteFileBytes(victim, "victim");
    const std::vector<std::pair<const char*, std::function<void()>>> plants = {
        {"a link", [&] { fs::create_symlink(victim, list); }},
        {"a dangling link", [&] { fs::create_symlink(dir / "made.dat", list); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); }},
    };
    for (const auto& [name, plant] : plants)
    {
        SCOPED_TRACE(name);
        fs::create_directories(list.parent_path());
        plant();
        PdUserTools tools;
        tools.Add({"Editor", "/usr/bin/env", "", ""});
        EXPECT_FALSE(tools.Save());
        EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
        EXPECT_FALSE(fs::exists(dir / "made.dat"));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(list)));
        EXPECT_EQ(std::distance(fs::directory_iterator(list.parent_path()), fs::directory_iterator()), 1);
        fs::remove(list);
    }
}

TEST(UserTools, FileRoundTripAndArgumentsWithoutAShell)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zel-tools-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const char* old = getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_STREQ(PdUserTools::GetToolsPath().GetString(), (dir / "Plindora" / "tools.dat").c_str());

    PdUserTools tools;
    tools.Add({"Tab\there", "/bin/sh", "-c \"touch x\"", "/tmp"});
    tools.Add({"Back\\slash", "/usr/bin/env", "", ""});
    ASSERT_TRUE(tools.Save());
    PdUserTools loaded;
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_STREQ(loaded.GetAt(0).m_strMenuText.GetString(), "Tab\there");
    EXPECT_STREQ(loaded.GetAt(0).m_strArguments.GetString(), "-c \"touch x\"");
    EXPECT_STREQ(loaded.GetAt(1).m_strMenuText.GetString(), "Back\\slash");
    EXPECT_EQ(loaded.Find("Back\\slash"), 1);

    // Latin-1 texts whose first bytes are those of a byte order mark come back as they were,
    // with every tool after them (the file was once read as UTF-16 or UTF-8 after a save).
    for (const char* mark : {"\xfe\xff", "\xff\xfe", "\xef\xbb\xbf"})
    {
        PdUserTools marked;
        marked.Add({(CString(mark) + "Men\xfc").GetString(), "/bin/true", "", ""});
        marked.Add({"Second", "/bin/true", "", ""});
        ASSERT_TRUE(marked.Save());
        PdUserTools back;
        back.Load();
        ASSERT_EQ(back.GetCount(), 2) << mark;
        EXPECT_EQ(back.GetAt(0).m_strMenuText, CString(mark) + "Men\xfc");
        EXPECT_EQ(back.GetAt(1).m_strMenuText, CString("Second"));
    }
    ASSERT_TRUE(tools.Save());

    // A damaged line is skipped, the rest is read.
    {
        std::ofstream append(dir / "Plindora" / "tools.dat", std::ios::app);
        append << "only one field\n";
    }
    loaded.Load();
    EXPECT_EQ(loaded.GetCount(), 2);

    // No tools: no file.
    loaded.RemoveAll();
    ASSERT_TRUE(loaded.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "Plindora" / "tools.dat"));

    // Blanks and quotes only split; shell characters stay in their argument.
    const QStringList args = PdUserTools::SplitArguments("a \"b c\" ;rm -rf $HOME `x` ''");
    EXPECT_EQ(args,
              (QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral(";rm"), QStringLiteral("-rf"),
                           QStringLiteral("$HOME"), QStringLiteral("`x`"), QStringLiteral("''")}));

    // A tool whose arguments hold shell syntax runs the program with them, not a shell.
    const std::filesystem::path marker = dir / "made-by-a-shell";
    PdUserTools run;
    run.Add({"Echo", "/bin/echo", ("; touch " + marker.string()).c_str(), dir.c_str()});
    EXPECT_TRUE(run.Run(0));
    EXPECT_FALSE(run.Run(1));
    // A shell would make the file a moment later: nothing may come in this time, and a busy
    // machine can only hide the fault, never fail a sound program.
    QTest::qWait(200);
    EXPECT_FALSE(std::filesystem::exists(marker));

    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
}

} // namespace
