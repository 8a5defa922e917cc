// The simulated controller's reading of a downloaded program block: the main program's
// instructions as the program scan runs them, decoded with the instruction signatures; and
// the timer resolutions of a controller type from the device feature file. Test equipment:
// only the simulator's peer and tests link it.
#pragma once

#include "PlcSim/CSimProgramScan.h"

#include <string>
#include <vector>

// The program of a program block (its header, then its code): the main program, the
// subroutines and the interrupt routines, a protected unit's code restored as the controller
// restores it. Decoding stops at bytes it cannot decode; *pError (when given) then says why.
// An instruction the simulator does not execute is decoded as CSimProgramScan::Op::Unknown (the
// scan refuses it when it gets there). The signature file is `signatures` (empty: the source
// tree's).
std::vector<CSimProgramScan::Instruction>
PlcSimDecodeProgram(const std::vector<BYTE>& block, const std::string& signatures, std::string* pError = nullptr);

// The scan's area code of an operand's memory area (the wire's area codes, and the scan's own
// for timers, counters, high-speed counters, accumulators and local memory); 0 for an area the
// scan does not reach.
BYTE PlcSimWireArea(DWORD area);

// The `timer` lines of the device record whose name is `type` (for example "CPU M4X") in a
// device feature file; empty when the file or the record is missing.
std::vector<CSimProgramScan::TimerRange> PlcSimTimerRanges(const std::string& featureFile, const std::string& type);
