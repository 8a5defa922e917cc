// PdSymDataMgr: the symbol tables: new tables with their default names and rows, rows with
// undo, and the symbol-table clipboard format.
#pragma once

#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/PdSymbolTypes.h>
#include <afx/CString.h>

inline constexpr STATUSCODE SC_SYM_TOO_MANY_ROWS = ZelResult(0xA0000966);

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
    LONG FlushUndo(const Pd_ID& id) { return m_Sym.FlushUndo(id); }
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
    LONG CheckLibSymbolTableDependencies(const GUID& library, const VERSION_TAG& version,
                                         int& bInserted);

private:
    PdSymObjMgr m_Sym;
};

extern PdSymDataMgr g_SymDataMgr;
