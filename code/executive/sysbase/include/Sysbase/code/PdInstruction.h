// PdInstruction: one compiled instruction of the code model, with its execution status.
#pragma once

#include <Ifaceset/codec/CInstruction.h>
#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/status/PdEosStatBase.h>
#include <Sysbase/code/PdOperandList.h>

#include <memory>
#include <memory_resource>
#include <optional>
#include <vector>

class CCompMemFile;
class PdPou;
class CAddressOperand;
class PdBaseOperand;
class PdLiteralOperand;
struct ISigZelParameter;

extern const GUID g_pdInstructionID;

// Operand indexes of an instruction; callers usually give them a buffer on the stack.
using PdOperandIndexes = std::pmr::vector<int>;

// The execution status of one compiled instruction as program status reads it: seventeen
// words, each 0 or 1.
struct PdINST_EXE_STATUS_DATA
{
    LONG Stk0 = 0;
    LONG Stk1 = 0;
    LONG Stk2 = 0;
    LONG Stk3 = 0;
    LONG SCRR = 0;
    LONG SCR = 0;
    LONG ENO = 0;
    LONG Valid = 0;
    LONG ZeroFlag = 0;
    LONG OverFlow = 0;
    LONG SignFlag = 0;
    LONG DivByZero = 0;
    LONG TableFull = 0;
    LONG TableEmpty = 0;
    LONG Illegal = 0;
    LONG NHxAscii = 0;
    LONG NoOperands = 0;
};

// The nested instruction groups that IsInstructionType asks for, 0 to 3: each one holds
// every instruction of the groups that follow it.
using INSTRUCTION_CATEGORY = int;

// Status codes of the code model's instructions.
inline constexpr STATUSCODE SC_INST_DISASSEMBLE_FAILED = ZelResult(0xA000004A);
inline constexpr STATUSCODE SC_INST_TOO_LONG = ZelResult(0xA0000046);

// The core instruction joined with the model object part. The signature server is the one
// of the project that contains the instruction, else g_pISigServer. The operands are a model
// operand list (owned; its container is the instruction), so that symbolic operands reach
// the symbol tables of the unit and project around the instruction.
class PdInstruction : public CInstruction, public PdObject
{
public:
    explicit PdInstruction(PdObject* pContainer = nullptr, bool withOperandList = true);
    PdInstruction(const PdInstruction& other);
    ~PdInstruction() override;
    // No execution status, no scratch operands and an operand list (its own or none) that
    // holds no memory: destroying the instruction would free nothing and tell no one, so that
    // its list may drop it with its storage (PdInstructionList's destructor).
    bool HoldsNoMemory() const
    {
        if (m_pStatus || m_pScratch)
            return false;
        if (!m_OwnModelOperands.has_value())
            return m_pOperands == nullptr;
        return (m_pOperands == nullptr || m_pOperands == &*m_OwnModelOperands) && m_OwnModelOperands->HoldsNoMemory();
    }

    // Set by the instruction list whose pool holds the instruction, while the list is its
    // container: from then on memory that the instruction takes (execution status, scratch
    // operands, anything its own operand list takes) is told to that list, so that the
    // list's closing need not read an instruction it knows to hold nothing.
    void SetTellsList(bool bTells)
    {
        if (m_OwnModelOperands.has_value())
            m_OwnModelOperands->SetTellsList(bTells);
    }
    // Tells the list (see SetTellsList); for the instruction's own operand list too.
    void TellListOfMemory();

    PdInstruction& operator=(const PdInstruction& other);
    PdObject& operator=(const PdObject* pSource) override;
    PdInstruction& operator=(const PdINST_EXE_STATUS_DATA& status);
    // Becomes what the other instruction is, taking its operands over instead of copying
    // them; the other one is left empty.
    void TakeFrom(PdInstruction& other);
    // Takes the list's operands in place of its own, which the list gets (copies them when
    // either list reports symbol uses).
    void TakeOperands(PdOperandList& operands);
    // Empties the instruction but for the operands of its own list when they are copies of
    // the given ones already (PdOperandList::HoldsCopiesOf): what Empty and a copy of the
    // operands would leave. False, and nothing changed, for any other instruction.
    bool EmptyKeepingCopiesOf(const PdOperandList& operands);
    // The same for a list of the one operand (PdOperandList::HoldsCopyOf).
    bool EmptyKeepingCopyOf(const CBaseOperand* pOperand);
    // Id and operands; the execution status takes no part.
    bool operator==(const PdInstruction& other) const;
    bool operator!=(const PdInstruction& other) const { return !(*this == other); }

    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    CComPtr<ISigZelServer>& GetSigServer() const override;
    CBaseOperand* NewOperand(OPERAND_TYPE type) override;
    // The model operand list, or null for an instruction made without one.
    PdOperandList* GetModelOperands() { return static_cast<PdOperandList*>(m_pOperands); }
    const PdOperandList* GetModelOperands() const { return static_cast<const PdOperandList*>(m_pOperands); }
    // The signature of the id and sub-id; the server's result.
    HRESULT GetSig(CComPtr<ISigZelSignature>& signature) const;

