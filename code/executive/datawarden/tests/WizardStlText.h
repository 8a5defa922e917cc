// The generated code of a unit as statement-list text, for comparison with checked-in golden
// files: one "NETWORK n" line per network, then one line per instruction with the signature
// server's mnemonic and the operands. Texts (titles, comments) are left out: they come from
// the text files, and tests check their ids.
#pragma once

#include <Ifaceset/codec/CBaseOperand.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineElement.h>
#include <com/Bstr.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace wiztest
{

// Asks the signature server for the name of an instruction id. With no server, a failed call or a
// null name it falls back to "#" and the decimal id, so id 300 gives "#300" and the listing still
// has a line for the instruction.
inline std::string Mnemonic(WORD instruction)
{
    CComBSTR name;
    if (g_pISigServer == nullptr || g_pISigServer->GetSignatureName(instruction, 0, &name) != S_OK ||
        static_cast<BSTR>(name) == nullptr)
        return "#" + std::to_string(instruction);
    std::string text;
    // The name comes as 16-bit characters and is narrowed one by one, which is exact for plain
    // ASCII names.
    for (const char16_t* p = name; *p != 0; ++p)
        text += static_cast<char>(*p);
    return text;
}

inline std::string AreaName(DWORD area)
{
    // Only the low 14 bits choose the name, so flags above them do not change the text. The
    // default case prints the whole unmasked value, which keeps those bits visible.
    switch (area & 0x3FFF)
    {
    case AREA_I:
        return "I";
    case AREA_Q:
        return "Q";
    case AREA_AI:
        return "AI";
    case AREA_AQ:
        return "AQ";
    case AREA_V:
        return "V";
    case AREA_M:
        return "M";
    case AREA_T:
        return "T";
    case AREA_C:
        return "C";
    case AREA_HC:
        return "HC";
    case AREA_SM:
        return "SM";
    case AREA_S:
        return "S";
    case AREA_SD:
        return "SD";
    case AREA_AC:
        return "AC";
    case AREA_L:
        return "L";
    default:
        return "?" + std::to_string(area);
    }
}

inline std::string OperandText(const COperand& operand)
{
    char buffer[64];
    if (operand.m_nKind == OPERAND_VARIABLE)
        return operand.m_Variable.m_strName.Str();
    if (operand.m_nKind == OPERAND_LITERAL)
    {
        const LITERAL_STRUCT& literal = operand.m_Literal;
        DWORD value = literal.m_Data.m_ulValue;
        switch (literal.m_eType)
        {
        case LITERAL_HEX:
            std::snprintf(buffer, sizeof buffer, "16#%lX", static_cast<unsigned long>(value));
            return buffer;
        case LITERAL_SIGNED:
            // A byte or word literal has to be widened with its sign before it is printed: the
            // byte 0xFF is to read -1, not 255.
            if (literal.m_eSize == OPSIZE_BYTE)
                value = ZelSignExtend8(value);
            else if (literal.m_eSize == OPSIZE_WORD)
                value = ZelSignExtend16(value);
            // The step through the 32-bit LONG sets the sign before widening, so 0xFFFFFFFF prints
            // as -1 even where long has 64 bits.
            std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(static_cast<LONG>(value)));
            return buffer;
        case LITERAL_ASCII:
        case LITERAL_STRING:
            return "'" + literal.m_Data.m_strText.Str() + "'";
        default:
            std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(value));
            return buffer;
        }
    }
    if (operand.m_nKind != OPERAND_ADDRESS)
        return "<none>";
    const ADDRESS_STRUCT& address = operand.m_Address;
    // Direct addresses get no prefix; "&" and "*" keep the other two modes apart from them in a
    // comparison.
    std::string text = address.m_eMode == ADDR_ADDRESSOF ? "&" : address.m_eMode == ADDR_INDIRECT ? "*" : "";
    text += AreaName(address.m_eArea);
    const DWORD area = address.m_eArea & 0x3FFF;
    // In these areas the offset is printed as a plain element number without a size letter: a word
    // operand at offset 37 is T37 in the timer area but VW37 in V.
    const bool bNumbered = area == AREA_T || area == AREA_C || area == AREA_HC || area == AREA_AC;
    switch (address.m_eSize)
    {
    case OPSIZE_BIT:
        if (bNumbered)
            return text + std::to_string(address.m_ulOffset);
        // For bit operands the offset counts bits, so 83 in area V becomes V10.3 (83 / 8 = 10,
        // remainder 3). The wider sizes below print the offset undivided.
        return text + std::to_string(address.m_ulOffset / 8) + "." + std::to_string(address.m_ulOffset % 8);
    case OPSIZE_BYTE:
        return text + (bNumbered ? "" : "B") + std::to_string(address.m_ulOffset);
    case OPSIZE_WORD:
        return text + (bNumbered ? "" : "W") + std::to_string(address.m_ulOffset);
    case OPSIZE_DWORD:
        return text + (bNumbered ? "" : "D") + std::to_string(address.m_ulOffset);
    default:
        return text + std::to_string(address.m_ulOffset);
    }
}

