// PdStatus: one row of a status chart: the watched operand, its format, the values read and to
// write, validity and forcing flags, and the row's trend bookkeeping.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdObject.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <afx/CArray.h>
#include <afx/CString.h>

class CCompMemFile;
class PdStatusChart;
class PdProject;
class PdTrendData;

extern const GUID g_pdStatusID;

// The stored form counts the write bytes in one byte.
inline constexpr int PdStatusMaxWriteBytes = 255;

class PdStatus : public PdObject
{
public:
    explicit PdStatus(PdObject* pContainer = nullptr);
    // The copy keeps the source's container.
    PdStatus(const PdStatus& other);
    ~PdStatus() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Copies everything but the trend link (cleared) and the reserved word; the container too.
    PdStatus& operator=(const PdStatus& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override {}
    static PdObject* Factory();

    PdStatusChart* GetChart() const;
    // The project the row belongs to, or null.
    PdProject* GetProject() const;
    // True only for a symbolic operand without a name.
    bool IsEmpty() const;

    void SetOperand(const COperand& operand) { m_Operand = operand; }
    const COperand& GetOperand() const { return m_Operand; }
    // The watched address: the operand's own, or a valid global symbol's; else undefined.
    ADDRESS_STRUCT GetAddressStruct() const;
    ADDRESS_STRUCT GetAddressStruct(const COperand& operand) const;
    void SwitchToSymbol();
    void SwitchToValue();
    void RefreshSymUses() {}

    void SetStatusFormat(STATUS_FORMAT format) { m_eFormat = format; }
    void SetFormat(const STATUS_FORMAT& format) { m_eFormat = format; }
    STATUS_FORMAT GetStatusFormat() const { return m_eFormat; }
    const STATUS_FORMAT& GetFormat() const { return m_eFormat; }
    static void GetFormatString(STATUS_FORMAT format, CString& text);
    static void GetFormatFromString(STATUS_FORMAT& format, const CString& text);
    void GetFormatStringArray(CStringArray& names) const;
    void GetFormatStringArray(CStringArray& names, const COperand& operand) const;
    void SetChtElementFormatFlags(STATUS_FORMAT format, CHT_ELEMENT_FLAGS& flags) const;

    void SetRead(DWORD value);
    void SetStrRead(const BYTE* pBytes, int nLength);
    void SetStrRead(const CByteArray& bytes) { m_aRead.Copy(bytes); }
    const CByteArray& GetStrRead() const { return m_aRead; }
    DWORD GetRead() const;
    void SetReadEmpty() { m_aRead.RemoveAll(); }
    void SetTCRead(LONG bit);
    LONG GetTCRead() const { return m_nTCRead; }
    bool IsReadValid() const;
    void SetWrite(DWORD value);
    DWORD GetWrite() const;
    // Refuses (FALSE, nothing changed) more bytes than the stored form can count.
    BOOL SetStrWrite(const CByteArray& bytes);
    const CByteArray& GetStrWrite() const { return m_aWrite; }
    void SetWriteEmpty() { m_aWrite.RemoveAll(); }
    BOOL IsWriteEmpty() const { return m_aWrite.GetSize() == 0; }
    void SetWriteLiteral(const LITERAL_STRUCT& literal) { m_WriteLiteral = literal; }
    const LITERAL_STRUCT& GetWriteLiteral() const { return m_WriteLiteral; }

    void SetFlags(CHT_FLAGS flags) { m_wFlags = flags; }
    const CHT_FLAGS& GetFlags() const { return m_wFlags; }
    void SetIllegalUse(int b) { SetBit(0, b); }
    bool IsIllegalUse() const { return Bit(0); }
    void SetUndefined(int b) { SetBit(1, b); }
    bool IsUndefined() const { return Bit(1); }
    void SetActuallyForced(int b) { SetBit(2, b); }
    bool IsActuallyForced() const { return Bit(2); }
    void SetIndirectlyForced(int b) { SetBit(3, b); }
    bool IsIndirectlyForced() const { return Bit(3); }
    void SetPartiallyForce(int b) { SetBit(4, b); }
    bool IsPartiallyForce() const { return Bit(4); }
    void SetReadValid(int b) { SetBit(5, b); }
    void SetWriteIllegalUse(int b) { SetBit(6, b); }
    bool IsWriteIllegalUse() const { return Bit(6); }
    void SetWriteIllegalSyntax(int b) { SetBit(7, b); }
    bool IsWriteIllegalSyntax() const { return Bit(7); }
    bool IsWriteValid() const { return (m_wFlags & 0xC3) == 0; }
    bool CanTrend() const { return !Bit(0); }

    void SetTrendDataPtr(PdTrendData* pData) { m_pTrendData = pData; }
    PdTrendData* GetTrendDataPtr() const { return m_pTrendData; }
    bool IsActive() const;
    void SetRowActive(int bActive);
    void SetCurrent(const TREND_VALUE& value);
    TREND_VALUE GetCurrent() const { return m_Current; }
    void SetMinimum(const TREND_VALUE& value);
    void SetMaximum(const TREND_VALUE& value);
    // Folds the current sample into the extremes.
    void SetMinimum(OPERAND_SIZE size);
    void SetMaximum(OPERAND_SIZE size);
    void GetMinimum(TREND_VALUE& value) const;
    void GetMaximum(TREND_VALUE& value) const;
    TREND_VALUE GetMinimum() const;
    TREND_VALUE GetMaximum() const;
    void SetMinRange(const TREND_VALUE& value) { m_MinRange = value; }
    void SetMaxRange(const TREND_VALUE& value) { m_MaxRange = value; }
    TREND_VALUE GetMinRange() const { return m_MinRange; }
    TREND_VALUE GetMaxRange() const { return m_MaxRange; }
    void SetDefaultRanges(STATUS_FORMAT format);
    void SetRangeLocked(int b) { m_bRangeLocked = b; }
    void SetLockRange(int b) { m_bRangeLocked = b; }
    BOOL IsRangeLocked() const { return m_bRangeLocked; }
    BOOL IsRangelocked() const { return m_bRangeLocked; }
    void SetFirstAssignment(int b) { m_bFirstAssignment = b; }
    BOOL GetFirstAssignment() const { return m_bFirstAssignment; }
    void TrendClear();
    LONG& GetRowHeight() { return m_nRowHeight; }
    LONG GetTrdRowHeight() const { return m_nRowHeight; }
    void SetRowHeight(LONG n) { m_nRowHeight = n; }
    void SetTrdRowHeight(LONG n) { m_nRowHeight = n; }

    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

    // The literal record of the stored form (also read by other rows of the model).
    static void StoreLiteral(CCompMemFile& file, const LITERAL_STRUCT& literal);
    static void RetrieveLiteral(CCompMemFile& file, LITERAL_STRUCT& literal);

private:
    bool Bit(int n) const { return (m_wFlags >> n) & 1; }
    void SetBit(int n, int b) { m_wFlags = static_cast<CHT_FLAGS>((m_wFlags & ~(1u << n)) | ((b & 1u) << n)); }
    bool FindSymbol(const CString& name, ADDRESS_STRUCT& address) const;

    COperand m_Operand;
    STATUS_FORMAT m_eFormat = STATUS_FORMAT_SIGNED;
    STATUS_FORMAT m_eReadFormat = STATUS_FORMAT_SIGNED;
    CByteArray m_aRead;
    CByteArray m_aWrite;
    LITERAL_STRUCT m_WriteLiteral;
    LONG m_nTCRead = 0;
    CHT_FLAGS m_wFlags = 0x0080;
    BOOL m_bRangeLocked = 0;
    BOOL m_bFirstAssignment = 1;
    TREND_VALUE m_Minimum;
    TREND_VALUE m_Maximum;
    TREND_VALUE m_Current;
    DWORD m_dwReserved = 0;
    LONG m_nRowHeight = 75;
    TREND_VALUE m_MinRange;
    TREND_VALUE m_MaxRange;
    PdTrendData* m_pTrendData = nullptr;
};
