// PdSymDataMgr: the symbol tables: new tables with their default names and rows, rows with
// undo, and the symbol-table clipboard format.
#pragma once

#include <ExecgateInterfaces/ServiceRecords.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/symbols/PdSymbolTypes.h>
#include <afx/CArray.h>
#include <afx/CString.h>

class EXSymbolsVector;

inline constexpr STATUSCODE SC_SYM_TOO_MANY_ROWS = ZelResult(0xA0000966);
inline constexpr STATUSCODE SC_SYM_BAD_ADDRESS = ZelResult(0xA0000968);
inline constexpr STATUSCODE SC_SYM_NAME_USED = ZelResult(0xA000096B);
inline constexpr STATUSCODE SC_SYM_VALUE_USED = ZelResult(0xA000096C);
inline constexpr STATUSCODE SC_SYM_TOO_FEW_ROWS = ZelResult(0xA000096D);
inline constexpr STATUSCODE SC_SYM_TYPE_MISFIT = ZelResult(0xA000096E);
inline constexpr STATUSCODE SC_SYM_NOT_VALID = ZelResult(0xA00007D7);
inline constexpr STATUSCODE SC_SYM_FILE_FAILED = ZelResult(0xA00007DA);
inline constexpr STATUSCODE SC_SYM_NO_UNDEFINED = ZelResult(0xA0000973);
inline constexpr STATUSCODE SC_SYM_NOT_OPERAND = ZelResult(0xE0000AF7);

// Picks the file of a symbol table load or save; the program installs one over its file
// dialogs, tests their own. False is a cancel.
class PdSymFileChooser
{
public:
    virtual ~PdSymFileChooser() = default;
    virtual bool ChooseOpen(const CString& extension, const CString& filter, CString& path) = 0;
    virtual bool ChooseSave(const CString& extension, const CString& filter, CString& path) = 0;
};
// Not owned; without one every load and save fails with SC_SYM_FILE_FAILED.
void PdSetSymFileChooser(PdSymFileChooser* pChooser);

class PdSymDataMgr
{
public:
    static constexpr WORD MaxRows = 1000;

