// EXLibPOUIdentifier: copies and the stored form with its identity image.
#include "Ifaceset/object/EXLibPOUIdentifier.h"

#include "Ifaceset/object/IRecordStream.h"

EXLibPOUIdentifier::EXLibPOUIdentifier() : Pd_ID(PD_IDTYPE_SBR, 0, PD_PROT_DEFAULT, GUID_NULL) {}

EXLibPOUIdentifier::EXLibPOUIdentifier(const Pd_ID& id, const CString& name, POU_INCLUDE_TYPE eIncludeType)
    : Pd_ID(id), m_strName(name), m_eIncludeType(eIncludeType)
{
}

EXLibPOUIdentifier::EXLibPOUIdentifier(const EXLibPOUIdentifier& other) = default;

EXLibPOUIdentifier& EXLibPOUIdentifier::operator=(const EXLibPOUIdentifier& other)
{
    if (this == &other)
        return *this;
    Pd_ID::operator=(other);
    m_strName = other.m_strName;
    m_eIncludeType = other.m_eIncludeType;
    return *this;
}

void EXLibPOUIdentifier::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    // The identity image: 4 bytes without meaning, type, offset, 2 bytes without meaning,
    // protection, GUID. The bytes without meaning are written as 0.
    stream.WriteDWord(0);
    stream.WriteLong(type);
    stream.WriteWord(offset);
    stream.WriteWord(0);
    stream.WriteDWord(protection);
    stream.WriteGuid(guid);
    stream.WriteWordString(m_strName);
    stream.WriteByte(static_cast<BYTE>(m_eIncludeType));
}

void EXLibPOUIdentifier::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        return;
    // Everything is read before anything is changed, so a cut-off record leaves the
    // identifier as it was.
    stream.ReadDWord();
    const Pd_IDType nType = stream.ReadLong();
    const WORD nOffset = stream.ReadWord();
    stream.ReadWord();
    const Pd_PROTECTION nProtection = stream.ReadDWord();
    const GUID id = stream.ReadGuid();
    CString name;
    stream.ReadWordString(name);
    const BYTE nInclude = stream.ReadByte();
    type = nType;
    offset = nOffset;
    protection = nProtection;
    guid = id;
    m_strName = name;
    m_eIncludeType = static_cast<POU_INCLUDE_TYPE>(nInclude);
}
