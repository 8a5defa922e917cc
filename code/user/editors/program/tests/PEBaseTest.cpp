// The part-control interface: read-only rule, context-menu trimming, clipped positions and
// the status-bar texts.
#include <ProgramEditor/parts/PEBase.h>

#include <testing/PEFakeShell.h>

#include <ui/controls/CMenu.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Drives PEBaseCtrl and PENetworkCtrl directly and compares what they answer with tables of
// expected values. Most tests first create a PEFakeShell, set its mode fields, call the part and
// then read back what the shell recorded; the part is never handed the shell explicitly. The menu
// tests build a full context menu, let the part trim it and compare the remaining item ids in
// order. The position test works on plain rectangles and needs no shell.
Pd_ID PEMakeId(Pd_IDType type, Pd_PROTECTION protection)
{
    return Pd_ID(type, 0, protection, GUID_NULL);
}

// One row of the read-only table: the object's type and protection, the two shell modes, and the
// answer expected from IsReadOnly.
struct ReadOnlyCase
{
    const char* name;
    Pd_IDType type;
    Pd_PROTECTION protection;
    BOOL statusOn;
    BOOL runModeEdit;
    bool readOnly;
};

TEST(PEBaseTest, ReadOnlyFollowsWriteAccessAndTheModeOfTheObjectKind)
{
    // The modes act in opposite ways on the two kinds: program status locks a unit (1000) but not
    // a data block (5000), while edit-in-RUN locks a data block (5001) but not a unit. Missing
    // write access locks both, whatever the mode.
    const ReadOnlyCase cases[] = {
        {"editable unit", 1000, 0x001, FALSE, FALSE, false},
        {"no write access", 1001, 0x100, FALSE, FALSE, true},
        {"unit under program status", 1000, 0x001, TRUE, FALSE, true},
        {"unit in edit-in-RUN", 1000, 0x001, FALSE, TRUE, false},
        {"data block under program status", 5000, 0x001, TRUE, FALSE, false},
        {"data block in edit-in-RUN", 5001, 0x001, FALSE, TRUE, true},
        {"data block without write access", 5000, 0x0F0, FALSE, FALSE, true},
    };
    PEFakeShell shell;
    for (const ReadOnlyCase& c : cases)
    {
        // The shell is shared by all rows, so both modes are set each time; otherwise a row would
        // inherit the mode of the one before it.
        shell.m_bStatusOn = c.statusOn;
        shell.m_bRunModeEdit = c.runModeEdit;
        PEBaseCtrl part;
        part.SetPouId(PEMakeId(c.type, c.protection));
        // Comparing with FALSE turns the BOOL into a bool, so any nonzero answer counts as
        // read-only.
        EXPECT_EQ(part.IsReadOnly() != FALSE, c.readOnly) << c.name;
    }
}

// The program editor's context menu, its groups in the order the trimming removes them from
// the bottom up.
void PEFillMenu(CMenu& menu)
{
    // The menu must be passed in without a handle, since it is created here. The result has 30
    // items: 21 entries and submenus in ten groups, with nine separators between them.
    menu.CreatePopupMenu();
    auto cmd = [&](UINT id) { menu.AppendMenu(MF_STRING, id, "x"); };
    auto sep = [&] { menu.AppendMenu(MF_SEPARATOR); };
    cmd(57643);
    sep();
    cmd(57635), cmd(57634), cmd(57637), cmd(57642);
    sep();
    // The parent menu takes the submenus over; the wrappers only build them.
    CMenu insertMenu, deleteMenu;
    insertMenu.CreatePopupMenu();
    deleteMenu.CreatePopupMenu();
    menu.AppendMenu(MF_POPUP, &insertMenu, "Insert");
    menu.AppendMenu(MF_POPUP, &deleteMenu, "Delete");
    sep();
    cmd(33117);
    sep();
    cmd(40140), cmd(33166), cmd(33167);
    sep();
    cmd(33288), cmd(33289);
    sep();
    cmd(33224), cmd(40160), cmd(40161);
    sep();
    cmd(33361);
    sep();
    cmd(33337);
    sep();
    cmd(40162), cmd(40163), cmd(40164);
}

