// What the LAD and FBD verbs share: an operand typed at a cell, the display texts of a
// cell's operand, and the time base shown in a timer box.
#pragma once

#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <memory>

namespace PdGridVerbs
{
// The operand for a typed text: the parsed operand fitted to what the cell holds (read with
// `current`, which gives the cell's operand and element operand), or, when the text does
// not parse, a symbol named by the text and marked as unparsed. A failing read or fit is
// returned and the operand must not be stored.
template <class ReadCurrent>
LONG OperandFromText(const Pd_ID& pou, const CString& text, ReadCurrent current, COperand& operand);

// Fills the record from what the data manager gave for the cell (step 2 of the display).
void DisplayOperand(const Pd_ID& pou, const COperand& operand, const CBaseOperand* pElementOperand,
                    OPERAND_ELEMENT& record, bool bFbd, LONG literalType);

// The time base text of a timer box ("%d ms", or "??? ms" when unknown) from its operand.
CString TimerText(const Pd_ID& pou, WORD instId, LONG status, const COperand& operand, const OPERAND_FLAGS& flags);

inline bool IsTimerBox(WORD instId)
{
    return (instId >= 500 && instId <= 502) || (instId >= 505 && instId <= 507);
}

// The parsed form of one typed operand; false when the text does not parse. `bNameCut` tells
// whether a symbol name in the text was longer than a name can be.
bool ParseOperand(const CString& text, COperand& operand, std::unique_ptr<CBaseOperand>& pParsed, bool& bNameCut);

// The longest symbol name (and unparsed operand text) a stored cell holds.
inline constexpr int MaxOperandNameLength = 23;

template <class ReadCurrent>
LONG OperandFromText(const Pd_ID& pou, const CString& text, ReadCurrent current, COperand& operand)
{
    operand = COperand();
    VARIABLE_STRUCT typed;
    typed.m_strName = text;
    operand.SetVariable(typed);
    operand.m_dwFlags = DF_ILLEGAL_SYNTAX;
    if (text.IsEmpty())
        return 0;
    COperand parsed;
    std::unique_ptr<CBaseOperand> pParsed;
    bool bNameCut = false;
    const bool bParsed = ParseOperand(text, parsed, pParsed, bNameCut);
    // A stored cell keeps 23 characters of a name: a longer one is refused, since its beginning
    // may name another symbol, and the cell keeps what it holds.
    if (bNameCut || (!bParsed && text.GetLength() > MaxOperandNameLength))
        return SC_SRV_NAME_TOO_LONG;
    if (!bParsed)
        return 0;
    COperand cell;
    LONG status = current(cell);
    if (status < 0)
        return status;
    COperand fitted = parsed;
    status = g_Store.SelectOperand(cell, pParsed.get(), fitted);
    if (status >= 0)
        status = g_Store.ScopeOperand(pou, fitted);
    if (status >= 0)
        status = g_Store.ConvertOperand(pou, fitted, fitted);
    if (status < 0)
        return status;
    operand = fitted;
    return status;
}
} // namespace PdGridVerbs
