// One hive file: a cached tree for reads, and locked whole-file rewrites for changes.
#pragma once

#include "RegistryTree.h"

#include "win/WinTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>

namespace zelreg {

class RegistryHive final
{
public:
    // fileMode is the permission of a newly created hive file.
    RegistryHive(std::filesystem::path file, mode_t fileMode);

    const std::filesystem::path& File() const { return m_file; }

    // Runs fn on the current tree (re-read when the file changed) and returns
    // its result, or the error that kept the tree from being read.
    LONG Read(const std::function<LONG(const RegistryKey&)>& fn);

    // Runs fn on a tree freshly read under the hive's file lock; when fn
    // succeeds and sets changed, the tree is written back. Returns fn's result
    // or the error of the file operations.
    LONG Modify(const std::function<LONG(RegistryKey&, bool& changed)>& fn);

    // Whether this user may change the hive file (and create it and its folder).
    bool CanWrite() const;
    // The hive file's modification time, as the keys' last write time.
    FILETIME LastWriteTime() const;
    // Drops the cached tree.
    void Forget();

    // While a write batch is open in this process (BeginWriteBatch, nested), the first change
    // takes the hive's file lock and the tree from disk; later changes and reads work on that
    // tree, and FinishWriteBatch writes it once (when anything changed) and lets the lock go.
    static void BeginWriteBatch();
    // True when the last open batch ended (the hives are then to be finished).
    static bool EndWriteBatch();
    LONG FinishWriteBatch();

private:
    struct FileStamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileStamp& other) const;
    };

    LONG Load(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp) const;
    LONG WriteFile(const RegistryKey& tree, FileStamp& stamp) const;
    void RemoveStaleTemporaries() const;

    std::filesystem::path m_file;
    std::filesystem::path m_lockFile;
    mode_t m_fileMode;
    std::mutex m_mutex;
    std::unique_ptr<RegistryKey> m_cache;
    FileStamp m_cacheStamp;
    // The batch's tree, the file lock held for it, and whether the tree changed.
    std::unique_ptr<RegistryKey> m_batch;
    FileStamp m_batchStamp;
    std::shared_ptr<void> m_batchLock;
    bool m_batchChanged = false;
};

// Called between writing a temporary file and renaming it (tests only).
std::function<void()> SetBeforeRenameHook(std::function<void()> hook);

} // namespace zelreg
