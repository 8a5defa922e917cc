// LinkMGR: the link table of a shelf of the older kind in the host's database.
#include <Hostbridge/shelves/LinkMGR.h>

#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <set>

namespace
{

// The order is that of the Values array: Open, ReadValues and Commit pair field and value by index
// alone.
constexpr const char* kLinkFieldNames[7] = {"SOT", "SOI", "TUT", "TUI", "TOT", "TOI", "RID"};
// A query that finds nothing ends with this code; the callers of Query treat it as an empty result
// and not as an error.
constexpr LONG kNoMatch = -4006;
constexpr LONG kNoMore = -4204;
constexpr DWORD kLinksChanged = 4;

// Pairs the comma-separated names with the values: "SOT,SOI" with 100 and 0 gives .NOT. DELETED()
// .AND. SOT = 100 .AND. SOI = 0. It stops when either side runs out. The leading condition keeps
// out removed links and also the counter record, which is marked as deleted on purpose.
std::string LinkFilter(const char* format, std::initializer_list<LONG> values)
{
    std::string text = ".NOT. DELETED()";
    const char* at = format;
    auto value = values.begin();
    while (*at != 0 && value != values.end())
    {
        char piece[64];
        const char* name = at;
        while (*at != 0 && *at != ',')
            ++at;
        // A three-letter name and a number of 11 characters make a piece of 24 characters, well
        // within the buffer.
        std::snprintf(piece, sizeof piece, " .AND. %.*s = %ld", static_cast<int>(at - name), name,
                      static_cast<long>(*value++));
        text += piece;
        if (*at == ',')
            ++at;
    }
    return text;
}

// A source's environment id, or its own id when it is in no environment.
LONG EnvironmentIdOf(const HbIdentity& source)
{
    return source.envId != 0 ? source.envId : source.objId;
}

bool IsDeepFor(LONG type, LONG relation)
{
    return HbHost().IsDeep != nullptr && HbHost().IsDeep(type, relation) > 0;
}

} // namespace

LinkMGR::LinkMGR(std::string directory, std::string name) : m_directory(std::move(directory)), m_name(std::move(name))
{
}

LinkMGR::~LinkMGR()
{
    // Unsaved changes are discarded.
    m_pending.clear();
    // The table is closed before Pack, which opens it a second time by path for exclusive use.
    if (m_table != nullptr && HbHost().DbCloseTable != nullptr)
        HbHost().DbCloseTable(m_table);
    m_table = nullptr;
    if (m_pack)
        Pack();
}

// Removes the deleted records from the table for good and sets the counter in record 1 back to 0.
// It runs only from the destructor, after Commit has found the counter above the threshold.
void LinkMGR::Pack()
{
    // Packing needs exclusive use of the database engine; without it, a later manager packs.
    const HbHostApi& host = HbHost();
    if (host.DbEngineFree == nullptr || host.DbEngineTake == nullptr || host.DbEngineRelease == nullptr ||
        host.DbOpenByPath == nullptr || host.DbCloseByPath == nullptr || host.DbEngineFree() != 0)
        return;
    HbDbEngineContext* context = nullptr;
    if (host.DbEngineTake(&context) != 0 || context == nullptr)
        return;
    // Has to be set before the table is opened, and is taken back below before the engine context
    // is released to others.
    context->exclusiveOpen = 1;
    std::string path = m_directory;
    if (path.empty() || (path.back() != '/' && path.back() != '\\'))
        path += '/';
    path += m_name;
    if (HSTDBTABLE table = host.DbOpenByPath(context, path.c_str()))
    {
        HSTDBFIELD rid = host.DbFindField(table, "RID");
        // Record 1, the counter, is itself marked as deleted and would vanish in the packing. It
        // is therefore recalled first, set to 0 afterwards and marked as deleted again. The steps
        // depend on this order, and the first failure stops the rest.
        const bool packed = host.DbGoTo(table, 1) == 0 && host.DbRecallRecord(table) == 0 && host.DbPack(table) == 0 &&
                            host.DbGoTo(table, 1) == 0 && rid != nullptr && host.DbWriteNumber(rid, 0) == 0 &&
                            host.DbDeleteRecord(table) == 0;
        if (!packed)
            HbReporter::Instance().ReportWithText(71, Path());
        else
            m_pack = false;
        if (host.DbCloseByPath(table) != 0)
            HbReporter::Instance().ReportWithText(71, Path());
    }
    context->exclusiveOpen = 0;
    host.DbEngineRelease(context);
}

