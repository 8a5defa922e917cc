// HbHost: looks the host's calls up by name in the process that loaded the module.
#include <Hostbridge/host/HostApi.h>

#include <dlfcn.h>

namespace
{

std::vector<std::pair<std::string, bool>>& BoundHostNames()
{
    static std::vector<std::pair<std::string, bool>> names;
    return names;
}

template <typename Fn> void BindHostCall(Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
    BoundHostNames().emplace_back(name, slot != nullptr);
}

HbHostApi LoadHostApi()
{
    HbHostApi api;
    BindHostCall(api.LogError, "HSTLogError");
    BindHostCall(api.GetTraceErrorID, "HSTGetTraceErrorID");
    BindHostCall(api.GetObject, "HSTGetObject");
    BindHostCall(api.GetPath, "HSTGetPath");
    BindHostCall(api.GetLongAttribute, "HSTGetLongAttribute");
    BindHostCall(api.GetRelIDs, "HSTGetRelIDs");
    BindHostCall(api.RelIDArrayCreate, "HSTRelIDArrayCreate");
    BindHostCall(api.RelIDArraySize, "HSTRelIDArraySize");
    BindHostCall(api.RelIDArrayGetAt, "HSTRelIDArrayGetAt");
    BindHostCall(api.RelIDArrayAdd, "HSTRelIDArrayAdd");
    BindHostCall(api.RelIDArrayDelete, "HSTRelIDArrayDelete");
    BindHostCall(api.ObjectArrayCreate, "HSTObjectArrayCreate");
    BindHostCall(api.ObjectArrayAdd, "HSTObjectArrayAdd");
    BindHostCall(api.ObjectArraySize, "HSTObjectArraySize");
    BindHostCall(api.ObjectArrayGetAt, "HSTObjectArrayGetAt");
    BindHostCall(api.ObjectArrayDelete, "HSTObjectArrayDelete");
    BindHostCall(api.AddLink, "HSTAddLink");
    BindHostCall(api.RemoveLink, "HSTRemoveLink");
    BindHostCall(api.DeleteObject, "HSTDeleteObject");
    BindHostCall(api.GetLinkFlag, "HSTGetLinkFlag");
    BindHostCall(api.GetCardinality, "HSTGetCardinality");
    BindHostCall(api.NeedDiscSpace, "HSTNeedDiscSpace");
    BindHostCall(api.Notify, "HSTNotify");
    BindHostCall(api.NotifyEx, "HSTNotifyEx");
    BindHostCall(api.GetFilterItemCount, "HSTGetFilterItemCount");
    BindHostCall(api.GetFilterItemType, "HSTGetFilterItemType");
    BindHostCall(api.GetFilterTextItem, "HSTGetFilterTextItem");
    BindHostCall(api.GetFilterNumItem, "HSTGetFilterNumItem");
    BindHostCall(api.DoVerb, "HSTDoVerb");
    // The database library's registration calls, bound by ordinal on the host's platform.
    BindHostCall(api.DbRegisterApp, "HSTDBOrdinal601");
    BindHostCall(api.DbUnregisterApp, "HSTDBOrdinal602");
    BindHostCall(api.GetName, "HSTGetName");
    BindHostCall(api.GetObjectType, "HSTGetObjectType");
    BindHostCall(api.GetStringAttribute, "HSTGetStringAttribute");
    BindHostCall(api.GetByteAttribute, "HSTGetByteAttribute");
    BindHostCall(api.GetShortAttribute, "HSTGetShortAttribute");
    BindHostCall(api.GetLongBinaryAttribute, "HSTGetLongBinaryAttribute");
    BindHostCall(api.SetLongAttribute, "HSTSetLongAttribute");
    BindHostCall(api.SetByteAttribute, "HSTSetByteAttribute");
    BindHostCall(api.GetLinkedObjects, "HSTGetLinkedObjects");
    BindHostCall(api.LogDeviceGetEnum, "LogDeviceGetEnum");
    BindHostCall(api.LogDeviceGetValue, "LogDeviceGetValue");
    BindHostCall(api.LogDeviceSetValue, "LogDeviceSetValue");
    BindHostCall(api.LogNameGetValue, "LogNameGetValue");
    BindHostCall(api.LogNameGetLogDevice, "LogNameGetLogDevice");
    BindHostCall(api.RunDvPCPanal, "RunDvPCPanal");
    BindHostCall(api.CheckObject, "HSTCheckObject");
    BindHostCall(api.CheckLink, "HSTCheckLink");
    BindHostCall(api.GetTypeName, "HSTGetTypeName");
    BindHostCall(api.GetObjectID, "HSTGetObjectID");
    BindHostCall(api.GetEnvID, "HSTGetEnvID");
    BindHostCall(api.SetName, "HSTSetName");
    BindHostCall(api.CreateObject, "HSTCreateObject");
    BindHostCall(api.SetStringAttribute, "HSTSetStringAttribute");
    BindHostCall(api.GetTypeInfos, "HSTGetTypeInfos");
    BindHostCall(api.GetTypeAttribute, "HSTGetTypeAttribute");
    BindHostCall(api.IsAbstract, "HSTIsAbstract");
    BindHostCall(api.IsDerived, "HSTIsDerived");
    BindHostCall(api.GetLinks, "HSTGetLinks");
    BindHostCall(api.GetLinkInfo, "HSTGetLinkInfo");
    BindHostCall(api.GetInverseRelID, "HSTGetInverseRelID");
    BindHostCall(api.IsDeep, "HSTIsDeep");
    BindHostCall(api.ObjectArrayRemoveAt, "HSTObjectArrayRemoveAt");
    BindHostCall(api.ObjectArrayRemoveAll, "HSTObjectArrayRemoveAll");
    BindHostCall(api.RelIDArrayRemoveAt, "HSTRelIDArrayRemoveAt");
    BindHostCall(api.RelIDArrayRemoveAll, "HSTRelIDArrayRemoveAll");
    BindHostCall(api.TypeArrayCreate, "HSTTypeArrayCreate");
    BindHostCall(api.TypeArraySize, "HSTTypeArraySize");
    BindHostCall(api.TypeArrayGetAt, "HSTTypeArrayGetAt");
    BindHostCall(api.TypeArrayAdd, "HSTTypeArrayAdd");
    BindHostCall(api.TypeArrayRemoveAt, "HSTTypeArrayRemoveAt");
    BindHostCall(api.TypeArrayRemoveAll, "HSTTypeArrayRemoveAll");
    BindHostCall(api.TypeArrayDelete, "HSTTypeArrayDelete");
    BindHostCall(api.OpenObjectSet, "HSTOpenObjectSet");
    BindHostCall(api.GetCurrentObjectSet, "HSTGetCurrentObjectSet");
    BindHostCall(api.SetCurrentObjectSet, "HSTSetCurrentObjectSet");
    BindHostCall(api.EnterObjectSet, "HSTEnterObjectSet");
    BindHostCall(api.SaveObjectSet, "HSTSaveObjectSet");
    BindHostCall(api.CloseObjectSet, "HSTCloseObjectSet");
    BindHostCall(api.CopyObjectDuplicate, "HSTCopyObjectDuplicate");
    BindHostCall(api.CopyObjectUpdateLinks, "HSTCopyObjectUpdateLinks");
    BindHostCall(api.CopyObjectDone, "HSTCopyObjectDone");
    BindHostCall(api.GetCopiedObject, "HSTGetCopiedObject");
    BindHostCall(api.MoveObjectDuplicate, "HSTMoveObjectDuplicate");
    BindHostCall(api.MoveObjectUpdateLinks, "HSTMoveObjectUpdateLinks");
    BindHostCall(api.MoveObjectDone, "HSTMoveObjectDone");
    BindHostCall(api.FindObject, "HSTFindObject");
    BindHostCall(api.GetObjectArray, "HSTGetObjectArray");
    BindHostCall(api.CreateFilter, "HSTCreateFilter");
    BindHostCall(api.AddFilterTextItem, "HSTAddFilterTextItem");
    BindHostCall(api.AddFilterNumItem, "HSTAddFilterNumItem");
    BindHostCall(api.DestroyFilter, "HSTDestroyFilter");
    BindHostCall(api.SetErrMode, "HSTSetErrMode");
    BindHostCall(api.GetTraceServiceNumber, "HSTGetTraceServiceNumber");
    BindHostCall(api.GetActiveTraceBuffer, "HSTGetActiveTraceBuffer");
    BindHostCall(api.GetLastTraceEntry, "HSTGetLastTraceEntry");
    BindHostCall(api.FlushDelayedError, "HSTFlushDelayedError");
    BindHostCall(api.HwGetLocation, "HSTHwGetLocation");
    BindHostCall(api.DbCreateTable, "HSTDBOrdinal606");
    BindHostCall(api.DbOpenTable, "HSTDBOrdinal607");
    BindHostCall(api.DbCloseTable, "HSTDBOrdinal608");
    BindHostCall(api.DbRemoveTable, "HSTDBOrdinal611");
    BindHostCall(api.DbFindField, "HSTDBOrdinal28");
    BindHostCall(api.DbStartQuery, "HSTDBOrdinal624");
    BindHostCall(api.DbNextMatch, "HSTDBOrdinal626");
    BindHostCall(api.DbFreeQuery, "HSTDBOrdinal630");
    BindHostCall(api.DbReadNumber, "HSTDBOrdinal140");
    BindHostCall(api.DbWriteNumber, "HSTDBOrdinal130");
    BindHostCall(api.DbRecordNumber, "HSTDBOrdinal67");
    BindHostCall(api.DbGoTo, "HSTDBOrdinal36");
    BindHostCall(api.DbStartAppend, "HSTDBOrdinal15");
    BindHostCall(api.DbBlankRecord, "HSTDBOrdinal16");
    BindHostCall(api.DbAppend, "HSTDBOrdinal12");
    BindHostCall(api.DbDeleteRecord, "HSTDBOrdinal25");
    BindHostCall(api.DbRecallRecord, "HSTDBOrdinal65");
    BindHostCall(api.DbPack, "HSTDBOrdinal59");
    BindHostCall(api.DbEngineFree, "HSTDBOrdinal604");
    BindHostCall(api.DbEngineTake, "HSTDBOrdinal603");
    BindHostCall(api.DbEngineRelease, "HSTDBOrdinal605");
    BindHostCall(api.DbOpenByPath, "HSTDBOrdinal54");
    BindHostCall(api.DbCloseByPath, "HSTDBOrdinal21");
    return api;
}

} // namespace

