// PdInstruction: the model instruction's identity, code, stream form and power-flow rules.
#include "Sysbase/code/PdInstruction.h"

#include "Sysbase/code/PdInstructionList.h"

#include "Sysbase/code/PdPou.h"
#include "Sysbase/code/PdProgramHost.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <cstring>
#include <typeinfo>

// {4AF2EA71-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdInstructionID = {0x4AF2EA71, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdInstruction, g_pdInstructionID)

namespace
{
bool NamesUnit(WORD id)
{
    return id == 755 || id == 756 || id == CInstruction::ID_CALL;
}

bool InRange(WORD id, WORD first, WORD last)
{
    return id >= first && id <= last;
}

// Compiled instructions keep no symbol uses: the operand lists inside an instruction report
// their changes here instead of to the network around the instruction list.
class NoSymUseSink final : public IPdSymUseSink
{
public:
    void UpdateSymUse(const CBaseOperand&, int) override {}
};
NoSymUseSink g_NoSymUseSink;

// The symbol context of a unit id: the unit of the instruction's project, else the
// instruction's own surroundings.
PdSymbolContext ContextFor(const PdObject& instruction, const Pd_ID& pou)
{
    if (IPdProgramHost* pHost = PdFindProgramHost(&instruction))
    {
        if (const PdPou* pPou = pHost->GetPou(pou))
            return PdSymbolContext::For(pPou);
    }
    return PdSymbolContext::For(&instruction);
}
} // namespace

PdInstruction::PdInstruction(PdObject* pContainer, bool withOperandList)
    : CInstruction(g_pISigServer, false), PdObject(pContainer), m_OwnModelOperands(static_cast<PdObject*>(this))
{
    m_OwnModelOperands.StopUseReports();
    if (withOperandList)
        m_pOperands = &m_OwnModelOperands;
}

PdInstruction::PdInstruction(const PdInstruction& other)
    : CInstruction(g_pISigServer, false), PdObject(nullptr), m_OwnModelOperands(static_cast<PdObject*>(this))
{
    m_OwnModelOperands.StopUseReports();
    m_pOperands = &m_OwnModelOperands;
    *this = other;
}

PdInstruction::~PdInstruction()
{
    // The core's destructor deletes the list it points to: the own list is a member, which
    // goes before the bases while the instruction it reports to still exists. Its destructor
    // and the bases' are inline, so that a bare instruction costs a few tests.
    m_pOperands = nullptr;
}

PdInstruction& PdInstruction::operator=(const PdInstruction& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdObject::operator=(other);
    CInstruction::operator=(other);
    CopyExeStatus(other);
    return *this;
}

void PdInstruction::TakeFrom(PdInstruction& other)
{
    if (this == &other)
        return;
    const bool bOwnLists = m_pOperands == &m_OwnModelOperands && other.m_pOperands == &other.m_OwnModelOperands;
    // A new or kept entry of a list holds nothing: emptying it would change nothing.
    const bool bBare = bOwnLists && typeid(*this) == typeid(PdInstruction) && m_nBinarySize == 0 &&
                       m_pScratch == nullptr && m_OwnModelOperands.IsBare();
    if (!bBare)
        Empty();
    if (!bOwnLists || !m_OwnModelOperands.SwapOperands(other.m_OwnModelOperands))
    {
        *this = other;
        other.Empty();
        return;
    }
    // The object part copies nothing (the container is never copied).
    SetID(other.GetID());
    CopyExeStatus(other);
    other.Empty();
}

void PdInstruction::TakeOperands(PdOperandList& operands)
{
    PdOperandList* pOwn = m_pOperands == &m_OwnModelOperands ? &m_OwnModelOperands : nullptr;
    if (pOwn == nullptr || !pOwn->SwapOperands(operands))
        SetOperands(operands);
    m_nBinarySize = 0;
}

