// The model operand list: model operands from its own pool, symbol switching, program status
// and the checks against the instruction's signature.
#include "Sysbase/code/PdOperandList.h"

#include "Sysbase/code/PdInstruction.h"

#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/symbols/PdGlobal.h"
#include "Sysbase/symbols/PdLocTable.h"
#include "Sysbase/symbols/PdLocal.h"
#include "Sysbase/code/PdProgramHost.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/IRecordStream.h>
#include <Signserver/SigZelInterfaces.h>
#include <typeinfo>

// {4AF2EA75-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdOperandListID = {0x4AF2EA75, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdOperandList, g_pdOperandListID)

namespace
{
// Bits that say how an operand is used, not which memory it lies in. AddressFits masks them out
// before it compares areas.
constexpr DWORD AreaModifiers = AREA_INDIRECT | AREA_ADDRESSOF | AREA_CONSTANT;
// Parameters of these types name a program unit. A literal is accepted for them as the unit's
// number, and FixLitPouOps turns it into the unit's address.
constexpr DWORD UnitDataTypes = DT_SBR | DT_INT_POU | DT_OB;

struct ParameterInfo
{
    DWORD m_dwAreas = 0;
    DWORD m_dwTypes = 0;
    // Used as a bit mask when an address is checked: a parameter may allow several sizes at once.
    int m_nSize = OPSIZE_UNDEFINED;
};

// Returns false for an index past the signature's parameters or when any query fails. The info may
// then be filled in part, so callers must not use it.
bool GetParameter(ISigZelSignature* pSignature, int index, ParameterInfo& info)
{
    int count = 0;
    if (FAILED(pSignature->GetParameterCount(&count)) || index >= count)
        return false;
    return SUCCEEDED(pSignature->GetParameterMemoryAreas(index, &info.m_dwAreas)) &&
           SUCCEEDED(pSignature->GetParameterDataTypes(index, &info.m_dwTypes)) &&
           SUCCEEDED(pSignature->GetParameterSize(index, &info.m_nSize));
}

// Every area bit of the address must be among those the parameter allows, and an address without
// an area never fits. Address-of and indirect operands are then decided by the matching modifier
// bit alone, without a look at the size.
bool AddressFits(const ADDRESS_STRUCT& address, ADDRESSING_MODE mode, const ParameterInfo& info)
{
    const DWORD area = static_cast<DWORD>(address.m_eArea) & ~AreaModifiers;
    if (area == 0 || (area & ~info.m_dwAreas) != 0)
        return false;
    if (mode == ADDR_ADDRESSOF)
        return (info.m_dwAreas & AREA_ADDRESSOF) != 0;
    if (mode == ADDR_INDIRECT)
        return (info.m_dwAreas & AREA_INDIRECT) != 0;
    // An accumulator takes the size of its parameter; a timer or counter is held by its plain
    // number and becomes the element's bit or its current value as the parameter asks.
    if (info.m_nSize == OPSIZE_UNDEFINED || (area & (AREA_AC | AREA_T | AREA_C)) != 0)
        return true;
    // One shared bit is enough: a parameter that takes a byte or a word accepts a word address.
    return (info.m_nSize & address.m_eSize) != 0;
}

bool LiteralFits(const ParameterInfo& info)
{
    return (info.m_dwAreas & AREA_CONSTANT) != 0 || (info.m_dwTypes & UnitDataTypes) != 0;
}

DWORD KindFlag(OPERAND_TYPE type)
{
    switch (type)
    {
    case OPERAND_ADDRESS:
        return OPF_ADDRESS;
    case OPERAND_LITERAL:
        return OPF_LITERAL;
    case OPERAND_VARIABLE:
        return OPF_SYMBOL;
    default:
        return 0;
    }
}
} // namespace

PdOperandList::PdOperandList(PdObject* pContainer) : PdObject(pContainer) {}

PdOperandList::PdOperandList(const PdOperandList& other) : PdObject(other), COperandList()
{
    // The base's own copy would make core copies: its copy runs before this class exists.
    CopyEntriesFrom(other);
}

PdObject& PdOperandList::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdOperandListID))
        *this = *static_cast<const PdOperandList*>(p);
    return *this;
}

PdOperandList& PdOperandList::operator=(const PdOperandList& other)
{
    if (this != &other)
    {
        PdOperandList::Empty();
        CopyEntriesFrom(other);
    }
    return *this;
}

void PdOperandList::TellList()
{
    // Only an instruction sets the flag, on the list it holds in itself: the container is
    // that instruction.
    static_cast<PdInstruction*>(GetContainer())->TellListOfMemory();
}

