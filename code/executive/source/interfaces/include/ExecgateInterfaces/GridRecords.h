// GridRecords: the records of a graphical network's grid that the editors and the executive
// exchange: the flat cell with its texts, the cell and operand locations, the rectangles and
// the enumerations of every grid operation.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

enum GRID_GRAPHIC : LONG
{
    NO_ELEMENT = 0,
    BOX_POWER = 1,
    BOX_NO_POWER = 2,
    CONTACT = 3,
    COIL = 4,
    HORIZONTAL = 5,
    POWER_FLOW_REQUIRED = 6,
    POWER_FLOW_OPTIONAL = 7,
    PRINT_BRACKET = 8,
};

// Bit 0 a line up to the row above, bit 1 a line down to the row below.
using GRID_VERTICAL = LONG;
// 0 none, 1 to 10 the box line kinds.
using GRID_CELL_LINE = LONG;
inline constexpr GRID_CELL_LINE CELL_LINE_NONE = 0;
inline constexpr GRID_CELL_LINE CELL_LINE1 = 1;
inline constexpr GRID_CELL_LINE CELL_LINE2 = 2;
inline constexpr GRID_CELL_LINE CELL_LINE3 = 3;
inline constexpr GRID_CELL_LINE CELL_LINE4 = 4;
inline constexpr GRID_CELL_LINE CELL_LINE5 = 5;
inline constexpr GRID_CELL_LINE CELL_LINE6 = 6;
inline constexpr GRID_CELL_LINE CELL_LINE7 = 7;
inline constexpr GRID_CELL_LINE CELL_LINE8 = 8;
inline constexpr GRID_CELL_LINE CELL_LINE9 = 9;
inline constexpr GRID_CELL_LINE CELL_LINE10 = 10;
using GRID_ALIGN = LONG;
using GRID_TICK_TYPE = LONG;
using GRID_BRACKET = LONG;

// Texts of a region are zero-terminated within their 24 bytes.
inline constexpr int GRID_TEXT_SIZE = 24;

struct GRID_REGION
{
    char text1[GRID_TEXT_SIZE] = {};
    GRID_ALIGN align1 = 0;
    GRID_TICK_TYPE tick1 = 0;
    LONG power1 = 0;
    char text2[GRID_TEXT_SIZE] = {};
    GRID_ALIGN align2 = 0;
    GRID_TICK_TYPE tick2 = 0;
    LONG power2 = 0;
    GRID_BRACKET bracket = 0;
};

// A text row of a cell: 0 top, 1 middle, 2 bottom.
using GRID_CELL_REGION = LONG;

// A cell of a grid network: row and column, both counted from 0 at the top left.
struct GRID_CELL_LOCATION
{
    BYTE row = 0;
    BYTE column = 0;

    bool operator==(const GRID_CELL_LOCATION& other) const { return row == other.row && column == other.column; }
    bool operator!=(const GRID_CELL_LOCATION& other) const { return !(*this == other); }
};

inline GRID_CELL_LOCATION GridCell(int row, int column)
{
    GRID_CELL_LOCATION cell;
    cell.row = static_cast<BYTE>(row);
    cell.column = static_cast<BYTE>(column);
    return cell;
}

// An operand of a grid network: its cell and the text row it stands in.
struct GRID_OPERAND_LOCATION
{
    GRID_CELL_LOCATION cell;
    GRID_CELL_REGION region = 0;

    bool operator==(const GRID_OPERAND_LOCATION& other) const { return cell == other.cell && region == other.region; }
    bool operator!=(const GRID_OPERAND_LOCATION& other) const { return !(*this == other); }
};

inline GRID_OPERAND_LOCATION GridOperand(int row, int column, GRID_CELL_REGION region)
{
    GRID_OPERAND_LOCATION location;
    location.cell = GridCell(row, column);
    location.region = region;
    return location;
}

