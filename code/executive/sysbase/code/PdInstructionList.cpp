// PdInstructionList: pool, comparison, code, stream form and compile errors of the list.
#include "Sysbase/code/PdInstructionList.h"

#include "Sysbase/code/PdMacroRecognition.h"
#include "Sysbase/code/PdProgramHost.h"

#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/StatusCode.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <new>
#include <typeinfo>

// {4AF2EA72-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdInstructionListID = {0x4AF2EA72, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdInstructionList, g_pdInstructionListID)

namespace
{
constexpr WORD ID_AENO = 865;

// The list whose size loop runs on this thread, and its project's signature server: one
// thread-local record, found with one look-up (every instruction's code asks for it).
struct LoopList
{
    const PdObject* m_pList = nullptr;
    CComPtr<ISigZelServer>* m_pServer = nullptr;
};
thread_local LoopList t_Loop;
// What Adopt does, out of line for a kept instruction taken again: taking a new one, as a
// list read from a file does for each of its instructions, stays small.
[[gnu::noinline]] void AdoptSpare(PdInstructionList& list, PdInstruction& instruction)
{
    instruction.SetTellsList(true);
    if (!instruction.HoldsNoMemory())
        list.NoteInstructionMemory();
}
} // namespace

PdInstructionList::PdInstructionList(PdObject* pContainer) : CInstructionList(g_pISigServer), PdEosStatBase(pContainer)
{
}

PdInstructionList::PdInstructionList(const PdInstructionList& other)
    : CInstructionList(g_pISigServer), PdEosStatBase(nullptr)
{
    Copy(other);
}

const PdInstructionList::CompileContext& PdInstructionList::NoContext()
{
    static const CompileContext none;
    return none;
}

PdInstructionList::CompileContext& PdInstructionList::OwnContext() const
{
    if (!m_pContext)
        m_pContext = std::make_unique<CompileContext>();
    return *m_pContext;
}

const PdInstruction& PdInstructionList::GetAENO() const
{
    CompileContext& context = OwnContext();
    if (!context.m_pAENO)
    {
        context.m_pAENO = std::make_unique<PdInstruction>(const_cast<PdInstructionList*>(this), true);
        context.m_pAENO->SetID(ID_AENO);
    }
    return *context.m_pAENO;
}

PdInstructionList::~PdInstructionList()
{
    // Every instruction, entry or spare, lives in the pool, which destroys them all with
    // itself: emptying each one first for reuse would be work thrown away. An instruction
    // that holds no memory of its own (no operands, no status) just goes with its block;
    // when none does, the blocks go unread.
    m_aSpare.clear();
    CInstructionList::Empty();
    LeaveLentEntries();
    if (m_bAllBare)
        m_Pool.RemoveAllUndestroyed();
    else
        m_Pool.RemoveAllBut([](const PdInstruction& instruction) { return instruction.HoldsNoMemory(); });
}

PdInstructionList& PdInstructionList::operator=(const PdInstructionList& other)
{
    Copy(other);
    return *this;
}

CInstructionList* PdInstructionList::Copy(const CInstructionList& source)
{
    if (&source == this)
        return this;
    const auto* pOther = dynamic_cast<const PdInstructionList*>(&source);
    if (pOther == nullptr || !CopyOver(*pOther))
    {
        Empty();
        CopyAt(0, source.GetSize(), source);
    }
    if (pOther == nullptr)
        return this;
    PdEosStatBase::operator=(*pOther);
    // The other list's context comes over (the values a list starts with when it has none);
    // the AENO instruction stays the list's own.
    if (!pOther->m_pContext && !m_pContext)
        return this;
    const CompileContext& from = pOther->Context();
    CompileContext& context = OwnContext();
    context.m_aErrors = from.m_aErrors;
    context.m_nMode = from.m_nMode;
    context.m_nLanguage = from.m_nLanguage;
    context.m_nInstVer = from.m_nInstVer;
    context.m_PouId = from.m_PouId;
    context.m_nNetwork = from.m_nNetwork;
    context.m_nRow = from.m_nRow;
    context.m_nColumn = from.m_nColumn;
    context.m_aErrorCodes.Copy(from.m_aErrorCodes);
    return this;
}

