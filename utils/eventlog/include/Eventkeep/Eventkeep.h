// The exported functions of Eventkeep: the in-memory event log that compilers, downloads,
// run-mode edits and the system-block check write, and the output window reads and clears.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// Where an event points to.
enum EVENT_PATH_TYPE : DWORD
{
    EVENT_PATH_LAD = 0,
    EVENT_PATH_STL = 1,
    EVENT_PATH_FBD = 2,
    EVENT_PATH_SYMBOL_TABLE = 3, // understood by the output window; no sender here
    EVENT_PATH_STATUS_CHART = 4, // likewise
    EVENT_PATH_DATA_BLOCK = 5,
    EVENT_PATH_SYSTEM_BLOCK = 6, // likewise
    EVENT_PATH_NONE = 7,         // information and system-block check events
};

// Depth of a LAD or FBD location.
inline constexpr LONG EVENT_DEPTH_NETWORK = 2;
inline constexpr LONG EVENT_DEPTH_CELL = 4;
// Row or column of a LAD or FBD compile event that names no cell.
inline constexpr BYTE EVENT_NO_POSITION = 255;

// The class of a system-block event.
enum LOG_EVENT_CLASS : int
{
    LOG_EVENT_CLASS_NONE = 0,
    LOG_EVENT_CLASS_ERROR = 1,
    LOG_EVENT_CLASS_WARNING = 2,
};

struct EVENT_LADFBD_PATH
{
    Pd_ID pouId;
    WORD network = 0; // from 0
    BYTE row = 0;     // from 0; 255 for none
    BYTE column = 0;  // from 0; 255 for none
    LONG depth = 0;   // EVENT_DEPTH_NETWORK or EVENT_DEPTH_CELL
};

struct EVENT_STL_PATH
{
    Pd_ID pouId;
    WORD network = 0; // from 0
    DWORD line = 0;   // from 0
    DWORD reserved = 0;
};

struct EVENT_DB_PATH
{
    Pd_ID dbId;
    DWORD line = 0; // from 0
};

struct EVENT_OTHER_PATH
{
    Pd_ID id;
    DWORD value = 0;
};

// The locations of an event as LOG_GetEventAt hands them out. Every id starts as a
// default Pd_ID and every other field as 0.
struct EVENT_PATH_UNION
{
    DWORD pathType = EVENT_PATH_LAD; // EVENT_PATH_TYPE
    LONG status = 0;
    EVENT_LADFBD_PATH ladFbd;
    EVENT_STL_PATH stl;
    EVENT_DB_PATH db;
    EVENT_OTHER_PATH other1;
    EVENT_OTHER_PATH other2;
};

// The longest message LOG_GetEventAt copies (the buffer holds it and a zero).
inline constexpr int EVENT_TEXT_BUFFER_SIZE = 256;

// Every function returns 0. Shown numbers count from 1; "code low" is the low 16 bits of
// the status code; the message texts come from the texts by id.

// Compile events of LAD and FBD networks: row and column 255 name the whole network; item
// is an operand index, -1 for none.
ULONG LOG_SendLADEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item);
ULONG LOG_SendFBDEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item);
ULONG LOG_SendSTLEvent(LONG code, Pd_ID pou, WORD network, DWORD line, int item);
ULONG LOG_SendDBEvent(LONG code, Pd_ID dataBlock, const CString& name, DWORD line, int item);
// The same compile events for an operand that names a symbol no table holds: the text goes on
// to name the unit and the symbol.
ULONG LOG_SendLADSymbolEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item, const CString& unit,
                             const CString& symbol);
ULONG LOG_SendFBDSymbolEvent(LONG code, Pd_ID pou, WORD network, BYTE row, BYTE column, int item, const CString& unit,
                             const CString& symbol);
ULONG LOG_SendSTLSymbolEvent(LONG code, Pd_ID pou, WORD network, DWORD line, int item, const CString& unit,
                             const CString& symbol);
// A data-block row that sets bytes an earlier row already set: the code's text is filled with
// the earlier row's line and page name, so that the message names both rows.
ULONG LOG_SendDBOverlapEvent(LONG code, Pd_ID dataBlock, const CString& name, DWORD line, const CString& otherName,
                             DWORD otherLine);

// Download events; a null POU name logs nothing.
ULONG LOG_SendLADDownloadEvent(LONG code, WORD number, Pd_ID pou, LPCSTR name, WORD network);
ULONG LOG_SendFBDDownloadEvent(LONG code, WORD number, Pd_ID pou, LPCSTR name, WORD network);
ULONG LOG_SendSTLDownloadEvent(LONG code, WORD number, Pd_ID pou, LPCSTR name, WORD network, DWORD line);

// Run-mode edit events; a null POU name logs nothing. The value fills the code's text.
ULONG LOG_SendLADRMEEvent(LONG code, Pd_ID pou, LPCSTR name, WORD network, BYTE row, BYTE column, WORD value);
ULONG LOG_SendFBDRMEEvent(LONG code, Pd_ID pou, LPCSTR name, WORD network, BYTE row, BYTE column, WORD value);
ULONG LOG_SendSTLRMEEvent(LONG code, Pd_ID pou, LPCSTR name, WORD network, DWORD line, WORD value);

// A system-block check event; a class other than error or warning gives an empty message.
ULONG LOG_SendSDBEvent(LOG_EVENT_CLASS eventClass, LONG code, WORD value);
// An information line, taken as it stands (a null text logs nothing).
ULONG LOG_SendInfo(LPCSTR text);

ULONG LOG_GetNumEvents(int* count);
// Copies the message (at most 255 characters and a zero) into `text` (256 bytes) and the
// locations into `path`; an index out of range copies nothing. Either may be null.
ULONG LOG_GetEventAt(int index, LPSTR text, EVENT_PATH_UNION* path);
ULONG LOG_ClearEvents();
// Drops the events logged after the first count (a quiet compile removes only its own).
ULONG LOG_TruncateEvents(int count);
ULONG LOG_DumpEvents();
