// EX_TDMessageIcon: an icon placed in the text of a text display message.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>

class IRecordStream;

// Icon codes are the display's own 16-bit values; 0 is no icon.
using eTD_MessageIcon = int;

class EX_TDMessageIcon final
{
public:
    EX_TDMessageIcon() { Initialize(); }
    EX_TDMessageIcon(eTD_MessageIcon eIcon, int nMessageOffset, int nWidth)
        : m_eIcon(eIcon), m_nMessageOffset(nMessageOffset), m_nWidth(nWidth)
    {
    }

    void Initialize();

    // Width is not compared: an icon is the same icon at the same place.
    bool operator==(const EX_TDMessageIcon& other) const
    {
        return m_eIcon == other.m_eIcon && m_nMessageOffset == other.m_nMessageOffset;
    }
    bool operator!=(const EX_TDMessageIcon& other) const { return !(*this == other); }

    eTD_MessageIcon GetIcon() const { return m_eIcon; }
    void SetIcon(eTD_MessageIcon eIcon) { m_eIcon = eIcon; }
    int GetMessageOffset() const { return m_nMessageOffset; }
    void SetMessageOffset(int nOffset) { m_nMessageOffset = nOffset; }
    int GetWidth() const { return m_nWidth; }
    // The bitmap a report shows for the symbol (749 to 759; 753 for a symbol it does not know).
    int GetPrintID() const;
    void SetWidth(int nWidth) { m_nWidth = nWidth; }
    // The same members under the names the configuration's users know them by.
    int GetOffset() const { return m_nMessageOffset; }
    void SetOffset(int nOffset) { m_nMessageOffset = nOffset; }
    int GetFieldWidth() const { return m_nWidth; }
    void SetFieldWidth(int nWidth) { m_nWidth = nWidth; }

    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    static constexpr std::size_t GetDescriptionParamSize() { return 11; }
    void CreateDescriptionParam(BYTE*& pOut) const;
    // Refuses (false, pIn and this icon unchanged) a bad format byte or a cut-off parameter.
    bool InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);

private:
    eTD_MessageIcon m_eIcon = 0;
    int m_nMessageOffset = 0;
    int m_nWidth = 2;
};
