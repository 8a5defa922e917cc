// The object and help commands of the frame that the editors and the help book serve: insert
// a data block, the system symbol table, bookmarks across units, the help of the context
// menus; and the commands that are still greyed say why.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdCommandRules.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <Regbroker/Regbroker.h>
#include <texts/Resbroker.h>
#include <ui/services/ZelHelp.h>

namespace
{

using shelltest::ShellFrame;

class ObjectCommands : public ShellFrame
{
protected:
    void TearDown() override
    {
        ZelHelp::SetOpener(nullptr);
        ShellFrame::TearDown();
    }
};

TEST_F(ObjectCommands, InsertsWaitForTheirEditorAndThenAddTheObject)
{
    Start();
    Frame().EnterProjectLayout();
    const WORD blocks = PdGetObjectCount(5002);
    // The data block editor is not open: nothing is inserted.
    if (m_app->GetEditorDocument(1) == nullptr)
    {
        Frame().RouteCommand(ID_PD_INSERT_DATA_BLOCK);
        EXPECT_EQ(PdGetObjectCount(5002), blocks);
    }
    ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
    ASSERT_NE(m_app->GetEditorDocument(1), nullptr);
    ChooseMenu(ID_PD_INSERT_DATA_BLOCK);
    EXPECT_EQ(PdGetObjectCount(5002), blocks + 1);

    // The system symbol table comes from the installation's file; without it the refusal
    // is shown and no table is added.
    ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
    ASSERT_NE(m_app->GetEditorDocument(3), nullptr);
    const WORD tables = PdGetObjectCount(3003);
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_SYSTEM_SYMBOL_TABLE);
    EXPECT_EQ(PdGetObjectCount(3003), tables);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(m_boxes[0].caption.GetString(), PdLoadText(IDS_PD_GENERAL).GetString());
}

TEST_F(ObjectCommands, BookmarksAcrossUnitsToggleAndHelpWithoutABookSaysSo)
{
    Start();
    Frame().EnterProjectLayout();
    auto span = [] { return GetCurrentUserRegistryObject()->m_Product.ReadIntValue("BookmarksSpanPou", 1); };
    const int before = span();
    ChooseMenu(ID_PD_BOOKMARKS_SPAN);
    EXPECT_EQ(span(), before ? 0 : 1);
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    EXPECT_EQ(MenuAction(ID_PD_BOOKMARKS_SPAN)->isChecked(), span() != 0);

    std::vector<CString> opened;
    ZelHelp::SetOpener(
        [&](const CString& path)
        {
            opened.push_back(path);
            return TRUE;
        });
    // Help > Contents and Index: the contents of the program's book.
    ChooseMenu(ID_PD_CONTEXT_HELP);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0].GetString()).filename(), "index.html");
    // A machine without the book (no help folder, shipped data without help): nothing opens,
    // and the status bar says so.
    opened.clear();
    const std::filesystem::path data = m_dir / "data-without-help";
    std::filesystem::create_directories(data);
    std::filesystem::create_directory_symlink(std::filesystem::path(Resbroker_GetDataDir()) / "texts", data / "texts");
    SetEnv("ZEL_DATA_DIR", data.string());
    ChooseMenu(ID_PD_CONTEXT_HELP);
    EXPECT_TRUE(opened.empty());
    EXPECT_STREQ(Frame().GetMessageText().GetString(), PdLoadText(IDS_PD_NO_HELP_PAGE).GetString());
}

TEST_F(ObjectCommands, EveryCommandOfTheTableIsBuiltOrSaysWhyItIsGrey)
{
    Start();
    Frame().EnterProjectLayout();
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    const QString why = ZelQString(PdLoadText(IDS_PD_NOT_BUILT));
    for (const PdCommandRule& row : PdCommandRuleTable())
        for (UINT id = row.first; id <= row.last; ++id)
            for (QAction* action : Frame().FindActions(id))
            {
                if (Frame().IsCommandBuilt(id))
                    continue;
                PdRule rule{};
                PdFindCommandRule(id, rule);
                if (rule == PdRule::UserTool || rule == PdRule::EditModeText)
                    continue;
                EXPECT_FALSE(action->isEnabled()) << id;
                EXPECT_EQ(action->toolTip(), why) << id;
            }
    // What this part of the program carries out now.
    for (UINT id : {ID_PD_VIEW_DATA_BLOCK, ID_PD_VIEW_STATUS_CHART, ID_PD_INSERT_DATA_BLOCK, ID_PD_SYSTEM_SYMBOL_TABLE,
                    ID_PD_LIBRARY_MEMORY, ID_PD_LIBRARY_HELP, ID_PD_CONTEXT_HELP, ID_PD_PLC_DB_FROM_RAM,
                    ID_PD_BOOKMARKS_SPAN, ID_PD_DESCRIPTOR, ID_PD_VIEW_NAVIGATION_BAR, 33143u, 40185u})
        EXPECT_TRUE(Frame().IsCommandBuilt(id)) << id;
}

} // namespace
