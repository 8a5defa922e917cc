// PdChtDataMgr: the rows of a status chart: operands, display formats and write values with
// their marks, row settings, the next address, sorting and rectangles.
#include <Datawarden/documents/PdChtDataMgr.h>

#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Ifaceset/codec/COperandTextSettings.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>

namespace
{

// Mark bits of a chart row.
constexpr WORD kNoTrend = 0x01;
// AdjustFormat renews this mark whenever it runs: set if the operand yields no address and bit 0
// of the operand's flags is clear, otherwise cleared.
constexpr WORD kUndefined = 0x02;
// Three bits in one mask, 0x04, 0x08 and 0x10. UpdateChart sets at most one of them in a row and
// clears the others.
constexpr WORD kForcedMarks = 0x1C;
constexpr WORD kReadValid = 0x20;
// The write literal does not suit the address in size or type; AdjustFormat works this out again
// from the literal.
constexpr WORD kWriteMisfit = 0x40;
// The row has no usable write value: it is empty, was cleared, or its text breaks the syntax.
constexpr WORD kNoWrite = 0x80;

// The areas I to S.
constexpr DWORD kInToS = 0x7FF;

// In this mode timers and counters lose display format 8, and SetAddress takes a variable's format
// from its symbol's data type.
bool IecMode()
{
    return COperandTextSettings::GetProgrammingMode() == 1;
}

// Changes the given bits alone; the row's other marks and the upper byte of the flags stay as they
// are.
void SetMarks(PdStatus& status, WORD bits, bool on)
{
    const WORD flags = status.GetFlags();
    status.SetFlags(static_cast<WORD>(on ? (flags | bits) : (flags & ~bits)));
}

CHT_RECTANGLE Cell(LONG first, LONG last, WORD row)
{
    CHT_RECTANGLE rect;
    rect.startColumn = first;
    rect.endColumn = last;
    rect.startRow = row;
    rect.endRow = row;
    return rect;
}

bool IsTimerOrCounter(DWORD area)
{
    return area == AREA_T || area == AREA_C;
}

// Chart operands are resolved as though they stood in this unit. The function static is built on
// the first call and shared afterwards.
const Pd_ID& MainUnit()
{
    static const Pd_ID main(1000, 0, 0, GUID_NULL);
    return main;
}

// Null without an open project, so callers test the result before using it.
PdStatusChartMap* ChartMap()
{
    return g_pProject != nullptr ? g_pProject->GetStatusChartMap() : nullptr;
}

} // namespace

// Common path for editing one row: read a copy, let change edit it, write it back with one SetRow.
// If change fails, nothing is written and the stored row stays as it was. A negative result from
// change becomes the method's result.
template <class F>
LONG PdChtDataMgr::ChangeRow(const Pd_ID& id, WORD row, int bUndo, LONG column, CHT_UNDO_OPTION option, F&& change)
{
    PdStatus status;
    LONG result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    if (bUndo)
    {
        // Recording has to open before SetRow so that it can take the old contents. Each
        // successful RecordOn is paired with the RecordOff below, on failure too.
        result = m_Cht.RecordOn(id, Cell(column, column, row), option);
        if (result < 0)
            return result;
    }
    result = change(status);
    if (result >= 0)
        result = m_Cht.SetRow(id, row, status);
    if (result >= 0)
        m_bModified = 1;
    if (bUndo)
    {
        // An error from closing the recording is reported only if the edit itself went well, so
        // the first error is the one returned.
        const LONG off = m_Cht.RecordOff();
        if (result >= 0)
            result = off;
    }
    return result;
}

// The operand is taken by value, so setting a variable's flags to 1 for the lookup does not reach
// the caller's operand. SetAddress stores the same flag value for variables that resolve.
LONG PdChtDataMgr::GetAddressStruct(COperand operand, ADDRESS_STRUCT& address)
{
    if (operand.m_nKind == OPERAND_VARIABLE)
        operand.m_Variable.m_wFlags = 1;
    return DM_GLOBAL_GetAddrStructFromOperand(operand, MainUnit(), address);
}

