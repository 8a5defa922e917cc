// The find engine: the string matchers, the replace steps and the walk over the cells of the
// tables (status charts, symbol tables, local variable tables, the cross-reference views).
#include <Stashcheck/PdFindReplace.h>

#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include "SrvSettings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{

// Both name writers compare the whole cell text after replacement with this limit, not the
// inserted part alone: 23 characters pass, 24 give SC_FIND_NAME_TOO_LONG and nothing is stored.
constexpr int kSymbolNameLength = 23;

// Works byte by byte and keeps the length, so a position found in lowered text is also valid in
// the original text. FindString relies on that when it ignores case.
std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool IsWordChar(char ch)
{
    // The cast is needed because isalnum is undefined for negative values. Bytes from 0x80 up are
    // refused before isalnum is asked, so they separate words whatever the locale is.
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x80 && (std::isalnum(c) != 0 || ch == '_');
}

} // namespace

// One table kind: its columns, its rows, its cell texts, the service a replacement calls and
// the step to the next table.
struct PdFindReplace::TableKind
{
    // Both column bounds are inclusive. Columns count from 1 (the symbol table starts at 3), while
    // rows count from 0, so the last row is count - 1.
    WORD firstColumn;
    WORD lastColumn;
    Pd_IDType countType;
    // A negative result of this and the other calls is a failure that the walk hands straight to
    // its caller; count is read only when the result is not negative.
    long (*rows)(const Pd_ID& id, WORD& count);
    // False for a column the walk passes by.
    bool (*searched)(WORD column);
    long (*cellText)(const Pd_ID& id, WORD row, WORD column, CString& text);
    // Writes a replaced cell; SC_FIND_COLUMN_FIXED for a column that cannot be written.
    long (*write)(const Pd_ID& id, WORD row, WORD column, const CString& text);
    // The walk calls these two only with wrapMode 0 and spanTabs set, so a kind with another
    // wrapMode can leave them null. A kind with wrapMode 0 must supply both.
    long (PdFindReplace::*nextTab)(Pd_ID& id, int& wrapped);
    long (PdFindReplace::*prevTab)(Pd_ID& id, int& wrapped);
    // Only tables of this type can be changed (0: any).
    Pd_IDType writableType;
    // What happens past the end of a table: 0 the next table (with spanTabs), 1 the other end
    // of the same table (the question says "tabs" with spanTabs), 2 the other end, always.
    int wrapMode = 0;
    // A row beyond the last is taken back to the last.
    bool clampRow = true;
};

