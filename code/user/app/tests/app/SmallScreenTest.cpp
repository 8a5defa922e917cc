// The dialogs and sheets on a 1024x768 screen: each one, on each of its pages, lies within the
// screen's free area, and so its buttons can be reached. The cases run under their own CTest
// entry, whose offscreen screen is 1024x768 (tests/data/screen-1024x768.json).
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <QApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace
{

using shelltest::ShellFrame;

QRect Desk()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

class SmallScreen : public ShellFrame
{
protected:
    void SetUp() override
    {
        if (Desk().size() != QSize(1024, 768))
            GTEST_SKIP() << "run by the SmallScreen CTest entry, whose screen is 1024x768";
        ShellFrame::SetUp();
    }

    // Shows the dialog, walks its pages (the topics of a tree, the tabs of each shown tab bar)
    // and writes down every page whose frame leaves the screen's free area.
    void Walk(QWidget* dialog, const std::string& name, bool everyPage)
    {
        dialog->show();
        Settle();
        ++m_seen;
        auto look = [&](const std::string& page)
        {
            Settle();
            const QRect frame = dialog->frameGeometry();
            shelltest::Screenshot(dialog, (name + page).c_str());
            if (!Desk().contains(frame))
                m_outside.push_back(name + page + ": " + Text(frame) + " on " + Text(Desk()));
        };
        auto tabs = [&](const std::string& page)
        {
            bool any = false;
            for (auto* bar : dialog->findChildren<QTabBar*>())
            {
                if (!bar->isVisibleTo(dialog))
                    continue;
                for (int tab = 0; tab < bar->count(); ++tab)
                {
                    if (!bar->isTabVisible(tab) || !bar->isTabEnabled(tab))
                        continue;
                    bar->setCurrentIndex(tab);
                    look(page + "_" + std::to_string(tab));
                    any = true;
                }
                break;
            }
            if (!any)
                look(page);
        };
        if (!everyPage)
        {
            look("");
            return;
        }
        auto* tree = dialog->findChild<QTreeWidget*>();
        if (!tree || !tree->isVisibleTo(dialog))
        {
            tabs("");
            return;
        }
        std::vector<QTreeWidgetItem*> items;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
        {
            items.push_back(tree->topLevelItem(i));
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                items.push_back(tree->topLevelItem(i)->child(j));
        }
        for (size_t i = 0; i < items.size(); ++i)
        {
            tree->setCurrentItem(items[i]);
            tabs("_" + std::to_string(i));
        }
    }

    int m_seen = 0;
    std::vector<std::string> m_outside;
};

TEST_F(SmallScreen, EveryDialogAndSheetLiesOnTheScreenOnEachPage)
{
    Start();
    struct Case
    {
        const char* name;
        UINT command;
        bool everyPage;
    };
    const Case cases[] = {
        {"options", ID_PD_TOOLS_OPTIONS, true},          {"system_block", ID_PD_VIEW_SYSTEM_BLOCK, true},
        {"interface", ID_PD_TOOLS_DVPC_INTERFACE, true}, {"communications", ID_PD_TOOLS_COMMUNICATIONS, true},
        {"customize", ID_PD_TOOLS_CUSTOMIZE, true},      {"page_setup", ID_PD_PAGE_SETUP, true},
        {"set_password", ID_PD_SET_PASSWORD, true},
    };
    for (const Case& c : cases)
    {
        const int before = m_seen;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                Walk(dialog, c.name, c.everyPage);
                return IDCANCEL;
            });
        // A dialog that the command opens in turn from this one (none expected) is cancelled.
        ChooseMenu(c.command);
        EXPECT_EQ(m_seen, before + 1) << c.name << " did not open";
        m_dialogs.clear();
    }
    // The wizards the Tools menu starts, on their first pages.
    int wizards = 0;
    for (UINT command : {33144u, 33357u, 33359u, 40002u, 40144u, 40159u, 40184u, 40185u})
    {
        QApplication::processEvents();
        Frame().UpdateCommandUI();
        QAction* item = MenuAction(command);
        ASSERT_NE(item, nullptr) << command;
        if (!item->isEnabled())
            continue;
        const int before = m_seen;
        const std::string name = "wizard_" + std::to_string(command);
        // A wizard may open a second window as it goes (a modem's set-up): each is looked at.
        for (int i = 0; i < 3; ++i)
            m_dialogs.push_back(
                [&, i](QWidget* dialog)
                {
                    Walk(dialog, name + (i ? "_" + std::to_string(i) : std::string()), false);
                    return IDCANCEL;
                });
        // Cancelling a wizard may ask whether to leave it.
        m_answers.assign(4, IDYES);
        item->trigger();
        if (m_seen > before)
            ++wizards;
        EXPECT_LT(m_seen, before + 3) << name;
        m_dialogs.clear();
        m_answers.clear();
    }
    EXPECT_GE(wizards, 5);
    EXPECT_TRUE(m_outside.empty()) << [&]
    {
        std::string all;
        for (const std::string& s : m_outside)
            all += s + "\n";
        return all;
    }();
}

} // namespace
