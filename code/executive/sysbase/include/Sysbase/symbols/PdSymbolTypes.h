// Small types shared by the model operands and the symbol tables: scopes, unit
// symbol addresses, and the hooks through which operands reach their
// symbol tables and their network's symbol-use list.
#pragma once

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/object/VersionTag.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <win/WinTypes.h>

class CBaseOperand;
class PdGlbTableMap;
class PdLocTable;
class PdObject;

// Scope of a variable operand: 0 not yet known, 1 global, 2 local.
inline constexpr WORD PD_SCOPE_UNKNOWN = 0;
inline constexpr WORD PD_SCOPE_GLOBAL = 1;
inline constexpr WORD PD_SCOPE_LOCAL = 2;

// True for an address in one of the three unit areas.
bool PdIsUnitAddress(const ADDRESS_STRUCT& address);

// Where the symbols of an operand are looked up: the local table of its unit (may be null),
// the project's global tables (may be null) and the GUID of the unit's table context (null:
// every table of the project).
struct PdSymbolContext
{
    const PdLocTable* m_pLocals = nullptr;
    const PdGlbTableMap* m_pGlobals = nullptr;
    GUID m_TableGuid = GUID_NULL;

    // The context of a model object, as the installed provider finds it by walking up the
    // object's containers; an empty context while no provider is installed (the project layer
    // installs one when it owns symbol tables).
    using Provider = PdSymbolContext (*)(const PdObject* pObject);
    static PdSymbolContext For(const PdObject* pObject);
    static void SetProvider(Provider pfnProvider);

    // Whether an address can have a symbol here: false when neither the local table nor any
    // global table of the context lists a symbol by its address (unit symbols aside), so that
    // switching operands to symbols changes none of them.
    bool NamesAddresses() const;
};

// The symbol-use list of a network: the network answers QueryBase for g_pdSymUseSinkID with a
// pointer to this interface, so that an operand list inside it reports the operands it gains
// (remove flag 0) and loses (remove flag 1).
extern const GUID g_pdSymUseSinkID;
class IPdSymUseSink
{
public:
    virtual void UpdateSymUse(const CBaseOperand& operand, int bRemove) = 0;

protected:
    ~IPdSymUseSink() = default;
};
