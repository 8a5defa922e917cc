// HbCopyMove: the host's three-step copy and move of stations, with their project folders.
#include <Hostbridge/host/HbExportSupport.h>

#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/shelves/HbObjectSet.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/stations/HbStationFiles.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableObject.h>

#include <algorithm>
#include <new>
#include <vector>

#define OM_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The first free name of the copy: the name, else the name followed by "(n)", cut to 24
// characters with a tilde before "(n)" where it would be longer.
std::string CopyName(const TableObject& table, const std::string& name)
{
    if (!table.IsNameTaken(nullptr, kAttrObjName, name))
        return name;
    for (int n = 1; n < 100000; ++n)
    {
        std::string suffix(1, '(');
        suffix += std::to_string(n);
        suffix += ')';
        std::string candidate = name + suffix;
        if (candidate.size() > 24)
        {
            suffix.insert(suffix.begin(), '~');
            candidate = name.substr(0, 24 - suffix.size()) + suffix;
        }
        if (!table.IsNameTaken(nullptr, kAttrObjName, candidate))
            return candidate;
    }
    return name;
}

// The shelf of a destination container (its own identity, or its environment's).
CNetShelf* DestinationShelf(HSTOBJ destination, LONG& result)
{
    const bool own = destination->envType == 0 && destination->envId == 0;
    return HbShelfOf(own ? destination->objType : destination->envType, own ? destination->objId : destination->envId,
                     result);
}

// Deletes, through the host, the live station of the destination that carries the name.
void DeleteNamesake(HSTOBJ destination, const std::string& name)
{
    LONG opened = 0;
    CNetShelf* shelf = DestinationShelf(destination, opened);
    if (shelf == nullptr || HbHost().DeleteObject == nullptr)
        return;
    TableObject& table = shelf->Document().Stations();
    for (size_t i = 0; NamedTableElement* other = table.At(i); ++i)
    {
        if (other->m_pRecord != nullptr && (other->m_pRecord->m_flags & kHbRecordDeleted) != 0)
            continue;
        if (other->GetName() != name)
            continue;
        HbRecord* record = other->m_pRecord;
        if (record == nullptr && shelf->GetRecord(other->m_identity[0], other->m_identity[1], shelf->ContainerType(),
                                                  shelf->ContainerId(), &record, true) != 0)
            return;
        if (record != nullptr)
            HbHost().DeleteObject(record->Handle());
        return;
    }
}

// Before a station moves into another container that has a station of its name: mode bit 0
// or 1 deletes the namesake without asking; otherwise the user is asked (message 83) and
// answers cancel (mode -1), no (mode 3), yes (mode 1) or yes to all (mode 2). True when the
// move goes on.
bool ClearNamesakeForMove(NamedTableElement& element, LONG* mode, HSTOBJ destination)
{
    if (!element.NamesMustBeUnique())
        return true;
    const std::string name = element.GetName();
    LONG opened = 0;
    CNetShelf* shelf = DestinationShelf(destination, opened);
    if (shelf == nullptr || !shelf->Document().Stations().IsNameTaken(nullptr, kAttrObjName, name))
        return true;
    if (mode == nullptr || (*mode & 3) == 0)
    {
        const HbHostApi& host = HbHost();
        if (host.LogError == nullptr)
            return false;
        const char* inserts[] = {kHbModuleName, name.c_str()};
        const LONG answer =
            host.LogError(kHbCommonCatalogue, 83, 83, HbReporter::Instance().GetErrorMode(), inserts, 2);
        LONG next = 0;
        switch (answer)
        {
        case 2:
            next = -1;
            break;
        case 7:
            next = 3;
            break;
        case 6:
            next = 1;
            break;
        case 10:
            next = 2;
            break;
        default:
            return false;
        }
        if (mode != nullptr)
            *mode = next;
        if (answer == 2 || answer == 7)
            return false;
    }
    DeleteNamesake(destination, name);
    return true;
}

// Whether the host's last trace entry says that a copy must be abandoned as a whole.
bool HostAbandonsCopy()
{
    const HbHostApi& host = HbHost();
    if (host.GetTraceServiceNumber == nullptr || host.GetTraceErrorID == nullptr)
        return false;
    return host.GetTraceServiceNumber(0) == 0x8000 && host.GetTraceErrorID(0) == 91;
}

