// PdGlbTable: one global symbol table: its rows of global symbols, indexed by name, address
// and overlapping address range, with its password, version and library offset.
#pragma once

#include <afx/CArray.h>
#include <Ifaceset/object/PdNode.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdSymMap.h>
#include <Sysbase/symbols/PdSymbolTypes.h>

#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>

class CCompMemFile;

extern const GUID g_pdGlbTableID;

// Symbol table id types: 3000 system, 3001 the units' table, 3002 library tables, 3003 user.
inline constexpr Pd_IDType PD_IDTYPE_SYM_FIRST = 3000;
inline constexpr Pd_IDType PD_IDTYPE_SYM_POU = 3001;
inline constexpr Pd_IDType PD_IDTYPE_SYM_LIB = 3002;
inline constexpr Pd_IDType PD_IDTYPE_SYM_LAST = 3003;

// Rows are copies that the table owns; a pointer that GetAt gives stays valid until its row
// is removed or replaced, or the table emptied or destroyed. Changing a row through such a
// pointer must be followed by ReplaceAt (or Reindex) so that the indexes follow.
class PdGlbTable final : public PdNode
{
public:
    explicit PdGlbTable(PdObject* pContainer = nullptr);
    PdGlbTable(const PdGlbTable& other);
    ~PdGlbTable() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Name, id, rows, password, version and library offset.
    PdGlbTable& operator=(const PdGlbTable& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();
    // In the project tree: 22 for a table of type 3000, 23 for type 3001, 25 for a library
    // table (type 3002), 27 for a table a wizard owns.
    PdNodeType GetNodeType() const override;

    int GetSize() const { return m_Rows.GetSize(); }
    int GetLast() const { return m_Rows.GetSize() - 1; }
    // The row's symbol, or null for a row outside the table.
    PdGlobal* GetAt(int nRow);
    const PdGlobal* GetAt(int nRow) const;
    // Store a copy at the row (0 to the count); false for a position outside that range.
    bool InsertAt(int nRow, const PdGlobal& symbol);
    bool Add(const PdGlobal& symbol) { return InsertAt(GetSize(), symbol); }
    bool ReplaceAt(int nRow, const PdGlobal& symbol);
    bool RemoveAt(int nRow);
    bool SwapAt(int nRow1, int nRow2);
    // The row of the symbol: the row object itself, else the first row with the same name
    // (compared exactly) and value.
    bool Find(const PdGlobal& symbol, int& nRow) const;
    // The first row of the name (text order: case-blind, then exact), or null.
    const PdGlobal* FindName(const PdString& name) const;
    // The row whose address is exactly the address, or, without the exact flag, the first
    // row whose address range holds the whole address; null when none.
    const PdGlobal* FindAddress(const ADDRESS_STRUCT& address, int bExact) const;
    PdGlobal* FindName(const PdString& name);
    PdGlobal* FindAddress(const ADDRESS_STRUCT& address, int bExact);

    // Sorts the rows by name, ascending when the flag is set (stable).
    void SortNames(int bAscending);
    // Sorts the rows by value (address order, constants behind addresses, rows without value
    // last), ascending when the flag is set (stable).
    void SortValues(int bAscending);

    using PdNode::SetProtection;
    const CByteArray& GetPassword() const { return m_Password; }
    // Applies the protection to the id; the table keeps the password only while it is
    // protected (protection & 0x00F is 0).
    void SetProtection(Pd_PROTECTION protection, const CByteArray& password);
    LONG GetLibOffset() const { return m_nLibOffset; }
    void SetLibOffset(LONG nOffset) { m_nLibOffset = nOffset; }
    const VERSION_TAG& GetVersion() const { return m_Version; }
    void SetVersion(const VERSION_TAG& version) { m_Version = version; }
    bool IsLibTable() const { return GetIDType() == PD_IDTYPE_SYM_LIB; }

    // Number of changes to the rows since construction; the table map uses it to know when
    // its name index over all tables is stale.
    DWORD GetChangeCount() const { return m_nChanges; }
    // Rebuilds the indexes and overlap counts after rows were changed in place.
    void Reindex();

    // Version 1: name (model string), GUID, protection (32 bits), version tag (2 bytes),
    // library offset (32 bits), password (16-bit count and bytes), row count (32 bits), then
    // each row's PdGlobal record. The table's id type and offset are the container's.
    void Store(CCompMemFile& file) const;
    // Reads version 1; the rows are bounded by what the stream holds.
    void Retrieve(CCompMemFile& file);

    bool operator==(const PdGlbTable& other) const;

    const PdSymNameMap& GetNameMap() const { return m_Names; }
    const PdSymAddrMap& GetAddrMap() const { return m_Addresses; }

protected:
    void RecordID(const Pd_ID& id) { PdNode::SetID(id); }
    void RecordGUID(const GUID& guid) { PdNode::SetGUID(guid); }

private:
    // Counts a change and tells the containing map that its name index is stale.
    void Touch();
    PdGlobal* NewRow(const PdGlobal& symbol);
    void FreeRow(PdGlobal* pRow);
    void Index(PdGlobal* pRow);
    void Unindex(PdGlobal* pRow);
    void RemoveAllRows();

    CVector<PdGlobal*, PdGlobal*> m_Rows{8, 8};
    // A symbol's constructor sets every member: its block need not be zero-filled.
    CDataBlockPool<PdGlobal> m_Pool{8, false, false};
    PdSymNameMap m_Names;
    PdSymAddrMap m_Addresses;
    PdSymOverMap m_Overlaps;
    CByteArray m_Password;
    VERSION_TAG m_Version;
    LONG m_nLibOffset = 0;
    DWORD m_nChanges = 0;
};