bool PdInstructionList::CopyOver(const PdInstructionList& other)
{
    const int count = other.GetSize();
    for (int i = 0; i < count; ++i)
    {
        if (other.InstructionAt(i) == nullptr)
            return false;
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        if (InstructionAt(i) == nullptr)
            return false;
    }
    // From the end, as Empty does.
    for (int i = GetSize() - 1; i >= count; --i)
        CInstructionList::RemoveAt(i);
    ForgetBinarySize();
    const int kept = GetSize();
    for (int i = 0; i < kept; ++i)
    {
        // The assignment takes id, operands and execution status, as a copy made for a new
        // slot does.
        PdInstruction& entry = *InstructionAt(i);
        entry = *other.InstructionAt(i);
        entry.SetContainer(this);
    }
    for (int i = kept; i < count; ++i)
        CInstructionList::InsertAt(i, *other.InstructionAt(i));
    return true;
}

PdObject& PdInstructionList::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdInstructionList*>(pSource->QueryBase(g_pdInstructionListID)))
        *this = *pOther;
    return *this;
}

const GUID& PdInstructionList::GetClsId() const
{
    return g_pdInstructionListID;
}

void* PdInstructionList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdInstructionListID)
        return const_cast<PdInstructionList*>(this);
    return PdEosStatBase::QueryBase(clsid);
}

PdObject* PdInstructionList::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdInstructionList::Factory()
{
    return PdMakeObject<PdInstructionList>();
}

void PdInstructionList::Empty()
{
    // Each entry is emptied and kept from the end (the order in which the kept ones come
    // back), then all entries leave the list at once. Room for them all first, so that
    // keeping one needs no allocation (and a failed one only loses a spare).
    try
    {
        m_aSpare.reserve(m_aSpare.size() + static_cast<std::size_t>(GetSize()));
    }
    catch (const std::bad_alloc&)
    {
        // Each is then kept as far as memory allows (FreeCopy).
    }
    for (int i = GetSize() - 1; i >= 0; --i)
        FreeCopy(EntryAt(i));
    CInstructionList::Empty();
    // The pool now holds only the spare instructions; an emptied list keeps them.
    if (m_aSpare.empty())
    {
        LeaveLentEntries();
        m_Pool.RemoveAll();
        m_bAllBare = true;
    }
}

CComPtr<ISigZelServer>& PdInstructionList::GetSigServer() const
{
    if (CComPtr<ISigZelServer>* pLoopServer = LoopServer(static_cast<const PdObject*>(this)))
        return *pLoopServer;
    // One walk up the containers: the host found is the one PdSigServerOf would find.
    if (IPdProgramHost* pHost = PdFindProgramHost(this))
        return pHost->GetSigServer();
    CComPtr<ISigZelServer>& held = CInstructionList::GetSigServer();
    return held ? held : g_pISigServer;
}

void PdInstructionList::ThrowBadIndex()
{
    THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
}

int PdInstructionList::GetAt(int index, CInstruction& instruction) const
{
    const PdInstruction* pEntry = InstructionAt(index);
    if (pEntry == nullptr)
        return 0;
    if (auto* pTarget = dynamic_cast<PdInstruction*>(&instruction))
        *pTarget = *pEntry;
    else
        instruction = *pEntry;
    return 1;
}

int PdInstructionList::Find(WORD id, int start) const
{
    for (int i = start < 0 ? 0 : start; i < GetSize(); ++i)
    {
        const PdInstruction* pEntry = InstructionAt(i);
        if (pEntry != nullptr && pEntry->GetID() == id)
            return i;
    }
    return -1;
}

int PdInstructionList::Compare(int start, const PdInstructionList& other) const
{
    int result = -1;
    int count = GetSize();
    if (count != other.GetSize())
    {
        count = std::min(count, other.GetSize());
        result = count;
    }
    for (int i = start < 0 ? 0 : start; i < count; ++i)
    {
        const PdInstruction* pMine = InstructionAt(i);
        const PdInstruction* pTheirs = other.InstructionAt(i);
        if (pMine == nullptr || pTheirs == nullptr)
            continue;
        // Each instruction stays in its own list, so symbols resolve in its own unit.
        if (*pMine != *pTheirs)
            return i;
    }
    return result;
}

LONG PdInstructionList::Assemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& pou)
{
    bytes.RemoveAll();
    for (int i = 0; i < GetSize(); ++i)
    {
        PdInstruction* pEntry = InstructionAt(i);
        if (pEntry == nullptr)
            continue;
        const LONG status = pEntry->Assemble(bytes, edges, pou);
        if (status < 0)
        {
            bytes.RemoveAll();
            edges.Reset();
            return status;
        }
    }
    return 0;
}

