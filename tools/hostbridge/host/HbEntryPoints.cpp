// HbEntryPoints: the exported OM functions through which the host drives the module, and the
// module's COM entry points.
#include <Hostbridge/host/HbExportSupport.h>

#include <Hostbridge/host/CBstr.h>
#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/shelves/HbObjectSet.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/stations/HbStationFiles.h>
#include <Hostbridge/host/HbStationIcons.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>

#include <com/ZelModule.h>

#include <new>

// Gives a function an unmangled name and keeps it visible in the shared library even where symbols
// are hidden by default.
#define OM_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

HbReporter& Reporter()
{
    return HbReporter::Instance();
}

void EntryTrace(const char* name)
{
    TraceLine("***** - %s\n", name);
}

} // namespace

void HbSetHostString(BSTR* out, const std::string& text)
{
    // A caller that does not want the text may pass null.
    if (out == nullptr)
        return;
    CBstr host;
    // The attached CBstr frees the string already in the caller's variable and leaves the new one
    // there, so the variable must start as null or a valid BSTR, and the caller frees the result.
    host.Attach(out, 0);
    host = text.c_str();
}

namespace
{

std::string HostText(BSTR text)
{
    // A null BSTR counts as empty text, so setters and format queries need no null check of their
    // own.
    return text == nullptr ? std::string() : ZelBytesFromBstr(text, CP_ACP);
}

} // namespace

int& HbDuplicateFlag()
{
    // One flag for the whole process, returned by reference so that other code can switch it.
    // OMCreateObject makes a station's folder and project only while it is 1.
    static int flag = 1;
    return flag;
}

CNetShelf* HbShelfOf(LONG envType, LONG envId, LONG& result)
{
    // The reason for a null return is left in result and is not reported here; the entry points
    // report it themselves.
    result = 0;
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
    {
        result = kHbNoObjectSet;
        return nullptr;
    }
    // A shelf that is already open is used again, so one container does not get a second shelf in
    // the set. FindSet takes the id before the type, the reverse of this function's parameters.
    if (CNetShelf* shelf = set->FindSet(envId, envType))
        return shelf;
    HSTOBJ container = HbHostObject(envType, envId);
    if (container == nullptr)
    {
        result = kHbNoContainer;
        return nullptr;
    }
    std::unique_ptr<CNetShelf> shelf = CNetShelf::OpenFor(set, container, result);
    if (!shelf)
        return nullptr;
    // The set now owns the shelf; callers get a borrowed pointer that they must not delete.
    return set->AddHead(std::move(shelf));
}

// Handle resolution: access 1 write, 2 and 3 read. On success the element of the handle.
LONG HbResolveHandle(HSTOBJ handle, int access, NamedTableElement** element)
{
    *element = nullptr;
    // Nothing behind a handle is read before it is known to be a living record: a handle that
    // the host kept past the end of its set points into freed memory.
    HbRecord* record = HbRecord::FromHandle(handle);
    // A null handle is let through here and goes on as type 0, so the type check below answers for
    // it. Any other handle without a living record ends with 32.
    if (handle != nullptr && record == nullptr)
        return Reporter().Report(32);
    const LONG type = handle != nullptr ? handle->objType : 0;
    if (!HbIsStationType(type))
        return Reporter().ReportWithNumberAndText(27, type, "");
    HbObjectSet* set = HbObjectSet::Current();
    // A living record is not enough: one that belongs to another open set is refused until that
    // set is made current.
    if (record == nullptr || set == nullptr || record->m_pSet != set)
        return Reporter().Report(32);
    if ((record->m_flags & kHbRecordDeleted) != 0)
        return Reporter().Report(30);
    const WORD mode = set->Mode();
    if (access < 1 || access > 3)
        return Reporter().ReportWithNumberAndText(29, access, "");
    // Mode 2 refuses writing, mode 3 refuses access 2 as well, and access 3 passes in each mode.
    // This 29 is not yet reported: callers that use HbConventionA report it, while the attribute
    // setters return it as it is.
    if ((access == 1 && (mode == 2 || mode == 3)) || (access == 2 && mode == 3))
        return 29;
    NamedTableElement* found = nullptr;
    // A negative result goes back untouched; a positive code is reported first. The second
    // GetElement call below follows the same rule.
    if (const LONG result = record->GetElement(&found); result != 0)
        return result < 0 ? result : Reporter().Report(result);
    if (access == 1)
    {
        CNetShelf* shelf = record->m_pShelf;
        // State 1 means the shelf already holds its lock. Its content may then include unsaved
        // changes, so the reload is skipped.
        if (shelf->LockState() != 1)
        {
            // The lock is taken before the reload. The other way round, somebody could save
            // between the two steps and the change would be made on old data.
            if (const LONG locked = shelf->SetLockMode(); locked < 0)
                return locked;
            // The set's shelves see what others saved; a shelf that holds its lock keeps its
            // unsaved changes (nobody else can have saved it meanwhile).
            for (const auto& each : set->Shelves())
            {
                // The shelf just locked is reloaded whatever its state says now, because its
                // content was read before it had the lock.
                if (each.get() == shelf || each->LockState() != 1)
                    each->Reload();
            }
            // The reload may have replaced the elements, so the pointer fetched earlier must not
            // be used again.
            found = nullptr;
            if (const LONG result = record->GetElement(&found); result != 0)
                return result < 0 ? result : Reporter().Report(result);
        }
        if (found == nullptr)
            return Reporter().Report(kHbNoContainer);
        // Resolving for writing is enough to mark the document as modified, even if the caller's
        // own change fails afterwards. Code that only reads should ask for access 3.
        shelf->Document().SetModified(true);
        found->SetEditMode(true);
    }
    *element = found;
    return 0;
}

