// PdFindReplace: Find, Replace and Replace All over the documents of the open project (status
// charts, symbol tables, local variable tables, the cross-reference views, data blocks and
// program units), with the options and the position kept between calls. The one instance is
// a member of g_Retrieve.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <Execgate/FindReplaceOptions.h>
#include <Stashcheck/PdChtVerbTypes.h>
#include <Stashcheck/PdServiceTypes.h>
#include <Execgate/PdSymVerbTypes.h>
#include <Stashcheck/PdTextTypes.h>
#include <afx/CObject.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <map>
#include <string>
#include <vector>

class PdCellElementMap;
class PdCellElement;
class PdNetwork;
class PdPou;

// Nothing (more) found: the normal end of a search.
inline constexpr LONG SC_FIND_NOTHING_MORE = ZelResult(0xA000026C);
inline constexpr LONG SC_FIND_WRAPPED_UP = ZelResult(0xA0000A2C);
inline constexpr LONG SC_FIND_WRAPPED_DOWN = ZelResult(0xA0000A2D);
inline constexpr LONG SC_FIND_WRAPPED_TABS_UP = ZelResult(0xA0000A2E);
inline constexpr LONG SC_FIND_WRAPPED_TABS_DOWN = ZelResult(0xA0000A2F);
// A column that a replace cannot write (skipped by Replace All).
inline constexpr LONG SC_FIND_COLUMN_FIXED = ZelResult(0xA0000A29);
inline constexpr LONG SC_FIND_READ_ONLY = ZelResult(0xA0000971);
// An editor setting that names no language of the program search.
inline constexpr LONG SC_FIND_BAD_EDITOR = ZelResult(0xE0000AF0);
// The user gave no text to find, a range whose first row lies behind its last (or beyond the
// last network), a replacement that a symbol name cannot hold whole.
inline constexpr LONG SC_FIND_EMPTY_TEXT = ZelResult(0xA0000BC3);
inline constexpr LONG SC_FIND_BAD_RANGE = ZelResult(0xA0000BC4);
inline constexpr LONG SC_FIND_NAME_TOO_LONG = ZelResult(0xA0000BC5);
// No place to search was chosen; a replacement that an operand cannot hold whole.
inline constexpr LONG SC_FIND_NO_REGION = ZelResult(0xA0000BE0);
inline constexpr LONG SC_FIND_OPERAND_TOO_LONG = ZelResult(0xA0000BE1);

// Regions of a program unit: its comment, a network's title, comment, code and symbol table.
enum EDT_REGION : LONG
{
    EDT_REGION_POU_COMMENT = 1,
    EDT_REGION_NET_TITLE = 2,
    EDT_REGION_NET_COMMENT = 3,
    EDT_REGION_NET_CODE = 4,
    EDT_REGION_NET_SIT = 5,
};

// A position in the program.
struct GRID_FIND_LOCATION_POSITION
{
    Pd_ID pou{1000, 0, 1, GUID_NULL};
    LONG pouIndex = 0;
    LONG network = -1;
    LONG region = EDT_REGION_POU_COMMENT;
    // Parameter number of the operand in its cell; -1 off an operand.
    LONG operandParam = -1;
    // LAD/FBD: the element's column and row; STL and the text regions: character and line.
    LONG column = -1;
    LONG row = -1;
    LONG operandColumn = -1;
    LONG operandRow = -1;
    // -1: the element's mnemonic.
    LONG operandIndex = -1;
    LONG charPos = -1;
    LONG charPosFromEnd = -1;
    LONG findLength = 0;
    LONG convertToFromEnd = 0;
    LONG inStl = 0;
    LONG backwardPos = 0;
};

// The state of the program search.
struct GRID_FIND_LOCATION
{
    LONG firstSearch = 1;
    LONG startMoved = 0;
    LONG includeStartPou = 0;
    LONG restartText = 0;
    GRID_FIND_LOCATION_POSITION position;
    GRID_FIND_LOCATION_POSITION start;
    LONG instId = -1;
    LONG subId = -1;
    LONG hitLength = 0;
    LONG networkCount = 0;
    LONG lineCount = 0;
    LONG operandCount = 0;
    PdCellElementMap* elementMap = nullptr;
    PdCellElement* element = nullptr;
    PdNetwork* networkObject = nullptr;
    std::vector<LONG> workList;
    std::vector<LONG> tailList;
    LONG language = 2;
    LONG replacing = 0;
    LONG found = 0;
    LONG operandHit = 0;
    LONG hitOperandRow = 0;
    LONG hitOperandColumn = 0;
};

