// PdZelCompileUtils: error classes, overloaded instruction types, reserved local bits and
// the call-box check shared by the compilers.
#include "Netcompile/PdZelCompileUtils.h"

#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdSymbol.h>
#include <win/CodePage.h>

#include <algorithm>
#include <typeinfo>

PdPassNameKey PdPassNameKey::Now(ISigZelServer* pServer)
{
    PdPassNameKey key;
    key.m_nPass = PdInstructionList::PassMemoGeneration();
    key.m_Names = SigZelNameKey::Now(pServer, GetACP());
    return key;
}

namespace
{

inline bool InRange(DWORD code, DWORD first, DWORD last)
{
    return code >= first && code <= last;
}

const CAddressOperand* DirectLocal(const CBaseOperand* pOperand)
{
    const CAddressOperand* pAddress = CAddressOperand::From(pOperand);
    if (pAddress == nullptr || (pAddress->GetMemoryArea() & AREA_L) == 0)
        return nullptr;
    return pAddress;
}

// The size in bytes of a literal's value at its smallest signed or unsigned width.
OPERAND_SIZE LiteralSize(const LITERAL_STRUCT& literal)
{
    if (literal.m_eType == LITERAL_REAL)
        return OPSIZE_DWORD;
    if (literal.m_eSize == OPSIZE_BYTE || literal.m_eSize == OPSIZE_WORD || literal.m_eSize == OPSIZE_DWORD)
        return literal.m_eSize;
    return OPSIZE_WORD;
}

LONG SignedValue(const LITERAL_STRUCT& literal)
{
    const DWORD v = literal.m_Data.m_ulValue;
    switch (literal.m_eSize)
    {
    case OPSIZE_BYTE:
        return static_cast<signed char>(v & 0xFF);
    case OPSIZE_WORD:
        return static_cast<SHORT>(v & 0xFFFF);
    default:
        return static_cast<LONG>(v);
    }
}

int SizeRank(OPERAND_SIZE size)
{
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

} // namespace

PdZelCompileUtils::PdZelCompileUtils() : m_SymMgr(TRUE), m_VarMgr(TRUE), m_PouMgr(TRUE) {}

WORD PdZelCompileUtils::GetErrorClass(LONG code)
{
    if (code == 0)
        return 0;
    const DWORD c = static_cast<DWORD>(code);
    if (InRange(c, 0xA0000001, 0xA0000010))
        return 8;
    if (InRange(c, 0xA0000020, 0xA0000027) || InRange(c, 0xA000002A, 0xA000003D) || c == 0xA0000044 ||
        c == 0xA0000045 || c == 0xA0000274 || c == 0xA00007D7 || c == 0xA00007D8)
        return 4;
    if (c == static_cast<DWORD>(SC_NC_ADDRESS_RANGE) || c == static_cast<DWORD>(SC_NC_TIMER_KIND) ||
        c == static_cast<DWORD>(SC_NC_HSC_RANGE))
        return 4;
    if (InRange(c, 0xA0000040, 0xA0000043) || c == 0xA0000046)
        return 2;
    return 1;
}

LONG PdZelCompileUtils::ChangeOverloadedInstID(PdInstruction& instruction, OVERLOADED_INST_TYPE type)
{
    const WORD id = instruction.GetID();
    const int t = static_cast<int>(type);
    if (t < 0 || t > 3)
        return SC_NC_INTERNAL;
    auto set = [&](int typed) -> LONG
    {
        if (typed == 0)
            return SC_NC_INTERNAL;
        instruction.SetID(static_cast<WORD>(typed));
        return 0;
    };
    if (id >= 200 && id <= 205)
        return set(170 + 6 * t + (id - 200));
    if (id >= 240 && id <= 245)
        return set(210 + 6 * t + (id - 240));
    struct Row
    {
        WORD generic;
        int typed[4];
    };
    static constexpr Row rows[] = {
        {320, {0, 345, 346, 330}}, {321, {0, 347, 348, 331}}, {322, {0, 350, 351, 332}},   {323, {0, 353, 354, 333}},
        {324, {355, 356, 357, 0}}, {325, {358, 359, 360, 0}}, {400, {380, 381, 382, 0}},   {401, {383, 384, 385, 0}},
        {402, {386, 387, 388, 0}}, {403, {389, 390, 391, 0}}, {410, {415, 416, 417, 418}}, {411, {419, 420, 421, 0}},
        {460, {470, 471, 472, 0}}, {461, {473, 474, 475, 0}}, {462, {476, 477, 478, 0}},   {463, {479, 480, 481, 0}},
    };
    for (const Row& row : rows)
    {
        if (row.generic == id)
            return set(row.typed[t]);
    }
    return 0;
}

LONG PdZelCompileUtils::DetermineOverloadedOperands(WORD id, const PdOperandList& operands,
                                                    std::vector<const CBaseOperand*>& deciding,
                                                    LITERAL_TYPE& literalType, int& isSigned) const
{
    std::vector<int> indexes;
    if (id >= 200 && id <= 205)
        indexes = {1, 2}, literalType = LITERAL_SIGNED, isSigned = 1;
    else if (id >= 240 && id <= 245)
        indexes = {0, 1}, literalType = LITERAL_SIGNED, isSigned = 1;
    else if (id >= 320 && id <= 323)
        indexes = {1, 2, 4}, literalType = LITERAL_SIGNED, isSigned = 1;
    else if (id == 324 || id == 325 || id == 410)
        indexes = {1, 3}, literalType = LITERAL_SIGNED, isSigned = 0;
    else if (id == 400)
        indexes = {1, 3}, literalType = LITERAL_HEX, isSigned = 0;
    else if (id >= 401 && id <= 403)
        indexes = {1, 2, 4}, literalType = LITERAL_HEX, isSigned = 0;
    else if (id == 411)
        indexes = {1, 4}, literalType = LITERAL_UNSIGNED, isSigned = 0;
    else if (id >= 460 && id <= 463)
        indexes = {1, 4}, literalType = LITERAL_HEX, isSigned = 0;
    else
        return SC_NC_INTERNAL;
    deciding.clear();
    for (int index : indexes)
        deciding.push_back(index < operands.GetSize() ? operands.GetAt(static_cast<WORD>(index)) : nullptr);
    return 0;
}

LONG PdZelCompileUtils::CheckLiteralOperand(const CBaseOperand* pOperand, OPERAND_SIZE size, LITERAL_TYPE literalType,
                                            int move)
{
    const CLiteralOperand* pLiteral = CLiteralOperand::From(pOperand);
    if (pLiteral == nullptr)
        return 0;
    const LITERAL_STRUCT& literal = pLiteral->GetLiteral();
    if (SizeRank(LiteralSize(literal)) > SizeRank(size))
        return SC_NC_OVERLOAD_TYPE;
    if (literalType == LITERAL_REAL && literal.m_eType != LITERAL_REAL)
        return SC_NC_OVERLOAD_TYPE;
    if (move)
        return 0;
    const bool isSignedLiteral = literal.m_eType == LITERAL_SIGNED;
    const LONG value = SignedValue(literal);
    if (size == OPSIZE_BYTE && isSignedLiteral && value < 0)
        return SC_NC_OVERLOAD_TYPE;
    if (size == OPSIZE_WORD && literalType == LITERAL_UNSIGNED && isSignedLiteral && value < 0)
        return SC_NC_OVERLOAD_TYPE;
    if (size == OPSIZE_WORD && literalType == LITERAL_SIGNED)
    {
        const long long v = isSignedLiteral ? value : static_cast<long long>(literal.m_Data.m_ulValue);
        if (v < -32768 || v > 32767)
            return SC_NC_OVERLOAD_TYPE;
    }
    if (size == OPSIZE_DWORD && literalType == LITERAL_UNSIGNED && isSignedLiteral && value < 0)
        return SC_NC_OVERLOAD_TYPE;
    // A signed double word refuses unsigned literals beyond its range, as the word does.
    if (size == OPSIZE_DWORD && literalType == LITERAL_SIGNED && !isSignedLiteral && literal.m_eType != LITERAL_REAL &&
        literal.m_Data.m_ulValue > 2147483647UL)
        return SC_NC_OVERLOAD_TYPE;
    return 0;
}

LONG PdZelCompileUtils::CheckInstTypeAgainstInst(WORD id, OVERLOADED_INST_TYPE type)
{
    int first = 1;
    int last = 0;
    if ((id >= 200 && id <= 205) || (id >= 240 && id <= 245) || id == 410)
        first = 0, last = 3;
    else if (id >= 320 && id <= 323)
        first = 1, last = 3;
    else if (id == 324 || id == 325 || (id >= 400 && id <= 403) || id == 411 || (id >= 460 && id <= 463))
        first = 0, last = 2;
    return type >= first && type <= last ? 0 : SC_NC_OVERLOAD_TYPE;
}

LONG PdZelCompileUtils::DetermineOverloadedInstType(Pd_ID pou, WORD id, PdOperandList& operands,
                                                    OVERLOADED_INST_TYPE& type, eSIGZel_LITERAL_TYPE& sigLiteralType)
{
    LITERAL_TYPE literalType = LITERAL_NOFORMAT;
    struct Out
    {
        eSIGZel_LITERAL_TYPE& target;
        LITERAL_TYPE& source;
        ~Out() { target = static_cast<eSIGZel_LITERAL_TYPE>(source); }
    } out{sigLiteralType, literalType};
    PdPou* pPou = nullptr;
    LONG status = m_PouMgr.GetPou(pou, pPou);
    if (status != 0 || pPou == nullptr)
        return status != 0 ? status : SC_NC_INTERNAL;
    // The deciding operands are judged by their values: symbols become the addresses or
    // constants they stand for in this unit.
    PdOperandList working(pPou);
    working = operands;
    working.StopUseReports();
    working.SwitchToValue(PdSymbolContext::For(pPou), 0);
    std::vector<const CBaseOperand*> deciding;
    int isSigned = 0;
    status = DetermineOverloadedOperands(id, working, deciding, literalType, isSigned);
    if (status != 0)
        return status;

    type = OVERLOADED_WORD;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    bool real = false;
    auto fix = [&](OPERAND_SIZE s) -> bool
    {
        if (size != OPSIZE_UNDEFINED && size != s)
            return false;
        size = s;
        return true;
    };
    for (const CBaseOperand* pOperand : deciding)
    {
        if (pOperand == nullptr)
            return SC_NC_INTERNAL;
        if (const CLiteralOperand* pLiteral = CLiteralOperand::From(pOperand))
        {
            if (pLiteral->GetType() == LITERAL_REAL)
            {
                if (!fix(OPSIZE_DWORD))
                    return SC_NC_OVERLOAD_TYPE;
                real = true;
            }
            continue;
        }
        const CAddressOperand* pAddress = CAddressOperand::From(pOperand);
        if (pAddress == nullptr)
            return SC_NC_OVERLOAD_TYPE; // a symbol that names nothing
        const ADDRESSING_MODE mode = pAddress->GetAddressingMode();
        if (mode == ADDR_ADDRESSOF)
        {
            if (!fix(OPSIZE_DWORD))
                return SC_NC_OVERLOAD_TYPE;
            continue;
        }
        if (mode == ADDR_INDIRECT || (pAddress->GetMemoryArea() & AREA_AC) != 0)
            continue;
        const bool timerOrCounter = (pAddress->GetMemoryArea() & 0xFF) > 63;
        if (!fix(timerOrCounter ? OPSIZE_WORD : pAddress->GetSize()))
            return SC_NC_OVERLOAD_TYPE;
    }

    if (size == OPSIZE_UNDEFINED)
    {
        if (!((id >= 200 && id <= 205) || (id >= 240 && id <= 245)))
            return SC_NC_OVERLOAD_TYPE;
        int rank = 0;
        bool anySigned = false;
        for (const CBaseOperand* pOperand : deciding)
        {
            const CLiteralOperand* pLiteral = CLiteralOperand::From(pOperand);
            if (pLiteral == nullptr)
                return SC_NC_OVERLOAD_TYPE;
            rank = std::max(rank, SizeRank(LiteralSize(pLiteral->GetLiteral())));
            anySigned = anySigned || pLiteral->GetType() == LITERAL_SIGNED;
        }
        if (anySigned)
            rank = std::max(rank, 2);
        if (rank <= 1)
            type = OVERLOADED_BYTE;
        else if (rank == 2)
            type = OVERLOADED_WORD;
        else if (isSigned)
            return SC_NC_OVERLOAD_TYPE;
        else
            type = OVERLOADED_DWORD;
        return CheckInstTypeAgainstInst(id, type);
    }

    if (real)
    {
        literalType = LITERAL_REAL;
        type = OVERLOADED_REAL;
    }
    else if (size == OPSIZE_BYTE)
    {
        type = OVERLOADED_BYTE;
        if (literalType != LITERAL_HEX)
            literalType = LITERAL_UNSIGNED;
    }
    else if (size == OPSIZE_DWORD)
        type = OVERLOADED_DWORD;
    else
        type = OVERLOADED_WORD;
    for (const CBaseOperand* pOperand : deciding)
    {
        status = CheckLiteralOperand(pOperand, size, literalType, id == 410);
        if (status != 0)
            return status;
    }
    return CheckInstTypeAgainstInst(id, type);
}

LONG PdZelCompileUtils::ConvertOperand(int toSymbol, const CBaseOperand* pOperand, COperand& out, Pd_ID pou)
{
    if (pOperand == nullptr)
        return SC_NC_INTERNAL;
    out = static_cast<COperand>(*pOperand);
    constexpr WORD GLOBAL_SCOPE = 1;
    constexpr WORD LOCAL_SCOPE = 2;
    auto named = [&](const CString& name, WORD scope, ADDRESSING_MODE mode)
    {
        VARIABLE_STRUCT variable;
        variable.m_eKind = mode;
        variable.m_wFlags = scope;
        variable.m_strName = name;
        out.SetVariable(variable);
    };
    if (const CAddressOperand* pAddress = CAddressOperand::From(pOperand); pAddress != nullptr && toSymbol)
    {
        PdLocal local;
        if (m_VarMgr.GetLocal(pou, pAddress->GetAddress(), local) == 0 && (local.GetFlags() & 1) != 0 &&
            local.IsValidParm())
        {
            named(local.GetName().m_Text, LOCAL_SCOPE, pAddress->GetAddressingMode());
            return 0;
        }
        PdGlobal symbol;
        if (m_SymMgr.GetSymbol(pAddress->GetAddress(), symbol) == 0 && (symbol.GetFlags() & 0x7E) == 0)
            named(symbol.GetName().m_Text, GLOBAL_SCOPE, pAddress->GetAddressingMode());
        return 0;
    }
    if (pOperand->IsVariable() && !toSymbol)
    {
        const COperand symbolic = static_cast<COperand>(*pOperand);
        const VARIABLE_STRUCT& variable = symbolic.m_Variable;
        ADDRESS_STRUCT address;
        if (variable.m_wFlags == GLOBAL_SCOPE)
        {
            PdGlobal symbol;
            const LONG status = m_SymMgr.GetSymbol(variable.m_strName, symbol);
            if (status != 0)
                return status;
            if ((symbol.GetFlags() & 0x7E) != 0)
                return SC_NC_SYMBOL_NOT_ADDRESS;
            address = symbol.GetAddress();
        }
        else if (variable.m_wFlags == LOCAL_SCOPE)
        {
            PdLocal local;
            const LONG status = m_VarMgr.GetLocal(pou, variable.m_strName, local);
            if (status != 0)
                return status;
            if ((local.GetFlags() & 1) == 0 || !local.IsValidParm())
                return SC_NC_LOCAL_NOT_ADDRESS;
            address = local.GetAddress();
        }
        else
            return SC_NC_INTERNAL;
        address.m_eMode = variable.m_eKind;
        out.SetAddress(address);
    }
    return 0;
}

int PdZelCompileUtils::IsReservedLocalMemoryBit(const CBaseOperand* pOperand)
{
    const CAddressOperand* pAddress = DirectLocal(pOperand);
    return pAddress != nullptr && pAddress->GetAddressingMode() == ADDR_DIRECT && pAddress->GetSize() == OPSIZE_BIT &&
                   pAddress->GetByteOffset() >= 60
               ? 1
               : 0;
}

int PdZelCompileUtils::IsSpecialReservedLocalMemoryBit(const CBaseOperand* pOperand)
{
    const CAddressOperand* pAddress = DirectLocal(pOperand);
    return pAddress != nullptr && pAddress->GetAddressingMode() == ADDR_DIRECT && pAddress->GetSize() == OPSIZE_BIT &&
                   pAddress->GetByteOffset() == 60 && pAddress->GetBitOffset() == 0
               ? 1
               : 0;
}

int PdZelCompileUtils::HasReservedLocalMemory(const PdOperandList* pOperands)
{
    if (pOperands == nullptr)
        return 0;
    for (int i = 0; i < pOperands->GetSize(); ++i)
    {
        const CAddressOperand* pAddress = DirectLocal(pOperands->GetAt(static_cast<WORD>(i)));
        if (pAddress == nullptr)
            continue;
        const DWORD byte = pAddress->GetByteOffset();
        switch (pAddress->GetSize())
        {
        case OPSIZE_BIT:
        case OPSIZE_BYTE:
            if (byte >= 60)
                return 1;
            break;
        case OPSIZE_WORD:
            if (byte >= 59)
                return 1;
            break;
        case OPSIZE_DWORD:
            if (byte >= 57)
                return 1;
            break;
        default:
            break;
        }
    }
    return 0;
}

int PdZelCompileUtils::IsMultiPowerBox(const PdInstruction& instruction)
{
    CComPtr<ISigZelServer>& server = instruction.GetSigServer();
    if (!server)
        return 0;
    int top = 0, power = 0, input = 0, eno = 0, output = 0, powerCount = 0, inputs = 0, outputs = 0;
    const HRESULT hr =
        server->GetParamProfileInfo(instruction.GetID(), instruction.GetSubID(), &top, &power, &input, &eno, &output,
                                    &powerCount, &inputs, &outputs, instruction.GetID() == NC_ID_CALL ? 1 : 0);
    return SUCCEEDED(hr) && powerCount > 1 ? 1 : 0;
}

bool PdZelCompileUtils::NamesTheCalledUnit(WORD id, WORD index, const CBaseOperand* pOperand)
{
    if (id != NC_ID_CALL || index != 0 || pOperand == nullptr || !pOperand->IsValid())
        return false;
    if (pOperand->IsVariable())
        return true;
    const auto* pAddress = dynamic_cast<const PdAddressOperand*>(pOperand);
    return pAddress != nullptr && PdUnitIdFromAddress(pAddress->GetAddress()).type == PD_IDTYPE_SBR;
}

LONG PdZelCompileUtils::ValidatePOUCall(Pd_ID pou, WORD network, BYTE row, BYTE column, int checkSymbol)
{
    PdNetwork* pNetwork = nullptr;
    LONG status = m_PouMgr.GetNetwork(pou, network, pNetwork);
    if (status != 0)
        return status;
    LANGUAGE language = PD_LANG_NONE;
    status = m_PouMgr.GetLanguage(pou, network, language);
    if (status != 0)
        return status;
    PdCellElementMap* pCells = nullptr;
    if (language == PD_LANG_FBD)
        status = PdFbdObjMgr(TRUE).GetNetwork(pou, network, pCells);
    else if (language == PD_LANG_LAD)
        status = PdLadObjMgr(TRUE).GetNetwork(pou, network, pCells);
    if (status != 0)
        return status;
    if (pCells == nullptr)
        return SC_NC_INTERNAL;
    PdCellElement* pCell = pCells->GetAt(row, column);
    if (pCell == nullptr || pCell->GetInstId() != NC_ID_CALL)
        return 0;
    // Up the column to the box's first row.
    int top = row;
    while (top > 0 && pCell != nullptr && pCell->GetBoxTop() == 0)
        pCell = pCells->GetAt(static_cast<WORD>(--top), column);
    if (pCell == nullptr)
        return SC_NC_INTERNAL;
    PdString mnemonic;
    pCell->GetBoxMnemonic(mnemonic);
    if (mnemonic.m_Text.IsEmpty())
        return SC_NC_INTERNAL;
    PdGlobal symbol;
    if (m_SymMgr.GetSymbol(mnemonic.m_Text, symbol) != 0)
        return SC_NC_NO_POU_SYMBOL;
    if (!symbol.IsPouSymbol() || (checkSymbol && (symbol.GetFlags() & 0x7E) != 0))
        return SC_NC_CALL_MISMATCH;
    int number = 0xFFFF;
    const ADDRESS_STRUCT address = symbol.GetAddress();
    if (symbol.IsAddress() && address.m_eMode == ADDR_DIRECT &&
        ((address.m_eArea == AREA_SBR && address.m_eSize == OPSIZE_WORD) ||
         (address.m_eArea == AREA_INT && address.m_eSize == OPSIZE_BYTE) ||
         (address.m_eArea == AREA_OB && address.m_eSize == OPSIZE_DWORD)))
        number = static_cast<int>(address.m_ulOffset);
    CComPtr<ISigZelServer>& server = PdSigServerOf(pNetwork);
    if (!server)
        return SC_NC_INTERNAL;
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = server->GetSignature(NC_ID_CALL, number, &signature);
    if (FAILED(hr))
        return hr;
    if (!signature)
        return SC_NC_INTERNAL;
    int topIndex = 0, power = 0, input = 0, eno = 0, output = 0, powers = 0, inputs = 0, outputs = 0;
    hr = server->GetParamProfileInfo(NC_ID_CALL, number, &topIndex, &power, &input, &eno, &output, &powers, &inputs,
                                     &outputs, 1);
    if (FAILED(hr))
        return hr;
    for (int r = top; r < 32; ++r)
    {
        PdCellElement* pBoxCell = pCells->GetAt(static_cast<WORD>(r), column);
        if (pBoxCell == nullptr)
            break;
        if (pBoxCell->GetGraphicType() == BOX_POWER)
            --powers;
        else if (pBoxCell->GetGraphicType() == BOX_NO_POWER)
        {
            for (int region = 0; region < pBoxCell->GetSize(); ++region)
            {
                // Every pin of the row counts: a right pin is an output; a left pin is an
                // input, except in a ladder box, whose left text takes an output (right
                // aligned) when the row has no input there.
                const GRID_REGION& pins = pBoxCell->GetRegion(region);
                if (pins.tick1 != 0)
                {
                    if (language == PD_LANG_LAD && pins.align1 == 2)
                        --outputs;
                    else
                        --inputs;
                }
                if (pins.tick2 != 0)
                    --outputs;
            }
        }
        if (pBoxCell->GetBoxBottom() != 0)
            break;
    }
    return powers != 0 || inputs != 0 || outputs != 0 ? SC_NC_CALL_MISMATCH : 0;
}

namespace
{

// The memory type of the device features that bounds an area, or -1 for an area the device
// check leaves alone (system data, program units, constants).
LONG MemoryTypeOf(DWORD area)
{
    switch (area)
    {
    case AREA_I:
        return 0;
    case AREA_Q:
        return 1;
    case AREA_M:
        return 2;
    case AREA_SM:
        return 3;
    case AREA_S:
        return 4;
    case AREA_V:
        return 5;
    case AREA_T:
        return 7;
    case AREA_C:
        return 8;
    case AREA_AI:
        return 9;
    case AREA_AQ:
        return 10;
    case AREA_L:
        return 11;
    default:
        return -1;
    }
}

// The last byte an address reaches (for timers and counters: its number).
unsigned long long LastUnit(const ADDRESS_STRUCT& address, DWORD area)
{
    const unsigned long long offset = address.m_ulOffset;
    if (area == AREA_T || area == AREA_C)
        return offset;
    switch (address.m_eSize)
    {
    case OPSIZE_BIT:
        return offset >> 3;
    case OPSIZE_WORD:
        return offset + 1;
    case OPSIZE_DWORD:
        return offset + 3;
    default:
        return offset;
    }
}

constexpr LONG kAccumulators = 4;

bool IsTimerInstruction(WORD id)
{
    return (id >= 500 && id <= 502) || (id >= 505 && id <= 507) || (id >= 855 && id <= 857);
}

// Where the counter number and the mode stand among the operands of the high-speed counter
// instructions (the boxes start with their EN pin); -1 when the id is none of them.
void HscOperands(WORD id, int& counter, int& mode)
{
    counter = -1;
    mode = -1;
    switch (id)
    {
    case 703: // HDEF
        counter = 0;
        mode = 1;
        break;
    case 313:
        counter = 1;
        mode = 2;
        break;
    case 704: // HSC
        counter = 0;
        break;
    case 314:
        counter = 1;
        break;
    default:
        break;
    }
}

bool LiteralValue(const CBaseOperand* pOperand, LONG& value)
{
    const CLiteralOperand* pLiteral = CLiteralOperand::From(pOperand);
    if (pLiteral == nullptr)
        return false;
    value = static_cast<LONG>(pLiteral->GetLiteral().m_Data.m_ulValue);
    return true;
}

} // namespace

LONG PdZelCompileUtils::CheckOperandForDevice(const PdOperandList& operands, WORD id, WORD index)
{
    IDeviceZelFeatures2* pFeatures = g_pProject != nullptr ? g_pProject->GetProjectProfile() : nullptr;
    const CBaseOperand* pOperand = operands.GetAt(index);
    if (pFeatures == nullptr || pOperand == nullptr || pOperand->IsIllegalSyntax() || pOperand->IsInitial())
        return 0;

    int counterAt = -1;
    int modeAt = -1;
    HscOperands(id, counterAt, modeAt);
    if (counterAt == index || modeAt == index)
    {
        LONG counter = 0;
        LONG mode = 0;
        if (!LiteralValue(operands.GetAt(static_cast<WORD>(counterAt)), counter))
            return 0;
        // Only a definite "no" of the device refuses: a feature server that cannot answer
        // leaves the operand to the block builder.
        BOOL supported = TRUE;
        if (counterAt == index)
            return SUCCEEDED(pFeatures->IsHSCSupported(counter, &supported)) && !supported ? SC_NC_HSC_RANGE : 0;
        if (!LiteralValue(pOperand, mode))
            return 0;
        return SUCCEEDED(pFeatures->IsHSCModeSupported(counter, mode, &supported)) && !supported ? SC_NC_HSC_RANGE : 0;
    }

    const auto checkAddress = [&](const ADDRESS_STRUCT& address) -> LONG
    {
        const DWORD area = static_cast<DWORD>(address.m_eArea);
        if (area == AREA_HC)
        {
            BOOL supported = TRUE;
            return SUCCEEDED(pFeatures->IsHSCSupported(static_cast<LONG>(address.m_ulOffset), &supported)) && !supported
                       ? SC_NC_HSC_RANGE
                       : 0;
        }
        if (area == AREA_AC)
            return address.m_ulOffset < static_cast<DWORD>(kAccumulators) ? 0 : SC_NC_ADDRESS_RANGE;
        const LONG type = MemoryTypeOf(area);
        LONG limit = 0;
        if (type < 0 || FAILED(pFeatures->GetMemoryLimits(type, &limit)) || limit <= 0)
            return 0;
        if (LastUnit(address, area) >= static_cast<unsigned long long>(limit))
            return SC_NC_ADDRESS_RANGE;
        if (area == AREA_T && index == 0 && IsTimerInstruction(id) && address.m_eMode == ADDR_DIRECT)
        {
            LONG resolution = 0;
            if (FAILED(pFeatures->GetTimerResolution(static_cast<LONG>(address.m_ulOffset), id, &resolution)))
                return SC_NC_TIMER_KIND;
        }
        return 0;
    };
    // A model address is read where it is; any other operand through its value.
    if (typeid(*pOperand) == typeid(PdAddressOperand))
        return checkAddress(static_cast<const PdAddressOperand*>(pOperand)->GetAddress());
    COperand value = static_cast<COperand>(*pOperand);
    if (value.m_nKind == OPERAND_VARIABLE)
    {
        const auto* pVariable = dynamic_cast<const PdVariableOperand*>(pOperand);
        const PdSymbol* pSymbol =
            pVariable != nullptr ? pVariable->GetSymbol(PdSymbolContext::For(&operands)) : nullptr;
        if (pSymbol == nullptr || !pSymbol->IsValid())
            return 0;
        value = pSymbol->GetValue();
    }
    if (value.m_nKind != OPERAND_ADDRESS)
        return 0;
    return checkAddress(value.m_Address);
}

STATUSCODE PdZelCompileUtils::ValidateBoxOperand(PdElement& element, WORD index, OPERAND_FLAGS& flags, int mode)
{
    CComPtr<ISigZelSignature> signature;
    element.GetSig(signature);
    return ValidateBoxOperand(element, signature, index, flags, mode);
}

STATUSCODE PdZelCompileUtils::ValidateBoxOperand(PdElement& element, ISigZelSignature* signature, WORD index,
                                                 OPERAND_FLAGS& flags, int mode)
{
    // What the element's ValidateOperand does, with the signature given.
    const STATUSCODE status = element.GetOperands().Validate(signature, index, flags, mode);
    if (status != SC_OPERAND_REFUSED || (flags.m_dwFlags & OPF_SYNTAX) != 0)
        return status;
    if (signature == nullptr)
        return status;
    eSIGZel_VAR_TYPE kind = eSIGZel_VAR_INPUT;
    DWORD types = 0;
    DWORD areas = 0;
    if (FAILED(signature->GetParameterVarType(index, &kind)) ||
        FAILED(signature->GetParameterDataTypes(index, &types)) ||
        FAILED(signature->GetParameterMemoryAreas(index, &areas)))
        return status;
    constexpr DWORD kPowerFlow = 0x80000000u;
    if ((kind != eSIGZel_VAR_OUTPUT && kind != eSIGZel_VAR_INPUT) || (types & kPowerFlow) == 0 || areas != 0)
        return status;
    // An output's operand is assigned the box's result; an input's operand is loaded onto the
    // pin (the enable input of a timer or a counter's count inputs: a contact in ladder).
    CComPtr<ISigZelServer>& server = PdSigServerOf(&element);
    CComPtr<ISigZelSignature> assignment;
    if (!server || FAILED(server->GetSignature(kind == eSIGZel_VAR_OUTPUT ? NC_ID_ASSIGN : NC_ID_LD, 0, &assignment)) ||
        !assignment)
        return status;
    // The operand alone, in a list of the element's place (for its symbols), reporting no uses.
    PdOperandList probe(&element);
    probe.StopUseReports();
    if (!probe.Add(element.GetOperand(index)))
        return status;
    const DWORD kept = flags.m_dwFlags;
    const STATUSCODE assigned = probe.Validate(assignment, 0, flags, mode);
    if (assigned != 0)
        flags.m_dwFlags = kept;
    return assigned == 0 ? 0 : status;
}