std::string LinkMGR::Path() const
{
    if (!m_directory.empty() && (m_directory.back() == '/' || m_directory.back() == '\\'))
        return m_directory + m_name;
    return m_directory + "/" + m_name;
}

// Builds the seven values that identify a link, in field order. An object without an environment
// is stored with id 0: source type 10, id 20 in an environment, relation 7 and a target of type 11
// without environment and unit give 10, 20, 0, 0, 11, 0, 7.
LinkMGR::Values LinkMGR::LinkValues(const HbIdentity& source, LONG relation, const HbIdentity& target)
{
    return {source.objType, source.envType == 0 ? 0 : source.objId, target.unitType, target.unitId,
            target.objType, target.envType == 0 ? 0 : target.objId, relation};
}

// Reverses the id rule of LinkValues. A stored target id is looked up within the source's
// environment; an id of 0 is replaced by the source's environment id, or by the source's own id if
// it has no environment.
HSTOBJ LinkMGR::ResolveTarget(const HbIdentity& source, const Values& values)
{
    if (HbHost().GetObject == nullptr)
        return nullptr;
    if (values[kToi] != 0)
        return HbHost().GetObject(values[kTot], values[kToi], values[kTut], values[kTui], source.envType, source.envId);
    return HbHost().GetObject(values[kTot], EnvironmentIdOf(source), values[kTut], values[kTui], 0, 0);
}

// Makes the table, then opens and closes it once so that Open writes the counter record. When a
// later step fails the table is dropped again, so that none remains without its counter.
LONG LinkMGR::Create()
{
    const HbHostApi& host = HbHost();
    // A width of 11 holds any 32-bit number with its sign, such as -2147483648. The entry with the
    // empty name ends the list.
    const HbDbField fields[] = {{"SOT", 'N', 11, 0}, {"SOI", 'N', 11, 0}, {"TUT", 'N', 11, 0}, {"TUI", 'N', 11, 0},
                                {"TOT", 'N', 11, 0}, {"TOI", 'N', 11, 0}, {"RID", 'N', 11, 0}, {"", 0, 0, 0}};
    HSTDBTABLE table = nullptr;
    if (host.DbCreateTable == nullptr ||
        host.DbCreateTable(m_directory.c_str(), m_name.c_str(), fields, 0, &table) != 0)
    {
        HbReporter::Instance().ReportWithText(34, Path());
        return -1;
    }
    if (host.DbCloseTable == nullptr || host.DbCloseTable(table) != 0)
    {
        Drop();
        HbReporter::Instance().ReportWithText(34, Path());
        return -1;
    }
    // Tells the Open below that the table is new and still lacks its counter record.
    m_initialise = true;
    if (Open() != 0 || Close() != 0)
    {
        Drop();
        return -1;
    }
    return 0;
}

LONG LinkMGR::Drop()
{
    if (HbHost().DbRemoveTable == nullptr || HbHost().DbRemoveTable(m_directory.c_str(), m_name.c_str()) != 0)
    {
        HbReporter::Instance().ReportWithText(35, Path());
        return -1;
    }
    return 0;
}

// Calls may nest: only the first one opens the table and looks up the fields, later ones just
// count. Every successful Open needs its own Close, also on error paths, or the table stays open.
// A failed Open needs none.
LONG LinkMGR::Open()
{
    if (m_openCount > 0)
    {
        ++m_openCount;
        return 0;
    }
    const HbHostApi& host = HbHost();
    if (host.DbOpenTable == nullptr || host.DbFindField == nullptr ||
        host.DbOpenTable(m_directory.c_str(), m_name.c_str(), &m_table) < 0)
    {
        m_table = nullptr;
        HbReporter::Instance().ReportWithText(36, Path());
        return -1;
    }
    for (size_t i = 0; i < m_fields.size(); ++i)
    {
        m_fields[i] = host.DbFindField(m_table, kLinkFieldNames[i]);
        if (m_fields[i] == nullptr)
        {
            // A table that lacks one of the seven fields is not a usable link table, so it is
            // closed again and the count stays at 0.
            if (host.DbCloseTable != nullptr)
                host.DbCloseTable(m_table);
            m_table = nullptr;
            HbReporter::Instance().ReportWithText(36, Path());
            return -1;
        }
    }
    m_openCount = 1;
    if (m_initialise)
    {
        if (WriteCounterRecord() != 0)
        {
            Close();
            return -1;
        }
        m_initialise = false;
    }
    return 0;
}