namespace
{

bool EveryColumn(WORD)
{
    return true;
}

bool SymbolColumn(WORD column)
{
    // Column 5 takes part only while IecMode() is 1. The setting is read on each call, so a change
    // takes effect on the next step of a walk. Columns 3 and 6, the two ends of the symbol table,
    // are searched in either mode, which EdgeColumn depends on.
    return column != 5 || SrvSettings::IecMode() == 1;
}

long ChartRows(const Pd_ID& id, WORD& count)
{
    return g_Retrieve.SRV_CHT_GetNumberRows(id, count);
}

long SymbolRows(const Pd_ID& id, WORD& count)
{
    return g_Retrieve.SRV_SYM_GetNumberRows(id, count);
}

long ChartCell(const Pd_ID& id, WORD row, WORD column, CString& text)
{
    // The whole row is fetched for one cell, so a walk over the four columns reads each row four
    // times. On failure text is left as it was.
    CHT_ELEMENT element;
    const long status = g_Retrieve.SRV_CHT_GetRow(id, row, element, CHT_REFRESH_NO_TREND);
    if (status < 0)
        return status;
    switch (column)
    {
    case 1:
        text = PdFindReplace::CreateOperand(element);
        break;
    case 2:
        text = element.formatText;
        break;
    case 3:
        text = element.currentText;
        break;
    default:
        text = element.newValueText;
        break;
    }
    return 0;
}

long SymbolCell(const Pd_ID& id, WORD row, WORD column, CString& text)
{
    SYM_ELEMENT element;
    const long status = g_Retrieve.SRV_SYM_GetRow(id, row, element);
    if (status < 0)
        return status;
    switch (column)
    {
    case 3:
        text = element.strName;
        break;
    case 4:
        text = element.strAddress;
        break;
    case 5:
        text = element.strDataType;
        break;
    default:
        text = element.strComment;
        break;
    }
    return 0;
}

long ChartWrite(const Pd_ID& id, WORD row, WORD column, const CString& text)
{
    // Column 3 shows currentText, which can be found but has no setter, so it ends in
    // SC_FIND_COLUMN_FIXED. ReplaceAllInTable passes over such a cell and goes on.
    switch (column)
    {
    case 1:
        return g_Store.SRV_CHT_SetAddress(id, row, text);
    case 2:
        return g_Store.SRV_CHT_SetFormat(id, row, text);
    case 4:
        return g_Store.SRV_CHT_SetWrite(id, row, text);
    default:
        return SC_FIND_COLUMN_FIXED;
    }
}

long SymbolWrite(const Pd_ID& id, WORD row, WORD column, const CString& text)
{
    switch (column)
    {
    case 3:
        // A name is kept to its first 23 characters: a replacement that would be cut is refused.
        if (text.GetLength() > kSymbolNameLength)
            return SC_FIND_NAME_TOO_LONG;
        return g_Store.SRV_SYM_SetName(id, row, text);
    case 4:
        return g_Store.SRV_SYM_SetValue(id, row, text);
    case 5:
        return g_Store.SRV_SYM_SetDataType(id, row, text);
    default:
        return g_Store.SRV_SYM_SetComment(id, row, text);
    }
}

long VarRows(const Pd_ID& id, WORD& count)
{
    return g_Retrieve.SRV_VAR_GetNumberRows(id, count);
}

long VarCell(const Pd_ID& id, WORD row, WORD column, CString& text)
{
    VAR_ELEMENT element;
    const long status = g_Retrieve.SRV_VAR_GetRow(id, row, element);
    if (status < 0)
        return status;
    switch (column)
    {
    case 1:
        text = element.strName;
        break;
    case 2:
        text = element.strVarType;
        break;
    case 3:
        text = element.strDataType;
        break;
    default:
        text = element.strComment;
        break;
    }
    return 0;
}

long VarWrite(const Pd_ID& id, WORD row, WORD column, const CString& text)
{
    // Column 2 (strVarType) is searched but cannot be written. Columns 1, 3 and 4 must keep the
    // same numbering as VarCell, because a text read from one column is written back by that
    // number.
    switch (column)
    {
    case 1:
        if (text.GetLength() > kSymbolNameLength)
            return SC_FIND_NAME_TOO_LONG;
        return g_Store.SRV_VAR_SetName(id, row, text);
    case 3:
        return g_Store.SRV_VAR_SetDataType(id, row, text);
    case 4:
        return g_Store.SRV_VAR_SetComment(id, row, text);
    default:
        return SC_FIND_COLUMN_FIXED;
    }
}

long NoWrite(const Pd_ID&, WORD, WORD, const CString&)
{
    // Fills the write slot of the views that can only be searched, so the shared replace step
    // needs no null check.
    return SC_FIND_READ_ONLY;
}

long XrefRows(const Pd_ID&, WORD& count)
{
    // The count belongs to the whole reference list, so the table id is ignored; the same holds
    // for the other row and cell functions of these views.
    return g_Retrieve.SRV_XREF_GetNumberReferences(&count);
}

long XrefCell(const Pd_ID&, WORD row, WORD column, CString& text)
{
    VIEW_XR_REFERENCE reference;
    const long status = g_Retrieve.SRV_XREF_GetReference(row, reference);
    if (status < 0)
        return status;
    switch (column)
    {
    case 1:
        text = PdFindReplace::CreateOperand(reference);
        break;
    case 2:
        text = reference.m_strPou;
        break;
    case 3:
        text = reference.m_strLocation;
        break;
    default:
        text = reference.m_strContext;
        break;
    }
    return 0;
}

constexpr WORD kByteColumns = 10;
constexpr WORD kBitColumns = 8;
constexpr WORD kEdgeColumns = 10;

long ByteRows(const Pd_ID&, WORD& count)
{
    return g_Retrieve.SRV_XREF_GetByteUsageRows(kByteColumns, &count);
}
long BitRows(const Pd_ID&, WORD& count)
{
    return g_Retrieve.SRV_XREF_GetBitUsageRows(kBitColumns, &count);
}
long EdgeRows(const Pd_ID&, WORD& count)
{
    return g_Retrieve.SRV_XREF_GetNumberEdgeRows(kEdgeColumns, &count);
}

// One usage character: column c is character (columns - c) of the row's usage characters.
template <long (PdRetrieve::*Row)(WORD, char*, char*, WORD)>
long UsageCell(WORD row, WORD column, WORD columns, CString& text)
{
    // Zero filling makes a position that the row call leaves untouched read as '\0', which the
    // test below turns into an empty text.
    char first[64] = {};
    char usage[64] = {};
    const long status = (g_Retrieve.*Row)(row, first, usage, columns);
    if (status < 0)
        return status;
    // The columns run against the array: with 10 columns, column 1 reads usage[9] and column 10
    // reads usage[0]. Column 0 would give index 10 and is caught by the range test below.
    const int index = columns - column;
    // The text is emptied first so that a position without a character does not keep the text of
    // an earlier cell. An empty text never matches, so the walk just passes it.
    text.Empty();
    if (index >= 0 && index < columns && usage[index] != '\0')
        text = CString(std::string(1, usage[index]).c_str());
    return 0;
}
long ByteCell(const Pd_ID&, WORD row, WORD column, CString& text)
{
    return UsageCell<&PdRetrieve::SRV_XREF_GetByteUsageRow>(row, column, kByteColumns, text);
}
long BitCell(const Pd_ID&, WORD row, WORD column, CString& text)
{
    return UsageCell<&PdRetrieve::SRV_XREF_GetBitUsageRow>(row, column, kBitColumns, text);
}
long EdgeCell(const Pd_ID&, WORD row, WORD column, CString& text)
{
    return UsageCell<&PdRetrieve::SRV_XREF_GetEdgeRow>(row, column, kEdgeColumns, text);
}

const PdFindReplace::TableKind& VarKind()
{
    // The values follow the order of the fields. The 1 is wrapMode: with spanTabs set the question
    // names the tabs, yet the walk stays in the same table, so both tab steps can be null.
    static const PdFindReplace::TableKind kind{1,        4,       0,       VarRows, EveryColumn, VarCell,
                                               VarWrite, nullptr, nullptr, 0,       1,           true};
    return kind;
}

const PdFindReplace::TableKind& XrefKind()
{
    // With wrapMode 2 spanTabs makes no difference to the walk. clampRow is false, so a row behind
    // the last one goes to the cell reader unchanged and the reader's status decides what happens.
    static const PdFindReplace::TableKind kind{1,       4,       0,       XrefRows, EveryColumn, XrefCell,
                                               NoWrite, nullptr, nullptr, 0,        2,           false};
    return kind;
}

const PdFindReplace::TableKind& ByteKind()
{
    static const PdFindReplace::TableKind kind{1,       kByteColumns, 0,       ByteRows, EveryColumn, ByteCell,
                                               NoWrite, nullptr,      nullptr, 0,        2,           false};
    return kind;
}

const PdFindReplace::TableKind& BitKind()
{
    static const PdFindReplace::TableKind kind{1,       kBitColumns, 0,       BitRows, EveryColumn, BitCell,
                                               NoWrite, nullptr,     nullptr, 0,       2,           false};
    return kind;
}

const PdFindReplace::TableKind& EdgeKind()
{
    static const PdFindReplace::TableKind kind{1,       kEdgeColumns, 0,       EdgeRows, EveryColumn, EdgeCell,
                                               NoWrite, nullptr,      nullptr, 0,        2,           false};
    return kind;
}

const PdFindReplace::TableKind& ChartKind()
{
    // The list ends at writableType, so wrapMode stays 0 and clampRow stays true: with spanTabs
    // the walk really moves from chart to chart. A writableType of 0 still leaves out an id of
    // type 0, which ReplaceInTable refuses.
    static const PdFindReplace::TableKind kind{1,
                                               4,
                                               4000,
                                               ChartRows,
                                               EveryColumn,
                                               ChartCell,
                                               ChartWrite,
                                               &PdFindReplace::IncrementChtTab,
                                               &PdFindReplace::DecrementChtTab,
                                               0};
    return kind;
}

const PdFindReplace::TableKind& SymbolKind()
{
    // The last value is writableType: ReplaceInTable accepts ids of type 3000 only. A hit in a
    // table of another type can still be found, and a replacement there returns SC_FIND_READ_ONLY.
    static const PdFindReplace::TableKind kind{3,
                                               6,
                                               3000,
                                               SymbolRows,
                                               SymbolColumn,
                                               SymbolCell,
                                               SymbolWrite,
                                               &PdFindReplace::IncrementSymTab,
                                               &PdFindReplace::DecrementSymTab,
                                               3000};
    return kind;
}

// The next (or previous) searched column of the kind, within the row; false past the end.
bool StepColumn(const PdFindReplace::TableKind& kind, WORD& column, bool backward)
{
    // Counting in int lets a backward step go below 0 without wrapping round to 65535. column
    // changes only on success. Example: in a symbol table with column 5 switched off, a forward
    // step from 4 goes to 6, and one from 6 returns false.
    int c = column;
    while (true)
    {
        c += backward ? -1 : 1;
        if (c < kind.firstColumn || c > kind.lastColumn)
            return false;
        if (kind.searched(static_cast<WORD>(c)))
        {
            column = static_cast<WORD>(c);
            return true;
        }
    }
}

WORD EdgeColumn(const PdFindReplace::TableKind& kind, bool last)
{
    WORD column = last ? kind.lastColumn : kind.firstColumn;
    // There is no bound here: each kind must have at least one searched column, or the loop would
    // not end.
    while (!kind.searched(column))
        column = static_cast<WORD>(last ? column - 1 : column + 1);
    return column;
}

} // namespace

