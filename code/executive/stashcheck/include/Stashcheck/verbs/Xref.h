// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area XREF (cross reference): one row each (see README.md in this folder). No
// include guard.
SRV_OWN(Store, long, SRV_XREF_SetCurrentPou, (const Pd_ID& id), (id))
SRV_FWD(Store, long, SRV_XREF_SetTimeStamp, (), (), g_XrefDataMgr.SetTimeStamp())
SRV_OWN(Retrieve, long, SRV_XREF_GetNumberReferences, (WORD* count), (count))
SRV_OWN(Retrieve, long, SRV_XREF_GetTimeStamp, (SYSTEMTIME* time), (time))
SRV_FWD(Retrieve, long, SRV_XREF_GetJumpPath, (WORD index, XR_PATH_UNION* path), (index, path),
        path == nullptr ? SC_SRV_NULL_POINTER : g_XrefDataMgr.GetJumpPath(index, *path))
SRV_FWD(Retrieve, long, SRV_XREF_Clear, (), (), g_XrefDataMgr.Clear())
SRV_OWN(Retrieve, long, SRV_XREF_GetByteUsageRows, (WORD columns, WORD* rows), (columns, rows))
SRV_OWN(Retrieve, long, SRV_XREF_GetBitUsageRows, (WORD columns, WORD* rows), (columns, rows))
SRV_OWN(Retrieve, long, SRV_XREF_GetNumberEdgeRows, (WORD columns, WORD* rows), (columns, rows))
SRV_OWN(Retrieve, long, SRV_XREF_IsXrefCurrent, (BOOL* current), (current))
SRV_OWN(Retrieve, long, SRV_XREF_OffsetsAreCurrent, (BOOL* current), (current))
SRV_OWN(Retrieve, long, SRV_XREF_GetReference, (WORD index, VIEW_XR_REFERENCE& row), (index, row))
SRV_OWN(Retrieve, long, SRV_XREF_GetByteUsageRow, (WORD row, char* address, char* usage, WORD columns),
        (row, address, usage, columns))
SRV_OWN(Retrieve, long, SRV_XREF_GetBitUsageRow, (WORD row, char* address, char* usage, WORD columns),
        (row, address, usage, columns))
SRV_OWN(Retrieve, long, SRV_XREF_GetEdgeRow, (WORD row, char* number, char* usage, WORD columns),
        (row, number, usage, columns))
SRV_OWN(Retrieve, long, SRV_XREF_SetFindOptions, (FIND_REPLACE_OPTIONS options, XREF_FIND_LOCATION& location),
        (options, location))
SRV_OWN(Retrieve, long, SRV_XREF_XREF_Find, (XREF_FIND_LOCATION& location, int skip), (location, skip))
SRV_OWN(Retrieve, long, SRV_XREF_BYTE_Find, (XREF_FIND_LOCATION& location, int skip), (location, skip))
SRV_OWN(Retrieve, long, SRV_XREF_BIT_Find, (XREF_FIND_LOCATION& location, int skip), (location, skip))
SRV_OWN(Retrieve, long, SRV_XREF_Edge_Find, (XREF_FIND_LOCATION& location, int skip), (location, skip))