template <class Holds> bool PdInstruction::EmptyKeepingOwnListIf(const Holds& holds)
{
    // Empty's own-list form, with the list left as it is (another class may empty more).
    if (typeid(*this) != typeid(PdInstruction) || m_pOperands != &m_OwnModelOperands || !holds(m_OwnModelOperands))
        return false;
    m_nBinarySize = 0;
    m_pScratch.reset();
    return true;
}

bool PdInstruction::EmptyKeepingCopiesOf(const PdOperandList& operands)
{
    return EmptyKeepingOwnListIf([&](const PdOperandList& own) { return own.HoldsCopiesOf(operands); });
}

bool PdInstruction::EmptyKeepingCopyOf(const CBaseOperand* pOperand)
{
    return EmptyKeepingOwnListIf([&](const PdOperandList& own) { return own.HoldsCopyOf(pOperand); });
}

PdObject& PdInstruction::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdInstruction*>(pSource->QueryBase(g_pdInstructionID)))
        *this = *pOther;
    return *this;
}

PdInstruction& PdInstruction::operator=(const PdINST_EXE_STATUS_DATA& status)
{
    // A status of every word 0 is what no status reads as: none is made for it.
    if (m_pStatus || std::memcmp(&status, &NoStatus(), sizeof status) != 0)
        Status() = status;
    return *this;
}

const PdINST_EXE_STATUS_DATA& PdInstruction::NoStatus()
{
    static const PdINST_EXE_STATUS_DATA s_none;
    return s_none;
}

void PdInstruction::CopyExeStatus(const PdInstruction& other)
{
    if (this == &other)
        return;
    if (other.m_pStatus)
        Status() = *other.m_pStatus;
    else if (m_pStatus)
        *m_pStatus = NoStatus();
}

namespace
{

// A string in memory is addressed by its first byte: the editors give the address the string's
// size, and the controller's code (the copy an upload reads back) carries the byte.
bool SameStringPlace(const CBaseOperand& a, const CBaseOperand& b)
{
    const auto* pA = dynamic_cast<const CAddressOperand*>(&a);
    const auto* pB = dynamic_cast<const CAddressOperand*>(&b);
    if (pA == nullptr || pB == nullptr || a.GetFlags() != b.GetFlags())
        return false;
    const auto stringOrByte = [](const CAddressOperand& address)
    { return address.GetSize() == OPSIZE_STRING || address.GetSize() == OPSIZE_BYTE; };
    if (pA->GetSize() == pB->GetSize() || !stringOrByte(*pA) || !stringOrByte(*pB))
        return false;
    return pA->GetMemoryArea() == pB->GetMemoryArea() && pA->GetAddressingMode() == pB->GetAddressingMode() &&
           pA->GetAddressingMode() == ADDR_DIRECT && pA->GetOffset() == pB->GetOffset();
}

} // namespace

bool PdInstruction::operator==(const PdInstruction& other) const
{
    if (GetID() != other.GetID())
        return false;
    const int count = GetNumOperands();
    if (count != other.GetNumOperands())
        return false;
    for (int i = 0; i < count; ++i)
    {
        const CBaseOperand* pA = nullptr;
        const CBaseOperand* pB = nullptr;
        GetOperandAt(static_cast<WORD>(i), pA);
        other.GetOperandAt(static_cast<WORD>(i), pB);
        if (pA == nullptr || pB == nullptr)
        {
            if (pA != pB)
                return false;
            continue;
        }
        if (*pA != *pB && !SameStringPlace(*pA, *pB))
            return false;
    }
    return true;
}

const GUID& PdInstruction::GetClsId() const
{
    return g_pdInstructionID;
}

void* PdInstruction::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdInstructionID)
        return const_cast<PdInstruction*>(this);
    if (clsid == g_pdSymUseSinkID)
        return static_cast<IPdSymUseSink*>(&g_NoSymUseSink);
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdInstruction*>(this));
    return nullptr;
}

PdObject* PdInstruction::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdInstruction::Empty()
{
    // What the core's Empty does, with the own model list (final) emptied without a virtual
    // call: lists empty their instructions by the ten thousand.
    if (m_pOperands == &m_OwnModelOperands)
    {
        m_nBinarySize = 0;
        m_OwnModelOperands.Empty();
        m_pScratch.reset();
        return;
    }
    CInstruction::Empty();
}

