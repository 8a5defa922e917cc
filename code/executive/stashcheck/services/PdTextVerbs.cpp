// The parts that the data block's and the statement list's text verbs share.
#include "PdTextVerbs.h"

#include <string>
#include <utility>

namespace PdTextVerbs
{

void LineEnds(const CString& text, int& pairs, int& rest)
{
    pairs = 0;
    int last = -1;
    for (int i = text.Find("\r\n"); i >= 0; i = text.Find("\r\n", i + 2))
    {
        ++pairs;
        last = i + 2;
    }
    rest = last < 0 ? text.GetLength() : text.GetLength() - last;
}

CString ExpandTabs(const CString& text)
{
    // Most lines hold no tab: they stay as they are.
    if (text.Str().find('\t') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.Str().size() + kTabWidth);
    int column = 0;
    for (char ch : text.Str())
    {
        if (ch == '\t')
        {
            const int n = kTabWidth - column % kTabWidth;
            out.append(static_cast<size_t>(n), ' ');
            column += n;
            continue;
        }
        out.push_back(ch);
        column = ch == '\n' ? 0 : column + 1;
    }
    return CString(std::move(out));
}

bool ContainsLineEnd(const CString& text)
{
    return text.Find("\r\n") >= 0;
}

EDT_UNDO_EVENT TypingEvent(const CString& text, const CString& oldText, const CString& newText)
{
    if (ContainsLineEnd(text))
        return kEventBlock;
    const int n = std::min(oldText.GetLength(), newText.GetLength());
    int i = 0;
    while (i < n && oldText[i] == newText[i])
        ++i;
    char ch = 0;
    if (oldText.GetLength() > newText.GetLength())
        ch = i < oldText.GetLength() ? oldText[i] : 0;
    else
        ch = i < newText.GetLength() ? newText[i] : 0;
    return ch == ' ' || ch == ',' || ch == ';' ? kEventSeparator : kEventTyping;
}

CString InsertIntoLine(const CString& old, int line, int col, const CString& text, int& endLine, int& endCol,
                       int& insLine, int& insCol)
{
    int pairs = 0;
    int rest = 0;
    LineEnds(old, pairs, rest);
    endLine = line + pairs;
    endCol = rest;
    const int c = std::clamp(col, 0, old.GetLength());
    const CString head = ExpandTabs(old.Left(c) + text);
    LineEnds(head, pairs, rest);
    insLine = line + pairs;
    insCol = rest;
    return head + old.Mid(c);
}

} // namespace PdTextVerbs
