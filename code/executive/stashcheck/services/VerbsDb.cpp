// The data-block verbs: the text model of the data pages (rendered, edited, parsed back in)
// and the data blocks as objects.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Db.h>
#include "VerbBodiesEnd.h"

#include <Stashcheck/TextExport.h>

#include "PdStlText.h"
#include "PdTextOperands.h"
#include "PdTextVerbs.h"
#include "SrvSettings.h"

#include <Stashcheck/PdParser.h>

#include <Objkeep/PdSymObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Ifaceset/object/CCompMemFile.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

constexpr LONG kRegionText = 4;
constexpr STATUSCODE SC_DB_NO_NEXT_ADDRESS = ZelResult(0xA0000AD8);
constexpr STATUSCODE SC_DB_BAD_NAME = ZelResult(0xA000072E);
constexpr STATUSCODE SC_DB_EMPTY_NAME = ZelResult(0xA000072F);
constexpr STATUSCODE SC_DB_NAME_TAKEN = ZelResult(0xA000072D);
constexpr STATUSCODE SC_DB_BAD_PROTECTION = ZelResult(0xE0000AFE);
constexpr STATUSCODE SC_DB_NO_OUTPUT = ZelResult(0xE0000AF6);

// The column comes before the line here, the reverse of the (line, col) order the editing verbs
// below use, so a call written in their order compiles and records the wrong place.
EDT_PATH DbPath(const Pd_ID& id, int column, int line)
{
    EDT_PATH path;
    path.id = id;
    path.network = 0;
    path.region = kRegionText;
    path.element = -1;
    path.column = column;
    path.row = line;
    return path;
}

// The ID follows from the address size alone and ends up in the line through SetID;
// DBGetOperandDataType later asks the signature server by that ID. A line without operands gets 0,
// and a size other than byte, word or double word falls to PD_DBLINE_OTHER.
WORD IdOfSize(LONG size, int operands)
{
    if (operands == 0)
        return 0;
    switch (size)
    {
    case OPSIZE_BYTE:
        return PD_DBLINE_BYTE;
    case OPSIZE_WORD:
        return PD_DBLINE_WORD;
    case OPSIZE_DWORD:
        return PD_DBLINE_DWORD;
    default:
        return PD_DBLINE_OTHER;
    }
}

// ---- The parser's records as model parts.

CBaseOperand* ToOperand(const DBOperandRecord& record)
{
    // The record is first turned into a plain COperand, from which CreateOperand builds the heap
    // object. The caller owns the result and must expect null; ToLine holds it in a unique_ptr.
    COperand value;
    switch (record.kind)
    {
    case DBOperandKind::Address:
    {
        ADDRESS_STRUCT address;
        address.m_eMode = static_cast<ADDRESSING_MODE>(record.addressing);
        address.m_eSize = static_cast<OPERAND_SIZE>(record.size);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(record.area);
        // A bit address is kept as one running bit number: offset 10, bit 3 becomes 10 * 8 + 3 =
        // 83. Other addresses keep the plain offset.
        address.m_ulOffset = record.bitAddress ? record.offset * 8 + record.bit : record.offset;
        value.SetAddress(address);
        break;
    }
    case DBOperandKind::Literal:
        value.m_nKind = OPERAND_LITERAL;
        value.m_Literal.m_eType = static_cast<LITERAL_TYPE>(record.literalType);
        value.m_Literal.m_eSize = static_cast<OPERAND_SIZE>(record.size);
        value.m_Literal.m_Data.m_ulValue = record.value;
        value.m_Literal.m_Data.m_strText = CString(record.text);
        value.m_dwFlags = 0;
        break;
    case DBOperandKind::Name:
    {
        VARIABLE_STRUCT variable;
        variable.m_eKind = ADDR_DIRECT;
        variable.m_strName = CString(record.name);
        value.SetVariable(variable);
        break;
    }
    }
    // The illegal mark is added after the switch, because the literal case resets the flags to 0
    // and would wipe it out.
    if (record.illegal)
        value.m_dwFlags |= DF_ILLEGAL_SYNTAX;
    CBaseOperand* pOperand = PdBaseOperand::CreateOperand(value);
    if (pOperand == nullptr)
        return nullptr;
    pOperand->SetFlags(value.m_dwFlags);
    // The typed column travels with the operand. The typed-text path pads to it, and the render
    // path uses it to see which pieces were typed without a blank between them.
    if (PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand))
        pModel->SetLineOffset(static_cast<LONG>(record.lineOffset));
    return pOperand;
}

// Whatever the line held before is dropped first. Only a negative parse status is kept; zero and
// positive ones are stored as 0, so a later test for a status below 0 finds just the lines in
// error.
void ToLine(const DBLineRecord& record, PdDBLine& line)
{
    line.Empty();
    line.SetType(record.rowType);
    line.SetStatus(record.status < 0 ? record.status : 0);
    for (const auto& pRecord : record.operands)
    {
        if (pRecord == nullptr)
            continue;
        std::unique_ptr<CBaseOperand> pOperand(ToOperand(*pRecord));
        if (pOperand != nullptr)
            line.AddOperand(pOperand.get());
    }
}

// The text is assigned before the kind is known, so a kind that is neither a line comment nor one
// after data has to empty it again and store type NONE, which DBComment shows as nothing.
void ToComment(const DBCommentRecord& record, PdComment& comment)
{
    comment = CString(record.text);
    if (record.kind == PD_DB_COMMENT_LINE)
        comment.SetType(PD_COMMENT_LINE);
    else if (record.kind == PD_DB_COMMENT_AFTER_DATA)
        comment.SetType(PD_COMMENT_CODE);
    else
    {
        comment.Empty();
        comment.SetType(PD_COMMENT_NONE);
    }
    comment.SetLineOffset(static_cast<LONG>(record.column));
}

// ---- Addresses of extended lines.

LONG FindCurrentOffset(const Pd_ID& id, int line, DWORD& offset)
{
    // Walks up from the line above to the nearest one whose type is not 0 and returns the offset
    // just behind its data: a line at offset 10 that takes 4 bytes gives 14. With no such line
    // above, the result is offset 0 and success.
    offset = 0;
    for (int i = line - 1; i >= 0; --i)
    {
        const PdDBLine* pLine = nullptr;
        const LONG status = g_DBDataMgr.GetLine(id, static_cast<WORD>(i), pLine);
        if (status < 0)
            return status;
        if (pLine == nullptr || pLine->GetType() == 0)
            continue;
        ADDRESS_STRUCT address;
        int size = 0;
        LONG found = g_DBDataMgr.GetAddress(id, static_cast<WORD>(i), address);
        if (found >= 0)
            found = g_DBDataMgr.GetLineSize(id, static_cast<WORD>(i), size);
        if (found < 0)
            return found;
        // A negative size counts as 0, so the cast to an unsigned value cannot turn it into a huge
        // step.
        offset = address.m_ulOffset + static_cast<DWORD>(std::max(size, 0));
        return 0;
    }
    return 0;
}

// Finds the nearest line above of type 1 or 2, the types that begin a run of continuation lines.
// When there is none it still succeeds, with kind 0 and a start in mode ADDR_INVALID;
// ResetRestOfExtendedLines tests for that mode.
LONG FindStartingAddress(const Pd_ID& id, int line, LONG& kind, ADDRESS_STRUCT& start)
{
    kind = 0;
    start = ADDRESS_STRUCT();
    start.m_eMode = ADDR_INVALID;
    for (int i = line - 1; i >= 0; --i)
    {
        const PdDBLine* pLine = nullptr;
        const LONG status = g_DBDataMgr.GetLine(id, static_cast<WORD>(i), pLine);
        if (status < 0)
            return status;
        if (pLine != nullptr && (pLine->GetType() == 1 || pLine->GetType() == 2))
        {
            kind = pLine->GetType();
            return g_DBDataMgr.GetAddress(id, static_cast<WORD>(i), start);
        }
    }
    return 0;
}