    // Code for the unit: symbolic operands switched to their values on a copy first.
    using CInstruction::Assemble;
    using CInstruction::DisAssemble;
    using CInstruction::GetBinarySize;
    LONG Assemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& pou);
    // 0, or SC_INST_DISASSEMBLE_FAILED for bytes that do not decode.
    LONG DisAssemble(CByteArray& bytes, CEdgeTable& edges, const Pd_ID& pou);
    int GetBinarySize(const Pd_ID& pou);
    // SC_INST_TOO_LONG for an instruction of more than 255 bytes, else 0.
    LONG CheckSize(const Pd_ID& pou);

    // Symbolic or absolute display with the symbols of the unit (and its project); the
    // forms by id look the unit up in the project that contains the instruction.
    void SwitchToSymbol(const PdPou& pou, int mode);
    void SwitchToValue(const PdPou& pou, int mode);
    int SwitchToSymbol(const Pd_ID& pou, int mode);
    int SwitchToValue(const Pd_ID& pou, int mode);
    // Only the instructions that name a unit (755, 756 and the call) take part.
    void RenameCall(const CString& oldName, const CString& newName);
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    // Drops the edge-bit operand that program edit in RUN added.
    void ExitRunModeEdit();

    // Version 0, then the core record.
    void Store(IRecordStream& stream) const override;
    void Retrieve(IRecordStream& stream) override;

    // Execution status.
    operator PdINST_EXE_STATUS_DATA&() { return Status(); }
    const PdINST_EXE_STATUS_DATA& GetExeStatus() const { return Status(); }
    void CopyExeStatus(const PdInstruction& other);
    // The status of no execution, as the assignment of a record of every word 0 leaves it
    // (a status is kept only where one was made), without a record to compare.
    void ClearExeStatus()
    {
        if (m_pStatus)
            *m_pStatus = NoStatus();
    }
    // Word by word, each word with the same word of the other record only.
    PdInstruction& operator|=(const PdINST_EXE_STATUS_DATA& other);
    PdInstruction& operator&=(const PdINST_EXE_STATUS_DATA& other);

    LONG GetStk0() const { return Status().Stk0; }
    void SetStk0(LONG value) { Status().Stk0 = value; }
    LONG GetStk1() const { return Status().Stk1; }
    void SetStk1(LONG value) { Status().Stk1 = value; }
    LONG GetStk2() const { return Status().Stk2; }
    void SetStk2(LONG value) { Status().Stk2 = value; }
    LONG GetStk3() const { return Status().Stk3; }
    void SetStk3(LONG value) { Status().Stk3 = value; }
    LONG GetSCRR() const { return Status().SCRR; }
    void SetSCRR(LONG value) { Status().SCRR = value; }
    LONG GetSCR() const { return Status().SCR; }
    void SetSCR(LONG value) { Status().SCR = value; }
    LONG GetENO() const { return Status().ENO; }
    void SetENO(LONG value) { Status().ENO = value; }
    LONG GetValid() const { return Status().Valid; }
    void SetValid(LONG value) { Status().Valid = value; }
    LONG GetZeroFlag() const { return Status().ZeroFlag; }
    void SetZeroFlag(LONG value) { Status().ZeroFlag = value; }
    LONG GetOverFlow() const { return Status().OverFlow; }
    void SetOverFlow(LONG value) { Status().OverFlow = value; }
    LONG GetSignFlag() const { return Status().SignFlag; }
    void SetSignFlag(LONG value) { Status().SignFlag = value; }
    LONG GetDivByZero() const { return Status().DivByZero; }
    void SetDivByZero(LONG value) { Status().DivByZero = value; }
    LONG GetTableFull() const { return Status().TableFull; }
    void SetTableFull(LONG value) { Status().TableFull = value; }
    LONG GetTableEmpty() const { return Status().TableEmpty; }
    void SetTableEmpty(LONG value) { Status().TableEmpty = value; }
    LONG GetIllegal() const { return Status().Illegal; }
    void SetIllegal(LONG value) { Status().Illegal = value; }
    LONG GetNHxAscii() const { return Status().NHxAscii; }
    void SetNHxAscii(LONG value) { Status().NHxAscii = value; }
    LONG GetNoOperands() const { return Status().NoOperands; }
    void SetNoOperands(LONG value) { Status().NoOperands = value; }

    // Decoders of the status bytes: byte 1 holds Stk0..Valid, byte 2 ZeroFlag..NHxAscii,
    // least significant bit first. The bytes start with the count byte (byte 0).
    void ReadTopOfStack(const BYTE* pStatus) { Status().Stk0 = Bit(pStatus, 1, 0); }
    void ReadStk1(const BYTE* pStatus) { Status().Stk1 = Bit(pStatus, 1, 1); }
    void ReadStk2(const BYTE* pStatus) { Status().Stk2 = Bit(pStatus, 1, 2); }
    void ReadStk3(const BYTE* pStatus) { Status().Stk3 = Bit(pStatus, 1, 3); }
    void ReadSCRR(const BYTE* pStatus) { Status().SCRR = Bit(pStatus, 1, 4); }
    void ReadSCR(const BYTE* pStatus) { Status().SCR = Bit(pStatus, 1, 5); }
    void ReadENO(const BYTE* pStatus) { Status().ENO = Bit(pStatus, 1, 6); }
    void ReadValid(const BYTE* pStatus) { Status().Valid = Bit(pStatus, 1, 7); }
    void ReadZeroFlag(const BYTE* pStatus) { Status().ZeroFlag = Bit(pStatus, 2, 0); }
    void ReadOverFlow(const BYTE* pStatus) { Status().OverFlow = Bit(pStatus, 2, 1); }
    void ReadSignFlag(const BYTE* pStatus) { Status().SignFlag = Bit(pStatus, 2, 2); }
    void ReadDivbyZero(const BYTE* pStatus) { Status().DivByZero = Bit(pStatus, 2, 3); }
    void ReadTableFull(const BYTE* pStatus) { Status().TableFull = Bit(pStatus, 2, 4); }
    void ReadTableEmpty(const BYTE* pStatus) { Status().TableEmpty = Bit(pStatus, 2, 5); }
    void ReadIllegal(const BYTE* pStatus) { Status().Illegal = Bit(pStatus, 2, 6); }
    void ReadNHxAscii(const BYTE* pStatus) { Status().NHxAscii = Bit(pStatus, 2, 7); }

    // Every word 0 except NoOperands.
    void InitializeStack();
    void CleanStatus();
    BOOL WasScanned() const;
    // Instructions 433 and 799 count as scanned whatever their status.
    BOOL LanguageIndWasScanned() const;
    LONG ContactValue() const { return Status().ENO; }
    // 0 plain contact, 1 output, 3 no bit instruction, 4 inverted.
    int ContactType() const;
    BOOL IsInstructionType(INSTRUCTION_CATEGORY category) const;
    // The power flow that leaves the instruction: 0 none, 1 power, 2 neither, 3 power in but
    // ENO off.
    int ENO(int powerIn, int evaluate);
    int CalculatePowerFlow(int powerIn) const;

    // Execution status (PdInstructionStatus.cpp). The record of one instruction comes from the
    // controller: every read is checked against the record's length, and bytes that the
    // record does not hold give no value. Failing signature calls throw their status code.

    // Gives every operand its places in the instruction's status record; returns the record's
    // size (3 for no operands, 0 for an unknown scheme).
    int MapStatusDataToOperandValues();
    int CompileOperands(ISigZelParameter* pParameter, PdBaseOperand* pOperand, LONG& valueOffset, LONG& pointerOffset);
    int CompileDirectOperands(ISigZelParameter* pParameter, PdBaseOperand* pOperand, LONG& valueOffset);
    int CompileIndirectOperands(ISigZelParameter* pParameter, PdBaseOperand* pOperand, LONG& valueOffset,
                                BOOL withValue);
    // 4 for an indirect address operand, else 0.
    static int GetIndirectBytes(const PdBaseOperand* pOperand);
    // The size code of the value an operand shows; sets timerCounter for a T or C address.
    OPERAND_SIZE DetermineLiteralSize(ISigZelParameter* pParameter, const CBaseOperand* pOperand,
                                      BOOL& timerCounter) const;
    // Takes the instruction's record (count byte first): status bits, then operand values
    // unless onlyStack is set and the instruction shows no operands.
    void StoreStatusData(const PdForcedTree& forced, const BYTE* pRecord, DWORD recordLength, int onlyStack);
    void ReadOperandStatus(const PdForcedTree& forced, const BYTE* pRecord, DWORD recordLength);
    void FetchandStoreStatus(DWORD readValue, const BYTE* pRecord, DWORD recordLength, PdLiteralOperand& literal,
                             LITERAL_TYPE type, PdBaseOperand& operand, int bit);
    BOOL HandleContactSnCoils(PdLiteralOperand& literal, PdBaseOperand& operand, LITERAL_TYPE type, LONG power);
    // The address a controller pointer names, as a direct address operand of the size.
    static CAddressOperand DecodeIndirect(DWORD pointer, OPERAND_SIZE size);
    // Shows the values in the format of the instruction's literals; gives the macro expansion
    // format and the operand indexes of inputs (list 0) and outputs (list 2).
    void ConvertStatusValuesBasedOnExistingLiterals(int& format, PdOperandIndexes (&lists)[3]);
    // Drops the status value of an input that is the same memory as the output.
    void AdjustInstDisplayAttributes();

    // EOS status (PdInstructionEos.cpp): values read by address at the end of the scan.
    void GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests);
    void StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData);
    void ReadOperandStatus(int index, PdBaseOperand& operand, DWORD value, PdLiteralOperand& literal);
    void FetchandStoreStatus(DWORD value, PdLiteralOperand& literal, LITERAL_TYPE type);
    // The timers and counters whose own value the execution-status record leaves out (the
    // record's layout gives them no place): their addresses, read by address beside the
    // record, and their values stored from those reads. The offsets must be mapped first.
    void GetUnrecordedRequests(PdEosTree& requests);
    void StoreUnrecordedStatus(const PdForcedTree& forced, const PdEosTree& data);
    int CompareLiteralOperands(DWORD value1, DWORD value2, LITERAL_TYPE type1, LITERAL_TYPE type2) const;
    // Each string holds its bytes; a length beyond them compares as unequal.
    int CompareStringOperands(const std::vector<BYTE>& string1, const std::vector<BYTE>& string2, DWORD length1,
                              DWORD length2) const;
    static DWORD SwapValueBySize(DWORD value, OPERAND_SIZE size);
    static int CompareEqual(LONG a, LONG b) { return a == b ? 1 : 0; }
    static int CompareNotEqual(LONG a, LONG b) { return a != b ? 1 : 0; }
    static int CompareGTEqual(LONG a, LONG b) { return a >= b ? 1 : 0; }
    static int CompareLTEqual(LONG a, LONG b) { return a <= b ? 1 : 0; }
    static int CompareGT(LONG a, LONG b) { return a > b ? 1 : 0; }
    static int CompareLT(LONG a, LONG b) { return a < b ? 1 : 0; }
    static int CompareEqual(float a, float b) { return a == b ? 1 : 0; }
    static int CompareNotEqual(float a, float b) { return a != b ? 1 : 0; }
    static int CompareGTEqual(float a, float b) { return a >= b ? 1 : 0; }
    static int CompareLTEqual(float a, float b) { return a <= b ? 1 : 0; }
    static int CompareGT(float a, float b) { return a > b ? 1 : 0; }
    static int CompareLT(float a, float b) { return a < b ? 1 : 0; }

