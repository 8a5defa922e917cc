// CNetShelf: a container's shelf: its files, its records and its lock.
#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/sheets/CMyPropertySheet.h>

#include <Hostbridge/tables/CDocumentMgr.h>
#include <Hostbridge/host/HbArchive.h>
#include <Hostbridge/shelves/HbObjectSet.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/shelves/LockMGR.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>

#include <win/NamedFile.h>
#include <win/OwnFile.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// The lock byte that stands for the whole shelf. Lock, Unlock and the destructor must name the
// same offset, or a lock taken by one would not be given back by another.
constexpr LONG kShelfLockOffset = 1;

// The link files stay until the process ends, so that the stations of sets that a host leaves
// open at unload can still give their link lists back.
std::list<std::unique_ptr<CLinkFile>>& LinkFiles()
{
    // Held through a pointer that is not deleted, so no static destructor takes the link files
    // away at exit while a station still points at one.
    static auto* files = new std::list<std::unique_ptr<CLinkFile>>;
    return *files;
}

// The outcome of the read is not passed on. ReadCounter judges what it gets by the number of bytes
// alone.
std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    ZelReadNamedFile(path.c_str(), bytes);
    return bytes;
}

// Writes through a temporary file in the same folder, so that a failed write leaves the old
// file whole.
bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // A link, a FIFO or another user's file at the name is left as it is; the temporary file
    // is a new name (nothing planted there is opened).
    if (ZelCheckOwnFileOrAbsent(path.c_str()) != 0)
        return false;
    std::string temp;
    // The call puts the name it really created into temp; the rename and the clean-up below work
    // with that name. Being in the same folder, the file can be renamed over the old one without
    // crossing a file system.
    const int fd = ZelCreateOwnTempFile(path + ".new", 0666, temp); // less the umask
    if (fd < 0)
        return false;
    // One write may take fewer bytes than offered. With 10 bytes, of which the first call takes 6,
    // the next round offers 4 bytes from offset 6. Empty content skips the loop and gives an empty
    // file.
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written: done has not moved, so the same range is
        // offered again.
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as a failure too; otherwise the loop could go round forever without
        // moving on.
        written = n > 0;
        if (written)
            done += static_cast<size_t>(n);
    }
    std::error_code error;
    // Closing can report a write error that came late, so its result counts as much as the loop's.
    // It stands first in the condition, so the descriptor is closed even when writing has failed.
    if (::close(fd) != 0 || !written)
    {
        fs::remove(temp, error);
        return false;
    }
    // The rename replaces the old file in one step: a reader opens either the old content or the
    // new, not a mixture.
    fs::rename(temp, path, error);
    if (error)
        fs::remove(temp, error);
    return !error;
}

} // namespace

// Id and type form the key together, so two containers with the same id but different types have
// separate link files. The pointer is borrowed; the list goes on owning the file.
CLinkFile* FindLinkFile(LONG containerId, LONG containerType, LONG /*third*/)
{
    for (const auto& file : LinkFiles())
    {
        if (file->ContainerId() == containerId && file->ContainerType() == containerType)
            return file.get();
    }
    return nullptr;
}

// Hands the ownership to the caller. Pointers got earlier from FindLinkFile stay good only as long
// as the caller keeps the returned object. Null means that no file was entered for this container.
std::unique_ptr<CLinkFile> RemoveLinkFile(LONG containerId, LONG containerType, LONG /*third*/)
{
    auto& files = LinkFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
    {
        if ((*it)->ContainerId() == containerId && (*it)->ContainerType() == containerType)
        {
            // Moved out before the erase, which would otherwise destroy the link file together
            // with its list entry.
            std::unique_ptr<CLinkFile> file = std::move(*it);
            files.erase(it);
            return file;
        }
    }
    return nullptr;
}

// Takes ownership and returns a borrowed pointer. Duplicates are not looked for here, so a caller
// asks FindLinkFile first, as CNetShelf::Open does; with two entries for one container, the newer
// would hide the older.
CLinkFile* HbAddLinkFile(std::unique_ptr<CLinkFile> file)
{
    LinkFiles().push_front(std::move(file));
    return LinkFiles().front().get();
}

