// PdMacroExpansion: turns one LAD or FBD instruction (IEC boxes, timers, counters, bistables,
// coils and the maker's boxes) into the native instructions that have the same effect.
#pragma once

#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdMacroOperand.h>

#include <win/WinTypes.h>

struct ISigZelServer;

// Appends to the list it is made for; errors are logged through the list, never thrown. The
// list's compile context (mode, language, version, unit, network, row, column) must be set
// before Expand.
class PdMacroExpansion final
{
public:
    // The public entry of the compilers: sets the list's compile context, expands, and hands
    // the low words of the codes logged during this call to the caller's error array (which
    // is emptied first). Never throws: a status code thrown inside is returned.
    static LONG Run(PdInstructionList& list, PROGRAMMING_MODE mode, LANGUAGE language, int eno,
                    const PdInstruction& instruction, const Pd_ID& pou, WORD network, WORD row, WORD column,
                    CWordArray& errors, INSTRUCTION_VERSION version);

    // The position is the element's, used for the errors logged at the element.
    PdMacroExpansion(PdInstructionList& list, WORD row, WORD column);

    // Appends the native form of the instruction; the instruction is not changed. Returns 0
    // or the failing status of a signature server call made by the dispatcher itself.
    LONG Expand(const PdInstruction& instruction, int eno);

    // Asks the signature server whether the controller supports the instruction and logs
    // 0xA000000B, 0xA000000C or 0xA000000E at the element when it does not. Returns the
    // status of the last server call.
    LONG CheckLadderInstructionAgainstCPU(const PdInstruction& instruction);

private:
    LONG ExpandSetResetCoil(const PdInstruction& instruction);
    LONG ExpandCall(const PdInstruction& instruction, int eno);
    LONG ExpandSelector(const PdInstruction& instruction, int eno);
    LONG ExpandOneToOne(const PdInstruction& instruction, int eno);
    void MacroExpIECSR_RS(const PdInstruction& instruction);
    void MacroExpIECTON(const PdInstruction& instruction);
    void MacroExpIECTOF(const PdInstruction& instruction);
    void MacroExpIECTP(const PdInstruction& instruction);
    void MacroExpIECCTU(const PdInstruction& instruction);
    void MacroExpIECCTD(const PdInstruction& instruction);
    void MacroExpIECCTUD(const PdInstruction& instruction);
    // The string functions: 900, 901 and 903 take IN and OUT, 904 and 905 two inputs and
    // OUT, 902 three inputs and OUT.
    void MacroExpStringTwoOperands(const PdInstruction& instruction, int eno);
    void MacroExpStringThreeOperands(const PdInstruction& instruction, int eno);
    void MacroExpStringFourOperands(const PdInstruction& instruction, int eno);
    void MacroExpSUBR(const PdInstruction& instruction, int eno);
    void MacroExpTypeA(const PdInstruction& instruction, int eno);
    void MacroExpTypeB(const PdInstruction& instruction, int eno);
    void MacroExpTypeC(const PdInstruction& instruction, int eno);
    void MacroExpTypeD(const PdInstruction& instruction, int eno);
    void MacroExpTypeE(const PdInstruction& instruction, int eno);
    void MacroExpTypeF(const PdInstruction& instruction, int eno);

    // The counting one of CTU (up) and CTD.
    void ExpandIecCounter(const PdInstruction& instruction, bool up);
    // The STL version of a string function from its signature; a failure is logged without
    // position.
    bool StringStlVersion(const PdInstruction& instruction, WORD& native);
    // The STL version of an id through the server; a failure is logged without position.
    bool StlVersion(WORD id, WORD& native);
    // Appends id(operands...), built in place in the list; nulls are kept as they are.
    void Emit(WORD id, std::initializer_list<const CBaseOperand*> operands);
    void EmitWithEno(WORD id, std::initializer_list<const CBaseOperand*> operands, int eno);
    static const CBaseOperand* Operand(const PdInstruction& instruction, int index);

    PdInstructionList& m_List;
    ISigZelServer* m_pServer;
    PdMacroLogTarget m_Log;
};
