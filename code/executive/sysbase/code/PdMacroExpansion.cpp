// PdMacroExpansion: native instruction sequences for LAD and FBD instructions.
#include "Sysbase/code/PdMacroExpansion.h"

#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdInstructionList.h"
#include "Sysbase/code/PdLiteralOperand.h"

#include <Signserver/SigZelInterfaces.h>

#include <bit>
#include <cstdint>

namespace
{
// Native ids that the sequences name as fixed numbers.
enum : WORD
{
    ID_LD = 510,
    ID_A = 511,
    ID_O = 512,
    ID_AN = 514,
    ID_NOT = 522,
    ID_ALD = 527,
    ID_OLD = 528,
    ID_LPS = 529,
    ID_LPP = 531,
    ID_ASSIGN = 532,
    ID_LDW_GE = 594,
    ID_OW_GE = 596,
    ID_LDW_LE = 597,
    ID_CTU = 700,
    ID_CTD = 701,
    ID_CTUD = 702,
    ID_ADD_DI = 726,
    ID_SUB_DI = 728,
    ID_MOVB = 780,
    ID_MOVW = 781,
    ID_MOVD = 782,
    ID_MOVR = 783,
    ID_TON = 855,
    ID_TOF = 857,
    ID_SR = 870,
    ID_RS = 871,
    ID_CTU_IEC = 872,
    ID_CTD_IEC = 873,
    ID_CTUD_IEC = 874,
    ID_CALL = 1001,
};

bool In(WORD id, WORD first, WORD last)
{
    return id >= first && id <= last;
}

template <class... T> bool OneOf(WORD id, T... ids)
{
    return ((id == ids) || ...);
}

ADDRESS_STRUCT DirectAddress(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = size;
    address.m_ulOffset = offset;
    return address;
}

LITERAL_STRUCT Literal(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = type;
    literal.m_eSize = size;
    literal.m_Data.m_ulValue = value;
    return literal;
}

// The fixed operands of the sequences, built once.
const PdAddressOperand& SM0_0()
{
    static const PdAddressOperand operand(DirectAddress(AREA_SM, OPSIZE_BIT, 0));
    return operand;
}
const PdAddressOperand& L60_0()
{
    static const PdAddressOperand operand(DirectAddress(AREA_L, OPSIZE_BIT, 60 * 8));
    return operand;
}
const PdLiteralOperand& CountOne()
{
    static const PdLiteralOperand operand(Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 1));
    return operand;
}
const PdLiteralOperand& ZeroWord()
{
    static const PdLiteralOperand operand(Literal(LITERAL_SIGNED, OPSIZE_WORD, 0));
    return operand;
}
const PdLiteralOperand& TwoDword()
{
    static const PdLiteralOperand operand(Literal(LITERAL_SIGNED, OPSIZE_DWORD, 2));
    return operand;
}
const PdLiteralOperand& MinusOneReal()
{
    static const PdLiteralOperand operand(Literal(LITERAL_REAL, OPSIZE_DWORD, std::bit_cast<std::uint32_t>(-1.0f)));
    return operand;
}

// Adds a copy of the operand to an instruction of the list: to its own model list directly,
// which is final (no virtual calls for every operand the expansion emits).
void AddTo(PdInstruction& instruction, const CBaseOperand* pOperand)
{
    if (PdOperandList* pOperands = instruction.GetModelOperands())
        pOperands->Add(pOperand);
    else
        instruction.AddOperand(pOperand);
}

// Appends id with the instruction's operands as they stand; with skipNulls the unused
// positions are left out.
void AppendWithOperandsOf(PdInstructionList& list, WORD id, const PdInstruction& instruction, bool skipNulls)
{
    PdInstruction& appended = list.AddNew(id);
    for (int i = 0; i < instruction.GetNumOperands(); ++i)
    {
        const CBaseOperand* pOperand = nullptr;
        instruction.GetOperandAt(static_cast<WORD>(i), pOperand);
        if (pOperand != nullptr || !skipNulls)
            AddTo(appended, pOperand);
    }
}
} // namespace

