// EX_TDQ3EmbeddedData: a controller value shown (and perhaps edited) inside a text display message.
#pragma once

#include "Ifaceset/codec/COperand.h"

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>

class IRecordStream;

// How the value is shown (the display's own codes; 1 by default).
using eTDQ3_EmbeddedDataDisplayFormat = int;
// The size class of the value that the display reads (the display's own codes; 0 by default).
using eTDQ3_EmbeddedDataFormat = int;

class EX_TDQ3EmbeddedData final
{
public:
    // The longest edit-notify symbol the stored forms accept (the description reader's
    // buffer is 256 bytes with its terminator).
    static constexpr UINT kMaxSymbolLength = 255;

    explicit EX_TDQ3EmbeddedData(int nMessageOffset = 0);
    EX_TDQ3EmbeddedData(const EX_TDQ3EmbeddedData&) = default;
    EX_TDQ3EmbeddedData& operator=(const EX_TDQ3EmbeddedData&) = default;

    void Initialize();

    bool operator==(const EX_TDQ3EmbeddedData& other) const;
    bool operator!=(const EX_TDQ3EmbeddedData& other) const { return !(*this == other); }

    int GetMessageOffset() const { return m_nMessageOffset; }
    void SetMessageOffset(int nOffset) { m_nMessageOffset = nOffset; }
    void IncrementOffset() { ++m_nMessageOffset; }
    void DecrementOffset() { --m_nMessageOffset; }
    int GetLength() const { return m_nLength; }
    void SetLength(int nLength) { m_nLength = nLength; }
    int GetDigitsToRight() const { return m_nDigitsToRight; }
    bool SetDigitsToRight(int nDigits)
    {
        m_nDigitsToRight = nDigits;
        return true;
    }
    bool IsEditAllowed() const { return m_bEditAllowed != 0; }
    void SetEditAllowed(BOOL bAllowed) { m_bEditAllowed = bAllowed ? 1 : 0; }
    bool IsAutoEditSelected() const { return m_bAutoEdit != 0; }
    void SetAutoEdit(BOOL bAuto) { m_bAutoEdit = bAuto ? 1 : 0; }
    bool IsPasswordRequired() const { return m_bPasswordRequired != 0; }
    void SetRequirePassword(BOOL bRequired) { m_bPasswordRequired = bRequired ? 1 : 0; }
    int GetDisplayFormat() const { return m_nDisplayFormat; }
    void SetDisplayFormat(int nFormat) { m_nDisplayFormat = nFormat; }
    int GetDataSizeClass() const { return m_nDataSizeClass; }
    void SetDataSizeClass(int nClass) { m_nDataSizeClass = nClass; }
    // The same members under the names the configuration's users know them by.
    int GetOffset() const { return m_nMessageOffset; }
    void SetOffset(int nOffset) { m_nMessageOffset = nOffset; }
    int GetFieldWidth() const { return m_nLength; }
    void SetFieldWidth(int nWidth) { m_nLength = nWidth; }
    void SetAllowEdit(BOOL bAllowed) { SetEditAllowed(bAllowed); }
    eTDQ3_EmbeddedDataFormat GetDataFormat() const { return m_nDataSizeClass; }
    void SetDataFormat(eTDQ3_EmbeddedDataFormat eFormat) { m_nDataSizeClass = eFormat; }
    const CString& GetEditNotifySymbol() const { return m_strEditNotifySymbol; }
    const ADDRESS_STRUCT& GetAddress() const { return m_Address; }

    bool ValdateAndSaveAddress(const ADDRESS_STRUCT& address);
    // The address as operand text (such as "VW100"), in the operand display settings.
    CString RenderAddress() const;
    // The value's description in a report, its lines separated by "\n".
    CString Print() const;
    bool ValidateAndSaveEditNotifySymbol(const CString& symbol);

    // Project stream record; Retrieve throws SC_RECORD_VERSION_UNKNOWN for an unknown format
    // byte or an over-long symbol.
    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);

    std::size_t GetDescriptionParamSize() const;
    // Writes the description parameter at pOut and advances it by GetDescriptionParamSize().
    void CreateDescriptionParam(BYTE*& pOut) const;
    // Reads from pIn (at most up to pEnd) and advances it; refuses a bad or cut-off
    // parameter with false and leaves pIn and this item unchanged.
    bool InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);

    BYTE EncodeFormatMSB() const;
    BYTE EncodeFormatLSB() const;
    BYTE EncodeAddressMSB() const;
    BYTE EncodeAddressLSB() const;
    BYTE EncodeFormatMSB_V2(BOOL bFlag) const;
    BYTE EncodeFormatLSB_V2() const;
    bool DecodeFormatMSB_V2(BYTE byte, BOOL& bFlag);
    bool DecodeFormatLSB_V2(BYTE byte);

private:
    int m_nMessageOffset = 0;
    int m_nDigitsToRight = 0;
    int m_nLength = 2;
    int m_bEditAllowed = 0;
    int m_bAutoEdit = 0;
    int m_bPasswordRequired = 0;
    int m_nDisplayFormat = 1;
    int m_nDataSizeClass = 0;
    ADDRESS_STRUCT m_Address;
    CString m_strEditNotifySymbol;
};
