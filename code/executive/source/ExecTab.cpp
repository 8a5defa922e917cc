// The TAB_ functions: the object-kind dispatch over the document verbs, and the permission
// queries asked of the current project.
#include <Execgate/ExecTab.h>

#include "ExecPatterns.h"

#include <Sysbase/PdProjectList.h>

namespace
{
// The clipboard types that stand for a whole program unit and a whole data block.
constexpr EDT_CLIP_TYPE kClipWholePou = 3;
constexpr EDT_CLIP_TYPE kClipWholeDb = 4;
// The kind every wizard verb is asked with.
constexpr Pd_IDType kWizardKind = 7014;

bool InRange(Pd_IDType kind, Pd_IDType first, Pd_IDType last) { return kind >= first && kind <= last; }

// The answer of the current project, or 0 when no project is open.
template <class Query>
long AskCurrentProject(int& allowed, Query query)
{
    allowed = g_pProject ? query(*g_pProject) : 0;
    return 0;
}
} // namespace

long TAB_Insert(const Pd_IDType& kind, Pd_ID& id)
{
    id.type = kind;
    switch (ExecKindOf(kind))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecStore().SRV_POU_Insert(kind, id));
    case ExecKind::Sym:
        return FilterStatus(ExecStore().SRV_SYM_Insert(kind, id));
    case ExecKind::Db:
        return FilterStatus(ExecStore().SRV_DB_Insert(kind, id));
    case ExecKind::Cht:
    {
        long status = ExecStore().SRV_CHT_Insert(4000, id);
        if (status == 0)
            status = ExecStore().SRV_CHT_SetViewType(id, kind == 4001 ? 1 : 0);
        return FilterStatus(status);
    }
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

long TAB_Delete(const Pd_ID& id)
{
    switch (ExecKindOf(id.type))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecStore().SRV_POU_Delete(id));
    case ExecKind::Sym:
        return FilterStatus(ExecStore().SRV_SYM_Delete(id));
    case ExecKind::Cht:
        return FilterStatus(ExecStore().SRV_CHT_Delete(id));
    case ExecKind::Db:
        return FilterStatus(ExecStore().SRV_DB_Delete(id));
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

long TAB_GetCount(const Pd_IDType& kind, unsigned short& count)
{
    switch (ExecKindOf(kind))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecRetrieve().SRV_POU_GetCount(kind, count));
    case ExecKind::Sym:
        return FilterStatus(ExecRetrieve().SRV_SYM_GetCount(kind, count));
    case ExecKind::Cht:
        return FilterStatus(ExecRetrieve().SRV_CHT_GetCount(kind, count));
    case ExecKind::Db:
        return FilterStatus(ExecRetrieve().SRV_DB_GetCount(kind, count));
    case ExecKind::Wiz:
        return FilterStatus(ExecRetrieve().SRV_WIZ_GetCount(kWizardKind, count));
    default:
        break;
    }
    if (InRange(kind, 8000, 8001))
        count = 4;
    else if (InRange(kind, 6000, 6001))
        count = 10;
    else if (InRange(kind, 10000, 10001))
        count = 3;
    return 0;
}

long TAB_GetOffset(const Pd_ID& id, unsigned short& offset, Pd_IDType kind)
{
    switch (ExecKindOf(id.type))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecRetrieve().SRV_POU_GetOffset(id, offset, kind));
    case ExecKind::Sym:
        return FilterStatus(ExecRetrieve().SRV_SYM_GetOffset(id, offset, kind));
    case ExecKind::Cht:
        return FilterStatus(ExecRetrieve().SRV_CHT_GetOffset(id, offset, kind));
    case ExecKind::Db:
        return FilterStatus(ExecRetrieve().SRV_DB_GetOffset(id, offset, kind));
    case ExecKind::Wiz:
        return FilterStatus(ExecRetrieve().SRV_WIZ_GetOffset(id, offset, kind));
    default:
        offset = id.offset;
        return 0;
    }
}

long TAB_GetId(const Pd_IDType& kind, unsigned short offset, Pd_ID& id)
{
    id.offset = offset;
    switch (ExecKindOf(kind))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecRetrieve().SRV_POU_GetId(kind, offset, id));
    case ExecKind::Sym:
        return FilterStatus(ExecRetrieve().SRV_SYM_GetId(kind, offset, id));
    case ExecKind::Cht:
        return FilterStatus(ExecRetrieve().SRV_CHT_GetId(kind, offset, id));
    case ExecKind::Db:
        return FilterStatus(ExecRetrieve().SRV_DB_GetId(kind, offset, id));
    case ExecKind::Wiz:
        return FilterStatus(ExecRetrieve().SRV_WIZ_GetId(kWizardKind, offset, id));
    default:
        break;
    }
    if (InRange(kind, 8000, 8001))
        id.type = 8000;
    else if (InRange(kind, 6000, 6001))
        id.type = 6000;
    else if (InRange(kind, 10000, 10001))
        id.type = 10000;
    return 0;
}