LONG PdMacroExpansion::Run(PdInstructionList& list, PROGRAMMING_MODE mode, LANGUAGE language, int eno,
                           const PdInstruction& instruction, const Pd_ID& pou, WORD network, WORD row, WORD column,
                           CWordArray& errors, INSTRUCTION_VERSION version)
{
    errors.RemoveAll();
    const int firstError = list.GetErrorCodes().GetSize();
    list.SetCompileContext(mode, language, version, pou, network, row, column);
    const LONG result = ZelCatchStatus(
        [&]() -> LONG
        {
            PdMacroExpansion expansion(list, row, column);
            return expansion.Expand(instruction, eno);
        });
    const CWordArray& codes = list.GetErrorCodes();
    for (int i = firstError; i < codes.GetSize(); ++i)
        errors.Add(codes[i]);
    return result;
}

PdMacroExpansion::PdMacroExpansion(PdInstructionList& list, WORD row, WORD column)
    : m_List(list), m_pServer(list.GetSigServer())
{
    m_Log.m_pList = &list;
    m_Log.m_nRow = row;
    m_Log.m_nColumn = column;
}

const CBaseOperand* PdMacroExpansion::Operand(const PdInstruction& instruction, int index)
{
    const CBaseOperand* pOperand = nullptr;
    if (index < 0 || index >= instruction.GetNumOperands())
        return nullptr;
    instruction.GetOperandAt(static_cast<WORD>(index), pOperand);
    return pOperand;
}

void PdMacroExpansion::Emit(WORD id, std::initializer_list<const CBaseOperand*> operands)
{
    PdInstruction& emitted = m_List.AddNew(id);
    for (const CBaseOperand* pOperand : operands)
        AddTo(emitted, pOperand);
}

void PdMacroExpansion::EmitWithEno(WORD id, std::initializer_list<const CBaseOperand*> operands, int eno)
{
    Emit(id, operands);
    if (eno != 0)
        m_List.Add(m_List.GetAENO());
}

bool PdMacroExpansion::StlVersion(WORD id, WORD& native)
{
    int stl = 0;
    const HRESULT hr = m_pServer != nullptr ? m_pServer->GetSTLVersion(id, &stl) : E_POINTER;
    if (FAILED(hr))
    {
        m_Log.LogWithoutPosition(hr);
        return false;
    }
    native = static_cast<WORD>(stl);
    return true;
}

LONG PdMacroExpansion::CheckLadderInstructionAgainstCPU(const PdInstruction& instruction)
{
    if (m_pServer == nullptr)
        return E_POINTER;
    int id = instruction.GetID();
    int subId = 0;
    const INSTRUCTION_VERSION version = m_List.GetInstVer();
    if (id == ID_CALL)
    {
        if (version == 2)
            return 0;
        subId = instruction.GetSubID();
    }
    if (id == 435 && version != 0)
        id = 455;
    int supported = 0;
    HRESULT hr = m_pServer->GetSupported(id, subId, &supported);
    if (FAILED(hr) || supported != 0)
        return hr;

    LONG code = SC_MACRO_NOT_SUPPORTED;
    if (id == ID_CALL)
    {
        int count = 0;
        hr = m_pServer->GetSignatureParameterCount(ID_CALL, subId, &count);
        if (SUCCEEDED(hr))
            code = count <= 1 ? SC_MACRO_CALL_NOT_SUPPORTED_SIMPLE : SC_MACRO_CALL_NOT_SUPPORTED;
    }
    m_Log.LogAtElement(code);
    return hr;
}

