// The model's symbolic operand.
#include "Sysbase/code/PdVariableOperand.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/symbols/PdGlobal.h"
#include "Sysbase/symbols/PdLocTable.h"
#include "Sysbase/symbols/PdLocal.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/IRecordStream.h>
#include <Ifaceset/object/StatusCode.h>

#include <afx/CDumpContext.h>
#include <afx/CFile.h>

// {783C9BE0-C7FE-11D5-9CB9-00065B86EC20}
const GUID g_pdVariableOperandID = {0x783C9BE0, 0xC7FE, 0x11D5, {0x9C, 0xB9, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdVariableOperand, g_pdVariableOperandID)

namespace
{
// Names are cut silently wherever they enter the operand: at construction, in SetOperandUnion, in
// SetName and in Retrieve. Two long names that agree in their first MaxNameLength characters
// therefore become the same name for operator== and for the symbol search.
CString CutName(const CString& name)
{
    return name.GetLength() > PdVariableOperand::MaxNameLength ? name.Left(PdVariableOperand::MaxNameLength) : name;
}
} // namespace

PdVariableOperand::PdVariableOperand(PdObject* pContainer) : PdBaseOperand(pContainer) {}

PdVariableOperand::PdVariableOperand(const COperand& operand, PdObject* pContainer) : PdBaseOperand(pContainer)
{
    SetOperandUnion(operand);
}

PdVariableOperand::PdVariableOperand(const VARIABLE_STRUCT& variable, PdObject* pContainer) : PdBaseOperand(pContainer)
{
    m_Variable = variable;
    m_Variable.m_strName = CutName(variable.m_strName);
    // Without the flag the scope is left alone, and IsGlobal falls back on the flag unless a scope
    // is set.
    if ((variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) != 0)
        m_wScope = PD_SCOPE_LOCAL;
    m_dwFlags = 0;
}

// Both bases are listed because a base left out of a copy constructor's list is
// default-constructed instead of copied.
PdVariableOperand::PdVariableOperand(const PdVariableOperand& other)
    : CBaseOperand(other), PdBaseOperand(other), m_Variable(other.m_Variable), m_wScope(other.m_wScope)
{
}

PdVariableOperand::~PdVariableOperand() = default;

// A null source, or one that is no PdVariableOperand, leaves this operand unchanged. The cast is
// valid because QueryBase returns exactly that type for this class id.
PdObject& PdVariableOperand::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdVariableOperandID))
        *this = *static_cast<const PdVariableOperand*>(p);
    return *this;
}

PdVariableOperand& PdVariableOperand::operator=(const PdVariableOperand& other)
{
    if (this != &other)
    {
        CBaseOperand::operator=(other);
        PdBaseOperand::operator=(other);
        m_Variable = other.m_Variable;
        m_wScope = other.m_wScope;
    }
    return *this;
}

const GUID& PdVariableOperand::GetClsId() const
{
    return g_pdVariableOperandID;
}

// Callers cast the returned void pointer straight to the type they asked for, so each branch must
// first convert to that type: a base part may lie at another address than the whole object.
void* PdVariableOperand::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdVariableOperand*>(this);
    if (clsid == g_pdVariableOperandID)
        return pThis;
    if (clsid == CLSID_CBaseOperand)
        return static_cast<CBaseOperand*>(pThis);
    return QueryModelBase(clsid);
}

void* PdVariableOperand::QueryBase(REFGUID clsid)
{
    // The cast to const selects the overload above; without it this method would call itself
    // without end.
    return static_cast<const PdVariableOperand*>(this)->QueryBase(clsid);
}

PdObject* PdVariableOperand::Clone() const
{
    return new PdVariableOperand(*this);
}

void PdVariableOperand::Empty()
{
    m_Variable = VARIABLE_STRUCT();
    m_wScope = PD_SCOPE_UNKNOWN;
    m_dwFlags = DF_INITIAL;
    EmptyModelPart();
}

PdObject* PdVariableOperand::Factory()
{
    return PdMakeObject<PdVariableOperand>();
}

CBaseOperand* PdVariableOperand::Copy() const
{
    return new PdVariableOperand(*this);
}

// Beyond what the base compares, only the type and the name count. Scope, kind and variable flags
// are not looked at here.
bool PdVariableOperand::operator==(const CBaseOperand& other) const
{
    if (!CBaseOperand::operator==(other))
        return false;
    const auto* pOther = dynamic_cast<const PdVariableOperand*>(&other);
    return pOther != nullptr && m_Variable.m_strName.Str() == pOther->m_Variable.m_strName.Str();
}

bool PdVariableOperand::operator!=(const CBaseOperand& other) const
{
    return !(*this == other);
}

