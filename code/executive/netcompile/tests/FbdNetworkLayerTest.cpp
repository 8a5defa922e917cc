// The cell and point operations of one partial block diagram, and the connection points.
#include "NetcompileFixture.h"

#include <Netcompile/FbdNetworkLayer.h>

#include <cstring>
#include <random>
#include <tuple>

namespace
{

// Drives FBD_NETWORK_LAYER directly: cells are put at a row and column, moved, taken out and
// looked up again with FindCell, and the results are checked by status code, place and pointer.
// Refused calls are tested next to accepted ones, since a refusal must leave the layer usable.
// Several tests build the same result in two ways and compare them, such as an indexed lookup
// against a plain search, or a block insert against single inserts. The stock tests fill layers
// and cells with non-default values, hand them back and compare what comes out with a newly made
// one. The last tests cover the limits of the grid, the measuring of boxes and the marks of
// connection points.
class FbdNetworkLayerTest : public nctest::NetcompileTest
{
};

// The cell has no place yet; AddCell takes over the pointer and gives it its row and column. The
// default kind makes it part of a box, which MoveCell refuses to move, unlike a cell from
// NewCell() without arguments.
std::unique_ptr<FBD_MATRIX_CELL> Box(WORD id, GRID_GRAPHIC kind = BOX_POWER)
{
    return FBD_NETWORK_LAYER::NewCell(id, kind);
}

TEST_F(FbdNetworkLayerTest, PlacesAreTakenOnceAndMovesKeepToTheRules)
{
    FBD_NETWORK_LAYER layer;
    ASSERT_EQ(layer.AddCell(1, 1, Box(50)), 0);
    EXPECT_EQ(layer.AddCell(1, 1, Box(50)), SC_NC_BAD_STRUCTURE) << "an occupied place";
    EXPECT_EQ(layer.AddCell(1, 32, Box(50)), SC_NC_BAD_STRUCTURE) << "outside the grid";
    // A null cell is not an error: the call reports success.
    EXPECT_EQ(layer.AddCell(2, 2, nullptr), 0);
    ASSERT_EQ(layer.AddCell(2, 0, FBD_NETWORK_LAYER::NewCell()), 0);
    EXPECT_EQ(layer.MoveCell(1, 1, 2, 0), SC_NC_BAD_STRUCTURE) << "onto an occupied place";
    EXPECT_EQ(layer.MoveCell(3, 3, 1, 1), SC_NC_BAD_STRUCTURE) << "a box does not move";
    // The target comes first and the source second: this takes the connector from (2, 0) to (3,
    // 0), as the next lookup shows.
    EXPECT_EQ(layer.MoveCell(3, 0, 2, 0), 0);
    EXPECT_NE(layer.FindCell(3, 0), nullptr);
    // A vertical line joins a cell to the one below it and makes the lower cell if there is none.
    // The upper cell gets bit 2 (down) and the new one at (4, 0) gets bit 1 (up). The second line,
    // from (4, 0), adds bit 2 to that cell's 1, which gives the 3 expected further on.
    ASSERT_EQ(layer.AddVertical(3, 0), 0);
    EXPECT_EQ(layer.MoveCell(5, 0, 3, 0), SC_NC_BAD_STRUCTURE) << "a connector with a line";
    EXPECT_EQ(layer.FindCell(3, 0)->m_Element.vertical, 2);
    EXPECT_EQ(layer.FindCell(4, 0)->m_Element.vertical, 1);
    ASSERT_EQ(layer.AddVertical(4, 0), 0);
    EXPECT_EQ(layer.FindCell(4, 0)->m_Element.vertical, 3);
    EXPECT_EQ(layer.AddVertical(1, 1), SC_NC_BAD_STRUCTURE) << "a line from a box";
}

// A layer of many cells is looked up through an index of places: every way a cell changes
// its place (added, taken out, moved, rows inserted and removed, columns shifted, layers
// joined) must show in the next lookup.
TEST_F(FbdNetworkLayerTest, ALargeLayerFindsItsCellsAfterEveryChangeOfPlace)
{
    FBD_NETWORK_LAYER layer;
    // 10 rows of 8 columns, 80 cells in rows 1 to 10. Row 0 stays free because RemoveTopRow
    // further down needs it empty.
    for (int row = 1; row <= 10; ++row)
    {
        for (int col = 0; col < 8; ++col)
            ASSERT_EQ(layer.AddCell(row, col, Box(50)), 0);
    }
    // Looking up before the changes matters: places already recorded by a lookup then have to
    // follow each change, instead of being gathered for the first time afterwards.
    ASSERT_NE(layer.FindCell(10, 7), nullptr);
    EXPECT_EQ(layer.FindCell(11, 0), nullptr);
    // This one cell is followed by its pointer through the whole test: (4, 3), then (5, 3) after
    // the row insert, (5, 5) after the shift, (4, 5) after the top row goes, and at last out of
    // the layer with its columns. The same pointer each time shows that cells are moved, not made
    // anew.
    FBD_MATRIX_CELL* pMarked = layer.FindCell(4, 3);
    ASSERT_NE(pMarked, nullptr);

    ASSERT_EQ(layer.AddCell(12, 0, FBD_NETWORK_LAYER::NewCell()), 0);
    EXPECT_NE(layer.FindCell(12, 0), nullptr) << "a cell added after the index was made";
    ASSERT_EQ(layer.MoveCell(13, 1, 12, 0), 0);
    EXPECT_EQ(layer.FindCell(12, 0), nullptr);
    EXPECT_NE(layer.FindCell(13, 1), nullptr);
    EXPECT_NE(layer.DetachCell(13, 1), nullptr);
    EXPECT_EQ(layer.FindCell(13, 1), nullptr);

    // Rows 3 to 10 become 4 to 11, so row 3 is empty and row 10 now holds what was row 9.
    ASSERT_EQ(layer.InsertRow(3), 0);
    EXPECT_EQ(layer.FindCell(5, 3), pMarked) << "rows from 3 on moved down";
    EXPECT_EQ(layer.FindCell(3, 0), nullptr);
    EXPECT_NE(layer.FindCell(11, 7), nullptr);
    // The cell's own row must agree with the place it was found at; a lookup corrected without the
    // cell, or the other way round, would show here.
    EXPECT_EQ(layer.FindCell(10, 7)->m_nRow, 10);

    // A small layer too.
    FBD_NETWORK_LAYER small;
    ASSERT_EQ(small.AddCell(2, 1, Box(50)), 0);
    ASSERT_EQ(small.AddCell(4, 1, Box(50)), 0);
    EXPECT_EQ(small.FindCell(3, 1), nullptr);
    ASSERT_EQ(small.InsertRow(3), 0);
    EXPECT_NE(small.FindCell(2, 1), nullptr);
    EXPECT_EQ(small.FindCell(4, 1), nullptr);
    EXPECT_NE(small.FindCell(5, 1), nullptr);
    EXPECT_EQ(small.AddCell(5, 1, Box(50)), SC_NC_BAD_STRUCTURE);
    EXPECT_EQ(small.AddCell(4, 1, Box(50)), 0) << "the inserted row is free";
    EXPECT_NE(small.FindCell(4, 1), nullptr);

    // Columns 0 to 7 become 2 to 9, which leaves columns 0 and 1 empty.
    ASSERT_EQ(layer.ShiftLayerRight(2), 0);
    EXPECT_EQ(layer.FindCell(5, 5), pMarked);
    EXPECT_EQ(layer.FindCell(1, 0), nullptr);

    FBD_NETWORK_LAYER below;
    ASSERT_EQ(below.AddCell(1, 20, Box(85)), 0);
    // The raw pointer stays valid through the join because the cell itself passes to the upper
    // layer; the lower layer no longer finds it.
    FBD_MATRIX_CELL* pJoined = below.FindCell(1, 20);
    // The joined layer's free row 0 is not taken over: its row 1 lands on row 14.
    ASSERT_EQ(FBD_NETWORK_LAYER::AppendLayerBelow(layer, 14, &below), 0);
    EXPECT_EQ(layer.FindCell(14, 20), pJoined);
    EXPECT_EQ(below.FindCell(1, 20), nullptr);

    // Row 0 is free, so the top row can go.
    layer.RemoveTopRow();
    EXPECT_EQ(layer.FindCell(4, 5), pMarked);
    EXPECT_EQ(layer.FindCell(13, 20), pJoined);

    // A box's three columns go out at once, each cell to its place; the rest stay found.
    FBD_COLUMN_CELLS taken;
    // Takes columns 5, 6 and 7. The first index of m_At is the layer's row, the second the column
    // counted from 5, so the marked cell at (4, 5) would be [4][0] and its right neighbour [4][1].
    layer.DetachColumns(5, taken);
    EXPECT_EQ(taken.m_At[4][1].get(), pMarked);
    EXPECT_NE(taken.m_At[0][0], nullptr);
    EXPECT_NE(taken.m_At[10][2], nullptr);
    EXPECT_EQ(taken.m_At[2][1], nullptr) << "the inserted row is empty";
    EXPECT_EQ(layer.FindCell(4, 5), nullptr);
    EXPECT_EQ(layer.FindCell(4, 4), nullptr);
    EXPECT_EQ(layer.FindCell(10, 6), nullptr);
    EXPECT_NE(layer.FindCell(4, 3), nullptr);
    EXPECT_NE(layer.FindCell(4, 7), nullptr);
    EXPECT_EQ(layer.FindCell(13, 20), pJoined);
    // 80 cells at the start, less 3 columns of 10 cells, plus the one joined cell: 51. The
    // connector added at (12, 0) was already detached.
    EXPECT_EQ(layer.Cells().size(), 51U);
}

// The first cell of the layer's list at a place, as a search in order finds it.
const FBD_MATRIX_CELL* CellInOrder(const FBD_NETWORK_LAYER& layer, int row, int column)
{
    for (const auto& pCell : layer.Cells())
    {
        if (pCell->m_nRow == row && pCell->m_nCol == column)
            return pCell.get();
    }
    return nullptr;
}

// Every place of the grid answers with the cell that a search of the list finds there.
::testing::AssertionResult PlacesAgree(const FBD_NETWORK_LAYER& layer)
{
    for (int row = -1; row <= FBD_LAYER_ROWS; ++row)
    {
        for (int column = -1; column <= FBD_LAYER_COLUMNS; ++column)
        {
            if (layer.FindCell(row, column) != CellInOrder(layer, row, column))
                return ::testing::AssertionFailure() << "place " << row << "," << column;
        }
    }
    return ::testing::AssertionSuccess();
}

// Lookups by place answer from places kept as cells come, go and move: a long run of every
// change of place, successful or refused, leaves every place answering as a search would.
TEST_F(FbdNetworkLayerTest, EveryPlaceAnswersAsASearchAfterAnyRunOfChanges)
{
    // The stocks are declared before the layers that use them, so they are destroyed last. A layer
    // gives its cells back to its stock when it goes, also when an assertion leaves the test
    // early.
    FBD_CELL_STOCK cells;
    FBD_LAYER_STOCK layers;
    // The fixed seed lets a failure be repeated from the run and step it reports.
    std::mt19937 random(103);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int run = 0; run < 4; ++run)
    {
        // The later runs use layers given back to the stock by the earlier ones.
        std::unique_ptr<FBD_NETWORK_LAYER> pLayer = layers.New(0, &cells);
        FBD_NETWORK_LAYER& layer = *pLayer;
        ASSERT_TRUE(layer.Cells().empty());
        ASSERT_TRUE(PlacesAgree(layer));
        for (int step = 0; step < 300; ++step)
        {
            const int row = pick(FBD_LAYER_ROWS);
            const int column = pick(FBD_LAYER_COLUMNS);
            // The status of each change is ignored on purpose: many random places are occupied,
            // empty or too near the edge, and a refused change must leave the lookups right as
            // well. Adding has two of the ten cases, so that the layer fills faster than single
            // detaches empty it.
            switch (pick(10))
            {
            case 0:
            case 1:
                // Both kinds are mixed in because boxes refuse to move while plain cells can, so
                // MoveCell meets both outcomes.
                layer.AddCell(row, column, layer.MakeCell(50, pick(2) == 0 ? BOX_POWER : NO_ELEMENT));
                break;
            case 2:
                layer.DetachCell(row, column);
                break;
            case 3:
                layer.MoveCell(pick(FBD_LAYER_ROWS), pick(FBD_LAYER_COLUMNS), row, column);
                break;
            case 4:
                layer.InsertRows(row, 1 + pick(3));
                break;
            case 5:
                layer.ShiftLayerRight(pick(3));
                break;
            case 6:
                layer.ShiftColumnsRight(row, column, 1 + pick(2));
                break;
            case 7:
            {
                FBD_COLUMN_CELLS taken;
                layer.DetachColumns(column, taken);
                break;
            }
            case 8:
            {
                FBD_NETWORK_LAYER below(0, &cells);
                below.AddCell(1, column, below.MakeCell(85, BOX_POWER));
                // The remainder wraps the last column round to 0, which keeps the second cell
                // inside the grid.
                below.AddCell(2, (column + 1) % FBD_LAYER_COLUMNS, below.MakeCell());
                // The join may be refused, for instance when the row leaves no room. Both layers
                // are therefore checked: the lower one here, the upper one at the end of the step.
                FBD_NETWORK_LAYER::AppendLayerBelow(layer, row, &below);
                EXPECT_TRUE(PlacesAgree(below)) << "what stays in the joined layer";
                break;
            }
            default:
                // RemoveTopRow is called only when row 0 holds no cell; in the other case the step
                // tries a vertical line instead.
                if (layer.IsRowFreeFrom(0, 0))
                    layer.RemoveTopRow();
                else
                    layer.AddVertical(row, column);
                break;
            }
            ASSERT_TRUE(PlacesAgree(layer)) << "run " << run << " step " << step;
        }
        // Give takes ownership, so the reference named layer must not be used after this. The next
        // run's New can hand the same object out again, and the checks at the top of the loop then
        // show it empty.
        layers.Give(std::move(pLayer));
    }
}

