// HostApi: the calls of the host engineering tool's libraries that the module uses, and the
// host object handle they pass. The host binds nothing into the module: the module looks
// every call up by name in the host's process when it first needs it.
#pragma once

#include <com/Bstr.h>
#include <win/CodePage.h>
#include <win/WinTypes.h>

#include <string>
#include <utility>
#include <vector>

// The record behind a host object handle: the host identity (object type, object id, unit
// type, unit id, environment type, environment id), a word that is 0 and the entry that owns
// the record. The handle is the address of the identity.
struct HbIdentity
{
    LONG objType = 0;
    LONG objId = 0;
    LONG unitType = 0;
    LONG unitId = 0;
    LONG envType = 0;
    LONG envId = 0;
    LONG reserved = 0;
    void* owner = nullptr;
};
using HSTOBJ = HbIdentity*;
// Object arrays and relation-id arrays are the host's opaque handles.
using HSTARRAY = void*;
using HSTFILTER = void*;
// An object set of the host (one open view of its database).
using HSTOBJSET = void*;
// Where the hardware library places a module: its rack and slot, its sub-slot (0: none) and
// the number of the distributed system it sits in (0: the central one).
struct HbHwLocation
{
    LONG rack = 0;
    LONG slot = 0;
    LONG subslot = 0;
    LONG system = 0;
};