LONG PdInstructionList::DisAssemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& /*pou*/)
{
    const LONG status = CInstructionList::DisAssemble(bytes, edges);
    if (status == 0)
        return 0;
    Empty();
    return SC_INST_DISASSEMBLE_FAILED;
}

CComPtr<ISigZelServer>* PdInstructionList::LoopServer(const PdObject* pContainer)
{
    if (pContainer == nullptr)
        return nullptr;
    const LoopList& loop = t_Loop;
    return pContainer == loop.m_pList ? loop.m_pServer : nullptr;
}

PdInstructionList::LoopServerScope::LoopServerScope(const PdInstructionList& list)
{
    // A scope inside another one (a nested run) leaves the outer one in place.
    if (t_Loop.m_pList != nullptr)
        return;
    const auto* pList = static_cast<const PdObject*>(&list);
    if (IPdProgramHost* pHost = PdFindProgramHost(pList))
    {
        t_Loop.m_pList = pList;
        t_Loop.m_pServer = std::addressof(pHost->GetSigServer());
        m_bOwner = true;
    }
}

PdInstructionList::LoopServerScope::~LoopServerScope()
{
    if (!m_bOwner)
        return;
    t_Loop.m_pList = nullptr;
    t_Loop.m_pServer = nullptr;
}

int PdInstructionList::GetBinarySize(const Pd_ID& pou)
{
    // The core list caches the total; every entry here is a PdInstruction, whose size
    // depends on the unit only through its symbolic operands.
    const LoopServerScope scope(*this);
    int total = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            total += pEntry->GetBinarySize(pou);
    }
    return total;
}

LONG PdInstructionList::CheckSize(const Pd_ID& pou)
{
    const LoopServerScope scope(*this);
    for (int i = 0; i < GetSize(); ++i)
    {
        PdInstruction* pEntry = InstructionAt(i);
        if (pEntry == nullptr)
            continue;
        const LONG status = pEntry->CheckSize(pou);
        if (status < 0)
            return status;
    }
    return 0;
}

namespace
{

// The sizes measured in one loop over a list (or in one compile pass), by what the encoder
// reads of an instruction that has no operand or one direct address: its id and every field
// of the address. Meanwhile the server's answers stay as they are (the encoder keeps them
// too), so an entry equal in all of these encodes to as many bytes as the one measured before
// it; a rung reads the same inputs, and the logic stack's instructions, again and again.
template <std::size_t kSlots> class MeasuredSizes
{
    static_assert((kSlots & (kSlots - 1)) == 0, "the slot of a key is found by a mask");

public:
    // No member initialisers: the table's slots are written before they are read. Every
    // field is held whole: the id with whether there is an address, then the address's mode,
    // size, area, offset and flags, two of them to a word.
    struct Key
    {
        std::uint64_t words[3];
        bool operator==(const Key& other) const
        {
            return ((words[0] ^ other.words[0]) | (words[1] ^ other.words[1]) | (words[2] ^ other.words[2])) == 0;
        }
    };

    // The key of an entry of the list, false for one that is measured whatever came before
    // (symbols, literals, several operands, another class or another server's list).
    static bool KeyOf(const PdInstruction& entry, const PdInstructionList& list, Key& key)
    {
        if (entry.GetContainer() != &list || !SameType(typeid(entry), typeid(PdInstruction)))
            return false;
        const PdOperandList* pOperands = entry.GetModelOperands();
        if (pOperands == nullptr)
            return false;
        const int count = pOperands->GetSize();
        const std::uint64_t id = entry.GetID();
        if (count == 0)
        {
            key.words[0] = id;
            key.words[1] = 0;
            key.words[2] = 0;
            return true;
        }
        if (count > 1)
            return false;
        const CBaseOperand* pOperand = pOperands->GetAt(0);
        if (pOperand == nullptr || !SameType(typeid(*pOperand), typeid(PdAddressOperand)))
            return false;
        const auto& address = static_cast<const PdAddressOperand&>(*pOperand);
        const ADDRESS_STRUCT& fields = address.GetAddress();
        key.words[0] = id | (std::uint64_t{1} << 16) | (Word(fields.m_eMode) << 32);
        key.words[1] = Word(fields.m_eSize) | (Word(fields.m_eArea) << 32);
        key.words[2] = Word(fields.m_ulOffset) | (Word(address.GetFlags()) << 32);
        return true;
    }

    // The slot that holds the key, else the free slot where it would be kept; whether the
    // key is there in the answer.
    std::size_t Look(const Key& key, bool& found) const
    {
        for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (kSlots - 1))
        {
            if (!m_aUsed[slot])
            {
                found = false;
                return slot;
            }
            if (m_aEntries[slot].key == key)
            {
                found = true;
                return slot;
            }
        }
    }