// Only stores its arguments; the disk is first touched in Open. The empty document keeps
// m_pDocument from being null until LoadDocument puts the container's own in its place.
CNetShelf::CNetShelf(HbObjectSet* set, LONG containerType, LONG containerId, std::string containerPath, LONG kind)
    : m_pSet(set), m_containerType(containerType), m_containerId(containerId),
      m_containerPath(std::move(containerPath)), m_kind(kind), m_pDocument(std::make_unique<TableDocument>())
{
}

// Nothing is saved here: changes that Save has not written are lost with the shelf.
CNetShelf::~CNetShelf()
{
    // A sheet still open must not leave a shelf that is gone.
    for (CMyPropertySheet* sheet : m_openSheets)
        sheet->ForgetShelf();
    // The document goes first: its elements forget their records.
    m_pDocument.reset();
    if (m_pLock)
    {
        // The lock file can be open without the byte being held, for instance after a refused Lock
        // or after Save has given the lock back.
        if (m_lockState == 1)
            m_pLock->Unlock(kShelfLockOffset);
        // The lock file stays: the lock is the byte lock of the open file, and removing the
        // file would let the next user lock a new file beside one that another still holds.
        m_pLock->Close();
    }
    m_live.clear();
    m_removed.clear();
}

// Works out which container the handle belongs to, then builds and opens its shelf. Either a shelf
// comes back with result 0, or null with the reason in result. The caller owns the shelf; it is
// not entered in the set here.
std::unique_ptr<CNetShelf> CNetShelf::OpenFor(HbObjectSet* set, HSTOBJ container, LONG& result)
{
    result = 0;
    if (container == nullptr)
    {
        TraceLineAt(kHbTraceTrouble, "parent handle to get the path is null!\n");
        result = kHbNoContainer;
        return nullptr;
    }
    std::string path = HbHostPath(container);
    if (path.empty())
    {
        result = kHbNoContainer;
        return nullptr;
    }
    // Open appends the module name straight to this path, so the slash has to be there: "/a/b"
    // must become "/a/b/".
    if (path.back() != '/')
        path += '/';
    // An object whose environment type and id are both 0 is its own container; otherwise its
    // environment is the container. An object (5, 7) with environment (0, 0) gives shelf (5, 7);
    // with environment (3, 12) it gives shelf (3, 12).
    const bool ownEnvironment = container->envType == 0 && container->envId == 0;
    const LONG type = ownEnvironment ? container->objType : container->envType;
    const LONG id = ownEnvironment ? container->objId : container->envId;
    LONG kind = -1;
    // A container whose version cannot be read gets -1, which Open treats like the older kind (0
    // or less).
    if (HbHostLongAttribute(HbHostObject(type, id), kAttrVersion, &kind) < 0)
        kind = -1;
    auto shelf = std::make_unique<CNetShelf>(set, type, id, path, kind);
    result = shelf->Open();
    if (result != 0)
        return nullptr;
    return shelf;
}

// The module name serves twice, as the folder and as the base name of each file in it. The result
// is usable only once Open has set m_folder.
std::string CNetShelf::PathOf(const char* extension) const
{
    return m_folder + "/" + kHbModuleName + extension;
}

