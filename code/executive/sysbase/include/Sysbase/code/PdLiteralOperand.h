// PdLiteralOperand: the model's literal operand: the core CLiteralOperand joined with the model part.
#pragma once

#include <Ifaceset/codec/CLiteralOperand.h>
#include <Sysbase/code/PdBaseOperand.h>

extern const GUID g_pdLiteralOperandID;

class PdLiteralOperand final : public CLiteralOperand, public PdBaseOperand
{
public:
    explicit PdLiteralOperand(PdObject* pContainer = nullptr);
    // The record's literal part and flags.
    explicit PdLiteralOperand(const COperand& operand, PdObject* pContainer = nullptr);
    // Valid, with the record's fields.
    explicit PdLiteralOperand(const LITERAL_STRUCT& value, PdObject* pContainer = nullptr);
    PdLiteralOperand(const PdLiteralOperand& other);
    ~PdLiteralOperand() override;
    PdObject& operator=(const PdObject* pSource) override;
    PdLiteralOperand& operator=(const PdLiteralOperand& other);
    // The core part only; the model part stays.
    PdLiteralOperand& operator=(const CLiteralOperand& other);

    // PdObject
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    // CBaseOperand
    CBaseOperand* Copy() const override;
    void* QueryBase(REFGUID clsid) override;
    // Version byte 1, the core record, then the line offset (32 bits).
    void Store(IRecordStream& stream) const override;
    // Reads version 1; any other version throws SC_RECORD_VERSION_UNKNOWN.
    void Retrieve(IRecordStream& stream) override;

    // PdBaseOperand
    CBaseOperand& GetCore() override { return *this; }
    const CBaseOperand& GetCore() const override { return *this; }

    // The data types that the literal's value fits (DATA_TYPE_MASK bits).
    DWORD GetDataTypes() const;
};
