// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Lad: one row each (see README.md in this folder). No include guard.
// Program status of the ladder view, through the status loop.
SRV_FWD(Store, long, SRV_LAD_SetViewReady, (BOOL bReady), (bReady), g_StatusLoopMgr.SetEDTViewReady(bReady))
SRV_FWD(Store, long, SRV_LAD_StatusOn,
        (HWND hView, const Pd_ID& pou, STAT_RECTANGLE& region, SYSTEMTIME& time1, SYSTEMTIME& time2, int a, int b),
        (hView, pou, region, time1, time2, a, b), g_StatusLoopMgr.LadStatusOn(hView, pou, region, time1, time2, a, b))
SRV_FWD(Store, long, SRV_LAD_StatusOff, (), (), g_StatusLoopMgr.StatusOff(0))
SRV_FWD(Store, long, SRV_LAD_SetStatusRegion, (HWND hView, const Pd_ID& pou, STAT_RECTANGLE& region),
        (hView, pou, region), g_StatusLoopMgr.SetLadStatusRegion(hView, pou, region))
SRV_OWN(Store, long, SRV_LAD_UnforceOperand, (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location),
        (pou, network, location))
SRV_FWD(Store, long, SRV_LAD_UnforceAll, (), (), g_StatusLoopMgr.UnforceAll())
SRV_FWD(Store, long, SRV_LAD_PauseTrigger, (int bPause), (bPause), g_StatusLoopMgr.PauseTrigger(bPause))
// Writing and forcing a typed value: the clipboard's value parsing, then the status loop.
SRV_OWN(Store, long, SRV_LAD_WriteOperand, (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, CString value),
        (pou, network, location, value))
SRV_OWN(Store, long, SRV_LAD_ForceOperand, (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, CString value),
        (pou, network, location, value))
SRV_FWD(Retrieve, long, SRV_LAD_ColorStatus, (), (), g_StatusLoopMgr.LadColorStatus())
SRV_FWD(Retrieve, long, SRV_LAD_IsTriggerPaused, (int& bPaused), (bPaused), g_StatusLoopMgr.IsTriggerPaused(bPaused))
SRV_OWN(Retrieve, long, SRV_LAD_IsStatusOn, (int& bOn), (bOn))
SRV_OWN(Retrieve, long, SRV_LAD_IsPLCInRunMode, (int& bRun), (bRun))
// Editing of the grid.
SRV_FWD(Store, long, SRV_LAD_DeleteElement, (const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell),
        (pou, network, cell), g_LadderMgr.DeleteElement(pou, network, cell))
SRV_FWD(Store, long, SRV_LAD_CutElement, (const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell),
        (pou, network, cell), g_LadderMgr.CutElement(pou, network, cell))
SRV_FWD(Store, long, SRV_LAD_CopyElement, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell),
        (pou, network, cell), g_LadderMgr.CopyElement(pou, network, cell))
SRV_FWD(Store, long, SRV_LAD_SetVertical,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, direction, cursor, rectangle),
        g_LadderMgr.SetVertical(pou, network, cell, direction, &cursor, &rectangle))
SRV_FWD(Store, long, SRV_LAD_DeleteVertical, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction),
        (pou, network, cell, direction), g_LadderMgr.DeleteVertical(pou, network, cell, 1))
SRV_FWD(Store, long, SRV_LAD_InsertRow, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_LadderMgr.InsertRow(pou, network, row, column, 1))
SRV_FWD(Store, long, SRV_LAD_InsertColumn, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_LadderMgr.InsertColumn(pou, network, row, column, 1))
SRV_FWD(Store, long, SRV_LAD_DeleteRow, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_LadderMgr.DeleteRow(pou, network, row, column, 1, 1))
SRV_FWD(Store, long, SRV_LAD_DeleteColumn, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_LadderMgr.DeleteColumn(pou, network, row, column, 1, 1))
SRV_FWD(Store, long, SRV_LAD_SetElementInst,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId, Pd_EDIT_MODE mode, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, instId, subId, mode, cursor, rectangle),
        g_LadderMgr.SetElementInst(pou, network, cell, instId, subId, mode, &cursor, &rectangle, 0, 1))
SRV_FWD(Store, long, SRV_LAD_PasteElement,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, Pd_EDIT_MODE mode, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, mode, cursor, rectangle),
        g_LadderMgr.PasteElement(pou, network, cell, mode, &cursor, &rectangle))
SRV_FWD(Store, long, SRV_LAD_DeleteSelection, (Pd_ID pou, GRID_RECTANGLE rectangle), (pou, rectangle),
        g_LadderMgr.DeleteSelection(pou, rectangle))
SRV_OWN(Store, long, SRV_LAD_SetOperand, (const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const CString& text),
        (pou, network, location, text))
// Queries of the grid.
SRV_FWD(Retrieve, long, SRV_LAD_GetHelpId, (Pd_ID pou, WORD network, BYTE row, BYTE column, DWORD& helpId),
        (pou, network, row, column, helpId), g_LadderMgr.GetHelpId(pou, network, row, column, helpId))