// A layer given back comes out of the stock as a new layer is made: no cells at any place,
// the one point a new layer has, no branches, no marks.
TEST_F(FbdNetworkLayerTest, ALayerFromTheStockIsAsNew)
{
    FBD_CELL_STOCK cells;
    FBD_LAYER_STOCK layers;
    const PdAddressOperand bit = nctest::BitOf(AREA_M, 1, 2);
    std::unique_ptr<FBD_NETWORK_LAYER> pUsed = layers.New(0, &cells);
    // Kept only to compare addresses. Without proof that the same object came back, the checks
    // below could pass on a layer that was never used.
    const FBD_NETWORK_LAYER* pKept = pUsed.get();
    ASSERT_EQ(pUsed->AddCell(4, 7, pUsed->MakeCell(50, BOX_POWER)), 0);
    ASSERT_EQ(pUsed->AddVertical(5, 2), 0);
    ASSERT_EQ(pUsed->SetLayerPoint(4, 8, 1, 0), 0);
    ASSERT_EQ(pUsed->AppendLayerPoint(6, 3, 1), 0);
    // The marks are set after SetLayerPoint because setting a point clears its branch mark.
    pUsed->SetPointNegate(0);
    pUsed->SetPointTBranch(0);
    pUsed->m_aMidlines.emplace_back(CRCPoint(4, 8, 1), 0);
    pUsed->m_bHasOutput = 1;
    pUsed->m_bFeedsMultiPowerBox = 1;
    pUsed->m_bStoresLocalBit = 1;
    pUsed->m_LocalBit = bit;
    layers.Give(std::move(pUsed));

    // Made with mode 3 while the used layer had mode 0, so the mode has to come from the call to
    // New and not from the earlier use.
    const FBD_NETWORK_LAYER fresh(3, &cells);
    std::unique_ptr<FBD_NETWORK_LAYER> pLayer = layers.New(3, &cells);
    ASSERT_EQ(pLayer.get(), pKept) << "the layer given back is the one taken";
    EXPECT_TRUE(pLayer->Cells().empty());
    EXPECT_EQ(pLayer->FindCell(4, 7), nullptr);
    EXPECT_EQ(pLayer->FindCell(5, 2), nullptr);
    EXPECT_EQ(pLayer->AddCell(4, 7, pLayer->MakeCell()), 0) << "the place is free";
    ASSERT_EQ(pLayer->GetPointCount(), 1);
    int row = 0, column = 0, orient = 0;
    pLayer->GetLayerPoint(0, row, column, orient);
    int freshRow = 0, freshColumn = 0, freshOrient = 0;
    fresh.GetLayerPoint(0, freshRow, freshColumn, freshOrient);
    EXPECT_EQ(std::make_tuple(row, column, orient), std::make_tuple(freshRow, freshColumn, freshOrient));
    EXPECT_FALSE(pLayer->IsPointNegated(0));
    EXPECT_FALSE(pLayer->IsPointTBranch(0));
    EXPECT_TRUE(pLayer->m_aMidlines.empty());
    EXPECT_EQ(pLayer->m_bHasOutput, 0);
    EXPECT_EQ(pLayer->m_bFeedsMultiPowerBox, 0);
    EXPECT_EQ(pLayer->m_bStoresLocalBit, 0);
    EXPECT_FALSE(static_cast<COperand>(pLayer->m_LocalBit) == static_cast<COperand>(bit));
    EXPECT_EQ(pLayer->m_nMode, 3);
    // Its cells went to the cell stock: the next cells come from there.
    const FBD_MATRIX_CELL* pNext = cells.New().get();
    EXPECT_NE(pNext, nullptr);
}