PdObject* PdInstruction::Factory()
{
    return PdMakeObject<PdInstruction>();
}

CComPtr<ISigZelServer>& PdInstruction::GetSigServer() const
{
    // Inside a list's size loop the list has found the server already.
    if (CComPtr<ISigZelServer>* pLoopServer = PdInstructionList::LoopServer(GetContainer()))
        return *pLoopServer;
    // One walk up the containers: the host found is the one PdSigServerOf would find.
    if (IPdProgramHost* pHost = PdFindProgramHost(this))
        return pHost->GetSigServer();
    CComPtr<ISigZelServer>& held = CInstruction::GetSigServer();
    return held ? held : g_pISigServer;
}

CBaseOperand* PdInstruction::NewOperand(OPERAND_TYPE type)
{
    NoteMemory();
    return CInstruction::NewOperand(type);
}

void PdInstruction::TellListOfMemory()
{
    // Only a list sets the flag, while it is the container (see SetTellsList).
    static_cast<PdInstructionList*>(static_cast<PdEosStatBase*>(GetContainer()))->NoteInstructionMemory();
}

HRESULT PdInstruction::GetSig(CComPtr<ISigZelSignature>& signature) const
{
    CComPtr<ISigZelServer>& server = GetSigServer();
    if (!server)
        return E_POINTER;
    signature.Release();
    return server->GetSignature(GetID(), GetSubID(), &signature);
}

LONG PdInstruction::Assemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& pou)
{
    // Only symbolic operands need switching to their values; an instruction without them
    // encodes as it is (the encoder reads it and adjusts a copy of the operands of its own).
    const PdOperandList* pOwn = GetModelOperands();
    if (pOwn == nullptr || !pOwn->HasVariables())
        return CInstruction::Assemble(bytes, edges);
    // A copy is encoded so that switching symbols to values never touches this instruction.
    PdInstruction copy(GetContainer(), true);
    copy = *this;
    copy.SetContainer(GetContainer());
    if (PdOperandList* pOperands = copy.GetModelOperands())
        pOperands->SwitchToValue(ContextFor(*this, pou), 1);
    return copy.CInstruction::Assemble(bytes, edges);
}

LONG PdInstruction::DisAssemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& /*pou*/)
{
    return CInstruction::DisAssemble(bytes, edges) < 0 ? SC_INST_DISASSEMBLE_FAILED : 0;
}

int PdInstruction::GetBinarySize(const Pd_ID& pou)
{
    if (m_nBinarySize != 0)
        return m_nBinarySize;
    // As Assemble, with the bytes counted instead of written.
    CEdgeTable edges;
    int size = 0;
    LONG status = 0;
    const PdOperandList* pOwn = GetModelOperands();
    if (pOwn == nullptr || !pOwn->HasVariables())
    {
        status = MeasureCode(edges, size);
    }
    else
    {
        PdInstruction copy(GetContainer(), true);
        copy = *this;
        copy.SetContainer(GetContainer());
        if (PdOperandList* pOperands = copy.GetModelOperands())
            pOperands->SwitchToValue(ContextFor(*this, pou), 1);
        status = copy.MeasureCode(edges, size);
    }
    if (status == 0)
        m_nBinarySize = size;
    return m_nBinarySize;
}

LONG PdInstruction::CheckSize(const Pd_ID& pou)
{
    return GetBinarySize(pou) > 255 ? SC_INST_TOO_LONG : 0;
}

void PdInstruction::SwitchToSymbol(const PdPou& pou, int mode)
{
    if (PdOperandList* pOperands = GetModelOperands())
        pOperands->SwitchToSymbol(PdSymbolContext::For(&pou), mode);
}

void PdInstruction::SwitchToValue(const PdPou& pou, int mode)
{
    PdOperandList* pOperands = GetModelOperands();
    if (pOperands != nullptr && pOperands->HasVariables())
        pOperands->SwitchToValue(PdSymbolContext::For(&pou), mode);
}

