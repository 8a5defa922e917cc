// Fuzz target for the document clipboard formats: the first byte chooses the format (network
// run, subroutine, interrupt routine, status chart, symbol table, data page), the rest is put
// on the clipboard and pasted into a new project by the managers, as a paste from another
// instance would be. A paste may fail, but only with a status code, and reads stay inside
// the data.
#include "DocClipboardCommon.h"

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

// What one project holds of each kind: the units, charts, symbol tables and data pages, and the
// main program's networks.
struct Contents
{
    WORD units[3] = {};
    WORD charts = 0;
    WORD tables = 0;
    WORD pages = 0;
    WORD mainNetworks = 0;
    bool operator==(const Contents&) const = default;
};

const Pd_ID kMain(PD_IDTYPE_OB, 0, 1, GUID_NULL);

Contents Count()
{
    Contents c;
    const Pd_IDType units[] = {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT};
    for (int i = 0; i < 3; ++i)
        g_PouDataMgr.GetCount(units[i], c.units[i]);
    g_ChtDataMgr.GetCount(PD_IDTYPE_CHT, c.charts);
    g_SymDataMgr.GetCount(PD_IDTYPE_SYM_LAST, c.tables);
    g_DBDataMgr.GetCount(PD_IDTYPE_DB, c.pages);
    PdPouObjMgr(FALSE).GetNetCnt(kMain, c.mainNetworks);
    return c;
}

// The new project every input pastes into, made once: each input takes back what it pasted, and
// a project that does not come back to what it held when new is made again.
class Project
{
public:
    void Ready()
    {
        if (m_Made && Count() == m_New)
            return;
        if (m_Made)
            PdPrjObjMgr().Remove(m_Handle);
        m_Made = ZelCatchStatus([&]() { return g_PrjDataMgr.InitNewPdProject(m_Handle); }) == 0;
        if (!m_Made)
            std::abort(); // a new project is made from the installation's own files
        m_New = Count();
    }

    // The main program's networks from the first on are the new project's again: a paste
    // replaced its network 1 by those of the clipboard.
    void RestoreMain()
    {
        Contents now = Count();
        if (now.mainNetworks > m_New.mainNetworks)
            g_PouDataMgr.Delete(kMain, 1, static_cast<WORD>(now.mainNetworks - m_New.mainNetworks), false);
        g_PouDataMgr.FlushUndo(kMain);
    }

private:
    WORD m_Handle = 0;
    bool m_Made = false;
    Contents m_New;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static docfuzz::MemoryClipboard clipboard;
    static docfuzz::CleanCompiler compiler;
    static Project project;
    PdSetClipboard(&clipboard);
    PdSetNetCompiler(&compiler);
    project.Ready();
    const char* format = docfuzz::Formats[data[0] % docfuzz::FormatCount];
    clipboard.SetData(format, std::vector<BYTE>(data + 1, data + size));

    Pd_ID id;
    switch (data[0] % docfuzz::FormatCount)
    {
    case 0:
        g_PouDataMgr.Paste(kMain, 1, 1);
        project.RestoreMain();
        return 0;
    case 1:
    case 2:
        if (g_PouDataMgr.Paste(id) == 0 && id.type != 0)
            g_PouDataMgr.Delete(id);
        break;
    case 3:
        if (g_ChtDataMgr.Paste(id) == 0 && id.type != 0)
            g_ChtDataMgr.Delete(id);
        break;
    case 4:
        if (g_SymDataMgr.Paste(id) == 0 && id.type != 0)
            g_SymDataMgr.Delete(id);
        break;
    default:
        if (g_DBDataMgr.Paste(id) == 0 && id.type != 0)
            g_DBDataMgr.Delete(id);
        break;
    }
    return 0;
}
