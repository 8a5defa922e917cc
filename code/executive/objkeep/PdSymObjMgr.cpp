// PdSymObjMgr: global symbol tables and their rows, changed through snapshots for undo.
#include <Objkeep/PdSymObjMgr.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdSymTableFile.h>

#include <map>
#include <string>

namespace
{

// {7E3B2C90-1F4A-4D8E-A6B5-3C2D1E0F9A81}
constexpr GUID SymObjMgrId = {0x7E3B2C90, 0x1F4A, 0x4D8E, {0xA6, 0xB5, 0x3C, 0x2D, 0x1E, 0x0F, 0x9A, 0x81}};

// Insert applies this limit to PD_IDTYPE_SYM_FIRST and PD_IDTYPE_SYM_POU separately, so through it
// a project can hold 32 tables of each. The test is count >= limit: with 31 tables the next one is
// accepted, with 32 it is refused.
constexpr int MaxOwnTables = 32;
// Keeps the number of library tables within a WORD (at most 65535), the type in which GetCount,
// GetId and GetOffset pass counts and positions.
constexpr int MaxLibTables = 65534;

// Null when the project has no map object or the object is not a global table map. Callers decide
// what that means: Map() throws, StoreSymTable answers false and RestoreSymTable does nothing.
PdGlbTableMap* MapOf(PdProject& project)
{
    PdObject* pObject = project.GetSymTableMapObject();
    return pObject != nullptr ? static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID)) : nullptr;
}

// Snapshot half of the undo pair. False means there is no table under the ID, and nothing is
// written to the file. That is the normal case when Touch is called for an ID that is about to be
// filled.
bool StoreSymTable(PdProject& project, const Pd_ID& id, CCompMemFile& file)
{
    PdGlbTableMap* pMap = MapOf(project);
    PdGlbTable* pTable = nullptr;
    if (pMap == nullptr || !pMap->GetAt(id, pTable))
        return false;
    pMap->Store(id, file);
    return true;
}

// The project whose symbols changed since its networks last gathered their symbol uses: a
// network takes up a use of a symbol as its operands enter it, so a symbol defined, readdressed
// or removed afterwards is not among its uses until they are gathered again.
const PdProject* g_pUsesBehind = nullptr;

// Undo half of the pair: a null file means the table must not exist, so it is removed; otherwise
// its content is read back from the file.
void RestoreSymTable(PdProject& project, const Pd_ID& id, CCompMemFile* pFile)
{
    // This path does not run through Modified(), so it has to mark the symbol uses as outdated
    // itself. Without it IsNameUsed would answer from uses gathered before the restore.
    g_pUsesBehind = &project;
    PdGlbTableMap* pMap = MapOf(project);
    if (pMap == nullptr)
        return;
    if (pFile == nullptr)
        pMap->RemoveAt(id);
    else
        pMap->Retrieve(id, *pFile);
}

// Registers the store and restore functions for the symbol table area while this file's globals
// are initialised. The comma expression exists only to run the call; the constant itself is not
// read.
const bool g_bSymAreas = (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_SYM_TABLE, {&StoreSymTable, &RestoreSymTable}), true);

// Last step of an edit, reached only when nothing before it threw. It uses g_pProject unchecked,
// so a caller must first have gone through Map() or Table(), which throw when no project is open.
void Modified()
{
    g_pProject->SetDirty(TRUE);
    // Holds the project's address and not a plain flag, so CatchUpSymUses can tell whether the
    // mark concerns the project that is current when it is called.
    g_pUsesBehind = g_pProject;
}

// Relies on the symbol table types being consecutive enumerators, both ends included. A table type
// added outside this range would be refused by InsertAt and ReplaceAt.
bool IsTableType(Pd_IDType type)
{
    return type >= PD_IDTYPE_SYM_FIRST && type <= PD_IDTYPE_SYM_LAST;
}

} // namespace

PdSymObjMgr::PdSymObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

// Copies the base part only: a member that this class itself adds starts out default-constructed
// here and is left as it was by the assignment below.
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
    // The nothrow form returns null when memory runs out, so the result has to be checked before
    // use.
    return new (std::nothrow) PdSymObjMgr(FALSE);
}

// Common entry to the current project's tables. It reports a missing project or map by throwing,
// so call it only inside a body run by Edit or ZelCatchStatus, which turn the throw into the
// returned status.
PdGlbTableMap& PdSymObjMgr::Map()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdGlbTableMap* pMap = MapOf(*g_pProject);
    if (pMap == nullptr)
        THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
    return *pMap;
}