LONG PdMacroExpansion::Expand(const PdInstruction& instruction, int eno)
{
    if (m_pServer == nullptr)
        return E_POINTER;
    const LONG check = CheckLadderInstructionAgainstCPU(instruction);
    if (check != 0)
        return check;
    if (eno != 0)
    {
        int supportsEno = 0;
        const HRESULT hr = m_pServer->GetCPUSupportsENO(&supportsEno);
        if (FAILED(hr))
            return hr;
        if (supportsEno == 0)
            m_Log.LogAtElement(SC_MACRO_ENO_NOT_SUPPORTED);
    }

    const WORD id = instruction.GetID();
    if (OneOf(id, 30, 33, 129, 130))
        return ExpandSetResetCoil(instruction);
    if (id == ID_CALL)
        return ExpandCall(instruction, eno);
    if (id == 494)
        return ExpandSelector(instruction, eno);

    if (OneOf(id, 140, 141))
        MacroExpIECSR_RS(instruction);
    else if (OneOf(id, 256, 257, 275, 276) || In(id, 355, 360) || In(id, 380, 382))
        MacroExpTypeB(instruction, eno);
    else if (In(id, 258, 260) || In(id, 279, 281) || OneOf(id, 284, 285) || In(id, 287, 289) || In(id, 419, 421) ||
             id == 493)
        MacroExpTypeD(instruction, eno);
    else if (id == 300)
        MacroExpIECCTU(instruction);
    else if (id == 301)
        MacroExpIECCTD(instruction);
    else if (id == 302)
        MacroExpIECCTUD(instruction);
    else if (OneOf(id, 330, 332, 333, 345, 346, 350, 351, 353, 354) || In(id, 383, 391))
        MacroExpTypeA(instruction, eno);
    else if (id == 331)
        MacroExpSUBR(instruction, eno);
    else if (OneOf(id, 347, 348))
        MacroExpTypeE(instruction, eno);
    else if (OneOf(id, 349, 352))
        MacroExpTypeF(instruction, eno);
    else if (In(id, 470, 481))
        MacroExpTypeC(instruction, eno);
    else if (id == 505)
        MacroExpIECTON(instruction);
    else if (id == 506)
        MacroExpIECTOF(instruction);
    else if (id == 507)
        MacroExpIECTP(instruction);
    else if (OneOf(id, 900, 901, 903))
        MacroExpStringTwoOperands(instruction, eno);
    else if (OneOf(id, 904, 905))
        MacroExpStringThreeOperands(instruction, eno);
    else if (id == 902)
        MacroExpStringFourOperands(instruction, eno);
    else
        return ExpandOneToOne(instruction, eno);
    // The families report their failures only through the log.
    return 0;
}

LONG PdMacroExpansion::ExpandOneToOne(const PdInstruction& instruction, int eno)
{
    int native = 0;
    const HRESULT hr = m_pServer->GetSTLConversionVersion(instruction.GetID(), m_List.GetInstVer(), &native);
    if (FAILED(hr))
        return hr;
    AppendWithOperandsOf(m_List, static_cast<WORD>(native), instruction, true);
    if (eno != 0)
        m_List.Add(m_List.GetAENO());
    return 0;
}

LONG PdMacroExpansion::ExpandSetResetCoil(const PdInstruction& instruction)
{
    int native = 0;
    const HRESULT hr = m_pServer->GetSTLVersion(instruction.GetID(), &native);
    if (FAILED(hr))
        return hr;
    const CBaseOperand* pBit = Operand(instruction, 0);
    if (pBit == nullptr)
        return m_Log.LogWithoutPosition(SC_MACRO_BAD_OPERAND);
    Emit(static_cast<WORD>(native), {pBit, &CountOne()});
    return 0;
}

LONG PdMacroExpansion::ExpandCall(const PdInstruction& instruction, int eno)
{
    AppendWithOperandsOf(m_List, ID_CALL, instruction, true);
    if (eno != 0)
        return m_Log.LogAtElement(SC_MACRO_ENO_NOT_SUPPORTED);
    return 0;
}

LONG PdMacroExpansion::ExpandSelector(const PdInstruction& instruction, int eno)
{
    LITERAL_STRUCT selector;
    LONG value = 0;
    if (PdMacroOperand::ResolveLiteral(Operand(instruction, 4), selector))
        value = static_cast<LONG>(selector.m_Data.m_ulValue);
    const LANGUAGE language = m_List.GetProgLang();
    const bool ladOrFbd = language == PD_LANG_FBD || language == PD_LANG_LAD;
    if (ladOrFbd && (value < 1 || value > 4))
        return m_Log.LogAtElement(SC_MACRO_SELECTOR_RANGE, language == PD_LANG_FBD ? 4 : 3);
    int native = 0;
    const HRESULT hr = m_pServer->GetSTLConversionVersion(494, value - 1, &native);
    if (FAILED(hr))
        return hr;
    EmitWithEno(static_cast<WORD>(native + value - 1),
                {Operand(instruction, 1), Operand(instruction, 2), Operand(instruction, 3)}, eno);
    return 0;
}