// Compares field by field, since a memcmp of the whole structure would also compare padding bytes.
// The text arrays are compared in full, so a character left over from an earlier use counts as a
// difference.
bool SameElement(const GRID_MATRIX_ELEMENT& a, const GRID_MATRIX_ELEMENT& b)
{
    auto sameRegion = [](const GRID_REGION& x, const GRID_REGION& y)
    {
        return std::memcmp(x.text1, y.text1, sizeof x.text1) == 0 && x.align1 == y.align1 && x.tick1 == y.tick1 &&
               x.power1 == y.power1 && std::memcmp(x.text2, y.text2, sizeof x.text2) == 0 && x.align2 == y.align2 &&
               x.tick2 == y.tick2 && x.power2 == y.power2 && x.bracket == y.bracket;
    };
    return a.instId == b.instId && a.subId == b.subId && a.graphic == b.graphic && a.vertical == b.vertical &&
           a.boxTop == b.boxTop && a.boxBottom == b.boxBottom && sameRegion(a.regions[0], b.regions[0]) &&
           sameRegion(a.regions[1], b.regions[1]) && sameRegion(a.regions[2], b.regions[2]) && a.status1 == b.status1 &&
           a.status2 == b.status2 && a.status3 == b.status3 && a.status4 == b.status4 && a.status5 == b.status5;
}