// Brings a row's format and marks into line with what its operand means now. It edits the status
// passed in and does not write to the chart, so a caller that wants the result kept must call
// SetRow.
LONG PdChtDataMgr::AdjustFormat(PdStatus& status)
{
    ADDRESS_STRUCT address;
    const LONG result = GetAddressStruct(status.GetOperand(), address);
    // An operand without an address is a normal state of a row, not a failure: it gets the
    // undefined mark and the signed format, and the method succeeds.
    if (result == SC_DW_GLOBAL_NOT_ADDRESS)
    {
        SetMarks(status, kUndefined, (status.GetOperand().m_dwFlags & 1) == 0);
        status.SetFormat(STATUS_FORMAT_SIGNED);
        return 0;
    }
    if (result < 0)
        return result;
    SetMarks(status, kUndefined, false);
    LONG f = status.GetStatusFormat();
    const OPERAND_SIZE size = address.m_eSize;
    const DWORD area = address.m_eArea;
    // Timers and counters turn 4 into 5, 6 and 7 into 8, and 9 or more into 0. The IEC test comes
    // last so that it also catches a 6 or 7 that has just become 8 and turns it into 0.
    if (IsTimerOrCounter(area))
    {
        if (f == 4)
            f = 5;
        else if (f == 6 || f == 7 || f == 8)
            f = 8;
        else if (f >= 9)
            f = 0;
        if (IecMode() && f == 8)
            f = 0;
    }
    else
    {
        // A bit is shown as 8 whatever was asked. Bytes keep 6 only in V memory, words go back to
        // 0 from 6 upwards, and only double words keep 4. GetFormatTypes offers the same choices,
        // so a change here needs one there.
        switch (size)
        {
        case OPSIZE_BIT:
            f = 8;
            break;
        case OPSIZE_BYTE:
            if (f == 4)
                f = 5;
            else if (f == 6 && area != AREA_V)
                f = 0;
            else if (f >= 7)
                f = 0;
            break;
        case OPSIZE_WORD:
            if (f == 4)
                f = 5;
            else if (f >= 6)
                f = 0;
            break;
        case OPSIZE_DWORD:
            if (f >= 6)
                f = 0;
            break;
        default:
            break;
        }
    }
    status.SetFormat(static_cast<STATUS_FORMAT>(f));
    // Text that breaks the syntax has no literal worth measuring, so the misfit mark is left alone
    // for it.
    if (!status.IsWriteIllegalSyntax())
    {
        SetMarks(status, kWriteMisfit, false);
        const LITERAL_STRUCT& literal = status.GetWriteLiteral();
        // A literal without a size counts as a misfit unless the row shows strings.
        if (literal.m_eSize == OPSIZE_UNDEFINED)
            SetMarks(status, kWriteMisfit, f != STATUS_FORMAT_STRING);
        else
        {
            // A timer or counter not shown as a bit is measured as a word, whatever size its
            // address carries. A double word literal is therefore too large for it. The comparison
            // relies on the size constants growing with the width.
            const LONG s = IsTimerOrCounter(area) && f != STATUS_FORMAT_BIT ? OPSIZE_WORD : size;
            if (literal.m_eSize > s)
                SetMarks(status, kWriteMisfit, true);
            // A real number needs a double word. On a smaller address the row is marked and falls
            // back to the signed format.
            if (literal.m_eType == LITERAL_REAL && s != OPSIZE_DWORD)
            {
                SetMarks(status, kWriteMisfit, true);
                status.SetFormat(STATUS_FORMAT_SIGNED);
            }
        }
    }
    return 0;
}

// The adjustment applies to the caller's copy, so reading a row does not modify the chart. Methods
// here that call m_Cht.GetRow directly see the format and marks as stored.
LONG PdChtDataMgr::GetRow(const Pd_ID& id, WORD row, PdStatus& status) const
{
    const LONG result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    return AdjustFormat(status);
}

LONG PdChtDataMgr::GetRow(const Pd_ID& id, WORD row, PdStatus& status, PdTrendData*& pTrend) const
{
    const LONG result = m_Cht.GetRow(id, row, status, pTrend);
    if (result < 0)
        return result;
    return AdjustFormat(status);
}

LONG PdChtDataMgr::InsertAt(const Pd_ID& id)
{
    if (id.type != 4000 && id.type != 4001)
        return SC_OBJ_BAD_CHART_TYPE;
    return m_Cht.InsertAt(id);
}

// Goes straight to the chart, with no undo recording and without setting m_bModified.
LONG PdChtDataMgr::SetViewType(const Pd_ID& id, LONG viewType)
{
    PdStatusChart* pChart = nullptr;
    const LONG result = m_Cht.GetStatChart(id, pChart);
    if (result >= 0 && pChart != nullptr)
        pChart->SetViewType(viewType);
    return result;
}

