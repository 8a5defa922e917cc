// PEOperandDialogs: the dialogs the LAD/FBD controls open on the operand at the cursor (define,
// edit and select a symbol; write or force a value). The program installs its dialogs; without
// them the commands do nothing.
#pragma once

#include <ExecgateInterfaces/GridRecords.h>
#include <afx/CString.h>

class PEOperandDialogs
{
public:
    virtual ~PEOperandDialogs() = default;
    // Each answers TRUE when the user confirmed; name receives the symbol to write.
    virtual BOOL DefineSymbol(CString& name, const CString& address, DWORD typeMask) = 0;
    virtual BOOL EditSymbol(CString& name, const CString& address, DWORD typeMask) = 0;
    virtual BOOL SelectSymbol(CString& name, DWORD typeMask) = 0;
    // Mode 1 force, 4 write; the dialog itself sends the value to the controller.
    virtual void WriteForce(int mode, const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                            const CString& address, const CString& value) = 0;
    // Asks for the controller's password (10 bytes) and authorises with it; answers the
    // authorisation's status, or the refusal the caller had when the user cancelled.
    virtual LONG Authorize(LONG refusal) = 0;
};

// The installed dialogs (not owned; null: none) and the previous ones.
PEOperandDialogs* PEGetOperandDialogs();
PEOperandDialogs* PESetOperandDialogs(PEOperandDialogs* pDialogs);