// A data line's stored form, to tell whether a line was changed.
std::vector<BYTE> StoredForm(const PdDBLine& line)
{
    CCompMemFile file;
    line.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The continuation lines after `from` take the addresses behind the start; a line they leave as
// it was is not stored again (a store is an edit, which the data block's compile state counts).
LONG ResetRestOfExtendedLines(const Pd_ID& id, int from, LONG kind, const ADDRESS_STRUCT& start)
{
    int count = 0;
    LONG status = g_DBDataMgr.GetLineCnt(id, count);
    for (int i = from; i < count && status >= 0; ++i)
    {
        const WORD l = static_cast<WORD>(i);
        PdDBLine line;
        status = g_DBDataMgr.GetLine(id, l, line);
        if (status < 0)
            return status;
        // A line of type 0 takes no address and does not end the run, so the continuation lines
        // below it still belong to the same start.
        if (line.GetType() == 0)
            continue;
        // The next line with a start of its own ends the run; the lines behind it take their
        // addresses from that one.
        if (line.GetType() == 1 || line.GetType() == 2)
            return 0;
        const std::vector<BYTE> was = StoredForm(line);
        // Without a valid start no offset can be worked out, so only the line's type is brought up
        // to date below.
        if (start.m_eMode != ADDR_INVALID)
        {
            DWORD offset = 0;
            // The offset is read from the stored line above, so the lines have to be handled from
            // top to bottom, each stored before the next is computed. With a start at offset 0 and
            // 4 bytes on each line, the following lines get 4, 8 and 12.
            status = FindCurrentOffset(id, i, offset);
            if (status < 0)
                return status;
            // The line keeps its place-holding mode: it is still shown as a continuation.
            ADDRESS_STRUCT address = start;
            address.m_ulOffset = offset;
            address.m_eMode = ADDR_INVALID;
            line.SetID(IdOfSize(start.m_eSize, line.GetOperandCnt()));
            PdAddressOperand addressOperand(address);
            if (line.GetOperandCnt() > 0)
                line.ReplaceOperand(0, &addressOperand);
        }
        // Continuations of a type 2 start become type 4, all others type 3. FindStartingAddress
        // supplies the kind when the run is entered in its middle.
        line.SetType(kind == 2 ? 4 : 3);
        if (StoredForm(line) == was)
            continue;
        status = g_DBDataMgr.SetLine(id, l, line);
    }
    return status;
}

// The validation of a line, with its addresses set first when it changed.
LONG DBValidateLine(const Pd_ID& id, int line, PdDBLine& data, PdOpFlags& flags)
{
    // Only a line marked as modified has its addresses worked out again. This step may store this
    // line and those after it, so a caller that only wants to validate or show a line can still
    // change the page.
    if (data.GetModify())
    {
        ADDRESS_STRUCT address;
        LONG status = g_DBDataMgr.GetAddress(id, static_cast<WORD>(line), address);
        if (status < 0)
            return status;
        data.SetID(IdOfSize(address.m_eSize, data.GetOperandCnt()));
        // A continuation line looks up its start and is itself the first line to be reset. A line
        // of another type keeps its own address and passes it on to the lines from line + 1.
        if (data.GetType() == 3 || data.GetType() == 4)
        {
            LONG kind = 0;
            ADDRESS_STRUCT start;
            status = FindStartingAddress(id, line, kind, start);
            if (status >= 0)
                status = ResetRestOfExtendedLines(id, line, kind, start);
        }
        else
            status = ResetRestOfExtendedLines(id, line + 1, data.GetType(), address);
        if (status < 0)
            return status;
        // The reset may have stored a new form of this very line, so the copy is read again before
        // it is validated.
        g_DBDataMgr.GetLine(id, static_cast<WORD>(line), data);
    }
    return g_DBDataMgr.ValidateLine(data, flags);
}

// ---- Rendering.

int ElementBytes(LONG size)
{
    // The result 0 means a size without a fixed element length; GetSizedLiteral then leaves the
    // literal as it is.
    switch (size)
    {
    case OPSIZE_BYTE:
        return 1;
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 0;
    }
}

// A character literal as long as the line's element takes that size, its characters packed.
LITERAL_STRUCT GetSizedLiteral(const LITERAL_STRUCT& literal, LONG elementSize)
{
    LITERAL_STRUCT sized = literal;
    const int bytes = ElementBytes(elementSize);
    // Only an exact match is resized: two characters in a word line are packed, while three
    // characters in the same line stay the literal they were.
    if (literal.m_eType == LITERAL_ASCII && bytes > 0 && literal.m_Data.m_strText.GetLength() == bytes)
    {
        sized.m_eSize = static_cast<OPERAND_SIZE>(elementSize);
        DWORD value = 0;
        // The first character ends up in the highest byte: "AB" in a word line gives 0x4142. The
        // cast to BYTE keeps a character above 127 from being sign-extended over the bytes already
        // packed.
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | static_cast<BYTE>(literal.m_Data.m_strText[i]);
        sized.m_Data.m_ulValue = value;
    }
    return sized;
}

// Literals are sized to the line's element and written here, variables depend on whether the text
// is exported or shown, and everything else, initial and illegal operands included, goes to the
// common operand renderer.
void DBRdrOperand(PdClrString& target, const Pd_ID& id, const CBaseOperand& operand, const OPERAND_FLAGS& flags,
                  LONG elementSize)
{
    const COperand value = static_cast<COperand>(operand);
    const CBuildOperand build;
    if (value.m_nKind == OPERAND_LITERAL && !operand.IsInitial() && !operand.IsIllegalSyntax())
    {
        const LONG sub = PdTextRender::SubCode(flags);
        PdTextRender::Append(target, build.BuildLiteralString(GetSizedLiteral(value.m_Literal, elementSize)),
                             PD_CLR_LITERAL, sub);
        // A literal that fails its check spoils the whole line's validity, not just its own
        // colour. The flag is only lowered here; DBRdrLine raises it before the first operand.
        if (sub != PD_CLR_OK)
            target.SetLineValid(0);
        return;
    }
    if (value.m_nKind != OPERAND_VARIABLE || operand.IsInitial() || operand.IsIllegalSyntax())
    {
        PdTextRender::Operand(target, operand, flags);
        return;
    }
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(&operand);
    if (g_Store.m_bExport && pVariable != nullptr)
    {
        const PdSymbol* pSymbol = pVariable->GetSymbol();
        // In an export a symbol that stands for a constant is replaced by its literal, so the
        // written text carries the value and not the name.
        if (pSymbol != nullptr && pSymbol->IsValid() && pSymbol->IsLiteral())
        {
            PdTextRender::Append(target, build.BuildLiteralString(pSymbol->GetLiteral()), PD_CLR_LITERAL);
            return;
        }
        // Not a constant: the value is written by its name, so the line keeps it.
        PdTextRender::Operand(target, operand, flags);
        return;
    }
    // Outside an export the variable's own text comes first and SymbolValue then adds to it; the
    // order matters, since both append to the same target.
    PdTextRender::Operand(target, operand, flags);
    PdTextRender::SymbolValue(target, id, value);
}

// The layout settings, read from the editor's key on every use. There is no starting
// column: the address always starts the line.
int DBGetMinSpacing()
{
    return PdTextLayout::ReadDb().minSpacing;
}

// 1: the layout's columns; 0: the columns at which the user typed each token.
int DBFormat()
{
    return PdTextLayout::ReadDb().format;
}

// Plain padding of n spaces; nothing for n <= 0.
void DBGetPadding(PdClrString& target, int n)
{
    PdTextRender::Pad(target, n);
}

// The padding to a layout column, or, unformatted, to the typed column b (when there is
// one); never closer than the minimum spacing to what the line holds.
void DBPadTo(PdClrString& target, int column, int b)
{
    PdTextRender::PadTo(target, column, b, DBFormat(), DBGetMinSpacing());
}

// Before a value: nothing at the start of the line (the address sits at column 0).
void DBGetOpPadding(PdClrString& target, int typedColumn)
{
    // An empty target means this is the first thing on the line, which has to start at column 0
    // whatever the layout says.
    if (target.GetLength() == 0)
        return;
    DBPadTo(target, PdTextLayout::ReadDb().operandCol, typedColumn);
}

// Before a trailing comment, also on an otherwise empty line.
void DBGetCmntPadding(PdClrString& target, int typedColumn)
{
    DBPadTo(target, PdTextLayout::ReadDb().commentCol, typedColumn);
}

// The place-holding address of an extended line replaces what the line holds by one space.
bool DBPlaceHolder(PdClrString& target, const CBaseOperand& operand)
{
    const COperand value = static_cast<COperand>(operand);
    // Continuation lines carry an address in mode ADDR_INVALID as their operand 0, as
    // ResetRestOfExtendedLines sets it. The return value tells the caller that the operand is
    // dealt with and must not be rendered as well.
    if (value.m_nKind != OPERAND_ADDRESS || value.m_Address.m_eMode != ADDR_INVALID || operand.IsInitial())
        return false;
    // The colour runs are removed together with the text they describe, otherwise they would still
    // refer to characters that are gone.
    target.m_strBlock.Empty();
    target.m_delin.RemoveAll();
    PdTextRender::Append(target, " ", PD_CLR_PLAIN);
    return true;
}

// One operand of the typed-text path: padded to its typed column.
void DBClrOperand(PdClrString& target, const Pd_ID& id, const CBaseOperand& operand, const OPERAND_FLAGS& flags,
                  LONG elementSize)
{
    const PdBaseOperand* pModel = PdBaseOperand::FromCore(&operand);
    // An operand without a model has no typed column. Taking the target's present length as its
    // column makes the padding 0, so it follows directly.
    const int column = pModel != nullptr ? pModel->GetLineOffset() : target.GetLength();
    DBGetPadding(target, column - target.GetLength());
    if (!DBPlaceHolder(target, operand))
        DBRdrOperand(target, id, operand, flags, elementSize);
}

const OPERAND_FLAGS& FlagsAt(const PdOpFlags& flags, int i)
{
    // The function returns a reference, so the fallback has to outlive the call; a local one would
    // dangle.
    static const OPERAND_FLAGS s_none;
    return i < flags.GetSize() ? flags[i] : s_none;
}

// The render path (bTyped false) and the typed-text path's built line (bTyped true).
void DBRdrOperands(PdClrString& target, const Pd_ID& id, const PdDBLine& data, const PdOpFlags& flags, bool bTyped)
{
    // All values of the line are sized by the address in operand 0. If operand 0 is missing or not
    // an address, the size stays undefined and character literals are not packed.
    LONG elementSize = OPSIZE_UNDEFINED;
    if (const CBaseOperand* pAddress = data.GetOperand(0);
        pAddress != nullptr && pAddress->GetOperandType() == OPERAND_ADDRESS)
        elementSize = static_cast<COperand>(*pAddress).m_Address.m_eSize;
    // The render path also visits positions that have flags but no operand, and each of those
    // makes the line invalid below. The typed path visits existing operands only, because it
    // reproduces what the user wrote.
    const int n = bTyped ? data.GetOperandCnt() : std::max(flags.GetSize(), data.GetOperandCnt());
    // The operand before, as the render path laid it out: its typed column (-1: none known),
    // where its text starts and ends in the target, and whether it did not parse.
    int prevColumn = -1;
    int prevStart = 0;
    int prevEnd = 0;
    bool bPrevIllegal = false;
    for (int i = 0; i < n; ++i)
    {
        const CBaseOperand* pOperand = data.GetOperand(static_cast<WORD>(i));
        if (pOperand == nullptr)
        {
            if (!bTyped)
                target.SetLineValid(0);
            prevColumn = -1;
            continue;
        }
        const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
        const int column = pModel != nullptr ? pModel->GetLineOffset() : -1;
        // A piece of a line that did not parse (an '&' or '*' before a name or an address, which
        // no value of a data block takes) was typed with no blank against its neighbour: the
        // rendered line keeps them together, as typed, and gains no separator between them.
        const bool bIllegal = bPrevIllegal || pOperand->IsIllegalSyntax() != 0;
        // Two pieces are joined when the second was typed exactly where the first ended. An
        // illegal "&" typed at column 10 and laid out one character wide is joined by a name typed
        // at column 11, but not by one at column 12. An unknown column (-1) on either side rules
        // it out.
        const bool bJoined = !bTyped && !g_Store.m_bTabText && i >= 1 && column >= 0 && prevColumn >= 0 && bIllegal &&
                             column == prevColumn + (prevEnd - prevStart);
        // Operand 0 is the address and operand 1 the first value, so commas start at operand 2,
        // while tab-separated text has a tab before every operand but the first. The typed path
        // writes a comma only when the target has not yet reached the operand's typed column.
        if (i >= 1 && g_Store.m_bTabText)
            target += CString("\t");
        else if (i >= 2 && !bJoined && (!bTyped || target.GetLength() < column))
            PdTextRender::Append(target, ",", PD_CLR_PLAIN);
        if (bTyped)
        {
            DBClrOperand(target, id, *pOperand, FlagsAt(flags, i), elementSize);
            continue;
        }
        if (!bJoined)
            DBGetOpPadding(target, column);
        // Taken after the separator and the padding, so that prevEnd - prevStart measures the
        // operand's own text alone.
        prevStart = target.GetLength();
        prevColumn = column;
        bPrevIllegal = pOperand->IsIllegalSyntax() != 0;
        // The place holder has replaced the target's text, so its width says nothing about what
        // was typed. Forgetting the column keeps the next operand from being joined to it.
        if (DBPlaceHolder(target, *pOperand))
            prevColumn = -1;
        else
            DBRdrOperand(target, id, *pOperand, FlagsAt(flags, i), elementSize);
        prevEnd = target.GetLength();
    }
}

// A comment of kind 1 starts the line; kinds 2 and 3 are padded (or, in tab-separated text,
// preceded by one tab); other kinds show nothing.
void DBComment(PdClrString& target, const PdComment& comment, bool bTyped)
{
    const LONG kind = comment.GetType();
    if (kind < 1 || kind > 3)
        return;
    if (kind != 1)
    {
        // Tab-separated text gets its tab even if the line holds nothing else. Otherwise the typed
        // path pads to the exact typed column, and the render path to the layout's comment column.
        if (g_Store.m_bTabText)
            target += CString("\t");
        else if (bTyped)
            DBGetPadding(target, comment.GetLineOffset() - target.GetLength());
        else
            DBGetCmntPadding(target, comment.GetLineOffset());
    }
    PdTextRender::Append(target, CString("//") + comment.m_Text, PD_CLR_COMMENT);
}

void DBRdrComment(PdClrString& target, const PdComment& comment)
{
    DBComment(target, comment, false);
}

void DBClrComment(PdClrString& target, const PdComment& comment)
{
    DBComment(target, comment, true);
}

void DBClrOperands(PdClrString& target, const Pd_ID& id, const PdDBLine& data, const PdOpFlags& flags)
{
    DBRdrOperands(target, id, data, flags, true);
}

// The render path: the line laid out by the data-block editor's columns.
LONG DBRdrLine(const Pd_ID& id, const PdDBLine& data, const PdComment& comment, const PdOpFlags& flags,
               PdClrString& target)
{
    // The line is declared valid first, because the operand rendering only ever lowers the flag.
    target.Empty();
    target.SetLineValid(1);
    DBRdrOperands(target, id, data, flags, false);
    DBRdrComment(target, comment);
    return 0;
}

// The typed-text path: the user's characters, coloured by the parse.
LONG DBClrLine(const Pd_ID& id, const PdDBLine& data, const PdComment& comment, const PdOpFlags& flags,
               const CString& typed, PdClrString& target)
{
    // The line is rebuilt from its parsed parts only to win the colours; the characters that reach
    // the target come from the typed text.
    PdClrString built;
    DBClrOperands(built, id, data, flags);
    DBClrComment(built, comment);
    // n is used as the length of the head on which the built and the typed text agree, capped so
    // that it cannot pass the end of the typed text.
    const int n = std::min(built.Compare(PdClrString(typed)), typed.GetLength());
    built.SetLength(n);
    // The head keeps the colours of the parse and the rest is appended as an error. If 12
    // characters were typed and n is 8, the first 8 are coloured by the parse and the last 4
    // appear in PD_CLR_ERROR.
    built.m_strBlock = typed.Left(n);
    if (typed.GetLength() > n)
        PdTextRender::Append(built, typed.Mid(n), PD_CLR_ERROR);
    target.m_strBlock = built.m_strBlock;
    target.m_delin = built.m_delin;
    target.SetLineValid(built.IsLineValid());
    return 0;
}

// Line 0 of a page that holds no line: the empty line the editor shows there to type into
// (a page's line count reads as 1 at least), read as an empty line.
bool DBIsShownEmptyLine(const Pd_ID& id, int line)
{
    if (line != 0)
        return false;
    // A failed count is read as "not the shown empty line", so the caller goes on to its normal
    // read and reports the error from there.
    int count = 0;
    return g_DBDataMgr.GetLineCnt(id, count) >= 0 && count == 0;
}

// Builds one coloured line without its line end. The choice of path hangs on the stored typed
// text: while there is some, the user's characters are shown; once DBFmtLine has cleared it, the
// same line is laid out by the editor's columns.
LONG DBBldLine(const Pd_ID& id, int line, PdClrString& target)
{
    target.Empty();
    target.SetLineValid(1);
    if (DBIsShownEmptyLine(id, line))
        return 0;
    const WORD l = static_cast<WORD>(line);
    PdString text;
    const PdDBLine* pStored = nullptr;
    PdComment comment;
    LONG status = g_DBDataMgr.GetLine(id, l, text);
    if (status >= 0)
        status = g_DBDataMgr.GetLine(id, l, pStored);
    if (status >= 0)
        status = g_DBDataMgr.GetLine(id, l, comment);
    if (status < 0)
        return status;
    // Without a data line only the comment can be shown, and there is nothing to validate.
    if (pStored == nullptr)
    {
        DBRdrComment(target, comment);
        return 0;
    }
    // Validation and rendering work on a copy, but for a modified line DBValidateLine may still
    // write new addresses into the page.
    PdDBLine data(*pStored);
    PdOpFlags flags;
    DBValidateLine(id, line, data, flags);
    CString typed = CString(text.m_Text);
    // The built line holds no line end, so it has to go from the typed text too; otherwise it
    // would count as a difference and be coloured as an error.
    typed.Replace("\r\n", "");
    if (CString(text.m_Text).IsEmpty())
        return DBRdrLine(id, data, comment, flags, target);
    return DBClrLine(id, data, comment, flags, typed, target);
}

} // namespace