    int SizeAt(std::size_t slot) const { return m_aEntries[slot].size; }

    // Keeps the size at the free slot Look gave for the key, or at the next free one after
    // it should the measuring have kept something there meanwhile.
    void Keep(std::size_t slot, const Key& key, int size)
    {
        // At most half of the slots are taken, so that a search ends soon.
        if (m_nKept >= kSlots / 2)
            return;
        while (m_aUsed[slot])
            slot = (slot + 1) & (kSlots - 1);
        m_aUsed[slot] = true;
        m_aEntries[slot] = {key, size};
        ++m_nKept;
    }

    void Clear() noexcept
    {
        m_aUsed.reset();
        m_nKept = 0;
    }

private:
    // The same type: the same type_info object first (the usual answer, without comparing
    // the names), else as type_info compares them.
    static bool SameType(const std::type_info& a, const std::type_info& b) { return &a == &b || a == b; }

    template <class T> static std::uint64_t Word(T value) { return static_cast<DWORD>(value); }

    static std::size_t SlotOf(const Key& key)
    {
        std::uint64_t hash = key.words[0] * 0x9E3779B97F4A7C15ULL;
        hash ^= key.words[1] * 0xC2B2AE3D27D4EB4FULL;
        hash ^= key.words[2] * 0x165667B19E3779F9ULL;
        return static_cast<std::size_t>(hash >> 40) & (kSlots - 1);
    }
    struct Entry
    {
        Key key;
        int size;
    };
    std::array<Entry, kSlots> m_aEntries;
    std::bitset<kSlots> m_aUsed;
    std::size_t m_nKept = 0;
};

using ListSizes = MeasuredSizes<512>;
// A pass meets every unit's inputs and outputs: room for a few thousand of them.
using PassSizes = MeasuredSizes<8192>;

// What a compile pass keeps: the sizes measured, with the signature server they were
// measured with (held, so that it stays the same server for as long as it is compared).
struct PassMemo
{
    CComPtr<ISigZelServer> m_Server;
    PassSizes m_Sizes;
    // The macro recognition's answers of the signature server, kept from one network's
    // draw-back to the next.
    PdMacroRecognition::LookupScope m_Recognition;
};
thread_local PassMemo* t_pPass = nullptr;
// Counts the keepings of the thread's passes (PassMemoGeneration).
thread_local std::uint64_t t_nPassGeneration = 0;

} // namespace

PdInstructionList::CompilePassScope::CompilePassScope()
{
    if (t_pPass != nullptr)
        return;
    // Both made before the thread's memo is set: a scope that cannot be had leaves none.
    auto pMemo = std::make_unique<PassMemo>();
    m_pLookups = std::make_unique<CInstruction::CodeLookupScope>();
    t_pPass = pMemo.release();
    ++t_nPassGeneration;
    m_bOwner = true;
}

PdInstructionList::CompilePassScope::~CompilePassScope()
{
    if (!m_bOwner)
        return;
    m_pLookups.reset();
    delete t_pPass;
    t_pPass = nullptr;
}

void PdInstructionList::DropPassMemo() noexcept
{
    if (t_pPass == nullptr)
        return;
    t_pPass->m_Sizes.Clear();
    t_pPass->m_Server.Release();
    CInstruction::CodeLookupScope::ForgetKnown();
    PdMacroRecognition::LookupScope::ForgetKept();
    ++t_nPassGeneration;
}

std::uint64_t PdInstructionList::PassMemoGeneration() noexcept
{
    return t_pPass != nullptr ? t_nPassGeneration : 0;
}

LONG PdInstructionList::MeasureCode(const Pd_ID& pou, int& total)
{
    const LoopServerScope scope(*this);
    const CInstruction::CodeLookupScope lookups;
    // The pass's sizes hold for the list's project server; a list of another server starts
    // them anew, and a list outside a project (or inside another list's loop) keeps its own.
    CComPtr<ISigZelServer>* pServer = LoopServer(this);
    if (t_pPass != nullptr && pServer != nullptr && *pServer)
    {
        if (t_pPass->m_Server != *pServer)
        {
            DropPassMemo();
            t_pPass->m_Server = *pServer;
        }
        return MeasureWith(t_pPass->m_Sizes, pou, total);
    }
    ListSizes measured;
    return MeasureWith(measured, pou, total);
}

