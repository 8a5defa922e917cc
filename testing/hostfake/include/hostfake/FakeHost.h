// FakeHost: a small stand-in for the host engineering tool: the host calls that the
// integration module looks up in its process (object handles, containers with folders,
// relations, arrays, filters, the error log and notifications), and a loader that loads the
// module as the host does and finds its exports by name.
#pragma once

#include <Hostbridge/host/HostApi.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace hostfake
{

struct LoggedError
{
    std::string catalogue;
    LONG number = 0;
    LONG helpId = 0;
    LONG mode = 0;
    std::vector<std::string> inserts;
};

struct FakeArray
{
    std::vector<HSTOBJ> objects;
    std::vector<LONG> ids;
};

struct FakeFilterItem
{
    LONG kind = 0; // 1 text, 2 number
    LONG attribute = 0;
    LONG comparison = 32;
    std::string text;
    LONG number = 0;
};

struct FakeFilter
{
    std::vector<FakeFilterItem> items;
};

// A table of the stand-in database library: numeric fields, records with a deleted mark.
struct FakeDbTable
{
    std::vector<std::string> fields;
    std::vector<std::pair<std::vector<LONG>, bool>> records;
};

struct FakeObjectSet
{
    LONG mode = 0;
    LONG saves = 0;
    // The object manager's own set that the host opened along with this one.
    void* moduleSet = nullptr;
};

// The object manager's object-set calls that the host makes along with its own, as the host
// tool does for every object manager it has loaded (set by a test that loaded the module).
struct FakeModuleSets
{
    std::function<void*(LONG mode)> open;
    std::function<LONG(void* set)> setCurrent;
    std::function<HSTOBJ(HSTOBJ object)> enter;
    std::function<LONG(LONG mode)> save;
    std::function<LONG()> close;
};

class FakeHost final
{
public:
    static FakeHost& Instance();
    // Forgets every object, rule, log entry and notice.
    void Reset();

    // A container object of the host whose folder is the given one; long attribute 0x1008
    // (the version that selects the kind of the module's shelves) and any others given.
    HSTOBJ AddContainer(LONG type, LONG id, const std::string& folder, LONG version = 3);
    void SetLongAttribute(HSTOBJ object, LONG id, LONG value);
    // Any other host object (nodes, subnets, connections, modules), with a name.
    HSTOBJ AddObject(LONG type, LONG id, const std::string& name);
    void SetName(HSTOBJ object, const std::string& name) { names[object] = name; }
    void SetText(HSTOBJ object, LONG id, const std::string& text) { textAttributes[{object, id}] = text; }
    void SetByte(HSTOBJ object, LONG id, BYTE value) { byteAttributes[{object, id}] = value; }
    void SetShort(HSTOBJ object, LONG id, SHORT value) { shortAttributes[{object, id}] = value; }
    void SetBinary(HSTOBJ object, LONG id, const std::string& bytes) { binaryAttributes[{object, id}] = bytes; }
    // A link of the host's own objects (the module's links live in its link files).
    void Link(HSTOBJ source, LONG relation, HSTOBJ target) { links.emplace_back(source, relation, target); }
    // Logical devices of the interface-setting tool, with their values.
    std::map<std::string, std::map<std::string, std::string>> logDevices;
    // Access points of the interface-setting tool, with their values.
    std::map<std::string, std::map<std::string, std::string>> accessPoints;
    // Access points whose panel was opened, in order.
    std::vector<std::string> panelRuns;
    // The relation that the host allows from a source type to a target type.
    void AllowRelation(LONG sourceType, LONG targetType, LONG relation);
    void SetLinkFlag(LONG sourceType, LONG relation, LONG targetType, LONG flag);
    void SetCardinality(LONG sourceType, LONG relation, LONG cardinality);
    // A handle the module gave out, found again by HSTGetObject.
    void RememberObject(HSTOBJ object);
    HSTOBJ Object(LONG type, LONG id) const;

    std::vector<LoggedError> errors;
    std::vector<std::tuple<HSTOBJ, LONG, HSTOBJ>> links;
    std::vector<std::pair<HSTOBJ, LONG>> notices;
    // The user's answer to a logged message (a question); 0 when unset.
    std::function<LONG(const LoggedError&)> errorAnswer;
    // What HSTGetTraceErrorID answers: the last logged number unless set.
    LONG traceErrorOverride = -1;
    // Called by HSTDeleteObject for an object of the module.
    std::function<LONG(HSTOBJ)> deleteObject;
    std::function<LONG(HSTOBJ, const char*)> doVerb;
    std::function<LONG(LONG, HSTOBJ)> checkObject;
    // The host's names of object types.
    std::map<LONG, std::string> typeNames;
    // Link checks asked of the host: source id, target type, target id, relation.
    std::vector<std::tuple<LONG, LONG, LONG, LONG>> checkedLinks;

    // Types: the types each manager type serves, named type texts, abstract types and bases.
    std::map<LONG, std::vector<LONG>> typeInfos;
    std::map<std::pair<LONG, std::string>, std::string> typeAttributes;
    std::set<LONG> abstractTypes;
    std::map<LONG, LONG> baseTypes;
    // Relations: their inverse, and the (type, relation) pairs that are deep.
    std::map<std::pair<LONG, LONG>, LONG> inverseRelations;
    std::set<std::pair<LONG, LONG>> deepRelations;
    // Objects the host created (HSTCreateObject) and copied or moved for the module.
    std::vector<std::unique_ptr<HbIdentity>> createdObjects;
    LONG nextObjectId = 0x7000;
    // Every copy and move call the module made of the host, in order: call name, object.
    std::vector<std::pair<std::string, HSTOBJ>> copyMoveCalls;
    // What HSTCopyObjectDuplicate and HSTMoveObjectDuplicate answer; by default a new object.
    std::function<HSTOBJ(HSTOBJ, LONG, HSTOBJ)> copyDuplicate;
    std::function<HSTOBJ(HSTOBJ, LONG*, HSTOBJ)> moveDuplicate;
    std::map<HSTOBJ, HSTOBJ> copies;
    // Object sets: the open ones, the current one, and objects that the current set refuses.
    std::vector<std::unique_ptr<FakeObjectSet>> objectSets;
    FakeModuleSets moduleSets;
    FakeObjectSet* currentSet = nullptr;
    std::set<HSTOBJ> refusedObjects;
    std::vector<std::unique_ptr<FakeFilter>> filters;
    // The error mode, the service number of the last trace entry and the flushed errors.
    LONG errMode = 0;
    LONG traceService = 0;
    LONG flushedErrors = 0;
    LONG traceBuffer = 0;
    // Rack and slot of hardware modules.
    std::map<HSTOBJ, HbHwLocation> hwLocations;
    // Tables of the database library by path (folder "/" name), and how often each failed
    // call is to fail from now on (by ordinal).
    std::map<std::string, FakeDbTable> dbTables;
    std::map<int, int> dbFailures;
    LONG openDbTables = 0;
    // The database engine's context and whether another holds it exclusively.
    HbDbEngineContext dbEngine;
    bool dbEngineBusy = false;
    bool dbEngineTaken = false;
    // A new object of the host of the type, inside the container.
    HSTOBJ NewObject(LONG type, HSTOBJ container);

    // What the user answers to a message that asks (by message number; 0 when not given).
    std::map<LONG, LONG> answers;
    // Called after HSTCreateObject made an object in a container (the host tells the
    // container's object manager of its new link there).
    std::function<void(HSTOBJ created, HSTOBJ container)> onCreate;
    // How many more object or relation-id array appends succeed before the next one runs out
    // of memory (throws std::bad_alloc, as the host's arrays do); -1: they never do.
    LONG arrayAddsLeft = -1;
    // Called after HSTAddLink linked two objects (the host tells the target's object manager
    // of the inverse link).
    std::function<void(HSTOBJ source, LONG relation, HSTOBJ target)> onAddLink;
    // Called after HSTSetStringAttribute wrote a text.
    std::function<void(HSTOBJ object, LONG id, const std::string& text)> onSetText;

    // Numbers of the messages logged so far.
    std::vector<LONG> ErrorNumbers() const;

    // Internal state used by the host calls.
    std::map<std::pair<LONG, LONG>, std::unique_ptr<HbIdentity>> containers;
    std::map<std::pair<LONG, LONG>, HSTOBJ> moduleObjects;
    std::map<HSTOBJ, std::string> folders;
    std::map<std::pair<HSTOBJ, LONG>, LONG> longAttributes;
    std::map<HSTOBJ, std::string> names;
    std::map<std::pair<HSTOBJ, LONG>, std::string> textAttributes;
    std::map<std::pair<HSTOBJ, LONG>, BYTE> byteAttributes;
    std::map<std::pair<HSTOBJ, LONG>, SHORT> shortAttributes;
    std::map<std::pair<HSTOBJ, LONG>, std::string> binaryAttributes;
    std::map<std::pair<LONG, LONG>, std::vector<LONG>> relations;
    std::map<std::tuple<LONG, LONG, LONG>, LONG> linkFlags;
    std::map<std::pair<LONG, LONG>, LONG> cardinalities;
    std::vector<std::unique_ptr<FakeArray>> arrays;

private:
    FakeHost() = default;
};

// Loads the module from the program's folder and looks its exports up by name.
class ModuleLoader final
{
public:
    ModuleLoader();
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    void* Symbol(const char* name) const;
    template <typename Fn> Fn Get(const char* name) const { return reinterpret_cast<Fn>(Symbol(name)); }

private:
    void* m_handle = nullptr;
};

} // namespace hostfake
