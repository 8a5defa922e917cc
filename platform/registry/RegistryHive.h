// One hive file: a cached tree for reads, and locked whole-file rewrites for changes; a hive
// may lie over a system layer that it reads and never writes.
#pragma once

#include "RegistryTree.h"

#include "win/WinTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <sys/types.h>

namespace zelreg
{

class RegistryHive final
{
public:
    // fileMode is the permission of a newly created hive file. With a systemFile, the hive is
    // that file (read only, when it is there) with `file` over it: reads see both, the
    // values of `file` winning, and `file` keeps only what differs from the system file.
    RegistryHive(std::filesystem::path file, mode_t fileMode, std::filesystem::path systemFile = {});

    const std::filesystem::path& File() const { return m_file; }

    // Runs fn on the current tree (re-read when the file changed) and returns
    // its result, or the error that kept the tree from being read.
    LONG Read(const std::function<LONG(const RegistryKey&)>& fn);

    // Runs fn on a tree freshly read under the hive's file lock; when fn
    // succeeds and sets changed, the tree is written back. Returns fn's result
    // or the error of the file operations.
    LONG Modify(const std::function<LONG(RegistryKey&, bool& changed)>& fn);

    // The system layer's tree, for a change function that Modify runs (null without one):
    // what it holds cannot be removed from the hive.
    const RegistryKey* SystemLayer() const { return m_currentSystem; }

    // Whether this user may change the hive: the hive file (and create it and its folder), or,
    // for a damaged file that cannot be set aside, this run's settings in memory.
    bool CanWrite();
    // The hive file's modification time, as the keys' last write time.
    FILETIME LastWriteTime() const;
    // Drops the cached tree.
    void Forget();

    // While a write batch is open in this process (BeginWriteBatch, nested), changes are made
    // in memory, on the tree as the file held it at the batch's first change, without the
    // file lock; reads and changes in the batch see them, and see what other writers save
    // meanwhile (the batch's changes carried over to the file's new content).
    // FinishWriteBatch then takes the lock, reads the file again, carries the batch's changes
    // over and writes the file once when that changes it.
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

    static FileStamp StampOf(const std::filesystem::path& path);
    // Reads a hive file; a damaged one is ERROR_BADDB with `reason` (when given) saying why.
    static LONG Load(const std::filesystem::path& path, std::unique_ptr<RegistryKey>& tree, FileStamp& stamp,
                     std::string* reason = nullptr);
    // The user's own file; a damaged one is set aside (SetAside) and the hive read as empty.
    // `locked`: the caller holds the hive's file lock.
    LONG LoadOwn(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, bool locked);
    // Renames the damaged file to a name of its own under the hive's lock (unless another
    // process has mended or set it aside meanwhile, whose file is then read); when it cannot be
    // renamed, the hive is kept for this run (KeepForThisRun).
    LONG SetAside(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, bool locked, std::string reason);
    // A damaged file that cannot be set aside (`error` says why): it is left as it is and never
    // written, and for this run the hive's own layer lives in memory, empty at first as at a
    // first start, until the file changes. Told once while the file stays.
    LONG KeepForThisRun(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, const std::string& reason, int error);
    // Whether the hive is kept for this run (the damaged file is still the one met).
    bool RunOnly() const;
    // When the file is damaged, keeps the hive for this run (ERROR_SUCCESS); else
    // ERROR_FILE_NOT_FOUND.
    LONG EnterRunOnlyIfDamaged(int error);
    // Modify and SaveBatch on this run's settings.
    LONG ModifyForThisRun(const std::function<LONG(RegistryKey&, bool& changed)>& fn);
    LONG SaveBatchForThisRun();
    bool FileWritable() const;
    // The system layer as it is on disk now (null when there is none).
    LONG LoadSystem(std::shared_ptr<const RegistryKey>& system, FileStamp& stamp);
    // The user's tree over the system layer.
    static std::unique_ptr<RegistryKey> Merge(const std::shared_ptr<const RegistryKey>& system,
                                              std::unique_ptr<RegistryKey> tree);
    // Writes the tree's own part (what differs from the system layer).
    LONG WriteFile(const RegistryKey& tree, const RegistryKey* system, FileStamp& stamp) const;
    void RemoveStaleTemporaries() const;
    // The hive as it is on disk now: the user's file over the system layer, with the stamps.
    LONG LoadMerged(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, std::shared_ptr<const RegistryKey>& system,
                    FileStamp& systemStamp, bool locked);
    // The batch's tree, read at its first change and brought over to the file when another
    // writer changed it since.
    LONG RefreshBatch();
    // Writes the batch under the file lock, carried over to the file as it is then.
    LONG SaveBatch();

    std::filesystem::path m_file;
    std::filesystem::path m_lockFile;
    mode_t m_fileMode;
    std::filesystem::path m_systemFile;
    std::mutex m_mutex;
    // The merged tree for reads, with the stamps of both files it was read from.
    std::unique_ptr<RegistryKey> m_cache;
    FileStamp m_cacheStamp;
    FileStamp m_cacheSystemStamp;
    // The system layer as read last.
    std::shared_ptr<const RegistryKey> m_system;
    FileStamp m_systemStamp;
    bool m_systemLoaded = false;
    bool m_systemUnreadableTold = false;
    // The damaged file last told (own or system), so that a file that stays is told once.
    FileStamp m_damagedTold;
    FileStamp m_systemDamagedTold;
    // The hive's own layer for this run, over a damaged file that cannot be set aside (whose
    // stamp is kept beside it).
    std::unique_ptr<RegistryKey> m_runOnly;
    FileStamp m_runOnlyStamp;
    // The system layer of the change that runs now (under m_mutex).
    const RegistryKey* m_currentSystem = nullptr;
    // The batch's tree and the tree as the file held it (both over the system layer), with the
    // stamps of the files they come from, and whether the batch changed anything.
    std::unique_ptr<RegistryKey> m_batch;
    std::unique_ptr<RegistryKey> m_batchBase;
    FileStamp m_batchStamp;
    std::shared_ptr<const RegistryKey> m_batchSystem;
    FileStamp m_batchSystemStamp;
    bool m_batchChanged = false;
};

// The damaged hive files met since the last call (ZelRegistryTakeDamagedHives).
struct DamagedHive
{
    std::string file;
    std::string keptAs;
    std::string reason;
};
std::vector<DamagedHive> TakeDamagedHives();

// Called between writing a temporary file and renaming it (tests only).
std::function<void()> SetBeforeRenameHook(std::function<void()> hook);

} // namespace zelreg
