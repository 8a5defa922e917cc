// PdVarObjMgr: rows of the local variable tables, changed through snapshots for undo.
#include <Objkeep/PdVarObjMgr.h>

#include <Objkeep/PdPouObjMgr.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/project/PdProjectList.h>

#include <new>

namespace
{

// {3B8E6F21-5C7D-4A19-9E42-B07A1C6D8F53}
constexpr GUID VarObjMgrId = {0x3B8E6F21, 0x5C7D, 0x4A19, {0x9E, 0x42, 0xB0, 0x7A, 0x1C, 0x6D, 0x8F, 0x53}};

PdPou* FindPou(PdProject& project, const Pd_ID& id)
{
    PdObject* pObject = project.GetPouMapObject();
    auto* pMap = pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
    PdPou* pPou = nullptr;
    return pMap != nullptr && pMap->GetAt(id, pPou) ? pPou : nullptr;
}

// A local table's snapshot: the table and the modification time of its unit, which the
// table's edits stamp.
bool StoreLocals(PdProject& project, const Pd_ID& id, CCompMemFile& file)
{
    PdPou* pPou = FindPou(project, id);
    if (pPou == nullptr)
        return false;
    file.WriteSystemTime(pPou->GetTimeModified());
    pPou->GetLocTable().Store(file);
    return true;
}

// A table whose unit has gone since goes with it; the unit's own snapshot brings it back.
void RestoreLocals(PdProject& project, const Pd_ID& id, CCompMemFile* pFile)
{
    PdPou* pPou = FindPou(project, id);
    if (pPou == nullptr || pFile == nullptr)
        return;
    const SYSTEMTIME modified = pFile->ReadSystemTime();
    PdLocTable table;
    table.Retrieve(*pFile);
    pPou->SetLocals(table);
    pPou->SetTimeModified(&modified);
}

const bool g_bVarAreas = (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_LOC_TABLE, {&StoreLocals, &RestoreLocals}), true);

void Changed(const Pd_ID& id, int bStamp)
{
    if (bStamp)
        PdPouObjMgr::Pou(id).SetTimeModified(nullptr);
    g_pProject->SetDirty(TRUE);
}

} // namespace

PdVarObjMgr::PdVarObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdVarObjMgr::PdVarObjMgr(const PdVarObjMgr& other) : PdUndoMgr(other) {}

PdVarObjMgr& PdVarObjMgr::operator=(const PdVarObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

PdVarObjMgr::~PdVarObjMgr()
{
    m_Events.RemoveAll();
}

const GUID& PdVarObjMgr::GetObjectManagerId() const
{
    return VarObjMgrId;
}

PdUndoMgr* PdVarObjMgr::New() const
{
    return new (std::nothrow) PdVarObjMgr(FALSE);
}

PdLocTable& PdVarObjMgr::Table(const Pd_ID& id)
{
    return PdPouObjMgr::Pou(id).GetLocTable();
}

LONG PdVarObjMgr::GetNumRows(const Pd_ID& id, WORD& rows) const
{
    return ZelCatchStatus([&]() { rows = static_cast<WORD>(Table(id).GetSize()); });
}

LONG PdVarObjMgr::GetRow(const Pd_ID& id, WORD row, PdLocal& local) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdLocal* pLocal = nullptr;
            if (!static_cast<const PdLocTable&>(Table(id)).GetAt(row, pLocal))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            local = pLocal != nullptr ? *pLocal : PdLocal();
        });
}

LONG PdVarObjMgr::SetRow(const Pd_ID& id, WORD row, const PdLocal& local, int bStamp)
{
    return Edit(
        [&]()
        {
            PdLocTable& table = Table(id);
            if (row >= table.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Touch(PD_UNDO_AREA_LOC_TABLE, id);
            if (!table.ReplaceAt(row, &local))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(id, bStamp);
        });
}

LONG PdVarObjMgr::InsertRow(const Pd_ID& id, WORD row, VAR_TYPE type)
{
    return Edit(
        [&]()
        {
            PdLocTable& table = Table(id);
            if (row > table.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            PdLocal local;
            local.SetVarType(type);
            Touch(PD_UNDO_AREA_LOC_TABLE, id);
            if (!table.InsertAt(row, &local))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(id, 1);
        });
}

LONG PdVarObjMgr::DeleteRow(const Pd_ID& id, WORD row)
{
    return Edit(
        [&]()
        {
            PdLocTable& table = Table(id);
            if (row >= table.GetSize())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Touch(PD_UNDO_AREA_LOC_TABLE, id);
            if (!table.RemoveAt(row))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(id, 1);
        });
}

LONG PdVarObjMgr::GetLocal(const Pd_ID& id, const CString& name, PdLocal& local) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdString text;
            text = name;
            // An operand that names no local is common: the answer is returned, not thrown.
            return Table(id).GetAt(text, local) ? 0L : static_cast<LONG>(SC_OBJ_LOCAL_NOT_FOUND);
        });
}

LONG PdVarObjMgr::GetLocal(const Pd_ID& id, const ADDRESS_STRUCT& address, PdLocal& local) const
{
    return ZelCatchStatus([&]()
                          { return Table(id).GetAt(address, local) ? 0L : static_cast<LONG>(SC_OBJ_LOCAL_NOT_FOUND); });
}

LONG PdVarObjMgr::Commit(const Pd_ID& id)
{
    return ZelCatchStatus(
        [&]()
        {
            // The edited table becomes the unit's table again, so that a subroutine's call
            // signature follows its parameters.
            PdPou& pou = PdPouObjMgr::Pou(id);
            pou.SetLocals(PdLocTable(pou.GetLocTable()));
            Changed(id, 1);
        });
}

LONG PdVarObjMgr::RecordOn(const Pd_ID& id, const VAR_RECTANGLE& rect, const VAR_UNDO_OPTION& option)
{
    return OpenTableRecording(id, PdUndoDetail::Of(rect, option), m_Events);
}

LONG PdVarObjMgr::Undo(const Pd_ID& id, VAR_RECTANGLE& rect, VAR_UNDO_OPTION& option, int)
{
    PdUndoDetail detail;
    const LONG status = UndoTable(id, detail);
    if (status == 0)
        detail.Get(rect, option);
    return status;
}
