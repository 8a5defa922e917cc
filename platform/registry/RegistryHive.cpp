// One hive file: a cached tree for reads, and locked whole-file rewrites for changes.
#include "RegistryHive.h"

#include "win/DebugOutput.h"
#include "win/LockFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zelreg
{

namespace
{

// Guards only g_beforeRename. WriteFile copies the hook under this lock and runs the copy after
// releasing it, so a hook may itself call SetBeforeRenameHook without deadlocking.
std::mutex g_hookMutex;
std::function<void()> g_beforeRename;

// Shared by all hives in the process; together with the process id it keeps two writers from
// choosing the same temporary name.
std::atomic<unsigned> g_tempCounter{0};

// Guards g_damaged, which TellDamaged fills and TakeDamagedHives empties.
std::mutex g_damagedMutex;
std::vector<DamagedHive> g_damaged;

void TellDamaged(DamagedHive hive, const std::string& line)
{
    OutputDebugStringA(line.c_str());
    std::lock_guard<std::mutex> lock(g_damagedMutex);
    g_damaged.push_back(std::move(hive));
}

// "<file>.damaged-<UTC time>", with "-2", "-3", ... when that name is taken.
std::string DamagedName(const std::filesystem::path& file, int attempt)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = file.string() + ".damaged-" + stamp;
    // The first attempt has no suffix, so attempt 3 within the same second ends in "-3".
    if (attempt > 1)
        name += "-" + std::to_string(attempt);
    return name;
}

// Renames `from` to `to` unless `to` exists; errno as rename's.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    // The kernel does the check and the rename as one step, so a damaged copy kept earlier cannot
    // be overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL means the file system does not know the flag, ENOSYS that the kernel lacks the call.
    // Any other error, EEXIST included, is the real answer and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: the hive's lock keeps the system's own writers out
    // between the look and the rename.
    struct stat info
    {
    };
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    if (::lstat(to.c_str(), &info) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Folds errno values into the few registry codes used here; for example EROFS becomes
// ERROR_ACCESS_DENIED, and an unlisted value such as EIO becomes ERROR_WRITE_FAULT.
LONG ErrorFromErrno(int error)
{
    switch (error)
    {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// Checks with the effective user and group, as a real open would. On false, errno holds the cause;
// WritableOrAbsent and FileWritable read it straight afterwards, so no other call may come
// between.
bool MayWrite(const std::filesystem::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Follows symbolic links, so a dangling link counts as absent, and so does a path that stat fails
// on for another reason.
bool Exists(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

// Whether the file may be written or is not there: a file that another process set aside
// or replaced between a look and this check counts as not there, not as one the user may
// not write.
bool WritableOrAbsent(const std::filesystem::path& path)
{
    return MayWrite(path) || errno == ENOENT;
}

// Creates the folder and any missing parents; private to the user unless the
// file mode says the hive is for everyone to read.
int MakeFolders(const std::filesystem::path& folder, mode_t fileMode)
{
    if (folder.empty() || Exists(folder))
        return 0;
    // Parents come first: if /a exists and /a/b/c is wanted, the recursion stops at /a, then makes
    // /a/b and /a/b/c on the way back.
    if (int error = MakeFolders(folder.parent_path(), fileMode))
        return error;
    // A file mode of 0644 has group or other read bits and gives 0755; 0600 has none and gives
    // 0700.
    const mode_t mode = (fileMode & 0044) != 0 ? 0755 : 0700;
    // EEXIST is success, because another process may have made the folder since the look above.
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// Returns false with errno still set by the failed write, which WriteFile turns into its result.
bool WriteAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take only part of the data: with 100 bytes left and 60 written, the next
        // round starts 60 bytes further on with 40 left.
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Holds the exclusive lock on the hive's lock file for its lifetime.
} // namespace

namespace
{

std::mutex g_batchMutex;
// Counts nested batches for the whole process, not per hive. While it is above zero, Modify on any
// hive keeps its changes in memory.
int g_batchDepth = 0;

bool BatchOpen()
{
    std::lock_guard<std::mutex> lock(g_batchMutex);
    return g_batchDepth > 0;
}

} // namespace

void RegistryHive::BeginWriteBatch()
{
    std::lock_guard<std::mutex> lock(g_batchMutex);
    ++g_batchDepth;
}

// Returns true only for the end that closes the outermost batch. After two begins, the first end
// returns false and the second true; an end without a begin returns false and leaves the depth at
// zero.
bool RegistryHive::EndWriteBatch()
{
    std::lock_guard<std::mutex> lock(g_batchMutex);
    if (g_batchDepth == 0)
        return false;
    return --g_batchDepth == 0;
}

// Ends this hive's part of a batch. A hive that was not modified during the batch has no m_batch
// and returns success at once.
LONG RegistryHive::FinishWriteBatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_batch)
        return ERROR_SUCCESS;
    LONG error = ERROR_SUCCESS;
    if (m_batchChanged)
    {
        error = SaveBatch();
    }
    else
    {
        // Nothing was changed, so the batch tree still equals what was loaded and can serve as the
        // read cache under the stamps it was loaded with.
        m_cache = std::move(m_batch);
        m_cacheStamp = m_batchStamp;
        m_cacheSystemStamp = m_batchSystemStamp;
    }
    // The batch state goes whether or not the save worked, so a failed save is reported once and
    // not tried again by a later call.
    m_batch.reset();
    m_batchBase.reset();
    m_batchSystem.reset();
    m_batchChanged = false;
    return error;
}

// Needs m_runOnly to be set; SaveBatch calls it only after RunOnly or EnterRunOnlyIfDamaged has
// established that.
LONG RegistryHive::SaveBatchForThisRun()
{
    // The batch's changes go over this run's settings in memory; the damaged file stays.
    std::shared_ptr<const RegistryKey> system;
    FileStamp systemStamp;
    if (LONG error = LoadSystem(system, systemStamp))
        return error;
    std::unique_ptr<RegistryKey> tree = Merge(system, CopyTree(*m_runOnly));
    CarryChanges(m_batchBase.get(), *m_batch, *tree);
    // Only the user's own layer is kept, without what the system file supplies, so a later change
    // in the system file still shows through.
    m_runOnly = system ? Subtract(*tree, *system) : CopyTree(*tree);
    m_cache = std::move(tree);
    // The cache is tied to the damaged file's stamp, so reads keep using it until that file is
    // changed or removed.
    m_cacheStamp = m_runOnlyStamp;
    m_cacheSystemStamp = systemStamp;
    return ERROR_SUCCESS;
}

// Writes the batch over the file's present contents, not over the contents the batch began with.
// The folder must exist before the lock is taken, since the lock file lies beside the hive file.
LONG RegistryHive::SaveBatch()
{
    // Dropped first, so that whichever error ends the save, the next read loads from disk again.
    m_cache.reset();
    if (RunOnly())
        return SaveBatchForThisRun();
    if (int error = MakeFolders(m_file.parent_path(), m_fileMode))
        return ErrorFromErrno(error);
    ZelLockFile fileLock(m_lockFile.string(), m_fileMode, true, ZelFileOwner::Anyone);
    if (fileLock.Error() != 0)
    {
        if (EnterRunOnlyIfDamaged(fileLock.Error()) == ERROR_SUCCESS)
            return SaveBatchForThisRun();
        return ErrorFromErrno(fileLock.Error());
    }
    if (!WritableOrAbsent(m_file))
        return ERROR_ACCESS_DENIED;
    // What other writers saved since the batch read the file stays: the batch's changes go
    // over the file as it is now, under the lock.
    std::unique_ptr<RegistryKey> tree;
    FileStamp stamp;
    std::shared_ptr<const RegistryKey> system;
    FileStamp systemStamp;
    // The last argument says the lock is already held; otherwise SetAside would try to take it a
    // second time for a damaged file.
    if (LONG error = LoadMerged(tree, stamp, system, systemStamp, true))
        return error;
    // Asked again because the load itself may have found the file damaged and impossible to set
    // aside, which puts the hive in memory-only mode.
    if (RunOnly())
        return SaveBatchForThisRun();
    RemoveStaleTemporaries();
    // The file is rewritten only if carrying the changes over altered the tree. WriteFile also
    // updates stamp, so the cache below matches the new file.
    if (CarryChanges(m_batchBase.get(), *m_batch, *tree))
        if (LONG error = WriteFile(*tree, system.get(), stamp))
            return error;
    m_cache = std::move(tree);
    m_cacheStamp = stamp;
    m_cacheSystemStamp = systemStamp;
    return ERROR_SUCCESS;
}

// Produces the view that callers see: the system layer with the user's own layer on top. The two
// stamps tell which files it was built from.
LONG RegistryHive::LoadMerged(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp,
                              std::shared_ptr<const RegistryKey>& system, FileStamp& systemStamp, bool locked)
{
    if (LONG error = LoadSystem(system, systemStamp))
        return error;
    std::unique_ptr<RegistryKey> own;
    if (LONG error = LoadOwn(own, stamp, locked))
        return error;
    tree = Merge(system, std::move(own));
    return ERROR_SUCCESS;
}

// Opens the batch on first use and later rebases it when either file has changed on disk. With
// base A=1, batch A=2 and a file that now holds A=1 and B=5, the batch becomes A=2, B=5 and the
// new base A=1, B=5.
LONG RegistryHive::RefreshBatch()
{
    if (m_batch && StampOf(m_file) == m_batchStamp && StampOf(m_systemFile) == m_batchSystemStamp)
        return ERROR_SUCCESS;
    std::unique_ptr<RegistryKey> tree;
    FileStamp stamp;
    std::shared_ptr<const RegistryKey> system;
    FileStamp systemStamp;
    if (LONG error = LoadMerged(tree, stamp, system, systemStamp, false))
        return error;
    // Copied before the pending changes go in: the base must show the files alone, or those
    // changes would no longer stand out as differences when the batch is saved.
    std::unique_ptr<RegistryKey> base = CopyTree(*tree);
    if (m_batch)
        CarryChanges(m_batchBase.get(), *m_batch, *tree);
    // Members are replaced only after the load has succeeded, so an error above leaves the earlier
    // batch intact.
    m_batch = std::move(tree);
    m_batchBase = std::move(base);
    m_batchStamp = stamp;
    m_batchSystem = std::move(system);
    m_batchSystemStamp = systemStamp;
    return ERROR_SUCCESS;
}

// Hands over the reports gathered so far and empties the list, so each report is delivered once.
std::vector<DamagedHive> TakeDamagedHives()
{
    std::lock_guard<std::mutex> lock(g_damagedMutex);
    std::vector<DamagedHive> taken = std::move(g_damaged);
    g_damaged.clear();
    return taken;
}

// Returns the hook it replaces, so that a caller can put it back later.
std::function<void()> SetBeforeRenameHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    std::function<void()> previous = std::move(g_beforeRename);
    g_beforeRename = std::move(hook);
    return previous;
}

// Device and inode are compared as well as size and time, because a rewrite by rename brings a new
// inode even when size and time happen to match.
bool RegistryHive::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

// m_lockFile is built from the member m_file, as the parameter has been moved from by then; m_file
// must therefore stay declared before m_lockFile. The lock has its own file because each save
// replaces the hive file, and a lock on that would stay with the old inode.
RegistryHive::RegistryHive(std::filesystem::path file, mode_t fileMode, std::filesystem::path systemFile)
    : m_file(std::move(file)), m_lockFile(m_file.string() + ".lock"), m_fileMode(fileMode),
      m_systemFile(std::move(systemFile))
{
}

// An empty path and a file that cannot be examined both give the default stamp, the same one Load
// reports for an absent file.
RegistryHive::FileStamp RegistryHive::StampOf(const std::filesystem::path& path)
{
    FileStamp stamp;
    struct stat info
    {
    };
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return stamp;
}

// An absent file is no error: it yields an empty tree and a default stamp. ERROR_BADDB is kept for
// contents that do not parse, and then tree is null; callers use that code to start the handling
// of a damaged file.
LONG RegistryHive::Load(const std::filesystem::path& path, std::unique_ptr<RegistryKey>& tree, FileStamp& stamp,
                        std::string* reason)
{
    tree = std::make_unique<RegistryKey>();
    stamp = FileStamp{};
    // Opened without waiting: something at the name that is not a regular file (a FIFO) is not read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_SUCCESS : ErrorFromErrno(errno);
    struct stat info
    {
    };
    std::string text;
    // Examined through the open descriptor, so the stamp belongs to the very file whose bytes are
    // read, even if another one takes its name meanwhile.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok)
    {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < text.size())
        {
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            // A read of zero bytes here means the file became shorter than fstat said; a partial
            // text must not reach the parser and pass for damage.
            if (got <= 0)
                ok = false;
            else
                done += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    if (!ok)
        return ERROR_CANTREAD;
    std::string why;
    if (!ParseHive(text, *tree, why))
    {
        if (reason != nullptr)
            *reason = why;
        tree.reset();
        return ERROR_BADDB;
    }
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return ERROR_SUCCESS;
}

// Loads the user's layer and decides what a damaged file means: reuse this run's settings if the
// same file was already found damaged, otherwise try to set it aside.
LONG RegistryHive::LoadOwn(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, bool locked)
{
    std::string reason;
    const LONG error = Load(m_file, tree, stamp, &reason);
    if (error != ERROR_BADDB)
    {
        if (error == ERROR_SUCCESS)
            m_runOnly.reset();
        return error;
    }
    if (RunOnly())
    {
        tree = CopyTree(*m_runOnly);
        stamp = m_runOnlyStamp;
        return ERROR_SUCCESS;
    }
    return SetAside(tree, stamp, locked, std::move(reason));
}

LONG RegistryHive::SetAside(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, bool locked, std::string reason)
{
    // Taken only if the caller does not hold the lock already; being local, it is released when
    // the function returns.
    std::optional<ZelLockFile> fileLock;
    int error = 0;
    if (!locked)
    {
        fileLock.emplace(m_lockFile.string(), m_fileMode);
        error = fileLock->Error();
    }
    if (error == 0)
    {
        // Another process may have set it aside (or written a sound one) while this one
        // waited for the lock: what is there now counts.
        std::string again;
        const LONG reread = Load(m_file, tree, stamp, &again);
        if (reread != ERROR_BADDB)
            return reread;
        reason = again;
        // Taken before the rename, while the damaged file still has its name.
        const FileStamp damaged = StampOf(m_file);
        std::string kept;
        for (int attempt = 1; attempt <= 100; ++attempt)
        {
            kept = DamagedName(m_file, attempt);
            error = RenameNoReplace(m_file.string(), kept);
            // Only a taken name is worth another attempt. After 100 taken names error is still
            // EEXIST and the hive falls back to memory below.
            if (error != EEXIST)
                break;
        }
        if (error == 0)
        {
            m_damagedTold = damaged;
            tree = std::make_unique<RegistryKey>();
            // The default stamp matches the name now being free, so the empty tree stays valid as
            // a cache until a file appears there.
            stamp = FileStamp{};
            TellDamaged({m_file.string(), kept, reason}, "Registry: the hive file " + m_file.string() +
                                                             " is damaged (" + reason + "); it is kept as " + kept +
                                                             " and the hive starts empty\n");
            return ERROR_SUCCESS;
        }
    }
    return KeepForThisRun(tree, stamp, reason, error);
}

LONG RegistryHive::KeepForThisRun(std::unique_ptr<RegistryKey>& tree, FileStamp& stamp, const std::string& reason,
                                  int error)
{
    // The damaged file stays as it is and is never written; the hive goes on as at a first
    // start, its changes held in memory for this run, until the file is mended or removed.
    const FileStamp current = StampOf(m_file);
    // Settings already held for this same damaged file are kept; a file with another stamp starts
    // again from empty.
    if (!m_runOnly || !(m_runOnlyStamp == current))
    {
        m_runOnly = std::make_unique<RegistryKey>();
        m_runOnlyStamp = current;
    }
    tree = CopyTree(*m_runOnly);
    stamp = current;
    // The stamp last reported is remembered, so repeated loads of one damaged file give a single
    // report.
    if (!(current == m_damagedTold))
    {
        m_damagedTold = current;
        const std::string why = reason + "; it cannot be set aside (" + std::strerror(error) +
                                "), so this run keeps its settings in memory only";
        TellDamaged({m_file.string(), std::string(), why},
                    "Registry: the hive file " + m_file.string() + " is damaged (" + why + ") and is left as it is\n");
    }
    return ERROR_SUCCESS;
}

// Holds only while the damaged file is unchanged. Once it is replaced or removed the stamps differ
// and the normal load path takes over.
bool RegistryHive::RunOnly() const
{
    return m_runOnly && StampOf(m_file) == m_runOnlyStamp;
}

// Used when the lock or write access was refused. Success means the file is damaged and m_runOnly
// is ready; any other value just means no, and callers then return their own error.
LONG RegistryHive::EnterRunOnlyIfDamaged(int error)
{
    std::unique_ptr<RegistryKey> tree;
    FileStamp stamp;
    std::string reason;
    if (Load(m_file, tree, stamp, &reason) != ERROR_BADDB)
        return ERROR_FILE_NOT_FOUND;
    return KeepForThisRun(tree, stamp, reason, error);
}

LONG RegistryHive::ModifyForThisRun(const std::function<LONG(RegistryKey&, bool& changed)>& fn)
{
    std::shared_ptr<const RegistryKey> system;
    FileStamp systemStamp;
    if (LONG error = LoadSystem(system, systemStamp))
        return error;
    std::unique_ptr<RegistryKey> tree = Merge(system, CopyTree(*m_runOnly));
    bool changed = false;
    // Points into the local system tree for the length of the callback only, so it is cleared
    // before that tree can go away.
    m_currentSystem = system.get();
    const LONG result = fn(*tree, changed);
    m_currentSystem = nullptr;
    if (result == ERROR_SUCCESS && changed)
        m_runOnly = system ? Subtract(*tree, *system) : CopyTree(*tree);
    m_cache = std::move(tree);
    m_cacheStamp = m_runOnlyStamp;
    m_cacheSystemStamp = systemStamp;
    return result;
}

// Keeps the parsed system layer until its stamp changes. A null result means there is no system
// layer to apply, which is also how a damaged or unreadable system file is presented.
LONG RegistryHive::LoadSystem(std::shared_ptr<const RegistryKey>& system, FileStamp& stamp)
{
    system.reset();
    stamp = FileStamp{};
    if (m_systemFile.empty())
        return ERROR_SUCCESS;
    const FileStamp current = StampOf(m_systemFile);
    if (!m_systemLoaded || !(current == m_systemStamp))
    {
        std::unique_ptr<RegistryKey> tree;
        FileStamp loaded;
        std::string reason;
        LONG error = Load(m_systemFile, tree, loaded, &reason);
        if (error == ERROR_BADDB)
        {
            // Not the user's to rename or mend: the machine's values are left out until it is
            // sound again; the user's own layer still works.
            if (!(current == m_systemDamagedTold))
            {
                m_systemDamagedTold = current;
                TellDamaged({m_systemFile.string(), std::string(), reason},
                            "Registry: the system file " + m_systemFile.string() + " is damaged (" + reason +
                                ") and is left out\n");
            }
            tree.reset();
            // Storing the file's present stamp with a null tree keeps it from being parsed again
            // on each call until it changes.
            loaded = current;
            error = ERROR_SUCCESS;
        }
        if (error == ERROR_ACCESS_DENIED)
        {
            // A system file closed to this user holds nothing for them; their own layer
            // still works.
            if (!m_systemUnreadableTold)
            {
                const std::string line = "Registry: the system file " + m_systemFile.string() +
                                         " cannot be read by this user and is left out\n";
                OutputDebugStringA(line.c_str());
                m_systemUnreadableTold = true;
            }
            tree.reset();
            loaded = current;
            error = ERROR_SUCCESS;
        }
        if (error != ERROR_SUCCESS)
        {
            // Other errors are not remembered as a loaded state, so the next call tries the file
            // again.
            m_systemLoaded = false;
            m_system.reset();
            return error;
        }
        m_system = tree ? std::shared_ptr<const RegistryKey>(std::move(tree)) : nullptr;
        m_systemStamp = loaded;
        m_systemLoaded = true;
    }
    system = m_system;
    stamp = m_systemStamp;
    return ERROR_SUCCESS;
}

std::unique_ptr<RegistryKey> RegistryHive::Merge(const std::shared_ptr<const RegistryKey>& system,
                                                 std::unique_ptr<RegistryKey> tree)
{
    if (!system)
        return tree;
    auto merged = std::make_unique<RegistryKey>();
    Overlay(*merged, *system);
    // The user's layer goes on last so that its values win over the system's. Without a system
    // layer the tree is handed back uncopied.
    Overlay(*merged, *tree);
    return merged;
}

// The callback runs with m_mutex held, and that mutex is not recursive: it must not call Read,
// Modify or another locking method on the same hive. The tree it gets is valid only during the
// call.
LONG RegistryHive::Read(const std::function<LONG(const RegistryKey&)>& fn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_batch)
    {
        if (LONG error = RefreshBatch())
            return error;
        return fn(*m_batch);
    }
    const FileStamp current = StampOf(m_file);
    const FileStamp currentSystem = StampOf(m_systemFile);
    if (!m_cache || !(current == m_cacheStamp) || !(currentSystem == m_cacheSystemStamp))
    {
        std::shared_ptr<const RegistryKey> system;
        FileStamp systemStamp;
        std::unique_ptr<RegistryKey> tree;
        FileStamp stamp;
        LONG error = LoadSystem(system, systemStamp);
        if (error == ERROR_SUCCESS)
            error = LoadOwn(tree, stamp, false);
        if (error != ERROR_SUCCESS)
        {
            m_cache.reset();
            return error;
        }
        m_cache = Merge(system, std::move(tree));
        // The stamps come from the load itself rather than from the check above, so a file
        // replaced in between is not recorded under the wrong stamp.
        m_cacheStamp = stamp;
        m_cacheSystemStamp = systemStamp;
    }
    return fn(*m_cache);
}

// Runs the callback on the merged tree; nothing is saved unless it returns ERROR_SUCCESS and sets
// changed. The same rule about not calling back into the hive holds as for Read.
LONG RegistryHive::Modify(const std::function<LONG(RegistryKey&, bool& changed)>& fn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_batch is tested too, since between the end of the outermost batch and FinishWriteBatch the
    // depth is already zero but changes are still pending.
    if (m_batch || BatchOpen())
    {
        // A change of the batch: in memory, saved when the batch ends.
        if (RunOnly())
            return ModifyForThisRun(fn);
        if (!WritableOrAbsent(m_file))
            return ERROR_ACCESS_DENIED;
        if (LONG error = RefreshBatch())
            return error;
        bool changed = false;
        m_currentSystem = m_batchSystem.get();
        const LONG result = fn(*m_batch, changed);
        m_currentSystem = nullptr;
        if (result == ERROR_SUCCESS && changed)
            m_batchChanged = true;
        return result;
    }
    if (RunOnly())
        return ModifyForThisRun(fn);
    if (int error = MakeFolders(m_file.parent_path(), m_fileMode))
        return ErrorFromErrno(error);
    ZelLockFile fileLock(m_lockFile.string(), m_fileMode, true, ZelFileOwner::Anyone);
    if (fileLock.Error() != 0)
    {
        // A damaged file in a folder the user cannot write: kept for this run.
        if (EnterRunOnlyIfDamaged(fileLock.Error()) == ERROR_SUCCESS)
            return ModifyForThisRun(fn);
        return ErrorFromErrno(fileLock.Error());
    }
    if (!WritableOrAbsent(m_file))
        return EnterRunOnlyIfDamaged(EACCES) == ERROR_SUCCESS ? ModifyForThisRun(fn) : ERROR_ACCESS_DENIED;
    // Another process may have changed the file since it was cached: start
    // from what is on disk now, under the lock.
    std::unique_ptr<RegistryKey> tree;
    FileStamp stamp;
    std::shared_ptr<const RegistryKey> system;
    FileStamp systemStamp;
    if (LONG error = LoadMerged(tree, stamp, system, systemStamp, true))
        return error;
    if (RunOnly())
        return ModifyForThisRun(fn);
    // Comes after the lock is held; without it, the temporary file of a writer still at work could
    // be deleted.
    RemoveStaleTemporaries();
    bool changed = false;
    m_currentSystem = system.get();
    const LONG result = fn(*tree, changed);
    m_currentSystem = nullptr;
    if (result == ERROR_SUCCESS && changed)
    {
        if (LONG error = WriteFile(*tree, system.get(), stamp))
        {
            m_cache.reset();
            return error;
        }
    }
    m_cache = std::move(tree);
    m_cacheStamp = stamp;
    m_cacheSystemStamp = systemStamp;
    return result;
}

// Writes a temporary file beside the hive and renames it over the old one, so readers see either
// the whole old file or the whole new one. The caller must hold the hive lock; stamp is changed
// only on success.
LONG RegistryHive::WriteFile(const RegistryKey& tree, const RegistryKey* system, FileStamp& stamp) const
{
    // With a system layer only the differences from it are stored, so system values are not copied
    // into the user's file.
    const std::string text = system != nullptr ? SerializeHive(*Subtract(tree, *system)) : SerializeHive(tree);
    const std::string temp =
        m_file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));
    mode_t mode = m_fileMode;
    struct stat old
    {
    };
    // An existing file keeps its permissions; m_fileMode applies only when the file is new.
    if (::stat(m_file.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return ErrorFromErrno(errno);
    int error = 0;
    // open's mode is reduced by the umask, so fchmod sets it exactly. The data is flushed before
    // the rename, so that a crash does not leave the hive's name on contents that never reached
    // the disk.
    if (!WriteAll(fd, text) || ::fchmod(fd, mode) != 0 || ::fdatasync(fd) != 0)
        error = errno;
    struct stat info
    {
    };
    // Read after the last write; the rename keeps inode, size and modification time, so this stamp
    // also fits the file under its final name.
    if (error == 0 && ::fstat(fd, &info) != 0)
        error = errno;
    ::close(fd);
    if (error == 0)
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            hook = g_beforeRename;
        }
        if (hook)
            hook();
        if (::rename(temp.c_str(), m_file.c_str()) != 0)
            error = errno;
    }
    if (error != 0)
    {
        ::unlink(temp.c_str());
        return ErrorFromErrno(error);
    }
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return ERROR_SUCCESS;
}

void RegistryHive::RemoveStaleTemporaries() const
{
    // Only writers make temporary files, and only under the lock that the
    // caller holds: any that exist now were left by a writer that died.
    const std::string prefix = m_file.filename().string() + ".tmp-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_file.parent_path(), ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(entry.path().c_str());
    }
}

