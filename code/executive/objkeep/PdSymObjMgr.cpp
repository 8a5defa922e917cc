// PdSymObjMgr: global symbol tables and their rows, changed through snapshots for undo.
#include <Objkeep/PdSymObjMgr.h>

#include <Ifaceset/CCompMemFile.h>
#include <Sysbase/PdGlbTableMap.h>
#include <Sysbase/PdProjectList.h>
#include <Sysbase/PdSymTableFile.h>

namespace
{

// {7E3B2C90-1F4A-4D8E-A6B5-3C2D1E0F9A81}
constexpr GUID SymObjMgrId = {
    0x7E3B2C90, 0x1F4A, 0x4D8E, {0xA6, 0xB5, 0x3C, 0x2D, 0x1E, 0x0F, 0x9A, 0x81}};

constexpr int MaxOwnTables = 32;
constexpr int MaxLibTables = 65534;

PdGlbTableMap* MapOf(PdProject& project)
{
    PdObject* pObject = project.GetSymTableMapObject();
    return pObject != nullptr ? static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID))
                              : nullptr;
}

bool StoreSymTable(PdProject& project, const Pd_ID& id, CCompMemFile& file)
{
    PdGlbTableMap* pMap = MapOf(project);
    PdGlbTable* pTable = nullptr;
    if (pMap == nullptr || !pMap->GetAt(id, pTable))
        return false;
    pMap->Store(id, file);
    return true;
}

void RestoreSymTable(PdProject& project, const Pd_ID& id, CCompMemFile* pFile)
{
    PdGlbTableMap* pMap = MapOf(project);
    if (pMap == nullptr)
        return;
    if (pFile == nullptr)
        pMap->RemoveAt(id);
    else
        pMap->Retrieve(id, *pFile);
}

const bool g_bSymAreas =
    (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_SYM_MAP, PdWholeAreaOps<&MapOf>()),
     PdUndoMgr::SetAreaOps(PD_UNDO_AREA_SYM_TABLE, {&StoreSymTable, &RestoreSymTable}), true);

void Modified()
{
    g_pProject->SetDirty(TRUE);
}

bool IsTableType(Pd_IDType type)
{
    return type >= PD_IDTYPE_SYM_FIRST && type <= PD_IDTYPE_SYM_LAST;
}

} // namespace

PdSymObjMgr::PdSymObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdSymObjMgr::PdSymObjMgr(const PdSymObjMgr& other) : PdUndoMgr(other) {}

PdSymObjMgr& PdSymObjMgr::operator=(const PdSymObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

PdSymObjMgr::~PdSymObjMgr()
{
    m_Events.RemoveAll();
}

const GUID& PdSymObjMgr::GetObjectManagerId() const
{
    return SymObjMgrId;
}

PdUndoMgr* PdSymObjMgr::New() const
{
    return new (std::nothrow) PdSymObjMgr(FALSE);
}

PdGlbTableMap& PdSymObjMgr::Map()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdGlbTableMap* pMap = MapOf(*g_pProject);
    if (pMap == nullptr)
        THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
    return *pMap;
}

PdGlbTable& PdSymObjMgr::Table(const Pd_ID& id)
{
    PdGlbTable* pTable = nullptr;
    if (!Map().GetAt(id, pTable) || pTable == nullptr)
        THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
    return *pTable;
}

LONG PdSymObjMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdGlbTableMap& map = Map();
            Pd_PROTECTION protection = 0;
            int limit = 0;
            switch (type)
            {
            case PD_IDTYPE_SYM_FIRST:
                protection = 0x001;
                limit = MaxOwnTables;
                break;
            case PD_IDTYPE_SYM_POU:
                protection = 0x080;
                limit = MaxOwnTables;
                break;
            case PD_IDTYPE_SYM_LIB:
                protection = 0x002;
                limit = MaxLibTables;
                break;
            default:
                THROW_STATUS(SC_OBJ_BAD_SYM_TABLE_TYPE);
            }
            if (map.GetCnt(type) >= limit)
                THROW_STATUS(SC_OBJ_TOO_MANY_SYM_TABLES);
            Touch(PD_UNDO_AREA_SYM_MAP);
            const Pd_ID added = map.Add(type);
            PdGlbTable& table = Table(added);
            table.SetProtection(protection, CByteArray());
            id = table.GetID();
            Modified();
        });
}