HSTOBJ HbLiveHandle(HSTOBJ handle)
{
    // Returns the handle itself or null, so after a null check the caller can read its fields
    // without touching a freed record.
    return HbRecord::FromHandle(handle) != nullptr ? handle : nullptr;
}

LONG HbConventionA(LONG result)
{
    // Positive codes are reported and replaced by the reporter's answer. Zero and negative results
    // pass through unchanged.
    return result > 0 ? Reporter().Report(result) : result;
}

namespace
{

// The base of the host's address attributes of a link partner's type (address = base + 2).
LONG AddressAttributeBase(LONG type)
{
    // The caller adds 2: for type 0x145204 the base is 1400 and attribute 1402 is asked for. An
    // unlisted type gives base 0, hence attribute 2.
    switch (type)
    {
    case 0x145201:
        return 2200;
    case 0x145202:
        return 2100;
    case 0x145204:
        return 1400;
    case 0x145203:
        return 4000;
    default:
        return 0;
    }
}

// The address byte of a link conflict: the source's, else the target's; as decimal text.
std::string ConflictAddress(HSTOBJ source, HSTOBJ target)
{
    const HbHostApi& host = HbHost();
    BYTE address = 0;
    if (host.GetByteAttribute != nullptr)
    {
        // The null test on the source must stand first, because the call after it reads objType. A
        // missing source or a failed query leads on to the target.
        if (source == nullptr || host.GetByteAttribute(source, AddressAttributeBase(source->objType) + 2, &address) < 0)
        {
            // Clears whatever a failed query may have left, so that without a usable partner the
            // text is "0".
            address = 0;
            if (target != nullptr)
                host.GetByteAttribute(target, AddressAttributeBase(target->objType) + 2, &address);
        }
    }
    return std::to_string(static_cast<unsigned>(address));
}

std::string HostNameOf(HSTOBJ object)
{
    const HbHostApi& host = HbHost();
    if (host.GetName == nullptr || object == nullptr)
        return std::string();
    BSTR name = nullptr;
    std::string text;
    // A failed query leaves the text empty; the string is freed below in both cases.
    if (host.GetName(object, &name) >= 0)
        text = ZelBytesFromBstr(name, CP_ACP);
    SysFreeString(name);
    return text;
}

} // namespace

LONG HbConventionD(LONG result, HSTOBJ source, HSTOBJ target)
{
    constexpr LONG kConflictBit = 0x400;
    constexpr LONG kAddressTaken = 0x307;
    // The sign is tested first because negative numbers can have the conflict bit set too: -1 has
    // all bits set. 0x702, 0x707 and 0x70D contain 0x400, but 0x307 does not and is handled
    // further down.
    if (result > 0 && (result & kConflictBit) != 0)
    {
        // Conflicts of addresses are reported in mode 2, the mode the caller had comes back.
        Reporter().PushErrorMode(2);
        // The answer is kept in a variable so that the error mode can be put back before
        // returning.
        LONG reported = 0;
        // These two codes take the address as their one insert. 0x707 also takes the source's
        // name, and other conflicts are reported without inserts.
        if (result == 0x702 || result == 0x70D)
            reported = Reporter().ReportWithInserts(result, {ConflictAddress(source, target)});
        else if (result == 0x707)
            reported = Reporter().ReportWithInserts(result, {ConflictAddress(source, target), HostNameOf(source)});
        else
            reported = Reporter().Report(result);
        Reporter().PopErrorMode();
        return reported;
    }
    // This code has the same inserts as 0x707, but is reported in the error mode the caller has
    // set.
    if (result == kAddressTaken)
        return Reporter().ReportWithInserts(result, {ConflictAddress(source, target), HostNameOf(source)});
    return HbConventionA(result);
}

namespace
{

LONG ConventionB(LONG result)
{
    // Translates the code without calling Report. The numeric attribute getters and the attribute
    // setters end here.
    return HbReporter::MapResult(result);
}

LONG ConventionC(LONG result, LONG id, const std::string& value)
{
    // Positive codes are reported together with the attribute's id and a text; zero and negative
    // results pass through.
    return result > 0 ? Reporter().ReportWithNumberAndText(result, id, value) : result;
}

template <typename Fn> LONG Guarded(Fn&& fn)
{
    // Running out of memory becomes report 1 instead of an exception leaving the exported
    // function. Other exception types are not caught here.
    try
    {
        return fn();
    }
    catch (const std::bad_alloc&)
    {
        return Reporter().Report(1);
    }
}

} // namespace

// ---- Object sets ----

OM_EXPORT void* OMOpenObjectSet(LONG mode)
{
    EntryTrace("OMOpenObjectSet");
    // The handler is written out because the result is a pointer, while Guarded returns a LONG.
    try
    {
        return HbObjectSet::OpenNew(static_cast<WORD>(mode));
    }
    catch (const std::bad_alloc&)
    {
        Reporter().Report(1);
        return nullptr;
    }
}

