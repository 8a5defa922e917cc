// The window-free parts of the LAD/FBD editors: the cell record's layout, the drawing metrics,
// the line table, the shared cursor and the element commands of the cell matrix, against the
// real executive in a new project.
#include "NetworkFixture.h"

#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGridElement.h>
#include <ProgramEditor/graphics/PEToolTipData.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Sheets/PdOptionPreviews.h>
#include <Sheets/PdOptionsData.h>

#include <ui/drawing/CDC.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace
{
using namespace petest;

// The settings are not written here: the tests of one program run side by side on one
// settings folder, and the pictures read the widths.
TEST(PEGraphicsProperties, CellWidthsAreClampedAndDefaulted)
{
    struct Case
    {
        int stored;
        int expected;
    };
    // The bounds are 60 and 200: 30 is raised, 250 is cut, and 150 lies between them and stays.
    for (const Case c : {Case{30, 60}, Case{250, 200}, Case{150, 150}})
    {
        PEGraphicsProperties::SetEditorWidth(c.stored);
        EXPECT_EQ(PEGraphicsProperties::EditorWidth(), c.expected) << c.stored;
    }
    EXPECT_EQ(PEEditorSettings::ReadInt(PEEditorSettings::kLadKey, "NoSuchWidth", 100), 100);
    // The loop left the shared width at 150, so the 100 expected next shows that constructing the
    // metrics sets it anew.
    PEGraphicsProperties metrics(PE_KIND_LAD);
    EXPECT_EQ(PEGraphicsProperties::EditorWidth(), 100) << "no stored width gives 100";
}

TEST(PEGraphicsProperties, StatusModeSwitchesToTheStatusWidthAtTheNextLayout)
{
    PEGraphicsProperties::SetFixedFontHeight(13);
    PEGraphicsProperties metrics(PE_KIND_LAD);
    PEGraphicsProperties::SetStatusWidth(150);
    PEGraphicsProperties::SetStatusMode(FALSE);
    // At 100 pixels a cell, a width of 405 reaches into a fifth column, and five visible columns
    // are expected.
    PEGraphicsProperties::SetClientRect(CRect(0, 0, 405, 100));
    EXPECT_EQ(PEGraphicsProperties::CellWidth(), 100);
    EXPECT_EQ(PEGraphicsProperties::VisibleColumns(), 5);
    // A LAD row of a 13-pixel font (T = 12) is 54 pixels high, a display line 18.
    EXPECT_EQ(PEGraphicsProperties::CellHeight(), 54);
    // Three display lines of 18 pixels make up the row of 54.
    EXPECT_EQ(PEGraphicsProperties::LineHeight(), 18);
    PEGraphicsProperties::SetStatusMode(TRUE);
    EXPECT_EQ(PEGraphicsProperties::CellWidth(), 100) << "the width changes only at the next layout";
    PEGraphicsProperties::CalcCellLayout();
    EXPECT_EQ(PEGraphicsProperties::CellWidth(), 150);
    // The metrics are static and outlive this test, so the mode and width are put back and laid
    // out once more.
    PEGraphicsProperties::SetStatusMode(FALSE);
    PEGraphicsProperties::SetStatusWidth(100);
    PEGraphicsProperties::CalcCellLayout();
}

// The options sheet's preview: its sample operands read back as operands, and its network
// drawn by the network painter at the sheet's cell width, for the ladder editors only.
TEST(PEGraphicsPreview, SampleOperandsOnALadderLineAtTheSheetsCellWidth)
{
    // The sheet opens with copies of the colours and fonts.
    PdColor::BeginEdit();
    // The edit copies come before the preview is drawn, as they do when the sheet opens.
    PdFont::BeginEdit();
    PdOptionsData options;
    options.SetPreviewOperand(0, "Start", "", "", 0x2802, 0);
    // The second sample fills every field with something different, so a mix-up of fields shows
    // when it is read back.
    options.SetPreviewOperand(1, "Tank_Full", "I0.1", "ON", 0x2802, 7);
    options.SetPreviewOperand(2, "Pump", "", "", 0x0802, 0);
    PE_OPERAND operand;
    ASSERT_TRUE(PECodeGraphicsMatrix::GetSampleOperand(1, operand));
    EXPECT_EQ(operand.symbol, CString("Tank_Full"));
    EXPECT_EQ(operand.address, CString("I0.1"));
    EXPECT_EQ(operand.value, CString("ON"));
    EXPECT_EQ(operand.flags, 0x2802u);
    EXPECT_EQ(operand.flags2, 7u);
    // Indexes on both sides of the valid range must be refused, not read.
    EXPECT_FALSE(PECodeGraphicsMatrix::GetSampleOperand(6, operand));
    EXPECT_FALSE(PECodeGraphicsMatrix::GetSampleOperand(-1, operand));

    // The width of what is drawn follows the sheet's cell width: three cells.
    PEGraphicsProperties::SetFixedFontHeight(13);
    const CRect client(0, 0, 700, 160);
    // Paints the preview into an image in memory. The cell width is a static of the options data,
    // so each call sets it before painting.
    auto draw = [&](int cellWidth, int editor)
    {
        PdOptionsData::CellWidth = cellWidth;
        QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDC dc(&painter);
        PECodeGraphicsMatrix::PaintPreview(&dc, client, editor);
        // The painter must be finished before the image it draws on is handed out.
        painter.end();
        return image;
    };
    auto inkWidth = [](const QImage& image)
    {
        // The corner pixel serves as the background colour, so the preview must leave it
        // unpainted.
        const QRgb background = image.pixel(0, 0);
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // With nothing drawn, left is still 700 and right still -1, so the result is -1 - 700 + 1
        // = -700. The STL check further down expects exactly that.
        return right - left + 1;
    };
    const int narrow = inkWidth(draw(100, 0));
    const int wide = inkWidth(draw(150, 3));
    // Three cells of 100 pixels may not pass 300, and more than 200 proves that the third cell is
    // reached. At 150 the limit is 450, and the lower bound of 320 lies above anything the narrow
    // drawing may reach.
    EXPECT_GT(narrow, 200);
    EXPECT_LE(narrow, 300);
    EXPECT_GT(wide, 320);
    EXPECT_LE(wide, 450);
    // FBD draws its box with the samples beside its pins; other editors draw nothing.
    const QImage fbd = draw(100, 2);
    EXPECT_GT(inkWidth(fbd), 200);
    EXPECT_LE(inkWidth(fbd), 300);
    EXPECT_NE(fbd, draw(100, 0));
    EXPECT_EQ(inkWidth(draw(100, 1)), -client.Width()) << "STL: nothing";
    const QString dir = QDir(QStringLiteral(PE_GOLDEN_OUT)).absolutePath();
    QDir().mkpath(dir);
    // The pictures are written for looking at; nothing here compares them with stored ones.
    draw(100, 0).save(dir + QStringLiteral("/options-preview-lad.png"));
    fbd.save(dir + QStringLiteral("/options-preview-fbd.png"));
    // Both statics go back to their neutral values for the tests that follow.
    PdOptionsData::CellWidth = 100;
    PEGraphicsProperties::SetFixedFontHeight(0);
}

TEST(PEGraphicsProperties, FbdUsesOneBandAndWiderInsets)
{
    PEGraphicsProperties::SetFixedFontHeight(13);
    PEGraphicsProperties metrics(PE_KIND_FBD);
    PEGraphicsProperties::CalcCellLayout();
    // An FBD row is a single band of 18 pixels, where LAD with the same font stacks three for 54.
    EXPECT_EQ(PEGraphicsProperties::CellHeight(), 18);
    EXPECT_EQ(PEGraphicsProperties::LeftInset(), 10);
    EXPECT_EQ(PEGraphicsProperties::YLine(10), 18 + 36);
    EXPECT_EQ(PEGraphicsProperties::WireHeight(1), 9 + 12 + 6);
}

TEST(PEToolTipData, KeepsTextsByIndexAndKind)
{
    PEToolTipData data;
    // A negative index is dropped without an entry, which the size of 0 proves.
    data.SetText(-1, "ignored", 2);
    EXPECT_EQ(data.Size(), 0);
    data.SetText(7, "Motor_Start_Button", 2);
    // Index and kind form the key together: this second text at index 7 must not replace the
    // first.
    data.SetText(7, "RightPin", 5);
    EXPECT_EQ(data.GetText(7, 2), CString("Motor_Start_Button"));
    EXPECT_EQ(data.GetText(7, 5), CString("RightPin"));
    EXPECT_TRUE(data.GetText(7, 3).IsEmpty()) << "another kind at the same index";
    EXPECT_TRUE(data.GetText(99, 2).IsEmpty());
    data.Clear();
    EXPECT_TRUE(data.GetText(7, 2).IsEmpty());
}

class TableTest : public NetworkFixture
{
protected:
    void Dimensions(int rows, int columns, int drawColumns)
    {
        // The fixture's model answers with these sizes from now on. The lambda copies the numbers
        // because it is called after this method has returned. They travel as bytes, so each must
        // fit 0 to 255.
        m_model.m_dimensions = [=](BYTE* r, BYTE* c, BYTE* d)
        {
            *r = static_cast<BYTE>(rows);
            *c = static_cast<BYTE>(columns);
            *d = static_cast<BYTE>(drawColumns);
            return 0L;
        };
    }
};

TEST_F(TableTest, LinesPerRowAndTheEmptyLineBelow)
{
    struct Case
    {
        int kind;
        int rows;
        int lines;
    };
    // LAD has three lines a row and FBD one, plus an empty line below: 2 rows give 2 * 3 + 1 = 7
    // and 2 * 1 + 1 = 3. At 32 rows the extra line is gone, leaving 96 and 32. A network without
    // rows has 1 line in LAD and 3 in FBD.
    for (const Case c : {Case{PE_KIND_LAD, 0, 1}, Case{PE_KIND_FBD, 0, 3}, Case{PE_KIND_LAD, 2, 7},
                         Case{PE_KIND_FBD, 2, 3}, Case{PE_KIND_LAD, 32, 96}, Case{PE_KIND_FBD, 32, 32}})
    {
        Dimensions(c.rows, 4, 4);
        const PEGraphicsTable table(nullptr, c.kind, m_pou, 0);
        EXPECT_EQ(table.Count(), c.lines) << c.kind << " rows " << c.rows;
    }
    Dimensions(2, 4, 4);
    const PEGraphicsTable lad(nullptr, PE_KIND_LAD, m_pou, 0);
    EXPECT_EQ(lad.IndexOf(1, 2), 5);
    EXPECT_EQ(lad.IndexOf(7, 0), 0) << "a row that does not exist lands on the first line";
    EXPECT_EQ(lad.LastLineOfRow(1), 2);
    // Row 2 is the empty line below the two real rows; it has one line, so its last line is 0.
    EXPECT_EQ(lad.LastLineOfRow(2), 0);
    EXPECT_EQ(lad.LastRow(), 2);
}

TEST_F(TableTest, StripLayoutMapsAndOverflows)
{
    Dimensions(4, 20, 20);
    PEGraphicsTable table(nullptr, PE_KIND_LAD, m_pou, 0);
    table.SetColumnsPerStrip(7);
    // Column 12 lands in the third strip: two strips of 4 rows above it turn row 1 into 9. This is
    // not plain division by 7, which would give the second strip and column 5.
    GRID_CELL_LOCATION cell = GridCell(1, 12);
    table.MapToSplit(cell);
    EXPECT_EQ(cell.row, 1 + 2 * 4);
    EXPECT_EQ(cell.column, 2);
    cell = GridCell(1, 5);
    table.MapToSplit(cell);
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.column, 5) << "columns of the first strip keep their place";

    // 100 rows in three strips would need 300 rows.
    Dimensions(100, 12, 12);
    PEGraphicsTable wide(nullptr, PE_KIND_LAD, m_pou, 0);
    wide.SetColumnsPerStrip(6);
    // The count stays at the two strips that fit. ScaleRows answers 0 for the rows that do not,
    // and IsOverflow lets callers tell this apart.
    EXPECT_EQ(wide.StripCount(), 2);
    EXPECT_EQ(wide.ScaleRows(100), 0);
    EXPECT_TRUE(wide.IsOverflow());
}

