// PdWizardStlEmitter: writes the generators' network tables through the wizard manager, and
// the safe formatting of the generated comments.
#include <Datawarden/wizard/PdWizardStlEmitter.h>

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Sysbase/project/PdString.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

[[noreturn]] void ThrowEmitterStatus(LONG status, int line)
{
    ThrowStatusCode(status, line, "wizdatamgr");
}

// A conversion's flags and width, applied to its text.
std::string PadConversion(const std::string& text, const std::string& flags, int width, bool bZeroAllowed)
{
    if (static_cast<int>(text.size()) >= width)
        return text;
    const size_t fill = static_cast<size_t>(width) - text.size();
    if (flags.find('-') != std::string::npos)
        return text + std::string(fill, ' ');
    if (bZeroAllowed && flags.find('0') != std::string::npos)
    {
        const bool bSign = !text.empty() && text[0] == '-';
        std::string padded;
        if (bSign)
            padded.push_back('-');
        padded.append(fill, '0');
        padded.append(text, bSign ? 1 : 0, std::string::npos);
        return padded;
    }
    return std::string(fill, ' ') + text;
}

std::string FormatArgument(const WizArg& arg, char conversion)
{
    if (arg.m_bText)
        return arg.m_strText.Str();
    char buffer[32];
    switch (conversion)
    {
    case 'u':
        std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(static_cast<DWORD>(arg.m_nValue)));
        break;
    case 'x':
        std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(static_cast<DWORD>(arg.m_nValue)));
        break;
    case 'X':
        std::snprintf(buffer, sizeof buffer, "%lX", static_cast<unsigned long>(static_cast<DWORD>(arg.m_nValue)));
        break;
    case 'c':
        return std::string(1, static_cast<char>(arg.m_nValue));
    default:
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(arg.m_nValue));
        break;
    }
    return buffer;
}

} // namespace

CString WizLoadText(int id)
{
    CString text;
    text.LoadString(static_cast<UINT>(id));
    return text;
}

CString WizFormat(const CString& format, std::initializer_list<WizArg> args)
{
    const std::string& in = format.Str();
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != '%')
        {
            out += in[i];
            continue;
        }
        size_t j = i + 1;
        if (j < in.size() && in[j] == '%')
        {
            out += '%';
            i = j;
            continue;
        }
        std::string flags;
        while (j < in.size() && std::strchr("-+ #0", in[j]) != nullptr)
            flags += in[j++];
        int width = 0;
        while (j < in.size() && std::isdigit(static_cast<unsigned char>(in[j])) && width < 1000)
            width = width * 10 + (in[j++] - '0');
        // Length modifiers are of no account: every argument knows its own width.
        while (j < in.size() && std::strchr("hlLqjzt", in[j]) != nullptr)
            ++j;
        if (j >= in.size() || std::strchr("diuxXcs", in[j]) == nullptr)
        {
            // Not a conversion this formatter knows: the text stays as it stands.
            out += in.substr(i, j - i);
            i = j - 1;
            continue;
        }
        const char conversion = in[j];
        if (next != args.end())
        {
            const std::string text =
                conversion == 's' && !next->m_bText ? FormatArgument(*next, 'd') : FormatArgument(*next, conversion);
            out += PadConversion(text, flags, width, conversion != 's' && conversion != 'c');
            ++next;
        }
        i = j;
    }
    return CString(out.c_str());
}

LONG WizParams::GetValue(int param) const
{
    const auto it = m_Values.find(param);
    if (it == m_Values.end())
        ThrowEmitterStatus(SC_WIZ_INTERNAL_TABLE, __LINE__);
    return it->second;
}

const COperand& WizParams::GetOperand(int param) const
{
    const auto it = m_Operands.find(param);
    if (it == m_Operands.end())
        ThrowEmitterStatus(SC_WIZ_INTERNAL_TABLE, __LINE__);
    return it->second;
}

const CString& WizParams::GetText(int param) const
{
    const auto it = m_Texts.find(param);
    if (it == m_Texts.end())
        ThrowEmitterStatus(SC_WIZ_INTERNAL_TABLE, __LINE__);
    return it->second;
}

PdWizardStlEmitter::PdWizardStlEmitter(PdWizardDataMgr& manager, const Pd_ID& pou, const WizParams& params)
    : m_Manager(manager), m_Pou(pou), m_Params(params)
{
}

CString PdWizardStlEmitter::Resolve(const WizText& text) const
{
    switch (text.m_eKind)
    {
    case WizText::Id:
        return WizLoadText(text.m_nId);
    case WizText::Fixed:
        return CString(text.m_pText);
    case WizText::Param:
        return m_Params.GetText(text.m_nId);
    case WizText::None:
        break;
    }
    return CString();
}

