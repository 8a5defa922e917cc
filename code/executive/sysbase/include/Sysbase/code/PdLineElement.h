// PdLineElement: one line of a textual network, with its status word and execution status.
#pragma once

#include <Sysbase/code/PdElement.h>
#include <Sysbase/code/PdInstruction.h>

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
    operator PdINST_EXE_STATUS_DATA() const { return m_ExeStatus; }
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

#define PD_LINE_STATUS_ACCESSORS(name)                                                             \
    LONG Get##name() const { return m_ExeStatus.name; }                                            \
    void Set##name(LONG value) { m_ExeStatus.name = value; }
    PD_LINE_STATUS_ACCESSORS(Stk0)
    PD_LINE_STATUS_ACCESSORS(Stk1)
    PD_LINE_STATUS_ACCESSORS(Stk2)
    PD_LINE_STATUS_ACCESSORS(Stk3)
    PD_LINE_STATUS_ACCESSORS(SCRR)
    PD_LINE_STATUS_ACCESSORS(SCR)
    PD_LINE_STATUS_ACCESSORS(ENO)
    PD_LINE_STATUS_ACCESSORS(Valid)
    PD_LINE_STATUS_ACCESSORS(ZeroFlag)
    PD_LINE_STATUS_ACCESSORS(OverFlow)
    PD_LINE_STATUS_ACCESSORS(SignFlag)
    PD_LINE_STATUS_ACCESSORS(DivByZero)
    PD_LINE_STATUS_ACCESSORS(TableFull)
    PD_LINE_STATUS_ACCESSORS(TableEmpty)
    PD_LINE_STATUS_ACCESSORS(Illegal)
    PD_LINE_STATUS_ACCESSORS(NHxAscii)
#undef PD_LINE_STATUS_ACCESSORS

    // The called subroutine's number from the call's symbol; -1 when unknown.
    int GetSubId() const override;
    void SetSubId(WORD subId) override;
    int ReplaceOperand(WORD index, const CBaseOperand* pOperand) override;
    void RenameCall(const CString& oldName, const CString& newName) override;
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) override;
    void ExitStatus() override;
    void FixOperands();

    // Version 4. The status has 16 bits in the stored form and is read back with its sign:
    // a status outside -32768 to 32767 refuses the save with SC_STREAM_TOO_LONG.
    void Store(CCompMemFile& file) const override;
    // Versions 0 to 4.
    void Retrieve(CCompMemFile& file) override;

private:
    WORD m_nLine = 0;
    LONG m_nStatus = 0;
    LONG m_nScanned = 0;
    PdINST_EXE_STATUS_DATA m_ExeStatus;
    LONG m_nLineOffset = 0;
};
