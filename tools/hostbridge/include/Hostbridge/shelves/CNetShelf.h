// CNetShelf: the module's data of one host container in one object set: the table document
// with the container's stations, the id counter, the lock file and the link file, all in the
// shelf folder "ZelkorOMX" of the container's folder.
#pragma once

#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/shelves/LinkMGR.h>
#include <Hostbridge/tables/TableDocument.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CLinkFile;
class CMyPropertySheet;
class LockMGR;
class HbObjectSet;
class NamedTableElement;

// Result codes of shelf operations (host common messages).
inline constexpr LONG kHbLockRefused = 13;
inline constexpr LONG kHbNoObjectSet = 28;
inline constexpr LONG kHbNoContainer = 31;

class CNetShelf final
{
public:
    CNetShelf(HbObjectSet* set, LONG containerType, LONG containerId, std::string containerPath, LONG kind);
    ~CNetShelf();
    CNetShelf(const CNetShelf&) = delete;
    CNetShelf& operator=(const CNetShelf&) = delete;

    // Opens a shelf for a host container (null: code 31); the caller owns it. The result
    // code comes back in result.
    static std::unique_ptr<CNetShelf> OpenFor(HbObjectSet* set, HSTOBJ container, LONG& result);

    LONG Open();
    LONG Save();
    LONG Close();
    LONG Reload();
    LONG ReopenObjectSet(LONG lastMode);

    LONG LoadElement(HbRecord* record, NamedTableElement** element);
    LONG NewObject(LONG type, HbRecord** record);
    LONG GetRecord(LONG type, LONG objId, LONG envType, LONG envId, HbRecord** record, bool load);
    LONG FindObject(LONG type, HSTFILTER filter, HbRecord** record);
    LONG GetObjectArray(LONG type, HSTFILTER filter, HSTARRAY array);
    HbRecord* FindRecord(LONG objId) const;
    // Takes the record of the key out of the live records (the caller owns it) and forgets
    // removed records of that key.
    std::unique_ptr<HbRecord> RemoveRecord(LONG objId);
    // Save notifications of every live record: links flushed, host notices queued, deleted
    // objects' records moved to the removed ones and their elements dropped. 0 or -1.
    LONG SaveRecords();
    // Deletes every object of the type through the host.
    LONG DeleteAll(LONG type);
    std::vector<HbRecord*> Records() const;

    LONG Lock();
    LONG Unlock();
    LONG SetLockMode();
    LONG LockState() const { return m_lockState; }
    LONG Kind() const { return m_kind; }

    LONG ContainerType() const { return m_containerType; }
    LONG ContainerId() const { return m_containerId; }
    const std::string& Folder() const { return m_folder; }
    TableDocument& Document() { return *m_pDocument; }
    HbObjectSet* ObjectSet() const { return m_pSet; }
    CLinkFile* LinkFile() const { return m_pLinkFile; }
    // The link table of a shelf of the older kind; null for the newer kind or when the table
    // could not be made.
    LinkMGR* LinkTable() const { return m_pLinkTable.get(); }

    // Queued host notifications, sent after a save.
    void Notify(HSTOBJ object, HSTOBJ second, LONG code);

    // Re-reads the table file into a new document; a missing file keeps the document there is.
    LONG UpdateDocument();

    // The property sheets open on the shelf's objects, the newest first. A sheet enters itself
    // when it is made and leaves when it goes.
    const std::vector<CMyPropertySheet*>& OpenSheets() const { return m_openSheets; }
    void EnterSheet(CMyPropertySheet* sheet);
    void LeaveSheet(CMyPropertySheet* sheet);

private:
    // Gets the document from the document manager (which creates a missing table file).
    LONG LoadDocument();
    std::string PathOf(const char* extension) const;
    LONG ReadCounter(DWORD& value);
    void BindRecords();

    HbObjectSet* m_pSet;
    LONG m_containerType;
    LONG m_containerId;
    std::string m_containerPath;
    std::string m_folder;
    LONG m_kind;
    LONG m_lockState = 0;
    std::unique_ptr<LockMGR> m_pLock;
    std::unique_ptr<TableDocument> m_pDocument;
    CLinkFile* m_pLinkFile = nullptr;
    std::unique_ptr<LinkMGR> m_pLinkTable;
    std::map<LONG, std::unique_ptr<HbRecord>> m_live;
    std::vector<std::unique_ptr<HbRecord>> m_removed;
    struct Notice
    {
        HSTOBJ object;
        HSTOBJ second;
        LONG code;
    };
    std::vector<Notice> m_notices;
    std::vector<CMyPropertySheet*> m_openSheets;
};

// The module-wide link files, one per container, kept until the module unloads.
CLinkFile* FindLinkFile(LONG containerId, LONG containerType, LONG third = 0);
// Takes the container's link file out of the list; the caller owns it.
std::unique_ptr<CLinkFile> RemoveLinkFile(LONG containerId, LONG containerType, LONG third = 0);
CLinkFile* HbAddLinkFile(std::unique_ptr<CLinkFile> file);
