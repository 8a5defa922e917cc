// PdSymObjMgr: the object manager of the global symbol tables: tables, rows, look-ups,
// symbol table files, with undo.
#pragma once

#include <afx/CArray.h>
#include <afx/CMap.h>
#include <afx/CString.h>
#include <Objkeep/PdEventMap.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <functional>

class PdGlbTable;
class PdGlbTableMap;
class PdSymNameMap;
class CBaseOperand;
class EXCompilerProperties;

// Global symbols by name: what a compile knows of the libraries' symbols.
using PdLibSymbolMap = CMap<CString, const CString&, PdGlobal, const PdGlobal&>;

// Every operation returns SC_OBJ_NO_PROJECT without a current project and
// SC_OBJ_NO_SYM_TABLE for an id the project has no table of; a failed operation changes
// nothing. Changes are recorded in the table's undo list while a recording is open.
class PdSymObjMgr final : public PdUndoMgr
{
public:
    explicit PdSymObjMgr(int bRegister = TRUE);
    PdSymObjMgr(const PdSymObjMgr& other);
    PdSymObjMgr& operator=(const PdSymObjMgr& other);
    ~PdSymObjMgr() override;

    const GUID& GetObjectManagerId() const override;
    PdUndoMgr* New() const override;

    // A new table: type 3000 protection 1, 3001 protection 0x80, 3002 protection 2; at most
    // 32 tables of types 3000 and 3001 and 65534 of 3002 (SC_OBJ_TOO_MANY_SYM_TABLES);
    // SC_OBJ_BAD_SYM_TABLE_TYPE for any other type.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    // A new empty table with exactly that id; SC_OBJ_EXISTS when there is one.
    LONG InsertAt(const Pd_ID& id);
    LONG Delete(const Pd_ID& id);
    // Replaces (or adds) the table of the id by a copy.
    LONG ReplaceAt(const Pd_ID& id, const PdGlbTable& table);
    LONG GetCount(Pd_IDType type, WORD& count) const;
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const;
    LONG GetName(const Pd_ID& id, CString& name) const;
    LONG SetName(const Pd_ID& id, const CString& name);
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const;
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password);
    // 1 for a table that is neither write protected nor the system or unit table.
    LONG CanDelete(const Pd_ID& id, int& bCan) const;

    LONG GetSymTable(const Pd_ID& id, PdGlbTable*& pTable) const;
    LONG GetSymTable(const GUID& guid, PdGlbTable*& pTable) const;
    // The name index over all tables of the project.
    LONG GetSymbols(const PdSymNameMap*& pNames) const;
    LONG GetNumRows(const Pd_ID& id, WORD& rows) const;
    // A copy of the row; SC_OBJ_ROW_FAILED for a row outside the table.
    LONG GetRow(const Pd_ID& id, WORD row, PdGlobal& symbol) const;
    // Replaces the row by a copy; SC_OBJ_SYM_ROW_NOT_REPLACED when it cannot be.
    LONG SetRow(const Pd_ID& id, WORD row, const PdGlobal& symbol, int bStamp);
    // SetRow of a symbol that keeps its value and gets a new name: when the row held a valid
    // symbol of the old name that no other row holds, and no table holds the new name, every
    // use of the old name (the networks and compiled code of the units, the chart rows, the
    // data block lines that look the name up in this table) takes the new name with it, as
    // one change: an open recording takes all of it, a failure changes nothing. A unit's
    // local variable of the old name keeps its uses.
    LONG RenameRow(const Pd_ID& id, WORD row, const PdGlobal& symbol);
    // Inserts an empty row (or a copy of the symbol) at the row; SC_OBJ_ROW_FAILED outside.
    LONG InsertRow(const Pd_ID& id, WORD row);
    LONG InsertRow(const Pd_ID& id, WORD row, const PdGlobal& symbol);
    LONG DeleteRow(const Pd_ID& id, WORD row);

    // The global symbol of the name or address in the tables of the GUID (the null GUID:
    // every table); SC_OBJ_SYMBOL_NOT_FOUND when there is none.
    LONG GetSymbol(const CString& name, PdGlobal& symbol, const GUID& table = GUID_NULL) const;
    LONG GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol, const GUID& table = GUID_NULL) const;
    LONG GetSymbol(const CBaseOperand& operand, PdGlobal& symbol, const GUID& table = GUID_NULL) const;
    // Whether another row of any table has the name (the address), the row itself apart.
    LONG IsNameDup(const Pd_ID& id, WORD row, const CString& name, int& bDup) const;
    LONG IsAddrDup(const Pd_ID& id, WORD row, const ADDRESS_STRUCT& address, int& bDup) const;

    // The symbol of the name or address as seen from the unit: a unit of a library looks
    // in its library's table only, any other unit as the null GUID does.
    LONG GetSymbol(const CString& name, PdGlobal& symbol, const Pd_ID& pou) const;
    LONG GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol, const Pd_ID& pou) const;
    // Whether GetSymbol of the address finds a symbol, without copying it. It asks no
    // manager's state: no manager is needed for it. An address that no table holds is found
    // for no unit, a missing one too.
    static LONG HasSymbol(const ADDRESS_STRUCT& address, const Pd_ID& pou, bool& bFound);
    // The table's position among the tables of the type.
    LONG GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const;
    // Whether the name (the address) of the row is also that of another row of any table.
    LONG IsRowDupName(const Pd_ID& id, WORD row, int& bDup) const;
    LONG IsRowDupAddr(const Pd_ID& id, WORD row, int& bDup) const;
    // Whether an operand of a network of any unit of the project uses the symbol name
    // (compared without case).
    LONG IsNameUsed(const CString& name, int& bUsed) const;
    // Gathers the symbol uses of every network again when the symbol tables changed since they
    // were last gathered (the uses are worked out, never stored).
    static void CatchUpSymUses();
    // The table and row of the first symbol (tables in id order) that is the symbol, has the
    // name (compared without case) or exactly the address; SC_OBJ_SYMBOL_NOT_FOUND when none.
    LONG FindSymbol(const PdGlobal& symbol, Pd_ID& table, WORD& row) const;
    LONG FindSymbol(const CString& name, Pd_ID& table, WORD& row) const;
    LONG FindSymbol(const ADDRESS_STRUCT& address, Pd_ID& table, WORD& row) const;
    // Appends the rows of a symbol table file to the table (recorded as one change); the
    // file's codes as LoadSymbolTable, the table unchanged on failure.
    LONG ImportBinarySymTable(const CString& path, const Pd_ID& id);
    // Moves the address block of the library's table so that it starts at the address: every
    // address symbol of the block's memory area moves by the same distance and the table's
    // library offset becomes the start. SC_OBJ_NO_SYM_TABLE when no table has the GUID.
    LONG AllocateLibraryAddresses(const GUID& library, const ADDRESS_STRUCT& start);
    // Adds to the table one row (name only, no value) per global name that the program's
    // networks use and that no symbol table defines, in name order.
    LONG AddUndefinedSymbols(const Pd_ID& id);
    // A library symbol table of the compiled library (its GUID, name and version) with the
    // symbols of the map in name order; an existing table of that GUID is replaced when
    // bReplace is set, else SC_OBJ_EXISTS. The new table's id is given back.
    LONG AddLibrarySymbolTable(const PdLibSymbolMap& symbols, const EXCompilerProperties& props, int bReplace,
                               Pd_ID& id);
    LONG AddLibrarySymbolTable(const PdLibSymbolMap& symbols, const EXCompilerProperties& props, int bReplace);

    // Writes the table to a symbol table file; SC_OBJ_SYMBOL_FILE_FAILED when it cannot.
    LONG SaveSymbolTable(const Pd_ID& id, const CString& path) const;
    // Replaces the table by the file's (the table keeps its id); a file that cannot be read
    // gives SC_OBJ_SYMBOL_FILE_FAILED, a damaged one the reader's code (SC_PRJ_FILE_CORRUPT,
    // SC_RECORD_VERSION_UNKNOWN); either way the table is unchanged.
    LONG LoadSymbolTable(const Pd_ID& id, const CString& path);

    using PdUndoMgr::RecordOn;
    using PdUndoMgr::Undo;
    LONG RecordOn(const Pd_ID& id, const SYM_RECTANGLE& rect, const SYM_UNDO_OPTION& option);
    LONG Undo(const Pd_ID& id, SYM_RECTANGLE& rect, SYM_UNDO_OPTION& option, int bFlag);

protected:
    PdUndoList GetUndoList() const override { return PD_UNDO_LIST_SYM; }

private:
    static PdGlbTableMap& Map();
    static PdGlbTable& Table(const Pd_ID& id);
    // The first row of any table that matches; SC_OBJ_SYMBOL_NOT_FOUND when none does.
    LONG FindSymbolWhere(const std::function<bool(const PdGlobal&)>& match, Pd_ID& table, WORD& row) const;

    PdSymEventMap m_Events;
};