// Expects this list to be empty, since entries are appended. The first pass counts the real
// operands so that the pool reserves just those, while empty slots still get an entry: a list of
// A, null, B reserves three entries and two operands, and the null stays in the middle.
void PdOperandList::CopyEntriesFrom(const PdOperandList& other)
{
    // What the base's copy does, with this class's own copy and without a virtual call for
    // each operand: lists are copied by the hundred thousand (cells to instructions and
    // back).
    const int count = other.COperandList::GetSize();
    if (count == 0)
        return;
    NoteMemory();
    ReserveEntries(static_cast<std::size_t>(count));
    int operands = 0;
    for (int i = 0; i < count; ++i)
        operands += other.EntryAt(static_cast<std::size_t>(i)) != nullptr ? 1 : 0;
    m_Operands.ReserveExact(operands);
    for (int i = 0; i < count; ++i)
        AppendMade(PdOperandList::MakeCopy(other.EntryAt(static_cast<std::size_t>(i))));
}

// Slots are compared by position, and an empty slot equals only another empty slot.
bool PdOperandList::operator==(const PdOperandList& other) const
{
    if (GetSize() != other.GetSize())
        return false;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CBaseOperand* a = GetAt(static_cast<WORD>(i));
        const CBaseOperand* b = other.GetAt(static_cast<WORD>(i));
        if ((a == nullptr) != (b == nullptr))
            return false;
        if (a != nullptr && *a != *b)
            return false;
    }
    return true;
}

namespace
{
// Two entries of model lists: each is of the class its operand type names.
bool SameAddressFields(const CBaseOperand* pA, const CBaseOperand* pB)
{
    if (pA == nullptr || pB == nullptr || pA->GetOperandType() != OPERAND_ADDRESS ||
        pB->GetOperandType() != OPERAND_ADDRESS)
        return false;
    return static_cast<const PdAddressOperand&>(*pA).SameFieldsAs(static_cast<const PdAddressOperand&>(*pB));
}
} // namespace

// Lets a caller find out that copying would change nothing. False does not prove a difference:
// lists of equal literals or variables also give false, because only address operands are
// compared.
bool PdOperandList::HoldsCopiesOf(const PdOperandList& other) const
{
    // Operands only: an empty list or slot is left to Empty, and so is a list whose pool holds
    // more operands than its slots.
    const int count = COperandList::GetSize();
    if (count == 0 || count != other.COperandList::GetSize() || m_nLive != count)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!SameAddressFields(EntryAt(static_cast<std::size_t>(i)), other.EntryAt(static_cast<std::size_t>(i))))
            return false;
    }
    return true;
}

// The same question for a list of exactly one operand, the state that AssignCopyOf leaves for an
// address.
bool PdOperandList::HoldsCopyOf(const CBaseOperand* pOperand) const
{
    return COperandList::GetSize() == 1 && m_nLive == 1 && SameAddressFields(EntryAt(0), pOperand);
}

// A null operand gives a list with one empty slot, not an empty list. The operand must not belong
// to this list, because Empty runs before the copy is made.
void PdOperandList::AssignCopyOf(const CBaseOperand* pOperand)
{
    // As operator= from a list of the one operand.
    PdOperandList::Empty();
    NoteMemory();
    ReserveEntries(1);
    if (pOperand != nullptr)
        m_Operands.ReserveExact(1);
    AppendMade(PdOperandList::MakeCopy(pOperand));
}

const GUID& PdOperandList::GetClsId() const
{
    return g_pdOperandListID;
}

// The result is an untyped pointer, so each id must return the exact type its callers cast back
// to. The class has two bases, whose addresses may differ, hence the explicit cast to PdObject.
void* PdOperandList::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdOperandList*>(this);
    if (clsid == g_pdOperandListID)
        return pThis;
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(pThis);
    return nullptr;
}

PdObject* PdOperandList::Clone() const
{
    return new PdOperandList(*this);
}

// Refuses when either list reports its uses: the exchange makes no ReportUse call, so the sink
// would go on counting operands that have moved to another list. Swapping a list with itself
// succeeds without work.
bool PdOperandList::SwapOperands(PdOperandList& other)
{
    if (this == &other)
        return true;
    if (m_bReportUses || other.m_bReportUses)
        return false;
    ExchangeOperands(other);
    return true;
}

