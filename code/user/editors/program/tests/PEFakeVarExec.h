// The local variable table of every POU, held in memory for the program editor's window tests:
// a few rows per POU, named after the POU so that a test sees which POU the table shows.
#pragma once

#include <TableEditors/localvars/PdVarExec.h>

#include <string>
#include <vector>

// Stands in for the variable table behind IPdVarExec: it hands itself to PdSetVarExec when built
// and passes null there when destroyed, so a test keeps one alive for as long as a table window
// may ask for rows. Rows are computed from the POU and row number on each request; nothing is
// stored, so every edit answers 0 and changes nothing.
class PEFakeVarExec final : public IPdVarExec
{
public:
    PEFakeVarExec() { PdSetVarExec(this); }
    ~PEFakeVarExec() override { PdSetVarExec(nullptr); }

    LONG GetNumberRows(const Pd_ID& pou, WORD& count) override
    {
        m_lastPou = pou;
        count = 3;
        return 0;
    }
    LONG GetRow(const Pd_ID& pou, WORD row, VAR_ELEMENT& element) override
    {
        static const char* const kinds[] = {"IN", "OUT", "TEMP"};
        static const char* const types[] = {"BOOL", "INT", "REAL"};
        // Clears what the caller's element held from an earlier row, since only some fields are
        // set below.
        element = VAR_ELEMENT{};
        // Offset 7 and row 1 give "Pou7_Var1".
        element.strName.Format("Pou%d_Var%d", pou.offset, row);
        element.strVarType = kinds[row % 3];
        element.strDataType = types[row % 3];
        // Rows 0, 1 and 2 give LB0, LW2 and LW4.
        element.strAddress.Format("L%c%d", row == 0 ? 'B' : 'W', 2 * row);
        element.strComment.Format("Local %d of unit %d", row, pou.offset);
        element.flags = 0x8;
        return 0;
    }
    LONG SetName(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG SetDataType(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG SetComment(const Pd_ID&, WORD, const CString&) override { return 0; }
    LONG GetDataTypes(const Pd_ID&, WORD, CString& types) override
    {
        // Each type name, the last included, ends with a line break.
        types = "BOOL\r\nINT\r\nREAL\r\n";
        return 0;
    }
    LONG InsertRow(const Pd_ID&, WORD) override { return 0; }
    LONG InsertRowBelow(const Pd_ID&, WORD) override { return 0; }
    LONG DeleteRect(const Pd_ID&, const VAR_RECTANGLE&) override { return 0; }
    LONG PasteRect(const Pd_ID&, const VAR_RECTANGLE&) override { return 0; }
    LONG IsUndoAvailable(const Pd_ID&, int& available) override
    {
        available = 0;
        return 0;
    }
    LONG Undo(const Pd_ID&, VAR_RECTANGLE&) override { return 0; }
    LONG SetFindOptions(const FIND_REPLACE_OPTIONS&, VAR_FIND_LOCATION&) override { return 0; }
    LONG Find(VAR_FIND_LOCATION&) override { return 0; }
    LONG Replace(VAR_FIND_LOCATION&) override { return 0; }
    LONG ReplaceAll(WORD& count) override
    {
        count = 0;
        return 0;
    }

    // Set by GetNumberRows alone; reading a row does not change it.
    Pd_ID m_lastPou;
};
