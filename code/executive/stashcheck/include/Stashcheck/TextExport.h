// The statement-list text of program units as the export and the network copy write it:
// block keywords, title, declarations, networks with their titles, comments and lines; and
// the text of data blocks as the data-block export and copy write it. Each writer appends to
// the text it is given and returns a status (0 or more for success); the caller writes the
// text out and reports a write that fails.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

#include <string>

long ExportAllProgramUnits(std::string& out);
long ExportProgramUnit(std::string& out, const Pd_ID& unit);
long ExportProgramUnitTitle(std::string& out, const Pd_ID& unit);
long ExportLocalVariables(std::string& out, const Pd_ID& unit);
long ExportNetwork(std::string& out, const Pd_ID& unit, WORD network);

// The one writer of a data block as text, for the export and for the clipboard text of a
// copy: its comment lines each behind "//", a "BEGIN" line when bHeaders is set, then every
// line as plain text in export form (a symbolic constant written as its value). The text is
// appended to the file's contents.
long ExportDataBlock(std::string& file, const Pd_ID& block, bool bHeaders);
// The same writer as the service layer's verbs name it (without the "BEGIN" line when
// bWithoutBegin is set).
inline long WriteDataBlockText(std::string& file, const Pd_ID& block, bool bWithoutBegin)
{
    return ExportDataBlock(file, block, !bWithoutBegin);
}
// Every data block in the data-block manager's order (each through ExportDataBlock);
// with headers each between "DATA_BLOCK_TAB <name>" and "END_DATA_BLOCK_TAB" and with its
// "BEGIN" line.
long ExportDataBlocks(std::string& out, bool bHeaders);
