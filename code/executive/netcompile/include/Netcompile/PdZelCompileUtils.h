// PdZelCompileUtils: the questions every compiler asks: the error class of a code, the
// typed id of an overloaded instruction, and the compilers' reserved local bits.
#pragma once

#include <Netcompile/NetcompileTypes.h>

#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdVarObjMgr.h>
#include <Sysbase/code/PdElement.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdOperandList.h>
#include <Signserver/SigZelNameKey.h>
#include <Signserver/SigZelTypes.h>

#include <cstdint>
#include <vector>

// The data type chosen for an overloaded instruction.
enum OVERLOADED_INST_TYPE : LONG
{
    OVERLOADED_BYTE = 0,
    OVERLOADED_WORD = 1,
    OVERLOADED_DWORD = 2,
    OVERLOADED_REAL = 3,
};

// What the names a compile asks of a signature server are read under, for keeping them from one
// network of a compile pass to the next: the pass's keeping (PdInstructionList::
// PassMemoGeneration, 0 outside a pass), the server, its name stamp and the code page the names
// are read in. A project's server is replaced only through its SetSigServer, which ends the
// keeping, and a new server takes a new stamp: within a pass the address names one server.
struct PdPassNameKey
{
    std::uint64_t m_nPass = 0;
    // The server, its stamp and the code page: without a stamp nothing is kept past the compile.
    SigZelNameKey m_Names;

    // The key of now for the server, taken before any name is asked of it.
    static PdPassNameKey Now(ISigZelServer* pServer);
    // Whether names kept under this key still hold under now: inside the same pass, and as the
    // server's names key holds.
    bool Holds(const PdPassNameKey& now) const
    {
        return now.m_nPass != 0 && m_nPass == now.m_nPass && m_Names.Holds(now.m_Names);
    }
};

class PdZelCompileUtils final
{
public:
    PdZelCompileUtils();

    // The operand in its symbolic form (toSymbol set: a valid local parameter, else a global
    // symbol, at its address) or its address form (a symbol's address); other operands are
    // copied.
    LONG ConvertOperand(int toSymbol, const CBaseOperand* pOperand, COperand& out, Pd_ID pou);
    // The type an overloaded instruction takes from its deciding operands; symbols are
    // looked at through their values in the unit.
    LONG DetermineOverloadedInstType(Pd_ID pou, WORD id, PdOperandList& operands, OVERLOADED_INST_TYPE& type,
                                     eSIGZel_LITERAL_TYPE& literalType);
    // Replaces the generic id by the typed one; ids without typed forms stay.
    static LONG ChangeOverloadedInstID(PdInstruction& instruction, OVERLOADED_INST_TYPE type);
    // 0 success; 8, 4, 2: errors in the user's network; 1: everything else (internal errors
    // and failures of the project model), which ends a compile.
    static WORD GetErrorClass(LONG code);
    // The operand at the index against the project's controller type (what the signature
    // check cannot know): 0, SC_NC_ADDRESS_RANGE, SC_NC_TIMER_KIND or SC_NC_HSC_RANGE. A symbol
    // is looked at through its value; without a project or its device features nothing is
    // refused.
    static LONG CheckOperandForDevice(const PdOperandList& operands, WORD id, WORD index);
    // The operand names the subroutine a call calls: operand 0 of a call, the unit's symbol or
    // the unit's own address (an imported line, or one built back from code). The unit's
    // signature starts with its EN, which the logic before the box feeds: in a picture that
    // operand belongs to no pin.
    static bool NamesTheCalledUnit(WORD id, WORD index, const CBaseOperand* pOperand);
    // Whether the call box at the place matches the interface of the unit it calls.
    LONG ValidatePOUCall(Pd_ID pou, WORD network, BYTE row, BYTE column, int checkSymbol);

    // L60.0 to L63.7, direct bit addresses.
    static int IsReservedLocalMemoryBit(const CBaseOperand* pOperand);
    // Some operand of the list reaches into L60 to L63.
    static int HasReservedLocalMemory(const PdOperandList* pOperands);
    // Exactly L60.0, the enable bit of call boxes with several power inputs.
    static int IsSpecialReservedLocalMemoryBit(const CBaseOperand* pOperand);
    // The instruction's box has more than one power-flow input.
    static int IsMultiPowerBox(const PdInstruction& instruction);
    // Validates operand `index` of a block-diagram box against its pin, as
    // PdElement::ValidateOperand does; a power-flow output without memory areas of its own
    // (the output of a logic or compare box, the ENO of a box) is compiled to an assignment
    // of the box's result, so it takes the operands that the assignment takes; a power-flow
    // input without memory areas (a timer's enable input, a counter's count inputs) takes
    // what a load takes, the operand being loaded onto the pin.
    static STATUSCODE ValidateBoxOperand(PdElement& element, WORD index, OPERAND_FLAGS& flags, int mode);
    // The same with the element's signature (GetSig) given.
    static STATUSCODE ValidateBoxOperand(PdElement& element, ISigZelSignature* pSignature, WORD index,
                                         OPERAND_FLAGS& flags, int mode);

private:
    LONG DetermineOverloadedOperands(WORD id, const PdOperandList& operands, std::vector<const CBaseOperand*>& deciding,
                                     LITERAL_TYPE& literalType, int& isSigned) const;
    static LONG CheckLiteralOperand(const CBaseOperand* pOperand, OPERAND_SIZE size, LITERAL_TYPE literalType,
                                    int move);
    static LONG CheckInstTypeAgainstInst(WORD id, OVERLOADED_INST_TYPE type);

    PdSymObjMgr m_SymMgr;
    PdVarObjMgr m_VarMgr;
    PdPouObjMgr m_PouMgr;
};