LONG PdChtDataMgr::SetAddress(const Pd_ID& id, WORD row, const COperand& operand, int bUndo)
{
    // The old row supplies its display format and nothing else. The new row starts from a fresh
    // status, so marks, write value and row settings do not carry over to the new operand.
    PdStatus old;
    LONG result = m_Cht.GetRow(id, row, old);
    if (result < 0)
        return result;
    PdStatus fresh;
    COperand stored = operand;
    fresh.SetFormat(old.GetStatusFormat());
    ADDRESS_STRUCT address;
    result = GetAddressStruct(operand, address);
    // An unresolved name may still be entered. A variable flagged local is kept as typed and
    // barred from trends; another variable is stored with flags 1 and may be trended.
    if (result == SC_DW_GLOBAL_NOT_ADDRESS)
    {
        if (operand.m_nKind == OPERAND_VARIABLE)
        {
            SetMarks(fresh, kNoTrend, true);
            if ((operand.m_Variable.m_wFlags & VARIABLE_STRUCT::FLAG_LOCAL) == 0)
            {
                stored.m_Variable.m_wFlags = 1;
                stored.m_dwFlags &= ~0x2u;
                SetMarks(fresh, kNoTrend, false);
            }
        }
    }
    else if (result < 0)
        return result;
    else
    {
        if (operand.m_nKind == OPERAND_VARIABLE)
        {
            stored.m_Variable.m_wFlags = 1;
            stored.m_dwFlags &= ~0x2u;
        }
        const DWORD area = address.m_eArea;
        // Trends are refused unless an area below allows them. Analog words need a direct address
        // at an even offset: offset 4 passes, 5 does not. The other areas need a direct address
        // whose area bits all lie within kInToS.
        bool noTrend = true;
        if (area == AREA_AI || area == AREA_AQ)
            noTrend = !(address.m_eMode == ADDR_DIRECT && (address.m_ulOffset & 1) == 0);
        else if ((area & kInToS) != 0 && (area & ~kInToS) == 0)
            noTrend = address.m_eMode != ADDR_DIRECT;
        SetMarks(fresh, kNoTrend, noTrend);
        // Once the address is known, its size decides the format and the old one is dropped: bit
        // for a bit, unsigned for a byte, signed for larger sizes.
        fresh.SetFormat(address.m_eSize == OPSIZE_BIT    ? STATUS_FORMAT_BIT
                        : address.m_eSize == OPSIZE_BYTE ? STATUS_FORMAT_UNSIGNED
                                                         : STATUS_FORMAT_SIGNED);
        // The symbol's data type refines the choice made from the size. A REAL in a double word
        // becomes floating point, where the size alone would have given signed. Symbols with a bit
        // of 0x7E set are passed over.
        if (IecMode() && operand.m_nKind == OPERAND_VARIABLE)
        {
            PdGlobal symbol;
            if (g_SymDataMgr.GetSymbol(address, symbol, GUID_NULL) >= 0 && (symbol.GetFlags() & 0x7E) == 0)
            {
                const DWORD type = symbol.GetDataType();
                fresh.SetFormat((type & (DT_BOOL | DT_BOOL2)) != 0             ? STATUS_FORMAT_BIT
                                : (type & DT_REAL) != 0                        ? STATUS_FORMAT_FLOAT
                                : (type & (DT_BYTE | DT_WORD | DT_DWORD)) != 0 ? STATUS_FORMAT_UNSIGNED
                                                                               : STATUS_FORMAT_SIGNED);
            }
        }
    }
    fresh.SetOperand(stored);
    if (bUndo)
    {
        // The undo rectangle covers column 1 of this row. ReplaceRows passes bUndo as 0 because it
        // already has a recording open around its calls.
        result = m_Cht.RecordOn(id, Cell(1, 1, row), 0);
        if (result < 0)
            return result;
    }
    result = m_Cht.SetRow(id, row, fresh);
    if (bUndo)
    {
        const LONG off = m_Cht.RecordOff();
        if (result >= 0)
            result = off;
    }
    m_bModified = 1;
    return result;
}

// The format is stored unchecked. One that does not suit the address is corrected when the row is
// read through GetRow, which runs AdjustFormat.
LONG PdChtDataMgr::SetFormat(const Pd_ID& id, WORD row, STATUS_FORMAT format, int bUndo)
{
    return ChangeRow(id, row, bUndo, 2, 1,
                     [&](PdStatus& status) -> LONG
                     {
                         status.SetFormat(format);
                         return 0;
                     });
}

LONG PdChtDataMgr::SetWrite(const Pd_ID& id, WORD row, const PdStatus& source, int bUndo)
{
    ADDRESS_STRUCT address;
    // The source's operand is resolved before ChangeRow opens a recording, so an undefined symbol
    // is refused without leaving an undo step.
    const LONG resolved = GetAddressStruct(source.GetOperand(), address);
    if (resolved == SC_DW_GLOBAL_NOT_ADDRESS)
        return SC_CHT_SYMBOL_UNDEFINED;
    if (resolved < 0)
        return resolved;
    return ChangeRow(id, row, bUndo, 2, 2,
                     [&](PdStatus& status) -> LONG
                     {
                         status.SetFormat(source.GetStatusFormat());
                         // Illegal text is stored with its mark rather than refused, so the user's
                         // entry stays in the row.
                         SetMarks(status, kNoWrite, source.IsWriteIllegalSyntax());
                         if (source.IsWriteEmpty())
                             status.SetWriteEmpty();
                         else
                         {
                             status.SetWrite(source.GetWrite());
                             status.SetStrWrite(source.GetStrWrite());
                         }
                         // The literal is copied even for an empty write, as AdjustFormat measures
                         // it later to set the misfit mark.
                         status.SetWriteLiteral(source.GetWriteLiteral());
                         return 0;
                     });
}

LONG PdChtDataMgr::IncrementFormat(const Pd_ID& id, WORD row)
{
    return ChangeRow(id, row, TRUE, 2, 1,
                     [&](PdStatus& status) -> LONG
                     {
                         const LONG f = status.GetStatusFormat();
                         // The plain step may land on a format the address cannot show, and
                         // AdjustFormat then moves it on. A word goes from 3 through 4 to 5, and
                         // from 5 through 6 to 0; a timer outside IEC mode goes from 5 through 6
                         // to 8.
                         status.SetFormat(static_cast<STATUS_FORMAT>(f >= 9 ? 0 : f + 1));
                         return AdjustFormat(status);
                     });
}