SRV_FWD(Retrieve, long, SRV_LAD_CloseCurrentNetwork, (), (), g_LadderMgr.CloseCurrentNetwork())
SRV_FWD(Retrieve, long, SRV_LAD_SizeCursor, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE& rectangle),
        (pou, network, cell, rectangle), g_LadderMgr.SizeCursor(pou, network, cell, &rectangle, 1))
SRV_FWD(Retrieve, long, SRV_LAD_SizeVisibleRectangle,
        (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, GRID_RECTANGLE& rectangle),
        (pou, network, location, rectangle), g_LadderMgr.SizeVisibleRectangle(pou, network, location, &rectangle, 1))
SRV_FWD(Retrieve, long, SRV_LAD_GetNetworkDimensions,
        (Pd_ID pou, WORD network, BYTE& rows, BYTE& columns, BYTE& width), (pou, network, rows, columns, width),
        g_LadderMgr.GetNetworkDimensions(pou, network, &rows, &columns, &width, 1))
SRV_FWD(Retrieve, long, SRV_LAD_GetPOUDimensions, (Pd_ID pou, BYTE& columns), (pou, columns),
        g_LadderMgr.GetPOUDimensions(pou, &columns))
SRV_FWD(Retrieve, long, SRV_LAD_GetClosestElement,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD& network, GRID_CELL_LOCATION& cell), (pou, rectangle, network, cell),
        g_LadderMgr.GetClosestElement(pou, rectangle, &network, &cell))
SRV_FWD(Retrieve, long, SRV_LAD_GetNextElementLoc,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD network, GRID_CELL_LOCATION cell, WORD& nextNetwork, GRID_CELL_LOCATION& nextCell),
        (pou, rectangle, network, cell, nextNetwork, nextCell),
        g_LadderMgr.GetNextElement(pou, rectangle, network, cell, &nextNetwork, &nextCell))
SRV_FWD(Retrieve, long, SRV_LAD_IsOperand, (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, int& bOperand),
        (pou, network, location, bOperand), g_LadderMgr.IsOperand(pou, network, location, &bOperand))
SRV_FWD(Retrieve, long, SRV_LAD_GetClosestOperand,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD& network, GRID_OPERAND_LOCATION& location),
        (pou, rectangle, network, location), g_LadderMgr.GetClosestOperand(pou, rectangle, &network, &location))
SRV_FWD(Retrieve, long, SRV_LAD_GetClosestInstOperand,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_OPERAND_LOCATION& location, int bCheckCall),
        (pou, network, cell, location, bCheckCall),
        g_LadderMgr.GetClosestInstOperand(pou, network, cell, &location, bCheckCall))
SRV_FWD(Retrieve, long, SRV_LAD_GetNextOperandLoc,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD network, GRID_OPERAND_LOCATION current, WORD& nextNetwork, GRID_OPERAND_LOCATION& next),
        (pou, rectangle, network, current, nextNetwork, next),
        g_LadderMgr.GetNextOperandLoc(pou, rectangle, network, current, &nextNetwork, &next))
SRV_FWD(Retrieve, long, SRV_LAD_GetNextInstOperandLoc,
        (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION current, GRID_OPERAND_LOCATION& next),
        (pou, network, current, next), g_LadderMgr.GetNextInstOperandLoc(pou, network, current, &next))
SRV_FWD(Retrieve, long, SRV_LAD_GetOperandDataType,
        (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, DATA_TYPE_MASK& types),
        (pou, network, location, types),
        g_LadderMgr.GetOperandDataType(pou, network, location, reinterpret_cast<DWORD&>(types)))
SRV_FWD(Retrieve, long, SRV_LAD_CanDropInstruction,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId, Pd_EDIT_MODE mode, int& bCanDrop),
        (pou, network, cell, instId, subId, mode, bCanDrop),
        g_LadderMgr.CanDropInstruction(pou, network, cell, instId, subId, mode, &bCanDrop))
SRV_FWD(Retrieve, long, SRV_LAD_CanChangeVertical,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, int& bCanSet, int& bHasVertical),
        (pou, network, cell, bCanSet, bHasVertical),
        g_LadderMgr.CanChangeVertical(pou, network, cell, &bCanSet, &bHasVertical))
SRV_FWD(Retrieve, long, SRV_LAD_DebugProperties,
        (int initialView, const Pd_ID& pou, WORD network, const GRID_OPERAND_LOCATION& location),
        (initialView, pou, network, location), g_LadderMgr.DebugProperties(initialView, pou, network, location))
SRV_OWN(Retrieve, long, SRV_LAD_OpenPOU, (Pd_ID pou, WORD network), (pou, network))
SRV_OWN(Retrieve, long, SRV_LAD_GetElement, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT& element),
        (pou, network, cell, element))
SRV_OWN(Retrieve, long, SRV_LAD_GetOperand, (Pd_ID pou, WORD network, GRID_OPERAND_LOCATION location, OPERAND_ELEMENT& operand),
        (pou, network, location, operand))
