// The operand of a typed text.
#include "VerbOperand.h"

#include <Stashcheck/PdParser.h>

bool VerbParseOperand(const CString& text, COperand& operand)
{
    g_Parser.SetInputText(text.Str());
    if (g_Parser.ParseOperand() != 0)
        return false;
    const StlOperandRecord* pRecord = nullptr;
    if (!g_Parser.GetOperand(pRecord) || pRecord == nullptr)
        return false;
    const StlOperandRecord& record = *pRecord;
    operand = COperand();
    switch (record.kind)
    {
    case StlOperandKind::Address:
    {
        ADDRESS_STRUCT address;
        address.m_eMode = static_cast<ADDRESSING_MODE>(record.addressing);
        address.m_eSize = static_cast<OPERAND_SIZE>(record.size);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(record.area);
        address.m_ulOffset = record.bitAddress ? record.offset * 8 + record.bit : record.offset;
        operand.SetAddress(address);
        return true;
    }
    case StlOperandKind::Literal:
        operand.m_nKind = OPERAND_LITERAL;
        operand.m_Literal.m_eType = static_cast<LITERAL_TYPE>(record.literalType);
        operand.m_Literal.m_eSize = static_cast<OPERAND_SIZE>(record.size);
        operand.m_Literal.m_Data.m_ulValue = record.value;
        operand.m_Literal.m_Data.m_strText = CString(record.text.c_str());
        return true;
    case StlOperandKind::Symbol:
    {
        // Blanks or a comment alone parse as a symbol without a name, and stray characters
        // mark one as illegal: neither names anything.
        if (record.name.empty() || record.illegal)
            return false;
        VARIABLE_STRUCT variable;
        variable.m_eKind = static_cast<ADDRESSING_MODE>(record.addressing);
        variable.m_wFlags = record.scope == 2 ? VARIABLE_STRUCT::FLAG_LOCAL : 0;
        variable.m_strName = CString(record.name.c_str());
        operand.SetVariable(variable);
        return true;
    }
    }
    return false;
}
