// The find engine over the program units: the walk over units, networks and regions (unit
// comment, network title, network comment, network code), the text regions, the end test and
// Replace. The search inside a network's code is in PdFindCode.cpp.
#include <Stashcheck/PdFindReplace.h>

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProject.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace
{

// Unit indexes are places in this tree: pouIndex, the unit count and the lookups from index to ID
// all refer to it, so they have to stay on the same tree to agree.
constexpr Pd_IDType kPouTree = 1004;

// Folds as tolower does in the current locale. A character of the ASCII range that is not an
// upper-case letter folds to itself in every locale, so only the others are asked about.
void LowerInPlace(std::string& text)
{
    for (char& ch : text)
    {
        // The byte has to be unsigned: where char is signed, a character from 0x80 up would be
        // negative, would fail the first test, and would be outside what std::tolower accepts.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80 || (byte >= 'A' && byte <= 'Z'))
            ch = static_cast<char>(std::tolower(byte));
    }
}

// The first place at or behind `from` where the text, each byte folded by the table, holds
// the (folded) find text: the place std::string::find gives in the folded copy of the text,
// found without making that copy.
std::size_t FindFolded(const std::string& text, const std::string& find, std::size_t from, const char (&table)[256])
{
    const std::size_t n = find.size();
    if (n == 0 || n > text.size())
        return std::string::npos;
    // The subtraction can't wrap, because the line above has already turned away a find text
    // longer than the text.
    if (from > text.size() - n)
        return std::string::npos;
    const auto* const chars = reinterpret_cast<const unsigned char*>(text.data());
    const char first = find[0];
    // One past the last place the find text fits at.
    const unsigned char* const end = chars + (text.size() - n) + 1;
    // Folds the text as it goes; `find` has to come in folded already. With a folding to lower
    // case, "xAb" and find text "ab", the end is two places in. Place 0 fails on its first byte,
    // and place 1 matches both bytes and is returned.
    for (const unsigned char* at = chars + from; at != end; ++at)
    {
        if (table[*at] != first)
            continue;
        std::size_t j = 1;
        while (j < n && table[at[j]] == find[j])
            ++j;
        if (j == n)
            return static_cast<std::size_t>(at - chars);
    }
    return std::string::npos;
}

// The statuses SearchPous gives when the first list of units is used up and the position already
// stands in the next one. They don't end a search: calling Find again goes on from there, which is
// what ReplaceAll's loop does.
bool IsQuestionCode(long status)
{
    return status == SC_FIND_WRAPPED_UP || status == SC_FIND_WRAPPED_DOWN || status == SC_FIND_WRAPPED_TABS_UP ||
           status == SC_FIND_WRAPPED_TABS_DOWN;
}

// A failure that ends the walk (not "nothing here" and not a question).
bool IsFailure(long status)
{
    return status < 0 && status != SC_FIND_NOTHING_MORE && !IsQuestionCode(status);
}

// Compares only the fields that mean something in the region. The network is left out for a unit
// comment, and a grid cell is told apart by its operand and not by a character position.
bool Equal(const GRID_FIND_LOCATION_POSITION& a, const GRID_FIND_LOCATION_POSITION& b)
{
    if (a.region != b.region || a.pouIndex != b.pouIndex)
        return false;
    switch (a.region)
    {
    case EDT_REGION_POU_COMMENT:
        return a.charPos == b.charPos;
    case EDT_REGION_NET_TITLE:
    case EDT_REGION_NET_COMMENT:
        return a.network == b.network && a.charPos == b.charPos;
    case EDT_REGION_NET_CODE:
        if (a.network != b.network)
            return false;
        // In a statement list the row is the line. The column is not compared, because after a hit
        // it only repeats charPos.
        if (a.inStl != 0)
            return a.row == b.row && a.charPos == b.charPos;
        return a.column == b.column && a.row == b.row && a.operandParam == b.operandParam &&
               a.operandIndex == b.operandIndex;
    case EDT_REGION_NET_SIT:
        return true;
    default:
        return false;
    }
}

// -1, 0, 1 for the first of the pairs that differs.
int CompareInTurn(std::initializer_list<std::pair<LONG, LONG>> pairs)
{
    // Later pairs count only while all earlier ones are equal: {2,2}, {5,3}, {0,9} gives 1,
    // decided by the second pair.
    for (const auto& [a, b] : pairs)
    {
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// Tells whether a lies behind b in forward walking order. The region values are compared as
// numbers, so their order in the enumeration has to be the order in which the walk visits them.
bool After(const GRID_FIND_LOCATION_POSITION& a, const GRID_FIND_LOCATION_POSITION& b)
{
    int order = CompareInTurn({{a.pouIndex, b.pouIndex}, {a.network, b.network}, {a.region, b.region}});
    if (order == 0 && a.region == EDT_REGION_NET_CODE)
        order = CompareInTurn({{a.row, b.row}, {a.column, b.column}, {a.operandIndex, b.operandIndex}});
    if (order != 0)
        return order > 0;
    // In the same place the find length widens the test: with a find text of 4 characters and b at
    // 10 the limit is 7, so a at 8 already counts as behind b and a at 7 does not.
    return a.charPos > b.charPos - a.findLength + 1;
}

// The counterpart of After for the backward walk. It measures characters from the end of the text,
// so both positions need a valid charPosFromEnd, which SearchInString fills in.
bool Before(const GRID_FIND_LOCATION_POSITION& a, const GRID_FIND_LOCATION_POSITION& b)
{
    int order = CompareInTurn({{a.pouIndex, b.pouIndex}});
    if (order == 0)
    {
        // The unit's comment stands ahead of all networks, so once either side is in it the region
        // alone decides and the network numbers are ignored.
        if (a.region == EDT_REGION_POU_COMMENT || b.region == EDT_REGION_POU_COMMENT)
            order = CompareInTurn({{a.region, b.region}});
        else
        {
            order = CompareInTurn({{a.network, b.network}, {a.region, b.region}});
            if (order == 0 && a.region == EDT_REGION_NET_CODE)
            {
                order = CompareInTurn({{a.row, b.row}});
                // The cell column and operand order places only in a grid. In a statement list the
                // line and then the character position decide.
                if (order == 0 && a.inStl == 0)
                    order = CompareInTurn({{a.column, b.column}, {a.operandIndex, b.operandIndex}});
            }
        }
    }
    if (order != 0)
        return order < 0;
    // A larger distance from the end is nearer the beginning, hence the greater-than sign. With a
    // find text of 3 and b at 10 from the end the limit is 8, so a at 9 from the end counts as
    // before b.
    return a.charPosFromEnd > b.charPosFromEnd - a.findLength + 1;
}

bool InTextRegion(const GRID_FIND_LOCATION_POSITION& p)
{
    // Relies on the text regions being neighbours in the enumeration; a value put between them
    // would be treated as text too.
    return p.region >= EDT_REGION_POU_COMMENT && p.region <= EDT_REGION_NET_COMMENT;
}

// Holds what a search looks up of the units while it runs, and puts back what was held
// before it.
template <class Held> class HeldUnit
{
public:
    // The old record is copied in the initializer list, before the body overwrites it. That copy
    // is what the destructor puts back, whichever way the scope is left.
    HeldUnit(Held& held, const Pd_ID& id, const PdPou* pPou) : m_Held(held), m_Before(held)
    {
        m_Held.pPou = pPou;
        m_Held.id = id;
    }
    ~HeldUnit() { m_Held = m_Before; }
    // A copy would have a destructor of its own and would put the old record back a second time,
    // so copying is ruled out.
    HeldUnit(const HeldUnit&) = delete;
    HeldUnit& operator=(const HeldUnit&) = delete;

private:
    Held& m_Held;
    Held m_Before;
};

} // namespace

// Gives the held unit only while its ID still matches the position. SetPou changes the position's
// ID without touching the held record, so this comparison is what keeps a unit left behind from
// being used for the next one.
const PdPou* PdFindReplace::SearchedUnit() const
{
    const UnitInSearch& held = unitInSearch;
    return held.pPou != nullptr && Pd_ID::CompareKeys(held.id, gridLocation.position.pou) == 0 ? held.pPou : nullptr;
}

// Looks the unit up once and then answers from the held record until the position moves to another
// unit. The status can be 0 with a null pointer, so callers have to test both.
long PdFindReplace::HeldUnitOf(const PdPou*& pPou)
{
    pPou = SearchedUnit();
    if (pPou != nullptr)
        return 0;
    const Pd_ID& id = gridLocation.position.pou;
    PdPou* pFound = nullptr;
    const long status = g_PouDataMgr.GetPou(id, pFound);
    pPou = pFound;
    if (status == 0 && pFound != nullptr)
    {
        // Only a successful lookup is held. During a search the HeldUnit guard in SearchPous puts
        // the earlier record back at the end, so the pointer set here does not outlive that
        // search.
        unitInSearch.pPou = pFound;
        unitInSearch.id = id;
    }
    return status;
}

// Answers from the held unit when it is the current one and otherwise asks the data manager. On
// the held path a missing network becomes an error status, so 0 there means a usable pointer.
long PdFindReplace::NetworkOf(WORD number, PdNetwork*& pNetwork) const
{
    if (const PdPou* pUnit = SearchedUnit())
    {
        pNetwork = pUnit->GetNetwork(number);
        return pNetwork != nullptr ? 0 : SC_OBJ_NO_NETWORK;
    }
    return g_PouDataMgr.GetNetwork(gridLocation.position.pou, number, pNetwork);
}

// ---- set-up ----

long PdFindReplace::SetFindOptions(FIND_REPLACE_OPTIONS options, GRID_FIND_LOCATION& given)
{
    // The options come in by value and are completed locally. The members take them over only
    // after StoreFindOptions has accepted them, and the list of units is built last because it
    // reads the stored options and position.
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    const PROGRAMMING_EDITOR editor = g_pProject->GetEditor();
    const LANGUAGE language = PdEditorLanguage(editor);
    if (language == PD_LANG_NONE)
        return SC_FIND_BAD_EDITOR;
    editorAtStart = editor;
    lastPouPass = 0;

    // The caller's record gives the caret; everything else starts afresh.
    GRID_FIND_LOCATION location;
    location.position = given.position;
    GRID_FIND_LOCATION_POSITION& p = location.position;
    options.isLad = language == PD_LANG_LAD ? 1 : 0;
    options.isFbd = language == PD_LANG_FBD ? 1 : 0;
    options.isStl = language == PD_LANG_STL ? 1 : 0;
    location.language = language;
    p.inStl = options.isStl;

    options.needsFind = 1;
    options.spareInt1 = 0;
    options.spareInt2 = 0;
    // The length is derived from the find text here, whatever the caller put in. The end test, the
    // stepping and the hit length build on it.
    options.findLength = options.findText.GetLength();
    options.startsInTitle = p.region == EDT_REGION_NET_TITLE ? 1 : 0;
    // Direction 0 searches backward. Direction 2, handled in BuildPouWorklist, goes through all
    // units in one run without stopping to ask.
    options.backward = options.direction == 0 ? 1 : 0;
    p.findLength = options.findLength;
    p.backwardPos = options.backward;

    WORD offset = 0;
    // The position names its unit by ID, but the walk and the order tests work with its index in
    // the tree, so the index has to be known before any list is built.
    const long status = g_Retrieve.SRV_POU_GetOffset(p.pou, offset, kPouTree);
    if (status < 0)
        return status;
    p.pouIndex = offset;
    location.hitLength = 0;
    location.firstSearch = 1;
    location.restartText = 0;
    location.replacing = 0;
    location.found = 0;
    location.operandHit = 0;

    // An operandParam of -1 means the caret is on no operand. Otherwise the search starts from the
    // operand's own column and row.
    if (p.region == EDT_REGION_NET_CODE && p.operandParam != -1)
    {
        p.column = p.operandColumn;
        p.row = p.operandRow;
    }
    // In running text the caret's column is a character position. UpdateFindLocation copies it the
    // other way after a hit.
    if (InTextRegion(p) || (p.region == EDT_REGION_NET_CODE && p.inStl != 0))
        p.charPos = p.column;
    // Taken only now, after the column, row and charPos are settled, so that the start used by the
    // end test matches the position searched from.
    location.start = p;

    const long stored = StoreFindOptions(options, location);
    if (stored != 0)
        return stored;
    operandMap.Empty();
    tableOptions = options;
    return BuildPouWorklist();
}

// Makes its checks before it assigns anything, so a refused set of options leaves the earlier
// options and location in place.
long PdFindReplace::StoreFindOptions(const FIND_REPLACE_OPTIONS& options, const GRID_FIND_LOCATION& location)
{
    // The options come from the user: what they lack is the user's mistake.
    if (options.findInPouComment == 0 && options.findInNetTitle == 0 && options.findInNetComment == 0 &&
        options.findInProgramCode == 0)
        return SC_FIND_NO_REGION;
    if (options.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    // A range counts networks of a single unit, so it can't be combined with a search over several
    // units.
    if (options.range != 0)
    {
        if (options.spanTabs != 0 || options.rangeBegin > options.rangeEnd)
            return SC_FIND_BAD_RANGE;
        WORD count = 0;
        const long status = g_PouDataMgr.GetNetCnt(location.position.pou, count);
        if (status < 0)
            return status;
        // The end of the range is a zero-based network number: with 5 networks the highest one
        // accepted is 4. The casts keep the comparison signed, so a unit with no networks gives -1
        // as its last number.
        if (static_cast<LONG>(options.rangeEnd) > static_cast<LONG>(count) - 1)
            return SC_FIND_BAD_RANGE;
    }
    textOptions = options;
    gridLocation = location;
    return 0;
}

// A negative index, an unknown unit or a failed protection query all count as not visible. A unit
// that is only protected against writing stays visible and can be searched.
bool PdFindReplace::IsPouVisible(LONG pouIndex) const
{
    Pd_ID id;
    if (pouIndex < 0 || g_PouDataMgr.GetId(kPouTree, static_cast<WORD>(pouIndex), id) != 0)
        return false;
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    if (g_Retrieve.SRV_POU_GetDisplayProtection(id, style) < 0)
        return false;
    return style != DISPLAY_READ_WRITE_PROTECTED;
}

void PdFindReplace::AddToSearchList(std::vector<LONG>& list, LONG pouIndex) const
{
    if (IsPouVisible(pouIndex))
        list.push_back(pouIndex);
}

// A unit whose text may be read but not changed: a replace never touches it.
bool PdFindReplace::IsPouWriteProtected(const Pd_ID& pou) const
{
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    // A failed query counts as protected, so nothing is replaced in a unit whose state can't be
    // determined.
    return g_Retrieve.SRV_POU_GetDisplayProtection(pou, style) < 0 || style != DISPLAY_UNPROTECTED;
}

// Splits the search in two: workList is searched at once, and tailList follows after a wrap
// status. With units 0 to 4 and the caret in unit 2, forward gives {2} and {3,4,0,1,2}, backward
// {2} and {1,0,4,3,2}. The start unit comes again at the end for the part on the other side of the
// caret.
long PdFindReplace::BuildPouWorklist()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    lastPouPass = 0;
    const LONG start = p.pouIndex;
    const bool visible = IsPouVisible(start);
    g.includeStartPou = 1;
    // A forward search from the very beginning of the unit covers all of it in the first pass, so
    // a second visit would find the same hits again. A start unit that isn't visible is not
    // visited at all.
    if ((!Backward() && p.region == EDT_REGION_POU_COMMENT && p.charPos == 0) || !visible)
        g.includeStartPou = 0;
    // The caret stands behind a network's code, and a backward search has to enter that code from
    // its end. The count is filled in first because SetNetwork turns away numbers that are not
    // below it.
    if (Backward() && p.region == EDT_REGION_NET_SIT)
    {
        WORD count = 0;
        if (g_PouDataMgr.GetNetCnt(p.pou, count) == 0)
            g.networkCount = count;
        SetNetwork(p.network, true);
    }
    g.workList.clear();
    g.tailList.clear();
    if (textOptions.spanTabs != 0)
    {
        WORD count = 0;
        const long status = g_PouDataMgr.GetCount(kPouTree, count);
        if (status < 0)
            return status;
        AddToSearchList(g.workList, start);
        const LONG total = count;
        if (!Backward())
        {
            for (LONG i = start + 1; i < total; ++i)
                AddToSearchList(g.tailList, i);
            for (LONG i = 0; i < start; ++i)
                AddToSearchList(g.tailList, i);
        }
        else
        {
            for (LONG i = start - 1; i >= 0; --i)
                AddToSearchList(g.tailList, i);
            for (LONG i = total - 1; i > start; --i)
                AddToSearchList(g.tailList, i);
        }
        if (g.includeStartPou != 0)
            AddToSearchList(g.tailList, start);
    }
    else if (visible)
    {
        g.workList.push_back(start);
        if (g.includeStartPou != 0)
            g.tailList.push_back(start);
    }
    // Direction 2 joins both lists, so SearchPous never reaches the point where it reports a wrap:
    // the example above becomes {2,3,4,0,1,2}.
    if (textOptions.direction == 2)
    {
        g.workList.insert(g.workList.end(), g.tailList.begin(), g.tailList.end());
        g.tailList.clear();
    }
    else if (g.workList.empty())
    {
        // The start unit was filtered out, so the other units move up and the search begins with
        // them instead of reporting a wrap first.
        g.workList.swap(g.tailList);
    }
    // The caret's unit can't be searched, so the position moves to the first unit that can. Only a
    // real failure is passed on; finding nothing to enter is left to the search.
    if (!visible && !g.workList.empty())
    {
        const long status = SetPou(g.workList.front(), true);
        if (IsFailure(status))
            return status;
    }
    return 0;
}

long PdFindReplace::GetFindOptions(FIND_REPLACE_OPTIONS* pOptions, GRID_FIND_LOCATION* pLocation) const
{
    if (pOptions == nullptr || pLocation == nullptr)
        return SC_SRV_NULL_POINTER;
    *pOptions = textOptions;
    *pLocation = gridLocation;
    return 0;
}

// ---- Find ----

long PdFindReplace::Find(GRID_FIND_LOCATION& location)
{
    if (textOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    const long status = SearchPous();
    // Cleared here as well because InitSearchPass can return early, before it reaches its own
    // reset.
    gridLocation.firstSearch = 0;
    if (status == 0)
        UpdateFindLocation(location);
    else
        location.hitLength = 0;
    // Without a hit only the caller's hitLength is set to 0; the rest of its record is left as it
    // was.
    return status;
}

void PdFindReplace::UpdateFindLocation(GRID_FIND_LOCATION& location)
{
    GRID_FIND_LOCATION& g = gridLocation;
    g.hitLength = g.position.findLength;
    // The column has to follow charPos: the next pass reads its starting character from the
    // column, and Replace cuts the text at the column.
    if (InTextRegion(g.position) || (g.position.region == EDT_REGION_NET_CODE && g.position.inStl != 0))
        g.position.column = g.position.charPos;
    // Replace All hands in a record of its own for each hit and never reads it: the copy of
    // the position (with its lists of units) is left out there.
    if (!replacingAll)
        location = g;
}

// The front of workList is the unit the position stands in. A hit, a failure or a wrap status
// leaves the lists ready for the next call, so Find can be called again and again to go through
// the hits.
long PdFindReplace::SearchPous()
{
    GRID_FIND_LOCATION& g = gridLocation;
    // The search only reads the project: a unit it looks up is held until it ends.
    const HeldUnit held(unitInSearch, Pd_ID(), nullptr);
    InitSearchPass();
    long status = SC_FIND_NOTHING_MORE;
    while (!g.workList.empty())
    {
        // On a hit the unit stays at the front of the list, and the next call resumes in it behind
        // the hit. It is removed only once it has nothing more to give.
        status = SearchPou();
        if (status != SC_FIND_NOTHING_MORE)
            return status;
        g.workList.erase(g.workList.begin());
        // The last unit left is the start unit again if it was put at the end of the list. Setting
        // lastPouPass arms SearchDone, which then stops the search at the original caret.
        if (g.workList.size() == 1)
        {
            lastPouPass = g.includeStartPou;
            status = SetPou(g.workList.front(), g.tailList.empty());
        }
        else if (!g.workList.empty())
            status = SetPou(g.workList.front(), true);
        if (IsFailure(status))
            return status;
        // SetPou may have reported that there was nothing to enter, or 0. Neither is a result of
        // the search, so the status starts over.
        status = SC_FIND_NOTHING_MORE;
    }
    if (g.tailList.empty())
        return SC_FIND_NOTHING_MORE;
    // The position moves to the next unit before the wrap is reported, so a caller that wants to
    // go on only has to call Find again.
    status = SetPou(g.tailList.front(), true);
    if (IsFailure(status))
        return status;
    g.workList.swap(g.tailList);
    // With the tail emptied, the next time the list runs out the search ends, so a wrap is
    // reported only once.
    g.tailList.clear();
    if (g.workList.size() == 1)
        lastPouPass = g.includeStartPou;
    if (Backward())
        return textOptions.spanTabs != 0 ? SC_FIND_WRAPPED_TABS_UP : SC_FIND_WRAPPED_UP;
    return textOptions.spanTabs != 0 ? SC_FIND_WRAPPED_TABS_DOWN : SC_FIND_WRAPPED_DOWN;
}

// Gets the position ready for a pass: a first search records where it began, and a later one steps
// past the last hit so that it isn't found again.
long PdFindReplace::InitSearchPass()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    // Kept in a member because firstSearch is cleared at the end of this method, while SearchDone
    // and SearchInString still need to know which kind of pass is running.
    passIsFirst = g.firstSearch != 0;
    if (passIsFirst)
        g.start = p;
    bool moved = false;
    const PdPou* pPou = nullptr;
    long status = HeldUnitOf(pPou);
    if (status < 0)
        return status;
    if (pPou != nullptr)
    {
        g.networkCount = pPou->GetNumNetworks();
        bool skip = false;
        // A network of -1 is let through because SetPou replaces it with the first or last one.
        // Any other number outside the unit skips the preparation.
        if (p.network != -1)
        {
            if (textOptions.range == 0)
                skip = p.network < 0 || p.network >= g.networkCount;
            else if (p.network < textOptions.rangeBegin || p.network > textOptions.rangeEnd)
            {
                // The caret is outside the range, so the search enters at the end it comes from.
                // The caret's column belonged to another network, which is why the text is then
                // searched from its beginning.
                SetNetwork(Backward() ? textOptions.rangeEnd : textOptions.rangeBegin, true);
                moved = true;
            }
        }
        if (!skip)
        {
            // Without a restart this keeps the region and character position and only refreshes
            // the unit's ID, the network count and the network object.
            status = SetPou(p.pouIndex, false);
            if (IsFailure(status))
                return status;
            if (p.region == EDT_REGION_NET_CODE)
                InitCodeSearchPass(moved);
            else if (InTextRegion(p))
            {
                if (moved)
                    p.charPos = 0;
                else
                {
                    p.charPos = p.column;
                    if (!passIsFirst)
                    {
                        // A position on a hit moves past it. Without a hit the column has no
                        // bearing on this text, and it is searched from the start.
                        if (g.found != 0)
                            NextStringSection();
                        else
                            p.charPos = 0;
                    }
                    else if ((p.region != EDT_REGION_POU_COMMENT || (Backward() && p.column != 0)) && g.found == 0)
                        g.hitLength = 1;
                }
            }
        }
    }
    p.convertToFromEnd = 0;
    if (passIsFirst)
    {
        // SetPou or the range may have shifted the position. The start is then taken from where
        // the search really begins, and startMoved notes the difference for SearchDone.
        if (!Equal(p, g.start))
            g.startMoved = 1;
        g.start = p;
        // The caret is known from the beginning of the text, but a backward search needs it from
        // the end. The text's length is not known until SearchInString has the text, so the
        // conversion is put off with this flag.
        if (Backward() && g.restartText == 0)
            p.convertToFromEnd = 1;
    }
    g.firstSearch = 0;
    return 0;
}

// Ends the search on its second visit to the start unit, once the position has come round to the
// original caret. Before that last pass it answers false, however the positions compare.
bool PdFindReplace::SearchDone() const
{
    if (lastPouPass == 0)
        return false;
    const GRID_FIND_LOCATION& g = gridLocation;
    const GRID_FIND_LOCATION_POSITION& p = g.position;
    const GRID_FIND_LOCATION_POSITION& s = g.start;
    const bool sameLine = p.network == s.network && p.region == s.region && p.row == s.row;
    if (!Backward())
    {
        if (Equal(p, s))
            return g.startMoved == 0;
        // Being past the start ends the search, except for a hit close behind it on the same line.
        // In a network title, with a find text of 3 and a start at 10, a hit at 11 is still
        // accepted and one at 12 ends the search.
        if (After(p, s))
            return !(g.found != 0 && sameLine && p.charPos - textOptions.findLength + 1 < s.charPos);
        return false;
    }
    if (Before(p, s))
        return !(g.found != 0 && sameLine && p.charPos + p.findLength > s.charPos);
    if (Equal(p, s))
    {
        if (InTextRegion(p) && g.found != 0 && !passIsFirst)
            return false;
        if (p.region == EDT_REGION_NET_CODE && p.inStl != 0)
        {
            if (p.charPosFromEnd < s.charPosFromEnd - p.findLength + 1)
                return false;
            if (g.found != 0 && !passIsFirst)
                return false;
        }
        return g.startMoved != 0;
    }
    return false;
}

// Forward goes from the unit's comment to the networks, backward the other way round. A hit counts
// only if SearchDone does not place it beyond the start; otherwise the unit reports nothing more.
long PdFindReplace::SearchPou()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    const PdPou* pPou = nullptr;
    // A unit that can't be looked up is passed over like an empty one, so the walk over the
    // remaining units goes on.
    if (HeldUnitOf(pPou) != 0 || pPou == nullptr)
        return SC_FIND_NOTHING_MORE;
    // The protection of the unit just found, as GetProtection would read it.
    const Pd_PROTECTION protection = pPou->GetProtection();
    if ((protection & 0xF) == 0 && (protection & 0xF0) == 0 && (protection & 0xF00) != 0)
        return SC_FIND_NOTHING_MORE;
    if (SearchDone())
        return SC_FIND_NOTHING_MORE;
    long status = SC_FIND_NOTHING_MORE;
    if (!Backward())
    {
        if (p.region == EDT_REGION_POU_COMMENT)
        {
            // The unit's comment belongs to no network, so a search limited to a range of networks
            // leaves it out.
            if (textOptions.range == 0)
                status = SearchPouComments();
            if (status != SC_FIND_NOTHING_MORE)
                return status == 0 && SearchDone() ? SC_FIND_NOTHING_MORE : status;
            SetRegion(EDT_REGION_NET_TITLE, true);
        }
        status = SearchNetworks();
    }
    else
    {
        if (p.region != EDT_REGION_POU_COMMENT)
        {
            status = SearchNetworks();
            if (status != SC_FIND_NOTHING_MORE)
                return status == 0 && SearchDone() ? SC_FIND_NOTHING_MORE : status;
        }
        if (textOptions.range == 0)
        {
            // If the position is in the comment already it must not be set again: SetRegion would
            // clear the character position and the search would start over from the end of the
            // comment.
            if (p.region != EDT_REGION_POU_COMMENT)
                SetRegion(EDT_REGION_POU_COMMENT, true);
            if (!SearchDone())
                status = SearchPouComments();
        }
    }
    if (status == 0 && SearchDone())
        return SC_FIND_NOTHING_MORE;
    return status;
}

long PdFindReplace::SearchNetworks()
{
    GRID_FIND_LOCATION_POSITION& p = gridLocation.position;
    // A unit without networks gives a high end of -1, so neither direction has anything to search
    // and no separate test is needed.
    const LONG low = textOptions.range != 0 ? textOptions.rangeBegin : 0;
    const LONG high = textOptions.range != 0 ? textOptions.rangeEnd : gridLocation.networkCount - 1;
    const auto inside = [&] { return p.network >= low && p.network <= high; };
    if (!Backward())
    {
        while (inside())
        {
            long status = SearchNetwork();
            if (status != SC_FIND_NOTHING_MORE)
                return status;
            // Passes over networks that can't be entered. NextNetwork moves the number even when
            // it goes out of range, and that ends the loop after the last network.
            do
                status = NextNetwork();
            while (status == SC_FIND_NOTHING_MORE && inside());
            if (IsFailure(status))
                return status;
        }
        return SC_FIND_NOTHING_MORE;
    }
    if (p.network < low)
        return SC_FIND_NOTHING_MORE;
    long status = SearchNetwork();
    while (status == SC_FIND_NOTHING_MORE)
    {
        status = NextNetwork();
        // The bounds are tested before the status, because stepping below the lowest network is
        // the normal end of a backward walk and not a failure.
        if (!inside() || SearchDone())
            return SC_FIND_NOTHING_MORE;
        if (IsFailure(status))
            return status;
        status = SearchNetwork();
    }
    return status;
}

// Enters at the region the position is in and falls through to those that follow, so a search
// resumed after a hit in the comment does not read the title again. Each SetRegion call also
// resets the character position for the next text.
long PdFindReplace::SearchNetwork()
{
    GRID_FIND_LOCATION_POSITION& p = gridLocation.position;
    long status = SC_FIND_NOTHING_MORE;
    if (!Backward())
    {
        if (p.region == EDT_REGION_NET_TITLE)
        {
            status = SearchNetworkTitle();
            if (status != SC_FIND_NOTHING_MORE)
                return status;
            SetRegion(EDT_REGION_NET_COMMENT, true);
        }
        if (p.region == EDT_REGION_NET_COMMENT)
        {
            status = SearchNetworkComments();
            if (status != SC_FIND_NOTHING_MORE)
                return status;
            // A status other than 0 means the code can't be searched, and the position goes behind
            // it. The region is tested too, so that a region changed during the call is left
            // alone.
            if (SetRegion(EDT_REGION_NET_CODE, true) != 0 && p.region == EDT_REGION_NET_CODE)
                SetRegion(EDT_REGION_NET_SIT, true);
        }
        if (p.region == EDT_REGION_NET_CODE)
        {
            status = SearchNetworkCode();
            if (status != SC_FIND_NOTHING_MORE)
                return status;
            SetRegion(EDT_REGION_NET_SIT, true);
        }
        return SC_FIND_NOTHING_MORE;
    }
    // Going backward, the place behind the code is the way into the network: the code comes first,
    // or the comment if the code can't be searched.
    if (p.region == EDT_REGION_NET_SIT)
    {
        if (SetRegion(EDT_REGION_NET_CODE, true) != 0 && p.region == EDT_REGION_NET_CODE)
            SetRegion(EDT_REGION_NET_COMMENT, true);
    }
    if (p.region == EDT_REGION_NET_CODE)
    {
        status = SearchNetworkCode();
        if (status != SC_FIND_NOTHING_MORE)
            return status;
        SetRegion(EDT_REGION_NET_COMMENT, true);
    }
    if (p.region == EDT_REGION_NET_COMMENT)
    {
        status = SearchNetworkComments();
        if (status != SC_FIND_NOTHING_MORE)
            return status;
        SetRegion(EDT_REGION_NET_TITLE, true);
    }
    if (p.region == EDT_REGION_NET_TITLE)
        return SearchNetworkTitle();
    return SC_FIND_NOTHING_MORE;
}

// ---- the text regions ----

// A search step in one of the unit's texts: nothing more when its option is off (or, for a
// network's text, when no network is current); else the text fetched is searched.
template <class Fetch> long PdFindReplace::SearchFetchedText(bool enabled, Fetch fetch)
{
    GRID_FIND_LOCATION& g = gridLocation;
    // Both flags are cleared before the option is looked at. Otherwise a region that is switched
    // off would leave the last hit's flags standing, and Replace and SearchDone act on `found`.
    g.operandHit = 0;
    g.found = 0;
    if (!enabled)
        return SC_FIND_NOTHING_MORE;
    PdString text;
    const long status = fetch(text);
    if (status < 0)
        return status;
    return SearchInString(text.m_Text);
}

long PdFindReplace::SearchPouComments()
{
    const GRID_FIND_LOCATION_POSITION& at = gridLocation.position;
    return SearchFetchedText(textOptions.findInPouComment != 0,
                             [&](PdString& text) { return g_PouDataMgr.GetComment(at.pou, text); });
}

// The network's title and comment are read from the network at the position's place, with the
// statuses the unit manager's reads give.
long PdFindReplace::SearchNetworkText(bool enabled, void (PdNetwork::*read)(PdString&) const)
{
    // The network number is tested before it is cast: -1 cast to a WORD would become 65535.
    const GRID_FIND_LOCATION_POSITION& at = gridLocation.position;
    return SearchFetchedText(enabled && at.network >= 0,
                             [&](PdString& text) -> long
                             {
                                 PdNetwork* pNetwork = nullptr;
                                 const long status = NetworkOf(static_cast<WORD>(at.network), pNetwork);
                                 if (status < 0)
                                     return status;
                                 return ZelCatchStatus([&]() { (pNetwork->*read)(text); });
                             });
}

long PdFindReplace::SearchNetworkTitle()
{
    return SearchNetworkText(textOptions.findInNetTitle != 0, &PdNetwork::GetTitle);
}

long PdFindReplace::SearchNetworkComments()
{
    return SearchNetworkText(textOptions.findInNetComment != 0, &PdNetwork::GetComment);
}

// Searches one text from the current position and on a hit moves the position to it. Backward
// search reverses text and find text and then searches forward: for "ab" in "abcab" it looks for
// "ba" in "bacba", finds it at 0 from the end, and gets character 5 - 0 - 2 = 3.
long PdFindReplace::SearchInString(const CString& text)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    g.found = 0;
    if (text.IsEmpty())
        return SC_FIND_NOTHING_MORE;
    const LONG length = text.GetLength();
    // In a grid the column is a cell and not a character, so the start's column must not be
    // overwritten with a character position below.
    const bool codeGrid = p.region == EDT_REGION_NET_CODE && p.inStl == 0;
    // The length is known now: a caret at character 5 of a text of 12 is 7 from the end. The start
    // gets the same figure, because Before compares the two distances.
    if (p.convertToFromEnd != 0)
    {
        p.convertToFromEnd = 0;
        if (g.restartText != 0)
            p.charPos = p.charPosFromEnd = 0;
        else
            p.charPosFromEnd = length - p.charPos;
        g.start.charPosFromEnd = p.charPosFromEnd;
        if (!codeGrid)
            g.start.column = p.charPosFromEnd;
    }
    else if (g.restartText != 0)
    {
        p.charPos = p.charPosFromEnd = 0;
        if (passIsFirst && !codeGrid)
            g.start.column = 0;
    }
    // The text is searched as it is unless the case is folded or the search runs backward:
    // then a folded (reversed) copy is.
    const bool fold = textOptions.matchCase == 0;
    const bool backward = Backward();
    const bool copied = fold || backward;
    const char(*folding)[256] = nullptr;
    if (copied && replacingAll)
    {
        // Inside Replace All's loop the find text and the options stay as they are: the folded
        // (reversed) find text and the folding of each byte are made once for the loop.
        if (!keptFolding.valid)
        {
            // Each byte goes through LowerInPlace once, so a lookup in the table gives the same
            // result as folding the text itself.
            for (int byte = 0; byte < 256; ++byte)
            {
                std::string one(1, static_cast<char>(byte));
                LowerInPlace(one);
                keptFolding.table[byte] = one[0];
            }
            keptFolding.find = textOptions.findText.Str();
            if (fold)
                LowerInPlace(keptFolding.find);
            if (backward)
                std::reverse(keptFolding.find.begin(), keptFolding.find.end());
            keptFolding.valid = true;
        }
        // Forward and not by whole words (which look at the folded bytes around a hit), the
        // text is compared through the folding in place of a folded copy.
        if (fold && !backward && textOptions.wholeWord == 0)
            folding = &keptFolding.table;
        else
        {
            foldedText = text.Str();
            if (fold)
            {
                for (char& ch : foldedText)
                    ch = keptFolding.table[static_cast<unsigned char>(ch)];
            }
            if (backward)
                std::reverse(foldedText.begin(), foldedText.end());
        }
    }
    else if (copied)
    {
        foldedText = text.Str();
        foldedFind = textOptions.findText.Str();
        if (fold)
        {
            LowerInPlace(foldedText);
            LowerInPlace(foldedFind);
        }
        if (backward)
        {
            std::reverse(foldedText.begin(), foldedText.end());
            std::reverse(foldedFind.begin(), foldedFind.end());
        }
    }
    // When the comparison folds through the table, the text is taken as it is and only the find
    // text is folded beforehand.
    const std::string& hay = copied && folding == nullptr ? foldedText : text.Str();
    const std::string& needle = copied ? (replacingAll ? keptFolding.find : foldedFind) : textOptions.findText.Str();
    const LONG from = backward ? p.charPosFromEnd : p.charPos;
    bool hit = false;
    // A position exactly at the end of the text is allowed and simply finds nothing. One outside
    // the text, in either direction, is never handed to the search.
    if (!needle.empty() && from >= 0 && from <= length)
    {
        size_t next = static_cast<size_t>(from);
        while (true)
        {
            const size_t idx = folding != nullptr ? FindFolded(hay, needle, next, *folding) : hay.find(needle, next);
            if (idx == std::string::npos)
                break;
            if (textOptions.wholeWord != 0 && !IsWholeWordAt(hay, idx, needle.size(), backward))
            {
                // Moves on by one byte and not by the whole find text, because the next candidate
                // may overlap the one just rejected.
                next = idx + 1;
                continue;
            }
            const LONG at = static_cast<LONG>(idx);
            if (backward)
            {
                p.charPosFromEnd = at;
                p.charPos = length - at - static_cast<LONG>(needle.size());
            }
            else
                p.charPos = at;
            hit = true;
            break;
        }
    }
    // The restart is used up. The next search of this text goes on from the position instead of
    // from its edge.
    g.restartText = 0;
    g.found = hit ? 1 : 0;
    return hit ? 0 : SC_FIND_NOTHING_MORE;
}

