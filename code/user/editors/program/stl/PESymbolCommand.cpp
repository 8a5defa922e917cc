// The symbol dialogs of the text editors.
#include <ProgramEditor/stl/PESymbolCommand.h>

#include <ProgramEditor/model/PEShell.h>

#include <Execgate/ExecTxt.h>
#include <TableEditors/symbols/PdSelectSymbol.h>
#include <TableEditors/symbols/PdSymbolDialogs.h>

namespace
{

constexpr UINT kSymGeneralFailure = 4694;
constexpr DWORD kSymNameIsPlaceholder = 0x1;
constexpr DWORD kSymLiteral = 0x400;
// Every data type but those of bits 15 to 17, when there is no operand.
constexpr DWORD kSymAnyType = 0xFFFC7FFF;

} // namespace

// Runs in three steps: read the operand at the caret, show the dialog for nID, then put the chosen
// name into the text. Returns TRUE only if the text was replaced; a failed query, a cancelled
// dialog or an unknown id gives FALSE.
BOOL PERunSymbolCommand(UINT nID, CZelTextView& view, const Pd_ID& pou, unsigned short network, BOOL needOperand)
{
    IPEShell& shell = PEGetShell();
    const int line = view.GetCaretLine();
    const int column = view.GetCaretColumn();
    OPERAND_ELEMENT operand;
    DWORD mask = kSymAnyType;
    // Only the select command with needOperand FALSE skips the query, and it then offers the types
    // of kSymAnyType.
    if (needOperand || nID != PE_CMD_SELECT_SYMBOL)
    {
        long status = TXT_GetOperand(pou, network, line, column, operand);
        DATA_TYPE_MASK types = static_cast<DATA_TYPE_MASK>(0);
        // The type is asked for only if the operand was found, so status holds the first failure
        // and one test serves both calls.
        if (status >= 0)
            status = TXT_GetOperandDataType(pou, network, line, column, types);
        if (status < 0)
        {
            shell.ReportError(kSymGeneralFailure, status);
            return FALSE;
        }
        mask = static_cast<DWORD>(types);
    }
    CString name;
    INT_PTR result = IDCANCEL;
    if (nID == PE_CMD_DEFINE_SYMBOL)
    {
        PdDefineSymbol dialog;
        const DWORD flags = operand.flags.m_dwFlags;
        // A placeholder is not a real name, so the dialog opens with an empty name field.
        dialog.SetSymbolName((flags & kSymNameIsPlaceholder) ? CString() : operand.symbol);
        // A literal is shown by its value, other operands by their address.
        dialog.SetAddress((flags & kSymLiteral) ? operand.value : operand.address);
        dialog.SetDataTypeMask(mask);
        result = dialog.DoModal();
        name = dialog.GetSymbolName();
    }
    else if (nID == PE_CMD_EDIT_SYMBOL)
    {
        PdEditSymbol dialog;
        dialog.SetSymbolName(operand.symbol);
        dialog.SetAddress(operand.address);
        dialog.SetDataTypeMask(mask);
        result = dialog.DoModal();
        name = dialog.GetSymbolName();
    }
    else if (nID == PE_CMD_SELECT_SYMBOL)
    {
        PdSelectSymbol dialog;
        dialog.SetDataTypeMask(mask);
        result = dialog.DoModal();
        name = dialog.GetSymbolName();
    }
    if (result != IDOK)
        return FALSE;
    // The word under the caret becomes the symbol's name.
    view.SelectWordAtCaret();
    const BOOL changed = view.ReplaceSelection(name);
    // Returns the keyboard to the text once the dialog is gone.
    view.SetFocus();
    return changed;
}
