// PdSymbolAccess: the executive's symbol-table functions (SYM_ and the data-type lookup) as
// the symbol table editor and the symbol dialogs call them. The main program installs the
// implementation over the executive interface; tests install a fake model.
#pragma once

#include <Ifaceset/object/EXSymbolsVector.h>
#include <Ifaceset/object/Pd_ID.h>

#include <utility>
#include <vector>

// A rectangle of a symbol table: columns 3 name, 4 address, 5 data type, 6 comment; rows
// from 0.
struct PdSymRect
{
    LONG startColumn = 0;
    WORD startRow = 0;
    LONG endColumn = 0;
    WORD endRow = 0;
};

// A find location: the table, a row (from 0) and a column.
struct PdSymLocation
{
    Pd_ID table;
    WORD row = 0;
    WORD column = 0;
};

// Row flag bits of SYM_ELEMENT that the editors read.
inline constexpr DWORD PD_SYM_INVALID = 0x1000;

class PdSymbolAccess
{
public:
    virtual ~PdSymbolAccess() = default;
    virtual LONG GetNumberRows(const Pd_ID& table, WORD& count) = 0;
    virtual LONG GetRow(const Pd_ID& table, WORD row, SYM_ELEMENT& element) = 0;
    virtual LONG SetRow(const Pd_ID& table, WORD row, const SYM_ELEMENT& element) = 0;
    virtual LONG SetName(const Pd_ID& table, WORD row, const CString& text) = 0;
    virtual LONG SetValue(const Pd_ID& table, WORD row, const CString& text) = 0;
    virtual LONG SetDataType(const Pd_ID& table, WORD row, const CString& text) = 0;
    virtual LONG SetComment(const Pd_ID& table, WORD row, const CString& text) = 0;
    virtual LONG GetTypesForRow(const Pd_ID& table, WORD row, CString& types) = 0;
    virtual LONG InsertRow(const Pd_ID& table, WORD row, WORD count) = 0;
    virtual LONG DeleteRow(const Pd_ID& table, WORD row, WORD count) = 0;
    virtual LONG DeleteRect(const Pd_ID& table, PdSymRect& rect) = 0;
    virtual LONG CutRect(const Pd_ID& table, PdSymRect& rect) = 0;
    virtual LONG CopyRect(const Pd_ID& table, PdSymRect& rect) = 0;
    virtual LONG PasteRect(const Pd_ID& table, PdSymRect& rect, WORD& count) = 0;
    virtual LONG IsPasteAvailable(int& available) = 0;
    virtual LONG IsUndoAvailable(const Pd_ID& table, int& available) = 0;
    virtual LONG Undo(const Pd_ID& table, PdSymRect& changed, LONG& option) = 0;
    // 0/1 by name ascending/descending, 2/3 by address.
    virtual LONG Sort(const Pd_ID& table, int order) = 0;
    // The find options are the executive's record, passed through unread.
    virtual LONG SetFindOptions(const void* pOptions, PdSymLocation& location) = 0;
    virtual LONG Find(PdSymLocation& location) = 0;
    virtual LONG Replace(PdSymLocation& location) = 0;
    virtual LONG ReplaceAll(WORD& count) = 0;
    virtual LONG LoadSymbolTable(const Pd_ID& table) = 0;
    virtual LONG SaveSymbolTable(const Pd_ID& table) = 0;
    virtual LONG InsertSymbol(const Pd_ID& table, const SYM_ELEMENT& element) = 0;
    virtual LONG FindSymbol(const CString& key, Pd_ID& table, WORD& row) = 0;
    virtual LONG ValSym(DWORD dataTypeMask, SYM_ELEMENT& element) = 0;
    virtual LONG GetNamesFromType(DWORD dataTypeMask, EXSymbolsVector& symbols) = 0;
    // SYS_GetDataTypes: the names and numbers of the data types in the mask.
    virtual LONG GetDataTypes(DWORD dataTypeMask, std::vector<std::pair<CString, DWORD>>& types) = 0;
};

// The installed access (null until the program or a test installs one; not owned).
PdSymbolAccess* PdGetSymbolAccess();
void PdSetSymbolAccess(PdSymbolAccess* pAccess);
