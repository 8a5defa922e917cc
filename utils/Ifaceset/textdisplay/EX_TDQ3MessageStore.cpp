// EX_TDQ3Message: the project-stream record and the description-parameter image.
#include "Ifaceset/textdisplay/EX_TDQ3Message.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

#include <cstring>

namespace
{
// Number of cells kept for hardware versions 0 to 2, in the stream as well as in the parameter
// image. At three bytes a cell this makes the 120 bytes counted in GetDescriptionParamSize.
constexpr int kTDQ3StoredCells = 40;
// The most icons a message can hold: one per cell.
constexpr DWORD kMaxStoredIcons = EX_TDQ3Message::kNumCells;

bool IsTDQ3Version(int nVersion)
{
    return nVersion >= 0 && nVersion <= 2;
}
} // namespace

// Writes the fields in exactly the order in which Retrieve reads them, so a change here needs the
// same change there. The cell count and the row fonts depend on the hardware version, which the
// record holds only as a coarse format byte.
bool EX_TDQ3Message::Store(IRecordStream& stream) const
{
    const int nVersion = GetHardwareVersion();
    const bool bTDQ5 = nVersion == 4 || nVersion == 5;
    stream.WriteByte(nVersion == 3 ? 2 : (bTDQ5 ? 1 : 0));
    const int nCells = IsTDQ3Version(nVersion) ? kTDQ3StoredCells : GetMaxMessageLength();
    for (int c = 0; c < nCells; ++c)
        stream.WriteWordString(CString(m_Cells[c]));
    if (bTDQ5)
    {
        for (eTD_MessageFont eFont : m_eRowFonts)
            stream.WriteByte(static_cast<BYTE>(eFont));
    }
    stream.WriteByte(static_cast<BYTE>(m_bRequireAcknowledge));
    stream.WriteByte(static_cast<BYTE>(m_bIsDefault));
    stream.WriteWordString(m_strSymbolicName);
    stream.WriteWordString(m_strAckSymbolicName);
    stream.WriteDWord(static_cast<DWORD>(m_Data.size()));
    for (const EX_TDQ3EmbeddedData& item : m_Data)
        item.Store(stream);
    stream.WriteDWord(static_cast<DWORD>(m_Icons.size()));
    for (const EX_TDMessageIcon& icon : m_Icons)
        icon.Store(stream);
    return true;
}

// The layout after the format byte follows the hardware version of this message, so that version
// must be in place before the call. An unknown format or a count that is too large throws
// SC_RECORD_VERSION_UNKNOWN.
bool EX_TDQ3Message::Retrieve(IRecordStream& stream)
{
    const int nHardware = GetHardwareVersion();
    const BYTE nFormat = stream.ReadByte();
    if (nFormat > 2 || (IsTDQ3Version(nHardware) && nFormat != 0))
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // Read into a copy so that a record refused half way leaves this message as it was.
    EX_TDQ3Message read(*this);
    const int nMax = GetMaxMessageLength();
    const int nCells = IsTDQ3Version(nHardware) ? kTDQ3StoredCells : nMax;
    for (int c = 0; c < nCells; ++c)
    {
        CString text;
        TDReadBoundedWordString(stream, text, 2);
        read.SetCell(c, text.GetString());
    }
    // The copy began with this message's own text, so cells the record does not cover must be
    // blanked or old characters would remain after cell 39.
    for (int c = nCells; c < nMax; ++c)
        read.SetBlankCell(c, false);
    if (nHardware == 4 || nHardware == 5)
    {
        for (eTD_MessageFont& eFont : read.m_eRowFonts)
            eFont = stream.ReadByte();
    }
    read.m_bRequireAcknowledge = stream.ReadByte();
    read.m_bIsDefault = stream.ReadByte();
    TDReadBoundedWordString(stream, read.m_strSymbolicName, kMaxNameLength);
    TDReadBoundedWordString(stream, read.m_strAckSymbolicName, kMaxNameLength);
    const DWORD nData = stream.ReadDWord();
    // The count comes from the stream and is checked before the loop, so a damaged record cannot
    // make the list grow without bound.
    if (nData > static_cast<DWORD>(kMaxData))
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    read.m_Data.clear();
    for (DWORD i = 0; i < nData; ++i)
    {
        EX_TDQ3EmbeddedData item;
        item.Retrieve(stream);
        read.m_Data.push_back(item);
    }
    const DWORD nIcons = stream.ReadDWord();
    if (nIcons > kMaxStoredIcons)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    read.m_Icons.clear();
    for (DWORD i = 0; i < nIcons; ++i)
    {
        EX_TDMessageIcon icon;
        icon.Retrieve(stream);
        read.m_Icons.push_back(icon);
    }
    *this = read;
    return true;
}

