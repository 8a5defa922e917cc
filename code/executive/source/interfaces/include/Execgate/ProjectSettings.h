// ProjectSettings: the project's editor, language and display settings and its print
// records, as the executive gives them to the editors and the print view.
#pragma once

#include <win/WinTypes.h>

// Programming editor: 0 LAD, 1 STL, 2 FBD (own set); 3 LD, 4 FBD, 7 STL (IEC set).
using PROGRAMMING_EDITOR = LONG;
// Language: 0 none, 1 FBD, 2 LAD, 6 STL. Mode: 0 own set, 1 IEC set, 2 none.
using LANGUAGE = LONG;
using PROGRAMMING_MODE = LONG;
// 0 project, 1 instruction library.
using PLIND_PROJECT_TYPE = LONG;
// How operands and status values are shown; 0 by default.
using OPRND_ADDRESS_MODE = LONG;
using STATUS_OPERAND_MODE = LONG;
using BAUD_RATE = LONG;

// Page setup of printouts: a fixed 1204-byte record addressed by byte offsets (numbers
// little-endian, texts zero-terminated in the project's code page).
struct PRINT_PROPERTIES
{
    static constexpr int Size = 1204;
    BYTE m_Bytes[Size];
};

// Print options of one document kind: six 16-bit values.
struct EDITOR_PRINT_PROPERTIES
{
    WORD m_Values[6];
};
