// A symbol-table model for the editor's tests: rows per table, the model's refusals (a name
// used twice, an address that is not one), rectangles on a clipboard of its own, undo by
// snapshots, and the sorts by name and address.
#pragma once

#include <TableEditors/symbols/PdSymbolAccess.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

// Keeps symbol tables in memory and answers the editor's model calls from them with status codes,
// 0 meaning success. Constructing it makes it the program's symbol access, so the code under test
// reaches it without being handed a pointer. Most edits check their input, save a snapshot of the
// whole table and then change it, so a refusal leaves both rows and undo list as they were. Copy,
// cut and paste share one clipboard block, and undo puts back the latest snapshot. Row numbers are
// zero-based.
class FakeSymbolModel final : public PdSymbolAccess
{
public:
    // Returned when a row of any table, not just the one being edited, already has the name.
    static constexpr LONG kDuplicateName = static_cast<LONG>(0xA000096B);
    static constexpr LONG kBadName = static_cast<LONG>(0xA0000967);
    static constexpr LONG kBadAddress = static_cast<LONG>(0xA0000968);

    // The destructor sets the access back to null whichever object is registered, so two of these
    // must not overlap in a test.
    FakeSymbolModel() { PdSetSymbolAccess(this); }
    ~FakeSymbolModel() override { PdSetSymbolAccess(nullptr); }

    std::map<WORD, std::vector<SYM_ELEMENT>> tables;
    std::vector<std::vector<SYM_ELEMENT>> clip;
    std::vector<std::pair<WORD, std::vector<SYM_ELEMENT>>> undo;
    // Counts refused reads too, because GetRow raises it before the range check.
    int getRowCalls = 0;