// The cells of a layer with a stock go back to it and come out as NewCell makes them.
TEST_F(FbdNetworkLayerTest, ACellFromTheStockIsAsNew)
{
    FBD_CELL_STOCK stock;
    const PdAddressOperand bit = nctest::BitOf(AREA_I, 0, 0);
    {
        // The inner block ends the layer's life, and its destructor is what returns the cells to
        // the stock.
        FBD_NETWORK_LAYER layer(0, &stock);
        for (int row = 1; row <= 3; ++row)
        {
            auto pCell = layer.MakeCell(50, BOX_POWER);
            pCell->m_wFlags = FBD_POWER_IN | FBD_INLINE_OUTPUT;
            pCell->m_Element.subId = 7;
            pCell->m_Element.boxTop = CELL_LINE2;
            pCell->m_Element.vertical = 3;
            pCell->m_Element.status2 = 1;
            pCell->Line().tick2 = NORMAL_TICK;
            pCell->Line().text1[0] = 'X';
            pCell->m_Element.regions[2].power2 = 1;
            pCell->m_Operands.InsertAt(0, &bit);
            pCell->m_Operands.InsertAt(1, nullptr);
            pCell->m_pInstruction = std::make_unique<PdInstruction>(nullptr);
            pCell->m_bScanned = 0;
            ASSERT_EQ(layer.AddCell(row, 4, std::move(pCell)), 0);
        }
        ASSERT_EQ(layer.AddWire(5, 5), 0);
    }
    const auto fresh = FBD_NETWORK_LAYER::NewCell(85, BOX_NO_POWER);
    const FBD_NETWORK_LAYER user(0, &stock);
    // Takes five cells, more than the three filled above, and alternates between the stock itself
    // and a layer that draws on it, so both ways have to give a clean cell.
    for (int i = 0; i < 5; ++i)
    {
        const auto pCell = i % 2 == 0 ? stock.New(85, BOX_NO_POWER) : user.MakeCell(85, BOX_NO_POWER);
        EXPECT_EQ(pCell->m_nRow, fresh->m_nRow);
        EXPECT_EQ(pCell->m_nCol, fresh->m_nCol);
        EXPECT_EQ(pCell->m_wFlags, fresh->m_wFlags);
        EXPECT_TRUE(SameElement(pCell->m_Element, fresh->m_Element)) << i;
        EXPECT_EQ(pCell->m_Operands.GetSize(), 0);
        EXPECT_EQ(pCell->m_Operands.GetContainer(), fresh->m_Operands.GetContainer());
        EXPECT_EQ(pCell->m_pInstruction, nullptr);
        EXPECT_EQ(pCell->m_bScanned, fresh->m_bScanned);
    }
}

