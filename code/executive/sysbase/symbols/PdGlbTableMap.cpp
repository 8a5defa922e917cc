// The project's symbol tables: ids, look-ups, references and stored forms.
#include "Sysbase/symbols/PdGlbTableMap.h"

#include "Sysbase/symbols/PdSymTableFile.h"
#include "Sysbase/code/PdVariableOperand.h"

#include <afx/AfxPosition.h>
#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CBaseOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>

#include <memory>

// {4AF2EA6E-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdGlbTableMapID = {0x4AF2EA6E, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdGlbTableMap, g_pdGlbTableMapID)

namespace
{
bool IsSymTableType(Pd_IDType type)
{
    return type >= PD_IDTYPE_SYM_FIRST && type <= PD_IDTYPE_SYM_LAST;
}

void StoreId(CCompMemFile& file, const Pd_ID& id)
{
    file.WriteByte(7);
    file.WriteLong(id.type);
    file.WriteWord(id.offset);
    file.WriteDWord(id.protection);
    file.WriteGuid(id.guid);
}

Pd_ID RetrieveId(CCompMemFile& file)
{
    if (file.ReadByte() != 7)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    Pd_ID id;
    id.type = file.ReadLong();
    id.offset = file.ReadWord();
    id.protection = file.ReadDWord();
    id.guid = file.ReadGuid();
    return id;
}

POSITION ToPosition(PdGlbTableMap::Node* pNode)
{
    return reinterpret_cast<POSITION>(pNode);
}

PdGlbTableMap::Node* ToNode(POSITION pos)
{
    return reinterpret_cast<PdGlbTableMap::Node*>(pos);
}

bool InContext(const PdGlbTable& table, const GUID& tableGuid)
{
    return tableGuid == GUID_NULL || table.GetGUID() == tableGuid;
}

// The symbol table folder in the project tree: its name text, node type and help id.
constexpr UINT SymTableFolderText = 4802;
constexpr PdNodeType SymTableFolderNodeType = 21;
constexpr DWORD SymTableHelpId = 24011;
} // namespace

PdGlbTableMap::PdGlbTableMap(PdObject* pContainer) : PdFolder(pContainer)
{
    SetName(EXString(SymTableFolderText));
    SetNodeType(SymTableFolderNodeType);
    SetHelp(SymTableHelpId);
}

// The copy lists its own copies of the tables, never the other map's nodes.
PdGlbTableMap::PdGlbTableMap(const PdGlbTableMap& other) : PdGlbTableMap(static_cast<PdObject*>(nullptr))
{
    *this = other;
}

PdGlbTableMap::~PdGlbTableMap()
{
    RemoveAllTables();
}

PdObject& PdGlbTableMap::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdGlbTableMapID))
        *this = *static_cast<const PdGlbTableMap*>(p);
    return *this;
}

PdGlbTableMap& PdGlbTableMap::operator=(const PdGlbTableMap& other)
{
    if (this == &other)
        return *this;
    Empty();
    for (Node* pNode = other.m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
        InsertAt(pNode->key.m_ID, *pNode->value);
    return *this;
}

const GUID& PdGlbTableMap::GetClsId() const
{
    return g_pdGlbTableMapID;
}

void* PdGlbTableMap::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdGlbTableMap*>(this);
    if (clsid == g_pdGlbTableMapID)
        return pThis;
    return PdFolder::QueryBase(clsid);
}

PdObject* PdGlbTableMap::Clone() const
{
    return new PdGlbTableMap(*this);
}

void PdGlbTableMap::Empty()
{
    RemoveAllTables();
}

PdObject* PdGlbTableMap::Factory()
{
    return PdMakeObject<PdGlbTableMap>();
}

void PdGlbTableMap::RemoveAllTables()
{
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        DelNode(pNode->value->GetHandle());
        delete pNode->value;
    }
    m_Tables.RemoveAll();
    m_Names.RemoveAll();
    m_bNamesStale = true;
}

PdGlbTable* PdGlbTableMap::FindTable(const Pd_ID& id) const
{
    PdGlbTable* pTable = nullptr;
    m_Tables.Lookup(PdGlbTableKey(id), pTable);
    return pTable;
}

int PdGlbTableMap::GetCnt(Pd_IDType type) const
{
    int count = 0;
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (pNode->key.m_ID.type == type)
            ++count;
    }
    return count;
}