LONG PdSymObjMgr::InsertAt(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdGlbTableMap& map = Map();
            PdGlbTable* pTable = nullptr;
            if (map.GetAt(id, pTable))
                THROW_STATUS(SC_OBJ_EXISTS);
            if (!IsTableType(id.type))
                THROW_STATUS(SC_OBJ_BAD_SYM_TABLE_TYPE);
            Touch(PD_UNDO_AREA_SYM_MAP);
            if (!map.InsertAt(id, PdGlbTable()))
                THROW_STATUS(SC_OBJ_EXISTS);
            Modified();
        });
}

LONG PdSymObjMgr::Delete(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            Table(id);
            Touch(PD_UNDO_AREA_SYM_MAP);
            Map().RemoveAt(id);
            Modified();
        });
}

LONG PdSymObjMgr::ReplaceAt(const Pd_ID& id, const PdGlbTable& table)
{
    return Edit(
        [&]()
        {
            PdGlbTableMap& map = Map();
            if (!IsTableType(id.type))
                THROW_STATUS(SC_OBJ_BAD_SYM_TABLE_TYPE);
            Touch(PD_UNDO_AREA_SYM_MAP);
            if (!map.InsertAt(id, table))
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            Modified();
        });
}

LONG PdSymObjMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            count = static_cast<WORD>(map.GetCnt(type));
        });
}

LONG PdSymObjMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            if (index >= map.GetCnt(type))
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            id = Table(map.GetId(type, index)).GetID();
        });
}

LONG PdSymObjMgr::GetName(const Pd_ID& id, CString& name) const
{
    return ZelCatchStatus([&]() { name = Table(id).GetName(); });
}

LONG PdSymObjMgr::SetName(const Pd_ID& id, const CString& name)
{
    return Edit(
        [&]()
        {
            PdGlbTable& table = Table(id);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            table.SetName(EXString(name));
            Modified();
        });
}

LONG PdSymObjMgr::GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const
{
    return ZelCatchStatus([&]() { protection = Table(id).GetProtection(); });
}

LONG PdSymObjMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION protection,
                                const CByteArray& password)
{
    return Edit(
        [&]()
        {
            Table(id);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!Map().SetProtectionLevel(id, protection, password))
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            Modified();
        });
}

LONG PdSymObjMgr::CanDelete(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdGlbTable& table = Table(id);
            const bool locked = (table.GetProtection() & (PD_PROT_WRITE | PD_PROT_READWRITE)) != 0;
            bCan = !locked && id.type != PD_IDTYPE_SYM_POU ? 1 : 0;
        });
}

LONG PdSymObjMgr::GetSymTable(const Pd_ID& id, PdGlbTable*& pTable) const
{
    return ZelCatchStatus([&]() { pTable = &Table(id); });
}

LONG PdSymObjMgr::GetSymTable(const GUID& guid, PdGlbTable*& pTable) const
{
    return ZelCatchStatus(
        [&]()
        {
            if (!Map().GetAt(guid, pTable) || pTable == nullptr)
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
        });
}

LONG PdSymObjMgr::GetSymbols(const PdSymNameMap*& pNames) const
{
    return ZelCatchStatus([&]() { pNames = Map().GetNameMap(); });
}

LONG PdSymObjMgr::GetNumRows(const Pd_ID& id, WORD& rows) const
{
    return ZelCatchStatus([&]() { rows = static_cast<WORD>(Table(id).GetSize()); });
}

LONG PdSymObjMgr::GetRow(const Pd_ID& id, WORD row, PdGlobal& symbol) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdGlobal* pRow = static_cast<const PdGlbTable&>(Table(id)).GetAt(row);
            if (pRow == nullptr)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            symbol = *pRow;
        });
}

LONG PdSymObjMgr::SetRow(const Pd_ID& id, WORD row, const PdGlobal& symbol, int)
{
    // The symbol tables keep no modification time of their own: both flags mark the
    // project modified.
    return Edit(
        [&]()
        {
            PdGlbTable& table = Table(id);
            if (row >= table.GetSize())
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!table.ReplaceAt(row, symbol))
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            Modified();
        });
}

LONG PdSymObjMgr::InsertRow(const Pd_ID& id, WORD row)
{
    return InsertRow(id, row, PdGlobal());
}

LONG PdSymObjMgr::InsertRow(const Pd_ID& id, WORD row, const PdGlobal& symbol)
{
    return Edit(
        [&]()
        {
            PdGlbTable& table = Table(id);
            if (row > table.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!table.InsertAt(row, symbol))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Modified();
        });
}