int PdInstruction::SwitchToSymbol(const Pd_ID& pou, int mode)
{
    PdOperandList* pOperands = GetModelOperands();
    return pOperands != nullptr ? pOperands->SwitchToSymbol(ContextFor(*this, pou), mode) : 0;
}

int PdInstruction::SwitchToValue(const Pd_ID& pou, int mode)
{
    // Only symbolic operands switch; without one the symbol context is not looked up.
    PdOperandList* pOperands = GetModelOperands();
    return pOperands != nullptr && pOperands->HasVariables() ? pOperands->SwitchToValue(ContextFor(*this, pou), mode)
                                                             : 0;
}

void PdInstruction::RenameCall(const CString& oldName, const CString& newName)
{
    PdOperandList* pOperands = GetModelOperands();
    if (NamesUnit(GetID()) && pOperands != nullptr)
        pOperands->RenameCall(PdString(oldName), PdString(newName));
}

void PdInstruction::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    PdOperandList* pOperands = GetModelOperands();
    if (NamesUnit(GetID()) && pOperands != nullptr)
        pOperands->RenumberCall(oldId, newId);
}

void PdInstruction::ExitRunModeEdit()
{
    if (PdFindProgramHost(this) == nullptr)
        return;
    CComPtr<ISigZelServer>& server = GetSigServer();
    int edgeBit = 0;
    if (!server || FAILED(server->HasRunModeEdgeBit(GetID(), 0, &edgeBit)) || !edgeBit)
        return;
    RemoveOperandAt(0);
}

void PdInstruction::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    CInstruction::Store(stream);
}

void PdInstruction::Retrieve(IRecordStream& stream)
{
    Empty();
    stream.ReadByte();
    CInstruction::Retrieve(stream);
}

// Both operators combine word by word, SCR and SCRR included. The status display reads
// "scanned" from Valid, SCRR and SCR (WasScanned); the records it combines belong to the
// instructions of one element, which share their sequence control segment, and combining a
// record with its like must leave that answer as it was. Folding the other record's SCR into
// SCRR and leaving SCR alone would not: an instruction of a segment that did not run (SCRR 1,
// SCR 0) AND-ed with its like would read as scanned.
PdInstruction& PdInstruction::operator|=(const PdINST_EXE_STATUS_DATA& o)
{
    PdINST_EXE_STATUS_DATA& s = Status();
    s.Stk0 |= o.Stk0;
    s.Stk1 |= o.Stk1;
    s.Stk2 |= o.Stk2;
    s.Stk3 |= o.Stk3;
    s.SCRR |= o.SCRR;
    s.SCR |= o.SCR;
    s.ENO |= o.ENO;
    s.Valid |= o.Valid;
    s.ZeroFlag |= o.ZeroFlag;
    s.OverFlow |= o.OverFlow;
    s.SignFlag |= o.SignFlag;
    s.DivByZero |= o.DivByZero;
    s.TableFull |= o.TableFull;
    s.TableEmpty |= o.TableEmpty;
    s.Illegal |= o.Illegal;
    s.NHxAscii |= o.NHxAscii;
    s.NoOperands |= o.NoOperands;
    return *this;
}

PdInstruction& PdInstruction::operator&=(const PdINST_EXE_STATUS_DATA& o)
{
    PdINST_EXE_STATUS_DATA& s = Status();
    s.Stk0 &= o.Stk0;
    s.Stk1 &= o.Stk1;
    s.Stk2 &= o.Stk2;
    s.Stk3 &= o.Stk3;
    s.SCRR &= o.SCRR;
    s.SCR &= o.SCR;
    s.ENO &= o.ENO;
    s.Valid &= o.Valid;
    s.ZeroFlag &= o.ZeroFlag;
    s.OverFlow &= o.OverFlow;
    s.SignFlag &= o.SignFlag;
    s.DivByZero &= o.DivByZero;
    s.TableFull &= o.TableFull;
    s.TableEmpty &= o.TableEmpty;
    s.Illegal &= o.Illegal;
    s.NHxAscii &= o.NHxAscii;
    s.NoOperands &= o.NoOperands;
    return *this;
}