Pd_ID PdGlbTableMap::GetId(Pd_IDType type, int nIndex) const
{
    int i = 0;
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (pNode->key.m_ID.type != type)
            continue;
        if (i++ == nIndex)
            return pNode->value->GetID();
    }
    return Pd_ID();
}

WORD PdGlbTableMap::GetOffset(Pd_IDType type) const
{
    DWORD offset = 0;
    Pd_ID probe(type, 0, PD_PROT_DEFAULT, GUID_NULL);
    while (offset < 0xFFFF)
    {
        probe.offset = static_cast<WORD>(offset);
        if (FindTable(probe) == nullptr)
            break;
        ++offset;
    }
    return static_cast<WORD>(offset);
}

Pd_ID PdGlbTableMap::Add(Pd_IDType type)
{
    if (!IsSymTableType(type))
        THROW_STATUS(E_INVALIDARG);
    const Pd_ID id(type, GetOffset(type), PD_PROT_DEFAULT, GUID_NULL);
    if (FindTable(id) != nullptr)
        THROW_STATUS(E_OUTOFMEMORY);
    PdGlbTable empty;
    InsertAt(id, empty);
    return id;
}

bool PdGlbTableMap::InsertAt(const Pd_ID& id, const PdGlbTable& table)
{
    if (!IsSymTableType(id.type))
        return false;
    return Adopt(id, std::make_unique<PdGlbTable>(table));
}

bool PdGlbTableMap::Adopt(const Pd_ID& id, std::unique_ptr<PdGlbTable> pTable)
{
    if (!IsSymTableType(id.type) || pTable == nullptr)
        return false;
    PdGlbTable* pCopy = pTable.release();
    pCopy->SetContainer(this);
    pCopy->SetID(id);
    if (PdGlbTable* pOld = FindTable(id))
    {
        m_Tables.RemoveKey(PdGlbTableKey(id));
        DelNode(pOld->GetHandle());
        delete pOld;
    }
    m_Tables.SetAt(PdGlbTableKey(id), pCopy);
    AddNode(pCopy->GetHandle());
    ListTables();
    m_bNamesStale = true;
    return true;
}

void PdGlbTableMap::ListTables()
{
    CVector<DWORD, DWORD&> order(8, 8);
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        DWORD handle = pNode->value->GetHandle();
        order.Add(handle);
    }
    ReorderNodes(order);
}

bool PdGlbTableMap::RemoveAt(const Pd_ID& id)
{
    PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return false;
    m_Tables.RemoveKey(PdGlbTableKey(id));
    DelNode(pTable->GetHandle());
    delete pTable;
    m_bNamesStale = true;
    return true;
}

bool PdGlbTableMap::SetGUID(const Pd_ID& id, const GUID& guid)
{
    PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return false;
    pTable->SetGUID(guid);
    m_bNamesStale = true;
    return true;
}

void PdGlbTableMap::PrepForLib(const GUID& libraryGuid)
{
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        pNode->value->SetGUID(libraryGuid);
        pNode->value->SetProtection(PD_PROT_LIB);
    }
    m_bNamesStale = true;
}

bool PdGlbTableMap::GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& level) const
{
    const PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return false;
    level = pTable->GetProtection();
    return true;
}

bool PdGlbTableMap::SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION level, const CByteArray& password)
{
    PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return false;
    pTable->SetProtection(level, password);
    return true;
}

bool PdGlbTableMap::GetPassword(const Pd_ID& id, CByteArray& password) const
{
    const PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return false;
    password.Copy(pTable->GetPassword());
    return true;
}

POSITION PdGlbTableMap::GetStartPosition() const
{
    return ToPosition(m_Tables.GetStartNode());
}

POSITION PdGlbTableMap::GetSuccessorPosition(const Pd_ID& id) const
{
    return ToPosition(m_Tables.SuccessorNode(PdGlbTableKey(id)));
}

void PdGlbTableMap::GetNextAssoc(POSITION& pos, Pd_ID& id, PdGlbTable*& pTable) const
{
    Node* pNode = ToNode(pos);
    if (pNode == nullptr)
        return;
    id = pNode->key.m_ID;
    pTable = pNode->value;
    pos = ToPosition(Tree::NextNode(pNode));
}

