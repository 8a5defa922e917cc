// PdChtGridData: the cell data of one status chart view. It turns the model's row record into
// the cell styles of the table and of the trend, says which cells may be edited, passes
// edited cells to the model, and keeps a frozen copy of all rows while the trend is paused.
// Rows are read from the model for every cell asked for; nothing else is cached.
#pragma once

#include <TableEditors/PdChartExec.h>

#include <ui/CZelGrid.h>

#include <optional>
#include <vector>

// Cell controls by id, as the chart's cell styles name them.
inline constexpr UINT PD_CTRL_LIST = 33301;
inline constexpr UINT PD_CTRL_ICON_EDIT = 33302;
inline constexpr UINT PD_CTRL_AUTOCOMPLETE = 33391;
inline constexpr UINT PD_CTRL_TREND_UNITS = 33303;
inline constexpr UINT PD_CTRL_TREND_UNITS_BOOL = 33304;
inline constexpr UINT PD_CTRL_TREND_GRAPH = 33305;
inline constexpr UINT PD_CTRL_TREND_GRAPH_BOOL = 33306;
inline constexpr UINT PD_CTRL_TREND_SCALE = 33307;
inline constexpr UINT PD_CTRL_TREND_CURSOR = 33308;
inline constexpr UINT PD_CTRL_STATIC_TEXT = 52513;

// Style request kinds: 0 and 1 draw and edit, 10 the graph with its recorded values.
inline constexpr int PD_STYLE_REQUEST_DRAW = 0;
inline constexpr int PD_STYLE_REQUEST_EDIT = 1;
inline constexpr int PD_STYLE_REQUEST_TREND = 10;

// Text colour of the values that are not the controller's current ones.
inline constexpr COLORREF PD_STALE_VALUE_COLOR = 0x00A0A0A0;

// A cell style of the table editors: the grid style plus the marking colour of user flag 1
// and the longest text the cell takes.
struct PdTableCellStyle : CZelGridStyle
{
    std::optional<COLORREF> markColor;
    std::optional<int> maxLength;
    // The row record the trend controls draw from (the grid data's, valid until the next
    // style request).
    const CHT_ELEMENT* pRow = nullptr;
};

class PdChtGridData
{
public:
    explicit PdChtGridData(const Pd_ID& chart, IPdChartExec* pExec = nullptr);

    void SetChartId(const Pd_ID& chart) { m_ChartId = chart; }
    const Pd_ID& GetChartId() const { return m_ChartId; }

    // The cell query: TRUE when the style was filled from the model.
    BOOL GetStyleRowCol(int nRow, int nCol, PdTableCellStyle& style, int nRequest);
    // The cell store: FALSE when the model refused the value (the grid keeps the old one).
    BOOL StoreStyleRowCol(int nRow, int nCol, const CString& value);
    BOOL IsCellEditable(int nRow, int nCol);

    void SetPaused(int bPaused);
    int GetFrozenCount() const { return static_cast<int>(m_Frozen.size()); }
    void SetTimeBaseAll(TRD_TIMEBASE code);
    TRD_TIMEBASE GetTimeBase();

    // While set, the values shown are those of an earlier read and are greyed.
    void SetStale(bool bStale) { m_bStale = bStale; }
    bool IsStale() const { return m_bStale; }

    const CHT_ELEMENT& GetRowRecord() const { return m_Row; }

    // 1 while a cell is being edited (its texts are not marked as invalid meanwhile).
    int m_bModified = 0;
    // 0 while the view loads a cell's value into its control: nothing reaches the model.
    int m_bNotify = 1;

private:
    void StyleTableCell(int nRow, int nCol, PdTableCellStyle& style);
    void StyleTrendCell(int nRow, int nCol, PdTableCellStyle& style);

    IPdChartExec& m_exec;
    Pd_ID m_ChartId;
    CHT_ELEMENT m_Row;
    std::vector<CHT_ELEMENT> m_Frozen;
    bool m_bStale = false;
};

// The flag bits of a chart row record.
inline constexpr DWORD CHT_ROW_MARK_0 = 0x1;
inline constexpr DWORD CHT_ROW_MARK_1 = 0x2;
inline constexpr DWORD CHT_ROW_INVALID = 0x4;
inline constexpr DWORD CHT_ROW_BLOCKED = 0x7;
inline constexpr DWORD CHT_ROW_FORCED = 0x8;
inline constexpr DWORD CHT_ROW_ICON_4 = 0x10;
inline constexpr DWORD CHT_ROW_ICON_5 = 0x20;
inline constexpr DWORD CHT_ROW_NEW_MARK = 0x100;
inline constexpr DWORD CHT_ROW_NEW_INVALID = 0x200;
inline constexpr DWORD CHT_ROW_IS_ADDRESS = 0x1000;
inline constexpr DWORD CHT_ROW_STRING_FORMAT = 0x02000000;
// The display format codes of the format menu, in menu order (bit 19 + n allows entry n).
inline constexpr int PD_CHART_FORMATS[8] = {0, 1, 2, 3, 4, 5, 6, 8};
