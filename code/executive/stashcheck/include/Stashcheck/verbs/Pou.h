// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area POU (program units and their networks): one row each (see README.md in
// this folder). No include guard.
SRV_FWD(Store, long, SRV_POU_Insert, (const Pd_IDType& type, Pd_ID& id), (type, id),
        g_PouDataMgr.Insert(type, id, PD_LANG_NONE))
SRV_FWD(Store, long, SRV_POU_InsertAt, (const Pd_ID& id), (id), g_PouDataMgr.InsertAt(id))
SRV_FWD(Store, long, SRV_POU_Delete, (const Pd_ID& id), (id), g_PouDataMgr.Delete(id))
SRV_FWD(Store, long, SRV_POU_Insert, (const Pd_ID& id, WORD network, WORD count, LANGUAGE language),
        (id, network, count, language), g_PouDataMgr.Insert(id, network, count, language, true))
SRV_FWD(Store, long, SRV_POU_Delete, (const Pd_ID& id, WORD network, WORD count),
        (id, network, count), g_PouDataMgr.Delete(id, network, count, true))
SRV_FWD(Store, long, SRV_POU_Undo, (EDT_PATH& path, EDT_UNDO_EVENT& event), (path, event),
        g_PouDataMgr.Undo(path, event))
SRV_FWD(Store, long, SRV_POU_FlushUndo, (const Pd_ID& id), (id), g_PouDataMgr.FlushUndo(id))
SRV_FWD(Store, long, SRV_POU_IsUndoAvailable, (const Pd_ID& id, BOOL& available), (id, available),
        g_PouDataMgr.IsUndoAvailable(id, available))
SRV_FWD(Store, long, SRV_POU_Move, (const Pd_ID& from, const Pd_ID& to), (from, to),
        g_PouDataMgr.Move(from, to))
SRV_FWD(Store, long, SRV_POU_SetProperties, (const Pd_ID& id, OBJECT_PROPERTIES& properties),
        (id, properties), g_PouDataMgr.SetProperties(id, properties))
SRV_FWD(Store, long, SRV_POU_CompilePou, (const Pd_ID& id, WORD& errors, WORD& size, BOOL flag),
        (id, errors, size, flag), g_PouDataMgr.CompilePou(id, errors, size, flag))
SRV_FWD(Store, long, SRV_POU_CompilePous, (WORD& errors, WORD& size, BOOL flag),
        (errors, size, flag), g_PouDataMgr.CompilePous(errors, size, flag))
SRV_FWD(Store, long, SRV_POU_PostCompile, (WORD& count), (count), g_PouDataMgr.PostCompile(count))
SRV_FWD(Store, long, SRV_POU_ReverseCompileNetwork, (const Pd_ID& id, WORD network), (id, network),
        g_PouDataMgr.ReverseCompileNetwork(id, network, PD_LANG_NONE))
SRV_FWD(Store, long, SRV_POU_ReverseCompilePou, (const Pd_ID& id), (id),
        g_PouDataMgr.ReverseCompilePou(id, PD_LANG_NONE))
SRV_FWD(Store, long, SRV_POU_ReverseCompilePous, (), (), g_PouDataMgr.ReverseCompilePous(PD_LANG_NONE))
SRV_FWD(Store, long, SRV_POU_PrepPouForEditor, (const Pd_ID& id, const PROGRAMMING_EDITOR& editor),
        (id, editor), g_PouDataMgr.PrepPouForEditor(id, editor))
SRV_FWD(Store, long, SRV_POU_PrepPousForEditor, (const PROGRAMMING_EDITOR& editor), (editor),
        g_PouDataMgr.PrepPousForEditor(editor))
SRV_FWD(Store, long, SRV_POU_AuthorizePassword, (const Pd_ID& id, const CString& password),
        (id, password), g_PouDataMgr.Authorize(id, password))
SRV_FWD(Store, long, SRV_POU_CanCopy, (const Pd_ID& id, BOOL& can), (id, can),
        g_PouDataMgr.CanCopy(id, can))
SRV_FWD(Store, long, SRV_POU_Paste, (Pd_ID& id), (id), g_PouDataMgr.Paste(id))
SRV_FWD(Store, long, SRV_POU_Paste, (const Pd_ID& id, WORD network, WORD count), (id, network, count),
        g_PouDataMgr.Paste(id, network, count))
