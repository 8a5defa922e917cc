// PdPouMap: the project's program units by id, with unique names, tree folders, and the
// units' symbols and subroutine signatures kept in step.
#pragma once

#include <Sysbase/project/PdIdMap.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdProgramHost.h>

extern const GUID g_pdPouMapID;
// Type 0, offset 0xFFFF, protection 0x001, null GUID: no unit.
extern const Pd_ID g_cStdPouID;
// Type 1000, offset 0, protection 0x001, null GUID: the main program.
extern const Pd_ID g_cMainPouID;

// A unit id as a key: type (signed), then offset (unsigned).
struct PdPouKey
{
    Pd_ID m_ID;

    bool operator<(const PdPouKey& o) const { return Pd_ID::CompareKeys(m_ID, o.m_ID) < 0; }
    bool operator>(const PdPouKey& o) const { return Pd_ID::CompareKeys(m_ID, o.m_ID) > 0; }
};

// The map owns its units (from its pool). Outside a project it keeps units, names and tree
// nodes only; in a project (IPdProgramHost) it also keeps each unit's symbol and each
// subroutine's signature. Lookups, positions, protection, the copies and the stored form
// (version 2; versions 0 and 1 hold the ids as 32 bits) are PdIdMap's.
class PdPouMap : public PdIdMap<PdPouMap, PdPou, PdPouKey>
{
public:
    explicit PdPouMap(PdObject* pContainer = nullptr);
    PdPouMap(const PdPouMap& other);
    ~PdPouMap() override;

    PdPouMap& operator=(const PdPouMap& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    BOOL InsertAt(const Pd_ID& id, const PdPou* pPou);
    BOOL AddAt(const Pd_ID& id);
    // The first free number of the type; the id, also when the insertion failed.
    Pd_ID Add(Pd_IDType type, const PdPou* pPou);
    BOOL RemoveAt(const Pd_ID& id);
    BOOL SetName(const Pd_ID& id, const EXString& name);
    BOOL SetGUID(const Pd_ID& id, const GUID& guid);
    BOOL SetID(const Pd_ID& oldId, const Pd_ID& newId) { return MoveTo(oldId, newId); }
    BOOL MoveTo(const Pd_ID& oldId, const Pd_ID& newId);
    BOOL MoveTo(const EXString& oldName, const EXString& newName);
    void RenameCall(const Pd_ID& id, const CString& oldName, const CString& newName);
    BOOL SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password);

    WORD GetCnt(Pd_IDType type) const;
    Pd_ID GetId(Pd_IDType type, int index) const;
    WORD GetOffset(const Pd_ID& id, Pd_IDType type) const;

    LONG SetExeBaseOffsets(LONG start);
    void ExitRunModeEdit();
    void ExitStatus();
    void LockTimeStamps(BOOL lock);
    void SetSigServer(const CComPtr<ISigZelServer>& server);
    void RefreshSymUses(int flag);
    void FixLitPouOps();
    // Every unit, library-protected ones excepted; the units of one library (by GUID),
    // forced.
    void SwitchToValue(int mode);
    void SwitchToValue(const GUID& guid, int mode);
    // Walks both maps in key order side by side; each unit takes the edge-bit operands of
    // its partner.
    void ShallowCopy(const PdPouMap& other);

    // Versions 0 to 2.
    void Retrieve(CCompMemFile& file);

    // Bookmarks of the units' networks. FindBookmark searches across the units in key order
    // (twice round at most) unless the user setting "BookmarksSpanPou" is 0; 0xE0000AFE for
    // an id that is not in the map.
    void SetBookmark(const Pd_ID& id, WORD nNetwork, int flag);
    LONG GetBookmark(const Pd_ID& id, WORD nNetwork, int& flag) const;
    LONG FindBookmark(Pd_ID& id, WORD& nNetwork, int& found, int forward) const;
    LONG FindNextBookmark(Pd_ID& id, WORD& nNetwork, int& found) const { return FindBookmark(id, nNetwork, found, 1); }
    LONG FindPrevBookmark(Pd_ID& id, WORD& nNetwork, int& found) const { return FindBookmark(id, nNetwork, found, 0); }
    LONG DeleteAllBookmarks();

    // For a project read from a body that had no unit symbol table: makes the table with the
    // symbol of every unit, then gives the units named in the oldest way their present names.
    void CreatePouSymTable();

    // Names of the units (the texts of the resource ids, with defaults when they are missing).
    EXString CreateName(const Pd_ID& id) const;
    EXString CreateUniqueName(const Pd_ID& id, const EXString& name) const;

protected:
    // A unit named in the oldest way ("SBR3", "INT0", the main program's text) gets its
    // present default name, made unique; true when the name was replaced.
    bool ConvertName(const Pd_ID& id, EXString& name) const;
    void ConvertNames();
    PdUnitSymbol CreatePouSymbol(const Pd_ID& id, const PdPou& pou) const;
    // Keeps the unit, made by New or MakeCopy, as the id's (or frees it when the id is taken).
    BOOL Adopt(const Pd_ID& id, PdPou* pCopy);
    void Insert(PdPou& pou);
    void Remove(PdPou& pou);
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);

private:
    IPdProgramHost* Host() const { return PdFindProgramHost(this); }
    // The table that holds a unit's symbol: the unit table for plain units and instructions.
    static bool InPouTable(const PdPou& pou) { return pou.GetGUID() == GUID_NULL || pou.IsInst(); }
    static GUID SymbolContext(const PdPou& pou);
    void AddSignature(const Pd_ID& id, PdPou& pou);
};