// The first operand follows a blank and later ones a comma, as in " VW0, VW2"; without operands
// the mnemonic stands alone.
inline std::string LineText(WORD instruction, const std::vector<COperand>& operands)
{
    std::string text = Mnemonic(instruction);
    for (size_t i = 0; i < operands.size(); ++i)
        text += (i == 0 ? " " : ", ") + OperandText(operands[i]);
    return text + "\n";
}

// The unit's networks as they were written, line by line.
inline std::string WrittenStl(const Pd_ID& unit)
{
    PdPouObjMgr pou(FALSE);
    PdTxtObjMgr txt(FALSE);
    WORD networks = 0;
    // A unit whose network count cannot be had gives this marker, which differs from the empty
    // text of a unit with no networks.
    if (pou.GetNetCnt(unit, networks) != 0)
        return "<no unit>\n";
    std::string text;
    for (WORD n = 0; n < networks; ++n)
    {
        text += "NETWORK " + std::to_string(n) + "\n";
        int lines = 0;
        txt.GetLineCnt(unit, n, lines);
        for (int l = 0; l < lines; ++l)
        {
            const PdLineElement* pElement = nullptr;
            // A line that cannot be fetched is left out of the text, and the listing goes on with
            // the next one.
            if (txt.GetLine(unit, n, static_cast<WORD>(l), pElement) != 0 || pElement == nullptr)
                continue;
            std::vector<COperand> operands;
            for (int i = 0; i < pElement->GetOperandCnt(); ++i)
                operands.push_back(static_cast<COperand>(*pElement->GetOperand(static_cast<WORD>(i))));
            text += LineText(pElement->GetInstId(), operands);
        }
    }
    return text;
}

// The unit's networks as compiled (the form every language shares).
inline std::string CompiledStl(const Pd_ID& unit)
{
    PdPouObjMgr pou(FALSE);
    WORD networks = 0;
    if (pou.GetNetCnt(unit, networks) != 0)
        return "<no unit>\n";
    std::string text;
    for (WORD n = 0; n < networks; ++n)
    {
        text += "NETWORK " + std::to_string(n) + "\n";
        PdInstructionList list(g_pProject);
        // The heading is already written here, so a network without readable instructions still
        // shows up and the numbering stays complete.
        if (pou.GetInstructions(unit, n, list) != 0)
            continue;
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const PdInstruction& instruction = list[i];
            std::vector<COperand> operands;
            for (int k = 0; k < instruction.GetNumOperands(); ++k)
            {
                // Reset for each operand, so that one not delivered is skipped instead of
                // repeating the one before it.
                const CBaseOperand* pOperand = nullptr;
                instruction.GetOperandAt(static_cast<WORD>(k), pOperand);
                if (pOperand != nullptr)
                    operands.push_back(static_cast<COperand>(*pOperand));
            }
            text += LineText(instruction.GetID(), operands);
        }
    }
    return text;
}

// Reads a whole file in text mode, where Windows turns CR LF into the bare "\n" that the listings
// use. A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace wiztest
