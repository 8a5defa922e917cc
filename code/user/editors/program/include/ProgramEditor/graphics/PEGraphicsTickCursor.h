// PEGraphicsTickCursor: the FBD pin cursor, a second, finer cursor on one pin of the box under
// the cell cursor (process-wide state, like the cell cursor).
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <ExecgateInterfaces/GridRecords.h>

class PEGraphicsTickCursor : public PEGraphicsBase
{
public:
    PEGraphicsTickCursor(CWnd* pControl, int kind, const Pd_ID& pouId, short network);

    void SetTick(GRID_CELL_LOCATION cell, GRID_ALIGN align);
    void GetTick(GRID_CELL_LOCATION& cell, GRID_ALIGN& align) const;
    static void ClearTickBox();
    BOOL SyncTickCursor();
    BOOL NextTick();
    BOOL TickCursorFromPoint(int x, int y, int hScroll = 0);

    static BOOL s_bTickActive;
    static int s_nTickIndex;
    static GRID_ALIGN s_tickAlign;
    static WORD s_tickBoxNetwork;
    static GRID_CELL_LOCATION s_tickBoxCell;
    static void ResetShared();
};
