// The common clipboard of the symbol table and the status chart, and the typed address and
// value readers that the chart and program-status verbs share.
#include <Stashcheck/CommonClipboard.h>

#include <Stashcheck/PdParser.h>
#include <Stashcheck/PdServiceTypes.h>
#include <Stashcheck/PdStore.h>

#include "SrvSettings.h"
#include "SymValidate.h"
#include "VerbOperand.h"

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Ifaceset/object/COleDataSource.h>
#include <Ifaceset/object/StatusCode.h>
#include <texts/Resbroker.h>
#include <win/Numbers.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Returned when a pasted format cell matches none of the format names.
constexpr long SC_FORMAT_UNKNOWN = ZelResult(0xA0000A2B);
// A value typed for a write or force that is no value (the operand itself is valid).
constexpr long SC_VALUE_UNREADABLE = ZelResult(0xA0000029);
// Serves two cases: a text that the row's write buffer does not accept, and a literal wider than
// the operand it is meant for.
constexpr long SC_VALUE_TOO_LARGE = ZelResult(0xA0000024);
constexpr long SC_BOOL_FOR_TIMER = ZelResult(0xA0000161);
// Not a failure for ParseChartAddress: a paste may go to rows that the chart does not have yet.
constexpr long SC_CHT_NO_ROW = ZelResult(0xA00007D5);
// Tells a name without an address from real lookup failures; ParseChartRow keeps such a row.
constexpr long SC_NO_SYMBOL_ADDRESS = ZelResult(0xA00007D7);

// The format names are consecutive texts in the order of the format numbers, so format 4 is text
// 11056. Inserting a text in between would shift the names that ParseDisplayFormat compares with.
constexpr int kFormatTextBase = 11052;
constexpr int kSymbolNameLength = 23;

// Chart columns.
constexpr LONG kChtAddress = 1;
// Column 3 is the current value. It is written as text on a copy but has no constant, and pasting
// skips it.
constexpr LONG kChtFormat = 2;
constexpr LONG kChtNewValue = 4;
// Symbol columns.
constexpr LONG kSymName = 3;
// The symbol columns count from 3 and the chart columns from 1, so the number 4 means a value here
// and a new value in the chart. A column number is meaningful only together with the data kind.
constexpr LONG kSymValue = 4;
constexpr LONG kSymType = 5;
constexpr LONG kSymComment = 6;

// The unit in whose scope names from the chart are resolved. Being a local static, it is built at
// the first call and does not depend on the order in which globals are initialised.
const Pd_ID& MainUnit()
{
    static const Pd_ID main(1000, 0, 0, GUID_NULL);
    return main;
}

// Decides whether the symbol table has a type column. The text builder and the text parser both
// ask here, so rows copied and pasted under the same setting have matching cells.
bool DataTypeColumn()
{
    return SrvSettings::IecMode() == 1;
}

CString FormatName(LONG format)
{
    CString name;
    Resbroker_GetString(kFormatTextBase + static_cast<int>(format), name);
    return name;
}

} // namespace

// ---- life ----

CCommonClipboard::CCommonClipboard()
{
    // The rows' arrays grow by an eighth of their size: a paste of a thousand rows copies its
    // rows a few times as they are read, not a hundred times.
    PrivateFormat();
}

CCommonClipboard::~CCommonClipboard()
{
    m_aSymbols.RemoveAll();
    m_aCharts.RemoveAll();
    m_aTextRows.RemoveAll();
}

UINT CCommonClipboard::PrivateFormat()
{
    // Registered once and then reused, so the id under which Copy stores the data is the one that
    // GetPasteFormat asks for.
    static const UINT format = PdRegisterClipFormat(CLIP_PRIVATE_FORMAT_NAME);
    return format;
}

void CCommonClipboard::SetRectangle(LONG firstColumn, LONG, LONG lastColumn, LONG)
{
    // Only the columns are kept; the rows are ignored because the number of rows follows from the
    // arrays. Call this before adding rows, since AddSymbolRow and AddChartRow choose their cross
    // conversion by these two columns.
    m_nFirstColumn = firstColumn;
    m_nLastColumn = lastColumn;
}

void CCommonClipboard::SetDataKind(LONG kind)
{
    // A kind out of range becomes CLIP_KIND_NONE, and WriteData then writes a header without rows.
    m_nDataKind = (kind >= CLIP_KIND_SYMBOLS && kind <= CLIP_KIND_OTHER) ? kind : CLIP_KIND_NONE;
}

bool CCommonClipboard::IsColumnSelected(LONG column, LONG firstColumn, LONG lastColumn)
{
    return column >= firstColumn && column <= lastColumn;
}

// ---- rows and their cross conversion ----

void CCommonClipboard::AddSymbolRow(const PdGlobal& symbol)
{
    // The symbol is stored as it is. If just one column is selected, and it is the name or the
    // value, a chart row is made as well, so that a column copied from the symbol table can be
    // pasted as chart addresses.
    m_aSymbols.Add(symbol);
    if (m_nFirstColumn != m_nLastColumn)
        return;
    COperand operand;
    if (m_nFirstColumn == kSymName)
    {
        VARIABLE_STRUCT variable;
        variable.m_eKind = ADDR_DIRECT;
        variable.m_strName = symbol.GetName().m_Text;
        operand.SetVariable(variable);
        // Bit 1 marks an operand that is only raw text. AddChartRow and ParseChartRow test the
        // same bit and then do not try to resolve the name.
        operand.m_dwFlags = symbol.IsIllegalSyntaxName() ? 1 : 0;
    }
    else if (m_nFirstColumn == kSymValue)
    {
        // A value that could not be read has no address to hand over; the chart row gets a
        // variable without a name, which keeps the number and order of the rows.
        if (symbol.IsIllegalSyntaxValue())
        {
            VARIABLE_STRUCT variable;
            variable.m_eKind = ADDR_DIRECT;
            operand.SetVariable(variable);
        }
        else
            operand.SetAddress(symbol.GetAddress());
    }
    else
        return;
    PdStatus row;
    row.SetOperand(operand);
    m_aCharts.Add(row);
}

