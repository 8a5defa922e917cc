// IAutoCompleteSource: the executive calls that the symbol completion edit makes. The program
// implements it over the executive interface; tests use a fake.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class EXSymbolsVector;
class Pd_ID;

class IAutoCompleteSource
{
public:
    virtual ~IAutoCompleteSource() = default;
    // Fills the list with the symbols whose data type is in the mask; 0 or a status code.
    virtual LONG SYM_GetNamesFromType(DWORD dwTypeMask, EXSymbolsVector& list) = 0;
    // The number of rows of a program unit's local variable table; 0 or a status code.
    virtual LONG VAR_GetNumberRows(const Pd_ID& id, int& nCount) = 0;
    // One local variable row's name and flag word; 0 or a status code.
    virtual LONG VAR_GetRow(const Pd_ID& id, int nRow, CString& name, DWORD& dwFlags) = 0;
    // Shows a failed call's status with the warning text (task-modal).
    virtual void ReportError(UINT nTextID, LONG status) = 0;
};
