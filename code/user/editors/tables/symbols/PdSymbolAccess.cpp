// The installed symbol-table access.
#include <TableEditors/symbols/PdSymbolAccess.h>

namespace
{

// Null until PdSetSymbolAccess is first called; the pointer is stored without being owned or
// deleted.
PdSymbolAccess* g_pSymbolAccess = nullptr;

} // namespace

PdSymbolAccess* PdGetSymbolAccess()
{
    return g_pSymbolAccess;
}
void PdSetSymbolAccess(PdSymbolAccess* pAccess)
{
    g_pSymbolAccess = pAccess;
}
