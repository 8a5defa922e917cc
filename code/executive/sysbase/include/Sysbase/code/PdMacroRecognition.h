// PdMacroRecognition: the inverse of the macro expansion: recognises, at the front of an
// instruction list, a sequence that the expansion emits or a single native instruction, and
// builds the LAD or FBD instruction that produced it.
#pragma once

#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>

#include <win/WinTypes.h>

#include <initializer_list>
#include <memory>

struct ISigZelServer;

// What is left of an instruction list from a read position on. The recognition reads the
// instructions there and consumes what it recognised by moving the position: the list itself
// is not changed, so a reverse compiler can read a network's stored list where it is.
class PdInstructionFront
{
public:
    PdInstructionFront(const PdInstructionList& list, int position) : m_List(list), m_nPosition(position) {}

    int GetSize() const { return m_List.GetSize() - m_nPosition; }
    // The instruction index places behind the position.
    const PdInstruction& operator[](int index) const { return m_List[m_nPosition + index]; }
    // Consumes the first instruction left.
    void Consume() { ++m_nPosition; }
    // Consumes the first count instructions left.
    void Consume(int count) { m_nPosition += count; }
    int Position() const { return m_nPosition; }
    CComPtr<ISigZelServer>& GetSigServer() const { return m_List.GetSigServer(); }

private:
    const PdInstructionList& m_List;
    int m_nPosition;
};

// Consumes what it recognised from the front of what is left of the list; logs nothing.
class PdMacroRecognition final
{
public:
    // The public entry of the reverse compilers: recognises at the position and moves it past
    // what it consumed. The instruction to fill must be empty. Returns 0 or a status code;
    // never throws (a status thrown inside is returned, with nothing consumed).
    static LONG Run(const PdInstructionList& list, int& position, PROGRAMMING_MODE mode, LANGUAGE language,
                    PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version);

    // While one is open, the thread's recognitions keep the signature server's answers about
    // the instruction ids they meet (whether the signature is found, whether it is overloaded,
    // its editor versions), so that a draw-back recognising a whole network asks the server
    // once per kind of instruction. Open one only where the server's answers cannot change
    // (a recognition loop, a compile pass); a nested scope shares the outermost one's answers.
    // Given the list the loop reads, the scope also keeps the server of that list, which must
    // then live, and keep its server, while the scope is open.
    class LookupScope
    {
    public:
        LookupScope();
        explicit LookupScope(const PdInstructionList& list);
        ~LookupScope();
        LookupScope(const LookupScope&) = delete;
        LookupScope& operator=(const LookupScope&) = delete;

        // The open scope's answers count as never asked from now on (nothing without one):
        // where something may change what the server answers while a scope is open.
        static void ForgetKept() noexcept;

    private:
        bool m_bOwner = false;
        // A scope given a list: the list, and its server, it replaced as the scope's own.
        bool m_bKeepsList = false;
        const PdInstructionList* m_pOuterList = nullptr;
        ISigZelServer* m_pOuterListServer = nullptr;
    };

    PdMacroRecognition(const PdInstructionList& list, int position, PROGRAMMING_MODE mode, LANGUAGE language);

    // The private recognition: 0 or a status code; a failing signature lookup while
    // consuming throws its status code (before anything is consumed).
    LONG Recognize(PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version);

    // The editor id of a native instruction in the mode and language.
    LONG GetTargetId(const PdInstruction& native, WORD& id, int& subId) const;
    static WORD ConvertToIECLD(WORD id);
    static WORD ConvertToIECFBD(WORD id);

private:
    // What a LookupScope keeps: the answers about one id, and all of them.
    struct KnownAnswers;
    struct Known;
    struct SinglePlan;
    // The thread's open LookupScope's answers, or null.
    static Known*& OpenKnown();