PdFindReplace::PdFindReplace()
{
    tableOptions.Reset();
    // The same placeholder id stands for "no table" in each start and resume point until
    // SetFindOptions fills them.
    const Pd_ID none(0, 0, 1, GUID_NULL);
    for (TablePoint* pPoint :
         {&symStart, &chtStart, &varStart, &xrefStart, &symResume, &chtResume, &varResume, &xrefResume})
        pPoint->id = none;
    dbStartBlock = none;
    dbBlock = none;
    textOptions.Reset();
    gridLocation = GRID_FIND_LOCATION();
    lastPouPass = 0;
}

PdFindReplace::~PdFindReplace() = default;

// ---- matchers ----

bool PdFindReplace::IsCharDelimiter(char ch)
{
    // '#' counts as part of a word here on either side, unlike in ValidStringDelimiters, which
    // accepts it behind a word.
    return !(IsWordChar(ch) || ch == '#');
}

bool PdFindReplace::ValidStringDelimiters(int before, int after)
{
    // The neighbours come in as int so that two values can have their own meaning: 0 is the edge
    // of the text and is accepted, -1 refuses the match whatever the other side is.
    if (before == -1 || after == -1)
        return false;
    const auto signedChar = [](int ch) { return static_cast<int>(static_cast<signed char>(ch)); };
    // The signed cast turns bytes from 0x80 up into negative numbers, so they pass the "<= 32"
    // test together with spaces and control characters. The two sides differ in '#': in front of
    // the word it blocks the match, behind it does not.
    const bool beforeOk =
        before == 0 || signedChar(before) <= 32 || !(IsWordChar(static_cast<char>(before)) || before == '#');
    const bool afterOk = after == 0 || signedChar(after) <= 32 || !IsWordChar(static_cast<char>(after));
    return beforeOk && afterOk;
}

