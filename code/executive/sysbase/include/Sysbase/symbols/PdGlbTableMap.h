// PdGlbTableMap: the project's global symbol tables by id (types 3000 to 3003), with a name
// index over the symbols of all of them, the look-ups of symbols by name, address and operand,
// and the tables' stored forms in the project body, on the clipboard and as symbol table files.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <Ifaceset/object/PdFolder.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdSymMap.h>

#include <Templates/CTree.h>

#include <memory>

class CBaseOperand;
class CCompMemFile;

extern const GUID g_pdGlbTableMapID;

// A tree key in identifier order: id type (signed), then id offset (unsigned 16 bits); the
// protection and GUID take no part.
struct PdGlbTableKey
{
    Pd_ID m_ID;

    PdGlbTableKey() = default;
    PdGlbTableKey(const Pd_ID& id) : m_ID(id) {}
    bool operator<(const PdGlbTableKey& other) const { return Pd_ID::CompareKeys(m_ID, other.m_ID) < 0; }
    bool operator>(const PdGlbTableKey& other) const { return Pd_ID::CompareKeys(m_ID, other.m_ID) > 0; }
};

// The map owns its tables. A pointer that GetAt gives stays valid until the table is removed
// or the map emptied or destroyed. The map is also the symbol table folder of the project
// tree: it lists every table it holds as a child node, in id order.
class PdGlbTableMap final : public PdFolder
{
public:
    using Tree = CTree<PdGlbTableKey, const PdGlbTableKey&, PdGlbTable*, PdGlbTable*>;
    using Node = Tree::SNode;

    explicit PdGlbTableMap(PdObject* pContainer = nullptr);
    PdGlbTableMap(const PdGlbTableMap& other);
    ~PdGlbTableMap() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdGlbTableMap& operator=(const PdGlbTableMap& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Removes every table; the folder keeps its name, node type and help id.
    void Empty() override;
    static PdObject* Factory();

    int GetCount() const { return m_Tables.GetCount(); }
    // Whether a table of the context (GUID_NULL: any) lists a symbol by its address that is
    // not a unit's: else Find by address with bExact finds nothing or a unit symbol.
    bool HoldsAddresses(const GUID& tableGuid) const;
    // Tables of one id type; GetId gives the id of the index-th of them (in id order), an id of
    // type 0 for an index outside them.
    int GetCnt(Pd_IDType type) const;
    Pd_ID GetId(Pd_IDType type, int nIndex) const;
    // The lowest id offset of the type that no table uses.
    WORD GetOffset(Pd_IDType type) const;
    // A new empty table under the next free offset of the type; its id. Throws E_INVALIDARG
    // for a type outside 3000 to 3003.
    Pd_ID Add(Pd_IDType type);
    // Stores a copy of the table under the id, replacing a table already there.
    bool InsertAt(const Pd_ID& id, const PdGlbTable& table);
    bool RemoveAt(const Pd_ID& id);
    bool SetGUID(const Pd_ID& id, const GUID& guid);
    using PdFolder::SetGUID;
    // Gives every table the library's GUID and the library origin of its protection.
    void PrepForLib(const GUID& libraryGuid);
    bool GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& level) const;
    bool SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION level, const CByteArray& password);
    bool GetPassword(const Pd_ID& id, CByteArray& password) const;

    // Walk in id order.
    POSITION GetStartPosition() const;
    POSITION GetSuccessorPosition(const Pd_ID& id) const;
    void GetNextAssoc(POSITION& pos, Pd_ID& id, PdGlbTable*& pTable) const;

    // Look-ups, each true when found.
    bool GetAt(const Pd_ID& id, PdGlbTable*& pTable) const;
    bool GetAt(const GUID& guid, PdGlbTable*& pTable) const;
    // The symbol of the name in the tables of the GUID (the null GUID: every table), falling
    // back to the unit symbols of the name index over all tables.
    bool GetAt(const PdString& name, PdGlobal& symbol, const GUID& tableGuid) const;
    // With the exact flag only a symbol with exactly the address; without, also a symbol whose
    // address range holds the address.
    bool GetAt(const ADDRESS_STRUCT& address, PdGlobal& symbol, const GUID& tableGuid, int bExact) const;
    // The symbol that an address or variable operand names; literals name none.
    bool GetAt(const CBaseOperand& operand, PdGlobal& symbol, const GUID& tableGuid, int bExact) const;
    // The stored symbols themselves, or null.
    const PdGlobal* Find(const PdString& name, const GUID& tableGuid) const;
    const PdGlobal* Find(const ADDRESS_STRUCT& address, const GUID& tableGuid, int bExact) const;
    // Whether any table, of whatever context, has a symbol of exactly the address: where none
    // has, the exact Find finds none in any context.
    bool HoldsExactAddress(const ADDRESS_STRUCT& address) const;

    // One use more or less, by the object, of the symbol that the operand names: a variable
    // operand uses the symbol's name, an address operand its address. 1 when a symbol was found.
    int AddRef(const CBaseOperand& operand, const PdObject* pUser, const GUID& tableGuid);
    int DelRef(const CBaseOperand& operand, const PdObject* pUser, const GUID& tableGuid);

    // The name index over the symbols of all tables.
    const PdSymNameMap* GetNameMap() const;
    // Called by the tables when their rows change.
    void InvalidateNames() { m_bNamesStale = true; }

    // Project body: version 1, the table count (32 bits), then per table its Pd_ID record
    // (version 7, type 32 bits, offset 16 bits, protection 32 bits, GUID) and its stored form.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    // One table on the clipboard: version 0, then the table's stored form; nothing when the
    // map has no table with the id. Retrieve replaces or creates the table of the id.
    void Store(const Pd_ID& id, CCompMemFile& file) const;
    void Retrieve(const Pd_ID& id, CCompMemFile& file);
    // One table as a symbol table file (PdSymTableFile); 1 on success, 0 on failure (no
    // table, a file that cannot be written or read, or a damaged file, which changes nothing).
    int Store(const Pd_ID& id, const CString& path) const;
    int Retrieve(const Pd_ID& id, const CString& path);

private:
    // Keeps the table under the id, replacing a table already there.
    bool Adopt(const Pd_ID& id, std::unique_ptr<PdGlbTable> pTable);
    PdGlbTable* FindTable(const Pd_ID& id) const;
    PdGlobal* FindMutable(const CBaseOperand& operand, const GUID& tableGuid);
    void RemoveAllTables();
    // Lists the tables as this folder's children in id order.
    void ListTables();

    Tree m_Tables;
    mutable PdSymNameMap m_Names;
    mutable bool m_bNamesStale = true;
};