// Returns the typed text as it is stored, or, for a formatted line, the rendered text with "\r\n"
// added. The empty line shown on an empty page comes back as an empty text without a line end.
long PdStore::DBGetLine(const Pd_ID& id, int line, CString& text)
{
    text.Empty();
    if (DBIsShownEmptyLine(id, line))
        return 0;
    PdString stored;
    LONG status = g_DBDataMgr.GetLine(id, static_cast<WORD>(line), stored);
    if (status < 0)
        return status;
    if (!CString(stored.m_Text).IsEmpty())
    {
        text = stored.m_Text;
        return status;
    }
    PdClrString built;
    status = DBBldLine(id, line, built);
    if (status < 0)
        return status;
    text = built.m_strBlock + "\r\n";
    return status;
}

// Adds to the built line what is kept with the stored one: the error status and the bookmark. The
// shown empty line returns early, since no stored line stands behind it.
long PdStore::DBGetLine(const Pd_ID& id, int line, PdClrString& text)
{
    LONG status = DBBldLine(id, line, text);
    if (status < 0 || DBIsShownEmptyLine(id, line))
        return status;
    const PdDBLine* pLine = nullptr;
    status = g_DBDataMgr.GetLine(id, static_cast<WORD>(line), pLine);
    if (status < 0 || pLine == nullptr)
    {
        text.SetLineValid(1);
        return status;
    }
    // A line whose stored status is negative is shown as invalid even when its rendering raised no
    // complaint.
    if (pLine->GetStatus() < 0)
        text.SetLineValid(0);
    text.SetBookMark(pLine->IsBookMarked() ? 1 : 0);
    return status;
}

