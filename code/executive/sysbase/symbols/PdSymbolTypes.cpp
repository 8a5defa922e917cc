// Unit symbol addresses and the symbol context provider.
#include "Sysbase/symbols/PdSymbolTypes.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/symbols/PdLocTable.h"

// {6A0F4E21-3B7C-4D52-9E11-5C2A8B7D9F30}
const GUID g_pdSymUseSinkID = {0x6A0F4E21, 0x3B7C, 0x4D52, {0x9E, 0x11, 0x5C, 0x2A, 0x8B, 0x7D, 0x9F, 0x30}};

namespace
{
PdSymbolContext::Provider g_pfnSymbolContextProvider = nullptr;
}

bool PdIsUnitAddress(const ADDRESS_STRUCT& address)
{
    return address.m_eArea == AREA_OB || address.m_eArea == AREA_SBR || address.m_eArea == AREA_INT;
}

PdSymbolContext PdSymbolContext::For(const PdObject* pObject)
{
    if (g_pfnSymbolContextProvider == nullptr || pObject == nullptr)
        return {};
    return g_pfnSymbolContextProvider(pObject);
}

void PdSymbolContext::SetProvider(Provider pfnProvider)
{
    g_pfnSymbolContextProvider = pfnProvider;
}

bool PdSymbolContext::NamesAddresses() const
{
    return (m_pLocals != nullptr && m_pLocals->HoldsAddresses()) ||
           (m_pGlobals != nullptr && m_pGlobals->HoldsAddresses(m_TableGuid));
}
