// PdSymDataMgr: symbol tables and the "Pd SYM TABLE ALL" clipboard format.
#include <Datawarden/documents/PdSymDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <texts/Resbroker.h>

namespace
{

constexpr STATUSCODE SC_DW_CLIPBOARD_REFUSED = ZelResult(0x800401D0);

bool IsTableType(Pd_IDType type)
{
    return type == 3000 || type == 3001 || type == 3002;
}

} // namespace

LONG PdSymDataMgr::GetCount(Pd_IDType type, WORD& count) const
{
    if (type != 3003)
        return m_Sym.GetCount(type, count);
    count = 0;
    for (Pd_IDType kind : {3000, 3001, 3002})
    {
        WORD n = 0;
        const LONG status = m_Sym.GetCount(kind, n);
        if (status < 0)
            return status;
        count = static_cast<WORD>(count + n);
    }
    return 0;
}

LONG PdSymDataMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    if (type != 3003)
        return m_Sym.GetId(type, index, id);
    for (Pd_IDType kind : {3000, 3001, 3002})
    {
        WORD n = 0;
        const LONG status = m_Sym.GetCount(kind, n);
        if (status < 0)
            return status;
        if (index < n)
            return m_Sym.GetId(kind, index, id);
        index = static_cast<WORD>(index - n);
    }
    return SC_OBJ_NO_SYM_TABLE;
}

LONG PdSymDataMgr::Insert(Pd_IDType type, Pd_ID& id, int bAddRows)
{
    LONG status = m_Sym.Insert(type, id);
    if (status < 0)
        return status;
    if ((id.protection & 0x111) != 0 && bAddRows)
    {
        status = InsertRow(id, 0, 5);
        if (status < 0)
            return status;
        m_Sym.FlushUndo(id);
    }
    const int baseId = (id.protection & 0x111) != 0   ? 4727
                       : (id.protection & 0x222) != 0 ? 4753
                       : (id.protection & 0x888) != 0 ? 4726
                                                      : 0;
    CString base;
    if (baseId != 0)
        Resbroker_GetString(baseId, base);
    WORD count = 0;
    status = GetCount(3003, count);
    if (status < 0)
        return status;
    for (int number = id.offset + 1;; ++number)
    {
        CString candidate;
        candidate.Format("%s%d", base.GetString(), number);
        bool taken = false;
        for (WORD i = 0; i < count && !taken; ++i)
        {
            Pd_ID other;
            CString name;
            if (GetId(3003, i, other) >= 0 && m_Sym.GetName(other, name) >= 0)
                taken = name == candidate;
        }
        if (!taken)
            return m_Sym.SetName(id, candidate);
    }
}

LONG PdSymDataMgr::InsertRow(const Pd_ID& id, WORD first, WORD count)
{
    WORD rows = 0;
    LONG status = m_Sym.GetNumRows(id, rows);
    if (status < 0)
        return status;
    if (rows + count > MaxRows)
        return SC_SYM_TOO_MANY_ROWS;
    SYM_RECTANGLE rect;
    rect.startColumn = 3;
    rect.startRow = first;
    rect.endColumn = 6;
    rect.endRow = static_cast<WORD>(first + count - 1);
    status = m_Sym.RecordOn(id, rect, 5);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count && status >= 0; ++i)
        status = m_Sym.InsertRow(id, first);
    const LONG off = m_Sym.RecordOff();
    return status < 0 ? status : off;
}

LONG PdSymDataMgr::IsInsertAvailable(Pd_IDType type, int& bAvailable) const
{
    bAvailable = 0;
    WORD count = 0;
    if (type == 3000 || type == 3001)
        bAvailable = m_Sym.GetCount(type, count) >= 0 && count < 32 ? 1 : 0;
    else if (type == 3002)
        bAvailable = m_Sym.GetCount(type, count) >= 0 && count < 65534 ? 1 : 0;
    return 0;
}

void PdSymDataMgr::RegisterClipboardFormatA()
{
    PdRegisterClipFormat(PD_CF_SYM_TABLE);
}

LONG PdSymDataMgr::Copy(const Pd_ID& id)
{
    RegisterClipboardFormatA();
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdGlbTable* pTable = nullptr;
            const LONG status = m_Sym.GetSymTable(id, pTable);
            if (status < 0)
                return status;
            CCompMemFile file;
            g_pProject->GetSymTableMap()->Store(id, file);
            PdClipDataSource source;
            source.CacheData(PD_CF_SYM_TABLE,
                             PdDocClipboard::WrapDocument(PdDocClipboard::PackId(id), PdDocClipboard::Contents(file)));
            return source.SetClipboard() ? status : SC_DW_CLIPBOARD_REFUSED;
        });
}

LONG PdSymDataMgr::Cut(const Pd_ID& id)
{
    const LONG status = Copy(id);
    if (status < 0)
        return status;
    return Delete(id);
}

LONG PdSymDataMgr::IsPasteAvailable(int& bAvailable) const
{
    bAvailable = 0;
    RegisterClipboardFormatA();
    std::vector<BYTE> envelope;
    if (!PdDocClipboard::ReadClipboard(PD_CF_SYM_TABLE, envelope) || envelope.size() < PdDocClipboard::DocumentHeader)
        return 0;
    const DWORD packed =
        envelope[1] | (envelope[2] << 8) | (envelope[3] << 16) | (static_cast<DWORD>(envelope[4]) << 24);
    return IsInsertAvailable(static_cast<Pd_IDType>(packed >> 16), bAvailable);
}

LONG PdSymDataMgr::Paste(Pd_ID& id)
{
    int bAvailable = 0;
    LONG status = IsPasteAvailable(bAvailable);
    if (status < 0 || !bAvailable)
        return status;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            if (g_pProject == nullptr)
                return SC_OBJ_NO_PROJECT;
            CCompMemFile file;
            LONG result = PdDocClipboard::ReadDocument(PD_CF_SYM_TABLE, id, file);
            if (result < 0)
                return result;
            if (!IsTableType(id.type) || file.GetLength() == 0)
                return SC_DW_CLIPBOARD_EMPTY;
            PdGlbTableMap& map = *g_pProject->GetSymTableMap();
            PdGlbTable* pExisting = nullptr;
            if (!map.GetAt(id, pExisting))
            {
                // Read into a scratch map first, so that a bad body leaves the project alone.
                PdGlbTableMap scratch;
                scratch.Retrieve(id, file);
                file.SeekToBegin();
                map.Retrieve(id, file);
                return 0;
            }
            PdGlbTableMap scratch;
            scratch.Retrieve(id, file);
            file.SeekToBegin();
            result = Insert(id.type, id, FALSE);
            if (result < 0)
                return result;
            CString name;
            result = m_Sym.GetName(id, name);
            if (result < 0)
                return result;
            map.Retrieve(id, file);
            return m_Sym.SetName(id, name);
        });
}