long TAB_GetName(const Pd_ID& id, CString& name)
{
    switch (ExecKindOf(id.type))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecRetrieve().SRV_POU_GetName(id, name));
    case ExecKind::Sym:
        return FilterStatus(ExecRetrieve().SRV_SYM_GetName(id, name));
    case ExecKind::Cht:
        return FilterStatus(ExecRetrieve().SRV_CHT_GetName(id, name));
    case ExecKind::Db:
        return FilterStatus(ExecRetrieve().SRV_DB_GetName(id, name));
    case ExecKind::Wiz:
        return FilterStatus(ExecRetrieve().SRV_WIZ_GetName(id, name));
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

long TAB_SetName(const Pd_ID& id, const CString& name)
{
    switch (ExecKindOf(id.type))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecStore().SRV_POU_SetName(id, name));
    case ExecKind::Sym:
        return FilterStatus(ExecStore().SRV_SYM_SetName(id, name));
    case ExecKind::Cht:
        return FilterStatus(ExecStore().SRV_CHT_SetName(id, name));
    case ExecKind::Db:
        return FilterStatus(ExecStore().SRV_DB_SetName(id, name));
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

long TAB_IsPasteAvailable(const Pd_IDType& kind, int& available)
{
    available = 0;
    EDT_CLIP_TYPE clip = 0;
    switch (ExecKindOf(kind))
    {
    case ExecKind::Pou:
        if (ExecStore().SRV_POU_IsPasteAvailable(available, clip) == 0 && available)
            available = clip == kClipWholePou ? 1 : 0;
        break;
    case ExecKind::Sym:
        ExecStore().SRV_SYM_IsPasteAvailable(available);
        break;
    case ExecKind::Cht:
        ExecRetrieve().SRV_CHT_IsPasteAvailable(available);
        break;
    case ExecKind::Db:
        if (ExecStore().SRV_DB_IsPasteAvailable(available, clip) == 0 && available)
            available = clip == kClipWholeDb ? 1 : 0;
        break;
    default:
        break;
    }
    return 0;
}

long TAB_GetPasteType(Pd_IDType& kind)
{
    int available = 0;
    EDT_CLIP_TYPE clip = 0;
    long status = ExecStore().SRV_POU_IsPasteAvailable(available, clip);
    if (status != 0)
        return FilterStatus(status);
    if (available && clip == kClipWholePou)
    {
        kind = 1003;
        return 0;
    }
    available = 0;
    status = ExecStore().SRV_SYM_IsPasteAvailable(available);
    if (status != 0)
        return FilterStatus(status);
    if (available)
    {
        kind = 3003;
        return 0;
    }
    available = 0;
    status = ExecRetrieve().SRV_CHT_IsPasteAvailable(available);
    if (status != 0)
        return FilterStatus(status);
    if (available)
    {
        kind = 4002;
        return 0;
    }
    available = 0;
    status = ExecStore().SRV_DB_IsPasteAvailable(available, clip);
    if (status == 0 && available && clip == kClipWholeDb)
        kind = 5001;
    return FilterStatus(status);
}

long TAB_Paste(Pd_ID& id)
{
    int available = 0;
    long status = TAB_IsPasteAvailable(1003, available);
    if (status != 0)
        return FilterStatus(status);
    if (available)
        return FilterStatus(ExecStore().SRV_POU_Paste(id));
    TAB_IsPasteAvailable(3003, available);
    if (available)
        return FilterStatus(ExecStore().SRV_SYM_Paste(id));
    TAB_IsPasteAvailable(5001, available);
    if (available)
        return FilterStatus(ExecStore().SRV_DB_Paste(id));
    TAB_IsPasteAvailable(4002, available);
    if (available)
        return FilterStatus(ExecStore().SRV_CHT_Paste(id));
    return FilterStatus(EXEC_KIND_NOT_SERVED);
}

long TAB_CanDelete(const Pd_ID& id, int& allowed)
{
    return AskCurrentProject(allowed, [&](const PdProject& project) { return project.CanDelete(id); });
}

long TAB_CanCut(const Pd_ID& id, int& allowed)
{
    return AskCurrentProject(allowed, [&](const PdProject& project) { return project.CanCut(id); });
}

long TAB_CanCopy(const Pd_ID& id, int& allowed)
{
    return AskCurrentProject(allowed, [&](const PdProject& project) { return project.CanCopy(id); });
}

long TAB_CanRename(const Pd_ID& id, int& allowed)
{
    return AskCurrentProject(allowed, [&](const PdProject& project) { return project.CanRename(id); });
}

long TAB_CanShowProperties(const Pd_ID& id, int& allowed)
{
    return AskCurrentProject(allowed, [&](const PdProject& project) { return project.CanShowProperties(id); });
}

long TAB_CanExport(const Pd_ID& id, int& allowed)
{
    return AskCurrentProject(allowed, [&](const PdProject& project) { return project.CanExport(id); });
}