    int RecognizeIECCTU(PdInstruction& instruction);
    int RecognizeIECCTD(PdInstruction& instruction);
    int RecognizeIECCTUD(PdInstruction& instruction);
    int RecognizeIECTON(PdInstruction& instruction);
    int RecognizeIECTOF(PdInstruction& instruction);
    int RecognizeIECTP(PdInstruction& instruction);
    int RecognizeIECSR(PdInstruction& instruction, int& eno);
    int RecognizeIECRS(PdInstruction& instruction, int& eno);
    int RecognizeIn1_In2_Out(PdInstruction& instruction, int eno, int k);
    int RecognizeIn_Out(PdInstruction& instruction, int eno, int k);
    int RecognizeIn1_N_Out(PdInstruction& instruction, int eno, int k);
    int Recognize_Mul_Div(PdInstruction& instruction, int eno, int k);
    int RecognizeSubI(PdInstruction& instruction, int eno, int lookAhead);
    int RecognizeSubDI(PdInstruction& instruction, int eno, int lookAhead);
    int RecognizeSubR(PdInstruction& instruction, int eno, int lookAhead);
    int RecognizeSub(PdInstruction& instruction, int eno, int lookAhead, WORD first);
    int Recognize_Mul_Div_Pointer(PdInstruction& instruction, int eno);
    // The first instruction left alone; pNext is the one behind it (null: none).
    LONG RecognizeSingleSTLInstruction(const PdInstruction& native, const PdInstruction* pNext, int& eno,
                                       PdInstruction& instruction, INSTRUCTION_VERSION& version);
    // What the native instruction alone comes back as, from the server's answers about it.
    void PlanSingle(const PdInstruction& native, SinglePlan& plan) const;
    LONG RecognizeSingleMultiplyDivide(const PdInstruction& native, const PdInstruction* pNext, int& eno,
                                       PdInstruction& instruction);
    LONG RecognizeCall(PdInstruction& instruction);
    LONG RecognizeSingleIEC(PdInstruction& instruction, int& eno, INSTRUCTION_VERSION& version);

    // Consumes count recognised instructions, each with the AENO instructions behind it.
    int ProcessENO(PdInstruction& instruction, int count);
    int IsAENO(int index) const;
    int AENOForParallelandSerialCombination(int& index, int eno, int serial) const;
    // The common end of the one-operation recognisers: the AENO pattern after the operation
    // at k agrees with the ENO flag and the operation has an editor instruction, whose id
    // the instruction takes; false when either check fails.
    bool TakeOperationAt(int k, int eno, PdInstruction& instruction) const;
    // The end of the timer and counter recognisers: the id, the operands in positions 0, 1,
    // ... (null for the power-flow positions), then count native instructions consumed.
    int Build(PdInstruction& instruction, WORD id, std::initializer_list<const CBaseOperand*> operands, int count);
    // The end of SR and RS: the bit, the FBD frame, count natives consumed; the ENO flag
    // follows from what comes next (a stack instruction means ENO is not used).
    int BuildSetReset(PdInstruction& instruction, WORD id, const CBaseOperand* pBit, int count, int& eno);
    int CheckIECOverloaded(int k, int j) const;
    static int VarTypesMatch(const CBaseOperand* pA, const CBaseOperand* pB);
    int CheckOperandTypes(WORD id, int parameter, CBaseOperand* pX, const CBaseOperand* pY) const;
    int SetOperands(int count, PdInstruction& instruction, const CBaseOperand* pIn1, const CBaseOperand* pOut, int eno);
    // Builds the result of a move-and-operation box: the operands at their positions and, in
    // FBD, EN null and ENO null or the placeholder.
    void PlaceFbdFrame(PdInstruction& instruction, int enoPosition, int eno) const;

    // The server's answers, through the open LookupScope's when there is one.
    HRESULT FindSignature(int id, int subId) const;
    HRESULT AskSignature(int id, int subId, KnownAnswers* pAnswers) const;
    // The open scope's entry of the id, or null when the server is asked directly.
    KnownAnswers* Kept(int id, int subId) const;
    // Reads the open scope's answers directly when they are this recognition's server's.
    void BindAnswers() const;
    HRESULT FindOverloaded(int id, int subId) const;
    // The FBD or LAD version of a native instruction.
    HRESULT FindVersion(int id, bool fbd, int& version) const;

    bool IdAt(int index, WORD id) const;
    const CBaseOperand* Op(int index, int operand) const;
    static void Place(PdInstruction& instruction, int position, const CBaseOperand* pOperand);
    bool Fbd() const { return m_nLanguage == PD_LANG_FBD; }
    bool Iec() const { return m_nMode == 1; }
    int Last() const { return m_List.GetSize() - 1; }

    PdInstructionFront m_List;
    ISigZelServer* m_pServer;
    // The open LookupScope's answers, or null.
    Known* m_pKnown;
    // The open scope's answers per id once they are known to be this server's (else null),
    // and the scope's number their entries carry.
    mutable KnownAnswers* m_pAnswers = nullptr;
    mutable unsigned m_nScope = 0;
    // The open scope's single-instruction plans for the mode and editor, per id, once the
    // answers are bound (null: none kept, as for another mode or editor).
    mutable SinglePlan* m_pPlans = nullptr;
    PROGRAMMING_MODE m_nMode;
    LANGUAGE m_nLanguage;
};
