// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Var: one row each (see README.md in this folder). No include guard.
// The local variable table of a program unit (the id is the unit's).
SRV_FWD(Store, long, SRV_VAR_SetComment, (const Pd_ID& id, const WORD& row, const CString& comment),
        (id, row, comment), g_VarDataMgr.SetComment(id, row, comment, 1))
SRV_FWD(Store, long, SRV_VAR_InsertRow, (const Pd_ID& id, const WORD& row), (id, row),
        g_VarDataMgr.InsertRow(id, row, 1))
SRV_FWD(Store, long, SRV_VAR_InsertRowBelow, (const Pd_ID& id, const WORD& row), (id, row),
        g_VarDataMgr.InsertRowBelow(id, row, 1))
SRV_FWD(Store, long, SRV_VAR_DeleteRow, (const Pd_ID& id, const WORD& row), (id, row),
        g_VarDataMgr.DeleteRow(id, row, 1, 1))
SRV_FWD(Store, long, SRV_VAR_DeleteRect, (const Pd_ID& id, const VAR_RECTANGLE& rect), (id, rect),
        g_VarDataMgr.DeleteRect(id, rect, 1))
SRV_FWD(Store, long, SRV_VAR_CutRect, (const Pd_ID& id, const VAR_RECTANGLE& rect), (id, rect),
        g_VarDataMgr.CutRect(id, rect))
SRV_FWD(Store, long, SRV_VAR_Undo, (const Pd_ID& id, VAR_RECTANGLE& rect, VAR_UNDO_OPTION& option),
        (id, rect, option), g_VarDataMgr.Undo(id, rect, option))
SRV_FWD(Store, long, SRV_VAR_FlushUndo, (const Pd_ID& id), (id), g_VarDataMgr.FlushUndo(id))
SRV_FWD(Retrieve, long, SRV_VAR_GetNumberRows, (const Pd_ID& id, WORD& count), (id, count),
        g_VarDataMgr.GetNumberRows(id, count))
SRV_FWD(Retrieve, long, SRV_VAR_CopyRect, (const Pd_ID& id, const VAR_RECTANGLE& rect), (id, rect),
        g_VarDataMgr.CopyRect(id, rect))
SRV_FWD(Retrieve, long, SRV_VAR_IsUndoAvailable, (const Pd_ID& id, BOOL& bAvailable), (id, bAvailable),
        g_VarDataMgr.IsUndoAvailable(id, bAvailable))
// The find engine of the retrieve object.
SRV_OWN(Retrieve, long, SRV_VAR_SetFindOptions, (FIND_REPLACE_OPTIONS options, VAR_FIND_LOCATION& location),
        (options, location))
SRV_OWN(Retrieve, long, SRV_VAR_Find, (VAR_FIND_LOCATION& location, int direction), (location, direction))
SRV_OWN(Retrieve, long, SRV_VAR_Replace, (VAR_FIND_LOCATION& location), (location))
SRV_OWN(Retrieve, long, SRV_VAR_ReplaceAll, (WORD& count), (count))
// Typed text and the rows of the table editor.
SRV_OWN(Store, long, SRV_VAR_SetName, (const Pd_ID& id, const WORD& row, const CString& text), (id, row, text))
// Pastes the clipboard's text rows at the rectangle's first cell.
SRV_OWN(Store, long, SRV_VAR_PasteRect, (const Pd_ID& id, const VAR_RECTANGLE& rect), (id, rect))
SRV_OWN(Store, long, SRV_VAR_SetDataType, (const Pd_ID& id, const WORD& row, const CString& text), (id, row, text))
SRV_OWN(Retrieve, long, SRV_VAR_GetRow, (const Pd_ID& id, const WORD& row, VAR_ELEMENT& element), (id, row, element))
SRV_OWN(Retrieve, long, SRV_VAR_GetLocal, (const Pd_ID& id, const CString& name, VAR_ELEMENT& element),
        (id, name, element))
SRV_OWN(Retrieve, long, SRV_VAR_GetLocal, (const Pd_ID& id, const ADDRESS_STRUCT& address, VAR_ELEMENT& element),
        (id, address, element))
SRV_OWN(Retrieve, long, SRV_VAR_GetDataTypes, (const Pd_ID& id, const WORD& row, CString& types), (id, row, types))
