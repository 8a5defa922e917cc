// One instruction of the controller's instruction list: its id and operands, and its
// conversion to and from the controller's instruction bytes.
#pragma once

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CEdgeTable.h>
#include <Ifaceset/codec/CLiteralOperand.h>
#include <Ifaceset/codec/COperandList.h>
#include <Ifaceset/object/IRecordStream.h>

#include <Templates/CDataBlockPool.h>

#include <afx/CArray.h>
#include <com/ComPtr.h>
#include <win/WinTypes.h>

#include <memory>

class CDumpContext;
class CFile;
class CInstructionBytes;
struct ISigZelServer;
struct ISigZelSignature;

// The signature server is the creator's: the instruction keeps a reference to the creator's
// pointer and never owns it. Instructions are used by one thread at a time.
class CInstruction
{
public:
    static constexpr WORD ID_NONE = 0xFFFF;
    static constexpr WORD ID_CALL = 1001;

    // Without an operand list a derived class installs its own.
    explicit CInstruction(CComPtr<ISigZelServer>& server, bool withOperandList = true);
    // Same server, always an own operand list.
    CInstruction(const CInstruction& other);
    CInstruction& operator=(const CInstruction& other);
    // The scratch pools destroy their operands themselves. A derived class that holds its
    // list in itself has cleared the pointer. Inline: a closing project destroys its
    // instructions by the ten thousand.
    virtual ~CInstruction() { delete m_pOperands; }

    virtual CComPtr<ISigZelServer>& GetSigServer() const { return m_rServer; }
    // A default operand of the kind (literal or address) that lives until the next Empty,
    // assignment or destruction; null for other kinds.
    virtual CBaseOperand* NewOperand(OPERAND_TYPE type);
    virtual int GetNumOperands() const;
    virtual int GetOperandAt(WORD index, const CBaseOperand*& pOperand) const;
    virtual int GetOperandAt(WORD index, CBaseOperand*& pOperand);
    virtual int AddOperand(const CBaseOperand* pOperand);
    virtual int InsertOperandAt(WORD index, const CBaseOperand* pOperand);
    virtual int ReplaceOperandAt(WORD index, const CBaseOperand* pOperand);
    virtual int RemoveOperandAt(WORD index);
    virtual void RemoveOperands();
    // Appends the instruction's bytes; 0 or a failure status (E_FAIL when the instruction
    // or one of its operands cannot be encoded).
    virtual LONG Assemble(CByteArray& bytes, CEdgeTable& edges);
    // What this class's Assemble does, counting the bytes instead of writing them: 0 with
    // the number of bytes, or the failure status Assemble gives (size is then 0).
    LONG MeasureCode(CEdgeTable& edges, int& size) const;

    // While one lives on the thread, the encoder keeps what each signature server answered
    // about a kind of instruction (its opcode, compile format and signature) instead of
    // asking again for every instruction of that kind: for a loop over a list, during which
    // no server changes. The outermost scope keeps the answers; they go with it.
    class CodeLookupScope
    {
    public:
        CodeLookupScope();
        ~CodeLookupScope();
        CodeLookupScope(const CodeLookupScope&) = delete;
        CodeLookupScope& operator=(const CodeLookupScope&) = delete;
        // Lets go of what the thread's scope kept so far (a server changed its answers
        // while the scope lives); the scope keeps new answers from then on.
        static void ForgetKnown() noexcept;

    private:
        bool m_bOwner = false;
    };
    // Decodes one instruction from the front of the bytes into this instruction (whose
    // operands the caller has removed) and removes its bytes; 0 or a failure status. On
    // failure the bytes stay as they were.
    virtual LONG DisAssemble(CByteArray& bytes, CEdgeTable& edges);
    // The number of bytes of the encoded instruction (0 when it cannot be encoded), cached.
    virtual int GetBinarySize();
    virtual void Empty();
    virtual void Store(IRecordStream& stream) const;
    virtual void Retrieve(IRecordStream& stream);

    WORD GetID() const { return m_wID; }
    void SetID(WORD id) { m_wID = id; }
    // The subroutine number of a call (from operand 0), else 0; remove empties operand 0.
    int GetSubID() const;
    int GetSubID(int remove);
    BOOL GetIsSubroutinePOU() const { return m_wID == ID_CALL ? TRUE : FALSE; }
    COperandList* GetOperands() { return m_pOperands; }
    const COperandList* GetOperands() const { return m_pOperands; }
    COperandList& Operands() { return *m_pOperands; }
    const COperandList& Operands() const { return *m_pOperands; }
    void SetOperands(const COperandList& operands);
    // Diagnostic texts: the mnemonic and the operands.
    void Dump(CDumpContext& dc) const;
    void Dump(CFile& file) const;

    // Decodes one instruction from bytes[position...] into this instruction and moves the
    // position past it; the bytes are not changed. 0 or a failure status.
    LONG DisAssembleAt(const BYTE* pBytes, int size, int& position, CEdgeTable& edges);

protected:
    // Read position in the bytes being decoded; every read is checked against the size.
    struct SDecodeInput
    {
        const BYTE* pData;
        int nSize;
        int nPos;

