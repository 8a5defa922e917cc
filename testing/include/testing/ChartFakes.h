// Fakes for the chart editor's tests: a chart model in memory behind IPdChartExec (rows,
// statuses to answer, a controller that may want its password), a shell that records what it
// was asked, and a view host that records redraws and hints.
#pragma once

#include <TableEditors/charts/PdChartStatusCtl.h>
#include <TableEditors/shell/PdTableShell.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace charttest
{
inline const BYTE kPassword[PD_PASSWORD_RECORD_SIZE] = {'s', 'e', 'c', 'r', 'e', 't', 0, 0, 0, 0};

class FakeChartExec : public IPdChartExec
{
public:
    std::vector<CHT_ELEMENT> rows;
    std::vector<std::string> calls;
    // Statuses by function name; a name without an entry succeeds.
    std::map<std::string, std::deque<LONG>> answers;
    // While set, the online calls want the password until Authorize got kPassword.
    bool bPasswordRequired = false;
    bool bAuthorized = false;
    int nAuthorizeCalls = 0;
    WORD opMode = 1;
    LONG opModeStatus = 0;
    std::vector<std::pair<WORD, WORD>> rectangles;
    std::map<std::string, TRD_TIMEBASE> timeBases;
    int nGetRowCalls = 0;

    LONG Answer(const char* name)
    {
        calls.emplace_back(name);
        auto it = answers.find(name);
        if (it == answers.end() || it->second.empty())
            return 0;
        const LONG status = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        return status;
    }
    LONG Online(const char* name)
    {
        if (bPasswordRequired && !bAuthorized)
        {
            calls.emplace_back(name);
            return PD_STATUS_PASSWORD_NEEDED;
        }
        return Answer(name);
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call == name ? 1 : 0;
        return n;
    }

    LONG GetNumberRows(const Pd_ID&, WORD& count) override
    {
        count = static_cast<WORD>(rows.size());
        return Answer("GetNumberRows");
    }
    LONG GetRow(const Pd_ID&, WORD row, CHT_ELEMENT& element, CHT_REFRESH_TYPE) override
    {
        ++nGetRowCalls;
        if (row >= rows.size())
            return static_cast<LONG>(0xA0000A28u);
        auto it = answers.find("GetRow");
        if (it != answers.end() && !it->second.empty())
            return Answer("GetRow");
        element = rows[row];
        return 0;
    }
    LONG GetFormatTypes(const Pd_ID&, WORD, CString& formats) override
    {
        formats = "Signed\r\nUnsigned\r\nHexadecimal\r\n";
        return Answer("GetFormatTypes");
    }
    LONG GetDataTypeMask(const Pd_ID&, WORD, DATA_TYPE_MASK& mask) override
    {
        mask = static_cast<DATA_TYPE_MASK>(0xFFFF);
        return Answer("GetDataTypeMask");
    }
    LONG SetAddress(const Pd_ID&, WORD row, const CString& text) override
    {
        const LONG status = Answer("SetAddress");
        if (status >= 0 && row < rows.size())
            rows[row].operandText = text;
        return status;
    }
    LONG SetFormat(const Pd_ID&, WORD row, const CString& format) override
    {
        const LONG status = Answer("SetFormat");
        if (status >= 0 && row < rows.size())
            rows[row].formatText = format;
        return status;
    }
    LONG SetWrite(const Pd_ID&, WORD row, const CString& value) override
    {
        const LONG status = Answer("SetWrite");
        if (status >= 0 && row < rows.size())
            rows[row].newValueText = value;
        return status;
    }
    LONG InsertRow(const Pd_ID&, WORD row, WORD count) override
    {
        const LONG status = Answer("InsertRow");
        if (status >= 0)
            rows.insert(rows.begin() + std::min<size_t>(row, rows.size()), count, CHT_ELEMENT());
        return status;
    }
    std::vector<CHT_RECTANGLE> deleted;
    LONG DeleteRect(const Pd_ID&, const CHT_RECTANGLE& rect) override
    {
        const LONG status = Answer("DeleteRect");
        if (status < 0)
            return status;
        deleted.push_back(rect);
        for (int row = rect.endRow; row >= rect.startRow && row < static_cast<int>(rows.size()); --row)
        {
            if (rect.startColumn <= 1 && rect.endColumn >= 4)
                rows.erase(rows.begin() + row);
            else if (rect.startColumn <= 1)
                rows[static_cast<size_t>(row)].operandText.Empty();
        }
        return 0;
    }
    LONG CutRect(const Pd_ID&, const CHT_RECTANGLE&) override { return Answer("CutRect"); }
    LONG CopyRect(const Pd_ID&, const CHT_RECTANGLE&) override { return Answer("CopyRect"); }
    std::vector<int> sorts;
    LONG PasteRect(const Pd_ID&, const CHT_RECTANGLE&, WORD& pasted) override
    {
        pasted = 0;
        return Answer("PasteRect");
    }
    LONG IsPasteAvailable(int& available) override
    {
        available = 1;
        return Answer("IsPasteAvailable");
    }
    LONG IsUndoAvailable(const Pd_ID&, int& available) override
    {
        available = 1;
        return Answer("IsUndoAvailable");
    }
    LONG Undo(const Pd_ID&, CHT_RECTANGLE&) override { return Answer("Undo"); }
    LONG Sort(const Pd_ID&, SORT_ORDER order) override
    {
        sorts.push_back(static_cast<int>(order));
        return Answer("Sort");
    }
    LONG IncrementAddress(const Pd_ID&, WORD) override { return Answer("IncrementAddress"); }
    LONG IncrementFormat(const Pd_ID&, WORD) override { return Answer("IncrementFormat"); }
    LONG StatusOn(HWND, const Pd_ID&, WORD first, WORD last) override
    {
        rectangles.emplace_back(first, last);
        return Answer("StatusOn");
    }
    LONG StatusOff(HWND) override { return Answer("StatusOff"); }
    LONG SetStatusRectangle(HWND, const Pd_ID&, WORD first, WORD last) override
    {
        rectangles.emplace_back(first, last);
        return Answer("SetStatusRectangle");
    }
    LONG StoreStatus() override { return Answer("StoreStatus"); }
    LONG SetViewReady(int) override { return Answer("SetViewReady"); }
    LONG SetTrendReady(int) override { return Answer("SetTrendReady"); }
    LONG TabChange(const Pd_ID&) override { return Answer("TabChange"); }
    LONG SingleRead(const Pd_ID&) override { return Answer("SingleRead"); }
    LONG Write(const Pd_ID&) override { return Online("Write"); }
    LONG Force(const Pd_ID&, WORD row) override
    {
        const LONG status = Online("Force");
        if (status >= 0 && row < rows.size())
            rows[row].flags |= 0x8;
        return status;
    }
    LONG Unforce(const Pd_ID&, WORD row) override
    {
        const LONG status = Online("Unforce");
        if (status >= 0 && row < rows.size())
            rows[row].flags &= ~DWORD(0x8);
        return status;
    }
    LONG CanForceUnforce(const Pd_ID&, WORD, int& possible) override
    {
        possible = 1;
        return Answer("CanForceUnforce");
    }
    LONG ReadAllForced(const Pd_ID&) override { return Answer("ReadAllForced"); }
    LONG UnforceAll() override { return Online("UnforceAll"); }
    LONG Authorize(const BYTE (&password)[PD_PASSWORD_RECORD_SIZE]) override
    {
        ++nAuthorizeCalls;
        const LONG status = Answer("Authorize");
        if (status >= 0 && std::memcmp(password, kPassword, PD_PASSWORD_RECORD_SIZE) == 0)
            bAuthorized = true;
        return status >= 0 && !bAuthorized ? static_cast<LONG>(0xA0080011u) : status;
    }
    LONG GetOpMode(WORD& mode) override
    {
        calls.emplace_back("GetOpMode");
        mode = opModeStatus >= 0 ? opMode : 0;
        return opModeStatus;
    }
    LONG GetRowHeight(const Pd_ID&, WORD, int& height) override
    {
        height = 20;
        return Answer("GetRowHeight");
    }
    LONG SetRowHeight(const Pd_ID&, WORD, int) override { return Answer("SetRowHeight"); }
    LONG SetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE timeBase) override
    {
        timeBases[std::to_string(chart.offset)] = timeBase;
        return Answer("SetTrendTimeBase");
    }
    LONG GetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE& timeBase) override
    {
        const auto it = timeBases.find(std::to_string(chart.offset));
        timeBase = it != timeBases.end() ? it->second : TRD_TIMEBASE_0_25_SECOND;
        return Answer("GetTrendTimeBase");
    }
    LONG TrendClear(const Pd_ID&, WORD) override { return Answer("TrendClear"); }
    LONG TrendClearAll(const Pd_ID&) override { return Answer("TrendClearAll"); }
    // A bit address allows the bit format alone, any other operand the word formats.
    LONG GetTrendDataTypes(const Pd_ID&, WORD, const CString& address, CStringArray& names) override
    {
        if (address.Find('.') >= 0)
            names.Add("Bit");
        else
        {
            names.Add("Signed");
            names.Add("Unsigned");
            names.Add("Hexadecimal");
        }
        return Answer("GetTrendDataTypes");
    }
    CHT_ELEMENT written;
    LONG SetTrendRow(const Pd_ID&, WORD, CHT_ELEMENT& element) override
    {
        written = element;
        return Answer("SetTrendRow");
    }
    LONG SetFindOptions(FIND_REPLACE_OPTIONS&, CHT_FIND_LOCATION&) override { return Answer("SetFindOptions"); }
    LONG Find(CHT_FIND_LOCATION&) override { return Answer("Find"); }
    LONG Replace(CHT_FIND_LOCATION&) override { return Answer("Replace"); }
    LONG ReplaceAll(WORD& count) override
    {
        count = 0;
        return Answer("ReplaceAll");
    }
};

