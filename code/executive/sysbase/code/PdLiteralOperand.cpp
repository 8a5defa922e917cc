// The model's literal operand.
#include "Sysbase/code/PdLiteralOperand.h"

#include <Ifaceset/object/IRecordStream.h>
#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/codec/CBuildOperand.h>

// {783C9BDE-C7FE-11D5-9CB9-00065B86EC20}
const GUID g_pdLiteralOperandID = {0x783C9BDE, 0xC7FE, 0x11D5, {0x9C, 0xB9, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdLiteralOperand, g_pdLiteralOperandID)

PdLiteralOperand::PdLiteralOperand(PdObject* pContainer) : PdBaseOperand(pContainer) {}

PdLiteralOperand::PdLiteralOperand(const COperand& operand, PdObject* pContainer)
    : CLiteralOperand(operand), PdBaseOperand(pContainer)
{
}

PdLiteralOperand::PdLiteralOperand(const LITERAL_STRUCT& value, PdObject* pContainer)
    : CLiteralOperand(value), PdBaseOperand(pContainer)
{
}

PdLiteralOperand::PdLiteralOperand(const PdLiteralOperand& other) : CLiteralOperand(other), PdBaseOperand(other) {}

PdLiteralOperand::~PdLiteralOperand() = default;

PdObject& PdLiteralOperand::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdLiteralOperandID))
        *this = *static_cast<const PdLiteralOperand*>(p);
    return *this;
}

PdLiteralOperand& PdLiteralOperand::operator=(const PdLiteralOperand& other)
{
    if (this != &other)
    {
        CLiteralOperand::operator=(other);
        PdBaseOperand::operator=(other);
    }
    return *this;
}

PdLiteralOperand& PdLiteralOperand::operator=(const CLiteralOperand& other)
{
    if (static_cast<const CLiteralOperand*>(this) != &other)
        CLiteralOperand::operator=(other);
    return *this;
}

const GUID& PdLiteralOperand::GetClsId() const
{
    return g_pdLiteralOperandID;
}

void* PdLiteralOperand::QueryBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdLiteralOperand*>(this);
    if (clsid == g_pdLiteralOperandID)
        return pThis;
    if (clsid == CLSID_CLiteralOperand)
        return static_cast<CLiteralOperand*>(pThis);
    if (clsid == CLSID_CBaseOperand)
        return static_cast<CBaseOperand*>(pThis);
    return QueryModelBase(clsid);
}

void* PdLiteralOperand::QueryBase(REFGUID clsid)
{
    return static_cast<const PdLiteralOperand*>(this)->QueryBase(clsid);
}

PdObject* PdLiteralOperand::Clone() const
{
    return new PdLiteralOperand(*this);
}

void PdLiteralOperand::Empty()
{
    CLiteralOperand::operator=(CLiteralOperand());
    EmptyModelPart();
}

PdObject* PdLiteralOperand::Factory()
{
    return PdMakeObject<PdLiteralOperand>();
}

CBaseOperand* PdLiteralOperand::Copy() const
{
    return new PdLiteralOperand(*this);
}

void PdLiteralOperand::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    CLiteralOperand::Store(stream);
    StoreModelPart(stream);
}

void PdLiteralOperand::Retrieve(IRecordStream& stream)
{
    const BYTE version = stream.ReadByte();
    if (version != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    Empty();
    CLiteralOperand::Retrieve(stream);
    RetrieveModelPart(stream);
}

DWORD PdLiteralOperand::GetDataTypes() const
{
    const LITERAL_STRUCT& literal = GetLiteral();
    const DWORD value = literal.m_Data.m_ulValue;
    switch (literal.m_eType)
    {
    case LITERAL_BOOL:
        return DT_BOOL;
    case LITERAL_REAL:
        return DT_REAL;
    case LITERAL_STRING:
        return DT_STRING;
    case LITERAL_TIME:
        return DT_TIME;
    case LITERAL_NOFORMAT:
        return DT_NONE;
    case LITERAL_SIGNED:
    {
        LONG signedValue = static_cast<LONG>(value);
        if (literal.m_eSize == OPSIZE_BYTE)
            signedValue = static_cast<LONG>(ZelSignExtend8(value));
        else if (literal.m_eSize == OPSIZE_WORD)
            signedValue = static_cast<LONG>(ZelSignExtend16(value));
        DWORD types = DT_DINT;
        if (signedValue >= -32768 && signedValue <= 32767)
            types |= DT_INT;
        if (signedValue >= 0)
        {
            types |= DT_DWORD;
            if (signedValue <= 0xFFFF)
                types |= DT_WORD;
            if (signedValue <= 0xFF)
                types |= DT_BYTE;
        }
        return types;
    }
    default:
    {
        // Unsigned, hexadecimal, binary and character constants.
        DWORD types = DT_DWORD;
        if (value <= 0xFF)
            types |= literal.m_eType == LITERAL_ASCII ? DT_BYTE | DT_CHAR : DT_BYTE;
        if (value <= 0xFFFF)
            types |= DT_WORD;
        if (value <= 0x7FFF)
            types |= DT_INT;
        if (value <= 0x7FFFFFFF)
            types |= DT_DINT;
        return types;
    }
    }
}