// The host calls as C functions, with the names the host exports them under. Host strings
// are BSTRs given by address: the module replaces the text the address holds.
extern "C"
{
    using HbLogErrorFn = LONG (*)(const char* catalogue, LONG number, LONG helpId, LONG mode,
                                  const char* const* inserts, LONG insertCount);
    using HbGetTraceErrorIdFn = LONG (*)(LONG service);
    using HbGetObjectFn = HSTOBJ (*)(LONG type, LONG id, LONG unitType, LONG unitId, LONG envType, LONG envId);
    using HbGetPathFn = LONG (*)(HSTOBJ object, BSTR* path);
    using HbGetLongAttributeFn = LONG (*)(HSTOBJ object, LONG id, LONG* value);
    using HbGetRelIdsFn = LONG (*)(LONG sourceType, HSTARRAY relIds, LONG mode, LONG targetType);
    using HbArrayCreateFn = HSTARRAY (*)();
    using HbArraySizeFn = LONG (*)(HSTARRAY array);
    using HbArrayDeleteFn = void (*)(HSTARRAY array);
    using HbRelIdArrayGetAtFn = LONG (*)(HSTARRAY array, LONG index);
    using HbRelIdArrayAddFn = LONG (*)(HSTARRAY array, LONG relation);
    using HbObjectArrayAddFn = LONG (*)(HSTARRAY array, HSTOBJ object);
    using HbObjectArrayGetAtFn = HSTOBJ (*)(HSTARRAY array, LONG index);
    using HbLinkFn = LONG (*)(HSTOBJ source, LONG relation, HSTOBJ target);
    using HbDeleteObjectFn = LONG (*)(HSTOBJ object);
    using HbGetLinkFlagFn = LONG (*)(LONG sourceType, LONG relation, LONG targetType);
    using HbGetCardinalityFn = LONG (*)(LONG sourceType, LONG relation);
    using HbNeedDiscSpaceFn = LONG (*)(LONG bytes, LONG containerId, LONG containerType);
    using HbNotifyFn = LONG (*)(HSTOBJ object, LONG code);
    using HbNotifyExFn = LONG (*)(HSTOBJ object, HSTOBJ second, LONG code);
    using HbFilterItemCountFn = LONG (*)(HSTFILTER filter);
    using HbFilterItemTypeFn = LONG (*)(HSTFILTER filter, LONG index, LONG* kind, LONG* attribute, LONG* comparison);
    using HbFilterTextItemFn = LONG (*)(HSTFILTER filter, LONG index, BSTR* text);
    using HbFilterNumItemFn = LONG (*)(HSTFILTER filter, LONG index, LONG* value);
    using HbDoVerbFn = LONG (*)(HSTOBJ object, const char* verb, LONG word3, LONG word4, LONG word5,
                                const char* parameter, LONG flags);
    using HbRegisterAppFn = LONG (*)();
    using HbGetNameFn = LONG (*)(HSTOBJ object, BSTR* name);
    using HbGetObjectTypeFn = LONG (*)(HSTOBJ object);
    using HbGetStringAttributeFn = LONG (*)(HSTOBJ object, LONG id, BSTR* value);
    using HbGetByteAttributeFn = LONG (*)(HSTOBJ object, LONG id, BYTE* value);
    using HbGetShortAttributeFn = LONG (*)(HSTOBJ object, LONG id, SHORT* value);
    using HbGetLongBinaryAttributeFn = LONG (*)(HSTOBJ object, LONG id, void* buffer, LONG size);
    using HbSetLongAttributeFn = LONG (*)(HSTOBJ object, LONG id, LONG value);
    using HbSetByteAttributeFn = LONG (*)(HSTOBJ object, LONG id, BYTE value);
    using HbGetLinkedObjectsFn = LONG (*)(HSTOBJ source, LONG relation, LONG type, HSTARRAY objects);
    // The interface-setting tool's calls (texts in buffers of the given size).
    using HbLogDeviceGetEnumFn = LONG (*)(LONG reserved, LONG index, char* name, DWORD* size);
    using HbLogDeviceGetValueFn = LONG (*)(const char* device, const char* key, char* text, DWORD* size);
    using HbLogDeviceSetValueFn = LONG (*)(const char* device, const char* key, const char* value);
    using HbGetTypeNameFn = LONG (*)(LONG type, BSTR* name);
    using HbCheckObjectFn = LONG (*)(LONG argument, HSTOBJ object);
    using HbCheckLinkFn = LONG (*)(LONG mode, const HbIdentity* source, LONG targetType, LONG targetId,
                                   LONG targetUnitType, LONG targetUnitId, LONG relation);
    using HbLogNameGetValueFn = LONG (*)(const char* accessPoint, const char* key, char* text, DWORD* size);
    using HbLogNameGetLogDeviceFn = LONG (*)(const char* accessPoint, char* text, DWORD* size);
    // Opens the interface-setting tool's panel for the access point.
    using HbRunDvPcPanelFn = LONG (*)(const char* accessPoint, LONG reserved, LONG show);
    // Object identity, naming and creation.
    using HbGetObjectWordFn = LONG (*)(HSTOBJ object);
    using HbSetNameFn = LONG (*)(HSTOBJ object, BSTR name);
    using HbCreateObjectFn = HSTOBJ (*)(LONG type, HSTOBJ container);
    using HbSetStringAttributeFn = LONG (*)(HSTOBJ object, LONG id, BSTR value);
    // Types: the types a manager serves, a type's named texts, abstract and derived types.
    using HbGetTypeInfosFn = LONG (*)(LONG type, HSTARRAY types);
    using HbGetTypeAttributeFn = LONG (*)(LONG type, const char* name, BSTR* text);
    using HbIsAbstractFn = LONG (*)(LONG type);
    using HbIsDerivedFn = LONG (*)(LONG type, LONG baseType);
    // Link queries.
    using HbGetLinksFn = LONG (*)(HSTOBJ source, HSTARRAY relIds, HSTOBJ target);
    using HbGetLinkInfoFn = LONG (*)(HSTOBJ source, LONG relation, HSTOBJ target, LONG* flag);
    using HbRelationQueryFn = LONG (*)(LONG type, LONG relation);
    // Array entries removed by position or all at once; type arrays hold type numbers.
    using HbArrayRemoveAtFn = LONG (*)(HSTARRAY array, LONG index);
    using HbArrayRemoveAllFn = LONG (*)(HSTARRAY array);
    using HbTypeArrayGetAtFn = LONG (*)(HSTARRAY array, LONG index);
    using HbTypeArrayAddFn = LONG (*)(HSTARRAY array, LONG type);
    // Object sets.
    using HbOpenObjectSetFn = HSTOBJSET (*)(LONG mode);
    using HbGetCurrentObjectSetFn = HSTOBJSET (*)();
    using HbSetCurrentObjectSetFn = LONG (*)(HSTOBJSET set);
    using HbEnterObjectSetFn = HSTOBJ (*)(HSTOBJ object);
    using HbSaveObjectSetFn = LONG (*)(LONG mode);
    using HbCloseObjectSetFn = LONG (*)(HSTOBJSET set);
    // The host's copy and move of other managers' objects, and its search.
    using HbCopyObjectDuplicateFn = HSTOBJ (*)(HSTOBJ object, LONG replace, HSTOBJ destination);
    using HbMoveObjectDuplicateFn = HSTOBJ (*)(HSTOBJ object, LONG* mode, HSTOBJ destination);
    using HbObjectStepFn = LONG (*)(HSTOBJ object);
    using HbGetCopiedObjectFn = HSTOBJ (*)(HSTOBJ object);
    using HbFindObjectFn = HSTOBJ (*)(HSTOBJ container, LONG type, HSTFILTER filter);
    // Every object of the type (or of a type derived from it) in the object's environment that
    // matches the filter (null: all) is added to the array; negative on failure.
    using HbGetObjectArrayFn = LONG (*)(LONG type, HSTOBJ inEnvironment, HSTFILTER filter, LONG reserved,
                                        HSTARRAY objects);
    using HbCreateFilterFn = HSTFILTER (*)();
    using HbAddFilterTextItemFn = LONG (*)(HSTFILTER filter, LONG attribute, LONG comparison, const char* text);
    using HbAddFilterNumItemFn = LONG (*)(HSTFILTER filter, LONG attribute, LONG comparison, LONG value);
    using HbDestroyFilterFn = void (*)(HSTFILTER filter);
    // Error mode and the host's trace of errors.
    using HbSetErrModeFn = LONG (*)(LONG reserved, LONG scope, LONG mode);
    using HbGetTraceServiceNumberFn = LONG (*)(LONG entry);
    using HbGetActiveTraceBufferFn = void* (*)();
    using HbGetLastTraceEntryFn = LONG (*)(void* buffer, LONG* service, LONG* errorId);
    using HbFlushDelayedErrorFn = LONG (*)();
    // The database library's table calls (bound by ordinal on the host's platform). A field of a
    // table to create: name, type letter, width and decimals; a list ends with an empty name.
    struct HbDbField
    {
        const char* name;
        char type;
        LONG width;
        LONG decimals;
    };
    using HSTDBTABLE = void*;
    using HSTDBFIELD = void*;
    using HSTDBQUERY = void*;
    using HbDbCreateTableFn = LONG (*)(const char* directory, const char* name, const HbDbField* fields, LONG reserved,
                                       HSTDBTABLE* table);
    using HbDbOpenTableFn = LONG (*)(const char* directory, const char* name, HSTDBTABLE* table);
    using HbDbTableFn = LONG (*)(HSTDBTABLE table);
    using HbDbRemoveTableFn = LONG (*)(const char* directory, const char* name);
    using HbDbFindFieldFn = HSTDBFIELD (*)(HSTDBTABLE table, const char* name);
    using HbDbStartQueryFn = LONG (*)(HSTDBTABLE table, const char* filter, LONG reserved, HSTDBQUERY* query);
    using HbDbNextMatchFn = LONG (*)(HSTDBQUERY query, LONG step);
    using HbDbFreeQueryFn = void (*)(HSTDBQUERY query);
    using HbDbReadNumberFn = LONG (*)(HSTDBFIELD field);
    using HbDbWriteNumberFn = LONG (*)(HSTDBFIELD field, LONG value);
    using HbDbGoToFn = LONG (*)(HSTDBTABLE table, LONG record);
    using HbDbStartAppendFn = LONG (*)(void* caller, HSTDBTABLE table, LONG reserved);
    // Exclusive use of the database engine: the context whose exclusive-open flag the caller sets.
    struct HbDbEngineContext
    {
        LONG exclusiveOpen = 0;
    };
    using HbDbEngineTestFn = LONG (*)();
    using HbDbEngineTakeFn = LONG (*)(HbDbEngineContext** context);
    using HbDbEngineReleaseFn = LONG (*)(HbDbEngineContext* context);
    using HbDbOpenByPathFn = HSTDBTABLE (*)(HbDbEngineContext* context, const char* path);
    // The hardware library.
    using HbHwGetLocationFn = LONG (*)(HSTOBJ module, HbHwLocation* location);
}

