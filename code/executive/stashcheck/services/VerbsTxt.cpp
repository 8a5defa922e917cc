// The statement-list text verbs: lines rendered as plain or colour-coded text with program
// status, edits of the text parsed back into the stored lines, and the operand under the
// caret.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Txt.h>
#include "VerbBodiesEnd.h"

#include "PdStlText.h"
#include "PdTextOperands.h"
#include "PdTextVerbs.h"

#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Stashcheck/CommonClipboard.h>
#include <Stashcheck/PdParser.h>

#include <Regbroker/Regbroker.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <texts/Resbroker.h>

#include <cctype>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

// Posted to the main window when an edit produced more than one network.
constexpr UINT kNetworksChanged = 0xA00E;
constexpr LONG kRegionText = 4;

// The networks that an edit inserts or titles.
PdPouObjMgr& PouMgr()
{
    static PdPouObjMgr s_pou(TRUE);
    return s_pou;
}

EDT_PATH TextPath(const Pd_ID& id, WORD net, int column, int line)
{
    EDT_PATH path;
    path.id = id;
    path.network = net;
    path.region = kRegionText;
    path.element = -1;
    path.column = column;
    path.row = line;
    return path;
}

CString PlainOf(const PdString& text)
{
    return CString(text.m_Text);
}

CString WithoutLineEnds(const CString& text)
{
    CString copy = text;
    copy.Replace("\r\n", "");
    return copy;
}

// Fetches the stored element of a line and its operand at the index.
LONG FetchOperand(const Pd_ID& id, WORD net, int line, int index, PdLineElement& element, const CBaseOperand*& pOperand)
{
    pOperand = nullptr;
    const LONG status = g_TxtDataMgr.GetLine(id, net, static_cast<WORD>(line), element);
    if (status < 0)
        return status;
    pOperand = element.GetOperand(static_cast<WORD>(index));
    return pOperand != nullptr ? status : static_cast<LONG>(SC_DW_GRID);
}

