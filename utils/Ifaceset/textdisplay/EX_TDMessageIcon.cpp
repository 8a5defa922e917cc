// EX_TDMessageIcon: defaults and stored forms of a message icon.
#include "Ifaceset/textdisplay/EX_TDMessageIcon.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

#include <algorithm>

void EX_TDMessageIcon::Initialize()
{
    m_eIcon = 0;
    m_nMessageOffset = 0;
    m_nWidth = 2;
}

bool EX_TDMessageIcon::Store(IRecordStream& stream) const
{
    stream.WriteWord(static_cast<WORD>(m_eIcon));
    stream.WriteLong(m_nMessageOffset);
    stream.WriteLong(m_nWidth);
    return true;
}

bool EX_TDMessageIcon::Retrieve(IRecordStream& stream)
{
    const WORD nIcon = stream.ReadWord();
    const LONG nOffset = stream.ReadLong();
    const LONG nWidth = stream.ReadLong();
    m_eIcon = nIcon;
    m_nMessageOffset = nOffset;
    m_nWidth = std::min<LONG>(nWidth, 2);
    return true;
}

void EX_TDMessageIcon::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 0);
    TDWriteWord(pOut, static_cast<WORD>(m_eIcon));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nMessageOffset));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nWidth));
}

bool EX_TDMessageIcon::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return false;
    TDParamReader reader(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nFormat = 0;
    WORD nIcon = 0;
    LONG nOffset = 0;
    LONG nWidth = 0;
    if (!reader.ReadByte(nFormat) || nFormat != 0 || !reader.ReadWord(nIcon) || !reader.ReadLong(nOffset) ||
        !reader.ReadLong(nWidth))
        return false;
    m_eIcon = nIcon;
    m_nMessageOffset = nOffset;
    m_nWidth = nWidth;
    pIn = reader.GetCurrent();
    return true;
}
