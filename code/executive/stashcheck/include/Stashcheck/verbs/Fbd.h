// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Fbd: one row each (see README.md in this folder). No include guard.
// Program status of the block-diagram view, through the status loop.
SRV_FWD(Store, long, SRV_FBD_StatusOn,
        (HWND hView, const Pd_ID& pou, STAT_RECTANGLE& region, SYSTEMTIME& time1, SYSTEMTIME& time2, int a, int b),
        (hView, pou, region, time1, time2, a, b), g_StatusLoopMgr.FbdStatusOn(hView, pou, region, time1, time2, a, b))
SRV_FWD(Store, long, SRV_FBD_StatusOff, (), (), g_StatusLoopMgr.StatusOff(1))
SRV_FWD(Store, long, SRV_FBD_SetViewReady, (BOOL bReady), (bReady), g_StatusLoopMgr.SetEDTViewReady(bReady))
SRV_FWD(Store, long, SRV_FBD_SetStatusRegion, (HWND hView, const Pd_ID& pou, STAT_RECTANGLE& region),
        (hView, pou, region), g_StatusLoopMgr.SetFbdStatusRegion(hView, pou, region))
SRV_OWN(Store, long, SRV_FBD_UnforceOperand, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell),
        (pou, network, cell))
SRV_FWD(Store, long, SRV_FBD_UnforceAll, (), (), g_StatusLoopMgr.UnforceAll())
// Writing and forcing a typed value: the clipboard's value parsing, then the status loop.
SRV_OWN(Store, long, SRV_FBD_WriteOperand, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, CString value),
        (pou, network, cell, value))
SRV_OWN(Store, long, SRV_FBD_ForceOperand, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, CString value),
        (pou, network, cell, value))
SRV_FWD(Retrieve, long, SRV_FBD_ColorStatus, (), (), g_StatusLoopMgr.FBDColorStatus())
SRV_OWN(Retrieve, long, SRV_FBD_IsStatusOn, (int& bOn), (bOn))
// Editing of the grid.
SRV_FWD(Store, long, SRV_FBD_ToggleTick,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE mark, GRID_ALIGN side),
        (pou, network, cell, mark, side), g_FbdDataMgr.ToggleTick(pou, network, cell, mark, side))
SRV_FWD(Store, long, SRV_FBD_AddInputParameter,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, cursor, rectangle),
        g_FbdDataMgr.AddInputParameter(pou, network, cell, &cursor, &rectangle))
SRV_FWD(Store, long, SRV_FBD_RemoveInputParameter,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, cursor, rectangle),
        g_FbdDataMgr.RemoveInputParameter(pou, network, cell, &cursor, &rectangle))
SRV_FWD(Store, long, SRV_FBD_DeleteElement, (const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell),
        (pou, network, cell), g_FbdDataMgr.DeleteElement(pou, network, cell))
SRV_FWD(Store, long, SRV_FBD_CutElement, (const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell),
        (pou, network, cell), g_FbdDataMgr.CutElement(pou, network, cell))
SRV_FWD(Store, long, SRV_FBD_CopyElement, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell),
        (pou, network, cell), g_FbdDataMgr.CopyElement(pou, network, cell))
SRV_FWD(Store, long, SRV_FBD_SetVertical,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, direction, cursor, rectangle),
        g_FbdDataMgr.SetVertical(pou, network, cell, direction, &cursor, &rectangle))
SRV_FWD(Store, long, SRV_FBD_DeleteVertical, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL direction),
        (pou, network, cell, direction), g_FbdDataMgr.DeleteVertical(pou, network, cell, 1))
SRV_FWD(Store, long, SRV_FBD_InsertRow, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_FbdDataMgr.InsertRow(pou, network, row, column, 1))
SRV_FWD(Store, long, SRV_FBD_InsertColumn, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_FbdDataMgr.InsertColumn(pou, network, row, column, 1))
SRV_FWD(Store, long, SRV_FBD_DeleteRow, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_FbdDataMgr.DeleteRow(pou, network, row, column, 1, 1))
SRV_FWD(Store, long, SRV_FBD_DeleteColumn, (Pd_ID pou, WORD network, BYTE row, BYTE column),
        (pou, network, row, column), g_FbdDataMgr.DeleteColumn(pou, network, row, column, 1, 1))
