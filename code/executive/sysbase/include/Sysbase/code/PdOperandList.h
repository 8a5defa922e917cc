// PdOperandList: the operands of a model element or instruction, held as model operands, with
// the model-wide operations on them (symbol switching, call renaming and renumbering, program
// status, and the fixes and checks against the instruction's signature).
#pragma once

#include <Execgate/OperandFlags.h>
#include <Ifaceset/codec/COperandList.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/StatusCode.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/symbols/PdSymbolTypes.h>
#include <Sysbase/code/PdVariableOperand.h>

#include <Stashcheck/CDataBlockPool.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

struct ISigZelSignature;
class CCompMemFile;

extern const GUID g_pdOperandListID;

// Status codes of the signature checks: the operand does not fit a slot of the signature, and
// the signature refuses the operand.
inline constexpr STATUSCODE SC_OPERAND_NO_PARAMETER = ZelResult(0xA0000021);
inline constexpr STATUSCODE SC_OPERAND_REFUSED = ZelResult(0xA000004B);

// Every entry is a model operand (or an empty slot); core operands given to Add, InsertAt and
// ReplaceAt are stored as model operands of their kind.
class PdOperandList final : public PdObject, public COperandList
{
public:
    explicit PdOperandList(PdObject* pContainer = nullptr);
    PdOperandList(const PdOperandList& other);
    // Emptied here, while the entries can still go back to this class's pool. Inline: the
    // lists of a closing project's instructions go by the ten thousand, most of them bare.
    ~PdOperandList() override
    {
        if (!IsBare())
            Empty();
    }

    PdObject& operator=(const PdObject* pSource) override;
    PdOperandList& operator=(const PdOperandList& other);
    // Same count, and operands equal slot by slot (empty slots equal empty slots).
    bool operator==(const PdOperandList& other) const;
    bool operator!=(const PdOperandList& other) const { return !(*this == other); }
    // Whether a copy of the other list would leave this one as it is: slot by slot model
    // address operands alike in every field, none holding status values, and nothing else in
    // the pool. False for an empty list or slot and for any other kind of operand.
    bool HoldsCopiesOf(const PdOperandList& other) const;
    // The same for a list of the one operand, and that list's copy.
    bool HoldsCopyOf(const CBaseOperand* pOperand) const;
    void AssignCopyOf(const CBaseOperand* pOperand);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Every operand lives in the pool: they are destroyed there all at once, and the
    // pool keeps its blocks for the next operands (a list is emptied and refilled with
    // about as many again, by the compilers, the macro engine and the editors). Inline: the
    // lists of instructions are emptied by the million, most of them without operands.
    void Empty() override
    {
        ForgetEntries();
        if (m_nLive != 0)
            DestroyOperands();
    }
    static PdObject* Factory();

    int GetCount() const { return GetSize(); }
    // Exchanges the operands of the two lists without copying one: each operand moves with
    // the pool block it lives in. Only for lists that report no symbol uses (the lists of
    // instructions); false, and nothing changed, for any other.
    bool SwapOperands(PdOperandList& other);
    // Moves the operands of a list that reports no symbol uses into this bare list without
    // copying one (as SwapOperands moves them; the other list is left bare). With
    // bDropTrailingEmpty the empty slots at the end are not kept. It reports nothing: the
    // caller reports the uses that this list gained to its sink (PdNetwork::UpdateListSymUses)
    // when the list reports uses. False, and nothing changed, when this list is not bare or
    // the other reports uses.
    bool TakeOperands(PdOperandList& other, bool bDropTrailingEmpty);
    // Exchanges the operands as SwapOperands does, whatever either list reports. It reports
    // nothing: the caller answers for the symbol uses either list gains or loses.
    void ExchangeUnreported(PdOperandList& other)
    {
        if (this != &other)
            ExchangeOperands(other);
    }
    // Whether any operand is a symbolic (variable) operand.
    bool HasVariables() const
    {
        const auto count = static_cast<std::size_t>(COperandList::GetSize());
        for (std::size_t i = 0; i < count; ++i)
        {
            const CBaseOperand* pOperand = EntryAt(i);
            if (pOperand != nullptr && pOperand->GetOperandType() == OPERAND_VARIABLE)
                return true;
        }
        return false;
    }
    using COperandList::GetAt;
    // The model part of the operand at the index, or null.
    PdBaseOperand* GetModelAt(WORD index);
    const PdBaseOperand* GetModelAt(WORD index) const;