SRV_FWD(Store, long, SRV_POU_IsPasteAvailable, (BOOL& available, EDT_CLIP_TYPE& type),
        (available, type), g_PouDataMgr.IsPasteAvailable(available, type, nullptr))
SRV_FWD(Store, long, SRV_POU_GenerateDependencyList, (const Pd_ID& id), (id),
        g_PouDataMgr.GenerateDependencyList(id))
SRV_FWD(Store, long, SRV_POU_SetTitle, (const Pd_ID& id, WORD network, const CString& title),
        (id, network, title), g_PouDataMgr.SetTitle(id, network, PdString(title)))
SRV_FWD(Store, long, SRV_POU_SetComment, (const Pd_ID& id, WORD network, const CString& comment),
        (id, network, comment), g_PouDataMgr.SetComment(id, network, PdString(comment)))
SRV_FWD(Store, long, SRV_POU_CreateChart, (const Pd_ID& id, WORD first, WORD last, Pd_ID& chart),
        (id, first, last, chart), g_PouDataMgr.CreateChart(id, first, last, chart))
SRV_FWD(Store, long, SRV_POU_SetVarTblHeight, (const Pd_ID& id, int height), (id, height),
        g_PouDataMgr.SetVarHeight(id, height))
SRV_OWN(Store, long, SRV_POU_SetBookmark, (const Pd_ID& id, const WORD& network, const int& on),
        (id, network, on))
SRV_OWN(Store, long, SRV_POU_DeleteAllBookmarks, (), ())
SRV_OWN(Store, long, SRV_POU_SetName, (const Pd_ID& id, const CString& name), (id, name))
SRV_OWN(Store, long, SRV_POU_CompileNetwork,
        (const Pd_ID& id, WORD network, WORD& errors, WORD& size, BOOL flag, LANGUAGE& language),
        (id, network, errors, size, flag, language))
SRV_OWN(Store, long, SRV_POU_SetDisplayProtection,
        (const Pd_ID& id, const CString& password, DISPLAY_STYLE style), (id, password, style))
SRV_OWN(Store, long, SRV_POU_SetVersion, (const Pd_ID& id, const CString& text), (id, text))
SRV_OWN(Store, long, SRV_POU_SetComment, (const Pd_ID& id, const CString& comment), (id, comment))
SRV_OWN(Store, long, SRV_POU_CanDelete, (const Pd_ID& id, BOOL& can), (id, can))
SRV_OWN(Store, long, SRV_POU_Copy, (const Pd_ID& id, PdClipDataSource* source), (id, source))
SRV_OWN(Store, long, SRV_POU_Copy, (const Pd_ID& id, WORD network, WORD count, PdClipDataSource* source),
        (id, network, count, source))
SRV_OWN(Store, long, SRV_POU_Cut, (const Pd_ID& id, PdClipDataSource* source), (id, source))
SRV_OWN(Store, long, SRV_POU_Cut, (const Pd_ID& id, WORD network, WORD count, PdClipDataSource* source),
        (id, network, count, source))
SRV_FWD(Retrieve, long, SRV_POU_GetCount, (const Pd_IDType& type, WORD& count), (type, count),
        g_PouDataMgr.GetCount(type, count))
SRV_FWD(Retrieve, long, SRV_POU_GetId, (const Pd_IDType& type, WORD index, Pd_ID& id), (type, index, id),
        g_PouDataMgr.GetId(type, index, id))
SRV_FWD(Retrieve, long, SRV_POU_GetOffset, (const Pd_ID& id, WORD& offset, Pd_IDType type),
        (id, offset, type), g_PouDataMgr.GetOffset(id, offset, type))
SRV_FWD(Retrieve, long, SRV_POU_GetName, (const Pd_ID& id, CString& name), (id, name),
        SrvCopyOnSuccess(name, [&](PdString& text) { return g_PouDataMgr.GetName(id, text); }))
SRV_FWD(Retrieve, long, SRV_POU_GetProperties, (const Pd_ID& id, OBJECT_PROPERTIES& properties),
        (id, properties), g_PouDataMgr.GetProperties(id, properties))
SRV_FWD(Retrieve, long, SRV_POU_GetProtectionCategory, (const Pd_ID& id, Pd_PROTECTION& protection),
        (id, protection), g_PouDataMgr.GetProtection(id, protection))
SRV_FWD(Retrieve, long, SRV_POU_GetNumDependencies, (const Pd_ID& id, int& count), (id, count),
        g_PouDataMgr.GetNumDependencies(id, count))