SRV_FWD(Store, long, SRV_FBD_SetElementInst,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId, Pd_EDIT_MODE mode, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, instId, subId, mode, cursor, rectangle),
        g_FbdDataMgr.SetElementInst(pou, network, cell, instId, subId, mode, &cursor, &rectangle, 0, 1, 1, 0, 1))
SRV_FWD(Store, long, SRV_FBD_PasteElement,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, Pd_EDIT_MODE mode, GRID_CELL_LOCATION& cursor, GRID_RECTANGLE& rectangle),
        (pou, network, cell, mode, cursor, rectangle),
        g_FbdDataMgr.PasteElement(pou, network, cell, mode, &cursor, &rectangle))
SRV_FWD(Store, long, SRV_FBD_DeleteSelection, (Pd_ID pou, GRID_RECTANGLE rectangle), (pou, rectangle),
        g_FbdDataMgr.DeleteSelection(pou, rectangle))
SRV_OWN(Store, long, SRV_FBD_TestCell,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, int& f0, int& f1, int& f2, int& f3, int& f4, int& f5, int& f6, int& f7, int& f8, int& f9, int& f10, int& f11, int& f12, int& f13),
        (pou, network, cell, f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13))
SRV_OWN(Store, long, SRV_FBD_SetOperand, (const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, const CString& text),
        (pou, network, cell, text))
// Queries of the grid.
SRV_FWD(Retrieve, long, SRV_FBD_GetHelpId, (Pd_ID pou, WORD network, BYTE row, BYTE column, DWORD& helpId),
        (pou, network, row, column, helpId), g_FbdDataMgr.GetHelpId(pou, network, row, column, helpId))
SRV_FWD(Retrieve, long, SRV_FBD_GetClosestInstTick,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& tickCell, GRID_ALIGN& side),
        (pou, network, cell, tickCell, side),
        g_FbdDataMgr.GetClosestInstTick(pou, network, cell, &tickCell, &side, 1))
SRV_FWD(Retrieve, long, SRV_FBD_GetNextInstTick,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side, GRID_CELL_LOCATION& nextCell, GRID_ALIGN& nextSide),
        (pou, network, cell, side, nextCell, nextSide),
        g_FbdDataMgr.GetNextInstTick(pou, network, cell, side, &nextCell, &nextSide))
SRV_FWD(Retrieve, long, SRV_FBD_IsModifiableTick,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side, int& bModifiable),
        (pou, network, cell, side, bModifiable),
        g_FbdDataMgr.IsModifiableTick(pou, network, cell, side, &bModifiable))
SRV_FWD(Retrieve, long, SRV_FBD_CanToggleTick,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN side, int& bCanNegate, int& bCanImmediate),
        (pou, network, cell, side, bCanNegate, bCanImmediate),
        g_FbdDataMgr.CanToggleTick(pou, network, cell, side, &bCanNegate, &bCanImmediate))
SRV_FWD(Retrieve, long, SRV_FBD_CloseCurrentNetwork, (), (), g_FbdDataMgr.CloseCurrentNetwork())
SRV_FWD(Retrieve, long, SRV_FBD_CanAddRemoveInputParameter,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, int& bCanAdd, int& bCanRemove),
        (pou, network, cell, bCanAdd, bCanRemove),
        g_FbdDataMgr.CanAddRemoveInputParameter(pou, network, cell, bCanAdd, bCanRemove))
SRV_FWD(Retrieve, long, SRV_FBD_SizeCursor, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE& rectangle),
        (pou, network, cell, rectangle), g_FbdDataMgr.SizeCursor(pou, network, cell, &rectangle, 1))
SRV_FWD(Retrieve, long, SRV_FBD_SizeVisibleRectangle,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE& rectangle),
        (pou, network, cell, rectangle), g_FbdDataMgr.SizeVisibleRectangle(pou, network, cell, &rectangle, 1))
SRV_FWD(Retrieve, long, SRV_FBD_GetNetworkDimensions,
        (Pd_ID pou, WORD network, BYTE& rows, BYTE& columns, BYTE& width), (pou, network, rows, columns, width),
        g_FbdDataMgr.GetNetworkDimensions(pou, network, &rows, &columns, &width, 1))