// Prepares the folder, then the link storage for the shelf's kind, then the document, and last the
// lock. The steps build on each other: the link files and the document need the folder's path.
LONG CNetShelf::Open()
{
    if (m_containerPath.empty())
        return 4;
    m_folder = m_containerPath + kHbModuleName;
    std::error_code error;
    // The error of this call is not looked at; the directory test that follows decides. A folder
    // that exists already is therefore as good as a new one.
    fs::create_directories(m_folder, error);
    if (!fs::is_directory(m_folder, error))
    {
        // The container's access bits choose the code for a folder that could not be made: with
        // bit 8 set (access 9, say) it is 61, without it (access 1) 92, and 39 when the attribute
        // cannot be read.
        LONG access = 0;
        if (HbHostLongAttribute(HbHostObject(m_containerType, m_containerId), 0x2005, &access) < 0)
            return 39;
        return (access & 8) != 0 ? 61 : 92;
    }
    // Shelves of the newer kind keep their links in the link file of their container.
    if (m_kind >= 1 && FindLinkFile(m_containerId, m_containerType) == nullptr)
    {
        // Reached only when no link file is entered for the container yet, so two sets that open
        // the same container share one CLinkFile instead of working on the same file separately.
        const std::string links = PathOf(".lnk");
        HbAddLinkFile(std::make_unique<CLinkFile>(links, !fs::exists(links, error), m_containerId, m_containerType));
    }
    m_pLinkFile = FindLinkFile(m_containerId, m_containerType);
    // Shelves of the older kind keep them in a table of the host's database, made when missing.
    if (m_kind <= 0 && !m_pLinkTable)
    {
        // The table is kept if its file exists or could be created. Otherwise m_pLinkTable stays
        // empty and the shelf still opens; SaveRecords therefore tests it before the commit.
        auto table = std::make_unique<LinkMGR>(m_folder, kHbModuleName);
        if (fs::exists(PathOf(".dbf"), error) || table->Create() == 0)
            m_pLinkTable = std::move(table);
    }
    if (const LONG result = LoadDocument(); result != 0)
        return result;
    // Only a set in mode 1 takes the lock at opening. A refusal does not fail the open:
    // m_lockState stays 0, SetLockMode can try again later, and until then Save writes nothing.
    if (m_pSet != nullptr && m_pSet->Mode() == 1 && Lock() == 0)
        m_lockState = 1;
    return 0;
}

// The shelf keeps a plain pointer and does not own the sheet. A sheet must call LeaveSheet before
// it is destroyed, or the shelf's destructor would call ForgetShelf on an object that is gone.
void CNetShelf::EnterSheet(CMyPropertySheet* sheet)
{
    m_openSheets.insert(m_openSheets.begin(), sheet);
}

void CNetShelf::LeaveSheet(CMyPropertySheet* sheet)
{
    // Sheets may close in any order: each takes out its own entry.
    const auto it = std::find(m_openSheets.begin(), m_openSheets.end(), sheet);
    // A sheet that is not in the list, or has left already, is passed over.
    if (it != m_openSheets.end())
        m_openSheets.erase(it);
}

LONG CNetShelf::UpdateDocument()
{
    // A table file that is gone leaves the shelf with what it holds: an empty document in its
    // place would lose every station of the container.
    const std::string path = PathOf(".tab");
    // The file is opened only to learn whether it is there, and closed at once. Without a document
    // there is nothing to preserve, so the probe is skipped and the load below goes ahead.
    const int probe = m_pDocument != nullptr ? ZelOpenNamedFile(path.c_str()) : -1;
    if (probe >= 0)
        ::close(probe);
    else if (m_pDocument != nullptr)
    {
        TraceLineAt(kHbTraceProgress, "%s: Nothing to Reload due to no data file exists\n", kHbModuleName);
        return 0;
    }
    TraceLineAt(kHbTraceProgress, "%s: UpdateDocumentOmods, ObjectSet-Id = %p, Shelf-Id = %d\n", kHbModuleName,
                static_cast<void*>(m_pSet), m_containerId);
    return LoadDocument();
}

// The assignment gives up the former document, so BindRecords has to follow at once to join the
// live records to the elements of the new one.
LONG CNetShelf::LoadDocument()
{
    m_pDocument = CDocumentMgr::Instance().GetDocument(m_containerType, m_containerId, PathOf(".tab"), m_kind);
    BindRecords();
    return 0;
}

// Joins elements and records by object id. A record that exists already is kept and only gets the
// new element, so pointers to it and its flags outlive a reload; a missing one is made with no
// flags set.
void CNetShelf::BindRecords()
{
    TableObject& stations = m_pDocument->Stations();
    for (size_t i = 0; i < stations.Count(); ++i)
    {
        NamedTableElement* element = stations.At(i);
        HbRecord* record = FindRecord(element->m_identity[1]);
        if (record == nullptr)
        {
            // The container's type and id come from the shelf, not from the element's own fields 4
            // and 5.
            HbIdentity identity{element->m_identity[0], element->m_identity[1], element->m_identity[2],
                                element->m_identity[3], m_containerType,        m_containerId};
            auto created = std::make_unique<HbRecord>(identity, 0, m_pSet, this);
            record = created.get();
            m_live[identity.objId] = std::move(created);
        }
        // The two point at each other, so both sides have to be set together.
        record->SetElement(element);
        element->m_pRecord = record;
        element->m_shelfKind = m_kind;
    }
}

