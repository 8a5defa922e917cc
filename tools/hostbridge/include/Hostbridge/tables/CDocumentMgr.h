// CDocumentMgr: one master copy per container of its table file's bytes with the file's
// last-write time, so that every object set builds its own document without reading the file
// again while it is unchanged.
#pragma once

#include <Hostbridge/tables/TableDocument.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>

class CDocumentMgr final
{
public:
    static CDocumentMgr& Instance();

    // A new document from the container's master copy; the file is read (and created empty
    // when missing) only when there is no master copy or the file's time changed.
    std::unique_ptr<TableDocument> GetDocument(LONG containerType, LONG containerId, const std::string& path,
                                               LONG kind);
    // After a shelf wrote the file: the master copy takes the written bytes (the saved document)
    // and the file's time.
    void SaveDocument(LONG containerType, LONG containerId, const std::string& path, LONG kind,
                      const std::string& bytes);
    void SaveMasterCopy(LONG containerType, LONG containerId, const std::string& path, LONG kind,
                        const std::string& bytes);
    // How often a table file's content was read (for the checks of the master copies).
    size_t FileReads() const { return m_fileReads; }
    void Clear() { m_masters.clear(); }

    struct MasterCopy
    {
        LONG containerType = 0;
        LONG containerId = 0;
        std::string path;
        LONG kind = 0;
        std::string content;
        std::filesystem::file_time_type time{};
        // The content was found damaged and the host's error log has heard of it.
        bool damageReported = false;
    };
    // The container's master copy (the third value is 0), null when none was made yet.
    const MasterCopy* GetCurrentMasterCopy(LONG containerType, LONG containerId, LONG third = 0) const;

private:
    MasterCopy* Find(LONG containerType, LONG containerId, const std::string& path);
    void ReadFile(MasterCopy& master);

    std::list<MasterCopy> m_masters;
    size_t m_fileReads = 0;
};