SRV_FWD(Retrieve, long, SRV_POU_GetDependencyAt, (const Pd_ID& id, int index, Pd_ID& dependency, CString& name),
        (id, index, dependency, name),
        SrvCopyOnSuccess(name, [&](PdString& text) { return g_PouDataMgr.GetDependencyAt(id, index, dependency, text); }))
SRV_FWD(Retrieve, long, SRV_POU_GetTitle, (const Pd_ID& id, WORD network, CString& title),
        (id, network, title),
        SrvCopyOnSuccess(title, [&](PdString& text) { return g_PouDataMgr.GetTitle(id, network, text); }))
SRV_FWD(Retrieve, long, SRV_POU_GetComment, (const Pd_ID& id, WORD network, CString& comment),
        (id, network, comment),
        SrvCopyOnSuccess(comment, [&](PdString& text) { return g_PouDataMgr.GetComment(id, network, text); }))
SRV_FWD(Retrieve, long, SRV_POU_GetNetCnt, (const Pd_ID& id, WORD& count), (id, count),
        g_PouDataMgr.GetNetCnt(id, count))
SRV_FWD(Retrieve, long, SRV_POU_IsValidNet, (const Pd_ID& id, WORD network, BOOL& valid, LANGUAGE language),
        (id, network, valid, language), g_PouDataMgr.IsValidNet(id, network, valid, language))
SRV_FWD(Retrieve, long, SRV_POU_GetLastNet, (const Pd_ID& id, WORD& last), (id, last),
        g_PouDataMgr.GetLastNet(id, last))
SRV_FWD(Retrieve, long, SRV_POU_GetSITRowCnt, (const Pd_ID& id, WORD network, WORD& count),
        (id, network, count), g_PouDataMgr.GetSITCount(id, network, count))
SRV_FWD(Retrieve, long, SRV_POU_GetVarTblHeight, (const Pd_ID& id, int& height), (id, height),
        g_PouDataMgr.GetVarHeight(id, height))
SRV_OWN(Retrieve, long, SRV_POU_GetBookmark, (const Pd_ID& id, const WORD& network, BOOL& marked),
        (id, network, marked))
SRV_FWD(Retrieve, long, SRV_POU_FindNextBookmark, (Pd_ID& id, WORD& network, BOOL& found),
        (id, network, found), g_PouDataMgr.FindNextBookmark(id, network, found))
SRV_FWD(Retrieve, long, SRV_POU_FindPrevBookmark, (Pd_ID& id, WORD& network, BOOL& found),
        (id, network, found), g_PouDataMgr.FindPrevBookmark(id, network, found))
SRV_OWN(Retrieve, long, SRV_POU_GetSITRowDataTypeMask,
        (const Pd_ID& id, WORD network, WORD row, DATA_TYPE_MASK& mask), (id, network, row, mask))
SRV_OWN(Retrieve, long, SRV_POU_IsEXEStatusOn, (BOOL& on), (on))
SRV_OWN(Retrieve, long, SRV_POU_GetVersion, (const Pd_ID& id, CString& text), (id, text))
SRV_OWN(Retrieve, long, SRV_POU_GetDisplayProtection, (const Pd_ID& id, DISPLAY_STYLE& style), (id, style))
SRV_OWN(Retrieve, long, SRV_POU_GetProtectionInfo, (const Pd_ID& id, CString& text), (id, text))
SRV_OWN(Retrieve, long, SRV_POU_GetComment, (const Pd_ID& id, CString& comment), (id, comment))
SRV_OWN(Retrieve, long, SRV_POU_GetSITRow, (const Pd_ID& id, WORD network, WORD row, SYM_ELEMENT& element),
        (id, network, row, element))
SRV_OWN(Retrieve, long, SRV_POU_IsNameUnique, (const CString& name), (name))
// Find and replace through the find engine of the retrieve object.
SRV_OWN(Retrieve, long, SRV_POU_SetFindOptions, (FIND_REPLACE_OPTIONS options, EDT_PATH start), (options, start))
SRV_OWN(Retrieve, long, SRV_POU_Find, (EDT_PATH* position), (position))
SRV_OWN(Retrieve, long, SRV_POU_Replace, (EDT_PATH* position, unsigned short* count), (position, count))
SRV_OWN(Retrieve, long, SRV_POU_ReplaceAll, (unsigned short* count), (count))