COperand PdWizardStlEmitter::Resolve(const WizOp& op) const
{
    if (op.m_eKind == WizOp::Whole)
        return m_Params.GetOperand(op.m_nParam);
    const LONG added = op.m_nParam >= 0 ? m_Params.GetValue(op.m_nParam) : 0;
    COperand operand;
    if (op.m_eKind == WizOp::Literal)
    {
        operand.m_nKind = OPERAND_LITERAL;
        operand.m_Literal.m_eType = op.m_eType;
        operand.m_Literal.m_eSize = op.m_eSize;
        operand.m_Literal.m_Data.m_ulValue = static_cast<DWORD>(op.m_nValue + added);
        operand.m_dwFlags = 0;
        return operand;
    }
    ADDRESS_STRUCT address;
    address.m_eMode = op.m_eMode;
    address.m_eArea = op.m_eArea;
    address.m_eSize = op.m_eSize;
    const LONG offset = op.m_nValue + (op.m_eSize == OPSIZE_BIT ? added * 8 : added);
    address.m_ulOffset = static_cast<DWORD>(offset);
    operand.SetAddress(address);
    return operand;
}

void PdWizardStlEmitter::BeginNetwork(WORD network, const WizText& title)
{
    if (title.IsNone())
        m_Manager.GenerateNetwork(m_Pou, network);
    else
        m_Manager.GenerateNetwork(m_Pou, network, Resolve(title));
    m_nNetwork = network;
    m_nLine = 0;
}

void PdWizardStlEmitter::Line(const WizLine& line)
{
    if (line.m_Operands.size() > PdWizardDataMgr::OperandSlots)
        ThrowEmitterStatus(SC_WIZ_INTERNAL_TABLE, __LINE__);
    const WORD count = static_cast<WORD>(line.m_Operands.size());
    for (WORD i = 0; i < count; ++i)
        m_Manager.SetOperandUnionAt(i, Resolve(line.m_Operands[i]));
    if (line.m_Comment.IsNone())
        m_Manager.GenerateInstruction(m_Pou, m_nLine, m_nNetwork, line.m_nInstruction, m_Manager.GetOperands(), count);
    else
        m_Manager.GenerateInstruction(m_Pou, m_nLine, m_nNetwork, line.m_nInstruction, m_Manager.GetOperands(), count,
                                      Resolve(line.m_Comment));
    ++m_nLine;
}

void PdWizardStlEmitter::Lines(const std::vector<WizLine>& lines)
{
    for (const WizLine& line : lines)
        Line(line);
}

void PdWizardStlEmitter::Network(WORD network, const WizNetwork& table)
{
    BeginNetwork(network, table.m_Title);
    Lines(table.m_Lines);
    if (!table.m_Comment.IsNone())
        NetworkComment(Resolve(table.m_Comment));
}

void PdWizardStlEmitter::NetworkComment(const CString& comment)
{
    m_Manager.SetNetworkComment(m_Pou, m_nNetwork, comment);
}

Pd_ID WizEmitPou(PdWizardDataMgr& manager, const WizPou& pou, const WizParams& params)
{
    Pd_ID id;
    bool bCreated = false;
    manager.FindOrGeneratePOU(pou.m_nType, pou.m_strName.Str().c_str(), id, bCreated);
    if (!bCreated)
    {
        // A regeneration replaces what the wizard wrote before, so nothing is doubled.
        WORD count = 0;
        const LONG status = g_PouDataMgr.GetNetCnt(id, count);
        if (status != 0)
            ThrowEmitterStatus(status, __LINE__);
        if (count != 0)
        {
            const LONG deleted = g_PouDataMgr.Delete(id, 0, count, true);
            if (deleted != 0)
                ThrowEmitterStatus(deleted, __LINE__);
        }
    }
    manager.SetPOUProperties(id, PdString(pou.m_strAuthor), PdString(pou.m_strComment));
    PdWizardStlEmitter emitter(manager, id, params);
    for (const WizParameterRow& row : pou.m_Parameters)
        manager.GeneratePOUParameter(id, row.m_nRow, row.m_nDataType, CString(row.m_pName),
                                     emitter.Resolve(row.m_Comment));
    WORD network = 0;
    for (const WizNetwork& table : pou.m_Networks)
        emitter.Network(network++, table);
    manager.ReverseCompileIfNecessary(id);
    // Protected last: the protection ends the unit's undo history, which holds nothing the
    // wizard needs once the unit is complete.
    if (pou.m_strPassword.GetLength() != 0)
        manager.ProtectPOU(id, pou.m_strPassword);
    return id;
}