// The host copies the deep-linked objects into the copy, the last first; false when the copy
// is to be abandoned.
bool CopyDeepLinked(NamedTableElement& element, LONG replace, HbRecord& copy)
{
    const std::vector<HSTOBJ> deep = element.DeepLinkedObjects();
    for (auto it = deep.rbegin(); it != deep.rend(); ++it)
    {
        if (HbHost().CopyObjectDuplicate == nullptr)
            return !HostAbandonsCopy();
        if (HbHost().CopyObjectDuplicate(*it, replace, copy.Handle()) == nullptr && HostAbandonsCopy())
            return false;
    }
    return true;
}

// The host moves the deep-linked objects into the destination, the last first, with the
// caller's mode word; -1 when one of them fails.
LONG MoveLinked(NamedTableElement& element, LONG* mode, HSTOBJ destination)
{
    const std::vector<HSTOBJ> deep = element.DeepLinkedObjects();
    for (auto it = deep.rbegin(); it != deep.rend(); ++it)
    {
        if (HbHost().MoveObjectDuplicate == nullptr || HbHost().MoveObjectDuplicate(*it, mode, destination) == nullptr)
            return -1;
    }
    return 0;
}

// The links that the host marks to follow a move (link flag 4). With the object moved from,
// each such link of the old object is taken from it and, when its target is itself being
// moved (the moved mark in its "HST API Kennungen"), repeated from the element to the
// target's copy, or to the target when it has none. Without it, each such link to a target
// that has a copy goes over to the copy. 0, or -1 at the first failure.
LONG RelinkMovedTargets(NamedTableElement& element, NamedTableElement* old)
{
    const HbHostApi& host = HbHost();
    if (host.GetLinkFlag == nullptr)
        return 0;
    NamedTableElement& source = old != nullptr ? *old : element;
    if (source.m_pRecord == nullptr)
        return 0;
    std::vector<NamedTableElement::LinkedTarget> targets;
    if (source.GetLinkedTargets(targets) != 0)
        return -1;
    const LONG sourceType = source.m_pRecord->m_identity.objType;
    for (const NamedTableElement::LinkedTarget& target : targets)
    {
        if (host.GetLinkFlag(sourceType, target.relation, target.object->objType) != 4)
            continue;
        HSTOBJ copy = host.GetCopiedObject != nullptr ? host.GetCopiedObject(target.object) : nullptr;
        if (old == nullptr)
        {
            if (copy == nullptr)
                continue;
            if (element.RemoveLink(target.relation, target.object) != 0 || element.AddLink(target.relation, copy) != 0)
                return -1;
            continue;
        }
        if (old->RemoveLink(target.relation, target.object) != 0)
            return -1;
        LONG flags = 0;
        if (host.GetLongAttribute == nullptr || host.GetLongAttribute(target.object, kAttrApiFlags, &flags) < 0)
            return -1;
        if ((flags & 0x40) != 0 && element.AddLink(target.relation, copy != nullptr ? copy : target.object) != 0)
            return -1;
    }
    return 0;
}

// A move that stays in the station's environment. Onto its current parent only the deep-linked
// objects move; onto another object of the environment the station leaves its parent and the
// destination links it by the inverse of the parent relation before they move. A station that
// has no parent link yet belongs to its container: a move onto the container keeps it there.
// When a step fails the station is linked as before. 0 or -1.
LONG MoveWithinEnvironment(NamedTableElement& element, LONG* mode, HSTOBJ handle, HSTOBJ destination)
{
    HSTOBJ parent = element.GetParent();
    const bool ownContainer = destination->envType == 0 && destination->envId == 0 &&
                              destination->objType == handle->envType && destination->objId == handle->envId;
    const bool sameParent = parent != nullptr
                                ? parent->objType == destination->objType && parent->objId == destination->objId &&
                                      parent->unitType == destination->unitType && parent->unitId == destination->unitId
                                : ownContainer;
    if (sameParent)
        return MoveLinked(element, mode, handle);
    const HbHostApi& host = HbHost();
    const LONG relation = element.ParentRelation();
    const LONG inverse = host.GetInverseRelID != nullptr ? host.GetInverseRelID(handle->objType, relation) : -1;
    if (inverse == -1 || host.AddLink == nullptr || host.RemoveLink == nullptr)
        return -1;
    if (parent != nullptr && element.RemoveLink(relation, parent) != 0)
        return -1;
    const auto restoreParent = [&]
    {
        element.SetParentCache(nullptr);
        if (parent != nullptr)
            element.AddLink(relation, parent);
    };
    if (host.AddLink(destination, inverse, handle) < 1)
    {
        restoreParent();
        return -1;
    }
    element.SetParentCache(destination);
    if (MoveLinked(element, mode, handle) != 0)
    {
        host.RemoveLink(destination, inverse, handle);
        if (element.Parent() == destination)
            element.RemoveLink(relation, destination);
        restoreParent();
        return -1;
    }
    return 0;
}

} // namespace

