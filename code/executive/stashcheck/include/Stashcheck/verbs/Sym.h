// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Sym: one row each (see README.md in this folder). No include guard.
// The symbol tables: one call of the symbol data manager each.
SRV_FWD(Store, long, SRV_SYM_SetName, (const Pd_ID& id, const CString& name), (id, name),
        g_SymDataMgr.SetName(id, name))
SRV_FWD(Store, long, SRV_SYM_Insert, (const Pd_IDType& type, Pd_ID& id), (type, id),
        g_SymDataMgr.Insert(type, id, 1))
SRV_FWD(Store, long, SRV_SYM_InsertAt, (const Pd_ID& id), (id), g_SymDataMgr.InsertAt(id))
SRV_FWD(Store, long, SRV_SYM_Delete, (const Pd_ID& id), (id), g_SymDataMgr.Delete(id))
SRV_FWD(Store, long, SRV_SYM_SetComment, (const Pd_ID& id, const WORD& row, const CString& comment),
        (id, row, comment), g_SymDataMgr.SetComment(id, row, comment, 1))
SRV_FWD(Store, long, SRV_SYM_DeleteRect, (const Pd_ID& id, SYM_RECTANGLE rect), (id, rect),
        g_SymDataMgr.DeleteRect(id, rect))
SRV_FWD(Store, long, SRV_SYM_InsertRow, (const Pd_ID& id, const WORD& row, const WORD& count),
        (id, row, count), g_SymDataMgr.InsertRow(id, row, count))
SRV_FWD(Store, long, SRV_SYM_DeleteRow, (const Pd_ID& id, const WORD& row, const WORD& count),
        (id, row, count), g_SymDataMgr.DeleteRow(id, row, count))
SRV_FWD(Store, long, SRV_SYM_Sort, (const Pd_ID& id, SORT_ORDER order), (id, order),
        g_SymDataMgr.Sort(id, order))
SRV_FWD(Store, long, SRV_SYM_Undo, (const Pd_ID& id, SYM_RECTANGLE& rect, SYM_UNDO_OPTION& option),
        (id, rect, option), g_SymDataMgr.Undo(id, rect, option))
SRV_FWD(Store, long, SRV_SYM_FlushUndo, (const Pd_ID& id), (id), g_SymDataMgr.FlushUndo(id))
SRV_FWD(Store, long, SRV_SYM_AllocateLibraryAddresses, (const GUID& library, const ADDRESS_STRUCT& start),
        (library, start), g_SymDataMgr.AllocateLibraryAddresses(library, start))
SRV_FWD(Store, long, SRV_SYM_CanCopy, (const Pd_ID& id, BOOL& bCan), (id, bCan), g_SymDataMgr.CanCopy(id, bCan))
SRV_FWD(Store, long, SRV_SYM_Cut, (const Pd_ID& id), (id), g_SymDataMgr.Cut(id))
SRV_FWD(Store, long, SRV_SYM_Copy, (const Pd_ID& id), (id), g_SymDataMgr.Copy(id))
SRV_FWD(Store, long, SRV_SYM_Paste, (Pd_ID& id), (id), g_SymDataMgr.Paste(id))
SRV_FWD(Store, long, SRV_SYM_IsPasteAvailable, (BOOL& bAvailable), (bAvailable),
        g_SymDataMgr.IsPasteAvailable(bAvailable))
SRV_FWD(Store, long, SRV_SYM_SaveSymbolTable, (const Pd_ID& id), (id), g_SymDataMgr.SaveSymbolTable(id))
SRV_FWD(Store, long, SRV_SYM_LoadSystemTable, (Pd_ID& id), (id), g_SymDataMgr.LoadSystemTable(id))
SRV_FWD(Store, long, SRV_SYM_CreateUndefinedSymbolTable, (Pd_ID& id), (id),
        g_SymDataMgr.CreateUndefinedSymbolTable(id))
SRV_FWD(Retrieve, long, SRV_SYM_GetCount, (const Pd_IDType& type, WORD& count), (type, count),
        g_SymDataMgr.GetCount(type, count))
SRV_FWD(Retrieve, long, SRV_SYM_GetId, (const Pd_IDType& type, const WORD& index, Pd_ID& id), (type, index, id),
        g_SymDataMgr.GetId(type, index, id))
SRV_FWD(Retrieve, long, SRV_SYM_GetOffset, (const Pd_ID& id, WORD& offset, const Pd_IDType& type),
        (id, offset, type), g_SymDataMgr.GetOffset(id, offset, type))
SRV_FWD(Retrieve, long, SRV_SYM_GetName, (const Pd_ID& id, CString& name), (id, name), g_SymDataMgr.GetName(id, name))
SRV_FWD(Retrieve, long, SRV_SYM_GetNumberRows, (const Pd_ID& id, WORD& count), (id, count),
        g_SymDataMgr.GetNumberRows(id, count))
