// PdTextVerbs: what the data block's text verbs (DB*) and the statement list's (Txt*) share:
// line ends and tabs of typed text, the undo step a typing belongs to, the text of a line with
// text inserted, the text left when a range is cut out, and the reads of line ranges, blocks
// and line lengths over each text model's own one-line read.
#pragma once

#include <Stashcheck/PdServiceTypes.h>

#include <algorithm>

namespace PdTextVerbs
{

// The undo events of a text edit: a block edit, typing up to a separator, plain typing.
inline constexpr EDT_UNDO_EVENT kEventBlock = 16;
inline constexpr EDT_UNDO_EVENT kEventSeparator = 14;
inline constexpr EDT_UNDO_EVENT kEventTyping = 13;
// The text editors' tab stops.
inline constexpr int kTabWidth = 7;

// The number of CR LF pairs and the characters behind the last one.
void LineEnds(const CString& text, int& pairs, int& rest);
// Tabs become spaces up to the next multiple of the tab width, counted per line.
CString ExpandTabs(const CString& text);
bool ContainsLineEnd(const CString& text);
// The step that typing text (old and new text of the line around it) belongs to: a block for
// anything with a line end, else a separator or plain typing by the character that changed.
EDT_UNDO_EVENT TypingEvent(const CString& text, const CString& oldText, const CString& newText);
// The line old (line number line) with text inserted at col (clamped to the line, tabs of the
// front part expanded): endLine and endCol give the end of the old line, insLine and insCol
// the position behind the inserted text.
CString InsertIntoLine(const CString& old, int line, int col, const CString& text, int& endLine, int& endCol,
                       int& insLine, int& insCol);

// The lines a to b (read by readLine(i, text)) once the range from column c of line a to
// column d of line b is cut out: out gets what remains, joined all the lines read.
template <class ReadLine> LONG CutRange(int a, int c, int b, int d, CString& joined, CString& out, ReadLine readLine)
{
    for (int i = a; i <= b; ++i)
    {
        CString text;
        const LONG status = readLine(i, text);
        if (status < 0)
            return status;
        joined += text;
        if (i == a && a == b)
            out += text.Left(c) + text.Mid(std::min(d, text.GetLength()));
        else if (i == a)
            out += text.Left(c);
        else if (i == b)
            out += text.Mid(std::min(d, text.GetLength()));
    }
    return 0;
}

// The coloured lines first to last, by readLine(i, PdClrString&); the first failure ends the
// list there.
template <class ReadLine> long Lines(int first, int last, PdClrStringList& lines, ReadLine readLine)
{
    lines.RemoveAll();
    LONG status = 0;
    for (int i = first; i <= last; ++i)
    {
        PdClrString line;
        status = readLine(i, line);
        if (status < 0)
            break;
        lines.Add(&line);
    }
    return status;
}

// The plain text from column firstCol of firstLine to column lastCol of lastLine, by
// readLine(i, CString&) (each line with its CR LF).
template <class ReadLine>
long Block(int firstLine, int firstCol, int lastLine, int lastCol, CString& text, ReadLine readLine)
{
    if (lastLine < firstLine)
        lastLine = firstLine;
    firstCol = std::max(firstCol, 0);
    lastCol = std::max(lastCol, 0);
    LONG status = 0;
    for (int i = firstLine; i <= lastLine; ++i)
    {
        CString line;
        status = readLine(i, line);
        if (status < 0)
            break;
        if (i == lastLine)
            line = line.Left(lastCol);
        if (i == firstLine)
            line = line.Mid(std::min(firstCol, line.GetLength()));
        text += line;
    }
    return status;
}

// A block as coloured text: one whole line (readLine(i, PdClrString&)) when the block ends at
// the start of the line after it or earlier, else the plain block (readPlain(i, CString&)) as
// one run.
template <class ReadLine, class ReadPlain>
long ColouredBlock(int firstLine, int firstCol, int lastLine, int lastCol, PdClrString& text, ReadLine readLine,
                   ReadPlain readPlain)
{
    text.Empty();
    text.SetLineValid(1);
    if (lastLine <= firstLine && lastCol < 1)
        return readLine(firstLine, text);
    CString plain;
    const LONG status = Block(firstLine, firstCol, lastLine, lastCol, plain, readPlain);
    text = plain;
    return status;
}

// The length of a line as coloured text, by readLine(i, PdClrString&).
template <class ReadLine> long LineLength(int line, int& length, ReadLine readLine)
{
    PdClrString text;
    const LONG status = readLine(line, text);
    length = text.GetLength();
    return status;
}

} // namespace PdTextVerbs