// Steps over the last hit, so hits never overlap: a hit of length 3 at 4 resumes at 7. The step is
// at least 1, so the position always moves.
long PdFindReplace::NextStringSection()
{
    GRID_FIND_LOCATION& g = gridLocation;
    const LONG step = std::max<LONG>(g.hitLength, 1);
    // The position from the end grows towards the beginning of the text, so going backward adds as
    // well.
    if (Backward())
        g.position.charPosFromEnd += step;
    else
        g.position.charPos += step;
    return SearchDone() ? SC_FIND_NOTHING_MORE : 0;
}

// ---- moving the position ----

long PdFindReplace::SetPou(LONG index, bool restart)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    // The network and character position belong to the unit being left and mean nothing in another
    // one, so a change of unit always restarts.
    if (index != p.pouIndex)
        restart = true;
    p.pouIndex = index;
    long status = 0;
    // A replacement that makes a line call a library unit copies that unit into the project:
    // the places behind it then name other units, so the kept unit holds only while the count
    // of units is the one it was kept at.
    WORD units = 0;
    const bool counted = replacingAll && g_PouDataMgr.GetCount(kPouTree, units) == 0;
    if (counted && keptUnit.valid && keptUnit.index == index && keptUnit.units == units)
        p.pou = keptUnit.pou;
    else
    {
        // Marked invalid before the lookup, so a failure can't leave an older unit to be taken for
        // this one.
        keptUnit.valid = false;
        status = g_PouDataMgr.GetId(kPouTree, static_cast<WORD>(index), p.pou);
        if (status < 0)
            return status;
        if (counted)
            keptUnit = {true, index, units, p.pou};
    }
    WORD count = 0;
    if (const PdPou* pUnit = SearchedUnit())
        count = pUnit->GetNumNetworks();
    else
    {
        status = g_PouDataMgr.GetNetCnt(p.pou, count);
        if (status < 0)
            return status;
    }
    g.networkCount = count;
    if (restart)
    {
        const LONG first = textOptions.range != 0 ? textOptions.rangeBegin : 0;
        LONG last = g.networkCount - 1;
        // The unit may have fewer networks than the range asks for, so the backward start is
        // limited to the last one it has.
        if (textOptions.range != 0)
            last = std::min<LONG>(last, textOptions.rangeEnd);
        if (Backward())
        {
            // A unit without networks is searched in its comment only.
            if (last < 0)
            {
                p.network = -1;
                return SetRegion(EDT_REGION_POU_COMMENT, true);
            }
            return SetNetwork(last, true);
        }
        // The network is entered first so that its object and maps are set. For a whole unit the
        // status is then replaced by that of the comment, so a unit without networks still has its
        // comment searched.
        status = SetNetwork(first, true);
        // With a range the walk begins at the range's first network, not at network 0.
        if (textOptions.range == 0)
            status = SetRegion(EDT_REGION_POU_COMMENT, true);
        return status;
    }
    // No network chosen yet: take the one at the end the search comes from. In an empty unit the
    // backward choice is -1 again, which SetNetwork turns away.
    if (p.network == -1)
        p.network = Backward() ? g.networkCount - 1 : 0;
    return SetNetwork(p.network, false);
}

