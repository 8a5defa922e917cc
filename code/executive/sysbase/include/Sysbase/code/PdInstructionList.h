// PdInstructionList: the compiled instructions of one network, with code and compile errors.
#pragma once

#include <Ifaceset/codec/CInstructionList.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>
#include <Sysbase/status/PdEosStatBase.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/status/PdStatusBlock.h>
#include <afx/CArray.h>

#include <cstdint>
#include <memory>
#include <vector>

extern const GUID g_pdInstructionListID;

using INSTRUCTION_VERSION = LONG;

// One compile error that LogError recorded.
struct PdInstErrorRecord
{
    LONG m_nCode = 0;
    LONG m_nRow = 0;
    LONG m_nColumn = 0;
    LONG m_nExtra = 0;
};

// An instruction for PdInstructionList::ReplaceByTaken, and the list whose copy becomes its
// operands there, or else the one operand whose copy does (both null: the instruction's own
// operands are taken over).
struct PdTakenInstruction
{
    PdInstruction* pInstruction = nullptr;
    const PdOperandList* pOperandsOf = nullptr;
    const CBaseOperand* pOperand = nullptr;
};

// The list owns its instructions: each is a PdInstruction from the list's pool whose
// container is the list. A slot may be empty. Its object part is the EOS status base, so
// that program status can ask it for addresses and hand it their values.
class PdInstructionList : public CInstructionList, public PdEosStatBase
{
public:
    explicit PdInstructionList(PdObject* pContainer = nullptr);
    PdInstructionList(const PdInstructionList& other);
    ~PdInstructionList() override;

