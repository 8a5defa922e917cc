// CCommonClipboard: rectangles of symbol-table and status-chart rows on the clipboard, in the
// private format "PlindInternalFormat" and always also as tab-separated text; and the reading
// of typed chart addresses, display formats and values that the chart and program-status
// verbs share. Built on the stack for one request.
#pragma once

#include <Ifaceset/object/CClipboardRow.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Stashcheck/PdChtVerbTypes.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/status/PdStatus.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <string>
#include <vector>

class CBaseOperand;
class CCompMemFile;

// What the clipboard object holds.
inline constexpr LONG CLIP_KIND_NONE = 200;
inline constexpr LONG CLIP_KIND_SYMBOLS = 201;
inline constexpr LONG CLIP_KIND_CHART = 202;
inline constexpr LONG CLIP_KIND_OTHER = 203;
inline constexpr LONG CLIP_KIND_TEXT = 204;
inline constexpr LONG CLIP_KIND_WIDE_TEXT = 205;

// The clipboard holds nothing that can be pasted here, or its data cannot be read.
inline constexpr LONG SC_CLIP_NOTHING_TO_PASTE = ZelResult(0xA0000BC0);
inline constexpr LONG SC_CLIP_BAD_DATA = ZelResult(0xA0000BC1);
// The clipboard refused the data of a copy.
inline constexpr LONG SC_CLIP_REFUSED = ZelResult(0xA0000BC2);

inline constexpr UINT CLIP_FORMAT_TEXT = 1;
inline constexpr UINT CLIP_FORMAT_WIDE_TEXT = 13;
inline constexpr const char* CLIP_PRIVATE_FORMAT_NAME = "PlindInternalFormat";

using CClipSymbolArray = CArray<PdGlobal, const PdGlobal&>;
using CClipChartArray = CArray<PdStatus, const PdStatus&>;

class CCommonClipboard
{
public:
    CCommonClipboard();
    CCommonClipboard(const CCommonClipboard&) = delete;
    CCommonClipboard& operator=(const CCommonClipboard&) = delete;
    virtual ~CCommonClipboard();

    // The registered id of the private format (registered on first use).
    static UINT PrivateFormat();

    // Keeps the columns; the rows are the verbs' business.
    void SetRectangle(LONG firstColumn, LONG firstRow, LONG lastColumn, LONG lastRow);
    // 201 to 203 are kept; anything else is 200.
    void SetDataKind(LONG kind);
    LONG GetDataKind() const { return m_nDataKind; }

    // Appends the row and, for a one-column rectangle, the matching row of the other table.
    void AddSymbolRow(const PdGlobal& symbol);
    void AddChartRow(const PdStatus& row);

    CString BuildSymbolRowText(const PdGlobal& symbol, const SYM_RECTANGLE& rect) const;
    CString BuildChartRowText(const CHT_ELEMENT& element, const CHT_RECTANGLE& rect) const;
    void BlankUnselectedColumns(PdGlobal& symbol, const SYM_RECTANGLE& rect) const;
    static bool IsColumnSelected(LONG column, LONG firstColumn, LONG lastColumn);

    // Offers the private data and the given rows' text together.
    long Copy(const CStringArray& rowTexts);
    // Reads the clipboard; GetDataKind tells what was read.
    long Paste();
    // What a paste would read, without reading rows (also kept as the data kind).
    long ProbeKind(int& kind);
    // The format a paste reads (private, wide text, text in that order), or -1.
    static int GetPasteFormat();

    // The text rows of a pasted text turned into chart or symbol rows.
    long ParseChartRows(const CHT_RECTANGLE& rect, const Pd_ID& chart);
    long ParseSymbolRows(const SYM_RECTANGLE& rect);
    long ParseChartRow(const CClipboardRow& cells, const Pd_ID& chart, WORD row, PdStatus& status);
    long ParseSymbolRow(const CClipboardRow& cells, LONG firstColumn, int dataTypeSetting, PdGlobal& symbol);
    // Cuts the clipboard text into rows of cells.
    long SplitText();
    // The number of rows SplitText makes of the clipboard text, counted without making them
    // (0 for data that is no text).
    size_t CountTextLines();

