// The TXT_ and DB_ functions: the dispatch by document kind over the data-block and
// statement-list line verbs.
#include <Execgate/ExecTxt.h>

#include "ExecPatterns.h"

namespace
{
// Calls the data-block verb for a data block, the statement-list verb for a program unit, and
// answers EXEC_KIND_NOT_SERVED for every other kind.
template <class Db, class Stl> long DispatchDocument(const Pd_ID& document, Db&& db, Stl&& stl)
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

long TXT_GetLineLength(const Pd_ID& document, unsigned short network, int line, int& length)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetLineLen(document, line, length); },
        [&] { return ExecStore().TxtGetLineLen(document, network, line, length); }));
}

long TXT_GetLines(const Pd_ID& document, unsigned short network, int line, PdClrString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetLine(document, line, text); },
        [&] { return ExecStore().TxtGetLine(document, network, line, text); }));
}

long TXT_GetLines(const Pd_ID& document, unsigned short network, int first, int last, PdClrStringList& lines)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetLines(document, first, last, lines); },
        [&] { return ExecStore().TxtGetLines(document, network, first, last, lines); }));
}

long TXT_GetBlock(const Pd_ID& document, unsigned short network, int firstLine, int firstColumn, int lastLine,
                  int lastColumn, PdClrString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetBlock(document, firstLine, firstColumn, lastLine, lastColumn, text); },
        [&]
        { return ExecStore().TxtGetBlock(document, network, firstLine, firstColumn, lastLine, lastColumn, text); }));
}

long TXT_InsBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine, int& endColumn,
                  const CString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBSetBlock(document, line, column, endLine, endColumn, text, 1); },
        [&] { return ExecStore().TxtSetBlock(document, network, line, column, endLine, endColumn, text, 1); }));
}

long TXT_RepBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine, int& endColumn,
                  const CString& text)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBRepBlock(document, line, column, endLine, endColumn, text, 1); },
        [&] { return ExecStore().TxtRepBlock(document, network, line, column, endLine, endColumn, text, 1); }));
}

long TXT_DelBlock(const Pd_ID& document, unsigned short network, int firstLine, int firstColumn, int lastLine,
                  int lastColumn)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBDelBlock(document, firstLine, firstColumn, lastLine, lastColumn, 1); },
        [&] { return ExecStore().TxtDelBlock(document, network, firstLine, firstColumn, lastLine, lastColumn, 1); }));
}

long TXT_FormatLine(const Pd_ID& document, unsigned short network, int line)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBFmtLine(document, line); },
        [&] { return ExecStore().TxtFmtLine(document, network, line); }));
}

long TXT_IsOperand(const Pd_ID& document, unsigned short network, int line, int column, int& isOperand)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBIsOperand(document, line, column, isOperand); },
        [&] { return ExecStore().TxtIsOperand(document, network, line, column, isOperand); }));
}

long TXT_GetOperandDataType(const Pd_ID& document, unsigned short network, int line, int column, DATA_TYPE_MASK& types)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetOperandDataType(document, line, column, types); },
        [&] { return ExecStore().TxtGetOperandDataType(document, network, line, column, types); }));
}

long TXT_GetOperandFlags(const Pd_ID& document, unsigned short network, int line, int column, OPERAND_FLAGS& flags)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetOperandFlags(document, line, column, flags); },
        [&] { return ExecStore().TxtGetOperandFlags(document, network, line, column, flags); }));
}

long TXT_GetOperand(const Pd_ID& document, unsigned short network, int line, int column, OPERAND_ELEMENT& operand)
{
    return FilterStatus(DispatchDocument(
        document, [&] { return ExecStore().DBGetOperand(document, line, column, operand); },
        [&] { return ExecStore().TxtGetOperand(document, network, line, column, operand); }));
}

long TXT_GetHelpId(const Pd_ID& document, unsigned short network, int line, int column, unsigned long& helpId)
{
    return FilterStatus(ExecStore().TxtGetHelpId(document, network, line, column, helpId));
}

long TXT_WriteOperand(const Pd_ID& document, unsigned short network, int line, int column, CString value)
{
    return FilterStatus(ExecStore().TxtWriteOperand(document, network, line, column, value));
}

long TXT_ForceOperand(const Pd_ID& document, unsigned short network, int line, int column, CString value)
{
    return FilterStatus(ExecStore().TxtForceOperand(document, network, line, column, value));
}

long TXT_UnforceOperand(const Pd_ID& document, unsigned short network, int line, int column)
{
    return FilterStatus(ExecStore().TxtUnforceOperand(document, network, line, column));
}

long TXT_IsOperandForced(const Pd_ID& document, unsigned short network, int line, int column, int& forced,
                         int& canForce)
{
    return FilterStatus(ExecStore().TxtIsOperandForced(document, network, line, column, forced, canForce));
}

long TXT_IsWriteValid(const Pd_ID& document, unsigned short network, int line, int column, int& valid)
{
    return FilterStatus(ExecStore().TxtIsWriteValid(document, network, line, column, valid));
}

long TXT_DebugProperties(int kind, const Pd_ID& document, unsigned short network, int line, int column)
{
    return FilterStatus(ExecStore().TxtDebugProperties(kind, document, network, line, column));
}

long TXT_IncrementAddress(const Pd_ID& document, unsigned short network, int line, int column, int& first, int& second,
                          int& third, CString& text)
{
    return FilterStatus(ExecStore().DBAutoIncrement(document, line, column, first, second, third, text));
}

long DB_IsPasteAvailable(int& available, EDT_CLIP_TYPE& type)
{
    return FilterStatus(ExecStore().SRV_DB_IsPasteAvailable(available, type));
}

long DB_Compile(Pd_ID block, unsigned short* size, unsigned short* errors)
{
    if (!size || !errors)
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    return FilterStatus(ExecStore().SRV_DB_Compile(block, *size, *errors));
}