void HbTrimObjectArray(HSTARRAY array, LONG size)
{
    const HbHostApi& host = HbHost();
    if (array == nullptr || host.ObjectArraySize == nullptr || host.ObjectArrayRemoveAt == nullptr)
        return;
    for (LONG count = host.ObjectArraySize(array); count > size; --count)
        host.ObjectArrayRemoveAt(array, count - 1);
}

void HbTrimRelIdArray(HSTARRAY array, LONG size)
{
    const HbHostApi& host = HbHost();
    if (array == nullptr || host.RelIDArraySize == nullptr || host.RelIDArrayRemoveAt == nullptr)
        return;
    for (LONG count = host.RelIDArraySize(array); count > size; --count)
        host.RelIDArrayRemoveAt(array, count - 1);
}

const HbHostApi& HbHost()
{
    static const HbHostApi api = LoadHostApi();
    return api;
}

std::vector<std::pair<std::string, bool>> HbHostCallNames()
{
    HbHost();
    return BoundHostNames();
}

LONG HbHostLongAttribute(HSTOBJ object, LONG id, LONG* value)
{
    if (HbHost().GetLongAttribute == nullptr || object == nullptr)
        return -1;
    return HbHost().GetLongAttribute(object, id, value);
}

HSTOBJ HbHostObject(LONG type, LONG id)
{
    if (HbHost().GetObject == nullptr)
        return nullptr;
    return HbHost().GetObject(type, id, 0, 0, 0, 0);
}

