// PdVariableOperand: a symbolic operand: a name, its scope and its addressing mode.
#pragma once

#include <Ifaceset/codec/CBaseOperand.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/project/PdString.h>
#include <Sysbase/symbols/PdSymbolTypes.h>

class PdSymbol;

extern const GUID g_pdVariableOperandID;

// The name is held in a field of 24 bytes in the system's records, so at most 23 bytes are
// kept. The scope (0 not yet known, 1 global, 2 local) and the record's local flag (value 2)
// agree: setting the scope sets or clears the flag.
class PdVariableOperand final : public CBaseOperand, public PdBaseOperand
{
public:
    static constexpr int MaxNameLength = 23;

    explicit PdVariableOperand(PdObject* pContainer = nullptr);
    explicit PdVariableOperand(const COperand& operand, PdObject* pContainer = nullptr);
    explicit PdVariableOperand(const VARIABLE_STRUCT& variable, PdObject* pContainer = nullptr);
    PdVariableOperand(const PdVariableOperand& other);
    ~PdVariableOperand() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdVariableOperand& operator=(const PdVariableOperand& other);

    // PdObject
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    // CBaseOperand
    CBaseOperand* Copy() const override;
    void* QueryBase(REFGUID clsid) override;
    // Kinds, flags and names equal (the name compared exactly).
    bool operator==(const CBaseOperand& other) const override;
    bool operator!=(const CBaseOperand& other) const override;
    ADDRESSING_MODE GetAddressingMode() const override { return m_Variable.m_eKind; }
    OPERAND_TYPE GetOperandType() const override { return OPERAND_VARIABLE; }
    operator COperand() const override;
    // Takes the record's variable part and flags; the name is cut to 23 bytes.
    void SetOperandUnion(const COperand& operand) override;
    void Dump(CFile& file) const override;
    void Dump(CDumpContext& dc) const override;
    // Version byte 1, the base part (version and flags), the addressing mode (byte), the
    // record's flags (16 bits), the scope (16 bits), the name (byte string, at most 23
    // bytes), then the line offset (32 bits).
    void Store(IRecordStream& stream) const override;
    // Reads version 1; any other version throws SC_RECORD_VERSION_UNKNOWN. A stored name
    // longer than 23 bytes is cut.
    void Retrieve(IRecordStream& stream) override;

    // PdBaseOperand
    CBaseOperand& GetCore() override { return *this; }
    const CBaseOperand& GetCore() const override { return *this; }

    const VARIABLE_STRUCT& GetVariable() const { return m_Variable; }
    PdString GetName() const { return PdString(m_Variable.m_strName); }
    // Keeps at most the first 23 bytes; the operand becomes valid (initial flag cleared).
    void SetName(const PdString& name);
    void SetName(const CString& name);
    WORD GetScope() const { return m_wScope; }
    void SetScope(WORD wScope);
    int IsGlobal() const;
    int IsLocal() const { return IsGlobal() ? 0 : 1; }
    // 0 direct, 1 address of, 2 indirect.
    void SetAddressingMode(ADDRESSING_MODE mode) { m_Variable.m_eKind = mode; }

    // The symbol that the operand names in the context of the operand's unit (locals first
    // unless the scope is global, then the global tables), or null.
    const PdSymbol* GetSymbol() const;
    const PdSymbol* GetSymbol(const PdSymbolContext& context) const;

private:
    VARIABLE_STRUCT m_Variable;
    WORD m_wScope = PD_SCOPE_UNKNOWN;
};