// Has to match CreateDescriptionParam byte for byte, because that method writes without a limit.
// On hardware version 2, with empty names and no items or icons, the sum is 1 + 120 + 18 = 139.
std::size_t EX_TDQ3Message::GetDescriptionParamSize() const
{
    const int nVersion = GetHardwareVersion();
    // The 288 stands for kNumCells cells of three bytes and must change together with that
    // constant.
    std::size_t nSize = 1 + (IsTDQ3Version(nVersion) ? 120 : 288);
    if (HardwareIsTDQ5c())
        nSize += 4;
    nSize += 2 + 4 + static_cast<std::size_t>(m_strSymbolicName.GetLength()) + 4 +
             static_cast<std::size_t>(m_strAckSymbolicName.GetLength()) + 4 + 4;
    for (const EX_TDQ3EmbeddedData& item : m_Data)
        nSize += item.GetDescriptionParamSize();
    nSize += m_Icons.size() * EX_TDMessageIcon::GetDescriptionParamSize();
    return nSize;
}

// The caller provides at least GetDescriptionParamSize bytes at pOut. The pointer is moved along
// as the fields are written, so several records can be placed one after another.
void EX_TDQ3Message::CreateDescriptionParam(BYTE*& pOut) const
{
    const bool bTDQ5 = HardwareIsTDQ5c();
    TDWriteByte(pOut, bTDQ5 ? 1 : 0);
    const int nCells = IsTDQ3Version(GetHardwareVersion()) ? kTDQ3StoredCells : kNumCells;
    // Cells are copied raw, including the third byte that ends each cell's text.
    std::memcpy(pOut, m_Cells, static_cast<std::size_t>(nCells) * 3);
    pOut += nCells * 3;
    if (bTDQ5)
    {
        for (eTD_MessageFont eFont : m_eRowFonts)
            TDWriteByte(pOut, static_cast<BYTE>(eFont));
    }
    TDWriteByte(pOut, static_cast<BYTE>(m_bRequireAcknowledge));
    TDWriteByte(pOut, static_cast<BYTE>(m_bIsDefault));
    TDWriteLongString(pOut, m_strSymbolicName);
    TDWriteLongString(pOut, m_strAckSymbolicName);
    TDWriteDWord(pOut, static_cast<DWORD>(m_Data.size()));
    for (const EX_TDQ3EmbeddedData& item : m_Data)
        item.CreateDescriptionParam(pOut);
    TDWriteDWord(pOut, static_cast<DWORD>(m_Icons.size()));
    for (const EX_TDMessageIcon& icon : m_Icons)
        icon.CreateDescriptionParam(pOut);
}

// Returns 1 and moves pIn past the record, or returns 0 with both pIn and this message unchanged.
// All parsing goes into a copy that is assigned only after the last icon was read.
int EX_TDQ3Message::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return 0;
    TDParamReader reader(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nFormat = 0;
    if (!reader.ReadByte(nFormat) || nFormat > 2)
        return 0;
    EX_TDQ3Message read(*this);
    const int nCells = IsTDQ3Version(GetHardwareVersion()) ? kTDQ3StoredCells : kNumCells;
    if (!reader.ReadBytes(read.m_Cells, static_cast<std::size_t>(nCells) * 3))
        return 0;
    // The raw bytes may hold anything in the third position, and cells are used as C strings, so
    // the end mark is forced.
    for (int c = 0; c < nCells; ++c)
        read.m_Cells[c][2] = '\0';
    if (HardwareIsTDQ5c())
    {
        for (eTD_MessageFont& eFont : read.m_eRowFonts)
        {
            BYTE nFont = 0;
            if (!reader.ReadByte(nFont))
                return 0;
            eFont = nFont;
        }
    }
    BYTE bAck = 0;
    BYTE bDefault = 0;
    DWORD nData = 0;
    if (!reader.ReadByte(bAck) || !reader.ReadByte(bDefault) ||
        !reader.ReadLongString(read.m_strSymbolicName, kMaxNameLength) ||
        !reader.ReadLongString(read.m_strAckSymbolicName, kMaxNameLength) || !reader.ReadDWord(nData) ||
        nData > static_cast<DWORD>(kMaxData))
        return 0;
    read.m_bRequireAcknowledge = bAck;
    read.m_bIsDefault = bDefault;
    read.m_Data.clear();
    // Items and icons parse themselves from a plain pointer, so the position is taken out of the
    // reader here; a second reader then continues behind the last item to get the icon count.
    const BYTE* pCursor = reader.GetCurrent();
    for (DWORD i = 0; i < nData; ++i)
    {
        EX_TDQ3EmbeddedData item;
        if (!item.InitFromDescriptionParam(pCursor, pEnd))
            return 0;
        read.m_Data.push_back(item);
    }
    TDParamReader rest(pCursor, static_cast<std::size_t>(pEnd - pCursor));
    DWORD nIcons = 0;
    if (!rest.ReadDWord(nIcons) || nIcons > kMaxStoredIcons)
        return 0;
    pCursor = rest.GetCurrent();
    read.m_Icons.clear();
    for (DWORD i = 0; i < nIcons; ++i)
    {
        EX_TDMessageIcon icon;
        if (!icon.InitFromDescriptionParam(pCursor, pEnd))
            return 0;
        read.m_Icons.push_back(icon);
    }
    *this = read;
    pIn = pCursor;
    return 1;
}