// Returns the map's own table, not a copy: a change through the reference changes the project, so
// an edit has to call Touch first. Several methods call it just for its throw on an unknown ID.
PdGlbTable& PdSymObjMgr::Table(const Pd_ID& id)
{
    PdGlbTable* pTable = nullptr;
    if (!Map().GetAt(id, pTable) || pTable == nullptr)
        THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
    return *pTable;
}

// Adds a table of the given type and returns its ID. The map picks the ID, so unlike in the other
// edits it is not known until the table exists, and the snapshot step comes after the change.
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
            // Checked before Add, so a refused request leaves the map as it was.
            if (map.GetCnt(type) >= limit)
                THROW_STATUS(SC_OBJ_TOO_MANY_SYM_TABLES);
            const Pd_ID added = map.Add(type);
            PdGlbTable& table = Table(added);
            // Touch would be too late here: the table is already in the map, and StoreSymTable
            // would save it as one that existed before the edit.
            TouchAdded(PD_UNDO_AREA_SYM_TABLE, added);
            table.SetProtection(protection, CByteArray());
            // Read back from the table and not taken from the value Add returned, because a Pd_ID
            // has a protection field and the protection was set after Add.
            id = table.GetID();
            Modified();
        });
}

// Puts an empty table under an ID chosen by the caller. An ID already in use gives SC_OBJ_EXISTS,
// whatever its type; only a free ID has its type checked.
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
            // Taken while the ID is still free, so StoreSymTable answers false for it. After the
            // insertion the snapshot would hold the new empty table instead.
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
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
            // Called for its throw alone: an unknown ID is reported before a snapshot is taken or
            // anything is marked modified.
            Table(id);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            Map().RemoveAt(id);
            Modified();
        });
}

// Replaces the whole table, rows and properties together. An ID without a table is not turned away
// here; the type is checked, and the map's InsertAt decides the rest.
LONG PdSymObjMgr::ReplaceAt(const Pd_ID& id, const PdGlbTable& table)
{
    return Edit(
        [&]()
        {
            PdGlbTableMap& map = Map();
            if (!IsTableType(id.type))
                THROW_STATUS(SC_OBJ_BAD_SYM_TABLE_TYPE);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!map.InsertAt(id, table))
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            Modified();
        });
}

// On failure count keeps the value the caller passed in.
LONG PdSymObjMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            count = static_cast<WORD>(map.GetCnt(type));
        });
}

// The index is the position among tables of this one type, from 0 to count - 1. GetOffset is the
// reverse: it finds the position for an ID.
LONG PdSymObjMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            if (index >= map.GetCnt(type))
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            // The map's key is used just to reach the table; the caller gets the ID the table
            // itself reports.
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

LONG PdSymObjMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password)
{
    return Edit(
        [&]()
        {
            Table(id);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            // Table(id) has already found the table, so a failure at this point means the map did
            // not accept the new level.
            if (!Map().SetProtectionLevel(id, protection, password))
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            Modified();
        });
}

// Answers 0 when either write protection bit is set, and for every PD_IDTYPE_SYM_POU table
// whatever its protection. It is only an answer: Delete does not consult it, so the caller has to
// ask first.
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

// Hands out the live table. Changes made through the pointer go past Touch and Modified, so they
// take no undo snapshot and leave the symbol uses unmarked; use the edit methods to change rows.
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
            // The cast to const selects the GetAt that returns a row pointer, with null taken to
            // mean that there is no such row. The same cast is used wherever a row is only read.
            const PdGlobal* pRow = static_cast<const PdGlbTable&>(Table(id)).GetAt(row);
            if (pRow == nullptr)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            symbol = *pRow;
            // A copy does not carry the table's overlap count; the row's reader needs it.
            symbol.SetAddressOverlapping(pRow->GetAddressOverlapping());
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
            // Valid rows are 0 to size - 1. Testing this before Touch means a bad index takes no
            // snapshot.
            if (row >= table.GetSize())
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!table.ReplaceAt(row, symbol))
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            Modified();
        });
}

namespace
{

// Whether an object of the scope (a unit or data block by its GUID) looks its symbols up in
// the table: the null GUID looks in every table.
bool LooksIn(const GUID& scope, const GUID& table)
{
    // The two arguments are not interchangeable: an object with the null GUID matches any table,
    // but a table with the null GUID is matched only by objects whose own GUID is null.
    return scope == GUID_NULL || scope == table;
}

// A chart row that names the global symbol of the old name.
bool NamesSymbol(const COperand& operand, const CString& oldName)
{
    // Operands flagged as local are left out, since a local variable may share its name with the
    // global symbol. Names are compared with ==, not with CompareNoCase as in IsNameDup.
    return operand.m_nKind == OPERAND_VARIABLE && (operand.m_Variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) == 0 &&
           operand.m_Variable.m_strName.Str() == oldName.Str();
}

} // namespace