long PdStore::DBGetLines(const Pd_ID& id, int first, int last, PdClrStringList& lines)
{
    return PdTextVerbs::Lines(first, last, lines, [&](int i, PdClrString& line) { return DBGetLine(id, i, line); });
}

long PdStore::DBGetBlock(const Pd_ID& id, int firstLine, int firstCol, int lastLine, int lastCol, CString& text)
{
    return PdTextVerbs::Block(firstLine, firstCol, lastLine, lastCol, text,
                              [&](int i, CString& line) { return DBGetLine(id, i, line); });
}

long PdStore::DBGetBlock(const Pd_ID& id, int firstLine, int firstCol, int lastLine, int lastCol, PdClrString& text)
{
    return PdTextVerbs::ColouredBlock(
        firstLine, firstCol, lastLine, lastCol, text, [&](int i, PdClrString& line) { return DBGetLine(id, i, line); },
        [&](int i, CString& line) { return DBGetLine(id, i, line); });
}

// Measured on the coloured line, which carries no "\r\n", so the length counts visible characters
// only. DBRepLine relies on this to empty a line without removing its line end.
long PdStore::DBGetLineLen(const Pd_ID& id, int line, int& length)
{
    return PdTextVerbs::LineLength(line, length, [&](int i, PdClrString& text) { return DBGetLine(id, i, text); });
}

