// The XREF_ functions: the cross reference's state, its reference rows, the byte, bit and edge
// usage tables, and its searches.
#pragma once

#include <Execgate/ExecTypes.h>

long XREF_IsXrefCurrent(int& current);
long XREF_OffsetsAreCurrent(int& current);
long XREF_SetTimeStamp();
long XREF_GetTimeStamp(SYSTEMTIME& time);
long XREF_GetNumberReferences(unsigned short& count);
long XREF_GetReference(unsigned short index, VIEW_XR_REFERENCE& reference);
long XREF_GetJumpPathForReference(unsigned short index, XR_PATH_UNION& path);
long XREF_GetNumberByteUsageRows(unsigned short& count, unsigned short entriesPerRow);
long XREF_GetNumberBitUsageRows(unsigned short& count, unsigned short entriesPerRow);
long XREF_GetNumberEdgeRows(unsigned short& count, unsigned short entriesPerRow);
// One row of a usage table: its label and its usage text, each a string object; the caller's
// strings stay as they were when the row cannot be read.
long XREF_GetByteUsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow);
long XREF_GetBitUsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow);
long XREF_GetEdgeUsageRow(unsigned short row, CString& label, CString& usage, unsigned short entriesPerRow);
long XREF_SetCurrentPou(const Pd_ID& unit);
long XREF_Clear();
long XREF_SetFindOptions(FIND_REPLACE_OPTIONS& options, XREF_FIND_LOCATION& location);
long XREF_XREF_Find(XREF_FIND_LOCATION& location);
long XREF_BYTE_Find(XREF_FIND_LOCATION& location);
long XREF_BIT_Find(XREF_FIND_LOCATION& location);
long XREF_Edge_Find(XREF_FIND_LOCATION& location);