    // A new table; a user table (protection bits 0x111) with bAddRows gets 5 empty rows.
    // Its name is the kind's base text followed by the first free number from offset + 1.
    LONG Insert(Pd_IDType type, Pd_ID& id, int bAddRows);
    LONG InsertRow(const Pd_ID& id, WORD first, WORD count);
    LONG Delete(const Pd_ID& id) { return m_Sym.Delete(id); }
    // Type 3003 counts and enumerates every table (3000, 3001, then 3002).
    LONG GetCount(Pd_IDType type, WORD& count) const;
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const;
    LONG GetName(const Pd_ID& id, CString& name) const { return m_Sym.GetName(id, name); }
    LONG SetName(const Pd_ID& id, const CString& name) { return m_Sym.SetName(id, name); }
    LONG GetNumberRows(const Pd_ID& id, WORD& rows) const { return m_Sym.GetNumRows(id, rows); }
    LONG GetRow(const Pd_ID& id, WORD row, PdGlobal& symbol) const { return m_Sym.GetRow(id, row, symbol); }
    LONG GetSymbol(const CString& name, PdGlobal& symbol, const Pd_ID& pou) const
    {
        return m_Sym.GetSymbol(name, symbol, pou);
    }
    // By the GUID of the table the symbol is sought in (the null GUID: the project's own).
    LONG GetSymbol(const CString& name, PdGlobal& symbol, const GUID& table) const
    {
        return m_Sym.GetSymbol(name, symbol, table);
    }
    LONG GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol, const Pd_ID& pou) const
    {
        return m_Sym.GetSymbol(address, symbol, pou);
    }
    LONG GetSymbol(const ADDRESS_STRUCT& address, PdGlobal& symbol, const GUID& table) const
    {
        return m_Sym.GetSymbol(address, symbol, table);
    }
    // An address operand by its address, a symbolic one by its name; SC_SYM_NOT_OPERAND else.
    LONG GetSymbol(const COperand& operand, PdGlobal& symbol, const Pd_ID& pou) const;
    LONG GetSymbol(const COperand& operand, PdGlobal& symbol, const GUID& table) const;
    // The address of a valid symbol of the name; SC_SYM_NOT_VALID for an invalid one.
    LONG GetAddress(const CString& name, ADDRESS_STRUCT& address, const GUID& table) const;
    LONG GetAddress(const CString& name, ADDRESS_STRUCT& address, const Pd_ID& pou) const;
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const { return m_Sym.GetProtection(id, protection); }
    LONG GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const { return m_Sym.GetOffset(id, offset, type); }
    LONG InsertAt(const Pd_ID& id) { return m_Sym.InsertAt(id); }
    LONG CanCopy(const Pd_ID& id, int& bCan) const { return m_Sym.CanDelete(id, bCan); }
    LONG CanDelete(const Pd_ID& id, int& bCan) const { return m_Sym.CanDelete(id, bCan); }
    LONG FindSymbol(const PdGlobal& symbol, Pd_ID& table, WORD& row) const
    {
        return m_Sym.FindSymbol(symbol, table, row);
    }
    LONG FindSymbol(const CString& name, Pd_ID& table, WORD& row) const { return m_Sym.FindSymbol(name, table, row); }
    LONG FindSymbol(const ADDRESS_STRUCT& address, Pd_ID& table, WORD& row) const
    {
        return m_Sym.FindSymbol(address, table, row);
    }
    LONG IsDuplicate(const Pd_ID& id, WORD row, int& bName, int& bValue) const;
    // Whether the program uses the symbol name.
    LONG IsNameUsed(const CString& name, int& bUsed) const { return m_Sym.IsNameUsed(name, bUsed); }
    LONG ImportBinarySymTable(const CString& path, const Pd_ID& id) { return m_Sym.ImportBinarySymTable(path, id); }
    LONG AllocateLibraryAddresses(const GUID& library, const ADDRESS_STRUCT& start)
    {
        return m_Sym.AllocateLibraryAddresses(library, start);
    }
    LONG Undo(const Pd_ID& id, SYM_RECTANGLE& rect, SYM_UNDO_OPTION& option) { return m_Sym.Undo(id, rect, option, 0); }
    // The symbol table of a compiled library (replaced when bReplace is set).
    LONG CreateLibrarySymbolTable(const PdLibSymbolMap& symbols, const EXCompilerProperties& props, int bReplace)
    {
        return m_Sym.AddLibrarySymbolTable(symbols, props, bReplace);
    }
    LONG FlushUndo(const Pd_ID& id) { return m_Sym.FlushUndo(id); }

    // Deletes count rows from the first; a table left without rows gets one empty row.
    LONG DeleteRow(const Pd_ID& id, WORD first, WORD count);
    // The row setters; bUndo records the change as one undoable step.
    LONG SetName(const Pd_ID& id, WORD row, const VARIABLE_STRUCT& name, int bUndo);
    // Text that is no valid name: kept as typed and marked.
    LONG SetName(const Pd_ID& id, WORD row, const CString& text, int bUndo);
    LONG SetValue(const Pd_ID& id, WORD row, const ADDRESS_STRUCT& address, int bUndo);
    LONG SetValue(const Pd_ID& id, WORD row, const LITERAL_STRUCT& literal, int bUndo);
    // Text that is neither an address nor a constant: kept as typed and marked.
    LONG SetValue(const Pd_ID& id, WORD row, const CString& text, int bUndo);
    LONG SetDataType(const Pd_ID& id, WORD row, DWORD dataType, int bUndo);
    LONG SetComment(const Pd_ID& id, WORD row, const CString& comment, int bUndo);
    // The data types that the row's value allows.
    LONG GetTypesForRow(const Pd_ID& id, WORD row, DWORD& dataTypes) const;
    // A whole symbol at the top of the table, checked for duplicates and fit.
    LONG InsertSymbol(const Pd_ID& id, const PdGlobal& symbol, int bAllowDuplicates);
    // Clears the rectangle's cells (whole rows when it spans columns 3 to 6) as one step.
    LONG DeleteRect(const Pd_ID& id, const SYM_RECTANGLE& rect);
    // Whether `count` rows pasted from the start row on keep the table within MaxRows: 0, or
    // SC_SYM_TOO_MANY_ROWS (asked before the pasted text is read row by row).
    LONG CheckPasteRoom(const Pd_ID& id, WORD start, size_t count) const;
    // Pastes the symbols' cells of the rectangle's columns from the start row on, appending
    // rows as needed (their count written into the rectangle's flag word).
    LONG ReplaceRows(const Pd_ID& id, WORD start, SYM_RECTANGLE& rect,
                     const CArray<PdGlobal, const PdGlobal&>& symbols);
    // Sorts the rows; a sort flushes the table's undo list.
    LONG Sort(const Pd_ID& id, SORT_ORDER order);
    // Appends the names of the valid symbols whose data types meet the mask, in name order.
    LONG GetNamesFromType(DWORD dataTypes, EXSymbolsVector& symbols) const;
    // The level and the password's first four characters; flushes the table's undo list.
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CString& password);
    // A new table of the names that the program uses and no table defines; none such:
    // SC_SYM_NO_UNDEFINED and no table is left.
    LONG CreateUndefinedSymbolTable(Pd_ID& id);
    LONG LoadSymbolTable(const Pd_ID& id);
    LONG SaveSymbolTable(const Pd_ID& id);
    LONG LoadSystemTable(Pd_ID& id);

    // 1, 0 or -1: the order of two values in a sort by value.
    static LONG CompareValue(const COperand& a, const COperand& b);
    // The rank of an address's area in the alphabetical order of the mnemonics of the set
    // (1 international, else Tessaly), 12 for an area without a mnemonic.
    static int AreaRank(DWORD area, LONG mnemonicSet);
    // Two addresses: area rank, size rank, offset.
    static LONG CompareAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b, LONG mnemonicSet);
    // The order of two addresses whose areas have the ranks given: area, then size (a size
    // without a rank of its own takes the area's), then offset.
    static LONG CompareRankedAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b, int areaA, int areaB);
    LONG IsUndoAvailable(const Pd_ID& id, int& bAvailable) const { return m_Sym.IsUndoAvailable(id, bAvailable); }
    // Types 3000 and 3001 take 32 tables, 3002 65534.
    LONG IsInsertAvailable(Pd_IDType type, int& bAvailable) const;

    static void RegisterClipboardFormatA();
    // The table on the clipboard; a non-zero result says it did not get there.
    LONG Copy(const Pd_ID& id);
    // Deletes the table only when it reached the clipboard.
    LONG Cut(const Pd_ID& id);
    LONG IsPasteAvailable(int& bAvailable) const;
    // The pasted table's id; a taken id gives a new table with a new name.
    LONG Paste(Pd_ID& id);

    // Brings the symbol table of a library into the project: none is needed when the project
    // has the table of that version already (0xA00008CD for another version); otherwise a
    // new library table (type 3002) receives a copy of the loaded library's table
    // (0xE0000AF0 when the library or its table is missing). bInserted tells which.
    LONG CheckLibSymbolTableDependencies(const GUID& library, const VERSION_TAG& version, int& bInserted);

private:
    // Runs the change of one row: reads it, lets the change edit it and stores it, inside an
    // undo record of the option when bUndo is set.
    template <class F>
    LONG ChangeRow(const Pd_ID& id, WORD row, int bUndo, LONG column, SYM_UNDO_OPTION option, int bStamp, F&& change);
    // Clears cells or deletes whole rows; failures of single cells are ignored.
    LONG Delete(const Pd_ID& id, const SYM_RECTANGLE& rect, int bRows);
    bool IecMode() const;

    PdSymObjMgr m_Sym;
};

extern PdSymDataMgr g_SymDataMgr;