template <class Sizes> LONG PdInstructionList::MeasureWith(Sizes& measured, const Pd_ID& pou, int& total)
{
    total = 0;
    LONG status = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        PdInstruction* pEntry = InstructionAt(i);
        if (pEntry == nullptr)
            continue;
        typename Sizes::Key key;
        int size = 0;
        if (!Sizes::KeyOf(*pEntry, *this, key))
            size = pEntry->GetBinarySize(pou);
        else
        {
            bool found = false;
            const std::size_t slot = measured.Look(key, found);
            if (found)
                size = measured.SizeAt(slot);
            else
            {
                size = pEntry->GetBinarySize(pou);
                measured.Keep(slot, key, size);
            }
        }
        total += size;
        if (size > 255 && status == 0)
            status = SC_INST_TOO_LONG;
    }
    return status;
}

void PdInstructionList::RenameCall(const CString& oldName, const CString& newName)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->RenameCall(oldName, newName);
    }
}

int PdInstructionList::RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals,
                                    bool bApply)
{
    int renamed = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        PdInstruction* pEntry = InstructionAt(i);
        PdOperandList* pOperands = pEntry != nullptr ? pEntry->GetModelOperands() : nullptr;
        if (pOperands != nullptr)
            renamed += pOperands->RenameSymbol(oldName, newName, pLocals, bApply);
    }
    return renamed;
}

void PdInstructionList::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->RenumberCall(oldId, newId);
    }
}

void PdInstructionList::ExitRunModeEdit()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->ExitRunModeEdit();
    }
}

void PdInstructionList::ExitStatus(int first, int last)
{
    // Both 0 (the network list's call) means the whole list.
    if (first == 0 && last == 0)
        last = GetSize() - 1;
    for (int i = first < 0 ? 0 : first; i <= last && i < GetSize(); ++i)
    {
        if (PdInstruction* pEntry = InstructionAt(i))
            pEntry->CleanStatus();
    }
}

int PdInstructionList::SetExeBaseOffset(LONG offset)
{
    m_nExeBaseOffset = offset;
    return GetSize();
}

void PdInstructionList::SetCompileContext(PROGRAMMING_MODE mode, LANGUAGE language, INSTRUCTION_VERSION version,
                                          const Pd_ID& pou, WORD network, WORD row, WORD column)
{
    CompileContext& context = OwnContext();
    context.m_nMode = mode;
    context.m_nLanguage = language;
    context.m_nInstVer = version;
    context.m_PouId = pou;
    context.m_nNetwork = network;
    context.m_nRow = row;
    context.m_nColumn = column;
}

LONG PdInstructionList::LogError(LONG code, LONG row, LONG column, LONG extra)
{
    if (code == 0)
        return 0;
    PdInstErrorRecord record;
    record.m_nCode = code;
    record.m_nRow = row;
    record.m_nColumn = column;
    record.m_nExtra = extra;
    CompileContext& context = OwnContext();
    context.m_aErrors.Add(record);
    context.m_aErrorCodes.Add(static_cast<WORD>(code & 0xFFFF));
    const BYTE eventRow = static_cast<BYTE>(row & 0xFF);
    const BYTE eventColumn = static_cast<BYTE>(column & 0xFF);
    if (context.m_nLanguage == PD_LANG_FBD)
        LOG_SendFBDEvent(code, context.m_PouId, context.m_nNetwork, eventRow, eventColumn, extra);
    else if (context.m_nLanguage == PD_LANG_LAD)
        LOG_SendLADEvent(code, context.m_PouId, context.m_nNetwork, eventRow, eventColumn, extra);
    return code;
}

PdInstErrorRecord PdInstructionList::GetError(int index) const
{
    PdInstErrorRecord record;
    if (Context().m_aErrors.GetAt(index, record) == 0)
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    return record;
}

void PdInstructionList::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    CInstructionList::Store(stream);
}