OM_EXPORT LONG OMSaveObjectSet(LONG mode)
{
    EntryTrace("OMSaveObjectSet");
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return Reporter().Report(kHbNoObjectSet);
    // Guarded sits inside, so its answer to running out of memory also goes through HbConventionA.
    return HbConventionA(Guarded([&] { return set->SaveAll(mode); }));
}

OM_EXPORT LONG OMCloseObjectSet()
{
    EntryTrace("OMCloseObjectSet");
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return Reporter().Report(kHbNoObjectSet);
    // The shelves are asked before the set goes away. An answer other than 0 stops the closing,
    // and the set stays open and current.
    const LONG result = set->BroadcastAll();
    if (result != 0)
        return result;
    // The set's records end here, so handles that the host still keeps are turned away by
    // HbRecord::FromHandle.
    HbObjectSet::Destroy(set);
    return 0;
}

OM_EXPORT LONG OMReloadObjectSet(LONG mode)
{
    EntryTrace("OMReloadObjectSet");
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return Reporter().Report(kHbNoObjectSet);
    // Mode 1 is the mode in which objects are created and deleted, so nothing is read again and
    // the call still succeeds. Modes 2 and 3 do read again; other modes give 29.
    if (set->Mode() == 1)
        return 0;
    if (set->Mode() != 2 && set->Mode() != 3)
        return Reporter().Report(29);
    return HbConventionA(set->BroadcastAllWith(0));
}

OM_EXPORT LONG OMReopenObjectSet(LONG mode)
{
    EntryTrace("OMReopenObjectSet");
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return Reporter().Report(kHbNoObjectSet);
    return HbConventionA(set->Reopen(mode));
}

OM_EXPORT void* OMGetCurrentObjectSet()
{
    EntryTrace("OMGetCurrentObjectSet");
    return HbObjectSet::Current();
}

OM_EXPORT LONG OMSetCurrentObjectSet(void* set)
{
    EntryTrace("OMSetCurrentObjectSet");
    auto* wanted = static_cast<HbObjectSet*>(set);
    // The pointer comes from the host, so it must match an open set before it is used or made
    // current.
    if (wanted == nullptr || !HbObjectSet::IsOpen(wanted))
        return Reporter().Report(32);
    TraceLineAt(kHbTraceProgress, "%s: OMSetCurrentObjectSet, ObjectSet-Id = %p\n", kHbModuleName,
                static_cast<void*>(wanted));
    HbObjectSet::SetCurrent(wanted);
    return 0;
}

OM_EXPORT HSTOBJ OMEnterObjectSet(HSTOBJ handle)
{
    EntryTrace("OMEnterObjectSet");
    // Tested first because the code below uses Current() again without a null check.
    if (HbObjectSet::Current() == nullptr)
    {
        Reporter().Report(kHbNoObjectSet);
        return nullptr;
    }
    // The handle of another set is read only while its record lives.
    if (handle != nullptr && HbRecord::FromHandle(handle) == nullptr)
    {
        Reporter().Report(32);
        return nullptr;
    }
    // Reading objType is allowed here because the check above has turned away handles without a
    // living record.
    if (handle == nullptr || !HbIsStationType(handle->objType))
    {
        Reporter().ReportWithNumberAndText(27, handle != nullptr ? handle->objType : 0, "");
        return nullptr;
    }
    if (HbRecord* other = HbRecord::FromHandle(handle); other != nullptr && (other->m_flags & kHbRecordDeleted) != 0)
    {
        Reporter().Report(30);
        return nullptr;
    }
    LONG result = 0;
    // The handle may come from another set. Its environment pair finds or opens the matching shelf
    // in the current set, and the handle returned belongs to that shelf.
    CNetShelf* shelf = HbShelfOf(handle->envType, handle->envId, result);
    if (shelf == nullptr)
    {
        Reporter().Report(result);
        return nullptr;
    }
    // The document is brought up to date before the record is looked up, so the lookup works on
    // the newer state.
    if (HbObjectSet::Current()->Mode() == HSTMODE_UNSYNC)
    {
        TraceLineAt(kHbTraceProgress, "%s: EnterObjectSet, cosMode == HSTMODE_UNSYNC\n", kHbModuleName);
        shelf->UpdateDocument();
    }
    HbRecord* record = nullptr;
    // A failed lookup gives null with no report from this function.
    if (shelf->GetRecord(handle->objType, handle->objId, handle->envType, handle->envId, &record, true) != 0)
        return nullptr;
    return record->Handle();
}

// ---- Objects ----

OM_EXPORT LONG OMGetObjectType(HSTOBJ handle)
{
    EntryTrace("OMGetObjectType");
    // A dead handle becomes null here and so answers 0, the same as a handle of a foreign type.
    // OMGetObjectID works the same way.
    handle = HbLiveHandle(handle);
    return handle != nullptr && HbIsStationType(handle->objType) ? handle->objType : 0;
}

OM_EXPORT LONG OMGetObjectID(HSTOBJ handle)
{
    EntryTrace("OMGetObjectID");
    handle = HbLiveHandle(handle);
    return handle != nullptr && HbIsStationType(handle->objType) ? handle->objId : 0;
}