    const CClipSymbolArray& GetSymbolRows() const { return m_aSymbols; }
    const CClipChartArray& GetChartRows() const { return m_aCharts; }
    const CClipboardRowArray& GetTextRows() const { return m_aTextRows; }

    // ---- typed addresses and values ----
    long ParseChartAddress(const Pd_ID& chart, WORD row, const CString& text, COperand& operand);
    long ParseDisplayFormat(const CString& text, STATUS_FORMAT& format);
    long ParseStatusValue(const CString& text, PdStatus& status, const Pd_ID& chart, WORD row, BOOL keepRow,
                          BOOL deriveFormat);
    long ParseOperandValue(const CString& text, PdStatus& status, const COperand& operand, LITERAL_TYPE expected);
    // The write value for a value typed for the operand at a ladder or block-diagram position.
    long ParseLadOperandValue(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const CString& text,
                              PdStatus& status);
    long ParseFbdOperandValue(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, const CString& text,
                              PdStatus& status);

    // The names the table verbs use for the members above.
    void AddSymbol(const PdGlobal& symbol) { AddSymbolRow(symbol); }
    void AddChartStatus(const PdStatus& row) { AddChartRow(row); }
    CString FormatSymbolRow(const PdGlobal& symbol, const SYM_RECTANGLE& rect) const
    {
        return BuildSymbolRowText(symbol, rect);
    }
    CString FormatChartRow(const CHT_ELEMENT& element, const CHT_RECTANGLE& rect) const
    {
        return BuildChartRowText(element, rect);
    }
    void TrimSymbolToRect(PdGlobal& symbol, const SYM_RECTANGLE& rect) const { BlankUnselectedColumns(symbol, rect); }
    long PeekDataKind(int& kind) { return ProbeKind(kind); }
    long TextToChartRows(const CHT_RECTANGLE& rect, const Pd_ID& chart) { return ParseChartRows(rect, chart); }
    long TextToSymbolRows(const SYM_RECTANGLE& rect) { return ParseSymbolRows(rect); }

    // ---- steps of copy and paste ----
    // The private data: marker, kind, columns, and for kinds 201 and 202 the rows.
    void WriteData(CCompMemFile& file) const;
    // Reads private data (whole, or marker and kind only); data that cannot be read leaves
    // nothing and answers SC_CLIP_BAD_DATA.
    long ReadData(CCompMemFile& file, bool headerOnly);
    // The lines of the work text: a line ends at CR LF, a lone CR or a lone LF, and a last
    // line without an end is a line too. false when no line is left.
    bool FirstLine(std::string& line);
    bool NextLine(std::string& line);
    // The cells of one line, cut at every tab (empty cells included).
    static CClipboardRow SplitCells(const std::string& line);

private:
    // The work text: the clipboard text as single bytes, up to its terminator.
    void FillWorkText();
    // The end of the line that starts at `start` of the work text, and where the next line starts.
    size_t LineEnd(size_t start, size_t& next) const;
    long ReadText(UINT format);
    long ReadPrivateFormat(bool headerOnly);
    void ReadHeader(CCompMemFile& file, bool headerOnly, bool& bRows);
    void ReadRows(CCompMemFile& file);

    static constexpr size_t kNoLine = static_cast<size_t>(-1);

    CClipSymbolArray m_aSymbols;
    CClipChartArray m_aCharts;
    LONG m_nFirstColumn = 0;
    LONG m_nLastColumn = 0;
    size_t m_nLineCursor = kNoLine;
    std::vector<BYTE> m_ClipText;
    std::vector<BYTE> m_WorkText;
    CClipboardRowArray m_aTextRows;
    LONG m_nDataKind = CLIP_KIND_NONE;
};

// 2 when the text is one literal (copied into the literal), else 0 with the text's characters
// in the byte array.
int ParseLiteralText(const CString& text, LITERAL_STRUCT& literal, CByteArray& bytes);

// The program-status text of a pointer operand (an element operand with its status values):
// an indirect operand's value, followed by " (" the address it pointed to ")" when known;
// an address-of operand's value in hexadecimal.
CString BuildOperandStatusText(const CBaseOperand* pOperand);
CString BuildOperandHexStatusText(const CBaseOperand* pOperand);
inline CString BuildAddressOfStatusText(const CBaseOperand* pOperand)
{
    return BuildOperandHexStatusText(pOperand);
}