// The host's calls, each null when the host does not export it. A call through a missing
// entry fails the way the host's call would (negative or null).
struct HbHostApi
{
    HbLogErrorFn LogError = nullptr;
    HbGetTraceErrorIdFn GetTraceErrorID = nullptr;
    HbGetObjectFn GetObject = nullptr;
    HbGetPathFn GetPath = nullptr;
    HbGetLongAttributeFn GetLongAttribute = nullptr;
    HbGetRelIdsFn GetRelIDs = nullptr;
    HbArrayCreateFn RelIDArrayCreate = nullptr;
    HbArraySizeFn RelIDArraySize = nullptr;
    HbRelIdArrayGetAtFn RelIDArrayGetAt = nullptr;
    HbRelIdArrayAddFn RelIDArrayAdd = nullptr;
    HbArrayDeleteFn RelIDArrayDelete = nullptr;
    HbArrayCreateFn ObjectArrayCreate = nullptr;
    HbObjectArrayAddFn ObjectArrayAdd = nullptr;
    HbArraySizeFn ObjectArraySize = nullptr;
    HbObjectArrayGetAtFn ObjectArrayGetAt = nullptr;
    HbArrayDeleteFn ObjectArrayDelete = nullptr;
    HbLinkFn AddLink = nullptr;
    HbLinkFn RemoveLink = nullptr;
    HbDeleteObjectFn DeleteObject = nullptr;
    HbGetLinkFlagFn GetLinkFlag = nullptr;
    HbGetCardinalityFn GetCardinality = nullptr;
    HbNeedDiscSpaceFn NeedDiscSpace = nullptr;
    HbNotifyFn Notify = nullptr;
    HbNotifyExFn NotifyEx = nullptr;
    HbFilterItemCountFn GetFilterItemCount = nullptr;
    HbFilterItemTypeFn GetFilterItemType = nullptr;
    HbFilterTextItemFn GetFilterTextItem = nullptr;
    HbFilterNumItemFn GetFilterNumItem = nullptr;
    HbDoVerbFn DoVerb = nullptr;
    HbRegisterAppFn DbRegisterApp = nullptr;   // Hostdb ordinal 601
    HbRegisterAppFn DbUnregisterApp = nullptr; // Hostdb ordinal 602
    HbGetNameFn GetName = nullptr;
    HbGetObjectTypeFn GetObjectType = nullptr;
    HbGetStringAttributeFn GetStringAttribute = nullptr;
    HbGetByteAttributeFn GetByteAttribute = nullptr;
    HbGetShortAttributeFn GetShortAttribute = nullptr;
    HbGetLongBinaryAttributeFn GetLongBinaryAttribute = nullptr;
    HbSetLongAttributeFn SetLongAttribute = nullptr;
    HbSetByteAttributeFn SetByteAttribute = nullptr;
    HbGetLinkedObjectsFn GetLinkedObjects = nullptr;
    HbLogDeviceGetEnumFn LogDeviceGetEnum = nullptr;
    HbLogDeviceGetValueFn LogDeviceGetValue = nullptr;
    HbLogDeviceSetValueFn LogDeviceSetValue = nullptr;
    HbLogNameGetValueFn LogNameGetValue = nullptr;
    HbLogNameGetLogDeviceFn LogNameGetLogDevice = nullptr;
    HbRunDvPcPanelFn RunDvPCPanal = nullptr;
    HbCheckObjectFn CheckObject = nullptr;
    HbGetTypeNameFn GetTypeName = nullptr;
    HbCheckLinkFn CheckLink = nullptr;
    HbGetObjectWordFn GetObjectID = nullptr;
    HbGetObjectWordFn GetEnvID = nullptr;
    HbSetNameFn SetName = nullptr;
    HbCreateObjectFn CreateObject = nullptr;
    HbSetStringAttributeFn SetStringAttribute = nullptr;
    HbGetTypeInfosFn GetTypeInfos = nullptr;
    HbGetTypeAttributeFn GetTypeAttribute = nullptr;
    HbIsAbstractFn IsAbstract = nullptr;
    HbIsDerivedFn IsDerived = nullptr;
    HbGetLinksFn GetLinks = nullptr;
    HbGetLinkInfoFn GetLinkInfo = nullptr;
    HbRelationQueryFn GetInverseRelID = nullptr;
    HbRelationQueryFn IsDeep = nullptr;
    HbArrayRemoveAtFn ObjectArrayRemoveAt = nullptr;
    HbArrayRemoveAllFn ObjectArrayRemoveAll = nullptr;
    HbArrayRemoveAtFn RelIDArrayRemoveAt = nullptr;
    HbArrayRemoveAllFn RelIDArrayRemoveAll = nullptr;
    HbArrayCreateFn TypeArrayCreate = nullptr;
    HbArraySizeFn TypeArraySize = nullptr;
    HbTypeArrayGetAtFn TypeArrayGetAt = nullptr;
    HbTypeArrayAddFn TypeArrayAdd = nullptr;
    HbArrayRemoveAtFn TypeArrayRemoveAt = nullptr;
    HbArrayRemoveAllFn TypeArrayRemoveAll = nullptr;
    HbArrayDeleteFn TypeArrayDelete = nullptr;
    HbOpenObjectSetFn OpenObjectSet = nullptr;
    HbGetCurrentObjectSetFn GetCurrentObjectSet = nullptr;
    HbSetCurrentObjectSetFn SetCurrentObjectSet = nullptr;
    HbEnterObjectSetFn EnterObjectSet = nullptr;
    HbSaveObjectSetFn SaveObjectSet = nullptr;
    HbCloseObjectSetFn CloseObjectSet = nullptr;
    HbCopyObjectDuplicateFn CopyObjectDuplicate = nullptr;
    HbObjectStepFn CopyObjectUpdateLinks = nullptr;
    HbObjectStepFn CopyObjectDone = nullptr;
    HbGetCopiedObjectFn GetCopiedObject = nullptr;
    HbMoveObjectDuplicateFn MoveObjectDuplicate = nullptr;
    HbObjectStepFn MoveObjectUpdateLinks = nullptr;
    HbObjectStepFn MoveObjectDone = nullptr;
    HbFindObjectFn FindObject = nullptr;
    HbGetObjectArrayFn GetObjectArray = nullptr;
    HbCreateFilterFn CreateFilter = nullptr;
    HbAddFilterTextItemFn AddFilterTextItem = nullptr;
    HbAddFilterNumItemFn AddFilterNumItem = nullptr;
    HbDestroyFilterFn DestroyFilter = nullptr;
    HbSetErrModeFn SetErrMode = nullptr;
    HbGetTraceServiceNumberFn GetTraceServiceNumber = nullptr;
    HbGetActiveTraceBufferFn GetActiveTraceBuffer = nullptr;
    HbGetLastTraceEntryFn GetLastTraceEntry = nullptr;
    HbFlushDelayedErrorFn FlushDelayedError = nullptr;
    HbHwGetLocationFn HwGetLocation = nullptr;
    // The database library's link-table calls, by ordinal.
    HbDbCreateTableFn DbCreateTable = nullptr;     // 606
    HbDbOpenTableFn DbOpenTable = nullptr;         // 607
    HbDbTableFn DbCloseTable = nullptr;            // 608
    HbDbRemoveTableFn DbRemoveTable = nullptr;     // 611
    HbDbFindFieldFn DbFindField = nullptr;         // 28
    HbDbStartQueryFn DbStartQuery = nullptr;       // 624
    HbDbNextMatchFn DbNextMatch = nullptr;         // 626
    HbDbFreeQueryFn DbFreeQuery = nullptr;         // 630
    HbDbReadNumberFn DbReadNumber = nullptr;       // 140
    HbDbWriteNumberFn DbWriteNumber = nullptr;     // 130
    HbDbTableFn DbRecordNumber = nullptr;          // 67
    HbDbGoToFn DbGoTo = nullptr;                   // 36
    HbDbStartAppendFn DbStartAppend = nullptr;     // 15
    HbDbTableFn DbBlankRecord = nullptr;           // 16
    HbDbTableFn DbAppend = nullptr;                // 12
    HbDbTableFn DbDeleteRecord = nullptr;          // 25
    HbDbTableFn DbRecallRecord = nullptr;          // 65
    HbDbTableFn DbPack = nullptr;                  // 59
    HbDbEngineTestFn DbEngineFree = nullptr;       // 604
    HbDbEngineTakeFn DbEngineTake = nullptr;       // 603
    HbDbEngineReleaseFn DbEngineRelease = nullptr; // 605
    HbDbOpenByPathFn DbOpenByPath = nullptr;       // 54
    HbDbTableFn DbCloseByPath = nullptr;           // 21
};

// The host's calls, looked up in the process on first use.
const HbHostApi& HbHost();
// The names the module looks the host's calls up by, with whether the host exports each.
std::vector<std::pair<std::string, bool>> HbHostCallNames();

// Takes out again what a query appended to a host array beyond the first size entries (a query
// that ran out of memory leaves the caller's array as it found it).
void HbTrimObjectArray(HSTARRAY array, LONG size);
void HbTrimRelIdArray(HSTARRAY array, LONG size);

// Convenience wrappers that tolerate a missing host call.
LONG HbHostLongAttribute(HSTOBJ object, LONG id, LONG* value);
HSTOBJ HbHostObject(LONG type, LONG id);
std::string HbHostPath(HSTOBJ object);
// A host object's name or text attribute; false when the host cannot give it.
bool HbHostName(HSTOBJ object, std::string& name);
bool HbHostText(HSTOBJ object, LONG id, std::string& text);
// The objects linked from the source by the relation (type 0: any); false when the query fails.
bool HbHostLinked(HSTOBJ source, LONG relation, LONG type, std::vector<HSTOBJ>& objects);