OM_EXPORT HSTOBJ OMCreateObject(LONG type, const HbIdentity* environment)
{
    EntryTrace("OMCreateObject");
    HbObjectSet* set = HbObjectSet::Current();
    // These three cases return null without a report; a set in the wrong mode is reported as 29.
    if (!HbIsStationType(type) || environment == nullptr || set == nullptr)
        return nullptr;
    if (set->Mode() != 1)
    {
        Reporter().Report(29);
        return nullptr;
    }
    try
    {
        // The first id that is not 0 wins, in the order environment, unit, object: envId 0, unitId
        // 7 and objId 3 give 7. The type is chosen separately by the same order, so ids and types
        // must be filled in as pairs.
        const LONG containerId = environment->envId != 0    ? environment->envId
                                 : environment->unitId != 0 ? environment->unitId
                                                            : environment->objId;
        const LONG containerType = environment->envType != 0    ? environment->envType
                                   : environment->unitType != 0 ? environment->unitType
                                                                : environment->objType;
        HSTOBJ container = HbHostObject(containerType, containerId);
        if (container == nullptr)
        {
            Reporter().Report(kHbNoContainer);
            return nullptr;
        }
        // An open shelf is used as it is; a new one is opened only when the set has none for this
        // container.
        CNetShelf* shelf = set->FindSet(containerId, containerType);
        if (shelf == nullptr)
        {
            LONG result = 0;
            std::unique_ptr<CNetShelf> opened = CNetShelf::OpenFor(set, container, result);
            if (!opened)
            {
                Reporter().Report(result);
                return nullptr;
            }
            // A new shelf joins the set only if it came with its lock. Otherwise the unique_ptr
            // closes it on return and the set is unchanged.
            if (opened->LockState() != 1)
            {
                Reporter().Report(kHbLockRefused);
                return nullptr;
            }
            shelf = set->AddHead(std::move(opened));
        }
        // A shelf found in the set may have been opened for reading, so the lock is asked for
        // before the object is added.
        if (shelf->SetLockMode() != 0)
            return nullptr;
        HbRecord* record = nullptr;
        if (const LONG result = shelf->NewObject(type, &record); result != 0)
        {
            // Called for its report alone; the host gets null and not the code.
            HbConventionA(result);
            return nullptr;
        }
        NamedTableElement* element = nullptr;
        // Resolving with write access supplies the element and marks the document as modified. If
        // this step or the folder fails, the object still exists and its handle is returned.
        if (HbResolveHandle(record->Handle(), 1, &element) == 0 && HbDuplicateFlag() == 1 && HbCreationAllowed())
        {
            HbStationFolder folder(*element);
            auto* station = dynamic_cast<StationV0*>(element);
            // CreateFolder comes earlier in the condition, so the project is made only in a folder
            // that is already there.
            if (folder.IsValid() && folder.CreateFolder() == 0 && station != nullptr)
                station->CreateProject(folder.BasePath());
        }
        return record->Handle();
    }
    catch (const std::bad_alloc&)
    {
        Reporter().Report(1);
        return nullptr;
    }
}

OM_EXPORT LONG OMDeleteObject(HSTOBJ handle)
{
    EntryTrace("OMDeleteObject");
    return Guarded(
        [&]() -> LONG
        {
            // Write access takes the shelf's lock before anything is deleted.
            NamedTableElement* element = nullptr;
            if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
                return HbConventionA(result);
            HbStationFolder folder(*element);
            // The folder is checked before the element is touched, so a folder that cannot be
            // removed leaves the object whole. An element without a valid folder skips the check.
            LONG result = folder.IsValid() ? HbCheckStationFolder(folder.BasePath()) : 0;
            if (result != 0)
            {
                Reporter().Report(result);
                result = -1;
                // The host function is optional and is tested before the call. If it answers 30,
                // this call returns 0, and the object has not been deleted.
                if (HbHost().GetTraceErrorID != nullptr && HbHost().GetTraceErrorID(0) == 30)
                    return 0;
                return result;
            }
            if (const LONG deleted = element->Delete(); deleted != 0)
                return HbConventionA(deleted);
            // The files go last: if Delete fails, they are still there for the object that
            // remains.
            if (folder.IsValid())
                folder.Remove();
            return 0;
        });
}

OM_EXPORT LONG OMDeleteAll(LONG type, LONG)
{
    EntryTrace("OMDeleteAll");
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return Reporter().Report(kHbNoObjectSet);
    if (set->Mode() != 1)
        return Reporter().Report(29);
    for (const auto& shelf : set->Shelves())
    {
        // The first failure ends the loop, and the shelves before it have already carried out
        // their deletion.
        if (const LONG result = shelf->DeleteAll(type); result != 0)
            return HbConventionA(result);
    }
    return 0;
}

