// PdPasswordScrambler: the project's password scrambler as charts and data blocks reach it.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <win/WinTypes.h>

// Scrambles the bytes in place under the key. The project file's code installs the
// scrambler; until one is installed no password can be set (it would be held in the clear).
using PdPasswordScrambleFn = void (*)(CByteArray& bytes, WORD nKey);
void PdSetPasswordScrambler(PdPasswordScrambleFn pfn);
PdPasswordScrambleFn PdGetPasswordScrambler();

// The key under which unit and data block passwords are held: the local-machine value
// "BlockPasswordKey" of the key "Software\Halvren\Brunnel\Common\ProjectFile", default
// DEFAULT_BLOCK_PASSWORD_KEY. Files written under one key keep their passwords only for
// readers under the same key.
inline constexpr WORD DEFAULT_BLOCK_PASSWORD_KEY = 0x5A3C;
WORD PdBlockPasswordKey();
// The fixed key under which chart passwords are held.
inline constexpr WORD PdChartPasswordKey = 0x3C5A;

// No scrambler is installed, so a password cannot be held.
inline constexpr LONG SC_NO_PASSWORD_SCRAMBLER = static_cast<LONG>(0xE0000AF3);

// The password bytes a unit or data block holds at its new protection level: the held bytes
// when they (or a copy of them) are given back, since scrambling them again would lose the
// password; none for an unprotected level or no bytes; else the given bytes scrambled under
// the block key. Throws SC_NO_PASSWORD_SCRAMBLER when bytes need scrambling and no scrambler
// is installed, so that the caller can refuse before anything changes.
CByteArray PdHeldBlockPassword(const CByteArray& held, const CByteArray& given, Pd_PROTECTION newLevel);
