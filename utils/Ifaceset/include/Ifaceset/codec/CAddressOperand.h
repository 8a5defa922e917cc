// An address operand: a memory area, an offset, a size and an addressing mode.
#pragma once

#include <Ifaceset/codec/CBaseOperand.h>

struct ISigZelParameter;

inline constexpr GUID CLSID_CAddressOperand = ZelGuidLiteral("{783C9BDC-C7FE-11D5-9CB9-00065B86EC20}");

class CAddressOperand : public CBaseOperand
{
public:
    CAddressOperand() = default;
    CAddressOperand(const CAddressOperand& other) = default;
    // Valid (flags 0), with the record's fields.
    explicit CAddressOperand(const ADDRESS_STRUCT& address);
    // The record's flags and address part.
    explicit CAddressOperand(const COperand& operand);
    // For a parameter: a direct address in V of the parameter's size, offset 0, initial. A
    // null parameter gives a default address.
    explicit CAddressOperand(ISigZelParameter* pParameter);
    CAddressOperand& operator=(const CAddressOperand& other);
    ~CAddressOperand() override = default;

    CBaseOperand* Copy() const override;
    void* QueryBase(REFGUID clsid) override;
    bool operator==(const CBaseOperand& other) const override;
    bool operator!=(const CBaseOperand& other) const override;
    ADDRESSING_MODE GetAddressingMode() const override { return m_Address.m_eMode; }
    // Final: every operand of this kind is of this class, so From needs no type query.
    OPERAND_TYPE GetOperandType() const final { return OPERAND_ADDRESS; }
    // The operand as a address operand, or null for null and operands of other kinds.
    static const CAddressOperand* From(const CBaseOperand* pOperand)
    {
        return pOperand != nullptr && pOperand->GetOperandType() == OPERAND_ADDRESS
                   ? static_cast<const CAddressOperand*>(pOperand)
                   : nullptr;
    }
    static CAddressOperand* From(CBaseOperand* pOperand)
    {
        return const_cast<CAddressOperand*>(From(static_cast<const CBaseOperand*>(pOperand)));
    }
    // Final: the record of every address operand is its address and flags, which the text
    // renderers read straight from GetAddress.
    operator COperand() const final;
    void SetOperandUnion(const COperand& operand) override;
    void Dump(CFile& file) const override;
    void Dump(CDumpContext& dc) const override;
    void Store(IRecordStream& stream) const override;
    void Retrieve(IRecordStream& stream) override;
    int GetAsSubId() const override { return static_cast<int>(m_Address.m_ulOffset); }

    ADDRESS_STRUCT& GetAddress() { return m_Address; }
    const ADDRESS_STRUCT& GetAddress() const { return m_Address; }
    // The four fields; the flags stay.
    void SetAddress(const ADDRESS_STRUCT& address) { m_Address = address; }
    void SetAddressingMode(ADDRESSING_MODE mode) { m_Address.m_eMode = mode; }
    OPERAND_SIZE GetSize() const { return m_Address.m_eSize; }
    void SetSize(OPERAND_SIZE size) { m_Address.m_eSize = size; }
    MEMORY_AREA_MASK GetMemoryArea() const { return m_Address.m_eArea; }
    void SetMemoryArea(DWORD area);
    void SetMemoryArea(MEMORY_AREA_MASK area) { SetMemoryArea(static_cast<DWORD>(area)); }
    DWORD GetOffset() const { return m_Address.m_ulOffset; }
    void SetOffset(DWORD offset);
    // Byte and bit of a bit address (offset = byte × 8 + bit); other sizes have only a byte
    // offset and report the bit 0xFFFFFFFF.
    DWORD GetByteOffset() const;
    void SetByteOffset(DWORD byteOffset);
    DWORD GetBitOffset() const;
    // Changes only bit addresses, and only for bits 0 to 7.
    void SetBitOffset(DWORD bitOffset);
    int IsLocal() const { return (m_Address.m_eArea & AREA_L) != 0 ? 1 : 0; }
    int IsGlobal() const { return IsLocal() ? 0 : 1; }
    int IsContant() const { return (m_Address.m_eArea & AREA_CONSTANT) != 0 ? 1 : 0; }

    // The diagnostic text of the address; the context form names S "SCR" and shows strings.
    CString GetDumpText(bool contextForm) const;

protected:
    void ClearSyntaxAndInitial() { m_dwFlags &= ~static_cast<DWORD>(DF_ILLEGAL_SYNTAX | DF_INITIAL); }

    ADDRESS_STRUCT m_Address;
};
