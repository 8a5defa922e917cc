// HbCopyMove: the host's three-step copy and move of stations, with their project folders.
#include "HbExportSupport.h"

#include "Hostbridge/CNetShelf.h"
#include "Hostbridge/HbMainProgram.h"
#include "Hostbridge/HbObjectSet.h"
#include "Hostbridge/HbRecord.h"
#include "Hostbridge/HbReporter.h"
#include "Hostbridge/HbStationFiles.h"
#include "Hostbridge/HbTrace.h"
#include "Hostbridge/NamedTableElement.h"
#include "Hostbridge/Stations.h"
#include "Hostbridge/TableObject.h"

#include <new>

// Carries out the host's copy and move of a station in three calls: duplicate, update links, done.
// Both kinds share DuplicateStation, which makes a new record in the destination's shelf, and then
// copy the project folder. The record's m_pCopy joins the calls, but in opposite directions: a
// copy is noted on the source, a move on the new record, which points back to the old one. Done
// clears that link, and for a move it also deletes the old station and its folder.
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
        std::string suffix = "(" + std::to_string(n) + ")";
        std::string candidate = name + suffix;
        if (candidate.size() > 24)
        {
            // The tilde is added before the cut is measured, so the result is exactly 24
            // characters. A name of 22 with "(1)" would need 25; it keeps its first 20 and gets
            // "~(1)". A name of 21 still fits whole.
            suffix = "~" + suffix;
            candidate = name.substr(0, 24 - suffix.size()) + suffix;
        }
        if (!table.IsNameTaken(nullptr, kAttrObjName, candidate))
            return candidate;
    }
    return name;
}

// Duplicates the station under the destination container; the new record or null.
HbRecord* DuplicateStation(NamedTableElement& source, HSTOBJ destination)
{
    if (destination == nullptr || source.m_pRecord == nullptr)
        return nullptr;
    // A destination without an environment of its own is itself the container, so its object type
    // and id select the shelf; otherwise its environment does.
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
    // The record is created with the source's object type, so the new element is of the matching
    // class before values are copied into it.
    if (const LONG created = shelf->NewObject(source.m_pRecord->m_identity.objType, &record); created != 0)
    {
        HbConventionA(created);
        return nullptr;
    }
    NamedTableElement* copy = record->Element();
    const std::string name = CopyName(shelf->Document().Stations(), source.GetName());
    // The new element's identity is saved here and put back after CopyValues, so that the copy
    // can't end up under the source's identity.
    LONG identity[7];
    std::copy(std::begin(copy->m_identity), std::end(copy->m_identity), identity);
    // What the class declares now completes what the copied station carried.
    std::unique_ptr<NamedTableElement> declared = copy->Clone();
    // The clone above must be taken before this line, while the element still holds only what its
    // class declares. Merging it afterwards brings in attributes that an older source lacks.
    copy->CopyValues(source);
    NamedTableElement::MergeAttributes(*declared, *copy);
    std::copy(std::begin(identity), std::end(identity), copy->m_identity);
    // State that belongs to the source's place is reset: no link block, changes allowed, and the
    // kind of the shelf it now lies in.
    copy->m_linkBlock = 0;
    copy->m_changeEnable = 1;
    copy->m_shelfKind = shelf->Kind();
    copy->m_flags |= 0x10;
    // The name is set after CopyValues, so the free name found above is the one that stays.
    copy->SetStringAttribute(kAttrObjName, name, 1);
    copy->SetEditMode(true);
    shelf->Document().SetModified(true);
    return record;
}

} // namespace

// Makes the copy and returns its handle, or null after a failure. The checks run first, so a
// refused copy leaves no new record behind. The "(n)" naming comes into play for a copy within the
// same parent without replace, or for one to another parent with replace.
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
        // An object can't replace itself in its own container.
        if (replace != 0 && sameParent)
        {
            HbReporter::Instance().ReportWithText(95, element->GetName());
            return nullptr;
        }
        // Without replace, a name already used in another container is refused instead of being
        // numbered. If the shelf can't be opened the test is skipped, and DuplicateStation meets
        // the same failure and reports it.
        if (replace == 0 && !sameParent && destination != nullptr)
        {
            LONG opened = 0;
            const bool own = destination->envType == 0 && destination->envId == 0;
            CNetShelf* target = HbShelfOf(own ? destination->objType : destination->envType,
                                          own ? destination->objId : destination->envId, opened);
            if (target != nullptr && target->Document().Stations().IsNameTaken(nullptr, kAttrObjName, element->GetName()))
            {
                HbReporter::Instance().ReportWithText(81, element->GetName());
                return nullptr;
            }
        }
        // While this is 0 the new station creates no project folder; its folder comes from CopyTo
        // below. It must return to 1 on every way out, or later stations would get no folder.
        HbDuplicateFlag() = 0;
        HbRecord* copy = DuplicateStation(*element, destination);
        HbDuplicateFlag() = 1;
        if (copy == nullptr)
            return nullptr;
        // OMGetCopiedObject and OMCopyObjectDone find the copy through this link, so both expect
        // the source's handle.
        element->m_pRecord->m_pCopy = copy;
        HbStationFolder to(*copy->Element());
        if (from.IsValid() && to.IsValid())
            from.CopyTo(to, true);
        return copy->Handle();
    }
    catch (const std::bad_alloc&)
    {
        // The exception may have skipped the line that sets the flag back.
        HbDuplicateFlag() = 1;
        HbReporter::Instance().Report(1);
        return nullptr;
    }
}

