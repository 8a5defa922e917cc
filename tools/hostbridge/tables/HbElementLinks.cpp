// NamedTableElement's links and deletion: the host-object behaviour of an element.
#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/tables/NamedTableElement.h>

#include <algorithm>
#include <new>
#include <set>

namespace
{

// A link-list query that runs out of memory is reported as the link manager's.
constexpr LONG kLinkListOutOfMemory = 1;
constexpr const char* kLinkListName = "LINKMANAGER";

// Fills in the target's half of an entry. The relation and flag are not set here, so callers set
// them or pass the relation separately.
HbLinkEntry LinkTargetOf(HSTOBJ target)
{
    HbLinkEntry entry;
    entry.unitType = target->unitType;
    entry.unitId = target->unitId;
    entry.objType = target->objType;
    entry.objId = target->objId;
    return entry;
}

// The link table of the element's shelf when the shelf is of the older kind.
LinkMGR* OlderLinkTable(const HbRecord* record)
{
    // A Kind above 0 means that the links are in the shelf's link file. A null answer sends the
    // callers on to LoadLinkStore, and a table in return means that the record and its shelf are
    // not null.
    if (record == nullptr || record->m_pShelf == nullptr || record->m_pShelf->Kind() > 0)
        return nullptr;
    return record->m_pShelf->LinkTable();
}

// The outcome of one link's deletion, traced; a failure is reported and gives its result.
LONG DeepLinkDeleted(bool deleted)
{
    if (deleted)
    {
        TraceLineAt(kHbTraceProgress, "%s: deep link deleted successfully\n", kHbModuleName);
        return 0;
    }
    TraceLineAt(kHbTraceTrouble, "%s: deep link deletion error\n", kHbModuleName);
    // The reporter's result becomes the result of the deletion, and the loops in Delete go on just
    // while that is 0.
    return HbReporter::Instance().Report(13);
}

LONG LinkDeleted(bool deleted)
{
    if (deleted)
    {
        TraceLineAt(kHbTraceProgress, "%s: link deleted successfully\n", kHbModuleName);
        return 0;
    }
    TraceLineAt(kHbTraceTrouble, "%s: link deletion error\n", kHbModuleName);
    return HbReporter::Instance().Report(13);
}

} // namespace

// Creates the element's link list on first use. Methods that work on m_pLinks call this first and
// go on only when it returns 0.
LONG NamedTableElement::LoadLinkStore()
{
    if (m_pLinks)
        return 0;
    if (m_pRecord == nullptr || m_pRecord->m_pShelf == nullptr)
        return -1;
    // Shelves of the older kind keep their links in the host database's link table instead.
    CLinkFile* file = m_pRecord->m_pShelf->LinkFile();
    // This is the counterpart of the Kind test in OlderLinkTable, so an element uses either the
    // table or the list, not both.
    if (file == nullptr || m_pRecord->m_pShelf->Kind() <= 0)
        return -1;
    m_pLinks = file->CreateList(m_linkBlock);
    return 0;
}

LONG NamedTableElement::Reload()
{
    // InternalAddLink and InternalRemoveLink set the changed flag, so an element with link edits
    // is refused here and its list is not invalidated.
    if (m_pRecord == nullptr || (m_pRecord->m_flags & (kHbRecordCreated | kHbRecordChanged)) != 0)
        return -1;
    // A kind of 0 or more held by the element wins over the shelf's. With m_shelfKind -1 and a
    // shelf of Kind 2 the result is 2; with m_shelfKind 0 it is 0, whatever the shelf says.
    // Without a shelf it is 0 as well.
    const LONG kind = m_shelfKind >= 0 ? m_shelfKind : m_pRecord->m_pShelf != nullptr ? m_pRecord->m_pShelf->Kind() : 0;
    if (kind <= 0)
        return 0;
    // An element without a link list has nothing to read again, which counts as success.
    if (LoadLinkStore() != 0)
        return 0;
    // The links are read from the file again before their next use.
    m_pLinks->Invalidate();
    return 0;
}

LONG NamedTableElement::AddLink(LONG relation, HSTOBJ target)
{
    const LONG result = InternalAddLink(relation, target);
    // The parent is kept only once the link is accepted, and a later parent link replaces it.
    // GetParent then answers without a search.
    if (result == 0 && relation == ParentRelation())
        m_pParent = target;
    return result;
}

LONG NamedTableElement::RemoveLink(LONG relation, HSTOBJ target)
{
    const LONG result = InternalRemoveLink(relation, target);
    // A parent that is no longer linked is not kept either.
    if (result == 0 && relation == ParentRelation() && target == m_pParent)
        m_pParent = nullptr;
    return result;
}