// Replaces a row and carries a changed name through to the networks, status charts and data blocks
// that use it, all within one Edit. When the change is no clear rename, it only replaces the row
// through SetRow.
LONG PdSymObjMgr::RenameRow(const Pd_ID& id, WORD row, const PdGlobal& symbol)
{
    return Edit(
        [&]()
        {
            PdGlbTable& table = Table(id);
            const PdGlobal* pOld = static_cast<const PdGlbTable&>(table).GetAt(row);
            if (pOld == nullptr)
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            const CString oldName = pOld->GetName().m_Text;
            const CString newName = symbol.GetName().m_Text;
            int bDup = 0;
            // A rename needs two valid symbols with different, non-empty names, an old name held
            // by no other row and a new name found in no table. If two rows are called Pump, a use
            // of Pump could mean either, so the uses stay as they are. The order matters: bDup
            // counts only once IsRowDupName has succeeded.
            const bool bRename = !oldName.IsEmpty() && !newName.IsEmpty() && oldName.Str() != newName.Str() &&
                                 pOld->IsValid() && symbol.IsValid() && IsRowDupName(id, row, bDup) >= 0 && bDup == 0 &&
                                 Map().Find(PdString(newName), GUID_NULL) == nullptr;
            if (!bRename)
            {
                // SetRow takes its own snapshot and marks the project modified. It returns its
                // failure as a status, which is thrown again here because this body returns
                // nothing and the outer Edit would otherwise report success.
                const LONG status = SetRow(id, row, symbol, 1);
                if (status < 0)
                    THROW_STATUS(status);
                return;
            }
            const GUID scope = table.GetGUID();
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            // The networks that use the old name give up their uses while it still names the
            // symbol, and take them up again under the new name once the row holds it.
            std::vector<PdNetwork*> networks;
            // Only units that can see the table are searched, and of those only networks that
            // really contain the name are changed.
            if (PdPouMap* pPous = g_pProject->GetPouMap())
            {
                for (PdPouMap::POSITION pos = pPous->GetStartPosition(); pos != nullptr;)
                {
                    Pd_ID unit;
                    PdPou* pPou = nullptr;
                    PdPouMap::GetNextAssoc(pos, unit, pPou);
                    if (pPou == nullptr || !LooksIn(pPou->GetGUID(), scope))
                        continue;
                    const PdLocTable* pLocals = &pPou->GetLocTable();
                    bool bTouched = false;
                    for (WORD n = 0; n < pPou->GetNumNetworks(); ++n)
                    {
                        PdNetwork* pNetwork = pPou->GetNetwork(n);
                        // With false as its last argument RenameSymbol only reports whether there
                        // is something to rename. The trial run is needed because the unit's
                        // snapshot must be taken before the first real change, and units without a
                        // match should get none.
                        if (pNetwork == nullptr || pNetwork->RenameSymbol(oldName, newName, pLocals, false) == 0)
                            continue;
                        // One snapshot per unit, ahead of its first changed network. A second one
                        // after that would already contain renamed operands.
                        if (!bTouched)
                            TouchPou(pPou->GetID());
                        bTouched = true;
                        // From here until the call with 0 near the end the network has given up
                        // its uses, so the row has to be replaced in between and no network in the
                        // list may be skipped.
                        pNetwork->UpdateSymUses(1);
                        pNetwork->RenameSymbol(oldName, newName, pLocals, true);
                        networks.push_back(pNetwork);
                    }
                    if (bTouched)
                        pPou->SetTimeModified(nullptr);
                }
            }
            // Charts have no scope test: a row is matched by its name alone, in every chart of the
            // project.
            if (PdStatusChartMap* pCharts = g_pProject->GetStatusChartMap())
            {
                for (PdStatusChartMap::POSITION pos = pCharts->GetStartPosition(); pos != nullptr;)
                {
                    Pd_ID chart;
                    PdStatusChart* pChart = nullptr;
                    pCharts->GetNextAssoc(pos, chart, pChart);
                    bool bTouched = false;
                    for (int i = 0; pChart != nullptr && i < pChart->GetSize(); ++i)
                    {
                        PdStatus* pRow = nullptr;
                        if (!pChart->GetAt(static_cast<WORD>(i), pRow) || pRow == nullptr ||
                            !NamesSymbol(pRow->GetOperand(), oldName))
                            continue;
                        if (!bTouched)
                            Touch(PD_UNDO_AREA_CHART, chart);
                        bTouched = true;
                        // Works on a copy and hands it back through SetOperand, changing the name
                        // and leaving the rest of the operand as it was.
                        COperand operand = pRow->GetOperand();
                        operand.m_Variable.m_strName = newName;
                        pRow->SetOperand(operand);
                    }
                }
            }
            if (PdDataBlockMap* pBlocks = g_pProject->GetDBMap())
            {
                for (PdDataBlockMap::POSITION pos = pBlocks->GetStartPosition(); pos != nullptr;)
                {
                    Pd_ID page;
                    PdDataBlock* pBlock = nullptr;
                    PdDataBlockMap::GetNextAssoc(pos, page, pBlock);
                    if (pBlock == nullptr || !LooksIn(pBlock->GetGUID(), scope))
                        continue;
                    bool bTouched = false;
                    for (WORD n = 0; n < pBlock->GetSize(); ++n)
                    {
                        PdOperandList* pOperands = pBlock->GetOperandList(n);
                        // The same trial run as for networks. Data block lines are searched
                        // without a table of locals, hence the nullptr.
                        if (pOperands == nullptr || pOperands->RenameSymbol(oldName, newName, nullptr, false) == 0)
                            continue;
                        if (!bTouched)
                            Touch(PD_UNDO_AREA_DB, page);
                        bTouched = true;
                        pOperands->RenameSymbol(oldName, newName, nullptr, true);
                        // The typed characters of a line that parsed name the old symbol: it
                        // shows as its operands now. A line that did not parse keeps them.
                        PdDBLine* pLine = nullptr;
                        const PdString* pTyped = pBlock->GetCodeLine(n);
                        if (pBlock->GetAt(n, pLine) && pLine != nullptr && pLine->GetStatus() >= 0 &&
                            pTyped != nullptr && !pTyped->m_Text.IsEmpty())
                            pBlock->ReplaceCodeLine(n, PdString());
                    }
                    if (bTouched)
                        pBlock->SetTimeModified(nullptr);
                }
            }
            // Comes after all the searches above, which need the table to know the symbol by its
            // old name, and before the networks take up their uses, which need the new one.
            if (!table.ReplaceAt(row, symbol))
                THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            for (PdNetwork* pNetwork : networks)
                pNetwork->UpdateSymUses(0);
            Modified();
        });
}

