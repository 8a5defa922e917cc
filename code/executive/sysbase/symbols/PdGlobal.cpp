// Global symbols: flag word, bad value text and the stored record.
#include "Sysbase/symbols/PdGlobal.h"

#include "Sysbase/symbols/PdSymbolTypes.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

// {A00532C8-70E9-4F70-BAF4-A5C60A427C3F}
const GUID g_pdGlobalID = {0xA00532C8, 0x70E9, 0x4F70, {0xBA, 0xF4, 0xA5, 0xC6, 0x0A, 0x42, 0x7C, 0x3F}};

PD_REGISTER_FACTORY(PdGlobal, g_pdGlobalID)

PdGlobal::PdGlobal(PdObject* pContainer) : PdSymbol(pContainer) {}

PdGlobal::PdGlobal(const PdGlobal& other)
    : PdSymbol(other), m_strBadValue(other.m_strBadValue), m_wFlags(other.m_wFlags)
{
}

PdGlobal::~PdGlobal() = default;

PdObject& PdGlobal::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const void* p = pSource->QueryBase(g_pdGlobalID))
        *this = *static_cast<const PdGlobal*>(p);
    return *this;
}

PdGlobal& PdGlobal::operator=(const PdGlobal& other)
{
    if (this == &other)
        return *this;
    PdSymbol::operator=(other);
    m_strBadValue = other.m_strBadValue;
    m_wFlags = other.m_wFlags;
    return *this;
}

const GUID& PdGlobal::GetClsId() const
{
    return g_pdGlobalID;
}

void* PdGlobal::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdGlobalID)
        return const_cast<PdGlobal*>(this);
    return PdSymbol::QueryBase(clsid);
}

PdObject* PdGlobal::Clone() const
{
    return new PdGlobal(*this);
}

void PdGlobal::Empty()
{
    PdSymbol::Empty();
    m_strBadValue.Empty();
    m_wFlags = 0;
}

PdObject* PdGlobal::Factory()
{
    return PdMakeObject<PdGlobal>();
}

int PdGlobal::IsPouSymbol() const
{
    return IsAddress() && PdIsUnitAddress(GetAddress()) ? 1 : 0;
}

PdString PdGlobal::GetComment(int bFirstLineOnly) const
{
    PdString comment = PdSymbol::GetComment();
    if (bFirstLineOnly == 0 || !IsPouSymbol())
        return comment;
    const int end = comment.m_Text.Find("\r\n");
    if (end >= 0)
        comment = PdString(comment.m_Text.Left(end));
    return comment;
}

void PdGlobal::Store(CCompMemFile& file) const
{
    PdSymbol::Store(file);
    file.WriteByte(2);
    m_strBadValue.Store(file);
    file.WriteWord(static_cast<WORD>(m_wFlags & ~0x80u));
}

void PdGlobal::Retrieve(CCompMemFile& file)
{
    Empty();
    PdSymbol::Retrieve(file);
    if (file.ReadByte() != 2)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_strBadValue.Retrieve(file);
    m_wFlags = file.ReadWord();
}

bool PdGlobal::operator==(const PdGlobal& other) const
{
    return HasSameContent(other) && m_strBadValue.m_Text.Str() == other.m_strBadValue.m_Text.Str() &&
           m_wFlags == other.m_wFlags;
}
