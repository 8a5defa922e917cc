// CDocumentMgr: the master copies of the table files.
#include <Hostbridge/tables/CDocumentMgr.h>

#include <Hostbridge/host/HbArchive.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbTrace.h>

#include <win/NamedFile.h>
#include <win/OwnFile.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// One line, so that it can be found as the trace prints it.
constexpr char kSavedOverChangedFile[] =
    "%s: CDocumentMgr::SaveMasterCopy: master copy is obsolete, copy saved document instead of read from file\n";

// The file's last-write time; the file is created empty when it is missing. The operation
// (GetDocument, GetMasterCopy or SaveMasterCopy) names the trace lines of a failure.
bool TableFileTime(const std::string& path, fs::file_time_type& time, const char* operation)
{
    // One error code serves both file system calls below. An exists call that fails also answers
    // false, so such a path is treated as missing and goes through the open.
    std::error_code error;
    // Without O_TRUNC, a file that another process creates between this test and the open keeps
    // its content.
    if (!fs::exists(path, error))
    {
        // Never through a link, and only as a regular file of the user's.
        const int fd = ZelOpenOwnFile(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        const bool create = fd >= 0;
        // The descriptor was needed just to bring the file into being, so it is closed at once.
        if (create)
            ::close(fd);
        if (!create && std::strcmp(operation, "GetDocument") == 0)
            TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::GetDocument: hFile == NULL ???\n", kHbModuleName);
        else if (!create && std::strcmp(operation, "SaveMasterCopy") == 0)
            TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::SaveMasterCopy: hFile == NULL ???\n", kHbModuleName);
        else if (!create)
            TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::GetMasterCopy: hFile == NULL ???\n", kHbModuleName);
    }
    // This runs even when the file could not be created, so one missing file can leave two trace
    // lines and report 57. The call sets the error code anew, so an error left by exists does not
    // count here. On failure the time becomes file_time_type::min(), which is why callers go by
    // the return value.
    time = fs::last_write_time(path, error);
    if (!error)
        return true;
    HbReporter::Instance().ReportWithText(57, path);
    if (std::strcmp(operation, "GetDocument") == 0)
        TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::GetDocument: Something wrong( path = %s ) \n", kHbModuleName,
                    path.c_str());
    else if (std::strcmp(operation, "SaveMasterCopy") == 0)
        TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::SaveMasterCopy: Something wrong( path = %s ) \n", kHbModuleName,
                    path.c_str());
    else
        TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::GetMasterCopy: Something wrong( path = %s ) \n", kHbModuleName,
                    path.c_str());
    return false;
}

} // namespace

// The manager is built on the first call and is the same object for the rest of the process.
CDocumentMgr& CDocumentMgr::Instance()
{
    static CDocumentMgr manager;
    return manager;
}

// All three values must match. The path is compared as plain text, so two spellings of one file
// give two entries. The kind is not part of the key.
CDocumentMgr::MasterCopy* CDocumentMgr::Find(LONG containerType, LONG containerId, const std::string& path)
{
    for (MasterCopy& master : m_masters)
    {
        if (master.containerType == containerType && master.containerId == containerId && master.path == path)
            return &master;
    }
    return nullptr;
}

// The bytes go into a local string first, so a failed read leaves the earlier content in place.
// The caller sets the entry's time; this method does not touch it.
void CDocumentMgr::ReadFile(MasterCopy& master)
{
    std::string bytes;
    if (ZelReadNamedFile(master.path.c_str(), bytes) != 0)
    {
        TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::GetMasterCopy: document could not be opened\n", kHbModuleName);
        return;
    }
    master.content = std::move(bytes);
    // Newly read bytes may be damaged in their own way, so the user may be told once more.
    master.damageReported = false;
    ++m_fileReads;
}

