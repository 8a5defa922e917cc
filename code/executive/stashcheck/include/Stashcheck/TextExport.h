// The statement-list text of program units as the export and the network copy write it:
// block keywords, title, declarations, networks with their titles, comments and lines. Each
// writer appends to the text it is given and returns a status (0 or more for success).
#pragma once

#include <Ifaceset/Pd_ID.h>
#include <win/WinTypes.h>

#include <string>

long ExportAllProgramUnits(std::string& out);
long ExportProgramUnit(std::string& out, const Pd_ID& unit);
long ExportProgramUnitTitle(std::string& out, const Pd_ID& unit);
long ExportLocalVariables(std::string& out, const Pd_ID& unit);
long ExportNetwork(std::string& out, const Pd_ID& unit, WORD network);