// The flat copy of a cell that the editors and compilers exchange; row and column are the
// cell's key.
struct GRID_MATRIX_ELEMENT
{
    WORD instId = 0;
    WORD subId = 0;
    GRID_GRAPHIC graphic = NO_ELEMENT;
    GRID_VERTICAL vertical = 0;
    GRID_CELL_LINE boxTop = 0;
    GRID_CELL_LINE boxBottom = 0;
    GRID_REGION regions[3];
    LONG status1 = 0;
    LONG status2 = 0;
    LONG status3 = 0;
    LONG status4 = 0;
    LONG status5 = 0;

    // Status words 1 to 4 by index 0 to 3 (the colouring code names them by their use).
    LONG& Status(int index)
    {
        switch (index & 3)
        {
        case 0:
            return status1;
        case 1:
            return status2;
        case 2:
            return status3;
        default:
            return status4;
        }
    }
    LONG Status(int index) const { return const_cast<GRID_MATRIX_ELEMENT*>(this)->Status(index); }
};

// Copies text into a 24-byte field: at most 23 bytes, the rest zero, always terminated.
inline void PdCopyGridText(char (&field)[GRID_TEXT_SIZE], const CString& text)
{
    std::memset(field, 0, GRID_TEXT_SIZE);
    const int length = std::min(text.GetLength(), GRID_TEXT_SIZE - 1);
    if (length > 0)
        std::memcpy(field, text.GetString(), static_cast<size_t>(length));
}

// The grid of a network: 32 rows and 32 columns, both counted from 0 at the top left.
inline constexpr int GRID_MAX_ROWS = 32;
inline constexpr int GRID_MAX_COLUMNS = 32;

// Pin marks beside a text.
inline constexpr GRID_TICK_TYPE GRID_TICK_NONE = 0;
inline constexpr GRID_TICK_TYPE GRID_TICK_NEGATION = 1;
inline constexpr GRID_TICK_TYPE GRID_TICK_PIN = 2;

// Placement of a text in its row, and the side of a pin.
inline constexpr GRID_ALIGN GRID_ALIGN_LEFT = 0;
inline constexpr GRID_ALIGN GRID_ALIGN_CENTER = 1;
inline constexpr GRID_ALIGN GRID_ALIGN_RIGHT = 2;

// Vertical connections at a cell's right edge.
inline constexpr GRID_VERTICAL GRID_VERT_NONE = 0;
inline constexpr GRID_VERTICAL GRID_VERT_UP = 1;
inline constexpr GRID_VERTICAL GRID_VERT_DOWN = 2;
inline constexpr GRID_VERTICAL GRID_VERT_BOTH = 3;

// The cell area of a network, the area code the grid operations write into rectangles.
inline constexpr LONG GRID_AREA_CELLS = 4;

// One corner of a rectangle: the network, the area (4 the cell area), the cell and the
// text row.
struct GRID_CORNER
{
    WORD network = 0;
    LONG area = 0;
    GRID_CELL_LOCATION cell;
    GRID_CELL_REGION region = 0;
};

struct GRID_RECTANGLE
{
    GRID_CORNER start;
    GRID_CORNER end;
};

// Result of the ladder cell-block test.
enum LAD_CELL_BLOCKED : LONG
{
    LAD_NOT_BLOCKED = 0,
    LAD_BLOCKED_BOX_LEFT = 1,
    LAD_BLOCKED_BOX_RIGHT = 2,
    LAD_BLOCKED_COIL_LEFT = 3,
};

// How a row of the grid meets a column where a box is to stand.
enum LAD_ROW_STATUS : LONG
{
    LAD_ROW_FEEDS = 0,
    LAD_ROW_BLOCKED = 1,
    LAD_ROW_OCCUPIED = 2,
    LAD_ROW_FREE = 3,
};

// The editor's edit mode: 0 insert (what stands in the cell moves right), 1 overwrite.
using Pd_EDIT_MODE = LONG;
inline constexpr Pd_EDIT_MODE PD_EDIT_INSERT = 0;
inline constexpr Pd_EDIT_MODE PD_EDIT_OVERWRITE = 1;