// Returns the kept parent, or else the first object linked by the parent relation, which is then
// kept. Finding none is not remembered, so the next call searches again.
HSTOBJ NamedTableElement::GetParent()
{
    if (m_pParent != nullptr)
        return m_pParent;
    const HbHostApi& host = HbHost();
    // All four functions are checked before the array is created, so that an array once made can
    // also be read and deleted.
    if (host.ObjectArrayCreate == nullptr || host.ObjectArraySize == nullptr || host.ObjectArrayGetAt == nullptr ||
        host.ObjectArrayDelete == nullptr)
        return nullptr;
    HSTARRAY objects = host.ObjectArrayCreate();
    if (objects == nullptr)
        return nullptr;
    // GetLinkedObjects also returns 0 when the element has no link store, so the size has to be
    // tested before the first item is taken.
    if (GetLinkedObjects(ParentRelation(), 0, objects) == 0 && host.ObjectArraySize(objects) > 0)
        m_pParent = host.ObjectArrayGetAt(objects, 0);
    host.ObjectArrayDelete(objects);
    return m_pParent;
}

// Older shelves pass the link to the host's table. Otherwise the entry is built here, checked
// against the host's cardinality and added to the list. AddLink wraps this to keep the parent in
// step.
LONG NamedTableElement::InternalAddLink(LONG relation, HSTOBJ target)
{
    if (target == nullptr || m_pRecord == nullptr)
        return -1;
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
    {
        m_pRecord->m_flags |= kHbRecordChanged;
        m_pRecord->m_pShelf->Document().SetModified(true);
        return table->AddLink(*m_pRecord, relation, target);
    }
    if (LoadLinkStore() != 0)
    {
        HbReporter::Instance().ReportWithText(79, "ombase");
        return -1;
    }
    m_pRecord->m_flags |= kHbRecordChanged;
    const HbHostApi& host = HbHost();
    HbLinkEntry link = LinkTargetOf(target);
    link.relation = relation;
    // The flag is stored with the link. Its bit 1 later tells Delete and GetLinkedTargets that the
    // link is deep. Without the host function the flag is 0.
    link.flag = host.GetLinkFlag != nullptr ? host.GetLinkFlag(m_identity[0], relation, target->objType) : 0;
    const LONG cardinality = host.GetCardinality != nullptr ? host.GetCardinality(m_identity[0], relation) : 0;
    // A cardinality of 0, or no host function for it, means no limit. The count and the test for
    // an existing link are then skipped.
    if (cardinality > 0)
    {
        bool exists = false;
        const LONG count = m_pLinks->CountLinks(relation, link, exists);
        // This is tested before the limit, so adding a present link again succeeds even when the
        // relation is full. With cardinality 1 and a link to A, adding A returns 0, while adding B
        // finds 1 >= 1 and fails.
        if (exists)
            return 0;
        if (count >= cardinality)
        {
            HbReporter::Instance().ReportWithText(26, "UnregisterApp");
            return -1;
        }
    }
    if (m_pLinks->AddLink(link) != 0)
        return -1;
    // The document is marked only after the list has taken the link.
    if (m_pTable != nullptr && m_pRecord->m_pShelf != nullptr)
        m_pRecord->m_pShelf->Document().SetModified(true);
    return 0;
}

LONG NamedTableElement::InternalRemoveLink(LONG relation, HSTOBJ target)
{
    if (target == nullptr || m_pRecord == nullptr)
        return -1;
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
    {
        m_pRecord->m_flags |= kHbRecordChanged;
        m_pRecord->m_pShelf->Document().SetModified(true);
        return table->RemoveLink(*m_pRecord, relation, target);
    }
    if (LoadLinkStore() != 0)
        return -1;
    m_pRecord->m_flags |= kHbRecordChanged;
    if (m_pRecord->m_pShelf != nullptr)
        m_pRecord->m_pShelf->Document().SetModified(true);
    // The relation is passed on its own because LinkTargetOf does not set it. The list's result
    // goes back unchanged, and RemoveLink clears the kept parent only on 0.
    return m_pLinks->RemoveLink(LinkTargetOf(target), relation);
}

// Adds to the caller's array the relations that link this element to the target. Items already in
// the array stay.
LONG NamedTableElement::GetLinks(HSTARRAY relations, HSTOBJ target)
{
    if (target == nullptr)
        return -1;
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
        return table->GetLinks(*m_pRecord, relations, target);
    if (LoadLinkStore() != 0)
    {
        HbReporter::Instance().ReportWithText(79, "ombase");
        return -1;
    }
    // The size on entry marks where this call's items begin. If memory runs out after two
    // additions to an array of three, it is cut from five back to three.
    const LONG mark = HbHost().RelIDArraySize != nullptr ? HbHost().RelIDArraySize(relations) : 0;
    try
    {
        // The set gives each relation once, in ascending order.
        std::set<LONG> found;
        if (m_pLinks->GetLinks(LinkTargetOf(target), found) != 0)
            return -1;
        for (LONG relation : found)
        {
            if (HbHost().RelIDArrayAdd != nullptr)
                HbHost().RelIDArrayAdd(relations, relation);
        }
        return 0;
    }
    catch (const std::bad_alloc&)
    {
        // The caller's array is left as it was.
        HbTrimRelIdArray(relations, mark);
        HbReporter::Instance().ReportWithInserts(kLinkListOutOfMemory, {kLinkListName});
        return -1;
    }
}