    // Inside a network, InsertAt reports the new operand to the network's symbol-use list and
    // RemoveAt the operand that leaves; ReplaceAt does both, and switches a new address
    // operand to its global symbol when the list lies in a unit with symbol tables.
    // The operands of an instruction report no symbol uses (compiled code keeps none): the
    // instruction stops the reports of its own list, which then skips the look-up.
    void StopUseReports() { m_bReportUses = false; }
    bool ReportsUses() const { return m_bReportUses; }
    // Set by the instruction list whose pool holds the instruction that holds this list (the
    // list's container): from then on, whenever the list may take memory of its own (an
    // operand, room for operands or entries), it tells that instruction list, which then
    // destroys its instructions one by one when it goes (PdInstruction::TellListOfMemory).
    void SetTellsList(bool bTells) { m_bTellsList = bTells; }
    bool TellsList() const { return m_bTellsList; }
    // No entries and no operand made from the pool: Empty would change nothing.
    bool IsBare() const { return COperandList::GetSize() == 0 && m_nLive == 0; }
    // Bare, and no memory outside the list itself (no room for entries, no operand block):
    // destroying the list would free nothing.
    bool HoldsNoMemory() const { return m_nLive == 0 && EntriesHoldNoMemory() && m_Operands.HoldsNoMemory(); }
    // Adds, at the end, a new model operand of the record's kind made in the list's own pool
    // from the record: the list ends as Add of the operand that PdBaseOperand::CreateOperand
    // makes of the record leaves it, without that operand and its copy. finish(operand) sets
    // the new operand up before the list reports it (as that operand is set up before Add).
    // Null, and nothing added, for a record of no kind.
    template <class Finish> CBaseOperand* AddMadeFrom(const COperand& value, Finish&& finish)
    {
        CBaseOperand* pMade = nullptr;
        switch (value.m_nKind)
        {
        case OPERAND_LITERAL:
            pMade = Make<PdLiteralOperand>(value);
            break;
        case OPERAND_ADDRESS:
            pMade = Make<PdAddressOperand>(value);
            break;
        case OPERAND_VARIABLE:
            pMade = Make<PdVariableOperand>(value);
            break;
        default:
            return nullptr;
        }
        try
        {
            finish(*pMade);
        }
        catch (...)
        {
            FreeCopy(pMade);
            throw;
        }
        const auto index = static_cast<WORD>(COperandList::GetSize());
        AppendMade(pMade);
        ReportUse(index, 0);
        return pMade;
    }
    // Add and InsertAt copy the operand with this class's own copy, without a virtual call:
    // they run for every operand of every instruction the compilers and the macro engine make.
    int Add(const CBaseOperand* pOperand) override;
    int InsertAt(WORD index, const CBaseOperand* pOperand) override;
    int RemoveAt(WORD index) override;
    int ReplaceAt(WORD index, const CBaseOperand* pOperand) override;

    // Version 1, then the operand list record (version, count, per slot its index or the
    // empty marker 0xFFFF, the kind byte and the model operand's record).
    void Store(IRecordStream& stream) const override;
    // Reads version 1; the list is emptied first.
    void Retrieve(IRecordStream& stream) override;

    // Address operands become symbols: a valid local with exactly that address first, then a
    // valid global symbol with exactly that address (unit symbols excepted). With the mode
    // set the symbol operand keeps the address attached (AddOperandPtr). The number switched.
    int SwitchToSymbol(const PdSymbolContext& context, int mode);
    int SwitchToSymbol(int mode) { return SwitchToSymbol(PdSymbolContext::For(this), mode); }
    // Variable operands whose symbol is valid become its address (with the operand's own
    // addressing mode) or constant. With the mode set an operand whose symbol is gone falls
    // back to the address or value attached to it. The number switched.
    int SwitchToValue(const PdSymbolContext& context, int mode);
    int SwitchToValue(int mode) { return SwitchToValue(PdSymbolContext::For(this), mode); }

