// The symbol dialogs on an operand of a statement-list line or a data block line: Define Symbol,
// Edit Symbol and Select Symbol, proposed from the operand under the caret.
#pragma once

#include <ui/controls/CZelTextView.h>

#include <Ifaceset/object/Pd_ID.h>

// Command ids of the symbol dialogs.
inline constexpr UINT PE_CMD_DEFINE_SYMBOL = 33224;
inline constexpr UINT PE_CMD_EDIT_SYMBOL = 40160;
inline constexpr UINT PE_CMD_SELECT_SYMBOL = 40161;

// Runs the dialog of the command for the operand at the view's caret (network of the POU or
// page) and, on OK, replaces the word at the caret with the dialog's symbol name. `needOperand`
// FALSE lets Select Symbol run without an operand (all data types offered). Answers TRUE when
// the text changed. A failing executive call is reported and ends the command.
BOOL PERunSymbolCommand(UINT nID, CZelTextView& view, const Pd_ID& pou, unsigned short network, BOOL needOperand);
