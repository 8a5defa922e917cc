// Wizard launching: the start arguments a sheet gets from each way of starting it, the store
// of a finished run, the sheets' own conditions, and the kinds that are not installed.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/services/PdWizardLauncher.h>

#include <Sheets/PdWizardSheet.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <ui/windows/UiTypes.h>

#include <QAction>
#include <QMenu>

#include <vector>

namespace
{

using shelltest::ShellFrame;

// What one run of the fake sheet saw.
struct SheetRun
{
    Pd_IDType type;
    CString title;
    int selector;
    int startPage;
    int kind;
};

class FakeWizardSheet final : public PdWizardSheet
{
public:
    FakeWizardSheet(const CString& title, INT_PTR result, std::vector<SheetRun>& runs, Pd_IDType type)
        : PdWizardSheet(title), m_result(result), m_runs(runs), m_type(type), m_config(WIZ_KIND_UNKNOWN)
    {
    }
    INT_PTR DoModal() override
    {
        m_runs.push_back({m_type, m_title, GetStartPageIndex(), GetStartPageID(), m_nKind});
        return m_result;
    }
    void SetTitleSeen(const CString& title) { m_title = title; }
    INT_PTR m_result;
    std::vector<SheetRun>& m_runs;
    Pd_IDType m_type;
    PdWizardConfiguration m_config;
    CString m_title;
    int m_nKind = -1;
    BOOL m_bStore = TRUE;
};

class WizardLaunch : public ShellFrame
{
protected:
    void TearDown() override
    {
        for (Pd_IDType type = 7000; type <= 7012; ++type)
            PdInstallWizardKind(type, {});
        PdInstallWizardChooser({});
        ShellFrame::TearDown();
    }

    // Installs the fake sheet for a type; each run answers `result`.
    void Install(Pd_IDType type, INT_PTR result, BOOL store = TRUE)
    {
        PdWizardWindowKind kind;
        kind.createSheet = [this, type, result, store](const CString& title)
        {
            auto sheet = std::make_unique<FakeWizardSheet>(title, result, m_runs, type);
            sheet->SetTitleSeen(title);
            sheet->m_bStore = store;
            return std::unique_ptr<PdWizardSheet>(std::move(sheet));
        };
        kind.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
        { return &static_cast<FakeWizardSheet&>(sheet).m_config; };
        kind.setKind = [](PdWizardSheet& sheet, int value) { static_cast<FakeWizardSheet&>(sheet).m_nKind = value; };
        kind.mayStore = [](PdWizardSheet& sheet) { return static_cast<FakeWizardSheet&>(sheet).m_bStore; };
        PdInstallWizardKind(type, std::move(kind));
    }

