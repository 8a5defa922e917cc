// The status-chart verbs.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Cht.h>
#include "VerbBodiesEnd.h"

#include "SrvSettings.h"
#include <Stashcheck/CommonClipboard.h>
#include "VerbOperand.h"
#include "VerbStatusLoop.h"

#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/data/PdTrendData.h>
#include <texts/Resbroker.h>

#include <ctime>

namespace
{

constexpr long SC_CHT_BAD_HIGH = ZelResult(0xA00009DD);
constexpr long SC_CHT_BAD_LOW = ZelResult(0xA00009DC);
constexpr long SC_CHT_BAD_SETTING = ZelResult(0xE0000AF2);
constexpr int kFormatTextBase = 11052;

// Mark bits of a chart row.
constexpr WORD kKeepsWriteType = 0x40;
constexpr WORD kRawWrite = 0x80;

const Pd_ID& MainUnit()
{
    static const Pd_ID main(1000, 0, 0, GUID_NULL);
    return main;
}

PdStatusChartMap* ChartMap()
{
    return g_pProject != nullptr ? g_pProject->GetStatusChartMap() : nullptr;
}

CString FormatName(LONG format)
{
    CString name;
    Resbroker_GetString(kFormatTextBase + static_cast<int>(format), name);
    return name;
}

bool IsTimerOrCounter(const ADDRESS_STRUCT& address)
{
    return address.m_eArea == AREA_T || address.m_eArea == AREA_C;
}

CString BytesText(const CByteArray& bytes)
{
    CByteArray copy;
    copy.Copy(bytes);
    return CBuildOperand().BuildLiteralString(copy);
}

ADDRESS_STRUCT NoAddress()
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_INVALID;
    address.m_eSize = OPSIZE_UNDEFINED;
    return address;
}

} // namespace

// ---- the chart map ----

long PdStore::SRV_CHT_SetTrendReady(int ready)
{
    if (PdStatusChartMap* pMap = ChartMap())
        pMap->SetTrendReady(ready);
    return 0;
}

long PdStore::SRV_CHT_SetPauseTrend(int pause)
{
    if (PdStatusChartMap* pMap = ChartMap())
        pMap->SetTrendPause(pause);
    return 0;
}

long PdRetrieve::SRV_CHT_GetPauseTrend(int& paused)
{
    if (PdStatusChartMap* pMap = ChartMap())
        paused = pMap->GetTrendPause();
    return 0;
}

// ---- the status loop ----

long PdStore::SRV_CHT_SetViewReady(int ready)
{
    return VerbStatusLoop::SetChartViewReady(ready);
}

long PdStore::SRV_CHT_StoreStatus()
{
    return VerbStatusLoop::StoreChartStatus();
}

long PdStore::SRV_CHT_StatusOn(void* view, const Pd_ID& chart, unsigned short first, unsigned short last)
{
    return VerbStatusLoop::ChartStatusOn(view, chart, first, last);
}

long PdStore::SRV_CHT_StatusOff(void*)
{
    return VerbStatusLoop::ChartStatusOff();
}

long PdStore::SRV_CHT_SetStatusRegion(void* view, const Pd_ID& chart, unsigned short first, unsigned short last)
{
    return VerbStatusLoop::SetChartStatusRegion(view, chart, first, last);
}

long PdStore::SRV_CHT_SingleRead(const Pd_ID& chart)
{
    return VerbStatusLoop::SingleRead(chart);
}

long PdStore::SRV_CHT_ReadAllForced(const Pd_ID&)
{
    return VerbStatusLoop::ReadAllForced();
}

// The chart's own writes and forces: a row whose value reached the controller has its New
// Value cleared, and a force marks every row of the forced address.
long PdStore::SRV_CHT_Write(const Pd_ID& chart)
{
    return VerbStatusLoop::WriteChart(chart);
}

long PdStore::SRV_CHT_Force(const Pd_ID& chart, unsigned short row, FORCE_TYPE type)
{
    return VerbStatusLoop::ForceRow(chart, row, type);
}

long PdStore::SRV_CHT_Unforce(const Pd_ID& chart, unsigned short row)
{
    // The row's operand alone carries no forced flag: the status loop's chart operation
    // gives it the row's forced marks and marks the chart again afterwards.
    return VerbStatusLoop::UnforceRow(chart, row);
}