bool PdFindReplace::IsWholeWordAt(const std::string& hay, size_t idx, size_t n, bool backward)
{
    const auto at = [&](size_t i) -> int
    { return i < hay.size() ? static_cast<int>(static_cast<signed char>(hay[i])) : 0; };
    int before = idx == 0 ? 0 : at(idx - 1);
    int after = at(idx + n);
    // For a backward search hay is the reversed text, so the character at idx - 1 stands behind
    // the word in the real text. The swap is needed because the rule for '#' is not the same on
    // both sides.
    if (backward)
        std::swap(before, after);
    return ValidStringDelimiters(before, after);
}

// The result is in pos, counted from the start of the whole text, or -1 for no match; the return
// value is 0 in either case, so callers must test pos.
long PdFindReplace::FindString(const FIND_REPLACE_OPTIONS& options, const CString& text, int& pos)
{
    pos = -1;
    const std::string& whole = text.Str();
    std::string needle = options.findText.Str();
    const size_t start = options.startPos;
    // A start behind the end must be turned away here, because substr would throw and the reverse
    // iterator arithmetic below would leave the string.
    if (whole.empty() || needle.empty() || start > whole.size() || needle.size() > whole.size())
        return 0;
    const bool backward = options.direction == 0;
    std::string hay;
    size_t base = 0;
    if (backward)
    {
        // startPos is the exclusive right end of a backward search: only the characters in front
        // of it are taken, reversed, so a plain find meets the rightmost match first. A start of 0
        // leaves nothing to search.
        hay.assign(whole.rbegin() + static_cast<std::ptrdiff_t>(whole.size() - start), whole.rend());
        std::reverse(needle.begin(), needle.end());
    }
    else
    {
        hay = whole.substr(start);
        base = start;
    }
    if (options.matchCase == 0)
    {
        hay = Lower(hay);
        needle = Lower(needle);
    }
    while (true)
    {
        const size_t idx = hay.find(needle);
        if (idx == std::string::npos)
            return 0;
        bool accepted = true;
        if (options.wholeWord == 1)
        {
            const char before = idx == 0 ? ' ' : hay[idx - 1];
            if (!IsCharDelimiter(before))
                accepted = false;
            else if (idx + needle.size() < hay.size() && !IsCharDelimiter(hay[idx + needle.size()]))
                accepted = false;
        }
        if (accepted)
        {
            // Turns an index in the reversed text back into a real one. Example: "abcabc" from 6
            // for "bc" gives hay "cbacba", needle "cb" and idx 0, so pos is 6 - 2 - 0 = 4.
            pos = backward ? static_cast<int>(hay.size() - needle.size() - idx) : static_cast<int>(base + idx);
            return 0;
        }
        if (backward)
        {
            // The part behind the candidate in the reversed text lies in front of it in the
            // text: cut the reversed text and keep the position arithmetic relative to it.
            hay.erase(0, idx + 1);
        }
        else
        {
            hay.erase(0, idx + 1);
            // base keeps the number of characters already cut from the front. Example: with base 2
            // and a refused candidate at idx 3 (position 5), base becomes 6, and a hit at idx 0 of
            // the rest is position 6.
            base += idx + 1;
        }
    }
}

