// The TAB_ functions: the project's documents (program units, symbol tables, status charts,
// data blocks, wizard configurations) as objects of the project tree and the editor tabs. The
// object kind chooses the area of the service layer.
#pragma once

#include <Execgate/ExecTypes.h>

#include <Ifaceset/print/EXPrintData.h>

long TAB_Insert(const Pd_IDType& kind, Pd_ID& id);
long TAB_Delete(const Pd_ID& id);
long TAB_GetCount(const Pd_IDType& kind, unsigned short& count);
long TAB_GetOffset(const Pd_ID& id, unsigned short& offset, Pd_IDType kind);
long TAB_GetId(const Pd_IDType& kind, unsigned short offset, Pd_ID& id);
long TAB_GetName(const Pd_ID& id, CString& name);
long TAB_SetName(const Pd_ID& id, const CString& name);
long TAB_IsPasteAvailable(const Pd_IDType& kind, int& available);
long TAB_GetPasteType(Pd_IDType& kind);
long TAB_Paste(Pd_ID& id);
long TAB_CheckForChanges(const Pd_ID& id, int& changed);
long TAB_Cut(const Pd_ID& id);
long TAB_Copy(const Pd_ID& id);
long TAB_SetFindOptions(const Pd_IDType& kind, FIND_REPLACE_OPTIONS options, EDT_PATH start);
long TAB_Find(const Pd_IDType& kind, EDT_PATH& position);
long TAB_Replace(const Pd_IDType& kind, EDT_PATH& position);
long TAB_ReplaceAll(const Pd_IDType& kind, unsigned short& count);
long TAB_GetDisplayProtection(const Pd_ID& id, DISPLAY_STYLE& style);
long TAB_GetProtectionCategory(const Pd_ID& id, Pd_PROTECTION& protection);
long TAB_SetDisplayProtection(const Pd_ID& id, const CString& password, const DISPLAY_STYLE& style);
long TAB_AuthorizePassword(const Pd_ID& id, const CString& password);
long TAB_GetProtectionInfo(const Pd_ID& id, CString& info);
long TAB_GetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties);
long TAB_SetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties);
long TAB_Move(const Pd_ID& id, const Pd_ID& target);
long TAB_IsNameUnique(const Pd_IDType& kind, CString& name);
long TAB_SetBookmark(const Pd_ID& id, const unsigned short& network, const unsigned short& row, const int& set);
long TAB_GetBookmark(const Pd_ID& id, const unsigned short& network, const unsigned short& row, int& set);
long TAB_FindNextBookmark(Pd_ID& id, unsigned short& network, unsigned short& row, int& found);
long TAB_FindPrevBookmark(Pd_ID& id, unsigned short& network, unsigned short& row, int& found);
long TAB_DeleteAllBookmarks(const Pd_ID& id);
long TAB_Undo(EDT_PATH& position, EDT_UNDO_EVENT& event);
long TAB_IsUndoAvailable(const Pd_ID& id, int& available);
long TAB_GetPrintData(const Pd_ID& id, EXPrintData& data);
// The permission queries of the current project. They answer through the flag only (0 when
// no project is open) and always return 0.
long TAB_CanDelete(const Pd_ID& id, int& allowed);
long TAB_CanCut(const Pd_ID& id, int& allowed);
long TAB_CanCopy(const Pd_ID& id, int& allowed);
long TAB_CanRename(const Pd_ID& id, int& allowed);
long TAB_CanShowProperties(const Pd_ID& id, int& allowed);
long TAB_CanExport(const Pd_ID& id, int& allowed);