SRV_FWD(Retrieve, long, SRV_FBD_GetPOUDimensions, (Pd_ID pou, BYTE& columns), (pou, columns),
        g_FbdDataMgr.GetPOUDimensions(pou, &columns))
SRV_FWD(Retrieve, long, SRV_FBD_GetClosestElement,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD& network, GRID_CELL_LOCATION& cell), (pou, rectangle, network, cell),
        g_FbdDataMgr.GetClosestElement(pou, rectangle, &network, &cell))
SRV_FWD(Retrieve, long, SRV_FBD_GetNextElementLoc,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD network, GRID_CELL_LOCATION cell, WORD& nextNetwork, GRID_CELL_LOCATION& nextCell),
        (pou, rectangle, network, cell, nextNetwork, nextCell),
        g_FbdDataMgr.GetNextElement(pou, rectangle, network, cell, &nextNetwork, &nextCell))
SRV_FWD(Retrieve, long, SRV_FBD_IsOperand, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, int& bOperand),
        (pou, network, cell, bOperand), g_FbdDataMgr.IsOperand(pou, network, cell, &bOperand))
SRV_FWD(Retrieve, long, SRV_FBD_GetClosestOperand,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD& network, GRID_CELL_LOCATION& cell),
        (pou, rectangle, network, cell), g_FbdDataMgr.GetClosestOperand(pou, rectangle, &network, &cell))
SRV_FWD(Retrieve, long, SRV_FBD_GetClosestInstOperand,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION& operandCell, int bValidateCalls),
        (pou, network, cell, operandCell, bValidateCalls),
        g_FbdDataMgr.GetClosestInstOperand(pou, network, cell, &operandCell, bValidateCalls))
SRV_FWD(Retrieve, long, SRV_FBD_GetNextOperandLoc,
        (Pd_ID pou, GRID_RECTANGLE rectangle, WORD network, GRID_CELL_LOCATION current, WORD& nextNetwork, GRID_CELL_LOCATION& next),
        (pou, rectangle, network, current, nextNetwork, next),
        g_FbdDataMgr.GetNextOperandLoc(pou, rectangle, network, current, &nextNetwork, &next))
SRV_FWD(Retrieve, long, SRV_FBD_GetNextInstOperandLoc,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION current, GRID_CELL_LOCATION& next),
        (pou, network, current, next), g_FbdDataMgr.GetNextInstOperandLoc(pou, network, current, &next))
SRV_FWD(Retrieve, long, SRV_FBD_GetOperandDataType,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, DATA_TYPE_MASK& types),
        (pou, network, cell, types),
        g_FbdDataMgr.GetOperandDataType(pou, network, cell, reinterpret_cast<DWORD&>(types)))
SRV_FWD(Retrieve, long, SRV_FBD_CanDropInstruction,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, WORD instId, WORD subId, Pd_EDIT_MODE mode, int& bCanDrop),
        (pou, network, cell, instId, subId, mode, bCanDrop),
        g_FbdDataMgr.CanDropInstruction(pou, network, cell, instId, subId, mode, &bCanDrop))
SRV_FWD(Retrieve, long, SRV_FBD_CanChangeVertical,
        (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, int& bCanSet, int& bHasVertical),
        (pou, network, cell, bCanSet, bHasVertical),
        g_FbdDataMgr.CanChangeVertical(pou, network, cell, &bCanSet, &bHasVertical))
SRV_FWD(Retrieve, long, SRV_FBD_DebugProperties,
        (int initialView, const Pd_ID& pou, WORD network, const GRID_OPERAND_LOCATION& location),
        (initialView, pou, network, location), g_FbdDataMgr.DebugProperties(initialView, pou, network, location))
SRV_OWN(Retrieve, long, SRV_FBD_OpenPOU, (Pd_ID pou, WORD network), (pou, network))
SRV_OWN(Retrieve, long, SRV_FBD_GetElement, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT& element),
        (pou, network, cell, element))
SRV_OWN(Retrieve, long, SRV_FBD_GetOperand, (Pd_ID pou, WORD network, GRID_CELL_LOCATION cell, OPERAND_ELEMENT& operand),
        (pou, network, cell, operand))
