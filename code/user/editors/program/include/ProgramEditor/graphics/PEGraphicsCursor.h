// PEGraphicsCursor: the one editing cursor of the LAD/FBD editors (process-wide state: its
// index, the cells it frames, its shape and the area the last command changed), read, moved and
// drawn through a short-lived object bound to one network.
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <ExecgateInterfaces/GridRecords.h>
#include <ui/windows/UiTypes.h>

class CDC;
class PEGraphicsTable;

// Cursor shapes.
inline constexpr int PE_CURSOR_FRAME = 1;
inline constexpr int PE_CURSOR_CORNERS = 2;
inline constexpr int PE_CURSOR_DOTTED = 3;
inline constexpr int PE_CURSOR_CELL_FRAME = 4;
inline constexpr int PE_CURSOR_CELL_CORNERS = 5;

class PEGraphicsCursor : public PEGraphicsBase
{
public:
    PEGraphicsCursor() = default;
    PEGraphicsCursor(CWnd* pControl, int kind, const Pd_ID& pouId, short network);

    int CursorLine() const;
    int CursorColumn() const;
    void GetCursorCell(GRID_CELL_LOCATION& cell) const;
    void GetCursorOperandLocation(GRID_OPERAND_LOCATION& location) const;
    void NormaliseLocation(GRID_OPERAND_LOCATION& location) const;
    void GetCursorRect(GRID_RECTANGLE& rect) const;
    void SetCursorCell(GRID_CELL_LOCATION cell);
    void SetCursorCellLine(GRID_CELL_LOCATION cell, int line);
    void MoveToSelectionStart();
    // hScroll: the host's horizontal scroll position in pixels.
    void SetCursorFromPoint(int x, int y, int hScroll = 0);
    void MoveCursor(int direction);
    void UpdateCursorRect();
    void DrawCursor(CDC* pDC, COLORREF color, int hScroll = 0);

    // Shared state.
    static int s_nCursorIndex;
    static GRID_RECTANGLE s_cursorRect;
    static int s_nCursorShape;
    static GRID_RECTANGLE s_changedRect;
    static BOOL s_bChangedRectValid;
    // Records the area an element command changed.
    static void SetChangedRect(const GRID_RECTANGLE& rect)
    {
        s_changedRect = rect;
        s_bChangedRectValid = TRUE;
    }
    // Back to the start state (tests and a new project).
    static void ResetShared();

private:
    // FALSE when the POU is protected: the move ends there.
    BOOL BeginMove() const;
    void NormaliseCorner(GRID_CORNER& corner, const PEGraphicsTable& table) const;
};
