// The records that the symbol-table and local-variable verbs exchange with the table editors
// and the find engine.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <ExecgateInterfaces/FindReplaceOptions.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// One row of the local variable table editor.
struct VAR_ELEMENT
{
    CString strAddress;
    CString strName;
    CString strVarType;
    CString strDataType;
    CString strComment;
    // 0x1 bad value, 0x2 name or value used illegally, 0x4 bad name text, 0x8 editable.
    WORD flags = 0;
};

// A position of the find engine in the symbol tables: the table, the row and the column
// (3 name, 6 comment).
struct SYM_FIND_LOCATION
{
    Pd_ID id;
    WORD row = 0;
    WORD column = 3;
};

// A position of the find engine in a unit's local variables: the unit, the row and the
// column (1 name, 4 comment).
struct VAR_FIND_LOCATION
{
    Pd_ID id;
    WORD row = 0;
    WORD column = 1;
};
