// The find engine over the data blocks: the comment area and the data lines of each block,
// with spanTabs every data block of the project in turn.
#include <Stashcheck/PdFindReplace.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace
{

// Count, offset and id lookups in SetNextTab all pass this same type, so an offset from one call
// is valid in the next.
constexpr Pd_IDType kDbAll = 5002;

// Works byte by byte and keeps the length, so a position found in the copy also holds in the
// original text. The cast to unsigned char is needed because tolower is undefined for negative
// char values.
std::string LowerCopy(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool SameBlock(const Pd_ID& a, const Pd_ID& b)
{
    return a.type == b.type && a.offset == b.offset;
}

// A wrap status is no failure: the cursor already stands at the place where the search goes on,
// and calling again continues from there. Code that tests for a negative status has to let these
// four through.
bool IsQuestion(long status)
{
    return status == SC_FIND_WRAPPED_UP || status == SC_FIND_WRAPPED_DOWN || status == SC_FIND_WRAPPED_TABS_UP ||
           status == SC_FIND_WRAPPED_TABS_DOWN;
}

} // namespace

// Loads the options and the caller's position into the members that Find and Replace work on. An
// empty search text returns before any member changes, so an earlier search stays as it was.
long PdFindReplace::SetFindOptions(FIND_REPLACE_OPTIONS options, DB_FIND_LOCATION& location)
{
    // Searching for nothing would find a hit at every position.
    if (options.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    options.needsFind = 1;
    options.isStl = 1;
    options.isLad = 0;
    options.isFbd = 0;
    options.spareInt1 = 0;
    options.spareInt2 = 0;
    options.startsInTitle = 0;
    options.findLength = options.findText.GetLength();
    // Direction 0 means upwards; any other value searches downwards.
    options.backward = options.direction == 0 ? 1 : 0;
    tableOptions = options;
    textOptions = options;
    lastPouPass = 0;

    dbStartBlock = location.block;
    dbBlock = location.block;
    dbCursor.line = location.line;
    dbCursor.column = std::max<LONG>(location.column, 0);
    dbCursor.hitLength = location.hitLength;
    dbCursor.area = location.area;
    dbCursor.notSearched = location.notSearched;
    dbCursor.finished = location.finished;
    dbCursor.tabMoved = location.tabMoved;
    dbCursor.found = location.found;
    // The start position stays fixed while the cursor moves. FindFinished compares the two after a
    // wrap to see when the round is complete.
    dbCursor.startLine = dbCursor.line;
    dbCursor.startColumn = dbCursor.column;
    dbCursor.startArea = dbCursor.area;
    return 0;
}

// Searches on from dbCursor, not from the passed location, which is output only. Forwards a block
// is searched comment first, then data; backwards the other way round. SC_FIND_NOTHING_MORE from
// the first area leads to the second, and each search method declines at once if the cursor is not
// in its area.
long PdFindReplace::Find(DB_FIND_LOCATION& location)
{
    if (textOptions.findText.IsEmpty())
        return SC_FIND_EMPTY_TEXT;
    if (textOptions.findInPouComment == 0 && textOptions.findInProgramCode == 0)
        return SC_FIND_NOTHING_MORE;
    dbCursor.notSearched = 0;
    long result = 0;
    do
    {
        // Cleared on each pass, so that a result of 0 with the flag set can only mean "moved to
        // another block, keep searching", while 0 with the flag clear is a hit.
        dbCursor.tabMoved = 0;
        if (!Backward())
        {
            result = SearchDBComments();
            if (result == SC_FIND_NOTHING_MORE)
                result = SearchDBData();
        }
        else
        {
            result = SearchDBData();
            if (result == SC_FIND_NOTHING_MORE)
                result = SearchDBComments();
        }
    } while (result == 0 && dbCursor.tabMoved == 1);
    // On a wrap, the end or an error, the location stays unfilled, but dbCursor may have moved
    // already.
    if (result != 0)
        return result;
    location.startBlock = dbStartBlock;
    location.block = dbBlock;
    location.startLine = dbCursor.startLine;
    location.startColumn = dbCursor.startColumn;
    location.line = dbCursor.line;
    location.column = dbCursor.column;
    location.hitLength = dbCursor.hitLength;
    location.startArea = dbCursor.startArea;
    location.area = dbCursor.area;
    location.notSearched = dbCursor.notSearched;
    location.finished = dbCursor.finished;
    location.tabMoved = dbCursor.tabMoved;
    location.found = dbCursor.found;
    // Forwards the cursor stands behind the hit, while the caller gets the hit's first column: a
    // hit of length 3 at column 4 leaves the cursor at 7 and reports 4.
    if (!Backward())
        location.column -= dbCursor.hitLength;
    return 0;
}

// Returns 0 for a hit, or when EndOfCommentArea has moved to another block; Find tells the two
// apart by tabMoved. The found flag is cleared first so that Replace can't act on an old hit.
long PdFindReplace::SearchDBComments()
{
    dbCursor.found = 0;
    if (dbCursor.area != DB_AREA_COMMENT)
        return SC_FIND_NOTHING_MORE;
    if (textOptions.findInPouComment == 0)
        return EndOfCommentArea();
    if (FindFinished())
        return SC_FIND_NOTHING_MORE;
    PdString comment;
    const long status = g_DBDataMgr.GetComment(dbBlock, comment);
    if (status < 0)
        return status;
    if (SearchInString(comment.m_Text, textOptions.findText, dbCursor.column) == 0)
        return 0;
    return EndOfCommentArea();
}

// Walks the lines from the cursor in the search direction until a hit, the start position after a
// wrap, or the end of the block, where EndOfDataArea decides how to go on.
long PdFindReplace::SearchDBData()
{
    if (dbCursor.area != DB_AREA_DATA)
        return SC_FIND_NOTHING_MORE;
    if (textOptions.findInProgramCode == 0)
        return EndOfDataArea();
    int count = 0;
    long status = g_Store.DBGetLineCnt(dbBlock, count);
    if (status < 0)
        return status;
    for (bool first = true;; first = false)
    {
        // The line behind the last (where a backward search begins) is an empty line.
        CString text;
        if (dbCursor.line >= 0 && dbCursor.line < count)
        {
            status = g_Store.DBGetLine(dbBlock, dbCursor.line, text);
            if (status < 0)
                return status;
        }
        // Only the first line is entered at the cursor's column. Later lines are entered at their
        // near end, which is the end of the text when going backwards.
        if (!first)
            dbCursor.column = Backward() ? text.GetLength() : 0;
        if (FindFinished())
            return SC_FIND_NOTHING_MORE;
        if (SearchInString(text, textOptions.findText, dbCursor.column) == 0)
            return 0;
        // A failed search in a line that isn't empty has left the column at its far end, so this
        // second check notices that the start position was passed within the line. Without it the
        // search would step to the next line first.
        if (FindFinished())
            return SC_FIND_NOTHING_MORE;
        const LONG next = dbCursor.line + (Backward() ? -1 : 1);
        if (next < 0 || next >= count)
            return EndOfDataArea();
        dbCursor.line = next;
    }
}

// Looks for the next hit from column and moves column past it: behind the hit forwards, onto its
// first character backwards. The next call therefore doesn't meet the same hit again. An empty
// text leaves column unchanged.
long PdFindReplace::SearchInString(const CString& text, const CString& findText, LONG& column)
{
    dbCursor.found = 0;
    if (text.IsEmpty())
        return SC_FIND_NOTHING_MORE;
    std::string hay = text.Str();
    std::string needle = findText.Str();
    if (textOptions.matchCase == 0)
    {
        hay = LowerCopy(hay);
        needle = LowerCopy(needle);
    }
    const bool backward = Backward();
    const LONG length = static_cast<LONG>(hay.size());
    const LONG findLength = static_cast<LONG>(needle.size());
    // Backwards both strings are reversed and the column mirrored, so one forward search serves
    // both directions. With "abcabc", "abc" and column 6, the search starts at 0 in "cbacba", hits
    // at 0, and column becomes 6 - 0 - 3 = 3.
    if (backward)
    {
        std::reverse(hay.begin(), hay.end());
        std::reverse(needle.begin(), needle.end());
        column = length - column;
    }
    // The column may lie outside this text, for instance after the text became shorter.
    column = std::clamp<LONG>(column, 0, length);
    size_t from = static_cast<size_t>(column);
    while (!needle.empty() && from <= hay.size())
    {
        const size_t idx = hay.find(needle, from);
        if (idx == std::string::npos)
            break;
        if (textOptions.wholeWord != 0 && !IsWholeWordAt(hay, idx, needle.size(), backward))
        {
            // Steps on by one character, not by the needle's length, so that an overlapping
            // candidate isn't skipped.
            from = idx + 1;
            continue;
        }
        dbCursor.found = 1;
        dbCursor.hitLength = textOptions.findLength;
        const LONG hit = static_cast<LONG>(idx);
        column = backward ? length - hit - findLength : hit + findLength;
        return 0;
    }
    // Without a hit the column goes to the far end of the text, which FindFinished relies on.
    column = backward ? 0 : length;
    return SC_FIND_NOTHING_MORE;
}

// Forwards the data of the same block comes next, if it is searched, and SC_FIND_NOTHING_MORE
// makes Find go on there. Otherwise the block is done: either the next block is taken, or the
// search wraps once within this one.
long PdFindReplace::EndOfCommentArea()
{
    if (Backward())
    {
        long result = 0;
        if (textOptions.spanTabs != 0)
            result = SetNextTab(dbBlock);
        else if (dbCursor.finished == 1)
            return SC_FIND_NOTHING_MORE;
        else
        {
            dbCursor.finished = 1;
            result = SC_FIND_WRAPPED_UP;
        }
        // Only real errors leave here. After a wrap the cursor must still be placed, or the next
        // call would continue from the old position.
        if (result < 0 && !IsQuestion(result))
            return result;
        long status = 0;
        if (textOptions.findInProgramCode != 0)
        {
            // Must come after SetNextTab, which may have changed dbBlock: the end is that of the
            // new block.
            status = SetToEndOfData();
            dbCursor.area = DB_AREA_DATA;
        }
        else
        {
            status = SetToEndOfComment();
            dbCursor.area = DB_AREA_COMMENT;
        }
        return status < 0 ? status : result;
    }
    dbCursor.line = 0;
    dbCursor.column = 0;
    if (textOptions.findInProgramCode != 0)
    {
        dbCursor.area = DB_AREA_DATA;
        return SC_FIND_NOTHING_MORE;
    }
    dbCursor.area = DB_AREA_COMMENT;
    if (textOptions.spanTabs != 0)
        return SetNextTab(dbBlock);
    if (dbCursor.finished == 1)
        return SC_FIND_NOTHING_MORE;
    // The first arrival at the end reports the wrap; the flag turns a second arrival into
    // SC_FIND_NOTHING_MORE.
    dbCursor.finished = 1;
    return SC_FIND_WRAPPED_DOWN;
}

// Mirror of EndOfCommentArea: here the backward search still has the comment of the same block
// ahead of it, while forwards the block is done and the next one or a wrap follows.
long PdFindReplace::EndOfDataArea()
{
    if (Backward())
    {
        if (textOptions.findInPouComment != 0)
        {
            const long status = SetToEndOfComment();
            dbCursor.area = DB_AREA_COMMENT;
            return status < 0 ? status : SC_FIND_NOTHING_MORE;
        }
        long result = 0;
        if (textOptions.spanTabs != 0)
            result = SetNextTab(dbBlock);
        else if (dbCursor.finished == 1)
            return SC_FIND_NOTHING_MORE;
        else
        {
            dbCursor.finished = 1;
            result = SC_FIND_WRAPPED_UP;
        }
        if (result < 0 && !IsQuestion(result))
            return result;
        const long status = SetToEndOfData();
        if (status < 0)
            return status;
        dbCursor.area = DB_AREA_DATA;
        return result;
    }
    dbCursor.line = 0;
    dbCursor.column = 0;
    long result = 0;
    if (textOptions.spanTabs != 0)
        result = SetNextTab(dbBlock);
    else if (dbCursor.finished == 1)
        return SC_FIND_NOTHING_MORE;
    else
    {
        dbCursor.finished = 1;
        result = SC_FIND_WRAPPED_DOWN;
    }
    dbCursor.area = textOptions.findInPouComment != 0 ? DB_AREA_COMMENT : DB_AREA_DATA;
    return result;
}

long PdFindReplace::SetToEndOfData()
{
    int count = 0;
    const long status = g_Store.DBGetLineCnt(dbBlock, count);
    if (status < 0)
        return status;
    // The line behind the last is empty: the backward search goes on with the last real line.
    dbCursor.line = count;
    dbCursor.column = 0;
    return 0;
}

// Places the column behind the last character, where a backward search of the comment begins. The
// line is left alone.
long PdFindReplace::SetToEndOfComment()
{
    PdString comment;
    const long status = g_DBDataMgr.GetComment(dbBlock, comment);
    if (status < 0)
        return status;
    dbCursor.column = comment.m_Text.GetLength();
    return 0;
}

// Replaces block by its neighbour in the search direction. Returns 0 after a plain step and a wrap
// status when it goes round the end of the list. With three blocks, forwards from offset 2 wraps
// to 0, and backwards from 0 wraps to 2.
long PdFindReplace::SetNextTab(Pd_ID& block)
{
    WORD count = 0;
    long status = g_Retrieve.SRV_DB_GetCount(kDbAll, count);
    if (status < 0)
        return status;
    WORD offset = 0;
    status = g_Retrieve.SRV_DB_GetOffset(block, offset, kDbAll);
    if (status < 0)
        return status;
    long result = 0;
    const bool wraps = Backward() ? offset == 0 : offset + 1 >= count;
    if (wraps)
    {
        // Round once and past the start without meeting it (the start lies in an area that
        // is not searched): there is nothing more.
        if (dbCursor.finished == 1)
            return SC_FIND_NOTHING_MORE;
        dbCursor.finished = 1;
        dbCursor.tabMoved = 0;
        // The test for zero keeps count - 1 from turning into a huge offset when there are no
        // blocks.
        offset = Backward() ? static_cast<WORD>(count == 0 ? 0 : count - 1) : 0;
        result = Backward() ? SC_FIND_WRAPPED_TABS_UP : SC_FIND_WRAPPED_TABS_DOWN;
    }
    else
    {
        offset = static_cast<WORD>(Backward() ? offset - 1 : offset + 1);
        // Tells Find to run another pass in the new block instead of reporting a hit.
        dbCursor.tabMoved = 1;
    }
    status = g_Retrieve.SRV_DB_GetId(kDbAll, offset, block);
    return status < 0 ? status : result;
}

bool PdFindReplace::FindFinished() const
{
    if (dbCursor.finished != 1 || !SameBlock(dbBlock, dbStartBlock) || dbCursor.area != dbCursor.startArea)
        return false;
    if (!Backward())
        return dbCursor.line > dbCursor.startLine ||
               (dbCursor.line == dbCursor.startLine && dbCursor.column >= dbCursor.startColumn);
    return dbCursor.line < dbCursor.startLine ||
           (dbCursor.line == dbCursor.startLine && dbCursor.column <= dbCursor.startColumn);
}

// Expects column as SearchInString left it. Forwards, replacing "XY" in "abXYcd" by "Q" with
// column 4 and hit length 2 gives start 2, end 4, the text "abQcd" and column 3. The cursor ends
// behind the new text forwards and before it backwards, so a replacement that contains the search
// text is not searched again.
long PdFindReplace::ReplaceInDBString(CString& text, LONG& column)
{
    const std::string whole = text.Str();
    const LONG length = static_cast<LONG>(whole.size());
    const LONG start = Backward() ? column : column - dbCursor.hitLength;
    const LONG end = start + dbCursor.hitLength;
    std::string next;
    if (start >= 0 && start <= length)
        next = whole.substr(0, static_cast<size_t>(start));
    next += textOptions.replaceText.Str();
    if (end >= 0 && end < length)
        next += whole.substr(static_cast<size_t>(end));
    text = CString(next.c_str());
    const LONG replacement = textOptions.replaceText.GetLength();
    dbCursor.hitLength = replacement;
    column = Backward() ? start : start + replacement;
    return 0;
}

// Replaces the hit of the previous search, if there is one, and then finds the next. Without a
// pending hit it is just a Find, so the returned status always concerns the following search, not
// the replacement alone.
long PdFindReplace::Replace(DB_FIND_LOCATION& location)
{
    if (dbCursor.notSearched == 0 && dbCursor.found == 1)
    {
        // Find overwrites these values if it hits again; otherwise the caller keeps the place of
        // the last replacement.
        location.block = dbBlock;
        location.line = dbCursor.line;
        location.column = dbCursor.column;
        location.area = dbCursor.area;
        long status = 0;
        if (dbCursor.area == DB_AREA_COMMENT)
        {
            PdString comment;
            status = g_DBDataMgr.GetComment(dbBlock, comment);
            if (status < 0)
                return status;
            CString text = comment.m_Text;
            ReplaceInDBString(text, dbCursor.column);
            status = g_DBDataMgr.SetComment(dbBlock, text);
        }
        else
        {
            CString text;
            status = g_Store.DBGetLine(dbBlock, dbCursor.line, text);
            if (status < 0)
                return status;
            ReplaceInDBString(text, dbCursor.column);
            // The line is written without its line end (else it would become two lines), and
            // laid out again: the cursor follows the text, not its old place.
            FindLineText::StripLineEnd(text);
            status = g_Store.DBRepLine(dbBlock, dbCursor.line, text);
            if (status < 0)
                return status;
            CString stored;
            status = g_Store.DBGetLine(dbBlock, dbCursor.line, stored);
            if (status < 0)
                return status;
            dbCursor.column = FindLineText::MapColumn(text, dbCursor.column, stored);
        }
        if (status < 0)
            return status;
        // The hit is used up, so it can't be replaced twice.
        dbCursor.found = 0;
    }
    return Find(location);
}

// Calls Replace until the search ends. With two hits and none pending, call one finds the first,
// call two replaces it and finds the second, and call three replaces that one and finds no more:
// the count is 2. The result is never 0; a normal end gives SC_FIND_NOTHING_MORE.
long PdFindReplace::ReplaceAllDB(unsigned short& count)
{
    count = 0;
    bool questionSeen = false;
    while (true)
    {
        // A fresh location for each call is enough, because the position is kept in dbCursor.
        DB_FIND_LOCATION location;
        const long status = Replace(location);
        if (status == 0)
        {
            ++count;
            continue;
        }
        if (IsQuestion(status))
        {
            // The first wrap is accepted without asking, so the part before the start is covered
            // too. A second one ends the loop, which keeps it from going round forever.
            if (questionSeen)
                return SC_FIND_NOTHING_MORE;
            questionSeen = true;
            continue;
        }
        return status;
    }
}
