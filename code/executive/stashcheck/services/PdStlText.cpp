// The rendering pieces shared by the statement-list and data-block text models, and the
// parser's records turned into model parts.
#include "PdStlText.h"
#include "PdTextOperands.h"

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CLiteralOperand.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclInt.h>
#include <Signserver/SigZelInterfaces.h>
#include <Signserver/SigZelNameKey.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <com/Bstr.h>
#include <win/CodePage.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

// The names of an editor's layout values in its key, with their defaults; no starting
// column for a name of null.
struct LayoutNames
{
    const char* spacing;
    const char* start;
    const char* operand;
    const char* comment;
    const char* format;
};

constexpr LayoutNames kStlNames{"STLMinSpacing", "STLStartingColOffset", "STLOperandColOffset", "STLCommentColOffset",
                                "FormatSTL"};
constexpr LayoutNames kDbNames{"DBMinSpacing", nullptr, "DBOperandColOffset", "DBCommentColOffset", "FormatDB"};

// The values of a layout as the key's children: found by name once, then read from the
// children at every use. The children found stay the key's answers while the registry's
// binding count stays the same; any child made, bound, taken off or destroyed finds them
// again. A name that names a value of another kind reads as 0, as the key reads it.
class LayoutValues
{
public:
    // Out of line, so that a thread's values are found once a read (inline, each member read
    // asked for the thread's storage anew).
    [[gnu::noinline]] PdTextLayout Read(CRegDeclKey& key, const LayoutNames& names)
    {
        if (m_pKey != &key || m_nGeneration != CRegDeclObject::GetBindingGeneration())
            Find(key, names);
        PdTextLayout layout;
        layout.minSpacing = ValueOf(m_pSpacing);
        layout.startCol = names.start != nullptr ? ValueOf(m_pStart) : 0;
        layout.operandCol = ValueOf(m_pOperand);
        layout.commentCol = ValueOf(m_pComment);
        layout.format = ValueOf(m_pFormat);
        return layout;
    }

private:
    void Find(CRegDeclKey& key, const LayoutNames& names)
    {
        m_pSpacing = key.GetChildInt(names.spacing, 1);
        m_pStart = names.start != nullptr ? key.GetChildInt(names.start, 0) : nullptr;
        m_pOperand = key.GetChildInt(names.operand, 7);
        m_pComment = key.GetChildInt(names.comment, 35);
        m_pFormat = key.GetChildInt(names.format, 1);
        // Taken after the look-ups: the children they made count as known.
        m_nGeneration = CRegDeclObject::GetBindingGeneration();
        m_pKey = &key;
    }
    static int ValueOf(const CRegDeclInt* pValue) { return pValue != nullptr ? pValue->GetValue() : 0; }

    const CRegDeclKey* m_pKey = nullptr;
    std::uint64_t m_nGeneration = 0;
    const CRegDeclInt* m_pSpacing = nullptr;
    const CRegDeclInt* m_pStart = nullptr;
    const CRegDeclInt* m_pOperand = nullptr;
    const CRegDeclInt* m_pComment = nullptr;
    const CRegDeclInt* m_pFormat = nullptr;
};

// Each thread finds the children for itself.
thread_local LayoutValues t_stlLayout;
thread_local LayoutValues t_dbLayout;

} // namespace

PdTextLayout PdTextLayout::ReadStl()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    if (pUser == nullptr)
        return PdTextLayout{};
    return t_stlLayout.Read(pUser->m_Product.m_STLEditor, kStlNames);
}

PdTextLayout PdTextLayout::ReadDb()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    if (pUser == nullptr)
        return PdTextLayout{};
    return t_dbLayout.Read(pUser->m_Product.m_DBEditor, kDbNames);
}