OM_EXPORT LONG OMSetName(HSTOBJ handle, const char* newName)
{
    EntryTrace("OMSetName");
    return Guarded(
        [&]() -> LONG
        {
            NamedTableElement* element = nullptr;
            if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
                return HbConventionA(result);
            // A null name is treated as an empty one, and the checks below decide about it.
            const std::string name = newName != nullptr ? newName : "";
            // Read once, so that the check before the rename and the move after it follow the same
            // answer.
            const bool files = HbCreationAllowed();
            HbStationFolder folder(*element);
            if (files && folder.IsValid())
            {
                // Both checks run before the element gets its new name, so a refusal here needs no
                // undoing.
                if (const LONG check = HbCheckStationFolder(folder.BasePath()); check != 0)
                {
                    Reporter().Report(check);
                    return -1;
                }
                // Nothing is renamed when a file or the folder would take the place of another.
                if (const LONG clash = folder.CheckRename(name); clash != 0)
                    return HbConventionA(clash);
            }
            // Kept for the way back, in case the folder cannot be moved after the element is
            // renamed.
            const std::string oldName = element->GetName();
            if (const LONG result = element->SetName(name); result != 0)
                return HbConventionA(result);
            if (files && folder.IsValid())
            {
                // A folder that cannot follow keeps the station its old name.
                if (const LONG moved = folder.RenameTo(name); moved != 0)
                {
                    // Element and folder must carry the same name, so the old one is put back. The
                    // host is told the reason for the failed move.
                    element->SetName(oldName);
                    return HbConventionA(moved);
                }
            }
            return 0;
        });
}

OM_EXPORT LONG OMGetName(HSTOBJ handle, BSTR* name)
{
    EntryTrace("OMGetName");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return HbConventionA(result);
    std::string text;
    if (const LONG result = element->GetStringAttribute(kAttrObjName, text); result != 0)
        return HbConventionA(result);
    // Reached only on success, so a failed call leaves the host's string as it was.
    HbSetHostString(name, text);
    return 0;
}

OM_EXPORT LONG OMGetPath(HSTOBJ handle, BSTR* path)
{
    EntryTrace("OMGetPath");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return HbConventionA(result);
    // The path belongs to the shelf that holds the object. An element without a record or shelf,
    // or a shelf without a folder, answers -1 with no report.
    HbRecord* record = element->m_pRecord;
    if (record == nullptr || record->m_pShelf == nullptr || record->m_pShelf->Folder().empty())
        return -1;
    HbSetHostString(path, record->m_pShelf->Folder());
    return 0;
}

OM_EXPORT HSTOBJ OMGetObject(LONG type, LONG id, LONG unitType, LONG unitId, LONG envType, LONG envId)
{
    EntryTrace("OMGetObject");
    if (!HbIsStationType(type))
    {
        Reporter().ReportWithNumberAndText(27, type, "");
        return nullptr;
    }
    LONG result = 0;
    // Opens the container's shelf if necessary, whereas OMGetObjectInstance looks only at shelves
    // that are already open.
    CNetShelf* shelf = HbShelfOf(envType, envId, result);
    if (shelf == nullptr)
    {
        Reporter().Report(result);
        return nullptr;
    }
    HbRecord* record = nullptr;
    // The record is tested as well as the result, since Handle() is called on it right after.
    if (shelf->GetRecord(type, id, envType, envId, &record, true) != 0 || record == nullptr)
        return nullptr;
    return record->Handle();
}

OM_EXPORT HSTOBJ OMFindObject(LONG type, HSTOBJ inEnvironment, HSTFILTER filter)
{
    EntryTrace("OMFindObject");
    if (!HbIsStationType(type))
    {
        Reporter().ReportWithNumberAndText(27, type, "");
        return nullptr;
    }
    if (inEnvironment == nullptr)
    {
        Reporter().Report(kHbNoContainer);
        return nullptr;
    }
    // An object without an environment is itself the container: with envType 0 and envId 0, its
    // own type and id choose the shelf. Otherwise it is an object inside a container, and its
    // environment does.
    const bool own = inEnvironment->envType == 0 && inEnvironment->envId == 0;
    LONG result = 0;
    CNetShelf* shelf = HbShelfOf(own ? inEnvironment->objType : inEnvironment->envType,
                                 own ? inEnvironment->objId : inEnvironment->envId, result);
    if (shelf == nullptr)
    {
        Reporter().Report(result);
        return nullptr;
    }
    HbRecord* record = nullptr;
    // No match and a failed search both give null, and this function reports neither.
    if (shelf->FindObject(type, filter, &record) != 0 || record == nullptr)
        return nullptr;
    return record->Handle();
}

OM_EXPORT LONG OMGetObjectArray(LONG type, HSTOBJ inEnvironment, HSTFILTER filter, LONG, HSTARRAY array)
{
    EntryTrace("OMGetObjectArray");
    // Unlike OMFindObject, this call also accepts the type that stands for all of the module's
    // types.
    if (!HbIsStationType(type) && type != kTypeAllOfModule)
        return Reporter().ReportWithNumberAndText(27, type, "");
    if (inEnvironment == nullptr)
        return Reporter().Report(kHbNoContainer);
    const bool own = inEnvironment->envType == 0 && inEnvironment->envId == 0;
    const LONG envType = own ? inEnvironment->objType : inEnvironment->envType;
    const LONG envId = own ? inEnvironment->objId : inEnvironment->envId;
    // If only one half of the pair is filled in, no container can be found, so this is reported as
    // 53 before a shelf is looked for.
    if (envType == 0 || envId == 0)
        return Reporter().Report(53);
    LONG result = 0;
    CNetShelf* shelf = HbShelfOf(envType, envId, result);
    if (shelf == nullptr)
        return Reporter().Report(result);
    // The array grows with the number of matches, so running out of memory is caught here.
    return Guarded([&] { return shelf->GetObjectArray(type, filter, array); });
}

