// The abstract operand: the bodies its derived classes call.
#include "Ifaceset/codec/CBaseOperand.h"

// Gives derived operands their common part: comparison by type and flags, and a stored block of
// one version byte and the flags, which Retrieve can also read without that byte.
void* CBaseOperand::QueryBase(REFGUID clsid)
{
    return clsid == CLSID_CBaseOperand ? this : nullptr;
}

bool CBaseOperand::operator==(const CBaseOperand& other) const
{
    return GetOperandType() == other.GetOperandType() && m_dwFlags == other.m_dwFlags;
}

bool CBaseOperand::operator!=(const CBaseOperand& other) const
{
    return !(*this == other);
}

void CBaseOperand::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    stream.WriteDWord(m_dwFlags);
}

void CBaseOperand::Retrieve(IRecordStream& stream)
{
    Retrieve(stream, 0);
}

void CBaseOperand::Retrieve(IRecordStream& stream, int withoutVersion)
{
    if (withoutVersion == 0)
        stream.ReadByte();
    // Stored bits other than these two are dropped.
    m_dwFlags = stream.ReadDWord() & (DF_ILLEGAL_SYNTAX | DF_INITIAL);
}
