// Help as the started program wires it: F1 on the main window, in an editor, in a dialog and in
// a sheet opens the help window at that window's page of the shipped book (its contents when
// none fits), Help > Contents its contents; and the shipped book itself: every context the
// program maps has its page and place, and every link between the pages leads to one.
#include <shelltest/ShellFixture.h>
#include <shelltest/WizardWalkFixture.h>

#include <EditorFramework/PdTabManager.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Sheets/PdWizardSheet.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <ui/services/ZelHelp.h>
#include <ui/services/ZelHelpWindow.h>

#include <QMdiArea>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using shelltest::ShellFrame;

class Help : public ShellFrame
{
protected:
    void TearDown() override
    {
        if (ZelHelpWindow* window = ZelHelpWindow::Shown())
            window->close();
        ShellFrame::TearDown();
    }

    // The page the help window shows ("page.html" or "page.html#anchor"), empty when none is
    // shown.
    static std::string ShownPage()
    {
        ZelHelpWindow* window = ZelHelpWindow::Shown();
        if (!window)
            return std::string();
        std::string page = QFileInfo(window->CurrentFile()).fileName().toStdString();
        if (!window->CurrentAnchor().isEmpty())
            page += "#" + window->CurrentAnchor().toStdString();
        return page;
    }

    static void CloseHelp()
    {
        if (ZelHelpWindow* window = ZelHelpWindow::Shown())
            window->close();
    }

    // F1 where the keyboard is: the focus widget, or the active window.
    static void PressF1(QWidget* fallback)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : fallback, Qt::Key_F1);
        QApplication::processEvents();
    }

    QWidget* MainWindow() { return m_app->GetMainFrame()->GetMainWindow(); }

    void ActivateMain()
    {
        QWidget* window = MainWindow();
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 120000));
    }
};

TEST_F(Help, F1OpensThePageOfTheWindowInFrontAndContentsTheIndex)
{
    Start();
    ActivateMain();
    // The program editor, on a ladder network's cell, then switched to STL and to FBD.
    Frame().View().ActivateEditor(1, PD_LANG_NONE);
    PdTabManager* tabs = PdGetEditorTabManager(0);
    ASSERT_NE(tabs, nullptr);
    tabs->ActivateTabAndFocus(0, 1);
    QApplication::processEvents();
    auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    ASSERT_NE(view, nullptr);
    ActivateMain();
    view->GetWidget()->setFocus();
    QApplication::processEvents();
    PressF1(MainWindow());
    EXPECT_EQ(ShownPage(), "ladder.html");
    if (ZelHelpWindow* window = ZelHelpWindow::Shown())
        shelltest::Screenshot(window, "help-ladder");
    CloseHelp();
    for (int i = 0; i < 4; ++i)
        m_answers.push_back(IDOK);
    struct Switch
    {
        UINT command;
        const char* page;
    };
    for (const Switch& s : {Switch{ID_PD_VIEW_STL, "stl.html"}, Switch{ID_PD_VIEW_FBD, "fbd.html"}})
    {
        ChooseMenu(s.command);
        QApplication::processEvents();
        ActivateMain();
        PressF1(MainWindow());
        EXPECT_EQ(ShownPage(), s.page) << s.command;
        CloseHelp();
    }

    // The editors of tables and of the data block, by the window in front.
    const Switch editors[] = {{ID_PD_VIEW_SYMBOL_TABLE, "symbols.html"},
                              {ID_PD_VIEW_DATA_BLOCK, "data-block.html"},
                              {ID_PD_VIEW_STATUS_CHART, "status.html"}};
    for (const Switch& e : editors)
    {
        ChooseMenu(e.command);
        QApplication::processEvents();
        ActivateMain();
        PressF1(MainWindow());
        EXPECT_EQ(ShownPage(), e.page) << e.command;
        CloseHelp();
    }

    // Help > Contents and Index: the contents whatever is in front.
    ChooseMenu(ID_PD_CONTEXT_HELP);
    EXPECT_EQ(ShownPage(), "index.html");
    CloseHelp();

    // No editor open: F1 on the main window opens the contents.
    Frame().GetMdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    ActivateMain();
    PressF1(MainWindow());
    EXPECT_EQ(ShownPage(), "index.html");
}

TEST_F(Help, F1InADialogOrASheetOpensItsPage)
{
    Start();
    ActivateMain();
    // F1 pressed in the dialog while it runs; the page the help window then shows is kept.
    auto pressInDialog = [this](std::string& page)
    {
        m_dialogs.push_back(
            [&page](QWidget* dialog)
            {
                dialog->show();
                dialog->activateWindow();
                QApplication::setActiveWindow(dialog);
                QApplication::processEvents();
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_F1);
                QApplication::processEvents();
                page = ShownPage();
                CloseHelp();
                return IDCANCEL;
            });
    };
    struct Case
    {
        UINT command;
        const char* page;
    };
    const Case cases[] = {{ID_PD_PLC_TYPE, "projects.html"},               // a dialog by its template
                          {ID_PD_VIEW_SYSTEM_BLOCK, "system-block.html"}}; // a sheet by its page
    for (const Case& c : cases)
    {
        std::string page;
        pressInDialog(page);
        ChooseMenu(c.command);
        EXPECT_EQ(page, c.page) << c.command;
    }
    EXPECT_TRUE(m_dialogs.empty());
}

// A wizard as the program runs it: the Help button under its page and F1 on the page open the
// wizard's place in the book, a page further on too.
class HelpWizard : public wizardwalk::WizardWalk
{
};