// Looks among the live records only. One that SaveRecords has moved to m_removed is not found
// here.
HbRecord* CNetShelf::FindRecord(LONG objId) const
{
    const auto found = m_live.find(objId);
    return found == m_live.end() ? nullptr : found->second.get();
}

// The pointers are borrowed: each is good until its record leaves the shelf through RemoveRecord,
// an undone NewObject or the shelf's end.
std::vector<HbRecord*> CNetShelf::Records() const
{
    std::vector<HbRecord*> records;
    for (const auto& [id, record] : m_live)
        records.push_back(record.get());
    return records;
}

// Finds the record's element in the table of its type, or makes it with default values, and ties
// the two together. The output is set only on success. 27 stands for a type that cannot be served,
// kHbNoContainer for an element the table refused, 86 for a station that needs a newer kind of
// shelf.
LONG CNetShelf::LoadElement(HbRecord* record, NamedTableElement** element)
{
    const LONG type = record->m_identity.objType;
    if (!HbIsStationType(type))
        return 27;
    // The type's descriptor below the group node of the station types (no group name).
    HbTypeNode* group = HbTypeTreeRoot().FindChildByName(std::string());
    HbTypeNode* descriptor = group != nullptr ? group->FindChildByName(HbStationTypeName(type)) : nullptr;
    if (descriptor == nullptr)
        return 27;
    TableObject* typeTable = m_pDocument->TableForType(type);
    if (typeTable == nullptr)
        return 27;
    TableObject& table = *typeTable;
    NamedTableElement* found = table.FindByIdentity(type, record->m_identity.objId);
    bool made = false;
    if (found == nullptr)
    {
        std::unique_ptr<NamedTableElement> owned = descriptor->CreateElement(HbStationTypeName(type));
        if (!owned)
            return 27;
        owned->m_identity[1] = record->m_identity.objId;
        owned->m_identity[2] = record->m_identity.unitType;
        owned->m_identity[3] = record->m_identity.unitId;
        owned->m_identity[4] = m_containerType;
        owned->m_identity[5] = m_containerId;
        // Taken before Add, which receives the unique_ptr itself and may leave it empty.
        NamedTableElement* raw = owned.get();
        if (!table.Add(owned))
            return kHbNoContainer;
        found = raw;
        made = true;
        found->InitStringAttribute(kAttrObjName, descriptor->DefaultObjectName(*found));
        found->InitLongAttribute(kAttrEnvironmentId, m_containerId);
        LONG size = 0;
        found->GetLongAttribute(kAttrSize, size);
        // The host hears of the space a new element needs. Host functions may be absent, so the
        // pointer is tested before the call.
        if (HbHost().NeedDiscSpace != nullptr)
            HbHost().NeedDiscSpace(size, m_containerId, m_containerType);
        m_pDocument->SetModified(true);
    }
    auto* station = dynamic_cast<StationV0*>(found);
    // The station itself answers whether it fits this kind of shelf, so a new one must exist
    // before it can be asked. If it does not fit, its making is undone: a size of 500 announced
    // above is taken back as -500. An element that was in the table before stays there.
    if (station != nullptr && station->NeedsNewerShelf(m_kind))
    {
        if (made)
        {
            LONG size = 0;
            found->GetLongAttribute(kAttrSize, size);
            if (HbHost().NeedDiscSpace != nullptr)
                HbHost().NeedDiscSpace(-size, m_containerId, m_containerType);
            table.Remove(found);
        }
        return 86;
    }
    found->m_pRecord = record;
    found->m_shelfKind = m_kind;
    record->SetElement(found);
    *element = found;
    return 0;
}