bool PdGlbTableMap::GetAt(const Pd_ID& id, PdGlbTable*& pTable) const
{
    PdGlbTable* pFound = FindTable(id);
    if (pFound == nullptr)
        return false;
    pTable = pFound;
    return true;
}

bool PdGlbTableMap::GetAt(const GUID& guid, PdGlbTable*& pTable) const
{
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (pNode->value->GetGUID() == guid)
        {
            pTable = pNode->value;
            return true;
        }
    }
    return false;
}

const PdGlobal* PdGlbTableMap::Find(const PdString& name, const GUID& tableGuid) const
{
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (!InContext(*pNode->value, tableGuid))
            continue;
        if (const PdGlobal* pSymbol = pNode->value->FindName(name))
            return pSymbol;
    }
    // Unit symbols are known in every context.
    PdSymBaseList* pList = nullptr;
    if (GetNameMap()->Lookup(PdSymNameKey(name), pList) == 0)
        return nullptr;
    PdSymbol* pSymbol = nullptr;
    for (int i = 0; pList->GetAt(i, pSymbol); ++i)
    {
        const auto* pGlobal = static_cast<const PdGlobal*>(pSymbol);
        if (pGlobal->IsPouSymbol())
            return pGlobal;
    }
    return nullptr;
}

const PdGlobal* PdGlbTableMap::Find(const ADDRESS_STRUCT& address, const GUID& tableGuid, int bExact) const
{
    // An exact match in any table of the context wins over a holding range.
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (!InContext(*pNode->value, tableGuid))
            continue;
        if (const PdGlobal* pSymbol = pNode->value->FindAddress(address, 1))
            return pSymbol;
    }
    if (bExact != 0)
        return nullptr;
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (!InContext(*pNode->value, tableGuid))
            continue;
        if (const PdGlobal* pSymbol = pNode->value->FindAddress(address, 0))
            return pSymbol;
    }
    return nullptr;
}

bool PdGlbTableMap::HoldsExactAddress(const ADDRESS_STRUCT& address) const
{
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (pNode->value->FindAddress(address, 1) != nullptr)
            return true;
    }
    return false;
}

bool PdGlbTableMap::HoldsAddresses(const GUID& tableGuid) const
{
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (!InContext(*pNode->value, tableGuid))
            continue;
        // Every symbol listed, whatever its key: a unit symbol is one by its own address.
        const PdSymAddrMap::Tree& addresses = pNode->value->GetAddrMap().GetTree();
        for (PdSymAddrMap::Node* pKey = addresses.GetStartNode(); pKey != nullptr;
             pKey = PdSymAddrMap::Tree::NextNode(pKey))
        {
            PdSymbol* pSymbol = nullptr;
            for (int i = 0; pKey->value != nullptr && pKey->value->GetAt(i, pSymbol); ++i)
            {
                if (!static_cast<const PdGlobal*>(pSymbol)->IsPouSymbol())
                    return true;
            }
        }
    }
    return false;
}

bool PdGlbTableMap::GetAt(const PdString& name, PdGlobal& symbol, const GUID& tableGuid) const
{
    const PdGlobal* pFound = Find(name, tableGuid);
    if (pFound == nullptr)
        return false;
    symbol = *pFound;
    symbol.SetAddressOverlapping(pFound->GetAddressOverlapping());
    return true;
}

bool PdGlbTableMap::GetAt(const ADDRESS_STRUCT& address, PdGlobal& symbol, const GUID& tableGuid, int bExact) const
{
    const PdGlobal* pFound = Find(address, tableGuid, bExact);
    if (pFound == nullptr)
        return false;
    symbol = *pFound;
    symbol.SetAddressOverlapping(pFound->GetAddressOverlapping());
    return true;
}

bool PdGlbTableMap::GetAt(const CBaseOperand& operand, PdGlobal& symbol, const GUID& tableGuid, int bExact) const
{
    if (operand.GetOperandType() == OPERAND_ADDRESS)
    {
        const COperand value = static_cast<COperand>(operand);
        return GetAt(value.m_Address, symbol, tableGuid, bExact);
    }
    if (operand.GetOperandType() == OPERAND_VARIABLE)
    {
        const COperand value = static_cast<COperand>(operand);
        return GetAt(PdString(value.m_Variable.m_strName), symbol, tableGuid);
    }
    return false;
}