    // Every global variable operand of the old name gets the new name. The number renamed.
    int RenameCall(const PdString& oldName, const PdString& newName);
    // Every address operand at the old unit's address gets the new unit's. The number changed.
    int RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    // A global symbol got a new name: every variable operand that names it by the old name
    // gets the new one. An operand that names a local variable of the unit (the locals, when
    // given) keeps its name. With bApply false nothing changes. The number (to be) renamed.
    int RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply);

    // Removes the edge-bit operand of program edit in RUN (an operand 0 made from a signature
    // parameter); 1 when one was removed.
    int ExitRunModeEdit();
    // Every model operand ends program status.
    void ExitStatus();
    // 0: every operand unscanned without box error; 1: scanned without; 3: unscanned with box
    // error; other values change nothing.
    void SetStatusFlags(int nFlags);

    // The checks and fixes against the instruction's signature; each returns 0 or a status.
    //
    // Validate fills the flags of the operand at the index: its kind bits; 0x01 for a
    // placeholder (0, nothing else checked); 0x20 and SC_OPERAND_REFUSED for an operand whose
    // text did not parse; 0x10 and SC_OPERAND_NO_PARAMETER when the signature has no parameter
    // at the index (or the slot is empty); 0x10 and SC_OPERAND_REFUSED when the parameter does
    // not take the operand (an address outside its memory areas or of another size, an
    // address-of or indirect address the parameter does not allow, a constant where it takes
    // none); with a mode other than 0 a symbol is resolved in the list's context first and
    // 0x08 marks one that is not defined.
    STATUSCODE Validate(ISigZelSignature* pSignature, WORD index, OPERAND_FLAGS& flags, int mode) const;
    // A constant given for a parameter that takes a program unit (subroutine, interrupt
    // routine or main program data type) becomes that unit's address.
    STATUSCODE FixLitPouOps(ISigZelSignature* pSignature);
    // Operands of a parameter of the string data type take the string form: a text constant
    // gets the string type and size, a byte address the string size.
    STATUSCODE FixStrOps(ISigZelSignature* pSignature);
    // An accumulator operand takes the size of its parameter.
    STATUSCODE FixAccumlators(ISigZelSignature* pSignature);
    // Whether an operand is one that FixAccumlators sizes: a model address operand of an
    // accumulator.
    bool HoldsAccumulator() const;

protected:
    CBaseOperand* New(OPERAND_TYPE type) override;
    CBaseOperand* MakeCopy(const CBaseOperand* pOperand) override;
    void FreeCopy(CBaseOperand* pOperand) override;
    void ReserveOperands(int count) override
    {
        if (count > 0)
            NoteMemory();
        m_Operands.ReserveExact(count);
    }

private:
    // Every way in which the list can take memory passes here first (Make, MakeCopy,
    // ReserveOperands, CopyEntriesFrom, ExchangeOperands).
    void NoteMemory()
    {
        if (m_bTellsList)
            TellList();
    }
    [[gnu::noinline]] void TellList();
    // Empty past its common case: destroys the operands of the pool, which keeps its
    // blocks. Out of line, so that emptying a list without operands costs no more
    // than the check.
    [[gnu::noinline]] void DestroyOperands();
    // The exchange of SwapOperands and TakeOperands, whatever either list reports.
    void ExchangeOperands(PdOperandList& other);
    // Appends copies of the other list's entries (empty slots stay empty).
    void CopyEntriesFrom(const PdOperandList& other);
    // Reports the operand at the index (if any) to the symbol-use sink around the list.
    void ReportUse(WORD index, int bRemove);
    // One slot of the operand pool: room for a model operand of any of the three classes,
    // made in it and destroyed with it. Each class has its core operand as its first base,
    // whose virtual destructor destroys the whole operand.
    class Slot
    {
    public:
        template <class T, class... Args> explicit Slot(std::in_place_type_t<T>, Args&&... args)
        {
            static_assert(sizeof(T) <= kBytes && alignof(T) <= kAlign);
            T* pOperand = ::new (static_cast<void*>(m_aBytes)) T(std::forward<Args>(args)...);
            if (static_cast<void*>(static_cast<CBaseOperand*>(pOperand)) != static_cast<void*>(m_aBytes))
                std::terminate();
        }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { std::launder(reinterpret_cast<CBaseOperand*>(m_aBytes))->~CBaseOperand(); }

        template <class T> T* As() { return std::launder(reinterpret_cast<T*>(m_aBytes)); }
        // The slot of an operand that the pool made.
        template <class T> static Slot* Of(T* pOperand) { return reinterpret_cast<Slot*>(pOperand); }

    private:
        static constexpr std::size_t kBytes =
            std::max({sizeof(PdLiteralOperand), sizeof(PdAddressOperand), sizeof(PdVariableOperand)});
        static constexpr std::size_t kAlign =
            std::max({alignof(PdLiteralOperand), alignof(PdAddressOperand), alignof(PdVariableOperand)});
        alignas(kAlign) unsigned char m_aBytes[kBytes];
    };

    // A new model operand of the class from the pool: its container becomes the list, and it
    // is counted.
    template <class T, class... Args> T* Make(Args&&... args)
    {
        NoteMemory();
        T* pOperand = m_Operands.Construct(std::in_place_type<T>, std::forward<Args>(args)...)->template As<T>();
        pOperand->SetContainer(this);
        ++m_nLive;
        return pOperand;
    }

    bool m_bReportUses = true;
    bool m_bTellsList = false;
    // Operands made from the pool and not yet freed.
    int m_nLive = 0;
    // The operands of all three classes live in one pool, which keeps its last block:
    // instructions are emptied and refilled all the time. Its blocks are small: most
    // instructions have one or two operands, and a program holds tens of thousands of
    // instructions; a list read or copied whole takes a first block of as many operands.
    CDataBlockPool<Slot> m_Operands{2, true};
};