class CursorTest : public NetworkFixture
{
};

TEST_F(CursorTest, MovesStopAtTheNetworksEdges)
{
    ASSERT_EQ(Place(0, 0, kContact), 0);
    ASSERT_EQ(Place(1, 0, kContact), 0);
    PEGraphicsCursor cursor(nullptr, Kind(), m_pou, 0);
    cursor.SetCursorCell(GridCell(0, 0));
    // The move codes used here are 0 for left, 1 for up, 2 for right and 3 for down; 7 goes to
    // column 31 and 9 to the last line.
    cursor.MoveCursor(0);
    EXPECT_EQ(cursor.CursorColumn(), 0) << "left at column 0";
    cursor.MoveCursor(1);
    EXPECT_EQ(cursor.CursorLine(), 0) << "up from the first line";
    cursor.MoveCursor(7);
    EXPECT_EQ(cursor.CursorColumn(), 31);
    cursor.MoveCursor(2);
    EXPECT_EQ(cursor.CursorColumn(), 31) << "right at column 31";
    cursor.SetCursorCellLine(GridCell(0, 2), 2);
    cursor.MoveCursor(3);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    EXPECT_EQ(location.cell.row, 1) << "down in LAD goes to the next row";
    EXPECT_EQ(location.region, 0) << "its first line";
    cursor.MoveCursor(9);
    const int last = cursor.CursorLine();
    cursor.MoveCursor(3);
    EXPECT_EQ(cursor.CursorLine(), last) << "down from the last line";
    // A click below the last line puts the cursor on the last line.
    cursor.SetCursorFromPoint(10, 5000);
    EXPECT_EQ(cursor.CursorLine(), last);
}