void PdInstructionList::Retrieve(IRecordStream& stream)
{
    Empty();
    try
    {
        stream.ReadByte();
        stream.ReadByte();
        const int count = stream.ReadWord();
        // A list read into an empty pool takes its instructions from one block of as many
        // slots, and keeps its entries behind them: one allocation for the whole list.
        void* pEntries = count > 0 ? m_Pool.ReserveExactWithTail(count, sizeof(CInstruction*) * count) : nullptr;
        if (pEntries == nullptr || !LendEntries(pEntries, count))
            ReserveEntries(count);
        for (int i = 0; i < count; ++i)
        {
            if (stream.ReadWord() == 0xFFFF)
                continue;
            // Each instruction is read into the entry the list keeps: no copy of it.
            PdInstruction* pInstruction = TakeInstruction();
            try
            {
                pInstruction->Retrieve(stream);
            }
            catch (...)
            {
                FreeCopy(pInstruction);
                throw;
            }
            // Inserting behind the end leaves the skipped slots empty.
            InsertNew(i, pInstruction);
        }
        if (GetSize() < count)
        {
            // Trailing empty slots: grow past them with a placeholder, then drop it.
            InsertNew(count, TakeInstruction());
            CInstructionList::RemoveAt(count);
        }
    }
    catch (...)
    {
        Empty();
        throw;
    }
}

PdInstruction* PdInstructionList::TakeSpare(bool& bSpare)
{
    bSpare = !m_aSpare.empty();
    if (!bSpare)
        return m_Pool.Construct(this, true);
    PdInstruction* pInstruction = m_aSpare.back();
    m_aSpare.pop_back();
    return pInstruction;
}

// Inline: a list read from a file takes one for each instruction.
[[gnu::always_inline]] inline PdInstruction* PdInstructionList::TakeInstruction()
{
    bool bSpare = false;
    PdInstruction* pInstruction = TakeSpare(bSpare);
    if (!bSpare)
    {
        // A new instruction holds nothing yet.
        pInstruction->SetTellsList(true);
        return pInstruction;
    }
    // A spare was emptied when it left; it starts again as a new instruction would.
    pInstruction->SetID(CInstruction::ID_NONE);
    *pInstruction = PdINST_EXE_STATUS_DATA{};
    pInstruction->SetContainer(this);
    AdoptSpare(*this, *pInstruction);
    return pInstruction;
}

CInstruction* PdInstructionList::New()
{
    return TakeInstruction();
}