std::string HbHostPath(HSTOBJ object)
{
    if (HbHost().GetPath == nullptr || object == nullptr)
        return std::string();
    BSTR path = nullptr;
    const LONG result = HbHost().GetPath(object, &path);
    std::string text = result < 0 ? std::string() : ZelBytesFromBstr(path, CP_ACP);
    SysFreeString(path);
    return text;
}

namespace
{

bool HostString(LONG (*call)(HSTOBJ, BSTR*), HSTOBJ object, std::string& text)
{
    if (call == nullptr || object == nullptr)
        return false;
    BSTR value = nullptr;
    const bool good = call(object, &value) >= 0;
    if (good)
        text = ZelBytesFromBstr(value, CP_ACP);
    SysFreeString(value);
    return good;
}

} // namespace

bool HbHostName(HSTOBJ object, std::string& name)
{
    return HostString(HbHost().GetName, object, name);
}

bool HbHostText(HSTOBJ object, LONG id, std::string& text)
{
    if (HbHost().GetStringAttribute == nullptr || object == nullptr)
        return false;
    BSTR value = nullptr;
    const bool good = HbHost().GetStringAttribute(object, id, &value) >= 0;
    if (good)
        text = ZelBytesFromBstr(value, CP_ACP);
    SysFreeString(value);
    return good;
}

bool HbHostLinked(HSTOBJ source, LONG relation, LONG type, std::vector<HSTOBJ>& objects)
{
    const HbHostApi& host = HbHost();
    if (host.GetLinkedObjects == nullptr || host.ObjectArrayCreate == nullptr || source == nullptr)
        return false;
    HSTARRAY array = host.ObjectArrayCreate();
    if (array == nullptr)
        return false;
    const bool good = host.GetLinkedObjects(source, relation, type, array) >= 0;
    if (good)
    {
        const LONG count = host.ObjectArraySize(array);
        for (LONG i = 0; i < count; ++i)
            objects.push_back(host.ObjectArrayGetAt(array, i));
    }
    host.ObjectArrayDelete(array);
    return good;
}