PdGlobal* PdGlbTableMap::FindMutable(const CBaseOperand& operand, const GUID& tableGuid)
{
    const COperand value = static_cast<COperand>(operand);
    if (value.m_nKind == OPERAND_ADDRESS)
        return const_cast<PdGlobal*>(Find(value.m_Address, tableGuid, 1));
    if (value.m_nKind == OPERAND_VARIABLE)
        return const_cast<PdGlobal*>(Find(PdString(value.m_Variable.m_strName), tableGuid));
    return nullptr;
}

int PdGlbTableMap::AddRef(const CBaseOperand& operand, const PdObject* pUser, const GUID& tableGuid)
{
    PdGlobal* pSymbol = FindMutable(operand, tableGuid);
    if (pSymbol == nullptr)
        return 0;
    PdObjectMap& refs = operand.GetOperandType() == OPERAND_VARIABLE ? pSymbol->GetNameRefs() : pSymbol->GetAddrRefs();
    refs.Add(pUser);
    return 1;
}

int PdGlbTableMap::DelRef(const CBaseOperand& operand, const PdObject* pUser, const GUID& tableGuid)
{
    PdGlobal* pSymbol = FindMutable(operand, tableGuid);
    if (pSymbol == nullptr)
        return 0;
    PdObjectMap& refs = operand.GetOperandType() == OPERAND_VARIABLE ? pSymbol->GetNameRefs() : pSymbol->GetAddrRefs();
    refs.Del(pUser);
    return 1;
}

const PdSymNameMap* PdGlbTableMap::GetNameMap() const
{
    if (!m_bNamesStale)
        return &m_Names;
    m_Names.RemoveAll();
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        PdGlbTable* pTable = pNode->value;
        for (int i = 0; i < pTable->GetSize(); ++i)
            m_Names.InsertAt(PdSymNameKey(pTable->GetAt(i)->GetName()), pTable->GetAt(i));
    }
    m_bNamesStale = false;
    return &m_Names;
}

void PdGlbTableMap::Store(CCompMemFile& file) const
{
    file.WriteByte(1);
    file.WriteDWord(static_cast<DWORD>(m_Tables.GetCount()));
    for (Node* pNode = m_Tables.GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        StoreId(file, pNode->value->GetID());
        pNode->value->Store(file);
    }
}

void PdGlbTableMap::Retrieve(CCompMemFile& file)
{
    Empty();
    if (file.ReadByte() != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const DWORD count = file.ReadDWord();
    // Each table needs at least its id record and the fixed part of its stored form.
    file.RequireBytes(count, 27 + 30);
    for (DWORD i = 0; i < count; ++i)
    {
        const Pd_ID id = RetrieveId(file);
        if (!IsSymTableType(id.type) || FindTable(id) != nullptr)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        // Read into the table the map keeps: no copy of its rows and indexes.
        auto pTable = std::make_unique<PdGlbTable>();
        pTable->Retrieve(file);
        Adopt(id, std::move(pTable));
    }
}

void PdGlbTableMap::Store(const Pd_ID& id, CCompMemFile& file) const
{
    const PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return;
    file.WriteByte(0);
    pTable->Store(file);
}

void PdGlbTableMap::Retrieve(const Pd_ID& id, CCompMemFile& file)
{
    if (file.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    auto pTable = std::make_unique<PdGlbTable>();
    pTable->Retrieve(file);
    Pd_ID kept = id;
    kept.guid = pTable->GetGUID();
    kept.protection = pTable->GetProtection();
    Adopt(kept, std::move(pTable));
}

int PdGlbTableMap::Store(const Pd_ID& id, const CString& path) const
{
    const PdGlbTable* pTable = FindTable(id);
    if (pTable == nullptr)
        return 0;
    return PdSymTableFile::Write(*pTable, path) == 0 ? 1 : 0;
}

int PdGlbTableMap::Retrieve(const Pd_ID& id, const CString& path)
{
    if (!IsSymTableType(id.type))
        return 0;
    auto pTable = std::make_unique<PdGlbTable>();
    if (PdSymTableFile::Read(*pTable, path) != 0)
        return 0;
    Pd_ID kept = id;
    kept.guid = pTable->GetGUID();
    kept.protection = pTable->GetProtection();
    return Adopt(kept, std::move(pTable)) ? 1 : 0;
}
