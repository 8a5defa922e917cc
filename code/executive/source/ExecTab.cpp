// The TAB_ functions: the object-kind dispatch over the document verbs, and the permission
// queries asked of the current project.
#include <Execgate/ExecTab.h>

#include "ExecPatterns.h"

#include <Sysbase/project/PdProjectList.h>

namespace
{
// The clipboard types that stand for a whole program unit and a whole data block.
constexpr EDT_CLIP_TYPE kClipWholePou = 3;
constexpr EDT_CLIP_TYPE kClipWholeDb = 4;
// The kind every wizard verb is asked with.
constexpr Pd_IDType kWizardKind = 7014;

bool InRange(Pd_IDType kind, Pd_IDType first, Pd_IDType last)
{
    return kind >= first && kind <= last;
}

// The answer of the current project, or 0 when no project is open.
template <class Query> long AskCurrentProject(int& allowed, Query query)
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

long TAB_CheckForChanges(const Pd_ID& id, int& changed)
{
    changed = 0;
    if (ExecKindOf(id.type) != ExecKind::Db)
        return 0;
    return FilterStatus(ExecRetrieve().SRV_DB_CheckForChanges(id, changed));
}

long TAB_Cut(const Pd_ID& id)
{
    switch (ExecKindOf(id.type))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecStore().SRV_POU_Cut(id, nullptr));
    case ExecKind::Sym:
        return FilterStatus(ExecStore().SRV_SYM_Cut(id));
    case ExecKind::Cht:
        return FilterStatus(ExecStore().SRV_CHT_Cut(Pd_ID(id)));
    case ExecKind::Db:
        return FilterStatus(ExecStore().SRV_DB_Cut(id, nullptr));
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

long TAB_Copy(const Pd_ID& id)
{
    switch (ExecKindOf(id.type))
    {
    case ExecKind::Pou:
        return FilterStatus(ExecStore().SRV_POU_Copy(id, nullptr));
    case ExecKind::Sym:
        return FilterStatus(ExecStore().SRV_SYM_Copy(id));
    case ExecKind::Cht:
        return FilterStatus(ExecStore().SRV_CHT_Copy(Pd_ID(id)));
    case ExecKind::Db:
        return FilterStatus(ExecStore().SRV_DB_Copy(id, nullptr));
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

namespace
{
// The requests that program units and data blocks serve alike, each with its own verb.
template <class Pou, class Db> long PouOrDb(Pd_IDType kind, Pou&& pou, Db&& db)
{
    switch (ExecKindOf(kind))
    {
    case ExecKind::Pou:
        return FilterStatus(pou());
    case ExecKind::Db:
        return FilterStatus(db());
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}
} // namespace

long TAB_SetFindOptions(const Pd_IDType& kind, FIND_REPLACE_OPTIONS options, EDT_PATH start)
{
    return PouOrDb(
        kind, [&] { return ExecRetrieve().SRV_POU_SetFindOptions(options, start); },
        [&] { return ExecRetrieve().SRV_DB_SetFindOptions(options, start); });
}

long TAB_Find(const Pd_IDType& kind, EDT_PATH& position)
{
    return PouOrDb(
        kind, [&] { return ExecRetrieve().SRV_POU_Find(&position); },
        [&] { return ExecRetrieve().SRV_DB_Find(&position); });
}

long TAB_Replace(const Pd_IDType& kind, EDT_PATH& position)
{
    // The count of replacements is the search's business, not the caller's.
    unsigned short replaced = 0;
    int replacedInBlock = 0;
    return PouOrDb(
        kind, [&] { return ExecRetrieve().SRV_POU_Replace(&position, &replaced); },
        [&] { return ExecRetrieve().SRV_DB_Replace(&position, &replacedInBlock); });
}

long TAB_ReplaceAll(const Pd_IDType& kind, unsigned short& count)
{
    return PouOrDb(
        kind, [&] { return ExecRetrieve().SRV_POU_ReplaceAll(&count); },
        [&] { return ExecRetrieve().SRV_DB_ReplaceAll(&count); });
}

long TAB_GetDisplayProtection(const Pd_ID& id, DISPLAY_STYLE& style)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_GetDisplayProtection(id, style); },
        [&] { return ExecRetrieve().SRV_DB_GetDisplayProtection(id, style); });
}

long TAB_GetProtectionCategory(const Pd_ID& id, Pd_PROTECTION& protection)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_GetProtectionCategory(id, protection); },
        [&] { return ExecRetrieve().SRV_DB_GetProtectionCategory(id, protection); });
}

