// PdElement: operand access, the edge-bit operand of program edit in RUN and the element record.
#include "Sysbase/code/PdElement.h"

#include "Sysbase/code/PdPou.h"
#include "Sysbase/code/PdProgramHost.h"

#include <Ifaceset/object/CCompMemFile.h>

// {3601B515-7708-4332-AEEB-9A624E6F116F}
const GUID g_pdElementID = {0x3601B515, 0x7708, 0x4332, {0xAE, 0xEB, 0x9A, 0x62, 0x4E, 0x6F, 0x11, 0x6F}};

PdElement::PdElement(PdObject* pContainer) : PdObject(pContainer), m_Operands(this) {}

PdElement::PdElement(const PdElement& other) : PdObject(nullptr), m_Operands(this)
{
    // The qualified name limits the copy to this class's part; a derived class has to copy its own
    // members itself.
    PdElement::operator=(other);
}

PdElement::~PdElement() = default;

PdElement& PdElement::operator=(const PdElement& other)
{
    if (this == &other)
        return *this;
    PdObject::operator=(other);
    m_nInstId = other.m_nInstId;
    m_Operands = other.m_Operands;
    return *this;
}

const GUID& PdElement::GetClsId() const
{
    return g_pdElementID;
}

// The cast to PdObject comes before the result turns into a void pointer: a caller that casts it
// back to PdObject needs the address of exactly that base.
void* PdElement::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdElementID)
        return const_cast<PdElement*>(this);
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdElement*>(this));
    return nullptr;
}

void PdElement::Empty()
{
    m_nInstId = 0;
    m_Operands.Empty();
}

// Without a server the result is E_POINTER and the caller's signature is left untouched.
HRESULT PdElement::GetSig(CComPtr<ISigZelSignature>& signature) const
{
    CComPtr<ISigZelServer>& server = PdSigServerOf(this);
    if (!server)
        return E_POINTER;
    // The address of a CComPtr may be taken only while it is empty; a pointer still held would
    // otherwise be overwritten without being released.
    signature.Release();
    return server->GetSignature(m_nInstId, GetSubId(), &signature);
}

// Null empties the list, and the element's own list is left alone, since it already holds what is
// asked for. The result is 1 in each case.
int PdElement::ReplaceOperands(const COperandList* pOperands)
{
    if (pOperands == nullptr)
        m_Operands.Empty();
    else if (pOperands != &m_Operands)
        // The base assignment copies through this list's own MakeCopy: core operands
        // become model operands.
        m_Operands.COperandList::operator=(*pOperands);
    return 1;
}

int PdElement::RemoveOperands()
{
    m_Operands.Empty();
    return 1;
}

const CBaseOperand* PdElement::GetOperand(WORD index) const
{
    // PD_LAST_OPERAND is a marker, not a position, and has to become the real index before the
    // list is asked.
    if (index == PD_LAST_OPERAND)
        index = static_cast<WORD>(m_Operands.GetLast());
    return m_Operands.GetAt(index);
}

CBaseOperand* PdElement::GetOperand(WORD index)
{
    if (index == PD_LAST_OPERAND)
        index = static_cast<WORD>(m_Operands.GetLast());
    return m_Operands.GetAt(index);
}

// Unlike the two forms above, this one hands the index to the list as it is, without translating
// PD_LAST_OPERAND.
int PdElement::GetOperand(WORD index, const CBaseOperand*& pOperand) const
{
    return m_Operands.GetAt(index, pOperand);
}

int PdElement::AddOperand(const CBaseOperand* pOperand)
{
    return m_Operands.Add(pOperand);
}

int PdElement::InsertOperand(WORD index, const CBaseOperand* pOperand)
{
    return m_Operands.InsertAt(index, pOperand);
}

int PdElement::BaseReplaceOperand(WORD index, const CBaseOperand* pOperand)
{
    return m_Operands.ReplaceAt(index, pOperand);
}

int PdElement::RemoveOperand(WORD index)
{
    if (index == PD_LAST_OPERAND)
    {
        // An empty list has no last operand to remove: 0 is returned before an index is formed
        // from GetLast.
        if (m_Operands.GetSize() == 0)
            return 0;
        index = static_cast<WORD>(m_Operands.GetLast());
    }
    return m_Operands.RemoveAt(index);
}

// The result of GetSig is not passed on: when no signature is found, the list still validates,
// with a null signature.
STATUSCODE PdElement::ValidateOperand(WORD index, OPERAND_FLAGS& flags, int mode)
{
    CComPtr<ISigZelSignature> signature;
    GetSig(signature);
    return m_Operands.Validate(signature, index, flags, mode);
}

// Only addresses switch to symbols and only symbols to values: an element without them
// does not look up the symbol context (a network switches every one of its cells).
void PdElement::SwitchToSymbol(const PdPou& pou, int mode)
{
    std::optional<PdSymbolContext> context;
    SwitchToSymbol(pou, mode, context);
}

void PdElement::SwitchToValue(const PdPou& pou, int mode)
{
    std::optional<PdSymbolContext> context;
    SwitchToValue(pou, mode, context);
}