// Entries, pool and live count must change hands together, because FreeCopy returns an operand to
// the pool of the list that holds it. The operands stay where they are in memory and only their
// container has to be set anew, as QueryContainer climbs through it.
void PdOperandList::ExchangeOperands(PdOperandList& other)
{
    NoteMemory();
    other.NoteMemory();
    SwapEntries(other);
    m_Operands.Swap(other.m_Operands);
    std::swap(m_nLive, other.m_nLive);
    // Every entry is a model operand from the list's pool, whose class its operand type
    // names (as FreeCopy relies on): no QueryBase for each of them.
    for (PdOperandList* pList : {this, &other})
    {
        const auto count = static_cast<std::size_t>(pList->COperandList::GetSize());
        for (std::size_t i = 0; i < count; ++i)
        {
            CBaseOperand* pOperand = pList->EntryAt(i);
            if (pOperand == nullptr)
                continue;
            PdBaseOperand* pModel = nullptr;
            switch (pOperand->GetOperandType())
            {
            case OPERAND_LITERAL:
                pModel = static_cast<PdLiteralOperand*>(pOperand);
                break;
            case OPERAND_ADDRESS:
                pModel = static_cast<PdAddressOperand*>(pOperand);
                break;
            case OPERAND_VARIABLE:
                pModel = static_cast<PdVariableOperand*>(pOperand);
                break;
            // An operand type outside the three is asked for its model class instead of being
            // cast.
            default:
                pModel = PdBaseOperand::FromCore(pOperand);
                break;
            }
            if (pModel != nullptr)
                pModel->SetContainer(pList);
        }
    }
}

// Moves the operands instead of copying them, which needs a bare target. A bare source is a
// success with nothing to do. False means that nothing was moved, and the caller still has to
// copy.
bool PdOperandList::TakeOperands(PdOperandList& other, bool bDropTrailingEmpty)
{
    if (this == &other || other.m_bReportUses || !IsBare())
        return false;
    if (other.IsBare())
        return true;
    ExchangeOperands(other);
    // Only empty slots at the end go: A, null, null becomes A, while null, A keeps both entries,
    // since an operand's position decides which parameter it belongs to.
    while (bDropTrailingEmpty && COperandList::GetSize() > 0 &&
           COperandList::GetAt(static_cast<WORD>(COperandList::GetSize() - 1)) == nullptr)
        COperandList::RemoveAt(static_cast<WORD>(COperandList::GetSize() - 1));
    return true;
}

// Destroys the whole pool at once, without FreeCopy for each operand, so the live count is reset
// here. The entries are not touched, and the caller must not use their pointers afterwards.
void PdOperandList::DestroyOperands()
{
    m_Operands.DestroyAll();
    m_nLive = 0;
}

PdObject* PdOperandList::Factory()
{
    return PdMakeObject<PdOperandList>();
}

PdBaseOperand* PdOperandList::GetModelAt(WORD index)
{
    return PdBaseOperand::FromCore(GetAt(index));
}

const PdBaseOperand* PdOperandList::GetModelAt(WORD index) const
{
    return PdBaseOperand::FromCore(GetAt(index));
}

// Operands made here belong to this list's pool and must be released through FreeCopy, not with
// delete. An unknown type gives null.
CBaseOperand* PdOperandList::New(OPERAND_TYPE type)
{
    switch (type)
    {
    case OPERAND_LITERAL:
        return Make<PdLiteralOperand>(this);
    case OPERAND_ADDRESS:
        return Make<PdAddressOperand>(this);
    case OPERAND_VARIABLE:
        return Make<PdVariableOperand>(this);
    default:
        return nullptr;
    }
}

CBaseOperand* PdOperandList::MakeCopy(const CBaseOperand* pOperand)
{
    // An empty slot too takes room among the entries.
    NoteMemory();
    if (pOperand == nullptr)
        return nullptr;
    // A model operand is copied whole; a core operand by its value. The three model
    // operand classes are final, one per operand type, so the type names the class
    // (this runs for every operand of every instruction: no dynamic_cast here).
    // Nearly every source is a model operand itself: its exact class is checked before the
    // question through QueryBase that any other class gets.
    const OPERAND_TYPE type = pOperand->GetOperandType();
    // Taken from the object, so it names the real class even though the pointer is to the core
    // base.
    const std::type_info& exact = typeid(*pOperand);
    bool bModel = false;
    if (type == OPERAND_LITERAL)
        bModel = exact == typeid(PdLiteralOperand) || PdBaseOperand::FromCore(pOperand) != nullptr;
    else if (type == OPERAND_ADDRESS)
        bModel = exact == typeid(PdAddressOperand) || PdBaseOperand::FromCore(pOperand) != nullptr;
    else if (type == OPERAND_VARIABLE)
        bModel = exact == typeid(PdVariableOperand) || PdBaseOperand::FromCore(pOperand) != nullptr;
    switch (type)
    {
    case OPERAND_LITERAL:
        // The cast to the model class is allowed only after the check above. A core operand is
        // first reduced to its COperand value, from which a new model operand is built.
        return bModel ? Make<PdLiteralOperand>(*static_cast<const PdLiteralOperand*>(pOperand))
                      : Make<PdLiteralOperand>(static_cast<COperand>(*pOperand));
    case OPERAND_ADDRESS:
        return bModel ? Make<PdAddressOperand>(*static_cast<const PdAddressOperand*>(pOperand))
                      : Make<PdAddressOperand>(static_cast<COperand>(*pOperand));
    case OPERAND_VARIABLE:
        return bModel ? Make<PdVariableOperand>(*static_cast<const PdVariableOperand*>(pOperand))
                      : Make<PdVariableOperand>(static_cast<COperand>(*pOperand));
    // An operand of any other type yields null, which the callers store as an empty slot.
    default:
        return nullptr;
    }
}

