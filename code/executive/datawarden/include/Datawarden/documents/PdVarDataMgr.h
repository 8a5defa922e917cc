// PdVarDataMgr: the local variable tables of the program units: their canonical shape, the
// derived types, formats and memory areas, and the assignment of local addresses.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/StatusCode.h>
#include <Objkeep/PdVarObjMgr.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <afx/CArray.h>
#include <Ifaceset/object/CClipboardRow.h>

#include <functional>

// Undo option of a pasted rectangle.
inline constexpr LONG VAR_UNDO_PASTE_RECT = 7;

inline constexpr STATUSCODE SC_VAR_NOT_DEFINED = ZelResult(0xA00009F6);
inline constexpr STATUSCODE SC_VAR_BAD_OPERAND = ZelResult(0xE0000AF8);
inline constexpr STATUSCODE SC_VAR_BAD_NAME = ZelResult(0xA0000967);

// Data type bits of a local.
namespace PdVarTypes
{
inline constexpr DWORD Bool = 0x2;
inline constexpr DWORD Byte = 0x4;
inline constexpr DWORD Word = 0x8;
inline constexpr DWORD DWord = 0x10;
inline constexpr DWORD Int = 0x40;
inline constexpr DWORD DInt = 0x80;
inline constexpr DWORD Real = 0x1000;
inline constexpr DWORD Char = 0x40000;
inline constexpr DWORD String = 0x100000;
inline constexpr DWORD EnBool = 0x80000002;
} // namespace PdVarTypes

class PdVarDataMgr : public PdVarObjMgr
{
public:
    // Parameters that receive addresses; local memory is L0 to L59.
    static constexpr int MaxParameters = 16;

    PdVarDataMgr() = default;

    // The new table of a unit: EN, IN, IN_OUT, OUT, TEMP for a subroutine, four TEMP rows
    // for the others.
    LONG Initialialize(const Pd_ID& id);
    LONG CompleteVarTable(const Pd_ID& id);

    LONG GetNumberRows(const Pd_ID& id, WORD& rows) const;
    LONG GetRow(const Pd_ID& id, WORD row, PdLocal& local) const;
    LONG GetDataTypes(const Pd_ID& id, WORD row, CDWordArray& types) const;
    using PdVarObjMgr::GetLocal;
    LONG GetLocal(const Pd_ID& id, const COperand& operand, PdLocal& local) const;

    // Whether `count` rows pasted from the start row on stay within the table's last possible
    // row: 0, or SC_OBJ_ROW_FAILED (asked before the pasted text is read row by row).
    LONG CheckPasteRoom(const Pd_ID& id, WORD start, size_t count) const;

    LONG InsertRow(const Pd_ID& id, WORD row, int bUndo);
    LONG InsertRowBelow(const Pd_ID& id, WORD row, int bUndo);
    LONG DeleteRow(const Pd_ID& id, WORD row, int bUndo, int bShift = TRUE);
    LONG SetName(const Pd_ID& id, WORD row, const CString& name, int bSyntaxError, int bUndo);
    LONG SetDataType(const Pd_ID& id, WORD row, DWORD dataType, int bUndo);
    LONG SetComment(const Pd_ID& id, WORD row, const CString& comment, int bUndo);
    LONG DeleteRect(const Pd_ID& id, const VAR_RECTANGLE& rect, int bUndo);
    LONG Undo(const Pd_ID& id, VAR_RECTANGLE& rect, VAR_UNDO_OPTION& option);
    LONG CopyRect(const Pd_ID&, const VAR_RECTANGLE&) { return 0; }
    LONG CutRect(const Pd_ID&, const VAR_RECTANGLE&) { return 0; }
    // Pastes rows of cells (left to right from the rectangle's first column; the address and
    // variable type columns are passed over) onto the rows from the rectangle's first row on,
    // appending rows past the last one; the EN row is left as it is. Each row keeps its
    // section. Names are stored as given (the caller checks them) and the table is
    // normalised once at the end, in one undo step.
    LONG PasteRect(const Pd_ID& id, const VAR_RECTANGLE& rect, const CClipboardRowArray& rows,
                   const std::function<DWORD(const CString&)>& dataTypeOf, int bUndo);

    static DWORD GetMemArea(VAR_TYPE kind, DWORD dataType);
    static STATUS_FORMAT GetStatusFormat(DWORD dataType, STATUS_FORMAT current);
    // Advances the running offset from a variable of the previous size to one of the new
    // size; true when the new one fits into local memory.
    static bool GetOffset(OPERAND_SIZE previous, OPERAND_SIZE size, DWORD& offset);

protected:
    LONG AdjustAddresses(const Pd_ID& id);
    LONG AdjustMemAreas(const Pd_ID& id);
    LONG AdjustTypes(const Pd_ID& id);
    LONG AdjustStatus(const Pd_ID& id);
    LONG AddEnable(const Pd_ID& id);
    LONG AddOpenRow(const Pd_ID& id, WORD row);
    // In STL the EN row of a subroutine is hidden: incoming rows move down by one.
    bool AdjustRowIndex(const Pd_ID& id, WORD& row) const;

private:
    // Runs a change inside an undo record when asked: a failure closes the record and puts
    // the table back.
    LONG Recorded(const Pd_ID& id, int bUndo, const VAR_RECTANGLE& rect, VAR_UNDO_OPTION option,
                  const std::function<void()>& change);
    void Finish(const Pd_ID& id);
};

extern PdVarDataMgr g_VarDataMgr;
