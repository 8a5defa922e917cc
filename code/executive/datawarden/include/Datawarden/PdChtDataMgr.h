// PdChtDataMgr: the status charts: new charts with their default names and rows, rows with
// undo, and the status-chart clipboard format.
#pragma once

#include <Objkeep/PdChtObjMgr.h>
#include <afx/CString.h>

inline constexpr STATUSCODE SC_CHT_TOO_MANY_ROWS = ZelResult(0xA00009C9);

class PdChtDataMgr
{
public:
    static constexpr WORD MaxRows = 150;
    static constexpr WORD MaxCharts = 32;

    // A new chart with 5 empty rows, named by text 4728 and the first free number.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    LONG InsertRow(const Pd_ID& id, WORD first, WORD count);
    // Flushes the chart's undo list, then deletes it.
    LONG Delete(const Pd_ID& id);
    LONG GetCount(Pd_IDType type, WORD& count) const { return m_Cht.GetCount(type, count); }
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const { return m_Cht.GetId(type, index, id); }
    LONG GetName(const Pd_ID& id, CString& name) const { return m_Cht.GetName(id, name); }
    LONG SetName(const Pd_ID& id, const CString& name) { return m_Cht.SetName(id, name); }
    LONG GetNumberRows(const Pd_ID& id, WORD& rows) const;
    LONG FlushUndo(const Pd_ID& id) { return m_Cht.FlushUndo(id); }

    static void RegisterClipboardFormatA();
    LONG Copy(const Pd_ID& id);
    LONG Cut(const Pd_ID& id);
    LONG IsPasteAvailable(int& bAvailable) const;
    LONG Paste(Pd_ID& id);

private:
    PdChtObjMgr m_Cht;
};

extern PdChtDataMgr g_ChtDataMgr;