    // Asking for an unknown table creates it, so it reads as a table with no rows and not as an
    // error.
    std::vector<SYM_ELEMENT>& Rows(const Pd_ID& id) { return tables[id.offset]; }
    // Goes around the name and address checks and the undo list, so a test can set up duplicate
    // names or invalid addresses.
    void Add(WORD table, const char* name, const char* address, const char* comment = "")
    {
        SYM_ELEMENT e;
        e.strName = name;
        e.strAddress = address;
        e.strComment = comment;
        tables[table].push_back(e);
    }
    static bool ValidAddress(const CString& text)
    {
        // An area letter pair and a number (I0.0, QB3, VW100, M1.7).
        const std::string s = text.GetString();
        // A blank address is valid, which lets a cell be cleared and a symbol exist without an
        // address.
        if (s.empty())
            return true;
        std::size_t i = 0;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
            ++i;
        // One to three letters must come first and something must follow: "VW100" stops at i = 2
        // and passes, while "100" (i = 0), "VW" (i at the end) and "ABCD1" (i = 4) fail.
        if (i == 0 || i > 3 || i == s.size())
            return false;
        for (; i < s.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(s[i])) && s[i] != '.')
                return false;
        return true;
    }
    // Copies the whole table, so it has to run before the change and after the checks that can
    // refuse it.
    void Record(const Pd_ID& id) { undo.emplace_back(id.offset, Rows(id)); }

    LONG GetNumberRows(const Pd_ID& table, WORD& count) override
    {
        count = static_cast<WORD>(Rows(table).size());
        return 0;
    }
    LONG GetRow(const Pd_ID& table, WORD row, SYM_ELEMENT& element) override
    {
        ++getRowCalls;
        auto& rows = Rows(table);
        if (row >= rows.size())
            return static_cast<LONG>(0xA0000A28);
        element = rows[row];
        return 0;
    }
    LONG SetRow(const Pd_ID& table, WORD row, const SYM_ELEMENT& element) override
    {
        auto& rows = Rows(table);
        if (row >= rows.size())
            return static_cast<LONG>(0xA0000A28);
        Record(table);
        rows[row] = element;
        return 0;
    }
    LONG SetName(const Pd_ID& table, WORD row, const CString& text) override
    {
        auto& rows = Rows(table);
        if (row >= rows.size())
            return static_cast<LONG>(0xA0000A28);
        // The row being edited is left out of the search, so giving it the name it already has
        // succeeds. Empty names may repeat.
        for (auto& [t, list] : tables)
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!text.IsEmpty() && list[i].strName == text && !(t == table.offset && i == row))
                    return kDuplicateName;
        if (!text.IsEmpty() && std::isdigit(static_cast<unsigned char>(text[0])))
            return kBadName;
        Record(table);
        rows[row].strName = text;
        return 0;
    }
    LONG SetValue(const Pd_ID& table, WORD row, const CString& text) override
    {
        auto& rows = Rows(table);
        if (row >= rows.size())
            return static_cast<LONG>(0xA0000A28);
        if (!ValidAddress(text))
            return kBadAddress;
        Record(table);
        rows[row].strAddress = text;
        return 0;
    }
    // As the model reads a data type: a text that names none is 0xA0000A2B, nothing stored.
    LONG SetDataType(const Pd_ID& table, WORD row, const CString& text) override
    {
        bool known = false;
        // Case is ignored in the comparison, but the text is stored as typed: "int" is accepted
        // and stays "int". An empty text names no type and is refused.
        for (const char* type : {"BOOL", "BYTE", "WORD", "INT", "DWORD", "DINT", "REAL"})
            known = known || text.CompareNoCase(type) == 0;
        if (!known)
            return static_cast<LONG>(0xA0000A2B);
        Record(table);
        Rows(table).at(row).strDataType = text;
        return 0;
    }
    LONG SetComment(const Pd_ID& table, WORD row, const CString& text) override
    {
        Record(table);
        Rows(table).at(row).strComment = text;
        return 0;
    }
    LONG GetTypesForRow(const Pd_ID&, WORD, CString& types) override
    {
        types = "BOOL\nWORD\nINT";
        return 0;
    }
    LONG InsertRow(const Pd_ID& table, WORD row, WORD count) override
    {
        auto& rows = Rows(table);
        Record(table);
        // A row past the end is pulled back to the end: inserting at row 9 of a three-row table
        // appends.
        rows.insert(rows.begin() + std::min<std::size_t>(row, rows.size()), count, SYM_ELEMENT());
        return 0;
    }
    LONG DeleteRow(const Pd_ID& table, WORD row, WORD count) override
    {
        auto& rows = Rows(table);
        if (row >= rows.size())
            return static_cast<LONG>(0xA0000A28);
        Record(table);
        // The count is cut at the table's end: with five rows, row 3 and count 9, rows 3 and 4 go.
        rows.erase(rows.begin() + row, rows.begin() + std::min<std::size_t>(rows.size(), row + count));
        return 0;
    }
    static void ClearCells(SYM_ELEMENT& e, LONG first, LONG last)
    {
        // Columns 3 to 6 are name, address, data type and comment; other column numbers in the
        // range are passed over. The row itself stays, only its texts go.
        for (LONG c = first; c <= last; ++c)
        {
            if (c == 3)
                e.strName.Empty();
            if (c == 4)
                e.strAddress.Empty();
            if (c == 5)
                e.strDataType.Empty();
            if (c == 6)
                e.strComment.Empty();
        }
    }
    LONG DeleteRect(const Pd_ID& table, PdSymRect& rect) override
    {
        auto& rows = Rows(table);
        Record(table);
        for (WORD r = rect.startRow; r <= rect.endRow && r < rows.size(); ++r)
            ClearCells(rows[r], rect.startColumn, rect.endColumn);
        return 0;
    }
    LONG CopyRect(const Pd_ID& table, PdSymRect& rect) override
    {
        auto& rows = Rows(table);
        // Whole rows are kept whatever columns the rectangle names, and the previous clipboard
        // content is dropped.
        clip.clear();
        std::vector<SYM_ELEMENT> block;
        for (WORD r = rect.startRow; r <= rect.endRow && r < rows.size(); ++r)
            block.push_back(rows[r]);
        clip.push_back(block);
        return 0;
    }
    LONG CutRect(const Pd_ID& table, PdSymRect& rect) override
    {
        // The copy must come first, since DeleteRect empties the cells it would read.
        CopyRect(table, rect);
        return DeleteRect(table, rect);
    }
    LONG PasteRect(const Pd_ID& table, PdSymRect& rect, WORD& count) override
    {
        count = 0;
        if (clip.empty())
            return static_cast<LONG>(0xA0000A2B);
        auto& rows = Rows(table);
        // Taken before the table can grow, so undoing a paste also removes the rows it added.
        Record(table);
        const auto& block = clip.front();
        for (std::size_t i = 0; i < block.size(); ++i)
        {
            const std::size_t r = rect.startRow + i;
            // Pasting two rows at row 4 of a five-row table overwrites row 4 and adds row 5; a
            // start beyond the end leaves empty rows between.
            if (r >= rows.size())
                rows.resize(r + 1);
            rows[r] = block[i];
        }
        count = static_cast<WORD>(block.size());
        return 0;
    }
    LONG IsPasteAvailable(int& available) override
    {
        available = clip.empty() ? 0 : 1;
        return 0;
    }
    LONG IsUndoAvailable(const Pd_ID&, int& available) override
    {
        available = undo.empty() ? 0 : 1;
        return 0;
    }
    LONG Undo(const Pd_ID& table, PdSymRect& changed, LONG& option) override
    {
        if (undo.empty())
            return static_cast<LONG>(0xA0000A2B);
        // Copied out of the list, because pop_back destroys the entry. The snapshot returns to the
        // table it was taken from, given by its stored offset.
        auto [offset, rows] = undo.back();
        undo.pop_back();
        tables[offset] = rows;
        // Reports columns 3 to 6 and the restored rows as changed. An empty table gives last row
        // 0, as 0 - 1 would wrap to 65535 in a WORD.
        changed = {3, 0, 6, static_cast<WORD>(rows.empty() ? 0 : rows.size() - 1)};
        return 0;
    }
    LONG Sort(const Pd_ID& table, int order) override
    {
        auto& rows = Rows(table);
        Record(table);
        // Stable, so rows with equal keys keep their order.
        std::stable_sort(rows.begin(), rows.end(),
                         [order](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
                         {
                             // Orders 0 and 1 sort by name, 2 and 3 by address; the even ones
                             // ascend and the odd ones descend.
                             const CString& x = order <= 1 ? a.strName : a.strAddress;
                             const CString& y = order <= 1 ? b.strName : b.strAddress;
                             const int cmp = x.Compare(y);
                             return order % 2 == 0 ? cmp < 0 : cmp > 0;
                         });
        return 0;
    }
    LONG SetFindOptions(const void*, PdSymLocation&) override { return 0; }
    // Searching never hits: it gives the status FindSymbol returns for a miss.
    LONG Find(PdSymLocation& location) override { return static_cast<LONG>(0xA0000269); }
    LONG Replace(PdSymLocation&) override { return 0; }
    LONG ReplaceAll(WORD& count) override
    {
        count = 0;
        return 0;
    }
    LONG LoadSymbolTable(const Pd_ID&) override { return 0; }
    LONG SaveSymbolTable(const Pd_ID&) override { return 0; }
    LONG InsertSymbol(const Pd_ID& table, const SYM_ELEMENT& element) override
    {
        if (!ValidAddress(element.strAddress))
            return kBadAddress;
        for (auto& [t, list] : tables)
            for (const SYM_ELEMENT& e : list)
                if (e.strName == element.strName)
                    return kDuplicateName;
        auto& rows = Rows(table);
        // The new symbol becomes row 0 and moves the others down by one.
        rows.insert(rows.begin(), element);
        return 0;
    }
    LONG FindSymbol(const CString& key, Pd_ID& table, WORD& row) override
    {
        // Tables are searched in ascending number and rows from the top; the first row whose name
        // or address equals the key wins.
        for (auto& [t, list] : tables)
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].strName == key || list[i].strAddress == key)
                {
                    table = Pd_ID(3000, t, 1, GUID_NULL);
                    row = static_cast<WORD>(i);
                    return 0;
                }
        return static_cast<LONG>(0xA0000269);
    }
    LONG ValSym(DWORD, SYM_ELEMENT& element) override
    {
        // The empty test comes first so that the first character is read only when there is one.
        const bool bad = element.strName.IsEmpty() || std::isdigit(static_cast<unsigned char>(element.strName[0])) ||
                         !ValidAddress(element.strAddress);
        // The verdict is in the flag alone, set or cleared with the other bits kept; the status is
        // 0 either way.
        element.flags = bad ? (element.flags | PD_SYM_INVALID) : (element.flags & ~PD_SYM_INVALID);
        return 0;
    }
    LONG GetNamesFromType(DWORD mask, EXSymbolsVector& symbols) override
    {
        lastMask = mask;
        for (auto& [t, list] : tables)
            for (const SYM_ELEMENT& e : list)
                if (mask == 0xFFFFFFFF || typeMasks.empty() || (typeMasks[e.strDataType.GetString()] & mask))
                    symbols.Add(e);
        return 0;
    }
    LONG GetDataTypes(DWORD mask, std::vector<std::pair<CString, DWORD>>& types) override
    {
        types.clear();
        // One shared bit is enough: with the default list, mask 3 yields BOOL and mask 2 yields
        // nothing.
        for (const auto& t : dataTypes)
            if (t.second & mask)
                types.push_back(t);
        return 0;
    }
    std::vector<std::pair<CString, DWORD>> dataTypes{{"BOOL", 1}};
    std::map<std::string, DWORD> typeMasks;
    DWORD lastMask = 0;
};
