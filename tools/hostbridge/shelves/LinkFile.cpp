// LinkFile: the link file's blocks, its byte lock and the per-element link lists.
#include <Hostbridge/shelves/LinkFile.h>

#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/shelves/LockMGR.h>

#include <win/OwnFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

// Writes the value low byte first whatever the byte order of the machine, so 0x01020304 is stored
// as 04 03 02 01. Every number in the link file goes through this function and GetLinkWord, and
// the two must stay mirror images.
void PutLinkWord(BYTE* at, DWORD value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
    at[2] = static_cast<BYTE>(value >> 16);
    at[3] = static_cast<BYTE>(value >> 24);
}

DWORD GetLinkWord(const BYTE* at)
{
    // Each byte is widened to DWORD before its shift. Shifted as a plain int, a top byte of 0x80
    // or more would run into the sign bit.
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) | (static_cast<DWORD>(at[2]) << 16) |
           (static_cast<DWORD>(at[3]) << 24);
}

constexpr LONG kCreateWhileOpen = 53;
constexpr LONG kNotALinkFile = 87;
constexpr LONG kOsError = 56;

} // namespace

// Touches no file: the file is opened or created by EnsureOpen at first use. A block factor of 0
// counts as 1, and a factor of 3 gives blocks of 1536 bytes. The size given here only matters for
// a file that is newly created, because OpenExisting replaces it with the size stored in the file.
CLinkFile::CLinkFile(std::string path, bool create, LONG containerId, LONG containerType, DWORD blockFactor)
    : m_path(std::move(path)), m_create(create), m_blockSize(512 * (blockFactor == 0 ? 1 : blockFactor)),
      m_containerId(containerId), m_containerType(containerType)
{
}

CLinkFile::~CLinkFile()
{
    // Closing the descriptor also drops a byte lock still held through it, since the lock belongs
    // to the open file description.
    if (m_fd >= 0)
        ::close(m_fd);
}

// Returns -1 in every case, so that callers can report and fail in one statement. The error number
// is inserted in hexadecimal: EACCES, 13 on Linux, appears as d.
LONG CLinkFile::ReportOsError(int error)
{
    char number[16];
    std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(error));
    HbReporter::Instance().ReportWithInserts(kOsError, {m_path, number});
    return -1;
}

// Gate in front of the list operations: ReadList, WriteList and ReleaseList call it before they
// take the lock. It does nothing when the file is already open.
LONG CLinkFile::EnsureOpen()
{
    if (m_create)
    {
        if (Create() != 0)
            return -1;
        // Cleared only after success. When ReleaseList has closed the file, the next use then
        // opens the existing one instead of trying to create it again.
        m_create = false;
        return 0;
    }
    if (m_fd >= 0)
        return 0;
    return OpenExisting();
}