void PdOperandList::FreeCopy(CBaseOperand* pOperand)
{
    // Every operand of the list is a model operand from its own pool (New and MakeCopy),
    // and each model operand class stands for one operand type.
    if (pOperand == nullptr)
        return;
    // The count falls with each operand freed. HoldsCopiesOf and HoldsCopyOf compare it with the
    // number of slots, so it has to stay exact.
    --m_nLive;
    // The type selects the class for the cast, so an operand's type must not change between its
    // making and its release.
    switch (pOperand->GetOperandType())
    {
    case OPERAND_LITERAL:
        m_Operands.Delete(Slot::Of(static_cast<PdLiteralOperand*>(pOperand)));
        break;
    case OPERAND_ADDRESS:
        m_Operands.Delete(Slot::Of(static_cast<PdAddressOperand*>(pOperand)));
        break;
    case OPERAND_VARIABLE:
        m_Operands.Delete(Slot::Of(static_cast<PdVariableOperand*>(pOperand)));
        break;
    default:
        break;
    }
}

// Reads the operand from its slot, so it must be called after an operand is put in and before one
// is taken out. bRemove 0 adds the use and 1 takes it back. The sink is the nearest container that
// answers for the sink id, such as a network; without one nothing is reported.
void PdOperandList::ReportUse(WORD index, int bRemove)
{
    if (!m_bReportUses)
        return;
    const CBaseOperand* pOperand = GetAt(index);
    if (pOperand == nullptr)
        return;
    void* pSink = QueryContainer(g_pdSymUseSinkID);
    if (pSink != nullptr)
        static_cast<IPdSymUseSink*>(pSink)->UpdateSymUse(*pOperand, bRemove);
}

int PdOperandList::Add(const CBaseOperand* pOperand)
{
    return PdOperandList::InsertAt(static_cast<WORD>(COperandList::GetSize()), pOperand);
}

// Stores a copy and then reports it, so the slot is already filled when ReportUse reads it. Null
// is accepted and takes an empty slot.
int PdOperandList::InsertAt(WORD index, const CBaseOperand* pOperand)
{
    CBaseOperand* pMade = PdOperandList::MakeCopy(pOperand);
    if (index == COperandList::GetSize())
        AppendMade(pMade);
    else
        InsertMade(index, pMade);
    ReportUse(index, 0);
    return 1;
}

int PdOperandList::RemoveAt(WORD index)
{
    if (index >= GetSize())
        return 0;
    // Must come first: after the removal this index holds the next operand or none.
    ReportUse(index, 1);
    return COperandList::RemoveAt(index);
}

// The old use is taken back, the copy is stored and possibly turned into a symbol, and only then
// is the new use added. The sink therefore counts the operand that finally stands in the slot: for
// an address with a global symbol, that symbol's variable.
int PdOperandList::ReplaceAt(WORD index, const CBaseOperand* pOperand)
{
    if (index >= GetSize())
        return 0;
    ReportUse(index, 1);
    PutCopyAt(index, pOperand);
    CBaseOperand* pNew = GetAt(index);
    if (pNew != nullptr && pNew->GetOperandType() == OPERAND_ADDRESS)
    {
        // A new address in a unit with symbol tables is shown by its global symbol.
        const PdSymbolContext context = PdSymbolContext::For(this);
        if (context.m_pGlobals != nullptr)
        {
            // Without the local table, an address that also has a local variable is not replaced
            // by that variable.
            PdSymbolContext globalsOnly = context;
            globalsOnly.m_pLocals = nullptr;
            // SwitchToSymbol works on whole lists, so the one operand is switched in a list of its
            // own and the other slots stay as they are. Mode 0 leaves the address unattached to
            // the symbol.
            PdOperandList single;
            single.Add(pNew);
            if (single.SwitchToSymbol(globalsOnly, 0) != 0)
                PutCopyAt(index, single.GetAt(0));
        }
    }
    ReportUse(index, 0);
    return 1;
}