// Replaces one match and moves options.startPos past it, so repeated calls with the same options
// work through the text. Without a match it returns 0 with replaced 0, and text and startPos stay
// as they are.
long PdFindReplace::ReplaceString(FIND_REPLACE_OPTIONS& options, CString& text, int& pos, int& replaced)
{
    replaced = 0;
    if (options.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    FindString(options, text, pos);
    if (pos < 0)
        return 0;
    replaced = 1;
    const std::string& whole = text.Str();
    const std::string next = whole.substr(0, static_cast<size_t>(pos)) + options.replaceText.Str() +
                             whole.substr(static_cast<size_t>(pos) + options.findText.Str().size());
    text = CString(next.c_str());
    const int replacement = options.replaceText.GetLength();
    // Going on behind the inserted text keeps it from being searched again. Example: "a" to "aa"
    // in "aba" gives "aaba" with startPos 2, then "aabaa" with startPos 5, and then no match.
    // Backward, the next search ends at pos, in front of the insertion.
    options.startPos = static_cast<WORD>(options.direction == 0 ? pos : pos + replacement);
    return 0;
}

long PdFindReplace::ReplaceAllString(const FIND_REPLACE_OPTIONS& given, CString& text, int& count)
{
    // ReplaceString moves startPos, so the loop works on a copy and the caller's options stay
    // unchanged. Only the part of the text that the given startPos and direction cover is
    // replaced.
    FIND_REPLACE_OPTIONS options = given;
    count = 0;
    while (true)
    {
        int pos = -1;
        int replaced = 0;
        const long status = ReplaceString(options, text, pos, replaced);
        if (status != 0)
            return status;
        if (replaced == 0)
            return 0;
        ++count;
    }
}

CString PdFindReplace::CreateOperand(const CHT_ELEMENT& element)
{
    if (element.operandText.IsEmpty())
        return element.addressText;
    // The search sees the joined text: operand "Motor" and address "M1.0" become "Motor:M1.0", so
    // either half can match. With the setting off, the address is searched only when there is no
    // operand text.
    if (SrvSettings::SymbolsWithAddresses() == 1 && !element.addressText.IsEmpty())
        return CString((element.operandText.Str() + ":" + element.addressText.Str()).c_str());
    return element.operandText;
}

CString PdFindReplace::CreateOperand(const VIEW_XR_REFERENCE& element)
{
    if (element.m_strElement.IsEmpty())
        return element.m_strAddress;
    if (SrvSettings::SymbolsWithAddresses() == 1 && !element.m_strAddress.IsEmpty())
        return CString((element.m_strElement.Str() + ":" + element.m_strAddress.Str()).c_str());
    return element.m_strElement;
}

CString PdFindReplace::CreateOperand(const OPERAND_ELEMENT& element)
{
    const DWORD flags = element.flags.m_dwFlags;
    // The order of the tests is the order of preference: the symbol goes before the address and
    // the address before the value. Bit 0x200 also picks which of the two is joined to the symbol.
    // With none of these bits set the operand is empty.
    if ((flags & 0x800u) != 0 || (flags & 0x1u) != 0)
    {
        if (SrvSettings::SymbolsWithAddresses() == 1 && (!element.address.IsEmpty() || !element.value.IsEmpty()))
        {
            const CString& second = (flags & 0x200u) != 0 ? element.address : element.value;
            return CString((element.symbol.Str() + ":" + second.Str()).c_str());
        }
        return element.symbol;
    }
    if ((flags & 0x200u) != 0)
        return element.address;
    if ((flags & 0x400u) != 0)
        return element.value;
    return CString();
}

// ---- tab steps ----

namespace
{

template <class CountFn, class OffsetFn, class IdFn>
long StepTab(Pd_ID& id, int& wrapped, bool next, Pd_IDType type, CountFn count, OffsetFn offsetOf, IdFn idAt)
{
    // Moves id to its neighbour in a ring of tables. With 3 tables, next from offset 2 gives 0 and
    // previous from 0 gives 2, both with wrapped 1; a single table leads back to itself, also with
    // wrapped 1. The three functions passed in must number the tables in the same order, since the
    // offset from one is used by another.
    wrapped = 0;
    WORD tables = 0;
    long status = count(type, tables);
    if (status < 0)
        return status;
    if (tables == 0)
        return SC_FIND_NOTHING_MORE;
    WORD offset = 0;
    status = offsetOf(id, offset, type);
    if (status < 0)
        return status;
    if (next)
    {
        offset = static_cast<WORD>(offset + 1);
        if (offset >= tables)
        {
            offset = 0;
            wrapped = 1;
        }
    }
    else if (offset == 0)
    {
        offset = static_cast<WORD>(tables - 1);
        wrapped = 1;
    }
    else
        --offset;
    // id is overwritten only here, after its old value has been used to find the offset.
    return idAt(type, offset, id);
}

long ChtCount(Pd_IDType type, WORD& count)
{
    return g_Retrieve.SRV_CHT_GetCount(type, count);
}
long ChtOffset(const Pd_ID& id, WORD& offset, Pd_IDType type)
{
    return g_Retrieve.SRV_CHT_GetOffset(id, offset, type);
}
long ChtId(Pd_IDType type, WORD offset, Pd_ID& id)
{
    return g_Retrieve.SRV_CHT_GetId(type, offset, id);
}
long SymCount(Pd_IDType type, WORD& count)
{
    return g_Retrieve.SRV_SYM_GetCount(type, count);
}
// The table's place among all symbol tables, found by walking them in their order.
long SymOffset(const Pd_ID& id, WORD& offset, Pd_IDType type)
{
    WORD count = 0;
    long status = g_Retrieve.SRV_SYM_GetCount(type, count);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID each;
        status = g_Retrieve.SRV_SYM_GetId(type, i, each);
        if (status < 0)
            return status;
        // Type and offset alone identify a table, the same two fields that FindInTable compares
        // with its starting point. Each step costs one id call for every table up to the match.
        if (each.type == id.type && each.offset == id.offset)
        {
            offset = i;
            return 0;
        }
    }
    return SC_FIND_NOTHING_MORE;
}
long SymId(Pd_IDType type, WORD offset, Pd_ID& id)
{
    return g_Retrieve.SRV_SYM_GetId(type, offset, id);
}

} // namespace

long PdFindReplace::IncrementChtTab(Pd_ID& id, int& wrapped)
{
    return StepTab(id, wrapped, true, 4002, ChtCount, ChtOffset, ChtId);
}

long PdFindReplace::DecrementChtTab(Pd_ID& id, int& wrapped)
{
    return StepTab(id, wrapped, false, 4002, ChtCount, ChtOffset, ChtId);
}

long PdFindReplace::IncrementSymTab(Pd_ID& id, int& wrapped)
{
    return StepTab(id, wrapped, true, 3003, SymCount, SymOffset, SymId);
}

long PdFindReplace::DecrementSymTab(Pd_ID& id, int& wrapped)
{
    return StepTab(id, wrapped, false, 3003, SymCount, SymOffset, SymId);
}

// ---- the table walk ----