// Reads the last id given out, four bytes with the lowest first: 2C 01 00 00 is 300. A missing or
// short file gives 0 and is no error, because NewObject also looks at the ids in the shelf.
LONG CNetShelf::ReadCounter(DWORD& value)
{
    value = 0;
    const std::string bytes = ReadWholeFile(PathOf(".id"));
    if (bytes.size() < 4)
        return 0;
    // Each byte goes through BYTE first. Where char is signed, a byte of 0x80 or more would turn
    // negative and set the higher bits of the result.
    value = static_cast<DWORD>(static_cast<BYTE>(bytes[0])) | (static_cast<DWORD>(static_cast<BYTE>(bytes[1])) << 8) |
            (static_cast<DWORD>(static_cast<BYTE>(bytes[2])) << 16) |
            (static_cast<DWORD>(static_cast<BYTE>(bytes[3])) << 24);
    return 0;
}

// Chooses an id, writes the counter, makes record and element, and has the host link the object to
// its container. A failure after the record is made takes record and element out again; the
// counter stays advanced, so that id is skipped.
LONG CNetShelf::NewObject(LONG type, HbRecord** out)
{
    *out = nullptr;
    DWORD last = 0;
    ReadCounter(last);
    // A counter file that was lost or written back from an older copy must not hand out an
    // id the shelf already holds: the next id lies above every id in the shelf as well.
    // A counter beyond the range of ids is damaged and counts for nothing.
    if (last >= 0x7FFFFFFFu)
        last = 0;
    // Ids of 0 or less are left out, since a negative one would become a huge DWORD. With a
    // counter of 5 and the ids 3, 9 and -1, last ends at 9 and the new object gets 10.
    const auto above = [&last](LONG id)
    {
        if (id > 0)
            last = std::max(last, static_cast<DWORD>(id));
    };
    for (const auto& [id, record] : m_live)
        above(id);
    TableObject& stations = m_pDocument->Stations();
    for (size_t i = 0; i < stations.Count(); ++i)
        above(stations.At(i)->m_identity[1]);
    // Deleted objects whose records still wait here count as well, so their ids are not given out
    // again in the meantime.
    for (const auto& record : m_removed)
        above(record->m_identity.objId);
    // The ids are positive LONG values. 0x7FFFFFFE still leaves one id to give; at 0x7FFFFFFF
    // there is none above it.
    if (last >= 0x7FFFFFFFu)
        return HbReporter::Instance().Report(24);
    const DWORD next = last + 1;
    // The same byte order that ReadCounter expects: 300 becomes 2C 01 00 00.
    const std::string counter = {static_cast<char>(next & 0xFF), static_cast<char>((next >> 8) & 0xFF),
                                 static_cast<char>((next >> 16) & 0xFF), static_cast<char>(next >> 24)};
    // Written before the object exists: if a later step fails, an id goes unused, which is better
    // than giving the same id out twice.
    if (!WriteWholeFile(PathOf(".id"), counter))
        return 56;
    const HbIdentity identity{type, static_cast<LONG>(next), 0, 0, m_containerType, m_containerId};
    auto created = std::make_unique<HbRecord>(identity, kHbRecordCreated, m_pSet, this);
    HbRecord* record = created.get();
    m_live[identity.objId] = std::move(created);
    NamedTableElement* element = nullptr;
    LONG result = record->GetElement(&element);
    // The element leaves the table first, while the record can still name it. The record is
    // destroyed afterwards and must not be touched once this has run.
    auto undo = [&]()
    {
        if (record->Element() != nullptr)
            m_pDocument->Stations().Remove(record->Element());
        m_live.erase(identity.objId);
    };
    if (result != 0)
    {
        undo();
        return result;
    }
    // The container is linked to the new object by the one relation the host allows.
    const HbHostApi& host = HbHost();
    HSTOBJ container = HbHostObject(m_containerType, m_containerId);
    HSTARRAY relations = host.RelIDArrayCreate != nullptr ? host.RelIDArrayCreate() : nullptr;
    // Exactly one relation must lead from the container's type to the new type. With none or
    // several the choice would be open, so message 43 names the first one found (0 if none) and
    // the type.
    if (relations == nullptr || host.GetRelIDs == nullptr || host.GetRelIDs(m_containerType, relations, 1, type) < 0)
    {
        result = 42;
    }
    else if (host.RelIDArraySize(relations) != 1)
    {
        const LONG first = host.RelIDArraySize(relations) > 0 ? host.RelIDArrayGetAt(relations, 0) : 0;
        HbReporter::Instance().ReportWithInserts(43, {std::to_string(first), std::to_string(type)});
        result = -1;
    }
    else if (host.AddLink == nullptr ||
             host.AddLink(container, host.RelIDArrayGetAt(relations, 0), record->Handle()) < 1)
    {
        result = 12;
    }
    // The array is given back before the result is judged, so the failing paths release it too.
    if (relations != nullptr && host.RelIDArrayDelete != nullptr)
        host.RelIDArrayDelete(relations);
    if (result != 0)
    {
        undo();
        return result;
    }
    m_pDocument->SetModified(true);
    *out = record;
    return 0;
}

