// EditRecords: the records and status codes that cross the object managers and reach the
// editors: edit paths, undo events and the table rectangles with their undo options, and the
// cross reference's paths (Execgate/XrefPaths.h).
#pragma once

#include <Execgate/XrefPaths.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/object/StatusCode.h>
#include <win/WinTypes.h>

// Status codes of the object managers.
inline constexpr STATUSCODE SC_OBJ_NO_PROJECT = ZelResult(0xA00007DE);
inline constexpr STATUSCODE SC_OBJ_NO_POU = ZelResult(0xA00007D2);
inline constexpr STATUSCODE SC_OBJ_NO_NETWORK = ZelResult(0xA00007D3);
// No cell, line or operand slot at that place of the network (or the network is of the
// other kind: a cell edit on a line network and the reverse).
inline constexpr STATUSCODE SC_OBJ_NO_ELEMENT = ZelResult(0xA00007D4);
inline constexpr STATUSCODE SC_OBJ_ROW_FAILED = ZelResult(0xA00007D5);
inline constexpr STATUSCODE SC_OBJ_SYMBOL_NOT_FOUND = ZelResult(0xA00007D7);
inline constexpr STATUSCODE SC_OBJ_NO_CHART = ZelResult(0xA00007DB);
inline constexpr STATUSCODE SC_OBJ_NO_DATA_BLOCK = ZelResult(0xA00007DC);
inline constexpr STATUSCODE SC_OBJ_NOT_STL = ZelResult(0xA00007DD);
inline constexpr STATUSCODE SC_OBJ_LOCAL_NOT_FOUND = ZelResult(0xA00007D8);
// No symbol table with that id.
inline constexpr STATUSCODE SC_OBJ_NO_SYM_TABLE = ZelResult(0xA00007D9);
// A symbol file could not be written or read.
inline constexpr STATUSCODE SC_OBJ_SYMBOL_FILE_FAILED = ZelResult(0xA00007DA);
inline constexpr STATUSCODE SC_OBJ_NAME_IN_USE = ZelResult(0xA0000190);
// A unit to prepare for a load from the controller does not exist.
inline constexpr STATUSCODE SC_OBJ_LOAD_NO_POU = ZelResult(0xA00007DF);
inline constexpr STATUSCODE SC_OBJ_NO_FREE_POU_NUMBER = ZelResult(0xA00008FC);
inline constexpr STATUSCODE SC_OBJ_TOO_MANY_SYM_TABLES = ZelResult(0xA0000960);
inline constexpr STATUSCODE SC_OBJ_BAD_SYM_TABLE_TYPE = ZelResult(0xA0000961);
inline constexpr STATUSCODE SC_OBJ_SYM_ROW_NOT_REPLACED = ZelResult(0xA000096A);
inline constexpr STATUSCODE SC_OBJ_TOO_MANY_CHARTS = ZelResult(0xA00009C4);
inline constexpr STATUSCODE SC_OBJ_BAD_CHART_TYPE = ZelResult(0xA00009C5);
// No library of that GUID is loaded (the project list's code for a library that cannot be
// found), where the user asked for it.
inline constexpr STATUSCODE SC_OBJ_LIB_NOT_FOUND = ZelResult(0xA00008DA);
// The project's use of a library differed from the loaded library (and was brought in line
// when that was asked for); a success.
inline constexpr STATUSCODE SC_OBJ_LIB_USAGE_CHANGED = ZelResult(0xA00008DC);
// Internal: an object with that id exists already; no project in that slot.
inline constexpr STATUSCODE SC_OBJ_EXISTS = ZelResult(0xE0000AFE);
inline constexpr STATUSCODE SC_OBJ_NO_SUCH_SLOT = ZelResult(0xE0000AFF);
// No wizard configuration of that kind at that index (the project model's code); the same
// code for a library that is not loaded.
inline constexpr STATUSCODE SC_OBJ_NO_WIZARD_CONFIG = ZelResult(0xE0000AF0);
inline constexpr STATUSCODE SC_OBJ_NO_LIBRARY = ZelResult(0xE0000AF0);
// Undo: a recording is open already (or the document has no undo list); none is open;
// the document's undo list holds nothing (to flush or to undo).
inline constexpr STATUSCODE SC_UNDO_RECORDING_OPEN = ZelResult(0xE0000B02);
inline constexpr STATUSCODE SC_UNDO_NOT_RECORDING = ZelResult(0xE0000B03);
inline constexpr STATUSCODE SC_UNDO_NOTHING = ZelResult(0xE0000B04);