long PdFindReplace::SetTableOptions(const TableKind& kind, TableState state, const FIND_REPLACE_OPTIONS& options,
                                    Pd_ID& id, WORD& row, WORD& column)
{
    // Checked before anything is stored, so a bad range leaves the earlier options and starting
    // point in force. Equal bounds are a valid range of one row.
    if (options.range == 1 && options.rangeBegin > options.rangeEnd)
        return SC_FIND_BAD_RANGE;
    // The options, rangeRestart and replaceCount are shared by all kinds of table, so setting up a
    // search in one kind replaces the setup of another.
    tableOptions = options;
    // Raised before the start is saved, because an unranged walk ends when it meets the start
    // again, and it never visits a column below the first.
    if (column < kind.firstColumn)
        column = kind.firstColumn;
    state.start.id = id;
    state.start.row = row;
    state.start.column = column;
    rangeRestart = 0;
    replaceCount = 0;
    state.resumePending = 0;
    if (options.range == 1)
    {
        const bool backward = options.direction == 0;
        row = backward ? options.rangeEnd : options.rangeBegin;
        column = EdgeColumn(kind, backward);
        // The caller's position has just been moved to the edge of the range, and that cell is
        // untested. The flag makes the first FindInTable test it even when the caller asks to skip
        // the current cell.
        rangeRestart = 1;
    }
    return 0;
}