void CCommonClipboard::AddChartRow(const PdStatus& row)
{
    // The counterpart of AddSymbolRow: when the address column alone is selected, each chart
    // address also becomes the value of a symbol.
    m_aCharts.Add(row);
    if (m_nFirstColumn != kChtAddress || m_nLastColumn != kChtAddress)
        return;
    const COperand& operand = row.GetOperand();
    PdGlobal symbol;
    // Keeps a text that gives no address as the symbol's bad value, marked as a syntax error, so
    // the user's text isn't lost.
    auto asRaw = [&symbol](const CString& text)
    {
        symbol.SetBadValue(PdString(text));
        symbol.SetIllegalSyntaxValue(1);
    };
    if ((operand.m_dwFlags & 1) != 0)
        asRaw(operand.m_Variable.m_strName);
    else if (operand.m_nKind == OPERAND_VARIABLE)
    {
        ADDRESS_STRUCT address;
        // A variable is replaced by the address it stands for, because the symbol's value has to
        // be an address. If the lookup fails, the name itself is kept as raw text.
        if (g_SymDataMgr.GetAddress(operand.m_Variable.m_strName, address, MainUnit()) < 0)
            asRaw(operand.m_Variable.m_strName);
        else
        {
            COperand value;
            value.SetAddress(address);
            symbol.SetValue(value);
            symbol.SetDirectAddress(1);
            symbol.SetIllegalSyntaxValue(0);
        }
    }
    else if (operand.m_nKind == OPERAND_ADDRESS)
    {
        COperand value;
        value.SetAddress(operand.m_Address);
        symbol.SetValue(value);
        symbol.SetDirectAddress(1);
        symbol.SetIllegalSyntaxValue(0);
    }
    else
        return;
    // Reached for raw text, variables and addresses; an operand of another kind has returned above
    // and adds a chart row but no symbol.
    m_aSymbols.Add(symbol);
}

void CCommonClipboard::BlankUnselectedColumns(PdGlobal& symbol, const SYM_RECTANGLE& rect) const
{
    // Works on the symbol passed in, so hand it a copy if the original is still needed. Name and
    // comment become empty texts, while for value and type only a flag is reset.
    for (LONG column = kSymName; column <= kSymComment; ++column)
    {
        if (IsColumnSelected(column, rect.startColumn, rect.endColumn))
            continue;
        switch (column)
        {
        case kSymName:
            symbol.SetName(PdString(""));
            break;
        case kSymValue:
            symbol.SetDirectAddress(1);
            break;
        case kSymType:
            symbol.SetIllegalDataType(0);
            break;
        default:
            symbol.SetComment(PdString(""));
            break;
        }
    }
}

CString CCommonClipboard::BuildChartRowText(const CHT_ELEMENT& element, const CHT_RECTANGLE& rect) const
{
    std::string text;
    bool first = true;
    // The end is capped at the new value column, so a wider rectangle adds no empty cells.
    for (LONG column = rect.startColumn; column <= rect.endColumn && column <= kChtNewValue; ++column)
    {
        if (!first)
            text += '\t';
        first = false;
        switch (column)
        {
        case kChtAddress:
            text += element.operandText.Str();
            // Where the element has an address text, the cell holds both parts with a colon
            // between them, such as name:address.
            if (!element.addressText.IsEmpty())
                text += ":" + element.addressText.Str();
            break;
        case kChtFormat:
            text += element.formatText.Str();
            break;
        case 3:
            text += element.currentText.Str();
            break;
        case kChtNewValue:
            text += element.newValueText.Str();
            break;
        default:
            break;
        }
    }
    text += "\r\n";
    return CString(text.c_str());
}

CString CCommonClipboard::BuildSymbolRowText(const PdGlobal& symbol, const SYM_RECTANGLE& rect) const
{
    const CBuildOperand build;
    const bool typeColumn = DataTypeColumn();
    std::string text;
    bool first = true;
    for (LONG column = rect.startColumn; column <= rect.endColumn; ++column)
    {
        // The skip comes before the tab is added, so a left-out column leaves no empty cell.
        // Without the type column, columns 3 to 6 give name, value and comment, which is the
        // layout ParseSymbolRow expects.
        if (column < kSymName || column > kSymComment || (column == kSymType && !typeColumn))
            continue;
        if (!first)
            text += '\t';
        first = false;
        switch (column)
        {
        case kSymName:
            text += symbol.GetName().m_Text.Str();
            break;
        case kSymValue:
            // An unreadable value is written just as the user typed it, so copying and pasting as
            // text preserves it.
            if (symbol.IsIllegalSyntaxValue())
                text += symbol.GetBadValue().m_Text.Str();
            else if (symbol.IsAddress())
                text += build.BuildAddressString(symbol.GetAddress()).Str();
            else if (symbol.IsLiteral())
                text += build.BuildLiteralString(symbol.GetLiteral()).Str();
            break;
        case kSymType:
            // An illegal type gives an empty cell, but its tab is already written, so the comment
            // stays in its own column.
            if (!symbol.IsIllegalDataType())
                text += build.BuildTypeString(symbol.GetDataType()).Str();
            break;
        default:
            text += symbol.GetComment(1).m_Text.Str();
            break;
        }
    }
    text += "\r\n";
    return CString(text.c_str());
}