    std::vector<SheetRun> m_runs;
};

TEST_F(WizardLaunch, StartArgumentsByEveryWayOfStartingASheet)
{
    Start();
    for (Pd_IDType type : {7001, 7002, 7006, 7008, 7010, 7011})
        Install(type, IDCANCEL);
    struct Case
    {
        const char* how;
        std::function<void()> start;
        Pd_IDType type;
        int selector, startPage, kind;
    };
    const Case cases[] = {
        // The menu starts a new configuration on the first page, with no kind argument.
        {"menu 33357", [this] { ChooseMenu(33357); }, 7001, -1, -1, 0},
        {"menu 40185", [this] { ChooseMenu(40185); }, 7011, -1, -1, -1},
        // By object type the motion and modem sheets learn which of their two kinds.
        {"run 7008", [this] { Frame().Tools().RunWizard(7008, 2, -1); }, 7008, 2, -1, 255},
        {"run 7006", [this] { Frame().Tools().RunWizard(7006, -1, 1234); }, 7006, -1, 1234, 132},
        {"run 7002", [this] { Frame().Tools().RunWizard(7002, 0, -1); }, 7002, 0, -1, 32},
        // The frame message: selector in the high half, start page in the low, sign-extended.
        {"message", [this] { Frame().SendMessage(WM_PD_RUN_WIZARD, 7010, static_cast<LPARAM>(0xFFFE0000u | 0xFFFFu)); },
         7010, -2, -1, -1},
        {"message page", [this] { Frame().SendMessage(WM_PD_RUN_WIZARD, 7010, (3 << 16) | 300); }, 7010, 3, 300, -1},
        // From the tree folder of a kind without configurations: a new one.
        {"folder", [this] { Frame().Tools().RunWizardOfType(7010); }, 7010, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        m_runs.clear();
        c.start();
        ASSERT_EQ(m_runs.size(), 1u) << c.how;
        EXPECT_EQ(m_runs[0].type, c.type) << c.how;
        EXPECT_EQ(m_runs[0].selector, c.selector) << c.how;
        EXPECT_EQ(m_runs[0].startPage, c.startPage) << c.how;
        EXPECT_EQ(m_runs[0].kind, c.kind) << c.how;
    }
    // The sheet's title comes by the kind's text; the high-speed counter's has none.
    EXPECT_TRUE(m_runs[0].title.IsEmpty());
    m_runs.clear();
    Frame().Tools().RunWizard(7001, -1, -1);
    EXPECT_STREQ(m_runs.at(0).title.GetString(), PdLoadText(12675).GetString());
    // Any other object type starts nothing.
    m_runs.clear();
    Frame().Tools().RunWizard(7013, -1, -1);
    Frame().Tools().RunWizard(1001, -1, -1);
    EXPECT_TRUE(m_runs.empty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(WizardLaunch, AFinishedRunIsStoredAndAFailingStoreIsReportedWithTheKindsText)
{
    Start();
    Install(7010, ID_WIZFINISH);
    // Without the wizard generators the executive refuses the store: the refusal is shown
    // with the high-speed counter's caption, and nothing is stored.
    int before = 0;
    ASSERT_EQ(WIZ_GetNumWizardConfigsOfType(WIZ_KIND_HIGH_SPEED_COUNTER, before), 0);
    m_answers.push_back(IDOK);
    Frame().Tools().RunWizard(7010, -1, -1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(10027).GetString());
    int after = 0;
    ASSERT_EQ(WIZ_GetNumWizardConfigsOfType(WIZ_KIND_HIGH_SPEED_COUNTER, after), 0);
    EXPECT_EQ(after, before);
}

TEST_F(WizardLaunch, CancelAndTheSheetsOwnConditionStoreNothing)
{
    Start();
    // Cancelled, or finished on the modem's path that turns its store flag off: no store call,
    // so no refusal of the executive to report either.
    Install(7002, ID_WIZFINISH, FALSE);
    Install(7000, IDCANCEL);
    Frame().Tools().RunWizard(7002, -1, -1);
    Frame().Tools().RunWizard(7000, -1, -1);
    EXPECT_EQ(m_runs.size(), 2u);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(WizardLaunch, AKindNotInstalledIsGreyedInTheMenuAndSaysSoFromTheTree)
{
    Start();
    // The program installs its chooser and every kind's window at start-up; without them the
    // menu item is greyed and its tool tip says why.
    PdInstallWizardChooser({});
    for (Pd_IDType type : {7009, 7007})
        PdInstallWizardKind(type, {});
    const QString why = ZelQString(PdLoadText(IDS_PD_NOT_BUILT));
    for (UINT command : {33143u, 33144u, 40184u})
    {
        QAction* item = MenuAction(command);
        ASSERT_NE(item, nullptr) << command;
        Frame().UpdateCommandUI();
        Frame().Tools().MarkWizardCommands();
        EXPECT_FALSE(item->isEnabled()) << command;
        EXPECT_EQ(item->toolTip(), why) << command;
        EXPECT_FALSE(Frame().IsCommandBuilt(command)) << command;
    }
    // The project tree starts a kind by its object type: the report names the wizard.
    struct Case
    {
        Pd_IDType type;
        UINT nameId;
    };
    for (const Case& c : {Case{7009, 19688}, Case{7007, 19687}})
    {
        m_boxes.clear();
        m_answers.push_back(IDOK);
        Frame().Tools().RunWizard(c.type, -1, -1);
        ASSERT_EQ(m_boxes.size(), 1u) << c.type;
        EXPECT_NE(m_boxes[0].text.Find(PdLoadText(c.nameId).GetString()), -1) << m_boxes[0].text.GetString();
    }
    // A kind installed later is started from its menu item, which says nothing against it.
    Install(7009, IDCANCEL);
    Frame().Tools().MarkWizardCommands();
    EXPECT_TRUE(Frame().IsCommandBuilt(33144));
    EXPECT_NE(MenuAction(33144)->toolTip(), why);
    ChooseMenu(33144);
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].type, 7009);
    // The chooser, once installed, runs with the kind argument 0 and the start arguments.
    std::vector<int> seen;
    PdInstallWizardChooser(
        [&](int kind, int selector, int page)
        {
            seen = {kind, selector, page};
            return static_cast<INT_PTR>(IDCANCEL);
        });
    ChooseMenu(33143);
    EXPECT_EQ(seen, (std::vector<int>{0, -1, -1}));
}

TEST_F(WizardLaunch, EachToolsItemNamesTheWizardItStarts)
{
    Start();
    for (Pd_IDType type = 7000; type <= 7012; ++type)
        Install(type, IDCANCEL);
    std::vector<int> chooser;
    PdInstallWizardChooser(
        [&](int, int, int)
        {
            chooser.push_back(1);
            return static_cast<INT_PTR>(IDCANCEL);
        });
    // The command, the object type it starts (0: the chooser) and the navigation bar's name
    // of the same wizard.
    struct Case
    {
        UINT command;
        Pd_IDType type;
        UINT nameId;
    };
    const Case cases[] = {{33143, 0, 4812},    {33144, 7009, 4813}, {33357, 7001, 4817},
                          {33359, 7002, 4819}, {40002, 7003, 4820}, {40144, 7000, 4821},
                          {40159, 7004, 4822}, {40184, 7007, 4824}, {40185, 7011, 4825}};
    QMenu* tools = nullptr;
    for (const Case& c : cases)
    {
        QAction* item = MenuAction(c.command);
        ASSERT_NE(item, nullptr) << c.command;
        tools = qobject_cast<QMenu*>(item->parent());
        QString text = item->text();
        text.remove(QLatin1Char('&'));
        if (text.endsWith(QStringLiteral("...")))
            text.chop(3);
        EXPECT_EQ(text.toStdString(), std::string(PdLoadText(c.nameId).GetString())) << c.command;
        m_runs.clear();
        chooser.clear();
        ChooseMenu(c.command);
        if (c.type == 0)
        {
            EXPECT_EQ(chooser.size(), 1u);
            EXPECT_TRUE(m_runs.empty());
        }
        else
        {
            ASSERT_EQ(m_runs.size(), 1u) << c.command;
            EXPECT_EQ(m_runs[0].type, c.type) << c.command;
        }
    }
    // Every wizard item of the menu is a different wizard.
    ASSERT_NE(tools, nullptr);
    QStringList texts;
    for (QAction* a : tools->actions())
        if (a->text().contains(QStringLiteral("Wizard")))
            texts << a->text();
    EXPECT_EQ(texts.size(), static_cast<int>(std::size(cases)));
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), static_cast<int>(std::size(cases)));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(WizardLaunch, AFailingDeletionOfAConfigurationIsReported)
{
    Start();
    // There is no configuration 5 of the PID kind.
    m_answers.push_back(IDOK);
    Frame().Tools().DeleteWizardConfiguration(7005, 5);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(IDS_PD_GENERAL).GetString());
}

} // namespace