OM_EXPORT LONG OMReloadObject(HSTOBJ handle)
{
    EntryTrace("OMReloadObject");
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return Reporter().Report(kHbNoObjectSet);
    // Only a set in mode 3 reloads single objects; the report carries the mode that was found.
    if (set->Mode() != 3)
        return Reporter().ReportWithNumberAndText(29, set->Mode(), "");
    // The record must be alive before objType may be read, so this check stands before the type
    // check.
    if (handle != nullptr && HbRecord::FromHandle(handle) == nullptr)
        return Reporter().Report(32);
    if (handle == nullptr || !HbIsStationType(handle->objType))
        return Reporter().ReportWithNumberAndText(27, handle != nullptr ? handle->objType : 0, "");
    // Only an open shelf counts. Opening one here would make no sense, because the handle's record
    // must already live in this set.
    CNetShelf* shelf = set->FindSet(handle->envId, handle->envType);
    if (shelf == nullptr)
        return Reporter().Report(kHbNoContainer);
    HbRecord* record = HbRecord::FromHandle(handle);
    if (record == nullptr || record->m_pSet != set)
        return Reporter().Report(32);
    if ((record->m_flags & kHbRecordDeleted) != 0)
        return Reporter().Report(30);
    // On a shelf of the newer kind the station reads its links again (a set in this mode
    // writes nothing, so the element is taken as it stands).
    if (shelf->Kind() >= 1 && record->Element() != nullptr && record->Element()->Reload() < 0)
        return Reporter().Report(32);
    // The whole set is then told to refresh, not just this one object, and any answer other than 0
    // is reported as 32.
    return set->BroadcastAllWith(0) == 0 ? 0 : Reporter().Report(32);
}

OM_EXPORT LONG OMGetObjectInstance(LONG type, LONG id, LONG, LONG, LONG envType, LONG envId, HSTOBJ* out)
{
    EntryTrace("OMGetObjectInstance");
    // Cleared at the start, so the host finds null on each path that does not set a handle.
    if (out != nullptr)
        *out = nullptr;
    HbObjectSet* set = HbObjectSet::Current();
    if (set == nullptr)
        return -1;
    CNetShelf* shelf = set->FindSet(envId, envType);
    // A shelf that is not open is no error: the call answers 0 and leaves null. Only a missing set
    // gives -1.
    if (shelf == nullptr)
        return 0;
    HbRecord* record = shelf->FindRecord(id);
    // The search goes by id alone, so the type is compared here, and a record marked as deleted is
    // held back.
    if (record != nullptr && record->m_identity.objType == type && out != nullptr &&
        (record->m_flags & kHbRecordDeleted) == 0)
        *out = record->Handle();
    return 0;
}

// ---- Links ----

OM_EXPORT LONG OMAddLink(HSTOBJ source, LONG relation, HSTOBJ target)
{
    EntryTrace("OMAddLink");
    // The trace reads the source only while its record lives; the target is the host's handle.
    const HSTOBJ live = HbLiveHandle(source);
    TraceLineAt(kHbTraceProgress, "%s: AddLink: source type = %ld, relId = %ld, dest type %ld\n", kHbModuleName,
                static_cast<long>(live != nullptr ? live->objType : 0), static_cast<long>(relation),
                static_cast<long>(target != nullptr ? target->objType : 0));
    return Guarded(
        [&]() -> LONG
        {
            // Resolving the source also takes the shelf's lock and marks its document as modified
            // before the link is added.
            NamedTableElement* element = nullptr;
            if (const LONG result = HbResolveHandle(source, 1, &element); result != 0)
                return HbConventionA(result);
            // Both branches end in HbConventionD, which adds the address, and for some codes the
            // source's name, to the report of a conflict.
            if (auto* station = dynamic_cast<StationV0*>(element))
                return HbConventionD(station->AddLink(relation, target), source, target);
            return HbConventionD(element->AddLink(relation, target), source, target);
        });
}

OM_EXPORT LONG OMRemoveLink(HSTOBJ source, LONG relation, HSTOBJ target)
{
    EntryTrace("OMRemoveLink");
    const HSTOBJ live = HbLiveHandle(source);
    // The trace runs before the handle is resolved, so it uses the checked copy and prints type 0
    // for a dead handle.
    TraceLineAt(kHbTraceProgress, "%s: RemoveLink: type = %ld, relId = %ld\n", kHbModuleName,
                static_cast<long>(live != nullptr ? live->objType : 0), static_cast<long>(relation));
    return Guarded(
        [&]() -> LONG
        {
            NamedTableElement* element = nullptr;
            if (const LONG result = HbResolveHandle(source, 1, &element); result != 0)
                return HbConventionA(result);
            // Removing reports through HbConventionA, so its codes get no address or name inserts.
            if (auto* station = dynamic_cast<StationV0*>(element))
                return HbConventionA(station->RemoveLink(relation, target));
            return HbConventionA(element->RemoveLink(relation, target));
        });
}

OM_EXPORT LONG OMGetLinks(HSTOBJ source, HSTARRAY relations, HSTOBJ target)
{
    EntryTrace("OMGetLinks");
    const HSTOBJ live = HbLiveHandle(source);
    TraceLineAt(kHbTraceProgress, "%s: GetLinks: type = %ld\n", kHbModuleName,
                static_cast<long>(live != nullptr ? live->objType : 0));
    return Guarded(
        [&]() -> LONG
        {
            NamedTableElement* element = nullptr;
            // Access 3 passes in each set mode and neither locks nor reloads a shelf.
            if (const LONG result = HbResolveHandle(source, 3, &element); result != 0)
                return HbConventionA(result);
            return HbConventionA(element->GetLinks(relations, target));
        });
}

