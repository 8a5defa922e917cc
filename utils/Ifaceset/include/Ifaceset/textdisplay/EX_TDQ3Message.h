// EX_TDQ3Message: one alarm or topic screen of a text display: its cells, fonts, embedded data and icons.
#pragma once

#include "Ifaceset/textdisplay/EX_TDMessageIcon.h"
#include "Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h"
#include "Ifaceset/object/PdObject.h"

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <vector>

class EXPrintData;
class IRecordStream;
class ITDMessageContext;

extern const GUID g_tdMessageID;

using eTD_MessageFont = int;
inline constexpr eTD_MessageFont TD_FONT_STANDARD = 16;
inline constexpr eTD_MessageFont TD_FONT_LARGE = 17;

// 1 overwrite; 0 (any other value for the multi-byte members) insert.
using eTDQ3_EditingMode = int;
inline constexpr eTDQ3_EditingMode TD_EDIT_INSERT = 0;
inline constexpr eTDQ3_EditingMode TD_EDIT_OVERWRITE = 1;

class EX_TDQ3Message final : public PdObject
{
public:
    static constexpr int kNumCells = 96;
    static constexpr int kMaxData = 6;
    static constexpr UINT kMaxNameLength = 255;

    explicit EX_TDQ3Message(PdObject* pContainer = nullptr);
    // The copy has no container until it is assigned; the assignment takes the source's.
    EX_TDQ3Message(const EX_TDQ3Message& other);
    EX_TDQ3Message& operator=(const EX_TDQ3Message& other);
    ~EX_TDQ3Message() override = default;

    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override { return g_tdMessageID; }
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override { Initialize(); }
    static PdObject* Factory();

    // Context, from the containing language set (defaults of a TDQ3C without one).
    int GetHardwareVersion() const;
    int GetFontForConfiguration() const;
    bool CodePageIsMBSC() const;
    int GetNumberRowsPerAlarm() const;
    int GetNumberRowsPerScreen() const;
    bool HardwareIsTDQ5c() const;

    int GetMaxMessageLength() const;
    int GetBytesPerEditCell() const;
    int GetNumberBytesPerRow(int nRow) const;
    int GetNumberEditCellsPerRow(int nRow) const;
    void GetRowDimensionForRowAt(int nRow, int& nFirst, int& nLast) const;
    void GetRowDimensionsForEditCellAt(int nCell, int& nRow, int& nFirst, int& nLast) const;
    int GetActualRowsInAlarmMessage() const;
    int GetActualRowsInScreenMessage() const;
    // The message's text for a report, one string per display row (appended), with "<#n>"
    // where embedded value n and "<@n>" where symbol n sits.
    void FormatAlarmTextForPrint(CStringArray& rows) const;
    void FormatScreenTextForPrint(CStringArray& rows) const;
    // The report's option lines: symbol names, embedded values and symbols.
    void PrintOptions(EXPrintData& data) const;
    int GetActualEditCellsInAlarmMessage() const;
    int GetActualEditCellsInScreenMessage() const;
    int GetActualBytesInAlarmMessage() const;
    int GetActualBytesInScreenMessage() const;

    // Text of one cell: at most 2 bytes; a longer text is refused with 0.
    int SetTextAtCharOffset(int nCell, const char* pszText);
    CString GetTextAsString(int nCell) const;
    void Initialize();
    void InitializeMBCS();

    // Editing (single-byte and multi-byte code pages).
    int DeleteSBCSCharAt(int nCell);
    int InsertSBCSCharAt(int nCell, const char* pszText, eTDQ3_EditingMode eMode, int nMessageCells);
    int DeleteMBCSCharAt(int nCell, int& nHalf, BOOL bCheckItems);
    int InsertMBCSCharAt(int nCell, const char* pszText, eTDQ3_EditingMode eMode, int nMessageCells, int& nHalf,
                         BOOL bAdvance);

    // Drawing geometry of a row in the editor.
    int GetCellHeightForMessageRow(int nRow) const;
    int GetCellWidthForMessageRow(int nRow) const;
    int GetFontWeightForMessageRow(int nRow) const;
    int GetInterCellYOffsetForMessageRow(int nRow) const;

    eTD_MessageFont GetFontForRow(int nRow) const;
    int SetFontForRow(int nRow, eTD_MessageFont eFont);
    int SetFontForAllRowsOfAlarm(eTD_MessageFont eFont);

