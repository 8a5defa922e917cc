// DatawardenStatus: the status codes of the network data managers.
#pragma once

#include <Ifaceset/object/StatusCode.h>

inline constexpr STATUSCODE SC_DW_NO_MEMORY = ZelResult(0xA0000048);
// Program status is shown: ladder edits (and vertical deletion in both languages) are
// refused with the first, block-diagram edits with the second.
inline constexpr STATUSCODE SC_LAD_STATUS_ON = ZelResult(0xA000026A);
// Notices (not failures) of a library instruction placed as a call of the project's copy:
// the library step's own notice, symbols added with it, or none added.
inline constexpr STATUSCODE SC_LAD_LIB_NOTICE = ZelResult(0xA00008DB);
inline constexpr STATUSCODE SC_LAD_LIB_SYMBOLS_ADDED = ZelResult(0xA00008D6);
inline constexpr STATUSCODE SC_LAD_LIB_PLACED = ZelResult(0xA00008D0);
inline constexpr STATUSCODE SC_FBD_STATUS_ON = ZelResult(0xA00001F7);
inline constexpr STATUSCODE SC_LAD_BOX_IN_COLUMN0 = ZelResult(0xA0000200);
inline constexpr STATUSCODE SC_LAD_VERTICAL_ON_COIL = ZelResult(0xA0000258);
inline constexpr STATUSCODE SC_LAD_VERTICAL_ON_BOX = ZelResult(0xA0000259);
inline constexpr STATUSCODE SC_LAD_VERTICAL_UP_ROW0 = ZelResult(0xA000025A);
inline constexpr STATUSCODE SC_LAD_VERTICAL_DOWN_LAST = ZelResult(0xA000025B);
inline constexpr STATUSCODE SC_LAD_LAST_COLUMN_VERTICAL = ZelResult(0xA000025C);
inline constexpr STATUSCODE SC_LAD_LAST_COLUMN_CONTACT = ZelResult(0xA000025D);
inline constexpr STATUSCODE SC_LAD_CONTACT_BLOCKED = ZelResult(0xA000025E);
inline constexpr STATUSCODE SC_LAD_COIL_ON_VERTICAL = ZelResult(0xA000025F);
inline constexpr STATUSCODE SC_LAD_COIL_RIGHT_TAKEN = ZelResult(0xA0000260);
inline constexpr STATUSCODE SC_LAD_COIL_BLOCKED = ZelResult(0xA0000261);
inline constexpr STATUSCODE SC_LAD_LAST_COLUMN_BOX = ZelResult(0xA0000262);
inline constexpr STATUSCODE SC_LAD_BOX_LAST_ROW = ZelResult(0xA0000263);
inline constexpr STATUSCODE SC_LAD_BOX_TO_COLUMN0 = ZelResult(0xA0000265);
inline constexpr STATUSCODE SC_LAD_BAD_BOX = ZelResult(0xA0000266);
inline constexpr STATUSCODE SC_LAD_BOX_BLOCKED = ZelResult(0xA0000267);
inline constexpr STATUSCODE SC_LAD_BOX_RIGHT_TAKEN = ZelResult(0xA0000268);
// The quiet end of a walk: no further operand, pin or element.
inline constexpr STATUSCODE SC_LAD_NO_MORE = ZelResult(0xA0000269);
inline constexpr STATUSCODE SC_LAD_BOX_AS_ELEMENT = ZelResult(0xA000026B);
inline constexpr STATUSCODE SC_LAD_NO_SPINE = ZelResult(0xA000026C);
inline constexpr STATUSCODE SC_LAD_NO_ELEMENT = ZelResult(0xA000026D);
inline constexpr STATUSCODE SC_LAD_TOO_MANY_COLUMNS = ZelResult(0xA000026E);
inline constexpr STATUSCODE SC_LAD_TOO_MANY_ROWS = ZelResult(0xA000026F);
inline constexpr STATUSCODE SC_LAD_COLUMNS_JOIN = ZelResult(0xA0000270);
inline constexpr STATUSCODE SC_LAD_NOTHING_TO_DELETE = ZelResult(0xA0000271);
inline constexpr STATUSCODE SC_LAD_CALL_MISMATCH = ZelResult(0xA0000274);
inline constexpr STATUSCODE SC_LAD_CALL_NO_SUBROUTINE = ZelResult(0xA0000275);
inline constexpr STATUSCODE SC_LAD_CALL_NOT_COPIED = ZelResult(0xA0000276);
inline constexpr STATUSCODE SC_LAD_CALL_COLUMN = ZelResult(0xA0000279);
inline constexpr STATUSCODE SC_DW_NO_POU_NAME = ZelResult(0xA00007D2);
// No element on the clipboard, or its data cannot be fetched or read.
inline constexpr STATUSCODE SC_DW_CLIPBOARD_EMPTY = ZelResult(0xA00005E1);
// Internal: the grid or a signature is not as expected; a null out pointer; a language or
// graphic the operation does not handle; an argument out of range or a wrong state.
inline constexpr STATUSCODE SC_DW_GRID = ZelResult(0xE0000AF0);
inline constexpr STATUSCODE SC_DW_NULL = ZelResult(0xE0000AF1);
inline constexpr STATUSCODE SC_DW_LANGUAGE = ZelResult(0xE0000AF2);
inline constexpr STATUSCODE SC_DW_RANGE = ZelResult(0xE0000AF3);
// The function block diagram manager's own answer to an argument out of range.
inline constexpr STATUSCODE SC_FBD_RANGE = ZelResult(0xE0000AF5);