TEST_F(CursorTest, ProtectedPouNeitherMovesNorFrames)
{
    PEGraphicsCursor cursor(nullptr, Kind(), m_pou, 0);
    cursor.SetCursorCell(GridCell(0, 3));
    // A copy is protected, so the fixture's own id stays usable for the first cursor.
    Pd_ID locked = m_pou;
    locked.protection = 0x10F;
    PEGraphicsCursor lockedCursor(nullptr, Kind(), locked, 0);
    lockedCursor.MoveCursor(2);
    lockedCursor.SetCursorCell(GridCell(0, 9));
    // Cursor objects share one position. Had the locked one moved or been set, this cursor would
    // no longer read column 3.
    EXPECT_EQ(cursor.CursorColumn(), 3);
}

TEST_F(CursorTest, CellShapesFrameOneCellEvenOnABox)
{
    ASSERT_EQ(Place(0, 1, kAnd), 0) << "a box";
    PEGraphicsCursor cursor(nullptr, Kind(), m_pou, 0);
    cursor.SetCursorCell(GridCell(0, 1));
    GRID_RECTANGLE rect;
    cursor.GetCursorRect(rect);
    // The shape is static, so it is set back at the end of the test. UpdateCursorRect has to run
    // before the rectangle follows a new shape.
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_CELL_FRAME;
    cursor.UpdateCursorRect();
    cursor.GetCursorRect(rect);
    // The box takes up more than a cell, yet with the cell shape the frame starts and ends in the
    // same one.
    EXPECT_EQ(rect.start.cell, rect.end.cell);
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
}

