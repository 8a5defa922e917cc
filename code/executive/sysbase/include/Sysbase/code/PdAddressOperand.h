// PdAddressOperand: the model's address operand: the core CAddressOperand joined with the model part.
#pragma once

#include <Ifaceset/codec/CAddressOperand.h>
#include <Sysbase/code/PdBaseOperand.h>

extern const GUID g_pdAddressOperandID;

class PdAddressOperand final : public CAddressOperand, public PdBaseOperand
{
public:
    explicit PdAddressOperand(PdObject* pContainer = nullptr);
    // The record's address part and flags.
    explicit PdAddressOperand(const COperand& operand, PdObject* pContainer = nullptr);
    // Valid, with the record's fields.
    explicit PdAddressOperand(const ADDRESS_STRUCT& value, PdObject* pContainer = nullptr);
    // Inline: the operand lists' pools copy and destroy addresses by the hundred thousand.
    PdAddressOperand(const PdAddressOperand& other) : CAddressOperand(other), PdBaseOperand(other) {}
    ~PdAddressOperand() override = default;
    // The edge-bit operand of program edit in RUN: the address that the parameter allows
    // (a direct V address of its size), marked initial.
    explicit PdAddressOperand(ISigZelParameter* pParameter, PdObject* pContainer = nullptr);
    PdObject& operator=(const PdObject* pSource) override;
    PdAddressOperand& operator=(const PdAddressOperand& other);
    // The core part only; the model part stays.
    PdAddressOperand& operator=(const CAddressOperand& other);
    // Alike in every field either holds (address, flags, offsets, marks), neither holding
    // status values: a copy of the one can stand for the other.
    bool SameFieldsAs(const PdAddressOperand& other) const;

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
};