// Changes no links; it only checks that the handle still resolves for reading and reports a
// failure.
OM_EXPORT LONG OMCopyObjectUpdateLinks(HSTOBJ handle)
{
    TraceLine("***** - OMCopyObjectUpdateLinks\n");
    NamedTableElement* element = nullptr;
    return HbConventionA(HbResolveHandle(handle, 2, &element));
}

OM_EXPORT LONG OMCopyObjectDone(HSTOBJ handle)
{
    TraceLine("***** - OMCopyObjectDone\n");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 2, &element); result != 0)
        return result;
    // A copy of a Dv/PC station never keeps the assignment, unless its parent was copied with it.
    HbRecord* copy = element->m_pRecord->m_pCopy;
    // The verb is left out only when all four bits of 0xF0 are set: flags of 0x10 still send it,
    // 0xF0 does not.
    if (copy != nullptr && dynamic_cast<DvStation*>(element) != nullptr && (element->m_flags & 0xF0) != 0xF0 &&
        HbHost().DoVerb != nullptr)
        HbHost().DoVerb(copy->Handle(), "THAT WAS ME", 0, 0, 0, "", 0x2000);
    element->m_pRecord->m_pCopy = nullptr;
    return 0;
}

// Gives null before a successful duplicate and again after OMCopyObjectDone, which clears the
// link.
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
        // A move asks for write access, where a copy is content with reading, since the source
        // will be deleted.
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
        // The destination is compared with the handle's environment, by its own type and id if it
        // has no environment, else by its environment's.
        const bool sameEnvironment = destination != nullptr &&
                                     ((destination->envType == 0 && destination->envId == 0)
                                          ? destination->objType == handle->envType && destination->objId == handle->envId
                                          : destination->envType == handle->envType && destination->envId == handle->envId);
        if (sameEnvironment)
        {
            // Within the same environment nothing is duplicated. The handle stays valid, and as no
            // m_pCopy is set, the done step only clears the flag.
            element->m_pRecord->m_flags |= kHbRecordMoved;
            return handle;
        }
        HbDuplicateFlag() = 0;
        // The move takes its name from CopyName as well, so a station may arrive as "name(1)" if
        // its name is taken there.
        HbRecord* moved = DuplicateStation(*element, destination);
        HbDuplicateFlag() = 1;
        if (moved == nullptr)
            return nullptr;
        element->m_pRecord->m_flags |= kHbRecordMoved;
        moved->m_flags |= kHbRecordMoved;
        // The new record points to the old one, so OMMoveObjectDone has to be called with the
        // handle returned here.
        moved->m_pCopy = element->m_pRecord;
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
    return HbConventionA(HbResolveHandle(handle, 1, &element));
}

OM_EXPORT LONG OMMoveObjectDone(HSTOBJ handle)
{
    TraceLine("***** - OMMoveObjectDone\n");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    HbRecord* record = element->m_pRecord;
    record->m_flags &= ~kHbRecordMoved;
    // The object it was moved from goes, with its folder.
    if (HbRecord* old = record->m_pCopy)
    {
        // The link is cut before the old station is deleted, so the new record never points to a
        // deleted one.
        record->m_pCopy = nullptr;
        old->m_flags &= ~kHbRecordMoved;
        if (NamedTableElement* source = old->Element())
        {
            // The folder is looked up while the station still exists, and removed only if Delete
            // succeeded; a station that stays keeps its files.
            HbStationFolder folder(*source);
            if (source->Delete() == 0 && folder.IsValid())
                folder.Remove();
        }
    }
    return 0;
}
