// The SYM_ and VAR_ functions: the symbol tables and the local variable table of a program
// unit (rows and cells, rectangles and clipboard, undo, lookup, find and replace, files).
#pragma once

#include <Execgate/ExecTypes.h>

long SYM_GetNumberRows(const Pd_ID& table, unsigned short& count);
long SYM_SetRow(const Pd_ID& table, unsigned short row, const SYM_ELEMENT& element);
long SYM_GetRow(const Pd_ID& table, unsigned short row, SYM_ELEMENT& element);
long SYM_ValSym(const DATA_TYPE_MASK& mask, SYM_ELEMENT& element);
long SYM_SetName(const Pd_ID& table, unsigned short row, const CString& name);
long SYM_SetValue(const Pd_ID& table, unsigned short row, const CString& value);
long SYM_SetDataType(const Pd_ID& table, unsigned short row, const CString& type);
long SYM_SetComment(const Pd_ID& table, unsigned short row, const CString& comment);
long SYM_InsertRow(const Pd_ID& table, unsigned short row, unsigned short count);
long SYM_DeleteRow(const Pd_ID& table, unsigned short row, unsigned short count);
long SYM_DeleteRect(const Pd_ID& table, SYM_RECTANGLE& rect);
long SYM_CutRect(const Pd_ID& table, SYM_RECTANGLE& rect);
long SYM_CopyRect(const Pd_ID& table, SYM_RECTANGLE& rect);
long SYM_PasteRect(const Pd_ID& table, SYM_RECTANGLE& rect, unsigned short& count);
long SYM_Sort(const Pd_ID& table, SORT_ORDER order);
long SYM_GetTypesForRow(const Pd_ID& table, unsigned short row, CString& types);
long SYM_IsInsertAvailable(Pd_IDType kind, int& available);
long SYM_IsDuplicate(const Pd_ID& table, unsigned short row, int& name, int& value);
long SYM_GetNamesFromType(DATA_TYPE_MASK mask, EXSymbolsVector& symbols);
long SYM_GetSymbol(const CString& name, SYM_ELEMENT& element);
long SYM_IsUndoAvailable(const Pd_ID& table, int& available);
long SYM_Undo(const Pd_ID& table, SYM_RECTANGLE& changed, SYM_UNDO_OPTION& option);
long SYM_FlushUndo(const Pd_ID& table);
long SYM_InsertSymbol(const Pd_ID& table, const SYM_ELEMENT& element);
long SYM_FindSymbol(const CString& name, Pd_ID& table, unsigned short& row);
long SYM_SetFindOptions(FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location);
long SYM_Find(SYM_FIND_LOCATION& location);
long SYM_Replace(SYM_FIND_LOCATION& location);
long SYM_ReplaceAll(unsigned short& count);
long SYM_ValidAddress(CString address, int& valid);
long SYM_ImportBinarySymTable(const CString& path, const Pd_ID& table);
long SYM_AllocateLibraryAddresses(const GUID& library, const ADDRESS_STRUCT& start);
long SYM_SaveSymbolTable(const Pd_ID& table);
long SYM_LoadSymbolTable(const Pd_ID& table);
long SYM_LoadSystemTable(Pd_ID& table);
long SYM_CreateUndefinedSymbolTable(Pd_ID& table);
long VAR_GetNumberRows(const Pd_ID& unit, unsigned short& count);
long VAR_GetRow(const Pd_ID& unit, unsigned short row, VAR_ELEMENT& element);
long VAR_SetName(const Pd_ID& unit, unsigned short row, const CString& name);
long VAR_SetDataType(const Pd_ID& unit, unsigned short row, const CString& type);
long VAR_SetComment(const Pd_ID& unit, unsigned short row, const CString& comment);
long VAR_InsertRow(const Pd_ID& unit, unsigned short row);
long VAR_InsertRowBelow(const Pd_ID& unit, unsigned short row);
long VAR_DeleteRow(const Pd_ID& unit, unsigned short row);
long VAR_DeleteRect(const Pd_ID& unit, const VAR_RECTANGLE& rect);
long VAR_GetDataTypes(const Pd_ID& unit, unsigned short row, CString& types);
long VAR_CutRect(const Pd_ID& unit, const VAR_RECTANGLE& rect);
long VAR_CopyRect(const Pd_ID& unit, const VAR_RECTANGLE& rect);
long VAR_PasteRect(const Pd_ID& unit, const VAR_RECTANGLE& rect);
long VAR_IsUndoAvailable(const Pd_ID& unit, int& available);
long VAR_Undo(const Pd_ID& unit, VAR_RECTANGLE& changed, VAR_UNDO_OPTION& option);
long VAR_FlushUndo(const Pd_ID& unit);
long VAR_SetFindOptions(FIND_REPLACE_OPTIONS options, VAR_FIND_LOCATION& location);
long VAR_Find(VAR_FIND_LOCATION& location);
long VAR_Replace(VAR_FIND_LOCATION& location);
long VAR_ReplaceAll(unsigned short& count);
long SYM_IsPasteAvailable(int* available);
