// LinkFile: the block-structured link file of a container (CLinkFile) and the per-element
// link lists kept in it (CLinkList).
#pragma once

#include <Hostbridge/host/HostApi.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

inline constexpr DWORD kLinkFileMagic = 0x4C494E4B;
inline constexpr DWORD kLinkFileVersion = 1;
inline constexpr DWORD kLinkBlockHeader = 16;
inline constexpr DWORD kLinkEntrySize = 24;

// One link: the target's unit type, unit id, object type and object id, the relation id and
// the host's link flag.
struct HbLinkEntry
{
    LONG unitType = 0;
    LONG unitId = 0;
    LONG objType = 0;
    LONG objId = 0;
    LONG relation = 0;
    LONG flag = 0;

    bool SameTarget(const HbLinkEntry& other) const
    {
        return unitType == other.unitType && unitId == other.unitId && objType == other.objType && objId == other.objId;
    }
};

class CLinkList;

// The host object of a link's target, null when the host does not know it.
HSTOBJ HbResolveLinkTarget(const HbLinkEntry& entry);

class CLinkFile final
{
public:
    // The file is created on first use when create is set; block size 512 x factor.
    CLinkFile(std::string path, bool create, LONG containerId, LONG containerType, DWORD blockFactor = 1);
    ~CLinkFile();
    CLinkFile(const CLinkFile&) = delete;
    CLinkFile& operator=(const CLinkFile&) = delete;

    LONG EnsureOpen();
    // Waits in 10 ms steps for byte 0 of the file.
    LONG Lock();
    LONG Unlock();
    // Reads a chain into entries; records the first block's header.
    LONG ReadList(DWORD firstBlock, std::vector<HbLinkEntry>& entries, DWORD header[4]);
    // Writes entries into the chain that starts at firstBlock (0: none yet); the first
    // block's offset comes back in firstBlock.
    LONG WriteList(DWORD& firstBlock, const std::vector<HbLinkEntry>& entries);
    // Puts the chain's blocks on the free list; a chain that runs in a circle gives each of its
    // blocks once.
    LONG FreeChain(DWORD firstBlock);

    std::unique_ptr<CLinkList> CreateList(DWORD firstBlock);
    void ReleaseList(std::unique_ptr<CLinkList> list, bool freeChain);

    DWORD BlockSize() const { return m_blockSize; }
    DWORD EntriesPerBlock() const { return (m_blockSize - kLinkBlockHeader) / kLinkEntrySize; }
    const std::string& Path() const { return m_path; }
    LONG ContainerId() const { return m_containerId; }
    LONG ContainerType() const { return m_containerType; }

private:
    LONG Create();
    LONG OpenExisting();
    LONG ReadHeader(DWORD header[5]);
    LONG WriteHeader(const DWORD header[5]);
    LONG ReadAt(DWORD offset, void* data, size_t size);
    LONG WriteAt(DWORD offset, const void* data, size_t size);
    // Takes a block from the free list or the end of the file (lock held).
    LONG AllocateBlock(DWORD& offset);
    // The distinct blocks of the chain from firstBlock, in order, each read once: a block met
    // again ends the walk (circle set). -1 when a block is not one of the file's.
    LONG WalkChain(DWORD firstBlock, std::vector<DWORD>& blocks, bool& circle);
    // Links the blocks in their order in front of the free list (lock held).
    LONG FreeBlocks(const std::vector<DWORD>& blocks);
    // The number of blocks the file holds (beyond the header), for the bounds of a walk.
    DWORD FileBlocks();
    LONG ReportDamaged();
    LONG ReportOsError(int error);

    std::string m_path;
    bool m_create;
    bool m_locked = false;
    bool m_readOnly = false;
    int m_fd = -1;
    DWORD m_blockSize;
    int m_users = 0;
    LONG m_containerId;
    LONG m_containerType;
};

class CLinkList final
{
public:
    CLinkList(CLinkFile* file, DWORD firstBlock);

    LONG AddLink(const HbLinkEntry& link);
    LONG RemoveLink(const HbLinkEntry& target, LONG relation);
    LONG RemoveLinkByValues(LONG objType, LONG objId, LONG unitType, LONG unitId, LONG relation);
    // Relation ids of the links to the target.
    LONG GetLinks(const HbLinkEntry& target, std::set<LONG>& relations);
    // Links of a relation (0 all, -1 flag bit 0, -2 flag bit 1) and target type (0 any).
    LONG GetLinkedEntries(LONG relation, LONG targetType, std::vector<HbLinkEntry>& out);
    // As GetLinkedEntries, resolved into the object array; answers the number of entries the
    // host could not resolve and, with a type array, appends six values for each: object type,
    // object id (the source's environment id for 0), unit type, unit id and the source's
    // environment type and id (both 0 for object id 0).
    LONG GetLinkedObjectsCounting(const HbIdentity& source, LONG relation, LONG targetType, HSTARRAY objects,
                                  HSTARRAY types);
    // The resolved targets, last link first, whose link flag shares a bit with the mask.
    LONG GetLinkedObjectsByFlag(HSTARRAY objects, LONG mask);
    // Block transfer: entries into a block from the index downwards; entries out of a block
    // in index order, at most the remaining count.
    static void WriteEntries(const std::vector<HbLinkEntry>& entries, BYTE* block, DWORD perBlock, size_t& index);
    static void ReadEntries(std::vector<HbLinkEntry>& entries, const BYTE* block, DWORD perBlock, DWORD& remaining,
                            size_t& index);
    // Number of links of the relation, counting until the target; exists when it is linked.
    LONG CountLinks(LONG relation, const HbLinkEntry& target, bool& exists);
    // Writes the list when changed; its first block comes back.
    LONG Flush(DWORD& firstBlock);
    void Invalidate() { m_mustRead = m_firstBlock != 0; }

    const std::vector<HbLinkEntry>& Entries() const { return m_entries; }
    DWORD FirstBlock() const { return m_firstBlock; }
    CLinkFile* File() const { return m_pFile; }

private:
    LONG Load();
    // The target type given (0 any), or a type derived from it when the host calls it abstract.
    static bool TypeMatches(LONG targetType, LONG entryType);
    CLinkFile* m_pFile;
    DWORD m_firstBlock;
    bool m_mustRead;
    bool m_changed = false;
    std::vector<HbLinkEntry> m_entries;
    DWORD m_header[4] = {};
};
