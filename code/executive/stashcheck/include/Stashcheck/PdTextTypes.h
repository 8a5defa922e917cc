// The records through which the STL and data-block editors learn about their lines and
// operands.
#pragma once

#include <Datawarden/documents/PdTxtDataMgr.h>
#include <ExecgateInterfaces/ServiceRecords.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/PdClrString.h>
#include <Ifaceset/object/PdClrStringList.h>
#include <Sysbase/code/PdOperandList.h>
#include <afx/CString.h>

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