LONG CNetShelf::GetRecord(LONG type, LONG objId, LONG envType, LONG envId, HbRecord** out, bool load)
{
    *out = FindRecord(objId);
    if (*out != nullptr)
        return 0;
    if (m_pSet == nullptr)
        return -1;
    if (m_pSet->Mode() != 1)
    {
        UpdateDocument();
        *out = FindRecord(objId);
        return *out != nullptr ? 0 : -1;
    }
    // An object the shelf does not hold: the record stands for a deleted object.
    const HbIdentity identity{type, objId, 0, 0, envType, envId};
    auto created = std::make_unique<HbRecord>(identity, kHbRecordDeleted, m_pSet, this);
    *out = created.get();
    // Entered like the others, so the next call for this id gets the same record. As long as it
    // has no element, SaveRecords passes over it.
    m_live[objId] = std::move(created);
    return 0;
}

// Succeeds only if the filter fits exactly one station; no match and several matches both give -1.
LONG CNetShelf::FindObject(LONG type, HSTFILTER filter, HbRecord** out)
{
    *out = nullptr;
    if (!HbIsStationType(type))
        return 27;
    const auto matching = m_pDocument->Stations().CollectMatching(type, filter);
    if (matching.size() != 1)
        return -1;
    return GetRecord(type, matching.front()->m_identity[1], m_containerType, m_containerId, out, true);
}

LONG CNetShelf::GetObjectArray(LONG type, HSTFILTER filter, HSTARRAY array)
{
    std::vector<LONG> types;
    // The module-wide type stands for its three station types, which are then collected one after
    // another.
    if (type == kTypeAllOfModule)
        types = {kTypeFremdStation, kTypeDvStation, kTypeKvStation};
    else
        types = {type};
    for (LONG each : types)
    {
        if (!HbIsStationType(each))
        {
            // An unknown type is reported and skipped, and the method still returns 0, so a caller
            // cannot tell it from an empty result.
            HbReporter::Instance().ReportWithNumberAndText(27, each, "");
            continue;
        }
        for (NamedTableElement* element : m_pDocument->Stations().CollectMatching(each, filter))
        {
            HbRecord* record = nullptr;
            if (GetRecord(each, element->m_identity[1], m_containerType, m_containerId, &record, true) == 0 &&
                HbHost().ObjectArrayAdd != nullptr)
                HbHost().ObjectArrayAdd(array, record->Handle());
        }
    }
    return 0;
}

// The lock file is opened at the first call and stays open across Unlock. If it cannot be opened,
// the manager is dropped so that the next call tries afresh. m_lockState is left to the callers.
LONG CNetShelf::Lock()
{
    if (!m_pLock)
    {
        m_pLock = std::make_unique<LockMGR>(PathOf(".lck"));
        if (m_pLock->Open() != 0)
        {
            m_pLock.reset();
            return -1;
        }
    }
    return m_pLock->Lock(kShelfLockOffset);
}

// Without a lock manager nothing can be held, which counts as success. As with Lock, the caller
// adjusts m_lockState.
LONG CNetShelf::Unlock()
{
    return m_pLock ? m_pLock->Unlock(kShelfLockOffset) : 0;
}

// Calling it again while the lock is held does nothing and succeeds. A refusal is reported to the
// user and leaves the state at 0.
LONG CNetShelf::SetLockMode()
{
    if (m_lockState == 1)
        return 0;
    if (Lock() != 0)
        return HbReporter::Instance().Report(kHbLockRefused);
    TraceLineAt(kHbTraceProgress, "%s: CNetShelf::SetLockMode: Object locked\n", kHbModuleName);
    m_lockState = 1;
    return 0;
}