// Makes a network the current one and chooses the region to enter it at. A number outside the unit
// gives "nothing more" and leaves the position as it was.
long PdFindReplace::SetNetwork(LONG number, bool restart)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    if (number < 0 || number >= g.networkCount)
        return SC_FIND_NOTHING_MORE;
    if (number != p.network)
        restart = true;
    p.network = number;
    PdNetwork* pNetwork = nullptr;
    long status = NetworkOf(static_cast<WORD>(number), pNetwork);
    if (status < 0)
        return status;
    g.networkObject = pNetwork;
    // The element map and element belong to the network being left, so they are cleared before any
    // of the returns below.
    g.elementMap = nullptr;
    g.element = nullptr;
    if (pNetwork == nullptr)
        return SC_FIND_NOTHING_MORE;
    // Going forward, the unit's comment comes before network 0, so network 0 is entered there.
    // SearchPou then moves on to the title, even when a range leaves the comment out.
    const LONG textRegion = number == 0 ? EDT_REGION_POU_COMMENT : EDT_REGION_NET_TITLE;
    // Code in another language is not searched. The position goes to the region that comes after
    // the code in the direction of the search.
    if (p.region == EDT_REGION_NET_CODE && pNetwork->GetLanguage() != g.language)
    {
        SetRegion(Backward() ? EDT_REGION_NET_COMMENT : EDT_REGION_NET_SIT, true);
        return 0;
    }
    if (g.language == PD_LANG_STL)
    {
        status = 0;
        if (p.region == EDT_REGION_NET_CODE)
        {
            // Counted in the network just looked up, as the store would count them.
            int lines = 0;
            status = LineCountOf(pNetwork, lines);
            if (status < 0)
                return status;
            g.lineCount = lines;
        }
        if (!restart)
            return status;
        if (Backward())
            return SetCodeRegionFromEnd();
        return SetRegion(textRegion, true);
    }
    // A network that isn't made of cells gives null and has no element map, so further down only
    // its texts are searched.
    auto* pCells = dynamic_cast<PdCellNetwork*>(pNetwork);
    if (pCells != nullptr)
    {
        g.elementMap = &pCells->GetElements();
        if (restart)
        {
            if (Backward())
                return SetCodeRegionFromEnd();
            status = SetRegion(textRegion, true);
            p.network = number;
            return status;
        }
        // The element was cleared above, so it has to be set again from the row and column the
        // position has kept.
        if (p.region == EDT_REGION_NET_CODE)
            return SetCodeElement(p.row, p.column, false);
        return 0;
    }
    if (!restart)
    {
        if (p.region == EDT_REGION_NET_CODE)
            SetRegion(Backward() ? EDT_REGION_NET_COMMENT : EDT_REGION_NET_SIT, true);
        return 0;
    }
    if (Backward())
        return SetRegion(EDT_REGION_NET_COMMENT, true);
    status = SetRegion(textRegion, true);
    p.network = number;
    return status;
}