// Appends the allowed formats without emptying the array first. A word gives 0, 1, 2, 3, 5; a
// double word adds 4, a byte in V memory adds 6, and a timer or counter outside IEC mode adds 8. A
// row without an address offers 0 alone.
LONG PdChtDataMgr::GetFormatTypes(const Pd_ID& id, WORD row, CDWordArray& formats) const
{
    PdStatus status;
    LONG result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    ADDRESS_STRUCT address;
    result = GetAddressStruct(status.GetOperand(), address);
    if (result == SC_DW_GLOBAL_NOT_ADDRESS)
    {
        formats.Add(0);
        return 0;
    }
    if (result < 0)
        return result;
    const bool timerOrCounter = IsTimerOrCounter(address.m_eArea);
    if (address.m_eSize == OPSIZE_BIT && !timerOrCounter)
    {
        formats.Add(8);
        return 0;
    }
    for (DWORD f : {0u, 1u, 2u, 3u})
        formats.Add(f);
    if (address.m_eSize == OPSIZE_DWORD)
        formats.Add(4);
    formats.Add(5);
    if (address.m_eSize == OPSIZE_BYTE && address.m_eArea == AREA_V)
        formats.Add(6);
    if (timerOrCounter && !IecMode())
        formats.Add(8);
    return 0;
}

LONG PdChtDataMgr::IncrementAddress(const Pd_ID& id, WORD row)
{
    WORD rows = 0;
    LONG result = GetNumberRows(id, rows);
    if (result < 0)
        return result;
    if (rows >= MaxRows)
        return SC_CHT_TOO_MANY_ROWS;
    PdStatus status;
    result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    // The stored marks decide here: a row that cannot be trended or whose operand is undefined has
    // no successor.
    if ((status.GetFlags() & (kNoTrend | kUndefined)) != 0)
        return SC_CHT_NO_NEXT_ADDRESS;
    ADDRESS_STRUCT address;
    result = GetAddressStruct(status.GetOperand(), address);
    if (result == SC_DW_GLOBAL_NOT_ADDRESS)
        return SC_CHT_NO_NEXT_ADDRESS;
    if (result < 0)
        return result;
    const DWORD area = address.m_eArea;
    // The step is the operand's width, so neighbours do not overlap: a word at offset 100 is
    // followed by 102, a double word by 104. Bit offsets count bits, so bit 7 of byte 0 (offset 7)
    // is followed by offset 8, bit 0 of byte 1. Timers, counters and HC go up by one number.
    if ((area & (AREA_I | AREA_Q | AREA_AI | AREA_AQ | AREA_V | AREA_M | AREA_SM | AREA_S)) != 0)
        address.m_ulOffset += address.m_eSize == OPSIZE_WORD ? 2 : address.m_eSize == OPSIZE_DWORD ? 4 : 1;
    else if ((area & (AREA_T | AREA_C | AREA_HC)) != 0)
        address.m_ulOffset += 1;
    COperand next;
    next.SetAddress(address);
    // Starts at 1, so the symbol lookup is left out if the mode cannot be read. In mode 0 the new
    // address is shown by its symbol, if it has a suitable one.
    OPRND_ADDRESS_MODE mode = OPRND_ADDRESS_MODE(1);
    if (g_PrjDataMgr.GetAddressMode(mode) >= 0 && mode == 0)
    {
        PdGlobal symbol;
        if (g_SymDataMgr.GetSymbol(address, symbol, GUID_NULL) >= 0 && (symbol.GetFlags() & 0x7E) == 0)
        {
            VARIABLE_STRUCT variable;
            variable.m_eKind = ADDR_DIRECT;
            variable.m_wFlags = 1;
            variable.m_strName = symbol.GetName().m_Text;
            next.SetVariable(variable);
        }
    }
    // The copy carries over format and row settings. Read and write values belong to the old
    // address and are emptied.
    PdStatus fresh = status;
    fresh.SetOperand(next);
    fresh.SetWriteEmpty();
    fresh.SetRead(0);
    fresh.SetReadEmpty();
    // Keeps the upper byte of the flags and drops the old marks, leaving kNoWrite: 0x0125 becomes
    // 0x0180.
    fresh.SetFlags(static_cast<WORD>((status.GetFlags() & 0xFF00) | kNoWrite));
    const WORD below = static_cast<WORD>(row + 1);
    // The recording covers the row about to be inserted, and both the insertion and the SetRow
    // fall inside it, so one undo takes back the two together.
    result = m_Cht.RecordOn(id, Cell(1, 1, below), 3);
    if (result < 0)
        return result;
    result = m_Cht.InsertRow(id, below, 1);
    if (result >= 0)
        result = m_Cht.SetRow(id, below, fresh);
    const LONG off = m_Cht.RecordOff();
    m_bModified = 1;
    return result < 0 ? result : off;
}

LONG PdChtDataMgr::SetRowHeight(const Pd_ID& id, WORD row, LONG height, int bUndo)
{
    return ChangeRow(id, row, bUndo, 2, 1,
                     [&](PdStatus& status) -> LONG
                     {
                         status.SetRowHeight(height);
                         return 0;
                     });
}

// On failure height keeps the caller's value.
LONG PdChtDataMgr::GetRowHeight(const Pd_ID& id, WORD row, LONG& height) const
{
    PdStatus status;
    const LONG result = m_Cht.GetRow(id, row, status);
    if (result >= 0)
        height = status.GetTrdRowHeight();
    return result;
}