OM_EXPORT LONG OMGetLinkedObjects(HSTOBJ source, LONG relation, LONG targetType, HSTARRAY objects)
{
    EntryTrace("OMGetLinkedObjects");
    return Guarded(
        [&]() -> LONG
        {
            NamedTableElement* element = nullptr;
            if (const LONG result = HbResolveHandle(source, 3, &element); result != 0)
                return HbConventionA(result);
            const LONG result = element->GetLinkedObjects(relation, targetType, objects);
            // Traced before HbConventionA, so the line shows the element's own code and not the
            // reporter's answer.
            TraceLineAt(kHbTraceProgress, "%s: GetLinkedObjects:End return value: %ld\n", kHbModuleName,
                        static_cast<long>(result));
            return HbConventionA(result);
        });
}

// ---- Attributes ----

OM_EXPORT LONG OMGetStringAttribute(HSTOBJ handle, LONG id, BSTR* text)
{
    EntryTrace("OMGetStringAttribute");
    NamedTableElement* element = nullptr;
    // With access 3, each positive code has already been through the reporter, so the result goes
    // back as it is and is not reported a second time.
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return result;
    std::string value;
    const LONG result = element->GetStringAttribute(id, value);
    // The host's string is replaced on success only. On failure the text, empty or partly filled,
    // goes into the report.
    if (result == 0)
        HbSetHostString(text, value);
    return ConventionC(result, id, value);
}

OM_EXPORT LONG OMSetStringAttribute(HSTOBJ handle, LONG id, BSTR text)
{
    EntryTrace("OMSetStringAttribute");
    NamedTableElement* element = nullptr;
    // On a set in mode 2 or 3 this hands the host a plain 29 without a report; the other attribute
    // setters do the same.
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    return ConventionB(element->SetStringAttribute(id, HostText(text), 0));
}