namespace
{

// Stores nothing: text goes in as the piece to insert and comes out as the whole line with the
// piece in it. DBSetBlockImpl calls it once with an empty piece, to get the old line and its end,
// and once with the new text.
LONG DBInsBlock(const Pd_ID& id, int line, int col, int& endLine, int& endCol, int& insLine, int& insCol, CString& text)
{
    CString old;
    int count = 0;
    LONG status = g_DBDataMgr.GetLineCnt(id, count);
    if (status < 0)
        return status;
    // A line behind the last one is not read and counts as empty, so text can be added at the end
    // of the page.
    if (line < count)
    {
        status = g_Store.DBGetLine(id, line, old);
        if (status < 0)
            return status;
    }
    text = PdTextVerbs::InsertIntoLine(old, line, col, text, endLine, endCol, insLine, insCol);
    return status;
}

// Deletes count lines from the line on.
LONG DBDelLine(const Pd_ID& id, int line, int count)
{
    return g_DBDataMgr.DeleteLine(id, static_cast<WORD>(line), count);
}

// Removes the lines touched by the range (a, c) to (b, d). The caller gets in out what has to be
// stored again, so the removal alone leaves the page incomplete unless whole lines were cut.
LONG DBRmvBlock(const Pd_ID& id, int a, int c, int b, int d, CString& out)
{
    // Decided before the end is limited to the page. For the last line, say a = 9 and b = 10 on a
    // page of 10 lines, b is later cut to 9 and the whole-line case could no longer be told.
    const bool bWholeLine = b == a + 1 && c <= 0 && d <= 0;
    c = std::max(c, 0);
    d = std::max(d, 0);
    if (b < a)
        b = a;
    int count = 0;
    // A range that starts behind the last line removes nothing and returns the count's success,
    // which lets DBSetBlockImpl append.
    LONG status = g_DBDataMgr.GetLineCnt(id, count);
    if (status < 0 || a >= count)
        return status;
    if (bWholeLine)
        return DBDelLine(id, a, 1);
    b = std::min(b, count - 1);
    CString joined;
    status = PdTextVerbs::CutRange(a, c, b, d, joined, out,
                                   [&](int i, CString& text) { return g_Store.DBGetLine(id, i, text); });
    if (status < 0)
        return status;
    int pairs = 0;
    int rest = 0;
    PdTextVerbs::LineEnds(joined, pairs, rest);
    // At least one line goes, even when the joined text holds no line end. The loop deletes at the
    // same index a each time, because the following lines move up.
    const int n = std::max(pairs, 1);
    for (int i = 0; i < n && status >= 0; ++i)
        status = DBDelLine(id, a, 1);
    return status;
}

// Each variable operand gets its scope before the line is stored. An operand whose scope cannot be
// resolved keeps the one it has, and this does not fail the insertion.
LONG DBInsLine(const Pd_ID& id, int line, PdDBLine& data, const PdString& text, const PdComment& comment)
{
    for (int i = 0; i < data.GetOperandCnt(); ++i)
    {
        auto* pVariable = dynamic_cast<PdVariableOperand*>(data.GetOperand(static_cast<WORD>(i)));
        if (pVariable == nullptr)
            continue;
        WORD scope = pVariable->GetScope();
        if (PdTextOperands::ScopeOperand(id, static_cast<COperand>(*pVariable), scope) >= 0)
            pVariable->SetScope(scope);
    }
    // The mark makes DBValidateLine work out the addresses of this line and its continuations
    // again.
    data.SetModify(1);
    return g_DBDataMgr.SetLine(id, static_cast<WORD>(line), data, text, comment);
}

// A page holds at most 65,535 lines (PdDataBlock refuses the line after them).
constexpr int kMaxPageLines = 0xFFFF;

// Whether the page would pass its lines once the text (ending with its line end) replaced the
// lines from line to endLine: each line feed of the text closes one line for the parser, and
// the removal takes at least the one line the text goes into.
bool PassesLastLine(int count, int line, int endLine, const CString& text)
{
    // On a full page of 65,535 lines, replacing one line by a text with one line feed gives 65,535
    // - 1 + 1 and fits; a text with two line feeds gives 65,536 and is refused. A line behind the
    // last one removes nothing.
    const int removed = line < count ? std::max(std::min(endLine, count - 1) - line, 1) : 0;
    const std::string& chars = text.Str();
    const auto added = std::count(chars.begin(), chars.end(), '\n');
    return count - removed + added > kMaxPageLines;
}

// Every text change ends up here. The new text of the line is composed, the old lines are removed,
// the text is parsed, and the resulting records are stored line by line. With bRecord 0 no undo
// step is opened, which the verbs that already hold one depend on.
LONG DBSetBlockImpl(const Pd_ID& id, int line, int col, int& outLine, int& outCol, const CString& text, int bRecord)
{
    CString oldText;
    int endLine = 0;
    int endCol = 0;
    int insLine = 0;
    int insCol = 0;
    // Called with an empty piece, this yields the line as it stands and the end of the range to
    // remove. Its endLine and endCol must be the ones used below, not those of the second call,
    // which already count the new text.
    LONG status = DBInsBlock(id, line, col, endLine, endCol, insLine, insCol, oldText);
    if (status < 0)
        return status;
    CString newText = text;
    int unusedLine = 0;
    int unusedCol = 0;
    // The second call composes the new line and leaves in insLine and insCol the position that is
    // handed back on success.
    status = DBInsBlock(id, line, col, unusedLine, unusedCol, insLine, insCol, newText);
    if (status < 0)
        return status;
    {
        // A text that cannot fit is refused before the page is read, parsed or changed, with
        // the refusal of the line that would pass the last one.
        int count = 0;
        status = g_DBDataMgr.GetLineCnt(id, count);
        if (status < 0)
            return status;
        // The size check has to see the line end that is added further down, as the parser will.
        // An empty text gets none in either place.
        const bool bEnds = newText.IsEmpty() || newText.Right(2) == CString("\r\n");
        if (PassesLastLine(count, line, endLine, bEnds ? newText : newText + "\r\n"))
            return SC_OBJ_ROW_FAILED;
    }
    const EDT_PATH path = DbPath(id, col, line);
    bool bOpened = false;
    if (bRecord)
    {
        // Typing within a line is one step with the line's further typing; a new line (Enter)
        // begins the step of the line it opens.
        const EDT_UNDO_EVENT event = PdTextVerbs::TypingEvent(text, oldText, newText);
        const bool bNewLine = text == CString("\r\n");
        // Enter is recorded on line + 1, the line it opens, although it is a block event. Other
        // block events are recorded on the path alone.
        status = event != PdTextVerbs::kEventBlock || bNewLine
                     ? g_DBDataMgr.RecordOnLine(path, event, 0, bNewLine ? line + 1 : line)
                     : g_DBDataMgr.RecordOn(path, event);
        if (status < 0)
            return status;
        bOpened = true;
    }
    // The old lines, to put back when the parse refuses the text.
    std::vector<PdDBLine> savedData;
    std::vector<PdString> savedText;
    std::vector<PdComment> savedComment;
    int count = 0;
    g_DBDataMgr.GetLineCnt(id, count);
    // Saves from line up to, but not including, endLine, and at least the line itself. Lines
    // behind the end of the page are left out, so appending saves nothing.
    for (int i = line; i < std::max(line + 1, endLine) && i < count; ++i)
    {
        savedData.emplace_back();
        savedText.emplace_back();
        savedComment.emplace_back();
        g_DBDataMgr.GetLine(id, static_cast<WORD>(i), savedData.back());
        g_DBDataMgr.GetLine(id, static_cast<WORD>(i), savedText.back());
        g_DBDataMgr.GetLine(id, static_cast<WORD>(i), savedComment.back());
    }
    CString remaining;
    // The removal starts at column 0 because newText already holds the whole line. What is left of
    // the removed lines is appended, so that it is parsed along with the new text.
    status = DBRmvBlock(id, line, 0, endLine, endCol, remaining);
    const bool bRemoved = status >= 0;
    bool bInserted = false;
    newText += remaining;
    // Two characters are replaced by two, so the columns of everything behind them stay the same.
    newText.Replace("\r ", "  ");
    // Each line of the text has to be closed by a line end for the parser; an empty text is left
    // empty.
    if (!newText.IsEmpty() && newText.Right(2) != CString("\r\n"))
        newText += "\r\n";
    if (status >= 0)
    {
        g_Parser.SetDataBlockText(newText.Str());
        int errors = 0;
        const LONG parsed = g_Parser.ParseDataBlockText(errors);
        // A positive parse result is turned into a negative status, because the tests that follow
        // only treat values below 0 as failures. Negative results are passed on as they are.
        if (parsed != 0)
            status = parsed > 0 ? static_cast<LONG>(PD_E_DB_SYNTAX) : parsed;
    }
    const int lines = status >= 0 ? g_Parser.GetDataBlockLineCount() : 0;
    for (int i = 0; i < lines && status >= 0; ++i)
    {
        PdDBLine data;
        ToLine(*g_Parser.GetDataBlockLine(i), data);
        PdComment comment;
        ToComment(*g_Parser.GetDataBlockLineComment(i), comment);
        status = DBInsLine(id, line + i, data, PdStlRecords::ToText(*g_Parser.GetDataBlockLineText(i)), comment);
        // Set even if the store just failed: from here on the page may hold part of the new text,
        // and putting the saved lines back over it would no longer restore the old state.
        bInserted = true;
        // Only the lines after the first are formatted at once. Pasting three lines formats the
        // second and third, while the first stays as typed until DBFmtLine is called for it.
        if (status >= 0 && i > 0)
            status = g_Store.DBFmtLine(id, line + i);
    }
    if (status >= 0)
    {
        // The output position is written on success only, so after a failure the caller still has
        // the values it passed in.
        outLine = insLine;
        outCol = insCol;
    }
    if (bOpened && status < 0)
    {
        // The failed edit is taken back whole and leaves no step.
        g_DBDataMgr.RecordAbort();
    }
    else if (bOpened)
        status = g_DBDataMgr.RecordOff();
    else if (status < 0 && bRemoved && !bInserted)
    {
        // Reached only without an undo step of its own, when the old lines are gone and no new one
        // was stored. With a step open, RecordAbort takes the edit back instead.
        for (size_t i = 0; i < savedData.size(); ++i)
            g_DBDataMgr.SetLine(id, static_cast<WORD>(line + static_cast<int>(i)), savedData[i], savedText[i],
                                savedComment[i]);
    }
    return status;
}

// Deletes by cutting the range and storing the rest again through DBSetBlockImpl, so that the
// halves of a first and last line are parsed as the one line they now form.
LONG DBDelBlockImpl(const Pd_ID& id, int a, int c, int b, int d, int bRecord)
{
    bool bOpened = false;
    LONG status = 0;
    if (bRecord)
    {
        // Deleting characters within a line is part of the line's typing.
        status = a == b ? g_DBDataMgr.RecordOnLine(DbPath(id, c, a), PdTextVerbs::kEventBlock, 0, a)
                        : g_DBDataMgr.RecordOn(DbPath(id, c, a), PdTextVerbs::kEventBlock);
        if (status < 0)
            return status;
        bOpened = true;
    }
    CString remaining;
    status = DBRmvBlock(id, a, c, b, d, remaining);
    if (status >= 0)
    {
        int outLine = a;
        int outCol = 0;
        // The inner call passes bRecord 0; its changes belong to the step opened above, if there
        // is one.
        status = DBSetBlockImpl(id, a, 0, outLine, outCol, remaining, 0);
    }
    // The line that now sits at a is formatted; deleting the last lines leaves none there.
    int count = 0;
    // Formatting follows only a deletion across lines. Within one line the user is still typing,
    // and formatting would throw away the typed text.
    if (status >= 0 && b != a && g_DBDataMgr.GetLineCnt(id, count) >= 0 && a < count)
        status = g_Store.DBFmtLine(id, a);
    if (bOpened)
    {
        // An opened step is closed after a failure too, and the first error wins over the result
        // of closing it.
        const LONG off = g_DBDataMgr.RecordOff();
        if (status >= 0)
            status = off;
    }
    return status;
}

} // namespace