HbRecord* NamedTableElement::Duplicate(HSTOBJ destination, LONG /*replace*/)
{
    NamedTableElement& source = *this;
    if (destination == nullptr || source.m_pRecord == nullptr)
        return nullptr;
    const bool own = destination->envType == 0 && destination->envId == 0;
    LONG result = 0;
    CNetShelf* shelf = HbShelfOf(own ? destination->objType : destination->envType,
                                 own ? destination->objId : destination->envId, result);
    if (shelf == nullptr)
    {
        HbReporter::Instance().Report(result);
        return nullptr;
    }
    if (shelf->SetLockMode() != 0)
        return nullptr;
    HbRecord* record = nullptr;
    if (const LONG created = shelf->NewObject(source.m_pRecord->m_identity.objType, &record); created != 0)
    {
        HbConventionA(created);
        return nullptr;
    }
    NamedTableElement* copy = record->Element();
    // A station copied together with its parent lands in the parent's fresh copy and keeps its
    // name there; a name that is taken all the same gets a number, as two stations of one
    // name would share one folder. Classes whose names need not be unique keep theirs.
    const bool withParent = (source.m_flags & 0xF0) == 0xF0;
    const std::string name =
        !source.NamesMustBeUnique() ? source.GetName() : CopyName(shelf->Document().Stations(), source.GetName());
    LONG identity[7];
    std::copy(std::begin(copy->m_identity), std::end(copy->m_identity), identity);
    // What the class declares now completes what the copied station carried.
    std::unique_ptr<NamedTableElement> declared = copy->Clone();
    copy->CopyValues(source);
    NamedTableElement::MergeAttributes(*declared, *copy);
    std::copy(std::begin(identity), std::end(identity), copy->m_identity);
    copy->m_linkBlock = 0;
    copy->m_changeEnable = 1;
    copy->m_pParent = destination;
    copy->m_shelfKind = shelf->Kind();
    copy->m_flags |= withParent ? 0xF0 : 0x10;
    copy->SetStringAttribute(kAttrObjName, name, 1);
    copy->SetEditMode(true);
    shelf->Document().SetModified(true);
    return record;
}

OM_EXPORT HSTOBJ OMCopyObjectDuplicate(HSTOBJ handle, LONG replace, HSTOBJ destination)
{
    TraceLine("***** - OMCopyObjectDuplicate\n");
    try
    {
        NamedTableElement* element = nullptr;
        if (const LONG result = HbResolveHandle(handle, 2, &element); result != 0)
        {
            HbConventionA(result);
            return nullptr;
        }
        HbStationFolder from(*element);
        if (from.IsValid())
        {
            if (const LONG check = HbCheckStationFolder(from.BasePath()); check != 0)
            {
                HbReporter::Instance().Report(check);
                return nullptr;
            }
        }
        // The current parent is the container of the station's shelf.
        const bool sameParent = destination != nullptr && element->m_pRecord->m_pShelf != nullptr &&
                                destination->objType == element->m_pRecord->m_pShelf->ContainerType() &&
                                destination->objId == element->m_pRecord->m_pShelf->ContainerId();
        if (replace != 0 && sameParent)
        {
            HbReporter::Instance().ReportWithText(95, element->GetName());
            return nullptr;
        }
        if (replace != 0 && destination != nullptr)
        {
            // A station whose container is being copied too goes along with it, name and all.
            const HbHostApi& host = HbHost();
            HSTOBJ environment =
                host.GetObject != nullptr ? host.GetObject(handle->envType, handle->envId, 0, 0, 0, 0) : nullptr;
            if (environment != nullptr && host.GetCopiedObject != nullptr &&
                host.GetCopiedObject(environment) != nullptr)
                element->m_flags |= 0xF0;
            if ((element->m_flags & 0xF0) != 0xF0 && element->NamesMustBeUnique())
                DeleteNamesake(destination, element->GetName());
        }
        if (replace == 0 && !sameParent && destination != nullptr)
        {
            LONG opened = 0;
            const bool own = destination->envType == 0 && destination->envId == 0;
            CNetShelf* target = HbShelfOf(own ? destination->objType : destination->envType,
                                          own ? destination->objId : destination->envId, opened);
            if (target != nullptr &&
                target->Document().Stations().IsNameTaken(nullptr, kAttrObjName, element->GetName()))
            {
                HbReporter::Instance().ReportWithText(81, element->GetName());
                return nullptr;
            }
        }
        HbDuplicateFlag() = 0;
        HbRecord* copy = element->Duplicate(destination, replace);
        HbDuplicateFlag() = 1;
        if (copy == nullptr)
            return nullptr;
        element->m_pRecord->m_pCopy = copy;
        if (!CopyDeepLinked(*element, replace, *copy))
        {
            element->m_pRecord->m_pCopy = nullptr;
            copy->Element()->Delete();
            return nullptr;
        }
        HbStationFolder to(*copy->Element());
        if (from.IsValid() && to.IsValid())
            from.CopyTo(to, true);
        return copy->Handle();
    }
    catch (const std::bad_alloc&)
    {
        HbDuplicateFlag() = 1;
        HbReporter::Instance().Report(1);
        return nullptr;
    }
}