namespace PdTextRender
{

template <class Line> void Append(Line& line, const CString& text, LONG color, LONG subCode)
{
    if (text.IsEmpty())
        return;
    line += text;
    line += STR_DELIN{text.GetLength(), color, subCode};
}

template <class Line> void Pad(Line& line, int n)
{
    if (n <= 0)
        return;
    // The text alone needs no string of blanks of its own.
    if constexpr (std::is_same_v<Line, PdPlainLine>)
        line.AddBlanks(n);
    else
        Append(line, CString(' ', n), PD_CLR_PLAIN);
}

template <class Line> void PadTo(Line& line, int column, int b, int format, int minSpacing)
{
    const int a = line.GetLength();
    int c = column;
    if (format == 0 && b >= 0)
        c = b;
    if (a + minSpacing >= c)
        c = a + minSpacing;
    Pad(line, c - a);
}

template <class Line> void SymbolValue(Line& line, const Pd_ID& pou, const COperand& symbol)
{
    COperand copy = symbol;
    COperand mixed;
    BOOL bBuilt = FALSE;
    if (PdTextOperands::BuildMixedOperand(pou, bBuilt, copy, mixed) < 0 || !bBuilt)
        return;
    Append(line, ":", PD_CLR_PLAIN);
    const CBuildOperand build;
    if (mixed.m_nKind == OPERAND_ADDRESS)
        Append(line, build.BuildAddressString(mixed.m_Address), PD_CLR_ADDRESS);
    else
        Append(line, build.BuildLiteralString(mixed.m_Literal), PD_CLR_LITERAL);
}

template <class Line> void InstPadding(Line& line, const PdTextLayout& layout, int b)
{
    if (line.GetLength() == 0)
        return;
    PadTo(line, layout.startCol, b, layout.format, layout.minSpacing);
}

template <class Line> void OpPadding(Line& line, const PdTextLayout& layout, int b)
{
    if (line.GetLength() == 0)
        return;
    PadTo(line, layout.operandCol, b, layout.format, layout.minSpacing);
}

template <class Line> void CmntPadding(Line& line, const PdTextLayout& layout, int b)
{
    PadTo(line, layout.commentCol, b, layout.format, layout.minSpacing);
}

LONG SubCode(const OPERAND_FLAGS& flags)
{
    if ((flags.m_dwFlags & OPF_SYNTAX) != 0)
        return PD_CLR_UNPARSED;
    if ((flags.m_dwFlags & OPF_INVALID) != 0)
        return PD_CLR_INVALID;
    if ((flags.m_dwFlags & OPF_SYMBOL_UNDEFINED) != 0)
        return PD_CLR_UNDEFINED;
    return PD_CLR_OK;
}

template <class Line> void Operand(Line& line, const CBaseOperand& operand, const OPERAND_FLAGS& flags)
{
    // The text alone of an address or a literal: what the steps below append for it, read
    // straight from the operand, an address written straight into the line (the colour,
    // sub-code and valid flag it leaves out are the coloured line's).
    if constexpr (std::is_same_v<Line, PdPlainLine>)
    {
        if (const CAddressOperand* pAddress = CAddressOperand::From(&operand))
        {
            const ADDRESS_STRUCT& address = pAddress->GetAddress();
            if (operand.IsInitial())
                line.text += address.m_eSize == OPSIZE_BIT ? "??.?" : "????";
            else
                CBuildOperand().AppendAddressString(address, line.text);
            return;
        }
        if (const CLiteralOperand* pLiteral = CLiteralOperand::From(&operand))
        {
            if (operand.IsInitial())
                line.text += "????";
            else
                line.text += CBuildOperand().BuildLiteralString(pLiteral->GetLiteral()).Str();
            return;
        }
    }
    const COperand value = static_cast<COperand>(operand);
    const CBuildOperand build;
    if (operand.IsInitial())
    {
        const bool bBit = value.m_nKind == OPERAND_ADDRESS && value.m_Address.m_eSize == OPSIZE_BIT;
        Append(line, bBit ? "??.?" : "????", PD_CLR_ERROR);
        line.SetLineValid(0);
        return;
    }
    LONG color = PD_CLR_LITERAL;
    switch (value.m_nKind)
    {
    case OPERAND_LITERAL:
        break;
    case OPERAND_ADDRESS:
        color = PD_CLR_ADDRESS;
        break;
    case OPERAND_VARIABLE:
        color = PD_CLR_SYMBOL;
        break;
    default:
        return;
    }
    // Made where it is kept, without a move.
    const CString text = value.m_nKind == OPERAND_LITERAL   ? build.BuildLiteralString(value.m_Literal)
                         : value.m_nKind == OPERAND_ADDRESS ? build.BuildAddressString(value.m_Address)
                                                            : build.BuildSymbolString(value.m_Variable);
    if (operand.IsIllegalSyntax())
    {
        if (value.m_nKind == OPERAND_VARIABLE)
        {
            // A name that did not parse is shown as typed; the line stays valid.
            const auto* pVariable = dynamic_cast<const PdVariableOperand*>(&operand);
            Append(line, pVariable != nullptr ? CString(pVariable->GetName().m_Text) : text, PD_CLR_ERROR);
            return;
        }
        if (!text.IsEmpty())
        {
            Append(line, text, PD_CLR_ERROR);
            line.SetLineValid(0);
        }
        return;
    }
    if (text.IsEmpty())
        return;
    const LONG sub = SubCode(flags);
    Append(line, text, color, sub);
    if (sub != PD_CLR_OK)
        line.SetLineValid(0);
}

template <class Line> void Comment(Line& line, const PdComment& comment, const PdTextLayout& layout, bool bTyped)
{
    const LONG kind = comment.GetType();
    if (kind < 1 || kind > 3)
        return;
    if (kind != 1)
    {
        if (bTyped)
            Pad(line, comment.GetLineOffset() - line.GetLength());
        else
            CmntPadding(line, layout, comment.GetLineOffset());
    }
    Append(line, CString("//") + comment.m_Text, PD_CLR_COMMENT);
}

namespace
{

// The mnemonics a server answered, by instruction id, as bytes of the process code page; kept
// while the server, its name stamp and the code page stay the same: any rename, new signatures
// or a switch of the mnemonic set changes the stamp and drops them. A failed answer is not
// kept.
class MnemonicMemo
{
public:
    // Forgets every name unless they were the answers of the server under the key of now.
    void Align(const SigZelNameKey& now)
    {
        if (m_key.Holds(now))
            return;
        m_names.clear();
        m_key = now;
    }
    const std::pair<CString, HRESULT>* Find(int instId) const
    {
        if (instId < 0 || static_cast<std::size_t>(instId) >= m_names.size())
            return nullptr;
        const auto& entry = m_names[static_cast<std::size_t>(instId)];
        return entry.has_value() ? &*entry : nullptr;
    }
    void Keep(int instId, const CString& name, HRESULT hr)
    {
        // Instruction ids are small; any other id is asked for every time.
        if (instId < 0 || instId >= kMaxId)
            return;
        if (static_cast<std::size_t>(instId) >= m_names.size())
            m_names.resize(static_cast<std::size_t>(instId) + 1);
        m_names[static_cast<std::size_t>(instId)].emplace(name, hr);
    }

private:
    static constexpr int kMaxId = 4096;
    SigZelNameKey m_key;
    std::vector<std::optional<std::pair<CString, HRESULT>>> m_names;
};

// Each thread keeps its own, made on the thread's first look-up.
[[gnu::noinline]] MnemonicMemo* MakeThreadMnemonics()
{
    thread_local MnemonicMemo t_memo;
    return &t_memo;
}

// The thread's memo through a plain pointer: a thread_local of a class with a destructor is
// reached through its initialisation check on every use, the pointer directly.
MnemonicMemo& ThreadMnemonics()
{
    thread_local MnemonicMemo* t_pMemo = nullptr;
    if (t_pMemo == nullptr)
        t_pMemo = MakeThreadMnemonics();
    return *t_pMemo;
}

} // namespace

LONG Mnemonic(int instId, CString& name)
{
    const CString* pName = nullptr;
    const LONG status = KeptMnemonic(instId, name, pName);
    if (pName != &name)
        name = *pName;
    return status;
}

LONG KeptMnemonic(int instId, CString& scratch, const CString*& pName)
{
    scratch.Empty();
    pName = &scratch;
    ISigZelServer* pServer = g_pISigServer;
    if (pServer == nullptr)
        return SC_DW_NULL;
    // The key is taken before the name is asked.
    const SigZelNameKey now = SigZelNameKey::Now(pServer, GetACP());
    MnemonicMemo* pMemo = nullptr;
    if (now.stamped)
    {
        pMemo = &ThreadMnemonics();
        pMemo->Align(now);
        if (const auto* pKept = pMemo->Find(instId))
        {
            pName = &pKept->first;
            return pKept->second;
        }
    }
    CComBSTR text;
    const HRESULT hr = pServer->GetSignatureName(instId, -1, &text);
    if (FAILED(hr))
        return hr;
    scratch = ZelBytesFromBstr(text.m_str, CP_ACP);
    if (pMemo != nullptr)
        pMemo->Keep(instId, scratch, hr);
    return hr;
}

// Every piece for both kinds of line.
#define PD_TEXT_RENDER_FOR(Line)                                                                                       \
    template void Append(Line&, const CString&, LONG, LONG);                                                           \
    template void Pad(Line&, int);                                                                                     \
    template void PadTo(Line&, int, int, int, int);                                                                    \
    template void InstPadding(Line&, const PdTextLayout&, int);                                                        \
    template void OpPadding(Line&, const PdTextLayout&, int);                                                          \
    template void CmntPadding(Line&, const PdTextLayout&, int);                                                        \
    template void Operand(Line&, const CBaseOperand&, const OPERAND_FLAGS&);                                           \
    template void SymbolValue(Line&, const Pd_ID&, const COperand&);                                                   \
    template void Comment(Line&, const PdComment&, const PdTextLayout&, bool);
PD_TEXT_RENDER_FOR(PdClrString)
PD_TEXT_RENDER_FOR(PdPlainLine)
#undef PD_TEXT_RENDER_FOR

} // namespace PdTextRender