// Flattens the top level of a menu into a vector, so one comparison checks content, order and
// separators. A separator gives 0 and a submenu gives -1; the entries inside submenus are not
// visited.
std::vector<UINT> PEMenuIds(const CMenu& menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        ids.push_back(menu.GetMenuItemID(i));
    return ids;
}

// GetMenuItemID answers -1 for an item that opens a submenu, so Insert and Delete both appear as
// this value.
constexpr UINT SUB = static_cast<UINT>(-1);

TEST(PEBaseTest, ContextMenuKeepsEverythingButDebugAndPauseWhenAllGroupsAreKept)
{
    PEFakeShell shell;
    CMenu menu;
    PEFillMenu(menu);
    PEBaseCtrl part;
    EXPECT_EQ(part.PrepareContextMenu(&menu, 1, 1, 1, 1, 1, 1, 1, 1), 1);
    EXPECT_EQ(shell.m_nTranslated, 1);
    // Of the 30 items 24 remain. The groups of 33337 and of 40162 to 40164 go together with the
    // separator above each, 2 + 4 items, although all eight flags are 1: the shell's state decides
    // about them, not a flag.
    const std::vector<UINT> expected = {57643, 0,     57635, 57634, 57637, 57642, 0, SUB,   SUB,   0,     33117, 0,
                                        40140, 33166, 33167, 0,     33288, 33289, 0, 33224, 40160, 40161, 0,     33361};
    EXPECT_EQ(PEMenuIds(menu), expected);
}

TEST(PEBaseTest, ContextMenuUnderProgramStatusWithDebugPropertiesKeepsPauseAndDebug)
{
    PEFakeShell shell;
    shell.m_bStatusOn = TRUE;
    shell.m_nDebugProperties = 1;
    CMenu menu;
    PEFillMenu(menu);
    PEBaseCtrl part;
    // What the number bar and gutter pass under program status for a program unit.
    part.PrepareContextMenu(&menu, 0, 0, 0, 1, 0, 0, 0, 0);
    // The fourth flag keeps 33117, and the shell's status and debug properties keep the last two
    // groups. Removed groups take their separators along, so none is left at the top or doubled.
    const std::vector<UINT> expected = {33117, 0, 33337, 0, 40162, 40163, 40164};
    EXPECT_EQ(PEMenuIds(menu), expected);
}

TEST(PEBaseTest, ContextMenuWithNothingKeptIsEmpty)
{
    PEFakeShell shell;
    CMenu menu;
    PEFillMenu(menu);
    PEBaseCtrl part;
    // Program status is not switched on here, so the pause and debug groups disappear as well and
    // no stray separator may remain.
    part.PrepareContextMenu(&menu, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(menu.GetMenuItemCount(), 0);
}

TEST(PEBaseTest, ContextMenuEdgeCases)
{
    PEFakeShell shell;
    PEBaseCtrl part;
    {
        // Without Select All the insert/delete group removes nothing.
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 57635, "Cut");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 33117, "Options");
        // The third argument is the flag of the insert/delete group. It is 0 here, yet all three
        // items must survive.
        part.PrepareContextMenu(&menu, 1, 1, 0, 1, 1, 1, 1, 1);
        EXPECT_EQ(menu.GetMenuItemCount(), 3);
    }
    {
        // A group at position 0 has no separator above it to delete.
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 33117, "Options");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 57634, "Copy");
        part.PrepareContextMenu(&menu, 1, 1, 1, 0, 1, 1, 1, 1);
        // Only 33117 is removed; the separator that stood below it stays and becomes the first
        // item.
        const std::vector<UINT> expected = {0, 57634};
        EXPECT_EQ(PEMenuIds(menu), expected);
    }
    {
        // Without a main frame nothing is translated or deleted.
        shell.m_bMainFrame = FALSE;
        CMenu menu;
        PEFillMenu(menu);
        const int before = menu.GetMenuItemCount();
        part.PrepareContextMenu(&menu, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(menu.GetMenuItemCount(), before);
        // The count is 2 because the shell is shared with the two blocks above, whose calls
        // translated one menu each. This third call must add nothing.
        EXPECT_EQ(shell.m_nTranslated, 2);
    }
}

