// The two user settings that change every operand text: the mnemonic set and the programming
// mode, read at every call.
#pragma once

#include <win/WinTypes.h>

// Each setting is read through a reader function. By default the readers take the values
// from the declared registry trees that the library keeps as its roots (`CurrentMnemonic`
// of the common settings, the product's `CurrentMode`), or the declared defaults (mnemonic
// set 1, programming mode 0) without them; tests install their own.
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

    // Installs the readers; a null reader restores the registry reader of its setting.
    static void SetReaders(Reader pfnMnemonicSet, Reader pfnProgrammingMode);
};