OM_EXPORT LONG OMGetLongAttribute(HSTOBJ handle, LONG id, LONG* value)
{
    EntryTrace("OMGetLongAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return result;
    // Read into a local first, so the host's variable changes only on success. A null pointer is
    // allowed and makes the call a test of whether the attribute can be read.
    LONG read = 0;
    const LONG result = element->GetLongAttribute(id, read);
    if (result == 0 && value != nullptr)
        *value = read;
    return ConventionB(result);
}

OM_EXPORT LONG OMGetShortAttribute(HSTOBJ handle, LONG id, SHORT* value)
{
    EntryTrace("OMGetShortAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return result;
    SHORT read = 0;
    const LONG result = element->GetShortAttribute(id, read);
    // As in OMGetLongAttribute, a failed read leaves the host's variable untouched.
    if (result == 0 && value != nullptr)
        *value = read;
    return ConventionB(result);
}

OM_EXPORT LONG OMGetByteAttribute(HSTOBJ handle, LONG id, BYTE* value)
{
    EntryTrace("OMGetByteAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return result;
    BYTE read = 0;
    const LONG result = element->GetByteAttribute(id, read);
    // Copied after the result is known, so the host never sees the 0 set above for an attribute
    // that could not be read.
    if (result == 0 && value != nullptr)
        *value = read;
    return ConventionB(result);
}

OM_EXPORT LONG OMSetLongAttribute(HSTOBJ handle, LONG id, LONG value)
{
    EntryTrace("OMSetLongAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    // By now the lock is held and the shelves are up to date, so the value is set on current data.
    return ConventionB(element->SetLongAttribute(id, value, 0));
}

OM_EXPORT LONG OMSetShortAttribute(HSTOBJ handle, LONG id, SHORT value)
{
    EntryTrace("OMSetShortAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    return ConventionB(element->SetShortAttribute(id, value, 0));
}

OM_EXPORT LONG OMSetByteAttribute(HSTOBJ handle, LONG id, BYTE value)
{
    EntryTrace("OMSetByteAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    // The mapped code tells the host whether the element took the value; no report is made in this
    // function.
    return ConventionB(element->SetByteAttribute(id, value, 0));
}

OM_EXPORT LONG OMGetTimestampAttribute(HSTOBJ handle, LONG id, BYTE* out)
{
    EntryTrace("OMGetTimestampAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return result;
    // The stamp is built in a local buffer and copied out on success. The host's buffer must have
    // room for 6 bytes.
    BYTE stamp[6] = {};
    const LONG result = element->GetTimestampAttribute(id, stamp);
    if (result == 0 && out != nullptr)
        std::copy(stamp, stamp + 6, out);
    // A time stamp has no text to show in the report, so only the attribute's id goes with it.
    return ConventionC(result, id, "");
}

OM_EXPORT LONG OMSetTimestampAttribute(HSTOBJ handle, LONG id, const BYTE* stamp)
{
    EntryTrace("OMSetTimestampAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 1, &element); result != 0)
        return result;
    if (stamp == nullptr)
        return -1;
    return ConventionB(element->SetTimestampAttribute(id, stamp));
}

OM_EXPORT LONG OMGetLongBinaryAttribute(HSTOBJ handle, LONG id, void*, LONG)
{
    EntryTrace("OMGetLongBinaryAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return result;
    return 0;
}

OM_EXPORT LONG OMGetFormatStringAttribute(HSTOBJ handle, LONG id, BSTR format, BSTR* text)
{
    EntryTrace("OMGetFormatStringAttribute");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return HbConventionA(result);
    std::string value;
    // The value reaches the host only if formatting succeeded; otherwise its string stays as it
    // was.
    const LONG result = element->GetFormatStringAttribute(id, HostText(format), value);
    if (result == 0)
        HbSetHostString(text, value);
    return HbConventionA(result);
}

OM_EXPORT LONG OMGetModificationTime(HSTOBJ handle, BSTR* text)
{
    EntryTrace("OMGetModificationTime");
    NamedTableElement* element = nullptr;
    if (const LONG result = HbResolveHandle(handle, 3, &element); result != 0)
        return HbConventionA(result);
    BYTE stamp[6] = {};
    const LONG result = element->GetTimestampAttribute(kAttrLastModified, stamp);
    if (result == 0)
        HbSetHostString(text, std::string(reinterpret_cast<const char*>(stamp), 6));
    return HbConventionA(result);
}

// ---- Types ----

OM_EXPORT LONG OMGetTypeName(LONG type, BSTR* name)
{
    EntryTrace("OMGetTypeName");
    TraceLineAt(kHbTraceProgress, "%s: entry point GetTypeName %ld\n", kHbModuleName, static_cast<long>(type));
    // Tested before the station check, because this collective type has no name of its own and is
    // answered with empty text and success.
    if (type == kTypeAllOfModule)
    {
        HbSetHostString(name, "");
        return 0;
    }
    if (!HbIsStationType(type))
        return Reporter().ReportWithNumberAndText(27, type, "");
    HbSetHostString(name, HbStationTypeName(type));
    return 0;
}

OM_EXPORT LONG OMGetTypeStringAttribute(LONG type, LONG attribute, BSTR* text)
{
    EntryTrace("OMGetTypeStringAttribute");
    // Both a foreign type and a station type missing from the tree give null here, and so the same
    // report 27.
    HbTypeNode* node = HbIsStationType(type) ? HbTypeTreeRoot().Find(type) : nullptr;
    if (node == nullptr)
        return Reporter().ReportWithNumberAndText(27, type, "");
    return node->TextQuery(attribute, text);
}

OM_EXPORT LONG OMGetVersion(LONG type)
{
    EntryTrace("OMGetVersion");
    if (!HbIsStationType(type))
        return Reporter().ReportWithNumberAndText(27, type, "");
    // The same number for each station type; the type itself is only checked.
    return 3;
}

OM_EXPORT LONG OMGetTypeIcon(LONG type, LONG, void** icon)
{
    EntryTrace("OMGetTypeIcon");
    // Cleared before the checks, so a failed call never leaves an old icon in the host's variable.
    if (icon != nullptr)
        *icon = nullptr;
    const HbTypeNode* node = HbIsStationType(type) ? HbTypeTreeRoot().Find(type) : nullptr;
    // A node whose icon id is -1 has no icon and is reported like an unknown type.
    if (node == nullptr || node->IconId() == -1)
        return Reporter().ReportWithNumberAndText(27, type, "");
    if (icon != nullptr)
        *icon = HbIconHandle(node->IconId());
    return 0;
}

OM_EXPORT LONG OMGetObjectIcon(HSTOBJ handle, LONG, void** icon)
{
    EntryTrace("OMGetObjectIcon");
    if (icon != nullptr)
        *icon = nullptr;
    NamedTableElement* element = nullptr;
    const LONG result = HbResolveHandle(handle, 3, &element);
    if (result != 0)
        return HbConventionA(result);
    auto* station = dynamic_cast<StationV0*>(element);
    // An element that is not a station still gives success, with the icon left at null.
    if (icon != nullptr && station != nullptr)
        *icon = HbIconHandle(station->GetIcon());
    return 0;
}

// ---- Registration ----

OM_EXPORT LONG OMRegisterApp()
{
    EntryTrace("OMRegisterApp");
    // The host may not supply this function, so it is tested first; without it the answer is -1.
    return HbHost().DbRegisterApp != nullptr ? HbHost().DbRegisterApp() : -1;
}

OM_EXPORT LONG OMUnregisterApp()
{
    EntryTrace("OMUnregisterApp");
    return HbHost().DbUnregisterApp != nullptr ? HbHost().DbUnregisterApp() : -1;
}

// ---- COM entry points: the module registers no classes ----

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID, void** ppv)
{
    // COM expects the out pointer to be null when no object is returned.
    if (ppv != nullptr)
        *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

ZEL_COM_EXPORT HRESULT DllCanUnloadNow()
{
    // Tells COM that the library may be unloaded. No COM objects are handed out here, so none can
    // hold it back.
    return S_OK;
}

ZEL_COM_EXPORT HRESULT DllRegisterServer()
{
    // There is nothing to enter in a registry, so registration succeeds at once.
    return S_OK;
}

// Exported structure of two words; nothing in the module uses it.
struct __attribute__((visibility("default"))) l4link_st
{
    LONG first;
    LONG second;
    l4link_st& operator=(const l4link_st& other);
};

// Defined outside the struct, so that the library really contains the exported symbol.
l4link_st& l4link_st::operator=(const l4link_st& other)
{
    first = other.first;
    second = other.second;
    return *this;
}
