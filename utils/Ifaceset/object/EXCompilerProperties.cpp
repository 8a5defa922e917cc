// EXCompilerProperties: included program units and the stored form of the property set.
#include "Ifaceset/object/EXCompilerProperties.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"

#include <com/ComApi.h>

#include <vector>

EXCompilerProperties::EXCompilerProperties()
{
    GenerateGUID();
}

EXCompilerProperties::EXCompilerProperties(const EXCompilerProperties& other)
{
    *this = other;
}

EXCompilerProperties& EXCompilerProperties::operator=(const EXCompilerProperties& other)
{
    if (this == &other)
        return *this;
    m_nCompileAs = other.m_nCompileAs;
    m_strName = other.m_strName;
    m_strPath = other.m_strPath;
    m_version = other.m_version;
    m_bProtect = other.m_bProtect;
    m_bNewLibrary = other.m_bNewLibrary;
    m_strPassword = other.m_strPassword;
    m_guid = other.m_guid;
    m_mapIncludedPous.RemoveAll();
    for (POSITION pos = other.m_mapIncludedPous.GetStartPosition(); pos != nullptr;)
    {
        CString name;
        EXLibPOUIdentifier id;
        other.m_mapIncludedPous.GetNextAssoc(pos, name, id);
        m_mapIncludedPous.SetAt(name, id);
    }
    return *this;
}

CString EXCompilerProperties::GenerateNameStringWithVersion() const
{
    CString text;
    text.Format("%s (v%s)", m_strName.GetString(), m_version.GetText().GetString());
    return text;
}

HRESULT EXCompilerProperties::GenerateGUID()
{
    return CoCreateGuid(&m_guid);
}

void EXCompilerProperties::AddPouExplicit(const CString& name, const Pd_ID& id)
{
    m_mapIncludedPous.SetAt(name, EXLibPOUIdentifier(id, name, POU_INCLUDE_EXPLICIT));
}

void EXCompilerProperties::AddPouDependent(const CString& name, const Pd_ID& id)
{
    m_mapIncludedPous.SetAt(name, EXLibPOUIdentifier(id, name, POU_INCLUDE_DEPENDENT));
}

int EXCompilerProperties::IsPOUIncluded(const CString& name) const
{
    EXLibPOUIdentifier id;
    return m_mapIncludedPous.Lookup(name, id) ? 1 : 0;
}

int EXCompilerProperties::IsPOUIncludedExplicit(const CString& name) const
{
    EXLibPOUIdentifier id;
    return m_mapIncludedPous.Lookup(name, id) && id.IsExplicitInclude() ? 1 : 0;
}

int EXCompilerProperties::GetNumIncludedPous() const
{
    return m_mapIncludedPous.GetCount();
}

LONG EXCompilerProperties::GetIncludedPouAt(int nIndex, EXLibPOUIdentifier& rIdentifier) const
{
    if (nIndex < 0 || nIndex >= m_mapIncludedPous.GetCount())
        return SC_INTERNAL_INDEX_OUT_OF_RANGE;
    POSITION pos = m_mapIncludedPous.GetStartPosition();
    CString name;
    EXLibPOUIdentifier id;
    for (int i = 0; i <= nIndex; ++i)
        m_mapIncludedPous.GetNextAssoc(pos, name, id);
    rIdentifier = id;
    return 0;
}

void EXCompilerProperties::RemoveIncludedPou(const CString& name)
{
    m_mapIncludedPous.RemoveKey(name);
}

void EXCompilerProperties::RemoveDependentIncludes()
{
    for (POSITION pos = m_mapIncludedPous.GetStartPosition(); pos != nullptr;)
    {
        CString name;
        EXLibPOUIdentifier id;
        m_mapIncludedPous.GetNextAssoc(pos, name, id);
        if (!id.IsExplicitInclude())
            m_mapIncludedPous.RemoveKey(name);
    }
}

void EXCompilerProperties::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteByte(static_cast<BYTE>(m_nCompileAs));
    stream.WriteWordString(m_strName);
    stream.WriteWordString(m_strPath);
    stream.WriteByte(m_version.m_nMajor);
    stream.WriteByte(m_version.m_nMinor);
    stream.WriteByte(static_cast<BYTE>(m_bProtect));
    stream.WriteWordString(m_strPassword);
    stream.WriteGuid(m_guid);
    stream.WriteByte(static_cast<BYTE>(m_bNewLibrary));
    stream.WriteDWord(static_cast<DWORD>(m_mapIncludedPous.GetCount()));
    for (POSITION pos = m_mapIncludedPous.GetStartPosition(); pos != nullptr;)
    {
        CString name;
        EXLibPOUIdentifier id;
        m_mapIncludedPous.GetNextAssoc(pos, name, id);
        id.Store(stream);
    }
}

void EXCompilerProperties::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        return;
    // Read into a fresh set, so that a cut-off record changes nothing.
    EXCompilerProperties read(*this);
    // Any byte is kept as read, so that the set is stored again unchanged.
    read.m_nCompileAs = static_cast<COMPILER_SWITCH>(stream.ReadByte());
    stream.ReadWordString(read.m_strName);
    stream.ReadWordString(read.m_strPath);
    read.m_version.m_nMajor = stream.ReadByte();
    read.m_version.m_nMinor = stream.ReadByte();
    read.m_bProtect = stream.ReadByte();
    stream.ReadWordString(read.m_strPassword);
    read.m_guid = stream.ReadGuid();
    read.m_bNewLibrary = stream.ReadByte();
    const DWORD nCount = stream.ReadDWord();
    read.m_mapIncludedPous.RemoveAll();
    // A corrupt count ends with the data (a status), never reads beyond it.
    for (DWORD i = 0; i < nCount; ++i)
    {
        EXLibPOUIdentifier id;
        id.Retrieve(stream);
        read.m_mapIncludedPous.SetAt(id.m_strName, id);
    }
    *this = read;
}