// Rows inserted at once end as the same rows inserted one by one, or refuse as they do; at the
// top, as often one row inserted at the top.
TEST_F(FbdNetworkLayerTest, RowsInsertedAtOnceAreRowsInsertedOneByOne)
{
    auto make = [](FBD_NETWORK_LAYER& layer, int lastRow)
    {
        // The column is the row modulo 4, so row 5 lands in column 1. It is the fourth cell added,
        // hence Cells()[3] in the lookup below, which also records places before any row is
        // inserted.
        for (int row : {0, 2, 3, 5, lastRow})
            ASSERT_EQ(layer.AddCell(row, row % 4, Box(50)), 0);
        ASSERT_EQ(layer.AppendLayerPoint(4, 2, 1), 0);
        layer.m_aMidlines.emplace_back(CRCPoint(1, 3, 1), 0);
        layer.m_aMidlines.emplace_back(CRCPoint(6, 3, 1), 0);
        EXPECT_EQ(layer.FindCell(5, 1), layer.Cells()[3].get());
    };
    // Flattens a layer into numbers in list order: the cell at (5, 1) gives 501, a point in row 4
    // gives 1004, a midline in row 6 gives 2006. Equal vectors thus also mean the same order of
    // cells.
    auto places = [](const FBD_NETWORK_LAYER& layer)
    {
        std::vector<int> rows;
        for (const auto& pCell : layer.Cells())
            rows.push_back(pCell->m_nRow * 100 + pCell->m_nCol);
        for (const CRCPoint& point : layer.m_aPoints)
            rows.push_back(1000 + point.GetRow());
        for (const PdMidline& midline : layer.m_aMidlines)
            rows.push_back(2000 + midline.GetRow());
        return rows;
    };
    // With 10 as the last row each insert fits. With FBD_LAYER_ROWS - 3 the last cell can move
    // down two rows and no further, so a count of 3 must be refused.
    for (int lastRow : {10, FBD_LAYER_ROWS - 3})
    {
        for (int row : {0, 3, 6})
        {
            for (int count : {0, 1, 2, 3})
            {
                FBD_NETWORK_LAYER once;
                FBD_NETWORK_LAYER byOne;
                make(once, lastRow);
                make(byOne, lastRow);
                LONG expected = 0;
                // Each further row goes in below the one just inserted, and the loop stops at the
                // first refusal, whose code the block insert has to return.
                for (int i = 0; i < count && expected == 0; ++i)
                    expected = byOne.InsertRow(row + i);
                EXPECT_EQ(once.InsertRows(row, count), expected) << lastRow << " " << row << " " << count;
                FBD_NETWORK_LAYER atTop;
                make(atTop, lastRow);
                LONG top = 0;
                // The loop runs only for row 0; for other rows top stays 0, which is what the
                // check after it expects.
                for (int i = 0; i < count && top == 0 && row == 0; ++i)
                    top = atTop.InsertRow(0);
                EXPECT_EQ(top, row == 0 ? expected : 0) << lastRow << " " << count;
                // When the third single insert is refused, the first two have already moved the
                // cells, so the two layers have no common layout to compare.
                if (expected != 0)
                    continue;
                EXPECT_EQ(places(once), places(byOne)) << lastRow << " " << row << " " << count;
                if (row == 0)
                {
                    EXPECT_EQ(places(atTop), places(byOne)) << lastRow << " " << count;
                }
                for (const auto& pCell : byOne.Cells())
                    EXPECT_NE(once.FindCell(pCell->m_nRow, pCell->m_nCol), nullptr);
                // The column rule of the helper is used again, so for row 3 the first try is (3,
                // 3), the very place a cell was moved away from.
                for (int r = row; r < row + count; ++r)
                    EXPECT_EQ(once.AddCell(r, r % 4, Box(50)), 0) << "row " << r << " is free";
            }
        }
    }
}