LONG PdSymObjMgr::DeleteRow(const Pd_ID& id, WORD row)
{
    return Edit(
        [&]()
        {
            PdGlbTable& table = Table(id);
            if (row >= table.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!table.RemoveAt(row))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Modified();
        });
}

LONG PdSymObjMgr::GetSymbol(const CString& name, PdGlobal& symbol, const GUID& table) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdString text;
            text = name;
            if (!Map().GetAt(text, symbol, table))
                THROW_STATUS(SC_OBJ_SYMBOL_NOT_FOUND);
        });
}

LONG PdSymObjMgr::GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol,
                            const GUID& table) const
{
    return ZelCatchStatus(
        [&]()
        {
            if (!Map().GetAt(address, symbol, table, TRUE))
                THROW_STATUS(SC_OBJ_SYMBOL_NOT_FOUND);
        });
}

LONG PdSymObjMgr::GetSymbol(const CBaseOperand& operand, PdGlobal& symbol, const GUID& table) const
{
    return ZelCatchStatus(
        [&]()
        {
            if (!Map().GetAt(operand, symbol, table, TRUE))
                THROW_STATUS(SC_OBJ_SYMBOL_NOT_FOUND);
        });
}

LONG PdSymObjMgr::IsNameDup(const Pd_ID& id, WORD row, const CString& name, int& bDup) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            const PdGlobal* pOwn = static_cast<const PdGlbTable&>(Table(id)).GetAt(row);
            bDup = 0;
            for (POSITION pos = map.GetStartPosition(); pos != nullptr && !bDup;)
            {
                Pd_ID tableId;
                PdGlbTable* pTable = nullptr;
                map.GetNextAssoc(pos, tableId, pTable);
                for (int i = 0; i < pTable->GetSize() && !bDup; ++i)
                {
                    const PdGlobal* pRow = static_cast<const PdGlbTable*>(pTable)->GetAt(i);
                    bDup = pRow != pOwn && pRow->GetName().m_Text.CompareNoCase(name) == 0 ? 1 : 0;
                }
            }
        });
}

LONG PdSymObjMgr::IsAddrDup(const Pd_ID& id, WORD row, const ADDRESS_STRUCT& address,
                            int& bDup) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTable& table = Table(id);
            const PdGlobal* pOwn = static_cast<const PdGlbTable&>(table).GetAt(row);
            const PdGlobal* pFound =
                static_cast<const PdGlbTable&>(table).FindAddress(address, TRUE);
            bDup = pFound != nullptr && pFound != pOwn ? 1 : 0;
        });
}

LONG PdSymObjMgr::SaveSymbolTable(const Pd_ID& id, const CString& path) const
{
    return ZelCatchStatus(
        [&]()
        {
            if (PdSymTableFile::Write(Table(id), path) != 0)
                THROW_STATUS(SC_OBJ_SYMBOL_FILE_FAILED);
        });
}

LONG PdSymObjMgr::LoadSymbolTable(const Pd_ID& id, const CString& path)
{
    return Edit(
        [&]()
        {
            Table(id);
            PdGlbTable loaded;
            const STATUSCODE status = PdSymTableFile::Read(loaded, path);
            if (status == SC_FILE_OPEN_FAILED)
                THROW_STATUS(SC_OBJ_SYMBOL_FILE_FAILED);
            if (status != 0)
                THROW_STATUS(status);
            Pd_ID kept = id;
            kept.guid = loaded.GetGUID();
            kept.protection = loaded.GetProtection();
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!Map().InsertAt(kept, loaded))
                THROW_STATUS(SC_OBJ_SYMBOL_FILE_FAILED);
            Modified();
        });
}

LONG PdSymObjMgr::RecordOn(const Pd_ID& id, const SYM_RECTANGLE& rect,
                           const SYM_UNDO_OPTION& option)
{
    return OpenTableRecording(id, PdUndoDetail::Of(rect, option, rect.flag), m_Events);
}

LONG PdSymObjMgr::Undo(const Pd_ID& id, SYM_RECTANGLE& rect, SYM_UNDO_OPTION& option, int)
{
    PdUndoDetail detail;
    const LONG status = UndoTable(id, detail);
    if (status == 0)
        rect.flag = detail.Get(rect, option);
    return status;
}