// The caller owns the context, so several elements can share one look-up; it is filled by the
// first element that needs it. The loop only searches for an address operand, and the list then
// switches as a whole. With a constant at 0 and addresses at 1 and 2, the search stops at 1 and
// the list is called once.
void PdElement::SwitchToSymbol(const PdPou& pou, int mode, std::optional<PdSymbolContext>& context)
{
    for (int i = 0; i < m_Operands.GetSize(); ++i)
    {
        const CBaseOperand* pOperand = m_Operands.GetAt(static_cast<WORD>(i));
        if (pOperand != nullptr && pOperand->GetOperandType() == OPERAND_ADDRESS)
        {
            if (!context)
                context = PdSymbolContext::For(&pou);
            m_Operands.SwitchToSymbol(*context, mode);
            return;
        }
    }
}

// Works as SwitchToSymbol does with the shared context, but the list itself tells whether there is
// anything to switch.
void PdElement::SwitchToValue(const PdPou& pou, int mode, std::optional<PdSymbolContext>& context)
{
    if (!m_Operands.HasVariables())
        return;
    if (!context)
        context = PdSymbolContext::For(&pou);
    m_Operands.SwitchToValue(*context, mode);
}

void PdElement::FixLitPouOps()
{
    CComPtr<ISigZelSignature> signature;
    // A successful call may still deliver no signature, so both the result and the pointer are
    // tested.
    if (SUCCEEDED(GetSig(signature)) && signature)
        m_Operands.FixLitPouOps(signature);
}

void PdElement::FixStrOps()
{
    CComPtr<ISigZelSignature> signature;
    if (SUCCEEDED(GetSig(signature)) && signature)
        m_Operands.FixStrOps(signature);
}

void PdElement::FixAccumlators()
{
    // Only an accumulator operand takes its parameter's size: without one the signature,
    // a look-up, is not asked for.
    if (!m_Operands.HoldsAccumulator())
        return;
    CComPtr<ISigZelSignature> signature;
    if (SUCCEEDED(GetSig(signature)) && signature)
        m_Operands.FixAccumlators(signature);
}

// A missing host, a missing server or a failed call all count as no edge bit. With askMode the
// answer is also false unless the server reports run-mode edit as on; ExitRunModeEdit passes
// false, so its clean-up does not depend on that mode.
bool PdElement::HasEdgeBit(int subId, bool askMode) const
{
    IPdProgramHost* pHost = PdFindProgramHost(this);
    if (pHost == nullptr)
        return false;
    CComPtr<ISigZelServer>& server = pHost->GetSigServer();
    if (!server)
        return false;
    if (askMode)
    {
        int runModeEdit = 0;
        if (FAILED(server->GetRunModeEditMode(&runModeEdit)) || runModeEdit == 0)
            return false;
    }
    int edgeBit = 0;
    return SUCCEEDED(server->HasRunModeEdgeBit(m_nInstId, subId, &edgeBit)) && edgeBit != 0;
}

// Takes over only operand 0, the edge bit, and leaves the other operands alone. The question goes
// to this element's instruction, not the source's, and nothing is added when either list has no
// operand 0.
void PdElement::ShallowCopy(const PdElement& source)
{
    if (!HasEdgeBit(0, true))
        return;
    const CBaseOperand* pSource = source.m_Operands.GetAt(0);
    if (pSource != nullptr && m_Operands.GetSize() > 0)
        m_Operands.ReplaceAt(0, pSource);
}

// Reverses AddEdgeBitOperand: with the operand at 0 removed, the ones behind it move back to their
// former positions.
void PdElement::ExitRunModeEdit()
{
    if (HasEdgeBit(0, false) && m_Operands.GetSize() > 0)
        m_Operands.RemoveAt(0);
}

// The record holds a single byte that RetrieveElement reads and drops. Both sides must keep it, or
// everything read after it would be shifted by one byte.
void PdElement::StoreElement(CCompMemFile& file) const
{
    file.WriteByte(1);
}

void PdElement::RetrieveElement(CCompMemFile& file)
{
    file.ReadByte();
}

// With withoutFirst the operand at 0 is left out of the record. It is removed from a copy, so the
// element keeps it: three operands in the element become two in the stream. An empty list is
// stored as it is.
void PdElement::StoreOperandsWith(IRecordStream& stream, bool withoutFirst) const
{
    if (withoutFirst && m_Operands.GetSize() > 0)
    {
        PdOperandList stored(m_Operands);
        stored.RemoveAt(0);
        stored.Store(stream);
        return;
    }
    m_Operands.Store(stream);
}

// The edge bit goes in front and the others move up by one: A, B becomes edge bit, A, B.
// ShallowCopy and ExitRunModeEdit rely on finding it at 0. A second call would insert a second
// one, as no test is made for one already there.
void PdElement::AddEdgeBitOperand(int subId)
{
    // This test also ensures that a host with a server exists before the server is used below.
    if (!HasEdgeBit(subId, true))
        return;
    CComPtr<ISigZelParameter> parameter;
    if (FAILED(PdSigServerOf(this)->GetSignatureParameter(m_nInstId, subId, 0, &parameter)))
        return;
    // The edge-bit operand takes its address from the parameter and stays marked initial.
    PdAddressOperand edgeBit(parameter);
    m_Operands.InsertAt(0, &edgeBit);
}
