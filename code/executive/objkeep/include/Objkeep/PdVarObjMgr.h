// PdVarObjMgr: the object manager of the units' local variable tables, with undo.
#pragma once

#include <afx/CString.h>
#include <Objkeep/PdEventMap.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/symbols/PdLocal.h>

class PdLocTable;

// Every operation returns SC_OBJ_NO_PROJECT without a current project, SC_OBJ_NO_POU for a
// unit the project lacks and SC_OBJ_ROW_FAILED for a row outside the table; a failed
// operation changes nothing. The rows are edited in the unit's own table; changes are
// recorded in the unit's local-variable undo list while a recording is open.
class PdVarObjMgr : public PdUndoMgr
{
public:
    explicit PdVarObjMgr(int bRegister = TRUE);
    PdVarObjMgr(const PdVarObjMgr& other);
    PdVarObjMgr& operator=(const PdVarObjMgr& other);
    ~PdVarObjMgr() override;

    const GUID& GetObjectManagerId() const override;
    PdUndoMgr* New() const override;

    LONG GetNumRows(const Pd_ID& id, WORD& rows) const;
    // A copy of the row (an empty row gives a default local).
    LONG GetRow(const Pd_ID& id, WORD row, PdLocal& local) const;
    // Replaces the row by a copy; flag 1 also stamps the unit modified (a change of the
    // compiled program), 0 only marks the project modified.
    LONG SetRow(const Pd_ID& id, WORD row, const PdLocal& local, int bStamp);
    // Inserts a default local of the kind before the row (the row count at most).
    LONG InsertRow(const Pd_ID& id, WORD row, VAR_TYPE type);
    LONG DeleteRow(const Pd_ID& id, WORD row);
    // The unit's local of that name (address); SC_OBJ_LOCAL_NOT_FOUND when there is none.
    LONG GetLocal(const Pd_ID& id, const CString& name, PdLocal& local) const;
    LONG GetLocal(const Pd_ID& id, const ADDRESS_STRUCT& address, PdLocal& local) const;
    // Ends a structural change: the edited table is the unit's table, and the unit is
    // stamped modified.
    LONG Commit(const Pd_ID& id);

    using PdUndoMgr::RecordOn;
    using PdUndoMgr::Undo;
    LONG RecordOn(const Pd_ID& id, const VAR_RECTANGLE& rect, const VAR_UNDO_OPTION& option);
    // Undoes the unit's last transaction and gives back its rectangle and option. The flag
    // (1: rolling back a failed edit) changes nothing: either way the table is put back.
    LONG Undo(const Pd_ID& id, VAR_RECTANGLE& rect, VAR_UNDO_OPTION& option, int bFlag);

protected:
    PdUndoList GetUndoList() const override { return PD_UNDO_LIST_VAR; }

private:
    static PdLocTable& Table(const Pd_ID& id);

    PdVarEventMap m_Events;
};
