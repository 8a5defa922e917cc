// PdDataBlockMap: the project's data blocks by id, with unique names, tree folders for wizard
// and library blocks, bookmark search across blocks and the stored form.
#pragma once

#include <Sysbase/project/PdIdMap.h>
#include <Sysbase/data/PdDataBlock.h>

class CCompMemFile;

extern const GUID g_pdDataBlockMapID;

inline constexpr Pd_IDType PD_IDTYPE_DB = 5000;
inline constexpr Pd_IDType PD_IDTYPE_DB_ALL = 5001;
inline constexpr Pd_IDType PD_IDTYPE_DB_FOLDER = 5002;

// A block id as a key: type (signed), then offset (unsigned).
struct PdDBKey
{
    Pd_ID m_ID;

    bool operator<(const PdDBKey& o) const { return Pd_ID::CompareKeys(m_ID, o.m_ID) < 0; }
    bool operator>(const PdDBKey& o) const { return Pd_ID::CompareKeys(m_ID, o.m_ID) > 0; }
};

// The map owns its blocks (from its pool). Lookups, positions, protection, the copies and
// the stored form (PdIdMap's, version 2) are shared with the unit map. Versions 0 and 1 hold
// the ids as 32 bits (type high, offset low); version 0 always means type 5000.
class PdDataBlockMap : public PdIdMap<PdDataBlockMap, PdDataBlock, PdDBKey>
{
public:
    explicit PdDataBlockMap(PdObject* pContainer = nullptr);
    PdDataBlockMap(const PdDataBlockMap& other);
    ~PdDataBlockMap() override;

    PdDataBlockMap& operator=(const PdDataBlockMap& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    // Inserts a copy; FALSE when the id is taken (the map stays as it was).
    BOOL InsertAt(const Pd_ID& id, const PdDataBlock* pBlock);
    // A new empty block under the first free number of the type; the id, also when the
    // insertion failed.
    Pd_ID Add(Pd_IDType type);
    BOOL RemoveAt(const Pd_ID& id);
    // Records the new id in the block (the key stays); FALSE when the block is missing or
    // already has that type and offset.
    BOOL SetID(const Pd_ID& id, const Pd_ID& newId);
    BOOL SetGUID(const Pd_ID& id, const GUID& guid);
    // Moves the block to the new key (protection by the id rule, GUID of the old id).
    BOOL MoveTo(const Pd_ID& oldId, const Pd_ID& newId);
    BOOL SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password);

    WORD GetCnt(Pd_IDType type) const;
    Pd_ID GetId(Pd_IDType type, int index) const;
    WORD GetOffset(const Pd_ID& id, Pd_IDType type) const;

    // "%s%d" of the base text (4754, with the flag 4755, from 128 blocks on 4756) and the first
    // number that no block of the project is named; empty outside a project.
    EXString CreateUniqueName(BOOL flag) const;

    void SwitchToValue(int mode);
    void SwitchToValue(const GUID& guid, int mode);

    void SetBookmark(const Pd_ID& id, WORD line, int flag);
    LONG GetBookmark(const Pd_ID& id, WORD line, int& flag) const;
    // Across blocks (or only in the id's block, with wrap-around, when the user's setting
    // "BookmarksSpanPou" is 0); 0xE0000AF6 for an id that is not in the map.
    LONG FindBookmark(Pd_ID& id, WORD& line, int& found, int forward) const;
    LONG FindNextBookmark(Pd_ID& id, WORD& line, int& found) const { return FindBookmark(id, line, found, 1); }
    LONG FindPrevBookmark(Pd_ID& id, WORD& line, int& found) const { return FindBookmark(id, line, found, 0); }
    LONG DeleteAllBookmarks();

    // Empties the map and reads versions 0 to 2; a record that runs past the stream or has a
    // newer version throws the corrupt-file code.
    virtual void Retrieve(CCompMemFile& file);

protected:
    void Insert(DWORD handle);
    void Remove(DWORD handle);

private:
    bool HasName(const CString& name) const;
    // Keeps the block, made by New or MakeCopy, as the id's (or frees it when the id is taken).
    BOOL Adopt(const Pd_ID& id, PdDataBlock* pBlock);
};