LONG NamedTableElement::GetLinkedObjects(LONG relation, LONG targetType, HSTARRAY objects)
{
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
        return table->GetLinkedObjects(*m_pRecord, relation, targetType, objects);
    // Unlike GetLinks, a missing link store is no error here: the result is 0 and nothing is
    // added.
    if (LoadLinkStore() != 0)
        return 0;
    const LONG mark = HbHost().ObjectArraySize != nullptr ? HbHost().ObjectArraySize(objects) : 0;
    try
    {
        std::vector<HbLinkEntry> entries;
        if (m_pLinks->GetLinkedEntries(relation, targetType, entries) != 0)
            return -1;
        for (const HbLinkEntry& entry : entries)
        {
            HSTOBJ object = HbResolveLinkTarget(entry);
            // Entries whose target cannot be resolved are left out, so the array may grow by fewer
            // objects than there are links.
            if (object != nullptr && HbHost().ObjectArrayAdd != nullptr)
                HbHost().ObjectArrayAdd(objects, object);
        }
        return 0;
    }
    catch (const std::bad_alloc&)
    {
        HbTrimObjectArray(objects, mark);
        HbReporter::Instance().ReportWithInserts(kLinkListOutOfMemory, {kLinkListName});
        return -1;
    }
}

// Gives one item for each pair of object and relation. An object linked by relations 4 and 7
// appears twice, and each item has its own deep mark.
LONG NamedTableElement::GetLinkedTargets(std::vector<LinkedTarget>& targets)
{
    targets.clear();
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
    {
        const HbHostApi& host = HbHost();
        if (host.ObjectArrayCreate == nullptr || host.RelIDArrayCreate == nullptr)
            return -1;
        HSTARRAY objects = host.ObjectArrayCreate();
        LONG result = table->GetLinkedObjects(*m_pRecord, 0, 0, objects);
        // The result is part of both loop conditions, so the first failure ends the walk but still
        // reaches the calls that delete the arrays. Targets found up to then stay in the list, so
        // callers have to check the result.
        for (LONG i = 0; result == 0 && i < host.ObjectArraySize(objects); ++i)
        {
            HSTOBJ object = host.ObjectArrayGetAt(objects, i);
            HSTARRAY relations = host.RelIDArrayCreate();
            result = table->GetLinks(*m_pRecord, relations, object);
            for (LONG j = 0; result == 0 && j < host.RelIDArraySize(relations); ++j)
            {
                const LONG relation = host.RelIDArrayGetAt(relations, j);
                const bool deep = host.IsDeep != nullptr && host.IsDeep(m_pRecord->m_identity.objType, relation) > 0;
                targets.push_back({object, relation, deep});
            }
            host.RelIDArrayDelete(relations);
        }
        host.ObjectArrayDelete(objects);
        return result;
    }
    // LoadLinkStore returns 0 at once when the list already exists, without looking at the record,
    // so the record needs its own test.
    if (LoadLinkStore() != 0 || m_pRecord == nullptr)
        return -1;
    std::vector<HbLinkEntry> entries;
    if (m_pLinks->GetLinkedEntries(0, 0, entries) != 0)
        return -1;
    for (const HbLinkEntry& entry : entries)
    {
        HSTOBJ object = HbResolveLinkTarget(entry);
        if (object == nullptr)
            continue;
        // Either source is enough. A flag of 3 has bit 1 set (3 & 2 = 2), so the link is deep
        // without asking the host; with a flag of 1 the host decides.
        const bool deep = (entry.flag & 2) != 0 || (HbHost().IsDeep != nullptr &&
                                                    HbHost().IsDeep(m_pRecord->m_identity.objType, entry.relation) > 0);
        targets.push_back({object, entry.relation, deep});
    }
    return 0;
}

std::vector<HSTOBJ> NamedTableElement::DeepLinkedObjects()
{
    std::vector<LinkedTarget> targets;
    std::vector<HSTOBJ> objects;
    // On failure the answer is empty, even if some targets had already been found.
    if (GetLinkedTargets(targets) != 0)
        return objects;
    for (const LinkedTarget& target : targets)
    {
        // An object reached by several deep relations is listed once, at its first place.
        if (target.deep && std::find(objects.begin(), objects.end(), target.object) == objects.end())
            objects.push_back(target.object);
    }
    return objects;
}