TEST_F(FbdNetworkLayerTest, TheLayerStaysInsideItsRows)
{
    // Row 0 is kept for a top parameter, so a layer may use one row more than the grid
    // while it is built; nothing passes that.
    FBD_NETWORK_LAYER layer;
    ASSERT_EQ(layer.AddCell(FBD_LAYER_ROWS - 1, 0, Box(49)), 0);
    // The insert would push the cell in the last row out of the layer, so it is refused and the
    // cell stays where it was.
    EXPECT_EQ(layer.InsertRow(0), SC_NC_BAD_STRUCTURE);
    EXPECT_NE(layer.FindCell(FBD_LAYER_ROWS - 1, 0), nullptr);
    EXPECT_EQ(layer.AddVertical(FBD_LAYER_ROWS - 1, 3), SC_NC_BAD_STRUCTURE);
    // A line needs a row below its start. From the second last row it ends in the last one, while
    // the last row itself has nothing below it.
    EXPECT_EQ(layer.AddVertical(FBD_LAYER_ROWS - 2, 3), 0);
    EXPECT_EQ(layer.SetLayerPoint(FBD_LAYER_ROWS, 0, 0, 0), SC_NC_BAD_STRUCTURE);
    // The arguments are row, column, orientation and point index. A new layer has one point, so
    // index 3 does not exist, and that gives another code than a place outside the grid.
    EXPECT_EQ(layer.SetLayerPoint(1, 1, 0, 3), SC_NC_INTERNAL);
}