CInstruction* PdInstructionList::MakeCopy(const CInstruction& instruction)
{
    PdInstruction* pCopy = TakeInstruction();
    try
    {
        // Nearly every copy is of a model instruction itself: its exact type is checked
        // before the costlier cast.
        if (typeid(instruction) == typeid(PdInstruction))
            *pCopy = static_cast<const PdInstruction&>(instruction);
        else if (const auto* pModel = dynamic_cast<const PdInstruction*>(&instruction))
            *pCopy = *pModel;
        else
            static_cast<CInstruction&>(*pCopy) = instruction;
        pCopy->SetContainer(this);
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
    return pCopy;
}

PdInstruction& PdInstructionList::AddNew(WORD id)
{
    PdInstruction* pInstruction = TakeInstruction();
    pInstruction->SetID(id);
    InsertNew(GetSize(), pInstruction);
    return *pInstruction;
}

PdInstruction& PdInstructionList::RefillNew(int index, WORD id, const PdOperandList& operands)
{
    PdInstruction* pEntry = index < GetSize() ? InstructionAt(index) : nullptr;
    if (pEntry == nullptr || typeid(*pEntry) != typeid(PdInstruction))
    {
        // An empty slot, another class or the end: appended after the ones kept.
        while (GetSize() > index)
            RemoveAt(GetSize() - 1);
        PdInstruction& added = AddNew(id);
        added.SetOperands(operands);
        return added;
    }
    const bool kept = pEntry->EmptyKeepingCopiesOf(operands);
    if (!kept)
        pEntry->Empty();
    // As a spare taken again (TakeInstruction) and given the id.
    pEntry->SetID(CInstruction::ID_NONE);
    *pEntry = PdINST_EXE_STATUS_DATA{};
    pEntry->SetContainer(this);
    pEntry->SetID(id);
    if (!kept)
        pEntry->SetOperands(operands);
    Adopt(*pEntry);
    ForgetBinarySize();
    return *pEntry;
}

int PdInstructionList::AddTaken(PdInstruction& instruction)
{
    // A spare is taken as it is: TakeFrom gives it id, status and operands.
    bool bSpare = false;
    PdInstruction* pEntry = TakeSpare(bSpare);
    try
    {
        pEntry->TakeFrom(instruction);
        pEntry->SetContainer(this);
        Adopt(*pEntry);
    }
    catch (...)
    {
        FreeCopy(pEntry);
        throw;
    }
    return InsertNew(GetSize(), pEntry);
}

void PdInstructionList::ReplaceByTaken(const std::vector<PdTakenInstruction>& instructions)
{
    const int count = static_cast<int>(instructions.size());
    int i = 0;
    for (; i < count; ++i)
    {
        PdInstruction* pEntry = InstructionAt(i);
        if (pEntry == nullptr)
            break;
        const PdTakenInstruction& taken = instructions[static_cast<size_t>(i)];
        // What FreeCopy and TakeInstruction leave of an entry is what TakeFrom sets again.
        if (taken.pOperandsOf == nullptr && taken.pOperand == nullptr)
        {
            pEntry->TakeFrom(*taken.pInstruction);
            pEntry->SetContainer(this);
            Adopt(*pEntry);
            continue;
        }
        // Without operands of its own there is nothing to move: the entry takes what a copy
        // of the instruction gives it (its id and status; the object part copies nothing)
        // and copies of the operands.
        PdInstruction& source = *taken.pInstruction;
        PdOperandList* pOwn = pEntry->GetModelOperands();
        const PdOperandList* pSourceOwn = source.GetModelOperands();
        if (pOwn == nullptr || pSourceOwn == nullptr || !pSourceOwn->IsBare())
        {
            *pEntry = source;
            source.Empty();
            pEntry->SetContainer(this);
            if (taken.pOperandsOf != nullptr)
                pEntry->SetOperands(*taken.pOperandsOf);
            else if (PdOperandList* pCopied = pEntry->GetModelOperands())
                pCopied->AssignCopyOf(taken.pOperand);
            Adopt(*pEntry);
            continue;
        }
        // Code compiled again from an unchanged network finds its operands in the entry.
        const bool kept = taken.pOperandsOf != nullptr ? pEntry->EmptyKeepingCopiesOf(*taken.pOperandsOf)
                                                       : pEntry->EmptyKeepingCopyOf(taken.pOperand);
        if (!kept)
            pEntry->Empty();
        pEntry->SetID(source.GetID());
        pEntry->CopyExeStatus(source);
        source.Empty();
        pEntry->SetContainer(this);
        if (!kept && taken.pOperandsOf != nullptr)
            *pOwn = *taken.pOperandsOf;
        else if (!kept)
            pOwn->AssignCopyOf(taken.pOperand);
        Adopt(*pEntry);
    }
    ForgetBinarySize();
    if (i < count)
    {
        // An empty slot, or the end of the list: the rest is appended as AddTaken does.
        while (GetSize() > i)
            RemoveAt(GetSize() - 1);
        for (; i < count; ++i)
        {
            const PdTakenInstruction& taken = instructions[static_cast<size_t>(i)];
            AddTaken(*taken.pInstruction);
            if (taken.pOperandsOf == nullptr && taken.pOperand == nullptr)
                continue;
            PdInstruction* pAdded = InstructionAt(GetSize() - 1);
            PdOperandList* pOwn = pAdded->GetModelOperands();
            if (taken.pOperandsOf == nullptr)
            {
                if (pOwn != nullptr)
                    pOwn->AssignCopyOf(taken.pOperand);
            }
            else if (pOwn != nullptr)
                *pOwn = *taken.pOperandsOf;
            else
                pAdded->SetOperands(*taken.pOperandsOf);
        }
        return;
    }
    while (GetSize() > count)
        RemoveAt(GetSize() - 1);
}

CInstruction* PdInstructionList::MakeCopy(const CInstruction* pInstruction)
{
    if (pInstruction == nullptr)
        return nullptr;
    return MakeCopy(*pInstruction);
}

void PdInstructionList::FreeCopy(CInstruction* pInstruction)
{
    if (pInstruction == nullptr)
        return;
    auto* pModel = static_cast<PdInstruction*>(pInstruction);
    pModel->Empty();
    pModel->SetTellsList(false);
    pModel->SetContainer(nullptr);
    try
    {
        m_aSpare.push_back(pModel);
    }
    catch (const std::bad_alloc&)
    {
        m_Pool.Delete(pModel);
    }
}