long PdStore::DBSetBlock(const Pd_ID& id, int line, int col, int& outLine, int& outCol, const CString& text,
                         int bRecord)
{
    return DBSetBlockImpl(id, line, col, outLine, outCol, text, bRecord);
}

// Inserts at column 0 without first deleting what the line holds and takes no undo step. DBRepLine
// is the verb that empties the line before it writes.
long PdStore::DBSetLine(const Pd_ID& id, int line, const CString& text)
{
    int outLine = line;
    int outCol = 0;
    return DBSetBlockImpl(id, line, 0, outLine, outCol, text, 0);
}

long PdStore::DBDelBlock(const Pd_ID& id, int firstLine, int firstCol, int lastLine, int lastCol, int bRecord)
{
    return DBDelBlockImpl(id, firstLine, firstCol, lastLine, lastCol, bRecord);
}

// Deleting, inserting and formatting share one undo step, which is why the inner calls pass
// bRecord 0. Once opened, the step is closed on every path.
long PdStore::DBRepLine(const Pd_ID& id, int line, const CString& text)
{
    int length = 0;
    LONG status = DBGetLineLen(id, line, length);
    if (status < 0)
        return status;
    status = g_DBDataMgr.RecordOn(DbPath(id, 0, line), PdTextVerbs::kEventBlock);
    if (status < 0)
        return status;
    status = DBDelBlockImpl(id, line, 0, line, length, 0);
    if (status >= 0)
    {
        int outLine = line;
        int outCol = 0;
        status = DBSetBlockImpl(id, line, 0, outLine, outCol, text, 0);
    }
    int count = 0;
    if (status >= 0 && g_DBDataMgr.GetLineCnt(id, count) >= 0 && line < count)
        status = DBFmtLine(id, line);
    const LONG off = g_DBDataMgr.RecordOff();
    return status < 0 ? status : off;
}

// lastLine and lastCol go in as the end of the range to replace and come out as the position after
// the inserted text.
long PdStore::DBRepBlock(const Pd_ID& id, int firstLine, int firstCol, int& lastLine, int& lastCol, const CString& text,
                         int bRecord)
{
    bool bOpened = false;
    LONG status = 0;
    if (bRecord)
    {
        status = g_DBDataMgr.RecordOn(DbPath(id, firstCol, firstLine), PdTextVerbs::kEventBlock);
        if (status < 0)
            return status;
        bOpened = true;
    }
    status = DBDelBlockImpl(id, firstLine, firstCol, lastLine, lastCol, 0);
    if (status >= 0)
    {
        // Reset once the old range is deleted. DBSetBlockImpl writes them only on success, so a
        // failed insertion leaves both at 0.
        lastLine = 0;
        lastCol = 0;
        status = DBSetBlockImpl(id, firstLine, firstCol, lastLine, lastCol, text, 0);
    }
    if (bOpened)
    {
        const LONG off = g_DBDataMgr.RecordOff();
        if (status >= 0)
            status = off;
    }
    return status;
}

long PdStore::DBFmtLine(const Pd_ID& id, int line)
{
    // The editor formats a line when the caret leaves it: that ends the line's typing.
    g_DBDataMgr.EndLineEdit(id, 0, line);
    const WORD l = static_cast<WORD>(line);
    const PdDBLine* pStored = nullptr;
    LONG status = g_DBDataMgr.GetLine(id, l, pStored);
    // A line in error keeps its typed text, so the user still sees what was typed and can correct
    // it.
    if (status < 0 || pStored == nullptr || pStored->GetStatus() < 0)
        return status;
    // Copied before the next store changes the line that pStored points to.
    PdDBLine data(*pStored);
    // Clearing the typed text is what formats the line: DBBldLine finds none and lays the line out
    // by the editor's columns.
    status = g_DBDataMgr.SetLine(id, l, PdString(""));
    // Only types 1 and 2 have an address of their own in operand 0 to convert and complete. The
    // rest are finished here.
    if (status < 0 || (data.GetType() != 1 && data.GetType() != 2))
        return status;
    if (const CBaseOperand* pAddress = data.GetOperand(0))
    {
        const COperand in = static_cast<COperand>(*pAddress);
        COperand out;
        // The operand is replaced only when the conversion switches it between an address and a
        // symbol. A failed conversion, or one that yields the same kind, leaves the line as it
        // was.
        if ((in.m_nKind == OPERAND_ADDRESS || in.m_nKind == OPERAND_VARIABLE) &&
            PdTextOperands::ConvertOperand(id, in, out) >= 0 && out.m_nKind != in.m_nKind &&
            (out.m_nKind == OPERAND_ADDRESS || out.m_nKind == OPERAND_VARIABLE))
        {
            std::unique_ptr<CBaseOperand> pNew(PdBaseOperand::CreateOperand(out));
            if (pNew != nullptr)
            {
                data.ReplaceOperand(0, pNew.get());
                status = g_DBDataMgr.SetLine(id, l, data);
                if (status < 0)
                    return status;
            }
        }
    }
    return g_DBDataMgr.CompleteLine(id, l);
}

// Proposes the address for the next line from the end of this one. text counts as a proposal only
// if bProposed comes back as 1, which is set on the last step.
long PdStore::DBAutoIncrement(const Pd_ID& id, int line, int /*unused1*/, int& bProposed, int /*unused2*/,
                              int /*unused3*/, CString& text)
{
    bProposed = 0;
    const WORD l = static_cast<WORD>(line);
    const PdDBLine* pLine = nullptr;
    if (g_DBDataMgr.GetLine(id, l, pLine) < 0 || pLine == nullptr || pLine->GetStatus() < 0)
        return SC_DB_NO_NEXT_ADDRESS;
    // The line is formatted first, so that its address is converted and completed before its size
    // and offset are read. A status above 0 ends the proposal as well.
    LONG status = DBFmtLine(id, line);
    if (status != 0)
        return status;
    int size = 0;
    if (g_DBDataMgr.GetLineSize(id, l, size) < 0 || size <= 0)
        return SC_DB_NO_NEXT_ADDRESS;
    ADDRESS_STRUCT address;
    status = g_DBDataMgr.GetAddress(id, l, address);
    if (status != 0)
        return status;
    // The step is the size of the whole line, not of one element: a line at VW10 that takes 4
    // bytes proposes offset 14, hence "VW14".
    const DWORD next = address.m_ulOffset + static_cast<DWORD>(size);
    switch (address.m_eSize)
    {
    case OPSIZE_BYTE:
        text.Format("VB%lu", static_cast<unsigned long>(next));
        break;
    case OPSIZE_WORD:
        text.Format("VW%lu", static_cast<unsigned long>(next));
        break;
    case OPSIZE_DWORD:
        text.Format("VD%lu", static_cast<unsigned long>(next));
        break;
    case OPSIZE_UNDEFINED:
        text.Format("V%lu", static_cast<unsigned long>(next));
        break;
    default:
        break;
    }
    PROGRAMMING_MODE mode{};
    // In mode 1 the address takes a leading percent sign, "%VW14". This comes before the symbol
    // lookup, so an address shown behind a symbol name has it too.
    if (g_PrjDataMgr.GetMode(mode) >= 0 && mode == 1)
        text = CString("%") + text;
    OPRND_ADDRESS_MODE display{};
    if (g_PrjDataMgr.GetAddressMode(display) >= 0 && display == 0)
    {
        // The lookup keeps the size, area and mode of the current address and moves only the
        // offset, so it finds a symbol defined with the same kind of access.
        ADDRESS_STRUCT lookup = address;
        lookup.m_ulOffset = next;
        PdGlobal symbol;
        if (PdSymObjMgr(FALSE).GetSymbol(lookup, symbol, id) >= 0 && symbol.IsValid())
        {
            const CString addressText = text;
            text = symbol.GetName().m_Text;
            // With this setting the name is followed by a colon and the address, as in
            // "Name:VW14"; otherwise the name stands alone.
            if (SrvSettings::SymbolsWithAddresses() == 1)
                text += CString(":") + addressText;
        }
    }
    bProposed = 1;
    return 0;
}

