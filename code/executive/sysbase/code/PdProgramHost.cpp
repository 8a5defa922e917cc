// PdProgramHost: finding the project host of a code-model object and the unit addresses.
#include <Sysbase/project/PdComServers.h>
#include "Sysbase/code/PdProgramHost.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/code/PdPou.h"
#include "Sysbase/code/PdPouMap.h"
#include "Sysbase/symbols/PdSymbolTypes.h"

// {6C1D4E2A-5B7F-4C3D-9E8A-2F4B6D8C0A13}
const GUID g_pdProgramHostID = {0x6C1D4E2A, 0x5B7F, 0x4C3D, {0x9E, 0x8A, 0x2F, 0x4B, 0x6D, 0x8C, 0x0A, 0x13}};

namespace
{
// Operands find their symbols through the unit (local table, library GUID) and the project
// (symbol table map) that contain them.
PdSymbolContext ProjectSymbolContext(const PdObject* pObject)
{
    // Fields stay at their defaults when no unit or no project contains the object, so a context
    // can lack locals, globals or both.
    PdSymbolContext context;
    // The project holds the unit: its search goes on from the unit instead of walking the
    // containers below the unit a second time (this runs for every operand a compile stores).
    const PdObject* pAbove = pObject;
    if (const auto* pPou = static_cast<const PdPou*>(pObject->QueryContainer(g_pdPouID)))
    {
        context.m_pLocals = &const_cast<PdPou*>(pPou)->GetLocTable();
        context.m_TableGuid = pPou->GetGUID();
        pAbove = pPou;
    }
    if (const auto* pProject = static_cast<const PdProject*>(pAbove->QueryContainer(g_pdProjectID)))
        context.m_pGlobals = pProject->GetSymTableMap();
    return context;
}

// Initialising this constant installs the provider, so no explicit setup call is needed. Static
// initialisers in other source files cannot count on it, as the order between files is not fixed.
const bool g_bContextInstalled = []
{
    PdSymbolContext::SetProvider(&ProjectSymbolContext);
    return true;
}();

// Carries over the five fields the unit map works with; ToGlobal is the way back. Anything else a
// PdGlobal holds is lost on the round trip, which is why Replace starts from the stored row.
PdUnitSymbol ToUnitSymbol(const PdGlobal& global)
{
    PdUnitSymbol symbol;
    symbol.m_strName = global.GetName().m_Text;
    symbol.m_Address = global.GetAddress();
    symbol.m_strComment = global.GetComment().m_Text;
    symbol.m_dwFlags = global.GetFlags();
    symbol.m_dwDataType = global.GetDataType();
    return symbol;
}

PdGlobal ToGlobal(const PdUnitSymbol& symbol)
{
    PdGlobal global;
    global.SetName(PdString(symbol.m_strName));
    global.SetAddress(symbol.m_Address);
    global.SetComment(PdString(symbol.m_strComment));
    global.SetFlags(static_cast<GBL_FLAGS>(symbol.m_dwFlags));
    global.SetDataType(symbol.m_dwDataType);
    return global;
}

// Must equal the id under which PdPouMap::CreatePouSymTable adds the table, or TableFor would not
// find it.
const Pd_ID g_PouTableId(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL);
} // namespace

// Hands out the project's own pointer by reference. It can be empty, so callers test it before
// use.
CComPtr<ISigZelServer>& PdProjectHost::GetSigServer()
{
    return m_Project.m_pSigServer;
}

LANGUAGE PdProjectHost::GetLang() const
{
    return m_Project.GetLang();
}

BOOL PdProjectHost::IsInRunModeEdit() const
{
    return m_Project.IsInRunModeEdit();
}

void PdProjectHost::AddSbr(DWORD nHandle)
{
    m_Project.AddSbr(nHandle);
}

void PdProjectHost::DelSbr(DWORD nHandle)
{
    m_Project.DelSbr(nHandle);
}

// The host is its own symbol interface. Null tells callers that the project has no table map, and
// the unit map then works without symbols.
IPdUnitSymbols* PdProjectHost::GetUnitSymbols()
{
    return Tables() != nullptr ? this : nullptr;
}

PdPou* PdProjectHost::GetPou(const Pd_ID& id)
{
    return m_Project.GetPou(id);
}

// If creation fails, the class is registered and creation tried once more, provided the
// registration succeeded. On failure the output is null; on success Detach passes the reference to
// the caller, who has to release it.
HRESULT PdProjectHost::CreateSignature(ISigZelSignature** ppSignature)
{
    if (ppSignature == nullptr)
        return E_POINTER;
    *ppSignature = nullptr;
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = signature.CoCreateInstance(CLSID_SigZelSignature);
    if (FAILED(hr) && AutoRegister("CLSID_SigZelSignature"))
        hr = signature.CoCreateInstance(CLSID_SigZelSignature);
    if (FAILED(hr))
        return hr;
    *ppSignature = signature.Detach();
    return S_OK;
}

PdGlbTableMap* PdProjectHost::Tables() const
{
    return m_Project.GetSymTableMap();
}

// With pouTable set the GUID is ignored and the fixed id selects the table. Null covers both a
// missing table map and a missing table.
PdGlbTable* PdProjectHost::TableFor(bool pouTable, const GUID& table) const
{
    PdGlbTableMap* pTables = Tables();
    PdGlbTable* pTable = nullptr;
    if (pTables == nullptr)
        return nullptr;
    const bool found = pouTable ? pTables->GetAt(g_PouTableId, pTable) : pTables->GetAt(table, pTable);
    return found ? pTable : nullptr;
}

