// The simulated controller's instruction table: every instruction its scan executes, by the
// signature id the program block's code decodes to, with its mnemonic (international set)
// and what the scan does with it. The meaning of each entry is written beside it in
// CSimInstructionTable.cpp where the instruction tree and the device features leave it open.
// An id that is not in the table is an instruction the simulator refuses: the scan stops with
// the fatal error CSimProgramScan::kFaultInstruction.
#pragma once

#include "PlcSim/CSimProgramScan.h"

#include <vector>

struct SimInstructionEntry
{
    WORD id = 0;
    const char* mnemonic = "";
    const char* family = "";
    CSimProgramScan::Op op = CSimProgramScan::Op::Unknown;
    int width = 0; // bytes of the operation
    bool real = false;
    bool negated = false;
    CSimProgramScan::Relation relation = CSimProgramScan::Relation::Equal;
    CSimProgramScan::Join join = CSimProgramScan::Join::Load;
};

// The entry of a signature id; null for an instruction the simulator does not execute.
const SimInstructionEntry* PlcSimInstruction(WORD id);
// The whole table, in id order.
const std::vector<SimInstructionEntry>& PlcSimInstructions();
