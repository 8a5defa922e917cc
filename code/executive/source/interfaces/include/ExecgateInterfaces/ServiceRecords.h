// ServiceRecords: the small records and codes of the executive's functions that the service
// layer and the data managers below it name as well: mnemonics, protection display, sort
// orders, clipboard offers, the cross reference's rows and find positions, the library
// information and the operand of a text line.
#pragma once

#include <ExecgateInterfaces/OperandFlags.h>
#include <Ifaceset/object/Pd_ID.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

// The mnemonics in which the editors show and accept instructions and memory areas; the
// signature server's own enumeration has the same two values.
enum MNEMONIC_SET : int
{
    MNEMONIC_TESSALY = 0,
    MNEMONIC_INTERNATIONAL = 1,
};

// The protection group in force of a program unit or data block: 0 unprotected, 1 write-
// protected, 2 read- and write-protected.
enum DISPLAY_STYLE : int
{
    DISPLAY_UNPROTECTED = 0,
    DISPLAY_WRITE_PROTECTED = 1,
    DISPLAY_READ_WRITE_PROTECTED = 2,
};

// The controller model of the project as one bit (K1 0x1 ... M4X 0x200, M3P 0x400).
using CPU_TYPE_MASK = DWORD;

// The orders of a table sort: by name or by value, ascending or descending.
enum SORT_ORDER : LONG
{
    SORT_NAME_ASCENDING = 0,
    SORT_NAME_DESCENDING = 1,
    SORT_VALUE_ASCENDING = 2,
    SORT_VALUE_DESCENDING = 3,
};

// What the clipboard offers to a program-unit editor.
using EDT_CLIP_TYPE = LONG;
inline constexpr EDT_CLIP_TYPE EDT_CLIP_NONE = 0;
inline constexpr EDT_CLIP_TYPE EDT_CLIP_ELEMENT = 1;
inline constexpr EDT_CLIP_TYPE EDT_CLIP_NETWORK = 2;
inline constexpr EDT_CLIP_TYPE EDT_CLIP_POU = 3;
inline constexpr EDT_CLIP_TYPE EDT_CLIP_DB = 4;

// One row of the cross-reference window: element, address, POU, location, context.
struct VIEW_XR_REFERENCE
{
    CString m_strElement;
    CString m_strAddress;
    CString m_strPou;
    CString m_strLocation;
    CString m_strContext;
};

// The position of a search in the cross-reference views.
struct XREF_FIND_LOCATION
{
    WORD m_wRow = 0;
    WORD m_wColumn = 0;
};

// What the editor shows of a loaded instruction library.
struct LIB_CATEGORY_INFO
{
    char szName[33] = {};
    char szHelpFile[260] = {};
    int nHelpOffset = 0;
    int nHelpContext = 0;
    GUID guid = GUID_NULL;
    int bHasSymbolTable = 0;
};

// One operand of an STL or data-block line: its symbol, address or literal text (while
// program status is on, value holds the operand's current value), and its validation flags
// with the kind bit (OPF_LITERAL, OPF_ADDRESS or OPF_SYMBOL) in the first word.
struct OPERAND_ELEMENT
{
    CString symbol;
    CString address;
    CString value;
    OPERAND_FLAGS flags;
};