private:
    // Empty's own-list form (EmptyKeepingCopiesOf) where the own list passes the test.
    template <class Holds> bool EmptyKeepingOwnListIf(const Holds& holds);
    // The instruction's own operand list (see PdOperandList::StopUseReports).
    PdOperandList* NewOperandList();
    static LONG Bit(const BYTE* pStatus, int byte, int bit)
    {
        return pStatus != nullptr && (pStatus[byte] & (1u << bit)) != 0 ? 1 : 0;
    }

    // The execution status, made when a value is first stored into it: most instructions
    // never show program status, and a project holds tens of thousands of them. None reads as
    // every word 0.
    PdINST_EXE_STATUS_DATA& Status()
    {
        if (!m_pStatus)
        {
            m_pStatus = std::make_unique<PdINST_EXE_STATUS_DATA>();
            NoteMemory();
        }
        return *m_pStatus;
    }
    const PdINST_EXE_STATUS_DATA& Status() const { return m_pStatus ? *m_pStatus : NoStatus(); }
    // The status read without making one (also from a changing member).
    const PdINST_EXE_STATUS_DATA& ReadStatus() const { return Status(); }
    static const PdINST_EXE_STATUS_DATA& NoStatus();
    void NoteMemory()
    {
        if (m_OwnModelOperands.has_value() && m_OwnModelOperands->TellsList())
            TellListOfMemory();
    }

    std::unique_ptr<PdINST_EXE_STATUS_DATA> m_pStatus;
    // The operand list, held in the instruction itself: one allocation less for each of the
    // many instructions of a program, and the operands are a step closer.
    std::optional<PdOperandList> m_OwnModelOperands;
};