OM_EXPORT LONG OMCopyObjectUpdateLinks(HSTOBJ handle)
{
    TraceLine("***** - OMCopyObjectUpdateLinks\n");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 2, &element); result != 0)
        return HbConventionA(result);
    HbRecord* copy = element->m_pRecord->m_pCopy;
    if (copy == nullptr || copy->Element() == nullptr)
        return 0;
    std::vector<NamedTableElement::LinkedTarget> targets;
    element->GetLinkedTargets(targets);
    std::vector<HSTOBJ> updated;
    LONG result = 0;
    // Deep-linked objects update their own links, once each; every other link of the
    // original is repeated between the copies.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
    {
        HSTOBJ other = HbHost().GetCopiedObject != nullptr ? HbHost().GetCopiedObject(it->object) : nullptr;
        if (other == nullptr)
            continue;
        if (it->deep)
        {
            if (std::find(updated.begin(), updated.end(), it->object) != updated.end())
                continue;
            updated.push_back(it->object);
            if (HbHost().CopyObjectUpdateLinks != nullptr && HbHost().CopyObjectUpdateLinks(it->object) < 0 &&
                result == 0)
                result = -1;
        }
        else if (const LONG linked = copy->Element()->AddLink(it->relation, other); linked != 0 && result == 0)
            result = linked;
    }
    return HbConventionA(result);
}

OM_EXPORT LONG OMCopyObjectDone(HSTOBJ handle)
{
    TraceLine("***** - OMCopyObjectDone\n");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 2, &element); result != 0)
        return result;
    // A copy of a Dv/PC station never keeps the assignment, unless its parent was copied with it.
    HbRecord* copy = element->m_pRecord->m_pCopy;
    if (copy != nullptr && dynamic_cast<DvStation*>(element) != nullptr && (element->m_flags & 0xF0) != 0xF0 &&
        HbHost().DoVerb != nullptr)
        HbHost().DoVerb(copy->Handle(), "THAT WAS ME", 0, 0, 0, "", 0x2000);
    element->m_pRecord->m_pCopy = nullptr;
    // The mark of a copy together with the parent holds for this copy only.
    element->m_flags &= ~DWORD{0xF0};
    if (HbHost().CopyObjectDone != nullptr)
    {
        for (HSTOBJ deep : element->DeepLinkedObjects())
            HbHost().CopyObjectDone(deep);
    }
    return 0;
}

OM_EXPORT HSTOBJ OMGetCopiedObject(HSTOBJ handle)
{
    TraceLine("***** - OMGetCopiedObject\n");
    NamedTableElement* element = nullptr;
    if (HbResolveHandle(handle, 2, &element) != 0 || element->m_pRecord->m_pCopy == nullptr)
        return nullptr;
    return element->m_pRecord->m_pCopy->Handle();
}