TEST_F(FbdNetworkLayerTest, WidthHeightAndTheBoxOperandCell)
{
    FBD_NETWORK_LAYER layer;
    EXPECT_EQ(layer.GetLayerHeight(), 0);
    auto top = Box(50);
    top->m_Element.boxTop = CELL_LINE2;
    top->Line().tick2 = NORMAL_TICK;
    const PdAddressOperand bit = nctest::BitOf(AREA_I, 0, 0);
    top->m_Operands.InsertAt(0, &bit);
    ASSERT_EQ(layer.AddCell(1, 1, std::move(top)), 0);
    auto bottom = Box(50);
    bottom->m_Element.boxBottom = CELL_LINE3;
    ASSERT_EQ(layer.AddCell(2, 1, std::move(bottom)), 0);
    // The output pin of a box that does not pass power on needs a column of its own.
    EXPECT_EQ(layer.GetLayerWidth(), 3);
    layer.FindCell(1, 1)->m_wFlags |= FBD_PASSES_POWER;
    EXPECT_EQ(layer.GetLayerWidth(), 2);
    // The height is counted from row 0, although the first used row is 1: rows 0 to 2 make 3.
    EXPECT_EQ(layer.GetLayerHeight(), 3);
    EXPECT_EQ(layer.GetBoxTopRow(2, 1), 1);
    // Operands are kept in the box's top cell, so asking from its lower row leads up to (1, 1).
    // Column 0 has no box and gives null.
    EXPECT_EQ(layer.GetBoxOperandCell(2, 1), layer.FindCell(1, 1));
    EXPECT_EQ(layer.GetBoxOperandCell(2, 0), nullptr);
    EXPECT_EQ(layer.GetFirstUsedRow(), 1);
    ASSERT_EQ(layer.ShiftLayerRight(2), 0);
    EXPECT_NE(layer.FindCell(2, 3), nullptr);
    // The box is now in column 3; 29 more would put it in column 32, one past the last column, 31.
    EXPECT_EQ(layer.ShiftLayerRight(29), SC_NC_BAD_STRUCTURE);
}