        bool Has(int at, int count) const { return at >= 0 && count >= 0 && at <= nSize - count; }
        BYTE At(int at) const { return pData[at]; }
    };

    virtual CInstruction* New() const;
    virtual void Delete(CInstruction* pInstruction) const;

    // Decoding.
    LONG GenerateInstruction(SDecodeInput& in, CEdgeTable& edges);
    LONG DecodeA(SDecodeInput& in);
    LONG DecodeB(SDecodeInput& in);
    LONG DecodeC(CEdgeTable& edges, ISigZelSignature* pSignature);
    LONG DecodeD(SDecodeInput& in, ISigZelSignature* pSignature);
    LONG DecodeE(SDecodeInput& in, ISigZelSignature* pSignature);
    LONG DecodeF(SDecodeInput& in);
    LONG DecodeG(SDecodeInput& in);
    LONG DecodeH(SDecodeInput& in);
    LONG DecodeI(SDecodeInput& in, ISigZelSignature* pSignature);
    LONG DecodeJ(SDecodeInput& in, CComPtr<ISigZelSignature>& signature);
    LONG DecodeDI(SDecodeInput& in, ISigZelSignature* pSignature, bool formatI);
    // Reads the operand that a descriptor nibble announces at position (moving it past the
    // operand's bytes) and adds it; 0 or a failure status.
    LONG DecodeNibbleOperand(const SDecodeInput& in, int& position, int nibble, OPERAND_SIZE size, bool signedDefault,
                             bool realForSeven);
    // Reads the operand at start; returns the position after it. A failure sets status.
    int DecodeOperand(const SDecodeInput& in, int start, CBaseOperand& operand, LONG& status) const;
    static LONG DecodeMemoryArea(DWORD code, MEMORY_AREA_MASK& area, bool allowSM);
    static OPERAND_SIZE SizeSigned(LONG value);
    static OPERAND_SIZE SizeUnsigned(DWORD value);

    // Encoding.
    LONG GenerateOpCodes(CByteArray& bytes, CEdgeTable& edges) const;
    LONG GenerateOpCodes(CInstructionBytes& bytes, CEdgeTable& edges) const;
    LONG FormatA(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatB(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatC(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatD(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatE(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatF(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatG(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatH(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatI(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatJ(CInstructionBytes& bytes, CEdgeTable& edges, int opcode, ISigZelSignature* pSignature) const;
    LONG FormatDI(CInstructionBytes& bytes, int opcode, ISigZelSignature* pSignature, bool formatI) const;
    // Formats F and H: the opcode byte and one literal of width 1 or 4 bytes.
    LONG FormatOneLiteral(CInstructionBytes& bytes, int opcode, ISigZelSignature* pSignature, int width) const;
    // Appends the operand's own bytes; E_FAIL for an operand that has no byte form here.
    LONG FormatOperand(const CBaseOperand* pOperand, CInstructionBytes& bytes) const;
    void Format32BitOperand(CInstructionBytes& bytes, DWORD code, DWORD offset, DWORD bit) const;
    // The area code of the operand, 0xFFFFFFFF when its area has none.
    DWORD FormatMemoryArea(const CAddressOperand& operand) const;

    // Operand forms: editor to controller before encoding, controller to editor after
    // decoding.
    void AdjustOperandsForPLC(COperandList& operands, ISigZelSignature* pSignature) const;
    LONG AdjustOperandsForPd(COperandList& operands, ISigZelSignature* pSignature) const;

    WORD m_wID = ID_NONE;
    LONG m_nBinarySize = 0;
    // The operand list, owned: made with the instruction, or installed by a derived class,
    // which holds the list in itself and clears this pointer in its destructor (the model
    // instructions keep model lists, and a project holds tens of thousands of them).
    COperandList* m_pOperands = nullptr;
    CComPtr<ISigZelServer>& m_rServer;
    // The scratch operands of NewOperand, made on first use: most instructions never need
    // them, and two pools for every instruction would double the cost of making one.
    struct SScratch
    {
        CDataBlockPool<CLiteralOperand> literals{8};
        CDataBlockPool<CAddressOperand> addresses{8};
    };
    // Frees the scratch out of line, so that the destructor stays small enough to inline.
    struct SScratchDeleter
    {
        void operator()(SScratch* pScratch) const;
    };
    std::unique_ptr<SScratch, SScratchDeleter> m_pScratch;
};

// A core instruction with its operand list held in itself: what a core instruction list
// holds, so that each of its instructions costs one slot of the list's pool.
class CListedInstruction final : public CInstruction
{
public:
    explicit CListedInstruction(CComPtr<ISigZelServer>& server) : CInstruction(server, false) { m_pOperands = &m_List; }
    CListedInstruction(const CListedInstruction&) = delete;
    CListedInstruction& operator=(const CListedInstruction&) = delete;
    ~CListedInstruction() override
    {
        // The list goes with this object, not with the base.
        m_pOperands = nullptr;
    }

private:
    COperandList m_List;
};