// Reads the line as text and parses it afresh to learn where its operands begin. An index of -1
// with a successful status means there is no operand at the position, and callers have to test
// both.
long PdStore::DBGetOperandIdx(const Pd_ID& id, int line, int position, int& index)
{
    index = -1;
    CString text;
    const LONG status = DBGetLine(id, line, text);
    if (status < 0)
        return status;
    CString plain = text;
    plain.Replace("\r\n", "");
    if (position >= plain.GetLength())
        return status;
    // g_Parser is shared, so this replaces the text and the records of any earlier parse. Records
    // obtained before such a call must not be used after it.
    g_Parser.SetDataBlockText(text.Str());
    int errors = 0;
    if (g_Parser.ParseDataBlockText(errors) != 0 || g_Parser.GetDataBlockLineCount() < 1)
        return status;
    const DBLineRecord* pLine = g_Parser.GetDataBlockLine(0);
    for (size_t i = 0; i < pLine->operands.size(); ++i)
    {
        // The last operand that begins at or before the position wins. With operands at columns 0,
        // 10 and 14, position 12 gives index 1, and so does a blank just before column 14.
        if (pLine->operands[i] != nullptr && static_cast<int>(pLine->operands[i]->lineOffset) <= position)
            index = static_cast<int>(i);
    }
    if (index == 0 && !pLine->operands.empty())
    {
        const DBOperandRecord& address = *pLine->operands[0];
        // Operand 0 is not reported when no address was really typed: it has neither size nor
        // addressing, or the row continues the one above.
        if ((address.size == PD_DB_SIZE_NONE && address.addressing == 0) || pLine->rowType == PD_DB_ROW_CONTINUED)
            index = -1;
    }
    return status;
}

long PdStore::DBIsOperand(const Pd_ID& id, int line, int position, int& bOperand)
{
    bOperand = 0;
    int index = -1;
    const LONG status = DBGetOperandIdx(id, line, position, index);
    if (index >= 0)
        bOperand = 1;
    return status;
}

