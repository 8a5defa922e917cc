// The network height table: part geometry, positions against an independent sum, stops,
// selection, maintenance and the statement-list switch of program status.
#include <ProgramEditor/view/PEPOUScrollBarTable.h>

#include <testing/PEFakeShell.h>

#include <gtest/gtest.h>

namespace
{

using Heights = std::array<int, PE_PART_KINDS>;

// All kinds 2-10 shown except the code kinds other than ladder.
std::array<int, PE_PART_KINDS> PELadderTemplate()
{
    // The index is the kind, so entries 0, 7, 8 and 9 are off and entry 10 is on.
    return {0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1};
}

TEST(PEPOUScrollBarTableTest, PartOffsetsStackTheKindsWithGapsAndTheNumberTitleBand)
{
    PEPOUScrollBarTable table;
    table.SetTemplate(PELadderTemplate());
    PENetworkInfo info;
    // Each visible part adds its height plus a gap of 5: 30 gives 35, the band of kinds 3 and 4
    // adds max(16, 20) + 5 = 25, then 45, 105 and 65. The three 77s belong to hidden kinds and
    // would show up in the sums if they were counted.
    info.heights = {0, 0, 30, 16, 20, 40, 100, 77, 77, 77, 60};
    EXPECT_EQ(table.PartOffset(info, 2), 0);
    EXPECT_EQ(table.PartOffset(info, 3), 35);
    EXPECT_EQ(table.PartOffset(info, 4), 35);
    EXPECT_EQ(table.PartOffset(info, 5), 35 + 25); // the higher of number and title
    EXPECT_EQ(table.PartOffset(info, 6), 60 + 45);
    EXPECT_EQ(table.PartOffset(info, 7), 105 + 105);
    EXPECT_EQ(table.PartOffset(info, 10), 210); // FBD and STL kinds hidden
    EXPECT_EQ(table.PartOffset(info, 11), 210 + 65 + 10);

    // A network whose parts all measure 0 still takes 10 pixels.
    info.heights.fill(0);
    // A part of height 0 adds no gap either, so only the closing 10 is left.
    EXPECT_EQ(table.PartOffset(info, 11), 10);
}

TEST(PEPOUScrollBarTableTest, PositionsAgreeWithASumOfTheNetworkHeights)
{
    PEPOUScrollBarTable table;
    table.SetTemplate(PELadderTemplate());
    table.SetCount(300);
    std::vector<int> full(300);
    for (int i = 0; i < 300; ++i)
    {
        // Heights differ from network to network, so an index that is off by one gives a wrong
        // sum. Only network 0 carries the POU comment, and every third network has no kind 10.
        Heights h{0, 0, i == 0 ? 20 : 0, 16, 16, 20 + i % 7, 40 + (i * 13) % 90, 0, 0, 0, i % 3 ? 30 : 0};
        table.SetHeights(i, h);
        // The same sum written out by hand, gaps included: network 1 is 21 + 26 + 58 + 35 + 10 =
        // 150.
        full[static_cast<size_t>(i)] = (i == 0 ? 25 : 0) + 21 + 25 + i % 7 + 45 + (i * 13) % 90 + (i % 3 ? 35 : 0) + 10;
    }
    // Change one early network after the sums were taken: later tops must follow.
    EXPECT_GT(table.NetworkTop(299), 0);
    Heights changed{0, 0, 0, 16, 16, 200, 40, 0, 0, 0, 0};
    table.SetHeights(5, changed);
    // Kinds 5 and 6 are now 200 and 40, and kind 10 is 0 and so brings no gap: 281 in all.
    full[5] = 21 + 205 + 45 + 10;

    int top = PEPOUScrollBarTable::kTopMargin;
    for (int i = 0; i < 300; ++i)
    {
        // Stops at the first wrong top, because every later one would be wrong as well.
        ASSERT_EQ(table.NetworkTop(i), top) << i;
        EXPECT_EQ(table.NetworkAt(top), i);
        // A network owns its pixels up to, but not including, the next network's top; the closing
        // space counts as its own.
        EXPECT_EQ(table.NetworkAt(top + full[static_cast<size_t>(i)] - 1), i);
        top += full[static_cast<size_t>(i)];
    }
    // A position past the last network gives the count, one more than the last index.
    EXPECT_EQ(table.NetworkAt(top), 300);
    EXPECT_EQ(table.TotalHeight(), top - 5 - 10);
    EXPECT_EQ(table.NetworkAtOrPouComment(10), -1); // inside the POU comment
    EXPECT_EQ(table.NetworkAtOrPouComment(31), 0);  // the number/title band
}

TEST(PEPOUScrollBarTableTest, PartAtAndTheCursorStops)
{
    PEPOUScrollBarTable table;
    table.SetTemplate(PELadderTemplate());
    table.SetCount(3);
    table.SetHeights(0, Heights{0, 0, 20, 16, 16, 20, 40, 0, 0, 0, 30});
    table.SetHeights(1, Heights{0, 0, 0, 16, 16, 0, 40, 0, 0, 0, 0});
    table.SetHeights(2, Heights{0, 0, 0, 16, 16, 20, 40, 0, 0, 0, 30});

    // -9 is neither a network nor a kind, so an output left unwritten would be noticed.
    int network = -9, kind = -9;
    table.PartAt(table.PartTop(1, PE_PART_LAD) + 3, &network, &kind);
    EXPECT_EQ(network, 1);
    EXPECT_EQ(kind, PE_PART_LAD);
    // Far below the end, the answer is the last part of the last network.
    table.PartAt(100000, &network, &kind);
    EXPECT_EQ(network, 2);
    EXPECT_EQ(kind, PE_PART_SIT);

    // Forward through all stops: the number bar is never one, zero heights are skipped.
    std::vector<std::pair<int, int>> stops;
    // Kind 1 lies before the first stop, so the walk begins with the POU comment, kind 2. The same
    // variables serve as input and output, which makes each stop the start of the next step.
    int n = 0, k = 1;
    while (table.NextPart(n, k, &n, &k))
        stops.emplace_back(n, k);
    // Network 1 has no height for kinds 5 and 10, which leaves it two stops.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 4}, {0, 5}, {0, 6}, {0, 10}, {1, 4},
                                                       {1, 6}, {2, 4}, {2, 5}, {2, 6}, {2, 10}};
    EXPECT_EQ(stops, expected);
    // The call that finds no further stop returns false and sets both outputs to 0.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(k, 0);