LONG CLinkFile::Create()
{
    if (m_fd >= 0)
    {
        HbReporter::Instance().ReportWithText(kCreateWhileOpen, m_path);
        return -1;
    }
    CreateFolders(m_path);
    // Never through a link, and only a regular file of the user's.
    m_fd = ZelOpenOwnFile(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    // O_EXCL lets exactly one creator win. Whoever comes second finds EEXIST and uses the file as
    // it is, including its block size, so that an existing header is not overwritten.
    if (m_fd < 0 && errno == EEXIST)
        return OpenExisting();
    if (m_fd < 0)
        return ReportOsError(errno);
    if (Lock() != 0)
    {
        ::close(m_fd);
        m_fd = -1;
        return -1;
    }
    // The five words are magic, version, block size, first free block and last block handed out.
    // Zero in the last two means an empty free list and no block yet. Offset 0 can serve as the
    // end mark because the header occupies that place and no list block starts there.
    const DWORD header[5] = {kLinkFileMagic, kLinkFileVersion, m_blockSize, 0, 0};
    const LONG written = WriteHeader(header);
    Unlock();
    return written;
}

// Opens for reading and writing, falls back to reading alone, and then checks the header under the
// lock before the block size in it is used.
LONG CLinkFile::OpenExisting()
{
    m_fd = ZelOpenOwnFile(m_path.c_str(), O_RDWR, 0);
    // A file this user may not write (or another user's) is still read, never through a link.
    if (m_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    {
        m_fd = ZelOpenOwnFile(m_path.c_str(), O_RDONLY, 0, ZelFileOwner::Anyone);
        // Must be set before Lock below, which picks a shared lock for a read-only descriptor; the
        // system refuses a write lock on one.
        m_readOnly = m_fd >= 0;
    }
    if (m_fd < 0)
        return ReportOsError(errno);
    if (Lock() != 0)
        return -1;
    DWORD header[5] = {};
    // The block size must be a multiple of 512 from 512 to 32768. Other methods divide by it and
    // size their buffers with it, so a zero or huge value may not get past this point. A failed
    // read ends the test before the words are looked at.
    const bool good = ReadHeader(header) == 0 && header[0] == kLinkFileMagic && header[1] == kLinkFileVersion &&
                      header[2] >= 512 && header[2] % 512 == 0 && header[2] <= 512 * 64;
    Unlock();
    if (!good)
    {
        ::close(m_fd);
        m_fd = -1;
        HbReporter::Instance().ReportWithText(kNotALinkFile, m_path);
        return -1;
    }
    m_blockSize = header[2];
    return 0;
}

// Takes an advisory lock on the first byte of the file, which stands for the whole file because
// the methods here that work on lists take it first. The lock does not nest: a second call
// succeeds without counting, and the first Unlock releases it. Helpers such as AllocateBlock and
// FreeBlocks therefore expect it to be held and leave it alone.
LONG CLinkFile::Lock()
{
    if (m_locked)
        return 0;
    if (m_fd < 0)
        return -1;
    // The empty initialiser matters: F_OFD_SETLK demands that l_pid is 0.
    struct flock lock
    {
    };
    lock.l_type = m_readOnly ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // Another user holds the file only for the length of one read or write: wait for it.
    while (fcntl(m_fd, F_OFD_SETLK, &lock) != 0)
    {
        // These two codes mean that someone else holds a conflicting lock. Any other one would not
        // go away by waiting, so it ends the loop, which has no time limit of its own.
        if (errno != EAGAIN && errno != EACCES)
            return ReportOsError(errno);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_locked = true;
    return 0;
}

LONG CLinkFile::Unlock()
{
    if (!m_locked)
        return -1;
    struct flock lock
    {
    };
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // Cleared before the system call, so the next Lock asks the system again even when this
    // release fails.
    m_locked = false;
    if (fcntl(m_fd, F_OFD_SETLK, &lock) != 0)
        return ReportOsError(errno);
    return 0;
}

LONG CLinkFile::ReadAt(DWORD offset, void* data, size_t size)
{
    const ssize_t got = ::pread(m_fd, data, size, static_cast<off_t>(offset));
    // A short read counts as a failure and is reported as EIO, because errno is only set when
    // pread returns -1. Callers can thus rely on a completely filled buffer after 0.
    if (got != static_cast<ssize_t>(size))
        return ReportOsError(got < 0 ? errno : EIO);
    return 0;
}

LONG CLinkFile::WriteAt(DWORD offset, const void* data, size_t size)
{
    if (m_readOnly)
        return ReportOsError(EACCES);
    const ssize_t put = ::pwrite(m_fd, data, size, static_cast<off_t>(offset));
    if (put != static_cast<ssize_t>(size))
        return ReportOsError(put < 0 ? errno : EIO);
    return 0;
}

LONG CLinkFile::ReadHeader(DWORD header[5])
{
    BYTE bytes[20];
    if (ReadAt(0, bytes, sizeof bytes) != 0)
        return -1;
    for (int i = 0; i < 5; ++i)
        header[i] = GetLinkWord(bytes + 4 * i);
    return 0;
}

LONG CLinkFile::WriteHeader(const DWORD header[5])
{
    BYTE bytes[20];
    for (int i = 0; i < 5; ++i)
        PutLinkWord(bytes + 4 * i, header[i]);
    return WriteAt(0, bytes, sizeof bytes);
}

// Takes the first block of the free list or, when that is empty, the one behind the last block
// handed out. Only the block's header is written, so the entry area holds old bytes, or may lie
// past the end of the file, until WriteList fills the block. The caller must hold the lock.
LONG CLinkFile::AllocateBlock(DWORD& offset)
{
    DWORD header[5] = {};
    if (ReadHeader(header) != 0)
        return -1;
    BYTE block[kLinkBlockHeader] = {};
    if (header[3] == 0)
    {
        // Offsets are 32 bits wide, so growth stops before the new block or its end could wrap
        // round. With 512-byte blocks the last offset may be at most 4294965759. The product is
        // formed in 64 bits for the same reason.
        if (header[4] > 0xFFFFFFFFu - 3 * static_cast<unsigned long long>(m_blockSize))
            return -1;
        // In a new file header[4] is 0, so with 512-byte blocks the first list block lands at 512
        // and the next at 1024. The file header keeps the first 512 bytes to itself.
        offset = header[4] + m_blockSize;
        header[4] = offset;
        PutLinkWord(block, offset);
    }
    else
    {
        offset = header[3];
        if (offset % m_blockSize != 0 || offset == 0 || ReadAt(offset, block, sizeof block) != 0)
            return -1;
        // The fourth word of a free block names the next free one, which now becomes the head of
        // the free list.
        header[3] = GetLinkWord(block + 12);
        PutLinkWord(block, offset);
        // The second word counts how often the block has been handed out again: 0 for a new block,
        // 1 after its first reuse. WriteList carries it over when it rewrites the block.
        PutLinkWord(block + 4, GetLinkWord(block + 4) + 1);
    }
    PutLinkWord(block + 12, 0);
    if (WriteAt(offset, block, sizeof block) != 0)
        return -1;
    return WriteHeader(header);
}

// Gives the number of whole blocks in the file, capped at what a 32-bit offset can reach. A failed
// fstat gives 0, which makes the chain checks reject any real block offset.
DWORD CLinkFile::FileBlocks()
{
    struct stat info
    {
    };
    if (fstat(m_fd, &info) != 0 || info.st_size <= 0)
        return 0;
    return static_cast<DWORD>(std::min<unsigned long long>(static_cast<unsigned long long>(info.st_size) / m_blockSize,
                                                           0xFFFFFFFFu / m_blockSize));
}

LONG CLinkFile::ReportDamaged()
{
    HbReporter::Instance().ReportWithText(kNotALinkFile, m_path);
    return -1;
}

// Collects the offsets of a chain in order without reading entries. A bad offset or failed read
// gives -1, while a chain that returns to one of its own blocks gives 0 with circle set and each
// block listed once. That lets callers still rewrite or free such a chain.
LONG CLinkFile::WalkChain(DWORD firstBlock, std::vector<DWORD>& blocks, bool& circle)
{
    blocks.clear();
    circle = false;
    const DWORD fileBlocks = FileBlocks();
    // One mark per block of the file: the walk reads each block once at most.
    std::vector<bool> seen(static_cast<size_t>(fileBlocks) + 1, false);
    BYTE head[kLinkBlockHeader];
    for (DWORD offset = firstBlock; offset != 0;)
    {
        const DWORD index = offset / m_blockSize;
        // With 512-byte blocks, 1536 is block 3 and 1540 is refused. An index equal to fileBlocks
        // is allowed because the last block may be present only in part, as AllocateBlock leaves
        // it; the extra mark in seen is for this case.
        if (offset % m_blockSize != 0 || index > fileBlocks)
            return -1;
        if (seen[index])
        {
            circle = true;
            return 0;
        }
        seen[index] = true;
        if (ReadAt(offset, head, sizeof head) != 0)
            return -1;
        blocks.push_back(offset);
        offset = GetLinkWord(head + 12);
    }
    return 0;
}

// Puts the blocks in front of the free list in the order given. With blocks 1024 and 2048 and an
// old head of 512, the list becomes 1024, 2048, 512. The blocks must be distinct and the lock
// held.
LONG CLinkFile::FreeBlocks(const std::vector<DWORD>& blocks)
{
    if (blocks.empty())
        return 0;
    DWORD header[5] = {};
    if (ReadHeader(header) != 0)
        return -1;
    BYTE head[kLinkBlockHeader];
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        if (ReadAt(blocks[i], head, sizeof head) != 0)
            return -1;
        // Only the link to the next block changes, so the reuse count in the header survives until
        // AllocateBlock raises it.
        PutLinkWord(head + 12, i + 1 < blocks.size() ? blocks[i + 1] : header[3]);
        if (WriteAt(blocks[i], head, sizeof head) != 0)
            return -1;
    }
    // The new head is stored after all blocks are linked. If a write fails earlier, the file
    // header still points at the old free list.
    header[3] = blocks.front();
    return WriteHeader(header);
}

LONG CLinkFile::FreeChain(DWORD firstBlock)
{
    if (firstBlock == 0)
        return 0;
    std::vector<DWORD> blocks;
    bool circle = false;
    if (WalkChain(firstBlock, blocks, circle) != 0)
        return ReportDamaged();
    return FreeBlocks(blocks);
}

// Reads a chain into entries and copies the four header words of its first block to header. A
// firstBlock of 0 is an empty list and leaves header untouched. A failure may leave some entries
// behind, which is why Load reads into a vector of its own.
LONG CLinkFile::ReadList(DWORD firstBlock, std::vector<HbLinkEntry>& entries, DWORD header[4])
{
    if (EnsureOpen() != 0 || Lock() != 0)
        return -1;
    std::vector<BYTE> block(m_blockSize);
    const DWORD perBlock = EntriesPerBlock();
    DWORD remaining = 0;
    size_t index = 0;
    DWORD offset = firstBlock;
    const DWORD fileBlocks = FileBlocks();
    std::vector<bool> seen(static_cast<size_t>(fileBlocks) + 1, false);
    LONG result = 0;
    bool damaged = false;
    for (DWORD steps = 0; offset != 0; ++steps)
    {
        const DWORD blockIndex = offset / m_blockSize;
        // Unlike WalkChain, a block met twice counts as damage here, since the entries still owed
        // could only be read again from the same places.
        if (offset % m_blockSize != 0 || blockIndex > fileBlocks || seen[blockIndex])
        {
            damaged = true;
            break;
        }
        seen[blockIndex] = true;
        if (ReadAt(offset, block.data(), block.size()) != 0)
        {
            result = -1;
            break;
        }
        if (steps == 0)
        {
            for (int i = 0; i < 4; ++i)
                header[i] = GetLinkWord(block.data() + 4 * i);
            remaining = header[2];
            // The count comes from the file, so it is held against what the file could contain
            // before it drives the reading. With 10 blocks of 20 entries, a count of 201 is
            // refused.
            if (remaining > static_cast<unsigned long long>(fileBlocks) * perBlock)
            {
                damaged = true;
                break;
            }
        }
        CLinkList::ReadEntries(entries, block.data(), perBlock, remaining, index);
        if (remaining == 0)
            break;
        offset = GetLinkWord(block.data() + 12);
    }
    // The chain ended before it delivered the number of entries its first block promises.
    if (result == 0 && !damaged && remaining != 0)
        damaged = true;
    if (damaged)
        result = ReportDamaged();
    entries.resize(std::min(entries.size(), index));
    Unlock();
    return result;
}

// Rewrites the whole list, using its old blocks first, then newly allocated ones, and freeing what
// is left over. firstBlock changes only on success, and the caller must store the new value, or
// the chain can no longer be found.
LONG CLinkFile::WriteList(DWORD& firstBlock, const std::vector<HbLinkEntry>& entries)
{
    const DWORD count = static_cast<DWORD>(entries.size());
    if (firstBlock == 0 && count == 0)
        return 0;
    if (EnsureOpen() != 0 || Lock() != 0)
        return -1;
    const DWORD perBlock = EntriesPerBlock();
    // Rounds up: with 20 entries per block, 41 entries need (41 + 19) / 20 = 3 blocks. An emptied
    // list keeps one block with a count of 0, so its firstBlock stays valid.
    const DWORD needed = std::max<DWORD>(1, (count + perBlock - 1) / perBlock);
    // The old chain's distinct blocks: a chain that turns back on itself ends where it does,
    // and the chain written now ends in 0 again.
    std::vector<DWORD> old;
    bool circle = false;
    LONG result = WalkChain(firstBlock, old, circle) == 0 ? 0 : ReportDamaged();
    std::vector<std::pair<DWORD, DWORD>> blocks;
    BYTE head[kLinkBlockHeader];
    for (size_t b = 0; result == 0 && b < std::min<size_t>(old.size(), needed); ++b)
    {
        if (ReadAt(old[b], head, sizeof head) != 0)
            result = -1;
        else
            blocks.emplace_back(old[b], GetLinkWord(head + 4));
    }
    while (result == 0 && blocks.size() < needed)
    {
        DWORD offset = 0;
        // The header is read back because it holds the reuse count that the rewrite below must
        // preserve.
        if (AllocateBlock(offset) != 0 || ReadAt(offset, head, sizeof head) != 0)
        {
            result = -1;
            break;
        }
        // A free list that hands out a block of this very chain is damaged: nothing is written
        // over the list's own blocks.
        const auto taken = [offset](const auto& each) { return each.first == offset; };
        if (std::find(old.begin(), old.end(), offset) != old.end() ||
            std::find_if(blocks.begin(), blocks.end(), taken) != blocks.end())
        {
            result = ReportDamaged();
            break;
        }
        blocks.emplace_back(offset, GetLinkWord(head + 4));
    }
    std::vector<BYTE> block(m_blockSize);
    // Shared by all WriteEntries calls in the loop; it counts down to 0, so each block carries on
    // where the previous one stopped.
    size_t next = entries.size();
    for (size_t b = 0; result == 0 && b < blocks.size(); ++b)
    {
        std::fill(block.begin(), block.end(), BYTE{0});
        PutLinkWord(block.data(), blocks[b].first);
        PutLinkWord(block.data() + 4, blocks[b].second);
        // Every block gets the total of the whole list, not its own share; ReadList uses the one
        // in the first block.
        PutLinkWord(block.data() + 8, count);
        PutLinkWord(block.data() + 12, b + 1 < blocks.size() ? blocks[b + 1].first : 0);
        CLinkList::WriteEntries(entries, block.data(), perBlock, next);
        result = WriteAt(blocks[b].first, block.data(), block.size());
    }
    // Only the old blocks that the new chain no longer uses go to the free list.
    if (result == 0 && old.size() > needed)
        result = FreeBlocks(std::vector<DWORD>(old.begin() + needed, old.end()));
    if (result == 0)
        firstBlock = blocks.front().first;
    Unlock();
    return result;
}

std::unique_ptr<CLinkList> CLinkFile::CreateList(DWORD firstBlock)
{
    ++m_users;
    return std::make_unique<CLinkList>(this, firstBlock);
}

// Destroys the list and, on request, gives its blocks back to the file. It does not call Flush, so
// changes to be kept must be flushed before. The file is closed when the last list goes, and the
// next use opens it again.
void CLinkFile::ReleaseList(std::unique_ptr<CLinkList> list, bool freeChain)
{
    if (!list)
        return;
    if (freeChain && list->FirstBlock() != 0 && EnsureOpen() == 0 && Lock() == 0)
    {
        FreeChain(list->FirstBlock());
        Unlock();
    }
    list.reset();
    if (--m_users <= 0 && m_fd >= 0)
    {
        m_users = 0;
        ::close(m_fd);
        m_fd = -1;
        // The next open tries for write access again, as the permissions may have changed by then.
        m_readOnly = false;
    }
}

// Only a list with a stored chain has to be read; with firstBlock 0 it starts empty and complete.
CLinkList::CLinkList(CLinkFile* file, DWORD firstBlock)
    : m_pFile(file), m_firstBlock(firstBlock), m_mustRead(firstBlock != 0)
{
}

LONG CLinkList::Load()
{
    if (!m_mustRead)
        return 0;
    // A list that could not be read stays unread: a change on top of nothing would write the
    // stored links away at the next flush.
    std::vector<HbLinkEntry> entries;
    if (m_pFile->ReadList(m_firstBlock, entries, m_header) != 0)
        return -1;
    m_entries = std::move(entries);
    m_mustRead = false;
    return 0;
}

// A link with the same target and relation is not added twice. The call then succeeds, and the
// existing entry keeps its flag.
LONG CLinkList::AddLink(const HbLinkEntry& link)
{
    if (Load() != 0)
        return -1;
    for (const HbLinkEntry& entry : m_entries)
    {
        if (entry.SameTarget(link) && entry.relation == link.relation)
            return 0;
    }
    m_entries.push_back(link);
    m_changed = true;
    return 0;
}

// Removing a link that is not there succeeds and leaves the list unchanged, so no write follows.
LONG CLinkList::RemoveLink(const HbLinkEntry& target, LONG relation)
{
    if (Load() != 0)
        return -1;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if (it->SameTarget(target) && it->relation == relation)
        {
            m_entries.erase(it);
            m_changed = true;
            return 0;
        }
    }
    return 0;
}

LONG CLinkList::RemoveLinkByValues(LONG objType, LONG objId, LONG unitType, LONG unitId, LONG relation)
{
    HbLinkEntry target;
    target.objType = objType;
    target.objId = objId;
    target.unitType = unitType;
    target.unitId = unitId;
    return RemoveLink(target, relation);
}

// Of entries a, b, c the file receives c, b, a, and ReadEntries takes them in file order, so a
// list comes back reversed after it is written and loaded.
void CLinkList::WriteEntries(const std::vector<HbLinkEntry>& entries, BYTE* block, DWORD perBlock, size_t& index)
{
    // Entries go into the blocks from the last array index downwards.
    for (DWORD i = 0; i < perBlock && index > 0; ++i)
    {
        const HbLinkEntry& e = entries[--index];
        BYTE* at = block + kLinkBlockHeader + i * kLinkEntrySize;
        const LONG words[6] = {e.unitType, e.unitId, e.objType, e.objId, e.relation, e.flag};
        for (int w = 0; w < 6; ++w)
            PutLinkWord(at + 4 * w, static_cast<DWORD>(words[w]));
    }
}

void CLinkList::ReadEntries(std::vector<HbLinkEntry>& entries, const BYTE* block, DWORD perBlock, DWORD& remaining,
                            size_t& index)
{
    const DWORD take = std::min(remaining, perBlock);
    for (DWORD i = 0; i < take; ++i, ++index)
    {
        const BYTE* at = block + kLinkBlockHeader + i * kLinkEntrySize;
        // The words follow the order in which WriteEntries lays them down, and the initialiser
        // depends on the member order of HbLinkEntry. A change in one of the three places needs
        // the other two.
        HbLinkEntry entry{static_cast<LONG>(GetLinkWord(at)),      static_cast<LONG>(GetLinkWord(at + 4)),
                          static_cast<LONG>(GetLinkWord(at + 8)),  static_cast<LONG>(GetLinkWord(at + 12)),
                          static_cast<LONG>(GetLinkWord(at + 16)), static_cast<LONG>(GetLinkWord(at + 20))};
        if (index < entries.size())
            entries[index] = entry;
        else
            entries.push_back(entry);
    }
    remaining -= take;
}

HSTOBJ HbResolveLinkTarget(const HbLinkEntry& entry)
{
    if (HbHost().GetObject == nullptr)
        return nullptr;
    return HbHost().GetObject(entry.objType, entry.objId, entry.unitType, entry.unitId, 0, 0);
}

// Returns how many links could not be resolved, or -1 when the list cannot be read. Resolved
// objects go to objects; each unresolved link adds six values to types, if the caller passed such
// an array.
LONG CLinkList::GetLinkedObjectsCounting(const HbIdentity& source, LONG relation, LONG targetType, HSTARRAY objects,
                                         HSTARRAY types)
{
    std::vector<HbLinkEntry> entries;
    if (GetLinkedEntries(relation, targetType, entries) != 0)
        return -1;
    const HbHostApi& host = HbHost();
    LONG unresolved = 0;
    for (const HbLinkEntry& entry : entries)
    {
        if (HSTOBJ object = HbResolveLinkTarget(entry))
        {
            if (host.ObjectArrayAdd != nullptr)
                host.ObjectArrayAdd(objects, object);
            continue;
        }
        ++unresolved;
        if (types == nullptr || host.TypeArrayAdd == nullptr)
            continue;
        // An entry with object id 0 stands for the source's environment itself. For a source in
        // environment (3, 55), entry type 100 and unit (7, 8), the values are 100, 55, 7, 8, 0, 0;
        // with object id 9 they are 100, 9, 7, 8, 3, 55.
        const bool own = entry.objId != 0;
        const LONG values[6] = {entry.objType, own ? entry.objId : source.envId, entry.unitType,
                                entry.unitId,  own ? source.envType : 0,         own ? source.envId : 0};
        for (LONG value : values)
            host.TypeArrayAdd(types, value);
    }
    return unresolved;
}

// Walks the entries from last to first and takes those that share at least one bit with mask.
// Targets that cannot be resolved are skipped without a trace in the result.
LONG CLinkList::GetLinkedObjectsByFlag(HSTARRAY objects, LONG mask)
{
    if (Load() != 0)
        return -1;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        if ((it->flag & mask) == 0)
            continue;
        HSTOBJ object = HbResolveLinkTarget(*it);
        if (object != nullptr && HbHost().ObjectArrayAdd != nullptr)
            HbHost().ObjectArrayAdd(objects, object);
    }
    return 0;
}

