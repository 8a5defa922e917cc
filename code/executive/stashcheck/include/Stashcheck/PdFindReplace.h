// PdFindReplace: Find, Replace and Replace All over the status charts and the symbol tables,
// with the options and the position kept between calls. The one instance is a member of
// g_Retrieve.
#pragma once

#include <Ifaceset/Pd_ID.h>
#include <Stashcheck/FindReplaceOptions.h>
#include <Stashcheck/PdChtVerbTypes.h>
#include <Stashcheck/PdSymVerbTypes.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// Nothing (more) found: the normal end of a search.
inline constexpr LONG SC_FIND_NOTHING_MORE = ZelResult(0xA000026C);
inline constexpr LONG SC_FIND_WRAPPED_UP = ZelResult(0xA0000A2C);
inline constexpr LONG SC_FIND_WRAPPED_DOWN = ZelResult(0xA0000A2D);
inline constexpr LONG SC_FIND_WRAPPED_TABS_UP = ZelResult(0xA0000A2E);
inline constexpr LONG SC_FIND_WRAPPED_TABS_DOWN = ZelResult(0xA0000A2F);
inline constexpr LONG SC_FIND_COLUMN_FIXED = ZelResult(0xA0000A2B);
inline constexpr LONG SC_FIND_READ_ONLY = ZelResult(0xA0000971);
// The user gave no text to find, a range whose first row lies behind its last, or a
// replacement that a symbol name cannot hold whole.
inline constexpr LONG SC_FIND_EMPTY_TEXT = ZelResult(0xA0000BC3);
inline constexpr LONG SC_FIND_BAD_RANGE = ZelResult(0xA0000BC4);
inline constexpr LONG SC_FIND_NAME_TOO_LONG = ZelResult(0xA0000BC5);

class PdFindReplace
{
public:
    PdFindReplace();
    virtual ~PdFindReplace();

    long SetFindOptions(FIND_REPLACE_OPTIONS options, CHT_FIND_LOCATION& location);
    long SetFindOptions(FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location);
    long Find(CHT_FIND_LOCATION& location, int skip);
    long Find(SYM_FIND_LOCATION& location, int skip);
    long Replace(CHT_FIND_LOCATION& location, int unused);
    long Replace(SYM_FIND_LOCATION& location, int unused);
    long ReplaceAllCHT(unsigned short& count);
    long ReplaceAllSYM(unsigned short& count);

    long IncrementChtTab(Pd_ID& id, int& wrapped);
    long DecrementChtTab(Pd_ID& id, int& wrapped);
    long IncrementSymTab(Pd_ID& id, int& wrapped);
    long DecrementSymTab(Pd_ID& id, int& wrapped);

    // The text a table shows for an operand: symbol, or address, or both with the address
    // display on.
    static CString CreateOperand(const CHT_ELEMENT& element);

    // The matchers and the string replace steps.
    static long FindString(const FIND_REPLACE_OPTIONS& options, const CString& text, int& pos);
    static bool IsCharDelimiter(char ch);
    static bool ValidStringDelimiters(int before, int after);
    static long ReplaceString(FIND_REPLACE_OPTIONS& options, CString& text, int& pos, int& replaced);
    static long ReplaceAllString(const FIND_REPLACE_OPTIONS& options, CString& text, int& count);

    const FIND_REPLACE_OPTIONS& GetTableOptions() const { return tableOptions; }

    // A cell of a table: the table, the row and the column.
    struct TablePoint
    {
        Pd_ID id;
        WORD row = 0;
        WORD column = 0;
    };
    // Where one table kind's search began and where it goes on after a question.
    struct TableState
    {
        TablePoint& start;
        TablePoint& resume;
        LONG& resumePending;
    };
    struct TableKind;

private:
    long SetTableOptions(const TableKind& kind, TableState state, const FIND_REPLACE_OPTIONS& options,
                         Pd_ID& id, WORD& row, WORD& column);
    long FindInTable(const TableKind& kind, TableState state, Pd_ID& id, WORD& row, WORD& column, int skip);
    long ReplaceInTable(const TableKind& kind, const Pd_ID& id, WORD row, WORD column);
    long ReplaceAllInTable(const TableKind& kind, TableState state, unsigned short& count);

    FIND_REPLACE_OPTIONS tableOptions;
    TablePoint symStart;
    TablePoint chtStart;
    TablePoint symResume;
    TablePoint chtResume;
    LONG symResumePending = 0;
    LONG chtResumePending = 0;
    LONG rangeRestart = 0;
    LONG replaceCount = 0;
};