    PdInstructionList& operator=(const PdInstructionList& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    CComPtr<ISigZelServer>& GetSigServer() const override;

    // The instruction in an occupied slot; a bad index throws the internal index code. Inline:
    // the reverse compilers read every instruction through it several times.
    PdInstruction& operator[](int index)
    {
        PdInstruction* pEntry = InstructionAt(index);
        if (pEntry == nullptr)
            ThrowBadIndex();
        return *pEntry;
    }
    const PdInstruction& operator[](int index) const
    {
        PdInstruction* pEntry = InstructionAt(index);
        if (pEntry == nullptr)
            ThrowBadIndex();
        return *pEntry;
    }
    // 1 and the slot's instruction assigned to the target (which must be a PdInstruction);
    // 0 for an index outside the list or an empty slot.
    int GetAt(int index, CInstruction& instruction) const override;
    int Find(WORD id, int start) const override;

    // The first index from start whose instructions differ (id or operands), -1 when none;
    // different counts compare only the shorter and give at least that count.
    int Compare(int start, const PdInstructionList& other) const;
    int Compare(const PdInstructionList& other) const { return Compare(0, other); }

    using CInstructionList::Assemble;
    using CInstructionList::DisAssemble;
    using CInstructionList::GetBinarySize;
    LONG Assemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& pou);
    // 0, or SC_INST_DISASSEMBLE_FAILED with the list empty; the bytes stay unchanged.
    LONG DisAssemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& pou);
    int GetBinarySize(const Pd_ID& pou);
    LONG CheckSize(const Pd_ID& pou);
    // Both in one walk: the size of the whole list's code in total, and SC_INST_TOO_LONG
    // when an instruction's code is longer than the controller takes (0 otherwise).
    LONG MeasureCode(const Pd_ID& pou, int& total);

    void RenameCall(const CString& oldName, const CString& newName);
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    // PdOperandList::RenameSymbol of every instruction; the number (to be) renamed.
    int RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply);
    void ExitRunModeEdit();
    void ExitStatus(int first, int last);

    INSTRUCTION_VERSION GetInstVer() const { return Context().m_nInstVer; }
    LANGUAGE GetProgLang() const { return Context().m_nLanguage; }
    Pd_ID GetPouId() const { return Context().m_PouId; }
    int GetLast() const { return GetSize() - 1; }
    LONG GetExeBaseOffset() const { return m_nExeBaseOffset; }
    // Stores the offset; returns the number of instructions.
    int SetExeBaseOffset(LONG offset);

    // Appends the native form of a LAD or FBD instruction (PdMacroExpansion); the codes logged
    // during the call go to errors. Never throws.
    LONG MacroExpansion(PROGRAMMING_MODE mode, LANGUAGE language, int eno, PdInstruction& instruction, Pd_ID pou,
                        WORD network, WORD row, WORD column, CWordArray& errors, INSTRUCTION_VERSION version);
    // Recognises the LAD or FBD instruction at the position and moves the position past its
    // native instructions (PdMacroRecognition); the list stays as it is. Never throws.
    LONG MacroRecognition(int& position, PROGRAMMING_MODE mode, LANGUAGE language, PdInstruction& instruction, int& eno,
                          INSTRUCTION_VERSION& version) const;

    // The compile context that the macro entries set before expanding.
    void SetCompileContext(PROGRAMMING_MODE mode, LANGUAGE language, INSTRUCTION_VERSION version, const Pd_ID& pou,
                           WORD network, WORD row, WORD column);
    // Records a compile error and reports it to the event log (LAD and FBD); returns the
    // code. Code 0 does nothing.
    LONG LogError(LONG code, LONG row, LONG column, LONG extra);
    int GetErrorCount() const { return Context().m_aErrors.GetSize(); }
    PdInstErrorRecord GetError(int index) const;
    const CWordArray& GetErrorCodes() const { return Context().m_aErrorCodes; }
    // The AENO instruction of the list (id 865, no operands), made when first asked for: most
    // lists never need it.
    const PdInstruction& GetAENO() const;
    // Appends a new instruction of the id without operands and gives it to the caller to
    // fill: the macro engine builds its instructions in place instead of copying them in.
    PdInstruction& AddNew(WORD id);
    // What AddNew and SetOperands give at the end of a list that held the first index
    // instructions (the rest removed), made where the list holds an instruction at the index
    // already: code compiled again refills the list it compiled before. An entry that holds
    // copies of the operands keeps them. The index is at most the count.
    PdInstruction& RefillNew(int index, WORD id, const PdOperandList& operands);

    // Version 0, then the core record.
    void Store(IRecordStream& stream) const override;
    void Retrieve(IRecordStream& stream) override;

    // Execution status (PdInstructionListStatus.cpp). Failing signature calls throw their
    // status code.

    // Maps instructions first to last (all when last is not below the count: nothing) and
    // returns the total record size; with a limit (not -1) the range stops before the
    // instruction whose record would reach it, and last becomes the instruction before.
    virtual LONG MapStatusDataOffsets(int first, int& last, LONG limit);
    virtual LONG MapStatusDataOffsets();
    // Stores count records (0: up to the end of the list) from the cursor into the
    // instructions from first on and advances the cursor past them; returns the bytes
    // consumed. A block that does not hold the records in full is refused with
    // SC_STATUS_BLOCK_MALFORMED, nothing stored and the cursor unchanged.
    virtual DWORD StoreStatusData(const PdForcedTree& forced, PdStatusCursor& cursor, int onlyStack, int first,
                                  int count);
    // Cleans count instructions (0: up to the end) from first on.
    virtual void CleanStatus(int first, int count);
    // The timers and counters the execution-status records leave out, of the whole list; their
    // values stored into count instructions (0: up to the end) from first on.
    void GetUnrecordedRequests(PdEosTree& requests);
    void StoreUnrecordedStatus(const PdForcedTree& forced, const PdEosTree& data, int first, int count);

    // EOS status of instructions first to last (0xFFFF: the last one).
    void GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD first, WORD last) override;
    void StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData, WORD first,
                         WORD last) override;

    // Appends the instruction, taking its operands over (the instruction is left empty);
    // answers as Add does.
    int AddTaken(PdInstruction& instruction);
    // The instructions taken over into the list's own instructions in order, as Empty and an
    // AddTaken of each would leave the list: an instruction already there is emptied and
    // refilled where it is (a compile stores about as many instructions as the network
    // held), extra ones leave. The given instructions are left empty. One with a list of
    // operands to copy (which it does not hold itself) gets the copy where it is stored, as
    // SetOperands gives it; one with a single operand to copy, a copy of a list of it.
    void ReplaceByTaken(const std::vector<PdTakenInstruction>& instructions);

    // An instruction of the list's pool took memory of its own (PdInstruction::SetTellsList):
    // the list's closing must look at each instruction.
    void NoteInstructionMemory() { m_bAllBare = false; }

    // While a LoopServerScope of a list inside a project lives on this thread, the
    // project's signature server for the list and for an instruction of the list (its
    // container), found once for the list; else null.
    static CComPtr<ISigZelServer>* LoopServer(const PdObject* pContainer);
    // Makes the list the loop list of this thread for its lifetime, when the list lies in a
    // project and no other list is the loop list: the list and its instructions then take
    // the project's signature server found once. For a run over a list whose containers do
    // not change meanwhile (CheckSize, GetBinarySize, the reverse compilers' drawing).
    class LoopServerScope
    {
    public:
        explicit LoopServerScope(const PdInstructionList& list);
        LoopServerScope(const LoopServerScope&) = delete;
        LoopServerScope& operator=(const LoopServerScope&) = delete;
        ~LoopServerScope();

    private:
        bool m_bOwner = false;
    };

    // One Compile All pass on this thread: while the outermost scope lives, the sizes
    // measured (MeasureCode), the encoder's and the macro recognition's answers of the
    // signature server are kept from one network to the next, not only within one list.
    // They go with the scope, so nothing kept outlives the pass, and DropPassMemo lets go
    // of them at once wherever something may change what the servers answer (the
    // controller type, the signature set, the project's settings) in the middle of a pass.
    class CompilePassScope
    {
    public:
        CompilePassScope();
        CompilePassScope(const CompilePassScope&) = delete;
        CompilePassScope& operator=(const CompilePassScope&) = delete;
        ~CompilePassScope();

    private:
        bool m_bOwner = false;
        std::unique_ptr<CInstruction::CodeLookupScope> m_pLookups;
    };
    // Forgets what the thread's compile pass has kept so far; nothing outside a pass.
    static void DropPassMemo() noexcept;
    // Which keeping of the thread's compile pass is current: 0 outside a pass, else a value
    // that changes whenever a pass starts or DropPassMemo forgets what it kept. What a
    // compiler keeps from one network to the next holds while the value stays the same.
    static std::uint64_t PassMemoGeneration() noexcept;

