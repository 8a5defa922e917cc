// The TXT_ functions: the dispatch by document kind over the data-block and statement-list
// line verbs.
#include <Execgate/ExecTxt.h>

#include "ExecPatterns.h"

namespace
{
// Calls the data-block verb for a data block, the statement-list verb for a program unit, and
// answers EXEC_KIND_NOT_SERVED for every other kind.
template <class Db, class Stl>
long DispatchDocument(const Pd_ID& document, Db&& db, Stl&& stl)
{
    switch (ExecKindOf(document.type))
    {
    case ExecKind::Db:
        return db();
    case ExecKind::Pou:
        return stl();
    default:
        return EXEC_KIND_NOT_SERVED;
    }
}
} // namespace

long TXT_GetLineCount(const Pd_ID& document, unsigned short network, int& count)
{
    const long status = DispatchDocument(
        document, [&] { return ExecStore().DBGetLineCnt(document, count); },
        [&] { return ExecStore().TxtGetLineCnt(document, network, count); });
    // An editor always shows at least the line it types into.
    if (count < 1)
        count = 1;
    return FilterStatus(status);
}

long TXT_GetLines(const Pd_ID& document, unsigned short network, int line, PdClrString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetLine(document, line, text); },
        [&] { return ExecStore().TxtGetLine(document, network, line, text); }));
}

long TXT_InsBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine,
                  int& endColumn, const CString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBSetBlock(document, line, column, endLine, endColumn, text, 1); },
        [&] { return ExecStore().TxtSetBlock(document, network, line, column, endLine, endColumn, text, 1); }));
}

long TXT_RepBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine,
                  int& endColumn, const CString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBRepBlock(document, line, column, endLine, endColumn, text, 1); },
        [&] { return ExecStore().TxtRepBlock(document, network, line, column, endLine, endColumn, text, 1); }));
}
