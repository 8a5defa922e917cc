// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area Db: one row each (see README.md in this folder). No include guard.
// The data-block text model: lines as plain or colour-coded text, edits parsed back in.
SRV_OWN(Store, long, DBGetLine, (const Pd_ID& id, int line, CString& text), (id, line, text))
SRV_OWN(Store, long, DBGetLine, (const Pd_ID& id, int line, PdClrString& text), (id, line, text))
SRV_OWN(Store, long, DBGetLines, (const Pd_ID& id, int first, int last, PdClrStringList& lines),
        (id, first, last, lines))
SRV_OWN(Store, long, DBGetBlock,
        (const Pd_ID& id, int firstLine, int firstCol, int lastLine, int lastCol, CString& text),
        (id, firstLine, firstCol, lastLine, lastCol, text))
SRV_OWN(Store, long, DBGetBlock,
        (const Pd_ID& id, int firstLine, int firstCol, int lastLine, int lastCol, PdClrString& text),
        (id, firstLine, firstCol, lastLine, lastCol, text))
SRV_FWD(Store, long, DBGetLineCnt, (const Pd_ID& id, int& count), (id, count), g_DBDataMgr.GetLineCnt(id, count))
SRV_OWN(Store, long, DBGetLineLen, (const Pd_ID& id, int line, int& length), (id, line, length))
SRV_OWN(Store, long, DBSetBlock,
        (const Pd_ID& id, int line, int col, int& outLine, int& outCol, const CString& text, int bRecord),
        (id, line, col, outLine, outCol, text, bRecord))
SRV_OWN(Store, long, DBSetLine, (const Pd_ID& id, int line, const CString& text), (id, line, text))
SRV_OWN(Store, long, DBRepLine, (const Pd_ID& id, int line, const CString& text), (id, line, text))
SRV_OWN(Store, long, DBRepBlock,
        (const Pd_ID& id, int firstLine, int firstCol, int& lastLine, int& lastCol, const CString& text, int bRecord),
        (id, firstLine, firstCol, lastLine, lastCol, text, bRecord))
SRV_OWN(Store, long, DBDelBlock,
        (const Pd_ID& id, int firstLine, int firstCol, int lastLine, int lastCol, int bRecord),
        (id, firstLine, firstCol, lastLine, lastCol, bRecord))
SRV_OWN(Store, long, DBFmtLine, (const Pd_ID& id, int line), (id, line))
SRV_OWN(Store, long, DBAutoIncrement,
        (const Pd_ID& id, int line, int unused1, int& bProposed, int unused2, int unused3, CString& text),
        (id, line, unused1, bProposed, unused2, unused3, text))
SRV_OWN(Store, long, DBGetOperandIdx, (const Pd_ID& id, int line, int position, int& index),
        (id, line, position, index))
SRV_OWN(Store, long, DBIsOperand, (const Pd_ID& id, int line, int position, int& bOperand),
        (id, line, position, bOperand))
SRV_OWN(Store, long, DBGetOperandFlags, (const Pd_ID& id, int line, int position, OPERAND_FLAGS& flags),
        (id, line, position, flags))
SRV_OWN(Store, long, DBGetOperand, (const Pd_ID& id, int line, int position, OPERAND_ELEMENT& operand),
        (id, line, position, operand))
SRV_OWN(Store, long, DBGetOperandDataType, (const Pd_ID& id, int line, int position, DATA_TYPE_MASK& types),
        (id, line, position, types))
// The data blocks as objects.
SRV_FWD(Store, long, SRV_DB_InsertAt, (const Pd_ID& id), (id), g_DBDataMgr.InsertAt(id))
// The page's own undo list (the program units keep theirs apart).
SRV_FWD(Store, long, SRV_DB_Undo, (EDT_PATH& path, EDT_UNDO_EVENT& event), (path, event),
        g_DBDataMgr.Undo(path, event))
SRV_FWD(Store, long, SRV_DB_IsUndoAvailable, (const Pd_ID& id, int& available), (id, available),
        g_DBDataMgr.IsUndoAvailable(id, available))
SRV_FWD(Store, long, SRV_DB_Insert, (Pd_IDType kind, Pd_ID& id), (kind, id), g_DBDataMgr.Insert(kind, id))
SRV_FWD(Store, long, SRV_DB_Delete, (const Pd_ID& id), (id), g_DBDataMgr.Delete(id))
SRV_FWD(Store, long, SRV_DB_SetProperties, (const Pd_ID& id, const OBJECT_PROPERTIES& properties), (id, properties),
        g_DBDataMgr.SetProperties(id, properties))
SRV_FWD(Store, long, SRV_DB_Compile, (const Pd_ID& id, WORD& errors, WORD& warnings), (id, errors, warnings),
        g_DBDataMgr.Compile(id, errors, warnings))