// ---- copy ----

void CCommonClipboard::WriteData(CCompMemFile& file) const
{
    // The layout is a zero byte, the kind, the first and last column, then a row count and the
    // rows. ReadHeader and ReadRows read it back in this order, so a change here needs the same
    // change there.
    file.WriteByte(0);
    file.WriteLong(m_nDataKind);
    file.WriteLong(m_nFirstColumn);
    file.WriteLong(m_nLastColumn);
    // Any kind other than symbols and chart ends after the header, without even a count;
    // ReadHeader matches this by asking for rows for those two kinds only.
    if (m_nDataKind == CLIP_KIND_SYMBOLS)
    {
        file.WriteDWord(static_cast<DWORD>(m_aSymbols.GetSize()));
        for (int i = 0; i < m_aSymbols.GetSize(); ++i)
            m_aSymbols[i].Store(file);
    }
    else if (m_nDataKind == CLIP_KIND_CHART)
    {
        file.WriteDWord(static_cast<DWORD>(m_aCharts.GetSize()));
        for (int i = 0; i < m_aCharts.GetSize(); ++i)
            m_aCharts[i].Store(file);
    }
}

// Puts the rows on the clipboard twice, in the private format with all their data and as plain
// text for other programs. The caller passes the text lines ready made, each with its own line
// end, as the row text builders return them.
long CCommonClipboard::Copy(const CStringArray& rowTexts)
{
    try
    {
        COleDataSource source;
        CCompMemFile file;
        WriteData(file);
        source.CacheGlobalData(PrivateFormat(), PdDocClipboard::Contents(file));
        std::vector<BYTE> text;
        for (int i = 0; i < rowTexts.GetSize(); ++i)
        {
            const std::string& row = rowTexts[i].Str();
            text.insert(text.end(), row.begin(), row.end());
        }
        // Text on the clipboard ends with a zero byte; FillWorkText stops at it when the text is
        // pasted.
        text.push_back(0);
        source.CacheGlobalData(CLIP_FORMAT_TEXT, std::move(text));
        return source.SetClipboard() ? 0 : SC_CLIP_REFUSED;
    }
    catch (const CStatusException& status)
    {
        // Statuses thrown while the rows are stored become the return value, so callers deal with
        // one way of failing.
        return status;
    }
}

// ---- paste ----

int CCommonClipboard::GetPasteFormat()
{
    const IZelClipboardAccess* pAccess = ZelGetClipboardAccess();
    if (pAccess == nullptr)
        return -1;
    // The order is the preference: the private format keeps everything about a row, wide text
    // keeps more characters than narrow text. The first one available wins.
    for (UINT format : {PrivateFormat(), CLIP_FORMAT_WIDE_TEXT, CLIP_FORMAT_TEXT})
        if (pAccess->IsFormatAvailable(format))
            return static_cast<int>(format);
    return -1;
}

long CCommonClipboard::ReadText(UINT format)
{
    std::vector<BYTE> data;
    const IZelClipboardAccess* pAccess = ZelGetClipboardAccess();
    // A failed read returns before any member is touched, so the text and kind of an earlier paste
    // are still there.
    if (pAccess == nullptr || !pAccess->GetData(format, data))
        return SC_CLIP_NOTHING_TO_PASTE;
    m_ClipText = std::move(data);
    // The kind tells FillWorkText later whether the bytes are two per character or one, so it must
    // always be set together with the bytes.
    m_nDataKind = format == CLIP_FORMAT_WIDE_TEXT ? CLIP_KIND_WIDE_TEXT : CLIP_KIND_TEXT;
    return 0;
}

long CCommonClipboard::ReadPrivateFormat(bool headerOnly)
{
    // Cleared first, so an empty clipboard or a refused header can't leave the kind of an earlier
    // paste behind.
    m_nDataKind = CLIP_KIND_NONE;
    std::vector<BYTE> data;
    const IZelClipboardAccess* pAccess = ZelGetClipboardAccess();
    if (pAccess == nullptr || !pAccess->GetData(PrivateFormat(), data))
        return SC_CLIP_NOTHING_TO_PASTE;
    CCompMemFile file;
    PdDocClipboard::Fill(file, data);
    return ReadData(file, headerOnly);
}

long CCommonClipboard::ReadData(CCompMemFile& file, bool headerOnly)
{
    try
    {
        bool bRows = false;
        ReadHeader(file, headerOnly, bRows);
        if (bRows)
            ReadRows(file);
        return 0;
    }
    catch (const CStatusException&)
    {
        // The data may break off in the middle of a row. Everything read so far is dropped,
        // converted rows included, so that callers never see half a paste.
        m_nDataKind = CLIP_KIND_NONE;
        m_aSymbols.RemoveAll();
        m_aCharts.RemoveAll();
        return SC_CLIP_BAD_DATA;
    }
}

