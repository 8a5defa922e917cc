// Reading the mnemonic set and the programming mode for the operand texts.
#include "Ifaceset/COperandTextSettings.h"

namespace {

// Written while the library starts (or by a test) and only read afterwards.
COperandTextSettings::Reader g_pfnMnemonicSet = nullptr;
COperandTextSettings::Reader g_pfnProgrammingMode = nullptr;

} // namespace

LONG COperandTextSettings::GetMnemonicSet()
{
    return g_pfnMnemonicSet != nullptr ? g_pfnMnemonicSet() : DEFAULT_MNEMONIC_SET;
}

LONG COperandTextSettings::GetProgrammingMode()
{
    return g_pfnProgrammingMode != nullptr ? g_pfnProgrammingMode() : DEFAULT_PROGRAMMING_MODE;
}

void COperandTextSettings::SetReaders(Reader pfnMnemonicSet, Reader pfnProgrammingMode)
{
    g_pfnMnemonicSet = pfnMnemonicSet;
    g_pfnProgrammingMode = pfnProgrammingMode;
}