// Returns 0 with id, row and column on the next cell that holds the text; the position inside the
// cell is not reported. With skip non-zero the given cell is left out, which lets a caller go on
// from the last hit. A "wrapped" result is a question: calling again goes on from the saved place,
// not calling again drops the search.
long PdFindReplace::FindInTable(const TableKind& kind, TableState state, Pd_ID& id, WORD& row, WORD& column, int skip)
{
    if (tableOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    // The previous call stopped on a wrap question after stepping but before testing the new cell.
    // The saved place therefore replaces whatever the caller passed in, and skip is cleared so
    // that this cell is tested.
    if (state.resumePending != 0)
    {
        state.resumePending = 0;
        id = state.resume.id;
        row = state.resume.row;
        column = state.resume.column;
        skip = 0;
    }
    if (rangeRestart != 0)
    {
        rangeRestart = 0;
        skip = 0;
    }
    // A position on a column that is switched off goes to the first searched one, in either
    // direction: with IecMode() off, column 5 of a symbol table becomes column 3.
    if (!kind.searched(column))
        column = EdgeColumn(kind, false);
    const bool backward = tableOptions.direction == 0;
    const bool span = tableOptions.spanTabs != 0;
    const bool ranged = tableOptions.range == 1;
    // Every cell of every table is passed at most twice before the walk meets its start.
    for (int guard = 0; guard < 4 * 65536 * 8; ++guard)
    {
        // Counted anew on each pass, since the step below can change the table. An empty table
        // ends the search here, before rows - 1 could wrap round.
        WORD rows = 0;
        long status = kind.rows(id, rows);
        if (status < 0)
            return status;
        if (rows == 0)
            return SC_FIND_NOTHING_MORE;
        if (kind.clampRow && row >= rows)
            row = static_cast<WORD>(rows - 1);
        if (skip == 0)
        {
            CString text;
            status = kind.cellText(id, row, column, text);
            if (status < 0)
                return status;
            // A copy, so that the start for this cell does not stay in tableOptions. A backward
            // search has to begin at the end of the text, because startPos is its right end.
            FIND_REPLACE_OPTIONS options = tableOptions;
            options.startPos = static_cast<WORD>(backward ? text.GetLength() : 0);
            int pos = -1;
            FindString(options, text, pos);
            if (pos >= 0)
                return 0;
        }
        // Step to the next cell.
        long result = 0;
        bool wrapped = false;
        if (!StepColumn(kind, column, backward))
        {
            // Going past the last column leads to the first column of the next row, and the
            // reverse when going backward. In a chart, forward from row 1, column 4 goes to row 2,
            // column 1. The test for row 0 comes before row - 1 is worked out.
            column = EdgeColumn(kind, backward);
            if (backward ? row == 0 : row + 1 >= rows)
            {
                wrapped = true;
                if (kind.wrapMode == 1 && span)
                {
                    // The walk stays in its table; the question names the tabs.
                    if (backward || tableOptions.direction == 1)
                        result = backward ? SC_FIND_WRAPPED_TABS_UP : SC_FIND_WRAPPED_TABS_DOWN;
                }
                else if (kind.wrapMode == 0 && span)
                {
                    // A plain move to the neighbouring table is silent; only going round from the
                    // last table to the first, or the reverse, raises the question. The rows are
                    // counted again because a backward walk must land on the last row of the new
                    // table, not of the old one.
                    int tabWrapped = 0;
                    status = (this->*(backward ? kind.prevTab : kind.nextTab))(id, tabWrapped);
                    if (status < 0)
                        return status;
                    status = kind.rows(id, rows);
                    if (status < 0)
                        return status;
                    if (tabWrapped != 0 && (backward || tableOptions.direction == 1))
                        result = backward ? SC_FIND_WRAPPED_TABS_UP : SC_FIND_WRAPPED_TABS_DOWN;
                }
                else if (backward || tableOptions.direction == 1)
                    result = backward ? SC_FIND_WRAPPED_UP : SC_FIND_WRAPPED_DOWN;
                row = backward ? static_cast<WORD>(rows == 0 ? 0 : rows - 1) : 0;
            }
            else
                row = static_cast<WORD>(backward ? row - 1 : row + 1);
        }
        if (result != 0)
        {
            // Saved after the step, so the place is the first cell behind the wrap. The end tests
            // below clear the flag again, because a finished search has nothing to resume.
            state.resumePending = 1;
            state.resume.id = id;
            state.resume.row = row;
            state.resume.column = column;
        }
        if (!ranged)
        {
            // The start cell ends the walk without being tested again. This comes before the wrap
            // result is returned, so a walk that wraps right onto its start reports the end
            // instead of asking.
            if (row == state.start.row && column == state.start.column && id.type == state.start.id.type &&
                id.offset == state.start.id.offset)
            {
                state.resumePending = 0;
                return SC_FIND_NOTHING_MORE;
            }
        }
        else if (wrapped || row < tableOptions.rangeBegin || row > tableOptions.rangeEnd)
        {
            state.resumePending = 0;
            return SC_FIND_NOTHING_MORE;
        }
        skip = 0;
        if (result != 0)
            return result;
    }
    return SC_FIND_NOTHING_MORE;
}

// Works on the given cell without searching for another one, and replaces each match in it that
// ReplaceAllString finds. The text is read afresh, so a cell that no longer matches gives
// SC_FIND_NOTHING_MORE and is not written.
long PdFindReplace::ReplaceInTable(const TableKind& kind, const Pd_ID& id, WORD row, WORD column)
{
    if (id.type == 0 || (kind.writableType != 0 && id.type != kind.writableType))
        return SC_FIND_READ_ONLY;
    if (tableOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    CString text;
    long status = kind.cellText(id, row, column, text);
    if (status < 0)
        return status;
    FIND_REPLACE_OPTIONS options = tableOptions;
    options.startPos = static_cast<WORD>(options.direction == 0 ? text.GetLength() : 0);
    int count = 0;
    status = ReplaceAllString(options, text, count);
    if (status != 0)
        return status;
    if (count == 0)
        return SC_FIND_NOTHING_MORE;
    status = kind.write(id, row, column, text);
    // Counted only after the write succeeded, and by matches, not cells: three matches in a
    // refused cell add nothing.
    if (status == 0)
        replaceCount += count;
    return status;
}

// Runs from the start saved by SetTableOptions, so that must come first. It never returns 0: a
// complete run ends with SC_FIND_NOTHING_MORE, and a wrap question or an error also ends it. count
// is set in each case. A call after a wrap question goes on from the saved place and counts from 0
// again.
long PdFindReplace::ReplaceAllInTable(const TableKind& kind, TableState state, unsigned short& count)
{
    count = 0;
    if (tableOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    Pd_ID id = state.start.id;
    WORD row = state.start.row;
    WORD column = state.start.column;
    if (tableOptions.range == 1)
    {
        const bool backward = tableOptions.direction == 0;
        row = backward ? tableOptions.rangeEnd : tableOptions.rangeBegin;
        column = EdgeColumn(kind, backward);
    }
    replaceCount = 0;
    long result = 0;
    // The first pass tests the start cell itself. Later passes skip the cell just handled,
    // otherwise replacing "a" by "aa", or meeting a cell that cannot be written, would find the
    // same cell for ever.
    for (int skip = 0;; skip = 1)
    {
        result = FindInTable(kind, state, id, row, column, skip);
        if (result != 0)
            break;
        result = ReplaceInTable(kind, id, row, column);
        // Cells that cannot be written are passed over. Any other refusal, such as a name that is
        // too long, stops the run with the cells before it already changed.
        if (result != 0 && result != SC_FIND_READ_ONLY && result != SC_FIND_COLUMN_FIXED)
            break;
    }
    count = static_cast<unsigned short>(replaceCount);
    return result;
}

// ---- the kinds ----

long PdFindReplace::SetFindOptions(FIND_REPLACE_OPTIONS options, CHT_FIND_LOCATION& location)
{
    return SetTableOptions(ChartKind(), ChtState(), options, location.id, location.row, location.column);
}

long PdFindReplace::SetFindOptions(FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location)
{
    return SetTableOptions(SymbolKind(), SymState(), options, location.id, location.row, location.column);
}

long PdFindReplace::Find(CHT_FIND_LOCATION& location, int skip)
{
    WORD charts = 0;
    // Only the status matters here; the number of charts is not used. A failure returns before the
    // walk starts, so a pending resume point is kept.
    const long status = g_Retrieve.SRV_CHT_GetCount(4000, charts);
    if (status < 0)
        return status;
    return FindInTable(ChartKind(), ChtState(), location.id, location.row, location.column, skip);
}

long PdFindReplace::Find(SYM_FIND_LOCATION& location, int skip)
{
    WORD tables = 0;
    const long status = g_Retrieve.SRV_SYM_GetCount(3000, tables);
    if (status < 0)
        return status;
    return FindInTable(SymbolKind(), SymState(), location.id, location.row, location.column, skip);
}

long PdFindReplace::Replace(CHT_FIND_LOCATION& location, int)
{
    return ReplaceInTable(ChartKind(), location.id, location.row, location.column);
}

long PdFindReplace::Replace(SYM_FIND_LOCATION& location, int)
{
    return ReplaceInTable(SymbolKind(), location.id, location.row, location.column);
}

long PdFindReplace::ReplaceAllCHT(unsigned short& count)
{
    return ReplaceAllInTable(ChartKind(), ChtState(), count);
}

long PdFindReplace::ReplaceAllSYM(unsigned short& count)
{
    return ReplaceAllInTable(SymbolKind(), SymState(), count);
}

// ---- local variables ----

long PdFindReplace::SetFindOptions(FIND_REPLACE_OPTIONS options, VAR_FIND_LOCATION& location)
{
    const long status = SetTableOptions(VarKind(), VarState(), options, location.id, location.row, location.column);
    if (status == 0)
        tableOptions.needsFind = 1;
    return status;
}

long PdFindReplace::Find(VAR_FIND_LOCATION& location, int skip)
{
    tableOptions.needsFind = 0;
    return FindInTable(VarKind(), VarState(), location.id, location.row, location.column, skip);
}

long PdFindReplace::Replace(VAR_FIND_LOCATION& location, int)
{
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    long status = g_Retrieve.SRV_POU_GetDisplayProtection(location.id, style);
    if (status < 0)
        return status;
    // Tested before needsFind is looked at, so a refused call leaves the flag set and the location
    // unmoved.
    if (style == DISPLAY_READ_WRITE_PROTECTED)
        return SC_FIND_READ_ONLY;
    if (tableOptions.needsFind == 1)
    {
        tableOptions.needsFind = 0;
        // When Replace is the first call after SetFindOptions, the location is just a starting
        // point. The search moves it to a hit first, testing the given cell too, and the
        // replacement is done only if the search returns 0.
        status = Find(location, 0);
        if (status != 0)
            return status;
    }
    return ReplaceInTable(VarKind(), location.id, location.row, location.column);
}

long PdFindReplace::ReplaceAllVAR(unsigned short& count)
{
    count = 0;
    if (tableOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    // The start saved by SetFindOptions decides which block is checked. Spanning does not matter,
    // because this kind never leaves its table.
    const long status = g_Retrieve.SRV_POU_GetDisplayProtection(varStart.id, style);
    if (status < 0)
        return status;
    if (style == DISPLAY_READ_WRITE_PROTECTED)
        return SC_FIND_READ_ONLY;
    tableOptions.needsFind = 0;
    return ReplaceAllInTable(VarKind(), VarState(), count);
}

// ---- the cross-reference views ----

long PdFindReplace::SetFindOptions(FIND_REPLACE_OPTIONS options, XREF_FIND_LOCATION& location)
{
    Pd_ID none(0, 0, 1, GUID_NULL);
    // These views have no table id, so a constant one is used; meeting the start again then
    // depends on row and column alone. The reference list and the three usage views share this one
    // start and resume point.
    return SetTableOptions(XrefKind(), XrefState(), options, none, location.m_wRow, location.m_wColumn);
}

long PdFindReplace::FindInXref(const TableKind& kind, XREF_FIND_LOCATION& location, int skip)
{
    BOOL current = FALSE;
    // A failed query counts the same as a list that is not current: the search ends with
    // SC_FIND_NOTHING_MORE and the location does not move.
    if (g_Retrieve.SRV_XREF_IsXrefCurrent(&current) < 0 || current == FALSE)
        return SC_FIND_NOTHING_MORE;
    Pd_ID none(0, 0, 1, GUID_NULL);
    return FindInTable(kind, XrefState(), none, location.m_wRow, location.m_wColumn, skip);
}

long PdFindReplace::FindXREF(XREF_FIND_LOCATION& location, int skip)
{
    return FindInXref(XrefKind(), location, skip);
}

long PdFindReplace::FindBYTE(XREF_FIND_LOCATION& location, int skip)
{
    return FindInXref(ByteKind(), location, skip);
}

long PdFindReplace::FindBIT(XREF_FIND_LOCATION& location, int skip)
{
    return FindInXref(BitKind(), location, skip);
}

long PdFindReplace::FindEdge(XREF_FIND_LOCATION& location, int skip)
{
    return FindInXref(EdgeKind(), location, skip);
}

// ---- lines that the text services lay out again ----

void FindLineText::StripLineEnd(CString& text)
{
    std::string line = text.Str();
    // Removes the whole run of line ends, so "x\r\n\r\n" becomes "x"; spaces in front of the run
    // stay.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    text = CString(line.c_str());
}

LONG FindLineText::MapColumn(const CString& written, LONG column, const CString& stored)
{
    // Laying a line out changes only its spaces: the place behind the same number of other
    // characters is the same place.
    const std::string& from = written.Str();
    const std::string& to = stored.Str();
    // Example: in "A  = 1" column 4 is behind two marks, 'A' and '='; in "A = 1" the second mark
    // ends at 3, so 3 is returned. A column with only spaces in front of it gives 0, and one
    // behind the end counts the whole line.
    LONG marks = 0;
    for (LONG i = 0; i < column && i < static_cast<LONG>(from.size()); ++i)
        marks += (from[static_cast<size_t>(i)] != ' ' && from[static_cast<size_t>(i)] != '\t') ? 1 : 0;
    LONG at = 0;
    // The loop stops right behind the last counted mark, in front of any spaces that follow. If
    // the stored line has fewer marks, the result is its length.
    while (marks > 0 && at < static_cast<LONG>(to.size()))
    {
        const char ch = to[static_cast<size_t>(at)];
        if (ch != ' ' && ch != '\t')
            --marks;
        ++at;
    }
    return at;
}
