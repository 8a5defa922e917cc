// The two user settings that change every operand text: the mnemonic set and the programming
// mode, read at every call.
#pragma once

#include <win/WinTypes.h>

// Until the registry roots are wired in, each setting is read through a reader function;
// without one it reads as its declared default (mnemonic set 1, programming mode 0). The
// library's start-up installs readers that take the values from the registry declarations;
// tests install their own.
class COperandTextSettings final
{
public:
    using Reader = LONG (*)();

    static constexpr LONG DEFAULT_MNEMONIC_SET = 1;
    static constexpr LONG DEFAULT_PROGRAMMING_MODE = 0;

    // 1 selects the international mnemonics, any other value the Tessaly mnemonics.
    static LONG GetMnemonicSet();
    // 1 puts "%" in front of every address.
    static LONG GetProgrammingMode();

    // Installs the readers; a null reader restores the default of its setting.
    static void SetReaders(Reader pfnMnemonicSet, Reader pfnProgrammingMode);
};