LONG LinkMGR::Close()
{
    if (m_openCount > 1)
    {
        --m_openCount;
        return 0;
    }
    // Without an open table the result is -1, so a Close too many is reported as an error.
    const LONG closed = m_table != nullptr && HbHost().DbCloseTable != nullptr ? HbHost().DbCloseTable(m_table) : -1;
    // The handle and the count are cleared even if the host could not close the table, so the next
    // Open starts afresh.
    m_table = nullptr;
    m_openCount = 0;
    if (closed != 0)
    {
        HbReporter::Instance().ReportWithText(72, Path());
        return -1;
    }
    return 0;
}

// Appends a record with RID 0 and marks it as deleted. It must be the first record of an empty
// table, because Commit and Pack find it by its number 1. The deletion mark hides it from link
// queries, while going to it by number still works.
LONG LinkMGR::WriteCounterRecord()
{
    const HbHostApi& host = HbHost();
    const bool written = host.DbStartAppend != nullptr && host.DbBlankRecord != nullptr && host.DbAppend != nullptr &&
                         host.DbWriteNumber != nullptr && host.DbGoTo != nullptr && host.DbDeleteRecord != nullptr &&
                         host.DbStartAppend(this, m_table, 0) == 0 && host.DbBlankRecord(m_table) == 0 &&
                         host.DbWriteNumber(m_fields[kRid], 0) == 0 && host.DbAppend(m_table) == 0 &&
                         host.DbGoTo(m_table, 1) == 0 && host.DbDeleteRecord(m_table) == 0;
    if (!written)
    {
        HbReporter::Instance().ReportWithText(74, Path());
        return -1;
    }
    return 0;
}

// Reads the record the table currently stands on, so it is only meaningful while a query is
// positioned on a match. Query has checked DbReadNumber before it gets here.
LinkMGR::Values LinkMGR::ReadValues() const
{
    Values values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = HbHost().DbReadNumber(m_fields[i]);
    return values;
}

// Calls visit for each match until it returns false. Starting the query already positions the
// table on the first match, so the values are read before DbNextMatch is called. Running out of
// matches and stopping early both give 0; finding none at all passes kNoMatch on to the caller.
template <typename Visit> LONG LinkMGR::Query(const std::string& filter, Visit visit)
{
    const HbHostApi& host = HbHost();
    if (host.DbStartQuery == nullptr || host.DbNextMatch == nullptr || host.DbFreeQuery == nullptr ||
        host.DbReadNumber == nullptr)
        return -1;
    HSTDBQUERY query = nullptr;
    LONG result = host.DbStartQuery(m_table, filter.c_str(), 0, &query);
    try
    {
        while (result == 0)
        {
            if (!visit(ReadValues()))
                break;
            result = host.DbNextMatch(query, 1);
        }
    }
    catch (...)
    {
        // The query goes also when memory runs out in the middle of it.
        if (query != nullptr)
            host.DbFreeQuery(query);
        throw;
    }
    if (query != nullptr)
        host.DbFreeQuery(query);
    if (result == kNoMore)
        return 0;
    return result;
}

// Returns 1 when the link is stored, 0 when it is not and a negative number on failure. Pending
// changes are not considered; callers combine the answer with FindPending.
LONG LinkMGR::TableHas(const Values& values)
{
    bool found = false;
    const LONG result = Query(LinkFilter("SOT,SOI,TUT,TUI,TOT,TOI,RID",
                                         {values[0], values[1], values[2], values[3], values[4], values[5], values[6]}),
                              [&found](const Values&)
                              {
                                  found = true;
                                  // One match answers the question, so the query ends here.
                                  return false;
                              });
    // A positive error code is turned into -1, as the caller would otherwise take it for a link
    // that was found.
    if (result != 0 && result != kNoMatch)
        return result < 0 ? result : -1;
    return found ? 1 : 0;
}