// Areas of a data block.
inline constexpr LONG DB_AREA_COMMENT = 1;
inline constexpr LONG DB_AREA_DATA = 4;

// A position of the data-block search.
struct DB_FIND_LOCATION
{
    Pd_ID startBlock;
    Pd_ID block;
    LONG startLine = 0;
    LONG startColumn = 0;
    LONG line = 0;
    LONG column = 0;
    LONG hitLength = 0;
    LONG startArea = DB_AREA_COMMENT;
    LONG area = DB_AREA_COMMENT;
    LONG notSearched = 1;
    LONG finished = 0;
    LONG tabMoved = 0;
    LONG found = 0;
};

// The operand positions of the elements of one cell network: where the editor draws each
// operand and which element a cell belongs to.
struct OperandCellMap
{
    struct Cell
    {
        LONG row = 0;
        LONG column = 0;
        bool operator<(const Cell& other) const { return row != other.row ? row < other.row : column < other.column; }
    };
    struct Position
    {
        LONG row = 0;
        LONG column = 0;
        LONG slot = 0;
    };
    LONG rowsPerElement = 1;
    std::map<Cell, std::vector<Position>> elementOperands;
    std::map<Cell, Cell> operandOwners;
    // The element map the trees were built for, and the language.
    const PdCellElementMap* builtFor = nullptr;
    LONG builtLanguage = 0;

    void Empty()
    {
        elementOperands.clear();
        operandOwners.clear();
        builtFor = nullptr;
    }
};

// The line services give a line with its line end and lay out a written line again: the
// steps that keep a replacement's position across that.
namespace FindLineText
{
void StripLineEnd(CString& text);
// The position in the stored (laid out) line that the column of the written line became.
LONG MapColumn(const CString& written, LONG column, const CString& stored);
} // namespace FindLineText

class PdFindReplace : public CObject
{
public:
    PdFindReplace();
    virtual ~PdFindReplace();

    // ---- tables ----
    long SetFindOptions(FIND_REPLACE_OPTIONS options, CHT_FIND_LOCATION& location);
    long SetFindOptions(FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location);
    long SetFindOptions(FIND_REPLACE_OPTIONS options, VAR_FIND_LOCATION& location);
    long SetFindOptions(FIND_REPLACE_OPTIONS options, XREF_FIND_LOCATION& location);
    long Find(CHT_FIND_LOCATION& location, int skip);
    long Find(SYM_FIND_LOCATION& location, int skip);
    long Find(VAR_FIND_LOCATION& location, int skip);
    long FindXREF(XREF_FIND_LOCATION& location, int skip);
    long FindBYTE(XREF_FIND_LOCATION& location, int skip);
    long FindBIT(XREF_FIND_LOCATION& location, int skip);
    long FindEdge(XREF_FIND_LOCATION& location, int skip);
    long Replace(CHT_FIND_LOCATION& location, int unused);
    long Replace(SYM_FIND_LOCATION& location, int unused);
    long Replace(VAR_FIND_LOCATION& location, int unused);
    long ReplaceAllCHT(unsigned short& count);
    long ReplaceAllSYM(unsigned short& count);
    long ReplaceAllVAR(unsigned short& count);

    long IncrementChtTab(Pd_ID& id, int& wrapped);
    long DecrementChtTab(Pd_ID& id, int& wrapped);
    long IncrementSymTab(Pd_ID& id, int& wrapped);
    long DecrementSymTab(Pd_ID& id, int& wrapped);

    // ---- data blocks ----
    long SetFindOptions(FIND_REPLACE_OPTIONS options, DB_FIND_LOCATION& location);
    long Find(DB_FIND_LOCATION& location);
    long Replace(DB_FIND_LOCATION& location);
    long ReplaceAllDB(unsigned short& count);

    // ---- program units ----
    long SetFindOptions(FIND_REPLACE_OPTIONS options, GRID_FIND_LOCATION& location);
    long Find(GRID_FIND_LOCATION& location);
    long Replace(GRID_FIND_LOCATION& location, int& replaced);
    long ReplaceAll(int& count);
    long GetFindOptions(FIND_REPLACE_OPTIONS* pOptions, GRID_FIND_LOCATION* pLocation) const;

