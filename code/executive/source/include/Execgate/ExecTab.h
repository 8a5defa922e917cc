// The TAB_ functions: the project's documents (program units, symbol tables, status charts,
// data blocks, wizard configurations) as objects of the project tree and the editor tabs. The
// object kind chooses the area of the service layer.
#pragma once

#include <Execgate/ExecVerbs.h>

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
// The permission queries of the current project. They answer through the flag only (0 when
// no project is open) and always return 0.
long TAB_CanDelete(const Pd_ID& id, int& allowed);
long TAB_CanCut(const Pd_ID& id, int& allowed);
long TAB_CanCopy(const Pd_ID& id, int& allowed);
long TAB_CanRename(const Pd_ID& id, int& allowed);
long TAB_CanShowProperties(const Pd_ID& id, int& allowed);
long TAB_CanExport(const Pd_ID& id, int& allowed);