class FakeShell : public IPdTableShell
{
public:
    std::vector<std::pair<UINT, LONG>> reports;
    std::vector<UINT> commands;
    // The answers of the password dialog, in turn: true enters kPassword, false cancels.
    std::deque<bool> passwordAnswers;
    int nPasswordAsked = 0;
    int bChartStatusOn = 0;
    int bTrendPaused = 0;
    int nViewType = 0;
    WORD nCharts = 1;

    FakeShell() { PdSetTableShell(this); }
    ~FakeShell() override { PdSetTableShell(nullptr); }

    void ReportError(UINT nTextId, LONG status) override { reports.emplace_back(nTextId, status); }
    int IsChartStatusOn() override { return bChartStatusOn; }
    int IsTrendPaused() override { return bTrendPaused; }
    void SetTrendPaused(int bPaused) override { bTrendPaused = bPaused; }
    int GetChartViewType(const Pd_ID&) override { return nViewType; }
    void SetChartViewType(const Pd_ID&, int nType) override { nViewType = nType; }
    BOOL AskPassword(PdPasswordRecord& record) override
    {
        ++nPasswordAsked;
        const bool bOk = !passwordAnswers.empty() && passwordAnswers.front();
        if (!passwordAnswers.empty())
            passwordAnswers.pop_front();
        if (bOk)
            std::memcpy(record.Bytes(), kPassword, PD_PASSWORD_RECORD_SIZE);
        return bOk ? TRUE : FALSE;
    }
    void SendMainFrameCommand(UINT nCommand) override { commands.push_back(nCommand); }
    WORD GetObjectCount(Pd_IDType) override { return nCharts; }
    int CanDelete(const Pd_ID&) override { return 1; }
    int HasMainFrame() override { return 1; }
    Pd_ID GetObjectId(Pd_IDType type, WORD nIndex) override
    {
        const Pd_IDType resolved = nIndex < types.size()          ? types[nIndex]
                                   : type == PD_IDTYPE_CHART_KIND ? PD_IDTYPE_CHART_FIRST
                                                                  : type;
        return Pd_ID(resolved, nIndex, 1, GUID{});
    }
    // Chart names by position; a chart beyond the list is named by its number.
    std::vector<CString> names;
    // The resolved type of each chart (4000 user chart) by position.
    std::vector<Pd_IDType> types;
    CString GetObjectName(const Pd_ID& id) override
    {
        if (id.offset < names.size())
            return names[id.offset];
        CString name;
        name.Format("Chart %d", id.offset + 1);
        return name;
    }
};

