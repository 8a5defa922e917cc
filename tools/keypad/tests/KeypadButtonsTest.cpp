// Key cells, button data, the button list and the name labels.
#include "Padwright/KeypadButtons.h"

#include <gtest/gtest.h>

using namespace Padwright;

namespace
{

// Exercises the button model from the cells upwards: cells are gathered in a KeyCellList, added to
// the data of a button in a CButtonList, and then moved, erased or copied. The name labels are
// tested on their own, without buttons. Key numbers and cell rectangles depend on the grid family,
// which is global state, so SetUp selects kFamilyQ3 and TearDown sets it again. Cells takes row
// and column pairs, whereas FindOrAdd wants key, column, row.
class KeypadButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGridFamily(kFamilyQ3); }
    void TearDown() override { SetGridFamily(kFamilyQ3); }

    static KeyCellList Cells(std::initializer_list<std::pair<int, int>> rowColumns)
    {
        KeyCellList list;
        for (auto [row, column] : rowColumns)
            list.FindOrAdd(KeyNumberAt(row, column), column, row);
        return list;
    }
};

TEST_F(KeypadButtonsTest, GetOrCreateAppendsOnceAndKeepsTheRectangle)
{
    CButtonList list;
    list.GetOrCreate(1);
    const Rect r{10, 20, 30, 40};
    ButtonData& data = list.GetOrCreate(5, r);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(1).data.id, 5);
    EXPECT_EQ(list.At(1).rect, r);
    EXPECT_TRUE(data.name.empty());
    EXPECT_EQ(data.function, 0);
    EXPECT_EQ(data.reserved, 1);
    ButtonData& again = list.GetOrCreate(5, Rect{0, 0, 1, 1});
    EXPECT_EQ(&again, &data);
    EXPECT_EQ(list.At(1).rect, r);
    // With 1 and 5 in use the answer is 2, the gap between them, rather than 6.
    EXPECT_EQ(list.NextFreeId(), 2);
}

TEST_F(KeypadButtonsTest, NewCellGoesFirstAndADuplicateChangesNothing)
{
    KeyCellList list = Cells({{4, 0}});
    list.FindOrAdd(KeyNumberAt(4, 0), 0, 4);
    EXPECT_EQ(list.Count(), 1u);
    list.FindOrAdd(KeyNumberAt(4, 1), 1, 4);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Cells()[0].nKey, KeyNumberAt(4, 1));
    EXPECT_EQ(list.Cells()[0].rect, CellRect(4, 1));
    EXPECT_EQ(list.BoundingRect(), UnionRect(CellRect(4, 0), CellRect(4, 1)));
}

TEST_F(KeypadButtonsTest, DropTests)
{
    CButtonList list;
    list.GetOrCreate(1).AddCells(Cells({{4, 0}, {4, 1}}));
    list.GetOrCreate(2).AddCells(Cells({{5, 0}}));
    for (const auto& p : list.Items())
        p->rect = p->data.cells.BoundingRect();
    CButtonList::Item& first = list.At(0);
    CButtonList::Item& second = list.At(1);
    Selection::ItemSet none;
    // Cell 4,0 has its corner at 11 + 1 = 12 and 11 + 4 × 43 + 1 = 184, and each target below is
    // that corner shifted by whole 47 × 43 cells. A shift of 15 cells would put the two-cell
    // button on columns 15 and 16, but the last column is 15.
    const Rect cell40 = CellRect(4, 0);

    // One cell right: free keys.
    EXPECT_TRUE(first.CanDropAt({cell40.left + CellWidth(), cell40.top}, list, none));
    // To row 3, columns 11 and 12: the right cell is a key, the left one a display cell.
    EXPECT_FALSE(first.CanDropAt({cell40.left + 11 * CellWidth(), cell40.top - CellHeight()}, list, none));
    // Beyond the right edge.
    EXPECT_FALSE(first.CanDropAt({cell40.left + 15 * CellWidth(), cell40.top}, list, none));
    // Onto the unselected second button: refused; when it is selected too, allowed.
    EXPECT_FALSE(first.CanDropAt({cell40.left, cell40.top + CellHeight()}, list, none));
    Selection::ItemSet both;
    both.Add(&first);
    both.Add(&second);
    EXPECT_TRUE(first.CanDropAt({cell40.left, cell40.top + CellHeight()}, list, both));
}