// Asks the host about each link of the element. On older shelves the table does the whole check.
LONG NamedTableElement::CheckLinks(LONG mode)
{
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
        return table->CheckLinks(mode, m_pRecord->m_identity);
    if (LoadLinkStore() != 0 || m_pRecord == nullptr)
        return -1;
    std::vector<HbLinkEntry> entries;
    if (m_pLinks->GetLinkedEntries(0, 0, entries) != 0)
        return -1;
    LONG result = 0;
    for (const HbLinkEntry& entry : entries)
    {
        // The function is tested inside the loop, so an element without links passes even when the
        // host does not offer the check.
        if (HbHost().CheckLink == nullptr)
            return -1;
        // An entry with objId 0 is checked under this record's own envId: with envId 12, the host
        // is asked about target 12.
        const LONG targetId = entry.objId != 0 ? entry.objId : m_pRecord->m_identity.envId;
        const LONG checked = HbHost().CheckLink(mode, &m_pRecord->m_identity, entry.objType, targetId, entry.unitType,
                                                entry.unitId, entry.relation);
        // A failure does not end the loop, and the last one wins: results of 5, 0 and 7 return 7.
        if (checked != 0)
            result = checked;
    }
    return result;
}

// Deletes the links first, deep ones together with their objects, and marks the element's own
// record last. The first failure ends the work, and links already deleted are not restored.
LONG NamedTableElement::Delete()
{
    // The flag is set before any link is touched and stays set when the deletion fails.
    m_flags |= 0x200;
    LONG result = 0;
    if (LinkMGR* table = OlderLinkTable(m_pRecord))
    {
        std::vector<LinkedTarget> targets;
        result = GetLinkedTargets(targets);
        if (!targets.empty())
            TraceLineAt(kHbTraceProgress, "%s: there are links that are to be deleted...\n", kHbModuleName);
        // The targets were collected beforehand, so removing links from the table does not disturb
        // this walk, which runs from last to first.
        for (auto it = targets.rbegin(); it != targets.rend() && result == 0; ++it)
        {
            if (it->deep)
            {
                TraceLineAt(kHbTraceProgress, "%s: try to delete a deep link\n", kHbModuleName);
                // A host without DeleteObject counts as a failure, as does a negative result. The
                // continue leads back to the loop condition, which then stops on the reported
                // error.
                result = DeepLinkDeleted(HbHost().DeleteObject != nullptr && HbHost().DeleteObject(it->object) >= 0);
                continue;
            }
            TraceLineAt(kHbTraceProgress, "%s: try to delete a link\n", kHbModuleName);
            result = LinkDeleted(table->RemoveLink(*m_pRecord, it->relation, it->object) == 0);
        }
        TraceLineAt(kHbTraceProgress, "%s: links deleted\n", kHbModuleName);
    }
    else if (LoadLinkStore() == 0)
    {
        std::vector<HbLinkEntry> entries;
        m_pLinks->GetLinkedEntries(0, 0, entries);
        if (!entries.empty())
            TraceLineAt(kHbTraceProgress, "%s: there are links that are to be deleted...\n", kHbModuleName);
        // The entries are copies, so RemoveLink can change the list while this loop runs.
        for (auto it = entries.rbegin(); it != entries.rend() && result == 0; ++it)
        {
            HSTOBJ target = HbResolveLinkTarget(*it);
            // Deep links (flag bit 1) take the linked object with them.
            if ((it->flag & 2) != 0 && target != nullptr)
            {
                TraceLineAt(kHbTraceProgress, "%s: try to delete a deep link\n", kHbModuleName);
                result = DeepLinkDeleted(HbHost().DeleteObject != nullptr && HbHost().DeleteObject(target) >= 0);
                continue;
            }
            TraceLineAt(kHbTraceProgress, "%s: try to delete a link\n", kHbModuleName);
            // A deep link whose target cannot be resolved also comes here: there is no object to
            // delete, so just the link is removed.
            result = LinkDeleted(m_pLinks->RemoveLink(*it, it->relation) == 0);
        }
        TraceLineAt(kHbTraceProgress, "%s: links deleted\n", kHbModuleName);
    }
    // An element with neither a link table nor a link list arrives here with 0 and can still be
    // deleted.
    if (result != 0)
        return result;
    TraceLineAt(kHbTraceProgress, "%s: now delete my own\n", kHbModuleName);
    // The record is only marked here, and just when all the link deletions succeeded.
    if (m_pRecord != nullptr)
        m_pRecord->m_flags |= kHbRecordDeleted;
    return 0;
}