// An operand as an address: a global symbol that stands for an address gives that address.
COperand AsAddress(const CBaseOperand& operand)
{
    COperand value = static_cast<COperand>(operand);
    if (value.m_nKind != OPERAND_VARIABLE)
        return value;
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(&operand);
    if (pVariable == nullptr || !pVariable->IsGlobal())
        return value;
    const PdSymbol* pSymbol = pVariable->GetSymbol();
    if (pSymbol != nullptr && pSymbol->IsValid() && pSymbol->IsAddress())
    {
        value.SetAddress(pSymbol->GetAddress());
        value.m_dwFlags = 0;
    }
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Rendering.

namespace
{

// The pieces of one line: the typed text (may be empty), the element (may be absent) and
// the comment.
struct StoredLine
{
    PdString text;
    const PdLineElement* pElement = nullptr;
    PdComment comment;
};

LONG FetchLine(const Pd_ID& id, WORD net, int line, StoredLine& stored)
{
    const WORD l = static_cast<WORD>(line);
    LONG status = g_TxtDataMgr.GetLine(id, net, l, stored.text);
    if (status >= 0)
        status = g_TxtDataMgr.GetLine(id, net, l, stored.pElement);
    if (status >= 0)
        status = g_TxtDataMgr.GetLine(id, net, l, stored.comment);
    return status;
}

// The symbol's value or address behind it, shown after a colon, or, for the export, in its
// place.
template <class Line>
void RenderSymbol(Line& target, const Pd_ID& id, const CBaseOperand& operand, const OPERAND_FLAGS& flags, int bResolve)
{
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(&operand);
    if (bResolve && pVariable != nullptr && !operand.IsInitial())
    {
        const PdSymbol* pSymbol = pVariable->GetSymbol();
        if (pSymbol != nullptr && pSymbol->IsValid() && pSymbol->IsLiteral())
        {
            PdTextRender::Append(target, CBuildOperand().BuildLiteralString(pSymbol->GetLiteral()), PD_CLR_LITERAL);
            return;
        }
        if (pSymbol != nullptr && pSymbol->IsValid() && pSymbol->IsAddress())
        {
            ADDRESS_STRUCT address = pSymbol->GetAddress();
            address.m_eMode = pVariable->GetAddressingMode();
            PdTextRender::Append(target, CBuildOperand().BuildAddressString(address), PD_CLR_ADDRESS);
            return;
        }
        // An undefined symbol is exported by its name, so that the text keeps the operand.
        PdTextRender::Operand(target, operand, flags);
        return;
    }
    PdTextRender::Operand(target, operand, flags);
    if (pVariable == nullptr || operand.IsInitial() || operand.IsIllegalSyntax())
        return;
    PdTextRender::SymbolValue(target, id, static_cast<COperand>(operand));
}

// Plain padding of n spaces; the column paddings of the instruction, an operand and a
// trailing comment, by the editor's layout as the line's rendering read it.
template <class Line> void TxtGetPadding(Line& target, int n)
{
    PdTextRender::Pad(target, n);
}

// The padding to a layout column, or, unformatted (the layout's format 0), to the typed column
// b (when there is one); never closer than the minimum spacing to what the line holds.
template <class Line> void TxtPadTo(Line& target, const PdTextLayout& layout, int PdTextLayout::*column, int b)
{
    PdTextRender::PadTo(target, layout.*column, b, layout.format, layout.minSpacing);
}

// An instruction that starts the line always sits at column 0, whatever the settings.
template <class Line> void TxtGetInstPadding(Line& target, const PdTextLayout& layout, int typedColumn)
{
    if (target.GetLength() == 0)
        return;
    TxtPadTo(target, layout, &PdTextLayout::startCol, typedColumn);
}

template <class Line> void TxtGetOpPadding(Line& target, const PdTextLayout& layout, int typedColumn)
{
    if (target.GetLength() == 0)
        return;
    TxtPadTo(target, layout, &PdTextLayout::operandCol, typedColumn);
}

// Also on an otherwise empty line: the comment moves to the comment column.
template <class Line> void TxtGetCmntPadding(Line& target, const PdTextLayout& layout, int typedColumn)
{
    TxtPadTo(target, layout, &PdTextLayout::commentCol, typedColumn);
}

// The mnemonic, padded by the layout (render path).
template <class Line> LONG TxtRdrInst(Line& target, const PdTextLayout& layout, const PdLineElement& element)
{
    if (element.GetInstId() == 0)
        return 0;
    CString scratch;
    const CString* pName = nullptr;
    const LONG status = PdTextRender::KeptMnemonic(element.GetInstId(), scratch, pName);
    if (status < 0)
        return status;
    TxtGetInstPadding(target, layout, element.GetLineOffset());
    PdTextRender::Append(target, *pName, PD_CLR_MNEMONIC);
    return status;
}

// The mnemonic at its typed column (typed text).
LONG TxtClrInst(PdClrString& target, const PdLineElement& element)
{
    if (element.GetInstId() == 0)
        return 0;
    CString name;
    const LONG status = PdTextRender::Mnemonic(element.GetInstId(), name);
    if (status < 0)
        return status;
    TxtGetPadding(target, element.GetLineOffset() - target.GetLength());
    PdTextRender::Append(target, name, PD_CLR_MNEMONIC);
    return status;
}

const OPERAND_FLAGS& FlagsAt(const PdOpFlags& flags, int i)
{
    static const OPERAND_FLAGS s_none;
    return i < flags.GetSize() ? flags[i] : s_none;
}

int TypedColumn(const CBaseOperand& operand, int fallback)
{
    const PdBaseOperand* pModel = PdBaseOperand::FromCore(&operand);
    return pModel != nullptr ? pModel->GetLineOffset() : fallback;
}

// One operand in the render path: padded to the operand column; a symbol with the value
// behind it, or resolved for the export.
template <class Line>
void TxtRdrOperand(Line& target, const PdTextLayout& layout, const Pd_ID& id, const CBaseOperand& operand,
                   const OPERAND_FLAGS& flags, int bResolve)
{
    TxtGetOpPadding(target, layout, TypedColumn(operand, -1));
    if (operand.GetOperandType() == OPERAND_VARIABLE)
        RenderSymbol(target, id, operand, flags, bResolve);
    else
        PdTextRender::Operand(target, operand, flags);
}

// One operand in the typed-text path: padded to its typed column, never resolved.
void TxtClrOperand(PdClrString& target, const CBaseOperand& operand, const OPERAND_FLAGS& flags)
{
    TxtGetPadding(target, TypedColumn(operand, target.GetLength()) - target.GetLength());
    PdTextRender::Operand(target, operand, flags);
}

// The flags (the operands checked against the instruction) only colour the line and mark it
// invalid: a line rendered for its text alone goes without them.
template <class Line>
void TxtRdrOperands(Line& target, const PdTextLayout& layout, const Pd_ID& id, const PdLineElement& element,
                    const PdOpFlags& flags, int bResolve)
{
    const int n = std::max(flags.GetSize(), element.GetOperandCnt());
    for (int i = 0; i < n; ++i)
    {
        const CBaseOperand* pOperand = element.GetOperand(static_cast<WORD>(i));
        if (pOperand == nullptr)
        {
            target.SetLineValid(0);
            continue;
        }
        if (i > 0)
        {
            if constexpr (std::is_same_v<Line, PdPlainLine>)
                target.text += ',';
            else
                PdTextRender::Append(target, ",", PD_CLR_PLAIN);
        }
        TxtRdrOperand(target, layout, id, *pOperand, FlagsAt(flags, i), bResolve);
    }
}

void TxtClrOperands(PdClrString& target, const PdLineElement& element, const PdOpFlags& flags)
{
    for (int i = 0; i < element.GetOperandCnt(); ++i)
    {
        const CBaseOperand* pOperand = element.GetOperand(static_cast<WORD>(i));
        if (pOperand == nullptr)
            continue;
        if (i > 0 && target.GetLength() < TypedColumn(*pOperand, target.GetLength()))
            PdTextRender::Append(target, ",", PD_CLR_PLAIN);
        TxtClrOperand(target, *pOperand, FlagsAt(flags, i));
    }
}

template <class Line> void TxtRdrComment(Line& target, const PdTextLayout& layout, const PdComment& comment)
{
    const LONG kind = comment.GetType();
    if (kind < 1 || kind > 3)
        return;
    // A comment that starts the line takes no padding; one behind the statement (or on an
    // otherwise empty line) goes to the comment column.
    if (kind != 1)
        TxtGetCmntPadding(target, layout, comment.GetLineOffset());
    // The text alone needs no string of the comment's own.
    if constexpr (std::is_same_v<Line, PdPlainLine>)
    {
        target.text += "//";
        target.text += comment.m_Text.Str();
    }
    else
        PdTextRender::Append(target, CString("//") + comment.m_Text, PD_CLR_COMMENT);
}

void TxtClrComment(PdClrString& target, const PdComment& comment)
{
    PdTextRender::Comment(target, comment, PdTextLayout::ReadStl(), true);
}

// The render path: the line laid out by the editor's columns, into a line that is still empty.
template <class Line>
LONG TxtRdrLine(const Pd_ID& id, const PdTextLayout& layout, const PdLineElement& element, const PdComment& comment,
                const PdOpFlags& flags, Line& target, int bResolve)
{
    const LONG status = TxtRdrInst(target, layout, element);
    if (status < 0)
        return status;
    TxtRdrOperands(target, layout, id, element, flags, bResolve);
    TxtRdrComment(target, layout, comment);
    return 0;
}

// The typed-text path: the user's own characters, coloured by what was parsed.
LONG TxtClrLine(const PdLineElement& element, const PdComment& comment, const PdOpFlags& flags, const CString& typed,
                PdClrString& target)
{
    PdClrString built;
    const LONG status = TxtClrInst(built, element);
    if (status < 0)
        return status;
    TxtClrOperands(built, element, flags);
    TxtClrComment(built, comment);
    const int n = std::min(built.Compare(PdClrString(typed)), typed.GetLength());
    built.SetLength(n);
    built.m_strBlock = typed.Left(n);
    if (typed.GetLength() > n)
        PdTextRender::Append(built, typed.Mid(n), PD_CLR_ERROR);
    target.m_strBlock = built.m_strBlock;
    target.m_delin = built.m_delin;
    target.SetLineValid(built.IsLineValid());
    return 0;
}

LONG TxtBldLine(const Pd_ID& id, WORD net, int line, PdClrString& target, int bResolve)
{
    target.Empty();
    target.SetLineValid(1);
    StoredLine stored;
    const LONG status = FetchLine(id, net, line, stored);
    if (status < 0)
        return status;
    const PdTextLayout layout = PdTextLayout::ReadStl();
    if (stored.pElement == nullptr)
    {
        TxtRdrComment(target, layout, stored.comment);
        return 0;
    }
    PdLineElement element(*stored.pElement);
    PdOpFlags flags;
    PdTxtDataMgr::ValidateLine(element, flags);
    const CString typed = WithoutLineEnds(PlainOf(stored.text));
    if (!PlainOf(stored.text).IsEmpty())
    {
        target = typed;
        return TxtClrLine(element, stored.comment, flags, typed, target);
    }
    return TxtRdrLine(id, layout, element, stored.comment, flags, target, bResolve);
}

// The room a thread lays its plain lines out in, kept from one line to the next: the line is
// copied from it into the caller's text, which keeps its own room too, so that line after line
// read into one text allocates nothing once both rooms hold the longest line. A line laid out
// while the room is taken (a rendering that reads another line) takes a room of its own.
struct PlainLineRoom
{
    PdPlainLine line;
    bool taken = false;
};

[[gnu::noinline]] PlainLineRoom* MakeThreadPlainLineRoom()
{
    thread_local PlainLineRoom t_room;
    return &t_room;
}

// Through a plain pointer: a thread_local with a destructor is reached through its
// initialisation check on every use.
PlainLineRoom& ThreadPlainLineRoom()
{
    thread_local PlainLineRoom* t_pRoom = nullptr;
    if (t_pRoom == nullptr)
        t_pRoom = MakeThreadPlainLineRoom();
    return *t_pRoom;
}

// The render path's text alone, for a line stored without typed text: the same pieces as the
// coloured line's, as they are stored, and the line end, laid out into an empty line.
LONG TxtLayOutPlainLine(const Pd_ID& id, const PdLineElement* pElement, const PdComment* pComment, PdPlainLine& target,
                        int bResolve)
{
    static const PdComment s_noComment;
    static const PdOpFlags s_noFlags;
    const PdComment& comment = pComment != nullptr ? *pComment : s_noComment;
    const PdTextLayout layout = PdTextLayout::ReadStl();
    if (pElement == nullptr)
        TxtRdrComment(target, layout, comment);
    else
    {
        const LONG status = TxtRdrLine(id, layout, *pElement, comment, s_noFlags, target, bResolve);
        if (status < 0)
            return status;
    }
    target.text += "\r\n";
    return 0;
}

// The render path's text alone into the text; the text is left alone on a failure.
LONG TxtRdrPlainLine(const Pd_ID& id, const PdLineElement* pElement, const PdComment* pComment, CString& text,
                     int bResolve)
{
    PlainLineRoom& room = ThreadPlainLineRoom();
    if (room.taken)
    {
        PdPlainLine target;
        const LONG status = TxtLayOutPlainLine(id, pElement, pComment, target, bResolve);
        if (status >= 0)
            text = CString(std::move(target.text));
        return status;
    }
    struct Take
    {
        PlainLineRoom& room;
        explicit Take(PlainLineRoom& r) : room(r)
        {
            room.taken = true;
            room.line.text.clear();
        }
        ~Take() { room.taken = false; }
        Take(const Take&) = delete;
        Take& operator=(const Take&) = delete;
    } take(room);
    const LONG status = TxtLayOutPlainLine(id, pElement, pComment, room.line, bResolve);
    if (status >= 0)
        text = room.line.text;
    return status;
}

// Fills status strings 19 to 29 with one character.
void TxtStoreSmbBits(PdClrString& target, const char* text)
{
    for (int i = 19; i <= 29; ++i)
        target.m_astrStatus[i] = text;
}

const char* Bit(LONG word, const char* on, const char* off)
{
    return word != 0 ? on : off;
}

// The status columns and the operands' values of a line while program status is on.
LONG AddStatus(const Pd_ID& id, const PdLineElement& element, PdClrString& target)
{
    int bOn = 0;
    LONG status = g_Store.TxtIsStatusOn(bOn);
    if (status < 0 || !bOn)
        return status;
    int bExe = 0;
    status = g_Retrieve.SRV_POU_IsEXEStatusOn(bExe);
    if (status < 0)
        return status;
    target.m_astrStatus.SetSize(30);
    target.m_aForcing.SetSize(30);
    const PdINST_EXE_STATUS_DATA data = element;
    const bool bHasStatus = element.GetValid() != 0;
    if (!bHasStatus)
    {
        target.m_nStatusKind = 2;
        target.m_astrStatus[18] = "   -";
        TxtStoreSmbBits(target, "-");
        return status;
    }
    target.m_nStatusKind = 3;
    CComPtr<ISigZelSignature> signature;
    if (g_pISigServer == nullptr)
        return SC_DW_NULL;
    status = g_pISigServer->GetSignature(element.GetInstId(), element.GetSubId(), &signature);
    if (FAILED(status) || signature == nullptr)
        return status < 0 ? status : static_cast<LONG>(SC_DW_NULL);
    int scheme = 0;
    signature->GetExecutionStatusScheme(&scheme);
    int usage = 0;
    const bool bStack = FAILED(signature->GetStackUsage(&usage)) || usage != 0;
    if (scheme != 8)
    {
        int eno = 0;
        if (SUCCEEDED(signature->GetSetsENO(&eno)))
        {
            if (eno != 0 && data.ENO == 0 && data.Stk0 != 0 && bStack)
                target.m_nStatusKind = 1;
            else if ((data.SCR == 0 || data.SCRR == 0) && data.Stk0 == 0 && bStack)
                target.m_nStatusKind = 2;
        }
    }
    if (bExe)
    {
        CString column;
        column += Bit(data.Stk0, "1", "0");
        column += Bit(data.Stk1, "1", "0");
        column += Bit(data.Stk2, "1", "0");
        column += Bit(data.Stk3, "1", "0");
        target.m_astrStatus[18] = column;
        target.m_astrStatus[19] = Bit(data.ENO, "1", "0");
        target.m_astrStatus[20] = Bit(data.SCR, "1", "0");
        target.m_astrStatus[21] = Bit(data.SCRR, "1", "0");
        const LONG words[8] = {data.ZeroFlag,  data.OverFlow,   data.SignFlag, data.DivByZero,
                               data.TableFull, data.TableEmpty, data.Illegal,  data.NHxAscii};
        for (int i = 0; i < 8; ++i)
            target.m_astrStatus[22 + i] = Bit(words[i], "1", "0");
    }
    else
    {
        target.m_nStatusKind = 3;
        CString column;
        column += Bit(data.Stk0, "1", " ");
        column += Bit(data.Stk1, "1", " ");
        column += Bit(data.Stk2, "1", " ");
        column += Bit(data.Stk3, "1", " ");
        target.m_astrStatus[18] = column;
        TxtStoreSmbBits(target, " ");
    }
    const CBuildOperand build;
    for (int i = 0; i < element.GetOperandCnt() && i + 1 < 18; ++i)
    {
        const CBaseOperand* pOperand = element.GetOperand(static_cast<WORD>(i));
        if (pOperand == nullptr || pOperand->IsInitial())
            continue;
        if (target.m_nStatusKind == 1 && pOperand->GetOperandType() == OPERAND_ADDRESS)
        {
            target.m_astrStatus[i + 1] = build.BuildAddressString(static_cast<COperand>(*pOperand).m_Address);
            continue;
        }
        const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
        if (pModel == nullptr)
            continue;
        if (const CBaseOperand* pValue = pModel->GetOperandPtr(0))
        {
            // A value read through a pointer, or the address a pointer holds.
            const PdBaseOperand* pValueModel = PdBaseOperand::FromCore(pValue);
            if (pValueModel != nullptr && pValueModel->GetIndirect())
                target.m_astrStatus[i + 1] = BuildOperandStatusText(pOperand);
            else if (pValueModel != nullptr && pValueModel->GetAddressOf())
                target.m_astrStatus[i + 1] = BuildAddressOfStatusText(pOperand);
            else
                target.m_astrStatus[i + 1] = build.GetOperand(id, static_cast<COperand>(*pValue));
        }
        target.m_aForcing[i + 1] = static_cast<STLSTATUS_FORCING>(pModel->IsActuallyForced()     ? 1
                                                                  : pModel->IsIndirectlyForced() ? 3
                                                                  : pModel->IsPartiallyForced()  ? 2
                                                                                                 : 0);
    }
    return status;
}

} // namespace

LONG TxtLineFromParts(const Pd_ID& id, const PdString* pStored, const PdLineElement* pElement,
                      const PdComment* pComment, LONG status, CString& text, int bResolve)
{
    if (pStored != nullptr && !pStored->m_Text.IsEmpty())
    {
        text = PlainOf(*pStored);
        return status;
    }
    return TxtRdrPlainLine(id, pElement, pComment, text, bResolve);
}

long PdStore::TxtGetLine(const Pd_ID& id, WORD net, int line, CString& text, int bResolve)
{
    text.Empty();
    const PdString* pStored = nullptr;
    const PdLineElement* pElement = nullptr;
    const PdComment* pComment = nullptr;
    LONG status = g_TxtDataMgr.GetLine(id, net, static_cast<WORD>(line), pStored, pElement, pComment);
    if (status < 0)
        return status;
    return TxtLineFromParts(id, pStored, pElement, pComment, status, text, bResolve);
}

long PdStore::TxtGetLines(const Pd_ID& id, WORD net, int first, int last, CStringArray& lines)
{
    lines.SetSize(std::max(0, last - first + 1));
    LONG status = 0;
    for (int i = first; i <= last; ++i)
    {
        status = TxtGetLine(id, net, i, lines[i - first], 0);
        if (status < 0)
            break;
    }
    return status;
}

long PdStore::TxtGetBlock(const Pd_ID& id, WORD net, int firstLine, int firstCol, int lastLine, int lastCol,
                          CString& text)
{
    return PdTextVerbs::Block(firstLine, firstCol, lastLine, lastCol, text,
                              [&](int i, CString& line) { return TxtGetLine(id, net, i, line, 0); });
}

long PdStore::TxtGetLine(const Pd_ID& id, WORD net, int line, PdClrString& text)
{
    LONG status = TxtBldLine(id, net, line, text, 0);
    if (status < 0)
        return status;
    PdLineElement element;
    status = g_TxtDataMgr.GetLine(id, net, static_cast<WORD>(line), element);
    if (status < 0)
    {
        text.SetLineValid(1);
        return status;
    }
    if (element.GetStatus() < 0)
        text.SetLineValid(0);
    const LONG statusResult = AddStatus(id, element, text);
    return statusResult < 0 ? statusResult : status;
}

long PdStore::TxtGetLines(const Pd_ID& id, WORD net, int first, int last, PdClrStringList& lines)
{
    return PdTextVerbs::Lines(first, last, lines,
                              [&](int i, PdClrString& line) { return TxtGetLine(id, net, i, line); });
}

long PdStore::TxtGetBlock(const Pd_ID& id, WORD net, int firstLine, int firstCol, int lastLine, int lastCol,
                          PdClrString& text)
{
    return PdTextVerbs::ColouredBlock(
        firstLine, firstCol, lastLine, lastCol, text,
        [&](int i, PdClrString& line) { return TxtGetLine(id, net, i, line); },
        [&](int i, CString& line) { return TxtGetLine(id, net, i, line, 0); });
}

long PdStore::TxtGetLineLen(const Pd_ID& id, WORD net, int line, int& length)
{
    return PdTextVerbs::LineLength(line, length,
                                   [&](int i, PdClrString& text) { return TxtGetLine(id, net, i, text); });
}

// ---------------------------------------------------------------------------------------
// Editing.

namespace
{

// The text of line L that an insertion goes into: empty for a line at the end of the network,
// which is a new, empty one.
LONG TxtInsTarget(const Pd_ID& id, WORD net, int line, CString& old)
{
    int count = 0;
    LONG status = g_TxtDataMgr.GetLineCnt(id, net, count);
    if (status < 0)
        return status;
    if (line < count)
        status = g_Store.TxtGetLine(id, net, line, old, 0);
    return status;
}

// Deletes count lines from the line on.
LONG TxtDelLine(const Pd_ID& id, WORD net, int line, int count)
{
    return g_TxtDataMgr.DeleteLine(id, net, static_cast<WORD>(line), count);
}

// Splits the network before the line: the line and those behind it form the next network.
LONG TxtDivNetwork(const Pd_ID& id, WORD net, int line)
{
    return g_TxtDataMgr.DivNetwork(id, net, static_cast<WORD>(line));
}

// What remains of the lines of the range (a, c) to (b, d) once the range is cut out.
LONG TxtDelBlockText(const Pd_ID& id, WORD net, int a, int& c, int& b, int& d, CString& out)
{
    if (b < a)
        return 0;
    CString joined;
    const LONG status = PdTextVerbs::CutRange(
        a, c, b, d, joined, out, [&](int i, CString& text) { return g_Store.TxtGetLine(id, net, i, text, 0); });
    if (status < 0)
        return status;
    c = 0;
    int pairs = 0;
    int rest = 0;
    PdTextVerbs::LineEnds(joined, pairs, rest);
    b = a + pairs;
    d = rest;
    return 0;
}

LONG TxtRmvBlock(const Pd_ID& id, WORD net, int a, int& c, int b, int d, CString& out)
{
    const bool bWholeLine = b == a + 1 && c <= 0 && d <= 0;
    c = std::max(c, 0);
    d = std::max(d, 0);
    if (b < a)
        b = a;
    int count = 0;
    LONG status = g_TxtDataMgr.GetLineCnt(id, net, count);
    if (status < 0)
        return status;
    if (a >= count)
        return 0;
    if (bWholeLine)
        return TxtDelLine(id, net, a, 1);
    b = std::min(b, count - 1);
    status = TxtDelBlockText(id, net, a, c, b, d, out);
    if (status < 0)
        return status;
    const int n = std::max(b - a, 1);
    for (int i = 0; i < n && status >= 0; ++i)
        status = TxtDelLine(id, net, a, 1);
    return status;
}

// The symbolic operands of a parsed line scoped against the unit.
void ScopeOperands(const Pd_ID& id, PdLineElement& element)
{
    for (int i = 0; i < element.GetOperandCnt(); ++i)
    {
        // Only a variable operand reports the variable type (the class is final), so the
        // type answers what a cast would, without the cast's walk of the class tree.
        CBaseOperand* pOperand = element.GetOperand(static_cast<WORD>(i));
        if (pOperand == nullptr || pOperand->GetOperandType() != OPERAND_VARIABLE)
            continue;
        auto* pVariable = static_cast<PdVariableOperand*>(pOperand);
        COperand value = static_cast<COperand>(*pVariable);
        value.m_Variable.m_wFlags = static_cast<WORD>(value.m_Variable.m_wFlags & ~VARIABLE_STRUCT::FLAG_LOCAL);
        WORD scope = pVariable->GetScope();
        if (PdTextOperands::ScopeOperand(id, value, scope) >= 0)
            pVariable->SetScope(scope);
    }
}

// A line of only a comment (or nothing) holds no element, so that it never counts as an
// instruction line.
bool HoldsElement(const PdLineElement& element)
{
    return element.GetInstId() != 0 || element.GetOperandCnt() != 0 || element.GetStatus() < 0;
}

// Formatting a line turns its operands into the form the unit's symbols give them (a symbol
// for its address or the address for its symbol); true when one changed.
bool ConvertOperands(const Pd_ID& id, PdLineElement& element)
{
    bool bChanged = false;
    for (int i = 0; i < element.GetOperandCnt(); ++i)
    {
        const CBaseOperand* pOperand = element.GetOperand(static_cast<WORD>(i));
        if (pOperand == nullptr || pOperand->GetOperandType() == OPERAND_LITERAL)
            continue;
        // Converted in place: the operand's value is not needed once converted, only its kind.
        COperand out = static_cast<COperand>(*pOperand);
        const LONG kind = out.m_nKind;
        if (PdTextOperands::ConvertOperand(id, out, out) < 0 || out.m_nKind == kind)
            continue;
        if (out.m_nKind != OPERAND_VARIABLE && out.m_nKind != OPERAND_ADDRESS)
            continue;
        std::unique_ptr<CBaseOperand> pNew(PdBaseOperand::CreateOperand(out));
        if (pNew == nullptr)
            continue;
        const PdBaseOperand* pOld = PdBaseOperand::FromCore(pOperand);
        if (PdBaseOperand* pModel = PdBaseOperand::FromCore(pNew.get()); pModel != nullptr && pOld != nullptr)
            pModel->SetLineOffset(pOld->GetLineOffset());
        element.ReplaceOperand(static_cast<WORD>(i), pNew.get());
        bChanged = true;
    }
    return bChanged;
}

// Stores one parsed line, its symbolic operands scoped against the unit.
LONG TxtInsLine(const Pd_ID& id, WORD net, int line, PdLineElement& element, const PdString& text,
                const PdComment& comment)
{
    const WORD l = static_cast<WORD>(line);
    LONG status = g_TxtDataMgr.InsertLine(id, net, l, 1);
    if (status < 0)
        return status;
    ScopeOperands(id, element);
    if (HoldsElement(element))
        status = g_TxtDataMgr.SetLine(id, net, l, element);
    if (status >= 0)
        status = g_TxtDataMgr.SetLine(id, net, l, comment);
    if (status >= 0)
        status = g_TxtDataMgr.SetLine(id, net, l, text);
    return status;
}

// The parts of the lines an edit removes, kept to put back when the edit cannot go on.
struct SavedLines
{
    std::vector<PdString> texts;
    std::vector<PdLineElement> elements;
    std::vector<PdComment> comments;
};

LONG SaveLines(const Pd_ID& id, WORD net, int first, int last, SavedLines& saved)
{
    int count = 0;
    LONG status = g_TxtDataMgr.GetLineCnt(id, net, count);
    for (int i = first; i <= last && i < count && status >= 0; ++i)
    {
        saved.texts.emplace_back();
        saved.elements.emplace_back();
        saved.comments.emplace_back();
        const WORD l = static_cast<WORD>(i);
        status = g_TxtDataMgr.GetLine(id, net, l, saved.texts.back());
        if (status >= 0)
            status = g_TxtDataMgr.GetLine(id, net, l, saved.elements.back());
        if (status >= 0)
            status = g_TxtDataMgr.GetLine(id, net, l, saved.comments.back());
    }
    return status;
}

void RestoreLines(const Pd_ID& id, WORD net, int first, const SavedLines& saved)
{
    for (size_t i = 0; i < saved.texts.size(); ++i)
    {
        const WORD l = static_cast<WORD>(first + static_cast<int>(i));
        if (g_TxtDataMgr.InsertLine(id, net, l, 1) < 0)
            return;
        g_TxtDataMgr.SetLine(id, net, l, saved.elements[i]);
        g_TxtDataMgr.SetLine(id, net, l, saved.comments[i]);
        g_TxtDataMgr.SetLine(id, net, l, saved.texts[i]);
    }
}

// Whether a parse of the text keeps its lines as they are: one network whose lines hold the
// whole text. A line being typed may for a moment read as something else (a
// network header, a title, a block's start or end) that the finished line is not meant to be.
bool ParseKeepsLines(const CString& text, int networks)
{
    if (networks != 1)
        return false;
    // The lines' texts, one after the other, are the text: compared in place, piece by piece.
    const std::string& all = text.Str();
    size_t at = 0;
    for (int j = 0; j < g_Parser.GetNetworkLineCount(0); ++j)
    {
        const std::string& line = *g_Parser.GetNetworkLineText(0, j);
        if (all.compare(at, line.size(), line) != 0)
            return false;
        at += line.size();
    }
    return at == all.size();
}

// Whether a line of the text is a network header (NETWORK, with whatever follows it).
bool IsHeaderLine(const std::string& line)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    static const char kHeader[] = "network";
    for (size_t k = 0; k + 1 < sizeof(kHeader); ++k)
        if (at + k >= line.size() || std::tolower(static_cast<unsigned char>(line[at + k])) != kHeader[k])
            return false;
    const size_t end = at + sizeof(kHeader) - 1;
    return end >= line.size() || !std::isalnum(static_cast<unsigned char>(line[end]));
}

// Whether a parse of the text into several networks keeps every line of it that is no header
// and not blank as a line of a network, in the text's order. A word that the parse takes for
// a part of a header (a title typed on a line of its own behind it, TITLE=..., a block's or a
// declaration's word) leaves the line it stood on empty or takes it away.
bool ParseKeepsEveryLine(const CString& text, int networks)
{
    const std::string& all = text.Str();
    std::vector<const std::string*> lines;
    for (int n = 0; n < networks; ++n)
        for (int j = 0; j < g_Parser.GetNetworkLineCount(n); ++j)
            lines.push_back(g_Parser.GetNetworkLineText(n, j));
    size_t next = 0;
    for (size_t start = 0; start < all.size();)
    {
        size_t end = all.find("\r\n", start);
        end = end == std::string::npos ? all.size() : end + 2;
        const std::string line = all.substr(start, end - start);
        start = end;
        if (IsHeaderLine(line) || line.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        while (next < lines.size() && *lines[next] != line)
            ++next;
        if (next == lines.size())
            return false;
        ++next;
    }
    return true;
}

// Stores the lines of the text as typed, unparsed: the line being typed keeps its characters
// and no other line or network changes until the line is ended.
LONG InsertTypedLines(const Pd_ID& id, WORD net, int line, const CString& text)
{
    const std::string all = text.Str();
    size_t start = 0;
    LONG status = 0;
    for (int j = 0; start < all.size() && status >= 0; ++j)
    {
        size_t end = all.find("\r\n", start);
        end = end == std::string::npos ? all.size() : end + 2;
        PdLineElement element;
        element.SetInstId(0);
        element.SetStatus(PD_LINE_SYNTAX);
        PdComment comment;
        status = TxtInsLine(id, net, line + j, element, PdStlRecords::ToText(all.substr(start, end - start)), comment);
        start = end;
    }
    return status;
}

// Stores the lines of the text one by one: a line that reads as one line of the language on
// its own is stored as read and formatted, any other as typed.
LONG InsertLinesEachRead(const Pd_ID& id, WORD net, int line, const CString& text)
{
    const std::string all = text.Str();
    size_t start = 0;
    LONG status = 0;
    for (int j = 0; start < all.size() && status >= 0; ++j)
    {
        size_t end = all.find("\r\n", start);
        end = end == std::string::npos ? all.size() : end + 2;
        const CString piece(all.substr(start, end - start).c_str());
        start = end;
        g_Parser.SetInputText(piece.Str());
        int errors = 0;
        if (g_Parser.ParseProgramText(errors) != 0 || !ParseKeepsLines(piece, g_Parser.GetNetworkCount()) ||
            g_Parser.GetNetworkLineCount(0) != 1)
        {
            status = InsertTypedLines(id, net, line + j, piece);
            continue;
        }
        PdLineElement element;
        PdStlRecords::ToElement(*g_Parser.GetNetworkLineElement(0, 0), element);
        PdComment comment;
        PdStlRecords::ToComment(*g_Parser.GetNetworkLineComment(0, 0), comment);
        status =
            TxtInsLine(id, net, line + j, element, PdStlRecords::ToText(*g_Parser.GetNetworkLineText(0, 0)), comment);
        if (status >= 0)
            status = g_Store.TxtFmtLine(id, net, line + j);
    }
    return status;
}

// Stores the lines of the text one by one where the text holds network headers whose parse
// would lose a line (ParseKeepsEveryLine): each header divides the network there, with the
// title, comment and statement its own line gives the network it starts; every other line is
// read on its own (InsertLinesEachRead), in the network its place gives it. The networks made
// are counted in made.
LONG InsertHeadersEachRead(const Pd_ID& id, const EDT_PATH& path, WORD net, int line, const CString& text, int& made)
{
    made = 0;
    const std::string all = text.Str();
    WORD target = net;
    int at = line;
    LONG status = 0;
    for (size_t start = 0; start < all.size() && status >= 0;)
    {
        size_t end = all.find("\r\n", start);
        end = end == std::string::npos ? all.size() : end + 2;
        const std::string piece = all.substr(start, end - start);
        start = end;
        if (!IsHeaderLine(piece))
        {
            status = InsertLinesEachRead(id, target, at, CString(piece.c_str()));
            ++at;
            continue;
        }
        g_Parser.SetInputText(piece);
        int errors = 0;
        if (g_Parser.ParseProgramText(errors) != 0 || errors != 0 || g_Parser.GetNetworkCount() != 2 ||
            g_Parser.GetNetworkLineCount(0) != 0)
        {
            // A header that does not read as one stays the typed line it is: also one that
            // reads as a header with an error behind it (a title, TITLE=..., which belongs to a
            // block's head; a statement behind the network's number), which would lose what
            // follows the header's word.
            status = InsertTypedLines(id, target, at, CString(piece.c_str()));
            ++at;
            continue;
        }
        const CString title(*g_Parser.GetNetworkTitle(1));
        const CString comment(*g_Parser.GetNetworkComment(1));
        std::vector<std::string> behind;
        for (int j = 0; j < g_Parser.GetNetworkLineCount(1); ++j)
            behind.push_back(*g_Parser.GetNetworkLineText(1, j));
        status = g_TxtDataMgr.RecordMod(path, EDT_INS_NET);
        if (status >= 0)
            status = TxtDivNetwork(id, target, at);
        if (status < 0)
            break;
        ++target;
        ++made;
        at = 0;
        status = PouMgr().SetComment(id, target, PdString(comment));
        if (status >= 0)
            status = PouMgr().SetTitle(id, target, PdString(title));
        for (size_t j = 0; j < behind.size() && status >= 0; ++j)
        {
            // The header's own line end closes its line: no line stands for it.
            if (behind[j].find_first_not_of(" \t\r\n") == std::string::npos)
                continue;
            status = InsertLinesEachRead(id, target, at, CString(behind[j].c_str()));
            ++at;
        }
    }
    return status;
}

// Inserts text at (line, col) and stores the parse of the changed lines; out: the position
// behind the text. Without an own recording the caller's recording holds the edit. While a
// line is typed (bTyping) the edit changes that line only.
// With bWholeLine the text takes the place of the whole of the line (which must exist), as if
// typed into the line emptied first; col is then 0. With bJoined the text is what a deletion
// across lines left of them (the first line's start and the last line's end): read as a line
// ended by Return is, each line on its own.
LONG SetBlock(const Pd_ID& id, WORD net, int line, int col, int& outLine, int& outCol, const CString& text, int bRecord,
              bool bTyping, bool bWholeLine = false, bool bJoined = false)
{
    LONG status = g_TxtDataMgr.SetNetLang(id, net);
    if (status < 0)
        return status;
    CString oldText;
    int c = col;
    int endLine = 0;
    int endCol = 0;
    int insLine = 0;
    int insCol = 0;
    CString newText = text;
    if (bWholeLine)
    {
        // An emptied line reads as its line end alone; the old line goes as a whole.
        int emptyEndLine = 0;
        int emptyEndCol = 0;
        newText =
            PdTextVerbs::InsertIntoLine(CString("\r\n"), line, 0, text, emptyEndLine, emptyEndCol, insLine, insCol);
        endLine = line + 1;
        endCol = 0;
    }
    else
    {
        // The old line's end, and the new text of the line with the text inserted at col.
        CString old;
        status = TxtInsTarget(id, net, line, old);
        if (status < 0)
            return status;
        // Return typed on the one line that an empty network shows ends that line: it stays,
        // a blank line with its end as every stored line has one, and the caret's line behind
        // it is the new one. The line end that reads an emptied line back (replacing a line)
        // comes as typing, and opens no line of its own at the network's end.
        int count = 0;
        if (text == CString("\r\n") && !bTyping && line == 0 && g_TxtDataMgr.GetLineCnt(id, net, count) >= 0 &&
            count == 0)
            old = "\r\n";
        oldText = PdTextVerbs::InsertIntoLine(old, line, c, oldText, endLine, endCol, insLine, insCol);
        int endLine2 = 0;
        int endCol2 = 0;
        newText = PdTextVerbs::InsertIntoLine(old, line, c, newText, endLine2, endCol2, insLine, insCol);
    }
    EDT_PATH path = TextPath(id, net, col, line);
    bool bOpened = false;
    const EDT_UNDO_EVENT event = PdTextVerbs::TypingEvent(text, oldText, newText);
    // Typing within a line is one step with the line's further typing; a new line (Enter)
    // begins the step of the line it opens.
    const bool bNewLine = text == CString("\r\n");
    const bool bLineEdit = event != PdTextVerbs::kEventBlock || bNewLine;
    if (bRecord)
    {
        status = bLineEdit ? g_TxtDataMgr.RecordOnLine(path, event, net, bNewLine ? line + 1 : line)
                           : g_TxtDataMgr.RecordOn(path, event);
        if (status < 0)
            return status;
        bOpened = true;
        // A failure takes the whole edit back (RecordAbort below): the networks, titles and
        // lines a paste makes store no copy of the unit each, one for the whole paste.
        status = g_TxtDataMgr.SetRollbackWhole(PouMgr());
        if (status < 0)
        {
            g_TxtDataMgr.RecordAbort();
            return status;
        }
    }
    // From here on a failure puts the old lines back: through the edit's own recording
    // when it opened one, else from the saved lines.
    SavedLines saved;
    status = SaveLines(id, net, line, std::max(line, endLine - 1), saved);
    bool bRemoved = false;
    bool bInserted = false;
    if (status >= 0)
    {
        CString remaining;
        int first = 0;
        status = TxtRmvBlock(id, net, line, first, endLine, endCol, remaining);
        bRemoved = status >= 0;
        newText += remaining;
    }
    int networks = 0;
    int errors = 0;
    if (status >= 0)
    {
        // The last line of a network may come without its line end.
        if (!newText.IsEmpty() && newText.Right(2) != CString("\r\n"))
            newText += "\r\n";
        g_Parser.SetInputText(newText.Str());
        const LONG parsed = g_Parser.ParseProgramText(errors);
        // A line being typed keeps every character typed, also where what is typed so far is
        // no text of the language at all (a block's end keyword alone on a line): it is stored
        // as typed below, and read when the line is ended.
        if (parsed > 0 && bTyping)
            networks = -1;
        else if (parsed > 0 && (bNewLine || bJoined))
            networks = -2;
        else if (parsed != 0)
            status = parsed > 0 ? static_cast<LONG>(PD_E_STL_SYNTAX) : parsed;
        else
            networks = g_Parser.GetNetworkCount();
    }
    if (status >= 0 && networks == -2)
    {
        // Return broke a line whose two halves are no text of the language together (a
        // block's end keyword before the caret), or a deletion joined two such lines: each
        // line is read on its own.
        status = InsertLinesEachRead(id, net, line, newText);
        bInserted = true;
        networks = 0;
    }
    // Return or a join whose parse of several lines reports an error: the parse goes on behind
    // the error as its recovery allows, so the lines that follow the faulty one may read as
    // nothing (a word the recovery skipped is stored as a valid empty line and lost when the
    // line is formatted), and a header's own error has no line to show it. Each line is read
    // on its own instead, each header still dividing the network. A text set as a whole (a
    // paste, a replacement, an import) keeps the parse of the whole: its first line as typed.
    const bool bSeveralLines = newText.Find("\r\n") >= 0 && newText.Find("\r\n") + 2 < newText.GetLength();
    const bool bLinesEdit = !bTyping && (bNewLine || bJoined) && errors > 0;
    int made = 0;
    if (status >= 0 && bLinesEdit && bSeveralLines && networks == 1)
    {
        status = InsertLinesEachRead(id, net, line, newText);
        bInserted = true;
        networks = 0;
    }
    if (status >= 0 && bLinesEdit && networks > 1)
    {
        status = InsertHeadersEachRead(id, path, net, line, newText, made);
        bInserted = true;
        networks = 0;
    }
    if (status >= 0 && (bNewLine || bJoined) && networks > 1 && !ParseKeepsEveryLine(newText, networks))
    {
        // A header whose parse with the lines around it takes a line away (a title typed on
        // a line of its own behind it, a block's or a declaration's word): the header divides
        // the network still, and each other line is read on its own.
        status = InsertHeadersEachRead(id, path, net, line, newText, made);
        bInserted = true;
        networks = 0;
    }
    if (status >= 0 && (bNewLine || bJoined) && networks == 1 && !ParseKeepsLines(newText, networks))
    {
        // Return ended a line that the parse of the whole takes apart (a title, TITLE=..., is
        // no line of a network: it went to the unit's comment, and the line was lost), or a
        // deletion joined a line to such a line (the joined text went into the title): each
        // line is read on its own, one that is no line of the language stays as typed.
        status = InsertLinesEachRead(id, net, line, newText);
        bInserted = true;
        networks = 0;
    }
    if (status >= 0 && bTyping && !CString(newText).Trim().IsEmpty() && !ParseKeepsLines(newText, networks))
    {
        status = InsertTypedLines(id, net, line, newText);
        bInserted = true;
        networks = 0;
    }
    if (status >= 0 && networks != 1 && networks > 0)
    {
        status = g_TxtDataMgr.RecordMod(path, EDT_INS_NET);
        if (status >= 0)
            status = TxtDivNetwork(id, net, line);
    }
    for (int i = 0; i < networks && status >= 0; ++i)
    {
        const WORD target = static_cast<WORD>(net + i);
        const int first = i == 0 ? line : 0;
        if (i > 0)
        {
            // The last network of the text is the one divided off, which holds the lines
            // behind the edit; those between are new.
            if (i < networks - 1)
                status = PouMgr().Insert(id, target, 1, PD_LANG_STL);
            if (status >= 0)
                status = PouMgr().SetComment(id, target, PdString(CString(*g_Parser.GetNetworkComment(i))));
            if (status >= 0)
                status = PouMgr().SetTitle(id, target, PdString(CString(*g_Parser.GetNetworkTitle(i))));
        }
        const int lines = g_Parser.GetNetworkLineCount(i);
        for (int j = 0; j < lines && status >= 0; ++j)
        {
            PdLineElement element;
            PdStlRecords::ToElement(*g_Parser.GetNetworkLineElement(i, j), element);
            PdComment comment;
            PdStlRecords::ToComment(*g_Parser.GetNetworkLineComment(i, j), comment);
            status = TxtInsLine(id, target, first + j, element,
                                PdStlRecords::ToText(*g_Parser.GetNetworkLineText(i, j)), comment);
            bInserted = true;
            if (status >= 0 && (j > 0 || networks > 1))
                status = g_Store.TxtFmtLine(id, target, first + j);
        }
    }
    if (status >= 0 && (networks > 1 || made > 0))
    {
        IZelWindowPoster* pPoster = ZelGetWindowPoster();
        const HWND hMain = ZelGetMainWindow();
        if (pPoster != nullptr && hMain != nullptr)
            pPoster->Post(hMain, kNetworksChanged, 0, 0);
    }
    if (status >= 0)
    {
        outLine = insLine;
        outCol = insCol;
    }
    if (bOpened && status < 0)
    {
        // The edit failed half-way: the whole edit is taken back and leaves no step (the
        // line's typing before it stays one step).
        g_TxtDataMgr.RecordAbort();
    }
    else if (bOpened)
    {
        status = g_TxtDataMgr.RecordOff();
        // An edit that made networks of its own is a step that nothing joins.
        if (status >= 0 && bLineEdit && (networks > 1 || made > 0))
            g_TxtDataMgr.EndLineEdit(id, net, bNewLine ? line + 1 : line);
    }
    else if (status < 0 && bRemoved && !bInserted)
        RestoreLines(id, net, line, saved);
    return status;
}

} // namespace

long PdStore::TxtSetBlock(const Pd_ID& id, WORD net, int line, int col, int& outLine, int& outCol, const CString& text,
                          int bRecord)
{
    // Typing within a line: no line end in the text.
    return SetBlock(id, net, line, col, outLine, outCol, text, bRecord, text.Find("\r\n") < 0);
}

long PdStore::TxtSetLine(const Pd_ID& id, WORD net, int line, const CString& text)
{
    int outLine = line;
    int outCol = 0;
    return SetBlock(id, net, line, 0, outLine, outCol, text, 1, false);
}

long PdStore::TxtFmtLine(const Pd_ID& id, WORD net, int line)
{
    // The editor formats a line when the caret leaves it: that ends the line's typing.
    g_TxtDataMgr.EndLineEdit(id, net, line);
    const WORD l = static_cast<WORD>(line);
    const PdLineElement* pStored = nullptr;
    LONG status = g_TxtDataMgr.GetLine(id, net, l, pStored);
    if (status < 0 || pStored == nullptr || pStored->GetStatus() < 0)
        return status;
    PdLineElement element(*pStored);
    status = g_TxtDataMgr.SetLine(id, net, l, PdString(""));
    if (status < 0)
        return status;
    if (ConvertOperands(id, element))
    {
        status = g_TxtDataMgr.SetLine(id, net, l, element);
        if (status < 0)
            return status;
    }
    return g_TxtDataMgr.CompleteLine(id, net, l);
}

namespace
{

// Deletes a range and parses what remains of its lines back in.
LONG DelBlock(const Pd_ID& id, WORD net, int a, int c, int b, int d, int bRecord)
{
    bool bOpened = false;
    LONG status = 0;
    if (bRecord)
    {
        // Deleting characters within a line is part of the line's typing.
        const EDT_PATH path = TextPath(id, net, c, a);
        status = a == b ? g_TxtDataMgr.RecordOnLine(path, PdTextVerbs::kEventBlock, net, a)
                        : g_TxtDataMgr.RecordOn(path, PdTextVerbs::kEventBlock);
        if (status < 0)
            return status;
        bOpened = true;
    }
    CString remaining;
    int first = c;
    status = TxtRmvBlock(id, net, a, first, b, d, remaining);
    if (status >= 0)
    {
        int outLine = a;
        int outCol = 0;
        // Deleting within one line is typing in it; across lines it joins them.
        status = SetBlock(id, net, a, 0, outLine, outCol, remaining, 0, a == b, false, a != b);
    }
    // The line that now sits at a is formatted; deleting the last lines leaves none there.
    int count = 0;
    if (status >= 0 && b != a && g_TxtDataMgr.GetLineCnt(id, net, count) >= 0 && a < count)
        status = g_Store.TxtFmtLine(id, net, a);
    if (bOpened)
    {
        const LONG off = g_TxtDataMgr.RecordOff();
        if (status >= 0)
            status = off;
    }
    return status;
}

} // namespace

long PdStore::TxtDelBlock(const Pd_ID& id, WORD net, int firstLine, int firstCol, int lastLine, int lastCol,
                          int bRecord)
{
    return DelBlock(id, net, firstLine, firstCol, lastLine, lastCol, bRecord);
}

namespace
{

// The instruction of a call of a library unit: storing such a line completes the unit's
// dependencies (PdTxtDataMgr::CompleteLine), which only the editor's steps do.
constexpr WORD kLibraryCall = 1001;

// One line of the parse as the editor's steps leave it stored: its symbolic operands scoped
// against the unit; a valid element formatted (the typed text cleared, the operands converted).
struct ParsedLine
{
    PdLineElement element;
    PdComment comment;
    PdString text;
    bool bElement = false;

    // The element's content is moved out by the store.
    PdTxtLineParts Parts() { return {bElement ? &element : nullptr, &comment, &text}; }
};

void TakeParsedLine(const Pd_ID& id, int j, ParsedLine& parsed)
{
    PdStlRecords::ToElement(*g_Parser.GetNetworkLineElement(0, j), parsed.element);
    PdStlRecords::ToComment(*g_Parser.GetNetworkLineComment(0, j), parsed.comment);
    ScopeOperands(id, parsed.element);
    parsed.bElement = HoldsElement(parsed.element);
    if (parsed.bElement && parsed.element.GetStatus() >= 0)
    {
        // The typed text is cleared (the line's text starts empty).
        parsed.text.m_Text.Empty();
        ConvertOperands(id, parsed.element);
    }
    else
    {
        parsed.text = PdStlRecords::ToText(*g_Parser.GetNetworkLineText(0, j));
    }
}

// Whether the text holds a line's end character, as CString::Find asks it. Most texts hold no
// such byte at all, which one scan of the bytes tells; a text that does is asked character by
// character (a byte inside a double-byte character is no character of its own).
bool HoldsLineEndChar(const CString& text)
{
    const std::string& bytes = text.Str();
    if (bytes.find('\r') == std::string::npos && bytes.find('\n') == std::string::npos)
        return false;
    return text.Find('\r') >= 0 || text.Find('\n') >= 0;
}

// Parses the text as one network of the given number of lines.
bool ParsesToLines(const CString& text, int lines)
{
    g_Parser.SetInputText(text.Str());
    int errors = 0;
    return g_Parser.ParseProgramText(errors) == 0 && g_Parser.GetNetworkCount() == 1 &&
           g_Parser.GetNetworkLineCount(0) == lines;
}

// Parses the typed line and the line behind it as one text, where that gives each line the
// very parts that its own parse gives it (the typed line alone, the line behind read behind an
// empty line): a line's records depend on the lines before it only through a network header,
// a title, a block's frame or a declaration, and each of those opens another network, breaks
// the line's text or is a syntax error. So the one parse is taken only when it has no error,
// is one network of two lines that each keep their text exactly, and neither line's status is
// an error; any other pair takes the two parses.
bool ParsesAsTwoLines(const CString& typed, const CString& behind)
{
    g_Parser.SetInputText((typed + behind).Str());
    int errors = 0;
    if (g_Parser.ParseProgramText(errors) != 0 || errors != 0 || g_Parser.GetNetworkCount() != 1 ||
        g_Parser.GetNetworkLineCount(0) != 2)
        return false;
    for (int j = 0; j < 2; ++j)
    {
        if (*g_Parser.GetNetworkLineText(0, j) != (j == 0 ? typed : behind).Str() ||
            g_Parser.GetNetworkLineElement(0, j)->status < 0)
            return false;
    }
    return true;
}

// Replaces a line inside a network, and the line behind it, in one step, where that ends
// exactly as the editor's steps of TxtRepLine end: the new text, typed into the emptied
// line, parses to one line; the line behind, read again behind that empty line, parses to
// itself and one line; neither calls a library unit. Both are parsed from the same text as
// those steps parse, in the same order (or together, where ParsesAsTwoLines shows that gives
// the same), and stored as they would leave them. bTaken tells whether the line took this
// road; when not, nothing was changed.
LONG RepLineInOneStep(const Pd_ID& id, WORD net, const PdLineNetwork& network, int line, int count, const CString& text,
                      bool& bTaken)
{
    bTaken = false;
    if (HoldsLineEndChar(text))
        return 0;
    // Lists that end early are filled by the steps' own inserts: those take the steps.
    const bool bBehind = line + 1 < count;
    const int end = line + (bBehind ? 2 : 1);
    if (network.GetElements().GetSize() < end || network.GetCodeLines().GetSize() < end ||
        network.GetCodeComments().GetSize() < end)
        return 0;
    ParsedLine lines[2];
    // The text typed at the start of the emptied line: its tabs expanded, the line's end behind.
    CString typed = PdTextVerbs::ExpandTabs(text);
    typed += "\r\n";
    bool bTypedTaken = false;
    if (bBehind)
    {
        CString behind;
        if (g_Store.TxtGetLine(id, net, line + 1, behind, 0) < 0)
            return 0;
        int pairs = 0;
        int rest = 0;
        PdTextVerbs::LineEnds(behind, pairs, rest);
        if (pairs != 1 || rest != 0)
            return 0;
        if (ParsesAsTwoLines(typed, behind))
        {
            TakeParsedLine(id, 1, lines[1]);
            TakeParsedLine(id, 0, lines[0]);
            bTypedTaken = true;
        }
        else
        {
            const CString both = CString("\r\n") + behind;
            if (!ParsesToLines(both, 2) || (!ParseKeepsLines(both, 1) && !CString(both).Trim().IsEmpty()))
                return 0;
            TakeParsedLine(id, 1, lines[1]);
        }
    }
    if (!bTypedTaken)
    {
        if (!ParsesToLines(typed, 1))
            return 0;
        TakeParsedLine(id, 0, lines[0]);
    }
    for (const ParsedLine& parsed : lines)
    {
        if (parsed.bElement && parsed.element.GetInstId() == kLibraryCall)
            return 0;
    }
    bTaken = true;
    LONG status = g_TxtDataMgr.RecordOn(TextPath(id, net, 0, line), PdTextVerbs::kEventBlock);
    if (status < 0)
        return status;
    const PdTxtLineParts parts[2] = {lines[0].Parts(), lines[1].Parts()};
    status = g_TxtDataMgr.ReplaceLines(id, net, static_cast<WORD>(line), parts, end - line);
    if (status >= 0)
    {
        // Formatting each line ends its typing, the line behind first.
        if (bBehind)
            g_TxtDataMgr.EndLineEdit(id, net, line + 1);
        g_TxtDataMgr.EndLineEdit(id, net, line);
    }
    const LONG off = g_TxtDataMgr.RecordOff();
    return status < 0 ? status : off;
}

} // namespace

long PdStore::TxtRepLine(const Pd_ID& id, WORD net, int line, const CString& text)
{
    // A statement-list network gives its line count itself (as GetLineCnt counts them);
    // any other is counted, and its failure told, as ever.
    PdLineNetwork* pNet = nullptr;
    if (m_bRepLineByEdits || g_TxtDataMgr.GetNetwork(id, net, pNet) != 0)
        pNet = nullptr;
    int count = 0;
    LONG status = 0;
    if (pNet != nullptr)
        count = pNet->GetNetLineCnt();
    else
        status = g_TxtDataMgr.GetLineCnt(id, net, count);
    if (status < 0)
        return status;
    // A line of the network goes as deleting its whole text takes it: the line is removed
    // and the line behind it is read again behind an empty line; the text then takes the
    // empty line's place as if typed into it. The road of reading the old line's text back,
    // cutting it out and reading the empty line again ends in the same lines. A line past
    // the network's end takes that road.
    const bool bInNetwork = line >= 0 && line < count;
    if (bInNetwork && pNet != nullptr)
    {
        bool bTaken = false;
        status = RepLineInOneStep(id, net, *pNet, line, count, text, bTaken);
        if (bTaken)
            return status;
    }
    int length = 0;
    if (!bInNetwork)
    {
        status = TxtGetLineLen(id, net, line, length);
        if (status < 0)
            return status;
    }
    status = g_TxtDataMgr.RecordOn(TextPath(id, net, 0, line), PdTextVerbs::kEventBlock);
    if (status < 0)
        return status;
    int outLine = line;
    int outCol = 0;
    if (bInNetwork)
    {
        status = TxtDelLine(id, net, line, 1);
        if (status >= 0)
            status = SetBlock(id, net, line, 0, outLine, outCol, CString("\r\n"), 0, true);
        if (status >= 0)
            status = SetBlock(id, net, line, 0, outLine, outCol, text, 0, false, true);
    }
    else
    {
        status = DelBlock(id, net, line, 0, line, length, 0);
        if (status >= 0)
            status = SetBlock(id, net, line, 0, outLine, outCol, text, 0, false);
    }
    if (status >= 0 && g_TxtDataMgr.GetLineCnt(id, net, count) >= 0 && line < count)
        status = TxtFmtLine(id, net, line);
    const LONG off = g_TxtDataMgr.RecordOff();
    return status < 0 ? status : off;
}

long PdStore::TxtRepBlock(const Pd_ID& id, WORD net, int firstLine, int firstCol, int& lastLine, int& lastCol,
                          const CString& text, int bRecord)
{
    bool bOpened = false;
    LONG status = 0;
    if (bRecord)
    {
        status = g_TxtDataMgr.RecordOn(TextPath(id, net, 0, firstLine), PdTextVerbs::kEventBlock);
        if (status < 0)
            return status;
        bOpened = true;
    }
    status = DelBlock(id, net, firstLine, firstCol, lastLine, lastCol, 0);
    if (status >= 0)
    {
        lastLine = 0;
        lastCol = 0;
        status = SetBlock(id, net, firstLine, firstCol, lastLine, lastCol, text, 0, false);
    }
    if (bOpened)
    {
        const LONG off = g_TxtDataMgr.RecordOff();
        if (status >= 0)
            status = off;
    }
    return status;
}

// ---------------------------------------------------------------------------------------
// The operand under the caret.

namespace
{

LONG TxtGetOperandIdx(const Pd_ID& id, WORD net, int line, int position, int& index)
{
    index = -1;
    int bOn = 0;
    if (g_Store.TxtIsStatusOn(bOn) >= 0 && bOn)
    {
        // A status column past the line's operands (or the mnemonic's) holds no operand.
        PdLineElement element;
        const LONG status = g_TxtDataMgr.GetLine(id, net, static_cast<WORD>(line), element);
        if (status < 0)
            return status;
        if (position >= 1 && position <= element.GetOperandCnt())
            index = position - 1;
        return 0;
    }
    CString text;
    const LONG status = g_Store.TxtGetLine(id, net, line, text, 0);
    if (status < 0)
        return status;
    g_Parser.SetInputText(text.Str());
    int errors = 0;
    if (g_Parser.ParseProgramText(errors) != 0 || g_Parser.GetNetworkCount() < 1 || g_Parser.GetNetworkLineCount(0) < 1)
        return status;
    const StlLineElement* pElement = g_Parser.GetParsedLineElement(0);
    for (size_t i = 0; i < pElement->operands.size(); ++i)
    {
        if (pElement->operands[i] != nullptr && static_cast<int>(pElement->operands[i]->lineOffset) <= position)
            index = static_cast<int>(i);
    }
    return status;
}

} // namespace

long PdStore::TxtIsOperand(const Pd_ID& id, WORD net, int line, int position, int& bOperand)
{
    bOperand = 0;
    int index = -1;
    const LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (index >= 0)
        bOperand = 1;
    return status;
}

long PdStore::TxtGetOperandFlags(const Pd_ID& id, WORD net, int line, int position, OPERAND_FLAGS& flags)
{
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    status = g_TxtDataMgr.GetLine(id, net, static_cast<WORD>(line), element);
    if (status < 0)
        return status;
    status = element.ValidateOperand(static_cast<WORD>(index), flags, 0);
    PdTextOperands::AddSymbolCommands(id, element.GetOperand(static_cast<WORD>(index)), flags);
    return status;
}

long PdStore::TxtGetOperandDataType(const Pd_ID& id, WORD net, int line, int position, DATA_TYPE_MASK& types)
{
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    const CBaseOperand* pOperand = nullptr;
    status = FetchOperand(id, net, line, index, element, pOperand);
    if (status < 0)
        return status;
    CComPtr<ISigZelSignature> signature;
    status = element.GetSig(signature);
    if (FAILED(status) || signature == nullptr)
        return status < 0 ? status : static_cast<LONG>(SC_DW_NULL);
    DWORD mask = 0;
    status = signature->GetParameterDataTypes(index, &mask);
    if (SUCCEEDED(status))
        types = static_cast<DATA_TYPE_MASK>(mask);
    return status;
}

long PdStore::TxtGetOperand(const Pd_ID& id, WORD net, int line, int position, OPERAND_ELEMENT& operand)
{
    operand.symbol.Empty();
    operand.address.Empty();
    operand.value.Empty();
    operand.flags = OPERAND_FLAGS{};
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    const CBaseOperand* pOperand = nullptr;
    status = FetchOperand(id, net, line, index, element, pOperand);
    if (status < 0)
        return status;
    element.ValidateOperand(static_cast<WORD>(index), operand.flags, 0);
    PdTextOperands::FillOperandElement(id, *pOperand, operand);
    const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
    if (element.GetValid() != 0 && pModel != nullptr)
    {
        const CBaseOperand* pValue = pModel->GetOperandPtr(0);
        if (pValue != nullptr && !pValue->IsInitial())
            operand.value = CBuildOperand().GetOperand(id, static_cast<COperand>(*pValue));
    }
    return status;
}

long PdStore::TxtGetHelpId(const Pd_ID& id, WORD net, int line, int position, unsigned long& helpId)
{
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    status = g_TxtDataMgr.GetLine(id, net, static_cast<WORD>(line), element);
    if (status >= 0)
        helpId = static_cast<unsigned long>(Resbroker_GetInstructionHelpId(element.GetInstId()));
    return status;
}

namespace
{

// The typed value as a status record for the operand under the caret, in the format that the
// instruction's parameter shows by default. bFound is false when no operand lies there.
LONG TxtOperandValue(const Pd_ID& id, WORD net, int line, int position, const CString& value, PdStatus& record,
                     bool& bFound)
{
    bFound = false;
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    bFound = true;
    PdLineElement element;
    const CBaseOperand* pOperand = nullptr;
    status = FetchOperand(id, net, line, index, element, pOperand);
    if (status < 0)
        return status;
    CComPtr<ISigZelSignature> signature;
    status = element.GetSig(signature);
    if (FAILED(status) || signature == nullptr)
        return status < 0 ? status : static_cast<LONG>(SC_DW_NULL);
    CComPtr<ISigZelParameter> parameter;
    status = signature->GetParameter(index, &parameter);
    if (FAILED(status) || parameter == nullptr)
        return status < 0 ? status : static_cast<LONG>(SC_DW_NULL);
    eSIGZel_LITERAL_TYPE format{};
    status = parameter->GetDefStatusFormat(&format);
    if (FAILED(status))
        return status;
    return CCommonClipboard().ParseOperandValue(value, record, static_cast<COperand>(*pOperand),
                                                static_cast<LITERAL_TYPE>(format));
}

} // namespace

long PdStore::TxtWriteOperand(const Pd_ID& id, WORD net, int line, int position, const CString& value)
{
    PdStatus record;
    bool bFound = false;
    const LONG status = TxtOperandValue(id, net, line, position, value, record, bFound);
    return status != 0 || !bFound ? status : g_StatusLoopMgr.Write(record);
}

long PdStore::TxtForceOperand(const Pd_ID& id, WORD net, int line, int position, const CString& value)
{
    PdStatus record;
    bool bFound = false;
    const LONG status = TxtOperandValue(id, net, line, position, value, record, bFound);
    return status != 0 || !bFound ? status : g_StatusLoopMgr.ForceOperand(record);
}

long PdStore::TxtUnforceOperand(const Pd_ID& id, WORD net, int line, int position)
{
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    const CBaseOperand* pOperand = nullptr;
    status = FetchOperand(id, net, line, index, element, pOperand);
    if (status < 0)
        return status;
    return g_StatusLoopMgr.Unforce(static_cast<COperand>(*pOperand));
}

long PdStore::TxtIsOperandForced(const Pd_ID& id, WORD net, int line, int position, int& bForced, int& bCanForce)
{
    bForced = 0;
    bCanForce = 0;
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    const CBaseOperand* pOperand = nullptr;
    status = FetchOperand(id, net, line, index, element, pOperand);
    if (status < 0)
        return status;
    if (const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand))
    {
        if (pModel->IsActuallyForced() || pModel->IsIndirectlyForced() || pModel->IsPartiallyForced())
        {
            bForced = 1;
            return status;
        }
    }
    const COperand value = AsAddress(*pOperand);
    if (value.m_nKind == OPERAND_ADDRESS)
    {
        const DWORD mask = value.m_Address.m_eSize == OPSIZE_BIT ? 0x3 : 0x3F;
        bCanForce = (static_cast<DWORD>(value.m_Address.m_eArea) & mask) != 0 ? 1 : 0;
    }
    return status;
}

long PdStore::TxtIsWriteValid(const Pd_ID& id, WORD net, int line, int position, int& bValid)
{
    bValid = 0;
    int index = -1;
    LONG status = TxtGetOperandIdx(id, net, line, position, index);
    if (status < 0 || index < 0)
        return status;
    PdLineElement element;
    const CBaseOperand* pOperand = nullptr;
    status = FetchOperand(id, net, line, index, element, pOperand);
    if (status < 0)
        return status;
    const COperand value = AsAddress(*pOperand);
    if (value.m_nKind == OPERAND_ADDRESS)
        bValid = (static_cast<DWORD>(value.m_Address.m_eArea) & 0xFFF) != 0 ? 1 : 0;
    return status;
}

long PdStore::TxtDebugProperties(int /*kind*/, const Pd_ID& /*id*/, WORD /*net*/, int /*a*/, int /*b*/)
{
    return 0;
}