// The leading byte is this class's own version, and Retrieve accepts no value but 1. The entries
// follow in the base's format.
void PdOperandList::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    COperandList::Store(stream);
}

// Either the whole record is read or the list ends empty and the exception goes on; a half-read
// list is never left behind.
void PdOperandList::Retrieve(IRecordStream& stream)
{
    Empty();
    if (stream.ReadByte() != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    try
    {
        COperandList::Retrieve(stream);
    }
    catch (...)
    {
        Empty();
        throw;
    }
}

// Replaces valid addresses by the variable that names them, a local one before a global one, and
// returns how many were replaced. Addresses without a symbol, and those whose global symbol stands
// for a unit, stay as they are. A nonzero mode also keeps the address with the symbol, for a later
// SwitchToValue.
int PdOperandList::SwitchToSymbol(const PdSymbolContext& context, int mode)
{
    int switched = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const auto index = static_cast<WORD>(i);
        // The type is asked first: a failing cross-cast costs far more than the call.
        const CBaseOperand* pOperand = GetAt(index);
        if (pOperand == nullptr || pOperand->GetOperandType() != OPERAND_ADDRESS)
            continue;
        // The model's own (final) address class is recognised by its exact type; any other
        // address goes through the cast.
        const auto* pAddress = typeid(*pOperand) == typeid(PdAddressOperand)
                                   ? static_cast<const PdAddressOperand*>(pOperand)
                                   : dynamic_cast<const PdAddressOperand*>(pOperand);
        if (pAddress == nullptr || pAddress->IsValid() == 0)
            continue;
        ADDRESS_STRUCT direct = pAddress->GetAddress();
        // The tables are searched for the plain address, so an indirect or address-of operand
        // finds the same symbol as a direct one. The operand's own mode is given to the symbol
        // further down and is not lost.
        direct.m_eMode = ADDR_DIRECT;
        const PdLocal* pLocal = context.m_pLocals != nullptr ? context.m_pLocals->Find(direct) : nullptr;
        const bool local = pLocal != nullptr && pLocal->IsValid();
        const PdGlobal* pGlobal = nullptr;
        if (!local)
        {
            pGlobal =
                context.m_pGlobals != nullptr ? context.m_pGlobals->Find(direct, context.m_TableGuid, 1) : nullptr;
            if (pGlobal == nullptr || !pGlobal->IsValid() || pGlobal->IsPouSymbol())
                continue;
        }
        // The symbol operand is made only for an address that has a symbol.
        PdVariableOperand symbol;
        if (local)
        {
            symbol.SetName(pLocal->GetName());
            symbol.SetScope(PD_SCOPE_LOCAL);
        }
        else
        {
            symbol.SetName(pGlobal->GetName());
            symbol.SetScope(PD_SCOPE_GLOBAL);
        }
        symbol.SetAddressingMode(pAddress->GetAddressingMode());
        symbol.SetLineOffset(pAddress->GetLineOffset());
        // This attached address is what SwitchToValue falls back on when the symbol can no longer
        // be found.
        if (mode != 0)
            symbol.AddOperandPtr(*pAddress);
        // Replaces the entry that pAddress points to, so everything needed from it has to be read
        // before this line.
        PutCopyAt(index, &symbol);
        ++switched;
    }
    return switched;
}

