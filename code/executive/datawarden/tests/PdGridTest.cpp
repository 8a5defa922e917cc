// Tests of the grid cell and the grid container.
#include <Datawarden/network/PdGridManager.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(PdGridMatrixElementTest, NewAndClearedElementsAlignEveryTextInTheCentre)
{
    PdGridMatrixElement element(3, 4);
    for (int region = 0; region < 3; ++region)
    {
        EXPECT_EQ(element.GetAlignment1(region), GRID_ALIGN_CENTER);
        EXPECT_EQ(element.GetAlignment2(region), GRID_ALIGN_CENTER);
    }
    element.SetTextString_1(1, "EN", GRID_ALIGN_LEFT);
    element.SetTick_1(1, GRID_TICK_PIN);
    element.SetElementType(BOX_POWER);
    // Sets a value that must outlive Clear: status5 is still 77 afterwards, as are row 3 and
    // column 4, while type, tick, text and alignment fall back to their defaults.
    element.SetStatus5(77);
    element.Clear();
    EXPECT_EQ(element.GetAlignment1(1), GRID_ALIGN_CENTER);
    EXPECT_EQ(element.GetTick_1(1), 0);
    EXPECT_EQ(element.IsTextEmpty_1(1), 1);
    EXPECT_EQ(element.GetElementType(), NO_ELEMENT);
    EXPECT_EQ(element.GetRow(), 3);
    EXPECT_EQ(element.GetCol(), 4);
    EXPECT_EQ(element.GetStatus5(), 77);
}

TEST(PdGridMatrixElementTest, AssignmentKeepsTheLocationsAndTheRecordConversionsDiffer)
{
    PdGridMatrixElement source(1, 1);
    source.SetElementType(CONTACT);
    source.SetStatus5(5);
    source.SetVirtualRow(9);
    PdGridMatrixElement target(6, 7);
    target.SetVirtualRow(2);
    target.SetStatus5(8);
    // Element-to-element assignment takes over the content, here the type, but the target keeps
    // its own row, column, virtual row and status5 (8, not 5).
    target = source;
    EXPECT_EQ(target.GetElementType(), CONTACT);
    EXPECT_EQ(target.GetRow(), 6);
    EXPECT_EQ(target.GetCol(), 7);
    EXPECT_EQ(target.GetVirtualRow(), 2);
    EXPECT_EQ(target.GetStatus5(), 8);

    GRID_MATRIX_ELEMENT record;
    source.GetGridMatrixElement(record);
    EXPECT_EQ(record.status5, 5);
    // Of the two conversions to a record only GetGridMatrixElement carries status5;
    // GetMatrixElement leaves it 0.
    EXPECT_EQ(source.GetMatrixElement().status5, 0);
    // Assigning a record, unlike assigning an element, does overwrite status5, yet the target
    // still stays at row 6.
    target = record;
    EXPECT_EQ(target.GetStatus5(), 5);
    EXPECT_EQ(target.GetRow(), 6);
}

TEST(PdGridMatrixElementTest, TextsAreCutTo23CharactersAndBadBracketRegionsIgnored)
{
    PdGridMatrixElement element;
    // 26 letters go in and the first 23 remain, so the text ends at W.
    element.SetTextString_1(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", GRID_ALIGN_LEFT);
    EXPECT_EQ(element.GetTextString_1(0).Str(), "ABCDEFGHIJKLMNOPQRSTUVW");
    // Valid regions are 0 to 2; 3 and -1 lie just outside either end and must leave every bracket
    // at 0.
    element.SetBracketType(4, 3);
    element.SetBracketType(4, -1);
    GRID_MATRIX_ELEMENT record = element.GetMatrixElement();
    for (const GRID_REGION& region : record.regions)
        EXPECT_EQ(region.bracket, 0);
    element.SetBracketType(4, 2);
    EXPECT_EQ(element.GetMatrixElement().regions[2].bracket, 4);
}

TEST(PdGridManagerTest, CellsAreKeyedColumnByColumnAndAddedOnce)
{
    PdGridManager grid;
    ASSERT_TRUE(grid.AddElement(1, 2));
    ASSERT_TRUE(grid.AddElement(2, 1));
    PdGridMatrixElement contact;
    contact.SetElementType(CONTACT);
    // The cell exists already, so the add fails and the contact does not replace its content.
    EXPECT_FALSE(grid.AddElement(&contact, 1, 2));
    EXPECT_EQ(grid.GetElementType(1, 2), NO_ELEMENT);
    EXPECT_EQ(grid.GetSize(), 2);
    std::vector<int> columns;
    grid.ForEachCell([&](const PdGridMatrixElement& e) { columns.push_back(e.GetCol()); });
    // Cell (1, 2) was added first, but (2, 1) is visited first because the column outranks the row
    // in the order.
    EXPECT_EQ(columns, (std::vector<int>{1, 2}));
    EXPECT_EQ(grid(5, 5), nullptr);
    EXPECT_EQ(grid.GetElementType(5, 5), NO_ELEMENT);
    // SetElement only fills an existing cell: it answers 0 for the absent (5, 5) and creates
    // nothing there.
    EXPECT_EQ(grid.SetElement(&contact, 5, 5), 0);
    EXPECT_EQ(grid.SetElement(&contact, 2, 1), 1);
    EXPECT_EQ(grid.GetElementType(2, 1), CONTACT);
    // Rows and columns count only their low 8 bits.
    EXPECT_EQ(grid(2 + 256, 1), grid(2, 1));
    PdGridManager copy(grid);
    EXPECT_EQ(copy.GetSize(), 2);
    // The copy owns separate cells, which is why its contact survives the deletion and Reset of
    // the source below.
    EXPECT_NE(copy(2, 1), grid(2, 1));
    grid.DeleteCell(2, 1);
    // Deleting an absent cell does nothing, so the size drops from 2 to 1 only once.
    grid.DeleteCell(2, 1);
    EXPECT_EQ(grid.GetSize(), 1);
    grid.Reset();
    EXPECT_EQ(grid.GetSize(), 0);
    EXPECT_EQ(copy.GetElementType(2, 1), CONTACT);
}

} // namespace