long PdFindReplace::SetCodeRegionFromEnd()
{
    // A network whose code is in another language, or holds nothing to search, is entered
    // at its comment.
    const GRID_FIND_LOCATION& g = gridLocation;
    if (g.networkObject == nullptr || g.networkObject->GetLanguage() != g.language)
        return SetRegion(EDT_REGION_NET_COMMENT, true);
    const long status = SetRegion(EDT_REGION_NET_CODE, true);
    if (status != SC_FIND_NOTHING_MORE)
        return status;
    return SetRegion(EDT_REGION_NET_COMMENT, true);
}

long PdFindReplace::NextNetwork()
{
    GRID_FIND_LOCATION_POSITION& p = gridLocation.position;
    p.network += Backward() ? -1 : 1;
    // The restart has to be asked for: the number has already been stored in the position, so
    // SetNetwork could not tell that the network changed.
    const long status = SetNetwork(p.network, true);
    if (SearchDone())
        return SC_FIND_NOTHING_MORE;
    return status;
}

// Entering a region resets the character positions and operand, so an earlier place in the text is
// lost. Callers that want to keep their place pass false or don't call it.
long PdFindReplace::SetRegion(LONG region, bool restart)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    if (region == p.region && !restart)
        return 0;
    p.region = region;
    // Tells the next SearchInString to begin at the edge of the text it comes from, the beginning
    // or the end.
    g.restartText = 1;
    p.operandParam = -1;
    p.charPos = 0;
    p.charPosFromEnd = 0;
    switch (region)
    {
    case EDT_REGION_POU_COMMENT:
        // The unit's comment is treated as lying in network 0, so a forward walk leaving it goes
        // on with that network's title.
        p.network = 0;
        p.row = 0;
        p.column = 0;
        return 0;
    case EDT_REGION_NET_TITLE:
    case EDT_REGION_NET_COMMENT:
        p.row = 0;
        p.column = 0;
        return 0;
    case EDT_REGION_NET_CODE:
        return SetUpCodeRegion();
    case EDT_REGION_NET_SIT:
        return 0;
    default:
        return SC_FIND_NOTHING_MORE;
    }
}

