// IPdVarExec: the executive calls of the local variable table (its rows, their fields, row
// edits, undo, find and replace), so that the table runs against a fake as well as against
// the executive. PdVarExecGate calls the executive.
#pragma once

#include <Execgate/ExecSym.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

// Calls name the program unit by its Pd_ID and the row by a WORD, except the find group, which
// works from a location and earlier options. The LONG returned is a status; results come back
// through the reference parameters. The view and its cell data each hold the interface by
// reference, so an implementation must outlive both.
class IPdVarExec
{
public:
    virtual ~IPdVarExec() = default;
    virtual LONG GetNumberRows(const Pd_ID& pou, WORD& count) = 0;
    virtual LONG GetRow(const Pd_ID& pou, WORD row, VAR_ELEMENT& element) = 0;
    virtual LONG SetName(const Pd_ID& pou, WORD row, const CString& text) = 0;
    virtual LONG SetDataType(const Pd_ID& pou, WORD row, const CString& text) = 0;
    virtual LONG SetComment(const Pd_ID& pou, WORD row, const CString& text) = 0;
    virtual LONG GetDataTypes(const Pd_ID& pou, WORD row, CString& types) = 0;
    virtual LONG InsertRow(const Pd_ID& pou, WORD row) = 0;
    virtual LONG InsertRowBelow(const Pd_ID& pou, WORD row) = 0;
    virtual LONG DeleteRect(const Pd_ID& pou, const VAR_RECTANGLE& rect) = 0;
    // Pastes the clipboard's text at the rectangle's first cell, in one undo step.
    virtual LONG PasteRect(const Pd_ID& pou, const VAR_RECTANGLE& rect) = 0;
    // The answer is in available, not in the return value, which only tells how the query itself
    // went.
    virtual LONG IsUndoAvailable(const Pd_ID& pou, int& available) = 0;
    // Takes no rectangle to undo: changed is output, the cells the step touched.
    virtual LONG Undo(const Pd_ID& pou, VAR_RECTANGLE& changed) = 0;
    // Comes before Find, Replace and ReplaceAll, none of which takes the options; it also fills
    // the location that the first Find is given.
    virtual LONG SetFindOptions(const FIND_REPLACE_OPTIONS& options, VAR_FIND_LOCATION& location) = 0;
    virtual LONG Find(VAR_FIND_LOCATION& location) = 0;
    virtual LONG Replace(VAR_FIND_LOCATION& location) = 0;
    // Has neither unit nor location to go by, so its scope rests on the last SetFindOptions; count
    // is output.
    virtual LONG ReplaceAll(WORD& count) = 0;
};

// Holds no state of its own; the inline methods hand their arguments to the VAR_ function of the
// same name and return its status unchanged.
class PdVarExecGate final : public IPdVarExec
{
public:
    LONG GetNumberRows(const Pd_ID& pou, WORD& count) override;
    LONG GetRow(const Pd_ID& pou, WORD row, VAR_ELEMENT& element) override { return VAR_GetRow(pou, row, element); }
    LONG SetName(const Pd_ID& pou, WORD row, const CString& text) override { return VAR_SetName(pou, row, text); }
    LONG SetDataType(const Pd_ID& pou, WORD row, const CString& text) override
    {
        return VAR_SetDataType(pou, row, text);
    }
    LONG SetComment(const Pd_ID& pou, WORD row, const CString& text) override { return VAR_SetComment(pou, row, text); }
    LONG GetDataTypes(const Pd_ID& pou, WORD row, CString& types) override { return VAR_GetDataTypes(pou, row, types); }
    LONG InsertRow(const Pd_ID& pou, WORD row) override { return VAR_InsertRow(pou, row); }
    LONG InsertRowBelow(const Pd_ID& pou, WORD row) override { return VAR_InsertRowBelow(pou, row); }
    LONG DeleteRect(const Pd_ID& pou, const VAR_RECTANGLE& rect) override { return VAR_DeleteRect(pou, rect); }
    LONG PasteRect(const Pd_ID& pou, const VAR_RECTANGLE& rect) override { return VAR_PasteRect(pou, rect); }
    LONG IsUndoAvailable(const Pd_ID& pou, int& available) override { return VAR_IsUndoAvailable(pou, available); }
    LONG Undo(const Pd_ID& pou, VAR_RECTANGLE& changed) override;
    LONG SetFindOptions(const FIND_REPLACE_OPTIONS& options, VAR_FIND_LOCATION& location) override
    {
        return VAR_SetFindOptions(options, location);
    }
    LONG Find(VAR_FIND_LOCATION& location) override { return VAR_Find(location); }
    LONG Replace(VAR_FIND_LOCATION& location) override { return VAR_Replace(location); }
    LONG ReplaceAll(WORD& count) override;
};

IPdVarExec& PdGetVarExec();
// An m_exec reference bound earlier cannot be reseated, so installing another object here does not
// redirect existing views or cell data.
void PdSetVarExec(IPdVarExec* pExec);