void PdMacroExpansion::MacroExpIECSR_RS(const PdInstruction& instruction)
{
    const bool sr = instruction.GetID() == 140;
    const CBaseOperand* pBit = Operand(instruction, 0);
    const INSTRUCTION_VERSION version = m_List.GetInstVer();
    if (version == 0 || version == 1)
    {
        if (instruction.GetNumOperands() == 0)
            Emit(sr ? ID_SR : ID_RS, {});
        else
            Emit(sr ? ID_SR : ID_RS, {pBit});
        return;
    }
    if (version != 2)
        return;
    if (sr)
    {
        Emit(ID_NOT, {});
        Emit(ID_A, {pBit});
        Emit(ID_OLD, {});
        Emit(ID_ASSIGN, {pBit});
        return;
    }
    Emit(ID_NOT, {});
    Emit(ID_LPS, {});
    Emit(ID_A, {pBit});
    Emit(ID_ASSIGN, {pBit});
    Emit(ID_LPP, {});
    Emit(ID_ALD, {});
    Emit(ID_O, {pBit});
    Emit(ID_ASSIGN, {pBit});
}

void PdMacroExpansion::MacroExpIECTON(const PdInstruction& instruction)
{
    const CBaseOperand* pTimer = Operand(instruction, 0);
    const CBaseOperand* pPT = Operand(instruction, 2);
    const CBaseOperand* pQ = Operand(instruction, 3);
    const CBaseOperand* pET = Operand(instruction, 4);
    Emit(ID_TON, {pTimer, pPT});
    Emit(ID_LD, {pTimer});
    Emit(ID_ASSIGN, {pQ});
    Emit(ID_MOVW, {pPT, pET});
    Emit(ID_NOT, {});
    Emit(ID_MOVW, {pTimer, pET});
    Emit(ID_LPP, {});
}

void PdMacroExpansion::MacroExpIECTOF(const PdInstruction& instruction)
{
    const CBaseOperand* pTimer = Operand(instruction, 0);
    const CBaseOperand* pPT = Operand(instruction, 2);
    const CBaseOperand* pQ = Operand(instruction, 3);
    const CBaseOperand* pET = Operand(instruction, 4);
    Emit(ID_TOF, {pTimer, pPT});
    Emit(ID_LD, {pTimer});
    Emit(ID_ASSIGN, {pQ});
    Emit(ID_LPP, {});
    Emit(ID_LD, {&SM0_0()});
    Emit(ID_MOVW, {pTimer, pET});
    Emit(ID_LPP, {});
}

void PdMacroExpansion::MacroExpIECTP(const PdInstruction& instruction)
{
    const CBaseOperand* pTimer = Operand(instruction, 0);
    const CBaseOperand* pPT = Operand(instruction, 2);
    const CBaseOperand* pQ = Operand(instruction, 3);
    const CBaseOperand* pET = Operand(instruction, 4);
    Emit(ID_O, {pQ});
    Emit(ID_TON, {pTimer, pPT});
    Emit(ID_AN, {pTimer});
    Emit(ID_ASSIGN, {pQ});
    Emit(ID_LDW_GE, {pTimer, pPT});
    Emit(ID_MOVW, {pPT, pET});
    Emit(ID_NOT, {});
    Emit(ID_MOVW, {pTimer, pET});
    Emit(ID_LPP, {});
}

void PdMacroExpansion::MacroExpIECCTU(const PdInstruction& instruction)
{
    ExpandIecCounter(instruction, true);
}

void PdMacroExpansion::MacroExpIECCTD(const PdInstruction& instruction)
{
    ExpandIecCounter(instruction, false);
}