// ---- Replace ----

long PdFindReplace::ReplaceInString(CString& text, LONG position)
{
    GRID_FIND_LOCATION& g = gridLocation;
    const std::string whole = text.Str();
    const LONG length = static_cast<LONG>(whole.size());
    const LONG end = position + g.hitLength;
    std::string next;
    if (position >= 0 && position <= length)
        next = whole.substr(0, static_cast<size_t>(position));
    next += textOptions.replaceText.Str();
    if (end >= 0 && end < length)
        next += whole.substr(static_cast<size_t>(end));
    text = CString(next.c_str());
    g.hitLength = textOptions.replaceText.GetLength();
    return 0;
}

// Replaces the hit the last search left and then looks for the next one. The status is that of
// this second step, so a call can replace something and still report that nothing more was found.
long PdFindReplace::Replace(GRID_FIND_LOCATION& location, int& replaced)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    replaced = 0;
    g.replacing = 1;
    // With no hit to replace the call only searches, and `replaced` stays 0.
    if (g.firstSearch != 0 || g.found == 0)
        return Find(location);
    if (IsPouWriteProtected(p.pou))
        return SC_FIND_READ_ONLY;
    long status = 0;
    // A position without a network has -1, which the cast would turn into 65535.
    const WORD network = static_cast<WORD>(std::max<LONG>(p.network, 0));
    // A store lets go of the line text kept (a replacement in the code sees to it itself).
    if (p.region != EDT_REGION_NET_CODE)
        keptLine.valid = false;
    switch (p.region)
    {
    case EDT_REGION_POU_COMMENT:
    {
        PdString text;
        status = g_PouDataMgr.GetComment(p.pou, text);
        if (status < 0)
            return status;
        CString changed = text.m_Text;
        // The column holds the hit's character position, as UpdateFindLocation set it.
        ReplaceInString(changed, p.column);
        status = g_PouDataMgr.SetComment(p.pou, PdString(changed));
        break;
    }
    case EDT_REGION_NET_TITLE:
    {
        PdString text;
        status = g_PouDataMgr.GetTitle(p.pou, network, text);
        if (status < 0)
            return status;
        CString changed = text.m_Text;
        ReplaceInString(changed, p.column);
        status = g_PouDataMgr.SetTitle(p.pou, network, PdString(changed));
        break;
    }
    case EDT_REGION_NET_COMMENT:
    {
        PdString text;
        status = g_PouDataMgr.GetComment(p.pou, network, text);
        if (status < 0)
            return status;
        CString changed = text.m_Text;
        ReplaceInString(changed, p.column);
        status = g_PouDataMgr.SetComment(p.pou, network, PdString(changed));
        break;
    }
    case EDT_REGION_NET_CODE:
        status = ReplaceInCode();
        break;
    default:
        return SC_FIND_NOTHING_MORE;
    }
    if (status < 0)
        return status;
    // Set only after the text was stored, so a failed store is not counted.
    replaced = 1;
    return Find(location);
}

