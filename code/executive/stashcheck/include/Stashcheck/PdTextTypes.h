// The records through which the STL and data-block editors learn about their lines and
// operands.
#pragma once

#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/PdClrString.h>
#include <Ifaceset/object/PdClrStringList.h>
#include <Sysbase/code/PdOperandList.h>
#include <afx/CString.h>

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

// Colour classes of the text runs.
enum : LONG
{
    PD_CLR_PLAIN = 0,
    PD_CLR_MNEMONIC = 1,
    PD_CLR_SYMBOL = 3,
    PD_CLR_ADDRESS = 4,
    PD_CLR_LITERAL = 5,
    PD_CLR_COMMENT = 6,
    PD_CLR_ERROR = 7,
};

// Error sub-codes of an operand run.
enum : LONG
{
    PD_CLR_OK = 0,
    PD_CLR_UNPARSED = 1,
    PD_CLR_INVALID = 2,
    PD_CLR_UNDEFINED = 3,
};