// Inserts a blank row: a default symbol, whose name the caller can set later with SetRow.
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
            // Unlike SetRow and DeleteRow, a row equal to the size is allowed and appends. With 5
            // rows, InsertRow accepts row 5, while the other two stop at row 4.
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
            // A name that is no symbol is a common answer (every operand typed is asked
            // about), not a failure: it is returned, not thrown.
            return Map().GetAt(text, symbol, table) ? 0L : static_cast<LONG>(SC_OBJ_SYMBOL_NOT_FOUND);
        });
}

LONG PdSymObjMgr::GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol, const GUID& table) const
{
    return ZelCatchStatus(
        [&]() { return Map().GetAt(address, symbol, table, TRUE) ? 0L : static_cast<LONG>(SC_OBJ_SYMBOL_NOT_FOUND); });
}

LONG PdSymObjMgr::GetSymbol(const CBaseOperand& operand, PdGlobal& symbol, const GUID& table) const
{
    return ZelCatchStatus(
        [&]()
        {
            // The caller sees the same SC_OBJ_SYMBOL_NOT_FOUND as from the lookups by name and
            // address, although here it is thrown and not returned.
            if (!Map().GetAt(operand, symbol, table, TRUE))
                THROW_STATUS(SC_OBJ_SYMBOL_NOT_FOUND);
        });
}

// Compares the name with every row of every table, ignoring case, and stops at the first match.
// The name is passed in and not read from the row, so a new name can be tested before it is
// stored.
LONG PdSymObjMgr::IsNameDup(const Pd_ID& id, WORD row, const CString& name, int& bDup) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            // The row's own entry is recognised by its address and left out. If GetAt gives null
            // for the row, nothing is left out and any row with the name counts as a duplicate.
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

// Looks in this one table only, whereas IsRowDupAddr compares with the rows of all tables.
LONG PdSymObjMgr::IsAddrDup(const Pd_ID& id, WORD row, const ADDRESS_STRUCT& address, int& bDup) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTable& table = Table(id);
            const PdGlobal* pOwn = static_cast<const PdGlbTable&>(table).GetAt(row);
            const PdGlobal* pFound = static_cast<const PdGlbTable&>(table).FindAddress(address, TRUE);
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