// flags is left untouched when no operand lies at the position, although the status is then a
// success.
long PdStore::DBGetOperandFlags(const Pd_ID& id, int line, int position, OPERAND_FLAGS& flags)
{
    int index = -1;
    LONG status = DBGetOperandIdx(id, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdDBLine data;
    status = g_DBDataMgr.GetLine(id, static_cast<WORD>(line), data);
    if (status < 0)
        return status;
    status = data.ValidateOperand(static_cast<WORD>(index), flags, 0);
    // The symbol commands are added after the validation has filled the flags, as both write to
    // the same structure.
    PdTextOperands::AddSymbolCommands(id, data.GetOperand(static_cast<WORD>(index)), flags);
    return status;
}

// The output is cleared before anything can fail, so a position without an operand gives an empty
// element and a success.
long PdStore::DBGetOperand(const Pd_ID& id, int line, int position, OPERAND_ELEMENT& operand)
{
    operand.symbol.Empty();
    operand.address.Empty();
    operand.value.Empty();
    operand.flags = OPERAND_FLAGS{};
    int index = -1;
    LONG status = DBGetOperandIdx(id, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdDBLine data;
    status = g_DBDataMgr.GetLine(id, static_cast<WORD>(line), data);
    if (status < 0)
        return status;
    const CBaseOperand* pOperand = data.GetOperand(static_cast<WORD>(index));
    if (pOperand == nullptr)
        return status;
    data.ValidateOperand(static_cast<WORD>(index), operand.flags, 0);
    PdTextOperands::FillOperandElement(id, *pOperand, operand);
    return status;
}

// The position plays no part: the types come from the first parameter of the signature found by
// the line's ID, the one IdOfSize derives from the address size.
long PdStore::DBGetOperandDataType(const Pd_ID& id, int line, int /*position*/, DATA_TYPE_MASK& types)
{
    PdDBLine data;
    LONG status = g_DBDataMgr.GetLine(id, static_cast<WORD>(line), data);
    if (status < 0 || data.GetOperand(0) == nullptr)
        return status;
    if (g_pISigServer == nullptr)
        return SC_SRV_NULL_POINTER;
    CComPtr<ISigZelSignature> signature;
    status = g_pISigServer->GetSignature(data.GetID(), -1, &signature);
    // A call that succeeds without delivering a signature is reported as a null pointer error; a
    // failure keeps its own status.
    if (FAILED(status) || signature == nullptr)
        return status < 0 ? status : static_cast<LONG>(SC_SRV_NULL_POINTER);
    DWORD mask = 0;
    status = signature->GetParameterDataTypes(0, &mask);
    if (SUCCEEDED(status))
        types = static_cast<DATA_TYPE_MASK>(mask);
    return status;
}

// ---------------------------------------------------------------------------------------
// The data blocks as objects.

namespace
{

// The parse of a typed name: 0 when it is one symbolic operand.
LONG ParseName(const CString& name, CString& parsed)
{
    // Uses the shared parser's operand entry, so it discards the state of an earlier parse just as
    // the data-block calls do.
    g_Parser.SetInputText(name.Str());
    if (g_Parser.ParseOperand() != 0)
        return SC_DB_BAD_NAME;
    const StlOperandRecord* pOperand = nullptr;
    // Text that parses is still refused unless it is a legal operand of kind Symbol with a name
    // that is not empty; an address or a literal is no name.
    if (!g_Parser.GetOperand(pOperand) || pOperand == nullptr || pOperand->kind != StlOperandKind::Symbol ||
        pOperand->illegal || pOperand->name.empty())
        return SC_DB_BAD_NAME;
    parsed = CString(pOperand->name);
    return 0;
}

} // namespace

long PdStore::SRV_DB_SetBookmark(const Pd_ID& id, WORD line, int bOn)
{
    g_DBDataMgr.SetBookmark(id, line, bOn);
    return 0;
}

// Stops at the first page that fails, so the pages behind it keep their bookmarks.
long PdStore::SRV_DB_DeleteAllBookmarks()
{
    WORD count = 0;
    LONG status = g_DBDataMgr.GetCount(PD_IDTYPE_DB, count);
    for (WORD i = 0; i < count && status >= 0; ++i)
    {
        Pd_ID id;
        status = g_DBDataMgr.GetId(PD_IDTYPE_DB, i, id);
        if (status >= 0)
            status = g_DBDataMgr.DeleteAllBookmarks(id);
    }
    return status;
}

// The parse serves as a check only; the page is given the name as it was passed in, not the parsed
// form.
long PdStore::SRV_DB_SetName(const Pd_ID& id, const CString& name)
{
    CString parsed;
    const LONG status = ParseName(name, parsed);
    if (status < 0)
        return status;
    return g_DBDataMgr.SetName(id, name);
}

// Collects the page as an object and as text in one data source. With a source from the caller it
// only fills that source; without one it uses its own and puts it on the clipboard.
long PdStore::SRV_DB_Copy(const Pd_ID& id, PdClipDataSource* pSource)
{
    PdClipDataSource own;
    PdClipDataSource& source = pSource != nullptr ? *pSource : own;
    LONG status = g_DBDataMgr.Copy(id, &source);
    if (status >= 0)
    {
        // The page as tab-separated text, as the data-block text writer writes it without
        // its "BEGIN" line.
        std::string text;
        // This switch is global and changes how DBRdrOperands and DBComment lay out every line. No
        // return may be added between setting and clearing it, or later rendering would keep using
        // tabs.
        g_Store.m_bTabText = true;
        status = WriteDataBlockText(text, id, true);
        g_Store.m_bTabText = false;
        if (status >= 0)
            source.CacheData(SRV_CF_TEXT, std::vector<BYTE>(text.begin(), text.end()));
    }
    // A clipboard that refuses the page fails the copy, and a cut then deletes nothing.
    if (pSource == nullptr && !source.SetClipboard() && status >= 0)
        status = SC_SRV_CLIPBOARD_REFUSED;
    return status;
}

// The page is deleted only after a copy that did not fail, since the copy is then the only place
// its content remains.
long PdStore::SRV_DB_Cut(const Pd_ID& id, PdClipDataSource* pSource)
{
    const LONG status = SRV_DB_Copy(id, pSource);
    if (status < 0)
        return status;
    return SRV_DB_Delete(id);
}

long PdStore::SRV_DB_SetDisplayProtection(const Pd_ID& id, const CString& password, DISPLAY_STYLE style)
{
    Pd_PROTECTION current = 1;
    const LONG status = g_DBDataMgr.GetProtection(id, current);
    if (status < 0)
        return status;
    Pd_PROTECTION next = 1;
    // The protection value holds the style in its hexadecimal digit: 1, 2, 4 are unprotected, 16,
    // 32, 64 write-protected, and 256, 512, 1024 read- and write-protected.
    switch (style)
    {
    case DISPLAY_UNPROTECTED:
        // The position within the digit is carried over from a write-protected page: 16 becomes 1,
        // 32 becomes 2 and 64 becomes 4. Setting write protection maps them back the same way.
        next = current == 32 ? 2 : current == 64 ? 4 : 1;
        break;
    case DISPLAY_WRITE_PROTECTED:
        next = current == 2 ? 32 : current == 4 ? 64 : 16;
        break;
    default:
        next = current == 2 ? 512 : current == 4 ? 1024 : 256;
        break;
    }
    // A locked page's protection changes only with its password (a page without one accepts
    // any text): lowering it goes through the page's authorisation, any other change is only
    // checked, so that nobody replaces the password without knowing it.
    const auto styleOf = [](Pd_PROTECTION p) { return (p & 0x00F) != 0 ? 0 : (p & 0x0F0) != 0 ? 1 : 2; };
    if ((current & 0x00F) == 0)
    {
        // Going from 32 to 2 lowers the style from 1 to 0 and needs Authorize; going from 16 to
        // 256 raises it from 1 to 2 and needs only CheckPassword. A page in the unprotected style
        // skips both.
        const LONG checked = styleOf(next) < styleOf(current) ? g_DBDataMgr.Authorize(id, password)
                                                              : g_DBDataMgr.CheckPassword(id, password);
        if (checked < 0)
            return checked;
    }
    return g_DBDataMgr.SetProtection(id, next, password);
}

long PdRetrieve::SRV_DB_GetBookmark(const Pd_ID& id, WORD line, int& bOn)
{
    g_DBDataMgr.GetBookmark(id, line, bOn);
    return 0;
}

// Find and replace need the find engine of the editing services, which this build does not
// hold yet.
// The find verbs: the editor's path in and out of the find engine's data-block location
// (the path's row is the line, its last field the hit length).
namespace
{
void DbPathOf(const DB_FIND_LOCATION& location, EDT_PATH& path)
{
    path.id = location.block;
    path.region = location.area;
    path.column = location.column;
    path.row = location.line;
    path.position = location.hitLength;
}
} // namespace

long PdRetrieve::SRV_DB_SetFindOptions(FIND_REPLACE_OPTIONS options, EDT_PATH path)
{
    // The reverse of DbPathOf, with the location marked as not yet searched and nothing found.
    DB_FIND_LOCATION location;
    location.startBlock = Pd_ID(5000, 0, 1, GUID_NULL);
    location.block = path.id;
    location.line = path.row;
    location.column = path.column;
    location.hitLength = path.position;
    location.area = path.region;
    location.notSearched = 1;
    location.found = 0;
    return m_FindReplace.SetFindOptions(options, location);
}

long PdRetrieve::SRV_DB_Find(EDT_PATH* pPath)
{
    if (pPath == nullptr)
        return static_cast<LONG>(SC_DB_NO_OUTPUT);
    DB_FIND_LOCATION location;
    const long status = m_FindReplace.Find(location);
    // Only a status of exactly 0 is taken as a hit. With any other result, positive ones included,
    // the caller's path stays as it was.
    if (status == 0)
        DbPathOf(location, *pPath);
    return status;
}

long PdRetrieve::SRV_DB_Replace(EDT_PATH* pPath, int* pReplaced)
{
    if (pPath == nullptr || pReplaced == nullptr)
        return static_cast<LONG>(SC_DB_NO_OUTPUT);
    DB_FIND_LOCATION location;
    const long status = m_FindReplace.Replace(location);
    if (status == 0)
        DbPathOf(location, *pPath);
    *pReplaced = 1;
    return status;
}

long PdRetrieve::SRV_DB_ReplaceAll(WORD* pCount)
{
    if (pCount == nullptr)
        return static_cast<LONG>(SC_DB_NO_OUTPUT);
    unsigned short count = 0;
    const long status = m_FindReplace.ReplaceAllDB(count);
    *pCount = count;
    return status;
}

long PdRetrieve::SRV_DB_GetDisplayProtection(const Pd_ID& id, DISPLAY_STYLE& style)
{
    Pd_PROTECTION protection = 1;
    const LONG status = g_DBDataMgr.GetProtection(id, protection);
    if (status < 0)
        return status;
    // The three masks test the same digits that SRV_DB_SetDisplayProtection writes. A value with
    // none of these bits set leaves style unchanged, with a success.
    if ((protection & 0x00F) != 0)
        style = DISPLAY_UNPROTECTED;
    else if ((protection & 0x0F0) != 0)
        style = DISPLAY_WRITE_PROTECTED;
    else if ((protection & 0xF00) != 0)
        style = DISPLAY_READ_WRITE_PROTECTED;
    return 0;
}

long PdRetrieve::SRV_DB_GetProtectionInfo(const Pd_ID& id, CString& text)
{
    Pd_PROTECTION protection = 0;
    const LONG status = g_DBDataMgr.GetProtection(id, protection);
    if (status < 0)
        return status;
    // Only 256 and 512 have a text to show; every other protection value, 1024 included, gets the
    // refusal.
    if (protection == 256)
        text = EXString(10939);
    else if (protection == 512)
        text = EXString(10932);
    else
        return SC_DB_BAD_PROTECTION;
    return 0;
}

long PdRetrieve::SRV_DB_CheckForChanges(const Pd_ID& id, int& bChanged)
{
    bChanged = 0;
    if (id.offset == 127)
        return 0;
    WORD count = 0;
    LONG status = g_DBDataMgr.GetCount(PD_IDTYPE_DB, count);
    if (status < 0)
        return status;
    // With 126 pages or fewer nothing is done, and bChanged stays 0.
    if (count <= 126)
        return 0;
    const Pd_ID last(PD_IDTYPE_DB, 127, 1, GUID_NULL);
    // The move comes first and the new name second, because the name is given to the page that id
    // denotes afterwards. bChanged is set only when both have succeeded.
    status = g_DBDataMgr.Move(last, id);
    if (status < 0)
        return status;
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    status = g_DBDataMgr.SetName(id, g_pProject->CreateDBName(true));
    if (status < 0)
        return status;
    bChanged = 1;
    return 0;
}

// name is both input and output: a free name comes back trimmed of blanks and in its parsed form,
// while a refused one is left as the caller wrote it.
long PdRetrieve::SRV_DB_IsNameUnique(CString& name)
{
    CString trimmed = name;
    trimmed.Trim(' ');
    // Checked before the parse, so that a name of nothing but blanks gets its own refusal and not
    // the one for a malformed name.
    if (trimmed.IsEmpty())
        return SC_DB_EMPTY_NAME;
    CString parsed;
    const LONG status = ParseName(trimmed, parsed);
    if (status < 0)
        return status;
    Pd_ID existing;
    // Only a page of type PD_IDTYPE_DB makes the name taken. A failed search is read as "not
    // found", so the name then counts as free.
    if (g_DBDataMgr.FindDataPageByName(parsed, existing) >= 0 && existing.type == PD_IDTYPE_DB)
        return SC_DB_NAME_TAKEN;
    name = parsed;
    return 0;
}