class MatrixTest : public NetworkFixture
{
protected:
    void CursorAt(int row, int column, int line = 1)
    {
        PEGraphicsCursor cursor(nullptr, Kind(), m_pou, 0);
        cursor.SetCursorCellLine(GridCell(row, column), line);
    }
};

TEST_F(MatrixTest, ContactAndCoilGiveTheWiresBetweenThem)
{
    PECodeGraphicsMatrix matrix(nullptr, Kind(), m_pou, 0);
    CursorAt(0, 0);
    ASSERT_TRUE(matrix.SetElementInstruction(kContact, 0));
    // Columns 1 and 2 are left empty on purpose: placing the coil at column 3 must fill them with
    // horizontal wires.
    CursorAt(0, 3);
    ASSERT_TRUE(matrix.SetElementInstruction(kCoil, 0));
    EXPECT_TRUE(m_model.m_reports.empty());
    EXPECT_EQ(Element(0, 0).graphic, CONTACT);
    EXPECT_EQ(Element(0, 1).graphic, HORIZONTAL);
    EXPECT_EQ(Element(0, 2).graphic, HORIZONTAL);
    EXPECT_EQ(Element(0, 3).graphic, COIL);
    EXPECT_TRUE(PEGraphicsCursor::s_bChangedRectValid);
}