LONG PdChtDataMgr::SetRowActive(const Pd_ID& id, WORD row, int bActive, int bUndo)
{
    return ChangeRow(id, row, bUndo, 2, 1,
                     [&](PdStatus& status) -> LONG
                     {
                         status.SetRowActive(bActive);
                         return 0;
                     });
}

LONG PdChtDataMgr::SetLockRange(const Pd_ID& id, WORD row, int bLocked, int bUndo)
{
    return ChangeRow(id, row, bUndo, 2, 1,
                     [&](PdStatus& status) -> LONG
                     {
                         status.SetLockRange(bLocked);
                         return 0;
                     });
}

// The unnamed last argument has no effect: the change is made without an undo step. Minimum and
// maximum are stored as given, with no check of their order.
LONG PdChtDataMgr::SetMinMaxRange(const Pd_ID& id, WORD row, const TREND_VALUE& minimum, const TREND_VALUE& maximum,
                                  int)
{
    return ChangeRow(id, row, FALSE, 2, 1,
                     [&](PdStatus& status) -> LONG
                     {
                         status.SetMinRange(minimum);
                         status.SetMaxRange(maximum);
                         return 0;
                     });
}

// The time base is held by the project's chart map, not by a chart, so the id is ignored and the
// setting applies across charts. Without a project the call does nothing and still succeeds.
LONG PdChtDataMgr::SetTrendTimeBase(const Pd_ID&, TRD_TIMEBASE timeBase)
{
    if (PdStatusChartMap* pMap = ChartMap())
        pMap->SetTrendTimeBase(timeBase);
    return 0;
}

LONG PdChtDataMgr::SetTimeBase(const Pd_ID& id, WORD, TRD_TIMEBASE timeBase, int)
{
    return SetTrendTimeBase(id, timeBase);
}

// Without a project timeBase keeps the caller's value although the result is success, so callers
// should set it beforehand.
LONG PdChtDataMgr::GetTrendTimeBase(const Pd_ID&, TRD_TIMEBASE& timeBase) const
{
    if (PdStatusChartMap* pMap = ChartMap())
        timeBase = pMap->GetTrendTimeBase();
    return 0;
}

LONG PdChtDataMgr::TrendClear(const Pd_ID& id, WORD row)
{
    PdStatusChart* pChart = nullptr;
    LONG result = m_Cht.GetStatChart(id, pChart);
    if (result < 0 || pChart == nullptr)
        return result;
    // This needs the row inside the chart rather than a copy from GetRow, because the trend data
    // to clear is reached through the row itself.
    PdStatus* pRow = nullptr;
    if (!pChart->GetAt(row, pRow) || pRow == nullptr)
        return SC_OBJ_ROW_FAILED;
    pChart->TrendClear(pRow->GetTrendDataPtr());
    return 0;
}

LONG PdChtDataMgr::TrendClearChart(const Pd_ID& id)
{
    PdStatusChart* pChart = nullptr;
    const LONG result = m_Cht.GetStatChart(id, pChart);
    if (result >= 0 && pChart != nullptr)
        pChart->TrendClear();
    return result;
}

LONG PdChtDataMgr::ChtTabChange(const Pd_ID& id)
{
    PdStatusChart* pChart = nullptr;
    const LONG result = m_Cht.GetStatChart(id, pChart);
    if (result >= 0 && pChart != nullptr)
        pChart->RefreshSymUses();
    return result;
}

// Areas are compared by rank rather than by their mask value, and the rank depends on the mnemonic
// set in use, so the same chart can sort differently under another set. Area 0 ranks 0 without a
// lookup.
LONG PdChtDataMgr::CompareAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    const LONG set = COperandTextSettings::GetMnemonicSet();
    auto rank = [set](DWORD area) { return area == 0 ? 0 : PdSymDataMgr::AreaRank(area, set); };
    return PdSymDataMgr::CompareRankedAddress(a, b, rank(a.m_eArea), rank(b.m_eArea));
}