// Each call builds a new TableDocument from the cached bytes, and the caller owns it. The file is
// read just when the entry is new or its time has changed. Edited content comes back into the
// entry through SaveDocument.
std::unique_ptr<TableDocument> CDocumentMgr::GetDocument(LONG containerType, LONG containerId, const std::string& path,
                                                         LONG kind)
{
    fs::file_time_type time{};
    MasterCopy* master = Find(containerType, containerId, path);
    // The object set's document and the master copy it is built from are one entry here: the
    // document's steps are traced first, then the master copy's.
    if (master == nullptr)
    {
        TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetDocument: no document found create one\n", kHbModuleName);
    }
    else
    {
        TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetDocument: document already existing\n", kHbModuleName);
        TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetDocument: already read once before\n", kHbModuleName);
    }
    // The time is taken before the file is read. If the file is written in between, the entry
    // holds the older time and the next call reads it again. The call also creates a missing file,
    // so that ReadFile has something to open.
    const bool timed = TableFileTime(path, time, master == nullptr ? "GetMasterCopy" : "GetDocument");
    if (master == nullptr)
    {
        TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetMasterCopy: no master copy found, create one\n",
                    kHbModuleName);
        // New entries go to the front, and GetCurrentMasterCopy relies on this to find the newest
        // one first. The content starts empty, so a failed first read leads to an empty document.
        m_masters.push_front(MasterCopy{containerType, containerId, path, kind, std::string(), time});
        master = &m_masters.front();
        ReadFile(*master);
    }
    else
    {
        // Any difference counts, not just a later time, so a file replaced by an older copy is
        // reloaded too. When the time could not be had, the cached content is used as it is.
        if (timed && time != master->time)
        {
            TraceLineAt(kHbTraceProgress,
                        "%s: CDocumentMgr::GetDocument: document is obsolete -> reload the document\n", kHbModuleName);
            TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetMasterCopy: already read once before\n", kHbModuleName);
            TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetMasterCopy: master copy is obsolete, read once again\n",
                        kHbModuleName);
            master->time = time;
            ReadFile(*master);
        }
        else if (timed)
        {
            TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetDocument: document is up to date\n", kHbModuleName);
        }
    }
    // The entry takes the kind of the latest call, since a match in Find says nothing about it.
    master->kind = kind;
    auto document = std::make_unique<TableDocument>();
    // A file that was just created has no bytes. It skips the parser and gives a fresh document
    // that is not marked as damaged.
    if (!master->content.empty())
    {
        try
        {
            document->Read(master->content, kind);
        }
        catch (const HbArchiveError& failure)
        {
            // The document keeps what was read before the failure; it is marked, so that a
            // save does not write the part over the whole file, and the user hears of it
            // once for each reading of the file.
            TraceLineAt(kHbTraceTrouble, "%s: %s: %s\n", kHbModuleName, path.c_str(), failure.what());
            document->SetDamaged(true);
            // Cached bytes are parsed again on each call, so the flag sits in the entry and not in
            // the document. Three calls on one unchanged damaged file give three marked documents
            // and three trace lines, but one report.
            if (!master->damageReported)
            {
                master->damageReported = true;
                HbReporter::Instance().ReportWithText(kHbDamagedFile, path);
            }
        }
    }
    return document;
}

// The path is not compared. Of several entries with the same type and id, the one created last is
// returned. The file's time is not checked here, so the content is that of the last read or save.
const CDocumentMgr::MasterCopy* CDocumentMgr::GetCurrentMasterCopy(LONG containerType, LONG containerId,
                                                                   LONG /*third*/) const
{
    TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetCurrentMasterCopy: try to find the master copy\n",
                kHbModuleName);
    for (const MasterCopy& master : m_masters)
    {
        if (master.containerType == containerType && master.containerId == containerId)
        {
            TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::GetCurrentMasterCopy: master copy found\n", kHbModuleName);
            return &master;
        }
    }
    return nullptr;
}

void CDocumentMgr::SaveDocument(LONG containerType, LONG containerId, const std::string& path, LONG kind,
                                const std::string& bytes)
{
    TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::SaveDocument\n", kHbModuleName);
    SaveMasterCopy(containerType, containerId, path, kind, bytes);
}

// Puts the saved bytes into the entry, so that the next GetDocument parses them without reading
// the file. The entry must already exist from an earlier GetDocument with the same ids and path;
// otherwise the call traces this and changes nothing.
void CDocumentMgr::SaveMasterCopy(LONG containerType, LONG containerId, const std::string& path, LONG kind,
                                  const std::string& bytes)
{
    MasterCopy* master = Find(containerType, containerId, path);
    if (master == nullptr)
    {
        TraceLineAt(kHbTraceTrouble, "%s: CDocumentMgr::SaveMasterCopy: master copy is not available\n", kHbModuleName);
        return;
    }
    fs::file_time_type time{};
    // Say the entry holds time T1 and the file now has T2. T2 is stored with the saved bytes, so
    // the next GetDocument finds equal times and uses these bytes. With T1 left in place it would
    // read the file again.
    if (TableFileTime(path, time, "SaveMasterCopy") && time != master->time)
    {
        TraceLineAt(kHbTraceProgress, kSavedOverChangedFile, kHbModuleName);
        master->time = time;
    }
    else
    {
        TraceLineAt(kHbTraceProgress, "%s: CDocumentMgr::SaveMasterCopy: master copy is up to date\n", kHbModuleName);
    }
    master->kind = kind;
    master->content = bytes;
    // The replaced bytes are gone, and a report about them says nothing about the new ones.
    master->damageReported = false;
}