// Id types that count and enumerate every object of a kind.
inline constexpr Pd_IDType PD_IDTYPE_POU_ALL = 1003;
// Every unit in the order of the project tree (the bookmark search's order).
inline constexpr Pd_IDType PD_IDTYPE_POU_TREE = 1004;
inline constexpr Pd_IDType PD_IDTYPE_CHT = 4000;
inline constexpr Pd_IDType PD_IDTYPE_CHT_ALL = 4002;

// Address of an edit: the unit, the network, the region (1 unit comment, 2 network title,
// 3 network comment, 4 network, 5 network SIT), the element index or row (-1 for none), the
// cell's column and row and a character position.
struct EDT_PATH
{
    Pd_ID id;
    WORD network = 0;
    LONG region = 0;
    LONG element = -1;
    LONG column = 0;
    LONG row = 0;
    LONG position = 0;
};

// Kind of an undoable change.
using EDT_UNDO_EVENT = LONG;
inline constexpr EDT_UNDO_EVENT EDT_NONE = 0;
inline constexpr EDT_UNDO_EVENT EDT_INS_NET = 1;
inline constexpr EDT_UNDO_EVENT EDT_DEL_NET = 2;
inline constexpr EDT_UNDO_EVENT EDT_INS_ROW = 3;
inline constexpr EDT_UNDO_EVENT EDT_DEL_ROW = 4;
inline constexpr EDT_UNDO_EVENT EDT_INS_COL = 5;
inline constexpr EDT_UNDO_EVENT EDT_DEL_COL = 6;
inline constexpr EDT_UNDO_EVENT EDT_SET_ELEM = 7;
inline constexpr EDT_UNDO_EVENT EDT_DEL_ELEM = 8;
inline constexpr EDT_UNDO_EVENT EDT_SET_VERTICAL = 9;
inline constexpr EDT_UNDO_EVENT EDT_SET_OPERAND = 11;
inline constexpr EDT_UNDO_EVENT EDT_SET_CHAR_NORM = 13;
inline constexpr EDT_UNDO_EVENT EDT_SET_CHAR_WHITE = 14;
inline constexpr EDT_UNDO_EVENT EDT_BLOCK_CHANGE = 16;

// A rectangle of a symbol table (columns 3 name, 4 value, 5 data type, 6 comment); the flag
// is 1 when a row deletion removes every row, the appended-row count for a replacement.
struct SYM_RECTANGLE
{
    LONG startColumn = 0;
    WORD startRow = 0;
    LONG endColumn = 0;
    WORD endRow = 0;
    WORD flag = 0;
};
using SYM_UNDO_OPTION = LONG;

// A rectangle of a local variable table (columns 1 name, 3 data type, 4 comment).
struct VAR_RECTANGLE
{
    LONG startColumn = 0;
    WORD startRow = 0;
    LONG endColumn = 0;
    WORD endRow = 0;
};
using VAR_UNDO_OPTION = LONG;

// A rectangle of a status chart (columns 1 address, 2 format, 3 current, 4 new value) with
// the count of rows appended.
struct CHT_RECTANGLE
{
    LONG startColumn = 0;
    WORD startRow = 0;
    LONG endColumn = 0;
    WORD endRow = 0;
    WORD appended = 0;
};
using CHT_UNDO_OPTION = LONG;