void PdMacroExpansion::ExpandIecCounter(const PdInstruction& instruction, bool up)
{
    const INSTRUCTION_VERSION version = m_List.GetInstVer();
    if (version == 0 || version == 1)
    {
        AppendWithOperandsOf(m_List, up ? ID_CTU_IEC : ID_CTD_IEC, instruction, false);
        return;
    }
    const CBaseOperand* pCounter = Operand(instruction, 0);
    const CBaseOperand* pPV = Operand(instruction, 3);
    const CBaseOperand* pQ = Operand(instruction, 4);
    const CBaseOperand* pCV = Operand(instruction, 5);
    if (up)
    {
        Emit(ID_CTU, {pCounter, pPV});
        Emit(ID_LDW_LE, {pCounter, pPV});
    }
    else
    {
        Emit(ID_CTD, {pCounter, pPV});
        Emit(ID_LD, {&SM0_0()});
    }
    Emit(ID_MOVW, {pCounter, pCV});
    Emit(ID_LPP, {});
    Emit(ID_LD, {pCounter});
    Emit(ID_ASSIGN, {pQ});
    Emit(ID_LPP, {});
}

void PdMacroExpansion::MacroExpIECCTUD(const PdInstruction& instruction)
{
    const INSTRUCTION_VERSION version = m_List.GetInstVer();
    if (version == 0 || version == 1)
    {
        AppendWithOperandsOf(m_List, ID_CTUD_IEC, instruction, false);
        return;
    }
    const CBaseOperand* pCounter = Operand(instruction, 0);
    const CBaseOperand* pPV = Operand(instruction, 5);
    const CBaseOperand* pQU = Operand(instruction, 6);
    const CBaseOperand* pQD = Operand(instruction, 7);
    const CBaseOperand* pCV = Operand(instruction, 8);
    Emit(ID_ASSIGN, {&L60_0()});
    Emit(ID_LPP, {});
    Emit(ID_CTUD, {pCounter, pPV});
    Emit(ID_LDW_LE, {pCounter, &ZeroWord()});
    Emit(ID_MOVW, {&ZeroWord(), pCounter});
    Emit(ID_ASSIGN, {pQD});
    Emit(ID_LPP, {});
    Emit(ID_NOT, {});
    Emit(ID_A, {&L60_0()});
    Emit(ID_OW_GE, {pCounter, pPV});
    Emit(ID_MOVW, {pPV, pCounter});
    Emit(ID_ASSIGN, {pQU});
    Emit(ID_ASSIGN, {pCounter});
    Emit(ID_LD, {&SM0_0()});
    Emit(ID_MOVW, {pCounter, pCV});
    Emit(ID_LPP, {});
    Emit(ID_NOT, {});
    Emit(ID_LD, {&L60_0()});
}

bool PdMacroExpansion::StringStlVersion(const PdInstruction& instruction, WORD& native)
{
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = m_pServer->GetSignature(instruction.GetID(), 0, &signature);
    int stl = 0;
    if (SUCCEEDED(hr))
        hr = signature->GetSTLVersion(&stl);
    if (FAILED(hr))
    {
        m_Log.LogWithoutPosition(hr);
        return false;
    }
    native = static_cast<WORD>(stl);
    return true;
}

void PdMacroExpansion::MacroExpStringTwoOperands(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (StringStlVersion(instruction, native))
        EmitWithEno(native, {Operand(instruction, 1), Operand(instruction, 3)}, eno);
}

void PdMacroExpansion::MacroExpStringThreeOperands(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (StringStlVersion(instruction, native))
        EmitWithEno(native, {Operand(instruction, 1), Operand(instruction, 2), Operand(instruction, 4)}, eno);
}

void PdMacroExpansion::MacroExpStringFourOperands(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (StringStlVersion(instruction, native))
        EmitWithEno(
            native,
            {Operand(instruction, 1), Operand(instruction, 2), Operand(instruction, 3), Operand(instruction, 5)}, eno);
}

void PdMacroExpansion::MacroExpTypeA(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    const CBaseOperand* pIn1 = Operand(instruction, 1);
    const CBaseOperand* pIn2 = Operand(instruction, 2);
    const CBaseOperand* pOut = Operand(instruction, 4);
    if (PdMacroOperand::EqualAddress(pIn1, pOut, 0, 1))
    {
        EmitWithEno(native, {pIn2, pOut}, eno);
        return;
    }
    if (PdMacroOperand::EqualAddress(pIn2, pOut, 0, 1))
    {
        // These operations cannot swap their operands.
        if (OneOf(native, 713, 733, 734))
        {
            m_Log.LogAtElement(SC_MACRO_OVERLAP_DIRECT);
            return;
        }
        EmitWithEno(native, {pIn1, pOut}, eno);
        return;
    }
    WORD move = ID_MOVD;
    if (OneOf(native, 710, 712, 713))
        move = ID_MOVR;
    else if (OneOf(native, 725, 730, 733, 764, 767, 770))
        move = ID_MOVW;
    else if (OneOf(native, 763, 766, 769, 918))
        move = ID_MOVB;
    if (PdMacroOperand::CheckOverlappingAddresses(pIn2, pOut, &m_Log) == SC_MACRO_BAD_OPERAND)
        return;
    EmitWithEno(move, {pIn1, pOut}, eno);
    EmitWithEno(native, {pIn2, pOut}, eno);
}

