// The model's address operand.
#include "Sysbase/code/PdAddressOperand.h"

#include <Ifaceset/object/IRecordStream.h>
#include <Ifaceset/object/StatusCode.h>

// {783C9BDF-C7FE-11D5-9CB9-00065B86EC20}
const GUID g_pdAddressOperandID = {0x783C9BDF, 0xC7FE, 0x11D5, {0x9C, 0xB9, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdAddressOperand, g_pdAddressOperandID)

PdAddressOperand::PdAddressOperand(PdObject* pContainer) : PdBaseOperand(pContainer) {}

PdAddressOperand::PdAddressOperand(const COperand& operand, PdObject* pContainer)
    : CAddressOperand(operand), PdBaseOperand(pContainer)
{
}

PdAddressOperand::PdAddressOperand(const ADDRESS_STRUCT& value, PdObject* pContainer)
    : CAddressOperand(value), PdBaseOperand(pContainer)
{
}

PdAddressOperand::PdAddressOperand(ISigZelParameter* pParameter, PdObject* pContainer)
    : CAddressOperand(pParameter), PdBaseOperand(pContainer)
{
    SetInitial(1);
    m_bEdgeBit = true;
}

PdObject& PdAddressOperand::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdAddressOperandID))
        *this = *static_cast<const PdAddressOperand*>(p);
    return *this;
}

PdAddressOperand& PdAddressOperand::operator=(const PdAddressOperand& other)
{
    if (this != &other)
    {
        CAddressOperand::operator=(other);
        PdBaseOperand::operator=(other);
    }
    return *this;
}

PdAddressOperand& PdAddressOperand::operator=(const CAddressOperand& other)
{
    if (static_cast<const CAddressOperand*>(this) != &other)
        CAddressOperand::operator=(other);
    return *this;
}

bool PdAddressOperand::SameFieldsAs(const PdAddressOperand& other) const
{
    const ADDRESS_STRUCT& ax = GetAddress();
    const ADDRESS_STRUCT& ay = other.GetAddress();
    return GetFlags() == other.GetFlags() && ax.m_eMode == ay.m_eMode && ax.m_eSize == ay.m_eSize &&
           ax.m_eArea == ay.m_eArea && ax.m_ulOffset == ay.m_ulOffset && GetOperandPtrCnt() == 0 &&
           other.GetOperandPtrCnt() == 0 && IsEdgeBit() == other.IsEdgeBit() &&
           GetLineOffset() == other.GetLineOffset() && GetValueOffset() == other.GetValueOffset() &&
           GetIndAddrValueOffset() == other.GetIndAddrValueOffset() && GetReturned() == other.GetReturned() &&
           GetIndirect() == other.GetIndirect() && GetAddressOf() == other.GetAddressOf() &&
           IsUnScanned() == other.IsUnScanned() && IsBoxError() == other.IsBoxError();
}

const GUID& PdAddressOperand::GetClsId() const
{
    return g_pdAddressOperandID;
}

void* PdAddressOperand::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdAddressOperand*>(this);
    if (clsid == g_pdAddressOperandID)
        return pThis;
    if (clsid == CLSID_CAddressOperand)
        return static_cast<CAddressOperand*>(pThis);
    if (clsid == CLSID_CBaseOperand)
        return static_cast<CBaseOperand*>(pThis);
    return QueryModelBase(clsid);
}

void* PdAddressOperand::QueryBase(REFGUID clsid)
{
    return static_cast<const PdAddressOperand*>(this)->QueryBase(clsid);
}

PdObject* PdAddressOperand::Clone() const
{
    return new PdAddressOperand(*this);
}

void PdAddressOperand::Empty()
{
    CAddressOperand::operator=(CAddressOperand());
    EmptyModelPart();
}

PdObject* PdAddressOperand::Factory()
{
    return PdMakeObject<PdAddressOperand>();
}

CBaseOperand* PdAddressOperand::Copy() const
{
    return new PdAddressOperand(*this);
}

void PdAddressOperand::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    CAddressOperand::Store(stream);
    StoreModelPart(stream);
}

void PdAddressOperand::Retrieve(IRecordStream& stream)
{
    const BYTE version = stream.ReadByte();
    if (version != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    Empty();
    CAddressOperand::Retrieve(stream);
    RetrieveModelPart(stream);
}