TEST_F(MatrixTest, DeleteOnAnEmptyCellIsSilentAndLeavesTheCursor)
{
    // The model is told to answer that there is nothing to delete. The command then returns FALSE,
    // but must neither report an error nor move the cursor.
    m_model.m_nDeleteResult = PE_SC_NOTHING_TO_DELETE;
    PECodeGraphicsMatrix matrix(nullptr, Kind(), m_pou, 0);
    CursorAt(0, 5);
    const int before = PEGraphicsCursor::s_nCursorIndex;
    EXPECT_FALSE(matrix.DeleteElement());
    EXPECT_TRUE(m_model.m_reports.empty());
    EXPECT_EQ(PEGraphicsCursor::s_nCursorIndex, before);
}

TEST_F(MatrixTest, CommandsAreRefusedWhileProgramStatusRuns)
{
    // The empty cell's graphic is read from the network and compared later, so the test does not
    // depend on its value.
    const LONG empty = Element(0, 0).graphic;
    m_model.m_bStatusOn = TRUE;
    PECodeGraphicsMatrix matrix(nullptr, Kind(), m_pou, 0);
    CursorAt(0, 0);
    // The commands return TRUE although they change nothing: being refused during program status
    // is not a failure.
    EXPECT_TRUE(matrix.SetElementInstruction(kContact, 0));
    EXPECT_TRUE(matrix.InsertRow());
    EXPECT_TRUE(matrix.SetVertical(GRID_VERT_DOWN));
    m_model.m_bStatusOn = FALSE;
    EXPECT_EQ(Element(0, 0).graphic, empty);
    EXPECT_TRUE(m_model.m_reports.empty());
}

TEST_F(MatrixTest, UndoRestoresTheNetwork)
{
    const LONG empty = Element(0, 0).graphic;
    PECodeGraphicsMatrix matrix(nullptr, Kind(), m_pou, 0);
    CursorAt(0, 0);
    ASSERT_TRUE(matrix.SetElementInstruction(kContact, 0));
    ASSERT_EQ(Element(0, 0).graphic, CONTACT);
    int available = 0;
    // The return value says whether the question could be answered; the answer itself is in the
    // parameter, so both are checked.
    ASSERT_TRUE(matrix.IsUndoAvailable(available));
    EXPECT_TRUE(available);
    ASSERT_TRUE(matrix.Undo());
    EXPECT_EQ(Element(0, 0).graphic, empty);
    EXPECT_TRUE(m_model.m_reports.empty());
}

TEST_F(MatrixTest, PasteWithoutAnElementOnTheClipboardDoesNothing)
{
    const LONG empty = Element(0, 0).graphic;
    PECodeGraphicsMatrix matrix(nullptr, Kind(), m_pou, 0);
    CursorAt(0, 0);
    // An empty clipboard counts as success: the cell keeps its graphic and no error is reported.
    EXPECT_TRUE(matrix.PasteElement());
    EXPECT_EQ(Element(0, 0).graphic, empty);
    EXPECT_TRUE(m_model.m_reports.empty());
}
} // namespace
