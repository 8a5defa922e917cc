// ProjectSettings: the project's editor, language and display settings and its print
// records, as the executive gives them to the editors and the print view.
#pragma once

#include <win/WinTypes.h>

// Programming mode: 0 own set, 1 IEC set, 2 none.
using PROGRAMMING_MODE = LONG;

// The languages of units and networks, with the numbers the project files store. A number read
// from a file that names no language keeps its value (the type holds every LONG).
enum ProgramLanguage : LONG
{
    PD_LANG_NONE = 0,
    PD_LANG_FBD = 1,
    PD_LANG_LAD = 2,
    PD_LANG_ST = 3,
    PD_LANG_IL = 4,
    PD_LANG_SFC = 5,
    PD_LANG_STL = 6,
};

// The programming editors of the project, with the numbers the project files store: the own
// set (ladder, statement list, FBD) and the IEC set.
enum ProgrammingEditorKind : LONG
{
    PD_EDITOR_LAD = 0,
    PD_EDITOR_STL = 1,
    PD_EDITOR_FBD = 2,
    PD_EDITOR_IEC_LD = 3,
    PD_EDITOR_IEC_FBD = 4,
    PD_EDITOR_IEC_STL = 7,
    // No editor: where none is open or a language has none (never stored).
    PD_EDITOR_NONE = 5,
};

// The kinds as the executive's interface passes them.
using LANGUAGE = ProgramLanguage;
using PROGRAMMING_EDITOR = ProgrammingEditorKind;

// The language an editor writes; none for a number that names no editor.
constexpr LANGUAGE PdEditorLanguage(PROGRAMMING_EDITOR editor)
{
    switch (editor)
    {
    case PD_EDITOR_LAD:
    case PD_EDITOR_IEC_LD:
        return PD_LANG_LAD;
    case PD_EDITOR_STL:
    case PD_EDITOR_IEC_STL:
        return PD_LANG_STL;
    case PD_EDITOR_FBD:
    case PD_EDITOR_IEC_FBD:
        return PD_LANG_FBD;
    default:
        return PD_LANG_NONE;
    }
}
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