LONG CLinkList::GetLinks(const HbLinkEntry& target, std::set<LONG>& relations)
{
    if (Load() != 0)
        return -1;
    for (const HbLinkEntry& entry : m_entries)
    {
        if (entry.SameTarget(target))
            relations.insert(entry.relation);
    }
    return 0;
}

bool CLinkList::TypeMatches(LONG targetType, LONG entryType)
{
    if (targetType == 0 || entryType == targetType)
        return true;
    // An abstract type selects the types derived from it.
    const HbHostApi& host = HbHost();
    return host.IsAbstract != nullptr && host.IsDerived != nullptr && host.IsAbstract(targetType) > 0 &&
           host.IsDerived(entryType, targetType) > 0;
}

LONG CLinkList::GetLinkedEntries(LONG relation, LONG targetType, std::vector<HbLinkEntry>& out)
{
    if (Load() != 0)
        return -1;
    for (const HbLinkEntry& entry : m_entries)
    {
        // Relation -2 tests flag bit 2, -1 tests flag bit 1 and 0 takes everything; other values
        // must match exactly. An entry with flag 3 is therefore found by both -1 and -2.
        const bool selected = relation == -2   ? (entry.flag & 2) != 0
                              : relation == -1 ? (entry.flag & 1) != 0
                              : relation == 0  ? true
                                               : entry.relation == relation;
        if (selected && TypeMatches(targetType, entry.objType))
            out.push_back(entry);
    }
    return 0;
}

// Counts the links of one relation that stand before the target. If the relation leads to A, B and
// C, asking for C gives 2 with exists set, and asking for an unknown target gives 3 with exists
// false.
LONG CLinkList::CountLinks(LONG relation, const HbLinkEntry& target, bool& exists)
{
    exists = false;
    if (Load() != 0)
        return -1;
    LONG count = 0;
    for (const HbLinkEntry& entry : m_entries)
    {
        if (entry.relation != relation)
            continue;
        if (entry.SameTarget(target))
        {
            exists = true;
            break;
        }
        ++count;
    }
    return count;
}

LONG CLinkList::Flush(DWORD& firstBlock)
{
    if (Load() != 0)
        return -1;
    if (m_changed)
    {
        // WriteList updates m_firstBlock itself. On failure m_changed stays set, so the next Flush
        // tries again.
        if (m_pFile->WriteList(m_firstBlock, m_entries) != 0)
            return -1;
        m_changed = false;
    }
    firstBlock = m_firstBlock;
    return 0;
}