// Replaces the whole table with the content of a file. ImportBinarySymTable reads the same kind of
// file but appends its rows to those already there.
LONG PdSymObjMgr::LoadSymbolTable(const Pd_ID& id, const CString& path)
{
    return Edit(
        [&]()
        {
            Table(id);
            PdGlbTable loaded;
            // Read into a local table first, so a file that can't be read leaves the project's
            // table untouched and takes no snapshot.
            const STATUSCODE status = PdSymTableFile::Read(loaded, path);
            // A file that can't be opened gets this manager's own status; any other read error
            // reaches the caller unchanged.
            if (status == SC_FILE_OPEN_FAILED)
                THROW_STATUS(SC_OBJ_SYMBOL_FILE_FAILED);
            if (status != 0)
                THROW_STATUS(status);
            // GUID and protection come from the loaded table, while the other fields of the ID
            // stay as given, so the loaded table takes the place of the old one.
            Pd_ID kept = id;
            kept.guid = loaded.GetGUID();
            kept.protection = loaded.GetProtection();
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!Map().InsertAt(kept, loaded))
                THROW_STATUS(SC_OBJ_SYMBOL_FILE_FAILED);
            Modified();
        });
}

// Packs the rectangle, its flag and the option into one detail stored with the recording, from
// which Undo gives them back to the caller.
LONG PdSymObjMgr::RecordOn(const Pd_ID& id, const SYM_RECTANGLE& rect, const SYM_UNDO_OPTION& option)
{
    return OpenTableRecording(id, PdUndoDetail::Of(rect, option, rect.flag), m_Events);
}

LONG PdSymObjMgr::Undo(const Pd_ID& id, SYM_RECTANGLE& rect, SYM_UNDO_OPTION& option, int)
{
    PdUndoDetail detail;
    const LONG status = UndoTable(id, detail);
    // The rectangle and option are filled in only after a successful undo. With any other status
    // they keep what the caller passed in.
    if (status == 0)
        rect.flag = detail.Get(rect, option);
    return status;
}

namespace
{

// The table GUID a unit's symbols are looked up in: its library's, or the project's own.
GUID ScopeOf(const Pd_ID& pou)
{
    PdPou* pPou = nullptr;
    PdObject* pObject = g_pProject->GetPouMapObject();
    auto* pMap = pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
    // An unknown unit is an error and must not fall back to GUID_NULL, which would widen the
    // lookup to every table.
    if (pMap == nullptr || !pMap->GetAt(pou, pPou) || pPou == nullptr)
        THROW_STATUS(SC_OBJ_NO_POU);
    return pPou->GetGUID();
}

// Equal means the same in all four parts, not overlapping: a byte and a word at offset 4 of one
// area differ in m_eSize and don't match.
bool SameAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    return a.m_eMode == b.m_eMode && a.m_eArea == b.m_eArea && a.m_eSize == b.m_eSize && a.m_ulOffset == b.m_ulOffset;
}

// Calls the predicate on every row of every table in id order until it answers true; that
// row's table and index are given back.
template <class Pred> bool FindRow(PdGlbTableMap& map, Pred&& pred, Pd_ID& table, WORD& row)
{
    // The first match in this order wins. When nothing matches, table and row are not written.
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdGlbTable* pTable = nullptr;
        map.GetNextAssoc(pos, id, pTable);
        for (int i = 0; i < pTable->GetSize(); ++i)
        {
            if (!pred(*static_cast<const PdGlbTable*>(pTable)->GetAt(i)))
                continue;
            table = pTable->GetID();
            row = static_cast<WORD>(i);
            return true;
        }
    }
    return false;
}

} // namespace

LONG PdSymObjMgr::GetSymbol(const CString& name, PdGlobal& symbol, const Pd_ID& pou) const
{
    return ZelCatchStatus(
        [&]()
        {
            // Called for its check alone: it throws when no project is open, before ScopeOf
            // dereferences g_pProject.
            Map();
            // ScopeOf gives a GUID, so this picks the overload that takes a table GUID. Its status
            // is returned as it is, which keeps "not found" an ordinary answer.
            return GetSymbol(name, symbol, ScopeOf(pou));
        });
}

LONG PdSymObjMgr::GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol, const Pd_ID& pou) const
{
    return ZelCatchStatus(
        [&]()
        {
            Map();
            return GetSymbol(address, symbol, ScopeOf(pou));
        });
}

LONG PdSymObjMgr::HasSymbol(const ADDRESS_STRUCT& address, const Pd_ID& pou, bool& bFound)
{
    // Set before anything can throw, so a failed call also leaves false. An unknown unit is
    // reported only if some table holds the address; otherwise the call succeeds with false.
    bFound = false;
    // Most addresses have no symbol in any table: their unit's scope is not even looked up.
    return ZelCatchStatus(
        [&]() { bFound = Map().HoldsExactAddress(address) && Map().Find(address, ScopeOf(pou), TRUE) != nullptr; });
}