void CCommonClipboard::ReadHeader(CCompMemFile& file, bool headerOnly, bool& bRows)
{
    bRows = false;
    const BYTE marker = file.ReadByte();
    const LONG kind = file.ReadLong();
    // Another marker means the data is not in this layout. That is no error: the kind stays as it
    // was, no rows are asked for, and ReadData returns 0.
    if (marker != 0)
        return;
    m_nDataKind = kind;
    // Stops before the columns, so that a probe for the kind leaves the current rectangle and rows
    // alone.
    if (headerOnly)
        return;
    // The columns must be in place before ReadRows runs, because the rows are added through
    // AddSymbolRow and AddChartRow, which look at them.
    m_nFirstColumn = file.ReadLong();
    m_nLastColumn = file.ReadLong();
    bRows = kind == CLIP_KIND_SYMBOLS || kind == CLIP_KIND_CHART;
}

void CCommonClipboard::ReadRows(CCompMemFile& file)
{
    // Every record takes more than one byte: a count beyond the data is not believed.
    const DWORD count = file.ReadDWord();
    // Every byte of the count comes from the clipboard; with 100 bytes left, a count of 5000 is
    // refused here instead of starting 5000 reads.
    if (count > file.GetRemaining())
        THROW_STATUS(SC_CLIP_BAD_DATA);
    if (m_nDataKind == CLIP_KIND_SYMBOLS)
    {
        m_aSymbols.RemoveAll();
        for (DWORD i = 0; i < count; ++i)
        {
            PdGlobal symbol;
            symbol.Retrieve(file);
            AddSymbolRow(symbol);
        }
    }
    else
    {
        m_aCharts.RemoveAll();
        for (DWORD i = 0; i < count; ++i)
        {
            PdStatus row;
            row.Retrieve(file);
            AddChartRow(row);
        }
    }
}

long CCommonClipboard::Paste()
{
    // The private format gives finished rows. Text is only stored as bytes here, and the caller
    // has to go on with ParseChartRows or ParseSymbolRows, which know the target rectangle.
    const int format = GetPasteFormat();
    if (format < 0)
        return SC_CLIP_NOTHING_TO_PASTE;
    if (static_cast<UINT>(format) == PrivateFormat())
        return ReadPrivateFormat(false);
    return ReadText(static_cast<UINT>(format));
}

long CCommonClipboard::ProbeKind(int& kind)
{
    // Finds out what a paste would bring without reading rows. It overwrites m_nDataKind, on which
    // the text parsers depend, so don't probe between Paste and the parsing of its text.
    m_nDataKind = CLIP_KIND_NONE;
    long status = 0;
    const int format = GetPasteFormat();
    if (format == static_cast<int>(CLIP_FORMAT_WIDE_TEXT))
        m_nDataKind = CLIP_KIND_WIDE_TEXT;
    else if (format == static_cast<int>(CLIP_FORMAT_TEXT))
        m_nDataKind = CLIP_KIND_TEXT;
    else if (format >= 0)
        status = ReadPrivateFormat(true);
    kind = m_nDataKind;
    return status;
}

// ---- text rows ----

long CCommonClipboard::SplitText()
{
    // The old rows go even when the clipboard holds no text, so the result never belongs to an
    // earlier paste.
    m_aTextRows.RemoveAll();
    if (m_nDataKind != CLIP_KIND_TEXT && m_nDataKind != CLIP_KIND_WIDE_TEXT)
        return 0;
    FillWorkText();
    std::string line;
    // For the text "a", tab, "b", CR LF, "c" this gives two rows, the first with the cells a and
    // b, the second with c. A line end at the very end adds no empty row.
    for (bool more = FirstLine(line); more; more = NextLine(line))
        m_aTextRows.Add(SplitCells(line));
    m_WorkText.clear();
    m_nLineCursor = kNoLine;
    return 0;
}

size_t CCommonClipboard::CountTextLines()
{
    if (m_nDataKind != CLIP_KIND_TEXT && m_nDataKind != CLIP_KIND_WIDE_TEXT)
        return 0;
    FillWorkText();
    size_t lines = 0;
    // LineEnd takes the start by value and returns the next start by reference, so one variable
    // can serve for both. "a", CR LF, CR LF, "b" makes it 0, 3, 5 and 7, which is three lines, the
    // empty one included.
    for (size_t start = 0; start < m_WorkText.size(); ++lines)
        LineEnd(start, start);
    m_WorkText.clear();
    return lines;
}

// Brings both text kinds to one byte per character, so that the line and cell splitting needs only
// one version.
void CCommonClipboard::FillWorkText()
{
    m_WorkText.clear();
    if (m_nDataKind == CLIP_KIND_WIDE_TEXT)
    {
        // The low byte comes first in each pair, and an odd byte at the end is ignored. The bytes
        // 41 00 AC 20 give A and then a question mark, since 0x20AC does not fit in one byte.
        for (size_t i = 0; i + 1 < m_ClipText.size(); i += 2)
        {
            const unsigned ch = m_ClipText[i] | (static_cast<unsigned>(m_ClipText[i + 1]) << 8);
            if (ch == 0)
                break;
            m_WorkText.push_back(ch < 0x100 ? static_cast<BYTE>(ch) : static_cast<BYTE>('?'));
        }
    }
    else
    {
        for (BYTE b : m_ClipText)
        {
            if (b == 0)
                break;
            m_WorkText.push_back(b);
        }
    }
}

size_t CCommonClipboard::LineEnd(size_t start, size_t& next) const
{
    // A line ends at CR LF, a lone CR or a lone LF; a last line without an end is a line.
    size_t end = start;
    while (end < m_WorkText.size() && m_WorkText[end] != '\r' && m_WorkText[end] != '\n')
        ++end;
    // For a last line without a line end, next lies one past the size: in "ab", CR LF, "cd" the
    // second line starts at 4, ends at 6 and sets next to 7. Callers must therefore test with >=
    // or <, not for equality.
    next = end + 1;
    if (end < m_WorkText.size() && m_WorkText[end] == '\r' && end + 1 < m_WorkText.size() &&
        m_WorkText[end + 1] == '\n')
        ++next;
    return end;
}