// The way back: a variable becomes its symbol's address or literal, or else the operand attached
// to it. Variables that fit none of these cases stay and are not counted.
int PdOperandList::SwitchToValue(const PdSymbolContext& context, int mode)
{
    int switched = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const auto index = static_cast<WORD>(i);
        const CBaseOperand* pOperand = GetAt(index);
        if (pOperand == nullptr || pOperand->GetOperandType() != OPERAND_VARIABLE)
            continue;
        const auto* pVariable = dynamic_cast<const PdVariableOperand*>(pOperand);
        if (pVariable == nullptr || pVariable->IsValid() == 0)
            continue;
        const PdSymbol* pSymbol = pVariable->GetSymbol(context);
        if (pSymbol != nullptr && pSymbol->IsValid() && pSymbol->IsAddress())
        {
            ADDRESS_STRUCT address = pSymbol->GetAddress();
            // An address-of or indirect use belongs to the operand, not to the symbol, and
            // overrides the mode of the symbol's address. With any other mode the symbol's own is
            // kept.
            if (pVariable->GetAddressingMode() == ADDR_ADDRESSOF || pVariable->GetAddressingMode() == ADDR_INDIRECT)
                address.m_eMode = pVariable->GetAddressingMode();
            PdAddressOperand value(address);
            value.SetLineOffset(pVariable->GetLineOffset());
            PutCopyAt(index, &value);
            ++switched;
            continue;
        }
        if (pSymbol != nullptr && pSymbol->IsValid() && pSymbol->IsLiteral())
        {
            PdLiteralOperand value(pSymbol->GetLiteral());
            value.SetLineOffset(pVariable->GetLineOffset());
            PutCopyAt(index, &value);
            ++switched;
            continue;
        }
        // The fallback needs a nonzero mode and a symbol that was not found at all. A symbol that
        // exists but is invalid, or has neither address nor literal, leaves the variable in place.
        // An attached variable is refused, since it is no value.
        const CBaseOperand* pAttached = pVariable->GetOperandPtr(0);
        if (mode == 0 || pSymbol != nullptr || pAttached == nullptr || pAttached->GetOperandType() == OPERAND_VARIABLE)
            continue;
        // The line offset is set on a copy, because the attached operand still belongs to the
        // variable. PutCopyAt then makes the list's own copy, and this one is released at the end
        // of the pass.
        std::unique_ptr<CBaseOperand> pValue(pAttached->Copy());
        if (PdBaseOperand* pModel = PdBaseOperand::FromCore(pValue.get()))
            pModel->SetLineOffset(pVariable->GetLineOffset());
        PutCopyAt(index, pValue.get());
        ++switched;
    }
    return switched;
}

// Changes the names in place and returns the number changed. Local variables of the same name are
// left alone.
int PdOperandList::RenameCall(const PdString& oldName, const PdString& newName)
{
    int renamed = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        auto* pVariable = dynamic_cast<PdVariableOperand*>(GetAt(static_cast<WORD>(i)));
        if (pVariable == nullptr || !pVariable->IsGlobal() ||
            pVariable->GetVariable().m_strName.Str() != oldName.m_Text.Str())
            continue;
        pVariable->SetName(newName);
        ++renamed;
    }
    return renamed;
}

// With bApply false nothing is changed and the result is the number of operands that a real run
// would rename. Placeholders and operands with a syntax error are passed over even if their text
// matches.
int PdOperandList::RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply)
{
    int renamed = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        auto* pVariable = dynamic_cast<PdVariableOperand*>(GetAt(static_cast<WORD>(i)));
        if (pVariable == nullptr || pVariable->IsInitial() || pVariable->IsIllegalSyntax() || !pVariable->IsGlobal() ||
            pVariable->GetVariable().m_strName.Str() != oldName.Str())
            continue;
        // A name of unknown scope names the unit's local variable first.
        if (pVariable->GetScope() != PD_SCOPE_GLOBAL && pLocals != nullptr &&
            pLocals->Find(PdString(oldName)) != nullptr)
            continue;
        if (bApply)
            pVariable->SetName(newName);
        ++renamed;
    }
    return renamed;
}

// Finds operands by the area and offset of the old unit's address. Area, offset and size are taken
// from the new unit, while the rest of the address, such as its mode, is kept.
int PdOperandList::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    const ADDRESS_STRUCT oldAddress = PdUnitAddress(oldId);
    const ADDRESS_STRUCT newAddress = PdUnitAddress(newId);
    int changed = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        auto* pAddress = dynamic_cast<PdAddressOperand*>(GetAt(static_cast<WORD>(i)));
        if (pAddress == nullptr || pAddress->GetAddress().m_eArea != oldAddress.m_eArea ||
            pAddress->GetAddress().m_ulOffset != oldAddress.m_ulOffset)
            continue;
        ADDRESS_STRUCT address = pAddress->GetAddress();
        address.m_eArea = newAddress.m_eArea;
        address.m_ulOffset = newAddress.m_ulOffset;
        address.m_eSize = newAddress.m_eSize;
        pAddress->SetAddress(address);
        ++changed;
    }
    return changed;
}

// Only an edge bit in the first slot is removed; the operands after it move down by one. The
// base's RemoveAt is called directly, so no use is reported.
int PdOperandList::ExitRunModeEdit()
{
    const PdBaseOperand* pFirst = GetModelAt(0);
    if (pFirst == nullptr || !pFirst->IsEdgeBit())
        return 0;
    return COperandList::RemoveAt(0);
}

void PdOperandList::ExitStatus()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (PdBaseOperand* pModel = GetModelAt(static_cast<WORD>(i)))
            pModel->ExitStatus();
    }
}