namespace PdStlRecords
{

namespace
{

// The operand record's value, as the model operand is made of it.
COperand RecordValue(const StlOperandRecord& record)
{
    COperand value;
    switch (record.kind)
    {
    case StlOperandKind::Address:
    {
        ADDRESS_STRUCT address;
        address.m_eMode = static_cast<ADDRESSING_MODE>(record.addressing);
        address.m_eSize = static_cast<OPERAND_SIZE>(record.size);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(record.area);
        address.m_ulOffset = record.bitAddress ? record.offset * 8 + record.bit : record.offset;
        value.SetAddress(address);
        break;
    }
    case StlOperandKind::Literal:
        value.m_nKind = OPERAND_LITERAL;
        value.m_Literal.m_eType = static_cast<LITERAL_TYPE>(record.literalType);
        value.m_Literal.m_eSize = static_cast<OPERAND_SIZE>(record.size);
        value.m_Literal.m_Data.m_ulValue = record.value;
        value.m_Literal.m_Data.m_strText = CString(record.text);
        value.m_dwFlags = 0;
        break;
    case StlOperandKind::Symbol:
    {
        VARIABLE_STRUCT variable;
        variable.m_eKind = static_cast<ADDRESSING_MODE>(record.addressing);
        variable.m_strName = CString(record.name);
        if (record.scope == PD_SCOPE_LOCAL)
            variable.m_wFlags = VARIABLE_STRUCT::FLAG_LOCAL;
        value.SetVariable(variable);
        break;
    }
    }
    if (record.illegal)
        value.m_dwFlags |= DF_ILLEGAL_SYNTAX;
    return value;
}

// What the record adds to the model operand made of its value.
void FinishOperand(CBaseOperand& operand, const StlOperandRecord& record, DWORD flags)
{
    // Only a variable operand reports the variable type (its class is final).
    if (operand.GetOperandType() == OPERAND_VARIABLE)
        static_cast<PdVariableOperand&>(operand).SetScope(record.scope);
    operand.SetFlags(flags);
    if (PdBaseOperand* pModel = PdBaseOperand::FromCore(&operand))
        pModel->SetLineOffset(static_cast<LONG>(record.lineOffset));
}

} // namespace

CBaseOperand* ToOperand(const StlOperandRecord& record)
{
    const COperand value = RecordValue(record);
    CBaseOperand* pOperand = PdBaseOperand::CreateOperand(value);
    if (pOperand == nullptr)
        return nullptr;
    FinishOperand(*pOperand, record, value.m_dwFlags);
    return pOperand;
}

void ToElement(const StlLineElement& record, PdLineElement& element)
{
    element.Empty();
    element.SetInstId(record.instId < 0 ? 0 : static_cast<WORD>(record.instId));
    if (record.instId >= 0)
        element.SetSubId(static_cast<WORD>(record.subId));
    element.SetLineOffset(static_cast<LONG>(record.mnemonicOffset));
    // The stored line keeps whether it parsed and, for the operand faults that have a text of
    // their own, why not (its status has 16 bits).
    element.SetStatus(record.status >= 0                     ? 0
                      : record.status == PD_E_STL_BIT_NUMBER ? PD_LINE_BIT_NUMBER
                                                             : PD_LINE_SYNTAX);
    // Each operand is made in the element's own list, where Add would put its copy.
    PdOperandList& operands = element.GetOperands();
    for (const auto& pRecord : record.operands)
    {
        if (pRecord == nullptr)
            continue;
        const COperand value = RecordValue(*pRecord);
        operands.AddMadeFrom(value, [&](CBaseOperand& operand) { FinishOperand(operand, *pRecord, value.m_dwFlags); });
    }
}

void ToComment(const StlCommentRecord& record, PdComment& comment)
{
    // The text as a text assignment sets it (every kind below is set after it).
    static_cast<CString&>(comment.m_Text) = record.text;
    switch (record.kind)
    {
    case PD_STL_COMMENT_LINE:
        comment.SetType(PD_COMMENT_LINE);
        break;
    case PD_STL_COMMENT_AFTER_NOTHING:
        comment.SetType(PD_COMMENT_INDENTED);
        break;
    case PD_STL_COMMENT_AFTER_INSTRUCTION:
        comment.SetType(PD_COMMENT_CODE);
        break;
    default:
        comment.Empty();
        comment.SetType(PD_COMMENT_NONE);
        break;
    }
    comment.SetLineOffset(static_cast<LONG>(record.column));
}

PdString ToText(const std::string& text)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return PdString(CString(line + "\r\n"));
}

} // namespace PdStlRecords