bool CCommonClipboard::FirstLine(std::string& line)
{
    // Only places the cursor and leaves the reading to NextLine, so an empty text ends the loop at
    // once. FillWorkText must have run before.
    m_nLineCursor = m_WorkText.empty() ? kNoLine : 0;
    return NextLine(line);
}

bool CCommonClipboard::NextLine(std::string& line)
{
    line.clear();
    if (m_nLineCursor == kNoLine || m_nLineCursor >= m_WorkText.size())
    {
        m_nLineCursor = kNoLine;
        return false;
    }
    size_t next = 0;
    const size_t end = LineEnd(m_nLineCursor, next);
    line.assign(m_WorkText.begin() + static_cast<std::ptrdiff_t>(m_nLineCursor),
                m_WorkText.begin() + static_cast<std::ptrdiff_t>(end));
    // Moved only after the line is copied, because the start of the line is still needed for the
    // copy.
    m_nLineCursor = next;
    return true;
}

CClipboardRow CCommonClipboard::SplitCells(const std::string& line)
{
    CClipboardRow row;
    size_t cell = 0;
    // The loop runs one step past the last character to close the last cell. An empty line thus
    // gives one empty cell, and "a", tab, tab, "b" gives three cells with an empty one in the
    // middle.
    for (size_t k = 0; k <= line.size(); ++k)
    {
        if (k == line.size() || line[k] == '\t')
        {
            row.AddColumn(CString(line.substr(cell, k - cell).c_str()));
            cell = k + 1;
        }
    }
    return row;
}

long CCommonClipboard::ParseChartRows(const CHT_RECTANGLE& rect, const Pd_ID& chart)
{
    m_aCharts.RemoveAll();
    if (m_nDataKind != CLIP_KIND_TEXT && m_nDataKind != CLIP_KIND_WIDE_TEXT)
        return 0;
    // ParseChartRow has no parameter for the first column and takes it from this member, so it
    // must be set before the first row is parsed.
    m_nFirstColumn = rect.startColumn;
    long status = SplitText();
    if (status != 0)
        return status;
    for (int i = 0; i < m_aTextRows.GetSize(); ++i)
    {
        PdStatus row;
        status = ParseChartRow(m_aTextRows[i], chart, static_cast<WORD>(rect.startRow + i), row);
        if (status != 0)
        {
            // One failing row discards all of them, so a paste is taken whole or not at all. A
            // cell that merely can't be read as an address or value does not fail; it is kept as
            // marked text.
            m_aCharts.RemoveAll();
            return status;
        }
        m_aCharts.Add(row);
    }
    return 0;
}

long CCommonClipboard::ParseChartRow(const CClipboardRow& cells, const Pd_ID& chart, WORD row, PdStatus& status)
{
    status = PdStatus();
    // Cells cover consecutive columns. A row that starts at the address or format column has its
    // format by the time the new value is reached; one that starts later takes the format from the
    // chart's existing row.
    bool formatGiven = false;
    for (int k = 0; k < cells.GetColumnCount(); ++k)
    {
        const CString cell = cells.GetColumn(k);
        const LONG column = m_nFirstColumn + k;
        long result = 0;
        if (column == kChtAddress)
        {
            int removed = 0;
            const CString text = CBuildOperand().RemoveExtraOperandInfo(cell, removed);
            COperand operand;
            result = ParseChartAddress(chart, row, text, operand);
            if (result != 0)
                return result;
            status.SetOperand(operand);
            // Only a parsed variable gets here; raw text carries bit 1 and is stored as it is.
            if (operand.m_nKind == OPERAND_VARIABLE && (operand.m_dwFlags & 1) == 0)
            {
                // A local variable can't be resolved in the chart, so the row is kept and marked
                // as an illegal use.
                if ((operand.m_Variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) != 0)
                    status.SetIllegalUse(1);
                else
                {
                    operand.m_Variable.m_wFlags = 1;
                    ADDRESS_STRUCT address;
                    result = DM_GLOBAL_GetAddrStructFromOperand(operand, MainUnit(), address);
                    // Tested before the general failure check, because a symbol that has no
                    // address yet is accepted: the row keeps the name and isn't marked as illegal.
                    if (result == SC_NO_SYMBOL_ADDRESS)
                    {
                        operand.m_dwFlags &= ~static_cast<DWORD>(2);
                        status.SetOperand(operand);
                        status.SetIllegalUse(0);
                    }
                    else if (result < 0)
                        return result;
                    else
                        status.SetOperand(operand);
                }
            }
        }
        else if (column == kChtFormat)
        {
            STATUS_FORMAT format = STATUS_FORMAT_NONE;
            result = ParseDisplayFormat(cell, format);
            if (result != 0)
                return result;
            status.SetStatusFormat(format);
            formatGiven = true;
        }
        else if (column == kChtNewValue)
        {
            // A format cell makes ParseStatusValue work from this row alone. Without one it loads
            // the stored row, and keepRow lets it carry on when there is none.
            result = ParseStatusValue(cell, status, chart, row, TRUE, formatGiven ? TRUE : FALSE);
            if (result != 0)
                return result;
        }
    }
    return 0;
}