// Only queues the notice. Save sends the queue after it has written the file and given back the
// lock.
void CNetShelf::Notify(HSTOBJ object, HSTOBJ second, LONG code)
{
    m_notices.push_back({object, second, code});
}

LONG CNetShelf::SaveRecords()
{
    // Save notifications: flush links, queue the host's notices, drop deleted objects.
    LONG result = 0;
    // The ids are gathered first, because taking entries out of m_live during this loop would
    // break its iteration.
    std::vector<LONG> deleted;
    for (const auto& [id, record] : m_live)
    {
        NamedTableElement* element = record->Element();
        if (element == nullptr)
            continue;
        if (element->m_pLinks)
        {
            // Flush may change the first block of the list, so the number goes back into the
            // element. This has to happen before Save calls Write, or the file would name the old
            // block.
            DWORD first = element->m_linkBlock;
            if (element->m_pLinks->Flush(first) != 0)
                result = -1;
            element->m_linkBlock = first;
        }
        // Deletion is tested first: an object created and deleted between two saves sends notice 4
        // only.
        if ((record->m_flags & kHbRecordDeleted) != 0)
        {
            Notify(record->Handle(), nullptr, 4);
            if (element->m_pLinks)
            {
                // Fetched before the move, after which m_pLinks is empty and could no longer name
                // its file.
                CLinkFile* file = element->m_pLinks->File();
                file->ReleaseList(std::move(element->m_pLinks), true);
            }
            deleted.push_back(id);
            continue;
        }
        if ((record->m_flags & kHbRecordCreated) != 0)
        {
            // Both flags are cleared together, so an object that was created and then changed
            // sends notice 1 and not notice 2 as well.
            record->m_flags &= ~(kHbRecordCreated | kHbRecordChanged);
            Notify(record->Handle(), nullptr, 1);
        }
        else if ((record->m_flags & kHbRecordChanged) != 0)
        {
            record->m_flags &= ~kHbRecordChanged;
            Notify(record->Handle(), nullptr, 2);
        }
        if (element->InEditMode())
        {
            BYTE now[6];
            HbTimeToHost(std::time(nullptr), now);
            element->SetTimestampAttribute(kAttrLastModified, now);
        }
    }
    if (m_pLinkTable && m_pLinkTable->Commit() != 0)
        result = -1;
    for (LONG id : deleted)
    {
        // The record moves to m_removed instead of being destroyed: the notice queued above still
        // carries its handle, and NewObject still counts its id as taken.
        auto node = m_live.extract(id);
        HbRecord* record = node.mapped().get();
        // The table destroys the element: the record lets go of it first.
        NamedTableElement* element = record->Element();
        record->DiscardElement();
        if (element != nullptr)
            m_pDocument->Stations().Remove(element);
        m_removed.push_back(std::move(node.mapped()));
    }
    return result;
}

// Drops a deleted record with this id if one still waits, then hands the live one to the caller.
// Null means there was no live record.
std::unique_ptr<HbRecord> CNetShelf::RemoveRecord(LONG objId)
{
    for (auto it = m_removed.begin(); it != m_removed.end();)
    {
        if ((*it)->m_identity.objId == objId)
            it = m_removed.erase(it);
        else
            ++it;
    }
    auto node = m_live.extract(objId);
    return node.empty() ? nullptr : std::move(node.mapped());
}

// The objects are deleted through the host, one by one. The array is filled before the first
// deletion, so the loop does not run over the shelf's own records while they change.
LONG CNetShelf::DeleteAll(LONG type)
{
    const HbHostApi& host = HbHost();
    if (host.ObjectArrayCreate == nullptr || host.ObjectArraySize == nullptr || host.ObjectArrayGetAt == nullptr ||
        host.ObjectArrayDelete == nullptr || host.DeleteObject == nullptr)
        return -1;
    HSTARRAY objects = host.ObjectArrayCreate();
    if (objects == nullptr)
        return -1;
    LONG result = GetObjectArray(type, nullptr, objects);
    if (result == 0)
    {
        // A deletion the host refuses is not passed over as a success.
        const LONG count = host.ObjectArraySize(objects);
        for (LONG i = 0; i < count; ++i)
        {
            HSTOBJ object = host.ObjectArrayGetAt(objects, i);
            if (object != nullptr && host.DeleteObject(object) < 0)
                result = -1;
        }
    }
    host.ObjectArrayDelete(objects);
    return result;
}