    // The text a table shows for an operand: symbol, or address, or both with the address
    // display on.
    static CString CreateOperand(const CHT_ELEMENT& element);
    static CString CreateOperand(const VIEW_XR_REFERENCE& element);
    static CString CreateOperand(const OPERAND_ELEMENT& element);

    // The matchers and the string replace steps.
    static long FindString(const FIND_REPLACE_OPTIONS& options, const CString& text, int& pos);
    static bool IsCharDelimiter(char ch);
    static bool ValidStringDelimiters(int before, int after);
    // Whether the match of n characters at idx stands as a whole word (a backward search
    // looks at its delimiters from the other side).
    static bool IsWholeWordAt(const std::string& hay, size_t idx, size_t n, bool backward);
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
    // tables
    long SetTableOptions(const TableKind& kind, TableState state, const FIND_REPLACE_OPTIONS& options, Pd_ID& id,
                         WORD& row, WORD& column);
    long FindInTable(const TableKind& kind, TableState state, Pd_ID& id, WORD& row, WORD& column, int skip);
    long ReplaceInTable(const TableKind& kind, const Pd_ID& id, WORD row, WORD column);
    long ReplaceAllInTable(const TableKind& kind, TableState state, unsigned short& count);
    long FindInXref(const TableKind& kind, XREF_FIND_LOCATION& location, int skip);
    TableState ChtState() { return {chtStart, chtResume, chtResumePending}; }
    TableState SymState() { return {symStart, symResume, symResumePending}; }
    TableState VarState() { return {varStart, varResume, varResumePending}; }
    TableState XrefState() { return {xrefStart, xrefResume, xrefResumePending}; }

    // data blocks
    long SearchDBComments();
    long SearchDBData();
    long SearchInString(const CString& text, const CString& findText, LONG& column);
    long EndOfCommentArea();
    long EndOfDataArea();
    long SetToEndOfComment();
    long SetToEndOfData();
    long SetNextTab(Pd_ID& block);
    bool FindFinished() const;
    long ReplaceInDBString(CString& text, LONG& column);

    // program units
    long StoreFindOptions(const FIND_REPLACE_OPTIONS& options, const GRID_FIND_LOCATION& location);
    long BuildPouWorklist();
    bool IsPouWriteProtected(const Pd_ID& pou) const;
    bool IsPouVisible(LONG pouIndex) const;
    void AddToSearchList(std::vector<LONG>& list, LONG pouIndex) const;
    long InitSearchPass();
    long SearchPous();
    long SearchPou();
    long SearchNetworks();
    long SearchNetwork();
    long SearchPouComments();
    long SearchNetworkTitle();
    long SearchNetworkComments();
    // The title or comment (read) of the network at the position's place.
    long SearchNetworkText(bool enabled, void (PdNetwork::*read)(PdString&) const);
    long SearchInString(const CString& text);
    template <class Fetch> long SearchFetchedText(bool enabled, Fetch fetch);
    long NextStringSection();
    long SetPou(LONG index, bool restart);
    long SetNetwork(LONG number, bool restart);
    long NextNetwork();
    long SetCodeRegionFromEnd();
    long SetRegion(LONG region, bool restart);
    bool SearchDone() const;
    void UpdateFindLocation(GRID_FIND_LOCATION& location);
    long ReplaceInString(CString& text, LONG position);
    bool Backward() const { return textOptions.direction == 0; }

    // program code
    long SearchNetworkCode();
    long SearchCodeElement();
    long SearchCodeElementMnemonic();
    long SearchCodeElementOperands();
    long SearchCodeElementOperand();
    long GetCurrentElementText(CString& text);
    long GetCurrentOperandText(CString& text);
    long RemoveSearchedStringSection(CString& text);
    long GetOperandRowCol();
    long NextCodeElement();
    long SetCodeElement(LONG row, LONG column, bool restart);
    long NextCodeElementOperand();
    long SetCodeElementOperand(LONG index, bool restart);
    long LocateStartingElement();
    long LocateStartingElementFromEmptyCell();
    long SetUpCodeRegion();
    long InitCodeSearchPass(bool movedIntoRange);
    long ReplaceInCode();
    // The text of a statement-list line of the current unit: the kept text where it still
    // holds, else the line read as text (and kept while Replace All runs).
    long CodeLineText(WORD network, LONG row, const CString*& pText);
    long RefreshNetwork();
    // The lines of a statement-list network, with the status the store's line count gives for
    // the unit's network at that place: none there, or a network of another kind.
    static long LineCountOf(const PdNetwork* pNetwork, int& lines);
    // The network at a place of the current unit, with the status the unit manager gives.
    long NetworkOf(WORD number, PdNetwork*& pNetwork) const;
    // The unit the search steps through, as it was looked up while the search runs.
    const PdPou* SearchedUnit() const;
    // The unit the position names, with GetPou's status: the one held where it is that unit,
    // else looked up and held for the rest of the search.
    long HeldUnitOf(const PdPou*& pPou);
    void PrepareOperandMap();
    void BuildOperandMap();