// The two unnamed row arguments are ignored: the whole chart is sorted. Orders other than
// ascending and descending leave the rows alone, though the undo history is flushed by then.
LONG PdChtDataMgr::Sort(const Pd_ID& id, WORD, WORD, SORT_ORDER order)
{
    PdStatusChart* pChart = nullptr;
    LONG result = m_Cht.GetStatChart(id, pChart);
    if (result < 0 || pChart == nullptr)
        return result;
    // A sort cannot be undone.
    m_Cht.FlushUndo(id);
    if (order != SORT_VALUE_ASCENDING && order != SORT_VALUE_DESCENDING)
        return 0;
    auto addressOf = [](const PdStatus* pRow)
    {
        ADDRESS_STRUCT address;
        if (pRow == nullptr || GetAddressStruct(pRow->GetOperand(), address) < 0)
        {
            // Rows without an address collect at the end of an ascending sort.
            address = ADDRESS_STRUCT();
            address.m_eSize = OPSIZE_BIT;
            address.m_eArea = static_cast<MEMORY_AREA_MASK>(13);
            address.m_ulOffset = 0;
        }
        return address;
    };
    const int rows = pChart->GetSize();
    // A bubble sort: each pass settles one more row at the end, and a pass without a swap ends the
    // work. Offsets 4, 2, 0 in one area become 2, 0, 4 and then 0, 2, 4. Rows that compare equal
    // are not swapped, so they keep their order in both directions.
    for (int pass = 0; pass + 1 < rows; ++pass)
    {
        bool swapped = false;
        for (int i = 0; i < rows - 1 - pass; ++i)
        {
            PdStatus* pUpper = nullptr;
            PdStatus* pLower = nullptr;
            pChart->GetAt(static_cast<WORD>(i), pUpper);
            pChart->GetAt(static_cast<WORD>(i + 1), pLower);
            const LONG order12 = CompareAddress(addressOf(pUpper), addressOf(pLower));
            const bool swap = order == SORT_VALUE_ASCENDING ? order12 > 0 : order12 < 0;
            if (!swap || pUpper == nullptr || pLower == nullptr)
                continue;
            // Both rows are copied first because the pointers lead into the chart: after the first
            // ReplaceAt the upper row's old contents would be gone.
            const PdStatus upper = *pUpper;
            const PdStatus lower = *pLower;
            pChart->ReplaceAt(static_cast<WORD>(i), &lower);
            pChart->ReplaceAt(static_cast<WORD>(i + 1), &upper);
            swapped = true;
        }
        if (!swapped)
            break;
    }
    m_bModified = 1;
    return 0;
}

LONG PdChtDataMgr::Delete(const Pd_ID& id, const CHT_RECTANGLE& rect, int bRows)
{
    // The rectangle may have been drawn upwards, so the row ends are put in order here. The
    // columns are used as given.
    const WORD first = std::min(rect.startRow, rect.endRow);
    const WORD last = std::max(rect.startRow, rect.endRow);
    // Rows are removed only if the caller allows it and columns 1 to 4 are all covered; otherwise
    // the cells are blanked and the rows stay. This method opens no recording, which is left to
    // DeleteRect and CutRect.
    if (bRows && rect.startColumn <= 1 && rect.endColumn >= 4)
        return m_Cht.DeleteRow(id, first, static_cast<WORD>(last - first + 1));
    // The counter is an int, so the loop ends even if last is the largest WORD value, which a WORD
    // counter could not pass.
    for (int row = first; row <= last; ++row)
    {
        PdStatus status;
        LONG result = m_Cht.GetRow(id, static_cast<WORD>(row), status);
        if (result < 0)
            return result;
        // Without its address the row's write value has no meaning, so clearing column 1 also
        // empties the write value and the marks, even if column 4 is not selected.
        if (rect.startColumn <= 1)
        {
            VARIABLE_STRUCT empty;
            COperand operand;
            operand.SetVariable(empty);
            status.SetOperand(operand);
            status.SetFormat(STATUS_FORMAT_SIGNED);
            status.SetWriteEmpty();
            status.SetFlags(static_cast<WORD>((status.GetFlags() & 0xFF00) | kNoWrite));
        }
        if (rect.startColumn <= 2 && rect.endColumn >= 2)
            status.SetFormat(STATUS_FORMAT_SIGNED);
        if (rect.startColumn <= 3 && rect.endColumn >= 3)
        {
            // The forced marks describe the value read, so they go together with the valid mark
            // and the value.
            SetMarks(status, kReadValid | kForcedMarks, false);
            status.SetRead(0);
            status.SetReadEmpty();
        }
        if (rect.endColumn == 4)
        {
            SetMarks(status, kWriteMisfit, false);
            SetMarks(status, kNoWrite, true);
            status.SetWriteEmpty();
        }
        result = m_Cht.SetRow(id, static_cast<WORD>(row), status);
        if (result < 0)
            return result;
    }
    return 0;
}

LONG PdChtDataMgr::DeleteRect(const Pd_ID& id, const CHT_RECTANGLE& rect)
{
    LONG result = m_Cht.RecordOn(id, rect, 6);
    if (result < 0)
        return result;
    result = Delete(id, rect, TRUE);
    // A chart is not left without rows: if the last one went, a blank row is added. This happens
    // before RecordOff, so it belongs to the same undo step as the deletion.
    WORD rows = 0;
    if (result >= 0 && GetNumberRows(id, rows) >= 0 && rows == 0)
        result = m_Cht.InsertRow(id, 0, 1);
    const LONG off = m_Cht.RecordOff();
    m_bModified = 1;
    return result < 0 ? result : off;
}

LONG PdChtDataMgr::CutRect(const Pd_ID& id, const CHT_RECTANGLE& rect)
{
    LONG result = m_Cht.RecordOn(id, rect, 4);
    if (result < 0)
        return result;
    // With FALSE the rows stay as blanks even if the rectangle spans all columns, unlike in
    // DeleteRect. Putting the cells on the clipboard is not done here.
    result = Delete(id, rect, FALSE);
    const LONG off = m_Cht.RecordOff();
    m_bModified = 1;
    return result < 0 ? result : off;
}

