// PdInstructionListMacro: the instruction list's macro entries, handed to the expansion and
// recognition engines.
#include "Sysbase/code/PdInstructionList.h"

#include "Sysbase/code/PdMacroExpansion.h"
#include "Sysbase/code/PdMacroRecognition.h"

LONG PdInstructionList::MacroExpansion(PROGRAMMING_MODE mode, LANGUAGE language, int eno, PdInstruction& instruction,
                                       Pd_ID pou, WORD network, WORD row, WORD column, CWordArray& errors,
                                       INSTRUCTION_VERSION version)
{
    return PdMacroExpansion::Run(*this, mode, language, eno, instruction, pou, network, row, column, errors, version);
}

LONG PdInstructionList::MacroRecognition(int& position, PROGRAMMING_MODE mode, LANGUAGE language,
                                         PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version) const
{
    return PdMacroRecognition::Run(*this, position, mode, language, instruction, eno, version);
}