protected:
    CInstruction* New() override;
    CInstruction* MakeCopy(const CInstruction& instruction) override;
    CInstruction* MakeCopy(const CInstruction* pInstruction) override;
    void FreeCopy(CInstruction* pInstruction) override;
    CInstructionList* Copy(const CInstructionList& source) override;

private:
    // What a compile of the list sets and records (SetCompileContext, LogError), and the AENO
    // instruction: made when first set or asked for, since every network of a project holds
    // a list and most lists are only read from a file, drawn and saved again.
    struct CompileContext
    {
        CVector<PdInstErrorRecord, const PdInstErrorRecord&> m_aErrors{8, 8};
        PROGRAMMING_MODE m_nMode = 2;
        LANGUAGE m_nLanguage = PD_LANG_NONE;
        INSTRUCTION_VERSION m_nInstVer = 0;
        CWordArray m_aErrorCodes;
        Pd_ID m_PouId;
        WORD m_nNetwork = 0;
        WORD m_nRow = 0;
        WORD m_nColumn = 0;
        std::unique_ptr<PdInstruction> m_pAENO;
    };
    // The list's context, or one of the values a list starts with when it has none.
    const CompileContext& Context() const { return m_pContext ? *m_pContext : NoContext(); }
    static const CompileContext& NoContext();
    // The list's own context, made when it has none.
    CompileContext& OwnContext() const;

    template <class Sizes> LONG MeasureWith(Sizes& measured, const Pd_ID& pou, int& total);
    // The instruction in the slot, or null for an index outside the list or an empty slot.
    PdInstruction* InstructionAt(int index) const
    {
        return index < 0 || index >= GetSize() ? nullptr : static_cast<PdInstruction*>(EntryAt(index));
    }
    [[noreturn]] static void ThrowBadIndex();
    // The last spare instruction as it was left (bSpare true), else a new one from the pool.
    PdInstruction* TakeSpare(bool& bSpare);
    // An empty instruction of the list: a spare one, else a new one from the pool.
    PdInstruction* TakeInstruction();
    // An instruction from TakeSpare, filled and made an entry's (its container the list):
    // from now on it tells the list of memory it takes, and what it holds already counts.
    void Adopt(PdInstruction& instruction)
    {
        instruction.SetTellsList(true);
        if (m_bAllBare && !instruction.HoldsNoMemory())
            m_bAllBare = false;
    }
    // The other list's instructions copied over this list's own, which keep their operand
    // storage (a compile stores about as many instructions as the network held); extra
    // ones leave, missing ones are added. False, and nothing changed, when either list
    // holds an empty slot.
    bool CopyOver(const PdInstructionList& other);

    mutable std::unique_ptr<CompileContext> m_pContext;
    // No instruction of the pool (entry or spare) holds memory outside its slot: each one
    // either was adopted holding none and has told of none since (Adopt,
    // NoteInstructionMemory), or is a spare that left holding none. The list's
    // destructor then frees the pool's blocks without reading a single instruction.
    bool m_bAllBare = true;
    // An instruction's constructor sets every member: its block need not be zero-filled.
    CDataBlockPool<PdInstruction> m_Pool{8, true, false};
    // Instructions that left the list, emptied, kept for the next ones: expansion and
    // recognition fill and drain the list all the time, a compile refills a network's list
    // with about as many instructions as it held, and a new instruction costs its operand
    // list and that list's operand pools. A list keeps at most as many as it ever held.
    std::vector<PdInstruction*> m_aSpare;
    LONG m_nExeBaseOffset = 0;
};
