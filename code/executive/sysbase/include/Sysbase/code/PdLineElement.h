// PdLineElement: one line of a textual network, with its status word and execution status.
#pragma once

#include <Sysbase/code/PdElement.h>
#include <Sysbase/code/PdInstruction.h>

#include <memory>

// Why a statement-list line did not parse, as its status keeps it (the stored status has 16
// bits): any other negative status is a syntax error.
inline constexpr LONG PD_LINE_SYNTAX = -1;
// A bit address whose bit number is not 0 to 7 (I0.8).
inline constexpr LONG PD_LINE_BIT_NUMBER = -2;

extern const GUID g_pdLineElementID;

class PdLineElement : public PdElement
{
public:
    explicit PdLineElement(PdObject* pContainer = nullptr);
    PdLineElement(const PdLineElement& other);
    ~PdLineElement() override;

    PdLineElement& operator=(const PdLineElement& other);
    PdObject& operator=(const PdObject* pSource) override;
    PdLineElement& operator=(const PdINST_EXE_STATUS_DATA& status);
    operator PdINST_EXE_STATUS_DATA() const { return ExeStatus(); }
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    WORD GetLine() const { return m_nLine; }
    void SetLine(WORD line) { m_nLine = line; }
    // Negative: the line is no instruction line.
    LONG GetStatus() const { return m_nStatus; }
    void SetStatus(LONG status) { m_nStatus = status; }
    LONG WasScanned() const { return m_nScanned; }
    void SetScanned(LONG scanned) { m_nScanned = scanned; }
    LONG GetLineOffset() const { return m_nLineOffset; }
    void SetLineOffset(LONG offset) { m_nLineOffset = offset; }
    // A line that counts as an instruction line.
    bool IsInstructionLine() const { return m_nStatus >= 0 && GetInstId() != 0; }

    LONG GetStk0() const { return ExeStatus().Stk0; }
    void SetStk0(LONG value) { MutableExeStatus().Stk0 = value; }
    LONG GetStk1() const { return ExeStatus().Stk1; }
    void SetStk1(LONG value) { MutableExeStatus().Stk1 = value; }
    LONG GetStk2() const { return ExeStatus().Stk2; }
    void SetStk2(LONG value) { MutableExeStatus().Stk2 = value; }
    LONG GetStk3() const { return ExeStatus().Stk3; }
    void SetStk3(LONG value) { MutableExeStatus().Stk3 = value; }
    LONG GetSCRR() const { return ExeStatus().SCRR; }
    void SetSCRR(LONG value) { MutableExeStatus().SCRR = value; }
    LONG GetSCR() const { return ExeStatus().SCR; }
    void SetSCR(LONG value) { MutableExeStatus().SCR = value; }
    LONG GetENO() const { return ExeStatus().ENO; }
    void SetENO(LONG value) { MutableExeStatus().ENO = value; }
    LONG GetValid() const { return ExeStatus().Valid; }
    void SetValid(LONG value) { MutableExeStatus().Valid = value; }
    LONG GetZeroFlag() const { return ExeStatus().ZeroFlag; }
    void SetZeroFlag(LONG value) { MutableExeStatus().ZeroFlag = value; }
    LONG GetOverFlow() const { return ExeStatus().OverFlow; }
    void SetOverFlow(LONG value) { MutableExeStatus().OverFlow = value; }
    LONG GetSignFlag() const { return ExeStatus().SignFlag; }
    void SetSignFlag(LONG value) { MutableExeStatus().SignFlag = value; }
    LONG GetDivByZero() const { return ExeStatus().DivByZero; }
    void SetDivByZero(LONG value) { MutableExeStatus().DivByZero = value; }
    LONG GetTableFull() const { return ExeStatus().TableFull; }
    void SetTableFull(LONG value) { MutableExeStatus().TableFull = value; }
    LONG GetTableEmpty() const { return ExeStatus().TableEmpty; }
    void SetTableEmpty(LONG value) { MutableExeStatus().TableEmpty = value; }
    LONG GetIllegal() const { return ExeStatus().Illegal; }
    void SetIllegal(LONG value) { MutableExeStatus().Illegal = value; }
    LONG GetNHxAscii() const { return ExeStatus().NHxAscii; }
    void SetNHxAscii(LONG value) { MutableExeStatus().NHxAscii = value; }

    // The called subroutine's number from the call's symbol; -1 when unknown.
    int GetSubId() const override;
    void SetSubId(WORD subId) override;
    int ReplaceOperand(WORD index, const CBaseOperand* pOperand) override;
    void RenameCall(const CString& oldName, const CString& newName) override;
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) override;
    void ExitStatus() override;
    void FixOperands();
    // Exchanges everything a copy takes (the instruction, the operands, the line number and
    // the status words) with the other line, without copying an operand; each keeps its
    // container. It reports no symbol use (PdOperandList::ExchangeUnreported).
    void ExchangeContent(PdLineElement& other);

    // Version 4. The status has 16 bits in the stored form and is read back with its sign:
    // a status outside -32768 to 32767 refuses the save with SC_STREAM_TOO_LONG.
    void Store(CCompMemFile& file) const override;
    // Versions 0 to 4.
    void Retrieve(CCompMemFile& file) override;

private:
    // The execution status, all zero while the line has none (a project holds tens of
    // thousands of lines, and only those on the screen in program status get one).
    const PdINST_EXE_STATUS_DATA& ExeStatus() const { return m_pExeStatus ? *m_pExeStatus : s_NoExeStatus; }
    PdINST_EXE_STATUS_DATA& MutableExeStatus()
    {
        if (!m_pExeStatus)
            m_pExeStatus = std::make_unique<PdINST_EXE_STATUS_DATA>();
        return *m_pExeStatus;
    }
    static const PdINST_EXE_STATUS_DATA s_NoExeStatus;

    WORD m_nLine = 0;
    LONG m_nStatus = 0;
    LONG m_nScanned = 0;
    LONG m_nLineOffset = 0;
    std::unique_ptr<PdINST_EXE_STATUS_DATA> m_pExeStatus;
};