SRV_FWD(Retrieve, long, SRV_SYM_IsUndoAvailable, (const Pd_ID& id, BOOL& bAvailable), (id, bAvailable),
        g_SymDataMgr.IsUndoAvailable(id, bAvailable))
SRV_FWD(Retrieve, long, SRV_SYM_IsInsertAvailable, (const Pd_IDType& type, BOOL& bAvailable), (type, bAvailable),
        g_SymDataMgr.IsInsertAvailable(type, bAvailable))
SRV_FWD(Retrieve, long, SRV_SYM_IsDuplicate, (const Pd_ID& id, const WORD& row, BOOL& bName, BOOL& bValue),
        (id, row, bName, bValue), g_SymDataMgr.IsDuplicate(id, row, bName, bValue))
SRV_FWD(Retrieve, long, SRV_SYM_GetAddressFromName, (const CString& name, ADDRESS_STRUCT& address),
        (name, address), g_SymDataMgr.GetAddress(name, address, GUID_NULL))
SRV_FWD(Retrieve, long, SRV_SYM_ImportBinarySymTable, (const char* path, const Pd_ID& id), (path, id),
        g_SymDataMgr.ImportBinarySymTable(CString(path), Pd_ID(id)))
SRV_FWD(Retrieve, long, SRV_SYM_LoadSymbolTable, (const Pd_ID& id), (id), g_SymDataMgr.LoadSymbolTable(id))
// The find engine of the retrieve object.
SRV_OWN(Retrieve, long, SRV_SYM_SetFindOptions, (FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location),
        (options, location))
SRV_OWN(Retrieve, long, SRV_SYM_Find, (SYM_FIND_LOCATION& location, int direction), (location, direction))
SRV_OWN(Retrieve, long, SRV_SYM_Replace, (SYM_FIND_LOCATION& location), (location))
SRV_OWN(Retrieve, long, SRV_SYM_ReplaceAll, (WORD& count), (count))
// Typed text, whole symbols, rows and rectangles.
SRV_OWN(Store, long, SRV_SYM_FindSymbol, (const CString& text, Pd_ID& table, WORD& row), (text, table, row))
SRV_OWN(Store, long, SRV_SYM_InsertSymbol,
        (const Pd_ID& id, const WORD& row, const CString& name, const CString& value, const CString& comment),
        (id, row, name, value, comment))
SRV_OWN(Store, long, SRV_SYM_InsertSymbol, (const Pd_ID& id, const SYM_ELEMENT& element), (id, element))
SRV_OWN(Store, long, SRV_SYM_SetRow, (const Pd_ID& id, const WORD& row, const SYM_ELEMENT& element),
        (id, row, element))
SRV_OWN(Store, long, SRV_SYM_SetName, (const Pd_ID& id, const WORD& row, const CString& text), (id, row, text))
SRV_OWN(Store, long, SRV_SYM_SetValue, (const Pd_ID& id, const WORD& row, const CString& text), (id, row, text))
SRV_OWN(Store, long, SRV_SYM_SetDataType, (const Pd_ID& id, const WORD& row, const CString& text), (id, row, text))
SRV_OWN(Store, long, SRV_SYM_PasteRect, (const Pd_ID& id, SYM_RECTANGLE rect, WORD& count), (id, rect, count))
SRV_OWN(Store, long, SRV_SYM_CanDelete, (const Pd_ID& id, BOOL& bCan), (id, bCan))
SRV_OWN(Retrieve, long, SRV_SYM_GetRow, (const Pd_ID& id, const WORD& row, SYM_ELEMENT& element), (id, row, element))
SRV_OWN(Retrieve, long, SRV_SYM_ValSym, (const DATA_TYPE_MASK& mask, SYM_ELEMENT& element), (mask, element))
SRV_OWN(Retrieve, long, SRV_SYM_GetTypesForRow, (const Pd_ID& id, const WORD& row, CString& types), (id, row, types))
SRV_OWN(Retrieve, long, SRV_SYM_CopyRect, (const Pd_ID& id, SYM_RECTANGLE rect), (id, rect))
SRV_OWN(Retrieve, long, SRV_SYM_CutRect, (const Pd_ID& id, SYM_RECTANGLE rect), (id, rect))
SRV_OWN(Retrieve, long, SRV_SYM_IsPasteAvailable, (BOOL& bAvailable), (bAvailable))
SRV_OWN(Retrieve, long, SRV_SYM_GetNamesFromType, (DATA_TYPE_MASK mask, EXSymbolsVector& symbols), (mask, symbols))
SRV_OWN(Retrieve, long, SRV_SYM_GetSymbol, (const CString& name, SYM_ELEMENT& element), (name, element))
SRV_OWN(Retrieve, long, SRV_SYM_ValidAddress, (CString text, BOOL& bValid), (text, bValid))