// The scope itself does not travel, only FLAG_LOCAL does. A global operand that goes through
// COperand and SetOperandUnion comes back with PD_SCOPE_UNKNOWN, which IsGlobal still reports as
// global because the flag is clear.
PdVariableOperand::operator COperand() const
{
    COperand operand;
    operand.SetVariable(m_Variable);
    operand.m_dwFlags = m_dwFlags;
    return operand;
}

void PdVariableOperand::SetOperandUnion(const COperand& operand)
{
    m_Variable = operand.m_Variable;
    m_Variable.m_strName = CutName(operand.m_Variable.m_strName);
    m_wScope = (m_Variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) != 0 ? PD_SCOPE_LOCAL : PD_SCOPE_UNKNOWN;
    m_dwFlags = operand.m_dwFlags;
}

void PdVariableOperand::Dump(CFile& file) const
{
    const CString text = CBuildOperand().BuildSymbolString(m_Variable);
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void PdVariableOperand::Dump(CDumpContext& dc) const
{
    dc << CBuildOperand().BuildSymbolString(m_Variable);
}

// The order of the fields is the record format, and Retrieve reads them in the same order. A
// change to either method needs the same change in the other, and a new version byte to tell the
// records apart.
void PdVariableOperand::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    CBaseOperand::Store(stream);
    stream.WriteByte(static_cast<BYTE>(m_Variable.m_eKind));
    stream.WriteWord(m_Variable.m_wFlags);
    stream.WriteWord(m_wScope);
    stream.WriteByteString(CutName(m_Variable.m_strName));
    StoreModelPart(stream);
}

void PdVariableOperand::Retrieve(IRecordStream& stream)
{
    // Checked before Empty, so an unknown version leaves the operand as it was. A failure further
    // down leaves it emptied or partly filled.
    const BYTE version = stream.ReadByte();
    if (version != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    Empty();
    CBaseOperand::Retrieve(stream, 0);
    const BYTE mode = stream.ReadByte();
    // Tested while still a plain byte, so that no value above ADDR_INVALID is cast to the
    // enumeration. ADDR_INVALID itself is accepted.
    if (mode > ADDR_INVALID)
        THROW_STATUS(SC_FILE_FORMAT_ERROR);
    m_Variable.m_eKind = static_cast<ADDRESSING_MODE>(mode);
    m_Variable.m_wFlags = stream.ReadWord();
    m_wScope = stream.ReadWord();
    CString name;
    stream.ReadByteString(name);
    m_Variable.m_strName = CutName(name);
    RetrieveModelPart(stream);
}

void PdVariableOperand::SetName(const PdString& name)
{
    SetName(static_cast<const CString&>(name.m_Text));
}

void PdVariableOperand::SetName(const CString& name)
{
    m_Variable.m_strName = CutName(name);
    SetInitial(0);
}

// Keeps FLAG_LOCAL in step with the scope. Any scope other than local or global leaves the flag
// alone, and IsGlobal then goes by the flag.
void PdVariableOperand::SetScope(WORD wScope)
{
    m_wScope = wScope;
    if (wScope == PD_SCOPE_LOCAL)
        m_Variable.m_wFlags |= VARIABLE_STRUCT::FLAG_LOCAL;
    else if (wScope == PD_SCOPE_GLOBAL)
        m_Variable.m_wFlags &= static_cast<WORD>(~VARIABLE_STRUCT::FLAG_LOCAL);
}

// A definite scope wins over the flag; with an unknown scope, a clear FLAG_LOCAL counts as global.
int PdVariableOperand::IsGlobal() const
{
    if (m_wScope == PD_SCOPE_GLOBAL)
        return 1;
    if (m_wScope == PD_SCOPE_LOCAL)
        return 0;
    return (m_Variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) == 0 ? 1 : 0;
}

const PdSymbol* PdVariableOperand::GetSymbol() const
{
    return GetSymbol(PdSymbolContext::For(this));
}

const PdSymbol* PdVariableOperand::GetSymbol(const PdSymbolContext& context) const
{
    const PdString name(m_Variable.m_strName);
    // Locals are searched first, so a local hides a global of the same name unless the operand is
    // explicitly global.
    if (m_wScope != PD_SCOPE_GLOBAL && context.m_pLocals != nullptr)
    {
        const PdLocal* pLocal = context.m_pLocals->Find(name);
        if (pLocal != nullptr)
            return pLocal;
    }
    // An operand known to be local does not fall through to the globals; it stays without a symbol
    // when the local table has no match.
    if (IsLocal() || context.m_pGlobals == nullptr)
        return nullptr;
    return context.m_pGlobals->Find(name, context.m_TableGuid);
}