LONG CNetShelf::Save()
{
    if (m_lockState == 0)
    {
        // Without the lock nothing is written and the notices stay queued. The 0 lets
        // HbObjectSet::SaveAll go on to the next shelf.
        HbReporter::Instance().Report(kHbLockRefused);
        return 0;
    }
    LONG result = 0;
    if (m_pDocument->IsModified() && m_pDocument->IsDamaged())
    {
        // The file holds more than the part that could be read: it is written over only when
        // the user says so.
        // Refused, the shelf keeps its changes, its lock and its notices for a later save.
        const std::string path = PathOf(".tab");
        const char* inserts[] = {kHbModuleName, path.c_str()};
        const LONG answer = HbHost().LogError != nullptr
                                ? HbHost().LogError(kHbCommonCatalogue, kHbDamagedFile, kHbDamagedFile, 3, inserts, 2)
                                : 0;
        if (answer != kHbAnswerYes)
            return -1;
    }
    if (m_pDocument->IsModified())
    {
        // Must come before Write: it settles the link blocks, sets the times of change and removes
        // deleted elements, all of which belong in the bytes written next.
        result = SaveRecords();
        const std::string bytes = m_pDocument->Write(m_kind);
        if (!WriteWholeFile(PathOf(".tab"), bytes))
        {
            // The document keeps its modified mark here, so a later save under the lock tries to
            // write it again.
            result = HbReporter::Instance().ReportWithInserts(56, {PathOf(".tab")});
        }
        else
        {
            m_pDocument->SetModified(false);
            m_pDocument->SetDamaged(false);
            CDocumentMgr::Instance().SaveDocument(m_containerType, m_containerId, PathOf(".tab"), m_kind, bytes);
        }
    }
    // The lock is given back once the file is written, so that no other writer reads a
    // half-saved shelf.
    if (Unlock() != 0 && result == 0)
        result = -1;
    m_lockState = 0;
    // A notice with a second object goes through NotifyEx where the host has it; otherwise Notify
    // is used and the second object is not passed on. Notices go out even if the document had no
    // changes to write.
    for (const Notice& notice : m_notices)
    {
        if (notice.second != nullptr && HbHost().NotifyEx != nullptr)
            HbHost().NotifyEx(notice.object, notice.second, notice.code);
        else if (HbHost().Notify != nullptr)
            HbHost().Notify(notice.object, notice.code);
    }
    m_notices.clear();
    return result;
}

LONG CNetShelf::Close()
{
    // Every object hears of the close; the first that objects keeps the set open.
    for (const auto& [id, record] : m_live)
    {
        if (const LONG result = record->ForwardClose(); result != 0)
            return result;
    }
    return 0;
}

// The mode affects the trace line only; both cases read the document again.
LONG CNetShelf::Reload()
{
    if (m_pSet != nullptr && m_pSet->Mode() == 1)
        TraceLineAt(kHbTraceProgress, "%s: OMReloadObjectSet, cosMode == HSTMODE_UPDATE\n", kHbModuleName);
    else
        TraceLineAt(kHbTraceProgress, "%s: OMReloadObjectSet, cosMode != HSTMODE_UPDATE\n", kHbModuleName);
    return UpdateDocument();
}

// Modes 1 and 2 read the document again, 3 gives the lock back, and other values do nothing. The
// sign of the result matters: HbObjectSet::Reopen goes back to the former mode only when it is
// negative.
LONG CNetShelf::ReopenObjectSet(LONG lastMode)
{
    if (lastMode == 1 || lastMode == 2)
    {
        TraceLineAt(kHbTraceProgress, "%s: CNetShelf::ReopenObjectSet: ReloadObjects, Lock was set\n", kHbModuleName);
        return UpdateDocument();
    }
    if (lastMode != 3)
        return 0;
    if (Unlock() != 0)
    {
        HbReporter::Instance().Report(kHbLockRefused);
        return -1;
    }
    m_lockState = 0;
    return 0;
}