long CCommonClipboard::ParseSymbolRows(const SYM_RECTANGLE& rect)
{
    if (m_nDataKind != CLIP_KIND_TEXT && m_nDataKind != CLIP_KIND_WIDE_TEXT)
        return 0;
    m_aSymbols.RemoveAll();
    long status = SplitText();
    if (status != 0)
        return status;
    // Read once for the whole paste, so that all rows are split into columns in the same way.
    const int setting = DataTypeColumn() ? 1 : 0;
    for (int i = 0; i < m_aTextRows.GetSize(); ++i)
    {
        PdGlobal symbol;
        status = ParseSymbolRow(m_aTextRows[i], rect.startColumn, setting, symbol);
        if (status != 0)
        {
            m_aSymbols.RemoveAll();
            return status;
        }
        m_aSymbols.Add(symbol);
    }
    return 0;
}

long CCommonClipboard::ParseSymbolRow(const CClipboardRow& cells, LONG firstColumn, int dataTypeSetting,
                                      PdGlobal& symbol)
{
    symbol = PdGlobal();
    for (int k = 0; k < cells.GetColumnCount(); ++k)
    {
        CString cell = cells.GetColumn(k);
        LONG column = firstColumn + k;
        // Without the type column the third cell of a full row is the comment. Starting at column
        // 3, cell 2 counts as column 5 and is moved to 6.
        if (column == kSymType && dataTypeSetting == 0)
            column = kSymComment;
        switch (column)
        {
        case kSymName:
        {
            cell.TrimLeft();
            cell.TrimRight();
            // Cut before the check, so that a name that is too long is shortened rather than
            // marked as illegal for its length.
            if (cell.GetLength() > kSymbolNameLength)
                cell = cell.Left(kSymbolNameLength);
            DWORD flags = 0;
            CString name;
            SymValidate::Name(cell, flags, name);
            // The name is stored even when a flag is raised, so the user sees the bad name in the
            // table and can correct it.
            symbol.SetName(PdString(name));
            symbol.SetIllegalUseName((flags & 0x08) != 0 ? 1 : 0);
            symbol.SetIllegalSyntaxName((flags & 0x40) != 0 ? 1 : 0);
            break;
        }
        case kSymValue:
        {
            symbol.SetIllegalRangeAddress(0);
            DWORD flags = 0;
            COperand value;
            SymValidate::Value(cell, flags, value);
            if ((flags & 0x80) != 0)
            {
                symbol.SetIllegalSyntaxValue(1);
                // The cell text is kept unchanged; BuildSymbolRowText and AddChartRow handle
                // values marked this way by their text.
                symbol.SetBadValue(PdString(cell));
            }
            else
            {
                symbol.SetIllegalSyntaxValue(0);
                symbol.SetValue(value);
                symbol.SetDirectAddress(value.m_nKind == OPERAND_ADDRESS ? 1 : 0);
            }
            break;
        }
        case kSymType:
        {
            DWORD mask = 0;
            const bool ok = CBuildOperand().GetDataTypeMask(cell, mask) != 0;
            if (ok)
                symbol.SetDataType(mask);
            // An unknown type marks both the type and the use of the value, and the data type
            // itself stays at its default.
            symbol.SetIllegalDataType(ok ? 0 : 1);
            symbol.SetIllegalUseValue(ok ? 0 : 1);
            break;
        }
        case kSymComment:
            symbol.SetComment(PdString(cell));
            break;
        default:
            break;
        }
    }
    return 0;
}

// ---- typed addresses and values ----

long CCommonClipboard::ParseChartAddress(const Pd_ID& chart, WORD row, const CString& text, COperand& operand)
{
    VARIABLE_STRUCT typed;
    typed.m_eKind = ADDR_DIRECT;
    typed.m_strName = text;
    // The operand starts as raw text with bit 1 set. If the text can't be parsed, or is a literal
    // and so no address, this is what the caller gets, along with status 0.
    operand.SetVariable(typed);
    operand.m_dwFlags = 1;
    COperand parsed;
    if (!VerbParseOperand(text, parsed) || parsed.m_nKind == OPERAND_LITERAL)
        return 0;
    PdStatus current;
    long status = g_ChtDataMgr.GetRow(chart, row, current);
    // The row is read only for its status: a row that doesn't exist yet is fine, any other failure
    // stops the parsing.
    if (status < 0 && status != SC_CHT_NO_ROW)
        return status;
    operand = parsed;
    // The scope has to be settled before the conversion, which works on the scoped operand and
    // writes its result back into the same object.
    status = g_Store.ScopeOperand(MainUnit(), operand);
    if (status < 0)
        return status;
    return g_Store.ConvertOperand(MainUnit(), operand, operand);
}

long CCommonClipboard::ParseDisplayFormat(const CString& text, STATUS_FORMAT& format)
{
    format = STATUS_FORMAT_NONE;
    CString name = text;
    name.TrimLeft();
    if (name.IsEmpty())
    {
        // An empty cell means format 0 and is no error. STATUS_FORMAT_NONE remains only when the
        // function fails.
        format = static_cast<STATUS_FORMAT>(0);
        return 0;
    }
    // Goes through the nine format names in the language of the loaded texts, ignoring case. Text
    // copied under another language may therefore match none of them.
    for (LONG f = 0; f < 9; ++f)
    {
        if (FormatName(f).CompareNoCase(name) == 0)
        {
            format = static_cast<STATUS_FORMAT>(f);
            return 0;
        }
    }
    return SC_FORMAT_UNKNOWN;
}