TEST_F(FbdNetworkLayerTest, PointsKeepTheirMarksAsTheRulesSay)
{
    CRCPoint point;
    EXPECT_EQ(point.GetRow(), 1);
    EXPECT_EQ(point.GetColumn(), 1);
    EXPECT_EQ(point.GetOrient(), 0);
    point.SetNegate(1);
    point.SetTBranch(1);
    // Giving a bare point a new place keeps both of its marks. The layer's SetLayerPoint, tested
    // below, keeps the negation but drops the branch mark.
    point.SetRCPoint(4, 5, 1);
    EXPECT_EQ(point.GetNegate(), 1);
    EXPECT_TRUE(point.HasTBranch());
    point.MoveDown(2);
    point.MoveLeft(3);
    EXPECT_EQ(point.GetRow(), 6);
    EXPECT_EQ(point.GetColumn(), 2);
    // A negative index is stored as 0, here and in PdENO. The midline also takes over the negation
    // of the point it is made from.
    PdMidline midline(point, -4);
    EXPECT_EQ(midline.GetIndex(), 0);
    midline.SetIndex(3);
    EXPECT_EQ(midline.GetIndex(), 3);
    EXPECT_EQ(midline.GetNegate(), 1);
    PdENO eno;
    eno.SetIndex(-1);
    EXPECT_EQ(eno.GetIndex(), 0);
    EXPECT_EQ(eno.Point().GetRow(), 1);

    FBD_NETWORK_LAYER layer;
    layer.SetPointNegate(0);
    layer.SetPointTBranch(0);
    ASSERT_EQ(layer.SetLayerPoint(2, 3, 1, 0), 0);
    EXPECT_TRUE(layer.IsPointNegated(0)) << "setting a point keeps its negation";
    EXPECT_FALSE(layer.IsPointTBranch(0)) << "and clears its branch mark";
    CRCPoint branch(5, 6, 1);
    branch.SetTBranch(1);
    // The new point brings its branch mark along but is not negated itself; the negation seen
    // afterwards is the one the layer's point already had.
    ASSERT_EQ(layer.ReplaceLayerPoint(branch, 0), 0);
    EXPECT_TRUE(layer.IsPointNegated(0));
    EXPECT_TRUE(layer.IsPointTBranch(0));
    // For an index without a point the query answers false, while removing reports an error.
    EXPECT_FALSE(layer.IsPointNegated(7));
    EXPECT_EQ(layer.RemoveLayerPoint(7), SC_NC_INTERNAL);
}

} // namespace
