// A literal operand: a constant with a literal type and a size.
#pragma once

#include <Ifaceset/codec/CBaseOperand.h>

#include <afx/CString.h>

struct ISigZelParameter;

inline constexpr GUID CLSID_CLiteralOperand = ZelGuidLiteral("{783C9BDD-C7FE-11D5-9CB9-00065B86EC20}");

class CLiteralOperand : public CBaseOperand
{
public:
    CLiteralOperand() = default;
    CLiteralOperand(const CLiteralOperand& other) = default;
    // Valid (flags 0), with the record's type, size, value and text.
    explicit CLiteralOperand(const LITERAL_STRUCT& literal);
    // The record's flags and literal part.
    explicit CLiteralOperand(const COperand& operand);
    // For a parameter: its size and default literal type, value 0; not initial. A null
    // parameter gives a default literal.
    explicit CLiteralOperand(ISigZelParameter* pParameter);
    CLiteralOperand& operator=(const CLiteralOperand& other);
    ~CLiteralOperand() override = default;

    CBaseOperand* Copy() const override;
    void* QueryBase(REFGUID clsid) override;
    bool operator==(const CBaseOperand& other) const override;
    bool operator!=(const CBaseOperand& other) const override;
    // Final: every operand of this kind is of this class, so From needs no type query.
    OPERAND_TYPE GetOperandType() const final { return OPERAND_LITERAL; }
    // The operand as a literal operand, or null for null and operands of other kinds.
    static const CLiteralOperand* From(const CBaseOperand* pOperand)
    {
        return pOperand != nullptr && pOperand->GetOperandType() == OPERAND_LITERAL
                   ? static_cast<const CLiteralOperand*>(pOperand)
                   : nullptr;
    }
    static CLiteralOperand* From(CBaseOperand* pOperand)
    {
        return const_cast<CLiteralOperand*>(From(static_cast<const CBaseOperand*>(pOperand)));
    }
    // Final: the record of every literal operand is its literal and flags, which the text
    // renderers read straight from GetLiteral.
    operator COperand() const final;
    void SetOperandUnion(const COperand& operand) override;
    void Dump(CFile& file) const override;
    void Dump(CDumpContext& dc) const override;
    void Store(IRecordStream& stream) const override;
    void Retrieve(IRecordStream& stream) override;
    int GetAsSubId() const override { return static_cast<int>(m_Literal.m_Data.m_ulValue); }

    LITERAL_STRUCT& GetLiteral() { return m_Literal; }
    const LITERAL_STRUCT& GetLiteral() const { return m_Literal; }
    // Type, size, value and text; the flags stay.
    void SetLiteral(const LITERAL_STRUCT& literal);
    LITERAL_TYPE GetType() const { return m_Literal.m_eType; }
    // Changes the type; an integer literal made real takes the real of the same number.
    void SetType(LITERAL_TYPE type);
    OPERAND_SIZE GetSize() const { return m_Literal.m_eSize; }
    void SetSize(OPERAND_SIZE size) { m_Literal.m_eSize = size; }

    void GetValue(LITERAL_DATA& data) const { data = m_Literal.m_Data; }
    void GetValue(CString& text) const { text = m_Literal.m_Data.m_strText; }
    void GetValue(DWORD& value) const { value = m_Literal.m_Data.m_ulValue; }
    void GetValue(LONG& value) const { value = static_cast<LONG>(m_Literal.m_Data.m_ulValue); }
    void GetValue(WORD& value) const { value = static_cast<WORD>(m_Literal.m_Data.m_ulValue); }
    void GetValue(SHORT& value) const { value = static_cast<SHORT>(m_Literal.m_Data.m_ulValue); }
    void GetValue(BYTE& value) const { value = static_cast<BYTE>(m_Literal.m_Data.m_ulValue); }
    void GetValue(char& value) const { value = static_cast<char>(m_Literal.m_Data.m_ulValue); }
    // Integers of types 1 and 2 as the real of the same number, every other type as the real
    // whose bits the value holds.
    void GetValue(float& value) const;

    // Each clears the initial flag; a non-zero withType also sets the type and size that the
    // value's width stands for.
    void SetValue(DWORD value, int withType = 0);
    void SetValue(WORD value, int withType = 0);
    void SetValue(BYTE value, int withType = 0);
    void SetValue(LONG value, int withType = 0);
    void SetValue(SHORT value, int withType = 0);
    void SetValue(char value, int withType = 0);
    void SetValue(float value, int withType = 0);
    void SetValue(const CString& text, int withType = 0);
    void SetValue(const LITERAL_DATA& data, int withType = 0);

    // The diagnostic text of the literal.
    CString GetDumpText() const;

protected:
    void SetInteger(DWORD value, int withType, LITERAL_TYPE type, OPERAND_SIZE size);

    LITERAL_STRUCT m_Literal;
};
