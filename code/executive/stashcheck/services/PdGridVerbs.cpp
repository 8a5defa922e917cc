// What the LAD and FBD verbs share.
#include "PdGridVerbs.h"

#include "PdStlText.h"

#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Stashcheck/CommonClipboard.h>
#include <Stashcheck/PdParser.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/code/PdVariableOperand.h>

namespace
{

// The value status attached to an operand: a literal beside it, or, for a symbol shown in
// place of an address, the literal beside that address.
const CBaseOperand* StatusValueOf(const PdBaseOperand& model)
{
    const CBaseOperand* pValue = model.GetOperandPtr(0);
    if (pValue == nullptr)
        return nullptr;
    if (static_cast<COperand>(*pValue).m_nKind == OPERAND_LITERAL)
        return pValue;
    const PdBaseOperand* pAttached = PdBaseOperand::FromCore(pValue);
    const CBaseOperand* pInner = pAttached != nullptr ? pAttached->GetOperandPtr(0) : nullptr;
    return pInner != nullptr && static_cast<COperand>(*pInner).m_nKind == OPERAND_LITERAL ? pInner : nullptr;
}

} // namespace

namespace PdGridVerbs
{

bool ParseOperand(const CString& text, COperand& operand, std::unique_ptr<CBaseOperand>& pParsed, bool& bNameCut)
{
    bNameCut = false;
    g_Parser.SetInputText(text.Str());
    if (g_Parser.ParseOperand() != 0)
        return false;
    const StlOperandRecord* pRecord = nullptr;
    if (!g_Parser.GetOperand(pRecord) || pRecord == nullptr)
        return false;
    bNameCut = pRecord->nameCut || (pRecord->attached && pRecord->attached->nameCut);
    pParsed.reset(PdStlRecords::ToOperand(*pRecord));
    if (pParsed == nullptr)
        return false;
    operand = static_cast<COperand>(*pParsed);
    return true;
}

void DisplayOperand(const Pd_ID& pou, const COperand& operand, const CBaseOperand* pElementOperand,
                    OPERAND_ELEMENT& record, bool bFbd, LONG literalType)
{
    DWORD& flags = record.flags.m_dwFlags;
    const bool bPlaceholder = (operand.m_dwFlags & DF_INITIAL) != 0;
    const bool bUnparsed = (operand.m_dwFlags & DF_ILLEGAL_SYNTAX) != 0;
    if (bPlaceholder)
        flags |= OPF_PLACEHOLDER;
    if (bUnparsed)
        flags |= OPF_SYNTAX;
    if (bFbd && (bPlaceholder || bUnparsed))
        flags |= OPF_SYMBOL;
    const CBuildOperand build;
    // A symbol of a constant shows the constant as its value (the element's own operand
    // would only repeat the name).
    bool bSymbolConstant = false;
    if (bPlaceholder)
    {
        const ADDRESS_STRUCT& address = operand.m_Address;
        if (!bFbd)
            record.symbol = operand.m_nKind == OPERAND_ADDRESS && address.m_eSize == OPSIZE_BIT ? "??.?" : "????";
        else if (operand.m_nKind != OPERAND_ADDRESS)
            record.symbol = "????";
        else if (address.m_eSize == OPSIZE_BIT || literalType == 4 || literalType == 3)
            record.symbol = "??.?";
        else if (address.m_eSize != OPSIZE_RESERVED)
            record.symbol = "????";
        else if ((flags & 0x3000) == 0x2000)
            record.symbol = "<<";
        else if ((flags & 0x4000) != 0)
        {
            record.symbol = ">|";
            flags &= ~static_cast<DWORD>(OPF_PLACEHOLDER);
        }
        else
            record.symbol = ">>";
        if (bFbd)
            flags |= OPF_SYMBOL;
    }
    else
    {
        switch (operand.m_nKind)
        {
        case OPERAND_LITERAL:
            record.value = build.GetOperand(pou, operand);
            break;
        case OPERAND_ADDRESS:
            record.address = build.GetOperand(pou, operand);
            break;
        case OPERAND_VARIABLE:
        {
            flags = (flags & ~0x6u) | ((static_cast<DWORD>(operand.m_Variable.m_wFlags) & 0x3) << 1);
            if ((flags & OPF_SYNTAX) != 0)
            {
                record.symbol = operand.m_Variable.m_strName;
                break;
            }
            COperand symbol = operand;
            if (!g_Retrieve.SRV_IsValidSymbol(pou, symbol))
                flags |= OPF_SYMBOL_UNDEFINED;
            record.symbol = build.GetOperand(pou, operand);
            BOOL bBuilt = FALSE;
            COperand mixed;
            if (g_Retrieve.SRV_BuildMixedOperand(pou, bBuilt, symbol, mixed) >= 0 && bBuilt)
            {
                // What the symbol stands for is shown beside it: its address, or its
                // constant as the value; the kind bit tells the display which of the two.
                if (mixed.m_nKind == OPERAND_ADDRESS)
                {
                    record.address = build.GetOperandString(mixed);
                    flags |= OPF_ADDRESS;
                }
                else if (mixed.m_nKind == OPERAND_LITERAL)
                {
                    record.value = build.GetOperandString(mixed);
                    flags |= OPF_LITERAL;
                    bSymbolConstant = true;
                }
            }
            break;
        }
        default:
            break;
        }
        if (pElementOperand != nullptr && !pElementOperand->IsInitial())
        {
            // A pointer operand shows the value read through it.
            const PdBaseOperand* pModel = PdBaseOperand::FromCore(pElementOperand);
            if (pModel != nullptr && pModel->GetIndirect())
                record.value = BuildOperandStatusText(pElementOperand);
            else if (pModel != nullptr && pModel->GetAddressOf())
                record.value = BuildAddressOfStatusText(pElementOperand);
            else if (!bSymbolConstant)
            {
                // While status runs the element operand carries the value read for it (a
                // timer's or counter's current value, a word's contents); without one the
                // element operand itself is the value.
                const CBaseOperand* pValue = pModel != nullptr ? pModel->GetOperandPtr(0) : nullptr;
                if (const CBaseOperand* pStatus = pModel != nullptr ? StatusValueOf(*pModel) : nullptr)
                    pValue = pStatus;
                record.value =
                    build.GetOperand(pou, static_cast<COperand>(pValue != nullptr ? *pValue : *pElementOperand));
            }
        }
    }
    switch (operand.m_nKind)
    {
    case OPERAND_LITERAL:
        flags |= OPF_LITERAL;
        break;
    case OPERAND_ADDRESS:
        flags |= OPF_ADDRESS;
        if (operand.m_dwWordA != 0)
            record.value.Empty();
        break;
    case OPERAND_VARIABLE:
        flags |= OPF_SYMBOL;
        if ((flags & OPF_ADDRESS) != 0 && operand.m_dwWordA != 0)
            record.value.Empty();
        break;
    default:
        break;
    }
}

CString TimerText(const Pd_ID& pou, WORD instId, LONG status, const COperand& operand, const OPERAND_FLAGS& flags)
{
    ADDRESS_STRUCT address;
    if (status >= 0 && (operand.m_dwFlags & DF_INITIAL) == 0)
    {
        if (operand.m_nKind == OPERAND_ADDRESS)
            address = operand.m_Address;
        else if (operand.m_nKind == OPERAND_VARIABLE && (flags.m_dwFlags & OPF_SYNTAX) == 0)
            DM_GLOBAL_GetAddrStructFromOperand(operand, pou, address);
    }
    LONG resolution = 0;
    if ((address.m_eArea & AREA_T) != 0)
    {
        const LONG found = SrvFeature(
            [&](IDeviceZelFeatures2& features)
            { return features.GetTimerResolution(static_cast<LONG>(address.m_ulOffset), instId, &resolution); });
        if (found < 0)
            resolution = 0;
    }
    CString text;
    if (resolution >= 1)
        text.Format("%d ms", static_cast<int>(resolution));
    else
        text = "??? ms";
    return text;
}

} // namespace PdGridVerbs