// Accepts 0, 1 and 3; any other value leaves the operands unchanged. 0 marks them unscanned, 1
// marks them scanned without error, and 3 marks them unscanned with a box error.
void PdOperandList::SetStatusFlags(int nFlags)
{
    if (nFlags != 0 && nFlags != 1 && nFlags != 3)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        PdBaseOperand* pModel = GetModelAt(static_cast<WORD>(i));
        if (pModel == nullptr)
            continue;
        pModel->SetUnScanned(nFlags != 1);
        pModel->SetBoxError(nFlags == 3);
    }
}

// Checks one operand against the parameter at the same index. The answer has two parts: the status
// says whether the operand is refused, the flags say what it is and why. A placeholder or an
// undefined symbol returns 0 and shows only in the flags, so a caller has to look at both.
STATUSCODE PdOperandList::Validate(ISigZelSignature* pSignature, WORD index, OPERAND_FLAGS& flags, int mode) const
{
    // Clears just the bits this check can set, so that results of an earlier call do not linger;
    // the caller's other flags survive.
    flags.m_dwFlags &= ~static_cast<DWORD>(OPF_PLACEHOLDER | OPF_SYMBOL_UNDEFINED | OPF_INVALID | OPF_SYNTAX |
                                           OPF_ADDRESS | OPF_LITERAL | OPF_SYMBOL);
    if (pSignature == nullptr)
        return E_POINTER;
    const CBaseOperand* pOperand = GetAt(index);
    ParameterInfo info;
    // An empty slot and an operand beyond the signature get the same answer: with two parameters,
    // index 2 has no parameter and is marked invalid.
    if (pOperand == nullptr || !GetParameter(pSignature, index, info))
    {
        flags.m_dwFlags |= OPF_INVALID;
        return SC_OPERAND_NO_PARAMETER;
    }
    flags.m_dwFlags |= KindFlag(pOperand->GetOperandType());
    if (pOperand->IsIllegalSyntax())
    {
        flags.m_dwFlags |= OPF_SYNTAX;
        return SC_OPERAND_REFUSED;
    }
    if (pOperand->IsInitial())
    {
        flags.m_dwFlags |= OPF_PLACEHOLDER;
        return 0;
    }
    // A model address (whose value is its address) is checked where it is, without a copy.
    if (typeid(*pOperand) == typeid(PdAddressOperand))
    {
        const ADDRESS_STRUCT& address = static_cast<const PdAddressOperand*>(pOperand)->GetAddress();
        if (AddressFits(address, address.m_eMode, info))
            return 0;
        flags.m_dwFlags |= OPF_INVALID;
        return SC_OPERAND_REFUSED;
    }
    COperand value = static_cast<COperand>(*pOperand);
    if (value.m_nKind == OPERAND_VARIABLE)
    {
        // Mode 0 accepts a symbol without looking it up, so no undefined symbol is reported.
        if (mode == 0)
            return 0;
        const auto* pVariable = static_cast<const PdVariableOperand*>(pOperand);
        const PdSymbol* pSymbol = pVariable->GetSymbol(PdSymbolContext::For(this));
        if (pSymbol == nullptr || !pSymbol->IsValid())
        {
            flags.m_dwFlags |= OPF_SYMBOL_UNDEFINED;
            return 0;
        }
        // From here the symbol's value is checked in place of the name. The operand's own
        // addressing mode, if it has one, replaces that of the symbol's address, so an indirect
        // use is tested as indirect.
        value = pSymbol->GetValue();
        if (value.m_nKind == OPERAND_ADDRESS && pVariable->GetAddressingMode() != ADDR_INVALID)
            value.m_Address.m_eMode = pVariable->GetAddressingMode();
    }
    const bool fits = value.m_nKind == OPERAND_ADDRESS ? AddressFits(value.m_Address, value.m_Address.m_eMode, info)
                                                       : value.m_nKind == OPERAND_LITERAL && LiteralFits(info);
    if (fits)
        return 0;
    flags.m_dwFlags |= OPF_INVALID;
    return SC_OPERAND_REFUSED;
}