OM_EXPORT HSTOBJ OMMoveObjectDuplicate(HSTOBJ handle, LONG* mode, HSTOBJ destination)
{
    TraceLine("***** - OMMoveObjectDuplicate\n");
    try
    {
        NamedTableElement* element = nullptr;
        if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        {
            HbConventionA(result);
            return nullptr;
        }
        HbStationFolder from(*element);
        if (from.IsValid())
        {
            if (const LONG check = HbCheckStationFolder(from.BasePath()); check != 0)
            {
                HbReporter::Instance().Report(check);
                return nullptr;
            }
        }
        const bool sameEnvironment =
            destination != nullptr &&
            ((destination->envType == 0 && destination->envId == 0)
                 ? destination->objType == handle->envType && destination->objId == handle->envId
                 : destination->envType == handle->envType && destination->envId == handle->envId);
        if (sameEnvironment)
        {
            if (MoveWithinEnvironment(*element, mode, handle, destination) != 0)
                return nullptr;
            element->m_pRecord->m_flags |= kHbRecordMoved;
            element->SetMovedMark(true);
            return handle;
        }
        if (destination != nullptr && !ClearNamesakeForMove(*element, mode, destination))
            return nullptr;
        // The station leaves its parent: the link by its parent relation goes first and comes
        // back when the move fails.
        HSTOBJ parent = element->GetParent();
        if (parent != nullptr && element->RemoveLink(element->ParentRelation(), parent) != 0)
            return nullptr;
        const auto restoreParent = [&]
        {
            if (parent != nullptr)
                element->AddLink(element->ParentRelation(), parent);
        };
        HbDuplicateFlag() = 0;
        HbRecord* moved = element->Duplicate(destination, 0);
        HbDuplicateFlag() = 1;
        if (moved == nullptr)
        {
            restoreParent();
            return nullptr;
        }
        element->m_pRecord->m_flags |= kHbRecordMoved;
        moved->m_flags |= kHbRecordMoved;
        moved->m_pCopy = element->m_pRecord;
        if (MoveLinked(*element, mode, moved->Handle()) != 0)
        {
            // The move fails as a whole: the new object goes again and the old one stays.
            moved->m_pCopy = nullptr;
            moved->m_flags &= ~kHbRecordMoved;
            element->m_pRecord->m_flags &= ~kHbRecordMoved;
            moved->Element()->Delete();
            restoreParent();
            return nullptr;
        }
        moved->Element()->SetMovedMark(true);
        HbStationFolder to(*moved->Element());
        if (from.IsValid() && to.IsValid())
            from.CopyTo(to, false);
        return moved->Handle();
    }
    catch (const std::bad_alloc&)
    {
        HbDuplicateFlag() = 1;
        HbReporter::Instance().Report(1);
        return nullptr;
    }
}

OM_EXPORT LONG OMMoveObjectUpdateLinks(HSTOBJ handle)
{
    TraceLine("***** - OMMoveObjectUpdateLinks\n");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return HbConventionA(result);
    // The deep-linked objects are those of the object moved from, when there is one.
    NamedTableElement* from =
        element->m_pRecord->m_pCopy != nullptr && element->m_pRecord->m_pCopy->Element() != nullptr
            ? element->m_pRecord->m_pCopy->Element()
            : element;
    if (RelinkMovedTargets(*element, from != element ? from : nullptr) != 0)
        return HbConventionA(-1);
    if (HbHost().MoveObjectUpdateLinks != nullptr)
    {
        for (HSTOBJ deep : from->DeepLinkedObjects())
        {
            if (HbHost().MoveObjectUpdateLinks(deep) < 0)
                return HbConventionA(-1);
        }
    }
    return 0;
}

OM_EXPORT LONG OMMoveObjectDone(HSTOBJ handle)
{
    TraceLine("***** - OMMoveObjectDone\n");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    HbRecord* record = element->m_pRecord;
    record->m_flags &= ~kHbRecordMoved;
    // The deep-linked objects finish their move once the object moved from is gone; they are
    // taken before, as the old object's links go with it.
    const std::vector<HSTOBJ> deep = record->m_pCopy != nullptr && record->m_pCopy->Element() != nullptr
                                         ? record->m_pCopy->Element()->DeepLinkedObjects()
                                         : element->DeepLinkedObjects();
    // The object it was moved from goes, with its folder.
    if (HbRecord* old = record->m_pCopy)
    {
        record->m_pCopy = nullptr;
        old->m_flags &= ~kHbRecordMoved;
        if (NamedTableElement* source = old->Element())
        {
            HbStationFolder folder(*source);
            // Its deep-linked objects have moved to the new object: only the links go, so
            // the deletion does not take the moved objects with it.
            std::vector<NamedTableElement::LinkedTarget> targets;
            source->GetLinkedTargets(targets);
            for (const NamedTableElement::LinkedTarget& target : targets)
            {
                if (target.deep)
                    source->RemoveLink(target.relation, target.object);
            }
            if (source->Delete() == 0 && folder.IsValid())
                folder.Remove();
        }
    }
    if (HbHost().MoveObjectDone != nullptr)
    {
        for (HSTOBJ object : deep)
            HbHost().MoveObjectDone(object);
    }
    return 0;
}