long PdStore::SRV_CHT_PauseChart(int pause)
{
    VerbStatusLoop::PauseChart(pause);
    return 0;
}

long PdRetrieve::SRV_CHT_IsStatusOn(int& on)
{
    on = VerbStatusLoop::ChartStatusOn() ? 1 : 0;
    return 0;
}

// ---- the find engine ----

long PdRetrieve::SRV_CHT_SetFindOptions(FIND_REPLACE_OPTIONS options, CHT_FIND_LOCATION& location)
{
    return m_FindReplace.SetFindOptions(options, location);
}

long PdRetrieve::SRV_CHT_Find(CHT_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.Find(location, skip);
}

long PdRetrieve::SRV_CHT_Replace(CHT_FIND_LOCATION& location)
{
    return m_FindReplace.Replace(location, 0);
}

long PdRetrieve::SRV_CHT_ReplaceAll(unsigned short& count)
{
    unsigned short replaced = 0;
    const long status = m_FindReplace.ReplaceAllCHT(replaced);
    count = replaced;
    return status;
}

// ---- typed text ----

long PdStore::SRV_CHT_SetAddress(const Pd_ID& chart, unsigned short row, const CString& text)
{
    COperand operand;
    CCommonClipboard clipboard;
    const long result = clipboard.ParseChartAddress(chart, row, text, operand);
    if (result < 0)
        return result;
    return g_ChtDataMgr.SetAddress(chart, row, operand, 1);
}

long PdStore::SRV_CHT_SetTrendAddress(const Pd_ID& chart, unsigned short row, const CString& address, int& valid)
{
    COperand operand;
    CCommonClipboard clipboard;
    long result = clipboard.ParseChartAddress(chart, row, address, operand);
    if (result >= 0)
        result = g_ChtDataMgr.SetAddress(chart, row, operand, 1);
    valid = result >= 0 ? 1 : 0;
    return result;
}

long PdStore::SRV_CHT_SetWrite(const Pd_ID& chart, unsigned short row, const CString& text)
{
    PdStatus status;
    CCommonClipboard clipboard;
    const long result = clipboard.ParseStatusValue(text, status, chart, row, FALSE, FALSE);
    if (result < 0)
        return result;
    return g_ChtDataMgr.SetWrite(chart, row, status, 1);
}

long PdStore::SRV_CHT_WriteOperand(const Pd_ID& chart, unsigned short row, CString value)
{
    const long result = SRV_CHT_SetWrite(chart, row, value);
    if (result < 0)
        return result;
    return VerbStatusLoop::WriteRow(chart, row);
}

long PdStore::SRV_CHT_ForceOperand(const Pd_ID& chart, unsigned short row, CString value)
{
    const long result = SRV_CHT_SetWrite(chart, row, value);
    if (result < 0)
        return result;
    const long forced = VerbStatusLoop::ForceRow(chart, row, FORCE_TYPE_VALUE);
    if (forced < 0)
        return forced;
    // The forced marks reach the rows on screen at once.
    return VerbStatusLoop::StoreChartStatus();
}

