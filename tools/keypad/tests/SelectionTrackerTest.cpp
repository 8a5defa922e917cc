// Selecting, moving, resizing and rubber-band selection of pictures and buttons.
#include "KeypadSamples.h"

#include "Padwright/SelectionTracker.h"

#include <gtest/gtest.h>

using namespace Padwright;

namespace
{

// Plays mouse presses, moves and releases into a selection tracker and reads the outcome from the
// document. The tracker works directly on the document's pictures, buttons and selection, so a
// press shows in the selection and a drag in the item rectangles or button cells. The grid is set
// to Q3 before each test, because the button tests count in its cells.
class SelectionTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Doc.NewDocument(kFamilyQ3); }
    void TearDown() override { SetGridFamily(kFamilyQ3); }

    // Plays a whole drag with the same flags throughout. The first move stays on the press point,
    // so the second carries the full offset.
    void Drag(unsigned flags, Point from, Point to)
    {
        m_Tracker.MouseDown(flags, from);
        m_Tracker.MouseMove(flags, from);
        m_Tracker.MouseMove(flags, to);
        m_Tracker.MouseUp(flags, to);
    }

    CPanelDoc m_Doc;
    // Declared after m_Doc, whose lists it is built on, so the document exists before the tracker
    // and outlives it.
    SelectionTracker m_Tracker{m_Doc.pictures, m_Doc.buttons, m_Doc.selection};
};

TEST_F(SelectionTrackerTest, PressWithoutMoveSelectsAndMovesNothing)
{
    auto& item = m_Doc.pictures.AddPicture(padsample::MakePicture(20, 20, 24, 0), {100, 100});
    m_Tracker.MouseDown(0, {110, 110});
    // MouseUp returns false when the press led to no change of position, though the press has
    // already selected the item.
    EXPECT_FALSE(m_Tracker.MouseUp(0, {110, 110}));
    EXPECT_TRUE(m_Doc.selection.Contains(&item));
    EXPECT_EQ(item.rect, (Rect{100, 100, 120, 120}));
}

TEST_F(SelectionTrackerTest, ShiftResizeKeepsTheAspectRatio)
{
    auto& item = m_Doc.pictures.AddPicture(padsample::MakePicture(100, 50, 24, 0), {0, 0});
    m_Doc.selection.Add(&item);
    Drag(kTrackShift, {100, 50}, {150, 50}); // bottom-right handle by (+50, 0)
    EXPECT_EQ(item.rect.Width(), 150);
    // The width grows from 100 to 150 and the height follows at 2 to 1, giving 75 although the
    // pointer did not move vertically.
    EXPECT_EQ(item.rect.Height(), 75);

    item.Place({0, 0, 100, 50});
    Drag(kTrackShift, {50, 0}, {50, -10}); // top handle by dy = -10
    // The height grows from 50 to 60, so the width becomes 120. The extra 20 is split evenly, 10
    // on each side, and the bottom edge stays at 50.
    EXPECT_EQ(item.rect, (Rect{-10, -10, 110, 50}));
}

TEST_F(SelectionTrackerTest, MovingButtonsIntoTheDisplayAreaMovesNothing)
{
    m_Doc.AssignCells(1, padsample::CellsAt({{4, 11}}));
    m_Doc.AssignCells(2, padsample::CellsAt({{4, 12}}));
    m_Doc.SelectAll();
    const Rect cell = CellRect(4, 11);
    // One row up: the cell of button 1 would land in the display area.
    Drag(0, {cell.left + 5, cell.top + 5}, {cell.left + 5, cell.top + 5 - CellHeight()});
    EXPECT_TRUE(m_Doc.buttons.Find(1)->data.cells.Contains(KeyNumberAt(4, 11)));
    // Button 2 lies one column further right, beyond the 12 display columns, and could have moved
    // up alone. The move is all or nothing.
    EXPECT_TRUE(m_Doc.buttons.Find(2)->data.cells.Contains(KeyNumberAt(4, 12)));
    // One row down: both move, snapped to the cells.
    Drag(0, {cell.left + 5, cell.top + 5}, {cell.left + 9, cell.top + 5 + CellHeight()});
    EXPECT_TRUE(m_Doc.buttons.Find(1)->data.cells.Contains(KeyNumberAt(5, 11)));
    EXPECT_TRUE(m_Doc.buttons.Find(2)->data.cells.Contains(KeyNumberAt(5, 12)));
    // The pointer also went 4 pixels to the right, which is less than a cell and is dropped by the
    // snapping.
    EXPECT_EQ(m_Doc.buttons.Find(2)->rect, CellRect(5, 12));
}

TEST_F(SelectionTrackerTest, RubberBandAndControlClick)
{
    auto& inside = m_Doc.pictures.AddPicture(padsample::MakePicture(10, 10, 24, 0), {20, 20});
    auto& touched = m_Doc.pictures.AddPicture(padsample::MakePicture(10, 10, 24, 0), {55, 20});
    Drag(0, {0, 0}, {60, 60});
    EXPECT_TRUE(m_Doc.selection.Contains(&inside));
    // The second picture spans 55 to 65 and crosses the band's edge at 60. Only items wholly
    // inside the band are selected.
    EXPECT_FALSE(m_Doc.selection.Contains(&touched));

    // Ctrl-click on a selected item removes it and starts no drag.
    m_Tracker.MouseDown(kTrackControl, {25, 25});
    EXPECT_FALSE(m_Doc.selection.Contains(&inside));
    m_Tracker.MouseMove(kTrackControl, {40, 40});
    EXPECT_FALSE(m_Tracker.IsTracking());
    m_Tracker.MouseUp(kTrackControl, {40, 40});
    EXPECT_EQ(inside.rect, (Rect{20, 20, 30, 30}));
}

} // namespace