// Replaces unit numbers given as literals by unit addresses. Literals at parameters of other
// types, and operands without a readable parameter, are skipped; the status is 0 even if nothing
// was changed.
STATUSCODE PdOperandList::FixLitPouOps(ISigZelSignature* pSignature)
{
    if (pSignature == nullptr)
        return E_POINTER;
    for (int i = 0; i < GetSize(); ++i)
    {
        const auto index = static_cast<WORD>(i);
        const auto* pLiteral = dynamic_cast<const PdLiteralOperand*>(GetAt(index));
        ParameterInfo info;
        if (pLiteral == nullptr || !GetParameter(pSignature, i, info) || (info.m_dwTypes & UnitDataTypes) == 0)
            continue;
        Pd_ID unit;
        // A parameter may allow several unit types, and the first match wins: a subroutine before
        // an interrupt, with the organization block as the remaining case.
        unit.type = (info.m_dwTypes & DT_SBR) != 0       ? PD_IDTYPE_SBR
                    : (info.m_dwTypes & DT_INT_POU) != 0 ? PD_IDTYPE_INT
                                                         : PD_IDTYPE_OB;
        unit.offset = static_cast<WORD>(pLiteral->GetLiteral().m_Data.m_ulValue);
        PdAddressOperand address(PdUnitAddress(unit));
        // A literal that was a placeholder or had a syntax error stays one as an address, so
        // Validate still treats it that way. The literal's other flags are not carried over.
        address.SetFlags(pLiteral->GetFlags() & (DF_ILLEGAL_SYNTAX | DF_INITIAL));
        address.SetLineOffset(pLiteral->GetLineOffset());
        // Frees the literal, so its value, flags and line offset are read before this.
        PutCopyAt(index, &address);
    }
    return 0;
}

// Fits operands to string parameters. They are changed in place, since their class stays the same,
// whereas FixLitPouOps has to put in a new operand.
STATUSCODE PdOperandList::FixStrOps(ISigZelSignature* pSignature)
{
    if (pSignature == nullptr)
        return E_POINTER;
    for (int i = 0; i < GetSize(); ++i)
    {
        ParameterInfo info;
        CBaseOperand* pOperand = GetAt(static_cast<WORD>(i));
        if (pOperand == nullptr || !GetParameter(pSignature, i, info) || (info.m_dwTypes & DT_STRING) == 0)
            continue;
        if (auto* pLiteral = dynamic_cast<PdLiteralOperand*>(pOperand))
        {
            const LITERAL_TYPE type = pLiteral->GetType();
            // Text, ASCII and unformatted literals become strings; a literal of any other type is
            // left for Validate to judge.
            if (type == LITERAL_STRING || type == LITERAL_ASCII || type == LITERAL_NOFORMAT)
            {
                pLiteral->GetLiteral().m_eType = LITERAL_STRING;
                pLiteral->SetSize(OPSIZE_STRING);
            }
        }
        else if (auto* pAddress = dynamic_cast<PdAddressOperand*>(pOperand))
        {
            // A string is addressed by its first byte, so a direct byte address is read as the
            // string that begins there. Indirect and address-of operands keep their size.
            if (pAddress->GetSize() == OPSIZE_BYTE && pAddress->GetAddressingMode() == ADDR_DIRECT)
                pAddress->SetSize(OPSIZE_STRING);
        }
    }
    return 0;
}

namespace
{

// The entry as FixAccumlators sizes it: a model address operand of an accumulator, else null.
// Only an address operand can be of the (final) model address class: its exact class is
// checked before the cast's walk of the class tree, as MakeCopy does.
PdAddressOperand* AccumulatorOf(CBaseOperand* pEntry)
{
    if (pEntry == nullptr || pEntry->GetOperandType() != OPERAND_ADDRESS)
        return nullptr;
    auto* pAddress = typeid(*pEntry) == typeid(PdAddressOperand) ? static_cast<PdAddressOperand*>(pEntry)
                                                                 : dynamic_cast<PdAddressOperand*>(pEntry);
    return pAddress != nullptr && (pAddress->GetMemoryArea() & AREA_AC) != 0 ? pAddress : nullptr;
}

} // namespace

// Tells whether FixAccumlators could have anything to do on this list. The const_cast serves the
// shared helper; nothing is changed.
bool PdOperandList::HoldsAccumulator() const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (AccumulatorOf(const_cast<CBaseOperand*>(GetAt(static_cast<WORD>(i)))) != nullptr)
            return true;
    }
    return false;
}

// Gives accumulators the size of their parameter. AddressFits lets a direct accumulator pass
// whatever its size, so a wrong size would not be noticed there.
STATUSCODE PdOperandList::FixAccumlators(ISigZelSignature* pSignature)
{
    if (pSignature == nullptr)
        return E_POINTER;
    for (int i = 0; i < GetSize(); ++i)
    {
        ParameterInfo info;
        PdAddressOperand* pAddress = AccumulatorOf(GetAt(static_cast<WORD>(i)));
        if (pAddress == nullptr || !GetParameter(pSignature, i, info))
            continue;
        const int size = info.m_nSize;
        // Only a parameter with exactly one of these sizes decides. If it allows several, such as
        // byte or word together, the mask equals none of the three and the accumulator keeps its
        // size.
        if (size == OPSIZE_BYTE || size == OPSIZE_WORD || size == OPSIZE_DWORD)
            pAddress->SetSize(static_cast<OPERAND_SIZE>(size));
    }
    return 0;
}