LONG PdChtDataMgr::SwapRows(const Pd_ID& id, WORD row)
{
    WORD rows = 0;
    LONG result = GetNumberRows(id, rows);
    if (result < 0)
        return result;
    // The row must have one below it: of 5 rows, row 3 can be swapped and row 4 cannot.
    if (row + 1 >= rows)
        return SC_CHT_LAST_ROW;
    PdStatus upper;
    PdStatus lower;
    // Both rows are read before either is written, so a failed read changes nothing.
    result = m_Cht.GetRow(id, row, upper);
    if (result >= 0)
        result = m_Cht.GetRow(id, static_cast<WORD>(row + 1), lower);
    if (result >= 0)
        result = m_Cht.SetRow(id, row, lower);
    if (result >= 0)
        result = m_Cht.SetRow(id, static_cast<WORD>(row + 1), upper);
    // The swap is not recorded, so earlier undo steps would no longer match the rows and are
    // dropped.
    m_Cht.FlushUndo(id);
    return result;
}

LONG PdChtDataMgr::CanForceUnforce(const Pd_ID& id, WORD row, int& bCan) const
{
    bCan = 0;
    PdStatus status;
    LONG result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    ADDRESS_STRUCT address;
    result = GetAddressStruct(status.GetOperand(), address);
    if (result == SC_DW_GLOBAL_NOT_ADDRESS)
        return 0;
    if (result < 0)
        return result;
    switch (address.m_eArea)
    {
    case AREA_I:
    case AREA_Q:
        bCan = 1;
        break;
    case AREA_AI:
    case AREA_AQ:
        bCan = address.m_eSize == OPSIZE_WORD ? 1 : 0;
        break;
    case AREA_V:
    case AREA_M:
        bCan = address.m_eSize != OPSIZE_BIT ? 1 : 0;
        break;
    default:
        break;
    }
    return 0;
}

// Empties the write value without recording an undo step or setting m_bModified.
LONG PdChtDataMgr::ClearWriteData(const Pd_ID& id, WORD row)
{
    PdStatus status;
    LONG result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    SetMarks(status, kNoWrite, true);
    status.SetWriteEmpty();
    return m_Cht.SetRow(id, row, status);
}

LONG PdChtDataMgr::SetInvalidWrite(const Pd_ID& id, WORD row)
{
    PdStatus status;
    LONG result = m_Cht.GetRow(id, row, status);
    if (result < 0)
        return result;
    // The row counts as having no valid write instead of one that does not fit. The write value
    // itself is left in the row.
    SetMarks(status, kWriteMisfit, false);
    SetMarks(status, kNoWrite, true);
    return m_Cht.SetRow(id, row, status);
}

LONG PdChtDataMgr::ReplaceRows(const Pd_ID& id, WORD start, CHT_RECTANGLE& rect,
                               const CArray<PdStatus, const PdStatus&>& rows)
{
    WORD current = 0;
    LONG result = GetNumberRows(id, current);
    if (result < 0)
        return result;
    const int count = rows.GetSize();
    // Rows running past the end of the chart are appended: pasting 5 rows at row 8 of a 10-row
    // chart needs 8 + 5 - 10 = 3 more. If they all fit, the difference is zero or negative and max
    // makes it 0.
    const int appended = std::max(0, start + count - current);
    if (current + appended > MaxRows)
        return SC_CHT_TOO_MANY_ROWS;
    // Set before RecordOn, which receives the rectangle and so gets the number of appended rows
    // with it. The caller's rectangle is changed too.
    rect.appended = static_cast<WORD>(appended);
    result = m_Cht.RecordOn(id, rect, 8);
    if (result < 0)
        return result;
    // The transaction takes the chart once, before the first row; the rows' operations take
    // no snapshot of their own. A refused cell changes nothing (each cell changes the chart
    // through one SetRow) and ends the paste after its row, filed as it stands, as before.
    LONG first = m_Cht.SetRollbackWhole(TRUE);
    if (appended > 0 && first >= 0)
        first = m_Cht.InsertRow(id, current, static_cast<WORD>(appended));
    if (first < 0)
    {
        // Rows inserted part way are put back with the rest.
        m_Cht.RecordAbort();
        return first;
    }
    for (int i = 0; i < count && first >= 0; ++i)
    {
        const PdStatus* pSource = &rows[i];
        const WORD row = static_cast<WORD>(start + i);
        // Columns must run upwards: SetAddress rebuilds the row from scratch and would wipe out a
        // format or write value set before it. Column 3, the value read, is not pasted.
        for (LONG column = rect.startColumn; column <= rect.endColumn; ++column)
        {
            LONG status = 0;
            if (column == 1)
                status = SetAddress(id, row, pSource->GetOperand(), 0);
            else if (column == 2)
                status = SetFormat(id, row, pSource->GetStatusFormat(), 0);
            else if (column == 4 && (pSource->GetFlags() & (kNoTrend | kUndefined)) == 0)
            {
                status = SetWrite(id, row, *pSource, 0);
                // If the paste includes the address column, an unresolved symbol is accepted
                // there, so the write value is passed over without failing the paste. If the
                // address is not pasted, the error stands.
                if (status == SC_CHT_SYMBOL_UNDEFINED && rect.startColumn == 1)
                    status = 0;
            }
            // The first error is kept. The remaining columns of this row are still tried, then the
            // outer loop ends.
            if (status < 0 && first >= 0)
                first = status;
        }
    }
    const LONG off = m_Cht.RecordOff();
    m_bModified = 1;
    return first < 0 ? first : off;
}