void PdInstruction::InitializeStack()
{
    if (!m_pStatus)
        return;
    const LONG noOperands = m_pStatus->NoOperands;
    *m_pStatus = PdINST_EXE_STATUS_DATA();
    m_pStatus->NoOperands = noOperands;
}

void PdInstruction::CleanStatus()
{
    // Operands lose their status values and forced marks.
    for (int i = 0; i < GetNumOperands(); ++i)
    {
        CBaseOperand* pOperand = nullptr;
        GetOperandAt(static_cast<WORD>(i), pOperand);
        PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
        if (pModel == nullptr)
            continue;
        pOperand->SetFlags(pOperand->GetFlags() & ~static_cast<DWORD>(DF_FORCE_1 | DF_FORCE_2 | DF_FORCE_3));
        pModel->NullOperandPtr();
    }
    InitializeStack();
}

BOOL PdInstruction::WasScanned() const
{
    if (Status().Valid && (Status().SCRR == 0 || Status().SCR == 1))
        return TRUE;
    return LanguageIndWasScanned();
}

BOOL PdInstruction::LanguageIndWasScanned() const
{
    return GetID() == 433 || GetID() == 799 ? TRUE : FALSE;
}

int PdInstruction::ContactType() const
{
    const WORD id = GetID();
    if (InRange(id, 510, 512) || InRange(id, 516, 518) || id == 523 || id == 524 || id == 527 || id == 528 || id == 539)
        return 0;
    if (InRange(id, 532, 535) || id == 538)
        return 1;
    if (InRange(id, 513, 515) || InRange(id, 519, 522) || id == 525 || id == 526 || id == 536 || id == 537)
        return 4;
    return 3;
}

BOOL PdInstruction::IsInstructionType(INSTRUCTION_CATEGORY category) const
{
    const WORD id = GetID();
    // Each category includes all that follow it.
    switch (category)
    {
    case 0:
        if (InRange(id, 642, 647))
            return TRUE;
        [[fallthrough]];
    case 1:
        if (id == 795)
            return TRUE;
        [[fallthrough]];
    case 2:
        if (id == 715)
            return TRUE;
        [[fallthrough]];
    case 3:
        return InRange(id, 523, 526) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

int PdInstruction::ENO(int powerIn, int evaluate)
{
    if (evaluate == 0)
        return 1;
    const WORD id = GetID();
    const bool power = powerIn != 0;
    const bool eno = ReadStatus().ENO != 0;
    const bool stk0 = ReadStatus().Stk0 != 0;
    if (InRange(id, 20, 23) || InRange(id, 170, 195) || InRange(id, 200, 207))
        return power && eno ? 1 : 0;
    if (id == 24)
        return power ? 0 : 1;
    if (id == 25 || id == 27 || id == 28 || id == 35 || id == 120 || InRange(id, 365, 367))
        return power && stk0 ? 1 : 0;
    if (id == 26 || id == 121)
        return ReadStatus().Stk0;
    if (InRange(id, 29, 34))
    {
        if (!power)
            return 0;
        if (!eno)
            return 3;
        return stk0 ? 1 : 0;
    }
    if (id == 140 || id == 141)
        return ReadStatus().ENO;
    if (InRange(id, 300, 302) || InRange(id, 310, 312) || InRange(id, 500, 502) || InRange(id, 505, 507))
        return 2;
    if (id == 431 || id == 446)
    {
        const int result = power && stk0 ? 1 : 0;
        Status().ENO = result;
        return result;
    }
    if (id == 432 || id == 447)
        return powerIn;
    return !power ? 0 : (eno ? 1 : 3);
}

int PdInstruction::CalculatePowerFlow(int powerIn) const
{
    if (powerIn == 0)
        return 0;
    return Status().ENO ? 1 : 3;
}
