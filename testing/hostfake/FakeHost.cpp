// FakeHost: the stand-in host's calls and state.
#include "hostfake/FakeHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>

// Exported C calls that answer from one process-wide FakeHost: a test fills its tables and hooks,
// loads the module through ModuleLoader, and afterwards reads the logs the calls left behind.
// Handles are raw pointers to structures that lists of unique_ptr own, so they stay put while the
// lists grow and die when their entry is erased or Reset runs. Where a call has a hook, the hook's
// answer or side effect comes on top of the recorded state. The database calls keep records in
// memory by path and add cursors and queries of their own. Nothing here takes a lock, so calls
// must come from one thread at a time.
#define HST_EXPORT extern "C" __attribute__((visibility("default")))

namespace hostfake
{

// The static is built on the first call and shared by the exported functions and the test, which
// is how a table the test fills becomes visible to the module.
FakeHost& FakeHost::Instance()
{
    static FakeHost host;
    return host;
}

// Brings the state back to its starting values between tests. The lists that own identities,
// arrays, filters and object sets are emptied here, so a handle taken before the call must not be
// used after it. The maps keyed by such handles are cleared in the same pass, so no entry can
// match a new object that happens to get an old address.
void FakeHost::Reset()
{
    errors.clear();
    links.clear();
    notices.clear();
    // Negative means no override; 0 is a real override, because HSTGetTraceErrorID tests for >= 0.
    traceErrorOverride = -1;
    errorAnswer = nullptr;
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
    accessPoints.clear();
    panelRuns.clear();
    relations.clear();
    linkFlags.clear();
    cardinalities.clear();
    arrays.clear();
    typeInfos.clear();
    typeAttributes.clear();
    abstractTypes.clear();
    baseTypes.clear();
    inverseRelations.clear();
    deepRelations.clear();
    createdObjects.clear();
    // Ids restart at 0x7000, so the first object created after a reset has the same id in each
    // test.
    nextObjectId = 0x7000;
    copyMoveCalls.clear();
    copyDuplicate = nullptr;
    moveDuplicate = nullptr;
    copies.clear();
    objectSets.clear();
    // Points into objectSets, which the line before has just emptied, so the two have to be
    // cleared together.
    currentSet = nullptr;
    moduleSets = FakeModuleSets{};
    answers.clear();
    onCreate = nullptr;
    onSetText = nullptr;
    onAddLink = nullptr;
    // Negative means array appends are not limited; see CountArrayAdd.
    arrayAddsLeft = -1;
    refusedObjects.clear();
    filters.clear();
    errMode = 0;
    traceService = 0;
    flushedErrors = 0;
    hwLocations.clear();
    dbTables.clear();
    dbFailures.clear();
    openDbTables = 0;
    dbEngine = HbDbEngineContext{};
    dbEngineBusy = false;
    dbEngineTaken = false;
}

// Builds an identity with the next free id, places it in the container's environment and registers
// it so that Object finds it by type and id. A null container leaves the environment words as
// HbIdentity initialises them.
HSTOBJ FakeHost::NewObject(LONG type, HSTOBJ container)
{
    auto identity = std::make_unique<HbIdentity>();
    identity->objType = type;
    identity->objId = nextObjectId++;
    if (container != nullptr)
    {
        // A container whose environment words are both 0 is itself the environment; any other
        // passes on the one it lies in. Example: in a container of type 5, id 9, environment 0/0,
        // the new object gets 5/9. An object created inside that new object also gets 5/9, not the
        // type and id of its direct container.
        const bool own = container->envType == 0 && container->envId == 0;
        identity->envType = own ? container->objType : container->envType;
        identity->envId = own ? container->objId : container->envId;
    }
    // The raw pointer is taken before the unique_ptr is moved away; the move hands over ownership
    // and leaves the identity at the same address.
    HSTOBJ handle = identity.get();
    createdObjects.push_back(std::move(identity));
    moduleObjects[{type, handle->objId}] = handle;
    return handle;
}

// Registers an identity with a folder for HSTGetPath and a version. Adding the same type and id
// again replaces the map entry and destroys the earlier identity, so the handle of the first call
// is then dead.
HSTOBJ FakeHost::AddContainer(LONG type, LONG id, const std::string& folder, LONG version)
{
    auto identity = std::make_unique<HbIdentity>();
    identity->objType = type;
    identity->objId = id;
    HSTOBJ handle = identity.get();
    containers[{type, id}] = std::move(identity);
    folders[handle] = folder;
    // The version is an ordinary long attribute under id 0x1008, so HSTGetLongAttribute reads it
    // and SetLongAttribute can change it later.
    longAttributes[{handle, 0x1008}] = version;
    return handle;
}

// Keeps the object in the same map as the containers, so searches see both. It gets a name but no
// folder, hence HSTGetPath answers -1 for it.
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

// Appends, so several relations between the same two types add up, and HSTGetRelIDs returns them
// in the order they were allowed.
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

// Makes an object that FakeHost does not own findable by type and id. Just the pointer is kept, so
// the object has to live until Reset or until another one with the same type and id takes its
// place.
void FakeHost::RememberObject(HSTOBJ object)
{
    if (object != nullptr)
        moduleObjects[{object->objType, object->objId}] = object;
}

// Containers and added objects come first, so one of them hides a created or remembered object
// with the same type and id. Null when neither map knows the pair.
HSTOBJ FakeHost::Object(LONG type, LONG id) const
{
    if (const auto found = containers.find({type, id}); found != containers.end())
        return found->second.get();
    if (const auto found = moduleObjects.find({type, id}); found != moduleObjects.end())
        return found->second;
    return nullptr;
}

// The numbers in the order they were logged, repeats included, so a test can compare the whole
// sequence.
std::vector<LONG> FakeHost::ErrorNumbers() const
{
    std::vector<LONG> numbers;
    for (const LoggedError& error : errors)
        numbers.push_back(error.number);
    return numbers;
}

// Loads the module from the folder that holds the binary containing FakeHost::Instance, so the
// result does not depend on the current directory as long as dladdr succeeds. A failed load leaves
// m_handle null, and Symbol then returns null for any name.
ModuleLoader::ModuleLoader()
{
    Dl_info info{};
    std::string folder = ".";
    // dladdr returns 0 on failure, unlike most calls of its kind; the folder then stays ".".
    if (dladdr(reinterpret_cast<void*>(&FakeHost::Instance), &info) != 0 && info.dli_fname != nullptr)
        folder = std::filesystem::absolute(info.dli_fname).parent_path().string();
    // RTLD_NOW resolves the module's undefined functions at once, so a host call that nobody
    // exports makes the load fail here instead of at its first use. RTLD_LOCAL keeps the module's
    // own symbols out of the lookup of libraries loaded later.
    m_handle = dlopen((folder + "/libHostbridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Function pointers obtained from Symbol must not be called after this, since dlclose may unmap
// the module.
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

// Records the error, then picks the answer: the errorAnswer hook first, then the answer stored for
// this number, else 0.
HST_EXPORT LONG HSTLogError(const char* catalogue, LONG number, LONG helpId, LONG mode, const char* const* inserts,
                            LONG insertCount)
{
    hostfake::LoggedError error;
    error.catalogue = catalogue != nullptr ? catalogue : "";
    error.number = number;
    error.helpId = helpId;
    error.mode = mode;
    // A null insert is kept as an empty text so that the inserts after it hold their positions.
    for (LONG i = 0; i < insertCount; ++i)
        error.inserts.emplace_back(inserts[i] != nullptr ? inserts[i] : "");
    // Logged before the hook runs, so the hook already finds this error at the end of the list.
    FakeHost::Instance().errors.push_back(error);
    if (FakeHost::Instance().errorAnswer)
        return FakeHost::Instance().errorAnswer(error);
    const auto answer = FakeHost::Instance().answers.find(number);
    return answer != FakeHost::Instance().answers.end() ? answer->second : 0;
}

// An override wins over the log, also with 0, which lets a test report no error although some were
// logged. Without one the number of the last logged error counts.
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

// Answers -1 and leaves *path alone when the object has no folder.
HST_EXPORT LONG HSTGetPath(HSTOBJ object, BSTR* path)
{
    const auto& folders = FakeHost::Instance().folders;
    const auto found = folders.find(object);
    if (found == folders.end())
        return -1;
    // The caller's old string is released first, so *path must hold null or a valid BSTR on entry.
    // An uninitialised pointer would be freed here.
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

// Relation, type and object arrays are all FakeArray, which has one list for numbers and one for
// objects. The handle stays valid as more arrays are created, since the vector moves its
// unique_ptrs and not the arrays.
HST_EXPORT HSTARRAY HSTRelIDArrayCreate()
{
    FakeHost::Instance().arrays.push_back(std::make_unique<FakeArray>());
    return FakeHost::Instance().arrays.back().get();
}

HST_EXPORT LONG HSTRelIDArraySize(HSTARRAY array)
{
    return static_cast<LONG>(static_cast<FakeArray*>(array)->ids.size());
}

// An index out of range throws std::out_of_range from at(); a negative one becomes a huge size_t
// and throws as well.
HST_EXPORT LONG HSTRelIDArrayGetAt(HSTARRAY array, LONG index)
{
    return static_cast<FakeArray*>(array)->ids.at(static_cast<size_t>(index));
}

namespace
{

// An append to a host array, which runs out of memory when the test says so.
void CountArrayAdd()
{
    // Example: with 2 left, two appends pass and bring it to 0; the third throws std::bad_alloc,
    // and so does each one after it, because 0 is not counted down further. A negative value
    // passes without counting. The count is shared by number and object arrays, including the
    // appends that queries such as HSTGetLinkedObjects make.
    LONG& left = FakeHost::Instance().arrayAddsLeft;
    if (left == 0)
        throw std::bad_alloc();
    if (left > 0)
        --left;
}

} // namespace

HST_EXPORT LONG HSTRelIDArrayAdd(HSTARRAY array, LONG relation)
{
    // Counted before the append, so a simulated shortage of memory leaves the array as it was.
    CountArrayAdd();
    static_cast<FakeArray*>(array)->ids.push_back(relation);
    return 0;
}

// The handle is compared and not followed, so one that is null or already deleted matches nothing
// and the call has no effect.
HST_EXPORT void HSTRelIDArrayDelete(HSTARRAY array)
{
    auto& arrays = FakeHost::Instance().arrays;
    arrays.erase(
        std::remove_if(arrays.begin(), arrays.end(), [array](const auto& each) { return each.get() == array; }),
        arrays.end());
}

// Same structure as a number array, which is why HSTObjectArrayDelete can hand over to
// HSTRelIDArrayDelete.
HST_EXPORT HSTARRAY HSTObjectArrayCreate()
{
    return HSTRelIDArrayCreate();
}

HST_EXPORT LONG HSTObjectArrayAdd(HSTARRAY array, HSTOBJ object)
{
    CountArrayAdd();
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

// Adds to what relIds already holds. A pair of types without relations still answers 0 and adds
// nothing, so callers have to look at the array size.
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

// Stores the link even when the same one exists already. The target becomes findable by type and
// id, and the hook runs last, so it sees both. Success is 1 here, not 0.
HST_EXPORT LONG HSTAddLink(HSTOBJ source, LONG relation, HSTOBJ target)
{
    FakeHost::Instance().links.emplace_back(source, relation, target);
    FakeHost::Instance().RememberObject(target);
    if (FakeHost::Instance().onAddLink)
        FakeHost::Instance().onAddLink(source, relation, target);
    return 1;
}

// Takes out the first equal link, so a link added twice needs two calls. Answers 1 when one was
// removed and 0 when there was none.
HST_EXPORT LONG HSTRemoveLink(HSTOBJ source, LONG relation, HSTOBJ target)
{
    auto& links = FakeHost::Instance().links;
    const auto it = std::find(links.begin(), links.end(), std::make_tuple(source, relation, target));
    if (it == links.end())
        return 0;
    links.erase(it);
    return 1;
}

// Without a hook the deletion is refused with -1, and the tables are not touched here in either
// case.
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

// The second object is dropped, so in the notices this call looks the same as HSTNotify.
HST_EXPORT LONG HSTNotifyEx(HSTOBJ object, HSTOBJ, LONG code)
{
    return HSTNotify(object, code);
}

HST_EXPORT LONG HSTGetFilterItemCount(HSTFILTER filter)
{
    return static_cast<LONG>(static_cast<FakeFilter*>(filter)->items.size());
}

// The kind is 1 for a text item and 2 for a number item, as the two add functions set it; it tells
// the caller which of the two item getters to use. An index out of range gives -1 and leaves the
// outputs alone.
HST_EXPORT LONG HSTGetFilterItemType(HSTFILTER filter, LONG index, LONG* kind, LONG* attribute, LONG* comparison)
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

// Only the object and the verb reach the hook. Without a hook the verb fails with -1.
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

// Shared lookup for the attribute maps keyed by object and id. On -1 the output is not written, so
// a default the caller put there survives.
template <typename Map, typename Value> LONG FindAttribute(const Map& map, HSTOBJ object, LONG id, Value* value)
{
    const auto found = map.find({object, id});
    if (found == map.end() || value == nullptr)
        return -1;
    *value = found->second;
    return 0;
}

// On entry *size is the capacity with room for the terminator; on return it is the length without
// it. Example: "ABCDE" with *size 4 copies "ABC" plus the terminator, sets *size to 3 and answers
// 0. A caller that loops must set *size back to the capacity before the next call.
LONG CopyText(const std::string& value, char* text, DWORD* size)
{
    if (text == nullptr || size == nullptr || *size == 0)
        return -1;
    // The subtraction cannot wrap, because a capacity of 0 was turned away above.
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

// Null gives 0 here, while HSTGetObjectID and HSTGetEnvID give -1 for null.
HST_EXPORT LONG HSTGetObjectType(HSTOBJ object)
{
    return object != nullptr ? object->objType : 0;
}

HST_EXPORT LONG HSTGetStringAttribute(HSTOBJ object, LONG id, BSTR* value)
{
    std::string text;
    if (FindAttribute(FakeHost::Instance().textAttributes, object, id, &text) != 0)
        return -1;
    // Reached only after the attribute was found, so a failed call leaves the caller's old string
    // intact and still owned by the caller.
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

// Copies the smaller of the stored length and size, adds no terminator and does not report the
// count: 10 stored bytes with size 4 give the first 4 and the answer 0.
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

// Relation 0 and type 0 act as wildcards. The type must match exactly; derived types are not
// considered. Targets come in the order the links were added, and one linked twice under matching
// relations appears twice.
HST_EXPORT LONG HSTGetLinkedObjects(HSTOBJ source, LONG relation, LONG type, HSTARRAY objects)
{
    for (const auto& [from, rel, to] : FakeHost::Instance().links)
    {
        if (from == source && (relation == 0 || rel == relation) && (type == 0 || to->objType == type))
            HSTObjectArrayAdd(objects, to);
    }
    return 0;
}

// Numbers the devices in the iteration order of the map. The -1 past the last one is what ends a
// caller's enumeration loop.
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

// Changes or adds a key of a known device but does not create a device; an unknown one gives 1,
// where the getters give -1.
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

// Logs the check and lets it pass. A null source is logged with id 0.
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

HST_EXPORT LONG HSTGetObjectID(HSTOBJ object)
{
    return object != nullptr ? object->objId : -1;
}

HST_EXPORT LONG HSTGetEnvID(HSTOBJ object)
{
    return object != nullptr ? object->envId : -1;
}

HST_EXPORT LONG HSTSetName(HSTOBJ object, BSTR name)
{
    if (object == nullptr)
        return -1;
    FakeHost::Instance().names[object] = ZelBytesFromBstr(name, CP_ACP);
    return 0;
}

// The hook runs after the object is registered and before the caller gets the handle, so it can
// give the object a name or attributes that the module then reads.
HST_EXPORT HSTOBJ HSTCreateObject(LONG type, HSTOBJ container)
{
    FakeHost& host = FakeHost::Instance();
    HSTOBJ created = host.NewObject(type, container);
    if (host.onCreate)
        host.onCreate(created, container);
    return created;
}

HST_EXPORT LONG HSTSetStringAttribute(HSTOBJ object, LONG id, BSTR value)
{
    if (object == nullptr)
        return -1;
    FakeHost& host = FakeHost::Instance();
    const std::string text = ZelBytesFromBstr(value, CP_ACP);
    // Stored before the hook runs, so a hook that writes the same attribute has the last word.
    host.textAttributes[{object, id}] = text;
    if (host.onSetText)
        host.onSetText(object, id, text);
    return 0;
}

// Type arrays use the number list of FakeArray, so the type functions forward to the relation ones
// and share their append limit.
HST_EXPORT HSTARRAY HSTTypeArrayCreate()
{
    return HSTRelIDArrayCreate();
}

HST_EXPORT LONG HSTTypeArraySize(HSTARRAY array)
{
    return HSTRelIDArraySize(array);
}

HST_EXPORT LONG HSTTypeArrayGetAt(HSTARRAY array, LONG index)
{
    return HSTRelIDArrayGetAt(array, index);
}

HST_EXPORT LONG HSTTypeArrayAdd(HSTARRAY array, LONG type)
{
    return HSTRelIDArrayAdd(array, type);
}

HST_EXPORT void HSTTypeArrayDelete(HSTARRAY array)
{
    HSTRelIDArrayDelete(array);
}

namespace
{

// Serves both lists of FakeArray. The entries behind the removed one move down by one, so a loop
// that removes while counting up has to stay on the same index after a removal.
template <typename Vector> LONG RemoveEntryAt(Vector& entries, LONG index)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return -1;
    entries.erase(entries.begin() + index);
    return 0;
}

} // namespace

HST_EXPORT LONG HSTObjectArrayRemoveAt(HSTARRAY array, LONG index)
{
    return RemoveEntryAt(static_cast<FakeArray*>(array)->objects, index);
}

HST_EXPORT LONG HSTObjectArrayRemoveAll(HSTARRAY array)
{
    static_cast<FakeArray*>(array)->objects.clear();
    return 0;
}

HST_EXPORT LONG HSTRelIDArrayRemoveAt(HSTARRAY array, LONG index)
{
    return RemoveEntryAt(static_cast<FakeArray*>(array)->ids, index);
}

HST_EXPORT LONG HSTRelIDArrayRemoveAll(HSTARRAY array)
{
    static_cast<FakeArray*>(array)->ids.clear();
    return 0;
}

HST_EXPORT LONG HSTTypeArrayRemoveAt(HSTARRAY array, LONG index)
{
    return HSTRelIDArrayRemoveAt(array, index);
}

HST_EXPORT LONG HSTTypeArrayRemoveAll(HSTARRAY array)
{
    return HSTRelIDArrayRemoveAll(array);
}

// A type without an entry gives -1; one with an empty list gives 0 and adds nothing. The results
// are appended to what the array already holds.
HST_EXPORT LONG HSTGetTypeInfos(LONG type, HSTARRAY types)
{
    const auto& infos = FakeHost::Instance().typeInfos;
    const auto found = infos.find(type);
    if (found == infos.end())
        return -1;
    for (LONG served : found->second)
        HSTTypeArrayAdd(types, served);
    return 0;
}

HST_EXPORT LONG HSTGetTypeAttribute(LONG type, const char* name, BSTR* text)
{
    const auto& attributes = FakeHost::Instance().typeAttributes;
    const auto found = attributes.find({type, name != nullptr ? name : ""});
    if (found == attributes.end())
        return -1;
    SysFreeString(*text);
    *text = ZelBstrFromBytes(found->second, CP_ACP);
    return 0;
}

HST_EXPORT LONG HSTIsAbstract(LONG type)
{
    return FakeHost::Instance().abstractTypes.count(type) != 0 ? 1 : 0;
}

// Follows the single base type of each type upwards. Example: with 3 derived from 2 and 2 from 1,
// asking for 3 and 1 first sees base 2, then base 1, and answers 1. A type does not count as
// derived from itself, which is why HSTGetObjectArray tests for equality separately.
HST_EXPORT LONG HSTIsDerived(LONG type, LONG baseType)
{
    const auto& bases = FakeHost::Instance().baseTypes;
    for (auto found = bases.find(type); found != bases.end(); found = bases.find(found->second))
    {
        if (found->second == baseType)
            return 1;
        // Ends the walk when the chain comes back to the type it started from, which would
        // otherwise go round forever.
        if (found->second == type)
            break;
    }
    return 0;
}

// Collects the relations of all links from source to target; no link leaves the array as it was
// and still answers 0.
HST_EXPORT LONG HSTGetLinks(HSTOBJ source, HSTARRAY relIds, HSTOBJ target)
{
    for (const auto& [from, relation, to] : FakeHost::Instance().links)
    {
        if (from == source && to == target)
            HSTRelIDArrayAdd(relIds, relation);
    }
    return 0;
}

// The flag belongs to the two types and the relation, so it is the same for all such objects, and
// 0 is returned whether or not the two are linked.
HST_EXPORT LONG HSTGetLinkInfo(HSTOBJ source, LONG relation, HSTOBJ target, LONG* flag)
{
    if (source == nullptr || target == nullptr)
        return -1;
    *flag = HSTGetLinkFlag(source->objType, relation, target->objType);
    return 0;
}

HST_EXPORT LONG HSTGetInverseRelID(LONG type, LONG relation)
{
    const auto& inverses = FakeHost::Instance().inverseRelations;
    const auto found = inverses.find({type, relation});
    return found != inverses.end() ? found->second : -1;
}

HST_EXPORT LONG HSTIsDeep(LONG type, LONG relation)
{
    return FakeHost::Instance().deepRelations.count({type, relation}) != 0 ? 1 : 0;
}

// The new set becomes the current one at once. When the test installed an open hook, the module's
// own set is opened beside it and remembered, so the later calls can be passed on to the module.
HST_EXPORT HSTOBJSET HSTOpenObjectSet(LONG mode)
{
    FakeHost& host = FakeHost::Instance();
    auto set = std::make_unique<hostfake::FakeObjectSet>();
    set->mode = mode;
    if (host.moduleSets.open)
        set->moduleSet = host.moduleSets.open(mode);
    // Has to come before the move below, after which set is empty.
    host.currentSet = set.get();
    host.objectSets.push_back(std::move(set));
    return host.currentSet;
}

HST_EXPORT HSTOBJSET HSTGetCurrentObjectSet()
{
    return FakeHost::Instance().currentSet;
}

// The handle is looked up among the open sets, so one already closed gives -1 and leaves the
// current set as it was.
HST_EXPORT LONG HSTSetCurrentObjectSet(HSTOBJSET set)
{
    FakeHost& host = FakeHost::Instance();
    for (const auto& open : host.objectSets)
    {
        if (open.get() == set)
        {
            // Switched before the module is asked, so the new set stays current even if the
            // module's refusal turns the answer into -1.
            host.currentSet = open.get();
            if (host.moduleSets.setCurrent && open->moduleSet != nullptr)
                return host.moduleSets.setCurrent(open->moduleSet) == 0 ? 0 : -1;
            return 0;
        }
    }
    return -1;
}

// Null means the object was not taken in: no set is current, the object is null, or the test
// listed it as refused.
HST_EXPORT HSTOBJ HSTEnterObjectSet(HSTOBJ object)
{
    FakeHost& host = FakeHost::Instance();
    if (host.currentSet == nullptr || object == nullptr || host.refusedObjects.count(object) != 0)
        return nullptr;
    // Only an object with an owner is passed to the module, and its answer may be another handle
    // than the one given. Other objects stand for themselves.
    if (host.moduleSets.enter && host.currentSet->moduleSet != nullptr && object->owner != nullptr)
        return host.moduleSets.enter(object);
    return object;
}

HST_EXPORT LONG HSTSaveObjectSet(LONG mode)
{
    FakeHost& host = FakeHost::Instance();
    if (host.currentSet == nullptr)
        return -1;
    // Counts the attempt, so the number also rises when the module's save fails.
    ++host.currentSet->saves;
    if (host.moduleSets.save && host.currentSet->moduleSet != nullptr)
        return host.moduleSets.save(mode) == 0 ? 0 : -1;
    return 0;
}

HST_EXPORT LONG HSTCloseObjectSet(HSTOBJSET set)
{
    FakeHost& host = FakeHost::Instance();
    const auto it = std::find_if(host.objectSets.begin(), host.objectSets.end(),
                                 [set](const auto& open) { return open.get() == set; });
    if (it == host.objectSets.end())
        return -1;
    if (host.moduleSets.close && (*it)->moduleSet != nullptr)
    {
        // The module's close takes no set and works on its current one, so the set to be closed
        // has to be made current there first.
        if (host.moduleSets.setCurrent)
            host.moduleSets.setCurrent((*it)->moduleSet);
        host.moduleSets.close();
    }
    // Compared before the erase destroys the set. Closing a set that is not current leaves
    // currentSet alone.
    if (host.currentSet == it->get())
        host.currentSet = nullptr;
    host.objectSets.erase(it);
    return 0;
}

// Without a hook the copy is a fresh object of the same type in the destination, with a new id and
// none of the original's name, attributes or links. The call is logged before the copy is made, so
// failed copies show in the log too.
HST_EXPORT HSTOBJ HSTCopyObjectDuplicate(HSTOBJ object, LONG replace, HSTOBJ destination)
{
    FakeHost& host = FakeHost::Instance();
    host.copyMoveCalls.emplace_back("HSTCopyObjectDuplicate", object);
    HSTOBJ copy = host.copyDuplicate ? host.copyDuplicate(object, replace, destination)
                                     : host.NewObject(object != nullptr ? object->objType : 0, destination);
    // Maps original to copy until HSTCopyObjectDone removes the pair. In between,
    // HSTGetCopiedObject can redirect links from originals to their copies.
    if (copy != nullptr)
        host.copies[object] = copy;
    return copy;
}

HST_EXPORT LONG HSTCopyObjectUpdateLinks(HSTOBJ object)
{
    FakeHost::Instance().copyMoveCalls.emplace_back("HSTCopyObjectUpdateLinks", object);
    return 0;
}

HST_EXPORT LONG HSTCopyObjectDone(HSTOBJ object)
{
    FakeHost& host = FakeHost::Instance();
    host.copyMoveCalls.emplace_back("HSTCopyObjectDone", object);
    host.copies.erase(object);
    return 0;
}

HST_EXPORT HSTOBJ HSTGetCopiedObject(HSTOBJ object)
{
    const auto& copies = FakeHost::Instance().copies;
    const auto found = copies.find(object);
    return found != copies.end() ? found->second : nullptr;
}

// Without a hook the object itself comes back and its environment words stay as they are, so a
// test that needs a real change of place has to install the hook.
HST_EXPORT HSTOBJ HSTMoveObjectDuplicate(HSTOBJ object, LONG* mode, HSTOBJ destination)
{
    FakeHost& host = FakeHost::Instance();
    host.copyMoveCalls.emplace_back("HSTMoveObjectDuplicate", object);
    if (host.moveDuplicate)
        return host.moveDuplicate(object, mode, destination);
    return object;
}

HST_EXPORT LONG HSTMoveObjectUpdateLinks(HSTOBJ object)
{
    FakeHost::Instance().copyMoveCalls.emplace_back("HSTMoveObjectUpdateLinks", object);
    return 0;
}

HST_EXPORT LONG HSTMoveObjectDone(HSTOBJ object)
{
    FakeHost::Instance().copyMoveCalls.emplace_back("HSTMoveObjectDone", object);
    return 0;
}

HST_EXPORT HSTFILTER HSTCreateFilter()
{
    auto& filters = FakeHost::Instance().filters;
    filters.push_back(std::make_unique<FakeFilter>());
    return filters.back().get();
}

HST_EXPORT LONG HSTAddFilterTextItem(HSTFILTER filter, LONG attribute, LONG comparison, const char* text)
{
    if (filter == nullptr)
        return -1;
    hostfake::FakeFilterItem item;
    // Kind 1 makes MatchesFakeFilter compare text; the other function sets 2 for a number.
    item.kind = 1;
    item.attribute = attribute;
    item.comparison = comparison;
    item.text = text != nullptr ? text : "";
    static_cast<FakeFilter*>(filter)->items.push_back(item);
    return 0;
}

HST_EXPORT LONG HSTAddFilterNumItem(HSTFILTER filter, LONG attribute, LONG comparison, LONG value)
{
    if (filter == nullptr)
        return -1;
    hostfake::FakeFilterItem item;
    item.kind = 2;
    item.attribute = attribute;
    item.comparison = comparison;
    item.number = value;
    static_cast<FakeFilter*>(filter)->items.push_back(item);
    return 0;
}

HST_EXPORT void HSTDestroyFilter(HSTFILTER filter)
{
    auto& filters = FakeHost::Instance().filters;
    filters.erase(
        std::remove_if(filters.begin(), filters.end(), [filter](const auto& kept) { return kept.get() == filter; }),
        filters.end());
}

namespace
{

// Whether the object's attributes equal every item of the filter (a text item of an
// attribute the object lacks compares with its name).
bool MatchesFakeFilter(HSTOBJ object, HSTFILTER filter)
{
    // The items are joined by AND and tested for equality whatever comparison they carry. A null
    // filter, or one without items, lets any object through.
    FakeHost& host = FakeHost::Instance();
    if (filter == nullptr)
        return true;
    for (const hostfake::FakeFilterItem& item : static_cast<FakeFilter*>(filter)->items)
    {
        if (item.kind == 1)
        {
            const auto text = host.textAttributes.find({object, item.attribute});
            const auto name = host.names.find(object);
            const std::string value = text != host.textAttributes.end() ? text->second
                                      : name != host.names.end()        ? name->second
                                                                        : std::string();
            if (value != item.text)
                return false;
        }
        else
        {
            // Unlike a text item there is no fallback here: an object that lacks the number
            // attribute does not match.
            const auto value = host.longAttributes.find({object, item.attribute});
            if (value == host.longAttributes.end() || value->second != item.number)
                return false;
        }
    }
    return true;
}

// Lists the created objects in order of creation, then the containers and added objects in map
// order. Objects known just through RememberObject are not in it, so searches do not find them
// although HSTGetObject does.
std::vector<HSTOBJ> AllFakeObjects()
{
    FakeHost& host = FakeHost::Instance();
    std::vector<HSTOBJ> objects;
    for (const auto& object : host.createdObjects)
        objects.push_back(object.get());
    for (const auto& [key, object] : host.containers)
        objects.push_back(object.get());
    return objects;
}

} // namespace

// The first host object of the type in the container that matches the filter.
HST_EXPORT HSTOBJ HSTFindObject(HSTOBJ container, LONG type, HSTFILTER filter)
{
    // The order of AllFakeObjects decides between several matches: a created object wins over one
    // the test added.
    for (HSTOBJ object : AllFakeObjects())
    {
        if (object->objType != type)
            continue;
        // Compares with the container's own type and id, while NewObject records the outer
        // environment. Example: an object created in container 6/3, which itself lies in 5/9,
        // carries 5/9, so it is found when searching in 5/9 and not in 6/3.
        if (container != nullptr && (object->envType != container->objType || object->envId != container->objId))
            continue;
        if (MatchesFakeFilter(object, filter))
            return object;
    }
    return nullptr;
}

// Every object of the type or a type derived from it that lies in the object's environment
// (its environment words name the object, or the object links to it) and matches the filter.
HST_EXPORT LONG HSTGetObjectArray(LONG type, HSTOBJ inEnvironment, HSTFILTER filter, LONG, HSTARRAY array)
{
    FakeHost& host = FakeHost::Instance();
    if (array == nullptr)
        return -1;
    // A null environment takes in all objects. any_of gives one yes or no per object, so an object
    // linked several times is still added once.
    const auto inside = [&](HSTOBJ object)
    {
        if (inEnvironment == nullptr)
            return true;
        if (object->envType == inEnvironment->objType && object->envId == inEnvironment->objId)
            return true;
        return std::any_of(host.links.begin(), host.links.end(),
                           [&](const auto& link)
                           { return std::get<0>(link) == inEnvironment && std::get<2>(link) == object; });
    };
    for (HSTOBJ object : AllFakeObjects())
    {
        if (object->objType != type && HSTIsDerived(object->objType, type) == 0)
            continue;
        if (inside(object) && MatchesFakeFilter(object, filter))
            HSTObjectArrayAdd(array, object);
    }
    return 0;
}

// Returns the mode that was in force, so a caller can set its own and put the old one back
// afterwards.
HST_EXPORT LONG HSTSetErrMode(LONG, LONG, LONG mode)
{
    FakeHost& host = FakeHost::Instance();
    const LONG previous = host.errMode;
    host.errMode = mode;
    return previous;
}

HST_EXPORT LONG HSTGetTraceServiceNumber(LONG)
{
    return FakeHost::Instance().traceService;
}

// The address serves as a token: HSTGetLastTraceEntry accepts this one and answers -1 to any
// other.
HST_EXPORT void* HSTGetActiveTraceBuffer()
{
    return &FakeHost::Instance().traceBuffer;
}

HST_EXPORT LONG HSTGetLastTraceEntry(void* buffer, LONG* service, LONG* errorId)
{
    if (buffer != &FakeHost::Instance().traceBuffer)
        return -1;
    *service = HSTGetTraceServiceNumber(0);
    *errorId = HSTGetTraceErrorID(0);
    return 0;
}

HST_EXPORT LONG HSTFlushDelayedError()
{
    ++FakeHost::Instance().flushedErrors;
    return 0;
}

HST_EXPORT LONG HSTHwGetLocation(HSTOBJ module, HbHwLocation* location)
{
    const auto& locations = FakeHost::Instance().hwLocations;
    const auto found = locations.find(module);
    if (found == locations.end() || location == nullptr)
        return -1;
    *location = found->second;
    return 0;
}

HST_EXPORT LONG LogNameGetValue(const char* accessPoint, const char* key, char* text, DWORD* size)
{
    const auto& points = FakeHost::Instance().accessPoints;
    const auto found = points.find(accessPoint != nullptr ? accessPoint : "");
    if (found == points.end() || key == nullptr)
        return -1;
    const auto value = found->second.find(key);
    if (value == found->second.end())
        return -1;
    return CopyText(value->second, text, size);
}

// The database library: tables kept in memory by path, with the ".dbf" file marking that a
// table exists; queries understand the conjunctions of "FIELD = number" the module builds.
namespace
{

// One opening of a table. Two openings of the same path have separate current records but work on
// the same stored ones.
struct FakeDbHandle
{
    std::string path;
    LONG current = 0; // 1-based record number, 0 none
};

// A column seen through an open table. It holds no value: reads and writes go to whatever record
// is current at that moment, so a field fetched once can be used while a query moves on. It must
// not be used after its table is closed.
struct FakeDbField
{
    FakeDbHandle* table;
    size_t column;
};

// The parsed filter plus the place to go on from. position is the number of records already
// passed, which is also the 1-based number of the last hit.
struct FakeDbQuery
{
    FakeDbHandle* table;
    std::vector<std::pair<size_t, LONG>> conditions;
    bool notDeleted = false;
    LONG position = 0;
};

std::vector<std::unique_ptr<FakeDbHandle>> g_dbHandles;
std::vector<std::unique_ptr<FakeDbField>> g_dbFields;
std::vector<std::unique_ptr<FakeDbQuery>> g_dbQueries;

// The test stores how many of the next calls of an ordinal shall fail: 2 under 606 makes two
// creations fail and the third work. Asking uses up one failure, so a function must ask once per
// call.
bool DbFails(int ordinal)
{
    auto& failures = FakeHost::Instance().dbFailures;
    const auto found = failures.find(ordinal);
    if (found == failures.end() || found->second == 0)
        return false;
    --found->second;
    return true;
}

std::string DbPath(const char* directory, const char* name)
{
    return std::string(directory != nullptr ? directory : "") + "/" + (name != nullptr ? name : "") + ".dbf";
}

// Looked up by path each time instead of keeping a pointer in the handle. Once the table has been
// removed, a handle still open gets null here and its calls can answer with a failure.
hostfake::FakeDbTable* DbTableOf(const FakeDbHandle* handle)
{
    auto& tables = FakeHost::Instance().dbTables;
    const auto found = tables.find(handle->path);
    return found != tables.end() ? &found->second : nullptr;
}

HSTDBTABLE DbOpenHandle(const std::string& path)
{
    g_dbHandles.push_back(std::make_unique<FakeDbHandle>());
    g_dbHandles.back()->path = path;
    ++FakeHost::Instance().openDbTables;
    return g_dbHandles.back().get();
}

// A record is a pair: the field values and the deleted mark. Marked records match unless the query
// asks to leave them out.
bool DbMatches(const FakeDbQuery& query, const std::pair<std::vector<LONG>, bool>& record)
{
    if (query.notDeleted && record.second)
        return false;
    for (const auto& [column, value] : query.conditions)
    {
        if (record.first[column] != value)
            return false;
    }
    return true;
}

// Searches from the 0-based index from and makes the hit current for the whole table handle.
// Example: hits at indexes 0 and 2 of three records. Starting at 0 sets position and current to 1;
// going on from 1 sets both to 3; going on from 3 answers 1 and leaves both at 3.
LONG DbSeek(FakeDbQuery& query, LONG from)
{
    const hostfake::FakeDbTable* table = DbTableOf(query.table);
    if (table == nullptr)
        return -1;
    for (LONG i = from; i < static_cast<LONG>(table->records.size()); ++i)
    {
        if (DbMatches(query, table->records[static_cast<size_t>(i)]))
        {
            query.position = i + 1;
            query.table->current = i + 1;
            return 0;
        }
    }
    return 1;
}

} // namespace

HST_EXPORT LONG HSTDBOrdinal606(const char* directory, const char* name, const HbDbField* fields, LONG,
                                HSTDBTABLE* table)
{
    if (DbFails(606))
        return -1;
    hostfake::FakeDbTable created;
    // The field list ends at the first entry with a null or empty name; the count passed by the
    // caller is not used.
    for (const HbDbField* field = fields; field != nullptr && field->name != nullptr && *field->name != 0; ++field)
        created.fields.emplace_back(field->name);
    const std::string path = DbPath(directory, name);
    // Replaces a table of the same path together with its records.
    FakeHost::Instance().dbTables[path] = created;
    // A one-byte file marks that the table exists, for code that looks at the disk. The records
    // stay in memory.
    std::ofstream(path).put('\x03');
    *table = DbOpenHandle(path);
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal607(const char* directory, const char* name, HSTDBTABLE* table)
{
    const std::string path = DbPath(directory, name);
    // Goes by the tables in memory, so a file on disk alone does not make a table that can be
    // opened.
    if (DbFails(607) || FakeHost::Instance().dbTables.count(path) == 0)
        return -1;
    *table = DbOpenHandle(path);
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal608(HSTDBTABLE table)
{
    // A simulated failure leaves the table open and counted, so the caller can try again.
    if (DbFails(608))
        return -1;
    // The search compares pointers, so closing the same handle twice gives -1 the second time and
    // lowers the count of open tables once.
    const auto it = std::find_if(g_dbHandles.begin(), g_dbHandles.end(),
                                 [table](const auto& handle) { return handle.get() == table; });
    if (it == g_dbHandles.end())
        return -1;
    g_dbHandles.erase(it);
    --FakeHost::Instance().openDbTables;
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal611(const char* directory, const char* name)
{
    const std::string path = DbPath(directory, name);
    // The simulated failure is asked first, so in that case neither the table nor its file is
    // removed.
    if (DbFails(611) || FakeHost::Instance().dbTables.erase(path) == 0)
        return -1;
    std::filesystem::remove(path);
    return 0;
}

HST_EXPORT HSTDBFIELD HSTDBOrdinal28(HSTDBTABLE table, const char* name)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    const hostfake::FakeDbTable* data = DbTableOf(handle);
    if (data == nullptr || name == nullptr)
        return nullptr;
    const auto found = std::find(data->fields.begin(), data->fields.end(), name);
    if (found == data->fields.end())
        return nullptr;
    g_dbFields.push_back(
        std::make_unique<FakeDbField>(FakeDbField{handle, static_cast<size_t>(found - data->fields.begin())}));
    return g_dbFields.back().get();
}

// Example: ".NOT. DELETED().AND. A = 3.AND. B = 7" sets notDeleted, is cut to ".AND. A = 3.AND. B
// = 7", and gives the conditions A 3 and B 7. A condition has to follow ".AND. " to be picked up.
// An unknown field, or a condition without " = ", gives -1 and no query.
HST_EXPORT LONG HSTDBOrdinal624(HSTDBTABLE table, const char* filter, LONG, HSTDBQUERY* query)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    const hostfake::FakeDbTable* data = DbTableOf(handle);
    if (DbFails(624) || data == nullptr || filter == nullptr)
        return -1;
    auto made = std::make_unique<FakeDbQuery>();
    made->table = handle;
    std::string text = filter;
    const std::string notDeleted = ".NOT. DELETED()";
    if (text.rfind(notDeleted, 0) == 0)
    {
        made->notDeleted = true;
        text = text.substr(notDeleted.size());
    }
    size_t at = 0;
    while ((at = text.find(".AND. ", at)) != std::string::npos)
    {
        // Steps over the 6 characters of ".AND. " to the field name, so the next search also finds
        // the next condition and not this one.
        at += 6;
        const size_t equals = text.find(" = ", at);
        if (equals == std::string::npos)
            return -1;
        const std::string field = text.substr(at, equals - at);
        const auto column = std::find(data->fields.begin(), data->fields.end(), field);
        if (column == data->fields.end())
            return -1;
        // stol stops at the first character that is not part of the number, so "3.AND. B = 7"
        // yields 3. The 3 skips " = ". Text that does not start with a number makes stol throw.
        made->conditions.emplace_back(static_cast<size_t>(column - data->fields.begin()),
                                      std::stol(text.substr(equals + 3)));
    }
    g_dbQueries.push_back(std::move(made));
    *query = g_dbQueries.back().get();
    // *query is already set here, so a query without a hit (-4006) still exists and has to be
    // released with HSTDBOrdinal630.
    return DbSeek(*g_dbQueries.back(), 0) == 0 ? 0 : -4006;
}

// Goes on behind the last hit. At the end it answers -4204 and keeps the current record, so
// repeating the call gives the same answer.
HST_EXPORT LONG HSTDBOrdinal626(HSTDBQUERY query, LONG)
{
    auto* made = static_cast<FakeDbQuery*>(query);
    return DbSeek(*made, made->position) == 0 ? 0 : -4204;
}

HST_EXPORT void HSTDBOrdinal630(HSTDBQUERY query)
{
    g_dbQueries.erase(std::remove_if(g_dbQueries.begin(), g_dbQueries.end(),
                                     [query](const auto& made) { return made.get() == query; }),
                      g_dbQueries.end());
}

// Gives 0 when no record is current, the same as for a stored 0; HSTDBOrdinal67 tells the two
// cases apart.
HST_EXPORT LONG HSTDBOrdinal140(HSTDBFIELD field)
{
    auto* made = static_cast<FakeDbField*>(field);
    const hostfake::FakeDbTable* data = DbTableOf(made->table);
    if (data == nullptr || made->table->current < 1 || made->table->current > static_cast<LONG>(data->records.size()))
        return 0;
    return data->records[static_cast<size_t>(made->table->current - 1)].first[made->column];
}

HST_EXPORT LONG HSTDBOrdinal130(HSTDBFIELD field, LONG value)
{
    auto* made = static_cast<FakeDbField*>(field);
    hostfake::FakeDbTable* data = DbTableOf(made->table);
    if (data == nullptr || made->table->current < 1 || made->table->current > static_cast<LONG>(data->records.size()))
        return -1;
    data->records[static_cast<size_t>(made->table->current - 1)].first[made->column] = value;
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal67(HSTDBTABLE table)
{
    return static_cast<FakeDbHandle*>(table)->current;
}

// Record numbers run from 1 to the record count; any other number gives -1 and the current record
// stays.
HST_EXPORT LONG HSTDBOrdinal36(HSTDBTABLE table, LONG record)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    const hostfake::FakeDbTable* data = DbTableOf(handle);
    if (DbFails(36) || data == nullptr || record < 1 || record > static_cast<LONG>(data->records.size()))
        return -1;
    handle->current = record;
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal15(void*, HSTDBTABLE table, LONG)
{
    return DbTableOf(static_cast<FakeDbHandle*>(table)) != nullptr ? 0 : -1;
}

// Blanking adds the new record at the end and makes it current; appending keeps it.
HST_EXPORT LONG HSTDBOrdinal16(HSTDBTABLE table)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    hostfake::FakeDbTable* data = DbTableOf(handle);
    if (data == nullptr)
        return -1;
    // One zero for each field and no deleted mark. With 4 records present the new one becomes
    // current as number 5, so the fields can be filled in straight away.
    data->records.emplace_back(std::vector<LONG>(data->fields.size(), 0), false);
    handle->current = static_cast<LONG>(data->records.size());
    return 0;
}

// Second step after HSTDBOrdinal16, once the fields are set. Success keeps the record that is
// already in the table.
HST_EXPORT LONG HSTDBOrdinal12(HSTDBTABLE table)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    hostfake::FakeDbTable* data = DbTableOf(handle);
    if (data == nullptr)
        return -1;
    if (DbFails(12))
    {
        // Takes back the record that HSTDBOrdinal16 put at the end. current goes to 0 so that
        // later field writes are refused instead of landing in a record that is gone.
        data->records.pop_back();
        handle->current = 0;
        return -1;
    }
    return 0;
}

// Sets the mark and nothing more: the record keeps its number and values until HSTDBOrdinal59
// runs, and HSTDBOrdinal65 can clear the mark before that.
HST_EXPORT LONG HSTDBOrdinal25(HSTDBTABLE table)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    hostfake::FakeDbTable* data = DbTableOf(handle);
    if (data == nullptr || handle->current < 1)
        return -1;
    data->records[static_cast<size_t>(handle->current - 1)].second = true;
    return 0;
}

HST_EXPORT LONG HSTDBOrdinal65(HSTDBTABLE table)
{
    auto* handle = static_cast<FakeDbHandle*>(table);
    hostfake::FakeDbTable* data = DbTableOf(handle);
    if (data == nullptr || handle->current < 1)
        return -1;
    data->records[static_cast<size_t>(handle->current - 1)].second = false;
    return 0;
}

// Drops the marked records for good and keeps the order of the rest. With record 2 of 3 marked,
// the former record 3 becomes number 2, so record numbers noted earlier no longer hold.
HST_EXPORT LONG HSTDBOrdinal59(HSTDBTABLE table)
{
    hostfake::FakeDbTable* data = DbTableOf(static_cast<FakeDbHandle*>(table));
    if (data == nullptr)
        return -1;
    data->records.erase(
        std::remove_if(data->records.begin(), data->records.end(), [](const auto& record) { return record.second; }),
        data->records.end());
    return 0;
}

// Asks whether the engine is free without taking it; HSTDBOrdinal603 makes the same test and takes
// it.
HST_EXPORT LONG HSTDBOrdinal604()
{
    const FakeHost& host = FakeHost::Instance();
    return host.dbEngineBusy || host.dbEngineTaken ? -1 : 0;
}

HST_EXPORT LONG HSTDBOrdinal603(HbDbEngineContext** context)
{
    FakeHost& host = FakeHost::Instance();
    if (host.dbEngineBusy || host.dbEngineTaken)
        return -1;
    // Stays set until HSTDBOrdinal605, so a second request in between fails with -1, even from the
    // same caller.
    host.dbEngineTaken = true;
    *context = &host.dbEngine;
    return 0;
}

// Ends the caller's own hold. A busy state set by the test stays in force.
HST_EXPORT LONG HSTDBOrdinal605(HbDbEngineContext*)
{
    FakeHost::Instance().dbEngineTaken = false;
    return 0;
}

// Opening by path is only for the holder of the engine with the exclusive-open flag set.
HST_EXPORT HSTDBTABLE HSTDBOrdinal54(HbDbEngineContext* context, const char* path)
{
    FakeHost& host = FakeHost::Instance();
    // Must give the same key that DbPath built: a table made with directory "/d" and name "T" is
    // stored as "/d/T.dbf" and is opened here with "/d/T".
    const std::string file = std::string(path != nullptr ? path : "") + ".dbf";
    // The order is: take the engine with HSTDBOrdinal603, set exclusiveOpen to 1 in the context it
    // returned, then open. A step left out gives null, as does a path without a table.
    if (!host.dbEngineTaken || context != &host.dbEngine || context->exclusiveOpen != 1 ||
        host.dbTables.count(file) == 0)
        return nullptr;
    return DbOpenHandle(file);
}

// Same close as HSTDBOrdinal608, so failures a test plans under 608 hit this call too, and both
// lower the same count of open tables.
HST_EXPORT LONG HSTDBOrdinal21(HSTDBTABLE table)
{
    return HSTDBOrdinal608(table);
}

HST_EXPORT LONG LogNameGetLogDevice(const char* accessPoint, char* text, DWORD* size)
{
    return LogNameGetValue(accessPoint, "LogDevice", text, size);
}

// Opens no window; it notes the access point so a test can see that the panel was asked for.
HST_EXPORT LONG RunDvPCPanal(const char* accessPoint, LONG, LONG)
{
    FakeHost::Instance().panelRuns.emplace_back(accessPoint != nullptr ? accessPoint : "");
    return 0;
}
