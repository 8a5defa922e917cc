// The SYM_ and VAR_ functions: forwards to the symbol-table and local-variable verbs.
#include <Execgate/ExecSym.h>

#include "ExecPatterns.h"

long SYM_GetNumberRows(const Pd_ID& table, unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_GetNumberRows(table, count));
}

long SYM_GetRow(const Pd_ID& table, unsigned short row, SYM_ELEMENT& element)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_GetRow(table, row, element));
}

long SYM_ValSym(const DATA_TYPE_MASK& mask, SYM_ELEMENT& element)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_ValSym(mask, element));
}

long SYM_SetName(const Pd_ID& table, unsigned short row, const CString& name)
{
    return FilterStatus(ExecStore().SRV_SYM_SetName(table, row, name));
}

long SYM_SetValue(const Pd_ID& table, unsigned short row, const CString& value)
{
    return FilterStatus(ExecStore().SRV_SYM_SetValue(table, row, value));
}

long SYM_SetDataType(const Pd_ID& table, unsigned short row, const CString& type)
{
    return FilterStatus(ExecStore().SRV_SYM_SetDataType(table, row, type));
}

long SYM_SetComment(const Pd_ID& table, unsigned short row, const CString& comment)
{
    return FilterStatus(ExecStore().SRV_SYM_SetComment(table, row, comment));
}

long SYM_InsertRow(const Pd_ID& table, unsigned short row, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_SYM_InsertRow(table, row, count));
}

long SYM_DeleteRow(const Pd_ID& table, unsigned short row, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_SYM_DeleteRow(table, row, count));
}

long SYM_DeleteRect(const Pd_ID& table, SYM_RECTANGLE& rect)
{
    return FilterStatus(ExecStore().SRV_SYM_DeleteRect(table, rect));
}

long SYM_CutRect(const Pd_ID& table, SYM_RECTANGLE& rect)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_CutRect(table, rect));
}

long SYM_CopyRect(const Pd_ID& table, SYM_RECTANGLE& rect)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_CopyRect(table, rect));
}

long SYM_PasteRect(const Pd_ID& table, SYM_RECTANGLE& rect, unsigned short& count)
{
    return FilterStatus(ExecStore().SRV_SYM_PasteRect(table, rect, count));
}

long SYM_Sort(const Pd_ID& table, SORT_ORDER order)
{
    return FilterStatus(ExecStore().SRV_SYM_Sort(table, order));
}

long SYM_GetTypesForRow(const Pd_ID& table, unsigned short row, CString& types)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_GetTypesForRow(table, row, types));
}

long SYM_IsInsertAvailable(Pd_IDType kind, int& available)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_IsInsertAvailable(kind, available));
}

long SYM_IsDuplicate(const Pd_ID& table, unsigned short row, int& name, int& value)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_IsDuplicate(table, row, name, value));
}

long SYM_GetNamesFromType(DATA_TYPE_MASK mask, EXSymbolsVector& symbols)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_GetNamesFromType(mask, symbols));
}

long SYM_GetSymbol(const CString& name, SYM_ELEMENT& element)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_GetSymbol(name, element));
}

long SYM_IsUndoAvailable(const Pd_ID& table, int& available)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_IsUndoAvailable(table, available));
}

long SYM_Undo(const Pd_ID& table, SYM_RECTANGLE& changed, SYM_UNDO_OPTION& option)
{
    return FilterStatus(ExecStore().SRV_SYM_Undo(table, changed, option));
}

long SYM_FlushUndo(const Pd_ID& table)
{
    return FilterStatus(ExecStore().SRV_SYM_FlushUndo(table));
}

long SYM_InsertSymbol(const Pd_ID& table, const SYM_ELEMENT& element)
{
    return FilterStatus(ExecStore().SRV_SYM_InsertSymbol(table, element));
}

long SYM_FindSymbol(const CString& name, Pd_ID& table, unsigned short& row)
{
    return FilterStatus(ExecStore().SRV_SYM_FindSymbol(name, table, row));
}

long SYM_SetFindOptions(FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_SetFindOptions(options, location));
}

long SYM_Find(SYM_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_Find(location, 1));
}

long SYM_Replace(SYM_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_Replace(location));
}

long SYM_ReplaceAll(unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_ReplaceAll(count));
}

long SYM_ValidAddress(CString address, int& valid)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_ValidAddress(address, valid));
}

long SYM_ImportBinarySymTable(const CString& path, const Pd_ID& table)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_ImportBinarySymTable(path.GetString(), table));
}