long TAB_SetDisplayProtection(const Pd_ID& id, const CString& password, const DISPLAY_STYLE& style)
{
    return PouOrDb(
        id.type, [&] { return ExecStore().SRV_POU_SetDisplayProtection(id, password, style); },
        [&] { return ExecStore().SRV_DB_SetDisplayProtection(id, password, style); });
}

long TAB_AuthorizePassword(const Pd_ID& id, const CString& password)
{
    return PouOrDb(
        id.type, [&] { return ExecStore().SRV_POU_AuthorizePassword(id, password); },
        [&] { return ExecStore().SRV_DB_AuthorizePassword(id, password); });
}

long TAB_GetProtectionInfo(const Pd_ID& id, CString& info)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_GetProtectionInfo(id, info); },
        [&] { return ExecRetrieve().SRV_DB_GetProtectionInfo(id, info); });
}

long TAB_GetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_GetProperties(id, properties); },
        [&] { return ExecRetrieve().SRV_DB_GetProperties(id, properties); });
}

long TAB_SetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties)
{
    return PouOrDb(
        id.type, [&] { return ExecStore().SRV_POU_SetProperties(id, properties); },
        [&] { return ExecStore().SRV_DB_SetProperties(id, properties); });
}

long TAB_Move(const Pd_ID& id, const Pd_ID& target)
{
    return PouOrDb(
        id.type, [&] { return ExecStore().SRV_POU_Move(id, target); },
        [&] { return ExecStore().SRV_DB_Move(id, target); });
}

long TAB_IsNameUnique(const Pd_IDType& kind, CString& name)
{
    return PouOrDb(
        kind, [&] { return ExecRetrieve().SRV_POU_IsNameUnique(name); },
        [&] { return ExecRetrieve().SRV_DB_IsNameUnique(name); });
}

long TAB_SetBookmark(const Pd_ID& id, const unsigned short& network, const unsigned short& row, const int& set)
{
    return PouOrDb(
        id.type, [&] { return ExecStore().SRV_POU_SetBookmark(id, network, set); },
        [&] { return ExecStore().SRV_DB_SetBookmark(id, row, set); });
}

long TAB_GetBookmark(const Pd_ID& id, const unsigned short& network, const unsigned short& row, int& set)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_GetBookmark(id, network, set); },
        [&] { return ExecRetrieve().SRV_DB_GetBookmark(id, row, set); });
}

long TAB_FindNextBookmark(Pd_ID& id, unsigned short& network, unsigned short& row, int& found)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_FindNextBookmark(id, network, found); },
        [&] { return ExecRetrieve().SRV_DB_FindNextBookmark(id, row, found); });
}

long TAB_FindPrevBookmark(Pd_ID& id, unsigned short& network, unsigned short& row, int& found)
{
    return PouOrDb(
        id.type, [&] { return ExecRetrieve().SRV_POU_FindPrevBookmark(id, network, found); },
        [&] { return ExecRetrieve().SRV_DB_FindPrevBookmark(id, row, found); });
}

long TAB_DeleteAllBookmarks(const Pd_ID& id)
{
    return PouOrDb(
        id.type, [] { return ExecStore().SRV_POU_DeleteAllBookmarks(); },
        [] { return ExecStore().SRV_DB_DeleteAllBookmarks(); });
}

// A data page keeps its undo list apart from the program units': the page's id goes there.
long TAB_Undo(EDT_PATH& position, EDT_UNDO_EVENT& event)
{
    if (ExecKindOf(position.id.type) == ExecKind::Db)
        return FilterStatus(ExecStore().SRV_DB_Undo(position, event));
    return FilterStatus(ExecStore().SRV_POU_Undo(position, event));
}

long TAB_IsUndoAvailable(const Pd_ID& id, int& available)
{
    if (ExecKindOf(id.type) == ExecKind::Db)
        return FilterStatus(ExecStore().SRV_DB_IsUndoAvailable(id, available));
    return FilterStatus(ExecStore().SRV_POU_IsUndoAvailable(id, available));
}

long TAB_GetPrintData(const Pd_ID& id, EXPrintData& data)
{
    if (ExecKindOf(id.type) != ExecKind::Wiz)
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    return FilterStatus(ExecRetrieve().SRV_WIZ_GetPrintData(id, data));
}