// Returns 2 when the text is a literal, with literal filled, and 0 otherwise, with bytes holding
// the characters. Empty text gives 0 and no bytes. An address or a name also counts as plain text
// here.
int ParseLiteralText(const CString& text, LITERAL_STRUCT& literal, CByteArray& bytes)
{
    if (!text.IsEmpty())
    {
        COperand operand;
        if (VerbParseOperand(text, operand) && operand.m_nKind == OPERAND_LITERAL)
        {
            literal = operand.m_Literal;
            return 2;
        }
    }
    bytes.RemoveAll();
    for (char c : text.Str())
        bytes.Add(static_cast<BYTE>(c));
    return 0;
}

long CCommonClipboard::ParseStatusValue(const CString& text, PdStatus& status, const Pd_ID& chart, WORD row,
                                        BOOL keepRow, BOOL deriveFormat)
{
    if (!deriveFormat)
    {
        // Reading the stored row overwrites status, so the caller's version is saved first and put
        // back when there is no row and keepRow is set.
        const PdStatus given = status;
        const long result = g_ChtDataMgr.GetRow(chart, row, status);
        if (result < 0)
        {
            if (!keepRow)
                return result;
            status = given;
        }
    }
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_ASCII;
    literal.m_eSize = OPSIZE_UNDEFINED;
    CByteArray bytes;
    CString typed = text;
    typed.TrimLeft();

    enum
    {
        kText,
        kString,
        kLiteral
    } outcome = kText;
    std::vector<BYTE> stringBytes;
    // A row in string format goes through the parser as a string and is never tried as a number.
    // If no bytes come out, the characters are kept as unreadable text.
    if (status.GetStatusFormat() == static_cast<STATUS_FORMAT>(6))
    {
        g_Parser.SetInputText(typed.Str());
        if (g_Parser.ParseOperand() == 0 && g_Parser.GetOperandBytes(stringBytes) && !stringBytes.empty())
            outcome = kString;
        else
            for (char c : typed.Str())
                bytes.Add(static_cast<BYTE>(c));
    }
    else if (ParseLiteralText(typed, literal, bytes) == 2)
        outcome = kLiteral;

    if (outcome == kString)
    {
        status.SetWriteIllegalSyntax(0);
        CByteArray write;
        for (BYTE b : stringBytes)
            write.Add(b);
        // The row may refuse a text that is too long; the syntax mark is already cleared by then,
        // so callers must not use status after an error.
        if (!status.SetStrWrite(write))
            return SC_VALUE_TOO_LARGE;
        LITERAL_STRUCT stringLiteral;
        stringLiteral.m_eType = LITERAL_ASCII;
        stringLiteral.m_eSize = OPSIZE_BYTE;
        // For a string the literal holds only the length; the characters themselves are in the
        // write bytes. Its size is one byte, so the size check in ParseOperandValue lets it
        // through for a byte address.
        stringLiteral.m_Data.m_ulValue = static_cast<DWORD>(stringBytes.size());
        status.SetWriteLiteral(stringLiteral);
        if (deriveFormat)
            status.SetStatusFormat(static_cast<STATUS_FORMAT>(6));
        return 0;
    }
    if (outcome == kLiteral)
    {
        status.SetWriteIllegalSyntax(0);
        // A reference into the literal, so the changes below reach both SetWriteLiteral and
        // SetWrite.
        DWORD& value = literal.m_Data.m_ulValue;
        if (literal.m_eType == LITERAL_ASCII && literal.m_eSize == OPSIZE_DWORD)
        {
            // Characters are written in the reverse byte order of the parsed number: 0x41424344
            // becomes 0x44434241. The text goes, since it would no longer match the value.
            value = ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
            literal.m_Data.m_strText = CString();
        }
        else if (literal.m_eType == LITERAL_ASCII && literal.m_eSize == OPSIZE_WORD)
        {
            // The same swap for two characters: 0x4142 becomes 0x4241.
            value = ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
            literal.m_Data.m_strText = CString();
        }
        else if (status.GetStatusFormat() == static_cast<STATUS_FORMAT>(4) && literal.m_eType != LITERAL_REAL)
        {
            // Hex digits typed for a real are taken as its bit pattern, so the value stays and
            // only the type changes.
            if (literal.m_eType == LITERAL_HEX)
                literal.m_eType = LITERAL_REAL;
            else
            {
                char number[64];
                // A whole number is turned into the bits of the real with that value: 5 is printed
                // as 5.0, read as a float and stored as 0x40A00000.
                ZelNumbers::FormatInto(number, sizeof number, "%.1lf", static_cast<double>(static_cast<LONG>(value)));
                const float real = ZelNumbers::ReadFloat(number);
                std::memcpy(&value, &real, sizeof value);
            }
        }
        status.SetWriteLiteral(literal);
        status.SetWrite(value);
        if (deriveFormat)
        {
            // The numbers are the same ones that FormatName takes. Bool and binary literals share
            // format 3, and a type not listed gets format 0.
            int format = 0;
            switch (literal.m_eType)
            {
            case LITERAL_BOOL:
                format = 3;
                break;
            case LITERAL_UNSIGNED:
                format = 1;
                break;
            case LITERAL_HEX:
                format = 2;
                break;
            case LITERAL_BINARY:
                format = 3;
                break;
            case LITERAL_ASCII:
                format = 5;
                break;
            case LITERAL_REAL:
                format = 4;
                break;
            default:
                format = 0;
                break;
            }
            status.SetStatusFormat(static_cast<STATUS_FORMAT>(format));
        }
        return 0;
    }
    // Kept as text: the row shows it as a value that could not be read.
    if (!status.SetStrWrite(bytes))
        return SC_VALUE_TOO_LARGE;
    status.SetWriteIllegalSyntax(1);
    return 0;
}