// Drops everything kept on entry and on exit, so nothing from before the loop is used in it and
// nothing from it is used afterwards.
void PdFindReplace::SetReplacingAll(bool replacing)
{
    replacingAll = replacing;
    keptLine.valid = false;
    keptUnit.valid = false;
    keptFolding.valid = false;
}

long PdFindReplace::ReplaceAll(int& count)
{
    GRID_FIND_LOCATION& g = gridLocation;
    count = 0;
    if (textOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    // These change the stored options, not a copy, so they stay this way after the loop: one run,
    // forward, with no wrap reported.
    textOptions.direction = 2;
    textOptions.backward = 0;
    g.position.backwardPos = 0;
    // Each unit is searched as a whole from its beginning, so there is no caret to stop at.
    // SearchPous copies this 0 into lastPouPass, and SearchDone therefore never ends the run
    // early.
    g.includeStartPou = 0;
    lastPouPass = 0;
    g.workList.clear();
    g.tailList.clear();
    if (textOptions.spanTabs != 0)
    {
        WORD units = 0;
        const long status = g_PouDataMgr.GetCount(kPouTree, units);
        if (status < 0)
            return status;
        // Replace All passes over the units it may not change.
        for (LONG i = 0; i < units; ++i)
        {
            Pd_ID id;
            if (g_PouDataMgr.GetId(kPouTree, static_cast<WORD>(i), id) == 0 && !IsPouWriteProtected(id))
                AddToSearchList(g.workList, i);
        }
    }
    else
    {
        Pd_ID id;
        // A single unit that can't be changed is reported to the caller, whereas a run over all
        // units just leaves such units out.
        if (g_PouDataMgr.GetId(kPouTree, static_cast<WORD>(g.position.pouIndex), id) == 0 && IsPouWriteProtected(id))
            return SC_FIND_READ_ONLY;
        g.workList.push_back(g.position.pouIndex);
    }
    if (g.workList.empty())
        return SC_FIND_NOTHING_MORE;
    // Lines are kept from one read to the next only inside this loop, and none from before it.
    struct LoopScope
    {
        PdFindReplace& self;
        explicit LoopScope(PdFindReplace& owner) : self(owner) { self.SetReplacingAll(true); }
        // Runs on every return from the loop, including failures, so the kept data can't outlast
        // it.
        ~LoopScope() { self.SetReplacingAll(false); }
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;
    } scope(*this);
    g.found = 0;
    g.operandHit = 0;
    g.position.pouIndex = -1;
    long status = SetPou(g.workList.front(), true);
    if (IsFailure(status))
        return status;
    // The start is already set, so Replace should go by `found` alone. As that is 0, the first
    // call only searches. With two hits, the second call replaces one and finds the other, and the
    // third replaces it and reports nothing more: three calls, count 2.
    g.firstSearch = 0;
    while (true)
    {
        GRID_FIND_LOCATION scratch;
        int replaced = 0;
        status = Replace(scratch, replaced);
        // Added before the status is tested, because the call that ends the loop usually replaces
        // the last hit too.
        count += replaced;
        // The loop ends only with a status other than 0, so a complete run comes back as "nothing
        // more" and not as 0; the count tells what was done.
        if (status != 0 && !IsQuestionCode(status))
            return status;
    }
}
