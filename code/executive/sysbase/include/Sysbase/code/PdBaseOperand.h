// PdBaseOperand: the model part of every model operand: line offset, program-status values and
// offsets, and the scan marks of program status.
#pragma once

#include <Ifaceset/codec/CBaseOperand.h>
#include <Ifaceset/object/PdObject.h>

#include <memory>
#include <vector>

class IRecordStream;

extern const GUID g_pdBaseOperandID;

// The model operand classes join a core operand (CLiteralOperand, CAddressOperand or the
// variable operand's own) with this part. The status values are operands of their own (the
// literal read from the controller, or the address or value a name was written with); the
// operand owns them. Status values, offsets and marks are never stored.
class PdBaseOperand : public PdObject
{
public:
    explicit PdBaseOperand(PdObject* pContainer = nullptr);
    // Inline: every operand an instruction list copies comes here, and few hold status values.
    PdBaseOperand(const PdBaseOperand& other)
        : PdObject(other), m_bEdgeBit(other.m_bEdgeBit), m_nLineOffset(other.m_nLineOffset),
          m_nValueOffset(other.m_nValueOffset), m_nIndAddrValueOffset(other.m_nIndAddrValueOffset),
          m_bReturned(other.m_bReturned), m_bIndirect(other.m_bIndirect), m_bAddressOf(other.m_bAddressOf),
          m_bUnScanned(other.m_bUnScanned), m_bBoxError(other.m_bBoxError)
    {
        if (!other.m_StatusValues.empty())
            CopyStatusValues(other);
    }
    ~PdBaseOperand() override;
    PdBaseOperand& operator=(const PdBaseOperand& other);

    // The core operand that this model part belongs to.
    virtual CBaseOperand& GetCore() = 0;
    virtual const CBaseOperand& GetCore() const = 0;

    // A new model operand of the record's kind (literal, address or variable) holding the
    // record; null for an operand of no kind. The caller owns it.
    static CBaseOperand* CreateOperand(const COperand& operand);
    // The model part of an operand, or null for a core operand that has none.
    static PdBaseOperand* FromCore(CBaseOperand* pOperand);
    static const PdBaseOperand* FromCore(const CBaseOperand* pOperand);

    virtual LONG GetLineOffset() const { return m_nLineOffset; }
    virtual void SetLineOffset(LONG nOffset) { m_nLineOffset = nOffset; }

    // The operand's value as a record.
    void GetOperand(COperand& operand) const { operand = static_cast<COperand>(GetCore()); }
    OPERAND_TYPE GetOperandType() const { return GetCore().GetOperandType(); }

    // Status values: the value at the index or null; AddOperandPtr attaches a copy and gives
    // the new count; NullOperandPtr drops all; SetOperandPtr drops all and attaches a copy.
    CBaseOperand* GetOperandPtr(int nIndex);
    const CBaseOperand* GetOperandPtr(int nIndex) const;
    int GetOperandPtrCnt() const { return static_cast<int>(m_StatusValues.size()); }
    int AddOperandPtr(const CBaseOperand* pOperand);
    int AddOperandPtr(const CBaseOperand& operand) { return AddOperandPtr(&operand); }
    void NullOperandPtr() { m_StatusValues.clear(); }
    void SetOperandPtr(const CBaseOperand* pOperand);

    // Where the operand's value, and the pointer of an indirect operand, lie in the
    // instruction's execution-status record; -1 while not mapped.
    LONG GetValueOffset() const { return m_nValueOffset; }
    void SetValueOffset(LONG nOffset) { m_nValueOffset = nOffset; }
    LONG GetIndAddrValueOffset() const { return m_nIndAddrValueOffset; }
    void SetIndAddrValueOffset(LONG nOffset) { m_nIndAddrValueOffset = nOffset; }
    BOOL GetReturned() const { return m_bReturned; }
    void SetReturned(BOOL b) { m_bReturned = b ? TRUE : FALSE; }
    BOOL GetIndirect() const { return m_bIndirect; }
    void SetIndirect(BOOL b) { m_bIndirect = b ? TRUE : FALSE; }
    BOOL GetAddressOf() const { return m_bAddressOf; }
    void SetAddressOf(BOOL b) { m_bAddressOf = b ? TRUE : FALSE; }
    BOOL IsUnScanned() const { return m_bUnScanned; }
    void SetUnScanned(BOOL b) { m_bUnScanned = b ? TRUE : FALSE; }
    BOOL IsBoxError() const { return m_bBoxError; }
    void SetBoxError(BOOL b) { m_bBoxError = b ? TRUE : FALSE; }

    // The forced state kept in the core operand's flags: 0x10 itself forced, 0x20 partly
    // forced, 0x40 covered by forced memory.
    int IsActuallyForced() const { return (GetCore().GetFlags() & DF_FORCE_1) != 0 ? 1 : 0; }
    int IsPartiallyForced() const { return (GetCore().GetFlags() & DF_FORCE_2) != 0 ? 1 : 0; }
    int IsIndirectlyForced() const { return (GetCore().GetFlags() & DF_FORCE_3) != 0 ? 1 : 0; }

    // The edge-bit operand of program edit in RUN (an address operand made from a signature
    // parameter); never stored.
    bool IsEdgeBit() const { return m_bEdgeBit; }

    // Ends program status: drops the status values, clears the forced bits, offsets and marks.
    void ExitStatus();

protected:
    // The model part's stored fields (the line offset) behind the core record.
    void StoreModelPart(IRecordStream& stream) const;
    void RetrieveModelPart(IRecordStream& stream);
    void EmptyModelPart();
    // The answers common to every model operand class's QueryBase.
    void* QueryModelBase(const GUID& clsid) const;

    bool m_bEdgeBit = false;

private:
    void CopyModelPart(const PdBaseOperand& other);
    // Appends copies of the other operand's status values.
    void CopyStatusValues(const PdBaseOperand& other);

    LONG m_nLineOffset = 0;
    std::vector<std::unique_ptr<CBaseOperand>> m_StatusValues;
    LONG m_nValueOffset = -1;
    LONG m_nIndAddrValueOffset = -1;
    BOOL m_bReturned = FALSE;
    BOOL m_bIndirect = FALSE;
    BOOL m_bAddressOf = FALSE;
    BOOL m_bUnScanned = FALSE;
    BOOL m_bBoxError = FALSE;
};