// Passing null for pSymbol merely asks whether the name exists. When nothing is found, the
// caller's symbol stays unchanged.
bool PdProjectHost::FindByName(const CString& name, const GUID& table, PdUnitSymbol* pSymbol)
{
    PdGlbTableMap* pTables = Tables();
    PdGlobal global;
    if (pTables == nullptr || !pTables->GetAt(PdString(name), global, table))
        return false;
    if (pSymbol != nullptr)
        *pSymbol = ToUnitSymbol(global);
    return true;
}

bool PdProjectHost::FindByAddress(const ADDRESS_STRUCT& address, const GUID& table, PdUnitSymbol* pSymbol)
{
    PdGlbTableMap* pTables = Tables();
    PdGlobal global;
    if (pTables == nullptr || !pTables->GetAt(address, global, table, 1))
        return false;
    if (pSymbol != nullptr)
        *pSymbol = ToUnitSymbol(global);
    return true;
}

bool PdProjectHost::HasPouTable()
{
    return TableFor(true, GUID_NULL) != nullptr;
}

// The two kinds of table are filled differently: a program-unit symbol goes in at row 0 and the
// table is sorted afterwards, while other tables take the symbol through Add.
bool PdProjectHost::Insert(bool pouTable, const GUID& table, const PdUnitSymbol& symbol)
{
    PdGlbTable* pTable = TableFor(pouTable, table);
    if (pTable == nullptr)
        return false;
    if (!pouTable)
        return pTable->Add(ToGlobal(symbol));
    if (!pTable->InsertAt(0, ToGlobal(symbol)))
        return false;
    pTable->SortValues(1);
    return true;
}

// The row is found by the old symbol, so callers pass it just as a lookup returned it and make
// their changes in a second copy. False is returned if no row matches.
bool PdProjectHost::Replace(bool pouTable, const GUID& table, const PdUnitSymbol& oldSymbol,
                            const PdUnitSymbol& newSymbol)
{
    PdGlbTable* pTable = TableFor(pouTable, table);
    int row = 0;
    if (pTable == nullptr || !pTable->Find(ToGlobal(oldSymbol), row))
        return false;
    // The row keeps what the unit map does not manage (its uses, a bad value text).
    PdGlobal replaced(*pTable->GetAt(row));
    replaced.SetName(PdString(newSymbol.m_strName));
    replaced.SetAddress(newSymbol.m_Address);
    replaced.SetComment(PdString(newSymbol.m_strComment));
    replaced.SetFlags(static_cast<GBL_FLAGS>(newSymbol.m_dwFlags));
    replaced.SetDataType(newSymbol.m_dwDataType);
    if (!pTable->ReplaceAt(row, replaced))
        return false;
    // A new name or address can change the order of the rows, so the program-unit table is sorted
    // again.
    if (pouTable)
        pTable->SortValues(1);
    return true;
}

bool PdProjectHost::Remove(bool pouTable, const GUID& table, const PdUnitSymbol& symbol)
{
    PdGlbTable* pTable = TableFor(pouTable, table);
    int row = 0;
    if (pTable == nullptr || !pTable->Find(ToGlobal(symbol), row))
        return false;
    return pTable->RemoveAt(row);
}

// The cast cannot check or adjust the pointer, so a container that answers to this id must return
// the address of its IPdProgramHost part.
IPdProgramHost* PdFindProgramHost(const PdObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    return static_cast<IPdProgramHost*>(pObject->QueryContainer(g_pdProgramHostID));
}

// An object outside any host gets the global server, so there is always a pointer to refer to,
// though it may be empty.
CComPtr<ISigZelServer>& PdSigServerOf(const PdObject* pObject)
{
    if (IPdProgramHost* pHost = PdFindProgramHost(pObject))
        return pHost->GetSigServer();
    return g_pISigServer;
}

// Each unit type has its own pair of area and size: subroutine 5 becomes a direct word address in
// AREA_SBR with offset 5. PdUnitIdFromAddress tests both parts, so the two functions must change
// together.
ADDRESS_STRUCT PdUnitAddress(const Pd_ID& id)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_ulOffset = id.offset;
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        address.m_eSize = OPSIZE_DWORD;
        address.m_eArea = AREA_OB;
        break;
    case PD_IDTYPE_SBR:
        address.m_eSize = OPSIZE_WORD;
        address.m_eArea = AREA_SBR;
        break;
    case PD_IDTYPE_INT:
        address.m_eSize = OPSIZE_BYTE;
        address.m_eArea = AREA_INT;
        break;
    default:
        address.m_eSize = OPSIZE_UNDEFINED;
        address.m_eArea = AREA_NONE;
        break;
    }
    return address;
}

// The reverse of PdUnitAddress. An address holds neither GUID nor protection, so these stay as the
// default id has them. An address that is not a unit's is marked by offset 0xFFFF.
Pd_ID PdUnitIdFromAddress(const ADDRESS_STRUCT& address)
{
    Pd_ID id;
    id.offset = static_cast<WORD>(address.m_ulOffset);
    if (address.m_eMode == ADDR_DIRECT && address.m_eArea == AREA_SBR && address.m_eSize == OPSIZE_WORD)
        id.type = PD_IDTYPE_SBR;
    else if (address.m_eMode == ADDR_DIRECT && address.m_eArea == AREA_OB && address.m_eSize == OPSIZE_DWORD)
        id.type = PD_IDTYPE_OB;
    else if (address.m_eMode == ADDR_DIRECT && address.m_eArea == AREA_INT && address.m_eSize == OPSIZE_BYTE)
        id.type = PD_IDTYPE_INT;
    else
        id.offset = 0xFFFF;
    return id;
}