// Searches the tables of the given type one by one. The type is not taken from the ID, so an ID
// that isn't among the tables of that type ends in SC_OBJ_NO_SYM_TABLE even though the table
// exists.
LONG PdSymObjMgr::GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdGlbTableMap& map = Map();
            Table(id);
            const int count = map.GetCnt(type);
            for (int i = 0; i < count; ++i)
            {
                if (Pd_ID::CompareKeys(map.GetId(type, i), id) == 0)
                {
                    offset = static_cast<WORD>(i);
                    // Leaves only the lambda, past the throw below, and so reports success.
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
        });
}

LONG PdSymObjMgr::IsRowDupName(const Pd_ID& id, WORD row, int& bDup) const
{
    // The return type is spelled out because the body returns both the int 0 and a LONG, from
    // which the compiler could not deduce a single type.
    return ZelCatchStatus(
        [&]() -> LONG
        {
            const PdGlobal* pRow = static_cast<const PdGlbTable&>(Table(id)).GetAt(row);
            if (pRow == nullptr)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            bDup = 0;
            // Rows without a name are not duplicates of each other; otherwise two blank rows from
            // InsertRow would already clash.
            if (pRow->GetName().m_Text.GetLength() == 0)
                return 0;
            return IsNameDup(id, row, pRow->GetName().m_Text.GetString(), bDup);
        });
}

// Gathers the symbol uses again only if something changed since the last time, so fifty row edits
// followed by one query cost a single refresh. Call it before reading uses that must be current.
void PdSymObjMgr::CatchUpSymUses()
{
    // A mark that belongs to another project is left standing and not cleared.
    if (g_pProject == nullptr || g_pUsesBehind != g_pProject)
        return;
    g_pUsesBehind = nullptr;
    g_pProject->RefreshSymUses(1);
}

// Checks the names gathered by the networks, ignoring case. Status charts and data blocks are not
// searched, so a name used only there gives 0.
LONG PdSymObjMgr::IsNameUsed(const CString& name, int& bUsed) const
{
    return ZelCatchStatus(
        [&]()
        {
            bUsed = 0;
            if (g_pProject == nullptr)
                THROW_STATUS(SC_OBJ_NO_PROJECT);
            // Must precede the search, which reads the gathered uses and not the operands
            // themselves.
            CatchUpSymUses();
            if (name.GetLength() == 0)
                return;
            PdObject* pObject = g_pProject->GetPouMapObject();
            auto* pPous = pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
            if (pPous == nullptr)
                return;
            for (PdPouMap::POSITION pos = pPous->GetStartPosition(); pos != nullptr && !bUsed;)
            {
                Pd_ID unit;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, unit, pPou);
                for (WORD n = 0; pPou != nullptr && n < pPou->GetNumNetworks() && !bUsed; ++n)
                {
                    const PdNetwork* pNetwork = pPou->GetNetwork(n);
                    for (int r = 0; pNetwork != nullptr && r < pNetwork->GetSymUseCnt() && !bUsed; ++r)
                    {
                        const EXString* pUse = pNetwork->GetSymUseRow(r);
                        // All three loops test bUsed, so the first match ends the whole search.
                        bUsed = pUse != nullptr && pUse->CompareNoCase(name) == 0 ? 1 : 0;
                    }
                }
            }
        });
}

LONG PdSymObjMgr::IsRowDupAddr(const Pd_ID& id, WORD row, int& bDup) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdGlobal* pRow = static_cast<const PdGlbTable&>(Table(id)).GetAt(row);
            if (pRow == nullptr)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            bDup = 0;
            // A symbol that has no address can't share one, so the answer stays 0.
            if (!pRow->IsAddress())
                return;
            const ADDRESS_STRUCT address = pRow->GetAddress();
            Pd_ID table;
            WORD found = 0;
            // Only the yes or no matters here; table and found are passed because FindRow needs
            // somewhere to put the position.
            bDup = FindRow(
                       Map(),
                       [&](const PdGlobal& other)
                       { return &other != pRow && other.IsAddress() && SameAddress(other.GetAddress(), address); },
                       table, found)
                       ? 1
                       : 0;
        });
}

LONG PdSymObjMgr::FindSymbol(const PdGlobal& symbol, Pd_ID& table, WORD& row) const
{
    // Comparing addresses first lets a row taken from a table match itself. The search still stops
    // at the first match, so an equal row in an earlier table is found instead.
    return FindSymbolWhere([&](const PdGlobal& other) { return &other == &symbol || other == symbol; }, table, row);
}

