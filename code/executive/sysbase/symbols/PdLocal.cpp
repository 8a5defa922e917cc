// Local variables: kind, memory areas, status format, flag word and the stored record.
#include "Sysbase/symbols/PdLocal.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

// {9770C7D7-002A-4A68-A10F-F62D0D0544EC}
const GUID g_pdLocalID = {0x9770C7D7, 0x002A, 0x4A68, {0xA1, 0x0F, 0xF6, 0x2D, 0x0D, 0x05, 0x44, 0xEC}};

PD_REGISTER_FACTORY(PdLocal, g_pdLocalID)

PdLocal::PdLocal(PdObject* pContainer) : PdSymbol(pContainer) {}

// The base copy brings name, value, data type and comment. Reference lists, use marks and overlap
// count start fresh in the new object.
PdLocal::PdLocal(const PdLocal& other)
    : PdSymbol(other), m_nVarType(other.m_nVarType), m_dwMemArea(other.m_dwMemArea), m_nStatFormat(other.m_nStatFormat),
      m_wFlags(other.m_wFlags)
{
}

PdLocal::~PdLocal() = default;

// Takes over the content of a source that answers to the local variable's id. A plain symbol does
// not, and leaves this object unchanged rather than half assigned.
PdObject& PdLocal::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdLocalID))
        *this = *static_cast<const PdLocal*>(p);
    return *this;
}

PdLocal& PdLocal::operator=(const PdLocal& other)
{
    if (this == &other)
        return *this;
    PdSymbol::operator=(other);
    m_nVarType = other.m_nVarType;
    m_dwMemArea = other.m_dwMemArea;
    m_nStatFormat = other.m_nStatFormat;
    m_wFlags = other.m_wFlags;
    return *this;
}

const GUID& PdLocal::GetClsId() const
{
    return g_pdLocalID;
}

// Ids other than its own go to the base class, so a local variable also answers as a symbol and as
// a plain object.
void* PdLocal::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdLocalID)
        return const_cast<PdLocal*>(this);
    return PdSymbol::QueryBase(clsid);
}

PdObject* PdLocal::Clone() const
{
    return new PdLocal(*this);
}

// Resets the base part as well, which includes the overlap count. An emptied variable is of kind
// VAR_TEMP with no flags set.
void PdLocal::Empty()
{
    PdSymbol::Empty();
    m_nVarType = VAR_TEMP;
    m_dwMemArea = 0;
    m_nStatFormat = STATUS_FORMAT_NONE;
    m_wFlags = 0;
}

PdObject* PdLocal::Factory()
{
    return PdMakeObject<PdLocal>();
}

// Keeps the flag word in step with the type: type 0 sets the illegal data type mark, and any other
// type clears it. PdLocTable::AssignAddresses passes over rows whose flags show an illegal type.
void PdLocal::SetDataType(DWORD dwDataType)
{
    PdSymbol::SetDataType(dwDataType);
    SetIllegalDataType(dwDataType == 0 ? 1 : 0);
}

int PdLocal::IsValid() const
{
    return IsEditable() && IsValidParm() ? 1 : 0;
}

int PdLocal::IsValidParm() const
{
    // Bits 1 to 5 must be clear and no other address may overlap. Bit 0 does not matter here:
    // flags of 0x01 pass, as 0x01 & 0x3E is 0, while 0x20 fails.
    return (m_wFlags & 0x3E) == 0 && !IsAddressOverlapping() ? 1 : 0;
}

void PdLocal::Store(CCompMemFile& file) const
{
    // The kind is stored in one byte. Testing it before the first write means that a refused
    // variable leaves nothing in the file.
    if (static_cast<LONG>(m_nVarType) < 0 || static_cast<LONG>(m_nVarType) > 0xFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    // The base record comes first with its own version byte. The byte written next is the version
    // of the local part alone, so the two can change independently.
    PdSymbol::Store(file);
    file.WriteByte(1);
    file.WriteByte(static_cast<BYTE>(m_nVarType));
    file.WriteDWord(m_dwMemArea);
    file.WriteLong(m_nStatFormat);
    file.WriteWord(m_wFlags);
}

void PdLocal::Retrieve(CCompMemFile& file)
{
    // What the record does not hold, such as the overlap count and the references, is back at its
    // starting value after loading.
    Empty();
    PdSymbol::Retrieve(file);
    if (file.ReadByte() != 1)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_nVarType = static_cast<VAR_TYPE>(file.ReadByte());
    m_dwMemArea = file.ReadDWord();
    m_nStatFormat = static_cast<STATUS_FORMAT>(file.ReadLong());
    // The flags are taken as stored and not worked out again from the data type, because
    // PdSymbol::Retrieve sets the type without going through SetDataType.
    m_wFlags = file.ReadWord();
}

bool PdLocal::operator==(const PdLocal& other) const
{
    // The overlap count, the references and the use marks take no part, so two variables can be
    // equal while their IsValid results differ.
    return HasSameContent(other) && m_nVarType == other.m_nVarType && m_dwMemArea == other.m_dwMemArea &&
           m_nStatFormat == other.m_nStatFormat && m_wFlags == other.m_wFlags;
}