// The pointer leads into m_pending, so it must not be used after something is added to or erased
// from it.
LinkMGR::Change* LinkMGR::FindPending(const Values& values)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&values](const Change& change) { return change.values == values; });
    return found != m_pending.end() ? &*found : nullptr;
}

// Only notes the change in m_pending; the table is written by Commit. A link that is already
// stored and has no pending change leaves both m_pending and the source's flags as they are.
LONG LinkMGR::AddLink(HbRecord& source, LONG relation, HSTOBJ target)
{
    if (target == nullptr || Open() != 0)
        return -1;
    const Values values = LinkValues(source.m_identity, relation, *target);
    const LONG has = TableHas(values);
    if (has >= 0)
    {
        Change* change = FindPending(values);
        if (change == nullptr && has == 0)
        {
            m_pending.push_back({values, State::Add});
            // Taken anew from the container, because the earlier lookup found nothing to point at.
            change = &m_pending.back();
        }
        if (change != nullptr)
        {
            change->state = State::Add;
            source.m_flags |= kLinksChanged;
        }
    }
    const LONG closed = Close();
    return has < 0 ? -1 : closed;
}

// A stored link gets a pending removal for Commit to carry out. One that is not in the table can
// exist only as a pending addition, and dropping that is enough.
LONG LinkMGR::RemoveLink(HbRecord& source, LONG relation, HSTOBJ target)
{
    if (target == nullptr || Open() != 0)
        return -1;
    const Values values = LinkValues(source.m_identity, relation, *target);
    const LONG has = TableHas(values);
    if (has > 0)
    {
        Change* change = FindPending(values);
        if (change == nullptr)
        {
            m_pending.push_back({values, State::Remove});
            change = &m_pending.back();
        }
        change->state = State::Remove;
    }
    else if (has == 0)
    {
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [&values](const Change& change) { return change.values == values; }),
                        m_pending.end());
    }
    const LONG closed = Close();
    source.m_flags |= kLinksChanged;
    return has < 0 ? -1 : closed;
}

// Writes the pending changes in the order they were noted and stops at the first failure.
// m_pending is emptied only when everything, including the final Close, has succeeded.
LONG LinkMGR::Commit()
{
    if (m_pending.empty())
        return 0;
    if (Open() != 0)
        return -1;
    const HbHostApi& host = HbHost();
    LONG result = 0;
    LONG deleted = 0;
    for (const Change& change : m_pending)
    {
        if (change.state == State::Add)
        {
            bool appended = host.DbStartAppend(this, m_table, 0) == 0 && host.DbBlankRecord(m_table) == 0;
            for (size_t i = 0; appended && i < change.values.size(); ++i)
                appended = host.DbWriteNumber(m_fields[i], change.values[i]) == 0;
            if (!appended || host.DbAppend(m_table) != 0)
            {
                result = HbReporter::Instance().ReportWithText(75, Path());
                break;
            }
        }
        else if (change.state == State::Remove)
        {
            const Values& v = change.values;
            // Keeps a value below 1 unless the query finds the link, so a removal without a
            // matching record ends in the error branch below.
            LONG record = -2;
            const LONG queried =
                Query(LinkFilter("SOT,SOI,TUT,TUI,TOT,TOI,RID", {v[0], v[1], v[2], v[3], v[4], v[5], v[6]}),
                      [&record, &host, this](const Values&)
                      {
                          // Only the record number is taken here. The deletion follows after Query
                          // has freed the query, so the table is not changed underneath it.
                          record = host.DbRecordNumber(m_table);
                          return false;
                      });
            if (queried != 0 && queried != kNoMatch)
                record = -1;
            if (record < 1 || host.DbGoTo(m_table, record) != 0 || host.DbDeleteRecord(m_table) != 0)
            {
                result = HbReporter::Instance().ReportWithText(35, Path());
                break;
            }
            ++deleted;
        }
    }
    // Counted also when a later change fails, so that the next successful Commit adds these
    // deletions to the stored counter.
    m_deletedCount += deleted;
    if (result == 0 && m_deletedCount > 0)
    {
        // The counter is stored in the RID field of record 1, which has to be the current record
        // before it can be read or written.
        if (host.DbGoTo(m_table, 1) != 0)
            result = HbReporter::Instance().ReportWithText(73, Path());
        else
        {
            // With 12 in the record and 3 new deletions, 15 is stored. Once the total exceeds the
            // threshold, the table is packed when this manager is destroyed.
            const LONG total = host.DbReadNumber(m_fields[kRid]) + m_deletedCount;
            host.DbWriteNumber(m_fields[kRid], total);
            // Reset as soon as the deletions are in the total, or the next Commit would add them
            // again.
            m_deletedCount = 0;
            if (total > m_packThreshold)
                m_pack = true;
        }
    }
    if (Close() != 0 && result == 0)
        result = -1;
    if (result == 0)
        m_pending.clear();
    return result;
}