void PdMacroExpansion::MacroExpTypeB(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    const CBaseOperand* pIn = Operand(instruction, 1);
    const CBaseOperand* pOut = Operand(instruction, 3);
    if (PdMacroOperand::EqualAddress(pIn, pOut, 0, 1))
    {
        EmitWithEno(native, {pOut}, eno);
        return;
    }
    WORD move = ID_MOVD;
    if (OneOf(native, 677, 678, 736, 739, 761))
        move = ID_MOVW;
    else if (OneOf(native, 735, 738, 760))
        move = ID_MOVB;
    EmitWithEno(move, {pIn, pOut}, eno);
    EmitWithEno(native, {pOut}, eno);
}

void PdMacroExpansion::MacroExpTypeC(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    const CBaseOperand* pIn = Operand(instruction, 1);
    const CBaseOperand* pN = Operand(instruction, 2);
    const CBaseOperand* pOut = Operand(instruction, 4);
    if (PdMacroOperand::EqualAddress(pIn, pOut, 0, 1))
    {
        EmitWithEno(native, {pOut, pN}, eno);
        return;
    }
    if (PdMacroOperand::CheckOverlappingAddresses(pN, pOut, &m_Log) == SC_MACRO_BAD_OPERAND)
        return;
    WORD move = ID_MOVD;
    if (OneOf(native, 820, 823, 826, 829))
        move = ID_MOVB;
    else if (OneOf(native, 821, 824, 827, 830))
        move = ID_MOVW;
    EmitWithEno(move, {pIn, pOut}, eno);
    EmitWithEno(native, {pOut, pN}, eno);
}

void PdMacroExpansion::MacroExpTypeD(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    EmitWithEno(native, {Operand(instruction, 1), Operand(instruction, 4), Operand(instruction, 2)}, eno);
}

void PdMacroExpansion::MacroExpTypeE(const PdInstruction& instruction, int eno)
{
    const bool words = instruction.GetID() == 347;
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    const CBaseOperand* pIn1 = Operand(instruction, 1);
    const CBaseOperand* pIn2 = Operand(instruction, 2);
    const CBaseOperand* pOut = Operand(instruction, 4);
    if (PdMacroOperand::EqualAddress(pIn1, pOut, 0, 1))
    {
        EmitWithEno(native, {pIn2, pOut}, eno);
        return;
    }
    if (PdMacroOperand::EqualAddress(pIn2, pOut, 0, 1))
    {
        // OUT = IN1 + (NOT OUT + 1).
        WORD invert = 0;
        WORD increment = 0;
        WORD add = 0;
        if (!StlVersion(words ? 381 : 382, invert) || !StlVersion(words ? 356 : 357, increment) ||
            !StlVersion(words ? 345 : 346, add))
            return;
        EmitWithEno(invert, {pOut}, eno);
        EmitWithEno(increment, {pOut}, eno);
        EmitWithEno(add, {pIn1, pOut}, eno);
        return;
    }
    WORD move = 0;
    if (!StlVersion(words ? 416 : 417, move))
        return;
    if (PdMacroOperand::CheckOverlappingAddresses(pIn2, pOut, &m_Log) == SC_MACRO_BAD_OPERAND)
        return;
    EmitWithEno(move, {pIn1, pOut}, eno);
    EmitWithEno(native, {pIn2, pOut}, eno);
}