long SYM_AllocateLibraryAddresses(const GUID& library, const ADDRESS_STRUCT& start)
{
    return FilterStatus(ExecStore().SRV_SYM_AllocateLibraryAddresses(library, start));
}

long SYM_SaveSymbolTable(const Pd_ID& table)
{
    return FilterStatus(ExecStore().SRV_SYM_SaveSymbolTable(table));
}

long SYM_LoadSymbolTable(const Pd_ID& table)
{
    return FilterStatus(ExecRetrieve().SRV_SYM_LoadSymbolTable(table));
}

long SYM_LoadSystemTable(Pd_ID& table)
{
    return FilterStatus(ExecStore().SRV_SYM_LoadSystemTable(table));
}

long SYM_CreateUndefinedSymbolTable(Pd_ID& table)
{
    return FilterStatus(ExecStore().SRV_SYM_CreateUndefinedSymbolTable(table));
}

long VAR_GetNumberRows(const Pd_ID& unit, unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_GetNumberRows(unit, count));
}

long VAR_GetRow(const Pd_ID& unit, unsigned short row, VAR_ELEMENT& element)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_GetRow(unit, row, element));
}

long VAR_SetName(const Pd_ID& unit, unsigned short row, const CString& name)
{
    return FilterStatus(ExecStore().SRV_VAR_SetName(unit, row, name));
}

long VAR_SetDataType(const Pd_ID& unit, unsigned short row, const CString& type)
{
    return FilterStatus(ExecStore().SRV_VAR_SetDataType(unit, row, type));
}

long VAR_SetComment(const Pd_ID& unit, unsigned short row, const CString& comment)
{
    return FilterStatus(ExecStore().SRV_VAR_SetComment(unit, row, comment));
}

long VAR_InsertRow(const Pd_ID& unit, unsigned short row)
{
    return FilterStatus(ExecStore().SRV_VAR_InsertRow(unit, row));
}

long VAR_InsertRowBelow(const Pd_ID& unit, unsigned short row)
{
    return FilterStatus(ExecStore().SRV_VAR_InsertRowBelow(unit, row));
}

long VAR_DeleteRow(const Pd_ID& unit, unsigned short row)
{
    return FilterStatus(ExecStore().SRV_VAR_DeleteRow(unit, row));
}

long VAR_DeleteRect(const Pd_ID& unit, const VAR_RECTANGLE& rect)
{
    return FilterStatus(ExecStore().SRV_VAR_DeleteRect(unit, rect));
}

long VAR_GetDataTypes(const Pd_ID& unit, unsigned short row, CString& types)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_GetDataTypes(unit, row, types));
}

long VAR_CutRect(const Pd_ID& unit, const VAR_RECTANGLE& rect)
{
    return FilterStatus(ExecStore().SRV_VAR_CutRect(unit, rect));
}

long VAR_CopyRect(const Pd_ID& unit, const VAR_RECTANGLE& rect)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_CopyRect(unit, rect));
}

long VAR_PasteRect(const Pd_ID& unit, const VAR_RECTANGLE& rect)
{
    return FilterStatus(ExecStore().SRV_VAR_PasteRect(unit, rect));
}

long VAR_IsUndoAvailable(const Pd_ID& unit, int& available)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_IsUndoAvailable(unit, available));
}

long VAR_Undo(const Pd_ID& unit, VAR_RECTANGLE& changed, VAR_UNDO_OPTION& option)
{
    return FilterStatus(ExecStore().SRV_VAR_Undo(unit, changed, option));
}

long VAR_FlushUndo(const Pd_ID& unit)
{
    return FilterStatus(ExecStore().SRV_VAR_FlushUndo(unit));
}

long VAR_SetFindOptions(FIND_REPLACE_OPTIONS options, VAR_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_SetFindOptions(options, location));
}

long VAR_Find(VAR_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_Find(location, 1));
}

long VAR_Replace(VAR_FIND_LOCATION& location)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_Replace(location));
}

long VAR_ReplaceAll(unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_VAR_ReplaceAll(count));
}

long SYM_SetRow(const Pd_ID& table, unsigned short row, const SYM_ELEMENT& element)
{
    const unsigned short copy = row;
    return FilterStatus(ExecStore().SRV_SYM_SetRow(table, copy, element));
}

long SYM_IsPasteAvailable(int* available)
{
    if (!available)
        return FilterStatus(EXEC_NULL_OUTPUT);
    return FilterStatus(ExecRetrieve().SRV_SYM_IsPasteAvailable(*available));
}