SRV_FWD(Store, long, SRV_DB_CanDelete, (const Pd_ID& id, int& bCan), (id, bCan), g_DBDataMgr.CanDelete(id, bCan))
SRV_FWD(Store, long, SRV_DB_CanCopy, (const Pd_ID& id, int& bCan), (id, bCan), g_DBDataMgr.CanCopy(id, bCan))
SRV_FWD(Store, long, SRV_DB_Paste, (Pd_ID& id), (id), g_DBDataMgr.Paste(id))
SRV_FWD(Store, long, SRV_DB_IsPasteAvailable, (int& available, EDT_CLIP_TYPE& type), (available, type),
        g_DBDataMgr.IsPasteAvailable(available, type, nullptr))
SRV_FWD(Store, long, SRV_DB_AuthorizePassword, (const Pd_ID& id, const CString& password), (id, password),
        g_DBDataMgr.Authorize(id, password))
SRV_OWN(Store, long, SRV_DB_SetBookmark, (const Pd_ID& id, WORD line, int bOn), (id, line, bOn))
SRV_OWN(Store, long, SRV_DB_DeleteAllBookmarks, (), ())
SRV_FWD(Store, long, SRV_DB_Move, (const Pd_ID& id, const Pd_ID& newId), (id, newId), g_DBDataMgr.Move(id, newId))
SRV_OWN(Store, long, SRV_DB_SetName, (const Pd_ID& id, const CString& name), (id, name))
SRV_OWN(Store, long, SRV_DB_Cut, (const Pd_ID& id, PdClipDataSource* pSource), (id, pSource))
SRV_OWN(Store, long, SRV_DB_Copy, (const Pd_ID& id, PdClipDataSource* pSource), (id, pSource))
SRV_OWN(Store, long, SRV_DB_SetDisplayProtection, (const Pd_ID& id, const CString& password, DISPLAY_STYLE style),
        (id, password, style))
SRV_FWD(Retrieve, long, SRV_DB_GetCount, (const Pd_IDType& kind, WORD& count), (kind, count),
        g_DBDataMgr.GetCount(kind, count))
SRV_FWD(Retrieve, long, SRV_DB_GetId, (const Pd_IDType& kind, WORD offset, Pd_ID& id), (kind, offset, id),
        g_DBDataMgr.GetId(kind, offset, id))
SRV_FWD(Retrieve, long, SRV_DB_GetOffset, (const Pd_ID& id, WORD& offset, Pd_IDType kind), (id, offset, kind),
        g_DBDataMgr.GetOffset(id, kind, offset))
SRV_FWD(Retrieve, long, SRV_DB_GetName, (const Pd_ID& id, CString& name), (id, name), g_DBDataMgr.GetName(id, name))
SRV_FWD(Retrieve, long, SRV_DB_GetProperties, (const Pd_ID& id, OBJECT_PROPERTIES& properties), (id, properties),
        g_DBDataMgr.GetProperties(id, properties))
SRV_FWD(Retrieve, long, SRV_DB_GetProtectionCategory, (const Pd_ID& id, Pd_PROTECTION& protection), (id, protection),
        g_DBDataMgr.GetProtection(id, protection))
SRV_OWN(Retrieve, long, SRV_DB_GetBookmark, (const Pd_ID& id, WORD line, int& bOn), (id, line, bOn))
SRV_FWD(Retrieve, long, SRV_DB_FindNextBookmark, (Pd_ID& id, WORD& line, int& bFound), (id, line, bFound),
        g_DBDataMgr.FindNextBookmark(id, line, bFound))
SRV_FWD(Retrieve, long, SRV_DB_FindPrevBookmark, (Pd_ID& id, WORD& line, int& bFound), (id, line, bFound),
        g_DBDataMgr.FindPrevBookmark(id, line, bFound))
SRV_OWN(Retrieve, long, SRV_DB_SetFindOptions, (FIND_REPLACE_OPTIONS options, EDT_PATH path), (options, path))
SRV_OWN(Retrieve, long, SRV_DB_Find, (EDT_PATH* pPath), (pPath))
SRV_OWN(Retrieve, long, SRV_DB_Replace, (EDT_PATH* pPath, int* pReplaced), (pPath, pReplaced))
SRV_OWN(Retrieve, long, SRV_DB_ReplaceAll, (WORD* pCount), (pCount))
SRV_OWN(Retrieve, long, SRV_DB_GetDisplayProtection, (const Pd_ID& id, DISPLAY_STYLE& style), (id, style))
SRV_OWN(Retrieve, long, SRV_DB_GetProtectionInfo, (const Pd_ID& id, CString& text), (id, text))
SRV_OWN(Retrieve, long, SRV_DB_CheckForChanges, (const Pd_ID& id, int& bChanged), (id, bChanged))
SRV_OWN(Retrieve, long, SRV_DB_IsNameUnique, (CString& name), (name))
