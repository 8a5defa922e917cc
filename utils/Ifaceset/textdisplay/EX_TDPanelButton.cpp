// EX_TDPanelButton: encoded function bytes, symbol comments and stored forms of a keypad key.
#include "Ifaceset/textdisplay/EX_TDPanelButton.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include <string>

namespace
{
constexpr int kTextCommentAction0 = 18639;
constexpr int kTextCommentAction1 = 18846;

// The first "%s" of a loaded text replaced by the name; nothing else is interpreted.
CString FillName(const CString& format, const CString& name)
{
    std::string text(format.GetString());
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name.GetString());
    return CString(text.c_str());
}
} // namespace

EX_TDPanelButton::EX_TDPanelButton(int nKey, BOOL bShifted, const CString& name, const CString& symbol,
                                   std::vector<int> cells, int nFunction)
    : m_nKey(nKey), m_bShifted(bShifted ? 1 : 0), m_strName(name), m_strSymbolName(symbol), m_Cells(std::move(cells)),
      m_nFunction(nFunction)
{
}

CString EX_TDPanelButton::GetSymbolComment(const CString& /*shiftName*/) const
{
    if (m_nFunction != TD_KEY_SETBIT)
        return CString();
    return FillName(TDLoadText(m_nAction ? kTextCommentAction1 : kTextCommentAction0), m_strName);
}

BYTE EX_TDPanelButton::GetEncodedFunction() const
{
    return static_cast<BYTE>(m_nFunction == TD_KEY_SETBIT ? m_nKey : m_nFunction);
}

BYTE EX_TDPanelButton::GetEncodedFunctionForShifted() const
{
    if (m_nFunction == TD_KEY_SETBIT)
        return static_cast<BYTE>(m_nKey + 20);
    return m_nFunction == TD_KEY_ENTER ? 0x30 : 0;
}

bool EX_TDPanelButton::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteLong(m_nKey);
    stream.WriteByte(static_cast<BYTE>(m_bShifted));
    stream.WriteWordString(m_strName);
    stream.WriteWordString(m_strSymbolName);
    stream.WriteByte(static_cast<BYTE>(m_nFunction));
    stream.WriteByte(static_cast<BYTE>(m_nAction));
    stream.WriteDWord(static_cast<DWORD>(m_Cells.size()));
    for (int nCell : m_Cells)
        stream.WriteLong(nCell);
    return true;
}

bool EX_TDPanelButton::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    EX_TDPanelButton read;
    read.m_nKey = stream.ReadLong();
    read.m_bShifted = stream.ReadByte();
    TDReadBoundedWordString(stream, read.m_strName, kMaxNameLength);
    TDReadBoundedWordString(stream, read.m_strSymbolName, kMaxNameLength);
    read.m_nFunction = stream.ReadByte();
    read.m_nAction = stream.ReadByte();
    const DWORD nCells = stream.ReadDWord();
    if (nCells > kMaxStoredCells)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    for (DWORD i = 0; i < nCells; ++i)
        read.m_Cells.push_back(stream.ReadLong());
    *this = read;
    return true;
}

void EX_TDPanelButton::GetDescriptionParamSize(int* pnSize) const
{
    *pnSize = 20 + m_strName.GetLength() + m_strSymbolName.GetLength() + 4 * static_cast<int>(m_Cells.size());
}

void EX_TDPanelButton::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 1);
    TDWriteByte(pOut, static_cast<BYTE>(m_nKey));
    TDWriteByte(pOut, static_cast<BYTE>(m_bShifted));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nFunction));
    TDWriteDWord(pOut, static_cast<DWORD>(m_nAction));
    TDWriteLongString(pOut, m_strName);
    TDWriteLongString(pOut, m_strSymbolName);
    TDWriteByte(pOut, static_cast<BYTE>(m_Cells.size()));
    for (int nCell : m_Cells)
        TDWriteDWord(pOut, static_cast<DWORD>(nCell));
}

bool EX_TDPanelButton::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return false;
    TDParamReader reader(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nVersion = 0;
    if (!reader.ReadByte(nVersion) || nVersion >= 2)
        return false;
    if (nVersion == 0)
    {
        pIn = reader.GetCurrent();
        return true;
    }
    EX_TDPanelButton read;
    BYTE nKey = 0;
    BYTE bShifted = 0;
    LONG nFunction = 0;
    LONG nAction = 0;
    BYTE nCells = 0;
    if (!reader.ReadByte(nKey) || !reader.ReadByte(bShifted) || !reader.ReadLong(nFunction) ||
        !reader.ReadLong(nAction) || !reader.ReadLongString(read.m_strName, kMaxNameLength) ||
        !reader.ReadLongString(read.m_strSymbolName, kMaxNameLength) || !reader.ReadByte(nCells) ||
        nCells > kMaxStoredCells)
        return false;
    for (int i = 0; i < nCells; ++i)
    {
        LONG nCell = 0;
        if (!reader.ReadLong(nCell))
            return false;
        read.m_Cells.push_back(nCell);
    }
    read.m_nKey = nKey;
    read.m_bShifted = bShifted;
    read.m_nFunction = nFunction;
    read.m_nAction = nAction;
    *this = read;
    pIn = reader.GetCurrent();
    return true;
}