TEST_F(KeypadButtonsTest, PlaceMovesTheCellsByWholeCells)
{
    CButtonList list;
    list.GetOrCreate(1).AddCells(Cells({{4, 0}, {4, 1}}));
    CButtonList::Item& item = list.At(0);
    const Rect target = CellRect(6, 3);
    // The target runs from 153 to 247 across, two cells of 47, so the button's two cells land on
    // columns 3 and 4 of row 6.
    item.Place({target.left, target.top, target.left + 2 * CellWidth(), target.bottom});
    EXPECT_TRUE(item.data.cells.Contains(KeyNumberAt(6, 3)));
    EXPECT_TRUE(item.data.cells.Contains(KeyNumberAt(6, 4)));
    EXPECT_EQ(item.rect, UnionRect(CellRect(6, 3), CellRect(6, 4)));
}

TEST_F(KeypadButtonsTest, RemoveCellsEverywhereAndEmptyButtons)
{
    CButtonList list;
    list.GetOrCreate(1).AddCells(Cells({{4, 0}, {4, 1}}));
    list.GetOrCreate(2).AddCells(Cells({{5, 0}}));
    // Button 1 loses one of its two cells and button 2 its only one, so RemoveEmpty has just
    // button 2 to take out.
    list.RemoveCellsEverywhere(Cells({{4, 1}, {5, 0}}));
    list.RemoveEmpty();
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0).data.cells.Count(), 1u);

    CButtonList copy(list);
    copy.At(0).data.name = "changed";
    EXPECT_TRUE(list.At(0).data.name.empty()); // copies are deep
}

TEST_F(KeypadButtonsTest, LabelsInTheSameRowMoveApartOnce)
{
    ButtonLabelList labels;
    for (int id = 1; id <= 3; ++id)
    {
        labels.Offer(id, 4, id - 1, 1);
        labels.SetText(id, "LongLabelText");
    }
    const ViewGeometry view = ComputeViewGeometry(kFamilyQ3);
    // The measuring function makes each 13-character text 91 pixels wide, but the cells are 47
    // wide, so neighbours overlap. The row's top is 43 × 4 + 11 + 4 = 187, and the second label
    // drops by 43 / 2 = 21 to 208. The third is two cells, 94 pixels, from the first, which clears
    // its 91 pixels, and can stay at 187.
    labels.Layout([](const std::string& t) { return std::pair<int, int>(static_cast<int>(t.size()) * 7, 13); }, view,
                  false);
    ASSERT_EQ(labels.Labels().size(), 3u);
    const int nTop = view.nCellHeight * 4 + view.nOriginY + 4;
    EXPECT_EQ(labels.Labels()[0].rect.top, nTop);
    EXPECT_EQ(labels.Labels()[1].rect.top, nTop + view.nCellHeight / 2);
    EXPECT_EQ(labels.Labels()[2].rect.top, nTop); // the walk goes on after the moved one
}

TEST_F(KeypadButtonsTest, OffersAndNames)
{
    ButtonLabelList labels;
    labels.Offer(1, 4, 0, 2);
    labels.Offer(1, 5, 0, 2); // equal score: the first offer stays
    labels.Offer(2, 6, 0, 0); // never placed
    labels.DropUnplaced();
    ASSERT_EQ(labels.Labels().size(), 1u);
    EXPECT_EQ(labels.Labels()[0].nRow, 4);
    labels.SetText(1, "Go");
    // Id 1 holds "Go" and may keep it, while id 2 finds it taken. Case counts, so "go" is still
    // free.
    EXPECT_FALSE(labels.NameInUse(1, "Go"));
    EXPECT_TRUE(labels.NameInUse(2, "Go"));
    EXPECT_FALSE(labels.NameInUse(2, "go"));
    EXPECT_FALSE(labels.NameInUse(2, ""));
}

} // namespace