    // Embedded data.
    int AddData(const EX_TDQ3EmbeddedData& item);
    int GetDataCount() const { return static_cast<int>(m_Data.size()); }
    EX_TDQ3EmbeddedData& GetDataRefAt(int i) { return m_Data.at(static_cast<std::size_t>(i)); }
    const EX_TDQ3EmbeddedData& GetDataRefAt(int i) const { return m_Data.at(static_cast<std::size_t>(i)); }
    int GetDataAt(int i, EX_TDQ3EmbeddedData& out) const;
    int SetDataAt(int i, const EX_TDQ3EmbeddedData& item);
    int RemoveDataAt(int i);
    int GetDataAtMsgOffset(int nCell, EX_TDQ3EmbeddedData& out) const;
    int SetDataAtMsgOffset(int nCell, const EX_TDQ3EmbeddedData& item);
    int RemoveDataAtMsgOffset(int nCell);
    int FindEmbeddedDataIndexForCursorPos(int nCell) const;
    void SortDataReferencesV21();

    // Icons.
    int SetIconAtMsgOffset(int nCell, eTD_MessageIcon eIcon);
    int AddIcon(const EX_TDMessageIcon& icon);
    int GetIconCount() const { return static_cast<int>(m_Icons.size()); }
    EX_TDMessageIcon& GetIconRefAt(int i) { return m_Icons.at(static_cast<std::size_t>(i)); }
    const EX_TDMessageIcon& GetIconRefAt(int i) const { return m_Icons.at(static_cast<std::size_t>(i)); }
    int GetIconAt(int i, EX_TDMessageIcon& out) const;
    int RemoveIconAt(int i);
    int FindIconIndexForCursorPos(int nCell) const;
    eTD_MessageIcon GetIconTypeAtMsgOffset(int nCell) const;
    int RemoveIconAtMsgOffset(int nCell);

    // Names and flags.
    const CString& GetSymbolicName() const { return m_strSymbolicName; }
    const CString& GetAckSymbolicName() const { return m_strAckSymbolicName; }
    int ValidateAndSetSymbolicName(const CString& name);
    int ValidateAndSetAckSymbolicName(const CString& name);
    void GenerateDefaultSymbol(int a, int b);
    BOOL GetRequireAcknowledge() const { return m_bRequireAcknowledge; }
    void SetRequireAcknowledge(BOOL bRequire) { m_bRequireAcknowledge = bRequire ? 1 : 0; }
    BOOL GetIsDefault() const { return m_bIsDefault; }
    void SetIsDefault(BOOL bDefault) { m_bIsDefault = bDefault ? 1 : 0; }
    BYTE EncodeMessageFlagByte() const { return m_bRequireAcknowledge ? 0x40 : 0x00; }

    // Conversions.
    int ConvertToHardwareVersion(int nVersion);
    int ConvertBetweenCodePages(int nFrom, int nTo);
    void MapALTKeysForOriginalCharSet(int nMode);

    // Bytes for the configuration block.
    void EncodeMessageString(int nLength, std::vector<BYTE>& out);
    void EncodeTDQ5AlarmString(std::vector<BYTE>& out);
    void EncodeTDQ5ScreenString(std::vector<BYTE>& out);
    void ShortenAlarmMessage();
    void RemoveRowOfTextFromAlarm(int nRow);
    void RemoveRowOfTextFromScreen(int nRow);

    // Stored forms. Retrieve throws SC_RECORD_VERSION_UNKNOWN for a version byte it does not
    // accept and for a cell string longer than 2 bytes or a name longer than 255.
    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    std::size_t GetDescriptionParamSize() const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    // Refuses (0, pIn and the message unchanged) a bad or cut-off image.
    int InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);

private:
    const ITDMessageContext* Context() const;
    bool IsCellValid(int nCell) const { return nCell >= 0 && nCell < kNumCells; }
    bool IsDoubleByteCell(int nCell) const;
    bool CellIsBlank(int nCell) const;
    void SetCell(int nCell, const char* pszText);
    void SetBlankCell(int nCell, bool bDouble);
    void CopyCell(int nTo, int nFrom);
    int LastCellOfRowFor(int nCell) const;
    int FindDataStartingAt(int nCell) const;
    void AppendCell(int nCell, std::vector<BYTE>& out);
    void OverlayItems(std::vector<BYTE>& out, int nBase, bool bScreenRows, int nLastCell) const;
    int StartOfItemRun(int nCell) const;

    char m_Cells[kNumCells][3] = {};
    int m_bRequireAcknowledge = 0;
    eTD_MessageFont m_eRowFonts[4] = {TD_FONT_STANDARD, TD_FONT_STANDARD, TD_FONT_STANDARD, TD_FONT_STANDARD};
    int m_bIsDefault = 0;
    CString m_strSymbolicName;
    CString m_strAckSymbolicName;
    std::vector<EX_TDQ3EmbeddedData> m_Data;
    std::vector<EX_TDMessageIcon> m_Icons;
};