// Adds to relations the ids of the relations that link source to target. The size taken before the
// query allows the array to be cut back if memory runs out, so the caller does not see half a
// result.
LONG LinkMGR::GetLinks(HbRecord& source, HSTARRAY relations, HSTOBJ target)
{
    if (target == nullptr || Open() != 0)
        return -1;
    const LONG mark = HbHost().RelIDArraySize != nullptr ? HbHost().RelIDArraySize(relations) : 0;
    try
    {
        return QueryLinks(source, relations, target);
    }
    catch (const std::bad_alloc&)
    {
        HbTrimRelIdArray(relations, mark);
        return OutOfMemory();
    }
}

// Makes up for the Close that the exception skipped in QueryLinks or QueryLinkedObjects; without
// it the open count would stay one too high.
LONG LinkMGR::OutOfMemory()
{
    Close();
    HbReporter::Instance().ReportWithInserts(1, {"LinkMGR", Path()});
    return -1;
}

LONG LinkMGR::QueryLinks(HbRecord& source, HSTARRAY relations, HSTOBJ target)
{
    // The relation is what is being searched for, so the 0 only fills its place; the filter uses
    // the six fields before it.
    const Values key = LinkValues(source.m_identity, 0, *target);
    // The set drops duplicates, so a relation found both in the table and among the pending
    // changes is returned once. The ids come out in ascending order.
    std::set<LONG> found;
    const LONG queried = Query(LinkFilter("SOT,SOI,TUT,TUI,TOT,TOI", {key[0], key[1], key[2], key[3], key[4], key[5]}),
                               [&](const Values& values)
                               {
                                   const Change* change = FindPending(values);
                                   // A link with a pending removal is still in the table but
                                   // already counts as gone.
                                   if (change == nullptr || change->state != State::Remove)
                                       found.insert(values[kRid]);
                                   return true;
                               });
    if (queried != 0 && queried != kNoMatch)
    {
        Close();
        HbReporter::Instance().ReportWithText(77, Path());
        return -1;
    }
    for (const Change& change : m_pending)
    {
        // Compares the fields in front of RID, the same six as in the filter, which cannot see
        // links that are not yet written.
        if (change.state == State::Add && std::equal(key.begin(), key.begin() + kRid, change.values.begin()))
            found.insert(change.values[kRid]);
    }
    // The caller's array is filled only now, so a failed query leaves it unchanged.
    for (LONG relation : found)
        HbHost().RelIDArrayAdd(relations, relation);
    return Close();
}

LONG LinkMGR::GetLinkedObjects(HbRecord& source, LONG relation, LONG targetType, HSTARRAY objects)
{
    if (Open() != 0)
        return -1;
    const LONG mark = HbHost().ObjectArraySize != nullptr ? HbHost().ObjectArraySize(objects) : 0;
    try
    {
        return QueryLinkedObjects(source, relation, targetType, objects);
    }
    catch (const std::bad_alloc&)
    {
        HbTrimObjectArray(objects, mark);
        return OutOfMemory();
    }
}