LONG PdSymObjMgr::FindSymbol(const CString& name, Pd_ID& table, WORD& row) const
{
    return FindSymbolWhere([&](const PdGlobal& other) { return other.GetName().m_Text.CompareNoCase(name) == 0; },
                           table, row);
}

LONG PdSymObjMgr::FindSymbol(const ADDRESS_STRUCT& address, Pd_ID& table, WORD& row) const
{
    return FindSymbolWhere([&](const PdGlobal& other)
                           { return other.IsAddress() && SameAddress(other.GetAddress(), address); },
                           table, row);
}

// Common end of the three FindSymbol overloads, which differ only in their test. If no row passes
// it, table and row keep their old values.
LONG PdSymObjMgr::FindSymbolWhere(const std::function<bool(const PdGlobal&)>& match, Pd_ID& table, WORD& row) const
{
    return ZelCatchStatus(
        [&]()
        {
            if (!FindRow(Map(), match, table, row))
                THROW_STATUS(SC_OBJ_SYMBOL_NOT_FOUND);
        });
}

LONG PdSymObjMgr::ImportBinarySymTable(const CString& path, const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdGlbTable& table = Table(id);
            PdGlbTable loaded;
            const STATUSCODE status = PdSymTableFile::Read(loaded, path);
            if (status == SC_FILE_OPEN_FAILED)
                THROW_STATUS(SC_OBJ_SYMBOL_FILE_FAILED);
            if (status != 0)
                THROW_STATUS(status);
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            // Only the rows are taken over. The name, GUID and protection of the loaded table are
            // dropped, unlike in LoadSymbolTable.
            for (int i = 0; i < loaded.GetSize(); ++i)
            {
                if (!table.Add(*static_cast<const PdGlbTable&>(loaded).GetAt(i)))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            Modified();
        });
}

// Shifts all symbols of one memory area by the same distance, so the library's block begins at the
// start address and the gaps between symbols stay the same. Symbols of other areas or without an
// address don't move.
LONG PdSymObjMgr::AllocateLibraryAddresses(const GUID& library, const ADDRESS_STRUCT& start)
{
    return Edit(
        [&]()
        {
            PdGlbTable* pTable = nullptr;
            if (library == GUID_NULL || !Map().GetAt(library, pTable) || pTable == nullptr)
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            const PdGlbTable& table = *pTable;
            // The block starts at the first address symbol of the start's memory area.
            const PdGlobal* pFirst = nullptr;
            // First means first in row order, not the lowest offset. With offsets 20 and 16 in
            // that order and a start of 100, the rows end up at 100 and 96.
            for (int i = 0; i < table.GetSize() && pFirst == nullptr; ++i)
            {
                const PdGlobal* pRow = table.GetAt(i);
                if (pRow->IsAddress() && pRow->GetAddress().m_eArea == start.m_eArea)
                    pFirst = pRow;
            }
            Touch(PD_UNDO_AREA_SYM_TABLE, pTable->GetID());
            // Signed, so the block can move either way: from 20 to 100 gives 80 and takes a row at
            // 24 to 104, while from 50 to 10 gives -40. Without a symbol in the area the distance
            // is 0.
            const LONG delta = pFirst != nullptr ? static_cast<LONG>(start.m_ulOffset) -
                                                       static_cast<LONG>(pFirst->GetAddress().m_ulOffset)
                                                 : 0;
            // Rows are replaced in place, so the size and the indexes hold during the loop. A
            // distance of 0 skips it altogether.
            for (int i = 0; i < table.GetSize() && delta != 0; ++i)
            {
                PdGlobal moved = *table.GetAt(i);
                if (!moved.IsAddress() || moved.GetAddress().m_eArea != start.m_eArea)
                    continue;
                ADDRESS_STRUCT address = moved.GetAddress();
                address.m_ulOffset = static_cast<DWORD>(static_cast<LONG>(address.m_ulOffset) + delta);
                moved.SetAddress(address);
                if (!pTable->ReplaceAt(i, moved))
                    THROW_STATUS(SC_OBJ_SYM_ROW_NOT_REPLACED);
            }
            // Recorded even if no row moved, so the table carries the requested start in any case.
            pTable->SetLibOffset(static_cast<LONG>(start.m_ulOffset));
            Modified();
        });
}