namespace
{

// After a format change a value kept as raw text is parsed again under the new format.
long ReenterRawWrite(const Pd_ID& chart, unsigned short row)
{
    PdStatus status;
    long result = g_ChtDataMgr.GetRow(chart, row, status);
    if (result != 0)
        return result;
    if (status.IsWriteIllegalSyntax() && status.GetStrWrite().GetSize() > 0)
    {
        const CByteArray& bytes = status.GetStrWrite();
        std::string text;
        for (int i = 0; i < bytes.GetSize(); ++i)
            text.push_back(static_cast<char>(bytes[i]));
        result = g_Store.SRV_CHT_SetWrite(chart, row, CString(text.c_str()));
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace

long PdStore::SRV_CHT_SetFormat(const Pd_ID& chart, unsigned short row, const CString& text)
{
    STATUS_FORMAT format = STATUS_FORMAT_NONE;
    CCommonClipboard clipboard;
    long result = clipboard.ParseDisplayFormat(text, format);
    if (result != 0)
        return result;
    result = g_ChtDataMgr.SetFormat(chart, row, format, 1);
    if (result != 0)
        return result;
    return ReenterRawWrite(chart, row);
}

long PdStore::SRV_CHT_IncrementFormat(const Pd_ID& chart, unsigned short row)
{
    const long result = g_ChtDataMgr.IncrementFormat(chart, row);
    if (result != 0)
        return result;
    return ReenterRawWrite(chart, row);
}

long PdStore::SRV_CHT_SetTrendRow(const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element)
{
    COperand operand;
    CCommonClipboard clipboard;
    long result = clipboard.ParseChartAddress(chart, row, element.addressText, operand);
    if (result < 0)
        return result;
    result = g_ChtDataMgr.SetAddress(chart, row, operand, 1);
    if (result != 0)
        return result;
    STATUS_FORMAT format = STATUS_FORMAT_NONE;
    result = clipboard.ParseDisplayFormat(element.formatText, format);
    if (result != 0)
        return result;
    result = g_ChtDataMgr.SetFormat(chart, row, format, 0);
    if (result != 0)
        return result;
    if (PdStatusChartMap* pMap = ChartMap())
    {
        PdStatus status;
        PdTrendData* pTrend = nullptr;
        if (g_ChtDataMgr.GetRow(chart, row, status, pTrend) >= 0)
            g_ChtDataMgr.TrendClear(chart, row);
        (void)pMap;
    }
    result = g_ChtDataMgr.SetLockRange(chart, row, element.rangeLocked, 0);
    if (result != 0 || !element.rangeLocked)
        return result;
    COperand high;
    COperand low;
    if (!VerbParseOperand(element.highRangeText, high) || high.m_nKind != OPERAND_LITERAL)
        return SC_CHT_BAD_HIGH;
    if (!VerbParseOperand(element.lowRangeText, low) || low.m_nKind != OPERAND_LITERAL)
        return SC_CHT_BAD_LOW;
    const LITERAL_STRUCT& h = high.m_Literal;
    const LITERAL_STRUCT& l = low.m_Literal;
    DWORD hi = h.m_Data.m_ulValue;
    DWORD lo = l.m_Data.m_ulValue;
    auto negative = [](const LITERAL_STRUCT& x)
    { return x.m_eType == LITERAL_SIGNED && static_cast<LONG>(x.m_Data.m_ulValue) < 0; };
    switch (format)
    {
    case STATUS_FORMAT_SIGNED:
        if (l.m_eType == LITERAL_REAL)
            return SC_CHT_BAD_LOW;
        if (h.m_eType == LITERAL_REAL)
            return SC_CHT_BAD_HIGH;
        if (static_cast<LONG>(lo) > static_cast<LONG>(hi))
            return SC_CHT_BAD_LOW;
        break;
    case STATUS_FORMAT_UNSIGNED:
        if (l.m_eType == LITERAL_REAL)
            return SC_CHT_BAD_LOW;
        if (h.m_eType == LITERAL_REAL)
            return SC_CHT_BAD_HIGH;
        if (lo > hi)
            return SC_CHT_BAD_LOW;
        break;
    case STATUS_FORMAT_HEX:
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_ASCII:
        if (l.m_eType == LITERAL_REAL || negative(l))
            return SC_CHT_BAD_LOW;
        if (h.m_eType == LITERAL_REAL || negative(h))
            return SC_CHT_BAD_HIGH;
        if (lo > hi)
            return SC_CHT_BAD_LOW;
        break;
    case STATUS_FORMAT_FLOAT:
    {
        const float fh = h.m_eType == LITERAL_REAL ? TREND_VALUE{hi, 0}.AsFloat() : static_cast<float>(hi);
        const float fl = l.m_eType == LITERAL_REAL ? TREND_VALUE{lo, 0}.AsFloat() : static_cast<float>(lo);
        if (fl > fh)
            return SC_CHT_BAD_LOW;
        hi = TREND_VALUE::FromFloat(fh);
        lo = TREND_VALUE::FromFloat(fl);
        break;
    }
    default:
        hi = 0;
        lo = 0;
        break;
    }
    return g_ChtDataMgr.SetMinMaxRange(chart, row, TREND_VALUE{lo, 1}, TREND_VALUE{hi, 1}, 1);
}

// ---- rows and rectangles ----

long PdStore::SRV_CHT_Sort(const Pd_ID& chart, unsigned short, unsigned short, SORT_ORDER order)
{
    WORD rows = 0;
    long result = g_ChtDataMgr.GetNumberRows(chart, rows);
    if (result < 0)
        return result;
    if (order != SORT_VALUE_ASCENDING && order != SORT_VALUE_DESCENDING)
        return 0;
    const bool ascending = order == SORT_VALUE_ASCENDING;
    auto text = [&](WORD row, CString& out) -> long
    {
        CHT_ELEMENT element;
        const long status = g_Retrieve.SRV_CHT_GetRow(chart, row, element, CHT_REFRESH_NO_TREND);
        if (status != 0)
            return status;
        out = element.operandText;
        if (ascending && out.IsEmpty())
            out = CString("\xFF");
        if (!out.IsEmpty() && out[0] == '"')
            out = out.Mid(1);
        return 0;
    };
    for (int pass = 0; pass < rows && rows - pass >= 2; ++pass)
    {
        bool swapped = false;
        for (int i = 0; i <= rows - pass - 2; ++i)
        {
            CString upper;
            CString lower;
            result = text(static_cast<WORD>(i), upper);
            if (result == 0)
                result = text(static_cast<WORD>(i + 1), lower);
            if (result != 0)
                return result;
            const int order12 = upper.CompareNoCase(lower);
            if (ascending ? order12 > 0 : order12 < 0)
            {
                result = g_ChtDataMgr.SwapRows(chart, static_cast<WORD>(i));
                if (result < 0)
                    return result;
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    return 0;
}

long PdStore::SRV_CHT_CutRect(const Pd_ID& chart, const CHT_RECTANGLE& rect)
{
    const long result = g_Retrieve.SRV_CHT_CopyRect(chart, rect);
    if (result != 0)
        return result;
    return g_ChtDataMgr.CutRect(chart, rect);
}

long PdStore::SRV_CHT_PasteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect, unsigned short& pasted)
{
    pasted = 0;
    CCommonClipboard clipboard;
    long result = clipboard.Paste();
    if (result != 0)
        return result;
    const LONG kind = clipboard.GetDataKind();
    if (kind == CLIP_KIND_TEXT || kind == CLIP_KIND_WIDE_TEXT)
    {
        result = clipboard.ParseChartRows(rect, chart);
        if (result != 0)
            return result;
    }
    else if (kind != CLIP_KIND_SYMBOLS && kind != CLIP_KIND_CHART)
        return SC_CLIP_NOTHING_TO_PASTE;
    const CClipChartArray& rows = clipboard.GetChartRows();
    if (rows.GetSize() == 0)
        return 0;
    CHT_RECTANGLE target = rect;
    result = g_ChtDataMgr.ReplaceRows(chart, rect.startRow, target, rows);
    if (result >= 0)
        pasted = static_cast<unsigned short>(rows.GetSize());
    return result;
}

long PdStore::SRV_CHT_CanDelete(const Pd_ID& chart, int& bCan)
{
    bCan = 0;
    if (VerbStatusLoop::ChartStatusOn())
        return 0;
    return g_ChtDataMgr.CanDelete(chart, bCan);
}

void PdRetrieve::SRV_CHT_TranslateLitFormat(LITERAL_STRUCT& literal, STATUS_FORMAT format)
{
    DWORD& value = literal.m_Data.m_ulValue;
    switch (format)
    {
    case STATUS_FORMAT_SIGNED:
        literal.m_eType = LITERAL_SIGNED;
        if (literal.m_eSize == OPSIZE_BYTE)
            value = ZelSignExtend8(value);
        else if (literal.m_eSize == OPSIZE_WORD)
            value = ZelSignExtend16(value);
        if (literal.m_eSize == OPSIZE_BYTE || literal.m_eSize == OPSIZE_WORD || literal.m_eSize == OPSIZE_DWORD)
            literal.m_Data.m_strText.Empty();
        break;
    case STATUS_FORMAT_UNSIGNED:
        literal.m_eType = LITERAL_UNSIGNED;
        break;
    case STATUS_FORMAT_HEX:
        literal.m_eType = LITERAL_HEX;
        break;
    case STATUS_FORMAT_BINARY:
    case STATUS_FORMAT_BIT:
        literal.m_eType = LITERAL_BINARY;
        break;
    case STATUS_FORMAT_FLOAT:
        literal.m_eType = LITERAL_REAL;
        break;
    case STATUS_FORMAT_ASCII:
        literal.m_eType = LITERAL_ASCII;
        if (literal.m_eSize == OPSIZE_DWORD)
        {
            value = ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
            literal.m_Data.m_strText.Empty();
        }
        else if (literal.m_eSize == OPSIZE_WORD)
        {
            value = ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
            literal.m_Data.m_strText.Empty();
        }
        break;
    case STATUS_FORMAT_TIME:
        literal.m_eType = LITERAL_TIME;
        break;
    default:
        literal.m_eType = LITERAL_SIGNED;
        break;
    }
}

void PdRetrieve::SRV_CHT_GetFmttedStrValue(TREND_VALUE value, PdStatus status, ADDRESS_STRUCT address, CString& text)
{
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_NOFORMAT;
    literal.m_eSize = address.m_eSize;
    literal.m_Data.m_ulValue = value.m_dwValue;
    const STATUS_FORMAT format = status.GetStatusFormat();
    if (IsTimerOrCounter(address))
    {
        if (format == STATUS_FORMAT_BIT)
            literal.m_Data.m_ulValue = static_cast<DWORD>(status.GetTCRead());
        else
            literal.m_eSize = OPSIZE_WORD;
    }
    SRV_CHT_TranslateLitFormat(literal, format);
    text = CBuildOperand().BuildLiteralStatusString(literal);
}

long PdRetrieve::SRV_CHT_GetRow(const Pd_ID& chart, unsigned short row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh)
{
    LONG viewType = 0;
    g_ChtDataMgr.GetViewType(chart, viewType);
    PdStatus status;
    PdTrendData* pTrend = nullptr;
    long result = g_ChtDataMgr.GetRow(chart, row, status, pTrend);
    if (result != 0)
        return result;
    element = CHT_ELEMENT();

    const COperand& operand = status.GetOperand();
    const WORD marks = status.GetFlags();
    CHT_ELEMENT_FLAGS flags = 0;
    if (marks & 0x02)
        flags |= CHT_ELEMENT_UNDEFINED;
    if (operand.m_nKind == OPERAND_VARIABLE)
    {
        PdGlobal symbol;
        if (g_SymDataMgr.GetSymbol(operand.m_Variable.m_strName, symbol, MainUnit()) >= 0 &&
            (symbol.GetFlags() & 0x4) != 0)
            flags |= CHT_ELEMENT_SYMBOL_MARKED;
    }
    if (operand.m_dwFlags & 0x1)
        flags |= CHT_ELEMENT_TYPED_TEXT;
    // The status record's three forcing bits and two write bits, in their order.
    flags |= static_cast<CHT_ELEMENT_FLAGS>(marks << 1) & CHT_ELEMENT_FORCE_MARKS;
    flags |=
        (static_cast<CHT_ELEMENT_FLAGS>(operand.m_dwWordB) << CHT_ELEMENT_ADDRESSING_SHIFT) & CHT_ELEMENT_ADDRESSING;
    flags |=
        static_cast<CHT_ELEMENT_FLAGS>(marks << 2) & (CHT_ELEMENT_WRITE_ILLEGAL_USE | CHT_ELEMENT_WRITE_ILLEGAL_SYNTAX);
    if (status.IsReadValid())
        flags |= CHT_ELEMENT_READ_VALID;
    if ((marks & 0xC3) == 0)
        flags |= CHT_ELEMENT_WRITE_VALID;
    if (operand.m_nKind == OPERAND_ADDRESS)
        flags |= CHT_ELEMENT_DIRECT_ADDRESS;
    if ((flags & (CHT_ELEMENT_SYMBOL_MARKED | CHT_ELEMENT_TYPED_TEXT)) == 0)
        flags |= CHT_ELEMENT_PLAIN;
    flags |= CHT_ELEMENT_BUILT;

    const CBuildOperand build;
    const bool emptySymbol = operand.m_nKind == OPERAND_VARIABLE && operand.m_Variable.m_strName.IsEmpty();
    if (!emptySymbol)
    {
        CString text = build.GetOperandString(operand);
        if (operand.m_nKind == OPERAND_VARIABLE)
        {
            const int setting = SrvSettings::SymbolsWithAddresses();
            if (setting != 0)
            {
                if (setting != 1)
                    return SC_CHT_BAD_SETTING;
                ADDRESS_STRUCT address;
                COperand global = operand;
                global.m_Variable.m_wFlags = 1;
                const LONG resolved = DM_GLOBAL_GetAddrStructFromOperand(global, MainUnit(), address);
                if (resolved < 0 && resolved != SC_DW_GLOBAL_NOT_ADDRESS)
                    return resolved;
                if (resolved >= 0)
                {
                    flags &= ~CHT_ELEMENT_PLAIN;
                    COperand shown;
                    shown.SetAddress(address);
                    element.addressText = build.GetOperandString(shown);
                }
            }
        }
        element.operandText = text;
    }

    // The address behind the row, for formatting its values.
    ADDRESS_STRUCT address = NoAddress();
    if (operand.m_nKind == OPERAND_ADDRESS)
        address = operand.m_Address;
    else if (operand.m_nKind == OPERAND_VARIABLE)
    {
        PdGlobal symbol;
        if (g_SymDataMgr.GetSymbol(operand.m_Variable.m_strName, symbol, GUID_NULL) >= 0 && symbol.IsAddress())
            address = symbol.GetAddress();
    }

    if (viewType != 0)
    {
        TRD_TIMEBASE timeBase = TRD_TIMEBASE_0_25_SECOND;
        g_ChtDataMgr.GetTrendTimeBase(chart, timeBase);
        element.timeBase = static_cast<DWORD>(timeBase);
        element.format = static_cast<DWORD>(status.GetStatusFormat());
        status.SetChtElementFormatFlags(status.GetStatusFormat(), flags);
        element.rangeLocked = status.IsRangeLocked();
        SRV_CHT_GetFmttedStrValue(status.GetMaxRange(), status, address, element.highRangeText);
        SRV_CHT_GetFmttedStrValue(status.GetMinRange(), status, address, element.lowRangeText);
        if (pTrend != nullptr)
        {
            SRV_CHT_GetFmttedStrValue(status.GetCurrent(), status, address, element.trendCurrentText);
            TREND_VALUE maximum;
            TREND_VALUE minimum;
            status.GetMaximum(maximum);
            status.GetMinimum(minimum);
            element.maximum = maximum;
            element.minimum = minimum;
            SRV_CHT_GetFmttedStrValue(element.rangeLocked ? status.GetMaxRange() : maximum, status, address,
                                      element.trendMaxText);
            SRV_CHT_GetFmttedStrValue(element.rangeLocked ? status.GetMinRange() : minimum, status, address,
                                      element.trendMinText);
            char clock[16] = {};
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
            element.timeText = clock;
            // The recorded values, newest first, in the row's format (read while the sampling
            // thread is kept out).
            if (refresh == CHT_REFRESH_WITH_TREND)
            {
                PdStatusChart::LockCurrentData();
                element.trendValues.Copy(*pTrend->GetTrendArrayPtr());
                PdStatusChart::UnlockCurrentData();
                PdTrendData::ConvertDataToFormat(element.trendValues, status.GetStatusFormat(), address);
            }
        }
    }
    element.flags = flags;
    const STATUS_FORMAT format = status.GetStatusFormat();
    element.formatText = FormatName(format);

    if (status.IsReadValid())
    {
        if (format == STATUS_FORMAT_STRING)
            element.currentText = BytesText(status.GetStrRead());
        else
        {
            LITERAL_STRUCT literal;
            literal.m_eType = LITERAL_NOFORMAT;
            literal.m_eSize = address.m_eSize;
            literal.m_Data.m_ulValue = status.GetRead();
            if (IsTimerOrCounter(address))
            {
                if (format == STATUS_FORMAT_BIT)
                    literal.m_Data.m_ulValue = static_cast<DWORD>(status.GetTCRead());
                else
                    literal.m_eSize = OPSIZE_WORD;
            }
            SRV_CHT_TranslateLitFormat(literal, format);
            element.currentText = build.BuildLiteralStatusString(literal);
        }
    }

    if ((marks & kRawWrite) != 0 || format == STATUS_FORMAT_STRING ||
        status.GetWriteLiteral().m_eSize == OPSIZE_UNDEFINED)
        element.newValueText = BytesText(status.GetStrWrite());
    else
    {
        LITERAL_STRUCT literal;
        literal.m_Data.m_ulValue = status.GetWrite();
        if ((marks & kKeepsWriteType) != 0)
        {
            literal.m_eType = status.GetWriteLiteral().m_eType;
            literal.m_eSize = status.GetWriteLiteral().m_eSize;
        }
        else
        {
            literal.m_eSize = IsTimerOrCounter(address) && format != STATUS_FORMAT_BIT ? OPSIZE_WORD : address.m_eSize;
            static constexpr LITERAL_TYPE kTypes[] = {LITERAL_SIGNED, LITERAL_UNSIGNED, LITERAL_HEX,
                                                      LITERAL_BINARY, LITERAL_REAL,     LITERAL_ASCII,
                                                      LITERAL_SIGNED, LITERAL_TIME,     LITERAL_BINARY};
            literal.m_eType = format >= 0 && format <= 8 ? kTypes[format] : LITERAL_SIGNED;
        }
        if (format == STATUS_FORMAT_ASCII || literal.m_eType == LITERAL_ASCII)
        {
            DWORD& value = literal.m_Data.m_ulValue;
            if (literal.m_eSize == OPSIZE_DWORD)
                value = ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
            else if (literal.m_eSize == OPSIZE_WORD)
                value = ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
        }
        element.newValueText = build.BuildLiteralStatusString(literal);
    }
    return 0;
}

long PdRetrieve::SRV_CHT_GetFormatTypes(const Pd_ID& chart, unsigned short row, CString& formats)
{
    CDWordArray numbers;
    const long result = g_ChtDataMgr.GetFormatTypes(chart, row, numbers);
    if (result < 0)
        return result;
    for (int i = 0; i < numbers.GetSize(); ++i)
        formats += FormatName(static_cast<LONG>(numbers[i])) + "\r\n";
    return 0;
}

long PdRetrieve::SRV_CHT_GetDataTypeMask(const Pd_ID&, unsigned short, DATA_TYPE_MASK& mask)
{
    mask = static_cast<DATA_TYPE_MASK>(0xFF8010DE);
    return 0;
}

long PdRetrieve::SRV_CHT_CopyRect(const Pd_ID& chart, const CHT_RECTANGLE& given)
{
    CHT_RECTANGLE rect = given;
    if (rect.startRow > rect.endRow)
        std::swap(rect.startRow, rect.endRow);
    CCommonClipboard clipboard;
    clipboard.SetRectangle(rect.startColumn, rect.startRow, rect.endColumn, rect.endRow);
    clipboard.SetDataKind(CLIP_KIND_CHART);
    CStringArray texts;
    for (unsigned row = rect.startRow; row <= rect.endRow; ++row)
    {
        PdStatus status;
        long result = g_ChtDataMgr.GetRow(chart, static_cast<WORD>(row), status);
        if (result < 0)
            return result;
        clipboard.AddChartRow(status);
        CHT_ELEMENT element;
        result = SRV_CHT_GetRow(chart, static_cast<unsigned short>(row), element, CHT_REFRESH_WITH_TREND);
        if (result < 0)
            return result;
        texts.Add(clipboard.BuildChartRowText(element, rect));
    }
    return clipboard.Copy(texts);
}

long PdRetrieve::SRV_CHT_IsPasteAvailable(int& available)
{
    available = 0;
    CCommonClipboard clipboard;
    int kind = CLIP_KIND_NONE;
    const long result = clipboard.ProbeKind(kind);
    available =
        (kind == CLIP_KIND_SYMBOLS || kind == CLIP_KIND_CHART || kind == CLIP_KIND_TEXT || kind == CLIP_KIND_WIDE_TEXT)
            ? 1
            : 0;
    return result;
}

long PdRetrieve::SRV_CHT_GetTrendDataTypes(const Pd_ID& chart, const unsigned short row, CString& address,
                                           CStringArray& types)
{
    COperand operand;
    CCommonClipboard clipboard;
    long result = clipboard.ParseChartAddress(chart, row, address, operand);
    if (result < 0)
        return result;
    PdStatus status;
    result = g_ChtDataMgr.GetRow(chart, row, status);
    if (result >= 0)
        status.GetFormatStringArray(types, operand);
    return result;
}

long PdRetrieve::SRV_CHT_TrendIsAddressValid(const Pd_ID& chart, unsigned short row, const CString& address, int& valid)
{
    COperand operand;
    CCommonClipboard clipboard;
    const long result = clipboard.ParseChartAddress(chart, row, address, operand);
    // A text kept as an unparsed name is no address.
    valid = (result >= 0 && (operand.m_dwFlags & 1) == 0) ? 1 : 0;
    return result;
}