TEST_F(HelpWizard, TheHelpButtonAndF1OnAWizardPageOpenTheWizardsPlace)
{
    Start();
    // A controller type with data logs, as the data log wizard asks for.
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    std::vector<std::string> shown;
    auto help = [&shown](const std::function<void()>& ask)
    {
        ask();
        QApplication::processEvents();
        ZelHelpWindow* window = ZelHelpWindow::Shown();
        std::string page = window ? QFileInfo(window->CurrentFile()).fileName().toStdString() : std::string();
        if (window && !window->CurrentAnchor().isEmpty())
            page += "#" + window->CurrentAnchor().toStdString();
        shown.push_back(page);
        if (window)
            window->close();
    };
    // The data log wizard, with the Help button under its pages.
    Run(7011,
        [&](QWidget* dialog)
        {
            ASSERT_EQ(ActiveTemplate(dialog), 857u);
            auto* button = Child<QWidget>(dialog, static_cast<int>(ID_PD_SHEET_HELP));
            ASSERT_NE(button, nullptr);
            help([&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10)); });
            help([&] { QTest::keyClick(ActivePage(dialog), Qt::Key_F1); });
            Next(dialog);
            ASSERT_EQ(ActiveTemplate(dialog), 696u);
            help([&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10)); });
            Cancel(dialog);
        });
    EXPECT_EQ(shown, std::vector<std::string>(3, "wizards.html#datalog"));
    // The PID wizard's pages by their templates.
    shown.clear();
    Run(7005,
        [&](QWidget* dialog)
        {
            ASSERT_EQ(ActiveTemplate(dialog), 332u);
            help([&] { QTest::keyClick(ActivePage(dialog), Qt::Key_F1); });
            Next(dialog);
            ASSERT_EQ(ActiveTemplate(dialog), 333u);
            help([&] { QTest::keyClick(ActivePage(dialog), Qt::Key_F1); });
            Cancel(dialog);
        });
    EXPECT_EQ(shown, std::vector<std::string>(2, "wizards.html#pid"));
}

// The shipped book: what the program maps resolves, and the pages hold together.
TEST_F(Help, TheShippedBookResolvesEveryContextAndEveryLink)
{
    Start();
    const fs::path book = m_app->GetHelpBookPath().GetString();
    ASSERT_TRUE(fs::is_regular_file(book / "index.html")) << book;
    ZelHelp::SetBook(CString(book.string().c_str()));

    auto read = [](const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return QString::fromStdString(text.str());
    };
    std::map<std::string, std::set<std::string>> anchors;  // page -> its ids
    std::map<std::string, std::vector<std::string>> links; // page -> the pages it links
    const QRegularExpression id(QStringLiteral("\\sid=\"([^\"]+)\""));
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const auto& entry : fs::directory_iterator(book))
    {
        if (entry.path().extension() != ".html")
            continue;
        const std::string name = entry.path().filename().string();
        const QString text = read(entry.path());
        EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << name;
        for (auto m = id.globalMatch(text); m.hasNext();)
            anchors[name].insert(m.next().captured(1).toStdString());
        for (auto m = href.globalMatch(text); m.hasNext();)
            links[name].push_back(m.next().captured(1).toStdString());
    }
    ASSERT_GE(anchors.size() + links.size(), 10u);
    // A place "page.html#anchor" names an existing page of the book and an id in it.
    auto resolves = [&](const std::string& target)
    {
        const auto hash = target.find('#');
        const std::string page = target.substr(0, hash);
        if (page.find('/') != std::string::npos || !fs::is_regular_file(book / page))
            return false;
        return hash == std::string::npos || anchors[page].count(target.substr(hash + 1)) == 1;
    };
    // Every link of every page, and every page reached from the contents.
    std::set<std::string> reached{"index.html"};
    std::vector<std::string> todo{"index.html"};
    while (!todo.empty())
    {
        const std::string page = todo.back();
        todo.pop_back();
        for (const std::string& target : links[page])
        {
            EXPECT_TRUE(resolves(target)) << page << " -> " << target;
            const std::string file = target.substr(0, target.find('#'));
            if (resolves(target) && reached.insert(file).second)
                todo.push_back(file);
        }
    }
    for (const auto& entry : fs::directory_iterator(book))
    {
        if (entry.path().extension() != ".html")
            continue;
        EXPECT_EQ(reached.count(entry.path().filename().string()), 1u) << "not reached: " << entry.path();
    }

    // Every context of the map: its page and place exist, and the service finds it.
    std::ifstream map(book / "contexts.tsv");
    std::set<DWORD> seen;
    for (std::string line; std::getline(map, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const DWORD context = static_cast<DWORD>(std::stoul(line.substr(0, tab), nullptr, 0));
        EXPECT_TRUE(seen.insert(context).second) << "mapped twice: " << line;
        EXPECT_TRUE(resolves(line.substr(tab + 1))) << line;
        EXPECT_FALSE(ZelHelp::PageOf(context).IsEmpty()) << line;
    }
    // The contexts the program's windows answer with, on the road a user walks.
    for (DWORD context : {0x2007Eu, 5575u, 5577u, 35060u, 14519u, 24010u, 24000u, 0x20000u + 115u, 0x20000u + 133u,
                          0x20000u + 30728u, 0x20000u + 194u, 0x20000u + 291u})
        EXPECT_EQ(seen.count(context), 1u) << std::hex << context;
}

} // namespace