class FakeHost : public IPdChartStatusHost
{
public:
    Pd_ID chart{PD_IDTYPE_CHART_FIRST, 0, 1, GUID{}};
    int nTop = 1;
    int nBottom = 0;
    bool bCurrent = true;
    std::vector<std::pair<int, int>> redrawnRows;
    int nGridRedraws = 0;
    std::vector<int> hints;
    int nStores = 0;
    bool bSelection = false;
    WORD nSelFirst = 0;
    WORD nSelLast = 0;
    int nRowHeightPasses = 0;
    bool bStale = false;

    HWND GetStatusWindow() override { return reinterpret_cast<HWND>(0x4000); }
    const Pd_ID& GetChartId() override { return chart; }
    bool IsCurrentView() override { return bCurrent; }
    void GetVisibleGridRows(int& top, int& bottom) override
    {
        top = nTop;
        bottom = nBottom;
    }
    void RedrawGridRows(int from, int to) override { redrawnRows.emplace_back(from, to); }
    void RedrawGrid() override { ++nGridRedraws; }
    void SendHint(int hint) override { hints.push_back(hint); }
    void StoreCell() override { ++nStores; }
    bool GetSelectedRows(WORD& first, WORD& last) override
    {
        first = nSelFirst;
        last = nSelLast;
        return bSelection;
    }
    void ApplyTrendRowHeights() override { ++nRowHeightPasses; }
    void SetValuesStale(bool stale) override { bStale = stale; }
};

inline CHT_ELEMENT ChartRow(const char* operand, const char* current, DWORD flags = 0)
{
    CHT_ELEMENT row;
    row.operandText = operand;
    row.currentText = current;
    row.formatText = "Signed";
    row.format = 0;
    row.flags = flags;
    return row;
}
} // namespace charttest
