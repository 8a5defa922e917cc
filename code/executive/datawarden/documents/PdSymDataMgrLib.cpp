// The symbol-table manager's part in completing a call of a library unit: the library's
// symbol table comes into the project once.
#include <Datawarden/documents/PdSymDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdProjectList.h>

namespace
{

// The project uses the library in another version than the one being called.
constexpr LONG SC_SYM_LIB_VERSION = ZelResult(0xA00008CD);

} // namespace

LONG PdSymDataMgr::CheckLibSymbolTableDependencies(const GUID& library, const VERSION_TAG& version, int& bInserted)
{
    bInserted = 0;
    PdGlbTable* pOwn = nullptr;
    if (m_Sym.GetSymTable(library, pOwn) == 0 && pOwn != nullptr)
        return pOwn->GetVersion() == version ? 0 : SC_SYM_LIB_VERSION;

    PdProject* pLib = g_Projects.GetLibAt(library);
    PdObject* pObject = pLib != nullptr ? pLib->GetSymTableMapObject() : nullptr;
    auto* pTables = pObject != nullptr ? static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID)) : nullptr;
    PdGlbTable* pLibTable = nullptr;
    if (pTables == nullptr || !pTables->GetAt(library, pLibTable) || pLibTable == nullptr)
        return SC_DW_GRID;
    Pd_ID id;
    LONG status = m_Sym.Insert(PD_IDTYPE_SYM_LIB, id);
    if (status < 0)
        return status;
    // The project's table keeps the library's GUID, by which the library's units find it.
    id.guid = library;
    status = m_Sym.ReplaceAt(id, *pLibTable);
    if (status < 0)
    {
        // No empty library table is left behind.
        m_Sym.Delete(id);
        return status;
    }
    bInserted = 1;
    return 0;
}
