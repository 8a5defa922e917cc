// What a grid's tests check of its keys, whichever grid class they drive.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace zeltest
{

// The next Up or Down, sent where the keys are, moves the grid's current row by one: the key
// reached the grid (after a refusal box, say).
template <class Grid> void ExpectTheNextKeyMovesTheCurrentRow(Grid& grid)
{
    int row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    const bool up = row > 1;
    QTest::keyClick(QApplication::focusWidget(), up ? Qt::Key_Up : Qt::Key_Down);
    QApplication::processEvents();
    int now = 0;
    ASSERT_TRUE(grid.GetCurrentCell(now, col));
    EXPECT_EQ(now, up ? row - 1 : row + 1) << "the key did not reach the grid";
}

} // namespace zeltest
