// The model part of the model operands.
#include "Sysbase/code/PdBaseOperand.h"

#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdVariableOperand.h"

#include <Ifaceset/object/IRecordStream.h>

// {DE32905E-C7F9-11D5-9CB9-00065B86EC20}
const GUID g_pdBaseOperandID = {0xDE32905E, 0xC7F9, 0x11D5, {0x9C, 0xB9, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PdBaseOperand::PdBaseOperand(PdObject* pContainer) : PdObject(pContainer) {}

PdBaseOperand::~PdBaseOperand() = default;

PdBaseOperand& PdBaseOperand::operator=(const PdBaseOperand& other)
{
    if (this != &other)
    {
        EmptyModelPart();
        CopyModelPart(other);
    }
    return *this;
}

void PdBaseOperand::CopyModelPart(const PdBaseOperand& other)
{
    m_nLineOffset = other.m_nLineOffset;
    CopyStatusValues(other);
    m_nValueOffset = other.m_nValueOffset;
    m_nIndAddrValueOffset = other.m_nIndAddrValueOffset;
    m_bReturned = other.m_bReturned;
    m_bIndirect = other.m_bIndirect;
    m_bAddressOf = other.m_bAddressOf;
    m_bUnScanned = other.m_bUnScanned;
    m_bBoxError = other.m_bBoxError;
    m_bEdgeBit = other.m_bEdgeBit;
}

void PdBaseOperand::CopyStatusValues(const PdBaseOperand& other)
{
    for (const auto& pValue : other.m_StatusValues)
        m_StatusValues.emplace_back(pValue->Copy());
}

void PdBaseOperand::EmptyModelPart()
{
    m_nLineOffset = 0;
    m_bEdgeBit = false;
    ExitStatus();
}

CBaseOperand* PdBaseOperand::CreateOperand(const COperand& operand)
{
    switch (operand.m_nKind)
    {
    case OPERAND_LITERAL:
        return new PdLiteralOperand(operand);
    case OPERAND_ADDRESS:
        return new PdAddressOperand(operand);
    case OPERAND_VARIABLE:
        return new PdVariableOperand(operand);
    default:
        return nullptr;
    }
}

PdBaseOperand* PdBaseOperand::FromCore(CBaseOperand* pOperand)
{
    if (pOperand == nullptr)
        return nullptr;
    return static_cast<PdBaseOperand*>(pOperand->QueryBase(g_pdBaseOperandID));
}

const PdBaseOperand* PdBaseOperand::FromCore(const CBaseOperand* pOperand)
{
    return FromCore(const_cast<CBaseOperand*>(pOperand));
}

CBaseOperand* PdBaseOperand::GetOperandPtr(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetOperandPtrCnt())
        return nullptr;
    return m_StatusValues[static_cast<size_t>(nIndex)].get();
}

const CBaseOperand* PdBaseOperand::GetOperandPtr(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetOperandPtrCnt())
        return nullptr;
    return m_StatusValues[static_cast<size_t>(nIndex)].get();
}

int PdBaseOperand::AddOperandPtr(const CBaseOperand* pOperand)
{
    if (pOperand != nullptr)
        m_StatusValues.emplace_back(pOperand->Copy());
    return GetOperandPtrCnt();
}

void PdBaseOperand::SetOperandPtr(const CBaseOperand* pOperand)
{
    NullOperandPtr();
    AddOperandPtr(pOperand);
}

void PdBaseOperand::ExitStatus()
{
    m_StatusValues.clear();
    CBaseOperand& core = GetCore();
    core.SetFlags(core.GetFlags() & ~static_cast<DWORD>(DF_FORCE_1 | DF_FORCE_2 | DF_FORCE_3));
    m_nValueOffset = -1;
    m_nIndAddrValueOffset = -1;
    m_bReturned = FALSE;
    m_bIndirect = FALSE;
    m_bAddressOf = FALSE;
    m_bUnScanned = FALSE;
    m_bBoxError = FALSE;
}

void PdBaseOperand::StoreModelPart(IRecordStream& stream) const
{
    stream.WriteLong(m_nLineOffset);
}

void PdBaseOperand::RetrieveModelPart(IRecordStream& stream)
{
    m_nLineOffset = stream.ReadLong();
}

void* PdBaseOperand::QueryModelBase(const GUID& clsid) const
{
    auto* pThis = const_cast<PdBaseOperand*>(this);
    // FromCore asks with the id object itself, for every operand copied: no compare then.
    if (&clsid == &g_pdBaseOperandID || clsid == g_pdBaseOperandID)
        return pThis;
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(pThis);
    return nullptr;
}