long CCommonClipboard::ParseOperandValue(const CString& text, PdStatus& status, const COperand& operand,
                                         LITERAL_TYPE expected)
{
    // Set before parsing, because ParseStatusValue picks its string and real handling by the
    // format found in status.
    if (expected == LITERAL_STRING)
        status.SetStatusFormat(static_cast<STATUS_FORMAT>(6));
    else if (expected == LITERAL_REAL)
        status.SetStatusFormat(static_cast<STATUS_FORMAT>(4));
    // With deriveFormat set the chart is not read, so the empty ID and row 0 are never looked up.
    long result = ParseStatusValue(text, status, Pd_ID(), 0, TRUE, TRUE);
    if (result != 0)
        return result;
    // The chart keeps an unreadable value for the user to correct, but a write or force needs a
    // real value, so here the mark becomes an error.
    if (status.IsWriteIllegalSyntax())
        return SC_VALUE_UNREADABLE;
    ADDRESS_STRUCT address;
    result = DM_GLOBAL_GetAddrStructFromOperand(operand, MainUnit(), address);
    if (result < 0)
        return result;
    if ((address.m_eArea & (AREA_T | AREA_C)) != 0)
    {
        if (expected == LITERAL_BOOL)
            return SC_BOOL_FOR_TIMER;
        // A timer or counter is compared as a word whatever size its address carries, so a double
        // word literal is refused for it.
        address.m_eSize = OPSIZE_WORD;
    }
    // Relies on the sizes being numbered in ascending order. A word literal fits a double word
    // operand; the reverse is refused.
    if (address.m_eSize < status.GetWriteLiteral().m_eSize)
        return SC_VALUE_TOO_LARGE;
    // Only set when all checks have passed, so a status with this operand has a value that fits
    // it.
    status.SetOperand(operand);
    return 0;
}

long CCommonClipboard::ParseLadOperandValue(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                                            const CString& text, PdStatus& status)
{
    COperand operand;
    CBaseOperand* pElementOperand = nullptr;
    OPERAND_FLAGS flags;
    eSIGZel_LITERAL_TYPE expected{};
    // The ladder cell supplies both the operand and the type it expects, so the text is judged by
    // where it was typed.
    const long result = g_LadderMgr.GetOperand(pou, network, location, operand, pElementOperand, &flags, expected);
    if (result < 0)
        return result;
    // The cast needs both enumerations to give the same numbers to the same literal types.
    return ParseOperandValue(text, status, operand, static_cast<LITERAL_TYPE>(expected));
}

long CCommonClipboard::ParseFbdOperandValue(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                            const CString& text, PdStatus& status)
{
    COperand operand;
    CBaseOperand* pElementOperand = nullptr;
    OPERAND_FLAGS flags;
    GRID_TICK_TYPE tick{};
    eSIGZel_LITERAL_TYPE expected{};
    // Does for a function block cell what ParseLadOperandValue does for a ladder cell; the tick
    // type is asked for only because the call returns it.
    const long result = g_FbdDataMgr.GetOperand(pou, network, cell, operand, pElementOperand, &flags, tick, expected);
    if (result < 0)
        return result;
    return ParseOperandValue(text, status, operand, static_cast<LITERAL_TYPE>(expected));
}

// ---- status texts of pointer operands ----

namespace
{

// The value read from the controller: the operand's first status value when it is a literal.
bool StatusLiteral(const CBaseOperand* pOperand, LITERAL_STRUCT& literal)
{
    // Works on the model operand behind the interface, whose entry 0 is the value read and entry 1
    // the target of a pointer. When false is returned, literal is left as it was.
    const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
    if (pModel == nullptr)
        return false;
    const CBaseOperand* pValue = pModel->GetOperandPtr(0);
    if (pValue == nullptr || pValue->GetOperandType() != OPERAND_LITERAL)
        return false;
    literal = static_cast<COperand>(*pValue).m_Literal;
    return true;
}

} // namespace

CString BuildOperandStatusText(const CBaseOperand* pOperand)
{
    LITERAL_STRUCT literal;
    // No value read yet means an empty text, not a zero that could be taken for a real value.
    if (!StatusLiteral(pOperand, literal))
        return CString();
    const CBuildOperand build;
    CString text = build.BuildLiteralStatusString(literal);
    // An indirect operand also shows where its pointer pointed.
    const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
    // The model needs no null test here, since StatusLiteral returned true only after finding it.
    // A value text of 12 with the target text VB100 becomes 12 (VB100).
    const CBaseOperand* pTarget = pModel->GetOperandPtr(1);
    if (pTarget != nullptr && pTarget->GetOperandType() == OPERAND_ADDRESS)
        text = CString(
            (text.Str() + " (" + build.BuildAddressString(static_cast<COperand>(*pTarget).m_Address).Str() + ")")
                .c_str());
    return text;
}

CString BuildOperandHexStatusText(const CBaseOperand* pOperand)
{
    LITERAL_STRUCT literal;
    if (StatusLiteral(pOperand, literal))
        literal.m_eType = LITERAL_HEX;
    else
    {
        // Without a value the builder still runs, on a literal with no format and no size, so the
        // text shown is the builder's own and not the empty text of BuildOperandStatusText.
        literal = LITERAL_STRUCT();
        literal.m_eType = LITERAL_NOFORMAT;
        literal.m_eSize = OPSIZE_UNDEFINED;
        literal.m_Data.m_ulValue = 0;
        literal.m_Data.m_strText = CString();
    }
    return CBuildOperand().BuildLiteralStatusString(literal);
}