void PdMacroExpansion::MacroExpSUBR(const PdInstruction& instruction, int eno)
{
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    const CBaseOperand* pIn1 = Operand(instruction, 1);
    const CBaseOperand* pIn2 = Operand(instruction, 2);
    const CBaseOperand* pOut = Operand(instruction, 4);
    if (PdMacroOperand::EqualAddress(pIn1, pOut, 0, 1))
    {
        EmitWithEno(native, {pIn2, pOut}, eno);
        return;
    }
    if (PdMacroOperand::EqualAddress(pIn2, pOut, 0, 1))
    {
        // OUT = IN1 + OUT * -1.0.
        WORD multiply = 0;
        WORD add = 0;
        if (!StlVersion(332, multiply) || !StlVersion(330, add))
            return;
        EmitWithEno(multiply, {&MinusOneReal(), pOut}, eno);
        EmitWithEno(add, {pIn1, pOut}, eno);
        return;
    }
    WORD move = 0;
    if (!StlVersion(418, move))
        return;
    if (PdMacroOperand::CheckOverlappingAddresses(pIn2, pOut, &m_Log) == SC_MACRO_BAD_OPERAND)
        return;
    EmitWithEno(move, {pIn1, pOut}, eno);
    EmitWithEno(native, {pIn2, pOut}, eno);
}

void PdMacroExpansion::MacroExpTypeF(const PdInstruction& instruction, int eno)
{
    const bool divide = instruction.GetID() == 352;
    WORD native = 0;
    if (!StlVersion(instruction.GetID(), native))
        return;
    const CBaseOperand* pIn1 = Operand(instruction, 1);
    const CBaseOperand* pIn2 = Operand(instruction, 2);
    const CBaseOperand* pOut = Operand(instruction, 4);
    ADDRESS_STRUCT out;
    if (!PdMacroOperand::ResolveAddress(pOut, out))
    {
        m_Log.LogWithoutPosition(SC_MACRO_BAD_OPERAND);
        return;
    }
    switch (out.m_eMode)
    {
    case ADDR_DIRECT:
    {
        const bool accumulator = (out.m_eArea & AREA_AC) != 0;
        // The operation's own operand is the low word of OUT (bytes 2 and 3) in memory and
        // the accumulator itself.
        const LONG lowWord = accumulator ? 0 : 2;
        if (PdMacroOperand::EqualAddress(pIn1, pOut, lowWord, 0))
        {
            EmitWithEno(native, {pIn2, pOut}, eno);
            return;
        }
        if (PdMacroOperand::EqualAddress(pIn2, pOut, lowWord, 0))
        {
            if (divide)
            {
                m_Log.LogAtElement(accumulator ? SC_MACRO_IN2_IS_OUT_ACCU : SC_MACRO_OVERLAP_DIRECT);
                return;
            }
            EmitWithEno(native, {pIn1, pOut}, eno);
            return;
        }
        const LONG check = PdMacroOperand::CheckOverlappingAddressesTypeF(pIn1, pIn2, pOut, &m_Log);
        if (check == SC_MACRO_BAD_OPERAND)
            return;
        ADDRESS_STRUCT word = out;
        word.m_eSize = OPSIZE_WORD;
        word.m_ulOffset = out.m_ulOffset + static_cast<DWORD>(lowWord);
        const PdAddressOperand target(word);
        EmitWithEno(ID_MOVW, {pIn1, &target}, eno);
        if (check == 0)
            EmitWithEno(native, {pIn2, pOut}, eno);
        return;
    }
    case ADDR_ADDRESSOF:
        m_Log.LogWithoutPosition(SC_MACRO_BAD_OPERAND);
        return;
    case ADDR_INDIRECT:
    {
        const LONG check = PdMacroOperand::CheckOverlappingAddressesTypeF(pIn1, pIn2, pOut, &m_Log);
        if (check == SC_MACRO_BAD_OPERAND)
            return;
        ADDRESS_STRUCT pointerAddress = out;
        pointerAddress.m_eMode = ADDR_DIRECT;
        const PdAddressOperand pointer(pointerAddress);
        EmitWithEno(ID_ADD_DI, {&TwoDword(), &pointer}, eno);
        EmitWithEno(ID_MOVW, {pIn1, pOut}, eno);
        EmitWithEno(ID_SUB_DI, {&TwoDword(), &pointer}, eno);
        if (check == 0)
            EmitWithEno(native, {pIn2, pOut}, eno);
        return;
    }
    default:
        return;
    }
}