LONG PdChtDataMgr::UpdateChart(const Pd_ID& id, const PdForcedTree& forced, WORD& rows, PdForcedTree& found)
{
    LONG result = GetNumberRows(id, rows);
    if (result < 0)
        return result;
    OPRND_ADDRESS_MODE mode = OPRND_ADDRESS_MODE(1);
    // If the mode cannot be read, addresses are not replaced by symbols.
    const bool symbolic = g_PrjDataMgr.GetAddressMode(mode) >= 0 && mode == 0;
    for (WORD row = 0; row < rows; ++row)
    {
        PdStatus status;
        result = m_Cht.GetRow(id, row, status);
        if (result < 0)
            return result;
        WORD marks = 0;
        // Nothing is forced, so a row still carrying a forced mark has it cleared and the others
        // are skipped without a write.
        if (forced.GetCount() == 0)
        {
            if ((status.GetFlags() & kForcedMarks) == 0)
                continue;
        }
        else
        {
            if (status.IsEmpty())
                continue;
            ADDRESS_STRUCT address;
            result = GetAddressStruct(status.GetOperand(), address);
            if (result < 0)
                return result;
            switch (PdStatBase::GetForcedEffect(forced, address))
            {
            case ePARTIALLY_FORCED:
                // Partly forced gives 0x10, indirectly forced 0x08 and directly forced 0x04; a row
                // that is not forced keeps marks at 0, which clears an old mark.
                marks = 0x10;
                break;
            case eINDIRECTLY_FORCED:
                marks = 0x08;
                break;
            case eACTUALLY_FORCED:
            {
                marks = 0x04;
                PdStatus* pNone = nullptr;
                // Directly forced addresses are noted in found before the test for unchanged
                // marks. InsertForced would otherwise add a second row for an address whose row
                // was already marked. An address shown twice is entered once.
                if (!found.Lookup(address, pNone))
                    found.SetAt(address, nullptr);
                break;
            }
            default:
                break;
            }
            // Rows whose mark is already right are not written again. Their operand is not turned
            // into a symbol either, since that happens below this test.
            if ((status.GetFlags() & kForcedMarks) == marks)
                continue;
            if (symbolic && status.GetOperand().m_nKind == OPERAND_ADDRESS)
            {
                PdGlobal symbol;
                if (g_SymDataMgr.GetSymbol(status.GetOperand().m_Address, symbol, GUID_NULL) >= 0 &&
                    (symbol.GetFlags() & 0x7E) == 0)
                {
                    VARIABLE_STRUCT variable;
                    variable.m_eKind = ADDR_DIRECT;
                    variable.m_wFlags = 1;
                    variable.m_strName = symbol.GetName().m_Text;
                    COperand named;
                    named.SetVariable(variable);
                    status.SetOperand(named);
                }
            }
        }
        // The three forced bits are replaced as a group and the other flags kept: 0x24 with marks
        // 0x10 becomes 0x30.
        status.SetFlags(static_cast<WORD>((status.GetFlags() & ~kForcedMarks) | marks));
        result = m_Cht.SetRow(id, row, status);
        if (result < 0)
            return result;
    }
    return 0;
}

// Adds a row for each forced address that UpdateChart did not find in the chart. rows must be the
// count from that call; it goes up with the insertions to enforce MaxRows. Rows inserted before an
// error stay in the chart.
LONG PdChtDataMgr::InsertForced(const Pd_ID& id, const PdForcedTree& forced, WORD rows, const PdForcedTree& found)
{
    WORD at = 0;
    for (PdForcedTree::SNode* pNode = forced.GetStartNode(); pNode != nullptr; pNode = PdForcedTree::NextNode(pNode))
    {
        PdStatus* pShown = nullptr;
        if (found.Lookup(pNode->key, pShown))
            continue;
        if (++rows > MaxRows)
            return SC_CHT_TOO_MANY_ROWS;
        // New rows go in from the top, with at moving down one each time, so they keep the tree's
        // order above the old rows. An entry without a stored status leaves a blank row.
        LONG result = InsertRow(id, at, 1);
        if (result >= 0 && pNode->value != nullptr)
            result = m_Cht.SetRow(id, at, *pNode->value);
        if (result < 0)
            return result;
        ++at;
    }
    return 0;
}

LONG PdChtDataMgr::UpdateForced(const Pd_ID& id, const PdForcedTree& forced)
{
    // Marks the rows already in the chart; the count and the list of found addresses are discarded
    // because nothing is inserted.
    WORD rows = 0;
    PdForcedTree found;
    return UpdateChart(id, forced, rows, found);
}

LONG PdChtDataMgr::UpdateInsertForced(const Pd_ID& id, const PdForcedTree& forced)
{
    WORD rows = 0;
    PdForcedTree found;
    // This has to come first: it fills rows and found, which InsertForced needs to tell which
    // addresses are missing. If it fails, no row is inserted.
    const LONG result = UpdateChart(id, forced, rows, found);
    if (result < 0)
        return result;
    return InsertForced(id, forced, rows, found);
}
