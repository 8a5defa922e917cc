// FakeHost: the stand-in host's calls and state.
#include "hostfake/FakeHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#define HST_EXPORT extern "C" __attribute__((visibility("default")))

namespace hostfake {

FakeHost& FakeHost::Instance()
{
    static FakeHost host;
    return host;
}

void FakeHost::Reset()
{
    errors.clear();
    links.clear();
    notices.clear();
    traceErrorOverride = -1;
    deleteObject = nullptr;
    doVerb = nullptr;
    checkObject = nullptr;
    checkedLinks.clear();
    typeNames.clear();
    containers.clear();
    moduleObjects.clear();
    folders.clear();
    longAttributes.clear();
    names.clear();
    textAttributes.clear();
    byteAttributes.clear();
    shortAttributes.clear();
    binaryAttributes.clear();
    logDevices.clear();
    relations.clear();
    linkFlags.clear();
    cardinalities.clear();
    arrays.clear();
}

HSTOBJ FakeHost::AddContainer(LONG type, LONG id, const std::string& folder, LONG version)
{
    auto identity = std::make_unique<HbIdentity>();
    identity->objType = type;
    identity->objId = id;
    HSTOBJ handle = identity.get();
    containers[{type, id}] = std::move(identity);
    folders[handle] = folder;
    longAttributes[{handle, 0x1008}] = version;
    return handle;
}

HSTOBJ FakeHost::AddObject(LONG type, LONG id, const std::string& name)
{
    auto identity = std::make_unique<HbIdentity>();
    identity->objType = type;
    identity->objId = id;
    HSTOBJ handle = identity.get();
    containers[{type, id}] = std::move(identity);
    names[handle] = name;
    return handle;
}

void FakeHost::SetLongAttribute(HSTOBJ object, LONG id, LONG value)
{
    longAttributes[{object, id}] = value;
}

void FakeHost::AllowRelation(LONG sourceType, LONG targetType, LONG relation)
{
    relations[{sourceType, targetType}].push_back(relation);
}

void FakeHost::SetLinkFlag(LONG sourceType, LONG relation, LONG targetType, LONG flag)
{
    linkFlags[{sourceType, relation, targetType}] = flag;
}

void FakeHost::SetCardinality(LONG sourceType, LONG relation, LONG cardinality)
{
    cardinalities[{sourceType, relation}] = cardinality;
}

void FakeHost::RememberObject(HSTOBJ object)
{
    if (object != nullptr)
        moduleObjects[{object->objType, object->objId}] = object;
}

HSTOBJ FakeHost::Object(LONG type, LONG id) const
{
    if (const auto found = containers.find({type, id}); found != containers.end())
        return found->second.get();
    if (const auto found = moduleObjects.find({type, id}); found != moduleObjects.end())
        return found->second;
    return nullptr;
}

std::vector<LONG> FakeHost::ErrorNumbers() const
{
    std::vector<LONG> numbers;
    for (const LoggedError& error : errors)
        numbers.push_back(error.number);
    return numbers;
}

ModuleLoader::ModuleLoader()
{
    Dl_info info{};
    std::string folder = ".";
    if (dladdr(reinterpret_cast<void*>(&FakeHost::Instance), &info) != 0 && info.dli_fname != nullptr)
        folder = std::filesystem::absolute(info.dli_fname).parent_path().string();
    m_handle = dlopen((folder + "/libHostbridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
}

ModuleLoader::~ModuleLoader()
{
    if (m_handle != nullptr)
        dlclose(m_handle);
}

void* ModuleLoader::Symbol(const char* name) const
{
    return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

} // namespace hostfake

using hostfake::FakeArray;
using hostfake::FakeFilter;
using hostfake::FakeHost;

HST_EXPORT LONG HSTLogError(const char* catalogue, LONG number, LONG helpId, LONG mode,
                            const char* const* inserts, LONG insertCount)
{
    hostfake::LoggedError error;
    error.catalogue = catalogue != nullptr ? catalogue : "";
    error.number = number;
    error.helpId = helpId;
    error.mode = mode;
    for (LONG i = 0; i < insertCount; ++i)
        error.inserts.emplace_back(inserts[i] != nullptr ? inserts[i] : "");
    FakeHost::Instance().errors.push_back(error);
    return 0;
}

HST_EXPORT LONG HSTGetTraceErrorID(LONG)
{
    const FakeHost& host = FakeHost::Instance();
    if (host.traceErrorOverride >= 0)
        return host.traceErrorOverride;
    return host.errors.empty() ? 0 : host.errors.back().number;
}

HST_EXPORT HSTOBJ HSTGetObject(LONG type, LONG id, LONG, LONG, LONG, LONG)
{
    return FakeHost::Instance().Object(type, id);
}

HST_EXPORT LONG HSTGetPath(HSTOBJ object, BSTR* path)
{
    const auto& folders = FakeHost::Instance().folders;
    const auto found = folders.find(object);
    if (found == folders.end())
        return -1;
    SysFreeString(*path);
    *path = ZelBstrFromBytes(found->second, CP_ACP);
    return 0;
}

HST_EXPORT LONG HSTGetLongAttribute(HSTOBJ object, LONG id, LONG* value)
{
    const auto& attributes = FakeHost::Instance().longAttributes;
    const auto found = attributes.find({object, id});
    if (found == attributes.end())
        return -1;
    *value = found->second;
    return 0;
}

HST_EXPORT HSTARRAY HSTRelIDArrayCreate()
{
    FakeHost::Instance().arrays.push_back(std::make_unique<FakeArray>());
    return FakeHost::Instance().arrays.back().get();
}

HST_EXPORT LONG HSTRelIDArraySize(HSTARRAY array)
{
    return static_cast<LONG>(static_cast<FakeArray*>(array)->ids.size());
}

HST_EXPORT LONG HSTRelIDArrayGetAt(HSTARRAY array, LONG index)
{
    return static_cast<FakeArray*>(array)->ids.at(static_cast<size_t>(index));
}

HST_EXPORT LONG HSTRelIDArrayAdd(HSTARRAY array, LONG relation)
{
    static_cast<FakeArray*>(array)->ids.push_back(relation);
    return 0;
}

HST_EXPORT void HSTRelIDArrayDelete(HSTARRAY array)
{
    auto& arrays = FakeHost::Instance().arrays;
    arrays.erase(std::remove_if(arrays.begin(), arrays.end(),
                                [array](const auto& each) { return each.get() == array; }),
                 arrays.end());
}

HST_EXPORT HSTARRAY HSTObjectArrayCreate()
{
    return HSTRelIDArrayCreate();
}

HST_EXPORT LONG HSTObjectArrayAdd(HSTARRAY array, HSTOBJ object)
{
    static_cast<FakeArray*>(array)->objects.push_back(object);
    return 0;
}

HST_EXPORT LONG HSTObjectArraySize(HSTARRAY array)
{
    return static_cast<LONG>(static_cast<FakeArray*>(array)->objects.size());
}

HST_EXPORT HSTOBJ HSTObjectArrayGetAt(HSTARRAY array, LONG index)
{
    return static_cast<FakeArray*>(array)->objects.at(static_cast<size_t>(index));
}

HST_EXPORT void HSTObjectArrayDelete(HSTARRAY array)
{
    HSTRelIDArrayDelete(array);
}

HST_EXPORT LONG HSTGetRelIDs(LONG sourceType, HSTARRAY relIds, LONG, LONG targetType)
{
    const auto& relations = FakeHost::Instance().relations;
    const auto found = relations.find({sourceType, targetType});
    if (found != relations.end())
    {
        for (LONG relation : found->second)
            HSTRelIDArrayAdd(relIds, relation);
    }
    return 0;
}

HST_EXPORT LONG HSTAddLink(HSTOBJ source, LONG relation, HSTOBJ target)
{
    FakeHost::Instance().links.emplace_back(source, relation, target);
    FakeHost::Instance().RememberObject(target);
    return 1;
}

HST_EXPORT LONG HSTRemoveLink(HSTOBJ source, LONG relation, HSTOBJ target)
{
    auto& links = FakeHost::Instance().links;
    const auto it = std::find(links.begin(), links.end(), std::make_tuple(source, relation, target));
    if (it == links.end())
        return 0;
    links.erase(it);
    return 1;
}

HST_EXPORT LONG HSTDeleteObject(HSTOBJ object)
{
    if (FakeHost::Instance().deleteObject)
        return FakeHost::Instance().deleteObject(object);
    return -1;
}

HST_EXPORT LONG HSTGetLinkFlag(LONG sourceType, LONG relation, LONG targetType)
{
    const auto& flags = FakeHost::Instance().linkFlags;
    const auto found = flags.find({sourceType, relation, targetType});
    return found == flags.end() ? 0 : found->second;
}

HST_EXPORT LONG HSTGetCardinality(LONG sourceType, LONG relation)
{
    const auto& cardinalities = FakeHost::Instance().cardinalities;
    const auto found = cardinalities.find({sourceType, relation});
    return found == cardinalities.end() ? 0 : found->second;
}

HST_EXPORT LONG HSTNeedDiscSpace(LONG, LONG, LONG)
{
    return 0;
}

HST_EXPORT LONG HSTNotify(HSTOBJ object, LONG code)
{
    FakeHost::Instance().notices.emplace_back(object, code);
    return 0;
}

HST_EXPORT LONG HSTNotifyEx(HSTOBJ object, HSTOBJ, LONG code)
{
    return HSTNotify(object, code);
}

HST_EXPORT LONG HSTGetFilterItemCount(HSTFILTER filter)
{
    return static_cast<LONG>(static_cast<FakeFilter*>(filter)->items.size());
}

HST_EXPORT LONG HSTGetFilterItemType(HSTFILTER filter, LONG index, LONG* kind, LONG* attribute,
                                     LONG* comparison)
{
    const auto& items = static_cast<FakeFilter*>(filter)->items;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return -1;
    *kind = items[static_cast<size_t>(index)].kind;
    *attribute = items[static_cast<size_t>(index)].attribute;
    *comparison = items[static_cast<size_t>(index)].comparison;
    return 0;
}

HST_EXPORT LONG HSTGetFilterTextItem(HSTFILTER filter, LONG index, BSTR* text)
{
    const auto& items = static_cast<FakeFilter*>(filter)->items;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return -1;
    *text = ZelBstrFromBytes(items[static_cast<size_t>(index)].text, CP_ACP);
    return 0;
}

HST_EXPORT LONG HSTGetFilterNumItem(HSTFILTER filter, LONG index, LONG* value)
{
    const auto& items = static_cast<FakeFilter*>(filter)->items;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return -1;
    *value = items[static_cast<size_t>(index)].number;
    return 0;
}

HST_EXPORT LONG HSTDoVerb(HSTOBJ object, const char* verb, LONG, LONG, LONG, const char*, LONG)
{
    if (FakeHost::Instance().doVerb)
        return FakeHost::Instance().doVerb(object, verb);
    return -1;
}

HST_EXPORT LONG HSTDBOrdinal601()
{
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal602()
{
    return 0;
}

namespace
{

template <typename Map, typename Value>
LONG FindAttribute(const Map& map, HSTOBJ object, LONG id, Value* value)
{
    const auto found = map.find({object, id});
    if (found == map.end() || value == nullptr)
        return -1;
    *value = found->second;
    return 0;
}

LONG CopyText(const std::string& value, char* text, DWORD* size)
{
    if (text == nullptr || size == nullptr || *size == 0)
        return -1;
    const size_t count = std::min<size_t>(value.size(), *size - 1);
    value.copy(text, count);
    text[count] = '\0';
    *size = static_cast<DWORD>(count);
    return 0;
}

} // namespace

HST_EXPORT LONG HSTGetName(HSTOBJ object, BSTR* name)
{
    const auto& names = FakeHost::Instance().names;
    const auto found = names.find(object);
    if (found == names.end())
        return -1;
    SysFreeString(*name);
    *name = ZelBstrFromBytes(found->second, CP_ACP);
    return 0;
}

HST_EXPORT LONG HSTGetObjectType(HSTOBJ object)
{
    return object != nullptr ? object->objType : 0;
}

HST_EXPORT LONG HSTGetStringAttribute(HSTOBJ object, LONG id, BSTR* value)
{
    std::string text;
    if (FindAttribute(FakeHost::Instance().textAttributes, object, id, &text) != 0)
        return -1;
    SysFreeString(*value);
    *value = ZelBstrFromBytes(text, CP_ACP);
    return 0;
}

HST_EXPORT LONG HSTGetByteAttribute(HSTOBJ object, LONG id, BYTE* value)
{
    return FindAttribute(FakeHost::Instance().byteAttributes, object, id, value);
}

HST_EXPORT LONG HSTGetShortAttribute(HSTOBJ object, LONG id, SHORT* value)
{
    return FindAttribute(FakeHost::Instance().shortAttributes, object, id, value);
}

HST_EXPORT LONG HSTGetLongBinaryAttribute(HSTOBJ object, LONG id, void* buffer, LONG size)
{
    std::string bytes;
    if (FindAttribute(FakeHost::Instance().binaryAttributes, object, id, &bytes) != 0 || buffer == nullptr)
        return -1;
    bytes.copy(static_cast<char*>(buffer), std::min<size_t>(bytes.size(), static_cast<size_t>(size)));
    return 0;
}

HST_EXPORT LONG HSTSetLongAttribute(HSTOBJ object, LONG id, LONG value)
{
    FakeHost::Instance().longAttributes[{object, id}] = value;
    return 0;
}

HST_EXPORT LONG HSTSetByteAttribute(HSTOBJ object, LONG id, BYTE value)
{
    FakeHost::Instance().byteAttributes[{object, id}] = value;
    return 0;
}

HST_EXPORT LONG HSTGetLinkedObjects(HSTOBJ source, LONG relation, LONG type, HSTARRAY objects)
{
    for (const auto& [from, rel, to] : FakeHost::Instance().links)
    {
        if (from == source && (relation == 0 || rel == relation) && (type == 0 || to->objType == type))
            HSTObjectArrayAdd(objects, to);
    }
    return 0;
}

HST_EXPORT LONG LogDeviceGetEnum(LONG, LONG index, char* name, DWORD* size)
{
    const auto& devices = FakeHost::Instance().logDevices;
    if (index < 0 || static_cast<size_t>(index) >= devices.size())
        return -1;
    auto it = devices.begin();
    std::advance(it, index);
    return CopyText(it->first, name, size);
}

HST_EXPORT LONG LogDeviceGetValue(const char* device, const char* key, char* text, DWORD* size)
{
    const auto& devices = FakeHost::Instance().logDevices;
    const auto found = devices.find(device != nullptr ? device : "");
    if (found == devices.end() || key == nullptr)
        return -1;
    const auto value = found->second.find(key);
    if (value == found->second.end())
        return -1;
    return CopyText(value->second, text, size);
}

HST_EXPORT LONG LogDeviceSetValue(const char* device, const char* key, const char* value)
{
    auto& devices = FakeHost::Instance().logDevices;
    const auto found = devices.find(device != nullptr ? device : "");
    if (found == devices.end() || key == nullptr || value == nullptr)
        return 1;
    found->second[key] = value;
    return 0;
}

HST_EXPORT LONG HSTCheckObject(LONG argument, HSTOBJ object)
{
    if (FakeHost::Instance().checkObject)
        return FakeHost::Instance().checkObject(argument, object);
    return 0;
}

HST_EXPORT LONG HSTCheckLink(LONG mode, const HbIdentity* source, LONG targetType, LONG targetId, LONG, LONG,
                             LONG relation)
{
    FakeHost::Instance().checkedLinks.emplace_back(source != nullptr ? source->objId : 0, targetType, targetId,
                                                   relation);
    return 0;
}

HST_EXPORT LONG HSTGetTypeName(LONG type, BSTR* name)
{
    const auto& names = FakeHost::Instance().typeNames;
    const auto found = names.find(type);
    if (found == names.end())
        return -1;
    SysFreeString(*name);
    *name = ZelBstrFromBytes(found->second, CP_ACP);
    return 0;
}
