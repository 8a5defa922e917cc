// PdFbdElementStream: the element stream of the block-diagram clipboard ("Pd FBD ELEMENT"):
// the cell record, the power-flow row count, every operand slot and the saved pin marks.
#pragma once

#include <Datawarden/network/GridTypes.h>
#include <Datawarden/network/PdElementClipboard.h>

#include <utility>
#include <vector>

struct PdFbdElementStream
{
    // A box has at most 32 marked pins.
    static constexpr WORD MaxTicks = 32;

    GRID_MATRIX_ELEMENT record;
    BYTE powerFlowRows = 0;
    // Operand records with their numbers (already reduced by the copy's skip).
    std::vector<std::pair<WORD, COperand>> operands;
    // Saved marks: the tick value (0 to 4) and the pin's side (0 input, 2 output).
    std::vector<std::pair<GRID_TICK_TYPE, GRID_ALIGN>> ticks;

    std::vector<BYTE> Write() const;
    // Reads a stream that came from outside; SC_DW_CLIPBOARD_EMPTY for a short or damaged
    // stream, more than 512 operand records, more than 32 marks, or a mark or side out of
    // range. Nothing is kept from a refused stream.
    LONG Read(const std::vector<BYTE>& stream);
};