// Merges the stored links with the pending ones. What the filter can express is left to the
// database; tests that need the host's type information are made by passes on each link. The
// objects are handed over at the end, after the query has succeeded.
LONG LinkMGR::QueryLinkedObjects(HbRecord& source, LONG relation, LONG targetType, HSTARRAY objects)
{
    const HbIdentity& identity = source.m_identity;
    const LONG sot = identity.objType;
    const LONG soi = identity.envType == 0 ? 0 : identity.objId;
    // These three values are selectors and not stored relation ids, so they must not get into the
    // filter as RID.
    const bool anyRelation = relation == 0 || relation == -1 || relation == -2;
    const bool abstractType = targetType != 0 && HbHost().IsAbstract != nullptr && HbHost().IsAbstract(targetType) > 0;
    // An abstract type cannot be compared in the filter, because links to its derived types carry
    // their own type in TOT. Such links are all fetched and tested with IsDerived.
    const bool byType = targetType != 0 && !abstractType;
    std::string filter;
    if (anyRelation)
        filter = byType ? LinkFilter("SOT,SOI,TOT", {sot, soi, targetType}) : LinkFilter("SOT,SOI", {sot, soi});
    else
        filter = byType ? LinkFilter("SOT,SOI,TOT,RID", {sot, soi, targetType, relation})
                        : LinkFilter("SOT,SOI,RID", {sot, soi, relation});
    // Whether a link's target type and relation pass the abstract-type and deep tests.
    const auto passes = [&](const Values& values)
    {
        if (abstractType && (HbHost().IsDerived == nullptr || HbHost().IsDerived(values[kTot], targetType) <= 0))
            return false;
        if (relation == -1)
        {
            // Relation -1 looks at the link from the other end: the inverse relation must exist
            // and be deep for the target's type. Relation -2 below tests the stored relation for
            // the source's type instead.
            const LONG inverse = HbHost().GetInverseRelID != nullptr ? HbHost().GetInverseRelID(sot, values[kRid]) : -1;
            if (inverse == -1 || !IsDeepFor(values[kTot], inverse))
                return false;
        }
        if (relation == -2 && !IsDeepFor(sot, values[kRid]))
            return false;
        return true;
    };
    std::vector<HSTOBJ> collected;
    const auto collect = [&](const Values& values)
    {
        HSTOBJ object = ResolveTarget(identity, values);
        // Several links may lead to the same object, for instance through different relations; it
        // is returned once, at its first position.
        if (object != nullptr && std::find(collected.begin(), collected.end(), object) == collected.end())
            collected.push_back(object);
    };
    const LONG queried = Query(filter,
                               [&](const Values& values)
                               {
                                   // Stored links with a pending change are left out here. A
                                   // removal makes them disappear, and an addition is picked up by
                                   // the loop below.
                                   if (passes(values) && FindPending(values) == nullptr)
                                       collect(values);
                                   return true;
                               });
    if (queried != 0 && queried != kNoMatch)
    {
        Close();
        HbReporter::Instance().ReportWithText(78, Path());
        return -1;
    }
    for (const Change& change : m_pending)
    {
        const Values& values = change.values;
        // m_pending holds the changes of all sources, so the conditions of the filter are repeated
        // here by hand. A new condition in the filter needs its counterpart in this loop.
        if (change.state != State::Add || values[kSot] != sot || values[kSoi] != soi)
            continue;
        if (!anyRelation && values[kRid] != relation)
            continue;
        if (byType && values[kTot] != targetType)
            continue;
        if (passes(values))
            collect(values);
    }
    for (HSTOBJ object : collected)
        HbHost().ObjectArrayAdd(objects, object);
    return Close();
}

// Passes each stored link of the source to the host's CheckLink. Pending changes are not looked
// at. A non-zero answer does not stop the walk, so the last one is returned, and 0 means that no
// link drew an objection.
LONG LinkMGR::CheckLinks(LONG mode, const HbIdentity& source)
{
    if (Open() != 0)
        return -1;
    LONG result = 0;
    const LONG soi = source.envType == 0 ? 0 : source.objId;
    const LONG queried =
        Query(LinkFilter("SOT,SOI", {source.objType, soi}),
              [&](const Values& values)
              {
                  // Without the host function there is nothing to check, so the query ends at the
                  // first link and the result stays 0.
                  if (HbHost().CheckLink == nullptr)
                      return false;
                  // The same replacement for a stored id of 0 as in ResolveTarget.
                  const LONG targetId = values[kToi] != 0 ? values[kToi] : EnvironmentIdOf(source);
                  if (const LONG checked = HbHost().CheckLink(mode, &source, values[kTot], targetId, values[kTut],
                                                              values[kTui], values[kRid]);
                      checked != 0)
                      result = checked;
                  return true;
              });
    Close();
    if (queried != 0 && queried != kNoMatch)
        return -1;
    return result;
}