// Read locks m_mutex itself, so it has to finish before the lock is taken here. Its result is
// ignored, as only the mode it may have entered matters.
bool RegistryHive::CanWrite()
{
    if (FileWritable())
        return true;
    // A damaged file that cannot be set aside takes this run's changes in memory: the read
    // finds out.
    Read([](const RegistryKey&) { return ERROR_SUCCESS; });
    std::lock_guard<std::mutex> lock(m_mutex);
    return RunOnly();
}

bool RegistryHive::FileWritable() const
{
    if (Exists(m_file))
    {
        // The folder must be writable as well, because saving creates a temporary file there and
        // renames it.
        if (MayWrite(m_file))
            return MayWrite(m_file.parent_path());
        if (errno != ENOENT)
            return false;
        // Set aside or replaced by another process since the look: as if it were not there.
    }
    // The file (and maybe its folder) will be created: the nearest existing
    // folder on the way must be writable.
    std::filesystem::path folder = m_file.parent_path();
    while (!folder.empty() && !Exists(folder))
    {
        // The root folder is its own parent; without this stop the walk upwards would not end.
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return MayWrite(folder);
}

// Returns a zero time if the file cannot be examined.
FILETIME RegistryHive::LastWriteTime() const
{
    FILETIME time{};
    struct stat info
    {
    };
    if (::stat(m_file.c_str(), &info) != 0)
        return time;
    // 100-nanosecond ticks since 1601-01-01.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(info.st_mtim.tv_sec) + 11644473600ull) * 10'000'000ull +
                                static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100;
    // A FILETIME holds the count in two 32-bit halves: a file dated at the Unix epoch has
    // 116444736000000000 ticks, which is 0x019DB1DE high and 0xD53E8000 low.
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// Makes the next read load both files afresh and lets damage be reported again. Settings held only
// in memory for a damaged file are dropped too, while a pending batch is left alone.
void RegistryHive::Forget()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cache.reset();
    m_cacheStamp = FileStamp{};
    m_cacheSystemStamp = FileStamp{};
    m_system.reset();
    m_systemStamp = FileStamp{};
    m_systemLoaded = false;
    m_systemUnreadableTold = false;
    m_damagedTold = FileStamp{};
    m_systemDamagedTold = FileStamp{};
    m_runOnly.reset();
    m_runOnlyStamp = FileStamp{};
}

} // namespace zelreg