TEST(PEBaseTest, PositionsAreClippedToTheVisibleBand)
{
    const RECT clip{0, 0, 400, 300};
    struct Case
    {
        RECT rect;
        RECT visible; // in the part's coordinates
        RECT clipped; // the rectangle SetPositionClipped leaves
        BOOL isVisible;
    };
    // The visible part is the overlap with the clip, shifted by the rectangle's own top. For
    // -100..500 against 0..300 the overlap is 0..300, which becomes 100..400 in the part's
    // coordinates. The last row lies wholly below the clip: its visible rectangle is empty, and
    // clipping leaves zero height at its top, 320..320.
    const Case cases[] = {
        {{0, 10, 400, 60}, {0, 0, 400, 50}, {0, 10, 400, 60}, TRUE},
        {{0, -100, 400, 500}, {0, 100, 400, 400}, {0, 0, 400, 300}, TRUE},
        {{0, -40, 400, 20}, {0, 40, 400, 60}, {0, 0, 400, 20}, TRUE},
        {{0, 280, 400, 330}, {0, 0, 400, 20}, {0, 280, 400, 300}, TRUE},
        {{0, 320, 400, 360}, {0, 0, 0, 0}, {0, 320, 400, 320}, FALSE},
    };
    for (const Case& c : cases)
    {
        PEBaseCtrl part;
        RECT rect = c.rect;
        RECT visible{};
        part.SetPosition(&rect, &visible, &clip);
        EXPECT_EQ(CRect(visible), CRect(c.visible));
        EXPECT_EQ(part.IsVisible(), c.isVisible);
        EXPECT_EQ(CRect(part.GetVisibleRect()), CRect(c.visible));
        // This also secures the next step, which passes the same rectangle to SetPositionClipped
        // and relies on it still holding the original values.
        EXPECT_EQ(CRect(rect), CRect(c.rect)) << "SetPosition leaves the rectangle";

        part.SetPositionClipped(&rect, &visible, &clip);
        EXPECT_EQ(CRect(rect), CRect(c.clipped)) << c.rect.top << ".." << c.rect.bottom;
    }
}

TEST(PEBaseTest, LocationTextNamesTheNetworkOfAProgramUnitOnly)
{
    PEFakeShell shell;
    PENetworkCtrl part;
    CString text;
    part.SetPouId(PEMakeId(1000, 1));
    // Networks are numbered from 0 but shown from 1, so 0 reads as 1 and 41 below reads as 42.
    part.SetNetwork(0);
    part.GetLocationText(&text);
    EXPECT_EQ(text, shell.LoadText(IDS_PE_NETWORK) + " 1");
    part.SetNetwork(41);
    EXPECT_EQ(part.UpdateStatusBar(), 1);
    EXPECT_EQ(shell.m_location, shell.LoadText(IDS_PE_NETWORK) + " 42");
    EXPECT_TRUE(shell.m_position.IsEmpty());

    part.SetPouId(PEMakeId(5000, 1));
    part.GetLocationText(&text);
    // The string still held the first network's text before this call, so the check also shows
    // that a data block clears it instead of leaving it alone.
    EXPECT_TRUE(text.IsEmpty());
}

TEST(PEBaseTest, ReportErrorUsesTheGeneralEditorText)
{
    PEFakeShell shell;
    PEBaseCtrl part;
    part.ReportError(static_cast<LONG>(0xA0000123));
    ASSERT_EQ(shell.m_reports.size(), 1u);
    // The text is the general one, while the status code reaches the shell unchanged as the second
    // value of the pair.
    EXPECT_EQ(shell.m_reports[0].first, IDS_PE_GENERAL_FAILURE);
    EXPECT_EQ(shell.m_reports[0].second, static_cast<LONG>(0xA0000123));
}

} // namespace