// Adds a row to the table for each name that the networks use but no table defines. The new rows
// have a name and no address set here.
LONG PdSymObjMgr::AddUndefinedSymbols(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdGlbTableMap& map = Map();
            PdGlbTable& table = Table(id);
            PdObject* pObject = g_pProject->GetPouMapObject();
            auto* pPous = pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
            if (pPous == nullptr)
                return;
            // Names in order, each once.
            std::map<std::string, CString> undefined;
            for (PdPouMap::POSITION pos = pPous->GetStartPosition(); pos != nullptr;)
            {
                Pd_ID unit;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, unit, pPou);
                for (WORD n = 0; n < pPou->GetNumNetworks(); ++n)
                {
                    const PdNetwork* pNetwork = pPou->GetNetwork(n);
                    for (int r = 0; pNetwork != nullptr && r < pNetwork->GetSymUseCnt(); ++r)
                    {
                        const CString name = pNetwork->GetSymUseRow(r)->GetString();
                        PdString text;
                        text = name;
                        PdGlobal found;
                        // GUID_NULL searches every table, so a name defined in another table is
                        // not added again.
                        if (name.GetLength() == 0 || map.GetAt(text, found, GUID_NULL))
                            continue;
                        // The upper-case key makes Pump and PUMP one entry. emplace keeps the
                        // spelling met first, and the map's order by key becomes the order of the
                        // new rows.
                        CString key = name;
                        key.MakeUpper();
                        undefined.emplace(std::string(key.GetString()), name);
                    }
                }
            }
            // Nothing to add is a success: leaving before Touch and Modified takes no snapshot and
            // doesn't mark the project as changed.
            if (undefined.empty())
                return;
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            for (const auto& entry : undefined)
            {
                PdGlobal symbol;
                PdString text;
                text = entry.second;
                symbol.SetName(text);
                if (!table.Add(symbol))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            Modified();
        });
}

// For callers that don't need the ID of the table.
LONG PdSymObjMgr::AddLibrarySymbolTable(const PdLibSymbolMap& symbols, const EXCompilerProperties& props, int bReplace)
{
    Pd_ID id;
    return AddLibrarySymbolTable(symbols, props, bReplace, id);
}

// Builds a complete library table from the symbols and then stores it in one step, either as a new
// table or, if bReplace is set, over the one with the same GUID. Until that step the project's
// tables are not changed.
LONG PdSymObjMgr::AddLibrarySymbolTable(const PdLibSymbolMap& symbols, const EXCompilerProperties& props, int bReplace,
                                        Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdGlbTableMap& map = Map();
            // The GUID is what identifies a library table here, so the null GUID can't be
            // accepted.
            if (props.m_guid == GUID_NULL)
                THROW_STATUS(SC_OBJ_BAD_SYM_TABLE_TYPE);
            PdGlbTable* pOld = nullptr;
            const bool exists = map.GetAt(props.m_guid, pOld) && pOld != nullptr;
            if (exists && !bReplace)
                THROW_STATUS(SC_OBJ_EXISTS);
            // The limit concerns new tables only, as a replacement doesn't raise the count.
            if (!exists && map.GetCnt(PD_IDTYPE_SYM_LIB) >= MaxLibTables)
                THROW_STATUS(SC_OBJ_TOO_MANY_SYM_TABLES);
            PdGlbTable table;
            std::map<std::string, PdGlobal> ordered;
            CString name;
            PdGlobal symbol;
            // Sorting by upper-case name makes the row order independent of the order in which the
            // source map is walked. Names that differ only in case become one row, the one met
            // first.
            for (POSITION pos = symbols.GetStartPosition(); pos != nullptr;)
            {
                symbols.GetNextAssoc(pos, name, symbol);
                CString key = name;
                key.MakeUpper();
                ordered.emplace(std::string(key.GetString()), symbol);
            }
            for (const auto& entry : ordered)
            {
                if (!table.Add(entry.second))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            table.SetName(EXString(props.m_strName));
            VERSION_TAG version;
            version.m_byMajor = props.m_version.m_nMajor;
            version.m_byMinor = props.m_version.m_nMinor;
            table.SetVersion(version);
            table.SetProtection(0x002, CByteArray());
            // A replaced table keeps its ID and thus its place among the library tables; a new one
            // gets its offset from the map. The old ID has to be read before InsertAt overwrites
            // the table.
            if (exists)
                id = pOld->GetID();
            else
                id = Pd_ID(PD_IDTYPE_SYM_LIB, map.GetOffset(PD_IDTYPE_SYM_LIB), 0x002, props.m_guid);
            id.guid = props.m_guid;
            // The ID must be settled first, as it is the key under which the old content, or its
            // absence, is recorded.
            Touch(PD_UNDO_AREA_SYM_TABLE, id);
            if (!map.InsertAt(id, table))
                THROW_STATUS(SC_OBJ_EXISTS);
            // The table built here was never given a GUID, only its ID was. This call comes after
            // InsertAt because the map needs the table in place to set it.
            map.SetGUID(id, props.m_guid);
            Modified();
        });
}
