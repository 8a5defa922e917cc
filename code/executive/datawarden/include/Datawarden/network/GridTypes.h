// GridTypes: the locations, rectangles and enumerations that every grid operation of the
// network data managers passes; the flat cell record itself is the model's
// GRID_MATRIX_ELEMENT (Sysbase/PdCellElement.h).
#pragma once

#include <Sysbase/code/PdCellElement.h>
#include <win/WinTypes.h>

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