    FIND_REPLACE_OPTIONS tableOptions;
    LONG editorAtStart = 0;
    LONG lastPouPass = 0;
    FIND_REPLACE_OPTIONS textOptions;
    GRID_FIND_LOCATION gridLocation;
    Pd_ID dbStartBlock;
    Pd_ID dbBlock;
    // The data-block cursor: the eleven numbers of DB_FIND_LOCATION behind its two ids.
    struct DbCursor
    {
        LONG startLine = 0;
        LONG startColumn = 0;
        LONG line = 0;
        LONG column = 0;
        LONG hitLength = 0;
        LONG startArea = DB_AREA_COMMENT;
        LONG area = DB_AREA_COMMENT;
        LONG notSearched = 1;
        LONG finished = 0;
        LONG tabMoved = 0;
        LONG found = 0;
    } dbCursor;
    TablePoint symStart;
    TablePoint chtStart;
    TablePoint varStart;
    TablePoint xrefStart;
    TablePoint symResume;
    TablePoint chtResume;
    TablePoint varResume;
    TablePoint xrefResume;
    LONG symResumePending = 0;
    LONG chtResumePending = 0;
    LONG varResumePending = 0;
    LONG xrefResumePending = 0;
    LONG rangeRestart = 0;
    LONG replaceCount = 0;
    OperandCellMap operandMap;
    // The statement-list line that was read last. Inside Replace All nothing but its own
    // replacements changes the project: there a line read by the search is the line the
    // replacement reads, and the line read after the replacement's store is the line the
    // search reads when it goes on in it. The text is taken again only while Replace All runs,
    // for the same unit, network and row, and only until the next store (every store lets it
    // go first). Anywhere else (a single Replace may follow any edit) the line is read anew.
    struct KeptLine
    {
        bool valid = false;
        Pd_ID pou;
        WORD network = 0;
        LONG row = -1;
        CString text;

        bool Holds(const Pd_ID& id, WORD net, LONG line) const
        {
            return valid && line == row && net == network && Pd_ID::CompareKeys(id, pou) == 0;
        }
    } keptLine;
    // The unit at a place of the unit tree, as SetPou last asked for it inside Replace All's
    // loop, and the count of units then. A replacement there removes or moves no unit (a line
    // that divides a network changes the networks of its unit only, and a unit put back from
    // its snapshot goes back under its own id); one that makes a line call a library unit adds
    // the library's units, which the count shows. So the place names the same unit while the
    // count is the same. It is taken again only while Replace All runs and dropped at the
    // loop's start and end.
    struct KeptUnit
    {
        bool valid = false;
        LONG index = -1;
        WORD units = 0;
        Pd_ID pou;
    } keptUnit;
    // True while Replace All runs its loop.
    bool replacingAll = false;
    // Starts or ends Replace All's loop: nothing kept for it holds from before.
    void SetReplacingAll(bool replacing);
    // The unit a search looked up last, held while the search (SearchPous) runs: a search only
    // reads the project, so the unit found stays the one its id names until the search ends.
    // It and its networks are taken from it while the position names it (by the key the unit
    // map looks up by).
    struct UnitInSearch
    {
        const PdPou* pPou = nullptr;
        Pd_ID id;
    } unitInSearch;
    // True while the first search pass after SetFindOptions runs.
    bool passIsFirst = false;
    // Room for the folded (or reversed) copies a text search makes, kept from one search of
    // a text to the next; it holds nothing between them.
    std::string foldedText;
    std::string foldedFind;
    // Inside Replace All's loop: each byte as the search folds it, and the find text folded
    // (and reversed) as the search looks for it. Made at the loop's first search of a text
    // and dropped at the loop's start and end.
    struct KeptFolding
    {
        bool valid = false;
        char table[256] = {};
        std::string find;
    } keptFolding;
};