    std::vector<std::pair<int, int>> back;
    // Kind 11 is one past the last kind, so the first step back lands on {2, 10}.
    n = 2, k = 11;
    while (table.PreviousPart(n, k, &n, &k))
        back.emplace_back(n, k);
    const std::vector<std::pair<int, int>> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(back, reversed);
}

TEST(PEPOUScrollBarTableTest, SelectionIsOrderedAndClamped)
{
    PEPOUScrollBarTable table;
    table.SetCount(10);
    // The ends may come in either order; 5 and 2 select networks 2 to 5, four in all.
    table.SelectNetworks(5, 2);
    EXPECT_TRUE(table.IsSelectionExactly(2, 5));
    EXPECT_EQ(table.SelectionCount(), 4);
    EXPECT_TRUE(table.IsNetworkSelected(2));
    EXPECT_FALSE(table.IsNetworkSelected(6));
    EXPECT_FALSE(table.SelectionIncludesPouComment());

    table.SelectNetworks(7, 50);
    EXPECT_TRUE(table.IsSelectionExactly(7, 9));
    // Index -1 stands for the POU comment, and -5 is clamped to it. The count and the first index
    // cover networks only, here 0 and 1.
    table.SelectNetworks(-5, 1);
    EXPECT_TRUE(table.SelectionIncludesPouComment());
    EXPECT_EQ(table.SelectionFirst(), 0);
    EXPECT_EQ(table.SelectionCount(), 2);
    table.SelectNetworks(-1, -1);
    EXPECT_FALSE(table.SelectionHasNetworks());
    table.ClearSelection();
    EXPECT_FALSE(table.IsNetworkSelected(0));
}

TEST(PEPOUScrollBarTableTest, InsertAndRemoveKeepOneEntryAndRefuseBadRanges)
{
    PEPOUScrollBarTable table;
    table.SetCount(3);
    // The height 77 marks this network, so the test can follow it from index 2 to index 4 when two
    // are inserted before it.
    table.SetHeights(2, Heights{0, 0, 0, 16, 16, 0, 77, 0, 0, 0, 0});
    EXPECT_FALSE(table.InsertNetworks(4, 1));
    EXPECT_TRUE(table.InsertNetworks(0, 2));
    EXPECT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.GetInfo(4).heights[PE_PART_LAD], 77);
    // Indexes 3 to 5 run past the last of five networks; the whole call is refused instead of
    // removing the two that exist.
    EXPECT_FALSE(table.RemoveNetworks(3, 3));
    EXPECT_TRUE(table.RemoveNetworks(0, 5));
    EXPECT_EQ(table.GetCount(), 1);
    // The entry that stays is a fresh one with height 50, not the old network with its 77.
    EXPECT_EQ(table.GetInfo(0).heights[PE_PART_LAD], 50);
    // Unlike RemoveNetworks, this index empties the table completely.
    table.SetInfo(PEPOUScrollBarTable::kClearIndex, PENetworkInfo());
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.NetworkAt(100), 0);
}

TEST(PEPOUScrollBarTableTest, TemplateFollowsEditorStatusAndSettings)
{
    PEFakeShell shell;
    // No template is set by hand in this test, so the visible kinds must come from the shell and
    // this setting; both are in place before the table is built.
    PEWriteSetting("NetCommentsVisible", 0);
    shell.m_nEditor = 1;
    PEPOUScrollBarTable table;
    table.SetCount(2);
    table.SetHeights(0, Heights{0, 0, 0, 16, 16, 0, 0, 0, 123, 0, 0});
    EXPECT_EQ(table.GetCodeKind(), PE_PART_STL);
    EXPECT_FALSE(table.IsKindVisible(PE_PART_COMMENT));
    EXPECT_TRUE(table.IsKindVisible(PE_PART_POU_COMMENT));
    const int before = table.NetworkTop(1);

    // Program status on in STL: kind 9 replaces 8 and keeps its height.
    shell.m_bStatusOn = TRUE;
    table.RefreshTemplate(FALSE);
    EXPECT_EQ(table.GetCodeKind(), PE_PART_STL_STATUS);
    EXPECT_EQ(table.GetInfo(0).heights[PE_PART_STL_STATUS], 123);
    EXPECT_EQ(table.NetworkTop(1), before);

    shell.m_nEditor = 2;
    table.RefreshTemplate(FALSE);
    EXPECT_EQ(table.GetCodeKind(), PE_PART_FBD);
    // Puts the setting back for later tests. The checks above are all EXPECTs, so a failed one
    // still reaches this line.
    PEWriteSetting("NetCommentsVisible", 1);
}

} // namespace
